// KxSt::EntityType: the kinds of objects that tables and filters tell apart.
// -1 is no kind; 100.. host objects, 200.. host curves, 300.. areas,
// 400.. the system's point objects, 500.. its curves, 600 buildings.
#pragma once

namespace KxSt {

// 32-bit: a schedule files and reads back any kind number as stored.
enum EntityType : int {
  kEntityNone = -1,
  kEntityPoint = 100,
  kEntityBlockReference = 101,
  kEntityLine = 200,
  kEntityArc = 201,
  kEntityCircle = 202,
  kEntityEllipse = 203,
  kEntitySpline = 204,
  kEntityPolyline = 205,
  kEntity3dPolyline = 206,
  kEntityHatch = 300,
  kEntityRegion = 301,
  kEntityGeoPoint = 400,
  kEntityControlPoint = 401,
  kEntityPlanLine = 500,
  kEntityPlanArc = 501,
  kEntityPlanSpiral = 502,
  kEntityGeoLine = 503,
  kEntityTopoLine = 504,
  kEntityBreakLine = 505,
  kEntitySurfaceBoundary = 506,
  kEntityFence = 507,
  kEntityNetwork = 508,
  kEntityAlignment = 509,
  kEntityBuilding = 600
};

}  // namespace KxSt
