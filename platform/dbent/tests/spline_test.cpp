// The spline: interpolation of fit points with end tangents, an exact
// rational quarter circle as an independent oracle for the curve protocol,
// fit-point and control-point grips, splits, drawing, and filing with
// mutation of the filed data.
#include <cstring>
#include <memory>
#include <numbers>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/GripData.h>
#include <dbent/Spline.h>
#include <ge/Scale.h>
#include <gi/RecordingDraw.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxtest::Owned;

namespace {


// Exercises ZcDbSpline with two samples: a curve fitted through the five points built here, and a
// rational arc whose length, area and radius are known exactly. The fitted curve serves the tests
// of tangents, grips, splitting, drawing and transforms, which rely on the order of these points,
// and on two of them being lifted off z = 0 so that the curve is not planar. For filing, print
// flattens a spline into a list of numbers, so that two splines, or one spline before and after a
// failed read, can be compared in one step.
ZcGePoint3dArray fitPoints() {
  ZcGePoint3dArray pts;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 2, 0), ZcGePoint3d(6, -1, 1), ZcGePoint3d(9, 3, 2),
                               ZcGePoint3d(12, 0, 0)})
    pts.append(p);
  return pts;
}

// A quarter circle of radius 5 about the origin as a rational quadratic.
std::unique_ptr<ZcDbSpline> splineQuarterCircle() {
  ZcGePoint3dArray ctl;
  ctl.append(ZcGePoint3d(5, 0, 0));
  ctl.append(ZcGePoint3d(5, 5, 0));
  ctl.append(ZcGePoint3d(0, 5, 0));
  ZcGeDoubleArray knots, w;
  // A clamped knot vector needs control points + degree + 1 entries, 3 + 2 + 1 = 6. Repeating each
  // end value three times makes the curve start and end on the outer control points.
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  // The middle weight is cos(45 degrees). With it the point at parameter 0.5 is (3.536, 3.536), at
  // distance 5; with weight 1 it would be (3.75, 3.75), at about 5.30.
  for (double x : {1.0, std::sqrt(0.5), 1.0}) w.append(x);
  return std::make_unique<ZcDbSpline>(2, true, false, false, ctl, knots, w);
}

// Control data and fit data are appended only if their getter succeeds, so a spline that lost its
// fit data gives a shorter list and compares as different.
std::vector<double> print(const ZcDbSpline& s) {
  std::vector<double> out;
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  ZcGePoint3dArray ctl;
  ZcGeDoubleArray knots, w;
  double ct = 0, kt = 0;
  if (s.getNurbsData(degree, rational, closed, periodic, ctl, knots, w, ct, kt) == Zcad::eOk) {
    out.insert(out.end(), {double(degree), double(rational), double(closed), double(periodic), ct, kt});
    for (int i = 0; i < ctl.length(); ++i) out.insert(out.end(), {ctl[i].x, ctl[i].y, ctl[i].z});
    for (int i = 0; i < knots.length(); ++i) out.push_back(knots[i]);
    for (int i = 0; i < w.length(); ++i) out.push_back(w[i]);
  }
  ZcGePoint3dArray fit;
  int fd = 0;
  double ft = 0;
  bool te = false;
  ZcGeVector3d st, et;
  if (s.getFitData(fit, fd, ft, te, st, et) == Zcad::eOk) {
    out.insert(out.end(), {double(fd), ft, double(te), st.x, st.y, st.z, et.x, et.y, et.z});
    for (int i = 0; i < fit.length(); ++i) out.insert(out.end(), {fit[i].x, fit[i].y, fit[i].z});
  }
  return out;
}

}  // namespace

TEST(Spline, PassesThroughItsFitPointsWithItsTangents) {
  const ZcGeVector3d st(1, 1, 0), et(0, -1, 0);
  // The constructor takes the order, 4, while degree() and getFitData report the degree, 3.
  ZcDbSpline s(fitPoints(), st, et, 4, 0.0);
  ASSERT_FALSE(s.isNull());
  EXPECT_TRUE(s.hasFitData());
  EXPECT_EQ(s.numFitPoints(), 5);
  EXPECT_EQ(s.degree(), 3);
  const ZcGePoint3dArray pts = fitPoints();
  for (int i = 0; i < pts.length(); ++i) {
    EXPECT_LT(kxtest::DistanceToCurve(s, pts[i]), 1e-9) << i;
    double p = 0;
    EXPECT_EQ(s.getParamAtPoint(pts[i], p), Zcad::eOk) << i;
  }
  ZcGePoint3d a, b;
  s.getStartPoint(a);
  s.getEndPoint(b);
  EXPECT_TRUE(Near(a, pts[0]));
  EXPECT_TRUE(Near(b, pts[4]));
  double p0 = 0, p1 = 0;
  s.getStartParam(p0);
  s.getEndParam(p1);
  ZcGeVector3d d0, d1;
  s.getFirstDeriv(p0, d0);
  s.getFirstDeriv(p1, d1);
  // Only the direction of the derivative is compared, since its length depends on the
  // parametrization. The stored tangent further down must come back as it was given.
  EXPECT_TRUE(d0.isCodirectionalTo(st));
  EXPECT_TRUE(d1.isCodirectionalTo(et));
  EXPECT_FALSE(s.isPlanar());

  ZcGePoint3dArray fit;
  int degree = 0;
  double tol = -1;
  bool tangents = false;
  ZcGeVector3d gs, ge;
  ASSERT_EQ(s.getFitData(fit, degree, tol, tangents, gs, ge), Zcad::eOk);
  EXPECT_EQ(degree, 3);
  EXPECT_TRUE(tangents);
  EXPECT_TRUE(gs.isEqualTo(st));

  // Bad fit data is refused and changes nothing.
  ZcGePoint3dArray same;
  same.append(ZcGePoint3d(1, 1, 1));
  same.append(ZcGePoint3d(1, 1, 1));
  // Two coinciding points span no length to fit a curve through, and the next call fails on its
  // degree of 0.
  EXPECT_EQ(s.setFitData(same, 3, 0, {}, {}), Zcad::eInvalidInput);
  EXPECT_EQ(s.setFitData(fitPoints(), 0, 0, {}, {}), Zcad::eInvalidInput);
  // Still five points: neither refused call may have stored part of its arguments.
  EXPECT_EQ(s.numFitPoints(), 5);
}

TEST(Spline, RationalQuarterCircleIsExact) {
  auto s = splineQuarterCircle();
  EXPECT_TRUE(s->isRational());
  EXPECT_FALSE(s->hasFitData());
  double p0 = 0, p1 = 0, len = 0;
  s->getStartParam(p0);
  s->getEndParam(p1);
  ASSERT_EQ(s->getDistAtParam(p1, len), Zcad::eOk);
  // A quarter of the circumference, 2 * pi * 5 / 4.
  EXPECT_NEAR(len, 2.5 * std::numbers::pi, 1e-8);
  for (int i = 0; i <= 20; ++i) {
    ZcGePoint3d p;
    ASSERT_EQ(s->getPointAtParam(p0 + (p1 - p0) * i / 20.0, p), Zcad::eOk);
    EXPECT_NEAR(p.distanceTo(ZcGePoint3d::kOrigin), 5, 1e-12) << i;
  }
  // Distance <-> parameter: the middle by length is at 45 degrees.
  double pm = 0;
  ASSERT_EQ(s->getParamAtDist(1.25 * std::numbers::pi, pm), Zcad::eOk);
  ZcGePoint3d mid;
  s->getPointAtParam(pm, mid);
  EXPECT_TRUE(Near(mid, ZcGePoint3d(5 * std::sqrt(0.5), 5 * std::sqrt(0.5), 0), 1e-7));
  // Area between the arc and its chord: r^2 (pi/2 - 1) / 2.
  double area = 0;
  ASSERT_EQ(s->getArea(area), Zcad::eOk);
  // The open curve is closed by its chord: the sector 25 pi / 4 less the triangle 5 * 5 / 2.
  EXPECT_NEAR(area, 12.5 * (std::numbers::pi / 2 - 1), 1e-7);
  ZcGePoint3d out;
  // A parameter past the end is an error; it is neither clamped nor extrapolated.
  EXPECT_EQ(s->getPointAtParam(p1 + 1, out), Zcad::eInvalidInput);
  // Inconsistent definition data is refused.
  ZcGePoint3dArray ctl;
  ctl.append(ZcGePoint3d(0, 0, 0));
  ctl.append(ZcGePoint3d(1, 0, 0));
  ZcGeDoubleArray knots, w;
  knots.append(0);
  knots.append(1);
  ZcDbSpline bad;
  // Degree 3 needs at least four control points, and two points would call for 2 + 3 + 1 = 6
  // knots; here there are two of each.
  EXPECT_EQ(bad.setNurbsData(3, false, false, false, ctl, knots, w), Zcad::eInvalidInput);
  EXPECT_TRUE(bad.isNull());
  double e = 0;
  // The refused data leaves the spline null, and a null spline has no parameter range to report.
  EXPECT_EQ(bad.getEndParam(e), Zcad::eDegenerateGeometry);
}

TEST(Spline, FitPointEditsAndGrips) {
  ZcDbSpline s(fitPoints());
  ZcGePoint3dArray g;
  ZcDbIntArray modes, ids;
  ASSERT_EQ(s.getGripPoints(g, modes, ids), Zcad::eOk);
  ASSERT_EQ(g.length(), 5);  // the fit points
  ZcDbIntArray idx;
  idx.append(2);
  // Fit point 2 goes from (6, -1, 1) to (6, 3, 1), and the curve must be fitted again to pass
  // through it.
  ASSERT_EQ(s.moveGripPointsAt(idx, ZcGeVector3d(0, 4, 0)), Zcad::eOk);
  ZcGePoint3d moved;
  s.getFitPointAt(2, moved);
  EXPECT_TRUE(Near(moved, ZcGePoint3d(6, 3, 1)));
  EXPECT_LT(kxtest::DistanceToCurve(s, moved), 1e-9);
  // The new point goes in front of the old point 1, so it becomes the start once point 0 is
  // removed below.
  ASSERT_EQ(s.insertFitPointAt(1, ZcGePoint3d(1, 2, 0)), Zcad::eOk);
  EXPECT_EQ(s.numFitPoints(), 6);
  EXPECT_LT(kxtest::DistanceToCurve(s, ZcGePoint3d(1, 2, 0)), 1e-9);
  ASSERT_EQ(s.removeFitPointAt(0), Zcad::eOk);
  ZcGePoint3d start;
  s.getStartPoint(start);
  EXPECT_TRUE(Near(start, ZcGePoint3d(1, 2, 0)));
  // Five points are left by now, so 9 is out of range.
  EXPECT_EQ(s.setFitPointAt(9, ZcGePoint3d()), Zcad::eInvalidIndex);
  // Without fit data the grips are the control points.
  const int nc = s.numControlPoints();
  ASSERT_EQ(s.purgeFitData(), Zcad::eOk);
  // Emptied so that the length checked below counts the grips of this call alone.
  g.setLogicalLength(0);
  s.getGripPoints(g, modes, ids);
  EXPECT_EQ(g.length(), nc);
  ZcGePoint3d c0;
  s.getControlPointAt(1, c0);
  idx[0] = 1;
  ASSERT_EQ(s.moveGripPointsAt(idx, ZcGeVector3d(0, 0, 2)), Zcad::eOk);
  ZcGePoint3d c1;
  s.getControlPointAt(1, c1);
  EXPECT_TRUE(Near(c1, c0 + ZcGeVector3d(0, 0, 2)));
  // Valid indices end at nc - 1, so this is the first one past the end.
  idx[0] = nc;
  EXPECT_EQ(s.moveGripPointsAt(idx, ZcGeVector3d(0, 0, 2)), Zcad::eInvalidIndex);
}

TEST(Spline, SplitTransformAndDraw) {
  ZcDbSpline s(fitPoints());
  double p0 = 0, p1 = 0, total = 0;
  s.getStartParam(p0);
  s.getEndParam(p1);
  s.getDistAtParam(p1, total);
  ZcGeDoubleArray params;
  params.append(p0 + 0.3 * (p1 - p0));
  params.append(p0 + 0.7 * (p1 - p0));
  Owned pieces;
  // Two ascending inner parameters cut the curve into three pieces, in order along it.
  ASSERT_EQ(s.getSplitCurves(params, pieces.items), Zcad::eOk);
  ASSERT_EQ(pieces.items.length(), 3);
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    double a = 0, b = 0, d = 0;
    pieces.curve(i)->getStartParam(a);
    pieces.curve(i)->getEndParam(b);
    // Each piece has its own parameter range, and the distance at its end parameter is its whole
    // length. The three lengths must add up to the original's.
    pieces.curve(i)->getDistAtParam(b, d);
    sum += d;
    ZcGePoint3d m;
    pieces.curve(i)->getPointAtParam(0.5 * (a + b), m);
    EXPECT_LT(kxtest::DistanceToCurve(s, m), 1e-7);
  }
  EXPECT_NEAR(sum, total, 1e-6);

  // Drawing: a polyline whose points lie on the curve.
  kxp::RecordingDraw rec;
  rec.setDeviation(0.01);
  s.worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  const auto* call = rec.first(kxp::GiCall::Polyline);
  EXPECT_GT(call->points.size(), 10u);
  // The deviation governs how far the chords may stray from the curve; the vertices themselves
  // must lie on it.
  for (const ZcGePoint3d& p : call->points) EXPECT_LT(kxtest::DistanceToCurve(s, p), 1e-7);

  // Any affine map moves the fit points with the curve.
  ZcGeMatrix3d m = ZcGeMatrix3d::scaling(ZcGeScale3d(2, 1, 0.5)) * ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3));
  ASSERT_EQ(s.transformBy(m), Zcad::eOk);
  ZcGePoint3d f;
  s.getFitPointAt(1, f);
  // The translation acts first: (3, 2, 0) becomes (4, 4, 3), then the scale gives (8, 4, 1.5). The
  // other order would give (7, 4, 3).
  EXPECT_TRUE(Near(f, ZcGePoint3d(8, 4, 1.5)));
  EXPECT_LT(kxtest::DistanceToCurve(s, f), 1e-9);
}

// The database is a member of the fixture, so it outlives the splines and filers that are local to
// the test body and point to it.
class SplineFiling : public ::testing::Test {
protected:
  ZcDbDatabase db;
};

TEST_F(SplineFiling, RoundTripsAndDamagedData) {
  std::vector<std::unique_ptr<ZcDbSpline>> samples;
  // This sample files fit points, tangents and a tolerance; the quarter circle files weights and
  // no fit data, so the two cover different parts of the record.
  samples.push_back(std::make_unique<ZcDbSpline>(fitPoints(), ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 0), 4, 0.01));
  samples.push_back(splineQuarterCircle());
  for (auto& src : samples) {
    src->setDatabaseDefaults(&db);
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
    ZcDbSpline dwg;
    kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(dwg.dwgInFields(&in), Zcad::eOk);
    // The DWG trip must return exactly the same doubles, while the DXF trip below is allowed 1e-9.
    EXPECT_EQ(print(dwg), print(*src));

    kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dxfOutFields(&dxf), Zcad::eOk);
    ZcDbSpline fromDxf;
    kxp::ResbufDxfFiler rd(ZcDb::kFileFiler, &db);
    rd.setItems(dxf.items());
    ASSERT_EQ(fromDxf.dxfInFields(&rd), Zcad::eOk) << std::wstring(rd.errorMessage());
    const auto a = print(fromDxf), b = print(*src);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << i;

    const std::vector<std::uint8_t> bytes = out.buffer();
    // A spline that already has contents, so that the failed reads below can show that they leave
    // the target as it was.
    ZcDbSpline keep(fitPoints());
    const auto before = print(keep);
    for (std::size_t len = 0; len < bytes.size(); ++len) {
      kxp::MemoryDwgFiler cut(bytes.data(), len, ZcDb::kFileFiler, &db);
      EXPECT_NE(keep.dwgInFields(&cut), Zcad::eOk) << len;
      EXPECT_EQ(print(keep), before);
    }
    // The fixed seed repeats the same 300 single-bit changes on each run. The result is not
    // checked, because a flipped bit in a coordinate can still be valid data; the read only has to
    // come to an end without crashing.
    std::uint32_t seed = 7;
    for (int round = 0; round < 300; ++round) {
      std::vector<std::uint8_t> bad = bytes;
      seed = seed * 1103515245u + 12345u;
      // The remainder by the size picks the byte, and bits 16 to 18 of the seed pick the bit
      // within it.
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
      ZcDbSpline dst;
      kxp::MemoryDwgFiler in2(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
      (void)dst.dwgInFields(&in2);
    }
    // DXF: a knot count that does not fit the control points is refused.
    std::vector<kxp::DxfItem> items = dxf.items();
    for (auto it = items.begin(); it != items.end(); ++it)
      if (it->code == 40) {
        // Erasing invalidates the iterator, so the loop must stop here. For the quarter circle
        // this leaves five knots where three control points of degree 2 need six.
        items.erase(it);
        break;
      }
    // Group 11 holds the fit points. With them gone, the reader has only the mismatched control
    // data to go by.
    std::erase_if(items, [](const kxp::DxfItem& i) { return i.code == 11; });
    kxp::ResbufDxfFiler badIn(ZcDb::kFileFiler, &db);
    badIn.setItems(items);
    EXPECT_NE(keep.dxfInFields(&badIn), Zcad::eOk);
    EXPECT_EQ(print(keep), before);
  }
}
