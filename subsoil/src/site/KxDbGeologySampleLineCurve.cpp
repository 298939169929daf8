// The geology section line as a curve: every question goes to the embedded
// polyline through the borehole mouths, so the line answers as that polyline
// does; extending changes the polyline itself.
#include "KxDbGeologySampleLine.h"

#include <ge/GeArrays.h>
#include <primitives/KxObEmbeddedPolyline.h>

// The polyline is asked afresh on each call and no answer is kept here, so a query made after
// extend already reflects the longer line.
bool KxDbGeologySampleLine::isClosed() const { return kxob::askPolyline(*this, m_polyline).isClosed(); }

bool KxDbGeologySampleLine::isPeriodic() const { return kxob::askPolyline(*this, m_polyline).isPeriodic(); }

// The status is the polyline's own, handed back untouched. Parameters count the polyline's
// vertices from 0, so on an open line with 4 vertices they run from 0 to 3.
Zcad::ErrorStatus KxDbGeologySampleLine::getStartParam(double& param) const {
  return kxob::askPolyline(*this, m_polyline).getStartParam(param);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getEndParam(double& param) const {
  return kxob::askPolyline(*this, m_polyline).getEndParam(param);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getStartPoint(ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_polyline).getStartPoint(point);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getEndPoint(ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_polyline).getEndPoint(point);
}

// A whole parameter is a vertex and the fraction runs along the segment after it: 1.5 is halfway
// along the second segment.
Zcad::ErrorStatus KxDbGeologySampleLine::getPointAtParam(double param, ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_polyline).getPointAtParam(param, point);
}

// The point has to lie on the curve. A point picked beside the line should go through
// getClosestPointTo first.
Zcad::ErrorStatus KxDbGeologySampleLine::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  return kxob::askPolyline(*this, m_polyline).getParamAtPoint(point, param);
}

// Distance is measured along the curve from its start. With straight segments of 30 and 40 units,
// parameter 1.5 gives 30 + 20 = 50, and getParamAtDist turns 50 back into 1.5.
Zcad::ErrorStatus KxDbGeologySampleLine::getDistAtParam(double param, double& dist) const {
  return kxob::askPolyline(*this, m_polyline).getDistAtParam(param, dist);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getParamAtDist(double dist, double& param) const {
  return kxob::askPolyline(*this, m_polyline).getParamAtDist(dist, param);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  return kxob::askPolyline(*this, m_polyline).getDistAtPoint(point, dist);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getPointAtDist(double dist, ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_polyline).getPointAtDist(dist, point);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  return kxob::askPolyline(*this, m_polyline).getFirstDeriv(point, deriv);
}

// The derivative is taken by parameter, not by distance, so callers needing a unit vector must
// normalise it.
Zcad::ErrorStatus KxDbGeologySampleLine::getFirstDeriv(double param, ZcGeVector3d& deriv) const {
  return kxob::askPolyline(*this, m_polyline).getFirstDeriv(param, deriv);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  return kxob::askPolyline(*this, m_polyline).getSecondDeriv(point, deriv);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getSecondDeriv(double param, ZcGeVector3d& deriv) const {
  return kxob::askPolyline(*this, m_polyline).getSecondDeriv(param, deriv);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getClosestPointTo(const ZcGePoint3d& given, const ZcGeVector3d& direction,
                                                           ZcGePoint3d& onCurve, bool extend) const {
  return kxob::askPolyline(*this, m_polyline).getClosestPointTo(given, direction, onCurve, extend);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getClosestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve,
                                                           bool extend) const {
  return kxob::askPolyline(*this, m_polyline).getClosestPointTo(given, onCurve, extend);
}

// On success curve is a newly made object owned by the caller, who must delete it or add it to a
// database.
Zcad::ErrorStatus KxDbGeologySampleLine::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& curve) const {
  return kxob::askPolyline(*this, m_polyline).getOrthoProjectedCurve(plane, curve);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                                           ZcDbCurve*& curve) const {
  return kxob::askPolyline(*this, m_polyline).getProjectedCurve(plane, direction, curve);
}

// The array receives raw pointers to new curves, which the caller must free or store. Calls that
// fill such an array pass their status through madeCurvesStatus, unlike the single-curve calls
// above.
Zcad::ErrorStatus KxDbGeologySampleLine::getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const {
  return kxob::madeCurvesStatus(kxob::askPolyline(*this, m_polyline).getOffsetCurves(distance, curves));
}

Zcad::ErrorStatus KxDbGeologySampleLine::getSpline(ZcDbSpline*& spline) const {
  return kxob::askPolyline(*this, m_polyline).getSpline(spline);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getSplitCurves(const ZcGePoint3dArray& points,
                                                        ZcDbVoidPtrArray& curves) const {
  return kxob::madeCurvesStatus(kxob::askPolyline(*this, m_polyline).getSplitCurves(points, curves));
}

// Parameters go in ascending order along the curve. On an open line running from 0 to 3, the
// values 1 and 2 give three pieces: 0 to 1, 1 to 2 and 2 to 3.
Zcad::ErrorStatus KxDbGeologySampleLine::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const {
  return kxob::madeCurvesStatus(kxob::askPolyline(*this, m_polyline).getSplitCurves(params, curves));
}

Zcad::ErrorStatus KxDbGeologySampleLine::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  ZcDbPolyline& line = kxob::changePolyline(*this, m_polyline);
  // This runs before the result of the extension is known, so the plan is dropped even when the
  // polyline refuses to extend.
  dropPlan();
  return line.extend(extendStart, toPoint);
}

// The value itself picks the end to move: below the start parameter it extends the start, above
// the end parameter it extends the end.
Zcad::ErrorStatus KxDbGeologySampleLine::extend(double newParam) {
  ZcDbPolyline& line = kxob::changePolyline(*this, m_polyline);
  dropPlan();
  return line.extend(newParam);
}

Zcad::ErrorStatus KxDbGeologySampleLine::getArea(double& area) const {
  return kxob::askPolyline(*this, m_polyline).getArea(area);
}
