// Arc and bulge geometry against analytic identities.
#include <toolkit/KxUtBulge.h>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>
#include <random>

namespace {


ZcGePoint3d P(double x, double y, double z = 0) { return ZcGePoint3d(x, y, z); }

TEST(BulgeFrom3Point, WorkedValuesAndDegenerateCases) {
  const struct {
    ZcGePoint3d s, m, e;
    double bulge;
  } cases[] = {
      {P(0, 0), P(1, 1), P(2, 0), -1.0},      // clockwise half circle
      {P(0, 0), P(1, -1), P(2, 0), 1.0},      // counter-clockwise half circle
      {P(0, 0), P(0, 0), P(2, 0), -1.0},      // start = middle
      {P(0, 0), P(1, 1), P(0, 0), 1.0},       // start = end
      {P(0, 0), P(2, 0), P(2, 0), 1.0},       // middle = end
      {P(0, 0), P(1, 0), P(2, 0), 0.0},       // collinear
      {P(0, 0), P(3, 0), P(2, 0), 0.0},       // collinear, middle beyond the end
      {P(0, 0), P(1000, 5e-5), P(2000, 0), 0.0},  // nearly collinear
      {P(0, 0, 5), P(1, -1, -7), P(2, 0, 3), 1.0},  // z ignored
  };
  for (const auto& c : cases) {
    double b = 99;
    kxutGetBulgeFrom3Point(c.s, c.m, c.e, b);
    EXPECT_NEAR(b, c.bulge, 1e-12);
  }
}

TEST(BulgeFrom3Point, EqualsTanOfAQuarterOfTheSweep) {
  // Points on a circle at angles a0 < am < a1 (counter-clockwise) give
  // tan((a1 - a0) / 4); reversed they give its negative.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 200; ++i) {
    const ZcGePoint3d c(u(rng) * 100 - 50, u(rng) * 100 - 50, 0);
    const double r = 0.5 + u(rng) * 20;
    const double a0 = u(rng) * 2 * std::numbers::pi;
    const double sweep = 0.05 + u(rng) * (2 * std::numbers::pi - 0.1);
    const double am = a0 + sweep * (0.1 + 0.8 * u(rng));
    auto at = [&](double a) { return c + ZcGeVector3d(std::cos(a), std::sin(a), 0) * r; };
    double b = 0;
    kxutGetBulgeFrom3Point(at(a0), at(am), at(a0 + sweep), b);
    EXPECT_NEAR(b, std::tan(sweep / 4), 1e-9 * (1 + std::fabs(std::tan(sweep / 4))));
    kxutGetBulgeFrom3Point(at(a0 + sweep), at(am), at(a0), b);
    EXPECT_NEAR(b, -std::tan(sweep / 4), 1e-9 * (1 + std::fabs(std::tan(sweep / 4))));
  }
}

TEST(ArcByBulge, HalfCircles) {
  ZcGeCircArc3d arc;
  const ZcGeLineSeg3d chord(P(0, 0), P(2, 0));
  ASSERT_TRUE(kxutGetArcByBulge(arc, chord, 1.0));
  EXPECT_TRUE(arc.center().isEqualTo(P(1, 0)));
  EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
  EXPECT_TRUE(arc.startPoint().isEqualTo(P(0, 0)));
  EXPECT_TRUE(arc.endPoint().isEqualTo(P(2, 0)));
  EXPECT_TRUE(arc.evalPoint((arc.startAng() + arc.endAng()) / 2).isEqualTo(P(1, -1)));

  ASSERT_TRUE(kxutGetArcByBulge(arc, chord, -1.0));
  EXPECT_TRUE(arc.evalPoint((arc.startAng() + arc.endAng()) / 2).isEqualTo(P(1, 1)));

  ZcGeCircArc3d untouched(P(5, 5), ZcGeVector3d(0, 0, 1), 3.0);
  EXPECT_FALSE(kxutGetArcByBulge(untouched, ZcGeLineSeg3d(P(1, 1), P(1, 1)), 0.5));
  EXPECT_TRUE(untouched.center().isEqualTo(P(5, 5)));
  EXPECT_TRUE(kxutGetArcByBulge(arc, chord, 0.0));

  // The circles about the chord's ends lie in horizontal planes: at one
  // elevation they meet, at two elevations they do not.
  ASSERT_TRUE(kxutGetArcByBulge(arc, ZcGeLineSeg3d(ZcGePoint3d(0, 0, 7), ZcGePoint3d(2, 0, 7)), 1.0));
  EXPECT_TRUE(arc.center().isEqualTo(ZcGePoint3d(1, 0, 7)));
  EXPECT_FALSE(kxutGetArcByBulge(untouched, ZcGeLineSeg3d(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 1)), 0.5));
  EXPECT_TRUE(untouched.center().isEqualTo(P(5, 5)));
}

TEST(ArcByBulge, RoundTripsWithTheThreePointBulge) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const ZcGePoint3d a(u(rng) * 50, u(rng) * 50, 0), b(u(rng) * 50, u(rng) * 50, 0);
    if (a.distanceTo(b) < 1e-3) continue;
    double bulge = u(rng) * 3.0;
    if (std::fabs(bulge) < 1e-3) bulge = 0.5;
    ZcGeCircArc3d arc;
    ASSERT_TRUE(kxutGetArcByBulge(arc, ZcGeLineSeg3d(a, b), bulge));
    // The arc runs from the chord's start to its end...
    EXPECT_LT(arc.startPoint().distanceTo(a), 1e-7);
    EXPECT_LT(arc.endPoint().distanceTo(b), 1e-7);
    // ...with the radius of the chord-angle identity R = L / (2 sin(theta/2))...
    const double theta = 4 * std::atan(std::fabs(bulge));
    EXPECT_NEAR(arc.radius(), a.distanceTo(b) / (2 * std::sin(theta / 2)), 1e-7 * arc.radius());
    // ...and its three points give the bulge back.
    const ZcGePoint3d mid = arc.evalPoint((arc.startAng() + arc.endAng()) / 2);
    double back = 0;
    kxutGetBulgeFrom3Point(a, mid, b, back);
    EXPECT_NEAR(back, bulge, 1e-7 * (1 + std::fabs(bulge)));
    double fromCurve = 0;
    EXPECT_TRUE(kxutGetBulgeFromCurve3d(&arc, fromCurve));
    EXPECT_NEAR(fromCurve, bulge, 1e-9 * (1 + std::fabs(bulge)));
  }
}

TEST(BulgeFromCurve, NonArcCurvesGiveZero) {
  const ZcGeLineSeg3d line(P(0, 0), P(3, 4));
  double b = 7;
  EXPECT_TRUE(kxutGetBulgeFromCurve3d(&line, b));
  EXPECT_EQ(b, 0.0);
  EXPECT_TRUE(kxutGetBulgeFromCurve3d(nullptr, b));
  EXPECT_EQ(b, 0.0);
}

TEST(ArcByTangent, LeavesAlongTheTangentAndEndsAtTheChordEnd) {
  ZcGeCircArc3d arc;
  // Tangent straight up from (0,0) to (2,0): the half circle through (1,1)
  // turning clockwise.
  ASSERT_TRUE(kxutGetArcByTangent(arc, ZcGeVector3d(0, 1, 0), ZcGeLineSeg3d(P(0, 0), P(2, 0))));
  EXPECT_TRUE(arc.center().isEqualTo(P(1, 0)));
  EXPECT_NEAR(arc.radius(), 1.0, 1e-12);

  // A 45-degree tangent: the minor arc, tangent direction at the start.
  const ZcGeVector3d t(1, 1, 0);
  ASSERT_TRUE(kxutGetArcByTangent(arc, t, ZcGeLineSeg3d(P(0, 0), P(4, 0))));
  EXPECT_TRUE(arc.center().isEqualTo(P(2, -2)));
  double b = 0;
  kxutGetBulgeFrom3Point(P(0, 0), arc.evalPoint((arc.startAng() + arc.endAng()) / 2), P(4, 0), b);
  EXPECT_NEAR(b, -std::tan(std::numbers::pi / 8), 1e-12);  // 90 degrees clockwise

  // Reversed tangent: the major arc over the same chord.
  ASSERT_TRUE(kxutGetArcByTangent(arc, ZcGeVector3d(-1, -1, 0), ZcGeLineSeg3d(P(0, 0), P(4, 0))));
  EXPECT_NEAR(arc.endAng() - arc.startAng(), 1.5 * std::numbers::pi, 1e-9);

  EXPECT_FALSE(kxutGetArcByTangent(arc, ZcGeVector3d(1, 0, 0), ZcGeLineSeg3d(P(0, 0), P(4, 0))));
  EXPECT_FALSE(kxutGetArcByTangent(arc, ZcGeVector3d(0, 0, 0), ZcGeLineSeg3d(P(0, 0), P(4, 0))));
  EXPECT_FALSE(kxutGetArcByTangent(arc, ZcGeVector3d(0, 1, 0), ZcGeLineSeg3d(P(1, 1), P(1, 1))));
}

TEST(SplitArc, PartsAddUpToTheWholeSweep) {
  // A counter-clockwise arc from angle 0 to 3pi/2 about the origin, split at
  // pi/2: the parts sweep pi/2 and pi.
  const ZcGeCircArc2d arc(ZcGePoint2d(0, 0), 2.0, 0.0, 1.5 * std::numbers::pi);
  double b1 = 0, b2 = 0;
  kxutSplitArc(arc, ZcGePoint2d(0, 2), b1, b2);
  EXPECT_NEAR(b1, std::tan(std::numbers::pi / 8), 1e-12);
  EXPECT_NEAR(b2, std::tan(std::numbers::pi / 4), 1e-12);
  // Identity: 4 atan(b1) + 4 atan(b2) is the whole sweep.
  EXPECT_NEAR(4 * std::atan(b1) + 4 * std::atan(b2), 1.5 * std::numbers::pi, 1e-12);
}

TEST(ChordHeight, LineGivesItsEndsAndArcChordsHaveTheHeight) {
  ZcDbLine line(P(0, 0), P(10, 0));
  ZcGePoint2dArray pts;
  pts.append(ZcGePoint2d(-1, -1));
  kxutGetPointsByChordHeight(&line, 0.1, pts, 0);
  ASSERT_EQ(pts.length(), 3);  // the earlier point is kept
  EXPECT_TRUE(pts[1].isEqualTo(ZcGePoint2d(0, 0)));
  EXPECT_TRUE(pts[2].isEqualTo(ZcGePoint2d(10, 0)));

  // A quarter circle of radius 10: every chord but the last deviates by h,
  // i.e. subtends 2 acos(1 - h / r).
  ZcDbArc arc(P(0, 0), 10.0, 0.0, std::numbers::pi / 2);
  const double h = 0.05;
  ZcGePoint2dArray q;
  kxutGetPointsByChordHeight(&arc, h, q, 0);
  ASSERT_GE(q.length(), 3);
  const double step = 2 * std::acos(1 - h / 10.0);
  EXPECT_EQ(q.length(), static_cast<int>(std::floor((std::numbers::pi / 2) / step)) + 2);
  for (int i = 0; i + 2 < q.length(); ++i) {
    const double a0 = std::atan2(q[i].y, q[i].x), a1 = std::atan2(q[i + 1].y, q[i + 1].x);
    EXPECT_NEAR(a1 - a0, step, 1e-6);
    EXPECT_NEAR(std::hypot(q[i + 1].x, q[i + 1].y), 10.0, 1e-9);
  }
  EXPECT_TRUE(q[q.length() - 1].isEqualTo(ZcGePoint2d(0, 10)));

  ZcGePoint2dArray none;
  kxutGetPointsByChordHeight(&arc, 0.0, none, 0);  // not positive: ends only
  EXPECT_EQ(none.length(), 2);
}

TEST(EllipticalArc, MajorAxisAlongTheLongerRadius) {
  kxp::RecordingDraw rec;
  kxutDrawEllipticalArc(&rec, P(1, 1), 2.0, 5.0, 0.0, std::numbers::pi);
  std::vector<ZcGePoint3d> pts;
  for (const auto& c : rec.calls())
    for (const auto& p : c.worldPoints) pts.push_back(p);
  ASSERT_GE(pts.size(), 3u);
  double maxY = -1e9;
  for (const auto& p : pts) {
    // On the ellipse (x-1)^2/4 + (y-1)^2/25 = 1 and in its upper half.
    EXPECT_NEAR((p.x - 1) * (p.x - 1) / 4 + (p.y - 1) * (p.y - 1) / 25, 1.0, 1e-6);
    EXPECT_GE(p.y, 1 - 1e-9);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_NEAR(maxY, 6.0, 1e-3);
  // Angles are measured from +X whatever the major axis: 0 is (3, 1).
  EXPECT_TRUE(pts.front().isEqualTo(P(3, 1)) || pts.back().isEqualTo(P(3, 1)));

  kxp::RecordingDraw none;
  kxutDrawEllipticalArc(&none, P(0, 0), 0.0, 5.0, 0.0, std::numbers::pi);
  EXPECT_TRUE(none.calls().empty());
}

}  // namespace
