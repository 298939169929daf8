// The alignment as a curve on plans of 100, 1,000 and 10,000 elements
// (tangents of 200 m and curves of radius 500 m turning left and right in
// turn): the parameter of a point and the point at a distance go through
// the plan's station index and box tree (logarithmic in the elements:
// measured 1.2, 1.5 and 1.7 us and 180, 200 and 208 ns at 100, 1,000 and
// 10,000); the closest point asks every element for its own (linear per
// query: 13.5 us, 118 us, 1.27 ms), and so are splitting in two and the
// 3.5 m offset alignment.
#include <KxDbAlignment.h>

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

bool CurveBenchModule() {
  static const bool ready = zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false);
  return ready;
}

// `elements` elements: tangent, curve, tangent, curve, ...
std::unique_ptr<KxDbAlignment> CurveBenchAlignment(int elements) {
  auto a = std::make_unique<KxDbAlignment>();
  KxRsAlignmentPlan& plan = a->plan();
  ZcGePoint2d p(0, 0);
  double dir = 0.0;
  for (int i = 0; i < elements; ++i) {
    const ZcGeVector2d u(std::cos(dir), std::sin(dir));
    if (i % 2 == 0) {
      const ZcGePoint2d q = p + u * 200.0;
      plan.append(new KxRsPlanEntityTangent(p, q));
      p = q;
    } else {
      const double sweep = (i / 2) % 2 == 0 ? 0.3 : -0.3;
      const ZcGeVector2d left(-u.y, u.x);
      const ZcGePoint2d c = p + left * (sweep > 0 ? 500.0 : -500.0);
      ZcGePoint2d e = p;
      e.rotateBy(sweep, c);
      plan.append(new KxRsPlanEntityCurve(p, c, e, sweep < 0 ? 1 : 0));
      p = e;
      dir += sweep;
    }
  }
  return a;
}

// Points near the alignment: on it at random stations, moved up to 30 m
// sideways.
std::vector<ZcGePoint3d> CurveBenchPoints(const KxDbAlignment& a, int count) {
  std::mt19937 rng(20261214u);
  std::uniform_real_distribution<double> station(0.0, a.plan().length());
  std::uniform_real_distribution<double> offset(-30.0, 30.0);
  std::vector<ZcGePoint3d> points;
  for (int i = 0; i < count; ++i) {
    const ZcGePoint2d q = a.plan().pointLocation(station(rng), offset(rng));
    points.emplace_back(q.x, q.y, 0.0);
  }
  return points;
}

void BM_AlignmentClosestPoint(benchmark::State& state) {
  if (!CurveBenchModule()) return state.SkipWithError("module not loaded");
  auto a = CurveBenchAlignment(static_cast<int>(state.range(0)));
  const std::vector<ZcGePoint3d> points = CurveBenchPoints(*a, 256);
  std::size_t k = 0;
  for (auto _ : state) {
    ZcGePoint3d q;
    a->getClosestPointTo(points[k++ % points.size()], q);
    benchmark::DoNotOptimize(q);
  }
}

void BM_AlignmentParamAtPoint(benchmark::State& state) {
  if (!CurveBenchModule()) return state.SkipWithError("module not loaded");
  auto a = CurveBenchAlignment(static_cast<int>(state.range(0)));
  std::vector<ZcGePoint3d> points = CurveBenchPoints(*a, 256);
  for (ZcGePoint3d& p : points) a->getClosestPointTo(ZcGePoint3d(p), p);
  std::size_t k = 0;
  for (auto _ : state) {
    double param = 0;
    a->getParamAtPoint(points[k++ % points.size()], param);
    benchmark::DoNotOptimize(param);
  }
}

void BM_AlignmentPointAtDist(benchmark::State& state) {
  if (!CurveBenchModule()) return state.SkipWithError("module not loaded");
  auto a = CurveBenchAlignment(static_cast<int>(state.range(0)));
  const double length = a->plan().length();
  std::size_t k = 0;
  for (auto _ : state) {
    ZcGePoint3d q;
    a->getPointAtDist(std::fmod(k++ * 7919.0, length), q);
    benchmark::DoNotOptimize(q);
  }
}

void BM_AlignmentSplitInTwo(benchmark::State& state) {
  if (!CurveBenchModule()) return state.SkipWithError("module not loaded");
  auto a = CurveBenchAlignment(static_cast<int>(state.range(0)));
  ZcGeDoubleArray params;
  params.append(state.range(0) / 2.0 + 0.5);
  for (auto _ : state) {
    ZcArray<KxDbAlignment*> pieces;
    a->getAlignmentSplitCurves(params, pieces);
    for (int i = 0; i < pieces.length(); ++i) delete pieces[i];
  }
  state.SetComplexityN(state.range(0));
}

void BM_AlignmentOffset(benchmark::State& state) {
  if (!CurveBenchModule()) return state.SkipWithError("module not loaded");
  auto a = CurveBenchAlignment(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    KxDbAlignment* edge = nullptr;
    a->getAlignmentOffsetCurves(3.5, edge);
    delete edge;
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_AlignmentClosestPoint)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_AlignmentParamAtPoint)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_AlignmentPointAtDist)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_AlignmentSplitInTwo)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
BENCHMARK(BM_AlignmentOffset)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
