// The street as a host curve: the answers come from its axis polyline with
// the drawn corner roundings; a street whose axis cannot be built answers a
// failure status, not success.
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"

#include <db/Extents.h>
#include <db/entities/Polyline.h>

#include <memory>

using namespace kxcvgeom;

namespace {

std::unique_ptr<ZcDbPolyline> StreetAxisOf(const KxDbStreet& s) {
  ZcDbPolyline* p = nullptr;
  if (s.CreateAxesPoly(p) != 1) return nullptr;
  return std::unique_ptr<ZcDbPolyline>(p);
}

}  // namespace

#define KXCV_STREET_AXIS_CALL(call)                        \
  assertReadEnabled();                                     \
  const auto axis = StreetAxisOf(*this);                   \
  if (!axis) return Zcad::eDegenerateGeometry;             \
  return axis->call;

bool KxDbStreet::isClosed() const {
  assertReadEnabled();
  return m_f.endExtended && plan(getStartPoint()).distanceTo(plan(getEndPoint())) <= tol();
}

Zcad::ErrorStatus KxDbStreet::getStartParam(double& param) const { KXCV_STREET_AXIS_CALL(getStartParam(param)) }
Zcad::ErrorStatus KxDbStreet::getEndParam(double& param) const { KXCV_STREET_AXIS_CALL(getEndParam(param)) }
Zcad::ErrorStatus KxDbStreet::getPointAtParam(double param, ZcGePoint3d& point) const {
  KXCV_STREET_AXIS_CALL(getPointAtParam(param, point))
}
Zcad::ErrorStatus KxDbStreet::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KXCV_STREET_AXIS_CALL(getParamAtPoint(point, param))
}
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

#undef KXCV_STREET_AXIS_CALL

Zcad::ErrorStatus KxDbStreet::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!m_f.vertices.empty()) point = getStartPoint();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStreet::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!m_f.vertices.empty()) point = getEndPoint();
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
  Zcad::ErrorStatus es = axis->getGeomExtents(extents);
  if (es != Zcad::eOk) return es;
  for (int j = 1; j < getWidthNum(); ++j) {
    for (int side : {1, -1}) {
      ZcDbPolyline* p = nullptr;
      if (CreateOffsetPoly(p, j, side) != 1) continue;
      std::unique_ptr<ZcDbPolyline> hold(p);
      ZcDbExtents e;
      if (p->getGeomExtents(e) == Zcad::eOk) extents.addExt(e);
    }
  }
  return Zcad::eOk;
}

double KxDbStreet::stationAtPoint(const ZcGePoint2d& point) const {
  assertReadEnabled();
  const auto axis = StreetAxisOf(*this);
  if (!axis) return -1.0;
  ZcGePoint3d onAxis;
  double dist = -1.0;
  if (axis->getClosestPointTo(lift(point), onAxis, false) != Zcad::eOk) return -1.0;
  if (axis->getDistAtPoint(onAxis, dist) != Zcad::eOk) return -1.0;
  return dist;
}
