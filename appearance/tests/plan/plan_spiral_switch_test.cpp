// The spiral and switch elements: curvatures, intersections, splits and the
// primitives they are built from.
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntitySwitch.h>

#include <gi/RecordingDraw.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <primitives/KxDbSpiral.h>
#include <primitives/KxDbSwitch.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A right-turning transition from the straight: radius 300 after 80 m.
KxRsPlanEntitySpiral RightSpiral() { return KxRsPlanEntitySpiral(ZcGePoint2d(0, 0), 1e20, 0.0, 300.0, 80.0, 0.0); }

}  // namespace

TEST(PlanSpiralCurvature, ReciprocalOfTheRadiusAndZeroOnTheStraight) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double startRadius;
    double degree;
  };
  // The straight end of either hand has no curvature; any other radius,
  // 0 included, gives its reciprocal.
  const Row rows[] = {{1e20, 0.0}, {-1e20, 0.0}, {-300.0, -1.0 / 300.0}, {250.0, 1.0 / 250.0}, {0.0, inf}};
  for (const Row& r : rows) {
    const KxRsPlanEntitySpiral s(ZcGePoint2d(0, 0), r.startRadius, 0.0, 100.0, 50.0, 0.0);
    EXPECT_EQ(s.startDegree(), r.degree) << r.startRadius;
  }
  const KxRsPlanEntitySpiral toCurve(ZcGePoint2d(0, 0), 1e20, 0.0, 250.0, 50.0, 0.0);
  EXPECT_DOUBLE_EQ(toCurve.endDegree(), 1.0 / 250.0);

  // At a station: a left spiral leaves the straight with radius -1e20, which
  // is the straight and not a missing value.
  const KxRsPlanEntitySpiral left(ZcGePoint2d(0, 0), -1e20, 0.0, 300.0, 80.0, 0.0);
  const KxRsPlanEntitySpiral right = RightSpiral();
  EXPECT_EQ(left.degree(0.0), 0.0);
  EXPECT_EQ(right.degree(0.0), 0.0);
  // At the end the curvature is that of the end radius; the hand gives the sign.
  const double len = right.length(0);
  EXPECT_NEAR(right.degree(len), 1.0 / 300.0, 1e-9);
  EXPECT_NEAR(left.degree(len), -1.0 / 300.0, 1e-9);
  EXPECT_EQ(right.degree(len + 1.0), -1e20);
}

TEST(PlanSpiralIntersection, TrueOnlyWhenALineCrossesAndCallerPointsStay) {
  const KxRsPlanEntitySpiral s = RightSpiral();
  ZcArray<ZcGePoint2d> points;
  points.append(ZcGePoint2d(-7, -7));
  // Parallel to the start tangent, far to the left of the curve.
  EXPECT_EQ(s.intersectWith(ZcGeLine2d(ZcGePoint2d(0, 1000), ZcGeVector2d(1, 0)), points), 0);
  EXPECT_EQ(points.length(), 1);
  // The vertical x = 40 crosses once, on the spiral.
  EXPECT_NE(s.intersectWith(ZcGeLine2d(ZcGePoint2d(40, -100), ZcGeVector2d(0, 1)), points), 0);
  ASSERT_EQ(points.length(), 2);
  EXPECT_EQ(points[0], ZcGePoint2d(-7, -7));
  EXPECT_NEAR(points[1].x, 40.0, 1e-6);
  const ZcGePoint2d so = s.stationOffset(points[1]);
  EXPECT_NEAR(so.y, 0.0, 1e-6);
}

TEST(PlanSpiralSplit, APointWithoutStationGivesNoPieces) {
  const KxRsPlanEntitySpiral s = RightSpiral();
  // Behind the start, off the start's normal: no perpendicular foot.
  const ZcGePoint2d behind(-50, 5);
  ASSERT_EQ(s.stationOffset(behind).x, -1e20);
  KxRsPlanEntity* first = reinterpret_cast<KxRsPlanEntity*>(1);
  KxRsPlanEntity* second = reinterpret_cast<KxRsPlanEntity*>(1);
  EXPECT_EQ(s.getObjectSplitCurves(behind, first, second), 1);
  std::unique_ptr<KxRsPlanEntity> a(first), b(second);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);

  // On the spiral both pieces run on: their lengths add up to the whole and
  // the second begins with the first one's end radius.
  const KxGeSpiral g = s.spiral();
  ASSERT_EQ(s.getObjectSplitCurves(g.evalPoint(0.25), first, second), 1);
  a.reset(first);
  b.reset(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const auto* p = static_cast<const KxRsPlanEntitySpiral*>(a.get());
  const auto* q = static_cast<const KxRsPlanEntitySpiral*>(b.get());
  EXPECT_NEAR(p->baseLength() + q->baseLength(), g.length(), 1e-6);
  EXPECT_DOUBLE_EQ(p->endRadius(), q->startRadius());
  EXPECT_NEAR(q->endPoint(0).distanceTo(s.endPoint(0)), 0.0, 1e-6);
}

TEST(PlanSpiralDraw, OneChainOfTheSegmentCountPlusOnePoints) {
  KxRsPlanEntitySpiral s = RightSpiral();
  struct Row {
    int segments;
    bool drawn;
  };
  s.draw(nullptr);  // no context: nothing happens
  // No count, or a negative one, gives a step that makes no chain.
  for (const Row r : {Row{10, true}, Row{4, true}, Row{0, false}, Row{-3, false}}) {
    s.setDrawSegmentCount(r.segments);
    kxp::RecordingDraw rec;
    s.draw(&rec);
    const auto chains = rec.callsOf(kxp::GiCall::Polyline);
    if (!r.drawn) {
      EXPECT_TRUE(chains.empty()) << r.segments;
      continue;
    }
    ASSERT_EQ(chains.size(), 1u) << r.segments;
    EXPECT_GE(int(chains[0]->points.size()), r.segments + 1) << r.segments;
    for (const ZcGePoint3d& p : chains[0]->points) EXPECT_EQ(p.z, 0.0);
  }
}

TEST(PlanPrimitives, NullPrimitivesGiveElementsWithTheirInitialValues) {
  // Building from no primitive reads nothing: the elements are as newly made.
  const KxRsPlanEntitySpiral s(static_cast<const KxDbSpiral*>(nullptr));
  EXPECT_EQ(s.basePoint(), ZcGePoint2d(0, 0));
  EXPECT_EQ(s.baseLength(), 0.0);
  EXPECT_EQ(s.startRadius(), 0.0);
  EXPECT_EQ(s.blockLength(), 1);
  EXPECT_EQ(s.addToPrevPI(), 1);
  const KxRsPlanEntitySwitch w(static_cast<const KxDbSwitch*>(nullptr));
  EXPECT_EQ(w.position(), ZcGePoint2d(0, 0));
  EXPECT_EQ(w.isTransit(), 1.0);
  EXPECT_EQ(w.lengthA(), 0.0);
  EXPECT_EQ(w.blockAngleD(), 1);
}

TEST(PlanSpiralFarFromOrigin, EndPointIsComputedAtTheOriginAndMovedBack) {
  // Beyond 100000 the clothoid is evaluated at the origin and moved back; at
  // exactly 100000 in place. Both give the end of the same clothoid shape.
  const KxRsPlanEntitySpiral near = RightSpiral();
  const ZcGePoint2d shape = near.endPoint(0);
  for (const double y : {100000.0, 250000.0, -250000.0}) {
    const KxRsPlanEntitySpiral far(ZcGePoint2d(10.0, y), 1e20, 0.0, 300.0, 80.0, 0.0);
    const ZcGePoint2d end = far.endPoint(0);
    EXPECT_NEAR(end.x, shape.x + 10.0, 1e-6) << y;
    EXPECT_NEAR(end.y, shape.y + y, 1e-6) << y;
  }
  // A clothoid with no end keeps the invalid mark, far away as well.
  const KxRsPlanEntitySpiral none(ZcGePoint2d(0.0, 0.0), 0.0, 0.0, 0.0, 0.0, 0.0);
  ASSERT_EQ(none.endPoint(0), ZcGePoint2d(-1e20, -1e20));
  const KxRsPlanEntitySpiral farNone(ZcGePoint2d(0.0, 250000.0), 0.0, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(farNone.endPoint(0), ZcGePoint2d(-1e20, -1e20));
}
