// Station equations of one block unit: conversions between lengths along the
// plan and block number + remainder, with and without equations, gap filling,
// boundary lists and filing.
#include <appearance/KxStStationEquations.h>

#include "AppearanceTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <ge/GeTol.h>
#include <mfc/testing/ArchiveBytes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

using Value = KxStStationEquation::Value;
using KxSt::kStationDecreasing;
using KxSt::kStationDelimiter100;
using KxSt::kStationIncreasing;

namespace {

ZcGeTol Tol() {
  ZcGeTol tol;
  tol.setEqualPoint(1e-8);
  return tol;
}

struct Station {
  int number;
  double remainder;
};

Station External(const KxStStationEquation& eq, double length) {
  Station s{-999, -999.0};
  EXPECT_EQ(eq.externalStation(length, s.number, s.remainder, Tol()), 1) << "length " << length;
  return s;
}

std::vector<double> Values(const ZcArray<double>& a) { return std::vector<double>(a.begin(), a.end()); }

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "index " << i;
}

// A plan of 1000 m from station 0 with equations switched on.
class Stationing : public ::testing::Test {
protected:
  KxStStationEquations set;
  KxStStationEquation& eq = set[kStationDelimiter100];
  void SetUp() override { set.set(0.0, kStationIncreasing, 1000.0, 1); }

  // Every length on a fine grid reads as a station that converts back to it.
  void ExpectRoundTrips(double step = 7.3) {
    std::string list;
    for (int i = 0; i < eq.count(); ++i) {
      const Value v = eq.at(i);
      list += std::to_string(v.lengthBack) + "(" + std::to_string(v.numberBack) + ")-" +
              std::to_string(v.lengthAhead) + "(" + std::to_string(v.numberAhead) + ") ";
    }
    SCOPED_TRACE("entries " + list);
    for (double len = 0.0; len <= set.length() + 1e-9; len += step) {
      const Station s = External(eq, len);
      double back = -1.0;
      ASSERT_EQ(eq.internalStation(s.number, s.remainder, back), 1)
          << "length " << len << " -> " << s.number << " + " << s.remainder;
      EXPECT_NEAR(back, len, 1e-9) << s.number << " + " << s.remainder;
    }
  }
};

}  // namespace

TEST(StationEquationBasics, UnitsAndReadingWithoutEquations) {
  // Each block unit reads the same station 12345.6.
  struct Case {
    int digit;
    int number;
    double remainder;
  } cases[] = {{0, 1234, 5.6}, {1, 123, 45.6}, {2, 12, 345.6}, {3, 1, 2345.6}, {4, 0, 12345.6}};
  KxStStationEquations set;
  set.set(12345.6, kStationIncreasing, 500.0, 1);
  for (const Case& c : cases) {
    const KxStStationEquation& eq = set[static_cast<KxSt::StationDelimiterDigitType>(c.digit)];
    EXPECT_EQ(eq.delimiterDigit(), c.digit);
    EXPECT_EQ(eq.parent(), &set);
    const Station s = External(eq, 0.0);
    EXPECT_EQ(s.number, c.number) << c.digit;
    EXPECT_NEAR(s.remainder, c.remainder, 1e-9) << c.digit;
    double back = -1;
    EXPECT_EQ(eq.internalStation(c.number, c.remainder, back), 1);
    EXPECT_NEAR(back, 0.0, 1e-9);
  }
}

TEST(StationEquationBasics, SnapNegativeStationsAndPlanBounds) {
  KxStStationEquations set;
  KxStStationEquation& eq = set[kStationDelimiter100];
  set.set(1234.5, kStationIncreasing, 1000.0, 0);
  Station s = External(eq, 0.0);
  EXPECT_EQ(s.number, 12);
  EXPECT_NEAR(s.remainder, 34.5, 1e-12);
  // A remainder within tolerance below the unit reads as the next block.
  s = External(eq, 65.5 - 1e-10);
  EXPECT_EQ(s.number, 13);
  EXPECT_EQ(s.remainder, 0.0);

  // Negative stations: the remainder counts from the block's upper end.
  set.set(-250.0, kStationIncreasing, 1000.0, 0);
  s = External(eq, 0.0);
  EXPECT_EQ(s.number, -2);
  EXPECT_NEAR(s.remainder, 50.0, 1e-12);
  s = External(eq, 200.0);
  EXPECT_EQ(s.number, 0);
  EXPECT_NEAR(s.remainder, -50.0, 1e-12);
  double len = -1;
  EXPECT_EQ(eq.internalStation(-2, 50.0, len), 1);
  EXPECT_NEAR(len, 0.0, 1e-12);
  EXPECT_EQ(eq.internalStation(0, -50.0, len), 1);
  EXPECT_NEAR(len, 200.0, 1e-12);
  // A negative remainder belongs to block 0 only.
  EXPECT_EQ(eq.internalStation(-1, -5.0, len), 0);

  // Without equations the inverse stays within the plan.
  set.set(0.0, kStationIncreasing, 250.0, 0);
  EXPECT_EQ(eq.internalStation(2, 50.0, len), 1);
  EXPECT_EQ(eq.internalStation(2, 50.1, len), 0);

  // An out-of-range digit reads with the unit -1: trunc(10 / -1) = -10,
  // remainder 10 - (-1)(-10) = 0; an entry's difference counts -1 per block.
  KxStStationEquation bad;
  {
    // Such a digit comes from a file.
    kxp::MemoryDwgFiler out;
    ASSERT_EQ(KxStStationEquation().dwgOutFields(&out), Zcad::eOk);
    std::vector<std::uint8_t> bytes = out.buffer();
    bytes[0] = 7;
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(bad.dwgInFields(&in), Zcad::eOk);
  }
  ASSERT_EQ(int(bad.delimiterDigit()), 7);
  int number = 0;
  double remainder = -1;
  EXPECT_EQ(bad.externalStation(10.0, number, remainder, Tol()), 1);
  EXPECT_EQ(number, -10);
  EXPECT_EQ(remainder, 0.0);
  ZcArray<double> list;
  EXPECT_EQ(bad.getStationLength(list, 0, 0, 0.0), 0);
}

TEST(StationEquationBasics, StationToLengthsWithoutEquations) {
  KxStStationEquations set;
  set.set(100.0, kStationIncreasing, 1000.0, 0);
  ZcArray<double> lengths;
  EXPECT_EQ(set[kStationDelimiter100].internalStation(350.0, lengths), 1);
  ExpectNear(Values(lengths), {250.0});
  lengths.removeAll();
  EXPECT_EQ(set[kStationDelimiter100].internalStation(50.0, lengths), 0);
  ExpectNear(Values(lengths), {50.0});
}

TEST_F(Stationing, UnequalBlock) {
  // Block 5 is 112.3 m long, from 500.
  ASSERT_EQ(eq.append(Value{500.0, 5, 612.3, 6}), 1);
  Station s = External(eq, 611.0);
  EXPECT_EQ(s.number, 5);
  EXPECT_NEAR(s.remainder, 111.0, 1e-9);
  double len = -1;
  EXPECT_EQ(eq.internalStation(5, 111.0, len), 1);
  EXPECT_NEAR(len, 611.0, 1e-9);
  EXPECT_EQ(eq.internalStation(5, 112.3, len), 0);
  // At the ahead station (and within tolerance below it) block 6 begins.
  for (double at : {612.3, 612.3 - 1e-10}) {
    s = External(eq, at);
    EXPECT_EQ(s.number, 6);
    EXPECT_EQ(s.remainder, 0.0);
  }
  s = External(eq, 700.0);
  EXPECT_EQ(s.number, 6);
  EXPECT_NEAR(s.remainder, 87.7, 1e-9);
  s = External(eq, 450.0);
  EXPECT_EQ(s.number, 4);
  EXPECT_NEAR(s.remainder, 50.0, 1e-9);

  EXPECT_NEAR(eq.lengthDifference(0), 12.3, 1e-12);
  EXPECT_EQ(eq.lengthDifference(1), 0.0);
  EXPECT_EQ(eq.lengthDifference(-1), 0.0);
  EXPECT_NEAR(eq.lengthDifference(), 12.3, 1e-12);
  ExpectRoundTrips();

  // Switched off, the entry plays no part.
  set.set(0.0, kStationIncreasing, 1000.0, 0);
  s = External(eq, 700.0);
  EXPECT_EQ(s.number, 7);
  EXPECT_NEAR(s.remainder, 0.0, 1e-9);
}

TEST_F(Stationing, JumpInNumbering) {
  // From block 5 at 500 numbering jumps to block 8 at 600.
  ASSERT_EQ(eq.append(Value{500.0, 5, 600.0, 8}), 1);
  double len = -1;
  EXPECT_EQ(eq.internalStation(6, 10.0, len), 0);
  EXPECT_EQ(eq.internalStation(7, 0.0, len), 0);
  Station s = External(eq, 550.0);
  EXPECT_EQ(s.number, 5);
  EXPECT_NEAR(s.remainder, 50.0, 1e-9);
  s = External(eq, 650.0);
  EXPECT_EQ(s.number, 8);
  EXPECT_NEAR(s.remainder, 50.0, 1e-9);
  EXPECT_NEAR(eq.lengthDifference(0), -200.0, 1e-12);
  ExpectRoundTrips();
}

TEST_F(Stationing, DuplicateLabelsOfALongBlock) {
  // Block 5 runs 150 m: the text 620 reads both in it (5 + 120) and in block
  // 6 (6 + 20).
  ASSERT_EQ(eq.append(Value{500.0, 5, 650.0, 6}), 1);
  ZcArray<double> lengths;
  EXPECT_EQ(eq.internalStation(620.0, lengths), 1);
  std::vector<double> got = Values(lengths);
  std::sort(got.begin(), got.end());
  ExpectNear(got, {620.0, 670.0});
  // A text that only the regular numbering reaches.
  lengths.removeAll();
  EXPECT_EQ(eq.internalStation(345.0, lengths), 1);
  ExpectNear(Values(lengths), {345.0});
  // A text beyond the plan's end reads nowhere.
  lengths.removeAll();
  EXPECT_EQ(eq.internalStation(1080.0, lengths), 1);
  EXPECT_TRUE(lengths.isEmpty());
}

TEST_F(Stationing, AppendRefusesBrokenOrder) {
  ASSERT_EQ(eq.append(Value{500.0, 5, 612.3, 6}), 1);
  struct Case {
    const char* what;
    Value value;
    int accepted;
  } cases[] = {
      {"overlaps its neighbour", Value{600.0, 6, 700.0, 7}, 0},
      {"ahead number before back number", Value{100.0, 3, 200.0, 2}, 0},
      {"ahead length before back length", Value{200.0, 2, 100.0, 3}, 0},
      {"block numbers overlap the neighbour's", Value{700.0, 5, 800.0, 6}, 0},
      {"touches with another number", Value{612.3, 7, 700.0, 8}, 0},
      {"reaches beyond the plan", Value{900.0, 9, 1000.5, 10}, 0},
      {"touches with the same number", Value{612.3, 6, 700.0, 7}, 1},
      {"before the neighbour", Value{200.0, 2, 300.0, 3}, 1},
  };
  for (const Case& c : cases) {
    const int before = eq.count();
    EXPECT_EQ(eq.append(c.value), c.accepted) << c.what;
    EXPECT_EQ(eq.count(), before + c.accepted) << c.what;
  }
  // Kept sorted along the plan.
  ASSERT_EQ(eq.count(), 3);
  EXPECT_EQ(eq.at(0).lengthBack, 200.0);
  EXPECT_EQ(eq.at(1).lengthBack, 500.0);
  EXPECT_EQ(eq.at(2).lengthBack, 612.3);

  // In the first block an entry may only begin at its boundary (1200).
  set.set(1234.5, kStationIncreasing, 1000.0, 1);
  eq.removeAll();
  EXPECT_EQ(eq.append(Value{10.0, 12, 80.0, 13}), 0);
  EXPECT_EQ(eq.append(Value{-34.5, 12, 80.0, 13}), 1);
}

TEST_F(Stationing, GapFillingAbsorbsTheDifference) {
  // Block 3 ends at 300; block 5 begins at 550: 250 m for two blocks, so
  // block 4 is stretched to 150 m.
  ASSERT_EQ(eq.append(Value{200.0, 2, 300.0, 3}), 1);
  ASSERT_EQ(eq.append(Value{550.0, 5, 650.0, 6}), 1);
  EXPECT_EQ(eq.appendImplicitlyEquations(), 1);
  ASSERT_EQ(eq.count(), 3);
  Value v = eq.at(1);
  EXPECT_TRUE(v.isImplicit);
  EXPECT_NEAR(v.lengthBack, 400.0, 1e-9);
  EXPECT_EQ(v.numberBack, 4);
  EXPECT_NEAR(v.lengthAhead, 550.0, 1e-9);
  EXPECT_EQ(v.numberAhead, 5);
  Station s = External(eq, 540.0);
  EXPECT_EQ(s.number, 4);
  EXPECT_NEAR(s.remainder, 140.0, 1e-9);
  EXPECT_NEAR(eq.lengthDifference(), 50.0, 1e-9);
  ExpectRoundTrips();

  // Only 150 m for the two blocks: the implicit entry covers the last 50 m.
  eq.removeImplicitlyEquations();
  EXPECT_EQ(eq.count(), 2);
  ASSERT_EQ(eq.setAt(1, Value{450.0, 5, 550.0, 6}), 1);
  ASSERT_EQ(eq.count(), 3);
  v = eq.at(1);
  EXPECT_TRUE(v.isImplicit);
  EXPECT_NEAR(v.lengthBack, 400.0, 1e-9);
  EXPECT_EQ(v.numberBack, 4);
  EXPECT_NEAR(v.lengthAhead, 450.0, 1e-9);
  s = External(eq, 420.0);
  EXPECT_EQ(s.number, 4);
  EXPECT_NEAR(s.remainder, 20.0, 1e-9);
  ExpectRoundTrips();
}

TEST_F(Stationing, StationInsideAGapWithoutItsImplicitEntry) {
  // The conversions fill the gaps on a copy: the object keeps its list.
  ASSERT_EQ(eq.append(Value{200.0, 2, 300.0, 3}), 1);
  ASSERT_EQ(eq.append(Value{550.0, 5, 650.0, 6}), 1);
  const Station s = External(eq, 500.0);
  EXPECT_EQ(s.number, 4);
  EXPECT_NEAR(s.remainder, 100.0, 1e-9);
  double len = -1;
  EXPECT_EQ(eq.internalStation(4, 100.0, len), 1);
  EXPECT_NEAR(len, 500.0, 1e-9);
  EXPECT_EQ(eq.count(), 2);
}

TEST_F(Stationing, SetAtRestoresOnRefusal) {
  ASSERT_EQ(eq.append(Value{200.0, 2, 300.0, 3}), 1);
  ASSERT_EQ(eq.append(Value{550.0, 5, 650.0, 6}), 1);
  // Moving the second entry onto the first one's numbers is refused.
  EXPECT_EQ(eq.setAt(1, Value{700.0, 3, 800.0, 4}), 0);
  ASSERT_EQ(eq.count(), 2);
  EXPECT_EQ(eq.at(1).lengthBack, 550.0);
  EXPECT_EQ(eq.at(1).numberBack, 5);
}

TEST_F(Stationing, RemoveOperations) {
  ASSERT_EQ(eq.append(Value{200.0, 2, 300.0, 3}), 1);
  ASSERT_EQ(eq.append(Value{550.0, 5, 650.0, 6}), 1);
  eq.removeAt(7);
  eq.removeAt(-1);
  EXPECT_EQ(eq.count(), 2);
  set.set(0.0, kStationIncreasing, 600.0, 1);
  eq.removeIncorrectValues();
  ASSERT_EQ(eq.count(), 1);
  EXPECT_EQ(eq.at(0).lengthBack, 200.0);
  eq.removeAt(0);
  EXPECT_EQ(eq.count(), 0);
}

TEST_F(Stationing, ConversionsFollowEveryChangeOfEntriesAndStationing) {
  // Conversions keep their gap-filled walk between calls: after each change
  // below every reading must still be that of a fresh copy that never
  // converted anything.
  auto expectAsFresh = [&](const char* step) {
    SCOPED_TRACE(step);
    const KxStStationEquations fresh(set);
    const KxStStationEquation& other = fresh[kStationDelimiter100];
    for (double len = 0.0; len <= set.length() + 1e-9; len += 9.7) {
      int n1 = 0, n2 = 0;
      double r1 = 0, r2 = 0;
      ASSERT_EQ(eq.externalStation(len, n1, r1, Tol()), other.externalStation(len, n2, r2, Tol()));
      EXPECT_EQ(n1, n2) << len;
      EXPECT_EQ(r1, r2) << len;
      double b1 = -1, b2 = -1;
      EXPECT_EQ(eq.internalStation(n1, r1, b1), other.internalStation(n2, r2, b2));
      EXPECT_EQ(b1, b2) << len;
    }
  };
  ASSERT_EQ(eq.append(Value{200.0, 2, 330.0, 3}), 1);
  expectAsFresh("one entry");
  ASSERT_EQ(eq.append(Value{550.0, 5, 620.0, 6}), 1);
  expectAsFresh("a second entry");
  ASSERT_EQ(eq.setAt(0, Value{180.0, 1, 260.0, 3}), 1);
  expectAsFresh("the first replaced");
  set.set(35.0, kStationIncreasing, 1000.0, 1);
  expectAsFresh("another start station");
  set.set(0.0, kStationIncreasing, 1000.0, 0);
  expectAsFresh("equations off");
  set.set(0.0, kStationIncreasing, 1000.0, 1);
  eq.removeAt(1);
  expectAsFresh("one removed");
  kxp::MemoryDwgFiler out;
  KxStStationEquations other;
  other.set(0.0, kStationIncreasing, 1000.0, 1);
  ASSERT_EQ(other[kStationDelimiter100].append(Value{400.0, 4, 450.0, 6}), 1);
  ASSERT_EQ(other[kStationDelimiter100].dwgOutFields(&out), Zcad::eOk);
  out.rewind();
  ASSERT_EQ(eq.dwgInFields(&out), Zcad::eOk);
  expectAsFresh("read from a record");
  eq.removeAll();
  expectAsFresh("all removed");
}

TEST_F(Stationing, DecreasingOrder) {
  set.set(1000.0, kStationDecreasing, 1000.0, 1);
  // From length 300 (station 700, block 7) to 412.3 (block 6 begins).
  ASSERT_EQ(eq.append(Value{300.0, 7, 412.3, 6}), 1);
  struct Case {
    double length;
    int number;
    double remainder;
  } cases[] = {{350.0, 6, 62.3}, {300.0, 7, 0.0}, {950.0, 0, 62.3}, {100.0, 9, 0.0}};
  for (const Case& c : cases) {
    const Station s = External(eq, c.length);
    EXPECT_EQ(s.number, c.number) << c.length;
    EXPECT_NEAR(s.remainder, c.remainder, 1e-9) << c.length;
    double len = -1;
    EXPECT_EQ(eq.internalStation(c.number, c.remainder, len), 1) << c.length;
    EXPECT_NEAR(len, c.length, 1e-9);
  }
  ExpectRoundTrips();
}

TEST_F(Stationing, DecreasingGapStretchesTheBlockBeforeTheNextEntry) {
  set.set(1000.0, kStationDecreasing, 1000.0, 1);
  // Block 8 begins at station 800, block 5 at station 450: 350 m for the
  // three blocks 8, 7, 6, so block 6 runs from 600 down to 450.
  ASSERT_EQ(eq.append(Value{100.0, 9, 200.0, 8}), 1);
  ASSERT_EQ(eq.append(Value{550.0, 5, 650.0, 4}), 1);
  ASSERT_EQ(eq.appendImplicitlyEquations(), 1);
  ASSERT_EQ(eq.count(), 3);
  const Value v = eq.at(1);
  EXPECT_TRUE(v.isImplicit);
  EXPECT_NEAR(v.lengthBack, 400.0, 1e-9);
  EXPECT_EQ(v.numberBack, 6);
  EXPECT_NEAR(v.lengthAhead, 550.0, 1e-9);
  EXPECT_EQ(v.numberAhead, 5);
  EXPECT_NEAR(eq.lengthDifference(), 50.0, 1e-9);
  ExpectRoundTrips();
}

TEST_F(Stationing, RandomRoundTripsInBothOrders) {
  // Random sound lists of equations; every length converts there and back.
  std::mt19937 rng(21);
  for (int round = 0; round < 40; ++round) {
    const bool decreasing = round % 2 == 1;
    const double start = decreasing ? 3000.0 : 0.0;
    set.set(start, decreasing ? kStationDecreasing : kStationIncreasing, 3000.0, 1);
    eq.removeAll();
    double at = 100.0 * (1 + rng() % 3);
    int number = decreasing ? 30 - int(at / 100) : int(at / 100);
    const int d = decreasing ? -1 : 1;
    while (at < 2500.0) {
      // Stretches of one to three blocks; a decreasing plan gets no block
      // shorter than the unit so that its numbers stay above zero.
      const double stretch = (decreasing ? 100.0 : 40.0) + double(rng() % 2000) / 10.0;
      const int blocks = decreasing ? 1 : 1 + int(rng() % 3);
      const Value v{at, number, at + stretch, number + d * blocks};
      if (at + stretch > 3000.0) break;
      ASSERT_EQ(eq.append(v), 1) << round;
      // The next entry: a gap of whole metres, numbered about as its length
      // says (a decreasing plan keeps its numbers above zero).
      const double gap = 100.0 + double(rng() % 300);
      const int jitter = decreasing ? -int(rng() % 2) : int(rng() % 3) - 1;
      at += stretch + gap;
      number += d * blocks + d * std::max(1, int(gap / 100.0) + jitter);
    }
    ASSERT_EQ(eq.appendImplicitlyEquations(), 1) << round;
    ExpectRoundTrips(13.7);
  }
}

TEST_F(Stationing, BoundaryLists) {
  ZcArray<double> out;
  set.set(0.0, kStationIncreasing, 250.0, 1);
  EXPECT_EQ(eq.getStationLength(out, 0, 0, 0.0), 1);
  ExpectNear(Values(out), {0, 100, 200, 250});
  EXPECT_EQ(eq.getStationLength(out, 0, 1, 20.0), 1);
  ExpectNear(Values(out), {0, -20, -40, -60, -80, 100, -120, -140, -160, -180, 200, -220, -240, 250});

  // A start between boundaries: the first one lies at the distance to the
  // next boundary in the stationing direction.
  struct Case {
    double start;
    KxSt::StationOrderType order;
    double first;
  } cases[] = {{1234.5, kStationIncreasing, 65.5},
               {1234.5, kStationDecreasing, 34.5},
               {-1234.5, kStationIncreasing, 34.5},
               {-1234.5, kStationDecreasing, 65.5}};
  for (const Case& c : cases) {
    set.set(c.start, c.order, 300.0, 0);
    EXPECT_EQ(eq.getStationLength(out, 0, 0, 0.0), 1);
    ExpectNear(Values(out), {0, c.first, c.first + 100, c.first + 200, 300});
  }

  // With equations: the unequal block and a jump, with and without the
  // blocks inside the jump's stretch.
  set.set(0.0, kStationIncreasing, 1000.0, 1);
  ASSERT_EQ(eq.append(Value{200.0, 2, 312.3, 3}), 1);
  ASSERT_EQ(eq.append(Value{512.3, 5, 812.3, 8}), 1);
  EXPECT_EQ(eq.getStationLength(out, 0, 0, 0.0), 1);
  ExpectNear(Values(out), {0, 100, 200, 312.3, 412.3, 512.3, 812.3, 912.3, 1000});
  // Inner boundaries: every whole unit from lengthBack below lengthAhead,
  // also inside the unequal block.
  EXPECT_EQ(eq.getStationLength(out, 1, 0, 0.0), 1);
  ExpectNear(Values(out), {0, 100, 200, 300, 312.3, 412.3, 512.3, 612.3, 712.3, 812.3, 912.3, 1000});
  // Every boundary reads remainder 0.
  EXPECT_EQ(eq.getStationLength(out, 0, 0, 0.0), 1);
  for (double b : Values(out)) {
    if (b == 1000.0) continue;
    EXPECT_NEAR(External(eq, b).remainder, 0.0, 1e-9) << b;
  }
  // The object keeps only its explicit entries, even ones stored implicit.
  ASSERT_EQ(eq.setAt(1, Value{562.3, 5, 812.3, 8}), 1);
  EXPECT_GT(eq.count(), 2);
  EXPECT_EQ(eq.getStationLength(out, 0, 0, 0.0), 1);
  EXPECT_EQ(eq.count(), 2);

  // A step that never advances is refused rather than looping.
  EXPECT_EQ(eq.getStationLength(out, 0, 1, 0.0), 0);
  EXPECT_EQ(eq.count(), 2);

  // An entry that ends at the plan's length: L comes once as the entry's
  // ahead position and once more as the plan's end.
  set.set(0.0, kStationIncreasing, 312.3, 1);
  eq.removeAll();
  ASSERT_EQ(eq.append(Value{200.0, 2, 312.3, 3}), 1);
  EXPECT_EQ(eq.getStationLength(out, 0, 0, 0.0), 1);
  ExpectNear(Values(out), {0, 100, 200, 312.3, 312.3});
}

TEST(StationEquationCopy, OwnerLinkIsNotCopied) {
  KxStStationEquations set;
  set.set(0.0, kStationIncreasing, 1000.0, 1);
  ASSERT_EQ(set[kStationDelimiter100].append(Value{500.0, 5, 612.3, 6}), 1);
  KxStStationEquation copy(set[kStationDelimiter100]);
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.count(), 1);
  KxStStationEquations other;
  other[KxSt::kStationDelimiter10] = copy;
  EXPECT_EQ(other[KxSt::kStationDelimiter10].parent(), &other);
  EXPECT_EQ(other[KxSt::kStationDelimiter10].delimiterDigit(), kStationDelimiter100);
  // A copied set keeps its units pointing to itself.
  KxStStationEquations copied(set);
  EXPECT_EQ(copied[kStationDelimiter100].parent(), &copied);
  EXPECT_EQ(copied[kStationDelimiter100].count(), 1);
}

// --- Filing ---

namespace {

KxStStationEquation Sample(KxStStationEquations& set) {
  set.set(0.0, kStationIncreasing, 1000.0, 1);
  KxStStationEquation& eq = set[kStationDelimiter100];
  Value a{200.0, 2, 312.3, 3};
  std::wcsncpy(a.note, L"Мост через реку", 255);
  EXPECT_EQ(eq.append(a), 1);
  EXPECT_EQ(eq.append(Value{512.3, 5, 812.3, 8}), 1);
  EXPECT_EQ(eq.appendImplicitlyEquations(), 1);
  return eq;
}

void ExpectSameEntries(const KxStStationEquation& a, const KxStStationEquation& b) {
  EXPECT_EQ(a.delimiterDigit(), b.delimiterDigit());
  ASSERT_EQ(a.count(), b.count());
  for (int i = 0; i < a.count(); ++i) {
    const Value x = a.at(i), y = b.at(i);
    EXPECT_EQ(x.lengthBack, y.lengthBack);
    EXPECT_EQ(x.numberBack, y.numberBack);
    EXPECT_EQ(x.lengthAhead, y.lengthAhead);
    EXPECT_EQ(x.numberAhead, y.numberAhead);
    EXPECT_EQ(x.isImplicit, y.isImplicit);
    EXPECT_STREQ(x.note, y.note);
  }
}

}  // namespace

TEST(StationEquationFiling, DwgRoundTripAndLayout) {
  KxStStationEquations set;
  const KxStStationEquation eq = Sample(set);
  ASSERT_EQ(eq.count(), 3);
  const std::vector<std::uint8_t> bytes = sttest::Filed(eq);
  // Digit (1) + count (4) + per entry 8+4+8+4+4 and the note.
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 3);
  KxStStationEquation back;
  EXPECT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  ExpectSameEntries(eq, back);

  // A long note is cut to 255 characters on reading.
  kxp::MemoryDwgFiler out;
  out.writeUInt8(2);
  out.writeInt32(1);
  out.writeDouble(0);
  out.writeInt32(0);
  out.writeDouble(1000);
  out.writeInt32(1);
  out.writeBoolean(0);
  out.writeString(CString(L'x', 400));
  KxStStationEquation longNote;
  EXPECT_EQ(kxp::testing::readBytesInto(longNote, out.buffer()), Zcad::eOk);
  ASSERT_EQ(longNote.count(), 1);
  EXPECT_EQ(std::wcslen(longNote.at(0).note), 255u);
  EXPECT_EQ(longNote.delimiterDigit(), KxSt::kStationDelimiter1000);
}

TEST(StationEquationFiling, DwgReaderRejectsDamage) {
  KxStStationEquations set;
  const KxStStationEquation eq = Sample(set);
  const std::vector<std::uint8_t> bytes = sttest::Filed(eq);
  // Every truncation fails; reading emptied the list first and keeps the
  // digit and the entries read in full before the cut.
  int lastCount = 0;
  for (size_t n = 0; n < bytes.size(); ++n) {
    KxStStationEquations other;
    other.set(0.0, kStationIncreasing, 100.0, 1);
    KxStStationEquation& target = other[KxSt::kStationDelimiter10];
    ASSERT_EQ(target.append(Value{0.0, 0, 5.0, 1}), 1);
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
    EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk) << n;
    EXPECT_LT(target.count(), eq.count()) << n;
    EXPECT_GE(target.count(), lastCount) << n;
    lastCount = target.count();
    for (int i = 0; i < target.count(); ++i) EXPECT_EQ(target.at(i).lengthAhead, eq.at(i).lengthAhead);
    EXPECT_EQ(target.delimiterDigit(), n == 0 ? KxSt::kStationDelimiter10 : kStationDelimiter100) << n;
  }
  EXPECT_EQ(lastCount, eq.count() - 1);
  // Random byte damage: never a crash, a success reads a full list, and the
  // conversions on what was read end (stored entries are not re-checked).
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> damaged = bytes;
    const int flips = 1 + int(rng() % 4);
    for (int f = 0; f < flips; ++f) damaged[rng() % damaged.size()] = std::uint8_t(rng());
    KxStStationEquations holder;
    holder.set(0.0, kStationIncreasing, 1000.0, 1);
    KxStStationEquation& target = holder[KxSt::kStationDelimiter10];
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, damaged);
    for (int i = 0; i < target.count(); ++i) EXPECT_LE(std::wcslen(target.at(i).note), 255u);
    if (es == Zcad::eOk) {
      ZcArray<double> out;
      int number = 0;
      double remainder = 0;
      target.externalStation(700.0, number, remainder, Tol());
      target.internalStation(7, 1.0, remainder);
      target.internalStation(1234.5, out);
      target.getStationLength(out, 1, 1, 25.0);
    }
  }
  // Entries far beyond the plan, as only a file can hold them.
  {
    kxp::MemoryDwgFiler out;
    out.writeUInt8(0);
    out.writeInt32(1);
    out.writeDouble(1e14);
    out.writeInt32(5);
    out.writeDouble(3e14);
    out.writeInt32(0x7fffffff);
    out.writeBoolean(0);
    out.writeString(L"");
    KxStStationEquations holder;
    holder.set(0.0, kStationIncreasing, 1000.0, 1);
    KxStStationEquation& target = holder[KxSt::kStationDelimiter10];
    ASSERT_EQ(kxp::testing::readBytesInto(target, out.buffer()), Zcad::eOk);
    ZcArray<double> list;
    EXPECT_EQ(target.getStationLength(list, 1, 1, 1.0), 0);
    EXPECT_EQ(target.count(), 1);
    // Gap filling refuses such a list: the conversion ends with a refusal.
    EXPECT_EQ(target.internalStation(5e13, list), 0);
  }
  // A digit outside 0 to 4 is kept as read (its unit is -1); a negative
  // count reads no entry. The list read before is gone in both cases.
  for (auto [digit, count] : {std::pair{9, 0}, std::pair{1, -5}}) {
    kxp::MemoryDwgFiler out;
    out.writeUInt8(std::uint8_t(digit));
    out.writeInt32(count);
    KxStStationEquations holder;
    holder.set(0.0, kStationIncreasing, 100.0, 1);
    KxStStationEquation& target = holder[KxSt::kStationDelimiter10];
    ASSERT_EQ(target.append(Value{0.0, 0, 5.0, 1}), 1);
    EXPECT_EQ(kxp::testing::readBytesInto(target, out.buffer()), Zcad::eOk);
    EXPECT_EQ(int(target.delimiterDigit()), digit);
    EXPECT_EQ(target.count(), 0);
    EXPECT_EQ(target.lengthDifference(), 0.0);
  }
}

TEST(StationEquationFiling, ArchiveRoundTripAndDamage) {
  KxStStationEquations set;
  KxStStationEquation eq = Sample(set);
  const std::vector<std::uint8_t> bytes =
      kxp::testing::ArchiveStore([&](CArchive& ar) { EXPECT_EQ(eq.serialize(ar), 1); });
  // 32-bit digit and count first.
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[4], 3);
  KxStStationEquation back;
  EXPECT_EQ(kxp::testing::ArchiveLoad(bytes, [&](CArchive& ar) { return back.serialize(ar); }), 1);
  ExpectSameEntries(eq, back);

  // A cut record throws; the list was emptied first and keeps the entries
  // read in full.
  for (size_t n = 0; n < bytes.size(); ++n) {
    KxStStationEquation target;
    target.removeAll();
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
    EXPECT_EQ(kxp::testing::ArchiveLoad(cut, [&](CArchive& ar) { return target.serialize(ar); }),
              -1 - CArchiveException::endOfFile)
        << n;
    EXPECT_LT(target.count(), 3);
    for (int i = 0; i < target.count(); ++i) EXPECT_EQ(target.at(i).lengthAhead, eq.at(i).lengthAhead);
  }
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> damaged = bytes;
    damaged[rng() % damaged.size()] = std::uint8_t(rng());
    KxStStationEquation target;
    const int r = kxp::testing::ArchiveLoad(damaged, [&](CArchive& ar) { return target.serialize(ar); });
    EXPECT_TRUE(r == 1 || r < 0);
  }
}

TEST(StationEquationSet, ConversionsWithoutEquationsAndFiling) {
  KxStStationEquations set;
  set.set(150.0, kStationDecreasing, 250.0, 1);
  EXPECT_EQ(set.endStation(), -100.0);
  EXPECT_EQ(set.lengthToStation(50.0), 100.0);
  EXPECT_EQ(set.stationToLength(100.0), 50.0);
  ZcArray<double> out;
  EXPECT_EQ(set.getStationLength(out, 100.0, 0, 0.0), 1);
  ExpectNear(Values(out), {0, 50, 150, 250});
  set.set(0.0, kStationIncreasing, 250.0, 1);
  EXPECT_EQ(set.getStationLength(out, 100.0, 1, 40.0), 1);
  ExpectNear(Values(out), {0, -40, -80, 100, -140, -180, 200, -240, 250});
  set.set(0.0, kStationIncreasing, 200.0, 1);
  EXPECT_EQ(set.getStationLength(out, 100.0, 0, 0.0), 1);
  ExpectNear(Values(out), {0, 100, 200});
  int block = 0;
  double remainder = 0;
  EXPECT_EQ(set.externalStation(99.999999999, block, remainder, 100.0, Tol()), 1);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(remainder, 0.0);
  EXPECT_EQ(&set[static_cast<KxSt::StationDelimiterDigitType>(7)], &set[kStationDelimiter100]);

  // Filing keeps everything but the use flag, which stays as it was.
  Sample(set);
  const std::vector<std::uint8_t> bytes = sttest::Filed(set);
  KxStStationEquations back;
  back.set(0, kStationIncreasing, 0, 1);
  EXPECT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.useEquations(), 1);
  EXPECT_EQ(back.length(), 1000.0);
  ExpectSameEntries(set[kStationDelimiter100], back[kStationDelimiter100]);
  EXPECT_EQ(back[kStationDelimiter100].parent(), &back);
  for (size_t n = 0; n < bytes.size(); n += 3) {
    KxStStationEquations target;
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
    EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
    // The scalars are read in place: what was read before the cut is kept.
    EXPECT_EQ(target.length(), n >= 17 ? 1000.0 : 0.0) << n;
    // Each equation list keeps the entries read before the cut too.
    EXPECT_LE(target[kStationDelimiter100].count(), set[kStationDelimiter100].count()) << n;
  }
  const std::vector<std::uint8_t> archived =
      kxp::testing::ArchiveStore([&](CArchive& ar) { EXPECT_EQ(set.serialize(ar), 1); });
  KxStStationEquations loaded;
  EXPECT_EQ(kxp::testing::ArchiveLoad(archived, [&](CArchive& ar) { return loaded.serialize(ar); }), 1);
  EXPECT_EQ(loaded.length(), 1000.0);
  ExpectSameEntries(set[kStationDelimiter100], loaded[kStationDelimiter100]);
}

TEST_F(Stationing, StationsBeyondThirtyTwoBitBlocksAndEntriesAtNoPositionAreRefused) {
  ASSERT_EQ(eq.append(Value{500.0, 5, 612.3, 6}), 1);
  // Block 3e9 has no 32-bit number: refused, with equations and without.
  for (const int use : {1, 0}) {
    set.set(0.0, kStationIncreasing, 1000.0, use);
    int number = 7;
    double remainder = 7.0;
    EXPECT_EQ(eq.externalStation(3e11, number, remainder, Tol()), 0) << use;
    EXPECT_EQ(eq.externalStation(std::nan(""), number, remainder, Tol()), 0) << use;
  }
  set.set(0.0, kStationIncreasing, 1000.0, 1);
  // An entry at no position is not stored.
  EXPECT_EQ(eq.append(Value{std::nan(""), 7, 800.0, 8}), 0);
  EXPECT_EQ(eq.append(Value{700.0, 7, INFINITY, 8}), 0);
  EXPECT_EQ(eq.count(), 1);
  ExpectRoundTrips();

  // Block 2^32 + 3 would wrap to block 3 and give the length of 3 + 50.
  ZcArray<double> lengths;
  EXPECT_EQ(eq.internalStation(100.0 * 4294967299.0 + 50.0, lengths), 1);
  EXPECT_TRUE(lengths.isEmpty()) << lengths[0];
}

TEST(StationEquationGuards, ReadingAStationBackTriesABoundedNumberOfBlocks) {
  // One stretch as long as the plan: every lower block could read a far
  // station, and trying them all would take hours.
  KxStStationEquations set;
  set.set(0.0, kStationIncreasing, 1e12, 1);
  KxStStationEquation& eq = set[kStationDelimiter100];
  ASSERT_EQ(eq.append(Value{0.0, 0, 1e12, 1}), 1);
  ZcArray<double> lengths;
  EXPECT_EQ(eq.internalStation(1e13, lengths), 1);
  EXPECT_TRUE(lengths.isEmpty());
}
