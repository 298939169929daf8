// The parabolic curve in the drawing: its drawing through the owner view, the
// exported polylines and the host curve protocol (the parameter is the
// station offset from the start), splitting, extension and transformation.
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxPfViewMapping.h"
#include "SubEntitySupport.h"

#include "KxPfViewFrame.h"
#include "KxGeParabola.h"

#include <db/Database.h>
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


// Turns the stored start, end grades and projected length into drawing geometry and answers, and
// lets the editing methods change those four values. Most queries build a temporary parabola from
// the fields, solve in station-elevation space, then map the result through the owner view;
// drawing points handed in take the opposite path first. Splitting by points reduces to splitting
// by parameters, and the point form of the first derivative to the parameter form. Extension takes
// its new grades from a parabola built before the fields change, so the lengthened curve stays on
// the same parabola.
ZcGeVector2d PcUnit(const ZcGeVector2d& v) {
  const double l = v.length();
  // A zero vector comes back unchanged, so coincident points cause no division by zero.
  return l > 0.0 ? v / l : v;
}

}  // namespace

bool KxDbProfileEntityCurveParabolic::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  if (!kxpfsub::beginDraw(draw, this)) return false;
  KxPfViewFrame view;
  // The open status is the answer: a failure is nonzero, so the host asks
  // for no viewport drawing either.
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es != Zcad::eOk;
  // View faults count as handled: nothing is drawn, yet the host gets the same answer as after a
  // full drawing.
  if (view.useFaults != 0) return true;
  const ZcGeBoundBlock2d bound = view.acadBound();
  // Traits apply to the geometry that follows, so the marker has to be set before the first
  // segment is drawn.
  draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(INT32_MIN));
  const KxGeParabola p = parabola();
  ZcGePoint2dArray samples;
  // Two points more than m_segmentCount are requested: a count of 10 asks for 12 points, which the
  // loop joins with 11 chords.
  p.getSamplePointsProj(static_cast<int>(m_segmentCount) + 2, samples);
  // Starting at 1 pairs each sample with the one before it, so an empty or single-point array
  // draws nothing.
  for (int i = 1; i < samples.length(); ++i)
    kxpfsub::drawClipped(draw, bound, view.transToAcad(samples[i - 1], 0), view.transToAcad(samples[i], 0));
  const double full = lengthFull();
  const ZcGePoint2d s = m_start, e = endStationElevation();
  if (isArrowVisible() != 0) {
    // An outline triangle on the curve past its middle, pointing along the
    // travel.
    const double len = 8.5 * full / 100.0, w = 1.2 * full / 100.0;
    double half = 0.0;
    p.getDistAtParam(m_L, half, 0);
    ZcGePoint2d m;
    // The middle is taken by length along the curve, not by station, so on a curve with one steep
    // end it lies off the middle station.
    p.getPointAtDist(half / 2.0, m, 0);
    const double b = s.x > e.x ? -1.0 : 1.0;
    const ZcGeVector2d c = PcUnit(e - s);
    // Tip and tail start half an arrow length either side of the middle along the chord direction,
    // then are pulled onto the curve. With a full length of 200 the arrow is 17 long, so each
    // offset is 8.5.
    const ZcGePoint2d tip = p.closestPointTo(m + c * (b * len / 2.0), 0);
    const ZcGePoint2d tail = p.closestPointTo(m - c * (b * len / 2.0), 0);
    const double sigma = m_L >= 0.0 ? 1.0 : -1.0;
    const ZcGeVector2d t = PcUnit(ZcGeVector2d(1.0, sigma * p.gradeAtParam(tip.x - m_start.x)));
    const ZcGePoint2d q = tip - t * (b * len);
    // The base centre averages two points: one arrow length back from the tip along the tangent,
    // and the tail on the curve. This turns the arrow's axis between the tangent and the curve's
    // bend.
    const ZcGePoint2d base((q.x + tail.x) / 2.0, (q.y + tail.y) / 2.0);
    const ZcGeVector2d d = PcUnit(tip - base);
    // The drawing image of the unit axis, turned a quarter turn (not made
    // unit again: the base follows the view's scales).
    const ZcGeVector3d dd = kxpfGetAcadVector(d, ownerView());
    const ZcGeVector3d n(-dd.y, dd.x, 0.0);
    const ZcGePoint3d td = view.transToAcad(tip, 0), nd = view.transToAcad(base, 0);
    // The base corners lie w to each side of the base centre, so the base is 2w wide before view
    // scaling. The sides are clipped one by one, so an arrow crossing the view bound is cut there
    // rather than dropped whole.
    kxpfsub::drawClipped(draw, bound, td, nd + n * w);
    kxpfsub::drawClipped(draw, bound, nd + n * w, nd - n * w);
    kxpfsub::drawClipped(draw, bound, nd - n * w, td);
  }
  recordGraphicsModified(true);
  return true;
}

// Appends one lightweight polyline of straight chords, using the same sample count as worldDraw so
// the export matches the display. The new entity is not added to a database here; whoever receives
// the array must take it over or delete it. If the view cannot be read, nothing is appended.
bool KxDbProfileEntityCurveParabolic::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return false;
  ZcGePoint2dArray samples;
  parabola().getSamplePointsProj(static_cast<int>(m_segmentCount) + 2, samples);
  auto* polyline = new ZcDbPolyline();
  for (int i = 0; i < samples.length(); ++i) {
    const ZcGePoint3d q = view.transToAcad(samples[i], 0);
    // The zero bulge keeps each segment straight; the bend comes from the number of samples alone.
    polyline->addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(q.x, q.y), 0.0, -1.0, -1.0);
  }
  polyline->setPropertiesFrom(this);
  // This must follow setPropertiesFrom, which copies this entity's linetype and would undo it.
  // Without a database the copied linetype stays.
  if (ZcDbDatabase* db = database(); db != nullptr) polyline->setLinetype(db->continuousLinetype());
  polyline->setElevation(0.0);
  entities.append(polyline);
  return true;
}

// Works like model2d, including the handover of the new entity, but keeps the z values that the
// view mapping gives.
bool KxDbProfileEntityCurveParabolic::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return false;
  ZcGePoint2dArray samples;
  parabola().getSamplePointsProj(static_cast<int>(m_segmentCount) + 2, samples);
  ZcGePoint3dArray points;
  for (const ZcGePoint2d& p : samples) points.append(view.transToAcad(p, 0));
  // A simple polyline runs straight through its points with no curve fitting, and false leaves it
  // open.
  auto* polyline = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points, false);
  polyline->setPropertiesFrom(this);
  if (ZcDbDatabase* db = database(); db != nullptr) polyline->setLinetype(db->continuousLinetype());
  entities.append(polyline);
  return true;
}

// --- curve protocol ---

bool KxDbProfileEntityCurveParabolic::isClosed() const {
  assertReadEnabled();
  return false;
}
bool KxDbProfileEntityCurveParabolic::isPeriodic() const {
  assertReadEnabled();
  return false;
}
bool KxDbProfileEntityCurveParabolic::isPlanar() const {
  assertReadEnabled();
  return true;
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  ZcGePoint3d s;
  getStartPoint(s);
  // The plane passes through the drawing start point with the drawing's Z axis as its normal.
  plane = ZcGePlane(s, ZcGeVector3d::kZAxis);
  planarity = ZcDb::kLinear;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getEndParam(double& param) const {
  assertReadEnabled();
  // Parameters are station offsets, so the end parameter is the projected length, not the length
  // along the curve.
  param = m_L;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = kxpfGetAcadPoint(startStationElevation(), ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = kxpfGetAcadPoint(endStationElevation(), ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  ZcGePoint2d p;
  // A station that pointByStation refuses is reported as invalid input, and the caller's point is
  // left untouched.
  if (pointByStation(startStationElevation().x + param, p) != Zcad::eOk) return Zcad::eInvalidInput;
  point = kxpfGetAcadPoint(p, ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const KxGeParabola p = parabola();
  const ZcGePoint2d q = kxpfGetStElPoint(point, ownerView());
  const ZcGePoint2d c = p.closestPointTo(q, 0);
  // The parameter is written before the checks, so callers must look at the status: on a refusal
  // it still holds the offset of the nearest curve point.
  param = c.x - m_start.x;
  ZcGePoint2d unused;
  // Both points are in station-elevation space, so the tolerance is not affected by the scales of
  // the view.
  if (q.distanceTo(c) > ZcGeContext::gTol.equalPoint()) return Zcad::eInvalidInput;
  return pointByStation(c.x, unused);
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  return parabola().getDistAtParam(param, dist, 0) != 0 ? Zcad::eOk : Zcad::eInvalidInput;
}
// Inverts getDistAtParam by halving the parameter range until it is no wider than the tolerance.
// For a projected length of 100 the first trial is 50; if the length up to there is below dist,
// the search continues in 50 to 100.
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  const KxGeParabola p = parabola();
  const double full = lengthFull();
  if (dist < 0.0 || dist > full) return Zcad::eInvalidInput;
  double lo = 0.0, hi = m_L;
  const double tol = ZcGeContext::gTol.equalPoint();
  // The absolute value lets the loop run as well when m_L is negative and hi lies below lo.
  while (std::fabs(hi - lo) > tol) {
    const double mid = (lo + hi) / 2.0;
    double s = 0.0;
    p.getDistAtParam(mid, s, 1);
    if (s < dist)
      lo = mid;
    else
      hi = mid;
  }
  // The middle of the last interval is returned, so a distance of 0 or of the full length gives a
  // parameter very near the end, not exactly on it.
  param = (lo + hi) / 2.0;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  assertReadEnabled();
  // Only the station of the point counts: one lying above or below the curve gets the distance at
  // its own station, where getParamAtPoint would refuse it.
  return getDistAtParam(kxpfGetStElPoint(point, ownerView()).x - startStationElevation().x, dist);
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getPointAtDist(double dist, ZcGePoint3d& point) const {
  assertReadEnabled();
  ZcGePoint2d p;
  if (parabola().getPointAtDist(dist, p, 0) == 0) return Zcad::eInvalidInput;
  point = kxpfGetAcadPoint(p, ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getFirstDeriv(double param, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  const double sigma = lengthProj() >= 0.0 ? 1.0 : -1.0;
  // The tangent is made unit before it is mapped, so the result gives a direction whose drawing
  // length follows the view's scales, not a rate of change per parameter.
  const ZcGeVector2d u = PcUnit(ZcGeVector2d(1.0, sigma * parabola().gradeAtParam(param)));
  deriv = kxpfGetAcadVector(u, ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  // The point need not lie on the curve; the tangent is taken where it projects onto it.
  const ZcGePoint2d c = parabola().closestPointTo(kxpfGetStElPoint(point, ownerView()), 0);
  return getFirstDeriv(c.x - startStationElevation().x, deriv);
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& closest,
                                                                     bool extend) const {
  assertReadEnabled();
  // Nearness is judged in station and elevation, so in a view with unequal scales the result can
  // differ from the nearest point measured in the drawing.
  const ZcGePoint2d c = parabola().closestPointTo(kxpfGetStElPoint(point, ownerView()), extend ? 1 : 0);
  closest = kxpfGetAcadPoint(c, ownerView());
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getClosestPointTo(const ZcGePoint3d& point, const ZcGeVector3d&,
                                                                     ZcGePoint3d& closest, bool extend) const {
  // The projection direction is ignored, so this gives the same answer as the form without one.
  return getClosestPointTo(point, closest, extend);
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getSplitCurves(const ZcGeDoubleArray& params,
                                                                  ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  // The caller's parameters are sorted where they lie (the host's signature
  // hands them over as const); the walk goes over a copy with L appended.
  if (params.length() > 1)
    std::qsort(const_cast<double*>(params.asArrayPtr()), static_cast<size_t>(params.length()), sizeof(double),
               compareDbl);
  ZcGeDoubleArray sorted = params;
  // The appended end closes the last piece: on a length of 100, parameters 30 and 60 give pieces 0
  // to 30, 30 to 60 and 60 to 100.
  sorted.append(m_L);
  const KxGeParabola p = parabola();
  double grade = m_g1, p0 = 0.0;
  ZcGePoint2d start = m_start;
  for (double t : sorted) {
    // Parameters at or before the start, or past the end, cut nothing and are passed over without
    // an error.
    if (!(t > 0.0 && t <= m_L)) continue;
    auto* piece = new KxDbProfileEntityCurveParabolic(*this);
    // Each piece takes the parabola's own grades at its two ends, so neighbouring pieces meet
    // without a kink.
    piece->set(start, grade, p.gradeAtParam(t), t - p0);
    // A repeated parameter, or one equal to the end that was appended as well, would give a piece
    // of no length; it is deleted before the caller sees it.
    if (std::fabs(t - p0) < ZcGeContext::gTol.equalPoint()) {
      delete piece;
      continue;
    }
    curves.append(piece);
    // The running start moves only after a piece is kept, so a dropped one leaves no gap. Kept
    // pieces belong to the caller.
    p0 = t;
    start = p.pointAtLengthProj(t);
    grade = p.gradeAtParam(t);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getSplitCurves(const ZcGePoint3dArray& points,
                                                                  ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  const KxGeParabola p = parabola();
  ZcGeDoubleArray params;
  // Each point splits the curve where it projects onto it.
  for (const ZcGePoint3d& point : points) {
    const ZcGePoint2d c = p.closestPointTo(kxpfGetStElPoint(point, ownerView()), 0);
    ZcGePoint2d on;
    // Points whose projected station is refused are left out, and the rest still split the curve.
    // Their order does not matter, because the parameter form sorts them.
    if (pointByStation(c.x, on) == Zcad::eOk) params.append(c.x - m_start.x);
  }
  return getSplitCurves(params, curves);
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::extend(double param) {
  assertWriteEnabled();
  // Parameters already on the curve are refused, ends included: this method lengthens and never
  // trims.
  if (param >= 0.0 && param <= m_L) return Zcad::eInvalidInput;
  const KxGeParabola p = parabola();
  if (param > 0.0) {
    m_L = param;
    m_g2 = p.gradeAtParam(param);
  } else {
    // Extending backwards moves the start and its grade while the end stays put. With a length of
    // 100 and a parameter of -20, the start moves back 20 stations and the length becomes 120.
    m_g1 = p.gradeAtParam(param);
    m_start = p.pointAtLengthProj(param);
    m_L = std::fabs(param) + m_L;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertWriteEnabled();
  const KxGeParabola p = parabola();
  const ZcGePoint2d q = kxpfGetStElPoint(toPoint, ownerView());
  // The target must lie on the parabola continued past its ends; a point off it is refused rather
  // than bending the curve to reach it.
  if (q.distanceTo(p.closestPointTo(q, 1)) > ZcGeContext::gTol.equalPoint()) return Zcad::eInvalidInput;
  const double d = q.x - m_start.x;
  if (d >= 0.0 && d <= m_L) return Zcad::eInvalidInput;
  // The side of the target must agree with extendStart: a point past the end with extendStart set
  // falls through to the refusal at the bottom.
  if (d > m_L && !extendStart) {
    m_L = d;
    m_g2 = p.gradeAtParam(d);
    return Zcad::eOk;
  }
  if (d < 0.0 && extendStart) {
    m_g1 = p.gradeAtParam(d);
    // The given point itself becomes the start, so it may differ from the exact parabola by up to
    // the tolerance checked above.
    m_start = q;
    m_L = std::fabs(d) + m_L;
    return Zcad::eOk;
  }
  return Zcad::eInvalidInput;
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  ZcGeVector3d move;
  // When translationOf finds no plain move, the curve stays as it is and the host still gets eOk.
  if (!kxpfsub::translationOf(xform, move)) return Zcad::eOk;
  const ZcGeVector2d d = kxpfGetStElVector(move, ownerView());
  // Grades and length do not depend on position, so shifting the start moves the whole curve.
  m_start += d;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  const ZcDbObjectId view = ownerView();
  ZcDbExtents own;
  own.addPoint(kxpfGetAcadPoint(startStationElevation(), view));
  own.addPoint(kxpfGetAcadPoint(endStationElevation(), view));
  // With unlike grades the parabola has a level point that may lie above or below both ends. Equal
  // grades have none, and the test also keeps the division below from dividing by zero.
  if (m_g1 != m_g2) {
    // The grade changes evenly from m_g1 to m_g2 over m_L, and this is where it reaches zero:
    // grades 0.04 and -0.02 over 300 give 0.04 * 300 / 0.06 = 200. With 0.04 and 0.02 it gives
    // 600, past the end, and pointByStation decides whether the station counts.
    const double tv = m_g1 * m_L / (m_g1 - m_g2);
    ZcGePoint2d v;
    if (pointByStation(m_start.x + tv, v) == Zcad::eOk) own.addPoint(kxpfGetAcadPoint(v, view));
  }
  // The caller's extents are replaced, not enlarged.
  extents = own;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getClassID(GUID* clsid) const {
  // No place to write to: refused rather than written through a null pointer.
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0x67B1F49E, 0xBF31, 0x460D, {0x80, 0x84, 0xD8, 0xF9, 0xF7, 0x3B, 0x08, 0xC1}};
  return Zcad::eOk;
}

// --- answers the curve does not offer ---

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getZcGeCurve(ZcGeCurve3d*& curve, const ZcGeTol&) const {
  assertReadEnabled();
  const KxGeParabola p = parabola();
  // The parabola is passed as a list of one, and both the curve and the status come from the
  // shared helper.
  return kxpfsub::parabolaCurve(&p, 1, ownerView(), curve);
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getSecondDeriv(double, ZcGeVector3d&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getSecondDeriv(const ZcGePoint3d&, ZcGeVector3d&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getOrthoProjectedCurve(const ZcGePlane&,
                                                                          ZcDbCurve*& projected) const {
  assertReadEnabled();
  // Cleared so that a caller who overlooks the status finds null instead of a stale pointer.
  projected = nullptr;
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getProjectedCurve(const ZcGePlane&, const ZcGeVector3d&,
                                                                     ZcDbCurve*& projected) const {
  assertReadEnabled();
  projected = nullptr;
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getOffsetCurves(double, ZcDbVoidPtrArray&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d&, double,
                                                                                   ZcDbVoidPtrArray&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  // Null for the same reason as in the projection methods.
  spline = nullptr;
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::getArea(double&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}
