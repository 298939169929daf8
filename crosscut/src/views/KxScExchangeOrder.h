// The exchange ordering of a list by a key: each position j is compared
// with every later position k and the two exchange when key j is greater
// than key k. The result is ascending; equal keys may change their relative
// order in a way only the exchanges themselves decide.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace kxsc {

// The order the exchanges give: result[i] is the index in `keys` of the
// item that ends at position i. When every key is strictly greater than the
// one sorted before it the ascending order is the only one the exchanges can
// give, so a merge sort finds it; with equal or unordered keys (NaN) the
// exchanges themselves run, on the keys read once.
template <class Key, class Greater>
std::vector<std::size_t> exchangeOrder(const std::vector<Key>& keys, Greater greater) {
  const std::size_t n = keys.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return greater(keys[b], keys[a]); });
  bool strict = true;
  for (std::size_t i = 1; i < n && strict; ++i) strict = greater(keys[order[i]], keys[order[i - 1]]);
  if (strict) return order;
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t j = 0; j + 1 < n; ++j)
    for (std::size_t k = j + 1; k < n; ++k)
      if (greater(keys[order[j]], keys[order[k]])) std::swap(order[j], order[k]);
  return order;
}

}  // namespace kxsc
