// The profile's drawing in one view at 100, 1,000 and 10,000 PVIs into a
// recording draw: the line, the PVIs and their curves; should grow
// linearly with the PVI count. The "calls" counter is the number of
// drawing calls recorded, which the recording itself must store. One
// untimed drawing first: the recording's list of calls, once grown to the
// profile's size, is reused by the next recordings, so the timed drawings
// measure the drawing, not the first growth of that list.
#include "BenchDrawing.h"

#include <KxDbProfile.h>
#include <KxDbProfileStyle.h>
#include <KxDbProfileView.h>

#include <appearance/KxRsDisplayStyle.h>
#include <benchmark/benchmark.h>
#include <db/Database.h>
#include <gi/RecordingDraw.h>

namespace {

// The view lists the profile with the drawing's standard profile style, so
// the drawing is a current document that the loaded modules prepared.
ZcDbDatabase* DrawBenchDrawing() {
  static ZcDbDatabase* const db = kxbench::OpenBenchDocument(L"KxProfileModel20.zrx");
  return db;
}

void BM_ProfileWorldDraw(benchmark::State& state) {
  ZcDbDatabase* const drawing = DrawBenchDrawing();
  if (drawing == nullptr) {
    state.SkipWithError("the profiles module does not load");
    return;
  }
  ZcDbDatabase& db = *drawing;
  const int count = static_cast<int>(state.range(0));
  auto* style = new KxDbProfileStyle();
  style->displayStyle2dAt(KxDbProfileStyle::kSolidLine)->setVisible(1);
  style->displayStyle2dAt(KxDbProfileStyle::kPVI)->setVisible(1);
  ZcDbObjectId styleId, viewId, profileId;
  db.addZcDbObject(styleId, style);
  style->close();
  auto* view = new KxDbProfileView();
  view->setStationElevation(0.0, 90.0, 100.0 * count, 110.0);
  db.addZcDbObject(viewId, view);
  // A zigzag of +-2 % with 40 m parabolas at the inner PVIs.
  auto* profile = new KxDbProfile();
  for (int i = 0; i < count; ++i) profile->pviAppend(100.0 * i, i % 2 == 0 ? 100.0 : 102.0);
  for (int i = 1; i + 1 < count; ++i)
    profile->pviAt(i)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40.0, 0);
  profile->setStyleId(styleId);
  db.addZcDbObject(profileId, profile);
  profile->close();
  view->profileAppend(profileId);
  view->close();
  zcdbOpenObject(profile, profileId, ZcDb::kForRead);
  {
    kxp::RecordingDraw warmUp;
    profile->worldDraw(&warmUp);
  }
  for (auto _ : state) {
    kxp::RecordingDraw rec;
    profile->worldDraw(&rec);
    benchmark::DoNotOptimize(rec.calls().size());
    state.counters["calls"] = static_cast<double>(rec.calls().size());
  }
  profile->close();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileWorldDraw)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
