// KxGeFillet biclothoids: the wrappers' status handling (recording fakes)
// and the real constructions seen through KxGeSpiral.
#include <numerics/KxGeFillet.h>

#include "NativeFakes.h"

#include <ge/LinearEnt2d.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Unnamed on purpose: the fakes below take the corner's six coordinates but do not look at them,
// so they cannot use them by accident.
#define CORNER double*, double*, double*, double*, double*, double*
// Two blocks of seven values, one per spiral. The checks in AcceptedStatusesPerVariant show two of
// the places: the third value is the base length, the fourth and fifth are the base point. The
// parameters are named so that the fakes can hand them on to writeBlocks.
#define BLOCKS                                                                                                  \
  double *a1, double *a2, double *a3, double *a4, double *a5, double *a6, double *a7, double *b1, double *b2, \
      double *b3, double *b4, double *b5, double *b6, double *b7

void writeBlocks(BLOCKS) {
  // These two reads must come first, because the assignments below overwrite the same slots with
  // 10 and 20.
  fakes::state().lastValues[0] = *a3;  // what came in the base-length slots
  fakes::state().lastValues[1] = *b3;
  *a1 = 1e20; *a2 = 50; *a3 = 10; *a4 = 1; *a5 = 2; *a6 = 1; *a7 = 0;
  *b1 = 50; *b2 = 1e20; *b3 = 20; *b4 = 3; *b5 = 4; *b6 = 0; *b7 = 1;
}
int fakeB1(CORNER, double*, double*, double*, double*, double*, BLOCKS) {
  // Thrown before writeBlocks runs, so at that moment no output slot has been changed and no
  // status exists.
  if (fakes::state().throwIt) throw std::runtime_error("boom");
  writeBlocks(a1, a2, a3, a4, a5, a6, a7, b1, b2, b3, b4, b5, b6, b7);
  return fakes::state().status;
}
// Also installed for KX_JCL_B9 in SetUp, whose entry takes the same argument list.
int fakeB5(CORNER, double*, double*, double*, double*, double*, double*, double*, double*, double*, BLOCKS) {
  writeBlocks(a1, a2, a3, a4, a5, a6, a7, b1, b2, b3, b4, b5, b6, b7);
  return fakes::state().status;
}
int fakeB7(CORNER, double*, double*, double*, double*, double*, double*, double*, double*, BLOCKS) {
  writeBlocks(a1, a2, a3, a4, a5, a6, a7, b1, b2, b3, b4, b5, b6, b7);
  return fakes::state().status;
}
int fakeB8(CORNER, double*, double*, double*, double*, double*, double*, double*, BLOCKS) {
  writeBlocks(a1, a2, a3, a4, a5, a6, a7, b1, b2, b3, b4, b5, b6, b7);
  return fakes::state().status;
}

// PI to P2 runs along (50, 60), so the corner turns left by about 50.2 degrees. Q lies on the
// first tangent, 40 from P1 and 60 before PI, which lets it serve as a given start point.
const ZcGePoint2d P1(0, 0), PI(100, 0), P2(150, 60), Q(40, 0);

class BiclothoidTest : public ::testing::Test {
protected:
  void SetUp() override {
    fakes::reset();
    kxNative().KX_JCL_B1 = &fakeB1;
    kxNative().KX_JCL_B5 = &fakeB5;
    kxNative().KX_JCL_B7 = &fakeB7;
    kxNative().KX_JCL_B8 = &fakeB8;
    kxNative().KX_JCL_B9 = &fakeB5;
  }
  // Built together with the fixture, so it already exists when SetUp replaces table entries and is
  // destroyed only after the test body has run.
  KxNativeTableScope scope;
};

TEST_F(BiclothoidTest, AcceptedStatusesPerVariant) {
  // status, {symmetrical radius, unsym. start point, unsym. radius, unsym. lengths, unsym. end point}
  struct Case {
    int status;
    // Indexed like results[] in the loop. Status 2, for example, is refused by variants 0 and 4
    // and accepted by the three between them. The symmetrical radius form accepts 0 alone, while
    // the unsymmetrical ones also accept negative statuses.
    int expected[5];
  } cases[] = {{0, {1, 1, 1, 1, 1}},  {1, {0, 1, 1, 1, 1}},  {2, {0, 1, 1, 1, 0}},
               {3, {0, 1, 1, 1, 0}},  {4, {0, 0, 0, 0, 0}},  {-5, {0, 1, 1, 1, 1}},
               {1000, {0, 0, 0, 0, 0}}, {INT_MIN + 1, {0, 1, 1, 1, 1}}};
  KxGeSpiral f0, s0;
  // Made outside the loop to look at what goes in: 30 and 40 must arrive in the third slot of each
  // block, where writeBlocks picks them up before overwriting them.
  KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_length(P1, PI, P2, 30, 40, f0, s0);
  // The lengths travel in the base-length slots.
  EXPECT_EQ(fakes::state().lastValues[0], 30.0);
  EXPECT_EQ(fakes::state().lastValues[1], 40.0);
  for (const Case& c : cases) {
    fakes::state().status = c.status;
    int results[5];
    // 99 is not one of the statuses in the table, so a code left unwritten would show up, for
    // refused statuses as well as accepted ones.
    int codes[5] = {99, 99, 99, 99, 99};
    KxGeSpiral f[5], s[5];
    for (int i = 0; i < 5; ++i) f[i].setOffset(4.5);
    results[0] = KxGeFillet::math_fillet_TT_symmetrical_biclothoid_radius(P1, PI, P2, 50, f[0], s[0], &codes[0]);
    results[1] = KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_start(P1, PI, P2, Q, 0.5, f[1], s[1],
                                                                                 &codes[1]);
    results[2] = KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_radius(P1, PI, P2, 50, 1, f[2], s[2], &codes[2]);
    results[3] = KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_length(P1, PI, P2, 30, 40, f[3], s[3], &codes[3]);
    results[4] = KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_end(P1, PI, P2, Q, 0.5, f[4], s[4],
                                                                               &codes[4]);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(results[i], c.expected[i]) << "status " << c.status << " variant " << i;
      EXPECT_EQ(codes[i], c.status);
      if (results[i]) {
        // 10 is what writeBlocks puts in the third slot of the first block, and (3, 4) is the
        // fourth and fifth slot of the second block.
        EXPECT_EQ(f[i].baseLength(), 10.0);
        EXPECT_EQ(s[i].basePoint(), ZcGePoint2d(3, 4));
        EXPECT_EQ(f[i].offset(), 4.5);  // never touched
      } else {
        // The fake fills its slots even when the status is refused, so copied outputs would give
        // 10 here and a start radius of 50 below. 1 and 1e20 are the values of a fresh KxGeSpiral.
        EXPECT_EQ(f[i].baseLength(), 1.0);  // left as it was
        EXPECT_EQ(s[i].startRadius(), 1e20);
      }
    }
  }
}

TEST_F(BiclothoidTest, NullCodePointerAndThrowingRoutine) {
  KxGeSpiral f, s;
  // The code pointer may be null. The result 1 needs status 0 here, the only one this form
  // accepts.
  EXPECT_EQ(KxGeFillet::math_fillet_TT_symmetrical_biclothoid_radius(P1, PI, P2, 50, f, s, nullptr), 1);
  fakes::state().throwIt = true;
  int code = 99;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_TT_symmetrical_biclothoid_radius(P1, PI, P2, 50, f, s, &code),
                    L"Файл - KxGeFillet, строка - ");
  // The wrapper stores the code only once the routine has returned, so a throw leaves the caller's
  // 99.
  EXPECT_EQ(code, 99);
}

TEST_F(BiclothoidTest, RealBiclothoidsSitOnTheirTangentsWithG2) {
  // SetUp has put the fakes in the table. Without this call they would answer here too, and the
  // geometry below would come from writeBlocks.
  kxNativeReset();
  // Bounded segments, so isOn also checks that the tangent points fall between P1 and PI and
  // between PI and P2.
  const ZcGeLineSeg2d first(P1, PI), second(PI, P2);
  KxGeSpiral a, b;
  int code = -1;
  ASSERT_EQ(KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_length(P1, PI, P2, 30, 45, a, b, &code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(first.isOn(a.evalPoint(0)));
  EXPECT_TRUE(second.isOn(b.evalPoint(1)));
  // The joint is parameter 1 of the first spiral and parameter 0 of the second. Position,
  // direction and radius must agree there, which is what makes the join curvature continuous.
  EXPECT_NEAR(a.evalPoint(1).distanceTo(b.evalPoint(0)), 0.0, 1e-9);
  EXPECT_TRUE(a.tangent(1.0).isCodirectionalTo(b.tangent(0.0)));
  EXPECT_NEAR(a.radiusAtParam(1.0), b.radiusAtParam(0.0), 1e-9);
  // A tolerance of 0 asks for the given length back exactly.
  EXPECT_NEAR(a.baseLength(), 30.0, 0);
  // From a point on the first tangent with the ratio of lengths.
  ASSERT_EQ(KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_start(P1, PI, P2, Q, 0.75, a, b, &code), 1);
  EXPECT_NEAR(a.evalPoint(0).distanceTo(Q), 0.0, 1e-9);
  // The ratio is first length over second, so 0.75 makes the first spiral the shorter one.
  EXPECT_NEAR(a.baseLength() / b.baseLength(), 0.75, 1e-12);
  EXPECT_TRUE(second.isOn(b.evalPoint(1)));
  // Symmetrical by radius, and its strict twin refusing an overrun of P1.
  ASSERT_EQ(KxGeFillet::math_fillet_TT_symmetrical_biclothoid_radius(P1, PI, P2, 60, a, b, &code), 1);
  EXPECT_NEAR(a.baseLength(), b.baseLength(), 1e-9);
  // Only 10 before PI, while PI to P2 is about 78. At this turn even a plain arc of radius 600
  // needs tangents of 600 * tan(25.1 degrees), about 281, so the curve overruns both ends.
  const ZcGePoint2d near1(90, 0);
  EXPECT_EQ(KxGeFillet::math_fillet_fix_TT_symmetrical_biclothoid_radius(near1, PI, P2, 600, a, b, &code), 0);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(KxGeFillet::math_fillet_TT_symmetrical_biclothoid_radius(near1, PI, P2, 600, a, b, &code), 0);
  EXPECT_EQ(code, 3);  // runs past P1 and past P2
}

}  // namespace
