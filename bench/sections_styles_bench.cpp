// The group plot style's layout of 100 to 10,000 views (rows: linear;
// rows per kilometre: the station ordering the layout prescribes, n log n,
// about 3.5, 34 and 380 us) and the data band's distance offsets over
// 1,000, 10,000 and 100,000 projections of a view (an open-addressed set
// keeps them distinct, then a merge sort, weeding and merge: n log n, the
// offsets must come out in order, so the sort is the work; 10x the
// projections cost about 12x, then 11x, within the ratios of n log n, 1.33
// and 1.25).
#include <KxDbGroupPlotStyle.h>
#include <KxDbSectionView.h>
#include <KxDbSectionViewBandStyleSection.h>
#include <KxRsSectionViewProjectionSet.h>
#include <gi/RecordingDraw.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<kxsc::GroupLayoutCell> BenchCells(int n) {
  std::vector<kxsc::GroupLayoutCell> cells(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto& c = cells[static_cast<std::size_t>(i)];
    c.width = 40 + i % 7;
    c.height = 20 + i % 5;
    c.leftPart = 20 + i % 3;
    c.rightPart = c.width - c.leftPart;
    c.station = (i * 7919) % n * 20.0;  // shuffled
    c.kilometre = static_cast<int>(c.station / 1000.0);
  }
  return cells;
}

void BM_GroupLayout(benchmark::State& state, KxDbGroupPlotStyle::PlotRule rule) {
  KxDbGroupPlotStyle style;
  style.setPlotRule(rule);
  style.setInRowCount(10);
  const auto cells = BenchCells(static_cast<int>(state.range(0)));
  int rows = 0, columns = 0;
  std::vector<int> grid;
  for (auto _ : state) {
    auto work = cells;
    kxsc::layoutGroupCells(style, work, ZcGePoint2d(0, 0), rows, columns, grid);
    benchmark::DoNotOptimize(grid.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_GroupLayout, rows, KxDbGroupPlotStyle::kRows)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_CAPTURE(BM_GroupLayout, kilometres, KxDbGroupPlotStyle::kRowPerKilometre)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000);

void BM_DataBandDistances(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  KxDbSectionViewBandStyleSection style;
  style.setMajorOffsetUse(1);
  style.setSurface1UsePoint(0);
  style.setProjectionUse(1);
  style.displayDistance()->setVisible(1);
  style.displayMajorOffset()->setVisible(0);
  style.displayMinorOffset()->setVisible(0);
  KxDbSectionView view;
  view.setOffsetElevation(-n / 20.0, n / 20.0, 0.0, 20.0);
  for (int i = 0; i < n; ++i) view.projectionSet().append(new KxRsSectionViewProjection(-n / 20.0 + i * 0.1, 100.0));
  // The distance layout is empty: the band computes its cells and draws
  // nothing in them.
  kxp::RecordingDraw draw;
  for (auto _ : state) benchmark::DoNotOptimize(style.drawBand(&draw, 0.0, &view, nullptr, nullptr, 0.05, nullptr));
  state.SetComplexityN(n);
}
BENCHMARK(BM_DataBandDistances)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
