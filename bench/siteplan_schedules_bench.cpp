// The schedules of point, line and area objects and the layer summary built
// over 100 to 10,000 objects of a drawing: rows gathered from the table's
// chosen objects and filled from each object, then dropped.
#include <KxDbTableDataCommonEntityArea.h>
#include <KxDbTableDataCommonEntityLine.h>
#include <KxDbTableDataCommonEntityPoint.h>
#include <KxDbTableDataCommonLayerSummary.h>

#include <appearance/KxStObjectTree.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/Point.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A drawing of n objects of one kind (0 point, 1 line, 2 hatch, 3 a mix) on
// ten layers.
struct SchedulesBenchDrawing {
  // The table classes are registered and the database made the working one before any object is
  // created. The db member already exists here, since its default initializer runs before the
  // constructor's body.
  explicit SchedulesBenchDrawing(int n, int kind) {
    KxDbTableDataCommonEntityPoint::rxInit();
    KxDbTableDataCommonEntityLine::rxInit();
    KxDbTableDataCommonEntityArea::rxInit();
    KxDbTableDataCommonLayerSummary::rxInit();
    zcdbHostApplicationServices()->setWorkingDatabase(db.get());
    ZcDbObjectId layers[10];
    for (int k = 0; k < 10; ++k) layers[k] = kxst::layerIdOrNew((L"L" + std::to_wstring(k)).c_str(), db.get());
    ZcDbBlockTable* table = nullptr;
    db->getBlockTable(table, ZcDb::kForRead);
    ZcDbBlockTableRecord* space = nullptr;
    table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
    table->close();
    for (int i = 0; i < n; ++i) {
      const double x = i;
      ZcDbEntity* e = nullptr;
      // In the mix the kind follows i % 3, so 100 objects give 34 points, 33 lines and 33 hatches.
      // As 3 and 10 share no factor, every layer receives all three kinds within 30 objects.
      switch (kind == 3 ? i % 3 : kind) {
        case 0: e = new ZcDbPoint(ZcGePoint3d(x, 0, 1)); break;
        case 1: e = new ZcDbLine(ZcGePoint3d(x, 0, 0), ZcGePoint3d(x + 0.5, 2, 1)); break;
        default: {
          auto* hatch = new ZcDbHatch();
          hatch->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
          ZcGePoint2dArray corners;
          // Each hatch is a right triangle with legs of 1, an area of 0.5; the empty bulge array
          // leaves its edges straight.
          for (const ZcGePoint2d& p : {ZcGePoint2d(x, 0), ZcGePoint2d(x + 1, 0), ZcGePoint2d(x + 1, 1)})
            corners.append(p);
          hatch->appendLoop(ZcDbHatch::kExternal, corners, ZcGeDoubleArray());
          e = hatch;
        }
      }
      // Layers are dealt out in turn, so 100 objects put ten on each.
      e->setLayer(layers[i % 10]);
      ZcDbObjectId id;
      space->appendZcDbEntity(id, e);
      e->close();
      ids.append(id);
    }
    space->close();
  }
  // Clears the working database first: members are destroyed after this body, and the host would
  // otherwise keep a pointer to a deleted database.
  ~SchedulesBenchDrawing() { zcdbHostApplicationServices()->setWorkingDatabase(nullptr); }
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true);
  ZcDbObjectIdArray ids;
};

// Builds the drawing before the timed loop, so only the table's work is measured. The table is
// declared after the drawing and is therefore destroyed first, while the objects it was given
// still exist.
template <class Table>
void SchedulesBenchBuild(benchmark::State& state, int kind) {
  const int n = static_cast<int>(state.range(0));
  SchedulesBenchDrawing drawing(n, kind);
  Table table;
  table.setSourceObjectIdArray(drawing.ids);
  int rows = 0;
  for (auto _ : state) {
    table.startCreateTable(nullptr);
    // Must be read between start and finish, because finishing drops the rows.
    rows = table.itemCount();
    table.finishCreateTable(nullptr);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
  state.SetComplexityN(n);
}

void BM_PointSchedule(benchmark::State& state) { SchedulesBenchBuild<KxDbTableDataCommonEntityPoint>(state, 0); }
void BM_LineSchedule(benchmark::State& state) { SchedulesBenchBuild<KxDbTableDataCommonEntityLine>(state, 1); }
void BM_AreaSchedule(benchmark::State& state) { SchedulesBenchBuild<KxDbTableDataCommonEntityArea>(state, 2); }
// The summary runs over the mixed drawing, whereas each schedule above gets a drawing holding only
// its own kind of object.
void BM_LayerSummary(benchmark::State& state) { SchedulesBenchBuild<KxDbTableDataCommonLayerSummary>(state, 3); }

}  // namespace

// Complexity without an argument lets the library choose the best fitting growth curve from the
// sizes passed to SetComplexityN.
BENCHMARK(BM_PointSchedule)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LineSchedule)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AreaSchedule)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LayerSummary)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
