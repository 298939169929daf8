// Slope strokes by the slope mathematics (method 0) and by vertex rays and a
// midline (method 1) for crests and toes of 10 to 10,000 vertices, and the
// border crossing tests on borders of the same sizes. The band is a gentle
// wave 8 units wide with one vertex per unit of length, so the stroke count
// grows with the vertex count.
//
// The "faults" counter gives the page faults per call. On this machine a
// first touch of a page costs far more than the points written to it, so a
// large call that maps fresh pages every time grows faster than its work.
// The slope mathematics allocates its working buffers zeroed for every call
// (and its stroke records for every region) and gives them back at the end;
// the zeroed pages are faulted in only where the routines write. Under the
// host's heap policy (rx/MemoryPolicy.h) the freed buffers stay with the
// process, so calls after the first fault in no new pages; KX_MEMORY=system
// shows the C library's policy, which maps them afresh on every call. The
// crossing tests keep their working elements from one call to the next, and
// the outlines are sized at once.
#include <KxDbSlope2d.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <memory>

// The bench's way to the slope's private crossing tests.
struct KxTcSlope2dTesting {
  static bool anyCrossing(const ZcDbPolyline& crest, const ZcDbPolyline& toe) {
    const KxDbSlope2d slope;
    return slope.IsCrossing(crest, toe) || slope.IsSelfCrossing(crest) || slope.IsSelfCrossing(toe);
  }
};

namespace {

ZcDbPolyline SlopeBenchWave(int n, double offset) {
  ZcDbPolyline pl;
  for (int i = 0; i < n; ++i) {
    const double x = i;
    pl.addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(x, 3.0 * std::sin(x / 40.0) - offset));
  }
  return pl;
}

struct SlopeBenchDrawing {
  SlopeBenchDrawing() {
    KxDbSlope2d::rxInit();
    zcdbHostApplicationServices()->setWorkingDatabase(db.get());
  }
  ~SlopeBenchDrawing() { zcdbHostApplicationServices()->setWorkingDatabase(nullptr); }
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true);
};

void SlopeBenchStrokes(benchmark::State& state, KxDbSlope2d::BuildMethod method) {
  SlopeBenchDrawing drawing;
  const int n = static_cast<int>(state.range(0));
  KxDbSlope2d slope;
  ZcDbPolyline crest = SlopeBenchWave(n, 0.0), toe = SlopeBenchWave(n, 8.0);
  slope.SetPolyline(&crest, true);
  slope.SetPolyline(&toe, false);
  slope.setBuildMethod(method);
  slope.setSlopeType(KxDbSlope2d::kUnreinforced);
  slope.setLengthLong(100.0);
  slope.setLengthShort(3.0);
  int strokes = 0;
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    slope.evaluateSlope();
    strokes = slope.modelShade().longStrokes.length() + slope.modelShade().shortStrokes.length();
    benchmark::DoNotOptimize(strokes);
  }
  getrusage(RUSAGE_SELF, &after);
  // Pages touched for the first time per call: each costs far more than the
  // work of the points written to it.
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(after.ru_minflt - before.ru_minflt), benchmark::Counter::kAvgIterations);
  state.counters["strokes"] = strokes;
  state.counters["calculated"] = slope.modelShade().calculated;
  state.SetComplexityN(strokes);
}

void BM_SlopeStrokesMathematics(benchmark::State& state) { SlopeBenchStrokes(state, KxDbSlope2d::kBuildByMathematics); }
void BM_SlopeStrokesGeometry(benchmark::State& state) { SlopeBenchStrokes(state, KxDbSlope2d::kBuildByGeometry); }

void BM_SlopeCrossingTests(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ZcDbPolyline crest = SlopeBenchWave(n, 0.0), toe = SlopeBenchWave(n, 8.0);
  for (auto _ : state) {
    bool any = KxTcSlope2dTesting::anyCrossing(crest, toe);
    benchmark::DoNotOptimize(any);
  }
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_SlopeStrokesMathematics)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SlopeStrokesGeometry)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SlopeCrossingTests)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
