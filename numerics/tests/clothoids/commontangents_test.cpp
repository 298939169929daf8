// KxGeFillet common tangents: list handling and marshalling with fakes, and
// the real routines' segments touching both curves.
#include <numerics/KxGeFillet.h>
#include <numerics/KxMtNoValue.h>

#include "NativeFakes.h"

#include <ge/LinearEnt2d.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// gArgs holds the values the pointers had at the call, not the pointers, because the wrapper's own
// variables may be gone by the time of the check. gCount is the number of records fakeRR4 reports.
std::vector<double> gArgs;
int gCount = 0;

int fakeRR4(double* a, double* b, double* c, double* d, double* e, double* f, double* tol, double* rec, int* count) {
  // Thrown before gArgs, the records or the count are touched.
  if (fakes::state().throwIt) throw std::runtime_error("boom");
  gArgs = {*a, *b, *c, *d, *e, *f, *tol};
  // Each record has four values, start x, y and end x, y. Record 2 becomes 20, 21, 22, 23, so a
  // mixed-up order of records or coordinates would be seen.
  for (int i = 0; i < gCount; ++i)
    for (int k = 0; k < 4; ++k) rec[4 * i + k] = 10 * i + k;
  *count = gCount;
  return fakes::state().status;
}

int fakeRR2(double* x, double* y, double* r, double* s1, double* s2, double* s3, double* s4, double* s5, double* s6,
            double* s7, double* tol, double* rec, int* count) {
  gArgs = {*x, *y, *r, *s1, *s2, *s3, *s4, *s5, *s6, *s7, *tol};
  // Always reports the one segment from (1, 2) to (3, 4), independent of gCount.
  rec[0] = 1, rec[1] = 2, rec[2] = 3, rec[3] = 4;
  *count = 1;
  return 0;
}

int fakeRR3(double* a1, double* a2, double* a3, double* a4, double* a5, double* a6, double* a7, double* b1,
            double* b2, double* b3, double* b4, double* b5, double* b6, double* b7, double* tol, double*, int* count) {
  gArgs = {*a1, *a2, *a3, *a4, *a5, *a6, *a7, *b1, *b2, *b3, *b4, *b5, *b6, *b7, *tol};
  *count = 0;
  // A code of 3 together with a count of 0, for the case of a call that finds no tangent.
  return 3;
}

void deleteAll(ZcArray<void*>& list) {
  // Only for segments the wrapper allocated. The keep objects in the tests live on the stack and
  // must have left the list before this runs. Resetting the length lets the same list be used
  // again without stale pointers.
  for (int i = 0; i < list.length(); ++i) delete static_cast<ZcGeLineSeg2d*>(list[i]);
  list.setLogicalLength(0);
}

class CommonTangentWrapper : public ::testing::Test {
protected:
  void SetUp() override {
    fakes::reset();
    // gCount and gArgs are globals of this source, so values from an earlier test would otherwise
    // carry over.
    gCount = 0;
    gArgs.clear();
    kxNative().KX_JCL_RR4 = &fakeRR4;
    kxNative().KX_JCL_RR2 = &fakeRR2;
    kxNative().KX_JCL_RR3 = &fakeRR3;
  }
  KxNativeTableScope scope;
};

}  // namespace

TEST_F(CommonTangentWrapper, RecordsBecomeSegmentsInOrderAndTheListIsReplaced) {
  const ZcGeCircArc2d a1(ZcGePoint2d(1, 2), 3), a2(ZcGePoint2d(4, 5), 6);
  // Stack objects again: the call must drop them from the list without deleting them.
  ZcGeLineSeg2d keep1, keep2;
  ZcArray<void*> list;
  list.append(&keep1);
  list.append(&keep2);
  gCount = 4;
  EXPECT_EQ(KxGeFillet::math_fillet_CC_tangent(a1, a2, list), 0);
  // The wrapper itself adds the closing 1e-10, the tolerance slot of the routine.
  EXPECT_EQ(gArgs, (std::vector<double>{1, 2, 3, 4, 5, 6, 1e-10}));
  ASSERT_EQ(list.length(), 4);
  for (int i = 0; i < 4; ++i) {
    auto* s = static_cast<ZcGeLineSeg2d*>(list[i]);
    EXPECT_EQ(s->startPoint(), ZcGePoint2d(10 * i, 10 * i + 1));
    EXPECT_EQ(s->endPoint(), ZcGePoint2d(10 * i + 2, 10 * i + 3));
  }
  deleteAll(list);

  // A non-zero code still empties the list and hands over what was reported.
  list.append(&keep1);
  fakes::state().status = 4;
  gCount = 2;
  EXPECT_EQ(KxGeFillet::math_fillet_CC_tangent(a1, a2, list), 4);
  // Two, not three: keep1 is gone and the two reported records remain, although the code was 4.
  EXPECT_EQ(list.length(), 2);
  deleteAll(list);
  // Count 0 leaves the list empty whatever it held.
  list.append(&keep1);
  gCount = 0;
  fakes::state().status = 3;
  EXPECT_EQ(KxGeFillet::math_fillet_CC_tangent(a1, a2, list), 3);
  EXPECT_EQ(list.length(), 0);
}

TEST_F(CommonTangentWrapper, ClothoidsPassTheirSevenValuesWithoutOffset) {
  const ZcGeCircArc2d arc(ZcGePoint2d(7, 8), 9);
  // The constructor takes point, direction, radii, length and offset. The routine expects radii,
  // length, point and direction, so the wrapper has to reorder them. The negative infinite radius
  // must keep its sign.
  const KxGeSpiral sp(ZcGePoint2d(1, 2), ZcGeVector2d(0, 1), -kxmt::kInfiniteRadius, 50, 30, 4.5);
  const KxGeSpiral sq(ZcGePoint2d(3, 4), ZcGeVector2d(1, 0), 200, 60, 20, 1.0);
  ZcArray<void*> list;
  EXPECT_EQ(KxGeFillet::math_fillet_CS_tangent(arc, sp, list), 0);
  EXPECT_EQ(gArgs, (std::vector<double>{7, 8, 9, -kxmt::kInfiniteRadius, 50, 30, 1, 2, 0, 1, 1e-10}));
  ASSERT_EQ(list.length(), 1);
  EXPECT_EQ(static_cast<ZcGeLineSeg2d*>(list[0])->endPoint(), ZcGePoint2d(3, 4));
  deleteAll(list);
  EXPECT_EQ(KxGeFillet::math_fillet_SS_tangent(sp, sq, list), 3);
  // Seven values for each spiral and the tolerance make 15. The offsets 4.5 and 1.0 appear
  // nowhere.
  EXPECT_EQ(gArgs, (std::vector<double>{-kxmt::kInfiniteRadius, 50, 30, 1, 2, 0, 1, 200, 60, 20, 3, 4, 1, 0, 1e-10}));
  EXPECT_EQ(list.length(), 0);
}

TEST_F(CommonTangentWrapper, ThrowingRoutineAbortsAndKeepsTheList) {
  const ZcGeCircArc2d a1(ZcGePoint2d(0, 0), 1), a2(ZcGePoint2d(5, 0), 1);
  ZcGeLineSeg2d keep;
  ZcArray<void*> list;
  list.append(&keep);
  fakes::state().throwIt = true;
  EXPECT_ZCRX_ABORT(KxGeFillet::math_fillet_CC_tangent(a1, a2, list), L"KxGeFillet");
  // The list is replaced only after the routine has returned, so an abort leaves the caller's
  // entries in place.
  ASSERT_EQ(list.length(), 1);
  EXPECT_EQ(list[0], &keep);
}

TEST(CommonTangentReal, SegmentsTouchBothCurves) {
  kxNativeReset();
  // The centres are 13 apart and the radii add up to 5, so the circles lie clear of each other and
  // have four common tangents, two outer and two inner.
  const ZcGeCircArc2d a1(ZcGePoint2d(0, 0), 3), a2(ZcGePoint2d(12, 5), 2);
  ZcArray<void*> list;
  ASSERT_EQ(KxGeFillet::math_fillet_CC_tangent(a1, a2, list), 0);
  ASSERT_EQ(list.length(), 4);
  for (int i = 0; i < list.length(); ++i) {
    auto* s = static_cast<ZcGeLineSeg2d*>(list[i]);
    EXPECT_NEAR(s->startPoint().distanceTo(a1.center()), 3, 1e-9);
    EXPECT_NEAR(s->endPoint().distanceTo(a2.center()), 2, 1e-9);
    // The infinite line keeps both centres at their radius.
    const ZcGeVector2d d = (s->endPoint() - s->startPoint()).normal();
    // d has length 1, so this cross product is the distance from p to the line itself and needs no
    // division.
    auto lineDist = [&](const ZcGePoint2d& p) { return std::fabs(d.x * (p.y - s->startPoint().y) -
                                                                 d.y * (p.x - s->startPoint().x)); };
    EXPECT_NEAR(lineDist(a1.center()), 3, 1e-9);
    EXPECT_NEAR(lineDist(a2.center()), 2, 1e-9);
  }
  deleteAll(list);

  // A circle and a clothoid: the clothoid's end of each segment lies on it,
  // and the clothoid's direction there is the segment's.
  const KxGeSpiral sp(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 80, 0.0);
  const ZcGeCircArc2d c(ZcGePoint2d(150, -40), 10);
  ASSERT_EQ(KxGeFillet::math_fillet_CS_tangent(c, sp, list), 0);
  ASSERT_GE(list.length(), 1);
  for (int i = 0; i < list.length(); ++i) {
    auto* s = static_cast<ZcGeLineSeg2d*>(list[i]);
    double dist = -1;
    // A round trip: the end point is turned into a distance along the spiral and that distance
    // back into a point. The two agree only if the end point lies on the curve.
    ASSERT_EQ(sp.math_getDistAtPoint(s->endPoint(), dist), 0);
    ZcGePoint2d on;
    ASSERT_EQ(sp.math_getPointAtDist(dist, on), 0);
    EXPECT_NEAR(on.distanceTo(s->endPoint()), 0, 1e-7);
    ZcGeVector2d t;
    ASSERT_EQ(sp.math_getTangentAtDist(dist, t), 0);
    const ZcGeVector2d d = (s->endPoint() - s->startPoint()).normal();
    // The cross product of two unit vectors is the sine of the angle between them, so 0 means
    // parallel, in the same or the opposite direction.
    EXPECT_NEAR(t.normal().x * d.y - t.normal().y * d.x, 0, 1e-7);
    EXPECT_NEAR(s->startPoint().distanceTo(c.center()), 10, 1e-9);
  }
  deleteAll(list);
}
