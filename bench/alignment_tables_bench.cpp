// The alignment schedule tables building their rows: the PI and setting-out
// tables of alignments with 10, 100 and 1,000 PIs (a zigzag of 300 m legs
// turning 0.3 rad left and right in turn, curves of radius 200 m), linear
// in the PIs (PI table 0.29, 2.2, 24 ms; setting-out table 0.16, 0.74,
// 7.1 ms); the objects-along table over 10,000 candidate points spread
// along a 100-PI alignment, n log n for the sort by station.
#include <KxDbAlignment.h>
#include <KxDbTableDataAlignmentAlongPoint.h>
#include <KxDbTableDataAlignmentEntity.h>
#include <KxDbTableDataAlignmentPI.h>
#include <KxMtAlignment.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {

ZcDbDatabase* TbDrawing() {
  static ZcDbDatabase* db = [] {
    if (!zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false)) return static_cast<ZcDbDatabase*>(nullptr);
    auto* d = new ZcDbDatabase(true);
    zcdbHostApplicationServices()->setWorkingDatabase(d);
    return d;
  }();
  return db;
}

ZcDbObjectId TbAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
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

// An alignment with `pis` PIs, made once per count.
ZcDbObjectId TbAlignment(int pis) {
  static std::map<int, ZcDbObjectId> made;
  if (auto it = made.find(pis); it != made.end()) return it->second;
  ZcDbPolyline polyline;
  ZcGePoint2d p(0, 0);
  double direction = 0.0;
  polyline.addVertexAt(0, p);
  KxMtAlignment mt;
  for (int i = 1; i <= pis + 1; ++i) {
    p += ZcGeVector2d(std::cos(direction), std::sin(direction)) * 300.0;
    polyline.addVertexAt(static_cast<unsigned>(i), p);
    direction += (i % 2 == 0 ? 0.3 : -0.3);
    if (i <= pis) {
      KxMtAlignment::VertexSmooth v;
      v.vertex = i;
      v.curveRadius = 200.0;
      mt.getVertexes().append(v);
    }
  }
  auto* alignment = new KxDbAlignment();
  if (mt.setPolyline(&polyline)) mt.savePlan(alignment->plan());
  return made[pis] = TbAppend(TbDrawing(), alignment);
}

template <class Table>
void TbBuild(benchmark::State& state) {
  if (TbDrawing() == nullptr) {
    state.SkipWithError("module not loaded");
    return;
  }
  Table table;
  table.setAlignmentId(TbAlignment(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    table.startCreateTable(nullptr);
    benchmark::DoNotOptimize(table.itemCount());
    table.finishCreateTable(nullptr);
  }
  state.SetComplexityN(state.range(0));
}

void BM_PITable(benchmark::State& state) { TbBuild<KxDbTableDataAlignmentPI>(state); }
void BM_SettingOutTable(benchmark::State& state) { TbBuild<KxDbTableDataAlignmentEntity>(state); }
BENCHMARK(BM_PITable)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_SettingOutTable)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_ObjectsAlongTable(benchmark::State& state) {
  ZcDbDatabase* db = TbDrawing();
  if (db == nullptr) {
    state.SkipWithError("module not loaded");
    return;
  }
  static ZcDbObjectIdArray points = [db] {
    ZcDbObjectIdArray ids;
    // Points over the first legs of the zigzag, some near it, some far.
    for (int i = 0; i < 10000; ++i) {
      const double x = std::fmod(i * 7.919, 3000.0);
      const double y = std::fmod(i * 3.137, 200.0) - 100.0;
      ids.append(TbAppend(db, new ZcDbPoint(ZcGePoint3d(x, y, 0))));
    }
    return ids;
  }();
  KxDbTableDataAlignmentAlongPoint table;
  table.setAlignmentId(TbAlignment(100));
  table.setLeftOffset(50.0);
  table.setRightOffset(50.0);
  table.setSourceObjectIdArray(points);
  for (auto _ : state) {
    table.startCreateTable(nullptr);
    benchmark::DoNotOptimize(table.itemCount());
    table.finishCreateTable(nullptr);
  }
}
BENCHMARK(BM_ObjectsAlongTable)->Unit(benchmark::kMillisecond);

}  // namespace
