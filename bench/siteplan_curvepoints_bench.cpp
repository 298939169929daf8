// The table of points along a polyline of 10,000 vertices: a regular step
// and sample points at a chord height give 10^3 to 10^5 stations, which are
// sorted, merged, thinned and turned into curve parameters.
#include <KxDbTableDataCurveEntityPointOn.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A wavy polyline of 10,000 vertices, 1 unit apart along X (length about
// 10,000), with every other segment an arc.
struct CurvePointsBenchDrawing {
  CurvePointsBenchDrawing() {
    KxDbTableDataCurveEntityPointOn::rxInit();
    zcdbHostApplicationServices()->setWorkingDatabase(db.get());
    auto* pline = new ZcDbPolyline();
    for (int i = 0; i < 10000; ++i) pline->addVertexAt(i, ZcGePoint2d(i, std::sin(i * 0.01)), i % 2 == 0 ? 0.1 : 0.0);
    ZcDbBlockTable* table = nullptr;
    db->getBlockTable(table, ZcDb::kForRead);
    ZcDbBlockTableRecord* space = nullptr;
    table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
    table->close();
    space->appendZcDbEntity(curve, pline);
    pline->close();
    space->close();
  }
  ~CurvePointsBenchDrawing() { zcdbHostApplicationServices()->setWorkingDatabase(nullptr); }
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true);
  ZcDbObjectId curve;
};

// range(0): the regular step's stations (10^3 to 10^5).
void BM_PointsAlongPolyline(benchmark::State& state) {
  CurvePointsBenchDrawing drawing;
  KxDbTableDataCurveEntityPointOn table;
  table.setCurveEntityId(drawing.curve);
  table.setAdditionalStationStep(10000.0 / static_cast<double>(state.range(0)));
  table.setUseCurveStation(1);
  table.setCurveChordHeight(0.01);
  table.setMinDistanceBetweenPoint(0.001);
  ZcArray<double> params;
  for (auto _ : state) {
    params.setLogicalLength(0);
    table.getParamArray(params);
    benchmark::DoNotOptimize(params.length());
  }
  state.counters["points"] = params.length();
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_PointsAlongPolyline)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// range(0): the stations along the 5,000 straights (10^3 to 10^5 in all),
// each straight's ends taken from the summed lengths.
void BM_StraightStationsAlongPolyline(benchmark::State& state) {
  CurvePointsBenchDrawing drawing;
  KxDbTableDataCurveEntityPointOn table;
  table.setCurveEntityId(drawing.curve);
  table.setUseVertexStation(0);
  table.setUseAdditionalStation(0);
  table.setUseTangentStation(1);
  // 5,000 straights of about 1 unit: a step of 5000 / n gives about n
  // stations (the straights' ends at least).
  table.setTangentPointStep(5000.0 / static_cast<double>(state.range(0)));
  ZcArray<double> params;
  for (auto _ : state) {
    params.setLogicalLength(0);
    table.getParamArray(params);
    benchmark::DoNotOptimize(params.length());
  }
  state.counters["points"] = params.length();
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_StraightStationsAlongPolyline)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace
