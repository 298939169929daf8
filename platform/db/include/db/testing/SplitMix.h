// Test kit: the deterministic generator of the drawing-file mutation tests
// (splitmix64), so that a failing input can be replayed from its seed.
// Header-only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kxp::testing {

class SplitMix {
public:
  explicit SplitMix(std::uint64_t seed) : mState(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1 (0 when n is 0).
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

private:
  std::uint64_t mState;
};

}  // namespace kxp::testing
