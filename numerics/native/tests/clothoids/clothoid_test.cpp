// The clothoid routines against independent oracles: Fresnel positions,
// Simpson quadrature, curvature linear in length, round trips, brute force.
#include "NativeTestUtil.h"

#include <native/Fresnel.h>
#include <native/NativeMarks.h>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using namespace kxntest;

namespace {

// A representative set: entry and exit spirals both senses, a compound
// piece, an S piece (inflection), a long curling one.
std::vector<Clo> samples() {
  return {
      Clo(1e20, 200.0, 80.0, 10.0, -5.0, 1.0, 0.0),           // straight to R200, clockwise
      Clo(-kxn::kInfiniteRadius, 150.0, 60.0, -3.0, 4.0, 0.6, 0.8),            // counter-clockwise
      Clo(300.0, 1e20, 90.0, 0.0, 0.0, 0.0, 1.0),              // exit spiral, clockwise
      Clo(-400.0, 100.0, 120.0, 5.0, 5.0, -1.0, 0.0),          // compound, counter-clockwise
      Clo(250.0, -250.0, 100.0, 0.0, 0.0, 1.0, 1.0),           // S piece through zero curvature
      Clo(1e20, 5.0, 60.0, 0.0, 0.0, 1.0, 0.0),                // curls several times
      Clo(1000.0, 999.0, 10.0, 2.0, 2.0, 1.0, 0.0),            // almost a circle
  };
}

TEST(Fresnel, SymmetryAndLimits) {
  double c, s, cn, sn;
  for (double x : {0.3, 1.0, 2.7, 11.9, 12.1, 500.0}) {
    kxn::fresnelCS(x, c, s);
    kxn::fresnelCS(-x, cn, sn);
    EXPECT_EQ(c, -cn);
    EXPECT_EQ(s, -sn);
  }
  kxn::fresnelCS(1e12, c, s);
  EXPECT_NEAR(c, 0.5, 1e-12);
  EXPECT_NEAR(s, 0.5, 1e-12);
  kxn::fresnelCS(INFINITY, c, s);
  EXPECT_EQ(c, 0.5);
  EXPECT_EQ(s, 0.5);
}

TEST(Fresnel, DerivativeIsTheKernel) {
  // d/dx C = cos(pi x^2 / 2), d/dx S = sin(pi x^2 / 2): central differences
  // across every range of the evaluation, including the breaks.
  for (double x : {0.2, 0.99, 1.01, 1.49, 1.51, 2.24, 2.26, 3.49, 3.51, 5.9, 6.1, 11.9, 12.1, 30.0}) {
    const double h = 1e-6;
    double c1, s1, c0, s0;
    kxn::fresnelCS(x + h, c1, s1);
    kxn::fresnelCS(x - h, c0, s0);
    EXPECT_NEAR((c1 - c0) / (2 * h), std::cos(kPi * x * x / 2), 2e-8) << x;
    EXPECT_NEAR((s1 - s0) / (2 * h), std::sin(kPi * x * x / 2), 2e-8) << x;
  }
}

TEST(Clothoid, StandardSpiralMatchesFresnelPositions) {
  // From a straight start: x = A sqrt(pi) C(s / (A sqrt(pi))), y likewise
  // with S; a counter-clockwise spiral of parameter A = sqrt(R L).
  const double R = 120.0, L = 70.0, A = std::sqrt(R * L), k = A * std::sqrt(kPi);
  Clo c(-kxn::kInfiniteRadius, R, L);
  for (double s : {0.0, 1.0, 17.5, 35.0, 69.0, 70.0}) {
    double fc, fs;
    kxn::fresnelCS(s / k, fc, fs);
    const Pt p = pointAt(c, s);
    EXPECT_NEAR(p.x, k * fc, 1e-12 * L) << s;
    EXPECT_NEAR(p.y, k * fs, 1e-12 * L) << s;
  }
  // The clockwise twin is its mirror image.
  Clo cw(1e20, R, L);
  const Pt a = pointAt(c, 50.0), b = pointAt(cw, 50.0);
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, -b.y, 1e-12);
}

TEST(Clothoid, PositionsMatchQuadrature) {
  for (const Clo& c : samples()) {
    for (double f : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      const double s = f * c.v[2];
      const Pt p = pointAt(c, s), q = simpsonPoint(c, s);
      EXPECT_NEAR(p.x, q.x, 1e-9 * (1 + c.v[2])) << c.v[0] << " " << c.v[1] << " s=" << s;
      EXPECT_NEAR(p.y, q.y, 1e-9 * (1 + c.v[2])) << c.v[0] << " " << c.v[1] << " s=" << s;
    }
  }
}

TEST(Clothoid, PointAtDistanceOnRandomCurves) {
  // Curves of every kind (straight or curved starts, both senses, every
  // direction, up to a few turns), asked anywhere from one length before
  // the start to one after the end. Against Simpson on the tangent angle,
  // and against the offset route with an offset too small to move a point,
  // which takes the evaluation apart from the one-step map of a curve
  // without offset.
  std::mt19937_64 gen(20261215);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  auto radius = [&](bool straightAllowed) {
    const double r = std::exp(std::log(8.0) + u(gen) * std::log(5000.0 / 8.0));
    const double sign = u(gen) < 0.5 ? -1.0 : 1.0;
    return straightAllowed && u(gen) < 0.3 ? sign * 1e20 : sign * r;
  };
  for (int i = 0; i < 120; ++i) {
    const double r1 = radius(true), r2 = radius(false), len = 5.0 + 150.0 * u(gen);
    const double angle = 2.0 * kPi * u(gen);
    Clo c(r1, r2, len, -500.0 + 1000.0 * u(gen), -500.0 + 1000.0 * u(gen), std::cos(angle), std::sin(angle));
    Clo tiny = c;
    tiny.v[7] = 1e-200;
    for (double f : {-1.0, -0.3, 0.0, 0.4, 1.0, 1.7, 2.0}) {
      double s = f * len, x, y, xt, yt;
      if (kxNative().KX_JCL_F3(KXT_V8(c), &s, &x, &y) != 0) continue;  // beyond the turning limit
      ASSERT_EQ(kxNative().KX_JCL_F3(KXT_V8(tiny), &s, &xt, &yt), 0);
      const double scale = 1.0 + len + 500.0;
      EXPECT_NEAR(x, xt, 4e-14 * scale) << i << " f " << f;
      EXPECT_NEAR(y, yt, 4e-14 * scale) << i << " f " << f;
      const Pt q = simpsonPoint(c, s, 20000);
      EXPECT_NEAR(x, q.x, 1e-9 * (1 + len)) << i << " f " << f;
      EXPECT_NEAR(y, q.y, 1e-9 * (1 + len)) << i << " f " << f;
    }
    // Beyond the admitted distances, and NaN: refused by both routes, the
    // outputs untouched.
    for (double s : {-1.001 * len, 2.001 * len, double(NAN)}) {
      double x = 7.0, y = 7.0;
      if (kxNative().KX_JCL_F3(KXT_V8(c), &s, &x, &y) == -1) continue;  // beyond the turning limit
      EXPECT_EQ(kxNative().KX_JCL_F3(KXT_V8(c), &s, &x, &y), -3) << i << " s " << s;
      EXPECT_EQ(kxNative().KX_JCL_F3(KXT_V8(tiny), &s, &x, &y), -3) << i << " s " << s;
      EXPECT_EQ(x, 7.0);
    }
  }
}

TEST(Clothoid, CurvatureLinearInLengthAndTangentIsDerivative) {
  for (const Clo& c : samples()) {
    const double L = c.v[2];
    for (double f : {0.0, 0.3, 0.6, 1.0}) {
      const double s = f * L;
      const double r = radiusAt(c, s);
      const double expectCw = -curvature(c, s);  // clockwise positive
      if (std::fabs(expectCw) < 1e-15)
        EXPECT_EQ(std::fabs(r), 1e20);
      else
        EXPECT_NEAR(1.0 / r, expectCw, 1e-12 * (1 + std::fabs(expectCw))) << c.v[0] << " s=" << s;
      // The unit tangent is the derivative of the position.
      const double h = 1e-5;
      const Pt a = pointAt(c, std::max(0.0, s - h)), b = pointAt(c, std::min(L, s + h));
      const double span = std::min(L, s + h) - std::max(0.0, s - h);
      const Pt t = tangentAt(c, s);
      EXPECT_NEAR(t.x, (b.x - a.x) / span, 1e-6);
      EXPECT_NEAR(t.y, (b.y - a.y) / span, 1e-6);
      EXPECT_NEAR(std::hypot(t.x, t.y), 1.0, 1e-14);
    }
  }
}

TEST(Clothoid, OffsetCurveLengthRadiusAndPosition) {
  // Offset 3 to the right of a clockwise spiral: the offset curve's radius
  // is the base radius minus 3, its points lie 3 to the right, and its length
  // is the integral of (1 - 3 kappa) (kappa clockwise positive).
  Clo base(1e20, 200.0, 80.0);
  Clo off = base;
  off.v[7] = 3.0;
  const double L = 80.0;
  const double expectLen = L - 3.0 * (0.5 * L / 200.0);
  EXPECT_NEAR(lengthOf(off), expectLen, 1e-12);
  EXPECT_NEAR(radiusAt(off, lengthOf(off)), 197.0, 1e-9);
  // A polyline of many points of the offset curve has (nearly) that length.
  double poly = 0;
  Pt prev = pointAt(off, 0.0);
  const int n = 4000;
  for (int i = 1; i <= n; ++i) {
    const Pt p = pointAt(off, lengthOf(off) * i / n);
    poly += dist(p, prev);
    prev = p;
  }
  EXPECT_NEAR(poly, expectLen, 1e-6);
  // The end of the offset curve is 3 to the right of the base end.
  const Pt e = pointAt(base, L), t = tangentAt(base, L), eo = pointAt(off, lengthOf(off));
  EXPECT_NEAR(eo.x, e.x + 3.0 * t.y, 1e-9);
  EXPECT_NEAR(eo.y, e.y - 3.0 * t.x, 1e-9);
}

TEST(Clothoid, ReverseRunsTheSameCurveBackwards) {
  for (const Clo& c0 : samples()) {
    Clo c = c0, r;
    ASSERT_EQ(kxNative().KX_JCL_F1A(KXT_V8(c), KXT_V8(r)), 0);
    const double L = c.v[2];
    for (double f : {0.0, 0.4, 1.0}) {
      const Pt a = pointAt(c, f * L), b = pointAt(r, (1 - f) * L);
      EXPECT_NEAR(a.x, b.x, 1e-9 * (1 + L));
      EXPECT_NEAR(a.y, b.y, 1e-9 * (1 + L));
      // The reversed curve turns the other way at the same place.
      const double ra = radiusAt(c, f * L), rb = radiusAt(r, (1 - f) * L);
      if (std::fabs(ra) < 1e19) {
        EXPECT_NEAR(ra, -rb, 1e-9 * std::fabs(ra));
      }
    }
    // Twice reversed is the original.
    Clo rr;
    ASSERT_EQ(kxNative().KX_JCL_F1A(KXT_V8(r), KXT_V8(rr)), 0);
    for (int i = 2; i < 7; ++i) EXPECT_NEAR(rr.v[i], c.v[i] / (i >= 5 ? std::hypot(c.v[5], c.v[6]) : 1.0), 1e-9);
  }
}

TEST(Clothoid, DistanceAtPointAndAtRadiusRoundTrip) {
  for (const Clo& c0 : samples()) {
    Clo c = c0;
    const double L = c.v[2];
    for (double f : {0.1, 0.5, 0.95}) {
      const Pt p = pointAt(c, f * L);
      double d = -1;
      ASSERT_EQ(kxNative().KX_JCL_F4(KXT_V8(c), (double*)&p.x, (double*)&p.y, &d), 0);
      EXPECT_NEAR(d, f * L, 1e-7 * L) << c.v[0];
    }
  }
  // Radius -> distance on an entry spiral: R = A^2 / s.
  Clo c(1e20, 200.0, 80.0);
  for (double r : {1000.0, 400.0, 200.0}) {
    double d = -1;
    ASSERT_EQ(kxNative().KX_JCL_F13(KXT_V8(c), &r, &d), 0);
    EXPECT_NEAR(d, 200.0 * 80.0 / r, 1e-9);
  }
  double tooSmall = 150.0, d = 0;
  EXPECT_LT(kxNative().KX_JCL_F13(KXT_V8(c), &tooSmall, &d), 0);
}

TEST(Clothoid, ClosestPointBeatsBruteForceAndFeetArePerpendicular) {
  for (const Clo& c0 : samples()) {
    Clo c = c0;
    const double L = c.v[2];
    for (Pt q : {Pt{30, 20}, Pt{-10, -40}, Pt{60, 0}, Pt{5, 5}}) {
      Pt cp;
      ASSERT_EQ(kxNative().KX_JCL_F7(KXT_V8(c), &q.x, &q.y, &cp.x, &cp.y), 0);
      double best = 1e300;
      for (int i = 0; i <= 20000; ++i) best = std::min(best, dist(q, pointAt(c, L * i / 20000)));
      EXPECT_LE(dist(q, cp), best + 1e-9) << c.v[0] << " " << c.v[1];
      EXPECT_GE(dist(q, cp), best - 1e-3);
      double feet[200];
      const int n = kxNative().KX_JCL_F16(KXT_V8(c), &q.x, &q.y, feet);
      ASSERT_GE(n, 0);
      for (int i = 0; i < n; ++i) {
        Pt f{feet[2 * i], feet[2 * i + 1]};
        double d;
        kxNative().KX_JCL_F4(KXT_V8(c), &f.x, &f.y, &d);
        const Pt t = tangentAt(c, d);
        EXPECT_NEAR((q.x - f.x) * t.x + (q.y - f.y) * t.y, 0.0, 1e-7 * (1 + dist(q, f)));
      }
    }
  }
}

TEST(Clothoid, AnswersFollowEveryValueOfTheBlock) {
  // The library keeps the last curve it decoded; a curve that differs from
  // it in any one of the eight values must get its own answers.
  const Clo base(-kxn::kInfiniteRadius, 80.0, 60.0, 3.0, 4.0, 0.6, 0.8, 0.0);
  std::vector<Clo> curves{base};
  const double changed[8] = {-90.0, 70.0, 50.0, 3.5, 4.5, 0.8, 0.6, 2.0};
  for (int i = 0; i < 8; ++i) {
    Clo c = base;
    c.v[i] = changed[i];
    curves.push_back(c);
  }
  auto ask = [](Clo c, double answers[4]) {
    double d = 20.0, qx = 30.0, qy = 40.0;
    ASSERT_EQ(kxNative().KX_JCL_F3(KXT_V8(c), &d, &answers[0], &answers[1]), 0);
    ASSERT_EQ(kxNative().KX_JCL_F7(KXT_V8(c), &qx, &qy, &answers[2], &answers[3]), 0);
  };
  // Each curve alone (after an unrelated one), then all interleaved.
  std::vector<std::array<double, 4>> alone(curves.size());
  for (size_t i = 0; i < curves.size(); ++i) {
    double unused[4];
    ask(Clo(1e20, 500.0, 10.0), unused);
    ask(curves[i], alone[i].data());
  }
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < curves.size(); ++i) {
      double got[4];
      ask(curves[i], got);
      ask(curves[i], got);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], alone[i][k]) << "curve " << i << " answer " << k;
      ask(curves[(i + 1) % curves.size()], got);
    }
}

TEST(Clothoid, TangentPointsSeeThePoint) {
  // A point 40 behind the curve's point at 30 along its tangent there.
  Clo c(1e20, 50.0, 60.0);
  const Pt p30 = pointAt(c, 30.0), t30 = tangentAt(c, 30.0);
  Pt q{p30.x - 40.0 * t30.x, p30.y - 40.0 * t30.y};
  double pts[2000];
  const int n = kxNative().KX_JCL_F14(KXT_V8(c), &q.x, &q.y, pts);
  ASSERT_GE(n, 1);
  for (int i = 0; i < n; ++i) {
    Pt p{pts[2 * i], pts[2 * i + 1]};
    double d;
    kxNative().KX_JCL_F4(KXT_V8(c), &p.x, &p.y, &d);
    const Pt t = tangentAt(c, d);
    EXPECT_NEAR((q.x - p.x) * t.y - (q.y - p.y) * t.x, 0.0, 1e-7 * dist(p, q));
  }
}

TEST(Clothoid, TangentIntersectionLiesOnBothTangents) {
  Clo c(1e20, 100.0, 60.0, 3.0, 4.0, 1.0, 0.0);
  Pt x;
  ASSERT_EQ(kxNative().KX_JCL_F2A(KXT_V8(c), &x.x, &x.y), 0);
  const Pt s = pointAt(c, 0), e = pointAt(c, 60), te = tangentAt(c, 60);
  EXPECT_NEAR(x.y, 4.0, 1e-12);  // on the start tangent (the X axis through the start)
  EXPECT_NEAR((x.x - e.x) * te.y - (x.y - e.y) * te.x, 0.0, 1e-9);
  EXPECT_GT(x.x, s.x);
  // A half-turn clothoid has parallel end tangents: no intersection.
  Clo half(-kxn::kInfiniteRadius, 10.0, 20.0 * kPi);
  EXPECT_EQ(kxNative().KX_JCL_F2A(KXT_V8(half), &x.x, &x.y), -2);
}

TEST(Clothoid, IntersectionsLieOnBothCurves) {
  Clo c(1e20, 60.0, 90.0);
  // Line: a horizontal line crossing the curling spiral.
  double sx = -10, sy = -20, ex = 200, ey = -20, x1, y1, x2, y2;
  int on1, on2;
  const int code = kxNative().KX_JCL_F9(KXT_V8(c), &sx, &sy, &ex, &ey, &x1, &y1, &on1, &x2, &y2, &on2);
  ASSERT_GE(code, 1);
  EXPECT_NEAR(y1, -20.0, 1e-9);
  double cx, cy;
  kxNative().KX_JCL_F7(KXT_V8(c), &x1, &y1, &cx, &cy);
  EXPECT_NEAR(dist({x1, y1}, {cx, cy}), 0.0, 1e-8);
  // A line touching the spiral's end tangent: one touching point (code 2).
  const Pt e = pointAt(c, 90.0), t = tangentAt(c, 90.0);
  double ax = e.x - 10 * t.x, ay = e.y - 10 * t.y, bx = e.x + 10 * t.x, by = e.y + 10 * t.y;
  Clo shorter = c;  // the end point only touches the line
  EXPECT_EQ(kxNative().KX_JCL_F9(KXT_V8(shorter), &ax, &ay, &bx, &by, &x1, &y1, &on1, &x2, &y2, &on2), 1);
  // Circle: points at the radius from the centre, flagged on the arc.
  double ox = 40, oy = -10, r = 25, asx = 65, asy = -10, aex = 65, aey = -10;
  double rec[3000];
  int onArc[1000];
  const int nc = kxNative().KX_JCL_F10(KXT_V8(c), &ox, &oy, &r, &asx, &asy, &aex, &aey, rec, onArc);
  ASSERT_GE(nc, 1);
  for (int i = 0; i < nc; ++i) {
    EXPECT_NEAR(dist({rec[3 * i], rec[3 * i + 1]}, {ox, oy}), r, 1e-8);
    EXPECT_EQ(onArc[i], 1);  // coincident ends: the whole circle
    const Pt p = pointAt(c, rec[3 * i + 2]);
    EXPECT_NEAR(dist(p, {rec[3 * i], rec[3 * i + 1]}), 0.0, 1e-8);
  }
  // Clothoid with clothoid: a mirrored copy crosses where y = 0 is reached.
  Clo a(1e20, 40.0, 100.0, 0, 0, 1, 0);
  Clo b(-kxn::kInfiniteRadius, 40.0, 100.0, 0, -30, 1, 0);
  double recs[3000];
  int cap = 1000;
  const int ni = kxNative().KX_JCL_F11(KXT_V8(a), KXT_V8(b), recs, &cap);
  ASSERT_GE(ni, 1);
  for (int i = 0; i < ni; ++i) {
    Pt p{recs[3 * i], recs[3 * i + 1]};
    double ca, cb, da, db;
    Pt pa, pb;
    kxNative().KX_JCL_F7(KXT_V8(a), &p.x, &p.y, &pa.x, &pa.y);
    kxNative().KX_JCL_F7(KXT_V8(b), &p.x, &p.y, &pb.x, &pb.y);
    EXPECT_NEAR(dist(p, pa), 0.0, 1e-8);
    EXPECT_NEAR(dist(p, pb), 0.0, 1e-8);
    (void)ca; (void)cb; (void)da; (void)db;
  }
  // The capacity is a hard limit.
  int one = 1;
  double guard[6] = {0, 0, 0, 777, 777, 777};
  EXPECT_LE(kxNative().KX_JCL_F11(KXT_V8(a), KXT_V8(b), guard, &one), 1);
  EXPECT_EQ(guard[3], 777);
}

TEST(Clothoid, PolylineCarriesSignedRadiusAndRespectsCapacity) {
  Clo c(-kxn::kInfiniteRadius, 80.0, 40.0);
  std::vector<double> buf(3 * 100 + 3, 0.0);
  buf[300] = 12345.0;
  double step = 1.0;
  int count = 0, cap = 100;
  ASSERT_EQ(kxNative().KX_JCL_F0A(KXT_V8(c), &step, buf.data(), &count, &cap), 0);
  EXPECT_EQ(count, 41);
  for (int i = 0; i < count; ++i) {
    const Pt p = pointAt(c, i * 1.0);
    EXPECT_NEAR(buf[3 * i], p.x, 1e-9);
    EXPECT_NEAR(buf[3 * i + 1], p.y, 1e-9);
    if (i > 0) {
      EXPECT_NEAR(buf[3 * i + 2], -80.0 * 40.0 / i, 1e-6);  // counter-clockwise: negative
    }
  }
  EXPECT_EQ(buf[3 * 0 + 2], -kxn::kInfiniteRadius);
  // Too small a capacity: the step widens, the chain still spans the curve.
  int small = 5;
  ASSERT_EQ(kxNative().KX_JCL_F0A(KXT_V8(c), &step, buf.data(), &count, &small), 0);
  EXPECT_EQ(count, 5);
  EXPECT_NEAR(buf[12], pointAt(c, 40.0).x, 1e-9);
  EXPECT_EQ(buf[300], 12345.0);
  double bad = 0.0;
  EXPECT_LT(kxNative().KX_JCL_F0A(KXT_V8(c), &bad, buf.data(), &count, &cap), 0);
}

TEST(Clothoid, ValidityCodesAndRejectedInput) {
  struct Case {
    Clo c;
    int code;
  } cases[] = {
      {Clo(1e20, 100, 10), 0},  {Clo(NAN, 100, 10), 1}, {Clo(1e20, 100, 0), 2},
      {Clo(1e20, 100, -5), 2},  {Clo(1e20, 100, 10, 0, 0, 0, 0), 3}, {Clo(0.0, 100, 10), 4},
      {Clo(1e20, 0.0, 10), 4},  {Clo(1e20, 1e20, 10), 0},
  };
  for (Case& k : cases) {
    EXPECT_EQ(kxNative().KX_JCL_F15(KXT_V8(k.c)), k.code);
    double d = 1.0, x = 7, y = 7;
    if (k.code != 0) {
      EXPECT_EQ(kxNative().KX_JCL_F3(KXT_V8(k.c), &d, &x, &y), -1);
      EXPECT_EQ(x, 7);  // outputs untouched on failure
    }
  }
  // Distances far outside the curve are refused, not extrapolated wildly.
  Clo c(1e20, 100, 10);
  double far = -0.5e20, x = 0, y = 0;
  EXPECT_EQ(kxNative().KX_JCL_F3(KXT_V8(c), &far, &x, &y), -3);
}

TEST(Clothoid, CentreOfCurvatureIsAtTheRadius) {
  Clo c(1e20, 100.0, 50.0);
  double d = 25.0, k, a, r, cx, cy;
  ASSERT_EQ(kxNative().KX_JCL_F5A(KXT_V8(c), &d, &k, &a, &r, &cx, &cy), 0);
  const Pt p = pointAt(c, 25.0);
  EXPECT_NEAR(dist(p, {cx, cy}), r, 1e-9);
  EXPECT_NEAR(r, 200.0, 1e-9);
  EXPECT_LT(cy, p.y);  // clockwise: the centre is on the right
  double zero = 0.0;
  EXPECT_EQ(kxNative().KX_JCL_F5A(KXT_V8(c), &zero, &k, &a, &r, &cx, &cy), 1);
  EXPECT_EQ(cx, kxn::kNoValue);
}

}  // namespace
