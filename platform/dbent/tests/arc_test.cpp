// The arc entity: protocol against the geometry arc, angles and parameters,
// transformations (mirror, non-uniform scale to an ellipse), exact extents,
// offsets, splitting, extending, areas and reversal.
#include <dbent/Arc.h>

#include <db/Extents.h>
#include <dbent/Ellipse.h>
#include <ge/CircArc3d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <ge/Scale.h>

#include "CurveTestSupport.h"
#include <numbers>

using kxtest::Near;

namespace {


// Builds arcs on the stack and compares what the entity reports with values worked out apart from
// it: a geometry arc, plain trigonometry, dense samples or the arc's own state before a change.
// Parameters are angles, so a range taken from getStartParam and getEndParam feeds getPointAtParam
// directly. Calls that hand back new curves leave them to the test, which holds them in a
// unique_ptr or an Owned array. Some tests change one arc step by step, so their later
// expectations depend on the earlier calls.
TEST(Arc, ProtocolAgreesWithGeometryArc) {
  struct Case {
    ZcGePoint3d c;
    ZcGeVector3d n;
    double r, a0, a1;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 10, 0.3, 2.0},
      {{5, -3, 2}, {0, 0, 1}, 2.5, 5.5, 1.0},  // runs through angle 0
      {{1, 2, 3}, {1, 1, 1}, 4, 1.0, 4.0},     // tilted plane
      {{0, 0, 0}, {0, 0, -1}, 3, 0.0, std::numbers::pi},    // seen from below
  };
  for (const Case& k : cases) {
    ZcDbArc arc(k.c, k.n, k.r, k.a0, k.a1);
    ZcGeCurve3d* ge = nullptr;
    ASSERT_EQ(arc.getZcGeCurve(ge), Zcad::eOk);
    // The curve returned by getZcGeCurve belongs to the caller. Taking ownership here, before the
    // protocol check, frees it at the end of each case.
    std::unique_ptr<ZcGeCurve3d> owned(ge);
    kxtest::ExpectMatchesGe(arc, *ge);
    // Independent of the geometry arc: every point is at the radius, in the plane.
    for (double t = 0; t <= 1.0; t += 0.125) {
      double p0, p1;
      arc.getStartParam(p0);
      arc.getEndParam(p1);
      ZcGePoint3d p;
      ASSERT_EQ(arc.getPointAtParam(p0 + (p1 - p0) * t, p), Zcad::eOk);
      EXPECT_NEAR(p.distanceTo(k.c), k.r, 1e-12 * (1 + k.r));
      // The normal is brought to unit length because (1, 1, 1) is not; only then is the dot
      // product the distance from the arc's plane.
      EXPECT_NEAR((p - k.c).dotProduct(k.n.normal()), 0.0, 1e-12);
    }
  }
}

TEST(Arc, ParametersAreAnglesFromTheEcsAxis) {
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 10, 1.5 * std::numbers::pi, 0.5 * std::numbers::pi);  // runs through 0
  double p0 = 0, p1 = 0;
  arc.getStartParam(p0);
  arc.getEndParam(p1);
  EXPECT_DOUBLE_EQ(p0, 1.5 * std::numbers::pi);
  // The end angle 0.5 pi lies below the start angle 1.5 pi, so the end parameter is one turn
  // higher, 2.5 pi. This keeps the parameter range rising across angle 0.
  EXPECT_DOUBLE_EQ(p1, 2.5 * std::numbers::pi);
  EXPECT_DOUBLE_EQ(arc.totalAngle(), std::numbers::pi);
  EXPECT_DOUBLE_EQ(arc.length(), 10 * std::numbers::pi);
  double p = 0;
  ASSERT_EQ(arc.getParamAtPoint(ZcGePoint3d(10, 0, 0), p), Zcad::eOk);
  // The point lies at angle 0, but the answer must fall within 1.5 pi to 2.5 pi, so it comes back
  // as 2 pi.
  EXPECT_DOUBLE_EQ(p, 2 * std::numbers::pi);
  EXPECT_EQ(arc.getParamAtPoint(ZcGePoint3d(-10, 0, 0), p), Zcad::eInvalidInput);  // on the circle, off the arc
  ZcGePoint3d s, e;
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  EXPECT_TRUE(Near(s, ZcGePoint3d(0, -10, 0)));
  EXPECT_TRUE(Near(e, ZcGePoint3d(0, 10, 0)));
  // Angles are kept in [0, 2pi).
  ZcDbArc wrapped(ZcGePoint3d(0, 0, 0), 1, -std::numbers::pi / 2, 5 * std::numbers::pi);
  EXPECT_DOUBLE_EQ(wrapped.startAngle(), 1.5 * std::numbers::pi);
  // 5 pi less two turns is pi. The tolerance allows for rounding in that reduction.
  EXPECT_NEAR(wrapped.endAngle(), std::numbers::pi, 1e-12);
}

TEST(Arc, UniformTransformsKeepTheArcMirrorSwapsTheEnds) {
  ZcDbArc arc(ZcGePoint3d(1, 1, 0), 2, 0.0, std::numbers::pi / 2);
  ZcGePoint3d s0, e0;
  arc.getStartPoint(s0);
  arc.getEndPoint(e0);
  // Mirror in the plane x = 0: the same point set mirrored, still counter-clockwise about +Z.
  const ZcGeMatrix3d mirror = ZcGeMatrix3d::mirroring(ZcGePlane(ZcGePoint3d(0, 0, 0), ZcGeVector3d(1, 0, 0)));
  ASSERT_EQ(arc.transformBy(mirror), Zcad::eOk);
  ZcGePoint3d s1, e1;
  arc.getStartPoint(s1);
  arc.getEndPoint(e1);
  // The arc ran from (3, 1) to (1, 3). Its mirror image runs counter-clockwise from (-1, 3) to
  // (-3, 1), so the new start is the image of the old end.
  EXPECT_TRUE(Near(s1, ZcGePoint3d(-e0.x, e0.y, e0.z)));
  EXPECT_TRUE(Near(e1, ZcGePoint3d(-s0.x, s0.y, s0.z)));
  EXPECT_TRUE(Near(arc.normal(), ZcGeVector3d(0, 0, 1)));
  ASSERT_EQ(arc.transformBy(ZcGeMatrix3d::rotation(std::numbers::pi / 3, ZcGeVector3d(1, 0, 0)) * ZcGeMatrix3d::scaling(3.0)),
            Zcad::eOk);
  EXPECT_DOUBLE_EQ(arc.radius(), 6.0);
  // Non-uniform scaling is refused in place and gives an ellipse as a copy.
  ZcDbArc flat(ZcGePoint3d(0, 0, 0), 1, 0.0, std::numbers::pi);
  const ZcGeMatrix3d stretch = ZcGeMatrix3d::scaling(ZcGeScale3d(2, 1, 1));
  // The refusal must leave the arc as it was, because the same arc supplies the ellipse below.
  EXPECT_EQ(flat.transformBy(stretch), Zcad::eCannotScaleNonUniformly);
  ZcDbEntity* copy = nullptr;
  ASSERT_EQ(flat.getTransformedCopy(stretch, copy), Zcad::eOk);
  std::unique_ptr<ZcDbEntity> owned(copy);
  auto* ellipse = ZcDbEllipse::cast(copy);
  ASSERT_NE(ellipse, nullptr);
  EXPECT_NEAR(ellipse->majorRadius(), 2.0, 1e-12);
  EXPECT_NEAR(ellipse->minorRadius(), 1.0, 1e-12);
  ZcGePoint3d es, ee;
  ellipse->getStartPoint(es);
  ellipse->getEndPoint(ee);
  EXPECT_TRUE(Near(es, ZcGePoint3d(2, 0, 0)));
  EXPECT_TRUE(Near(ee, ZcGePoint3d(-2, 0, 0)));
  ZcGePoint3d top;
  // Both halves of the ellipse share the end points (2, 0) and (-2, 0). The closest point to (0,
  // 5) tells them apart: it is (0, 1) only if the upper half was kept.
  ASSERT_EQ(ellipse->getClosestPointTo(ZcGePoint3d(0, 5, 0), top), Zcad::eOk);
  EXPECT_TRUE(Near(top, ZcGePoint3d(0, 1, 0)));
}

TEST(Arc, ExtentsAreExactThroughQuadrants) {
  // From 30 to 200 degrees: passes the top (90) and the left (180).
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 10, std::numbers::pi / 6, 200 * std::numbers::pi / 180);
  ZcDbExtents ext;
  ASSERT_EQ(arc.getGeomExtents(ext), Zcad::eOk);
  EXPECT_NEAR(ext.maxPoint().y, 10, 1e-12);
  EXPECT_NEAR(ext.minPoint().x, -10, 1e-12);
  // The right and lower bounds come from the arc's ends, as it does not reach those quadrant
  // points: 10 cos 30 is about 8.66 and 10 sin 200 about -3.42.
  EXPECT_NEAR(ext.maxPoint().x, 10 * std::cos(std::numbers::pi / 6), 1e-12);
  EXPECT_NEAR(ext.minPoint().y, 10 * std::sin(200 * std::numbers::pi / 180), 1e-12);
  // A tilted full-ish arc against dense samples.
  ZcDbArc tilted(ZcGePoint3d(1, 2, 3), ZcGeVector3d(1, -2, 2), 5, 0.2, 5.9);
  ASSERT_EQ(tilted.getGeomExtents(ext), Zcad::eOk);
  double p0, p1;
  tilted.getStartParam(p0);
  tilted.getEndParam(p1);
  ZcGePoint3d lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
  // The step is 5.7 / 20000 = 0.000285 radians. A sample misses an extreme by at most about 5 *
  // 0.0001425^2 / 2 = 5e-8, well inside the 1e-6 allowed below.
  for (int i = 0; i <= 20000; ++i) {
    ZcGePoint3d p;
    tilted.getPointAtParam(p0 + (p1 - p0) * i / 20000.0, p);
    lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  EXPECT_TRUE(Near(ext.minPoint(), lo, 1e-6));
  EXPECT_TRUE(Near(ext.maxPoint(), hi, 1e-6));
}

TEST(Arc, OffsetsSplitExtendAndArea) {
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 5, 0.0, std::numbers::pi / 2);
  kxtest::Owned off;
  ASSERT_EQ(arc.getOffsetCurves(2.0, off.items), Zcad::eOk);
  EXPECT_DOUBLE_EQ(ZcDbArc::cast(static_cast<ZcDbEntity*>(off.items[0]))->radius(), 7.0);
  // Turning the plane normal round turns the offset side round: 5 - 2 = 3 instead of 5 + 2 = 7.
  // The result is appended behind the first one.
  ASSERT_EQ(arc.getOffsetCurvesGivenPlaneNormal(ZcGeVector3d(0, 0, -1), 2.0, off.items), Zcad::eOk);
  EXPECT_DOUBLE_EQ(ZcDbArc::cast(static_cast<ZcDbEntity*>(off.items[1]))->radius(), 3.0);
  // An offset of -5 would leave a radius of 0. The call fails and appends nothing, which the
  // unchanged length shows.
  EXPECT_EQ(arc.getOffsetCurves(-5.0, off.items), Zcad::eInvalidInput);
  EXPECT_EQ(off.items.length(), 2);

  kxtest::Owned pieces;
  ZcGeDoubleArray params;
  // The split parameters are given in falling order on purpose. The pieces must still follow the
  // arc, so the middle one starts at pi/6.
  params.append(std::numbers::pi / 3);
  params.append(std::numbers::pi / 6);
  ASSERT_EQ(arc.getSplitCurves(params, pieces.items), Zcad::eOk);
  ASSERT_EQ(pieces.items.length(), 3);
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += ZcDbArc::cast(static_cast<ZcDbEntity*>(pieces.items[i]))->length();
  EXPECT_NEAR(sum, arc.length(), 1e-12);
  EXPECT_NEAR(ZcDbArc::cast(static_cast<ZcDbEntity*>(pieces.items[1]))->startAngle(), std::numbers::pi / 6, 1e-12);

  double area = 0;
  ASSERT_EQ(arc.getArea(area), Zcad::eOk);
  // The area lies between the arc and its chord: 19.635 for the quarter disc less 12.5 for the
  // triangle gives about 7.135.
  EXPECT_NEAR(area, 25 * (std::numbers::pi / 2 - 1) / 2, 1e-12);  // quarter disc minus the triangle
  ASSERT_EQ(arc.extend(std::numbers::pi), Zcad::eOk);
  EXPECT_NEAR(arc.endAngle(), std::numbers::pi, 1e-12);
  // Passing true moves the start. (0, -5) is at angle 1.5 pi, so the arc now runs from 1.5 pi to 3
  // pi, three quarters of a turn, and the refusals below are judged against that range.
  ASSERT_EQ(arc.extend(true, ZcGePoint3d(0, -5, 0)), Zcad::eOk);
  EXPECT_NEAR(arc.startAngle(), 1.5 * std::numbers::pi, 1e-12);
  EXPECT_EQ(arc.extend(-3 * std::numbers::pi), Zcad::eInvalidInput);                   // more than a turn
  EXPECT_EQ(arc.extend(false, ZcGePoint3d(0, 5, 0)), Zcad::eInvalidInput);  // already on the arc
  EXPECT_EQ(arc.extend(false, ZcGePoint3d(0, 6, 0)), Zcad::eInvalidInput);  // off the circle
}

TEST(Arc, ReverseKeepsThePointSet) {
  ZcDbArc arc(ZcGePoint3d(2, 3, 0), ZcGeVector3d(0.2, 0.1, 1), 4, 0.4, 2.9);
  ZcGePoint3d s, e, m0;
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  double p0, p1;
  arc.getStartParam(p0);
  arc.getEndParam(p1);
  // The end points are shared by the arc and the rest of its circle, so the middle point is needed
  // to show that reversal kept the same part.
  arc.getPointAtParam((p0 + p1) / 2, m0);
  ASSERT_EQ(arc.reverseCurve(), Zcad::eOk);
  ZcGePoint3d s2, e2, m1;
  arc.getStartPoint(s2);
  arc.getEndPoint(e2);
  // The parameter range is read again, since the reversed arc need not have the old one.
  arc.getStartParam(p0);
  arc.getEndParam(p1);
  arc.getPointAtParam((p0 + p1) / 2, m1);
  EXPECT_TRUE(Near(s2, e));
  EXPECT_TRUE(Near(e2, s));
  EXPECT_TRUE(Near(m1, m0));
}

TEST(Arc, ProjectionOntoATiltedPlaneIsAnEllipse) {
  ZcDbArc arc(ZcGePoint3d(0, 0, 5), 2, 0.0, std::numbers::pi);
  ZcDbCurve* proj = nullptr;
  // Onto the XY plane along its normal: an arc again.
  ASSERT_EQ(arc.getOrthoProjectedCurve(ZcGePlane::kXYPlane, proj), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> a(proj);
  ASSERT_NE(ZcDbArc::cast(proj), nullptr);
  EXPECT_TRUE(Near(ZcDbArc::cast(proj)->center(), ZcGePoint3d(0, 0, 0)));
  // Onto the plane x = z along Z: the circle stretched across the slope.
  ZcDbCurve* tilted = nullptr;
  ASSERT_EQ(arc.getProjectedCurve(ZcGePlane(ZcGePoint3d(0, 0, 0), ZcGeVector3d(1, 0, -1)), ZcGeVector3d(0, 0, 1),
                                  tilted),
            Zcad::eOk);
  std::unique_ptr<ZcDbCurve> b(tilted);
  ASSERT_NE(ZcDbEllipse::cast(tilted), nullptr);
  // Moving points along Z onto x = z leaves y alone and lengthens x by the square root of 2, so
  // the radius 2 grows to about 2.828 across the slope.
  EXPECT_NEAR(ZcDbEllipse::cast(tilted)->majorRadius(), 2 * std::sqrt(2.0), 1e-12);
  // Every projected point is the arc's point moved along Z onto x = z.
  for (double t = 0; t <= std::numbers::pi; t += std::numbers::pi / 8) {
    ZcGePoint3d p;
    arc.getPointAtParam(t, p);
    const ZcGePoint3d q(p.x, p.y, p.x);
    EXPECT_LT(kxtest::DistanceToCurve(*tilted, q), 1e-9);
  }
  ZcDbCurve* none = nullptr;
  // The direction (1, 0, 0) lies in the XY plane, so lines along it do not meet the plane in
  // single points and no projection exists.
  EXPECT_EQ(arc.getProjectedCurve(ZcGePlane::kXYPlane, ZcGeVector3d(1, 0, 0), none), Zcad::eInvalidInput);
}

}  // namespace
