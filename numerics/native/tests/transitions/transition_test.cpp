// Clothoid-arc-clothoid transitions: tangency to both tangents, G2 at every
// join, the arc's centre at R from both its ends, and the variants agreeing
// with each other; tangent-circle clothoids.
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

using namespace kxntest;

namespace {

struct TransitionCorner {
  double p[6];
};
TransitionCorner transitionCorner(double deflectionDeg, double len1 = 400.0, double len2 = 400.0) {
  const double a = deflectionDeg * kPi / 180.0;
  return {{100.0 - len1, 0.0, 100.0, 0.0, 100.0 + len2 * std::cos(a), len2 * std::sin(a)}};
}
#define KXT_CORNER(k) &k.p[0], &k.p[1], &k.p[2], &k.p[3], &k.p[4], &k.p[5]

struct Out {
  double R = 0, ox = 0, oy = 0, t1x = 0, t1y = 0, t2x = 0, t2y = 0, x1 = 0, x2 = 0, x3 = 0;
  Clo entry, exit;
};
#define KXT_OUTS(o)                                                                                               \
  &o.ox, &o.oy, &o.t1x, &o.t1y, &o.t2x, &o.t2y, &o.x1, KXT_V7(o.entry), &o.x2, KXT_V7(o.exit), &o.x3

int byLengths(TransitionCorner k, double L1, double L2, double R, Out& o, bool reverse = false) {
  o.R = R;
  auto f = reverse ? kxNative().KX_JCL_D1S : kxNative().KX_JCL_D1;
  const int st = f(KXT_CORNER(k), &L1, &L2, &o.R, KXT_OUTS(o));
  o.entry.v[7] = o.exit.v[7] = 0;
  return st;
}

void checkTransition(const TransitionCorner& k, const Out& o) {
  const double ang = std::atan2(k.p[5] - k.p[3], k.p[4] - k.p[2]);
  const double R = std::fabs(o.R);
  // Entry: on the first tangent, along it, straight start.
  EXPECT_NEAR(o.entry.v[4], 0.0, 1e-9);
  EXPECT_NEAR(o.entry.v[5], 1.0, 1e-12);
  // Entry end = T1 with radius R (G2), direction perpendicular to O - T1.
  const Pt e1 = o.entry.v[2] > 0 ? pointAt(o.entry, o.entry.v[2]) : Pt{o.entry.v[3], o.entry.v[4]};
  EXPECT_NEAR(e1.x, o.t1x, 1e-9);
  EXPECT_NEAR(e1.y, o.t1y, 1e-9);
  EXPECT_NEAR(dist({o.t1x, o.t1y}, {o.ox, o.oy}), R, 1e-9 * R);
  EXPECT_NEAR(dist({o.t2x, o.t2y}, {o.ox, o.oy}), R, 1e-9 * R);
  if (o.entry.v[2] > 0) {
    EXPECT_NEAR(radiusAt(o.entry, o.entry.v[2]), o.R, 1e-9 * R);
    const Pt t = tangentAt(o.entry, o.entry.v[2]);
    EXPECT_NEAR(t.x * (o.t1x - o.ox) + t.y * (o.t1y - o.oy), 0.0, 1e-9 * R);
  }
  // Exit starts at T2 with radius R and ends on the second tangent, along it.
  EXPECT_NEAR(o.exit.v[3], o.t2x, 1e-12);
  EXPECT_NEAR(o.exit.v[4], o.t2y, 1e-12);
  if (o.exit.v[2] > 0) {
    EXPECT_NEAR(radiusAt(o.exit, 0.0), o.R, 1e-9 * R);
    const Pt e = pointAt(o.exit, o.exit.v[2]), t = tangentAt(o.exit, o.exit.v[2]);
    EXPECT_NEAR((e.x - k.p[2]) * std::sin(ang) - (e.y - k.p[3]) * std::cos(ang), 0.0, 1e-9);
    EXPECT_NEAR(t.x, std::cos(ang), 1e-12);
    EXPECT_NEAR(t.y, std::sin(ang), 1e-12);
    EXPECT_EQ(std::fabs(radiusAt(o.exit, o.exit.v[2])), 1e20);
  }
  EXPECT_NEAR(o.exit.v[5] * (o.t2x - o.ox) + o.exit.v[6] * (o.t2y - o.oy), 0.0, 1e-9 * R);
}

TEST(Transition, ByLengthsJoinsWithG2) {
  struct Case {
    double deg, L1, L2, R;
  } cases[] = {{45, 60, 60, 200}, {-45, 60, 90, 200}, {100, 40, 0, 80}, {-20, 0, 0, 500}, {150, 30, 50, 40}};
  for (const Case& c : cases) {
    TransitionCorner k = transitionCorner(c.deg);
    Out o;
    ASSERT_EQ(byLengths(k, c.L1, c.L2, c.R, o), 0) << c.deg;
    checkTransition(k, o);
    EXPECT_EQ(o.R > 0, c.deg < 0);  // clockwise turn: positive radius
    EXPECT_DOUBLE_EQ(o.entry.v[2], c.L1);
    EXPECT_DOUBLE_EQ(o.exit.v[2], c.L2);
  }
}

TEST(Transition, NoSpiralsIsTheCircularFillet) {
  // Centre at |R| from both lines, tangent length |R| tan(delta / 2).
  TransitionCorner k = transitionCorner(60.0);
  Out o;
  ASSERT_EQ(byLengths(k, 0, 0, 50.0, o), 0);
  const double t = 50.0 * std::tan(30.0 * kPi / 180.0);
  EXPECT_NEAR(o.t1x, 100.0 - t, 1e-9);
  EXPECT_NEAR(o.t1y, 0.0, 1e-9);
  EXPECT_NEAR(o.oy, 50.0, 1e-9);
  EXPECT_NEAR(dist({o.t2x, o.t2y}, {100, 0}), t, 1e-9);
}

TEST(Transition, CentreAndPointFormsAgreeWithTheLengthForm) {
  TransitionCorner k = transitionCorner(50.0);
  Out ref;
  ASSERT_EQ(byLengths(k, 50, 80, 150, ref), 0);
  // Radius and centre give back the lengths.
  Out c;
  c.R = 150;
  c.ox = ref.ox;
  c.oy = ref.oy;
  ASSERT_EQ(kxNative().KX_JCL_D2(KXT_CORNER(k), &c.R, KXT_OUTS(c)), 0);
  EXPECT_NEAR(c.entry.v[2], 50.0, 1e-7);
  EXPECT_NEAR(c.exit.v[2], 80.0, 1e-7);
  // The entry's start with the ratios L / R gives back the radius.
  Out p;
  double qx = ref.entry.v[3], qy = ref.entry.v[4], a = 50.0 / 150, b = 80.0 / 150, one = 1.0;
  ASSERT_EQ(kxNative().KX_JCL_D3(KXT_CORNER(k), &qx, &qy, &a, &b, &one, &p.ox, &p.oy, &p.t1x, &p.t1y, &p.t2x,
                                 &p.t2y, &p.x1, &p.R, KXT_V7(p.entry), &p.x2, KXT_V7(p.exit), &p.x3),
            0);
  EXPECT_NEAR(std::fabs(p.R), 150.0, 1e-9);
  const Pt end = pointAt(ref.exit, ref.exit.v[2]);
  double ex = end.x, ey = end.y;
  Out q;
  ASSERT_EQ(kxNative().KX_JCL_D4(KXT_CORNER(k), &ex, &ey, &a, &b, &one, &q.ox, &q.oy, &q.t1x, &q.t1y, &q.t2x,
                                 &q.t2y, &q.x1, &q.R, KXT_V7(q.entry), &q.x2, KXT_V7(q.exit), &q.x3),
            0);
  EXPECT_NEAR(std::fabs(q.R), 150.0, 1e-9);
  EXPECT_NEAR(q.ox, ref.ox, 1e-8);
  EXPECT_NEAR(q.oy, ref.oy, 1e-8);
}

TEST(Transition, ReverseWorksTheCornerFromTheOtherSide) {
  TransitionCorner k = transitionCorner(70.0);
  TransitionCorner flipped{{k.p[4], k.p[5], k.p[2], k.p[3], k.p[0], k.p[1]}};
  Out r, f;
  ASSERT_EQ(byLengths(k, 40, 90, 120, r, true), 0);
  ASSERT_EQ(byLengths(flipped, 40, 90, 120, f), 0);
  EXPECT_DOUBLE_EQ(r.ox, f.ox);
  EXPECT_DOUBLE_EQ(r.oy, f.oy);
  EXPECT_DOUBLE_EQ(r.R, f.R);
  EXPECT_GT(r.R, 0.0);  // from P2 back to P1 the turn is clockwise
}

TEST(Transition, StatusesForOverrunsOverlapsAndBadInput) {
  Out o;
  EXPECT_EQ(byLengths(transitionCorner(45, 50, 400), 60, 60, 200, o), 1);
  EXPECT_EQ(byLengths(transitionCorner(45, 400, 50), 60, 60, 200, o), 2);
  EXPECT_EQ(byLengths(transitionCorner(45, 50, 50), 60, 60, 200, o), 3);
  // Spirals turning more than the corner: no room for the arc.
  EXPECT_EQ(byLengths(transitionCorner(10), 200, 200, 200, o), 4);
  EXPECT_EQ(byLengths(transitionCorner(0), 10, 10, 200, o), 7);
  EXPECT_EQ(byLengths(transitionCorner(30), 10, 10, 0.0, o), 6);
  // A centre outside the corner has no solution.
  TransitionCorner k = transitionCorner(50.0);
  Out c;
  c.R = 100;
  c.ox = 0;
  c.oy = -50;
  EXPECT_EQ(kxNative().KX_JCL_D2(KXT_CORNER(k), &c.R, KXT_OUTS(c)), 5);
}

TEST(TangentCircle, LengthRadiusCentreMeetsTheCircle) {
  double p1x = 0, p1y = 0, p2x = 100, p2y = 0, L = 40, R = 60, cx = 50, cy = 70;
  double x[4], ux = 0, uy = 0, vx = 0, vy = 0;
  Clo s;
  ASSERT_EQ(kxNative().KX_JCL_R4(&p1x, &p1y, &p2x, &p2y, &L, &R, &cx, &cy, &x[0], &x[1], &x[2], &x[3], KXT_V7(s),
                                 &ux, &uy, &vx, &vy),
            0);
  s.v[7] = 0;
  EXPECT_NEAR(cx, 50.0, 1e-12);                       // the centre keeps its foot
  EXPECT_NEAR(cy, 60.0 + x[0], 1e-12);                // at R + p from the tangent
  EXPECT_NEAR(uy, 0.0, 1e-12);                        // starts on the tangent
  const Pt e = pointAt(s, 40.0);
  EXPECT_NEAR(e.x, vx, 1e-9);
  EXPECT_NEAR(e.y, vy, 1e-9);
  EXPECT_NEAR(dist(e, {cx, cy}), 60.0, 1e-9);        // ends on the circle
  EXPECT_NEAR(radiusAt(s, 40.0), -60.0, 1e-9);       // turning left, towards the centre
  const Pt t = tangentAt(s, 40.0);
  EXPECT_NEAR(t.x * (e.x - cx) + t.y * (e.y - cy), 0.0, 1e-9);  // tangent to the circle
}

TEST(TangentCircle, LengthRadiusFromStartPoint) {
  double p1x = 0, p1y = 0, p2x = 0, p2y = 100, sx = 3, sy = 20, L = 30, R = 90, ux = 10, uy = 50;
  double x[4];
  Clo s;
  ASSERT_EQ(kxNative().KX_JCL_R1(&p1x, &p1y, &p2x, &p2y, &sx, &sy, &L, &R, &ux, &uy, &x[0], &x[1], &x[2], &x[3],
                                 KXT_V7(s)),
            0);
  s.v[7] = 0;
  EXPECT_NEAR(s.v[3], 0.0, 1e-12);  // S projected onto the tangent
  EXPECT_NEAR(s.v[4], 20.0, 1e-12);
  EXPECT_GT(s.v[0], 0.0);           // U on the right of the upward line: clockwise
  const Pt e = pointAt(s, 30.0);
  EXPECT_NEAR(e.x, ux, 1e-9);
  EXPECT_NEAR(e.y, uy, 1e-9);
  EXPECT_NEAR(dist(e, {x[0], x[1]}), 90.0, 1e-9);
  double onLine = 0;
  EXPECT_NE(kxNative().KX_JCL_R1(&p1x, &p1y, &p2x, &p2y, &sx, &sy, &L, &R, &onLine, &onLine, &x[0], &x[1], &x[2],
                                 &x[3], KXT_V7(s)),
            0);
}

}  // namespace
