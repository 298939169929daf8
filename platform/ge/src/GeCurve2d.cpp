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
#define KXP_EVAL [this](double t, int n, ZcGeVector2d* d) { return evalPointImpl(t, n, d); }

#define KXP_CURVE ZcGeCurve2d
#define KXP_ENTITY ZcGeEntity2d
#define KXP_DIM 2
#define KXP_POINT ZcGePoint2d
#define KXP_VECTOR ZcGeVector2d
#define KXP_POINTS ZcGePoint2dArray
#define KXP_VECTORS ZcGeVector2dArray
#define KXP_LINE ZcGeLine2d
#define KXP_BOX ZcGeBoundBlock2d
#define KXP_PONC ZcGePointOnCurve2d
#define KXP_LINEAR_ID ZcGe::kLinearEnt2d
#define KXP_POINT_ID ZcGe::kPointEnt2d
#include "GeCurve.inc"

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

void ZcGeCurve2d::trimmedOffsetImpl(double, ZcGeVoidPointerArray&, ZcGe::OffsetCrvExtType, const ZcGeTol&) const {}

double ZcGePointOnCurve2d::curv() const {
  const ZcGeVector2d d1 = deriv(1), d2 = deriv(2);
  const double s = d1.length();
  if (!(s > 0.0)) return 0.0;
  return d1.crossProduct(d2) / (s * s * s);
}
