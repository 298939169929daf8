// 2D lines, segments and rays.
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>

#include <algorithm>
#include <cmath>

const ZcGeLine2d ZcGeLine2d::kXAxis(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0));
const ZcGeLine2d ZcGeLine2d::kYAxis(ZcGePoint2d(0, 0), ZcGeVector2d(0, 1));

namespace {
constexpr double kInf = HUGE_VAL;

// Parameter slack that corresponds to the point tolerance along v.
double paramSlack(const ZcGeVector2d& v, const ZcGeTol& tol) {
  const double l = v.length();
  return l > 0.0 ? tol.equalPoint() / l : 0.0;
}
}  // namespace

// ------------------------------------------------------------ ZcGeLinearEnt2d

ZcGeLinearEnt2d& ZcGeLinearEnt2d::transformBy(const ZcGeMatrix2d& xfm) {
  mPoint = xfm * mPoint;
  mVec = xfm * mVec;
  return *this;
}

ZcGeVector2d ZcGeLinearEnt2d::direction() const {
  const double l = mVec.length();
  return l > 0.0 ? mVec / l : ZcGeVector2d(0.0, 0.0);
}
void ZcGeLinearEnt2d::getLine(ZcGeLine2d& line) const { line.set(mPoint, mVec); }
void ZcGeLinearEnt2d::getPerpLine(const ZcGePoint2d& pnt, ZcGeLine2d& perpLine) const {
  perpLine.set(pnt, mVec.perpVector());
}

bool ZcGeLinearEnt2d::intersectWith(const ZcGeLinearEnt2d& line, ZcGePoint2d& intPnt, const ZcGeTol& tol) const {
  const ZcGeVector2d& v1 = mVec;
  const ZcGeVector2d& v2 = line.mVec;
  if (v1.isZeroLength(tol) || v2.isZeroLength(tol) || v1.isParallelTo(v2, tol)) return false;
  const double cross = v1.crossProduct(v2);
  if (cross == 0.0) return false;
  const ZcGeVector2d w = line.mPoint - mPoint;
  const double s = w.crossProduct(v2) / cross;
  const double t = w.crossProduct(v1) / cross;
  double lo1, hi1, lo2, hi2;
  paramBounds(lo1, hi1);
  line.paramBounds(lo2, hi2);
  const double e1 = paramSlack(v1, tol), e2 = paramSlack(v2, tol);
  if (s < lo1 - e1 || s > hi1 + e1 || t < lo2 - e2 || t > hi2 + e2) return false;
  intPnt = mPoint + v1 * s;
  return true;
}

bool ZcGeLinearEnt2d::isParallelTo(const ZcGeLinearEnt2d& line, const ZcGeTol& tol) const {
  return mVec.isParallelTo(line.mVec, tol);
}
bool ZcGeLinearEnt2d::isPerpendicularTo(const ZcGeLinearEnt2d& line, const ZcGeTol& tol) const {
  return mVec.isPerpendicularTo(line.mVec, tol);
}
bool ZcGeLinearEnt2d::isColinearTo(const ZcGeLinearEnt2d& line, const ZcGeTol& tol) const {
  if (!isParallelTo(line, tol)) return false;
  const ZcGeVector2d u = direction();
  return std::fabs(u.crossProduct(line.mPoint - mPoint)) <= tol.equalPoint();
}

bool ZcGeLinearEnt2d::overlap(const ZcGeLinearEnt2d& line, ZcGeLinearEnt2d*& result, const ZcGeTol& tol) const {
  result = nullptr;
  if (!isColinearTo(line, tol)) return false;
  const double l2 = mVec.lengthSqrd();
  // The other's parameter range expressed in this entity's parameter.
  double olo, ohi;
  line.paramBounds(olo, ohi);
  const double k = line.mVec.dotProduct(mVec) / l2;  // d(this t)/d(other t)
  const double base = (line.mPoint - mPoint).dotProduct(mVec) / l2;
  double a = std::isinf(olo) ? (k > 0 ? -kInf : kInf) : base + k * olo;
  double b = std::isinf(ohi) ? (k > 0 ? kInf : -kInf) : base + k * ohi;
  if (a > b) std::swap(a, b);
  double lo, hi;
  paramBounds(lo, hi);
  const double e = paramSlack(mVec, tol);
  const double rlo = std::max(lo, a), rhi = std::min(hi, b);
  if (rlo > rhi + e) return false;
  if (std::isinf(rlo) && std::isinf(rhi)) {
    result = new ZcGeLine2d(mPoint, mVec);
  } else if (std::isinf(rhi)) {
    result = new ZcGeRay2d(mPoint + mVec * rlo, mVec);
  } else if (std::isinf(rlo)) {
    result = new ZcGeRay2d(mPoint + mVec * rhi, -mVec);
  } else {
    result = new ZcGeLineSeg2d(mPoint + mVec * rlo, mPoint + mVec * std::max(rlo, rhi));
  }
  return true;
}

bool ZcGeLinearEnt2d::intersectWithCurve(const ZcGeCurve2d& other, ZcGePoint2dArray& points, const ZcGeTol& tol) const {
  if (other.isKindOf(ZcGe::kLinearEnt2d)) {
    ZcGePoint2d p;
    if (intersectWith(static_cast<const ZcGeLinearEnt2d&>(other), p, tol)) points.append(p);
    return true;
  }
  if (other.type() == ZcGe::kCircArc2d) {
    int n = 0;
    ZcGePoint2d p1, p2;
    static_cast<const ZcGeCircArc2d&>(other).intersectWith(*this, n, p1, p2, tol);
    if (n > 0) points.append(p1);
    if (n > 1) points.append(p2);
    return true;
  }
  return false;
}

ZcGePoint2d ZcGeLinearEnt2d::evalPointImpl(double param, int numDeriv, ZcGeVector2d* derivs) const {
  for (int i = 0; i < numDeriv; ++i) derivs[i] = i == 0 ? mVec : ZcGeVector2d(0.0, 0.0);
  return mPoint + mVec * param;
}

void ZcGeLinearEnt2d::reverseParamImpl() {
  if (type() == ZcGe::kLineSeg2d) {
    // Same segment, ends swapped: parameter still 0 at the (new) start.
    mPoint = mPoint + mVec;
  }
  mVec = -mVec;
}

double ZcGeLinearEnt2d::closestParamImpl(const ZcGePoint2d& pnt, const ZcGeTol&) const {
  const double l2 = mVec.lengthSqrd();
  if (!(l2 > 0.0)) return 0.0;
  double lo, hi;
  paramBounds(lo, hi);
  return std::clamp((pnt - mPoint).dotProduct(mVec) / l2, lo, hi);
}
double ZcGeLinearEnt2d::lengthImpl(double fromParam, double toParam, double) const {
  return std::fabs(toParam - fromParam) * mVec.length();
}
double ZcGeLinearEnt2d::paramAtLengthImpl(double datumParam, double length, bool posParamDir, double) const {
  const double l = mVec.length();
  if (!(l > 0.0)) return datumParam;
  return datumParam + (posParamDir ? length : -length) / l;
}
bool ZcGeLinearEnt2d::isClosedImpl(const ZcGeTol&) const { return false; }
bool ZcGeLinearEnt2d::isLinearImpl(ZcGeLine2d& line, const ZcGeTol& tol) const {
  if (mVec.isZeroLength(tol)) return false;
  line.set(mPoint, mVec);
  return true;
}
ZcGeBoundBlock2d ZcGeLinearEnt2d::boundBlockImpl(double fromParam, double toParam) const {
  return ZcGeBoundBlock2d(mPoint + mVec * fromParam, mPoint + mVec * toParam);
}
void ZcGeLinearEnt2d::samplePointsImpl(double fromParam, double toParam, double, ZcGePoint2dArray& pointArray,
                                       ZcGeDoubleArray& paramArray) const {
  pointArray.removeAll();
  paramArray.removeAll();
  if (!std::isfinite(fromParam) || !std::isfinite(toParam)) return;
  pointArray.append(mPoint + mVec * fromParam);
  paramArray.append(fromParam);
  if (toParam != fromParam) {
    pointArray.append(mPoint + mVec * toParam);
    paramArray.append(toParam);
  }
}
void ZcGeLinearEnt2d::trimmedOffsetImpl(double distance, ZcGeVoidPointerArray& offsetCurveList, ZcGe::OffsetCrvExtType,
                                        const ZcGeTol& tol) const {
  if (mVec.isZeroLength(tol) || !std::isfinite(distance)) return;
  ZcGeLinearEnt2d* c = static_cast<ZcGeLinearEnt2d*>(copy());
  c->mPoint += direction().perpVector() * distance;
  offsetCurveList.append(static_cast<ZcGeCurve2d*>(c));
}
bool ZcGeLinearEnt2d::isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  return evalPointImpl(closestParamImpl(pnt, tol), 0, nullptr).distanceTo(pnt) <= tol.equalPoint();
}

// ------------------------------------------------------------------ subclasses

void ZcGeLine2d::paramBounds(double& lo, double& hi) const {
  lo = -kInf;
  hi = kInf;
}
void ZcGeLine2d::getIntervalImpl(ZcGeInterval& intrvl) const { intrvl = ZcGeInterval(); }

void ZcGeRay2d::paramBounds(double& lo, double& hi) const {
  lo = 0.0;
  hi = kInf;
}
void ZcGeRay2d::getIntervalImpl(ZcGeInterval& intrvl) const { intrvl = ZcGeInterval(true, 0.0); }

void ZcGeLineSeg2d::getIntervalImpl(ZcGeInterval& intrvl) const { intrvl = ZcGeInterval(0.0, 1.0); }
bool ZcGeLineSeg2d::setIntervalImpl(const ZcGeInterval& intrvl) {
  if (!intrvl.isBounded()) return false;
  const ZcGePoint2d a = evalPoint(intrvl.lowerBound()), b = evalPoint(intrvl.upperBound());
  set(a, b);
  return true;
}
void ZcGeLineSeg2d::getBisector(ZcGeLine2d& line) const { line.set(midPoint(), mVec.perpVector()); }
ZcGePoint2d ZcGeLineSeg2d::baryComb(double blendCoeff) const { return mPoint + mVec * blendCoeff; }

namespace {
// Tangent points from an outside point to a circle.
int tangentPoints(const ZcGePoint2d& c, double r, const ZcGePoint2d& p, ZcGePoint2d out[2]) {
  const ZcGeVector2d w = p - c;
  const double d = w.length();
  if (!(d > r) || !(r > 0.0)) return 0;
  const double a = std::acos(r / d);
  const double base = std::atan2(w.y, w.x);
  out[0] = c + ZcGeVector2d(std::cos(base + a), std::sin(base + a)) * r;
  out[1] = c + ZcGeVector2d(std::cos(base - a), std::sin(base - a)) * r;
  return 2;
}
}  // namespace

ZcGeLineSeg2d& ZcGeLineSeg2d::set(const ZcGeCurve2d& curve, const ZcGePoint2d& point, double& param, bool& success) {
  success = false;
  if (curve.type() != ZcGe::kCircArc2d) return *this;
  const ZcGeCircArc2d& arc = static_cast<const ZcGeCircArc2d&>(curve);
  ZcGePoint2d t[2];
  if (tangentPoints(arc.center(), arc.radius(), point, t) == 0) return *this;
  // The tangent point nearest to the given parameter's point that is on the arc.
  const ZcGePoint2d near = arc.evalPoint(param);
  int best = -1;
  for (int i = 0; i < 2; ++i) {
    if (!arc.isOn(t[i])) continue;
    if (best < 0 || t[i].distanceTo(near) < t[best].distanceTo(near)) best = i;
  }
  if (best < 0) return *this;
  param = arc.paramOf(t[best]);
  success = true;
  return set(point, t[best]);
}

ZcGeLineSeg2d& ZcGeLineSeg2d::set(const ZcGeCurve2d& curve1, const ZcGeCurve2d& curve2, double& param1, double& param2,
                                  bool& success) {
  success = false;
  if (curve1.type() != ZcGe::kCircArc2d || curve2.type() != ZcGe::kCircArc2d) return *this;
  const ZcGeCircArc2d& a1 = static_cast<const ZcGeCircArc2d&>(curve1);
  const ZcGeCircArc2d& a2 = static_cast<const ZcGeCircArc2d&>(curve2);
  const ZcGePoint2d c1 = a1.center(), c2 = a2.center();
  const double r1 = a1.radius(), r2 = a2.radius();
  const ZcGeVector2d w = c2 - c1;
  const double d = w.length();
  if (!(d > 0.0)) return *this;
  const ZcGeVector2d u = w / d, n = u.perpVector();
  const ZcGePoint2d near1 = a1.evalPoint(param1), near2 = a2.evalPoint(param2);
  // Outer tangents (s = +1) and inner tangents (s = -1): unit normal m with
  // m.(c2 - c1) = r1 - s r2, tangent points c1 + r1 m and c2 + s r2 m.
  double bestScore = 1e300;
  ZcGePoint2d b1, b2;
  for (int s = 1; s >= -1; s -= 2) {
    const double k = (r1 - s * r2) / d;
    if (std::fabs(k) > 1.0) continue;
    const double h = std::sqrt(std::max(0.0, 1.0 - k * k));
    for (int side = -1; side <= 1; side += 2) {
      const ZcGeVector2d m = u * k + n * (side * h);
      const ZcGePoint2d t1 = c1 + m * r1, t2 = c2 + m * (s * r2);
      if (!a1.isOn(t1) || !a2.isOn(t2) || t1.isEqualTo(t2)) continue;
      const double score = t1.distanceTo(near1) + t2.distanceTo(near2);
      if (score < bestScore) { bestScore = score; b1 = t1; b2 = t2; }
    }
  }
  if (bestScore == 1e300) return *this;
  param1 = a1.paramOf(b1);
  param2 = a2.paramOf(b2);
  success = true;
  return set(b1, b2);
}
