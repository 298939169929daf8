// The filing checks every record of the sections module passes: a record of
// a later version is refused and changes nothing, and damaged copies of a
// good record either read or are refused (without changing the object, for
// the records that read all or nothing).
#pragma once

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace sckit {

// Reads a record of a later version into a fresh object: refused, the
// object as it was built.
template <class T>
void ExpectLaterVersionRefused(const std::vector<std::uint8_t>& later) {
  T refused;
  const auto before = kxp::testing::filedBytes(refused);
  EXPECT_EQ(kxp::testing::readBytesInto(refused, later), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(refused), before);
}

// Damaged copies of a good record (every truncation, then `rounds` variants
// drawn from `seed`) read into fresh objects: some are refused, and a
// refused one leaves its object as it was built.
template <class T>
void ExpectDamageChangesNothing(const std::vector<std::uint8_t>& good, int rounds, std::uint32_t seed) {
  const auto [ok, bad] = kxp::testing::mutateIntoFresh<T>(good, rounds, seed);
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, rounds);
}

// Damaged copies of a good record read into fresh objects of a class that
// reads in place (what was read before a failure stays): every copy either
// reads or is refused with a status, some are refused, and the object can
// be filed out again afterwards.
template <class T>
void ExpectDamageReadSafely(const std::vector<std::uint8_t>& good, int rounds, std::uint32_t seed) {
  const auto [ok, bad] = kxp::testing::mutateRecord(good, rounds, seed, [](const std::vector<std::uint8_t>& bytes) {
    T target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    kxp::testing::filedBytes(target);
    return es;
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, rounds);
}

}  // namespace sckit
