// Helpers of the native library's tests: clothoid value blocks and an
// independent evaluation of a clothoid by composite Simpson quadrature.
#pragma once

#include <native/NativeTable.h>

#include <cmath>

namespace kxntest {

constexpr double kPi = 3.14159265358979323846;

// The eight values: start radius, end radius, length, base x, y, direction x, y, offset.
struct Clo {
  double v[8] = {1e20, 100.0, 50.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  Clo() = default;
  Clo(double r1, double r2, double len, double bx = 0, double by = 0, double dx = 1, double dy = 0,
      double off = 0)
      : v{r1, r2, len, bx, by, dx, dy, off} {}
  double* p(int i) { return &v[i]; }
};
#define KXT_V8(c) (c).p(0), (c).p(1), (c).p(2), (c).p(3), (c).p(4), (c).p(5), (c).p(6), (c).p(7)
#define KXT_V7(c) (c).p(0), (c).p(1), (c).p(2), (c).p(3), (c).p(4), (c).p(5), (c).p(6)

struct Pt {
  double x = 0, y = 0;
};
inline double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Signed curvature (counter-clockwise positive) at s of the base curve, from
// the block's conventions written out independently of the library.
inline double curvature(const Clo& c, double s) {
  const double r1 = c.v[0], r2 = c.v[1], L = c.v[2];
  const int sense = r1 > 0 ? -1 : 1;
  const double k0 = std::fabs(r1) >= 1e20 ? 0.0 : -1.0 / r1;
  const double k1 = std::fabs(r2) >= 1e20 ? 0.0 : sense / r2;
  return k0 + (k1 - k0) * s / L;
}

// Point of the base curve at s by composite Simpson on n panels of the
// tangent angle integral (independent of the Fresnel evaluation).
inline Pt simpsonPoint(const Clo& c, double s, int n = 4000) {
  const double r1 = c.v[0], r2 = c.v[1], L = c.v[2];
  const int sense = r1 > 0 ? -1 : 1;
  const double k0 = std::fabs(r1) >= 1e20 ? 0.0 : -1.0 / r1;
  const double k1 = std::fabs(r2) >= 1e20 ? 0.0 : sense / r2;
  const double dk = (k1 - k0) / L;
  const double th0 = std::atan2(c.v[6], c.v[5]);
  auto th = [&](double t) { return th0 + k0 * t + 0.5 * dk * t * t; };
  const double h = s / (2 * n);
  double sx = 0, sy = 0;
  for (int i = 0; i <= 2 * n; ++i) {
    const double w = (i == 0 || i == 2 * n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    sx += w * std::cos(th(i * h));
    sy += w * std::sin(th(i * h));
  }
  return {c.v[3] + sx * h / 3.0, c.v[4] + sy * h / 3.0};
}

// The phase moments m[j] = integral over [0, 1] of t^j exp(i (a t + b t^2)),
// j = 0 .. N-1, by composite Simpson on 2n panels in long double: the rule's
// error is below (rate / 2n)^4 / 180 (under 1e-17 for the phases the tests
// use) and the rounding of the long sums stays far below that of a double.
template <int N, class V>
void simpsonPhaseMoments(double a, double b, V (&m)[N], int n = 20000) {
  const long double h = 1.0L / (2 * n);
  long double sx[N] = {}, sy[N] = {};
  for (int i = 0; i <= 2 * n; ++i) {
    const long double t = i * h;
    const long double w = (i == 0 || i == 2 * n) ? 1.0L : (i % 2 ? 4.0L : 2.0L);
    const long double ph = t * (a + b * t), c = w * std::cos(ph), s = w * std::sin(ph);
    long double p = 1.0L;
    for (int j = 0; j < N; ++j, p *= t) {
      sx[j] += p * c;
      sy[j] += p * s;
    }
  }
  for (int j = 0; j < N; ++j)
    m[j] = {static_cast<double>(sx[j] * h / 3.0L), static_cast<double>(sy[j] * h / 3.0L)};
}

inline Pt pointAt(Clo c, double d) {
  Pt p;
  int code = kxNative().KX_JCL_F3(KXT_V8(c), &d, &p.x, &p.y);
  if (code != 0) return {NAN, NAN};
  return p;
}

inline Pt tangentAt(Clo c, double d) {
  double x, y, k, a, tx, ty;
  if (kxNative().KX_JCL_F6(KXT_V8(c), &d, &x, &y, &k, &a, &tx, &ty) != 0) return {NAN, NAN};
  return {tx, ty};
}

inline double radiusAt(Clo c, double d) {
  double k, a, r;
  if (kxNative().KX_JCL_F5(KXT_V8(c), &d, &k, &a, &r) != 0) return NAN;
  return r;
}

inline double lengthOf(Clo c) {
  double l = 0;
  kxNative().KX_JCL_F12(KXT_V8(c), &l);
  return l;
}

}  // namespace kxntest
