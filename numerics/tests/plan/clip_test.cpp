// KxMtMathematics: clipping, point location and the cartogram numbering.
#include <numerics/KxMtMathematics.h>

#include <native/NativeTable.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

ZcGePolyline3d poly3(std::initializer_list<ZcGePoint3d> pts) {
  ZcGePoint3dArray a;
  for (const auto& p : pts) a.append(p);
  return ZcGePolyline3d(a);
}

ZcArray<ZcGePoint2d> pts2(std::initializer_list<ZcGePoint2d> pts) {
  ZcArray<ZcGePoint2d> a;
  for (const auto& p : pts) a.append(p);
  return a;
}

// The lists hold untyped pointers, so T must be the type the filling call created: ZcGePolyline3d
// after kxmtClippingObject and kxmtClippingContour, ZcGePolyline2d after kxmtClipPlines. Deleting
// through another type is undefined behaviour. The length is set to 0 afterwards so that the list
// can go to the next call without dangling pointers.
template <class T>
void deleteAll(ZcArray<void*>& list) {
  for (void* p : list) delete static_cast<T*>(p);
  list.setLogicalLength(0);
}

// Measures in plan and leaves z out, so that pieces of a sloping object can be added to lengths
// from the 2D clipping.
double length3(const ZcGePolyline3d& pl) {
  double l = 0;
  for (int i = 1; i < pl.numFitPoints(); ++i) {
    const ZcGePoint3d a = pl.fitPointAt(i - 1), b = pl.fitPointAt(i);
    l += std::hypot(b.x - a.x, b.y - a.y);
  }
  return l;
}

double length2(const ZcGePolyline2d& pl) {
  double l = 0;
  for (int i = 1; i < pl.numFitPoints(); ++i) l += pl.fitPointAt(i).distanceTo(pl.fitPointAt(i - 1));
  return l;
}

// A U-shaped closed contour (its notch x 3..7, y 4..10 is outside).
const ZcGePolyline3d kU = poly3({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {7, 10, 0}, {7, 4, 0}, {3, 4, 0}, {3, 10, 0},
                                 {0, 10, 0}, {0, 0, 0}});

// The line y = 6 crosses both arms of the U, x 0..3 and 7..10, so two pieces of length 3 are
// expected.
TEST(KxMtClipping, ObjectPiecesInsideTheContourKeepTheirHeights) {
  KxMtMathematics m;
  ZcArray<void*> pieces;
  const ZcGePolyline3d object = poly3({{-1, 6, 0}, {11, 6, 12}});
  ASSERT_EQ(m.kxmtClippingObject(kU, object, pieces), 0);
  ASSERT_EQ(pieces.length(), 2);
  double inside = 0;
  for (void* p : pieces) {
    const auto* pl = static_cast<ZcGePolyline3d*>(p);
    // The object climbs from z 0 at x = -1 to z 12 at x = 11, so z = x + 1 all along it. A cut at
    // x = 3 must therefore get the interpolated height 4, not the height of an end.
    for (int i = 0; i < pl->numFitPoints(); ++i) EXPECT_NEAR(pl->fitPointAt(i).z, pl->fitPointAt(i).x + 1, 1e-9);
    inside += length3(*pl);
  }
  EXPECT_NEAR(inside, 6.0, 1e-9);
  // The outside parts from the 2D clipping add up with them to the whole.
  ZcArray<void*> outside;
  ZcArray<ZcGePoint2d> u;
  for (int i = 0; i < kU.numFitPoints(); ++i) u.append(ZcGePoint2d(kU.fitPointAt(i).x, kU.fitPointAt(i).y));
  // The last argument false asks for the parts outside: -1..0, 3..7 and 10..11, together 1 + 4 + 1
  // = 6. Success is 1 here, while kxmtClippingObject reports it as 0.
  ASSERT_EQ(KxMtMathematics::kxmtClipPlines(u, pts2({{-1, 6}, {11, 6}}), outside, false), 1);
  double out = 0;
  for (void* p : outside) out += length2(*static_cast<ZcGePolyline2d*>(p));
  EXPECT_NEAR(inside + out, 12.0, 1e-9);
  deleteAll<ZcGePolyline2d>(outside);
  deleteAll<ZcGePolyline3d>(pieces);
}

TEST(KxMtClipping, RepeatedLastPointChangesNothing) {
  KxMtMathematics m;
  const ZcGePolyline3d open = poly3({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  const ZcGePolyline3d closed = poly3({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  // Enters the square at (0, 5), turns at (5, 5) and leaves at (5, 10), so the piece has both cut
  // points and an original vertex to compare.
  const ZcGePolyline3d object = poly3({{-5, 5, 1}, {5, 5, 1}, {5, 20, 1}});
  ZcArray<void*> a, b;
  ASSERT_EQ(m.kxmtClippingObject(open, object, a), 0);
  ASSERT_EQ(m.kxmtClippingObject(closed, object, b), 0);
  ASSERT_EQ(a.length(), b.length());
  for (int i = 0; i < a.length(); ++i) {
    const auto* pa = static_cast<ZcGePolyline3d*>(a[i]);
    const auto* pb = static_cast<ZcGePolyline3d*>(b[i]);
    ASSERT_EQ(pa->numFitPoints(), pb->numFitPoints());
    for (int k = 0; k < pa->numFitPoints(); ++k) EXPECT_TRUE(pa->fitPointAt(k).isEqualTo(pb->fitPointAt(k)));
  }
  deleteAll<ZcGePolyline3d>(a);
  deleteAll<ZcGePolyline3d>(b);
}

TEST(KxMtClipping, EarlyCodesLeaveThePiecesAlone) {
  KxMtMathematics m;
  // A local object serves as a marker in the list. It must not be deleted through the list, so
  // this test never calls deleteAll, and the call that empties the list must only let go of the
  // pointer.
  ZcGePolyline3d held;
  ZcArray<void*> pieces;
  pieces.append(&held);
  // In each of these two calls only one argument is too short: a contour of two points gives 1, an
  // object of one point gives 2.
  EXPECT_EQ(m.kxmtClippingObject(poly3({{0, 0, 0}, {1, 0, 0}}), kU, pieces), 1);
  EXPECT_EQ(m.kxmtClippingObject(kU, poly3({{0, 0, 0}}), pieces), 2);
  EXPECT_EQ(pieces.length(), 1);
  // Wholly outside: nothing left.
  EXPECT_EQ(m.kxmtClippingObject(kU, poly3({{20, 20, 0}, {30, 20, 0}}), pieces), 3);
  EXPECT_EQ(pieces.length(), 0);
}

TEST(KxMtClipping, ContourByContour) {
  KxMtMathematics m;
  ZcArray<void*> contours;
  // The squares share x 5..10, y 5..10, an area of 25. Their heights are 5 and 1, so the zeros
  // checked below show that the ring takes its height from neither.
  const ZcGePolyline3d square = poly3({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}, {0, 0, 5}});
  const ZcGePolyline3d shifted = poly3({{5, 5, 1}, {15, 5, 1}, {15, 15, 1}, {5, 15, 1}, {5, 5, 1}});
  ASSERT_EQ(m.kxmtClippingContour(square, shifted, contours), 0);
  ASSERT_EQ(contours.length(), 1);
  const auto* ring = static_cast<ZcGePolyline3d*>(contours[0]);
  double area = 0;
  // Sums the cross products of successive points, which gives twice the signed area. The loop adds
  // no closing edge of its own, so it relies on the ring repeating its first point. The sign
  // depends on the ring's direction, which the test leaves open by taking the absolute value.
  for (int i = 0; i + 1 < ring->numFitPoints(); ++i) {
    const ZcGePoint3d a = ring->fitPointAt(i), b = ring->fitPointAt(i + 1);
    area += a.x * b.y - b.x * a.y;
    EXPECT_EQ(a.z, 0.0);
  }
  EXPECT_NEAR(std::fabs(area) / 2, 25.0, 1e-9);
  EXPECT_TRUE(ring->isClosed());
  deleteAll<ZcGePolyline3d>(contours);
  // The codes are told apart by argument: 3 when the contours have nothing in common, 1 when the
  // first is too short, 2 when the second is.
  const ZcGePolyline3d far = poly3({{50, 50, 0}, {60, 50, 0}, {60, 60, 0}, {50, 50, 0}});
  EXPECT_EQ(m.kxmtClippingContour(square, far, contours), 3);
  EXPECT_EQ(m.kxmtClippingContour(poly3({{0, 0, 0}, {1, 1, 0}}), square, contours), 1);
  EXPECT_EQ(m.kxmtClippingContour(square, poly3({{0, 0, 0}, {1, 1, 0}}), contours), 2);
}

TEST(KxMtClipping, PointLocation) {
  KxMtMathematics m;
  int location = -1;
  // The location is 1 inside, 0 outside and 2 on the boundary. The height 99 plays no part, as the
  // point is judged in plan.
  EXPECT_EQ(m.kxmtPointLocationContour(kU, {1, 5, 99}, location), 0);
  EXPECT_EQ(location, 1);
  EXPECT_EQ(m.kxmtPointLocationContour(kU, {5, 8, 0}, location), 0);
  EXPECT_EQ(location, 0) << "in the notch";
  EXPECT_EQ(m.kxmtPointLocationContour(kU, {5, 4, 0}, location), 0);
  EXPECT_EQ(location, 2) << "on an edge";
  // A value that is no location, to show that an early return does not write the output.
  location = 77;
  EXPECT_EQ(m.kxmtPointLocationContour(poly3({{0, 0, 0}, {1, 0, 0}}), {0, 0, 0}, location), 1);
  EXPECT_EQ(location, 77);
}

TEST(KxMtClipping, SegmentToBox) {
  const ZcGeBoundBlock2d box(ZcGePoint2d(0, 0), ZcGePoint2d(10, 10));
  // The ends move in plan to x = 0 and x = 10 but keep their own heights. Interpolating along the
  // segment would have given 3.25 and 3.75 instead of 3 and 4.
  ZcGePoint3d s(-5, 5, 3), e(15, 5, 4);
  ASSERT_EQ(KxMtMathematics::kxmtClipLine(box, s, e), 1);
  EXPECT_EQ(s, ZcGePoint3d(0, 5, 3));
  EXPECT_EQ(e, ZcGePoint3d(10, 5, 4));
  ZcGePoint3d a(1, 1, 7), b(2, 3, 8);
  ASSERT_EQ(KxMtMathematics::kxmtClipLine(box, a, b), 1);
  EXPECT_TRUE(a.x == 1 && a.y == 1 && a.z == 7 && b.x == 2 && b.y == 3 && b.z == 8);
  // This segment spans the box's whole y range yet stays at x < 0, so it misses the box. The
  // result is 0 and the ends are left as they were.
  ZcGePoint3d c(-5, -5, 1), d(-1, 20, 1);
  EXPECT_EQ(KxMtMathematics::kxmtClipLine(box, c, d), 0);
  EXPECT_TRUE(c.x == -5 && c.y == -5 && d.x == -1 && d.y == 20);
}

TEST(KxMtClipping, PolylinesByAPolygon) {
  const auto square = pts2({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ZcArray<void*> pieces;
  // Wholly inside: no outside part.
  EXPECT_EQ(KxMtMathematics::kxmtClipPlines(square, pts2({{1, 1}, {2, 2}}), pieces, false), 0);
  EXPECT_EQ(KxMtMathematics::kxmtClipPlines(square, pts2({{1, 1}, {2, 2}}), pieces, true), 1);
  ASSERT_EQ(pieces.length(), 1);
  deleteAll<ZcGePolyline2d>(pieces);
  // Too few points: 0 before the list is touched.
  ZcGePolyline2d held;
  pieces.append(&held);
  EXPECT_EQ(KxMtMathematics::kxmtClipPlines(pts2({{0, 0}, {1, 0}}), pts2({{1, 1}, {2, 2}}), pieces, true), 0);
  EXPECT_EQ(pieces.length(), 1);
  // The list holds the address of a local here, so it is emptied by length. deleteAll would delete
  // an object that was not made with new.
  pieces.setLogicalLength(0);
  // The polyline overload: a closed polygon polyline gives the same pieces.
  ZcGePoint2dArray closed(square);
  closed.append(closed.first());
  // Goes in and out twice. Inside are (0, 5)-(5, 5)-(5, 10), length 10, and (8, 10)-(8, 3)-(10,
  // 3), length 9. Outside are 2 + 7 + 2 = 11, which makes up the whole length of 30.
  const auto line = pts2({{-2, 5}, {5, 5}, {5, 12}, {8, 12}, {8, 3}, {12, 3}});
  ZcArray<void*> viaPolyline;
  ASSERT_EQ(KxMtMathematics::kxmtClipPlines(ZcGePolyline2d(closed), ZcGePolyline2d(line), viaPolyline, true), 1);
  ASSERT_EQ(KxMtMathematics::kxmtClipPlines(square, line, pieces, true), 1);
  ASSERT_EQ(pieces.length(), viaPolyline.length());
  double in = 0;
  for (int i = 0; i < pieces.length(); ++i) {
    in += length2(*static_cast<ZcGePolyline2d*>(pieces[i]));
    EXPECT_NEAR(length2(*static_cast<ZcGePolyline2d*>(pieces[i])), length2(*static_cast<ZcGePolyline2d*>(viaPolyline[i])), 1e-12);
  }
  ZcArray<void*> outside;
  ASSERT_EQ(KxMtMathematics::kxmtClipPlines(square, line, outside, false), 1);
  double out = 0;
  for (void* p : outside) out += length2(*static_cast<ZcGePolyline2d*>(p));
  EXPECT_NEAR(in + out, length2(ZcGePolyline2d(line)), 1e-9);
  deleteAll<ZcGePolyline2d>(pieces);
  deleteAll<ZcGePolyline2d>(viaPolyline);
  deleteAll<ZcGePolyline2d>(outside);
}

TEST(KxMtClipping, CartogramNumbering) {
  ZcArray<ZcGePolyline3d> polygons;
  polygons.append(poly3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  // The first vertex has height 5 but must still match (1, 0, 0) of the first polygon, since
  // vertices are matched in plan.
  polygons.append(poly3({{1, 0, 5}, {2, 0, 0}, {2, 1, 0}, {1.00001, 1, 0}}));  // (1, 1) moved within tolerance
  polygons.append(ZcGePolyline3d());
  ZcArray<ZcGePoint3d> points;
  ZcArray<int> indexes;
  KxMtMathematics::kxmtGetCartogramPolygonsTopologyIndexes(polygons, points, indexes, 0.001);
  ASSERT_EQ(points.length(), 6);
  // Each polygon gives its vertex numbers and then INT_MIN as terminator. The second square reuses
  // 1 and 2 for the shared side and adds only 4 and 5, hence six points in all. The empty polygon
  // gives just its terminator.
  const std::vector<int> expected{0, 1, 2, 3, INT_MIN, 1, 4, 5, 2, INT_MIN, INT_MIN};
  ASSERT_EQ(indexes.length(), static_cast<int>(expected.size()));
  for (int i = 0; i < indexes.length(); ++i) EXPECT_EQ(indexes[i], expected[i]) << i;
  EXPECT_EQ(points[1].z, 0.0) << "a repeated vertex keeps the first one's height";
  // Filled arrays: points are appended after what they hold, indexes count
  // from the array's start; extra index entries beyond the contributions go.
  ZcArray<ZcGePoint3d> more;
  // This point holds number 0, so the triangle's vertices become 1, 2 and 3.
  more.append(ZcGePoint3d(99, 99, 99));
  ZcArray<int> idx;
  for (int i = 0; i < 20; ++i) idx.append(-7);
  ZcArray<ZcGePolyline3d> one;
  one.append(poly3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  KxMtMathematics::kxmtGetCartogramPolygonsTopologyIndexes(one, more, idx, 0.001);
  EXPECT_EQ(more.length(), 4);
  // Of the twenty old entries, 0 to 3 survive and the triangle's three numbers and terminator take
  // places 4 to 7. The rest are cut off.
  ASSERT_EQ(idx.length(), 8);
  EXPECT_EQ(idx[3], -7);
  EXPECT_EQ(idx[4], 1);
  EXPECT_EQ(idx[7], INT_MIN);
}

// The fakes are assigned to the table slots without a cast, so their parameter lists must match
// the slots' types exactly.
int failingCrli(double*, int*, int*, int*, int*, int*, int*, int*, int*, int*, double*) { return 5; }
int strangeKkka(int*, int*, double*, int*, int*, int*, double*, double*, double*) { return 7; }
int throwingClp1(double*, double*, double*, double*, double*, double*, double*, double*, int*, double*, double*,
                 double*, double*, int*, double*, double*, double*, double*, int*, double*, double*, double*,
                 double*) {
  throw std::runtime_error("broken");
}

// Shows how a routine's failure reaches the caller: an unexpected status becomes a negative code
// with the outputs untouched, while an exception ends in an abort. The scope puts the real
// routines back when the test ends, even after a failed assertion.
TEST(KxMtClipping, RoutineFailuresBecomeCodes) {
  KxNativeTableScope scope;
  KxMtMathematics m;
  ZcArray<void*> pieces;
  int location = 9;
  // Swapped in first, while KX_JJ_CRLI is still the real routine, because that one's failure takes
  // precedence. Once both are faked, the same point location call gives -10 instead of -20.
  kxNative().KX_MM_KKKA = &strangeKkka;
  EXPECT_EQ(m.kxmtPointLocationContour(kU, {1, 1, 0}, location), -20);
  EXPECT_EQ(location, 9);
  kxNative().KX_JJ_CRLI = &failingCrli;
  EXPECT_EQ(m.kxmtClippingObject(kU, poly3({{-1, 6, 0}, {11, 6, 0}}), pieces), -10);
  EXPECT_EQ(m.kxmtClippingContour(kU, kU, pieces), -10);
  EXPECT_EQ(m.kxmtPointLocationContour(kU, {1, 1, 0}, location), -10);
  EXPECT_EQ(pieces.length(), 0);
  kxNative().KX_J_CLP1 = &throwingClp1;
  ZcGePoint3d s(0, 0, 0), e(1, 1, 0);
  // The box and segment are valid, so the abort can only come from the exception thrown by the
  // fake.
  EXPECT_ZCRX_ABORT(KxMtMathematics::kxmtClipLine(ZcGeBoundBlock2d(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1)), s, e),
                    L"KxMtMathematics");
}

}  // namespace
