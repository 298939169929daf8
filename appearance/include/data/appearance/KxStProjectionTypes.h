// Codes of the objects projected onto cross sections and section views.
#pragma once

namespace KxSt {

// Kind of a projected object; 0 is a point placed by the user.
enum ProjectionObjectType : int {
  kProjectionUser = 0,
  kProjectionPlatformPoint = 1,
  kProjectionPlatformBlock = 2,
  kProjectionPolyline2d = 3,
  kProjectionPolyline3d = 4,
  kProjectionSpline = 5,
  kProjectionGeoPoint = 6,
  kProjectionGeoLine = 7,
  kProjectionPlatformLine = 8,
  kProjectionLine = 9,
  kProjectionPlatformArc = 10,
  kProjectionArc = 11,
  kProjectionSpiral = 12,
  kProjectionNetwork = 13
};

// How a projected point takes its elevation (interpreted by the sections
// module): 0, 4, 5 the object's elevation plus the delta (networks differ in
// the share of the pipe added), 1 the stored elevation, 2 a cross section of
// the sample line, 3 a relief surface, both named by the source.
enum ProjectionElevationType : int {
  kProjectionElevationObject = 0,
  kProjectionElevationUser = 1,
  kProjectionElevationSection = 2,
  kProjectionElevationSurface = 3,
  kProjectionElevationObjectTop = 4,
  kProjectionElevationObjectAxis = 5
};

}  // namespace KxSt
