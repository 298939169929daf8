// Closest points, intersections, sampling and splitting of the parabola,
// checked against dense sampling and by putting the answers back on both
// curves.
#include "ParabolaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kxtest;

namespace {

const KxGeParabola kCrest(ZcGePoint2d(1000, 100), 0.03, -0.02, 100);
const KxGeParabola kSag(ZcGePoint2d(1000, 100), -0.04, 0.03, 140);

TEST(ParabolaQueriesTest, ClosestPointAgreesWithDenseSampling) {
  const ZcGePoint2d probes[] = {{1010, 104}, {1050, 99}, {1090, 101.5}, {1060, 130},
                                {960, 90},   {1200, 80}, {1030, 100.9}};
  for (const KxGeParabola& p : {kCrest, kSag}) {
    for (const ZcGePoint2d& q : probes) {
      const ZcGePoint2d c = p.closestPointTo(q, 0);
      EXPECT_NEAR(c.distanceTo(q), sampledClosest(p, q).distanceTo(q), 1e-6) << q.x << "," << q.y;
      EXPECT_NEAR(p.distanceTo(q, 0), c.distanceTo(q), 1e-12);
    }
  }
  // On the curve: the point itself; beyond the end: the end point.
  const ZcGePoint2d on = kCrest.pointAtLengthProj(37);
  EXPECT_TRUE(kCrest.closestPointTo(on, 0).isEqualTo(on));
  EXPECT_TRUE(kCrest.closestPointTo(ZcGePoint2d(1150, 100), 0).isEqualTo(kCrest.endPoint()));
  // Extended, the foot of the normal beyond the end.
  const ZcGePoint2d beyond = kCrest.pointAtLengthProj(130);
  EXPECT_TRUE(kCrest.closestPointTo(beyond, 1).isEqualTo(beyond));
  // Equidistant from both ends with no foot between them: the start wins.
  const KxGeParabola flat(ZcGePoint2d(0, 0), 0.1, -0.1, 10);
  EXPECT_TRUE(flat.closestPointTo(ZcGePoint2d(5, -1000), 0).isEqualTo(flat.basePoint()));
  // Feet of the normals are perpendicular.
  ZcGePoint2dArray feet;
  ASSERT_GT(kSag.getNormalPoints(ZcGePoint2d(1060, 120), feet, 1), 0);
  for (int i = 0; i < feet.length(); ++i) {
    const ZcGeVector2d d = ZcGePoint2d(1060, 120) - feet[i];
    EXPECT_NEAR(d.dotProduct(kSag.tangentAtParam(feet[i].x - 1000)), 0.0, 1e-6);
  }
  // A straight curve has the foot of the perpendicular.
  const KxGeParabola straight(ZcGePoint2d(0, 0), 0.5, 0.5, 10);
  EXPECT_EQ(straight.getNormalPoints(ZcGePoint2d(0, 5), feet, 0), 1);
  EXPECT_NEAR(feet[0].x, 2.0, 1e-12);
}

TEST(ParabolaQueriesTest, SegmentIntersectionsLieOnBothCurves) {
  ZcGePoint2dArray pts;
  // A chord-like segment crossing the crest twice.
  const ZcGeLineSeg2d across(ZcGePoint2d(990, 100.5), ZcGePoint2d(1110, 100.8));
  ASSERT_EQ(kCrest.intersectWith(across, pts), 1);
  ASSERT_EQ(pts.length(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(across.distanceTo(pts[i]), 1e-9);
    EXPECT_LT(kCrest.distanceTo(pts[i], 0), 1e-9);
  }
  // Touching the top only.
  const ZcGePoint2d top = kCrest.topPoint();
  ASSERT_EQ(kCrest.intersectWith(ZcGeLineSeg2d(top - ZcGeVector2d(5, 0), top + ZcGeVector2d(5, 0)), pts), 1);
  EXPECT_EQ(pts.length(), 1);
  // Above a sag without touching: nothing, and the array is emptied.
  pts.append(ZcGePoint2d(1, 1));
  EXPECT_EQ(kSag.intersectWith(ZcGeLineSeg2d(ZcGePoint2d(1000, 120), ZcGePoint2d(1140, 121)), pts), 0);
  EXPECT_EQ(pts.length(), 0);
  // A vertical segment meets the curve at its own station.
  ASSERT_EQ(kCrest.intersectWith(ZcGeLineSeg2d(ZcGePoint2d(1040, 90), ZcGePoint2d(1040, 110)), pts), 1);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_NEAR(pts[0].y, kCrest.pointAtLengthProj(40).y, 1e-12);
  // A straight curve crosses a segment once.
  const KxGeParabola straight(ZcGePoint2d(0, 0), 0.1, 0.1, 100);
  ASSERT_EQ(straight.intersectWith(ZcGeLineSeg2d(ZcGePoint2d(0, 10), ZcGePoint2d(100, 0)), pts), 1);
  EXPECT_NEAR(pts[0].x, 50.0, 1e-12);
  // Bounded by the curve unless it is extended.
  const ZcGeLineSeg2d late(ZcGePoint2d(1120, 90), ZcGePoint2d(1120, 110));
  EXPECT_EQ(kCrest.intersectWith(late, pts, ZcDb::kOnBothOperands), 0);
  EXPECT_EQ(kCrest.intersectWith(late, pts, ZcDb::kExtendThis), 1);
}

TEST(ParabolaQueriesTest, ArcIntersectionsLieOnBothCurves) {
  ZcGePoint2dArray pts;
  const ZcGeCircArc2d circle(ZcGePoint2d(1050, 101), 30);
  ASSERT_EQ(kCrest.intersectWith(circle, pts), 1);
  ASSERT_EQ(pts.length(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(pts[i].distanceTo(circle.center()), 30.0, 1e-9);
    EXPECT_LT(kCrest.distanceTo(pts[i], 0), 1e-9);
  }
  // Only the upper half of that circle: no crossing (the curve passes below).
  const ZcGeCircArc2d upper(ZcGePoint2d(1050, 101), 30, 20 * kDeg, 160 * kDeg);
  EXPECT_EQ(kCrest.intersectWith(upper, pts), 0);
  EXPECT_EQ(kCrest.intersectWith(upper, pts, ZcDb::kExtendArg), 1);
  // A large vertical curve of radius 3000 crossing a sag.
  const ZcGeCircArc2d big(ZcGePoint2d(1080, 3098.8), 3000, 260 * kDeg, 280 * kDeg);
  ASSERT_EQ(kSag.intersectWith(big, pts), 1);
  EXPECT_GE(pts.length(), 1);
  for (int i = 0; i < pts.length(); ++i) {
    EXPECT_NEAR(pts[i].distanceTo(big.center()), 3000.0, 1e-9);
    EXPECT_LT(kSag.distanceTo(pts[i], 0), 1e-9);
  }
  // A straight curve and a circle: the line's two crossings.
  const KxGeParabola straight(ZcGePoint2d(-20, 0), 0, 0, 40);
  ASSERT_EQ(straight.intersectWith(ZcGeCircArc2d(ZcGePoint2d(0, 0), 10), pts), 1);
  EXPECT_EQ(pts.length(), 2);
}

TEST(ParabolaQueriesTest, ParabolaIntersectionsAppendToTheOutput) {
  // The crossings are appended to what the array holds, so that those with
  // the two halves of an asymmetric curve gather in one array.
  ZcGePoint2dArray pts;
  pts.append(ZcGePoint2d(-1, -1));
  ASSERT_EQ(kCrest.intersectWith(kSag, pts), 1);
  ASSERT_GE(pts.length(), 2);
  EXPECT_TRUE(pts[0].isEqualTo(ZcGePoint2d(-1, -1)));  // the old content stays
  for (int i = 1; i < pts.length(); ++i) {
    EXPECT_LT(kCrest.distanceTo(pts[i], 0), 1e-9);
    EXPECT_LT(kSag.distanceTo(pts[i], 0), 1e-9);
  }
  // The same quadratic coefficient: one crossing.
  const KxGeParabola a(ZcGePoint2d(0, 0), 0.02, -0.02, 100), b(ZcGePoint2d(0, 0.5), 0.0, -0.04, 100);
  pts.setLogicalLength(0);
  ASSERT_EQ(a.intersectWith(b, pts), 1);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_LT(b.distanceTo(pts[0], 0), 1e-9);
  // Identical curves: no point; the answer says whether the array holds any.
  EXPECT_EQ(a.intersectWith(a, pts), 1);
  EXPECT_EQ(pts.length(), 1);
  pts.setLogicalLength(0);
  EXPECT_EQ(a.intersectWith(a, pts), 0);
  EXPECT_EQ(pts.length(), 0);
}

TEST(ParabolaQueriesTest, SamplingInProjectionAndArcLength) {
  const KxGeParabola p(ZcGePoint2d(0, 50), 0.04, -0.03, 100);
  ZcGePoint2dArray pts;
  ZcGeDoubleArray params;
  p.getSamplePointsProj(3, pts);
  ASSERT_EQ(pts.length(), 3);
  EXPECT_TRUE(pts[1].isEqualTo(p.pointAtLengthProj(50)));
  EXPECT_TRUE(pts[2].isEqualTo(p.endPoint()));
  p.getSamplePointsProj(0, 100, 25, pts, params);
  ASSERT_EQ(params.length(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(params[i], 25.0 * i);
  // The end survives rounding of the step.
  const KxGeParabola odd(ZcGePoint2d(0, 0), 0.01, 0.02, 0.1);
  odd.getSamplePointsProj(4, pts);
  EXPECT_EQ(pts.length(), 4);
  // Walks that could not end give nothing.
  struct Walk {
    const char* name;
    KxGeParabola curve;
    double t1, t2, step;
  } empty[] = {{"zero step", p, 0, 100, 0},
               {"negative step", p, 0, 100, -1},
               {"step not a number", p, 0, 100, kNaN},
               {"away from t2", KxGeParabola(ZcGePoint2d(0, 0), 0.01, 0.02, -100), -100, 0, 10},
               {"step below the stations' resolution", p, 0, 100, 1e-300}};
  for (const Walk& w : empty) {
    SCOPED_TRACE(w.name);
    pts.append(ZcGePoint2d(1, 1));
    w.curve.getSamplePointsProj(w.t1, w.t2, w.step, pts, params);
    EXPECT_EQ(pts.length(), 0);
    EXPECT_EQ(params.length(), 0);
  }
  // A far start before the curve is skipped quickly.
  p.getSamplePointsProj(-1e12, 100, 0.5, pts, params);
  EXPECT_EQ(pts.length(), 201);
  // Even in arc length.
  p.getSamplePoints(5, pts);
  ASSERT_EQ(pts.length(), 5);
  EXPECT_TRUE(pts[4].isEqualTo(p.endPoint(), ZcGeTol()));
  for (int i = 0; i < 5; ++i) {
    double s = 0;
    p.getDistAtParam(pts[i].x, s, 0);
    EXPECT_NEAR(s, p.length() * i / 4, 1e-8);
  }
  const KxGeParabola back(ZcGePoint2d(3, 4), 0.01, 0.02, -50);
  back.getSamplePoints(3, pts);
  ASSERT_EQ(pts.length(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pts[i].isEqualTo(back.basePoint()));
}

TEST(ParabolaQueriesTest, ChordHeightPolylineKeepsItsDeviation) {
  for (const double h : {0.01, 0.001}) {
    const KxGeParabola p(ZcGePoint2d(0, 100), 0.05, -0.04, 1000);
    ZcGePoint2dArray pts;
    p.getPointsByChordHeight(h, pts);
    ASSERT_GT(pts.length(), 3);
    EXPECT_TRUE(pts[0].isEqualTo(p.basePoint()));
    EXPECT_TRUE(pts.last().isEqualTo(p.endPoint()));
    for (int i = 0; i + 1 < pts.length(); ++i) {
      ASSERT_GT(pts[i + 1].x, pts[i].x);
      // Sagitta of a chord: |k| * dx^2 / 8 in elevation.
      const double dx = pts[i + 1].x - pts[i].x;
      const double sag = 0.09 / 1000 * dx * dx / 8;
      EXPECT_LT(sag, h * 1.001 * std::sqrt(1 + 0.05 * 0.05));
    }
    // The polyline uses about as many chords as the sagitta allows.
    const double ideal = 1000 / std::sqrt(8 * h / (0.09 / 1000));
    EXPECT_LT(pts.length(), ideal * 1.2 + 3);
  }
  // Flatter than h, or a height that is not positive: the two ends only.
  const KxGeParabola p(ZcGePoint2d(0, 0), 0.01, -0.01, 10);
  for (const double h : {1.0, 0.0, -1.0, kNaN}) {
    ZcGePoint2dArray pts;
    p.getPointsByChordHeight(h, pts);
    EXPECT_EQ(pts.length(), 2) << h;
  }
}

TEST(ParabolaQueriesTest, SplitPiecesMeetWithEqualGrade) {
  const KxGeParabola p(ZcGePoint2d(500, 20), 0.035, -0.015, 120);
  KxGeParabola *first = nullptr, *second = nullptr;
  p.getSplitCurves(45, first, second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->endPoint().isEqualTo(p.pointAtLengthProj(45), ZcGeTol()));
  EXPECT_TRUE(second->basePoint().isEqualTo(p.pointAtLengthProj(45)));
  EXPECT_NEAR(first->gradeOut(), p.gradeAtParam(45), 1e-12);
  EXPECT_NEAR(second->gradeIn(), p.gradeAtParam(45), 1e-12);
  EXPECT_NEAR(first->lengthProj() + second->lengthProj(), 120, 1e-12);
  EXPECT_NEAR(second->endPoint().y, p.endPoint().y, 1e-12);
  delete first;
  delete second;
  p.getSplitCurves(0, first, second);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lengthProj(), 1.0);  // the default parabola
  EXPECT_NEAR(second->lengthProj(), 120, 1e-12);
  delete first;
  delete second;
  for (const double t : {-1.0, 121.0, kNaN}) {
    p.getSplitCurves(t, first, second);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
  }
}

}  // namespace
