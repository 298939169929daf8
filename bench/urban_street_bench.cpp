// Plan streets: a street built vertex by vertex (200 to 20,000 vertices:
// linear, each append computes the pieces the new vertex touches; beside it
// the same street recomputed whole at every append, 20 to 2,000 vertices,
// quadratic by design), the same street built in the model space of a
// drawing with one write open and one undo group per vertex (100 to 10,000
// vertices: linear, each open files an undo record of the vertex it appends,
// not the whole street), and a copy of it; the offset line of a street of 10
// to 10,000 vertices, the distance from a point to the axis, and the
// junction search at a street's end among 10 to 1,000 registered streets
// (all linear).
#include <KxDbStreet.h>
#include <KxRsStreetDocData.h>

#include "BenchDrawing.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/UndoController.h>
#include <dbent/Polyline.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

KxRsStreetVertex* BenchVertex(double x, double y, double radius) {
  auto* v = new KxRsStreetVertex();
  v->setVertex(ZcGePoint3d(x, y, 0));
  v->setRadius(radius);
  v->setJoinType(radius > 0 ? KxRsStreetVertex::kJoinRound : KxRsStreetVertex::kJoinSharp);
  for (double w : {0.0, 3.5, 2.5}) {
    v->appendWidth(w, w);
    v->appendThickness(0);
    v->appendLineType(ZcDbObjectId::kNull);
    v->appendScale(1.0);
  }
  return v;
}

// A zigzag street with a rounded corner at every inner vertex.
std::unique_ptr<KxDbStreet> BenchZigzag(int n, double y0 = 0.0) {
  auto s = std::make_unique<KxDbStreet>();
  for (int i = 0; i < n; ++i) s->appendVertex(BenchVertex(i * 40.0, y0 + (i % 2) * 30.0, i > 0 && i < n - 1 ? 5 : 0));
  for (const wchar_t* name : {L"Ось", L"Проезд", L"Тротуар"}) {
    s->appendOffsetName(name);
    s->appendOffsetCouplingName(name);
  }
  return s;
}

void BM_StreetBuildVertexByVertex(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto s = BenchZigzag(n);
    benchmark::DoNotOptimize(s->numVerts());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_StreetBuildVertexByVertex)->Arg(200)->Arg(2000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The reference: the same street with every piece computed again at each
// append (the write check before it leaves nothing to resume from):
// quadratic by design.
void BM_StreetBuildFullRecompute(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    KxDbStreet s;
    for (int i = 0; i < n; ++i) {
      s.assertWriteEnabled();
      s.appendVertex(BenchVertex(i * 40.0, (i % 2) * 30.0, i > 0 && i < n - 1 ? 5 : 0));
    }
    benchmark::DoNotOptimize(s.numVerts());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_StreetBuildFullRecompute)->Arg(20)->Arg(200)->Arg(2000)->Complexity(benchmark::oNSquared)->Unit(benchmark::kMillisecond);

// As a command per vertex builds a street in a drawing: the street in model
// space, undo recorded, and per vertex an undo group with one write open.
void BM_StreetBuildInModelSpace(benchmark::State& state) {
  KxDbStreet::rxInit();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    ZcDbDatabase* db = doc->database();
    zcdbHostApplicationServices()->setWorkingDatabase(db);
    const ZcDbObjectId id = kxbench::AppendToModelSpace(db, BenchZigzag(1).release());
    kxp::UndoController& undo = db->undoController();
    undo.clear();
    state.ResumeTiming();
    for (int i = 1; i < n; ++i) {
      undo.startUndoGroup();
      KxDbStreet* s = nullptr;
      zcdbOpenObject(s, id, ZcDb::kForWrite);
      s->appendVertex(BenchVertex(i * 40.0, (i % 2) * 30.0, i < n - 1 ? 5 : 0));
      s->close();
      undo.endUndoGroup();
    }
    state.PauseTiming();
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_StreetBuildInModelSpace)->Arg(100)->Arg(250)->Arg(1000)->Arg(2000)->Arg(8000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_StreetCopy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto s = BenchZigzag(n);
  for (auto _ : state) {
    KxDbStreet copy;
    copy.CopyFromStreet(s.get());
    benchmark::DoNotOptimize(copy.numVerts());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_StreetCopy)->Arg(200)->Arg(2000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_StreetOffsetLine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto s = BenchZigzag(n);
  for (auto _ : state) {
    ZcDbPolyline* p = nullptr;
    benchmark::DoNotOptimize(s->CreateOffsetPoly(p, 2, 1));
    delete p;
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_StreetOffsetLine)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

void BM_StreetDistanceTo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto s = BenchZigzag(n);
  const ZcGePoint2d far(n * 40.0 + 100.0, -50.0);
  for (auto _ : state) benchmark::DoNotOptimize(s->distanceTo(far));
  state.SetComplexityN(n);
}
BENCHMARK(BM_StreetDistanceTo)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

ZcDbObjectId BenchAppend(ZcDbDatabase* db, ZcDbEntity* e) {
  ZcDbBlockTable* table = nullptr;
  db->getBlockTable(table, ZcDb::kForRead);
  ZcDbBlockTableRecord* space = nullptr;
  table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false);
  table->close();
  ZcDbObjectId id;
  space->appendZcDbEntity(id, e);
  e->close();
  space->close();
  return id;
}

// A side street whose end meets the last of the registered streets.
void BM_StreetJunctionSearch(benchmark::State& state) {
  KxDbStreet::rxInit();
  const int count = static_cast<int>(state.range(0));
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  ZcDbDatabase* db = doc->database();
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  for (int i = 0; i < count; ++i) addAllStreetId(BenchAppend(db, BenchZigzag(4, i * 200.0).release()));
  auto side = BenchZigzag(2);
  side->vertexAt(0)->setVertex(ZcGePoint3d(60, (count - 1) * 200.0 + 100.0, 0));
  side->vertexAt(1)->setVertex(ZcGePoint3d(60, (count - 1) * 200.0 + 15.0, 0));
  const ZcDbObjectId id = BenchAppend(db, side.release());
  addAllStreetId(id);
  KxDbStreet* s = nullptr;
  zcdbOpenObject(s, id, ZcDb::kForWrite);
  for (auto _ : state) benchmark::DoNotOptimize(s->findIntersectionEnd(id, 1));
  state.counters["joined"] = s->getEndJoin();
  s->close();
  kxp::CloseAllDocuments();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  state.SetComplexityN(count);
}
BENCHMARK(BM_StreetJunctionSearch)->RangeMultiplier(10)->Range(10, 1000)->Complexity(benchmark::oN);

}  // namespace
