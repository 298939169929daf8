// The 3D street as a host curve: the answers come from its plan axis
// polyline with the drawn corner roundings.
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"

#include <dbent/Polyline.h>

#include <memory>

using namespace kxcvgeom;

namespace {

// Builds the plan axis afresh and takes ownership of the polyline that CreateAxesPoly hands over
// through a raw pointer. A result other than 1 becomes a null pointer, which each caller has to
// test before use.
std::unique_ptr<ZcDbPolyline> Street3dAxisOf(const KxDbStreet3D& s) {
  ZcDbPolyline* p = nullptr;
  if (s.CreateAxesPoly(p) != 1) return nullptr;
  return std::unique_ptr<ZcDbPolyline>(p);
}

}  // namespace

// Forms the whole body of a query, including its return, so a statement placed after it would not
// run. The argument is pasted behind axis->, and the commas in it are harmless because they sit
// inside the call's own parentheses. The axis is destroyed on return, so every query pays for a
// new one.
#define KXCV_STREET3D_AXIS_CALL(call)          \
  assertReadEnabled();                         \
  const auto axis = Street3dAxisOf(*this);     \
  if (!axis) return Zcad::eDegenerateGeometry; \
  return axis->call;

// The two points agreeing is not enough: the end vertex must also have been added. The test for an
// empty list matters because neither getStartPoint nor getEndPoint writes its point then, yet both
// report eOk.
bool KxDbStreet3D::isClosed() const {
  assertReadEnabled();
  ZcGePoint3d s, e;
  getStartPoint(s);
  getEndPoint(e);
  return m_f.endVertexAdded != 0 && !m_f.vertices.empty() && plan(s).distanceTo(plan(e)) <= tol();
}

bool KxDbStreet3D::isPlanar() const {
  assertReadEnabled();
  const auto axis = Street3dAxisOf(*this);
  return axis && axis->isPlanar();
}

// An added start vertex is skipped unless it is the only one: with 4 vertices and startVertexAdded
// set, the answer is vertices[1]. The height is dropped to 0. On an empty street the point is left
// as the caller passed it.
Zcad::ErrorStatus KxDbStreet3D::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (m_f.vertices.empty()) return Zcad::eOk;
  const std::size_t first = m_f.startVertexAdded != 0 && m_f.vertices.size() > 1 ? 1 : 0;
  const ZcGePoint3d p = m_f.vertices[first]->getVertex();
  point = ZcGePoint3d(p.x, p.y, 0.0);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStreet3D::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (m_f.vertices.empty()) return Zcad::eOk;
  // The end is found through numVerts(), not through the size of the list, and a result below 0 is
  // clamped to the first vertex.
  const int last = numVerts() - 1;
  const ZcGePoint3d p = m_f.vertices[static_cast<std::size_t>(last < 0 ? 0 : last)]->getVertex();
  point = ZcGePoint3d(p.x, p.y, 0.0);
  return Zcad::eOk;
}

// Parameters count the vertices of the axis polyline, not those of the street. A rounded corner
// takes two of them, so three vertices with a rounded middle one run from 0 to 3.
Zcad::ErrorStatus KxDbStreet3D::getStartParam(double& param) const { KXCV_STREET3D_AXIS_CALL(getStartParam(param)) }
Zcad::ErrorStatus KxDbStreet3D::getEndParam(double& param) const { KXCV_STREET3D_AXIS_CALL(getEndParam(param)) }
Zcad::ErrorStatus KxDbStreet3D::getPointAtParam(double param, ZcGePoint3d& point) const {
  KXCV_STREET3D_AXIS_CALL(getPointAtParam(param, point))
}
// The height is removed before the lookup, so (5, 3, 12) is searched for as (5, 3, 0) on the flat
// axis.
Zcad::ErrorStatus KxDbStreet3D::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KXCV_STREET3D_AXIS_CALL(getParamAtPoint(ZcGePoint3d(point.x, point.y, 0.0), param))
}
Zcad::ErrorStatus KxDbStreet3D::getDistAtParam(double param, double& dist) const {
  KXCV_STREET3D_AXIS_CALL(getDistAtParam(param, dist))
}
Zcad::ErrorStatus KxDbStreet3D::getParamAtDist(double dist, double& param) const {
  KXCV_STREET3D_AXIS_CALL(getParamAtDist(dist, param))
}
Zcad::ErrorStatus KxDbStreet3D::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  KXCV_STREET3D_AXIS_CALL(getDistAtPoint(point, dist))
}
Zcad::ErrorStatus KxDbStreet3D::getPointAtDist(double dist, ZcGePoint3d& point) const {
  KXCV_STREET3D_AXIS_CALL(getPointAtDist(dist, point))
}
Zcad::ErrorStatus KxDbStreet3D::getFirstDeriv(double param, ZcGeVector3d& deriv) const {
  KXCV_STREET3D_AXIS_CALL(getFirstDeriv(param, deriv))
}
Zcad::ErrorStatus KxDbStreet3D::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  KXCV_STREET3D_AXIS_CALL(getFirstDeriv(point, deriv))
}
Zcad::ErrorStatus KxDbStreet3D::getSecondDeriv(double param, ZcGeVector3d& deriv) const {
  KXCV_STREET3D_AXIS_CALL(getSecondDeriv(param, deriv))
}
Zcad::ErrorStatus KxDbStreet3D::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  KXCV_STREET3D_AXIS_CALL(getSecondDeriv(point, deriv))
}
Zcad::ErrorStatus KxDbStreet3D::getClosestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve, bool extend) const {
  KXCV_STREET3D_AXIS_CALL(getClosestPointTo(given, onCurve, extend))
}
Zcad::ErrorStatus KxDbStreet3D::getClosestPointTo(const ZcGePoint3d& given, const ZcGeVector3d& direction,
                                                  ZcGePoint3d& onCurve, bool extend) const {
  KXCV_STREET3D_AXIS_CALL(getClosestPointTo(given, direction, onCurve, extend))
}

#undef KXCV_STREET3D_AXIS_CALL
