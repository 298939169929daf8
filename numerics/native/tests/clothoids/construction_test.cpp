// Constructions of one clothoid: each result reproduces what it was built from.
#include "NativeTestUtil.h"

#include <gtest/gtest.h>
#include <native/NativeMarks.h>

using namespace kxntest;

namespace {

TEST(Construction, ThroughPointFromTangentReachesThePoint) {
  for (Pt q : {Pt{50, 10}, Pt{50, -10}, Pt{20, 30}, Pt{100, 0.5}}) {
    double sx = 1, sy = 2, dx = 2, dy = 0, tx = sx + q.x, ty = sy + q.y;
    Clo c;
    ASSERT_EQ(kxNative().KX_JCL_R12(&sx, &sy, &dx, &dy, &tx, &ty, KXT_V7(c)), 0) << q.x << "," << q.y;
    c.v[7] = 0;
    EXPECT_EQ(std::fabs(c.v[0]), 1e20);                    // straight start
    EXPECT_EQ(c.v[0] > 0, q.y < 0);                        // turning to the right is clockwise
    const Pt e = pointAt(c, c.v[2]);
    EXPECT_NEAR(e.x, tx, 1e-9);
    EXPECT_NEAR(e.y, ty, 1e-9);
    EXPECT_NEAR(c.v[3], sx, 0);
    EXPECT_NEAR(c.v[5], 1.0, 1e-15);
  }
  // Behind the start no clothoid from the tangent gets there.
  double sx = 0, sy = 0, dx = 1, dy = 0, tx = -5, ty = 1;
  Clo c;
  EXPECT_LT(kxNative().KX_JCL_R12(&sx, &sy, &dx, &dy, &tx, &ty, KXT_V7(c)), 0);
}

TEST(Construction, StartEndRadiiFitsChordAndRadii) {
  double rs = 1e20, sx = 0, sy = 0, re = 150, ex = 60, ey = -8, v3 = 0;
  int side = 1;
  double e[5];
  Clo c;
  ASSERT_EQ(kxNative().KX_JCL_A9(&rs, &sx, &sy, &re, &ex, &ey, &side, &v3, &e[0], &e[1], &e[2], &e[3], &e[4],
                                 KXT_V7(c)),
            0);
  c.v[7] = 0;
  const Pt end = pointAt(c, c.v[2]);
  EXPECT_NEAR(end.x, ex, 1e-9);
  EXPECT_NEAR(end.y, ey, 1e-9);
  EXPECT_NEAR(radiusAt(c, c.v[2]), 150.0, 1e-9);  // clockwise: positive
  EXPECT_GT(c.v[0], 0);
  // The fixed-length twin keeps the length asked and aims the chord at the end point.
  double fixedLen = 70.0;
  Clo f;
  ASSERT_EQ(kxNative().KX_JCS_A9(&rs, &sx, &sy, &re, &ex, &ey, &side, &fixedLen, &e[0], &e[1], &e[2], &e[3], &e[4],
                                 KXT_V7(f)),
            0);
  f.v[7] = 0;
  EXPECT_DOUBLE_EQ(f.v[2], 70.0);
  const Pt fe = pointAt(f, 70.0);
  EXPECT_NEAR(fe.x * ey - fe.y * ex, 0.0, 1e-9);
}

TEST(Construction, PointRadiusStartOrEndRadiusReachesSecondPoint) {
  double fx = 10, fy = 0, qx = 70, qy = 15, dx = 1, dy = 0;
  for (double radius : {-300.0, -80.0, 1e20}) {
    Clo a;
    ASSERT_EQ(kxNative().KX_JCL_A11(&fx, &fy, &qx, &qy, &dx, &dy, &radius, KXT_V7(a)), 0) << radius;
    a.v[7] = 0;
    const Pt e = pointAt(a, a.v[2]);
    EXPECT_NEAR(e.x, qx, 1e-8);
    EXPECT_NEAR(e.y, qy, 1e-8);
    if (std::fabs(radius) < 1e20) EXPECT_NEAR(radiusAt(a, 0.0), radius, 1e-6 * std::fabs(radius));
    else EXPECT_EQ(std::fabs(radiusAt(a, 0.0)), 1e20);
    Clo b;
    ASSERT_EQ(kxNative().KX_JCS_A11(&fx, &fy, &qx, &qy, &dx, &dy, &radius, KXT_V7(b)), 0) << radius;
    b.v[7] = 0;
    const Pt eb = pointAt(b, b.v[2]);
    EXPECT_NEAR(eb.x, qx, 1e-8);
    EXPECT_NEAR(eb.y, qy, 1e-8);
    if (std::fabs(radius) < 1e20) EXPECT_NEAR(radiusAt(b, b.v[2]), radius, 1e-6 * std::fabs(radius));
    else EXPECT_EQ(std::fabs(radiusAt(b, b.v[2])), 1e20);
  }
  // With a straight start, A11 is the tangent construction of R12.
  double inf = 1e20, sx = 10, sy = 0;
  Clo a, r;
  kxNative().KX_JCL_A11(&fx, &fy, &qx, &qy, &dx, &dy, &inf, KXT_V7(a));
  kxNative().KX_JCL_R12(&sx, &sy, &dx, &dy, &qx, &qy, KXT_V7(r));
  EXPECT_NEAR(a.v[2], r.v[2], 1e-8);
  EXPECT_NEAR(a.v[1], r.v[1], 1e-6);
}

// The start direction may come at any length: a scaled direction builds the
// same clothoid as the unit one. A NaN or infinite input is refused.
TEST(Construction, PointRadiusDirectionScaleAndNonFiniteInputs) {
  for (bool endHeld : {false, true}) {
    auto build = [&](double (&in)[7], Clo& out) {
      return endHeld ? kxNative().KX_JCS_A11(&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], KXT_V7(out))
                     : kxNative().KX_JCL_A11(&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], KXT_V7(out));
    };
    double unit[7] = {5, -2, 45, 60, 0.6, 0.8, 400};
    double scaled[7] = {5, -2, 45, 60, 3.0, 4.0, 400};
    Clo a, b;
    ASSERT_EQ(build(unit, a), 0) << endHeld;
    ASSERT_EQ(build(scaled, b), 0) << endHeld;
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(a.v[i], b.v[i], 1e-12 * (1.0 + std::fabs(a.v[i]))) << endHeld << " " << i;
    EXPECT_NEAR(b.v[5], 0.6, 1e-15);
    EXPECT_NEAR(b.v[6], 0.8, 1e-15);
    for (int i = 0; i < 7; ++i)
      for (double bad : {double(NAN), HUGE_VAL, -HUGE_VAL}) {
        double in[7] = {5, -2, 45, 60, 3.0, 4.0, 400};
        in[i] = bad;
        Clo c;
        EXPECT_EQ(build(in, c), -1) << endHeld << " input " << i << " " << bad;
      }
  }
}

TEST(Construction, FullSpiralMaxLengthAndNewLength) {
  // A compound piece from R 400 to R 100 of a clothoid with A^2 = 16000
  // (kappa = s / A^2): its origin lies 40 before the start.
  Clo piece(-400.0, 100.0, 120.0, 0, 0, 1, 0);
  double first, second;
  ASSERT_EQ(kxNative().KX_JCL_F49(KXT_V7(piece), &first, &second), 0);
  EXPECT_NEAR(first, 40.0, 1e-9);
  EXPECT_NEAR(second, std::sqrt(16000.0 * kPi), 1e-9);
  Clo full;
  ASSERT_EQ(kxNative().KX_JCL_F50(KXT_V7(piece), KXT_V7(full)), 0);
  full.v[7] = 0;
  EXPECT_EQ(full.v[0], -kxn::kInfiniteRadius);
  EXPECT_NEAR(full.v[2], 160.0, 1e-9);
  const Pt a = pointAt(full, 40.0 + 30.0), b = pointAt(piece, 30.0);
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  // A new length keeps the start and the curvature rate.
  double len = 60.0, param;
  Clo shorter;
  ASSERT_EQ(kxNative().KX_JCL_F48(KXT_V7(piece), &len, KXT_V7(shorter), &param), 0);
  shorter.v[7] = 0;
  EXPECT_NEAR(shorter.v[1], 16000.0 / 100.0, 1e-9);
  EXPECT_NEAR(param, std::sqrt(16000.0), 1e-9);
  const Pt c = pointAt(shorter, 60.0), d = pointAt(piece, 60.0);
  EXPECT_NEAR(c.x, d.x, 1e-9);
  EXPECT_NEAR(c.y, d.y, 1e-9);
  // A circle has no origin.
  Clo circle(-50.0, 50.0, 10.0);
  EXPECT_EQ(kxNative().KX_JCL_F49(KXT_V7(circle), &first, &second), 1);
}

}  // namespace
