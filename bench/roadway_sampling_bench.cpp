// Station sampling of corridor intervals along alignments of 10, 100 and
// 1,000 plan elements (20 m tangents and curves in turn, steps of 5 m):
// over the whole alignment, and over a 100 m window in the middle. The
// interval walks the plan's elements from the first until one starts past
// its end, and finds each element's start and end station by projecting the
// element's end points on the plan, through the plan's box tree (a few
// elements a projection, logarithmic in the elements): the whole alignment
// grows as n log n (17 us, 0.22 ms, 2.7 ms; steps 1.28 and 1.22), the
// window, 31 stations at every size, with the elements walked before it
// (15 us, 0.12 ms, 1.3 ms).
#include "AlignmentBenchPlan.h"
#include "BenchDrawing.h"

#include <KxDbAlignment.h>
#include <KxDbCorridorData.h>

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

void SamplingBench(benchmark::State& state, bool window) {
  const int n = static_cast<int>(state.range(0));
  if (!zcrxLoadModule(L"KxRoadwayModel20.zrx", false, false)) {
    state.SkipWithError("the corridors module does not load");
    return;
  }
  auto db = std::make_unique<ZcDbDatabase>(true);
  zcdbHostApplicationServices()->setWorkingDatabase(db.get());
  auto* alignment = new KxDbAlignment;
  KxRsAlignmentPlan& plan = alignment->plan();
  kxbench::AppendZigzagPlan(plan, n, 0.01);
  const double length = plan.length();
  const ZcDbObjectId alignmentId = kxbench::AppendToModelSpace(db.get(), alignment);
  auto* data = new KxDbCorridorData(alignmentId, 0);
  KxRsCorridorInterval* interval = data->appendInterval();
  if (window) {
    interval->setStationStart(0.5 * length - 50.0);
    interval->setStationEnd(0.5 * length + 50.0);
  }
  KxRsCorridorIntervalSampleData& sampling = interval->intervalSampleData();
  sampling.setTangentStep(5.0);
  sampling.setCurveStep(5.0);
  const ZcDbObjectId dataId = kxbench::AppendToModelSpace(db.get(), data);
  KxDbCorridorData* open = nullptr;
  zcdbOpenObject(open, dataId, ZcDb::kForRead);
  std::size_t stations = 0;
  for (auto _ : state) {
    ZcArray<double> list;
    open->intervalAt(0)->getStationsForImaginaryRedSectionsByAligPlan(list);
    stations = static_cast<std::size_t>(list.length());
    benchmark::DoNotOptimize(list.asArrayPtr());
  }
  open->close();
  state.counters["stations"] = static_cast<double>(stations);
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

}  // namespace

static void BM_SamplingWholeAlignment(benchmark::State& state) { SamplingBench(state, false); }
static void BM_SamplingWindow100m(benchmark::State& state) { SamplingBench(state, true); }
BENCHMARK(BM_SamplingWholeAlignment)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_SamplingWindow100m)->Arg(10)->Arg(100)->Arg(1000);
