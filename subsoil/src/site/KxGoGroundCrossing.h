// The elevation of a section's ground line at a station: the first crossing
// of a host polyline through the ground points with a host construction
// line through (station, 0) along the y axis.
#pragma once

#include <dbent/Polyline.h>
#include <dbent/Xline.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <rx/ZcArray.h>

namespace kxgo {

// False when the ground line has no vertex or does not reach the station.
inline bool groundElevationAt(const ZcArray<ZcGePoint2d>& ground, double station, double& elevation) {
  ZcDbPolyline line;
  for (int i = 0; i < ground.length(); ++i)
    line.addVertexAt(static_cast<unsigned int>(i), ground[i], 0.0, -1.0, -1.0);
  if (line.numVerts() == 0) return false;
  ZcDbXline vertical;
  vertical.setBasePoint(ZcGePoint3d(station, 0.0, 0.0));
  vertical.setUnitDir(ZcGeVector3d::kYAxis);
  ZcGePoint3dArray crossings;
  if (line.intersectWith(&vertical, ZcDb::kOnBothOperands, crossings) != Zcad::eOk || crossings.length() == 0)
    return false;
  elevation = crossings[0].y;
  return true;
}

}  // namespace kxgo
