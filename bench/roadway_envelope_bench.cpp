// The upper line across n corridor links: a chain of links from left to
// right with every fourth one doubled by a higher, overlapping link and
// every tenth point carrying a vertical curb face (at most quadratic in n).
#include <KxCrLinkEnvelope.h>
#include <KxRsCorridorElements.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

static void BM_LinkEnvelopeTop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<KxRsCorridorPoint>> points;
  std::vector<std::unique_ptr<KxRsCorridorLink>> owned;
  ZcArray<KxRsCorridorLink*> source;
  auto point = [&](double x, double y) {
    points.push_back(std::make_unique<KxRsCorridorPoint>());
    points.back()->set(x, y);
    return points.back().get();
  };
  auto link = [&](KxRsCorridorPoint* a, KxRsCorridorPoint* b) {
    owned.push_back(std::make_unique<KxRsCorridorLink>());
    owned.back()->setStartPoint(a);
    owned.back()->setEndPoint(b);
    source.append(owned.back().get());
  };
  KxRsCorridorPoint* last = point(0.0, 0.0);
  for (int i = 0; source.length() < n; ++i) {
    KxRsCorridorPoint* p = point(i + 1.0, 0.3 * std::sin(0.7 * i));
    link(last, p);
    if (i % 4 == 0 && source.length() < n) link(point(i + 0.25, 1.0), point(i + 1.5, 1.1));
    if (i % 10 == 0 && source.length() < n) link(p, point(p->offset(), p->elevation() + 0.15));
    last = p;
  }
  for (auto _ : state) {
    ZcArray<KxRsCorridorLink*> links;
    ZcArray<KxRsCorridorPoint*> copies;
    KxCrLinkEnvelope::build(source, links, copies, 1, 0.001);
    benchmark::DoNotOptimize(links.length());
    for (auto* l : links) delete l;
    for (auto* p : copies) delete p;
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_LinkEnvelopeTop)->Arg(10)->Arg(100)->Arg(1000)->Complexity();
