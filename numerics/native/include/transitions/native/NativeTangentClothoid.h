// One clothoid from a straight tangent into a circle, under various given
// values; the routines may move the circle or the tangent to make it fit.
//
// The clothoid leaves the tangent straight, travelling in the direction
// P1 -> P2, and reaches the circle touching it with its curvature (G2). It
// turns towards the side of the tangent where the circle's centre lies
// (R11: where P2 lies). With R the circle's radius and L the clothoid's
// length the clothoid turns L / (2 R), which must stay below pi.
//
// Outputs of every routine: first = the clothoid's parameter A
// (A^2 = R L), second = its length L, result point = where it reaches the
// circle; the centre (Cx, Cy) is in/out and receives the circle's final
// centre; R5..R10 also give the tangent as it ends up (tangent4: new P1 x,
// y, new P2 x, y: the tangent runs on to the clothoid's start, new P2).
//
// - R2 (point): the clothoid starts at the point's foot on the tangent; the
//   circle slides along the tangent (keeping its distance) to fit.
// - R3 (point, value = L): starts at the point's foot; the circle moves to
//   wherever the clothoid of length L ends (on its side of the tangent).
// - R5: tangent and circle fixed: the one clothoid between them.
// - R6 (value = L): the tangent is fixed; the circle moves square to it.
// - R7 (point, circle first): the circle is fixed and the clothoid ends at
//   the point (projected radially onto the circle); the tangent moves
//   parallel to itself.
// - R8: the circle is fixed, the clothoid starts at (the shifted) P2; the
//   tangent moves parallel to itself.
// - R9 (value = L), R10 (extra = the shift p between the tangent and the
//   circle): the circle is fixed, the tangent moves parallel to itself.
// - R11 (P1, direction, P2, value = L): the clothoid starts at P1 in the
//   direction, turning towards P2's side; the circle moves to its end.
// (R12, the clothoid from P1 straight in a direction through P2, is one of
// the clothoid routines: NativeClothoid.h.)
//
// Status: 0 success; 5 no solution (the circle crosses the tangent, a
// given length or point asks for a turn of pi or more); 6 a value out of
// range (not finite, radius not above 0, length not above 0); 7 degenerate
// input (P1 = P2, a zero direction, the circle's centre on the tangent, the
// point at the circle's centre, a circle touching the tangent, P2 on the
// line of R11's direction).
#pragma once

#include <native/NativeTypes.h>

#define KXN_TC_OUT KXN_P2, double*, double*, KXN_V7
#define KXN_T4 double*, double*, double*, double*

#define KX_NATIVE_TANGENT_CLOTHOID_ROUTINES(X)                                                               \
  X(KX_JCL_R2, (KXN_P2, KXN_P2, KXN_P2, double*, double*, double*, KXN_TC_OUT))                              \
  X(KX_JCL_R3, (KXN_P2, KXN_P2, KXN_P2, double*, double*, double*, double*, KXN_TC_OUT))                     \
  X(KX_JCL_R5, (KXN_P2, KXN_P2, double*, double*, double*, KXN_TC_OUT, KXN_T4))                              \
  X(KX_JCL_R6, (KXN_P2, KXN_P2, double*, double*, double*, double*, KXN_TC_OUT, KXN_T4))                     \
  X(KX_JCL_R7, (double*, double*, double*, KXN_P2, KXN_P2, KXN_P2, KXN_TC_OUT, KXN_T4))                      \
  X(KX_JCL_R8, (double*, double*, double*, KXN_P2, KXN_P2, KXN_TC_OUT, KXN_T4))                              \
  X(KX_JCL_R9, (double*, double*, double*, KXN_P2, KXN_P2, double*, KXN_TC_OUT, KXN_T4))                     \
  X(KX_JCL_R10, (double*, double*, double*, double*, KXN_P2, KXN_P2, KXN_TC_OUT, KXN_T4))                    \
  X(KX_JCL_R11, (KXN_P2, double*, double*, KXN_P2, double*, double*, double*, double*, KXN_TC_OUT))

extern "C" {
KX_NATIVE_TANGENT_CLOTHOID_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTangentClothoidTable {
  KX_NATIVE_TANGENT_CLOTHOID_ROUTINES(KXN_TABLE_MEMBER)
};
