// Vertical curves of PVIs against the equations of their geometry: the
// parabola's end points and end grades on the grade lines, the radius of a
// circle and of a parabola from their projected length, the asymmetric
// curve's junction, the measures, the PVI list and its rollbacks.
#include "KxDbProfile.h"
#include "KxRsProfilePVI.h"
#include "KxAgStationText.h"

#include <appearance/KxStFeatureData.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStNoValue.h>
#include <db/testing/RecordTesting.h>
#include <ge/GeArrays.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

constexpr double kPfCurveEps = 1e-9;

// A profile of three PVIs: (0, 100), (200, 100 + 200 g1), (400, that + 200 g2).
std::unique_ptr<KxDbProfile> PfCorner(double g1, double g2) {
  auto p = std::make_unique<KxDbProfile>();
  const double e1 = 100.0 + 200.0 * g1;
  EXPECT_NE(p->pviAppend(0.0, 100.0), nullptr);
  EXPECT_NE(p->pviAppend(200.0, e1), nullptr);
  EXPECT_NE(p->pviAppend(400.0, e1 + 200.0 * g2), nullptr);
  return p;
}

// Distance of a point from the infinite line through a and b.
double PfLineDistance(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& p) {
  const ZcGeVector2d d = b - a;
  return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / d.length();
}

double PfParabolaY(const KxGeParabola& p, double t) {
  return p.basePoint().y + p.gradeIn() * t + (p.gradeOut() - p.gradeIn()) * t * t / (2.0 * p.lengthProj());
}

TEST(VerticalCurve, ParabolaByLengthTouchesBothGradeLines) {
  struct Case {
    double g1, g2, lp;
  };
  for (const Case& c : {Case{0.02, -0.02, 100}, Case{-0.03, 0.01, 150}, Case{0.05, 0.01, 60}}) {
    auto profile = PfCorner(c.g1, c.g2);
    KxRsProfilePVI* v = profile->pviAt(1);
    ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, c.lp, 0), 1);
    const KxGeParabola p = v->curveParabolic();
    EXPECT_NEAR(p.lengthProj(), c.lp, kPfCurveEps);
    EXPECT_NEAR(p.gradeIn(), c.g1, kPfCurveEps);
    EXPECT_NEAR(p.gradeOut(), c.g2, kPfCurveEps);
    // Start on the incoming line, end on the outgoing line, centred on V.
    EXPECT_NEAR(p.basePoint().x, 200.0 - c.lp / 2, 1e-9);
    EXPECT_NEAR(PfLineDistance(profile->pviAt(0)->position(), v->position(), p.basePoint()), 0.0, 1e-9);
    EXPECT_NEAR(PfLineDistance(v->position(), profile->pviAt(2)->position(), p.endPoint()), 0.0, 1e-9);
    // The equation of the curve holds at inner points.
    for (double t : {0.1 * c.lp, 0.5 * c.lp, 0.9 * c.lp})
      EXPECT_NEAR(p.pointAtLengthProj(t).y, PfParabolaY(p, t), 1e-9);
    EXPECT_NEAR(p.topRadius(), c.lp / (c.g1 - c.g2), 1e-6);
    EXPECT_NEAR(v->curveRadius(), std::fabs(c.lp / (c.g1 - c.g2)), 1e-6);
    EXPECT_NEAR(v->lengthProjection(), c.lp, kPfCurveEps);
    EXPECT_TRUE(profile->isRecalculated());
  }
}

TEST(VerticalCurve, CrestParabolaWorkedValues) {
  // 0.02 to -0.02 over 100: R 2500, vertex in the middle; by radius 2500
  // the same curve (Lp = |g1 - g2| R).
  auto profile = PfCorner(0.02, -0.02);
  KxRsProfilePVI* v = profile->pviAt(1);
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  EXPECT_NEAR(v->curveRadius(), 2500.0, 1e-6);
  EXPECT_EQ(v->curveIsExtremumPointExist(), 1);
  const ZcGePoint2d top = v->curveExtremumPoint();
  EXPECT_NEAR(top.x, 200.0, 1e-9);  // t = g1 L / (g1 - g2) = 50 from 150
  EXPECT_NEAR(top.y, PfParabolaY(v->curveParabolic(), 50.0), 1e-9);
  EXPECT_NEAR(v->curveHighPoint().y, top.y, 1e-12);
  EXPECT_EQ(v->curveSide(), KxRsProfilePVI::kSideCrest);

  ASSERT_EQ(v->setCurve(KxRsProfilePVI::kCurveParabolic, KxRsProfilePVI::kConditionRadius, 2500, 0, 0), 1);
  EXPECT_NEAR(v->lengthProjection(), 100.0, 1e-9);
  // Sag 0.03 / -0.01 by radius R: projected length 0.04 R.
  auto sag = PfCorner(-0.03, 0.01);
  ASSERT_EQ(sag->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionRadius, 2000, 0), 1);
  EXPECT_NEAR(sag->pviAt(1)->lengthProjection(), 80.0, 1e-9);
  EXPECT_EQ(sag->pviAt(1)->curveSide(), KxRsProfilePVI::kSideSag);
}

TEST(VerticalCurve, CircularByLengthHasItsRadiusAndTouchesBothLines) {
  for (double lp : {60.0, 120.0}) {
    const double g1 = 0.04, g2 = -0.03;
    auto profile = PfCorner(g1, g2);
    KxRsProfilePVI* v = profile->pviAt(1);
    ASSERT_EQ(v->setCurveCircular(KxRsProfilePVI::kConditionLength, lp, 0), 1);
    const double r = lp / std::fabs(g1 / std::sqrt(1 + g1 * g1) - g2 / std::sqrt(1 + g2 * g2));
    EXPECT_NEAR(v->curveRadius(), r, 1e-6);
    EXPECT_NEAR(v->lengthProjection(), lp, 1e-6);
    const ZcGePoint2d c = v->curveCenter();
    EXPECT_NEAR(PfLineDistance(profile->pviAt(0)->position(), v->position(), c), r, 1e-6);
    EXPECT_NEAR(PfLineDistance(v->position(), profile->pviAt(2)->position(), c), r, 1e-6);
    EXPECT_LT(v->curveStartStation(), v->curveEndStation());
  }
}

TEST(VerticalCurve, CircularCrestWithoutExtremumPeaksAtItsEnd) {
  auto profile = PfCorner(0.03, 0.01);
  KxRsProfilePVI* v = profile->pviAt(1);
  ASSERT_EQ(v->setCurveCircular(KxRsProfilePVI::kConditionRadius, 3000, 0), 1);
  EXPECT_EQ(v->curveIsExtremumPointExist(), 0);
  EXPECT_TRUE(v->curveHighPoint().isEqualTo(v->curveEndPoint()));
  // Through a point: the middle point is that point.
  const ZcGePoint2d mid = v->curveMidPoint();
  ASSERT_EQ(v->setCurveCircular(KxRsProfilePVI::kConditionThroughPoint, mid.x, mid.y), 1);
  EXPECT_NEAR(v->curveConditionalRadius(), 3000.0, 1e-3);
  EXPECT_TRUE(v->curveMidPoint().isEqualTo(mid));
}

TEST(VerticalCurve, AsymmetricCurve) {
  auto profile = PfCorner(0.02, -0.02);
  KxRsProfilePVI* v = profile->pviAt(1);
  // Shift 0 and equal parts: the symmetric parabola of the total length.
  ASSERT_EQ(v->setCurveAsymmetric(0, 50, 50, 0), 1);
  auto reference = PfCorner(0.02, -0.02);
  ASSERT_EQ(reference->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  const KxGeParabola whole = reference->pviAt(1)->curveParabolic();
  for (double x : {160.0, 190.0, 200.0, 230.0, 249.0}) {
    const KxGeParabola& part = x <= 200.0 ? v->curveAsymmetric1() : v->curveAsymmetric2();
    EXPECT_NEAR(part.pointAtLengthProj(x - part.basePoint().x).y, whole.pointAtLengthProj(x - 150.0).y, 1e-9);
  }
  // Unequal parts: C1 junction, ends on the grade lines, middle 10 into part 2.
  ASSERT_EQ(v->setCurveAsymmetric(0, 40, 60, 0), 1);
  const KxGeParabola a = v->curveAsymmetric1(), b = v->curveAsymmetric2();
  EXPECT_TRUE(a.endPoint().isEqualTo(b.basePoint()));
  EXPECT_NEAR(a.gradeOut(), b.gradeIn(), 1e-12);
  EXPECT_NEAR(a.gradeIn(), 0.02, 1e-12);
  EXPECT_NEAR(b.gradeOut(), -0.02, 1e-9);
  EXPECT_NEAR(a.basePoint().x, 160.0, 1e-9);
  EXPECT_NEAR(b.endPoint().x, 260.0, 1e-9);
  EXPECT_NEAR(PfLineDistance(v->position(), profile->pviAt(2)->position(), b.endPoint()), 0.0, 1e-9);
  EXPECT_TRUE(v->curveMidPoint().isEqualTo(b.pointAtLengthProj(10.0)));
  EXPECT_NEAR(v->lengthProjection(), 100.0, 1e-9);
  // Only condition 0.
  EXPECT_EQ(v->setCurveAsymmetric(1, 40, 60, 0), 0);
}

// A calculated curve is the one its record reads back as, to the last bit:
// the drawing of a PVI follows from what is filed, and a drawing read again
// draws its curves exactly as before.
TEST(VerticalCurve, CalculatedCurvesReadBackBitForBit) {
  struct Case {
    double g1, g2;
    int kind, condition;
    double a, b, c;
  };
  const Case cases[] = {
      {0.0123, -0.0317, KxRsProfilePVI::kCurveParabolic, KxRsProfilePVI::kConditionLength, 73.3, 0, 0},
      {-0.0271, 0.0093, KxRsProfilePVI::kCurveParabolic, KxRsProfilePVI::kConditionRadius, 3117.7, 0, 0},
      {0.031, -0.017, KxRsProfilePVI::kCurveParabolic, KxRsProfilePVI::kConditionThroughPoint, 201.3, 0, 0},
      {0.0213, -0.0119, KxRsProfilePVI::kCurveAsymmetric, KxRsProfilePVI::kConditionLength, 41.7, 63.1, 0.013},
  };
  auto same = [](const KxGeParabola& x, const KxGeParabola& y) {
    ZcGePoint2dArray px, py;
    x.getSamplePointsProj(17, px);
    y.getSamplePointsProj(17, py);
    bool equal = px.length() == py.length() && x.basePoint().x == y.basePoint().x &&
                 x.basePoint().y == y.basePoint().y && x.gradeIn() == y.gradeIn() &&
                 x.gradeOut() == y.gradeOut() && x.lengthProj() == y.lengthProj();
    for (int i = 0; equal && i < px.length(); ++i) equal = px[i].x == py[i].x && px[i].y == py[i].y;
    return equal;
  };
  for (const Case& c : cases) {
    auto profile = PfCorner(c.g1, c.g2);
    KxRsProfilePVI* v = profile->pviAt(1);
    double through = c.b;
    if (c.condition == KxRsProfilePVI::kConditionThroughPoint)  // a point just below the corner
      through = v->position().y + (c.g2 < c.g1 ? -0.37 : 0.37);
    const int set = c.kind == KxRsProfilePVI::kCurveAsymmetric ? v->setCurveAsymmetric(c.condition, c.a, c.b, c.c)
                                                               : v->setCurveParabolic(c.condition, c.a, through);
    ASSERT_EQ(set, 1) << c.a;
    KxRsProfilePVI back(0, 0);
    ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(*v)), Zcad::eOk);
    EXPECT_TRUE(same(back.curveParabolic(), v->curveParabolic())) << c.a;
    EXPECT_TRUE(same(back.curveAsymmetric1(), v->curveAsymmetric1())) << c.a;
    EXPECT_TRUE(same(back.curveAsymmetric2(), v->curveAsymmetric2())) << c.a;
    // Read and filed again: the same record.
    EXPECT_EQ(kxp::testing::filedBytes(back), kxp::testing::filedBytes(*v)) << c.a;
  }
}

TEST(VerticalCurve, FailedSettersRestoreThePVI) {
  auto profile = PfCorner(0.02, -0.02);
  KxRsProfilePVI* v = profile->pviAt(1);
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  const KxGeParabola before = v->curveParabolic();
  // Longer than the free tangents: refused, the PVI as it was.
  EXPECT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, 500, 0), 0);
  EXPECT_EQ(v->setCurve(KxRsProfilePVI::kCurveCircular, KxRsProfilePVI::kConditionLength, 900, 0, 0), 0);
  EXPECT_EQ(v->setCurveConditionalLengthProjection(450), 0);
  EXPECT_EQ(v->curveType(), KxRsProfilePVI::kCurveParabolic);
  EXPECT_EQ(v->curveConditionalLengthProjection(), 100.0);
  EXPECT_TRUE(v->curveParabolic().basePoint().isEqualTo(before.basePoint()));
  // Setters of another kind change nothing.
  EXPECT_EQ(v->setCurveConditionalAsymmetricMidShift(5), 0);
  EXPECT_EQ(v->curveConditionalAsymmetricMidShift(), 0.0);
  // Equal grades: no curve.
  auto straight = PfCorner(0.01, 0.01);
  EXPECT_EQ(straight->pviAt(1)->setCurveCircular(KxRsProfilePVI::kConditionRadius, 1000, 0), 0);
  EXPECT_EQ(straight->pviAt(1)->curveType(), KxRsProfilePVI::kCurveNone);
  // End PVIs cannot hold a curve; setCurve(0) always succeeds.
  EXPECT_EQ(profile->pviAt(0)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 10, 0), 0);
  EXPECT_EQ(v->setCurve(0, 0, 0, 0, 0), 1);
  EXPECT_EQ(v->curveType(), KxRsProfilePVI::kCurveNone);
  // A moved station that breaks the order is refused.
  EXPECT_EQ(v->setStation(0.0), 0);
  EXPECT_EQ(v->setStation(400.0), 0);
  // A move that leaves the curve no room is undone with its recalculation.
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  EXPECT_EQ(v->setStation(60.0), 1);
  EXPECT_EQ(v->setStation(40.0), 0);
  EXPECT_EQ(v->station(), 60.0);
  EXPECT_NEAR(v->curveStartStation(), 10.0, 1e-9);
}

TEST(VerticalCurve, InverseEditingRewritesTheDefiningValue) {
  auto profile = PfCorner(0.02, -0.02);
  KxRsProfilePVI* v = profile->pviAt(1);
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  // Dragging the start to station 170 of the incoming line: length 60.
  ASSERT_EQ(v->setCurveStartPoint(ZcGePoint2d(170, 100 + 170 * 0.02)), 1);
  EXPECT_NEAR(v->curveConditionalLengthProjection(), 60.0, 1e-9);
  v->setCurveCondition(KxRsProfilePVI::kConditionThroughPoint);
  const ZcGePoint2d dragged(200, 102.5);
  ASSERT_EQ(v->setCurveMidPoint(dragged), 1);
  EXPECT_TRUE(v->curveConditionalThroughPoint().isEqualTo(dragged));
}

// Conditional setters by kind, and the grade setters that move the PVI's
// elevation so that the grade on one side becomes the one given.
TEST(VerticalCurve, ConditionalAndGradeSetters) {
  auto profile = PfCorner(0.02, -0.02);
  KxRsProfilePVI* v = profile->pviAt(1);
  // Without a curve only the projected length is taken (and recomputes nothing).
  profile->setRecalcualted(0);
  EXPECT_EQ(v->setCurveConditionalLengthProjection(77.0), 1);
  EXPECT_EQ(v->curveConditionalLengthProjection(), 77.0);
  EXPECT_EQ(v->curveType(), KxRsProfilePVI::kCurveNone);
  EXPECT_TRUE(profile->isRecalculated());
  EXPECT_EQ(v->setCurveConditionalRadius(5.0), 0);
  EXPECT_EQ(v->setCurveConditionalThroughPoint(ZcGePoint2d(1, 2)), 0);
  EXPECT_TRUE(v->curveConditionalThroughPoint().isEqualTo(ZcGePoint2d(0, 0)));
  // A value of a condition not in force is stored; the curve stays the same.
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  EXPECT_EQ(v->setCurveConditionalRadius(123.0), 1);
  EXPECT_EQ(v->curveConditionalRadius(), 123.0);
  EXPECT_NEAR(v->lengthProjection(), 100.0, 1e-9);
  // e = e_prev + (s - s_prev) g, then e = e_next - (s_next - s) g.
  ASSERT_EQ(v->setGradeIn(0.05), 1);
  EXPECT_NEAR(v->elevation(), 110.0, 1e-12);
  EXPECT_NEAR(v->gradeIn(), 0.05, 1e-12);
  EXPECT_EQ(v->station(), 200.0);
  ASSERT_EQ(v->setGradeOut(-0.01), 1);
  EXPECT_NEAR(v->elevation(), 102.0, 1e-12);
  EXPECT_NEAR(v->gradeOut(), -0.01, 1e-12);
  EXPECT_NEAR(v->curveParabolic().gradeIn(), v->gradeIn(), 1e-12);
  EXPECT_EQ(profile->pviAt(0)->setGradeIn(0.01), 0);
  EXPECT_EQ(profile->pviAt(2)->setGradeOut(0.01), 0);
}

TEST(VerticalCurve, InverseEditingByKindAndCondition) {
  // Sag parabola by radius, its end dragged to station 250: centred on V the
  // new curve spans 100, and the radius is stored signed, L/(g1 - g2) < 0.
  auto sag = PfCorner(-0.03, 0.01);
  KxRsProfilePVI* v = sag->pviAt(1);
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionRadius, 2000, 0), 1);
  ASSERT_EQ(v->setCurveEndPoint(ZcGePoint2d(250, v->elevation() + 50 * 0.01)), 1);
  EXPECT_NEAR(v->curveConditionalRadius(), 100.0 / -0.04, 1e-6);
  EXPECT_NEAR(v->lengthProjection(), 80.0, 1e-9);  // nothing recomputed yet
  ASSERT_EQ(sag->calculate(), 1);
  EXPECT_NEAR(v->lengthProjection(), 100.0, 1e-9);
  // Through-point condition, start dragged: the stored point lies on the new curve.
  v->setCurveCondition(KxRsProfilePVI::kConditionThroughPoint);
  ASSERT_EQ(v->setCurveStartPoint(ZcGePoint2d(170, 100 - 170 * 0.03)), 1);
  const KxGeParabola fit(ZcGePoint2d(170, 100 - 170 * 0.03), -0.03, 0.01, 60);
  const ZcGePoint2d t = v->curveConditionalThroughPoint();
  EXPECT_NEAR(t.y, PfParabolaY(fit, t.x - 170), 1e-9);
  EXPECT_GE(t.x, 170 - 1e-9);
  EXPECT_LE(t.x, 230 + 1e-9);
  // Circular by length, end dragged to 240: tangent lengths are equal, so
  // the start lies T = 40 sqrt(1 + g2^2) back from V along the incoming line.
  const double g1 = 0.04, g2 = -0.03;
  auto crest = PfCorner(g1, g2);
  KxRsProfilePVI* c = crest->pviAt(1);
  ASSERT_EQ(c->setCurveCircular(KxRsProfilePVI::kConditionLength, 60, 0), 1);
  ASSERT_EQ(c->setCurveEndPoint(ZcGePoint2d(240, c->elevation() + 40 * g2)), 1);
  EXPECT_NEAR(c->curveConditionalLengthProjection(), 40 + 40 * std::sqrt(1 + g2 * g2) / std::sqrt(1 + g1 * g1), 1e-6);
  // Asymmetric curves and PVIs without curve: accepted, nothing changed.
  ASSERT_EQ(c->setCurveAsymmetric(0, 40, 60, 0), 1);
  EXPECT_EQ(c->setCurveMidPoint(ZcGePoint2d(0, 0)), 1);
  EXPECT_EQ(c->curveConditionalAsymmetricLengthProjection1(), 40.0);
  EXPECT_EQ(crest->pviAt(0)->setCurveStartPoint(ZcGePoint2d(5, 5)), 1);
}

// Curves meeting within the tolerance are valid; grade breaks where a curve
// starts or ends right at a PVI without curve.
TEST(VerticalCurve, TouchingCurvesAndGradeBreaks) {
  auto profile = std::make_unique<KxDbProfile>();
  profile->pviAppend(0, 100);
  profile->pviAppend(100, 102);
  profile->pviAppend(200, 101);
  profile->pviAppend(300, 104);
  KxRsProfilePVI* v = profile->pviAt(2);
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, 200, 0), 1);
  EXPECT_EQ(v->isGradeInBreak(), 1);
  EXPECT_EQ(v->isGradeOutBreak(), 1);
  EXPECT_EQ(v->isValid(1), 1);
  ASSERT_EQ(v->setCurveConditionalLengthProjection(100), 1);
  EXPECT_EQ(v->isGradeInBreak(), 0);
  EXPECT_EQ(v->isGradeOutBreak(), 0);
  // A curve at PVI 1 ending at 120 and one at PVI 2 starting at 120.
  ASSERT_EQ(profile->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40, 0), 1);
  ASSERT_EQ(v->setCurveConditionalLengthProjection(160), 1);
  EXPECT_EQ(profile->calculate(), 1);
  EXPECT_EQ(profile->pviAt(1)->isValid(1), 1);
  EXPECT_EQ(v->setCurveConditionalLengthProjection(161), 0);
}

TEST(VerticalCurve, LargestRadiusAndTangents) {
  auto profile = PfCorner(0.02, -0.02);
  KxRsProfilePVI* v = profile->pviAt(1);
  // A parabola centred on V: 2 min(V.x - S.x, E.x - V.x) / |g1 - g2|.
  EXPECT_NEAR(v->curveMaxRadius(KxRsProfilePVI::kCurveParabolic), 2 * 200 / 0.04, 1e-6);
  const double rp = v->curveMaxRadius(KxRsProfilePVI::kCurveParabolic);
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionRadius, rp, 0), 1);
  EXPECT_NEAR(v->curveStartStation(), 0.0, 1e-6);
  // Tangents between curves, and from PVI to PVI.
  auto four = std::make_unique<KxDbProfile>();
  four->pviAppend(0, 100);
  four->pviAppend(100, 103);
  four->pviAppend(200, 101);
  four->pviAppend(300, 104);
  ASSERT_EQ(four->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40, 0), 1);
  // Free tangents of 80 before and 100 after PVI 2 (grades -0.02, 0.03): the
  // nearer end S limits both kinds; the circle of that radius starts at S.
  EXPECT_NEAR(four->pviAt(2)->curveMaxRadius(KxRsProfilePVI::kCurveParabolic), 2 * 80 / 0.05, 1e-6);
  const double rc = four->pviAt(2)->curveMaxRadius(KxRsProfilePVI::kCurveCircular);
  ASSERT_GT(rc, 0.0);
  ASSERT_EQ(four->pviAt(2)->setCurveCircular(KxRsProfilePVI::kConditionRadius, rc, 0), 1);
  EXPECT_NEAR(four->pviAt(2)->curveStartStation(), 120.0, 1e-6);
  EXPECT_EQ(four->pviAt(2)->setCurve(0, 0, 0, 0, 0), 1);
  ASSERT_EQ(four->pviAt(2)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 60, 0), 1);
  const ZcGeLineSeg2d free = four->pviAt(2)->tangentBefore(0);
  EXPECT_NEAR(free.startPoint().x, 120.0, 1e-9);
  EXPECT_NEAR(free.endPoint().x, 170.0, 1e-9);
  const ZcGeLineSeg2d full = four->pviAt(2)->tangentBefore(1);
  EXPECT_TRUE(full.startPoint().isEqualTo(four->pviAt(1)->position()));
  EXPECT_TRUE(full.endPoint().isEqualTo(four->pviAt(2)->position()));
  // A copy has no neighbours; number, owner and description stay.
  KxRsProfilePVI copy(*four->pviAt(2));
  EXPECT_EQ(copy.prevPVI(), nullptr);
  EXPECT_EQ(copy.nextPVI(), nullptr);
  EXPECT_EQ(copy.number(), four->pviAt(2)->number());
  EXPECT_EQ(copy.ownerProfile(), four.get());
}

TEST(VerticalCurve, CurveDefinitionTakenFromAnotherPVI) {
  auto source = PfCorner(0.02, -0.02);
  ASSERT_EQ(source->pviAt(1)->setCurveAsymmetric(0, 40, 60, 0), 1);
  auto target = PfCorner(0.03, -0.01);
  KxRsProfilePVI* v = target->pviAt(1);
  ASSERT_EQ(v->setCurve(source->pviAt(1)), 1);
  EXPECT_EQ(v->curveType(), KxRsProfilePVI::kCurveAsymmetric);
  EXPECT_EQ(v->curveConditionalAsymmetricLengthProjection2(), 60.0);
  EXPECT_NEAR(v->curveAsymmetric1().gradeIn(), 0.03, 1e-12);
  // All values at once, without recomputing.
  int visibility, report, kind, condition;
  double station, elevation, lp, lp1, lp2, radius, shift;
  ZcGePoint2d through, plan;
  ZcGeCircArc2d arc;
  KxGeParabola parabola, first, second;
  v->getData(visibility, report, station, elevation, kind, condition, lp, lp1, lp2, radius, through, shift, plan, arc,
             parabola, first, second);
  KxRsProfilePVI copy(0, 0);
  copy.setData(visibility, report, station, elevation, kind, condition, lp, lp1, lp2, radius, through, shift, plan,
               arc, parabola, first, second);
  EXPECT_EQ(copy.station(), 200.0);
  EXPECT_EQ(copy.curveType(), KxRsProfilePVI::kCurveAsymmetric);
  EXPECT_TRUE(copy.curveAsymmetric2().endPoint().isEqualTo(v->curveAsymmetric2().endPoint()));
}

// Classic elements and dimension segments of a crest parabola 0.02 / -0.02
// over 100: start (150, 103), end (250, 103), middle (200, 103.5).
TEST(VerticalCurve, ClassicElementsAndDimensions) {
  auto profile = PfCorner(0.02, -0.02);
  KxRsProfilePVI* v = profile->pviAt(1);
  ASSERT_EQ(v->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  EXPECT_NEAR(v->curveTangent(), std::sqrt(50.0 * 50.0 + 1.0), 1e-9);
  EXPECT_NEAR(v->curveChord(), 100.0, 1e-9);
  EXPECT_NEAR(v->curveMidStation(), 200.0, 1e-6);
  EXPECT_NEAR(v->curveBisector(), 0.5, 1e-9);
  EXPECT_GT(v->lengthFull(), v->curveChord());
  EXPECT_NEAR(v->curveDomer(), 2 * v->curveTangent() - v->lengthFull(), 1e-12);
  const ZcGeLineSeg2d dim = v->curveDimension();
  EXPECT_NEAR(dim.startPoint().y, 103.5, 1e-9);
  EXPECT_NEAR(dim.endPoint().y, 103.5, 1e-9);
  EXPECT_NEAR(dim.startPoint().x, 150.0, 1e-9);
  const ZcGeLineSeg2d before = v->tangentBeforeDimension(0);
  EXPECT_NEAR(before.startPoint().y, 103.0, 1e-9);
  EXPECT_NEAR(before.endPoint().y, 103.0, 1e-9);
  EXPECT_NEAR(v->tangentBeforeDimension(1).endPoint().y, 104.0, 1e-9);
}

TEST(VerticalCurve, MeasuresWithoutCurve) {
  auto profile = PfCorner(0.02, -0.02);
  const KxRsProfilePVI* v = profile->pviAt(1);
  EXPECT_EQ(v->lengthFull(), 0.0);
  EXPECT_EQ(v->curveRadius(), 0.0);
  EXPECT_EQ(v->curveChord(), 0.0);
  EXPECT_TRUE(v->curveCenter().isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue)));
  EXPECT_TRUE(v->curveMidPoint().isEqualTo(ZcGePoint2d(0, 0)));
  EXPECT_TRUE(v->curveExtremumPoint().isEqualTo(v->position()));
  EXPECT_TRUE(v->curveHighPoint().isEqualTo(v->position()));
  EXPECT_EQ(profile->pviAt(0)->curveSide(), KxRsProfilePVI::kSideUndetermined);
  EXPECT_EQ(profile->pviAt(2)->curveSide(), KxRsProfilePVI::kSideUndetermined);
}

TEST(ProfilePVIList, AppendInsertRemove) {
  KxDbProfile profile;
  EXPECT_NE(profile.pviAppend(0, 10), nullptr);
  EXPECT_NE(profile.pviAppend(100, 12), nullptr);
  EXPECT_EQ(profile.pviAppend(100, 15), nullptr);
  EXPECT_EQ(profile.pviCount(), 2);
  EXPECT_EQ(profile.pviInsert(100.0 + 1e-12, 20), nullptr);
  // Inserted in station order, linked both ways.
  KxRsProfilePVI* mid = profile.pviInsert(50, 15);
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(profile.pviAt(1), mid);
  EXPECT_EQ(mid->prevPVI(), profile.pviAt(0));
  EXPECT_EQ(mid->nextPVI(), profile.pviAt(2));
  EXPECT_EQ(mid->index(), 1);
  ASSERT_EQ(mid->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40, 0), 1);
  // A PVI whose neighbourhood makes the curve overlap: refused, list as before.
  EXPECT_EQ(profile.pviInsert(60, 14), nullptr);
  EXPECT_EQ(profile.pviCount(), 3);
  EXPECT_EQ(profile.pviAt(1)->curveType(), KxRsProfilePVI::kCurveParabolic);
  // Numbers stay unique after the rollback.
  KxRsProfilePVI* added = profile.pviInsert(90, 12.5);
  ASSERT_NE(added, nullptr);
  std::set<std::uint32_t> numbers;
  for (int i = 0; i < profile.pviCount(); ++i) numbers.insert(profile.pviAt(i)->number());
  EXPECT_EQ(static_cast<int>(numbers.size()), profile.pviCount());
  // Removing the inner PVIs leaves the ends without curves.
  profile.pviRemoveAt(2);
  profile.pviRemoveAt(1);
  EXPECT_EQ(profile.pviCount(), 2);
  EXPECT_EQ(profile.pviAt(0)->curveType(), KxRsProfilePVI::kCurveNone);
  EXPECT_EQ(profile.pviAt(1)->curveType(), KxRsProfilePVI::kCurveNone);
  profile.pviRemoveAt(7);
  EXPECT_EQ(profile.pviCount(), 2);
  profile.pviRemoveAll();
  EXPECT_EQ(profile.pviAppend(0, 10)->number(), 1u);
  EXPECT_EQ(profile.pviFindClosest(5, 5), profile.pviAt(0));
  // The index is taken as given: a PVI out of station order fails the
  // calculation and the list returns to what it was.
  profile.pviAppend(100, 12);
  EXPECT_EQ(profile.pviInsertAt(0, 50, 11), nullptr);
  ASSERT_EQ(profile.pviCount(), 2);
  EXPECT_EQ(profile.pviAt(0)->station(), 0.0);
  EXPECT_EQ(profile.pviAt(1)->prevPVI(), profile.pviAt(0));
  // Into an empty list at 0; above the last at the end.
  KxDbProfile empty;
  for (const auto& [station, index] : {std::pair{30.0, 0}, {80.0, 1}, {10.0, 0}}) {
    const KxRsProfilePVI* inserted = empty.pviInsert(station, 1.0);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted, empty.pviAt(index)) << station;
  }
}

TEST(ProfilePVIList, LowestAndHighest) {
  KxDbProfile profile;
  profile.pviAppend(0, 12);
  EXPECT_EQ(profile.minElevation(), KxSt::kNoValue);
  EXPECT_EQ(profile.maxElevation(), KxSt::kNoValue);
  profile.pviAppend(100, 15);
  EXPECT_EQ(profile.minElevation(), 12.0);
  EXPECT_EQ(profile.maxElevation(), 15.0);
  // A crest curve raises nothing above its PVI but its top counts.
  auto crest = PfCorner(0.02, -0.02);
  ASSERT_EQ(crest->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  EXPECT_NEAR(crest->maxElevation(), crest->pviAt(1)->curveHighPoint().y, 1e-12);
  EXPECT_LT(crest->maxElevation(), 104.0);
  EXPECT_EQ(crest->minElevation(), 100.0);
  // An empty profile calculates.
  KxDbProfile empty;
  EXPECT_EQ(empty.calculate(), 1);
  EXPECT_EQ(empty.isRecalculated(), 1);
}

TEST(ProfilePVIList, CopyRenumbersAndKeepsCurves) {
  auto profile = PfCorner(0.02, -0.02);
  ASSERT_EQ(profile->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 100, 0), 1);
  profile->pviRemoveAt(0);
  profile->pviInsert(0, 100);
  std::unique_ptr<KxDbProfile> copy(static_cast<KxDbProfile*>(profile->clone()));
  ASSERT_EQ(copy->pviCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->pviAt(i)->number(), static_cast<std::uint32_t>(i + 1));
  EXPECT_EQ(copy->pviAt(1)->ownerProfile(), copy.get());
  EXPECT_EQ(copy->isRecalculated(), 0);
}

TEST(ProfilePVIDescription, TemplatesAndCounters) {
  KxDbProfile profile;
  for (int i = 0; i < 5; ++i) profile.pviAppend(100.0 * i, 10.0 + i);
  EXPECT_EQ(profile.pviAt(0)->description(), CString(L"НП"));
  EXPECT_EQ(profile.pviAt(1)->description(), CString(L"ВУ1"));
  EXPECT_EQ(profile.pviAt(3)->description(), CString(L"ВУ3"));
  EXPECT_EQ(profile.pviAt(4)->description(), CString(L"КП"));
  // A user description counts unless skipped; "%DEF%" is the default text.
  profile.pviAt(1)->setDescription(CString(L"Мост"));
  EXPECT_EQ(profile.pviAt(1)->description(), CString(L"Мост"));
  EXPECT_EQ(profile.pviAt(2)->description(), CString(L"ВУ2"));
  profile.setSkipUserPVIDescription(1);
  EXPECT_EQ(profile.pviAt(2)->description(), CString(L"ВУ1"));
  profile.pviAt(1)->setDescription(CString(L"%DEF%"));
  EXPECT_EQ(profile.pviAt(1)->isUserDescription(), 0);
  EXPECT_EQ(profile.pviAt(2)->description(), CString(L"ВУ2"));
  KxRsProfilePVI alone(5, 5);
  EXPECT_EQ(alone.description(), CString(L"ВУ"));
  EXPECT_EQ(alone.number(), 0xFFFFFFFFu);
  EXPECT_TRUE(alone.coordinatePlan().isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue)));
}

TEST(ProfilePVIDescription, FeatureValuesAndCopies) {
  KxStFeatureData data;
  KxRsProfilePVI::connectToPVINameData(data, 0);
  EXPECT_EQ(data.valueCount(), 3);
  // The value function installed is KxRsProfilePVI::layout_FeatureGetValue: it answers every offered name alike.
  for (int i = 0; i < data.valueCount(); ++i) {
    const CString name = data.valueAt(i)->name();
    COleVariant viaData, direct;
    EXPECT_EQ(data.getValue(name, viaData, nullptr), KxRsProfilePVI::layout_FeatureGetValue(name, direct, nullptr)) << i;
    EXPECT_EQ(viaData.vt, direct.vt) << i;
  }
  EXPECT_NE(data.valueAt(CString(L"Следующий счетчик")), nullptr);
  KxRsProfilePVI::connectToPVINameData(data, 1);
  EXPECT_EQ(data.valueCount(), 2);
  EXPECT_EQ(data.valueAt(CString(L"Следующий счетчик")), nullptr);
  EXPECT_NE(data.valueAt(CString(L"Отметка точки перелома")), nullptr);

  // The value function answers only while a PVI with the default text is
  // being described, and the counter only when it is set.
  KxRsProfilePVI pvi(120.0, 14.5);
  COleVariant value;
  EXPECT_EQ(KxRsProfilePVI::layout_FeatureGetValue(L"Отметка точки перелома", value, nullptr), 0);
  KxRsProfilePVI::layout_data.pvi = &pvi;
  EXPECT_EQ(KxRsProfilePVI::layout_FeatureGetValue(L"Следующий счетчик", value, nullptr), 0);
  ASSERT_EQ(KxRsProfilePVI::layout_FeatureGetValue(L"Отметка точки перелома", value, nullptr), 1);
  EXPECT_EQ(value.vt, VT_R8);
  EXPECT_EQ(value.dblVal, 14.5);
  KxRsProfilePVI::layout_data.counter = 4;
  ASSERT_EQ(KxRsProfilePVI::layout_FeatureGetValue(L"Следующий счетчик", value, nullptr), 1);
  EXPECT_EQ(value.lVal, 4);
  EXPECT_EQ(KxRsProfilePVI::layout_FeatureGetValue(L"следующий счетчик", value, nullptr), 1);
  EXPECT_EQ(value.lVal, 4);  // another name leaves the value as it was
  pvi.setDescription(CString(L"Мост"));
  EXPECT_EQ(KxRsProfilePVI::layout_FeatureGetValue(L"Следующий счетчик", value, nullptr), 0);
  KxRsProfilePVI::layout_data = KxRsProfilePVI::LayoutData();

  // A copy has no neighbours but the number, owner and description.
  KxDbProfile profile;
  profile.pviAppend(0, 10);
  profile.pviAppend(100, 12);
  profile.pviAppend(200, 11);
  profile.pviAt(1)->setDescription(CString(L"Мост"));
  const KxRsProfilePVI copy(*profile.pviAt(1));
  EXPECT_EQ(copy.prevPVI(), nullptr);
  EXPECT_EQ(copy.nextPVI(), nullptr);
  EXPECT_EQ(copy.number(), profile.pviAt(1)->number());
  EXPECT_EQ(copy.ownerProfile(), &profile);
  EXPECT_EQ(copy.descriptionFormatString(), CString(L"Мост"));
}

// Arguments the list cannot take are refused, leaving it as it was: a null
// record or profile would be dereferenced, and an index outside 0..count
// would write the PVI outside the array and link through empty slots (each
// case crashes the host when taken as given).
TEST(ProfilePVIList, ArgumentsItCannotTakeAreRefused) {
  KxDbProfile profile;
  ASSERT_NE(profile.pviAppend(0, 10), nullptr);
  EXPECT_EQ(profile.pviAppend(static_cast<KxRsProfilePVI*>(nullptr)), 0);
  for (int index : {-1, 2, 3}) {
    EXPECT_EQ(profile.pviInsertAt(index, 50, 11), nullptr) << index;
    ASSERT_EQ(profile.pviCount(), 1) << index;
    EXPECT_EQ(profile.pviAt(0)->nextPVI(), nullptr) << index;
  }
  // At the count itself the PVI goes at the end.
  ASSERT_NE(profile.pviInsertAt(1, 50, 11), nullptr);
  EXPECT_EQ(profile.pviAt(0)->nextPVI(), profile.pviAt(1));
  profile.loadPVIs(nullptr);
  EXPECT_EQ(profile.pviCount(), 0);
}

}  // namespace

namespace {

// The station of a PVI in its description needs the profile's alignment:
// without one (a profile whose alignment link names nothing, or a PVI of no
// profile put into the layout data) the text is the station-text
// placeholder, and the host goes on.
TEST(ProfilePVIDescription, StationWithoutAnAlignmentGivesThePlaceholder) {
  std::unique_ptr<KxStValue> station(kxstDefaultValue(KxSt::kValueStation, L"Пикет точки перелома", nullptr));
  const CString placeholder = kxdbStationToString(100.0, nullptr, 0, nullptr);
  KxDbProfile profile;
  for (int i = 0; i < 3; ++i) profile.pviAppend(100.0 * i, 10.0 + i);
  profile.setMidPVIDescription(CString(L"ВУ ") + station->formatString());
  EXPECT_EQ(profile.pviAt(1)->description(), CString(L"ВУ ") + placeholder);

  KxRsProfilePVI alone(120.0, 14.5);
  KxRsProfilePVI::layout_data.pvi = &alone;
  COleVariant value;
  EXPECT_EQ(KxRsProfilePVI::layout_FeatureGetValue(L"Пикет точки перелома", value, nullptr), 1);
  KxRsProfilePVI::layout_data = KxRsProfilePVI::LayoutData();
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(CString(value.bstrVal), placeholder);
}

}  // namespace
