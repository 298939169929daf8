// Polylines through fit points: parameters, lengths, distances and the
// search structures that keep them fast.
#include <gtest/gtest.h>

#include <ge/CircArc2d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>

#include <cmath>
#include <random>

namespace {

// The points keep the order of the braced list, so entry i becomes fit point i.
ZcGePoint2dArray pts2(std::initializer_list<ZcGePoint2d> l) {
  ZcGePoint2dArray a;
  for (const auto& p : l) a.append(p);
  return a;
}

// Independent oracle: brute-force distance from q to the chain of segments.
double bruteDistance(const ZcGePoint2dArray& p, const ZcGePoint2d& q) {
  // With fewer than two points the loop makes no pass and this huge start value is returned as it
  // is.
  double best = 1e300;
  for (int i = 0; i + 1 < p.length(); ++i) {
    const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
    const double l2 = dx * dx + dy * dy;
    // The foot of q as a fraction of the segment. A zero-length segment would divide by zero, so s
    // = 0 measures to its start point instead.
    double s = l2 > 0 ? ((q.x - p[i].x) * dx + (q.y - p[i].y) * dy) / l2 : 0.0;
    // Clamping keeps the foot on the segment. For (0,0)-(10,0) and q = (12,5), s = 1.2 becomes 1
    // and the distance is hypot(2, 5), not 5.
    s = std::max(0.0, std::min(1.0, s));
    best = std::min(best, std::hypot(p[i].x + s * dx - q.x, p[i].y + s * dy - q.y));
  }
  return best;
}

TEST(Polyline2d, ParametersAreKnotsAndLengthsAreExact) {
  // Segments of length 3 and 4; without given knots the parameters are 0, 1, 2, one unit per
  // segment whatever its length.
  ZcGePolyline2d pl(pts2({{0, 0}, {3, 0}, {3, 4}}));
  EXPECT_EQ(pl.numFitPoints(), 3);
  ZcGeInterval iv;
  pl.getInterval(iv);
  EXPECT_DOUBLE_EQ(iv.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(iv.upperBound(), 2.0);
  EXPECT_TRUE(pl.evalPoint(0.5).isEqualTo({1.5, 0}));
  EXPECT_TRUE(pl.evalPoint(1.5).isEqualTo({3, 2}));
  EXPECT_TRUE(pl.evalPoint(2.0).isEqualTo({3, 4}));
  EXPECT_DOUBLE_EQ(pl.length(), 7.0);
  // Half of the first segment (1.5) plus half of the second (2).
  EXPECT_DOUBLE_EQ(pl.length(0.5, 1.5), 3.5);
  // The first segment uses up 3 of the 5 units; the other 2 are half of the second segment, hence
  // 1 + 0.5.
  EXPECT_DOUBLE_EQ(pl.paramAtLength(0.0, 5.0), 1.5);
  // With false the length is measured backwards: 2 units back from the end is half of the last
  // segment.
  EXPECT_DOUBLE_EQ(pl.paramAtLength(2.0, 2.0, false), 1.5);
  ZcGeVector2dArray d;
  pl.evalPoint(1.25, 1, d);
  ASSERT_EQ(d.length(), 1);
  // The derivative is taken by parameter, not by length, so it is the whole segment vector over a
  // knot span of 1, not a unit vector.
  EXPECT_TRUE(d[0].isEqualTo({0, 4}));
  EXPECT_FALSE(pl.isClosed());
  EXPECT_EQ(pl.degree(), 1);
  EXPECT_DOUBLE_EQ(pl.knotAt(2), 2.0);
}

TEST(Polyline2d, GivenKnotsSetTheParameters) {
  ZcGeKnotVector k;
  for (double v : {10.0, 12.0, 20.0}) k.append(v);
  ZcGePolyline2d pl(k, pts2({{0, 0}, {2, 0}, {2, 8}}));
  // Parameter 11 is halfway between knots 10 and 12, so it gives the middle of the first segment.
  EXPECT_TRUE(pl.evalPoint(11.0).isEqualTo({1, 0}));
  EXPECT_TRUE(pl.evalPoint(16.0).isEqualTo({2, 4}));
  // (2,6) lies 6/8 along the second segment: 12 + 0.75 * (20 - 12) = 18.
  EXPECT_NEAR(pl.paramOf(ZcGePoint2d(2, 6)), 18.0, 1e-12);
  // Knots that do not match the points fall back to 0, 1, 2, ...
  ZcGeKnotVector bad;
  // One knot for two points is the mismatch.
  bad.append(5.0);
  ZcGePolyline2d pl2(bad, pts2({{0, 0}, {1, 0}}));
  EXPECT_DOUBLE_EQ(pl2.knotAt(1), 1.0);
}

TEST(Polyline2d, IsClosedMeansFirstPointEqualsLast) {
  ZcGePolyline2d square(pts2({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  EXPECT_TRUE(square.isClosed());
  ZcGePolyline2d open(pts2({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_FALSE(open.isClosed());
  ZcGeTol loose;
  loose.setEqualPoint(0.1);
  // The gap of 0.05 is far above the default tolerance but below the loose one of 0.1.
  ZcGePolyline2d nearly(pts2({{0, 0}, {1, 0}, {1, 1}, {0.05, 0}}));
  EXPECT_FALSE(nearly.isClosed());
  EXPECT_TRUE(nearly.isClosed(loose));
}

TEST(Polyline2d, ClosestPointMatchesBruteForceOnALongChain) {
  // A fixed seed keeps the chain and the queries repeatable from run to run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> step(-1.0, 1.0), far(-60.0, 60.0);
  ZcGePoint2dArray p;
  ZcGePoint2d cur(0, 0);
  for (int i = 0; i < 2000; ++i) {
    p.append(cur);
    // The absolute value keeps x from ever going back, while y wanders both ways, so the chain
    // drifts right by about 0.1 per step.
    cur = cur + ZcGeVector2d(std::fabs(step(rng)) * 0.2, step(rng));
  }
  ZcGePolyline2d pl(p);
  for (int k = 0; k < 300; ++k) {
    const ZcGePoint2d q(far(rng) + 40.0, far(rng));
    const ZcGePoint2d c = pl.closestPointTo(q);
    // Distances are compared rather than points, because two places on the chain may be equally
    // near to q.
    EXPECT_NEAR(c.distanceTo(q), bruteDistance(p, q), 1e-9);
    // The answer lies on the polyline: evaluating at its parameter gives it back.
    EXPECT_TRUE(pl.evalPoint(pl.paramOf(q)).isEqualTo(c));
  }
}

TEST(Polyline2d, EditsDropTheCachedSearchData) {
  ZcGePolyline2d pl(pts2({{0, 0}, {10, 0}, {20, 0}}));
  EXPECT_DOUBLE_EQ(pl.length(), 20.0);
  // Length and closest point are asked before the edit on purpose: search data built here would
  // give stale answers below if the edit left it in place.
  EXPECT_TRUE(pl.closestPointTo({10, 5}).isEqualTo({10, 0}));
  pl.setFitPointAt(1, ZcGePoint2d(10, 10));
  // Moving the middle point up makes two slanted segments, each hypot(10, 10) long.
  EXPECT_NEAR(pl.length(), 2.0 * std::hypot(10.0, 10.0), 1e-12);
  EXPECT_TRUE(pl.closestPointTo({10, 15}).isEqualTo({10, 10}));
  pl.transformBy(ZcGeMatrix2d::translation(ZcGeVector2d(0, -10)));
  // The shift takes the peak from (10,10) to (10,0) and the ends to y = -10, so the peak is again
  // the nearest point.
  EXPECT_TRUE(pl.closestPointTo({10, 5}).isEqualTo({10, 0}));
  // Out-of-range edits change nothing.
  pl.setFitPointAt(7, ZcGePoint2d(1, 1));
  EXPECT_EQ(pl.numFitPoints(), 3);
  // Reading a missing index answers the origin.
  EXPECT_TRUE(pl.fitPointAt(7).isEqualTo(ZcGePoint2d::kOrigin));
}

TEST(Polyline2d, ApproximatesACurveWithinTheDeviation) {
  const ZcGeCircArc2d arc(ZcGePoint2d(1, 2), 5.0, 0.0, ZcGe::kPi);
  const double eps = 1e-3;
  ZcGePolyline2d pl(arc, eps);
  ASSERT_GE(pl.numFitPoints(), 3);
  for (int i = 0; i < pl.numFitPoints(); ++i) {
    EXPECT_NEAR(pl.fitPointAt(i).distanceTo(ZcGePoint2d(1, 2)), 5.0, 1e-9);
    // The knots are the arc's own parameters.
    EXPECT_TRUE(arc.evalPoint(pl.knotAt(i)).isEqualTo(pl.fitPointAt(i)));
  }
  for (int i = 0; i + 1 < pl.numFitPoints(); ++i) {
    const ZcGePoint2d mid = pl.evalPoint(0.5 * (pl.knotAt(i) + pl.knotAt(i + 1)));
    // The sag of a chord is largest at its middle. For radius 5 and a deviation of 0.001 a chord
    // may span about 0.04 radians, so the half circle needs at least 79 segments.
    EXPECT_LE(5.0 - mid.distanceTo(ZcGePoint2d(1, 2)), eps + 1e-12);
  }
  EXPECT_NEAR(pl.length(), 5.0 * ZcGe::kPi, 5.0 * ZcGe::kPi * 1e-3);
}

TEST(Polyline2d, ReverseSplitAndBounds) {
  ZcGePolyline2d pl(pts2({{0, 0}, {4, 0}, {4, 3}, {-1, 3}}));
  ZcGePolyline2d rev(pl);
  rev.reverseParam();
  // The knots run from 0 to 3, so parameter t of the original is 3 - t of the reversed one.
  for (double t : {0.0, 0.3, 1.0, 1.7, 3.0}) EXPECT_TRUE(rev.evalPoint(3.0 - t).isEqualTo(pl.evalPoint(t)));
  ZcGeCurve2d *a = nullptr, *b = nullptr;
  pl.getSplitCurves(1.5, a, b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(a->length() + b->length(), pl.length(), 1e-12);
  // Parameter 1.5 cuts the second segment in half: 4 + 1.5 = 5.5 for the first piece, leaving 1.5
  // + 5 for the second.
  EXPECT_NEAR(a->length(), 5.5, 1e-12);
  // The split hands over two new curves that the caller must delete.
  delete a;
  delete b;
  const ZcGeBoundBlock2d box = pl.boundBlock();
  EXPECT_TRUE(box.getMinPoint().isEqualTo({-1, 0}));
  EXPECT_TRUE(box.getMaxPoint().isEqualTo({4, 3}));
}

TEST(Polyline2d, DegenerateInputGivesNoNaN) {
  ZcGePolyline2d empty;
  EXPECT_EQ(empty.numFitPoints(), 0);
  EXPECT_DOUBLE_EQ(empty.length(), 0.0);
  // With no points to choose from, the answer is the origin.
  EXPECT_TRUE(empty.closestPointTo({3, 3}).isEqualTo(ZcGePoint2d::kOrigin));
  ZcGePolyline2d one(pts2({{2, 2}}));
  EXPECT_TRUE(one.evalPoint(0.0).isEqualTo({2, 2}));
  EXPECT_DOUBLE_EQ(one.length(), 0.0);
  // Repeated points give two zero-length segments that still take up the parameters 0 to 2.
  ZcGePolyline2d dup(pts2({{0, 0}, {0, 0}, {0, 0}, {5, 0}}));
  EXPECT_DOUBLE_EQ(dup.length(), 5.0);
  // The search by length has to pass the zero-length segments without dividing by their length;
  // 2.5 units end halfway along the last segment.
  const double t = dup.paramAtLength(0.0, 2.5);
  EXPECT_TRUE(std::isfinite(t));
  EXPECT_TRUE(dup.evalPoint(t).isEqualTo({2.5, 0}));
  ZcGeVector2dArray d;
  // Parameter 0.5 lies inside a zero-length segment, where point and derivative must still be
  // finite.
  const ZcGePoint2d p = dup.evalPoint(0.5, 1, d);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(d[0].x));
}

TEST(Polyline3d, LengthsCountTheRiseAndClosestPointsAreFeet) {
  ZcGePoint3dArray p;
  p.append(ZcGePoint3d(0, 0, 0));
  p.append(ZcGePoint3d(3, 4, 12));
  p.append(ZcGePoint3d(3, 4, 0));
  ZcGePolyline3d pl(p);
  // The first segment rises: sqrt(9 + 16 + 144) = 13. The second drops straight down by 12.
  EXPECT_DOUBLE_EQ(pl.length(), 13.0 + 12.0);
  const ZcGePoint3d q(10, 4, 6);
  const ZcGePoint3d c = pl.closestPointTo(q);
  // The foot is inside the vertical segment, at the height of q and 7 units away.
  EXPECT_TRUE(c.isEqualTo({3, 4, 6}));
  // 19 - 13 = 6 units remain, half of the second segment.
  EXPECT_DOUBLE_EQ(pl.paramAtLength(0.0, 19.0), 1.5);
  EXPECT_TRUE(pl.evalPoint(0.5).isEqualTo({1.5, 2, 6}));
}

}  // namespace
