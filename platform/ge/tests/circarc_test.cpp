// Circular arcs in 2D and 3D: construction conventions, exact measures,
// sampling and intersections.
#include <ge/Ge.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {
using P2 = ZcGePoint2d;
using V2 = ZcGeVector2d;
using P3 = ZcGePoint3d;
using V3 = ZcGeVector3d;

// Angle covered, as end minus start. It is positive for a clockwise arc too, because the parameter
// grows in the arc's own sense.
double sweep(const ZcGeCircArc2d& a) { return a.endAng() - a.startAng(); }
}  // namespace

// The start must come back bit for bit, hence EXPECT_EQ, and only the end may be adjusted. From
// 3pi/2 to pi/2 the end moves up one turn to 5pi/2, a sweep of pi; from 1 to 1 + 7pi would be
// three and a half turns and is cut to 2pi.
TEST(CircArc2d, StartIsKeptAsGivenWithEndAfterStart) {
  struct Case { double s, e, expSweep; };
  const Case cases[] = {
      {-std::numbers::pi / 2, 0, std::numbers::pi / 2},                      // negative start kept
      {3 * std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi},    // end before start wraps
      {0, 2 * std::numbers::pi, 2 * std::numbers::pi},                       // full circle kept
      {1, 1 + 7 * std::numbers::pi, 2 * std::numbers::pi},                   // more than a turn: full circle
      {5 * std::numbers::pi, 5.5 * std::numbers::pi, std::numbers::pi / 2},  // start beyond 2pi kept
  };
  for (const Case& c : cases) {
    const ZcGeCircArc2d a(P2(0, 0), 2, c.s, c.e);
    EXPECT_EQ(a.startAng(), c.s) << c.s << " " << c.e;
    EXPECT_NEAR(sweep(a), c.expSweep, 1e-12) << c.s << " " << c.e;
    // The start lies where the circle is at that angle.
    EXPECT_TRUE(a.startPoint().isEqualTo(P2(2 * std::cos(c.s), 2 * std::sin(c.s)))) << c.s << " " << c.e;
  }
}

// With centre (1, 1), radius 2 and reference (0, 1), parameter 0 is the top point (1, 3) for both
// senses. A quarter turn from there reaches (-1, 1) counter-clockwise but (3, 1) clockwise, so one
// parameter names opposite points.
TEST(CircArc2d, ParameterIsAngleFromReferenceInTheArcsSense) {
  const ZcGeCircArc2d ccw(P2(1, 1), 2, 0, std::numbers::pi, V2(0, 1), false);
  EXPECT_TRUE(ccw.startPoint().isEqualTo(P2(1, 3)));
  EXPECT_TRUE(ccw.evalPoint(std::numbers::pi / 2).isEqualTo(P2(-1, 1)));
  const ZcGeCircArc2d cw(P2(1, 1), 2, 0, std::numbers::pi, V2(0, 1), true);
  EXPECT_TRUE(cw.evalPoint(std::numbers::pi / 2).isEqualTo(P2(3, 1)));
  EXPECT_NEAR(cw.paramOf(P2(3, 1)), std::numbers::pi / 2, 1e-14);
  // evalPoint(paramOf(p)) == p for points of the arc.
  for (double t = 0.1; t < std::numbers::pi; t += 0.4) EXPECT_NEAR(cw.paramOf(cw.evalPoint(t)), t, 1e-13);
  // First derivative is the direction of travel, of length R.
  ZcGeVector2dArray d;
  cw.evalPoint(0.0, 2, d);
  // At the top of a clockwise circle of radius 2 the travel is towards +x, so C' is (2, 0). C''
  // points to the centre with length R, which gives (0, -2).
  EXPECT_TRUE(d[0].isEqualTo(V2(4, 0) * 0.5));
  EXPECT_TRUE(d[1].isEqualTo(V2(0, -2)));
}

// The order of the three points fixes the sense: a left turn at the middle point gives a
// counter-clockwise arc, a right turn a clockwise one. The first two cases are the same half
// circle run in both directions.
TEST(CircArc2d, ThreePointArcPassesThroughItsPoints) {
  struct Case { P2 s, m, e; bool clockwise; };
  const Case cases[] = {
      {P2(1, 0), P2(0, 1), P2(-1, 0), false},
      {P2(-1, 0), P2(0, 1), P2(1, 0), true},
      {P2(10, 3), P2(4, 9), P2(2, -5), false},
      {P2(0, 0), P2(1, 1e-3), P2(2, 0), true},  // very flat arc, turning right
  };
  for (const Case& c : cases) {
    ZcGe::ErrorCondition err;
    ZcGeCircArc2d a;
    a.set(c.s, c.m, c.e, err);
    ASSERT_EQ(err, ZcGe::kOk);
    EXPECT_EQ(a.isClockWise(), c.clockwise);
    EXPECT_TRUE(a.startPoint().isEqualTo(c.s, ZcGeTol()));
    EXPECT_TRUE(a.endPoint().isEqualTo(c.e, ZcGeTol()));
    double t;
    // The flat case has half chord 1 and height 1e-3, hence a radius of about 500; the middle
    // point is tested within 1e-9 to leave room for rounding at that size.
    ZcGeTol loose;
    loose.setEqualPoint(1e-9);
    EXPECT_TRUE(a.isOn(c.m, t, loose));
    // A parameter strictly between the ends shows that the arc runs through the middle point, not
    // round the other side of the circle.
    EXPECT_GT(t, a.startAng());
    EXPECT_LT(t, a.endAng());
  }
}

// Besides exactly collinear points, a height of 1e-14 over a chord of 2 counts as collinear,
// whereas the height of 1e-3 in the test above still makes an arc. Each pair of equal points has
// its own error code.
TEST(CircArc2d, ThreePointDegenerateInputIsReportedAndLeavesArcUnchanged) {
  struct Case { P2 s, m, e; ZcGe::ErrorCondition err; };
  const Case cases[] = {
      {P2(0, 0), P2(1, 1), P2(2, 2), ZcGe::kLinearlyDependentArg1Arg2Arg3},
      {P2(0, 0), P2(1, 1e-14), P2(2, 0), ZcGe::kLinearlyDependentArg1Arg2Arg3},
      {P2(0, 0), P2(0, 0), P2(2, 2), ZcGe::kEqualArg1Arg2},
      {P2(0, 0), P2(1, 3), P2(0, 0), ZcGe::kEqualArg1Arg3},
      {P2(0, 0), P2(1, 3), P2(1, 3), ZcGe::kEqualArg2Arg3},
  };
  for (const Case& c : cases) {
    // The arc starts from values that no case could produce, so a partial overwrite shows up in
    // the centre or radius below.
    ZcGeCircArc2d a(P2(5, 5), 1);
    ZcGe::ErrorCondition err = ZcGe::kOk;
    a.set(c.s, c.m, c.e, err);
    EXPECT_EQ(err, c.err);
    EXPECT_TRUE(a.center().isEqualTo(P2(5, 5)));
    EXPECT_EQ(a.radius(), 1.0);
  }
}

TEST(CircArc2d, BulgeIsTangentOfQuarterSweepSignedBySense) {
  // Worked cases: a positive-radius curve block from (5,0) to (0,5) of length
  // 5pi/2 is the clockwise quarter arc about (5,5); a negative radius gives the
  // counter-clockwise quarter arc about the origin.
  ZcGeCircArc2d cw;
  // Length 5pi/2 over radius 5 is a sweep of pi/2, and a quarter of that is pi/8. The minus sign
  // makes the arc clockwise, which puts the centre on the right of the chord, at (5, 5).
  cw.set(P2(5, 0), P2(0, 5), std::tan(-(5 * std::numbers::pi / 2) / 5 / 4), false);
  EXPECT_TRUE(cw.center().isEqualTo(P2(5, 5), ZcGeTol()));
  EXPECT_NEAR(cw.radius(), 5.0, 1e-12);
  EXPECT_TRUE(cw.isClockWise());
  EXPECT_NEAR(cw.length(), 5 * std::numbers::pi / 2, 1e-12);
  ZcGeCircArc2d ccw;
  ccw.set(P2(5, 0), P2(0, 5), std::tan(std::numbers::pi / 8), false);
  EXPECT_TRUE(ccw.center().isEqualTo(P2(0, 0), ZcGeTol()));
  EXPECT_FALSE(ccw.isClockWise());
  // A bulge of size 1 is a half circle and larger ones go beyond it: 2.5 gives 4 atan(2.5), about
  // 4.76 radians. The values lie on both sides of 1 in both signs, so the centre has to fall on
  // either side of the chord.
  for (double b : {0.1, 0.5, 1.0, 2.5, -0.3, -1.0, -4.0}) {
    ZcGeCircArc2d a;
    a.set(P2(1, 2), P2(4, -2), b, false);
    EXPECT_NEAR(a.bulge(), b, 1e-12) << b;
    EXPECT_NEAR(sweep(a), 4 * std::atan(std::fabs(b)), 1e-12) << b;
    EXPECT_TRUE(a.startPoint().isEqualTo(P2(1, 2), ZcGeTol())) << b;
    EXPECT_TRUE(a.endPoint().isEqualTo(P2(4, -2), ZcGeTol())) << b;
  }
  // Height form: a half circle over a chord of 4 has height 2.
  ZcGeCircArc2d half;
  // With the last argument true the number is the height of the arc, not its bulge. The radius is
  // (h^2 + (c/2)^2) / (2h) = (4 + 4) / 4 = 2.
  half.set(P2(0, 0), P2(4, 0), 2.0, true);
  EXPECT_NEAR(half.radius(), 2.0, 1e-14);
  EXPECT_NEAR(sweep(half), std::numbers::pi, 1e-14);
  // Zero bulge and zero chord leave the arc unchanged.
  ZcGeCircArc2d keep(P2(7, 7), 3);
  // A zero bulge describes a straight line, which has no finite radius, and a zero chord has no
  // direction to build a centre from.
  keep.set(P2(0, 0), P2(4, 0), 0.0, false);
  keep.set(P2(1, 1), P2(1, 1), 0.5, false);
  EXPECT_TRUE(keep.center().isEqualTo(P2(7, 7)));
}

TEST(CircArc2d, ComplementIsTheRestOfTheCircleBetweenTheSameEnds) {
  // A fillet from T1 to T2 built counter-clockwise and complemented runs
  // clockwise from T1 to T2.
  const P2 o(2, 1), t1(2 + 3 * std::cos(0.3), 1 + 3 * std::sin(0.3)), t2(2 + 3 * std::cos(1.9), 1 + 3 * std::sin(1.9));
  ZcGeCircArc2d arc;
  arc.set(o, 3, (t1 - o).angle(), (t2 - o).angle(), V2(1, 0), false);
  const double s1 = sweep(arc);
  const P2 mid = arc.evalPoint(arc.startAng() + s1 / 2);
  // Only the sense and the sweep change; start and end stay in their roles. Swapping the ends
  // instead would also cover the rest of the circle, but would run from t2 to t1.
  arc.setToComplement();
  EXPECT_TRUE(arc.isClockWise());
  EXPECT_TRUE(arc.startPoint().isEqualTo(t1, ZcGeTol()));
  EXPECT_TRUE(arc.endPoint().isEqualTo(t2, ZcGeTol()));
  EXPECT_NEAR(s1 + sweep(arc), 2 * std::numbers::pi, 1e-12);
  EXPECT_FALSE(arc.isOn(mid));
  EXPECT_TRUE(arc.isOn(o + (o - mid)));  // the opposite point is on the complement
  // Taking the complement twice must lead back to the first arc.
  arc.setToComplement();
  EXPECT_FALSE(arc.isClockWise());
  EXPECT_NEAR(sweep(arc), s1, 1e-12);
  EXPECT_TRUE(arc.isOn(mid));
}

TEST(CircArc2d, ExactLengthParamAtLengthAndClosure) {
  const ZcGeCircArc2d a(P2(0, 0), 4, 0.5, 2.0);
  EXPECT_NEAR(a.length(), 4 * 1.5, 1e-14);
  EXPECT_NEAR(a.length(0.7, 1.2), 2.0, 1e-14);
  // On radius 4 a length of 3 is 0.75 radians, so the walk from 0.5 ends at 1.25.
  const double t = a.paramAtLength(0.5, 3.0);
  EXPECT_NEAR(t, 1.25, 1e-15);
  EXPECT_NEAR(a.length(0.5, t), 3.0, 1e-14);
  // The false flag walks against the parameter: length 2 is 0.5 radians, taken back from 2.0 to
  // 1.5.
  EXPECT_NEAR(a.paramAtLength(2.0, 2.0, false), 1.5, 1e-15);
  EXPECT_FALSE(a.isClosed());
  // Without angles the constructor makes the full circle, which is closed and has a period of 2pi.
  const ZcGeCircArc2d full(P2(1, 1), 2);
  EXPECT_TRUE(full.isClosed());
  EXPECT_NEAR(full.length(), 4 * std::numbers::pi, 1e-13);
  double period = 0;
  EXPECT_TRUE(full.isPeriodic(period));
  EXPECT_NEAR(period, 2 * std::numbers::pi, 1e-15);
}

TEST(CircArc2d, ClosestPointIsOnTheRayFromTheCentreOrAnEnd) {
  // A quarter arc from (2, 0) to (0, 2). A point whose ray from the centre misses this sweep goes
  // to the nearer end: (1, -5) is about 5.1 from the start and 7.1 from the end.
  const ZcGeCircArc2d a(P2(0, 0), 2, 0, std::numbers::pi / 2);
  EXPECT_TRUE(a.closestPointTo(P2(3, 3)).isEqualTo(P2(std::sqrt(2.0), std::sqrt(2.0))));
  EXPECT_TRUE(a.closestPointTo(P2(1, -5)).isEqualTo(P2(2, 0)));   // beyond the start
  EXPECT_TRUE(a.closestPointTo(P2(-5, 1)).isEqualTo(P2(0, 2)));   // beyond the end
  const P2 c = a.closestPointTo(P2(0, 0));                        // at the centre: no NaN
  // From the centre all points of the arc are equally far, so the test asks only that the answer
  // lies on the arc.
  EXPECT_TRUE(a.isOn(c));
  EXPECT_NEAR(a.distanceTo(P2(0, 0.5)), 1.5, 1e-14);
}

// The extremes of an arc are its ends plus those quadrant points that its sweep contains. From
// pi/4 to 3pi/4 both ends have y of about 0.707, but the box must reach 1 at pi/2. The sweep from
// 3pi/2 to 5pi/2 must find the point (1, 0) at 2pi, and the clockwise quarter bends down to (0,
// -1).
TEST(CircArc2d, BoundBlockIsExactIncludingQuadrantPoints) {
  struct Case { double s, e; bool cw; P2 mn, mx; };
  const Case cases[] = {
      {0, std::numbers::pi / 2, false, P2(0, 0), P2(1, 1)},
      {std::numbers::pi / 4, 3 * std::numbers::pi / 4, false, P2(-std::sqrt(0.5), std::sqrt(0.5)), P2(std::sqrt(0.5), 1)},
      {0, std::numbers::pi / 2, true, P2(0, -1), P2(1, 0)},
      {3 * std::numbers::pi / 2, 5 * std::numbers::pi / 2, false, P2(0, -1), P2(1, 1)},
      {0, 2 * std::numbers::pi, false, P2(-1, -1), P2(1, 1)},
  };
  for (const Case& c : cases) {
    const ZcGeBoundBlock2d bb = ZcGeCircArc2d(P2(0, 0), 1, c.s, c.e, V2(1, 0), c.cw).boundBlock();
    EXPECT_TRUE(bb.getMinPoint().isEqualTo(c.mn, ZcGeTol())) << c.s << " " << c.e;
    EXPECT_TRUE(bb.getMaxPoint().isEqualTo(c.mx, ZcGeTol())) << c.s << " " << c.e;
  }
}

TEST(CircArc2d, SamplingByCountAndByDeviation) {
  const ZcGeCircArc2d a(P2(1, 2), 10, 0.2, 2.9);
  ZcGePoint2dArray pts;
  // Three samples are evenly spaced in parameter, ends included: 0.2, 1.55 and 2.9.
  a.getSamplePoints(3, pts);
  ASSERT_EQ(pts.length(), 3);
  EXPECT_TRUE(pts[0].isEqualTo(a.startPoint()));
  EXPECT_TRUE(pts[1].isEqualTo(a.evalPoint(1.55)));
  EXPECT_TRUE(pts[2].isEqualTo(a.endPoint()));
  int previous = 0;
  for (double eps : {1.0, 0.1, 0.01, 0.001}) {
    ZcGeDoubleArray params;
    // pts still holds the samples of the round before, so the equal lengths checked next also
    // require the call to replace the old contents.
    a.getSamplePoints(a.startAng(), a.endAng(), eps, pts, params);
    ASSERT_EQ(pts.length(), params.length());
    EXPECT_TRUE(pts.first().isEqualTo(a.startPoint()));
    EXPECT_TRUE(pts.last().isEqualTo(a.endPoint()));
    for (int i = 0; i + 1 < pts.length(); ++i) {
      // Sagitta of each chord: R minus the centre's distance to the chord middle.
      const double sag = 10 - a.center().distanceTo(pts[i] + (pts[i + 1] - pts[i]) * 0.5);
      // A chord spanning the angle s has sagitta R(1 - cos(s/2)). For eps 1 on radius 10 that
      // allows s up to about 0.902, so the sweep of 2.7 needs at least 3 chords. The relative
      // slack covers rounding when the bound is met exactly.
      EXPECT_LE(sag, eps * (1 + 1e-9));
      EXPECT_TRUE(a.evalPoint(params[i]).isEqualTo(pts[i]));
    }
    // Sagitta falls with the square of the step, so a tenfold smaller eps needs about 3.2 times as
    // many chords and the count has to grow each round.
    EXPECT_GT(pts.length(), previous);
    previous = pts.length();
  }
}

// On radius 5 the line y = 3 cuts at x = -4 and x = 4, and the line's direction decides which
// comes first. Hits outside the arc's sweep or the bounds of a segment or ray are dropped, and a
// survivor moves up to p1: x = 3 meets (3, -4) first, but the upper half keeps only (3, 4).
TEST(CircArc2d, LineIntersectionsAreOrderedAlongTheLineAndFiltered) {
  const ZcGeCircArc2d circle(P2(0, 0), 5);
  const ZcGeCircArc2d upper(P2(0, 0), 5, 0, std::numbers::pi);
  struct Case { const char* name; const ZcGeCircArc2d* arc; std::shared_ptr<ZcGeLinearEnt2d> line; int n; P2 p1, p2; };
  const Case cases[] = {
      {"secant", &circle, std::make_shared<ZcGeLine2d>(P2(-10, 3), V2(1, 0)), 2, P2(-4, 3), P2(4, 3)},
      {"secant reversed", &circle, std::make_shared<ZcGeLine2d>(P2(10, 3), V2(-1, 0)), 2, P2(4, 3), P2(-4, 3)},
      {"tangent", &circle, std::make_shared<ZcGeLine2d>(P2(-10, 5), V2(3, 0)), 1, P2(0, 5), P2()},
      {"miss", &circle, std::make_shared<ZcGeLine2d>(P2(-10, 5.01), V2(1, 0)), 0, P2(), P2()},
      {"segment ending inside", &circle, std::make_shared<ZcGeLineSeg2d>(P2(0, 3), P2(10, 3)), 1, P2(4, 3), P2()},
      {"half filtered by sweep", &upper, std::make_shared<ZcGeLine2d>(P2(3, -10), V2(0, 1)), 1, P2(3, 4), P2()},
      {"ray", &circle, std::make_shared<ZcGeRay2d>(P2(0, 0), V2(0, -1)), 1, P2(0, -5), P2()},
  };
  for (const Case& c : cases) {
    // Starting at -1 makes a miss prove that the call itself writes 0.
    int n = -1;
    P2 p1, p2;
    EXPECT_EQ(c.arc->intersectWith(*c.line, n, p1, p2), c.n > 0) << c.name;
    ASSERT_EQ(n, c.n) << c.name;
    if (n > 0) {
      EXPECT_TRUE(p1.isEqualTo(c.p1, ZcGeTol())) << c.name;
    }
    if (n > 1) {
      EXPECT_TRUE(p2.isEqualTo(c.p2, ZcGeTol())) << c.name;
    }
    if (n > 0) {
      EXPECT_TRUE(c.arc->isOn(p1) && c.line->isOn(p1)) << c.name;
    }
  }
  // A zero direction gives no intersection and no NaN.
  int n = -1;
  P2 p1, p2;
  EXPECT_FALSE(circle.intersectWith(ZcGeLine2d(P2(0, 0), V2(0, 0)), n, p1, p2));
  EXPECT_EQ(n, 0);
}

// With centres 8 apart and radii 5 the common chord stands at x = 4, with half length sqrt(25 -
// 16) = 3. Swapping the operands reverses the centre line and with it the left side, so the two
// points trade places.
TEST(CircArc2d, ArcIntersectionsPutTheLeftPointFirst) {
  const ZcGeCircArc2d a(P2(0, 0), 5), b(P2(8, 0), 5);
  int n = 0;
  P2 p1, p2;
  ASSERT_TRUE(a.intersectWith(b, n, p1, p2));
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(p1.isEqualTo(P2(4, 3), ZcGeTol()));  // left of the centre line a -> b
  EXPECT_TRUE(p2.isEqualTo(P2(4, -3), ZcGeTol()));
  ASSERT_TRUE(b.intersectWith(a, n, p1, p2));
  EXPECT_TRUE(p1.isEqualTo(P2(4, -3), ZcGeTol()));
  // Points outside a sweep are dropped.
  const ZcGeCircArc2d lower(P2(8, 0), 5, std::numbers::pi, 2 * std::numbers::pi);
  ASSERT_TRUE(a.intersectWith(lower, n, p1, p2));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo(P2(4, -3), ZcGeTol()));
  struct Case { ZcGeCircArc2d other; int n; };
  // Centre distances of 10 = 5 + 5 and 2 = 5 - 3 touch at one point. Coincident circles share all
  // their points, yet the count is 0, since no separate points can be named.
  const Case cases[] = {
      {ZcGeCircArc2d(P2(10, 0), 5), 1},  // external tangency
      {ZcGeCircArc2d(P2(2, 0), 3), 1},   // internal tangency
      {ZcGeCircArc2d(P2(0, 0), 5), 0},   // coincident circles
      {ZcGeCircArc2d(P2(0, 0), 3), 0},   // concentric
      {ZcGeCircArc2d(P2(1, 0), 1), 0},   // inside
      {ZcGeCircArc2d(P2(20, 0), 1), 0},  // far apart
  };
  for (const Case& c : cases) {
    a.intersectWith(c.other, n, p1, p2);
    EXPECT_EQ(n, c.n);
    if (n > 0) {
      EXPECT_TRUE(a.isOn(p1) && c.other.isOn(p1));
    }
  }
}

// At (3, 1), the rightmost point, counter-clockwise travel goes up and clockwise travel goes down.
// A point half a unit off the circle has no tangent, and a point on the circle does not count as
// inside.
TEST(CircArc2d, TangentLineFollowsTheDirectionOfTravel) {
  ZcGeLine2d line;
  const ZcGeCircArc2d ccw(P2(1, 1), 2);
  ASSERT_TRUE(ccw.tangent(P2(3, 1), line));
  EXPECT_TRUE(line.direction().isEqualTo(V2(0, 1)));
  EXPECT_TRUE(line.isOn(P2(3, 1)));
  const ZcGeCircArc2d cw(P2(1, 1), 2, 0, 2 * std::numbers::pi, V2(1, 0), true);
  ASSERT_TRUE(cw.tangent(P2(3, 1), line));
  EXPECT_TRUE(line.direction().isEqualTo(V2(0, -1)));
  EXPECT_FALSE(cw.tangent(P2(3.5, 1), line));
  EXPECT_TRUE(cw.isInside(P2(2, 1.5)));
  EXPECT_FALSE(cw.isInside(P2(3, 1)));
}

TEST(CircArc2d, TransformsReversalSplitAndOffset) {
  ZcGeCircArc2d a(P2(0, 0), 2, 0, std::numbers::pi / 2);
  const P2 s = a.startPoint(), e = a.endPoint();
  ZcGeCircArc2d m(a);
  // Mirroring in the y axis turns the sense round while start and end keep their roles: (2, 0)
  // goes to (-2, 0), and (0, 2) lies on the axis and stays.
  m.mirror(ZcGeLine2d(P2(0, 0), V2(0, 1)));
  EXPECT_TRUE(m.isClockWise());
  EXPECT_TRUE(m.startPoint().isEqualTo(P2(-2, 0)));
  EXPECT_TRUE(m.endPoint().isEqualTo(P2(0, 2)));
  ZcGeCircArc2d sc(a);
  // Scaling by 3 about (1, 0) carries the start from 1 unit right of the fixed point to 3 units
  // right of it, at x = 4.
  sc.scaleBy(3, P2(1, 0));
  EXPECT_NEAR(sc.radius(), 6.0, 1e-14);
  EXPECT_TRUE(sc.startPoint().isEqualTo(P2(4, 0)));
  ZcGeCircArc2d r(a);
  r.reverseParam();
  EXPECT_TRUE(r.startPoint().isEqualTo(e));
  EXPECT_TRUE(r.endPoint().isEqualTo(s));
  EXPECT_NEAR(r.length(), a.length(), 1e-14);
  ZcGeCurve2d *p1 = nullptr, *p2 = nullptr;
  a.getSplitCurves(std::numbers::pi / 6, p1, p2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_NEAR(p1->length() + p2->length(), a.length(), 1e-13);
  // Both pieces keep the parameters of the whole arc, so the split value is the end of one and the
  // start of the other.
  EXPECT_TRUE(p1->evalPoint(std::numbers::pi / 6).isEqualTo(p2->evalPoint(std::numbers::pi / 6)));
  // The pieces are handed over to the caller, who has to delete them.
  delete p1;
  delete p2;
  ZcGeVoidPointerArray off;
  a.getTrimmedOffset(0.5, off);  // left of a counter-clockwise arc: towards the centre
  ASSERT_EQ(off.length(), 1);
  // The array holds void pointers, so the cast goes back through ZcGeCurve2d before going down to
  // the arc. The unique_ptr then takes over ownership.
  std::unique_ptr<ZcGeCircArc2d> o(static_cast<ZcGeCircArc2d*>(static_cast<ZcGeCurve2d*>(off[0])));
  EXPECT_NEAR(o->radius(), 1.5, 1e-15);
  off.removeAll();
  // A distance of 2.5 towards the centre exceeds the radius of 2. The array was emptied just
  // before, so the count belongs to this call alone.
  a.getTrimmedOffset(2.5, off);  // collapses: nothing
  EXPECT_EQ(off.length(), 0);
}

TEST(CircArc2d, GenericCurveToCurveClosestPoints) {
  const ZcGeCircArc2d a(P2(0, 0), 1);
  const ZcGeLineSeg2d seg(P2(-3, 4), P2(3, 4));
  ZcGePoint2d onSeg;
  // The return value is the point on the arc itself and the second argument receives the one on
  // the segment. The closest pair lies on the y axis, at (0, 1) and (0, 4).
  const ZcGePoint2d onArc = a.closestPointTo(seg, onSeg);
  EXPECT_TRUE(onArc.isEqualTo(P2(0, 1), ZcGeTol()));
  EXPECT_TRUE(onSeg.isEqualTo(P2(0, 4), ZcGeTol()));
  EXPECT_NEAR(a.distanceTo(seg), 3.0, 1e-9);
}

TEST(CircArc3d, ConstructionConventionsAndPlane) {
  // The three points lie in the tilted plane x + z = 1.
  const P3 s(1, 0, 0), m(0, 1, 1), e(-1, 0, 2);
  ZcGe::ErrorCondition err;
  ZcGeCircArc3d a;
  a.set(s, m, e, err);
  ASSERT_EQ(err, ZcGe::kOk);
  EXPECT_TRUE(a.startPoint().isEqualTo(s, ZcGeTol()));
  EXPECT_TRUE(a.endPoint().isEqualTo(e, ZcGeTol()));
  // The three-point form measures angles from its first point, so the start angle is exactly 0.
  EXPECT_EQ(a.startAng(), 0.0);
  ZcGeTol loose;
  loose.setEqualPoint(1e-9);
  EXPECT_TRUE(a.isOn(m, loose));
  ZcGePlane pl;
  a.getPlane(pl);
  EXPECT_TRUE(pl.isOn(s) && pl.isOn(m) && pl.isOn(e));
  EXPECT_TRUE(a.normal().isParallelTo((m - s).crossProduct(e - s)));
  ZcGeCircArc3d keep;
  keep.set(P3(0, 0, 0), P3(1, 1, 1), P3(2, 2, 2), err);
  EXPECT_EQ(err, ZcGe::kLinearlyDependentArg1Arg2Arg3);
  // Full circle: reference from the normal's perpendicular.
  const ZcGeCircArc3d c(P3(0, 0, 0), V3(0, 0, 1), 2);
  EXPECT_TRUE(c.refVec().isEqualTo(V3(1, 0, 0)));
  EXPECT_TRUE(c.evalPoint(std::numbers::pi / 2).isEqualTo(P3(0, 2, 0)));
  // Normal -Z turns clockwise seen from above.
  const ZcGeCircArc3d cw(P3(0, 0, 0), V3(0, 0, -1), V3(1, 0, 0), 2, 0, std::numbers::pi / 2);
  EXPECT_TRUE(cw.endPoint().isEqualTo(P3(0, -2, 0)));
  EXPECT_NEAR(cw.length(), std::numbers::pi, 1e-14);
}

TEST(CircArc3d, BoundBlockMatchesDenseSampling) {
  const ZcGeCircArc3d a(P3(1, 2, 3), V3(1, 1, 1), V3(1, -1, 0), 4, 0.3, 4.0);
  const ZcGeBoundBlock3d bb = a.boundBlock();
  // The bounds start inside out, so the first sample replaces them all.
  P3 mn(1e9, 1e9, 1e9), mx(-1e9, -1e9, -1e9);
  for (int i = 0; i <= 20000; ++i) {
    // The samples are 1.85e-4 radians apart, so on radius 4 the nearest one misses an extreme by
    // less than 2e-8, well within the 1e-6 allowed below.
    const P3 p = a.evalPoint(0.3 + 3.7 * i / 20000);
    for (unsigned k = 0; k < 3; ++k) {
      mn[k] = std::min(mn[k], p[k]);
      mx[k] = std::max(mx[k], p[k]);
    }
  }
  for (unsigned k = 0; k < 3; ++k) {
    EXPECT_NEAR(bb.getMinPoint()[k], mn[k], 1e-6);
    EXPECT_NEAR(bb.getMaxPoint()[k], mx[k], 1e-6);
    // Samples can only lie inside the true box, so its lower bound may not exceed theirs by more
    // than rounding, a tighter test than the two above.
    EXPECT_LE(bb.getMinPoint()[k], mn[k] + 1e-12);
  }
}

TEST(CircArc3d, IntersectionsWithLinesAndArcs) {
  const ZcGeCircArc3d c(P3(0, 0, 1), V3(0, 0, 1), 5);
  int n = 0;
  P3 p1, p2;
  // In the plane: two points ordered along the line.
  ASSERT_TRUE(c.intersectWith(ZcGeLine3d(P3(-10, 3, 1), V3(1, 0, 0)), n, p1, p2));
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(p1.isEqualTo(P3(-4, 3, 1), ZcGeTol()));
  EXPECT_TRUE(p2.isEqualTo(P3(4, 3, 1), ZcGeTol()));
  // Crossing the plane on the circle, and off it.
  ASSERT_TRUE(c.intersectWith(ZcGeLine3d(P3(3, 4, 0), V3(0, 0, 1)), n, p1, p2));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo(P3(3, 4, 1)));
  EXPECT_FALSE(c.intersectWith(ZcGeLine3d(P3(1, 1, 0), V3(0, 0, 1)), n, p1, p2));
  // Coplanar arcs with opposite normals still meet at the same points.
  const ZcGeCircArc3d d(P3(8, 0, 1), V3(0, 0, -1), 5);
  ASSERT_TRUE(c.intersectWith(d, n, p1, p2));
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(p1.isEqualTo(P3(4, 3, 1), ZcGeTol()));
  EXPECT_TRUE(c.isOn(p2) && d.isOn(p2));
  // Circles in crossing planes meet on the planes' common line.
  const ZcGeCircArc3d v(P3(0, 0, 3), V3(0, 1, 0), std::sqrt(29.0));
  ASSERT_TRUE(c.intersectWith(v, n, p1, p2));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(c.isOn(p1) && v.isOn(p1) && c.isOn(p2) && v.isOn(p2));
}

TEST(CircArc3d, ProjectedIntersections) {
  const ZcGeCircArc3d c(P3(0, 0, 0), V3(0, 0, 1), 5);
  int n = 0;
  P3 a1, a2, l1, l2;
  // A line high above, seen along Z.
  ASSERT_TRUE(c.projIntersectWith(ZcGeLine3d(P3(-10, 3, 7), V3(1, 0, 1)), V3(0, 0, 1), n, a1, a2, l1, l2));
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(a1.isEqualTo(P3(-4, 3, 0), ZcGeTol()));
  EXPECT_TRUE(l1.isEqualTo(P3(-4, 3, 13), ZcGeTol()));
  EXPECT_TRUE(a2.isEqualTo(P3(4, 3, 0), ZcGeTol()));
  // Seen along its own direction the line shrinks to a point, and the circle is seen edge on, so
  // there is no result.
  EXPECT_FALSE(c.projIntersectWith(ZcGeLine3d(P3(0, 0, 1), V3(1, 0, 0)), V3(1, 0, 0), n, a1, a2, l1, l2));
  // Another circle at another height, seen along Z.
  const ZcGeCircArc3d up(P3(8, 0, 10), V3(0, 0, 1), 5);
  ASSERT_TRUE(c.projIntersectWith(up, V3(0, 0, 1), n, a1, a2, l1, l2));
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(a1.x, 4.0, 1e-9);
  // The order of the two points is left open here, so only the size of y is compared.
  EXPECT_NEAR(std::fabs(a1.y), 3.0, 1e-9);
  EXPECT_NEAR(l1.z, 10.0, 1e-12);
  EXPECT_NEAR(l1.x, a1.x, 1e-9);
  // A tilted circle: its points project onto this circle.
  const ZcGeCircArc3d tilt(P3(4, 0, 3), V3(1, 0, 1), 3);
  ASSERT_TRUE(c.projIntersectWith(tilt, V3(0, 0, 1), n, a1, a2, l1, l2));
  EXPECT_GT(n, 0);
  for (int i = 0; i < n; ++i) {
    const P3 onThis = i == 0 ? a1 : a2, onOther = i == 0 ? l1 : l2;
    EXPECT_TRUE(c.isOn(onThis, ZcGeTol()));
    EXPECT_TRUE(tilt.isOn(onOther, ZcGeTol()));
    EXPECT_NEAR(onThis.x, onOther.x, 1e-9);
    EXPECT_NEAR(onThis.y, onOther.y, 1e-9);
  }
}

TEST(CircArc3d, MeasuresTangentsAndTransforms) {
  ZcGeCircArc3d a(P3(1, 1, 1), V3(0, 1, 0), V3(1, 0, 0), 3, 0, std::numbers::pi / 2);
  EXPECT_NEAR(a.length(), 1.5 * std::numbers::pi, 1e-14);
  // The arc turns from +x towards -z, so a point far out on +z lies a quarter turn before the
  // start. paramOf then has to settle on the same end as closestPointTo.
  EXPECT_TRUE(a.evalPoint(a.paramOf(P3(1, 1, 10))).isEqualTo(a.closestPointTo(P3(1, 1, 10))));
  ZcGeLine3d t;
  ASSERT_TRUE(a.tangent(a.startPoint(), t));
  EXPECT_TRUE(t.direction().isPerpendicularTo(a.startPoint() - a.center()));
  const P3 s = a.startPoint(), e = a.endPoint();
  // Mirroring in the XY plane negates z only, and start and end keep their roles until
  // reverseParam swaps them.
  a.transformBy(ZcGeMatrix3d::mirroring(ZcGePlane::kXYPlane));
  EXPECT_TRUE(a.startPoint().isEqualTo(P3(s.x, s.y, -s.z)));
  EXPECT_TRUE(a.endPoint().isEqualTo(P3(e.x, e.y, -e.z)));
  a.reverseParam();
  EXPECT_TRUE(a.startPoint().isEqualTo(P3(e.x, e.y, -e.z)));
  ZcGePoint3dArray pts;
  ZcGeDoubleArray params;
  a.getSamplePoints(a.startAng(), a.endAng(), 0.01, pts, params);
  for (int i = 0; i < pts.length(); ++i) EXPECT_TRUE(a.isOn(pts[i]));
  // The seen-from-direction closest point of the generic base.
  const ZcGeCircArc3d flat(P3(0, 0, 0), V3(0, 0, 1), 2);
  // Along Z the point (5, 0, 9) is seen at (5, 0), whose nearest point on the radius 2 is (2, 0).
  EXPECT_TRUE(flat.projClosestPointTo(P3(5, 0, 9), V3(0, 0, 1)).isEqualTo(P3(2, 0, 0), ZcGeTol()));
}

// An arc's setInterval keeps the bounds as given, below 0 and beyond 2pi
// included: a parameter names the same point of the circle before and after.
TEST(CircArc3d, SetIntervalKeepsTheAnglesGivenOnTheSameCircle) {
  const P3 c(1, 2, 0);
  const double r = 3;
  // Computes the expected point directly from the angle, independently of the arc code under test.
  auto onCircle = [&](double t) { return P3(c.x + r * std::cos(t), c.y + r * std::sin(t), 0); };
  const double pi = std::numbers::pi;
  struct Case { const char* name; double lo, hi; };
  const Case cases[] = {{"negative start", -pi / 2, pi / 4},
                        {"start beyond 2pi", 2 * pi + 0.5, 2 * pi + 2},
                        {"trim inside", 0.3, 1.1},
                        {"both negative", -3, -1}};
  for (const Case& k : cases) {
    // The arc begins as 0 to pi, so three of the four intervals reach outside its present range
    // and must still be accepted.
    ZcGeCircArc3d arc(c, V3(0, 0, 1), V3(1, 0, 0), r, 0.0, pi);
    // Taken before the change, so the check further down shows that the same parameter still names
    // the same point.
    const P3 before = arc.evalPoint(k.lo);
    ASSERT_TRUE(arc.setInterval(ZcGeInterval(k.lo, k.hi))) << k.name;
    ZcGeInterval iv;
    arc.getInterval(iv);
    EXPECT_EQ(iv.lowerBound(), k.lo) << k.name;
    EXPECT_EQ(iv.upperBound(), k.hi) << k.name;
    EXPECT_TRUE(arc.evalPoint(k.lo).isEqualTo(before)) << k.name;
    EXPECT_TRUE(arc.startPoint().isEqualTo(onCircle(k.lo))) << k.name;
    EXPECT_TRUE(arc.endPoint().isEqualTo(onCircle(k.hi))) << k.name;
    EXPECT_NEAR(arc.length(k.lo, k.hi), r * (k.hi - k.lo), 1e-12) << k.name;
    const double mid = 0.5 * (k.lo + k.hi);
    // paramOf has to answer within the arc's own range, not within 0 to 2pi: for the start beyond
    // 2pi the middle is 2pi + 1.25, and 1.25 would be wrong although it names the same point.
    EXPECT_NEAR(arc.paramOf(onCircle(mid)), mid, 1e-12) << k.name;
    EXPECT_TRUE(arc.isOn(onCircle(mid))) << k.name;
    // The widest sweep here is 3pi/4, so half a radian past the end is off the arc in each case
    // and cannot wrap round to the start.
    EXPECT_FALSE(arc.isOn(onCircle(k.hi + 0.5))) << k.name;
    // The 2D arc does the same.
    ZcGeCircArc2d a2(P2(c.x, c.y), r, 0.0, pi);
    ASSERT_TRUE(a2.setInterval(ZcGeInterval(k.lo, k.hi))) << k.name;
    a2.getInterval(iv);
    EXPECT_EQ(iv.lowerBound(), k.lo) << k.name;
    EXPECT_EQ(iv.upperBound(), k.hi) << k.name;
    EXPECT_NEAR(a2.paramOf(P2(onCircle(mid).x, onCircle(mid).y)), mid, 1e-12) << k.name;
  }
  // setAngles keeps a negative start too.
  ZcGeCircArc3d arc(c, V3(0, 0, 1), V3(1, 0, 0), r, -pi / 2, pi / 2);
  EXPECT_EQ(arc.startAng(), -pi / 2);
  EXPECT_TRUE(arc.startPoint().isEqualTo(onCircle(-pi / 2)));
  EXPECT_TRUE(arc.isOn(onCircle(0.0)));
  // This half circle is centred on angle 0, so pi is the point farthest from it.
  EXPECT_FALSE(arc.isOn(onCircle(pi)));
}
