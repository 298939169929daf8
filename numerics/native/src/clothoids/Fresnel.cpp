// Fresnel integrals: series for small arguments, piecewise polynomials of the
// auxiliary functions in the middle range, asymptotic series for large ones.
#include <native/Fresnel.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

#include "FresnelTables.inc"


// Power series of C and S for |x| < 1:
//   C(x) = sum (-1)^n (pi/2)^(2n)   x^(4n+1) / ((2n)!   (4n+1))
//   S(x) = sum (-1)^n (pi/2)^(2n+1) x^(4n+3) / ((2n+1)! (4n+3))
// With x^4 <= 1 the terms fall below 2e-17 of the first after eleven of
// them, with |x| < 0.625 after eight.
constexpr int kSeriesTerms = 12;
constexpr int kShortSeriesTerms = 8;
constexpr double kShortSeriesEnd = 0.625;
struct SeriesTables {
  double c[kSeriesTerms];
  double s[kSeriesTerms];
  // cos(pi x^2 / 2) = sum pc[n] x^(4n), sin(pi x^2 / 2) = x^2 sum ps[n] x^(4n):
  // the derivatives of the two series.
  double pc[kSeriesTerms];
  double ps[kSeriesTerms];
};
constexpr SeriesTables makeSeries() {
  SeriesTables t{};
  double power = 1.0;  // (pi/2)^k / k!
  for (int k = 0; k < 2 * kSeriesTerms; ++k) {
    if (k > 0) power *= (std::numbers::pi / 2.0) / k;
    const int n = k / 2;
    const double sign = (n % 2 == 0) ? 1.0 : -1.0;
    if (k % 2 == 0) {
      t.c[n] = sign * power / (4 * n + 1);
      t.pc[n] = sign * power;
    } else {
      t.s[n] = sign * power / (4 * n + 3);
      t.ps[n] = sign * power;
    }
  }
  return t;
}
constexpr SeriesTables kSeries = makeSeries();

// Polynomials as c[0] + t P(t) with P by Estrin's scheme: the independent
// pairs shorten the dependency chain that Horner's rule would make one
// multiply-add per term, and adding the leading coefficient last keeps the
// rounding of the result at that of one addition.
inline double estrin10(const double* c, double t) {
  const double t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
  const double q1 = c[1] + c[2] * t, q2 = c[3] + c[4] * t, q3 = c[5] + c[6] * t, q4 = c[7] + c[8] * t;
  const double q5 = c[9] + c[10] * t;
  const double tail = ((q1 + q2 * t2) + (q3 + q4 * t2) * t4) + q5 * t8;
  return c[0] + t * tail;
}
static_assert(kFresnelTerms == 11, "estrin10 evaluates eleven coefficients");

// Sum of c[0..N) t^n for N = 8 or 12, in the same way.
template <int N>
inline double estrin(const double* c, double t) {
  static_assert(N == 8 || N == 12, "eight or twelve coefficients");
  const double t2 = t * t, t4 = t2 * t2;
  const double q1 = c[1] + c[2] * t, q2 = c[3] + c[4] * t, q3 = c[5] + c[6] * t;
  if constexpr (N == 8) {
    return c[0] + t * ((q1 + q2 * t2) + (q3 + c[7] * t2) * t4);
  } else {
    const double q4 = c[7] + c[8] * t, q5 = c[9] + c[10] * t;
    const double tail = ((q1 + q2 * t2) + (q3 + q4 * t2) * t4) + (q5 + c[11] * t2) * (t4 * t4);
    return c[0] + t * tail;
  }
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
  if (x < kFresnelTop) {
    // The piece comes from the exponent e and the top three mantissa bits k:
    // x in [2^e (1 + k/8), 2^e (1 + (k+1)/8)), and t = (x - mid) / half is
    // exact (x and mid share a binade, half is a power of two).
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int e = static_cast<int>(bits >> 52) - 1023;
    const int k = static_cast<int>(bits >> 49) & (kFresnelPerOctave - 1);
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + e) << 52);
    const double inverse = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - e) << 52);
    const double mid = (kFresnelPerOctave + 0.5 + k) * (scale / kFresnelPerOctave);
    const double t = (x - mid) * (2.0 * kFresnelPerOctave) * inverse;
    const double(&poly)[2][kFresnelTerms] = kFresnelPoly[e * kFresnelPerOctave + k];
    f = estrin10(poly[0], t);
    g = estrin10(poly[1], t);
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

namespace {

// C and S of x (finite, not NaN), and when wanted the cosine and sine of the
// phase pi x^2 / 2 that the middle and large ranges compute anyway.
template <bool kWithPhase>
inline void fresnelImpl(double x, double& c, double& s, double& cosPhase, double& sinPhase) {
  const double ax = std::fabs(x);
  if (ax < 1.0) {
    const double x2 = ax * ax, x4 = x2 * x2;
    const bool shortSeries = ax < kShortSeriesEnd;
    auto series = [&](const double* coef) {
      return shortSeries ? estrin<kShortSeriesTerms>(coef, x4) : estrin<kSeriesTerms>(coef, x4);
    };
    c = x * series(kSeries.c);
    s = x * x2 * series(kSeries.s);
    if constexpr (kWithPhase) {
      cosPhase = series(kSeries.pc);
      sinPhase = x2 * series(kSeries.ps);
    }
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
  if constexpr (kWithPhase) {
    cosPhase = cs;
    sinPhase = sn;
  }
}

}  // namespace

void fresnelCS(double x, double& c, double& s) {
  if (std::isnan(x)) {
    c = s = x;
    return;
  }
  if (std::fabs(x) > 1e100) {  // f and g are below 1e-100: the limits themselves
    c = s = (x > 0 ? 0.5 : -0.5);
    return;
  }
  double unusedCos, unusedSin;
  fresnelImpl<false>(x, c, s, unusedCos, unusedSin);
}

void fresnelCSPhase(double x, double& c, double& s, double& cosPhase, double& sinPhase) {
  if (!(std::fabs(x) <= 1e7)) {  // NaN, or a phase whose reduction would not be exact
    fresnelCS(x, c, s);
    cosPhase = std::cos(std::numbers::pi / 2.0 * x * x);
    sinPhase = std::sin(std::numbers::pi / 2.0 * x * x);
    return;
  }
  fresnelImpl<true>(x, c, s, cosPhase, sinPhase);
}

}  // namespace kxn
