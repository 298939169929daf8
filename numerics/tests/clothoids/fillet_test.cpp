// KxGeFillet: the corner, the two-tangent circular fillets, the circle and
// tangent-circle fillets and the arc builders.
#include <numerics/KxGeFillet.h>

#include <native/NativeTable.h>
#include <rx/testing/AbortCapture.h>

#include "RecordingFake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {


double lineDist(const ZcGePoint2d& p, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  // Twice the triangle's area over its base. With a = (0, 0), b = (100, 0) and p = (70, -30) it is
  // 3000 / 100 = 30. a and b must differ, or the division is by zero.
  return std::fabs((b - a).crossProduct(p - a)) / a.distanceTo(b);
}

ZcGeTol tolOf(double v) {
  ZcGeTol t;
  t.setEqualPoint(v);
  t.setEqualVector(v);
  return t;
}

ZcGeLineSeg2d seg(double x1, double y1, double x2, double y2) {
  return ZcGeLineSeg2d(ZcGePoint2d(x1, y1), ZcGePoint2d(x2, y2));
}

void deleteArcs(ZcArray<void*>& list, int from = 0) {
  // Entries before from stay in the list and are not deleted, which is how a caller protects
  // objects it did not get from a fillet call.
  for (int i = from; i < list.length(); ++i) delete static_cast<ZcGeCircArc2d*>(list[i]);
  list.setLogicalLength(from);
}

TEST(KxGeFilletCorner, VertexAndFartherEnds) {
  ZcGePoint2d s(-1, -1), v(-1, -1), e(-1, -1);
  // The segments run away from the intersection (4, 0).
  ASSERT_EQ(KxGeFillet::math_getConer(seg(0, 0, 2, 0), seg(4, 1, 4, 5), s, v, e), 1);
  // The lines meet at (4, 0) although neither segment reaches it. (0, 0) is 4 away against 2 for
  // (2, 0), and (4, 5) is 5 away against 1 for (4, 1), so the farther ends win.
  EXPECT_TRUE(v.isEqualTo({4, 0}));
  EXPECT_TRUE(s.isEqualTo({0, 0}));
  EXPECT_TRUE(e.isEqualTo({4, 5}));
  // Ends at equal distances from the vertex: the start points.
  ASSERT_EQ(KxGeFillet::math_getConer(seg(-1, 0, 1, 0), seg(0, -2, 0, 2), s, v, e), 1);
  EXPECT_TRUE(s.isEqualTo({-1, 0}));
  EXPECT_TRUE(e.isEqualTo({0, -2}));
  // No corner: nothing written.
  s = v = e = ZcGePoint2d(7, 7);
  EXPECT_EQ(KxGeFillet::math_getConer(seg(0, 0, 0, 0), seg(4, 1, 4, 5), s, v, e), 0);
  // Parallel segments without a common point. The call above fails for another reason: its first
  // segment has no length and so no direction.
  EXPECT_EQ(KxGeFillet::math_getConer(seg(0, 0, 1, 0), seg(0, 1, 3, 1), s, v, e), 0);
  EXPECT_TRUE(s.isEqualTo({7, 7}) && v.isEqualTo({7, 7}) && e.isEqualTo({7, 7}));
}

struct Corner {
  ZcGePoint2d p1, pi, p2;
  bool clockwise;
};

TEST(KxGeFilletTwoTangents, ArcRunsFromFirstTangentToSecond) {
  // The first corner turns right by 90 degrees, the other two turn left, so both senses are
  // covered. The third also has no side parallel to an axis.
  const Corner corners[] = {{{0, 0}, {100, 0}, {100, -80}, true}, {{0, 0}, {100, 0}, {150, 90}, false},
                            {{500, 300}, {420, 380}, {300, 360}, false}};
  for (const Corner& c : corners) {
    const double radius = 30.0;
    ZcGeCircArc2d arc;
    int code = -1;
    ASSERT_EQ(KxGeFillet::math_fillet_TT_arc_radius(c.p1, c.pi, c.p2, radius, arc, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(arc.isClockWise(), c.clockwise);
    EXPECT_NEAR(arc.radius(), radius, 1e-9);
    const ZcGePoint2d s = arc.startPoint(), e = arc.endPoint();
    EXPECT_NEAR(lineDist(s, c.p1, c.pi), 0, 1e-9);
    EXPECT_NEAR(lineDist(e, c.pi, c.p2), 0, 1e-9);
    // The turn at PI, from which the tangent length follows as radius * tan(delta / 2). In the
    // first corner that is 30 * tan(45 degrees) = 30, so the arc runs from (70, 0) to (100, -30)
    // about (70, -30).
    const double delta = (c.pi - c.p1).angleTo(c.p2 - c.pi);
    EXPECT_NEAR(s.distanceTo(c.pi), radius * std::tan(delta / 2), 1e-9);
    EXPECT_NEAR(e.distanceTo(c.pi), radius * std::tan(delta / 2), 1e-9);
    EXPECT_NEAR(lineDist(arc.center(), c.p1, c.pi), radius, 1e-9);
    EXPECT_NEAR(lineDist(arc.center(), c.pi, c.p2), radius, 1e-9);
    // Tangent continuity: the arc leaves along P1 -> PI and arrives along PI -> P2.
    ZcGeVector2d d0 = arc.tangentAt(arc.startAng()), d1 = arc.tangentAt(arc.endAng());
    // Normalised first, so only the direction of the tangent counts and not the length of the
    // vector tangentAt returns.
    EXPECT_NEAR(d0.normal().angleTo((c.pi - c.p1).normal()), 0, 1e-9);
    EXPECT_NEAR(d1.normal().angleTo((c.p2 - c.pi).normal()), 0, 1e-9);

    // The other conditions rebuild the same arc.
    ZcGeCircArc2d byLength, byStart, byEnd, through;
    // Arc length for the same turn: 30 * pi / 2, about 47.12, in the first corner.
    const double length = radius * delta;
    ASSERT_EQ(KxGeFillet::math_fillet_TT_arc_length(c.p1, c.pi, c.p2, length, byLength), 1);
    ASSERT_EQ(KxGeFillet::math_fillet_TT_arc_point_start(c.p1, c.pi, c.p2, s, byStart), 1);
    ASSERT_EQ(KxGeFillet::math_fillet_TT_arc_point_end(c.p1, c.pi, c.p2, e, byEnd), 1);
    const ZcGePoint2d mid = arc.evalPoint((arc.startAng() + arc.endAng()) / 2);
    ASSERT_EQ(KxGeFillet::math_fillet_TT_arc_point_on(c.p1, c.pi, c.p2, mid, through), 1);
    for (const ZcGeCircArc2d* other : {&byLength, &byStart, &byEnd, &through}) {
      // 1e-7 instead of the 1e-9 used above, because these arcs are solved from values that were
      // themselves computed from the first arc.
      EXPECT_TRUE(other->center().isEqualTo(arc.center(), tolOf(1e-7)));
      EXPECT_NEAR(other->radius(), radius, 1e-7);
      EXPECT_EQ(other->isClockWise(), c.clockwise);
      EXPECT_TRUE(other->startPoint().isEqualTo(s, tolOf(1e-7)));
    }
  }
}

TEST(KxGeFilletTwoTangents, FailureKeepsTheArcAndReportsTheStatus) {
  ZcGeCircArc2d arc(ZcGePoint2d(5, 5), 2.0);
  int code = -1;
  // Collinear tangents.
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_radius({0, 0}, {1, 0}, {2, 0}, 5, arc, &code), 0);
  EXPECT_EQ(code, 2);
  // The arc was built with centre (5, 5) and radius 2, and a refused call must leave both.
  EXPECT_TRUE(arc.center().isEqualTo({5, 5}));
  EXPECT_EQ(arc.radius(), 2.0);
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_radius({0, 0}, {1, 0}, {2, 0}, 5, arc, nullptr), 0);
  // The fixed twin refuses a fillet running past P1; the plain one builds it.
  EXPECT_EQ(KxGeFillet::math_fillet_fix_TT_arc_radius({0, 0}, {10, 0}, {10, 10}, 50, arc, &code), 0);
  // At this right angle a radius of 50 needs 50 along each tangent, and the sides are only 10
  // long.
  EXPECT_EQ(code, 4);
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_radius({0, 0}, {10, 0}, {10, 10}, 50, arc, &code), 1);
  EXPECT_EQ(code, 0);
}

TEST(KxGeFilletTwoTangents, ArrayFormsThroughAPoint) {
  // q lies inside the corner, to the left of both tangents, so two circles that touch both lines
  // pass through it, one on each side of q in size.
  const ZcGePoint2d p1(0, 0), pi(10, 0), p2(13, 7), q(9, 1);
  ZcGeCircArc2d keep;
  ZcArray<void*> list;
  list.append(&keep);  // emptied first, not deleted
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_point_on(p1, pi, p2, q, list), 0) << "the routine's status";
  ASSERT_EQ(list.length(), 2);
  for (void* p : list) {
    const auto* arc = static_cast<ZcGeCircArc2d*>(p);
    EXPECT_TRUE(arc->isOn(q, tolOf(1e-9))) << "every arc passes through Q";
    EXPECT_NEAR(lineDist(arc->startPoint(), p1, pi), 0, 1e-9);
    EXPECT_NEAR(lineDist(arc->endPoint(), pi, p2), 0, 1e-9);
  }
  deleteArcs(list);
  int code = -1;
  list.append(&keep);
  // With a code pointer the result is 1 or 0 and the routine's status goes to code. The shorter
  // form above returns the status itself, where 0 means success.
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_point_on(p1, pi, p2, q, list, 0.0, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(list.length(), 2);
  deleteArcs(list);
  // At PI there is no arc: status 3; the code form returns 0.
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_point_on(p1, pi, p2, pi, list, 0.0, &code), 0);
  EXPECT_EQ(code, 3);
  // The same failure through the short form: the status 3 is now the return value.
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_point_on(p1, pi, p2, pi, list), 3);
  EXPECT_EQ(list.length(), 0);
}

// A routine that reports -10 itself (not a throw): one arc record about the
// origin from (1, 0) to (0, 1), clockwise.
int minusTenC6(double*, double*, double*, double*, double*, double*, double*, double*, double* records, int* count) {
  // The order of an arc record is centre, radius, start, end. The positive radius makes the arc
  // clockwise.
  const double r[7] = {0, 0, 1, 1, 0, 0, 1};
  std::copy(r, r + 7, records);
  *count = 1;
  return -10;
}
int minusTenC5S(double* a, double* b, double* c, double* d, double* e, double* f, double* qx, double* qy,
                double* records, int* count, double*) {
  // The other routine has one more pointer at the end and otherwise the same arguments, so the
  // same record can serve both.
  return minusTenC6(a, b, c, d, e, f, qx, qy, records, count);
}

TEST(KxGeFilletTwoTangents, ArrayFormsTakeMinusTenAsTheRoutinesOwnStatus) {
  KxNativeTableScope scope;
  kxNative().KX_JCL_C6 = &minusTenC6;
  kxNative().KX_JCL_C5S = &minusTenC5S;
  const ZcGePoint2d p1(0, 0), pi(10, 0), p2(13, 7), q(9, 1);
  ZcArray<void*> list;
  // Without a code pointer the records are built whatever the status.
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_point_on(p1, pi, p2, q, list), -10);
  // The record is used although the status is not 0. The form with a code pointer, below, drops it
  // for the same status.
  ASSERT_EQ(list.length(), 1);
  EXPECT_TRUE(static_cast<ZcGeCircArc2d*>(list[0])->isClockWise());
  deleteArcs(list);
  // With one the status is stored and the call fails.
  int code = 0;
  EXPECT_EQ(KxGeFillet::math_fillet_TT_arc_point_on(p1, pi, p2, q, list, 0.0, &code), 0);
  EXPECT_EQ(code, -10);
  EXPECT_EQ(list.length(), 0);
}

TEST(KxGeFilletSetCurve, WorkedExamples) {
  const ZcGePoint2d s(1, 0), e(0, 1);
  // The middle of the short quarter arc is (h, h), and the middle of the long way round is (-h,
  // -h).
  const double h = std::sqrt(0.5);
  ZcGeCircArc2d arc;
  // The sign of the last argument chooses the sense: negative is counter-clockwise, positive is
  // clockwise.
  KxGeFillet::setCurve(arc, s, e, ZcGePoint2d(0, 0), -1.0);
  EXPECT_FALSE(arc.isClockWise());
  EXPECT_TRUE(arc.isOn({h, h}, tolOf(1e-9)));
  EXPECT_NEAR(arc.endAng() - arc.startAng(), std::numbers::pi / 2, 1e-12);
  KxGeFillet::setCurve(&arc, s, e, ZcGePoint2d(0, 0), 1.0);
  EXPECT_TRUE(arc.isClockWise());
  EXPECT_TRUE(arc.isOn({-h, -h}, tolOf(1e-9)));
  // Clockwise from (1, 0) to (0, 1) is the long way, 270 degrees. The span endAng - startAng stays
  // positive for a clockwise arc too.
  EXPECT_NEAR(arc.endAng() - arc.startAng(), 3 * std::numbers::pi / 2, 1e-12);
  EXPECT_TRUE(arc.startPoint().isEqualTo(s) && arc.endPoint().isEqualTo(e));
  // Radius 0 counts as counter-clockwise.
  KxGeFillet::setCurve(arc, s, e, ZcGePoint2d(0, 0), 0.0);
  EXPECT_FALSE(arc.isClockWise());
  // A half circle takes the half the radius's sign asks for.
  KxGeFillet::setCurve(arc, ZcGePoint2d(1, 0), ZcGePoint2d(-1, 0), ZcGePoint2d(0, 0), 1.0);
  EXPECT_TRUE(arc.isClockWise());
  // Both halves have the same span, so only a point on the arc tells them apart: clockwise from
  // (1, 0) passes (0, -1).
  EXPECT_TRUE(arc.isOn({0, -1}, tolOf(1e-9)));
  KxGeFillet::setCurve(arc, ZcGePoint2d(1, 0), ZcGePoint2d(-1, 0), ZcGePoint2d(0, 0), -1.0);
  EXPECT_TRUE(arc.isOn({0, 1}, tolOf(1e-9)));

  // Length form: a quarter turn of radius 1.
  const double quarter = 1.5708;
  KxGeFillet::setCurve(arc, s, e, quarter, -1.0);
  // The bulge is the tangent of a quarter of the turn. Length over radius gives about 90 degrees,
  // and tan(22.5 degrees) = 0.4142. The length is rounded to four decimals, hence the tolerance of
  // 1e-4.
  EXPECT_NEAR(arc.bulge(), 0.4142, 1e-4);
  EXPECT_TRUE(arc.center().isEqualTo({0, 0}, tolOf(1e-4)));
  EXPECT_FALSE(arc.isClockWise());
  KxGeFillet::setCurve(&arc, s, e, quarter, 1.0);
  EXPECT_NEAR(arc.bulge(), -0.4142, 1e-4);
  // The clockwise quarter bends the other way, so the centre moves from (0, 0) to (1, 1), which is
  // also 1 away from both ends.
  EXPECT_TRUE(arc.center().isEqualTo({1, 1}, tolOf(1e-4)));
  EXPECT_TRUE(arc.isClockWise());
  // Radius 0 keeps the arc as it was.
  const ZcGeCircArc2d before = arc;
  // The turn is length over radius, which has no value at radius 0. The form with a centre accepts
  // 0, as shown above.
  KxGeFillet::setCurve(arc, ZcGePoint2d(5, 5), ZcGePoint2d(6, 6), 3.0, 0.0);
  EXPECT_TRUE(arc.center().isEqualTo(before.center()));
  EXPECT_EQ(arc.radius(), before.radius());
}

// ---- circle fillets ----

struct FakeRecords {
  static inline std::vector<double> records;
  static inline int result = 0;
};

int fakeOk1(double*, double*, double*, double*, double*, double*, double*, double* buf, double*) {
  // Copies the whole set whatever the result says, so a result of 0 or -4 shows whether the
  // wrapper goes by the return value.
  std::copy(FakeRecords::records.begin(), FakeRecords::records.end(), buf);
  return FakeRecords::result;
}
int throwingOk1(double*, double*, double*, double*, double*, double*, double*, double*, double*) {
  throw std::runtime_error("routine failed");
}

TEST(KxGeFilletCircles, RecordsBecomeArcsInTheirSense) {
  KxNativeTableScope scope;
  kxNative().KX_JCL_OK1 = &fakeOk1;
  // Three records about (0, 0) from (1, 0) to (0, 1): radius 1, -1 and 0.
  FakeRecords::records = {0, 0, 1, 1, 0, 0, 1, 0, 0, -1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
  // For this routine the return value is also the number of records.
  FakeRecords::result = 3;
  const ZcGeCircArc2d a(ZcGePoint2d(0, 0), 1), b(ZcGePoint2d(5, 0), 1);
  ZcArray<void*> list;
  ASSERT_EQ(KxGeFillet::math_fillet_CC_arc_radius_new(a, b, 1, list), 3);
  ASSERT_EQ(list.length(), 3);
  EXPECT_TRUE(static_cast<ZcGeCircArc2d*>(list[0])->isClockWise());
  EXPECT_FALSE(static_cast<ZcGeCircArc2d*>(list[1])->isClockWise());
  // Radius 0 falls on the counter-clockwise side, as in setCurve.
  EXPECT_FALSE(static_cast<ZcGeCircArc2d*>(list[2])->isClockWise());
  // A second call appends.
  ASSERT_EQ(KxGeFillet::math_fillet_CC_arc_radius_new(a, b, 1, list), 3);
  EXPECT_EQ(list.length(), 6);
  // No records, or a negative routine code: nothing appended, the code returned.
  FakeRecords::result = 0;
  // The three records are in the buffer even now; the 0 alone keeps them out of the list.
  EXPECT_EQ(KxGeFillet::math_fillet_CC_arc_radius_new(a, b, 1, list), 0);
  FakeRecords::result = -4;
  EXPECT_EQ(KxGeFillet::math_fillet_CC_arc_radius_new(a, b, 1, list), -4);
  EXPECT_EQ(list.length(), 6);
  deleteArcs(list);
  // A routine that throws ends in the host abort naming the unit.
  kxNative().KX_JCL_OK1 = &throwingOk1;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_CC_arc_radius_new(a, b, 1, list), L"KxGeFillet");
  // The list was emptied just before, so the length 0 shows that the aborted call added nothing.
  EXPECT_EQ(list.length(), 0);
}

TEST(KxGeFilletCircles, RealFilletsTouchBothCurves) {
  const ZcGeCircArc2d a(ZcGePoint2d(0, 0), 2), b(ZcGePoint2d(10, 0), 3);
  ZcArray<void*> list;
  // A centre lies 6 + 2 or 6 - 2 from a and 6 + 3 or 6 - 3 from b. With 10 between the circles,
  // the pairs 8 and 9, 8 and 3, and 4 and 9 give two points each, while 4 and 3 cannot meet: six
  // arcs.
  ASSERT_EQ(KxGeFillet::math_fillet_CC_arc_radius_new(a, b, 6, list), 6);
  // The next two calls append to the same list, so this marks where the arcs of radius 6 end.
  const int byRadius = list.length();
  EXPECT_GT(KxGeFillet::math_fillet_CC_arc_length_new(a, b, 9.0, list), 0);
  EXPECT_GT(KxGeFillet::math_fillet_CC_arc_point(a, b, ZcGePoint2d(4, 5), list), 0);
  for (int i = 0; i < list.length(); ++i) {
    const auto* arc = static_cast<ZcGeCircArc2d*>(list[i]);
    EXPECT_NEAR(arc->startPoint().distanceTo(a.center()), 2, 1e-7) << "starts on the first circle";
    EXPECT_NEAR(arc->endPoint().distanceTo(b.center()), 3, 1e-7) << "ends on the second";
    if (i < byRadius) {
      EXPECT_NEAR(arc->radius(), 6, 1e-9);
    }
  }
  deleteArcs(list);
  // Tangent and circle by radius: the sense follows the given radius.
  ASSERT_GT(KxGeFillet::math_fillet_TC_arc_radius({-10, 0}, {20, 0}, ZcGeCircArc2d({5, 6}, 2), -3, list), 0);
  for (void* p : list) {
    const auto* arc = static_cast<ZcGeCircArc2d*>(p);
    EXPECT_FALSE(arc->isClockWise());
    // The tangent runs along the x axis, so a start point on it has y = 0.
    EXPECT_NEAR(arc->startPoint().y, 0, 1e-9);
    EXPECT_NEAR(arc->endPoint().distanceTo({5, 6}), 2, 1e-9);
  }
  deleteArcs(list);
  // The same fillet with the sign turned round: a positive radius gives clockwise arcs.
  ASSERT_GT(KxGeFillet::math_fillet_TC_arc_radius({-10, 0}, {20, 0}, ZcGeCircArc2d({5, 6}, 2), 3, list), 0);
  for (void* p : list) EXPECT_TRUE(static_cast<ZcGeCircArc2d*>(p)->isClockWise());
  deleteArcs(list);
  // No arc of that length: code 1, nothing appended.
  EXPECT_EQ(KxGeFillet::math_fillet_TC_arc_length({-10, 0}, {20, 0}, ZcGeCircArc2d({5, 6}, 2), 4.0, list), 1);
  // The circle's lowest point is (5, 4), so 4 is the shortest way from the line and only a
  // straight perpendicular segment reaches it. An arc that leaves along the line must be longer,
  // as the 8 below is.
  EXPECT_EQ(list.length(), 0);
  EXPECT_EQ(KxGeFillet::math_fillet_TC_arc_length({-10, 0}, {20, 0}, ZcGeCircArc2d({5, 6}, 2), 8.0, list), 0);
  EXPECT_GT(list.length(), 0);
  deleteArcs(list);
  EXPECT_EQ(KxGeFillet::math_fillet_TC_point({-10, 0}, {20, 0}, ZcGeCircArc2d({5, 6}, 2), ZcGePoint2d(2, 2), list), 0);
  for (void* p : list) EXPECT_TRUE(static_cast<ZcGeCircArc2d*>(p)->isOn({2, 2}, tolOf(1e-7)));
  deleteArcs(list);
}

TEST(KxGeFilletCircles, PointFilletsOfATangentAndACircle) {
  const ZcGeCircArc2d circle(ZcGePoint2d(8, 5), 2);
  ZcGeCircArc2d first, second;
  // A circle that touches the x axis here has its centre at (3, r). Touching the given circle as
  // well needs r = 46 / 14, about 3.29, from outside, or r = 46 / 6, about 7.67, around it. That
  // is why there are two arcs and why the centre's x must be 3.
  const ZcGePoint2d start(3, 0);
  ASSERT_EQ(KxGeFillet::math_fillet_TC_arc_point_start({0, 0}, {10, 0}, circle, start, first, second), 0);
  for (const ZcGeCircArc2d* arc : {&first, &second}) {
    EXPECT_TRUE(arc->startPoint().isEqualTo(start, tolOf(1e-9)));
    EXPECT_NEAR(arc->endPoint().distanceTo(circle.center()), 2, 1e-9);
    EXPECT_NEAR(arc->center().x, 3, 1e-9);
  }
  // The point of the circle at 45 degrees below the horizontal to the right: 2 * cos(45 degrees)
  // is the square root of 2.
  const ZcGePoint2d end(8 + std::sqrt(2.0), 5 - std::sqrt(2.0));
  ASSERT_EQ(KxGeFillet::math_fillet_TC_arc_point_end({0, 0}, {10, 0}, circle, end, first, second), 0);
  for (const ZcGeCircArc2d* arc : {&first, &second}) {
    EXPECT_TRUE(arc->endPoint().isEqualTo(end, tolOf(1e-9)));
    EXPECT_NEAR(arc->startPoint().y, 0, 1e-9);
  }
}

// Count forms: the count the routine wrote decides the arcs (OK4 returns it,
// RC4 its code, code 1 dropping the arcs); a routine's own -10 is no throw.
struct CircleCountCase {
  bool tangentForm;
  // status and count are what the fake reports; expected is the wrapper's return value and arcs
  // the length of the list afterwards.
  int status, count, expected, arcs;
};
// The hook receives only the argument list, so the count to report reaches it through this global.
int gCircleCountWritten = 0;
template <int countAt>
void circleCountRecords(const std::vector<void*>& args) {
  // The record buffer is the argument just before the count: slot 8 for KX_JCL_OK4 and slot 9 for
  // KX_JCL_RC4.
  double* buf = static_cast<double*>(args[countAt - 1]);
  // Three records are written whatever the count says, so an arc too many would show that the
  // wrapper had not kept to the count.
  for (int i = 0; i < 3; ++i) {
    const double r[7] = {0, 0, -1, 1, 0, 0, 1};
    std::copy(r, r + 7, buf + 7 * i);
  }
  *static_cast<int*>(args[countAt]) = gCircleCountWritten;
}

TEST(KxGeFilletCircles, CountFormsFollowTheWrittenCount) {
  KxNativeTableScope scope;
  rec::reset();
  // Without this the fake would fill the outputs with its own numbers as well; here the hook alone
  // provides records and count.
  rec::record().writeOutputs = false;
  kxNative().KX_JCL_OK4 = &rec::fake<4>;
  kxNative().KX_JCL_RC4 = &rec::fake<5>;
  // In the circle form the status does not matter: status 3 with count -2 returns -2. In the
  // tangent form the status is returned, and 1 drops the arcs even though two were reported, while
  // -10 still yields its one arc.
  const CircleCountCase cases[] = {{false, 0, 2, 2, 2},  {false, 3, -2, -2, 0}, {false, -10, 1, 1, 1},
                                   {true, 0, 2, 0, 2},   {true, 1, 2, 1, 0},    {true, -10, 1, -10, 1},
                                   {true, 2, 0, 2, 0}};
  const ZcGeCircArc2d a(ZcGePoint2d(0, 0), 1), b(ZcGePoint2d(5, 0), 1);
  for (const CircleCountCase& c : cases) {
    rec::record().status = c.status;
    gCircleCountWritten = c.count;
    ZcArray<void*> list;
    int got;
    if (c.tangentForm) {
      // The point form has one more input before the buffer, which moves the count from slot 9 to
      // slot 10.
      rec::record().after = &circleCountRecords<10>;
      got = KxGeFillet::math_fillet_TC_point({0, 0}, {1, 0}, b, {2, 2}, list);
    } else {
      rec::record().after = &circleCountRecords<9>;
      got = KxGeFillet::math_fillet_CC_arc_point(a, b, {2, 2}, list);
    }
    EXPECT_EQ(got, c.expected) << c.tangentForm << " " << c.status;
    EXPECT_EQ(list.length(), c.arcs) << c.tangentForm << " " << c.status;
    // The list is new for each case, so its arcs must be deleted before it goes out of scope.
    deleteArcs(list);
  }
  // Capacity 1000 and the point form's tolerance 0.001 go to the routine.
  EXPECT_EQ(rec::record().in[11], 1000);
  // The last case uses the tangent form, so the record holds that routine's arguments: the count
  // in slot 10, then the capacity and this tolerance.
  EXPECT_EQ(rec::record().in[12], 0.001);
}

}  // namespace
