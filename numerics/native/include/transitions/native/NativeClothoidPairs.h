// S and U clothoid pairs between two circles.
//
// A circle is given by its centre and radius (angles and sense do not
// matter). Every chain is G2: it leaves the first circle touching it with its
// curvature, its pieces join with equal curvature, and it reaches the second
// circle touching it with its curvature. Side code 1: the first circle is
// travelled counter-clockwise, 2: clockwise.
//
// - S: the first clothoid runs from the first circle's curvature to straight,
//   the second from straight to the second circle's curvature turning the
//   other way (a reverse curve). U: the second circle turns the same way as
//   the first (a broken-back curve through a straight point).
// - S1/U1 (in length L1 given), S2/U2 (out length L2 given), S3/U3 (ratio
//   L1 / L2 given): the other length is the unknown.
// - S4/U4 (L1 and the tangent length T given), S5/U5 (T and L2), S6/U6 (L1
//   and L2; T unknown): a straight of length T lies between the clothoids;
//   point1 and point2 are its ends.
// - S7/U7 (a point and T): the chain starts at the point, projected radially
//   onto the first circle; L1 and L2 are the unknowns.
// - SS1/UU1 (value1..value5 = L1, L2, Rm, L3, L4): clothoid L1 from the
//   first circle to straight, clothoid L2 from straight to the curve of
//   radius Rm, the curve, clothoid L3 back to straight, clothoid L4 to the
//   second circle. SS1: the curve turns against both circles, which turn the
//   same way; UU1: everything turns the same way. The curve's length is the
//   unknown; the curve block is start x, y, end x, y, signed radius
//   (positive clockwise), length.
//
// Which solution: the smallest unknown that fits (lengths searched up to a
// full turn of their clothoid, T up to four times the circles' extent); S7
// takes the first solution of a grid-started Newton search.
//
// Status: 0 success; 5 no solution; 6 a value out of range (not finite,
// radius not above 0, length below 0, ratio not above 0, side code not 1 or
// 2); 7 degenerate input (concentric circles, the point of S7 at the first
// centre).
#pragma once

#include <native/NativeTypes.h>

#define KXN_CIRC double*, double*, double*

#define KX_NATIVE_CLOTHOID_PAIR_ROUTINES(X)                                                                    \
  X(KX_JCL_S1, (KXN_CIRC, double*, KXN_CIRC, int*, KXN_V7, KXN_V7))                                          \
  X(KX_JCL_S2, (KXN_CIRC, KXN_CIRC, double*, int*, KXN_V7, KXN_V7))                                          \
  X(KX_JCL_S3, (KXN_CIRC, KXN_CIRC, double*, int*, KXN_V7, KXN_V7))                                          \
  X(KX_JCL_S4, (KXN_CIRC, double*, double*, KXN_CIRC, int*, KXN_V7, KXN_P2, KXN_P2, KXN_V7))                 \
  X(KX_JCL_S5, (KXN_CIRC, KXN_CIRC, double*, double*, int*, KXN_V7, KXN_P2, KXN_P2, KXN_V7))                 \
  X(KX_JCL_S6, (KXN_CIRC, double*, KXN_CIRC, double*, int*, KXN_V7, KXN_P2, KXN_P2, KXN_V7))                 \
  X(KX_JCL_S7, (KXN_CIRC, KXN_CIRC, double*, double*, double*, int*, KXN_V7, KXN_P2, KXN_P2, KXN_V7))        \
  X(KX_JCL_SS1, (KXN_CIRC, KXN_CIRC, double*, double*, double*, double*, double*, int*, KXN_V7, KXN_V7,      \
                 KXN_V7, KXN_V7, double*, double*, double*, double*, double*, double*))                      \
  X(KX_JCL_U1, (KXN_CIRC, double*, KXN_CIRC, int*, KXN_V7, KXN_V7))                                          \
  X(KX_JCL_U2, (KXN_CIRC, KXN_CIRC, double*, int*, KXN_V7, KXN_V7))                                          \
  X(KX_JCL_U3, (KXN_CIRC, KXN_CIRC, double*, int*, KXN_V7, KXN_V7))                                          \
  X(KX_JCL_U4, (KXN_CIRC, double*, double*, KXN_CIRC, int*, KXN_V7, KXN_P2, KXN_P2, KXN_V7))                 \
  X(KX_JCL_U5, (KXN_CIRC, KXN_CIRC, double*, double*, int*, KXN_V7, KXN_P2, KXN_P2, KXN_V7))                 \
  X(KX_JCL_U6, (KXN_CIRC, double*, KXN_CIRC, double*, int*, KXN_V7, KXN_P2, KXN_P2, KXN_V7))                 \
  X(KX_JCL_U7, (KXN_CIRC, KXN_CIRC, double*, double*, double*, int*, KXN_V7, KXN_P2, KXN_P2, KXN_V7))        \
  X(KX_JCL_UU1, (KXN_CIRC, KXN_CIRC, double*, double*, double*, double*, double*, int*, KXN_V7, KXN_V7,      \
                 KXN_V7, KXN_V7, double*, double*, double*, double*, double*, double*))

extern "C" {
KX_NATIVE_CLOTHOID_PAIR_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeClothoidPairTable {
  KX_NATIVE_CLOTHOID_PAIR_ROUTINES(KXN_TABLE_MEMBER)
};
