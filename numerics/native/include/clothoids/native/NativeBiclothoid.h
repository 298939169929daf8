// Two-tangent biclothoids: two clothoids that join the first tangent (P1 to
// the intersection PI) to the second tangent (PI to P2) and meet each other
// with a common radius, without an arc between them. The first clothoid runs
// from a straight start on the first tangent to the radius R, the second from
// R back to straight on the second tangent; both turn in the sense of the
// corner and together turn by its deflection angle.
//
// Each routine returns the two clothoids as spiral blocks of seven values
// (start radius, end radius, base length, base point x, y, start direction
// x, y) and, before them, a few values of the construction:
//   t1, t2   tangent lengths PI - start and PI - end
//   R        the common radius at the meeting point (magnitude)
//   L / L1, L2 / A / tau1, tau2   spiral lengths, parameter, turning angles
//
// Status: 0 success; 1 the first clothoid starts before P1, 2 the second one
// ends past P2, 3 both (the curve is still computed); 4 degenerate corner
// (zero-length tangent, straight or reversing corner), 5 no solution (the
// given point is not before the intersection, the curve overruns it),
// 6 a given value is out of range, 7 a given point is not on its tangent
// (the strict routines only). No routine returns a negative status.
//
// The KX_JCL_ routines project a given point onto its tangent line first. The
// KX_JCS_ twins are the strict forms: the point must lie on its tangent (within
// 1e-9 relative), and a curve that overruns P1 or P2 is a failure (status 5)
// instead of a warning.
#pragma once

#include <native/NativeTypes.h>


#define KX_NATIVE_BICLOTHOID_ROUTINES(X)                                                            \
  /* Symmetrical by radius: R; outputs t1, t2, L, A. */                                             \
  X(KX_JCL_B1, (KXN_CORNER, double* radius, double*, double*, double*, double*, KXN_V7, KXN_V7))   \
  X(KX_JCS_B1, (KXN_CORNER, double* radius, double*, double*, double*, double*, KXN_V7, KXN_V7))   \
  /* Symmetrical from the start point Q on the first tangent; outputs t1, t2, R, L. */              \
  X(KX_JCL_B2, (KXN_CORNER, double* qx, double* qy, double*, double*, double*, double*, KXN_V7, KXN_V7)) \
  X(KX_JCS_B2, (KXN_CORNER, double* qx, double* qy, double*, double*, double*, double*, KXN_V7, KXN_V7)) \
  /* Symmetrical to the end point Q on the second tangent; outputs t1, t2, R, L. */                 \
  X(KX_JCL_B3, (KXN_CORNER, double* qx, double* qy, double*, double*, double*, double*, KXN_V7, KXN_V7)) \
  X(KX_JCS_B3, (KXN_CORNER, double* qx, double* qy, double*, double*, double*, double*, KXN_V7, KXN_V7)) \
  /* Symmetrical by the length of each clothoid; outputs t1, t2, R, A, total length. */             \
  X(KX_JCL_B4, (KXN_CORNER, double* length, double*, double*, double*, double*, double*, KXN_V7, KXN_V7)) \
  X(KX_JCS_B4, (KXN_CORNER, double* length, double*, double*, double*, double*, double*, KXN_V7, KXN_V7)) \
  /* Unsymmetrical from the start point Q with k = L1 / L2; outputs t1, t2, R, L1, L2, A1. */       \
  X(KX_JCL_B5, (KXN_CORNER, double* qx, double* qy, double* k, double*, double*, double*, double*, double*, \
                double*, KXN_V7, KXN_V7))                                                           \
  X(KX_JCS_B5, (KXN_CORNER, double* qx, double* qy, double* k, double*, double*, double*, double*, double*, \
                double*, KXN_V7, KXN_V7))                                                           \
  /* Unsymmetrical by radius: a = R, b = k = L1 / L2; outputs t1, t2, R, L1, L2, A1. */             \
  X(KX_JCL_B7, (KXN_CORNER, double* a, double* b, double*, double*, double*, double*, double*, double*, \
                KXN_V7, KXN_V7))                                                                    \
  X(KX_JCS_B7, (KXN_CORNER, double* a, double* b, double*, double*, double*, double*, double*, double*, \
                KXN_V7, KXN_V7))                                                                    \
  /* Unsymmetrical by lengths, read from the base-length slots of the two blocks; outputs t1, */   \
  /* t2, R, L1, L2, tau1, tau2. */                                                                  \
  X(KX_JCL_B8, (KXN_CORNER, double*, double*, double*, double*, double*, double*, double*, KXN_V7, KXN_V7)) \
  X(KX_JCS_B8, (KXN_CORNER, double*, double*, double*, double*, double*, double*, double*, KXN_V7, KXN_V7)) \
  /* Unsymmetrical to the end point Q with k = L1 / L2; outputs as B5. */                           \
  X(KX_JCL_B9, (KXN_CORNER, double* qx, double* qy, double* k, double*, double*, double*, double*, double*, \
                double*, KXN_V7, KXN_V7))                                                           \
  X(KX_JCS_B9, (KXN_CORNER, double* qx, double* qy, double* k, double*, double*, double*, double*, double*, \
                double*, KXN_V7, KXN_V7))

extern "C" {
KX_NATIVE_BICLOTHOID_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeBiclothoidTable {
  KX_NATIVE_BICLOTHOID_ROUTINES(KXN_TABLE_MEMBER)
};
