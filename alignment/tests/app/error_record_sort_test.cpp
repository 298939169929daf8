// The order of the violation records by station against a second method: the
// exchange of every pair as written (record i swapped with each later record
// of a smaller station), on tables with runs of equal stations, stations that
// are not numbers, infinities and signed zeros, where the exchange is not a
// stable sort and the order of equal stations is its own.
#include "KxAgAppInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Records {
  ZcArray<int> kinds;
  ZcArray<double> stations;
  ZcArray<CString> texts;
};

Records rsMake(const std::vector<double>& stations) {
  Records r;
  for (size_t k = 0; k < stations.size(); ++k) {
    r.kinds.append(static_cast<int>(k % 7));
    r.stations.append(stations[k]);
    r.texts.append(CString(std::to_wstring(k).c_str()));
  }
  return r;
}

// The second method: every pair exchanged in turn.
void rsExchange(Records& r) {
  const int n = r.kinds.length();
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (r.stations[i] > r.stations[j]) {
        std::swap(r.kinds[i], r.kinds[j]);
        std::swap(r.stations[i], r.stations[j]);
        std::swap(r.texts[i], r.texts[j]);
      }
}

::testing::AssertionResult rsSameOrder(const std::vector<double>& stations) {
  Records got = rsMake(stations), want = rsMake(stations);
  const int count = kxag::sortRecordsByStation(got.kinds, got.stations, got.texts);
  rsExchange(want);
  if (count != want.kinds.length()) return ::testing::AssertionFailure() << "count " << count;
  for (int k = 0; k < count; ++k) {
    const bool sameStation = got.stations[k] == want.stations[k] ||
                             (std::isnan(got.stations[k]) && std::isnan(want.stations[k]));
    if (got.texts[k] != want.texts[k] || got.kinds[k] != want.kinds[k] || !sameStation ||
        std::signbit(got.stations[k]) != std::signbit(want.stations[k]))
      return ::testing::AssertionFailure() << "record " << k << " of " << count << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(AlignmentErrorRecordSort, OrderIsTheExchangeOfEveryPair) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const std::vector<std::vector<double>> tables = {
      {},
      {5.0},
      {2.0, 1.0},
      // Equal stations ahead of a smaller one come out in the exchange's
      // order, not the stable one: 2 (second), 2 (first).
      {2.0, 2.0, 1.0},
      {3.0, 3.0, 3.0, 1.0, 2.0, 1.0, 3.0, 2.0},
      {1.0, 2.0, 3.0, 4.0, 5.0},
      {5.0, 4.0, 3.0, 2.0, 1.0, 0.0, -1.0},
      {7.0, 7.0, 7.0, 7.0},
      {3.0, nan, 1.0, nan, 2.0, 0.0},
      {nan, 3.0, 2.0, 1.0},
      {inf, 1.0, -inf, inf, 0.0, -inf},
      {0.0, -0.0, 0.0, -0.0, -1.0},
  };
  for (size_t t = 0; t < tables.size(); ++t) ASSERT_TRUE(rsSameOrder(tables[t])) << "table " << t;
  std::mt19937 rng(12);
  for (const int n : {9, 64, 500}) {
    for (int round = 0; round < 8; ++round) {
      // Few distinct stations, so that runs of equal ones are long; some
      // rounds nearly sorted (as the checks make them), some not numbers.
      std::uniform_int_distribution<int> value(0, round % 2 == 0 ? 5 : 200);
      std::vector<double> stations;
      for (int k = 0; k < n; ++k) {
        double s = value(rng) * 12.5;
        if (round >= 4) s += k * 10.0;
        if (round == 7 && k % 37 == 5) s = nan;
        stations.push_back(s);
      }
      ASSERT_TRUE(rsSameOrder(stations)) << n << " records, round " << round;
    }
  }
}
