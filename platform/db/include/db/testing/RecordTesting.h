// Test support of the modules' record tests: the bytes an object files
// through a memory filer, reading such bytes (or a first part of them) into
// an object, and a deterministic mutation lane over a good record.
// Header-only.
#pragma once

#include <db/MemoryDwgFiler.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kxp::testing {

template <class T>
std::vector<std::uint8_t> filedBytes(const T& obj, ZcDb::FilerType type = ZcDb::kCopyFiler,
                                     ZcDbDatabase* db = nullptr) {
  kxp::MemoryDwgFiler out(type, db);
  EXPECT_EQ(obj.dwgOutFields(&out), Zcad::eOk);
  return out.buffer();
}

template <class T>
Zcad::ErrorStatus readBytesInto(T& obj, const std::vector<std::uint8_t>& bytes,
                                ZcDb::FilerType type = ZcDb::kCopyFiler, ZcDbDatabase* db = nullptr) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), type, db);
  return obj.dwgInFields(&in);
}

// Reads only the first `size` bytes (all of them when there are fewer) through
// a copy filer: a record cut short.
template <class T>
Zcad::ErrorStatus readBytesInto(T& obj, const std::vector<std::uint8_t>& bytes, std::size_t size) {
  kxp::MemoryDwgFiler in(bytes.data(), std::min(size, bytes.size()), ZcDb::kCopyFiler, nullptr);
  return obj.dwgInFields(&in);
}

// Deterministic damage of a good record: every truncation (unless left
// out), then `rounds` variants with 1 to 4 bytes changed, drawn from
// `seed`. `read` must return a status; the counts of accepted and refused
// variants come back.
template <class Read>
std::pair<int, int> mutateRecord(const std::vector<std::uint8_t>& good, int rounds, std::uint32_t seed, Read read,
                                 bool truncations = true) {
  int ok = 0, refused = 0;
  if (truncations) {
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
      std::vector<std::uint8_t> shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
      (read(shorter) == Zcad::eOk ? ok : refused)++;
    }
  }
  for (int round = 0; round < rounds && !good.empty(); ++round) {
    std::vector<std::uint8_t> bad = good;
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    (read(bad) == Zcad::eOk ? ok : refused)++;
  }
  return {ok, refused};
}

// A test program's mutation lane: its seed, and whether the truncations run
// first. Called as mutateRecord is, without the seed.
struct MutationLane {
  std::uint32_t seed;
  bool truncations = true;

  template <class Read>
  std::pair<int, int> operator()(const std::vector<std::uint8_t>& good, int rounds, Read read) const {
    return mutateRecord(good, rounds, seed, read, truncations);
  }
};

// The mutation lane over fresh objects of type T: each damaged copy of
// `good` is read into a new T (through a copy filer of the database, when
// one is given), and a refused copy leaves it as it was built. The counts
// of accepted and refused copies.
template <class T>
std::pair<int, int> mutateIntoFresh(const std::vector<std::uint8_t>& good, int rounds, std::uint32_t seed,
                                    ZcDbDatabase* db = nullptr) {
  return mutateRecord(good, rounds, seed, [db](const std::vector<std::uint8_t>& bytes) {
    T target;
    const auto clean = filedBytes(target, ZcDb::kCopyFiler, db);
    const Zcad::ErrorStatus es = readBytesInto(target, bytes, ZcDb::kCopyFiler, db);
    if (es != Zcad::eOk) {
      EXPECT_EQ(filedBytes(target, ZcDb::kCopyFiler, db), clean);
    }
    return es;
  });
}

}  // namespace kxp::testing
