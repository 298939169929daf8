// The equation solvers seen through the queries that use them: crossings
// with a segment (quadratic), feet of normals (cubic) and crossings with an
// arc (quartic) far from the start of a long curve, where the roots are
// large and must be polished to lie on both curves.
#include "KxGeParabola.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A long crest: stations 0 to 100000, grades 2 % to -2 %.
const KxGeParabola kLong(ZcGePoint2d(0, 0), 0.02, -0.02, 1e5);

double offCurve(const KxGeParabola& p, const ZcGePoint2d& q) {
  return std::fabs(q.y - p.pointAtLengthProj(q.x - p.basePoint().x).y);
}

std::vector<double> stations(const ZcGePoint2dArray& points) {
  std::vector<double> xs;
  for (int i = 0; i < points.length(); ++i) xs.push_back(points[i].x);
  std::sort(xs.begin(), xs.end());
  return xs;
}

TEST(ParabolaSolverTest, SegmentThroughTwoFarPointsCrossesAtThem) {
  const ZcGePoint2d a = kLong.pointAtLengthProj(1e4), b = kLong.pointAtLengthProj(9e4);
  ZcGePoint2dArray points;
  EXPECT_EQ(kLong.intersectWith(ZcGeLineSeg2d(a, b), points), 1);
  const std::vector<double> xs = stations(points);
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_NEAR(xs[0], 1e4, 1e-6);
  EXPECT_NEAR(xs[1], 9e4, 1e-6);
}

TEST(ParabolaSolverTest, FootOfANormalFarAlongTheCurve) {
  for (const double t : {2e4, 5e4, 8e4}) {
    SCOPED_TRACE(t);
    const ZcGePoint2d on = kLong.pointAtLengthProj(t);
    ZcGeVector2d normal = kLong.tangentAtParam(t);
    normal.rotateBy(M_PI / 2);
    const ZcGePoint2d off = on + normal * 250.0;
    const ZcGePoint2d foot = kLong.closestPointTo(off, 0);
    EXPECT_NEAR(foot.x, on.x, 1e-6);
    EXPECT_NEAR(foot.y, on.y, 1e-6);
    EXPECT_NEAR(kLong.distanceTo(off, 0), 250.0, 1e-6);
  }
}

TEST(ParabolaSolverTest, ArcCrossingsFarAlongTheCurveLieOnBoth) {
  // A circle of radius 10000 about the curve's point at station 60000
  // crosses it twice, near stations 50000 and 70000.
  const ZcGePoint2d centre = kLong.pointAtLengthProj(6e4);
  const double r = 1e4;
  const ZcGeCircArc2d circle(centre, r);
  ZcGePoint2dArray points;
  EXPECT_EQ(kLong.intersectWith(circle, points), 1);
  ASSERT_EQ(points.length(), 2);
  for (int i = 0; i < points.length(); ++i) {
    EXPECT_LT(offCurve(kLong, points[i]), 1e-6) << i;
    EXPECT_NEAR(points[i].distanceTo(centre), r, 1e-6) << i;
  }
  const std::vector<double> xs = stations(points);
  EXPECT_NEAR(xs[0], 5e4, 50);
  EXPECT_NEAR(xs[1], 7e4, 50);
}

}  // namespace
