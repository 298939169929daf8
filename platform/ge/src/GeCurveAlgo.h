// Generic numeric algorithms of the curve bases, written once for 2D and 3D.
// Each takes an evaluator eval(t, numDeriv, derivs) -> point.
#pragma once

#include <ge/GeArrays.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kxp::gecurve {

// Finite stand-in for an unbounded side of a parameter range.
inline constexpr double kUnboundedSpan = 1e6;
// Guards against runaway subdivision.
inline constexpr int kMaxDepth = 24;
inline constexpr int kMaxSamplePoints = 1 << 20;

template <class V>
inline double norm(const V& v) { return v.length(); }

// 8-point Gauss-Legendre nodes and weights on [-1, 1].
inline constexpr double kGLx[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                                   0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
inline constexpr double kGLw[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                                   0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

template <class F>
double glPiece(F&& f, double a, double b) {
  const double h = 0.5 * (b - a), m = 0.5 * (a + b);
  double s = 0.0;
  for (int i = 0; i < 8; ++i) s += kGLw[i] * f(m + h * kGLx[i]);
  return s * h;
}

// Adaptive Gauss-Legendre integral of f over [a, b] to absolute accuracy tol.
inline constexpr int kMaxIntegrationDepth = 14;

template <class F>
double integrate(F&& f, double a, double b, double tol, double whole, int depth) {
  const double m = 0.5 * (a + b);
  const double left = glPiece(f, a, m), right = glPiece(f, m, b);
  const double both = left + right;
  if (depth >= kMaxIntegrationDepth || std::fabs(both - whole) <= tol || !std::isfinite(both)) return both;
  return integrate(f, a, m, 0.5 * tol, left, depth + 1) + integrate(f, m, b, 0.5 * tol, right, depth + 1);
}
template <class F>
double integrate(F&& f, double a, double b, double tol) {
  if (a == b || !std::isfinite(a) || !std::isfinite(b)) return 0.0;
  if (!(tol > 0.0)) tol = 1e-10;
  // Start from a few pieces so that features narrower than the range are seen.
  constexpr int kStart = 8;
  double pieces[kStart];
  double coarse = 0.0;
  for (int i = 0; i < kStart; ++i) {
    const double lo = a + (b - a) * i / kStart, hi = a + (b - a) * (i + 1) / kStart;
    pieces[i] = glPiece(f, lo, hi);
    coarse += std::fabs(pieces[i]);
  }
  // Accuracy below the rounding of the result itself cannot be reached.
  tol = std::max(tol, 1e-13 * coarse);
  double sum = 0.0;
  for (int i = 0; i < kStart; ++i) {
    const double lo = a + (b - a) * i / kStart, hi = a + (b - a) * (i + 1) / kStart;
    sum += integrate(f, lo, hi, tol / kStart, pieces[i], 0);
  }
  return sum;
}

// Arc length between two parameters (non-negative).
template <class V, class E>
double arcLength(E&& eval, double from, double to, double tol) {
  if (from > to) std::swap(from, to);
  auto speed = [&](double t) {
    V d[1];
    eval(t, 1, d);
    return norm(d[0]);
  };
  return integrate(speed, from, to, tol);
}

// Parameter at arc length len from datum going dir (+1/-1), clamped to limit.
template <class V, class E>
double paramAtLength(E&& eval, double datum, double len, int dir, double limit, double tol) {
  if (!(len > 0.0) || !std::isfinite(len)) return datum;
  const double total = arcLength<V>(eval, datum, limit, tol);
  if (total <= len) return limit;
  double lo = std::min(datum, limit), hi = std::max(datum, limit);
  auto lengthTo = [&](double t) { return arcLength<V>(eval, datum, t, tol * 0.1); };
  // Initial guess by proportion, then Newton steps kept inside the bracket.
  double t = datum + (limit - datum) * (len / total);
  for (int it = 0; it < 60; ++it) {
    const double f = lengthTo(t) - len;  // increasing with |t - datum|
    if (std::fabs(f) <= tol) break;
    if ((f > 0) == (dir > 0)) hi = t; else lo = t;
    V d[1];
    eval(t, 1, d);
    const double s = norm(d[0]);
    double next = s > 0.0 ? t - dir * f / s : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - t) <= 1e-15 * std::max(1.0, std::fabs(t))) { t = next; break; }
    t = next;
  }
  return t;
}

// Distance of p from the segment a-b.
template <class P>
double distToSegment(const P& p, const P& a, const P& b) {
  const auto ab = b - a;
  const double l2 = ab.lengthSqrd();
  if (l2 == 0.0) return p.distanceTo(a);
  double s = (p - a).dotProduct(ab) / l2;
  s = std::clamp(s, 0.0, 1.0);
  return p.distanceTo(a + ab * s);
}

// Parameter of the curve point closest to p within [lo, hi].
template <class P, class V, class E>
double closestParam(E&& eval, const P& p, double lo, double hi, bool periodic = false) {
  if (!(hi > lo)) return lo;
  constexpr int kN = 64;
  std::vector<double> ts(kN + 1), ds(kN + 1);
  for (int i = 0; i <= kN; ++i) {
    ts[i] = lo + (hi - lo) * i / kN;
    ds[i] = eval(ts[i], 0, nullptr).distanceTo(p);
  }
  double bestT = ts[0], bestD = ds[0];
  auto refine = [&](double t, double a, double b) {
    // Newton on g(t) = (C(t) - p) . C'(t), safeguarded in [a, b].
    for (int it = 0; it < 50; ++it) {
      V d[2];
      const P c = eval(t, 2, d);
      const V w = c - p;
      const double g = w.dotProduct(d[0]);
      const double gp = d[0].dotProduct(d[0]) + w.dotProduct(d[1]);
      double next;
      if (gp > 0.0) next = t - g / gp;
      else next = g > 0 ? a : b;  // not convex here: move downhill
      if (!periodic) next = std::clamp(next, lo, hi);
      next = std::clamp(next, a, b);
      if (std::fabs(next - t) <= 1e-15 * std::max(1.0, std::fabs(t))) { t = next; break; }
      t = next;
    }
    const double d = eval(t, 0, nullptr).distanceTo(p);
    if (d < bestD) { bestD = d; bestT = t; }
  };
  for (int i = 0; i <= kN; ++i) {
    if (ds[i] < bestD) { bestD = ds[i]; bestT = ts[i]; }
  }
  for (int i = 0; i <= kN; ++i) {
    const bool leftOk = i == 0 || ds[i] <= ds[i - 1];
    const bool rightOk = i == kN || ds[i] <= ds[i + 1];
    if (leftOk && rightOk) refine(ts[i], ts[std::max(0, i - 1)], ts[std::min(kN, i + 1)]);
  }
  return bestT;
}

// Adaptive sampling: consecutive chords deviate from the curve by at most eps.
template <class P, class E, class PA>
void sampleByDeviation(E&& eval, double from, double to, double eps, PA& points, ZcGeDoubleArray& params) {
  points.removeAll();
  params.removeAll();
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  if (!(eps > 0.0) || !std::isfinite(eps)) eps = 1e-6;
  const P p0 = eval(from, 0, nullptr);
  points.append(p0);
  params.append(from);
  if (from == to) return;
  struct Rec {
    static void run(E& ev, double a, const P& pa, double b, const P& pb, double eps, int depth, PA& pts,
                    ZcGeDoubleArray& prm) {
      // Deviation checked at the quarter points and the middle.
      const double m = 0.5 * (a + b);
      const P pm = ev(m, 0, nullptr);
      double dev = distToSegment(pm, pa, pb);
      if (dev <= eps) {
        const P q1 = ev(0.5 * (a + m), 0, nullptr), q3 = ev(0.5 * (m + b), 0, nullptr);
        dev = std::max(distToSegment(q1, pa, pb), distToSegment(q3, pa, pb));
      }
      if (dev > eps && depth < kMaxDepth && pts.length() < kMaxSamplePoints) {
        run(ev, a, pa, m, pm, eps, depth + 1, pts, prm);
        run(ev, m, pm, b, pb, eps, depth + 1, pts, prm);
        return;
      }
      pts.append(pb);
      prm.append(b);
    }
  };
  constexpr int kStart = 4;
  P prev = p0;
  double prevT = from;
  for (int i = 1; i <= kStart; ++i) {
    const double t = i == kStart ? to : from + (to - from) * i / kStart;
    const P pt = eval(t, 0, nullptr);
    Rec::run(eval, prevT, prev, t, pt, eps, 0, points, params);
    prev = pt;
    prevT = t;
  }
}

// Axis-aligned extremes of the curve over [from, to] (derivative zero crossings refined).
template <int D, class P, class V, class E>
void extremes(E&& eval, double from, double to, P& mn, P& mx) {
  mn = mx = eval(from, 0, nullptr);
  auto take = [&](const P& p) {
    for (unsigned k = 0; k < D; ++k) {
      mn[k] = std::min(mn[k], p[k]);
      mx[k] = std::max(mx[k], p[k]);
    }
  };
  take(eval(to, 0, nullptr));
  if (from == to) return;
  constexpr int kN = 128;
  std::vector<double> ts(kN + 1);
  std::vector<V> ds(kN + 1);
  for (int i = 0; i <= kN; ++i) {
    ts[i] = from + (to - from) * i / kN;
    V d[1];
    take(eval(ts[i], 1, d));
    ds[i] = d[0];
  }
  for (unsigned k = 0; k < D; ++k) {
    for (int i = 0; i < kN; ++i) {
      const double g0 = ds[i][k], g1 = ds[i + 1][k];
      if (!((g0 < 0 && g1 > 0) || (g0 > 0 && g1 < 0))) continue;
      double a = ts[i], b = ts[i + 1], ga = g0;
      for (int it = 0; it < 60; ++it) {
        const double m = 0.5 * (a + b);
        V d[1];
        eval(m, 1, d);
        if ((d[0][k] < 0) == (ga < 0)) { a = m; ga = d[0][k]; } else b = m;
      }
      take(eval(0.5 * (a + b), 0, nullptr));
    }
  }
}

// Parameters where (C(t) - p) . C'(t) changes sign: feet of perpendiculars.
template <class P, class V, class E>
void normalFeet(E&& eval, const P& p, double lo, double hi, std::vector<double>& out) {
  out.clear();
  if (!(hi > lo)) return;
  constexpr int kN = 256;
  auto g = [&](double t) {
    V d[1];
    const P c = eval(t, 1, d);
    return (c - p).dotProduct(d[0]);
  };
  double t0 = lo, g0 = g(lo);
  if (g0 == 0.0) out.push_back(lo);
  for (int i = 1; i <= kN; ++i) {
    const double t1 = lo + (hi - lo) * i / kN, g1 = g(t1);
    if (g1 == 0.0) {
      out.push_back(t1);
    } else if (g0 != 0.0 && ((g0 < 0) != (g1 < 0))) {
      double a = t0, b = t1, ga = g0;
      for (int it = 0; it < 100; ++it) {
        const double m = 0.5 * (a + b), gm = g(m);
        if (gm == 0.0) { a = b = m; break; }
        if ((gm < 0) == (ga < 0)) { a = m; ga = gm; } else b = m;
        if (b - a <= 1e-15 * std::max(1.0, std::fabs(a))) break;
      }
      out.push_back(0.5 * (a + b));
    }
    t0 = t1;
    g0 = g1;
  }
}

}  // namespace kxp::gecurve
