// Conversions between the world coordinate system (WCS), the current user
// coordinate system (UCS) and the display system of the current viewport
// (DCS), all done by the host's transformation service (zcedTrans), and two
// view queries: the plan view and the UCS normal.
#pragma once

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

class ZcGiWorldDraw;

// Static conversions for 2D values; the host's status is not looked at:
// when it fails the preset value (origin or X axis) is answered.
class KxUtCoordinateTransformation {
public:
  KxUtCoordinateTransformation() = default;
  virtual ~KxUtCoordinateTransformation() = default;

  // Vectors (rotation only).
  static ZcGeVector2d transWCStoUCS(const ZcGeVector2d& vector);
  static ZcGeVector2d transUCStoWCS(const ZcGeVector2d& vector);
  // An angle (radians) of the UCS as a WCS angle in [0, 2pi).
  static double transUCStoWCS(double angle);
  // Points (origin shift included).
  static ZcGePoint2d transUCStoWCS(const ZcGePoint2d& point);
  static ZcGePoint2d transWCStoUCS(const ZcGePoint2d& point);
  static ZcGePoint3d transUCStoWCS(const ZcGePoint3d& point);
  static ZcGePoint3d transWCStoUCS(const ZcGePoint3d& point);
};

// In place UCS -> WCS / WCS -> UCS; the host's status (RTNORM on success).
int kxutTransToWcs(ZcGePoint3d& point);
int kxutTransToUcs(ZcGePoint3d& point);
ZcGePoint3d kxutUcsPoint2Wcs(ZcGePoint3d point);
ZcGePoint3d kxutWcsPoint2Ucs(ZcGePoint3d point);
// In place as a displacement from UCS to WCS (the direction of
// kxutTransToWcs, despite the name).
int kxutTransVector2Ucs(ZcGeVector3d& vector);
// The Z axis of the current UCS in world coordinates.
ZcGeVector3d kxutGetUcsNormal();
// Degrees in the UCS -> radians in the WCS.
double kxutUcsAngle2Wcs(double degrees);
// Radians in the WCS -> degrees in the UCS (an exact 360 comes back as 0).
double kxutWcsAngle2Ucs(double radians);
// Angle from a to b about ref, in [0, 2pi).
double kxutAngleOf3d(const ZcGeVector3d& a, const ZcGeVector3d& b, const ZcGeVector3d& ref);
// Angle from b to a counter-clockwise, in [0, 2pi): the second is the start.
double kxutAngleOf2d(const ZcGeVector2d& a, const ZcGeVector2d& b);
// The point of the world X/Y plane that shows on screen where the UCS point
// shows (projection along the view direction).
void kxutTransToPlane(ZcGePoint3d& point);
// TRUE when the view looks straight down the world Z axis; FALSE in a hide,
// shade or render regeneration of `draw` unless a preview is drawn.
int kxutIsPlanView(ZcGiWorldDraw* draw);
