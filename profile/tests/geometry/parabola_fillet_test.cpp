// Parabolic fillets between grade lines and circular arcs: every result
// starts and ends on its elements with their grades and meets its condition;
// the arc-then-line members are the mirror images of the line-then-arc ones.
#include "ParabolaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <appearance/KxStNoValue.h>

using namespace kxtest;

namespace {

// ------------------------------------------------------- grade line to line

TEST(ParabolaFilletTest, ProjectedLengthCentresTheCurveOnTheIntersection) {
  // The intersection halves the projected length: 100 about station 200 puts the start at 150 and
  // the end at 250. Crest and sag go through the same checks because the grade change has the
  // opposite sign in the two.
  for (const bool crest : {true, false}) {
    SCOPED_TRACE(crest ? "crest" : "sag");
    const ZcGeLineSeg2d a = crest ? crestIn() : sagIn(), b = crest ? crestOut() : sagOut();
    KxGeParabola p;
    ASSERT_EQ(KxGeParabola::fillet_TT_LenProj(a, b, 100, p), 1);
    EXPECT_NEAR(p.basePoint().x, 150, 1e-9);
    EXPECT_NEAR(p.lengthProj(), 100, 1e-12);
    expectTouchesLine(p, a, true);
    expectTouchesLine(p, b, false);
  }
  // Twice the distance from the intersection to the end of line 2: the curve
  // ends exactly there; a little more and the end leaves the segment.
  KxGeParabola p;
  ASSERT_EQ(KxGeParabola::fillet_TT_LenProj(crestIn(), crestOut(), 400, p), 1);
  EXPECT_TRUE(p.endPoint().isEqualTo(crestOut().endPoint()));
  KxGeParabola q;
  // Each end moves out by half of the extra 0.001, so the curve runs from -0.0005 to 400.0005. The
  // 0 only judges the fit: the output is filled in all the same, so a caller has to look at the
  // return value first.
  EXPECT_EQ(KxGeParabola::fillet_TT_LenProj(crestIn(), crestOut(), 400.001, q), 0);
  EXPECT_NEAR(q.lengthProj(), 400.001, 1e-12);  // written anyway
}

// The projected length is the radius times the change of grade: 2000 * (0.03 + 0.02) = 100. The
// radius goes in without a sign and topRadius returns it with one, positive for the crest and
// negative for the sag, where 3000 comes back as -3000.
TEST(ParabolaFilletTest, RadiusGivesThatVertexRadius) {
  KxGeParabola p;
  ASSERT_EQ(KxGeParabola::fillet_TT_Radius(crestIn(), crestOut(), 2000, p), 1);
  EXPECT_DOUBLE_EQ(p.topRadius(), 2000);
  EXPECT_NEAR(p.lengthProj(), 100, 1e-9);
  ASSERT_EQ(KxGeParabola::fillet_TT_Radius(sagIn(), sagOut(), 3000, p), 1);
  EXPECT_DOUBLE_EQ(p.topRadius(), -3000);
  expectTouchesLine(p, sagIn(), true);
  expectTouchesLine(p, sagOut(), false);
  // Radius 0: the curve of length 0 at the intersection.
  ASSERT_EQ(KxGeParabola::fillet_TT_Radius(crestIn(), crestOut(), 0, p), 1);
  EXPECT_EQ(p.lengthProj(), 0.0);
  EXPECT_TRUE(p.basePoint().isEqualTo(ZcGePoint2d(200, 106)));
}

// The target arc lengths come from curves of known projected length, so the search has to lead
// back to a value it is never given.
TEST(ParabolaFilletTest, ArcLengthIsMatchedByBisection) {
  for (const double lp : {37.0, 120.0, 333.3}) {
    KxGeParabola ref;
    KxGeParabola::fillet_TT_LenProj(crestIn(), crestOut(), lp, ref);
    KxGeParabola p;
    ASSERT_EQ(KxGeParabola::fillet_TT_Length(crestIn(), crestOut(), ref.length(), p), 1) << lp;
    EXPECT_NEAR(p.length(), ref.length(), 1e-8);
    EXPECT_NEAR(p.lengthProj(), lp, 1e-7);
    expectTouchesLine(p, crestIn(), true);
  }
  KxGeParabola p;
  // The intersection is 200 from both outer ends, so at most 400 of projected length fits; at
  // these grades its arc stays below 400.2.
  EXPECT_EQ(KxGeParabola::fillet_TT_Length(crestIn(), crestOut(), 1e6, p), 0);  // cannot fit
}

TEST(ParabolaFilletTest, ThroughAPointFindsTheProjectedLength) {
  for (const double lp : {20.0, 80.0, 190.0}) {
    KxGeParabola ref;
    KxGeParabola::fillet_TT_LenProj(sagIn(), sagOut(), lp, ref);
    // The point lies off the middle of the curve: for lp = 80 the curve starts at station 160 and
    // the point is at 184.
    const ZcGePoint2d through = ref.pointAtLengthProj(lp * 0.3);
    KxGeParabola p;
    ASSERT_EQ(KxGeParabola::fillet_TT_PointOn(sagIn(), sagOut(), through, p), 1) << lp;
    EXPECT_NEAR(p.pointAtLengthProj(through.x - p.basePoint().x).y, through.y, 1e-8);
    // The height at 0.3 of the curve changes by only 0.025 * (0.3 - 0.09) = 0.00525 per unit of
    // length. An error of 1e-8 in height is therefore about 2e-6 in length, which is why the
    // tolerance is wider here.
    EXPECT_NEAR(p.lengthProj(), lp, 1e-5);
    EXPECT_NEAR(p.basePoint().x + p.lengthProj() / 2, 200, 1e-5);
  }
  // Just inside the corner a short curve, farther inside a longer one.
  KxGeParabola near, far;
  // At the intersection the curve lies length * 0.05 / 8 below the corner at 106: a gap of 0.1
  // needs a length of 16, a gap of 1.0 needs 160.
  ASSERT_EQ(KxGeParabola::fillet_TT_PointOn(crestIn(), crestOut(), ZcGePoint2d(200, 105.9), near), 1);
  ASSERT_EQ(KxGeParabola::fillet_TT_PointOn(crestIn(), crestOut(), ZcGePoint2d(200, 105.0), far), 1);
  EXPECT_LT(near.lengthProj(), far.lengthProj());
}

TEST(ParabolaFilletTest, FromAStartOrToAnEndPoint) {
  KxGeParabola p;
  // The two tangents of a parabola have equal projected lengths. From station 150 to the
  // intersection is 50, so the curve ends at 250 and is 100 long.
  ASSERT_EQ(KxGeParabola::fillet_TT_PointStart(crestIn(), crestOut(), ZcGePoint2d(150, 104.5), p), 1);
  expectTouchesLine(p, crestOut(), false);
  EXPECT_NEAR(p.lengthProj(), 100, 1e-9);
  // A start too far back: the curve would end beyond line 2.
  KxGeParabola q;
  EXPECT_EQ(KxGeParabola::fillet_TT_PointStart(crestIn(), ZcGeLineSeg2d(ZcGePoint2d(200, 106), ZcGePoint2d(240, 105.2)),
                                               ZcGePoint2d(60, 101.8), q),
            0);
  EXPECT_NEAR(q.lengthProj(), 280, 1e-9);

  // This is station 280, which calls for a start at 120. That lies on crestIn, which begins at 0,
  // but before shortIn, which begins at 150; the last argument lets the start leave the segment.
  const ZcGePoint2d end = crestOut().startPoint() + (crestOut().endPoint() - crestOut().startPoint()) * 0.4;
  ASSERT_EQ(KxGeParabola::fillet_TT_PointEnd(crestIn(), crestOut(), end, p, 0), 1);
  expectTouchesLine(p, crestIn(), true);
  EXPECT_TRUE(p.endPoint().isEqualTo(end, ZcGeTol()));
  // An end whose start falls before line 1's segment.
  const ZcGeLineSeg2d shortIn(ZcGePoint2d(150, 104.5), ZcGePoint2d(200, 106));
  EXPECT_EQ(KxGeParabola::fillet_TT_PointEnd(shortIn, crestOut(), end, p, 0), 0);
  EXPECT_EQ(KxGeParabola::fillet_TT_PointEnd(shortIn, crestOut(), end, p, 1), 1);

  // The grade given as a vector through the point.
  ASSERT_EQ(KxGeParabola::fillet_VT_PointStart(ZcGeVector2d(10, 0.3), ZcGePoint2d(150, 104.5), crestOut(), p), 1);
  EXPECT_NEAR(p.lengthProj(), 100, 1e-9);
  // Only the ratio of the components counts: (-5, 0.1) points backwards and still gives the grade
  // 0.1 / -5 = -0.02.
  ASSERT_EQ(KxGeParabola::fillet_TV_PointEnd(crestIn(), ZcGeVector2d(-5, 0.1), end, p), 1);
  EXPECT_NEAR(p.gradeOut(), -0.02, 1e-12);
}

// A vertical line has no finite grade and a parallel one no intersection, so there is no curve to
// write. Unlike a curve that merely leaves its segment, such input must leave the output object as
// it was.
TEST(ParabolaFilletTest, VerticalAndParallelGradeLinesAreRefused) {
  const ZcGeLineSeg2d vertical(ZcGePoint2d(200, 90), ZcGePoint2d(200, 110));
  const ZcGeLineSeg2d parallel(ZcGePoint2d(250, 110), ZcGePoint2d(300, 111.5));
  const KxGeParabola untouched(ZcGePoint2d(7, 7), 0.5, 0.25, 3);
  // The comparison is exact on purpose: nothing is computed here, so the stored values have to
  // come back unchanged.
  auto same = [&](const KxGeParabola& p) {
    return p.basePoint().x == 7 && p.gradeIn() == 0.5 && p.gradeOut() == 0.25 && p.lengthProj() == 3;
  };
  for (const ZcGeLineSeg2d& other : {vertical, parallel}) {
    // One object goes through all six calls, so the check after them covers them together.
    KxGeParabola p = untouched;
    EXPECT_EQ(KxGeParabola::fillet_TT_LenProj(crestIn(), other, 100, p), 0);
    EXPECT_EQ(KxGeParabola::fillet_TT_Radius(crestIn(), other, 100, p), 0);
    EXPECT_EQ(KxGeParabola::fillet_TT_Length(crestIn(), other, 100, p), 0);
    EXPECT_EQ(KxGeParabola::fillet_TT_PointOn(crestIn(), other, ZcGePoint2d(200, 105), p), 0);
    EXPECT_EQ(KxGeParabola::fillet_TT_PointStart(crestIn(), other, ZcGePoint2d(150, 104.5), p), 0);
    // Here the unusable line comes first, and the flag is 1 to show that permission to extend a
    // line does not lift the refusal.
    EXPECT_EQ(KxGeParabola::fillet_TT_PointEnd(other, crestIn(), ZcGePoint2d(150, 104.5), p, 1), 0);
    EXPECT_TRUE(same(p));
  }
  KxGeParabola p = untouched;
  // A NaN makes every ordered comparison false, so a test such as length < 0 would not stop it.
  EXPECT_EQ(KxGeParabola::fillet_TT_LenProj(crestIn(), crestOut(), kNaN, p), 0);
  EXPECT_EQ(KxGeParabola::fillet_VT_PointStart(ZcGeVector2d(0, 1), ZcGePoint2d(150, 104.5), crestOut(), p), 0);
  EXPECT_TRUE(same(p));
}

TEST(ParabolaFilletTest, AsymmetricCurveOfTwoParabolas) {
  // Equal halves without a shift: the two halves of the symmetric curve.
  KxGeParabola whole, first, second;
  KxGeParabola::fillet_TT_LenProj(crestIn(), crestOut(), 120, whole);
  ASSERT_EQ(KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(crestIn(), crestOut(), 60, 60, 0, first, second, 0, 0),
            1);
  EXPECT_TRUE(first.basePoint().isEqualTo(whole.basePoint()));
  // With equal halves the grade at the joint is the mean of the two line grades: (0.03 - 0.02) / 2
  // = 0.005.
  EXPECT_NEAR(first.gradeOut(), 0.005, 1e-12);
  EXPECT_TRUE(second.basePoint().isEqualTo(whole.pointAtLengthProj(60)));
  EXPECT_TRUE(second.endPoint().isEqualTo(whole.endPoint(), ZcGeTol()));
  EXPECT_NEAR(second.gradeOut(), -0.02, 1e-12);
  // Unequal halves, shifted: tangent to both lines and smooth at the joint.
  ASSERT_EQ(KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(sagIn(), sagOut(), 40, 90, 10, first, second, 0, 0),
            1);
  expectTouchesLine(first, sagIn(), true);
  expectTouchesLine(second, sagOut(), false);
  // The shift moves the joint along the stations, 200 + 10 = 210. The two curves have to share
  // point and grade there, or the profile would have a gap or a kink.
  EXPECT_NEAR(first.endPoint().x, 210, 1e-9);
  EXPECT_TRUE(first.endPoint().isEqualTo(second.basePoint()));
  EXPECT_NEAR(first.gradeOut(), second.gradeIn(), 1e-12);
  // A start before line 1: 0, unless the start is allowed off the segment.
  EXPECT_EQ(KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(sagIn(), sagOut(), 250, 90, 0, first, second, 0, 0),
            0);
  EXPECT_EQ(KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(sagIn(), sagOut(), 250, 90, 0, first, second, 1, 0),
            1);
  // Lengths that leave nothing to divide by.
  EXPECT_EQ(KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(sagIn(), sagOut(), 40, -40, 0, first, second, 1, 1),
            0);
  // The lengths 40 and -40 above add up to 0; here the second length alone is 0. Both flags are
  // set, so the limits of the segments cannot be what causes the 0.
  EXPECT_EQ(KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(sagIn(), sagOut(), 40, 0, 0, first, second, 1, 1), 0);
  EXPECT_TRUE(finiteCurve(first) && finiteCurve(second));
}

// ------------------------------------------------------ grade line and arc

// A +3 % grade line, then a crest curve of radius 1000 (top at 300, 104.5)
// seen from 85 to 95 degrees.
ZcGeLineSeg2d tcLine() { return ZcGeLineSeg2d(ZcGePoint2d(0, 100), ZcGePoint2d(200, 106)); }
// On an upper arc the angle falls as the stations grow: 95 degrees is at station 212.8 and 85
// degrees at 387.2. The line ends at 200, so the fillet has a gap to bridge.
ZcGeCircArc2d tcArc() { return ZcGeCircArc2d(ZcGePoint2d(300, -895.5), 1000, 85 * kDeg, 95 * kDeg); }

TEST(ParabolaFilletTest, LineToArcFromAStartPointOrToAnEndPoint) {
  ZcArray<KxGeParabola> out;
  const ZcGePoint2d start(50, 101.5);
  // The curve reaches the circle near station 307 after about 257 of projected length, with a
  // grade of about -0.007.
  ASSERT_EQ(KxGeParabola::fillet_TC_PointStart(tcLine(), tcArc(), start, out), 1);
  ASSERT_EQ(out.length(), 1);
  EXPECT_TRUE(out[0].basePoint().isEqualTo(start));
  expectTouchesLine(out[0], tcLine(), true);
  expectTouchesArc(out[0], tcArc(), false, 1e-9);
  // The touching point (near 89.6 degrees) outside a shorter arc: rejected.
  const ZcGeCircArc2d shorter(tcArc().center(), 1000, 91 * kDeg, 95 * kDeg);
  EXPECT_EQ(KxGeParabola::fillet_TC_PointStart(tcLine(), shorter, start, out), 0);
  // The list held one curve before this call, so an empty one shows that old results are dropped
  // and not added to.
  EXPECT_EQ(out.length(), 0);
  EXPECT_EQ(KxGeParabola::fillet_TC_PointStart(tcLine(), tcArc(), ZcGePoint2d(50, 105), out), 0);  // off the line

  // The point is at station 334.9, where the arc's grade is -tan(2 degrees), about -0.035. The
  // tangents meet near station 240, beyond the line's end at 200, yet the start, as far before 240
  // as the end is after it, falls near 145 and so on the line.
  const ZcGePoint2d end = tcArc().center() + ZcGeVector2d(std::cos(88 * kDeg), std::sin(88 * kDeg)) * 1000;
  KxGeParabola p;
  ASSERT_EQ(KxGeParabola::fillet_TC_PointEnd(tcLine(), tcArc(), end, p, 1), 1);
  expectTouchesLine(p, tcLine(), true);
  expectTouchesArc(p, tcArc(), false);
}

// One curve serves as the reference: its length and one of its points become the conditions for
// the other members, and the given length has to lead back to the start at station 50.
TEST(ParabolaFilletTest, LineToArcByLengthPointAndRadius) {
  ZcArray<KxGeParabola> ref;
  KxGeParabola::fillet_TC_PointStart(tcLine(), tcArc(), ZcGePoint2d(50, 101.5), ref);
  ASSERT_EQ(ref.length(), 1);
  ZcArray<KxGeParabola> out;
  ASSERT_EQ(KxGeParabola::fillet_TC_LenProj(tcLine(), tcArc(), ref[0].lengthProj(), out, 0), 1);
  ASSERT_EQ(out.length(), 1);
  EXPECT_NEAR(out[0].basePoint().x, 50, 1e-6);
  expectTouchesArc(out[0], tcArc(), false, 1e-6);

  const ZcGePoint2d through = ref[0].pointAtLengthProj(128);
  ASSERT_EQ(KxGeParabola::fillet_TC_PointOn(tcLine(), tcArc(), through, out, 0), 1);
  ASSERT_EQ(out.length(), 1);
  // The height is compared at the point's own station, measured from the start of the new curve,
  // which need not be exactly the reference's start.
  EXPECT_LT(std::fabs(out[0].pointAtLengthProj(through.x - out[0].basePoint().x).y - through.y), 1e-10);
  expectTouchesLine(out[0], tcLine(), true, 1e-6);
  expectTouchesArc(out[0], tcArc(), false, 1e-6);

  for (const double R : {2000.0, 5000.0}) {
    ASSERT_EQ(KxGeParabola::fillet_TC_Radius(tcLine(), tcArc(), R, out, 1), 1);
    ASSERT_EQ(out.length(), 1) << R;
    EXPECT_NEAR(out[0].topRadius(), R, 1e-6);
    expectTouchesLine(out[0], tcLine(), true, 1e-6);
    expectTouchesArc(out[0], tcArc(), false, 1e-6);
  }
  // A sag radius cannot join a crest here; and refused input.
  EXPECT_EQ(KxGeParabola::fillet_TC_Radius(tcLine(), tcArc(), -2000, out, 1), 1);
  // A return of 1 does not promise a curve: the list is empty here, and for the NaN radius below
  // as well. Callers have to look at the length of the list.
  EXPECT_EQ(out.length(), 0);
  EXPECT_EQ(KxGeParabola::fillet_TC_Radius(tcLine(), tcArc(), kNaN, out, 1), 1);
  EXPECT_EQ(out.length(), 0);
}

// A -2 % grade into a sag curve of radius 1000 (lowest point (650, 98.5)):
// the other half of the circle is searched for a point to pass through.
TEST(ParabolaFilletTest, FallingGradeIntoASagCurve) {
  const ZcGeLineSeg2d line(ZcGePoint2d(200, 106), ZcGePoint2d(620, 97.6));
  // On a lower arc the angle grows with the stations, the reverse of a crest: 260 degrees is at
  // station 476.4 and 276 degrees at 754.5.
  const ZcGeCircArc2d arc(ZcGePoint2d(650, 1098.5), 1000, 260 * kDeg, 276 * kDeg);
  ZcArray<KxGeParabola> out;
  KxGeParabola::fillet_TC_Radius(line, arc, -2000, out, 0);
  ASSERT_EQ(out.length(), 1);
  const KxGeParabola ref = out[0];
  EXPECT_NEAR(ref.topRadius(), -2000, 1e-6);
  expectTouchesLine(ref, line, true, 1e-6);
  expectTouchesArc(ref, arc, false, 1e-6);
  // At 0.1 the point is close to the line and at 0.9 close to the circle; both have to lead to the
  // same curve as the middle.
  for (const double f : {0.1, 0.5, 0.9}) {
    ASSERT_EQ(KxGeParabola::fillet_TC_PointOn(line, arc, ref.pointAtLengthProj(ref.lengthProj() * f), out, 0), 1);
    ASSERT_EQ(out.length(), 1);
    EXPECT_NEAR(out[0].basePoint().x, ref.basePoint().x, 1e-6);
    EXPECT_NEAR(out[0].lengthProj(), ref.lengthProj(), 1e-6);
  }
}

// The arc-then-line members solve the mirror image: on mirrored input they
// give the mirror images of the line-then-arc results, running towards
// increasing stations from the arc to the line.
TEST(ParabolaFilletTest, ArcToLineIsTheMirrorOfLineToArc) {
  // The axis is the vertical through the arc's centre, station 300. The circle maps onto itself
  // and the arc covers the same 85 to 95 degrees again, while the line moves to stations 400 to
  // 600.
  const ZcGeLine2d axis(tcArc().center(), ZcGeVector2d(0, 1));
  ZcGeLineSeg2d line = tcLine();
  ZcGeCircArc2d arc = tcArc();
  line.mirror(axis);
  arc.mirror(axis);
  const ZcGePoint2d c = tcArc().center();
  // The curve is taken by value, so tc keeps the unmirrored result for the steps that follow.
  auto mirrored = [&](KxGeParabola p) {
    p.mirrorVert(c);
    return p;
  };
  // A mirrored curve that runs towards increasing stations starts at the old end, and its grades
  // change places and sign: 0.03 at the start becomes -0.03 at the end.
  auto expectSame = [](const KxGeParabola& a, const KxGeParabola& b) {
    EXPECT_NEAR(a.basePoint().x, b.basePoint().x, 1e-9);
    EXPECT_NEAR(a.basePoint().y, b.basePoint().y, 1e-9);
    EXPECT_NEAR(a.gradeIn(), b.gradeIn(), 1e-12);
    EXPECT_NEAR(a.gradeOut(), b.gradeOut(), 1e-12);
    EXPECT_NEAR(a.lengthProj(), b.lengthProj(), 1e-9);
  };
  ZcArray<KxGeParabola> tc, ct;
  KxGeParabola::fillet_TC_Radius(tcLine(), tcArc(), 2000, tc, 0);
  KxGeParabola::fillet_CT_Radius(arc, line, 2000, ct);
  ASSERT_EQ(tc.length(), 1);
  ASSERT_EQ(ct.length(), 1);
  expectSame(ct[0], mirrored(tc[0]));
  // A curve that was reflected without exchanging its ends would run backwards, with a negative
  // length.
  EXPECT_GT(ct[0].lengthProj(), 0);
  expectTouchesArc(ct[0], arc, true, 1e-6);
  expectTouchesLine(ct[0], line, false, 1e-6);

  // A start on the line becomes an end in the mirror image: station 50 goes to 2 * 300 - 50 = 550.
  // That is why PointStart is paired with PointEnd here.
  ZcGePoint2d start(50, 101.5), mstart = start;
  mstart.mirror(axis);
  KxGeParabola::fillet_TC_PointStart(tcLine(), tcArc(), start, tc);
  KxGeParabola::fillet_CT_PointEnd(arc, line, mstart, ct);
  ASSERT_EQ(ct.length(), 1);
  expectSame(ct[0], mirrored(tc[0]));

  // The order of the steps matters: tc supplies the length and then receives the result, from
  // which the next step takes its point.
  KxGeParabola::fillet_TC_LenProj(tcLine(), tcArc(), tc[0].lengthProj(), tc, 0);
  KxGeParabola::fillet_CT_LenProj(arc, line, tc[0].lengthProj(), ct);
  ASSERT_EQ(ct.length(), 1);
  expectSame(ct[0], mirrored(tc[0]));

  ZcGePoint2d through = tc[0].pointAtLengthProj(128), mthrough = through;
  mthrough.mirror(axis);
  KxGeParabola::fillet_TC_PointOn(tcLine(), tcArc(), through, tc, 0);
  KxGeParabola::fillet_CT_PointOn(arc, line, mthrough, ct);
  ASSERT_EQ(ct.length(), 1);
  expectSame(ct[0], mirrored(tc[0]));

  // The point at 88 degrees is mirrored to 92 degrees, station 334.9 to 265.1, and becomes the
  // start of the arc-then-line curve.
  ZcGePoint2d end = tcArc().center() + ZcGeVector2d(std::cos(88 * kDeg), std::sin(88 * kDeg)) * 1000, mend = end;
  mend.mirror(axis);
  KxGeParabola a, b;
  ASSERT_EQ(KxGeParabola::fillet_TC_PointEnd(tcLine(), tcArc(), end, a, 0), 1);
  ASSERT_EQ(KxGeParabola::fillet_CT_PointStart(arc, line, mend, b, 0), 1);
  expectSame(b, mirrored(a));
}

// ------------------------------------------------------------- arc to arc

// A crest of radius 1000 (top at 300, 104.5), then a sag of radius 1000
// (bottom at 700, 100).
ZcGeCircArc2d crestArc() { return tcArc(); }
// The arc covers stations 526.4 to 873.6, so it begins well after the crest arc ends at 387.2.
ZcGeCircArc2d sagArc() { return ZcGeCircArc2d(ZcGePoint2d(700, 1100), 1000, 260 * kDeg, 280 * kDeg); }

// The curves found by radius are the reference: the length, a point and the start of each are
// given back as conditions to the other members.
TEST(ParabolaFilletTest, ArcToArcUnderEachCondition) {
  ZcArray<KxGeParabola> byRadius;
  ASSERT_EQ(KxGeParabola::fillet_CC_Radius(crestArc(), sagArc(), 3000, byRadius), 1);
  ASSERT_EQ(byRadius.length(), 2);
  for (int i = 0; i < byRadius.length(); ++i) {
    const KxGeParabola& p = byRadius[i];
    // The radius is compared by magnitude, since the sign of topRadius depends on whether the
    // curve is a crest or a sag.
    EXPECT_NEAR(std::fabs(p.topRadius()), 3000, 1e-4);
    expectTouchesArc(p, crestArc(), true, 1e-6);
    expectTouchesArc(p, sagArc(), false, 1e-6);

    ZcArray<KxGeParabola> out;
    ASSERT_EQ(KxGeParabola::fillet_CC_Length(crestArc(), sagArc(), p.length(), out), 1);
    ASSERT_GE(out.length(), 1);
    // More than one curve can have the requested length, so each result is checked for the length
    // and not for being p.
    for (int j = 0; j < out.length(); ++j) EXPECT_NEAR(out[j].length(), p.length(), 1e-4);

    const ZcGePoint2d through = p.pointAtLengthProj(p.lengthProj() * 0.4);
    ASSERT_EQ(KxGeParabola::fillet_CC_PointOn(crestArc(), sagArc(), through, out), 1);
    ASSERT_EQ(out.length(), 1);
    EXPECT_LT(out[0].distanceTo(through, 0), 1e-4);
    expectTouchesArc(out[0], sagArc(), false, 1e-6);

    ASSERT_EQ(KxGeParabola::fillet_CC_PointStart(crestArc(), sagArc(), p.basePoint(), out), 1);
    // Starting where p starts has to give the radius of p again, this time with its sign.
    EXPECT_NEAR(out[0].topRadius(), p.topRadius(), 1e-4);
  }
  ZcArray<KxGeParabola> out;
  EXPECT_EQ(KxGeParabola::fillet_CC_LenProj(crestArc(), sagArc(), 400, out), 1);
  EXPECT_EQ(out.length(), 0);
  // No circular fillet of radius 10 joins them.
  EXPECT_EQ(KxGeParabola::fillet_CC_Radius(crestArc(), sagArc(), 10, out), 1);
  EXPECT_EQ(out.length(), 0);
  // The point lies 95.5 above the top of the crest arc. A start off the arc gives 0, unlike a
  // radius without a solution, which gives 1 and an empty list.
  EXPECT_EQ(KxGeParabola::fillet_CC_PointStart(crestArc(), sagArc(), ZcGePoint2d(300, 200), out), 0);
}

}  // namespace
