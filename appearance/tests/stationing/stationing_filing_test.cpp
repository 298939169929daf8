// The stationing of an alignment plan (start, order, length and the station
// equations of the five block units): its own conversions, and its DWG and
// archive records with truncated and corrupted input.
#include <appearance/KxStStationEquations.h>

#include <db/MemoryDwgFiler.h>
#include <ge/GeTol.h>
#include <mfc/Archive.h>
#include <mfc/Exceptions.h>
#include <mfc/File.h>

#include <gtest/gtest.h>

#include <BoundedMemory.h>

#include <cmath>
#include <cwchar>
#include <cstdint>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<double> Boundaries(const KxStStationEquations& set, double block, int withSteps, double step) {
  ZcArray<double> out;
  EXPECT_EQ(set.getStationLength(out, block, withSteps, step), 1);
  std::vector<double> list;
  for (int i = 0; i < out.length(); ++i) list.push_back(out[i]);
  return list;
}

// A stationing with equations in three units, notes included.
KxStStationEquations Sample() {
  KxStStationEquations set;
  set.set(150.0, KxSt::kStationIncreasing, 2500.0, 1);
  KxStStationEquation::Value a{500, 6, 612.3, 7};
  std::wcsncpy(a.note, L"Неравный пикет", 255);
  EXPECT_EQ(set[KxSt::kStationDelimiter100].append(a), 1);
  KxStStationEquation::Value b{1000, 11, 1000, 15};
  EXPECT_EQ(set[KxSt::kStationDelimiter100].append(b), 1);
  KxStStationEquation::Value c{1200, 1, 1300, 1};
  EXPECT_EQ(set[KxSt::kStationDelimiter1000].append(c), 1);
  KxStStationEquation::Value d{40, 19, 55, 20};
  std::wcsncpy(d.note, L"x", 255);
  EXPECT_EQ(set[KxSt::kStationDelimiter10].append(d), 1);
  return set;
}

Bytes DwgBytes(const KxStStationEquations& set) {
  kxp::MemoryDwgFiler out;
  EXPECT_EQ(set.dwgOutFields(&out), Zcad::eOk);
  return out.buffer();
}

Zcad::ErrorStatus DwgRead(KxStStationEquations& set, const Bytes& bytes) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  return set.dwgInFields(&in);
}

Bytes ArchiveBytes(KxStStationEquations& set) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(set.serialize(ar), 1);
    ar.Close();
  }
  Bytes out(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// 1 or 0 as serialize answers, -1 when the archive threw.
int ArchiveRead(KxStStationEquations& set, const Bytes& bytes) {
  Bytes copy = bytes;
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    return set.serialize(ar);
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
}

class StationingFiling : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = ZcGeContext::gTol;
    ZcGeContext::gTol.setEqualPoint(1e-8);
  }
  void TearDown() override { ZcGeContext::gTol = saved_; }
  ZcGeTol saved_;
};

}  // namespace

TEST_F(StationingFiling, BoundaryListsForACallerBlockLength) {
  struct Case {
    double start;
    KxSt::StationOrderType order;
    double length;
    int withSteps;
    double step;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {0, KxSt::kStationIncreasing, 250, 0, 0, {0, 100, 200, 250}},
      {150, KxSt::kStationIncreasing, 250, 0, 0, {0, 50, 150, 250}},
      {150, KxSt::kStationDecreasing, 250, 0, 0, {0, 50, 150, 250}},
      {0, KxSt::kStationIncreasing, 250, 1, 40, {0, -40, -80, 100, -140, -180, 200, -240, 250}},
      {0, KxSt::kStationIncreasing, 200, 0, 0, {0, 100, 200}},
      {-30, KxSt::kStationIncreasing, 150, 0, 0, {0, 30, 130, 150}},
  };
  for (const Case& c : cases) {
    KxStStationEquations set;
    set.set(c.start, c.order, c.length, 0);
    EXPECT_EQ(Boundaries(set, 100, c.withSteps, c.step), c.expected) << c.start << " " << c.order;
  }
}

TEST_F(StationingFiling, ScalarsConversionsAndUnits) {
  KxStStationEquations set;
  set.set(1000, KxSt::kStationDecreasing, 250, 1);
  EXPECT_EQ(set.endStation(), 750);
  EXPECT_EQ(set.lengthToStation(100), 900);
  EXPECT_EQ(set.stationToLength(900), 100);
  set.set(1000, KxSt::kStationIncreasing, 250, 0);
  EXPECT_EQ(set.endStation(), 1250);
  EXPECT_EQ(set.stationToLength(1100), 100);

  int block = 0;
  double remainder = 0;
  KxStStationEquations zero;
  ASSERT_EQ(zero.externalStation(99.999999999, block, remainder, 100, ZcGeContext::gTol), 1);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(remainder, 0);
  ASSERT_EQ(set.externalStation(50, block, remainder, 100, ZcGeContext::gTol), 1);
  EXPECT_EQ(block, 10);
  EXPECT_DOUBLE_EQ(remainder, 50);

  // Any digit other than 0, 2, 3 and 4 is the unit of 100.
  EXPECT_EQ(&set[static_cast<KxSt::StationDelimiterDigitType>(7)], &set[KxSt::kStationDelimiter100]);
  EXPECT_EQ(&set.at(KxSt::kStationDelimiter10000), &set[KxSt::kStationDelimiter10000]);
  for (int d = 0; d < 5; ++d) {
    const auto digit = static_cast<KxSt::StationDelimiterDigitType>(d);
    EXPECT_EQ(set[digit].delimiterDigit(), digit);
    EXPECT_EQ(set[digit].parent(), &set);
  }

  // Copies keep their own units pointing at themselves.
  KxStStationEquations sample = Sample();
  KxStStationEquations copy(sample);
  EXPECT_EQ(copy[KxSt::kStationDelimiter100].parent(), &copy);
  EXPECT_EQ(copy[KxSt::kStationDelimiter100].count(), 2);
  EXPECT_EQ(copy.startStation(), 150);
  EXPECT_EQ(copy.useEquations(), 1);
  copy.removeAll();
  for (int d = 0; d < 5; ++d) EXPECT_EQ(copy[static_cast<KxSt::StationDelimiterDigitType>(d)].count(), 0);
  EXPECT_EQ(copy.length(), 2500);
  EXPECT_EQ(sample[KxSt::kStationDelimiter100].count(), 2);
}

TEST_F(StationingFiling, DwgRecordRoundTrips) {
  const KxStStationEquations sample = Sample();
  const Bytes bytes = DwgBytes(sample);
  KxStStationEquations read;
  read.set(0, KxSt::kStationIncreasing, 0, 0);
  ASSERT_EQ(DwgRead(read, bytes), Zcad::eOk);
  EXPECT_EQ(read.startStation(), 150);
  EXPECT_EQ(read.stationOrder(), KxSt::kStationIncreasing);
  EXPECT_EQ(read.length(), 2500);
  EXPECT_EQ(read.useEquations(), 0);  // not filed: the owner sets it again
  EXPECT_EQ(read[KxSt::kStationDelimiter100].count(), 2);
  EXPECT_EQ(read[KxSt::kStationDelimiter1000].count(), 1);
  EXPECT_EQ(read[KxSt::kStationDelimiter10].count(), 1);
  const KxStStationEquation::Value first = read[KxSt::kStationDelimiter100].at(0);
  EXPECT_EQ(first.lengthBack, 500);
  EXPECT_EQ(first.numberAhead, 7);
  EXPECT_EQ(CString(first.note), CString(L"Неравный пикет"));
  EXPECT_EQ(DwgBytes(read), bytes);

  // The record's layout: start, order as one byte, length, then the units.
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  double start = 0;
  std::uint8_t order = 9;
  double length = 0;
  std::uint8_t digit = 9;
  std::int32_t count = -1;
  in.readDouble(&start);
  in.readUInt8(&order);
  in.readDouble(&length);
  in.readUInt8(&digit);
  in.readInt32(&count);
  EXPECT_EQ(start, 150);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(length, 2500);
  EXPECT_EQ(digit, 0);
  EXPECT_EQ(count, 1);

  // The use flag keeps the value it had before loading.
  KxStStationEquations on;
  on.set(0, KxSt::kStationDecreasing, 0, 1);
  ASSERT_EQ(DwgRead(on, bytes), Zcad::eOk);
  EXPECT_EQ(on.useEquations(), 1);
  EXPECT_EQ(on.stationOrder(), KxSt::kStationIncreasing);
}

TEST_F(StationingFiling, TruncatedAndCorruptedDwgRecords) {
  const Bytes bytes = DwgBytes(Sample());
  KxStStationEquations plain;
  plain.set(7, KxSt::kStationDecreasing, 70, 1);
  const Bytes plainBytes = DwgBytes(plain);
  // Every cut short record fails with a status; the scalars read before the
  // cut are kept (start, order and length are read in place).
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    KxStStationEquations target = plain;
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_NE(DwgRead(target, cut), Zcad::eOk) << n;
    EXPECT_EQ(target.useEquations(), 1);
    if (n >= 17) {
      EXPECT_EQ(target.startStation(), 150) << n;
      EXPECT_EQ(target.stationOrder(), KxSt::kStationIncreasing) << n;
      EXPECT_EQ(target.length(), 2500) << n;
    }
  }
  // Corrupted bytes: a status, never a crash or a hang; what reads cleanly
  // files again.
  std::uint32_t state = 2024;
  for (int round = 0; round < 2000; ++round) {
    Bytes bad = bytes;
    const int flips = 1 + round % 4;
    for (int f = 0; f < flips; ++f) {
      state = state * 1664525u + 1013904223u;
      bad[(state >> 8) % bad.size()] ^= static_cast<std::uint8_t>(1u << ((state >> 4) % 8));
    }
    KxStStationEquations target = plain;
    if (DwgRead(target, bad) == Zcad::eOk) {
      KxStStationEquations again;
      EXPECT_EQ(DwgRead(again, DwgBytes(target)), Zcad::eOk) << round;
    }
  }
  // A huge stored count does not make the reader allocate or loop over it.
  Bytes huge = plainBytes;
  const std::size_t countAt = 8 + 1 + 8 + 1;  // start, order, length, first digit
  huge[countAt + 3] = 0x7f;
  KxStStationEquations target = plain;
  EXPECT_NE(DwgRead(target, huge), Zcad::eOk);
}

TEST_F(StationingFiling, ArchiveRecordRoundTripsAndFailsOnCutInput) {
  KxStStationEquations sample = Sample();
  const Bytes bytes = ArchiveBytes(sample);
  // start (8), order (4), length (8), then unit 0: digit (4), count (4).
  ASSERT_GT(bytes.size(), 28u);
  EXPECT_EQ(bytes[8], 0);
  EXPECT_EQ(bytes[20], 0);
  EXPECT_EQ(bytes[24], 1);

  KxStStationEquations read;
  ASSERT_EQ(ArchiveRead(read, bytes), 1);
  EXPECT_EQ(read.startStation(), 150);
  EXPECT_EQ(read.length(), 2500);
  EXPECT_EQ(read[KxSt::kStationDelimiter100].count(), 2);
  EXPECT_EQ(CString(read[KxSt::kStationDelimiter100].at(0).note), CString(L"Неравный пикет"));
  EXPECT_EQ(ArchiveBytes(read), bytes);
  EXPECT_EQ(DwgBytes(read), DwgBytes(sample));

  KxStStationEquations plain;
  plain.set(3, KxSt::kStationIncreasing, 30, 0);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    KxStStationEquations target = plain;
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_LE(ArchiveRead(target, cut), 0) << n;
  }
  std::uint32_t state = 99;
  for (int round = 0; round < 2000; ++round) {
    Bytes bad = bytes;
    state = state * 1664525u + 1013904223u;
    bad[(state >> 8) % bad.size()] ^= static_cast<std::uint8_t>(1u << ((state >> 4) % 8));
    KxStStationEquations target = plain;
    const int result = ArchiveRead(target, bad);
    EXPECT_TRUE(result == 1 || result == 0 || result == -1);
  }
}

// Steps that do not divide the block in binary add up short of the boundary
// (0.1 ten times is 0.9999999999999999); that last sum is the boundary
// itself, not one more point a hair before it. Blocks of 1 with steps of
// 0.1 over a length of 2 hold nine points after each boundary.
TEST_F(StationingFiling, StepsThatDoNotAddUpExactlyGiveNoDoubledBoundary) {
  for (const auto& [start, length, block, step] :
       {std::tuple{0.0, 2.0, 1.0, 0.1}, std::tuple{0.0, 30.0, 10.0, 0.7}, std::tuple{0.25, 3.25, 1.0, 0.05}}) {
    KxStStationEquations set;
    set.set(start, KxSt::kStationIncreasing, length, 0);
    const std::vector<double> list = Boundaries(set, block, 1, step);
    const double stepLength = step;  // a lambda may not capture a structured binding (C++20 compilers differ)
    // The expected list from the input: the start, each boundary and the end,
    // and between them the multiples of the step that lie clearly inside.
    std::vector<double> expected;
    double from = 0;
    double next = start == 0 ? 0 : block - std::fmod(start, block);
    if (start != 0) expected.push_back(0);
    auto inside = [&](double to) {
      for (int k = 1; from + k * stepLength < to - 1e-9; ++k) expected.push_back(-(from + k * stepLength));
    };
    while (length > next) {
      if (next > 0) inside(next);
      expected.push_back(next);
      from = next;
      next += block;
    }
    inside(length);
    expected.push_back(length);
    ASSERT_EQ(list.size(), expected.size()) << length << " / " << step;
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_NEAR(list[i], expected[i], 1e-9) << i;
  }
}

// A block length or step that never reaches the plan's end, or a list that
// would not fit in memory, is refused (0, empty list) instead of filling
// memory until the host dies.
TEST_F(StationingFiling, BoundaryListsThatNeverEndAreRefused) {
  EXPECT_WITHIN_MEMORY(1LL << 31, [] {
    KxStStationEquations set;
    set.set(0, KxSt::kStationIncreasing, 250, 0);
    ZcArray<double> out;
    out.append(7.0);
    bool ok = set.getStationLength(out, 0.0, 0, 0.0) == 0 && out.isEmpty();
    ok = ok && set.getStationLength(out, -100.0, 0, 0.0) == 0 && out.isEmpty();
    ok = ok && set.getStationLength(out, 100.0, 1, 0.0) == 0 && out.isEmpty();
    ok = ok && set.getStationLength(out, 100.0, 1, -5.0) == 0 && out.isEmpty();
    set.set(0, KxSt::kStationIncreasing, 1e17, 0);  // past 2^53 blocks of 1 the sum stops growing
    ok = ok && set.getStationLength(out, 1.0, 0, 0.0) == 0 && out.isEmpty();
    set.set(0, KxSt::kStationIncreasing, 1e12, 0);
    ok = ok && set.getStationLength(out, 100.0, 1, 1e-3) == 0 && out.isEmpty();
    // A step is not looked at without steps.
    set.set(0, KxSt::kStationIncreasing, 250, 0);
    ok = ok && set.getStationLength(out, 100.0, 0, 0.0) == 1 && out.length() == 4;
    return ok;
  });
}

// Block number and remainder give back the station (block times the block
// length plus the remainder), with a remainder shorter than one block. A
// block count with no int value (past 2^31 blocks, or a zero block length)
// cannot: converting it is undefined and gives a garbage block (with a
// remainder of millions of blocks), so the conversion fails instead.
TEST_F(StationingFiling, ExternalStationsGiveBackTheStationOrFail) {
  const struct {
    double start;
    double length;
    double block;
  } cases[] = {{0, 1234.5, 100}, {1000, 50, 100}, {-250, 10, 100}, {0, 1e7, 1e-3}, {0, 5e9, 1}, {0, 10, 0}};
  for (const auto& c : cases) {
    KxStStationEquations set;
    set.set(c.start, KxSt::kStationIncreasing, 1e12, 0);
    int block = 12345;
    double remainder = 6.5;
    if (set.externalStation(c.length, block, remainder, c.block, ZcGeContext::gTol) == 1) {
      EXPECT_NEAR(block * c.block + remainder, c.start + c.length, 1e-6) << c.length << " / " << c.block;
      EXPECT_LT(std::fabs(remainder), std::fabs(c.block)) << c.length << " / " << c.block;
    } else {
      EXPECT_FALSE(std::fabs((c.start + c.length) / c.block) < 2147483647.0) << c.length << " / " << c.block;
    }
  }
}
