// Curve/curve intersections (exact pairs and the generic solver), overlaps,
// projected 3D intersections, and offset curves.
#include <gtest/gtest.h>

#include <ge/CircArc2d.h>
#include <ge/CompositeCurve2d.h>
#include <ge/CurveCurveInt2d.h>
#include <ge/CurveCurveInt3d.h>
#include <ge/EllipArc2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/NurbCurve2d.h>
#include <ge/NurbCurve3d.h>
#include <ge/OffsetCurve2d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {


// Every reported point lies on both curves, at the reported parameters, in
// ascending order along the first curve.
void expectConsistent(const ZcGeCurveCurveInt2d& x, double tol = 1e-9) {
  double prev = -1e300;
  for (int i = 0; i < x.numIntPoints(); ++i) {
    double t1 = 0, t2 = 0;
    x.getIntParams(i, t1, t2);
    EXPECT_GE(t1, prev);
    prev = t1;
    const ZcGePoint2d p = x.intPoint(i);
    EXPECT_NEAR(x.curve1()->evalPoint(t1).distanceTo(p), 0.0, tol);
    EXPECT_NEAR(x.curve2()->evalPoint(t2).distanceTo(p), 0.0, tol);
    EXPECT_LE(x.intPointTol(i), tol);
  }
}

TEST(CurveCurveInt2d, EllipseAgainstCircleMatchesTheAnalyticPoints) {
  // x^2/25 + y^2/9 = 1 and x^2 + y^2 = 16 meet at (+-sqrt(175)/4, +-9/4).
  const ZcGeEllipArc2d ell(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 5.0, 3.0);
  const ZcGeCircArc2d circle(ZcGePoint2d(0, 0), 4.0);
  ZcGeCurveCurveInt2d x(ell, circle);
  ASSERT_EQ(x.numIntPoints(), 4);
  expectConsistent(x);
  const double px = std::sqrt(175.0) / 4.0, py = 9.0 / 4.0;
  // Ascending eccentric angle: first quadrant first.
  EXPECT_TRUE(x.intPoint(0).isEqualTo({px, py}, ZcGeTol()));
  EXPECT_TRUE(x.intPoint(1).isEqualTo({-px, py}, ZcGeTol()));
  EXPECT_TRUE(x.intPoint(2).isEqualTo({-px, -py}, ZcGeTol()));
  EXPECT_TRUE(x.intPoint(3).isEqualTo({px, -py}, ZcGeTol()));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(x.isTransversal(i));
}

TEST(CurveCurveInt2d, SplineAgainstLineAndTangency) {
  ZcGePoint2dArray fit;
  for (int i = 0; i <= 12; ++i) fit.append(ZcGePoint2d(i, std::sin(i * 0.9) * 3.0));
  const ZcGeNurbCurve2d wave(fit);
  const ZcGeLineSeg2d axis(ZcGePoint2d(-1, 0.5), ZcGePoint2d(13, 0.5));
  ZcGeCurveCurveInt2d x(wave, axis);
  expectConsistent(x);
  // Count the sign changes of y - 0.5 along the spline (second method).
  ZcGeInterval iv;
  wave.getInterval(iv);
  int changes = 0;
  double prev = wave.evalPoint(iv.lowerBound()).y - 0.5;
  for (int i = 1; i <= 20000; ++i) {
    const double v = wave.evalPoint(iv.lowerBound() + iv.length() * i / 20000).y - 0.5;
    if ((v < 0) != (prev < 0)) ++changes;
    prev = v;
  }
  EXPECT_EQ(x.numIntPoints(), changes);
  // A line touching an ellipse in spline form: one tangential point.
  const ZcGeNurbCurve2d ell(ZcGeEllipArc2d(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 5.0, 3.0));
  ZcGeCurveCurveInt2d t(ell, ZcGeLineSeg2d(ZcGePoint2d(-10, 3), ZcGePoint2d(10, 3)));
  ASSERT_EQ(t.numIntPoints(), 1);
  EXPECT_TRUE(t.isTangential(0));
  EXPECT_NEAR(t.intPoint(0).distanceTo({0, 3}), 0.0, 1e-4);
}

TEST(CurveCurveInt2d, ExactPairsRangesAndOrder) {
  const ZcGeCircArc2d arc(ZcGePoint2d(0, 0), 5.0, 0.0, std::numbers::pi);
  const ZcGeLineSeg2d seg(ZcGePoint2d(-10, 3), ZcGePoint2d(10, 3));
  ZcGeCurveCurveInt2d x(seg, arc);
  ASSERT_EQ(x.numIntPoints(), 2);
  expectConsistent(x);
  EXPECT_TRUE(x.intPoint(0).isEqualTo({-4, 3}));
  EXPECT_TRUE(x.intPoint(1).isEqualTo({4, 3}));
  // Only the first half of the segment.
  ZcGeCurveCurveInt2d half(seg, arc, ZcGeInterval(0.0, 0.5), ZcGeInterval(0.0, std::numbers::pi));
  ASSERT_EQ(half.numIntPoints(), 1);
  EXPECT_TRUE(half.intPoint(0).isEqualTo({-4, 3}));
  // Swapping the curves sorts along the arc: (4, 3) comes first.
  x.changeCurveOrder();
  ASSERT_EQ(x.numIntPoints(), 2);
  EXPECT_TRUE(x.intPoint(0).isEqualTo({4, 3}));
  double t1 = 0, t2 = 0;
  x.getIntParams(0, t1, t2);
  EXPECT_NEAR(t1, std::atan2(3.0, 4.0), 1e-12);
  EXPECT_NEAR(t2, 0.7, 1e-12);
}

TEST(CurveCurveInt2d, PolylinesCrossAsOftenAsTheirSegments) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> c(0, 10);
  ZcGePoint2dArray a, b;
  for (int i = 0; i < 12; ++i) a.append(ZcGePoint2d(c(rng), c(rng)));
  for (int i = 0; i < 12; ++i) b.append(ZcGePoint2d(c(rng), c(rng)));
  // Brute-force proper segment crossings.
  int expected = 0;
  auto cr = [](const ZcGePoint2d& o, const ZcGePoint2d& p, const ZcGePoint2d& q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
  };
  for (int i = 0; i + 1 < a.length(); ++i)
    for (int j = 0; j + 1 < b.length(); ++j) {
      const double d1 = cr(a[i], a[i + 1], b[j]), d2 = cr(a[i], a[i + 1], b[j + 1]);
      const double d3 = cr(b[j], b[j + 1], a[i]), d4 = cr(b[j], b[j + 1], a[i + 1]);
      if ((d1 > 0) != (d2 > 0) && (d3 > 0) != (d4 > 0)) ++expected;
    }
  ZcGeCurveCurveInt2d x{ZcGePolyline2d(a), ZcGePolyline2d(b)};
  expectConsistent(x);
  EXPECT_EQ(x.numIntPoints(), expected);
}

TEST(CurveCurveInt2d, OverlapsAreRangesNotPoints) {
  ZcGePoint2dArray a, b;
  a.append(ZcGePoint2d(0, 0));
  a.append(ZcGePoint2d(10, 0));
  a.append(ZcGePoint2d(10, 5));
  b.append(ZcGePoint2d(5, 0));
  b.append(ZcGePoint2d(15, 0));
  ZcGeCurveCurveInt2d x{ZcGePolyline2d(a), ZcGePolyline2d(b)};
  ASSERT_EQ(x.overlapCount(), 1);
  ZcGeInterval r1, r2;
  x.getOverlapRanges(0, r1, r2);
  EXPECT_NEAR(r1.lowerBound(), 0.5, 1e-9);
  EXPECT_NEAR(r1.upperBound(), 1.0, 1e-9);
  EXPECT_NEAR(r2.lowerBound(), 0.0, 1e-9);
  EXPECT_NEAR(r2.upperBound(), 0.5, 1e-9);
  EXPECT_EQ(x.numIntPoints(), 0);
  // Two arcs of one circle share the angles 1..2.
  ZcGeCurveCurveInt2d arcs(ZcGeCircArc2d(ZcGePoint2d(0, 0), 5, 0, 2), ZcGeCircArc2d(ZcGePoint2d(0, 0), 5, 1, 3));
  ASSERT_EQ(arcs.overlapCount(), 1);
  arcs.getOverlapRanges(0, r1, r2);
  EXPECT_NEAR(r1.lowerBound(), 1.0, 1e-9);
  EXPECT_NEAR(r1.upperBound(), 2.0, 1e-9);
  EXPECT_EQ(arcs.numIntPoints(), 0);
  // Circles touching from outside meet once, tangentially; an infinite line
  // is limited to where the circle is.
  ZcGeCurveCurveInt2d touch(ZcGeCircArc2d(ZcGePoint2d(0, 0), 5), ZcGeCircArc2d(ZcGePoint2d(10, 0), 5));
  ASSERT_EQ(touch.numIntPoints(), 1);
  EXPECT_TRUE(touch.isTangential(0));
  ZcGeCurveCurveInt2d line(ZcGeLine2d(ZcGePoint2d(0, 3), ZcGeVector2d(1, 0)), ZcGeCircArc2d(ZcGePoint2d(0, 0), 5));
  ASSERT_EQ(line.numIntPoints(), 2);
  EXPECT_TRUE(line.intPoint(0).isEqualTo({-4, 3}));
  EXPECT_TRUE(line.intPoint(1).isEqualTo({4, 3}));
}

TEST(CurveCurveInt3d, TrueAndProjectedIntersections) {
  ZcGePoint3dArray a, b;
  a.append(ZcGePoint3d(0, 0, 0));
  a.append(ZcGePoint3d(10, 10, 0));
  b.append(ZcGePoint3d(0, 10, 5));
  b.append(ZcGePoint3d(10, 0, 5));
  const ZcGePolyline3d pa(a), pb(b);
  // Skew in space: no intersection.
  ZcGeCurveCurveInt3d skew(pa, pb);
  EXPECT_EQ(skew.numIntPoints(), 0);
  // Seen from above they cross at (5, 5).
  ZcGeCurveCurveInt3d plan(pa, pb, ZcGeVector3d(0, 0, 1));
  ASSERT_EQ(plan.numIntPoints(), 1);
  EXPECT_TRUE(plan.intPoint(0).isEqualTo({5, 5, 0}, ZcGeTol()));
  EXPECT_TRUE(plan.pointOnCurve2(0).isEqualTo({5, 5, 5}, ZcGeTol()));
  EXPECT_LE(plan.intPointTol(0), 1e-9);
  // A spline through a tilted plane's line: a true 3D crossing.
  ZcGePoint3dArray fit;
  for (int i = 0; i <= 8; ++i) fit.append(ZcGePoint3d(i, std::cos(i * 0.7), 0.5 * i));
  const ZcGeNurbCurve3d sp(fit);
  const ZcGePoint3d on = sp.evalPoint(sp.paramOf(ZcGePoint3d(4, 0, 2)));
  const ZcGeLineSeg3d cross(on - ZcGeVector3d(0, 3, -1), on + ZcGeVector3d(0, 3, -1));
  ZcGeCurveCurveInt3d x(sp, cross);
  ASSERT_EQ(x.numIntPoints(), 1);
  EXPECT_TRUE(x.intPoint(0).isEqualTo(on, ZcGeTol()));
}

TEST(OffsetCurve2d, ArcAndLineOffsets) {
  // Counter-clockwise arc: the left side is towards the centre.
  const ZcGeCircArc2d arc(ZcGePoint2d(1, 1), 10.0, 0.0, 0.5 * std::numbers::pi);
  ZcGeOffsetCurve2d off(arc, 2.0);
  for (double t : {0.0, 0.4, 1.2, 0.5 * std::numbers::pi}) EXPECT_NEAR(off.evalPoint(t).distanceTo({1, 1}), 8.0, 1e-12);
  EXPECT_NEAR(off.length(), 8.0 * 0.5 * std::numbers::pi, 1e-9);
  ZcGeVector2dArray d;
  off.evalPoint(0.7, 2, d);
  EXPECT_NEAR(d[0].length(), 8.0, 1e-9);
  EXPECT_NEAR(d[1].length(), 8.0, 1e-4);
  const ZcGePoint2d q(20, 20);
  const ZcGePoint2d c = off.closestPointTo(q);
  EXPECT_NEAR(c.distanceTo(q), ZcGePoint2d(1, 1).distanceTo(q) - 8.0, 1e-9);
  // Reversing travels the other way: the same points, the distance's sign flips.
  ZcGeOffsetCurve2d rev(off);
  rev.reverseParam();
  EXPECT_DOUBLE_EQ(rev.offsetDistance(), -2.0);
  ZcGePoint2d s, e;
  off.hasStartPoint(s);
  rev.hasEndPoint(e);
  EXPECT_TRUE(s.isEqualTo(e, ZcGeTol()));
  // A line moved to its right; a mirror moves the offset back to the left.
  ZcGeOffsetCurve2d lo(ZcGeLineSeg2d(ZcGePoint2d(0, 0), ZcGePoint2d(4, 0)), -1.5);
  EXPECT_TRUE(lo.evalPoint(0.5).isEqualTo({2, -1.5}));
  ZcGeMatrix2d m;
  m.setToMirroring(ZcGeLine2d(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0)));
  lo.transformBy(m);
  EXPECT_TRUE(lo.evalPoint(0.5).isEqualTo({2, 1.5}));
  // An offset curve intersected with a line uses the generic solver.
  ZcGeCurveCurveInt2d x(off, ZcGeLineSeg2d(ZcGePoint2d(1, 1), ZcGePoint2d(20, 20)));
  ASSERT_EQ(x.numIntPoints(), 1);
  EXPECT_TRUE(x.intPoint(0).isEqualTo(ZcGePoint2d(1, 1) + ZcGeVector2d(1, 1).normal() * 8.0, ZcGeTol()));
}

}  // namespace
