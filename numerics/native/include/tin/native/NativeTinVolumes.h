// Volumes between two triangulated surfaces and height matrices (regular
// grids) of surfaces.
//
// Surface 1 is the existing ground, surface 2 the design: cut is where 1 lies
// above 2, fill where it lies below; both volumes and areas are >= 0.
//
// The exact routines overlay the two triangulations in plan: every triangle
// of surface 1 is clipped by the triangles of surface 2 it overlaps, and the
// difference of the two planes is integrated over each convex piece (split
// where it changes sign), so the volumes are exact for the planar triangles.
// Only the plan region where both surfaces exist counts.
//
// Conventions as in NativeTriangulation.h. A surface block is: points, vpp,
// ix, iy, iz (z required), point count, triangles, links (may be null;
// checked when given), triangle count, then the triangle range first, last
// (1-based, both included; last 0: to the end of the list; first 0: from the
// start). Matrices are row-major: node (i, j) of columns i = 0..columns-1 and
// rows j = 0..rows-1 is at index j * columns + i and lies at (x0 + i dx,
// y0 + j dy); nodes are numbered 1-based in that order.
//
// Status 0 success; 1 invalid arguments (null pointer, bad layout or no z, a
// count or range out of bounds, a value not finite); 2 a point number out of
// range or links that do not match the triangles; 3 a capacity too small
// (nothing written).
#pragma once

#include <native/NativeTypes.h>

// The surface block of the overlay routines: the fifteen ints after points 1.
#define KXN_OVERLAY_BLOCK                                                                          \
  int *vpp1, int *ix1, int *iy1, int *iz1, int *pointCount1, int *triangles1, int *links1,          \
      int *triangleCount1, int *first1, int *last1, int *counted1, int *pieces, int *largest,       \
      int *uncovered1, int *work1
// The eleven ints after points 2 of the IN_ routines.
#define KXN_OVERLAY_BLOCK2                                                                         \
  int *vpp2, int *ix2, int *iy2, int *iz2, int *pointCount2, int *triangles2, int *links2,          \
      int *triangleCount2, int *first2, int *last2, int *counted2

#define KX_NATIVE_TIN_VOLUME_ROUTINES(X)                                                            \
  /* Shared by the overlay routines, the fifteen ints of surface 1: its block, then counted1 */     \
  /* (out: triangles of 1 that overlap 2), pieces (out: convex overlay pieces integrated), */       \
  /* largest (out: the triangle of 1 with the largest cut, 0 none), uncovered1 (out: triangles */   \
  /* of 1 not wholly covered by 2), work1 (not used). */                                            \
  /* Volumes between two surfaces. Surface 2: its block, then counted2 (out), classes (out, one */  \
  /* per triangle of the list of 1: 0 no overlap or outside the range, 1 cut only, 2 fill only, */  \
  /* 3 both), above, below, mixed (out: triangles of 1 with cut only, fill only, both), */          \
  /* uncovered2 (out: triangles of 2 not wholly covered by 1), swap (non-zero: 2 is the ground */   \
  /* and 1 the design). Results: cut, fill, overlap area, cut area, fill area, plan area of 1 */    \
  /* and of 2 (their ranges), the largest |z1 - z2| met at a piece corner. */                       \
  X(KX_JN_MTR2, (double* points1, KXN_OVERLAY_BLOCK, double* points2, int* vpp2, int* ix2, int* iy2, \
                 int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2,      \
                 int* first2, int* last2, int* counted2, int* classes, int* above, int* below,       \
                 int* mixed, int* uncovered2, int* swap, double* cut, double* fill, double* overlap, \
                 double* cutArea, double* fillArea, double* area1, double* area2,                   \
                 double* maxDifference))                                                            \
  /* Volumes between two surfaces by the grid method, a second estimate to the exact overlay: */    \
  /* square cells of side *step (in) cover the box where the two ranges' boxes meet, from its */    \
  /* lower left corner; a cell counts when both surfaces exist at its centre and adds step² */      \
  /* times the difference there. Surface 2: its block, columns, rows (out), cells (out: cells */    \
  /* counted). Results: step (in, > 0, at most 10^7 cells), cut, fill, area of the cells */         \
  /* counted, origin x, y (out), the largest |z1 - z2| at a counted centre. In the surface 1 */     \
  /* block, counted1 gets the triangles of 1 holding a counted centre, pieces the cells */           \
  /* counted; largest and uncovered1 stay 0. */                                                      \
  X(KX_JN_MTR3, (double* points1, KXN_OVERLAY_BLOCK, double* points2, int* vpp2, int* ix2, int* iy2, \
                 int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2,      \
                 int* first2, int* last2, int* columns, int* rows, int* cells, double* step,         \
                 double* cut, double* fill, double* area, double* originX, double* originY,         \
                 double* maxDifference))                                                            \
  /* Height matrix of a surface: samples the triangles of the range at the nodes of a grid. */     \
  /* Arguments: points, vpp, ix, iy, iz, point count, triangles, links (may be null), triangle */   \
  /* count, first, last, columns, rows (>= 1), matrix capacity (>= columns x rows), on (out: */      \
  /* nodes on the surface), off (out); grid (x0, y0, dx, dy; dx, dy > 0); mode (0 heights, 1 */     \
  /* slopes as rise over run of the triangle holding the node), lowest, highest (out: 1-based */   \
  /* nodes of the smallest and largest value, 0 none), node triangles (out: the triangle */          \
  /* holding each node, 0 none), work, work capacity (not used); matrix (out: -1e20 off the */       \
  /* surface); flags (out per node: 1 on the surface, 0 off). */                                    \
  X(KX_JN_MTR5, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, \
                 int* links, int* triangleCount, int* first, int* last, int* columns, int* rows,     \
                 int* matrixCap, int* onCount, int* offCount, double* grid, int* mode, int* lowest,  \
                 int* highest, int* nodeTriangles, int* work, int* workCap, double* matrix,         \
                 int* flags))                                                                       \
  /* Triangulation of a height matrix: every node with a non-zero flag and a finite value above */  \
  /* -1e19 becomes a point (numbered in node order), every cell with four such nodes two */         \
  /* triangles, a cell with three one triangle (a half cell). Arguments: matrix, columns, rows, */  \
  /* flags (per node), diagonal (0 the diagonal whose ends differ less in height, ties the */       \
  /* first; 1 always from (i, j) to (i + 1, j + 1); 2 always from (i + 1, j) to (i, j + 1)), */      \
  /* first column, last column, first row, last row (1-based window, 0: the whole matrix), */       \
  /* skipped (out: window nodes left out), half cells (out); grid (x0, y0, dx, dy; dx, dy > 0); */   \
  /* vpp, ix, iy, iz (z required), point capacity, point count (out); points (out); triangles, */    \
  /* links, triangle count (out), triangle capacity, node points (out per node: its point */         \
  /* number, 0 none), border edges (out: link entries 0), work, work capacity (not used). */         \
  X(KX_JN_MTR7, (double* matrix, int* columns, int* rows, int* flags, int* diagonal, int* firstColumn, \
                 int* lastColumn, int* firstRow, int* lastRow, int* skipped, int* halfCells,         \
                 double* grid, int* vpp, int* ix, int* iy, int* iz, int* pointCap, int* pointCount,  \
                 double* points, int* triangles, int* links, int* triangleCount, int* triangleCap,   \
                 int* nodePoints, int* borderEdges, int* work, int* workCap))                       \
  /* Volumes between two surfaces (the overlay of KX_JN_MTR2 in short). Surface 2: its block, */    \
  /* counted2 (out). Results: cut, fill, overlap area, cut area, fill area, plan area of 1. */      \
  X(KX_IN_MTR1, (double* points1, KXN_OVERLAY_BLOCK, double* points2, KXN_OVERLAY_BLOCK2,           \
                 double* cut, double* fill, double* overlap, double* cutArea, double* fillArea,     \
                 double* area1))                                                                    \
  /* As KX_IN_MTR1 with surface 2 raised by *shift (after points 2; finite). */                     \
  X(KX_IN_MTR2, (double* points1, KXN_OVERLAY_BLOCK, double* points2, double* shift,                \
                 KXN_OVERLAY_BLOCK2, double* cut, double* fill, double* overlap, double* cutArea,   \
                 double* fillArea, double* area1))                                                  \
  /* Centres of the cut and of the fill volume in plan (the volume-weighted mean of x and y; 0 */   \
  /* when there is no such volume), with the volumes. Arguments as KX_IN_MTR1; results: cut x, */   \
  /* cut y, fill x, fill y, cut, fill. */                                                           \
  X(KX_IN_MTR3, (double* points1, KXN_OVERLAY_BLOCK, double* points2, KXN_OVERLAY_BLOCK2,           \
                 double* cutX, double* cutY, double* fillX, double* fillY, double* cut,             \
                 double* fill))

extern "C" {
KX_NATIVE_TIN_VOLUME_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTinVolumeTable {
  KX_NATIVE_TIN_VOLUME_ROUTINES(KXN_TABLE_MEMBER)
};
