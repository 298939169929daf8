// The design polyline's editing: re-solving neighbours, tangent propagation,
// grip editing with rollback, and drawing.
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>

#include <rx/ZcRxClass.h>

#include "DesignPolylineRecords.h"
#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

namespace {

using P3 = ZcGePoint3d;
using V3 = ZcGeVector3d;

class DesignPolylineEditTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDbPolyline> {};

// The straight segment from a to b touches the circle at a (a on the circle,
// the segment perpendicular to the radius there).
void ExpectTouches(const P3& centre, double r, const P3& a, const P3& b) {
  EXPECT_NEAR(prtest::PlanDistance(centre, a), r, 1e-6);
  const V3 radial = a - centre, d = b - a;
  EXPECT_NEAR(radial.dotProduct(d) / (radial.length() * d.length()), 0.0, 1e-6);
}

// Calls made by the drawn entity itself (not inside a nested drawable).
int CountTop(const kxp::RecordingDraw& rec, kxp::GiCall kind) {
  int n = 0;
  for (const kxp::RecordedCall& c : rec.calls())
    if (c.kind == kind && c.depth == 0) ++n;
  return n;
}

Zcad::ErrorStatus Drag(KxDbPolyline& pl, int index, const V3& v) {
  ZcDbIntArray idx;
  idx.append(index);
  return pl.moveGripPointsAt(idx, v);
}

// --- re-solving ---

TEST_F(DesignPolylineEditTest, PropagationTurnsAFloatingTangentAndStopsAtAFixedOne) {
  // Fixed curve (a quarter circle about (0,10)), floating tangent of length 20
  // from its end, fixed tangent after that.
  KxDbPolyline pl;
  ASSERT_EQ(pl.addFixedCurve1(0, P3(0, 0, 0), P3(10 * std::sin(std::numbers::pi / 4), 10 - 10 * std::cos(std::numbers::pi / 4), 0),
                              P3(10, 10, 0)),
            1);
  ASSERT_EQ(pl.addFloatingLine2(1, 20.0, 1), 1);
  prtest::ExpectNear(prtest::SegmentById(pl, 2)->endPoint(), P3(10, 30, 0), 1e-6);
  ASSERT_EQ(pl.addFixedLine1(prtest::SegmentById(pl, 2)->endPoint(), P3(0, 40, 0)), 1);
  EXPECT_EQ(prtest::SegmentById(pl, 3)->entityBefore(), 2);
  // Move the curve's end along its circle to 60 degrees.
  const P3 e(10 * std::sin(std::numbers::pi / 3), 10 - 10 * std::cos(std::numbers::pi / 3), 0);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 1);
  c->setPassThroughPoint3(e);
  c->setEndPoint(e);
  ASSERT_EQ(pl.updateTangents(1, false), 1);
  KxRsPolyEntity* t = prtest::SegmentById(pl, 2);
  prtest::ExpectNear(t->startPoint(), e, 1e-6);
  EXPECT_NEAR(t->length(), 20.0, 1e-9);
  ExpectTouches(P3(0, 10, 0), 10.0, t->startPoint(), t->endPoint());
  EXPECT_GT((t->endPoint() - t->startPoint()).x, 0.0);  // onward along the curve
  prtest::ExpectNear(prtest::SegmentById(pl, 3)->startPoint(), P3(10, 30, 0), 1e-6);  // the fixed tangent stays

  // Walking from a segment without a neighbour that way answers 0.
  EXPECT_EQ(pl.updateTangents(1, true), 0);
  // A fixed segment's neighbours are not re-attached.
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(pl);
  EXPECT_EQ(pl.changeNeighbour(prtest::SegmentById(pl, 3)), 1);
  EXPECT_EQ(kxp::testing::filedBytes(pl), before);
}

// Two floating splines that name each other have no fixed segment and no
// end to stop the walk at: it ends with 0 instead of running for ever.
TEST_F(DesignPolylineEditTest, PropagationAroundALoopEnds) {
  KxDbPolyline pl;
  ZcGePoint3dArray a, b;
  for (double x : {0.0, 5.0, 10.0}) a.append(P3(x, x / 5, 0));
  for (double x : {10.0, 5.0, 0.0}) b.append(P3(x, -x / 5, 0));
  ASSERT_EQ(pl.addSpline(0, 0, a, 3, V3(1, 0, 0), V3(1, 0, 0), 0, 0), 1);
  ASSERT_EQ(pl.addSpline(1, 1, b, 3, V3(1, 0, 0), V3(1, 0, 0), 0, 0), 1);
  ASSERT_EQ(prtest::SegmentById(pl, 1)->entityAfter(), 2);
  ASSERT_EQ(prtest::SegmentById(pl, 2)->entityAfter(), 1);
  EXPECT_EQ(pl.updateTangents(1, false), 0);
  EXPECT_EQ(pl.updateTangents(2, true), 0);
}

TEST_F(DesignPolylineEditTest, CarryingAMovedPointIntoTheNextSegment) {
  // A floating curve of kind 3 after a tangent cannot be carried.
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(30, 0, 0));
  ASSERT_EQ(pl.AddFloatingCurve1(1, P3(40, 10, 0), 10.0, 0, 0, 1), 1);
  EXPECT_EQ(pl.reBuildRightSegment(1, P3(30, 0, 0), V3(1, 0, 0)), 0);
  EXPECT_EQ(pl.reBuildRightSegment(2, P3(30, 0, 0), V3(1, 0, 0)), 0);  // nothing after it

  // A floating by-length tangent after a curve keeps its length and follows.
  KxDbPolyline q;
  q.addFixedCurve1(0, P3(0, 0, 0), P3(10 * std::sin(std::numbers::pi / 4), 10 - 10 * std::cos(std::numbers::pi / 4), 0), P3(10, 10, 0));
  q.addFloatingLine2(1, 5.0, 1);
  const P3 e(10 * std::sin(std::numbers::pi / 3), 10 - 10 * std::cos(std::numbers::pi / 3), 0);
  prtest::CurveById(q, 1)->setPassThroughPoint3(e);
  prtest::CurveById(q, 1)->setEndPoint(e);
  ASSERT_EQ(q.reBuildRightSegment(1, P3(10, 10, 0), e - P3(10, 10, 0)), 1);
  prtest::ExpectNear(prtest::SegmentById(q, 2)->startPoint(), e, 1e-6);
  EXPECT_NEAR(prtest::SegmentById(q, 2)->length(), 5.0, 1e-9);
  ExpectTouches(P3(0, 10, 0), 10.0, prtest::SegmentById(q, 2)->startPoint(), prtest::SegmentById(q, 2)->endPoint());

  // A kind-5 curve before the moved segment gets only a new middle.
  KxDbPolyline k;
  k.addFixedLine1(P3(10, 0, 0), P3(20, 0, 0));
  ASSERT_EQ(k.AddFloatingCurve2(1, P3(0, -10, 0), 0), 1);
  KxRsPolyEntityCurve* c5 = prtest::CurveById(k, 2);
  const P3 s0 = c5->startPoint(), e0 = c5->endPoint();
  prtest::SegmentById(k, 1)->setPassThroughPoint1(P3(10, 0, 0));
  ASSERT_EQ(k.reBuildLeftSegment(1, P3(99, 99, 0), V3(0, 0, 0)), 1);
  EXPECT_EQ(c5->startPoint(), s0);
  EXPECT_EQ(c5->endPoint(), e0);
}

TEST_F(DesignPolylineEditTest, PropagationThroughAFreeCurveContinuesBeyondIt) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedLine1(P3(20, 10, 0), P3(20, 20, 0));
  ASSERT_EQ(pl.AddFreeCurve1(1, 2, 0, 5.0, 0, 1), 1);
  ASSERT_EQ(pl.AddFloatingCurve3(2, 10.0, 5 * std::numbers::pi, 1, 1), 1);
  const P3 tailEnd = prtest::CurveById(pl, 4)->endPoint();
  // Spoil the tail's far points: the walk must reach it and solve it again.
  std::vector<prtest::Record> records = prtest::FiledRecords(pl);
  for (prtest::Record& r : records)
    if (auto* c = std::get_if<prtest::CurveRecord>(&r); c != nullptr && c->id == 4)
      c->current.middle = c->current.end = c->definition.end = P3(-1, -1, 0);
  ASSERT_EQ(kxp::testing::readBytesInto(pl, prtest::FiledPolyline(records)), Zcad::eOk);
  KxRsPolyEntityCurve* tail = prtest::CurveById(pl, 4);
  ASSERT_EQ(tail->endPoint(), P3(-1, -1, 0));
  // Tilt the first tangent: its line now runs from (0,-2) to (10,0).
  prtest::SegmentById(pl, 1)->setPassThroughPoint1(P3(0, -2, 0));
  prtest::SegmentById(pl, 1)->setStartPoint(P3(0, -2, 0));
  ASSERT_EQ(pl.updateTangents(1, false), 1);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 3);
  // The free curve touches both lines with its radius.
  const P3 O = c->center();
  EXPECT_NEAR(c->radius(), 5.0, 1e-9);
  EXPECT_NEAR(std::fabs(20.0 - O.x), 5.0, 1e-7);
  const V3 dir1(10, 2, 0);
  const double distToLine1 = std::fabs((O.x - 0) * dir1.y - (O.y + 2) * dir1.x) / dir1.length();
  EXPECT_NEAR(distToLine1, 5.0, 1e-7);
  prtest::ExpectNear(prtest::SegmentById(pl, 1)->endPoint(), c->startPoint(), 1e-6);
  prtest::ExpectNear(prtest::SegmentById(pl, 2)->startPoint(), c->endPoint(), 1e-6);
  // The walk went on past the second tangent to the tail.
  prtest::ExpectNear(tail->startPoint(), P3(20, 20, 0), 1e-6);
  prtest::ExpectNear(tail->endPoint(), tailEnd, 1e-6);
}

TEST_F(DesignPolylineEditTest, PointDirectionCurveBeforeItsAnchorIsSolvedAgain) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(10, 0, 0), P3(30, 0, 0));
  ASSERT_EQ(pl.AddFloatingCurve4(1, P3(0, -10, 0), V3(0, 1, 0), 0), 1);
  ASSERT_EQ(pl.addFixedLine1(P3(0, -20, 0), P3(0, -10, 0)), 1);
  EXPECT_EQ(prtest::SegmentById(pl, 3)->entityAfter(), 2);
  // Tilt the anchor; walking from the first tangent reaches the curve.
  prtest::SegmentById(pl, 1)->setPassThroughPoint3(P3(30, 4, 0));
  prtest::SegmentById(pl, 1)->setEndPoint(P3(30, 4, 0));
  ASSERT_EQ(pl.updateTangents(3, false), 1);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 2);
  EXPECT_EQ(c->startPoint(), P3(0, -10, 0));
  const P3 T = c->endPoint();
  const P3 a = prtest::SegmentById(pl, 1)->passThroughPoint1(), b = prtest::SegmentById(pl, 1)->passThroughPoint3();
  EXPECT_NEAR((T.x - a.x) * (b.y - a.y) - (T.y - a.y) * (b.x - a.x), 0.0, 1e-6);  // on the anchor's line
  V3 d;
  ASSERT_EQ(c->getFirstDeriv(T, d), 1);
  EXPECT_LT((d.normal() - (b - a).normal()).length(), 1e-6);  // and tangent to it
  ASSERT_EQ(c->getFirstDeriv(P3(0, -10, 0), d), 1);
  EXPECT_LT((d.normal() - V3(0, 1, 0)).length(), 1e-6);  // still heading +Y at its point
  prtest::ExpectNear(prtest::SegmentById(pl, 1)->startPoint(), T, 1e-6);
}

TEST_F(DesignPolylineEditTest, ThroughPointCurveAfterAMovedSegmentIsReattached) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  ASSERT_EQ(pl.AddFloatingCurve2(1, P3(20, 10, 0), 1), 1);
  // Move the tangent's end to (10, 2): the curve's start follows and its
  // middle is solved for the tangent's new direction.
  prtest::SegmentById(pl, 1)->setPassThroughPoint3(P3(10, 2, 0));
  prtest::SegmentById(pl, 1)->setEndPoint(P3(10, 2, 0));
  ASSERT_EQ(pl.reBuildRightSegment(1, P3(10, 0, 0), V3(0, 2, 0)), 1);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 2);
  EXPECT_EQ(c->startPoint(), P3(10, 2, 0));
  EXPECT_EQ(c->endPoint(), P3(20, 10, 0));
  V3 d;
  ASSERT_EQ(c->getFirstDeriv(P3(10, 2, 0), d), 1);
  EXPECT_NEAR(d.x * 2.0 - d.y * 10.0, 0.0, 1e-7 * d.length());  // along (10, 2)
}

// --- grips ---

TEST_F(DesignPolylineEditTest, QuadrantGripsSetTheRadius) {
  KxDbPolyline pl;
  pl.addFixedCurve2(P3(0, 0, 0), 5.0, 0);
  pl.addFixedCurve2(P3(50, 0, 0), 4.0, 0);
  ZcGePoint3dArray grips;
  ZcDbIntArray a, b;
  ASSERT_EQ(pl.getGripPoints(grips, a, b), Zcad::eOk);
  ASSERT_EQ(grips.length(), 10);
  const P3 expected[] = {P3(50, 0, 0), P3(54, 0, 0), P3(50, 4, 0), P3(46, 0, 0), P3(50, -4, 0)};
  for (int i = 0; i < 5; ++i) {
    P3 p;
    int type = KxDbPolyline::kNoPoint;
    pl.getPointAndTypesByIndex(5 + i, p, type);
    EXPECT_EQ(p, expected[i]);
    EXPECT_EQ(type, KxDbPolyline::kCenterPoint + i) << i;
  }
  P3 p(7, 7, 7);
  int type = KxDbPolyline::kNoPoint;
  pl.getPointAndTypesByIndex(10, p, type);
  EXPECT_EQ(type, KxDbPolyline::kNoPoint);
  EXPECT_EQ(p, P3(7, 7, 7));

  ASSERT_EQ(Drag(pl, 7, V3(3, 2, 0)), Zcad::eOk);  // the +Y grip of the second circle
  EXPECT_NEAR(prtest::CurveById(pl, 2)->radius(), std::hypot(3.0, 6.0), 1e-12);
  EXPECT_EQ(prtest::CurveById(pl, 1)->radius(), 5.0);
  // The centre grip moves the circle; an index past the end is not applicable.
  ASSERT_EQ(Drag(pl, 5, V3(1, 1, 0)), Zcad::eOk);
  EXPECT_EQ(prtest::CurveById(pl, 2)->center(), P3(51, 1, 0));
  EXPECT_EQ(Drag(pl, 99, V3(1, 1, 0)), Zcad::eNotApplicable);
}

TEST_F(DesignPolylineEditTest, SharedPointOfFixedSegmentsMovesBoth) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedCurve1(1, P3(10, 0, 0), P3(17.0710678, 2.9289322, 0), P3(20, 10, 0));
  // Grips: tangent 0, 1; curve 2, 3, 4. Index 1 is the shared point.
  P3 g;
  int type = KxDbPolyline::kNoPoint;
  pl.getPointAndTypesByIndex(1, g, type);
  EXPECT_EQ(g, P3(10, 0, 0));
  EXPECT_EQ(type, KxDbPolyline::kLastPoint);
  ASSERT_EQ(Drag(pl, 1, V3(0, -2, 0)), Zcad::eOk);
  EXPECT_EQ(prtest::SegmentById(pl, 1)->endPoint(), P3(10, -2, 0));
  EXPECT_EQ(prtest::SegmentById(pl, 1)->passThroughPoint3(), P3(10, -2, 0));
  EXPECT_EQ(prtest::SegmentById(pl, 2)->startPoint(), P3(10, -2, 0));
  EXPECT_EQ(prtest::SegmentById(pl, 2)->passThroughPoint1(), P3(10, -2, 0));
  EXPECT_EQ(prtest::SegmentById(pl, 1)->entityAfter(), 2);

  // Dragging the middle of a three-point curve across its chord flips its sense.
  KxDbPolyline c;
  c.addFixedCurve1(0, P3(0, 0, 0), P3(5, 2, 0), P3(10, 0, 0));
  EXPECT_EQ(prtest::CurveById(c, 1)->isClockWise(), 1);
  ASSERT_EQ(Drag(c, 1, V3(0, -4, 0)), Zcad::eOk);
  EXPECT_EQ(prtest::CurveById(c, 1)->isClockWise(), 0);
  EXPECT_EQ(prtest::CurveById(c, 1)->midPoint(), P3(5, -2, 0));
  // Only the first index of the list counts.
  KxDbPolyline d1, d2;
  for (KxDbPolyline* d : {&d1, &d2}) d->addFixedCurve1(0, P3(0, 0, 0), P3(5, 2, 0), P3(10, 0, 0));
  ZcDbIntArray two;
  two.append(1);
  two.append(0);
  ASSERT_EQ(d1.moveGripPointsAt(two, V3(1, 1, 0)), Zcad::eOk);
  ASSERT_EQ(Drag(d2, 1, V3(1, 1, 0)), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(d1), kxp::testing::filedBytes(d2));
}

// A grip of each curve kind dragged: the curve's circle after the move,
// worked by hand from the points it must pass and the tangents it must keep.
TEST_F(DesignPolylineEditTest, CurveGripsOfEachKindGiveTheWorkedCircle) {
  struct CurveGripCase {
    const char* name;
    void (*build)(KxDbPolyline&);
    int curveId;
    int grip;
    int type;
    V3 offset;
    P3 centre;
    double radius;
    P3 start, end;
  };
  const CurveGripCase cases[] = {
      // Three points, the end grip: the circle through (0,0), (5,5), (12,0).
      {"three points, end",
       [](KxDbPolyline& p) { p.addFixedCurve1(0, P3(0, 0, 0), P3(5, 5, 0), P3(10, 0, 0)); }, 1, 2,
       KxDbPolyline::kLastPoint, V3(2, 0, 0), P3(6, -1, 0), std::sqrt(37.0), P3(0, 0, 0), P3(12, 0, 0)},
      // Centre and point: the point grip sets the radius, the centre grip
      // carries the point along.
      {"centre and point, point",
       [](KxDbPolyline& p) { p.addFixedCurve3(P3(0, 0, 0), P3(3, 4, 0), 0); }, 1, 1, KxDbPolyline::kCirclePoint,
       V3(3, -4, 0), P3(0, 0, 0), 6.0, P3(), P3()},
      {"centre and point, centre",
       [](KxDbPolyline& p) { p.addFixedCurve3(P3(0, 0, 0), P3(3, 4, 0), 0); }, 1, 0, KxDbPolyline::kCenterPoint,
       V3(1, 1, 0), P3(1, 1, 0), 5.0, P3(), P3()},
      // Through a point after a line along +X ending at (10,0): the end to
      // (20,20) gives the circle touching y = 0 at (10,0) through it.
      {"through a point, free end",
       [](KxDbPolyline& p) {
         p.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
         p.AddFloatingCurve2(1, P3(20, 10, 0), 1);
       },
       2, 2, KxDbPolyline::kLastPoint, V3(0, 10, 0), P3(10, 12.5, 0), 12.5, P3(10, 0, 0), P3(20, 20, 0)},
      // Point and radius, the end on the line moved back to (25,0): the arc
      // leaving it along +X through (40,10) has its centre at (25,16.25).
      {"point and radius, joint",
       [](KxDbPolyline& p) {
         p.addFixedLine1(P3(0, 0, 0), P3(30, 0, 0));
         p.AddFloatingCurve1(1, P3(40, 10, 0), 10.0, 0, 0, 1);
       },
       2, 2, KxDbPolyline::kFirstPoint, V3(-5, 0, 0), P3(25, 16.25, 0), 16.25, P3(25, 0, 0), P3(40, 10, 0)},
  };
  for (const CurveGripCase& c : cases) {
    SCOPED_TRACE(c.name);
    KxDbPolyline pl;
    c.build(pl);
    P3 g;
    int type = KxDbPolyline::kNoPoint;
    pl.getPointAndTypesByIndex(c.grip, g, type);
    ASSERT_EQ(type, c.type);
    ASSERT_EQ(Drag(pl, c.grip, c.offset), Zcad::eOk);
    const KxRsPolyEntityCurve* curve = prtest::CurveById(pl, c.curveId);
    ASSERT_NE(curve, nullptr);
    prtest::ExpectNear(curve->center(), c.centre, 1e-6);
    EXPECT_NEAR(curve->radius(), c.radius, 1e-6);
    if (curve->curveConstraint() == KxRsPolyEntityCurve::kCurveCentreRadius ||
        curve->curveConstraint() == KxRsPolyEntityCurve::kCurveCentrePoint)
      continue;
    prtest::ExpectNear(curve->passThroughPoint1(), c.start, 1e-6);
    prtest::ExpectNear(curve->passThroughPoint3(), c.end, 1e-6);
    if (c.curveId == 2) prtest::ExpectNear(prtest::SegmentById(pl, 1)->endPoint(), c.start, 1e-6);
  }
}

TEST_F(DesignPolylineEditTest, ResolvingKeepsTangencyAfterMovingACircle) {
  KxDbPolyline pl;
  pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  pl.addFixedCurve2(P3(50, 0, 0), 6.0, 0);
  ASSERT_EQ(pl.addFreeLine(1, 2), 1);
  // Grips: circle 1: 0..4, circle 2: 5..9 (centre 5); the free tangent has none.
  for (const V3& v : {V3(5, 20, 0), V3(-10, -30, 0), V3(30, 0, 0)}) {
    ASSERT_EQ(Drag(pl, 5, v), Zcad::eOk);
    KxRsPolyEntityCurve* c1 = prtest::CurveById(pl, 1);
    KxRsPolyEntityCurve* c2 = prtest::CurveById(pl, 2);
    KxRsPolyEntity* t = prtest::SegmentById(pl, 3);
    ExpectTouches(c1->center(), 10.0, t->startPoint(), t->endPoint());
    ExpectTouches(c2->center(), 6.0, t->endPoint(), t->startPoint());
    prtest::ExpectNear(c1->endPoint(), t->startPoint(), 1e-6);
    prtest::ExpectNear(c2->startPoint(), t->endPoint(), 1e-6);
    // The solved middle stays on each circle.
    EXPECT_NEAR(prtest::PlanDistance(c1->midPoint(), c1->center()), 10.0, 1e-6);
    EXPECT_NEAR(prtest::PlanDistance(c2->midPoint(), c2->center()), 6.0, 1e-6);
  }

  // A floating tangent through a point follows a moved circle.
  KxDbPolyline f;
  f.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  ASSERT_EQ(f.addFloatingLine1(1, P3(40, 0, 0), 1), 1);
  ASSERT_EQ(Drag(f, 0, V3(0, 5, 0)), Zcad::eOk);
  EXPECT_EQ(prtest::CurveById(f, 1)->center(), P3(0, 5, 0));
  ExpectTouches(P3(0, 5, 0), 10.0, prtest::SegmentById(f, 2)->startPoint(), prtest::SegmentById(f, 2)->endPoint());
  EXPECT_EQ(prtest::SegmentById(f, 2)->endPoint(), P3(40, 0, 0));
  prtest::ExpectNear(prtest::CurveById(f, 1)->endPoint(), prtest::SegmentById(f, 2)->startPoint(), 1e-6);
  // With nothing before it, the circle starts where its direction vector points.
  const KxRsPolyEntityCurve* fc = prtest::CurveById(f, 1);
  prtest::ExpectNear(fc->startPoint(), P3(0, 5, 0) + prtest::FiledCurve(f, 1).current.direction * 10.0, 1e-6);
  EXPECT_NEAR(prtest::PlanDistance(fc->midPoint(), P3(0, 5, 0)), 10.0, 1e-6);
}

// Distance of a point from the unbounded line through a and b.
double LineDist(const P3& p, const P3& a, const P3& b) {
  const V3 d = b - a;
  return std::fabs((p.x - a.x) * d.y - (p.y - a.y) * d.x) / std::hypot(d.x, d.y);
}

TEST_F(DesignPolylineEditTest, ResolvingKeepsAFreeCurveTangentWithItsRadius) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedLine1(P3(20, 10, 0), P3(20, 20, 0));
  ASSERT_EQ(pl.AddFreeCurve1(1, 2, 0, 5.0, 0, 1), 1);
  // Grips: the first tangent 0, 1; the second 2, 3; the free curve none.
  for (const V3& v : {V3(5, 0, 0), V3(-12, 3, 0), V3(0, 30, 0)}) {
    P3 g;
    int type = KxDbPolyline::kNoPoint;
    pl.getPointAndTypesByIndex(3, g, type);
    ASSERT_EQ(Drag(pl, 3, v), Zcad::eOk);
    KxRsPolyEntity* t1 = prtest::SegmentById(pl, 1);
    KxRsPolyEntity* t2 = prtest::SegmentById(pl, 2);
    KxRsPolyEntityCurve* c = prtest::CurveById(pl, 3);
    EXPECT_EQ(t2->passThroughPoint3(), g + v);  // the fixed point went where it was dragged
    prtest::ExpectNear(t2->endPoint(), g + v, 1e-6);
    const P3 O = c->center();
    EXPECT_NEAR(c->radius(), 5.0, 1e-7);
    EXPECT_NEAR(prtest::PlanDistance(O, c->midPoint()), 5.0, 1e-6);
    EXPECT_NEAR(LineDist(O, t1->passThroughPoint1(), t1->passThroughPoint3()), 5.0, 1e-6);
    EXPECT_NEAR(LineDist(O, t2->passThroughPoint1(), t2->passThroughPoint3()), 5.0, 1e-6);
    prtest::ExpectNear(t1->endPoint(), c->startPoint(), 1e-6);
    prtest::ExpectNear(t2->startPoint(), c->endPoint(), 1e-6);
    EXPECT_NEAR(LineDist(c->endPoint(), t2->passThroughPoint1(), t2->passThroughPoint3()), 0.0, 1e-7);
    EXPECT_EQ(t1->startPoint(), P3(0, 0, 0));
  }
}

TEST_F(DesignPolylineEditTest, FailedEditsLeaveThePolylineExactlyAsItWas) {
  // Moving the small circle inside the big one leaves no common tangent.
  KxDbPolyline pl;
  pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  pl.addFixedCurve2(P3(50, 0, 0), 2.0, 0);
  ASSERT_EQ(pl.addFreeLine(1, 2), 1);
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(pl);
  EXPECT_EQ(Drag(pl, 5, V3(-49, 0, 0)), Zcad::eOk);  // processed, rolled back
  EXPECT_EQ(kxp::testing::filedBytes(pl), before);
  for (int i = 0; i < pl.numSegments(); ++i) EXPECT_EQ(prtest::SegmentAt(pl, i)->ownerDbObject(), &pl);

  // The free end of a floating arc dragged where no arc of its radius fits.
  KxDbPolyline a;
  a.addFixedLine1(P3(0, 0, 0), P3(30, 0, 0));
  ASSERT_EQ(a.AddFloatingCurve1(1, P3(40, 10, 0), 10.0, 0, 0, 1), 1);
  const std::vector<std::uint8_t> ab = kxp::testing::filedBytes(a);
  P3 g;
  int type = KxDbPolyline::kNoPoint;
  a.getPointAndTypesByIndex(4, g, type);
  EXPECT_EQ(g, P3(40, 10, 0));
  EXPECT_EQ(type, KxDbPolyline::kLastPoint);
  EXPECT_EQ(Drag(a, 4, V3(0, 90, 0)), Zcad::eNotApplicable);
  EXPECT_EQ(kxp::testing::filedBytes(a), ab);
  // A reachable free end: the arc stays tangent to the line with its radius.
  ASSERT_EQ(Drag(a, 4, V3(0, 5, 0)), Zcad::eOk);
  KxRsPolyEntityCurve* c = prtest::CurveById(a, 2);
  prtest::ExpectNear(c->passThroughPoint3(), P3(40, 15, 0), 1e-6);
  EXPECT_NEAR(c->radius(), 10.0, 1e-9);
  EXPECT_NEAR(c->center().y, 10.0, 1e-6);  // touching y = 0 from above
  prtest::ExpectNear(prtest::SegmentById(a, 1)->endPoint(), c->startPoint(), 1e-6);
}

TEST_F(DesignPolylineEditTest, FloatingSegmentGripsKeepTheirConstraints) {
  // The free end of a tangent through a point, hung on a circle.
  KxDbPolyline f;
  f.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  ASSERT_EQ(f.addFloatingLine1(1, P3(40, 0, 0), 1), 1);
  // Grips: circle 0..4, the tangent's free end 5.
  P3 g;
  int type = KxDbPolyline::kNoPoint;
  f.getPointAndTypesByIndex(5, g, type);
  EXPECT_EQ(g, P3(40, 0, 0));
  ASSERT_EQ(Drag(f, 5, V3(0, 30, 0)), Zcad::eOk);
  KxRsPolyEntity* t = prtest::SegmentById(f, 2);
  EXPECT_EQ(t->endPoint(), P3(40, 30, 0));
  ExpectTouches(P3(0, 0, 0), 10.0, t->startPoint(), t->endPoint());
  prtest::ExpectNear(prtest::CurveById(f, 1)->endPoint(), t->startPoint(), 1e-6);

  // Radius and length: the free end slides along the circle; the length follows.
  KxDbPolyline a;
  a.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  ASSERT_EQ(a.AddFloatingCurve3(1, 10.0, 5 * std::numbers::pi, 0, 1), 1);
  // Grips: tangent 0, 1; curve middle 2, free end 3.
  ASSERT_EQ(Drag(a, 3, V3(-20, 0, 0)), Zcad::eOk);  // towards (0, 10): three quarters
  KxRsPolyEntityCurve* c = prtest::CurveById(a, 2);
  prtest::ExpectNear(c->endPoint(), P3(0, 10, 0), 1e-6);
  EXPECT_NEAR(prtest::FiledCurve(a, 2).current.arcLength, 15 * std::numbers::pi, 1e-7);
  EXPECT_NEAR(prtest::PlanDistance(c->midPoint(), P3(10, 10, 0)), 10.0, 1e-7);

  // The attached end of a point-and-radius arc dragged so far that the arc
  // would pass a half circle: the curve stays; the edit completes.
  KxDbPolyline k;
  k.addFixedLine1(P3(0, 0, 0), P3(30, 0, 0));
  ASSERT_EQ(k.AddFloatingCurve1(1, P3(40, 10, 0), 10.0, 0, 0, 1), 1);
  const prtest::CurveSet def = prtest::FiledCurve(k, 2).definition;
  k.getPointAndTypesByIndex(2, g, type);
  EXPECT_EQ(type, KxDbPolyline::kFirstPoint);
  ASSERT_EQ(Drag(k, 2, V3(25, 0, 0)), Zcad::eOk);
  EXPECT_TRUE(prtest::FiledCurve(k, 2).definition == def);

  // A spline fit point moves through the host spline's own grip editing.
  KxDbPolyline s;
  ZcGePoint3dArray fit;
  for (double x : {0.0, 10.0, 20.0}) fit.append(P3(x, 0, 0));
  s.addSpline(0, 0, fit, 3, V3(1, 0, 0), V3(1, 0, 0), 0, 0);
  ASSERT_EQ(Drag(s, 1, V3(0, 4, 0)), Zcad::eOk);
  auto* sp = static_cast<KxRsPolyEntitySpline*>(prtest::SegmentAt(s, 0));
  EXPECT_EQ(sp->getPointAt(1), P3(10, 4, 0));
  EXPECT_EQ(sp->getPointAt(2), P3(20, 0, 0));
}

// A whole circle's solved ends are unset and equal (the origin). Linked by
// them, a lone circle would be its own neighbour and two circles would name
// each other before and after (a loop); either way no segment begins or ends
// the chain and the polyline has no start or end point. A circle about
// (55, 5) does not pass through the origin, so a tangent ending there is no
// neighbour of it either. A dragged whole circle keeps its links.
TEST_F(DesignPolylineEditTest, DraggingAWholeCircleKeepsTheChainEnds) {
  enum First { kNothing, kTangentToOrigin, kCircle };
  struct Case {
    const char* what;
    First first;
    int centreGrip;
  } cases[] = {{"a lone circle", kNothing, 0},
               {"a circle beside a tangent ending at the origin", kTangentToOrigin, 2},
               {"the second of two circles", kCircle, 5}};
  for (const Case& c : cases) {
    KxDbPolyline pl;
    if (c.first == kTangentToOrigin) {
      ASSERT_EQ(pl.addFixedLine1(P3(-10, 0, 0), P3(0, 0, 0)), 1);
    }
    if (c.first == kCircle) {
      ASSERT_EQ(pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0), 1);
    }
    ASSERT_EQ(pl.addFixedCurve2(P3(50, 0, 0), 5.0, 0), 1);
    const int circle = pl.idByIndexInArray(pl.numSegments() - 1);
    ASSERT_EQ(Drag(pl, c.centreGrip, V3(5, 5, 0)), Zcad::eOk) << c.what;
    prtest::ExpectNear(prtest::CurveById(pl, circle)->center(), P3(55, 5, 0));
    P3 start, end;
    EXPECT_EQ(pl.getStartPoint(start), Zcad::eOk) << c.what;
    EXPECT_EQ(pl.getEndPoint(end), Zcad::eOk) << c.what;
    if (c.first == kTangentToOrigin) {
      EXPECT_EQ(start, P3(-10, 0, 0));
    }
    for (int i = 0; i < pl.numSegments(); ++i) {
      EXPECT_EQ(prtest::SegmentAt(pl, i)->entityBefore(), 0) << c.what << " " << i;
      EXPECT_EQ(prtest::SegmentAt(pl, i)->entityAfter(), 0) << c.what << " " << i;
    }
  }
}

// Drags whose tangent arc does not exist: the construction leaves its arc
// as made, radius 0 about the drawing origin. The curve never takes a point
// or radius from that arc; the edit completes.
TEST_F(DesignPolylineEditTest, GripDragsWithoutATangentArcKeepTheCurve) {
  // Through a point: the free end dragged onto the line the curve leaves
  // the tangent along.
  KxDbPolyline t;
  t.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  ASSERT_EQ(t.AddFloatingCurve2(1, P3(20, 10, 0), 1), 1);
  P3 g;
  int type = KxDbPolyline::kNoPoint;
  t.getPointAndTypesByIndex(2, g, type);
  ASSERT_EQ(g, P3(20, 10, 0));
  const prtest::CurveRecord tBefore = prtest::FiledCurve(t, 2);
  EXPECT_EQ(Drag(t, 2, V3(10, -10, 0)), Zcad::eOk);  // onto (30, 0)
  const prtest::CurveRecord tAfter = prtest::FiledCurve(t, 2);
  EXPECT_TRUE(tAfter.definition == tBefore.definition);
  EXPECT_TRUE(tAfter.current == tBefore.current);

  // Radius and length: the free end dragged opposite the attached end.
  KxDbPolyline r;
  r.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  ASSERT_EQ(r.AddFloatingCurve3(1, 10.0, 5 * std::numbers::pi, 0, 1), 1);
  const prtest::CurveSet rCur = prtest::FiledCurve(r, 2).current;
  ASSERT_EQ(Drag(r, 3, P3(10, 20, 0) - rCur.end), Zcad::eOk);
  const KxRsPolyEntityCurve* rc = prtest::CurveById(r, 2);
  prtest::ExpectNear(rc->endPoint(), P3(10, 20, 0), 1e-9);
  prtest::ExpectNear(rc->midPoint(), rCur.middle);
  EXPECT_EQ(prtest::FiledCurve(r, 2).current.arcLength, rCur.arcLength);

  // Point and radius, longer than a half circle: the attached end dragged
  // under the free end, so that the chord runs across the tangent.
  KxDbPolyline k;
  k.addFixedLine1(P3(0, 0, 0), P3(30, 0, 0));
  ASSERT_EQ(k.AddFloatingCurve1(1, P3(20, 10, 0), 10.0, 1, 0, 1), 1);
  ASSERT_EQ(prtest::CurveById(k, 2)->isGreatPI(), 1);
  k.getPointAndTypesByIndex(2, g, type);
  ASSERT_EQ(type, KxDbPolyline::kFirstPoint);
  ASSERT_EQ(g, P3(30, 0, 0));
  const prtest::CurveSet kDef = prtest::FiledCurve(k, 2).definition;
  ASSERT_EQ(Drag(k, 2, V3(-10, 0, 0)), Zcad::eOk);
  EXPECT_TRUE(prtest::FiledCurve(k, 2).definition == kDef);
}

// The attached end of a point-and-radius arc hung on a whole circle slides
// along that circle. The circle's pass points are no three points of it
// (the first and last are the same point), so its own centre and radius
// carry the joint.
TEST_F(DesignPolylineEditTest, JointOnACircleAnchorSlidesAlongTheCircle) {
  KxDbPolyline pl;
  pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  ASSERT_EQ(pl.AddFloatingCurve1(1, P3(15, 5, 0), 5.0, 0, 0, 1), 1);
  P3 g;
  int type = KxDbPolyline::kNoPoint;
  pl.getPointAndTypesByIndex(5, g, type);  // circle 0..4, then the arc's joint
  ASSERT_EQ(type, KxDbPolyline::kFirstPoint);
  prtest::ExpectNear(g, P3(10, 0, 0), 1e-9);
  ASSERT_EQ(Drag(pl, 5, V3(0, 3, 0)), Zcad::eOk);
  const P3 joint = prtest::CurveById(pl, 2)->passThroughPoint1();
  prtest::ExpectNear(joint, P3(0, 0, 0) + V3(10, 3, 0).normal() * 10.0, 1e-9);
  prtest::ExpectNear(prtest::CurveById(pl, 2)->passThroughPoint3(), P3(15, 5, 0), 1e-9);
}

// --- drawing ---

TEST_F(DesignPolylineEditTest, DrawingAndDirectionArrows) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedCurve1(1, P3(10, 0, 0), P3(17.0710678, 2.9289322, 0), P3(20, 10, 0));
  pl.addFixedCurve2(P3(100, 0, 0), 5.0, 1);
  ZcGePoint3dArray fit;
  for (double x : {30.0, 40.0, 55.0}) fit.append(P3(x, 10, 0));
  pl.addSpline(0, 0, fit, 3, V3(1, 0, 0), V3(1, 0, 0), 0, 0);
  kxp::RecordingDraw plain;
  EXPECT_TRUE(pl.worldDraw(&plain));
  // Tangent: defining line and the line itself; curve: two arcs; circle: one.
  EXPECT_EQ(CountTop(plain, kxp::GiCall::Polyline), 2);
  EXPECT_EQ(CountTop(plain, kxp::GiCall::ArcThreePoints), 2);
  EXPECT_EQ(CountTop(plain, kxp::GiCall::Circle), 1);
  EXPECT_EQ(CountTop(plain, kxp::GiCall::Draw), 1);
  prtest::ReadWithShowDirection(pl);
  kxp::RecordingDraw arrows;
  pl.worldDraw(&arrows);
  // Three lines per tangent and per curve, none for the spline.
  EXPECT_EQ(CountTop(arrows, kxp::GiCall::Polyline), 2 + 3 * 3);
  EXPECT_TRUE(pl.worldDraw(nullptr));

  // A tangent of no length still gets its three (empty) arrow lines.
  KxDbPolyline dot;
  dot.addFixedLine1(P3(5, 5, 0), P3(5, 5, 0));
  prtest::ReadWithShowDirection(dot);
  kxp::RecordingDraw dotArrows;
  dot.worldDraw(&dotArrows);
  EXPECT_EQ(CountTop(dotArrows, kxp::GiCall::Polyline), 2 + 3);

  // A curve whose points lie on one line has no arc for its arrow: none is
  // drawn, and nothing lands at the drawing origin.
  KxDbPolyline flat;
  flat.addFixedCurve1(0, P3(50, 50, 0), P3(55, 50, 0), P3(60, 50, 0));
  prtest::ReadWithShowDirection(flat);
  kxp::RecordingDraw flatArrows;
  flat.worldDraw(&flatArrows);
  EXPECT_EQ(CountTop(flatArrows, kxp::GiCall::Polyline), 0);
}

}  // namespace
