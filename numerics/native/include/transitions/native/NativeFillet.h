// Circular fillets of the native library: the arc between two tangents of a
// corner (P1 -> PI -> P2), and the arcs that join two circles or a straight
// line and a circle.
//
// Conventions of these routines:
// - Signed radius: positive for an arc that runs clockwise from its start to
//   its end, negative for a counter-clockwise one.
// - Arc record (seven doubles): centre x, y, signed radius, start x, y, end
//   x, y. The start lies on the first given curve, the end on the second.
//   Radius record (six doubles, KX_JCL_RC3): centre x, y, start x, y, end x, y.
// - Routines whose buffer has no capacity argument write at most 1000
//   records; the others stop at *capacity.
// - Outputs are never NaN; a failed call leaves its outputs as it found them
//   unless the routine says otherwise.
//
// Status codes of the two-tangent routines (C1 to C6 and the JCS twins):
//   0 success; 1 invalid input (a value not finite, coincident corner
//   points); 2 no corner (the two legs are collinear or turn back on each
//   other); 3 the given value cannot be met (radius or length not positive,
//   tangent point not before/after PI, no arc through the point);
//   4 (JCS twins only) a tangent point falls outside its leg P1-PI or PI-P2.
// The JCS twins compute the same fillet as their JCL routine and in addition
// demand that both tangent points lie on the legs as given (between P1 and
// PI, between PI and P2): the "fixed" fillet that never runs past the corner
// points.
#pragma once

#include <native/NativeTypes.h>

// A two-tangent fillet's outputs: R, O(x, y), T1(x, y), T2(x, y), L.
#define KXN_TT_ARC double*, double*, double*, double*, double*, double*, double*, double*
// A circle: centre x, y and radius.
#define KXN_CIRCLE double*, double*, double*

#define KX_NATIVE_FILLET_ROUTINES(X)                                                                \
  /* Arc of radius |R| tangent to both legs; R comes back signed, L = |R| * deflection. */          \
  X(KX_JCL_C1, (KXN_CORNER, KXN_TT_ARC))                                                            \
  /* Arc of length L: R = L / deflection. */                                                        \
  X(KX_JCL_C2, (KXN_CORNER, KXN_TT_ARC))                                                            \
  /* Arc from the tangent point T1 given on the first leg (projected onto its line). */             \
  X(KX_JCL_C3, (KXN_CORNER, KXN_TT_ARC))                                                            \
  /* Arc to the tangent point T2 given on the second leg (projected onto its line). */              \
  X(KX_JCL_C4, (KXN_CORNER, KXN_TT_ARC))                                                            \
  /* Arc through Q (x, y after P2): of the two circles tangent to both legs through Q, the one */   \
  /* whose arc T1 -> T2 passes through Q. */                                                        \
  X(KX_JCL_C5, (KXN_CORNER, KXN_P2, KXN_TT_ARC))                                                    \
  X(KX_JCS_C1, (KXN_CORNER, KXN_TT_ARC))                                                            \
  X(KX_JCS_C2, (KXN_CORNER, KXN_TT_ARC))                                                            \
  X(KX_JCS_C3, (KXN_CORNER, KXN_TT_ARC))                                                            \
  X(KX_JCS_C4, (KXN_CORNER, KXN_TT_ARC))                                                            \
  X(KX_JCS_C5, (KXN_CORNER, KXN_P2, KXN_TT_ARC))                                                    \
  /* Every arc tangent to both tangent lines that passes through Q, as arc records running from */  \
  /* the first line to the second through Q (at most 1000), smallest radius first. *value is the */ \
  /* distance within which Q counts as lying on a tangent line (<= 0: 1e-10 of the corner's */      \
  /* size). Status 3 when there is none. */                                                         \
  X(KX_JCL_C5S, (KXN_CORNER, KXN_P2, double* records, int* count, double* value))                  \
  /* As C5S with the default distance. */                                                           \
  X(KX_JCL_C6, (KXN_CORNER, KXN_P2, double* records, int* count))                                   \
                                                                                                    \
  /* Circle-circle fillets. Result: number of arc records (negative: invalid input). Every arc */   \
  /* is the shorter arc between its tangent points unless it must pass through a given point. */    \
  /* The OKR3 routines give the subset of their newer twin's solutions in which the fillet */       \
  /* circle touches both circles from outside. */                                                   \
  /* Arcs of radius |radius| tangent to both circles. */                                            \
  X(KX_J_OKR3R, (double* radius, KXN_CIRCLE, KXN_CIRCLE, double* records))                          \
  /* Arcs of the given length tangent to both circles. */                                           \
  X(KX_J_OKR3L, (double* length, KXN_CIRCLE, KXN_CIRCLE, double* records))                          \
  /* Arcs through the point tangent to both circles. */                                             \
  X(KX_J_OKR3U, (KXN_P2, KXN_CIRCLE, KXN_CIRCLE, double* records))                                  \
  X(KX_JCL_OK1, (KXN_CIRCLE, KXN_CIRCLE, double* radius, double* records, double* tol))             \
  /* Arcs that touch the first circle at the point (projected onto it) and touch the second. */     \
  X(KX_JCL_OK2, (KXN_CIRCLE, KXN_CIRCLE, KXN_P2, double* records, double* tol))                     \
  /* Arcs through the point tangent to both circles; status 0 (-1 invalid), *count written. */      \
  X(KX_JCL_OK4, (KXN_CIRCLE, KXN_CIRCLE, KXN_P2, double* records, int* count, int* capacity,       \
                 double* tol))                                                                      \
  /* Arcs of the given length tangent to both circles; status 0 (-1 invalid), *count written. */   \
  X(KX_JCL_OK5, (KXN_CIRCLE, KXN_CIRCLE, double* length, double* records, int* count,              \
                 int* capacity, double* tol))                                                       \
                                                                                                    \
  /* Line-circle fillets; the line runs through P1 and P2 and comes first. */                       \
  /* Every circle of radius |radius| tangent to the line and the circle, as radius records; the */  \
  /* result is their number (negative: invalid input). */                                           \
  X(KX_JCL_RC3, (KXN_P2, KXN_P2, KXN_CIRCLE, double* radius, double* records, double* tol))         \
  /* Arcs of the given length; status 0 with solutions, 1 none, -1 invalid. */                      \
  X(KX_JCL_RC5, (KXN_P2, KXN_P2, KXN_CIRCLE, double* length, double* records, int* count,          \
                 int* capacity, double* tol))                                                       \
  /* Arcs through the point; status as RC5. */                                                      \
  X(KX_JCL_RC4, (KXN_P2, KXN_P2, KXN_CIRCLE, KXN_P2, double* records, int* count, int* capacity,   \
                 double* tol))                                                                      \
  /* The two arcs that touch the line at the point (projected onto it) and touch the circle. */     \
  /* Outputs: end x, y (on the circle), centre x, y, signed radius, for each solution, smaller */   \
  /* radius first. Status 0 for two solutions, 1 for fewer (missing ones stay as given), -1 */      \
  /* invalid input. */                                                                              \
  X(KX_JCL_RC1, (KXN_P2, KXN_P2, KXN_P2, KXN_CIRCLE, double*, double*, double*, double*, double*,  \
                 double*, double*, double*, double*, double*, double* tol))                         \
  /* The two arcs that touch the circle at the point (projected onto it) and touch the line. */     \
  /* Outputs: centre x, y, signed radius, start x, y (on the line), for each solution, smaller */   \
  /* radius first. Status as RC1. */                                                                \
  X(KX_JCL_RC2, (KXN_P2, KXN_P2, KXN_CIRCLE, KXN_P2, double*, double*, double*, double*, double*,  \
                 double*, double*, double*, double*, double*, double* tol))

extern "C" {
KX_NATIVE_FILLET_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeFilletTable {
  KX_NATIVE_FILLET_ROUTINES(KXN_TABLE_MEMBER)
};
