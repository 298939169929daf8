// The coded corridor: worldDraw into a recording draw (and into a draw that
// only gathers extents) and getGeomExtents of one region of 1,000, 10,000
// and 100,000 string points (linear in the points: the recording draw's
// steps are 1.0 and 1.15, the same work per point at each size, the last step
// the recording outgrowing the caches; 0.26, 2.6 and 30 ms here; the extents
// draw's 1.03 and 1.07). The region holds six strings along a straight
// plan (the road axis, lane edges, shoulders and embankment toes on both
// sides, a point
// every metre) with the surface strips between neighbouring strings: faces
// and borders everywhere, slope strokes every 1.5 m on the two embankments.
// The recording draw keeps every call with its points as passed and in world
// coordinates (about 10 MB a run at 100,000 points). It takes the lists a
// finished recording leaves, so a drawing recorded again touches no fresh
// memory; were they freed, the allocator would hand most of them back to the
// system and each run would fault them in again (500 page faults a run at
// 10,000 points and 5,000 at 100,000, 2.5 times the time of a run that
// reuses them; exponent up to 1.7 from 10,000 to 100,000, against 1.0 now).
// Each draw benchmark shows its page faults per run; a warm-up runs the
// first recording of a size, whose memory is fresh, before the timed runs.
#include <KxDbCorridor.h>
#include <KxDbCorridorStylePolyline.h>
#include <KxDbCorridorStyleSurface.h>

#include "BenchDrawing.h"
#include "BenchSaveMemory.h"

#include <appearance/KxRsPlanEntityTangent.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/UndoController.h>
#include <ge/Polyline3d.h>
#include <gi/ExtentsDraw.h>
#include <gi/RecordingDraw.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct CorridorBenchDrawing {
  std::unique_ptr<ZcDbDatabase> db;
  ZcDbObjectId line, surface, slope;
};

// A new drawing holding the three corridor styles the regions use.
CorridorBenchDrawing MakeCorridorBenchDrawing() {
  CorridorBenchDrawing d;
  zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false);
  d.db = std::make_unique<ZcDbDatabase>(true);
  zcdbHostApplicationServices()->setWorkingDatabase(d.db.get());
  auto add = [&](ZcDbObject* style) {
    ZcDbObjectId id;
    d.db->addZcDbObject(id, style);
    style->close();
    return id;
  };
  d.line = add(new KxDbCorridorStylePolyline());
  d.surface = add(new KxDbCorridorStyleSurface());
  auto* slope = new KxDbCorridorStyleSurface();
  slope->display2dSlope()->setVisible(1);
  d.slope = add(slope);
  return d;
}

CorridorBenchDrawing& BenchDrawing() {
  static CorridorBenchDrawing drawing = MakeCorridorBenchDrawing();
  return drawing;
}

// Offsets and elevations of the six strings across the road.
const double kBenchOffsets[] = {-9.0, -4.5, -3.5, 3.5, 4.5, 9.0};
const double kBenchHeights[] = {97.0, 99.9, 100.0, 100.0, 99.9, 97.0};

// A region of six strings of `perString` points each, from station x0.
KxRsCorridorRegion* BenchRegion(int perString, double x0 = 0.0, const CorridorBenchDrawing& d = BenchDrawing()) {
  auto* region = new KxRsCorridorRegion();
  region->styleSet().polylineCodeNoCodes()->setObjectStyleId(d.line);
  region->styleSet().surfaceCodeNoCodes()->setObjectStyleId(d.surface);
  region->styleSet().surfaceAppend(CString(L"Откос"))->setObjectStyleId(d.slope);
  region->alignPlan().append(new KxRsPlanEntityTangent(ZcGePoint2d(x0, 0), ZcGePoint2d(x0 + perString - 1, 0)));
  ZcGePoint3dArray rows[6];
  for (int k = 0; k < 6; ++k) {
    for (int i = 0; i < perString; ++i) rows[k].append(ZcGePoint3d(x0 + i, kBenchOffsets[k], kBenchHeights[k]));
    auto* s = new KxRsCorridorPolyline();
    s->setPolyline(rows[k]);
    ZcGePolyline3d segment(rows[k]);
    ZcArray<ZcGePolyline3d*> segments;
    segments.append(&segment);
    s->setSegments(segments);
    region->polylineAppend(s);
  }
  for (int k = 0; k + 1 < 6; ++k) {
    auto* strip = new KxRsCorridorSurface();
    strip->setName(CString(k == 0 || k == 4 ? L"Откос" : L"Полоса"));
    ZcArray<ZcGePoint3d> vertices;
    ZcArray<int> a, b, c;
    for (int i = 0; i < perString; ++i) {
      vertices.append(rows[k][i]);
      vertices.append(rows[k + 1][i]);
      if (i + 1 < perString) {
        a.append(2 * i), b.append(2 * i + 2), c.append(2 * i + 1);
        a.append(2 * i + 1), b.append(2 * i + 2), c.append(2 * i + 3);
      }
    }
    strip->setCoordinate(vertices);
    strip->setFaceIndex(a, b, c);
    strip->setStartBoundary(ZcGePolyline3d(rows[k]));
    strip->setEndBoundary(ZcGePolyline3d(rows[k + 1]));
    region->surfaceAppend(strip);
  }
  return region;
}

std::unique_ptr<KxDbCorridor> BenchCorridor(int points) {
  auto corridor = std::make_unique<KxDbCorridor>();
  corridor->append(BenchRegion(points / 6));
  return corridor;
}

// Pages touched for the first time per run (minor page faults): each costs
// far more here than the work of the points written to it.
class CorridorBenchFaults {
public:
  CorridorBenchFaults() { getrusage(RUSAGE_SELF, &mBefore); }
  void report(benchmark::State& state) const {
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["faults"] = benchmark::Counter(static_cast<double>(after.ru_minflt - mBefore.ru_minflt),
                                                  benchmark::Counter::kAvgIterations);
  }

private:
  rusage mBefore{};
};

void BM_CorridorWorldDraw(benchmark::State& state) {
  std::unique_ptr<KxDbCorridor> corridor = BenchCorridor(static_cast<int>(state.range(0)));
  std::size_t calls = 0;
  const CorridorBenchFaults faults;
  for (auto _ : state) {
    kxp::RecordingDraw rec;
    corridor->worldDraw(&rec);
    calls = rec.calls().size();
    benchmark::DoNotOptimize(calls);
  }
  faults.report(state);
  state.counters["calls"] = static_cast<double>(calls);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CorridorWorldDraw)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.2)
    ->Complexity();

// The same drawing into a draw that only gathers the extents of what is
// drawn: the corridor's own work without the recorder's bookkeeping of every
// call.
void BM_CorridorWorldDrawExtents(benchmark::State& state) {
  std::unique_ptr<KxDbCorridor> corridor = BenchCorridor(static_cast<int>(state.range(0)));
  const CorridorBenchFaults faults;
  for (auto _ : state) {
    kxp::ExtentsDraw draw;
    corridor->worldDraw(&draw);
    benchmark::DoNotOptimize(&draw);
  }
  faults.report(state);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CorridorWorldDrawExtents)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.2)
    ->Complexity();

void BM_CorridorExtents(benchmark::State& state) {
  std::unique_ptr<KxDbCorridor> corridor = BenchCorridor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZcDbExtents box;
    benchmark::DoNotOptimize(corridor->getGeomExtents(box));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CorridorExtents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

// Edits as commands make them, on a corridor in the model space of the
// drawing with undo recorded: one undo group and one open for write per
// edit. A corridor built region by region (60 string points each), and one
// string of a corridor of n regions given new points. The corridor keeps no
// undo record by part: every open for write files the whole corridor, so an
// edit costs what the corridor costs, not what its region or string costs.
// Editing one string takes time linear in the regions (4.7 ms at 100
// regions, 40 ms at 800); building region by region, the sum of those, grows
// with the square of the regions (3 ms at 10, 0.44 s at 100, 28 s at 800 and
// 40 s at 1,000: steps 14 and 9). The "whole" runs, which mark the corridor
// changed as a whole at each open, cost the same.
template <class Edit>
void CorridorBenchCommand(ZcDbDatabase* db, ZcDbObjectId id, Edit edit) {
  kxp::UndoController& undo = db->undoController();
  undo.startUndoGroup();
  KxDbCorridor* corridor = nullptr;
  if (zcdbOpenObject(corridor, id, ZcDb::kForWrite) == Zcad::eOk) {
    edit(corridor);
    corridor->close();
  }
  undo.endUndoGroup();
  // Emptied now and then, as a save would, so that a long run's groups do
  // not pile up.
  if (undo.numGroups() >= 256) undo.clear();
}

constexpr int kBenchRegionPoints = 10;

void CorridorBenchBuild(benchmark::State& state, bool whole) {
  const int n = static_cast<int>(state.range(0));
  ZcDbDatabase* db = BenchDrawing().db.get();
  for (auto _ : state) {
    state.PauseTiming();
    const ZcDbObjectId id = kxbench::AppendToModelSpace(db, new KxDbCorridor());
    state.ResumeTiming();
    for (int r = 0; r < n; ++r)
      CorridorBenchCommand(db, id, [r, whole](KxDbCorridor* corridor) {
        if (whole) corridor->assertWriteEnabled();
        corridor->append(BenchRegion(kBenchRegionPoints, r * kBenchRegionPoints));
      });
    state.PauseTiming();
    db->undoController().clear();
    KxDbCorridor* corridor = nullptr;
    if (zcdbOpenObject(corridor, id, ZcDb::kForWrite) == Zcad::eOk) {
      if (corridor->count() != n) state.SkipWithError("the corridor did not take every region");
      corridor->erase();
      corridor->close();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

void BM_CorridorBuildByCommands(benchmark::State& state) { CorridorBenchBuild(state, false); }
BENCHMARK(BM_CorridorBuildByCommands)->Arg(10)->Arg(100)->Arg(800)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CorridorBuildWholeUndo(benchmark::State& state) { CorridorBenchBuild(state, true); }
// (One run a size: 100 and 200 show its growth.)
BENCHMARK(BM_CorridorBuildWholeUndo)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

void CorridorBenchStringEdits(benchmark::State& state, bool whole) {
  const int n = static_cast<int>(state.range(0));
  ZcDbDatabase* db = BenchDrawing().db.get();
  auto* built = new KxDbCorridor();
  for (int r = 0; r < n; ++r) built->append(BenchRegion(kBenchRegionPoints, r * kBenchRegionPoints));
  const ZcDbObjectId id = kxbench::AppendToModelSpace(db, built);
  const int mid = n / 2;
  double lift = 0.5;
  for (auto _ : state) {
    CorridorBenchCommand(db, id, [&](KxDbCorridor* corridor) {
      if (whole) corridor->assertWriteEnabled();
      KxRsCorridorPolyline* axis = corridor->at(mid)->polylineAt(2);
      ZcArray<ZcGePoint3d> points;
      axis->getPolyline(points);
      for (int i = 0; i < points.length(); ++i) points[i].z += lift;
      axis->setPolyline(points);
    });
    lift = -lift;
  }
  db->undoController().clear();
  KxDbCorridor* corridor = nullptr;
  if (zcdbOpenObject(corridor, id, ZcDb::kForWrite) == Zcad::eOk) {
    corridor->erase();
    corridor->close();
  }
  state.SetComplexityN(n);
}

void BM_CorridorStringEditByCommand(benchmark::State& state) { CorridorBenchStringEdits(state, false); }
BENCHMARK(BM_CorridorStringEditByCommand)->Arg(100)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_CorridorStringEditWholeUndo(benchmark::State& state) { CorridorBenchStringEdits(state, true); }
BENCHMARK(BM_CorridorStringEditWholeUndo)->Arg(100)->Arg(800)->Unit(benchmark::kMicrosecond);

// Saving a corridor of n regions of 60 string points each (480,000 points at
// 8,000 regions), one object of the drawing, by the save paths a user takes:
// ZcDbDatabase::saveAs to a native drawing file and ZcDbDatabase::dxfOut to
// DXF, one save per size (each takes seconds at 8,000 regions). "object MB"
// is the heap the corridor holds (the bytes in use by the allocator,
// mallinfo2, after building it less before). The memory and processor time
// of the save are measured as BenchSaveMemory.h tells ("save MB", "peak MB",
// "CPU s"); "save/object" is the ratio of the save's memory to the object's,
// "peak/object" that of the whole process's peak to the object's, and
// "file MB" the size written.
std::size_t CorridorBenchHeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void CorridorBenchSave(benchmark::State& state, bool dxf) {
  const int n = static_cast<int>(state.range(0));
  malloc_trim(0);
  const std::size_t base = CorridorBenchHeapBytes();
  CorridorBenchDrawing d = MakeCorridorBenchDrawing();
  auto* corridor = new KxDbCorridor();
  for (int r = 0; r < n; ++r) corridor->append(BenchRegion(kBenchRegionPoints, r * kBenchRegionPoints, d));
  kxbench::AppendToModelSpace(d.db.get(), corridor);
  const std::size_t built = CorridorBenchHeapBytes();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("kx-corridor-save-" + std::to_string(getpid()) + (dxf ? ".dxf" : ".kxd"));
  kxbench::SaveMeasure measure;
  for (auto _ : state) {
    state.PauseTiming();
    measure.start();
    state.ResumeTiming();
    const Zcad::ErrorStatus es = dxf ? d.db->dxfOut(file.wstring().c_str()) : d.db->saveAs(file.wstring().c_str());
    state.PauseTiming();
    measure.stop();
    if (es != Zcad::eOk) state.SkipWithError("the save failed");
    state.ResumeTiming();
  }
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(file, ec);
  // KX_CORRIDOR_SAVE_KEEP names a folder that keeps the files (to compare
  // the bytes of two builds).
  if (const char* keep = std::getenv("KX_CORRIDOR_SAVE_KEEP"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / ("corridor-" + std::to_string(n) +
                                                                     file.extension().string()),
                               std::filesystem::copy_options::overwrite_existing, ec);
  std::filesystem::remove(file, ec);
  zcdbHostApplicationServices()->setWorkingDatabase(BenchDrawing().db.get());
  const double object = built > base ? static_cast<double>(built - base) / (1024.0 * 1024.0) : 0.0;
  state.counters["object MB"] = object;
  measure.report(state);
  if (object > 0) {
    state.counters["save/object"] = measure.saveMb() / object;
    state.counters["peak/object"] = measure.peakMb() / object;
  }
  state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
  state.SetComplexityN(n);
}

void BM_CorridorSaveNative(benchmark::State& state) { CorridorBenchSave(state, false); }
BENCHMARK(BM_CorridorSaveNative)->Arg(1000)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CorridorSaveDxf(benchmark::State& state) { CorridorBenchSave(state, true); }
BENCHMARK(BM_CorridorSaveDxf)->Arg(1000)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
