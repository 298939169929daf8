// Element edits of the plan arc under its lock modes: the worked values of a
// quarter arc, what each lock mode keeps (checked by geometric identities),
// refusals that change nothing.
#include <foundation/KxBsNoValue.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbEntity.h>

#include <db/MemoryDwgFiler.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

const double kPlaneditsR2 = std::sqrt(2.0);

class PlanEditsTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDbArc> {};

ZcGePoint3d PlaneditsP(double x, double y, double z = 0.0) { return ZcGePoint3d(x, y, z); }

// The quarter arc of radius 10 about the origin from (10,0) to (0,10).
KxDbArc* Quarter(int lock, int clockwise = 0) {
  auto* arc = clockwise != 0 ? new KxDbArc(PlaneditsP(0, 10), PlaneditsP(0, 0), PlaneditsP(10, 0), 1) : new KxDbArc(PlaneditsP(10, 0), PlaneditsP(0, 0), PlaneditsP(0, 10), 0);
  arc->setBlockType(lock);
  return arc;
}

std::vector<std::uint8_t> State(const KxDbArc& arc) {
  kxp::MemoryDwgFiler out;
  arc.dwgOutFields(&out);
  return out.buffer();
}

ZcGePoint3d TangentPoint(const KxDbArc& arc) {
  ZcGePoint3d v(kxbs::kNoValue, kxbs::kNoValue, kxbs::kNoValue);
  arc.centerBlockPoint(v);
  return v;
}

// The element is a proper arc: both ends on the circle, the tangent point
// (when there is one) equally far from both ends.
void ExpectConsistent(const KxDbArc& arc) {
  EXPECT_NEAR(arc.center().distanceTo(arc.endPoint()), arc.radius(), 1e-9);
  ZcGePoint3d v;
  if (arc.centerBlockPoint(v) != 0) {
    EXPECT_NEAR(v.distanceTo(arc.startPoint()), v.distanceTo(arc.endPoint()), 1e-9);
  }
}

TEST_F(PlanEditsTest, RadiusUnderEachLockMode) {
  // Lock 2 (and 0): centre and directions kept.
  for (int lock : {0, 2}) {
    KxDbArc* arc = Quarter(lock);
    ASSERT_EQ(arc->setRadius(20), Zcad::eOk);
    prtest::ExpectNear(arc->startPoint(), PlaneditsP(20, 0));
    prtest::ExpectNear(arc->endPoint(), PlaneditsP(0, 20));
    prtest::ExpectNear(arc->center(), PlaneditsP(0, 0));
    delete arc;
  }
  // Lock 1: scaled about the tangent point, which stays.
  KxDbArc* arc = Quarter(1);
  ASSERT_EQ(arc->setRadius(20), Zcad::eOk);
  prtest::ExpectNear(arc->center(), PlaneditsP(-10, -10));
  prtest::ExpectNear(arc->startPoint(), PlaneditsP(10, -10));
  prtest::ExpectNear(arc->endPoint(), PlaneditsP(-10, 10));
  prtest::ExpectNear(TangentPoint(*arc), PlaneditsP(10, 10));
  EXPECT_NEAR(arc->totalAngle(), std::numbers::pi / 2, 1e-12);
  // Refusals change nothing.
  const std::vector<std::uint8_t> before = State(*arc);
  EXPECT_EQ(arc->setRadius(0), Zcad::eInvalidInput);
  EXPECT_EQ(arc->setRadius(-3), Zcad::eInvalidInput);
  EXPECT_EQ(State(*arc), before);
  delete arc;
  KxDbArc* other = Quarter(7);
  EXPECT_EQ(other->setRadius(20), Zcad::eOk);
  prtest::ExpectNear(other->startPoint(), PlaneditsP(10, 0));
  delete other;
  // A half circle has no tangent point: lock 1 refuses.
  KxDbArc half(PlaneditsP(10, 0), PlaneditsP(0, 0), PlaneditsP(-10, 0), 0);
  half.setBlockType(1);
  EXPECT_EQ(half.setRadius(5), Zcad::eNotApplicable);
}

TEST_F(PlanEditsTest, CentreUnderEachLockMode) {
  KxDbArc* moved = Quarter(0);
  ASSERT_EQ(moved->setCenter(PlaneditsP(1, 2, 3)), Zcad::eOk);
  prtest::ExpectNear(moved->startPoint(), PlaneditsP(11, 2, 3));
  prtest::ExpectNear(moved->endPoint(), PlaneditsP(1, 12, 3));
  delete moved;
  // Lock 1: turned and scaled about V; V, the swept angle and consistency stay.
  KxDbArc* arc = Quarter(1);
  ASSERT_EQ(arc->setCenter(PlaneditsP(10, -10)), Zcad::eOk);  // from 10 sqrt2 at 225 deg to 20 at 270 deg
  prtest::ExpectNear(arc->center(), PlaneditsP(10, -10));
  prtest::ExpectNear(TangentPoint(*arc), PlaneditsP(10, 10));
  EXPECT_NEAR(arc->radius(), 20 / kPlaneditsR2, 1e-9);
  EXPECT_NEAR(arc->totalAngle(), std::numbers::pi / 2, 1e-9);
  ExpectConsistent(*arc);
  const std::vector<std::uint8_t> before = State(*arc);
  EXPECT_EQ(arc->setCenter(PlaneditsP(10, 10)), Zcad::eInvalidInput);  // onto V
  EXPECT_EQ(State(*arc), before);
  delete arc;
}

TEST_F(PlanEditsTest, TotalAngleKeepsCentreAndTangentPoint) {
  KxDbArc* arc = Quarter(1);
  ASSERT_EQ(arc->setTotalAngle(std::numbers::pi / 3), Zcad::eOk);
  prtest::ExpectNear(arc->center(), PlaneditsP(0, 0));
  prtest::ExpectNear(TangentPoint(*arc), PlaneditsP(10, 10));
  EXPECT_NEAR(arc->radius(), 10 * kPlaneditsR2 * std::cos(std::numbers::pi / 6), 1e-9);
  EXPECT_NEAR(arc->totalAngle(), std::numbers::pi / 3, 1e-9);
  EXPECT_EQ(arc->isGreaterPI(), 0);
  // The direction of travel stays: still counter-clockwise from the side of
  // the former start.
  EXPECT_LT(arc->startPoint().y, arc->endPoint().y);
  ExpectConsistent(*arc);

  const std::vector<std::uint8_t> before = State(*arc);
  for (double bad : {std::numbers::pi, 0.0, -0.5, 2 * std::numbers::pi}) EXPECT_EQ(arc->setTotalAngle(bad), Zcad::eInvalidInput) << bad;
  EXPECT_EQ(State(*arc), before);
  delete arc;
  for (int lock : {0, 2}) {
    KxDbArc* other = Quarter(lock);
    EXPECT_EQ(other->setTotalAngle(std::numbers::pi / 3), Zcad::eNotApplicable);
    EXPECT_EQ(other->setTotalAngle(std::numbers::pi), Zcad::eNotApplicable);  // the lock mode is checked first
    delete other;
  }
  // A clockwise element keeps its sense and direction too.
  KxDbArc* cw = Quarter(1, 1);
  ASSERT_EQ(cw->setTotalAngle(2 * std::numbers::pi / 3), Zcad::eOk);
  EXPECT_EQ(cw->isClockWise(), 1);
  EXPECT_NEAR(cw->totalAngle(), 2 * std::numbers::pi / 3, 1e-9);
  EXPECT_GT(cw->startPoint().y, cw->endPoint().y);
  delete cw;
}

TEST_F(PlanEditsTest, ElementsUnderTheAngleLock) {
  // Difference of tangents and curve: the radius follows, the angle stays.
  KxDbArc* arc = Quarter(2);
  ASSERT_EQ(arc->setDomer(2 * (20 - 5 * std::numbers::pi)), Zcad::eOk);
  EXPECT_NEAR(arc->radius(), 20, 1e-9);
  EXPECT_NEAR(arc->domer(), 2 * (20 - 5 * std::numbers::pi), 1e-9);
  EXPECT_EQ(arc->setDomer(0), Zcad::eInvalidInput);
  delete arc;

  arc = Quarter(2);
  ASSERT_EQ(arc->setHorda(5 * kPlaneditsR2), Zcad::eOk);
  EXPECT_NEAR(arc->horda(), 5 * kPlaneditsR2, 1e-9);
  EXPECT_NEAR(arc->radius(), 5, 1e-9);
  prtest::ExpectNear(arc->center(), PlaneditsP(0, 0));
  EXPECT_EQ(arc->setHorda(0), Zcad::eInvalidInput);
  EXPECT_EQ(arc->setHorda(25), Zcad::eInvalidInput);  // above twice the radius (10)
  delete arc;

  arc = Quarter(2);
  ASSERT_EQ(arc->setBisector(2 * (10 * kPlaneditsR2 - 10)), Zcad::eOk);
  EXPECT_NEAR(arc->bisector(), 2 * (10 * kPlaneditsR2 - 10), 1e-9);
  prtest::ExpectNear(TangentPoint(*arc), PlaneditsP(10, 10));
  EXPECT_NEAR(arc->totalAngle(), std::numbers::pi / 2, 1e-9);
  EXPECT_EQ(arc->setBisector(-1), Zcad::eInvalidInput);
  delete arc;

  arc = Quarter(2);
  ASSERT_EQ(arc->setTangent(5), Zcad::eOk);
  EXPECT_NEAR(arc->tangent(), 5, 1e-9);
  prtest::ExpectNear(TangentPoint(*arc), PlaneditsP(10, 10));
  ExpectConsistent(*arc);
  delete arc;

  arc = Quarter(2);
  ASSERT_EQ(arc->setLength(10 * std::numbers::pi), Zcad::eOk);
  EXPECT_NEAR(arc->length(), 10 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(arc->radius(), 20, 1e-9);
  EXPECT_EQ(arc->setLength(0), Zcad::eInvalidInput);
  delete arc;

  // The other lock modes refuse these edits with 2.
  for (int lock : {0, 1}) {
    KxDbArc* other = Quarter(lock);
    const std::vector<std::uint8_t> before = State(*other);
    EXPECT_EQ(other->setDomer(1), Zcad::eNotApplicable);
    EXPECT_EQ(other->setHorda(3), Zcad::eNotApplicable);
    EXPECT_EQ(other->setBisector(1), Zcad::eNotApplicable);
    EXPECT_EQ(other->setTangent(3), Zcad::eNotApplicable);
    EXPECT_EQ(State(*other), before);
    delete other;
  }
  KxDbArc* none = Quarter(0);
  EXPECT_EQ(none->setLength(3), Zcad::eNotApplicable);
  delete none;
  // Lock 1 changes the length through the radius, about V.
  KxDbArc* point = Quarter(1);
  ASSERT_EQ(point->setLength(10 * std::numbers::pi), Zcad::eOk);
  EXPECT_NEAR(point->radius(), 20, 1e-9);
  prtest::ExpectNear(TangentPoint(*point), PlaneditsP(10, 10));
  delete point;
  // A half circle refuses the bisector and tangent edits.
  KxDbArc half(PlaneditsP(10, 0), PlaneditsP(0, 0), PlaneditsP(-10, 0), 0);
  half.setBlockType(2);
  EXPECT_EQ(half.setBisector(1), Zcad::eNotApplicable);
  EXPECT_EQ(half.setTangent(1), Zcad::eNotApplicable);
}

TEST_F(PlanEditsTest, StartAndEndAngles) {
  // Lock 0: the point moves on the circle, keeping its z.
  KxDbArc raised(PlaneditsP(10, 0, 4), PlaneditsP(0, 0, 4), PlaneditsP(0, 10, 4), 0);
  ASSERT_EQ(raised.setStartAngle(std::numbers::pi), 1);
  prtest::ExpectNear(raised.startPoint(), PlaneditsP(-10, 0, 4));
  EXPECT_EQ(raised.isGreaterPI(), 1);  // from pi round to pi/2: three quarters
  ASSERT_EQ(raised.setEndAngle(-std::numbers::pi / 2), 1);
  prtest::ExpectNear(raised.endPoint(), PlaneditsP(0, -10, 4));
  EXPECT_EQ(raised.isGreaterPI(), 0);

  // Lock 2: refused.
  KxDbArc* locked = Quarter(2);
  const std::vector<std::uint8_t> before = State(*locked);
  EXPECT_EQ(locked->setStartAngle(1.0), 0);
  EXPECT_EQ(locked->setEndAngle(1.0), 0);
  EXPECT_EQ(State(*locked), before);
  delete locked;

  // Lock 1: V stays, the moved end's radius points at the requested angle,
  // the other end stays on its tangent.
  KxDbArc* arc = Quarter(1);
  ASSERT_EQ(arc->setStartAngle(-std::numbers::pi / 6), 1);
  prtest::ExpectNear(TangentPoint(*arc), PlaneditsP(10, 10));
  const ZcGeVector3d toStart = arc->startPoint() - arc->center();
  EXPECT_NEAR(std::atan2(toStart.y, toStart.x), -std::numbers::pi / 6, 1e-9);
  EXPECT_NEAR(arc->endPoint().y, 10, 1e-9);  // still on the end tangent y = 10
  EXPECT_NEAR(arc->totalAngle(), 2 * std::numbers::pi / 3, 1e-9);
  ExpectConsistent(*arc);
  delete arc;
  arc = Quarter(1);
  ASSERT_EQ(arc->setEndAngle(2 * std::numbers::pi / 3), 1);
  prtest::ExpectNear(TangentPoint(*arc), PlaneditsP(10, 10));
  EXPECT_NEAR(arc->startPoint().x, 10, 1e-9);  // still on the start tangent x = 10
  EXPECT_NEAR(arc->totalAngle(), 2 * std::numbers::pi / 3, 1e-9);
  delete arc;
  // A clockwise element: its own start moves, V and the other end's tangent stay.
  arc = Quarter(1, 1);
  ASSERT_EQ(arc->setStartAngle(2 * std::numbers::pi / 3), 1);
  EXPECT_EQ(arc->isClockWise(), 1);
  prtest::ExpectNear(TangentPoint(*arc), PlaneditsP(10, 10));
  const ZcGeVector3d ownStart = arc->startPoint() - arc->center();
  EXPECT_NEAR(std::atan2(ownStart.y, ownStart.x), 2 * std::numbers::pi / 3, 1e-9);
  EXPECT_NEAR(arc->endPoint().x, 10, 1e-9);
  EXPECT_NEAR(arc->totalAngle(), 2 * std::numbers::pi / 3, 1e-9);
  delete arc;
  // A sweep across a half turn (minor to major) or onto it is refused.
  for (double a : {-std::numbers::pi * 0.75, -std::numbers::pi / 2}) {
    KxDbArc* refused = Quarter(1);
    const std::vector<std::uint8_t> state = State(*refused);
    EXPECT_EQ(refused->setStartAngle(a), 0) << a;
    EXPECT_EQ(State(*refused), state);
    delete refused;
  }
}

TEST_F(PlanEditsTest, AzimuthsTurnTheTangentAtTheNamedEnd) {
  for (int cw : {0, 1}) {
    SCOPED_TRACE(cw);
    KxDbArc* arc = Quarter(0, cw);
    const ZcGePoint3d otherEnd = arc->endPoint();
    const double before = arc->startAzimuth();
    ASSERT_EQ(arc->setStartAzimuth(before + 0.2), 1);
    EXPECT_NEAR(arc->startAzimuth(), before + 0.2, 1e-9);
    prtest::ExpectNear(arc->endPoint(), otherEnd);
    delete arc;
    arc = Quarter(0, cw);
    const ZcGePoint3d start = arc->startPoint();
    const double end = arc->endAzimuth();
    ASSERT_EQ(arc->setEndAzimuth(end - 0.3), 1);
    EXPECT_NEAR(arc->endAzimuth(), end - 0.3, 1e-9);
    prtest::ExpectNear(arc->startPoint(), start);
    delete arc;
  }
}

TEST_F(PlanEditsTest, EndPoints) {
  // Lock 0: re-fitted through the new end, the middle and the other end.
  for (int cw : {0, 1}) {
    SCOPED_TRACE(cw);
    KxDbArc* arc = Quarter(0, cw);
    const ZcGePoint3d middle = arc->middlePoint();
    const ZcGePoint3d end = arc->endPoint();
    const ZcGePoint3d p = cw ? PlaneditsP(-6, 8) : PlaneditsP(6, -8);
    ASSERT_EQ(arc->setStartPoint(p), Zcad::eOk);
    prtest::ExpectNear(arc->startPoint(), p);
    prtest::ExpectNear(arc->endPoint(), end);
    prtest::ExpectNear(arc->center(), PlaneditsP(0, 0));
    EXPECT_EQ(arc->isClockWise(), cw);
    ZcGePoint3d dummy;
    EXPECT_EQ(arc->getClosestPointTo(middle, dummy), Zcad::eOk);
    prtest::ExpectNear(dummy, middle);  // the middle still on the element
    delete arc;
  }
  // Lock 2: turned and scaled about the other end, the swept angle kept.
  KxDbArc* arc = Quarter(2);
  ASSERT_EQ(arc->setEndPoint(PlaneditsP(0, 20)), Zcad::eOk);
  prtest::ExpectNear(arc->startPoint(), PlaneditsP(10, 0));
  prtest::ExpectNear(arc->endPoint(), PlaneditsP(0, 20));
  EXPECT_NEAR(arc->totalAngle(), std::numbers::pi / 2, 1e-9);
  ExpectConsistent(*arc);
  ASSERT_EQ(arc->setStartPoint(PlaneditsP(20, 0)), Zcad::eOk);
  EXPECT_NEAR(arc->totalAngle(), std::numbers::pi / 2, 1e-9);
  ExpectConsistent(*arc);
  delete arc;
  // Refusals.
  KxDbArc* same = Quarter(0);
  EXPECT_EQ(same->setStartPoint(PlaneditsP(0, 10)), Zcad::eInvalidInput);
  EXPECT_EQ(same->setEndPoint(PlaneditsP(10, 0)), Zcad::eInvalidInput);
  delete same;
  KxDbArc* point = Quarter(1);
  EXPECT_EQ(point->setStartPoint(PlaneditsP(3, 3)), Zcad::eNotApplicable);
  EXPECT_EQ(point->setStartPoint(PlaneditsP(0, 10)), Zcad::eInvalidInput);  // the value check first
  delete point;
  // A counter-clockwise element given a start that makes the points turn
  // clockwise: the three-point form runs them from the other end, and the
  // remembered sense (counter-clockwise) is restored.
  KxDbArc* across = Quarter(0);
  ASSERT_EQ(across->setStartPoint(PlaneditsP(20, 20)), Zcad::eOk);
  EXPECT_EQ(across->isClockWise(), 0);
  prtest::ExpectNear(across->startPoint(), PlaneditsP(0, 10));
  prtest::ExpectNear(across->endPoint(), PlaneditsP(20, 20));
  delete across;
}

// Edits that leave no arc: a start angle equal to the end angle under the
// tangent-point lock puts both ends on one line through V (the radii through
// them never meet), and an element whose ends coincide has no chord to scale
// and no similarity to apply. Done anyway, they would store a centre that is
// no centre of its points, or points at infinity; each is refused instead.
TEST_F(PlanEditsTest, EditsThatLeaveNoArcAreRefused) {
  KxDbArc* arc = Quarter(1);
  const std::vector<std::uint8_t> before = State(*arc);
  EXPECT_EQ(arc->setStartAngle(arc->endAngle()), 0);
  EXPECT_EQ(arc->setEndAngle(arc->startAngle()), 0);
  EXPECT_EQ(State(*arc), before);
  delete arc;

  KxDbArc closed(PlaneditsP(0, 0), 10.0, 0.0, 0.0, 0);  // start on the end
  closed.setBlockType(2);
  const std::vector<std::uint8_t> closedBefore = State(closed);
  EXPECT_EQ(closed.setHorda(5), Zcad::eInvalidInput);
  EXPECT_EQ(closed.setStartPoint(PlaneditsP(5, 5)), Zcad::eInvalidInput);
  EXPECT_EQ(closed.setEndPoint(PlaneditsP(5, 5)), Zcad::eInvalidInput);
  EXPECT_EQ(State(closed), closedBefore);
}

// Values the element edits take as given: no refusal beyond the lock and
// value checks of each edit.
TEST_F(PlanEditsTest, NoRefusalsBeyondTheirChecks) {
  KxDbArc* arc = Quarter(2);
  EXPECT_EQ(arc->setRadius(std::numeric_limits<double>::infinity()), Zcad::eOk);
  delete arc;
  arc = Quarter(0);
  EXPECT_EQ(arc->setStartAngle(std::numeric_limits<double>::quiet_NaN()), 1);
  delete arc;
  // The difference edit answers 0 whatever the radius edit did.
  arc = Quarter(2);
  EXPECT_EQ(arc->setDomer(std::numeric_limits<double>::infinity()), Zcad::eOk);
  delete arc;
}

}  // namespace
