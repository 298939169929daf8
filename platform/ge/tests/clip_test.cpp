// Clip boundaries: polylines and polygons against rectangles and non-convex
// polygons, with the source labels the clipping callers rebuild pieces from.
#include <gtest/gtest.h>

#include <ge/ClipBoundary2d.h>

#include <cmath>
#include <random>

namespace {

ZcGePoint2dArray pts(std::initializer_list<ZcGePoint2d> l) {
  ZcGePoint2dArray a;
  for (const auto& p : l) a.append(p);
  return a;
}

// Parameter of a point on a raw polyline (segment index + fraction), used to
// rebuild pieces the way a caller does.
double paramOn(const ZcGePoint2dArray& raw, const ZcGePoint2d& p) {
  double best = 1e300, bestT = 0.0;
  for (int i = 0; i + 1 < raw.length(); ++i) {
    const ZcGeVector2d d = raw[i + 1] - raw[i];
    double s = d.lengthSqrd() > 0 ? (p - raw[i]).dotProduct(d) / d.lengthSqrd() : 0.0;
    s = std::max(0.0, std::min(1.0, s));
    const double dist = (raw[i] + d * s).distanceTo(p);
    if (dist < best - 1e-12) { best = dist; bestT = i + s; }
  }
  return bestT;
}

TEST(ClipBoundary2d, InvalidAndUninitialisedBoundaries) {
  ZcGeClipBoundary2d none;
  ZcGePoint2dArray out;
  ZcGe::ClipCondition cond = ZcGe::kAllSegmentsInside;
  EXPECT_EQ(none.clipPolyline(pts({{0, 0}, {1, 1}}), out, cond), ZcGe::eNotInitialized);
  EXPECT_EQ(cond, ZcGe::kInvalid);
  ZcGeClipBoundary2d b;
  EXPECT_EQ(b.set(ZcGePoint2d(0, 0), ZcGePoint2d(5, 0)), ZcGe::eInvalidClipBoundary);        // no area
  EXPECT_EQ(b.set(pts({{0, 0}, {1, 1}})), ZcGe::eInvalidClipBoundary);                       // two points
  EXPECT_EQ(b.set(pts({{0, 0}, {2, 2}, {2, 0}, {0, 2}})), ZcGe::eInvalidClipBoundary);       // bow tie
  EXPECT_EQ(b.set(pts({{0, 0}, {1, 0}, {2, 0}})), ZcGe::eInvalidClipBoundary);               // collinear
  EXPECT_EQ(b.set(pts({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}})), ZcGe::eOk);               // closing repeat
  EXPECT_EQ(b.boundaryPoints().length(), 4);
  EXPECT_TRUE(b.isConvex());
}

TEST(ClipBoundary2d, PolylineConditionsAndPieces) {
  const ZcGeClipBoundary2d box(ZcGePoint2d(0, 0), ZcGePoint2d(10, 10));
  ZcGePoint2dArray out;
  ZcGeIntArray labels;
  ZcGe::ClipCondition cond;
  // Wholly inside: the raw polyline comes back.
  const ZcGePoint2dArray inside = pts({{1, 1}, {5, 2}, {9, 9}});
  EXPECT_EQ(box.clipPolyline(inside, out, cond, &labels), ZcGe::eOk);
  EXPECT_EQ(cond, ZcGe::kAllSegmentsInside);
  EXPECT_EQ(out, inside);
  // Wholly outside.
  box.clipPolyline(pts({{11, 0}, {20, 5}}), out, cond, &labels);
  EXPECT_EQ(cond, ZcGe::kAllSegmentsOutsideZeroWinds);
  EXPECT_EQ(out.length(), 0);
  // In, out and in again: two pieces joined by a boundary jump.
  const ZcGePoint2dArray zig = pts({{5, 5}, {15, 5}, {15, 8}, {5, 8}});
  box.clipPolyline(zig, out, cond, &labels);
  EXPECT_EQ(cond, ZcGe::kSegmentsIntersect);
  ASSERT_EQ(out.length(), 4);
  ASSERT_EQ(labels.length(), 4);
  EXPECT_TRUE(out[0].isEqualTo({5, 5}));
  EXPECT_TRUE(out[1].isEqualTo({10, 5}));
  EXPECT_TRUE(out[2].isEqualTo({10, 8}));
  EXPECT_TRUE(out[3].isEqualTo({5, 8}));
  EXPECT_EQ(labels[0], 0);
  EXPECT_EQ(labels[1], 0);
  EXPECT_EQ(labels[2], -1);  // the jump along the boundary
  EXPECT_EQ(labels[3], 2);
}

TEST(ClipBoundary2d, ClosedPolylineAroundTheBoundaryWinds) {
  const ZcGeClipBoundary2d box(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1));
  ZcGePoint2dArray out;
  ZcGe::ClipCondition cond;
  const ZcGePoint2dArray ring = pts({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}});
  box.clipPolyline(ring, out, cond);
  EXPECT_EQ(cond, ZcGe::kAllSegmentsOutsideOddWinds);
  // Twice around: even.
  const ZcGePoint2dArray twice = pts({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -4}, {4, -4}, {4, 4}, {-4, 4}, {-5, -5}});
  box.clipPolyline(twice, out, cond);
  EXPECT_EQ(cond, ZcGe::kAllSegmentsOutsideEvenWinds);
}

TEST(ClipBoundary2d, NonConvexBoundaryKeepsExactlyTheInsideParts) {
  // A U shape: the notch (3..7, 4..10) is outside.
  const ZcGeClipBoundary2d u(pts({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 4}, {3, 4}, {3, 10}, {0, 10}}));
  ASSERT_TRUE(u.isInitialized());
  EXPECT_FALSE(u.isConvex());
  const ZcGePoint2dArray raw = pts({{-2, 6}, {12, 6}});
  ZcGePoint2dArray out;
  ZcGeIntArray labels;
  ZcGe::ClipCondition cond;
  u.clipPolyline(raw, out, cond, &labels);
  EXPECT_EQ(cond, ZcGe::kSegmentsIntersect);
  ASSERT_EQ(out.length(), 4);
  EXPECT_TRUE(out[0].isEqualTo({0, 6}));
  EXPECT_TRUE(out[1].isEqualTo({3, 6}));
  EXPECT_TRUE(out[2].isEqualTo({7, 6}));
  EXPECT_TRUE(out[3].isEqualTo({10, 6}));
  // Random polylines: every piece's midpoint is inside or on the boundary,
  // and every gap's midpoint is outside (pieces are exact and complete).
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> c(-3, 13);
  for (int k = 0; k < 100; ++k) {
    ZcGePoint2dArray r;
    for (int i = 0; i < 6; ++i) r.append(ZcGePoint2d(c(rng), c(rng)));
    u.clipPolyline(r, out, cond, &labels);
    ASSERT_EQ(out.length(), labels.length());
    std::vector<std::pair<double, double>> ranges;
    for (int i = 0; i < out.length(); ++i) {
      if (i == 0 || labels[i] < 0) ranges.push_back({paramOn(r, out[i]), paramOn(r, out[i])});
      else ranges.back().second = paramOn(r, out[i]);
    }
    auto at = [&](double g) {
      const int i = std::min(static_cast<int>(g), r.length() - 2);
      return r[i] + (r[i + 1] - r[i]) * (g - i);
    };
    double prevEnd = 0.0;
    for (const auto& rg : ranges) {
      ASSERT_LE(rg.first, rg.second + 1e-12);
      EXPECT_NE(u.pointContainment(at(0.5 * (rg.first + rg.second))), ZcGe::kOutside);
      if (rg.first - prevEnd > 1e-6) {
        EXPECT_EQ(u.pointContainment(at(0.5 * (prevEnd + rg.first))), ZcGe::kOutside);
      }
      prevEnd = rg.second;
    }
    if (r.length() - 1 - prevEnd > 1e-6) {
      EXPECT_EQ(u.pointContainment(at(0.5 * (prevEnd + r.length() - 1))), ZcGe::kOutside);
    }
  }
}

TEST(ClipBoundary2d, PolygonAgainstABox) {
  const ZcGeClipBoundary2d box(ZcGePoint2d(0, 0), ZcGePoint2d(4, 4));
  ZcGePoint2dArray out;
  ZcGeIntArray labels;
  ZcGe::ClipCondition cond;
  // A triangle sticking out of the right side.
  box.clipPolygon(pts({{2, 1}, {6, 2}, {2, 3}}), out, cond, &labels);
  EXPECT_EQ(cond, ZcGe::kSegmentsIntersect);
  double area = 0.0;
  for (int i = 0; i < out.length(); ++i) {
    const ZcGePoint2d &a = out[i], &b = out[(i + 1) % out.length()];
    area += a.x * b.y - b.x * a.y;
    EXPECT_NE(box.pointContainment(a), ZcGe::kOutside);
  }
  // Triangle area 4, the part beyond x = 4 is a similar triangle of area 1.
  EXPECT_NEAR(std::fabs(area) / 2, 3.0, 1e-12);
  int boundaryLabels = 0;
  for (int i = 0; i < labels.length(); ++i) boundaryLabels += labels[i] < 0;
  EXPECT_EQ(boundaryLabels, 1);
  // The box inside a big square: the clip is the box, all segments outside.
  box.clipPolygon(pts({{-5, -5}, {9, -5}, {9, 9}, {-5, 9}}), out, cond, &labels);
  EXPECT_EQ(cond, ZcGe::kAllSegmentsOutsideOddWinds);
  EXPECT_EQ(out.length(), 4);
  // Non-convex boundaries do not clip polygons.
  const ZcGeClipBoundary2d l(pts({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}));
  EXPECT_EQ(l.clipPolygon(pts({{0, 0}, {1, 0}, {1, 1}}), out, cond), ZcGe::eInvalidClipBoundary);
}

}  // namespace
