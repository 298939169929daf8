// The asymmetric curve in the drawing: its drawing through the owner view,
// the exported polylines and the host curve protocol (the parameter is the
// station offset from the start, the second parabola beyond L1), splitting,
// extension and transformation.
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxPfViewMapping.h"
#include "SubEntitySupport.h"

#include "KxPfViewFrame.h"
#include "KxGeParabola.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Extents.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ge/Plane.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Whether the local offset t, measured from the parabola's base point, lies on the parabola, both
// ends included. A parabola may run to smaller stations with a negative length, so the sign of t
// is tested too: for a length of -40, t = -10 is on it and t = 10 is not.
bool AcOnParabola(const KxGeParabola& p, double t) {
  const double l = p.lengthProj();
  const double sigma = l >= 0.0 ? 1.0 : -1.0;
  return sigma * t >= 0.0 && std::fabs(t) <= std::fabs(l);
}

// The arc length of the whole parabola, taken as the distance at its far end. The methods below
// add the two lengths to chain the parabolas into one curve.
double AcLength(const KxGeParabola& p) {
  double s = 0.0;
  p.getDistAtParam(p.lengthProj(), s, 0);
  return s;
}

// The parameter at an arc length on one parabola, by bisection; false when
// the distance is off the parabola.
bool AcParamAtDist(const KxGeParabola& p, double d, double& t) {
  if (d < 0.0 || d > AcLength(p)) return false;
  // With a negative length hi is the smaller number, so the loop compares the absolute gap and
  // never assumes lo < hi. What holds instead is that the arc length at lo stays below d and the
  // one at hi does not.
  double lo = 0.0, hi = p.lengthProj();
  const double tol = ZcGeContext::gTol.equalPoint();
  while (std::fabs(hi - lo) > tol) {
    const double mid = (lo + hi) / 2.0;
    double s = 0.0;
    if (p.getDistAtParam(mid, s, 1) == 0) return false;
    if (s < d)
      lo = mid;
    else
      hi = mid;
  }
  // The middle of the last interval is within half the tolerance of its ends, so the parameter is
  // approximate and a round trip through getDistAtParam need not return exactly d.
  t = (lo + hi) / 2.0;
  return true;
}

// The working drawing's continuous line type (null with no working drawing):
// the export is a plain, solid copy whether or not the curve is resident.
ZcDbObjectId AcContinuous() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return db != nullptr ? db->continuousLinetype() : ZcDbObjectId::kNull;
}

// The points of both parabolas in travel order, shared by the drawing and both exports so that
// they agree. With a segment count of 10 each parabola is asked for 12 points. The shift point
// ends the first list and begins the second, so it occurs twice.
ZcGePoint2dArray AcSamples(const KxDbProfileEntityCurveAsymmetric& c) {
  ZcGePoint2dArray all, second;
  c.parabola1().getSamplePointsProj(static_cast<int>(c.segmentCount()) + 2, all);
  c.parabola2().getSamplePointsProj(static_cast<int>(c.segmentCount()) + 2, second);
  for (const ZcGePoint2d& p : second) all.append(p);
  return all;
}

}  // namespace

bool KxDbProfileEntityCurveAsymmetric::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  if (!kxpfsub::beginDraw(draw, this)) return false;
  KxPfViewFrame view;
  // The open status is the answer: a failure is nonzero, so the host asks
  // for no viewport drawing either.
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es != Zcad::eOk;
  // A view with faults turned on gets no plain curve from here. Returning true tells the host that
  // the drawing is finished, so it asks for nothing per viewport.
  if (view.useFaults != 0) return true;
  const ZcGeBoundBlock2d bound = view.acadBound();
  draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(INT32_MIN));
  const ZcGePoint2dArray samples = AcSamples(*this);
  // Each pair of neighbours is clipped by itself, so a curve that leaves the view and returns
  // keeps both visible parts. Starting at 1 also means that an empty or single sample list draws
  // nothing.
  for (int i = 1; i < samples.length(); ++i)
    kxpfsub::drawClipped(draw, bound, view.transToAcad(samples[i - 1], 0), view.transToAcad(samples[i], 0));
  const KxGeParabola a = parabola1(), b = parabola2();
  const double len1 = AcLength(a), len2 = AcLength(b), full = len1 + len2;
  const ZcGePoint2d s = m_start, e = endStationElevation();
  if (isArrowVisible() != 0) {
    // An outline triangle about the middle of the arc length, pointing
    // along the travel, its tip on the nearer parabola.
    ZcGePoint2d m;
    // Half the total arc length falls on the longer parabola. On the second one the distance past
    // the shift point is full / 2 - len1, which is (len2 - len1) / 2: for lengths 30 and 50 the
    // middle is at 40, so 10 into the second.
    if (len1 > len2)
      a.getPointAtDist(full / 2.0, m, 0);
    else
      b.getPointAtDist((len2 - len1) / 2.0, m, 0);
    // The arrow is sized from the curve itself: a total arc length of 200 gives a length h of 17
    // and a half width w of 2.4.
    const double sense = s.x > e.x ? -1.0 : 1.0, h = full / 100.0 * 8.5, w = full / 100.0 * 1.2;
    ZcGeVector2d c = e - s;
    c.normalize();
    // Drops a point onto whichever parabola is nearer, the first one on a tie, and gives the unit
    // tangent there. The tangent leans to greater stations; sigma turns the grade, which follows
    // the direction of travel, into a slope over growing station.
    const auto nearest = [&](const ZcGePoint2d& q, ZcGeVector2d& tangent) {
      const ZcGePoint2d qa = a.closestPointTo(q, 0), qb = b.closestPointTo(q, 0);
      const bool second = q.distanceTo(qb) < q.distanceTo(qa);
      const KxGeParabola& p = second ? b : a;
      const ZcGePoint2d r = second ? qb : qa;
      const double sigma = p.lengthProj() >= 0.0 ? 1.0 : -1.0;
      tangent = ZcGeVector2d(1.0, sigma * p.gradeAtParam(r.x - p.basePoint().x));
      tangent.normalize();
      return r;
    };
    ZcGeVector2d t, unused;
    const ZcGePoint2d u = nearest(m + c * (h / 2.0 * sense), t);
    const ZcGePoint2d v = nearest(m - c * (h / 2.0 * sense), unused);
    const ZcGePoint2d back = u - t * (h * sense);
    // The middle of the base is the mean of two candidates, one stepped back from the tip along
    // the tangent and one on the curve itself, so the arrow follows a bend instead of sticking out
    // along the tangent.
    const ZcGePoint2d q((back.x + v.x) / 2.0, (back.y + v.y) / 2.0);
    ZcGeVector2d d = u - q;
    d.normalize();
    const ZcGeVector3d dd = kxpfGetAcadVector(d, ownerView());
    // The axis turned by a quarter in the drawing plane. It is turned after the mapping to the
    // drawing, because a right angle in station and elevation need not stay one when the view
    // scales the two differently.
    const ZcGeVector3d n(-dd.y, dd.x, 0.0);
    const ZcGePoint3d tip = view.transToAcad(u, 0), base = view.transToAcad(q, 0);
    kxpfsub::drawClipped(draw, bound, tip, base + n * w);
    kxpfsub::drawClipped(draw, bound, base + n * w, base - n * w);
    kxpfsub::drawClipped(draw, bound, base - n * w, tip);
  }
  recordGraphicsModified(true);
  return true;
}

// Appends one flat polyline in drawing coordinates. The view is read before anything is allocated,
// so a failure leaves the array as it was; after success the new polyline belongs to the caller.
bool KxDbProfileEntityCurveAsymmetric::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return false;
  const ZcGePoint2dArray samples = AcSamples(*this);
  auto* polyline = new ZcDbPolyline();
  for (int i = 0; i < samples.length(); ++i) {
    const ZcGePoint3d q = view.transToAcad(samples[i], 0);
    // Bulge 0 keeps the segments straight: the curve is approximated by its samples, not by arcs.
    polyline->addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(q.x, q.y), 0.0, -1.0, -1.0);
  }
  polyline->setPropertiesFrom(this);
  // This has to follow setPropertiesFrom, which copies the curve's own line type and would
  // overwrite the continuous one.
  polyline->setLinetype(AcContinuous());
  polyline->setElevation(0.0);
  entities.append(polyline);
  return true;
}

bool KxDbProfileEntityCurveAsymmetric::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return false;
  ZcGePoint3dArray points;
  // Unlike the flat export, the points keep the z that the view mapping gives them.
  for (const ZcGePoint2d& p : AcSamples(*this)) points.append(view.transToAcad(p, 0));
  auto* polyline = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points, false);
  polyline->setPropertiesFrom(this);
  polyline->setLinetype(AcContinuous());
  entities.append(polyline);
  return true;
}

// --- curve protocol ---

KxGeParabola KxDbProfileEntityCurveAsymmetric::addressed(double param, double& local) const {
  if (param <= m_L1) {
    local = param;
    return parabola1();
  }
  local = param - m_L1;
  return parabola2();
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  ZcGePoint3d s;
  getStartPoint(s);
  plane = ZcGePlane(s, ZcGeVector3d::kZAxis);
  planarity = ZcDb::kLinear;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getStartParam(double& param) const {
  param = 0.0;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getEndParam(double& param) const {
  param = lengthProj();
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getStartPoint(ZcGePoint3d& point) const {
  point = kxpfGetAcadPoint(startStationElevation(), ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getEndPoint(ZcGePoint3d& point) const {
  point = kxpfGetAcadPoint(endStationElevation(), ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getPointAtParam(double param, ZcGePoint3d& point) const {
  double t = 0.0;
  const KxGeParabola p = addressed(param, t);
  // One test covers both ends of the curve, since addressed leaves a negative parameter on the
  // first parabola and one past the total on the second, where each falls outside its own length.
  if (!AcOnParabola(p, t)) return Zcad::eInvalidInput;
  point = kxpfGetAcadPoint(p.pointAtLengthProj(t), ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  const ZcGePoint2d q = kxpfGetStElPoint(point, ownerView());
  const KxGeParabola a = parabola1();
  const ZcGePoint2d c = a.closestPointTo(q, 0);
  // The first parabola is tried by distance, so a point within tolerance is accepted and its
  // parameter comes from the foot point, not from the point given. The shift point is answered
  // here as m_L1, in line with addressed.
  if (q.distanceTo(c) <= ZcGeContext::gTol.equalPoint()) {
    param = c.x - m_start.x;
    return Zcad::eOk;
  }
  double t = 0.0;
  if (parabola2().getParamAtPoint(q, t, 0) == 0) return Zcad::eInvalidInput;
  param = m_L1 + t;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getDistAtParam(double param, double& dist) const {
  double t = 0.0, s = 0.0;
  const KxGeParabola p = addressed(param, t);
  if (p.getDistAtParam(t, s, 0) == 0) return Zcad::eInvalidInput;
  // A distance on the second parabola counts from the start of the whole curve, so the full first
  // arc length is added.
  dist = param <= m_L1 ? s : AcLength(parabola1()) + s;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getParamAtDist(double dist, double& param) const {
  const double len1 = AcLength(parabola1());
  double t = 0.0;
  // The inverse of getDistAtParam. With arc lengths 61 and 41, a distance of 80 becomes 19 along
  // the second parabola. A negative distance, or one beyond the sum, is refused by the range test
  // in AcParamAtDist.
  if (dist <= len1) {
    if (!AcParamAtDist(parabola1(), dist, t)) return Zcad::eInvalidInput;
    param = t;
  } else {
    if (!AcParamAtDist(parabola2(), dist - len1, t)) return Zcad::eInvalidInput;
    param = m_L1 + t;
  }
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  const ZcGePoint2d q = kxpfGetStElPoint(point, ownerView());
  const KxGeParabola a = parabola1(), b = parabola2();
  double s = 0.0;
  // Only the station of the point decides here; its elevation is not compared with the curve. A
  // point above the curve thus gets the distance of the curve point at its station, where
  // getParamAtPoint would test how far off it lies.
  if (const double t = q.x - m_start.x; AcOnParabola(a, t)) {
    if (a.getDistAtParam(t, s, 0) == 0) return Zcad::eInvalidInput;
    dist = s;
    return Zcad::eOk;
  }
  const double t = q.x - b.basePoint().x;
  if (!AcOnParabola(b, t) || b.getDistAtParam(t, s, 0) == 0) return Zcad::eInvalidInput;
  dist = AcLength(a) + s;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getPointAtDist(double dist, ZcGePoint3d& point) const {
  const double len1 = AcLength(parabola1());
  ZcGePoint2d p;
  if (dist <= len1)
    parabola1().getPointAtDist(dist, p, 0);
  else
    parabola2().getPointAtDist(dist - len1, p, 0);
  point = kxpfGetAcadPoint(p, ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getFirstDeriv(double param, ZcGeVector3d& deriv) const {
  double t = 0.0;
  const KxGeParabola p = addressed(param, t);
  const double sigma = p.lengthProj() >= 0.0 ? 1.0 : -1.0;
  // The answer is a direction and not a rate of change: the vector has length 1 in station and
  // elevation before it is mapped to the drawing. It leans to greater stations whatever the sign
  // of the parabola's length.
  ZcGeVector2d u(1.0, sigma * p.gradeAtParam(t));
  u.normalize();
  deriv = kxpfGetAcadVector(u, ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  double t = 0.0;
  // Goes through the parameter, so a point that is off the curve fails with the status of
  // getParamAtPoint and deriv stays untouched.
  if (const Zcad::ErrorStatus es = getParamAtPoint(point, t); es != Zcad::eOk) return es;
  return getFirstDeriv(t, deriv);
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& closest,
                                                                      bool extend) const {
  const ZcGePoint2d q = kxpfGetStElPoint(point, ownerView());
  const KxGeParabola a = parabola1(), b = parabola2();
  // The parabola is chosen by its nearest point without extension, even when extend is set;
  // otherwise the continuation of one parabola could win over a nearer real part of the other. A
  // tie goes to the second.
  const bool first = q.distanceTo(a.closestPointTo(q, 0)) < q.distanceTo(b.closestPointTo(q, 0));
  const KxGeParabola& p = first ? a : b;
  ZcGePoint2d c = p.closestPointTo(q, extend ? 1 : 0);
  if (extend) {
    // The curve extends the first parabola before its start and the second
    // beyond its end only: an extended answer on the far side of the shift
    // point lies on no extension of the curve, and the parabola's own
    // nearest point stands instead.
    const double l = p.lengthProj(), t = (c.x - p.basePoint().x) * (l >= 0.0 ? 1.0 : -1.0);
    if (first ? t > std::fabs(l) : t < 0.0) c = p.closestPointTo(q, 0);
  }
  closest = kxpfGetAcadPoint(c, ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getClosestPointTo(const ZcGePoint3d& point, const ZcGeVector3d&,
                                                                      ZcGePoint3d& closest, bool extend) const {
  // The projection direction is not used; the nearest point is the same as without it.
  return getClosestPointTo(point, closest, extend);
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getSplitCurves(const ZcGeDoubleArray& params,
                                                                   ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  // Sorting and appending need a copy, because the caller's list is constant. The loop depends on
  // ascending order, as each piece starts where the previous one stopped.
  ZcGeDoubleArray sorted = params;
  if (sorted.length() > 1)
    std::qsort(sorted.asArrayPtr(), static_cast<size_t>(sorted.length()), sizeof(double),
               KxDbProfileEntityCurveParabolic::compareDbl);
  const double total = m_L1 + m_L2;
  // The total closes the list, so the stretch after the last parameter also becomes a piece. An
  // empty list gives one piece, the whole curve.
  sorted.append(total);
  const KxGeParabola a = parabola1(), b = parabola2();
  // Both lookups follow the rule of addressed, the shift point counting to the first parabola, but
  // reuse the two parabolas built above instead of building them for each parameter.
  const auto gradeAt = [&](double t) { return t <= m_L1 ? a.gradeAtParam(t) : b.gradeAtParam(t - m_L1); };
  const auto pointAt = [&](double t) { return t <= m_L1 ? a.pointAtLengthProj(t) : b.pointAtLengthProj(t - m_L1); };
  double t0 = 0.0;
  ZcGePoint2d start = m_start;
  for (double t : sorted) {
    if (!(t > 0.0) || t > total) break;
    // Repeated parameters, or one at the very end, would give a piece of no length, so they are
    // passed over.
    if (std::fabs(t - t0) >= ZcGeContext::gTol.equalPoint()) {
      // Only a stretch with the shift point strictly inside still needs two parabolas. With
      // lengths 60 and 40 and splits at 30 and 80, the pieces are a parabolic 0 to 30, an
      // asymmetric 30 to 80 and a parabolic 80 to 100.
      if (t0 < m_L1 && t > m_L1) {
        auto* piece = new KxDbProfileEntityCurveAsymmetric(*this);
        // The first part keeps the grade at the shift point and loses t0 of its length; the end
        // point then settles the second part. In the example above the first length is 60 - 30 =
        // 30.
        piece->set(KxGeParabola(start, gradeAt(t0), m_gm, m_L1 - t0), pointAt(t));
        curves.append(piece);
      } else {
        auto* piece = new KxDbProfileEntityCurveParabolic(start, gradeAt(t0), gradeAt(t), t - t0);
        // The asymmetric piece is a copy and has all this already. A parabolic piece is built from
        // bare numbers, so the owner view, the entity properties and the shared profile data are
        // carried over by hand.
        piece->setOwnerView(ownerView());
        piece->setPropertiesFrom(this);
        piece->KxDbProfileEntity::operator=(*this);
        curves.append(piece);
      }
    }
    // Advanced even when no piece was made, so the next piece begins at the latest split.
    t0 = t;
    start = pointAt(t);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getSplitCurves(const ZcGePoint3dArray& points,
                                                                   ZcDbVoidPtrArray& curves) const {
  ZcGeDoubleArray params;
  for (const ZcGePoint3d& p : points) {
    double t = 0.0;
    // Points that are off the curve are dropped without failing the call, and the rest still split
    // it. Their order does not matter, as the parameter form sorts.
    if (getParamAtPoint(p, t) == Zcad::eOk) params.append(t);
  }
  return getSplitCurves(params, curves);
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::extend(double param) {
  assertWriteEnabled();
  // Parameters on the curve, both ends included, are refused: this call only lengthens, it does
  // not trim.
  if (param >= 0.0 && param <= m_L1 + m_L2) return Zcad::eInvalidInput;
  const ZcGePoint2d p =
      param < 0.0 ? parabola1().pointAtLengthProj(param) : parabola2().pointAtLengthProj(param - m_L1);
  // The point continues the end parabola beyond its limit, and the other form does the actual
  // change. The side follows from the sign of the parameter.
  return extend(param < 0.0, kxpfGetAcadPoint(p, ownerView()));
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertWriteEnabled();
  const ZcGePoint2d p = kxpfGetStElPoint(toPoint, ownerView());
  const double d = p.x - m_start.x;
  if (d >= 0.0 && d <= m_L1 + m_L2) return Zcad::eInvalidInput;
  if (extendStart && d < 0.0) {
    // The parabola is taken before any member changes, since it is built from them. For start
    // grade 0.05, shift grade 0.02, length 60 and d = -10, the new grade is 0.055 and the length
    // 70, so the rate of grade change stays the same.
    const KxGeParabola a = parabola1();
    m_g1 = a.gradeAtParam(d);
    m_start = p;
    m_L1 -= d;
    return Zcad::eOk;
  }
  if (!extendStart && d > 0.0) {
    // The old parabola must be taken before m_L2 is replaced, because the new end grade is read
    // from it at the new length. Going from 0.02 to -0.02 over 40 and extending to 60 gives -0.04.
    const KxGeParabola b = parabola2();
    m_L2 = p.x - shiftPoint().x;
    m_g2 = b.gradeAtParam(m_L2);
    return Zcad::eOk;
  }
  // Reached when the flag and the side disagree, for example a start extension to a point beyond
  // the end; nothing has been changed by then.
  return Zcad::eInvalidInput;
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  ZcGeVector3d move;
  // A transformation that is not a plain translation leaves the curve as it is and still reports
  // success.
  if (!kxpfsub::translationOf(xform, move)) return Zcad::eOk;
  // Moving the start moves everything, since the rest of the curve is held as lengths and grades
  // relative to it.
  m_start += kxpfGetStElVector(move, ownerView());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getGeomExtents(ZcDbExtents& extents) const {
  const ZcDbObjectId view = ownerView();
  extents.addPoint(kxpfGetAcadPoint(startStationElevation(), view));
  for (const KxGeParabola& p : {parabola1(), parabola2()}) {
    const double a = p.gradeIn(), b = p.gradeOut(), l = p.lengthProj();
    if (a != b) {
      // The highest or lowest point lies where the grade passes zero: grades 0.04 and -0.02 over
      // 60 give t = 40. Equal grades would divide by zero and have no such point, and a zero
      // outside the parabola is ignored, leaving its ends to bound it.
      const double t = -a * l / (b - a);
      if (AcOnParabola(p, t)) extents.addPoint(kxpfGetAcadPoint(p.pointAtLengthProj(t), view));
    }
    extents.addPoint(kxpfGetAcadPoint(p.endPoint(), view));
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getClassID(GUID* clsid) const {
  // No place to write to: refused rather than written through a null pointer.
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0xF7D47FE9, 0x3FDB, 0x4D16, {0xB0, 0x35, 0x41, 0xCE, 0x95, 0x41, 0xC9, 0x98}};
  return Zcad::eOk;
}

// --- answers the curve does not offer ---

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getZcGeCurve(ZcGeCurve3d*& curve, const ZcGeTol&) const {
  assertReadEnabled();
  // This request, unlike the ones below, is answered: the two parabolas are handed over in travel
  // order to be turned into one curve.
  const KxGeParabola parts[2] = {parabola1(), parabola2()};
  return kxpfsub::parabolaCurve(parts, 2, ownerView(), curve);
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getSecondDeriv(double, ZcGeVector3d&) const {
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getSecondDeriv(const ZcGePoint3d&, ZcGeVector3d&) const {
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getOrthoProjectedCurve(const ZcGePlane&,
                                                                           ZcDbCurve*& projected) const {
  // Cleared so that a caller who ignores the status does not go on with an old pointer.
  projected = nullptr;
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getProjectedCurve(const ZcGePlane&, const ZcGeVector3d&,
                                                                      ZcDbCurve*& projected) const {
  projected = nullptr;
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getOffsetCurves(double, ZcDbVoidPtrArray&) const {
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d&, double,
                                                                                    ZcDbVoidPtrArray&) const {
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getSpline(ZcDbSpline*& spline) const {
  spline = nullptr;
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getArea(double&) const { return Zcad::eNotImplementedYet; }
