// Point-set routines of the native library: searching a point in a set,
// marking and removing coincident points, perpendicular feet on arcs and
// segments, ordering points along a path, and the centre of mass of a
// polygon.
//
// Coordinate buffers follow the library's layout (values per point, then the
// 1-based places of x, y and z; 0: no z). Marks are signed bytes; -9 marks a
// point that coincides with an earlier one. Point numbers are 1-based.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_POINTSET_ROUTINES(X)                                                              \
  /* Prepares a search: work[0..n-1] receives the point numbers ordered by x, then y. */            \
  /* Arguments: coordinates, vpp, ix, iy, iz, n, tol (not used), work. Status 0, 1 invalid. */      \
  X(KX_MM_XSHT, (double* coords, int* vpp, int* ix, int* iy, int* iz, int* n, double* tol,         \
                 int* work))                                                                        \
  /* Searches (x, y, z) in the prepared set: the result is the lowest number of a point within */   \
  /* *tol of it in plan (and, when the layout has z and *tol2 > 0, within *tol2 in z), 0 when */    \
  /* there is none, -1 for invalid arguments or a work array that does not fit the set. */          \
  X(KX_JJ_XSHT, (double* coords, int* vpp, int* ix, int* iy, int* iz, int* n, double* tol,         \
                 double* tol2, int* work, double* x, double* y, double* z))                         \
  /* Marks -9 every point that lies within *tol in plan of an earlier point left unmarked; the */  \
  /* other marks become 0; work[i] receives the number of the point that point i + 1 repeats */   \
  /* (0 when unmarked). The result is the number of points marked (-1 invalid arguments). */        \
  X(KX_II_DENT, (double* coords, int* vpp, int* ix, int* iy, int* n, double* tol,                  \
                 signed char* marks, int* work))                                                    \
  /* Removes from the buffer the points whose mark equals the low byte of *value, keeping the */    \
  /* order of the others, and lowers *n; the result is the number removed (-1 invalid). */          \
  X(KX_J_CLNT, (double* coords, int* vpp, int* n, int* value, signed char* marks))                 \
  /* Perpendicular foot of (px, py) on the arc from start to end with the given bulge (the */       \
  /* tangent of a quarter of the sweep, positive counter-clockwise; 0: the segment): the foot */    \
  /* on the arc nearest the point and its signed distance, positive when the point lies to */       \
  /* the right of the direction of travel from start to end. Result 1 found, 0 no foot on the */    \
  /* arc, 2 the point is the arc's centre, -1 invalid arguments; foot and distance are written */   \
  /* on 1 only. */                                                                                  \
  X(KX_JCL_F46, (double* sx, double* sy, double* ex, double* ey, double* bulge, double* px,        \
                 double* py, double* fx, double* fy, double* distance))                             \
  /* Perpendicular foot on a segment; results as F46 (2 is not used). */                            \
  X(KX_JCL_F47, (double* sx, double* sy, double* ex, double* ey, double* px, double* py,           \
                 double* fx, double* fy, double* distance))                                         \
  /* Orders records (x, y, value) into a path: from the start point, each next point is the */      \
  /* nearest one left. codes travel with their records; a point with a negative code is left */     \
  /* out, and a point within *tol of the point before it on the path is merged into it; *n */      \
  /* becomes the number kept. Each value becomes the distance along the path from the start. */     \
  /* Status 0, 1 invalid arguments. */                                                              \
  X(KX_NJ_SRTL, (double* records, int* codes, int* n, double* startX, double* startY,              \
                 double* tol))                                                                      \
  /* Centre of mass of the polygon of *count points (x, y pairs): of its area, or of its */         \
  /* boundary when it bounds no area (result 1), or the point itself (result 1); result 0 for */    \
  /* an area, -1 invalid arguments (outputs unchanged). */                                          \
  X(KX_MM_CMS, (double* coords, int* count, double* cx, double* cy))

extern "C" {
KX_NATIVE_POINTSET_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativePointSetTable {
  KX_NATIVE_POINTSET_ROUTINES(KXN_TABLE_MEMBER)
};
