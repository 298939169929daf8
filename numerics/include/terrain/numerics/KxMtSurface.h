// KxMtSurface: triangulated surfaces (TIN) rebuilt from points, structure
// lines and boundaries, and their contours.
//
// Triangles are given and returned as three arrays of 0-based vertex indexes
// (counter-clockwise in plan); links as three arrays of 0-based neighbour
// triangle indexes, link k across the edge from vertex k to vertex k + 1,
// -1 where there is no neighbour.
#pragma once

#include <ge/Point3d.h>
#include <ge/Polyline3d.h>
#include <rx/ZcArray.h>

class KxMtSurface {
public:
  // Triangulates the points with the structure lines as break lines and
  // clips the result to the closed boundaries (null entries skipped).
  // surfacePoints receives the points the triangles index (the given points,
  // then the structure lines' and boundaries' fit points and any crossing
  // points). 1 done; 0 for too few points, a failed triangulation or no
  // triangle (outputs untouched).
  static int rebuildSurfase(const ZcArray<ZcGePoint3d>& points, const ZcArray<ZcGePolyline3d*>& boundaries,
                            const ZcArray<ZcGePolyline3d*>& structureLines, ZcArray<ZcGePoint3d>& surfacePoints,
                            ZcArray<int>& vertex0, ZcArray<int>& vertex1, ZcArray<int>& vertex2, ZcArray<int>& link0,
                            ZcArray<int>& link1, ZcArray<int>& link2);

  // Every triangle cut at the multiples of interval, as loose segments
  // (segmentStarts[i] to segmentEnds[i]); both arrays are emptied first.
  // 1 done; 0 for fewer than 3 points or no triangles.
  static int buildContourPreview(const ZcArray<ZcGePoint3d>& points, const ZcArray<int>& vertex0,
                                 const ZcArray<int>& vertex1, const ZcArray<int>& vertex2, double interval,
                                 ZcArray<ZcGePoint3d>& segmentStarts, ZcArray<ZcGePoint3d>& segmentEnds);

  // The contour lines of the surface at the multiples of interval (of
  // indexInterval when interval is 0), as new ZcGePolyline3d objects owned
  // by the caller: those at multiples of indexInterval go to indexContours,
  // the others to contours (both emptied first, without deleting). Closed
  // contours repeat their first point. 1 done; 0 for 2 points or fewer, no
  // triangles, both intervals 0 (arrays untouched) or a failure.
  static int buildNoSmoothContours(const ZcArray<ZcGePoint3d>& points, const ZcArray<int>& vertex0,
                                   const ZcArray<int>& vertex1, const ZcArray<int>& vertex2, ZcArray<void*>& contours,
                                   ZcArray<void*>& indexContours, double interval, double indexInterval);
};
