// The alignment as a host curve: parameters and distances, closest points,
// intersections, explode, transformation through its PIs, and the split and
// offset alignments.
#include "KxDbAlignment.h"
#include "KxDbAlignmentStyle.h"
#include "AlignmentTestSupport.h"

#include <appearance/KxRsPlanEntityBreak.h>
#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/Extents.h>
#include <ge/Plane.h>
#include <dbent/Curve.h>
#include <dbent/Line.h>
#include <ge/Matrix3d.h>
#include <toolkit/KxUtTextHeight.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using agkit::AddCurve;
using agkit::AddTangent;
using agkit::StartAt;

// Each test gets a fresh fixture, so the alignment starts with an empty plan and the test body
// builds the geometry it needs. The alignment is a plain member that is not added to the drawing;
// its style is a database object, reached through styleId.
class AlignmentCurve : public agkit::DrawingFixture {
protected:
  void SetUp() override {
    agkit::DrawingFixture::SetUp();
    auto* style = new KxDbAlignmentStyle();
    // Adding the style to the database fills styleId. The style is closed right after, so that a
    // later open by that id, for reading or for writing, does not meet an object still held open
    // here.
    ASSERT_EQ(doc->database()->addZcDbObject(styleId, style), Zcad::eOk);
    style->close();
    alignment.setStyleId(styleId);
  }
  void TearDown() override {
    // The split calls hand over raw pointers that the fixture owns. They are deleted before the
    // base fixture takes the drawing down. A test that refills the array must delete the old
    // pieces and set the length to 0 first, or this loop deletes them a second time.
    for (int i = 0; i < pieces.length(); ++i) delete pieces[i];
    agkit::DrawingFixture::TearDown();
  }
  // Tangent 100, left curve R 200 over 0.5 rad, tangent 120.
  void cornerPlan() {
    // The result is three elements, tangent, curve, tangent, at indices 0, 1 and 2. The curve is
    // 200 x 0.5 = 100 long, so the plan measures 100 + 100 + 120 = 320.
    StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 100);
    AddCurve(alignment.plan(), 200, 0.5);
    AddTangent(alignment.plan(), 120);
  }
  ZcDbObjectId styleId;
  KxDbAlignment alignment;
  ZcArray<KxDbAlignment*> pieces;
};

// The nearest of every element's own closest point: a second method.
ZcGePoint2d BruteClosest(const KxRsAlignmentPlan& plan, const ZcGePoint2d& p) {
  // The huge start value lets the first element with a closest point win. A plan without a
  // tangent, curve or spiral would return the default point.
  double best = 1e300;
  ZcGePoint2d q;
  for (int i = 0; i < plan.count(); ++i) {
    ZcGePoint2d c;
    const KxRsPlanEntity* e = plan.at(i);
    // Elements of other kinds, such as a break, have no geometry to measure here and are skipped
    // by the final branch.
    if (e->asTangent()) c = e->asTangent()->tangent(0).closestPointTo(p);
    else if (e->asCurve()) c = e->asCurve()->curve().closestPointTo(p);
    else if (e->asSpiral()) c = e->asSpiral()->spiral().closestPointTo(p);
    else continue;
    // The strict comparison keeps the earlier element on a tie, for instance at a joint that two
    // neighbouring elements share.
    if (c.distanceTo(p) < best) {
      best = c.distanceTo(p);
      q = c;
    }
  }
  return q;
}

}  // namespace

TEST_F(AlignmentCurve, EmptyPlanAnswersNotAvailable) {
  double v = 0;
  ZcGePoint3d p;
  ZcGeVector3d d;
  // The queries on an empty plan answer with a status, so a caller has to test it before using the
  // value passed by reference.
  EXPECT_EQ(alignment.getStartParam(v), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getEndParam(v), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getStartPoint(p), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getEndPoint(p), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getPointAtDist(0, p), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getPointAtParam(0, p), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getParamAtPoint(p, v), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getDistAtPoint(p, v), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getDistAtParam(0, v), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getParamAtDist(0, v), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getFirstDeriv(p, d), Zcad::eNotImplementedYet);
  // Nothing to transform: status 1, and the plan stays empty.
  EXPECT_EQ(alignment.transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(1, 0, 0))), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.plan().count(), 0);
}

TEST_F(AlignmentCurve, ParametersDistancesAndPoints) {
  agkit::RoadPlan(alignment.plan(), ZcGePoint2d(50, -20));
  const KxRsAlignmentPlan& plan = alignment.plan();
  double v = 0;
  ZcGePoint3d p;
  ASSERT_EQ(alignment.getEndParam(v), Zcad::eOk);
  // Parameters count elements: each element spans one unit, so the end parameter equals the
  // element count and 1.5 means halfway along the parameter range of the second element. The
  // comparison is exact because the end has to be a whole number.
  EXPECT_EQ(v, plan.count());
  ASSERT_EQ(alignment.getEndPoint(p), Zcad::eOk);
  ASSERT_EQ(alignment.getParamAtPoint(p, v), Zcad::eOk);
  EXPECT_EQ(v, plan.count());
  // Half a unit before the start and half a unit past the end are both refused; distances are not
  // clamped to the plan's ends.
  EXPECT_EQ(alignment.getPointAtDist(-0.5, p), Zcad::eNotImplementedYet);
  EXPECT_EQ(alignment.getPointAtDist(plan.length() + 0.5, p), Zcad::eNotImplementedYet);

  // Distance -> point -> distance and parameter -> distance -> parameter.
  for (double s : {0.0, 37.5, 100.0, 121.0, 180.0, 250.0, plan.length() - 1e-3}) {
    // The last sample stops 1e-3 short of the end, so the round trip through a point is tested
    // close to the end without depending on rounding at the end itself.
    SCOPED_TRACE(s);
    ASSERT_EQ(alignment.getPointAtDist(s, p), Zcad::eOk);
    EXPECT_EQ(p.z, 0.0);
    double back = 0;
    ASSERT_EQ(alignment.getDistAtPoint(p, back), Zcad::eOk);
    EXPECT_NEAR(back, s, 1e-6);
    double param = 0, dist = 0;
    ASSERT_EQ(alignment.getParamAtDist(s, param), Zcad::eOk);
    ASSERT_EQ(alignment.getDistAtParam(param, dist), Zcad::eOk);
    EXPECT_NEAR(dist, s, 1e-9);
    // The derivative is the unit tangent: a small step along it stays on
    // the curve.
    ZcGeVector3d t;
    ASSERT_EQ(alignment.getFirstDeriv(p, t), Zcad::eOk);
    EXPECT_NEAR(t.length(), 1.0, 1e-9);
    // A step ahead from the last sample would pass the end of the plan, where getPointAtDist
    // fails, so that sample skips the direction check.
    if (s + 0.01 < plan.length()) {
      ZcGePoint3d ahead;
      ASSERT_EQ(alignment.getPointAtDist(s + 0.01, ahead), Zcad::eOk);
      // Two unit vectors have a dot product of 1 when they point the same way, so a reversed
      // tangent would fail with -1. The chord over 0.01 differs slightly from the tangent on a
      // curve: at radius 200 by 0.01 / 400 = 2.5e-5 rad, which lowers the product by about 3e-10,
      // far inside the tolerance.
      EXPECT_NEAR((ahead - p).normal().dotProduct(t), 1.0, 1e-6);
    }
  }
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  ASSERT_EQ(alignment.getPlane(plane, planarity), Zcad::eOk);
  EXPECT_EQ(planarity, ZcDb::kPlanar);
}

TEST_F(AlignmentCurve, ClosestPointAgreesWithEveryElementAsked) {
  agkit::RoadPlan(alignment.plan());
  // The grid runs from -120 to 480 in x and from -110 to 220 in y, which gives 11 x 7 = 77 query
  // points.
  for (int ix = -2; ix <= 8; ++ix) {
    for (int iy = -2; iy <= 4; ++iy) {
      const ZcGePoint2d q(ix * 60.0, iy * 55.0);
      ZcGePoint3d got;
      // The query point is given a height of 7 to show that the answer still lies in the plane z =
      // 0.
      ASSERT_EQ(alignment.getClosestPointTo(ZcGePoint3d(q.x, q.y, 7.0), got), Zcad::eOk);
      const ZcGePoint2d want = BruteClosest(alignment.plan(), q);
      // Distances are compared instead of points, because two different points of the plan can be
      // equally near; from the centre of an arc, every point of the arc is.
      EXPECT_NEAR(ZcGePoint2d(got.x, got.y).distanceTo(q), want.distanceTo(q), 1e-6) << q.x << ", " << q.y;
      EXPECT_EQ(got.z, 0.0);
    }
  }
}

TEST_F(AlignmentCurve, IntersectExplodeAndExtents) {
  cornerPlan();
  ZcDbLine cross(ZcGePoint3d(50, -10, 0), ZcGePoint3d(50, 10, 0));
  ZcGePoint3dArray points;
  ASSERT_EQ(alignment.intersectWith(&cross, ZcDb::kOnBothOperands, points), Zcad::eOk);
  // The vertical line at x = 50 crosses the first tangent, which runs along the x axis from 0 to
  // 100, and meets neither the curve nor the second tangent.
  ASSERT_EQ(points.length(), 1);
  EXPECT_NEAR(points[0].distanceTo(ZcGePoint3d(50, 0, 0)), 0.0, 1e-9);
  // The alignment is never extended: a line beyond its start meets nothing.
  ZcDbLine before(ZcGePoint3d(-50, -10, 0), ZcGePoint3d(-50, 10, 0));
  points.setLogicalLength(0);
  ASSERT_EQ(alignment.intersectWith(&before, ZcDb::kExtendBoth, points), Zcad::eOk);
  for (int i = 0; i < points.length(); ++i) EXPECT_GE(points[i].x, -50.0 - 1e-9);
  // The first tangent prolonged backwards would meet this line at (-50, 0), so a point with y = 0
  // would show that the alignment had been extended.
  EXPECT_TRUE(points.isEmpty() || points[0].y != 0.0);

  ZcDbVoidPtrArray parts;
  ASSERT_EQ(alignment.explode(parts), Zcad::eOk);
  EXPECT_EQ(parts.length(), 3);
  // explode passes ownership of the new entities to the caller. The array holds void pointers, so
  // each needs the cast before delete for its destructor to run.
  for (int i = 0; i < parts.length(); ++i) delete static_cast<ZcDbEntity*>(parts[i]);

  ZcDbExtents extents;
  ASSERT_EQ(alignment.getGeomExtents(extents), Zcad::eOk);
  EXPECT_NEAR(extents.minPoint().x, 0.0, 1e-9);

  // A break stops the walk of intersections; explode gives its mark too.
  const ZcGePoint2d end = alignment.plan().endPoint();
  const double d = alignment.plan().endDirection();
  // The break sits at the plan's end and turns the direction by 0.3 rad; append answers 1 when the
  // element is accepted. With the tangent after it the plan has five elements, which is the number
  // of parts expected from explode below.
  ASSERT_EQ(alignment.plan().append(new KxRsPlanEntityBreak(end, d, d - 0.3)), 1);
  AddTangent(alignment.plan(), 50);
  points.setLogicalLength(0);
  EXPECT_EQ(alignment.intersectWith(&cross, ZcDb::kOnBothOperands, points), Zcad::eNotImplementedYet);
  // The failing status does not empty the array: the crossing at x = 50, found before the walk
  // reached the break, is still there.
  EXPECT_EQ(points.length(), 1);
  parts.setLogicalLength(0);
  ASSERT_EQ(alignment.explode(parts), Zcad::eOk);
  EXPECT_EQ(parts.length(), 5);
  for (int i = 0; i < parts.length(); ++i) delete static_cast<ZcDbEntity*>(parts[i]);
}

TEST_F(AlignmentCurve, TransformMovesPIsAndKeepsDesignValues) {
  cornerPlan();
  const double length = alignment.plan().length();
  ZcArray<KxRsAlignmentPlan::PIInfo> before;
  ASSERT_EQ(alignment.plan().getTangentIntersectionPoints(before, 0, 1, 1), 1);

  // The transformations work on copies, so the original plan stays available as the reference for
  // each of the cases.
  KxDbAlignment scaled(alignment);
  ASSERT_EQ(scaled.transformBy(ZcGeMatrix3d::scaling(2.0, ZcGePoint3d::kOrigin)), Zcad::eOk);
  ZcArray<KxRsAlignmentPlan::PIInfo> after;
  ASSERT_EQ(scaled.plan().getTangentIntersectionPoints(after, 0, 1, 1), 1);
  ASSERT_EQ(after.length(), before.length());
  for (int i = 0; i < before.length(); ++i) {
    // The corner PI lies at 100 + 200 x tan(0.25) = 151.07 on the x axis, so scaling about the
    // origin by 2 puts it at 302.14.
    EXPECT_NEAR(after[i].point.x, 2 * before[i].point.x, 1e-6);
    EXPECT_NEAR(after[i].point.y, 2 * before[i].point.y, 1e-6);
  }
  // The PIs move apart but the curve keeps its radius of 200, so the tangents take up the
  // difference: the first one grows from 100 to 302.14 - 51.07 = 251.07. The plan's length is
  // therefore not simply doubled.
  EXPECT_NEAR(std::fabs(scaled.plan().at(1)->asCurve()->radius()), 200.0, 1e-6);

  // Rotation and translation keep every length.
  KxDbAlignment moved(alignment);
  // The rightmost factor acts first: the plan is turned about (10, 10) and then shifted. The
  // turning centre is off the origin, so the rotation moves the start point as well.
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(300, -40, 0)) *
                         ZcGeMatrix3d::rotation(0.7, ZcGeVector3d::kZAxis, ZcGePoint3d(10, 10, 0));
  ASSERT_EQ(moved.transformBy(m), Zcad::eOk);
  EXPECT_NEAR(moved.plan().length(), length, 1e-6);
  EXPECT_NEAR(std::fabs(moved.plan().at(1)->asCurve()->radius()), 200.0, 1e-6);
  const ZcGePoint3d start = ZcGePoint3d(0, 0, 0).transformBy(m);
  EXPECT_NEAR(moved.plan().startPoint().distanceTo(ZcGePoint2d(start.x, start.y)), 0.0, 1e-6);

  // A compound alignment is not transformed.
  KxDbAlignment compound(alignment);
  compound.setIsCompound(1);
  EXPECT_EQ(compound.transformBy(m), Zcad::eNotImplementedYet);
  // The refusal must also leave the plan where it was, so the start is checked to be still at the
  // origin.
  EXPECT_NEAR(compound.plan().startPoint().distanceTo(ZcGePoint2d(0, 0)), 0.0, 1e-12);
}

TEST_F(AlignmentCurve, SplitPiecesCoverTheAlignment) {
  agkit::RoadPlan(alignment.plan());
  // A start station other than 0 separates stations from distances: a piece that took its distance
  // along the plan as its station would fail the checks below.
  alignment.setStartInternalStation(1000.0);
  const double total = alignment.plan().length();
  ZcGeDoubleArray params;
  params.append(1.5);  // inside the second element
  ASSERT_EQ(alignment.getAlignmentSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  double at = 0;
  ASSERT_EQ(alignment.getDistAtParam(1.5, at), Zcad::eOk);
  EXPECT_NEAR(pieces[0]->plan().length() + pieces[1]->plan().length(), total, 1e-6);
  EXPECT_NEAR(pieces[0]->plan().length(), at, 1e-6);
  EXPECT_DOUBLE_EQ(pieces[0]->startInternalStation(), 1000.0);
  // The second piece continues the stationing of the whole: its start station is 1000 plus the
  // distance at which the plan was cut.
  EXPECT_NEAR(pieces[1]->startInternalStation(), 1000.0 + at, 1e-9);
  EXPECT_NEAR(pieces[1]->plan().startPoint().distanceTo(pieces[0]->plan().endPoint()), 0.0, 1e-6);
  EXPECT_EQ(pieces[0]->styleId(), styleId);
  // The pieces' elements keep their numbers; each piece's counter lies above
  // them, where reading the piece back puts it.
  for (int i = 0; i < pieces.length(); ++i) {
    const KxRsAlignmentPlan& plan = pieces[i]->plan();
    for (int k = 0; k < plan.count(); ++k) EXPECT_LT(plan.at(k)->number(), plan.lastNumber());
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(plan.dwgOutFields(&out), Zcad::eOk);
    const std::vector<std::uint8_t> bytes = out.buffer();
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    KxDbAlignment reread;
    ASSERT_EQ(reread.plan().dwgInFields(&in), Zcad::eOk);
    EXPECT_EQ(reread.plan().lastNumber(), plan.lastNumber());
  }

  // Decreasing parameters: the second piece runs backwards.
  for (int i = 0; i < pieces.length(); ++i) delete pieces[i];
  // Setting the length to 0 only forgets the pointers just deleted. Without it the next split's
  // pieces would be mixed with dangling ones, and TearDown would delete those again.
  pieces.setLogicalLength(0);
  params.setLogicalLength(0);
  // The parameters are used in the order given, without sorting. Two of them give three pieces,
  // the middle one running from 3.0 back to 1.0, so it starts at the point of 3.0 and is s3 - s1
  // long.
  params.append(3.0);
  params.append(1.0);
  ASSERT_EQ(alignment.getAlignmentSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 3);
  EXPECT_EQ(pieces[1]->stationOrder(), KxSt::kStationDecreasing);
  double s3 = 0, s1 = 0;
  alignment.getDistAtParam(3.0, s3);
  alignment.getDistAtParam(1.0, s1);
  EXPECT_NEAR(pieces[1]->plan().length(), s3 - s1, 1e-6);
  ZcGePoint3d p3;
  alignment.getPointAtParam(3.0, p3);
  EXPECT_NEAR(pieces[1]->plan().startPoint().distanceTo(ZcGePoint2d(p3.x, p3.y)), 0.0, 1e-6);

  for (int i = 0; i < pieces.length(); ++i) delete pieces[i];
  pieces.setLogicalLength(0);
  // An empty list of parameters is refused; it does not give back one piece equal to the whole.
  EXPECT_EQ(alignment.getAlignmentSplitCurves(ZcGeDoubleArray(), pieces), Zcad::eInvalidInput);
  // The point form splits at the parameter of the point.
  ZcGePoint3dArray points;
  ZcGePoint3d mid;
  alignment.getPointAtDist(200.0, mid);
  points.append(mid);
  ASSERT_EQ(alignment.getAlignmentSplitCurves(points, pieces), Zcad::eOk);
  EXPECT_EQ(pieces.length(), 2);
}

TEST_F(AlignmentCurve, OffsetAlignmentRunsParallel) {
  cornerPlan();
  // The sign changes the curve's radius: 3.5 gives 203.5 and -3.5 gives 196.5, since the curve
  // turns left and its centre lies on the left.
  for (double d : {3.5, -3.5}) {
    SCOPED_TRACE(d);
    KxDbAlignment* edge = nullptr;
    ASSERT_EQ(alignment.getAlignmentOffsetCurves(d, edge), Zcad::eOk);
    ASSERT_NE(edge, nullptr);
    // The caller owns the offset alignment. Handing it to a unique_ptr at once frees it even when
    // a later ASSERT leaves the test early.
    std::unique_ptr<KxDbAlignment> owned(edge);
    ASSERT_EQ(edge->plan().count(), 3);
    for (int i = 0; i < 3; ++i) {
      const KxRsPlanEntity* a = alignment.plan().at(i);
      const KxRsPlanEntity* b = edge->plan().at(i);
      ASSERT_EQ(a->type(), b->type());
      // Every point of the edge lies |d| from the centre line, on the side
      // the sign names (positive offsets to the right).
      for (double t : {0.0, 0.3, 0.7, 1.0}) {
        const ZcGePoint2d q = b->pointAtParam(t);
        const ZcGePoint2d so = alignment.plan().stationOffset(q);
        EXPECT_NEAR(so.y, d, 1e-6) << i << " at " << t;
      }
      if (a->asTangent()) {
        const ZcGeVector2d u = a->endPoint(0) - a->startPoint(0);
        const ZcGeVector2d v = b->endPoint(0) - b->startPoint(0);
        // The cross product of the two unit directions is zero when the tangents are parallel.
        EXPECT_NEAR(u.normal().crossProduct(v.normal()), 0.0, 1e-12);
      }
    }
    // A left curve: the right edge has the larger radius.
    EXPECT_NEAR(std::fabs(edge->plan().at(1)->asCurve()->radius()), 200.0 + d, 1e-6);
  }
  KxDbAlignment empty;
  // The pointer starts as a non-null marker that must not be dereferenced or deleted; finding null
  // afterwards proves that the call wrote it.
  KxDbAlignment* none = reinterpret_cast<KxDbAlignment*>(1);
  // An empty plan gives success without an alignment, so callers must test the pointer as well as
  // the status.
  EXPECT_EQ(empty.getAlignmentOffsetCurves(3.5, none), Zcad::eOk);
  EXPECT_EQ(none, nullptr);
  // compareDbl orders its arguments by their addresses, not by the values
  // they point to.
  const double values[2] = {2.0, 1.0};
  // The values are in descending order on purpose: comparing them by value would give the opposite
  // sign in this check and the next.
  EXPECT_EQ(KxDbAlignment::compareDbl(&values[0], &values[1]), -1);
  EXPECT_EQ(KxDbAlignment::compareDbl(&values[1], &values[0]), 1);
  EXPECT_EQ(KxDbAlignment::compareDbl(&values[1], &values[1]), 0);
}

TEST_F(AlignmentCurve, HostOffsetOfThePolylineThroughTheElements) {
  agkit::RoadPlan(alignment.plan());
  ZcDbVoidPtrArray curves;
  ASSERT_EQ(alignment.getOffsetCurves(2.0, curves), Zcad::eOk);
  ASSERT_FALSE(curves.isEmpty());
  // Every point of the offset polyline lies 2 from the centre line (the
  // clothoids are approximated by their chords).
  for (int i = 0; i < curves.length(); ++i) {
    auto* c = static_cast<ZcDbCurve*>(curves[i]);
    double end = 0;
    ASSERT_EQ(c->getEndParam(end), Zcad::eOk);
    for (double t = 0; t <= end; t += end / 40) {
      ZcGePoint3d p;
      ASSERT_EQ(c->getPointAtParam(t, p), Zcad::eOk);
      // The offset is compared without its sign, so this test does not fix the side. The tolerance
      // of 0.05 leaves room for the chords that stand in for the clothoids.
      EXPECT_NEAR(std::fabs(alignment.plan().stationOffset(ZcGePoint2d(p.x, p.y)).y), 2.0, 0.05);
    }
    delete c;
  }
  ZcGeDoubleArray params;
  params.append(1.0);
  ZcDbVoidPtrArray none;
  // The host's own split is not supported and reports so; getAlignmentSplitCurves is the call that
  // cuts an alignment.
  EXPECT_EQ(alignment.getSplitCurves(params, none), Zcad::eNotImplementedYet);
}

// An alignment without a readable style (none set, or erased) still offsets,
// with the spiral count a new style starts with.
TEST_F(AlignmentCurve, OffsetWithoutAStyleTakesANewStylesCount) {
  agkit::RoadPlan(alignment.plan());
  ZcDbVoidPtrArray expected;
  ASSERT_EQ(alignment.getOffsetCurves(2.0, expected), Zcad::eOk);
  ASSERT_EQ(expected.length(), 1);
  // The vertex count stands for the spiral count, since the number of chords per spiral decides
  // how many vertices the polyline gets. The reference comes from the fixture's style, whose
  // settings are still those of a new one.
  const unsigned int vertices = static_cast<ZcDbPolyline*>(expected[0])->numVerts();
  delete static_cast<ZcDbCurve*>(expected[0]);
  KxDbAlignment bare;
  agkit::RoadPlan(bare.plan());
  // The pass without a style has to come first along with the reference above, because the second
  // pass erases the fixture's style for the rest of the test.
  for (bool erased : {false, true}) {
    SCOPED_TRACE(erased ? "erased style" : "no style");
    if (erased) {
      // The id stays non-null after the erase, so this pass covers an id that is set but whose
      // object no longer opens normally.
      bare.setStyleId(styleId);
      KxDbAlignmentStyle* style = nullptr;
      ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
      ASSERT_EQ(style->erase(), Zcad::eOk);
      style->close();
    }
    ZcDbVoidPtrArray curves;
    ASSERT_EQ(bare.getOffsetCurves(2.0, curves), Zcad::eOk);
    ASSERT_EQ(curves.length(), 1);
    EXPECT_EQ(static_cast<ZcDbPolyline*>(curves[0])->numVerts(), vertices);
    delete static_cast<ZcDbCurve*>(curves[0]);
  }
}

// Grips, extents and sub-entity grips ask one question: no project, or the
// current one while the alignment is still in it.
TEST_F(AlignmentCurve, ProjectTestOfGripsAndExtents) {
  cornerPlan();
  const GUID mine{0x1234, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  // The two GUIDs differ in their first field alone, so a comparison that skipped it would take
  // one project for the other.
  const GUID other{0x4321, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  // Each refused case breaks one condition of the last one: project data open, matching GUID, not
  // erased from the project. An alignment without a project is allowed whatever the current
  // project is.
  struct Case {
    const char* what;
    int hasProject, projectOpen;
    GUID current;
    int erasedFromProject;
    bool allowed;
  } cases[] = {
      {"no project", 0, 0, other, 0, true},
      {"no project current", 1, 0, mine, 0, false},
      {"another project current", 1, 1, other, 0, false},
      {"removed from its project", 1, 1, mine, 1, false},
      {"its project current", 1, 1, mine, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alignment.setHasProject(c.hasProject);
    alignment.setProjectGUID(mine);
    alignment.setErasedFromProject(c.erasedFromProject);
    kxutSetProjectData(c.projectOpen, c.current);
    const Zcad::ErrorStatus want = c.allowed ? Zcad::eOk : Zcad::eNotImplementedYet;
    ZcDbExtents extents;
    EXPECT_EQ(alignment.getGeomExtents(extents), want);
    ZcDbGripDataPtrArray grips;
    EXPECT_EQ(alignment.getGripPoints(grips, 0.1, 5, ZcGeVector3d::kZAxis, 0), want);
    // Grips come back exactly in the allowed cases; a refusal leaves the array empty.
    EXPECT_EQ(grips.isEmpty(), !c.allowed);
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
    alignment.gripStatus(ZcDb::kGripsToBeDeleted);
    EXPECT_EQ(alignment.getGripPointsAtSubentPath(ZcDbFullSubentPath(), grips, 0.1, 5, ZcGeVector3d::kZAxis, 0),
              want);
  }
  // The project data is set through a free function and outlives the fixture, so it is reset for
  // the tests that follow. The checks in the loop are EXPECTs, which do not leave the test, so a
  // failed one still reaches this line.
  kxutSetProjectData(0, GUID{});
}

// A parameter, station or point off the plan fails with a status and leaves
// the answer untouched: the plan's own answer there is no value (-1e20),
// which handed back with success would be taken for a distance, point or
// parameter, and a split at such a parameter would cut a piece of no length.
TEST_F(AlignmentCurve, QueriesOffThePlanFailAndTheSplitWithThem) {
  StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 100);  // one element
  // The value 7.0, like the point (1, 2, 3) below, is a marker: finding it unchanged shows that a
  // failing query wrote nothing. With one element of length 100, parameters end at 1 and distances
  // at 100.
  double value = 7.0;
  EXPECT_NE(alignment.getDistAtParam(3.0, value), Zcad::eOk);
  EXPECT_EQ(value, 7.0);
  EXPECT_NE(alignment.getParamAtDist(250.0, value), Zcad::eOk);
  EXPECT_EQ(value, 7.0);
  ZcGePoint3d p(1, 2, 3);
  EXPECT_NE(alignment.getPointAtParam(-2.0, p), Zcad::eOk);
  EXPECT_EQ(p, ZcGePoint3d(1, 2, 3));
  // The point lies on the line of the tangent but 400 past its end, so being in line with an
  // element is not enough to get a parameter.
  EXPECT_NE(alignment.getParamAtPoint(ZcGePoint3d(500, 0, 0), value), Zcad::eOk);
  EXPECT_EQ(value, 7.0);
  ZcGeDoubleArray params;
  params.append(3.0);
  EXPECT_NE(alignment.getAlignmentSplitCurves(params, pieces), Zcad::eOk);
  // The test leaves open whether a failed split hands back some pieces, but any it does must have
  // a length. The fixture frees them.
  for (int i = 0; i < pieces.length(); ++i) EXPECT_GT(pieces[i]->plan().length(), 0.0);
}
