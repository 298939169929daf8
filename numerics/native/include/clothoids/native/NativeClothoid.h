// The clothoid family of the native library: every question about one
// clothoid (point, radius, centre, tangent at a distance, distance at a point
// or a radius, closest point, feet, intersections, polyline, tangent points,
// validity) and the constructions of a clothoid from points and radii.
//
// Clothoid values (conventions shared by every routine of the library):
// - The base point is the start of the curve (distance 0) and the start
//   direction its unit tangent there (a non-unit direction is normalized).
// - Radii are signed: positive for a clockwise turn, negative (or zero) for
//   a counter-clockwise one; a magnitude of 1e20 (or more) means straight.
//   The sign of the start radius gives the sense of the whole clothoid, even
//   when the start is straight (+1e20 or -1e20). The end radius is taken
//   relative to that sense: positive (the usual, a magnitude) means the same
//   sense, negative means the curvature has passed through zero on the way
//   (an inflection inside the piece).
// - Curvature varies linearly with the distance along the base curve.
// - The offset shifts the curve sideways, positive to the right of the
//   direction of travel. Distances of the offset curve are measured along
//   the offset curve itself; its signed radius at a point is the base
//   radius minus the offset.
// - Status: 0 success; negative codes are failures (-1 invalid values,
//   -2 no solution, -3 argument out of range); for the list routines the
//   status is the number of results. Outputs of a failed call are left as
//   the caller set them; no output is ever NaN.
#pragma once

#include <native/NativeTypes.h>

// Routine list: X(name, (argument types)).
#define KX_NATIVE_CLOTHOID_ROUTINES(X)                                                              \
  /* Length of the (offset) curve. */                                                               \
  X(KX_JCL_F12, (KXN_V8, double* length))                                                           \
  /* The same curve run backwards: eight outputs, the offset copied unchanged. */                   \
  X(KX_JCL_F1A, (KXN_V8, KXN_V8))                                                                   \
  /* Intersection of the tangents at the start and at the end (-2 when parallel). */                \
  X(KX_JCL_F2A, (KXN_V8, double* x, double* y))                                                     \
  /* Point at a distance along the curve (from -L to 2L). */                                        \
  X(KX_JCL_F3, (KXN_V8, double* dist, double* x, double* y))                                        \
  /* Distance along the curve of the foot of a point (its closest point). */                        \
  X(KX_JCL_F4, (KXN_V8, double* px, double* py, double* dist))                                      \
  /* Signed radius at a distance; also the signed curvature (clockwise positive) and the tangent */ \
  /* angle there. */                                                                                \
  X(KX_JCL_F5, (KXN_V8, double* dist, double* curvature, double* angle, double* radius))            \
  /* As F5, and the centre of curvature (status 1 and no centre where the curve is straight). */    \
  X(KX_JCL_F5A, (KXN_V8, double* dist, double* curvature, double* angle, double* radius,           \
                 double* cx, double* cy))                                                           \
  /* Distance at which the radius has the given magnitude (sign picks among two). */                \
  X(KX_JCL_F13, (KXN_V8, double* radius, double* dist))                                            \
  /* Unit tangent at a distance; also the point, signed curvature and tangent angle. */             \
  X(KX_JCL_F6, (KXN_V8, double* dist, double* x, double* y, double* curvature, double* angle,      \
                double* tx, double* ty))                                                            \
  /* Closest point of the curve (ends included) to a point. */                                      \
  X(KX_JCL_F7, (KXN_V8, double* px, double* py, double* cx, double* cy))                            \
  /* Feet of the perpendiculars from a point: status = count (at most 100 x, y pairs). */           \
  X(KX_JCL_F16, (KXN_V8, double* px, double* py, double* feet))                                     \
  /* Intersections with another clothoid: status = count of records (x, y, distance along */        \
  /* the first curve), at most *capacity. */                                                        \
  X(KX_JCL_F11, (KXN_V8, KXN_V8, double* records, int* capacity))                                   \
  /* Intersections with the circle (centre, radius): status = count (at most 1000 records x, y, */  \
  /* distance); onArc[i] = 1 when record i lies on the arc running counter-clockwise from the */    \
  /* start point to the end point (coincident ends: the whole circle). */                           \
  X(KX_JCL_F10, (KXN_V8, double* cx, double* cy, double* r, double* sx, double* sy, double* ex,    \
                 double* ey, double* records, int* onArc))                                          \
  /* Intersections with the line through a segment: 0 none, 1 one crossing, 2 one touching point, */\
  /* 3 two points (the two nearest the start when there are more); on = inside the segment. */     \
  X(KX_JCL_F9, (KXN_V8, double* sx, double* sy, double* ex, double* ey, double* x1, double* y1,    \
                int* on1, double* x2, double* y2, int* on2))                                        \
  /* Chain of points at equal distances of at most *step (x, y, z = signed radius), ends */         \
  /* included; never more than *capacity points (the step grows instead). */                        \
  X(KX_JCL_F0A, (KXN_V8, double* step, double* points, int* count, int* capacity))                  \
  /* Points whose tangent passes through a point: status = count (at most 1000 x, y pairs). */      \
  X(KX_JCL_F14, (KXN_V8, double* px, double* py, double* points))                                   \
  /* Validity: 0 valid, 1 a value not finite, 2 length not positive, 3 zero direction, */           \
  /* 4 zero radius, or a piece winding more than 400 radians (about 64 turns). */                   \
  X(KX_JCL_F15, (KXN_V8))                                                                           \
  /* Clothoid from a straight start (start point, start direction) through a point. */              \
  X(KX_JCL_R12, (KXN_P2, KXN_P2, KXN_P2, KXN_V7))                                                   \
  /* Clothoid from a start point with radius |startValue| to an end point with radius */            \
  /* |endValue|, sense *side (1 clockwise, 2 counter-clockwise); value3 > 0 picks the solution */   \
  /* whose length is nearest to it. Outputs: end direction x, y, end point x, y, turning angle. */  \
  X(KX_JCL_A9, (double* startValue, KXN_P2, double* endValue, KXN_P2, int* side, double* value3,   \
                double*, double*, double*, double*, double*, KXN_V7))                               \
  /* Fixed-length twin of A9: the length is value3; the end point gives the chord direction. */     \
  X(KX_JCS_A9, (double* startValue, KXN_P2, double* endValue, KXN_P2, int* side, double* value3,   \
                double*, double*, double*, double*, double*, KXN_V7))                               \
  /* First point and direction are the start; the radius is the start radius (signed); */           \
  /* the clothoid ends at the second point. */                                                      \
  X(KX_JCL_A11, (KXN_P2, KXN_P2, KXN_P2, double* radius, KXN_V7))                                   \
  /* As A11 with the radius held at the end (second point) instead of the start. */                 \
  X(KX_JCS_A11, (KXN_P2, KXN_P2, KXN_P2, double* radius, KXN_V7))                                   \
  /* Distance from the clothoid's origin (zero curvature) to its start, and A * sqrt(pi), the */    \
  /* length from the origin at which the tangent has turned a quarter turn (1: a circle). */        \
  X(KX_JCL_F49, (KXN_V7, double* first, double* second))                                           \
  /* The piece extended to its origin (zero curvature): 1 for a circle, 2 when the origin lies */  \
  /* inside the piece (the piece itself is returned). */                                            \
  X(KX_JCL_F50, (KXN_V7, KXN_V7))                                                                   \
  /* Same start and curvature rate, new length; the last output is the parameter A. */              \
  X(KX_JCL_F48, (KXN_V7, double* length, KXN_V7, double* parameter))

extern "C" {
KX_NATIVE_CLOTHOID_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeClothoidTable {
  KX_NATIVE_CLOTHOID_ROUTINES(KXN_TABLE_MEMBER)
};
