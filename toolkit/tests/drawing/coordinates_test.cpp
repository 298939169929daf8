// UCS <-> WCS conversions, angles, the plan-view query and the projection
// onto the world plane, against matrices built independently.
#include <toolkit/KxUtCoordinateTransformation.h>

#include "TkTestSupport.h"

#include <db/AdsDefs.h>
#include <ed/SysVars.h>
#include <ed/Ucs.h>
#include <ed/ViewState.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {


class Coordinates : public tktest::DrawingFixture {
protected:
  // A UCS rotated by `degrees` about Z and moved to `origin`.
  ZcGeMatrix3d SetUcs(double degrees, const ZcGePoint3d& origin) {
    const double a = degrees * std::numbers::pi / 180;
    ZcGeMatrix3d m;
    m.setCoordSystem(origin, ZcGeVector3d(std::cos(a), std::sin(a), 0), ZcGeVector3d(-std::sin(a), std::cos(a), 0),
                     ZcGeVector3d(0, 0, 1));
    EXPECT_EQ(zcedSetCurrentUCS(m), Zcad::eOk);
    return m;
  }
};

TEST_F(Coordinates, WorldUcsIsTheIdentity) {
  ZcGePoint3d p(3, 4, 5);
  EXPECT_EQ(kxutTransToWcs(p), RTNORM);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint3d(3, 4, 5)));
  EXPECT_TRUE(KxUtCoordinateTransformation::transUCStoWCS(ZcGePoint2d(3, 4)).isEqualTo(ZcGePoint2d(3, 4)));
  EXPECT_TRUE(KxUtCoordinateTransformation::transWCStoUCS(ZcGePoint3d(3, 4, 5)).isEqualTo(ZcGePoint3d(3, 4, 5)));
  EXPECT_EQ(kxutWcsAngle2Ucs(0.0), 0.0);
  EXPECT_TRUE(kxutGetUcsNormal().isEqualTo(ZcGeVector3d(0, 0, 1)));
  EXPECT_NEAR(kxutUcsAngle2Wcs(90), std::numbers::pi / 2, 1e-12);
}

TEST_F(Coordinates, RotatedUcsWorkedValues) {
  SetUcs(30, ZcGePoint3d(10, 20, 0));
  EXPECT_NEAR(kxutUcsAngle2Wcs(90), 2 * std::numbers::pi / 3, 1e-12);
  EXPECT_NEAR(kxutWcsAngle2Ucs(2 * std::numbers::pi / 3), 90.0, 1e-9);
  EXPECT_NEAR(KxUtCoordinateTransformation::transUCStoWCS(0.0), std::numbers::pi / 6, 1e-12);
  const ZcGeVector2d x = KxUtCoordinateTransformation::transUCStoWCS(ZcGeVector2d(1, 0));
  EXPECT_NEAR(x.x, std::cos(std::numbers::pi / 6), 1e-12);
  EXPECT_NEAR(x.y, std::sin(std::numbers::pi / 6), 1e-12);
  // The UCS origin is the world point (10, 20).
  EXPECT_TRUE(KxUtCoordinateTransformation::transUCStoWCS(ZcGePoint2d(0, 0)).isEqualTo(ZcGePoint2d(10, 20)));
}

TEST_F(Coordinates, RoundTripsAgreeWithTheUcsMatrix) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-100, 100);
  // A tilted UCS: its normal is not the world Z.
  const ZcGeVector3d xAxis = ZcGeVector3d(1, 1, 0).normal();
  const ZcGeVector3d yAxis = ZcGeVector3d(-1, 1, 1).normal();
  ZcGeMatrix3d m;
  m.setCoordSystem(ZcGePoint3d(5, -7, 2), xAxis, yAxis, xAxis.crossProduct(yAxis));
  ASSERT_EQ(zcedSetCurrentUCS(m), Zcad::eOk);
  EXPECT_TRUE(kxutGetUcsNormal().isEqualTo(xAxis.crossProduct(yAxis)));
  for (int i = 0; i < 100; ++i) {
    const ZcGePoint3d ucs(u(rng), u(rng), u(rng));
    const ZcGePoint3d world = kxutUcsPoint2Wcs(ucs);
    EXPECT_LT(world.distanceTo(m * ucs), 1e-9);
    EXPECT_LT(kxutWcsPoint2Ucs(world).distanceTo(ucs), 1e-9);
    ZcGePoint3d q = world;
    EXPECT_EQ(kxutTransToUcs(q), RTNORM);
    EXPECT_LT(q.distanceTo(ucs), 1e-9);
    // Vectors: rotation only, UCS to WCS.
    ZcGeVector3d v(u(rng), u(rng), u(rng));
    const ZcGeVector3d expected = m * v;
    EXPECT_EQ(kxutTransVector2Ucs(v), RTNORM);
    EXPECT_TRUE(v.isEqualTo(expected, ZcGeTol()));
    // 2D forms drop Z.
    const ZcGePoint2d w2 = KxUtCoordinateTransformation::transUCStoWCS(ZcGePoint2d(ucs.x, ucs.y));
    const ZcGePoint3d w3 = m * ZcGePoint3d(ucs.x, ucs.y, 0);
    EXPECT_NEAR(w2.x, w3.x, 1e-9);
    EXPECT_NEAR(w2.y, w3.y, 1e-9);
  }
}

TEST(AngleOf, DirectionRunsFromTheSecondToTheFirst) {
  EXPECT_NEAR(kxutAngleOf2d(ZcGeVector2d(0, 1), ZcGeVector2d(1, 0)), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(kxutAngleOf2d(ZcGeVector2d(1, 0), ZcGeVector2d(0, 1)), 3 * std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(kxutAngleOf3d(ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 0), ZcGeVector3d(0, 0, -1)), 3 * std::numbers::pi / 2,
              1e-12);
}

TEST_F(Coordinates, PlanViewFollowsViewdirAndRegenType) {
  kxp::ViewState view = kxp::GetViewState(db);
  view.viewDirection = ZcGeVector3d(0, 0, 5);
  ASSERT_TRUE(kxp::SetViewState(db, view));
  EXPECT_TRUE(kxutIsPlanView(nullptr));
  kxp::RecordingDraw draw;
  draw.setRegenType(kZcGiHideOrShadeCommand);
  EXPECT_FALSE(kxutIsPlanView(&draw));
  draw.setRegenType(kZcGiStandardDisplay);
  EXPECT_TRUE(kxutIsPlanView(&draw));
  view.viewDirection = ZcGeVector3d(0, 0, -1);
  ASSERT_TRUE(kxp::SetViewState(db, view));
  EXPECT_FALSE(kxutIsPlanView(nullptr));
  view.viewDirection = ZcGeVector3d(1, -1, 1);
  ASSERT_TRUE(kxp::SetViewState(db, view));
  EXPECT_FALSE(kxutIsPlanView(nullptr));
}

TEST_F(Coordinates, ProjectionOntoTheWorldPlaneAlongTheView) {
  // An oblique view: a point above the plane shows where the plane point
  // p - (z / d.z) d shows, d being the view direction.
  kxp::ViewState view = kxp::GetViewState(db);
  const ZcGeVector3d d = ZcGeVector3d(1, -2, 3).normal();
  view.viewDirection = d;
  view.twist = 0.3;
  ASSERT_TRUE(kxp::SetViewState(db, view));
  SetUcs(45, ZcGePoint3d(1, 2, 3));
  const ZcGePoint3d ucs(4, -1, 6);
  ZcGePoint3d p = ucs;
  kxutTransToPlane(p);
  const ZcGePoint3d world = kxutUcsPoint2Wcs(ucs);
  const ZcGePoint3d expected = world - d * (world.z / d.z);
  EXPECT_NEAR(p.x, expected.x, 1e-9);
  EXPECT_NEAR(p.y, expected.y, 1e-9);
  EXPECT_NEAR(p.z, world.z, 1e-9);  // z keeps the world height
}

TEST_F(Coordinates, ProjectionKeepsTheWorldPointWhenThePlaneIsSeenEdgeOn) {
  // Looking along the world plane its reference points fall on one screen
  // line: the affine map cannot be built and the point stays in the WCS.
  kxp::ViewState view = kxp::GetViewState(db);
  view.viewDirection = ZcGeVector3d(1, -1, 0).normal();
  ASSERT_TRUE(kxp::SetViewState(db, view));
  SetUcs(30, ZcGePoint3d(1, 2, 3));
  const ZcGePoint3d ucs(4, -1, 6);
  ZcGePoint3d p = ucs;
  kxutTransToPlane(p);
  const ZcGePoint3d world = kxutUcsPoint2Wcs(ucs);
  EXPECT_NEAR(p.distanceTo(world), 0.0, 1e-9);
}

}  // namespace
