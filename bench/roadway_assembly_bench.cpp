// Evaluation of an assembly at a station: n subassemblies in a chain, each
// hanging on point 1 of the one before. Listed in walking order the chain
// is evaluated in one pass (linear in n); listed backwards it needs a pass
// per link (at most quadratic).
#include "RoadwayBenchLane.h"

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

// Sets up one assembly with a chain of n lanes, then times only the repeated update calls. The
// backwards flag changes nothing but the order of ids in the group, so both benchmarks evaluate
// the same lanes with the same links between them.
void BenchEvaluate(benchmark::State& state, bool backwards) {
  const int n = static_cast<int>(state.range(0));
  if (!zcrxLoadModule(L"KxRoadwayModel20.zrx", false, false)) {
    state.SkipWithError("the corridors module does not load");
    return;
  }
  // The name given here has to equal the one passed to AppendLaneChain below, since the lanes
  // refer to their calculation by it.
  kxcrRegisterSubassemblyBaseClass(new kxbench::LaneSubassembly(L"BenchLane"));
  auto db = std::make_unique<ZcDbDatabase>(true);
  zcdbHostApplicationServices()->setWorkingDatabase(db.get());
  const ZcDbObjectId assemblyId = kxbench::AppendToModelSpace(db.get(), new KxDbAssembly);
  std::vector<ZcDbObjectId> chain = kxbench::AppendLaneChain(db.get(), assemblyId, n, L"BenchLane");
  if (backwards) std::reverse(chain.begin(), chain.end());
  KxDbAssembly* assembly = nullptr;
  zcdbOpenObject(assembly, assemblyId, ZcDb::kForWrite);
  auto* group = new KxRsAssemblyGroup;
  for (const ZcDbObjectId& id : chain) group->addSubassemblyId(id);
  assembly->offsetAt(0)->addGroup(group);
  {
    // The inner scope destroys the applied assembly, which was handed the open assembly's pointer,
    // before that assembly is closed.
    KxRsAppliedAssembly applied;
    applied.setDbAssembly(assembly);
    const ZcArray<KxRsTarget*> targets;
    applied.create(targets);
    for (auto _ : state) benchmark::DoNotOptimize(applied.update(targets));
    ZcArray<KxRsCorridorPoint*> points;
    applied.getPoints(points);
    // Each lane yields two points, so 10 lanes must give 20. A chain evaluated only in part would
    // look fast, and this turns it into an error.
    if (points.length() != 2 * n) state.SkipWithError("not every subassembly was evaluated");
  }
  assembly->close();
  state.SetComplexityN(n);
  // The host services drop their pointer first, so they do not refer to the database once it is
  // destroyed.
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  db.reset();
  kxcrUnregisterSubassemblyBaseClasses();
}

}  // namespace

static void BM_AssemblyAtStationInWalkingOrder(benchmark::State& state) { BenchEvaluate(state, false); }
static void BM_AssemblyAtStationBackwards(benchmark::State& state) { BenchEvaluate(state, true); }

BENCHMARK(BM_AssemblyAtStationInWalkingOrder)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
BENCHMARK(BM_AssemblyAtStationBackwards)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oNSquared);
