// The calculation of a profile by PVIs (every inner PVI rounded by a
// parabola), and one PVI inserted in the middle with the snapshot that
// undoes a failed insertion, at 100, 1,000 and 10,000 PVIs. Both should
// grow linearly with the PVI count.
#include <KxDbProfile.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// PVIs every 100 m on a zigzag of +-2 %, parabolas of 40 m at the inner ones.
std::unique_ptr<KxDbProfile> ZigzagProfile(int count) {
  auto profile = std::make_unique<KxDbProfile>();
  for (int i = 0; i < count; ++i) profile->pviAppend(100.0 * i, i % 2 == 0 ? 100.0 : 102.0);
  for (int i = 1; i + 1 < count; ++i)
    profile->pviAt(i)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40.0, 0);
  return profile;
}

void BM_ProfileCalculate(benchmark::State& state) {
  auto profile = ZigzagProfile(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(profile->calculate());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileCalculate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_ProfilePVIInsert(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto profile = ZigzagProfile(count);
  const int middle = count / 2;
  const double station = 100.0 * middle + 50.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(profile->pviInsert(station, 101.1));
    state.PauseTiming();
    profile->pviRemoveAt(middle + 1);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfilePVIInsert)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
