// Profile queries at 100, 1,000 and 10,000 PVIs: the elevation at a station
// (the PVIs asked in order up to the first that covers it: grows with the
// PVI count), the line as points over a fixed range (the PVIs walked in
// order up to the range's end) and the area between two stations (every PVI
// adds the part of its piece in the range): both grow with the profile.
#include <KxDbProfile.h>
#include <KxDbProfileView.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <benchmark/benchmark.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <memory>

namespace {

// PVIs every 100 m on a zigzag of +-2 %, parabolas of 40 m at the inner ones.
std::unique_ptr<KxDbProfile> QueryZigzag(int count) {
  auto profile = std::make_unique<KxDbProfile>();
  for (int i = 0; i < count; ++i) profile->pviAppend(100.0 * i, i % 2 == 0 ? 100.0 : 102.0);
  for (int i = 1; i + 1 < count; ++i)
    profile->pviAt(i)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40.0, 0);
  return profile;
}

void BM_ProfileElevationAt(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto profile = QueryZigzag(count);
  const double length = 100.0 * (count - 1);
  double station = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(profile->elevationAt(station));
    station += 37.3;
    if (station > length) station -= length;
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileElevationAt)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// A 1 km range in the middle of the profile.
void BM_ProfileGetPolyline(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto profile = QueryZigzag(count);
  const double from = 100.0 * (count / 2), to = from + 1000.0;
  ZcGePoint2dArray points;
  for (auto _ : state) {
    profile->getPolyline(from, to, nullptr, points);
    benchmark::DoNotOptimize(points.length());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileGetPolyline)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

// Fill and cut go interval by interval between the crossings, each interval
// measuring the area of both profiles.
void BM_ProfileAreaOverRange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto profile = QueryZigzag(count);
  const double from = 100.0 * (count / 2), to = from + 1000.0;
  for (auto _ : state) benchmark::DoNotOptimize(profile->areaAt(from, to, -90.0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileAreaOverRange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

// Fill and cut between a zigzag and a straight line that crosses it at
// every PVI, both in one view (each interval measures both whole profiles).
// The view lists each profile with the drawing's standard profile style, so
// the drawing is a current document that the loaded modules prepared.
ZcDbDatabase* QueryBenchDrawing() {
  static ZcDbDatabase* db = [] {
    if (!zcrxLoadModule(L"KxProfileModel20.zrx", false, false)) return static_cast<ZcDbDatabase*>(nullptr);
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
    kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
    return doc->database();
  }();
  return db;
}

void BM_ProfileVolumeArea(benchmark::State& state) {
  ZcDbDatabase* const drawing = QueryBenchDrawing();
  if (drawing == nullptr) {
    state.SkipWithError("the profiles module does not load");
    return;
  }
  ZcDbDatabase& db = *drawing;
  const int count = static_cast<int>(state.range(0));
  auto* view = new KxDbProfileView();
  ZcDbObjectId viewId, aId, bId;
  db.addZcDbObject(viewId, view);
  KxDbProfile* a = QueryZigzag(count).release();
  auto* b = new KxDbProfile();
  b->pviAppend(0.0, 101.0);
  b->pviAppend(100.0 * (count - 1), 101.0);
  db.addZcDbObject(aId, a);
  db.addZcDbObject(bId, b);
  a->close();
  b->close();
  view->profileAppend(aId);
  view->profileAppend(bId);
  view->close();
  zcdbOpenObject(a, aId, ZcDb::kForRead);
  zcdbOpenObject(b, bId, ZcDb::kForRead);
  double fill = 0.0, cut = 0.0;
  for (auto _ : state) benchmark::DoNotOptimize(a->getVolumeArea(nullptr, b, nullptr, fill, cut));
  a->close();
  b->close();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileVolumeArea)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
