// Alignment construction routines: lengths by closed forms, sorting and
// corners on small surveyed examples, pieces through their runs, the
// corner curve by its tangent points, and the preliminary alignment.
#include "NativeTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kxntest;

namespace {

TEST(Alignment, LengthOfArcsAndPolylines) {
  const double h = 10 * std::sqrt(0.5);
  std::vector<double> rec = {10, 0, h, h, 0, 10,     // quarter circle of radius 10
                             0, 10, 0, 15, 0, 20,    // straight run
                             0, 0, 3, 4, 6, 0};      // a polyline corner
  std::vector<int> codes = {1, 1, 0};
  int n = 3;
  double tol = 1e-9;
  EXPECT_NEAR(KX_SS_PRFC(rec.data(), codes.data(), &n, &tol), 5 * kPi + 10 + 10, 1e-9);
  codes[0] = 0;
  EXPECT_NEAR(KX_SS_PRFC(rec.data(), codes.data(), &n, &tol), 2 * std::hypot(10 - h, h) + 20, 1e-9);
  // The long way round when the middle point lies on the other side.
  std::vector<double> big = {10, 0, 0, -10, 0, 10};
  std::vector<int> one = {1};
  int n1 = 1;
  EXPECT_NEAR(KX_SS_PRFC(big.data(), one.data(), &n1, &tol), 15 * kPi, 1e-9);
  int zero = 0;
  EXPECT_EQ(KX_SS_PRFC(rec.data(), codes.data(), &zero, &tol), 0.0);
}

// Records of four doubles (x, y, 0, 0) for the points.
std::vector<double> records(const std::vector<Pt>& pts, int capacity) {
  std::vector<double> r(4 * capacity, 0.0);
  for (size_t i = 0; i < pts.size(); ++i) {
    r[4 * i] = pts[i].x;
    r[4 * i + 1] = pts[i].y;
  }
  return r;
}

TEST(Alignment, SortFollowsTheLineDropsDuplicatesAndFlagsGaps) {
  // Points of a line y = 0 in shuffled order, one duplicate of x = 2, and a
  // gap between x = 3 and x = 10.
  const std::vector<Pt> pts = {{3, 0}, {0, 0.1}, {10, 0}, {2, 0}, {1, 0}, {2.01, 0}, {11, 0}};
  int capacity = 20;
  std::vector<double> rec = records(pts, capacity);
  std::vector<int> codes = {3, 0, 10, 2, 1, 99, 11};
  codes.resize(capacity, 0);
  std::vector<int> list(capacity, 0);
  int count = 7, listCount = 0;
  double ox = -5, oy = 0, d1 = 0.05, d3 = 4;
  ASSERT_EQ(KX_NJ_SORT(rec.data(), codes.data(), &count, &ox, &oy, &d1, &d3, list.data(), &listCount, &capacity), 0);
  ASSERT_EQ(count, 6);
  const int want[6] = {0, 1, 2, 3, 10, 11};
  double chain = 0;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(codes[i], want[i]);
    EXPECT_NEAR(rec[4 * i + 2], chain, 1e-12);  // chainage
    if (i + 1 < 6) chain += std::hypot(rec[4 * i + 4] - rec[4 * i], rec[4 * i + 5] - rec[4 * i + 1]);
  }
  ASSERT_EQ(listCount, 1);
  EXPECT_EQ(list[0], 10);
  // Corners: an L of points turns at code 2.
  const std::vector<Pt> l = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
  std::vector<double> lr = records(l, capacity);
  std::vector<int> lc = {0, 1, 2, 3, 4};
  lc.resize(capacity, 0);
  int n = 5, found = 0;
  double d2 = 0.5;
  ASSERT_EQ(KX_NJ_ANCR(lr.data(), lc.data(), &n, &d2, list.data(), &found, &capacity), 0);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(list[0], 2);
  // A count above the capacity is refused.
  int tooMany = capacity + 1;
  EXPECT_EQ(KX_NJ_SORT(rec.data(), codes.data(), &tooMany, &ox, &oy, &d1, &d3, list.data(), &listCount, &capacity),
            6);
}

TEST(Alignment, PiecesThroughTheirRunsAndCornerCurves) {
  // Fit points of an arch: the run 1..5 peaks at point 3.
  std::vector<double> fit = {0, 0, 1, 1, 2, 3, 3, 1, 4, 0, 5, 0, 6, 0};
  int per = 2, ix = 1, iy = 2, n = 7, m = 2, cap = 10;
  std::vector<int> pairs = {1, 5, 5, 7};
  std::vector<int> w1(20), w2(10), w3(20);
  std::vector<double> dw(30), result(60, 0.0);
  double tol = 1e-9;
  int count = 0;
  ASSERT_EQ(KX_NJ_CLO(fit.data(), &per, &ix, &iy, &n, pairs.data(), &m, w1.data(), &cap, dw.data(), w2.data(),
                      w3.data(), &cap, &tol, result.data(), &count, &cap),
            0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::vector<double>(result.begin(), result.begin() + 6), (std::vector<double>{0, 0, 2, 3, 4, 0}));
  EXPECT_EQ(std::vector<double>(result.begin() + 6, result.begin() + 12), (std::vector<double>{4, 0, 5, 0, 6, 0}));
  pairs = {0, 3, 1, 2};  // point 0 does not exist
  EXPECT_EQ(KX_NJ_CLO(fit.data(), &per, &ix, &iy, &n, pairs.data(), &m, w1.data(), &cap, dw.data(), w2.data(),
                      w3.data(), &cap, &tol, result.data(), &count, &cap),
            6);
  pairs = {2, 99, 1, 2};
  EXPECT_EQ(KX_NJ_CLO(fit.data(), &per, &ix, &iy, &n, pairs.data(), &m, w1.data(), &cap, dw.data(), w2.data(),
                      w3.data(), &cap, &tol, result.data(), &count, &cap),
            6);

  // A right-angle corner turning left: the curve of radius 50 touches both
  // legs 50 from the intersection; the bulge is tan(pi / 8).
  double x1 = 0, y1 = -100, xi = 0, yi = 0, x2 = -100, y2 = 0, u = 50, v = 0, lo = 0, hi = 0, w = 1e-6;
  double sx, sy, ex, ey, bulge, r1, r2;
  ASSERT_EQ(KX_NJ_BI(&x1, &y1, &xi, &yi, &x2, &y2, &u, &v, &lo, &hi, &sx, &sy, &ex, &ey, &bulge, &r1, &r2, &w), 0);
  EXPECT_NEAR(sx, 0, 1e-12);
  EXPECT_NEAR(sy, -50, 1e-12);
  EXPECT_NEAR(ex, -50, 1e-12);
  EXPECT_NEAR(ey, 0, 1e-12);
  EXPECT_NEAR(bulge, std::tan(kPi / 8), 1e-12);
  EXPECT_NEAR(r2, 50, 1e-12);
  // Given the tangent length instead, held to a greatest radius of 40.
  u = 0, v = 80, hi = 40;
  ASSERT_EQ(KX_NJ_BI(&x1, &y1, &xi, &yi, &x2, &y2, &u, &v, &lo, &hi, &sx, &sy, &ex, &ey, &bulge, &r1, &r2, &w), 2);
  EXPECT_EQ(r1, 40);
  EXPECT_NEAR(sy, -40, 1e-12);
  // A straight corner builds nothing.
  double sx2 = 0, sy2 = 100;
  EXPECT_EQ(KX_NJ_BI(&x1, &y1, &xi, &yi, &sx2, &sy2, &u, &v, &lo, &hi, &sx, &sy, &ex, &ey, &bulge, &r1, &r2, &w), 1);
}

TEST(Alignment, PreliminaryAlignmentAndAttachment) {
  // Points 1..6 of a line with a bend; the buffer ends with zeros.
  std::vector<double> pts = {1, 0, 2, 0, 3, 0, 4, 1, 5, 2, 6, 3, 0, 0, 0, 0};
  int per = 2, ix = 1, iy = 2;
  std::vector<int> pairs1 = {3, 6}, pairs2 = {1, 3, 0, 0}, pairs3 = {0, 0};
  std::vector<double> pieces1 = {1, 0, 2, 0, 3, 0}, pieces2(6, 0.0);
  int len1 = 1, count1 = 1, count2 = 0, cap = 10, count = 0;
  std::vector<int> triples(30, 0);
  std::vector<double> out(60, 0.0);
  double tol = 1e-9;
  ASSERT_EQ(KX_NJ_LTS(pts.data(), &per, &ix, &iy, pairs1.data(), &len1, pairs2.data(), pieces1.data(), &count1,
                      pairs3.data(), pieces2.data(), &count2, triples.data(), out.data(), &count, &cap, &tol),
            0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::vector<int>(triples.begin(), triples.begin() + 6), (std::vector<int>{1, 3, 2, 3, 6, 1}));
  // The built run 3..6 runs from point 3 to point 6.
  EXPECT_EQ(out[6], 3);
  EXPECT_EQ(out[10], 6);
  // Attachment: two straight pieces in a row merge; ends go onto the points.
  std::vector<double> line = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0};
  std::vector<int> tri = {1, 3, 1, 3, 5, 2, 0, 0, 0};
  std::vector<double> pcs = {1.1, 0, 2, 0, 2.9, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0, 0, 0, 0};
  int m = 2;
  ASSERT_EQ(KX_NJ_CL1(line.data(), &per, &ix, &iy, tri.data(), pcs.data(), &m, &tol), 0);
  ASSERT_EQ(m, 1);
  EXPECT_EQ(std::vector<int>(tri.begin(), tri.begin() + 3), (std::vector<int>{1, 5, 1}));
  EXPECT_EQ(std::vector<double>(pcs.begin(), pcs.begin() + 6), (std::vector<double>{1, 0, 3, 0, 5, 0}));
  // A triple naming a point beyond the list is refused, nothing rewritten.
  std::vector<int> bad = {1, 9, 1};
  int one = 1;
  EXPECT_EQ(KX_NJ_CL1(line.data(), &per, &ix, &iy, bad.data(), pcs.data(), &one, &tol), 6);
  EXPECT_EQ(one, 1);
}

}  // namespace
