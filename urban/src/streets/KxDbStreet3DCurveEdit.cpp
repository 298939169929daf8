// The 3D street's curve operations beyond the queries: new curves from its
// plan axis, splitting into new 3D streets, extending an end, and the
// intersections of the axis.
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"

#include <dbent/Polyline.h>
#include <dbent/Spline.h>
#include <ge/Plane.h>
#include <primitives/KxDb3dPolyline.h>

#include <cmath>
#include <memory>

using namespace kxcvgeom;

namespace {

// The returned pointer owns the axis. Null means that CreateAxesPoly did not report 1; the macro
// below turns that into eDegenerateGeometry and subentPtr into a null result.
std::unique_ptr<ZcDbPolyline> Street3dEditAxis(const KxDbStreet3D& s) {
  ZcDbPolyline* p = nullptr;
  if (s.CreateAxesPoly(p) != 1) return nullptr;
  return std::unique_ptr<ZcDbPolyline>(p);
}

// The tolerance is absolute: 2.0000000000001 counts as whole, 2.000001 does not.
bool Street3dEditWhole(double t) { return std::fabs(t - std::round(t)) <= 1e-12; }

}  // namespace

// The caller's output arguments go straight to the temporary axis, which is destroyed when the
// method returns. Intersections and offsets therefore concern the axis alone, not the street's
// outer lines.
#define KXCV_STREET3D_EDIT_AXIS(call)           \
  assertReadEnabled();                          \
  const auto axis = Street3dEditAxis(*this);    \
  if (!axis) return Zcad::eDegenerateGeometry;  \
  return axis->call;

Zcad::ErrorStatus KxDbStreet3D::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projected) const {
  KXCV_STREET3D_EDIT_AXIS(getOrthoProjectedCurve(plane, projected))
}
Zcad::ErrorStatus KxDbStreet3D::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                                  ZcDbCurve*& projected) const {
  KXCV_STREET3D_EDIT_AXIS(getProjectedCurve(plane, direction, projected))
}
Zcad::ErrorStatus KxDbStreet3D::getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const {
  KXCV_STREET3D_EDIT_AXIS(getOffsetCurves(distance, curves))
}
Zcad::ErrorStatus KxDbStreet3D::getSpline(ZcDbSpline*& spline) const { KXCV_STREET3D_EDIT_AXIS(getSpline(spline)) }
Zcad::ErrorStatus KxDbStreet3D::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  KXCV_STREET3D_EDIT_AXIS(getPlane(plane, planarity))
}
Zcad::ErrorStatus KxDbStreet3D::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                         ZcArray<Adesk::GsMarker>& markers) const {
  KXCV_STREET3D_EDIT_AXIS(getGsMarkersAtSubentPath(path, markers))
}
Zcad::ErrorStatus KxDbStreet3D::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                              Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  KXCV_STREET3D_EDIT_AXIS(intersectWith(other, type, points, thisMarker, otherMarker))
}
Zcad::ErrorStatus KxDbStreet3D::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                              ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                              Adesk::GsMarker otherMarker) const {
  KXCV_STREET3D_EDIT_AXIS(intersectWith(other, type, plane, points, thisMarker, otherMarker))
}

#undef KXCV_STREET3D_EDIT_AXIS

ZcDbEntity* KxDbStreet3D::subentPtr(const ZcDbFullSubentPath& path) const {
  assertReadEnabled();
  const auto axis = Street3dEditAxis(*this);
  return axis ? axis->subentPtr(path) : nullptr;
}

// The matrix is left exactly as the caller passed it, so it has to hold a usable value beforehand.
void KxDbStreet3D::getEcs(ZcGeMatrix3d&) const {}

Zcad::ErrorStatus KxDbStreet3D::getTransformedCopy(const ZcGeMatrix3d&, ZcDbEntity*&) const {
  return Zcad::eNotImplementedYet;
}

// Cuts the street at ascending axis parameters; i and j only move forward, so unsorted values
// would not be revisited. Three vertices with a rounded middle one, cut at 0.5, give the piece v0
// to cut and the piece cut, v1, v2. The new streets are handed over as raw pointers that the
// caller must take care of.
Zcad::ErrorStatus KxDbStreet3D::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& pieces) const {
  assertReadEnabled();
  pieces.removeAll();
  double endParam = 0.0;
  if (Zcad::ErrorStatus es = getEndParam(endParam); es != Zcad::eOk) return es;
  const int own = numVerts();
  const int count = vertexCount();
  // The next street vertex to hand out is i, and j is the axis parameter belonging to it. For a
  // rounded vertex j is the far end of its arc.
  int i = 0;
  double j = 0.0;
  // The clone's cross-section goes with it into the piece's own set.
  const auto carrySection = [&](KxDbStreet3D& piece, KxRsStreetVertex& v) {
    const int index = v.getSectionIndex();
    // An index outside the street's own set has no section to carry, so the clone keeps it
    // unchanged.
    if (index < 0 || index >= m_f.section.numSections()) return;
    KxRsStreetSection set = piece.m_f.section;
    v.setSectionIndex(set.appendSection(m_f.section.getSectionAt(index)));
    piece.m_f.section = set;
  };
  // The piece owns the vertex only once appendVertex returns 1; until then the unique_ptr keeps it
  // and frees it on failure. With retry set, a refusal drops the piece's first vertex and tries
  // once more.
  const auto append = [&](KxDbStreet3D& piece, std::unique_ptr<KxRsStreetVertex> v, bool retry) {
    carrySection(piece, *v);
    const int sectionIndex = v->getSectionIndex();
    if (piece.appendVertex(v.get()) == 1) {
      v.release();
      return;
    }
    if (!retry || piece.m_f.vertices.empty()) return;
    piece.removeFirstVertex();
    // The index is set again before the second attempt, so that the clone still points at the
    // section that carrySection put into this piece.
    v->setSectionIndex(sectionIndex);
    if (piece.appendVertex(v.get()) == 1) v.release();
  };
  // A clone of vertex at standing at the axis point of parameter t (at the
  // vertex itself for a whole parameter).
  const auto appendAt = [&](KxDbStreet3D& piece, int at, double t) {
    // Once every vertex has been handed out, i can equal the count, and there is nothing left to
    // clone.
    if (at < 0 || at >= count) return;
    std::unique_ptr<KxRsStreetVertex> v(m_f.vertices[static_cast<std::size_t>(at)]->clone());
    ZcGePoint3d P;
    if (getPointAtParam(t, P) != Zcad::eOk) return;
    // At a rounded corner a whole parameter lies on an end of the drawn arc. Taking the vertex
    // itself keeps the true corner, from which the rounding is built.
    if (Street3dEditWhole(t)) P = lift(plan(v->getVertex()));
    v->setVertex(ZcGePoint3d(P.x, P.y, 0.0));
    append(piece, std::move(v), false);
  };
  for (int k = 0; k <= params.length(); ++k) {
    const double pieceEnd = k < params.length() ? params[k] : endParam;
    auto piece = std::make_unique<KxDbStreet3D>();
    if (!layerId().isNull()) piece->setLayer(layerId());
    bool started = false;
    // Every piece but the first begins at the previous cut, with a clone of the vertex that
    // follows it.
    if (k >= 1) {
      appendAt(*piece, i, params[k - 1]);
      started = true;
    }
    // The comparison is strict, so a vertex lying exactly at the end of the piece is left to
    // appendAt below and is not added twice.
    while (i < own && pieceEnd > j) {
      append(*piece, std::unique_ptr<KxRsStreetVertex>(m_f.vertices[static_cast<std::size_t>(i)]->clone()), true);
      ++i;
      j += 1.0;
      // Here i is already the next vertex. Its rounding puts two vertices on the axis, so j takes
      // a second step; the last vertex has no rounding to count.
      if (i < own - 1 && m_f.vertices[static_cast<std::size_t>(i)]->getJoinType() == KxRsStreetVertex::kJoinRound)
        j += 1.0;
      started = true;
    }
    // This happens only for the first piece, when the first cut is at parameter 0 or below and no
    // vertex lies before it.
    if (!started) continue;
    appendAt(*piece, i, pieceEnd);
    if (piece->m_f.vertices.empty()) continue;
    pieces.append(piece.release());
  }
  return Zcad::eOk;
}

// The points must follow each other along the street, because their parameters are passed on in
// the given order. The first point without a parameter ends the call before pieces is touched.
Zcad::ErrorStatus KxDbStreet3D::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& pieces) const {
  assertReadEnabled();
  ZcGeDoubleArray params;
  for (int i = 0; i < points.length(); ++i) {
    double t = 0.0;
    if (Zcad::ErrorStatus es = getParamAtPoint(points[i], t); es != Zcad::eOk) return es;
    params.append(t);
  }
  return getSplitCurves(params, pieces);
}

// The 3D axis serves as a scratch curve: it is extended to param, and its new end point goes to
// the overload below, which changes the street. With an end parameter of 3, the value 3.5 moves
// the end. A value inside the range changes nothing, even if the scratch curve accepts it.
Zcad::ErrorStatus KxDbStreet3D::extend(double param) {
  assertReadEnabled();
  KxDb3dPolyline* axis = nullptr;
  if (CreateAxes3DPoly(axis) != 1) return Zcad::eDegenerateGeometry;
  std::unique_ptr<KxDb3dPolyline> held(axis);
  double start = 0.0, end = 0.0;
  getStartParam(start);
  getEndParam(end);
  if (Zcad::ErrorStatus es = held->extend(param); es != Zcad::eOk) return es;
  ZcGePoint3d p;
  if (param < start) {
    held->getStartPoint(p);
    return extend(true, p);
  }
  if (param > end) {
    held->getEndPoint(p);
    return extend(false, p);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStreet3D::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  // Without write access the call reports eOk and changes nothing.
  if (!isWriteEnabled()) return Zcad::eOk;
  const int count = vertexCount();
  if (count == 0) return Zcad::eOk;
  double t = 0.0;
  // The vertex moves only if the point is not on the axis yet, which shows as eInvalidInput. For
  // the end, an added end vertex is passed over: of 5 vertices with one added, index 3 is moved.
  if (getParamAtPoint(toPoint, t) == Zcad::eInvalidInput) {
    const int at = extendStart ? 0 : count - 1 - (m_f.endVertexAdded != 0 ? 1 : 0);
    if (at >= 0) m_f.vertices[static_cast<std::size_t>(at)]->setVertex(ZcGePoint3d(toPoint.x, toPoint.y, 0.0));
  }
  searchJunctions();
  return Zcad::eOk;
}
