// Measures of triangulated surfaces: cut and fill volumes against a level or
// a sloping plane,
// and a profile over a surface with its station offset and height range.
//
// Conventions as in NativeTriangulation.h: coordinate buffers with their
// layout, triangle records of three 1-based point numbers, link records.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_TIN_MEASURE_ROUTINES(X)                                                           \
  /* Volumes between a surface and the level *level: cut (surface above) and fill (below), */      \
  /* exact for the planar triangles, and the plan area measured. A triangle whose mark equals */    \
  /* *skipMark is left out (marks may be null: every triangle counts). counted (out) the */         \
  /* triangles measured, crossing (out) those the level cuts through. Arguments: points, vpp, */    \
  /* ix, iy, iz, point count, triangles, marks (per triangle), level, triangle count, skip */       \
  /* mark, counted, crossing, cut, fill, plan area. Status 0; 1 invalid (null pointer, bad */       \
  /* layout or no z, a count below 0, a level not finite); 2 a point number out of range. */        \
  X(KX_J_ADTR, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,  \
                signed char* marks, double* level, int* triangleCount, int* skipMark, int* counted,    \
                int* crossing, double* cut, double* fill, double* planArea))                          \
  /* Volumes between a surface and the sloping plane z = plane[0] + plane[1] x + plane[2] y over */ \
  /* the triangles *first to *last (1-based, both 0: all): cut (surface above), fill, plan area */    \
  /* and surface area. counted, crossing (the plane cuts through), above (wholly above or on), */     \
  /* below (wholly below or on, and not above) count triangles; largest (out) the triangle with */  \
  /* the largest cut, 0 when none. Arguments: points, vpp, ix, iy, iz, point count, triangles, */     \
  /* plane (3 doubles), triangle count, first, last, counted, crossing, above, below, largest, */     \
  /* cut, fill, plan area, surface area. Status 0; 1 invalid (as KX_J_ADTR, a plane not finite, */   \
  /* a range out of order or out of the list); 2 a point number out of range. */                      \
  X(KX_J_ADTR2, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, \
                 double* plane, int* triangleCount, int* first, int* last, int* counted, int* crossing, \
                 int* above, int* below, int* largest, double* cut, double* fill, double* planArea,     \
                 double* surfaceArea))                                                                 \
  /* Profile of a plan polyline (x, y pairs) over a surface, sampled at every whole multiple of */ \
  /* *interval along it and at each of its vertices and its end: records (station, x, y, z), */      \
  /* stations moved by *startStation; flags 1 where the point lies on a triangle (z from the */       \
  /* surface), 0 off the surface (z 0). closed non-zero joins the last vertex to the first. */        \
  /* onCount (out) the records on the surface, length (out) the polyline's plan length. */           \
  /* Arguments: points, vpp, ix, iy, iz, point count, triangles, links (not used), triangle */       \
  /* count, pairs, pair count, interval, closed, capacity in records, records, start station, */     \
  /* flags, record count, on count, length. Status 0; 1 invalid (null pointer, bad layout or */      \
  /* no z, fewer than two pairs, interval <= 0 or not finite); 2 a point number out of range; */     \
  /* 3 capacity (the records are cut). */                                                             \
  X(KX_NJ_PRF2, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,  \
                 int* links, int* triangleCount, double* xy, int* xyCount, double* interval,           \
                 int* closed, int* recordCap, double* records, double* startStation,                   \
                 signed char* flags, int* recordCount, int* onCount, double* length))                  \
  /* Profile of a polyline over a surface as KX_JV_PRFM computes it (records station, x, y, z, */   \
  /* flags 0 on the last record of each run over the surface), with every station moved by */       \
  /* *startStation, the number of runs and the lowest and highest z of the records (both 0 */        \
  /* when there is none). Arguments: points, vpp, ix, iy, iz, point count, capacity, triangles, */   \
  /* links, triangle count, boundary list (not used), its count, polyline (x, y, z triples), its */  \
  /* count, closed, records (out), capacity in records, start station, flags (out), record */       \
  /* count (out), run count (out), min z, max z. Status as KX_JV_PRFM: 0, 1, 3. */                   \
  X(KX_JV_PRFC, (double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,  \
                 int* triangles, int* links, int* triangleCount, int* boundary, int* boundaryCount,   \
                 double* polyline, int* polylineCount, int* closed, double* records, int* recordCap,  \
                 double* startStation, signed char* flags, int* recordCount, int* runCount,          \
                 double* minZ, double* maxZ))

extern "C" {
KX_NATIVE_TIN_MEASURE_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTinMeasureTable {
  KX_NATIVE_TIN_MEASURE_ROUTINES(KXN_TABLE_MEMBER)
};
