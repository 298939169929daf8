// Point-set routines of the native library.
#include <native/NativePointSet.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {


TEST(NativePointSet, SearchFindsTheLowestNumberWithinTolerance) {
  // x, y, z
  std::vector<double> c{5, 5, 1, 0, 0, 0, 5.00001, 5, 9, 3, 4, 2, 5, 5, 1};
  int vpp = 3, ix = 1, iy = 2, iz = 3, n = 5;
  double tol = 0.001, tol2 = 0;
  std::vector<int> work(n * 2 + 2000, 0);
  ASSERT_EQ(KX_MM_XSHT(c.data(), &vpp, &ix, &iy, &iz, &n, &tol, work.data()), 0);
  auto find = [&](double x, double y, double z, double tz) {
    tol2 = tz;
    return KX_JJ_XSHT(c.data(), &vpp, &ix, &iy, &iz, &n, &tol, &tol2, work.data(), &x, &y, &z);
  };
  EXPECT_EQ(find(5, 5, 0, 0), 1);      // points 1, 3 and 5 are within tol in plan
  EXPECT_EQ(find(5, 5, 9, 0.5), 3);    // only point 3 is within 0.5 in z
  EXPECT_EQ(find(3, 4.0005, 0, 0), 4);
  EXPECT_EQ(find(3, 4.01, 0, 0), 0);
  // A work array that does not belong to the set is refused.
  work[0] = 77;
  EXPECT_EQ(find(5, 5, 0, 0), -1);
}

TEST(NativePointSet, CoincidentPointsAreMarkedAndRemoved) {
  // P1, P2, P1' (within the tolerance of P1), P3 in 2D.
  std::vector<double> c{0, 0, 10, 0, 0.0005, 0.0003, 20, 5};
  int vpp = 2, ix = 1, iy = 2, n = 4;
  double tol = 0.001;
  std::vector<signed char> marks(n + 2000, 0);
  std::vector<int> work(n + 2000, 0);
  ASSERT_EQ(KX_II_DENT(c.data(), &vpp, &ix, &iy, &n, &tol, marks.data(), work.data()), 1);
  EXPECT_EQ(marks[0], 0);
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(marks[2], -9);
  EXPECT_EQ(marks[3], 0);
  EXPECT_EQ(work[2], 1) << "P1' repeats point 1";
  int value = -9;
  ASSERT_EQ(KX_J_CLNT(c.data(), &vpp, &n, &value, marks.data()), 1);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<double>(c.begin(), c.begin() + 6), (std::vector<double>{0, 0, 10, 0, 20, 5}));
}

// Against a direct quadratic scan on random clustered points.
TEST(NativePointSet, MarkingMatchesADirectScan) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> cell(0, 30);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  const int n = 600;
  std::vector<double> c;
  for (int i = 0; i < n; ++i) {
    c.push_back(cell(rng) + jitter(rng));
    c.push_back(cell(rng) + jitter(rng));
  }
  int vpp = 2, ix = 1, iy = 2, count = n;
  double tol = 0.25;
  std::vector<signed char> marks(n, 0);
  std::vector<int> work(n, 0);
  const int marked = KX_II_DENT(c.data(), &vpp, &ix, &iy, &count, &tol, marks.data(), work.data());
  int expected = 0;
  std::vector<bool> kept;
  for (int i = 0; i < n; ++i) {
    bool dup = false;
    for (int j = 0; j < i && !dup; ++j)
      dup = kept[j] && std::hypot(c[2 * i] - c[2 * j], c[2 * i + 1] - c[2 * j + 1]) <= tol;
    kept.push_back(!dup);
    expected += dup;
    EXPECT_EQ(marks[i] == -9, dup) << i;
  }
  EXPECT_EQ(marked, expected);
}

TEST(NativePointSet, PerpendicularFeet) {
  // Quarter circle counter-clockwise from (1, 0) to (0, 1) about the origin.
  double sx = 1, sy = 0, ex = 0, ey = 1, b = std::tan(std::numbers::pi / 8);
  double fx = -5, fy = -5, d = -5;
  double px = 2, py = 2;
  ASSERT_EQ(KX_JCL_F46(&sx, &sy, &ex, &ey, &b, &px, &py, &fx, &fy, &d), 1);
  EXPECT_NEAR(fx, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(fy, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(d, 2 * std::sqrt(2.0) - 1, 1e-12);  // outside a left turn: right of travel
  // Below the chord, outside the arc's span: the far foot is the one on the
  // arc, and the point lies beyond the centre, left of travel.
  px = -1, py = -1;
  ASSERT_EQ(KX_JCL_F46(&sx, &sy, &ex, &ey, &b, &px, &py, &fx, &fy, &d), 1);
  EXPECT_NEAR(d, -(std::sqrt(2.0) + 1), 1e-12);
  // The same arc run clockwise from (0, 1) to (1, 0).
  double nb = -b;
  px = 3, py = 0.2;
  ASSERT_EQ(KX_JCL_F46(&ex, &ey, &sx, &sy, &nb, &px, &py, &fx, &fy, &d), 1);
  EXPECT_NEAR(std::hypot(fx, fy), 1.0, 1e-12);
  EXPECT_NEAR(std::atan2(fy, fx), std::atan2(0.2, 3.0), 1e-12);
  EXPECT_NEAR(d, -(std::hypot(3.0, 0.2) - 1), 1e-12);  // outside a right turn: left of travel
  // No foot on the arc (both feet off its span), the centre, bad input.
  px = 3, py = -1;
  fx = 42;
  double bb = 0.1;  // a flat arc of about 23 degrees
  EXPECT_EQ(KX_JCL_F46(&sx, &sy, &ex, &ey, &bb, &px, &py, &fx, &fy, &d), 0);
  EXPECT_EQ(fx, 42);
  px = 0, py = 0;
  EXPECT_EQ(KX_JCL_F46(&sx, &sy, &ex, &ey, &b, &px, &py, &fx, &fy, &d), 2);
  EXPECT_EQ(KX_JCL_F46(&sx, &sy, &sx, &sy, &b, &px, &py, &fx, &fy, &d), -1);
  // Segment.
  double ax = 0, ay = 0, bx = 10, by = 0;
  px = 4, py = 3;
  ASSERT_EQ(KX_JCL_F47(&ax, &ay, &bx, &by, &px, &py, &fx, &fy, &d), 1);
  EXPECT_EQ(fx, 4);
  EXPECT_EQ(fy, 0);
  EXPECT_EQ(d, -3);  // left of travel
  py = -3;
  ASSERT_EQ(KX_JCL_F47(&ax, &ay, &bx, &by, &px, &py, &fx, &fy, &d), 1);
  EXPECT_EQ(d, 3);
  px = 11;
  EXPECT_EQ(KX_JCL_F47(&ax, &ay, &bx, &by, &px, &py, &fx, &fy, &d), 0);
}

TEST(NativePointSet, PathOrderingFromTheStart) {
  // Points on a line, shuffled; one left out by its code, one a repeat.
  std::vector<double> rec{3, 0, 0, 1, 0, 0, 4, 0, 0, 2, 0, 0, 1.00001, 0, 0, 9, 9, 0};
  std::vector<int> codes{30, 10, 40, 20, 11, -1};
  int n = 6;
  double sx = 0, sy = 0, tol = 0.001;
  ASSERT_EQ(KX_NJ_SRTL(rec.data(), codes.data(), &n, &sx, &sy, &tol), 0);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(rec[3 * i], i + 1.0, 1e-4);
    EXPECT_NEAR(rec[3 * i + 2], i + 1.0, 1e-4) << "distance along the path";
    EXPECT_EQ(codes[i] / 10, i + 1);
  }
}

TEST(NativePointSet, CentreOfMass) {
  struct Case {
    std::vector<double> pts;
    double cx, cy;
    int result;
  };
  const Case cases[] = {
      {{0, 0, 1, 0, 1, 1, 0, 1}, 0.5, 0.5, 0},
      {{0, 1, 1, 1, 1, 0, 0, 0}, 0.5, 0.5, 0},            // clockwise
      {{0, 0, 6, 0, 0, 3}, 2, 1, 0},                      // triangle
      {{0, 0, 4, 0, 4, 2, 2, 2, 2, 4, 0, 4}, 1.6666666666666667, 1.6666666666666667, 0},  // L shape
      {{1e6, 1e6, 1e6 + 2, 1e6, 1e6 + 2, 1e6 + 2, 1e6, 1e6 + 2}, 1e6 + 1, 1e6 + 1, 0},
      {{0, 0, 2, 0}, 1, 0, 1},                            // no area
  };
  for (const Case& k : cases) {
    std::vector<double> pts = k.pts;
    int n = static_cast<int>(pts.size() / 2);
    double cx = 0, cy = 0;
    EXPECT_EQ(KX_MM_CMS(pts.data(), &n, &cx, &cy), k.result);
    EXPECT_NEAR(cx, k.cx, 1e-9);
    EXPECT_NEAR(cy, k.cy, 1e-9);
  }
}

}  // namespace
