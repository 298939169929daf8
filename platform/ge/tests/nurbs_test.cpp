// NURBS curves: interpolation of fit points, exact conics, editing that must
// not change the shape, and the curve protocol on splines.
#include <gtest/gtest.h>

#include <ge/EllipArc2d.h>
#include <ge/KnotVector.h>
#include <ge/NurbCurve2d.h>
#include <ge/NurbCurve3d.h>

#include <cmath>
#include <numbers>

namespace {


// Six unevenly spaced points of an open wave, shared by several tests below. Unequal chords
// matter: with equal spacing, a curve parameterised by point index would differ from a
// chord-length one just by a constant factor. The chords are about 3.61, 3.04, 3.20, 3.16 and
// 4.47, so the parameter ends near 17.48.
ZcGePoint2dArray wave() {
  ZcGePoint2dArray p;
  for (const ZcGePoint2d& q : {ZcGePoint2d(0, 0), ZcGePoint2d(2, 3), ZcGePoint2d(5, 3.5), ZcGePoint2d(7, 1),
                               ZcGePoint2d(10, 0), ZcGePoint2d(12, 4)})
    p.append(q);
  return p;
}

// Chord-length parameters of the fit points (an oracle independent of the solver).
std::vector<double> chordParams(const ZcGePoint2dArray& p) {
  // The first point gets parameter 0 and each later one the running sum of distances. For wave()
  // the list begins 0, 3.61, 6.65.
  std::vector<double> u{0.0};
  for (int i = 1; i < p.length(); ++i) u.push_back(u.back() + p[i].distanceTo(p[i - 1]));
  return u;
}

// Compares the curves at equal parameters, 41 of them with both ends included. This is stricter
// than comparing point sets: a curve of the same shape that runs at another speed fails.
void expectSameShape(const ZcGeCurve2d& a, const ZcGeCurve2d& b, double lo, double hi) {
  for (int i = 0; i <= 40; ++i) {
    const double t = lo + (hi - lo) * i / 40.0;
    EXPECT_TRUE(a.evalPoint(t).isEqualTo(b.evalPoint(t), ZcGeTol())) << t;
  }
}

TEST(NurbCurve2d, InterpolationPassesThroughFitPointsWithEndTangents) {
  const ZcGePoint2dArray fit = wave();
  const ZcGeVector2d t0(1, 1), t1(0, 1);
  // The two flags mark the start and end tangents as given.
  ZcGeNurbCurve2d c(fit, t0, t1, true, true);
  EXPECT_EQ(c.degree(), 3);
  EXPECT_TRUE(c.hasFitData());
  EXPECT_EQ(c.numFitPoints(), fit.length());
  const std::vector<double> u = chordParams(fit);
  for (int i = 0; i < fit.length(); ++i)
    EXPECT_TRUE(c.evalPoint(u[i]).isEqualTo(fit[i], ZcGeTol())) << i;
  ZcGeVector2dArray d;
  // Derivatives are stored from the first one on, so d[0] is the first derivative and d[1] would
  // be the second. The point itself is the return value.
  c.evalPoint(u.front(), 1, d);
  // t0 has length sqrt(2), so the direction is compared and not the length.
  EXPECT_TRUE(d[0].isCodirectionalTo(t0, ZcGeTol()));
  c.evalPoint(u.back(), 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(t1, ZcGeTol()));
  // The parameter follows the chord length: the unit end tangent is the derivative.
  EXPECT_NEAR(d[0].length(), 1.0, 1e-12);
}

TEST(NurbCurve2d, UndefinedTangentsGiveNaturalEnds) {
  ZcGeNurbCurve2d c(wave());
  ZcGeInterval iv;
  c.getInterval(iv);
  ZcGeVector2dArray d;
  c.evalPoint(iv.lowerBound(), 2, d);
  // Without end tangents the spline takes zero second derivative at both ends, the natural end
  // condition. The second derivative is d[1].
  EXPECT_LT(d[1].length(), 1e-9);
  c.evalPoint(iv.upperBound(), 2, d);
  EXPECT_LT(d[1].length(), 1e-9);
  // Two points and no tangents: the straight segment.
  ZcGePoint2dArray two;
  two.append(ZcGePoint2d(1, 1));
  two.append(ZcGePoint2d(4, 5));
  ZcGeNurbCurve2d line(two);
  // The points differ by (3, 4), so the length is 5. As the parameter is chord length, 2.5 is the
  // midpoint (2.5, 3).
  EXPECT_NEAR(line.length(), 5.0, 1e-12);
  EXPECT_TRUE(line.evalPoint(2.5).isEqualTo({2.5, 3}, ZcGeTol()));
}

TEST(NurbCurve2d, ClosedFitPointsJoinSmoothly) {
  ZcGePoint2dArray ring;
  // Nine points at 45 degree steps on a circle of radius 3. The last repeats the first up to
  // rounding, so the curve has to recognise closure within a tolerance.
  for (int i = 0; i <= 8; ++i) ring.append(ZcGePoint2d(std::cos(i * std::numbers::pi / 4), std::sin(i * std::numbers::pi / 4)) * 3.0);
  ZcGeNurbCurve2d c(ring);
  EXPECT_TRUE(c.isClosed());
  ZcGeInterval iv;
  c.getInterval(iv);
  ZcGeVector2dArray a, b;
  c.evalPoint(iv.lowerBound(), 1, a);
  c.evalPoint(iv.upperBound(), 1, b);
  // Both ends share one point, so equal tangent directions there mean that the ring has no corner
  // at its joint.
  EXPECT_TRUE(a[0].isCodirectionalTo(b[0], ZcGeTol()));
  // A cubic through 8 points of a circle stays close to it.
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(c.evalPoint(iv.lowerBound() + iv.length() * i / 100).distanceTo({0, 0}), 3.0, 0.02);
}

TEST(NurbCurve2d, EditingFitPointsRefitsAndDefinitionEditsDropFitData) {
  ZcGeNurbCurve2d c(wave());
  // Moving a fit point recomputes the whole interpolation, so the curve must then pass through (5,
  // -2) instead of (5, 3.5).
  ASSERT_TRUE(c.setFitPointAt(2, ZcGePoint2d(5, -2)));
  ZcGePoint2dArray fit;
  ZcGeTol tol;
  bool tangents = true;
  ZcGeVector2d s, e;
  ASSERT_TRUE(c.getFitData(fit, tol, tangents, s, e));
  // The curve was built without tangents, and the refit must not invent any.
  EXPECT_FALSE(tangents);
  EXPECT_TRUE(fit[2].isEqualTo({5, -2}));
  EXPECT_NEAR(c.distanceTo(ZcGePoint2d(5, -2)), 0.0, 1e-9);
  EXPECT_FALSE(c.setFitPointAt(99, ZcGePoint2d()));
  // A control point edit breaks the link between the curve and its fit points. The fit data has to
  // go, since a later refit from it would silently undo the edit.
  c.setControlPointAt(1, ZcGePoint2d(0, 10));
  EXPECT_FALSE(c.hasFitData());
  EXPECT_EQ(c.numFitPoints(), 0);
  // With the fit data gone even index 0 is out of range, so the call is refused.
  EXPECT_FALSE(c.setFitPointAt(0, ZcGePoint2d()));
}

TEST(NurbCurve2d, ExactArcFromEllipse) {
  const ZcGeEllipArc2d circle(ZcGePoint2d(1, 1), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 4.0, 4.0, 0.2, 2.9);
  ZcGeNurbCurve2d c(circle);
  // A polynomial curve cannot follow a circular arc exactly. A quadratic with weights can, hence
  // degree 2 and rational.
  EXPECT_TRUE(c.isRational());
  EXPECT_EQ(c.degree(), 2);
  ZcGeInterval iv;
  c.getInterval(iv);
  // The spline takes over the start and end angles of the arc as its parameter range. Between the
  // ends the test checks distance from the centre, not position at a given angle.
  EXPECT_DOUBLE_EQ(iv.lowerBound(), 0.2);
  EXPECT_DOUBLE_EQ(iv.upperBound(), 2.9);
  for (int i = 0; i <= 50; ++i)
    EXPECT_NEAR(c.evalPoint(0.2 + 2.7 * i / 50).distanceTo({1, 1}), 4.0, 1e-12);
  // Arc length is radius times sweep: 4 * (2.9 - 0.2) = 10.8.
  EXPECT_NEAR(c.length(), 4.0 * 2.7, 1e-9);
  EXPECT_TRUE(c.evalPoint(2.9).isEqualTo(circle.endPoint(), ZcGeTol()));
  // A true ellipse: every point satisfies the ellipse equation.
  const ZcGeEllipArc2d ell(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), ZcGeVector2d(0, 1), 5.0, 2.0);
  ZcGeNurbCurve2d e(ell);
  e.getInterval(iv);
  for (int i = 0; i <= 60; ++i) {
    const ZcGePoint2d p = e.evalPoint(iv.lowerBound() + iv.length() * i / 60);
    // With half axes 5 and 2 the equation is x^2 / 25 + y^2 / 4 = 1. It holds wherever the
    // parameter places the point, so no assumption about the parameterisation is needed.
    EXPECT_NEAR(p.x * p.x / 25 + p.y * p.y / 4, 1.0, 1e-12);
  }
  EXPECT_NEAR(e.length(), ell.length(), 1e-8);
}

TEST(NurbCurve2d, KnotInsertionDegreeElevationTrimAndReverseKeepTheShape) {
  const ZcGeNurbCurve2d orig(wave(), ZcGeVector2d(1, 0), ZcGeVector2d(1, 0));
  ZcGeInterval iv;
  orig.getInterval(iv);
  const double a = iv.lowerBound(), b = iv.upperBound();
  ZcGeNurbCurve2d k(orig);
  ASSERT_TRUE(k.insertKnot(0.37 * b));
  // Inserting the same value again raises the multiplicity of that knot to 2, which a cubic
  // allows. Each insertion adds one control point, hence the + 2 below.
  ASSERT_TRUE(k.insertKnot(0.37 * b));
  EXPECT_EQ(k.numControlPoints(), orig.numControlPoints() + 2);
  expectSameShape(orig, k, a, b);
  // A knot outside the parameter range would extend the curve, so it is refused.
  EXPECT_FALSE(k.insertKnot(b + 1.0));
  ZcGeNurbCurve2d el(orig);
  el.elevateDegree(2);
  EXPECT_EQ(el.degree(), 5);
  expectSameShape(orig, el, a, b);
  ZcGeNurbCurve2d tr(orig);
  // Trimming keeps the original parameter values instead of restarting at 0, which is why the
  // trimmed curve can be compared with the original at equal parameters.
  ASSERT_TRUE(tr.hardTrimByParams(0.2 * b, 0.7 * b));
  tr.getInterval(iv);
  EXPECT_DOUBLE_EQ(iv.lowerBound(), 0.2 * b);
  EXPECT_DOUBLE_EQ(iv.upperBound(), 0.7 * b);
  expectSameShape(orig, tr, 0.2 * b, 0.7 * b);
  ZcGeNurbCurve2d rv(orig);
  rv.reverseParam();
  for (int i = 0; i <= 20; ++i) {
    const double t = a + (b - a) * i / 20;
    // Reversal keeps the interval [a, b] and runs through it backwards, so the point at t moves to
    // a + b - t. The start, for example, is found at b.
    EXPECT_TRUE(rv.evalPoint(a + b - t).isEqualTo(orig.evalPoint(t), ZcGeTol()));
  }
}

// Degree elevation keeps the curve point for point, and gives one Bezier piece
// per knot interval: degree x pieces + 1 control points, clamped at both ends.
TEST(NurbCurve3d, DegreeElevationKeepsEveryPointOfClampedUnclampedAndRationalCurves) {
  struct Case {
    const char* name;
    int degree;
    std::vector<double> knots;
    std::vector<double> weights;  // empty: polynomial
    // The number of non-empty knot spans inside the parameter range. A repeated knot adds none: 0,
    // 1, 1, 3, 4 gives three.
    int pieces;
  };
  // The cases cover simple and repeated knots, weights, degree 1 and unclamped ends. For the
  // unclamped cubic with knots 0 to 9 the curve lives on [3, 6], which leaves three pieces.
  const std::vector<Case> cases = {
      {"cubic, simple knots", 3, {0, 0, 0, 0, 1, 2.5, 3, 4, 4, 4, 4}, {}, 4},
      {"cubic, a double knot", 3, {0, 0, 0, 0, 1, 1, 3, 4, 4, 4, 4}, {}, 3},
      {"quadratic, rational", 2, {0, 0, 0, 1, 2, 2.5, 3, 3, 3}, {1, 0.5, 2, 1, 0.7, 1}, 4},
      {"cubic, uniform unclamped", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 3},
      {"line string", 1, {0, 0, 1, 2, 3, 4, 5, 5}, {}, 5},
      {"quadratic, unclamped rational", 2, {-1, 0, 0.5, 2, 3, 4, 5, 6, 7}, {2, 1, 1, 0.3, 1, 1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A spline has as many control points as knots minus degree minus 1. The first case has 11 - 3
    // - 1 = 7.
    const int count = static_cast<int>(c.knots.size()) - c.degree - 1;
    ZcGePoint3dArray cp;
    for (int i = 0; i < count; ++i)
      cp.append(ZcGePoint3d(3.0 * i, 5.0 * std::sin(1.3 * i), 0.5 * i * i - 2.0));
    ZcGeDoubleArray kv, wv;
    for (double k : c.knots) kv.append(k);
    for (double w : c.weights) wv.append(w);
    const ZcGeNurbCurve3d orig = c.weights.empty() ? ZcGeNurbCurve3d(c.degree, ZcGeKnotVector(kv), cp)
                                                   : ZcGeNurbCurve3d(c.degree, ZcGeKnotVector(kv), cp, wv);
    ZcGeInterval iv;
    // The range is asked from the curve and not read off the knot list, because an unclamped curve
    // does not reach its outer knots.
    orig.getInterval(iv);
    const double a = iv.lowerBound(), b = iv.upperBound();
    for (int plus : {1, 2}) {
      ZcGeNurbCurve3d el(orig);
      el.elevateDegree(plus);
      ASSERT_EQ(el.degree(), c.degree + plus);
      // For the first case raised by one this is 4 * 4 + 1 = 17. The double knot case has three
      // pieces and gives 13.
      EXPECT_EQ(el.numControlPoints(), el.degree() * c.pieces + 1);
      // On a clamped curve the first and last control points lie on the curve. This must also hold
      // when the original was unclamped, so elevation has to clamp the ends.
      EXPECT_LT(el.controlPointAt(0).distanceTo(orig.evalPoint(a)), 1e-12);
      EXPECT_LT(el.controlPointAt(el.numControlPoints() - 1).distanceTo(orig.evalPoint(b)), 1e-12);
      for (int i = 0; i <= 200; ++i) {
        const double t = a + (b - a) * i / 200.0;
        EXPECT_LT(el.evalPoint(t).distanceTo(orig.evalPoint(t)), 1e-11) << plus << " at " << t;
      }
    }
  }
  // A periodic curve (stored unclamped) elevates to the same closed shape.
  ZcGeKnotVector k;
  // For the periodic constructor the knots cover one period: five knots and four control points
  // for a period of 4.
  for (int i = 0; i <= 4; ++i) k.append(i);
  ZcGePoint2dArray cp;
  for (const ZcGePoint2d& p : {ZcGePoint2d(1, 0), ZcGePoint2d(0, 1), ZcGePoint2d(-1, 0), ZcGePoint2d(0, -1)}) cp.append(p);
  const ZcGeNurbCurve2d ring(3, k, cp, true);
  ZcGeNurbCurve2d el(ring);
  el.elevateDegree(1);
  EXPECT_EQ(el.degree(), 4);
  expectSameShape(ring, el, 0.0, 4.0);
}

// Raising by several degrees at once gives, to the last bit, the curve that
// raising by one degree at a time gives: the same knots, control points and
// weights, for a long polynomial fit and for a rational curve.
TEST(NurbCurve3d, DegreeElevationBySeveralDegreesMatchesOneAtATime) {
  ZcGePoint3dArray fit;
  // Four hundred points make a curve with many spans, so small differences in the arithmetic have
  // room to add up.
  for (int i = 0; i < 400; ++i) fit.append(ZcGePoint3d(i, 3.0 * std::sin(i / 40.0), 0.0));
  ZcGeDoubleArray kv, wv;
  // Ten knots at degree 2 need 10 - 2 - 1 = 7 control points. The knot 2.0 is doubled, so a
  // repeated interior knot is covered too.
  for (double k : {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 3.5, 4.0, 4.0, 4.0}) kv.append(k);
  ZcGePoint3dArray cp;
  for (int i = 0; i < 7; ++i) {
    cp.append(ZcGePoint3d(2.0 * i, std::cos(1.7 * i), 0.3 * i));
    wv.append(0.5 + 0.25 * (i % 3));
  }
  const std::vector<ZcGeNurbCurve3d> curves = {ZcGeNurbCurve3d(fit), ZcGeNurbCurve3d(2, ZcGeKnotVector(kv), cp, wv)};
  for (const ZcGeNurbCurve3d& orig : curves) {
    SCOPED_TRACE(orig.isRational() ? "rational" : "fit");
    ZcGeNurbCurve3d once(orig), stepwise(orig);
    once.elevateDegree(3);
    for (int i = 0; i < 3; ++i) stepwise.elevateDegree(1);
    ASSERT_EQ(once.degree(), orig.degree() + 3);
    // The counts are asserted first because the loops below use one index for both curves.
    ASSERT_EQ(once.numControlPoints(), stepwise.numControlPoints());
    ASSERT_EQ(once.numKnots(), stepwise.numKnots());
    // The comparison is exact and has no tolerance. An elevation in one step that rounds
    // differently from three single steps fails here, even if both curves look the same.
    for (int i = 0; i < once.numKnots(); ++i) EXPECT_EQ(once.knotAt(i), stepwise.knotAt(i)) << i;
    for (int i = 0; i < once.numControlPoints(); ++i) {
      const ZcGePoint3d a = once.controlPointAt(i), b = stepwise.controlPointAt(i);
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << i;
      EXPECT_EQ(once.weightAt(i), stepwise.weightAt(i)) << i;
    }
  }
  // Beyond degree 25 nothing is raised further.
  ZcGeNurbCurve3d high(curves[1]);
  // The curve starts at degree 2, so 40 more would give 42. The raise stops at 25 and must still
  // leave a valid curve of the same shape.
  high.elevateDegree(40);
  EXPECT_EQ(high.degree(), 25);
  EXPECT_LT(high.evalPoint(2.7).distanceTo(curves[1].evalPoint(2.7)), 1e-9);
}

TEST(NurbCurve2d, LengthClosestPointAndBoundsAgreeWithSecondMethods) {
  const ZcGeNurbCurve2d c(wave(), ZcGeVector2d(0, 1), ZcGeVector2d(1, -1));
  ZcGeInterval iv;
  c.getInterval(iv);
  // Length: quadrature against a fine chord sum.
  double chords = 0.0;
  // A chord sum approaches the true length from below, with an error that shrinks with the square
  // of the step. With 20000 steps it is fine enough for the 1e-6 comparison.
  const int n = 20000;
  ZcGePoint2d prev = c.evalPoint(iv.lowerBound());
  double minX = prev.x, maxX = prev.x, minY = prev.y, maxY = prev.y;
  for (int i = 1; i <= n; ++i) {
    const ZcGePoint2d p = c.evalPoint(iv.lowerBound() + iv.length() * i / n);
    chords += p.distanceTo(prev);
    prev = p;
    minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
  }
  EXPECT_NEAR(c.length(), chords, 1e-6);
  // Bounds: tight against the dense samples.
  const ZcGeBoundBlock2d box = c.boundBlock();
  // Samples lie on the curve, so a correct box contains them. Being within 1e-6 shows that it
  // follows the curve itself and not the control points, whose box is usually larger.
  EXPECT_NEAR(box.getMinPoint().x, minX, 1e-6);
  EXPECT_NEAR(box.getMaxPoint().y, maxY, 1e-6);
  EXPECT_NEAR(box.getMinPoint().y, minY, 1e-6);
  EXPECT_NEAR(box.getMaxPoint().x, maxX, 1e-6);
  // Closest points: feet of perpendiculars, and no sample is closer.
  for (const ZcGePoint2d& q : {ZcGePoint2d(3, 0), ZcGePoint2d(6, 6), ZcGePoint2d(11, 1), ZcGePoint2d(-3, 2)}) {
    // paramOf gives the parameter of the curve point nearest to q, which need not lie on the
    // curve.
    const double t = c.paramOf(q);
    ZcGeVector2dArray d;
    const ZcGePoint2d p = c.evalPoint(t, 1, d);
    double best = 1e300;
    // The best sample can be no closer than the true nearest point, so the result must be at least
    // as close, apart from rounding.
    for (int i = 0; i <= 5000; ++i) best = std::min(best, c.evalPoint(iv.lowerBound() + iv.length() * i / 5000).distanceTo(q));
    EXPECT_LE(p.distanceTo(q), best + 1e-12);
    // At an end of the curve the nearest point need not be the foot of a perpendicular, so the
    // right angle is required just for interior results.
    const bool atEnd = std::fabs(t - iv.lowerBound()) < 1e-12 || std::fabs(t - iv.upperBound()) < 1e-12;
    if (!atEnd) {
      // The tangent is normalised, so the product is a distance along the curve direction and the
      // tolerance does not depend on the curve's speed.
      EXPECT_NEAR((q - p).dotProduct(d[0].normal()), 0.0, 1e-9);
    }
  }
}

TEST(NurbCurve2d, SamplingKeepsChordsWithinTheDeviationAndClosestMatchesBruteForce) {
  ZcGePoint2dArray fit;
  for (int i = 0; i < 40; ++i) fit.append(ZcGePoint2d(i * 0.5, std::sin(i * 0.9) * 2.0 + 0.1 * i));
  const ZcGeNurbCurve2d c(fit);
  ZcGeInterval iv;
  c.getInterval(iv);
  ZcGePoint2dArray pts;
  ZcGeDoubleArray prm;
  const double eps = 1e-3;
  // Points and parameters are filled in parallel: pts[i] belongs to prm[i]. The deviation eps
  // limits how far the curve may stray from a chord.
  c.getSamplePoints(iv.lowerBound(), iv.upperBound(), eps, pts, prm);
  ASSERT_EQ(pts.length(), prm.length());
  EXPECT_DOUBLE_EQ(prm.first(), iv.lowerBound());
  EXPECT_DOUBLE_EQ(prm.last(), iv.upperBound());
  for (int i = 0; i + 1 < prm.length(); ++i) {
    // Parameters must strictly increase. Equal neighbours could give a chord of length zero, by
    // which the deviation below is divided.
    ASSERT_LT(prm[i], prm[i + 1]);
    const ZcGeVector2d chord = pts[i + 1] - pts[i];
    // Seven points inside each chord are probed, since the curve may bulge anywhere between two
    // samples and not just in the middle.
    for (int k = 1; k < 8; ++k) {
      const ZcGePoint2d q = c.evalPoint(prm[i] + (prm[i + 1] - prm[i]) * k / 8.0);
      // The cross product divided by the chord length is the distance of q from the line through
      // the chord.
      const double off = std::fabs(chord.crossProduct(q - pts[i])) / chord.length();
      EXPECT_LE(off, 1.5 * eps);
    }
  }
  // Closest points skip spans that cannot hold the answer; compare with a
  // dense brute force over the whole curve.
  for (const ZcGePoint2d& q : {ZcGePoint2d(5, 10), ZcGePoint2d(10, -3), ZcGePoint2d(-4, 0), ZcGePoint2d(19, 5), ZcGePoint2d(7.3, 0.9)}) {
    double best = 1e300;
    for (int i = 0; i <= 40000; ++i) best = std::min(best, c.evalPoint(iv.lowerBound() + iv.length() * i / 40000).distanceTo(q));
    EXPECT_LE(c.closestPointTo(q).distanceTo(q), best + 1e-12);
    // The lower limit catches a result that is not on the curve, which could seem closer than any
    // real point. The slack of 1e-4 covers the gaps between samples.
    EXPECT_GE(c.closestPointTo(q).distanceTo(q), best - 1e-4);
  }
}

TEST(NurbCurve2d, DefinitionDataAndBadInput) {
  ZcGeKnotVector k;
  // Seven knots at degree 2 match the four control points: 7 - 2 - 1 = 4.
  for (double v : {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0}) k.append(v);
  ZcGePoint2dArray cp;
  for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(1, 2), ZcGePoint2d(3, 2), ZcGePoint2d(4, 0)}) cp.append(p);
  ZcGeNurbCurve2d c(2, k, cp);
  EXPECT_EQ(c.numControlPoints(), 4);
  EXPECT_EQ(c.numKnots(), 7);
  EXPECT_FALSE(c.isRational());
  // A curve without weights reports 1 for each, the value at which the rational formula turns into
  // the polynomial one.
  EXPECT_DOUBLE_EQ(c.weightAt(2), 1.0);
  EXPECT_TRUE(c.startPoint().isEqualTo({0, 0}));
  EXPECT_TRUE(c.endPoint().isEqualTo({4, 0}));
  // Index 3 is the single knot 1.0. Continuity is the degree minus the multiplicity: 2 - 1 = 1.
  EXPECT_EQ(c.continuityAtKnot(3), 1);
  // Setting a weight other than 1 on a polynomial curve makes it rational.
  c.setWeightAt(1, 3.0);
  EXPECT_TRUE(c.isRational());
  EXPECT_DOUBLE_EQ(c.weightAt(1), 3.0);
  c.setWeightAt(1, -1.0);  // refused
  EXPECT_DOUBLE_EQ(c.weightAt(1), 3.0);
  // Wrong knot count, degree too high, non-positive weights: the curve stays the default.
  ZcGeKnotVector shortK;
  shortK.append(0.0);
  shortK.append(1.0);
  // Four control points at degree 3 need eight knots, but there are two. The input is rejected as
  // a whole, and the default curve with its two control points remains.
  ZcGeNurbCurve2d bad(3, shortK, cp);
  EXPECT_EQ(bad.numControlPoints(), 2);
  ZcGeDoubleArray w;
  // The single zero weight is enough to reject the definition.
  for (double v : {1.0, 0.0, 1.0, 1.0}) w.append(v);
  ZcGeNurbCurve2d bad2(2, k, cp, w);
  EXPECT_FALSE(bad2.isRational());
  // One distinct fit point: a curve of length zero, never NaN.
  ZcGePoint2dArray same;
  same.append(ZcGePoint2d(2, 2));
  same.append(ZcGePoint2d(2, 2));
  // Both points coincide, so the chord length is zero and a division by it would give NaN.
  // Evaluation must return the point itself.
  ZcGeNurbCurve2d dot(same);
  EXPECT_DOUBLE_EQ(dot.length(), 0.0);
  EXPECT_TRUE(dot.evalPoint(0.5).isEqualTo({2, 2}));
}

TEST(NurbCurve2d, PeriodicCurveAndCorners) {
  ZcGeKnotVector k;
  for (int i = 0; i <= 4; ++i) k.append(i);
  ZcGePoint2dArray cp;
  for (const ZcGePoint2d& p : {ZcGePoint2d(1, 0), ZcGePoint2d(0, 1), ZcGePoint2d(-1, 0), ZcGePoint2d(0, -1)}) cp.append(p);
  ZcGeNurbCurve2d c(3, k, cp, true);
  EXPECT_TRUE(c.isPeriodicSpline());
  double period = 0.0;
  EXPECT_TRUE(c.isPeriodic(period));
  EXPECT_DOUBLE_EQ(period, 4.0);
  EXPECT_TRUE(c.isClosed());
  // The parameter wraps with period 4, so 4.3 means 0.3.
  EXPECT_TRUE(c.evalPoint(0.3).isEqualTo(c.evalPoint(4.3)));
  ZcGeVector2dArray a, b;
  c.evalPoint(0.0, 2, a);
  // A cubic with simple knots is twice continuously differentiable. In the periodic form this
  // holds across the joint too, so two derivatives are compared.
  c.evalPoint(4.0, 2, b);
  EXPECT_TRUE(a[0].isEqualTo(b[0], ZcGeTol()));
  EXPECT_TRUE(a[1].isEqualTo(b[1], ZcGeTol()));
  // A degree-1 spline has a corner at its middle knot.
  ZcGeKnotVector k1;
  // Five knots at degree 1 give three control points, a polyline with its corner (1, 0) at
  // parameter 1.
  for (double v : {0.0, 0.0, 1.0, 2.0, 2.0}) k1.append(v);
  ZcGePoint2dArray cp1;
  for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(1, 0), ZcGePoint2d(1, 1)}) cp1.append(p);
  ZcGeNurbCurve2d corner(1, k1, cp1);
  ZcGeDoubleArray params;
  EXPECT_TRUE(corner.getParamsOfC1Discontinuity(params));
  ASSERT_EQ(params.length(), 1);
  EXPECT_DOUBLE_EQ(params[0], 1.0);
}

TEST(NurbCurve3d, InterpolatesAHelix) {
  ZcGePoint3dArray fit;
  // The radius is 2, and each step turns by 0.5 radians and rises by 0.3. Twelve steps make 6
  // radians, a little less than a full turn.
  for (int i = 0; i <= 12; ++i) fit.append(ZcGePoint3d(2 * std::cos(i * 0.5), 2 * std::sin(i * 0.5), 0.3 * i));
  // Just the start tangent is marked as given. The zero vector for the end goes with the flag
  // false and must not be taken as a direction.
  ZcGeNurbCurve3d c(fit, ZcGeVector3d(0, 1, 0.15), ZcGeVector3d(), true, false);
  for (int i = 0; i < fit.length(); ++i) EXPECT_NEAR(c.distanceTo(fit[i]), 0.0, 1e-9) << i;
  ZcGeVector3dArray d;
  ZcGeInterval iv;
  c.getInterval(iv);
  c.evalPoint(iv.lowerBound(), 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(ZcGeVector3d(0, 1, 0.15), ZcGeTol()));
  // The helix's own length (one turn ~ 2*pi*sqrt(4 + (0.3/0.5)^2)/...) as a loose second method.
  const double helix = 6.0 * std::sqrt(4.0 + 0.36);
  EXPECT_NEAR(c.length(), helix, 0.02 * helix);
  ZcGeKnotVector knots = c.knots();
  // Degree plus one equal knots clamp a cubic at its start, so that it begins at the first fit
  // point.
  EXPECT_EQ(knots.multiplicityAt(0), 4);
}

// Closed and periodic forms. Oracles: the fit points and their chord
// parameters, the shape before the operation, the chord sum of a fine polygon
// for the length, and the periodic identities C(t) = C(t + period) with equal
// point and derivatives at the two ends of the period.
ZcGePoint3dArray loopOfFitPoints(int which) {
  // Selects one of three closed loops: 0 is four points of the unit circle, 1 an uneven flat
  // outline, and any other value a wavy loop in space. Each list ends with its first point again,
  // which is what makes the fit closed.
  ZcGePoint3dArray p;
  if (which == 0) {
    for (int i = 0; i <= 4; ++i)
      p.append(ZcGePoint3d(std::cos(i * std::numbers::pi / 2), std::sin(i * std::numbers::pi / 2), 0));
  } else if (which == 1) {
    for (const ZcGePoint3d& q : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, -1, 0), ZcGePoint3d(9, 0.5, 0),
                                 ZcGePoint3d(10, 6, 0), ZcGePoint3d(6, 7, 0), ZcGePoint3d(5.5, 3, 0),
                                 ZcGePoint3d(1, 5, 0), ZcGePoint3d(0, 0, 0)})
      p.append(q);
  } else {
    for (int i = 0; i <= 30; ++i) {
      // The remainder makes the last angle exactly 0 instead of 2 * pi, so the last point equals
      // the first without rounding error.
      const double a = 2 * std::numbers::pi * (i % 30) / 30.0;
      // The radius swings between 4 and 6 three times per turn, which gives the loop changing
      // curvature.
      const double r = 5 + std::cos(3 * a);
      p.append(ZcGePoint3d(r * std::cos(a), r * std::sin(a), 0.5 * std::sin(a)));
    }
  }
  return p;
}

// Does for 3D points what chordParams does in 2D. A closed list includes its closing chord, so the
// last value is the period of the fit.
std::vector<double> chordParams3d(const ZcGePoint3dArray& p) {
  std::vector<double> u{0.0};
  for (int i = 1; i < p.length(); ++i) u.push_back(u.back() + p[i].distanceTo(p[i - 1]));
  return u;
}

// Adds 20000 chords over [a, b], as a check on length() that does not use the curve's own
// integration.
double polygonLength3d(const ZcGeNurbCurve3d& c, double a, double b) {
  double sum = 0.0;
  ZcGePoint3d prev = c.evalPoint(a);
  for (int i = 1; i <= 20000; ++i) {
    const ZcGePoint3d q = c.evalPoint(a + (b - a) * i / 20000.0);
    sum += q.distanceTo(prev);
    prev = q;
  }
  return sum;
}

// smoothDerivs is the number of derivatives that must agree at the joint. The ASSERT below leaves
// just this helper when it fails, and the calling test goes on.
void expectPeriodicIdentities(const ZcGeNurbCurve3d& c, int smoothDerivs) {
  double period = 0.0;
  ASSERT_TRUE(c.isPeriodic(period));
  EXPECT_TRUE(c.isPeriodicSpline());
  ZcGeInterval iv;
  c.getInterval(iv);
  EXPECT_NEAR(period, iv.length(), 1e-12 * period);
  const double a = iv.lowerBound(), b = iv.upperBound();
  ZcGeVector3dArray da, db;
  const ZcGePoint3d pa = c.evalPoint(a, smoothDerivs, da), pb = c.evalPoint(b, smoothDerivs, db);
  // Tolerances here are scaled by the period, so that loops of different size are judged alike.
  EXPECT_LT(pa.distanceTo(pb), 1e-10 * period);
  for (int k = 0; k < smoothDerivs; ++k)
    EXPECT_LT((da[k] - db[k]).length(), 1e-8 * (1.0 + da[k].length())) << "derivative " << k + 1;
  for (int i = 0; i < 9; ++i) {
    // The nine parameters run from 5 to 85 percent of the period and stay clear of the joint.
    // There one point belongs to two parameters, and the paramOf check below would be ambiguous.
    const double t = a + period * (0.05 + 0.1 * i);
    EXPECT_LT(c.evalPoint(t + period).distanceTo(c.evalPoint(t)), 1e-9 * period) << t;
    // Going back two periods checks that wrapping handles values below the range and more than one
    // turn.
    EXPECT_LT(c.evalPoint(t - 2 * period).distanceTo(c.evalPoint(t)), 1e-9 * period) << t;
    EXPECT_NEAR(c.paramOf(c.evalPoint(t)), t, 1e-6 * period) << t;
  }
  EXPECT_NEAR(c.length(), polygonLength3d(c, a, b), 1e-6 * period);
}

// A closed fit made periodic passes through its fit points at their chord
// parameters and is smooth across the joint (C2: the cubic's continuity),
// also after the degree was raised, which it keeps.
TEST(NurbCurve3d, PeriodicFitPassesThroughItsPointsAndIsSmoothAcrossTheJoint) {
  for (int which = 0; which < 3; ++which) {
    // Raising by 0 leaves the cubic as it is, and raising by 3 gives degree 6. The refits below
    // have to preserve both.
    for (int plus : {0, 3}) {
      SCOPED_TRACE(::testing::Message() << "loop " << which << " raised by " << plus);
      const ZcGePoint3dArray fit = loopOfFitPoints(which);
      ZcGeNurbCurve3d c(fit);
      c.elevateDegree(plus);
      c.makeClosed();  // already closed: nothing changes
      // The tangents are set so that makePeriodic has something to discard. A periodic fit has no
      // ends, so getFitTangents must report none afterwards.
      c.setFitTangents(ZcGeVector3d(0, 1, 0), ZcGeVector3d(0, 1, 0));
      c.makePeriodic();
      EXPECT_EQ(c.degree(), 3 + plus);
      EXPECT_TRUE(c.hasFitData());
      EXPECT_EQ(c.numFitPoints(), fit.length());
      ZcGeVector3d s, e;
      EXPECT_FALSE(c.getFitTangents(s, e));
      const std::vector<double> u = chordParams3d(fit);
      ZcGeInterval iv;
      c.getInterval(iv);
      EXPECT_DOUBLE_EQ(iv.lowerBound(), 0.0);
      // The period is the full chord length of the loop, including the chord back to the first
      // point.
      EXPECT_NEAR(iv.upperBound(), u.back(), 1e-12 * u.back());
      for (int i = 0; i < fit.length(); ++i) EXPECT_LT(c.evalPoint(u[i]).distanceTo(fit[i]), 1e-10) << i;
      expectPeriodicIdentities(c, 2);
      // Editing a fit point refits periodically.
      ASSERT_TRUE(c.setFitPointAt(1, fit[1] + ZcGeVector3d(0.3, 0.2, 0)));
      // The refit starts from the fit points again, so the raised degree and the periodic form
      // both have to be reapplied.
      EXPECT_EQ(c.degree(), 3 + plus);
      expectPeriodicIdentities(c, 2);
    }
  }
  // The four points of a circle: by symmetry the joint at (1, 0) runs straight up.
  ZcGeNurbCurve3d ring(loopOfFitPoints(0));
  // The ring has equal chords and is symmetric about the X axis, which fixes the tangent at the
  // start without any further calculation.
  ring.makePeriodic();
  ZcGeVector3dArray d;
  ring.evalPoint(0.0, 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(ZcGeVector3d(0, 1, 0), ZcGeTol()));
}

// Without fit data the periodic form is the same curve with a wrapping
// parameter; an open curve does not become periodic.
TEST(NurbCurve3d, MakePeriodicWithoutFitDataKeepsEveryPoint) {
  struct Case {
    const char* name;
    int degree;
    std::vector<double> knots;
    std::vector<double> weights;
  };
  // The third case is unclamped and covers [3, 6], so the conversion must also work when the range
  // does not begin at the first knot.
  const std::vector<Case> cases = {
      {"cubic", 3, {0, 0, 0, 0, 1, 2.5, 3, 4, 4, 4, 4}, {}},
      {"quadratic, rational, double knot", 2, {0, 0, 0, 1, 1, 2.5, 3, 3, 3}, {1, 0.5, 2, 1, 0.7, 1}},
      {"cubic, unclamped", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int count = static_cast<int>(k.knots.size()) - k.degree - 1;
    ZcGeDoubleArray kv, wv;
    for (double v : k.knots) kv.append(v);
    for (double v : k.weights) wv.append(v);
    ZcGePoint3dArray cp;
    for (int i = 0; i < count; ++i) cp.append(ZcGePoint3d(3.0 * i, 5.0 * std::sin(1.3 * i), 0.5 * i * i - 2.0));
    const ZcGeNurbCurve3d open = k.weights.empty() ? ZcGeNurbCurve3d(k.degree, ZcGeKnotVector(kv), cp)
                                                   : ZcGeNurbCurve3d(k.degree, ZcGeKnotVector(kv), cp, wv);
    ZcGeNurbCurve3d stays(open);
    // The ends do not meet, so the request must leave the curve as it was, including its control
    // point count.
    stays.makePeriodic();
    double period = 0.0;
    EXPECT_FALSE(stays.isPeriodic(period));
    EXPECT_EQ(stays.numControlPoints(), open.numControlPoints());
    // Closed by its own straight piece, then periodic: every point stays.
    ZcGeNurbCurve3d closed(open);
    closed.makeClosed();
    ASSERT_TRUE(closed.isClosed());
    ZcGeNurbCurve3d periodic(closed);
    periodic.makePeriodic();
    EXPECT_EQ(periodic.degree(), k.degree);
    ZcGeInterval iv;
    closed.getInterval(iv);
    // Each parameter is checked inside the period and once more one period later. The second check
    // reaches the wrapped part and has the looser tolerance.
    for (int i = 0; i <= 200; ++i) {
      const double t = iv.lowerBound() + iv.length() * i / 200.0;
      EXPECT_LT(periodic.evalPoint(t).distanceTo(closed.evalPoint(t)), 1e-11) << t;
      EXPECT_LT(periodic.evalPoint(t + iv.length()).distanceTo(closed.evalPoint(t)), 1e-9) << t;
    }
    ASSERT_TRUE(periodic.isPeriodic(period));
    EXPECT_NEAR(period, iv.length(), 1e-12);
    EXPECT_NEAR(periodic.length(), closed.length(), 1e-9 * closed.length());
    // Raising the degree keeps the periodic curve where it was.
    ZcGeNurbCurve3d raised(periodic);
    raised.elevateDegree(2);
    EXPECT_EQ(raised.degree(), k.degree + 2);
    EXPECT_TRUE(raised.isPeriodic(period));
    for (int i = 0; i <= 200; ++i) {
      // The factor 1.5 takes t half a period past the end, so wrapping is also tested after the
      // degree has been raised.
      const double t = iv.lowerBound() + 1.5 * iv.length() * i / 200.0;
      EXPECT_LT(raised.evalPoint(t).distanceTo(periodic.evalPoint(t)), 1e-10) << t;
    }
  }
}

// makeClosed: a fit gets its first point again at the end; a curve without
// fit data keeps its points and returns along the chord from its end.
TEST(NurbCurve3d, MakeClosedAppendsTheReturn) {
  ZcGePoint3dArray fit;
  for (const ZcGePoint3d& q : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 1, 0), ZcGePoint3d(7, 5, 1), ZcGePoint3d(3, 8, 0)})
    fit.append(q);
  ZcGeNurbCurve3d c(fit);
  // The degree goes from 3 to 6 before closing, so closing has to refit without falling back to a
  // cubic.
  c.elevateDegree(3);
  ASSERT_FALSE(c.isClosed());
  c.makeClosed();
  EXPECT_TRUE(c.isClosed());
  EXPECT_EQ(c.degree(), 6);
  ASSERT_EQ(c.numFitPoints(), 5);
  ZcGePoint3dArray closedFit(fit);
  // The expected points are the original four plus the first one again, which gives the five
  // counted above and a closing chord in the parameters.
  closedFit.append(fit[0]);
  const std::vector<double> u = chordParams3d(closedFit);
  for (int i = 0; i < closedFit.length(); ++i) EXPECT_LT(c.evalPoint(u[i]).distanceTo(closedFit[i]), 1e-10) << i;
  // Without tangents a closed fit leaves and returns in one direction.
  ZcGeVector3dArray da, db;
  c.evalPoint(0.0, 1, da);
  c.evalPoint(u.back(), 1, db);
  // The start and end of the fit are now the same point, so equal directions mean there is no
  // corner.
  EXPECT_TRUE(da[0].isCodirectionalTo(db[0], ZcGeTol()));

  ZcGeDoubleArray kv;
  for (double v : {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0}) kv.append(v);
  ZcGePoint3dArray cp;
  for (const ZcGePoint3d& q : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 3, 0), ZcGePoint3d(5, 3, 0), ZcGePoint3d(6, 0, 0)})
    cp.append(q);
  // The arch starts at (0, 0, 0) and ends at (6, 0, 0), so the straight way back has length 6.
  const ZcGeNurbCurve3d arch(2, ZcGeKnotVector(kv), cp);
  ZcGeNurbCurve3d shut(arch);
  shut.makeClosed();
  ZcGeInterval iv;
  shut.getInterval(iv);
  // The return piece gets its length as parameter range, so the interval grows from 2 to 2 + 6 =
  // 8.
  EXPECT_DOUBLE_EQ(iv.upperBound(), 2.0 + 6.0);
  EXPECT_TRUE(shut.isClosed());
  for (int i = 0; i <= 100; ++i) {
    const double t = 2.0 * i / 100.0;
    EXPECT_LT(shut.evalPoint(t).distanceTo(arch.evalPoint(t)), 1e-12) << t;
    const ZcGePoint3d back = shut.evalPoint(2.0 + 6.0 * i / 100.0);
    EXPECT_NEAR(back.y, 0.0, 1e-12);
    // The way back runs at unit speed. Halfway, at parameter 5, x has dropped from 6 to 3.
    EXPECT_NEAR(back.x, 6.0 - 6.0 * i / 100.0, 1e-12);
  }
  // A closed curve stays as it is.
  ZcGeNurbCurve3d again(shut);
  // Closing twice must not append a second return piece of length zero.
  again.makeClosed();
  EXPECT_EQ(again.numControlPoints(), shut.numControlPoints());
}

// Refits keep a raised degree: tangents set after the raise give a curve of
// the raised degree through the fit points with those end directions.
TEST(NurbCurve3d, RefitKeepsTheRaisedDegree) {
  const ZcGePoint3dArray fit = loopOfFitPoints(1);
  ZcGeNurbCurve3d c(fit);
  c.elevateDegree(3);
  const ZcGeVector3d t(1, -1, 0);
  // Setting tangents recomputes the curve from the fit points. Without care the result would be
  // the plain cubic, hence the degree check that follows.
  ASSERT_TRUE(c.setFitTangents(t, t));
  EXPECT_EQ(c.degree(), 6);
  const std::vector<double> u = chordParams3d(fit);
  for (int i = 0; i < fit.length(); ++i) EXPECT_LT(c.evalPoint(u[i]).distanceTo(fit[i]), 1e-10) << i;
  ZcGeVector3dArray d;
  c.evalPoint(0.0, 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(t, ZcGeTol()));
  c.evalPoint(u.back(), 1, d);
  EXPECT_TRUE(d[0].isCodirectionalTo(t, ZcGeTol()));
}

TEST(KnotVector, MultiplicitiesIntervalsAndEdits) {
  const double src[] = {0, 0, 0, 1, 2, 2, 3, 3, 3};
  ZcGeKnotVector k(9, src);
  EXPECT_EQ(k.multiplicityAt(0), 3);
  EXPECT_EQ(k.multiplicityAt(2.0), 2);
  // Spans of zero length between repeated knots do not count. This leaves 0 to 1, 1 to 2 and 2 to
  // 3.
  EXPECT_EQ(k.numIntervals(), 3);
  ZcGeDoubleArray d;
  k.getDistinctKnots(d);
  ASSERT_EQ(d.length(), 4);
  EXPECT_DOUBLE_EQ(d[3], 3.0);
  ZcGeInterval iv;
  // The result is the index of the knot that opens the span around 1.5. This is k[3] = 1, the
  // first knot after the three zeros.
  EXPECT_EQ(k.getInterval(3, 1.5, iv), 3);
  EXPECT_DOUBLE_EQ(iv.lowerBound(), 1.0);
  EXPECT_TRUE(k.contains(2.5));
  EXPECT_FALSE(k.contains(3.5));
  k.insert(2.5);
  // The new value is placed in order, behind the pair of twos at indices 4 and 5.
  EXPECT_DOUBLE_EQ(k[6], 2.5);
  k.setRange(0.0, 6.0);
  EXPECT_DOUBLE_EQ(k.endParam(), 6.0);
  // Stretching the range from [0, 3] to [0, 6] doubles each knot, so the 2 at index 4 becomes 4.
  EXPECT_DOUBLE_EQ(k[4], 4.0);
  // Reversal mirrors the spacing and keeps the range. The knots 0, 0, 0, 2, 4, 4, 5, 6, 6, 6
  // become 0, 0, 0, 1, 2, 2, 4, 6, 6, 6, which is still in ascending order.
  k.reverse();
  EXPECT_DOUBLE_EQ(k[0], 0.0);
  EXPECT_DOUBLE_EQ(k[k.length() - 1], 6.0);
  EXPECT_TRUE(k.isValid());
}

}  // namespace
