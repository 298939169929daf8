// KxGeFillet chains from a tangent to an arc: result rules, side codes, the
// curve rule and the array layout with fakes; real chains end on the arc.
#include <numerics/KxGeFillet.h>
#include <numerics/KxMtNoValue.h>

#include "NativeFakes.h"

#include <ge/LinearEnt2d.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {


// Fakes and tests share these three: the fakes store the side code and values they were handed,
// and a test sets the count to choose how many solutions a fake returns. SetUp resets only the
// count, so the other two hold whatever the last call stored.
int gSide = 0;
int gTangentarcCount = 0;
std::vector<double> gValues;

// Fills one seven-value clothoid block: start radius, end radius, length, base point (1, 2), then
// 0 and 1. A negative len skips slot 2, so the caller's own length stays in place.
void writeBlock(std::initializer_list<double*> ptrs, double r2, double len) {
  std::vector<double*> b(ptrs);
  const double v[7] = {-kxmt::kInfiniteRadius, r2, len, 1, 2, 0, 1};
  for (int i = 0; i < 7; ++i)
    if (i != 2 || len >= 0) *b[i] = v[i];
}

#define HEAD double*, double*, double*, double*, double*, double*, double*
// B declares seven named parameters and BA lists the same names in braces, so a block received as
// separate pointers can go straight to writeBlock.
#define B(n) double *n##1, double *n##2, double *n##3, double *n##4, double *n##5, double *n##6, double *n##7
#define BA(n) {n##1, n##2, n##3, n##4, n##5, n##6, n##7}

// Writes a quarter-circle curve block from (5, 0) to (0, 5) of radius 5.
void writeCurve(double* c1, double* c2, double* c3, double* c4, double* c5, double* c6) {
  *c1 = 5, *c2 = 0, *c3 = 0, *c4 = 5, *c5 = 5, *c6 = 5 * std::numbers::pi / 2;
}

int fakeRA4(HEAD, double*, int* side, B(a), B(b), double* c1, double* c2, double* c3, double* c4, double* c5,
            double* c6) {
  // Throws before any output is written. Otherwise the outputs are filled whatever the status,
  // which lets a test see whether the wrapper used or dropped them.
  if (fakes::state().throwIt) throw std::runtime_error("boom");
  gSide = *side;
  writeBlock(BA(a), 40, -1);  // the given length left as it was
  writeBlock(BA(b), 60, 33);
  writeCurve(c1, c2, c3, c4, c5, c6);
  return fakes::state().status;
}

int fakeR13(double*, double*, double*, double*, double*, double*, double*, double*, double*, double*, double*,
            B(a)) {
  writeBlock(BA(a), 70, 20);
  return fakes::state().status;
}

// Each solution is a record of 27 doubles: three clothoid blocks at 0, 7 and 14, then six curve
// values from 21. The second record therefore starts at 27 and its curve at 48. The lengths 10, 11
// and 12 identify the blocks.
int fakeRA3V(HEAD, double* v1, double* v2, double* v3, double* v4, double* rec, int* count) {
  gValues = {*v1, *v2, *v3, *v4};
  for (int i = 0; i < gTangentarcCount; ++i) {
    double* r = rec + 27 * i;
    for (int b = 0; b < 3; ++b) {
      r[7 * b + 0] = 1e20, r[7 * b + 1] = -40, r[7 * b + 2] = 10 + b, r[7 * b + 5] = 1;
    }
    writeCurve(r + 21, r + 22, r + 23, r + 24, r + 25, r + 26);
  }
  *count = gTangentarcCount;
  return fakes::state().status;
}

int fakeRA3R(HEAD, double* v1, double* rec, double* lines, int* count, double* v3, double* v4, double* v5,
             double* v2) {
  // Puts the values back in numbered order, since v2 arrives as the last parameter. They are
  // copied first because the call below overwrites gValues; it gets v1 four times only to have
  // something to read.
  const std::vector<double> seen = {*v1, *v2, *v3, *v4, *v5};
  fakeRA3V(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, v1, v1, v1, v1, rec, count);
  gValues = seen;
  // Each line takes four doubles; slot 2 comes back as the end point's x.
  for (int i = 0; i < gTangentarcCount; ++i) lines[4 * i + 2] = 7;
  return fakes::state().status;
}

class TangentArcWrapper : public ::testing::Test {
protected:
  void SetUp() override {
    fakes::reset();
    gTangentarcCount = 0;
    kxNative().KX_JCL_RA4 = &fakeRA4;
    kxNative().KX_JCL_R13 = &fakeR13;
    kxNative().KX_JCL_RA3V = &fakeRA3V;
    kxNative().KX_JCL_RA3W = &fakeRA3V;
    kxNative().KX_JCL_RA3R = &fakeRA3R;
  }
  KxNativeTableScope scope;
  const ZcGePoint2d p1{0, 0}, p2{100, 0};
  const ZcGeCircArc2d arc{ZcGePoint2d(50, 80), 60};
};

// The list holds void pointers, so the caller must name the real type for the right destructor to
// run. The slot keeps its dangling pointer, so the list has to be emptied before reuse.
template <class T>
void deleteAs(ZcArray<void*>& list, int i) {
  delete static_cast<T*>(list[i]);
}

}  // namespace

TEST_F(TangentArcWrapper, ResultRulesSideCodeAndCurveRule) {
  // Base point (9, 9) and offset 2.5 are marker values that show later whether a call rebuilt the
  // spiral.
  KxGeSpiral s1(ZcGePoint2d(9, 9), ZcGeVector2d(1, 0), 1e20, 1, 1, 2.5), s2;
  ZcGeCircArc2d curve(ZcGePoint2d(0, 0), 1);
  // A positive code touches nothing.
  fakes::state().status = 5;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid(p1, p2, arc, 90, 0, 12, 13, s1, curve, s2), 5);
  EXPECT_EQ(s1.basePoint(), ZcGePoint2d(9, 9));
  EXPECT_EQ(curve.radius(), 1);
  EXPECT_EQ(gSide, 1);  // flag 0
  // A negative code counts as a result.
  fakes::state().status = -2;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid(p1, p2, arc, 90, 7, 12, 13, s1, curve, s2), -2);
  EXPECT_EQ(gSide, 2);  // flag 7
  EXPECT_EQ(s1.baseLength(), 12);  // a given length the routine left becomes the length
  // The second block does write a length, so 33 replaces the 13 passed in.
  EXPECT_EQ(s2.baseLength(), 33);
  EXPECT_EQ(s1.offset(), 2.5);     // offset untouched
  EXPECT_EQ(s1.basePoint(), ZcGePoint2d(1, 2));
  // (5, 0) -> (0, 5), radius 5, length 5 pi / 2: the clockwise quarter about (5, 5).
  EXPECT_TRUE(curve.isClockWise());
  // Two circles of radius 5 pass through both ends, centred on (0, 0) and (5, 5). About (5, 5) the
  // path goes from 270 to 180 degrees, which is clockwise; about (0, 0) it would be
  // counterclockwise.
  EXPECT_NEAR(curve.center().distanceTo(ZcGePoint2d(5, 5)), 0, 1e-9);
  EXPECT_NEAR(curve.startPoint().distanceTo(ZcGePoint2d(5, 0)), 0, 1e-9);
  EXPECT_NEAR(curve.endPoint().distanceTo(ZcGePoint2d(0, 5)), 0, 1e-9);
  // Every negative code is the routine's own, however low: none stands for a throw.
  fakes::state().status = INT_MIN + 1;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid(p1, p2, arc, 90, 7, 12, 13, s1, curve, s2),
            INT_MIN + 1);
  // TC_clothoid rebuilds on 0 only.
  KxGeSpiral one(ZcGePoint2d(9, 9));
  fakes::state().status = -1;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid(p1, p2, arc, one), -1);
  // The fake filled its block here too, so the unchanged base point shows that -1 is not taken as
  // a result, unlike in the curve form above.
  EXPECT_EQ(one.basePoint(), ZcGePoint2d(9, 9));
  fakes::state().status = 0;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid(p1, p2, arc, one), 0);
  EXPECT_EQ(one.baseLength(), 20);
  fakes::state().throwIt = true;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid(p1, p2, arc, 90, 0, 12, 13, s1, curve, s2),
                    L"KxGeFillet");
}

TEST_F(TangentArcWrapper, ArraysAppendPerSolutionInOrder) {
  // Lives on the stack, so the wrapper may drop this pointer from the list but must not delete it.
  ZcGeLineSeg2d held;
  ZcArray<void*> list;
  list.append(&held);
  gTangentarcCount = 2;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_clothoid(p1, p2, arc, 1, 2, 3, 4, list), 0);
  EXPECT_EQ(gValues, (std::vector<double>{1, 2, 3, 4}));
  // Two solutions of four objects each; the earlier entry is gone.
  ASSERT_EQ(list.length(), 8);
  for (int i = 0; i < 8; ++i) {
    if (i % 4 == 1) {
      auto* a = static_cast<ZcGeCircArc2d*>(list[i]);
      EXPECT_TRUE(a->isClockWise());
      deleteAs<ZcGeCircArc2d>(list, i);
    } else {
      auto* s = static_cast<KxGeSpiral*>(list[i]);
      EXPECT_EQ(s->endRadius(), -40);  // kept negative
      EXPECT_EQ(s->offset(), 0);
      // Positions 0, 2 and 3 of each group hold blocks 0, 1 and 2, giving lengths 10, 11 and 12;
      // position 1 is the arc.
      EXPECT_EQ(s->baseLength(), 10 + (i % 4 == 0 ? 0 : i % 4 - 1));
      deleteAs<KxGeSpiral>(list, i);
    }
  }
  list.setLogicalLength(0);
  // The line form: value2 reaches the routine last; ten objects for two solutions.
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_line_S_clothoid(p1, p2, arc, 1, 2, 3, 4, 5, list), 0);
  EXPECT_EQ(gValues, (std::vector<double>{1, 2, 3, 4, 5}));
  ASSERT_EQ(list.length(), 10);
  EXPECT_EQ(static_cast<ZcGeLineSeg2d*>(list[3])->endPoint().x, 7);
  for (int i = 0; i < 10; ++i) {
    // Each group of five runs clothoid, arc, clothoid, line, clothoid.
    const int k = i % 5;
    if (k == 1) deleteAs<ZcGeCircArc2d>(list, i);
    else if (k == 3) deleteAs<ZcGeLineSeg2d>(list, i);
    else deleteAs<KxGeSpiral>(list, i);
  }
  list.setLogicalLength(0);
  // Count 0: emptied, nothing appended; a positive code: untouched.
  list.append(&held);
  gTangentarcCount = 0;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_S_clothoid(p1, p2, arc, 1, 2, 3, 4, list), 0);
  EXPECT_EQ(list.length(), 0);
  list.append(&held);
  fakes::state().status = 5;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid_S_clothoid(p1, p2, arc, 1, 2, 3, 4, list), 5);
  ASSERT_EQ(list.length(), 1);
  EXPECT_EQ(list[0], &held);
}

TEST(TangentArcReal, ChainsStartOnTheTangentAndEndOnTheArc) {
  kxNativeReset();
  const ZcGePoint2d p1(0, 0), p2(100, 0);
  // One clothoid: from the tangent to the arc, reaching its radius.
  const ZcGeCircArc2d arc(ZcGePoint2d(80, 101.5), 100);
  // The circle's lowest point is at y = 1.5, and that gap is what the clothoid has to bridge. By
  // the usual approximation L * L / (24 * R), a gap of 1.5 at radius 100 means a length near 60.
  KxGeSpiral sp;
  ASSERT_EQ(KxGeFillet::math_fillet_TC_clothoid(p1, p2, arc, sp), 0);
  EXPECT_NEAR(sp.startPoint().y, 0, 1e-9);
  EXPECT_NEAR(sp.endPoint().distanceTo(arc.center()), 100, 1e-6);
  double r = 0;
  double len = 0;
  ASSERT_EQ(sp.math_getLength(len), 0);
  ASSERT_EQ(sp.math_getRadiusAtDist(len, r), 0);
  // Only the size is compared, as the sign of the radius carries the turning side.
  EXPECT_NEAR(std::fabs(r), 100, 1e-6);

  // Clothoid, curve, clothoid both ways: the curve joins the clothoids and
  // the chain ends on the arc's circle.
  const ZcGeCircArc2d big(ZcGePoint2d(200, -260), 200);
  // The circle's top is at y = -60, clear of the tangent. Flag 0 must leave along +x, from p1
  // towards p2, and flag 1 the opposite way.
  for (int flag : {0, 1}) {
    KxGeSpiral s1, s2;
    ZcGeCircArc2d curve;
    ASSERT_EQ(KxGeFillet::math_fillet_TC_clothoid_curve_clothoid(p1, p2, big, 400, flag, 30, 25, s1, curve, s2), 0);
    EXPECT_NEAR(s1.startPoint().y, 0, 1e-9);
    EXPECT_NEAR(s1.endPoint().distanceTo(curve.startPoint()), 0, 1e-6);
    EXPECT_NEAR(curve.endPoint().distanceTo(s2.startPoint()), 0, 1e-6);
    EXPECT_NEAR(s2.endPoint().distanceTo(big.center()), 200, 1e-6);
    EXPECT_NEAR(curve.radius(), 400, 1e-6);
    EXPECT_EQ(s1.startDirection().x > 0, flag == 0);
  }
}
