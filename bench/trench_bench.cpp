// The trench: the earthwork calculation and the outline of the whole trench
// for n elements (half segments along a sewer line, half pits at its wells).
// The calculation grows linearly. The outline cuts each segment's outline
// only by the pit and segment outlines whose boxes meet its own (found by one
// sweep along the longer side of their extent, after a sort of the boxes), a
// few per segment here, instead of by every other outline, so it grows as n log n at most: measured, 0.16,
// 1.9 and 19.6 ms at 10, 100 and 1,000 elements (steps 1.17 and 1.02, the
// sort's share shows at the small sizes). The ground falls with the inverts (1 cm a span, the
// cover kept), as a sewer is laid, so every span's trench is of one depth
// and width and the cuts per segment do not grow with the line (see the
// counters): a trench deepening along the line (level ground over falling
// inverts) is cut into more pieces the longer it is, and so costs more per
// segment.
#include <KxDbNetTrench.h>
#include <KxRsNetTrenchDitch.h>
#include <KxRsNetTrenchSegment.h>

#include <dbent/Polyline.h>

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
    p->setStartElevation(100.0 - 0.01 * i);
    p->setEndElevation(100.0 - 0.01 * (i + 1));
    s->setPipePilling(0);
    s->setJointConnection(0, 0);
    s->setShortage(0.1);
    KxRsNetTrenchDitch* pit = trench.createNewDitch();
    pit->setShaftDiameter(1.0);
    pit->setWorkZone(0.5);
    pit->setShaftHeight(2.0);
    pit->setSandBaseHeight(0.1);
    pit->setShaftPosition(ZcGePoint3d(x1, y1, 98.0 - 0.01 * (i + 1)));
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
// Linear: each element's earthwork on its own.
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
  // The drawn pieces and their vertices per segment: the work of the cut.
  int pieces = 0, vertices = 0;
  for (int i = 0; i < trench.segmentNumber(); ++i) {
    ZcArray<ZcDbPolyline*> parts;
    trench.segmentAt(i)->getDrawingEntities(parts);
    pieces += parts.length();
    for (int k = 0; k < parts.length(); ++k) vertices += static_cast<int>(parts[k]->numVerts());
  }
  state.counters["pieces/segment"] = static_cast<double>(pieces) / trench.segmentNumber();
  state.counters["vertices/segment"] = static_cast<double>(vertices) / trench.segmentNumber();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Every segment is cut by its neighbouring segments and pits only (n log n
// for the sort of the boxes, linear in the cuts).
BENCHMARK(BM_TrenchOutline)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
