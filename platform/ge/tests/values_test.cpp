// Points, vectors, tolerances, planes, intervals and bounding blocks.
#include <ge/Ge.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Restores the process-wide tolerance when a test changed it.
struct TolGuard {
  // Taken when the guard is constructed, so declare the guard before the first change to the
  // tolerance.
  ZcGeTol saved = ZcGeContext::gTol;
  // Running in the destructor, the restore also happens when a failed ASSERT leaves the test
  // early; otherwise later tests would inherit the changed value.
  ~TolGuard() { ZcGeContext::gTol = saved; }
};
}  // namespace

TEST(Tolerance, DefaultsAndGlobalSettingIsUsedByDefaultArguments) {
  TolGuard guard;
  EXPECT_EQ(ZcGeTol().equalPoint(), 1e-10);
  EXPECT_EQ(ZcGeTol().equalVector(), 1e-10);
  // The gap of 1e-9 lies between the two tolerances used here: ten times the default 1e-10, a
  // tenth of the later 1e-8.
  const ZcGePoint2d a(1, 1), b(1 + 1e-9, 1);
  EXPECT_FALSE(a.isEqualTo(b));
  EXPECT_FALSE(a == b);
  ZcGeContext::gTol.setEqualPoint(1e-8);
  EXPECT_TRUE(a.isEqualTo(b));
  EXPECT_TRUE(a == b);
  // A curve query with the default tolerance follows the global setting too.
  const ZcGeLineSeg2d seg(ZcGePoint2d(0, 0), ZcGePoint2d(2, 0));
  EXPECT_TRUE(seg.isOn(ZcGePoint2d(1, 5e-9)));
  ZcGeContext::gTol.setEqualPoint(1e-10);
  // The same segment now gives the other answer, so the tolerance is read at the time of the call
  // and not kept from construction.
  EXPECT_FALSE(seg.isOn(ZcGePoint2d(1, 5e-9)));
}

TEST(Vector2d, AngleIsCounterClockwiseInZeroToTwoPi) {
  struct Case { ZcGeVector2d v; double angle; };
  const Case cases[] = {{{1, 0}, 0}, {{0, 1}, std::numbers::pi / 2}, {{-1, 0}, std::numbers::pi}, {{0, -1}, 3 * std::numbers::pi / 2},
                        {{1, -1e-300}, 0}, {{1, 1}, std::numbers::pi / 4}, {{0, 0}, 0}};
  for (const Case& c : cases) {
    const double a = c.v.angle();
    EXPECT_GE(a, 0.0);
    // The bound is strict for the sake of (1, -1e-300): adding a full turn to its tiny negative
    // angle rounds to exactly 2 pi, so the expected answer is 0.
    EXPECT_LT(a, 2 * std::numbers::pi);
    EXPECT_NEAR(a, c.angle, 1e-15) << c.v.x << "," << c.v.y;
  }
}

TEST(Vector2d, AngleToIsUnsignedAndZeroForZeroVectors) {
  EXPECT_NEAR(ZcGeVector2d(1, 0).angleTo(ZcGeVector2d(0, -1)), std::numbers::pi / 2, 1e-15);
  // The true angle is about 1e-12 short of pi, which the wider tolerance of 1e-11 allows for.
  EXPECT_NEAR(ZcGeVector2d(1, 0).angleTo(ZcGeVector2d(-1, 1e-12)), std::numbers::pi, 1e-11);
  // A zero vector has no direction; the answer is a plain 0 and not NaN.
  EXPECT_EQ(ZcGeVector2d(0, 0).angleTo(ZcGeVector2d(1, 0)), 0.0);
}

TEST(Vector3d, AngleToAboutReferenceIsCounterClockwise) {
  const ZcGeVector3d x = ZcGeVector3d::kXAxis, y = ZcGeVector3d::kYAxis, z = ZcGeVector3d::kZAxis;
  EXPECT_NEAR(x.angleTo(y, z), std::numbers::pi / 2, 1e-15);
  // Counter-clockwise about Z, going from Y to X takes the long way round, three quarters of a
  // turn.
  EXPECT_NEAR(y.angleTo(x, z), 3 * std::numbers::pi / 2, 1e-15);
  // Reversing the reference reverses the sense of turning, so the quarter turn from X to Y becomes
  // three quarters.
  EXPECT_NEAR(x.angleTo(y, -z), 3 * std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(x.angleTo(x, z), 0.0, 1e-15);
  EXPECT_NEAR(x.angleTo(-x, z), std::numbers::pi, 1e-15);
  // Without a reference vector the angle is unsigned.
  EXPECT_NEAR(x.angleTo(y), std::numbers::pi / 2, 1e-15);
}

TEST(Vector3d, AngleOnXYPlaneMatchesPlanAngle) {
  // Nine angles from 0.1 to 5.7, with at least two in each quadrant.
  for (double a = 0.1; a < 2 * std::numbers::pi; a += 0.7) {
    // The height of 5 and the radius of 3 must not matter: only the direction within the XY plane
    // counts.
    const ZcGeVector3d v(3 * std::cos(a), 3 * std::sin(a), 5.0);
    EXPECT_NEAR(v.angleOnPlane(ZcGePlane::kXYPlane), a, 1e-14);
  }
}

TEST(Vectors, NormalOfZeroVectorStaysZeroAndReports) {
  // Starting from kOk shows that normalize itself sets the error below.
  ZcGe::ErrorCondition flag = ZcGe::kOk;
  ZcGeVector2d z(0, 0);
  z.normalize(ZcGeContext::gTol, flag);
  EXPECT_EQ(flag, ZcGe::k0This);
  EXPECT_EQ(z.x, 0.0);
  EXPECT_EQ(z.y, 0.0);
  // A length of 1e-12 is under the vector tolerance of 1e-10, so the vector counts as zero
  // although x is not exactly 0.
  const ZcGeVector3d n = ZcGeVector3d(1e-12, 0, 0).normal();
  EXPECT_FALSE(std::isnan(n.x));
  EXPECT_TRUE(n.isZeroLength());
  EXPECT_TRUE(ZcGeVector3d(3, 4, 12).normal().isUnitLength());
  EXPECT_NEAR(ZcGeVector2d(3, 4).normal().x, 0.6, 1e-16);
}

TEST(Vectors, DirectionRelations) {
  struct Case { ZcGeVector3d a, b; bool parallel, codirectional, perpendicular; };
  // The fourth row is off by an angle of about 1e-6, which is small but far above the tolerance of
  // 1e-10, so it is neither parallel nor codirectional.
  const Case cases[] = {
      {{1, 2, 3}, {2, 4, 6}, true, true, false},
      {{1, 2, 3}, {-1, -2, -3}, true, false, false},
      {{1, 0, 0}, {0, 5, 0}, false, false, true},
      {{1, 0, 0}, {1, 1e-6, 0}, false, false, false},
      {{0, 0, 0}, {1, 0, 0}, false, false, false},  // zero vectors relate to nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.isParallelTo(c.b), c.parallel);
    EXPECT_EQ(c.a.isCodirectionalTo(c.b), c.codirectional);
    EXPECT_EQ(c.a.isPerpendicularTo(c.b), c.perpendicular);
    const ZcGeVector2d a2(c.a.x, c.a.y), b2(c.b.x, c.b.y);
    // Dropping z keeps the relation only when both vectors lie in the XY plane, as in the last
    // three rows.
    if (c.a.z == 0 && c.b.z == 0) {
      EXPECT_EQ(a2.isParallelTo(b2), c.parallel);
    }
  }
}

TEST(Vector3d, PerpVectorFollowsArbitraryAxisRule) {
  const ZcGeVector3d p = ZcGeVector3d(3, 4, 0).perpVector();
  EXPECT_TRUE(p.isEqualTo(ZcGeVector3d(-4, 3, 0)));  // quarter turn counter-clockwise, same length
  const ZcGeVector3d nz(0.001, 0.002, 1);            // near the Z axis: Y x v
  // Y x (0.001, 0.002, 1) = (1, 0, -0.001), whose dot product with the vector is 0.
  EXPECT_TRUE(nz.perpVector().isEqualTo(ZcGeVector3d::kYAxis.crossProduct(nz)));
  EXPECT_TRUE(nz.perpVector().isPerpendicularTo(nz));
}

TEST(Vector3d, ProjectionsAndRotation) {
  const ZcGeVector3d v(1, 2, 3);
  const ZcGeVector3d o = v.orthoProject(ZcGeVector3d::kZAxis);
  EXPECT_TRUE(o.isEqualTo(ZcGeVector3d(1, 2, 0)));
  ZcGe::ErrorCondition flag;
  // Projects along the slanted direction (1,0,1) onto the plane normal to Z: three steps of it
  // must be taken off to bring z to 0, giving (1 - 3, 2, 0).
  const ZcGeVector3d pr = v.project(ZcGeVector3d::kZAxis, ZcGeVector3d(1, 0, 1), ZcGeContext::gTol, flag);
  EXPECT_EQ(flag, ZcGe::kOk);
  EXPECT_TRUE(pr.isEqualTo(ZcGeVector3d(-2, 2, 0)));
  // The X axis lies in the plane, so moving along it never reaches the plane; the call reports
  // this through the flag.
  v.project(ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, ZcGeContext::gTol, flag);
  EXPECT_EQ(flag, ZcGe::kPerpendicularArg1Arg2);
  ZcGeVector3d r = ZcGeVector3d::kXAxis;
  r.rotateBy(std::numbers::pi / 2, ZcGeVector3d::kZAxis);
  EXPECT_TRUE(r.isEqualTo(ZcGeVector3d::kYAxis));
  const ZcGeMatrix3d m = ZcGeVector3d(1, 1, 0).rotateTo(ZcGeVector3d(0, 0, 2));
  // Only the direction is compared, since the two vectors have different lengths (sqrt(2) and 2).
  EXPECT_TRUE((m * ZcGeVector3d(1, 1, 0)).normal().isEqualTo(ZcGeVector3d::kZAxis));
}

TEST(Point2d, MotionsAgreeWithGeometry) {
  ZcGePoint2d p(1, 0);
  // The offset from the centre, (0,-1), turns into (1,0), so the point lands on (2,1). Each motion
  // below starts from the result of the one before.
  p.rotateBy(std::numbers::pi / 2, ZcGePoint2d(1, 1));
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(2, 1)));
  // Mirroring in the line y = x swaps the coordinates.
  p.mirror(ZcGeLine2d(ZcGePoint2d(0, 0), ZcGeVector2d(1, 1)));
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(1, 2)));
  // The offset from (1,1) is (0,1); three times that gives (1,4).
  p.scaleBy(3, ZcGePoint2d(1, 1));
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(1, 4)));
  EXPECT_DOUBLE_EQ(ZcGePoint2d(0, 0).distanceTo(ZcGePoint2d(3, 4)), 5.0);
  EXPECT_TRUE((ZcGePoint2d(1, 2) - ZcGePoint2d(0, 1)).isEqualTo(ZcGeVector2d(1, 1)));
}

TEST(Point3d, ProjectionOntoPlane) {
  // The normal has length 2 on purpose: the projections below must not depend on its length.
  const ZcGePlane plane(ZcGePoint3d(0, 0, 1), ZcGeVector3d(0, 0, 2));
  const ZcGePoint3d p(3, 4, 5);
  EXPECT_TRUE(p.orthoProject(plane).isEqualTo(ZcGePoint3d(3, 4, 1)));
  // From z = 5 to z = 1 takes -4 steps of (1,0,1), which moves x from 3 to -1.
  EXPECT_TRUE(p.project(plane, ZcGeVector3d(1, 0, 1)).isEqualTo(ZcGePoint3d(-1, 4, 1)));
  // Parallel direction: documented fallback, the point itself.
  EXPECT_TRUE(p.project(plane, ZcGeVector3d(1, 0, 0)).isEqualTo(p));
  ZcGePoint3d m = p;
  m.mirror(plane);
  // The point is 4 above the plane z = 1, so its mirror image is 4 below it.
  EXPECT_TRUE(m.isEqualTo(ZcGePoint3d(3, 4, -3)));
}

TEST(Plane, ConstructionQueriesAndRoundTrips) {
  const ZcGePoint3d a(1, 0, 0), b(0, 2, 0), c(0, 0, 3);
  const ZcGePlane plane(a, b, c);  // pntU, origin, pntV
  for (const ZcGePoint3d& p : {a, b, c}) EXPECT_TRUE(plane.isOn(p));
  EXPECT_TRUE(plane.normal().isUnitLength());
  EXPECT_TRUE(plane.normal().isPerpendicularTo(a - b));
  // Surface parameters round trip.
  const ZcGePoint3d q = plane.evalPoint(ZcGePoint2d(0.3, -1.7));
  EXPECT_TRUE(plane.paramOf(q).isEqualTo(ZcGePoint2d(0.3, -1.7)));
  // Going to plane coordinates and back returns the point only if both conversions use the same
  // origin and axes.
  EXPECT_TRUE(ZcGePoint3d(plane, q.convert2d(plane)).isEqualTo(q));
  // Signed distance follows the normal.
  EXPECT_NEAR(plane.signedDistanceTo(b + plane.normal() * 2.5), 2.5, 1e-12);
  // The point is on the side away from the normal, yet the plain distance stays positive.
  EXPECT_NEAR(plane.distanceTo(b - plane.normal() * 2.5), 2.5, 1e-12);
  // Intersection with a line; a parallel line gives none.
  ZcGePoint3d hit;
  EXPECT_TRUE(ZcGePlane::kXYPlane.intersectWith(ZcGeLine3d(ZcGePoint3d(1, 1, 5), ZcGeVector3d(1, 0, -1)), hit));
  // Five steps of (1,0,-1) bring z from 5 to 0 and x from 1 to 6.
  EXPECT_TRUE(hit.isEqualTo(ZcGePoint3d(6, 1, 0)));
  EXPECT_FALSE(ZcGePlane::kXYPlane.intersectWith(ZcGeLine3d(ZcGePoint3d(1, 1, 5), ZcGeVector3d(1, 0, 0)), hit));
  // The segment ends at z = 1; its endless line would reach the plane, but the segment does not.
  EXPECT_FALSE(ZcGePlane::kXYPlane.intersectWith(ZcGeLineSeg3d(ZcGePoint3d(0, 0, 5), ZcGePoint3d(0, 0, 1)), hit));
  // Two planes meet in a line on both.
  ZcGeLine3d common;
  EXPECT_TRUE(plane.intersectWith(ZcGePlane::kXYPlane, common));
  EXPECT_TRUE(plane.isOn(common.evalPoint(7.0)));
  EXPECT_TRUE(ZcGePlane::kXYPlane.isOn(common.evalPoint(-3.0)));
  // Neither the base point nor the sign of the normal matters for being coplanar.
  EXPECT_TRUE(plane.isCoplanarTo(ZcGePlane(b, -plane.normal())));
}

TEST(Plane, DegenerateInputIsRefused) {
  ZcGePlane p;
  EXPECT_FALSE(p.set(ZcGePoint3d(1, 2, 3), ZcGeVector3d(0, 0, 0)));
  // The three points lie on one line and so fix no plane.
  EXPECT_FALSE(p.set(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 1), ZcGePoint3d(2, 2, 2)));
  // With a, b and c all 0 the equation has no normal.
  EXPECT_FALSE(p.set(0, 0, 0, 1));
  // The plane started as the default XY plane, so a refused set must leave the old value whole.
  EXPECT_TRUE(p.isCoplanarTo(ZcGePlane::kXYPlane));  // unchanged
  // 2z - 4 = 0 is the plane z = 2; the coefficients need not be normalized.
  EXPECT_TRUE(p.set(0, 0, 2, -4));
  EXPECT_TRUE(p.isOn(ZcGePoint3d(5, 5, 2)));
}

TEST(Interval, BoundsContainmentAndSetOperations) {
  const ZcGeInterval a(3.0, 1.0);  // bounds are sorted
  EXPECT_EQ(a.lowerBound(), 1.0);
  EXPECT_EQ(a.upperBound(), 3.0);
  EXPECT_EQ(a.length(), 2.0);
  EXPECT_TRUE(a.contains(1.0));
  // Containment has a small tolerance at the ends: 1e-13 beyond the bound still counts, 0.1 does
  // not.
  EXPECT_TRUE(a.contains(3.0 + 1e-13));
  EXPECT_FALSE(a.contains(3.1));
  const ZcGeInterval unb;
  EXPECT_TRUE(unb.isUnBounded());
  // The value -1 stands for no finite length, so check for bounds before calculating with a
  // length.
  EXPECT_EQ(unb.length(), -1.0);
  EXPECT_TRUE(unb.contains(1e300));
  // The flag true makes 0.0 the lower bound and leaves the top open.
  const ZcGeInterval ray(true, 0.0);
  EXPECT_TRUE(ray.isBoundedBelow());
  EXPECT_FALSE(ray.isBoundedAbove());
  EXPECT_FALSE(ray.contains(-1.0));
  ZcGeInterval common;
  EXPECT_TRUE(a.intersectWith(ZcGeInterval(2.0, 5.0), common));
  EXPECT_EQ(common.lowerBound(), 2.0);
  EXPECT_EQ(common.upperBound(), 3.0);
  EXPECT_FALSE(a.intersectWith(ZcGeInterval(4.0, 5.0), common));
  ZcGeInterval l, r;
  // The result counts the pieces left. Taking 2..3 out of 0..10 leaves 0..2 and 3..10; the bounds
  // of both are only worth reading when the count is 2.
  ASSERT_EQ(ZcGeInterval(0.0, 10.0).subtract(ZcGeInterval(2.0, 3.0), l, r), 2);
  EXPECT_EQ(l.upperBound(), 2.0);
  EXPECT_EQ(r.lowerBound(), 3.0);
  ZcGeInterval merged;
  // The merge covers the gap between the two as well: -1..0 and 1..3 give -1..3.
  a.getMerge(ZcGeInterval(-1.0, 0.0), merged);
  EXPECT_EQ(merged.lowerBound(), -1.0);
  EXPECT_EQ(merged.upperBound(), 3.0);
}

TEST(BoundBlock2d, BoxAndParallelogramForms) {
  // The corners are given in the wrong order and have to be sorted.
  ZcGeBoundBlock2d box(ZcGePoint2d(2, 3), ZcGePoint2d(0, 1));
  EXPECT_TRUE(box.isBox());
  EXPECT_TRUE(box.getMinPoint().isEqualTo(ZcGePoint2d(0, 1)));
  EXPECT_TRUE(box.getMaxPoint().isEqualTo(ZcGePoint2d(2, 3)));
  EXPECT_TRUE(box.contains(ZcGePoint2d(2, 3)));  // boundary counts
  EXPECT_FALSE(box.contains(ZcGePoint2d(2.001, 3)));
  box.extend(ZcGePoint2d(-1, 5));
  EXPECT_TRUE(box.getMinPoint().isEqualTo(ZcGePoint2d(-1, 1)));
  EXPECT_TRUE(box.getMaxPoint().isEqualTo(ZcGePoint2d(2, 5)));
  box.swell(0.5);
  // Swelling moves each side outwards by the amount, here from (-1, 1) to (-1.5, 0.5).
  EXPECT_TRUE(box.getMinPoint().isEqualTo(ZcGePoint2d(-1.5, 0.5)));
  box.swell(-100);  // shrinking past empty collapses, no inversion
  // Moving each side in by 100 without a check would put the x bounds at 98.5 and -97.5, in the
  // wrong order.
  EXPECT_LE(box.getMinPoint().x, box.getMaxPoint().x);
  // A rotated box stays axis-aligned and contains the rotated corners.
  ZcGeBoundBlock2d unit(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1));
  unit.transformBy(ZcGeMatrix2d::rotation(std::numbers::pi / 4));
  EXPECT_TRUE(unit.isBox());
  // The leftmost corner is (0,1) turned to (-0.707, 0.707), and the highest is (1,1) turned to (0,
  // 1.414).
  EXPECT_NEAR(unit.getMinPoint().x, -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(unit.getMaxPoint().y, std::sqrt(2.0), 1e-12);
  // The parallelogram form is exact.
  const ZcGeBoundBlock2d para(ZcGePoint2d(0, 0), ZcGeVector2d(2, 0), ZcGeVector2d(1, 1));
  EXPECT_FALSE(para.isBox());
  // The corners are (0,0), (2,0), (3,1) and (1,1), so at y = 0.9 the shape runs from x = 0.9 to
  // 2.9: 2.5 is inside, while 0.2 is outside although it is within the extents.
  EXPECT_TRUE(para.contains(ZcGePoint2d(2.5, 0.9)));
  EXPECT_FALSE(para.contains(ZcGePoint2d(0.2, 0.9)));
  EXPECT_TRUE(para.getMaxPoint().isEqualTo(ZcGePoint2d(3, 1)));
  // This small box lies within the extents but left of the slanted edge x = y, so comparing
  // extents alone would give the wrong answer.
  EXPECT_TRUE(para.isDisjoint(ZcGeBoundBlock2d(ZcGePoint2d(0, 0.8), ZcGePoint2d(0.1, 1))));
  EXPECT_FALSE(para.isDisjoint(ZcGeBoundBlock2d(ZcGePoint2d(2, 0.5), ZcGePoint2d(4, 4))));
}

TEST(BoundBlock3d, BoxOperations) {
  ZcGeBoundBlock3d b(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 2, 3));
  EXPECT_TRUE(b.contains(ZcGePoint3d(1, 2, 3)));
  EXPECT_FALSE(b.contains(ZcGePoint3d(1, 2, 3.1)));
  // The chained call must work on the block itself: extend takes the lowest x to -1, then swell
  // takes 1 off each lower bound.
  b.extend(ZcGePoint3d(-1, 0, 0)).swell(1);
  EXPECT_TRUE(b.getMinPoint().isEqualTo(ZcGePoint3d(-2, -1, -1)));
  EXPECT_TRUE(b.isDisjoint(ZcGeBoundBlock3d(ZcGePoint3d(5, 5, 5), ZcGePoint3d(6, 6, 6))));
}

TEST(Scale, InverseAndMatrix) {
  const ZcGeScale3d s(2, 4, 0.5);
  // The inverse is (0.5, 0.25, 2), factor by factor.
  EXPECT_TRUE((s * s.inverse()).isEqualTo(ZcGeScale3d::kIdentity));
  const ZcGeMatrix3d m = s;
  EXPECT_TRUE((m * ZcGePoint3d(1, 1, 1)).isEqualTo(ZcGePoint3d(2, 4, 0.5)));
  // The rotation is applied after the scaling, so the matrix columns keep the lengths 2, 4 and 0.5
  // and the factors can be recovered.
  EXPECT_TRUE(ZcGeScale3d().extractScale(ZcGeMatrix3d::rotation(1.0, ZcGeVector3d(1, 2, 3)) * m).isEqualTo(s));
  EXPECT_FALSE(s.isProportional());
  // One number sets both factors alike, which makes the scale proportional.
  EXPECT_TRUE(ZcGeScale2d(3).isProportional());
}
