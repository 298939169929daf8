// The order the member lists' exchange sort gives (each position against
// every later one, the two exchanged when the earlier key is strictly
// greater), found from keys read once in n log n steps for distinct keys.
//
// Equal keys do not keep their order under the exchanges, so the order
// inside each run of equal keys is rebuilt from how a pass moves them. A
// pass exchanges its position along the chain of strict running minima,
// each minimum taking the place of the next: a key x moves only when every
// key before it (from the pass's start) is greater, and then lands on the
// first later key smaller than x. Keys greater than x never change how the
// keys not greater than x move among themselves. So, for the keys equal to
// x read in list order and mixed with the smaller keys: an equal key joins
// the back of a queue, and each smaller key, once the queue holds any,
// moves the queue's front to its back. The queue's final order is the order
// the equal keys take. Unordered keys (NaN) run the exchanges themselves.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

namespace kxsc {

// result[i] is the index in `keys` of the key that the exchanges leave at
// position i. `moved` (when given) tells whether any exchange happens.
inline std::vector<std::size_t> exchangeSortOrder(const std::vector<double>& keys, bool* moved = nullptr) {
  const std::size_t n = keys.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (moved != nullptr) *moved = false;
  const bool unordered = std::any_of(keys.begin(), keys.end(), [](double k) { return std::isnan(k); });
  if (unordered) {
    for (std::size_t i = 0; i + 1 < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        if (keys[order[i]] > keys[order[j]]) {
          std::swap(order[i], order[j]);
          if (moved != nullptr) *moved = true;
        }
    return order;
  }
  // Without NaN no exchange happens exactly when no key is greater than a
  // later one, that is when the keys never go down.
  if (std::is_sorted(keys.begin(), keys.end())) return order;
  if (moved != nullptr) *moved = true;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  // Smaller keys before each position: a Fenwick tree over list positions
  // holding the keys of the runs already placed.
  std::vector<std::size_t> tree(n + 1, 0);
  auto add = [&](std::size_t place) {
    for (std::size_t i = place + 1; i <= n; i += i & (~i + 1)) ++tree[i];
  };
  auto before = [&](std::size_t place) {
    std::size_t count = 0;
    for (std::size_t i = place; i > 0; i -= i & (~i + 1)) count += tree[i];
    return count;
  };
  std::vector<std::size_t> queue;
  for (std::size_t start = 0; start < n;) {
    std::size_t end = start + 1;
    while (end < n && keys[order[end]] == keys[order[start]]) ++end;
    if (end - start > 1) {
      // The run's queue as a ring: logical front at `front`.
      queue.clear();
      std::size_t front = 0, smallerSeen = 0;
      for (std::size_t k = start; k < end; ++k) {
        const std::size_t smaller = before(order[k]);
        if (!queue.empty()) front = (front + (smaller - smallerSeen)) % queue.size();
        smallerSeen = smaller;
        // Join the back: just before the front in the ring.
        if (front == 0) {
          queue.push_back(order[k]);
        } else {
          queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(front), order[k]);
          ++front;
        }
      }
      front = (front + (start - smallerSeen)) % queue.size();
      for (std::size_t k = 0; k < queue.size(); ++k) order[start + k] = queue[(front + k) % queue.size()];
    }
    for (std::size_t k = start; k < end; ++k) add(order[k]);
    start = end;
  }
  return order;
}

}  // namespace kxsc
