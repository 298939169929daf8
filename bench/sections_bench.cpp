// The sections module: cut and fill between two sections of 100, 1,000 and
// 10,000 points that cross every tenth point (linear: one sweep over both
// sections); a section built one point at a time in model space, one open
// per point (linear; quadratic when every open files the whole section);
// 100, 1,000 and 10,000 sample lines following their moved alignment
// (linear: each line's change leaves the container's line order as it
// stands, checked against the line's neighbours only, and files no copy of
// the container); and the station sort of 1,000 lines entered in reverse
// (one read per line, then the order of the exchange sort, found in n log n).
#include "BenchDrawing.h"

#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>

#include <appearance/KxRsPlanEntityTangent.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/UndoController.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// A design line at 0 and a ground zigzag crossing it every tenth point.
void BM_SectionsCutFill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  KxDbCrossSection design, ground;
  for (int i = 0; i < n; ++i) {
    design.pointAppend(i, 0.01 * i);
    ground.pointAppend(i, 0.01 * i + ((i / 10) % 2 == 0 ? 1.0 : -1.0) * (0.5 + 0.05 * (i % 10)));
  }
  double fill = 0, cut = 0;
  for (auto _ : state) benchmark::DoNotOptimize(design.getVolumeArea(&ground, fill, cut));
  state.SetComplexityN(n);
}
BENCHMARK(BM_SectionsCutFill)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

// The ground section of the cut and fill above built as a user builds it:
// a section in model space of a drawing that records undo, and per point a
// command's undo group with one write open appending the point to the right
// (linear: an append is checked against its left neighbour only, and the
// open files an undo record of that point alone). Beside it the same build
// with every open filing the whole section as it stands, as an edit that
// files no record of its own does (quadratic).
ZcDbDatabase* PointByPointDrawing() {
  static ZcDbDatabase* db = kxbench::OpenBenchDocument(L"KxCrossCutModel20.zrx");
  return db;
}

void SectionsBuildInModelSpace(benchmark::State& state, bool wholeState) {
  ZcDbDatabase* db = PointByPointDrawing();
  if (db == nullptr) {
    state.SkipWithError("the sections module does not load");
    return;
  }
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  kxp::UndoController& undo = db->undoController();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    undo.clear();
    const ZcDbObjectId id = kxbench::AppendToModelSpace(db, new KxDbCrossSection());
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      undo.startUndoGroup();
      KxDbCrossSection* s = nullptr;
      zcdbOpenObject(s, id, ZcDb::kForWrite);
      if (wholeState) s->assertWriteEnabled();
      s->pointAppend(i, 0.01 * i + ((i / 10) % 2 == 0 ? 1.0 : -1.0) * (0.5 + 0.05 * (i % 10)));
      s->close();
      undo.endUndoGroup();
    }
  }
  state.SetComplexityN(n);
}

void BM_SectionsBuildPointByPoint(benchmark::State& state) { SectionsBuildInModelSpace(state, false); }
BENCHMARK(BM_SectionsBuildPointByPoint)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SectionsBuildPointByPointWholeState(benchmark::State& state) { SectionsBuildInModelSpace(state, true); }
BENCHMARK(BM_SectionsBuildPointByPointWholeState)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

struct SectionsBenchDrawing {
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId alignment, container;
  std::vector<ZcDbObjectId> lines;

  ZcDbObjectId Append(ZcDbEntity* entity) {
    ZcDbBlockTable* table = nullptr;
    db->getBlockTable(table, ZcDb::kForRead);
    ZcDbBlockTableRecord* space = nullptr;
    table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
    table->close();
    ZcDbObjectId id;
    space->appendZcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
  }

  explicit SectionsBenchDrawing(int count) {
    if (!zcrxLoadModule(L"KxCrossCutModel20.zrx", false, false)) return;
    // A current document: the modules prepare it and the sections module's
    // reactor joins it.
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    db = doc->database();
    zcdbHostApplicationServices()->setWorkingDatabase(db);
    kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
    auto* a = new KxDbAlignment();
    a->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(10.0 * count + 10, 0)));
    alignment = Append(a);
    auto* c = new KxDbSections();
    c->setAlignmentId(alignment);
    container = Append(c);
    KxDbAlignment* open = nullptr;
    zcdbOpenObject(open, alignment, ZcDb::kForWrite);
    open->setSectionsId(container);
    open->close();
    KxDbSections* sections = nullptr;
    // Lines entered from the last station down: the sort has work to do.
    for (int i = count; i > 0; --i) {
      auto* line = new KxDbSampleLine();
      line->setStation(10.0 * i);
      line->setSectionsId(container);
      const ZcDbObjectId id = Append(line);
      lines.push_back(id);
      zcdbOpenObject(sections, container, ZcDb::kForWrite);
      sections->lineAppend(id);
      sections->close();
    }
  }
};

SectionsBenchDrawing& BenchDrawing(int count = 1000) {
  static std::map<int, std::unique_ptr<SectionsBenchDrawing>> drawings;
  std::unique_ptr<SectionsBenchDrawing>& d = drawings[count];
  if (!d) d = std::make_unique<SectionsBenchDrawing>(count);
  return *d;
}

// The alignment moved sideways, its stations kept: the reactor updates
// every line, and each line's change sorts the container, which finds its
// lines in order (linear). The first move of a drawing, which puts the lines
// entered in reverse in order, is made before the timing.
void SectionsMoveAlignment(SectionsBenchDrawing& d, double length, double shift) {
  KxDbAlignment* a = nullptr;
  zcdbOpenObject(a, d.alignment, ZcDb::kForWrite);
  a->plan().removeAll();
  a->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, shift), ZcGePoint2d(length, shift)));
  a->assertWriteEnabled(true, true);
  a->close();  // the reactor updates every line
}

void BM_SectionsLinesFollowAlignment(benchmark::State& state) {
  SectionsBenchDrawing& d = BenchDrawing(static_cast<int>(state.range(0)));
  if (d.db == nullptr) {
    state.SkipWithError("the sections module does not load");
    return;
  }
  // The alignment keeps its length: every line stays on it.
  const double length = 10.0 * static_cast<double>(state.range(0)) + 10;
  double shift = 0;
  SectionsMoveAlignment(d, length, shift);
  for (auto _ : state) {
    shift += 1.0;
    SectionsMoveAlignment(d, length, shift);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SectionsLinesFollowAlignment)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The station sort of 1,000 lines entered in reverse, timed alone: one read
// per line, then the order the exchange sort of the member lists gives, found
// in n log n without the exchanges (0.12 ms; running the exchanges took
// 0.83 ms). One size.
void BM_SectionsSortLines(benchmark::State& state) {
  SectionsBenchDrawing& d = BenchDrawing();
  if (d.db == nullptr) {
    state.SkipWithError("the sections module does not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    KxDbSections* sections = nullptr;
    zcdbOpenObject(sections, d.container, ZcDb::kForWrite);
    sections->lineRemoveAll();
    for (const ZcDbObjectId& id : d.lines) sections->lineAppend(id);  // descending stations
    state.ResumeTiming();
    sections->sortLines(nullptr);
    state.PauseTiming();
    sections->close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SectionsSortLines)->Unit(benchmark::kMillisecond);

}  // namespace
