// Triangulated surfaces of the native library: the constrained Delaunay
// triangulation with structure lines, boundary clipping, link records, and
// contours cut through the triangles.
//
// Conventions:
// - Coordinate buffers as everywhere in the library (values per point, then
//   the 1-based places of x, y, z). Triangle records are three ints, 1-based
//   point numbers, counter-clockwise in plan. Link records are three ints:
//   link k is the 1-based number of the triangle across the edge from vertex
//   k to vertex k + 1 (mod 3), 0 when there is none.
// - Polyline buffers (structure lines, boundaries) are points of the same
//   layout; a point whose x, y and z all equal -999998 ends a line (or a
//   closed boundary), one whose values all equal -999999 ends an open
//   boundary.
// - Status 0 success; 1 invalid arguments (null pointer, bad layout, a count
//   above its capacity, a point number out of range); 3 a capacity too small
//   for the result; 5 the work did not finish within its step budget.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_TRIANGULATION_ROUTINES(X)                                                         \
  /* Constrained Delaunay triangulation. Arguments: points, vpp, ix, iy, iz, point count (in */     \
  /* and out: points that structure lines or their crossings add are appended), point capacity, */  \
  /* flags (per input point: 0 a vertex, 1 merged into an earlier point within the tolerance, */    \
  /* 2 not finite), the structure-line buffer and its number of points (separators included), */   \
  /* the border chain (1-based numbers, each ring closed by its first number, rings separated */   \
  /* by 0; count 0 when it does not fit), its count and capacity, two work buffers and the */       \
  /* capacity of the first (not used), info (20 doubles: vertices, triangles, constraint */         \
  /* segments, points added, min x, min y, max x, max y, min z, tolerance, max z), tolerance, */    \
  /* mode (> 0: the longest edge kept; -10: each structure line, closed implicitly, bounds the */   \
  /* area and triangles outside every line are dropped (even-odd); other values: neither), */       \
  /* triangles, links, triangle count, triangle capacity, a work buffer (not used). */              \
  X(KX_JZ_TRI, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,   \
                signed char* flags, double* structure, int* structureCount, int* chain,             \
                int* chainCount, int* chainCap, int* work2, int* work2Cap, int* work3, double* info,    \
                double* tol, double* maxEdge, int* triangles, int* links, int* triangleCount,        \
                int* triangleCap, int* work4))                                                      \
  /* Link records of a triangle list: arguments triangles, triangle count, point count, links */    \
  /* (3 x capacity ints), a work buffer, capacity. Status 0; 1 invalid; 3 too many triangles. */    \
  X(KX_J_TS1, (int* triangles, int* triangleCount, int* pointCount, int* links, int* work, int* capacity)) \
  /* Clips a triangulation to closed boundaries: the boundary segments are forced in as edges */   \
  /* (a crossing with a triangle edge gets a new point at the surface's height there, appended */   \
  /* to the points), then triangles outside the region of the closed boundaries (even-odd) are */   \
  /* dropped and the rest renumbered with their links; open boundaries bound nothing. */            \
  /* Arguments: triangles, links, triangle count, capacity, points, vpp, ix, iy, iz, point */       \
  /* count (in and out), point capacity, the border chain, its count and capacity (rewritten; */    \
  /* count 0 when it does not fit), tolerance (a boundary point within it of a mesh point is */     \
  /* that point), flags (per point: 1 when no triangle uses it), boundary buffer and its number */  \
  /* of points, boundary list (1-based places in the boundary buffer, lines separated by 0), */     \
  /* its count, capacity, work (not used). Status 0; 1 invalid; 3 capacity; 5 step budget. */       \
  X(KX_IV_STR, (int* triangles, int* links, int* triangleCount, int* triangleCap, double* points,    \
                int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* chain,        \
                int* chainCount, int* chainCap, double* tol, signed char* flags, double* boundary,   \
                int* boundaryCount, int* boundaryList, int* boundaryListCount, int* boundaryCap,      \
                int* work))                                                                         \
  /* Cuts the triangle (x1, y1, z1, x2, y2, z2, x3, y3, z3) by every level that is a whole */       \
  /* multiple of *interval: segment records (x1, y1, z1, x2, y2, z2). Arguments: the nine */        \
  /* values, interval, segment count (out), segments, capacity in segments. A vertex on a */        \
  /* level counts as above it. Status 0; 1 invalid (interval <= 0, not finite); 3 capacity. */     \
  X(KX_ISO_TRZ, (double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, \
                 double* y3, double* z3, double* interval, int* segmentCount, double* segments,      \
                 int* capacity))                                                                    \
  /* Prepares the contours of a surface: index1 gets the point numbers ordered by z, index2 the */  \
  /* rank of each point in that order; flags 1 for a point that is not finite. info (20): min */    \
  /* z, max z, min x, min y, max x, max y, finite points, -, -, the level tolerance. Arguments: */   \
  /* points, vpp, ix, iy, iz, point count, flags, index1, capacity, index2, info. Status 0; 1 */     \
  /* invalid; 3 capacity; 4 no finite point. */                                                     \
  X(KX_JI_NDX, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount,              \
                signed char* flags, int* index1, int* capacity, int* index2, double* info))         \
  /* Contours of a triangulation at one level: records are pairs of doubles, a header */           \
  /* (-999998 closed / -999997 open, vertex count) then the vertices (x, y); a closed contour */   \
  /* does not repeat its first vertex. Contours run with the higher ground on their left. A */      \
  /* vertex within *tol below the level counts as on it, and a vertex on the level as above it. */ \
  /* Arguments: points, vpp, ix, iy, iz, level, tol, triangles, links, triangle count, records, */ \
  /* capacity in pairs. Result: the number of pairs written; -1 invalid arguments, -3 capacity. */ \
  /* ISO_2SD is the first call of a series: it also checks that the links are symmetric (-2 */      \
  /* when not); ISO_2SU trusts them (an inconsistent link only ends a contour there). */            \
  X(KX_ISO_2SD, (double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol,   \
                 int* triangles, int* links, int* triangleCount, double* records, int* capacity))     \
  X(KX_ISO_2SU, (double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol,   \
                 int* triangles, int* links, int* triangleCount, double* records, int* capacity))

extern "C" {
KX_NATIVE_TRIANGULATION_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTriangulationTable {
  KX_NATIVE_TRIANGULATION_ROUTINES(KXN_TABLE_MEMBER)
};
