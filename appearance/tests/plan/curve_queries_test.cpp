// Segment counts and descriptions, elevations, stations and station/offset
// conversion on curves of every class, against analytic answers.
#include "AppearanceTestSupport.h"

#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStNoValue.h>

#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <ge/Vector3d.h>
#include <rx/ZcRxClass.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace {

// Checks the free functions that answer plan questions about a curve: its segments, elevations,
// stations with directions, and the conversion between a point and a station with offset. Small
// builders make curves whose lengths can be worked out by hand, and the tests compare the answers
// with those numbers. Stations run along the plan projection, so several curves rise to make a 3D
// length stand out as a different number. Most of the functions return 1 or 0 and hand their
// values back through reference arguments. The tests therefore preset those arguments, and assert
// the return value before reading them in most places.
constexpr double kEps = 1e-7;

class CurveQueries : public sttest::ModuleFixture {};

// (0,0) -> (10,0) straight, (10,0) -> (20,0) a half circle below the chord
// (bulge 1, centre (15,0), radius 5), (20,0) -> (20,10) straight.
std::unique_ptr<ZcDbPolyline> bulgedPolyline(bool closed) {
  auto pl = std::make_unique<ZcDbPolyline>();
  pl->addVertexAt(0, ZcGePoint2d(0, 0));
  // The bulge is the tangent of a quarter of the arc's included angle and belongs to the segment
  // that starts at this vertex. Here 4 * atan(1) = pi, a half circle of length 5 * pi, about
  // 15.708. A positive bulge runs counter-clockwise, which is why the arc dips below the chord.
  pl->addVertexAt(1, ZcGePoint2d(10, 0), 1.0);
  pl->addVertexAt(2, ZcGePoint2d(20, 0));
  pl->addVertexAt(3, ZcGePoint2d(20, 10));
  // Closing adds a fourth segment from (20,10) back to (0,0), of length sqrt(400 + 100), about
  // 22.36, without adding a vertex.
  pl->setClosed(closed);
  return pl;
}

// The same plan geometry with an elevation per vertex.
std::unique_ptr<KxDb3dPolyline> ownPolyline() {
  auto pl = std::make_unique<KxDb3dPolyline>();
  // Each vertex is 10 higher than the one before, so an elevation read back tells which vertex it
  // came from: 110 is vertex 1 and 120 is vertex 2.
  pl->addVertexAt(0, ZcGePoint3d(0, 0, 100));
  pl->addVertexAt(1, ZcGePoint3d(10, 0, 110), 1.0);
  pl->addVertexAt(2, ZcGePoint3d(20, 0, 120));
  pl->addVertexAt(3, ZcGePoint3d(20, 10, 130));
  return pl;
}

// The legs have plan lengths 60 and 80, and the closing leg back to the origin is 100, so the plan
// length is 140 open and 240 closed. The first two legs rise by 6 and 8, which makes their 3D
// lengths slightly longer. The type chooses between straight legs and a fitted spline through the
// same points.
std::unique_ptr<ZcDb3dPolyline> risingPolyline(ZcDb::Poly3dType type, bool closed) {
  ZcGePoint3dArray pts;
  pts.append(ZcGePoint3d(0, 0, 0));
  pts.append(ZcGePoint3d(60, 0, 6));
  pts.append(ZcGePoint3d(60, 80, 14));
  return std::make_unique<ZcDb3dPolyline>(type, pts, closed);
}

// Results of one segment query. The numbers start at -1, which differs from the results 0 and 1
// and from the kinds and stations expected below, so a value the query failed to write shows up in
// the checks.
struct Segment {
  int result = -1;
  int kind = -1;
  ZcGeLineSeg2d line;
  ZcGeCircArc2d arc;
  double s0 = -1, s1 = -1, z0 = -1, z1 = -1;
};

// Starts from a fresh Segment on each call, so nothing from an earlier query can satisfy a later
// check.
Segment describe(ZcDbCurve* c, double param) {
  Segment s;
  s.result = kxgeGetCurveSegType(c, param, s.kind, s.line, s.arc, s.s0, s.s1, s.z0, s.z1);
  return s;
}

TEST_F(CurveQueries, SegmentCountsOfEveryClass) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0));
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 10, 0, std::numbers::pi / 2);
  KxDbLine ownLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  KxDbArc ownArc(ZcGePoint3d(0, 0, 0), 5, 0, 1, 0);
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 3);
  auto open = bulgedPolyline(false), closed = bulgedPolyline(true);
  auto own = ownPolyline();
  auto simple = risingPolyline(ZcDb::k3dSimplePoly, false);
  auto simpleClosed = risingPolyline(ZcDb::k3dSimplePoly, true);
  auto fitted = risingPolyline(ZcDb::k3dCubicSplinePoly, false);

  struct Case {
    const char* what;
    ZcDbCurve* curve;
    // In each row the segments equal the straight ones plus the arcs. Circles, fitted polylines
    // and null have no segments in this sense and give zero for the three counts.
    int segments, tangents, arcs;
  } cases[] = {
      {"host line", &line, 1, 1, 0},
      {"host arc", &arc, 1, 0, 1},
      {"own line", &ownLine, 1, 1, 0},
      {"own arc", &ownArc, 1, 0, 1},
      {"circle", &circle, 0, 0, 0},
      {"open polyline", open.get(), 3, 2, 1},
      {"closed polyline", closed.get(), 4, 3, 1},
      {"own 3D polyline", own.get(), 3, 2, 1},
      {"simple 3D polyline", simple.get(), 2, 2, 0},
      {"closed simple 3D polyline", simpleClosed.get(), 3, 3, 0},
      {"fitted 3D polyline", fitted.get(), 0, 0, 0},
      {"null", nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The counters start at -1 so that the rows expecting 0 prove the function writes them, for
    // null as well. The call without pointers must give the same total.
    int t = -1, a = -1;
    EXPECT_EQ(kxgeGetCurveSegCount(c.curve), c.segments) << c.what;
    EXPECT_EQ(kxgeGetCurveSegCount(c.curve, &t, &a), c.segments) << c.what;
    EXPECT_EQ(t, c.tangents) << c.what;
    EXPECT_EQ(a, c.arcs) << c.what;
  }
}

TEST_F(CurveQueries, SegmentsOfLinesAndArcs) {
  // The plan legs 3 and 4 give a length of 5, while the rise of 4 would make the 3D length
  // sqrt(41), about 6.4. The parameter 0.3 does not cut the line: the whole segment is described.
  ZcDbLine line(ZcGePoint3d(1, 1, 5), ZcGePoint3d(4, 5, 9));
  Segment s = describe(&line, 0.3);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 0);
  EXPECT_TRUE(s.line.startPoint().isEqualTo(ZcGePoint2d(1, 1)));
  EXPECT_TRUE(s.line.endPoint().isEqualTo(ZcGePoint2d(4, 5)));
  EXPECT_DOUBLE_EQ(s.s0, 0.0);
  EXPECT_NEAR(s.s1, 5.0, kEps);  // plan length, not the 3D one
  EXPECT_DOUBLE_EQ(s.z0, 5.0);
  EXPECT_DOUBLE_EQ(s.z1, 9.0);

  ZcDbArc arc(ZcGePoint3d(2, 3, 7), 10, std::numbers::pi / 6, std::numbers::pi / 2);
  s = describe(&arc, 1.0);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 1);
  EXPECT_TRUE(s.arc.center().isEqualTo(ZcGePoint2d(2, 3)));
  EXPECT_NEAR(s.arc.radius(), 10.0, kEps);
  // The sweep is pi/2 - pi/6 = pi/3, so the length is about 10.47. Taking the difference leaves
  // open where the stations of the arc begin.
  EXPECT_NEAR(s.s1 - s.s0, 10.0 * std::numbers::pi / 3, 1e-9);
  EXPECT_DOUBLE_EQ(s.z0, 7.0);
  EXPECT_DOUBLE_EQ(s.z1, 7.0);

  // A clockwise own arc of the same circle has the same plan length.
  KxDbArc own(ZcGePoint3d(0, 0, 1), 4, 0, std::numbers::pi / 2, 1);
  s = describe(&own, 0.0);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 1);
  // The expected length comes from the returned arc itself and not from a fixed number. It holds
  // when the station starts at zero and the returned angles increase from start to end, although
  // the source arc runs clockwise.
  EXPECT_NEAR(s.s1, s.arc.radius() * (s.arc.endAng() - s.arc.startAng()), 1e-9);
}

TEST_F(CurveQueries, SegmentsOfPolylines) {
  // The whole part of the parameter is the segment index. Four vertices give segments 0 to 2 here,
  // so 3.0 would be index 3 and has to be drawn back to 2.
  auto open = bulgedPolyline(false);
  // The end parameter belongs to the last segment.
  Segment s = describe(open.get(), 3.0);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 0);
  EXPECT_TRUE(s.line.startPoint().isEqualTo(ZcGePoint2d(20, 0)));
  EXPECT_TRUE(s.line.endPoint().isEqualTo(ZcGePoint2d(20, 10)));
  // The straight 10 and the half circle 5 * pi come before the last segment, so it starts at about
  // 25.708 and ends 10 further on.
  EXPECT_NEAR(s.s0, 10 + 5 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(s.s1, 20 + 5 * std::numbers::pi, 1e-9);

  // 1.5 truncates to index 1, the half circle. The fraction has no effect, and the stations are
  // those of the segment's two ends.
  s = describe(open.get(), 1.5);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 1);
  EXPECT_TRUE(s.arc.center().isEqualTo(ZcGePoint2d(15, 0)));
  EXPECT_NEAR(s.s0, 10, 1e-9);
  EXPECT_NEAR(s.s1, 10 + 5 * std::numbers::pi, 1e-9);
  // The arc goes below the chord.
  EXPECT_TRUE(s.arc.evalPoint(s.arc.paramOf(ZcGePoint2d(15, -5))).isEqualTo(ZcGePoint2d(15, -5)));

  // An index with no segment is described as an empty segment: no geometry,
  // the elevations still filled (the polyline's elevation).
  open->setElevation(-3.0);
  // These truncate to the indices 4, -1 and 7, none of which is a segment of the open polyline.
  // The result is still 1, so a caller must look at the kind before using the line or the arc.
  for (const double param : {4.0, -1.5, 7.25}) {
    s = describe(open.get(), param);
    EXPECT_EQ(s.result, 1) << param;
    EXPECT_EQ(s.kind, static_cast<int>(ZcDbPolyline::kEmpty)) << param;
    EXPECT_EQ(s.z0, -3.0) << param;
    EXPECT_EQ(s.z1, -3.0) << param;
  }
  // A parameter beyond the range of an index is not described.
  EXPECT_EQ(describe(open.get(), 1e300).result, 0);
  // Puts the elevation back after the empty-segment checks. The remaining checks in this test on
  // this polyline look at plan geometry.
  open->setElevation(0.0);
  // The parameter is truncated towards zero: just before the start is the
  // first segment.
  s = describe(open.get(), -0.5);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 0);
  EXPECT_TRUE(s.line.startPoint().isEqualTo(ZcGePoint2d(0, 0)));
  EXPECT_NEAR(s.s0, 0, 1e-9);
  // The closing segment of a closed polyline.
  auto closed = bulgedPolyline(true);
  // Index 3 exists because the polyline is closed; on the open one the same index is past the last
  // segment.
  s = describe(closed.get(), 3.5);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 0);
  EXPECT_TRUE(s.line.endPoint().isEqualTo(ZcGePoint2d(0, 0)));
  EXPECT_NEAR(s.s1 - s.s0, std::sqrt(500.0), 1e-9);

  // Own 3D polyline: the elevations at the segment's stations.
  auto own = ownPolyline();
  // The elevations are those of the segment's ends, vertices 1 and 2, and not of the point at
  // parameter 1.2.
  s = describe(own.get(), 1.2);
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 1);
  EXPECT_NEAR(s.z0, 110, 1e-9);
  EXPECT_NEAR(s.z1, 120, 1e-9);
  EXPECT_NEAR(s.s1, 10 + 5 * std::numbers::pi, 1e-9);
}

TEST_F(CurveQueries, SegmentsOfHost3dPolylines) {
  auto simple = risingPolyline(ZcDb::k3dSimplePoly, false);
  Segment s = describe(simple.get(), 2.0);  // the end parameter
  ASSERT_EQ(s.result, 1);
  EXPECT_EQ(s.kind, 0);
  EXPECT_TRUE(s.line.startPoint().isEqualTo(ZcGePoint2d(60, 0)));
  EXPECT_TRUE(s.line.endPoint().isEqualTo(ZcGePoint2d(60, 80)));
  // The first leg is 60 long in plan but about 60.3 in 3D, so a station taken from the 3D length
  // would miss the tolerance.
  EXPECT_NEAR(s.s0, 60, 1e-9);  // plan distances
  EXPECT_NEAR(s.s1, 140, 1e-9);
  EXPECT_DOUBLE_EQ(s.z0, 6);
  EXPECT_DOUBLE_EQ(s.z1, 14);

  auto closed = risingPolyline(ZcDb::k3dSimplePoly, true);
  // The closed polyline has segments 0 to 2 and parameters 0 to 3. The closing leg starts at
  // station 140, is 100 long in plan and comes back down to elevation 0.
  s = describe(closed.get(), 2.5);
  ASSERT_EQ(s.result, 1);
  EXPECT_TRUE(s.line.endPoint().isEqualTo(ZcGePoint2d(0, 0)));
  EXPECT_NEAR(s.s1, 240, 1e-9);
  EXPECT_DOUBLE_EQ(s.z1, 0);
  // The end parameter belongs to the closing segment.
  EXPECT_TRUE(describe(closed.get(), 3.0).line.startPoint().isEqualTo(ZcGePoint2d(60, 80)));
  // An index past the end is refused with 0 here, whereas the plain polyline in the test above
  // answers 1 with an empty segment.
  EXPECT_EQ(describe(closed.get(), 4.0).result, 0);

  auto fitted = risingPolyline(ZcDb::k3dQuadSplinePoly, false);
  EXPECT_EQ(describe(fitted.get(), 0.5).result, 0);
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 3);
  EXPECT_EQ(describe(&circle, 0.5).result, 0);
  EXPECT_EQ(describe(nullptr, 0.5).result, 0);
}

TEST_F(CurveQueries, ElevationSeenFromAbove) {
  auto simple = risingPolyline(ZcDb::k3dSimplePoly, false);
  // The elevation is interpolated along the leg under the point: (30,0) is halfway from 0 to 6,
  // and (60,40) is halfway from 6 to 14.
  EXPECT_NEAR(kxgeGetCurveElevationByPoint2d(simple.get(), ZcGePoint2d(30, 0)), 3.0, 1e-9);
  EXPECT_NEAR(kxgeGetCurveElevationByPoint2d(simple.get(), ZcGePoint2d(60, 40)), 10.0, 1e-9);
  ZcDbLine line(ZcGePoint3d(0, 0, 10), ZcGePoint3d(10, 0, 20));
  EXPECT_NEAR(kxgeGetCurveElevationByPoint2d(&line, ZcGePoint2d(2.5, 0)), 12.5, 1e-9);
  // Without a curve the answer is the no-value constant, which callers must test for before using
  // the number as a height.
  EXPECT_EQ(kxgeGetCurveElevationByPoint2d(nullptr, ZcGePoint2d(0, 0)), KxSt::kNoValue);
}

TEST_F(CurveQueries, StationAndDirectionAtAPoint) {
  // A point beside the curve moves to its foot.
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(30, 40, 50));
  // The line heads along (3,4)/5, so its left normal times 5 is (-4,3). The foot (3,4) is 5 along
  // in plan, while the 3D distance there would be about 7.07 because the line climbs 50 over a
  // plan length of 50.
  ZcGePoint2d p(3 - 4, 4 + 3);  // (3,4) moved 5 to the left
  double station = -1;
  ZcGeVector2d dir;
  // The point is both input and output: the call replaces it with the foot on the curve. It is
  // therefore set anew before each later query that should succeed.
  ASSERT_EQ(kxgeGetCurveStationDirectionByPoint(&line, p, station, dir), 1);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(3, 4)));
  EXPECT_NEAR(station, 5.0, 1e-9);
  EXPECT_TRUE(dir.isCodirectionalTo(ZcGeVector2d(3, 4)));

  // A spline rising along a straight plan line: stations are plan distances.
  ZcGePoint3dArray fit;
  fit.append(ZcGePoint3d(0, 0, 0));
  fit.append(ZcGePoint3d(5, 0, 5));
  fit.append(ZcGePoint3d(10, 0, 10));
  // The end tangents match the 45 degree slope of the fit points, which keeps the spline straight.
  // At x = 4 its own arc length is 4 * sqrt(2), about 5.66, against the plan station 4.
  ZcDbSpline spline(fit, ZcGeVector3d(1, 0, 1), ZcGeVector3d(1, 0, 1));
  p.set(4, 3);
  ASSERT_EQ(kxgeGetCurveStationDirectionByPoint(&spline, p, station, dir), 1);
  EXPECT_NEAR(p.x, 4, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  EXPECT_NEAR(station, 4, 1e-6);

  // Circle: arc length from its start at +X, counter-clockwise.
  ZcDbCircle circle(ZcGePoint3d(5, 5, 3), ZcGeVector3d::kZAxis, 10);
  // This is the top of the circle, a quarter turn from +X. The station is 10 * pi / 2, and
  // counter-clockwise travel heads towards -X there.
  p.set(5, 15);
  ASSERT_EQ(kxgeGetCurveStationDirectionByPoint(&circle, p, station, dir), 1);
  EXPECT_NEAR(station, 10 * std::numbers::pi / 2, 1e-9);
  EXPECT_TRUE(dir.isCodirectionalTo(ZcGeVector2d(-1, 0)));

  // Ellipse of semi-axes 10 and 5: a quarter of its perimeter (Ramanujan).
  ZcDbEllipse ellipse(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(10, 0, 0), 0.5, 0, 2 * std::numbers::pi);
  p.set(0, 5);
  ASSERT_EQ(kxgeGetCurveStationDirectionByPoint(&ellipse, p, station, dir), 1);
  // Ramanujan's formula pi * (3(a + b) - sqrt((3a + b)(a + 3b))) with a = 10 and b = 5 gives about
  // 48.44, and a quarter of it is about 12.11. It is an approximation, so the check allows 1e-3.
  const double perimeter = std::numbers::pi * (3 * 15 - std::sqrt(35.0 * 25.0));
  EXPECT_NEAR(station, perimeter / 4, 1e-3);

  EXPECT_EQ(kxgeGetCurveStationDirectionByPoint(nullptr, p, station, dir), 0);
}

TEST_F(CurveQueries, StationAndDirectionAtAParameter) {
  // Four sides of 10, with a corner at each whole parameter, make the station ten times the
  // parameter.
  ZcDbPolyline square;
  square.addVertexAt(0, ZcGePoint2d(0, 0));
  square.addVertexAt(1, ZcGePoint2d(10, 0));
  square.addVertexAt(2, ZcGePoint2d(10, 10));
  square.addVertexAt(3, ZcGePoint2d(0, 10));
  square.setClosed(true);
  double station = -1;
  ZcGeVector2d dir;
  // The end of a closed curve is the full length, not 0.
  ASSERT_EQ(kxgeGetCurveStationDirectionByParam(&square, 4.0, station, dir), 1);
  EXPECT_NEAR(station, 40, 1e-9);
  // At the end parameter the direction is that of the closing side, coming down from (0,10), and
  // not that of the first side leaving the same corner.
  EXPECT_TRUE(dir.isCodirectionalTo(ZcGeVector2d(0, -1)));
  ASSERT_EQ(kxgeGetCurveStationDirectionByParam(&square, 0.0, station, dir), 1);
  EXPECT_NEAR(station, 0, 1e-9);
  ASSERT_EQ(kxgeGetCurveStationDirectionByParam(&square, 1.5, station, dir), 1);
  EXPECT_NEAR(station, 15, 1e-9);
  EXPECT_TRUE(dir.isCodirectionalTo(ZcGeVector2d(0, 1)));

  // A rising 3D polyline: the plan distance of the point at the parameter.
  auto simple = risingPolyline(ZcDb::k3dSimplePoly, false);
  ASSERT_EQ(kxgeGetCurveStationDirectionByParam(simple.get(), 1.5, station, dir), 1);
  // Parameter 1.5 is the first leg plus half of the second: 60 + 40 = 100 in plan, against about
  // 100.5 in 3D.
  EXPECT_NEAR(station, 100, 1e-9);
  EXPECT_EQ(kxgeGetCurveStationDirectionByParam(nullptr, 1.0, station, dir), 0);
}

// On flat curves the plan station is the host's own arc length: both the
// parameter and the point forms must give it, for every curve class.
TEST_F(CurveQueries, StationsOfFlatCurvesOfEveryKindAreTheirArcLength) {
  ZcGePoint3dArray fit;
  fit.append(ZcGePoint3d(0, 0, 2));
  fit.append(ZcGePoint3d(10, 6, 2));
  fit.append(ZcGePoint3d(20, 0, 2));
  ZcGePoint3dArray verts;
  verts.append(ZcGePoint3d(0, 0, 0));
  verts.append(ZcGePoint3d(10, 0, 0));
  verts.append(ZcGePoint3d(10, 10, 0));
  ZcGeDoubleArray bulges;
  bulges.append(0.0);
  // The bulge 0.5 on the second vertex bends the segment from (10,0) to (10,10) through 4 *
  // atan(0.5), about 1.855 radians. With radius 6.25 its length is about 11.59 where the chord is
  // 10.
  bulges.append(0.5);
  bulges.append(0.0);
  // The host's getDistAtParam supplies the expected stations, so a curve added here must lie at
  // one elevation, or its class must measure that distance in plan. The polyline from ownPolyline
  // climbs from 100 to 130 and relies on the latter.
  std::unique_ptr<ZcDbCurve> curves[] = {
      std::make_unique<ZcDbLine>(ZcGePoint3d(1, 2, 3), ZcGePoint3d(11, -4, 3)),
      std::make_unique<ZcDbArc>(ZcGePoint3d(1, 1, 5), 7, 0.5, 4),
      std::make_unique<ZcDbCircle>(ZcGePoint3d(1, 1, 0), ZcGeVector3d::kZAxis, 7),
      std::make_unique<ZcDbEllipse>(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(6, 8, 0), 0.4, 0, 5),
      std::make_unique<ZcDbSpline>(fit, ZcGeVector3d(1, 1, 0), ZcGeVector3d(1, -1, 0)),
      bulgedPolyline(true),
      std::make_unique<ZcDb2dPolyline>(ZcDb::k2dSimplePoly, verts, 4.0, false, 0.0, 0.0, &bulges),
      std::make_unique<ZcDb3dPolyline>(ZcDb::k3dSimplePoly, verts, true),
      ownPolyline(),
      std::make_unique<KxDbArc>(ZcGePoint3d(0, 0, 0), 10, 0, 2, 1),
  };
  for (const auto& curve : curves) {
    const std::wstring cls = curve->isA()->name();
    double start = 0, end = 0;
    ASSERT_EQ(curve->getStartParam(start), Zcad::eOk) << cls;
    ASSERT_EQ(curve->getEndParam(end), Zcad::eOk) << cls;
    for (int k = 0; k <= 4; ++k) {
      // Samples the start, the three quarter points and the end. On the closed polyline with
      // parameters 0 to 4 these fall exactly on the vertices, where a station or direction could
      // be taken from the wrong neighbour.
      const double param = start + (end - start) * k / 4.0;
      double expected = 0, station = -1;
      ZcGeVector2d dir;
      ASSERT_EQ(curve->getDistAtParam(param, expected), Zcad::eOk) << cls;
      ASSERT_EQ(kxgeGetCurveStationDirectionByParam(curve.get(), param, station, dir), 1) << cls << " " << k;
      EXPECT_NEAR(station, expected, 1e-6) << cls << " " << k;
      if (k == 4) continue;  // the end point of a closed curve is its start
      ZcGePoint3d at;
      ASSERT_EQ(curve->getPointAtParam(param, at), Zcad::eOk);
      ZcGePoint2d p(at.x, at.y);
      ASSERT_EQ(kxgeGetCurveStationDirectionByPoint(curve.get(), p, station, dir), 1) << cls << " " << k;
      EXPECT_NEAR(station, expected, 1e-6) << cls << " " << k;
      ZcGeVector3d deriv;
      ASSERT_EQ(curve->getFirstDeriv(param, deriv), Zcad::eOk);
      const ZcGeVector2d tangent(deriv.x, deriv.y);
      // The angle between two vectors ignores the side but not the sense, so a reversed direction
      // gives pi and fails. At a vertex both answers must come from the same adjoining segment.
      EXPECT_NEAR(dir.angleTo(tangent), 0, 1e-6) << cls << " " << k;
    }
  }
}

// Curves made fresh for each conversion case.
using Maker = std::function<std::unique_ptr<ZcDbCurve>()>;

TEST_F(CurveQueries, StationOffsetWorkedValuesAndRoundTrips) {
  struct Case {
    const char* what;
    Maker make;
    ZcGePoint2d point;
    // Offsets are positive to the right of travel and negative to the left. On the line along +X,
    // (30,-5) is 5 to the right; on the line along +Y, (-2,40) is 2 to the left. The right side of
    // a counter-clockwise arc is the outside, 12 - 10 = 2, and of a clockwise arc the inside, 10 -
    // 8 = 2.
    double station, offset;
  } cases[] = {
      {"host line", [] { return std::make_unique<ZcDbLine>(ZcGePoint3d(0, 0, 4), ZcGePoint3d(100, 0, 9)); },
       ZcGePoint2d(30, -5), 30, 5},
      {"own line", [] { return std::make_unique<KxDbLine>(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 100, 0)); },
       ZcGePoint2d(-2, 40), 40, -2},
      {"host arc", [] { return std::make_unique<ZcDbArc>(ZcGePoint3d(0, 0, 0), 10, 0, std::numbers::pi / 2); },
       ZcGePoint2d(12 * std::cos(std::numbers::pi / 4), 12 * std::sin(std::numbers::pi / 4)), 10 * std::numbers::pi / 4, 2},
      // Clockwise from angle 0 round to pi/2: three quarters of the circle.
      {"clockwise own arc", [] { return std::make_unique<KxDbArc>(ZcGePoint3d(0, 0, 0), 10, 0, std::numbers::pi / 2, 1); },
       ZcGePoint2d(-8, 0), 10 * std::numbers::pi, 2},
      {"polyline with bulges", [] { return bulgedPolyline(false); }, ZcGePoint2d(15, -7), 10 + 5 * std::numbers::pi / 2, 2},
      {"own 3D polyline", [] { return ownPolyline(); }, ZcGePoint2d(23, 5), 15 + 5 * std::numbers::pi, 3},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZcDbCurve> curve = c.make();
    double station = -1, offset = -1;
    ZcGePoint2d point = c.point;
    // The last argument picks the direction: 0 turns a point into station and offset, 1 turns them
    // into a point.
    ASSERT_EQ(kxgeConvertCurveStationOffset(curve.get(), station, offset, point, 0), 1) << c.what;
    EXPECT_NEAR(station, c.station, 1e-7) << c.what;
    EXPECT_NEAR(offset, c.offset, 1e-7) << c.what;
    ZcGePoint2d back;
    // Feeds the computed station and offset back, not the table's numbers, so the two directions
    // are checked as inverses of each other.
    ASSERT_EQ(kxgeConvertCurveStationOffset(curve.get(), station, offset, back, 1), 1) << c.what;
    EXPECT_NEAR(back.x, c.point.x, 1e-7) << c.what;
    EXPECT_NEAR(back.y, c.point.y, 1e-7) << c.what;
  }
}

TEST_F(CurveQueries, StationOffsetRefusals) {
  // Station 50 serves twice: as a value that a refused call must leave alone, and as a station
  // beyond the 40 long line below.
  double station = 50, offset = 0;
  ZcGePoint2d point(1, 1);
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 3);
  // A circle is refused here although the station queries by point and by parameter accept one.
  EXPECT_EQ(kxgeConvertCurveStationOffset(&circle, station, offset, point, 1), 0);
  EXPECT_EQ(kxgeConvertCurveStationOffset(nullptr, station, offset, point, 1), 0);
  auto fitted = risingPolyline(ZcDb::k3dCubicSplinePoly, false);
  EXPECT_EQ(kxgeConvertCurveStationOffset(fitted.get(), station, offset, point, 0), 0);
  // A refused curve leaves the arguments as they were. A station past the end of an accepted curve
  // behaves differently: it overwrites the point.
  EXPECT_TRUE(point.isEqualTo(ZcGePoint2d(1, 1)));
  EXPECT_EQ(station, 50);
  // Past the plan's end there is no point; the exact end still has one.
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(40, 0, 0));
  EXPECT_EQ(kxgeConvertCurveStationOffset(&line, station, offset, point, 1), 0);
  EXPECT_EQ(point.x, KxSt::kNoValue);  // the plan's no-point answer is handed on
  EXPECT_EQ(point.y, KxSt::kNoValue);
  station = 40;
  EXPECT_EQ(kxgeConvertCurveStationOffset(&line, station, offset, point, 1), 1);
  EXPECT_TRUE(point.isEqualTo(ZcGePoint2d(40, 0)));
}

}  // namespace
