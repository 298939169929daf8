// Fault-aware mapping of a profile view, station and elevation to the
// drawing and back, in a view of 0..10,000 m broken by 0, 10, 100 and 1,000
// faults (the part is found by bisection after a linear check of the
// entries' order); and the view style's drawing of views
// 1, 10 and 100 km long with a vertical grid line every 10 m (linear in
// the lines).
#include <KxDbProfileView.h>
#include <KxDbProfileViewStyle.h>

#include <appearance/KxRsDisplayStyle.h>
#include <gi/ExtentsDraw.h>

#include <benchmark/benchmark.h>
#include <numerics/KxMtNoValue.h>

namespace {

void PvbFaultedView(KxDbProfileView& view, int faults) {
  view.setStationElevation(0.0, 0.0, 10000.0, 50.0);
  for (int i = 1; i <= faults; ++i)
    view.faultNew(10000.0 * i / (faults + 1), 10.0 * (i % 5), ZcDbObjectId::kNull, ZcDbObjectId::kNull);
  view.setUseFaults(faults > 0 ? 1 : 0);
}

void BM_ProfileViewMapping(benchmark::State& state) {
  KxDbProfileView view;
  PvbFaultedView(view, static_cast<int>(state.range(0)));
  double station = 0.0;
  for (auto _ : state) {
    station = station >= 9999.0 ? 0.5 : station + 37.3;
    const ZcGePoint3d p = view.transToAcad(station, 20.0, 1);
    benchmark::DoNotOptimize(view.transToStEl(p, 1));
  }
  state.SetComplexityN(state.range(0) + 1);
}
BENCHMARK(BM_ProfileViewMapping)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_ProfileViewDrawGrid(benchmark::State& state) {
  KxDbProfileView view;
  view.setStationElevation(0.0, 0.0, 1000.0 * static_cast<double>(state.range(0)), 50.0);
  KxDbProfileViewStyle style;
  // The top axis's line and a major grid line every 10 m, nothing else.
  for (int i = 0; i < 38; ++i) style.displayStyle2dAt(i)->setVisible(i == 18 || i == 24);
  style.axeTop().majorStep = 10.0;
  int lines = 0;
  // The line ends are kept from draw to draw, as the view keeps them.
  ZcArray<ZcGePoint2d> starts, ends;
  for (auto _ : state) {
    kxp::ExtentsDraw draw;  // tessellates every line, keeps only the extents
    int marker = 1;
    starts.setLogicalLength(0);
    ends.setLogicalLength(0);
    style.drawView(&draw, &view, marker, starts, ends, nullptr);
    lines = marker - 1;
    benchmark::DoNotOptimize(marker);
  }
  state.counters["lines"] = lines;
  state.SetComplexityN(state.range(0) * 100);
}
BENCHMARK(BM_ProfileViewDrawGrid)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
