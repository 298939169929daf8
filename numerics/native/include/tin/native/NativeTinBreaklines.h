// Edits of an existing triangulation that keep its neighbour links: edge
// flips towards the (constrained) Delaunay triangulation, break lines forced
// in as edges, and boundaries that clip the triangulation.
//
// Conventions as in NativeTriangulation.h (coordinate buffers with their
// layout, counter-clockwise triangles of 1-based point numbers, links: link k
// across the edge from vertex k to vertex k + 1, 0 none). The triangulation
// handed in must be valid: counter-clockwise triangles and symmetric links.
//
// Constraint edges: a list of point-number pairs (a, b); such an edge is never
// flipped. The break-line routines write the list of every constraint edge
// present after the call (the pairs handed in first, then those made); the
// count is in and out (in: the pairs already in the list).
//
// Line buffers (break lines, boundaries) have their own layout; a point whose
// x and y (and z when there is a z place) all equal -999998 or -999999 ends a
// line. A break line runs through its points (repeat the first to close it).
// A boundary ended by -999998 or by the end of the buffer is a closed ring,
// one ended by -999999 is open (forced in as edges, bounding nothing).
//
// A break-line point is put into the triangulation: one within *tol of an
// existing point is that point; one outside the triangulation is left out
// (flag 2) and the segments at it with it. A segment is forced in by splitting
// every edge it crosses at the crossing (a new point; the crossing of another
// constraint splits both), so the segment becomes a chain of edges; afterwards
// edges are flipped until every edge that is not a constraint is locally
// Delaunay. A segment that leaves the triangulation is forced in up to there.
//
// Heights: a break line's points and crossings take their z from the line
// (linear along the segment) unless the line has no z place or *zMode is 1,
// where they take the surface's z (draped); *zMode 2 also gives an existing
// point met by a line point the line's z. Boundary points are always draped.
//
// The routines work on a copy: on any status but 0 the caller's buffers keep
// what they held (outputs aside). Status 0 success; 1 invalid arguments (null
// pointer, bad layout, a count above its capacity, a triangulation that is not
// valid, a coordinate not finite); 2 a number out of range (constraint pair,
// triangle); 3 a capacity too small (points, triangles, edges, chain); 4 (flip
// of two given triangles) not adjacent, not convex or a constraint; 5 the step
// budget ran out.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_TIN_BREAKLINE_ROUTINES(X)                                                         \
  /* Edge flips. *mode 0: Lawson flips, every edge that is not a constraint and whose two */       \
  /* triangles fail the empty-circle test is flipped (a flip that would leave a triangle of plan */ \
  /* area below *minArea is refused), from the edges of the seed triangles (count 0: all); */       \
  /* *mode 1: the common edge of *triangle and *neighbour is flipped whatever the test (4 when */   \
  /* not adjacent, not convex or a constraint). Arguments: points, minArea, smallest angle of */    \
  /* all triangles before and after (out, degrees), vpp, ix, iy, iz, point count, triangles, */     \
  /* links, triangle count, constraints, constraint count (pairs), seeds, seed count, mode, */      \
  /* triangle, neighbour, maxSteps (<= 0: 100 per triangle), flipped (out), checked (out: edge */   \
  /* tests made), log (out: the new diagonals as point pairs), log capacity (pairs; the log is */   \
  /* cut there), log count (out), kept (out: constraint edges left failing the test), steps */      \
  /* (out), work (not used). */                                                                     \
  X(KX_JJ_FLP2, (double* points, double* minArea, double* angleBefore, double* angleAfter, int* vpp, \
                 int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,             \
                 int* triangleCount, int* constraints, int* constraintCount, int* seeds,             \
                 int* seedCount, int* mode, int* triangle, int* neighbour, int* maxSteps,            \
                 int* flipped, int* checked, int* log, int* logCap, int* logCount, int* kept,        \
                 int* steps, int* work))                                                            \
  /* Break lines into a triangulation. Arguments: points, vpp, ix, iy, iz, point count (in and */   \
  /* out: points made are appended), point capacity, triangles, links, triangle count (in and */    \
  /* out), triangle capacity, constraint edges, their count (in and out), capacity (pairs); */      \
  /* lines, line vpp, ix, iy, iz (0: draped), line count (points with the ends), zMode; line */      \
  /* flags (out per line point: 0 put in as a new point, 1 an existing point, 2 outside, 3 an */      \
  /* end of line); added (out: points made), crossings (out: of them at edge crossings), */          \
  /* outside (out: line points outside), flipped (out), line numbers (out per line point: its */    \
  /* point number, 0 none), the border chain (out: rings closed by their first number, */           \
  /* separated by 0), its count, capacity, maxSteps (<= 0: a budget from the sizes); tol; */         \
  /* steps (out), work, work capacity (not used). */                                                \
  X(KX_JJ_BR10, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, \
                 int* triangles, int* links, int* triangleCount, int* triangleCap, int* edges,       \
                 int* edgeCount, int* edgeCap, double* lines, int* lvpp, int* lix, int* liy,          \
                 int* liz, int* lineCount, int* zMode, signed char* lineFlags, int* added,           \
                 int* crossings, int* outside, int* flipped, int* lineNumbers, int* chain,           \
                 int* chainCount, int* chainCap, int* maxSteps, double* tol, int* steps, int* work,  \
                 int* workCap))                                                                     \
  /* Boundaries cut into a triangulation: forced in as edges (draped), then the triangles */         \
  /* outside the region of the closed rings (even-odd) go (*mode 1: those inside go, cutting */     \
  /* holes), links renumbered. Arguments: points, vpp, ix, iy, iz, point count (in and out), */      \
  /* point capacity, triangles, links, triangle count (in and out), triangle capacity, */            \
  /* constraint edges, count (in and out), capacity; boundaries, their vpp, ix, iy, iz, count, */     \
  /* mode; point flags (out per point of the result: 1 when no triangle uses it); added, */          \
  /* crossings (out), removed (out: triangles dropped), boundary numbers (out per boundary */        \
  /* point), the border chain, its count, capacity, maxSteps; tol; steps (out), work, work */         \
  /* capacity (not used). */                                                                        \
  X(KX_JJ_BR01, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, \
                 int* triangles, int* links, int* triangleCount, int* triangleCap, int* edges,       \
                 int* edgeCount, int* edgeCap, double* boundaries, int* bvpp, int* bix, int* biy,    \
                 int* biz, int* boundaryCount, int* mode, signed char* pointFlags, int* added,       \
                 int* crossings, int* removed, int* boundaryNumbers, int* chain, int* chainCount,    \
                 int* chainCap, int* maxSteps, double* tol, int* steps, int* work, int* workCap))    \
  /* Break lines, then boundaries, in one call (as KX_JJ_BR10 then KX_JJ_BR01; constraint */        \
  /* edges of dropped triangles leave the list). Arguments: points, vpp, ix, iy, iz, point count, */ \
  /* point capacity; point flags (out); triangles, links, triangle count, capacity, the border */   \
  /* chain, its count, capacity; lines, line vpp, ix, iy, iz, line count, zMode, constraint */       \
  /* edges, count, capacity, line numbers, added by lines, crossings by lines, line points */        \
  /* outside, flipped (all out as in KX_JJ_BR10); boundaries, their vpp, ix, iy, iz, count; tol; */  \
  /* mode, boundary numbers, boundary flags (out per boundary point as the line flags), added by */   \
  /* boundaries, crossings by boundaries, boundary points outside, removed, unused (out: points */  \
  /* no triangle uses), rings (out: border rings), line flags (out, ints), segments skipped */       \
  /* (out: line segments with an end outside), work, work capacity (not used); info (out, 10: */     \
  /* points used, triangles, constraint edges, points made, min x, min y, max x, max y, min z, */    \
  /* max z); maxSteps, steps. */                                                                    \
  X(KX_JJ_BR30, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, \
                 signed char* pointFlags, int* triangles, int* links, int* triangleCount,            \
                 int* triangleCap, int* chain, int* chainCount, int* chainCap, double* lines,        \
                 int* lvpp, int* lix, int* liy, int* liz, int* lineCount, int* zMode, int* edges,    \
                 int* edgeCount, int* edgeCap, int* lineNumbers, int* lineAdded,                     \
                 int* lineCrossings, int* lineOutside, int* flipped, double* boundaries, int* bvpp,  \
                 int* bix, int* biy, int* biz, int* boundaryCount, double* tol, int* mode,           \
                 int* boundaryNumbers, int* boundaryFlags, int* boundaryAdded,                       \
                 int* boundaryCrossings, int* boundaryOutside, int* removed, int* unused,            \
                 int* rings, int* lineFlags, int* skippedSegments, int* work, int* workCap,          \
                 double* info, int* maxSteps, int* steps))                                          \
  /* As KX_JJ_BR30 with the boundaries first: the triangulation is clipped, then the break */       \
  /* lines go into what is left (their points outside it are flag 2 and their segments */           \
  /* skipped). One more out argument after the flipped count: clipped (line segments stopped */      \
  /* where they leave the clipped triangulation), and after steps: boundary flips (out: flips */     \
  /* made while the boundaries went in). */                                                         \
  X(KX_JJ_BR03, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, \
                 signed char* pointFlags, int* triangles, int* links, int* triangleCount,            \
                 int* triangleCap, int* chain, int* chainCount, int* chainCap, double* lines,        \
                 int* lvpp, int* lix, int* liy, int* liz, int* lineCount, int* zMode, int* edges,    \
                 int* edgeCount, int* edgeCap, int* lineNumbers, int* lineAdded,                     \
                 int* lineCrossings, int* lineOutside, int* flipped, int* clipped,                   \
                 double* boundaries, int* bvpp, int* bix, int* biy, int* biz, int* boundaryCount,    \
                 double* tol, int* mode, int* boundaryNumbers, int* boundaryFlags,                   \
                 int* boundaryAdded, int* boundaryCrossings, int* boundaryOutside, int* removed,     \
                 int* unused, int* rings, int* lineFlags, int* skippedSegments, int* work,           \
                 int* workCap, double* info, int* maxSteps, int* steps, int* boundaryFlips))

extern "C" {
KX_NATIVE_TIN_BREAKLINE_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTinBreaklineTable {
  KX_NATIVE_TIN_BREAKLINE_ROUTINES(KXN_TABLE_MEMBER)
};
