// KxGeFillet tangent-arc clothoids R2..R12: argument order, pass-through of
// the caller's own variables, what success and failure write; and a real
// fit end to end.
#include <numerics/KxGeFillet.h>

#include "RecordingFake.h"

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class TangentClothoidWrapper : public ::testing::Test {
protected:
  void SetUp() override {
    rec::reset();
    auto& t = kxNative();
    t.KX_JCL_R2 = &rec::fake<2>; t.KX_JCL_R3 = &rec::fake<3>; t.KX_JCL_R5 = &rec::fake<5>;
    t.KX_JCL_R6 = &rec::fake<6>; t.KX_JCL_R7 = &rec::fake<7>; t.KX_JCL_R8 = &rec::fake<8>;
    t.KX_JCL_R9 = &rec::fake<9>; t.KX_JCL_R10 = &rec::fake<10>; t.KX_JCL_R11 = &rec::fake<11>;
    t.KX_JCL_R12 = &rec::fake<12>;
    spiral.setOffset(7.5);
  }
  KxNativeTableScope scope;
  ZcGePoint2d P1{1, 2}, P2{3, 4}, point{5, 6}, result{-1, -1};
  ZcGeCircArc2d arc{ZcGePoint2d(7, 8), 9, 0.25, 1.5};
  double first = 10, second = 11;
  KxGeSpiral spiral;
};

std::vector<double> head(size_t n) {
  return std::vector<double>(rec::record().in.begin(), rec::record().in.begin() + n);
}

TEST_F(TangentClothoidWrapper, ArgumentOrderAndOutputsOnSuccess) {
  // R7 leads with the circle; the tangent then comes back in the last four.
  ASSERT_EQ(KxGeFillet::math_fillet_TC_R7_clothoid(P1, P2, arc, point, first, second, result, spiral), 0);
  EXPECT_EQ(rec::record().in.size(), 24u);
  EXPECT_EQ(head(13), (std::vector<double>{7, 8, 9, 5, 6, 1, 2, 3, 4, -1, -1, 10, 11}));
  EXPECT_EQ(rec::record().in[13], 0.0);  // the clothoid outputs start at 0
  // The routine wrote 100 + i straight into the caller's variables.
  EXPECT_EQ(point, ZcGePoint2d(103, 104));
  EXPECT_EQ(result, ZcGePoint2d(109, 110));
  EXPECT_EQ(first, 111);
  EXPECT_EQ(second, 112);
  // Tangent outputs 20..23 replace P1 and P2; the centre (0, 1) moves the arc.
  EXPECT_EQ(P1, ZcGePoint2d(120, 121));
  EXPECT_EQ(P2, ZcGePoint2d(122, 123));
  EXPECT_EQ(arc.center(), ZcGePoint2d(100, 101));
  EXPECT_EQ(arc.radius(), 9);
  EXPECT_EQ(arc.startAng(), 0.25);
  EXPECT_EQ(spiral.startRadius(), 113);
  EXPECT_EQ(spiral.startDirection(), ZcGeVector2d(118, 119));
  EXPECT_EQ(spiral.offset(), 7.5);

  // R10: the extra value sits between the centre and the radius.
  double extra = 3;
  ASSERT_EQ(KxGeFillet::math_fillet_TC_R10_clothoid(P1, P2, arc, extra, first, second, result, spiral), 0);
  EXPECT_EQ(head(4), (std::vector<double>{100, 101, 3, 9}));
  EXPECT_EQ(extra, 102);

  // R2 does not give a tangent: P1 and P2 keep what the routine wrote there.
  ASSERT_EQ(KxGeFillet::math_fillet_TC_R2_clothoid(P1, P2, arc, point, first, second, result, spiral), 0);
  EXPECT_EQ(rec::record().in.size(), 20u);
  EXPECT_EQ(P1, ZcGePoint2d(100, 101));
  EXPECT_EQ(arc.center(), ZcGePoint2d(107, 108));  // Cx, Cy at 7, 8

  // R11: P1, the direction, P2, the value, then the circle.
  ZcGeVector2d dir(0.5, 0.25);
  ASSERT_EQ(KxGeFillet::math_fillet_TC_R11_clothoid(P1, P2, arc, 33, dir, first, second, result, spiral), 0);
  EXPECT_EQ(rec::record().in[2], 0.5);
  EXPECT_EQ(rec::record().in[6], 33);
  EXPECT_EQ(rec::record().in[7], 9);
  ASSERT_EQ(KxGeFillet::math_fillet_TC_R12_clothoid(P1, P2, dir, spiral), 0);
  EXPECT_EQ(rec::record().in.size(), 13u);
  EXPECT_EQ(spiral.baseLength(), 108);
}

TEST_F(TangentClothoidWrapper, FailureLeavesArcSpiralAndTangent) {
  rec::record().status = 5;
  const KxGeSpiral before = spiral;
  for (int tag : {3, 5, 6, 8, 9}) {
    SCOPED_TRACE(tag);
    P1 = {1, 2};
    P2 = {3, 4};
    point = {5, 6};
    result = {-1, -1};
    first = 10;
    second = 11;
    int code = -1;
    switch (tag) {
      case 3: code = KxGeFillet::math_fillet_TC_R3_clothoid(P1, P2, arc, point, 4, first, second, result, spiral); break;
      case 5: code = KxGeFillet::math_fillet_TC_R5_clothoid(P1, P2, arc, first, second, result, spiral); break;
      case 6: code = KxGeFillet::math_fillet_TC_R6_clothoid(P1, P2, arc, 4, first, second, result, spiral); break;
      case 8: code = KxGeFillet::math_fillet_TC_R8_clothoid(P1, P2, arc, first, second, result, spiral); break;
      default: code = KxGeFillet::math_fillet_TC_R9_clothoid(P1, P2, arc, 4, first, second, result, spiral); break;
    }
    EXPECT_EQ(code, 5);
    EXPECT_EQ(rec::record().tag, tag);
    // The inputs in the routine's order (the value 4 where the routine takes one).
    const std::vector<double> order = tag == 3   ? std::vector<double>{1, 2, 3, 4, 5, 6, 4, 9, 7, 8, -1, -1, 10, 11}
                                      : tag == 5 ? std::vector<double>{1, 2, 3, 4, 9, 7, 8, -1, -1, 10, 11}
                                      : tag == 6 ? std::vector<double>{1, 2, 3, 4, 4, 9, 7, 8, -1, -1, 10, 11}
                                      : tag == 8 ? std::vector<double>{7, 8, 9, 1, 2, 3, 4, -1, -1, 10, 11}
                                                 : std::vector<double>{7, 8, 9, 1, 2, 3, 4, 4, -1, -1, 10, 11};
    EXPECT_EQ(head(order.size()), order);
    EXPECT_EQ(rec::record().in.size(), order.size() + (tag == 3 ? 7u : 11u));
    EXPECT_EQ(arc.center(), ZcGePoint2d(7, 8));
    EXPECT_EQ(spiral.baseLength(), before.baseLength());
    EXPECT_EQ(spiral.offset(), 7.5);
    // The tangent points were the routine's own to write (100 + i), but the
    // tangent outputs are not applied.
    EXPECT_NE(P1, ZcGePoint2d(120, 121));
  }
  rec::record().throwIt = true;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_TC_R5_clothoid(P1, P2, arc, first, second, result, spiral),
                    L"KxGeFillet");
  EXPECT_EQ(arc.center(), ZcGePoint2d(7, 8));
}

TEST(TangentClothoidReal, FixedTangentAndCircle) {
  ZcGePoint2d P1(0, 0), P2(100, 0), result;
  ZcGeCircArc2d arc(ZcGePoint2d(60, 80), 50, 0.1, 0.7);
  double first = 0, second = 0;
  KxGeSpiral spiral;
  ASSERT_EQ(KxGeFillet::math_fillet_TC_R5_clothoid(P1, P2, arc, first, second, result, spiral), 0);
  EXPECT_EQ(arc.center(), ZcGePoint2d(60, 80));
  EXPECT_EQ(P1, ZcGePoint2d(0, 0));
  EXPECT_NEAR(P2.y, 0, 1e-12);
  EXPECT_EQ(spiral.basePoint(), P2);  // the tangent runs on to the clothoid's start
  EXPECT_NEAR(result.distanceTo(arc.center()), 50, 1e-8);
  EXPECT_NEAR(first * first, 50 * second, 1e-8);
  EXPECT_NEAR(spiral.baseLength(), second, 1e-12);
  // The circle on the tangent: degenerate, nothing applied.
  ZcGeCircArc2d onLine(ZcGePoint2d(60, 0), 50);
  ZcGePoint2d q1(0, 0), q2(100, 0);
  EXPECT_EQ(KxGeFillet::math_fillet_TC_R5_clothoid(q1, q2, onLine, first, second, result, spiral), 7);
  EXPECT_EQ(q2, ZcGePoint2d(100, 0));
}

}  // namespace
