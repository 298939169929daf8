// Clothoid-arc-clothoid transitions at a two-tangent corner (P1 on the first
// tangent, the intersection PI, P2 on the second tangent), and a single
// clothoid between a tangent and a circle.
//
// Transition: an entry clothoid from straight on the first tangent to the
// radius R, a circular arc of radius R (centre O, from T1 to T2), an exit
// clothoid from R back to straight on the second tangent. The clothoids are
// spiral blocks (start radius, end radius, base length, base point x, y,
// start direction x, y): the entry block starts on the first tangent and ends
// at T1, the exit block starts at T2. R is returned signed (positive for a
// clockwise turn). A clothoid of length 0 is a block of base length 0 placed
// at the arc's end point.
// The outputs the callers do not read: the arc's length (after T2), the entry
// clothoid's parameter A1 (after the entry block), the exit's A2 (last).
//
// Status: 0 success; 1 the entry starts before P1, 2 the exit ends past P2, 3
// both (still computed); 4 the clothoids overlap (no room for the arc), 5 no
// solution (the construction lands beyond the intersection, the centre is on
// the outer side, the point is past PI ...), 6 a given value is out of range,
// 7 degenerate corner.
//
// The routines whose code ends in S work the same corner from P2 back to P1:
// they equal the plain routine called with P1 and P2 exchanged (the entry then
// leaves the second tangent).
//
// Tangent-circle routines (status 0 success, non-zero failure):
// - R4: a clothoid of length L from straight on the line P1 -> P2 to the
//   circle of radius R whose centre is given (in/out): the centre keeps its
//   foot on the line and its side and is moved to the distance R + p that the
//   clothoid needs (p its shift). U is the clothoid's start on the line, V its
//   end on the circle. Outputs not read by callers: p, xm (the abscissa of
//   the centre from U), the turning angle and A.
// - R1: a clothoid of length L from straight at S (projected onto the line
//   P1 -> P2) along the line to the radius R; U (in/out) tells on its way in
//   the side of the line that the curve turns to and receives the end point.
//   Outputs not read by callers: the centre x, y of the end circle, p, xm.
#pragma once

#include <native/NativeTypes.h>

#define KXN_D1_ARGS (KXN_CORNER, double* L1, double* L2, double* R, double* ox, double* oy, double* t1x, \
                     double* t1y, double* t2x, double* t2y, double*, KXN_V7, double*, KXN_V7, double*)
#define KXN_D2_ARGS (KXN_CORNER, double* R, double* ox, double* oy, double* t1x, double* t1y, double* t2x, \
                     double* t2y, double*, KXN_V7, double*, KXN_V7, double*)
#define KXN_D3_ARGS (KXN_CORNER, double* qx, double* qy, double* a, double* b, double* c, double* ox,     \
                     double* oy, double* t1x, double* t1y, double* t2x, double* t2y, double*, double* R,  \
                     KXN_V7, double*, KXN_V7, double*)

#define KX_NATIVE_TRANSITION_ROUTINES(X)                                                            \
  /* By the entry and exit lengths and the radius. */                                               \
  X(KX_JCL_D1, KXN_D1_ARGS)                                                                         \
  X(KX_JCL_D1S, KXN_D1_ARGS)                                                                        \
  /* By the radius and the arc's centre (the clothoid lengths follow from the shifts). */           \
  X(KX_JCL_D2, KXN_D2_ARGS)                                                                         \
  X(KX_JCL_D2S, KXN_D2_ARGS)                                                                        \
  /* From the entry's start Q on the first tangent, a = L1 / R, b = L2 / R, c a common factor */    \
  /* of a and b (1 keeps them). */                                                                  \
  X(KX_JCL_D3, KXN_D3_ARGS)                                                                         \
  X(KX_JCL_D3S, KXN_D3_ARGS)                                                                        \
  /* To the exit's end Q on the second tangent; a, b, c as D3. */                                   \
  X(KX_JCL_D4, KXN_D3_ARGS)                                                                         \
  X(KX_JCL_D4S, KXN_D3_ARGS)                                                                        \
  X(KX_JCL_R4, (double* p1x, double* p1y, double* p2x, double* p2y, double* L, double* R, double* cx, \
                double* cy, double*, double*, double*, double*, KXN_V7, double* ux, double* uy,       \
                double* vx, double* vy))                                                            \
  X(KX_JCL_R1, (double* p1x, double* p1y, double* p2x, double* p2y, double* sx, double* sy, double* L, \
                double* R, double* ux, double* uy, double*, double*, double*, double*, KXN_V7))

extern "C" {
KX_NATIVE_TRANSITION_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTransitionTable {
  KX_NATIVE_TRANSITION_ROUTINES(KXN_TABLE_MEMBER)
};
