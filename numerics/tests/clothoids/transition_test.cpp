// KxGeFillet clothoid-arc-clothoid transitions and tangent-circle clothoids:
// wrapper behaviour with fakes, G1/G2 joins with the real routines.
#include <numerics/KxGeFillet.h>
#include <numerics/KxMtNoValue.h>

#include "NativeFakes.h"

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The six leading pointers shared by the three fakes. They stay unnamed because no fake reads the
// corner: the results are the same for whatever points a test passes.
#define CORNER double*, double*, double*, double*, double*, double*
// The named output pointers in the order D1 and D2 take them, with the radius just before. fakeD3
// can't use this macro, since its routine takes R between x1 and e1, so that one spells the list
// out.
#define OUTS                                                                                                    \
  double *ox, double *oy, double *t1x, double *t1y, double *t2x, double *t2y, double *x1, double *e1, double *e2, \
      double *e3, double *e4, double *e5, double *e6, double *e7, double *x2, double *f1, double *f2, double *f3,  \
      double *f4, double *f5, double *f6, double *f7, double *x3

// A counter-clockwise arc of radius 10 about (0, 10) from (0, 0) to (10, 10);
// the entry block's length and end are chosen by the test.
double gEntryLength = 0.0;
// Fills the outputs for all three fakes, so the form-specific rules tested below can't come from
// different geometry. The radius is written as -10 while the tests expect 10.0, so the wrapper has
// to take the magnitude. x1, x2 and x3 are left unwritten.
void writeArc(double* R, OUTS) {
  *R = -10;
  *ox = 0; *oy = 10; *t1x = 0; *t1y = 0; *t2x = 10; *t2y = 10;
  // Entry: a straight-ish piece ending at (0, 0.5) when its length is 5.
  *e1 = -kxmt::kInfiniteRadius; *e2 = kxmt::kInfiniteRadius; *e3 = gEntryLength; *e4 = -5; *e5 = 0.5; *e6 = 1; *e7 = 0;
  // Exit: length 0 placed far away (must not move the arc's end).
  *f1 = -10; *f2 = 1e20; *f3 = 0; *f4 = 99; *f5 = 99; *f6 = 0; *f7 = 1;
}
// Only this fake looks at throwIt, so the abort check has to go through the length form. The throw
// comes before writeArc, so no output is touched in that case.
int fakeD1(CORNER, double*, double*, double* R, OUTS) {
  // Stands for a routine that fails with a C++ exception; the wrapper must turn it into an abort
  // rather than let it reach the caller.
  if (fakes::state().throwIt) throw std::runtime_error("boom");
  writeArc(R, ox, oy, t1x, t1y, t2x, t2y, x1, e1, e2, e3, e4, e5, e6, e7, x2, f1, f2, f3, f4, f5, f6, f7, x3);
  // The outputs are already filled when a failing status is returned, so a test can tell whether
  // the wrapper ignores them.
  return fakes::state().status;
}
int fakeD2(CORNER, double* R, OUTS) {
  writeArc(R, ox, oy, t1x, t1y, t2x, t2y, x1, e1, e2, e3, e4, e5, e6, e7, x2, f1, f2, f3, f4, f5, f6, f7, x3);
  return fakes::state().status;
}
// The five unnamed pointers after the corner match what the point forms add: the point's two
// coordinates and three numbers. R comes after x1 here, so it is picked out by name and passed to
// writeArc first.
int fakeD3(CORNER, double*, double*, double*, double*, double*, double* ox, double* oy, double* t1x, double* t1y,
           double* t2x, double* t2y, double* x1, double* R, double* e1, double* e2, double* e3, double* e4,
           double* e5, double* e6, double* e7, double* x2, double* f1, double* f2, double* f3, double* f4,
           double* f5, double* f6, double* f7, double* x3) {
  writeArc(R, ox, oy, t1x, t1y, t2x, t2y, x1, e1, e2, e3, e4, e5, e6, e7, x2, f1, f2, f3, f4, f5, f6, f7, x3);
  return fakes::state().status;
}

// A left turn at (300, 0): the second leg runs along (200, 250), about 0.896 rad from the first.
// The fakes ignore these points; the real routines need them.
const ZcGePoint2d TransitionP1(0, 0), TransitionPI(300, 0), TransitionP2(500, 250);

// Each test gets its own fixture object, so scope is constructed before SetUp patches the global
// table and destroyed after the test body. Tests that want the real routines undo the patches
// themselves with kxNativeReset.
class TransitionTest : public ::testing::Test {
protected:
  void SetUp() override {
    fakes::reset();
    // A plain global, so a value left by an earlier test would move the arc's start in the next
    // one.
    gEntryLength = 0.0;
    kxNative().KX_JCL_D1 = &fakeD1;
    kxNative().KX_JCL_D2 = &fakeD2;
    kxNative().KX_JCL_D3 = &fakeD3;
    // D4 can share fakeD3 because the start-point and end-point forms call routines with the same
    // parameter list.
    kxNative().KX_JCL_D4 = &fakeD3;
  }
  KxNativeTableScope scope;
};

TEST_F(TransitionTest, RefitMovesOnlyEndsThatHaveAClothoid) {
  KxGeSpiral in, out;
  ZcGeCircArc2d arc;
  int code = 99;
  // The three numbers are entry length, radius and exit length. The return value is 1 for success,
  // while the routine's own status goes to code.
  ASSERT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(TransitionP1, TransitionPI, TransitionP2, 0, 10, 0, in, arc, out,
                                                                             &code),
            1);
  EXPECT_EQ(code, 0);
  // Both clothoids have length 0 here, so the ends they report, (0, 0.5) and (99, 99), must be
  // ignored in favour of the arc's own (0, 0) and (10, 10).
  EXPECT_NEAR(arc.startPoint().distanceTo(ZcGePoint2d(0, 0)), 0.0, 1e-12);   // own start kept
  EXPECT_NEAR(arc.endPoint().distanceTo(ZcGePoint2d(10, 10)), 0.0, 1e-12);   // own end kept
  EXPECT_FALSE(arc.isClockWise());
  // An entry of length 5 ending at (0, 0.5): the arc now starts there.
  gEntryLength = 5.0;
  ASSERT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(TransitionP1, TransitionPI, TransitionP2, 5, 10, 0, in, arc, out,
                                                                             &code),
            1);
  // The point (0, 0.5) is only 9.5 from the old centre (0, 10), so the arc can't reach it by
  // changing its start angle alone. It has to be refitted, and the exit end must stay where it
  // was.
  EXPECT_NEAR(arc.startPoint().distanceTo(ZcGePoint2d(0, 0.5)), 0.0, 1e-9);
  EXPECT_NEAR(arc.endPoint().distanceTo(ZcGePoint2d(10, 10)), 0.0, 1e-9);
}

TEST_F(TransitionTest, StatusHandlingPerVariant) {
  KxGeSpiral in, out;
  // Centre, radius and sense all differ from what writeArc returns (a counter-clockwise arc of
  // radius 10 about (0, 10)), so any value that leaks in or is kept shows up.
  ZcGeCircArc2d arc(ZcGePoint2d(5, 5), 3.0, 0.0, 1.0, ZcGeVector2d::kXAxis, true);
  int code = 99;
  // Status 4 counts as failure and status 2, further down, as success. The forms differ in whether
  // code is written on failure: the length form does it, the centre and point forms don't.
  fakes::state().status = 4;
  EXPECT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(TransitionP1, TransitionPI, TransitionP2, 1, 10, 1, in, arc, out,
                                                                             &code),
            0);
  EXPECT_EQ(code, 4);  // written whatever the status
  // A status of 1000, or of any other value, is the routine's own: it reaches the code.
  fakes::state().status = 1000;
  EXPECT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(TransitionP1, TransitionPI, TransitionP2, 1, 10, 1, in, arc, out,
                                                                             &code),
            0);
  EXPECT_EQ(code, 1000);
  fakes::state().status = 4;
  // Code is set back to 99 before each form that must leave it alone, otherwise the 1000 from the
  // call above would hide a write.
  code = 99;
  EXPECT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_center(TransitionP1, TransitionPI, TransitionP2, 10, ZcGePoint2d(0, 10), in,
                                                                             arc, out, &code),
            0);
  EXPECT_EQ(code, 99);  // written on success only
  // Neither the failed length calls nor this failed centre call may touch the arc, although the
  // fakes had filled in a radius of 10.
  EXPECT_EQ(arc.radius(), 3.0);
  EXPECT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_start(TransitionP1, TransitionPI, TransitionP2, TransitionP1, 0.1, 0.1, 1, in, arc,
                                                                           out, &code),
            0);
  EXPECT_EQ(code, 99);
  fakes::state().status = 2;
  EXPECT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_center(TransitionP1, TransitionPI, TransitionP2, 10, ZcGePoint2d(0, 10), in,
                                                                             arc, out, &code),
            1);
  EXPECT_EQ(code, 2);
  // Updated in place: centre and radius as returned, sense kept.
  EXPECT_EQ(arc.center(), ZcGePoint2d(0, 10));
  EXPECT_EQ(arc.radius(), 10.0);
  // The returned arc would be counter-clockwise, but the centre form takes only centre and radius
  // from it, so the caller's arc decides the sense.
  EXPECT_TRUE(arc.isClockWise());
  // The two point forms have the same signature, which lets one initializer list of function
  // pointers run the same checks on both.
  for (auto* op : {&KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_start,
                   &KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_end}) {
    code = 99;
    EXPECT_EQ(op(TransitionP1, TransitionPI, TransitionP2, TransitionP1, 0.1, 0.1, 1, in, arc, out, &code), 1);
    EXPECT_EQ(code, 2);
  }
  // The code pointer is optional: with null the call must still report success instead of writing
  // through it.
  EXPECT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(TransitionP1, TransitionPI, TransitionP2, 1, 10, 1, in, arc, out,
                                                                             nullptr),
            1);
  fakes::state().throwIt = true;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(TransitionP1, TransitionPI, TransitionP2, 1, 10, 1, in, arc,
                                                                                    out, &code),
                    L"KxGeFillet");
}

TEST_F(TransitionTest, RealTransitionJoinsWithG1AndG2) {
  // SetUp has put the fakes in the table, so they must be replaced before the first call or the
  // joins below would be checked against writeArc's fixed numbers.
  kxNativeReset();
  for (bool right : {false, true}) {
    const ZcGePoint2d p2 = right ? ZcGePoint2d(500, -250) : TransitionP2;
    KxGeSpiral in, out;
    ZcGeCircArc2d arc;
    int code = -1;
    // The lengths 60 and 80 at radius 150 turn 60/300 = 0.2 and 80/300 = 0.267 rad. The corner
    // turns 0.896 rad, so about 0.429 rad, or 64 units of length, is left for the arc.
    ASSERT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(TransitionP1, TransitionPI, p2, 60, 150, 80, in, arc, out,
                                                                               &code),
              1);
    EXPECT_EQ(code, 0);
    // Mirroring P2 in the x axis turns the corner to the right, and the arc's sense must follow.
    EXPECT_EQ(arc.isClockWise(), right);
    EXPECT_NEAR(arc.radius(), 150.0, 1e-6);
    // Entry -> arc: same point, same direction, same radius.
    EXPECT_NEAR(in.endPoint().distanceTo(arc.startPoint()), 0.0, 1e-9);
    // The clothoid takes a parameter from 0 to 1 while the arc takes an angle, hence 1.0 on one
    // side and startAng() on the other.
    const ZcGeVector2d arcStartDir = arc.tangentAt(arc.startAng());
    EXPECT_TRUE(in.tangent(1.0).isCodirectionalTo(arcStartDir, ZcGeTol()));
    // The clothoid's radius can carry a sign for the side it curves to, so only its size is
    // compared with the arc's.
    EXPECT_NEAR(std::fabs(in.radiusAtParam(1.0)), arc.radius(), 1e-6);
    // Arc -> exit.
    EXPECT_NEAR(out.startPoint().distanceTo(arc.endPoint()), 0.0, 1e-9);
    EXPECT_TRUE(out.tangent(0.0).isCodirectionalTo(arc.tangentAt(arc.endAng())));
    EXPECT_NEAR(std::fabs(out.radiusAtParam(0.0)), arc.radius(), 1e-6);
    // Both ends on their tangents, along them.
    EXPECT_NEAR(in.startPoint().y, 0.0, 1e-9);
    const ZcGeVector2d u2 = (p2 - TransitionPI).normal();
    // Since u2 has unit length, the cross product is the distance of the exit's end from the line
    // through PI and P2.
    EXPECT_NEAR((out.endPoint() - TransitionPI).crossProduct(u2), 0.0, 1e-8);
    EXPECT_TRUE(out.tangent(1.0).isCodirectionalTo(u2));
    // Through the centre form, the arc the length form built comes back.
    ZcGeCircArc2d again = arc;
    // The arc passed to the centre form starts as a copy of the first one because that form keeps
    // the sense it is given, so the copy brings in the right hand for both turns.
    KxGeSpiral in2, out2;
    ASSERT_EQ(KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_center(TransitionP1, TransitionPI, p2, 150, arc.center(), in2,
                                                                               again, out2, &code),
              1);
    EXPECT_NEAR(in2.baseLength(), 60.0, 1e-6);
    EXPECT_NEAR(out2.baseLength(), 80.0, 1e-6);
    EXPECT_NEAR(again.center().distanceTo(arc.center()), 0.0, 1e-6);
    EXPECT_NEAR(again.radius(), arc.radius(), 1e-6);
    // The same arc again, in the same sense, for either hand: it starts where
    // the entry clothoid ends and ends where the exit one starts, tangent to
    // both (G1) with their radius there.
    EXPECT_EQ(again.isClockWise(), right);
    EXPECT_NEAR(again.startPoint().distanceTo(arc.startPoint()), 0.0, 1e-6);
    EXPECT_NEAR(again.endPoint().distanceTo(arc.endPoint()), 0.0, 1e-6);
    // The sweep is compared rather than each angle, because equal arcs may measure their angles
    // from different reference directions.
    EXPECT_NEAR(again.endAng() - again.startAng(), arc.endAng() - arc.startAng(), 1e-9);
    EXPECT_NEAR(in2.endPoint().distanceTo(again.startPoint()), 0.0, 1e-6);
    EXPECT_NEAR(out2.startPoint().distanceTo(again.endPoint()), 0.0, 1e-6);
    EXPECT_TRUE(in2.tangent(1.0).isCodirectionalTo(again.tangentAt(again.startAng()), ZcGeTol()));
    EXPECT_TRUE(out2.tangent(0.0).isCodirectionalTo(again.tangentAt(again.endAng()), ZcGeTol()));
    EXPECT_NEAR(std::fabs(in2.radiusAtParam(1.0)), again.radius(), 1e-6);
    EXPECT_NEAR(std::fabs(out2.radiusAtParam(0.0)), again.radius(), 1e-6);
    // The middle of the arc lies inside the corner, on the bisector side.
    const ZcGePoint2d mid = again.evalPoint(0.5 * (again.startAng() + again.endAng()));
    // Start and end points alone don't tell an arc from its complement. The wanted arc has its
    // middle between the centre and PI, so nearer to PI than the centre is; the complement's
    // middle would lie beyond the centre.
    EXPECT_LT(mid.distanceTo(TransitionPI), again.center().distanceTo(TransitionPI));
  }
}

TEST_F(TransitionTest, TangentCircleClothoids) {
  kxNativeReset();
  const ZcGePoint2d a(0, 0), b(100, 0);
  ZcGePoint2d centre(40, 80), U, V;
  KxGeSpiral s;
  // The centre goes in as a hint and comes back adjusted. A clothoid of length 30 from the line to
  // radius 70 needs the centre about 70 + 900/1680 = 70.54 away, not 80, so only x is checked
  // against the input and V is measured from the centre as returned.
  ASSERT_EQ(KxGeFillet::math_fillet_TC_clothoid_length_radius_center(a, b, 30, 70, centre, s, U, V), 1);
  EXPECT_NEAR(centre.x, 40.0, 1e-12);
  EXPECT_NEAR(U.y, 0.0, 1e-12);
  EXPECT_NEAR(s.startPoint().distanceTo(U), 0.0, 1e-12);
  EXPECT_NEAR(s.endPoint().distanceTo(V), 0.0, 1e-9);
  EXPECT_NEAR(V.distanceTo(centre), 70.0, 1e-9);
  // The side point is also in and out: going in, its negative y picks the side of the line; coming
  // back, it holds the clothoid's end.
  ZcGePoint2d side(50, -5);
  ASSERT_EQ(KxGeFillet::math_fillet_TC_clothoid_length_radius_point_start(a, b, ZcGePoint2d(10, 0), 30, 70, s, side),
            1);
  EXPECT_NEAR(s.endPoint().distanceTo(side), 0.0, 1e-9);
  EXPECT_LT(side.y, 0.0);
  ZcGePoint2d onLine(50, 0);
  // A point on the line itself picks no side, so the call must fail rather than choose one.
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_length_radius_point_start(a, b, ZcGePoint2d(10, 0), 30, 70, s, onLine),
            0);
  // With both line points equal there is no direction to be tangent to, and the call returns 0.
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_length_radius_center(a, a, 30, 70, centre, s, U, V), 0);
}

}  // namespace
