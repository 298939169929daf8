// Closest point on a clothoid or its offset curve against brute force: the
// curve sampled densely by its own quadrature, independent of the library.
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>
#include <native/NativeMarks.h>

using namespace kxntest;

namespace {

// Dense samples of the (offset) curve by marching Simpson steps of the
// tangent angle, independent of the library's evaluation.
struct Dense {
  std::vector<Pt> pts;
  double step = 0.0;
};
Dense denseSamples(const Clo& c, int n) {
  const double L = c.v[2], off = c.v[7];
  const double th0 = std::atan2(c.v[6], c.v[5]);
  const double k0 = curvature(c, 0.0), dk = (curvature(c, L) - k0) / L;
  auto th = [&](double t) { return th0 + t * (k0 + 0.5 * dk * t); };
  Dense d;
  d.step = L / n;
  double x = c.v[3], y = c.v[4];
  for (int i = 0; i <= n; ++i) {
    const double s = L * i / n, a = th(s);
    d.pts.push_back({x + off * std::sin(a), y - off * std::cos(a)});
    if (i == n) break;
    const double s1 = L * (i + 1) / n, m = th(0.5 * (s + s1)), e = th(s1);
    x += (s1 - s) / 6.0 * (std::cos(a) + 4.0 * std::cos(m) + std::cos(e));
    y += (s1 - s) / 6.0 * (std::sin(a) + 4.0 * std::sin(m) + std::sin(e));
  }
  return d;
}

// Points to ask about: a grid over the widened bounding box, points around
// both ends, and points around the centres of curvature of a few stations.
std::vector<Pt> probes(Clo c, const Dense& d) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Pt& p : d.pts) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const double wx = std::max(x1 - x0, 1.0), wy = std::max(y1 - y0, 1.0);
  std::vector<Pt> qs;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j)
      qs.push_back({x0 - 0.3 * wx + 1.6 * wx * i / 8, y0 - 0.3 * wy + 1.6 * wy * j / 8});
  for (double s : {0.0, lengthOf(c)}) {
    const Pt p = pointAt(c, s), t = tangentAt(c, s);
    for (double a : {-2.0, -0.3, 0.0, 0.3, 2.0})
      for (double b : {-0.5, -0.01, 0.01, 0.5}) qs.push_back({p.x + a * t.x - b * t.y, p.y + a * t.y + b * t.x});
  }
  for (double f : {0.0, 0.3, 0.7, 1.0}) {
    double dd = f * lengthOf(c), k, a, r, cx, cy;
    if (kxNative().KX_JCL_F5A(KXT_V8(c), &dd, &k, &a, &r, &cx, &cy) != 0) continue;
    for (double e : {0.0, 1e-3, 0.05})
      for (double g : {0.0, 1.3, 2.9})
        qs.push_back({cx + e * std::abs(r) * std::cos(g), cy + e * std::abs(r) * std::sin(g)});
  }
  return qs;
}

// The closest point must be the global minimum over the curve, and F4's
// distance along the curve must lead back to the same point.
void checkCurve(Clo c, int n = 20000) {
  const Dense d = denseSamples(c, n);
  const double L = c.v[2];
  for (Pt q : probes(c, d)) {
    double brute = 1e300;
    for (const Pt& p : d.pts) brute = std::min(brute, dist(p, q));
    Pt cp;
    ASSERT_EQ(kxNative().KX_JCL_F7(KXT_V8(c), &q.x, &q.y, &cp.x, &cp.y), 0);
    const double got = dist(q, cp);
    // Never worse than the dense samples (a global minimum, not a local one),
    // never better than the curve allows.
    EXPECT_LE(got, brute + 1e-9 * (1.0 + L))
        << c.v[0] << " " << c.v[1] << " " << L << " off " << c.v[7] << " q " << q.x << "," << q.y;
    EXPECT_GE(got, brute - d.step) << c.v[0] << " " << c.v[1];
    // The distance along the curve of that point lands on the same point.
    double along = -1;
    ASSERT_EQ(kxNative().KX_JCL_F4(KXT_V8(c), &q.x, &q.y, &along), 0);
    const Pt back = pointAt(c, along);
    EXPECT_NEAR(back.x, cp.x, 1e-9 * (1.0 + L));
    EXPECT_NEAR(back.y, cp.y, 1e-9 * (1.0 + L));
  }
}

// A spiral out of a tangent to R 300, a compound spiral R 800 to R 250, an
// egg R 50 to R 40, a spiral from a tangent turning by 10 radians.
TEST(ClosestPoint, TypicalCurves) {
  checkCurve(Clo(1e20, 300.0, 120.0, 10, 20, 1, 0));
  checkCurve(Clo(-800.0, 250.0, 150.0, 0, 0, 0.6, 0.8));
  checkCurve(Clo(50.0, 40.0, 25.0, 5, -3, 1, 0));
  checkCurve(Clo(-kxn::kInfiniteRadius, 10.0, 200.0, 0, 0, 0, 1));
}

// Pieces the search walks in equal steps of turning rather than along the
// standard clothoid: a line, circles, nearly circular pieces far from the
// clothoid's origin.
TEST(ClosestPoint, LinesCirclesAndNearlyCircularPieces) {
  checkCurve(Clo(1e20, 1e20, 80.0, 1, 2, 0.6, -0.8));
  checkCurve(Clo(-30.0, 30.0, 150.0, 0, 0, 1, 0));
  checkCurve(Clo(40.0, 40.0, 60.0, 0, 0, 1, 0, 10.0));
  checkCurve(Clo(1000.0, 999.0, 10.0, 2, 2, 1, 0));
  checkCurve(Clo(-60.0, 59.9, 300.0, 0, 0, 0, 1));
}

TEST(ClosestPoint, OffsetCurvesWithCusps) {
  // Offsets beyond the radius on the inner side turn the offset curve back
  // on itself at a cusp; offsets on the outer side stay smooth.
  for (double off : {15.0, -15.0, 30.0, 9.0})
    checkCurve(Clo(1e20, 10.0, 60.0, 3, 4, 1, 0, off));
  for (double off : {60.0, -45.0})
    checkCurve(Clo(-80.0, 25.0, 40.0, 0, 0, 0, 1, off));
}

// A fixed generator, so that every run asks the same questions.
struct ClosestPointLcg {
  uint64_t s;
  double next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (s >> 11) * (1.0 / 9007199254740992.0);
  }
};

// Both senses, inflections, nearly straight and nearly circular pieces,
// turning up to 40 radians, offsets to either side.
TEST(ClosestPoint, RandomCurvesAndOffsets) {
  ClosestPointLcg g{12345};
  for (int i = 0; i < 40; ++i) {
    const double L = 5.0 + 300.0 * g.next();
    auto radius = [&]() { return g.next() < 0.2 ? 1e20 : 5.0 * std::pow(400.0, g.next()); };
    double r1 = radius(), r2 = radius();
    if (g.next() < 0.5) r1 = -r1;
    if (g.next() < 0.3) r2 = -r2;
    if (std::max(1.0 / std::fabs(r1), 1.0 / std::fabs(r2)) * L > 40.0) continue;
    const double a = 6.283 * g.next();
    double off = 0.0;
    if (g.next() < 0.4) off = (g.next() - 0.5) * 40.0;
    SCOPED_TRACE(i);
    checkCurve(Clo(r1, r2, L, 100 * g.next(), 100 * g.next(), std::cos(a), std::sin(a), off));
  }
}

}  // namespace
