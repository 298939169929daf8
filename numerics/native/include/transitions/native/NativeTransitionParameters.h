// Design values of clothoid transitions, computed without building them.
//
// Circles are centre x, y and radius; radii are magnitudes. "Family": A
// external (both circles joined through an intermediate radius Rm above
// both radii), E internal (Rm below both), S a reverse curve, U a broken-
// back one (see NativeArcExtInt.h and NativeClothoidPairs.h). Side code 1:
// the first circle travelled counter-clockwise, 2: clockwise.
//
// - F18 (two circles; buffer of 20): the ranges of Rm for which a curve of
//   radius Rm touches both circles as a clothoid-curve-clothoid transition
//   of each family needs it (the clothoids' limit of length 0): pairs (min,
//   max; 1e20 = unbounded) in the order external, internal, reverse, empty
//   ranges left out. Result: the number of pairs (0 for concentric circles),
//   -1 for bad input.
// - F21 (r1, r2): the ring (inner, outer distance) in which the second
//   centre must lie for an egg-shaped transition: (0, |r1 - r2|).
// - F22 (r1, r2): the egg clothoid's lengths that the rule R/3 <= A <= R
//   (R the smaller radius) allows: (shortest, longest).
// - AF01 / EF01 (two circles): the family's range of Rm (min, max).
// - AF02 / EF02 (r1, r2, Rm): the range of centre distances (min, max) for
//   which a curve of Rm touches both circles in the family.
// - SF3 / UF3 (r1, r2, A): the S / U pair of equal parameter A: the centre
//   distance it needs and the gap between the circles (d - r1 - r2 for S,
//   d - |r1 - r2| for U).
// - AF03 / EF03 (two circles, Rm): the transition through Rm with equal
//   parameters: L1, L2, A, L1 + L2, the join point x, y (side code 1).
// - AF04 (two circles, Rmin p, Rmax q; table; o1..o4), EF04 (the same plus
//   r = the ratio A1 / A2 (0: 1), s = the number of rows (0: 11)): a table
//   of 11 rows of 7 values (Rm, L1, L2, A1, L1 + L2, join x, join y), Rm
//   spread evenly from p to q; rows without a transition hold Rm and zeros.
//   o1 = rows found, o2 = the shortest total length, o3 = its Rm, o4 = its A1.
// - AF05, EF05 (two circles, L1, Rm, side code): o1 = L2, o2 = A2; AF06,
//   EF06 (two circles, L2, Rm, side code): o1 = L1, o2 = A1.
// - SF0 / UF0 (two circles, L1, mode = side code): the S / U pair with in
//   length L1: Pa start, Pb straight point, o1 L1, o2 A1, Pc straight point,
//   Pd end, o3 L2, o4 A2, o5 L1 + L2, o6 the direction angle at the straight
//   point (radians).
// - SF1 / UF1 (r1, r2, L1, L2, T): the centre distance of the chain
//   clothoid L1, straight T, clothoid L2.
// - SF2 / UF2 (circle 1, T, circle 2, L1 in, L2 in/out): the chain with a
//   straight of T: L2 for the given L1; o1 = A1, o2 = A2 (side code 1).
// - SSF2 / UUF2 (r1, r2, Rm): per radius r1, Rm, r2 the rule's A range and
//   shortest clothoid: A min = R / 3, A max = R, L = A min^2 / R (9 values).
//   UUF2 computes exactly as SSF2: the rule does not tell them apart.
// - F27 (tangent start, end; circle): the range of Rm for a tangent-
//   clothoid-curve-clothoid-circle transition (curve enclosing the circle):
//   ((h + Rc) / 2, 1e20), h the centre's distance from the tangent. F31:
//   that range and the reverse one ((h - Rc) / 2, 1e20).
// - F40 (Rc, A): o1 = L = A^2 / Rc, o2 = the shift p.
// - FRA1 (R, A): L, tau, p, xm; FRA2 (R, o1, L, ...): A, tau, p, xm
//   (tau the turning, p the shift, xm the abscissa of the circle's centre).
// - F17 (corner P1, PI, P2; L1, R, L2): the length of the clothoid-curve-
//   clothoid transition in the corner (L1 + curve + L2).
// - FB2 (tangent P1 -> P2, tangent P3 -> P4, ratio v = L1 / L2): the
//   biclothoid that starts at P2 and ends on the second tangent: w1 L1,
//   w2 L2, w3 the common radius, w4 A1, w5 A2, w6 L1 + L2; Pa start, Pb and
//   Pc the common point, Pd end.
// - FA1 (r1, r2, L): the shift p = r1 - r2 - d of the egg clothoid of
//   length L (r1 > r2); FA2 (r1, r2, out, p): the length for a shift.
// - A2F (point P, r1, centre Q, side n, r2, shift p; result; clothoid 7):
//   the egg clothoid from P (projected onto the circle (Q, r1)) to the
//   radius r2 with the shift p; result = the second circle's centre.
//   JCS_A2F computes exactly as A2F.
//
// Status (all but F18): 0 success; 5 no value (empty range, no transition);
// 6 bad input (null, not finite, radius not above 0); 7 degenerate input
// (concentric circles, equal radii for the egg forms, parallel tangents).
#pragma once

#include <native/NativeTypes.h>

#define KXN_C2 double*, double*, double*, double*, double*, double*
#define KXN_D2 double*, double*
#define KXN_D4 double*, double*, double*, double*

#define KX_NATIVE_TRANSITION_PARAMETER_ROUTINES(X)                                                          \
  X(KX_JCL_F18, (KXN_C2, double*))                                                                          \
  X(KX_JCL_F21, (KXN_D2, KXN_D2))                                                                           \
  X(KX_JCL_F22, (KXN_D2, KXN_D2))                                                                           \
  X(KX_JCL_AF01, (KXN_C2, KXN_D2))                                                                          \
  X(KX_JCL_EF01, (KXN_C2, KXN_D2))                                                                          \
  X(KX_JCL_AF02, (double*, KXN_D2, KXN_D2))                                                                 \
  X(KX_JCL_EF02, (double*, KXN_D2, KXN_D2))                                                                 \
  X(KX_JCL_SF3, (double*, KXN_D2, KXN_D2))                                                                  \
  X(KX_JCL_UF3, (double*, KXN_D2, KXN_D2))                                                                  \
  X(KX_JCL_AF03, (KXN_C2, double*, KXN_D4, KXN_D2))                                                         \
  X(KX_JCL_EF03, (KXN_C2, double*, KXN_D4, KXN_D2))                                                         \
  X(KX_JCL_AF04, (KXN_C2, KXN_D2, double*, KXN_D4))                                                         \
  X(KX_JCL_EF04, (KXN_C2, KXN_D2, double*, KXN_D4, KXN_D2))                                                 \
  X(KX_JCL_AF05, (KXN_C2, double*, KXN_D2, KXN_D2))                                                         \
  X(KX_JCL_AF06, (KXN_C2, double*, KXN_D2, KXN_D2))                                                         \
  X(KX_JCL_EF05, (KXN_C2, double*, KXN_D2, KXN_D2))                                                         \
  X(KX_JCL_EF06, (KXN_C2, double*, KXN_D2, KXN_D2))                                                         \
  X(KX_JCL_SF0, (KXN_C2, double*, int*, KXN_P2, KXN_P2, KXN_D2, KXN_P2, KXN_P2, KXN_D4))                    \
  X(KX_JCL_UF0, (KXN_C2, double*, int*, KXN_P2, KXN_P2, KXN_D2, KXN_P2, KXN_P2, KXN_D4))                    \
  X(KX_JCL_SF1, (KXN_D4, double*, double*))                                                                 \
  X(KX_JCL_UF1, (KXN_D4, double*, double*))                                                                 \
  X(KX_JCL_SF2, (double*, double*, double*, double*, double*, double*, double*, KXN_D2, KXN_D2))            \
  X(KX_JCL_UF2, (double*, double*, double*, double*, double*, double*, double*, KXN_D2, KXN_D2))            \
  X(KX_JCL_SSF2, (double*, KXN_D2, KXN_D4, KXN_D4, double*))                                                \
  X(KX_JCL_UUF2, (double*, KXN_D2, KXN_D4, KXN_D4, double*))                                                \
  X(KX_JCL_F27, (KXN_P2, KXN_P2, double*, double*, double*, KXN_D2))                                        \
  X(KX_JCL_F31, (KXN_P2, KXN_P2, double*, double*, double*, KXN_D4))                                        \
  X(KX_JCL_F40, (KXN_D2, KXN_D2))                                                                           \
  X(KX_JCL_FRA1, (KXN_D2, KXN_D4))                                                                          \
  X(KX_JCL_FRA2, (KXN_D2, KXN_D4))                                                                          \
  X(KX_JCL_F17, (KXN_P2, KXN_P2, KXN_P2, double*, double*, double*, double*))                              \
  X(KX_JCL_FB2, (KXN_P2, KXN_P2, KXN_P2, KXN_P2, double*, KXN_D4, KXN_D2, KXN_P2, KXN_P2, KXN_P2, KXN_P2))    \
  X(KX_JCL_FA2, (KXN_D2, KXN_D2))                                                                           \
  X(KX_JCL_FA1, (KXN_D2, KXN_D2))                                                                           \
  X(KX_JCL_A2F, (KXN_P2, double*, KXN_P2, int*, double*, double*, KXN_P2, KXN_V7))                          \
  X(KX_JCS_A2F, (KXN_P2, double*, KXN_P2, int*, double*, double*, KXN_P2, KXN_V7))

extern "C" {
KX_NATIVE_TRANSITION_PARAMETER_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTransitionParameterTable {
  KX_NATIVE_TRANSITION_PARAMETER_ROUTINES(KXN_TABLE_MEMBER)
};
