// The street as a host curve: the answers come from its axis polyline with
// the drawn corner roundings; a street whose axis cannot be built answers a
// failure status, not success.
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"

#include "KxRsStreetDocData.h"

#include <db/Extents.h>
#include <dbent/Polyline.h>
#include <dbent/Spline.h>
#include <ge/Plane.h>

#include <cmath>
#include <memory>

using namespace kxcvgeom;

namespace {

// Builds the axis polyline anew on each call and hands it to the caller as sole owner, so nothing
// is cached and a later change to the street cannot leave an old axis behind. Null means
// CreateAxesPoly answered something other than 1, and each caller must test for it before use.
std::unique_ptr<ZcDbPolyline> StreetAxisOf(const KxDbStreet& s) {
  ZcDbPolyline* p = nullptr;
  if (s.CreateAxesPoly(p) != 1) return nullptr;
  return std::unique_ptr<ZcDbPolyline>(p);
}

// The line a selection marker names: 1 the axis, 2..n the left offset
// lines, above n the right ones (n the number of offset lines with the
// axis); null for another marker or when the line cannot be built.
std::unique_ptr<ZcDbPolyline> StreetLineOfMarker(const KxDbStreet& s, Adesk::GsMarker marker) {
  const int n = s.getWidthNum();
  ZcDbPolyline* p = nullptr;
  if (marker == 1) return StreetAxisOf(s);
  if (marker >= 2 && marker <= n) {
    if (s.CreateOffsetPoly(p, static_cast<int>(marker - 1), 1) != 1) return nullptr;
  } else if (marker > n) {
    if (s.CreateOffsetPoly(p, static_cast<int>(marker - n), -1) != 1) return nullptr;
  } else {
    return nullptr;
  }
  return std::unique_ptr<ZcDbPolyline>(p);
}

// Intersects the street's lines with another entity. A marker names one
// line (1 the axis, then the left and the right offset lines), which meets
// the entity with the caller's other marker; the plane form then answers
// eOk. A whole street (marker 0) meets another street axis to axis (the
// other's marker taken as 1: its axis), and any other entity by its axis
// and then the offset lines of both sides; the plane form answers the first
// failing offset line.
Zcad::ErrorStatus StreetIntersect(const KxDbStreet& s, const ZcDbEntity* other, ZcDb::Intersect type,
                                  const ZcGePlane* plane, ZcGePoint3dArray& points, Adesk::GsMarker mine,
                                  Adesk::GsMarker theirs) {
  NeedStreetsToReload(1);
  if (other == nullptr) return Zcad::eNullEntityPointer;
  // The exact class is compared, so an object of a class derived from KxDbStreet counts as any
  // other entity.
  const bool otherIsStreet = other->isA() == KxDbStreet::desc();
  // Only a whole street overrides the caller's marker; when mine names a line, theirs is passed on
  // as given.
  if (mine == 0 && otherIsStreet) theirs = 1;
  // Each line is met as a whole (its own marker is 0), and the presence of a plane alone decides
  // which intersectWith overload runs.
  auto meet = [&](const ZcDbPolyline& line, ZcGePoint3dArray& into) {
    return plane != nullptr ? line.intersectWith(other, type, *plane, into, 0, theirs)
                            : line.intersectWith(other, type, into, 0, theirs);
  };
  if (mine != 0 || otherIsStreet) {
    const auto line = StreetLineOfMarker(s, mine == 0 ? 1 : mine);
    // A marker that names no line ends here too, with the same status as a line that cannot be
    // built.
    if (!line) return Zcad::eDegenerateGeometry;
    const Zcad::ErrorStatus es = meet(*line, points);
    return plane != nullptr ? Zcad::eOk : es;
  }
  const auto axis = StreetAxisOf(s);
  if (!axis) return Zcad::eDegenerateGeometry;
  // With a plane, a failing axis does not stop the search and the offset lines are still tried;
  // without one, its status is returned at once.
  if (Zcad::ErrorStatus es = meet(*axis, points); es != Zcad::eOk && plane == nullptr) return es;
  const int n = s.getWidthNum();
  for (int i = 1; i < n; ++i) {
    for (int side : {1, -1}) {
      ZcDbPolyline* p = nullptr;
      if (s.CreateOffsetPoly(p, i, side) != 1) return Zcad::eDegenerateGeometry;
      // Owns the line from here on, so it is freed at the end of each pass and also on the early
      // return below.
      std::unique_ptr<ZcDbPolyline> hold(p);
      // Points are gathered apart and appended only on success, so a failing line adds nothing,
      // while points from the lines before it stay in the result.
      ZcGePoint3dArray found;
      if (Zcad::ErrorStatus es = meet(*p, found); es != Zcad::eOk) return es;
      points.append(found);
    }
  }
  return Zcad::eOk;
}

}  // namespace

// Forwards one curve query to a freshly built axis, which is destroyed on return. The argument is
// pasted after the arrow, so it may use the calling method's parameters by name. Since each use
// rebuilds the axis, a loop over many queries pays for it every time.
#define KXCV_STREET_AXIS_CALL(call)                        \
  assertReadEnabled();                                     \
  const auto axis = StreetAxisOf(*this);                   \
  if (!axis) return Zcad::eDegenerateGeometry;             \
  return axis->call;

// Coinciding ends are not enough: without m_endExtended the street counts as open. The ends are
// compared in plan, so a difference in height does not matter.
bool KxDbStreet::isClosed() const {
  assertReadEnabled();
  return m_endExtended && plan(getStartPoint()).distanceTo(plan(getEndPoint())) <= tol();
}

// Parameters are those of the axis polyline, not vertex indexes, because a rounded corner takes a
// segment of its own. Three vertices with a rounded middle one run from 0 to 3, which is how
// getSplitCurves counts them.
Zcad::ErrorStatus KxDbStreet::getStartParam(double& param) const { KXCV_STREET_AXIS_CALL(getStartParam(param)) }
Zcad::ErrorStatus KxDbStreet::getEndParam(double& param) const { KXCV_STREET_AXIS_CALL(getEndParam(param)) }
Zcad::ErrorStatus KxDbStreet::getPointAtParam(double param, ZcGePoint3d& point) const {
  KXCV_STREET_AXIS_CALL(getPointAtParam(param, point))
}
// The polyline's status must pass through unchanged: extend recognises a point off the axis by
// eInvalidInput.
Zcad::ErrorStatus KxDbStreet::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KXCV_STREET_AXIS_CALL(getParamAtPoint(point, param))
}
// Distances follow the rounded axis, so beyond an arc they are shorter than the sum of the
// straight lengths between vertices.
Zcad::ErrorStatus KxDbStreet::getDistAtParam(double param, double& dist) const {
  KXCV_STREET_AXIS_CALL(getDistAtParam(param, dist))
}
Zcad::ErrorStatus KxDbStreet::getParamAtDist(double dist, double& param) const {
  KXCV_STREET_AXIS_CALL(getParamAtDist(dist, param))
}
Zcad::ErrorStatus KxDbStreet::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  KXCV_STREET_AXIS_CALL(getDistAtPoint(point, dist))
}
Zcad::ErrorStatus KxDbStreet::getPointAtDist(double dist, ZcGePoint3d& point) const {
  KXCV_STREET_AXIS_CALL(getPointAtDist(dist, point))
}
Zcad::ErrorStatus KxDbStreet::getFirstDeriv(double param, ZcGeVector3d& deriv) const {
  KXCV_STREET_AXIS_CALL(getFirstDeriv(param, deriv))
}
Zcad::ErrorStatus KxDbStreet::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  KXCV_STREET_AXIS_CALL(getFirstDeriv(point, deriv))
}
Zcad::ErrorStatus KxDbStreet::getClosestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve, bool extend) const {
  KXCV_STREET_AXIS_CALL(getClosestPointTo(given, onCurve, extend))
}
Zcad::ErrorStatus KxDbStreet::getClosestPointTo(const ZcGePoint3d& given, const ZcGeVector3d& direction,
                                                ZcGePoint3d& onCurve, bool extend) const {
  KXCV_STREET_AXIS_CALL(getClosestPointTo(given, direction, onCurve, extend))
}
Zcad::ErrorStatus KxDbStreet::getSecondDeriv(double param, ZcGeVector3d& deriv) const {
  KXCV_STREET_AXIS_CALL(getSecondDeriv(param, deriv))
}
Zcad::ErrorStatus KxDbStreet::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  KXCV_STREET_AXIS_CALL(getSecondDeriv(point, deriv))
}
Zcad::ErrorStatus KxDbStreet::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projected) const {
  KXCV_STREET_AXIS_CALL(getOrthoProjectedCurve(plane, projected))
}
Zcad::ErrorStatus KxDbStreet::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                                ZcDbCurve*& projected) const {
  KXCV_STREET_AXIS_CALL(getProjectedCurve(plane, direction, projected))
}
// Offsets the axis by the given distance; the street's own offset lines play no part.
Zcad::ErrorStatus KxDbStreet::getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const {
  KXCV_STREET_AXIS_CALL(getOffsetCurves(distance, curves))
}
Zcad::ErrorStatus KxDbStreet::getSpline(ZcDbSpline*& spline) const { KXCV_STREET_AXIS_CALL(getSpline(spline)) }
Zcad::ErrorStatus KxDbStreet::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  KXCV_STREET_AXIS_CALL(getPlane(plane, planarity))
}
Zcad::ErrorStatus KxDbStreet::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                       ZcArray<Adesk::GsMarker>& markers) const {
  KXCV_STREET_AXIS_CALL(getGsMarkersAtSubentPath(path, markers))
}

#undef KXCV_STREET_AXIS_CALL

Zcad::ErrorStatus KxDbStreet::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  // Read from the street without building an axis; with no vertices the caller's point keeps its
  // value.
  if (!m_vertices.empty()) point = getStartPoint();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStreet::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!m_vertices.empty()) point = getEndPoint();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStreet::getArea(double& result) const {
  assertReadEnabled();
  result = area(1);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStreet::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  const auto axis = StreetAxisOf(*this);
  if (!axis) return Zcad::eDegenerateGeometry;
  return axis->getGeomExtents(extents);
}

bool KxDbStreet::isPlanar() const {
  assertReadEnabled();
  const auto axis = StreetAxisOf(*this);
  // There is no status to return here, so a missing axis answers false.
  return axis && axis->isPlanar();
}

// Leaves the caller's matrix as it was passed in.
void KxDbStreet::getEcs(ZcGeMatrix3d&) const {}

// The output pointer is not set, so callers must go by the status.
Zcad::ErrorStatus KxDbStreet::getTransformedCopy(const ZcGeMatrix3d&, ZcDbEntity*&) const {
  return Zcad::eNotImplementedYet;
}

ZcDbEntity* KxDbStreet::subentPtr(const ZcDbFullSubentPath& path) const {
  assertReadEnabled();
  const auto axis = StreetAxisOf(*this);
  // Null also stands for an axis that could not be built.
  return axis ? axis->subentPtr(path) : nullptr;
}

Zcad::ErrorStatus KxDbStreet::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                            Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  // The null plane selects the form without projection, in which the axis status counts.
  return StreetIntersect(*this, other, type, nullptr, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbStreet::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                            ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                            Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return StreetIntersect(*this, other, type, &plane, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbStreet::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                             const ZcGePoint3d& last, const ZcGeMatrix3d& view,
                                             ZcGePoint3dArray& points, ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  // The incoming marker names a street line, while the polyline expects the marker of one of its
  // segments, so the line is found first and the segment then derived from the pick point.
  const auto line = StreetLineOfMarker(*this, marker);
  // No line means no snap points, which is not reported as an error.
  if (!line) return Zcad::eOk;
  ZcGePoint3d onLine;
  double param = 0.0;
  // The pick is first moved onto the line, since a parameter exists only for a point on the curve.
  // The whole part of that parameter is the zero-based segment and markers start at 1, so 2.4
  // gives marker 3.
  if (line->getClosestPointTo(pick, onLine, false) != Zcad::eOk || line->getParamAtPoint(onLine, param) != Zcad::eOk)
    return Zcad::eOk;
  // The polyline's own snaps of the segment under the pick point.
  line->getOsnapPoints(mode, static_cast<Adesk::GsMarker>(std::floor(param)) + 1, pick, last, view, points, geomIds);
  return Zcad::eOk;
}

// Inverse of pointAtStation: the distance along the axis to the point nearest the given one. Any
// failure answers -1, which no real distance can be.
double KxDbStreet::stationAtPoint(const ZcGePoint2d& point) const {
  assertReadEnabled();
  const auto axis = StreetAxisOf(*this);
  if (!axis) return -1.0;
  ZcGePoint3d onAxis;
  double dist = -1.0;
  // Without extension the nearest point stays on the axis, so a point 5 beyond the end of a
  // straight axis of length 100 gives station 100, not 105.
  if (axis->getClosestPointTo(lift(point), onAxis, false) != Zcad::eOk) return -1.0;
  if (axis->getDistAtPoint(onAxis, dist) != Zcad::eOk) return -1.0;
  return dist;
}
