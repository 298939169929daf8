// Joining and cutting lines across a cross section: the worked cases, then
// properties of random lines checked against an independent evaluation of
// the two lines (interpolation, exact integrals of their difference, the
// shoelace formula).
#include "KxVlSurfaceLines.h"
#include "KxVlSurfaceLinesPlain.h"

#include <dbent/Polyline.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using kxvl::LineList;

// The points are kept as given, with no sorting or closing, so a ring has to repeat its first
// point at the end.
ZcGePoint2dArray SlLine(std::initializer_list<std::pair<double, double>> points) {
  ZcGePoint2dArray line;
  for (const auto& [x, y] : points) line.append(ZcGePoint2d(x, y));
  return line;
}

// The sum runs over neighbouring points only and adds no edge from the last point back to the
// first, so the ring must already be closed. For (-10,2), (0,1), (-10,0), (-10,2) the terms are
// -10, 10 and -20, which gives |-20| / 2 = 10. The absolute value makes the result independent of
// the direction in which the ring runs.
double SlShoelace(const ZcGePoint2dArray& ring) {
  double twice = 0.0;
  for (int i = 0; i + 1 < ring.length(); ++i) twice += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  return std::fabs(twice) * 0.5;
}

// Each ring's area is made positive before it is added, so rings running in opposite directions do
// not cancel. Overlapping rings would be counted twice, which lets the comparison with the
// integrals notice them.
double SlSumAreas(const LineList& rings) {
  double sum = 0.0;
  for (const ZcGePoint2dArray& ring : rings) sum += SlShoelace(ring);
  return sum;
}

// The elevation of a single-valued line at x (inside its range).
double SlElevation(const ZcGePoint2dArray& line, double x) {
  // The first piece that holds x wins. At a shared vertex that is the piece ending there, so at an
  // upright step the elevation before the step is returned. The test b.x > a.x passes over upright
  // pieces and keeps the division away from zero.
  for (int i = 0; i + 1 < line.length(); ++i) {
    const ZcGePoint2d& a = line[i];
    const ZcGePoint2d& b = line[i + 1];
    if (x >= a.x && x <= b.x && b.x > a.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
  }
  // An x outside the line also ends here and gets the first point's elevation, so callers check
  // the range themselves. The line must have at least one point.
  return line.first().y;
}

// The order and the starting point count: the same ring begun at another vertex is reported as
// different. Coordinates are compared with the geometry library's tolerance, not to the bit.
bool SlSamePoints(const ZcGePoint2dArray& got, const ZcGePoint2dArray& want) {
  if (got.length() != want.length()) return false;
  for (int i = 0; i < got.length(); ++i)
    if (!got[i].isEqualTo(want[i])) return false;
  return true;
}

std::string SlText(const ZcGePoint2dArray& line) {
  std::string s;
  for (const ZcGePoint2d& p : line) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// `upper` is 1 to follow the higher line over the shared range and 0 for the lower one. `result`
// is the expected return value and not the number of lines: the vertical step gives one line and
// still 0. `below` holds the regions where the first line lies under the second, `above` those
// where it lies over it, whichever value `upper` has.
struct JoinCase {
  const char* name;
  ZcGePoint2dArray first, second;
  int upper;
  int result;
  std::vector<ZcGePoint2dArray> lines;
  std::vector<ZcGePoint2dArray> below, above;
};

TEST(SurfaceLineJoin, WorkedCases) {
  // In the crossing cases the lines are 1 + x/10 and 1 - x/10, which meet at (0,1). In the overlap
  // both exist only from -5 to 0, so the upper line jumps from 0 to 1 at x = -5, and the end of
  // the first line at x = 0 stays as the vertex (0,1).
  const std::vector<JoinCase> cases = {
      {"disjoint", SlLine({{0, 0}, {5, 0}}), SlLine({{6, 1}, {9, 1}}), 1, 0,
       {SlLine({{0, 0}, {5, 0}}), SlLine({{6, 1}, {9, 1}})}, {}, {}},
      {"disjoint, second first", SlLine({{6, 1}, {9, 1}}), SlLine({{0, 0}, {5, 0}}), 1, 0,
       {SlLine({{0, 0}, {5, 0}}), SlLine({{6, 1}, {9, 1}})}, {}, {}},
      {"touching", SlLine({{0, 0}, {5, 1}}), SlLine({{5, 1}, {9, 0}}), 1, 1, {SlLine({{0, 0}, {5, 1}, {9, 0}})}, {}, {}},
      {"touching, second first", SlLine({{5, 1}, {9, 0}}), SlLine({{0, 0}, {5, 1}}), 0, 1,
       {SlLine({{0, 0}, {5, 1}, {9, 0}})}, {}, {}},
      {"vertical step", SlLine({{0, 0}, {5, 1}}), SlLine({{5, 2}, {9, 0}}), 1, 0,
       {SlLine({{0, 0}, {5, 1}, {5, 2}, {9, 0}})}, {}, {}},
      {"crossing, upper", SlLine({{-10, 0}, {10, 2}}), SlLine({{-10, 2}, {10, 0}}), 1, 1,
       {SlLine({{-10, 2}, {0, 1}, {10, 2}})},
       {SlLine({{-10, 2}, {0, 1}, {-10, 0}, {-10, 2}})},
       {SlLine({{0, 1}, {10, 2}, {10, 0}, {0, 1}})}},
      {"crossing, lower", SlLine({{-10, 0}, {10, 2}}), SlLine({{-10, 2}, {10, 0}}), 0, 1,
       {SlLine({{-10, 0}, {0, 1}, {10, 0}})},
       {SlLine({{-10, 0}, {0, 1}, {-10, 2}, {-10, 0}})},
       {SlLine({{0, 1}, {10, 0}, {10, 2}, {0, 1}})}},
      {"identical", SlLine({{-5, 3}, {0, 4}, {5, 3}}), SlLine({{-5, 3}, {0, 4}, {5, 3}}), 1, 1,
       {SlLine({{-5, 3}, {0, 4}, {5, 3}})}, {}, {}},
      {"overlap", SlLine({{-20, 0}, {0, 0}}), SlLine({{-5, 1}, {20, 1}}), 1, 1,
       {SlLine({{-20, 0}, {-5, 0}, {-5, 1}, {0, 1}, {20, 1}})},
       {SlLine({{-5, 1}, {0, 1}, {0, 0}, {-5, 0}, {-5, 1}})}, {}},
      {"second inside the first", SlLine({{-10, 5}, {10, 5}}), SlLine({{-2, 1}, {2, 1}}), 0, 1,
       {SlLine({{-10, 5}, {-2, 5}, {-2, 1}, {2, 1}, {2, 5}, {10, 5}})}, {},
       {SlLine({{-2, 1}, {2, 1}, {2, 5}, {-2, 5}, {-2, 1}})}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineList result, below, above;
    EXPECT_EQ(kxvl::joinSurfacePolyline(c.first, c.second, result, c.upper, &below, &above), c.result);
    // The lengths are asserted before the loops because these index the expected lists by the
    // actual length. A mismatch ends the whole test, so the later cases are then not run.
    ASSERT_EQ(result.length(), static_cast<int>(c.lines.size()));
    for (int i = 0; i < result.length(); ++i) EXPECT_TRUE(SlSamePoints(result[i], c.lines[i])) << SlText(result[i]);
    ASSERT_EQ(below.length(), static_cast<int>(c.below.size()));
    for (int i = 0; i < below.length(); ++i) EXPECT_TRUE(SlSamePoints(below[i], c.below[i])) << SlText(below[i]);
    ASSERT_EQ(above.length(), static_cast<int>(c.above.size()));
    for (int i = 0; i < above.length(); ++i) EXPECT_TRUE(SlSamePoints(above[i], c.above[i])) << SlText(above[i]);
  }
}

TEST(SurfaceLineJoin, CrossingTrianglesAndRectangleHaveTheirAreas) {
  LineList result, below, above;
  kxvl::joinSurfacePolyline(SlLine({{-10, 0}, {10, 2}}), SlLine({{-10, 2}, {10, 0}}), result, 1, &below, &above);
  ASSERT_EQ(below.length(), 1);
  ASSERT_EQ(above.length(), 1);
  // Each triangle has an upright side of 2 at x = -10 or x = 10 and its tip at (0,1), so its area
  // is 2 x 10 / 2 = 10.
  EXPECT_NEAR(SlShoelace(below[0]), 10.0, 1e-9);
  EXPECT_NEAR(SlShoelace(above[0]), 10.0, 1e-9);
  // The lists are used again, so they are emptied to let the next sums and counts speak of the
  // second join alone.
  result.removeAll(), below.removeAll(), above.removeAll();
  kxvl::joinSurfacePolyline(SlLine({{-20, 0}, {0, 0}}), SlLine({{-5, 1}, {20, 1}}), result, 1, &below, &above);
  // The shared range from -5 to 0 is 5 wide and the lines lie 1 apart, which gives one rectangle
  // of 5 under the second line and nothing above it.
  EXPECT_NEAR(SlSumAreas(below), 5.0, 1e-9);
  EXPECT_EQ(above.length(), 0);
}

TEST(SurfaceLineJoin, WithoutRegionListsOnlyTheLineIsMade) {
  LineList result;
  EXPECT_EQ(kxvl::joinSurfacePolyline(SlLine({{-10, 0}, {10, 2}}), SlLine({{-10, 2}, {10, 0}}), result, 1, nullptr,
                                      nullptr),
            1);
  ASSERT_EQ(result.length(), 1);
  EXPECT_TRUE(SlSamePoints(result[0], SlLine({{-10, 2}, {0, 1}, {10, 2}})));
}

// The exact integrals of the positive and negative parts of (second - first)
// over [from, to], both lines piecewise linear.
std::pair<double, double> SlSignedIntegrals(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second,
                                            double from, double to) {
  // The range is split at each vertex of either line that lies strictly inside it. Between two
  // neighbouring splits both lines are straight, so their difference is linear and can be
  // integrated exactly. Vertices with equal offsets give strips of no width, which are skipped
  // below.
  std::vector<double> xs = {from, to};
  for (const ZcGePoint2dArray* line : {&first, &second})
    for (const ZcGePoint2d& p : *line)
      if (p.x > from && p.x < to) xs.push_back(p.x);
  std::sort(xs.begin(), xs.end());
  double positive = 0.0, negative = 0.0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const double x0 = xs[i], x1 = xs[i + 1], w = x1 - x0;
    if (w <= 0.0) continue;
    // The difference is read a hair inside the strip, so that SlElevation picks the piece
    // belonging to this strip and not the one that ends at its edge.
    const double d0 = SlElevation(second, x0 + 1e-12 * w) - SlElevation(first, x0 + 1e-12 * w);
    const double d1 = SlElevation(second, x1 - 1e-12 * w) - SlElevation(first, x1 - 1e-12 * w);
    if (d0 >= 0 && d1 >= 0) positive += (d0 + d1) * 0.5 * w;
    else if (d0 <= 0 && d1 <= 0) negative -= (d0 + d1) * 0.5 * w;
    else {
      // The difference changes sign inside the strip, so it is split into two triangles. With d0 =
      // 1, d1 = -3 and w = 4 the crossing is at t = 1, so a = 0.5 goes to the positive part and b
      // = -4.5 adds 4.5 to the negative one. The signs differ strictly here, so d0 - d1 is not
      // zero.
      const double t = d0 / (d0 - d1) * w;  // the crossing
      const double a = 0.5 * d0 * t, b = 0.5 * d1 * (w - t);
      if (d0 > 0) positive += a, negative -= b;
      else negative -= a, positive += b;
    }
  }
  // Both parts are returned as sizes, so neither is below zero.
  return {positive, negative};
}

// Offsets grow by at least 0.3 from point to point, so the line has no upright pieces and one
// elevation for each x, as SlElevation needs.
ZcGePoint2dArray SlRandomLine(std::mt19937& rng, int count, double start) {
  std::uniform_real_distribution<double> step(0.3, 3.0), height(-5.0, 5.0);
  ZcGePoint2dArray line;
  double x = start;
  for (int i = 0; i < count; ++i) {
    line.append(ZcGePoint2d(x, height(rng)));
    x += step(rng);
  }
  return line;
}

TEST(SurfaceLineJoin, RandomLinesKeepTheEnvelopeAndAreaProperties) {
  // The fixed seed repeats the same lines on each run of a build, so the traced round number is
  // enough to find a failing pair.
  std::mt19937 rng(20240601u);
  std::uniform_real_distribution<double> shift(-15.0, 15.0);
  std::uniform_int_distribution<int> count(2, 25);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const ZcGePoint2dArray first = SlRandomLine(rng, count(rng), shift(rng));
    const ZcGePoint2dArray second = SlRandomLine(rng, count(rng), shift(rng));
    // from and to bound the range that both lines cover; from >= to means that they share no
    // width.
    const double from = std::max(first.first().x, second.first().x);
    const double to = std::min(first.last().x, second.last().x);
    for (int upper : {1, 0}) {
      LineList result, below, above;
      const int joined = kxvl::joinSurfacePolyline(first, second, result, upper, &below, &above);
      // Without a shared range no region can lie between the lines, and the single joined line
      // checked below is not to be expected, so the round ends here for this `upper`.
      if (from >= to) {
        EXPECT_EQ(below.length() + above.length(), 0);
        continue;
      }
      ASSERT_EQ(joined, 1);
      ASSERT_EQ(result.length(), 1);
      const ZcGePoint2dArray& line = result[0];
      // Equal offsets are allowed: the joined line steps upright where one of the lines begins or
      // ends over or under the other.
      for (int i = 0; i + 1 < line.length(); ++i) ASSERT_LE(line[i].x, line[i + 1].x + 1e-9);
      EXPECT_NEAR(line.first().x, std::min(first.first().x, second.first().x), 1e-9);
      EXPECT_NEAR(line.last().x, std::max(first.last().x, second.last().x), 1e-9);
      // The envelope at offsets that are no vertex of either line.
      for (double x = line.first().x + 0.0137; x < line.last().x; x += 0.731) {
        const bool inFirst = x > first.first().x && x < first.last().x;
        const bool inSecond = x > second.first().x && x < second.last().x;
        const double a = inFirst ? SlElevation(first, x) : 0.0;
        const double b = inSecond ? SlElevation(second, x) : 0.0;
        // `upper` decides only where both lines exist. Elsewhere the one line present is wanted,
        // and the 0.0 put in for the missing one is not used.
        const double want = inFirst && inSecond ? (upper != 0 ? std::max(a, b) : std::min(a, b)) : (inFirst ? a : b);
        if (!inFirst && !inSecond) continue;
        EXPECT_NEAR(SlElevation(line, x), want, 1e-7) << "at " << x;
      }
      for (const LineList* rings : {&below, &above})
        for (const ZcGePoint2dArray& ring : *rings) {
          // The smallest ring is a triangle, which has four points because the first is repeated.
          ASSERT_GE(ring.length(), 4);
          EXPECT_TRUE(ring.first().isEqualTo(ring.last()));
        }
      // The integrals do not depend on `upper`, so both passes must give the same areas: `below`
      // where the second line is higher, `above` where the first is.
      const auto [positive, negative] = SlSignedIntegrals(first, second, from, to);
      EXPECT_NEAR(SlSumAreas(below), positive, 1e-6);
      EXPECT_NEAR(SlSumAreas(above), negative, 1e-6);
    }
  }
}

TEST(SurfaceLineJoin, DegenerateLinesNeverFail) {
  // Single points, vertical steps and repeated points: the join answers
  // without crashing and leaves only closed rings.
  std::mt19937 rng(7u);
  std::uniform_real_distribution<double> v(-3.0, 3.0);
  std::uniform_int_distribution<int> n(1, 4);
  for (int round = 0; round < 200; ++round) {
    ZcGePoint2dArray first, second;
    for (ZcGePoint2dArray* line : {&first, &second}) {
      // Rounding to whole numbers from -3 to 3 makes equal offsets and repeated points frequent,
      // which unrounded random values would hardly ever give.
      double x = std::round(v(rng));
      for (int i = n(rng); i > 0; --i) {
        line->append(ZcGePoint2d(x, std::round(v(rng))));
        x += std::round(std::fabs(v(rng)));  // steps of 0 make vertical pieces
      }
    }
    LineList result, below, above;
    // Odd rounds follow the upper line and even rounds the lower one.
    kxvl::joinSurfacePolyline(first, second, result, round % 2, &below, &above);
    EXPECT_GE(result.length(), 1);
    for (const LineList* rings : {&below, &above})
      for (const ZcGePoint2dArray& ring : *rings) EXPECT_TRUE(ring.first().isEqualTo(ring.last()));
  }
}

// The join looks only at the pieces near each crossing; the plain form
// passes over the whole lines for each. Their answers must be the same to
// the bit, on long lines with many crossings and on lines of whole numbers
// (crossings at vertices, touching and upright pieces, repeated points).
TEST(SurfaceLineJoin, NearPiecesGiveTheAnswersOfTheWholeLines) {
  std::mt19937 rng(31337u);
  std::uniform_real_distribution<double> shift(-15.0, 15.0), v(-3.0, 3.0);
  std::uniform_int_distribution<int> count(2, 200);
  // Coordinates are compared with != and not with isEqualTo, whose tolerance would hide a
  // difference in the last bits.
  auto same = [](const LineList& a, const LineList& b) {
    if (a.length() != b.length()) return false;
    for (int i = 0; i < a.length(); ++i) {
      if (a[i].length() != b[i].length()) return false;
      for (int k = 0; k < a[i].length(); ++k)
        if (a[i][k].x != b[i][k].x || a[i][k].y != b[i][k].y) return false;
    }
    return true;
  };
  int crossingRounds = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    ZcGePoint2dArray first, second;
    // Even rounds take sloping lines of 2 to 200 points, odd rounds whole-number lines of 1 to 51
    // points (count / 4 + 1).
    if (round % 2 == 0) {
      first = SlRandomLine(rng, count(rng), shift(rng));
      second = SlRandomLine(rng, count(rng), shift(rng));
    } else {
      for (ZcGePoint2dArray* line : {&first, &second}) {
        double x = std::round(v(rng));
        for (int i = count(rng) / 4 + 1; i > 0; --i) {
          line->append(ZcGePoint2d(x, std::round(v(rng))));
          x += std::round(std::fabs(v(rng)));
        }
      }
    }
    for (int upper : {1, 0}) {
      LineList result, below, above, plainResult, plainBelow, plainAbove;
      const int joined = kxvl::joinSurfacePolyline(first, second, result, upper, &below, &above);
      EXPECT_EQ(joined, kxvl::joinSurfacePolylinePlain(first, second, plainResult, upper, &plainBelow, &plainAbove));
      EXPECT_TRUE(same(result, plainResult));
      EXPECT_TRUE(same(below, plainBelow));
      EXPECT_TRUE(same(above, plainAbove));
      // This counts joins and not rounds, so one round can add two. The check after the loop makes
      // sure that enough pairs really cross, since equal answers on lines that hardly meet would
      // prove little.
      if (below.length() + above.length() > 2) ++crossingRounds;
    }
  }
  EXPECT_GT(crossingRounds, 60);
}

// Inserting at index numVerts() appends, which keeps the order of the points. The polyline is not
// added to a drawing, so the unique_ptr owns it.
std::unique_ptr<ZcDbPolyline> SlPolyline(const ZcGePoint2dArray& points) {
  auto polyline = std::make_unique<ZcDbPolyline>();
  for (const ZcGePoint2d& p : points) polyline->addVertexAt(polyline->numVerts(), p);
  return polyline;
}

TEST(SurfaceLineCut, CutsAtAnOffsetAndReadsElevations) {
  // A cut inside a piece adds the cut point to both sides: at x = 2 the left side is (0,0), (2,2)
  // and the right side (2,2), (4,4), (8,0). At x = 4 the existing vertex is shared, giving two
  // points each.
  const auto poly = SlPolyline(SlLine({{0, 0}, {4, 4}, {8, 0}}));
  struct Case {
    double x;
    int leftCount, rightCount;
  };
  // Inside a segment, at a vertex, before and past the line.
  for (const Case& c : {Case{2, 2, 3}, Case{4, 2, 2}, Case{-1, 0, 0}, Case{9, 0, 0}}) {
    SCOPED_TRACE(c.x);
    // Starting from null shows that the call itself sets both results. Even for a cut beside the
    // line they are polylines without vertices, not null.
    ZcDbPolyline* left = nullptr;
    ZcDbPolyline* right = nullptr;
    kxvl::trimPolyAt(poly.get(), c.x, left, right);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(static_cast<int>(left->numVerts()), c.leftCount);
    EXPECT_EQ(static_cast<int>(right->numVerts()), c.rightCount);
    // Empty sides have no end point to read, and numVerts() - 1 would wrap around on an unsigned
    // zero.
    if (c.leftCount > 0 && c.rightCount > 0) {
      ZcGePoint2d end, start;
      left->getPointAt(left->numVerts() - 1, end);
      right->getPointAt(0, start);
      EXPECT_TRUE(end.isEqualTo(start));
      EXPECT_NEAR(end.x, c.x, 1e-9);
      EXPECT_NEAR(end.y, SlElevation(SlLine({{0, 0}, {4, 4}, {8, 0}}), c.x), 1e-9);
    }
    // Both halves belong to the caller, which has to delete them.
    delete left;
    delete right;
  }
  // Halfway down the second piece, from (4,4) to (8,0), the elevation is 4 - 4 x 2 / 4 = 2.
  EXPECT_NEAR(kxvl::elevationAt(poly.get(), 6.0), 2.0, 1e-9);
  // Past the end the line is not extended; kNoElevation is returned, as it is for a polyline
  // without vertices.
  EXPECT_EQ(kxvl::elevationAt(poly.get(), 8.5), kxvl::kNoElevation);
  ZcDbPolyline empty;
  EXPECT_EQ(kxvl::elevationAt(&empty, 1.0), kxvl::kNoElevation);
}

TEST(SurfaceLineCut, ACutAtTheEndLeavesOneSideEmpty) {
  const auto poly = SlPolyline(SlLine({{0, 0}, {4, 4}, {8, 0}}));
  // A cut exactly at an end gives the whole line to one side and no vertices, not a lone point, to
  // the other. This differs from a cut past the line, which leaves both sides empty.
  for (double x : {0.0, 8.0}) {
    ZcDbPolyline* left = nullptr;
    ZcDbPolyline* right = nullptr;
    kxvl::trimPolyAt(poly.get(), x, left, right);
    EXPECT_EQ(left->numVerts(), x > 0.0 ? 3u : 0u);
    EXPECT_EQ(right->numVerts(), x > 0.0 ? 0u : 3u);
    delete left;
    delete right;
  }
}

}  // namespace
