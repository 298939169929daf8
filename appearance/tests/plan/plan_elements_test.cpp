// Plan elements and the plane geometry helpers: worked values, closed forms
// checked against constructed geometry, round trips, a numerical clothoid.
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntitySwitch.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlaneGeometry.h>
#include <numerics/KxMtNoValue.h>
#include <primitives/KxDbSwitch.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {


// Both coordinates must equal the marker, compared exactly, so this works for a marker that was
// assigned, not computed. A point with just one marked coordinate passes as a real point.
bool planElementsIsInvalid(const ZcGePoint2d& p) { return p.x == KxSt::kNoValue && p.y == KxSt::kNoValue; }

// A tolerance of 0.0 turns this into an exact comparison, which the switch tests use for positions
// that should be copied without arithmetic.
void planElementsExpectNear(const ZcGePoint2d& a, const ZcGePoint2d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

// A clothoid from a straight start integrated numerically (composite Simpson):
// heading(s) = a0 - sense * s^2 / (2 R L), sense +1 clockwise.
ZcGePoint2d integrateClothoid(const ZcGePoint2d& base, double a0, double r, double l, double sense, double s) {
  // Composite Simpson needs an even number of intervals; an odd n would break the 1, 4, 2, ..., 4,
  // 1 weight pattern.
  const int n = 2000;
  const double h = s / n;
  double x = 0.0, y = 0.0;
  // The loop is inclusive because n intervals have n + 1 nodes. With s = 0 the step h is 0, so the
  // sum is multiplied away and the base point comes back.
  for (int i = 0; i <= n; ++i) {
    const double u = i * h;
    const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    // The heading is the integral of a curvature that grows linearly to 1/R at length L. For R =
    // 300 and L = 80 the full turn is 80 / 600 = 0.1333 rad.
    const double th = a0 - sense * u * u / (2.0 * r * l);
    x += w * std::cos(th);
    y += w * std::sin(th);
  }
  return ZcGePoint2d(base.x + x * h / 3.0, base.y + y * h / 3.0);
}

// Every element kind, each with a length so that round trips make sense.
std::vector<std::unique_ptr<KxRsPlanEntity>> sampleElements() {
  std::vector<std::unique_ptr<KxRsPlanEntity>> v;
  v.emplace_back(new KxRsPlanEntityTangent(ZcGePoint2d(10, 20), ZcGePoint2d(110, 70)));
  // The sweep is 1.6 rad, so the length is 160. With the last argument 0 the angle grows from
  // start to end; with 1, as in the next curve, it falls.
  v.emplace_back(new KxRsPlanEntityCurve(ZcGePoint2d(0, 0), 100.0, 0.3, 1.9, 0));  // left turn
  v.emplace_back(new KxRsPlanEntityCurve(ZcGePoint2d(5, 5), 250.0, 2.0, 0.8, 1));  // right turn
  // The sign of the start radius carries the turn side even when that radius is practically
  // infinite: positive turns right, negative turns left.
  v.emplace_back(new KxRsPlanEntitySpiral(ZcGePoint2d(0, 0), 1e20, 0.2, 300.0, 80.0, 0.0));   // right
  v.emplace_back(new KxRsPlanEntitySpiral(ZcGePoint2d(50, 9), -kxmt::kInfiniteRadius, 2.5, 150.0, 60.0, 0.0)); // left
  return v;
}

}  // namespace

TEST(PlanTangent, WorkedValuesAndOffsetsToTheRight) {
  KxRsPlanEntityTangent t(0, 0, 100, 0);
  // Travel is due east, so the right-hand side is south and a positive offset lowers y.
  planElementsExpectNear(t.pointLocation(30, 5), ZcGePoint2d(30, -5));
  planElementsExpectNear(t.pointLocation(30, -5), ZcGePoint2d(30, 5));
  // A station's sign is dropped: -30 gives the same point as 30, not a point before the start.
  planElementsExpectNear(t.pointLocation(-30, 0), ZcGePoint2d(30, 0));
  // Stations past the length of 100 are refused with the marker, not extrapolated along the line.
  EXPECT_TRUE(planElementsIsInvalid(t.pointLocation(100.5, 0)));
  planElementsExpectNear(t.stationOffset(ZcGePoint2d(30, -5)), ZcGePoint2d(30, 5));
  EXPECT_TRUE(planElementsIsInvalid(t.stationOffset(ZcGePoint2d(-1, 0))));  // foot before the start

  KxRsPlanEntityTangent down(0, 0, 0, -10);
  // Directions run counter-clockwise from east in [0, 2pi), azimuths clockwise from north. Due
  // south is therefore 3pi/2 as a direction and pi as an azimuth.
  EXPECT_NEAR(down.direction(), 3 * std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(down.azimuth(), std::numbers::pi, 1e-12);
  // The raw angle is about -1e-16. Adding 2pi to it rounds to 2pi itself, which is outside [0,
  // 2pi), so the result must be snapped to exactly 0.
  KxRsPlanEntityTangent almostEast(0, 0, 100, -1e-14);
  EXPECT_EQ(almostEast.direction(), 0.0);

  // Coinciding ends give no direction and no length to divide by, so the projections and
  // parameters must return the marker, not NaN.
  KxRsPlanEntityTangent zero(5, 5, 5, 5);
  EXPECT_TRUE(planElementsIsInvalid(zero.stationOffset(ZcGePoint2d(1, 1))));
  EXPECT_TRUE(planElementsIsInvalid(zero.pointAtParam(0.5)));
  EXPECT_EQ(zero.paramAtPoint(ZcGePoint2d(1, 1)), KxSt::kNoValue);
}

TEST(PlanCurve, QuarterCircleWorkedValues) {
  // The three points are start, centre and end, and the final 0 means counter-clockwise.
  KxRsPlanEntityCurve c(ZcGePoint2d(100, 0), ZcGePoint2d(0, 0), ZcGePoint2d(0, 100), 0);
  // A left turn makes radius, tangent, chord and bisectrix negative, while angle and middle
  // ordinate stay positive. Here T = 100 * tan(pi/4) = 100 and the chord is 100 * sqrt(2).
  EXPECT_NEAR(c.radius(), -100, 1e-9);
  EXPECT_NEAR(c.angle(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(c.tangent(), -100, 1e-9);
  EXPECT_NEAR(c.chord(), -141.4213562, 1e-6);
  EXPECT_NEAR(c.bisectrix(), -41.4213562, 1e-6);
  // This value is the excess of the two tangents over the arc, 2 * 100 - 157.08 = 42.92. It is not
  // the height of the arc above its chord, which would be 29.29.
  EXPECT_NEAR(c.middleOrdinate(), 200 - 50 * std::numbers::pi, 1e-9);
  planElementsExpectNear(c.intersection(0), ZcGePoint2d(100, 100), 1e-9);
  EXPECT_NEAR(c.bulge(), std::tan(std::numbers::pi / 8), 1e-12);
  // At the start the travel is north, so an offset of 10 to the right leads east, away from the
  // centre.
  planElementsExpectNear(c.pointLocation(0, 10), ZcGePoint2d(110, 0));
  planElementsExpectNear(c.pointLocation(-10, 0), c.pointLocation(10, 0));
  // The arc is 50pi = 157.0796 long, so 157.1 lies just past its end.
  EXPECT_TRUE(planElementsIsInvalid(c.pointLocation(157.1, 0)));
  const double len = c.length(0);
  // Reversing the travel turns the left curve into a right one: the radius changes sign and the
  // length stays.
  c.flip();
  EXPECT_NEAR(c.radius(), 100, 1e-9);
  EXPECT_NEAR(c.length(0), len, 1e-9);
}

// T, chord, bisector and the excess 2T - K measured on the constructed points
// (PI from intersecting the end tangents), for both turn senses.
TEST(PlanCurve, ClosedFormsMatchTheConstructedGeometry) {
  // All four sweeps stay below pi, so the end tangents meet at a point on the outer side of the
  // arc and the plain distances below apply.
  struct Case { double r, a0, sweep; int cw; } cases[] = {
      {100, 0.0, 0.5, 0}, {350, 1.0, 1.2, 1}, {25, 4.0, 2.5, 0}, {1000, 5.9, 0.05, 1}};
  for (const Case& k : cases) {
    const double a1 = k.cw ? k.a0 - k.sweep : k.a0 + k.sweep;
    KxRsPlanEntityCurve c(ZcGePoint2d(3, -7), k.r, k.a0, a1, k.cw);
    SCOPED_TRACE(k.r);
    const ZcGePoint2d s = c.startPoint(0), e = c.endPoint(0);
    const ZcGeVector2d d0(std::cos(c.startDirection(0)), std::sin(c.startDirection(0)));
    const ZcGeVector2d d1(std::cos(c.endDirection(0)), std::sin(c.endDirection(0)));
    ZcGePoint2d pi;
    // The lines are unbounded, so it does not matter that the intersection lies ahead of the start
    // but behind the end. Without it the remaining checks have no reference point, hence the
    // assertion.
    ASSERT_TRUE(ZcGeLine2d(s, d0).intersectWith(ZcGeLine2d(e, d1), pi));
    const double sign = k.cw ? 1.0 : -1.0;
    // The tolerance scales with the radius, since the rounding error of radius times sweep does
    // too.
    EXPECT_NEAR(c.length(0), k.r * k.sweep, 1e-9 * k.r);
    EXPECT_NEAR(c.tangent(), sign * s.distanceTo(pi), 1e-7);
    EXPECT_NEAR(c.tangent(), sign * e.distanceTo(pi), 1e-7);
    EXPECT_NEAR(c.chord(), sign * s.distanceTo(e), 1e-7);
    const ZcGePoint2d mid = c.pointLocation(c.length(0) / 2, 0);
    // By symmetry the arc's middle point lies on the line from the centre to the intersection, so
    // this distance is the external distance of the curve.
    EXPECT_NEAR(c.bisectrix(), sign * mid.distanceTo(pi), 1e-7);
    EXPECT_NEAR(c.middleOrdinate(), s.distanceTo(pi) + pi.distanceTo(e) - c.length(0), 1e-7);
    planElementsExpectNear(c.intersection(0), pi, 1e-7);
  }
}

TEST(PlanCurve, RefittingSettersKeepBothTangentLines) {
  KxRsPlanEntityCurve c(ZcGePoint2d(0, 0), 200.0, 0.2, 1.1, 0);
  const ZcGePoint2d pi = c.intersection(0);
  const double th = c.angle();
  // The setters below change the curve in place, so the starting geometry has to be copied first.
  const KxRsPlanEntityCurve before(c);
  // The chord read from a left turn is negative, and passing it back signed is what keeps the
  // sense. A positive value would ask for a right turn, as the setLength case below shows.
  c.setChord(c.chord());
  planElementsExpectNear(c.startPoint(0), before.startPoint(0), 1e-7);
  planElementsExpectNear(c.endPoint(0), before.endPoint(0), 1e-7);
  c.setMiddleOrdinate(c.middleOrdinate());
  planElementsExpectNear(c.centerPoint(), before.centerPoint(), 1e-6);

  // With the corner angle fixed at 0.9 the tangent length scales with the radius: from 200 *
  // tan(0.45) = 96.6 to 80 * tan(0.45) = 38.6.
  c.setRadius(-80.0);  // same sense, smaller radius, same corner
  EXPECT_NEAR(c.radius(), -80, 1e-7);
  EXPECT_NEAR(c.angle(), th, 1e-9);
  planElementsExpectNear(c.intersection(0), pi, 1e-7);
  EXPECT_NEAR(std::fabs(c.tangent()), c.startPoint(0).distanceTo(pi), 1e-7);

  KxRsPlanEntityCurve d(before);
  // length() returns the unsigned 180, and the one-argument setter reads the sign as the turn
  // side, so writing a left curve's own length back reverses it.
  d.setLength(d.length(0));  // positive radius: the curve is reversed to a right turn
  EXPECT_EQ(d.isClockWise(), 1);
  EXPECT_NEAR(d.length(0), before.length(0), 1e-7);

  KxRsPlanEntityCurve e(before);
  // The second argument picks the end that stays put: 0 holds the start point, 2 the end point.
  e.setLength(50.0, 0);
  planElementsExpectNear(e.startPoint(0), before.startPoint(0), 1e-9);
  EXPECT_NEAR(e.length(0), 50.0, 1e-9);
  // Restoring the original makes the second case independent of the first shortening.
  e = before;
  e.setLength(50.0, 2);
  planElementsExpectNear(e.endPoint(0), before.endPoint(0), 1e-9);
}

TEST(PlanSpiral, PositionsMatchTheKernelAndANumericalIntegration) {
  struct Case { double startRadius, angle, r, l; } cases[] = {{kxmt::kInfiniteRadius, 0.3, 300, 80},
                                                              {-kxmt::kInfiniteRadius, 2.0, 120, 45}};
  for (const Case& k : cases) {
    // The starting point is far from the origin, so an error in carrying the base point into the
    // result would show.
    KxRsPlanEntitySpiral s(ZcGePoint2d(1000, -500), k.startRadius, k.angle, k.r, k.l, 0.0);
    const KxGeSpiral g = s.spiral();
    EXPECT_NEAR(s.length(0), k.l, 1e-6);
    // This follows the sign convention of integrateClothoid, where +1 bends clockwise.
    const double sense = k.startRadius > 0 ? 1.0 : -1.0;
    for (double st : {0.0, 10.0, 33.3, k.l / 2, k.l}) {
      SCOPED_TRACE(st);
      const ZcGePoint2d p = s.pointLocation(st, 0.0);
      // The kernel curve takes a parameter from 0 to 1 that is proportional to length, so a
      // station is divided by the total length.
      planElementsExpectNear(p, g.evalPoint(st / k.l), 1e-9);
      // The integration shares no code with the element, so it would reveal an error common to the
      // element and its kernel curve. Its tolerance is looser than the one for the kernel.
      planElementsExpectNear(p, integrateClothoid(ZcGePoint2d(1000, -500), k.angle, k.r, k.l, sense, st), 1e-6);
    }
    // Curvature grows linearly from the straight start.
    EXPECT_NEAR(std::fabs(s.degree(k.l / 2)), 0.5 / k.r, 1e-9);
    // The comparison is exact: the straight start must report a curvature of 0, not a tiny
    // reciprocal of a huge radius.
    EXPECT_EQ(s.startDegree(), 0.0);
    // The average curvature is half the final one, so the total turn is L / 2R: 80 / 600 = 0.1333
    // and 45 / 240 = 0.1875.
    EXPECT_NEAR(s.angle(), k.l / (2 * k.r), 1e-9);
  }
  KxRsPlanEntitySpiral left(ZcGePoint2d(0, 0), -300, 0.0, 100, 50, 0);
  // The degree is the signed reciprocal of the radius, negative for a left turn. This spiral
  // starts from a finite radius, so it is not zero here.
  EXPECT_NEAR(left.startDegree(), -1.0 / 300, 1e-15);
  EXPECT_EQ(left.isClockWise(), 0);
}

TEST(PlanSpiral, FlipRunsTheSameCurveBackwards) {
  KxRsPlanEntitySpiral s(ZcGePoint2d(0, 0), 1e20, 0.4, 200.0, 70.0, 0.0);
  // These points are taken before the flip, which reverses the element in place.
  const ZcGePoint2d a = s.startPoint(0), b = s.endPoint(0), m = s.pointLocation(20, 0);
  s.flip();
  planElementsExpectNear(s.startPoint(0), b, 1e-7);
  planElementsExpectNear(s.endPoint(0), a, 1e-7);
  // A point 20 from the old start is 70 - 20 = 50 from the new one.
  planElementsExpectNear(s.pointLocation(50, 0), m, 1e-6);
}

// station -> point -> station on every kind, with offsets on both sides; the
// offset's side is checked against the direction of travel.
TEST(PlanElements, StationPointStationRoundTripsWithOffsetsToTheRight) {
  for (const auto& e : sampleElements()) {
    SCOPED_TRACE(static_cast<int>(e->type()));
    const double len = e->length(0);
    ASSERT_GT(len, 0.0);
    for (double f : {0.0, 0.13, 0.5, 0.87, 1.0}) {
      // Both offsets are far smaller than the smallest radius in the samples, 100, so each offset
      // point has one nearby foot to return to.
      for (double off : {0.0, 4.5, -7.25}) {
        const double st = f * len;
        const ZcGePoint2d p = e->pointLocation(st, off);
        ASSERT_FALSE(planElementsIsInvalid(p));
        // The result packs two numbers into a point: x is the station and y the offset.
        const ZcGePoint2d so = e->stationOffset(p);
        EXPECT_NEAR(so.x, st, 1e-6);
        EXPECT_NEAR(so.y, off, 1e-6);
        const ZcGePoint2d on = e->pointLocation(st, 0.0);
        const ZcGeVector2d dir = e->direction(st);
        // This is the z component of direction x displacement. Heading east, (1, 0), with the
        // point 5 to the right at (0, -5), it gives -5: negative means right.
        const double cross = dir.x * (p.y - on.y) - dir.y * (p.x - on.x);
        // On the axis the product is only rounding noise and its sign means nothing.
        if (off != 0.0) {
          EXPECT_EQ(cross < 0, off > 0);  // right of travel is clockwise from it
        }
        EXPECT_NEAR(on.distanceTo(p), std::fabs(off), 1e-9);
      }
    }
    EXPECT_NEAR(e->paramAtPoint(e->pointAtParam(0.25)), 0.25, 1e-9);
  }
}

TEST(PlanElements, SplittingPreservesGeometry) {
  for (const auto& e : sampleElements()) {
    SCOPED_TRACE(static_cast<int>(e->type()));
    const double len = e->length(0);
    const ZcGePoint2d cut = e->pointLocation(0.4 * len, 0.0);
    KxRsPlanEntity* a = nullptr;
    KxRsPlanEntity* b = nullptr;
    ASSERT_EQ(e->getObjectSplitCurves(cut, a, b), 1);
    // The caller owns both pieces. They are wrapped before the assertions so that a failing one
    // does not leak them.
    std::unique_ptr<KxRsPlanEntity> ua(a), ub(b);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->length(0), 0.4 * len, 1e-6);
    EXPECT_NEAR(b->length(0), 0.6 * len, 1e-6);
    planElementsExpectNear(a->startPoint(0), e->startPoint(0), 1e-7);
    planElementsExpectNear(a->endPoint(0), cut, 1e-7);
    planElementsExpectNear(b->startPoint(0), cut, 1e-7);
    planElementsExpectNear(b->endPoint(0), e->endPoint(0), 1e-6);
    // Station 0.3 of the whole length on the second piece is 0.4 + 0.3 = 0.7 on the original. The
    // offset of 2 also proves that the piece keeps the direction of travel.
    planElementsExpectNear(b->pointLocation(0.3 * len, 2.0), e->pointLocation(0.7 * len, 2.0), 1e-6);

    // At the ends, or with no point, one whole copy results.
    KxRsPlanEntity* x = nullptr;
    KxRsPlanEntity* y = nullptr;
    // A cut at the start leaves nothing before it, so the whole copy goes into the second slot.
    e->getObjectSplitCurves(e->startPoint(0), x, y);
    EXPECT_EQ(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_NEAR(y->length(0), len, 1e-6);
    delete y;
    // y still holds the deleted address, and the next check looks for null pointers, so both are
    // cleared.
    x = y = nullptr;
    // With no valid point the whole copy goes into the first slot, the opposite of a cut at the
    // start.
    e->getObjectSplitCurves(kxp::kInvalidPlanPoint, x, y);
    EXPECT_NE(x, nullptr);
    EXPECT_EQ(y, nullptr);
    delete x;
  }
  KxRsPlanEntityTangent degenerate(1, 1, 1, 1);
  KxRsPlanEntity* x = nullptr;
  KxRsPlanEntity* y = nullptr;
  // A return of 1 does not promise any pieces: a zero-length tangent yields two nulls, so the
  // pointers themselves have to be checked.
  EXPECT_EQ(degenerate.getObjectSplitCurves(ZcGePoint2d(1, 1), x, y), 1);
  EXPECT_EQ(x, nullptr);
  EXPECT_EQ(y, nullptr);
}

TEST(PlanElements, WholeStepSamplingAdvancesAndRefusesStepsBelowOne) {
  KxRsPlanEntityTangent t(0, 0, 10, 0);
  ZcArray<ZcGePoint2d> pts;
  t.getSamplePoints(pts, KxSt::kFixingWholeStep, 2.5, 0, 1);
  std::vector<double> xs;
  for (int i = 0; i < pts.length(); ++i) xs.push_back(pts[i].x);
  // The samples advance by 2, the whole part of 2.5. Truncating multiples of 2.5 instead would
  // give 0, 2, 5, 7, 10.
  EXPECT_EQ(xs, (std::vector<double>{0, 2, 4, 6, 8, 10}));
  for (const auto& e : sampleElements()) {
    // The whole part of 0.5 is 0, so stepping by it would not advance; zero, negative and NaN
    // steps are refused the same way. The call still succeeds and returns the ends.
    for (double step : {0.5, 0.0, -3.0, std::nan("")}) {
      ZcArray<ZcGePoint2d> p;
      EXPECT_EQ(e->getSamplePoints(p, KxSt::kFixingWholeStep, step, 0, 1), 1);
      EXPECT_EQ(p.length(), 2);  // the two ends
    }
  }
}

TEST(PlanBreak, TurnSideRotationAndSplit) {
  KxRsPlanEntityBreak b(ZcGePoint2d(10, 0), 0.1, 6.2);
  // The raw difference of 6.1 exceeds a half turn, so the break is measured the short way round:
  // clockwise from 0.1 through 0 to 6.2, which is 0.183 rad.
  EXPECT_NEAR(b.angle(), 2 * std::numbers::pi - 6.1, 1e-12);
  EXPECT_EQ(b.isClockWise(), 1);
  b.setStartAngle(1.0);
  // The turn is laid off from the start on the current side. That side is clockwise, so the end
  // becomes 1.0 - 0.5 = 0.5, not 1.5.
  b.setAngle(0.5);
  EXPECT_NEAR(b.endAngle(), 0.5, 1e-15);
  EXPECT_EQ(b.isClockWise(), 1);
  b.setStartAngle(0.0);
  // Rotation acts on both parts of the element: the position moves round the given centre and the
  // direction angles turn by the same amount.
  b.rotateBy(std::numbers::pi / 2, ZcGePoint2d(0, 0));
  planElementsExpectNear(b.position(), ZcGePoint2d(0, 10), 1e-12);
  EXPECT_NEAR(b.startAngle(), std::numbers::pi / 2, 1e-12);
  KxRsPlanEntityBreak f(ZcGePoint2d(0, 0), 0.2, 0.7);
  f.flip();
  EXPECT_NEAR(f.startAngle(), 0.2 + std::numbers::pi, 1e-15);
  EXPECT_NEAR(f.endAngle(), 0.7 + std::numbers::pi, 1e-15);
  // A point element has no station, which is marked as no value, but its length is a real 0.
  EXPECT_EQ(f.startStation(0), KxSt::kNoValue);
  EXPECT_EQ(f.length(0), 0.0);
  KxRsPlanEntity* x = nullptr;
  KxRsPlanEntity* y = nullptr;
  EXPECT_EQ(f.getObjectSplitCurves(ZcGePoint2d(0, 0), x, y), 1);
  EXPECT_TRUE(x == nullptr && y == nullptr);
  EXPECT_EQ(f.asBreak(), &f);
  EXPECT_EQ(f.asCurve(), nullptr);
  // Azimuths clockwise from north: east is pi/2, north-west 7pi/4.
  KxRsPlanEntityBreak a(ZcGePoint2d(0, 0), 0.0, 3 * std::numbers::pi / 4);
  EXPECT_NEAR(a.startAzimuth(), std::numbers::pi / 2, 1e-12);
  // pi/2 - 3pi/4 = -pi/4, which wraps to 7pi/4.
  EXPECT_NEAR(a.endAzimuth(), 7 * std::numbers::pi / 4, 1e-12);
}

TEST(PlanSwitch, BranchDirectionsFlipAndRotate) {
  KxRsPlanEntitySwitch s(ZcGePoint2d(10, 0), 1);
  EXPECT_EQ(s.count(), 4);
  s.setBaseAngle(std::numbers::pi / 2);
  s.setAngleB(0.1);
  // Branch angles are measured clockwise from the base direction, so they are subtracted from it.
  EXPECT_NEAR(s.directionB(), std::numbers::pi / 2 - 0.1, 1e-15);
  EXPECT_NEAR(s.azimuthA(), 0.0, 1e-15);
  // The flip adds a half turn and wraps: 3pi/2 + pi = 5pi/2 becomes pi/2. From -pi/2 below, the
  // same half turn lands on pi/2 directly.
  s.setBaseAngle(3 * std::numbers::pi / 2);
  s.flip();
  EXPECT_NEAR(s.baseAngle(), std::numbers::pi / 2, 1e-12);
  s.setBaseAngle(-std::numbers::pi / 2);
  s.flip();
  EXPECT_NEAR(s.baseAngle(), std::numbers::pi / 2, 1e-12);
  s.setBaseAngle(0.0);
  s.rotateBy(std::numbers::pi / 2, ZcGePoint2d(0, 0));
  planElementsExpectNear(s.position(), ZcGePoint2d(0, 10), 1e-12);
  EXPECT_NEAR(s.baseAngle(), std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(s.startEasting(0), s.endEasting(0));
  EXPECT_EQ(s.length(1), 0.0);
}

TEST(PlanSwitch, TurnoutRoundTripMoveAndSplitsAtItsPointOnly) {
  KxRsPlanEntitySwitch s(ZcGePoint2d(3, 4), 0);
  // The two enum values differ, as do the four texts, angles and lengths below, so fields
  // exchanged during the conversion would show.
  s.setSwitchType(static_cast<KxSt::SwitchType>(2));
  s.setSwitchTransferType(static_cast<KxSt::SwitchTransferType>(1));
  s.setSwitchNumber(L"12");
  s.setSwitchName(L"Стрелка");
  s.setSwitchDescription(L"d");
  s.setSwitchRailStation(L"Узловая");
  const double angles[4] = {0.7, 0.1, -0.2, 0.3};
  const double lengths[4] = {10, 20, 30, 40};
  for (int i = 0; i < 4; ++i) {
    s.at(i).angle = angles[i];
    s.at(i).length = lengths[i];
  }
  // Azimuths of the branches, clockwise from north: pi/2 - (A - X).
  const double azimuths[4] = {s.azimuthA(), s.azimuthB(), s.azimuthC(), s.azimuthD()};
  for (int i = 0; i < 4; ++i) {
    // Branch A is the base itself and the others are taken from it. For C the direction is 0.7 +
    // 0.2 = 0.9, giving an azimuth of pi/2 - 0.9 = 0.671.
    const double direction = i == 0 ? angles[0] : angles[0] - angles[i];
    // fmod keeps the sign of its dividend, so a full turn is added first to keep the result
    // non-negative for directions beyond pi/2.
    const double expected = std::fmod(std::numbers::pi / 2 - direction + 2 * std::numbers::pi, 2 * std::numbers::pi);
    EXPECT_NEAR(azimuths[i], expected, 1e-12) << i;
  }

  // To the host turnout and back gives the same element (locks come back 1).
  std::unique_ptr<ZcDbEntity> entity(s.acadEntity());
  // The cast only borrows the object; entity keeps ownership and must outlive turnout.
  auto* turnout = dynamic_cast<KxDbSwitch*>(entity.get());
  ASSERT_NE(turnout, nullptr);
  EXPECT_EQ(turnout->position().z, 0.0);
  EXPECT_EQ(turnout->isTransit(), 0.0);
  const KxRsPlanEntitySwitch back(turnout);
  planElementsExpectNear(back.position(), ZcGePoint2d(3, 4), 0.0);
  EXPECT_EQ(back.switchType(), 2);
  EXPECT_EQ(back.switchTransferType(), 1);
  EXPECT_EQ(back.switchNumber(), CString(L"12"));
  EXPECT_EQ(back.switchName(), CString(L"Стрелка"));
  EXPECT_EQ(back.switchDescription(), CString(L"d"));
  EXPECT_EQ(back.switchRailStation(), CString(L"Узловая"));
  EXPECT_EQ(back.isTransit(), 0.0);
  const double backAngles[4] = {back.angleA(), back.angleB(), back.angleC(), back.angleD()};
  const double backLengths[4] = {back.lengthA(), back.lengthB(), back.lengthC(), back.lengthD()};
  for (int i = 0; i < 4; ++i) {
    // The turnout keeps its branches as vectors: equal up to rounding.
    EXPECT_NEAR(backAngles[i], angles[i], 1e-12) << i;
    EXPECT_NEAR(backLengths[i], lengths[i], 1e-12) << i;
    EXPECT_EQ(back.at(i).blockAngle, 1) << i;
    EXPECT_EQ(back.at(i).blockLength, 1) << i;
  }

  // A point element: both ends are the position, no offsets, no plan, no stations.
  EXPECT_EQ(s.type(), KxSt::kPlanEntitySwitch);
  planElementsExpectNear(s.startPoint(0), s.endPoint(1), 0.0);
  // Northing is the y coordinate, so 4 is expected here, not 3.
  EXPECT_EQ(s.startNorthing(0), 4.0);
  EXPECT_EQ(s.endNorthing(0), 4.0);
  EXPECT_EQ(s.startOffset(0), 0.0);
  EXPECT_EQ(s.endOffset(0), 0.0);
  EXPECT_EQ(s.endStation(0), KxSt::kNoValue);
  // The position becomes (4, 3), and the copy and split checks below depend on it.
  s.move(ZcGeVector2d(1, -1));
  planElementsExpectNear(s.position(), ZcGePoint2d(4, 3), 0.0);
  std::unique_ptr<KxRsPlanEntity> copy(s.clone());
  ASSERT_NE(copy->asSwitch(), nullptr);
  EXPECT_EQ(copy->asSwitch()->switchName(), CString(L"Стрелка"));
  EXPECT_EQ(copy->asSwitch()->lengthD(), 40.0);

  // Splitting: a piece only for a zero-length span at the position.
  KxRsPlanEntity* piece = nullptr;
  EXPECT_EQ(s.getObjectSplitCurve(ZcGePoint2d(4, 3), ZcGePoint2d(4, 3), piece), 1);
  ASSERT_NE(piece, nullptr);
  planElementsExpectNear(piece->startPoint(0), ZcGePoint2d(4, 3), 0.0);
  delete piece;
  // piece still holds the deleted address here, so the call itself has to overwrite it with null
  // when there is nothing to return.
  EXPECT_EQ(s.getObjectSplitCurve(ZcGePoint2d(4, 3), ZcGePoint2d(5, 3), piece), 1);
  EXPECT_EQ(piece, nullptr);
  // A zero-length span is not enough: it must also lie at the switch's position.
  EXPECT_EQ(s.getObjectSplitCurve(ZcGePoint2d(0, 0), ZcGePoint2d(0, 0), piece), 1);
  EXPECT_EQ(piece, nullptr);
  KxRsPlanEntity* first = nullptr;
  KxRsPlanEntity* second = nullptr;
  EXPECT_EQ(s.getObjectSplitCurves(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue), first, second), 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  planElementsExpectNear(first->startPoint(0), ZcGePoint2d(4, 3), 0.0);
  delete first;
}

TEST(PlaneGeometry, AzimuthsAndBearings) {
  EXPECT_NEAR(kxgeDirectionToAzimuth(0.0, false, std::numbers::pi / 2, true), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(kxgeDirectionToAzimuth(std::numbers::pi / 2, false, std::numbers::pi / 2, true), 0.0, 1e-12);
  // With north as the zero direction the azimuth is pi/2 minus the direction: for west, pi/2 - pi
  // = -pi/2, which wraps to 3pi/2.
  EXPECT_NEAR(kxgeDirectionToAzimuth(std::numbers::pi, false, std::numbers::pi / 2, true), 3 * std::numbers::pi / 2, 1e-12);
  // The zero direction of 0.7 lies on no axis, so a conversion that assumed north or east would
  // fail. The samples stay within one turn because results are wrapped.
  for (double d : {0.1, 1.7, 3.3, 6.0})
    EXPECT_NEAR(kxgeAzimuthToDirection(kxgeDirectionToAzimuth(d, false, 0.7, true), false, 0.7, true), d, 1e-12);
  double angle = 0.0;
  CString q;
  // The azimuth 3pi/4 falls in the south-east quadrant, a quarter of pi away from south. The
  // letters name the quadrant and the angle is what remains inside it.
  ASSERT_NE(kxgeAzimuthToBearing(3 * std::numbers::pi / 4, angle, q), nullptr);
  EXPECT_EQ(q, CString(L"ЮВ"));
  EXPECT_NEAR(angle, std::numbers::pi / 4, 1e-12);
  // An azimuth beyond a full turn is reduced before the quadrant is chosen, leaving 0.1 in the
  // north-east.
  kxgeAzimuthToBearing(2 * std::numbers::pi + 0.1, angle, q);
  EXPECT_EQ(q, CString(L"СВ"));
  EXPECT_NEAR(angle, 0.1, 1e-12);
}

TEST(PlaneGeometry, BulgesGradesElevationsAndFeet) {
  // A chord of 30 is longer than the diameter of 20, so no such arc exists and the bulge falls
  // back to 0.
  EXPECT_EQ(kxgeBulgeFromRadius(ZcGePoint2d(0, 0), ZcGePoint2d(30, 0), 10), 0.0);
  // The chord equals the diameter, so both arcs are half circles with bulge tan(pi/4) = 1 and the
  // sign of the radius makes no difference.
  EXPECT_NEAR(kxgeBulgeFromRadius(ZcGePoint2d(0, 0), ZcGePoint2d(20, 0), 10), 1.0, 1e-9);
  EXPECT_NEAR(kxgeBulgeFromRadius(ZcGePoint2d(0, 0), ZcGePoint2d(20, 0), -10), 1.0, 1e-9);
  // Quarter circle of radius 10: chord 10*sqrt(2), bulge tan(pi/8); major arc tan(3pi/8).
  const ZcGePoint2d a(10, 0), b(0, 10);
  // The bulge is the tangent of a quarter of the sweep. A positive radius takes the minor arc,
  // sweep pi/2, and a negative one the major arc, sweep 3pi/2.
  EXPECT_NEAR(kxgeBulgeFromRadius(a, b, 10), std::tan(std::numbers::pi / 8), 1e-9);
  EXPECT_NEAR(kxgeBulgeFromRadius(a, b, -10), std::tan(3 * std::numbers::pi / 8), 1e-9);
  // A radius so large that the middle point falls on the chord (the straight
  // of a plan, 1e20) spans no arc: the bulge is 0, not one made up of the
  // unset arc's angles.
  EXPECT_NEAR(kxgeBulgeFromRadius(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), 1e20), 0.0, 1e-12);

  EXPECT_EQ(kxgeGradeToElevation(0.0, 0.05, 100.0), 0.0);
  // The distance counts by magnitude: 100 + 0.05 * 200 = 110. The inverse below gives (110 - 100)
  // / 200 = 0.05.
  EXPECT_NEAR(kxgeGradeToElevation(-200.0, 0.05, 100.0), 110.0, 1e-12);
  EXPECT_NEAR(kxgeElevationToGrade(-200.0, 110.0, 100.0), 0.05, 1e-15);
  // The points coincide in plan, so there is no line to interpolate along, whatever their heights.
  EXPECT_EQ(kxgeInterpolateElevation(ZcGePoint3d(1, 1, 0), ZcGePoint3d(1, 1, 9), ZcGePoint2d(0, 0)), KxSt::kNoValue);
  // The line is extended past its ends: x = 15 lies beyond the second point and gives 10 + 15 * 1
  // = 25.
  EXPECT_NEAR(kxgeInterpolateElevation(ZcGePoint3d(0, 0, 10), ZcGePoint3d(10, 0, 20), ZcGePoint2d(15, 0)), 25.0, 1e-12);

  ZcArray<double> values;
  values.append(1.0);
  values.append(2.0);
  EXPECT_EQ(kxgeFindDoubleInArray(values, 2.0), 1);
  EXPECT_EQ(kxgeFindDoubleInArray(values, 3.0), -1);

  ZcGeCircArc2d arc(ZcGePoint2d(0, 0), 10.0, std::numbers::pi / 6, std::numbers::pi / 2);
  ZcGePoint2d foot;
  // The point is at 60 degrees, inside the arc's 30 to 90, so its foot is on the same ray at
  // radius 10.
  ASSERT_EQ(kxgeGetNormalPoint(arc, ZcGePoint2d(20 * std::cos(std::numbers::pi / 3), 20 * std::sin(std::numbers::pi / 3)), foot), 1);
  planElementsExpectNear(foot, ZcGePoint2d(10 * std::cos(std::numbers::pi / 3), 10 * std::sin(std::numbers::pi / 3)), 1e-9);
  // Seen from the centre each radius is perpendicular to the arc, so there is no single foot. The
  // output is set to the marker, not left at its earlier value.
  EXPECT_EQ(kxgeGetNormalPoint(arc, ZcGePoint2d(0, 0), foot), 0);
  EXPECT_TRUE(planElementsIsInvalid(foot));
  // This point is at -45 degrees, outside the arc's range, so its foot would miss the arc.
  EXPECT_EQ(kxgeGetNormalPoint(arc, ZcGePoint2d(10, -10), foot), 0);
  // An arc across the +X direction still finds its feet.
  ZcGeCircArc2d across(ZcGePoint2d(0, 0), 10.0, -0.5, 0.5);
  // If the start angle is normalised to 2pi - 0.5 it exceeds the end angle, so a plain range test
  // would wrongly reject angle 0.
  ASSERT_EQ(kxgeGetNormalPoint(across, ZcGePoint2d(20, 0), foot), 1);
  planElementsExpectNear(foot, ZcGePoint2d(10, 0), 1e-12);

  ZcGePoint2dArray pts;
  pts.append(ZcGePoint2d(0, 0));
  pts.append(ZcGePoint2d(10, 0));
  pts.append(ZcGePoint2d(10, 10));
  ZcGePoint2d closest;
  ASSERT_EQ(kxgeGetClosestPoint(ZcGePolyline2d(pts), ZcGePoint2d(14, 6), closest), 1);
  // The second leg wins at distance 4; the nearest point of the first leg is the corner (10, 0),
  // about 7.2 away.
  planElementsExpectNear(closest, ZcGePoint2d(10, 6), 1e-9);
  const ZcGePolyline3d p3 = asPolyline3d(ZcGePolyline2d(pts));
  ASSERT_EQ(p3.numFitPoints(), 3);
  EXPECT_EQ(asPoint2dArray3d(asPoint3dArray2d(asPoint2dArrayGe(asPolyline2d(p3))))[2], ZcGePoint2d(10, 10));
}

namespace {

// Distance of a point from the line through `on` with direction angle `dir`.
double planElementsLineDistance(const ZcGePoint2d& p, const ZcGePoint2d& on, double dir) {
  const ZcGeVector2d u(std::cos(dir), std::sin(dir));
  const ZcGeVector2d v = p - on;
  // For a unit direction the cross product is the perpendicular distance. The line is unbounded,
  // so a point beyond the arc's end still measures 0.
  return std::fabs(u.x * v.y - u.y * v.x);
}

}  // namespace

// The refits keep both end tangent lines: the new arc has the asked radius,
// starts on the first line and ends on the second, and its centre lies one
// radius from each (so it touches both). Curves of less and of more than a
// half turn, both senses.
TEST(PlanCurve, RefitsFilletBetweenTheEndTangentLines) {
  struct Case { double a0, sweep; int cw; } cases[] = {
      {0.2, 1.1, 0}, {2.0, 1.1, 1}, {0.3, 4.0, 0}, {5.0, 4.0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.sweep << (k.cw ? " cw" : " ccw"));
    const double a1 = k.cw ? k.a0 - k.sweep : k.a0 + k.sweep;
    const KxRsPlanEntityCurve original(ZcGePoint2d(7, -3), 200.0, k.a0, a1, k.cw);
    const ZcGePoint2d s0 = original.startPoint(0), e0 = original.endPoint(0);
    const double d0 = original.startDirection(0), d1 = original.endDirection(0);
    // The radius is compared by magnitude because its sign only tells the turn side. The reference
    // lines come from the untouched original, so each refit is judged separately.
    auto expectTouchesBothLines = [&](const KxRsPlanEntityCurve& c, double r) {
      EXPECT_NEAR(std::fabs(c.radius()), r, 1e-7);
      EXPECT_NEAR(planElementsLineDistance(c.startPoint(0), s0, d0), 0.0, 1e-7);
      EXPECT_NEAR(planElementsLineDistance(c.endPoint(0), e0, d1), 0.0, 1e-7);
      EXPECT_NEAR(planElementsLineDistance(c.centerPoint(), s0, d0), r, 1e-7);
      EXPECT_NEAR(planElementsLineDistance(c.centerPoint(), e0, d1), r, 1e-7);
    };

    KxRsPlanEntityCurve radius(original);
    radius.setRadius(80.0, 0, 0);
    expectTouchesBothLines(radius, 80.0);

    const ZcGePoint2d pi = original.intersection(0);
    KxRsPlanEntityCurve tangent(original);
    // For a sweep of 1.1 the radius becomes 150 / tan(0.55) = 244.7; for 4.0 it becomes 150 /
    // |tan(2)| = 68.6.
    tangent.setTangent(150.0);
    EXPECT_NEAR(tangent.startPoint(0).distanceTo(pi), 150.0, 1e-7);
    EXPECT_NEAR(tangent.endPoint(0).distanceTo(pi), 150.0, 1e-7);
    // The radius follows from the requested tangent length, so it is read back and only the
    // contact with both lines is checked.
    expectTouchesBothLines(tangent, std::fabs(tangent.radius()));

    // A start point off the line is projected onto it first.
    const ZcGeVector2d along(std::cos(d0), std::sin(d0));
    const ZcGePoint2d wanted = s0 - along * 20.0;
    KxRsPlanEntityCurve start(original);
    // The shift of 3 is square to the tangent line, so projecting the point brings it back to
    // wanted.
    start.setStartPoint(wanted + ZcGeVector2d(-along.y, along.x) * 3.0);
    EXPECT_NEAR(start.startPoint(0).distanceTo(wanted), 0.0, 1e-7);
    expectTouchesBothLines(start, std::fabs(start.radius()));

    const ZcGeVector2d back(std::cos(d1), std::sin(d1));
    KxRsPlanEntityCurve end(original);
    // This point already lies on the end tangent line, 20 beyond the old end, so it should be
    // reached as given.
    end.setEndPoint(e0 + back * 20.0);
    EXPECT_NEAR(end.endPoint(0).distanceTo(e0 + back * 20.0), 0.0, 1e-7);
    expectTouchesBothLines(end, std::fabs(end.radius()));
  }
}

// Station and offset come from the perpendicular foot on the arc: offsets
// to the right of travel are positive for both senses, and a point whose
// foot misses the arc has none.
TEST(PlanCurve, StationOffsetOfPointsAroundTheArc) {
  const KxRsPlanEntityCurve left(ZcGePoint2d(100, 0), ZcGePoint2d(0, 0), ZcGePoint2d(0, 100), 0);
  // The foot is the start point. Travel there is north, so the outer side is on the right and the
  // offset is +10.
  planElementsExpectNear(left.stationOffset(ZcGePoint2d(110, 0)), ZcGePoint2d(0, 10), 1e-9);
  planElementsExpectNear(left.stationOffset(ZcGePoint2d(0, 90)), ZcGePoint2d(50 * std::numbers::pi, -10), 1e-9);
  const double r2 = 100 / std::sqrt(2.0);
  // r2 is each coordinate of the arc's middle point. Scaled by 1.2 the point is 120 from the
  // centre, so the offset is 20 and the station half of 50pi.
  planElementsExpectNear(left.stationOffset(ZcGePoint2d(1.2 * r2, 1.2 * r2)), ZcGePoint2d(25 * std::numbers::pi, 20),
                         1e-9);
  // The point is at -45 degrees from the centre, before the start of the arc, so no perpendicular
  // meets it.
  EXPECT_TRUE(planElementsIsInvalid(left.stationOffset(ZcGePoint2d(50, -50))));
  EXPECT_TRUE(planElementsIsInvalid(left.stationOffset(ZcGePoint2d(0, 0))));  // the centre

  KxRsPlanEntityCurve right(left);
  right.flip();  // from (0, 100) to (100, 0), turning right
  // The same point as before now has its foot at the end of the curve, and the outer side has
  // become the left, so station and sign both change.
  planElementsExpectNear(right.stationOffset(ZcGePoint2d(110, 0)), ZcGePoint2d(50 * std::numbers::pi, -10), 1e-9);
  planElementsExpectNear(right.stationOffset(ZcGePoint2d(0, 90)), ZcGePoint2d(0, 10), 1e-9);
}
