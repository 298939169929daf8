// External and internal transitions between two circles, all clothoid and
// curve solutions, and the clothoid through three points; checked by their
// defining properties with an independent evaluation (Simpson quadrature).
#include "ChainTestUtil.h"

#include <vector>

using namespace kxntest;

namespace {

// The centres lie hypot(150, 40), about 155, apart, between the radius difference 50 and the sum
// 550, so the circles cross. External cases below use intermediate radii above 300, internal ones
// radii below 250. Each test copies the circles into locals because the routines take non-const
// pointers.
const Circle kA{0, 0, 300}, kB{150, 40, 250};  // crossing circles

using PairFn = int (*)(double*, double*, double*, double*, double*, double*, double*, double*, int*, KXN_V7,
                       KXN_V7);

// The kind decides what the two inputs v1 and v2 mean: both clothoid lengths for 4, otherwise the
// radius in v2 and in v1 the first length, the second length or the ratio first to second.
struct PairCase {
  const char* name;
  PairFn fn;
  int kind;  // 4 lengths, 5 in+radius, 6 out+radius, 7 ratio+radius
  bool external;
};

TEST(ArcExtInt, ClothoidPairsJoinG2AtTheIntermediateRadius) {
  // The lengths form is given the lengths that a radius form produced and
  // must find that radius again.
  const PairCase cases[] = {
      {"A4", KX_JCL_A4, 4, true},  {"A5", KX_JCL_A5, 5, true},  {"A6", KX_JCL_A6, 6, true},
      {"A7", KX_JCL_A7, 7, true},  {"JCS A5", KX_JCS_A5, 5, true}, {"E4", KX_JCL_E4, 4, false},
      {"E5", KX_JCL_E5, 5, false}, {"E6", KX_JCL_E6, 6, false}, {"E7", KX_JCL_E7, 7, false},
  };
  for (const PairCase& pc : cases) {
    for (int side : {1, 2}) {
      SCOPED_TRACE(testing::Message() << pc.name << " side " << side);
      Circle a = kA, b = kB;
      const double rm = pc.external ? 600 : 120;
      double v1 = pc.kind == 7 ? 0.8 : 50, v2 = rm;
      Clo s1(0, 0, 0, 0, 0, 0, 0), s2 = s1;
      // Solve the radius form with a first length of 50, then pass its second length on as v2.
      // From here v2 is no longer a radius, so the recovered radius is compared with rm.
      if (pc.kind == 4) {
        auto five = pc.external ? KX_JCL_A5 : KX_JCL_E5;
        ASSERT_EQ(five(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &v1, &v2, &side, KXT_V7(s1), KXT_V7(s2)), 0);
        v2 = s2.v[2];
      }
      ASSERT_EQ(pc.fn(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &v1, &v2, &side, KXT_V7(s1), KXT_V7(s2)), 0);
      // Side 1 travels both circles counter-clockwise (positive curvature), side 2 clockwise.
      const double t = side == 2 ? -1 : 1;
      const State st = startOf(s1), j1 = endOf(s1), j2 = startOf(s2), en = endOf(s2);
      expectOnCircleG2(st, kA, 1e-9);
      // The sign needs its own check: reversing the travel flips both curvature and tangent, which
      // leaves the osculating centre where it was, so expectOnCircleG2 accepts either direction.
      EXPECT_NEAR(st.k, t / kA.r, 1e-12);
      expectJoinG2(j1, j2, 1e-6);
      expectOnCircleG2(en, kB, 1e-7);
      EXPECT_NEAR(en.k, t / kB.r, 1e-12);
      // Curvature is linear along a clothoid, so equal signs at both ends and at the join exclude
      // an inflection. Externally it goes 1/300, 1/600, 1/250 and never reaches zero.
      EXPECT_GT(j1.k * t, 0.0);  // turning the same way throughout
      if (pc.kind == 4) {
        EXPECT_NEAR(s1.v[2], 50, 1e-12);
        EXPECT_NEAR(s2.v[2], v2, 1e-12);
      }
      EXPECT_NEAR(1.0 / std::fabs(j1.k), rm, 1e-7 * rm);
      if (pc.kind == 5) { EXPECT_NEAR(s1.v[2], 50, 1e-12); }
      if (pc.kind == 6) { EXPECT_NEAR(s2.v[2], 50, 1e-12); }
      if (pc.kind == 7) { EXPECT_NEAR(s1.v[2] / s2.v[2], 0.8, 1e-12); }
    }
  }
}

TEST(ArcExtInt, ClothoidCurveClothoidJoinsG2) {
  // 500 exceeds both circle radii for the external form, 150 is below both for the internal one.
  for (auto [fn, rm] : {std::pair{&KX_JCL_A8, 500.0}, std::pair{&KX_JCS_A8, 500.0}, std::pair{&KX_JCL_E8, 150.0}}) {
    for (int side : {1, 2}) {
      Circle a = kA, b = kB;
      double l1 = 30, r = rm, l2 = 25;
      Clo s1, s2;
      Curve cv;
      ASSERT_EQ(fn(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &l1, &r, &l2, &side, KXT_V7(s1), KXT_C6(cv), KXT_V7(s2)), 0);
      expectOnCircleG2(startOf(s1), kA, 1e-9);
      // followCurve takes its direction from the clothoid's end and its curvature from the curve
      // block, so the state it returns carries the tangent on to the join with the second
      // clothoid.
      const State ce = followCurve(endOf(s1), cv, 1e-6);
      EXPECT_NEAR(std::fabs(cv.v[4]), rm, 1e-9);
      // Compared separately, since followCurve does not compare the incoming curvature with that
      // of the curve; a jump there would break G2.
      EXPECT_NEAR(endOf(s1).k, ce.k, 1e-9);
      expectJoinG2(ce, startOf(s2), 1e-6);
      expectOnCircleG2(endOf(s2), kB, 1e-7);
      EXPECT_NEAR(s1.v[2], 30, 1e-12);
      EXPECT_NEAR(s2.v[2], 25, 1e-12);
    }
  }
}

// Only the clothoid end can match a circle's curvature. The curve keeps radius 700 or 100 up to
// its own end, so there it can only be tangent (G1).
TEST(ArcExtInt, CurveTouchesTheOtherCircle) {
  struct Case {
    bool clothoidFirst;
    bool external;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    for (int side : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.clothoidFirst << c.external << side);
      Circle a = kA, b = kB;
      const double t = side == 2 ? -1 : 1;
      double len = 40, rm = c.external ? 700 : 100;
      Clo s;
      Curve cv;
      // Not a unit vector, so if the call left it unwritten the cosine and sine comparisons below
      // would fail.
      Pt dir{5, 5};
      int code;
      if (c.clothoidFirst) {
        auto fn = c.external ? KX_JCL_A80 : KX_JCL_E80;
        code = fn(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &len, &rm, &side, KXT_V7(s), KXT_C6(cv), &dir.x, &dir.y);
      } else {
        auto fn = c.external ? KX_JCL_A81 : KX_JCL_E81;
        code = fn(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &len, &rm, &side, KXT_V7(s), KXT_C6(cv));
      }
      ASSERT_EQ(code, 0);
      EXPECT_NEAR(s.v[2], 40, 1e-12);
      EXPECT_NEAR(std::fabs(cv.v[4]), rm, 1e-9);
      if (c.clothoidFirst) {
        expectOnCircleG2(startOf(s), kA, 1e-9);
        EXPECT_NEAR(startOf(s).k, t / kA.r, 1e-12);
        const State ce = followCurve(endOf(s), cv, 1e-6);
        EXPECT_NEAR(ce.k, endOf(s).k, 1e-9);
        expectOnCircleG1(ce, kB, 1e-7);
        EXPECT_NEAR(dir.x, std::cos(ce.angle), 1e-9);
        EXPECT_NEAR(dir.y, std::sin(ce.angle), 1e-9);
      } else {
        // The curve starts touching the first circle and ends where the
        // clothoid starts.
        const State cs{{cv.v[0], cv.v[1]}, startOf(s).angle - (-1.0 / cv.v[4]) * cv.v[5], -1.0 / cv.v[4]};
        // The curve block holds no direction, so cs backs off the turn from the clothoid's start
        // angle: a stored radius of -700 with length 70 turns +0.1, so the curve starts 0.1
        // earlier. Tangency to kA is what tests that angle.
        expectOnCircleG1(cs, kA, 1e-7);
        const State ce = followCurve(cs, cv, 1e-6);
        expectJoinG2(ce, startOf(s), 1e-6);
        expectOnCircleG2(endOf(s), kB, 1e-7);
        EXPECT_NEAR(endOf(s).k, t / kB.r, 1e-12);
      }
    }
  }
}

TEST(ArcExtInt, EveryClothoidCurveSolutionWithinCapacity) {
  Circle a = kA, b = kB;
  double len = 40, rm = 700;
  // Room for ten records of 15 doubles; the capacity passed to the routine counts records, not
  // doubles.
  std::vector<double> buf(15 * 10, 0.0);
  int count = 0, cap = 10;
  ASSERT_EQ(KX_JCL_A83(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &len, &rm, buf.data(), &count, &cap), 0);
  ASSERT_GE(count, 2);
  ASSERT_LE(count, 4);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const double* r = &buf[15 * i];
    Clo s(r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
    expectOnCircleG2(startOf(s), kA, 1e-9);
    Curve cv;
    // Record layout: 0 to 6 the clothoid block, 7 to 10 the curve's start and end, 11 and 12 its
    // centre, 13 the signed radius, 14 the length. Curve has no centre, so those two are skipped
    // here and checked below.
    const double rec[6] = {r[7], r[8], r[9], r[10], r[13], r[14]};
    std::copy(rec, rec + 6, cv.v);
    const State ce = followCurve(endOf(s), cv, 1e-6);
    expectOnCircleG1(ce, kB, 1e-7);
    // The curve continues the clothoid's end curvature, so the osculating centre there must be the
    // stored curve centre.
    const State cc = endOf(s);
    EXPECT_NEAR(centreOf(cc).x, r[11], 1e-6);
    EXPECT_NEAR(centreOf(cc).y, r[12], 1e-6);
  }
  // A capacity of one keeps the first solution only.
  std::vector<double> one(15, 0.0);
  int n1 = 0, cap1 = 1;
  // Reaching the capacity is no error: the status stays 0. The exact comparison below also
  // requires the twin to find the same solution first.
  ASSERT_EQ(KX_JCS_A83(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &len, &rm, one.data(), &n1, &cap1), 0);
  EXPECT_EQ(n1, 1);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(one[i], buf[i]);
}

TEST(ArcExtInt, ClothoidThroughThreePoints) {
  struct Case {
    Pt p1, p2, p3;
  } cases[] = {{{0, 0}, {100, 0}, {80, 20}}, {{10, 5}, {10, -50}, {-30, -90}}, {{0, 0}, {1, 1}, {-5, 40}}};
  for (const Case& c : cases) {
    Pt p1 = c.p1, p2 = c.p2, p3 = c.p3;
    Clo s;
    ASSERT_EQ(KX_JCL_A10(&p1.x, &p1.y, &p2.x, &p2.y, &p3.x, &p3.y, KXT_V7(s)), 0);
    const State st = startOf(s), en = endOf(s);
    EXPECT_NEAR(st.p.x, p1.x, 1e-12);
    EXPECT_NEAR(st.p.y, p1.y, 1e-12);
    // The second point only gives the starting direction; the clothoid need not pass through it.
    // In the first case it leaves (0, 0) along the x axis and ends at (80, 20), short of (100, 0).
    EXPECT_NEAR(angDiff(st.angle, std::atan2(p2.y - p1.y, p2.x - p1.x)), 0.0, 1e-12);
    EXPECT_EQ(st.k, 0.0);
    EXPECT_NEAR(en.p.x, p3.x, 1e-7);
    EXPECT_NEAR(en.p.y, p3.y, 1e-7);
  }
  // Code 7 covers geometry without a solution: no direction when the first two points coincide, no
  // bend when the third lies on their line, no extent when it equals the first. A NaN coordinate
  // gives 6.
  struct Bad {
    Pt p1, p2, p3;
    int code;
  } bad[] = {{{0, 0}, {0, 0}, {5, 5}, 7}, {{0, 0}, {10, 0}, {20, 0}, 7}, {{0, 0}, {10, 0}, {0, 0}, 7},
             {{0, 0}, {10, 0}, {NAN, 1}, 6}};
  for (const Bad& b : bad) {
    Pt p1 = b.p1, p2 = b.p2, p3 = b.p3;
    Clo s;
    EXPECT_EQ(KX_JCS_A10(&p1.x, &p1.y, &p2.x, &p2.y, &p3.x, &p3.y, KXT_V7(s)), b.code);
  }
}

TEST(ArcExtInt, BadAndDegenerateInputGiveCodes) {
  struct Case {
    Circle b;
    double rm;
    int side;
    int code;
  } cases[] = {
      {{0, 0, 250}, 600, 1, 7},     // concentric
      {{150, 40, 250}, 250, 1, 6},  // external radius not above both
      {{150, 40, 250}, NAN, 1, 6},
      {{150, 40, 250}, 600, 0, 6},  // side code
      {{5000, 0, 250}, 600, 1, 5},  // far apart: no same-sense transition
  };
  // In the far-apart case the circles span 300 + 5000 + 250 = 5550 along the centre line, against
  // a diameter of 1200 for the intermediate radius, hence code 5 although each input is valid by
  // itself.
  for (const Case& c : cases) {
    Circle a = kA, b = c.b;
    double in = 40, rm = c.rm;
    int side = c.side;
    Clo s1, s2;
    EXPECT_EQ(KX_JCL_A5(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &in, &rm, &side, KXT_V7(s1), KXT_V7(s2)), c.code);
    // Holds for refused calls too, so the NaN radius must not reach the first block.
    for (double v : s1.v) EXPECT_FALSE(std::isnan(v));
  }
  Circle a = kA, b = kB;
  // Equal to the first circle's radius and above the second's, so the bound is strict.
  double in = 40, rm = 300;  // internal radius not below both
  int side = 1;
  Clo s1, s2;
  EXPECT_EQ(KX_JCL_E5(&a.x, &a.y, &a.r, &b.x, &b.y, &b.r, &in, &rm, &side, KXT_V7(s1), KXT_V7(s2)), 6);
}

}  // namespace
