// The plan arc: constructions, plan-design quantities, azimuths, sampling,
// drawing, listing, models, filing, and agreement with the host arc on the
// curve protocol.
#include <primitives/KxDbArc.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxGiWorldDraw.h>

#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <gi/GiTypes.h>
#include <mfc/Guid.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

const double kR2 = std::sqrt(2.0);

class PlanArcTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDbArc> {};

ZcGePoint3d P(double x, double y, double z = 0.0) { return ZcGePoint3d(x, y, z); }

// --- constructions ---

TEST_F(PlanArcTest, DefaultElementIsClockwiseWithZeroGeometry) {
  KxDbArc arc;
  EXPECT_EQ(arc.isClockWise(), 1);
  EXPECT_EQ(arc.normal(), ZcGeVector3d(0, 0, 0));
  EXPECT_EQ(arc.center(), P(0, 0));
  EXPECT_EQ(arc.startPoint(), P(0, 0));
  EXPECT_EQ(arc.arrowVisibility(), 1);
  EXPECT_EQ(arc.number(), -1);
  EXPECT_EQ(arc.ApproximateArc(), 1.0);
  EXPECT_EQ(arc.blockType(), KxDbArc::kBlockNone);
  // Filed out and in, the zero normal and the clockwise flag stay.
  KxDbArc back(P(0, 0), 5.0, 0.0, 1.0, 0);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(arc);
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.normal(), ZcGeVector3d(0, 0, 0));
  EXPECT_EQ(back.isClockWise(), 1);
  EXPECT_EQ(back.endPoint(), P(0, 0));
}

TEST_F(PlanArcTest, StartCentreEndGivesTheArcInTheRequestedSense) {
  // Clockwise from (10,0) to (0,10) about the origin: three quarters of a turn.
  KxDbArc cw(P(10, 0), P(0, 0), P(0, 10), 1);
  EXPECT_EQ(cw.isClockWise(), 1);
  EXPECT_EQ(cw.isGreaterPI(), 1);
  EXPECT_EQ(cw.normal(), ZcGeVector3d(0, 0, 1));
  EXPECT_NEAR(cw.startAngle(), std::numbers::pi / 2, 1e-12);  // the angle of the end point
  EXPECT_NEAR(cw.endAngle(), 0.0, 1e-12);
  EXPECT_NEAR(cw.totalAngle(), 3 * std::numbers::pi / 2, 1e-12);
  prtest::ExpectNear(cw.middlePoint(), P(-5 * kR2, -5 * kR2));
  EXPECT_NEAR(cw.length(), 15 * std::numbers::pi, 1e-9);

  KxDbArc ccw(P(10, 0), P(0, 0), P(0, 10), 0);
  EXPECT_EQ(ccw.isGreaterPI(), 0);
  EXPECT_NEAR(ccw.startAngle(), 0.0, 1e-12);
  EXPECT_NEAR(ccw.endAngle(), std::numbers::pi / 2, 1e-12);
  prtest::ExpectNear(ccw.middlePoint(), P(5 * kR2, 5 * kR2));
  prtest::ExpectNear(ZcGePoint3d(ccw.midPoint2d().x, ccw.midPoint2d().y, 0), P(5 * kR2, 5 * kR2));

  // A half circle: the centre on the chord, flag 0, normal up, run in the
  // element's own sense.
  KxDbArc half(P(10, 0), P(0, 0), P(-10, 0), 0);
  EXPECT_EQ(half.isGreaterPI(), 0);
  EXPECT_EQ(half.normal(), ZcGeVector3d(0, 0, 1));
  EXPECT_NEAR(half.length(), 10 * std::numbers::pi, 1e-9);
  prtest::ExpectNear(half.middlePoint(), P(0, 10));
  KxDbArc halfCw(P(10, 0), P(0, 0), P(-10, 0), 1);
  prtest::ExpectNear(halfCw.middlePoint(), P(0, -10));

  // Refused: coincident points; the element keeps what it had.
  EXPECT_EQ(ccw.set(P(10, 0), P(10, 0), P(0, 10), 0), Zcad::eInvalidInput);
  EXPECT_EQ(ccw.set(P(10, 0), P(0, 0), P(10, 0), 0), Zcad::eInvalidInput);
  EXPECT_EQ(ccw.isClockWise(), 0);
  EXPECT_EQ(ccw.startPoint(), P(10, 0));
}

TEST_F(PlanArcTest, ThreePointsAlwaysGiveACounterClockwiseElement) {
  // Given clockwise: run from the third point to the first.
  KxDbArc turned(P(0, 10), P(10, 0), P(0, -10));
  EXPECT_EQ(turned.isClockWise(), 0);
  EXPECT_EQ(turned.startPoint(), P(0, -10));
  EXPECT_EQ(turned.endPoint(), P(0, 10));
  prtest::ExpectNear(turned.center(), P(0, 0));
  EXPECT_NEAR(turned.normal().z, 1.0, 1e-12);
  prtest::ExpectNear(turned.middlePoint(), P(10, 0));

  // Given counter-clockwise over more than a half turn.
  KxDbArc major(P(10, 0), P(-10, 0), P(0, -10));
  EXPECT_EQ(major.startPoint(), P(10, 0));
  EXPECT_EQ(major.isGreaterPI(), 1);
  EXPECT_NEAR(major.totalAngle(), 3 * std::numbers::pi / 2, 1e-9);
  prtest::ExpectNear(major.middlePoint(), P(-5 * kR2, 5 * kR2));

  // Refused: collinear or equal points leave a default element.
  for (const auto& pts : {std::vector<ZcGePoint3d>{P(0, 0), P(1, 1), P(2, 2)},
                          std::vector<ZcGePoint3d>{P(0, 0), P(0, 0), P(2, 2)},
                          std::vector<ZcGePoint3d>{P(0, 0), P(3, 1), P(3, 1)}}) {
    KxDbArc refused(pts[0], pts[1], pts[2]);
    EXPECT_EQ(refused.startPoint(), P(0, 0));
    EXPECT_EQ(refused.isClockWise(), 1);  // the defaults
    EXPECT_EQ(refused.set(pts[0], pts[1], pts[2]), Zcad::eInvalidInput);
  }
}

TEST_F(PlanArcTest, CentreRadiusAnglesPlaceTheEndsAtTheGivenAngles) {
  KxDbArc arc(P(1, 2, 3), 5.0, 0.0, std::numbers::pi / 2, 0);
  prtest::ExpectNear(arc.startPoint(), P(6, 2, 3));
  prtest::ExpectNear(arc.endPoint(), P(1, 7, 3));
  EXPECT_NEAR(arc.radius(), 5.0, 1e-12);
  EXPECT_NEAR(arc.curvature(), 0.2, 1e-12);
  // Clockwise with the same angles: the start still at the first angle,
  // three quarters clockwise to the end.
  KxDbArc cw(P(1, 2, 3), 5.0, 0.0, std::numbers::pi / 2, 1);
  prtest::ExpectNear(cw.startPoint(), P(6, 2, 3));
  EXPECT_EQ(cw.isGreaterPI(), 1);
  EXPECT_NEAR(cw.totalAngle(), 3 * std::numbers::pi / 2, 1e-12);

  for (double r : {0.0, -1.0}) EXPECT_EQ(arc.set(P(0, 0), r, 0, 1, 0), Zcad::eInvalidInput);
  EXPECT_EQ(arc.set(P(0, 0), ZcGeVector3d(0, 0, 0), 1.0, 0, 1, 0), Zcad::eInvalidInput);
  prtest::ExpectNear(arc.startPoint(), P(6, 2, 3));

  // Every set resets the lock mode, arrow, number and step.
  arc.setBlockType(2);
  arc.setArrowVisibility(0);
  arc.setNumber(7);
  arc.setApproximateArc(3.0);
  ASSERT_EQ(arc.set(P(0, 0), 2.0, 0.0, 1.0, 0), Zcad::eOk);
  EXPECT_EQ(arc.blockType(), 0);
  EXPECT_EQ(arc.arrowVisibility(), 1);
  EXPECT_EQ(arc.number(), -1);
  EXPECT_EQ(arc.ApproximateArc(), 1.0);
}

TEST_F(PlanArcTest, FromHostArcsAndOtherPlanArcs) {
  KxDbArc arc;
  ZcDbArc host(P(3, 4), 2.0, std::numbers::pi / 2, std::numbers::pi);
  ASSERT_EQ(arc.setArc(&host), Zcad::eOk);
  prtest::ExpectNear(arc.startPoint(), P(3, 6));
  prtest::ExpectNear(arc.endPoint(), P(1, 4));
  EXPECT_EQ(arc.isClockWise(), 0);
  EXPECT_EQ(arc.setArc(nullptr), Zcad::eNullObjectPointer);
  ZcDbLine line(P(0, 0), P(1, 0));
  EXPECT_EQ(arc.setArc(&line), Zcad::eNullObjectPointer);
  EXPECT_EQ(arc.setEntity(&line), Zcad::eNotApplicable);

  // A clockwise source becomes the same arc run counter-clockwise.
  KxDbArc cw(P(10, 0), P(0, 0), P(0, 10), 1);
  KxDbArc copy;
  ASSERT_EQ(copy.setEntity(&cw), Zcad::eOk);
  EXPECT_EQ(copy.isClockWise(), 0);
  prtest::ExpectNear(copy.startPoint(), P(0, 10));
  prtest::ExpectNear(copy.endPoint(), P(10, 0));
  prtest::ExpectNear(copy.middlePoint(), cw.middlePoint());
  ASSERT_EQ(copy.setEntity(&host), Zcad::eOk);
  prtest::ExpectNear(copy.endPoint(), P(1, 4));
}

// --- plan-design quantities ---

TEST_F(PlanArcTest, QuarterArcElements) {
  KxDbArc arc(P(10, 0), P(0, 0), P(0, 10), 0);
  ZcGePoint3d v;
  ASSERT_EQ(arc.centerBlockPoint(v), 1);
  prtest::ExpectNear(v, P(10, 10));
  EXPECT_NEAR(arc.tangent(), 10.0, 1e-9);
  EXPECT_NEAR(arc.bisector(), 10 * kR2 - 10, 1e-9);
  EXPECT_NEAR(arc.horda(), 10 * kR2, 1e-12);
  EXPECT_NEAR(arc.domer(), 20 - 5 * std::numbers::pi, 1e-9);

  // A half circle has no tangent point.
  KxDbArc half(P(10, 0), P(0, 0), P(-10, 0), 0);
  ZcGePoint3d none(7, 7, 7);
  EXPECT_EQ(half.centerBlockPoint(none), 0);
  EXPECT_EQ(none, P(7, 7, 7));
  EXPECT_EQ(half.tangent(), 0.0);
  EXPECT_EQ(half.bisector(), 0.0);
  EXPECT_NEAR(half.domer(), -10 * std::numbers::pi, 1e-9);

  EXPECT_NEAR(half.angleBetweenVectors(ZcGeVector2d(1, 0), ZcGeVector2d(0, 1)), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(half.angleBetweenVectors(ZcGeVector2d(0, 1), ZcGeVector2d(1, 0)), 3 * std::numbers::pi / 2, 1e-12);
}

TEST_F(PlanArcTest, AzimuthsOfBothSenses) {
  // Counter-clockwise: the reversed tangent, i.e. the bearing against travel
  // (travel north at the start, west at the end).
  KxDbArc ccw(P(10, 0), P(0, 0), P(0, 10), 0);
  EXPECT_NEAR(ccw.startAzimuth(), std::numbers::pi, 1e-9);
  EXPECT_NEAR(ccw.endAzimuth(), std::numbers::pi / 2, 1e-9);
  // Clockwise quarter from (0,10) to (10,0): travel east, then south.
  KxDbArc cw(P(0, 10), P(0, 0), P(10, 0), 1);
  EXPECT_NEAR(cw.startAzimuth(), std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(cw.endAzimuth(), std::numbers::pi, 1e-9);
  // curve2d of the clockwise element is the same point set.
  const ZcGeCircArc2d plan = cw.curve2d();
  const ZcGePoint2d m = cw.midPoint2d();
  EXPECT_TRUE(plan.isOn(m));
  EXPECT_NEAR(plan.length(plan.startAng(), plan.endAng()), 5 * std::numbers::pi, 1e-9);
}

// --- plain setters ---

TEST_F(PlanArcTest, PlainSetters) {
  struct Step {
    double given, stored;
  } steps[] = {{-5, 5}, {0.05, 0.1}, {20000, 10000}, {0, 0}, {0.1, 0.1}};
  KxDbArc arc(P(10, 0), P(0, 0), P(0, 10), 0);
  for (const Step& s : steps) {
    EXPECT_EQ(arc.setApproximateArc(s.given), Zcad::eOk);
    EXPECT_EQ(arc.ApproximateArc(), s.stored) << s.given;
  }
  EXPECT_EQ(arc.setNormal(ZcGeVector3d(0, 0, 0)), 0);
  EXPECT_EQ(arc.normal(), ZcGeVector3d(0, 0, 1));
  arc.setArrowVisibility(5);
  EXPECT_EQ(arc.arrowVisibility(), 1);
  EXPECT_EQ(arc.setBlockType(9), 1);
  EXPECT_EQ(arc.blockType(), 9);

  // The sense: the same arc run the other way.
  const ZcGePoint3d middle = arc.middlePoint();
  arc.setIsClockWise(0);
  EXPECT_EQ(arc.startPoint(), P(10, 0));
  arc.setIsClockWise(1);
  EXPECT_EQ(arc.startPoint(), P(0, 10));
  EXPECT_EQ(arc.endPoint(), P(10, 0));
  prtest::ExpectNear(arc.middlePoint(), middle);
  arc.setIsClockWise(0);

  // The half-turn flag: the complementary arc between the same ends.
  EXPECT_EQ(arc.setIsGreaterPI(1), 1);
  EXPECT_EQ(arc.isClockWise(), 1);
  EXPECT_EQ(arc.startPoint(), P(10, 0));
  EXPECT_NEAR(arc.totalAngle(), 3 * std::numbers::pi / 2, 1e-12);
  prtest::ExpectNear(arc.middlePoint(), P(-5 * kR2, -5 * kR2));
  EXPECT_EQ(arc.setIsGreaterPI(1), 0);
}

// --- sampling ---

TEST_F(PlanArcTest, SamplePointsLieOnTheArcWithLinearElevation) {
  KxDbArc arc(P(10, 0, 0), P(0, 0, 0), P(0, 10, 0), 0);
  ZcGePoint3dArray pts;
  ASSERT_EQ(arc.getSamplePoints(pts), Zcad::eOk);
  const int n = static_cast<int>(std::ceil(5 * std::numbers::pi / 1.0));  // 16
  ASSERT_EQ(pts.length(), n + 2);
  for (int i = 0; i < pts.length(); ++i) EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 10.0, 1e-9);
  prtest::ExpectNear(pts.first(), P(10, 0));
  prtest::ExpectNear(pts.last(), P(0, 10));

  // A step above the length: start, two inner points, end.
  arc.setApproximateArc(100.0);
  ASSERT_EQ(arc.getSamplePoints(pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 4);
  prtest::ExpectNear(pts[1], P(10 * std::cos(std::numbers::pi / 6), 10 * std::sin(std::numbers::pi / 6)));

  // Step 0: nothing.
  arc.setApproximateArc(0.0);
  pts.append(P(1, 1));
  ASSERT_EQ(arc.getSamplePoints(pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 0);

  // A clockwise element goes the long way round; its elevation runs
  // linearly from the start to the end.
  KxDbArc rising(P(10, 0, 0), P(0, 0, 0), P(0, 10, 6), 1);
  ZcGePoint3dArray chain;
  ASSERT_EQ(rising.getSamplePoints(chain), Zcad::eOk);
  ASSERT_GT(chain.length(), 4);
  prtest::ExpectNear(chain.first(), P(10, 0, 0));
  prtest::ExpectNear(chain.last(), P(0, 10, 6));
  for (int i = 0; i < chain.length(); ++i) EXPECT_NEAR(chain[i].z, 6.0 * i / (chain.length() - 1), 1e-9);
  int farSide = 0;
  for (const ZcGePoint3d& p : chain) farSide += p.x + p.y < 0.0 ? 1 : 0;
  EXPECT_GT(farSide, 0);
}

// --- the curve protocol agrees with the host arc ---

struct HostCase {
  const char* name;
  KxDbArc* (*make)();
  // The same arc as a host arc, written out by hand.
  ZcGePoint3d centre;
  double radius, start, end;
};

KxDbArc* QuarterCcw() { return new KxDbArc(P(10, 0), P(0, 0), P(0, 10), 0); }
KxDbArc* MajorCw() { return new KxDbArc(P(10, 0), P(0, 0), P(0, 10), 1); }
KxDbArc* QuarterCw() { return new KxDbArc(P(2, 13), P(2, 3), P(12, 3), 1); }
KxDbArc* MajorThreePoint() { return new KxDbArc(P(15, 5), P(-5, 5), P(5, -5)); }

const HostCase kHostCases[] = {
    {"quarter ccw", &QuarterCcw, P(0, 0), 10, 0, std::numbers::pi / 2},
    {"three quarters cw", &MajorCw, P(0, 0), 10, std::numbers::pi / 2, 2 * std::numbers::pi},
    {"quarter cw", &QuarterCw, P(2, 3), 10, 0, std::numbers::pi / 2},
    {"three quarters from three points", &MajorThreePoint, P(5, 5), 10, 0, 3 * std::numbers::pi / 2},
};

TEST_F(PlanArcTest, CurveQueriesAreTheHostArcs) {
  for (const HostCase& c : kHostCases) {
    SCOPED_TRACE(c.name);
    KxDbArc* arc = c.make();
    ZcDbArc host(c.centre, c.radius, c.start, c.end);
    double a = 0, b = 0;
    ASSERT_EQ(arc->getStartParam(a), Zcad::eOk);
    host.getStartParam(b);
    EXPECT_NEAR(a, b, 1e-9);
    ASSERT_EQ(arc->getEndParam(a), Zcad::eOk);
    host.getEndParam(b);
    EXPECT_NEAR(a, b, 1e-9);
    double hs = 0, he = 0;
    host.getStartParam(hs);
    host.getEndParam(he);
    for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      const double param = hs + t * (he - hs);
      ZcGePoint3d p, q;
      ASSERT_EQ(arc->getPointAtParam(param, p), Zcad::eOk);
      host.getPointAtParam(param, q);
      prtest::ExpectNear(p, q);
      EXPECT_NEAR(p.distanceTo(c.centre), c.radius, 1e-9);  // on the circle
      double back = 0;
      ASSERT_EQ(arc->getParamAtPoint(p, back), Zcad::eOk);
      EXPECT_NEAR(back, param, 1e-9);
      double d1 = 0, d2 = 0;
      arc->getDistAtParam(param, d1);
      host.getDistAtParam(param, d2);
      EXPECT_NEAR(d1, d2, 1e-9);
      EXPECT_NEAR(d1, c.radius * (param - hs), 1e-9);  // arc length = r * angle
      arc->getDistAtPoint(p, d1);
      EXPECT_NEAR(d1, d2, 1e-9);
      ZcGePoint3d atDist;
      arc->getPointAtDist(d2, atDist);
      prtest::ExpectNear(atDist, p);
      double pd = 0;
      arc->getParamAtDist(d2, pd);
      EXPECT_NEAR(pd, param, 1e-9);
      ZcGeVector3d v1, v2;
      arc->getFirstDeriv(param, v1);
      host.getFirstDeriv(param, v2);
      EXPECT_NEAR((v1 - v2).length(), 0.0, 1e-9);
      EXPECT_NEAR(v1.dotProduct(p - c.centre), 0.0, 1e-9);  // tangent to the circle
      arc->getFirstDeriv(p, v1);
      EXPECT_NEAR((v1 - v2).length(), 0.0, 1e-9);
      arc->getSecondDeriv(param, v1);
      host.getSecondDeriv(param, v2);
      EXPECT_NEAR((v1 - v2).length(), 0.0, 1e-9);
    }
    // Half the length is the middle point.
    ZcGePoint3d mid;
    arc->getPointAtDist(arc->length() / 2, mid);
    prtest::ExpectNear(mid, arc->middlePoint());

    // Closest points, with and without extension.
    for (const ZcGePoint3d& probe : {P(30, 30), P(-20, 1), P(c.centre.x, c.centre.y - 50), P(1, 1, 5)}) {
      for (bool extend : {false, true}) {
        ZcGePoint3d p, q;
        ASSERT_EQ(arc->getClosestPointTo(probe, p, extend), Zcad::eOk);
        host.getClosestPointTo(probe, q, extend);
        prtest::ExpectNear(p, q);
      }
    }
    // Extents, area, plane.
    ZcDbExtents e1, e2;
    ASSERT_EQ(arc->getGeomExtents(e1), Zcad::eOk);
    host.getGeomExtents(e2);
    prtest::ExpectNear(e1.minPoint(), e2.minPoint());
    prtest::ExpectNear(e1.maxPoint(), e2.maxPoint());
    double area1 = 0, area2 = 0;
    arc->getArea(area1);
    host.getArea(area2);
    EXPECT_NEAR(area1, area2, 1e-9);
    const double sweep = arc->totalAngle();
    EXPECT_NEAR(area1, c.radius * c.radius * (sweep - std::sin(sweep)) / 2, 1e-9);
    EXPECT_TRUE(arc->isPlanar());
    EXPECT_FALSE(arc->isClosed());
    EXPECT_FALSE(arc->isPeriodic());
    // Intersections with a line through the centre.
    ZcDbLine cross(P(c.centre.x - 20, c.centre.y), P(c.centre.x + 20, c.centre.y));
    ZcGePoint3dArray i1, i2;
    arc->intersectWith(&cross, ZcDb::kOnBothOperands, i1);
    host.intersectWith(&cross, ZcDb::kOnBothOperands, i2);
    ASSERT_EQ(i1.length(), i2.length());
    for (int i = 0; i < i1.length(); ++i) prtest::ExpectNear(i1[i], i2[i]);
    // Snap points.
    ZcGePoint3dArray s1, s2;
    ZcDbIntArray g1, g2;
    arc->getOsnapPoints(ZcDb::kOsModeMid, 0, P(0, 0), P(0, 0), ZcGeMatrix3d::kIdentity, s1, g1);
    host.getOsnapPoints(ZcDb::kOsModeMid, 0, P(0, 0), P(0, 0), ZcGeMatrix3d::kIdentity, s2, g2);
    ASSERT_EQ(s1.length(), 1);
    prtest::ExpectNear(s1[0], s2[0]);
    prtest::ExpectNear(s1[0], arc->middlePoint());
    delete arc;
  }
}

TEST_F(PlanArcTest, DistancesAgreeWithABulgedPolylineFromStartToEnd) {
  // A second method: the host polyline with one arc segment from the
  // element's start to its end (bulge tan(sweep / 4), negative clockwise).
  // Distances along the element are measured from the host arc's start,
  // which is the element's end for a clockwise element.
  for (const HostCase& c : kHostCases) {
    SCOPED_TRACE(c.name);
    KxDbArc* arc = c.make();
    const double sweep = c.end - c.start;
    const double bulge = (arc->isClockWise() ? -1 : 1) * std::tan(sweep / 4);
    ZcDbPolyline pl;
    pl.addVertexAt(0, ZcGePoint2d(arc->startPoint().x, arc->startPoint().y), bulge);
    pl.addVertexAt(1, ZcGePoint2d(arc->endPoint().x, arc->endPoint().y), 0.0);
    double plEnd = 0, total = 0;
    pl.getEndParam(plEnd);
    pl.getDistAtParam(plEnd, total);
    EXPECT_NEAR(arc->length(), total, 1e-9);
    for (double d : {0.0, 1.0, total / 3, total / 2, total - 0.5}) {
      ZcGePoint3d p, q;
      pl.getPointAtDist(d, q);
      ASSERT_EQ(arc->getPointAtDist(arc->isClockWise() ? total - d : d, p), Zcad::eOk);
      prtest::ExpectNear(p, q);
    }
    double area = 0, plArea = 0;
    arc->getArea(area);
    pl.getArea(plArea);
    EXPECT_NEAR(area, plArea, 1e-9);
    delete arc;
  }
}

TEST_F(PlanArcTest, OffsetsAndSplitsArePlanArcsInTheSameSense) {
  for (const HostCase& c : kHostCases) {
    SCOPED_TRACE(c.name);
    KxDbArc* arc = c.make();
    arc->setBlockType(2);
    arc->setArrowVisibility(0);
    arc->setColorIndex(3);
    ZcDbArc host(c.centre, c.radius, c.start, c.end);
    ZcDbVoidPtrArray mine, theirs;
    ASSERT_EQ(arc->getOffsetCurves(2.0, mine), Zcad::eOk);
    ASSERT_EQ(host.getOffsetCurves(2.0, theirs), Zcad::eOk);
    ASSERT_EQ(mine.length(), 1);
    ASSERT_EQ(theirs.length(), 1);
    auto* off = KxDbArc::cast(static_cast<ZcRxObject*>(mine[0]));
    auto* hostOff = ZcDbArc::cast(static_cast<ZcRxObject*>(theirs[0]));
    ASSERT_NE(off, nullptr);
    ASSERT_NE(hostOff, nullptr);
    EXPECT_EQ(off->isClockWise(), arc->isClockWise());
    EXPECT_EQ(off->blockType(), 2);
    EXPECT_EQ(off->arrowVisibility(), 0);
    EXPECT_EQ(off->colorIndex(), 3);
    EXPECT_NEAR(off->radius(), hostOff->radius(), 1e-9);
    EXPECT_NEAR(off->totalAngle(), arc->totalAngle(), 1e-9);
    // The offset's start lies beside this element's start.
    EXPECT_NEAR(off->startPoint().distanceTo(arc->startPoint()), 2.0, 1e-9);
    delete off;
    delete hostOff;

    // Split at the middle: two plan arcs joining at the middle point.
    double hs = 0, he = 0;
    arc->getStartParam(hs);
    arc->getEndParam(he);
    ZcGeDoubleArray params;
    params.append((hs + he) / 2);
    ZcDbVoidPtrArray pieces;
    ASSERT_EQ(arc->getSplitCurves(params, pieces), Zcad::eOk);
    ASSERT_EQ(pieces.length(), 2);
    double total = 0;
    for (void* p : pieces) {
      auto* piece = KxDbArc::cast(static_cast<ZcRxObject*>(p));
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(piece->isClockWise(), arc->isClockWise());
      total += piece->length();
    }
    EXPECT_NEAR(total, arc->length(), 1e-9);
    // In the element's own sense, the first piece starts at its start.
    auto* first = KxDbArc::cast(static_cast<ZcRxObject*>(pieces[0]));
    auto* second = KxDbArc::cast(static_cast<ZcRxObject*>(pieces[1]));
    const bool cw = arc->isClockWise() != 0;
    prtest::ExpectNear((cw ? second : first)->startPoint(), arc->startPoint());
    prtest::ExpectNear((cw ? first : second)->endPoint(), arc->endPoint());
    for (void* p : pieces) delete static_cast<ZcDbEntity*>(p);

    ZcGePoint3dArray at;
    at.append(arc->middlePoint());
    ZcDbVoidPtrArray byPoint;
    ASSERT_EQ(arc->getSplitCurves(at, byPoint), Zcad::eOk);
    EXPECT_EQ(byPoint.length(), 2);
    for (void* p : byPoint) delete static_cast<ZcDbEntity*>(p);
    delete arc;
  }
  // A failing host offset passes its status through.
  KxDbArc small(P(1, 0), P(0, 0), P(0, 1), 0);
  ZcDbVoidPtrArray none;
  EXPECT_NE(small.getOffsetCurves(-5.0, none), Zcad::eOk);
  EXPECT_EQ(none.length(), 0);
}

// The host measures an arc's angles in its own entity frame, which for a
// normal other than +Z is not the frame the element's centre-and-angles
// setter uses: offsets and split pieces take their ends from the host arc, so
// they stay beside and on this element.
TEST_F(PlanArcTest, DerivedCurvesOfAnArcUnderTheOtherNormalKeepTheirEnds) {
  KxDbArc arc;
  ASSERT_EQ(arc.set(P(0, 0), ZcGeVector3d(0, 0, -1), 10.0, 0.0, 1.0, 0), Zcad::eOk);
  ZcDbVoidPtrArray mine;
  ASSERT_EQ(arc.getOffsetCurves(2.0, mine), Zcad::eOk);
  ASSERT_EQ(mine.length(), 1);
  std::unique_ptr<KxDbArc> off(KxDbArc::cast(static_cast<ZcRxObject*>(mine[0])));
  ASSERT_NE(off, nullptr);
  EXPECT_NEAR(off->startPoint().distanceTo(arc.startPoint()), 2.0, 1e-9);
  EXPECT_NEAR(off->endPoint().distanceTo(arc.endPoint()), 2.0, 1e-9);

  double hs = 0, he = 0;
  arc.getStartParam(hs);
  arc.getEndParam(he);
  ZcGeDoubleArray params;
  params.append((hs + he) / 2);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(arc.getSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  for (void* p : pieces) {
    std::unique_ptr<KxDbArc> piece(KxDbArc::cast(static_cast<ZcRxObject*>(p)));
    ASSERT_NE(piece, nullptr);
    for (const ZcGePoint3d& end : {piece->startPoint(), piece->endPoint()}) {
      ZcGePoint3d onArc;
      ASSERT_EQ(arc.getClosestPointTo(end, onArc), Zcad::eOk);
      EXPECT_NEAR(end.distanceTo(onArc), 0.0, 1e-9);
    }
  }
}

TEST_F(PlanArcTest, ExtendMovesTheHostEndsBack) {
  KxDbArc ccw(P(10, 0), P(0, 0), P(0, 10), 0);
  ASSERT_EQ(ccw.extend(std::numbers::pi), Zcad::eOk);  // the host arc's end parameter
  prtest::ExpectNear(ccw.endPoint(), P(-10, 0));
  EXPECT_NEAR(ccw.totalAngle(), std::numbers::pi, 1e-9);
  KxDbArc cw(P(0, 10), P(0, 0), P(10, 0), 1);  // clockwise quarter
  ASSERT_EQ(cw.extend(false, P(-10, 0)), Zcad::eOk);  // the host's end is the element's start
  prtest::ExpectNear(cw.startPoint(), P(-10, 0));
  prtest::ExpectNear(cw.endPoint(), P(10, 0));
  EXPECT_EQ(cw.isGreaterPI(), 0);
  prtest::ExpectNear(cw.middlePoint(), P(0, 10));
}

// --- copies and transformation ---

TEST_F(PlanArcTest, CopiesAndTransformations) {
  KxDbArc arc(P(10, 0), P(0, 0), P(0, 10), 1);
  arc.setNumber(12);
  arc.setBlockType(1);
  arc.setApproximateArc(2.5);
  ZcRxObject* copy = arc.clone();
  ASSERT_NE(KxDbArc::cast(copy), nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*KxDbArc::cast(copy)), kxp::testing::filedBytes(arc));
  delete copy;

  const ZcGeMatrix3d move = ZcGeMatrix3d::translation(ZcGeVector3d(5, 5, 1));
  ZcDbEntity* moved = nullptr;
  ASSERT_EQ(arc.getTransformedCopy(move, moved), Zcad::eOk);
  auto* m = KxDbArc::cast(moved);
  ASSERT_NE(m, nullptr);
  prtest::ExpectNear(m->center(), P(5, 5, 1));
  prtest::ExpectNear(m->startPoint(), P(15, 5, 1));
  EXPECT_EQ(m->number(), 12);
  EXPECT_EQ(m->isClockWise(), 1);
  delete moved;
  // A mirror turns the normal down; the arc's points follow.
  ASSERT_EQ(arc.transformBy(ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d(0, 0, 1))), Zcad::eOk);
  prtest::ExpectNear(arc.startPoint(), P(0, 10));
  prtest::ExpectNear(arc.endPoint(), P(-10, 0));
  prtest::ExpectNear(arc.middlePoint(), P(5 * kR2, -5 * kR2));
}

// --- drawing ---

std::vector<ZcGePoint3d> Vertices(ZcDbEntity* e) {
  std::vector<ZcGePoint3d> out;
  if (auto* pl = ZcDbPolyline::cast(e); pl != nullptr) {
    for (unsigned i = 0; i < pl->numVerts(); ++i) {
      ZcGePoint3d p;
      pl->getPointAt(i, p);
      out.push_back(p);
    }
  }
  return out;
}

TEST_F(PlanArcTest, DrawsTheArcAndAnArrowAtItsMiddle) {
  // Length 100: radius 200 / pi over a half turn.
  const double r = 100 / std::numbers::pi;
  for (int cw : {0, 1}) {
    SCOPED_TRACE(cw);
    KxDbArc arc(P(r, 0), P(0, 0), P(-r, 0), cw);
    ASSERT_NEAR(arc.length(), 100, 1e-9);
    KxGiWorldDraw draw;
    draw.setRegenType(kZcGiStandardDisplay);
    ASSERT_TRUE(arc.worldDraw(&draw));
    ZcDbVoidPtrArray ents;
    draw.entityArray(ents);
    ASSERT_EQ(ents.length(), 2);
    auto* drawn = ZcDbArc::cast(static_cast<ZcDbEntity*>(ents[0]));
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->radius(), r, 1e-9);
    ZcGePoint3d onArc;
    drawn->getPointAtDist(drawn->length() / 2, onArc);
    prtest::ExpectNear(onArc, arc.middlePoint());
    // The arrow: tip 4.25 along the arc past the middle toward the end,
    // base 4.25 before it, 2.4 wide.
    const std::vector<ZcGePoint3d> outline = Vertices(static_cast<ZcDbEntity*>(ents[1]));
    ASSERT_GE(outline.size(), 3u);
    const double half = 4.25 / r;  // the angle of half the arrow's length
    const double mid = cw ? -std::numbers::pi / 2 : std::numbers::pi / 2;
    const double toEnd = cw ? -1 : 1;
    const ZcGePoint3d tip(r * std::cos(mid + toEnd * half), r * std::sin(mid + toEnd * half), 0);
    const ZcGePoint3d base(r * std::cos(mid - toEnd * half), r * std::sin(mid - toEnd * half), 0);
    prtest::ExpectNear(outline[0], tip, 1e-9);
    EXPECT_NEAR(outline[1].distanceTo(outline[2]), 2.4, 1e-9);
    prtest::ExpectNear(ZcGePoint3d((outline[1].x + outline[2].x) / 2, (outline[1].y + outline[2].y) / 2, 0), base,
                       1e-9);
    for (void* e : ents) delete static_cast<ZcDbEntity*>(e);
  }

  // No arrow when hidden; a two-point line for a degenerate element; nothing
  // for the extents regeneration.
  KxDbArc arc(P(10, 0), P(0, 0), P(0, 10), 0);
  arc.setArrowVisibility(0);
  KxGiWorldDraw plain;
  plain.setRegenType(kZcGiStandardDisplay);
  arc.worldDraw(&plain);
  EXPECT_EQ(plain.entityCount(), 1);
  KxGiWorldDraw extents;
  extents.setRegenType(kZcGiForExtents);
  EXPECT_FALSE(arc.worldDraw(&extents));
  EXPECT_EQ(extents.entityCount(), 0);
  KxDbArc point;
  KxGiWorldDraw degenerate;
  degenerate.setRegenType(kZcGiStandardDisplay);
  EXPECT_TRUE(point.worldDraw(&degenerate));
  ASSERT_EQ(degenerate.entityCount(), 1);

  // Explode gives the same entities as the drawing.
  KxDbArc shown(P(10, 0), P(0, 0), P(0, 10), 0);
  shown.setColorIndex(3);
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(shown.explode(parts), Zcad::eOk);
  ASSERT_EQ(parts.length(), 2);
  EXPECT_NE(ZcDbArc::cast(static_cast<ZcDbEntity*>(parts[0])), nullptr);
  for (void* e : parts) EXPECT_EQ(static_cast<ZcDbEntity*>(e)->colorIndex(), 3);
  for (void* e : parts) delete static_cast<ZcDbEntity*>(e);
  // The captured entities are the caller's.
  ZcDbVoidPtrArray rest;
  plain.entityArray(rest);
  degenerate.entityArray(rest);
  for (void* e : rest) delete static_cast<ZcDbEntity*>(e);
}

TEST_F(PlanArcTest, PlanAndSpatialModels) {
  prtest::OpenDrawing();
  KxDbArc arc(P(10, 0, 2), P(0, 0, 2), P(0, 10, 2), 1);
  arc.setColorIndex(5);
  ZcDbVoidPtrArray models;
  models.append(nullptr);
  ASSERT_TRUE(arc.model2d(models));
  ASSERT_EQ(models.length(), 1);
  auto* plan = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(models[0]));
  ASSERT_NE(plan, nullptr);
  double bulge = 0;
  plan->getBulgeAt(0, bulge);
  EXPECT_NEAR(bulge, -std::tan(3 * std::numbers::pi / 8), 1e-9);  // clockwise three quarters
  EXPECT_EQ(plan->elevation(), 0.0);
  EXPECT_EQ(plan->colorIndex(), 5);
  EXPECT_EQ(plan->linetypeId(), zcdbHostApplicationServices()->workingDatabase()->continuousLinetype());
  delete plan;
  models.removeAll();
  ASSERT_TRUE(arc.model3d(models));
  ASSERT_EQ(models.length(), 1);
  auto* spatial = ZcDb3dPolyline::cast(static_cast<ZcDbEntity*>(models[0]));
  ASSERT_NE(spatial, nullptr);
  EXPECT_GT(spatial->numVertices(), 10);
  delete spatial;
  prtest::CloseDrawings();
}

TEST_F(PlanArcTest, ListingShowsTheElementsAndTheLockMode) {
  prtest::OpenDrawing();
  std::wstring text;
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { text += t; });
  KxDbArc arc(P(10, 0), P(0, 0), P(0, 10), 0);
  arc.setBlockType(KxDbArc::kBlockTangentsPoint);
  arc.list();
  kxp::SetCommandLineSink(previous);
  const std::wstring expectations[] = {
      L"\n\tНачальная точка: \t\t 10.0000,\t0.0000,\t0.0000",
      L"\n\tРадиус:          \t\t 10.0000",
      L"\n\tТангенс:            \t\t 10.0000",
      L"\n\tДомер:              \t\t 4.2920",
      L"\n Ориентировать по часовой стрелке\t\tНЕТ",
      L"\n\n        БЛОКИРОВКА :\n Точка пересечения касательных (тангенсов)",
  };
  for (const std::wstring& e : expectations)
    EXPECT_NE(text.find(e), std::wstring::npos) << std::string(e.begin(), e.end());
  prtest::CloseDrawings();
}

// --- filing ---

TEST_F(PlanArcTest, DwgRecordLayoutAndVersions) {
  KxDbArc arc(P(10, 0, 1), P(0, 0, 1), P(0, 10, 1), 1);
  arc.setBlockType(2);
  arc.setNumber(-7);
  arc.setApproximateArc(2.5);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(arc);
  kxp::MemoryDwgFiler expected;
  arc.ZcDbEntity::dwgOutFields(&expected);
  expected.writeUInt32(1);
  expected.writeBoolean(1);
  expected.writeBoolean(1);
  expected.writeBoolean(1);
  expected.writeUInt8(2);
  expected.writeDouble(2.5);
  expected.writeVector3d(ZcGeVector3d(0, 0, 1));
  expected.writePoint3d(P(0, 0, 1));
  expected.writePoint3d(P(10, 0, 1));
  expected.writePoint3d(P(0, 10, 1));
  expected.writeInt32(-7);
  EXPECT_EQ(bytes, expected.buffer());

  KxDbArc back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  EXPECT_EQ(back.blockType(), 2);
  EXPECT_NEAR(back.totalAngle(), 3 * std::numbers::pi / 2, 1e-12);

  // Version 2 and version 0 are refused with 301 and change nothing.
  kxp::MemoryDwgFiler base;
  arc.ZcDbEntity::dwgOutFields(&base);
  for (std::uint8_t version : {2, 0}) {
    std::vector<std::uint8_t> other = bytes;
    other[base.buffer().size()] = version;
    KxDbArc probe(P(1, 0), P(0, 0), P(0, 1), 0);
    EXPECT_EQ(kxp::testing::readBytesInto(probe, other), Zcad::eMakeMeProxy);
    EXPECT_EQ(probe.startPoint(), P(1, 0));
  }
}

TEST_F(PlanArcTest, CorruptedRecordsFailCleanly) {
  KxDbArc arc(P(10, 0, 1), P(0, 0, 1), P(0, 10, 1), 1);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(arc);
  kxp::MemoryDwgFiler base;
  arc.ZcDbEntity::dwgOutFields(&base);
  const std::size_t head = base.buffer().size();
  const std::size_t clockwiseEnd = head + 4 + 4;
  const std::size_t startEnd = head + 4 + 12 + 1 + 8 + 3 * 24;
  // A record cut short fails; the rows read before the cut stay read.
  for (std::size_t len = 0; len < good.size(); ++len) {
    KxDbArc reader(P(5, 0), P(0, 0), P(0, 5), 0);
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, len), Zcad::eOk) << len;
    if (len <= head) {
      EXPECT_EQ(reader.startPoint(), P(5, 0)) << len;
      EXPECT_EQ(reader.isClockWise(), 0) << len;
    }
    if (len >= clockwiseEnd) EXPECT_EQ(reader.isClockWise(), 1) << len;
    if (len >= startEnd) EXPECT_EQ(reader.startPoint(), P(10, 0, 1)) << len;
  }
  std::uint32_t seed = 987654321u;
  int read = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bad = good;
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbArc reader;
    if (kxp::testing::readBytesInto(reader, bad) == Zcad::eOk) {
      ++read;
      // What was read is usable by every query (no crash, no hang).
      ZcGePoint3dArray pts;
      reader.getSamplePoints(pts);
      (void)reader.length();
      (void)reader.domer();
      (void)reader.startAzimuth();
      KxGiWorldDraw draw;
      draw.setRegenType(kZcGiStandardDisplay);
      reader.worldDraw(&draw);
      ZcDbVoidPtrArray ents;
      draw.entityArray(ents);
      for (void* e : ents) delete static_cast<ZcDbEntity*>(e);
    } else {
      ++refused;
    }
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

// A step read from a file is not clamped like a set one: a tiny step would
// ask for billions of samples (memory exhausted, the int count overflowed).
// Sampling is bounded to a million samples instead.
TEST_F(PlanArcTest, TinyFiledStepGivesBoundedSamples) {
  KxDbArc arc(P(10, 0), P(0, 0), P(0, 10), 0);
  std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(arc);
  kxp::MemoryDwgFiler base;
  arc.ZcDbEntity::dwgOutFields(&base);
  const double tiny = 1e-8;  // 15.7 / 1e-8: about 1.6e9 samples
  std::memcpy(&bytes[base.buffer().size() + 4 + 12 + 1], &tiny, sizeof tiny);
  KxDbArc read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(read.ApproximateArc(), tiny);
  ZcGePoint3dArray pts;
  ASSERT_EQ(read.getSamplePoints(pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 1000002);
  EXPECT_TRUE(pts.first().isEqualTo(P(10, 0)));
  EXPECT_TRUE(pts.last().isEqualTo(P(0, 10)));
}

// No arc passes through the plan points of an element whose ends coincide:
// the host's arc would be its untouched default, and the samples points off
// the element. Its ends are given instead.
TEST_F(PlanArcTest, DegenerateElementSamplesItsEnds) {
  KxDbArc arc(P(3, 4, 1), 5.0, 0.5, 0.5, 0);
  ZcGePoint3dArray pts;
  ASSERT_EQ(arc.getSamplePoints(pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 2);
  EXPECT_TRUE(pts[0].isEqualTo(arc.startPoint()));
  EXPECT_TRUE(pts[1].isEqualTo(arc.endPoint()));
}

TEST_F(PlanArcTest, ClassRegistrationAndIdentity) {
  ZcRxClass* cls = KxDbArc::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbCurve::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDBARC");
  int dwg = 0, maint = 0;
  cls->getClassVersion(dwg, maint);
  EXPECT_EQ(dwg, 33);
  EXPECT_EQ(maint, 4);
  EXPECT_EQ(cls->proxyFlags(), 3071);
  EXPECT_STREQ(cls->appName(),
               L"\"KxPrimitives\t|Product Desc:     Базовый примитив - Кривая\t|Company:          KX Software"
               L"\t|WEB Address:      www.kxsoft.example\"");
  ZcRxObject* made = cls->create();
  auto* arc = KxDbArc::cast(made);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->typeString(), CString(L"Кривая плана"));
  EXPECT_EQ(arc->entityType(), KxSt::kEntityPlanArc);
  GUID id{};
  ASSERT_EQ(arc->getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x0D0D046Du);
  EXPECT_EQ(id.Data4[7], 0xE8);
  delete made;
  KxDbArc::rxInit();
  EXPECT_EQ(KxDbArc::desc(), cls);
  EXPECT_EQ(KxDbArc::kCurrentVersionNumber, 1u);
}

}  // namespace
