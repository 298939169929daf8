// The volumes module: joining two lines across a cross section of 10, 100
// and 1,000 vertices each (two wavy lines crossing about once per eight
// vertices), with the regions between them.
#include <KxVlSurfaceLines.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

ZcGePoint2dArray EarthworkBenchLine(int count, double phase) {
  ZcGePoint2dArray line;
  for (int i = 0; i < count; ++i) {
    const double x = -50.0 + 100.0 * i / (count - 1);
    line.append(ZcGePoint2d(x, 2.0 * std::sin(x * 0.25 * 200.0 / count + phase)));
  }
  return line;
}

void BM_JoinTwoLines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const ZcGePoint2dArray first = EarthworkBenchLine(count, 0.0);
  const ZcGePoint2dArray second = EarthworkBenchLine(count, 1.3);
  for (auto _ : state) {
    kxvl::LineList result, below, above;
    benchmark::DoNotOptimize(kxvl::joinSurfacePolyline(first, second, result, 1, &below, &above));
    benchmark::DoNotOptimize(below.length() + above.length());
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_JoinTwoLines)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace
