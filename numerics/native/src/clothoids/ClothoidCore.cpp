// Core of the clothoid routines: exact evaluation through the Fresnel
// integrals, offset-curve arc length, decoding of the value blocks.
#include "ClothoidCore.h"

#include <native/Fresnel.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kxn {

namespace {

// Ten-point Gauss-Legendre rule on [0, 1], computed once by Newton's method on
// the Legendre polynomial (exact to the last bit for this order).
struct GaussRule {
  std::array<double, 10> x{}, w{};
  GaussRule() {
    constexpr int n = 10;
    for (int i = 0; i < n; ++i) {
      double z = std::cos(kPi * (i + 0.75) / (n + 0.5));
      double dp = 1.0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = z;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        dp = n * (z * p1 - p0) / (z * z - 1.0);
        const double dz = p1 / dp;
        z -= dz;
        if (std::fabs(dz) < 1e-17) break;
      }
      x[i] = 0.5 * (1.0 - z);
      w[i] = 1.0 / ((1.0 - z * z) * dp * dp);  // half of the [-1, 1] weight
    }
  }
};

const GaussRule& gauss() {
  static const GaussRule rule;
  return rule;
}

// Integral over [0, 1] of exp(i (a t + b t^2)) by Gauss-Legendre on pieces
// across which the phase turns by at most about 3 radians; the error of the
// ten-point rule is then far below the rounding of the result.
Vec2 phaseIntegralGauss(double a, double b) {
  const double rate = std::fabs(a) + 2.0 * std::fabs(b);
  // Absurd phases (a curve winding millions of times) are cut off at a
  // fixed amount of work instead of a runaway loop.
  const double wanted = std::ceil(rate / 3.0);
  const int pieces = !(wanted >= 1.0) ? 1 : (wanted > 100000.0 ? 100000 : static_cast<int>(wanted));
  const GaussRule& g = gauss();
  const double h = 1.0 / pieces;
  double sx = 0.0, sy = 0.0;
  for (int p = 0; p < pieces; ++p) {
    const double t0 = p * h;
    for (int i = 0; i < 10; ++i) {
      const double t = t0 + h * g.x[i];
      const double phase = t * (a + b * t);
      sx += g.w[i] * std::cos(phase);
      sy += g.w[i] * std::sin(phase);
    }
  }
  return {sx * h, sy * h};
}

// Circular case b = 0: (sin a / a, (1 - cos a) / a), by series near 0.
Vec2 phaseIntegralCircle(double a) {
  if (std::fabs(a) < 1e-3) {
    const double a2 = a * a;
    return {1.0 - a2 / 6.0 * (1.0 - a2 / 20.0 * (1.0 - a2 / 42.0)),
            a / 2.0 * (1.0 - a2 / 12.0 * (1.0 - a2 / 30.0 * (1.0 - a2 / 56.0)))};
  }
  const double sh = std::sin(0.5 * a);
  return {std::sin(a) / a, 2.0 * sh * sh / a};
}

// Integral of the phase for b > 0 through the Fresnel integrals:
// a t + b t^2 = (pi/2) u^2 - a^2 / (4b) with u = (a + 2bt) / sqrt(2 pi b).
Vec2 phaseIntegralFresnel(double a, double b) {
  const double root = std::sqrt(2.0 * kPi * b);
  const double scale = std::sqrt(kPi / (2.0 * b));
  double c0, s0, c1, s1;
  fresnelCS((a + 2.0 * b) / root, c1, s1);
  // From a straight start (a = 0) the lower limit is 0 and there is no
  // phase to turn by: one Fresnel pair.
  if (a == 0.0) return {scale * c1, scale * s1};
  fresnelCS(a / root, c0, s0);
  const double dc = c1 - c0, ds = s1 - s0;
  const double phi = a * a / (4.0 * b);
  const double cp = std::cos(phi), sp = std::sin(phi);
  return {scale * (cp * dc + sp * ds), scale * (cp * ds - sp * dc)};
}

// Arc length of |m0 + m1 u| from 0 to s >= 0 inverted: the s >= 0 whose
// length is ell >= 0. False when the speed is identically 0.
bool invertSpeedLength(double m0, double m1, double ell, double& s) {
  if (m1 == 0.0) {
    if (m0 == 0.0) return false;
    s = ell / std::fabs(m0);
    return true;
  }
  const double uZero = -m0 / m1;
  if (uZero > 0.0) {
    const double ellZero = m0 * m0 / (2.0 * std::fabs(m1));
    if (ell > ellZero) {
      s = uZero + std::sqrt(2.0 * (ell - ellZero) / std::fabs(m1));
      return true;
    }
    // |m| falls at the rate |m1| until the cusp.
    const double disc = std::max(0.0, m0 * m0 - 2.0 * std::fabs(m1) * ell);
    s = 2.0 * ell / (std::fabs(m0) + std::sqrt(disc));
    return true;
  }
  // |m| grows at the rate |m1| (m0 may be 0).
  const double disc = m0 * m0 + 2.0 * std::fabs(m1) * ell;
  const double den = std::fabs(m0) + std::sqrt(disc);
  if (den == 0.0) {
    s = 0.0;
    return ell == 0.0;
  }
  s = 2.0 * ell / den;
  return true;
}

}  // namespace

Vec2 phaseIntegral(double a, double b) {
  if (b == 0.0) return phaseIntegralCircle(a);
  // From a straight start the Fresnel form is one pair whose relative
  // accuracy carries over to the result whatever b is.
  if (a == 0.0) {
    if (b > 0.0) return phaseIntegralFresnel(0.0, b);
    const Vec2 m = phaseIntegralFresnel(0.0, -b);
    return {m.x, -m.y};
  }
  const double ab = std::fabs(b);
  const double amax = std::max(std::fabs(a), std::fabs(a + 2.0 * b));
  // Absolute error of the Fresnel form relative to rounding: the prefactor
  // sqrt(pi / 2|b|) times the size of the phases of the two Fresnel values.
  const double condition = std::sqrt(kPi / (2.0 * ab)) * (1.0 + amax * amax / (2.0 * ab));
  if (condition > 16.0) return phaseIntegralGauss(a, b);
  if (b > 0.0) return phaseIntegralFresnel(a, b);
  const Vec2 m = phaseIntegralFresnel(-a, -b);
  return {m.x, -m.y};
}

namespace {

// Two lanes of doubles: cosines and sines are evaluated two at a time on
// every x86-64 (and at every optimisation level).
typedef double Lanes __attribute__((vector_size(16)));

// (cos d, sin d) for |d| <= 1 by Taylor polynomials through d^19 (the
// first term left out is below 2e-19), by Estrin's scheme in d^2: the
// cosine's and the sine's polynomial side by side in two lanes.
inline Vec2 unitNear(double d) {
  // 1 / n! as constants: a division per term would cost more than the rest.
  constexpr Lanes k0{1.0, 1.0}, k1{0.5, 1.0 / 6}, k2{1.0 / 24, 1.0 / 120}, k3{1.0 / 720, 1.0 / 5040},
      k4{1.0 / 40320, 1.0 / 362880}, k5{1.0 / 3628800, 1.0 / 39916800},
      k6{1.0 / 479001600, 1.0 / 6227020800.0}, k7{1.0 / 87178291200.0, 1.0 / 1307674368000.0},
      k8{1.0 / 20922789888000.0, 1.0 / 355687428096000.0},
      k9{1.0 / 6402373705728000.0, 1.0 / 121645100408832000.0};
  const double xs = d * d;
  const Lanes x{xs, xs}, x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
  const Lanes cs = (((k0 - k1 * x) + (k2 - k3 * x) * x2) + ((k4 - k5 * x) + (k6 - k7 * x) * x2) * x4) +
                   (k8 - k9 * x) * x8;
  return {cs[0], d * cs[1]};
}

}  // namespace

void phaseMomentsGivenM0(double a, double b, const Vec2& m0, Vec2& m1, Vec2& m2) {
  if (std::fabs(b) > 0.05) {
    // From integrating (a + 2bt) t^j exp(i phase) by parts.
    const Vec2 e = unitAt(a + b);
    const Vec2 r1 = perpRight(e - Vec2{1.0, 0.0}) - a * m0;  // -i (e - 1) - a m0
    m1 = (0.5 / b) * r1;
    const Vec2 r2 = perpRight(e - m0) - a * m1;              // -i (e - m0) - a m1
    m2 = (0.5 / b) * r2;
    return;
  }
  // Nearly circular: Gauss-Legendre on pieces turning at most one radian.
  const double rate = std::fabs(a) + 2.0 * std::fabs(b);
  const int pieces = std::min(100000, std::max(1, static_cast<int>(std::ceil(rate))));
  static const double x[8] = {0.019855071751231856, 0.10166676129318664, 0.2372337950418355, 0.4082826787521751,
                              0.5917173212478249, 0.7627662049581645, 0.8983332387068134, 0.9801449282487681};
  static const double w[8] = {0.05061426814518813, 0.11119051722668724, 0.15685332293894363, 0.18134189168918100,
                              0.18134189168918100, 0.15685332293894363, 0.11119051722668724, 0.05061426814518813};
  m1 = m2 = {0.0, 0.0};
  const double h = 1.0 / pieces;
  for (int p = 0; p < pieces; ++p)
    for (int i = 0; i < 8; ++i) {
      const double t = h * (p + x[i]);
      const Vec2 e = unitAt(t * (a + b * t));
      m1 = m1 + (h * w[i] * t) * e;
      m2 = m2 + (h * w[i] * t * t) * e;
    }
}

void phaseMomentsGeneral(double a, double b, Vec2& m0, Vec2& m1, Vec2& m2) {
  m0 = phaseIntegral(a, b);
  phaseMomentsGivenM0(a, b, m0, m1, m2);
}

bool phaseMomentsCompact(double a, double b, Vec2& m0, Vec2& m1, Vec2& m2) {
  const double rate = std::fabs(a) + 2.0 * std::fabs(b);
  if (!(rate <= kCompactTurning)) return false;
  // Pieces across which the phase turns by at most two radians and bends by
  // at most 0.2 (b h^2, h the piece's share): beyond that the derivatives of
  // the quadratic phase grow fast enough to lift the error of the eight-point
  // rule above rounding. Within a piece the phase is measured from its value
  // at the middle; the offsets stay below one radian at the nodes, where
  // Taylor polynomials of degree 19 give cosine and sine to rounding, so each
  // piece costs at most one library call.
  const double bend = std::fabs(b);
  const int pieces = rate <= 2.0 && bend <= 0.2
                         ? 1
                         : static_cast<int>(std::ceil(std::max(rate * 0.5, std::sqrt(bend * 5.0))));
  // Nodes as offsets from the middle of [0, 1], and weights.
  static constexpr double v[8] = {-0.4801449282487681, -0.3983332387068134, -0.2627662049581645,
                                  -0.0917173212478249, 0.0917173212478249,  0.2627662049581645,
                                  0.3983332387068134,  0.4801449282487681};
  static constexpr double w[8] = {0.05061426814518813, 0.11119051722668724, 0.15685332293894363,
                                  0.18134189168918100, 0.18134189168918100, 0.15685332293894363,
                                  0.11119051722668724, 0.05061426814518813};
  const double h = 1.0 / pieces;
  Vec2 s0, s1, s2;
  for (int p = 0; p < pieces; ++p) {
    const double tc = h * (p + 0.5);
    const double middle = tc * (a + b * tc);
    const Vec2 ec = std::fabs(middle) <= 1.0 ? unitNear(middle) : unitAt(middle);
    const double slope = (a + 2.0 * b * tc) * h, curve = b * h * h;
    // The weighted unit vectors at the nodes in the piece's own frame
    // (turned by the middle phase): straight loops over independent nodes,
    // which the compiler runs two nodes at a time.
    double t[8], ex[8], ey[8];
    for (int i = 0; i < 8; ++i) {
      t[i] = tc + h * v[i];
      const Vec2 e = unitNear(v[i] * (slope + curve * v[i]));
      ex[i] = h * w[i] * e.x;
      ey[i] = h * w[i] * e.y;
    }
    Vec2 q0, q1, q2;
    for (int i = 0; i < 8; ++i) {
      const Vec2 e{ex[i], ey[i]};
      q0 = q0 + e;
      q1 = q1 + t[i] * e;
      q2 = q2 + (t[i] * t[i]) * e;
    }
    s0 = s0 + rotate(q0, ec);
    s1 = s1 + rotate(q1, ec);
    s2 = s2 + rotate(q2, ec);
  }
  m0 = s0;
  m1 = s1;
  m2 = s2;
  return true;
}

namespace {


// (cos d, sin d) in both lanes by Taylor's series through d^Degree, in
// Estrin's scheme in d^2. For |d| <= 1, through d^19 leaves out terms below
// 2e-19; through d^13, below 2e-11 (for the model, where 1e-7 is
// enough). For |d| <= 0.6, through d^15 leaves out terms below 2e-17.
template <int Degree>
inline void unitLanes(Lanes d, Lanes& c, Lanes& s) {
  static_assert(Degree == 13 || Degree == 15 || Degree == 19);
  constexpr double f4 = 1.0 / 24, f6 = 1.0 / 720, f8 = 1.0 / 40320, f10 = 1.0 / 3628800,
                   f12 = 1.0 / 479001600, f14 = 1.0 / 87178291200.0, f16 = 1.0 / 20922789888000.0,
                   f18 = 1.0 / 6402373705728000.0;
  constexpr double f3 = 1.0 / 6, f5 = 1.0 / 120, f7 = 1.0 / 5040, f9 = 1.0 / 362880, f11 = 1.0 / 39916800,
                   f13 = 1.0 / 6227020800.0, f15 = 1.0 / 1307674368000.0, f17 = 1.0 / 355687428096000.0,
                   f19 = 1.0 / 121645100408832000.0;
  const Lanes x = d * d, x2 = x * x, x4 = x2 * x2;
  if constexpr (Degree == 13) {
    c = ((1.0 - 0.5 * x) + (f4 - f6 * x) * x2) + ((f8 - f10 * x) + f12 * x2) * x4;
    s = d * (((1.0 - f3 * x) + (f5 - f7 * x) * x2) + ((f9 - f11 * x) + f13 * x2) * x4);
  } else if constexpr (Degree == 15) {
    c = ((1.0 - 0.5 * x) + (f4 - f6 * x) * x2) + ((f8 - f10 * x) + (f12 - f14 * x) * x2) * x4;
    s = d * (((1.0 - f3 * x) + (f5 - f7 * x) * x2) + ((f9 - f11 * x) + (f13 - f15 * x) * x2) * x4);
  } else {
    const Lanes x8 = x4 * x4;
    c = (((1.0 - 0.5 * x) + (f4 - f6 * x) * x2) + ((f8 - f10 * x) + (f12 - f14 * x) * x2) * x4) +
        (f16 - f18 * x) * x8;
    s = d * ((((1.0 - f3 * x) + (f5 - f7 * x) * x2) + ((f9 - f11 * x) + (f13 - f15 * x) * x2) * x4) +
             (f17 - f19 * x) * x8);
  }
}

// (cos d, sin d) for |d| <= 2: the half angle's, doubled.
inline Vec2 unitDoubled(double d) {
  const Vec2 h = unitNear(0.5 * d);
  return {(h.x - h.y) * (h.x + h.y), 2.0 * h.x * h.y};
}

// The moments about the middle of [0, 1] turned into moments about 0:
// mu_k are the integrals of u^k exp(i phase) with u = t - 1/2, rot the
// phase at the middle.
template <bool Turn>
inline void momentsFromCentred(const Vec2 (&mu)[5], Vec2 rot, Vec2 (&m)[5]) {
  m[0] = mu[0];
  m[1] = 0.5 * mu[0] + mu[1];
  m[2] = 0.25 * mu[0] + mu[1] + mu[2];
  m[3] = 0.125 * mu[0] + 0.75 * mu[1] + 1.5 * mu[2] + mu[3];
  m[4] = 0.0625 * mu[0] + 0.5 * mu[1] + 1.5 * mu[2] + 2.0 * mu[3] + mu[4];
  if constexpr (Turn)
    for (Vec2& x : m) x = rotate(x, rot);
}

// One symmetric Gauss-Legendre pass of the phase a t + b t^2 over [0, 1],
// measured from its value at the middle: about it the phase is
// c u + b u^2 (c = a + b, u = t - 1/2), so the two nodes +-v of a pair share
// exp(i b v^2) and differ in the sign of the sine of c v: one two-lane
// polynomial evaluation per pair. With |v| < 1/2, |b v^2| <= 1 for |b| <= 4
// and |c v| <= 1 for |c| <= 2 (halved and doubled up to 4).
// centre: the weight of a node at the middle (an odd rule), where the
// integrand is 1 and adds to mu_0 alone.
template <int Pairs, int Degree>
inline void symmetricPass(double a, double b, const double (&v)[Pairs], const double (&w)[Pairs], Vec2 (&m)[5],
                          Vec2* frame, double centre = 0.0) {
  const double c = a + b;
  const bool wide = std::fabs(c) > 2.0;
  const double cs = wide ? 0.5 * c : c;
  Vec2 mu[5];
  mu[0].x = centre;
  for (int i = 0; i < Pairs; ++i) {
    const double vi = v[i], v2 = vi * vi;
    Lanes cosl, sinl;
    unitLanes<Degree>(Lanes{b * v2, cs * vi}, cosl, sinl);
    double cc = cosl[1], sc = sinl[1];
    if (wide) {
      const double c2 = (cc - sc) * (cc + sc);
      sc = 2.0 * cc * sc;
      cc = c2;
    }
    // Pair sum 2 cos(cv) g and difference 2 i sin(cv) g, g = w exp(i b v^2).
    const Vec2 g{2.0 * w[i] * cosl[0], 2.0 * w[i] * sinl[0]};
    const Vec2 sum = cc * g, diff = sc * perpLeft(g);
    mu[0] = mu[0] + sum;
    mu[1] = mu[1] + vi * diff;
    mu[2] = mu[2] + v2 * sum;
    mu[3] = mu[3] + (v2 * vi) * diff;
    mu[4] = mu[4] + (v2 * v2) * sum;
  }
  const double middle = 0.5 * a + 0.25 * b;
  const double am = std::fabs(middle);
  const Vec2 rot = am <= 1.0 ? unitNear(middle) : am <= 2.0 ? unitDoubled(middle) : unitAt(middle);
  if (frame) {
    *frame = rot;
    momentsFromCentred<false>(mu, rot, m);
  } else {
    momentsFromCentred<true>(mu, rot, m);
  }
}

inline bool inWideRange(double a, double b) {
  return std::fabs(a + b) <= kWideSlope && std::fabs(b) <= kWideBend;
}

}  // namespace

bool wideMomentsLocal(double a, double b, Vec2 (&m)[5], Vec2* frame) {
  if (!inWideRange(a, b)) return false;
  if (std::fabs(b) <= 0.5 && std::fabs(a + b) <= 1.2) {
    // Eight points: m0 within 1e-15 here, the higher moments within 2e-14.
    // Every angle of the pass is at most 0.58 (1.2 times the outer node 0.48).
    static constexpr double v[4] = {0.09171732124782489, 0.2627662049581645, 0.39833323870681336,
                                    0.4801449282487681};
    static constexpr double w[4] = {0.18134189168918088, 0.15685332293894352, 0.11119051722668717,
                                    0.050614268145188344};
    symmetricPass<4, 15>(a, b, v, w, m, frame);
    return true;
  }
  if (std::fabs(b) <= 1.8 && std::fabs(a + b) <= 2.0) {
    // Ten points: m0 within 2e-15 here, the higher moments within 1e-13.
    static constexpr double v[5] = {0.07443716949081561, 0.2166976970646236, 0.3397047841495122,
                                    0.43253168334449227, 0.48695326425858587};
    static constexpr double w[5] = {0.1477621123573765, 0.13463335965499826, 0.109543181257991,
                                    0.07472567457529018, 0.033335672154344034};
    symmetricPass<5, 19>(a, b, v, w, m, frame);
    return true;
  }
  // Twelve points: on the rest of the range every moment within 2e-14.
  static constexpr double v[6] = {0.06261670425573446, 0.1839157494990901, 0.29365897714330874,
                                  0.38495133709715235, 0.4520586281852374, 0.4907803171233596};
  static constexpr double w[6] = {0.12457352290670134, 0.11674626826917732, 0.10158371336153282,
                                  0.08003916427167306, 0.05346966299765944, 0.02358766819325601};
  symmetricPass<6, 19>(a, b, v, w, m, frame);
  return true;
}

bool roughMomentsLocal(double a, double b, Vec2 (&m)[5], Vec2* frame) {
  if (!inWideRange(a, b)) return false;
  if (std::fabs(b) <= 1.2 && std::fabs(a + b) <= 1.5) {
    // Five-point rule (two pairs and the middle): m0 within 2e-7 here, m4
    // within ten times that. A model step then lands within a few 1e-6 of
    // the root, still well inside the reach of one final exact step.
    static constexpr double v[2] = {0.26923465505284155, 0.453089922969332};
    static constexpr double w[2] = {0.23931433524968324, 0.11846344252809454};
    symmetricPass<2, 13>(a, b, v, w, m, frame, 0.28444444444444444);
    return true;
  }
  // Six-point rule: m0 within 2e-8 where |b| <= 1.5 and |a + b| <= 2, 3e-6
  // at the corners of the range, m4 within about twenty times that. Good
  // enough for the model pass to land within one exact step of the root.
  static constexpr double v[3] = {0.1193095930415984543, 0.3306046932331322568, 0.4662347571015760139};
  static constexpr double w[3] = {0.2339569672863455237, 0.1803807865240693038, 0.0856622461895851725};
  symmetricPass<3, 13>(a, b, v, w, m, frame);
  return true;
}

bool phaseMomentsWide(double a, double b, Vec2 (&m)[5], Vec2* frame) { return wideMomentsLocal(a, b, m, frame); }

bool phaseMomentsRough(double a, double b, Vec2 (&m)[5], Vec2* frame) { return roughMomentsLocal(a, b, m, frame); }

Vec2 Clothoid::basePointAt(double s) const { return p0 + rotate(localPoint(k0, dk, s), d0); }

LocalEvaluator::LocalEvaluator(double k0, double dk, double length) : k0_(k0), dk_(dk) {
  if (dk == 0.0) {
    mode_ = Mode::Circle;
    return;
  }
  // With dk < 0 the piece is the mirror image of the one with -k0, -dk.
  flip_ = dk > 0.0 ? 1.0 : -1.0;
  rate_ = std::sqrt(std::fabs(dk) * (1.0 / kPi));
  scale_ = 1.0 / rate_;
  if (k0 == 0.0) {
    // A straight start is the clothoid's origin, where the Fresnel form is
    // good to rounding relative to every point.
    mode_ = Mode::Fresnel;
    return;
  }
  x0_ = flip_ * k0 * scale_ * (1.0 / kPi);  // k0 / sqrt(pi |dk|)
  // Error of a point relative to the length, in units of rounding: each
  // Fresnel value is good to rounding of its size (about min(|x|, 1)) and
  // moves by |x| rounding with its argument, scaled by sqrt(pi / dk); the
  // phase at the start turns the whole piece.
  auto fresnelError = [](double x) { return std::min(std::fabs(x), 1.0) + std::fabs(x); };
  const double errors = scale_ * (fresnelError(x0_) + fresnelError(x0_ + length * rate_));
  if (!(errors + kPi * x0_ * x0_ * length <= 64.0 * length)) {
    mode_ = Mode::General;
    return;
  }
  mode_ = Mode::Fresnel;
  double cp, sp;
  fresnelCSPhase(x0_, e0_.x, e0_.y, cp, sp);
  turn_ = {cp, -sp};
}

Vec2 LocalEvaluator::generalPoint(double s) const {
  const Vec2 i = phaseIntegral(k0_ * s, 0.5 * dk_ * s * s);
  return {s * i.x, s * i.y};
}

StandardTable standardTable() {
  static const std::vector<StandardPoint> points = [] {
    std::vector<StandardPoint> v;
    for (int j = 0;; ++j) {
      StandardPoint sp;
      sp.x = std::sqrt(2.0 * StandardTable::kStep * j / kPi);
      fresnelCSPhase(sp.x, sp.cs.x, sp.cs.y, sp.dir.x, sp.dir.y);
      v.push_back(sp);
      if (sp.x > 17.0) break;
    }
    return v;
  }();
  return {points.data(), static_cast<int>(points.size())};
}

void LocalEvaluator::at(double s, Vec2& p, Vec2& t) const {
  switch (mode_) {
    case Mode::Circle: {
      const Vec2 i = phaseIntegral(k0_ * s, 0.0);
      p = {s * i.x, s * i.y};
      t = unitAt(k0_ * s);
      return;
    }
    case Mode::General: {
      const Vec2 i = phaseIntegral(k0_ * s, 0.5 * dk_ * s * s);
      p = {s * i.x, s * i.y};
      t = unitAt(s * (k0_ + 0.5 * dk_ * s));
      return;
    }
    case Mode::Fresnel: {
      Vec2 cs, dir;
      fresnelCSPhase(x0_ + s * rate_, cs.x, cs.y, dir.x, dir.y);
      fromStandard(cs, dir, p, t);
      return;
    }
  }
}

double Clothoid::offsetLengthAt(double s) const {
  if (offset == 0.0) return s;
  const double m0 = 1.0 + offset * k0;
  const double m1 = offset * dk;
  const double ms = m0 + m1 * s;
  if (m1 == 0.0 || (m0 >= 0.0) == (ms >= 0.0)) return 0.5 * s * (std::fabs(m0) + std::fabs(ms));
  const double len = (m0 * m0 + ms * ms) / (2.0 * std::fabs(m1));
  return s >= 0.0 ? len : -len;
}

bool Clothoid::baseDistAtOffsetLength(double ell, double& s) const {
  if (offset == 0.0) {
    s = ell;
    return true;
  }
  const double m0 = 1.0 + offset * k0;
  const double m1 = offset * dk;
  if (ell >= 0.0) return invertSpeedLength(m0, m1, ell, s);
  double r;
  if (!invertSpeedLength(m0, -m1, -ell, r)) return false;
  s = -r;
  return true;
}

double Clothoid::radiusAt(double s) const {
  const double k = curvatureAt(s);
  double r;
  if (k == 0.0) {
    r = sense < 0 ? kInfiniteRadius : -kInfiniteRadius;
  } else {
    r = -1.0 / k - offset;
  }
  if (r > kInfiniteRadius) r = kInfiniteRadius;
  if (r < -kInfiniteRadius) r = -kInfiniteRadius;
  return r;
}

int decodeClothoid(const double* r1, const double* r2, const double* len, const double* bx, const double* by,
                   const double* dx, const double* dy, const double* offset, Clothoid& c, bool allowZeroLength) {
  const double R1 = *r1, R2 = *r2, L = *len, DX = *dx, DY = *dy;
  const double off = offset ? *offset : 0.0;
  // x - x is 0 for a finite x and NaN otherwise: one test for all eight.
  const double probe = (R1 - R1) + (R2 - R2) + (L - L) + (*bx - *bx) + (*by - *by) + (DX - DX) + (DY - DY);
  if (!(probe + (off - off) == 0.0)) return 1;
  if (allowZeroLength ? !(L >= 0.0) : !(L > 0.0)) return 2;
  // The plain square root where the squares can neither overflow nor
  // underflow (every direction a drawing holds), hypot elsewhere.
  const double d2 = DX * DX + DY * DY;
  const double dn = (d2 > 1e-290 && d2 < 1e290) ? std::sqrt(d2) : std::hypot(DX, DY);
  if (!(dn > 0.0)) return 3;
  if (R1 == 0.0 || R2 == 0.0) return 4;
  c.p0 = {*bx, *by};
  const double inv = 1.0 / dn;
  c.d0 = {DX * inv, DY * inv};
  c.sense = R1 > 0.0 ? -1 : 1;
  c.k0 = curvatureOfRadius(R1);
  const double kEnd = std::fabs(R2) >= kInfiniteRadius ? 0.0 : c.sense / R2;
  c.length = L;
  c.dk = L > 0.0 ? (kEnd - c.k0) / L : 0.0;
  c.offset = off;
  if (std::max(std::fabs(c.k0), std::fabs(kEnd)) * L > kMaxTurning) return 4;
  return 0;
}

PreparedEntry& preparedEntry() {
  static thread_local PreparedEntry entry{};
  return entry;
}

PreparedClothoid* prepareClothoidAfresh(PreparedEntry& entry, const double (&key)[8], const double* offset,
                                        int& code) {
  entry.valid = false;
  PreparedClothoid& pc = entry.prepared;
  code = decodeClothoid(&key[0], &key[1], &key[2], &key[3], &key[4], &key[5], &key[6], offset ? &key[7] : nullptr,
                        pc.c);
  if (code != 0) return nullptr;
  pc.ev = LocalEvaluator(pc.c.k0, pc.c.dk, pc.c.length);
  pc.stationCount = -1;
  PreparedClothoid::DirectPoint& dp = pc.point;
  dp.direct = pc.c.offset == 0.0 && pc.ev.standardMap(pc.c.d0, dp.e0, dp.colC, dp.colS);
  if (dp.direct) {
    // The distances admitted along a curve without offset: up to one length
    // beyond either end, with a little slack.
    const double slack = 1e-9 * (1.0 + pc.c.length);
    dp.lo = -pc.c.length - slack;
    dp.hi = 2.0 * pc.c.length + slack;
    dp.x0 = pc.ev.startArgument();
    dp.rate = pc.ev.rate();
    dp.p0 = pc.c.p0;
  }
  std::memcpy(entry.key, key, sizeof key);
  entry.valid = true;
  return &pc;
}

namespace {

// radiiOfCurvatures, called directly by encodeClothoid.
inline void radiiOf(double kStart, double kEnd, int senseHint, double& r1, double& r2) {
  int sense = senseHint < 0 ? -1 : 1;
  if (kStart != 0.0)
    sense = kStart > 0.0 ? 1 : -1;
  else if (kEnd != 0.0)
    sense = kEnd > 0.0 ? 1 : -1;
  const double straight = sense < 0 ? kInfiniteRadius : -kInfiniteRadius;
  r1 = kStart != 0.0 ? -1.0 / kStart : straight;
  if (std::fabs(r1) > kInfiniteRadius) r1 = straight;
  r2 = kEnd != 0.0 ? sense / kEnd : kInfiniteRadius;
  if (std::fabs(r2) > kInfiniteRadius) r2 = r2 > 0 ? kInfiniteRadius : -kInfiniteRadius;
}

}  // namespace

void radiiOfCurvatures(double kStart, double kEnd, int senseHint, double& r1, double& r2) {
  radiiOf(kStart, kEnd, senseHint, r1, r2);
}

void encodeClothoid(const Clothoid& c, double* r1, double* r2, double* len, double* bx, double* by, double* dx,
                    double* dy) {
  double a, b;
  radiiOf(c.k0, c.k0 + c.dk * c.length, c.sense, a, b);
  *r1 = finiteOr(a, kInfiniteRadius);
  *r2 = finiteOr(b, kInfiniteRadius);
  *len = finiteOr(c.length);
  *bx = finiteOr(c.p0.x);
  *by = finiteOr(c.p0.y);
  *dx = finiteOr(c.d0.x, 1.0);
  *dy = finiteOr(c.d0.y);
}

int sampleCount(const Clothoid& c, double extraTurn) {
  // Total absolute turning of the base curve over [0, length].
  const double kA = c.k0, kB = c.k0 + c.dk * c.length;
  double turn;
  if ((kA >= 0.0) == (kB >= 0.0))
    turn = 0.5 * c.length * (std::fabs(kA) + std::fabs(kB));
  else
    turn = (kA * kA + kB * kB) / (2.0 * std::fabs(c.dk));
  turn += extraTurn;
  const double n = 16.0 + std::ceil(turn / 0.05);
  return n > 20000.0 ? 20000 : static_cast<int>(n);
}

bool makeCorner(const double* p1x, const double* p1y, const double* pix, const double* piy, const double* p2x,
                const double* p2y, Corner& c) {
  const double v[6] = {*p1x, *p1y, *pix, *piy, *p2x, *p2y};
  for (double x : v)
    if (!std::isfinite(x)) return false;
  const Vec2 p1{*p1x, *p1y}, pi{*pix, *piy}, p2{*p2x, *p2y};
  const Vec2 a = pi - p1, b = p2 - pi;
  c.len1 = norm(a);
  c.len2 = norm(b);
  if (!(c.len1 > 0.0) || !(c.len2 > 0.0)) return false;
  c.pi = pi;
  c.u1 = (1.0 / c.len1) * a;
  c.u2 = (1.0 / c.len2) * b;
  const double turn = std::atan2(cross(c.u1, c.u2), dot(c.u1, c.u2));
  c.delta = std::fabs(turn);
  if (c.delta < 1e-12 || c.delta > kPi - 1e-9) return false;
  c.sense = turn > 0.0 ? 1 : -1;
  c.inner = c.sense > 0 ? perpLeft(c.u1) : perpRight(c.u1);
  return true;
}

}  // namespace kxn
