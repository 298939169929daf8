// Common tangents: the straight lines that touch two curves, each reported as
// a record of four doubles (the touching point on the first curve x, y, then
// the touching point on the second curve x, y). The caller's buffer holds
// kKxnTangentCapacity records; the routine writes the record count into *count.
//
// A circle is its centre and radius; a clothoid is its seven-value block
// (start radius, end radius, base length, base point x, y, start direction
// x, y). tol is the relative tolerance of tangency (a negative or non-finite
// value takes 1e-10).
//
// Order of the records:
// - RR4, two circles: the two outer tangents (both circles on the same side),
//   then the two inner ones (the circles on opposite sides); within each pair
//   first the tangent whose touching point on the first circle lies on the
//   right of the line from the first centre to the second. A tangent that
//   exists only once (touching circles) is reported once.
// - RR2, circle and clothoid: by the clothoid's distance from its base point,
//   the circle on the left of the clothoid's direction before the one on its
//   right at the same point.
// - RR3, two clothoids: by the first clothoid's distance from its base point,
//   then by the second's.
// In every record a common tangent's direction is parallel to the curve's
// direction of travel at the clothoid's touching point (same or opposite).
//
// Status: 0 at least one tangent; 1 bad input (non-finite value, radius not
// above 0, invalid clothoid block, null pointer); 2 degenerate: concentric
// circles, or curves that run along each other so that the tangents are not
// finitely many; 3 no common tangent (count 0); 4 more tangents than the
// buffer holds (the first kKxnTangentCapacity in the order above written).
#pragma once

#include <native/NativeTypes.h>

constexpr int kKxnTangentCapacity = 10;

#define KX_NATIVE_COMMON_TANGENT_ROUTINES(X)                                                             \
  X(KX_JCL_RR4, (double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2, double* tol, \
                 double* records, int* count))                                                           \
  X(KX_JCL_RR2, (double* cx, double* cy, double* r, KXN_V7, double* tol, double* records, int* count))   \
  X(KX_JCL_RR3, (KXN_V7, KXN_V7, double* tol, double* records, int* count))

extern "C" {
KX_NATIVE_COMMON_TANGENT_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeCommonTangentTable {
  KX_NATIVE_COMMON_TANGENT_ROUTINES(KXN_TABLE_MEMBER)
};
