// Clothoid transitions between two circles.
//
// A circle is given by its centre and radius (angles and sense do not
// matter). All transitions are G2: the clothoid leaves the first circle
// touching it with its curvature and reaches the second circle touching it
// with its curvature.
//
// - A1 (circles cx1, cy1, r1 and cx2, cy2, r2): the transition that the
//   placement of the circles admits. One circle strictly inside the other:
//   one clothoid from r1 to r2 turning the same way (egg-shaped); the second
//   block is then a piece of length 0 at the end of the first (radius r2 at
//   both ends). Circles strictly apart: two clothoids of the same parameter A,
//   r1 to straight and straight to r2 turning the other way (S-shaped).
//   The first circle is travelled counter-clockwise. value1 = A (for the egg
//   A^2 = L / |1/r2 - 1/r1|), value2 = the transition's total length.
//   The shortest clothoid that fits is taken (egg: turning below 2 pi; S:
//   each clothoid turning below pi).
// - A2 (fixed circle cx, cy, r; point px, py; flag; radius r2; length value;
//   out: result, new centre x, y, the clothoid): the clothoid starts at the
//   point (projected radially onto the fixed circle), has the given length and
//   ends with radius r2; the new centre is the centre of the circle of radius
//   r2 it ends on. flag bit 0: 0 travel counter-clockwise on the fixed circle,
//   1 clockwise; bit 1: 0 the second circle turns the same way (compound),
//   1 the other way (S-shaped, the curvature passing through 0). result = A.
// - A3: the mirror of A2: the fixed circle is the second one and the point is
//   where the clothoid ends on it; flag bit 0 gives the travel on the fixed
//   circle; r2 is then the first circle's radius, the new centre that of the
//   first circle. The clothoid block runs from the first circle to the point.
//
// The JCS routines compute exactly as their JCL partners: there is nothing
// for these constructions to distinguish them.
//
// Status: 0 success; 5 no solution (the transition would turn 2 pi or more);
// 6 a value out of range (not finite, radius not above 0, length not above
// 0, flag outside 0..3); 7 degenerate input (concentric circles, circles that
// touch or cross for A1, the point at the fixed circle's centre, a compound
// transition between equal radii for A2/A3).
#pragma once

#include <native/NativeTypes.h>

#define KXN_AA_POINT                                                                                          \
  double* cx, double* cy, double* r, double* px, double* py, int* flag, double* r2, double* value,            \
      double* result, double* ncx, double* ncy, KXN_V7

#define KX_NATIVE_ARC_ARC_ROUTINES(X)                                                                          \
  X(KX_JCL_A1, (double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* value1,   \
                double* value2, KXN_V7, KXN_V7))                                                             \
  X(KX_JCL_A2, (KXN_AA_POINT))                                                                               \
  X(KX_JCL_A3, (KXN_AA_POINT))                                                                               \
  X(KX_JCS_A1, (double* cx1, double* cy1, double* r1, double* cx2, double* cy2, double* r2, double* value1,   \
                double* value2, KXN_V7, KXN_V7))                                                             \
  X(KX_JCS_A2, (KXN_AA_POINT))                                                                               \
  X(KX_JCS_A3, (KXN_AA_POINT))

extern "C" {
KX_NATIVE_ARC_ARC_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeArcArcTable {
  KX_NATIVE_ARC_ARC_ROUTINES(KXN_TABLE_MEMBER)
};
