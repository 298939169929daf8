// Common tangents of circles and clothoids, checked by tangency itself: each
// reported segment touches both curves (distance from a centre equals the
// radius and the radius is perpendicular to the segment; a clothoid point lies
// on the curve and the curve's direction there is parallel to the segment).
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>
#include <native/NativeMarks.h>

using namespace kxntest;

namespace {

struct Seg {
  Pt a, b;
};

struct Found {
  int code = -1;
  std::vector<Seg> segs;
};

Found fromBuffer(int code, const double* buf, int count) {
  Found f;
  f.code = code;
  for (int i = 0; i < count; ++i) f.segs.push_back({{buf[4 * i], buf[4 * i + 1]}, {buf[4 * i + 2], buf[4 * i + 3]}});
  return f;
}

Found circles(double x1, double y1, double r1, double x2, double y2, double r2) {
  double buf[40] = {}, tol = 1e-10;
  int count = 0;
  const int code = kxNative().KX_JCL_RR4(&x1, &y1, &r1, &x2, &y2, &r2, &tol, buf, &count);
  return fromBuffer(code, buf, count);
}

Found circleClothoid(double x, double y, double r, Clo c) {
  double buf[40] = {}, tol = 1e-10;
  int count = 0;
  const int code = kxNative().KX_JCL_RR2(&x, &y, &r, KXT_V7(c), &tol, buf, &count);
  return fromBuffer(code, buf, count);
}

Found clothoids(Clo c1, Clo c2) {
  double buf[40] = {}, tol = 1e-10;
  int count = 0;
  const int code = kxNative().KX_JCL_RR3(KXT_V7(c1), KXT_V7(c2), &tol, buf, &count);
  return fromBuffer(code, buf, count);
}

double cross(Pt u, Pt v) { return u.x * v.y - u.y * v.x; }
Pt sub(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
double len(Pt a) { return std::hypot(a.x, a.y); }

// The segment touches the circle at its end p.
void expectTouchesCircle(Pt p, Pt other, Pt centre, double r) {
  EXPECT_NEAR(dist(p, centre), r, 1e-7 * (1 + r));
  const Pt d = sub(other, p), n = sub(p, centre);
  if (len(d) > 1e-9) {
    EXPECT_NEAR((d.x * n.x + d.y * n.y) / len(d) / r, 0.0, 1e-8);
  }
}

// Tangent angle of a clothoid block at s, from its curvature written out
// independently of the library.
double angleAt(const Clo& c, double s) {
  const double L = c.v[2];
  const double k0 = curvature(c, 0.0), k1 = curvature(c, L);
  return std::atan2(c.v[6], c.v[5]) + k0 * s + 0.5 * (k1 - k0) / L * s * s;
}

// Distance along the clothoid whose Simpson point is nearest to q.
double nearestS(const Clo& c, Pt q) {
  const double L = c.v[2];
  double best = 0, bestD = 1e300;
  for (int i = 0; i <= 400; ++i) {
    const double s = L * i / 400;
    const double d = dist(simpsonPoint(c, s, 200), q);
    if (d < bestD) bestD = d, best = s;
  }
  double lo = std::max(0.0, best - L / 400), hi = std::min(L, best + L / 400);
  for (int it = 0; it < 60; ++it) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (dist(simpsonPoint(c, m1, 400), q) < dist(simpsonPoint(c, m2, 400), q)) hi = m2; else lo = m1;
  }
  return 0.5 * (lo + hi);
}

// The segment touches the clothoid at its end p.
void expectTouchesClothoid(Pt p, Pt other, const Clo& c) {
  const double s = nearestS(c, p);
  EXPECT_NEAR(dist(simpsonPoint(c, s, 400), p), 0.0, 1e-6) << "point not on the clothoid";
  const Pt d = sub(other, p);
  if (len(d) > 1e-6) {
    const double th = angleAt(c, s);
    EXPECT_NEAR(cross({std::cos(th), std::sin(th)}, d) / len(d), 0.0, 1e-6) << "not parallel to the curve";
  }
}

bool containsSeg(const Found& f, Pt a, Pt b, double tol) {
  for (const Seg& s : f.segs)
    if (dist(s.a, a) < tol && dist(s.b, b) < tol) return true;
  return false;
}

// A clothoid moved rigidly so that its point at s2 lies on x with its
// direction there at the angle alpha.
Clo placeClothoid(Clo shape, double s2, Pt x, double alpha) {
  shape.v[3] = 0, shape.v[4] = 0, shape.v[5] = 1, shape.v[6] = 0;
  const Pt q = simpsonPoint(shape, s2);
  const double rot = alpha - angleAt(shape, s2);
  const double c = std::cos(rot), s = std::sin(rot);
  shape.v[3] = x.x - (c * q.x - s * q.y);
  shape.v[4] = x.y - (s * q.x + c * q.y);
  shape.v[5] = c;
  shape.v[6] = s;
  return shape;
}

}  // namespace

TEST(CommonTangents, CirclesCountsByPosition) {
  struct Case {
    double x2, r2;
    int code, count;
  } cases[] = {
      {10, 2, 0, 4},      // apart: two outer, two inner
      {4, 2, 0, 2},       // crossing: outer only
      {5, 2, 0, 3},       // touching outside: the inner pair merges
      {1, 2, 0, 1},       // touching inside
      {0.5, 1, 3, 0},     // nested: none
      {0, 2, 2, 0},       // concentric
      {0, 3, 2, 0},       // same circle
  };
  for (const Case& k : cases) {
    const Found f = circles(0, 0, 3, k.x2, 0, k.r2);
    EXPECT_EQ(f.code, k.code) << k.x2 << " " << k.r2;
    ASSERT_EQ(static_cast<int>(f.segs.size()), k.count) << k.x2 << " " << k.r2;
    for (const Seg& s : f.segs) {
      expectTouchesCircle(s.a, s.b, {0, 0}, 3);
      expectTouchesCircle(s.b, s.a, {k.x2, 0}, k.r2);
    }
  }
}

TEST(CommonTangents, CirclesWorkedOrder) {
  // Equal circles of radius 1 at (0,0) and (4,0): outer tangents y = -1 and
  // y = 1 (right of the centre line first), inner ones through (2,0).
  const Found f = circles(0, 0, 1, 4, 0, 1);
  ASSERT_EQ(f.code, 0);
  ASSERT_EQ(f.segs.size(), 4u);
  EXPECT_NEAR(f.segs[0].a.y, -1, 1e-12);
  EXPECT_NEAR(f.segs[0].b.x, 4, 1e-12);
  EXPECT_NEAR(f.segs[1].a.y, 1, 1e-12);
  EXPECT_NEAR(f.segs[1].a.x, 0, 1e-12);
  for (int i = 2; i < 4; ++i) {
    // Inner tangents cross the centre line at the midpoint (2, 0): touching
    // points at angle acos(1/2) from the line of centres.
    EXPECT_NEAR(f.segs[i].a.x, 0.5, 1e-12);
    EXPECT_NEAR(cross(sub(f.segs[i].b, f.segs[i].a), sub(Pt{2, 0}, f.segs[i].a)), 0.0, 1e-12);
    EXPECT_NEAR(f.segs[i].a.y, -f.segs[i].b.y, 1e-12);
  }
  EXPECT_LT(f.segs[2].a.y, 0);
  EXPECT_GT(f.segs[3].a.y, 0);
}

TEST(CommonTangents, CirclesBadInput) {
  EXPECT_EQ(circles(0, 0, 0, 5, 0, 1).code, 1);
  EXPECT_EQ(circles(0, 0, -1, 5, 0, 1).code, 1);
  EXPECT_EQ(circles(NAN, 0, 1, 5, 0, 1).code, 1);
  EXPECT_EQ(circles(0, 0, 1, INFINITY, 0, 1).code, 1);
}

TEST(CommonTangents, CircleAndClothoidFindsAConstructedTangent) {
  // The tangent line of the clothoid at s = 30; a circle touching that line
  // 40 further on, on either side, must come back with that very tangent.
  const Clo c(1e20, 80.0, 60.0, 5.0, -3.0, 0.6, 0.8);
  const double s0 = 30.0;
  const Pt p = simpsonPoint(c, s0);
  const double th = angleAt(c, s0);
  const Pt t{std::cos(th), std::sin(th)}, left{-t.y, t.x};
  for (int side : {1, -1}) {
    const double r = 7.0;
    const Pt touch{p.x + 40 * t.x, p.y + 40 * t.y};
    const Pt ctr{touch.x + side * r * left.x, touch.y + side * r * left.y};
    const Found f = circleClothoid(ctr.x, ctr.y, r, c);
    ASSERT_EQ(f.code, 0) << side;
    EXPECT_TRUE(containsSeg(f, touch, p, 1e-6)) << side;
    for (const Seg& s : f.segs) {
      expectTouchesCircle(s.a, s.b, ctr, r);
      expectTouchesClothoid(s.b, s.a, c);
    }
  }
}

TEST(CommonTangents, CircleAndClothoidFailures) {
  const Clo c(1e20, 80.0, 60.0);
  // A circle that encloses the whole clothoid: no tangent line of the piece
  // can touch it.
  EXPECT_EQ(circleClothoid(0, 0, 1000, c).code, 3);
  // The circular piece (both radii equal) on the circle itself: the curve
  // runs along the circle.
  const Clo arcPiece(-50.0, 50.0, 40.0, 0.0, 0.0, 1.0, 0.0);
  EXPECT_EQ(circleClothoid(0, 50, 50, arcPiece).code, 2);
  EXPECT_EQ(circleClothoid(0, 0, 0, c).code, 1);
  EXPECT_EQ(circleClothoid(0, 0, 5, Clo(1e20, 80.0, -1.0)).code, 1);
}

TEST(CommonTangents, TwoClothoidsFindAConstructedTangent) {
  const Clo c1(1e20, 60.0, 50.0, 0.0, 0.0, 1.0, 0.0);
  const double s0 = 35.0;
  const Pt p = simpsonPoint(c1, s0);
  const double th = angleAt(c1, s0);
  const Pt t{std::cos(th), std::sin(th)};
  const Pt x{p.x + 80 * t.x, p.y + 80 * t.y};
  // Same and opposite travel, curving either way at the touching point.
  struct Case {
    Clo shape;
    double s2, turn;
  } cases[] = {
      {Clo(1e20, 90.0, 70.0), 40.0, 0.0},
      {Clo(-kxn::kInfiniteRadius, -90.0, 70.0), 25.0, kPi},
      {Clo(200.0, 40.0, 50.0), 20.0, 0.0},
  };
  for (const Case& k : cases) {
    const Clo c2 = placeClothoid(k.shape, k.s2, x, th + k.turn);
    ASSERT_NEAR(dist(simpsonPoint(c2, k.s2), x), 0.0, 1e-9);
    const Found f = clothoids(c1, c2);
    ASSERT_EQ(f.code, 0);
    EXPECT_TRUE(containsSeg(f, p, x, 1e-6)) << k.s2;
    for (const Seg& s : f.segs) {
      expectTouchesClothoid(s.a, s.b, c1);
      expectTouchesClothoid(s.b, s.a, c2);
    }
    // Ordered along the first clothoid.
    for (size_t i = 1; i < f.segs.size(); ++i)
      EXPECT_LE(nearestS(c1, f.segs[i - 1].a), nearestS(c1, f.segs[i].a) + 1e-6);
  }
}

TEST(CommonTangents, TwoClothoidsDegenerateAndNone) {
  const Clo c(1e20, 60.0, 50.0, 3.0, 4.0, 0.0, 1.0);
  EXPECT_EQ(clothoids(c, c).code, 2);
  // A short gentle piece and a copy moved sideways: their tangent
  // directions never coincide at points on a common line.
  const Clo a(1e20, 500.0, 10.0, 0.0, 0.0, 1.0, 0.0);
  const Clo b(1e20, 500.0, 10.0, 0.0, 5.0, 1.0, 0.0);
  EXPECT_EQ(clothoids(a, b).code, 3);
  EXPECT_EQ(clothoids(a, Clo(0.0, 500.0, 10.0)).code, 1);
}

TEST(CommonTangents, FuzzNoNanNoOverrun) {
  uint64_t state = 12345;
  auto rnd = [&](double lo, double hi) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * ((state >> 11) * (1.0 / 9007199254740992.0));
  };
  const double specials[] = {0.0, -0.0, 1e20, -1e20, 1e-300, 1e300, NAN, INFINITY};
  auto pick = [&](double lo, double hi) {
    return rnd(0, 1) < 0.1 ? specials[static_cast<int>(rnd(0, 8)) % 8] : rnd(lo, hi);
  };
  for (int it = 0; it < 300; ++it) {
    double buf[44];
    for (double& v : buf) v = 0.0;
    buf[40] = buf[41] = buf[42] = buf[43] = 77.0;  // guard past the ten records
    int count = 0;
    double tol = 1e-10;
    double v[20];
    for (double& x : v) x = pick(-100, 100);
    v[2] = pick(0, 50), v[5] = pick(0, 50);
    int code;
    switch (it % 3) {
      case 0:
        code = kxNative().KX_JCL_RR4(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tol, buf, &count);
        break;
      case 1:
        v[5] = pick(1, 80);
        code = kxNative().KX_JCL_RR2(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &tol,
                                     buf, &count);
        break;
      default:
        v[2] = pick(1, 80), v[9] = pick(1, 80);
        code = kxNative().KX_JCL_RR3(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                                     &v[11], &v[12], &v[13], &tol, buf, &count);
    }
    EXPECT_GE(code, 0);
    EXPECT_LE(code, 4);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 10);
    EXPECT_EQ(code == 0 || code == 4, count > 0) << it;
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(std::isfinite(buf[i]));
    for (int i = 40; i < 44; ++i) EXPECT_EQ(buf[i], 77.0);
  }
}
