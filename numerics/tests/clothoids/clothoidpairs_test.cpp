// KxGeFillet S/U clothoid pairs and external/internal transitions between
// two arcs: what reaches the routine and in which order, the side code, the
// copying of outputs, failures that change nothing, the twins' routines, the
// solution lists; and real constructions that depend only on the circles.
#include <numerics/KxGeFillet.h>

#include "RecordingFake.h"

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Template arguments of rec::fake, which the record gives back as its tag. Routines of one family
// share a tag, so it tells S from U, but not S1 from S2.
enum Tag { kS = 1, kClothoidpairsU = 2, kJCL = 3, kJCS = 4, kE = 5 };

class PairWrapper : public ::testing::Test {
protected:
  void SetUp() override {
    rec::reset();
    auto& t = kxNative();
    t.KX_JCL_S1 = &rec::fake<kS>; t.KX_JCL_U1 = &rec::fake<kClothoidpairsU>;
    t.KX_JCL_S2 = &rec::fake<kS>; t.KX_JCL_U2 = &rec::fake<kClothoidpairsU>;
    t.KX_JCL_S3 = &rec::fake<kS>; t.KX_JCL_U3 = &rec::fake<kClothoidpairsU>;
    t.KX_JCL_S4 = &rec::fake<kS>; t.KX_JCL_U4 = &rec::fake<kClothoidpairsU>;
    t.KX_JCL_S5 = &rec::fake<kS>; t.KX_JCL_U5 = &rec::fake<kClothoidpairsU>;
    t.KX_JCL_S6 = &rec::fake<kS>; t.KX_JCL_U6 = &rec::fake<kClothoidpairsU>;
    t.KX_JCL_S7 = &rec::fake<kS>; t.KX_JCL_U7 = &rec::fake<kClothoidpairsU>;
    t.KX_JCL_SS1 = &rec::fake<kS>; t.KX_JCL_UU1 = &rec::fake<kClothoidpairsU>;
    // 7.5 is neither an input nor one of the 100 + i outputs, so finding it after a call shows
    // that the wrapper left the offset alone.
    s1.setOffset(7.5);
    s2.setOffset(7.5);
  }

public:
  // Public from here on because the lambdas in the Op table reach these members through a
  // PairWrapper reference, which protected access would not allow.
  KxNativeTableScope scope;
  // The two arcs give centre and radius as 1, 2, 3 and 4, 5, 6, so the order of the recorded
  // inputs can be read off directly.
  ZcGeCircArc2d arc1{ZcGePoint2d(1, 2), 3, 0.5, 2.0};
  // This arc also has its own angles, a reference vector and the last flag set. None of these
  // appear in the expected input lists: the routines are given the circle alone.
  ZcGeCircArc2d arc2{ZcGePoint2d(4, 5), 6, 1.0, 3.0, ZcGeVector2d::kXAxis, true};
  KxGeSpiral s1, s2, s3, s4;
  // Negative start values cannot be mistaken for outputs, which begin at 100.
  ZcGePoint2d p1{-1, -1}, p2{-2, -2};
  ZcGeCircArc2d curve{ZcGePoint2d(0, 0), 1, 0.0, 1.0};
};

// The spiral took the seven outputs starting at argument index i.
void expectSpiralFrom(const KxGeSpiral& s, int i) {
  // The fake writes 100 plus the argument's index, counted from 0, into each output. With i = 8
  // the radii are 108 and 109, the length 110, the base point (111, 112) and the direction (113,
  // 114).
  EXPECT_EQ(s.startRadius(), 100 + i);
  EXPECT_EQ(s.endRadius(), 100 + i + 1);
  EXPECT_EQ(s.baseLength(), 100 + i + 2);
  EXPECT_EQ(s.basePoint(), ZcGePoint2d(100 + i + 3, 100 + i + 4));
  EXPECT_EQ(s.startDirection(), ZcGeVector2d(100 + i + 5, 100 + i + 6));
}

struct Op {
  const char* name;
  std::function<int(PairWrapper&, bool s, int flag)> call;
  std::vector<double> inputs;  // what the routine must see before its outputs (side code for flag 5)
  // Argument indexes where the output blocks begin. A spiral takes seven slots; point1 covers
  // four, p1 then p2, and is -1 for operations without a tangent between the spirals.
  int spiral1, point1, spiral2;
};

TEST_F(PairWrapper, ArgumentsInRoutineOrderAndOutputsCopied) {
  using F = KxGeFillet;
  const Op ops[] = {
      {"in_length", [](PairWrapper& w, bool s, int f) {
         // The in length 9 goes between the two circles. Eight inputs put the first spiral in
         // slots 8 to 14 and the second in 15 to 21.
         return (s ? F::math_fillet_CC_clothoid_S_clothoid_in_length : F::math_fillet_CC_clothoid_U_clothoid_in_length)(
             w.arc1, w.arc2, 9, f, w.s1, w.s2); }, {1, 2, 3, 9, 4, 5, 6, 1}, 8, -1, 15},
      {"out_length", [](PairWrapper& w, bool s, int f) {
         return (s ? F::math_fillet_CC_clothoid_S_clothoid_out_length : F::math_fillet_CC_clothoid_U_clothoid_out_length)(
             w.arc1, w.arc2, 9, f, w.s1, w.s2); }, {1, 2, 3, 4, 5, 6, 9, 1}, 8, -1, 15},
      {"ratio", [](PairWrapper& w, bool s, int f) {
         return (s ? F::math_fillet_CC_clothoid_S_clothoid_length_ratio : F::math_fillet_CC_clothoid_U_clothoid_length_ratio)(
             w.arc1, w.arc2, 9, f, w.s1, w.s2); }, {1, 2, 3, 4, 5, 6, 9, 1}, 8, -1, 15},
      {"in_tangent", [](PairWrapper& w, bool s, int f) {
         // Nine inputs, so the first spiral takes slots 9 to 15, the two points 16 to 19 and the
         // second spiral 20 to 26.
         return (s ? F::math_fillet_CC_clothoid_S_tangent_clothoid_in_length_tangent_length
                   : F::math_fillet_CC_clothoid_U_tangent_clothoid_in_length_tangent_length)(
             w.arc1, w.arc2, 9, 10, f, w.s1, w.p1, w.p2, w.s2); }, {1, 2, 3, 9, 10, 4, 5, 6, 1}, 9, 16, 20},
      // The tangent length reaches the routine before the out length.
      {"out_tangent", [](PairWrapper& w, bool s, int f) {
         return (s ? F::math_fillet_CC_clothoid_S_tangent_clothoid_out_length_tangent_length
                   : F::math_fillet_CC_clothoid_U_tangent_clothoid_out_length_tangent_length)(
             w.arc1, w.arc2, 9, 10, f, w.s1, w.p1, w.p2, w.s2); }, {1, 2, 3, 4, 5, 6, 10, 9, 1}, 9, 16, 20},
      {"in_out", [](PairWrapper& w, bool s, int f) {
         // Here each length follows its own circle: 9 after 1, 2, 3 and 10 after 4, 5, 6.
         return (s ? F::math_fillet_CC_clothoid_S_tangent_clothoid_in_length_out_length
                   : F::math_fillet_CC_clothoid_U_tangent_clothoid_in_length_out_length)(
             w.arc1, w.arc2, 9, 10, f, w.s1, w.p1, w.p2, w.s2); }, {1, 2, 3, 9, 4, 5, 6, 10, 1}, 9, 16, 20},
      {"point", [](PairWrapper& w, bool s, int f) {
         // The given point fills two slots, 11 and 12, so there are ten inputs and the blocks
         // begin one slot later than in the other tangent forms.
         return (s ? F::math_fillet_CC_clothoid_S_tangent_clothoid_tangent_length
                   : F::math_fillet_CC_clothoid_U_tangent_clothoid_tangent_length)(
             w.arc1, w.arc2, ZcGePoint2d(11, 12), 10, f, w.s1, w.p1, w.p2, w.s2); },
       {1, 2, 3, 4, 5, 6, 11, 12, 10, 1}, 10, 17, 21},
  };
  for (const Op& op : ops) {
    for (bool s : {true, false}) {
      SCOPED_TRACE(testing::Message() << op.name << (s ? " S" : " U"));
      rec::reset();
      // Flag 1 must arrive as side code 1, the last number in each inputs list. On success these
      // wrappers return 0, unlike the biclothoid ones, which return 1.
      ASSERT_EQ(op.call(*this, s, 1), 0);
      EXPECT_EQ(rec::record().tag, s ? kS : kClothoidpairsU);
      const std::vector<double> seen(rec::record().in.begin(), rec::record().in.begin() + op.inputs.size());
      EXPECT_EQ(seen, op.inputs);
      // What follows the inputs are output slots, and the wrapper must hand them over as zeros.
      // For in_length that means everything from slot 8 on.
      for (size_t i = op.inputs.size(); i < rec::record().in.size(); ++i) EXPECT_EQ(rec::record().in[i], 0.0);
      expectSpiralFrom(s1, op.spiral1);
      expectSpiralFrom(s2, op.spiral2);
      EXPECT_EQ(s1.offset(), 7.5);
      if (op.point1 >= 0) {
        EXPECT_EQ(p1, ZcGePoint2d(100 + op.point1, 100 + op.point1 + 1));
        EXPECT_EQ(p2, ZcGePoint2d(100 + op.point1 + 2, 100 + op.point1 + 3));
      }
      // Side code: flag 0 sends 2, any other flag 1.
      for (int flag : {0, -1, 7}) {
        // A fresh record for each flag, so the value checked below comes from this call and not
        // from the one before.
        rec::reset();
        op.call(*this, s, flag);
        // The side code is the last input: slot 7 for in_length, slot 9 for the point form.
        EXPECT_EQ(rec::record().in[op.inputs.size() - 1], flag == 0 ? 2 : 1);
      }
    }
  }
}

TEST_F(PairWrapper, FourClothoidsAndCurve) {
  for (bool s : {true, false}) {
    rec::reset();
    // The five numbers 11 to 15 differ from each other and from the circles' values, so a swapped
    // pair would show in the recorded order.
    const int code = (s ? KxGeFillet::math_fillet_CC_clothoid_clothoid_S_curve_clothoid_clothoid
                        : KxGeFillet::math_fillet_CC_clothoid_clothoid_U_curve_clothoid_clothoid)(
        arc1, arc2, 11, 12, 13, 14, 15, 0, s1, s2, curve, s3, s4);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(rec::record().tag, s ? kS : kClothoidpairsU);
    const std::vector<double> seen(rec::record().in.begin(), rec::record().in.begin() + 12);
    // The closing 2 is the side code for the flag 0 passed above.
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 2}));
    // 12 inputs, four spirals of seven values and six values for the curve: 12 + 28 + 6 = 46.
    EXPECT_EQ(rec::record().in.size(), 46u);
    expectSpiralFrom(s1, 12);
    expectSpiralFrom(s2, 19);
    expectSpiralFrom(s3, 26);
    expectSpiralFrom(s4, 33);
    // Curve block 40..45: start (140, 141), end (142, 143), radius 144.
    EXPECT_NEAR(curve.startPoint().x, 140, 1e-9);
    // The arc is checked through its end points, which lie in slots 140 to 143 of the fake's
    // numbering, and within a tolerance instead of exactly.
    EXPECT_NEAR(curve.endPoint().y, 143, 1e-9);
  }
}

TEST_F(PairWrapper, FailureChangesNothingAndThrowAborts) {
  // Copies taken before the calls, because the fake writes its 100 + i values whatever status it
  // returns.
  const KxGeSpiral before = s1;
  const ZcGeCircArc2d curveBefore = curve;
  // One positive and one negative code. Both must come back unchanged, not mapped to 0 or 1.
  for (int status : {5, -3}) {
    rec::record().status = status;
    // The three calls stand for the three output shapes: two spirals, two spirals with points, and
    // four spirals with a curve.
    EXPECT_EQ(KxGeFillet::math_fillet_CC_clothoid_S_clothoid_in_length(arc1, arc2, 9, 1, s1, s2), status);
    EXPECT_EQ(KxGeFillet::math_fillet_CC_clothoid_U_tangent_clothoid_in_length_out_length(arc1, arc2, 9, 10, 1, s1,
                                                                                          p1, p2, s2),
              status);
    EXPECT_EQ(KxGeFillet::math_fillet_CC_clothoid_clothoid_S_curve_clothoid_clothoid(arc1, arc2, 1, 2, 3, 4, 5, 1,
                                                                                     s1, s2, curve, s3, s4),
              status);
    // Had the first call copied its outputs, this would be 110, the value of slot 10.
    EXPECT_EQ(s1.baseLength(), before.baseLength());
    EXPECT_EQ(s1.startRadius(), before.startRadius());
    EXPECT_EQ(p1, ZcGePoint2d(-1, -1));
    EXPECT_EQ(curve.center(), curveBefore.center());
  }
  // Back to success, so that the throw alone is responsible for the abort.
  rec::record().status = 0;
  rec::record().throwIt = true;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_CC_clothoid_U_clothoid_out_length(arc1, arc2, 9, 1, s1, s2),
                    L"KxGeFillet");
  int result = 0;
  // The same throw through the form with points. This time the abort is captured, so s1 can be
  // compared afterwards.
  const std::optional<CString> msg = kxp::testing::CaptureAbort([&] {
    result = KxGeFillet::math_fillet_CC_clothoid_S_tangent_clothoid_tangent_length(arc1, arc2, {0, 0}, 1, 1, s1, p1,
                                                                                   p2, s2);
  });
  EXPECT_TRUE(msg.has_value());
  EXPECT_EQ(s1.baseLength(), before.baseLength());
}

// ---- external and internal transitions ----

class ExtIntWrapper : public ::testing::Test {
protected:
  void SetUp() override {
    rec::reset();
    auto& t = kxNative();
// Token pasting sets three entries for one number: A in the JCL and JCS families and E in JCL. The
// tags follow the callers below: kJCL for the plain ext forms, kJCS for their fix twins and kE for
// the int forms.
#define KX_SET(n) t.KX_JCL_A##n = &rec::fake<kJCL>; t.KX_JCS_A##n = &rec::fake<kJCS>; t.KX_JCL_E##n = &rec::fake<kE>;
    KX_SET(4) KX_SET(5) KX_SET(6) KX_SET(7) KX_SET(8) KX_SET(80) KX_SET(81)
#undef KX_SET
    t.KX_JCL_A83 = &rec::fake<kJCL>;
    // Numbers 83 and 10 are set one entry at a time, as KX_SET would also name an E entry for
    // them.
    t.KX_JCS_A83 = &rec::fake<kJCS>;
    t.KX_JCL_A10 = &rec::fake<kJCL>;
    t.KX_JCS_A10 = &rec::fake<kJCS>;
    s1.setOffset(7.5);
  }
  KxNativeTableScope scope;
  ZcGeCircArc2d arc1{ZcGePoint2d(1, 2), 3, 0.5, 2.0};
  ZcGeCircArc2d arc2{ZcGePoint2d(4, 5), 6, 1.0, 3.0};
  KxGeSpiral s1, s2;
  ZcGeCircArc2d curve{ZcGePoint2d(0, 0), 1, 0.0, 1.0};
};

TEST_F(ExtIntWrapper, TwinsAndCounterpartsCallTheirRoutineWithTheSameArguments) {
  using F = KxGeFillet;
  using Fn = int (*)(ZcGeCircArc2d&, const ZcGeCircArc2d&, double, double, int, KxGeSpiral&, KxGeSpiral&);
  const std::pair<Fn, int> ops[] = {
      {&F::math_fillet_CC_ext_clothoid_in_length_radius_clothoid, kJCL},
      {&F::math_fillet_fix_CC_ext_clothoid_in_length_radius_clothoid, kJCS},
      {&F::math_fillet_CC_int_clothoid_in_length_radius_clothoid, kE},
      {&F::math_fillet_CC_ext_clothoid_ratio_radius_clothoid, kJCL},
      {&F::math_fillet_CC_int_clothoid_clothoid_length, kE},
  };
  // These functions take the first arc by non-const reference, so the test keeps a copy to show
  // that it comes back as it was.
  const ZcGeCircArc2d arc1Before = arc1;
  for (auto [fn, tag] : ops) {
    rec::reset();
    // One signature fits all the listed functions, so the same arguments go to each and the tag
    // alone tells the routines apart. Flag 0 becomes side code 2, as with the pairs.
    ASSERT_EQ(fn(arc1, arc2, 9, 10, 0, s1, s2), 0);
    EXPECT_EQ(rec::record().tag, tag);
    const std::vector<double> seen(rec::record().in.begin(), rec::record().in.begin() + 9);
    // Both numbers follow both circles here: 9 and 10 in slots 6 and 7, then the side code in slot
    // 8.
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5, 6, 9, 10, 2}));
    // Nine inputs and two spirals of seven values: 9 + 14 = 23.
    EXPECT_EQ(rec::record().in.size(), 23u);
    expectSpiralFrom(s1, 9);
    expectSpiralFrom(s2, 16);
    EXPECT_EQ(s1.offset(), 7.5);
    EXPECT_EQ(arc1.center(), arc1Before.center());  // never changed
    EXPECT_EQ(arc1.startAng(), arc1Before.startAng());
  }
}

TEST_F(ExtIntWrapper, CurveFormsPlaceBlocksAndDirection) {
  // clothoid-curve: spiral block 9..15, curve 16..21, direction 22, 23.
  ZcGeVector2d dir(3, 4);
  // Flag 5 is not 0, so it counts as side code 1.
  ASSERT_EQ(KxGeFillet::math_fillet_CC_int_clothoid_curve_length_radius(arc1, arc2, 9, 10, 5, s1, curve, dir), 0);
  EXPECT_EQ(rec::record().tag, kE);
  // Slot 21 is the last one of the curve block and goes in as zero. The direction just behind it
  // does not.
  EXPECT_EQ(rec::record().in[21], 0.0);
  EXPECT_EQ(rec::record().in[22], 3.0);  // the caller's own vector goes in
  expectSpiralFrom(s1, 9);
  // Slots 22 and 23 serve as input and output: (3, 4) goes in and the fake's 122 and 123 come
  // back.
  EXPECT_EQ(dir, ZcGeVector2d(122, 123));
  // The curve block begins at slot 16, so its start point has x = 116.
  EXPECT_NEAR(curve.startPoint().x, 116, 1e-9);
  // On failure the routine still wrote the direction; nothing else changes.
  rec::record().status = 5;
  ZcGeVector2d dir2(3, 4);
  const KxGeSpiral before = s2;
  EXPECT_EQ(KxGeFillet::math_fillet_fix_CC_ext_clothoid_curve_length_radius(arc1, arc2, 9, 10, 5, s2, curve, dir2), 5);
  // The routine works directly on the caller's vector, so this one output changes even when the
  // code is 5. Callers that need the old direction after a failure must keep a copy.
  EXPECT_EQ(dir2, ZcGeVector2d(122, 123));
  EXPECT_EQ(s2.baseLength(), before.baseLength());
  // curve-clothoid: the clothoid block comes first although the curve
  // parameter leads.
  rec::record().status = 0;
  KxGeSpiral s3;
  ASSERT_EQ(KxGeFillet::math_fillet_CC_ext_curve_clothoid_length_radius(arc1, arc2, 9, 10, 1, curve, s3), 0);
  // Nine inputs, a spiral of seven and a curve of six: 9 + 7 + 6 = 22. This form has no direction
  // pair at the end.
  EXPECT_EQ(rec::record().in.size(), 22u);
  EXPECT_EQ(rec::record().in[8], 1.0);
  expectSpiralFrom(s3, 9);
  // The curve again begins at slot 16, which makes slot 19 the y of its end point.
  EXPECT_NEAR(curve.endPoint().y, 119, 1e-9);
}

// A83 reporting three solutions; the second's end radius is -40.
void threeSolutions(const std::vector<void*>& args) {
  // Slot 8 is the record buffer and slot 9 the count, directly after the eight inputs.
  double* buf = static_cast<double*>(args[8]);
  *static_cast<int*>(args[9]) = 3;
  for (int i = 0; i < 3; ++i) {
    // Records lie 15 doubles apart, so the three begin at 0, 15 and 30.
    double* r = buf + 15 * i;
    // The first seven values are a spiral in the usual order, with base point (10 * i, 0). Then
    // come the arc's start (0, 0) and end (10, 0), the pair 5, 0 that matches the centre the test
    // expects, the radius 5 and 5 * pi, which is half a turn of radius 5.
    const double rec[15] = {1e20, i == 1 ? -40.0 : 50.0, 30, 10.0 * i, 0, 1, 0, 0, 0, 10, 0, 5, 0, 5, 5 * M_PI};
    std::copy(rec, rec + 15, r);
  }
}

TEST_F(ExtIntWrapper, LengthCurveAppendsOneSpiralAndOneArcPerSolution) {
  // Keeps the fake from writing its 100 + i values; the hook set on the next line supplies the
  // records and the count instead.
  rec::record().writeOutputs = false;
  rec::record().after = &threeSolutions;
  ZcArray<void*> spirals, curves;
  // Stack objects that stand for a caller's existing entries. The call must append behind them and
  // must not delete them.
  KxGeSpiral keep1, keep2;
  spirals.append(&keep1);
  spirals.append(&keep2);
  ASSERT_EQ(KxGeFillet::math_fillet_CC_clothoid_length_curve(arc1, arc2, 30, 5, spirals, curves), 0);
  EXPECT_EQ(rec::record().tag, kJCL);
  // Six circle values, 30 and 5, then the buffer, the count and the capacity: 11 arguments.
  EXPECT_EQ(rec::record().in.size(), 11u);
  EXPECT_EQ(rec::record().in[10], 1000);  // capacity
  ASSERT_EQ(spirals.length(), 5);
  ASSERT_EQ(curves.length(), 3);
  EXPECT_EQ(spirals[0], &keep1);
  // Two entries were there before, so index 3 holds the second solution.
  auto* second = static_cast<KxGeSpiral*>(spirals[3]);
  // The record says -40: the wrapper takes the radius without its sign.
  EXPECT_EQ(second->endRadius(), 40);
  EXPECT_EQ(second->offset(), 0);
  EXPECT_EQ(second->basePoint(), ZcGePoint2d(10, 0));
  // Curve from (0, 0) to (10, 0), radius 5 clockwise, half a turn.
  auto* arc = static_cast<ZcGeCircArc2d*>(curves[0]);
  EXPECT_NEAR(arc->center().x, 5, 1e-9);
  EXPECT_NEAR(arc->center().y, 0, 1e-9);
  EXPECT_TRUE(arc->isClockWise());
  // Starts at 2 because the first two entries are keep1 and keep2. What the call appended belongs
  // to the caller, who must delete each entry through its real type, since the lists hold void
  // pointers.
  for (int i = 2; i < 5; ++i) delete static_cast<KxGeSpiral*>(spirals[i]);
  for (int i = 0; i < 3; ++i) delete static_cast<ZcGeCircArc2d*>(curves[i]);
  // Count 0 or a failure: nothing appended.
  rec::record().after = nullptr;
  ZcArray<void*> a, b;
  // With no hook and no outputs written, the count stays as the wrapper prepared it, and nothing
  // is appended.
  EXPECT_EQ(KxGeFillet::math_fillet_fix_CC_clothoid_length_curve(arc1, arc2, 30, 5, a, b), 0);
  EXPECT_EQ(rec::record().tag, kJCS);
  EXPECT_EQ(a.length() + b.length(), 0);
  rec::record().status = -2;
  rec::record().after = &threeSolutions;
  // The hook reports three records again, but the negative status alone is enough to drop them.
  EXPECT_EQ(KxGeFillet::math_fillet_CC_clothoid_length_curve(arc1, arc2, 30, 5, a, b), -2);
  EXPECT_EQ(a.length() + b.length(), 0);
}

// ---- the real routines behind the operations ----

TEST(PairReal, DependsOnlyOnCirclesAndMeetsTheGivenValue) {
  const ZcGeCircArc2d a{ZcGePoint2d(0, 0), 200, 0.1, 1.0}, b{ZcGePoint2d(520, 180), 150, 2.0, 3.0};
  // The same circle as a, but with other angles and the last flag set. The results for a and a2
  // are compared with exact equality, so neither may enter the calculation.
  const ZcGeCircArc2d a2{ZcGePoint2d(0, 0), 200, 4.0, 5.0, ZcGeVector2d::kXAxis, true};
  KxGeSpiral s1, s2, t1, t2;
  ASSERT_EQ(KxGeFillet::math_fillet_CC_clothoid_S_clothoid_in_length(a, b, 60, 1, s1, s2), 0);
  ASSERT_EQ(KxGeFillet::math_fillet_CC_clothoid_S_clothoid_in_length(a2, b, 60, 1, t1, t2), 0);
  EXPECT_EQ(s1.basePoint(), t1.basePoint());
  EXPECT_EQ(s2.baseLength(), t2.baseLength());
  EXPECT_NEAR(s1.baseLength(), 60, 1e-12);
  // The first spiral begins on the first circle, so its base point is one radius, 200, from the
  // centre.
  EXPECT_NEAR(s1.basePoint().distanceTo(ZcGePoint2d(0, 0)), 200, 1e-9);
  // Concentric arcs: the degenerate code, nothing written.
  KxGeSpiral u1, u2;
  EXPECT_EQ(KxGeFillet::math_fillet_CC_clothoid_U_clothoid_out_length(a, ZcGeCircArc2d(ZcGePoint2d(0, 0), 100), 60, 1,
                                                                      u1, u2),
            7);
  // Compared with a fresh spiral, since u1 was never given any values of its own.
  EXPECT_EQ(u1.baseLength(), KxGeSpiral().baseLength());
}

TEST(ExtIntReal, TriangleClothoidEndsAtTheThirdPoint) {
  KxGeSpiral s;
  ASSERT_EQ(KxGeFillet::math_fillet_clothoid_from_triangle({0, 0}, {100, 0}, {80, 20}, s), 0);
  EXPECT_EQ(s.basePoint(), ZcGePoint2d(0, 0));
  // The centres are about 155 apart, more than 300 - 250 and less than 300 + 250, so the two
  // circles cross.
  ZcGeCircArc2d a1{ZcGePoint2d(0, 0), 300}, a2{ZcGePoint2d(150, 40), 250};
  ZcArray<void*> spirals, curves;
  ASSERT_EQ(KxGeFillet::math_fillet_CC_clothoid_length_curve(a1, a2, 40, 700, spirals, curves), 0);
  ASSERT_EQ(spirals.length(), curves.length());
  // Guards the loop below, which would pass without checking anything on an empty list.
  ASSERT_GE(curves.length(), 2);
  for (int i = 0; i < curves.length(); ++i) {
    auto* arc = static_cast<ZcGeCircArc2d*>(curves[i]);
    EXPECT_NEAR(arc->radius(), 700, 1e-6);
    // The curve touches the second circle internally at its end.
    EXPECT_NEAR(arc->center().distanceTo(a2.center()), 700 - 250, 1e-6);
    // The end point lies on the second circle. Together with the centre distance of 450 this makes
    // it the point of contact.
    EXPECT_NEAR(arc->endPoint().distanceTo(a2.center()), 250, 1e-6);
    // Both lists hand over ownership, so the arc and its spiral are deleted in the same step.
    delete arc;
    delete static_cast<KxGeSpiral*>(spirals[i]);
  }
}

}  // namespace
