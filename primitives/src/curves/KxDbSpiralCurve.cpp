// KxDbSpiral: the host curve protocol (normalised parameter 0..1), offsets,
// splitting, reversal and intersections with other entities.
#include <primitives/KxDbSpiral.h>

#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtCompare.h>

#include <cmath>
#include <numbers>

namespace {


// The clothoid lives in the plan, so points leave this class at z = 0.
ZcGePoint3d Lift(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }
// Drops the elevation of incoming points: queries and intersections are answered in plan, as if
// the other geometry lay at z = 0.
ZcGePoint2d KxDbSpiralCurvePlan(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

// Appends the points as (x, y, 0).
void AppendAll(const ZcArray<ZcGePoint2d>& found, ZcGePoint3dArray& points) {
  for (const ZcGePoint2d& p : found) points.append(Lift(p));
}

// The counter-clockwise plan arc about centre from startAngle to endAngle.
ZcGeCircArc2d CcwArc(const ZcGePoint2d& centre, double radius, double startAngle, double endAngle) {
  // Raises the end by full turns until it lies past the start. From 3pi/2 to pi/2 the end becomes
  // 5pi/2, an arc of pi through angle 0. Equal angles give a full circle, because the loop runs on
  // equality too.
  double end = endAngle;
  while (end <= startAngle) end += (2.0 * std::numbers::pi);
  return ZcGeCircArc2d(centre, radius, startAngle, end);
}

// The plan segments of a lightweight polyline (elevations ignored), each
// intersected in turn; points of done segments stay appended on failure.
Zcad::ErrorStatus IntersectPolyline(const KxGeSpiral& value, const ZcDbPolyline& pline, ZcGePoint3dArray& points) {
  const unsigned int n = pline.numVerts();
  // A closed polyline has one more segment, from the last vertex back to the first: four vertices
  // make 4 segments closed and 3 open. The count is unsigned, so n = 0 is tested before
  // subtracting, or it would wrap to a huge number.
  const unsigned int segments = pline.isClosed() ? n : (n > 0 ? n - 1 : 0);
  // The test on n matters for a closed polyline with a single vertex, whose one segment would run
  // from the vertex to itself.
  for (unsigned int k = 0; k < segments && n >= 2; ++k) {
    const unsigned int i0 = k;
    // The remainder brings the closing segment back to vertex 0: with n = 4, k = 3 joins vertices
    // 3 and 0.
    const unsigned int i1 = (k + 1) % n;
    ZcGePoint2d a, b;
    double bulge = 0.0;
    pline.getPointAt(i0, a);
    pline.getPointAt(i1, b);
    // A bulge is stored with the vertex its segment starts from, hence i0.
    pline.getBulgeAt(i0, bulge);
    // A new array for each segment, so that points already appended are not appended again.
    ZcArray<ZcGePoint2d> found;
    // A zero bulge marks a straight segment and has to be split off, since no arc can be built
    // from it. A negative result means failure; no crossing at all is a normal outcome and the
    // loop goes on.
    if (bulge == 0.0) {
      if (value.math_getPointIntersection(ZcGeLineSeg2d(a, b), found, 0) < 0) return Zcad::eNotApplicable;
      AppendAll(found, points);
    } else {
      const ZcGeCircArc2d arc(a, b, bulge, false);
      if (value.math_getPointIntersection(arc, found, 0) < 0) return Zcad::eNotApplicable;
      // The points found are tested against the arc itself, so a crossing that lies elsewhere on
      // its circle is left out.
      for (const ZcGePoint2d& p : found)
        if (arc.isOn(p, ZcGeContext::gTol)) points.append(Lift(p));
    }
  }
  return Zcad::eOk;
}

}  // namespace

// --- curve protocol ---

bool KxDbSpiral::isClosed() const { return false; }
bool KxDbSpiral::isPeriodic() const { return false; }

Zcad::ErrorStatus KxDbSpiral::getStartParam(double& param) const {
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getEndParam(double& param) const {
  param = 1.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getStartPoint(ZcGePoint3d& point) const {
  point = Lift(startPoint());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getEndPoint(ZcGePoint3d& point) const {
  point = Lift(endPoint());
  return Zcad::eOk;
}

// The parameter is the share of the total length: with length() = 250, parameter 0.4 is the point
// at distance 100. The parameter and distance queries of this class all go through this
// proportion, so they must change together.
Zcad::ErrorStatus KxDbSpiral::getPointAtParam(double param, ZcGePoint3d& point) const {
  return getPointAtDist(length() * param, point);
}

Zcad::ErrorStatus KxDbSpiral::getPointAtDist(double dist, ZcGePoint3d& point) const {
  ZcGePoint2d p;
  if (const Zcad::ErrorStatus es = pointAtDist(dist, p); es != Zcad::eOk) return es;
  point = Lift(p);
  return Zcad::eOk;
}

// The point is taken in plan. `dist` is written on success alone, and getParamAtPoint and the
// derivative at a point build on this answer.
Zcad::ErrorStatus KxDbSpiral::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  double d = 0.0;
  if (spiral().math_getDistAtPoint(KxDbSpiralCurvePlan(point), d) < 0) return Zcad::eNotApplicable;
  dist = d;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  double d = 0.0;
  if (const Zcad::ErrorStatus es = getDistAtPoint(point, d); es != Zcad::eOk) return es;
  // The inverse of getDistAtParam: distance 100 on a length of 250 gives 0.4.
  param = d / length();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getDistAtParam(double param, double& dist) const {
  // The parameter is not limited to 0..1 here: 1.2 on a length of 250 gives 300, and it is up to
  // the evaluation at that distance to accept or refuse it.
  dist = length() * param;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getParamAtDist(double dist, double& param) const {
  param = dist / length();
  return Zcad::eOk;
}

// Gives the unit tangent, so use it for direction: its size does not grow with the length of the
// curve as a derivative by the 0..1 parameter would.
Zcad::ErrorStatus KxDbSpiral::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  ZcGeVector2d t;
  if (const Zcad::ErrorStatus es = tangentAtDist(length() * param, t); es != Zcad::eOk) return es;
  firstDeriv.set(t.x, t.y, 0.0);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  // Goes from point to distance to tangent, and returns the status of whichever step fails;
  // firstDeriv is then left alone.
  double d = 0.0;
  if (const Zcad::ErrorStatus es = getDistAtPoint(point, d); es != Zcad::eOk) return es;
  ZcGeVector2d t;
  if (const Zcad::ErrorStatus es = tangentAtDist(d, t); es != Zcad::eOk) return es;
  firstDeriv.set(t.x, t.y, 0.0);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                bool) const {
  ZcGePoint2d c;
  // Distance is measured in plan, so the elevation of the given point has no influence on the
  // answer.
  if (spiral().math_getClosestPoint(KxDbSpiralCurvePlan(givenPnt), c) < 0) return Zcad::eNotApplicable;
  pointOnCurve = Lift(c);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d&,
                                                ZcGePoint3d& pointOnCurve, bool extend) const {
  // The direction does not enter: the answer is the closest point in plan, as in the overload
  // above.
  return getClosestPointTo(givenPnt, pointOnCurve, extend);
}

Zcad::ErrorStatus KxDbSpiral::getOrthoProjectedCurve(const ZcGePlane&, ZcDbCurve*& projCrv) const {
  // The curve handed out is a full clone that belongs to the caller. The cast to KxDbSpiral comes
  // first because clone() returns the root class, which is not a curve.
  projCrv = static_cast<ZcDbCurve*>(KxDbSpiral::cast(clone()));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getProjectedCurve(const ZcGePlane&, const ZcGeVector3d&, ZcDbCurve*& projCrv) const {
  projCrv = static_cast<ZcDbCurve*>(KxDbSpiral::cast(clone()));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  KxGeSpiral value = spiral();
  // The distance adds to the offset already stored: an element with offset 2 asked for 3 gives a
  // curve with offset 5. The base clothoid stays the same, so the result is again a true clothoid
  // element and not an approximation by chords.
  value.setOffset(m_offset + offsetDist);
  // Tried out on the calculation curve before a copy is made, so an offset the clothoid cannot
  // take leaves offsetCurves unchanged and nothing to free.
  if (value.math_isValid() != 0) return Zcad::eNotApplicable;
  auto* copy = KxDbSpiral::cast(clone());
  if (copy == nullptr) return Zcad::eNotApplicable;
  copy->m_offset = m_offset + offsetDist;
  // The copy is not in a database yet; it belongs to the caller from here on.
  offsetCurves.append(copy);
  return Zcad::eOk;
}

// The clothoid has no second derivative, spline, extension or area of its
// own: these are the host curve's answers.
Zcad::ErrorStatus KxDbSpiral::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  return KxDbCurve::getSecondDeriv(param, secDeriv);
}

Zcad::ErrorStatus KxDbSpiral::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& secDeriv) const {
  return KxDbCurve::getSecondDeriv(point, secDeriv);
}

Zcad::ErrorStatus KxDbSpiral::getSpline(ZcDbSpline*& spline) const { return KxDbCurve::getSpline(spline); }

Zcad::ErrorStatus KxDbSpiral::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  return KxDbCurve::extend(extendStart, toPoint);
}

Zcad::ErrorStatus KxDbSpiral::extend(double newParam) { return KxDbCurve::extend(newParam); }

Zcad::ErrorStatus KxDbSpiral::getArea(double& area) const { return KxDbCurve::getArea(area); }

Zcad::ErrorStatus KxDbSpiral::reverseCurve() {
  assertWriteEnabled();
  KxGeSpiral value = spiral();
  // Reversal is done on the calculation curve and its five values are then taken back together.
  // They describe one curve, so copying just some of them would mix the old and the new run. The
  // end radius comes back without the sign it may have had, because spiral() passes on the
  // magnitude.
  value.reverseParam();
  m_basePoint = value.basePoint();
  m_startDirection = value.startDirection();
  m_startRadius = value.startRadius();
  m_endRadius = value.endRadius();
  m_baseLength = value.baseLength();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  // Starts the list afresh. The entries are plain pointers, so whatever the caller still kept
  // there is dropped from the list and not deleted.
  curveSegments.setLogicalLength(0);
  if (params.isEmpty()) return Zcad::eInvalidInput;
  double startParam = 0.0, endParam = 0.0;
  if (getStartParam(startParam) != Zcad::eOk || getEndParam(endParam) != Zcad::eOk) return Zcad::eInvalidCurve;
  const KxGeSpiral value = spiral();
  const int n = params.length();
  // n parameters cut n + 1 spans, with the curve's own ends added in front and behind. {0.25, 0.6}
  // gives 0 to 0.25, 0.25 to 0.6 and 0.6 to 1.
  for (int i = 0; i <= n; ++i) {
    double a = i == 0 ? startParam : params[i - 1];
    double b = i == n ? endParam : params[i];
    // An empty span makes no piece. This covers repeated parameters and cuts at an end: {0, 0.5}
    // gives two pieces, not three.
    if (kxutDblCmp(a, b) == 0) continue;
    // The parameters are taken in the order given and not sorted. {0.6, 0.25} gives 0 to 0.6, then
    // 0.6 back to 0.25, then 0.25 to 1. The middle span is built in rising order, as the steps
    // below need, and turned round at the end.
    const bool reversed = a > b;
    if (reversed) std::swap(a, b);
    ZcGePoint3d pa, pb;
    // A failure here or further down returns with the pieces made so far in curveSegments, so the
    // caller has to delete them even on an error.
    if (const Zcad::ErrorStatus es = getPointAtParam(a, pa); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = getPointAtParam(b, pb); es != Zcad::eOk) return es;
    const ZcGeVector2d tangent = value.tangent(a);
    double da = 0.0, db = 0.0;
    if (getDistAtParam(a, da) != Zcad::eOk || getDistAtParam(b, db) != Zcad::eOk) return Zcad::eInvalidCurve;
    int codeA = 0, codeB = 0;
    // The radii are taken at the cuts, so the piece continues the change of curvature of the
    // whole; the codes report failure by a negative value.
    const double ra = value.radiusAtParam(a, &codeA);
    const double rb = value.radiusAtParam(b, &codeB);
    if (codeA < 0 || codeB < 0) return Zcad::eInvalidCurve;
    // Created through the runtime class, so that an element of a derived class is split into
    // pieces of that class.
    ZcRxClass* cls = isA();
    KxDbSpiral* piece = cls != nullptr ? KxDbSpiral::cast(cls->create()) : nullptr;
    if (piece == nullptr) return Zcad::eCreateFailed;
    piece->setPropertiesFrom(this, true);
    piece->m_basePoint = KxDbSpiralCurvePlan(pa);
    piece->m_startDirection = tangent;
    piece->m_startRadius = ra;
    piece->m_endRadius = rb;
    // The part of the total length between the cuts: with length 250, the span 0.25 to 0.6 runs
    // from 62.5 to 150 and gives 87.5.
    piece->m_baseLength = std::fabs(db - da);
    piece->m_offset = m_offset;
    piece->m_segmentCount = m_segmentCount;
    // Makes the piece run from the earlier parameter in the list to the later one, although it was
    // built the other way round.
    if (reversed) piece->reverseCurve();
    curveSegments.append(piece);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  if (points.isEmpty()) return Zcad::eInvalidInput;
  ZcGeDoubleArray params;
  // The points keep their order, so they should be sorted along the curve if no reversed pieces
  // are wanted. A point that has no distance on the curve ends the call before a piece is made or
  // curveSegments is cleared.
  for (const ZcGePoint3d& p : points) {
    double t = 0.0;
    if (const Zcad::ErrorStatus es = getParamAtPoint(p, t); es != Zcad::eOk) return es;
    params.append(t);
  }
  return getSplitCurves(params, curveSegments);
}

// --- intersections ---

Zcad::ErrorStatus KxDbSpiral::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane&,
                                            ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                            Adesk::GsMarker otherGsMarker) const {
  // The plane does not enter, because crossings are sought in plan in either overload.
  return intersectWith(pEnt, intType, points, thisGsMarker, otherGsMarker);
}

Zcad::ErrorStatus KxDbSpiral::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                            Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  // Answers with the same status as an entity class that is not handled below.
  if (pEnt == nullptr) return Zcad::eIllegalEntityType;
  const KxGeSpiral value = spiral();
  // Extension applies to the other entity alone: kExtendArg and kExtendBoth give 1, while
  // kExtendThis counts as no extension.
  const int extendArg = (intType == ZcDb::kExtendArg || intType == ZcDb::kExtendBoth) ? 1 : 0;
  // Shared by the two helpers below and by the ray and clothoid cases. One call runs a single
  // query into it, so it needs no clearing.
  ZcArray<ZcGePoint2d> found;

  auto withSegment = [&](const ZcGePoint3d& s, const ZcGePoint3d& e, int extend) {
    if (value.math_getPointIntersection(ZcGeLineSeg2d(KxDbSpiralCurvePlan(s), KxDbSpiralCurvePlan(e)), found, extend) < 0)
      return Zcad::eNotApplicable;
    AppendAll(found, points);
    return Zcad::eOk;
  };
  auto withArc = [&](const ZcGeCircArc2d& arc, int extend) {
    if (value.math_getPointIntersection(arc, found, extend) < 0) return Zcad::eNotApplicable;
    AppendAll(found, points);
    return Zcad::eOk;
  };

  // The tests run from top to bottom and the first match returns. cast also accepts derived
  // classes, so a new case for a derived class must stand before the one for its base.
  if (const auto* line = ZcDbLine::cast(pEnt); line != nullptr)
    return withSegment(line->startPoint(), line->endPoint(), extendArg);
  if (const auto* planLine = KxDbLine::cast(pEnt); planLine != nullptr)
    return withSegment(planLine->startPoint(), planLine->endPoint(), extendArg);
  if (const auto* ellipse = ZcDbEllipse::cast(pEnt); ellipse != nullptr) {
    if (ellipse->radiusRatio() != 1.0) return Zcad::eOk;
    ZcGePoint3d start;
    ellipse->getStartPoint(start);
    const ZcGePoint2d centre = KxDbSpiralCurvePlan(ellipse->center());
    // The axis ratio is 1 at this point, so the start point is as far from the centre as the other
    // points and gives the radius.
    const double radius = KxDbSpiralCurvePlan(start).distanceTo(centre);
    // A closed ellipse becomes a full circle, and its angles are not needed.
    if (ellipse->isClosed()) return withArc(ZcGeCircArc2d(centre, radius), extendArg);
    return withArc(CcwArc(centre, radius, ellipse->startAngle(), ellipse->endAngle()), extendArg);
  }
  if (const auto* arc = ZcDbArc::cast(pEnt); arc != nullptr)
    return withArc(CcwArc(KxDbSpiralCurvePlan(arc->center()), arc->radius(), arc->startAngle(), arc->endAngle()), extendArg);
  if (const auto* planArc = KxDbArc::cast(pEnt); planArc != nullptr) {
    const ZcGePoint2d centre = KxDbSpiralCurvePlan(planArc->center());
    // The radius is measured in plan from the arc's own start point.
    const double radius = KxDbSpiralCurvePlan(planArc->startPoint()).distanceTo(centre);
    return withArc(CcwArc(centre, radius, planArc->startAngle(), planArc->endAngle()), extendArg);
  }
  if (const auto* poly3d = KxDb3dPolyline::cast(pEnt); poly3d != nullptr)
    return IntersectPolyline(value, *poly3d->polyline(), points);
  // Polylines are cut as they stand, their end segments included: extendArg is not passed on.
  if (const auto* pline = ZcDbPolyline::cast(pEnt); pline != nullptr) return IntersectPolyline(value, *pline, points);
  // A full circle has no ends to extend, hence the fixed 0.
  if (const auto* circle = ZcDbCircle::cast(pEnt); circle != nullptr)
    return withArc(ZcGeCircArc2d(KxDbSpiralCurvePlan(circle->center()), circle->radius()), 0);
  if (const auto* ray = ZcDbRay::cast(pEnt); ray != nullptr) {
    const ZcGePoint3d base = ray->basePoint();
    const ZcGeVector3d dir = ray->unitDir();
    // A unit piece of the ray is extended to its full line, which also brings in crossings behind
    // the base. The shared helper would append them at once, so the query is made here and its
    // result filtered.
    if (value.math_getPointIntersection(ZcGeLineSeg2d(KxDbSpiralCurvePlan(base), KxDbSpiralCurvePlan(base + dir)), found, 1) < 0)
      return Zcad::eNotApplicable;
    const ZcGeVector2d d2(dir.x, dir.y);
    // Crossings ahead lie at an angle near 0 from the ray's direction and those behind near pi, so
    // the limit of 1 radian parts them with ample room for rounding. With base (0, 0) and
    // direction (1, 0), (50, 0) is kept and (-50, 0), at angle pi, is dropped.
    for (const ZcGePoint2d& p : found)
      if ((p - KxDbSpiralCurvePlan(base)).angleTo(d2) <= 1.0) points.append(Lift(p));
    return Zcad::eOk;
  }
  // Two points fix the line, and the extension is on whatever intType says, because a construction
  // line has no ends.
  if (const auto* xline = ZcDbXline::cast(pEnt); xline != nullptr)
    return withSegment(xline->basePoint(), xline->basePoint() + xline->unitDir(), 1);
  if (const auto* other = KxDbSpiral::cast(pEnt); other != nullptr) {
    // Here no crossing counts as eNotApplicable as well, unlike the cases above, where an empty
    // result is eOk.
    if (value.math_getPointIntersection(other->spiral(), found) <= 0) return Zcad::eNotApplicable;
    AppendAll(found, points);
    return Zcad::eOk;
  }
  return Zcad::eIllegalEntityType;
}
