// Corridor target searches: the offset to a polyline of n vertices crossed
// once by the section line (the search may be linear in n, no worse).
#include <KxRsTarget.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/entities/Polyline.h>
#include <ge/Plane.h>
#include <ge/Point3d.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

static void BM_TargetOffsetToPolyline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto db = std::make_unique<ZcDbDatabase>(true);
  // A zigzag along the road (north), 3 to 4 m east of the axis.
  auto* poly = new ZcDbPolyline;
  for (int i = 0; i < n; ++i)
    poly->addVertexAt(static_cast<unsigned int>(i), ZcGePoint2d(3.0 + 0.5 * (i % 2), -0.5 * n + i));
  ZcDbBlockTable* table = nullptr;
  db->getBlockTable(table, ZcDb::kForRead);
  ZcDbBlockTableRecord* space = nullptr;
  table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
  table->close();
  ZcDbObjectId id;
  space->appendZcDbEntity(id, poly);
  space->close();
  poly->close();
  KxRsTarget target(L"Edge", L"", KxRsTarget::kTargetOffset, L"Edge");
  target.addObjectId(id);
  target.open();
  const ZcGePoint3d base(0.0, 0.25, 0.0);
  const ZcGePlane section(base, ZcGeVector3d(0.0, -1.0, 0.0));
  for (auto _ : state) benchmark::DoNotOptimize(target.calculate(base, section));
  target.close();
  state.SetComplexityN(n);
}
BENCHMARK(BM_TargetOffsetToPolyline)->RangeMultiplier(10)->Range(100, 10000)->Complexity();
