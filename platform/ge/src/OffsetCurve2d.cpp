/*
 * Evaluates the curve that lies at a signed distance to one side of a base curve, of which each
 * object owns its own copy. Parameter and interval are those of the base, so interval calls pass
 * straight through. firstDeriv yields both point and tangent; evalPointImpl builds on it, and the
 * closest-point search builds on evalPointImpl. Transforming or reversing must change base and
 * distance together, or the offset would land on the wrong side.
 */
#include <ge/OffsetCurve2d.h>

#include "CurveKit.h"

// A NaN or infinite distance becomes 0, so the offset then coincides with its base.
ZcGeOffsetCurve2d::ZcGeOffsetCurve2d(const ZcGeCurve2d& baseCurve, double offsetDistance)
    : mBase(static_cast<ZcGeCurve2d*>(baseCurve.copy())), mDistance(std::isfinite(offsetDistance) ? offsetDistance : 0.0) {}

ZcGeOffsetCurve2d::ZcGeOffsetCurve2d(const ZcGeOffsetCurve2d& src)
    : ZcGeCurve2d(src), mBase(static_cast<ZcGeCurve2d*>(src.mBase->copy())), mDistance(src.mDistance) {}

ZcGeOffsetCurve2d::~ZcGeOffsetCurve2d() = default;

ZcGeOffsetCurve2d& ZcGeOffsetCurve2d::operator=(const ZcGeOffsetCurve2d& src) {
  if (this != &src) {
    ZcGeCurve2d::operator=(src);
    mBase.reset(static_cast<ZcGeCurve2d*>(src.mBase->copy()));
    mDistance = src.mDistance;
  }
  return *this;
}

ZcGeOffsetCurve2d& ZcGeOffsetCurve2d::setCurve(const ZcGeCurve2d& baseCurve) {
  // The copy is made before reset frees the old base, so the argument may be the very curve held
  // here.
  mBase.reset(static_cast<ZcGeCurve2d*>(baseCurve.copy()));
  return *this;
}

ZcGeOffsetCurve2d& ZcGeOffsetCurve2d::setOffsetDistance(double distance) {
  if (std::isfinite(distance)) mDistance = distance;
  return *this;
}

ZcGeOffsetCurve2d& ZcGeOffsetCurve2d::transformBy(const ZcGeMatrix2d& xfm) {
  mBase->transformBy(xfm);
  const double det = xfm.det();
  // The root of |det| is the length factor of a uniform scaling: scaling by 3 has det 9 and
  // triples the distance. A negative det mirrors, which swaps left and right.
  mDistance *= std::sqrt(std::fabs(det));
  if (det < 0.0) mDistance = -mDistance;
  return *this;
}

void ZcGeOffsetCurve2d::getIntervalImpl(ZcGeInterval& intrvl) const { mBase->getInterval(intrvl); }

// O'(t) = C' + d perp(T'), with T = C'/|C'| and T' = (C'' - T (T . C'')) / |C'|.
ZcGeVector2d ZcGeOffsetCurve2d::firstDeriv(double param, ZcGePoint2d* point) const {
  ZcGeVector2dArray d;
  const ZcGePoint2d c = mBase->evalPoint(param, 2, d);
  const ZcGeVector2d d1 = d.length() > 0 ? d[0] : ZcGeVector2d();
  const ZcGeVector2d d2 = d.length() > 1 ? d[1] : ZcGeVector2d();
  const double speed = d1.length();
  // Without a tangent there is no side to offset to, so the base point is returned unshifted. The
  // negated test catches a NaN speed too.
  if (!(speed > 0.0)) {
    if (point) *point = c;
    return d1;
  }
  const ZcGeVector2d T = d1 / speed;
  if (point) *point = c + T.perpVector() * mDistance;
  const ZcGeVector2d Tp = (d2 - T * T.dotProduct(d2)) / speed;
  return d1 + Tp.perpVector() * mDistance;
}

ZcGePoint2d ZcGeOffsetCurve2d::evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const {
  ZcGePoint2d p;
  const ZcGeVector2d d1 = firstDeriv(param, &p);
  if (numDeriv > 0) derivs[0] = d1;
  if (numDeriv > 1) {
    // Second derivative by a central difference of the exact first derivative.
    ZcGeInterval iv;
    mBase->getInterval(iv);
    const double scale = iv.isBounded() ? std::max(iv.length(), 1e-6) : std::max(1.0, std::fabs(param));
    const double h = 1e-5 * scale;
    derivs[1] = (firstDeriv(param + h, nullptr) - firstDeriv(param - h, nullptr)) / (2.0 * h);
  }
  for (int k = 2; k < numDeriv; ++k) derivs[k] = ZcGeVector2d();
  return p;
}

void ZcGeOffsetCurve2d::reverseParamImpl() {
  // Travelling the other way swaps left and right.
  mBase->reverseParam();
  mDistance = -mDistance;
}

bool ZcGeOffsetCurve2d::setIntervalImpl(const ZcGeInterval& intrvl) { return mBase->setInterval(intrvl); }

double ZcGeOffsetCurve2d::closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol&) const {
  double lo = 0.0, hi = 0.0;
  finiteRange(lo, hi);
  // Seeds: the base curve's own sampling (it follows the curvature) plus a
  // uniform spread.
  std::vector<double> ts;
  ZcGePoint2dArray pts;
  ZcGeDoubleArray prm;
  // The floor of 1e-9 keeps the sampling tolerance above zero when the base is closed and the
  // distance is 0.
  const double size = std::max(1e-9, std::fabs(mDistance) + mBase->evalPoint(lo).distanceTo(mBase->evalPoint(hi)));
  mBase->getSamplePoints(lo, hi, 1e-3 * size, pts, prm);
  for (int i = 0; i < prm.length(); ++i) ts.push_back(prm[i]);
  for (int i = 0; i <= 64; ++i) ts.push_back(lo + (hi - lo) * i / 64.0);
  std::sort(ts.begin(), ts.end());
  ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
  auto eval = [this](double t, int nd, ZcGeVector2d* d) { return evalPointImpl(t, nd, d); };
  return kxp::closestParamSampled<ZcGePoint2d, ZcGeVector2d>(eval, ts, pnt);
}
