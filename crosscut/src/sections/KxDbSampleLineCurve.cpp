// The sample line answers the host's curve and entity protocol through its
// plan line.
#include "KxDbSampleLine.h"

#include <dbent/Spline.h>
#include <ge/Plane.h>
#include <primitives/KxObEmbeddedPolyline.h>

// The line itself and its member m_linePolyline go into kxob::askPolyline, and the question is
// then put to what comes back. The same pattern serves nearly every const query below, so a change
// in how the plan line is reached belongs in that helper and not in the single methods.
bool KxDbSampleLine::isClosed() const { return kxob::askPolyline(*this, m_linePolyline).isClosed(); }

bool KxDbSampleLine::isPeriodic() const { return kxob::askPolyline(*this, m_linePolyline).isPeriodic(); }

// Parameters are those of the plan line. The start, end, point and distance queries all ask the
// same polyline, so a parameter got from one of them can be handed to another.
Zcad::ErrorStatus KxDbSampleLine::getStartParam(double& param) const {
  return kxob::askPolyline(*this, m_linePolyline).getStartParam(param);
}

Zcad::ErrorStatus KxDbSampleLine::getEndParam(double& param) const {
  return kxob::askPolyline(*this, m_linePolyline).getEndParam(param);
}

Zcad::ErrorStatus KxDbSampleLine::getStartPoint(ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_linePolyline).getStartPoint(point);
}

Zcad::ErrorStatus KxDbSampleLine::getEndPoint(ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_linePolyline).getEndPoint(point);
}

Zcad::ErrorStatus KxDbSampleLine::getPointAtParam(double param, ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_linePolyline).getPointAtParam(param, point);
}

Zcad::ErrorStatus KxDbSampleLine::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  return kxob::askPolyline(*this, m_linePolyline).getParamAtPoint(point, param);
}

Zcad::ErrorStatus KxDbSampleLine::getDistAtParam(double param, double& dist) const {
  return kxob::askPolyline(*this, m_linePolyline).getDistAtParam(param, dist);
}

// Distances run along the plan line in its own measure, and this call turns the question of
// getDistAtParam round. The status comes back unchanged, so a caller has to check it before using
// the output value.
Zcad::ErrorStatus KxDbSampleLine::getParamAtDist(double dist, double& param) const {
  return kxob::askPolyline(*this, m_linePolyline).getParamAtDist(dist, param);
}

Zcad::ErrorStatus KxDbSampleLine::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  return kxob::askPolyline(*this, m_linePolyline).getDistAtPoint(point, dist);
}

Zcad::ErrorStatus KxDbSampleLine::getPointAtDist(double dist, ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_linePolyline).getPointAtDist(dist, point);
}

Zcad::ErrorStatus KxDbSampleLine::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  return kxob::askPolyline(*this, m_linePolyline).getFirstDeriv(point, deriv);
}

Zcad::ErrorStatus KxDbSampleLine::getFirstDeriv(double param, ZcGeVector3d& deriv) const {
  return kxob::askPolyline(*this, m_linePolyline).getFirstDeriv(param, deriv);
}

Zcad::ErrorStatus KxDbSampleLine::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  return kxob::askPolyline(*this, m_linePolyline).getSecondDeriv(point, deriv);
}

Zcad::ErrorStatus KxDbSampleLine::getSecondDeriv(double param, ZcGeVector3d& deriv) const {
  return kxob::askPolyline(*this, m_linePolyline).getSecondDeriv(param, deriv);
}

Zcad::ErrorStatus KxDbSampleLine::getClosestPointTo(const ZcGePoint3d& given, const ZcGeVector3d& direction,
                                                    ZcGePoint3d& onCurve, bool extend) const {
  return kxob::askPolyline(*this, m_linePolyline).getClosestPointTo(given, direction, onCurve, extend);
}

Zcad::ErrorStatus KxDbSampleLine::getClosestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve, bool extend) const {
  return kxob::askPolyline(*this, m_linePolyline).getClosestPointTo(given, onCurve, extend);
}

// The projected curve is made by the plan line, so what the caller receives is a plain curve and
// not another sample line. As is usual in this protocol, a new curve returned through the pointer
// becomes the caller's to dispose of.
Zcad::ErrorStatus KxDbSampleLine::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& curve) const {
  return kxob::askPolyline(*this, m_linePolyline).getOrthoProjectedCurve(plane, curve);
}

Zcad::ErrorStatus KxDbSampleLine::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                                    ZcDbCurve*& curve) const {
  return kxob::askPolyline(*this, m_linePolyline).getProjectedCurve(plane, direction, curve);
}

// The status passes through kxob::madeCurvesStatus before it is returned, as in both
// getSplitCurves overloads. The helper sees only the status; the polyline itself puts the curves
// into the caller's array.
Zcad::ErrorStatus KxDbSampleLine::getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const {
  return kxob::madeCurvesStatus(kxob::askPolyline(*this, m_linePolyline).getOffsetCurves(distance, curves));
}

Zcad::ErrorStatus KxDbSampleLine::getSpline(ZcDbSpline*& spline) const {
  return kxob::askPolyline(*this, m_linePolyline).getSpline(spline);
}

Zcad::ErrorStatus KxDbSampleLine::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curves) const {
  return kxob::madeCurvesStatus(kxob::askPolyline(*this, m_linePolyline).getSplitCurves(points, curves));
}

Zcad::ErrorStatus KxDbSampleLine::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const {
  return kxob::madeCurvesStatus(kxob::askPolyline(*this, m_linePolyline).getSplitCurves(params, curves));
}

// The two extend overloads change the plan line instead of asking it, so they go through
// changePolyline and are not const. A new method that alters the geometry should take this way
// too, not askPolyline.
Zcad::ErrorStatus KxDbSampleLine::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  return kxob::changePolyline(*this, m_linePolyline).extend(extendStart, toPoint);
}

Zcad::ErrorStatus KxDbSampleLine::extend(double param) {
  return kxob::changePolyline(*this, m_linePolyline).extend(param);
}

Zcad::ErrorStatus KxDbSampleLine::getArea(double& area) const {
  return kxob::askPolyline(*this, m_linePolyline).getArea(area);
}

Zcad::ErrorStatus KxDbSampleLine::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                                 const ZcGePoint3d& last, const ZcGeMatrix3d& view,
                                                 ZcGePoint3dArray& points, ZcDbIntArray& geomIds) const {
  // This method uses m_linePolyline directly instead of through askPolyline, so it makes the read
  // check itself, before either branch touches a member.
  assertReadEnabled();
  // The insertion snap is the one mode the sample line answers itself, because its insertion point
  // is m_coordinate and not a point the polyline has to know. The point is added at elevation 0:
  // an m_coordinate of (120.5, 40) gives (120.5, 40, 0). Points already in the array stay, and
  // geomIds is left as it was.
  if (mode == ZcDb::kOsModeIns) {
    points.append(ZcGePoint3d(m_coordinate.x, m_coordinate.y, 0));
    return Zcad::eOk;
  }
  return m_linePolyline.getOsnapPoints(mode, marker, pick, last, view, points, geomIds);
}

// The other entity is intersected with the plan line alone, and thisMarker is handed on as a
// marker of that polyline.
Zcad::ErrorStatus KxDbSampleLine::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                                Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  return kxob::askPolyline(*this, m_linePolyline).intersectWith(other, type, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbSampleLine::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                                ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                                Adesk::GsMarker otherMarker) const {
  return kxob::askPolyline(*this, m_linePolyline).intersectWith(other, type, plane, points, thisMarker, otherMarker);
}

bool KxDbSampleLine::isPlanar() const { return kxob::askPolyline(*this, m_linePolyline).isPlanar(); }

Zcad::ErrorStatus KxDbSampleLine::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  return kxob::askPolyline(*this, m_linePolyline).getPlane(plane, planarity);
}

void KxDbSampleLine::getEcs(ZcGeMatrix3d& retVal) const { kxob::askPolyline(*this, m_linePolyline).getEcs(retVal); }

// The copy is the one the plan line makes of itself, so it carries none of the sample line's
// sample points or dependent lists.
Zcad::ErrorStatus KxDbSampleLine::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& copy) const {
  return kxob::askPolyline(*this, m_linePolyline).getTransformedCopy(xform, copy);
}

Zcad::ErrorStatus KxDbSampleLine::boundingBoxIntersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                           ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                                           Adesk::GsMarker otherMarker) const {
  return kxob::askPolyline(*this, m_linePolyline)
      .boundingBoxIntersectWith(other, type, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbSampleLine::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker marker,
                                                           const ZcGePoint3d& pick, const ZcGeMatrix3d& view,
                                                           int& numPaths, ZcDbFullSubentPath*& paths, int numInserts,
                                                           ZcDbObjectId* entAndInsertStack) const {
  // The read check stands here because the polyline is again used directly; its answer has to be
  // corrected before it goes back to the caller.
  assertReadEnabled();
  const Zcad::ErrorStatus es =
      m_linePolyline.getSubentPathsAtGsMarker(type, marker, pick, view, numPaths, paths, numInserts, entAndInsertStack);
  // The plan line lives in no database: its paths would name the null id,
  // a path to no object that selection could never resolve, so they name
  // the sample line instead.
  for (int i = 0; es == Zcad::eOk && paths != nullptr && i < numPaths; ++i) {
    // The ids are taken by reference, so the replacement lands in the caller's path. The last id
    // names the entity itself and the ones before it the inserts around it: a path of [insert,
    // null] becomes [insert, sample line]. An empty list is left alone, and so is a last id that
    // is already set.
    ZcDbObjectIdArray& ids = paths[i].objectIds();
    if (ids.length() > 0 && ids[ids.length() - 1].isNull()) ids[ids.length() - 1] = objectId();
  }
  return es;
}

// The path goes to the polyline as given, with no exchange of ids like the one in
// getSubentPathsAtGsMarker.
Zcad::ErrorStatus KxDbSampleLine::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                           ZcArray<Adesk::GsMarker>& markers) const {
  return kxob::askPolyline(*this, m_linePolyline).getGsMarkersAtSubentPath(path, markers);
}

ZcDbEntity* KxDbSampleLine::subentPtr(const ZcDbFullSubentPath& path) const {
  return kxob::askPolyline(*this, m_linePolyline).subentPtr(path);
}
