// The curve operations of a net that hand out new geometry: the working
// plan polyline, intersections, splits, offsets, projections, and the span
// under a point.
#include "KxDbNet.h"

#include "KxDbVertex.h"
#include "KxNtGeometry.h"

#include <dbent/Circle.h>
#include <dbent/Hatch.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <primitives/KxDb3dPolyline.h>

#include <cmath>
#include <memory>

// Plane, intersection, split and projected-curve queries are answered by building a temporary
// working polyline from the net on each call and passing the question to it, so they follow the
// net's current state. The working polyline has its own parameters: a net parameter goes through
// convertParamToLocal first, while points are passed on as they are. Offsetting takes another
// path, moving the vertices of a copied net, so its result is again a net. segmentIndex stays with
// the net's own parameters and gives the elevation and grade queries their span.
int KxDbNet::getPolyline(ZcDbPolyline& poly, ZcArray<int>* vertexFlags, ZcArray<int>* pipeFlags) const {
  KxDb3dPolyline working(1.0, 0.0);
  const int plain = get3dPolyline(working, vertexFlags, pipeFlags);
  // Discards whatever the caller's polyline held. The loop copies only plan points and bulges, so
  // the elevations of the working polyline do not reach it.
  poly.reset(false, 0);
  const ZcDbPolyline* plan = working.polyline();
  for (unsigned int i = 0; i < plan->numVerts(); ++i) {
    ZcGePoint2d p;
    double bulge = 0.0;
    plan->getPointAt(i, p);
    plan->getBulgeAt(i, bulge);
    poly.addVertexAt(i, p, bulge, -1.0, -1.0);
  }
  return plain;
}

Zcad::ErrorStatus KxDbNet::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  KxDb3dPolyline poly(1.0, 0.0);
  get3dPolyline(poly);
  return poly.getPlane(plane, planarity);
}

Zcad::ErrorStatus KxDbNet::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                         Adesk::GsMarker, Adesk::GsMarker) const {
  if (pEnt == nullptr) return Zcad::eInvalidInput;
  KxDb3dPolyline poly(1.0, 0.0);
  get3dPolyline(poly);
  const ZcDbEntity* other = pEnt;
  // A 3D polyline is replaced by its planar polyline, so both sides are compared in plan.
  if (const KxDb3dPolyline* other3d = KxDb3dPolyline::cast(pEnt); other3d != nullptr) other = other3d->polyline();
  return poly.polyline()->intersectWith(other, intType, ZcGePlane::kXYPlane, points, 0, 0);
}

Zcad::ErrorStatus KxDbNet::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  KxDb3dPolyline poly(1.0, 0.0);
  ZcArray<int> flags, pipes;
  get3dPolyline(poly, &flags, &pipes);
  ZcGeDoubleArray local;
  for (int i = 0; i < params.length(); ++i) local.append(convertParamToLocal(params[i], poly, flags, pipes));
  return poly.getSplitCurves(local, curveSegments);
}

Zcad::ErrorStatus KxDbNet::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const {
  KxDb3dPolyline poly(1.0, 0.0);
  get3dPolyline(poly);
  return poly.getSplitCurves(points, curveSegments);
}

Zcad::ErrorStatus KxDbNet::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  // A zero offset succeeds without appending anything, so eOk does not promise a new curve.
  if (std::fabs(offsetDist) < 1e-10) return Zcad::eOk;
  std::unique_ptr<ZcDbEntity> offset(kxobGetOffsetPoly(&m_polyline, offsetDist));
  const auto* plan = ZcDbPolyline::cast(offset.get());
  // Offset points are matched to the net's vertices by index, so an offset that gained or lost
  // vertices cannot be applied.
  if (plan == nullptr || plan->numVerts() != m_polyline.numVerts()) return Zcad::eInvalidInput;
  auto copy = std::make_unique<KxDbNet>();
  if (copy->copyFrom(this) != Zcad::eOk) return Zcad::eInvalidInput;
  for (int i = 0; i < copy->numVerts(); ++i) {
    ZcGePoint2d p;
    plan->getPointAt(static_cast<unsigned int>(i), p);
    copy->setPointAt(i, p);
  }
  // Ownership passes to the caller here; on the earlier returns the unique_ptr frees the copy.
  offsetCurves.append(copy.release());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNet::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d&, double offsetDist,
                                                           ZcDbVoidPtrArray& offsetCurves) const {
  return getOffsetCurves(offsetDist, offsetCurves);
}

Zcad::ErrorStatus KxDbNet::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                             ZcDbCurve*& projCrv) const {
  ZcDbPolyline poly;
  getPolyline(poly);
  return poly.getProjectedCurve(plane, projDir, projCrv);
}

void KxDbNet::projection(const ZcArray<ZcDbEntity*>& entities, ZcArray<ZcDbEntity*>& flattened) {
  flattened.setLogicalLength(0);
  const ZcGeMatrix3d flatten = ZcGeMatrix3d::projection(ZcGePlane::kXYPlane, ZcGeVector3d::kZAxis);
  for (int i = 0; i < entities.length(); ++i) {
    if (entities[i] == nullptr) continue;
    // The sources stay untouched and the caller receives the clones. Skipped entries leave no gap,
    // so indexes in the two arrays may differ.
    auto* clone = ZcDbEntity::cast(entities[i]->clone());
    if (clone == nullptr) continue;
    clone->transformBy(flatten);
    if (auto* pl = ZcDbPolyline::cast(clone)) pl->setElevation(0.0);
    else if (auto* circle = ZcDbCircle::cast(clone)) {
      ZcGePoint3d c = circle->center();
      c.z = 0.0;
      circle->setCenter(c);
    } else if (auto* hatch = ZcDbHatch::cast(clone)) hatch->setElevation(0.0);
    flattened.append(clone);
  }
}

int KxDbNet::segmentIndex(const ZcGePoint3d& point) const {
  double param = 0.0;
  if (getParamAtPoint(point, param) != Zcad::eOk || param < 0.0) {
    ZcGePoint3d closest;
    if (getClosestPointTo(point, closest, false) != Zcad::eOk) return -1;
    closest.z = 0.0;
    if (getParamAtPoint(closest, param) != Zcad::eOk || param < 0.0) return -1;
  }
  const int n = numVerts();
  const int k = static_cast<int>(std::floor(param));
  // The end vertex belongs to the last span: with 4 vertices, parameter 3.0 gives 2. A single
  // vertex gives -1, so callers must test for a negative index.
  return k >= n - 1 ? n - 2 : k;
}
