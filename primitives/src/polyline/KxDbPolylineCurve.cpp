// KxDbPolyline: the host curve protocol. Most queries go to a temporary host
// lightweight polyline built from the chain (getAcPoly); start and end points,
// object snaps, closest points and transformations are answered from the
// segment records themselves.
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include "KxDbPolylineGeometry.h"
#include "KxRsPolyEntityAccess.h"

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Spline.h>
#include <ge/Matrix3d.h>
#include <ge/Point2d.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <memory>

using namespace kxp::dpl;

namespace {

// Only a curve record gives a bulge; tangents and splines both return 0, so in the host figure a
// spline becomes the straight chord between its end points. A bulge is the tangent of a quarter of
// the arc's included angle, so a half circle has magnitude 1 and a straight piece has 0.
double segmentBulge(const KxRsPolyEntity* seg) {
  if (seg->type() != KxRsPolyEntity::kCurve) return 0.0;
  return bulge3(seg->startPoint(), seg->midPoint(), seg->endPoint());
}

// Builds a fresh figure on every call, so it reflects the records as they are now and nothing has
// to be invalidated after an edit. The polyline is not in a database, so the unique_ptr is its
// only owner. When getAcPoly gives up early, the result is a polyline without vertices, and the
// host query then runs on that.
std::unique_ptr<ZcDbPolyline> hostPoly(const KxDbPolyline* pl) {
  auto poly = std::make_unique<ZcDbPolyline>();
  pl->getAcPoly(poly.get());
  return poly;
}

}  // namespace

// Expects an empty polyline, as hostPoly passes. The first two vertices are inserted at indexes 0
// and 1, while the walk continues from the last vertex, so vertices already present would be mixed
// into the chain.
void KxDbPolyline::getAcPoly(ZcDbPolyline* out) const {
  assertReadEnabled();
  // Without a polyline to fill there is nothing to write the figure into
  // (writing would crash).
  if (out == nullptr) return;
  ZcGePoint3d start;
  // Fails when there are no records or when every record has a predecessor, as in a ring of links;
  // out then stays as it was.
  if (getStartPoint(start) != Zcad::eOk) return;
  ZcArray<int> ids;
  if (!idOfSegments(ids, start)) return;
  // Of the segments through the start point, the one that starts there
  // without a predecessor begins the chain; otherwise the first one found.
  // The first one found alone may be a tangent whose line merely passes
  // through the start point, and the figure would then begin in the middle of
  // the chain and lose the segments before it.
  const KxRsPolyEntity* seg = byId(ids[0]);
  for (int i = 0; i < ids.length(); ++i) {
    const KxRsPolyEntity* cand = byId(ids[i]);
    if (cand != nullptr && cand->entityBefore() == 0 && cand->startPoint().isEqualTo(start)) {
      seg = cand;
      break;
    }
  }
  if (seg == nullptr) return;
  ZcGePoint3d s = seg->startPoint(), e = seg->endPoint();
  // The host keeps the bulge on the vertex where a segment starts, so the first vertex carries
  // this segment's bulge and the second gets 0 until a following segment claims it.
  out->addVertexAt(0, ZcGePoint2d(s.x, s.y), segmentBulge(seg), -1.0, -1.0);
  out->addVertexAt(1, ZcGePoint2d(e.x, e.y), 0.0, -1.0, -1.0);
  // A chain whose links come back on themselves (damaged data) would hang the
  // host here: the walk takes at most as many steps as there are records.
  int guard = m_segments.length();
  // An intact chain of n records needs n - 1 steps, so the guard never cuts one short: three
  // records allow three steps and use two.
  while (seg->entityAfter() != 0 && guard-- > 0) {
    const KxRsPolyEntity* next = byId(seg->entityAfter());
    if (next == nullptr) break;
    // The last vertex so far, the end of the previous segment, becomes the start of the next one.
    // With segments A and B, the vertices A.start, A.end turn into A.start, B.start, B.end, and
    // vertex 1 takes B's bulge. Where A.end and B.start differ, B.start wins and the figure has no
    // gap.
    const unsigned int c = out->numVerts() - 1;
    s = next->startPoint();
    e = next->endPoint();
    out->setPointAt(c, ZcGePoint2d(s.x, s.y));
    out->setBulgeAt(c, segmentBulge(next));
    out->addVertexAt(c + 1, ZcGePoint2d(e.x, e.y), 0.0, -1.0, -1.0);
    seg = next;
  }
}

// Takes the first record in array order that has no predecessor, which need not be the record at
// index 0. If there is none, point is left unchanged.
Zcad::ErrorStatus KxDbPolyline::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  for (int i = 0; i < m_segments.length(); ++i)
    if (m_segments[i]->entityBefore() == 0) {
      point = m_segments[i]->startPoint();
      return Zcad::eOk;
    }
  return Zcad::eNotApplicable;
}

// Mirror of getStartPoint: the first record without a successor supplies the end, and point is
// left unchanged if there is none.
Zcad::ErrorStatus KxDbPolyline::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  for (int i = 0; i < m_segments.length(); ++i)
    if (m_segments[i]->entityAfter() == 0) {
      point = m_segments[i]->endPoint();
      return Zcad::eOk;
    }
  return Zcad::eNotApplicable;
}

// Matches the host polyline's parameters, which start at 0 and grow by 1 per segment: a chain of
// three segments runs from 0 to 3, with 1.5 halfway along the second.
Zcad::ErrorStatus KxDbPolyline::getStartParam(double& param) const {
  param = 0.0;
  return Zcad::eOk;
}

// Holds by construction, because getAcPoly passes on only x and y; no figure has to be built to
// answer.
bool KxDbPolyline::isPlanar() const { return true; }
bool KxDbPolyline::isClosed() const { return hostPoly(this)->isClosed(); }
bool KxDbPolyline::isPeriodic() const { return hostPoly(this)->isPeriodic(); }

void KxDbPolyline::getEcs(ZcGeMatrix3d& retVal) const { hostPoly(this)->getEcs(retVal); }
Zcad::ErrorStatus KxDbPolyline::getEndParam(double& param) const { return hostPoly(this)->getEndParam(param); }
Zcad::ErrorStatus KxDbPolyline::getPointAtParam(double param, ZcGePoint3d& point) const {
  return hostPoly(this)->getPointAtParam(param, point);
}
// The point is looked up on the host figure, where splines are chords. A point that
// getClosestPointTo found on the real spline may therefore lie off that figure and be refused; the
// same goes for the other queries here that take a point.
Zcad::ErrorStatus KxDbPolyline::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  return hostPoly(this)->getParamAtPoint(point, param);
}
Zcad::ErrorStatus KxDbPolyline::getDistAtParam(double param, double& dist) const {
  return hostPoly(this)->getDistAtParam(param, dist);
}
Zcad::ErrorStatus KxDbPolyline::getParamAtDist(double dist, double& param) const {
  return hostPoly(this)->getParamAtDist(dist, param);
}
Zcad::ErrorStatus KxDbPolyline::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  return hostPoly(this)->getDistAtPoint(point, dist);
}
Zcad::ErrorStatus KxDbPolyline::getPointAtDist(double dist, ZcGePoint3d& point) const {
  return hostPoly(this)->getPointAtDist(dist, point);
}
Zcad::ErrorStatus KxDbPolyline::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  return hostPoly(this)->getFirstDeriv(point, firstDeriv);
}
Zcad::ErrorStatus KxDbPolyline::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  return hostPoly(this)->getFirstDeriv(param, firstDeriv);
}
Zcad::ErrorStatus KxDbPolyline::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const {
  return hostPoly(this)->getSecondDeriv(point, secDeriv);
}
Zcad::ErrorStatus KxDbPolyline::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  return hostPoly(this)->getSecondDeriv(param, secDeriv);
}
Zcad::ErrorStatus KxDbPolyline::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  return hostPoly(this)->getOrthoProjectedCurve(plane, projCrv);
}
Zcad::ErrorStatus KxDbPolyline::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                                  ZcDbCurve*& projCrv) const {
  return hostPoly(this)->getProjectedCurve(plane, projDir, projCrv);
}
// Measured on the host figure, so a spline span contributes the area under its chord.
Zcad::ErrorStatus KxDbPolyline::getArea(double& area) const { return hostPoly(this)->getArea(area); }

Zcad::ErrorStatus KxDbPolyline::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  // The caller's array may already hold curves, so success is judged by growth rather than by
  // length: two entries before and still two after an eOk means no offset was produced.
  const int before = offsetCurves.length();
  const Zcad::ErrorStatus es = hostPoly(this)->getOffsetCurves(offsetDist, offsetCurves);
  if (es == Zcad::eOk && offsetCurves.length() == before) return Zcad::eEmptyResult;
  return es;
}

Zcad::ErrorStatus KxDbPolyline::getSplitCurves(const ZcGePoint3dArray&, ZcDbVoidPtrArray&) const {
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbPolyline::getSplitCurves(const ZcGeDoubleArray&, ZcDbVoidPtrArray&) const {
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbPolyline::extend(bool, const ZcGePoint3d&) {
  assertWriteEnabled();
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbPolyline::extend(double) {
  assertWriteEnabled();
  return Zcad::eOk;
}

// --- answered from the records ---

ZcDbEntity* KxDbPolyline::tempEntityOf(const KxRsPolyEntity* seg, Zcad::ErrorStatus* status) const {
  // The caller owns the returned entity. The status is optional and starts as eOk, so on a null
  // return it tells why no entity could be made.
  if (status != nullptr) *status = Zcad::eOk;
  switch (seg->type()) {
    case KxRsPolyEntity::kTangent: return new ZcDbLine(seg->startPoint(), seg->endPoint());
    case KxRsPolyEntity::kCurve: {
      auto* c = static_cast<const KxRsPolyEntityCurve*>(seg);
      // A circle is described by its centre and radius, so it is handled before the three-point
      // arc construction below.
      if (KxRsPolyEntityAccess::isCircleKind(c)) {
        return new ZcDbCircle(c->center(), kxutGetUcsNormal(), c->radius());
      }
      auto* arc = new ZcDbArc();
      getDbArc(*arc, c->startPoint(), KxRsPolyEntityAccess::current(c).middle, c->endPoint());
      // Three points in a line make no arc; the untouched host arc would sit
      // at the drawing origin and snap to points off the polyline, so the
      // straight chord stands for the segment.
      if (!(arc->radius() > 0.0)) {
        // The negated comparison also brings a NaN radius here, which a plain test for radius <= 0
        // would let through.
        delete arc;
        return new ZcDbLine(c->startPoint(), c->endPoint());
      }
      return arc;
    }
    case KxRsPolyEntity::kSpline:
      return KxRsPolyEntityAccess::makeHostSpline(static_cast<const KxRsPolyEntitySpline*>(seg), status);
  }
  if (status != nullptr) *status = Zcad::eNotApplicable;
  return nullptr;
}

// Adds up the snap points of every segment in the caller's arrays. A segment that yields no entity
// is skipped and the results of the single host calls are ignored, so one bad record does not cost
// the user the snaps on the others.
Zcad::ErrorStatus KxDbPolyline::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                               const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                               const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                               ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  for (int i = 0; i < m_segments.length(); ++i) {
    std::unique_ptr<ZcDbEntity> ent(tempEntityOf(m_segments[i]));
    if (!ent) continue;
    ent->getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  }
  return Zcad::eOk;
}

namespace {

// Runs the query on each record and keeps the candidate nearest to the given point by planDist.
// The comparison is strict, so on a tie the earlier record stays: distances 5, 3, 3 give the
// second record.
template <typename Query>
Zcad::ErrorStatus closestOverRecords(const KxDbPolyline* pl, const ZcGePoint3d& given, ZcGePoint3d& result,
                                     Query query) {
  bool found = false;
  double best = 0.0;
  ZcGePoint3d bestPoint = ZcGePoint3d::kOrigin;
  for (int i = 0; i < pl->numSegments(); ++i) {
    ZcGePoint3d p;
    KxRsPolyEntity* seg = nullptr;
    pl->getSegmentById(seg, pl->idByIndexInArray(i));
    const Zcad::ErrorStatus es = query(seg, p);
    // One failing segment ends the search, since the nearest point cannot be known without it;
    // result is then untouched.
    if (es != Zcad::eOk) return es;
    const double d = planDist(p, given);
    if (!found || d < best) {
      found = true;
      best = d;
      bestPoint = p;
    }
  }
  // The answer is always put at z = 0, whatever height the segment's own point had.
  result = ZcGePoint3d(bestPoint.x, bestPoint.y, 0.0);
  return Zcad::eOk;
}

}  // namespace

Zcad::ErrorStatus KxDbPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                  bool extend) const {
  assertReadEnabled();
  return closestOverRecords(this, givenPnt, pointOnCurve, [&](const KxRsPolyEntity* seg, ZcGePoint3d& p) {
    Zcad::ErrorStatus made = Zcad::eOk;
    std::unique_ptr<ZcDbEntity> ent(tempEntityOf(seg, &made));
    auto* curve = ZcDbCurve::cast(ent.get());
    // A failure reported while building the entity takes precedence; eNotApplicable covers an
    // entity that is not a curve.
    if (curve == nullptr) return made != Zcad::eOk ? made : Zcad::eNotApplicable;
    return curve->getClosestPointTo(givenPnt, p, extend);
  });
}

// The direction only steers how each segment finds its candidate. The choice between segments
// still goes by the distance from givenPnt, as in the overload without a direction.
Zcad::ErrorStatus KxDbPolyline::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                                  ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  return closestOverRecords(this, givenPnt, pointOnCurve, [&](const KxRsPolyEntity* seg, ZcGePoint3d& p) {
    Zcad::ErrorStatus made = Zcad::eOk;
    std::unique_ptr<ZcDbEntity> ent(tempEntityOf(seg, &made));
    auto* curve = ZcDbCurve::cast(ent.get());
    if (curve == nullptr) return made != Zcad::eOk ? made : Zcad::eNotApplicable;
    return curve->getClosestPointTo(givenPnt, direction, p, extend);
  });
}

Zcad::ErrorStatus KxDbPolyline::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Both helpers take their argument by value because the host's transformBy changes the object it
  // is called on. Vectors ignore translation: a move by (10, 0, 0) takes the point (1, 2, 0) to
  // (11, 2, 0) but leaves a direction as it is.
  auto tp = [&xform](ZcGePoint3d p) { return p.transformBy(xform); };
  auto tv = [&xform](ZcGeVector3d v) { return v.transformBy(xform); };
  for (int i = 0; i < m_segments.length(); ++i) {
    KxRsPolyEntity* seg = m_segments[i];
    if (seg->type() == KxRsPolyEntity::kTangent) {
      auto* t = static_cast<KxRsPolyEntityTangent*>(seg);
      // Each record holds a current and a definition block, and both must move; otherwise the two
      // would describe different places. The block is copied, changed and written back, and the
      // links between the records stay as they are.
      for (int which = 0; which < 2; ++which) {
        TangentBlock b = which == 0 ? KxRsPolyEntityAccess::current(t) : KxRsPolyEntityAccess::definition(t);
        b.p1 = tp(b.p1);
        b.p2 = tp(b.p2);
        b.p3 = tp(b.p3);
        b.p4 = tp(b.p4);
        b.v = tv(b.v);
        if (which == 0) KxRsPolyEntityAccess::setCurrent(t, b);
        else KxRsPolyEntityAccess::setDefinition(t, b);
      }
    } else if (seg->type() == KxRsPolyEntity::kCurve) {
      auto* c = static_cast<KxRsPolyEntityCurve*>(seg);
      for (int which = 0; which < 2; ++which) {
        CurveBlock b = which == 0 ? KxRsPolyEntityAccess::current(c) : KxRsPolyEntityAccess::definition(c);
        b.start = tp(b.start);
        b.middle = tp(b.middle);
        b.end = tp(b.end);
        // Centre and radius point are stored beside the three arc points, so they have to move
        // together with them to keep describing the same arc.
        b.center = tp(b.center);
        b.radiusPoint = tp(b.radiusPoint);
        b.direction = tv(b.direction);
        if (which == 0) KxRsPolyEntityAccess::setCurrent(c, b);
        else KxRsPolyEntityAccess::setDefinition(c, b);
      }
    } else {
      // Fit points and end tangents move with the matrix, so the spline
      // through them is the transformed spline.
      auto* s = static_cast<KxRsPolyEntitySpline*>(seg);
      // The points are changed in a local array and take effect only through setPointsOfSpline.
      ZcGePoint3dArray pts = s->pointsOfSpline();
      for (int j = 0; j < pts.length(); ++j) pts[j] = tp(pts[j]);
      s->setPointsOfSpline(pts);
      s->setVecDirAtStart(tv(s->vecDirAtStart()));
      s->setVecDirAtEnd(tv(s->vecDirAtEnd()));
    }
  }
  return Zcad::eOk;
}

