// Two-tangent circular fillets: the native routines alone and through the
// KxGeFillet wrappers (arc building included).
#include <numerics/KxGeFillet.h>

#include <native/NativeFillet.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times fillets at the corner of two straight legs, by radius, through a point and by length. Each
// benchmark builds the same 64 corners before its loop and cycles through them, so a time averages
// over slight and sharp turns. BM_NativeRadius and BM_WrapperRadius both use radius 25, so their
// difference is the wrapper's share.
struct Corner {
  double p[6];
};

std::vector<Corner> corners() {
  std::vector<Corner> c;
  for (int i = 0; i < 64; ++i) {
    // The turn at (100, 0) runs from 0.1 to 2.62 radians, below pi, so the sine stays positive and
    // the parity of i alone picks the side: i = 1 gives y of about 11.2.
    const double a = 0.1 + 0.04 * i;
    c.push_back({{0, 0, 100, 0, 100 + 80 * std::cos(a), (i % 2 ? 1 : -1) * 80 * std::sin(a)}});
  }
  return c;
}

void BM_NativeRadius(benchmark::State& state) {
  const auto cs = corners();
  size_t i = 0;
  for (auto _ : state) {
    // A copy, so nothing written through the pointers reaches the table; the mask 63 relies on
    // there being 64 corners.
    Corner c = cs[i++ & 63];
    double r = 25, ox, oy, t1x, t1y, t2x, t2y, l;
    benchmark::DoNotOptimize(KX_JCL_C1(&c.p[0], &c.p[1], &c.p[2], &c.p[3], &c.p[4], &c.p[5], &r, &ox, &oy, &t1x,
                                       &t1y, &t2x, &t2y, &l));
    benchmark::DoNotOptimize(ox);
  }
}
BENCHMARK(BM_NativeRadius);

void BM_NativeThroughPoint(benchmark::State& state) {
  const auto cs = corners();
  size_t i = 0;
  for (auto _ : state) {
    Corner c = cs[i++ & 63];
    // The point lies 5 short of the corner and 3 off the first leg, on the third point's side.
    double qx = 95, qy = c.p[5] > 0 ? 3 : -3, r, ox, oy, t1x, t1y, t2x, t2y, l;
    benchmark::DoNotOptimize(KX_JCL_C5(&c.p[0], &c.p[1], &c.p[2], &c.p[3], &c.p[4], &c.p[5], &qx, &qy, &r, &ox, &oy,
                                       &t1x, &t1y, &t2x, &t2y, &l));
    benchmark::DoNotOptimize(ox);
  }
}
BENCHMARK(BM_NativeThroughPoint);

void BM_WrapperRadius(benchmark::State& state) {
  const auto cs = corners();
  size_t i = 0;
  ZcGeCircArc2d arc;
  for (auto _ : state) {
    const Corner& c = cs[i++ & 63];
    benchmark::DoNotOptimize(KxGeFillet::math_fillet_TT_arc_radius(ZcGePoint2d(c.p[0], c.p[1]),
                                                                   ZcGePoint2d(c.p[2], c.p[3]),
                                                                   ZcGePoint2d(c.p[4], c.p[5]), 25.0, arc));
  }
}
BENCHMARK(BM_WrapperRadius);

// Comparable with BM_WrapperRadius: same corners, but 30 is given as a length.
void BM_WrapperLength(benchmark::State& state) {
  const auto cs = corners();
  size_t i = 0;
  ZcGeCircArc2d arc;
  for (auto _ : state) {
    const Corner& c = cs[i++ & 63];
    benchmark::DoNotOptimize(KxGeFillet::math_fillet_TT_arc_length(ZcGePoint2d(c.p[0], c.p[1]),
                                                                   ZcGePoint2d(c.p[2], c.p[3]),
                                                                   ZcGePoint2d(c.p[4], c.p[5]), 30.0, arc));
  }
}
BENCHMARK(BM_WrapperLength);

}  // namespace
