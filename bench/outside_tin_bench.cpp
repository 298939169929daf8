// A cut of a TIN surface along a line across it, for surfaces of 10^4, 10^5
// and 10^6 triangles (regular grids of squares, two triangles each): with
// the bucket grid the time follows the triangles the line crosses (about
// the square root of the count), not the count.
#include <outside/Tin.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

const kxp::Tin& BenchSurface(int triangles) {
  static std::map<int, std::unique_ptr<kxp::Tin>> made;
  auto& tin = made[triangles];
  if (!tin) {
    const int side = static_cast<int>(std::lround(std::sqrt(triangles / 2.0)));
    std::vector<kxp::TinPoint> pts;
    for (int j = 0; j <= side; ++j)
      for (int i = 0; i <= side; ++i) pts.push_back({i * 1.0, j * 1.0, 100 + 0.01 * i + 0.02 * std::sin(j * 0.1)});
    std::vector<std::array<int, 3>> tris;
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const int a = j * (side + 1) + i, b = a + 1, c = a + side + 1, d = c + 1;
        tris.push_back({a, b, d});
        tris.push_back({a, d, c});
      }
    tin = std::make_unique<kxp::Tin>();
    tin->assign(std::move(pts), tris);
  }
  return *tin;
}

void BM_SurfaceCutAcross(benchmark::State& state) {
  const kxp::Tin& tin = BenchSurface(static_cast<int>(state.range(0)));
  const double side = std::sqrt(state.range(0) / 2.0);
  std::size_t points = 0;
  for (auto _ : state) {
    const auto section = tin.sectionAlong({{-1.0, side * 0.13}, {side + 1.0, side * 0.91}});
    points = section.size();
    benchmark::DoNotOptimize(section.data());
  }
  state.counters["section_points"] = static_cast<double>(points);
  state.counters["triangles"] = static_cast<double>(tin.triangles().size());
}
BENCHMARK(BM_SurfaceCutAcross)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
