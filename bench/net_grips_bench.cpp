// Grips of a net of n vertices (a well every tenth): the grip list with its
// records, and one vertex moved by its grip; both linear in n.
#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>
#include <KxDbVertexKinds.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/entities/GripData.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct NetGripBenchWorld {
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true);
  NetGripBenchWorld() {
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
BENCHMARK(BM_NetGripList)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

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
BENCHMARK(BM_NetVertexMove)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
