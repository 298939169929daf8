// The phase moments (integrals over [0, 1] of t^j exp(i (a t + b t^2))) of
// the one-pass form for pieces that turn little, against composite Simpson
// and against the general form; and the point-and-radius construction that
// uses them, on random inputs, against its own definition.
#include "ClothoidCore.h"
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

#include <random>

using namespace kxntest;

namespace phasemoments_test {

using kxn::Vec2;

// Random (a, b) over the whole range of the one-pass form, weighted to the
// nearly circular pieces (tiny b) where the general form uses quadrature.
std::vector<std::pair<double, double>> randomPhases(int count) {
  std::mt19937_64 gen(20261215);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < count; ++i) {
    const double a = u(gen) * (i % 3 == 0 ? 0.5 : kxn::kCompactTurning);
    const double bMax = 0.5 * (kxn::kCompactTurning - std::fabs(a));
    const double scale = i % 4 == 0 ? 1e-6 : i % 4 == 1 ? 0.05 : 1.0;
    out.emplace_back(a, u(gen) * bMax * scale);
  }
  return out;
}

TEST(PhaseMoments, CompactMatchesSimpsonAndTheGeneralForm) {
  for (const auto& [a, b] : randomPhases(120)) {
    Vec2 c[3], g[3], s[3];
    ASSERT_TRUE(kxn::phaseMomentsCompact(a, b, c[0], c[1], c[2])) << a << " " << b;
    kxn::phaseMomentsGeneral(a, b, g[0], g[1], g[2]);
    simpsonPhaseMoments(a, b, s);
    // The general form takes m1 from m0 and m2 from m1 by parts where
    // |b| > 0.05, dividing by 2b each time: rounding grows by about
    // (1 + |a|) / 2|b| per step.
    const double byParts = std::fabs(b) > 0.05 ? std::max(1.0, (1.0 + std::fabs(a)) / (2.0 * std::fabs(b))) : 1.0;
    double general = 2e-15 * (1.0 + std::fabs(a));
    for (int j = 0; j < 3; ++j, general *= byParts) {
      EXPECT_LT(kxn::norm(c[j] - s[j]), 2e-15) << "j " << j << " a " << a << " b " << b;
      EXPECT_LT(kxn::norm(c[j] - g[j]), general) << "j " << j << " a " << a << " b " << b;
    }
  }
}

TEST(PhaseMoments, CircularClosedFormsAndTheLimit) {
  // b = 0: m0 = (e - 1) / (i a), m1 = (e - m0) / (i a), m2 = (e - 2 m1) / (i a).
  for (double a : {0.3, -1.7, 4.0, 7.9}) {
    Vec2 c[3];
    ASSERT_TRUE(kxn::phaseMomentsCompact(a, 0.0, c[0], c[1], c[2]));
    const Vec2 e = kxn::unitAt(a);
    auto overIa = [a](Vec2 v) { return Vec2{v.y / a, -v.x / a}; };
    const Vec2 m0 = overIa(e - Vec2{1.0, 0.0});
    const Vec2 m1 = overIa(e - m0);
    const Vec2 m2 = overIa(e - 2.0 * m1);
    // Each division by a multiplies the rounding of the closed forms by 1 / |a|.
    const double grow = std::max(1.0, 1.0 / std::fabs(a));
    EXPECT_LT(kxn::norm(c[0] - m0), 1e-15 * grow) << a;
    EXPECT_LT(kxn::norm(c[1] - m1), 1e-15 * grow * grow) << a;
    EXPECT_LT(kxn::norm(c[2] - m2), 1e-15 * grow * grow * grow) << a;
  }
  Vec2 m0, m1, m2;
  EXPECT_FALSE(kxn::phaseMomentsCompact(kxn::kCompactTurning + 0.1, 0.0, m0, m1, m2));
  EXPECT_FALSE(kxn::phaseMomentsCompact(0.0, 0.5 * kxn::kCompactTurning + 0.1, m0, m1, m2));
  EXPECT_FALSE(kxn::phaseMomentsCompact(NAN, 0.0, m0, m1, m2));
}

// Random targets ahead of a start at (3, -2) heading (0.6, 0.8), start or
// end radius held: every solution starts where asked, with the radius held,
// and reaches the target (checked by Simpson on the tangent angle).
TEST(PhaseMoments, PointRadiusConstructionOnRandomTargets) {
  std::mt19937_64 gen(98);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int solved = 0;
  for (int i = 0; i < 60; ++i) {
    const double psi = (0.01 + 0.5 * u(gen)) * (i % 2 ? 1.0 : -1.0);
    const double d = 20.0 + 180.0 * u(gen);
    const double mag = std::exp(std::log(60.0) + u(gen) * (std::log(1e6) - std::log(60.0)));
    double radius = u(gen) < 0.5 ? mag : -mag;
    double fx = 3, fy = -2, dx = 0.6, dy = 0.8;
    const double ang = std::atan2(dy, dx) + psi;
    double qx = fx + d * std::cos(ang), qy = fy + d * std::sin(ang);
    const bool endHeld = i % 3 == 0;
    Clo c;
    const int code = endHeld ? kxNative().KX_JCS_A11(&fx, &fy, &qx, &qy, &dx, &dy, &radius, KXT_V7(c))
                             : kxNative().KX_JCL_A11(&fx, &fy, &qx, &qy, &dx, &dy, &radius, KXT_V7(c));
    if (code != 0) continue;  // no clothoid of this kind gets there
    ++solved;
    c.v[7] = 0;
    EXPECT_EQ(c.v[3], fx);
    EXPECT_EQ(c.v[4], fy);
    const Pt e = simpsonPoint(c, c.v[2]);
    EXPECT_NEAR(e.x, qx, 1e-9 * d) << i;
    EXPECT_NEAR(e.y, qy, 1e-9 * d) << i;
    const double held = radiusAt(c, endHeld ? c.v[2] : 0.0);
    EXPECT_NEAR(held, radius, 1e-9 * std::fabs(radius)) << i;
  }
  EXPECT_GT(solved, 40);
}

}  // namespace phasemoments_test
