// Parabolic fillets that join an existing parabola: every result touches
// its elements with their grades and meets its condition; the members with
// the parabola first are the mirror images of those with it second. Common
// tangents, the point of a circle by grade and the trimming of arcs.
#include "ParabolaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kxtest;

namespace {

void expectSameCurve(const KxGeParabola& a, const KxGeParabola& b, double tol = 1e-8) {
  EXPECT_NEAR(a.basePoint().x, b.basePoint().x, tol);
  EXPECT_NEAR(a.basePoint().y, b.basePoint().y, tol);
  EXPECT_NEAR(a.gradeIn(), b.gradeIn(), tol);
  EXPECT_NEAR(a.gradeOut(), b.gradeOut(), tol);
  EXPECT_NEAR(a.lengthProj(), b.lengthProj(), tol);
}

KxGeParabola mirrored(KxGeParabola p, double x) {
  p.mirrorVert(ZcGePoint2d(x, 0));
  return p;
}
ZcGePoint2d mirrored(ZcGePoint2d p, double x) { return ZcGePoint2d(2 * x - p.x, p.y); }
ZcGeLineSeg2d mirrored(const ZcGeLineSeg2d& s, double x) {
  return ZcGeLineSeg2d(mirrored(s.endPoint(), x), mirrored(s.startPoint(), x));
}

// A +3 % grade line, then a crest parabola from station 300 to 500.
ZcGeLineSeg2d gradeLine() { return ZcGeLineSeg2d(ZcGePoint2d(0, 100), ZcGePoint2d(250, 107.5)); }
KxGeParabola crestAhead() { return KxGeParabola(ZcGePoint2d(300, 104), 0.01, -0.05, 200); }

TEST(ParabolaFilletParabolaTest, GradeLineToAParabola) {
  const KxGeParabola target = crestAhead();
  KxGeParabola p;
  // From a start point with the grade of a vector: linear in the junction.
  ASSERT_EQ(KxGeParabola::fillet_VP_PointStart(ZcGeVector2d(2, 0.06), target, ZcGePoint2d(100, 103), p, 0), 1);
  EXPECT_TRUE(p.basePoint().isEqualTo(ZcGePoint2d(100, 103)));
  EXPECT_NEAR(p.gradeIn(), 0.03, 1e-15);
  expectTouchesParabola(p, target, false);
  // A junction beyond the target's end is still written; 0 unless extended.
  KxGeParabola q;
  EXPECT_EQ(KxGeParabola::fillet_VP_PointStart(ZcGeVector2d(1, 0.03), target, ZcGePoint2d(150, 104.5), q, 0), 0);
  expectTouchesParabola(q, target, false);
  EXPECT_GT(q.endPoint().x, 500);
  EXPECT_EQ(KxGeParabola::fillet_VP_PointStart(ZcGeVector2d(1, 0.03), target, ZcGePoint2d(150, 104.5), q, 1), 1);
  EXPECT_EQ(KxGeParabola::fillet_VP_PointStart(ZcGeVector2d(0, 1), target, ZcGePoint2d(150, 104.5), q, 1), 0);

  ASSERT_EQ(KxGeParabola::fillet_TP_PointStart(gradeLine(), target, ZcGePoint2d(100, 103), q, 0), 1);
  expectSameCurve(q, p);

  // Through a point of that curve.
  ASSERT_EQ(KxGeParabola::fillet_TP_PointOn(gradeLine(), target, p.pointAtLengthProj(200), q, 0), 1);
  EXPECT_NEAR(q.pointAtLengthProj(300 - q.basePoint().x).y, p.pointAtLengthProj(200).y, 1e-8);
  expectTouchesLine(q, gradeLine(), true);
  expectTouchesParabola(q, target, false);

  // To an end point on the target.
  ASSERT_EQ(KxGeParabola::fillet_TP_PointEnd(gradeLine(), target, p.endPoint(), q, 0), 1);
  expectSameCurve(q, p, 1e-6);
  EXPECT_EQ(KxGeParabola::fillet_TP_PointEnd(gradeLine(), target, ZcGePoint2d(450, 110), q, 0), 0);  // off

  // By vertex radius: exactly that radius; the target's own radius gives none.
  ZcArray<KxGeParabola> out;
  ASSERT_EQ(KxGeParabola::fillet_TP_Radius(gradeLine(), target, 5000, out, 0), 1);
  ASSERT_EQ(out.length(), 1);
  EXPECT_NEAR(out[0].topRadius(), 5000, 1e-9);
  expectTouchesLine(out[0], gradeLine(), true);
  expectTouchesParabola(out[0], target, false);
  EXPECT_EQ(KxGeParabola::fillet_TP_Radius(gradeLine(), target, target.topRadius(), out, 1), 0);
  EXPECT_EQ(out.length(), 0);
  EXPECT_EQ(KxGeParabola::fillet_TP_Radius(gradeLine(), target, 0, out, 1), 0);
  EXPECT_EQ(
      KxGeParabola::fillet_TP_Radius(gradeLine(), KxGeParabola(ZcGePoint2d(300, 104), 0.01, 0.01, 200), 5000, out, 1),
      0);
}

// The same picture mirrored in station 0: the parabola comes first.
TEST(ParabolaFilletParabolaTest, ParabolaToGradeLineIsTheMirrorImage) {
  const KxGeParabola source = mirrored(crestAhead(), 0);
  const ZcGeLineSeg2d line = mirrored(gradeLine(), 0);
  KxGeParabola tp, pt;
  // End point given: the mirror of the start-point member.
  ASSERT_EQ(KxGeParabola::fillet_TP_PointStart(gradeLine(), crestAhead(), ZcGePoint2d(100, 103), tp, 0), 1);
  ASSERT_EQ(KxGeParabola::fillet_PT_PointEnd(source, line, ZcGePoint2d(-100, 103), pt, 0), 1);
  expectSameCurve(pt, mirrored(tp, 0));
  expectTouchesParabola(pt, source, true);
  EXPECT_NEAR(pt.gradeOut(), -0.03, 1e-12);
  // Start point given: the mirror of the end-point member.
  const ZcGePoint2d end = tp.endPoint();
  ASSERT_EQ(KxGeParabola::fillet_TP_PointEnd(gradeLine(), crestAhead(), end, tp, 0), 1);
  ASSERT_EQ(KxGeParabola::fillet_PT_PointStart(source, line, mirrored(end, 0), pt, 0), 1);
  expectSameCurve(pt, mirrored(tp, 0), 1e-6);
  // Through a point.
  const ZcGePoint2d through = tp.pointAtLengthProj(200);
  ASSERT_EQ(KxGeParabola::fillet_TP_PointOn(gradeLine(), crestAhead(), through, tp, 0), 1);
  ASSERT_EQ(KxGeParabola::fillet_PT_PointOn(source, line, mirrored(through, 0), pt, 0), 1);
  expectSameCurve(pt, mirrored(tp, 0), 1e-6);
  // By radius, mirrored in the source's centre.
  ZcArray<KxGeParabola> a, b;
  KxGeParabola::fillet_TP_Radius(gradeLine(), crestAhead(), 5000, a, 0);
  ASSERT_EQ(KxGeParabola::fillet_PT_Radius(source, line, 5000, b, 0), 1);
  ASSERT_EQ(b.length(), 1);
  expectSameCurve(b[0], mirrored(a[0], 0), 1e-6);
  EXPECT_NEAR(b[0].topRadius(), 5000, 1e-6);
  // A straight source has no centre: nothing.
  EXPECT_EQ(KxGeParabola::fillet_PT_Radius(KxGeParabola(ZcGePoint2d(-500, 100), 0.05, 0.05, 200), line, 5000, b, 1), 0);
  EXPECT_EQ(b.length(), 0);
  // The end grade of PV comes from its vector: the line's grade gives the
  // line's curve.
  KxGeParabola pv;
  ASSERT_EQ(KxGeParabola::fillet_PT_PointEnd(source, line, ZcGePoint2d(-100, 103), pt, 0), 1);
  ASSERT_EQ(KxGeParabola::fillet_PV_PointEnd(source, ZcGeVector2d(-1, 0.03), ZcGePoint2d(-100, 103), pv, 0), 1);
  expectSameCurve(pv, pt, 1e-9);
  EXPECT_NEAR(pv.gradeOut(), -0.03, 1e-12);
  expectTouchesParabola(pv, source, true);
}

// A crest from 0 to 150 falling to -3 %, a crest from 300 to 450 rising at
// +3 %, and a crest curve of radius 2000 with its top at (100, 100): the
// fillets between them are sags.
KxGeParabola fallingCrest() { return KxGeParabola(ZcGePoint2d(0, 100), 0.02, -0.03, 150); }
KxGeParabola risingCrest() { return KxGeParabola(ZcGePoint2d(300, 99), 0.03, -0.02, 150); }
ZcGeCircArc2d crestCurve() { return ZcGeCircArc2d(ZcGePoint2d(100, -1900), 2000, 85 * kDeg, 95 * kDeg); }

TEST(ParabolaFilletParabolaTest, ParabolaToParabola) {
  const KxGeParabola source = fallingCrest(), target = risingCrest();
  ZcArray<KxGeParabola> out;
  ASSERT_EQ(KxGeParabola::fillet_PP_Radius(source, target, -3000, out, 0), 1);
  ASSERT_EQ(out.length(), 1);
  EXPECT_NEAR(out[0].topRadius(), -3000, 1e-6);
  expectTouchesParabola(out[0], source, true, 1e-7);
  expectTouchesParabola(out[0], target, false, 1e-7);
  EXPECT_EQ(KxGeParabola::fillet_PP_Radius(source, target, kNaN, out, 0), 1);
  EXPECT_EQ(out.length(), 0);

  KxGeParabola p, q;
  ASSERT_EQ(KxGeParabola::fillet_PP_PointStart(source, target, source.pointAtLengthProj(120), p, 0), 1);
  expectTouchesParabola(p, source, true);
  expectTouchesParabola(p, target, false);
  ASSERT_EQ(KxGeParabola::fillet_PP_PointOn(source, target, p.pointAtLengthProj(p.lengthProj() / 2), q, 0), 1);
  expectSameCurve(q, p, 1e-6);
  ASSERT_EQ(KxGeParabola::fillet_PP_PointEnd(source, target, p.endPoint(), q, 0), 1);
  expectSameCurve(q, p, 1e-6);
  EXPECT_EQ(KxGeParabola::fillet_PP_PointStart(source, target, ZcGePoint2d(120, 50), q, 0), 0);  // off the source
}

TEST(ParabolaFilletParabolaTest, ArcToParabolaAndItsMirror) {
  const ZcGeCircArc2d arc = crestCurve();
  const KxGeParabola target = risingCrest();
  ZcArray<KxGeParabola> out;
  ASSERT_EQ(KxGeParabola::fillet_CP_Radius(arc, target, -3000, out, 0), 1);
  ASSERT_EQ(out.length(), 1);
  const KxGeParabola byRadius = out[0];
  EXPECT_NEAR(byRadius.topRadius(), -3000, 1e-6);
  expectTouchesArc(byRadius, arc, true, 1e-7);
  expectTouchesParabola(byRadius, target, false, 1e-7);

  KxGeParabola p;
  const ZcGePoint2d onArc = arc.center() + ZcGeVector2d(std::cos(88.6 * kDeg), std::sin(88.6 * kDeg)) * 2000;
  ASSERT_EQ(KxGeParabola::fillet_CP_PointStart(arc, target, onArc, p, 0), 1);
  expectTouchesArc(p, arc, true);
  expectTouchesParabola(p, target, false);
  EXPECT_EQ(KxGeParabola::fillet_CP_PointStart(arc, target, ZcGePoint2d(100, 50), p, 0), 0);

  const ZcGePoint2d through = byRadius.pointAtLengthProj(byRadius.lengthProj() * 0.3);
  ASSERT_EQ(KxGeParabola::fillet_CP_PointOn(arc, target, through, out, 0), 1);
  ASSERT_GE(out.length(), 1);
  EXPECT_LE(out.length(), 4);
  for (int i = 0; i < out.length(); ++i) {
    EXPECT_LT(std::fabs(out[i].pointAtLengthProj(through.x - out[i].basePoint().x).y - through.y), 1e-9);
    expectTouchesArc(out[i], arc, true, 1e-7);
  }

  ASSERT_EQ(KxGeParabola::fillet_CP_PointEnd(arc, target, byRadius.endPoint(), out), 1);
  for (int i = 0; i < out.length(); ++i) {
    EXPECT_TRUE(out[i].endPoint().isEqualTo(byRadius.endPoint(), ZcGeTol()));
    expectTouchesArc(out[i], arc, true, 1e-7);
  }

  // The parabola first: the same picture mirrored in the arc's centre.
  const double axis = arc.center().x;
  const KxGeParabola source = mirrored(target, axis);
  ZcGeCircArc2d marc = arc;
  marc.mirror(ZcGeLine2d(arc.center(), ZcGeVector2d(0, 1)));
  ASSERT_EQ(KxGeParabola::fillet_PC_Radius(source, marc, -3000, out, 0), 1);
  ASSERT_EQ(out.length(), 1);
  expectSameCurve(out[0], mirrored(byRadius, axis), 1e-6);
  ASSERT_EQ(KxGeParabola::fillet_PC_PointOn(source, marc, mirrored(through, axis), out, 0), 1);
  expectTouchesArc(out[0], marc, false, 1e-7);
  ASSERT_EQ(KxGeParabola::fillet_PC_PointEnd(source, marc, mirrored(onArc, axis), p, 0), 1);
  expectTouchesArc(p, marc, false);
  expectTouchesParabola(p, source, true);
  ASSERT_EQ(KxGeParabola::fillet_PC_PointStart(source, marc, mirrored(byRadius.endPoint(), axis), out), 1);
  for (int i = 0; i < out.length(); ++i) expectTouchesArc(out[i], marc, false, 1e-7);
}

// Two curves built on the common tangent y = 100 - 0.03 (x - 500): a crest
// touching it at station 533.33, a sag (and a circle) touching it at 750.
TEST(ParabolaFilletParabolaTest, CommonTangents) {
  const KxGeParabola crest(ZcGePoint2d(400, 100 + 1.0 / 3.0), 0.01, -0.05, 200);
  const KxGeParabola sag(ZcGePoint2d(700, 94.5), -0.05, 0.03, 200);
  ZcGeLineSeg2d tangent;
  ASSERT_EQ(KxGeParabola::fillet_Tangent_PP(crest, sag, tangent), 1);
  EXPECT_NEAR(tangent.startPoint().x, 400 + 400.0 / 3.0, 1e-5);
  EXPECT_NEAR(tangent.endPoint().x, 750, 1e-5);
  EXPECT_LT(crest.distanceTo(tangent.startPoint(), 0), 1e-7);
  EXPECT_LT(sag.distanceTo(tangent.endPoint(), 0), 1e-7);
  EXPECT_NEAR(slope(tangent), -0.03, 1e-7);

  // The circle's lower half touches, on an arc that starts below pi.
  const ZcGePoint2d q(750, 92.5);
  const ZcGeVector2d up = ZcGeVector2d(0.03, 1).normal();
  const ZcGeCircArc2d circle(q + up * 1000, 1000, 30 * kDeg, 330 * kDeg);
  ASSERT_EQ(KxGeParabola::fillet_Tangent_PC(crest, circle, tangent), 1);
  EXPECT_LT(crest.distanceTo(tangent.startPoint(), 0), 1e-7);
  EXPECT_NEAR(tangent.endPoint().distanceTo(circle.center()), 1000, 1e-7);
  EXPECT_NEAR(slope(tangent), -0.03, 1e-7);

  // No common tangent between the two ranges of grades: nothing changes.
  const ZcGeLineSeg2d before(ZcGePoint2d(1, 2), ZcGePoint2d(3, 4));
  tangent = before;
  EXPECT_EQ(KxGeParabola::fillet_Tangent_PP(crest, KxGeParabola(ZcGePoint2d(700, 94.5), 0.1, 0.2, 100), tangent), 0);
  EXPECT_TRUE(tangent.startPoint().isEqualTo(before.startPoint()));
  EXPECT_EQ(KxGeParabola::fillet_Tangent_PP(KxGeParabola(ZcGePoint2d(0, 0), 0.1, 0.2, -10), sag, tangent), 0);
  EXPECT_EQ(KxGeParabola::fillet_Tangent_PP(KxGeParabola(ZcGePoint2d(0, 0), kNaN, 0.2, 10), sag, tangent), 0);
}

}  // namespace
