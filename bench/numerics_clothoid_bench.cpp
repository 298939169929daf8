// Clothoid kernel timings: Fresnel pairs, point at a distance, closest point.
#include <native/Fresnel.h>
#include <native/NativeTable.h>
#include <numerics/KxGeSpiral.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Arguments spread over every range of the evaluation (series, Chebyshev
// intervals, asymptotic).
std::vector<double> fresnelArguments() {
  std::vector<double> xs;
  for (int i = 0; i < 1024; ++i) xs.push_back(0.013 * i + 0.001 * (i % 7));
  return xs;
}

void BM_FresnelPair(benchmark::State& state) {
  const std::vector<double> xs = fresnelArguments();
  size_t i = 0;
  double c, s;
  for (auto _ : state) {
    kxn::fresnelCS(xs[i++ & 1023], c, s);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FresnelPair);

void BM_FresnelPairSmall(benchmark::State& state) {
  double x = 0.37, c, s;
  for (auto _ : state) {
    kxn::fresnelCS(x, c, s);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FresnelPairSmall);

// An entry spiral to R 300 over 120, and a compound piece R 800 -> R 250.
double entry[8] = {1e20, 300.0, 120.0, 10.0, 20.0, 1.0, 0.0, 0.0};
double compound[8] = {-800.0, 250.0, 150.0, 0.0, 0.0, 0.6, 0.8, 0.0};

void BM_NativePointAtDistance(benchmark::State& state) {
  double* v = state.range(0) == 0 ? entry : compound;
  double d = 0.0, x, y;
  for (auto _ : state) {
    d += 7.3;
    if (d > v[2]) d -= v[2];
    kxNative().KX_JCL_F3(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &d, &x, &y);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_NativePointAtDistance)->Arg(0)->Arg(1);

void BM_SpiralEvalPoint(benchmark::State& state) {
  const KxGeSpiral s(ZcGePoint2d(10, 20), ZcGeVector2d(1, 0), 1e20, 300.0, 120.0);
  double t = 0.0;
  for (auto _ : state) {
    t += 0.061;
    if (t > 1.0) t -= 1.0;
    benchmark::DoNotOptimize(s.evalPoint(t));
  }
}
BENCHMARK(BM_SpiralEvalPoint);

void BM_SpiralClosestPoint(benchmark::State& state) {
  const KxGeSpiral s(ZcGePoint2d(10, 20), ZcGeVector2d(1, 0), 1e20, 300.0, 120.0);
  const ZcGePoint2d qs[4] = {{40, 30}, {90, -10}, {130, 5}, {-20, 0}};
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.closestPointTo(qs[i++ & 3]));
}
BENCHMARK(BM_SpiralClosestPoint);

}  // namespace
