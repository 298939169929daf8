// The design polyline: segment records, initialisation from host curves,
// links and lookups, filing and the curve protocol.
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <gi/RecordingDraw.h>
#include <dbent/Spline.h>
#include <ge/Matrix3d.h>
#include <ge/Point2d.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtDatabase.h>

#include <win/testing/ScratchFolder.h>
#include "DesignPolylineRecords.h"
#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using P3 = ZcGePoint3d;
using V3 = ZcGeVector3d;

class DesignPolylineTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDbPolyline> {};

// --- records ---

TEST_F(DesignPolylineTest, TangentPointsFollowTheKind) {
  // The four points differ in x and the vector is the one value along Y, so each answer below
  // shows which field it was read from: (3, 0, 0) can come from one point alone, and a length of 5
  // only from the vector.
  prtest::TangentSet b;
  b.p1 = P3(1, 0, 0);
  b.p2 = P3(2, 0, 0);
  b.p3 = P3(3, 0, 0);
  b.p4 = P3(4, 0, 0);
  b.v = V3(0, 5, 0);
  // The current and the definition block get the same values, so start and end point and the pass
  // points can be checked against one expected pair. The lambda holds the set by reference, so
  // later calls see its values at that moment.
  auto tangent = [&b](int kind, int atEnd) {
    prtest::TangentRecord t;
    t.id = 1;
    t.kind = kind;
    t.atEnd = atEnd;
    t.current = t.definition = b;
    return t;
  };
  struct Case {
    KxRsPolyEntityTangent::LineConstraintType kind;
    int atEnd;
    P3 start, end;
    double length;
  };
  // For the last two kinds the at-end flag swaps the direction. Through a point, flag 1 runs from
  // (4, 0, 0) to (3, 0, 0) and flag 0 runs back. By length, the far end is the anchor plus the
  // vector, (4, 0, 0) + (0, 5, 0) = (4, 5, 0), and it is the end with flag 1 but the start with
  // flag 0. The first two kinds give the same points, here with a different flag each.
  const Case cases[] = {
      {KxRsPolyEntityTangent::kLineByTwoPoints, 0, P3(1, 0, 0), P3(2, 0, 0), 1.0},
      {KxRsPolyEntityTangent::kLineBetweenNeighbours, 1, P3(1, 0, 0), P3(2, 0, 0), 1.0},
      {KxRsPolyEntityTangent::kLineThroughPoint, 1, P3(4, 0, 0), P3(3, 0, 0), 1.0},
      {KxRsPolyEntityTangent::kLineThroughPoint, 0, P3(3, 0, 0), P3(4, 0, 0), 1.0},
      {KxRsPolyEntityTangent::kLineByLength, 1, P3(4, 0, 0), P3(4, 5, 0), 5.0},
      {KxRsPolyEntityTangent::kLineByLength, 0, P3(4, 5, 0), P3(4, 0, 0), 5.0},
  };
  for (const Case& c : cases) {
    auto pl = prtest::PolylineOf({tangent(c.kind, c.atEnd)});
    const KxRsPolyEntity* t = prtest::SegmentAt(*pl, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->startPoint(), c.start) << c.kind << c.atEnd;
    EXPECT_EQ(t->endPoint(), c.end) << c.kind << c.atEnd;
    EXPECT_EQ(t->passThroughPoint1(), c.start);
    EXPECT_EQ(t->passThroughPoint3(), c.end);
    // The second pass point is computed as the mean of the two ends; for the by-length rows that
    // is (4, 2.5, 0).
    EXPECT_EQ(t->passThroughPoint2(), P3((c.start.x + c.end.x) / 2, (c.start.y + c.end.y) / 2, 0));
    EXPECT_DOUBLE_EQ(t->length(), c.length);
    // As the middle is derived from the ends, there is no field to write it to and the setter
    // answers 0. The easting is read afterwards, so it also shows that the start has stayed where
    // it was.
    EXPECT_EQ(prtest::SegmentAt(*pl, 0)->setPassThroughPoint2(P3(9, 9, 0)), 0);
    EXPECT_EQ(t->startEasting(), c.start.x);
  }
  // A by-length tangent before its anchor: moving its start changes the vector only.
  {
    auto pl = prtest::PolylineOf({tangent(KxRsPolyEntityTangent::kLineByLength, 0)});
    KxRsPolyEntity* t = prtest::SegmentAt(*pl, 0);
    // The anchor (4, 0, 0) is the end here and has to stay. The vector becomes new start minus
    // anchor, (4, -3, 0) - (4, 0, 0) = (0, -3, 0), so the tangent changes its length from 5 to 3
    // and its direction as well.
    t->setStartPoint(P3(4, -3, 0));
    const prtest::TangentRecord filed = prtest::FiledTangent(*pl, 1);
    EXPECT_EQ(filed.current.p4, b.p4);
    EXPECT_EQ(filed.current.v, V3(0, -3, 0));
    EXPECT_EQ(t->endPoint(), P3(4, 0, 0));
  }
  // An unknown kind answers the origin and accepts writes without change.
  {
    auto pl = prtest::PolylineOf({tangent(7, 0)});
    KxRsPolyEntity* odd = prtest::SegmentAt(*pl, 0);
    EXPECT_EQ(odd->startPoint(), P3(0, 0, 0));
    // The setter reports 1 although nothing is stored, so for a tangent of an unknown kind the
    // return value does not tell whether the point was taken. The filed block is compared to prove
    // that it is unchanged.
    EXPECT_EQ(odd->setStartPoint(P3(8, 8, 8)), 1);
    EXPECT_EQ(prtest::FiledTangent(*pl, 1).current, b);
  }
  // A tangent whose pass points coincide answers what the host line answers.
  {
    prtest::TangentRecord zero = tangent(KxRsPolyEntityTangent::kLineByTwoPoints, 0);
    // Only the definition block is collapsed to one point; the current block still runs from (1,
    // 0, 0) to (2, 0, 0). The expected answer is asked from a host line of zero length at run
    // time, so the test does not fix what the host makes of such a line, only that the record
    // agrees with it.
    zero.definition.p2 = zero.definition.p1;
    auto pl = prtest::PolylineOf({zero});
    ZcDbLine line(zero.definition.p1, zero.definition.p1);
    V3 hostDeriv, deriv;
    const bool hostOk = line.getFirstDeriv(zero.definition.p1, hostDeriv) == Zcad::eOk;
    EXPECT_EQ(prtest::SegmentAt(*pl, 0)->getFirstDeriv(zero.definition.p1, deriv), hostOk ? 1 : 0);
    if (hostOk) {
      EXPECT_EQ(deriv, hostDeriv);
    }
  }
}

TEST_F(DesignPolylineTest, CurveRadiusCentreBulgeAndLength) {
  // Three points on the circle of radius 5 about (1, 2).
  prtest::CurveSet b;
  // Seen from the centre (1, 2) the points lie at 0, 90 and 180 degrees, which makes a half circle
  // through the upper side. The bulge is the tangent of a quarter of the included angle, tan(180 /
  // 4) = 1, and the arc length is 5 times pi.
  b.start = P3(6, 2, 0);
  b.middle = P3(1, 7, 0);
  b.end = P3(-4, 2, 0);
  auto curve = [](int kind, const prtest::CurveSet& set) {
    prtest::CurveRecord c;
    c.id = 1;
    c.kind = kind;
    c.current = c.definition = set;
    return c;
  };
  auto pl = prtest::PolylineOf({curve(KxRsPolyEntityCurve::kCurveThreePoints, b)});
  const auto& arc = *static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(*pl, 0));
  EXPECT_NEAR(arc.radius(), 5.0, 1e-12);
  prtest::ExpectNear(arc.center(), P3(1, 2, 0), 1e-7);
  EXPECT_NEAR(arc.bulge(), 1.0, 1e-12);  // a counter-clockwise half circle
  EXPECT_NEAR(arc.length(), 5.0 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(arc.centerAngle(), std::numbers::pi, 1e-12);
  EXPECT_NEAR(arc.chordLength(), 10.0, 1e-12);
  EXPECT_NEAR(arc.startAngle(), 0.0, 1e-12);
  EXPECT_NEAR(arc.endAngle(), std::numbers::pi, 1e-12);
  V3 d;
  ASSERT_EQ(arc.getFirstDeriv(P3(1, 7, 0), d), 1);
  // At the top of a counter-clockwise arc the direction of travel is along -X; a record that ran
  // the other way would give +X.
  EXPECT_TRUE(d.isCodirectionalTo(V3(-1, 0, 0)));
  EXPECT_EQ(arc.getFirstDeriv(P3(1, -3, 0), d), 0);  // on the circle, off the arc
  // The derivative is the host polyline's at the point as given: a point
  // above the arc's plane is not on the host polyline.
  {
    ZcDbPolyline host;
    // The same half circle as a host polyline: bulge 1 from (6, 2) to (-4, 2), at height 0. The
    // point asked for lies 5 above its plane, so a record that flattened the point first could
    // answer differently from the host.
    host.addVertexAt(0, ZcGePoint2d(6, 2), 1.0, -1, -1);
    host.addVertexAt(1, ZcGePoint2d(-4, 2), 0.0, -1, -1);
    V3 hd;
    const bool hostOk = host.getFirstDeriv(P3(1, 7, 5), hd) == Zcad::eOk;
    EXPECT_EQ(arc.getFirstDeriv(P3(1, 7, 5), d), hostOk ? 1 : 0);
  }

  // Radius and arc length: an arc length of pi r gives the bulge 1; a zero
  // radius gives the formula's tan(L / 0), not a number.
  {
    prtest::CurveSet c;
    c.radius = 4.0;
    // The bulge comes from tan(L / 4r): with L = 4 pi and r = 4 that is tan(pi / 4) = 1. No points
    // are set in this block, so radius and arc length are all the record has to work from.
    c.arcLength = 4.0 * std::numbers::pi;
    auto rlLine = prtest::PolylineOf({curve(KxRsPolyEntityCurve::kCurveRadiusLength, c)});
    const auto* rl = static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(*rlLine, 0));
    EXPECT_NEAR(rl->bulge(), 1.0, 1e-12);
    EXPECT_NEAR(rl->length(), 4.0 * std::numbers::pi, 1e-9);
    // The arc length keeps its value of 4 pi, so the quotient is infinite, not 0 / 0, and the
    // tangent of infinity is not a number. Callers that take the bulge of such a record have to
    // expect NaN.
    c.radius = 0.0;
    auto zeroLine = prtest::PolylineOf({curve(KxRsPolyEntityCurve::kCurveRadiusLength, c)});
    EXPECT_TRUE(std::isnan(static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(*zeroLine, 0))->bulge()));
  }

  // A full circle until modified; then it follows its solved points.
  prtest::CurveSet o;
  // The radius point is 3 and 4 away in plan and 7 in height. The plan distance is 5, the distance
  // in space would be about 8.6, so the radius check tells the two apart. The three solved points
  // describe the upper half of the same circle.
  o.center = P3(0, 0, 0);
  o.radiusPoint = P3(3, 4, 7);
  o.start = P3(5, 0, 0);
  o.middle = P3(0, 5, 0);
  o.end = P3(-5, 0, 0);
  prtest::CurveRecord full = curve(KxRsPolyEntityCurve::kCurveCentrePoint, o);
  auto circleLine = prtest::PolylineOf({full});
  auto* circle = static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(*circleLine, 0));
  EXPECT_DOUBLE_EQ(circle->radius(), 5.0);  // plan distance only
  EXPECT_NEAR(circle->length(), 10.0 * std::numbers::pi, 1e-9);
  // The flag is set after the first polyline was made from a copy of the record, so that circle
  // stays unmodified. With the flag set the solved half circle counts: the length falls from 10 pi
  // to 5 pi.
  full.modified = 1;
  auto trimmedLine = prtest::PolylineOf({full});
  EXPECT_NEAR(prtest::SegmentAt(*trimmedLine, 0)->length(), 5.0 * std::numbers::pi, 1e-9);
  // Pass points of a circle: the centre moved by the stored radius along X.
  EXPECT_EQ(circle->passThroughPoint1(), P3(0, 0, 0));
  EXPECT_EQ(circle->setPassThroughPoint1(P3(1, 1, 1)), 0);
  EXPECT_EQ(circle->setPassThroughPoint2(P3(1, 1, 1)), 0);
  ASSERT_EQ(circle->getFirstDeriv(P3(5, 0, 0), d), 1);  // clockwise by default
  EXPECT_TRUE(d.isCodirectionalTo(V3(0, -1, 0)));
  // A circle of radius 0 answers what the host circle answers.
  {
    prtest::CurveSet z;
    z.center = P3(2, 2, 0);
    // A radius point on the centre makes the radius 0. As with the line of zero length above, the
    // host circle decides the expected answer.
    z.radiusPoint = z.center;
    auto zeroLine = prtest::PolylineOf({curve(KxRsPolyEntityCurve::kCurveCentrePoint, z)});
    ZcDbCircle host(z.center, V3::kZAxis, 0.0);
    V3 hd;
    const bool hostOk = host.getFirstDeriv(z.center, hd) == Zcad::eOk;
    EXPECT_EQ(prtest::SegmentAt(*zeroLine, 0)->getFirstDeriv(z.center, d), hostOk ? 1 : 0);
  }

  auto badLine = prtest::PolylineOf({curve(9, b)});
  auto* bad = static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(*badLine, 0));
  // An unknown curve kind reports -1 as its radius, which no real curve has, and a bulge of 0. Its
  // setter answers 0, unlike the tangent of an unknown kind, which answers 1, so the two record
  // types must not be treated alike here.
  EXPECT_EQ(bad->radius(), -1.0);
  EXPECT_EQ(bad->startPoint(), P3(0, 0, 0));
  EXPECT_EQ(bad->bulge(), 0.0);
  EXPECT_EQ(bad->setStartPoint(P3(1, 1, 1)), 0);
}

// Every field of a curve as the Part-named queries see it.
void ExpectSameCurve(const KxRsPolyEntityCurve& a, const KxRsPolyEntityCurve& b) {
  // The comparisons are exact, without a tolerance, because a copy has to carry over the stored
  // numbers and not recompute them.
  EXPECT_EQ(a.id(), b.id());
  EXPECT_EQ(a.entityBefore(), b.entityBefore());
  EXPECT_EQ(a.entityAfter(), b.entityAfter());
  EXPECT_EQ(a.constraint(), b.constraint());
  EXPECT_EQ(a.curveConstraint(), b.curveConstraint());
  EXPECT_EQ(a.isModified(), b.isModified());
  EXPECT_EQ(a.isClockWise(), b.isClockWise());
  EXPECT_EQ(a.isGreatPI(), b.isGreatPI());
  EXPECT_EQ(a.startPoint(), b.startPoint());
  EXPECT_EQ(a.midPoint(), b.midPoint());
  EXPECT_EQ(a.endPoint(), b.endPoint());
  EXPECT_EQ(a.passThroughPoint1(), b.passThroughPoint1());
  EXPECT_EQ(a.passThroughPoint2(), b.passThroughPoint2());
  EXPECT_EQ(a.passThroughPoint3(), b.passThroughPoint3());
  EXPECT_EQ(a.radius(), b.radius());
  // The owner is part of what a record copy takes over: it points to the same polyline as the
  // source and is not reset.
  EXPECT_EQ(a.ownerDbObject(), b.ownerDbObject());
}

TEST_F(DesignPolylineTest, RecordCopiesAndSplineAccess) {
  prtest::CurveRecord r;
  r.id = 4;
  r.before = 2;
  r.after = 6;
  r.constraint = KxRsPolyEntity::kFree;
  r.kind = KxRsPolyEntityCurve::kCurvePointRadius;
  r.clockwise = 0;
  r.great = 1;
  // The two blocks get different values on purpose. A copy that took one block for both would fail
  // on the start point or on the first pass point.
  r.definition.start = P3(1, 2, 3);
  r.definition.middle = P3(4, 5, 6);
  r.definition.radius = 7;
  r.current.end = P3(8, 9, 0);
  auto pl = prtest::PolylineOf({r});
  const auto& a = *static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(*pl, 0));
  KxRsPolyEntityCurve copy(a);
  ExpectSameCurve(copy, a);
  KxRsPolyEntityCurve base;
  // The cast on the left selects the assignment of the base class, which takes a pointer and moves
  // only the base fields. Without the cast, as in the assignment to the full record further down,
  // the curve's own assignment runs and moves everything.
  static_cast<KxRsPolyEntity&>(base) = static_cast<const KxRsPolyEntity*>(&a);
  EXPECT_EQ(base.id(), 4);
  EXPECT_EQ(base.entityBefore(), 2);
  EXPECT_EQ(base.entityAfter(), 6);
  EXPECT_EQ(base.constraint(), KxRsPolyEntity::kFree);
  // Only the base fields travel.
  EXPECT_EQ(base.curveConstraint(), KxRsPolyEntityCurve::kCurveThreePoints);
  EXPECT_EQ(base.passThroughPoint1(), P3(0, 0, 0));
  // The source was filed with 0, so the 1 here is the default of a new curve and proves that the
  // flag did not travel. The null owner shows the same for the owner.
  EXPECT_EQ(base.isClockWise(), 1);
  EXPECT_EQ(base.ownerDbObject(), nullptr);
  KxRsPolyEntityCurve full;
  full = &a;
  ExpectSameCurve(full, a);

  KxRsPolyEntitySpline s;
  EXPECT_EQ(s.startPoint(), P3(0, 0, 0));
  // On a spline without fit points the setter answers 1 but adds no point; the length of 0 on the
  // next line proves it. The origin stands in for a start that does not exist.
  EXPECT_EQ(s.setStartPoint(P3(1, 1, 1)), 1);
  EXPECT_EQ(s.pointsOfSpline().length(), 0);
  ZcGePoint3dArray pts;
  // The fit points are (0, 0), (5, 2.5) and (10, 10), so the valid indexes are 0 to 2. Reading at
  // -1 gives the origin and writing at 3 gives 0; neither extends the array.
  for (double x : {0.0, 5.0, 10.0}) pts.append(P3(x, x * x / 10, 0));
  s.setPointsOfSpline(pts);
  EXPECT_EQ(s.getPointAt(-1), P3(0, 0, 0));
  EXPECT_EQ(s.getPointAt(2), P3(10, 10, 0));
  EXPECT_EQ(s.setPointAt(3, P3(1, 1, 1)), 0);
  EXPECT_EQ(s.indexByPoint(P3(5, 2.5, 0)), 1);
  // A point 0.1 off a fit point does not match, and -1 stands for no match. Index 0 is a valid
  // result, so callers must test for -1 and not for zero.
  EXPECT_EQ(s.indexByPoint(P3(5, 2.6, 0)), -1);
  EXPECT_EQ(s.startEasting(), 0.0);
  EXPECT_EQ(s.endNorthing(), 10.0);
  EXPECT_EQ(s.setPassThroughPoint2(P3(1, 1, 1)), 0);
  KxRsPolyEntitySpline s2(s);
  s2.setPointAt(0, P3(-1, 0, 0));
  EXPECT_EQ(s.getPointAt(0), P3(0, 0, 0));  // the copy has its own fit points

  // Length and derivative from the host spline through the fit points.
  prtest::SplineRecord sr;
  sr.id = 1;
  sr.constraint = KxRsPolyEntity::kFloating;
  sr.order = 3;
  // The record gets the same three fit points as the host spline below and leaves its end tangents
  // at their defaults. The host is given zero vectors for them, which must lead to the same curve
  // for the lengths to agree within 1e-12.
  for (double x : {0.0, 5.0, 10.0}) sr.points.push_back(P3(x, x * x / 10, 0));
  auto splineLine = prtest::PolylineOf({sr});
  const auto* sp = static_cast<const KxRsPolyEntitySpline*>(prtest::SegmentAt(*splineLine, 0));
  EXPECT_EQ(sp->order(), 3);
  ZcDbSpline host;
  ASSERT_EQ(host.setFitData(pts, 3, 0.0, V3(0, 0, 0), V3(0, 0, 0)), Zcad::eOk);
  double end = 0, len = 0;
  host.getEndParam(end);
  host.getDistAtParam(end, len);
  EXPECT_NEAR(sp->length(), len, 1e-12);
  // A lower bound that does not depend on the host: no curve from (0, 0) to (10, 10) is shorter
  // than its chord of 10 times the square root of 2, about 14.14.
  EXPECT_GT(sp->length(), 10.0 * std::sqrt(2.0) - 1e-9);
  V3 d;
  EXPECT_EQ(sp->getFirstDeriv(P3(10, 10, 0), d), 1);
}

// --- initialisation and links ---

TEST_F(DesignPolylineTest, FromHostPolylineRunsFromLastVertexToFirst) {
  ZcDbPolyline host;
  host.addVertexAt(0, ZcGePoint2d(0, 0), 0.0);
  // The bulge belongs to the segment from vertex 1 to vertex 2. As conversion starts at the last
  // vertex, this segment becomes the first record, running from (20, 0) to (10, 0), and its bulge
  // changes sign from 0.5 to -0.5 because it is travelled backwards.
  host.addVertexAt(1, ZcGePoint2d(10, 0), 0.5);
  host.addVertexAt(2, ZcGePoint2d(20, 0), 0.0);
  KxDbPolyline pl;
  pl.setPolyline(&host);
  ASSERT_EQ(pl.numSegments(), 2);
  auto* c = static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(pl, 0));
  ASSERT_EQ(c->type(), KxRsPolyEntity::kCurve);
  EXPECT_EQ(c->id(), 1);
  EXPECT_EQ(c->entityBefore(), 0);
  EXPECT_EQ(c->entityAfter(), 2);
  EXPECT_EQ(c->startPoint(), P3(20, 0, 0));
  EXPECT_EQ(c->endPoint(), P3(10, 0, 0));
  // The clockwise flag is 0 although the curve's bulge is negative. For a curve through three
  // points the turn follows from the order of the points, so the flag must not be used to find it.
  EXPECT_EQ(c->isClockWise(), 0);
  EXPECT_EQ(c->isGreatPI(), 0);
  EXPECT_EQ(c->constraint(), KxRsPolyEntity::kFixed);
  // The middle lies on the host arc: the arc through the record's points has the host's bulge.
  EXPECT_NEAR(c->bulge(), -0.5, 1e-9);
  auto* t = prtest::SegmentAt(pl, 1);
  EXPECT_EQ(t->type(), KxRsPolyEntity::kTangent);
  EXPECT_EQ(t->id(), 2);
  EXPECT_EQ(t->entityBefore(), 1);
  EXPECT_EQ(t->entityAfter(), 0);
  EXPECT_EQ(t->startPoint(), P3(10, 0, 0));
  EXPECT_EQ(t->endPoint(), P3(0, 0, 0));

  // On a raised host polyline the ends are taken at height 0 and the middle
  // is the host's own point, at the host's height.
  host.setElevation(5.0);
  P3 hostMiddle;
  // Parameter 1.5 is the middle of the host's second segment, the one with the bulge. Its height
  // of 5 has to come back in the record's middle point, while the record's two ends have height 0.
  ASSERT_EQ(host.getPointAtParam(1.5, hostMiddle), Zcad::eOk);
  ASSERT_NEAR(hostMiddle.z, 5.0, 1e-12);
  KxDbPolyline raised;
  raised.setPolyline(&host);
  const KxRsPolyEntityCurve* rc = prtest::CurveById(raised, 1);
  EXPECT_EQ(rc->startPoint(), P3(20, 0, 0));
  EXPECT_EQ(rc->endPoint(), P3(10, 0, 0));
  EXPECT_EQ(rc->midPoint(), hostMiddle);
  EXPECT_EQ(rc->passThroughPoint2(), hostMiddle);

  // A coincident middle segment uses its number but makes no record.
  ZcDbPolyline gap;
  // Counted from the last vertex the segments are 20 to 10, 10 to 10 and 10 to 0. The middle one
  // has no length, so number 2 is used up without a record and the ids are 1 and 3. Both
  // neighbours still name 2, hence a link can point to an id for which the index lookup gives -1.
  for (double x : {0.0, 10.0, 10.0, 20.0}) gap.addVertexAt(gap.numVerts(), ZcGePoint2d(x, 0), 0.0);
  KxDbPolyline g;
  g.setPolyline(&gap);
  ASSERT_EQ(g.numSegments(), 2);
  EXPECT_EQ(g.idByIndexInArray(0), 1);
  EXPECT_EQ(g.idByIndexInArray(1), 3);
  EXPECT_EQ(prtest::SegmentAt(g, 0)->entityAfter(), 2);
  EXPECT_EQ(prtest::SegmentAt(g, 1)->entityBefore(), 2);
  EXPECT_EQ(g.idByIndexInArray(-1), -1);
  EXPECT_EQ(g.idByIndexInArray(2), -1);
  EXPECT_EQ(g.indexInArrayById(3), 1);
  EXPECT_EQ(g.indexInArrayById(2), -1);

  // With fewer than two vertices there is no segment to convert. The loop covers the empty
  // polyline as well as the single vertex, where a loop that starts from the last vertex could run
  // off the front.
  for (int n : {0, 1}) {
    ZcDbPolyline small;
    for (int i = 0; i < n; ++i) small.addVertexAt(i, ZcGePoint2d(i, 0), 0.0);
    KxDbPolyline s;
    s.setPolyline(&small);
    EXPECT_EQ(s.numSegments(), 0);
  }
}

TEST_F(DesignPolylineTest, FromHostSpline) {
  ZcGePoint3dArray fit;
  for (double x : {0.0, 4.0, 9.0, 15.0}) fit.append(P3(x, std::sin(x), 0));
  ZcDbSpline spline(fit, V3(1, 0, 0), V3(0, 1, 0), 4, 0.0);
  KxDbPolyline pl;
  pl.setPolyline(&spline);
  ASSERT_EQ(pl.numSegments(), 1);
  auto* s = static_cast<KxRsPolyEntitySpline*>(prtest::SegmentAt(pl, 0));
  EXPECT_EQ(s->type(), KxRsPolyEntity::kSpline);
  EXPECT_EQ(s->constraint(), KxRsPolyEntity::kFloating);
  EXPECT_EQ(s->id(), 1);
  // The host constructor takes the order, 4, while the record holds the degree, 3, in the field
  // its query calls order. Mixing the two up would raise the degree by one when the host spline is
  // built again.
  EXPECT_EQ(s->order(), 3);
  EXPECT_EQ(s->pointsOfSpline().length(), 4);
  EXPECT_EQ(s->getPointAt(3), P3(15, std::sin(15.0), 0));
  EXPECT_TRUE(s->vecDirAtStart().isCodirectionalTo(V3(1, 0, 0)));
  EXPECT_TRUE(s->vecDirAtEnd().isCodirectionalTo(V3(0, 1, 0)));

  // A spline without fit data adds nothing.
  ZcGePoint3dArray ctrl;
  for (double x : {0.0, 1.0, 2.0, 3.0}) ctrl.append(P3(x, x * x, 0));
  ZcGeDoubleArray knots;
  // Four control points of degree 3 need 4 + 3 + 1 = 8 knots, here fourfold at both ends. This
  // spline is valid for the host; it is passed over only because it has no fit points to take.
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  ZcDbSpline nurbs(3, false, false, false, ctrl, knots, ZcGeDoubleArray());
  // The polyline still holds the record from the first spline, as a further conversion adds to
  // what is there. A count of 1 therefore shows both that nothing was added and that nothing was
  // lost.
  pl.setPolyline(&nurbs);
  EXPECT_EQ(pl.numSegments(), 1);
}

TEST_F(DesignPolylineTest, LinksByCoincidenceAndPointLookups) {
  KxDbPolyline pl;
  // Ids start at 1, which leaves 0 free to mean no neighbour. When a line starts where an earlier
  // one ends, both records get a link, so the first line's successor changes without a call on it.
  ASSERT_EQ(pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0)), 1);
  EXPECT_EQ(prtest::SegmentAt(pl, 0)->id(), 1);
  EXPECT_EQ(prtest::SegmentAt(pl, 0)->entityBefore(), 0);
  EXPECT_EQ(prtest::SegmentAt(pl, 0)->entityAfter(), 0);
  ASSERT_EQ(pl.addFixedLine1(P3(10, 0, 0), P3(10, 10, 0)), 1);
  ASSERT_EQ(pl.addFixedLine1(P3(10, 10, 0), P3(20, 10, 0)), 1);
  EXPECT_EQ(prtest::SegmentAt(pl, 0)->entityAfter(), 2);
  EXPECT_EQ(prtest::SegmentAt(pl, 1)->entityBefore(), 1);

  ZcArray<int> ids;
  ASSERT_EQ(pl.idOfSegments(ids, P3(10, 0, 0)), 1);
  ASSERT_EQ(ids.length(), 2);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 2);
  // The extension of a tangent beyond its end still matches it.
  ASSERT_EQ(pl.idOfSegments(ids, P3(30, 0, 0)), 1);
  // The array held two ids from the call before and now holds one, so the lookup empties it first.
  // The point (30, 0, 0) lies on the line y = 0 of the first tangent, but not on x = 10 or y = 10.
  EXPECT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(pl.idOfSegments(ids, P3(3, 3, 0)), 0);
  EXPECT_TRUE(ids.isEmpty());

  // Lookups use ids, not array positions, after a deletion.
  ASSERT_EQ(pl.deleteSegment(2), 1);
  ASSERT_EQ(pl.addFixedLine1(P3(10, 0, 0), P3(10, 10, 0)), 1);
  EXPECT_EQ(pl.idByIndexInArray(2), 4);  // the last id + 1
  KxRsPolyEntity* fourth = nullptr;
  ASSERT_EQ(pl.getSegmentById(fourth, 4), 1);
  // The flag selects the side: true gives the id of the record before, 1, and false that of the
  // record after, 3. Both neighbours are re-linked to 4 as well, so the links stay mutual.
  EXPECT_EQ(pl.checkEntityBefore(fourth, true), 1);
  EXPECT_EQ(pl.checkEntityBefore(fourth, false), 3);
  EXPECT_EQ(fourth->entityBefore(), 1);
  EXPECT_EQ(fourth->entityAfter(), 3);
  EXPECT_EQ(prtest::SegmentAt(pl, 0)->entityAfter(), 4);
  EXPECT_EQ(prtest::SegmentAt(pl, 1)->entityBefore(), 4);
  // The pointer is deliberately not null before the call. Only then does the null afterwards prove
  // that a failed lookup clears it and leaves no stale record behind.
  KxRsPolyEntity* none = fourth;
  EXPECT_EQ(pl.getSegmentById(none, 2), 0);
  EXPECT_EQ(none, nullptr);

  ASSERT_EQ(pl.addFixedCurve2(P3(50, 50, 0), 5.0, 0), 1);
  KxRsPolyEntityCurve* c = nullptr;
  ASSERT_EQ(pl.getSegmentByCenter(c, P3(50, 50, 0)), 1);
  EXPECT_EQ(c->id(), 5);
  // The point is 3 and 4 away from the centre, so it lies on the circle of radius 5. A circle is
  // matched by its circumference here, not by its centre, for which there is a lookup of its own.
  ASSERT_EQ(pl.idOfSegments(ids, P3(53, 54, 0)), 1);
  EXPECT_EQ(ids[0], 5);
  EXPECT_EQ(pl.getSegmentByCenter(c, P3(50, 51, 0)), 0);
  EXPECT_EQ(c, nullptr);
}

TEST_F(DesignPolylineTest, SetPolylineKeepsRecordsAndIdsStayUnique) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(1, 0, 0));
  pl.addFixedLine1(P3(1, 0, 0), P3(2, 0, 0));
  ZcDbPolyline host;
  for (double x : {5.0, 6.0, 7.0, 8.0}) host.addVertexAt(host.numVerts(), ZcGePoint2d(x, 5), 0.0);
  pl.setPolyline(&host);
  ZcGePoint3dArray fit;
  for (double x : {0.0, 4.0, 9.0}) fit.append(P3(x, 20, 0));
  ZcDbSpline spline(fit, 4, 0.0);
  pl.setPolyline(&spline);
  pl.addFixedLine1(P3(9, 9, 0), P3(10, 9, 0));
  ASSERT_EQ(pl.numSegments(), 7);
  std::vector<int> ids;
  for (int i = 0; i < pl.numSegments(); ++i) ids.push_back(pl.idByIndexInArray(i));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  // The converted chain links among its own records only.
  EXPECT_EQ(prtest::SegmentAt(pl, 2)->entityBefore(), 0);
  EXPECT_EQ(prtest::SegmentAt(pl, 2)->entityAfter(), 4);
  EXPECT_EQ(prtest::SegmentAt(pl, 3)->entityBefore(), 3);
  EXPECT_EQ(prtest::SegmentAt(pl, 4)->entityBefore(), 4);
  EXPECT_EQ(prtest::SegmentAt(pl, 4)->entityAfter(), 0);
  EXPECT_EQ(prtest::SegmentAt(pl, 1)->entityAfter(), 0);
}

// --- filing ---

// A polyline with every kind of record, flags and both blocks differing.
void FillAllKinds(KxDbPolyline& pl) {
  // The order of the calls fixes the indexes the tests rely on: two curves at 0 and 1, two
  // tangents at 2 and 3, the spline at 4. The first three get the ids 1 to 3, and the free line
  // refers to the circles by theirs.
  pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  pl.addFixedCurve2(P3(40, 5, 0), 8.0, 0);
  // A fatal assertion leaves only this helper, not the test that called it. The helper has to
  // return void for the assertion to compile.
  ASSERT_EQ(pl.addFreeLine(1, 2), 1);
  ASSERT_EQ(pl.addFloatingLine2(2, 15.0, 1), 1);
  ZcGePoint3dArray fit;
  for (double x : {100.0, 110.0, 125.0}) fit.append(P3(x, x / 10, 0));
  pl.addSpline(0, 0, fit, 3, V3(1, 0, 0), V3(0, 1, 0), 0.25, -0.5);
  prtest::ReadWithShowDirection(pl);
}

TEST_F(DesignPolylineTest, DwgRecordLayoutAndRoundTrip) {
  KxDbPolyline pl;
  FillAllKinds(pl);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(pl);

  // The layout: the filed bytes parse field by field into as many records
  // as the polyline holds, each field where the records' queries put it, and
  // nothing is left over (written again, the parsed fields give the bytes).
  const std::vector<prtest::Record> filed = prtest::FiledRecords(pl);
  ASSERT_EQ(static_cast<int>(filed.size()), pl.numSegments());
  EXPECT_EQ(prtest::FiledPolyline(filed, true), bytes);
  for (int i = 0; i < pl.numSegments(); ++i) {
    SCOPED_TRACE(i);
    const KxRsPolyEntity* s = prtest::SegmentAt(pl, i);
    // The order of the alternatives in the record variant has to match the values of the segment
    // type. The index is compared with the type here, so reordering either one alone breaks this
    // test first.
    ASSERT_EQ(static_cast<std::size_t>(s->type()), filed[i].index());
    std::visit([s](const auto& r) {
      EXPECT_EQ(r.id, s->id());
      EXPECT_EQ(r.before, s->entityBefore());
      EXPECT_EQ(r.after, s->entityAfter());
      EXPECT_EQ(r.constraint, s->constraint());
    }, filed[i]);
    if (const auto* c = std::get_if<prtest::CurveRecord>(&filed[i])) {
      auto* curve = static_cast<const KxRsPolyEntityCurve*>(s);
      EXPECT_EQ(c->current.start, curve->startPoint());
      EXPECT_EQ(c->current.middle, curve->midPoint());
      EXPECT_EQ(c->current.end, curve->endPoint());
      // The pass points show the definition block, while start, middle and end show the current
      // one. Both are checked, since a reader that swapped the blocks would still parse without an
      // error.
      EXPECT_EQ(c->definition.middle, curve->passThroughPoint2());
      EXPECT_EQ(c->kind, curve->curveConstraint());
      EXPECT_EQ(c->modified, curve->isModified());
      EXPECT_EQ(c->clockwise, curve->isClockWise());
      EXPECT_EQ(c->great, curve->isGreatPI());
    } else if (const auto* t = std::get_if<prtest::TangentRecord>(&filed[i])) {
      auto* tangent = static_cast<const KxRsPolyEntityTangent*>(s);
      EXPECT_EQ(t->kind, tangent->lineConstraint());
      EXPECT_EQ(t->modified, tangent->isModified());
      // These two kinds keep both ends as points. For the others only the anchor is stored
      // directly, and the at-end flag tells whether it is the start or the end; the opposite end
      // has to be worked out, so it is not compared with a field.
      if (t->kind == KxRsPolyEntityTangent::kLineByTwoPoints || t->kind == KxRsPolyEntityTangent::kLineBetweenNeighbours) {
        EXPECT_EQ(t->current.p1, tangent->startPoint());
        EXPECT_EQ(t->current.p2, tangent->endPoint());
        EXPECT_EQ(t->definition.p1, tangent->passThroughPoint1());
      } else {
        EXPECT_EQ(t->current.p4, t->atEnd ? tangent->startPoint() : tangent->endPoint());
      }
    } else {
      const auto& sp = std::get<prtest::SplineRecord>(filed[i]);
      auto* spline = static_cast<const KxRsPolyEntitySpline*>(s);
      EXPECT_EQ(sp.order, spline->order());
      EXPECT_EQ(sp.startTangent, spline->vecDirAtStart());
      EXPECT_EQ(sp.endTangent, spline->vecDirAtEnd());
      EXPECT_EQ(sp.lockStart, spline->isBlockedStartVecDir());
      EXPECT_EQ(sp.lockEnd, spline->isBlockedEndVecDir());
      EXPECT_EQ(sp.angleStart, spline->angleAtStart());
      EXPECT_EQ(sp.angleEnd, spline->angleAtEnd());
      const ZcGePoint3dArray pts = spline->pointsOfSpline();
      ASSERT_EQ(static_cast<int>(sp.points.size()), pts.length());
      for (int j = 0; j < pts.length(); ++j) EXPECT_EQ(sp.points[j], pts[j]);
    }
  }

  KxDbPolyline back;
  back.addFixedLine1(P3(1, 1, 1), P3(2, 2, 2));  // replaced by what is read
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  EXPECT_TRUE(prtest::FilesShowDirection(back));
  ASSERT_EQ(back.numSegments(), 5);
  EXPECT_EQ(prtest::SegmentAt(back, 0)->type(), KxRsPolyEntity::kCurve);
  // The free line touches this circle and trims it, which sets its modified flag. The flag has to
  // survive the filing, because without it the record would read back as a full circle.
  EXPECT_EQ(static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(back, 0))->isModified(), 1);
  EXPECT_EQ(static_cast<KxRsPolyEntitySpline*>(prtest::SegmentAt(back, 4))->isBlockedEndVecDir(), 1);

  // Clones and copies give the same record.
  std::unique_ptr<ZcRxObject> cloned(pl.clone());
  ASSERT_NE(KxDbPolyline::cast(cloned.get()), nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*KxDbPolyline::cast(cloned.get())), bytes);
  KxDbPolyline copy(pl);
  EXPECT_EQ(kxp::testing::filedBytes(copy), bytes);
  // A copied polyline has to own its records, otherwise they would point back to the source.
  // Owners do not show in the filed bytes, which are equal for both polylines, so this needs a
  // check of its own.
  EXPECT_EQ(prtest::SegmentAt(copy, 0)->ownerDbObject(), &copy);
}

TEST_F(DesignPolylineTest, NewerVersionsAndUnknownRecordKinds) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(5, 0, 0));
  std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(pl);
  // The fields of the base entity are filed first. Their size is the offset at which the
  // polyline's own fields begin, and the first of these is the version, so changing the byte at
  // this offset changes the version alone.
  kxp::MemoryDwgFiler base;
  pl.ZcDbEntity::dwgOutFields(&base);
  const std::size_t at = base.buffer().size();

  std::vector<std::uint8_t> newer = bytes;
  // Version 0 has the same layout.
  std::vector<std::uint8_t> older = bytes;
  older[at] = 0;
  KxDbPolyline old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, older), Zcad::eOk);
  ASSERT_EQ(old.numSegments(), 1);
  EXPECT_EQ(prtest::SegmentAt(old, 0)->endPoint(), P3(5, 0, 0));

  newer[at] = 2;
  KxDbPolyline probe;
  probe.addFixedLine1(P3(7, 7, 0), P3(8, 8, 0));
  // The version is checked before anything is thrown away: the probe keeps its own line from (7,
  // 7). This differs from a record that breaks off later, where the old contents are already gone.
  EXPECT_EQ(kxp::testing::readBytesInto(probe, newer), Zcad::eMakeMeProxy);
  ASSERT_EQ(probe.numSegments(), 1);
  EXPECT_EQ(prtest::SegmentAt(probe, 0)->startPoint(), P3(7, 7, 0));

  // A record of an unknown kind is skipped with none of its fields read: the
  // next record's fields follow its type at once.
  kxp::MemoryDwgFiler out;
  pl.ZcDbEntity::dwgOutFields(&out);
  out.writeUInt32(1);
  // The count of 2 includes the unknown record, yet only one segment is expected in the end. The
  // reader has to count records read from the file, not records kept, or it would stop before the
  // tangent.
  out.writeInt32(2);
  out.writeBoolean(0);
  out.writeInt32(7);  // unknown
  const std::vector<std::uint8_t> one = kxp::testing::filedBytes(pl);
  // Append the tangent record of `one` (after its header: version, count, flag).
  std::vector<std::uint8_t> rec(one.begin() + static_cast<long>(at + 4 + 4 + 4), one.end());
  std::vector<std::uint8_t> mixed = out.buffer();
  mixed.insert(mixed.end(), rec.begin(), rec.end());
  KxDbPolyline reader;
  ASSERT_EQ(kxp::testing::readBytesInto(reader, mixed), Zcad::eOk);
  ASSERT_EQ(reader.numSegments(), 1);
  EXPECT_EQ(prtest::SegmentAt(reader, 0)->endPoint(), P3(5, 0, 0));
}

TEST_F(DesignPolylineTest, CorruptedRecordsFailCleanly) {
  KxDbPolyline pl;
  FillAllKinds(pl);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(pl);
  // Every truncation fails with a status; the reader's old records are gone
  // and the records read before the cut stay.
  for (std::size_t len = 0; len < good.size(); ++len) {
    KxDbPolyline reader;
    reader.addFixedLine1(P3(5, 5, 0), P3(6, 6, 0));
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, len), Zcad::eOk) << len;
    EXPECT_LE(reader.numSegments(), pl.numSegments()) << len;
  }
  {
    KxDbPolyline reader;
    reader.addFixedLine1(P3(5, 5, 0), P3(6, 6, 0));
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, good.size() - 1), Zcad::eOk);
    // One missing byte at the end falls into the last record, the spline. That record is already
    // in the array when the read fails, so all five are there and their ids can be compared.
    ASSERT_EQ(reader.numSegments(), pl.numSegments());  // the cut record too
    for (int i = 0; i < pl.numSegments(); ++i) EXPECT_EQ(prtest::SegmentAt(reader, i)->id(), prtest::SegmentAt(pl, i)->id()) << i;
  }
  // Deterministic byte mutations: no crash, no hang; what reads is usable.
  std::uint32_t seed = 4711;
  int read = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bad = good;
    // Each round changes one to four bytes. The value for the exclusive-or lies between 1 and 255
    // and is not 0, so a single flip does change its byte. The seed wraps as an unsigned number
    // and starts from a fixed value, so a failing round can be repeated.
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbPolyline reader;
    if (kxp::testing::readBytesInto(reader, bad) == Zcad::eOk) {
      ++read;
      ZcDbPolyline host;
      // Data that was accepted is put to use: the host figure follows the links, the closest point
      // builds the host shapes, and the grips visit the records. The closest point's status is
      // dropped, since the host may rightly refuse a damaged shape.
      reader.getAcPoly(&host);
      ZcGePoint3d p;
      (void)reader.getClosestPointTo(P3(1, 2, 0), p);
      ZcGePoint3dArray grips;
      ZcDbIntArray a, b;
      reader.getGripPoints(grips, a, b);
    } else {
      ++refused;
    }
  }
  // Both outcomes must have occurred. If all rounds were refused, the calls above would not have
  // run at all and the loop would prove nothing about accepted data.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
  // A huge record count with nothing behind it fails, quickly.
  kxp::MemoryDwgFiler out;
  pl.ZcDbEntity::dwgOutFields(&out);
  out.writeUInt32(1);
  // The reader must not reserve memory for the stated count or go on to the end of it. It has to
  // stop at the first failed read, with no record made.
  out.writeInt32(0x7fffffff);
  out.writeBoolean(0);
  const std::vector<std::uint8_t> huge = out.buffer();
  KxDbPolyline reader;
  EXPECT_NE(kxp::testing::readBytesInto(reader, huge), Zcad::eOk);
  EXPECT_EQ(reader.numSegments(), 0);
}

// Constraints and kinds outside their enumerations read back as stored; the
// records answer such values with the origin for their points (a curve's
// radius is then -1), and such a polyline can still be drawn and asked for grips.
TEST_F(DesignPolylineTest, OutOfRangeConstraintsAndKindsReadAsStored) {
  KxDbPolyline tangentLine, curveLine;
  tangentLine.addFixedLine1(P3(0, 0, 0), P3(5, 0, 0));
  curveLine.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  // One record as filed, with the given constraint and kind.
  auto record = [](const KxDbPolyline& pl, std::int32_t constraint, std::int32_t kind) {
    std::vector<prtest::Record> records = prtest::FiledRecords(pl);
    std::visit([&](auto& r) {
      r.constraint = constraint;
      // The visitor is compiled for every alternative of the variant, and a spline record has no
      // kind. The constexpr branch keeps these lines out of the spline's version, which would not
      // compile with them.
      if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, prtest::SplineRecord>) {
        r.kind = kind;
        r.modified = 0;
        r.atEnd = 0;
      }
      if constexpr (std::is_same_v<std::decay_t<decltype(r)>, prtest::CurveRecord>) {
        r.clockwise = 0;
        r.great = 0;
      }
    }, records[0]);
    return prtest::FiledPolyline(records);
  };
  // Each row points to one of the two polylines above and says whether its kind is known. Rows
  // with an odd constraint use the known kind 0 and rows with an unknown kind use the constraint
  // 0, so a failure can be traced to one of the two fields.
  struct Case {
    const KxDbPolyline* pl;
    std::int32_t constraint, kind;
    bool knownKind;
  };
  const Case cases[] = {
      {&tangentLine, KxRsPolyEntity::kFree, KxRsPolyEntityTangent::kLineBetweenNeighbours, true},
      {&curveLine, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveFreeThroughPoint, true},
      {&tangentLine, -1, 0, true},
      {&tangentLine, 3, 0, true},
      {&curveLine, 1000, 0, true},
      {&tangentLine, 0, 4, false},
      {&tangentLine, 0, -7, false},
      {&curveLine, 0, 9, false},
      {&curveLine, 0, 1 << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.constraint << " " << c.kind);
    const std::vector<std::uint8_t> bytes = record(*c.pl, c.constraint, c.kind);
    KxDbPolyline reader;
    reader.addFixedLine1(P3(5, 5, 0), P3(6, 6, 0));
    ASSERT_EQ(kxp::testing::readBytesInto(reader, bytes), Zcad::eOk);
    ASSERT_EQ(reader.numSegments(), 1);
    const KxRsPolyEntity* seg = prtest::SegmentAt(reader, 0);
    EXPECT_EQ(static_cast<std::int32_t>(seg->constraint()), c.constraint);
    // The cast tells the two record types apart. The else branch may assume a tangent only because
    // the table holds nothing but tangent and curve polylines; a spline row would need a branch of
    // its own.
    if (auto* curve = dynamic_cast<const KxRsPolyEntityCurve*>(seg)) {
      EXPECT_EQ(static_cast<std::int32_t>(curve->curveConstraint()), c.kind);
      if (!c.knownKind) {
        EXPECT_EQ(curve->radius(), -1.0);
      }
    } else {
      EXPECT_EQ(static_cast<std::int32_t>(static_cast<const KxRsPolyEntityTangent*>(seg)->lineConstraint()), c.kind);
    }
    if (!c.knownKind) {
      EXPECT_TRUE(seg->startPoint().isEqualTo(P3(0, 0, 0)));
      EXPECT_TRUE(seg->endPoint().isEqualTo(P3(0, 0, 0)));
    }
    // Written again, the record gives the same bytes.
    EXPECT_EQ(kxp::testing::filedBytes(reader), bytes);
    kxp::RecordingDraw rec;
    EXPECT_TRUE(reader.worldDraw(&rec));
    ZcGePoint3dArray grips;
    ZcDbIntArray a, b;
    EXPECT_EQ(reader.getGripPoints(grips, a, b), Zcad::eOk);
  }
}
TEST_F(DesignPolylineTest, ClassRegistration) {
  ZcRxClass* cls = KxDbPolyline::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbCurve::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDBPOLYLINE");
  int dwg = 0, maint = 0;
  cls->getClassVersion(dwg, maint);
  EXPECT_EQ(dwg, 33);
  EXPECT_EQ(maint, 4);
  EXPECT_EQ(cls->proxyFlags(), 3071);
  std::unique_ptr<ZcRxObject> made(cls->create());
  auto* pl = KxDbPolyline::cast(made.get());
  ASSERT_NE(pl, nullptr);
  EXPECT_EQ(pl->numSegments(), 0);
  EXPECT_FALSE(prtest::FilesShowDirection(*pl));
  // Registering a second time has to keep the existing class object. With a new one, descriptors
  // fetched earlier, such as the pointer held here, would no longer match.
  KxDbPolyline::rxInit();
  EXPECT_EQ(KxDbPolyline::desc(), cls);
}

// --- curve protocol ---

TEST_F(DesignPolylineTest, HostPolylineInChainOrderAgreesWithTheEquivalent) {
  // Chain: tangent (0,0)-(10,0), curve (10,0)-(20,10) turning left, tangent
  // (20,10)-(20,30); stored as curve, last tangent, first tangent.
  KxDbPolyline pl;
  // The curve is a quarter of the circle of radius 10 about (10, 10), and its middle point lies at
  // 45 degrees, about (17.07, 2.93). It is added first although it is second in the chain, so the
  // array order gives no hint of the way the chain runs.
  ASSERT_EQ(pl.addFixedCurve1(0, P3(10, 0, 0), P3(10 + 10 * std::sin(std::numbers::pi / 4), 10 - 10 * std::cos(std::numbers::pi / 4), 0),
                              P3(20, 10, 0)),
            1);
  ASSERT_EQ(pl.addFixedLine1(P3(20, 10, 0), P3(20, 30, 0)), 1);
  ASSERT_EQ(pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0)), 1);
  ZcDbPolyline host;
  pl.getAcPoly(&host);
  // Three linked records give four vertices, as each shared end appears once. The bulge sits on
  // the vertex where the curve begins, vertex 1, with tan(90 / 4) = tan(pi / 8), about 0.414.
  ASSERT_EQ(host.numVerts(), 4u);
  ZcGePoint2d v;
  double bulge = 0;
  const double xs[] = {0, 10, 20, 20}, ys[] = {0, 0, 10, 30};
  for (unsigned i = 0; i < 4; ++i) {
    host.getPointAt(i, v);
    EXPECT_NEAR(v.x, xs[i], 1e-9);
    EXPECT_NEAR(v.y, ys[i], 1e-9);
    host.getBulgeAt(i, bulge);
    EXPECT_NEAR(bulge, i == 1 ? std::tan(std::numbers::pi / 8) : 0.0, 1e-9) << i;
  }

  // The equivalent host polyline built by hand answers the same.
  ZcDbPolyline ref;
  for (unsigned i = 0; i < 4; ++i) ref.addVertexAt(i, ZcGePoint2d(xs[i], ys[i]), i == 1 ? std::tan(std::numbers::pi / 8) : 0.0);
  double a = 0, b = 0;
  ASSERT_EQ(pl.getEndParam(a), Zcad::eOk);
  // Parameters count segments: 0 to 1 is the first tangent, 1 to 2 the curve and 2 to 3 the last
  // tangent. The values tried below touch all three, the curve twice.
  EXPECT_DOUBLE_EQ(a, 3.0);
  ASSERT_EQ(pl.getDistAtParam(3.0, a), Zcad::eOk);
  EXPECT_NEAR(a, 10 + 5 * std::numbers::pi + 20, 1e-9);  // a quarter circle of radius 10
  for (double param : {0.5, 1.25, 1.5, 2.75}) {
    P3 p, q;
    ASSERT_EQ(pl.getPointAtParam(param, p), Zcad::eOk);
    ref.getPointAtParam(param, q);
    prtest::ExpectNear(p, q, 1e-9);
    V3 d1, d2;
    pl.getFirstDeriv(param, d1);
    ref.getFirstDeriv(param, d2);
    EXPECT_TRUE(d1.isEqualTo(d2));
    pl.getDistAtParam(param, a);
    ref.getDistAtParam(param, b);
    EXPECT_NEAR(a, b, 1e-9);
  }
  P3 p;
  // The first 10 units use up the tangent and 2.5 pi is half of the quarter arc of 5 pi, so the
  // point found must be the middle point the curve was made from.
  ASSERT_EQ(pl.getPointAtDist(10 + 2.5 * std::numbers::pi, p), Zcad::eOk);
  prtest::ExpectNear(p, P3(10 + 10 * std::sin(std::numbers::pi / 4), 10 - 10 * std::cos(std::numbers::pi / 4), 0),
                     1e-9);
  ASSERT_EQ(pl.getStartPoint(p), Zcad::eOk);
  EXPECT_EQ(p, P3(0, 0, 0));
  ASSERT_EQ(pl.getEndPoint(p), Zcad::eOk);
  EXPECT_EQ(p, P3(20, 30, 0));
  EXPECT_TRUE(pl.isPlanar());
  EXPECT_FALSE(pl.isClosed());
  ZcDbVoidPtrArray offsets;
  ASSERT_EQ(pl.getOffsetCurves(1.0, offsets), Zcad::eOk);
  ASSERT_EQ(offsets.length(), 1);
  // The offset curves come back as untyped pointers that belong to the caller, hence the cast and
  // the delete.
  delete static_cast<ZcDbEntity*>(offsets[0]);
  ZcDbSpline* none = nullptr;
  EXPECT_EQ(pl.getSpline(none), Zcad::eNotApplicable);
}

TEST_F(DesignPolylineTest, BrokenChainsEmptyPolylinesAndClosestPoints) {
  KxDbPolyline empty;
  P3 p(1, 1, 1);
  EXPECT_EQ(empty.getStartPoint(p), Zcad::eNotApplicable);
  EXPECT_EQ(empty.getEndPoint(p), Zcad::eNotApplicable);
  // The variable starts at 5 so that the 0 afterwards must have been written by the call. An empty
  // polyline has a start parameter and a closest point, the origin, but no start or end point, so
  // callers have to check the status of each query.
  double sp = 5;
  EXPECT_EQ(empty.getStartParam(sp), Zcad::eOk);
  EXPECT_EQ(sp, 0.0);
  ASSERT_EQ(empty.getClosestPointTo(P3(3, 3, 3), p), Zcad::eOk);
  EXPECT_EQ(p, P3(0, 0, 0));
  ZcDbPolyline host;
  empty.getAcPoly(&host);
  EXPECT_EQ(host.numVerts(), 0u);

  // Three tangents; deleting the middle one breaks the chain after the first.
  KxDbPolyline pl;
  // The three lines form a U that is open to the left. They are kept whole for the closest-point
  // checks near the end of this test.
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedLine1(P3(10, 0, 0), P3(10, 10, 0));
  pl.addFixedLine1(P3(10, 10, 0), P3(0, 10, 0));
  // Make the first tangent name a successor that does not exist.
  ZcDbPolyline gap;
  for (double x : {0.0, 10.0, 10.0, 20.0, 30.0}) gap.addVertexAt(gap.numVerts(), ZcGePoint2d(x, 0), 0.0);
  KxDbPolyline broken;
  broken.setPolyline(&gap);  // records 1 (30->20), 2 (20->10), 4 (10->0); 3 is missing
  ZcDbPolyline h2;
  broken.getAcPoly(&h2);
  // The walk starts at record 1 and takes 30, 20 and 10. Record 2 then names 3, which does not
  // exist, so the figure ends there and record 4 is left out although it begins at the same point.
  ASSERT_EQ(h2.numVerts(), 3u);
  ZcGePoint2d v;
  h2.getPointAt(2, v);
  EXPECT_EQ(v, ZcGePoint2d(10, 0));

  // Collinear tangents stored end first: the chain still starts at its start.
  KxDbPolyline line;
  line.addFixedLine1(P3(10, 0, 0), P3(20, 0, 0));
  line.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  ZcDbPolyline h3;
  line.getAcPoly(&h3);
  // The figure begins at the record without a predecessor, the second one added, and not at array
  // index 0. Two tangents in line are not merged: the vertex at (10, 0) stays.
  ASSERT_EQ(h3.numVerts(), 3u);
  line.getAcPoly(nullptr);  // nothing to fill: no write through a null polyline
  h3.getPointAt(0, v);
  EXPECT_EQ(v, ZcGePoint2d(0, 0));
  h3.getPointAt(2, v);
  EXPECT_EQ(v, ZcGePoint2d(20, 0));

  // Closest point: z is 0 and on equal plan distances the first record wins.
  ASSERT_EQ(pl.getClosestPointTo(P3(5, 5, 7), p), Zcad::eOk);
  EXPECT_EQ(p, P3(5, 0, 0));
  ASSERT_EQ(pl.getClosestPointTo(P3(12, 4, 3), p), Zcad::eOk);
  EXPECT_EQ(p, P3(10, 4, 0));
  ASSERT_EQ(pl.getClosestPointTo(P3(3, 3, 0), V3(0, 0, 1), p), Zcad::eOk);
  EXPECT_EQ(p, P3(3, 0, 0));

  // A circle record of radius 0 answers as the host circle of its centre and
  // radius answers.
  KxDbPolyline dot;
  ASSERT_EQ(dot.addFixedCurve2(P3(50, 50, 0), 0.0, 0), 1);
  ZcDbCircle hostDot(P3(50, 50, 0), V3::kZAxis, 0.0);
  P3 hp;
  const Zcad::ErrorStatus hs = hostDot.getClosestPointTo(P3(60, 50, 0), hp, false);
  EXPECT_EQ(dot.getClosestPointTo(P3(60, 50, 0), p), hs);
  if (hs == Zcad::eOk) {
    // Only x and y are taken from the host's answer, as the polyline gives its closest points at
    // height 0.
    EXPECT_EQ(p, P3(hp.x, hp.y, 0));
  }
}

// A record whose host shape the host refuses (a spline of degree 0) stops
// the closest-point search with the host's status.
TEST_F(DesignPolylineTest, ClosestPointPassesTheHostsRefusalOn) {
  prtest::TangentRecord t;
  t.id = 1;
  t.after = 2;
  t.current.p2 = t.definition.p2 = P3(10, 0, 0);
  prtest::SplineRecord sp;
  sp.id = 2;
  sp.before = 1;
  sp.constraint = KxRsPolyEntity::kFloating;
  // The order field is handed to the host as the degree, and 0 is not a degree the host accepts.
  // The host spline below is filled with the same data to learn the status to expect.
  sp.order = 0;
  sp.points = {P3(10, 0, 0), P3(15, 3, 0), P3(20, 0, 0)};
  auto pl = prtest::PolylineOf({t, sp});
  ZcGePoint3dArray fit;
  for (const P3& q : sp.points) fit.append(q);
  ZcDbSpline host;
  const Zcad::ErrorStatus hs = host.setFitData(fit, 0, 0.0, V3(0, 0, 0), V3(0, 0, 0));
  ASSERT_NE(hs, Zcad::eOk);
  P3 p;
  // The tangent alone would give (5, 0, 0) at a distance of 1. The status of the refused spline is
  // returned all the same, so a partial search is not passed off as a result.
  EXPECT_EQ(pl->getClosestPointTo(P3(5, 1, 0), p), hs);
  EXPECT_EQ(pl->getClosestPointTo(P3(5, 1, 0), V3(0, 0, 1), p), hs);
}

// Links that come back on themselves (damaged data): the host figure takes
// each record at most once instead of looping for ever.
TEST_F(DesignPolylineTest, CyclicLinksEndTheHostFigure) {
  auto tangent = [](int id, int before, int after, const P3& a, const P3& b) {
    prtest::TangentRecord t;
    t.id = id;
    t.before = before;
    t.after = after;
    t.current.p1 = t.definition.p1 = a;
    t.current.p2 = t.definition.p2 = b;
    return t;
  };
  // 1 -> 2 -> 3 -> 2 -> 3 ...
  auto pl = prtest::PolylineOf({tangent(1, 0, 2, P3(0, 0, 0), P3(10, 0, 0)),
                                tangent(2, 1, 3, P3(10, 0, 0), P3(10, 10, 0)),
                                tangent(3, 2, 2, P3(10, 10, 0), P3(20, 10, 0))});
  ASSERT_EQ(pl->numSegments(), 3);
  ZcDbPolyline host;
  pl->getAcPoly(&host);
  // Three records taken once give four vertices. The upper limit leaves room for one more, and a
  // walk that took a record a second time beyond that would exceed it.
  EXPECT_GE(host.numVerts(), 4u);
  EXPECT_LE(host.numVerts(), 5u);
  ZcGePoint2d v;
  host.getPointAt(0, v);
  EXPECT_EQ(v, ZcGePoint2d(0, 0));
}

TEST_F(DesignPolylineTest, ObjectSnapsComeFromEveryRecord) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedCurve1(1, P3(10, 0, 0), P3(17.0710678, 2.9289322, 0), P3(20, 10, 0));
  pl.addFixedCurve2(P3(100, 0, 0), 5.0, 0);
  ZcGePoint3dArray snaps;
  ZcDbIntArray geom;
  ASSERT_EQ(pl.getOsnapPoints(ZcDb::kOsModeCen, 0, P3(0, 0, 0), P3(0, 0, 0), ZcGeMatrix3d::kIdentity, snaps, geom),
            Zcad::eOk);
  // Only curves have a centre, so the tangent adds no point. The arc's centre comes before that of
  // the circle because the records are asked in array order.
  ASSERT_EQ(snaps.length(), 2);
  prtest::ExpectNear(snaps[0], P3(10, 10, 0), 1e-7);
  prtest::ExpectNear(snaps[1], P3(100, 0, 0), 1e-7);
  // Emptied so that the indexes below count only the points of this query and not the two centres
  // found before.
  snaps.setLogicalLength(0);
  pl.getOsnapPoints(ZcDb::kOsModeEnd, 0, P3(0, 0, 0), P3(0, 0, 0), ZcGeMatrix3d::kIdentity, snaps, geom);
  ASSERT_GE(snaps.length(), 4);
  prtest::ExpectNear(snaps[0], P3(0, 0, 0), 1e-7);
  prtest::ExpectNear(snaps[1], P3(10, 0, 0), 1e-7);

  // A curve record through three points in a line snaps on its own points:
  // it stands as its chord (no arc passes through the points, and the
  // untouched host arc would snap to the drawing origin, off the polyline).
  KxDbPolyline straight;
  ASSERT_EQ(straight.addFixedCurve1(0, P3(100, 0, 0), P3(105, 0, 0), P3(110, 0, 0)), 1);
  snaps.setLogicalLength(0);
  ASSERT_EQ(straight.getOsnapPoints(ZcDb::kOsModeEnd, 0, P3(0, 0, 0), P3(0, 0, 0), ZcGeMatrix3d::kIdentity, snaps,
                                    geom),
            Zcad::eOk);
  ASSERT_EQ(snaps.length(), 2);
  prtest::ExpectNear(snaps[0], P3(100, 0, 0), 1e-9);
  prtest::ExpectNear(snaps[1], P3(110, 0, 0), 1e-9);
  P3 p;
  ASSERT_EQ(straight.getClosestPointTo(P3(104, 3, 0), p), Zcad::eOk);
  prtest::ExpectNear(p, P3(104, 0, 0), 1e-9);
}

TEST_F(DesignPolylineTest, TransformationsMoveBothBlocksAndSplines) {
  KxDbPolyline pl;
  FillAllKinds(pl);
  std::vector<P3> ends0;
  for (int i = 0; i < pl.numSegments(); ++i) {
    ends0.push_back(prtest::SegmentAt(pl, i)->startPoint());
    ends0.push_back(prtest::SegmentAt(pl, i)->endPoint());
  }
  // This pointer is used again after the transformation, which therefore has to change the records
  // in place; replacing them would leave it dangling.
  auto* s = static_cast<KxRsPolyEntitySpline*>(prtest::SegmentAt(pl, 4));
  const P3 mid0 = s->midPoint();
  const double len0 = prtest::SegmentAt(pl, 2)->length();
  // A quarter turn about the origin takes (x, y) to (-y, x), which is the form of the expected
  // points below. The second circle's centre goes from (40, 5) to (-5, 40).
  const ZcGeMatrix3d rot = ZcGeMatrix3d::rotation(std::numbers::pi / 2, V3(0, 0, 1), P3(0, 0, 0));
  std::unique_ptr<ZcDbEntity> copy;
  ZcDbEntity* raw = nullptr;
  // The copy is made before the polyline itself is turned, and the caller owns it. Comparing the
  // bytes of the two proves that both ways of transforming reach the same fields in both blocks.
  ASSERT_EQ(pl.getTransformedCopy(rot, raw), Zcad::eOk);
  copy.reset(raw);
  ASSERT_EQ(pl.transformBy(rot), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(*KxDbPolyline::cast(copy.get())), kxp::testing::filedBytes(pl));
  for (int i = 0; i < pl.numSegments(); ++i) {
    prtest::ExpectNear(prtest::SegmentAt(pl, i)->startPoint(), P3(-ends0[2 * i].y, ends0[2 * i].x, 0), 1e-9);
    prtest::ExpectNear(prtest::SegmentAt(pl, i)->endPoint(), P3(-ends0[2 * i + 1].y, ends0[2 * i + 1].x, 0), 1e-9);
  }
  // The spline keeps its shape: its fit points and tangents turned alike.
  EXPECT_TRUE(s->vecDirAtStart().isCodirectionalTo(V3(0, 1, 0)));
  prtest::ExpectNear(s->midPoint(), P3(-mid0.y, mid0.x, 0), 1e-7);
  EXPECT_NEAR(prtest::SegmentAt(pl, 2)->length(), len0, 1e-9);
  // The centre of a circle moved with it.
  auto* c = static_cast<KxRsPolyEntityCurve*>(prtest::SegmentAt(pl, 1));
  prtest::ExpectNear(c->center(), P3(-5, 40, 0), 1e-7);
}

TEST_F(DesignPolylineTest, DrawingFileRoundTrip) {
  prtest::OpenDrawing();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ASSERT_NE(db, nullptr);
  // Tangent, curve, tangent: the curve of radius 50 solved between the two.
  auto* pl = new KxDbPolyline();
  pl->addFixedLine1(P3(0, 0, 0), P3(100, 0, 0));
  pl->addFixedLine1(P3(150, 50, 0), P3(150, 150, 0));
  ASSERT_EQ(pl->AddFreeCurve1(1, 2, 0, 50.0, 0, 1), 1);
  ZcDbObjectId id;
  ASSERT_EQ(kxdbAppendEntityWithID(pl, id, 1), Zcad::eOk);
  const std::vector<std::uint8_t> record = prtest::OwnFields(*pl);
  double length = 0, end = 0;
  pl->getEndParam(end);
  pl->getDistAtParam(end, length);
  // The lines meet the axis system at the corner (150, 0), so a curve of radius 50 touches them at
  // (100, 0) and (150, 50). It is a quarter circle of length 25 pi, between two tangents of length
  // 100.
  EXPECT_NEAR(length, 100 + 25 * std::numbers::pi + 100, 1e-9);
  // The database owns the polyline once it is appended, so it is closed and not deleted. Its bytes
  // were taken beforehand, and the pointer is not used again.
  pl->close();

  const kxp::testing::ScratchFolder scratch("kx-designpolyline");
  const std::filesystem::path& dir = scratch.path();
  ASSERT_FALSE(dir.empty());
  const std::wstring file = (dir / "design.dwg").wstring();
  ASSERT_EQ(db->saveAs(file.c_str()), Zcad::eOk);
  {
    // The database is made without its default contents, as reading a drawing into it requires.
    // The block ends its life before the next file is read, so everything opened from it has to be
    // closed by then.
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(loaded.readDwgFile(file.c_str()), Zcad::eOk);
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(loaded.getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, model, ZcDb::kForRead), Zcad::eOk);
    table->close();
    // The ids are copied out while the record is open, which allows it to be closed before the
    // entity itself is opened.
    const ZcDbObjectIdArray ids = model->entityIds();
    model->close();
    ASSERT_EQ(ids.length(), 1);
    const ZcDbObjectId found = ids[0];
    ASSERT_FALSE(found.isNull());
    KxDbPolyline* back = nullptr;
    ASSERT_EQ(zcdbOpenObject(back, found, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(prtest::OwnFields(*back), record);
    back->close();
  }
  // DXF keeps the class and the entity's common data, none of its segments.
  const std::wstring dxf = (dir / "design.dxf").wstring();
  ASSERT_EQ(db->dxfOut(dxf.c_str()), Zcad::eOk);
  {
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(loaded.dxfIn(dxf.c_str()), Zcad::eOk);
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(loaded.getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, model, ZcDb::kForRead), Zcad::eOk);
    table->close();
    const ZcDbObjectIdArray ids = model->entityIds();
    model->close();
    ASSERT_EQ(ids.length(), 1);
    ZcDbEntity* e = nullptr;
    ASSERT_EQ(zcdbOpenObject(e, ids[0], ZcDb::kForRead), Zcad::eOk);
    // The class name is all that is compared here, as the DXF file brings back an entity of the
    // right class without its segments.
    EXPECT_STREQ(e->isA()->name(), L"KxDbPolyline");
    e->close();
  }
  prtest::CloseDrawings();
}

}  // namespace
