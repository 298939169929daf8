// Circles and ellipses: protocol against the geometry curves, areas and
// lengths against analytic values, closed-curve splitting, affine
// transformation of ellipses, parameters versus angles.
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Spline.h>

#include <db/Extents.h>
#include <ge/CircArc3d.h>
#include <ge/EllipArc3d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <ge/Scale.h>

#include "CurveTestSupport.h"
#include <numbers>

using kxtest::Near;

namespace {


// Checks circle and ellipse entities against closed-form values, and against the geometry-library
// curve each entity hands back. Each test builds its own entities, so the tests can run in any
// order. Results come back through out-parameters next to a status code. An ASSERT guards the
// calls whose failure would leave a later line with nothing valid to use, while an EXPECT lets the
// test carry on. Entities change in place as a test proceeds, so steps within a test depend on
// their order.
TEST(Circle, ProtocolAreaAndLengthAreAnalytic) {
  ZcDbCircle circle(ZcGePoint3d(3, 4, 5), ZcGeVector3d(0, 1, 1), 2.5);
  ZcGeCurve3d* ge = nullptr;
  ASSERT_EQ(circle.getZcGeCurve(ge), Zcad::eOk);
  // The caller owns the returned curve; taking it over before the comparisons frees it however the
  // test ends.
  std::unique_ptr<ZcGeCurve3d> owned(ge);
  kxtest::ExpectMatchesGe(circle, *ge);
  EXPECT_TRUE(circle.isClosed() && circle.isPeriodic());
  double area = 0, len = 0, end = 0;
  circle.getArea(area);
  circle.getEndParam(end);
  circle.getDistAtParam(end, len);
  // Radius 2.5 gives pi * 2.5^2 = 6.25 pi for the area and 2 pi * 2.5 = 5 pi for the length.
  EXPECT_NEAR(area, std::numbers::pi * 6.25, 1e-12);
  EXPECT_NEAR(len, 5 * std::numbers::pi, 1e-12);
  EXPECT_EQ(circle.setRadius(0.0), Zcad::eInvalidInput);
  ASSERT_EQ(circle.setDiameter(10.0), Zcad::eOk);
  EXPECT_DOUBLE_EQ(circle.radius(), 5.0);
  ZcDbExtents ext;
  ASSERT_EQ(ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), 2).getGeomExtents(ext), Zcad::eOk);
  EXPECT_TRUE(Near(ext.minPoint(), ZcGePoint3d(-2, -2, 0)));
  EXPECT_TRUE(Near(ext.maxPoint(), ZcGePoint3d(2, 2, 0)));
}

TEST(Circle, SplitNeedsTwoCutsAndGivesArcsRoundTheCircle) {
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), 1);
  ZcGeDoubleArray one;
  one.append(1.0);
  kxtest::Owned none;
  // A single cut is refused here, whereas a full ellipse accepts one.
  EXPECT_EQ(circle.getSplitCurves(one, none.items), Zcad::eInvalidInput);
  ZcGePoint3dArray pts;
  // The cuts lie at 90, 270 and 0 degrees, so the pieces span 180, 90 and 90 degrees and add up to
  // one full turn.
  pts.append(ZcGePoint3d(0, 1, 0));
  pts.append(ZcGePoint3d(0, -1, 0));
  pts.append(ZcGePoint3d(1, 0, 0));
  kxtest::Owned arcs;
  ASSERT_EQ(circle.getSplitCurves(pts, arcs.items), Zcad::eOk);
  ASSERT_EQ(arcs.items.length(), 3);
  double total = 0;
  for (int i = 0; i < 3; ++i) total += ZcDbArc::cast(static_cast<ZcDbEntity*>(arcs.items[i]))->totalAngle();
  EXPECT_NEAR(total, 2 * std::numbers::pi, 1e-12);
  // Consecutive pieces meet.
  for (int i = 0; i < 3; ++i) {
    // The modulo pairs the last piece's end with the first piece's start, so the check covers the
    // whole ring.
    ZcGePoint3d e, s;
    arcs.curve(i)->getEndPoint(e);
    arcs.curve((i + 1) % 3)->getStartPoint(s);
    EXPECT_TRUE(Near(e, s));
  }
}

TEST(Circle, NonUniformScaleGivesAnEllipseOffsetsAndExtendRules) {
  ZcDbCircle circle(ZcGePoint3d(1, 0, 0), ZcGeVector3d(0, 0, 1), 2);
  // An entity cannot change its own class in place, so the stretch is refused here; the copy below
  // is free to come back as an ellipse.
  EXPECT_EQ(circle.transformBy(ZcGeMatrix3d::scaling(ZcGeScale3d(1, 3, 1))), Zcad::eCannotScaleNonUniformly);
  ZcDbEntity* copy = nullptr;
  ASSERT_EQ(circle.getTransformedCopy(ZcGeMatrix3d::scaling(ZcGeScale3d(1, 3, 1)), copy), Zcad::eOk);
  std::unique_ptr<ZcDbEntity> owned(copy);
  auto* e = ZcDbEllipse::cast(copy);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isClosed());
  // Only y is tripled: the radius 2 becomes 6 along y and stays 2 along x, hence ratio 2/6 and
  // area pi * 6 * 2.
  EXPECT_NEAR(e->majorRadius(), 6, 1e-12);
  EXPECT_NEAR(e->radiusRatio(), 1.0 / 3, 1e-12);
  double area = 0;
  e->getArea(area);
  EXPECT_NEAR(area, std::numbers::pi * 12, 1e-9);
  kxtest::Owned off;
  ASSERT_EQ(circle.getOffsetCurves(-1.5, off.items), Zcad::eOk);
  // A negative distance shrinks the circle: 2 - 1.5 = 0.5. At -2.0 the radius would reach zero,
  // which is refused.
  EXPECT_DOUBLE_EQ(ZcDbCircle::cast(static_cast<ZcDbEntity*>(off.items[0]))->radius(), 0.5);
  EXPECT_EQ(circle.getOffsetCurves(-2.0, off.items), Zcad::eInvalidInput);
  EXPECT_EQ(circle.extend(1.0), Zcad::eNotApplicable);
}

TEST(Ellipse, ProtocolAgreesWithGeometryEllipse) {
  // The major axis has length 5 and the minor 5 * 0.4 = 2. The last two arguments are angles from
  // the major axis, not parameters.
  ZcDbEllipse e(ZcGePoint3d(1, 2, 3), ZcGeVector3d(0, 0, 1), ZcGeVector3d(4, 3, 0), 0.4, 0.3, 4.0);
  ASSERT_FALSE(e.isNull());
  ZcGeCurve3d* ge = nullptr;
  ASSERT_EQ(e.getZcGeCurve(ge), Zcad::eOk);
  std::unique_ptr<ZcGeCurve3d> owned(ge);
  kxtest::ExpectMatchesGe(e, *ge, 12);
  // Independent: the point at the eccentric angle t.
  double p0 = 0;
  e.getStartParam(p0);
  ZcGePoint3d p;
  e.getPointAtParam(p0, p);
  // The minor direction is normal x major, (0,0,1) x (4,3,0) = (-3,4,0), scaled by the ratio.
  const ZcGeVector3d major(4, 3, 0), minor = ZcGeVector3d(-3, 4, 0) * 0.4;
  EXPECT_TRUE(Near(p, ZcGePoint3d(1, 2, 3) + major * std::cos(p0) + minor * std::sin(p0)));
  // The start point lies at the start angle from the major axis.
  EXPECT_NEAR(major.angleTo(p - ZcGePoint3d(1, 2, 3), ZcGeVector3d(0, 0, 1)), 0.3, 1e-12);
  // Angle and parameter differ unless the ratio is 1: tan(angle) = 0.4 tan(param), so angle 1.1 is
  // parameter 1.37 or so.
  EXPECT_NEAR(e.angleAtParam(e.paramAtAngle(1.1)), 1.1, 1e-12);
}

TEST(Ellipse, AreasLengthAndValidation) {
  ZcDbEllipse full(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(5, 0, 0), 0.6);
  double area = 0;
  full.getArea(area);
  EXPECT_NEAR(area, std::numbers::pi * 5 * 3, 1e-12);
  // Length of the circumference against Ramanujan's second approximation
  // (error far below 1e-9 for this eccentricity).
  const double a = 5, b = 3, h = (a - b) * (a - b) / ((a + b) * (a + b));
  const double ramanujan = std::numbers::pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
  double len = 0;
  ASSERT_EQ(full.getDistAtParam(2 * std::numbers::pi, len), Zcad::eOk);
  EXPECT_NEAR(len, ramanujan, 1e-6);
  // Half ellipse: half the area, as the chord goes through the centre.
  ZcDbEllipse half(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(5, 0, 0), 0.6, 0, std::numbers::pi);
  half.getArea(area);
  EXPECT_NEAR(area, std::numbers::pi * 15 / 2, 1e-12);
  ZcDbEllipse bad;
  // A ratio above 1 would make the minor axis the longer one; the next call fails because (1,0,1)
  // is not perpendicular to the normal.
  EXPECT_EQ(bad.set(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(1, 0, 0), 1.5), Zcad::eInvalidInput);
  EXPECT_EQ(bad.set(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(1, 0, 1), 0.5), Zcad::eInvalidInput);
  EXPECT_TRUE(bad.isNull());
}

TEST(Ellipse, AffineTransformKeepsPointsOnTheImage) {
  ZcDbEllipse e(ZcGePoint3d(1, 1, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(3, 1, 0), 0.5, 0.2, 2.5);
  std::vector<ZcGePoint3d> before;
  double p0, p1;
  e.getStartParam(p0);
  e.getEndParam(p1);
  for (int i = 0; i <= 8; ++i) {
    ZcGePoint3d p;
    e.getPointAtParam(p0 + (p1 - p0) * i / 8, p);
    before.push_back(p);
  }
  ZcGeMatrix3d shear;
  shear.entry[0][1] = 0.7;  // x += 0.7 y
  shear.entry[2][0] = 0.3;  // z += 0.3 x
  // The scaling acts first, then the shear: (1,1,0) goes to (2,0.5,0) and then to (2.35,0.5,0.6).
  const ZcGeMatrix3d m = shear * ZcGeMatrix3d::scaling(ZcGeScale3d(2, 0.5, 1));
  ASSERT_EQ(e.transformBy(m), Zcad::eOk);
  // The images of the old axes are generally not perpendicular, so the entity needs new axes,
  // again with the longer one as major.
  EXPECT_LE(e.radiusRatio(), 1.0);
  // Taken by value because transformBy changes the point in place, and the untouched first sample
  // is needed again below.
  for (ZcGePoint3d p : before) {
    p.transformBy(m);
    EXPECT_LT(kxtest::DistanceToCurve(e, p), 1e-9);
  }
  // The ends map to the ends.
  ZcGePoint3d s;
  e.getStartPoint(s);
  ZcGePoint3d s0 = before.front();
  s0.transformBy(m);
  EXPECT_TRUE(Near(s, s0, 1e-9));
  // Flattened to a line: refused, unchanged.
  ZcDbEllipse flat(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(3, 0, 0), 0.5);
  // Projecting along x reduces the major axis (3,0,0) to zero length, leaving only a segment along
  // y.
  EXPECT_EQ(flat.transformBy(ZcGeMatrix3d::projection(ZcGePlane::kYZPlane, ZcGeVector3d(1, 0, 0))),
            Zcad::eInvalidInput);
  EXPECT_TRUE(Near(flat.majorAxis(), ZcGeVector3d(3, 0, 0)));
}

TEST(Ellipse, SplitExtendReverseAndOffsets) {
  ZcDbEllipse full(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(4, 0, 0), 0.5);
  ZcGeDoubleArray cuts;
  cuts.append(1.0);
  kxtest::Owned one;
  ASSERT_EQ(full.getSplitCurves(cuts, one.items), Zcad::eOk);
  ASSERT_EQ(one.items.length(), 1);  // opened at the cut, a full turn long
  ZcGePoint3d s, e, at;
  one.curve(0)->getStartPoint(s);
  one.curve(0)->getEndPoint(e);
  full.getPointAtParam(1.0, at);
  EXPECT_TRUE(Near(s, at) && Near(e, at));
  ZcDbEllipse arc(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(4, 0, 0), 0.5, 0.0, std::numbers::pi / 2);
  double p1 = 0;
  // The flag selects the start: (0,-2,0) lies at parameter -pi/2, so the range grows from pi/2 to
  // pi. Moving the end there instead would give 3 pi/2.
  ASSERT_EQ(arc.extend(true, ZcGePoint3d(0, -2, 0)), Zcad::eOk);
  arc.getEndParam(p1);
  double p0 = 0;
  arc.getStartParam(p0);
  EXPECT_NEAR(p1 - p0, std::numbers::pi, 1e-12);
  ZcGePoint3d before0, before1;
  arc.getStartPoint(before0);
  arc.getEndPoint(before1);
  ASSERT_EQ(arc.reverseCurve(), Zcad::eOk);
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  EXPECT_TRUE(Near(s, before1) && Near(e, before0));
  kxtest::Owned spline;
  ASSERT_EQ(arc.getOffsetCurves(1.0, spline.items), Zcad::eOk);  // a true ellipse: a spline (curve_spline_test)
  EXPECT_NE(ZcDbSpline::cast(spline.curve(0)), nullptr);
  kxtest::Owned off;
  // With ratio 1 the ellipse is a circle of radius 2, so its offset is again an ellipse entity, of
  // radius 2 + 1 = 3.
  ZcDbEllipse round(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(2, 0, 0), 1.0);
  ASSERT_EQ(round.getOffsetCurves(1.0, off.items), Zcad::eOk);
  EXPECT_NEAR(static_cast<ZcDbEllipse*>(off.curve(0))->majorRadius(), 3.0, 1e-12);
}

}  // namespace
