// Lines, rays and segments in 2D and 3D.
#include <ge/Ge.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
using P2 = ZcGePoint2d;
using V2 = ZcGeVector2d;
using P3 = ZcGePoint3d;
using V3 = ZcGeVector3d;
}  // namespace

// The vector (2, 0) is used unnormalised as the parameter's unit, so one step of the parameter
// covers two units of length: (1, 1) + 1.5 * (2, 0) = (4, 1). direction() alone returns the unit
// vector, so it can't be used to convert parameters back to points.
TEST(LinearEnt2d, ParameterIsPointPlusTimesVectorAsGiven) {
  const ZcGeLine2d line(P2(1, 1), V2(2, 0));
  EXPECT_TRUE(line.evalPoint(1.5).isEqualTo(P2(4, 1)));
  EXPECT_NEAR(line.paramOf(P2(4, 7)), 1.5, 1e-15);  // off the line: the foot's parameter
  EXPECT_TRUE(line.direction().isEqualTo(V2(1, 0)));
  ZcGeInterval iv;
  line.getInterval(iv);
  EXPECT_TRUE(iv.isUnBounded());
  const ZcGeLineSeg2d seg(P2(0, 0), P2(4, 3));
  seg.getInterval(iv);
  EXPECT_EQ(iv.lowerBound(), 0.0);
  EXPECT_EQ(iv.upperBound(), 1.0);
  EXPECT_TRUE(seg.evalPoint(1.0).isEqualTo(P2(4, 3)));
  EXPECT_DOUBLE_EQ(seg.length(), 5.0);
  // Both arguments are parameters, not distances: (0.6 - 0.2) of a segment 5 long gives 2.
  EXPECT_DOUBLE_EQ(seg.length(0.2, 0.6), 2.0);
  EXPECT_TRUE(seg.midPoint().isEqualTo(P2(2, 1.5)));
  EXPECT_TRUE(seg.baryComb(0.25).isEqualTo(P2(1, 0.75)));
  ZcGeVector2dArray d;
  // Two derivatives are requested, and d holds them without the point itself: d[0] is the full
  // start-to-end vector (4, 3), not a unit tangent, and d[1] is zero because the curve is
  // straight.
  seg.evalPoint(0.3, 2, d);
  ASSERT_EQ(d.length(), 2);
  EXPECT_TRUE(d[0].isEqualTo(V2(4, 3)));
  EXPECT_TRUE(d[1].isZeroLength());
  const ZcGeRay2d ray(P2(0, 0), V2(0, 2));
  ray.getInterval(iv);
  EXPECT_TRUE(iv.isBoundedBelow() && !iv.isBoundedAbove());
  ZcGePoint2d s;
  EXPECT_TRUE(ray.hasStartPoint(s));
  EXPECT_FALSE(ray.hasEndPoint(s));
}

TEST(LinearEnt2d, IntersectionRespectsBoundsAndParallelism) {
  // Holding both operands through the base class lets lines, rays and segments mix freely in one
  // table. The at field is read only when hit is true, so the misses leave it default.
  struct Case { const char* name; std::shared_ptr<ZcGeLinearEnt2d> a, b; bool hit; P2 at; };
  const Case cases[] = {
      {"crossing segments", std::make_shared<ZcGeLineSeg2d>(P2(0, 0), P2(2, 2)),
       std::make_shared<ZcGeLineSeg2d>(P2(0, 2), P2(2, 0)), true, P2(1, 1)},
      {"segments that do not reach", std::make_shared<ZcGeLineSeg2d>(P2(0, 0), P2(0.9, 0.9)),
       std::make_shared<ZcGeLineSeg2d>(P2(0, 2), P2(2, 0)), false, P2()},
      {"segment and line beyond it", std::make_shared<ZcGeLineSeg2d>(P2(0, 0), P2(0.9, 0.9)),
       std::make_shared<ZcGeLine2d>(P2(0, 2), P2(2, 0)), false, P2()},
      {"lines", std::make_shared<ZcGeLine2d>(P2(0, 0), V2(1, 0)), std::make_shared<ZcGeLine2d>(P2(5, 5), V2(0, 3)),
       true, P2(5, 0)},
      {"ray pointing away", std::make_shared<ZcGeRay2d>(P2(2, 0), V2(1, 0)),
       std::make_shared<ZcGeLine2d>(P2(1, -1), V2(0, 1)), false, P2()},
      {"parallel", std::make_shared<ZcGeLine2d>(P2(0, 0), V2(1, 1)), std::make_shared<ZcGeLine2d>(P2(0, 1), V2(2, 2)),
       false, P2()},
      {"coincident", std::make_shared<ZcGeLine2d>(P2(0, 0), V2(1, 1)), std::make_shared<ZcGeLine2d>(P2(3, 3), V2(-1, -1)),
       false, P2()},
      {"end touching within tolerance", std::make_shared<ZcGeLineSeg2d>(P2(0, 0), P2(1, 0)),
       std::make_shared<ZcGeLineSeg2d>(P2(1 + 5e-11, -1), P2(1 + 5e-11, 1)), true, P2(1, 0)},
      {"zero-length segment", std::make_shared<ZcGeLineSeg2d>(P2(1, 1), P2(1, 1)),
       std::make_shared<ZcGeLine2d>(P2(0, 0), V2(1, 1)), false, P2()},
  };
  for (const Case& c : cases) {
    // The sentinel lies far from the expected points, so a miss that wrote to its output would
    // show up in the else branch.
    ZcGePoint2d p(-99, -99);
    EXPECT_EQ(c.a->intersectWith(*c.b, p), c.hit) << c.name;
    if (c.hit) {
      EXPECT_TRUE(p.isEqualTo(c.at, ZcGeTol())) << c.name;
      EXPECT_TRUE(c.a->isOn(p) && c.b->isOn(p)) << c.name;
      // Only the returned flag is checked in the swapped call. In the near-touching case the
      // operands are 5e-11 apart, so a point taken from either one is acceptable within tolerance.
      ZcGePoint2d q;
      EXPECT_TRUE(c.b->intersectWith(*c.a, q)) << c.name;  // symmetric
    } else {
      EXPECT_TRUE(p.isEqualTo(P2(-99, -99))) << c.name;  // output untouched
    }
  }
}

TEST(LinearEnt2d, ClosestPointIsFootOfPerpendicularClampedToBounds) {
  // The direction is (4, 2), with squared length 20. For p = (2, 6) the projection is (1 * 4 + 5 *
  // 2) / 20 = 0.7, inside the segment, so the foot is (3.8, 2.4) and no clamping takes place.
  const ZcGeLineSeg2d seg(P2(1, 1), P2(5, 3));
  const P2 p(2, 6);
  const P2 f = seg.closestPointTo(p);
  EXPECT_NEAR((p - f).dotProduct(seg.endPoint() - seg.startPoint()), 0.0, 1e-12);
  EXPECT_TRUE(seg.isOn(f));
  // This point projects to parameter -26 / 20 = -1.3 and (9, 9) to 48 / 20 = 2.4, so each is
  // clamped to the nearer end.
  EXPECT_TRUE(seg.closestPointTo(P2(-5, 0)).isEqualTo(seg.startPoint()));
  EXPECT_TRUE(seg.closestPointTo(P2(9, 9)).isEqualTo(seg.endPoint()));
  // (9, 3) projects to parameter 1.8, so the distance is measured to the end (5, 3) and not to the
  // carrier line.
  EXPECT_NEAR(seg.distanceTo(P2(9, 3)), std::hypot(4, 0), 1e-12);
  double t = -1;
  EXPECT_TRUE(seg.isOn(P2(3, 2), t));
  EXPECT_NEAR(t, 0.5, 1e-15);
  EXPECT_FALSE(seg.isOn(P2(3, 2.001), t));
  // A degenerate segment answers without NaN.
  const ZcGeLineSeg2d dot(P2(2, 2), P2(2, 2));
  EXPECT_TRUE(dot.closestPointTo(P2(7, 7)).isEqualTo(P2(2, 2)));
  EXPECT_TRUE(dot.direction().isZeroLength());
  // The degenerate check also reports what the segment collapses to, here a point.
  ZcGe::EntityId kind;
  EXPECT_TRUE(dot.isDegenerate(kind));
  EXPECT_EQ(kind, ZcGe::kPointEnt2d);
}

TEST(LinearEnt2d, RelationsOverlapAndPerpendiculars) {
  const ZcGeLineSeg2d a(P2(0, 0), P2(4, 0));
  // This segment runs against the direction of a, from x = 6 down to x = 2. The overlap below
  // still comes back in a's direction, from 2 to 4.
  const ZcGeLineSeg2d b(P2(6, 0), P2(2, 0));
  EXPECT_TRUE(a.isColinearTo(b));
  EXPECT_TRUE(a.isParallelTo(ZcGeLine2d(P2(0, 3), V2(-1, 0))));
  EXPECT_FALSE(a.isColinearTo(ZcGeLine2d(P2(0, 3), V2(-1, 0))));
  EXPECT_TRUE(a.isPerpendicularTo(ZcGeRay2d(P2(0, 3), V2(0, 2))));
  // Each successful overlap hands back a new entity that the caller must delete before the pointer
  // is reused. Its concrete type depends on the operands, so the type is checked before the
  // downcast.
  ZcGeLinearEnt2d* ov = nullptr;
  ASSERT_TRUE(a.overlap(b, ov));
  ASSERT_EQ(ov->type(), ZcGe::kLineSeg2d);
  const ZcGeLineSeg2d* seg = static_cast<ZcGeLineSeg2d*>(ov);
  EXPECT_TRUE(seg->startPoint().isEqualTo(P2(2, 0)));
  EXPECT_TRUE(seg->endPoint().isEqualTo(P2(4, 0)));
  delete ov;
  ASSERT_TRUE(a.overlap(ZcGeLineSeg2d(P2(4, 0), P2(9, 0)), ov));  // touching: zero length
  EXPECT_NEAR(static_cast<ZcGeLineSeg2d*>(ov)->length(), 0.0, 1e-15);
  delete ov;
  // A line shared with a ray is bounded on one side only, so the result is a ray: it starts at x =
  // 3 and runs towards negative x, which puts -100 on it and 3.1 off it.
  ASSERT_TRUE(ZcGeLine2d(P2(0, 0), V2(1, 0)).overlap(ZcGeRay2d(P2(3, 0), V2(-2, 0)), ov));
  EXPECT_EQ(ov->type(), ZcGe::kRay2d);
  EXPECT_TRUE(ov->isOn(P2(-100, 0)));
  EXPECT_FALSE(ov->isOn(P2(3.1, 0)));
  delete ov;
  // The pointer still holds the address deleted just above, so the null check that follows proves
  // that a failed call clears its output.
  EXPECT_FALSE(a.overlap(ZcGeLineSeg2d(P2(5, 0), P2(9, 0)), ov));
  EXPECT_EQ(ov, nullptr);
  ZcGeLine2d perp;
  a.getPerpLine(P2(1, 5), perp);
  EXPECT_TRUE(perp.isPerpendicularTo(a));
  EXPECT_TRUE(perp.isOn(P2(1, -3)));
  ZcGeLine2d bis;
  ZcGeLineSeg2d(P2(1, 1), P2(3, 5)).getBisector(bis);
  // The parameter is arbitrary: whichever point of the bisector is taken, its distances to the two
  // ends must be equal.
  const P2 q = bis.evalPoint(3.7);
  EXPECT_NEAR(q.distanceTo(P2(1, 1)), q.distanceTo(P2(3, 5)), 1e-12);
}

TEST(LinearEnt2d, CurveProtocolOnSegments) {
  ZcGeLineSeg2d seg(P2(0, 0), P2(10, 0));
  ZcGePoint2dArray pts;
  seg.getSamplePoints(3, pts);
  ASSERT_EQ(pts.length(), 3);
  EXPECT_TRUE(pts[1].isEqualTo(P2(5, 0)));
  // The distance is converted to a parameter step, 3 / 10 = 0.3, and added to the start 0.2.
  // Passing false in the next call walks backwards instead: 0.5 - 0.3 = 0.2.
  EXPECT_NEAR(seg.paramAtLength(0.2, 3.0), 0.5, 1e-15);
  EXPECT_NEAR(seg.paramAtLength(0.5, 3.0, false), 0.2, 1e-15);
  ZcGeCurve2d *p1 = nullptr, *p2 = nullptr;
  // Both parts are new curves owned by the caller. Cutting a length of 10 at 0.25 leaves 2.5 and
  // 7.5.
  seg.getSplitCurves(0.25, p1, p2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_NEAR(p1->length(), 2.5, 1e-14);
  EXPECT_NEAR(p2->length(), 7.5, 1e-14);
  // The second part keeps the segment's parameters: it starts at 0.25.
  ZcGePoint2d start;
  ASSERT_TRUE(p2->hasStartPoint(start));
  EXPECT_TRUE(start.isEqualTo(P2(2.5, 0)));
  EXPECT_TRUE(p2->evalPoint(0.25).isEqualTo(P2(2.5, 0)));
  delete p1;
  delete p2;
  // Splitting at the start leaves nothing before the cut, so the first part must be reset to null;
  // both pointers still hold deleted addresses when this call begins.
  seg.getSplitCurves(0.0, p1, p2);
  EXPECT_EQ(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  delete p2;
  ZcGeVoidPointerArray off;
  seg.getTrimmedOffset(2.0, off);  // positive: to the left of the direction of travel
  ASSERT_EQ(off.length(), 1);
  // The array stores void pointers, so the element is first cast back to the curve base class and
  // only then down to the segment. The caller owns it.
  ZcGeLineSeg2d* o = static_cast<ZcGeLineSeg2d*>(static_cast<ZcGeCurve2d*>(off[0]));
  EXPECT_TRUE(o->startPoint().isEqualTo(P2(0, 2)));
  delete o;
  seg.reverseParam();
  EXPECT_TRUE(seg.startPoint().isEqualTo(P2(10, 0)));
  EXPECT_TRUE(seg.endPoint().isEqualTo(P2(0, 0)));
  // The ends are opposite corners of the other diagonal, so neither end is the minimum or maximum
  // point and x and y must be compared separately.
  const ZcGeBoundBlock2d bb = ZcGeLineSeg2d(P2(3, -1), P2(-2, 4)).boundBlock();
  EXPECT_TRUE(bb.getMinPoint().isEqualTo(P2(-2, -1)));
  EXPECT_TRUE(bb.getMaxPoint().isEqualTo(P2(3, 4)));
  ZcGeLine2d carrier;
  EXPECT_TRUE(seg.isLinear(carrier));
  EXPECT_FALSE(seg.isClosed());
  EXPECT_TRUE(seg.isKindOf(ZcGe::kCurve2d) && seg.isKindOf(ZcGe::kLinearEnt2d) && !seg.isKindOf(ZcGe::kRay2d));
  std::unique_ptr<ZcGeEntity2d> copy(seg.copy());
  EXPECT_TRUE(copy->isEqualTo(seg));
  // Moving the source after copying shows that the copy shares no geometry with it.
  seg.translateBy(V2(1, 0));
  EXPECT_FALSE(copy->isEqualTo(seg));
}

TEST(LinearEnt3d, SkewAndCoplanarIntersections) {
  const ZcGeLine3d a(P3(0, 0, 0), V3(1, 0, 0));
  ZcGePoint3d p;
  EXPECT_FALSE(a.intersectWith(ZcGeLine3d(P3(0, 1, 1), V3(0, 0, 1)), p));  // skew
  EXPECT_TRUE(a.intersectWith(ZcGeLineSeg3d(P3(2, -1, 0), P3(2, 1, 0)), p));
  EXPECT_TRUE(p.isEqualTo(P3(2, 0, 0)));
  EXPECT_FALSE(a.intersectWith(ZcGeLine3d(P3(0, 1, 0), V3(2, 0, 0)), p));  // parallel
  // Seen from above, the skew lines cross at (0, 0): one point on each line.
  ZcGePoint3d onA, onOther;
  // Along z, the second line (0, -1 + t, 5 + t) meets the x axis at t = 1. That gives height 6 on
  // the second line and height 0 on a, hence two separate output points.
  ASSERT_TRUE(a.projIntersectWith(ZcGeLine3d(P3(0, -1, 5), V3(0, 1, 1)), V3(0, 0, 1), onA, onOther));
  EXPECT_TRUE(onA.isEqualTo(P3(0, 0, 0)));
  EXPECT_TRUE(onOther.isEqualTo(P3(0, 0, 6)));
  // A zero projection vector gives no direction to look along, so the call reports failure even
  // though these same lines cross in the view above.
  EXPECT_FALSE(a.projIntersectWith(ZcGeLine3d(P3(0, -1, 5), V3(0, 1, 1)), V3(0, 0, 0), onA, onOther));
}

TEST(LinearEnt3d, PlanesAndOffsets) {
  const ZcGeLineSeg3d seg(P3(0, 0, 1), P3(4, 0, 1));
  ZcGePlane bis;
  seg.getBisector(bis);
  // The bisecting plane is x = 2, so the y and z of the test point are free.
  EXPECT_TRUE(bis.isOn(P3(2, 7, -3)));
  ZcGePlane perp;
  seg.getPerpPlane(P3(1, 0, 0), perp);
  EXPECT_TRUE(perp.normal().isParallelTo(V3(1, 0, 0)));
  EXPECT_TRUE(seg.isOn(ZcGePlane(P3(0, 0, 1), V3(0, 0, 1))));
  ZcGePoint3d hit;
  EXPECT_TRUE(ZcGeLineSeg3d(P3(1, 1, -1), P3(1, 1, 3)).intersectWith(ZcGePlane::kXYPlane, hit));
  EXPECT_TRUE(hit.isEqualTo(P3(1, 1, 0)));
  ZcGeVoidPointerArray off;
  // The plane normal decides which side is left: looking against z, travel along x has positive y
  // on its left, so the start moves to (0, 1, 1).
  seg.getTrimmedOffset(1.0, V3(0, 0, 1), off);
  ASSERT_EQ(off.length(), 1);
  ZcGeLineSeg3d* o = static_cast<ZcGeLineSeg3d*>(static_cast<ZcGeCurve3d*>(off[0]));
  EXPECT_TRUE(o->startPoint().isEqualTo(P3(0, 1, 1)));
  delete o;
  ZcGePlane pl;
  EXPECT_TRUE(seg.isPlanar(pl));
  // A straight segment lies in infinitely many planes, so only containment of one of its points is
  // checked, not a particular normal.
  EXPECT_TRUE(pl.isOn(P3(3, 0, 1)));
  // The foot is (2, 0, 1), leaving offsets of 3 in y and 4 in z, hence 5.
  EXPECT_NEAR(seg.distanceTo(P3(2, 3, 5)), 5.0, 1e-12);
}

// A segment's setInterval trims or extends it on its own carrier: every
// parameter keeps naming the point it named, in 2D and 3D.
TEST(LineSeg, SetIntervalTrimsOrExtendsOnTheSameParameterisation) {
  const P3 a(1, 2, 3), b(4, 6, 3);  // |b - a| = 5
  // The expected points come from the original ends alone, independent of the segment under test.
  // Both ends have z = 3, so the 2D segment has the same lengths as the 3D one.
  auto along = [&](double t) { return a + (b - a) * t; };
  struct Case { const char* name; double lo, hi; };
  const Case cases[] = {
      {"trim", 0.25, 0.75},
      {"extend both ways", -0.5, 1.5},
      {"beyond the end", 1.2, 3.0},
      {"before the start", -2.0, -1.0}};
  for (const Case& c : cases) {
    ZcGeLineSeg3d s3(a, b);
    ZcGeLineSeg2d s2(P2(a.x, a.y), P2(b.x, b.y));
    ASSERT_TRUE(s3.setInterval(ZcGeInterval(c.lo, c.hi))) << c.name;
    ASSERT_TRUE(s2.setInterval(ZcGeInterval(c.lo, c.hi))) << c.name;
    ZcGeInterval iv3, iv2;
    s3.getInterval(iv3);
    s2.getInterval(iv2);
    EXPECT_EQ(iv3.lowerBound(), c.lo) << c.name;
    EXPECT_EQ(iv3.upperBound(), c.hi) << c.name;
    EXPECT_EQ(iv2.lowerBound(), c.lo) << c.name;
    EXPECT_EQ(iv2.upperBound(), c.hi) << c.name;
    // Some of these parameters fall outside the interval, such as 0 for the range 1.2 to 3.
    // Evaluation must extrapolate along the carrier there rather than clamp.
    for (double t : {c.lo, 0.0, 0.5, 1.0, c.hi, 0.5 * (c.lo + c.hi)}) {
      EXPECT_TRUE(s3.evalPoint(t).isEqualTo(along(t))) << c.name << " t=" << t;
      EXPECT_TRUE(s2.evalPoint(t).isEqualTo(P2(along(t).x, along(t).y))) << c.name << " t=" << t;
    }
    EXPECT_TRUE(s3.startPoint().isEqualTo(along(c.lo))) << c.name;
    EXPECT_TRUE(s3.endPoint().isEqualTo(along(c.hi))) << c.name;
    EXPECT_TRUE(s3.midPoint().isEqualTo(along(0.5 * (c.lo + c.hi)))) << c.name;
    // The barycentric fraction runs over the current interval, not over the original ends: for 1.2
    // to 3, a quarter of the way is parameter 1.2 + 0.45 = 1.65.
    EXPECT_TRUE(s3.baryComb(0.25).isEqualTo(along(c.lo + 0.25 * (c.hi - c.lo)))) << c.name;
    EXPECT_NEAR(s3.length(), along(c.lo).distanceTo(along(c.hi)), 1e-12) << c.name;
    EXPECT_NEAR(s2.length(), along(c.lo).distanceTo(along(c.hi)), 1e-12) << c.name;
    // A point of the new part answers its own parameter.
    const double mid = 0.5 * (c.lo + c.hi);
    EXPECT_NEAR(s3.paramOf(along(mid)), mid, 1e-12) << c.name;
    EXPECT_TRUE(s3.isOn(along(mid))) << c.name;
    // Reversed: the ends swap and the interval stays.
    ZcGeLineSeg3d r = s3;
    r.reverseParam();
    ZcGeInterval ivr;
    r.getInterval(ivr);
    EXPECT_EQ(ivr.lowerBound(), c.lo) << c.name;
    EXPECT_EQ(ivr.upperBound(), c.hi) << c.name;
    EXPECT_TRUE(r.startPoint().isEqualTo(along(c.hi))) << c.name;
    EXPECT_TRUE(r.endPoint().isEqualTo(along(c.lo))) << c.name;
  }
  // Setting the ends again starts the parameterisation afresh.
  ZcGeLineSeg3d s(a, b);
  s.setInterval(ZcGeInterval(-1.0, 2.0));
  // Without the reset, the interval -1 to 2 would carry over and the start would no longer be the
  // point passed in.
  s.set(b, a);
  ZcGeInterval iv;
  s.getInterval(iv);
  EXPECT_EQ(iv.lowerBound(), 0.0);
  EXPECT_EQ(iv.upperBound(), 1.0);
  EXPECT_TRUE(s.startPoint().isEqualTo(b));
}

// Intersections see the segment as trimmed or extended.
TEST(LineSeg, IntersectionsFollowTheIntervalThatWasSet) {
  ZcGeLineSeg3d seg(P3(0, 0, 0), P3(1, 0, 0));
  const ZcGeLine3d cross(P3(1.5, -1, 0), V3(0, 1, 0));
  P3 at;
  EXPECT_FALSE(seg.intersectWith(cross, at));
  // The segment started at the origin with length 1, so its parameter equals x. Extending to 2
  // brings the crossing at x = 1.5 inside.
  seg.setInterval(ZcGeInterval(0.0, 2.0));
  ASSERT_TRUE(seg.intersectWith(cross, at));
  EXPECT_TRUE(at.isEqualTo(P3(1.5, 0, 0)));
  // A circle about the origin of radius 0.5 crosses the carrier at x = +-0.5;
  // the segment trimmed to [0.6, 2] reaches neither.
  const ZcGeCircArc3d circle(P3(0, 0, 0), V3(0, 0, 1), 0.5);
  int n = -1;
  P3 p1, p2;
  // The segment now covers x from 0 to 2, so only the crossing at 0.5 counts, and a single hit is
  // returned in the first point.
  circle.intersectWith(seg, n, p1, p2);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo(P3(0.5, 0, 0)));
  seg.setInterval(ZcGeInterval(0.6, 2.0));
  circle.intersectWith(seg, n, p1, p2);
  EXPECT_EQ(n, 0);
  // The new interval refers to the original parameterisation, not to the trimmed piece. It covers
  // x from -1 to 0, although that lies wholly outside the previous range of 0.6 to 2.
  seg.setInterval(ZcGeInterval(-1.0, 0.0));
  circle.intersectWith(seg, n, p1, p2);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo(P3(-0.5, 0, 0)));
}
