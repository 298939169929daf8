// Elliptical arc mathematics shared by the 2D and 3D classes. The arc is
// E(t) = c + a cos t M + b sin t N with orthonormal axes M, N, radii a, b and
// t in [t0, t1] (the eccentric angle).
#pragma once

#include "CurveKit.h"

namespace kxp::ellipse {

template <class P, class V>
P eval(const P& c, const V& M, const V& N, double a, double b, double t, int nd, V* d) {
  const double ct = std::cos(t), st = std::sin(t);
  // Derivative k of cos/sin cycles through (-sin, -cos, sin, cos).
  for (int k = 1; k <= nd; ++k) {
    double dc = 0.0, ds = 0.0;
    switch (k % 4) {
      case 1: dc = -st; ds = ct; break;
      case 2: dc = -ct; ds = -st; break;
      case 3: dc = st; ds = -ct; break;
      default: dc = ct; ds = st; break;
    }
    d[k - 1] = M * (a * dc) + N * (b * ds);
  }
  return c + M * (a * ct) + N * (b * st);
}

// Arc length between two angles by adaptive Gauss-Legendre on quarter turns.
inline double length(double a, double b, double t0, double t1, double tol) {
  if (t1 < t0) std::swap(t0, t1);
  if (std::fabs(a - b) <= 1e-15 * std::max(std::fabs(a), std::fabs(b))) return std::fabs(a) * (t1 - t0);
  auto speed = [&](double t) {
    const double s = std::sin(t), c = std::cos(t);
    return std::sqrt(a * a * s * s + b * b * c * c);
  };
  const double step = 0.5 * 3.14159265358979323846;
  double total = 0.0;
  double lo = t0;
  const double tl = std::max(tol, 1e-14) / std::max(1.0, std::ceil((t1 - t0) / step));
  while (lo < t1) {
    const double hi = std::min(t1, lo + step);
    total += integrate(speed, lo, hi, tl);
    lo = hi;
  }
  return total;
}

// Parameter of the point of the arc [t0, t1] closest to q: sampling for the
// candidates, then safeguarded Newton on (E(t) - q) . E'(t) = 0 within each
// candidate's bracket.
template <class P, class V>
double closestParam(const P& c, const V& M, const V& N, double a, double b, double t0, double t1, const P& q) {
  if (!(t1 > t0)) return t0;
  const int n = 64;
  const double h = (t1 - t0) / n;
  std::vector<double> d2(n + 1);
  for (int i = 0; i <= n; ++i) d2[i] = (eval<P, V>(c, M, N, a, b, t0 + i * h, 0, nullptr) - q).lengthSqrd();
  double bestT = t0, best = d2[0];
  if (d2[n] < best) { best = d2[n]; bestT = t1; }
  auto g = [&](double t, double& dg) {
    V d[2];
    const P p = eval<P, V>(c, M, N, a, b, t, 2, d);
    const V r = p - q;
    dg = d[0].dotProduct(d[0]) + r.dotProduct(d[1]);
    return r.dotProduct(d[0]);
  };
  for (int i = 0; i <= n; ++i) {
    const bool leftOk = i == 0 || d2[i] <= d2[i - 1];
    const bool rightOk = i == n || d2[i] <= d2[i + 1];
    if (!leftOk || !rightOk) continue;
    double lo = std::max(t0, t0 + (i - 1) * h), hi = std::min(t1, t0 + (i + 1) * h);
    double t = t0 + i * h;
    double dg = 0.0;
    double glo = g(lo, dg), ghi = g(hi, dg);
    for (int it = 0; it < 60; ++it) {
      const double gv = g(t, dg);
      if (gv == 0.0) break;
      // Keep the bracket where g changes sign (g < 0 left of a minimum).
      if ((gv < 0.0) == (glo < 0.0)) { lo = t; glo = gv; } else { hi = t; ghi = gv; }
      double tn = dg > 0.0 ? t - gv / dg : 0.5 * (lo + hi);
      if (!(tn > lo && tn < hi)) tn = 0.5 * (lo + hi);
      if (std::fabs(tn - t) <= 1e-15 * (1.0 + std::fabs(t))) { t = tn; break; }
      t = tn;
    }
    (void)ghi;
    const double dd = (eval<P, V>(c, M, N, a, b, t, 0, nullptr) - q).lengthSqrd();
    if (dd < best) { best = dd; bestT = t; }
  }
  return bestT;
}

// Box of the arc between two angles: the ends plus the axis extremes inside.
template <int D, class P, class V>
Aabb<D> box(const P& c, const V& M, const V& N, double a, double b, double t0, double t1) {
  if (t1 < t0) std::swap(t0, t1);
  Aabb<D> bb = Aabb<D>::empty();
  bb.add(eval<P, V>(c, M, N, a, b, t0, 0, nullptr));
  bb.add(eval<P, V>(c, M, N, a, b, t1, 0, nullptr));
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < D; ++i) {
    const double ts = std::atan2(b * N[i], a * M[i]);
    double k = std::ceil((t0 - ts) / pi);
    for (double t = ts + k * pi; t <= t1; t += pi) bb.add(eval<P, V>(c, M, N, a, b, t, 0, nullptr));
  }
  return bb;
}

// Rewrites E(t) = c + cos t U + sin t V (any U, V) in principal axes: the
// shift phi with E(t) = c + a cos(t - phi) M + b sin(t - phi) N, a >= b.
template <class V>
void principalAxes(const V& U, const V& W, V& M, V& N, double& a, double& b, double& phi) {
  const double uu = U.dotProduct(U), ww = W.dotProduct(W), uw = U.dotProduct(W);
  phi = 0.5 * std::atan2(2.0 * uw, uu - ww);
  const double cp = std::cos(phi), sp = std::sin(phi);
  V A = U * cp + W * sp;     // E at t = phi
  V B = W * cp - U * sp;     // derivative direction there
  double la = A.length(), lb = B.length();
  if (la < lb) {
    // Make the longer one the major axis: shift by another quarter turn.
    const V tmp = A;
    A = B;
    B = tmp * -1.0;
    std::swap(la, lb);
    phi += 0.5 * 3.14159265358979323846;
  }
  a = la;
  b = lb;
  M = la > 0.0 ? A / la : A;
  N = lb > 0.0 ? B / lb : B;
}

}  // namespace kxp::ellipse
