// KxGeFillet transitions between two arcs: what reaches the routine, the
// copying of its outputs, that a failure changes nothing, the moved arc, the
// twins' routines; real transitions depend only on the arcs' circles.
#include <numerics/KxGeFillet.h>

#include "NativeFakes.h"

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Shared by the fakes and the tests: each fake assigns its leading arguments here, which drops the
// previous call's values, and writeBlock then appends the rest. A two-arc call leaves 8 + 14 = 22
// entries, a point call 10 + 7 = 17.
std::vector<double> gIn;  // the values the routine saw, in argument order
int gFlag = 0;
const char* gWho = "";

// Declares seven pointer parameters with a common prefix, so B(s) gives s1 to s7. One such block
// carries one spiral.
#define B(n) double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6, double *n##7

// Records each slot's incoming value before overwriting it, so a test can check both what the
// wrapper passed in and what it copied out. With base 100 the slots end up as 100 to 106.
void writeBlock(double base, double* a, double* b, double* c, double* d, double* e, double* f, double* g) {
  double* p[7] = {a, b, c, d, e, f, g};
  for (int i = 0; i < 7; ++i) {
    gIn.push_back(*p[i]);
    *p[i] = base + i;
  }
}

int fakeA1(double* a, double* b, double* c, double* d, double* e, double* f, double* v1, double* v2, B(s), B(t)) {
  // Throws before anything is recorded or written.
  if (fakes::state().throwIt) throw std::runtime_error("boom");
  gIn = {*a, *b, *c, *d, *e, *f, *v1, *v2};
  *v1 = 11;
  *v2 = 12;
  writeBlock(100, s1, s2, s3, s4, s5, s6, s7);
  writeBlock(200, t1, t2, t3, t4, t5, t6, t7);
  // The outputs are filled in whatever the status is. The failure test relies on this: a wrapper
  // that copied them back despite a non-zero code would be caught.
  return fakes::state().status;
}
// Differs from fakeA1S only in the tag it leaves in gWho, which tells the test which of the two
// table slots was called.
int fakeA1L(double* a, double* b, double* c, double* d, double* e, double* f, double* v1, double* v2, B(s), B(t)) {
  gWho = "JCL";
  return fakeA1(a, b, c, d, e, f, v1, v2, s1, s2, s3, s4, s5, s6, s7, t1, t2, t3, t4, t5, t6, t7);
}
int fakeA1S(double* a, double* b, double* c, double* d, double* e, double* f, double* v1, double* v2, B(s), B(t)) {
  gWho = "JCS";
  return fakeA1(a, b, c, d, e, f, v1, v2, s1, s2, s3, s4, s5, s6, s7, t1, t2, t3, t4, t5, t6, t7);
}

int fakePoint(double* cx, double* cy, double* r, double* px, double* py, int* flag, double* r2, double* value,
              double* result, double* ncx, double* ncy, B(s)) {
  if (fakes::state().throwIt) throw std::runtime_error("boom");
  gIn = {*cx, *cy, *r, *px, *py, *r2, *value, *result, *ncx, *ncy};
  // The flag is an int, so it is kept apart from the doubles in gIn.
  gFlag = *flag;
  *result = 21;
  *ncx = 22;
  *ncy = 23;
  writeBlock(300, s1, s2, s3, s4, s5, s6, s7);
  return fakes::state().status;
}

// Checks the order in which a block maps onto a spiral. For base 100: radii 100 and 101, length
// 102, base point (103, 104), start direction (105, 106).
void expectSpiral(const KxGeSpiral& s, double base) {
  EXPECT_EQ(s.startRadius(), base);
  EXPECT_EQ(s.endRadius(), base + 1);
  EXPECT_EQ(s.baseLength(), base + 2);
  EXPECT_EQ(s.basePoint(), ZcGePoint2d(base + 3, base + 4));
  EXPECT_EQ(s.startDirection(), ZcGeVector2d(base + 5, base + 6));
  EXPECT_EQ(s.offset(), 7.5);  // never written
}

class ArcArcWrapper : public ::testing::Test {
protected:
  void SetUp() override {
    fakes::reset();
    gIn.clear();
    kxNative().KX_JCL_A1 = &fakeA1L;
    kxNative().KX_JCS_A1 = &fakeA1S;
    // The four point slots have the same signature and share one fake, which leaves gWho alone.
    for (auto slot : {&KxNativeTable::KX_JCL_A2, &KxNativeTable::KX_JCL_A3, &KxNativeTable::KX_JCS_A2,
                      &KxNativeTable::KX_JCS_A3})
      kxNative().*slot = &fakePoint;
    // The block has no slot for the offset, so a non-zero value set here shows whether the wrapper
    // preserves it.
    s1.setOffset(7.5);
    s2.setOffset(7.5);
  }
  // As a member it is constructed before SetUp changes the table and destroyed with the fixture
  // after each test.
  KxNativeTableScope scope;
  // The centres and radii of the two arcs are the distinct numbers 1 to 6, so a swapped or
  // misplaced argument shows up in gIn.
  ZcGeCircArc2d arc1{ZcGePoint2d(1, 2), 3, 0.5, 2.0};
  ZcGeCircArc2d arc2{ZcGePoint2d(4, 5), 6, 1.0, 3.0, ZcGeVector2d::kXAxis, true};
  KxGeSpiral s1, s2;
};

TEST_F(ArcArcWrapper, TwoArcsPassCirclesAndCopyOutputs) {
  for (bool fix : {false, true}) {
    // Starting from -1 while the routine must see 0 shows that the callers' values are not passed
    // on. On the second pass the spirals also still hold the first pass's results.
    double v1 = -1, v2 = -1;
    const int code = fix ? KxGeFillet::math_fillet_fix_CC_clothoid(arc1, arc2, v1, v2, s1, s2)
                         : KxGeFillet::math_fillet_CC_clothoid(arc1, arc2, v1, v2, s1, s2);
    ASSERT_EQ(code, 0);
    EXPECT_STREQ(gWho, fix ? "JCS" : "JCL");
    const std::vector<double> want = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(gIn, want);  // circles in order, every output slot zeroed
    EXPECT_EQ(v1, 11);
    EXPECT_EQ(v2, 12);
    expectSpiral(s1, 100);
    expectSpiral(s2, 200);
  }
}

TEST_F(ArcArcWrapper, FailureChangesNothingAndThrowAborts) {
  const ZcGeCircArc2d a1 = arc1, a2 = arc2;
  // Positive and negative codes alike must come back unchanged and count as failures.
  for (int status : {5, -3, 1}) {
    fakes::state().status = status;
    double v1 = -1, v2 = -2, res = -4;
    KxGeSpiral t1 = s1, t2 = s2;
    EXPECT_EQ(KxGeFillet::math_fillet_CC_clothoid(arc1, arc2, v1, v2, t1, t2), status);
    EXPECT_EQ(KxGeFillet::math_fillet_CC_clothoid_point_start(arc1, arc2, {1, 1}, 5, 0, t1, res), status);
    EXPECT_EQ(KxGeFillet::math_fillet_fix_CC_clothoid_point_end(arc1, arc2, {1, 1}, 5, 0, t1, res), status);
    EXPECT_EQ(v1, -1);
    EXPECT_EQ(v2, -2);
    EXPECT_EQ(res, -4);
    EXPECT_EQ(t1.baseLength(), s1.baseLength());
    EXPECT_EQ(t2.startRadius(), s2.startRadius());
    EXPECT_EQ(arc1.center(), a1.center());
    EXPECT_EQ(arc2.center(), a2.center());
  }
  // With the status back at 0, the aborts below can only come from the throw.
  fakes::state().status = 0;
  fakes::state().throwIt = true;
  double v1 = 0, v2 = 0, res = 0;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_CC_clothoid(arc1, arc2, v1, v2, s1, s2), L"KxGeFillet");
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_fix_CC_clothoid_point_end(arc1, arc2, {0, 0}, 1, 0, s1, res),
                    L"KxGeFillet");
}

TEST_F(ArcArcWrapper, PointVariantsLeadWithTheFixedArcAndMoveTheOther) {
  const ZcGeCircArc2d a1 = arc1, a2 = arc2;
  double res = 0;
  ASSERT_EQ(KxGeFillet::math_fillet_CC_clothoid_point_start(arc1, arc2, {7, 8}, 9, 3, s1, res), 0);
  // Fixed circle (1, 2, 3), the point (7, 8), then only the radius 6 of the arc to be moved, and
  // the value 9. The ten zeros are the result, the new centre and the spiral block.
  EXPECT_EQ(gIn, (std::vector<double>{1, 2, 3, 7, 8, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gFlag, 3);
  EXPECT_EQ(res, 21);
  expectSpiral(s1, 300);
  EXPECT_EQ(arc2.center(), ZcGePoint2d(22, 23));
  EXPECT_EQ(arc2.radius(), a2.radius());
  EXPECT_EQ(arc2.startAng(), a2.startAng());
  EXPECT_EQ(arc2.endAng(), a2.endAng());
  EXPECT_EQ(arc2.isClockWise(), a2.isClockWise());
  EXPECT_EQ(arc1.center(), a1.center());

  // The call above moved arc2 to (22, 23); the next one needs its original centre as the fixed
  // circle.
  arc2 = a2;
  ASSERT_EQ(KxGeFillet::math_fillet_fix_CC_clothoid_point_end(arc1, arc2, {7, 8}, 9, -2, s1, res), 0);
  // The roles are swapped here: arc2 leads as the fixed circle, arc1 contributes only its radius 3
  // and is the one that moves.
  EXPECT_EQ(gIn, (std::vector<double>{4, 5, 6, 7, 8, 3, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gFlag, -2);  // handed over unchanged
  EXPECT_EQ(arc1.center(), ZcGePoint2d(22, 23));
  EXPECT_EQ(arc1.radius(), a1.radius());
  EXPECT_EQ(arc1.startAng(), a1.startAng());
  EXPECT_EQ(arc2.center(), a2.center());
}

// The real routines: arcs on the same circles give the same transition, and
// the moved circle touches the clothoid's end.
TEST(ArcArcReal, DependsOnlyOnCircles) {
  const ZcGeCircArc2d a{ZcGePoint2d(0, 0), 300, 0.1, 1.0}, b{ZcGePoint2d(136, 20), 150, 2.0, 3.0};
  // Same circle as a, but with other angles and the opposite direction.
  const ZcGeCircArc2d a2{ZcGePoint2d(0, 0), 300, 4.0, 5.0, ZcGeVector2d::kXAxis, true};
  const ZcGeCircArc2d b2{ZcGePoint2d(136, 20), 150};
  double v1, v2, w1, w2;
  KxGeSpiral s1, s2, t1, t2;
  ASSERT_EQ(KxGeFillet::math_fillet_CC_clothoid(a, b, v1, v2, s1, s2), 0);
  ASSERT_EQ(KxGeFillet::math_fillet_CC_clothoid(a2, b2, w1, w2, t1, t2), 0);
  // Exact comparison is intended: equal circles mean identical inputs to the routine.
  EXPECT_EQ(v1, w1);
  EXPECT_EQ(v2, w2);
  EXPECT_EQ(s1.basePoint(), t1.basePoint());
  EXPECT_NEAR(s1.basePoint().distanceTo(ZcGePoint2d(0, 0)), 300, 1e-9);

  // The centre is a placeholder far from the solution; the call replaces it and keeps the radius.
  ZcGeCircArc2d moving{ZcGePoint2d(999, 999), 120, 0.0, 1.0};
  double res = 0;
  // The point (0, 300) lies on the circle of a, and the spiral has to start there.
  ASSERT_EQ(KxGeFillet::math_fillet_CC_clothoid_point_start(a, moving, ZcGePoint2d(0, 300), 80, 0, s1, res), 0);
  EXPECT_NEAR(s1.basePoint().x, 0, 1e-9);
  EXPECT_NEAR(s1.basePoint().y, 300, 1e-9);
  // For a clothoid the squared parameter is the length divided by the change in curvature: 80 /
  // (1/120 - 1/300) = 80 / 0.005 = 16000, so res is about 126.49 in magnitude.
  EXPECT_NEAR(res * res, 80 / (1.0 / 120 - 1.0 / 300), 1e-6);
  EXPECT_NE(moving.center(), ZcGePoint2d(999, 999));
  EXPECT_EQ(moving.radius(), 120);
  // Concentric arcs: the degenerate code, nothing written.
  EXPECT_EQ(KxGeFillet::math_fillet_CC_clothoid(a, ZcGeCircArc2d(ZcGePoint2d(0, 0), 100), v1, v2, s1, s2), 7);
}

}  // namespace
