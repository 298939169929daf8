// S and U clothoid pairs between two circles, checked by their defining
// properties with an independent evaluation: the chain leaves the first
// circle and reaches the second touching each with its curvature, the pieces
// join G2, the given values are met and the S/U shapes turn as named.
#include "ChainTestUtil.h"

using namespace kxntest;

namespace {

using Pair2 = int (*)(double*, double*, double*, double*, double*, double*, double*, int*, KXN_V7, KXN_V7);

// Calls a two-clothoid routine in its own argument order.
int call2(int which, bool s, Circle a, Circle b, double v, int side, Clo& s1, Clo& s2) {
  s1 = Clo(0, 0, 0, 0, 0, 0, 0);
  s2 = s1;
  auto& t = kxNative();
  switch (which) {
    case 1: return (s ? t.KX_JCL_S1 : t.KX_JCL_U1)(&a.x, &a.y, &a.r, &v, &b.x, &b.y, &b.r, &side, KXT_V7(s1), KXT_V7(s2));
    case 2: return (s ? t.KX_JCL_S2 : t.KX_JCL_U2)(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &v, &side, KXT_V7(s1), KXT_V7(s2));
    default: return (s ? t.KX_JCL_S3 : t.KX_JCL_U3)(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &v, &side, KXT_V7(s1), KXT_V7(s2));
  }
}

// Travel sign on the first circle of a side code.
double travel(int side) { return side == 2 ? -1.0 : 1.0; }

void expectChain2(const Clo& s1, const Clo& s2, Circle a, Circle b, bool s, int side) {
  const State st = startOf(s1);
  expectOnCircleG2(st, a, 1e-9);
  EXPECT_NEAR(st.k, travel(side) / a.r, 1e-12);
  expectJoinG2(endOf(s1), startOf(s2), 1e-6);
  EXPECT_NEAR(endOf(s1).k, 0.0, 1e-12);  // through a straight point
  const State en = endOf(s2);
  expectOnCircleG2(en, b, 1e-7);
  EXPECT_NEAR(en.k, (s ? -1 : 1) * travel(side) / b.r, 1e-12);
}

TEST(ClothoidPairs, TwoClothoidsMeetCirclesAndGivenValue) {
  const Circle a{0, 0, 200}, b{520, 180, 150};  // apart: S and U both fit
  for (bool s : {true, false}) {
    for (int side : {1, 2}) {
      for (int which : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "S " << s << " side " << side << " which " << which);
        const double v = which == 3 ? 1.5 : 60.0;
        Clo s1, s2;
        ASSERT_EQ(call2(which, s, a, b, v, side, s1, s2), 0);
        expectChain2(s1, s2, a, b, s, side);
        if (which == 1) { EXPECT_NEAR(s1.v[2], v, 1e-12); }
        if (which == 2) { EXPECT_NEAR(s2.v[2], v, 1e-12); }
        if (which == 3) { EXPECT_NEAR(s1.v[2] / s2.v[2], v, 1e-12); }
      }
    }
  }
}

TEST(ClothoidPairs, BadAndDegenerateInputGiveCodes) {
  Clo s1, s2;
  const Circle a{0, 0, 100};
  EXPECT_EQ(call2(1, true, a, {0, 0, 50}, 30, 1, s1, s2), 7);          // concentric
  EXPECT_EQ(call2(1, true, a, {1e-12, 0, 50}, 30, 1, s1, s2), 7);      // concentric within rounding
  EXPECT_EQ(call2(1, true, a, {400, 0, 50}, NAN, 1, s1, s2), 6);
  EXPECT_EQ(call2(3, true, a, {400, 0, 50}, 0.0, 1, s1, s2), 6);       // ratio 0
  EXPECT_EQ(call2(2, true, a, {400, 0, -5}, 30, 1, s1, s2), 6);
  EXPECT_EQ(call2(2, true, a, {400, 0, 50}, 30, 3, s1, s2), 6);        // side code
  EXPECT_EQ(call2(1, false, a, {INFINITY, 0, 50}, 30, 1, s1, s2), 6);
  // An in length far beyond what fits: no solution, not a NaN.
  EXPECT_EQ(call2(1, true, a, {400, 0, 50}, 1e6, 1, s1, s2), 5);
  for (double v : s1.v) EXPECT_FALSE(std::isnan(v));
}

using PairT = int (*)(double*, double*, double*, double*, double*, double*, double*, double*, int*, KXN_V7, KXN_P2,
                      KXN_P2, KXN_V7);

TEST(ClothoidPairs, TangentBetweenClothoidsHasGivenLengths) {
  const Circle a{10, -20, 180}, b{600, 240, 220};
  auto& t = kxNative();
  for (bool s : {true, false}) {
    for (int which : {4, 5, 6, 7}) {
      SCOPED_TRACE(testing::Message() << "S " << s << " which " << which);
      Circle c1 = a, c2 = b;
      double in = 50, out = 70, tl = 90;
      // The point of 7: where the in-length chain starts, moved off the circle
      // along its radius (it is projected back).
      double qx = 0, qy = 0;
      if (which == 7) {
        Circle d1 = a, d2 = b;
        double in4 = 50, tl4 = 90;
        int side4 = 1;
        Clo r1(0, 0, 0, 0, 0, 0, 0), r2 = r1;
        Pt q1, q2;
        ASSERT_EQ((s ? t.KX_JCL_S4 : t.KX_JCL_U4)(&d1.x, &d1.y, &d1.r, &in4, &tl4, &d2.x, &d2.y, &d2.r, &side4,
                                                  KXT_V7(r1), &q1.x, &q1.y, &q2.x, &q2.y, KXT_V7(r2)),
                  0);
        qx = a.x + 1.5 * (r1.v[3] - a.x);
        qy = a.y + 1.5 * (r1.v[4] - a.y);
      }
      const double startAngle = std::atan2(qy - a.y, qx - a.x);
      int side = 1;
      Clo s1(0, 0, 0, 0, 0, 0, 0), s2 = s1;
      Pt p1, p2;
      int code = -1;
      if (which == 4)
        code = (s ? t.KX_JCL_S4 : t.KX_JCL_U4)(&c1.x, &c1.y, &c1.r, &in, &tl, &c2.x, &c2.y, &c2.r, &side,
                                               KXT_V7(s1), &p1.x, &p1.y, &p2.x, &p2.y, KXT_V7(s2));
      if (which == 5)
        code = (s ? t.KX_JCL_S5 : t.KX_JCL_U5)(&c1.x, &c1.y, &c1.r, &c2.x, &c2.y, &c2.r, &tl, &out, &side,
                                               KXT_V7(s1), &p1.x, &p1.y, &p2.x, &p2.y, KXT_V7(s2));
      if (which == 6)
        code = (s ? t.KX_JCL_S6 : t.KX_JCL_U6)(&c1.x, &c1.y, &c1.r, &in, &c2.x, &c2.y, &c2.r, &out, &side,
                                               KXT_V7(s1), &p1.x, &p1.y, &p2.x, &p2.y, KXT_V7(s2));
      if (which == 7)
        code = (s ? t.KX_JCL_S7 : t.KX_JCL_U7)(&c1.x, &c1.y, &c1.r, &c2.x, &c2.y, &c2.r, &qx, &qy, &tl, &side,
                                               KXT_V7(s1), &p1.x, &p1.y, &p2.x, &p2.y, KXT_V7(s2));
      ASSERT_EQ(code, 0);
      const State st = startOf(s1);
      expectOnCircleG2(st, a, 1e-9);
      const State e1 = endOf(s1), b2 = startOf(s2);
      EXPECT_NEAR(e1.k, 0.0, 1e-12);
      EXPECT_NEAR(b2.k, 0.0, 1e-12);
      EXPECT_NEAR(dist(e1.p, p1), 0.0, 1e-6);
      EXPECT_NEAR(dist(b2.p, p2), 0.0, 1e-9);
      // The straight runs from p1 to p2 in the common direction.
      EXPECT_NEAR(angDiff(e1.angle, b2.angle), 0.0, 1e-9);
      EXPECT_NEAR(angDiff(std::atan2(p2.y - p1.y, p2.x - p1.x), e1.angle), 0.0, 1e-6);
      expectOnCircleG2(endOf(s2), b, 1e-7);
      EXPECT_NEAR(endOf(s2).k, (s ? -1.0 : 1.0) / b.r, 1e-12);
      if (which == 4 || which == 6) { EXPECT_NEAR(s1.v[2], in, 1e-12); }
      if (which == 5 || which == 6) { EXPECT_NEAR(s2.v[2], out, 1e-12); }
      if (which != 6) { EXPECT_NEAR(dist(p1, p2), tl, 1e-6); }
      if (which == 7) {
        const double ang = std::atan2(st.p.y - a.y, st.p.x - a.x);
        EXPECT_NEAR(angDiff(ang, startAngle), 0.0, 1e-9);  // starts where the point projects
      }
    }
  }
}

TEST(ClothoidPairs, PointAtFirstCentreIsDegenerate) {
  Circle a{0, 0, 100}, b{400, 0, 80};
  double qx = 0, qy = 0, tl = 10;
  int side = 1;
  Clo s1, s2;
  Pt p1, p2;
  EXPECT_EQ(kxNative().KX_JCL_S7(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &qx, &qy, &tl, &side, KXT_V7(s1), &p1.x,
                                 &p1.y, &p2.x, &p2.y, KXT_V7(s2)),
            7);
}

TEST(ClothoidPairs, FourClothoidsAndCurveJoinG2) {
  const Circle a{0, 0, 300};
  auto& t = kxNative();
  for (bool s : {true, false}) {
    // The reverse curve reaches a circle far off; the broken-back chain
    // (everything turning alike) one that overlaps the first.
    const Circle b = s ? Circle{900, 100, 250} : Circle{150, 100, 250};
    for (int side : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "S " << s << " side " << side);
      Circle c1 = a, c2 = b;
      double v[5] = {40, 50, 400, 45, 35};
      Clo q[4];
      Curve cv;
      const int code = (s ? t.KX_JCL_SS1 : t.KX_JCL_UU1)(&c1.x, &c1.y, &c1.r, &c2.x, &c2.y, &c2.r, &v[0], &v[1],
                                                         &v[2], &v[3], &v[4], &side, KXT_V7(q[0]), KXT_V7(q[1]),
                                                         KXT_V7(q[2]), KXT_V7(q[3]), KXT_C6(cv));
      ASSERT_EQ(code, 0);
      expectOnCircleG2(startOf(q[0]), a, 1e-9);
      EXPECT_NEAR(startOf(q[0]).k, travel(side) / a.r, 1e-12);
      expectJoinG2(endOf(q[0]), startOf(q[1]), 1e-6);
      const State ce = followCurve(endOf(q[1]), cv, 1e-6);
      EXPECT_NEAR(std::fabs(cv.v[4]), 400, 1e-9);
      EXPECT_NEAR(ce.k, (s ? -1 : 1) * travel(side) / 400, 1e-12);
      EXPECT_NEAR(endOf(q[1]).k, ce.k, 1e-9);
      expectJoinG2(ce, startOf(q[2]), 1e-6);
      expectJoinG2(endOf(q[2]), startOf(q[3]), 1e-6);
      expectOnCircleG2(endOf(q[3]), b, 1e-7);
      EXPECT_NEAR(endOf(q[3]).k, travel(side) / b.r, 1e-12);
      const double want[4] = {40, 50, 45, 35};
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i].v[2], want[i], 1e-12);
    }
  }
}

}  // namespace
