// Cut and fill between two sections of one line: worked cases, and on random
// piecewise-linear profiles the identities fill - cut = ∫(design - ground)
// and fill + cut = ∫|design - ground| over the common offsets, integrated
// independently of the region code.
#include "CrossCutTestSupport.h"

#include <ge/Polyline2d.h>

#include <random>

namespace {

using Profile = std::vector<std::pair<double, double>>;

KxDbCrossSection Section(const Profile& points) {
  KxDbCrossSection s;
  for (const auto& [o, e] : points) s.pointAppend(o, e);
  return s;
}

struct Areas {
  int answer = 0;
  double fill = -1, cut = -1;
  int fillRegions = 0, cutRegions = 0;
};

Areas Measure(const Profile& design, const Profile& ground) {
  const KxDbCrossSection d = Section(design), g = Section(ground);
  Areas a;
  ZcDbVoidPtrArray fills, cuts;
  a.answer = d.getVolumeArea(&g, a.fill, a.cut, &fills, &cuts);
  a.fillRegions = fills.length();
  a.cutRegions = cuts.length();
  for (void* p : fills) delete static_cast<ZcGePolyline2d*>(p);
  for (void* p : cuts) delete static_cast<ZcGePolyline2d*>(p);
  return a;
}

// Elevation of a profile at x by linear interpolation (x inside it).
double At(const Profile& p, double x) {
  for (std::size_t i = 1; i < p.size(); ++i)
    if (x <= p[i].first) {
      const double t = (x - p[i - 1].first) / (p[i].first - p[i - 1].first);
      return p[i - 1].second + t * (p[i].second - p[i - 1].second);
    }
  return p.back().second;
}

// ∫(d - g) and ∫|d - g| over the common offsets: between all break points
// the difference is linear, split where it changes sign.
std::pair<double, double> Integrals(const Profile& d, const Profile& g) {
  const double lo = std::max(d.front().first, g.front().first), hi = std::min(d.back().first, g.back().first);
  std::vector<double> xs{lo, hi};
  for (const auto& p : d) if (p.first > lo && p.first < hi) xs.push_back(p.first);
  for (const auto& p : g) if (p.first > lo && p.first < hi) xs.push_back(p.first);
  std::sort(xs.begin(), xs.end());
  double signedSum = 0, absSum = 0;
  for (std::size_t i = 1; i < xs.size(); ++i) {
    const double x0 = xs[i - 1], x1 = xs[i], w = x1 - x0;
    const double f0 = At(d, x0) - At(g, x0), f1 = At(d, x1) - At(g, x1);
    signedSum += w * (f0 + f1) / 2;
    if ((f0 >= 0) == (f1 >= 0)) {
      absSum += w * std::abs(f0 + f1) / 2;
    } else {
      const double xc = w * f0 / (f0 - f1);
      absSum += xc * std::abs(f0) / 2 + (w - xc) * std::abs(f1) / 2;
    }
  }
  return {signedSum, absSum};
}

TEST(CutFill, WorkedCases) {
  // Design 2 m above a flat ground over 10 m: fill only.
  Areas a = Measure({{0, 12}, {10, 12}}, {{0, 10}, {10, 10}});
  EXPECT_EQ(a.answer, 1);
  EXPECT_NEAR(a.fill, 20, 1e-9);
  EXPECT_EQ(a.cut, 0.0);
  EXPECT_EQ(a.fillRegions, 1);
  EXPECT_EQ(a.cutRegions, 0);
  // A design crossing the ground once: one fill and one cut triangle.
  a = Measure({{0, 0}, {10, 10}}, {{0, 5}, {10, 5}});
  EXPECT_NEAR(a.fill, 12.5, 1e-9);
  EXPECT_NEAR(a.cut, 12.5, 1e-9);
  EXPECT_EQ(a.fillRegions, 1);
  EXPECT_EQ(a.cutRegions, 1);
  // The ground wider than the design is clipped to the design's offsets.
  a = Measure({{-5, 8}, {5, 8}}, {{-30, 10}, {30, 10}});
  EXPECT_NEAR(a.cut, 20, 1e-9);
  EXPECT_EQ(a.fill, 0.0);
  // Equal first offsets, different elevations: closed by a vertical edge.
  a = Measure({{0, 4}, {4, 4}}, {{0, 0}, {4, 4}});
  EXPECT_NEAR(a.fill, 8, 1e-9);
  EXPECT_EQ(a.cut, 0.0);
  // A vertical step of the design at the crossing.
  a = Measure({{0, 0}, {5, 0}, {5, 10}, {10, 10}}, {{0, 5}, {10, 5}});
  EXPECT_NEAR(a.cut, 25, 1e-9);
  EXPECT_NEAR(a.fill, 25, 1e-9);
}

TEST(CutFill, SectionsThatCannotBeCompared) {
  for (const auto& [design, ground] : std::vector<std::pair<Profile, Profile>>{
           {{{0, 1}, {5, 1}}, {{6, 0}, {9, 0}}},  // no common offsets
           {{}, {{0, 0}, {1, 0}}},
           {{{0, 0}, {1, 0}}, {}}}) {
    const Areas a = Measure(design, ground);
    EXPECT_EQ(a.answer, 0);
    EXPECT_EQ(a.fill, 0.0);
    EXPECT_EQ(a.cut, 0.0);
    EXPECT_EQ(a.fillRegions + a.cutRegions, 0);
  }
  const KxDbCrossSection s = Section({{0, 0}, {1, 1}});
  double fill = 5, cut = 5;
  EXPECT_EQ(s.getVolumeArea(nullptr, fill, cut), 0);
  EXPECT_EQ(fill, 0.0);
  EXPECT_EQ(cut, 0.0);
}

Profile RandomProfile(std::mt19937& rng, double from, double to, int n) {
  std::uniform_real_distribution<double> x(from, to), z(95, 105);
  std::vector<double> xs{from, to};
  for (int i = 2; i < n; ++i) xs.push_back(x(rng));
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Profile p;
  for (double v : xs) p.emplace_back(v, z(rng));
  return p;
}

TEST(CutFill, AreasMatchIndependentIntegrals) {
  std::mt19937 rng(61);
  std::uniform_real_distribution<double> end(-40, -10), start(10, 40);
  std::uniform_int_distribution<int> count(2, 40);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const Profile ground = RandomProfile(rng, end(rng), start(rng), count(rng));
    const Profile design = RandomProfile(rng, end(rng), start(rng), count(rng));
    const Areas a = Measure(design, ground);
    ASSERT_EQ(a.answer, 1);
    const auto [signedArea, absArea] = Integrals(design, ground);
    EXPECT_NEAR(a.fill - a.cut, signedArea, 1e-7 * (1 + absArea));
    EXPECT_NEAR(a.fill + a.cut, absArea, 1e-7 * (1 + absArea));
  }
}

}  // namespace
