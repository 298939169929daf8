// The order an exchange sort leaves a list of keys in (each position against
// every later one, the two exchanged when the earlier key is strictly
// greater), found from the keys in n log n steps instead of n^2 exchanges.
// Several lists of the modules are ordered by such an exchange (records by
// station, sample lines by station); the order it gives to equal keys is
// part of their result, so a plain sort cannot stand in for it.
//
// - A key that is not a number is greater than none and has none greater: it
//   never moves, and the other keys are ordered around it as if it were not
//   there.
// - The other keys come out ascending.
// - The keys equal to a value v come out in an order that depends only on
//   where the smaller keys lie among them. Restricted to the keys <= v the
//   exchange does its own passes, and a pass that starts on a key v carries
//   it over the keys v that follow, up to the first smaller key, and leaves it
//   there. With c(r) the count of smaller keys ahead of key r and m the count
//   of smaller keys in all, that is a queue of the keys v: each joins it in
//   list order, and between the joins at counts c and c' the queue turns
//   (front to back) c' - c times, then m - c times after the last join.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kxmt {

// result[i] is the index in `keys` of the key the exchanges leave at
// position i. `moved` (when given) tells whether any exchange happens.
inline std::vector<std::size_t> ExchangeSortOrder(const std::vector<double>& keys, bool* moved = nullptr) {
  const std::size_t n = keys.size();
  std::vector<std::size_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = k;
  if (moved != nullptr) *moved = false;
  // The keys that are numbers, in list order (the others keep their places).
  std::vector<std::size_t> numbered;
  numbered.reserve(n);
  for (std::size_t k = 0; k < n; ++k)
    if (!std::isnan(keys[k])) numbered.push_back(k);
  const std::size_t count = numbered.size();
  // No exchange happens exactly when no key is greater than a later one,
  // that is when the keys never go down.
  bool ascending = true;
  for (std::size_t k = 1; k < count && ascending; ++k)
    if (keys[numbered[k]] < keys[numbered[k - 1]]) ascending = false;
  if (ascending) return order;
  if (moved != nullptr) *moved = true;
  std::vector<std::size_t> byKey(numbered);
  std::stable_sort(byKey.begin(), byKey.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  // The rank of each key among the distinct values (-0 and 0 are one value,
  // as the comparison has them) and the count of keys below each rank.
  std::vector<std::size_t> rank(n, 0);
  std::vector<std::size_t> firstOfRank;
  for (std::size_t k = 0; k < count; ++k) {
    if (k == 0 || keys[byKey[k - 1]] < keys[byKey[k]]) firstOfRank.push_back(k);
    rank[byKey[k]] = firstOfRank.size() - 1;
  }
  const std::size_t ranks = firstOfRank.size();
  // c(r): the smaller keys ahead of r, by a counting tree over the ranks.
  std::vector<std::size_t> tree(ranks + 1, 0);
  std::vector<std::size_t> below(n, 0);
  for (const std::size_t r : numbered) {
    std::size_t c = 0;
    for (std::size_t p = rank[r]; p > 0; p -= p & (~p + 1)) c += tree[p];
    below[r] = c;
    for (std::size_t p = rank[r] + 1; p <= ranks; p += p & (~p + 1)) ++tree[p];
  }
  // The keys of each value, in list order (the sort above is stable), turned
  // as the queue in place.
  for (std::size_t g = 0; g < ranks; ++g) {
    const auto first = byKey.begin() + static_cast<std::ptrdiff_t>(firstOfRank[g]);
    const auto last = g + 1 < ranks ? byKey.begin() + static_cast<std::ptrdiff_t>(firstOfRank[g + 1]) : byKey.end();
    const auto turn = [&](std::vector<std::size_t>::iterator end, std::size_t times) {
      const std::size_t size = static_cast<std::size_t>(end - first);
      if (size > 1 && times > 0) std::rotate(first, first + static_cast<std::ptrdiff_t>(times % size), end);
    };
    std::size_t at = 0;
    for (auto it = first; it != last; ++it) {
      if (it != first) turn(it, below[*it] - at);
      at = below[*it];
    }
    turn(last, firstOfRank[g] - at);
  }
  // The ordered keys fill the places of the keys that are numbers.
  for (std::size_t k = 0; k < count; ++k) order[numbered[k]] = byKey[k];
  return order;
}

}  // namespace kxmt
