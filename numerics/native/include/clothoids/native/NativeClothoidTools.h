// Clothoid helpers of the native library: a point of a clothoid at a
// distance, the foot of a point on it, its crossings with a circle and with a
// line, and the element values of a clothoid from its radii and length.
//
// A clothoid is the block of eight values (start radius, end radius, length,
// base point x, y, start direction x, y, offset), radii positive clockwise,
// 1e20 straight; the offset (positive right) gives a parallel curve.
// Status 0 success; 1 an invalid block or argument (null pointer, not
// finite); 2 a distance outside the piece; 3 more solutions than the
// capacity (the first ones are written).
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_CLOTHOID_TOOL_ROUTINES(X)                                                         \
  /* Point at distance s: block, mode (0: s along the base curve, otherwise along the offset */      \
  /* curve), extend (non-zero: s may lie outside [0, length]), s, then out: x, y, unit */            \
  /* direction x, y, signed radius there (clockwise positive), direction angle (radians), */         \
  /* curvature (counter-clockwise positive). */                                                     \
  X(KX_JZ_CLO3, (KXN_V8, int* mode, int* extend, double* s, double* x, double* y, double* dx,         \
                 double* dy, double* radius, double* angle, double* curvature))                     \
  /* Foot of (px, py) on the curve (the base curve, or the offset curve when mode is non-zero): */  \
  /* block, tolerance (a distance within it counts as on the curve), mode, px, py, then out: */      \
  /* found (1 a perpendicular foot, 0 the nearer end), side (1 right, -1 left, 0 on), s, x, y, */    \
  /* direction x, y, distance, signed radius, direction angle. */                                    \
  X(KX_JZ_CL3S, (KXN_V8, double* tol, int* mode, double* px, double* py, int* found, int* side,       \
                 double* s, double* x, double* y, double* dx, double* dy, double* distance,          \
                 double* radius, double* angle))                                                    \
  /* Crossings with the circle of radius r about (cx, cy): block, r, mode (0 base curve, else */     \
  /* offset curve), cx, cy, count (out), capacity (at most 4), then up to four (x, y) pairs in */    \
  /* order along the curve. */                                                                      \
  X(KX_JZ_CLO3D, (KXN_V8, double* r, int* mode, double* cx, double* cy, int* count, int* capacity,    \
                  double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, double* x4, \
                  double* y4))                                                                      \
  /* Crossings with the line through (x1, y1) and (x2, y2): block, the two points, tolerance */      \
  /* (a touching within it counts), segment (non-zero: only between the two points), count */      \
  /* (out), capacity (at most 4), then up to four (x, y) in order along the curve. The curve is */   \
  /* the offset curve (the base curve for offset 0). */                                             \
  X(KX_JZ_CLO4, (KXN_V8, double* lx1, double* ly1, double* lx2, double* ly2, double* tol,            \
                 double* segment, int* count, int* capacity, double* x1, double* y1,   \
                 double* x2, double* y2, double* x3, double* y3, double* x4, double* y4))           \
  /* Element values of a clothoid turning left from start radius r1 to end radius r2 (magnitudes, */ \
  /* 1e20 straight) over length L, in the frame of its start (start point at the origin, start */     \
  /* direction +x). Out: the parameter A (1e20 for an arc), the turning tau (radians), the end */     \
  /* point X, Y, the end direction x, y, the centre of the end circle xm, ym (0, 0 when the end */  \
  /* is straight), the shift p = ym - r2, the long and short tangents, the chord and its angle. */   \
  X(KX_J_CLPA1, (double* r1, double* r2, double* length, double* a, double* tau, double* ex,          \
                 double* ey, double* tx, double* ty, double* xm, double* ym, double* shift,          \
                 double* longTangent, double* shortTangent, double* chord, double* chordAngle))

extern "C" {
KX_NATIVE_CLOTHOID_TOOL_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeClothoidToolTable {
  KX_NATIVE_CLOTHOID_TOOL_ROUTINES(KXN_TABLE_MEMBER)
};
