// Generic curve protocol of 2D curves.
#include <ge/CircArc2d.h>
#include <ge/Curve2d.h>
#include <ge/LinearEnt2d.h>

#include "GeCurveAlgo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cv = kxp::gecurve;

// The protected evaluation hook as a callable for the generic algorithms.
#define KXP_EVAL2D [this](double t, int n, ZcGeVector2d* d) { return evalPointImpl(t, n, d); }

void ZcGeCurve2d::finiteRange(double& lower, double& upper) const {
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

bool ZcGeCurve2d::isEqualTo(const ZcGeEntity2d& ent, const ZcGeTol& tol) const {
  if (ent.type() != type()) return false;
  const ZcGeCurve2d& o = static_cast<const ZcGeCurve2d&>(ent);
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

void ZcGeCurve2d::getInterval(ZcGeInterval& intrvl, ZcGePoint2d& start, ZcGePoint2d& end) const {
  getIntervalImpl(intrvl);
  if (intrvl.isBoundedBelow()) start = evalPoint(intrvl.lowerBound());
  if (intrvl.isBoundedAbove()) end = evalPoint(intrvl.upperBound());
}

ZcGeCurve2d& ZcGeCurve2d::setInterval() {
  setIntervalImpl(ZcGeInterval());
  return *this;
}

ZcGePoint2d ZcGeCurve2d::evalPoint(double param, int numDeriv, ZcGeVector2dArray& derivArray) const {
  derivArray.removeAll();
  if (numDeriv <= 0) return evalPointImpl(param, 0, nullptr);
  std::vector<ZcGeVector2d> d(static_cast<size_t>(numDeriv));
  const ZcGePoint2d p = evalPointImpl(param, numDeriv, d.data());
  for (const ZcGeVector2d& v : d) derivArray.append(v);
  return p;
}

double ZcGeCurve2d::distanceTo(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  return closestPointTo(pnt, tol).distanceTo(pnt);
}
double ZcGeCurve2d::distanceTo(const ZcGeCurve2d& otherCur, const ZcGeTol& tol) const {
  ZcGePoint2d other;
  const ZcGePoint2d mine = closestPointTo(otherCur, other, tol);
  return mine.distanceTo(other);
}
ZcGePoint2d ZcGeCurve2d::closestPointTo(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  return evalPointImpl(closestParamImpl(pnt, tol), 0, nullptr);
}

ZcGePoint2d ZcGeCurve2d::closestPointTo(const ZcGeCurve2d& other, ZcGePoint2d& pntOnOtherCrv, const ZcGeTol& tol) const {
  // Crossing curves: the closest pair is a common point.
  ZcGePoint2dArray hits;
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
  ZcGePoint2d a[kN + 1], b[kN + 1];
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
  ZcGePoint2d bestMine, bestOther;
  for (int c = 0; c < 6; ++c) {
    ZcGePoint2d q = b[cands[c].j];
    ZcGePoint2d p = closestPointTo(q, tol);
    for (int it = 0; it < 100; ++it) {
      const ZcGePoint2d q2 = other.closestPointTo(p, tol);
      const ZcGePoint2d p2 = closestPointTo(q2, tol);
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

bool ZcGeCurve2d::isOn(const ZcGePoint2d& pnt, double& param, const ZcGeTol& tol) const {
  const double t = closestParamImpl(pnt, tol);
  if (evalPointImpl(t, 0, nullptr).distanceTo(pnt) > tol.equalPoint()) return false;
  param = t;
  return true;
}
bool ZcGeCurve2d::isOn(double param, const ZcGeTol&) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  return iv.contains(param);
}
bool ZcGeCurve2d::isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  double t;
  return isOn(pnt, t, tol);
}

void ZcGeCurve2d::getNormalPoints(const ZcGePoint2d& pnt, ZcGePoint2dArray& feet, ZcGeDoubleArray& params,
                                  const ZcGeTol& tol) const {
  feet.removeAll();
  params.removeAll();
  double lo, hi;
  finiteRange(lo, hi);
  std::vector<double> ts;
  cv::normalFeet<ZcGePoint2d, ZcGeVector2d>(KXP_EVAL2D, pnt, lo, hi, ts);
  std::vector<std::pair<double, double>> byDist;
  for (double t : ts) {
    const ZcGePoint2d p = evalPoint(t);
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

double ZcGeCurve2d::length(double fromParam, double toParam, double tol) const {
  if (!std::isfinite(fromParam) || !std::isfinite(toParam)) return 0.0;
  return lengthImpl(fromParam, toParam, tol);
}
double ZcGeCurve2d::length() const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBounded()) return -1.0;
  return lengthImpl(iv.lowerBound(), iv.upperBound(), ZcGeContext::gTol.equalPoint());
}

bool ZcGeCurve2d::area(double startParam, double endParam, double& value, const ZcGeTol& tol) const {
  if (!std::isfinite(startParam) || !std::isfinite(endParam)) return false;
  // Green: 1/2 of the integral of (x dy - y dx) along the curve, plus the
  // closing chord from the end back to the start.
  const ZcGePoint2d o = evalPoint(startParam);
  auto f = [&](double t) {
    ZcGeVector2d d[1];
    const ZcGePoint2d p = evalPointImpl(t, 1, d);
    return (p.x - o.x) * d[0].y - (p.y - o.y) * d[0].x;
  };
  value = 0.5 * cv::integrate(f, startParam, endParam, tol.equalPoint());
  return std::isfinite(value);
}

bool ZcGeCurve2d::isLinear(ZcGeLine2d& line, const ZcGeTol& tol) const { return isLinearImpl(line, tol); }

bool ZcGeCurve2d::isDegenerate(ZcGe::EntityId& degenerateType, const ZcGeTol& tol) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBounded()) return false;
  if (lengthImpl(iv.lowerBound(), iv.upperBound(), tol.equalPoint()) <= tol.equalPoint()) {
    degenerateType = ZcGe::kPointEnt2d;
    return true;
  }
  return false;
}
bool ZcGeCurve2d::hasStartPoint(ZcGePoint2d& startPnt) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBoundedBelow()) return false;
  startPnt = evalPoint(iv.lowerBound());
  return true;
}
bool ZcGeCurve2d::hasEndPoint(ZcGePoint2d& endPnt) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBoundedAbove()) return false;
  endPnt = evalPoint(iv.upperBound());
  return true;
}

void ZcGeCurve2d::getSplitCurves(double param, ZcGeCurve2d*& piece1, ZcGeCurve2d*& piece2) const {
  piece1 = piece2 = nullptr;
  if (!std::isfinite(param)) return;
  ZcGeInterval iv;
  getIntervalImpl(iv);
  const double eps = iv.tolerance();
  if (iv.isBoundedBelow() && param <= iv.lowerBound() + eps) {
    piece2 = static_cast<ZcGeCurve2d*>(copy());
    return;
  }
  if (iv.isBoundedAbove() && param >= iv.upperBound() - eps) {
    piece1 = static_cast<ZcGeCurve2d*>(copy());
    return;
  }
  ZcGeCurve2d* a = static_cast<ZcGeCurve2d*>(copy());
  ZcGeCurve2d* b = static_cast<ZcGeCurve2d*>(copy());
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

bool ZcGeCurve2d::explode(ZcGeVoidPointerArray&, ZcGeIntArray&, const ZcGeInterval*) const { return false; }

ZcGeBoundBlock2d ZcGeCurve2d::boundBlock() const {
  double lo, hi;
  finiteRange(lo, hi);
  return boundBlockImpl(lo, hi);
}
ZcGeBoundBlock2d ZcGeCurve2d::boundBlock(const ZcGeInterval& range) const {
  double lo, hi;
  finiteRange(lo, hi);
  if (range.isBoundedBelow()) lo = range.lowerBound();
  if (range.isBoundedAbove()) hi = range.upperBound();
  return boundBlockImpl(lo, hi);
}

void ZcGeCurve2d::getSamplePoints(int numSample, ZcGePoint2dArray& pointArray) const {
  ZcGeDoubleArray params;
  getSamplePoints(numSample, pointArray, params);
}
void ZcGeCurve2d::getSamplePoints(int numSample, ZcGePoint2dArray& pointArray, ZcGeDoubleArray& paramArray) const {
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

bool ZcGeCurve2d::intersectWithCurve(const ZcGeCurve2d&, ZcGePoint2dArray&, const ZcGeTol&) const { return false; }

// ------------------------------------------------------------ default hooks

bool ZcGeCurve2d::setIntervalImpl(const ZcGeInterval&) { return false; }

double ZcGeCurve2d::closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol&) const {
  double lo, hi;
  finiteRange(lo, hi);
  double period = 0.0;
  return cv::closestParam<ZcGePoint2d, ZcGeVector2d>(KXP_EVAL2D, pnt, lo, hi, isPeriodicImpl(period));
}

double ZcGeCurve2d::lengthImpl(double fromParam, double toParam, double tol) const {
  return cv::arcLength<ZcGeVector2d>(KXP_EVAL2D, fromParam, toParam, tol);
}

double ZcGeCurve2d::paramAtLengthImpl(double datumParam, double length, bool posParamDir, double tol) const {
  double lo, hi;
  finiteRange(lo, hi);
  const int dir = posParamDir ? 1 : -1;
  const double limit = posParamDir ? hi : lo;
  if ((posParamDir && datumParam >= hi) || (!posParamDir && datumParam <= lo)) return datumParam;
  return cv::paramAtLength<ZcGeVector2d>(KXP_EVAL2D, datumParam, length, dir, limit, tol);
}

bool ZcGeCurve2d::isClosedImpl(const ZcGeTol& tol) const {
  ZcGeInterval iv;
  getIntervalImpl(iv);
  if (!iv.isBounded()) return false;
  return evalPoint(iv.lowerBound()).isEqualTo(evalPoint(iv.upperBound()), tol);
}
bool ZcGeCurve2d::isPeriodicImpl(double&) const { return false; }

bool ZcGeCurve2d::isLinearImpl(ZcGeLine2d& line, const ZcGeTol& tol) const {
  double lo, hi;
  finiteRange(lo, hi);
  const ZcGePoint2d a = evalPoint(lo), b = evalPoint(hi);
  // The chord may be degenerate (closed curve): use the farthest sample instead.
  ZcGePoint2d far = b;
  double farD = a.distanceTo(b);
  constexpr int kN = 32;
  ZcGePoint2d s[kN + 1];
  for (int i = 0; i <= kN; ++i) {
    s[i] = evalPoint(lo + (hi - lo) * i / kN);
    if (a.distanceTo(s[i]) > farD) { farD = a.distanceTo(s[i]); far = s[i]; }
  }
  if (farD <= tol.equalPoint()) return false;
  const ZcGeLine2d l(a, far);
  for (int i = 0; i <= kN; ++i)
    if (l.distanceTo(s[i], tol) > tol.equalPoint()) return false;
  line = ZcGeLine2d(a, (far - a).normal());
  return true;
}

ZcGeBoundBlock2d ZcGeCurve2d::boundBlockImpl(double fromParam, double toParam) const {
  ZcGePoint2d mn, mx;
  if (fromParam > toParam) std::swap(fromParam, toParam);
  cv::extremes<2, ZcGePoint2d, ZcGeVector2d>(KXP_EVAL2D, fromParam, toParam, mn, mx);
  return ZcGeBoundBlock2d(mn, mx);
}

void ZcGeCurve2d::samplePointsImpl(double fromParam, double toParam, double approxEps, ZcGePoint2dArray& pointArray,
                                   ZcGeDoubleArray& paramArray) const {
  cv::sampleByDeviation<ZcGePoint2d>(KXP_EVAL2D, fromParam, toParam, approxEps, pointArray, paramArray);
}

void ZcGeCurve2d::trimmedOffsetImpl(double, ZcGeVoidPointerArray&, ZcGe::OffsetCrvExtType, const ZcGeTol&) const {}

// ------------------------------------------------------------ points on curves

bool ZcGeCurve2d::getNormalPoint(const ZcGePoint2d& pnt, ZcGePointOnCurve2d& pntOnCrv, const ZcGeTol& tol) const {
  if (isKindOf(ZcGe::kLinearEnt2d)) {
    // Foot of the perpendicular on the carrier, accepted within the bounds.
    ZcGeVector2dArray d;
    const ZcGePoint2d p0 = evalPoint(0.0, 1, d);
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
  ZcGePoint2dArray feet;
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

void ZcGeCurve2d::getClosestPointTo(const ZcGePoint2d& pnt, ZcGePointOnCurve2d& pntOnCrv, const ZcGeTol& tol) const {
  pntOnCrv.setCurve(*this).setParameter(closestParamImpl(pnt, tol));
}

ZcGePoint2d ZcGePointOnCurve2d::point() const { return mCurve ? mCurve->evalPoint(mParam) : ZcGePoint2d::kOrigin; }
ZcGePoint2d ZcGePointOnCurve2d::point(double param) {
  mParam = param;
  return point();
}
ZcGePoint2d ZcGePointOnCurve2d::point(const ZcGeCurve2d& crv, double param) {
  mCurve = &crv;
  mParam = param;
  return point();
}
ZcGeVector2d ZcGePointOnCurve2d::deriv(int order) const {
  if (!mCurve || order < 1) return ZcGeVector2d::kIdentity;
  ZcGeVector2dArray d;
  mCurve->evalPoint(mParam, order, d);
  return d[order - 1];
}
ZcGeVector2d ZcGePointOnCurve2d::deriv(int order, double param) {
  mParam = param;
  return deriv(order);
}
bool ZcGePointOnCurve2d::isSingular(const ZcGeTol& tol) const { return deriv(1).isZeroLength(tol); }
double ZcGePointOnCurve2d::curv() const {
  const ZcGeVector2d d1 = deriv(1), d2 = deriv(2);
  const double s = d1.length();
  if (!(s > 0.0)) return 0.0;
  return d1.crossProduct(d2) / (s * s * s);
}
