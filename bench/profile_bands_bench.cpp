// Profile view bands: the profile-data band over 1, 10 and 100 km of view
// (two profiles with PVIs every 200 m, station data every 50 m; the marks
// are sorted, n log n, but each elevation is found by bisection over the
// profile's pieces, and the runs grow about linearly: about 1.2, 12 and
// 120 ms) and the vertical-geometry band of profiles with 100, 1,000 and
// 10,000 PVIs (linear), both drawn into a draw that keeps their extents.
#include <KxDbProfile.h>
#include <KxDbProfileView.h>
#include <KxDbProfileViewBandStyleProfile.h>
#include <KxDbProfileViewBandStyleVG.h>
#include <KxRsProfilePVI.h>
#include <KxRsProfileStationData.h>
#include <KxRsProfileStationDataValue.h>

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsStyleSelector.h>
#include <benchmark/benchmark.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <gi/ExtentsDraw.h>
#include <rx/ModuleLoader.h>

namespace {

ZcDbDatabase* BandsBenchDrawing() {
  static ZcDbDatabase* db = [] {
    if (!zcrxLoadModule(L"KxProfileModel20.zrx", false, false)) return static_cast<ZcDbDatabase*>(nullptr);
    auto* d = new ZcDbDatabase(true);
    zcdbHostApplicationServices()->setWorkingDatabase(d);
    return d;
  }();
  return db;
}

void BM_ProfileDataBand(benchmark::State& state) {
  if (BandsBenchDrawing() == nullptr) {
    state.SkipWithError("module not loaded");
    return;
  }
  const double length = 1000.0 * static_cast<double>(state.range(0));
  KxDbProfileView view;
  view.setStationElevation(0.0, 90.0, length, 120.0);
  KxDbProfile design, ground;
  for (double s = 0.0; s <= length; s += 200.0) {
    design.pviAppend(s, 100.0 + (static_cast<int>(s / 200.0) % 3));
    ground.pviAppend(s, 101.0 - (static_cast<int>(s / 200.0) % 2));
  }
  auto* data = new KxRsProfileStationData();
  data->setName(L"Данные");
  for (double s = 25.0; s < length; s += 50.0) data->newValue()->setStation(s);
  design.stationDataSet().append(data);
  ZcArray<CString> names;
  names.append(CString(L"Данные"));
  KxDbProfileViewBandStyleProfile style;
  style.createDefault();
  for (int i : {10, 11, 12, 13, 14, 19, 20}) style.displayStyle2dAt(i)->setVisible(1);
  KxRsStyleSelector selector(nullptr);
  kxp::ExtentsDraw draw;
  for (auto _ : state) {
    draw.reset();
    style.drawBandFull(&draw, 0.0, &view, &design, &ground, 0.0, length, 0.0, &selector, &names);
    benchmark::DoNotOptimize(draw.extents());
  }
  state.SetComplexityN(static_cast<int>(length / 50.0));
}
BENCHMARK(BM_ProfileDataBand)->Arg(1)->Arg(10)->Arg(100)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

void BM_VerticalGeometryBand(benchmark::State& state) {
  if (BandsBenchDrawing() == nullptr) {
    state.SkipWithError("module not loaded");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  KxDbProfileView view;
  view.setStationElevation(0.0, 90.0, 200.0 * (count - 1), 120.0);
  KxDbProfile profile;
  for (int i = 0; i < count; ++i) profile.pviAppend(200.0 * i, 100.0 + 2.0 * (i % 2));
  for (int i = 1; i + 1 < count; ++i) profile.pviAt(i)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 60.0, 0);
  KxDbProfileViewBandStyleVG style;
  style.createDefault();
  kxp::ExtentsDraw draw;
  for (auto _ : state) {
    draw.reset();
    style.drawBandFull(&draw, 0.0, &view, &profile, 0.0, 200.0 * (count - 1), nullptr);
    benchmark::DoNotOptimize(draw.extents());
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_VerticalGeometryBand)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
