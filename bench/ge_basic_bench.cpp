// Throughput of the exact arc and line operations: intersections and sampling.
#include <ge/Ge.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Pairs of arcs spread around the plane so that some meet twice, some touch
// and some miss.
std::vector<ZcGeCircArc2d> makeArcs(int n) {
  std::vector<ZcGeCircArc2d> arcs;
  arcs.reserve(n);
  for (int i = 0; i < n; ++i) {
    // Centre, radius, start and sweep vary with different periods, so neighbouring arcs differ in
    // all four. For i = 8 the radius is 3 + 1 = 4 and the angles run from 0.8 to 0.8 + 1 + 3 =
    // 4.8. The sweep stays between 1 and 5 radians, short of a full circle.
    const double a = 0.37 * i;
    arcs.emplace_back(ZcGePoint2d(10 * std::cos(a), 10 * std::sin(1.3 * a)), 3 + (i % 7), 0.1 * (i % 13),
                      0.1 * (i % 13) + 1 + (i % 5), ZcGeVector2d::kXAxis, i % 2 == 0);
  }
  return arcs;
}

void BM_ArcArcIntersection(benchmark::State& state) {
  const std::vector<ZcGeCircArc2d> arcs = makeArcs(256);
  int hits = 0;
  for (auto _ : state) {
    // Each arc is paired with its successor, so 256 arcs give 255 pairs, the size() - 1 counted as
    // items below.
    for (size_t i = 0; i + 1 < arcs.size(); ++i) {
      int n = 0;
      ZcGePoint2d p1, p2;
      arcs[i].intersectWith(arcs[i + 1], n, p1, p2);
      hits += n;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arcs.size() - 1));
}
BENCHMARK(BM_ArcArcIntersection);

void BM_LineArcIntersection(benchmark::State& state) {
  const std::vector<ZcGeCircArc2d> arcs = makeArcs(256);
  std::vector<ZcGeLineSeg2d> segs;
  for (int i = 0; i < 256; ++i) {
    const double a = 0.11 * i;
    // The two ends mirror each other through the origin, so each segment passes through it; i = 0
    // gives (-20, 0) to (20, 0).
    segs.emplace_back(ZcGePoint2d(-20 * std::cos(a), -15 * std::sin(a)), ZcGePoint2d(20 * std::cos(a), 15 * std::sin(a)));
  }
  int hits = 0;
  for (auto _ : state) {
    // One index serves both lists, so segs must hold at least as many entries as arcs.
    for (size_t i = 0; i < arcs.size(); ++i) {
      int n = 0;
      ZcGePoint2d p1, p2;
      arcs[i].intersectWith(segs[i], n, p1, p2);
      hits += n;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arcs.size()));
}
BENCHMARK(BM_LineArcIntersection);

void BM_ArcSampleByCount(benchmark::State& state) {
  const ZcGeCircArc2d arc(ZcGePoint2d(3, 4), 250.0, 0.3, 2.8);
  ZcGePoint2dArray pts;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    arc.getSamplePoints(count, pts);
    benchmark::DoNotOptimize(pts.length());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ArcSampleByCount)->Arg(16)->Arg(1024);

void BM_ArcSampleByDeviation(benchmark::State& state) {
  const ZcGeCircArc2d arc(ZcGePoint2d(3, 4), 250.0, 0.3, 2.8);
  // Arguments 10 and 1000 give tolerances of 0.1 and 0.001. The gap between chord and arc grows
  // with the square of the chord's angle, so a tolerance 100 times tighter needs about 10 times
  // the points.
  const double eps = 1.0 / static_cast<double>(state.range(0));
  ZcGePoint2dArray pts;
  ZcGeDoubleArray params;
  int64_t produced = 0;
  for (auto _ : state) {
    arc.getSamplePoints(arc.startAng(), arc.endAng(), eps, pts, params);
    // The number of points follows from the tolerance, so items are summed from the results.
    produced += pts.length();
    benchmark::DoNotOptimize(pts.length());
  }
  state.SetItemsProcessed(produced);
}
BENCHMARK(BM_ArcSampleByDeviation)->Arg(10)->Arg(1000);

void BM_Arc3dLineIntersection(benchmark::State& state) {
  const ZcGeCircArc3d arc(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), 5);
  // At y = 3 the segment cuts the circle of radius 5 at x = -4 and x = 4, the two-point case.
  const ZcGeLineSeg3d seg(ZcGePoint3d(-10, 3, 0), ZcGePoint3d(10, 3, 0));
  for (auto _ : state) {
    int n = 0;
    ZcGePoint3d p1, p2;
    arc.intersectWith(seg, n, p1, p2);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_Arc3dLineIntersection);

}  // namespace
