// The 3D polyline with arcs: vertices and elevations, approximation steps,
// sampling, length, models, listing and filing.
#include <foundation/KxBsNoValue.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxGiWorldDraw.h>

#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <ed/CommandLine.h>
#include <ge/CircArc3d.h>
#include <gi/GiTypes.h>
#include <ge/LinearEnt3d.h>
#include <mfc/Guid.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

class Polyline3dTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDb3dPolyline> {};

struct Polyline3dV {
  double x, y, z, bulge;
};

void Polyline3dFill(KxDb3dPolyline& pl, const std::vector<Polyline3dV>& vs, bool closed = false) {
  for (const Polyline3dV& v : vs) ASSERT_EQ(pl.addVertexAt(pl.numVerts(), ZcGePoint3d(v.x, v.y, v.z), v.bulge), Zcad::eOk);
  pl.setClosed(closed ? 1 : 0);
}

TEST_F(Polyline3dTest, StepsAreClampedAndChecked) {
  struct Case {
    double given, line, arc;
  } cases[] = {{0.0, 0.0, 0.0},       {-0.0, 0.0, 0.0},       {0.05, 0.1, 0.1},    {-0.05, 0.1, -0.1},
               {20000, 10000, 10000}, {-3.0, 3.0, -3.0},      {0.1, 0.1, 0.1},     {-20000, 10000, -10000}};
  for (const Case& c : cases) {
    KxDb3dPolyline pl;
    pl.setApproximate(c.given, c.given);
    EXPECT_EQ(pl.approximateLine(), c.line) << c.given;
    EXPECT_EQ(pl.approximateArc(), c.arc) << c.given;
  }
  KxDb3dPolyline made;  // the factory's steps: arc 1, line 0
  EXPECT_EQ(made.approximateArc(), 1.0);
  EXPECT_EQ(made.approximateLine(), 0.0);
  KxDb3dPolyline raw(-0.01, 0.02);  // the constructor stores unchanged
  EXPECT_EQ(raw.approximateArc(), -0.01);
  EXPECT_EQ(raw.approximateLine(), 0.02);

  EXPECT_TRUE(KxDb3dPolyline::checkArcApproximationStep(0.1, nullptr));
  EXPECT_TRUE(KxDb3dPolyline::checkArcApproximationStep(-10000, nullptr));
  EXPECT_TRUE(KxDb3dPolyline::checkLineApproximationStep(0.0, nullptr));
  EXPECT_FALSE(KxDb3dPolyline::checkLineApproximationStep(-1.0, nullptr));
  CString message(L"x");
  EXPECT_FALSE(KxDb3dPolyline::checkArcApproximationStep(0.05, &message));
  EXPECT_EQ(message, CString(L"xЗначение должно быть 0.0 или в диапазоне от -10000.0 до -0.1 или от 0.1 до 10000.0"));
  CString lineMessage;
  EXPECT_FALSE(KxDb3dPolyline::checkLineApproximationStep(10000.5, &lineMessage));
  EXPECT_EQ(lineMessage, CString(L"Значение должно быть 0.0 или в диапазоне от 0.1 до 10000.0"));
}

TEST_F(Polyline3dTest, VertexEditsKeepOneElevationPerVertex) {
  KxDb3dPolyline pl;
  Polyline3dFill(pl, {{0, 0, 1, 0}, {10, 0, 2, 0}, {10, 10, 3, 0}});
  ASSERT_EQ(pl.addVertexAt(1, ZcGePoint3d(5, -1, 7), 0.0), Zcad::eOk);
  EXPECT_EQ(pl.numVerts(), 4);
  const double expected[] = {1, 7, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pl.elevationAt(i), expected[i]);
  EXPECT_NE(pl.addVertexAt(9, ZcGePoint3d(0, 0, 99), 0.0), Zcad::eOk);  // refused: nothing inserted
  EXPECT_EQ(pl.numVerts(), 4);

  ASSERT_EQ(pl.removeVertexAt(2), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(2), ZcGePoint3d(10, 10, 3));
  EXPECT_NE(pl.removeVertexAt(7), Zcad::eOk);
  EXPECT_EQ(pl.numVerts(), 3);

  ASSERT_EQ(pl.setPointAt(1u, ZcGePoint3d(4, 4, 40)), Zcad::eOk);
  ASSERT_EQ(pl.setPointAt(0u, ZcGePoint2d(1, 1)), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(1), ZcGePoint3d(4, 4, 40));
  EXPECT_EQ(pl.positionAt(0), ZcGePoint3d(1, 1, 1));  // the 2D form keeps the elevation
  EXPECT_EQ(pl.positionAt(5), ZcGePoint3d(0, 0, 0));
  ZcGePoint3d untouched(9, 9, 9);
  EXPECT_NE(pl.getPointAt(-1, untouched), Zcad::eOk);
  EXPECT_EQ(pl.findVertex(ZcGePoint2d(4, 4)), 1);
  EXPECT_EQ(pl.findVertex(ZcGePoint2d(4, 4.1)), -1);

  pl.reset(1);
  EXPECT_EQ(pl.numVerts(), 1);
  EXPECT_EQ(pl.positionAt(0), ZcGePoint3d(1, 1, 1));
  pl.reset(0);
  EXPECT_EQ(pl.numVerts(), 0);
  EXPECT_EQ(pl.length(), 0.0);

  // A negative count keeps nothing: taken as given it would keep every
  // vertex and give the elevation list a negative length.
  ASSERT_EQ(pl.addVertexAt(0, ZcGePoint3d(2, 2, 2), 0.0), Zcad::eOk);
  pl.reset(-1);
  EXPECT_EQ(pl.numVerts(), 0);
  ASSERT_EQ(pl.addVertexAt(0, ZcGePoint3d(3, 3, 3), 0.0), Zcad::eOk);
  EXPECT_EQ(pl.elevationAt(0), 3.0);
}

TEST_F(Polyline3dTest, SettingFromHostPolylines) {
  KxDb3dPolyline pl;
  Polyline3dFill(pl, {{0, 0, 5, 0}, {10, 0, 6, 0}, {20, 0, 7, 0}});

  ZcDbPolyline same;
  for (unsigned i = 0; i < 3; ++i) same.addVertexAt(i, ZcGePoint2d(i, 2.0 * i), i == 0 ? 0.5 : 0.0);
  same.setElevation(-4.0);
  same.setClosed(true);
  pl.setPolyline(&same);
  EXPECT_TRUE(pl.isClosed());
  EXPECT_EQ(pl.positionAt(2), ZcGePoint3d(2, 4, 7));  // same count: elevations kept
  double bulge = 0;
  pl.getBulgeAt(0, bulge);
  EXPECT_EQ(bulge, 0.5);
  EXPECT_EQ(pl.polyline()->elevation(), -4.0);

  ZcDbPolyline fewer;
  fewer.addVertexAt(0, ZcGePoint2d(0, 0));
  fewer.addVertexAt(1, ZcGePoint2d(1, 0));
  fewer.setElevation(-4.0);
  pl.setPolyline(&fewer);
  ASSERT_EQ(pl.numVerts(), 2);
  EXPECT_EQ(pl.elevationAt(0), -4.0);
  EXPECT_EQ(pl.elevationAt(1), -4.0);

  ZcGePoint3dArray pts;
  pts.append(ZcGePoint3d(1, 2, 3));
  pts.append(ZcGePoint3d(4, 5, 6));
  pts.append(ZcGePoint3d(7, 8, 9));
  ZcDb3dPolyline poly3d(ZcDb::k3dSimplePoly, pts, true);
  pl.setPolyline(&poly3d);
  ASSERT_EQ(pl.numVerts(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pl.positionAt(i), pts[i]);
  EXPECT_TRUE(pl.isClosed());

  ZcGeDoubleArray bulges;
  for (double b : {0.0, 1.0, 0.0}) bulges.append(b);
  ZcDb2dPolyline poly2d(ZcDb::k2dSimplePoly, pts, 2.5, false, 0.0, 0.0, &bulges);
  pl.setPolyline(&poly2d);  // same vertex count: the elevations stay
  ASSERT_EQ(pl.numVerts(), 3);
  EXPECT_EQ(pl.positionAt(1), ZcGePoint3d(4, 5, 6));
  pl.getBulgeAt(1, bulge);
  EXPECT_EQ(bulge, 1.0);
  EXPECT_FALSE(pl.isClosed());
  EXPECT_EQ(pl.polyline()->elevation(), 2.5);

  KxDb3dPolyline five(-0.5, 2.0);
  Polyline3dFill(five, {{0, 0, 1, 0}, {1, 0, 2, 0.3}, {2, 0, 3, 0}, {3, 0, 4, 0}, {4, 0, 5, 0}});
  KxDb3dPolyline loaded;
  loaded.loadData(five);
  ASSERT_EQ(loaded.numVerts(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(loaded.positionAt(i), five.positionAt(i));
  EXPECT_EQ(loaded.approximateArc(), -0.5);
  EXPECT_EQ(loaded.approximateLine(), 2.0);
  EXPECT_DOUBLE_EQ(loaded.length(), five.length());
}

// Steps that no setter clamps (the constructor's, a file's): a chord deviation
// of 1e-300 makes the chord step exactly 0 and the arc sampler would loop
// forever; a step length of 1e-300 would ask for 1e300 points. Both samplers
// return, with the ends and at most a bounded count of inner points.
TEST_F(Polyline3dTest, TinyStoredStepsStillSampleInBoundedTime) {
  for (double step : {-1e-300, 1e-300}) {
    KxDb3dPolyline pl(step, step);
    Polyline3dFill(pl, {{0, 0, 0, 1.0}, {10, 0, 5, 0}, {10, 1, 5, 0}});
    ZcGePoint3dArray chain;
    pl.getSamplePoints(chain);
    ASSERT_GE(chain.length(), 3) << step;
    EXPECT_EQ(chain.first(), ZcGePoint3d(0, 0, 0)) << step;
    EXPECT_EQ(chain.last(), ZcGePoint3d(10, 1, 5)) << step;
    EXPECT_LE(chain.length(), 2000003) << step;
    ZcGePoint3dArray arc;
    ASSERT_EQ(pl.getSamplePointsAt(0, arc), Zcad::eOk) << step;
    EXPECT_EQ(arc.last(), ZcGePoint3d(10, 0, 5)) << step;
  }
}

// Counts the point array can hold are kept as computed, however large: a
// 600 km segment at line step 0.5 has 1,200,000 points, an arc of radius
// 200 km at arc step 0.5 has ceil(pi * 200000 / 0.5) of them, and a chord
// deviation of 1e-9 on a radius of 1000 gives a chord step of 2R acos((R - d) / R).
TEST_F(Polyline3dTest, LargeSampleCountsAreKept) {
  const double chord = 2.0 * 1000.0 * std::acos((1000.0 - 1e-9) / 1000.0);
  struct Case {
    double arcStep, lineStep, endX, bulge;
    int chain;
  } cases[] = {
      {0.0, 0.5, 6.0e5, 0.0, 1200000},
      {0.5, 0.0, 4.0e5, 1.0, static_cast<int>(std::ceil(std::numbers::pi * 200000.0 / 0.5))},
      {-1e-9, 0.0, 2000.0, 1.0, static_cast<int>(std::ceil(std::numbers::pi * 1000.0 / chord)) + 1},
  };
  for (const Case& c : cases) {
    ASSERT_GT(c.chain, 1000000);
    KxDb3dPolyline pl(c.arcStep, c.lineStep);
    Polyline3dFill(pl, {{0, 0, 0, c.bulge}, {c.endX, 0, 0, 0}});
    ZcGePoint3dArray chain;
    pl.getSamplePoints(chain);
    EXPECT_EQ(chain.length(), c.chain) << c.arcStep;
  }
  // The segment sampler takes two more points than the chain.
  KxDb3dPolyline line(0.0, 0.5);
  Polyline3dFill(line, {{0, 0, 0, 0}, {6.0e5, 0, 0, 0}});
  ZcGePoint3dArray one;
  ASSERT_EQ(line.getSamplePointsAt(0, one), Zcad::eOk);
  EXPECT_EQ(one.length(), 1200002);
}

// Sources that give nothing. Copying from a null plan polyline, or walking the
// vertices of a null 3D polyline, would dereference it (a crash): the first
// leaves the geometry as it is, the second leaves the entity as its reset
// emptied it. A 2D polyline the host does not convert (a quadratic spline
// fit, or none) gives an empty temporary, which the entity takes.
TEST_F(Polyline3dTest, NullAndUnconvertedSources) {
  ZcGePoint3dArray pts;
  for (double x : {0.0, 1.0, 2.0}) pts.append(ZcGePoint3d(x, x * x, 0.0));
  ZcDb2dPolyline quad(ZcDb::k2dQuadSplinePoly, pts);
  struct Case {
    const char* name;
    void (*set)(KxDb3dPolyline&, ZcDb2dPolyline*);
    int verts;
  } cases[] = {
      {"plan", [](KxDb3dPolyline& pl, ZcDb2dPolyline*) { pl.setPolyline(static_cast<ZcDbPolyline*>(nullptr)); }, 2},
      {"3d", [](KxDb3dPolyline& pl, ZcDb2dPolyline*) { pl.setPolyline(static_cast<ZcDb3dPolyline*>(nullptr)); }, 0},
      {"2d", [](KxDb3dPolyline& pl, ZcDb2dPolyline*) { pl.setPolyline(static_cast<ZcDb2dPolyline*>(nullptr)); }, 0},
      {"quad", [](KxDb3dPolyline& pl, ZcDb2dPolyline* q) { pl.setPolyline(q); }, 0},
  };
  for (const Case& c : cases) {
    KxDb3dPolyline pl;
    Polyline3dFill(pl, {{0, 0, 1, 0}, {3, 4, 2, 0.5}});
    c.set(pl, &quad);
    ASSERT_EQ(pl.numVerts(), c.verts) << c.name;
    if (c.verts == 2) {
      EXPECT_EQ(pl.positionAt(1), ZcGePoint3d(3, 4, 2)) << c.name;
    }
    if (c.verts != 0) continue;
    ZcGePoint3dArray chain;
    pl.getSamplePoints(chain);
    EXPECT_TRUE(chain.isEmpty()) << c.name;
    EXPECT_EQ(pl.length(), 0.0) << c.name;
  }
}

// Vertices a caller adds through polyline() have no elevation entry. They
// read as 0 everywhere, as a short stored list is padded, never as what lies
// past the end of the list (here the entry of a removed vertex); a vertex
// added or moved in 3D afterwards gets its own z.
TEST_F(Polyline3dTest, VerticesAddedThroughThePlanPolylineReadAsZero) {
  KxDb3dPolyline pl(0.0, 0.0);
  Polyline3dFill(pl, {{0, 0, 10, 0}, {1, 0, 20, 0}, {2, 0, 30, 0}, {3, 0, 40, 0}, {4, 0, 50, 0}});
  ASSERT_EQ(pl.removeVertexAt(4), Zcad::eOk);
  ASSERT_EQ(pl.polyline()->addVertexAt(4, ZcGePoint2d(4, 0)), Zcad::eOk);
  ASSERT_EQ(pl.polyline()->addVertexAt(5, ZcGePoint2d(5, 0)), Zcad::eOk);
  ZcGePoint3d p;
  ASSERT_EQ(pl.getPointAt(4, p), Zcad::eOk);
  EXPECT_EQ(p, ZcGePoint3d(4, 0, 0));
  EXPECT_DOUBLE_EQ(pl.elevationAtParam(3.5), 20.0);
  EXPECT_DOUBLE_EQ(pl.length(), 3.0 * std::sqrt(101.0) + std::sqrt(1601.0) + 1.0);
  ZcGePoint3dArray chain;
  pl.getSamplePoints(chain);
  ASSERT_EQ(chain.length(), 6);
  EXPECT_EQ(chain[4], ZcGePoint3d(4, 0, 0));
  EXPECT_EQ(chain[5], ZcGePoint3d(5, 0, 0));

  ASSERT_EQ(pl.addVertexAt(6, ZcGePoint3d(6, 0, 70), 0.0), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(6), ZcGePoint3d(6, 0, 70));
  EXPECT_EQ(pl.positionAt(4), ZcGePoint3d(4, 0, 0));
  ASSERT_EQ(pl.polyline()->addVertexAt(7, ZcGePoint2d(7, 0)), Zcad::eOk);
  ASSERT_EQ(pl.setPointAt(7u, ZcGePoint3d(7, 1, 80)), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(7), ZcGePoint3d(7, 1, 80));
}

// The entity's own plan polyline given as the source: copying it vertex by
// vertex would empty it first and lose every vertex; it stays as it is.
TEST_F(Polyline3dTest, OwnPlanPolylineAsSourceKeepsTheVertices) {
  KxDb3dPolyline pl;
  Polyline3dFill(pl, {{0, 0, 1, 0}, {1, 0, 2, 0.5}, {2, 1, 3, 0}});
  pl.setPolyline(pl.polyline());
  ASSERT_EQ(pl.numVerts(), 3);
  EXPECT_EQ(pl.positionAt(1), ZcGePoint3d(1, 0, 2));
  double bulge = 0;
  pl.getBulgeAt(1, bulge);
  EXPECT_EQ(bulge, 0.5);
}

TEST_F(Polyline3dTest, ElevationInterpolatesAlongSegmentsAndTheClosingOne) {
  KxDb3dPolyline pl;
  Polyline3dFill(pl, {{0, 0, 10, 0}, {10, 0, 20, 0}, {10, 10, 40, 0}});
  EXPECT_DOUBLE_EQ(pl.elevationAtParam(1.5), 30.0);
  EXPECT_DOUBLE_EQ(pl.elevationAtParam(2.0), 40.0);
  EXPECT_DOUBLE_EQ(pl.elevationAtDist(15.0), 30.0);
  EXPECT_DOUBLE_EQ(pl.elevationAtPoint(ZcGePoint3d(5, 0, 0)), 15.0);
  EXPECT_EQ(pl.elevationAtPoint(ZcGePoint3d(5, 3, 0)), 0.0);  // not on the curve
  pl.setClosed(1);
  EXPECT_DOUBLE_EQ(pl.elevationAtParam(2.0), 40.0);
  EXPECT_DOUBLE_EQ(pl.elevationAtParam(2.5), 25.0);
  EXPECT_DOUBLE_EQ(pl.elevationAtParam(3.0), 10.0);
  EXPECT_EQ(pl.elevationUpAtParam(1.0), kxbs::kNoValue);
}

TEST_F(Polyline3dTest, LengthIsTheSumOfSlopedChordsAndArcs) {
  // A line rising 12 over a 3-4-5 run (13), a half circle of radius 5 rising
  // 4, and a closing line back down.
  KxDb3dPolyline pl;
  Polyline3dFill(pl, {{0, 0, 0, 0}, {3, 4, 12, 1.0}, {13, 4, 16, 0}});
  const double arc = std::sqrt(5 * std::numbers::pi * 5 * std::numbers::pi + 16.0);
  EXPECT_NEAR(pl.length(), 13.0 + arc, 1e-9);
  pl.setClosed(1);
  const double closing = std::sqrt(13.0 * 13.0 + 4.0 * 4.0 + 16.0 * 16.0);
  EXPECT_NEAR(pl.length(), 13.0 + arc + closing, 1e-9);
  pl.setApproximate(0.5, -0.1);  // the steps do not change the length
  EXPECT_NEAR(pl.length(), 13.0 + arc + closing, 1e-9);

  KxDb3dPolyline vertical;  // a zero-length segment counts its rise
  Polyline3dFill(vertical, {{1, 1, 0, 0}, {1, 1, 7, 0}});
  EXPECT_EQ(vertical.segType(0), KxDb3dPolyline::kCoincident);
  EXPECT_NEAR(vertical.length(), 7.0, 1e-12);
}

TEST_F(Polyline3dTest, SegmentKindsAndLiftedSegments) {
  KxDb3dPolyline pl;
  Polyline3dFill(pl, {{0, 0, 1, 0}, {10, 0, 2, 1.0}, {20, 0, 3, 0}, {20, 0, 4, 0}}, true);
  EXPECT_EQ(pl.segType(0), KxDb3dPolyline::kLine);
  EXPECT_EQ(pl.segType(1), KxDb3dPolyline::kArc);
  EXPECT_EQ(pl.segType(2), KxDb3dPolyline::kCoincident);
  EXPECT_EQ(pl.segType(3), KxDb3dPolyline::kLine);
  EXPECT_EQ(pl.segType(4), KxDb3dPolyline::kEmpty);
  EXPECT_EQ(pl.segType(-1), KxDb3dPolyline::kEmpty);
  ZcGeLineSeg3d closing;
  ASSERT_EQ(pl.getLineSegAt(3, closing), Zcad::eOk);
  EXPECT_EQ(closing.startPoint(), ZcGePoint3d(20, 0, 4));
  EXPECT_EQ(closing.endPoint(), ZcGePoint3d(0, 0, 1));
  ZcGeLineSeg3d untouched;
  EXPECT_NE(pl.getLineSegAt(1, untouched), Zcad::eOk);
  ZcGePoint3dArray pts;
  EXPECT_EQ(pl.getSamplePointsAt(2, pts), Zcad::eInvalidIndex);
  EXPECT_EQ(pl.getSamplePointsAt(9, pts), Zcad::eInvalidIndex);
  EXPECT_EQ(pts.length(), 0);

  KxDb3dPolyline single;
  Polyline3dFill(single, {{2, 3, 4, 0}});
  EXPECT_EQ(single.segType(0), KxDb3dPolyline::kPoint);
  EXPECT_EQ(single.length(), 0.0);
}

TEST_F(Polyline3dTest, LineSubdivisionCountsOfBothSamplers) {
  KxDb3dPolyline pl(0.0, 1.0);
  Polyline3dFill(pl, {{0, 0, 0, 0}, {10, 0, 0, 0}});  // a flat 10-unit line
  ZcGePoint3dArray chain;
  pl.getSamplePoints(chain);
  ASSERT_EQ(chain.length(), 10);  // k = 10: 8 inner points between the ends
  for (int i = 1; i < chain.length(); ++i) EXPECT_NEAR(chain[i].distanceTo(chain[i - 1]), 10.0 / 9.0, 1e-12);
  ZcGePoint3dArray seg;
  ASSERT_EQ(pl.getSamplePointsAt(0, seg), Zcad::eOk);
  ASSERT_EQ(seg.length(), 12);
  for (int i = 1; i < seg.length(); ++i) EXPECT_NEAR(seg[i].distanceTo(seg[i - 1]), 10.0 / 11.0, 1e-12);

  KxDb3dPolyline shortOne(0.0, 5.0);
  Polyline3dFill(shortOne, {{0, 0, 0, 0}, {3, 0, 6, 0}});
  ZcGePoint3dArray shortChain, shortSeg;
  shortOne.getSamplePoints(shortChain);
  EXPECT_EQ(shortChain.length(), 2);
  ASSERT_EQ(shortOne.getSamplePointsAt(0, shortSeg), Zcad::eOk);
  ASSERT_EQ(shortSeg.length(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(shortSeg[i].z, 2.0 * i, 1e-12);  // on the sloped line

  KxDb3dPolyline noStep(0.0, 0.0);
  Polyline3dFill(noStep, {{0, 0, 0, 0}, {3, 0, 6, 0}});
  ZcGePoint3dArray ends;
  ASSERT_EQ(noStep.getSamplePointsAt(0, ends), Zcad::eOk);
  EXPECT_EQ(ends.length(), 2);
}

TEST_F(Polyline3dTest, ArcSamplesLieOnTheArcWithLinearElevation) {
  // A half circle from (0,0) to (10,0), centre (5,0), radius 5, rising 0 -> 10.
  const ZcGePoint3d centre(5, 0, 0);
  for (double step : {1.0, 0.3, -0.1, -0.02}) {
    KxDb3dPolyline pl(step, 0.0);
    Polyline3dFill(pl, {{0, 0, 0, -1.0}, {10, 0, 10, 0}});
    ZcGePoint3dArray chain;
    pl.getSamplePoints(chain);
    ASSERT_GT(chain.length(), 3) << step;
    EXPECT_EQ(chain.first(), ZcGePoint3d(0, 0, 0));
    EXPECT_EQ(chain.last(), ZcGePoint3d(10, 0, 10));
    for (int i = 0; i < chain.length(); ++i) {
      const ZcGePoint3d& p = chain[i];
      EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 5.0, 1e-9) << step << " " << i;
      EXPECT_GE(p.y, -1e-9);  // clockwise from (0,0) to (10,0): over the top
      if (i > 0) {
        EXPECT_GT(p.x, chain[i - 1].x);  // in order along the arc
        EXPECT_GT(p.z, chain[i - 1].z);  // rising with it
      }
    }
    if (step > 0) {
      // k = ceil(5 pi / step) points along the arc, evenly: the elevation is
      // linear in arc length.
      const int k = static_cast<int>(std::ceil(5 * std::numbers::pi / step));
      EXPECT_EQ(chain.length(), k);
      for (int i = 0; i < chain.length(); ++i) EXPECT_NEAR(chain[i].z, 10.0 * i / (k - 1), 1e-9);
    } else {
      // Every chord deviates from the arc by at most the deviation.
      for (int i = 1; i < chain.length(); ++i) {
        const ZcGePoint3d m((chain[i].x + chain[i - 1].x) / 2, (chain[i].y + chain[i - 1].y) / 2, 0);
        EXPECT_LE(5.0 - std::hypot(m.x - centre.x, m.y - centre.y), -step + 1e-9);
      }
    }
  }

  // The deviation above the radius: no inner points.
  KxDb3dPolyline small(-0.5, 0.0);
  Polyline3dFill(small, {{0, 0, 0, 1.0}, {0.6, 0, 0, 0}});  // radius 0.3
  ZcGePoint3dArray chain;
  small.getSamplePoints(chain);
  EXPECT_EQ(chain.length(), 2);

  // Both steps 0: the vertices alone, vertex 0 again when closed.
  KxDb3dPolyline bare(0.0, 0.0);
  Polyline3dFill(bare, {{0, 0, 1, 1.0}, {10, 0, 2, 0}, {10, 10, 3, 0}}, true);
  ZcGePoint3dArray vertices;
  bare.getSamplePoints(vertices);
  ASSERT_EQ(vertices.length(), 4);
  EXPECT_EQ(vertices[3], ZcGePoint3d(0, 0, 1));
  KxDb3dPolyline ring(0.0, 0.0);  // the last vertex repeats vertex 0: no repeat
  Polyline3dFill(ring, {{0, 0, 1, 0}, {10, 0, 2, 0}, {0, 0, 1, 0}}, true);
  ZcGePoint3dArray ringPts;
  ring.getSamplePoints(ringPts);
  EXPECT_EQ(ringPts.length(), 3);
}

TEST_F(Polyline3dTest, SegmentSamplerOfAnArc) {
  KxDb3dPolyline pl(2.0, 0.0);
  Polyline3dFill(pl, {{0, 0, 0, 1.0}, {10, 0, 10, 0}});  // half circle, length 5 pi
  ZcGePoint3dArray pts;
  ASSERT_EQ(pl.getSamplePointsAt(0, pts), Zcad::eOk);
  const int k = static_cast<int>(std::ceil(5 * std::numbers::pi / 2.0));  // 8
  ASSERT_EQ(pts.length(), k + 2);
  for (int m = 0; m < pts.length(); ++m) {
    EXPECT_NEAR(std::hypot(pts[m].x - 5, pts[m].y), 5.0, 1e-9);
    EXPECT_NEAR(pts[m].z, 10.0 * m / (k + 1), 1e-9);
  }
  KxDb3dPolyline none(0.0, 0.0);  // arcs without a step give nothing here
  Polyline3dFill(none, {{0, 0, 0, 1.0}, {10, 0, 10, 0}});
  ZcGePoint3dArray nothing;
  EXPECT_EQ(none.getSamplePointsAt(0, nothing), Zcad::eOk);
  EXPECT_EQ(nothing.length(), 0);
}

TEST_F(Polyline3dTest, SamplePolylinesAndModels) {
  prtest::OpenDrawing();
  KxDb3dPolyline empty;
  ZcDbPolyline* flat = nullptr;
  ZcDb3dPolyline* poly = nullptr;
  EXPECT_EQ(empty.getSamplePolyline2d(flat), 0);
  EXPECT_EQ(empty.getSamplePolyline3d(poly), 0);
  ZcDbVoidPtrArray models;
  EXPECT_FALSE(empty.model3d(models));

  KxDb3dPolyline pl(0.0, 0.0);
  Polyline3dFill(pl, {{0, 0, 1, 0}, {10, 0, 2, 0.5}, {10, 10, 3, 0}}, true);
  pl.polyline()->setElevation(7.0);
  ASSERT_EQ(pl.polyline()->setWidthsAt(2, 0.25, 0.5), Zcad::eOk);
  ASSERT_EQ(pl.getSamplePolyline2d(flat), 1);
  EXPECT_EQ(flat->numVerts(), 3u);  // the closing repeat dropped
  EXPECT_TRUE(flat->isClosed());
  delete flat;
  ASSERT_EQ(pl.getSamplePolyline3d(poly), 1);
  EXPECT_EQ(poly->numVertices(), 3);
  delete poly;

  models.append(nullptr);
  ASSERT_TRUE(pl.model2d(models));
  ASSERT_EQ(models.length(), 1);
  auto* plan = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(models[0]));
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->elevation(), 0.0);
  EXPECT_EQ(plan->numVerts(), 3u);
  double bulge = 0;
  plan->getBulgeAt(1, bulge);
  EXPECT_EQ(bulge, 0.5);
  double startWidth = 0, endWidth = 0;
  plan->getWidthsAt(2, startWidth, endWidth);  // a clone of the plan polyline keeps its widths
  EXPECT_EQ(startWidth, 0.25);
  EXPECT_EQ(endWidth, 0.5);
  EXPECT_EQ(plan->linetypeId(), zcdbHostApplicationServices()->workingDatabase()->continuousLinetype());
  delete plan;
  models.removeAll();
  ASSERT_TRUE(pl.model3d(models));
  ASSERT_EQ(models.length(), 1);
  auto* spatial = ZcDb3dPolyline::cast(static_cast<ZcDbEntity*>(models[0]));
  ASSERT_NE(spatial, nullptr);
  EXPECT_EQ(spatial->numVertices(), 4);  // the closing repeat kept
  EXPECT_TRUE(spatial->isClosed());
  delete spatial;

  // Drawn for display as one chain; nothing for the extents regen.
  {
    KxGiWorldDraw extents;
    extents.setRegenType(kZcGiForExtents);
    EXPECT_TRUE(pl.worldDraw(&extents));
    EXPECT_EQ(extents.entityCount(), 0);
  }
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(pl.explode(parts), Zcad::eOk);
  ASSERT_EQ(parts.length(), 1);
  ZcGePoint3dArray chain;
  pl.getSamplePoints(chain);
  ZcDbCurve* drawn = ZcDbCurve::cast(static_cast<ZcDbEntity*>(parts[0]));
  ASSERT_NE(drawn, nullptr);
  ZcGePoint3d first, last;
  drawn->getStartPoint(first);
  drawn->getEndPoint(last);
  EXPECT_EQ(first, chain.first());
  EXPECT_EQ(last, chain.last());
  ASSERT_GE(parts.length(), 1);
  for (void* p : parts) delete static_cast<ZcDbEntity*>(p);
  prtest::CloseDrawings();
}

TEST_F(Polyline3dTest, ListingPrintsClosedStateLengthAndVertices) {
  prtest::OpenDrawing();
  std::wstring text;
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { text += t; });
  KxDb3dPolyline pl;
  Polyline3dFill(pl, {{0, 0, 1, 0}, {3, 4, 1, 1.0}, {3, 10, 2, 0}}, true);
  pl.list();
  kxp::SetCommandLineSink(previous);
  const std::size_t closed = text.find(L"Замкнутая");
  const std::size_t perimeter = text.find(L"Периметр");
  ASSERT_NE(closed, std::wstring::npos) << std::string(text.begin(), text.end());
  EXPECT_LT(closed, perimeter);
  EXPECT_NE(text.find(L"вершина 2:"), std::wstring::npos);
  EXPECT_NE(text.find(L"радиус:"), std::wstring::npos);
  EXPECT_EQ(text.find(L"Разомкнутая"), std::wstring::npos);
  prtest::CloseDrawings();
}

// --- filing ---

TEST_F(Polyline3dTest, DwgRecordLayoutAndRoundTrip) {
  KxDb3dPolyline pl(-0.25, 2.5);
  Polyline3dFill(pl, {{0, 0, 1.5, 0}, {10, 0, 2.5, -0.4}, {10, 10, 3.5, 0}}, true);
  pl.polyline()->setElevation(4.0);
  // Set on the plan polyline directly: its own filing carries them and nothing may drop them.
  ASSERT_EQ(pl.polyline()->setWidthsAt(1, 0.5, 0.75), Zcad::eOk);
  ASSERT_EQ(pl.polyline()->setThickness(2.0), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(pl);

  // The record: the entity's fields, version 1, the plan polyline's own
  // filing, the elevations, the arc step, the line step.
  kxp::MemoryDwgFiler expected;
  pl.ZcDbEntity::dwgOutFields(&expected);
  expected.writeUInt32(1);
  pl.polyline()->dwgOutFields(&expected);
  ZcArray<double> elevations;
  for (double e : {1.5, 2.5, 3.5}) elevations.append(e);
  ZcGeDwgIO::outFields(&expected, elevations);
  expected.writeDouble(-0.25);
  expected.writeDouble(2.5);
  EXPECT_EQ(bytes, expected.buffer());

  KxDb3dPolyline back(0.0, 0.0);
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  ASSERT_EQ(back.numVerts(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.positionAt(i), pl.positionAt(i));
  double bulge = 0;
  back.getBulgeAt(1, bulge);
  EXPECT_EQ(bulge, -0.4);
  EXPECT_TRUE(back.isClosed());
  EXPECT_EQ(back.polyline()->elevation(), 4.0);
  EXPECT_EQ(back.approximateArc(), -0.25);
  EXPECT_EQ(back.approximateLine(), 2.5);
  double startWidth = 0, endWidth = 0;
  ASSERT_EQ(back.polyline()->getWidthsAt(1, startWidth, endWidth), Zcad::eOk);
  EXPECT_EQ(startWidth, 0.5);
  EXPECT_EQ(endWidth, 0.75);
  EXPECT_EQ(back.polyline()->thickness(), 2.0);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // copyFrom and clone give the same record; another class is refused.
  KxDb3dPolyline copy;
  ASSERT_EQ(copy.copyFrom(&pl), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(copy), bytes);
  ZcRxObject* cloned = pl.clone();
  ASSERT_NE(KxDb3dPolyline::cast(cloned), nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*KxDb3dPolyline::cast(cloned)), bytes);
  delete cloned;
  ZcDbPolyline other;
  EXPECT_EQ(copy.copyFrom(&other), Zcad::eInvalidInput);
  EXPECT_EQ(kxp::testing::filedBytes(copy), bytes);
}

// A record written field by field (not by the class's writer).
std::vector<std::uint8_t> HandRecord(std::uint32_t version, const ZcDbPolyline& plan, const ZcArray<double>& elevations,
                                     double arcStep, double lineStep) {
  KxDb3dPolyline base;
  kxp::MemoryDwgFiler out;
  base.ZcDbEntity::dwgOutFields(&out);
  out.writeUInt32(version);
  if (version >= 1) {
    plan.dwgOutFields(&out);
    ZcGeDwgIO::outFields(&out, elevations);
    out.writeDouble(arcStep);
    out.writeDouble(lineStep);
  }
  return out.buffer();
}

TEST_F(Polyline3dTest, StoredRecordsOfOtherVersionsAndRepairs) {
  ZcDbPolyline plan;
  for (unsigned i = 0; i < 5; ++i) plan.addVertexAt(i, ZcGePoint2d(i * 2.0, 0.0), i == 1 ? 0.5 : 0.0);
  plan.setBulgeAt(3, std::numeric_limits<double>::quiet_NaN());
  ZcArray<double> three;
  for (double e : {1.0, 2.0, 3.0}) three.append(e);

  // Version 1 with 3 elevations for 5 vertices: padded with 0; a NaN bulge
  // becomes a straight segment; the steps are read unclamped.
  KxDb3dPolyline pl;
  ASSERT_EQ(kxp::testing::readBytesInto(pl, HandRecord(1, plan, three, 0.01, 50000.0)), Zcad::eOk);
  ASSERT_EQ(pl.numVerts(), 5);
  const double expected[] = {1, 2, 3, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pl.elevationAt(i), expected[i]);
  double bulge = -1;
  pl.getBulgeAt(3, bulge);
  EXPECT_EQ(bulge, 0.0);
  pl.getBulgeAt(1, bulge);
  EXPECT_EQ(bulge, 0.5);
  EXPECT_EQ(pl.approximateArc(), 0.01);
  EXPECT_EQ(pl.approximateLine(), 50000.0);

  // An older record (version 0) has nothing after the version: it reads and
  // leaves the geometry alone.
  KxDb3dPolyline old(3.0, 4.0);
  Polyline3dFill(old, {{1, 1, 1, 0}, {2, 2, 2, 0}});
  ASSERT_EQ(kxp::testing::readBytesInto(old, HandRecord(0, plan, three, 0, 0)), Zcad::eOk);
  EXPECT_EQ(old.numVerts(), 2);
  EXPECT_EQ(old.approximateArc(), 3.0);

  // A newer one is refused with 301 and changes nothing.
  std::vector<std::uint8_t> newer = HandRecord(1, plan, three, 1, 1);
  KxDb3dPolyline probe;
  Polyline3dFill(probe, {{7, 7, 7, 0}});
  kxp::MemoryDwgFiler base;
  probe.ZcDbEntity::dwgOutFields(&base);
  newer[base.buffer().size()] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(probe, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(probe.numVerts(), 1);
}

TEST_F(Polyline3dTest, CorruptedRecordsFailCleanly) {
  KxDb3dPolyline pl(1.0, 0.5);
  Polyline3dFill(pl, {{0, 0, 1, 0}, {10, 0, 2, 1.0}, {10, 10, 3, 0}, {0, 10, 4, -0.3}}, true);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(pl);
  kxp::MemoryDwgFiler head;
  pl.ZcDbEntity::dwgOutFields(&head);
  const std::size_t versionEnd = head.buffer().size() + 4;
  head.writeUInt32(1);
  pl.polyline()->dwgOutFields(&head);
  const std::size_t planEnd = head.buffer().size();
  // A record cut short fails; what was read before the cut is kept: nothing
  // before the version ends, the plan geometry once it is whole. Every vertex
  // has its elevation whatever was read.
  for (std::size_t len = 0; len < good.size(); ++len) {
    KxDb3dPolyline reader;
    Polyline3dFill(reader, {{5, 5, 5, 0}});
    kxp::MemoryDwgFiler in(good.data(), len, ZcDb::kCopyFiler, nullptr);
    EXPECT_NE(reader.dwgInFields(&in), Zcad::eOk) << len;
    if (len < versionEnd) {
      EXPECT_EQ(reader.numVerts(), 1) << len;
      EXPECT_EQ(reader.positionAt(0), ZcGePoint3d(5, 5, 5)) << len;
    }
    if (len >= planEnd) {
      ASSERT_EQ(reader.numVerts(), 4) << len;
      EXPECT_TRUE(reader.isClosed()) << len;
      for (int i = 0; i < 4; ++i) {
        const ZcGePoint3d p = reader.positionAt(i), q = pl.positionAt(i);
        EXPECT_EQ(ZcGePoint2d(p.x, p.y), ZcGePoint2d(q.x, q.y)) << len;
      }
    }
    for (int i = 0; i < reader.numVerts(); ++i) (void)reader.elevationAt(static_cast<unsigned>(i));
  }
  // Deterministic byte mutations: no crash, no hang, a status, and what was
  // read (accepted or not) is usable.
  const auto [read, refused] = kxp::testing::mutateRecord(good, 2000, 12345u, [](const std::vector<std::uint8_t>& bad) {
    KxDb3dPolyline reader;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(reader, bad);
    for (int i = 0; i < reader.numVerts(); ++i) (void)reader.elevationAt(static_cast<unsigned>(i));
    (void)reader.length();
    return es;
  }, false);
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(Polyline3dTest, DxfGroupsAndMissingVersion) {
  KxDb3dPolyline pl;
  Polyline3dFill(pl, {{0, 0, 1, 0}, {1, 0, 2, 0}});
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(pl.dxfOutFields(&out), Zcad::eOk);
  const std::vector<kxp::DxfItem>& items = out.items();
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[items.size() - 2].code, 100);
  EXPECT_EQ(items[items.size() - 2].s, L"KxDb3dPolyline");
  EXPECT_EQ(items.back().code, 70);
  EXPECT_EQ(items.back().i, 1);

  auto readBack = [](std::vector<kxp::DxfItem> groups, std::wstring& message) {
    kxp::ResbufDxfFiler in;
    in.setItems(std::move(groups));
    KxDb3dPolyline reader;
    const Zcad::ErrorStatus es = reader.dxfInFields(&in);
    message = in.errorMessage();
    return es;
  };
  std::wstring message;
  EXPECT_EQ(readBack(items, message), Zcad::eOk);
  std::vector<kxp::DxfItem> newer = items;
  newer.back().i = 2;
  EXPECT_EQ(readBack(newer, message), Zcad::eMakeMeProxy);
  std::vector<kxp::DxfItem> noVersion(items.begin(), items.end() - 1);
  EXPECT_EQ(readBack(noVersion, message), Zcad::eInvalidDxfCode);
  EXPECT_EQ(message, L"\nError: expected group code 70 (version #)");
  std::vector<kxp::DxfItem> otherGroup = items;
  otherGroup.back().code = 40;
  EXPECT_EQ(readBack(otherGroup, message), Zcad::eInvalidDxfCode);
}

TEST_F(Polyline3dTest, ClassRegistrationAndIdentity) {
  ZcRxClass* cls = KxDb3dPolyline::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbCurve::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDB3DPOLYLINE");
  int dwg = 0, maint = 0;
  cls->getClassVersion(dwg, maint);
  EXPECT_EQ(dwg, 33);
  EXPECT_EQ(maint, 4);
  EXPECT_EQ(cls->proxyFlags(), 3071);
  ZcRxObject* made = cls->create();
  auto* pl = KxDb3dPolyline::cast(made);
  ASSERT_NE(pl, nullptr);
  EXPECT_EQ(pl->approximateArc(), 1.0);
  EXPECT_EQ(pl->approximateLine(), 0.0);
  EXPECT_EQ(pl->typeString(), CString(L"Геолиния"));
  EXPECT_EQ(pl->entityType(), KxSt::kEntityGeoLine);
  GUID id{};
  ASSERT_EQ(pl->getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0xC07A5D2Au);
  EXPECT_EQ(id.Data4[7], 0x3E);
  delete made;
  KxDb3dPolyline::rxInit();
  EXPECT_EQ(KxDb3dPolyline::desc(), cls);
}

}  // namespace
