// 3D lines, segments and rays.
#include <ge/CircArc3d.h>
#include <ge/LinearEnt3d.h>

#include <algorithm>
#include <cmath>

const ZcGeLine3d ZcGeLine3d::kXAxis(ZcGePoint3d(0, 0, 0), ZcGeVector3d(1, 0, 0));
const ZcGeLine3d ZcGeLine3d::kYAxis(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 1, 0));
const ZcGeLine3d ZcGeLine3d::kZAxis(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1));

namespace {
constexpr double kInf = HUGE_VAL;

// Parameter slack that corresponds to the point tolerance along v.
double paramSlack(const ZcGeVector3d& v, const ZcGeTol& tol) {
  const double l = v.length();
  return l > 0.0 ? tol.equalPoint() / l : 0.0;
}
}  // namespace

// ------------------------------------------------------------ ZcGeLinearEnt3d

ZcGeLinearEnt3d& ZcGeLinearEnt3d::transformBy(const ZcGeMatrix3d& xfm) {
  mPoint = xfm * mPoint;
  mVec = xfm * mVec;
  return *this;
}

ZcGeVector3d ZcGeLinearEnt3d::direction() const {
  const double l = mVec.length();
  return l > 0.0 ? mVec / l : ZcGeVector3d(0.0, 0.0, 0.0);
}
void ZcGeLinearEnt3d::getLine(ZcGeLine3d& line) const { line.set(mPoint, mVec); }
void ZcGeLinearEnt3d::getPerpPlane(const ZcGePoint3d& pnt, ZcGePlane& plane) const { plane.set(pnt, mVec); }

bool ZcGeLinearEnt3d::intersectWith(const ZcGePlanarEnt& plane, ZcGePoint3d& intPnt, const ZcGeTol& tol) const {
  return plane.intersectWith(*this, intPnt, tol);
}
bool ZcGeLinearEnt3d::isOn(const ZcGePlane& plane, const ZcGeTol& tol) const {
  return plane.isOn(mPoint, tol) && !mVec.isZeroLength(tol) && mVec.isPerpendicularTo(plane.normal(), tol);
}

bool ZcGeLinearEnt3d::projIntersectWith(const ZcGeLinearEnt3d& line, const ZcGeVector3d& projDir,
                                        ZcGePoint3d& pntOnThisLine, ZcGePoint3d& pntOnOtherLine,
                                        const ZcGeTol& tol) const {
  if (projDir.isZeroLength(tol)) return false;
  const ZcGeVector3d u = projDir.normal();
  auto flat = [&u](const ZcGeVector3d& v) { return v - u * v.dotProduct(u); };
  const ZcGeVector3d v1 = flat(mVec), v2 = flat(line.mVec), w = flat(line.mPoint - mPoint);
  if (v1.isZeroLength(tol) || v2.isZeroLength(tol) || v1.isParallelTo(v2, tol)) return false;
  const double cross = v1.crossProduct(v2).dotProduct(u);
  if (cross == 0.0) return false;
  const double s = w.crossProduct(v2).dotProduct(u) / cross;
  const double t = w.crossProduct(v1).dotProduct(u) / cross;
  double lo1, hi1, lo2, hi2;
  paramBounds(lo1, hi1);
  line.paramBounds(lo2, hi2);
  const double e1 = paramSlack(mVec, tol), e2 = paramSlack(line.mVec, tol);
  if (s < lo1 - e1 || s > hi1 + e1 || t < lo2 - e2 || t > hi2 + e2) return false;
  pntOnThisLine = mPoint + mVec * s;
  pntOnOtherLine = line.mPoint + line.mVec * t;
  return true;
}

bool ZcGeLinearEnt3d::intersectWith(const ZcGeLinearEnt3d& line, ZcGePoint3d& intPnt, const ZcGeTol& tol) const {
  const ZcGeVector3d& v1 = mVec;
  const ZcGeVector3d& v2 = line.mVec;
  if (v1.isZeroLength(tol) || v2.isZeroLength(tol) || v1.isParallelTo(v2, tol)) return false;
  // Parameters of the closest approach of the two carriers.
  const ZcGeVector3d w = line.mPoint - mPoint;
  const ZcGeVector3d n = v1.crossProduct(v2);
  const double nn = n.lengthSqrd();
  if (nn == 0.0) return false;
  const double s = w.crossProduct(v2).dotProduct(n) / nn;
  const double t = w.crossProduct(v1).dotProduct(n) / nn;
  const ZcGePoint3d p1 = mPoint + v1 * s, p2 = line.mPoint + v2 * t;
  if (p1.distanceTo(p2) > tol.equalPoint()) return false;  // skew
  double lo1, hi1, lo2, hi2;
  paramBounds(lo1, hi1);
  line.paramBounds(lo2, hi2);
  const double e1 = paramSlack(v1, tol), e2 = paramSlack(v2, tol);
  if (s < lo1 - e1 || s > hi1 + e1 || t < lo2 - e2 || t > hi2 + e2) return false;
  intPnt = p1;
  return true;
}

bool ZcGeLinearEnt3d::isParallelTo(const ZcGeLinearEnt3d& line, const ZcGeTol& tol) const {
  return mVec.isParallelTo(line.mVec, tol);
}
bool ZcGeLinearEnt3d::isPerpendicularTo(const ZcGeLinearEnt3d& line, const ZcGeTol& tol) const {
  return mVec.isPerpendicularTo(line.mVec, tol);
}
bool ZcGeLinearEnt3d::isColinearTo(const ZcGeLinearEnt3d& line, const ZcGeTol& tol) const {
  if (!isParallelTo(line, tol)) return false;
  const ZcGeVector3d u = direction();
  return u.crossProduct(line.mPoint - mPoint).length() <= tol.equalPoint();
}

bool ZcGeLinearEnt3d::overlap(const ZcGeLinearEnt3d& line, ZcGeLinearEnt3d*& result, const ZcGeTol& tol) const {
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
    result = new ZcGeLine3d(mPoint, mVec);
  } else if (std::isinf(rhi)) {
    result = new ZcGeRay3d(mPoint + mVec * rlo, mVec);
  } else if (std::isinf(rlo)) {
    result = new ZcGeRay3d(mPoint + mVec * rhi, -mVec);
  } else {
    result = new ZcGeLineSeg3d(mPoint + mVec * rlo, mPoint + mVec * std::max(rlo, rhi));
  }
  return true;
}

bool ZcGeLinearEnt3d::intersectWithCurve(const ZcGeCurve3d& other, ZcGePoint3dArray& points, const ZcGeTol& tol) const {
  if (other.isKindOf(ZcGe::kLinearEnt3d)) {
    ZcGePoint3d p;
    if (intersectWith(static_cast<const ZcGeLinearEnt3d&>(other), p, tol)) points.append(p);
    return true;
  }
  if (other.type() == ZcGe::kCircArc3d) {
    int n = 0;
    ZcGePoint3d p1, p2;
    static_cast<const ZcGeCircArc3d&>(other).intersectWith(*this, n, p1, p2, tol);
    if (n > 0) points.append(p1);
    if (n > 1) points.append(p2);
    return true;
  }
  return false;
}

ZcGePoint3d ZcGeLinearEnt3d::evalPointImpl(double param, int numDeriv, ZcGeVector3d* derivs) const {
  for (int i = 0; i < numDeriv; ++i) derivs[i] = i == 0 ? mVec : ZcGeVector3d(0.0, 0.0, 0.0);
  return mPoint + mVec * param;
}

void ZcGeLinearEnt3d::reverseParamImpl() {
  if (type() == ZcGe::kLineSeg3d) {
    // Same segment, ends swapped: parameter still 0 at the (new) start.
    mPoint = mPoint + mVec;
  }
  mVec = -mVec;
}

double ZcGeLinearEnt3d::closestParamImpl(const ZcGePoint3d& pnt, const ZcGeTol&) const {
  const double l2 = mVec.lengthSqrd();
  if (!(l2 > 0.0)) return 0.0;
  double lo, hi;
  paramBounds(lo, hi);
  return std::clamp((pnt - mPoint).dotProduct(mVec) / l2, lo, hi);
}
double ZcGeLinearEnt3d::lengthImpl(double fromParam, double toParam, double) const {
  return std::fabs(toParam - fromParam) * mVec.length();
}
double ZcGeLinearEnt3d::paramAtLengthImpl(double datumParam, double length, bool posParamDir, double) const {
  const double l = mVec.length();
  if (!(l > 0.0)) return datumParam;
  return datumParam + (posParamDir ? length : -length) / l;
}
bool ZcGeLinearEnt3d::isClosedImpl(const ZcGeTol&) const { return false; }
bool ZcGeLinearEnt3d::isLinearImpl(ZcGeLine3d& line, const ZcGeTol& tol) const {
  if (mVec.isZeroLength(tol)) return false;
  line.set(mPoint, mVec);
  return true;
}
ZcGeBoundBlock3d ZcGeLinearEnt3d::boundBlockImpl(double fromParam, double toParam) const {
  return ZcGeBoundBlock3d(mPoint + mVec * fromParam, mPoint + mVec * toParam);
}
void ZcGeLinearEnt3d::samplePointsImpl(double fromParam, double toParam, double, ZcGePoint3dArray& pointArray,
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
void ZcGeLinearEnt3d::trimmedOffsetImpl(double distance, const ZcGeVector3d& planeNormal,
                                        ZcGeVoidPointerArray& offsetCurveList, ZcGe::OffsetCrvExtType,
                                        const ZcGeTol& tol) const {
  if (mVec.isZeroLength(tol) || !std::isfinite(distance)) return;
  const ZcGeVector3d side = planeNormal.crossProduct(direction());
  if (side.isZeroLength(tol)) return;
  ZcGeLinearEnt3d* c = static_cast<ZcGeLinearEnt3d*>(copy());
  c->mPoint += side.normal() * distance;
  offsetCurveList.append(static_cast<ZcGeCurve3d*>(c));
}
bool ZcGeLinearEnt3d::isPlanarImpl(ZcGePlane& plane, const ZcGeTol& tol) const {
  if (mVec.isZeroLength(tol)) return false;
  plane = ZcGePlane(mPoint, mVec.perpVector());
  return true;
}
bool ZcGeLinearEnt3d::isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const {
  return evalPointImpl(closestParamImpl(pnt, tol), 0, nullptr).distanceTo(pnt) <= tol.equalPoint();
}

// ------------------------------------------------------------------ subclasses

void ZcGeLine3d::paramBounds(double& lo, double& hi) const {
  lo = -kInf;
  hi = kInf;
}
void ZcGeLine3d::getIntervalImpl(ZcGeInterval& intrvl) const { intrvl = ZcGeInterval(); }

void ZcGeRay3d::paramBounds(double& lo, double& hi) const {
  lo = 0.0;
  hi = kInf;
}
void ZcGeRay3d::getIntervalImpl(ZcGeInterval& intrvl) const { intrvl = ZcGeInterval(true, 0.0); }

void ZcGeLineSeg3d::getIntervalImpl(ZcGeInterval& intrvl) const { intrvl = ZcGeInterval(0.0, 1.0); }
bool ZcGeLineSeg3d::setIntervalImpl(const ZcGeInterval& intrvl) {
  if (!intrvl.isBounded()) return false;
  const ZcGePoint3d a = evalPoint(intrvl.lowerBound()), b = evalPoint(intrvl.upperBound());
  set(a, b);
  return true;
}
void ZcGeLineSeg3d::getBisector(ZcGePlane& plane) const { plane.set(midPoint(), mVec); }
ZcGePoint3d ZcGeLineSeg3d::baryComb(double blendCoeff) const { return mPoint + mVec * blendCoeff; }

