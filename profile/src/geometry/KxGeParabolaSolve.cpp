// KxGeParabola: the polynomial solvers and what rests on them (normal points,
// the closest point, intersections), sampling and splitting.
#include "KxGeParabola.h"

#include "ParabolaSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace KxPfParabola;

namespace {

constexpr double kResidual = 1e-8;
constexpr int kPolishCap = 10000;

// Roots of a*x^2 + b*x + c (a != 0): first (sqrt(D) - b)/(2a), then, when
// D > 0, (-b - sqrt(D))/(2a). Computed without the cancellation of the
// textbook formula; the number of roots.
int quadraticRoots(double a, double b, double c, double& first, double& second) {
  const double D = b * b - 4.0 * a * c;
  if (D < 0.0) return 0;
  if (D == 0.0) {
    first = second = -b / (2.0 * a);
    return 1;
  }
  const double root = std::sqrt(D);
  if (b >= 0.0) {
    const double q = -(b + root) / 2.0;  // a * second
    second = q / a;
    first = c / q;
  } else {
    const double q = (root - b) / 2.0;  // a * first
    first = q / a;
    second = c / q;
  }
  return 2;
}

// Smallest distance between two roots; 1e20 for fewer than two.
double rootGap(const ZcGeDoubleArray& roots) {
  double gap = 1e20;
  for (int i = 0; i < roots.length(); ++i)
    for (int j = i + 1; j < roots.length(); ++j) gap = std::min(gap, std::fabs(roots[i] - roots[j]));
  return gap;
}

// Bisection polish of one root on [x - |G/4|, x + |G/4|]; the bracket's sign
// change is not checked. Stops on a residual below 1e-8 or on a bracket no
// wider than `width`; a root that reaches neither within the cap (or whose
// bracket can be halved no further) is left as it was. Otherwise the
// midpoint replaces the root when its residual is smaller.
template <class P>
double polish(double x, double gap, double width, const P& poly) {
  double lo = x - std::fabs(gap / 4.0), hi = x + std::fabs(gap / 4.0);
  double plo = poly(lo);
  double found = x;
  bool done = false;
  for (int n = 0; n < kPolishCap; ++n) {
    const double mid = (lo + hi) / 2.0;
    if (mid == lo || mid == hi) break;
    const double pm = poly(mid);
    if (std::fabs(pm) < kResidual) {
      found = mid;
      done = true;
      break;
    }
    if (pm * plo < 0.0) {
      hi = mid;
    } else {
      lo = mid;
      plo = pm;
    }
    if (hi - lo <= width) {
      found = (lo + hi) / 2.0;
      done = true;
      break;
    }
  }
  if (done && std::fabs(poly(found)) < std::fabs(poly(x))) return found;
  return x;
}

// A few Newton steps after the bisection: the closed forms and a residual
// of 1e-8 leave roots of badly scaled equations (a quartic whose leading
// coefficient is tiny, as for real vertical curves) short of the
// accuracy the intersections test with, so that real crossings of a curve
// and an arc would be dropped.
// A step is kept only when it lowers the residual and stays within a
// quarter of the gap to the nearest other root.
template <class P, class D>
double newtonSteps(double x, double gap, const P& poly, const D& slope) {
  for (int n = 0; n < 4; ++n) {
    const double v = poly(x);
    if (v == 0.0) break;
    const double dv = slope(x);
    if (dv == 0.0 || !std::isfinite(dv)) break;
    const double next = x - v / dv;
    if (!std::isfinite(next) || std::fabs(next - x) > std::fabs(gap / 4.0) || !(std::fabs(poly(next)) < std::fabs(v)))
      break;
    x = next;
  }
  return x;
}

void appendFinite(ZcGeDoubleArray& roots, double x) {
  if (std::isfinite(x)) roots.append(x);
}

}  // namespace

// ------------------------------------------------------------------ solvers

double KxGeParabola::f(double a, double b, double c, double x) { return a * x * x + b * x + c; }

double KxGeParabola::f(double a, double b, double c, double d, double x) {
  return a * x * x * x + b * x * x + c * x + d;
}

double KxGeParabola::f(double a, double b, double c, double d, double e, double x) {
  return a * x * x * x * x + b * x * x * x + c * x * x + d * x + e;
}

void KxGeParabola::kxmtSolveSqareEq(double a, double b, double c, ZcGeDoubleArray& roots) {
  roots.setPhysicalLength(0);
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return;
  if (a != 0.0) {
    double first = 0.0, second = 0.0;
    const int n = quadraticRoots(a, b, c, first, second);
    if (n >= 1) appendFinite(roots, first);
    if (n == 2) appendFinite(roots, second);
  } else if (b != 0.0) {
    appendFinite(roots, -c / b);
  }
}

void KxGeParabola::kxmtSolveCubicEq(double a, double b, double c, double d, ZcGeDoubleArray& roots) {
  roots.setPhysicalLength(0);
  if (a == 0.0 || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return;
  const double alpha = b / a, beta = c / a, gamma = d / a;
  const double Q = (alpha * alpha - 3.0 * beta) / 9.0;
  const double R = (2.0 * alpha * alpha * alpha - 9.0 * alpha * beta + 27.0 * gamma) / 54.0;
  if (!std::isfinite(Q) || !std::isfinite(R)) return;
  if (R * R < Q * Q * Q) {
    const double sq = std::sqrt(Q);
    const double theta = std::acos(std::clamp(R / std::sqrt(Q * Q * Q), -1.0, 1.0));
    appendFinite(roots, -2.0 * sq * std::cos(theta / 3.0) - alpha / 3.0);
    appendFinite(roots, -2.0 * sq * std::cos(theta / 3.0 + 2.0 * kPi / 3.0) - alpha / 3.0);
    appendFinite(roots, -2.0 * sq * std::cos(theta / 3.0 - 2.0 * kPi / 3.0) - alpha / 3.0);
  } else {
    const double U = -(R >= 0.0 ? 1.0 : -1.0) * std::cbrt(std::fabs(R) + std::sqrt(R * R - Q * Q * Q));
    const double V = U == 0.0 ? 0.0 : Q / U;
    appendFinite(roots, U + V - alpha / 3.0);
  }
  const double gap = rootGap(roots);
  auto poly = [&](double x) { return f(a, b, c, d, x); };
  auto slope = [&](double x) { return (3.0 * a * x + 2.0 * b) * x + c; };
  for (int i = 0; i < roots.length(); ++i) {
    if (std::fabs(poly(roots[i])) > kResidual) roots[i] = polish(roots[i], gap, 1e-8, poly);
    roots[i] = newtonSteps(roots[i], gap, poly, slope);
  }
}

void KxGeParabola::kxmtSolveFourExpEq(double a, double b, double c, double d, double e, ZcGeDoubleArray& roots) {
  roots.setPhysicalLength(0);
  // Degree below four: no roots, as the cubic answers a zero leading term.
  if (a == 0.0) return;
  for (const double v : {a, b, c, d, e})
    if (!std::isfinite(v)) return;
  if (std::fabs(a) > 1.0) {
    b /= a;
    c /= a;
    d /= a;
    e /= a;
    a = 1.0;
  }
  const double a2 = a * a, a3 = a2 * a, a4 = a3 * a;
  const double p = c / a - 3.0 * b * b / (8.0 * a2);
  const double q = b * b * b / (8.0 * a3) - b * c / (2.0 * a2) + d / a;
  const double r = c * b * b / (16.0 * a3) - 3.0 * b * b * b * b / (256.0 * a4) - b * d / (4.0 * a2) + e / a;
  const double shift = -b / (4.0 * a);
  if (!std::isfinite(p) || !std::isfinite(q) || !std::isfinite(r) || !std::isfinite(shift)) return;

  // The resolvent cubic; the root that satisfies it best (the first of equals).
  ZcGeDoubleArray zs;
  const double rc = p * p / 4.0 - r, rd = -q * q / 8.0;
  kxmtSolveCubicEq(1.0, p, rc, rd, zs);
  if (zs.isEmpty()) return;
  double z = zs[0];
  double best = std::fabs(f(1.0, p, rc, rd, z));
  for (int i = 1; i < zs.length(); ++i) {
    const double res = std::fabs(f(1.0, p, rc, rd, zs[i]));
    if (res < best) {
      best = res;
      z = zs[i];
    }
  }
  z = std::fabs(z);
  const double s = std::sqrt(2.0 * z);

  ZcGeDoubleArray part;
  if (s == 0.0) {
    // q = 0: y^4 + p*y^2 + r is a quadratic in y^2. Its roots w >= 0 give
    // +sqrt(w) in the solver's order, then -sqrt(w) in reverse, the order in
    // which the two factors of the general case list them.
    kxmtSolveSqareEq(1.0, p, r, part);
    for (int i = 0; i < part.length(); ++i)
      if (part[i] >= 0.0) appendFinite(roots, std::sqrt(part[i]) + shift);
    for (int i = part.length() - 1; i >= 0; --i)
      if (part[i] > 0.0) appendFinite(roots, -std::sqrt(part[i]) + shift);
  } else {
    kxmtSolveSqareEq(1.0, -s, p / 2.0 + z + q / (2.0 * s), part);
    for (int i = 0; i < part.length(); ++i) appendFinite(roots, part[i] + shift);
    kxmtSolveSqareEq(1.0, s, p / 2.0 + z - q / (2.0 * s), part);
    for (int i = 0; i < part.length(); ++i) appendFinite(roots, part[i] + shift);
  }

  const double gap = rootGap(roots);
  auto poly = [&](double x) { return f(a, b, c, d, e, x); };
  auto slope = [&](double x) { return ((4.0 * a * x + 3.0 * b) * x + 2.0 * c) * x + d; };
  for (int i = 0; i < roots.length(); ++i) {
    const double x = roots[i];
    const double g = std::fabs(gap / 4.0);
    if (std::fabs(poly(x)) > kResidual && poly(x - g) * poly(x + g) < 0.0)
      roots[i] = polish(x, gap, 1e-12 * std::max(1.0, std::fabs(x)), poly);
    roots[i] = newtonSteps(roots[i], gap, poly, slope);
  }
}

// ------------------------------------------------------------ nearest points

int KxGeParabola::getNormalPoints(const ZcGePoint2d& p, ZcGePoint2dArray& points, int extend) const {
  points.setPhysicalLength(0);
  if (!finite(p) || !finite(*this)) return 0;
  const double g1 = m_gradeIn, g2 = m_gradeOut, L = m_lengthProj;
  const double u = p.x - m_basePoint.x, v = p.y - m_basePoint.y;
  ZcGeDoubleArray ts;
  if (curvatureCoefficient() == 0.0) {
    // A straight curve: the foot of the perpendicular.
    ts.append((u + g1 * v) / (1.0 + g1 * g1));
  } else {
    const double dg = g2 - g1;
    kxmtSolveCubicEq(1.0, 3.0 * g1 * L / dg, (2.0 * g1 * g1 * L * L - 2.0 * dg * v * L + 2.0 * L * L) / (dg * dg),
                     -2.0 * (u + g1 * v) * L * L / (dg * dg), ts);
  }
  for (int i = 0; i < ts.length(); ++i) {
    const double t = ts[i];
    if (extend != 0 || (t >= 0.0 && t <= L)) {
      const ZcGePoint2d q = pointAtLengthProj(t);
      if (finite(q)) points.append(q);
    }
  }
  return points.length();
}

ZcGePoint2d KxGeParabola::closestPointTo(const ZcGePoint2d& p, int extend) const {
  if (!finite(p)) return p;
  ZcGePoint2dArray candidates;
  getNormalPoints(p, candidates, extend);
  const double tp = p.x - m_basePoint.x;
  if (extend != 0 || lies(tp)) {
    const ZcGePoint2d above = pointAtLengthProj(tp);
    if (above.distanceTo(p) < ZcGeContext::gTol.equalPoint()) return above;
  }
  candidates.append(endPoint());
  ZcGePoint2d best = m_basePoint;
  double bestDistance = best.distanceTo(p);
  for (int i = 0; i < candidates.length(); ++i) {
    const double dist = candidates[i].distanceTo(p);
    if (dist < bestDistance) {
      bestDistance = dist;
      best = candidates[i];
    }
  }
  return best;
}

double KxGeParabola::distanceTo(const ZcGePoint2d& p, int extend) const {
  return p.distanceTo(closestPointTo(p, extend));
}

// ------------------------------------------------------------ intersections

int KxGeParabola::intersectWith(const ZcGeLineSeg2d& seg, ZcGePoint2dArray& points, ZcDb::Intersect mode) const {
  points.setPhysicalLength(0);
  const ZcGePoint2d P = seg.startPoint(), Q = seg.endPoint();
  const double x0 = m_basePoint.x, y0 = m_basePoint.y, g1 = m_gradeIn, L = m_lengthProj;
  const double k = curvatureCoefficient() / 2.0;
  const double c = P.x - x0, a = P.y - y0, m = Q.x - P.x, e = Q.y - P.y;
  // The segment point P + lambda*(Q - P) lies on the curve where
  // A*lambda^2 + B*lambda + C = 0.
  const double A = k * m * m, B = 2.0 * k * c * m + g1 * m - e, C = g1 * c - a + k * c * c;
  const bool segmentBounded = mode == ZcDb::kOnBothOperands || mode == ZcDb::kExtendThis;
  const bool curveExtended = mode == ZcDb::kExtendThis || mode == ZcDb::kExtendBoth;
  auto within = [](double l) { return l >= 0.0 && l <= 1.0; };
  double lr = 0.0, lt = 0.0;
  if (A != 0.0) {
    // A discriminant lost to rounding counts as a touching segment: taken
    // as negative, a segment that touches the curve would be reported as
    // missing it.
    const double D = B * B - 4.0 * A * C;
    const double Dt = D < 0.0 && -D <= 1e-12 * std::max(B * B, std::fabs(4.0 * A * C)) ? 0.0 : D;
    if (Dt < 0.0 || !std::isfinite(Dt)) return 0;
    if (Dt == 0.0)
      lt = lr = -B / (2.0 * A);
    else
      quadraticRoots(A, B, C, lt, lr);
    if (segmentBounded) {
      if (!within(lt)) lt = lr;
      if (!within(lr)) {
        if (lr == lt) return 0;
        lr = lt;
      }
    }
  } else {
    // A straight curve, or a vertical segment (which meets the curve at the
    // segment's own station): one crossing at most.
    if (B == 0.0) return 0;
    lt = lr = -C / B;
    if (segmentBounded && !within(lt)) return 0;
  }
  const double lambdas[2] = {lt, lr};
  for (int i = 0; i < (lr != lt ? 2 : 1); ++i) {
    const double l = lambdas[i];
    const double t = c + l * m;
    if (!curveExtended && !(t >= 0.0 && t <= L)) continue;
    const ZcGePoint2d q(x0 + t, y0 + a + l * e);
    if (finite(q)) points.append(q);
  }
  return points.isEmpty() ? 0 : 1;
}

int KxGeParabola::intersectWith(const ZcGeCircArc2d& arc, ZcGePoint2dArray& points, ZcDb::Intersect mode) const {
  points.setPhysicalLength(0);
  const double g1 = m_gradeIn, L = m_lengthProj;
  const double k = curvatureCoefficient() / 2.0;
  const double Ox = arc.center().x - m_basePoint.x, Oy = arc.center().y - m_basePoint.y, rho = arc.radius();
  ZcGeDoubleArray ts;
  if (k == 0.0) {
    kxmtSolveSqareEq(g1 * g1 + 1.0, -(2.0 * g1 * Oy + 2.0 * Ox), Oy * Oy + Ox * Ox - rho * rho, ts);
  } else {
    kxmtSolveFourExpEq(k * k, 2.0 * g1 * k, g1 * g1 + 1.0 - 2.0 * k * Oy, -(2.0 * g1 * Oy + 2.0 * Ox),
                       Oy * Oy + Ox * Ox - rho * rho, ts);
  }
  const bool curveBounded = mode == ZcDb::kOnBothOperands || mode == ZcDb::kExtendArg;
  const bool arcBounded = mode == ZcDb::kOnBothOperands || mode == ZcDb::kExtendThis;
  for (int i = 0; i < ts.length(); ++i) {
    const double t = ts[i];
    if (curveBounded && !(t >= 0.0 && t <= L)) continue;
    const ZcGePoint2d q = pointAtLengthProj(t);
    if (!finite(q)) continue;
    if (arcBounded && !(arc.distanceTo(q, ZcGeContext::gTol) <= ZcGeContext::gTol.equalPoint())) continue;
    points.append(q);
  }
  return points.isEmpty() ? 0 : 1;
}

int KxGeParabola::intersectWith(const KxGeParabola& other, ZcGePoint2dArray& points, ZcDb::Intersect mode) const {
  // The points are appended to what the array holds: the crossings with the
  // two halves of an asymmetric curve gather in one array.
  // Both curves over u = x - x0 of this one: the difference of elevations is
  // a quadratic in u (linear for equal second derivatives).
  const double k = curvatureCoefficient() / 2.0, ko = other.curvatureCoefficient() / 2.0;
  const double d = m_basePoint.x - other.m_basePoint.x;
  ZcGeDoubleArray us;
  kxmtSolveSqareEq(k - ko, m_gradeIn - other.m_gradeIn - 2.0 * ko * d,
                   m_basePoint.y - other.m_basePoint.y - other.m_gradeIn * d - ko * d * d, us);
  const bool thisExtended = mode == ZcDb::kExtendThis || mode == ZcDb::kExtendBoth;
  const bool otherExtended = mode == ZcDb::kExtendArg || mode == ZcDb::kExtendBoth;
  for (int i = 0; i < us.length(); ++i) {
    const double u = us[i];
    const bool onThis = thisExtended || (u >= 0.0 && u <= m_lengthProj);
    const bool onOther = otherExtended || (u + d >= 0.0 && u + d <= other.m_lengthProj);
    if (mode != ZcDb::kExtendBoth && !(onThis && onOther)) continue;
    const ZcGePoint2d q = pointAtLengthProj(u);
    if (finite(q)) points.append(q);
  }
  return points.isEmpty() ? 0 : 1;
}

// ----------------------------------------------------------------- sampling

void KxGeParabola::getSamplePointsProj(int n, ZcGePoint2dArray& points) const {
  points.setPhysicalLength(0);
  if (n < 2) return;
  const double step = m_lengthProj / (n - 1);
  for (int i = 0; i < n; ++i) {
    // The last parameter is L itself, so that rounding cannot drop the end.
    const double t = i == n - 1 ? m_lengthProj : step * i;
    if (lies(t)) points.append(pointAtLengthProj(t));
  }
}

void KxGeParabola::getSamplePointsProj(double t1, double t2, double step, ZcGePoint2dArray& points,
                                       ZcGeDoubleArray& params) const {
  points.setPhysicalLength(0);
  params.setPhysicalLength(0);
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(t1) || !std::isfinite(t2)) return;
  const double sigma = sigmaOf(m_lengthProj);
  // Towards decreasing stations the walk from t1 < t2 would never reach t2.
  if (sigma < 0.0 && t2 > t1) return;
  const double lo = std::min(0.0, m_lengthProj), hi = std::max(0.0, m_lengthProj);
  double t = t1;
  if (t2 > t) {
    // More points than an array can hold: nothing.
    const double span = std::min(t2, hi) - std::max(t1, lo);
    if (span / step > INT_MAX / 2) return;
    // Steps before the curve's start give no point: skip them.
    if (t < lo) t = t1 + std::ceil((lo - t1) / step) * step;
  }
  while (t2 > t) {
    if (t > hi) break;  // past the curve's end no step gives a point
    if (lies(t)) {
      points.append(pointAtLengthProj(t));
      params.append(t);
    }
    const double next = t + sigma * step;
    if (next == t) {
      // The step is too small to move along these stations.
      points.setPhysicalLength(0);
      params.setPhysicalLength(0);
      return;
    }
    t = next;
  }
  if (lies(t2)) {
    points.append(pointAtLengthProj(t2));
    params.append(t2);
  }
}

void KxGeParabola::getSamplePoints(int n, ZcGePoint2dArray& points) const {
  points.setPhysicalLength(0);
  if (n < 2) return;
  const double total = length();
  const double delta = sigmaOf(m_lengthProj) * total / (n - 1);
  for (int i = 0; i < n; ++i) {
    // The last distance is the whole length on a curve towards increasing
    // stations, so that rounding cannot turn the end into the start.
    const double s = (i == n - 1 && m_lengthProj >= 0.0) ? total : i * delta;
    ZcGePoint2d p;
    getPointAtDist(s, p, 1);
    points.append(p);
  }
}

int KxGeParabola::getPointByChordHeightAtStartParam(double h, double t0, ZcGePoint2d& p, double& tEnd, int) const {
  const double L = m_lengthProj;
  const ZcGePoint2d A = pointAtLengthProj(t0);
  auto height = [&](double t) {
    const ZcGePoint2d B = pointAtLengthProj(t);
    const ZcGePoint2d mid(A.x + (B.x - A.x) / 2.0, A.y + (B.y - A.y) / 2.0);
    return mid.distanceTo(closestPointTo(mid, 0));
  };
  tEnd = L;
  double d = height(L);
  if (h > d) return 0;  // the rest of the curve is flatter than h
  if (std::fabs(d - h) <= 1e-9) {
    p = pointAtLengthProj(L);
    return 1;
  }
  const double minChange = L * 1e-9 / length();
  double t = (t0 + L) / 2.0;
  for (int n = 0; n < 10000; ++n) {
    d = height(t);
    if (std::fabs(d - h) <= 1e-9) break;
    double next;
    if (h > d) {
      next = (t + tEnd) / 2.0;
    } else {
      tEnd = t;
      next = (t + t0) / 2.0;
    }
    if (!(std::fabs(next - t) >= minChange)) break;
    t = next;
  }
  if (!(std::fabs(d - h) < 1e-6)) return 0;
  p = pointAtLengthProj(t);
  tEnd = t;
  return 1;
}

void KxGeParabola::getPointsByChordHeight(double h, ZcGePoint2dArray& points, int flag) const {
  points.append(m_basePoint);
  if (h > 0.0 && std::isfinite(h) && finite(*this)) {
    double t0 = 0.0, tEnd = 0.0;
    ZcGePoint2d p;
    while (getPointByChordHeightAtStartParam(h, t0, p, tEnd, flag)) {
      points.append(p);
      if (tEnd == t0) break;  // no progress: the end is reached
      t0 = tEnd;
    }
  }
  const ZcGePoint2d end = endPoint();
  if (!points.last().isEqualTo(end, ZcGeContext::gTol)) points.append(end);
}

// ---------------------------------------------------------------- splitting

void KxGeParabola::getSplitCurves(double t, KxGeParabola*& first, KxGeParabola*& second) const {
  first = nullptr;
  second = nullptr;
  if (!(t >= 0.0 && t <= m_lengthProj)) return;
  const double L = m_lengthProj;
  first = new KxGeParabola(pointAtLengthProj(0.0), pointAtLengthProj(t / 2.0), pointAtLengthProj(t));
  second = new KxGeParabola(pointAtLengthProj(t), pointAtLengthProj((t + L) / 2.0), pointAtLengthProj(L));
}
