// Angle conversions, the aperture test and the three-point affine map.
#include <gtest/gtest.h>
#include <native/NativeConversions.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {


// Only the first non-zero part of degrees, minutes and seconds carries the sign: {-12, 30, 0} is
// -(12 + 30/60) = -12.5, not -11.5. Both directions are held to this rule.
TEST(NativeConversions, DegreesMinutesSecondsAgainstHandValues) {
  struct Case {
    int d, m;
    double s, degrees;
  } cases[] = {
      {30, 15, 36.0, 30.26},  // 30 + 15/60 + 36/3600
      {-12, 30, 0.0, -12.5},  // the sign of the degrees rules the whole
      {0, -30, 0.0, -0.5},    // then the minutes'
      {0, 0, -36.0, -0.01},   // then the seconds'
      {359, 59, 59.999, 359.99999972222},
      {0, 0, 0.0, 0.0},
  };
  for (auto c : cases) {
    // The tolerance has to cover the rounded table entry: 359.99999972222 is cut after eleven
    // decimals, about 2e-12 short.
    EXPECT_NEAR(KX_FM_GRD(&c.d, &c.m, &c.s), c.degrees, 1e-10) << c.d << " " << c.m << " " << c.s;
  }
  struct Split {
    double degrees;
    int d, m;
    double s;
  } splits[] = {
      {30.26, 30, 15, 36.0}, {-12.5, -12, 30, 0.0},          {-0.5, 0, -30, 0.0},
      {-0.01, 0, 0, -36.0},  {10.9999999999999, 11, 0, 0.0},  // no "60 seconds"
      {45.0, 45, 0, 0.0},
  };
  for (auto c : splits) {
    // 99 matches none of the expected parts, so an output left unwritten fails the checks below.
    int d = 99, m = 99;
    double s = 99;
    ASSERT_EQ(KX_JM_GRMS(&c.degrees, &d, &m, &s), 0);
    EXPECT_EQ(d, c.d) << c.degrees;
    EXPECT_EQ(m, c.m) << c.degrees;
    EXPECT_NEAR(s, c.s, 1e-6) << c.degrees;
  }
  // Round trip over random angles.
  std::mt19937 gen(5);
  // Angles beyond a full turn must come back unreduced; wrapping 500 to 140 would fail the round
  // trip.
  std::uniform_real_distribution<double> u(-720, 720);
  for (int i = 0; i < 1000; ++i) {
    double a = u(gen), s = 0;
    int d = 0, m = 0;
    ASSERT_EQ(KX_JM_GRMS(&a, &d, &m, &s), 0);
    // The minutes or seconds may carry the sign, hence the absolute values. The strict bound
    // demands that a full 60 is carried upwards.
    EXPECT_LT(std::abs(m), 60);
    EXPECT_LT(std::fabs(s), 60.0);
    EXPECT_NEAR(KX_FM_GRD(&d, &m, &s), a, 1e-9);
  }
  double nan = std::nan(""), big = 1e12;
  int d = 0, m = 0;
  double s = 0;
  // Status 1 means refusal. 1e12 whole degrees would not fit a 32-bit int.
  EXPECT_EQ(KX_JM_GRMS(&nan, &d, &m, &s), 1);
  EXPECT_EQ(KX_JM_GRMS(&big, &d, &m, &s), 1);
  EXPECT_EQ(KX_JM_GRMS(nullptr, &d, &m, &s), 1);
  // This routine returns the angle itself, so a null argument gives the same 0.0 as a true zero
  // angle.
  EXPECT_EQ(KX_FM_GRD(nullptr, &m, &s), 0.0);
}

TEST(NativeConversions, RadiansAndDegrees) {
  double d = 180.0, r = std::numbers::pi / 2;
  EXPECT_DOUBLE_EQ(KX_FM_GRRD(&d), std::numbers::pi);
  EXPECT_DOUBLE_EQ(KX_FM_RDGR(&r), 90.0);
  double x = -33.3;
  double back = KX_FM_GRRD(&x);
  EXPECT_NEAR(KX_FM_RDGR(&back), -33.3, 1e-12);
  EXPECT_EQ(KX_FM_GRRD(nullptr), 0.0);
}

// Points are stored as x, y pairs, so corner k is at 2k and 2k + 1. Here 1 means success, whereas
// KX_JM_GRMS reports success with 0.
TEST(NativeConversions, AffineMapTakesTheThreePairsExactly) {
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> u(-1000, 1000);
  for (int round = 0; round < 200; ++round) {
    double s[6], t[6];
    for (double& v : s) v = u(gen);
    for (double& v : t) v = u(gen);
    for (int k = 0; k < 3; ++k) {
      double px = s[2 * k], py = s[2 * k + 1], ox = 0, oy = 0;
      ASSERT_EQ(KX_J_AFFTR(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &px, &py, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                           &ox, &oy),
                1);
      EXPECT_NEAR(ox, t[2 * k], 1e-6);
      EXPECT_NEAR(oy, t[2 * k + 1], 1e-6);
    }
    // Affine maps keep barycentric combinations: the centroid goes to the centroid.
    double px = (s[0] + s[2] + s[4]) / 3, py = (s[1] + s[3] + s[5]) / 3, ox = 0, oy = 0;
    ASSERT_EQ(KX_J_AFFTR(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &px, &py, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                         &ox, &oy),
              1);
    EXPECT_NEAR(ox, (t[0] + t[2] + t[4]) / 3, 1e-6);
    EXPECT_NEAR(oy, (t[1] + t[3] + t[5]) / 3, 1e-6);
  }
  // Collinear sources: no map, outputs untouched.
  double s[6] = {0, 0, 1, 1, 2, 2}, t[6] = {0, 0, 1, 0, 0, 1}, px = 5, py = 1, ox = -7, oy = -7;
  // The sources lie on y = x, so their doubled area is 1*2 - 2*1 = 0 and the map cannot be solved
  // for.
  EXPECT_EQ(KX_J_AFFTR(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &px, &py, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                       &ox, &oy),
            0);
  EXPECT_EQ(ox, -7);
  EXPECT_EQ(oy, -7);
}

TEST(NativeConversions, ApertureBox) {
  // The first corner has the larger x and the smaller y, so the box must not depend on corner
  // order.
  double x1 = 10, y1 = 0, x2 = 0, y2 = 5, x3 = 10, y3 = 2.5, far = 11;
  EXPECT_EQ(KX_MM_KA4(&x1, &y1, &x2, &y2, &x3, &y3), 1);  // on the border
  EXPECT_EQ(KX_MM_KA4(&x1, &y1, &x2, &y2, &far, &y3), 0);
  double nan = std::nan("");
  // NaN gets its own result, distinct from 0 for outside.
  EXPECT_EQ(KX_MM_KA4(&x1, &y1, &x2, &y2, &nan, &y3), -1);
}

}  // namespace
