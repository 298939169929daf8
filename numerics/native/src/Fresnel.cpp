// Fresnel integrals: series for small arguments, Chebyshev series of the
// auxiliary functions in the middle range, asymptotic series for large ones.
#include <native/Fresnel.h>

#include <cmath>
#include <numbers>

namespace {

#include "FresnelTables.inc"


// Power series of C and S for |x| < 1:
//   C(x) = sum (-1)^n (pi/2)^(2n)   x^(4n+1) / ((2n)!   (4n+1))
//   S(x) = sum (-1)^n (pi/2)^(2n+1) x^(4n+3) / ((2n+1)! (4n+3))
// With x^4 <= 1 the terms fall below 1e-18 after twelve of them.
constexpr int kSeriesTerms = 13;
struct SeriesTables {
  double c[kSeriesTerms];
  double s[kSeriesTerms];
};
constexpr SeriesTables makeSeries() {
  SeriesTables t{};
  double power = 1.0;  // (pi/2)^k / k!
  for (int k = 0; k < 2 * kSeriesTerms; ++k) {
    if (k > 0) power *= (std::numbers::pi / 2.0) / k;
    const int n = k / 2;
    const double sign = (n % 2 == 0) ? 1.0 : -1.0;
    if (k % 2 == 0)
      t.c[n] = sign * power / (4 * n + 1);
    else
      t.s[n] = sign * power / (4 * n + 3);
  }
  return t;
}
constexpr SeriesTables kSeries = makeSeries();

double clenshaw(const double* coef, int n, double t) {
  double b1 = 0.0, b2 = 0.0;
  const double t2 = 2.0 * t;
  for (int j = n - 1; j >= 1; --j) {
    const double b0 = t2 * b1 + (coef[j] - b2);
    b2 = b1;
    b1 = b0;
  }
  return t * b1 + (coef[0] - b2);
}

// sin and cos of pi x^2 / 2 without losing the phase for large x: x^2 is
// split exactly into hi + lo (Dekker's product, no fused multiply-add
// needed), hi is reduced modulo 4 exactly, and the remainder is reduced to a
// quarter turn before the library call.
void halfPiSquare(double x, double& sn, double& cs) {
  const double hi = x * x;
  const double split = 134217729.0 * x;  // 2^27 + 1
  const double xh = split - (split - x);
  const double xl = x - xh;
  const double lo = ((xh * xh - hi) + 2.0 * xh * xl) + xl * xl;
  double r = hi - 4.0 * std::floor(hi * 0.25);  // exact for hi < 2^52
  r += lo;
  const double q = std::nearbyint(r);
  const double w = r - q;  // in [-1/2, 1/2]
  const double sw = std::sin((std::numbers::pi / 2.0) * w);
  const double cw = std::cos((std::numbers::pi / 2.0) * w);
  switch (static_cast<int>(q) & 3) {
    case 0: sn = sw; cs = cw; break;
    case 1: sn = cw; cs = -sw; break;
    case 2: sn = -sw; cs = -cw; break;
    default: sn = -cw; cs = sw; break;
  }
}

}  // namespace

namespace kxn {

void fresnelAux(double x, double& f, double& g) {
  if (!(x >= 1.0)) {
    // Outside the auxiliary functions' range: go through C and S.
    double c, s, sn, cs;
    fresnelCS(x, c, s);
    halfPiSquare(x, sn, cs);
    f = (0.5 - s) * cs - (0.5 - c) * sn;
    g = (0.5 - c) * cs + (0.5 - s) * sn;
    return;
  }
  if (x < kFresnelBreaks[kFresnelIntervals]) {
    int i = 0;
    while (x >= kFresnelBreaks[i + 1]) ++i;
    const double u = 1.0 / x;
    const double ua = 1.0 / kFresnelBreaks[i + 1];
    const double ub = 1.0 / kFresnelBreaks[i];
    const double t = (2.0 * u - (ua + ub)) / (ub - ua);
    const double fu = clenshaw(kFresnelChebF[i], kFresnelTerms, t);
    const double gu = clenshaw(kFresnelChebG[i], kFresnelTerms, t);
    f = fu * u / std::numbers::pi;
    g = gu * u * u * u / (std::numbers::pi * std::numbers::pi);
    return;
  }
  if (x > 1e8) {  // every correction term is below the rounding of the first
    f = 1.0 / (std::numbers::pi * x);
    g = 1.0 / (std::numbers::pi * std::numbers::pi * x * x * x);
    return;
  }
  // Asymptotic series in v = 1 / (pi x^2)^2; for x >= 12 eight terms reach
  // far below the double precision of the leading one.
  const double px2 = std::numbers::pi * x * x;
  const double v = 1.0 / (px2 * px2);
  double sf = 1.0, sg = 1.0, term_f = 1.0, term_g = 1.0;
  for (int m = 1; m <= 8; ++m) {
    term_f *= -(4.0 * m - 3.0) * (4.0 * m - 1.0) * v;  // (4m-1)!! / (pi x^2)^(2m)
    term_g *= -(4.0 * m - 1.0) * (4.0 * m + 1.0) * v;  // (4m+1)!! / (pi x^2)^(2m)
    sf += term_f;
    sg += term_g;
  }
  f = sf / (std::numbers::pi * x);
  g = sg / (std::numbers::pi * std::numbers::pi * x * x * x);
}

void fresnelCS(double x, double& c, double& s) {
  const double ax = std::fabs(x);
  if (std::isnan(x)) {
    c = s = x;
    return;
  }
  if (ax > 1e100) {  // f and g are below 1e-100: the limits themselves
    c = s = (x > 0 ? 0.5 : -0.5);
    return;
  }
  if (ax < 1.0) {
    const double x4 = (ax * ax) * (ax * ax);
    double pc = kSeries.c[kSeriesTerms - 1];
    double ps = kSeries.s[kSeriesTerms - 1];
    for (int n = kSeriesTerms - 2; n >= 0; --n) {
      pc = pc * x4 + kSeries.c[n];
      ps = ps * x4 + kSeries.s[n];
    }
    c = x * pc;
    s = x * (x * x) * ps;
    return;
  }
  double f, g, sn, cs;
  fresnelAux(ax, f, g);
  halfPiSquare(ax, sn, cs);
  c = 0.5 + (f * sn - g * cs);
  s = 0.5 - (f * cs + g * sn);
  if (x < 0) {
    c = -c;
    s = -s;
  }
}

}  // namespace kxn

extern "C" int KX_FRESNEL_CS(double* x, double* c, double* s) {
  kxn::fresnelCS(*x, *c, *s);
  return 0;
}
