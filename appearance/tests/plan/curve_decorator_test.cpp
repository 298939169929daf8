// The curve adapter on lines, arcs, circles, polylines, splines and 3D
// polylines: normalised parameters, stations, lengths, areas, directions and
// the distance arrays.
#include "AppearanceTestSupport.h"

#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxStNoValue.h>

#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <ge/Curve3d.h>
#include <ge/Interval.h>
#include <ge/Vector3d.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {


// Adds no state or setup to the module fixture. The tests build their curves as plain locals and
// pass the address to a decorator declared after them, so a curve outlives the decorator that
// points at it.
class CurveDecorator : public sttest::ModuleFixture {};

// Copies the array into a standard vector because that is a container the test framework can print
// when a length check fails.
std::vector<double> values(const ZcArray<double>& a) {
  std::vector<double> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
  return v;
}

// The length is asserted first so that the loop cannot index past the end of the result. A fatal
// failure here returns from this helper only; the calling test carries on with its next statement.
void expectValues(const ZcArray<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.length(), static_cast<int>(expected.size())) << ::testing::PrintToString(values(got));
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[static_cast<int>(i)], expected[i], 1e-9) << i;
}

TEST_F(CurveDecorator, RisingPolylineMeasuresStationsInPlanAndLengthIn3d) {
  ZcGePoint3dArray pts;
  pts.append(ZcGePoint3d(0, 0, 0));
  // The plan length is 100 (60, 80, 100 triangle); the rise of 10 makes the 3D length sqrt(3600 +
  // 6400 + 100), about 100.5. The two are far enough apart to show which one an answer used.
  pts.append(ZcGePoint3d(60, 80, 10));
  ZcDb3dPolyline rising(ZcDb::k3dSimplePoly, pts);
  KxDbCurveDecorator d(&rising);
  ASSERT_NE(d.curve2d(), nullptr);
  EXPECT_EQ(d.curve3d(), &rising);
  EXPECT_NEAR(d.length2d(), 100, 1e-9);
  EXPECT_NEAR(d.endStation(), 100, 1e-9);
  EXPECT_EQ(d.startStation(), 0);
  EXPECT_NEAR(d.length3d(), std::sqrt(10100.0), 1e-9);
  // The probe is the midpoint (30, 40) moved by (8, -6), which is at right angles to (60, 80)
  // since 8 * 60 - 6 * 80 = 0. The closest point is therefore still the midpoint, at station 50.
  EXPECT_NEAR(d.station(ZcGePoint2d(30 + 8, 40 - 6)), 50, 1e-9);  // beside the halfway point
  const ZcGePoint2d half = d.pointLocation(50);
  EXPECT_NEAR(half.x, 30, 1e-9);
  EXPECT_NEAR(half.y, 40, 1e-9);
  // The parameter at a station is the host's own (no normalising here).
  EXPECT_NEAR(d.param3dAtStation(50), 0.5, 1e-9);
  EXPECT_NEAR(d.param3dAtStation(100), 1.0, 1e-12);
  // For this curve class the vertex distances run along the 3D curve, so the last is about 100.5
  // although the station there is 100. The lambda lets the status be checked and the filled array
  // be passed on in one expression.
  expectValues([&] { ZcArray<double> a; EXPECT_EQ(d.getVertexDistArray(a), 1); return a; }(), {0, std::sqrt(10100.0)});
}

TEST_F(CurveDecorator, LinesAnswerANormalisedParameter) {
  // Ten long in plan and rising from 2 to 6, so about 10.77 long in space. The distances expected
  // below are plan distances: 2.5 of 10 gives parameter 0.25.
  ZcDbLine line(ZcGePoint3d(0, 0, 2), ZcGePoint3d(10, 0, 6));
  KxDbCurveDecorator d(&line);
  double p = -1;
  ASSERT_EQ(d.getStartParam(p), Zcad::eOk);
  EXPECT_EQ(p, 0);
  ASSERT_EQ(d.getEndParam(p), Zcad::eOk);
  EXPECT_EQ(p, 1);
  ZcGePoint3d at;
  ASSERT_EQ(d.getPointAtParam(0.5, at), Zcad::eOk);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint3d(5, 0, 4)));
  double own = 0;
  ASSERT_EQ(line.getEndParam(own), Zcad::eOk);
  // The line's own parameter range is read from the line and not assumed; half of the normalised
  // range must land on half of it.
  EXPECT_NEAR(d.curveParam(0.5), own / 2, 1e-12);
  ASSERT_EQ(d.getParamAtDist(2.5, p), Zcad::eOk);
  EXPECT_NEAR(p, 0.25, 1e-12);
  ASSERT_EQ(d.getDistAtParam(0.25, p), Zcad::eOk);
  EXPECT_NEAR(p, 2.5, 1e-12);
  ASSERT_EQ(d.getParamAtPoint(ZcGePoint3d(7.5, 0, 5), p), Zcad::eOk);
  EXPECT_NEAR(p, 0.75, 1e-12);
  // Within tolerance of 1 is 1.
  ASSERT_EQ(d.getDistAtParam(1 + 1e-12, p), Zcad::eOk);
  // Compared exactly on purpose: scaling 1 + 1e-12 without snapping it to 1 would give a result
  // about 1e-11 above 10, and this check would fail.
  EXPECT_EQ(p, 10);
  EXPECT_NEAR(d.param3dAtStation(2.5), 0.25, 1e-12);
  EXPECT_EQ(d.param3dAtStation(10), 1.0);
  EXPECT_NEAR(d.startDirection(), 0, 1e-12);
  EXPECT_TRUE(d.startPosition().isEqualTo(ZcGePoint3d(0, 0, 2)));
  EXPECT_TRUE(d.endPosition().isEqualTo(ZcGePoint3d(10, 0, 6)));
  expectValues([&] { ZcArray<double> a; d.getVertexDistArray(a); return a; }(), {0, 10});

  // The system's own line the same way.
  KxDbLine ownLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 8, 0));
  KxDbCurveDecorator o(&ownLine);
  ASSERT_EQ(o.getPointAtParam(0.25, at), Zcad::eOk);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint3d(0, 2, 0)));
  // Directions are angles in radians from the X axis, so a line running up Y answers pi/2.
  EXPECT_NEAR(o.startDirection(), std::numbers::pi / 2, 1e-12);
}

TEST_F(CurveDecorator, ArcsAnswerANormalisedParameter) {
  // Radius 10 from angle 1 to angle 3 sweeps 2 radians, so the arc is 20 long. Normalised 0.5 is
  // angle 1 + 0.5 * 2 = 2, and a distance of 5 is parameter 5 / 20 = 0.25.
  ZcDbArc arc(ZcGePoint3d(0, 0, 3), 10, 1, 3);
  KxDbCurveDecorator d(&arc);
  EXPECT_NEAR(d.curveParam(0.5), 2, 1e-12);
  double p = -1;
  ASSERT_EQ(d.getEndParam(p), Zcad::eOk);
  EXPECT_EQ(p, 1);
  ZcGePoint3d mid;
  ASSERT_EQ(d.getPointAtParam(0.5, mid), Zcad::eOk);
  EXPECT_TRUE(mid.isEqualTo(ZcGePoint3d(10 * std::cos(2.0), 10 * std::sin(2.0), 3)));
  ASSERT_EQ(d.getParamAtPoint(mid, p), Zcad::eOk);
  EXPECT_NEAR(p, 0.5, 1e-9);
  ASSERT_EQ(d.getDistAtParam(1, p), Zcad::eOk);
  EXPECT_NEAR(p, 20, 1e-9);
  ASSERT_EQ(d.getParamAtDist(5, p), Zcad::eOk);
  EXPECT_NEAR(p, 0.25, 1e-12);
  EXPECT_NEAR(d.length2d(), 20, 1e-9);
  // The tangent of a counter-clockwise arc is its radius angle turned by a quarter circle, hence
  // the added pi/2 at both ends.
  EXPECT_NEAR(d.startDirection(), 1 + std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(d.endDirection(), 3 + std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(d.param3dAtStation(15), 0.75, 1e-9);

  // The geometric curve is the bulged polyline of the arc: the same points.
  ZcGeCurve3d* ge = nullptr;
  ASSERT_EQ(d.getZcGeCurve(ge), Zcad::eOk);
  // The caller owns the curve returned through the pointer, so it is handed to a smart pointer at
  // once; an assertion that leaves the test later cannot leak it.
  std::unique_ptr<ZcGeCurve3d> owned(ge);
  EXPECT_NEAR(owned->length(), 20, 1e-9);
  EXPECT_TRUE(owned->closestPointTo(mid).isEqualTo(mid));
  // Sampled at the arc's height, so every sample has a distance on the arc.
  ZcGeInterval range;
  owned->getInterval(range);
  ZcArray<double> dist;
  // The bounds are parameters of the geometric curve, not the decorator's 0 to 1, which is why
  // they come from the interval of that curve.
  ASSERT_EQ(d.getSamplePointsDist(range.lowerBound(), range.upperBound(), 0.01, dist), 1);
  ASSERT_GT(dist.length(), 4);
  EXPECT_NEAR(dist[0], 0, 1e-9);
  EXPECT_NEAR(dist[dist.length() - 1], 20, 1e-9);
  for (int i = 1; i < dist.length(); ++i) EXPECT_GT(dist[i], dist[i - 1]);

  // A clockwise own arc from angle 0 round to pi/2: the normalised
  // parameter follows the direction of travel.
  KxDbArc cw(ZcGePoint3d(0, 0, 0), 5, 0, std::numbers::pi / 2, 1);
  // Clockwise from 0 to pi/2 is the long way round, three quarters of a circle. A third of that is
  // a quarter turn down to (0, -5), and the length is 5 * 1.5 pi = 7.5 pi. Going counter-clockwise
  // would sweep only pi/2.
  KxDbCurveDecorator c(&cw);
  ZcGePoint3d at;
  ASSERT_EQ(c.getPointAtParam(0, at), Zcad::eOk);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint3d(5, 0, 0)));
  ASSERT_EQ(c.getPointAtParam(1.0 / 3, at), Zcad::eOk);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint3d(0, -5, 0)));
  ASSERT_EQ(c.getPointAtParam(1, at), Zcad::eOk);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint3d(0, 5, 0)));
  double len = 0;
  ASSERT_EQ(c.getDistAtParam(1, len), Zcad::eOk);
  EXPECT_NEAR(len, 7.5 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(c.length2d(), 7.5 * std::numbers::pi, 1e-9);
}

TEST_F(CurveDecorator, CirclesSampleClockwiseFromTheRightmostPoint) {
  ZcDbCircle circle(ZcGePoint3d(2, 3, 0), ZcGeVector3d::kZAxis, 4);
  KxDbCurveDecorator d(&circle);
  ZcGeCurve3d* ge = nullptr;
  ASSERT_EQ(d.getZcGeCurve(ge), Zcad::eOk);
  std::unique_ptr<ZcGeCurve3d> owned(ge);
  EXPECT_NEAR(owned->length(), 8 * std::numbers::pi, 1e-9);
  // The rightmost point is both start and end of the closed curve, so its parameter could be
  // either end of the range. Evaluating the parameter and comparing points accepts both.
  EXPECT_TRUE(owned->evalPoint(owned->paramOf(ZcGePoint3d(6, 3, 0))).isEqualTo(ZcGePoint3d(6, 3, 0)));
  const double bottom = owned->paramOf(ZcGePoint3d(2, -1, 0));
  const double left = owned->paramOf(ZcGePoint3d(-2, 3, 0));
  const double top = owned->paramOf(ZcGePoint3d(2, 7, 0));
  // With the centre at (2, 3) and radius 4, clockwise travel from (6, 3) meets the bottom, then
  // the left, then the top; the rising parameters prove that direction.
  EXPECT_LT(bottom, left);
  EXPECT_LT(left, top);
  // Distances of the samples are those of the circle itself (counter-clockwise
  // from +X), so the second half of the samples has the smaller distances.
  ZcGeInterval range;
  owned->getInterval(range);
  ZcArray<double> dist;
  ASSERT_EQ(d.getSamplePointsDist(range.lowerBound(), range.upperBound(), 0.01, dist), 1);
  ASSERT_GT(dist.length(), 4);
  // Unlike for the arc, rising order is not checked, only that each distance lies between 0 and
  // the circumference, about 25.13, with a small margin for rounding.
  for (int i = 0; i < dist.length(); ++i) {
    EXPECT_GE(dist[i], -1e-9);
    EXPECT_LE(dist[i], 8 * std::numbers::pi + 1e-9);
  }
  EXPECT_NEAR(d.area(), 16 * std::numbers::pi, 1e-9);
}

TEST_F(CurveDecorator, PolylinesAndSplinesForwardToTheirOwnParameters) {
  ZcDbPolyline pl;
  pl.addVertexAt(0, ZcGePoint2d(0, 0));
  // A bulge is the tangent of a quarter of the swept angle, so 1.0 makes the segment from (10, 0)
  // to (20, 0) a half circle of radius 5, with length 5 pi. Being positive it runs
  // counter-clockwise and dips below the X axis to (15, -5).
  pl.addVertexAt(1, ZcGePoint2d(10, 0), 1.0);
  pl.addVertexAt(2, ZcGePoint2d(20, 0));
  pl.addVertexAt(3, ZcGePoint2d(20, 10));
  KxDbCurveDecorator d(&pl);
  double p = -1;
  ASSERT_EQ(d.getEndParam(p), Zcad::eOk);
  // Three segments between four vertices give an end parameter of 3; polyline parameters are
  // passed through and not scaled to 1.
  EXPECT_EQ(p, 3);
  EXPECT_EQ(d.curveParam(2.5), 2.5);
  expectValues([&] { ZcArray<double> a; EXPECT_EQ(d.getVertexDistArray(a), 1); return a; }(),
               {0, 10, 10 + 5 * std::numbers::pi, 20 + 5 * std::numbers::pi});
  // The point (15, -9) lies straight below the lowest point of the half circle, so the station is
  // the first 10 plus half of the arc, about 17.85.
  EXPECT_NEAR(d.station(ZcGePoint2d(15, -9)), 10 + 5 * std::numbers::pi / 2, 1e-9);
  // The sampled distances follow the curve and reach its end (parameters
  // are those of the geometric curve).
  ZcGeCurve3d* ge = nullptr;
  ASSERT_EQ(d.getZcGeCurve(ge), Zcad::eOk);
  ZcGeInterval range;
  ge->getInterval(range);
  // Only the parameter range is needed from this curve, and the caller has to delete it.
  delete ge;
  ZcArray<double> sampled;
  ASSERT_EQ(d.getSamplePointsDist(range.lowerBound(), range.upperBound(), 0.01, sampled), 1);
  EXPECT_GT(sampled.length(), 4);
  EXPECT_NEAR(sampled[0], 0, 1e-9);
  EXPECT_NEAR(sampled[sampled.length() - 1], 20 + 5 * std::numbers::pi, 1e-9);
  for (int i = 1; i < sampled.length(); ++i) EXPECT_GT(sampled[i], sampled[i - 1]);

  ZcGePoint3dArray fit;
  fit.append(ZcGePoint3d(0, 0, 0));
  fit.append(ZcGePoint3d(10, 5, 1));
  fit.append(ZcGePoint3d(20, 0, 2));
  ZcDbSpline spline(fit, ZcGeVector3d(1, 1, 0), ZcGeVector3d(1, -1, 0));
  KxDbCurveDecorator s(&spline);
  EXPECT_EQ(s.curveParam(0.7), 0.7);
  double sp = 0, se = 0;
  spline.getStartParam(sp);
  spline.getEndParam(se);
  ASSERT_EQ(s.getStartParam(p), Zcad::eOk);
  EXPECT_EQ(p, sp);
  ASSERT_EQ(s.getEndParam(p), Zcad::eOk);
  EXPECT_EQ(p, se);
  // Plan length below the 3D length for a rising curve; the end station
  // gives the projection's end point exactly.
  EXPECT_LT(s.length2d(), s.length3d());
  const ZcGePoint2d end = s.pointLocation(s.length2d());
  EXPECT_EQ(end.x, 20);
  EXPECT_EQ(end.y, 0);
  EXPECT_EQ(s.getVertexDistArray(sampled), 0);  // a spline has no segments
}

TEST_F(CurveDecorator, PointDistancesStepAlongAndEndAtTheLength) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(30, 40, 0));
  KxDbCurveDecorator d(&line);
  ZcArray<double> a;
  ASSERT_EQ(d.getPointDistArray(20, a, 0), 1);
  // Steps of 20 give 0, 20 and 40; the next would be 60, past the end, so the length 50 closes the
  // list instead.
  expectValues(a, {0, 20, 40, 50});
  ZcArray<double> b;
  ASSERT_EQ(d.getPointDistArray(20, b, 5), 1);
  expectValues(b, {5, 25, 45, 50});
  // Appended after what the caller has; a step that cannot advance still ends.
  ZcArray<double> c;
  c.append(-7);
  // With a step of 0 the list holds just the start and the length, written behind the caller's -7,
  // which shows that the array is not cleared first.
  ASSERT_EQ(d.getPointDistArray(0, c, 0), 1);
  expectValues(c, {-7, 0, 50});
  ZcArray<double> e;
  // A start of 60 is already beyond the length of 50, so no step is recorded and only the closing
  // length remains.
  ASSERT_EQ(d.getPointDistArray(-5, e, 60), 1);
  expectValues(e, {50});
}

TEST_F(CurveDecorator, NoCurveAnswersNoValueAndStatusTwo) {
  KxDbCurveDecorator d;
  EXPECT_EQ(d.curve3d(), nullptr);
  EXPECT_EQ(d.curve2d(), nullptr);
  EXPECT_EQ(d.endStation(), KxSt::kNoValue);
  EXPECT_EQ(d.length2d(), KxSt::kNoValue);
  EXPECT_EQ(d.length3d(), KxSt::kNoValue);
  EXPECT_EQ(d.area(), KxSt::kNoValue);
  EXPECT_EQ(d.station(ZcGePoint2d(1, 1)), KxSt::kNoValue);
  EXPECT_EQ(d.pointLocation(0).x, KxSt::kNoValue);
  EXPECT_EQ(d.param3dAtStation(0), KxSt::kNoValue);
  EXPECT_EQ(d.curveParam(0.5), KxSt::kNoValue);
  EXPECT_EQ(d.startPosition().z, KxSt::kNoValue);
  EXPECT_EQ(d.endDirection(), KxSt::kNoValue);
  // These starting values are markers: the calls below must refuse without writing to their output
  // arguments, which the checks after them confirm.
  double v = 42;
  ZcGePoint3d p(1, 2, 3);
  EXPECT_EQ(d.getStartParam(v), Zcad::eNotApplicable);
  EXPECT_EQ(d.getEndParam(v), Zcad::eNotApplicable);
  EXPECT_EQ(d.getPointAtParam(0, p), Zcad::eNotApplicable);
  EXPECT_EQ(d.getParamAtPoint(p, v), Zcad::eNotApplicable);
  EXPECT_EQ(d.getDistAtParam(0, v), Zcad::eNotApplicable);
  EXPECT_EQ(d.getParamAtDist(0, v), Zcad::eNotApplicable);
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint3d(1, 2, 3)));
  ZcGeCurve3d* ge = nullptr;
  EXPECT_EQ(d.getZcGeCurve(ge), Zcad::eNotApplicable);
  ZcArray<double> a;
  EXPECT_EQ(d.getPointDistArray(1, a), 0);
  EXPECT_EQ(d.getSamplePointsDist(0, 1, 0.1, a), 0);
  EXPECT_EQ(d.getVertexDistArray(a), 0);
  EXPECT_TRUE(a.isEmpty());
}

TEST_F(CurveDecorator, CopiesAndRewrapsKeepTheirOwnProjection) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 1, 0, std::numbers::pi);
  auto d = std::make_unique<KxDbCurveDecorator>(&line);
  KxDbCurveDecorator copy(*d);
  EXPECT_EQ(copy.curve3d(), &line);
  ASSERT_NE(copy.curve2d(), nullptr);
  // The two decorators must hold different projection objects. If they shared one, destroying the
  // original below would leave the copy with a dangling pointer.
  EXPECT_NE(copy.curve2d(), d->curve2d());
  d.reset();
  EXPECT_NEAR(copy.length2d(), 10, 1e-12);  // still its own projection
  // Assigning a curve pointer wraps another curve in the same decorator, and the projection has to
  // follow: the length changes from 10 to pi, half a circle of radius 1.
  copy = &arc;
  EXPECT_EQ(copy.curve3d(), &arc);
  EXPECT_NEAR(copy.length2d(), std::numbers::pi, 1e-12);
  // The cast gives the null the curve pointer type, so that the assignment means wrapping no
  // curve. Both the curve and its projection are gone afterwards.
  copy = static_cast<ZcDbCurve*>(nullptr);
  EXPECT_EQ(copy.curve3d(), nullptr);
  EXPECT_EQ(copy.curve2d(), nullptr);
  EXPECT_EQ(copy.isA(), KxDbCurveDecorator::desc());
  EXPECT_TRUE(copy.isKindOf(ZcDbCurve::desc()));
}

TEST_F(CurveDecorator, OwnThreeDPolylineMeasuresItsPlan) {
  KxDb3dPolyline pl;
  pl.addVertexAt(0, ZcGePoint3d(0, 0, 100));
  pl.addVertexAt(1, ZcGePoint3d(30, 40, 105));
  pl.addVertexAt(2, ZcGePoint3d(30, 60, 110));
  KxDbCurveDecorator d(&pl);
  EXPECT_NEAR(d.length2d(), 70, 1e-9);
  // This class gives plan distances at its vertices, 50 and then 50 + 20, whereas the host's 3D
  // polyline in the first test gives distances in space.
  expectValues([&] { ZcArray<double> a; d.getVertexDistArray(a); return a; }(), {0, 50, 70});
  // The closest point to (35, 50) is (30, 50), halfway up the second segment: 50 + 10 = 60.
  EXPECT_NEAR(d.station(ZcGePoint2d(35, 50)), 60, 1e-9);
  // Along the elevations: 50 rising 5, then 20 rising 5.
  EXPECT_NEAR(d.length3d(), std::sqrt(2525.0) + std::sqrt(425.0), 1e-9);
}

}  // namespace

TEST_F(CurveDecorator, DegenerateLinesAndArcsAnswerParameterZero) {
  // No length to divide by: the parameter of any distance is 0, a number.
  ZcDbLine point(ZcGePoint3d(1, 1, 0), ZcGePoint3d(1, 1, 0));
  // The sweep is one radian but the radius is 0, so the length is zero through the radius and not
  // through equal angles.
  ZcDbArc dot(ZcGePoint3d(2, 2, 0), 0.0, 0.0, 1.0);
  // The list type is spelled out because the two addresses have different pointer types, from
  // which no common element type could be deduced.
  for (ZcDbCurve* curve : std::initializer_list<ZcDbCurve*>{&point, &dot}) {
    KxDbCurveDecorator d(curve);
    for (const double dist : {0.0, 2.5}) {
      // Starting at -1 proves that the 0 expected below was written by the call.
      double param = -1.0;
      ASSERT_EQ(d.getParamAtDist(dist, param), Zcad::eOk);
      EXPECT_EQ(param, 0.0) << curve->isA()->name() << " " << dist;
    }
  }
  KxDbCurveDecorator d(&dot);
  double param = -1.0;
  ASSERT_EQ(d.getParamAtPoint(ZcGePoint3d(2, 2, 0), param), Zcad::eOk);
  EXPECT_EQ(param, 0.0);
}

TEST_F(CurveDecorator, OwnThreeDPolylineFindsTheParameterOfAStation) {
  // Its plan distances are its own: the station halfway along the first
  // segment lies at parameter 0.5, the end of the second at 2.
  KxDb3dPolyline pl;
  pl.addVertexAt(0, ZcGePoint3d(0, 0, 100));
  pl.addVertexAt(1, ZcGePoint3d(30, 40, 105));
  pl.addVertexAt(2, ZcGePoint3d(30, 60, 110));
  KxDbCurveDecorator d(&pl);
  EXPECT_NEAR(d.param3dAtStation(25), 0.5, 1e-9);
  // Each segment spans one unit of parameter whatever its length: station 60 is 10 into the second
  // segment of 20, hence 1 + 10 / 20 = 1.5.
  EXPECT_NEAR(d.param3dAtStation(60), 1.5, 1e-9);
  EXPECT_NEAR(d.param3dAtStation(70), 2.0, 1e-9);
}
