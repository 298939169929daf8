// The polynomial solvers: worked tables of roots in the solvers' order, the
// degenerate and non-finite coefficients, and the polishing of large roots.
#include "ParabolaProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<double> values(const ZcGeDoubleArray& a) {
  std::vector<double> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
  return v;
}

void expectRoots(const ZcGeDoubleArray& got, const std::vector<double>& want) {
  ASSERT_EQ(got.length(), static_cast<int>(want.size())) << ::testing::PrintToString(values(got));
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[static_cast<int>(i)], want[i], 1e-9) << "root " << i;
}

TEST(ParabolaSolverTest, QuadraticTable) {
  expectRoots(KxGeParabolaProbe::quadratic(1, -2, 1), {1});
  expectRoots(KxGeParabolaProbe::quadratic(0, 2, -4), {2});
  expectRoots(KxGeParabolaProbe::quadratic(0, 0, 5), {});
  expectRoots(KxGeParabolaProbe::quadratic(1, 0, 1), {});
  // (sqrt(D) - b)/(2a) first, then (-b - sqrt(D))/(2a).
  expectRoots(KxGeParabolaProbe::quadratic(1, -3, 2), {2, 1});
  expectRoots(KxGeParabolaProbe::quadratic(-1, 3, -2), {1, 2});
}

TEST(ParabolaSolverTest, CubicTable) {
  expectRoots(KxGeParabolaProbe::cubic(0, 1, 2, 3), {});
  expectRoots(KxGeParabolaProbe::cubic(1, -6, 11, -6), {1, 3, 2});
  expectRoots(KxGeParabolaProbe::cubic(1, 0, 0, -8), {2});
}

TEST(ParabolaSolverTest, QuarticTable) {
  expectRoots(KxGeParabolaProbe::quartic(1, -11, 41, -61, 30), {5, 1, 3, 2});
  // q = 0: the resolvent's root 0 is solved as a quadratic in y^2.
  expectRoots(KxGeParabolaProbe::quartic(1, 0, -5, 0, 4), {2, 1, -1, -2});
  // Roots symmetric about their mean (1, 2, 3, 4) give q = 0 as well.
  expectRoots(KxGeParabolaProbe::quartic(1, -10, 35, -50, 24), {4, 3, 2, 1});
}
TEST(ParabolaSolverTest, NonFiniteAndDegenerateCoefficientsGiveNoRoots) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  expectRoots(KxGeParabolaProbe::quadratic(nan, 1, 1), {});
  expectRoots(KxGeParabolaProbe::quadratic(1, inf, 1), {});
  expectRoots(KxGeParabolaProbe::cubic(1, nan, 0, 1), {});
  expectRoots(KxGeParabolaProbe::cubic(inf, 1, 0, 1), {});
  expectRoots(KxGeParabolaProbe::quartic(1, 0, nan, 0, 1), {});
  expectRoots(KxGeParabolaProbe::quartic(0, 1, 2, 3, 4), {});  // not a quartic
  expectRoots(KxGeParabolaProbe::quartic(1, 0, 0, 0, 1), {});  // no real root
}

TEST(ParabolaSolverTest, LargeRootsArePolishedAndTheSolversEnd) {
  // Roots far above the 8192 where a fixed bracket of 1e-12 cannot be met.
  const double r[4] = {1e4, 2e4, 3.5e4, 5e4};
  const double b = -(r[0] + r[1] + r[2] + r[3]);
  const double c = r[0] * r[1] + r[0] * r[2] + r[0] * r[3] + r[1] * r[2] + r[1] * r[3] + r[2] * r[3];
  const double d = -(r[0] * r[1] * r[2] + r[0] * r[1] * r[3] + r[0] * r[2] * r[3] + r[1] * r[2] * r[3]);
  const double e = r[0] * r[1] * r[2] * r[3];
  const ZcGeDoubleArray got = KxGeParabolaProbe::quartic(1, b, c, d, e);
  ASSERT_EQ(got.length(), 4);
  std::vector<double> sorted = values(got);
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(sorted[i], r[i], 1e-6 * r[i]);
  // A large single cubic root.
  const ZcGeDoubleArray one = KxGeParabolaProbe::cubic(1, 0, 0, -1e24);
  ASSERT_EQ(one.length(), 1);
  EXPECT_NEAR(one[0], 1e8, 1e-4);
}

}  // namespace
