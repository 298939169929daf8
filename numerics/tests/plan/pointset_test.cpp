// KxUtMathematics: point search, coincident points, perpendicular feet, path
// order and centre of mass.
#include <numerics/KxMtNoValue.h>
#include <numerics/KxUtMathematics.h>

#include <native/NativeTable.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {


template <class P>
ZcArray<P> arr(std::initializer_list<P> pts) {
  ZcArray<P> a;
  for (const P& p : pts) a.append(p);
  return a;
}

// P1, P2, P1' within 0.001 of P1, P3.
const ZcGePoint3d kP1(0, 0, 1), kP2(10, 0, 2), kP1b(0.0005, 0.0003, 9), kP3(20, 5, 3);

// P1' lies about 0.0006 from P1 in plan, within the tolerance of 0.001, though their heights are 9
// and 1. Coincidence is therefore judged in plan, and the first of the two points is the one that
// stays.
TEST(KxUtPointSets, RemovingCoincidentPointsKeepsTheOrder) {
  ZcArray<ZcGePoint3d> pts = arr<ZcGePoint3d>({kP1, kP2, kP1b, kP3});
  int count = -1;
  ASSERT_EQ(KxUtMathematics::removeDuplicatesPoints3D(pts, count, 0.001), 1);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(pts.length(), 3);
  EXPECT_EQ(pts[0], kP1);
  EXPECT_EQ(pts[1], kP2);
  EXPECT_EQ(pts[2], kP3);

  ZcArray<ZcGePoint2d> flat =
      arr<ZcGePoint2d>({{kP1.x, kP1.y}, {kP2.x, kP2.y}, {kP1b.x, kP1b.y}, {kP3.x, kP3.y}});
  // Starts with ten stale entries for four points. Afterwards there is one entry per point, with 0
  // for the points that were not marked, so nothing of the old contents remains.
  ZcArray<int> marks;
  marks.append(42);
  for (int i = 0; i < 9; ++i) marks.append(13);  // cut to one per point
  ASSERT_EQ(KxUtMathematics::markDuplicatesPoints2D(flat, marks, count, 5, 0.001), 1);
  ASSERT_EQ(marks.length(), 4);
  // Which of the pair gets the mark is left open, so the two comparisons are added and must give
  // exactly 1.
  EXPECT_EQ((marks[0] == 5) + (marks[2] == 5), 1) << "exactly one of P1 and P1'";
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(marks[3], 0);
  ASSERT_EQ(KxUtMathematics::removeDuplicatesPoints2D(flat, marks, 5), 1);
  EXPECT_EQ(flat.length(), 3);
  // Marks by hand: the points marked 300 go (marks are taken as bytes).
  ZcArray<ZcGePoint3d> more = arr<ZcGePoint3d>({kP1, kP2, kP3});
  // As a byte 300 becomes 44, and so does the value to remove, so the two still match.
  ASSERT_EQ(KxUtMathematics::removeDuplicatesPoints3D(more, arr<int>({0, 300, 0}), 300), 1);
  ASSERT_EQ(more.length(), 2);
  EXPECT_EQ(more[1], kP3);
}

TEST(KxUtPointSets, SinglePointLeavesOutputsAlone) {
  ZcArray<ZcGePoint3d> one = arr<ZcGePoint3d>({kP1});
  ZcArray<int> marks = arr<int>({7});
  int count = 99, found = 99;
  EXPECT_EQ(KxUtMathematics::markDuplicatesPoints3D(one, marks, count, 5, 1.0), 0);
  EXPECT_EQ(KxUtMathematics::removeDuplicatesPoints3D(one, count, 1.0), 0);
  // The only mark equals the value to remove, yet the point stays, because a single point returns
  // 0 before any work is done.
  EXPECT_EQ(KxUtMathematics::removeDuplicatesPoints3D(one, marks, 7), 0);
  EXPECT_EQ(count, 99);
  EXPECT_EQ(marks[0], 7);
  EXPECT_EQ(one.length(), 1);
  EXPECT_EQ(KxUtMathematics::findPoint(ZcArray<ZcGePoint2d>(), ZcGePoint2d(0, 0), found, 1.0), 0);
  EXPECT_EQ(found, 99);
  // Without enough points for a centre there is no status to return, so both coordinates carry
  // kNoValue instead.
  const ZcGePoint2d c = KxUtMathematics::getCoordinatesCentreMass(arr<ZcGePoint2d>({{1, 1}}));
  EXPECT_EQ(c.x, kxmt::kNoValue);
  EXPECT_EQ(c.y, kxmt::kNoValue);
}

TEST(KxUtPointSets, FindPoint) {
  int found = -1;
  // The position found counts from 1. With a second tolerance of 0 the heights are ignored, so the
  // first match in plan is taken, kP1 in second place.
  ASSERT_EQ(KxUtMathematics::findPoint(arr<ZcGePoint3d>({kP2, kP1, kP3, kP1b}), kP1, found, 0.001, 0), 1);
  EXPECT_EQ(found, 2);
  // At height 9, kP1 is off by 8 and fails the tolerance of 0.5, while kP1b fits exactly.
  ASSERT_EQ(KxUtMathematics::findPoint(arr<ZcGePoint3d>({kP2, kP1, kP3, kP1b}), ZcGePoint3d(0, 0, 9), found, 0.001, 0.5), 1);
  EXPECT_EQ(found, 4) << "the height decides with a second tolerance";
  // A search without a match still returns 1; only the position 0 tells that nothing was found.
  ASSERT_EQ(KxUtMathematics::findPoint(arr<ZcGePoint2d>({{3, 3}, {4, 4}}), ZcGePoint2d(5, 5), found, 0.1), 1);
  EXPECT_EQ(found, 0);
}

TEST(KxUtPointSets, PerpendicularFeet) {
  // A clockwise quarter arc from (0, 1) to (1, 0) about the origin.
  const ZcGeCircArc2d cw(ZcGePoint2d(0, 1), ZcGePoint2d(std::sqrt(0.5), std::sqrt(0.5)), ZcGePoint2d(1, 0));
  // The sign of the distance depends on the direction of travel, so the arc's direction is made
  // sure of first.
  ASSERT_TRUE(cw.isClockWise());
  ZcGePoint2d foot(-3, -3);
  double d = -1;
  ASSERT_EQ(KxUtMathematics::getNormalPoint(cw, ZcGePoint2d(2, 2), foot, d), 1);
  EXPECT_NEAR(foot.x, std::sqrt(0.5), 1e-12);
  // The point lies 2 * sqrt(2), about 2.83, from the centre, which is 1.83 beyond the radius.
  // Distances are positive to the right of travel and negative to the left.
  EXPECT_NEAR(d, -(2 * std::sqrt(2.0) - 1), 1e-12);  // outside a right turn: left of travel
  // The same point against the other three quarters (the complement) has no
  // near foot on the arc, only the far one.
  ZcGeCircArc2d rest(ZcGePoint2d(0, 0), 1, std::numbers::pi / 2, 2 * std::numbers::pi);
  ASSERT_EQ(KxUtMathematics::getNormalPoint(rest, ZcGePoint2d(2, 2), foot, d), 1);
  EXPECT_NEAR(foot.x, -std::sqrt(0.5), 1e-12);
  // Reset to a marker. From the centre every point of the arc is equally near, so the result is 2
  // and the foot must stay unwritten.
  foot.set(-3, -3);
  EXPECT_EQ(KxUtMathematics::getNormalPoint(cw, ZcGePoint2d(0, 0), foot, d), 2);
  EXPECT_EQ(foot, ZcGePoint2d(-3, -3));
  const ZcGeLineSeg2d seg(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0));
  ASSERT_EQ(KxUtMathematics::getNormalPoint(seg, ZcGePoint2d(4, -3), foot, d), 1);
  EXPECT_EQ(foot, ZcGePoint2d(4, 0));
  EXPECT_EQ(d, 3);  // right of travel
  ASSERT_EQ(KxUtMathematics::getNormalPoint(seg, ZcGePoint2d(4, 3), foot, d), 1);
  EXPECT_EQ(d, -3);
  // The foot would fall at x = -4, before the segment's start, so the result is 0 and the foot
  // from the previous call remains.
  EXPECT_EQ(KxUtMathematics::getNormalPoint(seg, ZcGePoint2d(-4, -3), foot, d), 0);
  EXPECT_EQ(foot, ZcGePoint2d(4, 0));
}

TEST(KxUtPointSets, SortAlongAPath) {
  ZcArray<ZcGePoint2d> sorted = arr<ZcGePoint2d>({{9, 9}});
  ZcArray<double> values;
  // Given out of order, the points come back by distance from the start, 1, 2 and 3. The point
  // with index -1 is left out, the old (9, 9) is replaced, and the start's height 7 does not enter
  // the values.
  const ZcArray<ZcGePoint2d> pts = arr<ZcGePoint2d>({{0, 3}, {0, 1}, {0, 2}, {5, 5}});
  ASSERT_EQ(KxUtMathematics::sortPolyline(pts, arr<int>({0, 0, 0, -1}), ZcGePoint3d(0, 0, 7), sorted, values, 0.001), 1);
  ASSERT_EQ(sorted.length(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sorted[i], ZcGePoint2d(0, i + 1));
    EXPECT_NEAR(values[i], i + 1, 1e-12);
  }
  EXPECT_EQ(KxUtMathematics::sortPolyline(ZcArray<ZcGePoint2d>(), ZcArray<int>(), ZcGePoint3d(), sorted, values, 0), 0);
  EXPECT_EQ(sorted.length(), 3) << "no points: outputs untouched";
}

// The centre is that of the area, not the mean of the vertices: with the first corner repeated, a
// mean would give 0.4 instead of 0.5.
TEST(KxUtPointSets, CentreOfMass) {
  const ZcGePoint2d a = KxUtMathematics::getCoordinatesCentreMass(arr<ZcGePoint2d>({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  const ZcGePoint2d b = KxUtMathematics::getCoordinatesCentreMass(arr<ZcGePoint2d>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_NEAR(a.x, 0.5, 1e-12);
  EXPECT_NEAR(a.y, 0.5, 1e-12);
  EXPECT_EQ(a, b);
  const ZcGePoint2d t = KxUtMathematics::getCoordinatesCentreMass(arr<ZcGePoint3d>({{0, 0, 5}, {6, 0, 5}, {0, 3, 5}}));
  EXPECT_NEAR(t.x, 2, 1e-12);
  EXPECT_NEAR(t.y, 1, 1e-12);
}

int throwingCms(double*, int*, double*, double*) { throw std::runtime_error("broken"); }
// Fills all three outputs and returns a status other than 1, so the test can see which outputs the
// caller passes on in that case.
int secondFoot(double*, double*, double*, double*, double*, double*, double*, double* fx, double* fy, double* d) {
  *fx = 1;
  *fy = 2;
  *d = 3;
  return 4;
}

TEST(KxUtPointSets, RoutineFailures) {
  KxNativeTableScope scope;
  kxNative().KX_JCL_F46 = &secondFoot;
  ZcGePoint2d foot(-3, -3);
  double d = 0;
  EXPECT_EQ(KxUtMathematics::getNormalPoint(ZcGeCircArc2d(ZcGePoint2d(0, 0), 1, 0, 1), ZcGePoint2d(2, 2), foot, d), 4);
  EXPECT_EQ(foot, ZcGePoint2d(-3, -3)) << "a result other than 1 leaves the foot";
  EXPECT_EQ(d, 3) << "the distance is the routine's";
  kxNative().KX_MM_CMS = &throwingCms;
  // The centre is returned by value with no status, so an exception in the routine shows as an
  // abort. Three points are needed, since a single one gets kNoValue.
  EXPECT_ZCRX_ABORT(KxUtMathematics::getCoordinatesCentreMass(arr<ZcGePoint2d>({{0, 0}, {1, 0}, {1, 1}})),
                    L"KxUtMathematics");
}

}  // namespace
