// Exact values of the three kinds of profile piece (straight grade, vertical
// parabola, circular arc) over a station interval: the elevation, the grade
// and the area between the piece raised by a shift and elevation 0. Where
// the raised piece crosses elevation 0 the parts' areas are added, so the
// area is the integral of |y + shift| over the stations.
#pragma once

#include "KxGeParabola.h"

#include <ge/CircArc2d.h>
#include <ge/Point2d.h>

#include <algorithm>
#include <cmath>

namespace kxpfpiece {

// |q(t)| integrated over [t1, t2] for q(t) = a + b·t + c·t², split at the
// real roots of q inside the interval.
inline double absQuadraticIntegral(double a, double b, double c, double t1, double t2) {
  if (t2 <= t1) return 0.0;
  auto prim = [&](double t) { return a * t + b * t * t / 2.0 + c * t * t * t / 3.0; };
  double cuts[4] = {t1, 0.0, 0.0, 0.0};
  int n = 1;
  auto addCut = [&](double r) {
    if (std::isfinite(r) && r > t1 && r < t2) cuts[n++] = r;
  };
  if (c != 0.0) {
    const double disc = b * b - 4.0 * a * c;
    if (disc > 0.0) {
      const double s = std::sqrt(disc);
      // The stable pair of quadratic roots.
      const double q = -0.5 * (b + (b >= 0.0 ? s : -s));
      double r1 = q / c, r2 = q != 0.0 ? a / q : r1;
      if (r1 > r2) std::swap(r1, r2);
      addCut(r1);
      if (r2 != r1) addCut(r2);
    }
  } else if (b != 0.0) {
    addCut(-a / b);
  }
  cuts[n++] = t2;
  double sum = 0.0;
  for (int i = 0; i + 1 < n; ++i) sum += std::fabs(prim(cuts[i + 1]) - prim(cuts[i]));
  return sum;
}

// A straight grade through p with grade g, over stations [x1, x2].
inline double lineArea(const ZcGePoint2d& p, double g, double x1, double x2, double shift) {
  return absQuadraticIntegral(p.y + shift, g, 0.0, x1 - p.x, x2 - p.x);
}

// The parabola's station range [lo, hi] (its projected length may be
// negative).
inline void parabolaRange(const KxGeParabola& p, double& lo, double& hi) {
  const double x0 = p.basePoint().x, x1 = x0 + p.lengthProj();
  lo = std::min(x0, x1);
  hi = std::max(x0, x1);
}

// Elevation and grade of the parabola at local abscissa t.
inline void parabolaAt(const KxGeParabola& p, double t, double& elevation, double& grade) {
  const double l = p.lengthProj(), g1 = p.gradeIn(), g2 = p.gradeOut();
  grade = l != 0.0 ? g1 + (g2 - g1) * t / l : g1;
  elevation = p.basePoint().y + g1 * t + (l != 0.0 ? (g2 - g1) * t * t / (2.0 * l) : 0.0);
}

inline double parabolaArea(const KxGeParabola& p, double x1, double x2, double shift) {
  double lo = 0.0, hi = 0.0;
  parabolaRange(p, lo, hi);
  x1 = std::max(x1, lo);
  x2 = std::min(x2, hi);
  if (x2 <= x1) return 0.0;
  const double l = p.lengthProj(), x0 = p.basePoint().x;
  const double c = l != 0.0 ? (p.gradeOut() - p.gradeIn()) / (2.0 * l) : 0.0;
  return absQuadraticIntegral(p.basePoint().y + shift, p.gradeIn(), c, x1 - x0, x2 - x0);
}

// +1 when the arc is the upper half of its circle over its stations (a
// crest), -1 when the lower (a sag).
inline double arcSide(const ZcGeCircArc2d& arc) {
  const double mid = arc.startAng() + (arc.endAng() - arc.startAng()) / 2.0;
  return arc.pointAt(mid).y >= arc.center().y ? 1.0 : -1.0;
}

inline void arcRange(const ZcGeCircArc2d& arc, double& lo, double& hi) {
  lo = std::min(arc.startPoint().x, arc.endPoint().x);
  hi = std::max(arc.startPoint().x, arc.endPoint().x);
}

// Elevation and grade of the arc's half over the vertical through x; 0
// when the vertical misses the circle or touches it where the arc is
// vertical.
inline int arcAt(const ZcGeCircArc2d& arc, double x, double& elevation, double& grade) {
  const double r = arc.radius(), u = x - arc.center().x;
  const double h2 = r * r - u * u;
  if (!(h2 > 0.0)) return 0;
  const double h = std::sqrt(h2), s = arcSide(arc);
  elevation = arc.center().y + s * h;
  grade = -s * u / h;
  return 1;
}

inline double arcArea(const ZcGeCircArc2d& arc, double x1, double x2, double shift) {
  double lo = 0.0, hi = 0.0;
  arcRange(arc, lo, hi);
  x1 = std::max(x1, lo);
  x2 = std::min(x2, hi);
  if (x2 <= x1) return 0.0;
  const double r = arc.radius(), cx = arc.center().x, k = arc.center().y + shift, s = arcSide(arc);
  auto prim = [&](double x) {
    double u = (x - cx) / r;
    u = std::clamp(u, -1.0, 1.0);
    return k * x + s * 0.5 * r * r * (u * std::sqrt(1.0 - u * u) + std::asin(u));
  };
  double cuts[4] = {x1, 0.0, 0.0, 0.0};
  int n = 1;
  // Where k + s·h = 0: h = -k/s must lie in [0, r].
  const double h = -k * s;
  if (h >= 0.0 && h <= r) {
    const double w = std::sqrt(r * r - h * h);
    for (double x : {cx - w, cx + w})
      if (x > x1 && x < x2) cuts[n++] = x;
  }
  cuts[n++] = x2;
  double sum = 0.0;
  for (int i = 0; i + 1 < n; ++i) sum += std::fabs(prim(cuts[i + 1]) - prim(cuts[i]));
  return sum;
}

}  // namespace kxpfpiece
