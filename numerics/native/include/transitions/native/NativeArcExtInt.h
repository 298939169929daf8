// External and internal transitions between two circles, every clothoid and
// curve solution between them, and the clothoid through three points.
//
// A circle is given by its centre and radius (angles and sense do not
// matter). Both circles are travelled the same way (side code 1: counter-
// clockwise, 2: clockwise) and every piece between them turns that way too.
// External transitions (A) pass through an intermediate radius Rm larger
// than both circles' radii (the route flattens between them); internal ones
// (E) through an Rm smaller than both (it tightens). Joins are G2 except
// where a curve meets a circle directly (A80, A81 and their kin): there the
// curve touches the circle (same tangent, the curvature jumps, as in a
// compound curve).
//
// - A4/E4 (L1, L2): clothoid L1 from the first circle to Rm, clothoid L2
//   from Rm to the second circle; Rm is the unknown.
// - A5/E5 (L1, Rm), A6/E6 (L2, Rm), A7/E7 (ratio L1 / L2, Rm): the same
//   pair; the other length is the unknown.
// - A8/E8 (L1, Rm, L2): clothoid, curve of radius Rm, clothoid; the curve's
//   length is the unknown.
// - A80/E80 (L, Rm): clothoid L from the first circle to Rm, then the curve
//   until it touches the second circle; dir receives the unit direction of
//   travel where it touches. Of the (up to two) placements the one with the
//   shorter curve.
// - A81/E81 (L, Rm): a curve touching the first circle, then clothoid L
//   from Rm to the second circle; the shorter curve.
// - A83 (L, Rm; any Rm but the circles' own): every A80-type solution, for
//   both senses of travel (counter-clockwise first, then by the curve's
//   length). A record is 15 doubles: clothoid [0..6], curve start x, y
//   [7, 8], end x, y [9, 10], its centre x, y [11, 12], signed radius [13],
//   length [14]. count receives the number of records written, at most
//   *capacity.
// - A10 (points P1, P2, P3): the clothoid that leaves P1 straight in the
//   direction of P2 and passes through P3, ending there (turning towards
//   P3's side, less than 3 pi / 2).
//
// Curve blocks: start x, y, end x, y, signed radius (positive clockwise),
// length. The JCS routines compute exactly as their JCL partners: nothing
// distinguishes them for these constructions.
//
// Status: 0 success; 5 no solution; 6 a value out of range (not finite,
// radius not above 0, Rm on the wrong side of the circles' radii, length
// below 0, ratio not above 0, side code not 1 or 2, capacity below 0); 7
// degenerate input (concentric circles, coincident or collinear points for
// A10, a point P3 behind P1).
#pragma once

#include <native/NativeTypes.h>

#define KXN_CIRC2 double*, double*, double*, double*, double*, double*
#define KXN_CURVE6 double*, double*, double*, double*, double*, double*

#define KXN_EXT_INT_SET(X, F, L)                                                                                 \
  X(KX_##F##_##L##4, (KXN_CIRC2, double*, double*, int*, KXN_V7, KXN_V7))                                    \
  X(KX_##F##_##L##5, (KXN_CIRC2, double*, double*, int*, KXN_V7, KXN_V7))                                    \
  X(KX_##F##_##L##6, (KXN_CIRC2, double*, double*, int*, KXN_V7, KXN_V7))                                    \
  X(KX_##F##_##L##7, (KXN_CIRC2, double*, double*, int*, KXN_V7, KXN_V7))                                    \
  X(KX_##F##_##L##8, (KXN_CIRC2, double*, double*, double*, int*, KXN_V7, KXN_CURVE6, KXN_V7))               \
  X(KX_##F##_##L##80, (KXN_CIRC2, double*, double*, int*, KXN_V7, KXN_CURVE6, double*, double*))             \
  X(KX_##F##_##L##81, (KXN_CIRC2, double*, double*, int*, KXN_V7, KXN_CURVE6))

#define KX_NATIVE_ARC_EXT_INT_ROUTINES(X)                                                                     \
  KXN_EXT_INT_SET(X, JCL, A)                                                                                    \
  KXN_EXT_INT_SET(X, JCS, A)                                                                                    \
  KXN_EXT_INT_SET(X, JCL, E)                                                                                    \
  X(KX_JCL_A83, (KXN_CIRC2, double*, double*, double*, int*, int*))                                          \
  X(KX_JCS_A83, (KXN_CIRC2, double*, double*, double*, int*, int*))                                          \
  X(KX_JCL_A10, (double*, double*, double*, double*, double*, double*, KXN_V7))                              \
  X(KX_JCS_A10, (double*, double*, double*, double*, double*, double*, KXN_V7))

extern "C" {
KX_NATIVE_ARC_EXT_INT_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeArcExtIntTable {
  KX_NATIVE_ARC_EXT_INT_ROUTINES(KXN_TABLE_MEMBER)
};
