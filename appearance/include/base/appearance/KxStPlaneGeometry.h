// Plane geometry helpers of the styles module: directions and azimuths,
// bearings, grades, arc bulges, foot points, elevation interpolation and
// conversions between the host's 2D and 3D point containers. Angles are in
// radians; plan distances are taken in the XY plane.
#pragma once

#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class ZcDb3dPolyline;

// Azimuth in [0, 2pi) of a direction angle, counted from the base angle
// clockwise or counter-clockwise, in the world axes or the current UCS.
double kxgeDirectionToAzimuth(double direction, bool inCurrentUcs, double baseAngle, bool clockwise);
// The same operation; with clockwise counting in a right-handed system it is
// its own inverse.
double kxgeAzimuthToDirection(double azimuth, bool inCurrentUcs, double baseAngle, bool clockwise);
// Quadrant text ("СВ", "ЮВ", "ЮЗ", "СЗ") and acute angle of an azimuth;
// the pointer to the quadrant, null when nothing was written.
const wchar_t* kxgeAzimuthToBearing(double azimuth, double& angle, CString& quadrant);
// Bulge magnitude of the arc of |radius| on the chord (major arc for a
// negative radius); 0 when the chord is longer than the diameter or empty.
double kxgeBulgeFromRadius(const ZcGePoint2d& start, const ZcGePoint2d& end, double radius);
// Signed bulge of an arc (negative when clockwise).
double kxstBulgeAcGeCircArc2d(const ZcGeCircArc2d& arc);
double kxgeElevationToGrade(double length, double endElevation, double startElevation);
double kxgeGradeToElevation(double length, double grade, double startElevation);
int kxgeFindDoubleInArray(const ZcArray<double>& values, double value, const ZcGeTol& tol = ZcGeContext::gTol);
// Foot of the perpendicular from the point onto the arc: 1 when one lies on it.
int kxgeGetNormalPoint(const ZcGeCircArc2d& arc, const ZcGePoint2d& point, ZcGePoint2d& foot);
int kxgeGetClosestPoint(const ZcGePolyline2d& polyline, const ZcGePoint2d& point, ZcGePoint2d& closest);
// Elevation at a plan point on the line through two 3D points; -1e20 when
// the points coincide in plan.
double kxgeInterpolateElevation(const ZcGePoint3d& first, const ZcGePoint3d& second, const ZcGePoint2d& point);

ZcGePolyline3d asPolyline3d(const ZcGePolyline2d& polyline);
ZcGePolyline2d asPolyline2d(const ZcGePolyline3d& polyline);
ZcArray<ZcGePoint3d> asPoint3dArrayGe(const ZcGePolyline3d& polyline);
ZcArray<ZcGePoint2d> asPoint2dArrayGe(const ZcGePolyline2d& polyline);
ZcArray<ZcGePoint3d> asPoint3dArray2d(const ZcArray<ZcGePoint2d>& points);
ZcArray<ZcGePoint2d> asPoint2dArray3d(const ZcArray<ZcGePoint3d>& points);
ZcArray<ZcGePoint3d> asPoint3dArrayDb(ZcDb3dPolyline* polyline);
