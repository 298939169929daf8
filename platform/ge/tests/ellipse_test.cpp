// Elliptical arcs: the eccentric-angle parameter, lengths against an
// independent series, closest points, exact bounds, transforms and lines.
#include <gtest/gtest.h>

#include <ge/CircArc2d.h>
#include <ge/EllipArc2d.h>
#include <ge/EllipArc3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>

#include <cmath>
#include <numbers>

namespace {


// Perimeter of the full ellipse by the Gauss-Kummer series
// pi (a + b) sum_n binom(1/2, n)^2 h^n, h = ((a - b)/(a + b))^2.
double perimeterSeries(double a, double b) {
  const double h = std::pow((a - b) / (a + b), 2);
  double sum = 0.0, coef = 1.0, hp = 1.0;
  for (int n = 0; n < 200000; ++n) {
    sum += coef * coef * hp;
    coef *= (0.5 - n) / (n + 1);
    hp *= h;
  }
  return std::numbers::pi * (a + b) * sum;
}

TEST(EllipArc2d, CircularFormFollowsTheArc) {
  for (bool cw : {false, true}) {
    ZcGeCircArc2d arc(ZcGePoint2d(2, -1), 3.0, 0.4, 2.2, ZcGeVector2d(1, 1), cw);
    ZcGeEllipArc2d e(arc);
    EXPECT_TRUE(e.isCircular());
    EXPECT_EQ(e.isClockWise(), arc.isClockWise());
    for (double t : {0.4, 1.0, 1.7, 2.2}) EXPECT_TRUE(e.evalPoint(t).isEqualTo(arc.evalPoint(t))) << t;
    EXPECT_NEAR(e.length(), 3.0 * 1.8, 1e-12);
    EXPECT_TRUE(e.startPoint().isEqualTo(arc.startPoint()));
  }
}

TEST(EllipArc2d, LengthAgreesWithTheSeries) {
  const struct { double a, b; } cases[] = {{5, 3}, {10, 1}, {1, 1}, {7, 0.01}};
  for (const auto& c : cases) {
    const ZcGeEllipArc2d e(ZcGePoint2d(1, 2), ZcGeVector2d(3, 4), ZcGeVector2d(-4, 3), c.a, c.b);
    EXPECT_NEAR(e.length(), perimeterSeries(c.a, c.b), 1e-9 * c.a) << c.a << " " << c.b;
    // A quarter from the end of the major axis is a quarter of the whole.
    EXPECT_NEAR(e.length(0.0, 0.5 * std::numbers::pi), 0.25 * perimeterSeries(c.a, c.b), 1e-9 * c.a);
  }
  // Point at a distance and back.
  const ZcGeEllipArc2d e(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 5, 3, 0.3, 4.0);
  const double t = e.paramAtLength(0.3, 6.0);
  EXPECT_NEAR(e.length(0.3, t), 6.0, 1e-9);
}

TEST(EllipArc2d, ClosestPointsAreFeetOfPerpendiculars) {
  const ZcGeEllipArc2d e(ZcGePoint2d(1, 1), ZcGeVector2d(1, 1), ZcGeVector2d(-1, 1), 6.0, 2.0);
  const ZcGePoint2d qs[] = {{1, 1}, {10, 10}, {2, 1.5}, {-8, 3}, {1 + 6 * std::sqrt(0.5), 1 + 6 * std::sqrt(0.5)}, {0, -20}};
  for (const ZcGePoint2d& q : qs) {
    const double t = e.paramOf(q);
    ZcGeVector2dArray d;
    const ZcGePoint2d p = e.evalPoint(t, 1, d);
    double best = 1e300;
    for (int i = 0; i < 20000; ++i) best = std::min(best, e.evalPoint(2 * std::numbers::pi * i / 20000).distanceTo(q));
    EXPECT_LE(p.distanceTo(q), best + 1e-12) << q.x << "," << q.y;
    EXPECT_NEAR((q - p).dotProduct(d[0].normal()), 0.0, 1e-9);
  }
  // From the centre the nearest points are the ends of the minor axis.
  EXPECT_NEAR(e.closestPointTo({1, 1}).distanceTo({1, 1}), 2.0, 1e-12);
  // On an arc that misses the foot, the nearer end wins.
  const ZcGeEllipArc2d arc(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 4.0, 2.0, 0.5, 1.0);
  EXPECT_TRUE(arc.closestPointTo({-10, -1}).isEqualTo(arc.endPoint()));
}

TEST(EllipArc2d, BoundBlockIsExact) {
  const double th = 0.6, a = 5.0, b = 2.0;
  const ZcGeEllipArc2d e(ZcGePoint2d(3, -2), ZcGeVector2d(std::cos(th), std::sin(th)),
                         ZcGeVector2d(-std::sin(th), std::cos(th)), a, b);
  const ZcGeBoundBlock2d box = e.boundBlock();
  const double hx = std::sqrt(a * a * std::cos(th) * std::cos(th) + b * b * std::sin(th) * std::sin(th));
  const double hy = std::sqrt(a * a * std::sin(th) * std::sin(th) + b * b * std::cos(th) * std::cos(th));
  EXPECT_TRUE(box.getMinPoint().isEqualTo({3 - hx, -2 - hy}, ZcGeTol()));
  EXPECT_TRUE(box.getMaxPoint().isEqualTo({3 + hx, -2 + hy}, ZcGeTol()));
  // A small arc: its ends only.
  const ZcGeEllipArc2d small(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 4.0, 2.0, 0.2, 0.4);
  const ZcGeBoundBlock2d sb = small.boundBlock();
  EXPECT_NEAR(sb.getMaxPoint().x, small.startPoint().x, 1e-12);
  EXPECT_NEAR(sb.getMaxPoint().y, small.endPoint().y, 1e-12);
}

TEST(EllipArc2d, SenseReverseAndAngles) {
  ZcGeEllipArc2d e(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, -1), 4.0, 1.0, 0.0, 1.0);
  EXPECT_TRUE(e.isClockWise());
  EXPECT_TRUE(e.evalPoint(0.5 * std::numbers::pi).isEqualTo({0, -1}));
  ZcGeEllipArc2d r(e);
  r.reverseParam();
  EXPECT_FALSE(r.isClockWise());
  for (double t : {0.0, 0.3, 1.0}) EXPECT_TRUE(r.evalPoint(-t).isEqualTo(e.evalPoint(t)));
  // The end is brought within one turn after the start.
  e.setAngles(1.0, -1.0);
  EXPECT_NEAR(e.endAng() - e.startAng(), 2 * std::numbers::pi - 2.0, 1e-12);
  e.setAngles(0.0, 9.0);
  EXPECT_NEAR(e.endAng(), 2 * std::numbers::pi, 1e-12);
  // A zero major axis is ignored.
  e.setAxes(ZcGeVector2d(0, 0), ZcGeVector2d(0, 1));
  EXPECT_TRUE(e.majorAxis().isEqualTo({1, 0}));
}

TEST(EllipArc2d, TransformKeepsEveryPointOnTheImage) {
  const ZcGeEllipArc2d e(ZcGePoint2d(1, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 3.0, 3.0, 0.3, 2.5);
  ZcGeMatrix2d shear;
  shear.entry[0][1] = 0.7;
  shear.entry[0][0] = 2.0;
  shear.entry[1][2] = 4.0;
  ZcGeEllipArc2d img(e);
  img.transformBy(shear);
  EXPECT_GE(img.majorRadius(), img.minorRadius());
  for (int i = 0; i <= 20; ++i) {
    ZcGePoint2d p = e.evalPoint(0.3 + 2.2 * i / 20);
    p.transformBy(shear);
    EXPECT_NEAR(img.distanceTo(p), 0.0, 1e-9) << i;
  }
  ZcGePoint2d s = e.startPoint(), en = e.endPoint();
  s.transformBy(shear);
  en.transformBy(shear);
  EXPECT_TRUE(img.startPoint().isEqualTo(s, ZcGeTol()));
  EXPECT_TRUE(img.endPoint().isEqualTo(en, ZcGeTol()));
}

TEST(EllipArc2d, IntersectWithLines) {
  const ZcGeEllipArc2d e(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 5.0, 3.0);
  int n = 0;
  ZcGePoint2d p1, p2;
  EXPECT_TRUE(e.intersectWith(ZcGeLine2d(ZcGePoint2d(0, 0), ZcGeVector2d(1, 1)), n, p1, p2));
  ASSERT_EQ(n, 2);
  const double x = 15.0 / std::sqrt(34.0);
  EXPECT_TRUE(p1.isEqualTo({-x, -x}, ZcGeTol()));
  EXPECT_TRUE(p2.isEqualTo({x, x}, ZcGeTol()));
  // Tangent line y = 3: one point.
  EXPECT_TRUE(e.intersectWith(ZcGeLine2d(ZcGePoint2d(0, 3), ZcGeVector2d(1, 0)), n, p1, p2));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo({0, 3}, ZcGeTol()));
  // A segment that stops short, and a line that misses.
  EXPECT_FALSE(e.intersectWith(ZcGeLineSeg2d(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1)), n, p1, p2));
  EXPECT_FALSE(e.intersectWith(ZcGeLine2d(ZcGePoint2d(0, 4), ZcGeVector2d(1, 0)), n, p1, p2));
  // On a half ellipse only the upper crossing counts.
  const ZcGeEllipArc2d half(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 5.0, 3.0, 0.0, std::numbers::pi);
  EXPECT_TRUE(half.intersectWith(ZcGeLine2d(ZcGePoint2d(0, 0), ZcGeVector2d(1, 1)), n, p1, p2));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo({x, x}, ZcGeTol()));
  EXPECT_TRUE(e.isInside({4, 0}));
  EXPECT_FALSE(e.isInside({5, 0}));
}

TEST(EllipArc3d, PlaneLengthAndLineCrossing) {
  const ZcGeEllipArc3d e(ZcGePoint3d(0, 0, 5), ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 1), 4.0, 2.0);
  EXPECT_TRUE(e.normal().isParallelTo(ZcGeVector3d(0, -1, 1)));
  EXPECT_NEAR(e.minorAxis().length(), 1.0, 1e-15);
  ZcGePlane pl;
  EXPECT_TRUE(e.isPlanar(pl));
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(pl.distanceTo(e.evalPoint(i * 0.6)), 0.0, 1e-12);
  EXPECT_NEAR(e.length(), perimeterSeries(4.0, 2.0), 1e-9);
  // A line through the plane at the ellipse's point at t = 1.
  const ZcGePoint3d target = e.evalPoint(1.0);
  int n = 0;
  ZcGePoint3d p1, p2;
  EXPECT_TRUE(e.intersectWith(ZcGeLine3d(target - ZcGeVector3d(1, 2, 3), ZcGeVector3d(1, 2, 3)), n, p1, p2));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo(target, ZcGeTol()));
  // A line in the plane through the centre along the major axis.
  EXPECT_TRUE(e.intersectWith(ZcGeLine3d(ZcGePoint3d(0, 0, 5), ZcGeVector3d(1, 0, 0)), n, p1, p2));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(p1.isEqualTo({-4, 0, 5}, ZcGeTol()));
  ZcGeCircArc3d arc(ZcGePoint3d(1, 2, 3), ZcGeVector3d(0, 0, 1), 2.0);
  ZcGeEllipArc3d fromArc(arc);
  for (double t : {0.0, 1.0, 4.0}) EXPECT_TRUE(fromArc.evalPoint(t).isEqualTo(arc.evalPoint(t)));
}

}  // namespace
