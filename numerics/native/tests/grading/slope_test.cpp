// Slope hachure routines: the band as regions and the strokes of a region,
// checked against plane geometry (strokes start on their edge, stand
// perpendicular to it, end inside the band and, at 100 %, on the other edge).
#include <algorithm>
#include <native/NativeSlope.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct V {
  double x, y, bulge;
};

struct Stroke {
  double x1, y1, x2, y2;
  double length() const { return std::hypot(x2 - x1, y2 - y1); }
};

// One division and the strokes of its regions.
struct Band {
  int n;
  std::vector<double> crest, toe, points, w3, w5;
  std::vector<int> w1, w2, w4, outline, regions, w6, w7, joints;
  std::vector<unsigned char> flags;
  int crestCount = 0, toeCount = 0, w1Count = 0, pointCount = 0, w2Count = 0, w4Count = 0, outlineCount = 0,
      regionCount = 0, jointCount = 0;
  int cap, w2Cap, w4Cap, outlineCap, regionCap, jointCap;
  double tolerance = 0.0001;

  Band(const std::vector<V>& c, const std::vector<V>& t, int capacity = 0)
      : n(capacity ? capacity : static_cast<int>(c.size() + t.size() + 200) * 5) {
    crest.assign(3L * n, 0), toe.assign(3L * n, 0), points.assign(3L * n, 0), w3.assign(n, 0), w5.assign(4L * n, 0);
    w1.assign(n, 0), w2.assign(n, 0), w4.assign(n, 0), outline.assign(n, 0), regions.assign(2L * n, 0);
    w6.assign(n, 0), w7.assign(2L * n, 0), joints.assign(2L * n, 0), flags.assign(n, 0);
    cap = w2Cap = w4Cap = outlineCap = regionCap = jointCap = n;
    for (size_t i = 0; i < c.size() && i < static_cast<size_t>(n); ++i)
      crest[3 * i] = c[i].x, crest[3 * i + 1] = c[i].y, crest[3 * i + 2] = c[i].bulge;
    for (size_t i = 0; i < t.size() && i < static_cast<size_t>(n); ++i)
      toe[3 * i] = t[i].x, toe[3 * i + 1] = t[i].y, toe[3 * i + 2] = t[i].bulge;
    crestCount = static_cast<int>(c.size()), toeCount = static_cast<int>(t.size());
  }

  int divide() {
    return KX_JS_F05W(crest.data(), &crestCount, toe.data(), &toeCount, w1.data(), &w1Count, points.data(),
                      &pointCount, &cap, w2.data(), &w2Count, &w2Cap, w3.data(), w4.data(), &w4Count, &w4Cap,
                      &tolerance, outline.data(), &outlineCount, &outlineCap, regions.data(), &regionCount,
                      &regionCap, w5.data(), w6.data(), w7.data(), flags.data(), joints.data(), &jointCount,
                      &jointCap);
  }

  // Strokes of region r; longs and shorts get the records.
  int strokes(int r, double step, int kind, double longLen, double shortLen, std::vector<Stroke>& longs,
              std::vector<Stroke>& shorts, int longPct = 0, int shortPct = 0, int dead = 0, double factor = 1.0,
              int recordCap = -1) {
    int per = 3, xp = 1, yp = 2, mode = 0, region = r, lc = 0, sc = 0;
    int lcap = recordCap < 0 ? n : recordCap, scap = lcap;
    // The buffers hold every record the capacities promise.
    const long records = std::max(lcap, n) + 1;
    std::vector<double> lr(4L * records, 0), sr(4L * records, 0);
    const int code = KX_JS_F9FS(points.data(), &per, &xp, &yp, &pointCount, &cap, &step, &kind, &longLen, &longPct,
                                &shortLen, &shortPct, &dead, &factor, &mode, outline.data(), regions.data(),
                                w5.data(), &region, &regionCount, w2.data(), &w2Count, w4.data(), &w4Count,
                                w1.data(), &w1Count, w3.data(), lr.data(), &lc, &lcap, sr.data(), &sc, &scap);
    longs.clear(), shorts.clear();
    for (int i = 0; i < lc; ++i) longs.push_back({lr[4 * i], lr[4 * i + 1], lr[4 * i + 2], lr[4 * i + 3]});
    for (int i = 0; i < sc; ++i) shorts.push_back({sr[4 * i], sr[4 * i + 1], sr[4 * i + 2], sr[4 * i + 3]});
    return code;
  }

  // The loops of region r's outline as point lists.
  std::vector<std::vector<std::pair<double, double>>> loops(int r) const {
    std::vector<std::vector<std::pair<double, double>>> out(1);
    for (int i = regions[2 * (r - 1)] - 1; i <= regions[2 * (r - 1) + 1] - 1; ++i) {
      if (outline[i] == 0) {
        if (!out.back().empty()) out.emplace_back();
        continue;
      }
      out.back().push_back({points[3 * (outline[i] - 1)], points[3 * (outline[i] - 1) + 1]});
    }
    if (out.back().empty()) out.pop_back();
    return out;
  }
};

// Even-odd point in the union of loops (a ring band: inside the outer, outside the inner).
bool insideLoops(const std::vector<std::vector<std::pair<double, double>>>& loops, double x, double y) {
  bool in = false;
  for (const auto& l : loops)
    for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
      const auto [xi, yi] = l[i];
      const auto [xj, yj] = l[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
  return in;
}

const std::vector<V> kStraightCrest = {{0, 0, 0}, {10, 0, 0}};
// Toe given against the crest's direction: the division turns it round.
const std::vector<V> kStraightToe = {{10, -5, 0}, {0, -5, 0}};

TEST(SlopeRegions, OpenBandIsOneRegionClosedByItsJoints) {
  Band b(kStraightCrest, kStraightToe);
  ASSERT_EQ(b.divide(), 0);
  ASSERT_EQ(b.regionCount, 1);
  const auto loops = b.loops(1);
  ASSERT_EQ(loops.size(), 1u);
  // Crest, toe backwards, back to the start: the rectangle 0..10 x -5..0.
  const std::vector<std::pair<double, double>> rect = {{0, 0}, {10, 0}, {10, -5}, {0, -5}, {0, 0}};
  EXPECT_EQ(loops[0], rect);
  ASSERT_EQ(b.jointCount, 2);
  for (int j = 0; j < 2; ++j) {
    const int p = b.joints[2 * j], q = b.joints[2 * j + 1];
    // Each joint runs from the crest (y 0) to the toe (y -5) at one end.
    EXPECT_EQ(b.points[3 * (p - 1) + 1], 0.0);
    EXPECT_EQ(b.points[3 * (q - 1) + 1], -5.0);
    EXPECT_EQ(b.points[3 * (p - 1)], b.points[3 * (q - 1)]);
  }
}

TEST(SlopeRegions, ClosedEdgesMakeARingAndMinusOne) {
  const std::vector<V> crest = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  const std::vector<V> toe = {{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}, {-5, -5, 0}};
  Band b(crest, toe);
  ASSERT_EQ(b.divide(), -1);
  EXPECT_EQ(b.jointCount, 0);
  const auto loops = b.loops(1);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_TRUE(insideLoops(loops, -2, 5));
  EXPECT_FALSE(insideLoops(loops, 5, 5)) << "the crest's inside is not band";

  // Full-length strokes stand perpendicular to the crest and end on the toe square.
  std::vector<Stroke> longs, shorts;
  ASSERT_EQ(b.strokes(1, 1.0, 2, -100, -100, longs, shorts), 0);
  EXPECT_EQ(longs.size() + shorts.size(), 40u) << "one station per unit of the 40 long crest";
  for (const auto& s : longs) {
    EXPECT_NEAR(s.length(), 5.0, 1e-9);
    EXPECT_NEAR(std::fmax(std::fabs(s.x2 - 5), std::fabs(s.y2 - 5)), 10.0, 1e-9) << "ends on the toe";
    EXPECT_NEAR(std::fmax(std::fabs(s.x1 - 5), std::fabs(s.y1 - 5)), 5.0, 1e-9) << "starts on the crest";
  }
}

TEST(SlopeStrokes, StrokesNeverCrossTheCrest) {
  // A flat crest ring close to the toe's top: from the crest's bottom edge the
  // toe is nearer through the crest's inside (3) than across the band (10).
  const std::vector<V> crest = {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  const std::vector<V> toe = {{-10, -10, 0}, {20, -10, 0}, {20, 3, 0}, {-10, 3, 0}, {-10, -10, 0}};
  Band b(crest, toe);
  ASSERT_EQ(b.divide(), -1);
  const auto loops = b.loops(1);
  std::vector<Stroke> longs, shorts;
  ASSERT_EQ(b.strokes(1, 0.5, 2, -100, -60, longs, shorts), 0);
  ASSERT_EQ(longs.size() + shorts.size(), 48u);
  for (const auto* set : {&longs, &shorts})
    for (const auto& s : *set) {
      const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
      EXPECT_FALSE(mx > 0 && mx < 10 && my > 0 && my < 2) << "stroke through the crest's inside";
      EXPECT_TRUE(insideLoops(loops, mx, my));
    }
}

TEST(SlopeRegions, BulgedSegmentsFollowTheirArc) {
  // Half circle of radius 10 about the origin, counter-clockwise through (0, -10).
  const std::vector<V> crest = {{-10, 0, 1.0}, {10, 0, 0}};
  const std::vector<V> toe = {{-20, 0, 0}, {-20, -20, 0}, {20, -20, 0}, {20, 0, 0}};
  Band b(crest, toe);
  ASSERT_EQ(b.divide(), 0);
  const int crestPoints = b.w1[1] - b.w1[0] + 1;
  ASSERT_GT(crestPoints, 2);
  for (int p = b.w1[0]; p <= b.w1[1]; ++p)
    EXPECT_NEAR(std::hypot(b.points[3 * (p - 1)], b.points[3 * (p - 1) + 1]), 10.0, 1e-9);
  EXPECT_LT(b.points[3 * (b.w1[0] + 1 - 1) + 1], 0.0) << "below the chord";
}

// Strokes along the straight band: stations every unit from 1 to 9.
TEST(SlopeStrokes, StraightBandWorkedValues) {
  Band b(kStraightCrest, kStraightToe);
  ASSERT_EQ(b.divide(), 0);
  const auto loops = b.loops(1);
  std::vector<Stroke> longs, shorts;
  ASSERT_EQ(b.strokes(1, 1.0, 2, -100, -50, longs, shorts), 0);
  ASSERT_EQ(longs.size(), 5u);
  ASSERT_EQ(shorts.size(), 4u);
  for (size_t i = 0; i < longs.size(); ++i) {
    EXPECT_NEAR(longs[i].x1, 1.0 + 2 * i, 1e-12);
    EXPECT_NEAR(longs[i].y1, 0.0, 1e-12);
    EXPECT_NEAR(longs[i].x2, longs[i].x1, 1e-12) << "perpendicular to the crest";
    EXPECT_NEAR(longs[i].y2, -5.0, 1e-12) << "100 % reaches the toe";
  }
  for (const auto& s : shorts) {
    EXPECT_NEAR(s.length(), 2.5, 1e-12);
    EXPECT_TRUE(insideLoops(loops, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2));
  }
  // Kind 20: a long stroke, then two short ones.
  ASSERT_EQ(b.strokes(1, 1.0, 20, -100, -50, longs, shorts), 0);
  EXPECT_EQ(longs.size(), 3u);
  EXPECT_EQ(shorts.size(), 6u);
  // Absolute lengths (times the factor), never past the toe; the dead method drops the end stations.
  ASSERT_EQ(b.strokes(1, 1.0, 2, 2.0, 100.0, longs, shorts, 0, 0, 1, 1.5), 0);
  ASSERT_EQ(longs.size() + shorts.size(), 7u);
  EXPECT_NEAR(longs[0].x1, 2.0, 1e-12);
  for (const auto& s : longs) EXPECT_NEAR(s.length(), 3.0, 1e-12);
  for (const auto& s : shorts) EXPECT_NEAR(s.length(), 5.0, 1e-12);
  // A percent method turns a positive length into a percentage.
  ASSERT_EQ(b.strokes(1, 1.0, 2, 40.0, 10.0, longs, shorts, 1, 1), 0);
  EXPECT_NEAR(longs[0].length(), 2.0, 1e-12);
  EXPECT_NEAR(shorts[0].length(), 0.5, 1e-12);
}

TEST(SlopeStrokes, SlantedToeAndStrokesFromTheToe) {
  // Toe on the line y = -2 - x: at crest station x the band is 2 + x deep.
  const std::vector<V> crest = {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}};
  const std::vector<V> toe = {{0, -2, 0}, {10, -12, 0}};
  Band b(crest, toe);
  ASSERT_EQ(b.divide(), 0);
  const auto loops = b.loops(1);
  std::vector<Stroke> longs, shorts;
  ASSERT_EQ(b.strokes(1, 0.5, 2, -100, -30, longs, shorts), 0);
  ASSERT_EQ(longs.size() + shorts.size(), 19u);
  for (const auto& s : longs) {
    EXPECT_NEAR(s.x2, s.x1, 1e-12);
    EXPECT_NEAR(s.y2, -2 - s.x2, 1e-9);
  }
  for (const auto& s : shorts) EXPECT_NEAR(s.length(), 0.3 * (2 + s.x1), 1e-9);
  // Kind -2: strokes hang from the toe, perpendicular to it, toward the crest.
  ASSERT_EQ(b.strokes(1, 0.5, -2, -50, -50, longs, shorts), 0);
  ASSERT_FALSE(longs.empty());
  for (const auto& s : longs) {
    EXPECT_NEAR(s.y1, -2 - s.x1, 1e-9) << "starts on the toe";
    EXPECT_NEAR((s.x2 - s.x1) * 1 + (s.y2 - s.y1) * -1, 0.0, 1e-9) << "perpendicular to the toe";
    EXPECT_GT(s.y2, s.y1) << "toward the crest";
    EXPECT_TRUE(insideLoops(loops, s.x2, s.y2));
  }
}

TEST(SlopeStatus, BadInputGetsACode) {
  {
    Band b({{0, 0, 0}}, kStraightToe);
    EXPECT_EQ(b.divide(), 1) << "one crest vertex";
  }
  {
    Band b({{0, 0, 0}, {NAN, 0, 0}}, kStraightToe);
    EXPECT_EQ(b.divide(), 1) << "not finite";
  }
  {
    Band b({{3, 3, 0}, {3, 3, 0}}, kStraightToe);
    EXPECT_EQ(b.divide(), 2) << "zero-length crest";
  }
  {
    Band b(kStraightCrest, kStraightToe, 4);
    b.outlineCap = 3;
    EXPECT_EQ(b.divide(), 3) << "outline capacity";
  }
  {
    Band b(kStraightCrest, kStraightToe);
    EXPECT_EQ(KX_JS_F05W(nullptr, &b.crestCount, b.toe.data(), &b.toeCount, b.w1.data(), &b.w1Count, b.points.data(),
                         &b.pointCount, &b.cap, b.w2.data(), &b.w2Count, &b.w2Cap, nullptr, nullptr, nullptr,
                         nullptr, &b.tolerance, b.outline.data(), &b.outlineCount, &b.outlineCap, b.regions.data(),
                         &b.regionCount, &b.regionCap, nullptr, nullptr, nullptr, nullptr, b.joints.data(),
                         &b.jointCount, &b.jointCap),
              1);
  }
  Band b(kStraightCrest, kStraightToe);
  ASSERT_EQ(b.divide(), 0);
  std::vector<Stroke> l, s;
  EXPECT_EQ(b.strokes(2, 1.0, 2, 1, 1, l, s), 2) << "no such region";
  EXPECT_EQ(b.strokes(0, 1.0, 2, 1, 1, l, s), 2);
  EXPECT_EQ(b.strokes(1, 0.0, 2, 1, 1, l, s), 1) << "zero step";
  EXPECT_EQ(b.strokes(1, 1.0, 7, 1, 1, l, s), 1) << "unknown kind";
  EXPECT_EQ(b.strokes(1, 1e-12, 2, 1, 1, l, s), 3) << "more strokes than records, at once";
  EXPECT_EQ(b.strokes(1, 1.0, 2, 1, 1, l, s, 0, 0, 0, 1.0, 3), 3);
  b.w1[1] = 999;
  EXPECT_EQ(b.strokes(1, 1.0, 2, 1, 1, l, s), 1) << "point number beyond the points";
}

// Random edges and corrupted working lists: a status, no crash, no hang, and
// every stroke inside the records' capacity.
TEST(SlopeStatus, FuzzedInputs) {
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> coord(-50, 50);
  std::uniform_int_distribution<int> small(0, 9);
  for (int iter = 0; iter < 3000; ++iter) {
    std::vector<V> c(1 + small(rng) % 6), t(1 + small(rng) % 6);
    for (auto& v : c) v = {coord(rng), coord(rng), small(rng) < 2 ? coord(rng) / 25 : 0.0};
    for (auto& v : t) v = {coord(rng), coord(rng), small(rng) < 2 ? coord(rng) / 25 : 0.0};
    if (small(rng) == 0) c.back() = c.front();
    if (small(rng) == 0) c[0].x = small(rng) < 5 ? INFINITY : NAN;
    Band b(c, t, small(rng) == 0 ? 1 + small(rng) : 0);
    const int code = b.divide();
    ASSERT_TRUE(code >= -1 && code <= 3) << code;
    if (code > 0) continue;
    if (small(rng) < 3) b.w1[small(rng) % 4] = static_cast<int>(rng() % 200) - 50;
    if (small(rng) == 0) b.w1Count = -small(rng);
    if (small(rng) == 0) b.pointCount = b.n + small(rng);
    std::vector<Stroke> l, s;
    const int kinds[] = {2, -2, 20, -20, 5};
    const int sc = b.strokes(1 + small(rng) % 2, 0.1 + coord(rng) / 10, kinds[small(rng) % 5], coord(rng),
                             coord(rng), l, s, small(rng) % 2, small(rng) % 2, small(rng) % 2, 1.0, small(rng) * 3);
    ASSERT_TRUE(sc >= 0 && sc <= 3) << sc;
    for (const auto& st : l) ASSERT_TRUE(std::isfinite(st.length()));
  }
}

}  // namespace
