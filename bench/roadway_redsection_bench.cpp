// An in-memory design section computed at a station between sample lines:
// n lanes chained in walking order (2n points), the origin from the
// alignment and the profile, then the applied assembly's evaluation. One
// calculation per station should be linear in the number of points.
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

class RedBenchLane : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, ZcArray<CString>());
    KxRsCorridorPoint* p1 = state.addPoint(b.x + 3.5, b.y - 0.07, 1, ZcArray<CString>());
    state.addLink(p0, p1, 0, ZcArray<CString>());
    return true;
  }
  CString className() override { return CString(L"RedBenchLane"); }
};

ZcDbObjectId RedBenchAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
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

void BM_InMemorySectionPerStation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!zcrxLoadModule(L"KxRoadwayModel20.zrx", false, false)) {
    state.SkipWithError("the corridors module does not load");
    return;
  }
  kxcrRegisterSubassemblyBaseClass(new RedBenchLane);
  auto db = std::make_unique<ZcDbDatabase>(true);
  zcdbHostApplicationServices()->setWorkingDatabase(db.get());
  auto* alignment = new KxDbAlignment();
  alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(1000, 0)));
  alignment->updateInfoPI(0);
  const ZcDbObjectId alignmentId = RedBenchAppend(db.get(), alignment);
  auto* profile = new KxDbProfile();
  profile->pviAppend(0.0, 100.0);
  profile->pviAppend(1000.0, 120.0);
  const ZcDbObjectId profileId = RedBenchAppend(db.get(), profile);
  const ZcDbObjectId assemblyId = RedBenchAppend(db.get(), new KxDbAssembly);
  std::vector<ZcDbObjectId> chain;
  for (int i = 0; i < n; ++i) {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"RedBenchLane");
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    if (!chain.empty()) link.baseSubassemblyId = chain.back();
    link.pointNumber = 1;
    s->setBasePointLink(link);
    chain.push_back(RedBenchAppend(db.get(), s));
  }
  {
    KxDbAssembly* assembly = nullptr;
    zcdbOpenObject(assembly, assemblyId, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    for (const ZcDbObjectId& id : chain) group->addSubassemblyId(id);
    assembly->offsetAt(0)->addGroup(group);
    assembly->close();
  }
  {
    KxDbRedSection section;
    section.setAssemblyId(assemblyId, 1);
    section.setProfileId(profileId);
    double station = 10.0;
    for (auto _ : state) {
      section.calculateAsImaginaryRS(alignmentId, station);
      station = station > 900.0 ? 10.0 : station + 7.5;
    }
    ZcArray<KxRsCorridorPoint*> points;
    section.appliedAssembly().getPoints(points);
    if (points.length() != 2 * n) state.SkipWithError("not every subassembly was evaluated");
  }
  state.SetComplexityN(2 * n);
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  db.reset();
  kxcrUnregisterSubassemblyBaseClasses();
}

}  // namespace

BENCHMARK(BM_InMemorySectionPerStation)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);
