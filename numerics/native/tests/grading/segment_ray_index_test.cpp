// The grid of segments that answers the nearest ray crossing of a stroke:
// every answer must be the one of testing every segment, bit for bit, on
// random bands, scatters and rays (from the segments' own ends, along the
// axes, grazing ends and starting far outside).
#include "SegmentRayIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using kxslope::RayPt;
using kxslope::RaySeg;

std::vector<RaySeg> SriWave(int n, double offset, double step) {
  std::vector<RaySeg> segs;
  for (int i = 0; i + 1 < n; ++i) {
    const double x0 = i * step, x1 = (i + 1) * step;
    segs.push_back({{x0, 3.0 * std::sin(x0 / 40.0) - offset}, {x1, 3.0 * std::sin(x1 / 40.0) - offset}});
  }
  return segs;
}

std::vector<RaySeg> SriScatter(std::mt19937& rng, int n, double size) {
  std::uniform_real_distribution<double> at(-size, size), len(-size / 10, size / 10);
  std::vector<RaySeg> segs;
  for (int i = 0; i < n; ++i) {
    const RayPt a{at(rng), at(rng)};
    // Some segments are points, some upright, some level.
    const int kind = i % 7;
    const RayPt b = kind == 0 ? a : kind == 1 ? RayPt{a.x, a.y + len(rng)} : kind == 2 ? RayPt{a.x + len(rng), a.y}
                                                                                       : RayPt{a.x + len(rng), a.y + len(rng)};
    segs.push_back({a, b});
  }
  return segs;
}

TEST(SegmentRayIndex, MatchesEveryAnswerOfTheFullScan) {
  std::mt19937 rng(20261215);
  std::vector<std::vector<RaySeg>> sets;
  sets.push_back(SriWave(2000, 0.0, 1.0));
  std::vector<RaySeg> band = SriWave(500, 0.0, 0.7), toe = SriWave(500, 8.0, 0.7);
  band.insert(band.end(), toe.begin(), toe.end());
  sets.push_back(band);
  sets.push_back(SriScatter(rng, 300, 50.0));
  sets.push_back(SriScatter(rng, 40, 1e5));
  sets.push_back(SriWave(30, 0.0, 0.0));  // every segment a point
  std::uniform_real_distribution<double> unit(0.0, 1.0), angle(0.0, 6.283185307179586);
  int hits = 0, queries = 0;
  for (const std::vector<RaySeg>& segs : sets) {
    const kxslope::SegmentRayIndex index(segs, 1);
    double x0 = segs[0].a.x, x1 = x0, y0 = segs[0].a.y, y1 = y0;
    for (const RaySeg& s : segs) {
      x0 = std::fmin(x0, std::fmin(s.a.x, s.b.x)), x1 = std::fmax(x1, std::fmax(s.a.x, s.b.x));
      y0 = std::fmin(y0, std::fmin(s.a.y, s.b.y)), y1 = std::fmax(y1, std::fmax(s.a.y, s.b.y));
    }
    const double w = x1 - x0 + 1.0, h = y1 - y0 + 1.0;
    for (int q = 0; q < 3000; ++q) {
      const std::size_t skip = rng() % (segs.size() + 1);
      RayPt p;
      switch (q % 4) {
        case 0: {  // on a segment, as the strokes start
          const RaySeg& s = segs[rng() % segs.size()];
          const double u = unit(rng);
          p = {s.a.x + u * (s.b.x - s.a.x), s.a.y + u * (s.b.y - s.a.y)};
          break;
        }
        case 1:  // at a segment's end
          p = segs[rng() % segs.size()].b;
          break;
        case 2:  // anywhere near the set
          p = {x0 - w + 3 * w * unit(rng), y0 - h + 3 * h * unit(rng)};
          break;
        default:  // far outside
          p = {x0 - 50 * w, y0 + h * unit(rng)};
      }
      double a = angle(rng);
      if (q % 5 == 0) a = (rng() % 4) * 1.5707963267948966;  // along an axis
      double nx = std::cos(a), ny = std::sin(a);
      if (q % 5 == 0 && (rng() % 4) % 2 == 0) ny = 0.0, nx = nx < 0 ? -1.0 : 1.0;
      if (q % 5 == 0 && (rng() % 4) % 2 == 1) nx = 0.0, ny = ny < 0 ? -1.0 : 1.0;
      const double eps = 1e-9 * std::fmax(1.0, std::fmax(std::fabs(x0), std::fabs(x1)));
      const double fast = index.nearest(p, nx, ny, skip, eps);
      const double plain = kxslope::scanRayHit(p, nx, ny, segs, skip, eps);
      ++queries;
      if (std::isfinite(plain)) ++hits;
      if (std::isinf(plain)) EXPECT_TRUE(std::isinf(fast)) << q;
      else EXPECT_EQ(fast, plain) << "set of " << segs.size() << " query " << q;
    }
  }
  // The rays must have met something often enough to mean anything.
  EXPECT_GT(hits, queries / 10);
}

}  // namespace
