// KxGeFillet parameter services: the worked values (pair split of the
// radius ranges, the output order of the ratio service), the copy-in,
// copy-out and pass-through rules, point lists and tables; real values end
// to end.
#include <numerics/KxGeFillet.h>

#include "RecordingFake.h"

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The two arcs flatten to centre x, centre y and radius as 1, 2, 3 and 4, 5, 6, so a swapped or
// misplaced argument shows at once in the recorded inputs. The recorder is global and keeps its
// settings between calls, so SetUp resets it and a test's later calls inherit what earlier steps
// set.
class ServiceWrapper : public ::testing::Test {
protected:
  void SetUp() override { rec::reset(); }
  KxNativeTableScope scope;
  ZcGeCircArc2d arc1{ZcGePoint2d(1, 2), 3, 0.5, 2.0};
  ZcGeCircArc2d arc2{ZcGePoint2d(4, 5), 6, 1.0, 3.0};
};

// F18 fake: writes 10, 20, ... into the buffer and returns the status set.
void tensIntoBuffer(const std::vector<void*>& args) {
  // Arguments 0 to 5 are the two arcs, so the buffer comes sixth counting from zero. The loop
  // fills 20 doubles, which means the wrapper must hand over a buffer of at least that size even
  // though three pairs use only six.
  double* buf = static_cast<double*>(args[6]);
  for (int i = 0; i < 20; ++i) buf[i] = 10.0 * (i + 1);
}

TEST_F(ServiceWrapper, RadiusRangesSplitIntoPairs) {
  kxNative().KX_JCL_F18 = &rec::fake<18>;
  // The recorder's own output writing is switched off so that the hook alone decides what the
  // buffer holds.
  rec::record().writeOutputs = false;
  rec::record().after = &tensIntoBuffer;
  ZcArray<double> first, second;
  first.append(-1);
  rec::record().status = 3;
  // The return value doubles as the number of ranges. With 3, the buffer 10, 20, 30, 40, 50, 60 is
  // read as (10, 20), (30, 40), (50, 60), lower bounds into first and upper ones into second. The
  // -1 put into first must be gone, or its length would be 4.
  ASSERT_EQ(KxGeFillet::math_service_CC_sp_cr_sp_radius(arc1, arc2, first, second), 3);
  ASSERT_EQ(first.length(), 3);
  ASSERT_EQ(second.length(), 3);
  EXPECT_EQ(first[0], 10);
  EXPECT_EQ(first[1], 30);
  EXPECT_EQ(first[2], 50);
  EXPECT_EQ(second[0], 20);
  EXPECT_EQ(second[1], 40);
  EXPECT_EQ(second[2], 60);
  EXPECT_EQ(std::vector<double>(rec::record().in.begin(), rec::record().in.begin() + 6),
            (std::vector<double>{1, 2, 3, 4, 5, 6}));
  rec::record().status = 2;
  ASSERT_EQ(KxGeFillet::math_service_CC_sp_cr_sp_radius(arc1, arc2, first, second), 2);
  EXPECT_EQ(first.length(), 2);
  EXPECT_EQ(second[1], 40);
  // Only 1 to 3 can be a count. Zero, a negative code and 4 are returned as they are, and both
  // lists, still holding two entries from the call before, must come back empty.
  for (int status : {0, -1, 4}) {
    rec::record().status = status;
    EXPECT_EQ(KxGeFillet::math_service_CC_sp_cr_sp_radius(arc1, arc2, first, second), status);
    EXPECT_EQ(first.length() + second.length(), 0);
  }
}

// FB2 fake: w1..w6 = 1..6 and four points.
void ratioOutputs(const std::vector<void*>& args) {
  // Arguments 0 to 7 are the four points and 8 is the ratio, so the six scalars start at 9 and the
  // eight coordinates of the two lists at 15.
  for (int i = 0; i < 6; ++i) *static_cast<double*>(args[9 + i]) = i + 1;
  for (int i = 0; i < 8; ++i) *static_cast<double*>(args[15 + i]) = 50 + i;
}

TEST_F(ServiceWrapper, RatioServiceReordersItsOutputs) {
  kxNative().KX_JCL_FB2 = &rec::fake<2>;
  rec::record().writeOutputs = false;
  rec::record().after = &ratioOutputs;
  double o[6] = {};
  ZcArray<ZcGePoint2d> l1, l2;
  l1.append(ZcGePoint2d(9, 9));
  ASSERT_EQ(KxGeFillet::math_service_TT_sp_sp_ratio({1, 2}, {3, 4}, {5, 6}, {7, 8}, 9, o[0], o[1], o[2], o[3], o[4],
                                                    o[5], &l1, &l2),
            0);
  // Since the routine wrote 1 to 6 in order, the result reads as a map: the caller's first output
  // is the routine's third, the second its first, then fourth, second, sixth and fifth.
  EXPECT_EQ(std::vector<double>(o, o + 6), (std::vector<double>{3, 1, 4, 2, 6, 5}));
  // The list is emptied before it is filled: the (9, 9) put in beforehand is not counted.
  ASSERT_EQ(l1.length(), 2);
  EXPECT_EQ(l1[0], ZcGePoint2d(50, 51));
  EXPECT_EQ(l1[1], ZcGePoint2d(52, 53));
  EXPECT_EQ(l2[1], ZcGePoint2d(56, 57));
  EXPECT_EQ(rec::record().in[8], 9);
  // Null lists are skipped; the scalars still come out, also on failure.
  rec::record().status = 5;
  double q[6] = {};
  EXPECT_EQ(KxGeFillet::math_service_TT_sp_sp_ratio({1, 2}, {3, 4}, {5, 6}, {7, 8}, 9, q[0], q[1], q[2], q[3], q[4],
                                                    q[5], nullptr, nullptr),
            5);
  EXPECT_EQ(q[0], 3);
}

TEST_F(ServiceWrapper, AllServiceModeListsAndOutputs) {
  kxNative().KX_JCL_SF0 = &rec::fake<0>;
  kxNative().KX_JCL_UF0 = &rec::fake<1>;
  double p = 40, o[6] = {};
  ZcArray<ZcGePoint2d> l1;
  // The recorder writes 100 plus the argument's index into each output, so 108 means argument 8.
  // That is how the expected values below show which argument fed which result.
  ASSERT_EQ(KxGeFillet::math_service_CC_S_all(arc1, arc2, p, 7, o[0], o[1], o[2], o[3], o[4], o[5], &l1, nullptr), 0);
  EXPECT_EQ(rec::record().tag, 0);
  EXPECT_EQ(rec::record().in[7], 1);  // mode 1 for a non-zero flag
  // The routine gets a copy of p; were the caller's variable passed, the recorder's write would
  // have changed the 40.
  EXPECT_EQ(p, 40);                   // copied in
  ASSERT_EQ(l1.length(), 2);
  EXPECT_EQ(l1[0], ZcGePoint2d(108, 109));
  // o1, o2 are arguments 12, 13; o3..o6 arguments 18..21.
  EXPECT_EQ(std::vector<double>(o, o + 6), (std::vector<double>{112, 113, 118, 119, 120, 121}));
  KxGeFillet::math_service_CC_U_all(arc1, arc2, p, 0, o[0], o[1], o[2], o[3], o[4], o[5], nullptr, nullptr);
  EXPECT_EQ(rec::record().tag, 1);
  // The same flag maps the other way for zero: the routine sees mode 2, never 0.
  EXPECT_EQ(rec::record().in[7], 2);
}

TEST_F(ServiceWrapper, CopyRulesOfTheScalarServices) {
  auto& t = kxNative();
  t.KX_JCL_AF04 = &rec::fake<4>;
  t.KX_JCL_SF2 = &rec::fake<2>;
  t.KX_JCL_FA2 = &rec::fake<5>;
  t.KX_JCL_F21 = &rec::fake<21>;
  // Tables append 77 values per call without emptying.
  double p = 1, q = 2, o1, o2, o3, o4;
  ZcArray<double> values;
  KxGeFillet::math_service_CC_A_lengths_by_rad(arc1, arc2, p, q, o1, o2, o3, o4, &values);
  KxGeFillet::math_service_CC_A_lengths_by_rad(arc1, arc2, p, q, o1, o2, o3, o4, &values);
  // Two calls of 77 values each. A caller who reuses a list gets the new table after the old one
  // and must empty it first if that is not wanted.
  EXPECT_EQ(values.length(), 154);
  EXPECT_EQ(values[0], 108);  // the fake writes the buffer's first value only
  EXPECT_EQ(p, 1);            // copied in
  EXPECT_EQ(o1, 109);
  EXPECT_EQ(KxGeFillet::math_service_CC_A_lengths_by_rad(arc1, arc2, p, q, o1, o2, o3, o4, nullptr), 0);
  // S_tangent writes q and r back even when the routine failed.
  rec::record().status = 5;
  double tp = 3, tq = 4, tr = 5, a1 = 0, a2 = 0;
  EXPECT_EQ(KxGeFillet::math_service_CC_S_tangent(arc1, arc2, tp, tq, tr, a1, a2), 5);
  // The 3 at index 3 is tp: arc1 fills 0 to 2, and had arc2 come next, a 4 would stand here. tp is
  // thus passed between the two arcs.
  EXPECT_EQ(std::vector<double>(rec::record().in.begin() + 3, rec::record().in.begin() + 4),
            (std::vector<double>{3}));
  // Of the three values, only tp is copied in and protected; tq and tr share the caller's
  // variables in effect, so they change even with status 5.
  EXPECT_EQ(tp, 3);
  EXPECT_EQ(tq, 107);
  EXPECT_EQ(tr, 108);
  EXPECT_EQ(a1, 109);
  // length_by_shift passes its output through without resetting it; the
  // routine sees the shift last.
  double out = 42;
  rec::record().writeOutputs = false;
  EXPECT_EQ(KxGeFillet::math_get_CC_clotoid_length_by_shift(1, 2, 3, out), 5);
  // The third recorded value is the caller's 42, which shows both that the output isn't cleared
  // and that it sits before the shift. With nothing written by the fake, the 42 survives.
  EXPECT_EQ(rec::record().in, (std::vector<double>{1, 2, 42, 3}));
  EXPECT_EQ(out, 42);
  // permiss_ring resets its outputs before passing them through.
  double r1 = 7, r2 = 8;
  KxGeFillet::math_service_CC_permiss_ring(1, 2, r1, r2);
  // The callers' 7 and 8 would appear here if the outputs were passed on without the reset.
  EXPECT_EQ(rec::record().in, (std::vector<double>{1, 2, 0, 0}));
}

TEST_F(ServiceWrapper, StartPointShiftWritesTheClothoidWhateverTheCode) {
  kxNative().KX_JCL_A2F = &rec::fake<1>;
  kxNative().KX_JCS_A2F = &rec::fake<2>;
  rec::record().status = 5;
  // End radius 33 and offset 2.5 are values the routine never returns, so they can be recognised
  // afterwards as the clothoid's own.
  KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 33, 10, 2.5);
  ZcGePoint2d result;
  EXPECT_EQ(KxGeFillet::math_fillet_fix_CC_clotoid_start_point_shift({1, 2}, 3, {4, 5}, 6, 7, 8, result, s), 5);
  // The two table entries carry different tags to prove that the fix form goes to the JCS routine
  // and not to the JCL one.
  EXPECT_EQ(rec::record().tag, 2);
  // Eight inputs are followed by nine outputs, all zero on entry whatever the result point and the
  // clothoid held.
  EXPECT_EQ(rec::record().in, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(result, ZcGePoint2d(108, 109));
  EXPECT_EQ(s.startRadius(), 110);
  EXPECT_EQ(s.endRadius(), 33);  // not written
  // Argument 10 becomes the start radius and 12 the length; the 111 from the argument between them
  // must not end up as the end radius.
  EXPECT_EQ(s.baseLength(), 112);
  EXPECT_EQ(s.basePoint(), ZcGePoint2d(113, 114));
  EXPECT_EQ(s.offset(), 2.5);
  rec::record().throwIt = true;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_CC_clotoid_start_point_shift({1, 2}, 3, {4, 5}, 6, 7, 8, result, s),
                    L"KxGeFillet");
}

// No fixture and no patches, so these calls reach the real routines.
TEST(ServiceReal, ClothoidTableValuesAndRanges) {
  double a, tau, p, xm;
  // For radius 100 and length 20: a squared is 100 * 20 = 2000, tau is 20 / 200 = 0.1, and the
  // shift p is close to 400 / 2400 = 1/6. That last formula is only the first term of a series,
  // hence the wider 1e-4.
  ASSERT_EQ(KxGeFillet::math_service_TC_by_len1(100, 20, a, tau, p, xm), 0);
  EXPECT_NEAR(a * a, 2000, 1e-9);
  EXPECT_NEAR(tau, 0.1, 1e-15);
  EXPECT_NEAR(p, 1.0 / 6, 1e-4);
  double L, p2;
  // The parameter a from the call above is the input here, and the length comes back as 2000 / 100
  // = 20.
  ASSERT_EQ(KxGeFillet::math_service_TC_sp_length(ZcGeCircArc2d(ZcGePoint2d(0, 0), 100), L, p2, a), 0);
  EXPECT_NEAR(L, 20, 1e-9);
  EXPECT_NEAR(p2, p, 1e-12);
  ZcArray<double> lo, hi;
  // The centres are about 155 apart, between the radii's difference of 50 and sum of 550, so these
  // circles cross. The concentric circle of radius 50 used below lies wholly inside the first, and
  // no range is found.
  const ZcGeCircArc2d c1(ZcGePoint2d(0, 0), 300), c2(ZcGePoint2d(150, 40), 250);
  EXPECT_EQ(KxGeFillet::math_service_CC_sp_cr_sp_radius(c1, c2, lo, hi), 3);
  EXPECT_EQ(hi[0], 1e20);
  EXPECT_EQ(KxGeFillet::math_service_CC_sp_cr_sp_radius(c1, ZcGeCircArc2d(ZcGePoint2d(0, 0), 50), lo, hi), 0);
  EXPECT_EQ(lo.length(), 0);
  double len = 0;
  EXPECT_EQ(KxGeFillet::math_service_TT_sp_cr_sp_length({0, -200}, {0, 0}, {200, 0}, 20, 100, 30, len), 0);
  // The corner turns by a right angle. The clothoids take 0.1 and 0.15 rad of it, leaving an arc
  // of 50π - 25; adding their lengths 20 and 30 gives 50π + 25, about 182.08.
  EXPECT_NEAR(len, 50 * M_PI + 25, 1e-9);
}

}  // namespace
