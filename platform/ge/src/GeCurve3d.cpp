// Generic curve protocol of 3D curves.
#include <ge/CircArc3d.h>
#include <ge/Curve3d.h>
#include <ge/LinearEnt3d.h>

#include "GeCurveAlgo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cv = kxp::gecurve;

// The protected evaluation hook as a callable for the generic algorithms.
#define KXP_EVAL3D [this](double t, int n, ZcGeVector3d* d) { return evalPointImpl(t, n, d); }

void ZcGeCurve3d::finiteRange(double& lower, double& upper) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (iv.isBounded()) {
    iv.getBounds(lower, upper);
  } else if (iv.isBoundedBelow()) {
    lower = iv.lowerBound();
    upper = lower + cv::kUnboundedSpan;
  } else if (iv.isBoundedAbove()) {
    upper = iv.upperBound();
    lower = upper - cv::kUnboundedSpan;
  } else {
    lower = -cv::kUnboundedSpan;
    upper = cv::kUnboundedSpan;
  }
}

bool ZcGeCurve3d::isEqualTo(const ZcGeEntity3d& ent, const ZcGeTol& tol) const {
  if (ent.type() != type()) return false;
  const ZcGeCurve3d& o = static_cast<const ZcGeCurve3d&>(ent);
  ZcGeInterval a, b;
  getIntervalImpl(a);
  o.getIntervalImpl(b);
  if (a.isBoundedBelow() != b.isBoundedBelow() || a.isBoundedAbove() != b.isBoundedAbove()) return false;
  double lo, hi;
  finiteRange(lo, hi);
  double olo, ohi;
  o.finiteRange(olo, ohi);
  // Same geometry at corresponding parameters.
  for (int i = 0; i <= 8; ++i) {
    const double s = i / 8.0;
    if (!evalPoint(lo + (hi - lo) * s).isEqualTo(o.evalPoint(olo + (ohi - olo) * s), tol)) return false;
  }
  return true;
}

void ZcGeCurve3d::getInterval(ZcGeInterval& intrvl, ZcGePoint3d& start, ZcGePoint3d& end) const {
  getIntervalImpl(intrvl);
  if (intrvl.isBoundedBelow()) start = evalPoint(intrvl.lowerBound());
  if (intrvl.isBoundedAbove()) end = evalPoint(intrvl.upperBound());
}

ZcGeCurve3d& ZcGeCurve3d::setInterval() {
  setIntervalImpl(ZcGeInterval());
  return *this;
}

ZcGePoint3d ZcGeCurve3d::evalPoint(double param, int numDeriv, ZcGeVector3dArray& derivArray) const {
  derivArray.removeAll();
  if (numDeriv <= 0) return evalPointImpl(param, 0, nullptr);
  std::vector<ZcGeVector3d> d(static_cast<size_t>(numDeriv));
  const ZcGePoint3d p = evalPointImpl(param, numDeriv, d.data());
  for (const ZcGeVector3d& v : d) derivArray.append(v);
  return p;
}

double ZcGeCurve3d::distanceTo(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  return closestPointTo(pnt, tol).distanceTo(pnt);
}
double ZcGeCurve3d::distanceTo(const ZcGeCurve3d& otherCur, const ZcGeTol& tol) const {
  ZcGePoint3d other;
  const ZcGePoint3d mine = closestPointTo(otherCur, other, tol);
  return mine.distanceTo(other);
}
ZcGePoint3d ZcGeCurve3d::closestPointTo(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  return evalPointImpl(closestParamImpl(pnt, tol), 0, nullptr);
}

ZcGePoint3d ZcGeCurve3d::closestPointTo(const ZcGeCurve3d& other, ZcGePoint3d& pntOnOtherCrv, const ZcGeTol& tol) const {
  // Crossing curves: the closest pair is a common point.
  ZcGePoint3dArray hits;
  if (intersectWithCurve(other, hits, tol) && hits.length() > 0) {
    pntOnOtherCrv = hits[0];
    return hits[0];
  }
  if (other.intersectWithCurve(*this, hits, tol) && hits.length() > 0) {
    pntOnOtherCrv = hits[0];
    return hits[0];
  }
  // Coarse search over both, then alternate projections from the best pairs.
  double lo, hi, olo, ohi;
  finiteRange(lo, hi);
  other.finiteRange(olo, ohi);
  constexpr int kN = 48;
  ZcGePoint3d a[kN + 1], b[kN + 1];
  for (int i = 0; i <= kN; ++i) {
    a[i] = evalPoint(lo + (hi - lo) * i / kN);
    b[i] = other.evalPoint(olo + (ohi - olo) * i / kN);
  }
  struct Cand { double d; int i, j; };
  std::vector<Cand> cands;
  for (int i = 0; i <= kN; ++i)
    for (int j = 0; j <= kN; ++j) cands.push_back({a[i].distanceTo(b[j]), i, j});
  std::partial_sort(cands.begin(), cands.begin() + 6, cands.end(), [](const Cand& x, const Cand& y) { return x.d < y.d; });
  double bestD = 1e300;
  ZcGePoint3d bestMine, bestOther;
  for (int c = 0; c < 6; ++c) {
    ZcGePoint3d q = b[cands[c].j];
    ZcGePoint3d p = closestPointTo(q, tol);
    for (int it = 0; it < 100; ++it) {
      const ZcGePoint3d q2 = other.closestPointTo(p, tol);
      const ZcGePoint3d p2 = closestPointTo(q2, tol);
      const bool done = p2.distanceTo(p) <= tol.equalPoint() * 1e-2 && q2.distanceTo(q) <= tol.equalPoint() * 1e-2;
      p = p2;
      q = q2;
      if (done) break;
    }
    const double d = p.distanceTo(q);
    if (d < bestD) { bestD = d; bestMine = p; bestOther = q; }
  }
  pntOnOtherCrv = bestOther;
  return bestMine;
}

bool ZcGeCurve3d::isOn(const ZcGePoint3d& pnt, double& param, const ZcGeTol& tol) const {
  const double t = closestParamImpl(pnt, tol);
  if (evalPointImpl(t, 0, nullptr).distanceTo(pnt) > tol.equalPoint()) return false;
  param = t;
  return true;
}
bool ZcGeCurve3d::isOn(double param, const ZcGeTol&) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  return iv.contains(param);
}
bool ZcGeCurve3d::isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  double t;
  return isOn(pnt, t, tol);
}

void ZcGeCurve3d::getNormalPoints(const ZcGePoint3d& pnt, ZcGePoint3dArray& feet, ZcGeDoubleArray& params,
                                  const ZcGeTol& tol) const {
  feet.removeAll();
  params.removeAll();
  double lo, hi;
  finiteRange(lo, hi);
  std::vector<double> ts;
  cv::normalFeet<ZcGePoint3d, ZcGeVector3d>(KXP_EVAL3D, pnt, lo, hi, ts);
  std::vector<std::pair<double, double>> byDist;
  for (double t : ts) {
    const ZcGePoint3d p = evalPoint(t);
    bool dup = false;
    for (auto& e : byDist)
      if (evalPoint(e.second).isEqualTo(p, tol)) dup = true;
    if (!dup) byDist.push_back({p.distanceTo(pnt), t});
  }
  std::sort(byDist.begin(), byDist.end());
  for (auto& e : byDist) {
    feet.append(evalPoint(e.second));
    params.append(e.second);
  }
}

double ZcGeCurve3d::length(double fromParam, double toParam, double tol) const {
  if (!std::isfinite(fromParam) || !std::isfinite(toParam)) return 0.0;
  return lengthImpl(fromParam, toParam, tol);
}
double ZcGeCurve3d::length() const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBounded()) return -1.0;
  return lengthImpl(iv.lowerBound(), iv.upperBound(), ZcGeContext::gTol.equalPoint());
}

bool ZcGeCurve3d::area(double startParam, double endParam, double& value, const ZcGeTol& tol) const {
  if (!std::isfinite(startParam) || !std::isfinite(endParam)) return false;
  ZcGePlane plane;
  if (!isPlanarImpl(plane, tol)) return false;
  // Half the integral of (p - o) x dp, measured along the plane normal, plus
  // the closing chord (which contributes nothing relative to o = start).
  const ZcGePoint3d o = evalPoint(startParam);
  const ZcGeVector3d n = plane.normal();
  auto f = [&](double t) {
    ZcGeVector3d d[1];
    const ZcGePoint3d p = evalPointImpl(t, 1, d);
    return (p - o).crossProduct(d[0]).dotProduct(n);
  };
  value = std::fabs(0.5 * cv::integrate(f, startParam, endParam, tol.equalPoint()));
  return std::isfinite(value);
}

bool ZcGeCurve3d::isCoplanarWith(const ZcGeCurve3d& curve, ZcGePlane& plane, const ZcGeTol& tol) const {
  ZcGePlane a, b;
  if (!isPlanarImpl(a, tol) || !curve.isPlanarImpl(b, tol)) return false;
  if (a.isCoplanarTo(b, tol)) {
    plane = a;
    return true;
  }
  // A linear curve fits many planes: test the other curve's plane against it.
  ZcGeLine3d line;
  if (isLinearImpl(line, tol) && b.isOn(line.pointOnLine(), tol) &&
      line.paramVector().isPerpendicularTo(b.normal(), tol)) {
    plane = b;
    return true;
  }
  if (curve.isLinearImpl(line, tol) && a.isOn(line.pointOnLine(), tol) &&
      line.paramVector().isPerpendicularTo(a.normal(), tol)) {
    plane = a;
    return true;
  }
  return false;
}

ZcGePoint3d ZcGeCurve3d::projClosestPointTo(const ZcGePoint3d& pnt, const ZcGeVector3d& projectDirection,
                                            const ZcGeTol& tol) const {
  if (projectDirection.isZeroLength(tol)) return closestPointTo(pnt, tol);
  const ZcGeVector3d u = projectDirection.normal();
  // Distances measured after removing the component along the direction.
  auto ev = [this, &u](double t, int n, ZcGeVector3d* d) {
    ZcGePoint3d p = evalPointImpl(t, n, d);
    for (int i = 0; i < n; ++i) d[i] -= u * d[i].dotProduct(u);
    return p - u * p.asVector().dotProduct(u);
  };
  const ZcGePoint3d q = pnt - u * pnt.asVector().dotProduct(u);
  double lo, hi;
  finiteRange(lo, hi);
  double period = 0.0;
  const double t = cv::closestParam<ZcGePoint3d, ZcGeVector3d>(ev, q, lo, hi, isPeriodicImpl(period));
  return evalPoint(t);
}

bool ZcGeCurve3d::isLinear(ZcGeLine3d& line, const ZcGeTol& tol) const { return isLinearImpl(line, tol); }

bool ZcGeCurve3d::isDegenerate(ZcGe::EntityId& degenerateType, const ZcGeTol& tol) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBounded()) return false;
  if (lengthImpl(iv.lowerBound(), iv.upperBound(), tol.equalPoint()) <= tol.equalPoint()) {
    degenerateType = ZcGe::kPointEnt3d;
    return true;
  }
  return false;
}
bool ZcGeCurve3d::hasStartPoint(ZcGePoint3d& startPnt) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBoundedBelow()) return false;
  startPnt = evalPoint(iv.lowerBound());
  return true;
}
bool ZcGeCurve3d::hasEndPoint(ZcGePoint3d& endPnt) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBoundedAbove()) return false;
  endPnt = evalPoint(iv.upperBound());
  return true;
}

void ZcGeCurve3d::getSplitCurves(double param, ZcGeCurve3d*& piece1, ZcGeCurve3d*& piece2) const {
  piece1 = piece2 = nullptr;
  if (!std::isfinite(param)) return;
  ZcGeInterval iv;
  getIntervalImpl(iv);
  const double eps = iv.tolerance();
  if (iv.isBoundedBelow() && param <= iv.lowerBound() + eps) {
    piece2 = static_cast<ZcGeCurve3d*>(copy());
    return;
  }
  if (iv.isBoundedAbove() && param >= iv.upperBound() - eps) {
    piece1 = static_cast<ZcGeCurve3d*>(copy());
    return;
  }
  ZcGeCurve3d* a = static_cast<ZcGeCurve3d*>(copy());
  ZcGeCurve3d* b = static_cast<ZcGeCurve3d*>(copy());
  ZcGeInterval ia(eps), ib(eps);
  if (iv.isBoundedBelow()) ia.set(iv.lowerBound(), param); else ia.set(false, param);
  if (iv.isBoundedAbove()) ib.set(param, iv.upperBound()); else ib.set(true, param);
  if (!a->setIntervalImpl(ia) || !b->setIntervalImpl(ib)) {
    delete a;
    delete b;
    return;
  }
  piece1 = a;
  piece2 = b;
}

bool ZcGeCurve3d::explode(ZcGeVoidPointerArray&, ZcGeIntArray&, const ZcGeInterval*) const { return false; }

ZcGeBoundBlock3d ZcGeCurve3d::boundBlock() const {
  double lo, hi;
  finiteRange(lo, hi);
  return boundBlockImpl(lo, hi);
}
ZcGeBoundBlock3d ZcGeCurve3d::boundBlock(const ZcGeInterval& range) const {
  double lo, hi;
  finiteRange(lo, hi);
  if (range.isBoundedBelow()) lo = range.lowerBound();
  if (range.isBoundedAbove()) hi = range.upperBound();
  return boundBlockImpl(lo, hi);
}

void ZcGeCurve3d::getSamplePoints(int numSample, ZcGePoint3dArray& pointArray) const {
  ZcGeDoubleArray params;
  getSamplePoints(numSample, pointArray, params);
}
void ZcGeCurve3d::getSamplePoints(int numSample, ZcGePoint3dArray& pointArray, ZcGeDoubleArray& paramArray) const {
  pointArray.removeAll();
  paramArray.removeAll();
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBounded() || numSample < 1) return;
  const double lo = iv.lowerBound(), hi = iv.upperBound();
  for (int i = 0; i < numSample; ++i) {
    const double t = numSample == 1 ? lo : (i == numSample - 1 ? hi : lo + (hi - lo) * i / (numSample - 1));
    pointArray.append(evalPointImpl(t, 0, nullptr));
    paramArray.append(t);
  }
}

bool ZcGeCurve3d::intersectWithCurve(const ZcGeCurve3d&, ZcGePoint3dArray&, const ZcGeTol&) const { return false; }

// ------------------------------------------------------------ default hooks

bool ZcGeCurve3d::setIntervalImpl(const ZcGeInterval&) { return false; }

double ZcGeCurve3d::closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol&) const {
  double lo, hi;
  finiteRange(lo, hi);
  double period = 0.0;
  return cv::closestParam<ZcGePoint3d, ZcGeVector3d>(KXP_EVAL3D, pnt, lo, hi, isPeriodicImpl(period));
}

double ZcGeCurve3d::lengthImpl(double fromParam, double toParam, double tol) const {
  return cv::arcLength<ZcGeVector3d>(KXP_EVAL3D, fromParam, toParam, tol);
}

double ZcGeCurve3d::paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const {
  double lo, hi;
  finiteRange(lo, hi);
  const int dir = posParamDir ? 1 : -1;
  const double limit = posParamDir ? hi : lo;
  if ((posParamDir && datumParam >= hi) || (!posParamDir && datumParam <= lo)) return datumParam;
  return cv::paramAtLength<ZcGeVector3d>(KXP_EVAL3D, datumParam, length, dir, limit, tol);
}

bool ZcGeCurve3d::isClosedImpl(const ZcGeTol& tol) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBounded()) return false;
  return evalPoint(iv.lowerBound()).isEqualTo(evalPoint(iv.upperBound()), tol);
}
bool ZcGeCurve3d::isPeriodicImpl(double&) const { return false; }

bool ZcGeCurve3d::isLinearImpl(ZcGeLine3d& line, const ZcGeTol& tol) const {
  double lo, hi;
  finiteRange(lo, hi);
  const ZcGePoint3d a = evalPoint(lo), b = evalPoint(hi);
  // The chord may be degenerate (closed curve): use the farthest sample instead.
  ZcGePoint3d far = b;
  double farD = a.distanceTo(b);
  constexpr int kN = 32;
  ZcGePoint3d s[kN + 1];
  for (int i = 0; i <= kN; ++i) {
    s[i] = evalPoint(lo + (hi - lo) * i / kN);
    if (a.distanceTo(s[i]) > farD) { farD = a.distanceTo(s[i]); far = s[i]; }
  }
  if (farD <= tol.equalPoint()) return false;
  const ZcGeLine3d l(a, far);
  for (int i = 0; i <= kN; ++i)
    if (l.distanceTo(s[i], tol) > tol.equalPoint()) return false;
  line = ZcGeLine3d(a, (far - a).normal());
  return true;
}

ZcGeBoundBlock3d ZcGeCurve3d::boundBlockImpl(double fromParam, double toParam) const {
  ZcGePoint3d mn, mx;
  if (fromParam > toParam) std::swap(fromParam, toParam);
  cv::extremes<3, ZcGePoint3d, ZcGeVector3d>(KXP_EVAL3D, fromParam, toParam, mn, mx);
  return ZcGeBoundBlock3d(mn, mx);
}

void ZcGeCurve3d::samplePointsImpl(double fromParam, double toParam, double approxEps, ZcGePoint3dArray& pointArray,
                                   ZcGeDoubleArray& paramArray) const {
  cv::sampleByDeviation<ZcGePoint3d>(KXP_EVAL3D, fromParam, toParam, approxEps, pointArray, paramArray);
}

void ZcGeCurve3d::trimmedOffsetImpl(double, const ZcGeVector3d&, ZcGeVoidPointerArray&, ZcGe::OffsetCrvExtType,
                                    const ZcGeTol&) const {}

bool ZcGeCurve3d::isPlanarImpl(ZcGePlane& plane, const ZcGeTol& tol) const {
  double lo, hi;
  finiteRange(lo, hi);
  constexpr int kN = 48;
  ZcGePoint3d s[kN + 1];
  for (int i = 0; i <= kN; ++i) s[i] = evalPoint(lo + (hi - lo) * i / kN);
  // Plane through the start, the sample farthest from it and the sample
  // farthest from that chord.
  int ia = 0, ib = 0;
  for (int i = 0; i <= kN; ++i)
    if (s[i].distanceTo(s[0]) > s[ib].distanceTo(s[0])) ib = i;
  if (s[ib].distanceTo(s[ia]) <= tol.equalPoint()) return false;  // a point
  const ZcGeLine3d chord(s[ia], s[ib]);
  int ic = -1;
  double far = tol.equalPoint();
  for (int i = 0; i <= kN; ++i) {
    const double d = chord.distanceTo(s[i], tol);
    if (d > far) { far = d; ic = i; }
  }
  if (ic < 0) {
    // Linear: any plane containing the line; take the one with the line's
    // arbitrary-axis perpendicular as normal.
    const ZcGeVector3d dir = s[ib] - s[ia];
    plane = ZcGePlane(s[ia], dir.perpVector());
    return true;
  }
  const ZcGeVector3d n = (s[ib] - s[ia]).crossProduct(s[ic] - s[ia]);
  const ZcGePlane pl(s[ia], n);
  for (int i = 0; i <= kN; ++i)
    if (pl.distanceTo(s[i]) > tol.equalPoint()) return false;
  plane = pl;
  return true;
}

// ------------------------------------------------------------ points on curves

bool ZcGeCurve3d::getNormalPoint(const ZcGePoint3d& pnt, ZcGePointOnCurve3d& pntOnCrv, const ZcGeTol& tol) const {
  if (isKindOf(ZcGe::kLinearEnt3d)) {
    // Foot of the perpendicular on the carrier, accepted within the bounds.
    ZcGeVector3dArray d;
    const ZcGePoint3d p0 = evalPoint(0.0, 1, d);
    const double l2 = d[0].lengthSqrd();
    if (!(l2 > 0.0)) return false;
    const double t = (pnt - p0).dotProduct(d[0]) / l2;
    ZcGeInterval iv;
    getIntervalImpl(iv);
    const double slack = tol.equalPoint() / std::sqrt(l2);
    if ((iv.isBoundedBelow() && t < iv.lowerBound() - slack) || (iv.isBoundedAbove() && t > iv.upperBound() + slack))
      return false;
    pntOnCrv.setCurve(*this).setParameter(t);
    return true;
  }
  ZcGePoint3dArray feet;
  ZcGeDoubleArray params;
  getNormalPoints(pnt, feet, params, tol);
  if (params.length() == 0) return false;
  int best = 0;  // nearest to pnt (the list is sorted that way)
  if (pntOnCrv.curve() == this) {
    for (int i = 1; i < params.length(); ++i)
      if (std::fabs(params[i] - pntOnCrv.parameter()) < std::fabs(params[best] - pntOnCrv.parameter())) best = i;
  }
  pntOnCrv.setCurve(*this).setParameter(params[best]);
  return true;
}

void ZcGeCurve3d::getClosestPointTo(const ZcGePoint3d& pnt, ZcGePointOnCurve3d& pntOnCrv, const ZcGeTol& tol) const {
  pntOnCrv.setCurve(*this).setParameter(closestParamImpl(pnt, tol));
}

ZcGePoint3d ZcGePointOnCurve3d::point() const { return mCurve ? mCurve->evalPoint(mParam) : ZcGePoint3d::kOrigin; }
ZcGePoint3d ZcGePointOnCurve3d::point(double param) {
  mParam = param;
  return point();
}
ZcGePoint3d ZcGePointOnCurve3d::point(const ZcGeCurve3d& crv, double param) {
  mCurve = &crv;
  mParam = param;
  return point();
}
ZcGeVector3d ZcGePointOnCurve3d::deriv(int order) const {
  if (!mCurve || order < 1) return ZcGeVector3d::kIdentity;
  ZcGeVector3dArray d;
  mCurve->evalPoint(mParam, order, d);
  return d[order - 1];
}
ZcGeVector3d ZcGePointOnCurve3d::deriv(int order, double param) {
  mParam = param;
  return deriv(order);
}
bool ZcGePointOnCurve3d::isSingular(const ZcGeTol& tol) const { return deriv(1).isZeroLength(tol); }
double ZcGePointOnCurve3d::curv() const {
  const ZcGeVector3d d1 = deriv(1), d2 = deriv(2);
  const double s = d1.length();
  if (!(s > 0.0)) return 0.0;
  return d1.crossProduct(d2).length() / (s * s * s);
}
