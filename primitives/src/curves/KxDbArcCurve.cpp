// KxDbArc: the host curve and entity protocol, answered by the equivalent
// host arc; offsets, splits and extensions turn the host's arcs back into
// plan arcs.
#include <primitives/KxDbArc.h>

#include "KxDbPlanCommon.h"

#include <db/Extents.h>
#include <dbent/Arc.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>

#include <cmath>
#include <numbers>

namespace {


}  // namespace

// The methods that forward through this macro have no return statement of their own, so its
// expansion supplies the result of CALL. The host arc is filled anew by hostArc, so a query sees
// the current points and flags and nothing needs refreshing after an edit.
#define KXDBARC_HOST(CALL) KXP_PLAN_ASK_HOST(ZcDbArc, hostArc, CALL)

// A host arc runs counter-clockwise from its start angle to its end angle and has no sense flag,
// so the work here is to choose which stored end comes first. Read access is checked here on
// behalf of the methods that build their arc through this one.
void KxDbArc::hostArc(ZcDbArc& arc) const {
  assertReadEnabled();
  const double aS = angleOf(m_start);
  const double aE = angleOf(m_end);
  // Counter-clockwise sweep from the stored start to the stored end. It is compared with
  // m_greaterPI to tell whether the element is that sweep or the remainder of the circle.
  const double l = ccwAngle(m_start - m_center, m_end - m_center);
  bool forward = false;
  // At exactly a half turn both strict tests of the other branch fail, which would always put the
  // end first. The two halves are equally long, so only the clockwise flag can tell them apart.
  if (l == std::numbers::pi)
    forward = m_clockwise == 0;
  else
    forward = (m_greaterPI == 0 && l < std::numbers::pi) || (m_greaterPI != 0 && l > std::numbers::pi);
  arc.setNormal(axis());
  arc.setCenter(m_center);
  arc.setRadius(radius());
  // With the start at 0, the end at pi/2 and m_greaterPI 0, l is pi/2 and the host arc runs from 0
  // to pi/2. With m_greaterPI 1 the angles are exchanged and it runs from pi/2 round to 0, a sweep
  // of 3pi/2.
  arc.setStartAngle(forward ? aS : aE);
  arc.setEndAngle(forward ? aE : aS);
}

// --- classification ---

bool KxDbArc::isClosed() const { return false; }
bool KxDbArc::isPeriodic() const { return false; }

// The elevations are compared exactly, without a tolerance: ends at z 0 and a centre at z 1e-12
// already give false.
bool KxDbArc::isPlanar() const {
  assertReadEnabled();
  return m_start.z == m_end.z && m_start.z == m_center.z;
}

Zcad::ErrorStatus KxDbArc::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  KXDBARC_HOST(getPlane(plane, planarity));
}

// --- parameters, points, distances ---

Zcad::ErrorStatus KxDbArc::getStartParam(double& param) const {
  // Parameters here and below are those of the host arc, so they grow counter-clockwise whatever
  // the sense of the element.
  KXDBARC_HOST(getStartParam(param));
}

Zcad::ErrorStatus KxDbArc::getEndParam(double& param) const {
  KXDBARC_HOST(getEndParam(param));
}

// Answered from the stored point, not from the host arc, whose start is m_end whenever hostArc
// exchanges the angles.
Zcad::ErrorStatus KxDbArc::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = m_start;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = m_end;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::getPointAtParam(double param, ZcGePoint3d& point) const {
  KXDBARC_HOST(getPointAtParam(param, point));
}

Zcad::ErrorStatus KxDbArc::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KXDBARC_HOST(getParamAtPoint(point, param));
}

Zcad::ErrorStatus KxDbArc::getDistAtParam(double param, double& dist) const {
  KXDBARC_HOST(getDistAtParam(param, dist));
}

Zcad::ErrorStatus KxDbArc::getParamAtDist(double dist, double& param) const {
  KXDBARC_HOST(getParamAtDist(dist, param));
}

Zcad::ErrorStatus KxDbArc::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  KXDBARC_HOST(getDistAtPoint(point, dist));
}

Zcad::ErrorStatus KxDbArc::getPointAtDist(double dist, ZcGePoint3d& point) const {
  KXDBARC_HOST(getPointAtDist(dist, point));
}

Zcad::ErrorStatus KxDbArc::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  KXDBARC_HOST(getFirstDeriv(param, firstDeriv));
}

Zcad::ErrorStatus KxDbArc::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  KXDBARC_HOST(getFirstDeriv(point, firstDeriv));
}

Zcad::ErrorStatus KxDbArc::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  KXDBARC_HOST(getSecondDeriv(param, secDeriv));
}

Zcad::ErrorStatus KxDbArc::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const {
  KXDBARC_HOST(getSecondDeriv(point, secDeriv));
}

Zcad::ErrorStatus KxDbArc::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                             bool extend) const {
  KXDBARC_HOST(getClosestPointTo(givenPnt, pointOnCurve, extend));
}

Zcad::ErrorStatus KxDbArc::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                             ZcGePoint3d& pointOnCurve, bool extend) const {
  KXDBARC_HOST(getClosestPointTo(givenPnt, direction, pointOnCurve, extend));
}

// The projection is handed back as the host makes it; unlike offsets and splits it does not pass
// through fromHostArc.
Zcad::ErrorStatus KxDbArc::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  KXDBARC_HOST(getOrthoProjectedCurve(plane, projCrv));
}

Zcad::ErrorStatus KxDbArc::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                             ZcDbCurve*& projCrv) const {
  KXDBARC_HOST(getProjectedCurve(plane, projDir, projCrv));
}

Zcad::ErrorStatus KxDbArc::getSpline(ZcDbSpline*& spline) const {
  KXDBARC_HOST(getSpline(spline));
}

Zcad::ErrorStatus KxDbArc::getArea(double& area) const {
  KXDBARC_HOST(getArea(area));
}

Zcad::ErrorStatus KxDbArc::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol) const {
  KXDBARC_HOST(getZcGeCurve(pGeCurve, tol));
}

// --- geometry of the entity ---

Zcad::ErrorStatus KxDbArc::getGeomExtents(ZcDbExtents& extents) const {
  KXDBARC_HOST(getGeomExtents(extents));
}

// Nothing is returned here, so the steps are written out instead of going through the macro.
void KxDbArc::getEcs(ZcGeMatrix3d& retVal) const {
  ZcDbArc arc;
  hostArc(arc);
  arc.getEcs(retVal);
}

ZcDbEntity* KxDbArc::subentPtr(const ZcDbFullSubentPath& id) const {
  KXDBARC_HOST(subentPtr(id));
}

Zcad::ErrorStatus KxDbArc::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                    ZcArray<Adesk::GsMarker>& gsMarkers) const {
  KXDBARC_HOST(getGsMarkersAtSubentPath(subPath, gsMarkers));
}

Zcad::ErrorStatus KxDbArc::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                          const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                          const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                          ZcDbIntArray& geomIds) const {
  KXDBARC_HOST(getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds));
}

Zcad::ErrorStatus KxDbArc::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                         Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  KXDBARC_HOST(intersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker));
}

Zcad::ErrorStatus KxDbArc::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                         ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                         Adesk::GsMarker otherGsMarker) const {
  KXDBARC_HOST(intersectWith(pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker));
}

// --- derived curves ---

KxDbArc* KxDbArc::fromHostArc(const ZcDbArc& arc) const {
  auto* made = new KxDbArc();
  // The host arc runs counter-clockwise, so a clockwise element starts at its end angle. For an
  // element going clockwise from pi/2 to 0 the host arc goes from 0 to pi/2, which gives a1 = pi/2
  // and a2 = 0.
  const double a1 = m_clockwise != 0 ? arc.endAngle() : arc.startAngle();
  const double a2 = m_clockwise != 0 ? arc.startAngle() : arc.endAngle();
  made->set(arc.center(), arc.normal(), arc.radius(), a1, a2, m_clockwise);
  // The ends are then taken from the host arc itself: its angles are measured
  // in its entity frame, so for a normal other than +Z the angles alone would
  // put the ends off the host arc (a plainly wrong piece).
  made->takeHostArc(arc);
  made->m_normal = arc.normal();
  // The host arc knows neither the lock mode nor the arrow, so the piece inherits them from this
  // element.
  made->m_blockType = m_blockType;
  made->m_arrow = m_arrow;
  made->setPropertiesFrom(this);
  return made;
}

// Takes over centre and ends while keeping the element's own sense; m_normal is not touched, so
// fromHostArc sets it separately.
void KxDbArc::takeHostArc(const ZcDbArc& arc) {
  ZcGePoint3d s, e;
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  m_center = arc.center();
  m_start = m_clockwise != 0 ? e : s;
  m_end = m_clockwise != 0 ? s : e;
  // This has to follow the new centre and ends, because hostArc relies on m_greaterPI. If a
  // counter-clockwise sweep grew from 90 to 200 degrees and the flag stayed 0, hostArc would
  // exchange the ends and give the other 160 degrees.
  updateGreaterFromSweep();
}


Zcad::ErrorStatus KxDbArc::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  ZcDbArc arc;
  hostArc(arc);
  // The caller's array may already hold entries. The count taken before the host call marks where
  // the new host arcs begin, so that only those are replaced.
  const int before = offsetCurves.length();
  if (const Zcad::ErrorStatus es = arc.getOffsetCurves(offsetDist, offsetCurves); es != Zcad::eOk) return es;
  kxp::plan::ReplaceHostCurves<ZcDbArc>(offsetCurves, before, [this](const ZcDbArc& a) { return fromHostArc(a); });
  return Zcad::eOk;
}

// The parameters must be host arc parameters, such as getParamAtPoint gives.
Zcad::ErrorStatus KxDbArc::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  ZcDbArc arc;
  hostArc(arc);
  const int before = curveSegments.length();
  if (const Zcad::ErrorStatus es = arc.getSplitCurves(params, curveSegments); es != Zcad::eOk) return es;
  kxp::plan::ReplaceHostCurves<ZcDbArc>(curveSegments, before, [this](const ZcDbArc& a) { return fromHostArc(a); });
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const {
  ZcDbArc arc;
  hostArc(arc);
  const int before = curveSegments.length();
  if (const Zcad::ErrorStatus es = arc.getSplitCurves(points, curveSegments); es != Zcad::eOk) return es;
  kxp::plan::ReplaceHostCurves<ZcDbArc>(curveSegments, before, [this](const ZcDbArc& a) { return fromHostArc(a); });
  return Zcad::eOk;
}

// The extension is tried on a temporary host arc and copied back only on success, so a refusal
// leaves the element unchanged. The new parameter is on the host arc's scale.
Zcad::ErrorStatus KxDbArc::extend(double newParam) {
  assertWriteEnabled();
  ZcDbArc arc;
  hostArc(arc);
  if (const Zcad::ErrorStatus es = arc.extend(newParam); es != Zcad::eOk) return es;
  takeHostArc(arc);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertWriteEnabled();
  ZcDbArc arc;
  hostArc(arc);
  if (const Zcad::ErrorStatus es = arc.extend(extendStart, toPoint); es != Zcad::eOk) return es;
  takeHostArc(arc);
  return Zcad::eOk;
}

#undef KXDBARC_HOST
