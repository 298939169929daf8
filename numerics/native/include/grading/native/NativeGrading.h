// Grading routines of the native library: triangulations from groups of
// polylines, the boundaries of a triangulation, intersections of surfaces
// with surfaces, polylines and lines, loop removal, crossings of two lines,
// polygon sections, and grade surfaces projected from footprints.
//
// Conventions:
// - Point buffers hold (x, y, z) triples unless a layout descriptor (values
//   per point, 1-based places of x, y, z; z place 0: no z) says otherwise.
//   Inside a polyline buffer the triple (-999999, -999999, -999999) ends an
//   open polyline and (-999998, -999998, -999998) a closed one; the last
//   polyline of a buffer needs no end triple.
// - Index lists hold 1-based point numbers; an entry of 0 ends a run.
//   Triangles are three 1-based point numbers each (counter-clockwise in
//   plan); links three 1-based triangle numbers each, link k across the edge
//   from vertex k to vertex k + 1, 0 where there is none.
// - Status 0 success; 1 invalid arguments (null pointer, bad layout, a count
//   beyond its capacity, a number out of range, a non-finite value); 3 a
//   capacity too small for the result (nothing is written past it); 4 too
//   few points to work with; 5 the work did not finish within its budget.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_GRADING_ROUTINES(X)                                                               \
  /* Triangulation from three groups of polylines: every point of every group is a vertex; the */   \
  /* segments of the second and third groups are break lines (kept as edges; crossings get a */    \
  /* vertex, z taken along the earlier line); the first polyline of the outline group (3 points */  \
  /* or more, closed implicitly) bounds the area: triangles outside it are dropped. Result */       \
  /* points: the distinct vertices in first-seen order (outline, second, third group), then the */  \
  /* crossing vertices. Status 0; -5 done, but input points within the tolerance of an earlier */   \
  /* one were merged into it; 1; 3; 4 fewer than 3 distinct points; 5. Arguments: outline */        \
  /* group, count, second group, count, third group, count, tol, result points, vpp, ix, iy, */     \
  /* iz (of the result buffer), result count (out), capacity, extra list 1 (out: per input */       \
  /* point of the three groups in order, its 1-based result number, 0 for an end triple), its */    \
  /* count (out), capacity, extra lists 2 and 3 with counts and capacities (not used), */           \
  /* triangles, links, triangle count (out), capacity, extra list 4 (out: the border runs, */       \
  /* each closed by its first number), its count (out), capacity, extra list 5 (not used). */       \
  X(KX_J_TRS4T, (double* outline, int* outlineCount, double* second, int* secondCount, double* third, \
                 int* thirdCount, double* tol, double* points, int* vpp, int* ix, int* iy, int* iz,    \
                 int* pointCount, int* pointCap, int* extra1, int* extra1Count, int* extra1Cap,        \
                 int* extra2, int* extra2Count, int* extra2Cap, int* extra3, int* extra3Count,         \
                 int* extra3Cap, int* triangles, int* links, int* triangleCount, int* triangleCap,     \
                 int* extra4, int* extra4Count, int* extra4Cap, int* extra5))                          \
  /* As TRS4T with one more argument at the end: *mode 0 works as TRS4T; any other value takes */     \
  /* the third group as loose points (no break lines between them). The argument between tol */       \
  /* and the result points of TRS4T is the same result point buffer. */                              \
  X(KX_J_TRS4S, (double* outline, int* outlineCount, double* second, int* secondCount, double* third, \
                 int* thirdCount, double* tol, double* points, int* vpp, int* ix, int* iy, int* iz,    \
                 int* pointCount, int* pointCap, int* extra1, int* extra1Count, int* extra1Cap,        \
                 int* extra2, int* extra2Count, int* extra2Cap, int* extra3, int* extra3Count,         \
                 int* extra3Cap, int* triangles, int* links, int* triangleCount, int* triangleCap,     \
                 int* extra4, int* extra4Count, int* extra4Cap, int* extra5, int* mode))              \
  /* Triangulation inside an outline: the outline buffer is one closed polygon (no end triple), */ \
  /* the second buffer break lines as for TRS4T. *maxEdge > 0 also drops triangles with a plan */   \
  /* edge longer than it (from the border inwards). The run list gets the border rings of the */    \
  /* result (1-based result numbers, each ring closed by its first number, rings separated by */    \
  /* 0). Status as TRS4T (-5 merged points; 4 also for an outline of fewer than 3 points). */       \
  /* Arguments: outline, count, second, count, maxEdge, result points, vpp, ix, iy, iz, result */   \
  /* count (out), capacity, extra list 1 (as TRS4T), count, capacity, extra list 2 (not used), */   \
  /* count, capacity, triangles, links, triangle count (out), capacity, run list (out), its */      \
  /* count (out), capacity, extra list 3 (not used). */                                             \
  X(KX_J_TRS5T, (double* outline, int* outlineCount, double* second, int* secondCount, double* maxEdge, \
                 double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,  \
                 int* extra1, int* extra1Count, int* extra1Cap, int* extra2, int* extra2Count,          \
                 int* extra2Cap, int* triangles, int* links, int* triangleCount, int* triangleCap,     \
                 int* runs, int* runCount, int* runCap, int* extra3))                                   \
  /* Border rings of a triangulation from its links: 1-based point numbers, each ring closed by */  \
  /* its first number (the outer ring counter-clockwise, holes clockwise), rings separated by 0. */ \
  /* Arguments: triangles, links, triangle count, list (out), count (out), capacity, work */        \
  /* (2 x capacity, not used). Status 0; 1 (also for links that are not symmetric); 3. */           \
  X(KX_J_LIMMI, (int* triangles, int* links, int* triangleCount, int* list, int* count, int* capacity, \
                 int* work))                                                                        \
  /* Intersection lines of two triangulated surfaces: the points where they meet are appended */    \
  /* to the first point buffer; the list gets the lines as runs of 1-based numbers (a closed */     \
  /* line repeats its first number). Faces lying in one plane with each other add nothing. */       \
  /* Arguments: points 1, vpp, ix, iy, iz, point count 1 (in and out), capacity, triangles 1, */    \
  /* triangle count 1, points 2, vpp, ix, iy, iz, triangles 2, triangle count 2, list (out), */     \
  /* count (out), capacity, work (not used), tol (points closer are one). Status 0; 1; 3. */        \
  X(KX_J_CRTR4, (double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1,          \
                 int* pointCap1, int* triangles1, int* triangleCount1, double* points2, int* vpp2,       \
                 int* ix2, int* iy2, int* iz2, int* triangles2, int* triangleCount2, int* list,          \
                 int* listCount, int* listCap, int* work, double* tol))                                 \
  /* A polyline against a triangulated surface. Result 1: its plan course draped on the surface */  \
  /* (split at every triangle edge it crosses, z of the surface); result 2: its parts over the */   \
  /* surface at its own z; result 3: the points where it pierces the surface. Runs end with the */  \
  /* open end triple; parts outside the surface break the runs. Arguments: triangles, links, */     \
  /* triangle count, surface points, vpp, ix, iy, iz, point count, capacity, boundary list */       \
  /* (from LIMMI, not used), its count, polyline buffer (one polyline, its end triple */            \
  /* included: a closed end triple closes it), its count, three lists from JI_NDX (not used), */    \
  /* result 1, count (out), capacity, result 2, count, capacity, result 3, count, capacity. */      \
  X(KX_JV_PRZZ, (int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix,  \
                 int* iy, int* iz, int* pointCount, int* pointCap, int* boundary, int* boundaryCount,   \
                 double* polyline, int* polylineCount, int* list1, int* list2, double* values,          \
                 double* result1, int* result1Count, int* result1Cap, double* result2,                  \
                 int* result2Count, int* result2Cap, double* result3, int* result3Count,                \
                 int* result3Cap))                                                                  \
  /* As PRZZ without the list of doubles from JI_NDX: arguments triangles, links, triangle count, */   \
  /* surface points, vpp, ix, iy, iz, point count, capacity, boundary list, its count, polyline */       \
  /* buffer, its count, two lists (not used), result 1, count, capacity, result 2, count, */             \
  /* capacity, result 3, count, capacity. */                                                           \
  X(KX_JV_PRZM, (int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix,     \
                 int* iy, int* iz, int* pointCount, int* pointCap, int* boundary, int* boundaryCount,   \
                 double* polyline, int* polylineCount, int* list1, int* list2, double* result1,         \
                 int* result1Count, int* result1Cap, double* result2, int* result2Count,                \
                 int* result2Cap, double* result3, int* result3Count, int* result3Cap))                \
  /* Profile of a polyline over a surface: records (station, x, y, z) along its plan course, split */  \
  /* at every triangle edge, z from the surface; flags per record 1, or 0 on the last record of */      \
  /* each run over the surface (a gap or the end follows). closed non-zero */                         \
  /* joins the last vertex to the first. Arguments: triangles, links, triangle count, surface */        \
  /* points, vpp, ix, iy, iz, point count, capacity, boundary list (not used), its count, two */        \
  /* lists (not used), polyline (x, y, z triples), its count, closed, flags (out), record count */      \
  /* (out), capacity in records, records (out). Status 0, 1, 3. */                                     \
  X(KX_JV_PRFM, (int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix,     \
                 int* iy, int* iz, int* pointCount, int* pointCap, int* boundary, int* boundaryCount,   \
                 int* list1, int* list2, double* polyline, int* polylineCount, int* closed,             \
                 signed char* flags, int* recordCount, int* recordCap, double* records))              \
  /* Removes the loops of a chain of point numbers (a ring when it ends with its first number): */  \
  /* while two non-adjacent segments cross, the crossing point is appended to the buffer and */      \
  /* the chain is cut there, dropping the loop. Open chain: the part between the crossing */        \
  /* segments is the loop. Ring: mode 0 keeps the piece of larger area, any other mode the */        \
  /* piece turning the same way as the whole ring. Arguments: points, vpp, ix, iy, iz, point */     \
  /* count (in and out), capacity, list, count (in and out), list capacity, mode. Status 0; */      \
  /* 1; 3; 5. */                                                                                    \
  X(KX_J_DLOO6, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,   \
                 int* list, int* listCount, int* listCap, int* mode))                                   \
  /* Crossings of a polyline (vertices in order) with the infinite line through two plan */         \
  /* points, ordered along the line from its first point; z interpolated along the crossed */       \
  /* segment (0 when the layout has no z). A crossing at a vertex counts once. option bit 0: */     \
  /* the polyline is closed (last vertex joined to the first); option bit 1: only crossings on */   \
  /* the ray from the first line point towards the second. value: crossings closer than it */       \
  /* along the line are one (<= 0: 1e-9). Arguments: vertices, vpp, ix, iy, iz, count, line */      \
  /* point 1 x, y, point 2 x, y, option, result triples, count (out), capacity, value. */           \
  /* Status 0; 1 (also for two equal line points); 3. */                                            \
  X(KX_JM_LINP, (double* vertices, int* vpp, int* ix, int* iy, int* iz, int* count, double* x1,       \
                 double* y1, double* x2, double* y2, int* option, double* result, int* resultCount,     \
                 int* resultCap, double* value))                                                    \
  /* As LINP for a polyline with bulges: the place given as z holds the bulge of the segment */     \
  /* from each vertex to the next (tangent of a quarter of the sweep, counter-clockwise */          \
  /* positive); the polyline is open and the result z is 0. Arguments: vertices, vpp, ix, iy, */    \
  /* ibulge, count, line points, result, count (out), capacity. */                                  \
  X(KX_JM_LJNP, (double* vertices, int* vpp, int* ix, int* iy, int* ib, int* count, double* x1,       \
                 double* y1, double* x2, double* y2, double* result, int* resultCount, int* resultCap))  \
  /* Crossings in plan of two lines (x, y, z triples): one record of five doubles per crossing, */  \
  /* (value, x1, y1, x2, y2): value is the plan distance along line 1 from its start, (x1, y1) */  \
  /* where the shared piece begins and (x2, y2) where it ends (equal for a single crossing; an */  \
  /* overlap of collinear segments gives its two ends). Records ordered by value. Arguments: */     \
  /* line 1, count, line 2, count, records (out), record count (out), capacity. Status 0; 1; 3. */ \
  X(KX_IG_PR1, (double* line1, int* count1, double* line2, int* count2, double* records,              \
                int* recordCount, int* recordCap))                                                  \
  /* Cuts a closed polygon with two section lines: the points where line 1 and line 2 cross the */  \
  /* polygon's boundary are inserted into the polygon (count grows); list 1 gets the 1-based */     \
  /* polygon numbers of line 1's crossings in order along line 1, list 2 those of line 2; each */   \
  /* pair is (entry, exit) of a piece of a line inside the polygon, line 1's pieces first. The */   \
  /* records (as IG_PR1 gives them) are checked, not used. Arguments: polygon, vpp, ix, iy, iz, */  \
  /* polygon count (in and out), capacity, line 1, count, line 2, count, records, record count, */  \
  /* list 1, count (out), capacity, list 2, count (out), capacity, pairs, pair count (out), */      \
  /* capacity in pairs. Status 0; 1; 3; 4 a polygon of fewer than 3 points. */                      \
  X(KX_IG_PR2, (double* polygon, int* vpp, int* ix, int* iy, int* iz, int* polygonCount,              \
                int* polygonCap, double* line1, int* count1, double* line2, int* count2,              \
                double* records, int* recordCount, int* list1, int* list1Count, int* list1Cap,        \
                int* list2, int* list2Count, int* list2Cap, int* pairs, int* pairCount, int* pairCap)) \
  /* Grade surface of a footprint against a triangulated surface. A footprint vertex has six */     \
  /* values (x, y, z, cut grade, fill grade, longest plan distance; 0: no limit) and a code */       \
  /* byte carried to its points. Three vertices or more make a ring (a last vertex equal to */       \
  /* the first is dropped), graded outwards whichever way it turns; two grade their left side. */   \
  /* From each vertex the grade line runs out along the corner's mitre (every point of it at */     \
  /* plan distance d from both edges) rising at the cut grade where the ground is above the */      \
  /* vertex, falling at the fill grade where below, until it meets the ground: the daylight */      \
  /* point. Result points: the footprint vertices, then their daylight points. Topology per */      \
  /* vertex: int 1 cut, -1 fill, 0 on the ground, 2 the limit or the surface's edge reached */      \
  /* first; real the plan distance d. Polygon list A: one grade face per footprint edge */          \
  /* (vertex, next vertex, its daylight, the vertex's daylight); list B: the daylight line */       \
  /* (a ring repeats its first position). Codes per position: the footprint code. Number */         \
  /* list A per face: 1 cut, -1 fill, 0 mixed; number list B: the daylight points found on */       \
  /* the ground. Arguments: result points, count (out), capacity, footprint values, vertex */       \
  /* count, codes, topology reals, ints, count (out), pairs A, pair count, capacity, positions */   \
  /* A, count, capacity, codes A, numbers A, count, capacity, pairs B, pair count, capacity, */      \
  /* positions B, count, capacity, codes B, numbers B, count, capacity, surface points, vpp, */      \
  /* ix, iy, iz, point count, triangles, links, triangle count. Status 0; 1; 3; 4 fewer than */     \
  /* two vertices. */                                                                               \
  X(KX_JS_D02W, (double* points, int* pointCount, int* pointCap, double* footprint, int* vertexCount,  \
                 signed char* codes, double* topoReals, int* topoInts, int* topoCount, int* pairsA,     \
                 int* pairCountA, int* pairCapA, int* posA, int* posCountA, int* posCapA,               \
                 signed char* codesA, int* numbersA, int* numberCountA, int* numberCapA, int* pairsB,   \
                 int* pairCountB, int* pairCapB, int* posB, int* posCountB, int* posCapB,               \
                 signed char* codesB, int* numbersB, int* numberCountB, int* numberCapB,                \
                 double* surfacePoints, int* vpp, int* ix, int* iy, int* iz, int* surfacePointCount,     \
                 int* triangles, int* links, int* triangleCount))                                       \
  /* As D02W against the level plane z = *elevation instead of a surface; a vertex whose cut */      \
  /* and fill grades are both 0 takes *grade. No number lists. Arguments: as D02W up to codes */     \
  /* B, then grade, elevation. */                                                                   \
  X(KX_JS_D03W, (double* points, int* pointCount, int* pointCap, double* footprint, int* vertexCount,  \
                 signed char* codes, double* topoReals, int* topoInts, int* topoCount, int* pairsA,     \
                 int* pairCountA, int* pairCapA, int* posA, int* posCountA, int* posCapA,               \
                 signed char* codesA, int* pairsB, int* pairCountB, int* pairCapB, int* posB,           \
                 int* posCountB, int* posCapB, signed char* codesB, double* grade, double* elevation))

extern "C" {
KX_NATIVE_GRADING_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeGradingTable {
  KX_NATIVE_GRADING_ROUTINES(KXN_TABLE_MEMBER)
};
