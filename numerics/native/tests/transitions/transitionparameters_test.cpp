// Design values of clothoid transitions: checked against the constructions
// they describe (round trips through the transition routines), textbook
// clothoid values and closed forms.
#include "ChainTestUtil.h"

#include <vector>
#include <native/NativeMarks.h>

using namespace kxntest;

namespace {

TEST(TransitionParameters, RadiusRangesPerFamily) {
  double c[6] = {0, 0, 300, 150, 40, 250};
  std::vector<double> buf(20, 0.0);
  ASSERT_EQ(KX_JCL_F18(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], buf.data()), 3);
  const double d = std::hypot(150, 40);
  EXPECT_NEAR(buf[0], 0.5 * (d + 550), 1e-9);  // external: enclosing both
  EXPECT_EQ(buf[1], 1e20);
  EXPECT_NEAR(buf[3], 0.5 * (550 - d), 1e-9);  // internal: inside both
  EXPECT_EQ(buf[4], 0.0);                      // reverse: any radius
  // The family ranges agree; radii inside them give real transitions.
  double lo, hi;
  ASSERT_EQ(KX_JCL_AF01(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &lo, &hi), 0);
  EXPECT_EQ(lo, buf[0]);
  ASSERT_EQ(KX_JCL_EF01(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &lo, &hi), 0);
  EXPECT_EQ(hi, buf[3]);
  // Apart circles: no internal range (a curve inside both needs them to overlap).
  double far[6] = {0, 0, 100, 500, 0, 80};
  EXPECT_EQ(KX_JCL_F18(&far[0], &far[1], &far[2], &far[3], &far[4], &far[5], buf.data()), 2);
  EXPECT_NEAR(buf[0], 340, 1e-9);
  EXPECT_NEAR(buf[2], 160, 1e-9);
  double nested[6] = {0, 0, 300, 10, 0, 100};  // |r1 - r2| > d: none
  EXPECT_EQ(KX_JCL_F18(&nested[0], &nested[1], &nested[2], &nested[3], &nested[4], &nested[5], buf.data()), 0);
  double conc[6] = {0, 0, 300, 0, 0, 100}, bad[6] = {0, 0, -1, 0, 0, 100};
  EXPECT_EQ(KX_JCL_F18(&conc[0], &conc[1], &conc[2], &conc[3], &conc[4], &conc[5], buf.data()), 0);
  EXPECT_EQ(KX_JCL_F18(&bad[0], &bad[1], &bad[2], &bad[3], &bad[4], &bad[5], buf.data()), -1);
}

TEST(TransitionParameters, DistancesRoundTripThroughThePairs) {
  // SF1: the centre distance of clothoid L1, straight T, clothoid L2; S6
  // given that distance must find T again.
  double r1 = 180, r2 = 220, l1 = 50, l2 = 70, t = 90, d = 0;
  ASSERT_EQ(KX_JCL_SF1(&r1, &r2, &l1, &l2, &t, &d), 0);
  double ax = 0, ay = 0, bx = d * std::cos(0.3), by = d * std::sin(0.3);
  int side = 1;
  Clo s1, s2;
  Pt p1, p2;
  ASSERT_EQ(KX_JCL_S6(&ax, &ay, &r1, &l1, &bx, &by, &r2, &l2, &side, KXT_V7(s1), &p1.x, &p1.y, &p2.x, &p2.y,
                      KXT_V7(s2)),
            0);
  EXPECT_NEAR(dist(p1, p2), 90, 1e-6);
  // SF3: the S pair of equal parameter A.
  double A = 100, dd = 0, gap = 0;
  ASSERT_EQ(KX_JCL_SF3(&r1, &r2, &A, &dd, &gap), 0);
  EXPECT_NEAR(gap, dd - r1 - r2, 1e-9);
  double in = A * A / r1, cx2 = dd;
  ASSERT_EQ(KX_JCL_S1(&ax, &ay, &r1, &in, &cx2, &ay, &r2, &side, KXT_V7(s1), KXT_V7(s2)), 0);
  EXPECT_NEAR(s2.v[2], A * A / r2, 1e-6);
  // AF05: the out length of the in-length transition.
  double c[6] = {0, 0, 300, 150, 40, 250}, L1 = 50, rm = 600, sd = 1, o1 = 0, o2 = 0;
  ASSERT_EQ(KX_JCL_AF05(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &L1, &rm, &sd, &o1, &o2), 0);
  int side1 = 1;
  ASSERT_EQ(KX_JCL_A5(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &L1, &rm, &side1, KXT_V7(s1), KXT_V7(s2)), 0);
  EXPECT_EQ(o1, s2.v[2]);
  EXPECT_NEAR(o2 * o2, o1 / (1.0 / 250 - 1.0 / 600), 1e-6);
}

TEST(TransitionParameters, TextbookClothoidValues) {
  // R 100, L 20: the series of the shift p and of the centre's abscissa xm.
  double r = 100, len = 20, a = 0, tau = 0, p = 0, xm = 0;
  ASSERT_EQ(KX_JCL_FRA2(&r, &a, &len, &tau, &p, &xm), 0);
  EXPECT_NEAR(a, std::sqrt(2000.0), 1e-12);
  EXPECT_NEAR(tau, 0.1, 1e-15);
  EXPECT_NEAR(p, 400.0 / 2400 - 160000.0 / 2688e6 + 64e6 / 506880e10, 1e-10);
  EXPECT_NEAR(xm, 10 - 8000.0 / 2.4e6 + 3.2e6 / 34560e8, 1e-9);  // next term about 2e-10
  double l2 = 0, tau2 = 0, p2 = 0, xm2 = 0;
  ASSERT_EQ(KX_JCL_FRA1(&r, &a, &l2, &tau2, &p2, &xm2), 0);
  EXPECT_NEAR(l2, 20, 1e-12);
  EXPECT_NEAR(p2, p, 1e-12);
  double lf = 0, pf = 0;
  ASSERT_EQ(KX_JCL_F40(&r, &a, &lf, &pf), 0);
  EXPECT_NEAR(pf, p, 1e-12);
  // The rule R/3 <= A <= R.
  double r1 = 300, r2 = 90, rm = 600, o[9] = {};
  ASSERT_EQ(KX_JCL_SSF2(&r1, &r2, &rm, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8]), 0);
  EXPECT_NEAR(o[0], 100, 1e-12);
  EXPECT_NEAR(o[2], 100.0 / 3, 1e-12);
  EXPECT_NEAR(o[3], 200, 1e-12);
  EXPECT_NEAR(o[7], 90, 1e-12);
  // A corner of 90 degrees: L1 + (R delta - (L1 + L2) / 2) + L2.
  double x1 = 0, y1 = -200, xi = 0, yi = 0, x2 = 200, y2 = 0, L1 = 20, R = 100, L2 = 30, total = 0;
  ASSERT_EQ(KX_JCL_F17(&x1, &y1, &xi, &yi, &x2, &y2, &L1, &R, &L2, &total), 0);
  EXPECT_NEAR(total, 100 * kPi / 2 + 25, 1e-9);
  double big = 1000;
  EXPECT_EQ(KX_JCL_F17(&x1, &y1, &xi, &yi, &x2, &y2, &big, &R, &L2, &total), 5);
}

TEST(TransitionParameters, EggShiftAndLengthAreInverseAndMatchTheTransition) {
  // A1 builds the egg clothoid between nested circles: its length gives the
  // shift r1 - r2 - d.
  double ax = 0, ay = 0, r1 = 300, bx = 100, by = 30, r2 = 150, v1, v2;
  Clo s1, s2;
  ASSERT_EQ(KX_JCL_A1(&ax, &ay, &r1, &bx, &by, &r2, &v1, &v2, KXT_V7(s1), KXT_V7(s2)), 0);
  double L = s1.v[2], p = 0, back = 0;
  ASSERT_EQ(KX_JCL_FA1(&r1, &r2, &L, &p), 0);
  EXPECT_NEAR(p, 300 - 150 - std::hypot(100, 30), 1e-7);
  ASSERT_EQ(KX_JCL_FA2(&r1, &r2, &back, &p), 0);
  EXPECT_NEAR(back, L, 1e-6);
  double eq = 300;  // equal radii: no egg
  EXPECT_EQ(KX_JCL_FA1(&r1, &eq, &L, &p), 7);
  // A2F: the egg clothoid from a point with that shift.
  double px = 0, py = 400, qx = 0, qy = 0, rx = 0, ry = 0;
  int n = 1;
  Clo s;
  ASSERT_EQ(KX_JCL_A2F(&px, &py, &r1, &qx, &qy, &n, &r2, &p, &rx, &ry, KXT_V7(s)), 0);
  const State st = startOf(s), en = endOf(s);
  EXPECT_NEAR(st.p.y, 300, 1e-9);
  expectOnCircleG2(st, {0, 0, 300}, 1e-9);
  expectOnCircleG2(en, {rx, ry, 150}, 1e-7);
  EXPECT_NEAR(300 - 150 - std::hypot(rx, ry), p, 1e-7);
}

TEST(TransitionParameters, BiclothoidOfRatioEndsOnTheSecondTangent) {
  // Tangent 1: (-300, 0) -> (-100, 0); tangent 2 leaves (0, 0) at 60 degrees.
  double in[8] = {-300, 0, -100, 0, 0, 0, std::cos(kPi / 3), std::sin(kPi / 3)};
  double v = 1.5, w[6] = {}, pts[8] = {};
  ASSERT_EQ(KX_JCL_FB2(&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], &in[7], &v, &w[0], &w[1], &w[2],
                       &w[3], &w[4], &w[5], &pts[0], &pts[1], &pts[2], &pts[3], &pts[4], &pts[5], &pts[6], &pts[7]),
            0);
  EXPECT_NEAR(w[0] / w[1], 1.5, 1e-12);
  EXPECT_EQ(pts[0], -100);
  // First clothoid: straight at P2 to the common radius w[2] (turning left).
  const Clo c1(-kxn::kInfiniteRadius, w[2], w[0], -100, 0, 1, 0);
  const State m = endOf(c1);
  EXPECT_NEAR(m.p.x, pts[2], 1e-6);
  EXPECT_NEAR(m.p.y, pts[3], 1e-6);
  const Clo c2(-w[2], 1e20, w[1], m.p.x, m.p.y, std::cos(m.angle), std::sin(m.angle));
  const State e = endOf(c2);
  EXPECT_NEAR(e.p.x, pts[6], 1e-6);
  EXPECT_NEAR(e.p.y, pts[7], 1e-6);
  EXPECT_NEAR(e.p.y * std::cos(kPi / 3) - e.p.x * std::sin(kPi / 3), 0.0, 1e-6);  // on the second tangent
  EXPECT_NEAR(angDiff(e.angle, kPi / 3), 0.0, 1e-9);
  // Parallel tangents: degenerate.
  double par[8] = {-300, 0, -100, 0, 0, 10, 100, 10};
  EXPECT_EQ(KX_JCL_FB2(&par[0], &par[1], &par[2], &par[3], &par[4], &par[5], &par[6], &par[7], &v, &w[0], &w[1],
                       &w[2], &w[3], &w[4], &w[5], &pts[0], &pts[1], &pts[2], &pts[3], &pts[4], &pts[5], &pts[6],
                       &pts[7]),
            7);
}

TEST(TransitionParameters, CandidateTableRows) {
  double c[6] = {0, 0, 300, 150, 40, 250}, p = 400, q = 1400;
  std::vector<double> table(77, -1.0);
  double o1, o2, o3, o4;
  ASSERT_EQ(KX_JCL_AF04(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &p, &q, table.data(), &o1, &o2, &o3, &o4), 0);
  EXPECT_GE(o1, 1);
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(table[7 * i], 400 + 100 * i, 1e-9);
    if (table[7 * i + 4] > 0) {
      EXPECT_NEAR(table[7 * i + 4], table[7 * i + 1] + table[7 * i + 2], 1e-9);
      EXPECT_GE(table[7 * i + 4], o2);
    }
  }
}

}  // namespace
