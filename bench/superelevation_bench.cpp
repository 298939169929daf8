// The alignment's superelevation: the two-lane calculation of every curve of
// a plan of 10, 100 and 1,000 curves, near linear (0.47, 4.5, 53 ms: each
// curve's stations asked of the plan through its tree of element boxes, a
// little more than linear), and the superelevated section at a station
// (found by a walk over the curves in list order: linear per station). The plans
// alternate tangents of 300 m with curves of radius 400 m and 120 m turning
// left and right in turn; the norm table is the built-in one, saved in a
// folder of the run's own.
#include <KxAgExports.h>
#include <KxAgTableSuperElevationManager.h>
#include <KxDbAlignment.h>
#include <KxRsSuperElevation.h>
#include <KxRsSuperElevationCurve.h>

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const wchar_t* const kBenchTable = L"Bench";

// Loads the module once and gives its manager a folder with the table.
bool PrepareModule() {
  static const bool ready = [] {
    if (!zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false)) return false;
    KxAgTableSuperElevationManager* tables = kxagTableSuperElevationManager();
    if (tables == nullptr) return false;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kx-superelevation-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    tables->setPath(CString((folder.wstring() + L"/").c_str()));
    tables->reload();
    return tables->save(tables->createTable(CString(kBenchTable))) == 1;
  }();
  return ready;
}

void BuildCurvyPlan(KxRsAlignmentPlan& plan, int curves) {
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(300, 0)));
  for (int i = 0; i < curves; ++i) {
    const ZcGePoint2d s = plan.endPoint();
    const double d = plan.endDirection();
    const double sense = i % 2 == 0 ? 1.0 : -1.0;
    const ZcGePoint2d c = s + ZcGeVector2d(-std::sin(d), std::cos(d)) * (sense * 400.0);
    ZcGePoint2d e = s;
    e.rotateBy(sense * 0.3, c);
    plan.append(new KxRsPlanEntityCurve(s, c, e, sense < 0 ? 1 : 0));
    const ZcGePoint2d t = plan.endPoint();
    const double out = plan.endDirection();
    plan.append(new KxRsPlanEntityTangent(t, t + ZcGeVector2d(std::cos(out), std::sin(out)) * 300.0));
  }
}

std::unique_ptr<KxDbAlignment> DesignedAlignment(int curves) {
  auto a = std::make_unique<KxDbAlignment>();
  BuildCurvyPlan(a->plan(), curves);
  KxRsSuperElevationCurve parameters(nullptr);
  parameters.setTableSuperElevationName(CString(kBenchTable));
  a->superElevation().calculate(&parameters);
  return a;
}

void BM_Calculate(benchmark::State& state) {
  if (!PrepareModule()) {
    state.SkipWithError("the alignments module cannot be loaded");
    return;
  }
  const int curves = static_cast<int>(state.range(0));
  KxDbAlignment a;
  BuildCurvyPlan(a.plan(), curves);
  KxRsSuperElevationCurve parameters(nullptr);
  parameters.setTableSuperElevationName(CString(kBenchTable));
  for (auto _ : state) {
    a.superElevation().calculate(&parameters);
    benchmark::DoNotOptimize(a.superElevation().count());
  }
  if (a.superElevation().count() != curves) state.SkipWithError("not every curve was designed");
  state.SetComplexityN(curves);
  state.SetItemsProcessed(state.iterations() * curves);
}
BENCHMARK(BM_Calculate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oAuto);

void BM_CriticalInterpolatedAt(benchmark::State& state) {
  if (!PrepareModule()) {
    state.SkipWithError("the alignments module cannot be loaded");
    return;
  }
  const int curves = static_cast<int>(state.range(0));
  const auto a = DesignedAlignment(curves);
  const double length = a->plan().length();
  std::mt19937 random(42);
  std::uniform_real_distribution<double> along(0.0, length);
  std::vector<double> stations(4096);
  for (double& s : stations) s = along(random);
  std::size_t i = 0;
  for (auto _ : state) {
    const KxRsSuperElevationCriticalStation at = a->superElevation().criticalInterpolatedAt(stations[i++ & 4095]);
    benchmark::DoNotOptimize(at.gradeLaneOutsideLeft());
  }
  state.SetComplexityN(curves);
}
BENCHMARK(BM_CriticalInterpolatedAt)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oAuto);

}  // namespace
