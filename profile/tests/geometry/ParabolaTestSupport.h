// Shared fixtures and checks of the parabola tests: grade lines of a crest
// and a sag, independent numeric oracles (quadrature, dense sampling) and the
// tangency checks of the fillets.
#pragma once

#include "KxGeParabola.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kxtest {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

inline bool finitePoint(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool finiteCurve(const KxGeParabola& p) {
  return finitePoint(p.basePoint()) && std::isfinite(p.gradeIn()) && std::isfinite(p.gradeOut()) &&
         std::isfinite(p.lengthProj());
}

// A +3 % grade rising to the intersection point (200, 106), then -2 %.
inline ZcGeLineSeg2d crestIn() { return ZcGeLineSeg2d(ZcGePoint2d(0, 100), ZcGePoint2d(200, 106)); }
inline ZcGeLineSeg2d crestOut() { return ZcGeLineSeg2d(ZcGePoint2d(200, 106), ZcGePoint2d(400, 102)); }
// A -3 % grade falling to (200, 94), then +2 %.
inline ZcGeLineSeg2d sagIn() { return ZcGeLineSeg2d(ZcGePoint2d(0, 100), ZcGePoint2d(200, 94)); }
inline ZcGeLineSeg2d sagOut() { return ZcGeLineSeg2d(ZcGePoint2d(200, 94), ZcGePoint2d(400, 98)); }

inline double slope(const ZcGeLineSeg2d& s) {
  return (s.endPoint().y - s.startPoint().y) / (s.endPoint().x - s.startPoint().x);
}

// Arc length by composite Simpson quadrature of sqrt(1 + grade(t)^2).
inline double quadratureLength(const KxGeParabola& p) {
  const int n = 2000;
  const double h = p.lengthProj() / n;
  auto f = [&](double t) { return std::sqrt(1.0 + p.gradeAtParam(t) * p.gradeAtParam(t)); };
  double sum = f(0.0) + f(p.lengthProj());
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(i * h);
  return sum * h / 3.0;
}

// The nearest of 200001 points of the bounded curve.
inline ZcGePoint2d sampledClosest(const KxGeParabola& p, const ZcGePoint2d& q) {
  ZcGePoint2d best = p.basePoint();
  const int n = 200000;
  for (int i = 0; i <= n; ++i) {
    const ZcGePoint2d c = p.pointAtLengthProj(p.lengthProj() * i / n);
    if (c.distanceTo(q) < best.distanceTo(q)) best = c;
  }
  return best;
}

inline double arcSlope(const ZcGeCircArc2d& arc, const ZcGePoint2d& p) {
  // The circle's tangent at p is perpendicular to the radius.
  const ZcGeVector2d r = p - arc.center();
  return -r.x / r.y;
}

// The curve starts (atStart) or ends on the grade line with its grade.
inline void expectTouchesLine(const KxGeParabola& p, const ZcGeLineSeg2d& line, bool atStart, double tol = 1e-8) {
  const ZcGePoint2d q = atStart ? p.basePoint() : p.endPoint();
  const ZcGeLine2d carrier(line.startPoint(), line.endPoint());
  EXPECT_LT(carrier.distanceTo(q), tol) << (atStart ? "start" : "end") << " off the grade line";
  EXPECT_NEAR(atStart ? p.gradeIn() : p.gradeOut(), slope(line), 1e-9);
}

inline void expectTouchesArc(const KxGeParabola& p, const ZcGeCircArc2d& arc, bool atStart, double tol = 1e-8) {
  const ZcGePoint2d q = atStart ? p.basePoint() : p.endPoint();
  EXPECT_LT(std::fabs(q.distanceTo(arc.center()) - arc.radius()), tol)
      << (atStart ? "start" : "end") << " off the circle";
  EXPECT_NEAR(atStart ? p.gradeIn() : p.gradeOut(), arcSlope(arc, q), 1e-7);
}

inline void expectTouchesParabola(const KxGeParabola& p, const KxGeParabola& other, bool atStart, double tol = 1e-8) {
  const ZcGePoint2d q = atStart ? p.basePoint() : p.endPoint();
  const double t = q.x - other.basePoint().x;
  EXPECT_NEAR(other.pointAtLengthProj(t).y, q.y, tol) << (atStart ? "start" : "end") << " off the parabola";
  EXPECT_NEAR(atStart ? p.gradeIn() : p.gradeOut(), other.gradeAtParam(t), 1e-7);
}

}  // namespace kxtest
