// KxDb3dPolyline: the host curve and entity protocol. Most queries are the
// embedded plan polyline's; points at parameters, closest points, snap points
// and intersections are lifted into 3D with the interpolated elevation, and
// offsets and splits give new 3D polylines.
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxObEmbeddedPolyline.h>

#include <db/Extents.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>

// --- forwarded queries ---

bool KxDb3dPolyline::isClosed() const { return kxob::askPolyline(*this, m_polyline).isClosed(); }

bool KxDb3dPolyline::isPeriodic() const { return kxob::askPolyline(*this, m_polyline).isPeriodic(); }

// Planarity is judged on the plan polyline alone, so the vertex elevations take no part in the
// answer, nor in the plane that getPlane gives.
bool KxDb3dPolyline::isPlanar() const { return kxob::askPolyline(*this, m_polyline).isPlanar(); }

Zcad::ErrorStatus KxDb3dPolyline::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  return kxob::askPolyline(*this, m_polyline).getPlane(plane, planarity);
}

Zcad::ErrorStatus KxDb3dPolyline::getStartParam(double& param) const {
  return kxob::askPolyline(*this, m_polyline).getStartParam(param);
}

Zcad::ErrorStatus KxDb3dPolyline::getEndParam(double& param) const {
  return kxob::askPolyline(*this, m_polyline).getEndParam(param);
}

// The z here is the plan polyline's own. The elevation at an end comes from getPointAtParam,
// called with the parameter from getStartParam or getEndParam.
Zcad::ErrorStatus KxDb3dPolyline::getStartPoint(ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_polyline).getStartPoint(point);
}

Zcad::ErrorStatus KxDb3dPolyline::getEndPoint(ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_polyline).getEndPoint(point);
}

Zcad::ErrorStatus KxDb3dPolyline::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  return kxob::askPolyline(*this, m_polyline).getParamAtPoint(point, param);
}

// Distances are measured along the plan curve, so a climb adds no length: a straight segment from
// (0,0) to (3,4) counts 5, even if its ends have elevations 0 and 12 and the sloping length is 13.
Zcad::ErrorStatus KxDb3dPolyline::getDistAtParam(double param, double& dist) const {
  return kxob::askPolyline(*this, m_polyline).getDistAtParam(param, dist);
}

// This is the inverse of getDistAtParam and has to measure the same plan length. Moving only one
// of the pair to sloping lengths would stop the two from agreeing.
Zcad::ErrorStatus KxDb3dPolyline::getParamAtDist(double dist, double& param) const {
  return kxob::askPolyline(*this, m_polyline).getParamAtDist(dist, param);
}

Zcad::ErrorStatus KxDb3dPolyline::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  return kxob::askPolyline(*this, m_polyline).getDistAtPoint(point, dist);
}

Zcad::ErrorStatus KxDb3dPolyline::getPointAtDist(double dist, ZcGePoint3d& point) const {
  return kxob::askPolyline(*this, m_polyline).getPointAtDist(dist, point);
}

// The derivative is the plan curve's, so it gives the direction in plan and carries nothing of the
// slope between vertex elevations.
Zcad::ErrorStatus KxDb3dPolyline::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  return kxob::askPolyline(*this, m_polyline).getFirstDeriv(param, firstDeriv);
}

Zcad::ErrorStatus KxDb3dPolyline::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  return kxob::askPolyline(*this, m_polyline).getFirstDeriv(point, firstDeriv);
}

Zcad::ErrorStatus KxDb3dPolyline::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  return kxob::askPolyline(*this, m_polyline).getSecondDeriv(param, secDeriv);
}

Zcad::ErrorStatus KxDb3dPolyline::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const {
  return kxob::askPolyline(*this, m_polyline).getSecondDeriv(point, secDeriv);
}

Zcad::ErrorStatus KxDb3dPolyline::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  return kxob::askPolyline(*this, m_polyline).getOrthoProjectedCurve(plane, projCrv);
}

Zcad::ErrorStatus KxDb3dPolyline::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                                    ZcDbCurve*& projCrv) const {
  return kxob::askPolyline(*this, m_polyline).getProjectedCurve(plane, projDir, projCrv);
}

Zcad::ErrorStatus KxDb3dPolyline::getSpline(ZcDbSpline*& spline) const {
  return kxob::askPolyline(*this, m_polyline).getSpline(spline);
}

// The curve is built from the plan polyline, so calculations made on it do not see the vertex
// elevations.
Zcad::ErrorStatus KxDb3dPolyline::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol) const {
  return kxob::askPolyline(*this, m_polyline).getZcGeCurve(pGeCurve, tol);
}

// Extending alters the plan polyline, hence changePolyline here where the queries use askPolyline.
Zcad::ErrorStatus KxDb3dPolyline::extend(double newParam) {
  return kxob::changePolyline(*this, m_polyline).extend(newParam);
}

Zcad::ErrorStatus KxDb3dPolyline::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  return kxob::changePolyline(*this, m_polyline).extend(extendStart, toPoint);
}

// This is the area enclosed in plan: a 10 by 10 square gives 100 whatever elevations its vertices
// have.
Zcad::ErrorStatus KxDb3dPolyline::getArea(double& area) const {
  return kxob::askPolyline(*this, m_polyline).getArea(area);
}

Zcad::ErrorStatus KxDb3dPolyline::transformBy(const ZcGeMatrix3d& xform) {
  // The vertex elevations are absolute values: no transformation changes them.
  return kxob::changePolyline(*this, m_polyline).transformBy(xform);
}

Zcad::ErrorStatus KxDb3dPolyline::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  return kxob::askPolyline(*this, m_polyline).getTransformedCopy(xform, pEnt);
}

Zcad::ErrorStatus KxDb3dPolyline::getGeomExtents(ZcDbExtents& extents) const {
  return kxob::askPolyline(*this, m_polyline).getGeomExtents(extents);
}

void KxDb3dPolyline::getEcs(ZcGeMatrix3d& retVal) const { kxob::askPolyline(*this, m_polyline).getEcs(retVal); }

ZcDbEntity* KxDb3dPolyline::subentPtr(const ZcDbFullSubentPath& id) const {
  return kxob::askPolyline(*this, m_polyline).subentPtr(id);
}

// Subentity paths and markers are numbered by the plan polyline. This method, subentPtr and
// getSubentPathsAtGsMarker must keep asking the same object, or a path obtained from one would not
// fit the others.
Zcad::ErrorStatus KxDb3dPolyline::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                           ZcArray<Adesk::GsMarker>& gsMarkers) const {
  return kxob::askPolyline(*this, m_polyline).getGsMarkersAtSubentPath(subPath, gsMarkers);
}

Zcad::ErrorStatus KxDb3dPolyline::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                           const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                                           int& numPaths, ZcDbFullSubentPath*& subentPaths,
                                                           int numInserts, ZcDbObjectId* entAndInsertStack) const {
  return kxob::askPolyline(*this, m_polyline)
      .getSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, numPaths, subentPaths, numInserts,
                                entAndInsertStack);
}

Zcad::ErrorStatus KxDb3dPolyline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                const ZcGePlane& projPlane, ZcGePoint3dArray& points,
                                                Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  return kxob::askPolyline(*this, m_polyline)
      .intersectWith(pEnt, intType, projPlane, points, thisGsMarker, otherGsMarker);
}

Zcad::ErrorStatus KxDb3dPolyline::boundingBoxIntersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                           ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                                           Adesk::GsMarker otherGsMarker) const {
  return kxob::askPolyline(*this, m_polyline)
      .boundingBoxIntersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker);
}

// --- answers lifted into 3D ---

Zcad::ErrorStatus KxDb3dPolyline::getPointAtParam(double param, ZcGePoint3d& point) const {
  // This group uses m_polyline directly instead of going through askPolyline, so each method
  // asserts read access itself.
  assertReadEnabled();
  // The plan answer goes into a local point, which leaves the caller's point untouched when the
  // query fails.
  ZcGePoint3d pt;
  const Zcad::ErrorStatus es = m_polyline.getPointAtParam(param, pt);
  if (es != Zcad::eOk) return es;
  // Only z is replaced. The same parameter serves the plan point and the elevation, so both
  // describe the same place on the curve.
  point.set(pt.x, pt.y, elevationAtParam(param));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                    bool extend) const {
  assertReadEnabled();
  ZcGePoint3d pt;
  // Nearness is decided against the plan curve, before any lifting. The result is therefore the
  // lifted image of the closest plan point, which need not be the closest point of the sloping 3D
  // line.
  const Zcad::ErrorStatus es = m_polyline.getClosestPointTo(givenPnt, pt, extend);
  if (es != Zcad::eOk) return es;
  // The elevation is looked up with the point found on the plan curve, not with givenPnt, which
  // may lie well off it.
  pointOnCurve.set(pt.x, pt.y, elevationAtPoint(pt));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                                    ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  ZcGePoint3d pt;
  const Zcad::ErrorStatus es = m_polyline.getClosestPointTo(givenPnt, direction, pt, extend);
  if (es != Zcad::eOk) return es;
  pointOnCurve.set(pt.x, pt.y, elevationAtPoint(pt));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolyline::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                 const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                 const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                 ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  // The plan's snap points are collected apart from the caller's array, so the loop below handles
  // just the new ones and leaves earlier entries of snapPoints alone.
  ZcGePoint3dArray found;
  m_polyline.getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, found, geomIds);
  for (const ZcGePoint3d& snap : found) {
    ZcGePoint3d onCurve;
    // Without a closest point there is no telling whether the snap lies on the curve, so it is
    // left out.
    if (m_polyline.getClosestPointTo(snap, onCurve, false) != Zcad::eOk) continue;
    // A snap that is its own closest point lies on the curve and is lifted: the midpoint (5,0) of
    // a segment from (0,0) to (10,0) maps to itself. An arc centre maps to a point one radius away
    // and fails the test. Because the curve is not extended for the search, a snap beyond an open
    // end also counts as off the curve.
    if (onCurve.isEqualTo(snap, ZcGeContext::gTol))
      snapPoints.append(ZcGePoint3d(snap.x, snap.y, elevationAtPoint(onCurve)));
    else
      snapPoints.append(snap);  // off the curve (an arc centre): as the plan gives it
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolyline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                                Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  // The status is held until after the loop, so points already in the array are lifted even when
  // the host reports a failure.
  const Zcad::ErrorStatus es = m_polyline.intersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker);
  // Every point, the caller's own included, takes the elevation at its
  // parameter on the plan curve (0 where the plan curve has none for it).
  for (ZcGePoint3d& p : points) p.z = elevationAtPoint(p);
  return es;
}

// --- offsets and splits ---

// The host's offsets and split pieces of a lightweight polyline are
// lightweight polylines; anything else would be left as the host gave it.

Zcad::ErrorStatus KxDb3dPolyline::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  // The host appends its curves after whatever the caller had in the array.
  const int first = offsetCurves.length();
  // Any host failure is reported as kMadeCurvesFailed; the host's own code is not passed on.
  if (m_polyline.getOffsetCurves(offsetDist, offsetCurves) != Zcad::eOk) return kxob::kMadeCurvesFailed;
  // With 2 entries from the caller and 3 new curves, first is 2, the length is 5 and count is 3. A
  // count of 0 matches neither branch below and returns eOk.
  const int count = offsetCurves.length() - first;
  // Each vertex of the lifted curve takes the elevation at its closest point
  // on this plan curve; a vertex without one keeps what setPolyline gave it.
  auto reinterpolate = [this](KxDb3dPolyline& curve, const ZcDbPolyline& plan) {
    const int n = static_cast<int>(plan.numVerts());
    for (int i = 0; i < n; ++i) {
      ZcGePoint3d vertex;
      plan.getPointAt(static_cast<unsigned int>(i), vertex);
      ZcGePoint3d closest;
      // An offset vertex lies beside the source curve, not on it, so it is matched by closest
      // point and not by parameter lookup. The search does not extend the curve, so a vertex
      // beyond an open end takes the elevation of a point on the curve itself.
      if (m_polyline.getClosestPointTo(vertex, closest, false) != Zcad::eOk) continue;
      // The write by index needs m_elevations to hold an entry for each plan vertex, so this may
      // run only after setPolyline.
      curve.m_elevations[i] = elevationAtPoint(closest);
    }
  };
  if (count == 1) {
    ZcDbPolyline* plan = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(offsetCurves[first]));
    if (plan == nullptr) return Zcad::eOk;
    // Copying this object brings its elevations along, which the equal vertex count case below
    // depends on.
    auto* curve = new KxDb3dPolyline(*this);
    curve->setPolyline(plan);
    // The same vertex count keeps the copied elevations vertex by vertex.
    if (plan->numVerts() != m_polyline.numVerts()) reinterpolate(*curve, *plan);
    // The host's curve can go only once reinterpolate has read its vertices. Its slot in the array
    // is overwritten just below, so no deleted pointer stays behind.
    delete plan;
    curve->setPropertiesFrom(this);
    offsetCurves[first] = curve;
    return Zcad::eOk;
  }
  if (count > 1) {
    ZcDbVoidPtrArray made;
    for (int c = first; c < offsetCurves.length(); ++c) {
      ZcDbPolyline* plan = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(offsetCurves[c]));
      // A curve that is not a lightweight polyline is passed on as it is, in its place in the
      // sequence.
      if (plan == nullptr) {
        made.append(offsetCurves[c]);
        continue;
      }
      auto* curve = new KxDb3dPolyline(*this);
      curve->setPolyline(plan);
      // With several curves the vertex count proves nothing: one with 4 vertices cut from the
      // offset of a 4 vertex source may start at a different place. Elevations are therefore
      // looked up every time.
      reinterpolate(*curve, *plan);
      delete plan;
      curve->setPropertiesFrom(this);
      made.append(curve);
    }
    offsetCurves = made;
  }
  return Zcad::eOk;
}

namespace {

// Lifts the host's split pieces, entries `first` on of `curves`, into 3D
// polylines in place; the entries before `first` are the caller's and stay.
Zcad::ErrorStatus LiftPieces(const KxDb3dPolyline& source, const ZcDbPolyline& plan, ZcDbVoidPtrArray& curves,
                             int first) {
  for (int c = first; c < curves.length(); ++c) {
    ZcDbPolyline* piece = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(curves[c]));
    if (piece == nullptr) continue;
    // The copy starts with the source's elevations, which belong to the whole curve and not to
    // this piece, so the loop below gives each vertex a value of its own.
    auto* curve = new KxDb3dPolyline(source);
    curve->setPolyline(piece);
    const int n = static_cast<int>(piece->numVerts());
    curve->reset(n);
    for (int i = 0; i < n; ++i) {
      ZcGePoint3d vertex;
      piece->getPointAt(static_cast<unsigned int>(i), vertex);
      double param = 0.0;
      // Split vertices lie on the source's plan curve, so a direct parameter lookup serves here.
      // The plan passed in must be the source's own, since the parameter found on it is handed to
      // source.elevationAtParam. A vertex with no parameter gets 0.
      curve->setElevationAt(static_cast<unsigned int>(i),
                            plan.getParamAtPoint(vertex, param) == Zcad::eOk ? source.elevationAtParam(param) : 0.0);
    }
    delete piece;
    curve->setLayer(source.layerId());
    curves[c] = curve;
  }
  return Zcad::eOk;
}

}  // namespace

Zcad::ErrorStatus KxDb3dPolyline::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  const int first = curveSegments.length();
  if (m_polyline.getSplitCurves(params, curveSegments) != Zcad::eOk) return kxob::kMadeCurvesFailed;
  // Splitting a three vertex polyline at 1.5 gives one piece ending and one starting at that
  // point. Both look up the elevation at the same parameter, so the pieces still meet in z.
  return LiftPieces(*this, m_polyline, curveSegments, first);
}

Zcad::ErrorStatus KxDb3dPolyline::getSplitCurves(const ZcGePoint3dArray& points,
                                                 ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  const int first = curveSegments.length();
  // Unlike the overload taking parameters, this one returns the host's own status on failure.
  if (const Zcad::ErrorStatus es = m_polyline.getSplitCurves(points, curveSegments); es != Zcad::eOk) return es;
  return LiftPieces(*this, m_polyline, curveSegments, first);
}
