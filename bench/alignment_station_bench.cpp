// Station text of a length, the length of a station text, and a length
// carried between an alignment and its station alignment, on plans of 100
// to 10,000 elements with 1 or 1,000 station equations. Station text of a
// length is logarithmic in the element count (6.4, 7.5, 8.2 us with one
// equation); the length of a station text and the length carried to the
// station alignment and back are linear per query in the element count
// (0.35, 3.5, 40 ms at 100, 1,000, 10,000 elements): the carry back to the
// alignment intersects the normal of the station alignment with every
// element of the plan.
#include <KxAgStationText.h>
#include <KxDbAlignment.h>

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStValueStation.h>

#include <benchmark/benchmark.h>
#include <numerics/KxMtNoValue.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// Groups of tangent, spiral, curve, spiral turning left and right in turn;
// the tangents are long enough for a thousand equations on any size.
void BuildPlan(KxRsAlignmentPlan& plan, int elements, const ZcGePoint2d& origin) {
  const double tangent = std::max(80.0, 260000.0 / (elements / 4.0));
  plan.append(new KxRsPlanEntityTangent(origin, origin + ZcGeVector2d(tangent, 0)));
  bool left = true;
  while (plan.count() < elements) {
    const int kind = plan.count() % 4;
    const ZcGePoint2d s = plan.endPoint();
    const double d = plan.endDirection();
    KxRsPlanEntity* e = nullptr;
    if (kind == 0) {
      e = new KxRsPlanEntityTangent(s, s + ZcGeVector2d(std::cos(d), std::sin(d)) * tangent);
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
    if (!plan.append(e)) {
      delete e;
      break;
    }
  }
}

// An alignment stationed along a copy of its own plan moved 3 m aside; the
// station alignment's equations lengthen every other block by 0.5 m.
std::unique_ptr<KxDbAlignment> MakeAlignment(int elements, int equations) {
  auto a = std::make_unique<KxDbAlignment>();
  BuildPlan(a->plan(), elements, ZcGePoint2d(0, 0));
  BuildPlan(a->stationAlignmentPlan(), elements, ZcGePoint2d(0, 3));
  KxStStationEquations& e = a->stationAlignmentEquations();
  e.set(0.0, KxSt::kStationIncreasing, a->stationAlignmentPlan().length(), 1);
  KxStStationEquation& unit = e.at(KxSt::kStationDelimiter100);
  for (int i = 0; i < equations; ++i) {
    const double at = 10.0 + 200.5 * i;
    unit.append(KxStStationEquation::Value{at, 2 * i, at + 100.5, 2 * i + 1});
  }
  a->setUseStationAlignment(1);
  return a;
}

std::vector<double> Lengths(const KxDbAlignment& a) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(0.0, a.plan().length());
  std::vector<double> out(256);
  for (double& x : out) x = at(rng);
  return out;
}

void BM_StationToString(benchmark::State& state) {
  const auto a = MakeAlignment(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<double> xs = Lengths(*a);
  KxStValueStation format;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(kxdbStationToString(xs[i++ % xs.size()], a.get(), 0, &format));
}

void BM_StringToStation(benchmark::State& state) {
  const auto a = MakeAlignment(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<CString> texts;
  for (double x : Lengths(*a)) texts.push_back(kxdbStationToString(x, a.get(), 1));
  std::size_t i = 0;
  double length = 0.0;
  for (auto _ : state) benchmark::DoNotOptimize(kxdbStringToStation(texts[i++ % texts.size()], length, a.get()));
}

void BM_ConvertLength(benchmark::State& state) {
  const auto a = MakeAlignment(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<double> xs = Lengths(*a);
  std::size_t i = 0;
  for (auto _ : state) {
    const double there = a->convertLength(xs[i++ % xs.size()], 1);
    benchmark::DoNotOptimize(a->convertLength(there, 0));
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 10000})
    for (int e : {1, 1000}) b->Args({n, e});
}

BENCHMARK(BM_StationToString)->Apply(Sizes);
BENCHMARK(BM_StringToStation)->Apply(Sizes);
BENCHMARK(BM_ConvertLength)->Apply(Sizes);

}  // namespace
