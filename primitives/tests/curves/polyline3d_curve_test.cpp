// The 3D polyline's curve protocol: parameters, distances and points,
// closest points, snaps, intersections, offsets, splits and extension.
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbEntity.h>

#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/Matrix3d.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class Polyline3dCurveTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDb3dPolyline> {
protected:
  void TearDown() override {
    for (void* p : owned) delete static_cast<ZcDbEntity*>(p);
  }
  // Takes ownership of the curves a query returned.
  std::vector<KxDb3dPolyline*> Take(const ZcDbVoidPtrArray& curves) {
    std::vector<KxDb3dPolyline*> out;
    for (void* p : curves) {
      owned.append(p);
      out.push_back(KxDb3dPolyline::cast(static_cast<ZcDbEntity*>(p)));
    }
    return out;
  }
  ZcDbVoidPtrArray owned;
};

struct V {
  double x, y, z, bulge;
};

void Fill(KxDb3dPolyline& pl, const std::vector<V>& vs, bool closed = false) {
  for (const V& v : vs) ASSERT_EQ(pl.addVertexAt(pl.numVerts(), ZcGePoint3d(v.x, v.y, v.z), v.bulge), Zcad::eOk);
  pl.setClosed(closed ? 1 : 0);
}

double PlanDistanceToCurve(const KxDb3dPolyline& pl, const ZcGePoint3d& p) {
  ZcGePoint3d on;
  EXPECT_EQ(pl.getClosestPointTo(p, on), Zcad::eOk);
  return std::hypot(on.x - p.x, on.y - p.y);
}

TEST_F(Polyline3dCurveTest, PointsParametersAndDistancesRoundTrip) {
  KxDb3dPolyline pl;
  Fill(pl, {{0, 0, 10, 0}, {10, 0, 20, 1.0}, {20, 0, 40, 0}, {20, 10, 0, 0}});
  pl.polyline()->setElevation(3.0);
  ZcGePoint3d start;
  ASSERT_EQ(pl.getStartPoint(start), Zcad::eOk);
  EXPECT_EQ(start, ZcGePoint3d(0, 0, 3));  // the plane elevation, not the vertex's
  double endParam = 0;
  ASSERT_EQ(pl.getEndParam(endParam), Zcad::eOk);
  EXPECT_EQ(endParam, 3.0);

  for (double t : {0.0, 0.3, 1.0, 1.25, 1.5, 2.0, 2.7, 3.0}) {
    ZcGePoint3d p;
    ASSERT_EQ(pl.getPointAtParam(t, p), Zcad::eOk) << t;
    EXPECT_DOUBLE_EQ(p.z, pl.elevationAtParam(t));
    double dist = 0, back = 0, viaPoint = 0;
    ASSERT_EQ(pl.getDistAtParam(t, dist), Zcad::eOk);
    ASSERT_EQ(pl.getParamAtDist(dist, back), Zcad::eOk);
    EXPECT_NEAR(back, t, 1e-9);
    const ZcGePoint3d onPlane(p.x, p.y, 3.0);
    ASSERT_EQ(pl.getParamAtPoint(onPlane, back), Zcad::eOk);
    EXPECT_NEAR(back, t, 1e-9);
    ASSERT_EQ(pl.getDistAtPoint(onPlane, viaPoint), Zcad::eOk);
    EXPECT_NEAR(viaPoint, dist, 1e-9);
    if (t > 1.0 && t < 2.0) {  // on the half circle about (15, 0), radius 5
      EXPECT_NEAR(std::hypot(p.x - 15, p.y), 5.0, 1e-9);
    }
  }
  // The vertex parameters give the vertex elevations.
  ZcGePoint3d v2;
  pl.getPointAtParam(2.0, v2);
  EXPECT_EQ(v2, ZcGePoint3d(20, 0, 40));
  // The distance along the plan curve: 10 + 5 pi + 10.
  double total = 0;
  pl.getDistAtParam(3.0, total);
  EXPECT_NEAR(total, 20.0 + 5.0 * 3.14159265358979323846, 1e-9);
}

TEST_F(Polyline3dCurveTest, ClosestPointTakesTheElevationThere) {
  KxDb3dPolyline pl;
  Fill(pl, {{0, 0, 0, 0}, {10, 0, 10, 0}});
  ZcGePoint3d on;
  ASSERT_EQ(pl.getClosestPointTo(ZcGePoint3d(4, 3, 100), on), Zcad::eOk);
  EXPECT_EQ(on, ZcGePoint3d(4, 0, 4));
  ASSERT_EQ(pl.getClosestPointTo(ZcGePoint3d(4, 3, -7), ZcGeVector3d(0, 0, 1), on), Zcad::eOk);
  EXPECT_EQ(on, ZcGePoint3d(4, 0, 4));
}

TEST_F(Polyline3dCurveTest, SnapsOnTheCurveAreLiftedOthersKeepTheirZ) {
  KxDb3dPolyline pl;
  Fill(pl, {{0, 0, 5, 1.0}, {10, 0, 15, 0}});  // a half circle about (5, 0)
  pl.polyline()->setElevation(2.0);
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  const ZcGeMatrix3d view;
  ASSERT_EQ(pl.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 0, 0), view, snaps, ids),
            Zcad::eOk);
  ASSERT_EQ(snaps.length(), 2);
  EXPECT_EQ(snaps[0], ZcGePoint3d(0, 0, 5));
  EXPECT_EQ(snaps[1], ZcGePoint3d(10, 0, 15));
  snaps.removeAll();
  ASSERT_EQ(pl.getOsnapPoints(ZcDb::kOsModeCen, 1, ZcGePoint3d(5, -5, 0), ZcGePoint3d(0, 0, 0), view, snaps, ids),
            Zcad::eOk);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_EQ(snaps[0], ZcGePoint3d(5, 0, 2));  // the centre is off the curve
  snaps.removeAll();
  ASSERT_EQ(pl.getOsnapPoints(ZcDb::kOsModeMid, 1, ZcGePoint3d(5, -5, 0), ZcGePoint3d(0, 0, 0), view, snaps, ids),
            Zcad::eOk);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_NEAR(snaps[0].z, 10.0, 1e-9);  // half way along the arc
}

TEST_F(Polyline3dCurveTest, IntersectionsGetTheElevationEvenOfGivenPoints) {
  KxDb3dPolyline pl;
  Fill(pl, {{0, 0, 0, 0}, {10, 0, 10, 0}});
  ZcDbLine cross(ZcGePoint3d(3, -1, 0), ZcGePoint3d(3, 1, 0));
  ZcGePoint3dArray points;
  // Already there, rewritten too: on the plan curve at its plane elevation a
  // point takes the elevation at its parameter; off it (z = -50) the plan
  // curve has no parameter for it and it takes 0.
  points.append(ZcGePoint3d(6, 0, 0));
  points.append(ZcGePoint3d(8, 0, -50));
  ASSERT_EQ(pl.intersectWith(&cross, ZcDb::kOnBothOperands, points), Zcad::eOk);
  ASSERT_EQ(points.length(), 3);
  EXPECT_EQ(points[0], ZcGePoint3d(6, 0, 6));
  EXPECT_EQ(points[1], ZcGePoint3d(8, 0, 0));
  EXPECT_EQ(points[2], ZcGePoint3d(3, 0, 3));
}

TEST_F(Polyline3dCurveTest, OffsetKeepsElevationsPerVertexOrReinterpolates) {
  KxDb3dPolyline open(0.5, 0.0);
  Fill(open, {{0, 0, 1, 0}, {10, 0, 2, 0}, {20, 5, 3, 0}});
  ZcDbVoidPtrArray curves;
  ASSERT_EQ(open.getOffsetCurves(-2.0, curves), Zcad::eOk);  // the inner side of the bend
  std::vector<KxDb3dPolyline*> made = Take(curves);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_NE(made[0], nullptr);
  ASSERT_EQ(made[0]->numVerts(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(made[0]->elevationAt(i), open.elevationAt(i));
    EXPECT_NEAR(PlanDistanceToCurve(open, made[0]->positionAt(i)), 2.0, 1e-9);
  }
  EXPECT_EQ(made[0]->approximateArc(), 0.5);

  // A repeated vertex does not survive the offset: the vertex counts differ
  // and each vertex takes the elevation at its closest point (here z = x).
  KxDb3dPolyline doubled;
  Fill(doubled, {{0, 0, 0, 0}, {10, 0, 10, 0}, {10, 0, 10, 0}, {20, 0, 20, 0}});
  curves.removeAll();
  ASSERT_EQ(doubled.getOffsetCurves(-1.0, curves), Zcad::eOk);
  made = Take(curves);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_NE(made[0], nullptr);
  EXPECT_EQ(made[0]->numVerts(), 3);
  for (int i = 0; i < made[0]->numVerts(); ++i) {
    const ZcGePoint3d v = made[0]->positionAt(i);
    EXPECT_NEAR(v.y, 1.0, 1e-9);
    EXPECT_NEAR(v.z, v.x, 1e-9) << i;
  }

  KxDb3dPolyline empty;
  curves.removeAll();
  EXPECT_EQ(empty.getOffsetCurves(1.0, curves), Zcad::eNotImplementedYet);  // status 1
}

TEST_F(Polyline3dCurveTest, SplitsShareTheInterpolatedElevation) {
  KxDb3dPolyline pl;
  Fill(pl, {{0, 0, 10, 0}, {10, 0, 20, 0.4}, {10, 10, 40, 0}});
  ZcGeDoubleArray params;
  params.append(1.5);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(pl.getSplitCurves(params, pieces), Zcad::eOk);
  std::vector<KxDb3dPolyline*> made = Take(pieces);
  ASSERT_EQ(made.size(), 2u);
  ASSERT_NE(made[0], nullptr);
  ASSERT_NE(made[1], nullptr);
  const ZcGePoint3d a = made[0]->positionAt(made[0]->numVerts() - 1);
  const ZcGePoint3d b = made[1]->positionAt(0);
  EXPECT_TRUE(a.isEqualTo(b));
  EXPECT_NEAR(a.z, 30.0, 1e-9);
  EXPECT_EQ(made[0]->positionAt(0), ZcGePoint3d(0, 0, 10));
  EXPECT_EQ(made[1]->positionAt(made[1]->numVerts() - 1), ZcGePoint3d(10, 10, 40));
  // The pieces together are the curve: their lengths add up and the split
  // point lies on the original.
  EXPECT_NEAR(made[0]->length() + made[1]->length(), pl.length(), 1e-9);
  ZcGePoint3d onOriginal;
  pl.getPointAtParam(1.5, onOriginal);
  EXPECT_LT(onOriginal.distanceTo(a), 1e-9);

  // The same split at the point.
  ZcGePoint3dArray at;
  at.append(ZcGePoint3d(onOriginal.x, onOriginal.y, 0.0));
  pieces.removeAll();
  ASSERT_EQ(pl.getSplitCurves(at, pieces), Zcad::eOk);
  made = Take(pieces);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(made[1]->elevationAt(0), 30.0, 1e-9);

  KxDb3dPolyline empty;
  pieces.removeAll();
  EXPECT_EQ(empty.getSplitCurves(params, pieces), Zcad::eNotImplementedYet);  // status 1
}

// The host appends its offsets and split pieces after what the caller already
// had in the array; only those are lifted into 3D polylines, the caller's
// entries stay where they were, neither converted nor deleted.
TEST_F(Polyline3dCurveTest, OffsetsAndSplitsLeaveTheCallersEntriesAlone) {
  KxDb3dPolyline pl;
  Fill(pl, {{0, 0, 10, 0}, {10, 0, 20, 0}, {10, 10, 40, 0}});
  auto callersLine = std::make_unique<ZcDbLine>(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  auto callersPlan = std::make_unique<ZcDbPolyline>();
  callersPlan->addVertexAt(0, ZcGePoint2d(0, 0));
  callersPlan->addVertexAt(1, ZcGePoint2d(5, 5));

  ZcGeDoubleArray params;
  params.append(1.5);
  ZcDbVoidPtrArray pieces;
  pieces.append(callersLine.get());
  pieces.append(callersPlan.get());
  ASSERT_EQ(pl.getSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 4);
  EXPECT_EQ(pieces[0], callersLine.get());
  EXPECT_EQ(pieces[1], callersPlan.get());
  EXPECT_EQ(callersPlan->numVerts(), 2u);
  ZcDbVoidPtrArray split;
  split.append(pieces[2]);
  split.append(pieces[3]);
  const std::vector<KxDb3dPolyline*> made = Take(split);
  ASSERT_EQ(made.size(), 2u);
  ASSERT_NE(made[1], nullptr);
  EXPECT_NEAR(made[1]->elevationAt(0), 30.0, 1e-9);

  ZcDbVoidPtrArray offsets;
  offsets.append(callersLine.get());
  ASSERT_EQ(pl.getOffsetCurves(1.0, offsets), Zcad::eOk);
  ASSERT_EQ(offsets.length(), 2);
  EXPECT_EQ(offsets[0], callersLine.get());
  ZcDbVoidPtrArray offset;
  offset.append(offsets[1]);
  const std::vector<KxDb3dPolyline*> lifted = Take(offset);
  ASSERT_EQ(lifted.size(), 1u);
  ASSERT_NE(lifted[0], nullptr);
  EXPECT_EQ(lifted[0]->numVerts(), 3);
}

TEST_F(Polyline3dCurveTest, ExtendAndTransformLeaveElevationsAlone) {
  KxDb3dPolyline pl;
  Fill(pl, {{0, 0, 0, 0}, {10, 0, 10, 0}});
  ASSERT_EQ(pl.extend(1.5), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(1), ZcGePoint3d(15, 0, 10));
  EXPECT_NEAR(pl.length(), std::hypot(15.0, 10.0), 1e-9);
  ASSERT_EQ(pl.extend(true, ZcGePoint3d(-5, 0, 0)), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(0), ZcGePoint3d(-5, 0, 0));

  ASSERT_EQ(pl.transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 30))), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(0), ZcGePoint3d(-4, 2, 0));
  EXPECT_EQ(pl.positionAt(1), ZcGePoint3d(16, 2, 10));
  ZcDbEntity* copy = nullptr;
  ASSERT_EQ(pl.getTransformedCopy(ZcGeMatrix3d::translation(ZcGeVector3d(1, 0, 0)), copy), Zcad::eOk);
  EXPECT_NE(ZcDbPolyline::cast(copy), nullptr);
  delete copy;
}

}  // namespace
