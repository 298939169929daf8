// Profile annotation: PVI labels of profiles with 100, 1,000 and 10,000
// PVIs every 20 m drawn into a draw that keeps their extents (linear in the
// labels), resolving the stations of station data rows tied to PVIs (linear
// in the rows), and building the elevation schedule's rows at a 10 m step
// along 1, 10 and 100 km of alignment (linear in the rows: each row finds
// the PVIs at its station by bisection over the profile's pieces).
#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxDbProfileView.h>
#include <KxDbTableDataProfileElevation.h>
#include <KxRsProfileGenerator.h>
#include <KxRsProfileStationData.h>
#include <KxRsProfileStationDataValue.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <benchmark/benchmark.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <gi/ExtentsDraw.h>
#include <rx/ModuleLoader.h>

#include <cmath>
#include <memory>

namespace {

ZcDbDatabase* LabelsBenchDrawing() {
  static ZcDbDatabase* db = [] {
    if (!zcrxLoadModule(L"KxProfileModel20.zrx", false, false)) return static_cast<ZcDbDatabase*>(nullptr);
    auto* d = new ZcDbDatabase(true);
    zcdbHostApplicationServices()->setWorkingDatabase(d);
    return d;
  }();
  return db;
}

// A PVI label (its number and elevation) at every PVI of a profile with
// PVIs every 20 m, drawn in a view that shows the whole profile.
void BM_LabelsPVI(benchmark::State& state) {
  ZcDbDatabase* db = LabelsBenchDrawing();
  if (db == nullptr) {
    state.SkipWithError("module not loaded");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  auto* style = new KxDbLabelStyle();
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(L"Номер"));
  text->anchorPoint().setValue(10);
  std::unique_ptr<KxStValue> number(kxstDefaultValue(KxSt::kValueInteger, L"Номер точки перелома", nullptr));
  std::unique_ptr<KxStValue> elevation(kxstDefaultValue(KxSt::kValueElevation, L"Отметка точки перелома", nullptr));
  text->contents().setValue(number->formatString() + CString(L" ") + elevation->formatString());
  text->height().setValue(2.0);
  style->layout().append(text);
  ZcDbObjectId styleId;
  db->addZcDbObject(styleId, style);
  style->close();
  auto* view = new KxDbProfileView();
  view->setStationElevation(0.0, 90.0, 20.0 * count, 110.0);
  ZcDbObjectId viewId;
  db->addZcDbObject(viewId, view);
  view->close();
  KxDbProfile profile;
  for (int i = 0; i < count; ++i) profile.pviAppend(20.0 * i, 100.0 + (i % 3));
  KxRsProfileGenerator generator;
  generator.setGeneratorType(KxRsProfileGenerator::kPVI);
  generator.setStyleId(styleId);
  KxDbProfileView* open = nullptr;
  zcdbOpenObject(open, viewId, ZcDb::kForRead);
  // The labels go into a draw that keeps only their extents.
  kxp::ExtentsDraw draw;
  for (auto _ : state) {
    draw.reset();
    generator.generateLabels(&draw, &profile, open);
    benchmark::DoNotOptimize(draw.extents());
  }
  open->close();
  state.counters["width"] = draw.extents().maxPoint().x - draw.extents().minPoint().x;
  state.SetComplexityN(count);
}
BENCHMARK(BM_LabelsPVI)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Rows tied to every PVI of a profile with as many PVIs, resolved as ranges.
void BM_StationDataResolvePVIBound(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  KxDbProfile profile;
  for (int i = 0; i < count; ++i) profile.pviAppend(20.0 * i, 100.0 + (i % 3));
  KxRsProfileStationData record;
  record.setIsValueRange(1);
  for (int i = 0; i < count; ++i) {
    KxRsProfileStationDataValue* value = record.newValue();
    value->setStartStationPVI(i);
    value->setEndStationPVI(i + 1 < count ? i + 1 : 2147483647 /* the last PVI */);
  }
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < record.count(); ++i) sum += record.at(i)->realMiddleStation(&profile);
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_StationDataResolvePVIBound)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

void BM_ElevationTableRows(benchmark::State& state) {
  ZcDbDatabase* db = LabelsBenchDrawing();
  if (db == nullptr) {
    state.SkipWithError("module not loaded");
    return;
  }
  const double length = static_cast<double>(state.range(0));
  auto* alignment = new KxDbAlignment();
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(length, 0, 0));
  alignment->plan() = KxRsAlignmentPlan(&line, alignment);
  ZcDbObjectId alignmentId;
  db->addZcDbObject(alignmentId, alignment);
  alignment->close();
  auto* red = new KxDbProfile();
  for (double s = 0.0; s <= length; s += 500.0) red->pviAppend(s, 100.0 + std::fmod(s, 1000.0) / 250.0);
  ZcDbObjectId redId;
  db->addZcDbObject(redId, red);
  red->close();
  KxDbTableDataProfileElevation table;
  table.setAlignmentId(alignmentId);
  table.setProfileRedId(redId);
  table.setUseMajorStation(0);
  table.setAdditionalStationStep(10.0);
  int rows = 0;
  for (auto _ : state) {
    table.startCreateTable(nullptr);
    rows = table.itemCount();
    table.finishCreateTable(nullptr);
  }
  state.counters["rows"] = rows;
  state.SetComplexityN(rows);
}
BENCHMARK(BM_ElevationTableRows)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
