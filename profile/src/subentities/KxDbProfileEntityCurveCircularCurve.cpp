// The circular curve as a host curve: the protocol answered by the
// station-elevation arc (parameters are its angles, mirrored for a
// clockwise curve so that they grow from the start point), mapped into the
// drawing through the owner view; offsets, splits, extension, intersection
// and transformation.
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityTangent.h"
#include "KxPfViewMapping.h"
#include "SubEntitySupport.h"

#include "KxPfViewFrame.h"

#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>

#include <cmath>

namespace {

// The arc work happens in a flat plane with station as x, elevation as y and z fixed at 0, so
// points are lifted and flattened at its border by this pair of helpers.
ZcGePoint3d CvPoint3d(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }
ZcGePoint2d CvPoint2d(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

// Builds a fresh arc in station-elevation coordinates on each call. It is a copy: changing it, as
// the extend methods do, leaves the curve untouched until the new angles are passed to set(). A
// ZcDbArc runs counter-clockwise from its start angle to its end angle, so for a clockwise curve
// the arc's start is the curve's end. This is why the methods below mirror parameters, distances
// and angles when m_clockWise is not 0.
ZcDbArc CvArcOf(const KxDbProfileEntityCurveCircular& curve) {
  ZcDbArc arc;
  curve.getDbArc(arc);
  return arc;
}

}  // namespace

bool KxDbProfileEntityCurveCircular::isClosed() const {
  assertReadEnabled();
  return m_start.isEqualTo(m_end);
}

bool KxDbProfileEntityCurveCircular::isPeriodic() const {
  assertReadEnabled();
  return false;
}

// Judged on the mapped drawing points, not on the station-elevation arc: start, end and centre
// must share exactly the same z, with no tolerance. If those points cannot be obtained the answer
// is true.
bool KxDbProfileEntityCurveCircular::isPlanar() const {
  assertReadEnabled();
  ZcGePoint3d s, e, c;
  if (getAcadPoints(s, e, c) != Zcad::eOk) return true;
  return s.z == e.z && e.z == c.z;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  return CvArcOf(*this).getPlane(plane, planarity);
}

// No mirroring is needed for either end parameter. The mirrored value e - (param - s) swaps s and
// e, so the range stays s to e in both directions while s still names the curve's own start point.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getStartParam(double& param) const {
  assertReadEnabled();
  return CvArcOf(*this).getStartParam(param);
}
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getEndParam(double& param) const {
  assertReadEnabled();
  return CvArcOf(*this).getEndParam(param);
}
// Uses the stored point rather than the arc, so the direction of the curve is already right and
// only the mapping into the drawing remains. The end point works the same way.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = kxpfGetAcadPoint(m_start, ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = kxpfGetAcadPoint(m_end, ownerView());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  const ZcDbArc arc = CvArcOf(*this);
  if (m_clockWise != 0) {
    double s = 0.0, e = 0.0;
    arc.getStartParam(s);
    arc.getEndParam(e);
    // Reflects the parameter within the arc's range. With s = 1 and e = 3 on a clockwise curve, 1
    // becomes 3, which is the arc's end and the curve's start, and 1.5 becomes 2.5. The formula is
    // its own inverse, so getParamAtPoint can use it unchanged in the other direction.
    param = e - (param - s);
  }
  ZcGePoint3d p;
  const Zcad::ErrorStatus es = arc.getPointAtParam(param, p);
  // The caller's point is written only on success; on failure it keeps its old value.
  if (es == Zcad::eOk) point = kxpfGetAcadPoint(CvPoint2d(p), ownerView());
  return es;
}

// The inverse of getPointAtParam: the drawing point is first taken back to station and elevation,
// the arc gives its own parameter, and only then is that mirrored for a clockwise curve. The
// mirroring must come after the lookup because the arc knows nothing of the curve's direction.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const ZcDbArc arc = CvArcOf(*this);
  const Zcad::ErrorStatus es = arc.getParamAtPoint(CvPoint3d(kxpfGetStElPoint(point, ownerView())), param);
  if (es == Zcad::eOk && m_clockWise != 0) {
    double s = 0.0, e = 0.0;
    arc.getStartParam(s);
    arc.getEndParam(e);
    param = e - (param - s);
  }
  return es;
}

// Needs no mirroring although the curve may be clockwise. Parameter and distance both count from
// the curve's start, and on a circle equal angles give equal lengths. With radius 100 and a range
// of 0 to 2, parameter 0.5 lies 50 along the curve whichever way it runs. Mirroring only one of
// the two here would break the agreement with getPointAtDist. The same holds for getParamAtDist.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  return CvArcOf(*this).getDistAtParam(param, dist);
}
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  return CvArcOf(*this).getParamAtDist(dist, param);
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getPointAtDist(double dist, ZcGePoint3d& point) const {
  assertReadEnabled();
  // The arc measures from its own start, which is the far end of a clockwise curve. With a full
  // length of 200, a distance of 50 from the curve's start is 150 along the arc. This relies on
  // lengthFull() measuring the same station-elevation arc.
  if (m_clockWise != 0) dist = lengthFull() - dist;
  ZcGePoint3d p;
  const Zcad::ErrorStatus es = CvArcOf(*this).getPointAtDist(dist, p);
  if (es == Zcad::eOk) point = kxpfGetAcadPoint(CvPoint2d(p), ownerView());
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  assertReadEnabled();
  const Zcad::ErrorStatus es =
      CvArcOf(*this).getDistAtPoint(CvPoint3d(kxpfGetStElPoint(point, ownerView())), dist);
  // A point fixes a place on the arc, so here the resulting distance is turned round, not the
  // input. The value is left alone when the lookup failed.
  if (es == Zcad::eOk && m_clockWise != 0) dist = lengthFull() - dist;
  return es;
}

// Derivatives by parameter follow the clockwise mirroring of the parameter.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getFirstDeriv(double param, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  const ZcDbArc arc = CvArcOf(*this);
  if (m_clockWise != 0) {
    double s = 0.0, e = 0.0;
    arc.getStartParam(s);
    arc.getEndParam(e);
    param = e - (param - s);
  }
  ZcGeVector3d d;
  const Zcad::ErrorStatus es = arc.getFirstDeriv(param, d);
  if (es != Zcad::eOk) return es;
  deriv = kxpfGetAcadVector(ZcGeVector2d(d.x, d.y), ownerView());
  // The chain rule: the arc is evaluated at e - (param - s), whose derivative by param is -1, so
  // the tangent changes sign and points the way the curve runs.
  if (m_clockWise != 0) deriv = -deriv;
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getSecondDeriv(double param, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  const ZcDbArc arc = CvArcOf(*this);
  if (m_clockWise != 0) {
    double s = 0.0, e = 0.0;
    arc.getStartParam(s);
    arc.getEndParam(e);
    param = e - (param - s);
  }
  ZcGeVector3d d;
  const Zcad::ErrorStatus es = arc.getSecondDeriv(param, d);
  if (es != Zcad::eOk) return es;
  // Not negated for a clockwise curve: reversing the parameter keeps the
  // second derivative, and the negated vector would point the curvature away
  // from the centre, a wrong derivative.
  deriv = kxpfGetAcadVector(ZcGeVector2d(d.x, d.y), ownerView());
  return es;
}

// The point already fixes the place on the arc, so no parameter is mirrored; only the direction of
// the tangent has to be turned for a clockwise curve.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  ZcGeVector3d d;
  const Zcad::ErrorStatus es =
      CvArcOf(*this).getFirstDeriv(CvPoint3d(kxpfGetStElPoint(point, ownerView())), d);
  if (es != Zcad::eOk) return es;
  deriv = kxpfGetAcadVector(ZcGeVector2d(d.x, d.y), ownerView());
  if (m_clockWise != 0) deriv = -deriv;
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getSecondDeriv(const ZcGePoint3d& point,
                                                                ZcGeVector3d& deriv) const {
  assertReadEnabled();
  ZcGeVector3d d;
  const Zcad::ErrorStatus es =
      CvArcOf(*this).getSecondDeriv(CvPoint3d(kxpfGetStElPoint(point, ownerView())), d);
  if (es != Zcad::eOk) return es;
  // Not negated for a clockwise curve (as by parameter): the curvature points
  // to the centre whichever way the curve runs.
  deriv = kxpfGetAcadVector(ZcGeVector2d(d.x, d.y), ownerView());
  return es;
}

// Nearness is measured in station and elevation, because the search runs on the arc before the
// result is mapped back to the drawing. With extend set, the arc may answer with a point beyond
// its ends. The output point is untouched on failure.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& closest,
                                                                   bool extend) const {
  assertReadEnabled();
  ZcGePoint3d p;
  const Zcad::ErrorStatus es =
      CvArcOf(*this).getClosestPointTo(CvPoint3d(kxpfGetStElPoint(point, ownerView())), p, extend);
  if (es == Zcad::eOk) closest = kxpfGetAcadPoint(CvPoint2d(p), ownerView());
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getClosestPointTo(const ZcGePoint3d& point, const ZcGeVector3d&,
                                                                   ZcGePoint3d& closest, bool extend) const {
  return getClosestPointTo(point, closest, extend);
}

// Turns plain arcs made by the arc's own offset and split calls into curves of this class, in
// place. The array's slots own their objects: each arc is deleted once its replacement is built,
// and the caller then owns the replacement. An empty array gives status 150, so an operation that
// yields nothing is not reported as eOk.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::replaceArcs(ZcDbVoidPtrArray& curves) const {
  if (curves.isEmpty()) return static_cast<Zcad::ErrorStatus>(150);
  for (int i = 0; i < curves.length(); ++i) {
    ZcDbArc* arc = ZcDbArc::cast(static_cast<ZcDbEntity*>(curves[i]));
    // An object that is not an arc stays in its slot as it is and remains the caller's to free.
    if (arc == nullptr) continue;
    double a = arc->startAngle(), b = arc->endAngle();
    // The constructor takes the angles in the curve's running order, while the arc holds them
    // counter-clockwise. A clockwise piece from an arc of 0.5 to 1.5 therefore starts at 1.5 and
    // ends at 0.5.
    if (m_clockWise != 0) std::swap(a, b);
    auto* piece = new KxDbProfileEntityCurveCircular(CvPoint2d(arc->center()), arc->radius(), a, b, m_clockWise);
    piece->setSegmentCount(m_segmentCount);
    piece->setOwnerView(ownerView());
    // The six block slots, the segment count and the owner view are not part of an arc, so they
    // must be copied by hand or the new piece would lose them. A further block type needs this
    // bound raised.
    for (int k = 0; k < 6; ++k) piece->setBlockByType(static_cast<BlockType>(k), m_block[k]);
    delete arc;
    curves[i] = piece;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  // Results are gathered in a local array first, so that replaceArcs converts only the new arcs
  // and never touches objects the caller already had in curves.
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = CvArcOf(*this).getOffsetCurves(distance, pieces); es != Zcad::eOk) return es;
  const Zcad::ErrorStatus es = replaceArcs(pieces);
  curves.append(pieces);
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal,
                                                                                 double distance,
                                                                                 ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = CvArcOf(*this).getOffsetCurvesGivenPlaneNormal(normal, distance, pieces);
      es != Zcad::eOk)
    return es;
  const Zcad::ErrorStatus es = replaceArcs(pieces);
  curves.append(pieces);
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getSplitCurves(const ZcGeDoubleArray& params,
                                                                ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  const ZcDbArc arc = CvArcOf(*this);
  ZcGeDoubleArray mirrored;
  double s = 0.0, e = 0.0;
  arc.getStartParam(s);
  arc.getEndParam(e);
  // Parameters arrive in the curve's mirrored sense and are turned into the arc's own before the
  // split. With a range of 0 to 2 on a clockwise curve, a split at 0.5 is made at 1.5 on the arc.
  for (double p : params) mirrored.append(m_clockWise != 0 ? e - (p - s) : p);
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = arc.getSplitCurves(mirrored, pieces); es != Zcad::eOk) return es;
  const Zcad::ErrorStatus es = replaceArcs(pieces);
  curves.append(pieces);
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getSplitCurves(const ZcGePoint3dArray& points,
                                                                ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  ZcGePoint3dArray inPlane;
  // Split points need only the mapping back to station and elevation: a point means the same place
  // whichever way the curve runs, so there is no mirroring as for parameters.
  for (const ZcGePoint3d& p : points) inPlane.append(CvPoint3d(kxpfGetStElPoint(p, ownerView())));
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = CvArcOf(*this).getSplitCurves(inPlane, pieces); es != Zcad::eOk) return es;
  const Zcad::ErrorStatus es = replaceArcs(pieces);
  curves.append(pieces);
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::extend(double param) {
  assertWriteEnabled();
  ZcDbArc arc = CvArcOf(*this);
  if (m_clockWise != 0) {
    double s = 0.0, e = 0.0;
    arc.getStartParam(s);
    arc.getEndParam(e);
    // Mirroring also picks the end to extend. On a clockwise curve with range 0 to 2, a parameter
    // of 2.5 becomes -0.5, which lies before the arc's start and so lengthens the curve at its own
    // end.
    param = e - (param - s);
  }
  if (const Zcad::ErrorStatus es = arc.extend(param); es != Zcad::eOk) return es;
  // The curve is rebuilt from the extended arc, with the angles swapped back into running order
  // for a clockwise curve. If the arc refuses the extension, the method has already returned and
  // the curve is unchanged.
  double a = arc.startAngle(), b = arc.endAngle();
  if (m_clockWise != 0) std::swap(a, b);
  set(CvPoint2d(arc.center()), arc.radius(), a, b, m_clockWise);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertWriteEnabled();
  ZcDbArc arc = CvArcOf(*this);
  // The start of a clockwise curve is the end of the arc, so the flag must be flipped before the
  // arc sees it, or the wrong end would be extended.
  if (m_clockWise != 0) extendStart = !extendStart;
  if (const Zcad::ErrorStatus es = arc.extend(extendStart, CvPoint3d(kxpfGetStElPoint(toPoint, ownerView())));
      es != Zcad::eOk)
    return es;
  double a = arc.startAngle(), b = arc.endAngle();
  if (m_clockWise != 0) std::swap(a, b);
  set(CvPoint2d(arc.center()), arc.radius(), a, b, m_clockWise);
  return Zcad::eOk;
}

// This is the area of the arc in station-elevation units; the scales of the owner view do not
// enter into it.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getArea(double& area) const {
  assertReadEnabled();
  return CvArcOf(*this).getArea(area);
}

// No spline is created. The pointer is set to null so that a caller never holds a stale one, and
// status 1 is returned.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  spline = nullptr;
  return static_cast<Zcad::ErrorStatus>(1);
}

// Only a matrix that translationOf accepts as a move has an effect. Anything else leaves the curve
// as it is and still returns eOk, so the status does not tell a caller whether the curve moved.
// The move comes in drawing units and is converted to station and elevation before it is applied.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  ZcGeVector3d move;
  if (!kxpfsub::translationOf(xform, move)) return Zcad::eOk;
  translate(kxpfGetStElVector(move, ownerView()));
  return Zcad::eOk;
}

// On success the caller owns the copy. As the work is done by transformBy, a matrix that is not
// accepted as a move yields an unmoved duplicate. On failure the clone is freed and copy is null.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getTransformedCopy(const ZcGeMatrix3d& xform,
                                                                    ZcDbEntity*& copy) const {
  assertReadEnabled();
  KxDbProfileEntityCurveCircular* moved = clone();
  if (const Zcad::ErrorStatus es = moved->transformBy(xform); es != Zcad::eOk) {
    delete moved;
    copy = nullptr;
    return es;
  }
  copy = moved;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ZcDbExtents own;
  if (const Zcad::ErrorStatus es = CvArcOf(*this).getGeomExtents(own); es != Zcad::eOk) return es;
  const ZcGePoint3d lo = kxpfGetAcadPoint(CvPoint2d(own.minPoint()), ownerView());
  const ZcGePoint3d hi = kxpfGetAcadPoint(CvPoint2d(own.maxPoint()), ownerView());
  extents.set(lo, hi);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                               ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                                               Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  // No entity to meet: refused rather than read through a null pointer.
  if (other == nullptr) return Zcad::eInvalidInput;
  const ZcDbArc arc = CvArcOf(*this);
  Zcad::ErrorStatus es = Zcad::eOk;
  // Curves and tangents are intersected as exact arcs and lines in station and elevation, and the
  // results are mapped with this curve's view, so the other entity is taken to share that
  // coordinate system. The test is for the exact class; an object of a derived class goes to the
  // polyline branch.
  if (other->isA() == KxDbProfileEntityCurveCircular::desc()) {
    const ZcDbArc otherArc = CvArcOf(*static_cast<const KxDbProfileEntityCurveCircular*>(other));
    es = arc.intersectWith(&otherArc, type, points, thisMarker, otherMarker);
  } else if (other->isA() == KxDbProfileEntityTangent::desc()) {
    const auto* line = static_cast<const KxDbProfileEntityTangent*>(other);
    const ZcDbLine station(CvPoint3d(line->startStationElevation()), CvPoint3d(line->endStationElevation()));
    es = arc.intersectWith(&station, type, points, thisMarker, otherMarker);
  } else {
    ZcDbPolyline polyline;
    getDbPolyline(polyline);
    // Any other entity is met by the drawing polyline, so the points are already drawing points.
    // Returning here keeps them out of the mapping loop below, which would otherwise map them a
    // second time.
    return polyline.intersectWith(other, type, points, thisMarker, otherMarker);
  }
  for (ZcGePoint3d& p : points) p = kxpfGetAcadPoint(CvPoint2d(p), ownerView());
  return es;
}

// Chooses its branches exactly as the overload without a plane does, so a change to how an entity
// class is handled belongs in both.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                               const ZcGePlane& plane, ZcGePoint3dArray& points,
                                                               Adesk::GsMarker thisMarker,
                                                               Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  // No entity to meet: refused rather than read through a null pointer.
  if (other == nullptr) return Zcad::eInvalidInput;
  const ZcDbArc arc = CvArcOf(*this);
  Zcad::ErrorStatus es = Zcad::eOk;
  if (other->isA() == KxDbProfileEntityCurveCircular::desc()) {
    const ZcDbArc otherArc = CvArcOf(*static_cast<const KxDbProfileEntityCurveCircular*>(other));
    es = arc.intersectWith(&otherArc, type, plane, points, thisMarker, otherMarker);
  } else if (other->isA() == KxDbProfileEntityTangent::desc()) {
    const auto* line = static_cast<const KxDbProfileEntityTangent*>(other);
    const ZcDbLine station(CvPoint3d(line->startStationElevation()), CvPoint3d(line->endStationElevation()));
    es = arc.intersectWith(&station, type, plane, points, thisMarker, otherMarker);
  } else {
    ZcDbPolyline polyline;
    getDbPolyline(polyline);
    return polyline.intersectWith(other, type, plane, points, thisMarker, otherMarker);
  }
  for (ZcGePoint3d& p : points) p = kxpfGetAcadPoint(CvPoint2d(p), ownerView());
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getClassID(GUID* clsid) const {
  // No place to write to: refused rather than written through a null pointer.
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0x7571B6B4, 0x35DF, 0x4834, {0xB4, 0xE6, 0x5D, 0xBF, 0xD9, 0x70, 0x14, 0x6B}};
  return Zcad::eOk;
}

// Calls the ZcDbObject version by name, which bypasses any override in the classes between it and
// this one.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::deepClone(ZcDbObject* owner, ZcDbObject*& cloned,
                                                           ZcDbIdMapping& idMap, bool isPrimary) const {
  assertReadEnabled();
  return ZcDbObject::deepClone(owner, cloned, idMap, isPrimary);
}

// Makes no clone, yet reports eOk: a caller has to test the pointer, not the status, to learn
// whether it received an object.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::wblockClone(ZcRxObject*, ZcDbObject*& cloned, ZcDbIdMapping&,
                                                             bool) const {
  assertReadEnabled();
  cloned = nullptr;
  return Zcad::eOk;
}

// --- answers of the drawing polyline ---

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getOrthoProjectedCurve(const ZcGePlane& plane,
                                                                        ZcDbCurve*& projected) const {
  assertReadEnabled();
  // The projection starts from a temporary polyline, not from the station-elevation arc, so the
  // result follows the curve as it is drawn. The polyline lives only for this call; the projected
  // curve is a separate object handed to the caller.
  ZcDbPolyline polyline;
  getDbPolyline(polyline);
  return polyline.getOrthoProjectedCurve(plane, projected);
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getProjectedCurve(const ZcGePlane& plane,
                                                                   const ZcGeVector3d& direction,
                                                                   ZcDbCurve*& projected) const {
  assertReadEnabled();
  ZcDbPolyline polyline;
  getDbPolyline(polyline);
  return polyline.getProjectedCurve(plane, direction, projected);
}

void KxDbProfileEntityCurveCircular::getEcs(ZcGeMatrix3d& ecs) const {
  assertReadEnabled();
  ZcDbPolyline polyline;
  getDbPolyline(polyline);
  polyline.getEcs(ecs);
}

// Offers no markers: the array is left untouched and status 2 is returned whatever the path.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getGsMarkersAtSubentPath(const ZcDbFullSubentPath&,
                                                                          ZcArray<Adesk::GsMarker>&) const {
  assertReadEnabled();
  return static_cast<Zcad::ErrorStatus>(2);
}

// Answers null for every path, so callers must check the result before using it.
ZcDbEntity* KxDbProfileEntityCurveCircular::subentPtr(const ZcDbFullSubentPath&) const {
  assertReadEnabled();
  return nullptr;
}
