// The plan line: azimuth and length edits under each lock mode, segments of
// 3D polylines, drawing, listing, models, filing, and agreement with the host
// line on the curve protocol.
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxGiWorldDraw.h>

#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ed/CommandLine.h>
#include <ge/Curve3d.h>
#include <ge/Matrix3d.h>
#include <gi/GiTypes.h>
#include <mfc/Guid.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// KxDbArc is not among the classes listed here, so the two tests that use arcs call
// KxDbArc::rxInit() and rebuild the class hierarchy themselves before they construct one. A test
// that brings in a further class has to do the same or extend this list.
class PlanLineTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDb3dPolyline, KxDbLine> {};

ZcGePoint3d PlanlineP(double x, double y, double z = 0.0) { return ZcGePoint3d(x, y, z); }

// The three setters are given values other than the defaults first, because set() must put lock,
// arrow and number back to 1, 1 and -1 as well as take the points. A caller who wants to keep
// those values has to set them again after set().
TEST_F(PlanLineTest, DefaultsAndSet) {
  KxDbLine line;
  EXPECT_EQ(line.blockType(), KxDbLine::kBlockStart);
  EXPECT_EQ(line.arrowVisibility(), 1);
  EXPECT_EQ(line.number(), -1);
  line.setBlockType(7);
  line.setArrowVisibility(3);
  line.setNumber(4);
  EXPECT_EQ(line.arrowVisibility(), 3);  // stored as given
  ASSERT_EQ(line.set(PlanlineP(1, 1), PlanlineP(1, 1)), Zcad::eOk);  // coincident points accepted
  EXPECT_EQ(line.blockType(), 1);
  EXPECT_EQ(line.arrowVisibility(), 1);
  EXPECT_EQ(line.number(), -1);
}

// Azimuths are degrees clockwise from +Y, so (10, 0) gives 90 and (-10, -10) gives 225. Locks 0
// and 1 measure from start to end. Lock 2 measures from end to start, which turns the same (10, 0)
// into 270. A lock outside 0 to 2 yields 0 whatever the direction, as the row with lock 5 shows.
TEST_F(PlanLineTest, AzimuthsOfTheFourDirections) {
  struct Case {
    ZcGePoint3d end;
    int lock;
    double azimuth;
  } cases[] = {{PlanlineP(0, 10), 1, 0},    {PlanlineP(10, 0), 1, 90},  {PlanlineP(0, -10), 1, 180}, {PlanlineP(-10, 0), 1, 270},
               {PlanlineP(10, 0), 0, 90},   {PlanlineP(-10, 0), 0, 270}, {PlanlineP(10, 0), 2, 270}, {PlanlineP(0, 10), 2, 180},
               {PlanlineP(10, 10), 1, 45},  {PlanlineP(-10, -10), 1, 225}, {PlanlineP(10, 0), 5, 0}};
  for (const Case& c : cases) {
    KxDbLine line(PlanlineP(0, 0), c.end);
    line.setBlockType(c.lock);
    EXPECT_NEAR(line.getAzimuth(), c.azimuth, 1e-9) << c.end.x << "," << c.end.y << " lock " << c.lock;
  }
  KxDbLine vertical(PlanlineP(3, 3, 0), PlanlineP(3, 3, 9));  // no plan direction: a defined 0
  EXPECT_EQ(vertical.getAzimuth(), 0.0);
}

TEST_F(PlanLineTest, SetAzimuthTurnsAboutTheLockedPoint) {
  // Lock start: the end goes round the start; the plan length becomes the
  // former 3D length and each point keeps its z.
  KxDbLine line(PlanlineP(0, 0, 5), PlanlineP(0, 10, 7));
  ASSERT_EQ(line.setAzimuth(90), Zcad::eOk);
  prtest::ExpectNear(line.startPoint(), PlanlineP(0, 0, 5));
  // The line runs 10 in plan and 2 in height, so its 3D length is sqrt(100 + 4). Laid out as plan
  // length due east that puts x at about 10.198, while z stays 7.
  prtest::ExpectNear(line.endPoint(), PlanlineP(std::sqrt(104.0), 0, 7));

  // Lock middle: the midpoint stays.
  KxDbLine middle(PlanlineP(0, 0), PlanlineP(10, 0));
  middle.setBlockType(KxDbLine::kBlockMiddle);
  ASSERT_EQ(middle.setAzimuth(0), Zcad::eOk);
  // The midpoint is (5, 0) and the length 10, so turning to north places the ends 5 below and 5
  // above it.
  prtest::ExpectNear(middle.startPoint(), PlanlineP(5, -5));
  prtest::ExpectNear(middle.endPoint(), PlanlineP(5, 5));
  EXPECT_NEAR(middle.getAzimuth(), 0, 1e-9);

  // Lock end: the end stays and the azimuth (end toward start) is the one set.
  KxDbLine end(PlanlineP(0, 0), PlanlineP(10, 0));
  end.setBlockType(KxDbLine::kBlockEnd);
  // The bearing runs from the fixed end toward the start, so the start swings to about (17.07,
  // -7.07), south-east of (10, 0). Measured the other way the same line would read 315.
  ASSERT_EQ(end.setAzimuth(135), Zcad::eOk);
  prtest::ExpectNear(end.endPoint(), PlanlineP(10, 0));
  EXPECT_NEAR(end.getAzimuth(), 135, 1e-9);
  EXPECT_NEAR(end.getLength(), 10, 1e-9);

  // A round trip for every lock mode and a table of azimuths.
  for (int lock : {0, 1, 2}) {
    // The line from (1, 2) to (4, 6) is flat with a 3-4-5 triangle, so its length must stay
    // exactly 5 through each turn. The values past 180 catch an angle left negative by an
    // arctangent, and 0 catches one that comes back as almost 360.
    for (double az : {0.0, 30.0, 90.0, 181.0, 270.0, 359.0}) {
      KxDbLine l(PlanlineP(1, 2), PlanlineP(4, 6));
      l.setBlockType(lock);
      l.setAzimuth(az);
      EXPECT_NEAR(l.getAzimuth(), az, 1e-9) << lock;
      EXPECT_NEAR(l.getLength(), 5.0, 1e-9);
    }
  }
  // Other lock modes: nothing.
  KxDbLine other(PlanlineP(0, 0), PlanlineP(10, 0));
  other.setBlockType(9);
  other.setAzimuth(45);
  EXPECT_EQ(other.endPoint(), PlanlineP(10, 0));
}

// Lock 0 grows the line evenly about its midpoint: 5 - 10 and 5 + 10 give -5 and 15. Lock 1 moves
// the end only, and lock 2 the start only: 10 - 20 gives -10. A negative length is accepted and
// puts the moving point on the other side of the fixed one.
TEST_F(PlanLineTest, SetLengthKeepsTheLockedPoint) {
  struct Case {
    int lock;
    double length;
    ZcGePoint3d start, end;
  } cases[] = {{0, 20, PlanlineP(-5, 0), PlanlineP(15, 0)},
               {1, 20, PlanlineP(0, 0), PlanlineP(20, 0)},
               {2, 20, PlanlineP(-10, 0), PlanlineP(10, 0)},
               {1, -5, PlanlineP(0, 0), PlanlineP(-5, 0)},  // turned over
               {4, 20, PlanlineP(0, 0), PlanlineP(10, 0)}};
  for (const Case& c : cases) {
    KxDbLine line(PlanlineP(0, 0), PlanlineP(10, 0));
    line.setBlockType(c.lock);
    // The row with lock 4 also expects eOk although neither point moves, so the status does not
    // tell a caller whether the length was applied.
    ASSERT_EQ(line.setLength(c.length), Zcad::eOk);
    prtest::ExpectNear(line.startPoint(), c.start);
    prtest::ExpectNear(line.endPoint(), c.end);
  }
  // Coincident points give no direction to lengthen along, so the line stays a point.
  KxDbLine point(PlanlineP(2, 2), PlanlineP(2, 2));
  point.setLength(5);
  EXPECT_EQ(point.endPoint(), PlanlineP(2, 2));
  // The length here is 5 in 3D, not the 3 seen in plan. Doubling it to 10 scales both x and z,
  // which gives (6, 0, 8).
  KxDbLine sloped(PlanlineP(0, 0, 0), PlanlineP(3, 0, 4));  // along the 3D direction
  sloped.setLength(10);
  prtest::ExpectNear(sloped.endPoint(), PlanlineP(6, 0, 8));
}

TEST_F(PlanLineTest, SegmentsOfThreeDPolylinesAndOtherSources) {
  KxDb3dPolyline pl;
  pl.addVertexAt(0, PlanlineP(0, 0, 1), 0);
  pl.addVertexAt(1, PlanlineP(10, 0, 2), 0.5);
  pl.addVertexAt(2, PlanlineP(10, 10, 3), 0);
  pl.addVertexAt(3, PlanlineP(0, 10, 4), 0);
  KxDbLine line;
  // Four vertices in an open polyline make segments 0 to 2. Index 3 would need the way back to the
  // first vertex, which exists only once the polyline is closed; index 4 stays out of range even
  // then.
  for (int index : {-1, 3, 4}) EXPECT_EQ(line.setLine(&pl, index), Zcad::eInvalidIndex) << index;
  ASSERT_EQ(line.setLine(&pl, 2), Zcad::eOk);
  EXPECT_EQ(line.startPoint(), PlanlineP(10, 10, 3));
  EXPECT_EQ(line.endPoint(), PlanlineP(0, 10, 4));
  pl.setClosed(1);
  ASSERT_EQ(line.setLine(&pl, 3), Zcad::eOk);  // the closing segment
  EXPECT_EQ(line.startPoint(), PlanlineP(0, 10, 4));
  EXPECT_EQ(line.endPoint(), PlanlineP(0, 0, 1));
  EXPECT_EQ(line.setLine(&pl, 4), Zcad::eInvalidIndex);

  ZcDbLine host(PlanlineP(1, 2, 3), PlanlineP(4, 5, 6));
  // A polyline has to come with a segment index and a host line without one. Either mismatch is
  // eNotApplicable, as is a null source, whereas a bad index on a polyline is eInvalidIndex.
  EXPECT_EQ(line.setLine(&pl), Zcad::eNotApplicable);
  EXPECT_EQ(line.setLine(&host, 0), Zcad::eNotApplicable);
  ASSERT_EQ(line.setLine(&host), Zcad::eOk);
  EXPECT_EQ(line.endPoint(), PlanlineP(4, 5, 6));
  EXPECT_EQ(line.setLine(nullptr), Zcad::eNotApplicable);

  KxDbLine other(PlanlineP(7, 7), PlanlineP(8, 8));
  ASSERT_EQ(line.setEntity(&other), Zcad::eOk);
  EXPECT_EQ(line.startPoint(), PlanlineP(7, 7));
  ASSERT_EQ(line.setEntity(&pl), Zcad::eOk);  // the first segment
  EXPECT_EQ(line.startPoint(), PlanlineP(0, 0, 1));
  EXPECT_EQ(line.endPoint(), PlanlineP(10, 0, 2));
  KxDb3dPolyline lone;  // no first segment: the segment's own refusal
  // setEntity() takes segment 0 of a polyline, and one vertex does not make a segment. The refusal
  // must leave the line as it was, still on the first segment of pl.
  lone.addVertexAt(0, PlanlineP(5, 5, 5), 0);
  EXPECT_EQ(line.setEntity(&lone), Zcad::eInvalidIndex);
  EXPECT_EQ(line.startPoint(), PlanlineP(0, 0, 1));
  ZcDbArc arc(PlanlineP(0, 0), 1, 0, 1);
  EXPECT_EQ(line.setEntity(&arc), Zcad::eNotApplicable);
  EXPECT_EQ(line.setEntity(&host), Zcad::eOk);
}

// A line's parameter is its distance from the start, running from 0 to the length. That is why t *
// l can be passed below both as a parameter and as a distance, and why the end parameter is
// compared with distanceTo().
TEST_F(PlanLineTest, CurveQueriesAreTheHostLines) {
  const ZcGePoint3d ends[][2] = {{PlanlineP(0, 0), PlanlineP(10, 0)}, {PlanlineP(1, 2, 3), PlanlineP(-4, 7, 9)}, {PlanlineP(5, 5), PlanlineP(5, -20)}};
  for (const auto& e : ends) {
    KxDbLine line(e[0], e[1]);
    ZcDbLine host(e[0], e[1]);
    const double l = e[0].distanceTo(e[1]);
    // Starting from -1 makes the check for 0 prove that getStartParam() wrote its result.
    double a = -1, b = 0;
    ASSERT_EQ(line.getStartParam(a), Zcad::eOk);
    EXPECT_EQ(a, 0.0);
    ASSERT_EQ(line.getEndParam(a), Zcad::eOk);
    host.getEndParam(b);
    EXPECT_NEAR(a, b, 1e-12);
    EXPECT_NEAR(a, l, 1e-12);
    // The queries are chained: the point gives a distance and a parameter, that parameter gives a
    // distance again, and that distance a parameter and a point. An inverse pair that disagrees
    // therefore shows up in a later step.
    for (double t : {0.0, 0.3, 1.0}) {
      ZcGePoint3d p, q;
      ASSERT_EQ(line.getPointAtParam(t * l, p), Zcad::eOk);
      host.getPointAtParam(t * l, q);
      prtest::ExpectNear(p, q);
      prtest::ExpectNear(p, e[0] + (e[1] - e[0]) * t);  // a second method: the affine point
      double d = 0, param = 0;
      line.getDistAtPoint(p, d);
      EXPECT_NEAR(d, t * l, 1e-9);
      line.getParamAtPoint(p, param);
      EXPECT_NEAR(param, t * l, 1e-9);
      line.getDistAtParam(param, d);
      EXPECT_NEAR(d, t * l, 1e-9);
      line.getParamAtDist(d, param);
      EXPECT_NEAR(param, t * l, 1e-9);
      line.getPointAtDist(d, q);
      prtest::ExpectNear(p, q);
      ZcGeVector3d v1, v2;
      line.getFirstDeriv(param, v1);
      host.getFirstDeriv(param, v2);
      EXPECT_TRUE(v1.isEqualTo(v2));
      line.getFirstDeriv(p, v1);
      EXPECT_TRUE(v1.isEqualTo(v2));
      line.getSecondDeriv(param, v1);
      EXPECT_TRUE(v1.isZeroLength());
    }
    // Both probes lie beyond the ends, where the extend flag matters. For the line from (0, 0) to
    // (10, 0), the probe (30, 30) maps to (10, 0) without extension and to (30, 0) with it.
    for (const ZcGePoint3d& probe : {PlanlineP(30, 30), PlanlineP(-20, 1, 4)}) {
      for (bool extend : {false, true}) {
        ZcGePoint3d p, q;
        line.getClosestPointTo(probe, p, extend);
        host.getClosestPointTo(probe, q, extend);
        prtest::ExpectNear(p, q);
      }
    }
    ZcDbExtents e1, e2;
    line.getGeomExtents(e1);
    host.getGeomExtents(e2);
    prtest::ExpectNear(e1.minPoint(), e2.minPoint());
    prtest::ExpectNear(e1.maxPoint(), e2.maxPoint());
    ZcGePoint3dArray s1, s2;
    ZcDbIntArray g1, g2;
    line.getOsnapPoints(ZcDb::kOsModeMid, 0, PlanlineP(0, 0), PlanlineP(0, 0), ZcGeMatrix3d::kIdentity, s1, g1);
    host.getOsnapPoints(ZcDb::kOsModeMid, 0, PlanlineP(0, 0), PlanlineP(0, 0), ZcGeMatrix3d::kIdentity, s2, g2);
    ASSERT_EQ(s1.length(), 1);
    prtest::ExpectNear(s1[0], s2[0]);
    // The number of crossings differs by case, so it is compared with the host's and not fixed.
    // The first line lies at y = 0, parallel to this one at y = 1, and has none; the vertical
    // third line is crossed at (5, 1).
    ZcDbLine cross(PlanlineP(-50, 1), PlanlineP(50, 1));
    ZcGePoint3dArray i1, i2;
    line.intersectWith(&cross, ZcDb::kExtendBoth, i1);
    host.intersectWith(&cross, ZcDb::kExtendBoth, i2);
    ASSERT_EQ(i1.length(), i2.length());
    for (int i = 0; i < i1.length(); ++i) prtest::ExpectNear(i1[i], i2[i]);
    EXPECT_TRUE(line.isPlanar());
    EXPECT_FALSE(line.isClosed());
    ZcDbSpline* spline = nullptr;
    EXPECT_EQ(line.getSpline(spline), Zcad::eNotApplicable);
    EXPECT_EQ(spline, nullptr);
  }
}

TEST_F(PlanLineTest, PlanElementsIntersectAsCurvesNotAsTheirArrows) {
  // The arc class has to be registered before the first KxDbArc is built, since the fixture does
  // not cover it.
  KxDbArc::rxInit();
  zcrxBuildClassHierarchy();
  // A line through the arrow at the middle of the quarter arc and on through
  // the centre meets the arc once, at the arc's middle (r = 10).
  KxDbArc arc(PlanlineP(10, 0), PlanlineP(0, 0), PlanlineP(0, 10), 0);
  // The line also passes the full circle's far side at about (-7.07, -7.07). The quarter arc does
  // not reach there, and kOnBothOperands adds no extension, so one point remains.
  KxDbLine line(PlanlineP(-20, -20), PlanlineP(20, 20));
  const ZcGePoint3d middle(5 * std::sqrt(2.0), 5 * std::sqrt(2.0), 0);
  // Each order goes through the other class's intersectWith(), so both implementations have to
  // treat their partner as a plain curve. An arrow counted as geometry would add points to the
  // result.
  for (int order = 0; order < 2; ++order) {
    ZcGePoint3dArray points;
    if (order == 0)
      ASSERT_EQ(line.intersectWith(&arc, ZcDb::kOnBothOperands, points), Zcad::eOk);
    else
      ASSERT_EQ(arc.intersectWith(&line, ZcDb::kOnBothOperands, points), Zcad::eOk);
    ASSERT_EQ(points.length(), 1) << order;
    prtest::ExpectNear(points[0], middle);
  }
  // A host line against the plan line: one crossing, the arrow ignored.
  ZcDbLine host(PlanlineP(1, -5), PlanlineP(1, 5));
  KxDbLine flat(PlanlineP(0, 0), PlanlineP(2, 0));
  ZcGePoint3dArray crossing;
  ASSERT_EQ(host.intersectWith(&flat, ZcDb::kOnBothOperands, crossing), Zcad::eOk);
  ASSERT_EQ(crossing.length(), 1);
  prtest::ExpectNear(crossing[0], PlanlineP(1, 0));
  // getZcGeCurve() hands over a new curve that the caller deletes. Its end points show that it
  // follows the arc itself from (10, 0) to (0, 10).
  ZcGeCurve3d* ge = nullptr;
  ASSERT_EQ(arc.getZcGeCurve(ge), Zcad::eOk);
  ASSERT_NE(ge, nullptr);
  ZcGePoint3d s, e;
  ge->hasStartPoint(s);
  ge->hasEndPoint(e);
  prtest::ExpectNear(s, PlanlineP(10, 0));
  prtest::ExpectNear(e, PlanlineP(0, 10));
  delete ge;
}

TEST_F(PlanLineTest, ATangentFollowedByACurveJoinsSmoothly) {
  KxDbArc::rxInit();
  zcrxBuildClassHierarchy();
  // Tangent east to (100,0), then a counter-clockwise curve of radius 50.
  KxDbLine tangent(PlanlineP(0, 0), PlanlineP(100, 0));
  KxDbArc curve(PlanlineP(100, 0), PlanlineP(100, 50), PlanlineP(150, 50), 0);
  // The line answers in degrees and the arc's startAzimuth() in radians, hence the conversion in
  // the next check. With 90 here, the arc's start bearing has to come to 270.
  EXPECT_NEAR(tangent.getAzimuth(), 90.0, 1e-12);
  // The curve's start bearing is given against travel: the line's plus 180.
  EXPECT_NEAR(curve.startAzimuth() * 180 / std::numbers::pi, tangent.getAzimuth() + 180.0, 1e-9);
  double param = 0;
  ASSERT_EQ(curve.getParamAtPoint(curve.startPoint(), param), Zcad::eOk);
  ZcGeVector3d along;
  ASSERT_EQ(curve.getFirstDeriv(param, along), Zcad::eOk);
  EXPECT_NEAR(along.normal().x, 1.0, 1e-12);  // the line's direction
  ZcGePoint3d v;
  // The tangent at the arc's start runs along y = 0 and the one at its end along x = 150, so they
  // meet at (150, 0).
  ASSERT_EQ(curve.centerBlockPoint(v), 1);
  prtest::ExpectNear(v, PlanlineP(150, 0));  // the tangents meet on the line's extension
}

// Lock, arrow, number and colour are all moved off their defaults first, so that the checks can
// tell inherited values from fresh ones. An offset inherits lock, arrow and colour, but its number
// goes back to -1.
TEST_F(PlanLineTest, OffsetsSplitsAndExtensions) {
  KxDbLine line(PlanlineP(0, 0), PlanlineP(10, 0));
  line.setBlockType(KxDbLine::kBlockEnd);
  line.setArrowVisibility(0);
  line.setNumber(5);
  line.setColorIndex(2);
  ZcDbVoidPtrArray curves;
  ASSERT_EQ(line.getOffsetCurves(3.0, curves), Zcad::eOk);
  ASSERT_EQ(curves.length(), 1);
  auto* off = KxDbLine::cast(static_cast<ZcRxObject*>(curves[0]));
  ASSERT_NE(off, nullptr);
  ZcDbLine host(PlanlineP(0, 0), PlanlineP(10, 0));
  ZcDbVoidPtrArray hostCurves;
  host.getOffsetCurves(3.0, hostCurves);
  auto* hostOff = ZcDbLine::cast(static_cast<ZcRxObject*>(hostCurves[0]));
  prtest::ExpectNear(off->startPoint(), hostOff->startPoint());
  prtest::ExpectNear(off->endPoint(), hostOff->endPoint());
  // Only the distance is fixed here. The side on which a positive offset falls is whatever the
  // host line gives, which the two comparisons above pin down.
  EXPECT_NEAR(std::fabs(off->startPoint().y), 3.0, 1e-12);
  EXPECT_EQ(off->blockType(), KxDbLine::kBlockEnd);
  EXPECT_EQ(off->arrowVisibility(), 0);
  EXPECT_EQ(off->number(), -1);
  EXPECT_EQ(off->colorIndex(), 2);
  delete off;
  delete hostOff;
  ZcDbVoidPtrArray normalOffsets;
  ASSERT_EQ(line.getOffsetCurvesGivenPlaneNormal(ZcGeVector3d(0, 0, 1), 1.0, normalOffsets), Zcad::eOk);
  ASSERT_EQ(normalOffsets.length(), 1);
  EXPECT_NE(KxDbLine::cast(static_cast<ZcRxObject*>(normalOffsets[0])), nullptr);
  // The array holds bare void pointers, so each result must be cast to the entity type before
  // delete for its destructor to run. The caller owns the curves that the offset and split queries
  // return.
  delete static_cast<ZcDbEntity*>(normalOffsets[0]);

  ZcGeDoubleArray params;
  // The parameter is a distance, so 4.0 cuts the line into pieces of 4 and 6. The point (6, 0)
  // used further down cuts it at 6.
  params.append(4.0);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(line.getSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  auto* first = KxDbLine::cast(static_cast<ZcRxObject*>(pieces[0]));
  auto* second = KxDbLine::cast(static_cast<ZcRxObject*>(pieces[1]));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  prtest::ExpectNear(first->endPoint(), PlanlineP(4, 0));
  prtest::ExpectNear(second->startPoint(), PlanlineP(4, 0));
  EXPECT_NEAR(first->getLength() + second->getLength(), 10.0, 1e-12);
  for (void* p : pieces) delete static_cast<ZcDbEntity*>(p);
  ZcGePoint3dArray at;
  at.append(PlanlineP(6, 0));
  ZcDbVoidPtrArray byPoint;
  ASSERT_EQ(line.getSplitCurves(at, byPoint), Zcad::eOk);
  EXPECT_EQ(byPoint.length(), 2);
  for (void* p : byPoint) delete static_cast<ZcDbEntity*>(p);
  // Split parameters outside the line: the host's refusal passes through.
  ZcGeDoubleArray outside;
  outside.append(50.0);
  ZcDbVoidPtrArray empty, hostEmpty;
  const Zcad::ErrorStatus es = line.getSplitCurves(outside, empty);
  EXPECT_NE(es, Zcad::eOk);
  EXPECT_EQ(es, host.getSplitCurves(outside, hostEmpty));
  EXPECT_EQ(empty.length(), 0);

  // A bare number is the new end parameter, so the end moves to x = 15. With a point, the flag
  // true moves the start instead. A point off the line's own direction is refused and the start
  // stays at (-2, 0).
  ASSERT_EQ(line.extend(15.0), Zcad::eOk);
  prtest::ExpectNear(line.endPoint(), PlanlineP(15, 0));
  ASSERT_EQ(line.extend(true, PlanlineP(-2, 0)), Zcad::eOk);
  prtest::ExpectNear(line.startPoint(), PlanlineP(-2, 0));
  EXPECT_NE(line.extend(true, PlanlineP(-2, 5)), Zcad::eOk);  // off the line's extension
  prtest::ExpectNear(line.startPoint(), PlanlineP(-2, 0));
}

TEST_F(PlanLineTest, CopiesAndTransformations) {
  KxDbLine line(PlanlineP(1, 2, 3), PlanlineP(4, 6, 3));
  line.setBlockType(0);
  line.setNumber(8);
  ZcRxObject* copy = line.clone();
  ASSERT_NE(KxDbLine::cast(copy), nullptr);
  // Comparing the filed bytes covers all the data the line files at once, so a field added to the
  // record is checked here without a new assertion.
  EXPECT_EQ(kxp::testing::filedBytes(*KxDbLine::cast(copy)), kxp::testing::filedBytes(line));
  delete copy;
  ZcDbEntity* moved = nullptr;
  ASSERT_EQ(line.getTransformedCopy(ZcGeMatrix3d::scaling(2.0), moved), Zcad::eOk);
  auto* m = KxDbLine::cast(moved);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->startPoint(), PlanlineP(2, 4, 6));
  // A transformed copy keeps the number, unlike an offset curve, which gets -1.
  EXPECT_EQ(m->number(), 8);
  delete moved;
  ASSERT_EQ(line.transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(1, 1, 1))), Zcad::eOk);
  EXPECT_EQ(line.endPoint(), PlanlineP(5, 7, 4));
}

// Anything that is not a lightweight polyline, null cast included, yields an empty list. The size
// assertions in the drawing test then fail cleanly before a vertex is indexed.
std::vector<ZcGePoint3d> PlanlineVertices(ZcDbEntity* e) {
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

TEST_F(PlanLineTest, DrawsTheLineAndAnArrowAtItsMiddle) {
  KxDbLine line(PlanlineP(0, 0), PlanlineP(0, 100));
  KxGiWorldDraw draw;
  draw.setRegenType(kZcGiStandardDisplay);
  ASSERT_TRUE(line.worldDraw(&draw));
  ZcDbVoidPtrArray ents;
  draw.entityArray(ents);
  ASSERT_EQ(ents.length(), 2);
  const std::vector<ZcGePoint3d> drawn = PlanlineVertices(static_cast<ZcDbEntity*>(ents[0]));
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1], PlanlineP(0, 100));
  // Tip 4.25 past the middle toward the end, base 8.5 behind it, 2.4 wide.
  const std::vector<ZcGePoint3d> arrow = PlanlineVertices(static_cast<ZcDbEntity*>(ents[1]));
  ASSERT_GE(arrow.size(), 3u);
  // The line is 100 long and heads north, so its middle is at y = 50. The tip lies at 50 + 4.25 =
  // 54.25, the base at 54.25 - 8.5 = 45.75, and half the width of 2.4 puts the base corners at x =
  // -1.2 and 1.2.
  prtest::ExpectNear(arrow[0], PlanlineP(0, 54.25));
  prtest::ExpectNear(arrow[1], PlanlineP(-1.2, 45.75));
  prtest::ExpectNear(arrow[2], PlanlineP(1.2, 45.75));
  for (void* e : ents) delete static_cast<ZcDbEntity*>(e);

  // Two separate reasons suppress the arrow. The first line has its arrow switched on but no
  // length, hence no direction to point in; the second has a length but its arrow switched off.
  for (auto* quiet : {new KxDbLine(PlanlineP(1, 1), PlanlineP(1, 1)), new KxDbLine(PlanlineP(0, 0), PlanlineP(5, 0))}) {
    quiet->setArrowVisibility(quiet->getLength() > 0 ? 0 : 1);
    KxGiWorldDraw plain;
    plain.setRegenType(kZcGiStandardDisplay);
    EXPECT_TRUE(quiet->worldDraw(&plain));
    EXPECT_EQ(plain.entityCount(), 1);  // the line alone
    ZcDbVoidPtrArray rest;
    plain.entityArray(rest);
    for (void* e : rest) delete static_cast<ZcDbEntity*>(e);
    delete quiet;
  }
  KxGiWorldDraw extents;
  // The extents pass draws nothing and returns false, which keeps the arrow out of the line's
  // extents.
  extents.setRegenType(kZcGiForExtents);
  EXPECT_FALSE(line.worldDraw(&extents));
  EXPECT_EQ(extents.entityCount(), 0);

  ZcDbVoidPtrArray parts;
  // Exploding yields the same two parts as drawing, the line and its arrow, and they belong to the
  // caller.
  ASSERT_EQ(line.explode(parts), Zcad::eOk);
  EXPECT_EQ(parts.length(), 2);
  for (void* e : parts) delete static_cast<ZcDbEntity*>(e);
}

TEST_F(PlanLineTest, ModelsAndListing) {
  prtest::OpenDrawing();
  KxDbLine line(PlanlineP(0, 0, 2), PlanlineP(30, 40, 5));
  line.setColorIndex(4);
  ZcDbVoidPtrArray models;
  ASSERT_TRUE(line.model2d(models));
  ASSERT_EQ(models.length(), 1);
  auto* plan = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(models[0]));
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->numVerts(), 2u);
  // The ends are at z 2 and 5, but the plan model is flattened to elevation 0. Only the 3D model
  // below is a spatial polyline.
  EXPECT_EQ(plan->elevation(), 0.0);
  EXPECT_EQ(plan->colorIndex(), 4);
  delete plan;
  // The array still holds the pointer to the plan model just deleted. Emptying it makes models[0]
  // the 3D model in the next step.
  models.removeAll();
  ASSERT_TRUE(line.model3d(models));
  auto* spatial = ZcDb3dPolyline::cast(static_cast<ZcDbEntity*>(models[0]));
  ASSERT_NE(spatial, nullptr);
  EXPECT_EQ(spatial->numVertices(), 2);
  EXPECT_EQ(spatial->linetypeId(), zcdbHostApplicationServices()->workingDatabase()->continuousLinetype());
  delete spatial;

  std::wstring text;
  // The sink writes into the local string by reference, so the previous sink must be put back
  // before that string goes out of scope.
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { text += t; });
  line.setBlockType(KxDbLine::kBlockEnd);
  line.list();
  kxp::SetCommandLineSink(previous);
  // The length is the 3D one: sqrt(900 + 1600 + 9) = 50.0899. From start to end the azimuth is
  // 36.8699, and the end lock turns it round by 180 to 216.8699.
  const std::wstring expectations[] = {
      L"\n\tНачальная точка:\t\t 0.0000,\t0.0000,\t2.0000",
      L"\n\tДлина:          \t\t 50.0899",
      L"\n\tАзимут:         \t\t 216.8699",
      L"\n Показывать направления отрезка      ДА",
      L"\n\n        БЛОКИРОВКА :\n Конечная точка ",
  };
  for (const std::wstring& e : expectations)
    EXPECT_NE(text.find(e), std::wstring::npos) << std::string(e.begin(), e.end());
  prtest::CloseDrawings();
}

TEST_F(PlanLineTest, DwgRecordLayoutVersionsAndCorruption) {
  KxDbLine line(PlanlineP(1, 2, 3), PlanlineP(4, 5, 6));
  line.setBlockType(2);
  line.setArrowVisibility(0);
  line.setNumber(42);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(line);
  kxp::MemoryDwgFiler expected;
  // The qualified call bypasses the line's own override and writes only the base entity's part.
  // The writes that follow spell out the line's record in its filing order: version 1, arrow flag,
  // lock, start, end, number. Changing a type or the order breaks reading of drawings already
  // saved.
  line.ZcDbEntity::dwgOutFields(&expected);
  expected.writeUInt32(1);
  expected.writeBoolean(0);
  expected.writeUInt8(2);
  expected.writePoint3d(PlanlineP(1, 2, 3));
  expected.writePoint3d(PlanlineP(4, 5, 6));
  expected.writeInt32(42);
  EXPECT_EQ(bytes, expected.buffer());
  KxDbLine back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  kxp::MemoryDwgFiler base;
  line.ZcDbEntity::dwgOutFields(&base);
  for (std::uint8_t version : {2, 0}) {
    std::vector<std::uint8_t> other = bytes;
    // The first byte after the base part belongs to the version number. Both a newer and an older
    // value must give eMakeMeProxy before any of the line's own fields is touched, so the probe
    // keeps its points.
    other[base.buffer().size()] = version;
    KxDbLine probe(PlanlineP(9, 9), PlanlineP(8, 8));
    EXPECT_EQ(kxp::testing::readBytesInto(probe, other), Zcad::eMakeMeProxy);
    EXPECT_EQ(probe.startPoint(), PlanlineP(9, 9));
  }
  // A record cut short fails; the rows read before the cut stay read.
  const std::size_t startEnd = base.buffer().size() + 4 + 4 + 1 + 24;
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    KxDbLine reader(PlanlineP(9, 9), PlanlineP(8, 8));
    EXPECT_NE(kxp::testing::readBytesInto(reader, bytes, len), Zcad::eOk) << len;
    // Up to this length none of the line's own data is present, so the start point must be
    // untouched.
    if (len <= base.buffer().size()) EXPECT_EQ(reader.startPoint(), PlanlineP(9, 9)) << len;
    if (len >= startEnd) {
      EXPECT_EQ(reader.startPoint(), PlanlineP(1, 2, 3)) << len;
      EXPECT_EQ(reader.arrowVisibility(), 0) << len;
      EXPECT_EQ(reader.blockType(), 2) << len;
    }
  }
  // A fixed seed with wrapping unsigned arithmetic gives the same damage on every run, so a
  // failing round can be reproduced.
  std::uint32_t seed = 2468u;
  int read = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      // Each round alters one to four bytes. The mask lies between 1 and 255 and is never 0, so a
      // single flip does change its byte.
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbLine reader;
    // Damaged bytes can still form a readable record with arbitrary coordinates and lock. Such a
    // line is then measured, resized and drawn without checking the results; the point is that
    // none of these calls breaks down on it.
    if (kxp::testing::readBytesInto(reader, bad) == Zcad::eOk) {
      ++read;
      (void)reader.getAzimuth();
      reader.setLength(3.0);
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
  // Both outcomes must occur, otherwise the loop would have exercised only one of the two
  // branches.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(PlanLineTest, ClassRegistrationAndIdentity) {
  ZcRxClass* cls = KxDbLine::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbCurve::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDBLINE");
  int dwg = 0, maint = 0;
  cls->getClassVersion(dwg, maint);
  EXPECT_EQ(dwg, 33);
  EXPECT_EQ(maint, 4);
  EXPECT_EQ(cls->proxyFlags(), 3071);
  EXPECT_STREQ(cls->appName(),
               L"\"KxPrimitives\t\t\t\t\t\t|Product Desc:     Базовый примитив - Тангенс\t\t\t\t\t\t"
               L"|Company:          KX Software\t\t\t\t\t\t|WEB Address:      www.kxsoft.example\"");
  // The object is made through the class descriptor alone, without naming its type, and the cast
  // shows that the descriptor builds a real KxDbLine. The caller owns it and deletes it at the
  // end.
  ZcRxObject* made = cls->create();
  auto* line = KxDbLine::cast(made);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->typeString(), CString(L"Прямая плана"));
  EXPECT_EQ(line->entityType(), KxSt::kEntityPlanLine);
  GUID id{};
  ASSERT_EQ(line->getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x0E19FC96u);
  EXPECT_EQ(id.Data4[0], 0x94);
  delete made;
}

}  // namespace
