// Constructions of one clothoid: from a tangent through a point (R12), from
// two points and two radii (A9), from a point, a radius and an end point
// (A11), and the derived pieces of F48 to F50.
#include "ClothoidCore.h"

#include <native/Fresnel.h>
#include <native/NativeClothoid.h>

using namespace kxn;

namespace {

#define KXN_V7_NAMES double *r1, double *r2, double *len, double *bx, double *by, double *dx, double *dy
#define KXN_OUT7 double *o1, double *o2, double *o3, double *o4, double *o5, double *o6, double *o7

// Length of v: the plain square root where the squares can neither
// overflow nor underflow, hypot (several times slower) elsewhere.
double length2d(Vec2 v) {
  const double d2 = v.x * v.x + v.y * v.y;
  return d2 > 1e-290 && d2 < 1e290 ? std::sqrt(d2) : std::hypot(v.x, v.y);
}

// The standard clothoid (C(tau), S(tau)) seen from its start: its polar
// angle grows with tau up to the point where the tangent passes through the
// start (tau about 1.63, polar angle about 1.055); beyond it the curve curls
// back. Both limits are computed once.
struct PolarLimit {
  double tau;
  double psi;
};
const PolarLimit& standardPolarLimit() {
  static const PolarLimit limit = [] {
    // The tangent passes through the start where sin(phase) C - cos(phase) S
    // changes sign.
    auto slope = [](double t) {
      double c, s, cp, sp;
      fresnelCSPhase(t, c, s, cp, sp);
      return sp * c - cp * s;
    };
    double a = 0.5, fa = slope(a);
    double tau = 2.0;
    for (double b = 0.51; b < 4.0; b += 0.01) {
      const double fb = slope(b);
      if ((fa > 0) != (fb > 0)) {
        tau = brent(slope, a, b, fa, fb);
        break;
      }
      a = b;
      fa = fb;
    }
    double c, s;
    fresnelCS(tau, c, s);
    return PolarLimit{tau, std::atan2(s, c)};
  }();
  return limit;
}

// The tau at which the standard clothoid's polar angle is psi (given by
// its cosine and sine, 0 < psi < standardPolarLimit().psi), and its point
// (C, S) there. Newton on g(tau) = S cos(psi) - C sin(psi), whose slope
// sin(pi tau^2 / 2 - psi) is exact, kept inside the bracket.
double standardTauAtPolar(double cp, double sp, double guess, Vec2& cs) {
  double lo = 0.0, hi = standardPolarLimit().tau;
  double tau = std::clamp(guess, 1e-3 * hi, 0.999 * hi);
  for (int it = 0; it < 60; ++it) {
    double c, s, cph, sph;
    fresnelCSPhase(tau, c, s, cph, sph);
    const double g = s * cp - c * sp;
    if (g < 0.0) lo = tau; else hi = tau;
    const double slope = sph * cp - cph * sp;
    double next = tau - g / slope;
    const double step = next - tau;
    if (std::fabs(step) <= 1e-9 * tau) {
      // The last step is below 1e-9: one more would move tau by rounding
      // alone, and (C, S) follows it to first order along the tangent.
      cs = {c + step * cph, s + step * sph};
      return next;
    }
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    tau = next;
  }
  double c, s;
  fresnelCS(tau, c, s);
  cs = {c, s};
  return tau;
}

// First guess from the inverted series of the polar angle in the tangent
// angle phi: psi = phi/3 - 8 phi^3/2835 - 32 phi^5/467775 - ...
double seriesTauGuess(double psi) {
  const double psi2 = psi * psi;
  const double phi = psi * (3.0 + psi2 * (8.0 / 35.0 + psi2 * 0.10211524));
  return std::sqrt(2.0 * phi / kPi);
}

// tau as a function of w = sqrt(sin psi), tabulated once with its slope and
// read by cubic Hermite interpolation: close enough that one Newton step
// usually finishes. (tau grows like w near 0, so the table is smooth there;
// it stops short of the limit, where tau has a vertical tangent.)
struct PolarTable {
  static constexpr int kIntervals = 256;
  double wEnd = 0.0, h = 0.0;
  double tau[kIntervals + 1]{};
  double slope[kIntervals + 1]{};  // d tau / d w
};
const PolarTable& polarTable() {
  static const PolarTable table = [] {
    PolarTable t;
    const double psiEnd = 0.97 * standardPolarLimit().psi;
    t.wEnd = std::sqrt(std::sin(psiEnd));
    t.h = t.wEnd / PolarTable::kIntervals;
    t.tau[0] = 0.0;
    t.slope[0] = std::sqrt(6.0 / kPi);  // tau = sqrt(6 psi / pi) for small psi
    for (int i = 1; i <= PolarTable::kIntervals; ++i) {
      const double w = i * t.h, sinPsi = w * w, cosPsi = std::sqrt(1.0 - sinPsi * sinPsi);
      Vec2 cs;
      const double tau = standardTauAtPolar(cosPsi, sinPsi, seriesTauGuess(std::asin(sinPsi)), cs);
      double c, s, cph, sph;
      fresnelCSPhase(tau, c, s, cph, sph);
      // d psi / d tau = (C sin phi - S cos phi) / (C^2 + S^2); d psi / d w = 2 w / cos psi.
      const double dPsiDTau = (c * sph - s * cph) / (c * c + s * s);
      t.tau[i] = tau;
      t.slope[i] = (2.0 * w / cosPsi) / dPsiDTau;
    }
    return t;
  }();
  return table;
}

double tauGuess(double cosPsi, double sinPsi) {
  const PolarTable& t = polarTable();
  const double w = std::sqrt(sinPsi);
  if (!(w < t.wEnd)) return seriesTauGuess(std::atan2(sinPsi, cosPsi));
  const double at = w / t.h;
  const int i = std::min(static_cast<int>(at), PolarTable::kIntervals - 1);
  const double x = at - i, x2 = x * x, x3 = x2 * x;
  return (2 * x3 - 3 * x2 + 1) * t.tau[i] + (x3 - 2 * x2 + x) * t.h * t.slope[i] + (3 * x2 - 2 * x3) * t.tau[i + 1] +
         (x3 - x2) * t.h * t.slope[i + 1];
}

// The clothoid from a straight start in the +x direction through q (q.y
// not 0, polar angle below the limit): k0 = 0, its rate and length. False
// when q lies beyond the limit.
bool straightStartThrough(Vec2 q, double& dk, double& L) {
  const double dist = length2d(q);
  if (!(dist > 0.0)) return false;
  const double cosPsi = q.x / dist, sinPsi = std::fabs(q.y) / dist;
  static const double cosLimit = std::cos(standardPolarLimit().psi);
  if (!(cosPsi > cosLimit)) return false;
  Vec2 cs;
  const double tau = standardTauAtPolar(cosPsi, sinPsi, tauGuess(cosPsi, sinPsi), cs);
  // The standard clothoid scaled by A sqrt(pi) reaches q.
  const double scale = dist / length2d(cs);
  L = tau * scale;
  const double kEnd = kPi * tau / scale;
  dk = (q.y > 0.0 ? kEnd : -kEnd) / L;
  return true;
}

// The polar angle of q (length dist): the start of the near solver, where
// 1e-7 is plenty. Within 45 degrees of the x axis, twice the arc tangent of
// the half angle's tangent (at most tan(pi/8)) by its series through t^15;
// atan2 elsewhere.
double chordAngle(Vec2 q, double dist) {
  const double t = q.y / (dist + q.x);
  if (!(std::fabs(t) <= 0.4143)) return std::atan2(q.y, q.x);
  const double t2 = t * t, t4 = t2 * t2;
  const double lo = (1.0 - t2 * (1.0 / 3.0)) + t4 * ((1.0 / 5.0) - t2 * (1.0 / 7.0));
  const double hi = ((1.0 / 9.0) - t2 * (1.0 / 11.0)) + t4 * ((1.0 / 13.0) - t2 * (1.0 / 15.0));
  return 2.0 * t * (lo + (t4 * t4) * hi);
}

}  // namespace

// The unknowns of the through-point solvers are the length L and
// b = dk L^2 / 2; the linear phase coefficient is a = alpha L + beta b with
// (alpha, beta) = (k0, 0) when the start curvature is held and (k1, -2)
// when the end curvature k1 is held. The end point is L I(a, b).

namespace {

template <bool endHeld, bool fromTable = true>
bool nearSolve(double kGiven, Vec2 q, double& k0, double& dk, double& L);

// Two doubles side by side: the table interpolates the length and the bend
// together.
typedef double Pair __attribute__((vector_size(16)));

// Starts of the near solver. At unit distance the solution (L, b) is a
// smooth function of t = tan(psi / 2), psi the chord angle, and of
// kappa = kGiven |q|: tabulated once with its derivatives over
// 0 <= psi <= 0.8, |kappa| <= 1.2 and read by bicubic Hermite
// interpolation, it is within a few 1e-6 of the solution, so that a single
// exact step settles it. A target below the axis is the mirror image of one
// above it (kappa and b change sign).
struct StartTable {
  static constexpr int kNodesT = 17, kNodesK = 49;
  static constexpr double kEndT = 0.42, kEndK = 1.2;
  static constexpr double kStepT = kEndT / (kNodesT - 1), kStepK = 2.0 * kEndK / (kNodesK - 1);
  // The solution, its derivatives in t and kappa and the mixed one, each
  // times the steps it is taken over.
  struct Node {
    Pair f, ft, fk, ftk;
  };
  Node node[kNodesK][kNodesT];
  // The cells read: every corner solved, and the interpolation checked
  // against the solution inside.
  bool good[kNodesK - 1][kNodesT - 1];
};

// The target at unit distance in the direction of t = tan(psi / 2).
inline Vec2 unitTarget(double t) {
  const double t2 = t * t, scale = 1.0 / (1.0 + t2);
  return {(1.0 - t2) * scale, 2.0 * t * scale};
}

// The solution (L, b) at unit distance, by the near solver from the series.
template <bool endHeld>
bool unitSolution(double t, double kappa, double& len, double& b) {
  double k0, dk;
  if (!nearSolve<endHeld, false>(kappa, unitTarget(t), k0, dk, len)) return false;
  b = 0.5 * dk * len * len;
  return true;
}

// The solution and its first derivatives in t and kappa (unscaled), from the
// implicit function L I(a, b) = exp(i psi): with J the Jacobian in (L, b),
// d(L, b) = -J^-1 dF, dF/dt = -i exp(i psi) 2 / (1 + t^2), dF/dkappa =
// i m1 L^2.
template <bool endHeld>
bool unitDerivatives(double t, double kappa, Pair& f, Pair& ft, Pair& fk) {
  constexpr double beta = endHeld ? -2.0 : 0.0;
  double len, b;
  if (!unitSolution<endHeld>(t, kappa, len, b)) return false;
  Vec2 m[5];
  if (!wideMomentsLocal(kappa * len + beta * b, b, m, nullptr)) return false;
  const Vec2 im1 = perpLeft(m[1]);
  const Vec2 jl = m[0] + (len * kappa) * im1, jb = len * (beta * im1 + perpLeft(m[2]));
  const double det = cross(jl, jb);
  if (!(std::fabs(det) > 0.0)) return false;
  const Vec2 dft = (2.0 / (1.0 + t * t)) * perpRight(unitTarget(t)), dfk = (len * len) * im1;
  f = Pair{len, b};
  ft = Pair{-cross(dft, jb), -cross(jl, dft)} / det;
  fk = Pair{-cross(dfk, jb), -cross(jl, dfk)} / det;
  return true;
}

inline void hermiteWeights(double x, double& h0, double& h1, double& g0, double& g1) {
  const double x2 = x * x, x3 = x2 * x;
  h0 = 2.0 * x3 - 3.0 * x2 + 1.0;
  h1 = 3.0 * x2 - 2.0 * x3;
  g0 = x3 - 2.0 * x2 + x;
  g1 = x3 - x2;
}

// (L, b) in cell (i, j) at the fractions (x, y) of its sides.
inline Pair interpolateStart(const StartTable& s, int i, int j, double x, double y) {
  double h0, h1, g0, g1, k0, k1, e0, e1;
  hermiteWeights(x, h0, h1, g0, g1);
  hermiteWeights(y, k0, k1, e0, e1);
  const StartTable::Node &n00 = s.node[j][i], &n10 = s.node[j][i + 1];
  const StartTable::Node &n01 = s.node[j + 1][i], &n11 = s.node[j + 1][i + 1];
  const Pair f0 = (h0 * n00.f + h1 * n10.f) + (g0 * n00.ft + g1 * n10.ft);
  const Pair f1 = (h0 * n01.f + h1 * n11.f) + (g0 * n01.ft + g1 * n11.ft);
  const Pair y0 = (h0 * n00.fk + h1 * n10.fk) + (g0 * n00.ftk + g1 * n10.ftk);
  const Pair y1 = (h0 * n01.fk + h1 * n11.fk) + (g0 * n01.ftk + g1 * n11.ftk);
  return (k0 * f0 + k1 * f1) + (e0 * y0 + e1 * y1);
}

template <bool endHeld>
void buildStartTable(StartTable& s) {
  using T = StartTable;
  bool solved[T::kNodesK][T::kNodesT];
  for (int j = 0; j < T::kNodesK; ++j) {
    for (int i = 0; i < T::kNodesT; ++i) {
      const double t = i * T::kStepT, kappa = -T::kEndK + j * T::kStepK;
      // The mixed derivative by central differences of the kappa derivative.
      constexpr double e = 1e-5;
      Pair f, ft, fk, f2, ft2, fkPlus, fkMinus;
      solved[j][i] = unitDerivatives<endHeld>(t, kappa, f, ft, fk) &&
                     unitDerivatives<endHeld>(t + e, kappa, f2, ft2, fkPlus) &&
                     unitDerivatives<endHeld>(t - e, kappa, f2, ft2, fkMinus);
      T::Node& n = s.node[j][i];
      if (!solved[j][i]) {
        n = T::Node{};
        continue;
      }
      n.f = f;
      n.ft = T::kStepT * ft;
      n.fk = T::kStepK * fk;
      n.ftk = (T::kStepT * T::kStepK / (2.0 * e)) * (fkPlus - fkMinus);
    }
  }
  // A cell is read where the interpolation at its middle and at four
  // inner points is within 4e-6 of the solution (relative length, radians
  // of the phase): near the edge of the solved region the solution bends
  // sharply and the cells there are left to the series.
  static constexpr double probe[5][2] = {{0.5, 0.5}, {0.2, 0.2}, {0.8, 0.2}, {0.2, 0.8}, {0.8, 0.8}};
  constexpr double beta = endHeld ? -2.0 : 0.0;
  for (int j = 0; j + 1 < T::kNodesK; ++j) {
    for (int i = 0; i + 1 < T::kNodesT; ++i) {
      bool good = solved[j][i] && solved[j][i + 1] && solved[j + 1][i] && solved[j + 1][i + 1];
      for (int p = 0; good && p < 5; ++p) {
        const double x = probe[p][0], y = probe[p][1];
        const double kappa = -T::kEndK + (j + y) * T::kStepK;
        double len, b;
        if (!unitSolution<endHeld>((i + x) * T::kStepT, kappa, len, b)) {
          good = false;
          break;
        }
        const Pair r = interpolateStart(s, i, j, x, y);
        const double dl = r[0] - len, db = r[1] - b;
        good = std::fabs(dl) <= 4e-6 * len && std::fabs(db) + std::fabs(kappa * dl + beta * db) <= 4e-6;
      }
      s.good[j][i] = good;
    }
  }
}

template <bool endHeld>
const StartTable& startTable() {
  static StartTable table;
  static const bool built = (buildStartTable<endHeld>(table), true);
  (void)built;
  return table;
}

// The table's start for the target in the direction of t = tan(psi / 2)
// at distance dist: (L / dist, b). False where the table does not cover it
// (NaN t included).
template <bool endHeld>
bool tableStart(double t, double kappa, double& len, double& b) {
  using T = StartTable;
  const bool mirror = t < 0.0;
  if (mirror) {
    t = -t;
    kappa = -kappa;
  }
  const double u = t * (1.0 / T::kStepT), v = (kappa + T::kEndK) * (1.0 / T::kStepK);
  if (!(u < T::kNodesT - 1 && v >= 0.0 && v < T::kNodesK - 1)) return false;
  const T& s = startTable<endHeld>();
  const int i = static_cast<int>(u), j = static_cast<int>(v);
  if (!s.good[j][i]) return false;
  const Pair r = interpolateStart(s, i, j, u - i, v - j);
  len = r[0];
  b = mirror ? -r[1] : r[1];
  return true;
}

// The near solver with the held end fixed at compile time: with the start
// held, beta is 0 and half of the terms drop out. fromTable: start from the
// table of starts where it covers the target, from the cumulant series
// elsewhere (and where the table's start does not settle).
template <bool endHeld, bool fromTable>
bool nearSolve(double kGiven, Vec2 q, double& k0, double& dk, double& L) {
  const double dist = length2d(q);
  if (!(dist > 0.0) || !std::isfinite(dist) || !std::isfinite(kGiven)) return false;
  const double alpha = kGiven;
  constexpr double beta = endHeld ? -2.0 : 0.0;
  // alpha l + beta b. With the start held the beta terms are left out in
  // the code itself: a product with a constant 0 is not folded away in
  // floating point (it would be NaN for an infinite factor), and it costs.
  auto phaseOf = [alpha](double l, double bend) { return endHeld ? alpha * l + beta * bend : alpha * l; };
  double len = dist, b = 0.0;
  // A Newton step for L I(a, b) = q from the moments m at (len, b),
  // corrected by the second-order terms: its error is of the order of the
  // cube of the plain step. size: the plain step, relative in the length and
  // in radians of the phase.
  // The moments come in the frame of the middle phase (turned by frame): q
  // is turned back instead, which leaves the step unchanged.
  auto step = [&](const Vec2 (&m)[5], Vec2 frame, double& dl, double& db, double& size) {
    // The reciprocal of the length is taken apart from the chain through the
    // determinant, so that its division runs alongside the other one.
    const double invLen = 1.0 / len;
    const Vec2 r = len * m[0] - rotate(q, {frame.x, -frame.y});
    const Vec2 im1 = perpLeft(m[1]), im2 = perpLeft(m[2]);
    const Vec2 jl = m[0] + (len * alpha) * im1;
    const Vec2 jb = endHeld ? len * (beta * im1 + im2) : len * im2;
    const double det = cross(jl, jb);
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
    const double inv = 1.0 / det;
    const double nl = -cross(r, jb) * inv, nb = -cross(jl, r) * inv;
    size = std::max(std::fabs(nl) * invLen, std::fabs(nb) + std::fabs(phaseOf(nl, nb)));
    // Second derivatives of L I(a, b): I_a = i m1, I_b = i m2, I_aa = -m2,
    // I_ab = -m3, I_bb = -m4.
    const Vec2 pll = 2.0 * alpha * im1 - (len * alpha * alpha) * m[2];
    const Vec2 plb = endHeld ? beta * im1 + im2 - (len * alpha) * (beta * m[2] + m[3]) : im2 - (len * alpha) * m[3];
    const Vec2 pbb = endHeld ? -len * (beta * beta * m[2] + 2.0 * beta * m[3] + m[4]) : -len * m[4];
    const Vec2 r2 = r + 0.5 * (nl * nl * pll + 2.0 * nl * nb * plb + nb * nb * pbb);
    dl = -cross(r2, jb) * inv;
    db = -cross(jl, r2) * inv;
    // A long step leaves the region where the start is trusted.
    return size <= 0.5 && std::isfinite(dl) && std::isfinite(db);
  };
  // Exact evaluations from a start within a few 1e-5: after a step below
  // 3e-5 the error left is of the order of 3e-14 (relative length, radians),
  // within the tolerance of the damped solver, and the solution is final
  // without a confirming evaluation.
  auto settle = [&]() {
    for (int round = 0; round < 3; ++round) {
      Vec2 m[5], frame;
      double dl, db, size;
      if (!wideMomentsLocal(phaseOf(len, b), b, m, &frame) || !step(m, frame, dl, db, size)) return false;
      len += dl;
      b += db;
      if (size <= 3e-5) {
        if (!(len > 0.0) || !std::isfinite(len) || !std::isfinite(b)) return false;
        L = len;
        dk = 2.0 * b / (len * len);
        k0 = endHeld ? kGiven - dk * len : kGiven;
        return std::isfinite(dk) && std::isfinite(k0);
      }
    }
    return false;
  };
  // The table's start is within a few 1e-6 where it covers the target: one
  // exact step settles it.
  if constexpr (fromTable) {
    if (tableStart<endHeld>(q.y / (dist + q.x), alpha * dist, len, b)) {
      len *= dist;
      if (settle()) return true;
    }
  }
  // Start from the cumulants of the phase (t uniform on [0, 1], c = a + b):
  // the chord angle is arg I = k1 - k3/6 + ..., the chord over the length
  // |I| = exp(-k2/2 + k4/24 - ...), with k1 = a/2 + b/3, k2 = c^2/12 +
  // b^2/180, k3 = c^2 b/60 + b^3/3780, k4 = -c^4/120 + c^2 b^2/630 -
  // b^4/37800. Two rounds of substitution get within a few 1e-3 for the
  // turning of a road's transition.
  const double psi = chordAngle(q, dist);
  constexpr double bPerPsi = 1.0 / (1.0 / 3.0 + 0.5 * beta);
  len = dist;
  b = (psi - 0.5 * alpha * len) * bPerPsi;
  for (int round = 0; round < 2; ++round) {
    const double c = phaseOf(len, b) + b, c2 = c * c, b2 = b * b;
    // x = k2/2 - k4/24 and k3/6 with the constants folded.
    const double x = c2 * ((1.0 / 24.0) + c2 * (1.0 / 2880.0) - b2 * (1.0 / 15120.0)) +
                     b2 * ((1.0 / 360.0) + b2 * (1.0 / 907200.0));
    const double k3by6 = b * (c2 * (1.0 / 360.0) + b2 * (1.0 / 22680.0));
    b = (psi + k3by6 - 0.5 * alpha * len) * bPerPsi;
    len = dist * (1.0 + x * (1.0 + 0.5 * x));
  }
  // On the six-point model until its step is below 2e-2: the point is then
  // within about 1e-5 of the model's root (the cube of the step), and that
  // within the model's error (1e-8 to 1e-5) of the true one, so that a single
  // exact step settles it.
  for (int it = 0;; ++it) {
    Vec2 m[5], frame;
    double dl, db, size;
    if (it == 6 || !roughMomentsLocal(phaseOf(len, b), b, m, &frame) || !step(m, frame, dl, db, size))
      return false;
    len += dl;
    b += db;
    if (size <= 2e-2) break;
  }
  return settle();
}

// solveThroughPoint, called directly by the constructions of this file
// (the exported names are reached through the library's symbol table).
inline bool throughPointSolve(double kGiven, bool endHeld, Vec2 q, double& k0, double& dk, double& L) {
  // From a straight start the construction is the standard clothoid's.
  if (kGiven == 0.0 && !endHeld && q.y != 0.0 && straightStartThrough(q, dk, L)) {
    k0 = 0.0;
    return true;
  }
  const bool near = endHeld ? nearSolve<true>(kGiven, q, k0, dk, L) : nearSolve<false>(kGiven, q, k0, dk, L);
  return near || solveThroughPointDamped(kGiven, endHeld, q, k0, dk, L);
}

}  // namespace

bool kxn::solveThroughPoint(double kGiven, bool endHeld, Vec2 q, double& k0, double& dk, double& L) {
  return throughPointSolve(kGiven, endHeld, q, k0, dk, L);
}

bool kxn::solveThroughPointNear(double kGiven, bool endHeld, Vec2 q, double& k0, double& dk, double& L) {
  return endHeld ? nearSolve<true>(kGiven, q, k0, dk, L) : nearSolve<false>(kGiven, q, k0, dk, L);
}

bool kxn::throughPointTableStart(double kGiven, bool endHeld, Vec2 q, double& L, double& b) {
  const double dist = length2d(q);
  if (!(dist > 0.0) || !std::isfinite(dist)) return false;
  const double t = q.y / (dist + q.x), kappa = kGiven * dist;
  if (!(endHeld ? tableStart<true>(t, kappa, L, b) : tableStart<false>(t, kappa, L, b))) return false;
  L *= dist;
  return true;
}

bool kxn::solveThroughPointDamped(double kGiven, bool endHeld, Vec2 q, double& k0, double& dk, double& L) {
  const double dist = length2d(q);
  if (!(dist > 0.0)) return false;
  const double psi = std::atan2(q.y, q.x);
  auto phaseA = [&](double len, double b) { return endHeld ? kGiven * len - 2.0 * b : kGiven * len; };
  // A trial that winds beyond the limit is no candidate (and would cost
  // unbounded work).
  auto admissible = [&](double len, double b) {
    return std::fabs(phaseA(len, b)) + 2.0 * std::fabs(b) <= 2.0 * kMaxTurning;
  };
  // The phase moments at one trial: all three, or m0 alone (the rest on
  // demand) where the compact form does not apply.
  struct Moments {
    Vec2 m0, m1, m2;
    bool all = false;
  };
  // The residual at (len, b) with the moments there, known false when
  // inadmissible.
  auto residual = [&](double len, double b, Moments& m, bool& known) {
    known = false;
    if (!admissible(len, b)) return Vec2{HUGE_VAL, HUGE_VAL};
    const double a = phaseA(len, b);
    // The one-pass form where it takes a single piece, or where b is too
    // small for the moments by parts; elsewhere the Fresnel form and the
    // moments by parts cost less.
    const double bend = std::fabs(b);
    m.all = ((std::fabs(a) + 2.0 * bend <= 2.0 && bend <= 0.2) || bend <= 0.05) &&
            phaseMomentsCompact(a, b, m.m0, m.m1, m.m2);
    if (!m.all) m.m0 = phaseIntegral(a, b);
    known = true;
    return Vec2{len * m.m0.x - q.x, len * m.m0.y - q.y};
  };
  // Squared lengths: the comparisons need no square roots.
  const double tol2 = 1e-26 * dist * dist;
  for (double factor : {1.0, 1.5, 0.8, 2.5, 4.0}) {
    double len = dist * (1.0 + psi * psi / 6.0) * factor;
    // Small-angle estimate of the chord angle: psi = a/2 + b/3.
    double b = endHeld ? 1.5 * (0.5 * kGiven * len - psi) : 3.0 * (psi - 0.5 * kGiven * len);
    Moments m;
    bool known = false;
    Vec2 res = residual(len, b, m, known);
    double res2 = dot(res, res);
    for (int it = 0; it < 80 && res2 > tol2; ++it) {
      // P = L I(a, b): dI/da = i M1, dI/db = i M2 (M1, M2 the moments).
      if (!known) {
        phaseMomentsGeneral(phaseA(len, b), b, m.m0, m.m1, m.m2);
      } else if (!m.all) {
        phaseMomentsGivenM0(phaseA(len, b), b, m.m0, m.m1, m.m2);
      }
      const Vec2 im1 = perpLeft(m.m1), im2 = perpLeft(m.m2);
      const Vec2 jl = m.m0 + (len * kGiven) * im1;
      const Vec2 jb = endHeld ? len * (im2 - 2.0 * im1) : len * im2;
      const double det = cross(jl, jb);
      if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) break;
      double dl = -cross(res, jb) / det;
      double db = -cross(jl, res) / det;
      // Near the solution Newton's error squares at each step: after a step
      // below 1e-8 (relative) from a residual below 1e-7 of the distance the
      // residual is below rounding, and evaluating it would only confirm.
      if (res2 <= 1e-14 * dist * dist && std::fabs(dl) <= 1e-8 * len &&
          std::fabs(db) + std::fabs(phaseA(dl, db)) <= 1e-8) {
        len += dl;
        b += db;
        res2 = 0.0;
        break;
      }
      // Keep the length positive and the turning change moderate.
      double shrink = 1.0;
      if (dl < -0.5 * len) shrink = std::min(shrink, -0.5 * len / dl);
      if (std::fabs(db) > 1.0) shrink = std::min(shrink, 1.0 / std::fabs(db));
      dl *= shrink;
      db *= shrink;
      bool improved = false;
      for (int half = 0; half < 40; ++half) {
        Moments trial;
        bool trialKnown = false;
        const Vec2 nres = residual(len + dl, b + db, trial, trialKnown);
        const double nres2 = dot(nres, nres);
        if (nres2 < res2) {
          len += dl;
          b += db;
          res = nres;
          res2 = nres2;
          m = trial;
          known = trialKnown;
          improved = true;
          break;
        }
        dl *= 0.5;
        db *= 0.5;
      }
      if (!improved) break;
    }
    if (res2 <= 1e-20 * dist * dist && len > 0.0 && std::isfinite(len) && std::isfinite(b)) {
      L = len;
      dk = 2.0 * b / (len * len);
      k0 = endHeld ? kGiven - dk * len : kGiven;
      return true;
    }
  }
  return false;
}

namespace {

void writeOut7(const Clothoid& c, KXN_OUT7) { encodeClothoid(c, o1, o2, o3, o4, o5, o6, o7); }

// Chord of the local clothoid of length L with end curvatures ka, kb.
Vec2 chordOf(double ka, double kb, double L) { return localPoint(ka, (kb - ka) / L, L); }

int spiralByStartEnd(bool fixedLength, double* startValue, double* sx, double* sy, double* endValue, double* ex,
                     double* ey, int* side, double* value3, double* e1, double* e2, double* e3, double* e4,
                     double* e5, KXN_OUT7) {
  if (!allSet(startValue, sx, sy, endValue, ex, ey, side, value3, e1, e2, e3, e4, e5, o1, o2, o3, o4, o5, o6, o7))
    return -1;
  const double vals[7] = {*startValue, *sx, *sy, *endValue, *ex, *ey, *value3};
  for (double v : vals)
    if (!std::isfinite(v)) return -1;
  if (*side != 1 && *side != 2) return -3;
  const double rs = std::fabs(*startValue), re = std::fabs(*endValue);
  if (rs == 0.0 || re == 0.0) return -3;
  const int sense = *side == 1 ? -1 : 1;  // 1: clockwise
  const double ka = rs >= kInfiniteRadius ? 0.0 : sense / rs;
  const double kb = re >= kInfiniteRadius ? 0.0 : sense / re;
  const Vec2 s{*sx, *sy}, e{*ex, *ey};
  const double d = norm(e - s);
  if (!(d > 0.0)) return -3;
  double L = 0.0;
  if (fixedLength) {
    if (!(*value3 > 0.0) || std::max(std::fabs(ka), std::fabs(kb)) * *value3 > kMaxTurning) return -3;
    L = *value3;
  } else if (ka == 0.0 && kb == 0.0) {
    L = d;
  } else {
    // Lengths whose chord equals the distance; the chord never exceeds the
    // length, so the search starts at d. It ends where the curve has turned
    // by four full turns or at twenty times the expected length.
    const double kmean = 0.5 * (std::fabs(ka) + std::fabs(kb));
    const double lTurn = 8.0 * kPi / kmean;
    const double lLimit = kMaxTurning / std::max(std::fabs(ka), std::fabs(kb));
    if (d >= lLimit) return -2;
    const double hi = std::min(lLimit, std::max(d * 1.000001, std::min(lTurn, 20.0 * std::max(d, *value3))));
    auto f = [&](double len) { return norm(chordOf(ka, kb, len)) - d; };
    const int n = 64 + static_cast<int>(std::min(4000.0, hi * kmean / 0.05));
    const std::vector<double> roots = findRoots(f, d, hi, n, 1e-12 * d);
    if (roots.empty()) return -2;
    L = roots.front();
    if (*value3 > 0.0)
      for (double r : roots)
        if (std::fabs(r - *value3) < std::fabs(L - *value3)) L = r;
  }
  const Vec2 chord = chordOf(ka, kb, L);
  if (!(norm(chord) > 0.0)) return -2;
  const double start = std::atan2(e.y - s.y, e.x - s.x) - std::atan2(chord.y, chord.x);
  Clothoid c;
  c.p0 = s;
  c.d0 = unitAt(start);
  c.k0 = ka;
  c.dk = (kb - ka) / L;
  c.length = L;
  c.sense = sense;
  const Vec2 endDir = c.tangentAt(L);
  const Vec2 endPt = c.basePointAt(L);
  *e1 = finiteOr(endDir.x);
  *e2 = finiteOr(endDir.y);
  *e3 = finiteOr(endPt.x);
  *e4 = finiteOr(endPt.y);
  *e5 = finiteOr(c.turnAt(L));
  writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
  return 0;
}

int spiralByPointRadius(bool endHeld, double* fx, double* fy, double* qx, double* qy, double* dirx, double* diry,
                        double* radius, KXN_OUT7) {
  if (!allSet(fx, fy, qx, qy, dirx, diry, radius, o1, o2, o3, o4, o5, o6, o7)) return -1;
  // v - v is 0 for a finite v and NaN for an infinite or NaN one: one test
  // for all seven inputs.
  const double spread = ((*fx - *fx) + (*fy - *fy)) + ((*qx - *qx) + (*qy - *qy)) +
                        (((*dirx - *dirx) + (*diry - *diry)) + (*radius - *radius));
  if (spread != 0.0) return -1;
  if (*radius == 0.0) return -3;
  const Vec2 p{*fx, *fy};
  // A direction of unit length (the usual case) is taken as it is: dividing
  // by a length of exactly 1 would change nothing.
  Vec2 dir{*dirx, *diry};
  const double dn2 = dir.x * dir.x + dir.y * dir.y;
  if (dn2 != 1.0) {
    const double dn = length2d(dir);
    if (!(dn > 0.0)) return -1;
    dir = {dir.x / dn, dir.y / dn};
  }
  const Vec2 rel = Vec2{*qx, *qy} - p;
  const Vec2 local{dot(rel, dir), cross(dir, rel)};
  const double kGiven = curvatureOfRadius(*radius);
  // With the start held, the start radius of the result is -1/kGiven: its
  // division depends on the input alone and is taken here, alongside the
  // solve, instead of after it.
  const double startInverse = 1.0 / kGiven;
  double k0, dk, L;
  if (!throughPointSolve(kGiven, endHeld, local, k0, dk, L)) return -2;
  // encodeClothoid's radii and values, written out here with that division
  // taken early; the same numbers.
  const double kEnd = k0 + dk * L;
  int sense = *radius > 0.0 ? -1 : 1;
  if (k0 != 0.0)
    sense = k0 > 0.0 ? 1 : -1;
  else if (kEnd != 0.0)
    sense = kEnd > 0.0 ? 1 : -1;
  const double straight = sense < 0 ? kInfiniteRadius : -kInfiniteRadius;
  double r1 = k0 != 0.0 ? (endHeld ? -1.0 / k0 : -startInverse) : straight;
  if (std::fabs(r1) > kInfiniteRadius) r1 = straight;
  double r2 = kEnd != 0.0 ? sense / kEnd : kInfiniteRadius;
  if (std::fabs(r2) > kInfiniteRadius) r2 = r2 > 0 ? kInfiniteRadius : -kInfiniteRadius;
  *o1 = finiteOr(r1, kInfiniteRadius);
  *o2 = finiteOr(r2, kInfiniteRadius);
  *o3 = finiteOr(L);
  *o4 = finiteOr(p.x);
  *o5 = finiteOr(p.y);
  *o6 = finiteOr(dir.x, 1.0);
  *o7 = finiteOr(dir.y);
  return 0;
}

}  // namespace

extern "C" {

int KX_JCL_R12(double* sx, double* sy, double* dirx, double* diry, double* tx, double* ty, KXN_OUT7) {
  if (!allSet(sx, sy, dirx, diry, tx, ty, o1, o2, o3, o4, o5, o6, o7)) return -1;
  const double vals[6] = {*sx, *sy, *dirx, *diry, *tx, *ty};
  for (double v : vals)
    if (!std::isfinite(v)) return -1;
  const double dn = std::hypot(*dirx, *diry);
  if (!(dn > 0.0)) return -1;
  const Vec2 p{*sx, *sy}, dir{*dirx / dn, *diry / dn};
  const Vec2 rel = Vec2{*tx, *ty} - p;
  const double qx = dot(rel, dir), qy = cross(dir, rel);
  const double dist = norm(rel);
  if (!(dist > 0.0)) return -2;
  Clothoid c;
  c.p0 = p;
  c.d0 = dir;
  if (std::fabs(qy) <= 1e-14 * dist) {
    if (qx <= 0.0) return -2;
    // On the tangent ahead: the straight limit of the family.
    c.length = qx;
    c.sense = -1;
    writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
    return 0;
  }
  // The standard clothoid (C(tau), S(tau)) scaled by A sqrt(pi): its polar
  // angle depends on tau alone.
  double dk, L;
  if (!straightStartThrough({qx, qy}, dk, L)) return -2;
  c.sense = qy > 0.0 ? 1 : -1;
  c.k0 = 0.0;
  c.length = L;
  c.dk = dk;
  writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
  return 0;
}

int KX_JCL_A9(double* startValue, double* sx, double* sy, double* endValue, double* ex, double* ey, int* side,
              double* value3, double* e1, double* e2, double* e3, double* e4, double* e5, KXN_OUT7) {
  return spiralByStartEnd(false, startValue, sx, sy, endValue, ex, ey, side, value3, e1, e2, e3, e4, e5, o1, o2,
                          o3, o4, o5, o6, o7);
}

int KX_JCS_A9(double* startValue, double* sx, double* sy, double* endValue, double* ex, double* ey, int* side,
              double* value3, double* e1, double* e2, double* e3, double* e4, double* e5, KXN_OUT7) {
  return spiralByStartEnd(true, startValue, sx, sy, endValue, ex, ey, side, value3, e1, e2, e3, e4, e5, o1, o2,
                          o3, o4, o5, o6, o7);
}

int KX_JCL_A11(double* fx, double* fy, double* qx, double* qy, double* dirx, double* diry, double* radius,
               KXN_OUT7) {
  return spiralByPointRadius(false, fx, fy, qx, qy, dirx, diry, radius, o1, o2, o3, o4, o5, o6, o7);
}

int KX_JCS_A11(double* fx, double* fy, double* qx, double* qy, double* dirx, double* diry, double* radius,
               KXN_OUT7) {
  return spiralByPointRadius(true, fx, fy, qx, qy, dirx, diry, radius, o1, o2, o3, o4, o5, o6, o7);
}

int KX_JCL_F49(KXN_V7_NAMES, double* first, double* second) {
  Clothoid c;
  if (!allSet(r1, r2, len, bx, by, dx, dy, first, second) ||
      decodeClothoid(r1, r2, len, bx, by, dx, dy, nullptr, c) != 0)
    return -1;
  if (c.dk == 0.0) {
    *first = *second = kInfiniteRadius;
    return 1;
  }
  *first = finiteOr(std::fabs(c.k0 / c.dk), kInfiniteRadius);
  *second = finiteOr(std::sqrt(kPi / std::fabs(c.dk)), kInfiniteRadius);
  return 0;
}

int KX_JCL_F50(KXN_V7_NAMES, KXN_OUT7) {
  Clothoid c;
  if (!allSet(r1, r2, len, bx, by, dx, dy, o1, o2, o3, o4, o5, o6, o7) ||
      decodeClothoid(r1, r2, len, bx, by, dx, dy, nullptr, c) != 0)
    return -1;
  if (c.dk == 0.0) {
    writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
    return 1;
  }
  const double sZero = -c.k0 / c.dk;  // where the curvature is 0
  const double slack = 1e-12 * c.length;
  Clothoid f = c;
  if (sZero <= slack) {
    // Curvature grows away from an origin at or behind the start.
    f.p0 = c.basePointAt(sZero);
    f.d0 = c.tangentAt(sZero);
    f.k0 = 0.0;
    f.length = c.length - sZero;
    f.sense = c.curvatureAt(c.length) > 0.0 ? 1 : -1;
  } else if (sZero >= c.length - slack) {
    // Curvature falls towards an origin at or after the end.
    f.length = sZero;
  } else {
    writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
    return 2;
  }
  writeOut7(f, o1, o2, o3, o4, o5, o6, o7);
  return 0;
}

int KX_JCL_F48(KXN_V7_NAMES, double* length, KXN_OUT7, double* parameter) {
  Clothoid c;
  if (!allSet(r1, r2, len, bx, by, dx, dy, length, o1, o2, o3, o4, o5, o6, o7, parameter) ||
      decodeClothoid(r1, r2, len, bx, by, dx, dy, nullptr, c) != 0)
    return -1;
  if (!std::isfinite(*length) || !(*length > 0.0)) return -3;
  c.length = *length;
  writeOut7(c, o1, o2, o3, o4, o5, o6, o7);
  *parameter = c.dk == 0.0 ? kInfiniteRadius : finiteOr(1.0 / std::sqrt(std::fabs(c.dk)), kInfiniteRadius);
  return 0;
}

}  // extern "C"
