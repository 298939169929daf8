// Sections of triangulated surfaces along a plan polyline: the section of
// one surface, and the sections of two surfaces side by side with the cut
// and fill areas between them.
//
// Conventions as in NativeTriangulation.h: coordinate buffers with their
// layout, triangle records of three 1-based point numbers, link records
// (checked when given, never needed: the routines find the crossings from the
// triangles themselves). A section record is written at every place where the
// polyline crosses a triangle edge or passes a surface vertex and at each
// polyline vertex, so the section is exact between neighbouring records (the
// surfaces are planar within a triangle). Stations run along the polyline in
// plan from 0.
//
// Capacities: when the records do not fit, nothing is written, the record
// count gets the number needed and the status is 3.
// Status 0 success; 1 invalid arguments (null pointer, bad layout or no z, a
// count below its minimum or above its capacity, a coordinate not finite); 2 a
// point number out of range or links that do not match the triangles; 3 a
// capacity too small.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_TIN_SECTION_ROUTINES(X)                                                           \
  /* Section of one surface along the polyline given by point numbers of the same buffer (at */     \
  /* least two; closed non-zero adds the segment back to the first). Records (station, x, y, z; */  \
  /* z 0 off the surface), and per record: the 1-based segment of the polyline it lies on (its */   \
  /* start for a vertex), the triangle the section runs in from there (0 off the surface or at */   \
  /* the end) and its kind: 0 off the surface, 1 a polyline vertex, 2 a triangle edge crossed, 3 */ \
  /* a surface vertex passed. runCount (out) the stretches over the surface, onCount (out) the */   \
  /* records on it. Arguments: points, vpp, ix, iy, iz, point count, triangles, links (may be */    \
  /* null), triangle count, line, line count, closed, capacity in records, record count (out), */   \
  /* segments (out), triangles (out), run count, on count, work (not used), records, kinds. */     \
  X(KX_J_SECR, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, \
                int* links, int* triangleCount, int* line, int* lineCount, int* closed,             \
                int* recordCap, int* recordCount, int* segments, int* recordTriangles,              \
                int* runCount, int* onCount, int* work, double* records, int* kinds))               \
  /* Sections of two surfaces (1: existing ground, 2: design) along a plan polyline of (x, y) */    \
  /* pairs, sampled together: records (station, x, y, z1, z2; a height 0 where its surface is */    \
  /* missing) at every break of either surface and where the two sections cross. flags per */      \
  /* record: 1 on surface 1, 2 on surface 2, 3 on both. Between records on both surfaces the */     \
  /* difference z1 - z2 is linear: its positive part is the cut area, its negative part the */      \
  /* fill area (both >= 0). A piece is a stretch of records on both surfaces where the */           \
  /* difference keeps its sign (1 cut, -1 fill; stretches at zero difference belong to none). */    \
  /* Per surface: on (out: records on it), runs (out: stretches over it), work (not used). */       \
  /* Arguments: points 1, vpp, ix, iy, iz, point count, triangles, links (may be null), */          \
  /* triangle count, on 1, runs 1, work 1; the same eleven for surface 2 after points 2; */         \
  /* polyline pairs, pair count (>= 2), closed, capacity in records, record count (out), */        \
  /* segments (out, per record as in KX_J_SECR), flags (out), crossings (out: records made */      \
  /* where the sections cross between breaks), piece capacity, piece count (out); records; */       \
  /* piece first record, piece last record (1-based), piece sign, both (out: records on both), */   \
  /* first both, last both (1-based records, 0 none), deepest cut and deepest fill (1-based */      \
  /* records of the largest z1 - z2 > 0 and z2 - z1 > 0, 0 none), work, work capacity (not */       \
  /* used); cut area, fill area. Status 0, 1, 2, 3 (records or pieces). */                          \
  X(KX_JJ_SECA, (double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1,         \
                 int* triangles1, int* links1, int* triangleCount1, int* on1, int* runs1, int* work1, \
                 double* points2, int* vpp2, int* ix2, int* iy2, int* iz2, int* pointCount2,         \
                 int* triangles2, int* links2, int* triangleCount2, int* on2, int* runs2, int* work2, \
                 double* xy, int* xyCount, int* closed, int* recordCap, int* recordCount,            \
                 int* segments, int* flags, int* crossings, int* pieceCap, int* pieceCount,          \
                 double* records, int* pieceFirst, int* pieceLast, int* pieceSign, int* both,        \
                 int* firstBoth, int* lastBoth, int* deepestCut, int* deepestFill, int* work,        \
                 int* workCap, double* cutArea, double* fillArea))

extern "C" {
KX_NATIVE_TIN_SECTION_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTinSectionTable {
  KX_NATIVE_TIN_SECTION_ROUTINES(KXN_TABLE_MEMBER)
};
