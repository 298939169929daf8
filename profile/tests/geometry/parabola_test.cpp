// The vertical parabola: construction, evaluation, arc length, measures,
// points off the curve, transformations and degenerate input.
#include "ParabolaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <appearance/KxStNoValue.h>

using namespace kxtest;

namespace {

// Grades are ratios, 0.03 being 3 %, and L is the projected length with its sign: a negative L
// runs towards decreasing stations from the start.
struct Case {
  const char* name;
  ZcGePoint2d start;
  double g1, g2, L;
};

// A crest, a sag, a curve towards decreasing stations and a steep one.
const Case kCurves[] = {
    {"crest", {1000, 100}, 0.03, -0.02, 100},
    {"sag", {250, 40}, -0.04, 0.015, 180},
    {"backwards", {500, 10}, 0.01, 0.05, -120},
    {"steep", {0, 0}, 1.5, -2.0, 30},
};

// Compares each curve with the closed formulas, with a numeric slope and with a second curve
// rebuilt from three of its points, so that an error in one evaluation cannot confirm itself.
TEST(ParabolaTest, EvaluatesEndPointGradeAndTheThreePointsThroughIt) {
  for (const Case& c : kCurves) {
    SCOPED_TRACE(c.name);
    const KxGeParabola p(c.start, c.g1, c.g2, c.L);
    EXPECT_NEAR(p.endPoint().x, c.start.x + c.L, 1e-12);
    // The chord rises with the mean of both grades: for the crest 100 + (0.03 - 0.02) * 100 / 2 =
    // 100.5. The signed length makes the same formula hold backwards, 10 + 0.06 * -120 / 2 = 6.4.
    EXPECT_NEAR(p.endPoint().y, c.start.y + (c.g1 + c.g2) * c.L / 2.0, 1e-12);
    EXPECT_NEAR(p.gradeAtParam(c.L), c.g2, 1e-15);
    EXPECT_NEAR(p.gradeAtParam(0), c.g1, 1e-15);
    // Numeric slope of the elevation agrees with the grade.
    const double t = 0.3 * c.L, h = 1e-4;
    // A central difference is exact for a quadratic, so the tolerance only has to cover rounding
    // in the subtraction. For the crest t is 30 and the grade 0.015.
    EXPECT_NEAR((p.pointAtLengthProj(t + h).y - p.pointAtLengthProj(t - h).y) / (2 * h), p.gradeAtParam(t), 1e-7);
    // Rebuilt through three of its points (decreasing stations for L < 0).
    const KxGeParabola q(p.pointAtLengthProj(0), p.pointAtLengthProj(0.37 * c.L), p.endPoint());
    // The middle point sits at 0.37 of the length, not at half, so a formula that is right only
    // for a centred point would fail here.
    EXPECT_NEAR(q.lengthProj(), c.L, 1e-9);
    EXPECT_NEAR(q.gradeIn(), c.g1, 1e-9);
    EXPECT_NEAR(q.gradeOut(), c.g2, 1e-9);
    for (const double f : {0.0, 0.37, 1.0})
      EXPECT_NEAR(q.pointAtLengthProj(f * c.L).y, p.pointAtLengthProj(f * c.L).y, 1e-9);
  }
}

// The three-point and start-direction constructors fall back to a fixed parabola: start (0, 0),
// grades 0 and 1, length 1. The default has a nonzero length and unequal grades, so it is itself
// an ordinary curve.
TEST(ParabolaTest, DegenerateConstructionGivesTheDefaultParabola) {
  const ZcGePoint2d a(10, 5), b(20, 7), c(30, 4);
  struct Bad {
    const char* name;
    KxGeParabola p;
  } bad[] = {
      {"start station = middle station", KxGeParabola(a, ZcGePoint2d(10, 8), c)},
      {"middle outside", KxGeParabola(a, ZcGePoint2d(40, 8), c)},
      {"middle not a number", KxGeParabola(a, ZcGePoint2d(kNaN, 8), c)},
      {"elevation infinite", KxGeParabola(a, ZcGePoint2d(20, kInf), c)},
      {"direction without station part", KxGeParabola(a, ZcGeVector2d(0, 1), c)},
      {"end at the start's station", KxGeParabola(a, ZcGeVector2d(1, 0.1), ZcGePoint2d(10, 9))},
  };
  // Compared exactly, since the default values are stored and not calculated.
  for (const Bad& x : bad) {
    SCOPED_TRACE(x.name);
    EXPECT_EQ(x.p.basePoint().x, 0.0);
    EXPECT_EQ(x.p.basePoint().y, 0.0);
    EXPECT_EQ(x.p.gradeIn(), 0.0);
    EXPECT_EQ(x.p.gradeOut(), 1.0);
    EXPECT_EQ(x.p.lengthProj(), 1.0);
  }
  // The end-direction set has no fall-back: it stores what its formulas
  // give, also for a direction without a station part or a zero length.
  KxGeParabola p(a, b, c);
  // The end grade is the ratio 1/0 and becomes infinite, while start and length, 30 - 10 = 20, are
  // still stored. Callers of this overload must check the direction themselves.
  p.set(a, c, ZcGeVector2d(0, 1));
  EXPECT_EQ(p.lengthProj(), c.x - a.x);
  EXPECT_TRUE(std::isinf(p.gradeOut()));
  EXPECT_EQ(p.basePoint().x, a.x);
  // Both points lie at station 10, so the length is 0. The start grade that would reach the end, 2
  // * (3 - 5) / 0 - 0, is infinite.
  p.set(a, ZcGePoint2d(10, 3), ZcGeVector2d(1, 0));
  EXPECT_EQ(p.lengthProj(), 0.0);
  EXPECT_EQ(p.gradeOut(), 0.0);
  EXPECT_TRUE(std::isinf(p.gradeIn()));
}

TEST(ParabolaTest, DirectionConstructionsMeetTheirEnds) {
  const ZcGePoint2d s(100, 50), e(160, 52);
  // Only the ratio of the direction counts, 0.08 / 2 = 0.04. The end grade then follows from the
  // end point: 2 * 2 / 60 - 0.04, about 0.0267.
  const KxGeParabola fromStart(s, ZcGeVector2d(2, 0.08), e);
  EXPECT_NEAR(fromStart.gradeIn(), 0.04, 1e-15);
  EXPECT_NEAR(fromStart.endPoint().y, e.y, 1e-12);
  KxGeParabola toEnd;
  // The vector points towards decreasing stations, yet the length stays +60: its ratio 0.01 / -1
  // gives the grade -0.01 and its sense is dropped.
  toEnd.set(s, e, ZcGeVector2d(-1, 0.01));
  EXPECT_NEAR(toEnd.gradeOut(), -0.01, 1e-15);
  EXPECT_NEAR(toEnd.endPoint().x, e.x, 1e-12);
  EXPECT_NEAR(toEnd.endPoint().y, e.y, 1e-12);
}

TEST(ParabolaTest, LengthMatchesQuadratureAndAreaTheCurveToChordIntegral) {
  // A closed length formula that divides by the difference of the grades would be 0/0 for the
  // first of these and lose most of its digits for the second.
  const Case extra[] = {{"equal grades", {0, 0}, 0.02, 0.02, 50}, {"nearly equal", {0, 0}, 0.02, 0.02 + 1e-9, 50}};
  auto check = [](const Case& c) {
    SCOPED_TRACE(c.name);
    const KxGeParabola p(c.start, c.g1, c.g2, c.L);
    EXPECT_NEAR(p.length(), quadratureLength(p), 1e-9 * std::fabs(c.L));
    double s = 0;
    EXPECT_EQ(p.getDistAtParam(c.L / 2, s, 0), 1);
    // The part of a parabola from its start to t is again a parabola, with the grade at t as its
    // end grade, so the partial length can be checked by the same quadrature.
    EXPECT_NEAR(s, quadratureLength(KxGeParabola(c.start, c.g1, p.gradeAtParam(c.L / 2), c.L / 2)),
                1e-9 * std::fabs(c.L));
    // Area between curve and chord by Simpson quadrature of their gap.
    const int n = 2000;
    // Negative for a backwards curve, which makes the sum negative too; hence the absolute value
    // in the comparison below.
    const double h = c.L / n;
    const ZcGePoint2d a = p.basePoint(), b = p.endPoint();
    auto gap = [&](double t) { return std::fabs(p.pointAtLengthProj(t).y - (a.y + (b.y - a.y) * t / c.L)); };
    double sum = gap(0) + gap(c.L);
    // Simpson's weights are 1 at the ends, 4 at odd and 2 at even points, which needs an even n.
    // The gap is quadratic, so the rule is exact but for rounding.
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * gap(i * h);
    EXPECT_NEAR(p.area(), std::fabs(sum * h / 3.0), 1e-9 * c.L * c.L);
    // For the crest 0.05 * 100 * 100 / 12 is about 41.67.
    EXPECT_NEAR(p.area(), std::fabs(c.g2 - c.g1) * c.L * c.L / 12.0, 1e-12 * c.L * c.L);
  };
  for (const Case& c : kCurves) check(c);
  for (const Case& c : extra) check(c);
  // The primitive of sqrt(1 + u^2) is odd (the two halves of a symmetric sag
  // have equal lengths) and its derivative is the integrand (a curve of
  // nearly equal grades u has the length sqrt(1 + u^2)*L).
  EXPECT_NEAR(KxGeParabola(ZcGePoint2d(0, 0), -0.7, 0, 10).length(), KxGeParabola(ZcGePoint2d(0, 0), 0, 0.7, 10).length(),
              1e-12);
  EXPECT_NEAR(KxGeParabola(ZcGePoint2d(0, 0), 0.5 - 1e-6, 0.5 + 1e-6, 1).length(), std::sqrt(1.25), 1e-9);
}

TEST(ParabolaTest, VertexRadiusCurvatureAndCentreOfACrest) {
  const KxGeParabola p(ZcGePoint2d(0, 100), 0.03, -0.02, 100);
  // The length over the change of grade: 100 / 0.05 = 2000.
  EXPECT_DOUBLE_EQ(p.topRadius(), 2000.0);
  const ZcGePoint2d top = p.topPoint();
  // The grade falls by 0.0005 per unit of station, so it reaches zero at 0.03 / 0.0005 = 60.
  EXPECT_NEAR(top.x, 60.0, 1e-12);
  EXPECT_NEAR(p.gradeAtParam(top.x), 0.0, 1e-15);
  EXPECT_NEAR(p.radiusAtParam(60.0), 2000.0, 1e-9);
  EXPECT_GT(p.curvatureAtParam(10.0), 0.0);  // a crest
  EXPECT_LT(KxGeParabola(ZcGePoint2d(0, 0), -0.03, 0.02, 100).curvatureAtParam(10.0), 0.0);
  // Curvature at a parameter before the vertex leads back to it.
  for (const double t : {0.0, 20.0, 59.0}) EXPECT_NEAR(p.paramAtCurvature(p.curvatureAtParam(t)), t, 1e-7);
  // Radii above 2000 occur on both sides of the vertex; at exactly 2000 the two places meet in
  // station 60.
  EXPECT_NEAR(p.paramAtRadius(2000.0), 60.0, 1e-9);
  // The vertex has the smallest radius, so 1999 occurs nowhere on the curve and the answer is the
  // marker 1e20, which is finite and must be compared for by callers.
  EXPECT_EQ(p.paramAtCurvature(1.0 / 1999.0), 1e20);  // sharper than the vertex
  EXPECT_EQ(p.paramAtRadius(0.0), 1e20);
  EXPECT_NEAR(p.paramAtGrade(0.0), 60.0, 1e-12);
  EXPECT_NEAR(p.pointAtGrade(-0.02).x, 100.0, 1e-12);
  // The centre is equidistant from both ends, on both end normals.
  const ZcGePoint2d c = p.center();
  const ZcGeVector2d toStart = p.basePoint() - c, toEnd = p.endPoint() - c;
  // A zero product with the direction at an end puts the centre on the normal there.
  EXPECT_NEAR(toStart.dotProduct(p.startDirection()), 0.0, 1e-9);
  EXPECT_NEAR(toEnd.dotProduct(p.endDirection()), 0.0, 1e-9);
}

TEST(ParabolaTest, StraightAndZeroLengthCurvesGiveStraightLineAnswers) {
  const KxGeParabola straight(ZcGePoint2d(10, 20), 0.05, 0.05, 40);
  const KxGeParabola point(ZcGePoint2d(10, 20), 0.05, -0.02, 0);
  const KxGeParabola empty(ZcGePoint2d(0, 0), 0, 0, 0);  // a PVI without a curve
  // A straight curve has no vertex and no curvature: radii answer with 1e20 and points with
  // kNoValue, not with an infinity from a division by zero.
  EXPECT_EQ(straight.topRadius(), 1e20);
  EXPECT_EQ(straight.radiusAtParam(5), 1e20);
  EXPECT_EQ(straight.topPoint().x, KxSt::kNoValue);
  EXPECT_EQ(straight.center().x, KxSt::kNoValue);
  // Every parameter has this grade, and the start is the one returned.
  EXPECT_EQ(straight.paramAtGrade(0.05), 0.0);
  EXPECT_EQ(straight.paramAtCurvature(0.001), 1e20);
  EXPECT_NEAR(straight.length(), 40 * std::sqrt(1 + 0.05 * 0.05), 1e-12);
  EXPECT_NEAR(straight.pointAtLengthProj(20).y, 21.0, 1e-12);
  ZcGeVector2dArray tangents;
  // No line through a point off a straight curve touches it, so the count is 0 and the array is
  // left empty.
  EXPECT_EQ(straight.tangentAtPoint(ZcGePoint2d(0, 100), tangents), 0);
  EXPECT_EQ(tangents.length(), 0);
  // These have equal grades, zero length or both, so each formula that divides by one of them
  // meets its zero here.
  for (const KxGeParabola& p : {straight, point, empty}) {
    EXPECT_TRUE(finitePoint(p.endPoint()));
    EXPECT_TRUE(finitePoint(p.topPoint()));
    EXPECT_TRUE(std::isfinite(p.topRadius()));
    EXPECT_TRUE(std::isfinite(p.length()));
    EXPECT_TRUE(std::isfinite(p.area()));
    EXPECT_TRUE(finitePoint(p.center()));
    EXPECT_TRUE(std::isfinite(p.gradeAtParam(3)));
    EXPECT_TRUE(std::isfinite(p.curvatureAtParam(3)));
    EXPECT_TRUE(std::isfinite(p.radiusAtParam(3)));
    EXPECT_TRUE(std::isfinite(p.paramAtGrade(0.01)));
    EXPECT_TRUE(std::isfinite(p.paramAtCurvature(0.01)));
    EXPECT_TRUE(finitePoint(p.closestPointTo(ZcGePoint2d(13, 30), 0)));
    EXPECT_TRUE(finitePoint(p.closestPointTo(ZcGePoint2d(13, 30), 1)));
    ZcGePoint2d q;
    // Succeeds on the curves of zero length as well, where the distance 1 lies beyond the end.
    EXPECT_EQ(p.getPointAtDist(1.0, q, 0), 1);
    EXPECT_TRUE(finitePoint(q));
    p.tangentAtPoint(ZcGePoint2d(13, 30), tangents);
    for (int i = 0; i < tangents.length(); ++i) EXPECT_TRUE(std::isfinite(tangents[i].x + tangents[i].y));
  }
  // Zero length: the line of the start grade.
  EXPECT_NEAR(point.pointAtLengthProj(10).y, 20.5, 1e-12);
  EXPECT_EQ(point.length(), 0.0);
  EXPECT_EQ(point.area(), 0.0);
}

TEST(ParabolaTest, ParameterChecksOnBothDirections) {
  const KxGeParabola p(ZcGePoint2d(0, 0), 0.02, -0.01, 100);
  ZcGePoint2d q;
  EXPECT_EQ(p.getPointAtParam(100, q, 0), 1);
  EXPECT_NEAR(q.x, 100, 1e-12);
  // The result only tells whether the parameter is on the curve; a caller that ignores it still
  // gets the point on the extended parabola.
  EXPECT_EQ(p.getPointAtParam(101, q, 0), 0);
  EXPECT_NEAR(q.x, 101, 1e-12);  // written anyway
  EXPECT_EQ(p.getPointAtParam(101, q, 1), 1);
  EXPECT_EQ(p.getPointAtParam(kNaN, q, 1), 0);
  const KxGeParabola back(ZcGePoint2d(0, 0), 0.02, -0.01, -100);
  // The valid parameters run from -100 to 0 here, so the range check has to follow the sign of the
  // length.
  EXPECT_EQ(back.getPointAtParam(-50, q, 0), 1);
  EXPECT_EQ(back.getPointAtParam(50, q, 0), 0);
}

TEST(ParabolaTest, DistancesAlongTheCurveRoundTrip) {
  const KxGeParabola p(ZcGePoint2d(300, 12), 0.04, -0.04, 150);
  const double total = p.length();
  // Includes 0 and the total length, which must count as on the curve.
  for (const double s : {0.0, 10.0, total / 2, 140.0, total}) {
    double t = -7;
    ASSERT_EQ(p.getParamAtDist(s, t, 0), 1);
    double back = 0;
    p.getDistAtParam(t, back, 0);
    EXPECT_NEAR(back, s, 1e-9);
    ZcGePoint2d q;
    EXPECT_EQ(p.getPointAtDist(s, q, 0), 1);
    // The parameter is the station offset from the start, not the distance along the curve.
    EXPECT_NEAR(q.x, 300 + t, 1e-9);
    EXPECT_NEAR(p.gradeAtDist(s), p.gradeAtParam(t), 1e-9);
  }
  // Symmetric curve: half the length is half the projected length.
  ZcGePoint2d half;
  p.getPointAtDist(total / 2, half, 0);
  EXPECT_NEAR(half.x, 375, 1e-9);
  // Outside the curve: the start point; the parameter is not touched.
  for (const double s : {-1.0, total + 1}) {
    ZcGePoint2d q;
    // The two queries differ outside the curve: the point query reports success with the start
    // point, the parameter query returns 0 and leaves t alone.
    EXPECT_EQ(p.getPointAtDist(s, q, 0), 1);
    EXPECT_TRUE(q.isEqualTo(p.basePoint()));
    double t = -7;
    EXPECT_EQ(p.getParamAtDist(s, t, 0), 0);
    EXPECT_EQ(t, -7);
  }
  // Towards decreasing stations every distance answers with the start.
  const KxGeParabola back(ZcGePoint2d(0, 0), 0.04, -0.04, -150);
  // The length carries the sign of the projected length. The distance -20 therefore lies between 0
  // and the end, and still the start is returned.
  EXPECT_LT(back.length(), 0);
  ZcGePoint2d q;
  back.getPointAtDist(-20, q, 0);
  EXPECT_TRUE(q.isEqualTo(back.basePoint()));
  // A curve far longer than the tolerance can resolve still ends.
  const KxGeParabola huge(ZcGePoint2d(0, 0), 0.01, -0.01, 1e9);
  double t = 0;
  EXPECT_EQ(huge.getParamAtDist(huge.length() / 2, t, 0), 1);
  // Doubles near 5e8 are about 6e-8 apart, so a search cannot narrow its interval below that and
  // needs another way to stop.
  EXPECT_NEAR(t, 5e8, 1);
}

TEST(ParabolaTest, PointsOffTheCurve) {
  const KxGeParabola p(ZcGePoint2d(0, 0), 0.05, -0.05, 100);
  const ZcGePoint2d on = p.pointAtLengthProj(30);
  EXPECT_EQ(p.isOn(on, 0, ZcGeContext::gTol), 1);
  EXPECT_EQ(p.isOn(ZcGePoint2d(30, on.y + 0.01), 0, ZcGeContext::gTol), 0);
  // The point lies on the same parabola but 30 beyond the end, so only the extended query accepts
  // it.
  EXPECT_EQ(p.isOn(p.pointAtLengthProj(130), 0, ZcGeContext::gTol), 0);
  EXPECT_EQ(p.isOn(p.pointAtLengthProj(130), 1, ZcGeContext::gTol), 1);
  double t = 0;
  EXPECT_EQ(p.getParamAtPoint(on, t, 0), 1);
  EXPECT_NEAR(t, 30, 1e-9);
  EXPECT_NEAR(p.gradeAtPoint(on), p.gradeAtParam(30), 1e-12);
  ZcGeLine2d line;
  EXPECT_EQ(p.tangentAtPointOn(on, line, ZcGeContext::gTol), 1);
  EXPECT_TRUE(line.isOn(on));
  // Compares the slope and not the vector, so the sense and the length of the line's direction do
  // not matter.
  EXPECT_NEAR(line.direction().y / line.direction().x, p.gradeAtParam(30), 1e-12);
  EXPECT_EQ(p.getParamAtPoint(ZcGePoint2d(kNaN, 0), t, 0), 0);
}

TEST(ParabolaTest, TangentsFromAPointTouchTheCurve) {
  const KxGeParabola p(ZcGePoint2d(0, 0), 0.05, -0.05, 100);  // crest, top at (50, 1.25)
  ZcGeVector2dArray v;
  const ZcGePoint2d above(50, 1.6);
  // The point is 0.35 above the top and the curve drops by 0.0005 * d * d, so the tangents touch
  // at d = sqrt(0.35 / 0.0005), about 26.5 to either side: stations 23.5 and 76.5, both within the
  // curve.
  ASSERT_EQ(p.tangentAtPoint(above, v), 2);
  for (int i = 0; i < 2; ++i) {
    // Off the curve each vector reaches from the point to its touching point, so it must not be
    // normalised before this sum.
    const ZcGePoint2d touch = above + v[i];
    EXPECT_EQ(p.isOn(touch, 0, ZcGeContext::gTol), 1);
    EXPECT_NEAR(v[i].y / v[i].x, p.gradeAtParam(touch.x), 1e-12);
  }
  EXPECT_EQ(p.tangentAtPoint(ZcGePoint2d(50, -3), v), 0);  // concave side
  EXPECT_EQ(v.length(), 0);
  // On the curve the vector to the touching point would be zero; a single unit tangent is returned
  // instead.
  ASSERT_EQ(p.tangentAtPoint(p.pointAtLengthProj(20), v), 1);
  EXPECT_NEAR(v[0].length(), 1.0, 1e-12);
}

TEST(ParabolaTest, SwitchingAndMirroringKeepTheCurve) {
  const KxGeParabola p(ZcGePoint2d(120, 30), 0.03, -0.01, 80);
  KxGeParabola r = p;
  r.switchDirection();
  // The start moves to the old end and the length changes sign. The grades swap places but keep
  // their signs, as a grade is rise per station whichever way the curve is run.
  EXPECT_EQ(r.lengthProj(), -80);
  EXPECT_TRUE(r.basePoint().isEqualTo(p.endPoint()));
  EXPECT_EQ(r.gradeIn(), -0.01);
  EXPECT_EQ(r.gradeOut(), 0.03);
  for (const double t : {0.0, 25.0, 80.0})  // the same points
    EXPECT_NEAR(r.pointAtLengthProj(t - 80).y, p.pointAtLengthProj(t).y, 1e-12);
  r.switchDirection();
  EXPECT_TRUE(r.basePoint().isEqualTo(p.basePoint()));
  EXPECT_EQ(r.gradeIn(), p.gradeIn());
  EXPECT_EQ(r.gradeOut(), p.gradeOut());
  EXPECT_EQ(r.lengthProj(), p.lengthProj());

  KxGeParabola m = p;
  // Reflection in the vertical through station 120 maps stations 120 to 200 onto 40 to 120. The
  // length stays positive, so the old start becomes the new end.
  m.mirrorVert(p.basePoint());
  EXPECT_EQ(m.lengthProj(), 80);
  EXPECT_TRUE(m.endPoint().isEqualTo(p.basePoint(), ZcGeTol()));
  for (const double t : {0.0, 25.0, 80.0}) {
    const ZcGePoint2d a = p.pointAtLengthProj(t);
    // A station x maps to 240 - x: for t = 25 that is 240 - 145 = 95, and with the mirrored start
    // at 40 the parameter is 55.
    EXPECT_NEAR(m.pointAtLengthProj(2 * 120 - a.x - m.basePoint().x).y, a.y, 1e-12);
  }
}

}  // namespace
