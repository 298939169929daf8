// The one-pass moments of the exact and six-point rules against composite
// Simpson, and the through-point solver for clothoids that turn little
// against the damped solver that handles every phase.
#include "ClothoidCore.h"
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace nearsolve_test {

using kxn::Vec2;
using kxntest::simpsonPhaseMoments;

TEST(NearSolve, OnePassMomentsMatchSimpson) {
  std::mt19937_64 gen(4711);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < 80; ++i) {
    // Over the whole range, with the corners and a tiny bend among them.
    const double c = i < 4 ? (i % 2 ? 1.0 : -1.0) * kxn::kWideSlope : u(gen) * kxn::kWideSlope;
    const double b = i < 4 ? (i < 2 ? 1.0 : -1.0) * kxn::kWideBend : u(gen) * kxn::kWideBend * (i % 5 ? 1.0 : 1e-7);
    const double a = c - b;
    Vec2 w[5], r[5], s[5];
    ASSERT_TRUE(kxn::phaseMomentsWide(a, b, w)) << a << " " << b;
    ASSERT_TRUE(kxn::phaseMomentsRough(a, b, r)) << a << " " << b;
    simpsonPhaseMoments(a, b, s);
    // The powers of t sharpen the integrand: the higher moments are good to
    // less. In the middle's frame they are the same turned.
    Vec2 f[5], frame;
    ASSERT_TRUE(kxn::phaseMomentsWide(a, b, f, &frame));
    for (int j = 0; j < 5; ++j) {
      EXPECT_LT(kxn::norm(w[j] - s[j]), j == 0 ? 3e-15 : 1e-13) << "j " << j << " a " << a << " b " << b;
      EXPECT_LT(kxn::norm(kxn::rotate(f[j], frame) - w[j]), 1e-15) << j;
    }
    // The model: its error grows with the bend and the turning, to a few
    // 1e-6 at the corners of the range, and doubles with each power of t.
    // Five points serve the middle of the range, six the rest.
    const double rough = std::fabs(b) <= 1.2 && std::fabs(c) <= 1.5   ? 2e-7
                         : std::fabs(b) <= 1.5 && std::fabs(c) <= 2.0 ? 2e-8
                                                                      : 4e-6;
    for (int j = 0; j < 5; ++j)
      EXPECT_LT(kxn::norm(r[j] - s[j]), rough * (1 << j)) << "j " << j << " a " << a << " b " << b;
  }
  Vec2 w[5], r[5];
  for (const auto& [a, b] : {std::pair{kxn::kWideSlope + 0.01, 0.0}, std::pair{-4.0, 3.01}, std::pair{double(NAN), 0.0}}) {
    EXPECT_FALSE(kxn::phaseMomentsWide(a, b, w)) << a << " " << b;
    EXPECT_FALSE(kxn::phaseMomentsRough(a, b, r)) << a << " " << b;
  }
}

// End point of the local clothoid by Simpson on its tangent angle: an oracle
// apart from the moments.
Vec2 endPoint(double k0, double dk, double L, int n = 4000) {
  const double h = L / (2 * n);
  long double x = 0, y = 0;
  for (int i = 0; i <= 2 * n; ++i) {
    const double s = i * h, th = s * (k0 + 0.5 * dk * s);
    const double w = (i == 0 || i == 2 * n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    x += w * std::cos(th);
    y += w * std::sin(th);
  }
  return {static_cast<double>(x * h / 3), static_cast<double>(y * h / 3)};
}

// Random targets and radii, start or end curvature held: where the near
// solver answers, the damped solver finds the same clothoid, and both reach
// the target. Targets range from nearly ahead to well round the turn.
TEST(NearSolve, AgreesWithTheDampedSolverOnRandomTargets) {
  std::mt19937_64 gen(20261215);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int near = 0;
  for (int i = 0; i < 400; ++i) {
    const double psi = (0.001 + 0.8 * u(gen)) * (i % 2 ? 1.0 : -1.0);
    const double d = 5.0 + 300.0 * u(gen);
    const double mag = std::exp(std::log(30.0) + u(gen) * (std::log(1e7) - std::log(30.0)));
    const double k = (u(gen) < 0.5 ? 1.0 : -1.0) / mag;
    const bool endHeld = i % 3 == 0;
    const Vec2 q{d * std::cos(psi), d * std::sin(psi)};
    double k0n, dkn, ln, k0d, dkd, ld;
    if (!kxn::solveThroughPointNear(k, endHeld, q, k0n, dkn, ln)) continue;
    ++near;
    ASSERT_TRUE(kxn::solveThroughPointDamped(k, endHeld, q, k0d, dkd, ld)) << i;
    // Both are solutions good to about 1e-13 of the distance; the length is
    // as well conditioned as the end point here (turning below a few radians).
    EXPECT_NEAR(ln, ld, 1e-11 * d) << i;
    EXPECT_NEAR(dkn * ln * ln, dkd * ld * ld, 1e-10) << i;
    // The held curvature, to the rounding of k0 + dk L.
    EXPECT_NEAR(endHeld ? k0n + dkn * ln : k0n, k, 1e-15 * (std::fabs(k) + std::fabs(dkn * ln))) << i;
    const Vec2 e = endPoint(k0n, dkn, ln);
    EXPECT_NEAR(e.x, q.x, 1e-10 * d) << i;
    EXPECT_NEAR(e.y, q.y, 1e-10 * d) << i;
  }
  EXPECT_GT(near, 200);
}

// The start table of the near solver, against the damped solver on a grid
// finer than the table's: wherever the table answers, its start is within
// the reach of one final exact step (3e-5 relative in the length, radians in
// the phase), and it answers everywhere in the range of a road's transition
// (chord angle to 0.5, |k| times the distance to 0.5).
TEST(NearSolve, TableStartsAreWithinOneExactStep) {
  for (const bool endHeld : {false, true}) {
    int answered = 0;
    for (int i = 0; i <= 96; ++i) {
      const double psi = -0.8 + i * (1.6 / 96);
      for (int j = 0; j <= 120; ++j) {
        const double kappa = -1.2 + j * (2.4 / 120);
        const double d = 70.0;
        const Vec2 q{d * std::cos(psi), d * std::sin(psi)};
        const double k = kappa / d;
        double len, b, k0, dk, ld;
        const bool road = std::fabs(psi) <= 0.5 && std::fabs(kappa) <= 0.5;
        if (!kxn::throughPointTableStart(k, endHeld, q, len, b)) {
          EXPECT_FALSE(road) << endHeld << " " << psi << " " << kappa;
          continue;
        }
        ++answered;
        ASSERT_TRUE(kxn::solveThroughPointDamped(k, endHeld, q, k0, dk, ld)) << psi << " " << kappa;
        const double bd = 0.5 * dk * ld * ld;
        const double dl = (len - ld) / ld, db = b - bd;
        // The phase a = k L (- 2 b with the end held) moves by k dL (- 2 db).
        const double da = kappa * dl * (ld / d) + (endHeld ? -2.0 * db : 0.0);
        const double err = std::max(std::fabs(dl), std::fabs(db) + std::fabs(da));
        EXPECT_LE(err, 3e-5) << endHeld << " " << psi << " " << kappa;
      }
    }
    // Most of the grid is covered: the rest is where no clothoid reaches
    // the target or the solution bends too sharply for the table.
    EXPECT_GT(answered, 9000) << endHeld;
  }
}

}  // namespace nearsolve_test
