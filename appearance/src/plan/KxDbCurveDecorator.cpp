// The curve adapter: station, length and direction queries of any curve.
#include <appearance/KxDbCurveDecorator.h>

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStNoValue.h>

#include <foundation/KxBsServices.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>
#include <toolkit/KxUtBulge.h>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/Curve3d.h>
#include <ge/GeArrays.h>
#include <ge/Plane.h>
#include <ge/Vector3d.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "KxStInternal.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbCurveDecorator, L"AcDbCurve", 33, 4, 3071, L"KXDBCURVEDECORATOR",
                        kxstClassAppText(L"KxAppearance", L"Декоратор для AcDbCurve", KxStAppTextStyle::kStandard))

namespace {

const ZcGePoint3d kNoPoint3d(KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue);

// A normalised parameter within the global tolerance of 1 is exactly 1.
double snapToOne(double t) { return isEqual(t, 1.0, ZcGeContext::gTol) ? 1.0 : t; }

double planAngle(const ZcGeVector3d& v) {
  double a = std::atan2(v.y, v.x);
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  return a;
}

// The Z of the curve seen from above at a plan point; -1e20 when none.
double elevationAt(const ZcDbCurve* curve, double x, double y) {
  ZcGePoint3d p;
  if (curve->getClosestPointTo(ZcGePoint3d(x, y, 0.0), ZcGeVector3d::kZAxis, p, false) != Zcad::eOk)
    return KxSt::kNoValue;
  return p.z;
}

}  // namespace

KxDbCurveDecorator::KxDbCurveDecorator(ZcDbCurve* curve) { wrap(curve); }

KxDbCurveDecorator::KxDbCurveDecorator(const KxDbCurveDecorator& other) : ZcDbCurve() { wrap(other.m_curve3d); }

KxDbCurveDecorator::~KxDbCurveDecorator() { delete m_curve2d; }

KxDbCurveDecorator& KxDbCurveDecorator::operator=(ZcDbCurve* curve) {
  wrap(curve);
  return *this;
}

void KxDbCurveDecorator::wrap(ZcDbCurve* curve) {
  delete m_curve2d;
  m_curve2d = nullptr;
  m_curve3d = curve;
  if (curve == nullptr) return;
  const ZcGePlane plan(ZcGePoint3d::kOrigin, ZcGeVector3d::kXAxis, ZcGeVector3d::kYAxis);
  ZcDbCurve* projected = nullptr;
  if (curve->getProjectedCurve(plan, ZcGeVector3d::kZAxis, projected) == Zcad::eOk)
    m_curve2d = projected;
  else
    delete projected;
}

KxDbCurveDecorator::Kind KxDbCurveDecorator::kind() const {
  if (m_curve3d == nullptr) return Kind::kNone;
  if (m_curve3d->isKindOf(ZcDbLine::desc()) || m_curve3d->isKindOf(KxDbLine::desc())) return Kind::kLine;
  if (m_curve3d->isKindOf(ZcDbArc::desc()) || m_curve3d->isKindOf(KxDbArc::desc())) return Kind::kArc;
  return Kind::kOther;
}

// ---------------------------------------------------------------------------
// stations and lengths

double KxDbCurveDecorator::startStation() const { return 0.0; }

double KxDbCurveDecorator::endStation() const { return length2d(); }

double KxDbCurveDecorator::length2d() const {
  if (m_curve2d == nullptr) return KxSt::kNoValue;
  double end = 0.0, dist = KxSt::kNoValue;
  if (m_curve2d->getEndParam(end) != Zcad::eOk || m_curve2d->getDistAtParam(end, dist) != Zcad::eOk) return KxSt::kNoValue;
  return dist;
}

double KxDbCurveDecorator::length3d() const {
  if (m_curve3d == nullptr) return KxSt::kNoValue;
  // The system's own 3D polyline answers the curve protocol in plan: its
  // distance at the end would give the plan length as the 3D length, a plainly
  // wrong value. Its length along the elevations is its own query.
  if (const KxDb3dPolyline* poly = KxDb3dPolyline::cast(m_curve3d); poly != nullptr) return poly->length();
  double end = 0.0, dist = KxSt::kNoValue;
  if (m_curve3d->getEndParam(end) != Zcad::eOk || m_curve3d->getDistAtParam(end, dist) != Zcad::eOk) return KxSt::kNoValue;
  return dist;
}

double KxDbCurveDecorator::area() const {
  if (m_curve2d == nullptr) return KxSt::kNoValue;
  double a = KxSt::kNoValue;
  if (m_curve2d->getArea(a) != Zcad::eOk) return KxSt::kNoValue;
  return a;
}

double KxDbCurveDecorator::station(const ZcGePoint2d& point) const {
  if (m_curve2d == nullptr) return KxSt::kNoValue;
  ZcGePoint3d closest;
  if (m_curve2d->getClosestPointTo(ZcGePoint3d(point.x, point.y, 0.0), ZcGeVector3d::kZAxis, closest, false) !=
      Zcad::eOk)
    return KxSt::kNoValue;
  double dist = KxSt::kNoValue;
  if (m_curve2d->getDistAtPoint(closest, dist) != Zcad::eOk) return KxSt::kNoValue;
  return dist;
}

ZcGePoint2d KxDbCurveDecorator::pointLocation(double station) const {
  const ZcGePoint2d none(KxSt::kNoValue, KxSt::kNoValue);
  if (m_curve2d == nullptr) return none;
  ZcGePoint3d p;
  // The end by its own point: a distance lookup at the full length may miss
  // the end by rounding.
  const Zcad::ErrorStatus es = isEqual(station, length2d(), ZcGeContext::gTol) ? m_curve2d->getEndPoint(p)
                                                                              : m_curve2d->getPointAtDist(station, p);
  if (es != Zcad::eOk) return none;
  return ZcGePoint2d(p.x, p.y);
}

double KxDbCurveDecorator::param3dAtStation(double station) const {
  if (m_curve2d == nullptr) return KxSt::kNoValue;
  double param = KxSt::kNoValue;
  if (isEqual(station, length2d(), ZcGeContext::gTol)) {
    if (getEndParam(param) != Zcad::eOk) return KxSt::kNoValue;
    return param;
  }
  // The system's own 3D polyline measures its distances in plan and takes
  // parameter queries only at points of its plan: the point lifted to the
  // elevations lies off it and would find no parameter for any station. Its
  // station is its own distance.
  if (KxDb3dPolyline::cast(m_curve3d) != nullptr)
    return m_curve3d->getParamAtDist(station, param) == Zcad::eOk ? param : KxSt::kNoValue;
  ZcGePoint3d onPlan, onCurve;
  if (m_curve2d->getPointAtDist(station, onPlan) != Zcad::eOk) return KxSt::kNoValue;
  if (m_curve3d->getClosestPointTo(onPlan, ZcGeVector3d::kZAxis, onCurve, false) != Zcad::eOk) return KxSt::kNoValue;
  if (getParamAtPoint(onCurve, param) != Zcad::eOk) return KxSt::kNoValue;
  return param;
}

double KxDbCurveDecorator::curveParam(double t) const {
  double start = 0.0, end = 0.0;
  switch (kind()) {
    case Kind::kNone:
      return KxSt::kNoValue;
    case Kind::kLine:
      if (m_curve3d->getEndParam(end) != Zcad::eOk) return KxSt::kNoValue;
      return end * t;
    case Kind::kArc:
      if (m_curve3d->getStartParam(start) != Zcad::eOk || m_curve3d->getEndParam(end) != Zcad::eOk) return KxSt::kNoValue;
      return start + std::fabs(end - start) * t;
    case Kind::kOther:
      break;
  }
  return t;
}

ZcGePoint3d KxDbCurveDecorator::startPosition() const {
  ZcGePoint3d p;
  if (m_curve3d == nullptr || m_curve3d->getStartPoint(p) != Zcad::eOk) return kNoPoint3d;
  return p;
}

ZcGePoint3d KxDbCurveDecorator::endPosition() const {
  ZcGePoint3d p;
  if (m_curve3d == nullptr || m_curve3d->getEndPoint(p) != Zcad::eOk) return kNoPoint3d;
  return p;
}

double KxDbCurveDecorator::startDirection() const {
  double param = 0.0;
  ZcGeVector3d d;
  if (m_curve3d == nullptr || m_curve3d->getStartParam(param) != Zcad::eOk ||
      m_curve3d->getFirstDeriv(param, d) != Zcad::eOk)
    return KxSt::kNoValue;
  return planAngle(d);
}

double KxDbCurveDecorator::endDirection() const {
  double param = 0.0;
  ZcGeVector3d d;
  if (m_curve3d == nullptr || m_curve3d->getEndParam(param) != Zcad::eOk ||
      m_curve3d->getFirstDeriv(param, d) != Zcad::eOk)
    return KxSt::kNoValue;
  return planAngle(d);
}

// ---------------------------------------------------------------------------
// arrays

int KxDbCurveDecorator::getSamplePointsDist(double fromParam, double toParam, double approxEps,
                                            ZcArray<double>& out) const {
  if (m_curve3d == nullptr) return 0;
  ZcGeCurve3d* raw = nullptr;
  if (getZcGeCurve(raw) != Zcad::eOk || raw == nullptr) {
    delete raw;
    return 0;
  }
  std::unique_ptr<ZcGeCurve3d> ge(raw);
  ZcGePoint3dArray points;
  ZcGeDoubleArray params;
  ge->getSamplePoints(fromParam, toParam, approxEps, points, params);
  for (int i = 0; i < points.length(); ++i) {
    double dist = 0.0;
    if (m_curve3d->getDistAtPoint(points[i], dist) == Zcad::eOk) out.append(dist);
  }
  return out.isEmpty() ? 0 : 1;
}

int KxDbCurveDecorator::getVertexDistArray(ZcArray<double>& out) const {
  if (m_curve2d == nullptr) return 0;
  const int n = kxgeGetCurveSegCount(m_curve3d);
  if (n <= 0) return 0;
  for (int i = 0; i <= n; ++i) {
    double dist = 0.0;
    if (getDistAtParam(i, dist) == Zcad::eOk) out.append(dist);
  }
  return 1;
}

int KxDbCurveDecorator::getPointDistArray(double step, ZcArray<double>& out, double start) const {
  if (m_curve2d == nullptr) return 0;
  const double length = length2d();
  // A step that is not positive would never reach the length and append
  // without end until memory ran out, and one so small that the list could
  // not be counted (past the int range of an array) would do the same: such
  // steps give only the ends.
  if (step > 0.0 && std::isfinite(start) && (length - start) / step < std::numeric_limits<int>::max() - 2.0) {
    for (long k = 0;; ++k) {
      const double value = start + static_cast<double>(k) * step;
      if (!(value < length)) break;
      out.append(value);
    }
  } else if (start < length) {
    out.append(start);
  }
  out.append(length);
  return 1;
}

// ---------------------------------------------------------------------------
// curve protocol

Zcad::ErrorStatus KxDbCurveDecorator::getStartParam(double& param) const {
  switch (kind()) {
    case Kind::kNone: return Zcad::eNotApplicable;
    case Kind::kLine:
    case Kind::kArc: param = 0.0; return Zcad::eOk;
    case Kind::kOther: break;
  }
  return m_curve3d->getStartParam(param);
}

Zcad::ErrorStatus KxDbCurveDecorator::getEndParam(double& param) const {
  switch (kind()) {
    case Kind::kNone: return Zcad::eNotApplicable;
    case Kind::kLine:
    case Kind::kArc: param = 1.0; return Zcad::eOk;
    case Kind::kOther: break;
  }
  return m_curve3d->getEndParam(param);
}

Zcad::ErrorStatus KxDbCurveDecorator::getPointAtParam(double param, ZcGePoint3d& point) const {
  const Kind k = kind();
  if (k == Kind::kNone) return Zcad::eNotApplicable;
  if (k == Kind::kOther) return m_curve3d->getPointAtParam(param, point);
  const double t = snapToOne(param);
  ZcGePoint2d p;
  if (k == Kind::kLine) {
    p = KxRsPlanEntityTangent(m_curve3d).tangent(0).evalPoint(t);
  } else {
    const KxRsPlanEntityCurve element(m_curve3d);
    p = element.pointLocation(t * element.length(0), 0.0);
  }
  point.set(p.x, p.y, elevationAt(m_curve3d, p.x, p.y));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCurveDecorator::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  const Kind k = kind();
  if (k == Kind::kNone) return Zcad::eNotApplicable;
  if (k == Kind::kOther) return m_curve3d->getParamAtPoint(point, param);
  const ZcGePoint2d p(point.x, point.y);
  if (k == Kind::kLine) {
    param = snapToOne(KxRsPlanEntityTangent(m_curve3d).tangent(0).paramOf(p));
    return Zcad::eOk;
  }
  const KxRsPlanEntityCurve element(m_curve3d);
  const double length = element.length(0);
  double station = 0.0, offset = 0.0;
  element.stationOffset(p, station, offset);
  // An arc of no length: 0 instead of the division by zero's NaN.
  param = length > 0.0 ? snapToOne(station / length) : 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCurveDecorator::getDistAtParam(double param, double& dist) const {
  const Kind k = kind();
  if (k == Kind::kNone) return Zcad::eNotApplicable;
  if (k == Kind::kOther) return m_curve3d->getDistAtParam(param, dist);
  const double t = snapToOne(param);
  if (k == Kind::kLine) {
    // Length along the segment from parameter 0 (the segment runs 0..1).
    dist = KxRsPlanEntityTangent(m_curve3d).tangent(0).length(0.0, t);
    return Zcad::eOk;
  }
  dist = KxRsPlanEntityCurve(m_curve3d).length(0) * t;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCurveDecorator::getParamAtDist(double dist, double& param) const {
  const Kind k = kind();
  if (k == Kind::kNone) return Zcad::eNotApplicable;
  if (k == Kind::kOther) return m_curve3d->getParamAtDist(dist, param);
  if (k == Kind::kLine) {
    const ZcGeLineSeg2d segment = KxRsPlanEntityTangent(m_curve3d).tangent(0);
    param = snapToOne(segment.paramAtLength(0.0, dist, true));
    return Zcad::eOk;
  }
  const double length = KxRsPlanEntityCurve(m_curve3d).length(0);
  // An arc of no length: 0 instead of the division by zero's NaN.
  param = length > 0.0 ? snapToOne(dist / length) : 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCurveDecorator::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol) const {
  pGeCurve = nullptr;
  const Kind k = kind();
  if (k == Kind::kNone) return Zcad::eNotApplicable;
  if (k == Kind::kArc) {
    // The arc as a two-vertex polyline (a bulged segment), in the plane of
    // its centre.
    const KxRsPlanEntityCurve element(m_curve3d);
    ZcDbPolyline poly;
    poly.addVertexAt(0, element.startPoint(0), element.bulge());
    poly.addVertexAt(1, element.endPoint(0), 0.0);
    ZcGePoint3d centre;
    if (const ZcDbArc* a = ZcDbArc::cast(m_curve3d))
      centre = a->center();
    else if (const KxDbArc* a = KxDbArc::cast(m_curve3d))
      centre = a->center();
    poly.setElevation(centre.z);
    return poly.getZcGeCurve(pGeCurve, tol);
  }
  if (const ZcDbCircle* circle = ZcDbCircle::cast(m_curve3d)) {
    // The circle as a closed polyline of two half circles, clockwise from
    // its rightmost point.
    const ZcGePoint3d c = circle->center();
    const double r = circle->radius();
    const ZcGePoint3d right(c.x + r, c.y, c.z), bottom(c.x, c.y - r, c.z), left(c.x - r, c.y, c.z),
        top(c.x, c.y + r, c.z);
    double first = 0.0, second = 0.0;
    kxutGetBulgeFrom3Point(right, bottom, left, first);
    kxutGetBulgeFrom3Point(left, top, right, second);
    ZcDbPolyline poly;
    poly.addVertexAt(0, ZcGePoint2d(right.x, right.y), first);
    poly.addVertexAt(1, ZcGePoint2d(left.x, left.y), second);
    poly.setClosed(true);
    poly.setElevation(c.z);
    return poly.getZcGeCurve(pGeCurve, tol);
  }
  return m_curve3d->getZcGeCurve(pGeCurve, tol);
}
