// Grips of a net of n vertices (a well every tenth): the grip list with its
// records, and one vertex moved by its grip; both linear in n. And the
// module's reactor bringing the crossing labels of a changed net up to date
// (linear in the number of labels).
#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>
#include <KxDbNetworkLabel.h>
#include <KxDbVertexKinds.h>
#include <KxNtDatabaseReactor.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/GripData.h>
#include <rx/ModuleLoader.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct NetGripBenchWorld {
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true);
  NetGripBenchWorld() {
    // The module's classes registered (labels and nets enter a drawing).
    zcrxLoadModule(L"KxUtilityModel20.zrx", false, false);
    zcdbHostApplicationServices()->setWorkingDatabase(db.get());
    kxnt::registerVertexKinds();
  }
};

std::unique_ptr<KxDbNet> NetGripBenchNet(int n) {
  static NetGripBenchWorld world;
  auto net = std::make_unique<KxDbNet>();
  for (int i = 0; i < n; ++i)
    net->addVertexAt(i, ZcGePoint2d(10.0 * i, (i % 7) * 3.0), KxDbVertex::kVertex, KxDbNet::newVertexId());
  for (int i = 0; i < n; ++i) net->setZInVertex(i, 100.0 - 0.01 * i);
  for (int i = 0; i < net->numSegments(); ++i) net->segmentInfo(i)->setTypePipe(CString(L"ПЭ 110"));
  for (int i = 0; i < n; i += 10) net->changeTypeVertex(i, KxDbVertex::kShaft);
  return net;
}

void BM_NetGripList(benchmark::State& state) {
  const auto net = NetGripBenchNet(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZcDbGripDataPtrArray grips;
    net->getGripPoints(grips, 1.0, 5, ZcGeVector3d::kZAxis, 0);
    benchmark::DoNotOptimize(grips.length());
    kxp::DeleteGripDataArray(grips);
    net->gripStatus(ZcDb::kGripsToBeDeleted);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NetGripList)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// A vertex in the middle moved there and back, with the grades kept.
void BM_NetVertexMove(benchmark::State& state) {
  const auto net = NetGripBenchNet(static_cast<int>(state.range(0)));
  KxDbNet::m_eGripFixType = KxDbNet::kGripFixGrades;
  ZcDbIntArray grip;
  grip.append(2 * (static_cast<int>(state.range(0)) / 2 + 3));
  double sign = 1.0;
  for (auto _ : state) {
    net->moveGripPointsAt(grip, ZcGeVector3d(0.0, sign, 0.0));
    sign = -sign;
  }
  KxDbNet::m_eGripFixType = KxDbNet::kGripFixNone;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NetVertexMove)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

ZcDbObjectId NetGripBenchAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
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

// A net of 100 vertices crossed by a second net, with that many crossing
// labels; the reactor is told that the net changed.
void BM_NetLabelsFollowTheirNet(benchmark::State& state) {
  NetGripBenchNet(2);
  ZcDbDatabase db(true);
  const ZcDbObjectId netId = NetGripBenchAppend(&db, NetGripBenchNet(100).release());
  auto* other = new KxDbNet();
  other->addVertexAt(0, ZcGePoint2d(505.0, -50.0), KxDbVertex::kVertex, KxDbNet::newVertexId());
  other->addVertexAt(1, ZcGePoint2d(505.0, 50.0), KxDbVertex::kVertex, KxDbNet::newVertexId());
  const ZcDbObjectId otherId = NetGripBenchAppend(&db, other);
  KxDbNet* net = nullptr;
  zcdbOpenObject(net, netId, ZcDb::kForWrite);
  for (int i = 0; i < state.range(0); ++i) {
    auto* label = new KxDbNetworkLabel(ZcDbObjectId::kNull, otherId, 50.0, 0.5, netId);
    net->labelSet()->labelAppend(NetGripBenchAppend(&db, label));
  }
  net->close();
  KxNtDatabaseReactor reactor;
  for (auto _ : state) {
    zcdbOpenObject(net, netId, ZcDb::kForRead);
    reactor.objectModified(&db, net);
    net->close();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NetLabelsFollowTheirNet)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace
