// Two-tangent biclothoids: tangency to both tangents, G2 at the meeting
// point, the given values reproduced, statuses.
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

using namespace kxntest;

namespace {

struct Corner {
  double p[6];
};
// P1 = (0, 0), PI = (100, 0), P2 at the deflection angle (positive: left turn).
Corner corner(double deflectionDeg, double len1 = 100.0, double len2 = 100.0) {
  const double a = deflectionDeg * kPi / 180.0;
  return {{100.0 - len1, 0.0, 100.0, 0.0, 100.0 + len2 * std::cos(a), len2 * std::sin(a)}};
}
#define KXT_CORNER(k) &k.p[0], &k.p[1], &k.p[2], &k.p[3], &k.p[4], &k.p[5]

// Checks G1 at both tangents and G2 at the meeting point.
void checkBiclothoid(const Corner& k, Clo a, Clo b) {
  const double ang = std::atan2(k.p[5] - k.p[3], k.p[4] - k.p[2]);
  // First: starts on the first tangent (y = 0), along +x, straight.
  EXPECT_NEAR(a.v[4], 0.0, 1e-9);
  EXPECT_NEAR(a.v[5], 1.0, 1e-12);
  EXPECT_EQ(std::fabs(a.v[0]), 1e20);
  // Meeting point: same position, direction, radius.
  const Pt ae = pointAt(a, a.v[2]), ta = tangentAt(a, a.v[2]);
  EXPECT_NEAR(ae.x, b.v[3], 1e-9);
  EXPECT_NEAR(ae.y, b.v[4], 1e-9);
  EXPECT_NEAR(ta.x, b.v[5], 1e-12);
  EXPECT_NEAR(ta.y, b.v[6], 1e-12);
  EXPECT_NEAR(radiusAt(a, a.v[2]), radiusAt(b, 0.0), 1e-9 * std::fabs(radiusAt(b, 0.0)));
  // Second: ends on the second tangent along its direction, straight.
  const Pt be = pointAt(b, b.v[2]), tb = tangentAt(b, b.v[2]);
  EXPECT_NEAR((be.x - k.p[2]) * std::sin(ang) - (be.y - k.p[3]) * std::cos(ang), 0.0, 1e-9);
  EXPECT_NEAR(tb.x, std::cos(ang), 1e-12);
  EXPECT_NEAR(tb.y, std::sin(ang), 1e-12);
  EXPECT_EQ(std::fabs(radiusAt(b, b.v[2])), 1e20);
}

TEST(Biclothoid, SymmetricalByRadiusIsSymmetricAndG2) {
  for (double deg : {30.0, -50.0, 120.0}) {
    Corner k = corner(deg, 300, 300);
    double R = 80.0, x[4];
    Clo a, b;
    ASSERT_EQ(kxNative().KX_JCL_B1(KXT_CORNER(k), &R, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 0) << deg;
    checkBiclothoid(k, a, b);
    EXPECT_NEAR(a.v[2], b.v[2], 1e-9);
    EXPECT_NEAR(a.v[2], 80.0 * std::fabs(deg) * kPi / 180.0, 1e-9);  // L = R * deflection
    EXPECT_NEAR(x[0], x[1], 1e-9);                                   // equal tangent lengths
    EXPECT_EQ(a.v[0] > 0, deg < 0);                                  // right turn: clockwise
  }
}

TEST(Biclothoid, PointAndLengthFormsReproduceTheirValues) {
  Corner k = corner(40.0, 300, 300);
  double x[7];
  Clo a, b;
  double qx = 30.0, qy = 0.0;  // start 70 before PI
  ASSERT_EQ(kxNative().KX_JCL_B2(KXT_CORNER(k), &qx, &qy, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 0);
  checkBiclothoid(k, a, b);
  EXPECT_NEAR(a.v[3], 30.0, 1e-9);
  // The end point on the second tangent, 70 after PI.
  const double ang = 40.0 * kPi / 180.0;
  double ex = 100 + 70 * std::cos(ang), ey = 70 * std::sin(ang);
  ASSERT_EQ(kxNative().KX_JCL_B3(KXT_CORNER(k), &ex, &ey, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 0);
  const Pt be = pointAt(b, b.v[2]);
  EXPECT_NEAR(be.x, ex, 1e-9);
  EXPECT_NEAR(be.y, ey, 1e-9);
  double len = 50.0;
  ASSERT_EQ(kxNative().KX_JCL_B4(KXT_CORNER(k), &len, &x[0], &x[1], &x[2], &x[3], &x[4], KXT_V7(a), KXT_V7(b)), 0);
  EXPECT_DOUBLE_EQ(a.v[2], 50.0);
  EXPECT_DOUBLE_EQ(b.v[2], 50.0);
  // Unsymmetrical by lengths: L1 and L2 come in the base-length slots.
  a.v[2] = 40.0;
  b.v[2] = 70.0;
  ASSERT_EQ(kxNative().KX_JCL_B8(KXT_CORNER(k), &x[0], &x[1], &x[2], &x[3], &x[4], &x[5], &x[6], KXT_V7(a),
                                 KXT_V7(b)),
            0);
  checkBiclothoid(k, a, b);
  EXPECT_DOUBLE_EQ(a.v[2], 40.0);
  EXPECT_DOUBLE_EQ(b.v[2], 70.0);
  EXPECT_NEAR(a.v[1], 110.0 / (2 * ang), 1e-9);  // R = (L1 + L2) / (2 deflection)
  // Unsymmetrical from the start point with the ratio L1 / L2 = 0.5.
  double ratio = 0.5;
  ASSERT_EQ(kxNative().KX_JCL_B5(KXT_CORNER(k), &qx, &qy, &ratio, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5],
                                 KXT_V7(a), KXT_V7(b)),
            0);
  checkBiclothoid(k, a, b);
  EXPECT_NEAR(a.v[3], 30.0, 1e-9);
  EXPECT_NEAR(a.v[2] / b.v[2], 0.5, 1e-12);
  ASSERT_EQ(kxNative().KX_JCL_B9(KXT_CORNER(k), &ex, &ey, &ratio, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5],
                                 KXT_V7(a), KXT_V7(b)),
            0);
  EXPECT_NEAR(pointAt(b, b.v[2]).x, ex, 1e-9);
  double R = 90.0;
  ASSERT_EQ(kxNative().KX_JCL_B7(KXT_CORNER(k), &R, &ratio, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5], KXT_V7(a),
                                 KXT_V7(b)),
            0);
  checkBiclothoid(k, a, b);
  EXPECT_DOUBLE_EQ(a.v[1], 90.0);
}

TEST(Biclothoid, StatusesWarnAboutOverrunsAndRejectDegenerateCorners) {
  Corner k = corner(60.0, 20.0, 300.0);  // a short first tangent
  double R = 100.0, x[7];
  Clo a, b;
  EXPECT_EQ(kxNative().KX_JCL_B1(KXT_CORNER(k), &R, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 1);
  EXPECT_EQ(kxNative().KX_JCS_B1(KXT_CORNER(k), &R, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 5);
  Corner both = corner(60.0, 20.0, 20.0);
  EXPECT_EQ(kxNative().KX_JCL_B1(KXT_CORNER(both), &R, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 3);
  Corner straight = corner(0.0);
  EXPECT_EQ(kxNative().KX_JCL_B1(KXT_CORNER(straight), &R, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 4);
  // A start point past PI has no solution; off the tangent it is projected
  // (plain) or refused (strict).
  Corner ok = corner(40.0, 300, 300);
  double qx = 150.0, qy = 0.0;
  EXPECT_EQ(kxNative().KX_JCL_B2(KXT_CORNER(ok), &qx, &qy, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 5);
  qx = 30.0;
  qy = 2.0;
  EXPECT_EQ(kxNative().KX_JCL_B2(KXT_CORNER(ok), &qx, &qy, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 0);
  EXPECT_NEAR(a.v[4], 0.0, 1e-12);
  EXPECT_EQ(kxNative().KX_JCS_B2(KXT_CORNER(ok), &qx, &qy, &x[0], &x[1], &x[2], &x[3], KXT_V7(a), KXT_V7(b)), 7);
  double bad = -1.0;
  EXPECT_EQ(kxNative().KX_JCL_B5(KXT_CORNER(ok), &qx, &qy, &bad, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5],
                                 KXT_V7(a), KXT_V7(b)),
            6);
}

}  // namespace
