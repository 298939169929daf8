// The trench: the earthwork calculation and the outline of the whole trench
// for n elements (half segments along a sewer line, half pits at its wells).
#include <KxDbNetTrench.h>
#include <KxRsNetTrenchDitch.h>
#include <KxRsNetTrenchSegment.h>

#include <benchmark/benchmark.h>

namespace {

void FillTrench(KxDbNetTrench& trench, int n) {
  const int spans = n / 2;
  for (int i = 0; i < spans; ++i) {
    KxRsNetTrenchSegment* s = trench.createNewSegment();
    KxRsNetTrenchSegment::KxRsNetTrenchSegmentParams* p = s->addParams();
    const double x0 = 30.0 * i, y0 = (i % 5) * 4.0, x1 = 30.0 * (i + 1), y1 = ((i + 1) % 5) * 4.0;
    p->setStartPipeCoordinate(ZcGePoint3d(x0, y0, 98.0 - 0.01 * i));
    p->setEndPipeCoordinate(ZcGePoint3d(x1, y1, 98.0 - 0.01 * (i + 1)));
    p->setPipeDiameter(0.5);
    p->setPouringHeight(0.1);
    p->setFilingUpHeight(0.2);
    p->setStartElevation(100.0);
    p->setEndElevation(100.0);
    s->setPipePilling(0);
    s->setJointConnection(0, 0);
    s->setShortage(0.1);
    KxRsNetTrenchDitch* pit = trench.createNewDitch();
    pit->setShaftDiameter(1.0);
    pit->setWorkZone(0.5);
    pit->setShaftHeight(2.0);
    pit->setSandBaseHeight(0.1);
    pit->setShaftPosition(ZcGePoint3d(x1, y1, 98.0));
  }
}

void BM_TrenchCalculate(benchmark::State& state) {
  KxDbNetTrench trench;
  FillTrench(trench, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    trench.calculate();
    benchmark::DoNotOptimize(trench.segmentAt(0)->trenchVolume());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TrenchCalculate)->Arg(10)->Arg(100)->Arg(1000);

void BM_TrenchOutline(benchmark::State& state) {
  KxDbNetTrench trench;
  FillTrench(trench, static_cast<int>(state.range(0)));
  trench.calculate();
  for (auto _ : state) {
    trench.setNeedToUpdate(1);
    trench.updateDrawingEntities();
    ZcArray<ZcDbPolyline*> parts;
    trench.segmentAt(0)->getDrawingEntities(parts);
    benchmark::DoNotOptimize(parts.length());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TrenchOutline)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
