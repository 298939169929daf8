// KxGeFillet fillets with a given clothoid: argument order, list rules
// (emptied or not, code 1, counts whatever the code), the spiral-arc-spiral
// flags and results, the twins' routines; and real fillets end to end.
#include <numerics/KxGeFillet.h>
#include <numerics/KxMtNoValue.h>

#include "RecordingFake.h"

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

enum FilletclothoidTag { kFilletJCL = 1, kFilletJCS = 2 };

// The clothoid given to every call.
KxGeSpiral given() { return KxGeSpiral(ZcGePoint2d(1, 2), ZcGeVector2d(0, 1), 1e20, 50, 40); }

// Writes three arc records (quarter circles about (0, 0), radius 5) and a
// count of 3 into the buffer at args[bufAt] / count at args[bufAt + 1].
template <int bufAt>
void threeArcs(const std::vector<void*>& args) {
  double* buf = static_cast<double*>(args[bufAt]);
  for (int i = 0; i < 3; ++i) {
    const double r[7] = {0, 0, i == 1 ? 5.0 : -5.0, 5, 0, 0, 5};
    std::copy(r, r + 7, buf + 7 * i);
  }
  *static_cast<int*>(args[bufAt + 1]) = 3;
}

class FilletClothoidWrapper : public ::testing::Test {
protected:
  void SetUp() override { rec::reset(); }
  KxNativeTableScope scope;
  ZcArray<void*> list;
  void clear() {
    for (int i = 0; i < list.length(); ++i) delete static_cast<ZcGeCircArc2d*>(list[i]);
    list.setLogicalLength(0);
  }
  void TearDown() override { clear(); }
};

TEST_F(FilletClothoidWrapper, PointArcsDropEverythingOnCodeOneRadiusArcsDoNot) {
  kxNative().KX_JCL_CA1 = &rec::fake<kFilletJCL>;
  kxNative().KX_JCL_CA3 = &rec::fake<kFilletJCL>;
  rec::record().writeOutputs = false;
  rec::record().status = 1;
  rec::record().after = &threeArcs<14>;
  ZcGeCircArc2d stale;
  list.append(&stale);  // emptied first, never deleted
  EXPECT_EQ(KxGeFillet::math_fillet_TS_arc(given(), {7, 8}, {9, 10}, {11, 12}, list), 1);
  EXPECT_EQ(list.length(), 0);
  // point before the tangent; the tolerance 1e-10
  const std::vector<double> want = {1e20, 50, 40, 1, 2, 0, 1, 7, 8, 9, 10, 11, 12, 1e-10};
  EXPECT_EQ(std::vector<double>(rec::record().in.begin(), rec::record().in.begin() + 14), want);
  rec::record().after = &threeArcs<13>;
  EXPECT_EQ(KxGeFillet::math_fillet_TS_arc_radius({9, 10}, {11, 12}, given(), 3, list), 1);
  ASSERT_EQ(list.length(), 3);
  EXPECT_EQ(rec::record().in[11], 3.0);  // the radius after the clothoid
  // Arc record 1: from (5, 0) to (0, 5) about the origin, clockwise.
  auto* arc = static_cast<ZcGeCircArc2d*>(list[1]);
  EXPECT_TRUE(arc->isClockWise());
  EXPECT_NEAR(arc->center().x, 0, 1e-9);
  EXPECT_NEAR(arc->startPoint().x, 5, 1e-9);
  EXPECT_NEAR(arc->endPoint().y, 5, 1e-9);
  EXPECT_FALSE(static_cast<ZcGeCircArc2d*>(list[0])->isClockWise());
}

TEST_F(FilletClothoidWrapper, TwinsCallTheirOwnRoutines) {
  auto& t = kxNative();
  t.KX_JCL_CA2 = &rec::fake<kFilletJCL>; t.KX_JCS_CA2 = &rec::fake<kFilletJCS>;
  t.KX_JCL_CA4 = &rec::fake<kFilletJCL>; t.KX_JCS_CA4 = &rec::fake<kFilletJCS>;
  const ZcGeCircArc2d circle(ZcGePoint2d(3, 4), 6);
  KxGeFillet::math_fillet_fix_CS_arc(given(), {7, 8}, circle, list);
  EXPECT_EQ(rec::record().tag, kFilletJCS);
  EXPECT_EQ(std::vector<double>(rec::record().in.begin() + 7, rec::record().in.begin() + 12),
            (std::vector<double>{7, 8, 3, 4, 6}));
  clear();  // each call empties the list without freeing what it holds
  KxGeFillet::math_fillet_CS_arc_radius(circle, given(), 9, list);
  EXPECT_EQ(rec::record().tag, kFilletJCL);
  EXPECT_EQ(std::vector<double>(rec::record().in.begin(), rec::record().in.begin() + 3),
            (std::vector<double>{3, 4, 6}));
  clear();
  KxGeFillet::math_fillet_fix_CS_arc_radius(circle, given(), 9, list);
  EXPECT_EQ(rec::record().tag, kFilletJCS);
}

// CA5 fake: only the second solution exists; value 20 of each block is set.
void secondOnly(const std::vector<void*>& args) {
  double* b1 = static_cast<double*>(args[15]);
  double* b2 = static_cast<double*>(args[17]);
  *static_cast<int*>(args[16]) = 1;
  *static_cast<int*>(args[18]) = 0;
  const double clo[7] = {1e20, -40, 30, 0, 0, 1, 0};
  std::copy(clo, clo + 7, b2);
  std::copy(clo, clo + 7, b2 + 7);
  const double arc[6] = {0, 5, 0, 0, 5, 5};  // centre, start, end
  std::copy(arc, arc + 6, b2 + 14);
  b1[20] = 11;
  b2[20] = 22;
}

TEST_F(FilletClothoidWrapper, SpiralArcSpiralFillsOnlyTheSolutionsThatExist) {
  kxNative().KX_JCL_CA5 = &rec::fake<kFilletJCL>;
  rec::record().writeOutputs = false;
  rec::record().after = &secondOnly;
  ZcArray<void*> list2;
  int flag1 = 7, flag2 = 7;
  double res1 = -1, res2 = -1;
  ASSERT_EQ(KxGeFillet::math_fillet_TS_spiral_arc_spiral(given(), -5, 30, {7, 8}, {9, 10}, {11, 12}, list, flag1,
                                                         res1, list2, flag2, res2),
            0);
  EXPECT_EQ(list.length(), 0);
  ASSERT_EQ(list2.length(), 3);
  EXPECT_EQ(flag1, 1);
  EXPECT_EQ(flag2, 0);
  EXPECT_EQ(res1, 11);
  EXPECT_EQ(res2, 22);
  auto* s1 = static_cast<KxGeSpiral*>(list2[0]);
  EXPECT_EQ(s1->endRadius(), 40);  // the magnitude of the record's -40
  EXPECT_EQ(s1->offset(), 0);
  auto* arc = static_cast<ZcGeCircArc2d*>(list2[2]);
  EXPECT_FALSE(arc->isClockWise());  // the caller's radius -5
  EXPECT_NEAR(arc->center().y, 5, 1e-9);
  delete static_cast<KxGeSpiral*>(list2[0]);
  delete static_cast<KxGeSpiral*>(list2[1]);
  delete arc;
  // Argument order: clothoid, tangent, radius, point, value.
  EXPECT_EQ(std::vector<double>(rec::record().in.begin() + 7, rec::record().in.begin() + 14),
            (std::vector<double>{9, 10, 11, 12, -5, 7, 8}));
  EXPECT_EQ(rec::record().in[14], 30);
  // A failing routine: the flags and first results are zeroed, lists emptied.
  rec::record().status = 5;
  rec::record().after = nullptr;
  KxGeSpiral keep;
  list2.append(&keep);
  flag1 = flag2 = 9;
  res1 = res2 = 9;
  EXPECT_EQ(KxGeFillet::math_fillet_TS_spiral_arc_spiral(given(), -5, 30, {7, 8}, {9, 10}, {11, 12}, list, flag1,
                                                         res1, list2, flag2, res2),
            5);
  EXPECT_EQ(list2.length(), 0);
  EXPECT_EQ(flag1, 0);
  EXPECT_EQ(res2, 0);
}

TEST_F(FilletClothoidWrapper, CircleFormCopiesThreeResultsAndThrowAborts) {
  kxNative().KX_JCS_CA6 = &rec::fake<kFilletJCS>;
  ZcArray<void*> list2;
  int f1 = 0, f2 = 0;
  double a1 = 0, b1 = 3, c1 = 3, a2 = 0, b2 = 3, c2 = 3;
  const ZcGeCircArc2d circle(ZcGePoint2d(3, 4), 6);
  // The fake writes 100 + i everywhere: both flags non-zero, so no objects.
  ASSERT_EQ(KxGeFillet::math_fillet_fix_CS_spiral_arc_spiral(given(), 5, 30, {7, 8}, circle, list, f1, a1, b1, c1,
                                                             list2, f2, a2, b2, c2),
            0);
  EXPECT_EQ(rec::record().in.size(), 18u);
  EXPECT_EQ(list.length() + list2.length(), 0);
  EXPECT_EQ(f1, 115);
  // Whatever the flag, values 20..22 of the (zero-filled) block are copied.
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(b1, 0);
  EXPECT_EQ(c2, 0);
  rec::record().throwIt = true;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_fix_CS_spiral_arc_spiral(given(), 5, 30, {7, 8}, circle, list, f1, a1,
                                                                     b1, c1, list2, f2, a2, b2, c2),
                    L"KxGeFillet");
}

// RA41 fake: two records, the second with arc radius 0.
void twoRecords(const std::vector<void*>& args) {
  double* buf = static_cast<double*>(args[9]);
  const double r0[15] = {1e20, 30, 20, 0, 0, 1, 0, 0, 0, 10, 0, 5, 0, 5, 5 * M_PI};
  std::copy(r0, r0 + 15, buf);
  std::copy(r0, r0 + 13, buf + 15);
  *static_cast<int*>(args[10]) = 2;
}

TEST_F(FilletClothoidWrapper, SpiralArcAccumulatesAndKeepsDefaultArcs) {
  kxNative().KX_JC_RA41 = &rec::fake<kFilletJCL>;
  rec::record().writeOutputs = false;
  rec::record().after = &twoRecords;
  ZcArray<void*> spirals, arcs;
  const ZcGeCircArc2d circle(ZcGePoint2d(3, 4), 6);
  ASSERT_EQ(KxGeFillet::math_fillet_TC_spiral_arc({1, 2}, {5, 6}, circle, 20, -7, spirals, arcs), 0);
  EXPECT_EQ(std::vector<double>(rec::record().in.begin(), rec::record().in.begin() + 9),
            (std::vector<double>{1, 2, 5, 6, 3, 4, 6, 20, -7}));
  EXPECT_EQ(rec::record().in[11], 1000);
  EXPECT_EQ(rec::record().in[12], 1e-10);
  ASSERT_EQ(KxGeFillet::math_fillet_TC_spiral_arc({1, 2}, {5, 6}, circle, 20, -7, spirals, arcs), 0);
  ASSERT_EQ(spirals.length(), 4);
  ASSERT_EQ(arcs.length(), 4);
  auto* a0 = static_cast<ZcGeCircArc2d*>(arcs[0]);
  EXPECT_TRUE(a0->isClockWise());
  EXPECT_NEAR(a0->center().x, 5, 1e-9);
  const ZcGeCircArc2d def;
  EXPECT_EQ(static_cast<ZcGeCircArc2d*>(arcs[1])->center(), def.center());  // radius 0: default arc
  for (int i = 0; i < 4; ++i) {
    delete static_cast<KxGeSpiral*>(spirals[i]);
    delete static_cast<ZcGeCircArc2d*>(arcs[i]);
  }
  rec::record().status = 5;
  ZcArray<void*> s2, a2;
  EXPECT_EQ(KxGeFillet::math_fillet_TC_spiral_arc({1, 2}, {5, 6}, circle, 20, -7, s2, a2), 5);
  EXPECT_EQ(s2.length() + a2.length(), 0);
}

TEST(FilletClothoidReal, ArcsOfRadiusTouchTheTangent) {
  const KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), -kxmt::kInfiniteRadius, 100, 80);
  ZcArray<void*> list;
  ASSERT_EQ(KxGeFillet::math_fillet_TS_arc_radius({0, 40}, {100, 40}, s, 20, list), 0);
  ASSERT_GE(list.length(), 1);
  for (int i = 0; i < list.length(); ++i) {
    auto* arc = static_cast<ZcGeCircArc2d*>(list[i]);
    EXPECT_NEAR(arc->radius(), 20, 1e-9);
    EXPECT_NEAR(std::fabs(arc->center().y - 40), 20, 1e-7);
    EXPECT_NEAR(arc->endPoint().y, 40, 1e-7);
    delete arc;
  }
}

}  // namespace
