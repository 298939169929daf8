// Evaluation of an assembly at a station: n subassemblies in a chain, each
// hanging on point 1 of the one before. Listed in walking order the chain
// is evaluated in one pass (linear in n); listed backwards it needs a pass
// per link (at most quadratic).
#include <KxCrCalculatedState.h>
#include <KxCrExports.h>
#include <KxCrSubassembly.h>
#include <KxDbAssembly.h>
#include <KxDbSubassembly.h>
#include <KxRsAppliedAssembly.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A lane: point 0 at its base point, point 1 3.5 m on at -2 %, a link.
class BenchLane : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, ZcArray<CString>());
    KxRsCorridorPoint* p1 = state.addPoint(b.x + 3.5, b.y - 0.07, 1, ZcArray<CString>());
    state.addLink(p0, p1, 0, ZcArray<CString>());
    return true;
  }
  CString className() override { return CString(L"BenchLane"); }
};

ZcDbObjectId BenchAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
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

void BenchEvaluate(benchmark::State& state, bool backwards) {
  const int n = static_cast<int>(state.range(0));
  if (!zcrxLoadModule(L"KxRoadwayModel20.zrx", false, false)) {
    state.SkipWithError("the corridors module does not load");
    return;
  }
  kxcrRegisterSubassemblyBaseClass(new BenchLane);
  auto db = std::make_unique<ZcDbDatabase>(true);
  zcdbHostApplicationServices()->setWorkingDatabase(db.get());
  const ZcDbObjectId assemblyId = BenchAppend(db.get(), new KxDbAssembly);
  std::vector<ZcDbObjectId> chain;
  for (int i = 0; i < n; ++i) {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"BenchLane");
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    if (!chain.empty()) link.baseSubassemblyId = chain.back();
    link.pointNumber = 1;
    s->setBasePointLink(link);
    chain.push_back(BenchAppend(db.get(), s));
  }
  if (backwards) std::reverse(chain.begin(), chain.end());
  KxDbAssembly* assembly = nullptr;
  zcdbOpenObject(assembly, assemblyId, ZcDb::kForWrite);
  auto* group = new KxRsAssemblyGroup;
  for (const ZcDbObjectId& id : chain) group->addSubassemblyId(id);
  assembly->offsetAt(0)->addGroup(group);
  {
    KxRsAppliedAssembly applied;
    applied.setDbAssembly(assembly);
    const ZcArray<KxRsTarget*> targets;
    applied.create(targets);
    for (auto _ : state) benchmark::DoNotOptimize(applied.update(targets));
    ZcArray<KxRsCorridorPoint*> points;
    applied.getPoints(points);
    if (points.length() != 2 * n) state.SkipWithError("not every subassembly was evaluated");
  }
  assembly->close();
  state.SetComplexityN(n);
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  db.reset();
  kxcrUnregisterSubassemblyBaseClasses();
}

}  // namespace

static void BM_AssemblyAtStationInWalkingOrder(benchmark::State& state) { BenchEvaluate(state, false); }
static void BM_AssemblyAtStationBackwards(benchmark::State& state) { BenchEvaluate(state, true); }

BENCHMARK(BM_AssemblyAtStationInWalkingOrder)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_AssemblyAtStationBackwards)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oNSquared);
