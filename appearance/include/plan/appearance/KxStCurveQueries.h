// Segment and station queries on plan curves of any class: host lines, arcs,
// lightweight and simple 3D polylines, and the system's own line, arc and 3D
// polyline. Segment kinds are 0 (straight) and 1 (circular arc); stations
// are plan distances from the curve's start.
#pragma once

#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>

class ZcDbCurve;

// Number of segments of the curve (0 for classes without segments); the
// counts of straight and arc segments when asked for.
int kxgeGetCurveSegCount(ZcDbCurve* curve, int* tangents = nullptr, int* arcs = nullptr);
// The segment holding the parameter: its kind and geometry (the line for
// kind 0, the arc for kind 1), its start and end stations and elevations.
// 1 when the segment was described.
int kxgeGetCurveSegType(ZcDbCurve* curve, double param, int& kind, ZcGeLineSeg2d& line, ZcGeCircArc2d& arc,
                        double& startStation, double& endStation, double& startElevation, double& endElevation);
// Z of the curve seen from above at a plan point; -1e20 when none.
double kxgeGetCurveElevationByPoint2d(ZcDbCurve* curve, const ZcGePoint2d& point);
// Station and plan derivative at a plan point; a point off the curve is
// moved to the curve's closest point first. 1 on success.
int kxgeGetCurveStationDirectionByPoint(ZcDbCurve* curve, ZcGePoint2d& point, double& station,
                                        ZcGeVector2d& direction);
// Station and plan derivative at a parameter of the curve. 1 on success.
int kxgeGetCurveStationDirectionByParam(ZcDbCurve* curve, const double& param, double& station,
                                        ZcGeVector2d& direction);
// Station and offset to a plan point (toPoint set) or back, on the plan
// built from the curve. 1 on success.
int kxgeConvertCurveStationOffset(ZcDbCurve* curve, double& station, double& offset, ZcGePoint2d& point,
                                  int toPoint);
