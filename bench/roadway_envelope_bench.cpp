// The upper line across n corridor links: a chain of links from left to
// right with every fourth one doubled by a higher, overlapping link and
// every tenth point carrying a vertical curb face. The ratio run times 10 to
// 10,000 links in one process and reports each size's time against the
// previous one's. The links are put in order of their start offsets by an
// exchange with tolerances (each link against every later one; ties within
// the tolerance decided by elevation and slope, which is no strict order, so
// no n log n sort gives the same list), so the build grows with the square
// of the links: 6 us, 0.11 ms, 6.5 ms and 0.64 s here, ratios 19, 57 and 98.
// What the build hands back is new each run: 25,556 links and points (2.0
// MB, the counters objects10000 and kB10000) at 10,000 links, each allocated
// on its own because the caller deletes each.
#include <KxCrLinkEnvelope.h>
#include <KxRsCorridorElements.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct EnvelopeBenchSet {
  std::vector<std::unique_ptr<KxRsCorridorPoint>> points;
  std::vector<std::unique_ptr<KxRsCorridorLink>> owned;
  ZcArray<KxRsCorridorLink*> source;

  explicit EnvelopeBenchSet(int n) {
    KxRsCorridorPoint* last = point(0.0, 0.0);
    for (int i = 0; source.length() < n; ++i) {
      KxRsCorridorPoint* p = point(i + 1.0, 0.3 * std::sin(0.7 * i));
      link(last, p);
      if (i % 4 == 0 && source.length() < n) link(point(i + 0.25, 1.0), point(i + 1.5, 1.1));
      if (i % 10 == 0 && source.length() < n) link(p, point(p->offset(), p->elevation() + 0.15));
      last = p;
    }
  }
  KxRsCorridorPoint* point(double x, double y) {
    points.push_back(std::make_unique<KxRsCorridorPoint>());
    points.back()->set(x, y);
    return points.back().get();
  }
  void link(KxRsCorridorPoint* a, KxRsCorridorPoint* b) {
    owned.push_back(std::make_unique<KxRsCorridorLink>());
    owned.back()->setStartPoint(a);
    owned.back()->setEndPoint(b);
    source.append(owned.back().get());
  }
  // The number of links made; `objects` (when given) receives the links and
  // points the caller deletes.
  int run(int* objects = nullptr) const {
    ZcArray<KxRsCorridorLink*> links;
    ZcArray<KxRsCorridorPoint*> copies;
    KxCrLinkEnvelope::build(source, links, copies, 1, 0.001);
    const int made = links.length();
    if (objects != nullptr) *objects = links.length() + copies.length();
    for (auto* l : links) delete l;
    for (auto* p : copies) delete p;
    return made;
  }
};

void BM_LinkEnvelopeTop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const EnvelopeBenchSet set(n);
  for (auto _ : state) benchmark::DoNotOptimize(set.run());
  state.SetComplexityN(n);
}
BENCHMARK(BM_LinkEnvelopeTop)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

// The best of several timings per size, in one run.
void BM_LinkEnvelopeTopRatios(benchmark::State& state) {
  const std::vector<int> sizes = {10, 100, 1000, 10000};
  std::vector<EnvelopeBenchSet> sets;
  sets.reserve(sizes.size());
  for (int n : sizes) sets.emplace_back(n);
  std::vector<double> best(sizes.size(), 1e300);
  for (auto _ : state) {
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      const int repeats = 10000 / sizes[k];
      const auto t0 = std::chrono::steady_clock::now();
      for (int r = 0; r < repeats; ++r) benchmark::DoNotOptimize(sets[k].run());
      const double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / repeats;
      best[k] = std::min(best[k], per);
    }
  }
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    state.counters["us" + std::to_string(sizes[k])] = best[k] * 1e6;
    if (k > 0) state.counters["ratio" + std::to_string(sizes[k])] = best[k] / best[k - 1];
  }
  // What one run at 10,000 hands back: links and points, and their bytes.
  int objects = 0;
  const int links = sets.back().run(&objects);
  state.counters["objects10000"] = objects;
  state.counters["kB10000"] =
      (static_cast<double>(links) * sizeof(KxRsCorridorLink) + static_cast<double>(objects - links) * sizeof(KxRsCorridorPoint)) /
      1024.0;
}
BENCHMARK(BM_LinkEnvelopeTopRatios)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
