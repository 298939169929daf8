// Profile queries at 100, 1,000 and 10,000 PVIs. The profile keeps where
// each PVI's piece starts and ends and finds the PVIs a station or a range
// reaches by bisection, so the elevation at a station (about 0.3 us), the
// line as points over a fixed 1 km range (about 10 us) and the area between
// two stations of it (about 5 us) cost about the same at every size; fill
// and cut against a line crossing the profile at every PVI is linear in the
// PVIs (about 4, 40 and 400 ms).
#include "BenchDrawing.h"

#include <KxDbProfile.h>
#include <KxDbProfileView.h>

#include <benchmark/benchmark.h>
#include <db/Database.h>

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
// The station moves along the profile between calls: the search list is
// taken once and kept, the profile being unchanged.
BENCHMARK(BM_ProfileElevationAt)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::o1);

// A 1 km range in the middle of the profile: its ten pieces are found by
// bisection, so the cost does not grow with the profile.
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
BENCHMARK(BM_ProfileGetPolyline)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

// The area over the same 1 km: only the pieces reaching into it are asked,
// so the cost does not grow with the profile.
void BM_ProfileAreaOverRange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto profile = QueryZigzag(count);
  const double from = 100.0 * (count / 2), to = from + 1000.0;
  for (auto _ : state) benchmark::DoNotOptimize(profile->areaAt(from, to, -90.0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileAreaOverRange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

// The view lists each profile with the drawing's standard profile style, so
// the drawing is a current document that the loaded modules prepared.
ZcDbDatabase* QueryBenchDrawing() {
  static ZcDbDatabase* const db = kxbench::OpenBenchDocument(L"KxProfileModel20.zrx");
  return db;
}

// Fill and cut between a zigzag and a straight line that crosses it at
// every PVI, both in one view: an interval between crossings per PVI, each
// measuring the area of both profiles over the pieces it reaches; linear in
// the PVIs.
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
BENCHMARK(BM_ProfileVolumeArea)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
