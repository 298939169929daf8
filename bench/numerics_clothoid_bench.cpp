// Clothoid kernel timings, each read as a ratio to one Fresnel pair measured
// in the same run: Fresnel pairs by range, point at arc length and closest
// point on four typical curves, and the through-point constructions.
//
// The summary printed at the end divides each benchmark's CPU time per call
// (the median when --benchmark_repetitions is given) by the reference, one
// Fresnel pair at arguments spread over [-20, 20]. Ratios measured in one run
// stay meaningful on a busy machine where absolute times do not; there, run
//   numerics_clothoid_bench --benchmark_repetitions=12
//       --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05
// so that the repetitions of all benchmarks are interleaved and a change of
// load falls on the reference and the rest alike.
#include <native/Fresnel.h>
#include <native/NativeTable.h>
#include <numerics/KxGeSpiral.h>

#include <benchmark/benchmark.h>
#include <numerics/KxMtNoValue.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSpread = 1024;

// Arguments spread evenly (golden-ratio stepping) over [lo, hi).
std::vector<double> spread(double lo, double hi) {
  std::vector<double> xs;
  for (int i = 0; i < kSpread; ++i) {
    const double f = i * 0.6180339887498949;
    xs.push_back(lo + (hi - lo) * (f - std::floor(f)));
  }
  return xs;
}

void runFresnel(benchmark::State& state, const std::vector<double>& xs) {
  size_t i = 0;
  double c, s;
  for (auto _ : state) {
    kxn::fresnelCS(xs[i++ & (kSpread - 1)], c, s);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations());
}

// The reference unit of every ratio.
void BM_FresnelReference(benchmark::State& state) { runFresnel(state, spread(-20.0, 20.0)); }
BENCHMARK(BM_FresnelReference);

void BM_FresnelSmall(benchmark::State& state) { runFresnel(state, spread(-1.0, 1.0)); }
BENCHMARK(BM_FresnelSmall);

void BM_FresnelMiddle(benchmark::State& state) { runFresnel(state, spread(1.0, 10.0)); }
BENCHMARK(BM_FresnelMiddle);

void BM_FresnelLarge(benchmark::State& state) {
  std::vector<double> xs = spread(10.0, 20.0);
  for (size_t i = 1; i < xs.size(); i += 2) xs[i] = -xs[i];
  runFresnel(state, xs);
}
BENCHMARK(BM_FresnelLarge);

// The four curves: a spiral out of a tangent to R 300, a compound spiral
// R 800 to R 250, an egg R 50 to R 40, and a spiral from a tangent that
// turns by 10 radians (to R 10 over 200).
KxGeSpiral curve(int which) {
  switch (which) {
    case 0: return KxGeSpiral(ZcGePoint2d(10, 20), ZcGeVector2d(1, 0), kxmt::kInfiniteRadius, 300.0, 120.0);
    case 1: return KxGeSpiral(ZcGePoint2d(0, 0), ZcGeVector2d(0.6, 0.8), -800.0, 250.0, 150.0);
    case 2: return KxGeSpiral(ZcGePoint2d(5, -3), ZcGeVector2d(1, 0), 50.0, 40.0, 25.0);
    default: return KxGeSpiral(ZcGePoint2d(0, 0), ZcGeVector2d(0, 1), -kxmt::kInfiniteRadius, 10.0, 200.0);
  }
}
const char* const kCurveNames[] = {"entry", "compound", "egg", "tight"};

// Query points: an 8 x 8 grid over the curve's bounding box widened by a
// quarter on each side (near the curve, off it, near its centres of
// curvature, beyond its ends).
std::vector<ZcGePoint2d> queryPoints(const KxGeSpiral& s) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (int i = 0; i <= 64; ++i) {
    const ZcGePoint2d p = s.evalPoint(i / 64.0);
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const double wx = x1 - x0, wy = y1 - y0;
  std::vector<ZcGePoint2d> qs;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      qs.emplace_back(x0 - 0.25 * wx + 1.5 * wx * (i + 0.5) / 8, y0 - 0.25 * wy + 1.5 * wy * (j + 0.5) / 8);
  return qs;
}

void BM_ClosestPoint(benchmark::State& state) {
  const KxGeSpiral s = curve(static_cast<int>(state.range(0)));
  const std::vector<ZcGePoint2d> qs = queryPoints(s);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.closestPointTo(qs[i++ % qs.size()]));
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kCurveNames[state.range(0)]);
}
BENCHMARK(BM_ClosestPoint)->DenseRange(0, 3);

// The same questions with the curve changing at every call: the library
// keeps the last curve decoded, and this measures the path without it.
void BM_ClosestPointAlternating(benchmark::State& state) {
  std::vector<KxGeSpiral> curves;
  std::vector<std::vector<ZcGePoint2d>> qs;
  for (int c = 0; c < 4; ++c) {
    curves.push_back(curve(c));
    qs.push_back(queryPoints(curves.back()));
  }
  size_t i = 0;
  for (auto _ : state) {
    const size_t c = i & 3, q = (i >> 2) % qs[c].size();
    benchmark::DoNotOptimize(curves[c].closestPointTo(qs[c][q]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClosestPointAlternating);

void BM_PointAtDistance(benchmark::State& state) {
  const KxGeSpiral s = curve(static_cast<int>(state.range(0)));
  const double len = s.baseLength();
  size_t i = 0;
  ZcGePoint2d p;
  for (auto _ : state) {
    s.math_getPointAtDist(len * ((i++ & 63) + 0.5) / 64.0, p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kCurveNames[state.range(0)]);
}
BENCHMARK(BM_PointAtDistance)->DenseRange(0, 3);

void BM_PointAtDistanceAlternating(benchmark::State& state) {
  std::vector<KxGeSpiral> curves;
  for (int c = 0; c < 4; ++c) curves.push_back(curve(c));
  size_t i = 0;
  ZcGePoint2d p;
  for (auto _ : state) {
    const KxGeSpiral& s = curves[i & 3];
    s.math_getPointAtDist(s.baseLength() * (((i >> 2) & 63) + 0.5) / 64.0, p);
    benchmark::DoNotOptimize(p);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointAtDistanceAlternating);

// Point at arc length asked the way the module's users ask it (evalPoint at
// a parameter) and of the native routine itself, called with the curve's
// eight values: the difference is what the module adds.
void BM_EvalPoint(benchmark::State& state) {
  const KxGeSpiral s = curve(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.evalPoint(((i++ & 63) + 0.5) / 64.0));
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kCurveNames[state.range(0)]);
}
BENCHMARK(BM_EvalPoint)->DenseRange(0, 3);

void BM_NativePointAtDistance(benchmark::State& state) {
  const KxGeSpiral s = curve(static_cast<int>(state.range(0)));
  double v[8] = {s.startRadius(), s.endRadius(), s.baseLength(), s.basePoint().x, s.basePoint().y,
                 s.startDirection().x, s.startDirection().y, s.offset()};
  const double len = s.baseLength();
  size_t i = 0;
  double x = 0.0, y = 0.0;
  for (auto _ : state) {
    double dist = len * ((i++ & 63) + 0.5) / 64.0;
    KX_JCL_F3(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &dist, &x, &y);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kCurveNames[state.range(0)]);
}
BENCHMARK(BM_NativePointAtDistance)->DenseRange(0, 3);

// Through-point targets ahead of a tangent at the origin along +x: chord
// angles from 0.02 to 0.5 radians to either side, distances 40 to 160.
std::vector<ZcGePoint2d> throughTargets() {
  std::vector<ZcGePoint2d> ts;
  for (int i = 0; i < 16; ++i) {
    const double psi = (0.02 + 0.48 * i / 15.0) * (i % 2 == 0 ? 1.0 : -1.0);
    const double d = 40.0 + 120.0 * ((i * 7) % 16) / 15.0;
    ts.emplace_back(d * std::cos(psi), d * std::sin(psi));
  }
  return ts;
}

void BM_SpiralThroughPoint(benchmark::State& state) {
  const std::vector<ZcGePoint2d> ts = throughTargets();
  size_t i = 0;
  KxGeSpiral s;
  for (auto _ : state)
    benchmark::DoNotOptimize(s.math_getSpiralByPoint(ZcGePoint2d::kOrigin, ZcGeVector2d::kXAxis, ts[i++ & 15]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpiralThroughPoint);

void BM_SpiralByPointRadiusStraight(benchmark::State& state) {
  const std::vector<ZcGePoint2d> ts = throughTargets();
  size_t i = 0;
  KxGeSpiral s;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        s.math_getSpiralByPointRadius(ZcGePoint2d::kOrigin, kxmt::kInfiniteRadius, ts[i++ & 15], ZcGeVector2d::kXAxis));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpiralByPointRadiusStraight);

// The same construction from a finite start radius: a curved start (R 400
// turning towards the target, R 1500 turning away) and a start that is
// nearly straight (R 1e6), which the straight-start shortcut does not take.
void runByPointRadius(benchmark::State& state, double radius) {
  const std::vector<ZcGePoint2d> ts = throughTargets();
  KxGeSpiral s;
  for (int k = 0; k < 16; ++k) {
    const double r = ts[static_cast<size_t>(k)].y > 0.0 ? -radius : radius;
    if (s.math_getSpiralByPointRadius(ZcGePoint2d::kOrigin, r, ts[static_cast<size_t>(k)], ZcGeVector2d::kXAxis) != 0)
      state.SkipWithError("a target has no spiral");
  }
  size_t i = 0;
  for (auto _ : state) {
    const ZcGePoint2d& t = ts[i++ & 15];
    benchmark::DoNotOptimize(
        s.math_getSpiralByPointRadius(ZcGePoint2d::kOrigin, t.y > 0.0 ? -radius : radius, t, ZcGeVector2d::kXAxis));
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_SpiralByPointRadiusCurvedTowards(benchmark::State& state) { runByPointRadius(state, 400.0); }
BENCHMARK(BM_SpiralByPointRadiusCurvedTowards);
void BM_SpiralByPointRadiusCurvedAway(benchmark::State& state) { runByPointRadius(state, -1500.0); }
BENCHMARK(BM_SpiralByPointRadiusCurvedAway);
void BM_SpiralByPointRadiusNearlyStraight(benchmark::State& state) { runByPointRadius(state, 1e6); }
BENCHMARK(BM_SpiralByPointRadiusNearlyStraight);

// Collects CPU time per call of every benchmark (the median of repetitions
// when there are any) for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") median_[name] = r.GetAdjustedCPUTime();
      } else {
        single_[name] = r.GetAdjustedCPUTime();
      }
    }
  }

  void printSummary() const {
    const double ref = timeOf("BM_FresnelReference");
    if (!(ref > 0.0)) return;
    std::printf("\nRatios to one Fresnel pair over [-20, 20] (%.2f ns CPU in this run):\n", ref);
    for (const std::string& name : order_) {
      const double t = timeOf(name);
      std::printf("  %-44s %7.2f  (%.3g calls/s)\n", name.c_str(), t / ref, t > 0.0 ? 1e9 / t : 0.0);
    }
  }

private:
  double timeOf(const std::string& name) const {
    const auto m = median_.find(name);
    if (m != median_.end()) return m->second;
    const auto s = single_.find(name);
    return s != single_.end() ? s->second : 0.0;
  }
  std::map<std::string, double> median_, single_;
  std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}
