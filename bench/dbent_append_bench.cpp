// Appending one line to model space the way the modules do (the block opened
// for write for that line alone, undo recorded) in drawings of 1,000 to
// 1,000,000 lines: the cost of one append does not depend on the size of
// the drawing (compare the times of the three sizes).
#include <benchmark/benchmark.h>


#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/UndoController.h>
#include <dbent/Line.h>

namespace {

ZcDbObjectId modelSpaceOf(ZcDbDatabase& db) {
  ZcDbBlockTable* bt = nullptr;
  db.getBlockTable(bt, ZcDb::kForRead);
  ZcDbObjectId id;
  bt->getAt(ZcDbBlockTableRecord::kModelSpace, id);
  bt->close();
  return id;
}

void appendLine(ZcDbObjectId modelSpace, double x) {
  ZcDbBlockTableRecord* ms = nullptr;
  if (zcdbOpenObject(ms, modelSpace, ZcDb::kForWrite) != Zcad::eOk) return;
  auto* line = new ZcDbLine(ZcGePoint3d(x, 0.0, 0.0), ZcGePoint3d(x, 10.0, 0.0));
  ms->appendZcDbEntity(line);
  line->close();
  ms->close();
}

void BM_AppendToModelSpace(benchmark::State& state) {
  const auto n = state.range(0);
  ZcDbDatabase db(true, true);
  const ZcDbObjectId ms = modelSpaceOf(db);
  {
    ZcDbBlockTableRecord* block = nullptr;
    zcdbOpenObject(block, ms, ZcDb::kForWrite);
    for (std::int64_t i = 0; i < n; ++i) {
      auto* line = new ZcDbLine(ZcGePoint3d(i, 0.0, 0.0), ZcGePoint3d(i, 10.0, 0.0));
      block->appendZcDbEntity(line);
      line->close();
    }
    block->close();
  }
  db.undoController().clear();
  db.disableUndoRecording(false);
  double x = 0.0;
  for (auto _ : state) {
    appendLine(ms, x);
    x += 1.0;
  }
  state.counters["appends/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetComplexityN(n);
}
BENCHMARK(BM_AppendToModelSpace)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
