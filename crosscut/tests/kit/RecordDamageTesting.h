// The filing checks every record of the sections module passes: a record of
// a later version is refused and changes nothing, and damaged copies of a
// good record either read or are refused without changing the object.
#pragma once

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace sctest {

// Reads a record of a later version into a fresh object: refused, the
// object as it was built.
template <class T>
void ExpectLaterVersionRefused(const std::vector<std::uint8_t>& later) {
  T refused;
  const auto before = kxp::testing::filedBytes(refused);
  EXPECT_EQ(kxp::testing::readBytesInto(refused, later), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(refused), before);
}

// Damaged copies of `good` read into fresh objects; a failed read leaves the
// object as it was built. The counts of accepted and refused copies.
template <class T>
std::pair<int, int> MutateInto(const std::vector<std::uint8_t>& good, int rounds, std::uint32_t seed) {
  return kxp::testing::mutateRecord(good, rounds, seed, [](const std::vector<std::uint8_t>& bytes) {
    T target;
    const auto clean = kxp::testing::filedBytes(target);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    if (es != Zcad::eOk) {
      EXPECT_EQ(kxp::testing::filedBytes(target), clean);
    }
    return es;
  });
}

}  // namespace sctest
