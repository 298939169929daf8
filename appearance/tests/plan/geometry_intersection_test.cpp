// Crossings of point lists with drawing entities and of lightweight
// polylines, checked against the analytic answers.
#include <appearance/KxGeIntersection.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Plane.h>
#include <ge/Polyline2d.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

ZcGePoint3dArray List(std::initializer_list<ZcGePoint3d> points) {
  ZcGePoint3dArray a;
  for (const ZcGePoint3d& p : points) a.append(p);
  return a;
}

void ExpectPoints(const ZcGePoint3dArray& got, const std::vector<ZcGePoint3d>& want, double tol = 1e-9) {
  ASSERT_EQ(got.length(), int(want.size()));
  for (int i = 0; i < got.length(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
    EXPECT_NEAR(got[i].z, want[i].z, tol) << "point " << i;
  }
}

const ZcDb::Intersect kModes[] = {ZcDb::kOnBothOperands, ZcDb::kExtendThis, ZcDb::kExtendArg, ZcDb::kExtendBoth};

}  // namespace

TEST(GeometryIntersection, LineExtendedOnlyForTheArgument) {
  // A vertical list beyond the line's end meets only the extended line.
  const ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  const ZcGePoint3dArray points = List({{20, -5, 0}, {20, 5, 0}});
  for (ZcDb::Intersect mode : kModes) {
    ZcGePoint3dArray out;
    EXPECT_EQ(KxGeIntersection::intLine(points, &line, mode, nullptr, out), Zcad::eOk);
    if (mode == ZcDb::kExtendArg || mode == ZcDb::kExtendBoth)
      ExpectPoints(out, {{20, 0, 0}});
    else
      EXPECT_TRUE(out.isEmpty()) << int(mode);
  }
  // The unbounded line form.
  ZcGePoint3dArray out;
  EXPECT_EQ(KxGeIntersection::intLine(points, ZcGeLine3d(ZcGePoint3d(0, 1, 0), ZcGePoint3d(1, 1, 0)), out), Zcad::eOk);
  ExpectPoints(out, {{20, 1, 0}});
}

TEST(GeometryIntersection, SharedVertexReportedPerSegmentAndOutputKept) {
  const ZcDbLine line(ZcGePoint3d(-10, 0, 0), ZcGePoint3d(10, 0, 0));
  const ZcGePoint3dArray points = List({{0, -5, 0}, {0, 0, 0}, {5, 5, 0}, {5, -5, 0}});
  ZcGePoint3dArray out = List({{99, 99, 99}});
  EXPECT_EQ(KxGeIntersection::intLine(points, &line, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
  ExpectPoints(out, {{99, 99, 99}, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}});
  // Fewer than two points contribute nothing.
  ZcGePoint3dArray none;
  EXPECT_EQ(KxGeIntersection::intLine(List({{0, -5, 0}}), &line, ZcDb::kExtendBoth, nullptr, none), Zcad::eOk);
  EXPECT_TRUE(none.isEmpty());
}

TEST(GeometryIntersection, CircleBothCrossingsInSegmentOrder) {
  const ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 5.0);
  // Left to right, then up the right side outside the circle, then back
  // right to left: each segment's crossings in its own direction.
  const ZcGePoint3dArray points = List({{-10, 0, 0}, {10, 0, 0}, {10, 3, 0}, {-10, 3, 0}});
  for (ZcDb::Intersect mode : kModes) {
    ZcGePoint3dArray out;
    EXPECT_EQ(KxGeIntersection::intCircle(points, &circle, mode, nullptr, out), Zcad::eOk);
    ExpectPoints(out, {{-5, 0, 0}, {5, 0, 0}, {4, 3, 0}, {-4, 3, 0}});
  }
}

TEST(GeometryIntersection, ArcAndItsCircle) {
  // Quarter arc of radius 10 from 0 to 90 degrees; the vertical x = 6 meets
  // it at (6, 8) and its circle also at (6, -8).
  const ZcDbArc arc(ZcGePoint3d(0, 0, 0), 10.0, 0.0, M_PI / 2);
  const ZcGePoint3dArray points = List({{6, -20, 0}, {6, 20, 0}});
  for (ZcDb::Intersect mode : kModes) {
    ZcGePoint3dArray out;
    EXPECT_EQ(KxGeIntersection::intArc(points, &arc, mode, nullptr, out), Zcad::eOk);
    if (mode == ZcDb::kExtendArg || mode == ZcDb::kExtendBoth)
      ExpectPoints(out, {{6, -8, 0}, {6, 8, 0}});
    else
      ExpectPoints(out, {{6, 8, 0}});
  }
  // An arc across 0 degrees (270 to 90): the right half meets x = 6 twice.
  const ZcDbArc right(ZcGePoint3d(0, 0, 0), 10.0, 1.5 * M_PI, M_PI / 2);
  ZcGePoint3dArray out;
  EXPECT_EQ(KxGeIntersection::intArc(points, &right, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
  ExpectPoints(out, {{6, -8, 0}, {6, 8, 0}});
}

TEST(GeometryIntersection, ProjectedAlongAPlaneNormal) {
  const ZcGePlane plane(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis);
  const ZcGePoint3dArray points = List({{3, -20, 5}, {3, 20, 5}});
  // A line at z = 0: the point lies on the list, at its elevation.
  const ZcDbLine line(ZcGePoint3d(-10, 1, 0), ZcGePoint3d(10, 1, 0));
  ZcGePoint3dArray out;
  EXPECT_EQ(KxGeIntersection::intLine(points, &line, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(KxGeIntersection::intLine(points, &line, ZcDb::kOnBothOperands, &plane, out), Zcad::eOk);
  ExpectPoints(out, {{3, 1, 5}});
  // A circle at z = 0: the points lie on the circle.
  const ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 5.0);
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intCircle(points, &circle, ZcDb::kOnBothOperands, &plane, out), Zcad::eOk);
  ExpectPoints(out, {{3, -4, 0}, {3, 4, 0}});
}

TEST(GeometryIntersection, Polyline2dSegmentsArcsAndExtension) {
  // An L: only the last segment is extended, the first never backwards.
  ZcGePoint3dArray vertices = List({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  ZcDb2dPolyline ell(ZcDb::k2dSimplePoly, vertices);
  const ZcGePoint3dArray left = List({{-5, -5, 0}, {-5, 5, 0}});
  const ZcGePoint3dArray above = List({{0, 15, 0}, {20, 15, 0}});
  ZcGePoint3dArray out;
  EXPECT_EQ(KxGeIntersection::intPline(left, &ell, ZcDb::kExtendArg, nullptr, out), Zcad::eOk);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(KxGeIntersection::intPline(above, &ell, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(KxGeIntersection::intPline(above, &ell, ZcDb::kExtendArg, nullptr, out), Zcad::eOk);
  ExpectPoints(out, {{10, 15, 0}});

  // A half circle below the chord (bulge 1 from (0,0) to (10,0), centre
  // (5,0)); the vertical x = 5 meets it at (5,-5) and the next segment at
  // (5, 0)... which it does not reach: only the arc point.
  ZcGeDoubleArray bulges;
  bulges.append(1.0);
  bulges.append(0.0);
  bulges.append(0.0);
  ZcDb2dPolyline half(ZcDb::k2dSimplePoly, List({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), 0.0, false, 0, 0, &bulges);
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(List({{5, -10, 0}, {5, -1, 0}}), &half, ZcDb::kOnBothOperands, nullptr, out),
            Zcad::eOk);
  ExpectPoints(out, {{5, -5, 0}});
  // x = 8 crosses the arc at (8, -4).
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(List({{8, -10, 0}, {8, -1, 0}}), &half, ZcDb::kOnBothOperands, nullptr, out),
            Zcad::eOk);
  ExpectPoints(out, {{8, -4, 0}});

  // A negative bulge is taken as its chord.
  bulges[0] = -1.0;
  ZcDb2dPolyline chord(ZcDb::k2dSimplePoly, List({{0, 0, 0}, {10, 0, 0}}), 0.0, false, 0, 0, &bulges);
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(List({{5, -10, 0}, {5, 10, 0}}), &chord, ZcDb::kOnBothOperands, nullptr, out),
            Zcad::eOk);
  ExpectPoints(out, {{5, 0, 0}});

  // A bulge between coincident vertices draws nothing to cross.
  ZcGeDoubleArray twice;
  twice.append(1.0);
  twice.append(0.0);
  twice.append(0.0);
  ZcDb2dPolyline doubled(ZcDb::k2dSimplePoly, List({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}), 0.0, false, 0, 0, &twice);
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(List({{-2, 0.5, 0}, {2, 0.5, 0}}), &doubled, ZcDb::kOnBothOperands, nullptr,
                                       out),
            Zcad::eOk);
  EXPECT_TRUE(out.isEmpty());

  // An elevated polyline: its segments lie at the elevation.
  ZcDb2dPolyline high(ZcDb::k2dSimplePoly, List({{0, 0, 0}, {10, 0, 0}}), 7.0);
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(List({{5, 0, 0}, {5, 0, 10}}), &high, ZcDb::kOnBothOperands, nullptr, out),
            Zcad::eOk);
  ExpectPoints(out, {{5, 0, 7}});
}

TEST(GeometryIntersection, SplineFitPolylinesGoThroughTheirSpline) {
  ZcDb2dPolyline fitted(ZcDb::k2dSimplePoly, List({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 10, 0}}));
  ASSERT_EQ(fitted.splineFit(), Zcad::eOk);
  ZcDbSpline* raw = nullptr;
  ASSERT_EQ(fitted.getSpline(raw), Zcad::eOk);
  std::unique_ptr<ZcDbSpline> spline(raw);
  ZcGePoint3dArray out;
  const ZcGePoint3dArray across = List({{15, -20, 0}, {15, 20, 0}});
  EXPECT_EQ(KxGeIntersection::intPline(across, &fitted, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
  ASSERT_EQ(out.length(), 1);
  // The point lies on the spline and on the list.
  ZcGePoint3d onSpline;
  ASSERT_EQ(spline->getClosestPointTo(out[0], onSpline), Zcad::eOk);
  EXPECT_LT(onSpline.distanceTo(out[0]), 1e-6);
  EXPECT_NEAR(out[0].x, 15.0, 1e-6);

  ZcDb3dPolyline fitted3d(ZcDb::k3dSimplePoly, List({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 10, 0}}));
  ASSERT_EQ(fitted3d.splineFit(), Zcad::eOk);
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(across, &fitted3d, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
  ASSERT_EQ(out.length(), 1);
  EXPECT_NEAR(out[0].x, 15.0, 1e-6);

  // An unknown kind is refused.
  ZcDb2dPolyline odd(ZcDb::k2dSimplePoly, List({{0, 0, 0}, {10, 0, 0}}));
  odd.setPolyTypeOnly(static_cast<ZcDb::Poly2dType>(7));
  EXPECT_EQ(KxGeIntersection::intPline(across, &odd, ZcDb::kOnBothOperands, nullptr, out), Zcad::eInvalidInput);
}

TEST(GeometryIntersection, Polyline3dSegmentBySegment) {
  // A 3D polyline rising along x; the list is a vertical line in space.
  ZcDb3dPolyline rising(ZcDb::k3dSimplePoly, List({{0, 0, 0}, {10, 0, 10}, {20, 0, 10}}));
  ZcGePoint3dArray out;
  EXPECT_EQ(KxGeIntersection::intPline(List({{5, 0, -50}, {5, 0, 50}, {15, 0, 50}, {15, 0, -50}}), &rising,
                                       ZcDb::kOnBothOperands, nullptr, out),
            Zcad::eOk);
  ExpectPoints(out, {{5, 0, 5}, {15, 0, 10}});
  // Seen from above the list at z = 100 meets the second segment.
  const ZcGePlane plane(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis);
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(List({{15, -5, 100}, {15, 5, 100}}), &rising, ZcDb::kOnBothOperands, &plane,
                                       out),
            Zcad::eOk);
  ExpectPoints(out, {{15, 0, 100}});
  // Extension reaches past the last vertex only.
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(List({{30, -5, 10}, {30, 5, 10}}), &rising, ZcDb::kExtendArg, nullptr, out),
            Zcad::eOk);
  ExpectPoints(out, {{30, 0, 10}});
}

TEST(GeometryIntersection, LightweightPolylines) {
  ZcDbPolyline square;
  square.addVertexAt(0, ZcGePoint2d(0, 0));
  square.addVertexAt(1, ZcGePoint2d(10, 0));
  square.addVertexAt(2, ZcGePoint2d(10, 10));
  square.addVertexAt(3, ZcGePoint2d(0, 10));
  square.setClosed(true);
  // A half circle round (5,5) of radius 7, from (5,-2) clockwise through
  // (-2,5) to (5,12): it leaves and re-enters the square near each left
  // corner, at 5 - sqrt(24) from the corner's edges.
  ZcDbPolyline bow;
  bow.addVertexAt(0, ZcGePoint2d(5, -2), -1.0);
  bow.addVertexAt(1, ZcGePoint2d(5, 12));
  ZcGePoint3dArray out;
  EXPECT_EQ(KxGeIntersection::intPline(&square, &bow, out), Zcad::eOk);
  const double k = 5 - std::sqrt(24.0);
  ASSERT_EQ(out.length(), 4);
  auto has = [&](double x, double y) {
    for (const ZcGePoint3d& p : out)
      if (std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9 && p.z == 0.0) return true;
    return false;
  };
  EXPECT_TRUE(has(k, 0));
  EXPECT_TRUE(has(0, k));
  EXPECT_TRUE(has(0, 10 - k));
  EXPECT_TRUE(has(k, 10));
  // Output order: by segment of the first polyline (bottom, right, top, left).
  EXPECT_NEAR(out[0].y, 0.0, 1e-9);
  EXPECT_NEAR(out[1].y, 10.0, 1e-9);

  // Apart: status 1, nothing added.
  ZcDbPolyline far;
  far.addVertexAt(0, ZcGePoint2d(100, 100));
  far.addVertexAt(1, ZcGePoint2d(200, 100));
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(&square, &far, out), static_cast<Zcad::ErrorStatus>(1));
  EXPECT_TRUE(out.isEmpty());

  // With a 2D segment: the horizontal y = 5 crosses the right edge, then the
  // left one (the square's segment order).
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intPline(&square, ZcGeLineSeg2d(ZcGePoint2d(-5, 5), ZcGePoint2d(15, 5)), out),
            Zcad::eOk);
  ExpectPoints(out, {{10, 5, 0}, {0, 5, 0}});
}

TEST(GeometryIntersection, PlanGeometryAsAPointList) {
  // A tangent of 100 m east, then a quarter curve of radius 100 to the left.
  ZcDbPolyline outline;
  outline.addVertexAt(0, ZcGePoint2d(0, 0));
  outline.addVertexAt(1, ZcGePoint2d(100, 0), std::tan(M_PI / 8));
  outline.addVertexAt(2, ZcGePoint2d(200, 100));
  KxRsAlignmentPlan plan;
  ASSERT_EQ(plan.append(&outline), 1);
  ASSERT_NEAR(plan.length(), 100 + M_PI * 50, 1e-6);
  ZcGePolyline2d sampled;
  ASSERT_EQ(plan.getPolyline(sampled, KxSt::kNoValue, KxSt::kNoValue, KxSt::kFixingEnds, 0, 0, KxSt::kFixingStep,
                             1.0, 0, KxSt::kFixingStep, 1.0, 0),
            1);
  ZcGePoint3dArray points;
  for (int i = 0; i < sampled.numFitPoints(); ++i)
    points.append(ZcGePoint3d(sampled.fitPointAt(i).x, sampled.fitPointAt(i).y, 0.0));

  // A circle round the start: exact on the tangent.
  const ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 50.0);
  ZcGePoint3dArray out;
  EXPECT_EQ(KxGeIntersection::intCircle(points, &circle, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
  ExpectPoints(out, {{50, 0, 0}});
  // A vertical line across the curve (between two samples): on the circle
  // of centre (100,100), within the chord error of 1 m steps (1 / 800 m).
  const ZcDbLine line(ZcGePoint3d(151, -50, 0), ZcGePoint3d(151, 200, 0));
  out.removeAll();
  EXPECT_EQ(KxGeIntersection::intLine(points, &line, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
  ASSERT_EQ(out.length(), 1);
  EXPECT_NEAR(out[0].x, 151.0, 1e-9);
  EXPECT_NEAR(out[0].y, 100.0 - std::sqrt(100.0 * 100.0 - 51.0 * 51.0), 2e-3);
  // The same crossing from the plan's own query.
  ZcArray<ZcGePoint2d> hits;
  ASSERT_EQ(plan.intersectWith(ZcGeLine2d(ZcGePoint2d(151, -50), ZcGePoint2d(151, 200)), hits), 1);
  ASSERT_EQ(hits.length(), 1);
  EXPECT_NEAR(out[0].y, hits[0].y, 2e-3);
}

namespace {

// Reaches the protected helpers.
struct IntersectionHelpers : KxGeIntersection {
  using KxGeIntersection::util_makeArc;
  using KxGeIntersection::util_scanPline;
};

}  // namespace

TEST(GeometryIntersectionFaults, BulgedArcsTurnWithTheBulgeSign) {
  // From (0,0) to (2,0): bulge 1 is the half circle below the chord, bulge -1
  // the one above it, both through the ends.
  struct Row {
    double bulge;
    ZcGePoint3d apex;
    ZcGePoint3d other;
  };
  for (const Row& r : {Row{1.0, {1, -1, 0}, {1, 1, 0}}, Row{-1.0, {1, 1, 0}, {1, -1, 0}},
                       Row{-0.5, {1, 0.5, 0}, {1, -0.5, 0}}}) {
    ZcGeCircArc3d arc;
    ASSERT_EQ(IntersectionHelpers::util_makeArc(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 0), r.bulge,
                                                ZcGeVector3d::kZAxis, arc),
              Zcad::eOk);
    EXPECT_LT(arc.closestPointTo(r.apex).distanceTo(r.apex), 1e-9) << r.bulge;
    EXPECT_GT(arc.closestPointTo(r.other).distanceTo(r.other), 0.1) << r.bulge;
    EXPECT_LT(arc.closestPointTo(ZcGePoint3d(2, 0, 0)).distanceTo(ZcGePoint3d(2, 0, 0)), 1e-9) << r.bulge;
  }
}

TEST(GeometryIntersectionFaults, NoEntityGivesAStatus) {
  const ZcGePoint3dArray across = List({{5, -5, 0}, {5, 5, 0}});
  ZcGePoint3dArray out;
  EXPECT_EQ(KxGeIntersection::intLine(across, static_cast<const ZcDbLine*>(nullptr), ZcDb::kOnBothOperands, nullptr,
                                      out),
            Zcad::eNullEntityPointer);
  EXPECT_EQ(KxGeIntersection::intArc(across, static_cast<const ZcDbArc*>(nullptr), ZcDb::kOnBothOperands, nullptr, out),
            Zcad::eNullEntityPointer);
  EXPECT_EQ(KxGeIntersection::intCircle(across, static_cast<const ZcDbCircle*>(nullptr), ZcDb::kOnBothOperands,
                                        nullptr, out),
            Zcad::eNullEntityPointer);
  EXPECT_EQ(KxGeIntersection::intPline(across, static_cast<ZcDb2dPolyline*>(nullptr), ZcDb::kOnBothOperands, nullptr,
                                       out),
            Zcad::eNullEntityPointer);
  EXPECT_EQ(KxGeIntersection::intPline(across, static_cast<ZcDb3dPolyline*>(nullptr), ZcDb::kOnBothOperands, nullptr,
                                       out),
            Zcad::eNullEntityPointer);
  ZcGeDoubleArray bulges;
  EXPECT_EQ(IntersectionHelpers::util_scanPline(static_cast<ZcDb2dPolyline*>(nullptr), out, bulges),
            Zcad::eNullEntityPointer);
  EXPECT_EQ(IntersectionHelpers::util_scanPline(static_cast<ZcDb3dPolyline*>(nullptr), out),
            Zcad::eNullEntityPointer);
  // The lightweight pair answers "nothing found".
  ZcDbPolyline square;
  for (unsigned i = 0; i < 4; ++i) square.addVertexAt(i, ZcGePoint2d(i == 1 || i == 2 ? 10 : 0, i >= 2 ? 10 : 0));
  EXPECT_EQ(KxGeIntersection::intPline(nullptr, &square, out), static_cast<Zcad::ErrorStatus>(1));
  EXPECT_EQ(KxGeIntersection::intPline(&square, nullptr, out), static_cast<Zcad::ErrorStatus>(1));
  EXPECT_EQ(KxGeIntersection::intPline(nullptr, ZcGeLineSeg2d(ZcGePoint2d(5, -5), ZcGePoint2d(5, 5)), out),
            static_cast<Zcad::ErrorStatus>(1));
  EXPECT_TRUE(out.isEmpty());
}

TEST(GeometryIntersectionFaults, AVertexThatCannotBeOpenedGivesItsStatusAndTheSessionGoesOn) {
  ZcDbDatabase db(true);
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db.getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite), Zcad::eOk);
  table->close();
  auto* flat = new ZcDb2dPolyline(ZcDb::k2dSimplePoly, List({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
  auto* spatial = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, List({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
  ZcDbObjectId flatId, spatialId;
  ASSERT_EQ(space->appendZcDbEntity(flatId, flat), Zcad::eOk);
  ASSERT_EQ(space->appendZcDbEntity(spatialId, spatial), Zcad::eOk);
  flat->close();
  spatial->close();
  space->close();

  const ZcGePoint3dArray across = List({{5, -5, 0}, {5, 5, 0}});
  auto check = [&](auto* polyline) {
    // The second vertex is held open for write elsewhere.
    std::unique_ptr<ZcDbObjectIterator> it(polyline->vertexIterator());
    ASSERT_NE(it, nullptr);
    it->start();
    it->step();
    ASSERT_FALSE(it->done());
    ZcDbObject* held = nullptr;
    ASSERT_EQ(zcdbOpenObject(held, it->objectId(), ZcDb::kForWrite), Zcad::eOk);
    ZcGePoint3dArray out;
    Zcad::ErrorStatus es = Zcad::eOk;
    const std::optional<CString> stop = kxp::testing::CaptureAbort(
        [&] { es = KxGeIntersection::intPline(across, polyline, ZcDb::kOnBothOperands, nullptr, out); });
    EXPECT_FALSE(stop.has_value());
    EXPECT_EQ(es, Zcad::eWasOpenForWrite);
    held->close();
    // Once the vertex is free the crossing is found.
    out.removeAll();
    EXPECT_EQ(KxGeIntersection::intPline(across, polyline, ZcDb::kOnBothOperands, nullptr, out), Zcad::eOk);
    ExpectPoints(out, {{5, 0, 0}});
  };
  ZcDb2dPolyline* p2 = nullptr;
  ASSERT_EQ(zcdbOpenObject(p2, flatId, ZcDb::kForRead), Zcad::eOk);
  check(p2);
  p2->close();
  ZcDb3dPolyline* p3 = nullptr;
  ASSERT_EQ(zcdbOpenObject(p3, spatialId, ZcDb::kForRead), Zcad::eOk);
  check(p3);
  p3->close();
}
