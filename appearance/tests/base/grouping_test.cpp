// Value grouping: boundaries by the three methods.
#include <appearance/KxStGrouping.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

ZcArray<double> Values(std::vector<double> v) {
  ZcArray<double> a;
  for (double x : v) a.append(x);
  return a;
}

std::vector<double> Bounds(const ZcArray<double>& values, int method, int groups) {
  ZcArray<double> bounds;
  bounds.append(99.0);  // must be emptied first
  kxstСreateGroups(values, bounds, method, groups);
  return std::vector<double>(bounds.asArrayPtr(), bounds.asArrayPtr() + bounds.length());
}

ZcArray<double> OneToTen() { return Values({7, 3, 10, 1, 5, 9, 2, 8, 4, 6}); }

TEST(Grouping, WorkedBoundaries) {
  struct Case {
    std::vector<double> values;
    int method, groups;
    std::vector<double> bounds;
  };
  const Case cases[] = {
      {{7, 3, 10, 1, 5, 9, 2, 8, 4, 6}, 0, 3, {1, 4, 7, 10}},
      {{7, 3, 10, 1, 5, 9, 2, 8, 4, 6}, 1, 3, {1, 4, 7, 10}},
      {{7, 3, 10, 1, 5, 9, 2, 8, 4, 6}, 1, 4, {1, 3, 5, 7, 10}},  // k = 2; the last jumps to the maximum
      {{0, 10}, 0, 4, {0, 2.5, 5, 7.5, 10}},
      {{5, 2}, 1, 5, {2, 5}},          // fewer values than groups: every value
      {{3, 1, 2}, 1, 7, {1, 2, 3}},
      {{4}, 1, 3, {4}},                // one value, one boundary
      {{2, 2, 2, 2}, 2, 3, {2, 2, 2, 2}},  // all equal: every boundary collapses
  };
  for (const Case& c : cases) {
    const std::vector<double> got = Bounds(Values(c.values), c.method, c.groups);
    ASSERT_EQ(got.size(), c.bounds.size()) << "method " << c.method << " n " << c.groups;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.bounds[i], 1e-12) << i;
  }
}

TEST(Grouping, SpreadAboutTheMean) {
  // 1..10: mean 5.5, D = 4.5^2. n = 3 gives h = 2 and m = 4.5*sqrt(1/2), 4.5.
  const std::vector<double> got = Bounds(OneToTen(), 2, 3);
  const double m1 = 4.5 * std::sqrt(0.5);
  const std::vector<double> want = {1.0, 5.5 - m1, 5.5 + m1, 10.0};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;

  // A skewed set (mean 10, D = 90^2, h = 3): the two lowest boundaries lie
  // below the range and go; the ends are pinned to the smallest and the
  // largest value.
  const std::vector<double> skewed = Bounds(Values({0, 0, 0, 0, 0, 0, 0, 0, 0, 100}), 2, 5);
  const std::vector<double> wantSkewed = {0.0, 10 + std::sqrt(2700.0), 10 + std::sqrt(5400.0), 100.0};
  ASSERT_EQ(skewed.size(), wantSkewed.size());
  for (std::size_t i = 0; i < skewed.size(); ++i) EXPECT_NEAR(skewed[i], wantSkewed[i], 1e-9) << i;
}

TEST(Grouping, DegenerateInputs) {
  EXPECT_TRUE(Bounds(ZcArray<double>(), 0, 3).empty());
  EXPECT_TRUE(Bounds(OneToTen(), 3, 3).empty());
  EXPECT_TRUE(Bounds(OneToTen(), -1, 3).empty());
  // No groups: the smallest value alone, for every method (method 1 does not
  // divide by zero, method 2 does not pin the ends of an empty list).
  for (int method = 0; method <= 2; ++method) {
    const std::vector<double> got = Bounds(OneToTen(), method, 0);
    ASSERT_EQ(got.size(), 1u) << method;
    EXPECT_EQ(got[0], 1.0);
  }
  // A negative count: method 0 has no boundary at all, method 1 raises its
  // stride to 1 and lists every value, method 2 keeps the smallest value.
  EXPECT_TRUE(Bounds(OneToTen(), 0, -4).empty());
  EXPECT_EQ(Bounds(OneToTen(), 1, -4), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Bounds(OneToTen(), 2, -4), (std::vector<double>{1}));
}

}  // namespace

TEST(Grouping, EqualIntervalsEndExactlyOnTheLargestValue) {
  // min + n * step rounds below the maximum here (0.1 + 5 * 0.04 is
  // 0.29999999999999993): the largest value would lie in no group.
  const std::vector<double> b = Bounds(Values({0.3, 0.1}), 0, 5);
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b.front(), 0.1);
  EXPECT_EQ(b.back(), 0.3);
}
