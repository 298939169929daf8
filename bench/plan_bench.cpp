// Station/offset of a point and point at a station on plans of 100 to 10,000
// elements (tangents, spirals and curves winding back and forth). The point
// at a station finds its element by halving over the element start stations
// the plan keeps (built by the first query): about the same time at every
// size. The station of a point asks the elements nearest to it first through
// the plan's tree of element boxes: a few elements per point, logarithmic in
// the element count (the tree is built by the first query). The stations of
// every element's start and end (what the profile views ask of each element,
// each through the plan's station of a point) are n log n for n elements
// (measured: 1.2, 16 and 141 ms). A point that projects onto no element is
// answered after every element was asked.
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>

#include <benchmark/benchmark.h>
#include <numerics/KxMtNoValue.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// Groups of tangent, spiral, curve, spiral, turning left and right in turn.
std::unique_ptr<KxRsAlignmentPlan> buildPlan(int elements) {
  auto plan = std::make_unique<KxRsAlignmentPlan>();
  plan->append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)));
  bool left = true;
  while (plan->count() < elements) {
    const int kind = plan->count() % 4;
    const ZcGePoint2d s = plan->endPoint();
    const double d = plan->endDirection();
    KxRsPlanEntity* e = nullptr;
    if (kind == 0) {
      e = new KxRsPlanEntityTangent(s, s + ZcGeVector2d(std::cos(d), std::sin(d)) * 80.0);
    } else if (kind == 1) {
      e = new KxRsPlanEntitySpiral(s, left ? -kxmt::kInfiniteRadius : kxmt::kInfiniteRadius, d, 400.0, 50.0, 0.0);
    } else if (kind == 2) {
      const double sense = left ? 1.0 : -1.0;
      const ZcGePoint2d c = s + ZcGeVector2d(-std::sin(d), std::cos(d)) * (sense * 400.0);
      ZcGePoint2d end = s;
      end.rotateBy(sense * 0.2, c);
      e = new KxRsPlanEntityCurve(s, c, end, left ? 0 : 1);
    } else {
      e = new KxRsPlanEntitySpiral(s, left ? -400.0 : 400.0, d, kxmt::kInfiniteRadius, 50.0, 0.0);
      left = !left;
    }
    if (!plan->append(e)) {
      delete e;
      break;
    }
  }
  return plan;
}

void BM_PointAtStation(benchmark::State& state) {
  const auto plan = buildPlan(static_cast<int>(state.range(0)));
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> st(0.0, plan->length()), off(-20.0, 20.0);
  plan->pointLocation(0.0, 0.0);  // stationing built once
  for (auto _ : state) benchmark::DoNotOptimize(plan->pointLocation(st(rng), off(rng)));
  state.SetLabel(std::to_string(plan->count()) + " elements");
}

void BM_StationOffset(benchmark::State& state) {
  const auto plan = buildPlan(static_cast<int>(state.range(0)));
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> st(0.0, plan->length()), off(-20.0, 20.0);
  std::vector<ZcGePoint2d> points;
  for (int i = 0; i < 1024; ++i) points.push_back(plan->pointLocation(st(rng), off(rng)));
  plan->stationOffset(points[0]);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(plan->stationOffset(points[i++ & 1023]));
  state.SetLabel(std::to_string(plan->count()) + " elements");
}

// Every element's start and end station (each the station of a point: the
// nearest elements asked through the tree of element boxes).
void BM_ElementStations(benchmark::State& state) {
  const auto plan = buildPlan(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < plan->count(); ++i) sum += plan->at(i)->startStation(0) + plan->at(i)->endStation(0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(plan->count());
  state.SetLabel(std::to_string(plan->count()) + " elements");
}

}  // namespace

BENCHMARK(BM_PointAtStation)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StationOffset)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ElementStations)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
