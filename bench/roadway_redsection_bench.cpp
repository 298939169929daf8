// An in-memory design section computed at a station between sample lines:
// n lanes chained in walking order (2n points), the origin from the
// alignment and the profile, then the applied assembly's evaluation. One
// calculation per station should be linear in the number of points.
#include "RoadwayBenchLane.h"

#include <KxCrCalculatedState.h>
#include <KxCrExports.h>
#include <KxCrSubassembly.h>
#include <KxDbAlignment.h>
#include <KxDbAssembly.h>
#include <KxDbProfile.h>
#include <KxDbRedSection.h>
#include <KxDbSubassembly.h>
#include <appearance/KxRsPlanEntityTangent.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One section object is reused for every iteration and recalculated at a new station each time, so
// the timing covers the origin and the assembly evaluation but not the building of the drawing.
void BM_InMemorySectionPerStation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!zcrxLoadModule(L"KxRoadwayModel20.zrx", false, false)) {
    state.SkipWithError("the corridors module does not load");
    return;
  }
  kxcrRegisterSubassemblyBaseClass(new kxbench::LaneSubassembly(L"RedBenchLane"));
  auto db = std::make_unique<ZcDbDatabase>(true);
  zcdbHostApplicationServices()->setWorkingDatabase(db.get());
  auto* alignment = new KxDbAlignment();
  alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(1000, 0)));
  alignment->updateInfoPI(0);
  const ZcDbObjectId alignmentId = kxbench::AppendToModelSpace(db.get(), alignment);
  auto* profile = new KxDbProfile();
  profile->pviAppend(0.0, 100.0);
  // The profile rises 20 over 1000, so station 10 lies at 100.2 and the elevation differs at each
  // station visited.
  profile->pviAppend(1000.0, 120.0);
  const ZcDbObjectId profileId = kxbench::AppendToModelSpace(db.get(), profile);
  const ZcDbObjectId assemblyId = kxbench::AppendToModelSpace(db.get(), new KxDbAssembly);
  std::vector<ZcDbObjectId> chain = kxbench::AppendLaneChain(db.get(), assemblyId, n, L"RedBenchLane");
  {
    KxDbAssembly* assembly = nullptr;
    zcdbOpenObject(assembly, assemblyId, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    for (const ZcDbObjectId& id : chain) group->addSubassemblyId(id);
    assembly->offsetAt(0)->addGroup(group);
    // The write open ends here, before the section is given the assembly by its id.
    assembly->close();
  }
  {
    // Declared in its own scope so that the section is gone before the database is destroyed
    // below.
    KxDbRedSection section;
    section.setAssemblyId(assemblyId, 1);
    section.setProfileId(profileId);
    double station = 10.0;
    for (auto _ : state) {
      section.calculateAsImaginaryRS(alignmentId, station);
      // Stations run 10, 17.5, 25 and so on up to 902.5, the first above 900, and then start again
      // at 10. All 120 of them lie inside the alignment's 0 to 1000, however many iterations the
      // library asks for.
      station = station > 900.0 ? 10.0 : station + 7.5;
    }
    ZcArray<KxRsCorridorPoint*> points;
    section.appliedAssembly().getPoints(points);
    // The points are those of the last station calculated, two per lane.
    if (points.length() != 2 * n) state.SkipWithError("not every subassembly was evaluated");
  }
  // The size reported is the number of points, so 10 lanes count as 20.
  state.SetComplexityN(2 * n);
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  db.reset();
  kxcrUnregisterSubassemblyBaseClasses();
}

}  // namespace

BENCHMARK(BM_InMemorySectionPerStation)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
