// The borehole log: drawing a log of 10, 100 and 1,000 element intervals
// (element, consistency, probe, groundwater and sounding columns) with a
// graph of 100, 1,000 and 10,000 readings, and a nearest snap on one of its
// segments afterwards. The drawing goes through a tessellating draw into a
// sink that counts its primitives, as a renderer takes them (linear in
// intervals and readings); the snap reads the kept segment of its marker.
#include "BenchDrawing.h"

#include <KxDbGeologyBorehole.h>
#include <KxDbGeologyBoreholeView.h>
#include <KxDbGeologyBoreholeViewColumnStyleConsistency.h>
#include <KxDbGeologyBoreholeViewColumnStyleElement.h>
#include <KxDbGeologyBoreholeViewColumnStyleGraph.h>
#include <KxDbGeologyBoreholeViewColumnStyleProbe.h>
#include <KxDbGeologyBoreholeViewStyle.h>
#include <KxDbGeologyClassGround.h>
#include <KxDbGeologyElement.h>
#include <KxDbGeologySite.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <gi/TessellatingDraw.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Counts what a draw hands on, as a renderer would take it.
class GeologyLogCountingSink : public kxp::PrimitiveSink {
public:
  // A primitive counts as one whatever its size: a chain of 1,000 points adds as much as a single
  // text.
  void chain(const std::vector<ZcGePoint3d>&, bool, const kxp::TraitsState&) override { ++count; }
  void ring(const std::vector<ZcGePoint3d>&, const kxp::TraitsState&) override { ++count; }
  void text(const kxp::PlacedText&, const kxp::TraitsState&) override { ++count; }
  void infiniteLine(const ZcGePoint3d&, const ZcGeVector3d&, bool, const kxp::TraitsState&) override { ++count; }
  // Never reset, so it sums over every iteration of a run; the draw benchmark divides it by the
  // iterations.
  long count = 0;
};

// Builds the drawing that both benchmarks measure: one borehole and a log view of it with five
// columns. Everything is made in the constructor, outside the timed loops, and the benchmarks
// reopen the view through its id in log.
struct GeologyLogBench {
  // Stays null when the document could not be opened; the constructor then stops, and callers must
  // test it before they use log.
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId log;

  ZcDbObjectId Add(ZcDbObject* object) { return kxbench::AddObject(db, object); }
  ZcDbObjectId Append(ZcDbEntity* entity) { return kxbench::AppendToModelSpace(db, entity); }

  explicit GeologyLogBench(int intervals) {
    db = kxbench::OpenBenchDocument(L"KxSubsoilModel20.zrx");
    if (db == nullptr) return;
    const ZcDbObjectId site = Add(new KxDbGeologySite());
    auto* ground = new KxDbGeologyClassGround();
    ground->setHatchMainName(CString(L"ANSI31"));
    ground->setHatchIncludeName(CString(L"ANSI37"));
    const ZcDbObjectId groundId = Add(ground);
    ZcDbObjectId elements[4];
    for (int e = 0; e < 4; ++e) {
      auto* element = new KxDbGeologyElement();
      element->setGeologySiteId(site);
      element->setGroundMain(groundId);
      // Elements 0 and 2 carry a second ground, so half of the elements have an include hatch as
      // well as the main one.
      if (e % 2 == 0) element->setGroundInclude(groundId);
      // The cast takes the values -1, 0, 1 and 2, one for each element.
      element->setConsistency(static_cast<KxGo::ConsistencyType>(e - 1));
      elements[e] = Append(element);
    }
    auto* borehole = new KxDbGeologyBorehole();
    borehole->setGeologySiteId(site);
    borehole->setPosition(ZcGePoint3d(0, 0, 100));
    // Neighbours share an element in pairs (0, 0, 1, 1, 2, 2, 3, 3, then 0 again), while the
    // second argument cycles through 0.5, 0.75 and 1.0.
    for (int i = 0; i < intervals; ++i) borehole->elementAppend(elements[(i / 2) % 4], 0.5 + 0.25 * (i % 3));
    // Read only after the intervals are appended, since probes, aquifers and readings are all
    // spread over this depth.
    const double depth = borehole->depth();
    // One probe in the middle of each of n equal slices of the depth: with 10 intervals at 0.05,
    // 0.15 and so on to 0.95 of it.
    for (int i = 0; i < intervals; ++i) borehole->probeAppend(depth * (i + 0.5) / intervals, i % 3);
    // Three aquifers without an element of their own, at a quarter, half and three quarters of the
    // depth.
    for (int i = 0; i < 3; ++i) borehole->aquiferAppend(ZcDbObjectId::kNull, depth * (i + 1) / 4);
    const int readings = intervals * 10;
    // The product with depth comes first, so the division is in floating point. The depths start
    // at 0 and end one step short of the bottom; the two values swing within 0 to 2 and 1 to 9.
    for (int i = 0; i < readings; ++i)
      borehole->addResistancelData(depth * i / readings, 1.0 + std::sin(i * 0.01), 5.0 + 4.0 * std::cos(i * 0.003));
    const ZcDbObjectId boreholeId = Append(borehole);

    auto* view = new KxDbGeologyBoreholeView();
    view->setBoreholeId(boreholeId);
    view->setPosition(ZcGePoint3d(1000, 0, 0));
    view->setStyleId(Add(new KxDbGeologyBoreholeViewStyle()));
    // The order here is the order in which the columns are appended to the view.
    const std::pair<KxRsGeologyBoreholeViewColumn::ColumnType, KxDbGeologyBoreholeViewColumnStyle*> kinds[] = {
        {KxRsGeologyBoreholeViewColumn::kElement, new KxDbGeologyBoreholeViewColumnStyleElement()},
        {KxRsGeologyBoreholeViewColumn::kConsistency, new KxDbGeologyBoreholeViewColumnStyleConsistency()},
        {KxRsGeologyBoreholeViewColumn::kProbe, new KxDbGeologyBoreholeViewColumnStyleProbe()},
        {KxRsGeologyBoreholeViewColumn::kAquifer, new KxDbGeologyBoreholeViewColumnStyleAquifer()},
        {KxRsGeologyBoreholeViewColumn::kGraph, new KxDbGeologyBoreholeViewColumnStyleGraph()}};
    for (const auto& [kind, style] : kinds) {
      // The defaults are set while the style is still held by pointer; after Add only its id is
      // used.
      style->createDefault();
      auto* column = new KxRsGeologyBoreholeViewColumn(kind);
      column->setStyle(Add(style));
      column->setGap(5.0);
      view->columnSet().append(column);
    }
    log = Append(view);
  }
  ~GeologyLogBench() {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }
};

void BM_GeologyLogDraw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GeologyLogBench drawing(n);
  if (drawing.db == nullptr) {
    state.SkipWithError("the geology module did not load");
    return;
  }
  GeologyLogCountingSink sink;
  kxp::TessellatingDraw draw(sink);
  for (auto _ : state) {
    KxDbGeologyBoreholeView* log = nullptr;
    zcdbOpenObject(log, drawing.log, ZcDb::kForWrite);
    benchmark::DoNotOptimize(log->worldDraw(&draw));
    log->close();
  }
  // The counter is the average number of primitives per draw, not the total of the run.
  state.counters["primitives"] = static_cast<double>(sink.count) / static_cast<double>(state.iterations());
  state.SetComplexityN(n);
}
BENCHMARK(BM_GeologyLogDraw)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// Times the snap alone: the view is drawn once beforehand and stays open, so the segments kept by
// that draw are there for every look-up.
void BM_GeologyLogNearestSnap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GeologyLogBench drawing(n);
  if (drawing.db == nullptr) {
    state.SkipWithError("the geology module did not load");
    return;
  }
  KxDbGeologyBoreholeView* log = nullptr;
  ZcDbIntArray ids0;
  zcdbOpenObject(log, drawing.log, ZcDb::kForWrite);
  kxp::RecordingDraw rec;
  log->worldDraw(&rec);
  // The marked segments of the draw: the markers the end snap answers.
  int segments = 0;
  // Markers count from 1, and the first one refused ends the search: if 12 answer, marker 13 fails
  // and segments is 12.
  while (true) {
    ZcGePoint3dArray found;
    if (log->getOsnapPoints(ZcDb::kOsModeEnd, segments + 1, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), found, ids0) !=
        Zcad::eOk)
      break;
    ++segments;
  }
  // The added 1 turns the half into a marker: 9 segments give 5, the middle one.
  const int middle = segments / 2 + 1;
  ZcGePoint3dArray points;
  ZcDbIntArray ids;
  for (auto _ : state) {
    // Empties the result of the previous snap but keeps the array's storage, so the loop does not
    // time repeated allocation.
    points.setLogicalLength(0);
    benchmark::DoNotOptimize(log->getOsnapPoints(ZcDb::kOsModeNear, middle, ZcGePoint3d(1010, -50, 0),
                                                 ZcGePoint3d(), ZcGeMatrix3d(), points, ids));
  }
  log->close();
  state.SetComplexityN(n);
}
BENCHMARK(BM_GeologyLogNearestSnap)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
