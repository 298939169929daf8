// The order an exchange sort leaves a list of keys in, found from the keys
// at once, must be the order the exchanges give, equal keys and keys that are
// not numbers included, and must tell whether any exchange happens.
#include <numerics/KxMtExchangeOrder.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

// The exchange sort as the member lists ran it: each position against every
// later one, exchanged when its key is strictly greater. Returns the indices
// of the keys in their final places; `moved` tells whether any exchange ran.
std::vector<std::size_t> ReferenceExchangeOrder(const std::vector<double>& keys, bool& moved) {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  moved = false;
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    double current = keys[order[i]];
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (current > keys[order[j]]) {
        std::swap(order[i], order[j]);
        current = keys[order[i]];
        moved = true;
      }
  }
  return order;
}

TEST(ExchangeSortOrder, MatchesTheExchangesOverATableOfKeys) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> cases = {
      {},
      {7},
      {1, 2, 3, 3, 4},  // in order, with a tie: nothing moves
      {5, 4, 3, 2, 1},
      {2, 2, 1},  // the two 2s end swapped
      {3, 3, 3, 3},
      {2, 1, 2, 1, 2, 1, 2},
      {4, 4, 1, 4, 2, 4, 0, 4},
      {1, 3, 3, 2, 3, 0, 3, 3, 1},
      {0.0, -0.0, -1, 0.0, -0.0},  // signed zeros compare equal
      {inf, 1, -inf, inf, 1},
      {3, nan, 1, 2, nan, 0},  // unordered keys
      {nan, nan, 1},
  };
  for (const std::vector<double>& keys : cases) {
    bool expectedMoved = false;
    const std::vector<std::size_t> expected = ReferenceExchangeOrder(keys, expectedMoved);
    bool moved = !expectedMoved;
    EXPECT_EQ(kxmt::ExchangeSortOrder(keys, &moved), expected) << ::testing::PrintToString(keys);
    EXPECT_EQ(moved, expectedMoved) << ::testing::PrintToString(keys);
  }
  // The tie the exchanges reorder, spelled out: 2a 2b 1 gives 1 2b 2a.
  EXPECT_EQ(kxmt::ExchangeSortOrder({2, 2, 1}), (std::vector<std::size_t>{2, 1, 0}));
}

TEST(ExchangeSortOrder, MatchesTheExchangesOnRandomListsWithManyTies) {
  std::mt19937 random(37);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t size = random() % 40;
    const unsigned values = 1 + random() % 6;  // few values: long runs of ties
    std::vector<double> keys(size);
    for (double& key : keys) key = static_cast<double>(random() % values);
    bool expectedMoved = false;
    const std::vector<std::size_t> expected = ReferenceExchangeOrder(keys, expectedMoved);
    bool moved = false;
    ASSERT_EQ(kxmt::ExchangeSortOrder(keys, &moved), expected) << ::testing::PrintToString(keys);
    ASSERT_EQ(moved, expectedMoved);
  }
}

}  // namespace
