// Corridor target searches: the offset to a polyline of n vertices crossed
// once by the section line (the search may be linear in n, no worse), and
// the offset to an alignment of n plan elements (logarithmic in n).
#include "AlignmentBenchPlan.h"
#include <KxDbAlignment.h>
#include <KxRsTarget.h>

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <dbent/Polyline.h>
#include <ge/Plane.h>
#include <rx/ModuleLoader.h>
#include <ge/Point3d.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

ZcDbObjectId AppendToModelSpace(ZcDbDatabase* db, ZcDbEntity* entity) {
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

}  // namespace

// An alignment heading east: 20 m tangents and curves of R 2000 turning
// 0.005 rad left and right in turn; the section crosses it at its middle, 3 m off.
static void BM_TargetOffsetToAlignment(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The alignment class is the alignment module's, registered when it loads.
  if (!zcrxLoadModule(L"KxAlignmentModel20.zrx", false, false)) {
    state.SkipWithError("the alignment module does not load");
    return;
  }
  auto db = std::make_unique<ZcDbDatabase>(true);
  auto* alignment = new KxDbAlignment;
  KxRsAlignmentPlan& plan = alignment->plan();
  kxbench::AppendZigzagPlan(plan, n, 0.005);
  // 3 m to the right of the alignment's middle, the section square to it.
  const ZcGePoint2d onAxis = plan.pointLocation(0.5 * plan.length(), 0.0);
  const ZcGePoint2d aside = plan.pointLocation(0.5 * plan.length(), 3.0);
  const ZcGeVector2d ahead = (aside - onAxis).perpVector();
  const ZcDbObjectId id = AppendToModelSpace(db.get(), alignment);
  KxRsTarget target(L"Axis", L"", KxRsTarget::kTargetOffset, L"Axis");
  target.addObjectId(id);
  target.open();
  const ZcGePoint3d base(aside.x, aside.y, 0.0);
  const ZcGePlane section(base, ZcGeVector3d(-ahead.x, -ahead.y, 0.0));
  for (auto _ : state) benchmark::DoNotOptimize(target.calculate(base, section));
  double offset = 0.0;
  if (target.calculate(base, section) != 1 || target.getOffset(offset) == 0 || std::abs(offset) < 2.0 ||
      std::abs(offset) > 4.0)
    state.SkipWithError("the section does not cross the alignment 3 m away");
  target.close();
  state.SetComplexityN(n);
}
BENCHMARK(BM_TargetOffsetToAlignment)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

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
