// Clothoid transitions between two circles, checked by their defining
// properties with an independent evaluation (Simpson quadrature of the
// tangent angle): the transition leaves the first circle and reaches the
// second touching each with its curvature (G2), the pieces join G2, and the
// given length and radius are met.
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace kxntest;

namespace {

struct ArcArcState {
  Pt p;
  double angle;
  double k;  // counter-clockwise positive
};

ArcArcState arcarcStateAt(const Clo& c, double s) {
  const double L = c.v[2];
  const double k0 = L > 0 ? curvature(c, 0.0) : (std::fabs(c.v[0]) >= 1e20 ? 0.0 : -1.0 / c.v[0]);
  const double k1 = L > 0 ? curvature(c, L) : k0;
  const double ang = std::atan2(c.v[6], c.v[5]) + k0 * s + (L > 0 ? 0.5 * (k1 - k0) / L * s * s : 0.0);
  const Pt p = s > 0 ? simpsonPoint(c, s) : Pt{c.v[3], c.v[4]};
  return {p, ang, L > 0 ? curvature(c, s) : k0};
}

// Centre of the osculating circle.
Pt centreOf(const ArcArcState& st) {
  const double r = 1.0 / st.k;
  return {st.p.x - r * std::sin(st.angle), st.p.y + r * std::cos(st.angle)};
}

double angDiff(double a, double b) { return std::remainder(a - b, 2 * kPi); }

struct ArcArcCircle {
  double x, y, r;
};

// The state touches the circle with its curvature: same osculating circle.
void expectOnCircle(const ArcArcState& st, const ArcArcCircle& c, double tol) {
  EXPECT_NEAR(std::fabs(1.0 / st.k), c.r, tol * c.r);
  const Pt o = centreOf(st);
  EXPECT_NEAR(o.x, c.x, tol * c.r);
  EXPECT_NEAR(o.y, c.y, tol * c.r);
}

void expectJoin(const ArcArcState& a, const ArcArcState& b, double tol) {
  EXPECT_NEAR(a.p.x, b.p.x, tol);
  EXPECT_NEAR(a.p.y, b.p.y, tol);
  EXPECT_NEAR(angDiff(a.angle, b.angle), 0.0, 1e-9);
  EXPECT_NEAR(a.k, b.k, 1e-9);
}

int callA1(int (*fn)(double*, double*, double*, double*, double*, double*, double*, double*, KXN_V7, KXN_V7),
           ArcArcCircle c1, ArcArcCircle c2, double& v1, double& v2, Clo& s1, Clo& s2) {
  v1 = v2 = 0;
  s1 = Clo(0, 0, 0, 0, 0, 0, 0);
  s2 = s1;
  return fn(&c1.x, &c1.y, &c1.r, &c2.x, &c2.y, &c2.r, &v1, &v2, KXT_V7(s1), KXT_V7(s2));
}

struct A1Case {
  ArcArcCircle c1, c2;
  bool egg;
};

TEST(ArcArcA1, TransitionTouchesBothCirclesG2) {
  const A1Case cases[] = {
      {{0, 0, 300}, {136, 20, 150}, true},       // small circle inside the first
      {{100, -50, 120}, {-165, -40, 400}, true},  // the first inside the second
      {{0, 0, 200}, {600, 300, 150}, false},     // apart: S transition
      {{-30, 40, 80}, {-30, -230, 180}, false},  // apart, nearly touching
  };
  for (const A1Case& tc : cases) {
    SCOPED_TRACE(tc.c1.r);
    double v1, v2;
    Clo s1, s2;
    ASSERT_EQ(callA1(KX_JCL_A1, tc.c1, tc.c2, v1, v2, s1, s2), 0);
    const double L1 = s1.v[2], L2 = s2.v[2];
    ASSERT_GT(L1, 0.0);
    const ArcArcState a = arcarcStateAt(s1, 0.0);
    expectOnCircle(a, tc.c1, 1e-9);
    EXPECT_GT(a.k, 0.0);  // the first circle is travelled counter-clockwise
    const ArcArcState e1 = arcarcStateAt(s1, L1);
    const ArcArcState b = arcarcStateAt(s2, 0.0);
    expectJoin(e1, b, 1e-6);
    const ArcArcState e = arcarcStateAt(s2, L2);
    expectOnCircle(e, tc.c2, 1e-7);
    EXPECT_NEAR(v2, L1 + L2, 1e-9 * v2);
    if (tc.egg) {
      EXPECT_EQ(L2, 0.0);
      EXPECT_GT(e.k, 0.0);
      EXPECT_NEAR(v1 * v1, L1 / std::fabs(1 / tc.c2.r - 1 / tc.c1.r), 1e-9 * L1 * tc.c1.r);
    } else {
      EXPECT_LT(e.k, 0.0);
      EXPECT_NEAR(b.k, 0.0, 1e-12);
      EXPECT_NEAR(L1, v1 * v1 / tc.c1.r, 1e-9 * L1);  // same parameter A on both
      EXPECT_NEAR(L2, v1 * v1 / tc.c2.r, 1e-9 * L2);
    }
  }
}

// A shift of both circles and the JCS twin leave the construction the same.
TEST(ArcArcA1, TranslationInvariantAndTwinAgrees) {
  ArcArcCircle c1{0, 0, 300}, c2{136, 20, 150};
  double v1, v2, w1, w2, x1, x2;
  Clo s1, s2, t1, t2, u1, u2;
  ASSERT_EQ(callA1(KX_JCL_A1, c1, c2, v1, v2, s1, s2), 0);
  ASSERT_EQ(callA1(KX_JCS_A1, c1, c2, w1, w2, t1, t2), 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s1.v[i], t1.v[i]);
  EXPECT_EQ(v1, w1);
  ASSERT_EQ(callA1(KX_JCL_A1, {1000, -500, 300}, {1136, -480, 150}, x1, x2, u1, u2), 0);
  EXPECT_NEAR(x1, v1, 1e-7 * v1);
  EXPECT_NEAR(u1.v[3] - 1000, s1.v[3], 1e-6);
  EXPECT_NEAR(u1.v[4] + 500, s1.v[4], 1e-6);
}

TEST(ArcArcA1, DegenerateAndBadInputGiveCodes) {
  struct Bad {
    ArcArcCircle c1, c2;
    int code;
  } cases[] = {
      {{0, 0, 100}, {0, 0, 50}, 7},          // concentric
      {{0, 0, 100}, {1e-12, 0, 50}, 7},      // concentric within rounding
      {{0, 0, 100}, {50, 0, 50}, 7},         // touching inside
      {{0, 0, 100}, {150, 0, 50}, 7},        // touching outside
      {{0, 0, 100}, {120, 0, 50}, 7},        // crossing
      {{0, 0, 100}, {300, 0, 100}, 0},       // apart, equal radii: fine
      {{0, 0, 0}, {300, 0, 100}, 6},
      {{0, 0, -5}, {300, 0, 100}, 6},
      {{0, NAN, 10}, {300, 0, 100}, 6},
      {{0, 0, 10}, {INFINITY, 0, 100}, 6},
  };
  for (const Bad& b : cases) {
    double v1 = 0, v2 = 0;
    Clo s1, s2;
    EXPECT_EQ(callA1(KX_JCL_A1, b.c1, b.c2, v1, v2, s1, s2), b.code) << b.c1.r << " " << b.c2.x;
  }
}

int callPoint(int (*fn)(double*, double*, double*, double*, double*, int*, double*, double*, double*, double*,
                        double*, KXN_V7),
              ArcArcCircle fixed, Pt p, int flag, double r2, double len, double& result, Pt& centre, Clo& s) {
  result = 0;
  centre = {0, 0};
  s = Clo(0, 0, 0, 0, 0, 0, 0);
  return fn(&fixed.x, &fixed.y, &fixed.r, &p.x, &p.y, &flag, &r2, &len, &result, &centre.x, &centre.y, KXT_V7(s));
}

TEST(ArcArcPoint, StartAndEndVariantsMeetPointLengthAndRadius) {
  const ArcArcCircle fixed{50, -20, 250};
  const Pt p{50 + 250 * std::cos(0.7), -20 + 250 * std::sin(0.7)};
  const Pt off{50 + 260 * std::cos(0.7), -20 + 260 * std::sin(0.7)};  // projected onto the circle
  const double r2 = 120, len = 80;
  for (int flag = 0; flag < 4; ++flag) {
    for (Pt q : {p, off}) {
      SCOPED_TRACE(flag);
      const double travel = (flag & 1) ? -1 : 1;
      const double kOther = ((flag & 2) ? -travel : travel) / r2;
      double a;
      Pt nc;
      Clo s;
      // Start: leaves the fixed circle at the point, ends on a circle of r2.
      ASSERT_EQ(callPoint(KX_JCL_A2, fixed, q, flag, r2, len, a, nc, s), 0);
      EXPECT_NEAR(s.v[2], len, 1e-12);
      const ArcArcState st = arcarcStateAt(s, 0.0);
      EXPECT_NEAR(st.p.x, p.x, 1e-9);
      EXPECT_NEAR(st.p.y, p.y, 1e-9);
      expectOnCircle(st, fixed, 1e-9);
      EXPECT_NEAR(st.k, travel / fixed.r, 1e-12);
      const ArcArcState en = arcarcStateAt(s, len);
      EXPECT_NEAR(en.k, kOther, 1e-12);
      expectOnCircle(en, {nc.x, nc.y, r2}, 1e-7);
      EXPECT_NEAR(a * a, len / std::fabs(kOther - travel / fixed.r), 1e-9 * a * a);
      // End: reaches the fixed circle at the point, starts on a circle of r2.
      ASSERT_EQ(callPoint(KX_JCL_A3, fixed, q, flag, r2, len, a, nc, s), 0);
      EXPECT_NEAR(s.v[2], len, 1e-12);
      const ArcArcState e3 = arcarcStateAt(s, len);
      EXPECT_NEAR(e3.p.x, p.x, 1e-6);
      EXPECT_NEAR(e3.p.y, p.y, 1e-6);
      EXPECT_NEAR(e3.k, travel / fixed.r, 1e-12);
      expectOnCircle(e3, fixed, 1e-7);
      const ArcArcState s3 = arcarcStateAt(s, 0.0);
      EXPECT_NEAR(s3.k, kOther, 1e-12);
      expectOnCircle(s3, {nc.x, nc.y, r2}, 1e-9);
    }
  }
}

TEST(ArcArcPoint, TwinsAgreeAndBadInputGivesCodes) {
  const ArcArcCircle fixed{0, 0, 100};
  double a, b;
  Pt n1, n2;
  Clo s, t;
  ASSERT_EQ(callPoint(KX_JCL_A3, fixed, {0, 100}, 1, 60, 30, a, n1, s), 0);
  ASSERT_EQ(callPoint(KX_JCS_A3, fixed, {0, 100}, 1, 60, 30, b, n2, t), 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(n1.x, n2.x);
  ASSERT_EQ(callPoint(KX_JCS_A2, fixed, {0, 100}, 1, 60, 30, b, n2, t), 0);
  ASSERT_EQ(callPoint(KX_JCL_A2, fixed, {0, 100}, 1, 60, 30, a, n1, s), 0);
  EXPECT_EQ(n1.y, n2.y);
  struct Bad {
    Pt p;
    int flag;
    double r2, len;
    int code;
  } cases[] = {
      {{0, 0}, 0, 60, 30, 7},       // point at the centre
      {{0, 100}, 0, 100, 30, 7},    // compound between equal radii
      {{0, 100}, 2, 100, 30, 0},    // S between equal radii: fine
      {{0, 100}, 4, 60, 30, 6},     // flag out of range
      {{0, 100}, -1, 60, 30, 6},
      {{0, 100}, 0, 0, 30, 6},
      {{0, 100}, 0, 60, 0, 6},
      {{0, 100}, 0, 60, -3, 6},
      {{NAN, 100}, 0, 60, 30, 6},
      {{0, 100}, 0, 60, 1e6, 5},    // winds round
  };
  for (const Bad& bc : cases)
    for (auto fn : {KX_JCL_A2, KX_JCL_A3})
      EXPECT_EQ(callPoint(fn, fixed, bc.p, bc.flag, bc.r2, bc.len, a, n1, s), bc.code) << bc.p.x << bc.flag;
}

// Random and near-degenerate input: a status from the documented set, and on
// success only finite values that still touch the given circle.
TEST(ArcArcFuzz, RandomInputNeverNaNOrHangs) {
  uint64_t seed = 0x9e3779b97f4a7c15ull;
  auto rnd = [&]() {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return (seed >> 11) * (1.0 / 9007199254740992.0);
  };
  const double specials[] = {0.0, 1e-300, 1e-12, 1.0, 1e15, 1e19, 1e300, -1.0, NAN, INFINITY};
  auto pick = [&](double scale) {
    const double u = rnd();
    if (u < 0.1) return specials[static_cast<int>(rnd() * 10) % 10];
    return (rnd() * 2 - 1) * scale;
  };
  int solved = 0;
  for (int i = 0; i < 3000; ++i) {
    ArcArcCircle c1{pick(500), pick(500), std::fabs(pick(400))};
    ArcArcCircle c2{c1.x + pick(30), c1.y + pick(30), std::fabs(pick(400))};
    if (i % 3 == 0) c2 = {c1.x + pick(1e-9), c1.y, c1.r * 0.5};  // nearly concentric
    double v1, v2;
    Clo s1, s2;
    const int code = callA1(KX_JCL_A1, c1, c2, v1, v2, s1, s2);
    ASSERT_TRUE(code == 0 || code == 5 || code == 6 || code == 7) << code;
    if (code == 0) {
      for (double v : s1.v) ASSERT_TRUE(std::isfinite(v));
      for (double v : s2.v) ASSERT_TRUE(std::isfinite(v));
      ASSERT_TRUE(std::isfinite(v1) && std::isfinite(v2));
      const double d = std::hypot(s1.v[3] - c1.x, s1.v[4] - c1.y);
      EXPECT_NEAR(d, c1.r, 1e-6 * (c1.r + std::hypot(c1.x, c1.y)));
      const ArcArcState e = arcarcStateAt(s2, s2.v[2]);
      const Pt o = centreOf(e);
      EXPECT_NEAR(std::hypot(o.x - c2.x, o.y - c2.y), 0.0, 1e-6 * (c1.r + c2.r + std::hypot(c1.x, c1.y)));
      ++solved;
    }
    double a;
    Pt nc;
    Clo s;
    const int flag = static_cast<int>(rnd() * 6) - 1;
    for (auto fn : {KX_JCL_A2, KX_JCL_A3}) {
      const int c = callPoint(fn, c1, {pick(600), pick(600)}, flag, std::fabs(pick(400)), pick(300), a, nc, s);
      ASSERT_TRUE(c == 0 || c == 5 || c == 6 || c == 7) << c;
      if (c == 0) {
        for (double v : s.v) ASSERT_TRUE(std::isfinite(v));
        ASSERT_TRUE(std::isfinite(a) && std::isfinite(nc.x) && std::isfinite(nc.y));
      }
    }
  }
  EXPECT_GT(solved, 100);  // the loop reaches real transitions, not only refusals
}

}  // namespace
