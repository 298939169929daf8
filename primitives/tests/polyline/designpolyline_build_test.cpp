// The design polyline's constructions and solvers: arc constructions, tangent
// and curve segments, joints on neighbours, splines and deletion.
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <dbent/Arc.h>
#include <ge/Matrix3d.h>

#include <rx/ZcRxClass.h>
#include <toolkit/KxUtBulge.h>

#include "DesignPolylineRecords.h"
#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using P3 = ZcGePoint3d;
using V3 = ZcGeVector3d;

class DesignPolylineBuildTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDbPolyline> {};

// The point lies on the circle and the segment from it along `dir` is tangent.
void ExpectTangentTo(const P3& centre, double r, const P3& joint, const V3& dir) {
  EXPECT_NEAR(prtest::PlanDistance(centre, joint), r, 1e-7);
  const V3 radial = joint - centre;
  EXPECT_NEAR(radial.dotProduct(dir) / (radial.length() * dir.length()), 0.0, 1e-7);
}

// The bulge of the arc from a through m to e.
double Bulge(const P3& a, const P3& m, const P3& e) {
  double b = 0.0;
  kxutGetBulgeFrom3Point(a, m, e, b);
  return b;
}

// --- arc constructions ---

TEST_F(DesignPolylineBuildTest, TangentArcConstruction) {
  const KxDbPolyline pl;
  ZcDbArc arc;
  pl.getDbArc(arc, P3(0, 0, 0), P3(10, 10, 0), V3(1, 0, 0), true);
  prtest::ExpectNear(arc.center(), P3(0, 10, 0), 1e-6);
  EXPECT_NEAR(arc.radius(), 10.0, 1e-12);
  P3 s, e;
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  prtest::ExpectNear(s, P3(0, 0, 0), 1e-6);    // from -90 degrees ...
  prtest::ExpectNear(e, P3(10, 10, 0), 1e-6);  // ... to 0 degrees
  double sp = 0, ep = 0;
  arc.getStartParam(sp);
  arc.getEndParam(ep);
  P3 m;
  arc.getPointAtParam((sp + ep) / 2, m);
  prtest::ExpectNear(m, P3(7.0710678, 2.9289322, 0), 1e-6);
  // The same arc read the other way: tangent at the end point.
  ZcDbArc back;
  pl.getDbArc(back, P3(0, 0, 0), P3(10, 10, 0), V3(0, -1, 0), false);
  prtest::ExpectNear(back.center(), P3(0, 10, 0), 1e-6);
  // A tangent along the bisector: no arc; the arc is left unchanged.
  ZcDbArc keep(P3(1, 2, 0), 3.0, 0.5, 1.5);
  pl.getDbArc(keep, P3(0, 0, 0), P3(10, 0, 0), V3(0, 1, 0), true);
  EXPECT_EQ(keep.center(), P3(1, 2, 0));
  EXPECT_EQ(keep.radius(), 3.0);
  // Raised ends: the bisector lies at z 0 and the lines through the raised
  // point of tangency pass above it, so they do not meet: no arc.
  pl.getDbArc(keep, P3(0, 0, 5), P3(10, 10, 5), V3(1, 0, 0), true);
  EXPECT_EQ(keep.center(), P3(1, 2, 0));
  EXPECT_EQ(keep.radius(), 3.0);
  // A point of tangency at z 0 with the other end raised still meets it.
  ZcDbArc mixed;
  pl.getDbArc(mixed, P3(0, 0, 0), P3(10, 10, 5), V3(1, 0, 0), true);
  prtest::ExpectNear(mixed.center(), P3(0, 10, 0), 1e-6);
  // Three-point arc: clockwise points give the reversed host arc.
  ZcDbArc three;
  pl.getDbArc(three, P3(10, 0, 0), P3(0, -10, 0), P3(-10, 0, 0));
  three.getStartPoint(s);
  prtest::ExpectNear(s, P3(-10, 0, 0), 1e-6);
  EXPECT_NEAR(three.radius(), 10.0, 1e-12);
  // Points at one height: the circle through them is at that height.
  ZcDbArc high;
  pl.getDbArc(high, P3(20, 0, 5), P3(10, 10, 5), P3(0, 0, 5));
  prtest::ExpectNear(high.center(), P3(10, 0, 5), 1e-9);
  high.getStartPoint(s);
  high.getEndPoint(e);
  prtest::ExpectNear(s, P3(20, 0, 5), 1e-6);
  prtest::ExpectNear(e, P3(0, 0, 5), 1e-6);
  // Points at different heights: the arc starts and ends over its first and
  // last point in plan (drawn about the UCS normal, the circle through the
  // points in space would miss both by 0.012).
  ZcDbArc steep;
  pl.getDbArc(steep, P3(10, 0, 0), P3(0, 10, 5), P3(-10, 0, 0));
  steep.getStartPoint(s);
  steep.getEndPoint(e);
  EXPECT_NEAR(prtest::PlanDistance(s, P3(10, 0, 0)), 0.0, 1e-9);
  EXPECT_NEAR(prtest::PlanDistance(e, P3(-10, 0, 0)), 0.0, 1e-9);
  EXPECT_NEAR(steep.radius(), 10.0, 1e-12);
  // Collinear points have no circle: the arc is left unchanged, finite.
  ZcDbArc line(P3(1, 2, 0), 3.0, 0.5, 1.5);
  pl.getDbArc(line, P3(0, 0, 0), P3(5, 0, 0), P3(10, 0, 0));
  EXPECT_EQ(line.center(), P3(1, 2, 0));
  EXPECT_EQ(line.radius(), 3.0);
  EXPECT_EQ(line.startAngle(), 0.5);
  EXPECT_EQ(line.endAngle(), 1.5);
}

// The middle point of a curve from (10,0) to (30,0) re-derived from a
// direction at its start. Where the direction gives no tangent arc (along
// the chord, or across it as for this half circle) the construction leaves
// its arc as made, whose middle is the drawing origin: the curve keeps its
// middle instead.
TEST_F(DesignPolylineBuildTest, MiddlePointFromATangentDirection) {
  struct Case {
    V3 dir;
    P3 middle;
  } cases[] = {{V3(1, 1, 0), P3(20, std::sqrt(200.0) - 10, 0)},  // centre (20,-10), radius sqrt(200)
               {V3(1, -1, 0), P3(20, 10 - std::sqrt(200.0), 0)},
               {V3(0, 1, 0), P3(20, 10, 0)},                     // no arc: kept
               {V3(1, 0, 0), P3(20, 10, 0)}};                    // no arc: kept
  for (const Case& c : cases) {
    KxDbPolyline pl;
    ASSERT_EQ(pl.addFixedCurve1(0, P3(10, 0, 0), P3(20, 10, 0), P3(30, 0, 0)), 1);
    KxRsPolyEntityCurve* curve = prtest::CurveById(pl, 1);
    pl.updateSecondPoint(curve, c.dir, true);
    prtest::ExpectNear(curve->midPoint(), c.middle, 1e-9);
    prtest::ExpectNear(curve->startPoint(), P3(10, 0, 0));
    prtest::ExpectNear(curve->endPoint(), P3(30, 0, 0));
  }
}

// --- solvers ---

TEST_F(DesignPolylineBuildTest, ArcOfRadiusAndLengthAfterATangent) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  ZcGePoint3dArray r = pl.pntOfArc(1, 10.0, 5 * std::numbers::pi, 0, 1);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[0], P3(10, 0, 0), 1e-6);
  prtest::ExpectNear(r[1], P3(17.0710678, 2.9289322, 0), 1e-6);
  prtest::ExpectNear(r[2], P3(20, 10, 0), 1e-6);
  r = pl.pntOfArc(1, 10.0, 5 * std::numbers::pi, 1, 1);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[1], P3(17.0710678, -2.9289322, 0), 1e-6);
  prtest::ExpectNear(r[2], P3(20, -10, 0), 1e-6);
  // Leading into the start: travel order ends at the tangent's start.
  r = pl.pntOfArc(1, 10.0, 5 * std::numbers::pi, 0, 0);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[2], P3(0, 0, 0), 1e-6);
  prtest::ExpectNear(r[0], P3(-10, 10, 0), 1e-6);
  // A half circle for both attachments.
  for (int atEnd : {0, 1}) {
    r = pl.pntOfArc(1, 5.0, 5 * std::numbers::pi, 0, atEnd);
    ASSERT_EQ(r.length(), 3) << atEnd;
    EXPECT_NEAR(prtest::PlanDistance(r[0], r[2]), 10.0, 1e-9);
    EXPECT_EQ(atEnd ? r[0] : r[2], atEnd ? P3(10, 0, 0) : P3(0, 0, 0));
    EXPECT_NEAR(Bulge(r[0], r[1], r[2]), 1.0, 1e-9);  // counter-clockwise, in travel order
  }
  // Longer than a half circle (3/4 turn): the far end lies behind the joint.
  r = pl.pntOfArc(1, 10.0, 15 * std::numbers::pi, 0, 1);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[2], P3(0, 10, 0), 1e-6);
  EXPECT_TRUE(pl.pntOfArc(99, 10.0, 5 * std::numbers::pi, 0, 1).isEmpty());
}

TEST_F(DesignPolylineBuildTest, FreeArcBetweenTwoTangents) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedLine1(P3(20, 10, 0), P3(20, 20, 0));
  ZcGePoint3dArray r = pl.pntOfArc(1, 2, 0, 5.0, 0, 1);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[0], P3(15, 0, 0), 1e-6);
  prtest::ExpectNear(r[1], P3(18.5355339, 1.4644661, 0), 1e-6);
  prtest::ExpectNear(r[2], P3(20, 5, 0), 1e-6);
  // The point solver through that middle finds the same arc (a second method).
  ZcGePoint3dArray q = pl.pntOfArc(1, 2, r[1]);
  ASSERT_EQ(q.length(), 3);
  prtest::ExpectNear(q[0], r[0], 1e-6);
  prtest::ExpectNear(q[2], r[2], 1e-6);
  // And through another point: the arc touches both lines, the point on it.
  q = pl.pntOfArc(1, 2, P3(17, 2, 0));
  ASSERT_EQ(q.length(), 3);
  EXPECT_NEAR(q[0].y, 0.0, 1e-9);
  EXPECT_NEAR(q[2].x, 20.0, 1e-9);
  const double rad = 20.0 - q[0].x;  // the centre is (q0.x, rad), touching x = 20
  EXPECT_NEAR(q[2].y, rad, 1e-7);
  EXPECT_NEAR(prtest::PlanDistance(P3(q[0].x, rad, 0), P3(17, 2, 0)), rad, 1e-7);
  // The great arc: three quarters of a circle looping round beyond the corner.
  r = pl.pntOfArc(1, 2, 0, 5.0, 1, 1);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[0], P3(25, 0, 0), 1e-6);
  prtest::ExpectNear(r[2], P3(20, -5, 0), 1e-6);
  EXPECT_NEAR(prtest::PlanDistance(r[1], P3(25, -5, 0)), 5.0, 1e-7);
  // Parallel tangents have no corner.
  KxDbPolyline par;
  par.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  par.addFixedLine1(P3(20, 5, 0), P3(30, 5, 0));
  EXPECT_TRUE(par.pntOfArc(1, 2, 0, 5.0, 0, 1).isEmpty());
  // The point solver takes only two tangents.
  pl.addFixedCurve2(P3(50, 0, 0), 5, 0);
  EXPECT_TRUE(pl.pntOfArc(1, 3, P3(40, 2, 0)).isEmpty());
}

TEST_F(DesignPolylineBuildTest, FreeArcBetweenATangentAndACurveAndTwoCurves) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedCurve2(P3(40, 20, 0), 5.0, 1);  // clockwise: an S-curve touches it outside
  ZcGePoint3dArray r = pl.pntOfArc(1, 2, 0, 8.0, 0, 1);
  ASSERT_EQ(r.length(), 3);
  // Touches the line at r0 (travelling +X) and the circle at r2.
  EXPECT_NEAR(r[0].y, 0.0, 1e-9);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 2);
  EXPECT_NEAR(prtest::PlanDistance(r[2], c->center()), 5.0, 1e-7);
  // The external distance is tried first: the arc's centre is 8 + 5 from the circle's.
  P3 centre(r[0].x, 8.0, 0);
  EXPECT_NEAR(prtest::PlanDistance(centre, r[2]), 8.0, 1e-7);
  EXPECT_NEAR(prtest::PlanDistance(centre, c->center()), 13.0, 1e-7);

  // Two curves: a compound curve (sense 1) and a reverse curve (sense -1) differ.
  KxDbPolyline two;
  two.addFixedCurve1(0, P3(0, 0, 0), P3(10 * std::sin(0.5), 10 - 10 * std::cos(0.5), 0),
                     P3(10 * std::sin(1.0), 10 - 10 * std::cos(1.0), 0));  // turning left about (0,10)
  two.addFixedCurve2(P3(30, 20, 0), 6.0, 0);
  const ZcGePoint3dArray same = two.pntOfArc(1, 2, 0, 30.0, 0, 1);
  const ZcGePoint3dArray rev = two.pntOfArc(1, 2, 0, 30.0, 0, -1);
  EXPECT_TRUE(two.pntOfArc(1, 2, 0, 30.0, 0, 0).isEmpty());
  ASSERT_EQ(same.length(), 3);
  EXPECT_GT(Bulge(same[0], same[1], same[2]), 0.0);  // turns left like the first curve
  EXPECT_NEAR(prtest::PlanDistance(same[0], P3(0, 10, 0)), 10.0, 1e-7);
  EXPECT_NEAR(prtest::PlanDistance(same[2], P3(30, 20, 0)), 6.0, 1e-7);
  if (rev.length() == 3) {
    EXPECT_LT(Bulge(rev[0], rev[1], rev[2]), 0.0);
  }
}

// At survey coordinates (millions of units) the solvers find the same arcs
// as at the origin, moved: circles and lines that touch are still met in one
// point, and the constructed radius still passes the radius test.
TEST_F(DesignPolylineBuildTest, SolversAtSurveyCoordinates) {
  const V3 shift(5.4e6, 6.3e6, 0);
  // Point and radius outside a circle neighbour, round the circle.
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const double a = 0.3 * k;
    const P3 B(3.7, -2.1, 0);
    const P3 P = B + V3(20 * std::cos(a), 20 * std::sin(a), 0);
    KxDbPolyline local, survey;
    local.addFixedCurve2(B, 10.0, 0);
    survey.addFixedCurve2(B + shift, 10.0, 0);
    const ZcGePoint3dArray r0 = local.pntOfArc(1, P, 7.0, 0, 0, 1);
    const ZcGePoint3dArray r1 = survey.pntOfArc(1, P + shift, 7.0, 0, 0, 1);
    ASSERT_EQ(r0.length(), 3);
    ASSERT_EQ(r1.length(), 3);
    for (int i = 0; i < 3; ++i) prtest::ExpectNear(r1[i], r0[i] + shift, 1e-6);
  }
  // The free arc of radius 5 between two tangents meeting at a right angle,
  // scaled (small radii too), turned and moved: the worked values (15, 0),
  // (18.5355339, 1.4644661), (20, 5) carried along.
  for (const double s : {1.0, 0.1, 0.01}) {
    for (int k = 0; k < 12; ++k) {
      SCOPED_TRACE(testing::Message() << "scale " << s << " turn " << k);
      const ZcGeMatrix3d m = ZcGeMatrix3d::translation(shift) *
                             ZcGeMatrix3d::rotation(0.1 + 0.5 * k, V3::kZAxis, P3::kOrigin) *
                             ZcGeMatrix3d::scaling(s, P3::kOrigin);
      auto at = [&m](const P3& p) { return P3(p).transformBy(m); };
      KxDbPolyline pl;
      pl.addFixedLine1(at(P3(0, 0, 0)), at(P3(10, 0, 0)));
      pl.addFixedLine1(at(P3(20, 10, 0)), at(P3(20, 20, 0)));
      const ZcGePoint3dArray r = pl.pntOfArc(1, 2, 0, 5.0 * s, 0, 1);
      ASSERT_EQ(r.length(), 3);
      prtest::ExpectNear(r[0], at(P3(15, 0, 0)), 1e-6);
      prtest::ExpectNear(r[1], at(P3(18.5355339, 1.4644661, 0)), 1e-6);
      prtest::ExpectNear(r[2], at(P3(20, 5, 0)), 1e-6);
    }
  }
}

TEST_F(DesignPolylineBuildTest, CompoundCurveAfterAClockwiseCircleTurnsClockwise) {
  // A full circle turns by its clockwise flag: the compound curve after a
  // clockwise circle turns clockwise too, the reverse curve counter-clockwise.
  for (int cw : {1, 0}) {
    KxDbPolyline pl;
    pl.addFixedCurve2(P3(0, 0, 0), 10.0, cw);
    pl.addFixedCurve2(P3(40, 0, 0), 6.0, cw);
    for (int sense : {1, -1}) {
      const ZcGePoint3dArray r = pl.pntOfArc(1, 2, 0, 30.0, 0, sense);
      ASSERT_EQ(r.length(), 3) << cw << " " << sense;
      const bool clockwise = Bulge(r[0], r[1], r[2]) < 0.0;
      EXPECT_EQ(clockwise, (sense == 1) == (cw == 1)) << cw << " " << sense;
      EXPECT_NEAR(prtest::PlanDistance(r[0], P3(0, 0, 0)), 10.0, 1e-7);
      EXPECT_NEAR(prtest::PlanDistance(r[2], P3(40, 0, 0)), 6.0, 1e-7);
    }
  }
}

TEST_F(DesignPolylineBuildTest, CommonTangentsOfTwoCurves) {
  // Opposite senses: an inner (crossing) tangent; same sense: an outer one.
  for (int cw2 : {1, 0}) {
    KxDbPolyline pl;
    pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0);  // counter-clockwise
    pl.addFixedCurve2(P3(50, 0, 0), 5.0, cw2);
    const ZcGePoint3dArray r = pl.pntOfLine(1, 2);
    ASSERT_EQ(r.length(), 2) << cw2;
    const V3 d = r[1] - r[0];
    ExpectTangentTo(P3(0, 0, 0), 10.0, r[0], d);
    ExpectTangentTo(P3(50, 0, 0), 5.0, r[1], d);
    // Leaving a counter-clockwise circle: its centre lies left of the tangent.
    const V3 toC1 = P3(0, 0, 0) - r[0];
    EXPECT_GT(d.x * toC1.y - d.y * toC1.x, 0.0);
    const V3 toC2 = P3(50, 0, 0) - r[1];
    const double side2 = d.x * toC2.y - d.y * toC2.x;
    if (cw2) EXPECT_LT(side2, 0.0);  // inner: the centres on opposite sides
    else EXPECT_GT(side2, 0.0);      // outer: on the same side
  }
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(1, 0, 0));
  pl.addFixedCurve2(P3(50, 0, 0), 5.0, 0);
  EXPECT_TRUE(pl.pntOfLine(1, 2).isEmpty());
}

TEST_F(DesignPolylineBuildTest, ArcThroughAPointTangentToOneNeighbour) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(pl);
  // Radius 10 through (20, 10): the quarter circle about (10, 10).
  ZcGePoint3dArray r = pl.pntOfArc(1, P3(20, 10, 0), 10.0, 0, 0, 1);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[0], P3(10, 0, 0), 1e-6);
  prtest::ExpectNear(r[2], P3(20, 10, 0), 1e-6);
  // Great: the quarter circle is refused; the three-quarter circle about
  // (30, 10) from the joint (30, 0) is taken.
  const ZcGePoint3dArray great = pl.pntOfArc(1, P3(20, 10, 0), 10.0, 1, 0, 1);
  ASSERT_EQ(great.length(), 3);
  prtest::ExpectNear(great[0], P3(30, 0, 0), 1e-6);
  prtest::ExpectNear(great[1], P3(37.0710678, 17.0710678, 0), 1e-6);
  prtest::ExpectNear(great[2], P3(20, 10, 0), 1e-6);
  EXPECT_NEAR(Bulge(great[0], great[1], great[2]), std::tan(3 * std::numbers::pi / 8), 1e-7);
  // The given point ends the arc as given, its z included.
  r = pl.pntOfArc(1, P3(20, 10, 5), 10.0, 0, 0, 1);
  ASSERT_EQ(r.length(), 3);
  EXPECT_EQ(r[2], P3(20, 10, 5));
  r = pl.pntOfArc(1, P3(-10, 10, 5), 10.0, 0, 0, 0);
  ASSERT_EQ(r.length(), 3);
  EXPECT_EQ(r[0], P3(-10, 10, 5));
  // Point and direction: through (20, 10) heading +Y.
  r = pl.pntOfArc(1, P3(20, 10, 0), V3(0, 1, 0), 1);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[0], P3(10, 0, 0), 1e-6);
  prtest::ExpectNear(r[1], P3(17.0710678, 2.9289322, 0), 1e-6);
  // A direction parallel to the tangent line has no corner.
  EXPECT_TRUE(pl.pntOfArc(1, P3(20, 10, 0), V3(1, 0, 0), 1).isEmpty());
  // Solvers leave every record as it was.
  EXPECT_EQ(kxp::testing::filedBytes(pl), before);

  // A curve neighbour: from the circle (0,0) r 10 outward through a point.
  KxDbPolyline c;
  c.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  r = c.pntOfArc(1, P3(30, 0, 0), 15.0, 0, 0, 1);
  ASSERT_EQ(r.length(), 3);
  prtest::ExpectNear(r[2], P3(30, 0, 0), 1e-6);
  EXPECT_NEAR(prtest::PlanDistance(r[0], P3(0, 0, 0)), 10.0, 1e-7);
  // Great 1 only accepts arcs longer than a half circle.
  ZcGePoint3dArray g = c.pntOfArc(1, P3(30, 0, 0), 15.0, 1, 0, 1);
  if (g.length() == 3) {
    EXPECT_GT(std::fabs(Bulge(g[0], g[1], g[2])), 1.0);
  }
  // Point and direction with a curve neighbour: the arc touches the circle.
  r = c.pntOfArc(1, P3(30, 5, 0), V3(0, 1, 0), 1);
  ASSERT_EQ(r.length(), 3);
  EXPECT_NEAR(prtest::PlanDistance(r[0], P3(0, 0, 0)), 10.0, 1e-7);
}

// --- tangent constructions ---

TEST_F(DesignPolylineBuildTest, FixedTangentsContinueCurvesOnly) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  EXPECT_EQ(pl.addFixedLine2(1, 5.0), 0);
  EXPECT_EQ(pl.addFixedLine2(7, 5.0), 0);
  // A quarter circle from (10,0) to (20,10) about (10,10): continues along +Y.
  ASSERT_EQ(pl.addFixedCurve8(1, P3(20, 10, 0)), 1);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 2);
  EXPECT_EQ(c->entityBefore(), 1);
  EXPECT_EQ(prtest::SegmentById(pl, 1)->entityAfter(), 2);
  EXPECT_EQ(c->isClockWise(), 0);
  ASSERT_EQ(pl.addFixedLine2(2, 5.0), 1);
  prtest::ExpectNear(prtest::SegmentById(pl, 3)->endPoint(), P3(20, 15, 0), 1e-6);
  EXPECT_EQ(prtest::SegmentById(pl, 3)->entityBefore(), 2);
  EXPECT_EQ(c->entityAfter(), 3);
  // addFixedCurve8's worked case: leaves (10,0) along +X, turns left.
  KxDbPolyline e;
  e.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  e.addFixedCurve8(1, P3(20, 10, 0));
  prtest::ExpectNear(prtest::CurveById(e, 2)->midPoint(), P3(17.0710678, 2.9289322, 0), 1e-6);
}

TEST_F(DesignPolylineBuildTest, FloatingTangentsOnACircle) {
  KxDbPolyline pl;
  pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0);  // counter-clockwise
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(pl);
  P3 joint;
  EXPECT_EQ(pl.isOkAddFloatingLine1(1, joint, P3(3, 4, 0), 1), 0);  // inside
  EXPECT_EQ(pl.addFloatingLine1(1, P3(3, 4, 0), 1), 0);
  EXPECT_EQ(kxp::testing::filedBytes(pl), before);
  ASSERT_EQ(pl.addFloatingLine1(1, P3(30, 0, 0), 1), 1);
  KxRsPolyEntity* t = prtest::SegmentById(pl, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->constraint(), KxRsPolyEntity::kFloating);
  EXPECT_EQ(t->entityBefore(), 1);
  EXPECT_EQ(t->endPoint(), P3(30, 0, 0));
  const V3 d = t->endPoint() - t->startPoint();
  ExpectTangentTo(P3(0, 0, 0), 10.0, t->startPoint(), d);
  // Leaving a counter-clockwise circle, the tangent point lies below the x axis.
  EXPECT_LT(t->startPoint().y, 0.0);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 1);
  EXPECT_EQ(c->isModified(), 1);
  EXPECT_EQ(c->entityAfter(), 2);
  // The circle now ends at the joint; alone before it, it starts opposite.
  prtest::ExpectNear(c->endPoint(), t->startPoint(), 1e-6);
  prtest::ExpectNear(c->startPoint(), P3(-t->startPoint().x, -t->startPoint().y, 0), 1e-6);
  EXPECT_NEAR(c->length(), 10.0 * std::numbers::pi, 1e-6);

  // A by-length tangent before a curve's start points along its start direction.
  KxDbPolyline q;
  q.addFixedCurve1(0, P3(10, 0, 0), P3(10 + 10 * std::sin(std::numbers::pi / 4), 10 - 10 * std::cos(std::numbers::pi / 4), 0),
                   P3(20, 10, 0));
  ASSERT_EQ(q.addFloatingLine2(1, 7.0, 0), 1);
  KxRsPolyEntity* lead = prtest::SegmentById(q, 2);
  prtest::ExpectNear(lead->endPoint(), P3(10, 0, 0), 1e-6);
  prtest::ExpectNear(lead->startPoint(), P3(3, 0, 0), 1e-6);
  EXPECT_EQ(lead->entityAfter(), 1);
  EXPECT_EQ(prtest::SegmentById(q, 1)->entityBefore(), 2);
  EXPECT_EQ(q.addFloatingLine2(2, 7.0, 0), 0);  // a tangent anchor is refused
}

TEST_F(DesignPolylineBuildTest, FreeTangentTurnsTwoCirclesIntoHalfCircles) {
  KxDbPolyline pl;
  pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  pl.addFixedCurve2(P3(50, 0, 0), 10.0, 0);
  ASSERT_EQ(pl.addFreeLine(1, 2), 1);
  KxRsPolyEntity* t = prtest::SegmentById(pl, 3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->constraint(), KxRsPolyEntity::kFree);
  EXPECT_EQ(t->entityBefore(), 1);
  EXPECT_EQ(t->entityAfter(), 2);
  KxRsPolyEntityCurve* c1 = prtest::CurveById(pl, 1);
  KxRsPolyEntityCurve* c2 = prtest::CurveById(pl, 2);
  EXPECT_EQ(c1->entityAfter(), 3);
  EXPECT_EQ(c2->entityBefore(), 3);
  // Equal circles turning the same way: the outer tangent y = -10.
  prtest::ExpectNear(t->startPoint(), P3(0, -10, 0), 1e-6);
  prtest::ExpectNear(t->endPoint(), P3(50, -10, 0), 1e-6);
  prtest::ExpectNear(c1->endPoint(), P3(0, -10, 0), 1e-6);
  prtest::ExpectNear(c1->startPoint(), P3(0, 10, 0), 1e-6);
  prtest::ExpectNear(c2->startPoint(), P3(50, -10, 0), 1e-6);
  prtest::ExpectNear(c2->endPoint(), P3(50, 10, 0), 1e-6);
  EXPECT_NEAR(c1->length(), 10 * std::numbers::pi, 1e-6);
  EXPECT_NEAR(c2->length(), 10 * std::numbers::pi, 1e-6);
  // The middles lie on the travelled halves (left of the first joint).
  prtest::ExpectNear(c1->midPoint(), P3(-10, 0, 0), 1e-6);
  prtest::ExpectNear(c2->midPoint(), P3(60, 0, 0), 1e-6);

  // No common tangent in the directions of travel: 0 and nothing changed.
  KxDbPolyline nest;
  nest.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  nest.addFixedCurve2(P3(1, 0, 0), 2.0, 1);
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(nest);
  EXPECT_EQ(nest.addFreeLine(1, 2), 0);
  EXPECT_EQ(kxp::testing::filedBytes(nest), before);
}

// --- curve constructions ---

TEST_F(DesignPolylineBuildTest, FixedCurves) {
  KxDbPolyline pl;
  ASSERT_EQ(pl.addFixedCurve1(0, P3(10, 0, 0), P3(0, 10, 0), P3(-10, 0, 0)), 1);
  EXPECT_EQ(prtest::CurveById(pl, 1)->isClockWise(), 0);
  EXPECT_EQ(prtest::CurveById(pl, 1)->isGreatPI(), 0);
  ASSERT_EQ(pl.addFixedCurve1(0, P3(10, 0, 0), P3(0, -10, 0), P3(7.0710678, 7.0710678, 0)), 1);
  EXPECT_EQ(prtest::CurveById(pl, 2)->isClockWise(), 1);
  EXPECT_EQ(prtest::CurveById(pl, 2)->isGreatPI(), 1);

  ASSERT_EQ(pl.addFixedCurve2(P3(100, 0, 0), 4.0, 1), 1);
  KxRsPolyEntityCurve* circle = prtest::CurveById(pl, 3);
  EXPECT_NEAR(circle->length(), 8 * std::numbers::pi, 1e-12);
  EXPECT_EQ(circle->entityBefore(), 0);
  EXPECT_EQ(circle->isGreatPI(), 1);

  // The shorter arc of radius 5 over a chord of 8, bulging to the left.
  ASSERT_EQ(pl.addFixedCurve6(P3(0, 50, 0), P3(8, 50, 0), 5.0, 1), 1);
  KxRsPolyEntityCurve* c6 = prtest::CurveById(pl, 4);
  prtest::ExpectNear(c6->midPoint(), P3(4, 52, 0), 1e-6);
  EXPECT_NEAR(c6->radius(), 5.0, 1e-12);
  EXPECT_EQ(c6->isClockWise(), 1);
  // No arc of the radius joins the points: refused, the polyline unchanged
  // (these would otherwise store a middle point that is not a number).
  {
    const std::vector<std::uint8_t> before = kxp::testing::filedBytes(pl);
    struct Refused {
      ZcGePoint3d s, e;
      double r;
    };
    for (const Refused& c : {Refused{P3(0, 60, 0), P3(20, 60, 0), 5.0}, Refused{P3(0, 60, 0), P3(8, 60, 0), 0.0},
                             Refused{P3(0, 60, 0), P3(20, 60, 0), -5.0}, Refused{P3(3, 60, 0), P3(3, 60, 7), 5.0}}) {
      EXPECT_EQ(pl.addFixedCurve6(c.s, c.e, c.r, 1), 0) << c.r;
      EXPECT_EQ(pl.addFixedCurve6(c.s, c.e, c.r, 0), 0) << c.r;
    }
    // A zero direction names no circle either.
    EXPECT_EQ(pl.addFixedCurve7(P3(0, 80, 0), V3(0, 0, 1), 3.0, 1), 0);
    EXPECT_EQ(pl.addFixedCurve7(P3(0, 80, 0), V3(0, 0, 0), 3.0, 0), 0);
    EXPECT_EQ(kxp::testing::filedBytes(pl), before);
  }

  // A negative radius is taken as given: the arc's height comes out of the
  // same formula and the recorded sense is the side asked for.
  {
    KxDbPolyline neg;
    ASSERT_EQ(neg.addFixedCurve6(P3(0, 90, 0), P3(8, 90, 0), -5.0, 1), 1);
    KxRsPolyEntityCurve* c = prtest::CurveById(neg, 1);
    prtest::ExpectNear(c->midPoint(), P3(4, 88, 0), 1e-9);
    EXPECT_EQ(prtest::FiledCurve(neg, 1).definition.radius, -5.0);
    EXPECT_EQ(c->isClockWise(), 1);
    EXPECT_EQ(c->isGreatPI(), 0);
  }

  // Through a point heading +X, clockwise: the centre below the point.
  ASSERT_EQ(pl.addFixedCurve7(P3(0, 80, 0), V3(1, 0, 0), 3.0, 1), 1);
  prtest::ExpectNear(prtest::CurveById(pl, 5)->center(), P3(0, 77, 0), 1e-6);
  ASSERT_EQ(pl.addFixedCurve7(P3(0, 90, 0), V3(1, 0, 0), 3.0, 0), 1);
  prtest::ExpectNear(prtest::CurveById(pl, 6)->center(), P3(0, 93, 0), 1e-6);

  // Two points and a direction at the start or at the end give the same arc.
  ASSERT_EQ(pl.addFixedCurve4(P3(0, 200, 0), V3(1, 0, 0), P3(10, 210, 0)), 1);
  ASSERT_EQ(pl.addFixedCurve5(P3(0, 300, 0), P3(10, 310, 0), V3(0, -1, 0)), 1);
  prtest::ExpectNear(prtest::CurveById(pl, 7)->midPoint(), P3(7.0710678, 202.9289322, 0), 1e-6);
  prtest::ExpectNear(prtest::CurveById(pl, 8)->midPoint(), P3(7.0710678, 302.9289322, 0), 1e-6);
  EXPECT_EQ(prtest::CurveById(pl, 7)->isClockWise(), 0);

  // A direction along the chord has no tangent arc; the segment is the chord,
  // its middle the chord's middle (the untouched construction would put the
  // middle at the drawing origin, off the segment).
  {
    KxDbPolyline straight;
    ASSERT_EQ(straight.addFixedCurve4(P3(100, 0, 0), V3(1, 0, 0), P3(110, 0, 0)), 1);
    ASSERT_EQ(straight.addFixedCurve5(P3(100, 5, 0), P3(110, 5, 0), V3(-1, 0, 0)), 1);
    prtest::ExpectNear(prtest::CurveById(straight, 1)->midPoint(), P3(105, 0, 0), 1e-9);
    prtest::ExpectNear(prtest::CurveById(straight, 2)->midPoint(), P3(105, 5, 0), 1e-9);
  }

  // Fixed curves with a predecessor by id or by coincidence.
  KxDbPolyline chain;
  chain.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  chain.addFixedLine1(P3(20, 10, 0), P3(20, 20, 0));
  ASSERT_EQ(chain.addFixedCurve4(P3(10, 0, 0), V3(1, 0, 0), P3(20, 10, 0)), 1);
  EXPECT_EQ(prtest::SegmentById(chain, 3)->entityBefore(), 1);
  EXPECT_EQ(prtest::SegmentById(chain, 3)->entityAfter(), 2);
  EXPECT_EQ(prtest::SegmentById(chain, 1)->entityAfter(), 3);
  EXPECT_EQ(prtest::SegmentById(chain, 2)->entityBefore(), 3);
}

TEST_F(DesignPolylineBuildTest, FloatingCurves) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  // Through a point, leaving the tangent's end along its direction.
  ASSERT_EQ(pl.AddFloatingCurve2(1, P3(20, 10, 0), 1), 1);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 2);
  EXPECT_EQ(c->curveConstraint(), KxRsPolyEntityCurve::kCurveThroughPoint);
  EXPECT_EQ(c->startPoint(), P3(10, 0, 0));
  EXPECT_EQ(c->endPoint(), P3(20, 10, 0));
  prtest::ExpectNear(c->midPoint(), P3(17.0710678, 2.9289322, 0), 1e-6);
  EXPECT_EQ(c->isClockWise(), 0);
  // The end is taken: a second floating curve there is refused.
  EXPECT_EQ(pl.AddFloatingCurve3(1, 10, 5, 0, 1), 0);

  KxDbPolyline q;
  q.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  EXPECT_EQ(q.AddFloatingCurve3(1, 0.0, 5.0, 0, 1), 0);
  EXPECT_EQ(q.AddFloatingCurve3(1, 5.0, 0.0, 0, 1), 0);
  ASSERT_EQ(q.AddFloatingCurve3(1, 10.0, 5 * std::numbers::pi, 1, 1), 1);
  KxRsPolyEntityCurve* rl = prtest::CurveById(q, 2);
  prtest::ExpectNear(rl->endPoint(), P3(20, -10, 0), 1e-6);
  EXPECT_NEAR(rl->length(), 5 * std::numbers::pi, 1e-9);
  EXPECT_EQ(rl->isClockWise(), 1);
  EXPECT_EQ(prtest::SegmentById(q, 1)->entityAfter(), 2);

  // Point and radius after a tangent; the tangent is trimmed to the joint.
  KxDbPolyline r;
  r.addFixedLine1(P3(0, 0, 0), P3(30, 0, 0));
  ASSERT_EQ(r.AddFloatingCurve1(1, P3(40, 10, 0), 10.0, 0, 0, 1), 1);
  KxRsPolyEntityCurve* c3 = prtest::CurveById(r, 2);
  prtest::ExpectNear(c3->startPoint(), P3(30, 0, 0), 1e-6);
  prtest::ExpectNear(prtest::SegmentById(r, 1)->endPoint(), P3(30, 0, 0), 1e-6);
  EXPECT_EQ(prtest::FiledCurve(r, 2).definition.arcLength, -1.0);
  EXPECT_EQ(r.AddFloatingCurve1(1, P3(40, 10, 0), 10.0, 0, 0, 1), 0);  // end already taken

  // An end on the anchor's line of travel has no tangent arc: refused, the
  // polyline unchanged (the untouched construction would give the drawing
  // origin as the middle, a curve the anchor's direction does not continue).
  {
    KxDbPolyline line;
    line.addFixedLine1(P3(100, 0, 0), P3(110, 0, 0));
    const std::vector<std::uint8_t> before = kxp::testing::filedBytes(line);
    P3 m(7, 7, 7);
    EXPECT_EQ(line.isOkAddFloatingCurve2(1, m, P3(120, 0, 0), 1), 0);
    EXPECT_EQ(line.AddFloatingCurve2(1, P3(120, 0, 0), 1), 0);
    EXPECT_EQ(line.AddFloatingCurve2(1, P3(90, 0, 0), 0), 0);
    EXPECT_EQ(kxp::testing::filedBytes(line), before);
  }

  // The new arc ends (or starts) at the given point as given, its z included.
  {
    KxDbPolyline z;
    z.addFixedLine1(P3(0, 0, 0), P3(30, 0, 0));
    ASSERT_EQ(z.AddFloatingCurve1(1, P3(40, 10, 5), 10.0, 0, 0, 1), 1);
    EXPECT_EQ(prtest::CurveById(z, 2)->endPoint(), P3(40, 10, 5));
    ASSERT_EQ(z.AddFloatingCurve4(1, P3(-10, -10, 5), V3(0, 1, 0), 0), 1);
    EXPECT_EQ(prtest::CurveById(z, 3)->startPoint(), P3(-10, -10, 5));
  }

  // Point and direction before a tangent.
  KxDbPolyline s;
  s.addFixedLine1(P3(10, 0, 0), P3(30, 0, 0));
  ASSERT_EQ(s.AddFloatingCurve4(1, P3(0, -10, 0), V3(0, 1, 0), 0), 1);
  KxRsPolyEntityCurve* c6 = prtest::CurveById(s, 2);
  prtest::ExpectNear(c6->endPoint(), P3(10, 0, 0), 1e-6);
  prtest::ExpectNear(c6->startPoint(), P3(0, -10, 0), 1e-6);
  EXPECT_EQ(c6->entityAfter(), 1);
  EXPECT_EQ(prtest::FiledCurve(s, 2).definition.direction, V3(0, 1, 0));
}

TEST_F(DesignPolylineBuildTest, FloatingArcTouchingACircleFromInside) {
  KxDbPolyline pl;
  pl.addFixedCurve2(P3(0, 0, 0), 20.0, 0);  // counter-clockwise
  ASSERT_EQ(pl.AddFloatingCurve1(1, P3(12, 4, 0), 5.0, 0, 1, 1), 1);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 2);
  KxRsPolyEntityCurve* big = prtest::CurveById(pl, 1);
  const P3 T = c->startPoint();
  EXPECT_NEAR(prtest::PlanDistance(T, P3(0, 0, 0)), 20.0, 1e-7);
  EXPECT_EQ(c->endPoint(), P3(12, 4, 0));
  EXPECT_NEAR(c->radius(), 5.0, 1e-7);
  EXPECT_NEAR(prtest::PlanDistance(c->center(), P3(0, 0, 0)), 15.0, 1e-7);  // touching from inside
  EXPECT_EQ(prtest::FiledCurve(pl, 2).definition.arcLength, 1.0);
  EXPECT_EQ(c->isClockWise(), big->isClockWise());
  // It leaves the circle in the circle's direction of travel.
  V3 dc, da;
  ASSERT_EQ(c->getFirstDeriv(T, dc), 1);
  ASSERT_EQ(big->getFirstDeriv(T, da), 1);
  EXPECT_LT((dc.normal() - da.normal()).length(), 1e-6);
  // The circle now ends at the joint.
  EXPECT_EQ(big->isModified(), 1);
  prtest::ExpectNear(big->endPoint(), T, 1e-6);
  EXPECT_EQ(big->entityAfter(), 2);
}

TEST_F(DesignPolylineBuildTest, FreeCurvesBetweenTwoTangents) {
  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedLine1(P3(20, 10, 0), P3(20, 20, 0));
  ASSERT_EQ(pl.AddFreeCurve1(1, 2, 0, 5.0, 0, 1), 1);
  KxRsPolyEntityCurve* c = prtest::CurveById(pl, 3);
  EXPECT_EQ(c->constraint(), KxRsPolyEntity::kFree);
  EXPECT_EQ(c->isClockWise(), 0);
  EXPECT_EQ(prtest::FiledCurve(pl, 3).definition.arcLength, 1.0);
  // Both tangents now run to the joints.
  prtest::ExpectNear(prtest::SegmentById(pl, 1)->endPoint(), P3(15, 0, 0), 1e-6);
  prtest::ExpectNear(prtest::SegmentById(pl, 2)->startPoint(), P3(20, 5, 0), 1e-6);
  EXPECT_EQ(prtest::SegmentById(pl, 1)->entityAfter(), 3);
  EXPECT_EQ(prtest::SegmentById(pl, 2)->entityBefore(), 3);

  KxDbPolyline q;
  q.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  q.addFixedLine1(P3(20, 10, 0), P3(20, 20, 0));
  // The given point is stored as the middle even where the solver's differs.
  ASSERT_EQ(q.AddFreeCurve2(1, 2, P3(18, 1.8, 0)), 1);
  EXPECT_EQ(prtest::CurveById(q, 3)->passThroughPoint2(), P3(18, 1.8, 0));
  EXPECT_EQ(q.AddFreeCurve2(1, 9, P3(18, 1.8, 0)), 0);
}

// --- splines and deletion ---

TEST_F(DesignPolylineBuildTest, SplineDirectionsFromNeighbours) {
  ZcGePoint3dArray fit;
  for (double x : {10.0, 15.0, 25.0}) fit.append(P3(x, x - 10, 0));
  KxDbPolyline free;
  ASSERT_EQ(free.addSpline(0, 0, fit, 3, V3(1, 1, 0), V3(0, 1, 0), 0.0, 0.0), 1);
  auto* s = static_cast<KxRsPolyEntitySpline*>(prtest::SegmentAt(free, 0));
  EXPECT_EQ(s->vecDirAtStart(), V3(1, 1, 0));
  EXPECT_EQ(s->vecDirAtEnd(), V3(0, 1, 0));
  EXPECT_EQ(s->isBlockedStartVecDir(), 0);
  EXPECT_EQ(s->isBlockedEndVecDir(), 0);
  EXPECT_EQ(s->constraint(), KxRsPolyEntity::kFloating);

  KxDbPolyline pl;
  pl.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  pl.addFixedLine1(P3(25, 15, 0), P3(35, 15, 0));
  ASSERT_EQ(pl.addSpline(1, 2, fit, 3, V3(0, 0, 0), V3(0, 0, 0), std::numbers::pi / 2, std::numbers::pi / 2), 1);
  auto* t = static_cast<KxRsPolyEntitySpline*>(prtest::SegmentAt(pl, 2));
  EXPECT_TRUE(t->vecDirAtStart().isCodirectionalTo(V3(0, 1, 0)));
  EXPECT_TRUE(t->vecDirAtEnd().isCodirectionalTo(V3(0, -1, 0)));  // turned the other way
  EXPECT_EQ(t->isBlockedStartVecDir(), 1);
  EXPECT_EQ(t->isBlockedEndVecDir(), 1);
  EXPECT_EQ(t->entityBefore(), 1);
  EXPECT_EQ(t->entityAfter(), 2);
  EXPECT_EQ(prtest::SegmentById(pl, 1)->entityAfter(), 3);
  EXPECT_EQ(prtest::SegmentById(pl, 2)->entityBefore(), 3);
  // The spline counts as attached at the end of the tangent before it: that
  // tangent cannot be deleted from under it.
  EXPECT_EQ(pl.deleteSegment(1), 0);
  EXPECT_EQ(pl.numSegments(), 3);
}

TEST_F(DesignPolylineBuildTest, DeletionRestoresOrRefuses) {
  // A free tangent between two circles: both become full circles again.
  KxDbPolyline pl;
  pl.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  pl.addFixedCurve2(P3(50, 0, 0), 10.0, 0);
  ASSERT_EQ(pl.addFreeLine(1, 2), 1);
  ASSERT_EQ(pl.deleteSegment(3), 1);
  EXPECT_EQ(pl.numSegments(), 2);
  for (int id : {1, 2}) {
    KxRsPolyEntityCurve* c = prtest::CurveById(pl, id);
    EXPECT_EQ(c->isModified(), 0);
    EXPECT_EQ(c->entityBefore(), 0);
    EXPECT_EQ(c->entityAfter(), 0);
    EXPECT_NEAR(c->length(), 20 * std::numbers::pi, 1e-9);
  }
  EXPECT_EQ(pl.deleteSegment(3), 0);

  // A fixed curve with a floating tangent hung on its end: refused.
  KxDbPolyline f;
  f.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  ASSERT_EQ(f.addFloatingLine1(1, P3(30, 0, 0), 1), 1);
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(f);
  EXPECT_EQ(f.deleteSegment(1), 0);
  EXPECT_EQ(kxp::testing::filedBytes(f), before);
  // The floating tangent itself goes; the circle is whole again.
  ASSERT_EQ(f.deleteSegment(2), 1);
  EXPECT_EQ(prtest::CurveById(f, 1)->isModified(), 0);
  EXPECT_EQ(prtest::CurveById(f, 1)->entityAfter(), 0);

  // A floating segment whose neighbour is free is refused.
  KxDbPolyline g;
  g.addFixedCurve2(P3(0, 0, 0), 10.0, 0);
  ASSERT_EQ(g.addFloatingLine1(1, P3(40, 0, 0), 1), 1);
  g.addFixedLine1(P3(60, 20, 0), P3(60, 40, 0));
  ASSERT_EQ(g.AddFreeCurve1(2, 3, 0, 5.0, 0, 1), 1);
  const std::vector<std::uint8_t> gb = kxp::testing::filedBytes(g);
  EXPECT_EQ(g.deleteSegment(2), 0);
  EXPECT_EQ(kxp::testing::filedBytes(g), gb);
  // The free curve itself goes and gives both tangents their ends back.
  ASSERT_EQ(g.deleteSegment(4), 1);
  EXPECT_EQ(prtest::SegmentById(g, 2)->endPoint(), P3(40, 0, 0));
  EXPECT_EQ(prtest::SegmentById(g, 3)->startPoint(), P3(60, 20, 0));
  EXPECT_EQ(prtest::SegmentById(g, 2)->entityAfter(), 0);

  // Deleting a fixed tangent that a floating curve hangs on at its end: refused.
  KxDbPolyline h;
  h.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  h.addFixedLine1(P3(20, 10, 0), P3(20, 20, 0));
  h.AddFreeCurve1(1, 2, 0, 5.0, 0, 1);
  ASSERT_EQ(h.AddFloatingCurve3(2, 5.0, 3.0, 0, 1), 1);
  const std::vector<std::uint8_t> hb = kxp::testing::filedBytes(h);
  EXPECT_EQ(h.deleteSegment(2), 0);
  EXPECT_EQ(kxp::testing::filedBytes(h), hb);

  // A middle fixed tangent between fixed tangents: ids keep their gap.
  KxDbPolyline m;
  m.addFixedLine1(P3(0, 0, 0), P3(10, 0, 0));
  m.addFixedLine1(P3(10, 0, 0), P3(10, 10, 0));
  m.addFixedLine1(P3(10, 10, 0), P3(20, 10, 0));
  ASSERT_EQ(m.deleteSegment(2), 1);
  EXPECT_EQ(prtest::SegmentById(m, 1)->entityAfter(), 0);
  EXPECT_EQ(prtest::SegmentById(m, 3)->entityBefore(), 0);
  m.addFixedLine1(P3(50, 0, 0), P3(60, 0, 0));
  EXPECT_EQ(m.idByIndexInArray(2), 4);
}

}  // namespace
