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
#define KXP_EVAL [this](double t, int n, ZcGeVector3d* d) { return evalPointImpl(t, n, d); }

#define KXP_CURVE ZcGeCurve3d
#define KXP_ENTITY ZcGeEntity3d
#define KXP_DIM 3
#define KXP_POINT ZcGePoint3d
#define KXP_VECTOR ZcGeVector3d
#define KXP_POINTS ZcGePoint3dArray
#define KXP_VECTORS ZcGeVector3dArray
#define KXP_LINE ZcGeLine3d
#define KXP_BOX ZcGeBoundBlock3d
#define KXP_PONC ZcGePointOnCurve3d
#define KXP_LINEAR_ID ZcGe::kLinearEnt3d
#define KXP_POINT_ID ZcGe::kPointEnt3d
#include "GeCurve.inc"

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

double ZcGePointOnCurve3d::curv() const {
  const ZcGeVector3d d1 = deriv(1), d2 = deriv(2);
  const double s = d1.length();
  if (!(s > 0.0)) return 0.0;
  return d1.crossProduct(d2).length() / (s * s * s);
}
