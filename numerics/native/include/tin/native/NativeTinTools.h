// Small tools of the native library over triangulations, point-number lists
// and plan polylines: checks and edits of triangle lists, heights on a
// surface, loops in lists, simplification, stations and offsets.
//
// Conventions: coordinate buffers with the library's layout (values per
// point, 1-based places of x, y, z); plan polylines as (x, y) pairs;
// triangles three 1-based point numbers each, counter-clockwise; links three
// 1-based triangle numbers each, link k across the edge from vertex k to
// vertex k + 1, 0 for none. Where no point count comes with the triangles,
// the caller's buffer must hold every point they name. Status 0 success, 1
// invalid arguments, unless a routine says otherwise.
#pragma once

#include <native/NativeConversions.h>
#include <native/NativeTypes.h>

#define KX_NATIVE_TIN_TOOL_ROUTINES(X)                                                              \
  /* Drops the loops of a point-number list: when a number comes again, the entries between */     \
  /* its two places go (with the repeat). Arguments: list, count (in and out). */                   \
  X(KX_J_DLOO, (int* list, int* count))                                                             \
  /* Checks triangle records: 0 when each names three different points within 1..point count, */   \
  /* else the number of the first that does not; -1 invalid arguments. Arguments: triangles, */     \
  /* triangle count, point count. */                                                                \
  X(KX_J_TS2, (int* triangles, int* triangleCount, int* pointCount))                                \
  /* Turns every clockwise triangle counter-clockwise (two vertices swapped). Arguments: */         \
  /* points, vpp, ix, iy, triangles, triangle count, swapped (out). */                              \
  X(KX_J_TS6, (double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount,     \
               int* swapped))                                                                       \
  /* Deletes triangle *number: the last triangle takes its place and every link follows. */         \
  /* Arguments: triangles, links, triangle count (in and out), number. */                           \
  X(KX_J_DETR1, (int* triangles, int* links, int* triangleCount, int* number))                      \
  /* Drops from every run of a point-number list the points lying exactly on the straight line */   \
  /* between their neighbours (a ring keeps its closing number). Arguments: coordinates, vpp, */    \
  /* ix, iy, list, count (in and out). */                                                           \
  X(KX_JJ_CRT3, (double* coords, int* vpp, int* ix, int* iy, int* list, int* count))                \
  /* Removes the triangles of zero plan area; the result is the number removed (-1 invalid). */    \
  /* Arguments: points, vpp, ix, iy, triangles, triangle count (in and out). */                     \
  X(KX_J_RTR1, (double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount))    \
  /* Simplifies a plan polyline (Douglas-Peucker): no dropped point lies farther than *tol from */   \
  /* the result. Arguments: pairs, count (in and out), closed (non-zero: a ring), tol. */           \
  X(KX_JJ_GEN0, (double* xy, int* count, int* closed, double* tol))                                 \
  /* Station (distance along the polyline to the foot) and offset (positive right) of a point */    \
  /* against a plan polyline, from its nearest foot. Arguments: pairs, count, px, py, station, */   \
  /* offset. */                                                                                     \
  X(KX_NN_XYW, (double* xy, int* count, double* px, double* py, double* station, double* offset))  \
  /* The point at a station along a plan polyline; extend non-zero continues the end segments. */  \
  /* Status 2 for a station beyond the ends without extend. Arguments: pairs, count, station, */    \
  /* extend, x, y. */                                                                               \
  X(KX_NJ_LC, (double* xy, int* count, double* station, int* extend, double* x, double* y))         \
  /* Length of a plan polyline and the signed area of the ring it closes (counter-clockwise */      \
  /* positive). Arguments: pairs, count, length, area. */                                           \
  X(KX_NJ_OSJ, (double* xy, int* count, double* length, double* area))                              \
  /* Nearest point of a plan polyline to (px, py): its segment (1-based) and the foot. */           \
  /* Arguments: pairs, count, px, py, segment, foot x, foot y. */                                   \
  X(KX_NJ_MC, (double* xy, int* count, double* px, double* py, int* segment, double* fx, double* fy)) \
  /* The point at a station and offset (positive right) from a plan polyline, its unit */           \
  /* direction there and the polyline's length; status 2 beyond the ends. Arguments: pairs, */      \
  /* count, station, offset, x, y, direction x, y, length. */                                       \
  X(KX_NJ_MC1, (double* xy, int* count, double* station, double* offset, double* x, double* y,      \
                double* dx, double* dy, double* length))                                            \
  /* Length of a polyline in plan and in space. Arguments: points, vpp, ix, iy, iz, count, */       \
  /* plan length, length. */                                                                        \
  X(KX_JV_SS, (double* points, int* vpp, int* ix, int* iy, int* iz, int* count, double* planLength,  \
               double* length))                                                                     \
  /* Moves point *number to (x, y) when every triangle around it stays counter-clockwise; */        \
  /* status 2 (nothing moved) when one would fold. Arguments: points, vpp, ix, iy, point count, */  \
  /* triangles, triangle count, number, x, y. */                                                    \
  X(KX_J_MOVTR, (double* points, int* vpp, int* ix, int* iy, int* pointCount, int* triangles,       \
                 int* triangleCount, int* number, double* x, double* y))                            \
  /* The triangle with the edge a -> b (or b -> a): its number, the edge's place (1 to 3) and */    \
  /* the triangle across it (0 none); status 2 when no triangle has the edge. Arguments: */         \
  /* triangles, links, triangle count, a, b, triangle, edge, neighbour. */                          \
  X(KX_IX_D2LI, (int* triangles, int* links, int* triangleCount, int* a, int* b, int* triangle,     \
                 int* edge, int* neighbour))                                                        \
  /* The triangle holding (px, py) in plan (borders included): its number, 0 when none. */          \
  /* Arguments: points, vpp, ix, iy, triangles, triangle count, number, px, py. */                  \
  X(KX_JZ_NTR, (double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount,     \
                int* number, double* px, double* py))                                              \
  /* Delaunay triangulation of points: triangles counter-clockwise numbered as the input points */  \
  /* (a point within *tol of an earlier one is merged into it: flag 1; not finite: flag 2); the */   \
  /* border ring (closed by its first number). Status 0, 1, 3 (capacity), 5 (step budget). */        \
  /* Arguments: points, vpp, ix, iy, iz, count, flags, triangles, links, triangle count (out), */    \
  /* capacity, border (out), its count (out), capacity, work (not used), tol. */                    \
  X(KX_J_TRP, (double* points, int* vpp, int* ix, int* iy, int* iz, int* count, signed char* flags,  \
               int* triangles, int* links, int* triangleCount, int* triangleCap, int* border,        \
               int* borderCount, int* borderCap, int* work, double* tol))                           \
  /* The same in plan only (no z place). */                                                         \
  X(KX_J_TRP2, (double* points, int* vpp, int* ix, int* iy, int* count, signed char* flags,          \
                int* triangles, int* links, int* triangleCount, int* triangleCap, int* border,       \
                int* borderCount, int* borderCap, int* work, double* tol))                          \
  /* Delaunay triangulation keeping only triangles whose plan edges are all at most *maxEdge */      \
  /* (<= 0: all). Arguments: points, vpp, ix, iy, iz, count, capacity (not used), maxEdge, */        \
  /* triangles, links, triangle count (out), capacity, work (not used). */                          \
  X(KX_JZ_TRIG, (double* points, int* vpp, int* ix, int* iy, int* iz, int* count, int* pointCap,     \
                 double* maxEdge, int* triangles, int* links, int* triangleCount, int* triangleCap,  \
                 int* work))                                                                        \
  /* The triangle nearest in space to the point (x, y, z) and the distance to it. Arguments: */     \
  /* point (three doubles), triangles, triangle count, points, vpp, ix, iy, iz, number (out), */     \
  /* distance (out). */                                                                             \
  X(KX_IX_D3TR, (double* point, int* triangles, int* triangleCount, double* points, int* vpp,       \
                 int* ix, int* iy, int* iz, int* number, double* distance))                         \
  /* The triangle nearest in plan to (x, y): its number, the nearest of its edges (1 to 3; 0 */      \
  /* when the point is inside), its nearest vertex (point number), inside (1 or 0) and the */         \
  /* plan distance. Arguments: point (two doubles), triangles, triangle count, points, vpp, ix, */   \
  /* iy, number, edge, vertex, inside, distance. */                                                 \
  X(KX_IX_D2TR, (double* point, int* triangles, int* triangleCount, double* points, int* vpp,       \
                 int* ix, int* iy, int* number, int* edge, int* vertex, int* inside, double* distance)) \
  /* Trims a triangulation from its border inwards: a triangle with a border edge longer than */      \
  /* *maxEdge goes, and the triangles it uncovers are tested in turn; links follow. Arguments: */      \
  /* points, vpp, ix, iy, iz, point count, triangles, links, triangle count (in and out), */         \
  /* removed (out), maxEdge. */                                                                     \
  X(KX_J_RTR6, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, \
                int* links, int* triangleCount, int* removed, double* maxEdge))                     \
  /* As RTR6 with a choice: mode 0 the border edge longer than *value, mode 1 a border triangle */  \
  /* of plan area below *value, mode 2 a border triangle with an angle below *value degrees. */     \
  X(KX_J_RTR7, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, \
                int* links, int* triangleCount, int* removed, double* value, int* mode))            \
  /* Where a 3D polyline (x, y, z triples) crosses the level: per crossing x, y, the 1-based */      \
  /* segment and the direction (1 rising, -1 falling); a vertex on the level counts once. */         \
  /* Arguments: points, count, level, crossings (out), capacity, xs, ys, segments, directions. */    \
  /* Status 0, 1, 3. */                                                                             \
  X(KX_ISO_X3, (double* points, int* count, double* level, int* found, int* capacity, double* xs,    \
                double* ys, int* segments, int* directions))                                        \
  /* Figures of triangle *number: normal (unit, upwards) x, y, z, slope (rise over run), */          \
  /* downhill direction (radians), plan area, area, lowest and highest z; orientation (out: 1 */     \
  /* counter-clockwise, -1 clockwise, 0 degenerate). Arguments: points, vpp, ix, iy, iz, point */     \
  /* count, triangles, the nine figures, triangle count, number, orientation. */                    \
  X(KX_J_GRTR, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, \
                double* nx, double* ny, double* nz, double* slope, double* aspect, double* planArea, \
                double* area, double* zMin, double* zMax, int* triangleCount, int* number,          \
                int* orientation))                                                                  \
  /* Figures of triangles *first to *last (1-based; last 0: to the end) against the reference */     \
  /* level *level: plan area, area, volume above and below the level, lowest and highest z, the */   \
  /* plan-area weighted mean slope and the largest slope. Arguments: points, vpp, ix, iy, iz, */      \
  /* point count, triangles, level, then the eight figures, triangle count, first, last. */         \
  X(KX_J_TRGR, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, \
                double* level, double* planArea, double* area, double* above, double* below,        \
                double* zMin, double* zMax, double* meanSlope, double* maxSlope, int* triangleCount, \
                int* first, int* last))                                                             \
  /* Contours of one triangle at every whole multiple k of *interval: per segment x1, y1, x2, y2 */     \
  /* (higher ground on the left; on the right when *direction is non-zero), its k, and 1 in */         \
  /* indexFlags when k is a multiple of *indexEvery (> 0). lowest and highest get the k range of */    \
  /* the triangle's heights, touched the number of levels that only touch a vertex. Arguments: */      \
  /* x1, y1, z1, x2, y2, z2, x3, y3, z3, interval, capacity (segments), segments, count (out), */      \
  /* levels, indexEvery, indexFlags, lowest, highest, direction, touched. Status 0; 1; 3. */            \
  X(KX_ISO_TR2, (double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3,   \
                 double* y3, double* z3, double* interval, int* capacity, double* segments, int* count, \
                 int* levels, int* indexEvery, int* indexFlags, int* lowest, int* highest,              \
                 int* direction, int* touched))                                                       \
  /* Sorts points by the region of a contour list (even-odd rings, as KX_MM_KKKA locates them): */    \
  /* flags per listed point 0 outside, 1 inside, 2 on the boundary (within *tol); the inside list */   \
  /* gets the numbers inside or on it, the outside list the others. Arguments: coordinates, vpp, */     \
  /* ix, iy, point count, flags (out, per point of the buffer), contour list, its count, point */       \
  /* list (1-based numbers to sort; count 0: every point), its count, inside list, count (out), */      \
  /* capacity, outside list, count (out), capacity, on (out: how many lie on the boundary), rings */    \
  /* (out: rings in the contour list), tol. Status 0; 1; 3. */                                          \
  X(KX_J_STRP, (double* coords, int* vpp, int* ix, int* iy, int* pointCount, signed char* flags,        \
                int* contourList, int* contourCount, int* pointList, int* pointListCount, int* inside,   \
                int* insideCount, int* insideCap, int* outside, int* outsideCount, int* outsideCap,     \
                int* on, int* rings, double* tol))                                                    \
  /* Nesting of the rings of a contour list: per ring its depth (0 outer, 1 a hole, 2 an island in */   \
  /* a hole, ...) and its parent ring (1-based, 0 none); with *orient non-zero the list is */            \
  /* rewritten (each ring closed by its first number; 3 when that needs more room than the list */   \
  /* had) so that even depths run counter-clockwise and odd ones clockwise. Arguments: */           \
  /* coordinates, vpp, ix, iy, list, count, depths (out), parents (out), ring count (out), */           \
  /* capacity, orient, outer count (out: rings of depth 0), tol (not used). Status 0; 1; 3; 4 */         \
  /* a ring of no area. */                                                                              \
  X(KX_JJ_CR29, (double* coords, int* vpp, int* ix, int* iy, int* list, int* count, int* depths,         \
                 int* parents, int* ringCount, int* capacity, int* orient, int* outerCount, double* tol)) \
  /* Border of a triangulation: the rings as LIMMI gives them, each starting at its point of */       \
  /* least x (then y); onBorder (one int per point) 1 for a point on a ring, else 0. Arguments: */    \
  /* points, vpp, ix, iy, iz, point count, triangles, links, triangle count, list (out), count */      \
  /* (out), capacity, onBorder (out). Status 0, 1, 3. */                                               \
  X(KX_J_LMPT, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, \
                int* links, int* triangleCount, int* list, int* count, int* capacity, int* onBorder))  \
  /* Where the ray from (x1, y1) through (x2, y2) leaves a triangle: the result is the edge (1 to */   \
  /* 3, edge k from vertex k to k + 1), 0 when the ray misses it, -1 invalid arguments; the exit */  \
  /* point and its parameter t (in units of the given direction). Arguments: x1, y1, x2, y2, */       \
  /* tol, points, vpp, ix, iy, triangle (three numbers), exit x, y, t. */                             \
  X(KX_J_G1OUT, (double* x1, double* y1, double* x2, double* y2, double* tol, double* points, int* vpp, \
                 int* ix, int* iy, int* triangle, double* ox, double* oy, double* t))                 \
  /* Walks from triangle *start across the links to the triangle holding the plan point (two */      \
  /* doubles); number 0 when the walk leaves the mesh. Status 0, 1, 5 more than *maxSteps steps */    \
  /* (<= 0: three times the triangles). Arguments: triangles, links, triangle count, start, */       \
  /* maxSteps, points, vpp, ix, iy, number (out), point, steps (out). */                              \
  X(KX_IX_TRD2, (int* triangles, int* links, int* triangleCount, int* start, int* maxSteps,            \
                 double* points, int* vpp, int* ix, int* iy, int* number, double* point, int* steps))  \
  /* The contour of one triangle at a level: the segment a -> b with the higher ground on its */       \
  /* left (count 2; 0 when the level misses the triangle or only touches it), the unit downhill */    \
  /* direction and the slope. Arguments: x1, y1, z1, x2, y2, z2, x3, y3, z3, level, ax, ay, bx, */     \
  /* by, downhill x, y, slope, count. Status 0, 1 (not finite, a triangle of no plan area). */         \
  X(KX_ISO_TR4, (double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3,   \
                 double* y3, double* z3, double* level, double* ax, double* ay, double* bx, double* by, \
                 double* gx, double* gy, double* slope, double* count))                              \
  /* Crossings of the chains of list 1 with those of list 2: each crossing is a point appended */    \
  /* to the buffer (z along list 1's segment), or the existing end point within *tol; result */      \
  /* gets their numbers in order along list 1 (room for *pointCap entries). Arguments: */            \
  /* coordinates, vpp, ix, iy, iz, point count (in and out), capacity, list 1, count, list 2, */      \
  /* count, result, count (out), tol. Status 0, 1, 3. */                                              \
  X(KX_JJ_SLI, (double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,   \
                int* list1, int* count1, int* list2, int* count2, int* result, int* resultCount,       \
                double* tol))                                                                         \
  /* Inserts into the chains of a list the points where they cross themselves or each other */        \
  /* (appended to the buffer, z along the first crossed segment met). Arguments: coordinates, */     \
  /* vpp, ix, iy, iz, point count (in and out), capacity, list, count (in and out), list */           \
  /* capacity, tol. Status 0, 1, 3. */                                                                \
  X(KX_JJ_SLJ, (double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,   \
                int* list, int* count, int* listCap, double* tol))                                    \
  /* Flips edge *edge (1 to 3) of triangle *triangle: the two triangles on it become the two on */ \
  /* the other diagonal of their quadrilateral, links kept consistent. Only a convex quadrilateral */ \
  /* flips; with *force 0 only when that makes the pair Delaunay. flipped (out) 1 or 0, other */      \
  /* (out) the neighbour's number. Status 0; 1; 2 a border edge. Arguments: triangles, links, */       \
  /* triangle count, points, vpp, ix, iy, point count, triangle, edge, force, flipped, other. */       \
  X(KX_JI_FLPG, (int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix,     \
                 int* iy, int* pointCount, int* triangle, int* edge, int* force, int* flipped,          \
                 int* other))                                                                         \
  /* Removes point *number from a Delaunay triangulation: the triangles around it go and the hole */ \
  /* is filled again with Delaunay triangles (two fewer); a point on the border only loses its */      \
  /* triangles. The point stays in the buffer, used by no triangle. Arguments: points, vpp, ix, */     \
  /* iy, iz, point count, triangles, links, triangle count (in and out), capacity, number, work */      \
  /* (not used), its capacity, removed (out), added (out). Status 0; 1; 2 a point no triangle */        \
  /* uses; 5 a hole that could not be filled (nothing changes). */                                      \
  X(KX_J_DEPTR, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,   \
                 int* links, int* triangleCount, int* triangleCap, int* number, int* work, int* workCap, \
                 int* removed, int* added))                                                           \
  /* Adds point *pointCount (the buffer's last) to a Delaunay triangulation: the triangle holding */    \
  /* it is split in three (two triangles on an edge it lies on: four), then edges are flipped */        \
  /* until every triangle is Delaunay again. flags[point - 1]: 0 added, 1 on an existing vertex */       \
  /* (nothing changes), 2 outside the triangulation (nothing changes). Status 0 (also for flags */      \
  /* 1 and 2); 1; 3 the triangle capacity; 5 the step budget. Arguments: points, vpp, ix, iy, iz, */   \
  /* point count, capacity, triangles, links, triangle count (in and out), capacity, flags. */          \
  X(KX_J_ADDTR, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,   \
                 int* triangles, int* links, int* triangleCount, int* triangleCap, signed char* flags))

#define KX_NATIVE_TIN_TOOL_DOUBLE_ROUTINES(X)                                                       \
  /* Height of a triangulated surface at (px, py); -1e20 outside or for invalid arguments. */       \
  /* Arguments: triangles, triangle count, points, vpp, ix, iy, iz, px, py. */                      \
  X(KX_ZJ_TR, (int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy,      \
               int* iz, double* px, double* py))                                                    \
  /* Height of the plane of one triangle at (px, py); inside gets 1 when the point lies in the */   \
  /* triangle (borders included), else 0. -1e20 for invalid arguments or a vertical triangle. */    \
  /* Arguments: triangle (three numbers), points, vpp, ix, iy, iz, px, py, inside. */               \
  X(KX_ZH_TR, (int* triangle, double* points, int* vpp, int* ix, int* iy, int* iz, double* px,      \
               double* py, int* inside))

extern "C" {
KX_NATIVE_TIN_TOOL_ROUTINES(KXN_DECLARE_ROUTINE)
KX_NATIVE_TIN_TOOL_DOUBLE_ROUTINES(KXN_DECLARE_DOUBLE_ROUTINE)
}

struct KxNativeTinToolTable {
  KX_NATIVE_TIN_TOOL_ROUTINES(KXN_TABLE_MEMBER)
  KX_NATIVE_TIN_TOOL_DOUBLE_ROUTINES(KXN_TABLE_DOUBLE_MEMBER)
};
