// The vertical parabola: closest point, intersections, chord-height sampling
// (per curve length and chord height; time per point is reported) and the
// line-to-arc fillet by vertex radius.
#include <KxGeParabola.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A crest of 100 m (vertex radius 2000).
const KxGeParabola kCrest(ZcGePoint2d(1000, 100), 0.03, -0.02, 100);

// 64 points climbing from (990, 95) to (1116, 107.6). The count is tied to the mask of 63 in
// BM_ClosestPoint.
std::vector<ZcGePoint2d> probes() {
  std::vector<ZcGePoint2d> p;
  for (int i = 0; i < 64; ++i) p.emplace_back(990 + 2.0 * i, 95 + 0.2 * i);
  return p;
}

void BM_ClosestPoint(benchmark::State& state) {
  const auto ps = probes();
  size_t i = 0;
  // The mask wraps the index without a division: i = 64 reads ps[0] again. With fewer than 64
  // probes it would read past the end.
  for (auto _ : state) benchmark::DoNotOptimize(kCrest.closestPointTo(ps[i++ & 63], 0));
}
BENCHMARK(BM_ClosestPoint);

void BM_IntersectSegment(benchmark::State& state) {
  const ZcGeLineSeg2d seg(ZcGePoint2d(990, 100.5), ZcGePoint2d(1110, 100.8));
  ZcGePoint2dArray pts;
  for (auto _ : state) benchmark::DoNotOptimize(kCrest.intersectWith(seg, pts));
}
BENCHMARK(BM_IntersectSegment);

void BM_IntersectArc(benchmark::State& state) {
  const ZcGeCircArc2d arc(ZcGePoint2d(1050, 101), 30);
  ZcGePoint2dArray pts;
  for (auto _ : state) benchmark::DoNotOptimize(kCrest.intersectWith(arc, pts));
}
BENCHMARK(BM_IntersectArc);

void BM_IntersectParabola(benchmark::State& state) {
  // The grades differ by 0.07 over 140 m, so the vertex radius is 140 / 0.07 = 2000, equal to the
  // crest's.
  const KxGeParabola sag(ZcGePoint2d(1000, 100), -0.04, 0.03, 140);
  ZcGePoint2dArray pts;
  for (auto _ : state) {
    pts.setLogicalLength(0);  // the crossings are appended
    benchmark::DoNotOptimize(kCrest.intersectWith(sag, pts));
  }
}
BENCHMARK(BM_IntersectParabola);

// Args: projected length, chord height in thousandths.
void BM_ChordHeight(benchmark::State& state) {
  const double L = static_cast<double>(state.range(0));
  // Benchmark arguments are integers, hence the scaling: 10 becomes 0.01 and 1 becomes 0.001.
  const double h = state.range(1) / 1000.0;
  const KxGeParabola p(ZcGePoint2d(0, 100), 0.04, -0.04, L);  // vertex radius L / 0.08
  ZcGePoint2dArray pts;
  int64_t produced = 0;
  for (auto _ : state) {
    // Emptied on each pass so that the length added to the total is that of this pass alone.
    pts.setLogicalLength(0);
    p.getPointsByChordHeight(h, pts);
    produced += pts.length();
  }
  state.counters["points"] = static_cast<double>(pts.length());
  // The rate divides the total over all passes by the elapsed time, and the inversion turns it
  // into seconds per point: 1000 points in 0.002 s give 2e-6.
  state.counters["per_point"] =
      benchmark::Counter(static_cast<double>(produced), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChordHeight)->ArgsProduct({{100, 1000, 10000}, {10, 1}})->Unit(benchmark::kMicrosecond);

void BM_FilletTCRadius(benchmark::State& state) {
  const ZcGeLineSeg2d line(ZcGePoint2d(0, 100), ZcGePoint2d(200, 106));
  // The angles are in radians. The arc tops out at (300, 104.5) and spans x from about 212.8 to
  // 387.2, so it begins beyond the line's end at x = 200.
  const ZcGeCircArc2d arc(ZcGePoint2d(300, -895.5), 1000, 85 * kDeg, 95 * kDeg);
  ZcArray<KxGeParabola> out;
  for (auto _ : state) benchmark::DoNotOptimize(KxGeParabola::fillet_TC_Radius(line, arc, 2000, out, 1));
  state.counters["solutions"] = out.length();
}
BENCHMARK(BM_FilletTCRadius)->Unit(benchmark::kMicrosecond);

}  // namespace
