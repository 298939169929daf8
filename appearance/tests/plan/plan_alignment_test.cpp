// The alignment plan: stationing against a brute-force second method, the
// worked values of its queries, appending, checks and the derived PIs.
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>

#include <dbent/Arc.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxDbBreak.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/LinearEnt2d.h>
#include <numerics/KxUtMathematics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace {


// Both coordinates must equal the marker exactly, because it is a stored value and not a computed
// one. A point with just one coordinate at the marker counts as valid.
bool isInvalid(const ZcGePoint2d& p) { return p.x == KxSt::kNoValue && p.y == KxSt::kNoValue; }

// The tolerance applies to each axis separately, not to the distance between the points. A
// tolerance of 0.0 demands exactly equal coordinates.
void expectNear(const ZcGePoint2d& a, const ZcGePoint2d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

ZcGePoint2d endOf(const KxRsAlignmentPlan& plan) { return plan.endPoint(); }
double endDirOf(const KxRsAlignmentPlan& plan) { return plan.endDirection(); }

// ASSERT_EQ needs a function returning void, and a failure leaves only this helper, so the calling
// test runs on with a shorter plan. The end point and direction are read before the append, since
// that moves them.
void addTangent(KxRsAlignmentPlan& plan, double length) {
  const ZcGePoint2d s = endOf(plan);
  const double d = endDirOf(plan);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(s, s + ZcGeVector2d(std::cos(d), std::sin(d)) * length)), 1);
}

// A circular curve continuing the plan tangentially; sweep > 0 turns left.
KxRsPlanEntityCurve* makeCurve(const KxRsAlignmentPlan& plan, double radius, double sweep) {
  // The centre lies one radius to the left for a positive sweep and to the right for a negative
  // one, and turning the start about it by the signed sweep gives the end. From (0,0) heading
  // along x, radius 100 and sweep 0.5 give centre (0,100) and end (47.9, 12.2).
  const ZcGePoint2d s = endOf(plan);
  const double d = endDirOf(plan);
  const double sense = sweep > 0 ? 1.0 : -1.0;
  const ZcGeVector2d left(-std::sin(d), std::cos(d));
  const ZcGePoint2d c = s + left * (sense * radius);
  // rotateBy changes the point in place, so the end starts as a copy and the start stays intact
  // for the constructor.
  ZcGePoint2d e = s;
  e.rotateBy(sweep, c);
  return new KxRsPlanEntityCurve(s, c, e, sweep < 0 ? 1 : 0);
}

void addCurve(KxRsAlignmentPlan& plan, double radius, double sweep) {
  ASSERT_EQ(plan.append(makeCurve(plan, radius, sweep)), 1);
}

// A spiral continuing the plan from radius r0 to r1 (1e20 straight); left
// turns have negative start radii.
KxRsPlanEntitySpiral* makeSpiral(const KxRsAlignmentPlan& plan, double r0, double r1, double length, bool left) {
  // Only the start radius carries the turn; r1 goes through as given. A left spiral out from 300
  // is built with -300 and 1e20, a left spiral in with -1e20 and its end radius.
  return new KxRsPlanEntitySpiral(endOf(plan), left ? -std::fabs(r0) : std::fabs(r0), endDirOf(plan), r1, length, 0);
}

void addSpiral(KxRsAlignmentPlan& plan, double r0, double r1, double length, bool left) {
  ASSERT_EQ(plan.append(makeSpiral(plan, r0, r1, length, left)), 1);
}

// The append result goes unchecked because this function returns a value, which rules out
// ASSERT_EQ here. An empty plan has no end to touch, so the first tangent may start anywhere.
KxRsAlignmentPlan startAt(const ZcGePoint2d& p, double direction, double length) {
  KxRsAlignmentPlan plan;
  plan.append(new KxRsPlanEntityTangent(p, p + ZcGeVector2d(std::cos(direction), std::sin(direction)) * length));
  return plan;
}

// tangent, spiral in, curve, spiral out, tangent, reverse curve, tangent.
KxRsAlignmentPlan mixedPlan() {
  // Curve lengths are radius times sweep: 300 * 0.6 = 180 and 200 * 0.9 = 180. The elements
  // therefore meet at stations 120, 180, 360, 440, 530 and 710, and the plan ends at 860. Tests
  // that sample fixed stations depend on these numbers, so changing an element here means checking
  // them too.
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(1000, 2000), 0.3, 120);
  addSpiral(plan, 1e20, 300, 60, true);
  addCurve(plan, 300, 0.6);
  addSpiral(plan, 300, 1e20, 80, true);
  addTangent(plan, 90);
  addCurve(plan, 200, -0.9);
  addTangent(plan, 150);
  return plan;
}

// The second method: every element asked, the smallest |offset| kept.
ZcGePoint2d bruteStationOffset(const KxRsAlignmentPlan& plan, const ZcGePoint2d& p) {
  ZcGePoint2d best(KxSt::kNoValue, KxSt::kNoValue);
  // s holds the summed length of the elements before i, which turns an element's own station into
  // a plan station.
  double bestAbs = 1e300, s = 0.0;
  for (int i = 0; i < plan.count(); ++i) {
    const ZcGePoint2d so = plan.at(i)->stationOffset(p);
    // The strict comparison keeps the earlier element when two offsets are equally large, which is
    // the tie rule expected of the plan as well. An element without an answer is skipped here, but
    // its length must still be added below or all later stations would shift.
    if (!isInvalid(so) && std::fabs(so.y) < bestAbs) {
      bestAbs = std::fabs(so.y);
      best.set(so.x + s, so.y);
    }
    s += plan.at(i)->length(0);
  }
  return best;
}

// The second method for line intersections: every element asked in order.
ZcArray<ZcGePoint2d> bruteIntersections(const KxRsAlignmentPlan& plan, const ZcGeLine2d& line) {
  ZcArray<ZcGePoint2d> points;
  // Each call appends to the same array, so the points stay in plan order, and an element that is
  // not met adds nothing.
  for (int i = 0; i < plan.count(); ++i) plan.at(i)->intersectWith(line, points);
  int removed = 0;
  // A line through the joint of two elements can be reported by both of them. The plan's own
  // answer is compared by count, so such doubles have to go, using the general point tolerance.
  KxUtMathematics::removeDuplicatesPoints2D(points, removed, ZcGeContext::gTol.equalPoint());
  return points;
}

// A winding plan of random tangents, curves and spiral-curve-spiral groups
// turning either way, so that lines cross it many times.
KxRsAlignmentPlan randomPlan(std::mt19937& rng, int groups) {
  std::uniform_real_distribution<double> tangent(5.0, 200.0), radius(40.0, 600.0), sweep(0.2, 2.0),
      spiral(10.0, 60.0), coin(0.0, 1.0);
  // The order in which C++ evaluates these arguments is unspecified, so one seed can give
  // different plans with different compilers. Expectations on a random plan must hold whatever its
  // layout.
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(coin(rng) * 500, coin(rng) * 500), coin(rng) * 6.0, tangent(rng));
  for (int g = 0; g < groups; ++g) {
    const bool left = coin(rng) < 0.5;
    const double r = radius(rng);
    // A plain group adds two elements, curve and tangent; a spiral group adds four. The tangent
    // closing each group gives the next one a straight start, which its entry spiral from radius
    // 1e20 needs in order to join smoothly.
    if (coin(rng) < 0.5) {
      addCurve(plan, r, left ? sweep(rng) : -sweep(rng));
    } else {
      addSpiral(plan, 1e20, r, spiral(rng), left);
      addCurve(plan, r, left ? sweep(rng) * 0.5 : -sweep(rng) * 0.5);
      addSpiral(plan, r, 1e20, spiral(rng), left);
    }
    addTangent(plan, tangent(rng));
  }
  return plan;
}

}  // namespace

TEST(AlignmentPlanQueries, LineIntersectionsAreThoseOfEveryElementAsked) {
  // Every element is asked in plan order: the points, their order and the
  // nearest one are those of a second walk, for lines in every direction,
  // through element ends and along tangents.
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> angle(0.0, 2 * std::numbers::pi), unit(0.0, 1.0);
  int crossings = 0;
  // The rounds run from 5 to 71 groups with 60 lines each, 720 lines in all. Even the smallest
  // plan has at least 1 + 5 * 2 = 11 elements, well over the asserted 5.
  for (int round = 0; round < 12; ++round) {
    const KxRsAlignmentPlan plan = randomPlan(rng, 5 + round * 6);
    ASSERT_GT(plan.count(), 5);
    for (int k = 0; k < 60; ++k) {
      ZcGePoint2d through;
      ZcGeVector2d along(std::cos(angle(rng)), std::sin(angle(rng)));
      const int kind = k % 3;
      if (kind == 0) {
        // A station anywhere on the plan and an offset of up to 200 to either side put the line at
        // an arbitrary place, where it may meet many elements or few.
        through = plan.pointLocation(unit(rng) * plan.length(), (unit(rng) - 0.5) * 400.0);
      } else if (kind == 1) {
        // The remainder guards the index: should rounding make the product equal to count(), it
        // wraps to element 0 and does not run past the end.
        through = plan.at(static_cast<int>(unit(rng) * plan.count()) % plan.count())->startPoint(0);
      } else {
        // The line touches the plan at s and runs along it. On a tangent element the two coincide,
        // which is the case of parallel lines without a single crossing.
        const double s = unit(rng) * plan.length();
        through = plan.pointLocation(s, 0.0);
        along = plan.direction(s);
      }
      const ZcGeLine2d line(through, along);
      ZcArray<ZcGePoint2d> points;
      const int found = plan.intersectWith(line, points);
      const ZcArray<ZcGePoint2d> expected = bruteIntersections(plan, line);
      ASSERT_EQ(points.length(), expected.length()) << "round " << round << " line " << k;
      // The return value tells whether any point was found, not how many: 1 for one or more, 0 for
      // none.
      EXPECT_EQ(found, expected.isEmpty() ? 0 : 1);
      // The coordinates are compared for exact equality, not within a tolerance. The plan must
      // therefore reach its points by the same arithmetic and in the same order as the element
      // walk; a faster search that rounds differently would fail here.
      for (int i = 0; i < points.length(); ++i) {
        EXPECT_EQ(points[i].x, expected[i].x);
        EXPECT_EQ(points[i].y, expected[i].y);
      }
      crossings += points.length();
      ZcGePoint2d nearest;
      const ZcGePoint2d from = plan.pointLocation(unit(rng) * plan.length(), 30.0);
      if (plan.intersectWith(line, from, nearest) != 0) {
        // Starting at the first point and replacing it only by a strictly nearer one lets the
        // earlier point win a tie. The plan has to choose alike, since the result is compared
        // exactly.
        int best = 0;
        for (int i = 1; i < expected.length(); ++i)
          if (expected[i].distanceTo(from) < expected[best].distanceTo(from)) best = i;
        EXPECT_EQ(nearest.x, expected[best].x);
        EXPECT_EQ(nearest.y, expected[best].y);
      }
    }
  }
  EXPECT_GT(crossings, 1000);  // the lines do cross the winding plans often
}

TEST(AlignmentPlan, StationOffsetAgreesWithEveryElementAskedAndRoundTrips) {
  const KxRsAlignmentPlan plan = mixedPlan();
  ASSERT_EQ(plan.count(), 7);
  double sum = 0.0;
  for (int i = 0; i < plan.count(); ++i) sum += plan.at(i)->length(0);
  EXPECT_NEAR(plan.length(), sum, 1e-9);
  EXPECT_NEAR(plan.length(), 120 + 60 + 180 + 80 + 90 + 180 + 150, 1e-6);

  std::mt19937 rng(7);
  // Offsets of up to 15 stay far below the smallest radius of 200, so a point cannot pass a
  // curve's centre, where its foot would jump to another station. That is what lets station and
  // offset survive the round trip.
  std::uniform_real_distribution<double> st(0.0, plan.length()), off(-15.0, 15.0);
  std::uniform_real_distribution<double> dx(-300, 900), dy(-300, 900);
  for (int k = 0; k < 300; ++k) {
    const double s = st(rng), o = off(rng);
    const ZcGePoint2d p = plan.pointLocation(s, o);
    ASSERT_FALSE(isInvalid(p));
    const ZcGePoint2d so = plan.stationOffset(p);
    EXPECT_NEAR(so.x, s, 1e-6);
    EXPECT_NEAR(so.y, o, 1e-6);
    // Arbitrary points, also far away: every element is asked.
    const ZcGePoint2d q(1000 + dx(rng), 2000 + dy(rng));
    const ZcGePoint2d a = plan.stationOffset(q), b = bruteStationOffset(plan, q);
    // Some points may lie beside no element at all. Both methods must then give the marker, and
    // the coordinates are compared only when there is an answer.
    EXPECT_EQ(isInvalid(a), isInvalid(b));
    if (!isInvalid(b)) expectNear(a, b, 1e-9);
  }
  // Directions along the plan are unit tangents of the point chain.
  for (double s : {10.0, 150.0, 300.0, 500.0, 700.0}) {
    // A central difference: the two points lie 1e-4 before and after s, so their difference is
    // divided by 2e-4. The five stations fall in the first tangent, the first spiral, the left
    // curve, the second tangent and the reverse curve.
    const ZcGePoint2d a = plan.pointLocation(s - 1e-4, 0), b = plan.pointLocation(s + 1e-4, 0);
    const ZcGeVector2d d = plan.direction(s);
    EXPECT_NEAR(d.length(), 1.0, 1e-12);
    EXPECT_NEAR(d.x, (b.x - a.x) / 2e-4, 1e-6);
    EXPECT_NEAR(d.y, (b.y - a.y) / 2e-4, 1e-6);
  }
  // Station 270 is 90 into the curve that runs from 180 to 360. The value is the signed curvature
  // 1/R, negative for a left turn, matching the negative offsets on the left.
  EXPECT_NEAR(plan.degree(120 + 60 + 90), -1.0 / 300, 1e-12);  // inside the left curve
}

TEST(AlignmentPlan, WorkedValuesOfOneTangent) {
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  // The start value of -1 is no possible result, so reading 1.0 afterwards proves that the call
  // wrote it. The end station still belongs to the last element, at its relative position 1.
  double rel = -1;
  EXPECT_EQ(plan.findEntity(100.0, &rel), 0);
  EXPECT_EQ(rel, 1.0);
  EXPECT_EQ(plan.findEntity(100.0001), -1);
  EXPECT_EQ(plan.findEntity(KxSt::kNoValue), -1);
  EXPECT_DOUBLE_EQ(plan.paramAtStation(50), 0.5);
  EXPECT_DOUBLE_EQ(plan.stationAtParam(1), 100);
  EXPECT_EQ(plan.stationAtParam(2), KxSt::kNoValue);
  // An overshoot of 1e-12 is taken as rounding and gives the end point. A whole unit past the end
  // gives the marker from every one of these queries.
  expectNear(plan.pointLocation(100 + 1e-12, 0), ZcGePoint2d(100, 0));
  EXPECT_TRUE(isInvalid(plan.pointLocation(101, 0)));
  EXPECT_EQ(plan.direction(101).x, KxSt::kNoValue);
  EXPECT_EQ(plan.degree(101), KxSt::kNoValue);
  EXPECT_EQ(plan.isStationValid(100.5), 0);
  EXPECT_EQ(plan.at(0)->startStation(0), 0.0);
  EXPECT_EQ(plan.at(0)->endStation(0), 100.0);
}

TEST(AlignmentPlan, TiesGoToTheEarlierElementAndBreaksEndThePlanWithoutAPoint) {
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(100, 0), ZcGePoint2d(0, 0))), 1);
  // The second tangent would answer station 150, since it runs back from 100. Equal distances
  // leave station 50 of the first one, whose sign of -5 marks the left side.
  const ZcGePoint2d so = plan.stationOffset(ZcGePoint2d(50, 5));  // -5 on the first, +5 on the second
  EXPECT_NEAR(so.x, 50, 1e-12);
  EXPECT_NEAR(so.y, -5, 1e-12);

  KxRsAlignmentPlan b = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  ASSERT_EQ(b.append(new KxRsPlanEntityBreak(ZcGePoint2d(100, 0), 0.0, 1.0)), 1);
  // A break has no length and sits at station 100, where the tangent before it ends. The plan's
  // last station resolves to the break, which gives no point even though the tangent has one
  // there.
  EXPECT_TRUE(isInvalid(b.pointLocation(100, 0)));
  EXPECT_EQ(b.at(1)->startStation(0), 100.0);
}

TEST(AlignmentPlan, BreakDirectionTurnoutEntityAndDrawing) {
  // Between two tangents the break's direction is the incoming unit vector
  // minus the outgoing one; next to a curve it is the X axis.
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  auto* corner = new KxRsPlanEntityBreak(ZcGePoint2d(100, 0), 0.0, std::numbers::pi / 2);
  ASSERT_EQ(plan.append(corner), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(100, 0), ZcGePoint2d(100, 100))), 1);
  // The link to the following element exists only once that element has been appended. The
  // direction below is taken from both neighbours, so it is asked after the second tangent is in.
  ASSERT_EQ(corner->nextEntity(), plan.at(2));
  // Incoming (1,0) minus outgoing (0,1) gives (1,-1). Its length is sqrt(2), so callers must not
  // take a break's direction for a unit vector.
  const ZcGeVector2d d = corner->directionAtParam(0.3);
  EXPECT_NEAR(d.x, 1.0, 1e-12);
  EXPECT_NEAR(d.y, -1.0, 1e-12);
  expectNear(corner->pointAtParam(7.0), ZcGePoint2d(100, 0), 0.0);
  EXPECT_EQ(corner->paramAtPoint(ZcGePoint2d(3, 3)), 0.0);
  KxRsAlignmentPlan curved = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  auto* beforeCurve = new KxRsPlanEntityBreak(ZcGePoint2d(100, 0), 0.0, 0.0);
  ASSERT_EQ(curved.append(beforeCurve), 1);
  addCurve(curved, 50, 1.0);
  ASSERT_NE(beforeCurve->nextEntity(), nullptr);
  EXPECT_EQ(beforeCurve->directionAtParam(0), ZcGeVector2d(1, 0));
  // The flagged azimuths of the element interface stay 0.
  EXPECT_EQ(static_cast<const KxRsPlanEntity*>(corner)->startAzimuth(1), 0.0);
  // The break was built with an end angle of pi/2, yet through the base interface it answers 0, so
  // the angle has to be read from elsewhere.
  EXPECT_EQ(static_cast<const KxRsPlanEntity*>(corner)->endAzimuth(1), 0.0);

  // The caller owns the returned entity, hence the unique_ptr. Deleting it is allowed only because
  // it is not resident in a database, as checked below.
  std::unique_ptr<ZcDbEntity> entity(corner->acadEntity());
  auto* primitive = dynamic_cast<KxDbBreak*>(entity.get());
  ASSERT_NE(primitive, nullptr);
  EXPECT_FALSE(primitive->isDatabaseResident());
  EXPECT_TRUE(primitive->position().isEqualTo(ZcGePoint3d(100, 0, 0)));
  EXPECT_EQ(primitive->startAngle(), 0.0);
  EXPECT_NEAR(primitive->endAngle(), std::numbers::pi / 2, 1e-15);
  EXPECT_EQ(primitive->displayRadius(), 0.2);
  EXPECT_TRUE(primitive->normal().isEqualTo(ZcGeVector3d::kZAxis));

  // Drawn as a red circle of radius 5; the colour in use is given back.
  kxp::RecordingDraw rec;
  // A colour other than the red used for drawing is set first; otherwise a draw that failed to
  // restore it would go unnoticed. The recorded call keeps the traits in force at that moment,
  // index 1, while the context must read 3 again afterwards.
  rec.subEntityTraits().setColor(3);
  corner->draw(&rec);
  const auto circles = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_TRUE(circles[0]->points[0].isEqualTo(ZcGePoint3d(100, 0, 0)));
  EXPECT_EQ(circles[0]->radius, 5.0);
  EXPECT_TRUE(circles[0]->normal.isEqualTo(ZcGeVector3d::kZAxis));
  EXPECT_EQ(circles[0]->traits.color.colorIndex(), 1);
  EXPECT_EQ(rec.subEntityTraits().color(), 3);
}

TEST(AlignmentPlan, AppendFlipsOnceNumbersAndRefuses) {
  KxRsAlignmentPlan plan;
  auto* t1 = new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0));
  ASSERT_EQ(plan.append(t1), 1);
  EXPECT_EQ(t1->number(), 1);
  // The plan ends at (10,0), which is this tangent's end and not its start. append turns the
  // element round in place, so the caller's pointer sees the swapped ends.
  auto* t2 = new KxRsPlanEntityTangent(ZcGePoint2d(20, 5), ZcGePoint2d(10, 0));  // touches with its end
  ASSERT_EQ(plan.append(t2), 1);
  EXPECT_EQ(t2->number(), 2);
  expectNear(t2->startPoint(0), ZcGePoint2d(10, 0));
  EXPECT_EQ(t2->prevEntity(), t1);
  EXPECT_EQ(t1->nextEntity(), t2);
  auto* numbered = new KxRsPlanEntityTangent(ZcGePoint2d(20, 5), ZcGePoint2d(30, 5));
  // A number set beforehand is kept, whereas an element without one receives the next number.
  // lastNumber still reads 3 after this third element, so it is not the highest number in use.
  numbered->setNumber(40);
  ASSERT_EQ(plan.append(numbered), 1);
  EXPECT_EQ(numbered->number(), 40);
  EXPECT_EQ(plan.lastNumber(), 3);
  EXPECT_EQ(plan.atNumber(40), numbered);

  // The plan must not keep or delete a refused element: this one lives on the stack, while the
  // accepted ones are created with new and left to the plan. Neither of its ends touches (30,5),
  // and the attempted flip is not undone.
  KxRsPlanEntityTangent far(ZcGePoint2d(100, 100), ZcGePoint2d(200, 100));
  EXPECT_EQ(plan.append(&far), 0);
  expectNear(far.startPoint(0), ZcGePoint2d(200, 100));  // left flipped
  EXPECT_EQ(plan.count(), 3);

  // A polyline that touches with its last vertex joins reversed, segment by segment.
  ZcDbPolyline pl;
  pl.addVertexAt(0, ZcGePoint2d(60, 5));
  // The bulge belongs to the segment that starts at its vertex, here the middle one. After three
  // tangents the reversed polyline fills indices 3 to 5, so the curve lands at index 4.
  pl.addVertexAt(1, ZcGePoint2d(50, 15), 0.4);
  pl.addVertexAt(2, ZcGePoint2d(40, 5));
  pl.addVertexAt(3, ZcGePoint2d(30, 5));
  ASSERT_EQ(plan.append(&pl), 1);
  ASSERT_EQ(plan.count(), 6);
  EXPECT_EQ(plan.at(4)->type(), KxSt::kPlanEntityCurve);
  expectNear(plan.endPoint(), ZcGePoint2d(60, 5), 1e-9);
  double polyLength = 0.0;
  // Parameter 3 is the last of four vertices, so this is the whole length of the polyline. The sum
  // below adds the three earlier tangents: 10, hypot(10, 5) and 10.
  ASSERT_EQ(pl.getDistAtParam(3, polyLength), Zcad::eOk);
  EXPECT_NEAR(plan.length(), polyLength + 10 + std::hypot(10, 5) + 10, 1e-9);
}

TEST(AlignmentPlan, ChangingAnElementRestationsThePlan) {
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addTangent(plan, 50);
  // The station is asked once before the change, so that a plan holding on to earlier stations
  // would be caught. Moving the start back by 100 must shift the same point from 120 to 220.
  EXPECT_NEAR(plan.stationOffset(ZcGePoint2d(120, 3)).x, 120, 1e-12);
  plan.at(0)->asTangent()->setStartPoint(ZcGePoint2d(-100, 0));
  EXPECT_NEAR(plan.length(), 250, 1e-12);
  EXPECT_NEAR(plan.stationOffset(ZcGePoint2d(120, 3)).x, 220, 1e-12);
  // Without the first tangent the plan starts at (100,0), so the point at x = 120 lies at station
  // 20. The remaining element must also drop its link to the removed one.
  plan.removeFirst();
  EXPECT_NEAR(plan.stationOffset(ZcGePoint2d(120, 3)).x, 20, 1e-12);
  EXPECT_EQ(plan.at(0)->prevEntity(), nullptr);
  plan.move(ZcGeVector2d(0, 10));
  EXPECT_NEAR(plan.stationOffset(ZcGePoint2d(120, 10)).y, 0.0, 1e-12);
  // The spiral's setters assert nothing; the plan still stations with the new length.
  auto* spiral = makeSpiral(plan, 1e20, 300, 40, true);
  ASSERT_EQ(plan.append(spiral), 1);
  const double before = plan.length(), oldLength = spiral->length(0);
  // The plan holds this very object and not a copy, so a change through the pointer must show in
  // the plan's length, by exactly the amount the element itself grew.
  spiral->setBaseLength(60);
  EXPECT_GT(spiral->length(0), oldLength + 10);
  EXPECT_NEAR(plan.length(), before - oldLength + spiral->length(0), 1e-9);
}

TEST(AlignmentPlan, GeometryPointsChecksPolylineAndIntersections) {
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  ASSERT_EQ(plan.append(new KxRsPlanEntityBreak(ZcGePoint2d(100, 0), 0.0, std::numbers::pi / 2)), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(100, 0), ZcGePoint2d(100, 50))), 1);
  ZcArray<double> stations, normals;
  ZcArray<int> kinds;
  ASSERT_EQ(plan.getHorizontalGeometryPoints(stations, &normals, &kinds, 0), 1);
  // Start, corner and end give stations 0, 100 and 150; the break shares 100 with the joint and
  // adds no second entry. The kinds describe the stretches between stations, so there is one fewer
  // of them.
  ASSERT_EQ(stations.length(), 3);
  EXPECT_EQ(stations[1], 100.0);
  EXPECT_EQ(stations[2], 150.0);
  ASSERT_EQ(kinds.length(), 2);
  EXPECT_EQ(kinds[0], 0);
  EXPECT_EQ(kinds[1], 0);

  ZcArray<ZcGePoint2d> kinks;
  EXPECT_EQ(plan.isTangentValid(kinks), 1);  // the break carries the turn
  KxRsAlignmentPlan corner = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  ASSERT_EQ(corner.append(new KxRsPlanEntityTangent(ZcGePoint2d(100, 0), ZcGePoint2d(100, 50))), 1);
  // A result of 0 means that kinks were found, and their points are listed. Without a break
  // between them, the same two tangents fail; an empty plan has no joint to fail at.
  EXPECT_EQ(corner.isTangentValid(kinks), 0);
  ASSERT_EQ(kinks.length(), 1);
  expectNear(kinks[0], ZcGePoint2d(100, 0));
  KxRsAlignmentPlan smooth = mixedPlan();
  kinks.setLogicalLength(0);
  EXPECT_EQ(smooth.isTangentValid(kinks), 1);
  EXPECT_EQ(KxRsAlignmentPlan().isTangentValid(kinks), 1);

  ZcGePolyline2d pl;
  ASSERT_EQ(smooth.getPolyline(pl, 100, 400, KxSt::kFixingEnds, 0, 0, KxSt::kFixingWholeStep, 10, 0,
                               KxSt::kFixingWholeStep, 10, 0), 1);
  expectNear(pl.fitPointAt(0), smooth.pointLocation(100, 0), 1e-9);
  expectNear(pl.fitPointAt(pl.numFitPoints() - 1), smooth.pointLocation(400, 0), 1e-9);
  // The two end points are left out, since rounding could put their stations a hair outside 100 to
  // 400 and fail the strict range check.
  for (int i = 1; i + 1 < pl.numFitPoints(); ++i) {
    const ZcGePoint2d so = smooth.stationOffset(pl.fitPointAt(i));
    EXPECT_TRUE(so.x >= 100 && so.x <= 400);
    EXPECT_NEAR(so.y, 0.0, 1e-6);
  }

  ZcArray<ZcGePoint2d> hits;
  ASSERT_EQ(plan.intersectWith(ZcGeLine2d(ZcGePoint2d(0, 20), ZcGePoint2d(200, 20)), hits), 1);
  ASSERT_EQ(hits.length(), 1);
  expectNear(hits[0], ZcGePoint2d(100, 20));
}

TEST(AlignmentPlanQueries, LineMeetingATangentBeforeSpirals) {
  // The spirals after the tangent are not met: the tangent's point stays.
  const KxRsAlignmentPlan plan = mixedPlan();
  const ZcGePoint2d onFirst = plan.pointLocation(60.0, 0.0);
  // Swapping the components and negating one turns the direction by 90 degrees, so the line
  // crosses the first tangent squarely at station 60. The reference point is that crossing itself,
  // at distance 0, so no farther crossing can be the nearest.
  const ZcGeVector2d along = plan.direction(60.0);
  ZcArray<ZcGePoint2d> hits;
  ASSERT_EQ(plan.intersectWith(ZcGeLine2d(onFirst, ZcGeVector2d(-along.y, along.x)), hits), 1);
  ZcGePoint2d nearest;
  ASSERT_EQ(plan.intersectWith(ZcGeLine2d(onFirst, ZcGeVector2d(-along.y, along.x)), onFirst, nearest), 1);
  expectNear(nearest, onFirst, 1e-6);
}

// --- PIs ---

TEST(AlignmentPlanPI, EndsTangentsAndASimpleCurve) {
  KxRsAlignmentPlan one = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  // The third argument adds the plan's two ends to the list. With it off, a single tangent has
  // nothing to report.
  one.getTangentIntersectionPoints(pis, 0, 0, 0);
  EXPECT_EQ(pis.length(), 0);
  one.getTangentIntersectionPoints(pis, 0, 1, 0);
  ASSERT_EQ(pis.length(), 2);
  EXPECT_EQ(pis[0].type, KxSt::kPIEnd);
  EXPECT_EQ(pis[1].station, 100.0);
  EXPECT_EQ(pis[1].firstIndex, 0);

  KxRsAlignmentPlan corner = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  ASSERT_EQ(corner.append(new KxRsPlanEntityTangent(ZcGePoint2d(100, 0), ZcGePoint2d(100, 80))), 1);
  corner.getTangentIntersectionPoints(pis, 0, 1, 0);
  // Start, corner and end. The call refills the array rather than appending, or the two entries
  // from the plan before would still be counted.
  ASSERT_EQ(pis.length(), 3);
  EXPECT_EQ(pis[1].type, KxSt::kPITangents);
  EXPECT_EQ(pis[1].isCounterClockWise, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pis[i].isEditable, 1);

  KxRsAlignmentPlan simple = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addCurve(simple, 100, -0.8);
  addTangent(simple, 100);
  simple.getTangentIntersectionPoints(pis, 0, 0, 0);
  ASSERT_EQ(pis.length(), 1);
  const auto& pi = pis[0];
  EXPECT_EQ(pi.type, KxSt::kPICurve);
  EXPECT_EQ(pi.isParametric, 1);
  EXPECT_NEAR(pi.radius, 100, 1e-9);
  EXPECT_EQ(pi.spiralInLength, KxSt::kNoValue);
  EXPECT_EQ(pi.firstIndex, 1);
  EXPECT_EQ(pi.lastIndex, 1);
  EXPECT_EQ(pi.isCounterClockWise, 0);
  // The PI lies T = R tan(delta/2) beyond the curve's start along the back tangent.
  const double t = 100 * std::tan(0.4);
  // With a sweep of 0.8 the tangent length is 100 * tan(0.4) = 42.28, so the PI is (142.28, 0).
  // Its station 142.28 is measured along the extended back tangent, not along the curve.
  expectNear(pi.point, ZcGePoint2d(100 + t, 0), 1e-7);
  EXPECT_NEAR(pi.station, 100 + t, 1e-7);
}

TEST(AlignmentPlanPI, SpiralCurveSpiralAndItsKinkedTwin) {
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addSpiral(plan, 1e20, 300, 60, true);
  addCurve(plan, 300, 0.5);
  addSpiral(plan, 300, 1e20, 80, true);
  addTangent(plan, 100);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  plan.getTangentIntersectionPoints(pis, 0, 0, 0);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_EQ(pis[0].type, KxSt::kPISpiralCurveSpiral);
  EXPECT_NEAR(pis[0].radius, 300, 1e-9);
  EXPECT_NEAR(pis[0].spiralInLength, 60, 1e-6);
  EXPECT_NEAR(pis[0].spiralOutLength, 80, 1e-6);
  EXPECT_EQ(pis[0].isCounterClockWise, 1);
  // The PI is where the two tangents' lines meet.
  ZcGePoint2d meet;
  const KxRsPlanEntity* last = plan.last();
  // These are unbounded lines, so they meet even though the tangents themselves end far from the
  // corner. With unequal spirals of 60 and 80 the corner is not symmetrical, which makes this
  // independent check worthwhile.
  ASSERT_TRUE(ZcGeLine2d(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0))
                  .intersectWith(ZcGeLine2d(last->startPoint(0), last->endPoint(0)), meet));
  expectNear(pis[0].point, meet, 1e-6);

  KxRsAlignmentPlan kinked = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addSpiral(kinked, 1e20, 300, 60, true);
  KxRsPlanEntityCurve* c = makeCurve(kinked, 300, 0.5);
  // Turning the curve about its own start keeps the contact, so append accepts it, but the
  // direction no longer matches the spiral's end. That alone is enough to break the group into
  // several PIs.
  c->rotateBy(1e-6, c->startPoint(0));  // a kink of 1e-6 rad
  ASSERT_EQ(kinked.append(c), 1);
  addSpiral(kinked, 300, 1e20, 80, true);
  addTangent(kinked, 100);
  kinked.getTangentIntersectionPoints(pis, 0, 0, 0);
  ASSERT_GE(pis.length(), 2);
  for (int i = 0; i < pis.length(); ++i) EXPECT_EQ(pis[i].type, KxSt::kPIGroup);
}

TEST(AlignmentPlanPI, CompoundReverseAndHalvedCurves) {
  auto compound = [](int addToPrev) {
    KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
    addCurve(plan, 200, 0.4);
    KxRsPlanEntityCurve* c2 = makeCurve(plan, 120, 0.5);
    // The flag belongs to the second curve and decides whether it joins the PI of the curve before
    // it. Set, elements 1 and 2 share one PI; clear, each curve has its own.
    c2->setAddToPrevPI(addToPrev);
    plan.append(c2);
    addTangent(plan, 100);
    return plan;
  };
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  compound(1).getTangentIntersectionPoints(pis, 0, 0, 1);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_EQ(pis[0].type, KxSt::kPIGroup);
  EXPECT_EQ(pis[0].firstIndex, 1);
  EXPECT_EQ(pis[0].lastIndex, 2);
  compound(0).getTangentIntersectionPoints(pis, 0, 0, 1);
  // Two curve PIs with their junction between them. The junction appears only because the last
  // argument is 1; the same plan with 0 gives just the two.
  ASSERT_EQ(pis.length(), 3);
  EXPECT_EQ(pis[0].type, KxSt::kPIGroup);
  EXPECT_EQ(pis[1].type, KxSt::kPICurveJunction);
  EXPECT_EQ(pis[1].isEditable, 1);
  EXPECT_EQ(pis[2].type, KxSt::kPIGroup);
  compound(0).getTangentIntersectionPoints(pis, 0, 0, 0);
  EXPECT_EQ(pis.length(), 2);

  KxRsAlignmentPlan reverse = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addCurve(reverse, 200, 0.4);
  addCurve(reverse, 200, -0.4);
  addTangent(reverse, 100);
  reverse.getTangentIntersectionPoints(pis, 0, 0, 0);
  ASSERT_EQ(pis.length(), 2);
  EXPECT_EQ(pis[0].isCounterClockWise, 1);
  EXPECT_EQ(pis[1].isCounterClockWise, 0);

  KxRsAlignmentPlan big = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  // The sweep of 270 degrees is more than a half turn, and R tan(delta/2) has no finite value at
  // 180 degrees. The curve is therefore halved, and both halves refer to the same element 1.
  addCurve(big, 50, 1.5 * std::numbers::pi);
  addTangent(big, 100);
  big.getTangentIntersectionPoints(pis, 0, 0, 0);
  ASSERT_EQ(pis.length(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pis[i].type, KxSt::kPIGroup);
    EXPECT_EQ(pis[i].isSplit, 1);
    EXPECT_EQ(pis[i].firstIndex, 1);
    EXPECT_EQ(pis[i].lastIndex, 1);
    EXPECT_EQ(pis[i].isEditable, 0);
  }
  // Each half turns 135 degrees: its PI is R tan(67.5 deg) from both its ends.
  EXPECT_NEAR(pis[0].point.distanceTo(pis[0].backPoint), 50 * std::tan(0.375 * std::numbers::pi), 1e-6);
  // 0.375 pi is 67.5 degrees, half of each 135 degree part, so the distance is 50 * 2.414 = 120.7.
  EXPECT_NEAR(pis[1].point.distanceTo(pis[1].aheadPoint), 50 * std::tan(0.375 * std::numbers::pi), 1e-6);
}

TEST(AlignmentPlanPI, SpiralSpiralAndBreaks) {
  KxRsAlignmentPlan ss = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addSpiral(ss, 1e20, 200, 50, false);
  addSpiral(ss, 200, 1e20, 50, false);
  addTangent(ss, 100);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  ss.getTangentIntersectionPoints(pis, 0, 0, 0);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_EQ(pis[0].type, KxSt::kPISpiralSpiral);
  EXPECT_EQ(pis[0].radius, KxSt::kNoValue);
  EXPECT_NEAR(pis[0].spiralInLength, 50, 1e-6);
  EXPECT_EQ(pis[0].isCounterClockWise, 0);

  KxRsAlignmentPlan br = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  ASSERT_EQ(br.append(new KxRsPlanEntityBreak(ZcGePoint2d(100, 0), 0.0, std::numbers::pi / 2)), 1);
  ASSERT_EQ(br.append(new KxRsPlanEntityTangent(ZcGePoint2d(100, 0), ZcGePoint2d(100, 50))), 1);
  br.getTangentIntersectionPoints(pis, 0, 0, 1);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_EQ(pis[0].type, KxSt::kPIBreak);
  // The indices name the elements on either side of the break, which is itself element 1. Break
  // PIs, like curve junctions, are listed only when the last argument is 1.
  EXPECT_EQ(pis[0].firstIndex, 0);
  EXPECT_EQ(pis[0].lastIndex, 2);
  EXPECT_EQ(pis[0].isCounterClockWise, 1);
  EXPECT_EQ(pis[0].station, 100.0);
  br.getTangentIntersectionPoints(pis, 0, 0, 0);
  EXPECT_EQ(pis.length(), 0);

  // The array form finds the same corner of a simple curve.
  KxRsAlignmentPlan simple = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addCurve(simple, 100, 0.8);
  addTangent(simple, 100);
  ZcArray<ZcGePoint2d> points;
  ZcArray<double> stations;
  ZcArray<int> ccw, first, last;
  // Outputs that are not wanted are passed as null. Unlike the PIInfo form, which names the curve
  // itself as 1 to 1, first and last here are the tangents around it, 0 and 2.
  ASSERT_EQ(simple.getTangentIntersectionPoints(points, stations, ccw, nullptr, nullptr, &first, &last), 1);
  ASSERT_EQ(points.length(), 1);
  expectNear(points[0], ZcGePoint2d(100 + 100 * std::tan(0.4), 0), 1e-7);
  EXPECT_EQ(ccw[0], 1);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(last[0], 2);
}

// Under the full-length options curves and tangents take shares of the
// adjoining spirals, which then count no length of their own.
TEST(AlignmentPlan, FullLengthSharesOfSpirals) {
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addSpiral(plan, 1e20, 250, 40, true);
  addCurve(plan, 250, 0.4);  // length 100
  addSpiral(plan, 250, 1e20, 60, true);
  addTangent(plan, 100);
  const KxRsPlanEntity* t0 = plan.at(0);
  const KxRsPlanEntity* s1 = plan.at(1);
  const KxRsPlanEntity* c = plan.at(2);
  const KxRsPlanEntity* s3 = plan.at(3);
  EXPECT_NEAR(c->length(1), 100, 1e-9);  // options off
  plan.setUseFullLength(1);
  // The curve takes half of each adjoining spiral: 100 + 40 / 2 + 60 / 2 = 150. The first tangent
  // takes the other half of its spiral, 100 + 20 = 120, which leaves the spiral nothing.
  EXPECT_NEAR(c->length(1), 150, 1e-6);
  EXPECT_NEAR(t0->length(1), 120, 1e-6);
  EXPECT_EQ(s1->length(1), 0.0);
  const ZcGePoint2d mid1 = s1->pointLocation(20, 0), mid3 = s3->pointLocation(30, 0);
  expectNear(c->startPoint(1), mid1, 1e-6);
  expectNear(c->endPoint(1), mid3, 1e-6);
  expectNear(s1->startPoint(1), mid1, 1e-6);
  // The spiral has shrunk to its middle point in this view, so its start and end share one
  // direction.
  EXPECT_NEAR(s1->startDirection(1), s1->endDirection(1), 1e-12);
  EXPECT_NEAR(t0->startAzimuth(1), t0->startAzimuth(0), 1e-15);
  plan.setUseFullLengthExcludeLast(1);
  // Now the curve takes both spirals whole, 100 + 40 + 60 = 200, and the tangent falls back to its
  // own 100. The curve's ends move out to the far ends of the spirals.
  EXPECT_NEAR(c->length(1), 200, 1e-6);
  EXPECT_NEAR(t0->length(1), 100, 1e-9);
  expectNear(c->startPoint(1), s1->startPoint(0), 1e-9);
  expectNear(c->endPoint(1), s3->endPoint(0), 1e-9);
  EXPECT_NEAR(c->startDirection(1), s1->startDirection(0), 1e-12);
  EXPECT_EQ(s1->length(1), 0.0);
  expectNear(s1->startPoint(1), s1->startPoint(0), 1e-12);
  // The PI table form moves the group ends to the spiral middles only without the exclusion.
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  plan.setUseFullLengthExcludeLast(0);
  plan.getTangentIntersectionPoints(pis, 1, 1, 0);
  ASSERT_EQ(pis.length(), 3);
  expectNear(pis[1].backPoint, mid1, 1e-6);
  EXPECT_EQ(pis[1].type, KxSt::kPISpiralCurveSpiral);
  EXPECT_EQ(pis[1].isEditable, 1);
}

TEST(AlignmentPlan, BuiltFromHostCurves) {
  ZcDbLine line(ZcGePoint3d(1, 2, 5), ZcGePoint3d(11, 2, 7));
  KxRsAlignmentPlan fromLine(&line, nullptr);
  ASSERT_EQ(fromLine.count(), 1);
  // Elevations are dropped: in space the line is sqrt(104), about 10.2 long, while its plan length
  // is 10.
  EXPECT_NEAR(fromLine.length(), 10, 1e-12);
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 10.0, 0.0, std::numbers::pi / 2);
  KxRsAlignmentPlan fromArc(&arc, nullptr);
  ASSERT_EQ(fromArc.count(), 1);
  EXPECT_NEAR(fromArc.length(), 5 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(fromArc.stationOffset(ZcGePoint2d(0, 12)).y, 2.0, 1e-9);  // outside a left turn is right
  ZcDbPolyline closed;
  closed.addVertexAt(0, ZcGePoint2d(0, 0));
  closed.addVertexAt(1, ZcGePoint2d(10, 0));
  closed.addVertexAt(2, ZcGePoint2d(10, 10));
  closed.setClosed(true);
  KxRsAlignmentPlan fromPolyline(&closed, nullptr);
  // The closing segment from (10,10) back to (0,0) becomes an element of its own, with length
  // sqrt(200), so three vertices give three elements.
  EXPECT_EQ(fromPolyline.count(), 3);
  EXPECT_NEAR(fromPolyline.length(), 20 + std::sqrt(200.0), 1e-9);
}

// A curve ending the plan before a tangent of no length: the ahead direction
// there is the zero vector, which spans no line, so the lines do not meet and
// the PI is the origin at the station of the curve's start.
TEST(AlignmentPlanPI, CurveBesideAZeroLengthTangentHasNoMeetingPoint) {
  KxRsAlignmentPlan plan = startAt(ZcGePoint2d(0, 0), 0.0, 100);
  addCurve(plan, 100, -0.8);
  // A tangent whose ends coincide is still appended and counted. With a tangent of real length the
  // PI would lie at station 100 + 100 * tan(0.4) = 142.28; here the entry remains, but with the
  // fallback point and station.
  addTangent(plan, 0);
  ASSERT_EQ(plan.count(), 3);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  plan.getTangentIntersectionPoints(pis, 0, 0, 0);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_EQ(pis[0].type, KxSt::kPICurve);
  expectNear(pis[0].point, ZcGePoint2d(0, 0), 0.0);
  EXPECT_NEAR(pis[0].station, 100, 1e-9);
  EXPECT_NEAR(pis[0].nearestStation, 100, 1e-9);
}
