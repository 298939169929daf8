// Chains of lines and arcs: the parameter convention, lengths and distances
// along the chain, closest points and pieces.
#include <gtest/gtest.h>

#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve2d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {


// Line (0,0)-(10,0), quarter arc about (10,5) up to (15,5), line to (15,12).
ZcGeCompositeCurve2d makeRoute() {
  // The chain that is returned outlives these three locals, so the tests hold only if the
  // constructor that takes just a list keeps curves of its own instead of the addresses. Each line
  // runs over [0, 1] and the arc over its angles, so the joints sit at global 1 and 1 + pi/2,
  // about 2.571.
  ZcGeLineSeg2d l1(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0));
  ZcGeCircArc2d arc(ZcGePoint2d(10, 5), 5.0, 1.5 * std::numbers::pi, 2.0 * std::numbers::pi);
  ZcGeLineSeg2d l2(ZcGePoint2d(15, 5), ZcGePoint2d(15, 12));
  ZcGeVoidPointerArray list;
  list.append(&l1);
  list.append(&arc);
  list.append(&l2);
  return ZcGeCompositeCurve2d(list);
}

TEST(CompositeCurve2d, ParameterRunsOverTheConcatenatedIntervals) {
  const ZcGeCompositeCurve2d route = makeRoute();
  ZcGeInterval iv;
  route.getInterval(iv);
  EXPECT_DOUBLE_EQ(iv.lowerBound(), 0.0);
  EXPECT_NEAR(iv.upperBound(), 1.0 + 0.5 * std::numbers::pi + 1.0, 1e-15);
  int crv = -1;
  EXPECT_NEAR(route.globalToLocalParam(0.25, crv), 0.25, 1e-15);
  EXPECT_EQ(crv, 0);
  // 1.1 is 0.1 past the first line's interval, so it lands 0.1 above the arc's lower bound of 1.5
  // pi. The arc contributes its whole angle range to the chain and is not rescaled to [0, 1].
  EXPECT_NEAR(route.globalToLocalParam(1.1, crv), 1.5 * std::numbers::pi + 0.1, 1e-12);
  EXPECT_EQ(crv, 1);
  // A shared end belongs to the later component.
  EXPECT_NEAR(route.globalToLocalParam(1.0, crv), 1.5 * std::numbers::pi, 1e-12);
  EXPECT_EQ(crv, 1);
  EXPECT_NEAR(route.localToGlobalParam(1.5 * std::numbers::pi + 0.1, 1), 1.1, 1e-12);
  EXPECT_NEAR(route.localToGlobalParam(0.5, 2), 1.0 + 0.5 * std::numbers::pi + 0.5, 1e-12);
  // The chain has components 0 to 2. An index outside them gives 0.0 as the answer.
  EXPECT_DOUBLE_EQ(route.localToGlobalParam(0.5, 7), 0.0);
  // Points: the local parameter on the component names the same point.
  for (double g : {0.3, 1.0, 1.4, 2.0, 2.9}) {
    // This call also sets crv, so it has to come before curveAt(crv) below. The values cover both
    // lines, the joint at 1.0 and the arc, which ends at about 2.571.
    const double local = route.globalToLocalParam(g, crv);
    EXPECT_TRUE(route.evalPoint(g).isEqualTo(route.curveAt(crv)->evalPoint(local)));
  }
}

TEST(CompositeCurve2d, LengthAndPointAtDistance) {
  const ZcGeCompositeCurve2d route = makeRoute();
  // The quarter arc of radius 5 is 5 * pi/2 = 2.5 pi long, between lines of 10 and 7.
  EXPECT_NEAR(route.length(), 10.0 + 2.5 * std::numbers::pi + 7.0, 1e-9);
  // Halfway along the arc.
  const double t = route.paramAtLength(0.0, 10.0 + 1.25 * std::numbers::pi);
  // Half of the arc's 2.5 pi ends at angle 1.75 pi, 45 degrees below the X axis through the
  // centre. That gives h of about 3.54 and the point (13.54, 1.46).
  const double h = 5.0 * std::sqrt(0.5);
  EXPECT_TRUE(route.evalPoint(t).isEqualTo(ZcGePoint2d(10 + h, 5 - h), ZcGeTol()));
  EXPECT_NEAR(route.length(0.0, t), 10.0 + 1.25 * std::numbers::pi, 1e-9);
  // Backwards from the end.
  const double u = route.paramAtLength(route.paramAtLength(0.0, route.length()), 3.0, false);
  // The inner call turns the full length into the end parameter. Going back 3 from (15, 12) stays
  // on the last line and reaches (15, 9).
  EXPECT_TRUE(route.evalPoint(u).isEqualTo({15, 9}));
}

TEST(CompositeCurve2d, ClosestPointIsTheBestComponentFoot) {
  const ZcGeCompositeCurve2d route = makeRoute();
  const struct { ZcGePoint2d q, foot; } cases[] = {
      {{5, 3}, {5, 0}},                                  // above the first line
      {{10, 5}, {10, 0}},                                // the arc's centre: equidistant, the earliest wins
      {{20, 0}, {10 + 2 * std::sqrt(5.0), 5 - std::sqrt(5.0)}},  // beside the arc: on the ray from its centre
      {{16, 20}, {15, 12}},                              // beyond the end
  };
  for (const auto& c : cases) {
    const ZcGePoint2d p = route.closestPointTo(c.q);
    // Distances are compared instead of points, because from the arc's centre each point of the
    // arc is 5 away and no single foot is the only right one.
    EXPECT_NEAR(p.distanceTo(c.q), c.foot.distanceTo(c.q), 1e-9) << c.q.x << "," << c.q.y;
  }
  // This foot is unique, so the point itself can be checked: centre (10, 5) plus 5 times the unit
  // vector towards (20, 0), about (14.47, 2.76).
  EXPECT_TRUE(route.closestPointTo({20, 0}).isEqualTo({10 + 2 * std::sqrt(5.0), 5 - std::sqrt(5.0)}, ZcGeTol()));
}

// A long random route of lines and arcs, as a plan alignment would be.
ZcGeCompositeCurve2d randomRoute(int n, unsigned seed, std::vector<ZcGeCurve2d*>* keep = nullptr) {
  // The seed is fixed by the caller, so a failing route can be reproduced.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> len(1.0, 5.0), turn(-1.2, 1.2);
  ZcGeVoidPointerArray list;
  ZcGeIntArray own;
  ZcGePoint2d p(0, 0);
  double dir = 0.0;
  for (int i = 0; i < n; ++i) {
    const ZcGeVector2d v(std::cos(dir), std::sin(dir));
    if (i % 2 == 0) {
      const ZcGePoint2d e = p + v * len(rng);
      list.append(new ZcGeLineSeg2d(p, e));
      p = e;
    } else {
      const double sweep = turn(rng), r = len(rng);
      // An arc that leaves along dir and turns by sweep has its chord at dir + sweep/2, with
      // length 2 r sin(|sweep|/2). The absolute value keeps the length positive for right turns.
      // With r = 2 and sweep = 1.2 the chord is about 2.26 long.
      const ZcGePoint2d e = p + v.perpVector() * 0.0 + ZcGeVector2d(std::cos(dir + sweep / 2), std::sin(dir + sweep / 2)) * (2 * r * std::sin(std::fabs(sweep) / 2));
      // The bulge is the tangent of a quarter of the sweep and carries its sign, so 1.2 gives
      // tan(0.3), about 0.309. Adding sweep to dir afterwards lets the next line leave along the
      // arc's end tangent.
      auto* arc = new ZcGeCircArc2d(p, e, std::tan(sweep / 4), false);
      list.append(arc);
      p = e;
      dir += sweep;
    }
    // One flag per curve, in list order. The curves come from new and are not deleted here, so the
    // chain has to take them over through these flags.
    own.append(1);
  }
  (void)keep;
  return ZcGeCompositeCurve2d(list, own);
}

TEST(CompositeCurve2d, LongRouteDistancesRoundTrip) {
  const ZcGeCompositeCurve2d route = randomRoute(3000, 11);
  ASSERT_EQ(route.numCurves(), 3000);
  // Components are contiguous: the chain's start/end points match neighbours.
  ZcGeVoidPointerArray list;
  route.getCurveList(list);
  for (int i = 0; i + 1 < list.length(); ++i) {
    ZcGePoint2d e, s;
    static_cast<ZcGeCurve2d*>(list[i])->hasEndPoint(e);
    static_cast<ZcGeCurve2d*>(list[i + 1])->hasStartPoint(s);
    // Each joint is compared within the default tolerance, since the arc ends are computed from a
    // bulge and carry rounding. The index printed on failure tells which joint is open.
    ASSERT_TRUE(e.isEqualTo(s, ZcGeTol())) << i;
  }
  const double total = route.length();
  double sum = 0.0;
  for (int i = 0; i < list.length(); ++i) sum += static_cast<ZcGeCurve2d*>(list[i])->length();
  // The allowance grows with the route, because rounding adds up over 3000 terms: for a total of
  // 7000 it is 7e-6.
  EXPECT_NEAR(total, sum, 1e-9 * total);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> at(0.0, total);
  for (int k = 0; k < 200; ++k) {
    const double s = at(rng);
    const double t = route.paramAtLength(0.0, s);
    EXPECT_NEAR(route.length(0.0, t), s, 1e-8);
    // The point at that distance is its own closest point.
    const ZcGePoint2d p = route.evalPoint(t);
    // The check is on distance and not on the parameter, because a random route can cross itself
    // and a point may then have more than one valid parameter.
    EXPECT_NEAR(route.closestPointTo(p).distanceTo(p), 0.0, 1e-9);
  }
}

TEST(CompositeCurve2d, SplitKeepsParametersAndLengths) {
  const ZcGeCompositeCurve2d route = makeRoute();
  ZcGeCurve2d *a = nullptr, *b = nullptr;
  // 1.4 lies inside the arc, which covers 1 to about 2.571, so the cut goes through a component
  // and not through a joint. Both pieces are new curves that the caller deletes.
  route.getSplitCurves(1.4, a, b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(a->length() + b->length(), route.length(), 1e-9);
  EXPECT_TRUE(a->evalPoint(0.7).isEqualTo(route.evalPoint(0.7)));
  // The second piece starts at 1.4 and not at 0, so 2.2 names the same point on it as on the whole
  // route.
  EXPECT_TRUE(b->evalPoint(2.2).isEqualTo(route.evalPoint(2.2)));
  ZcGePoint2d endA, startB;
  a->hasEndPoint(endA);
  b->hasStartPoint(startB);
  EXPECT_TRUE(endA.isEqualTo(route.evalPoint(1.4)));
  EXPECT_TRUE(startB.isEqualTo(route.evalPoint(1.4)));
  delete a;
  delete b;
}

TEST(CompositeCurve2d, ClosedChainReverseBoundsAndExplode) {
  // A stadium: two lines and two half circles.
  ZcGeLineSeg2d l1(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0));
  // The end angle runs past 2 pi to keep the interval increasing. The arc goes from (10, 0)
  // through (12, 2) to (10, 4), where the upper line starts.
  ZcGeCircArc2d a1(ZcGePoint2d(10, 2), 2.0, 1.5 * std::numbers::pi, 2.5 * std::numbers::pi);
  ZcGeLineSeg2d l2(ZcGePoint2d(10, 4), ZcGePoint2d(0, 4));
  ZcGeCircArc2d a2(ZcGePoint2d(0, 2), 2.0, 0.5 * std::numbers::pi, 1.5 * std::numbers::pi);
  ZcGeVoidPointerArray list;
  for (ZcGeCurve2d* c : std::initializer_list<ZcGeCurve2d*>{&l1, &a1, &l2, &a2}) list.append(c);
  ZcGeCompositeCurve2d stadium(list);
  EXPECT_TRUE(stadium.isClosed());
  EXPECT_NEAR(stadium.length(), 20.0 + 4.0 * std::numbers::pi, 1e-9);
  const ZcGeBoundBlock2d box = stadium.boundBlock();
  // The extremes x = -2 and x = 12 lie in the middle of the half circles, so a box built from the
  // component ends alone would be too small.
  EXPECT_TRUE(box.getMinPoint().isEqualTo({-2, 0}, ZcGeTol()));
  EXPECT_TRUE(box.getMaxPoint().isEqualTo({12, 4}, ZcGeTol()));
  ZcGeCompositeCurve2d rev(stadium);
  rev.reverseParam();
  EXPECT_NEAR(rev.length(), stadium.length(), 1e-9);
  ZcGeInterval riv;
  // The lower bound is read from the reversed chain, as its interval need not start at 0.
  rev.getInterval(riv);
  for (double s : {1.0, 5.0, 13.0, 30.0}) {
    const ZcGePoint2d onRev = rev.evalPoint(rev.paramAtLength(riv.lowerBound(), s));
    // A distance s from the reversed start is length - s from the forward start. With a total of
    // about 32.57, s = 13 matches 19.57, on the upper line.
    const ZcGePoint2d onFwd = stadium.evalPoint(stadium.paramAtLength(0.0, stadium.length() - s));
    EXPECT_TRUE(onRev.isEqualTo(onFwd, ZcGeTol())) << s;
  }
  ZcGeVoidPointerArray parts;
  ZcGeIntArray owned;
  EXPECT_TRUE(stadium.explode(parts, owned));
  ASSERT_EQ(parts.length(), 4);
  for (int i = 0; i < parts.length(); ++i) {
    // A flag of 1 hands the part to the caller, which is why it is deleted through the curve base
    // class below.
    EXPECT_EQ(owned[i], 1);
    delete static_cast<ZcGeCurve2d*>(parts[i]);
  }
}

TEST(CompositeCurve2d, EmptyAndUnboundedInput) {
  ZcGeCompositeCurve2d empty;
  int crv = 5;
  // crv starts at 5, so the -1 that follows proves that an empty chain writes it.
  EXPECT_DOUBLE_EQ(empty.globalToLocalParam(1.0, crv), 0.0);
  EXPECT_EQ(crv, -1);
  EXPECT_DOUBLE_EQ(empty.length(), 0.0);
  EXPECT_TRUE(empty.closestPointTo({1, 1}).isEqualTo(ZcGePoint2d::kOrigin));
  // An infinite line cannot be part of a chain.
  ZcGeLine2d line(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0));
  ZcGeLineSeg2d seg(ZcGePoint2d(0, 0), ZcGePoint2d(1, 0));
  ZcGeVoidPointerArray list;
  list.append(&line);
  list.append(&seg);
  ZcGeCompositeCurve2d c(list);
  // The unbounded line is left out and the segment is still taken.
  EXPECT_EQ(c.numCurves(), 1);
}

TEST(CompositeCurve3d, ParametersAndLengthIn3d) {
  ZcGeLineSeg3d l1(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 0, 10));
  // With the reference direction along -X, the arc starts at (0, 0, 10), the top of the line. Its
  // pi of angle is added to the line's 1 in the chain's parameter range.
  ZcGeCircArc3d arc(ZcGePoint3d(3, 0, 10), ZcGeVector3d(0, 1, 0), ZcGeVector3d(-1, 0, 0), 3.0, 0.0, std::numbers::pi);
  ZcGeVoidPointerArray list;
  list.append(&l1);
  list.append(&arc);
  ZcGeCompositeCurve3d c(list);
  EXPECT_NEAR(c.length(), 10.0 + 3.0 * std::numbers::pi, 1e-9);
  int crv = -1;
  EXPECT_NEAR(c.globalToLocalParam(1.0 + 0.5 * std::numbers::pi, crv), 0.5 * std::numbers::pi, 1e-12);
  EXPECT_EQ(crv, 1);
  // 10 + 1.5 pi is the line plus half of the arc's 3 pi. The check below only requires a point 3
  // from the centre.
  const ZcGePoint3d p = c.evalPoint(c.paramAtLength(0.0, 10.0 + 1.5 * std::numbers::pi));
  EXPECT_NEAR(p.distanceTo(ZcGePoint3d(3, 0, 10)), 3.0, 1e-9);
  EXPECT_NEAR(c.closestPointTo(ZcGePoint3d(1, 5, 4)).distanceTo(ZcGePoint3d(0, 0, 4)), 0.0, 1e-9);
}

}  // namespace
