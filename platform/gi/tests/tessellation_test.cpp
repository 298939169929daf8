// Arc approximation and arcs through points, checked against the circle
// equation and the chord-sagitta bound.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include <ge/Scale.h>
#include <gi/Tessellation.h>

using kxp::ArcForm;
using kxp::Tessellation;

namespace {

// Angle of p about the arc's centre, measured from u towards v, in [0, 2 pi).
double angleOn(const ArcForm& a, const ZcGePoint3d& p) {
  const ZcGeVector3d d = p - a.center;
  double t = std::atan2(d.dotProduct(a.v) / a.v.lengthSqrd(), d.dotProduct(a.u) / a.u.lengthSqrd());
  return t < 0 ? t + 2 * std::numbers::pi : t;
}
}  // namespace

TEST(Tessellation, ChordPointsLieOnTheCircleWithinTheDeviation) {
  struct Case {
    ZcGePoint3d c;
    double r;
    ZcGeVector3d n;
    ZcGeVector3d start;
    double sweep;
    double dev;
  } cases[] = {
      {{0, 0, 0}, 10, {0, 0, 1}, {1, 0, 0}, 2 * std::numbers::pi, 0.01},
      {{5, -3, 2}, 0.5, {0, 0, 1}, {0, 1, 0}, std::numbers::pi / 3, 1e-4},
      {{1, 2, 3}, 100, {1, 1, 1}, {1, -1, 0}, -1.5 * std::numbers::pi, 0.05},  // clockwise, tilted plane
      {{0, 0, 0}, 1e5, {0, 1, 0}, {1, 0, 0}, 0.001, 1e-3},
  };
  for (const Case& k : cases) {
    ArcForm arc;
    ASSERT_TRUE(Tessellation::arcForm(k.c, k.r, k.n, k.start, k.sweep, arc));
    const auto pts = Tessellation::points(arc, k.dev);
    ASSERT_GE(pts.size(), 2u);
    const ZcGeVector3d n = k.n.normal();
    for (const ZcGePoint3d& p : pts) {
      EXPECT_NEAR(p.distanceTo(k.c), k.r, 1e-9 * k.r);
      EXPECT_NEAR((p - k.c).dotProduct(n), 0.0, 1e-9 * k.r);
    }
    // Sagitta of each chord within the deviation; one chord fewer would not be.
    const int segs = static_cast<int>(pts.size()) - 1;
    const double sag = k.r * (1 - std::cos(std::fabs(k.sweep) / segs / 2));
    EXPECT_LE(sag, k.dev * (1 + 1e-9));
    if (segs > 1 && segs > std::ceil(std::fabs(k.sweep) / (std::numbers::pi / 2))) {
      EXPECT_GT(k.r * (1 - std::cos(std::fabs(k.sweep) / (segs - 1) / 2)), k.dev);
    }
    // Ends: the start vector direction and the swept end, turning about n by the sign of sweep.
    const ZcGeVector3d s0 = (k.start - n * k.start.dotProduct(n)).normal();
    EXPECT_TRUE(pts.front().isEqualTo(k.c + s0 * k.r, ZcGeTol()));
    const ZcGeVector3d e = (pts.back() - k.c).normal();
    const double signedSweep = std::atan2(s0.crossProduct(e).dotProduct(n), s0.dotProduct(e));
    const double expected = std::remainder(k.sweep, 2 * std::numbers::pi);
    EXPECT_NEAR(std::remainder(signedSweep - expected, 2 * std::numbers::pi), 0.0, 1e-9);
  }
}

TEST(Tessellation, ArcThroughThreePointsPassesThroughThemInOrder) {
  struct Case {
    ZcGePoint3d a, m, b;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},       // upper half circle, counter-clockwise
      {{1, 0, 0}, {0, -1, 0}, {-1, 0, 0}},      // lower half, clockwise in XY
      {{3, 4, 1}, {-5, 0, 1}, {3, -4, 1}},      // major arc
      {{0, 0, 0}, {1, 1, 1}, {2, 0, 3}},        // arbitrary plane
  };
  for (const Case& k : cases) {
    ArcForm arc;
    ASSERT_TRUE(Tessellation::arcThroughPoints(k.a, k.m, k.b, arc));
    const double r = arc.u.length();
    EXPECT_NEAR(k.a.distanceTo(arc.center), r, 1e-9 * r);
    EXPECT_NEAR(k.m.distanceTo(arc.center), r, 1e-9 * r);
    EXPECT_NEAR(k.b.distanceTo(arc.center), r, 1e-9 * r);
    EXPECT_TRUE(arc.startPoint().isEqualTo(k.a));
    EXPECT_TRUE(arc.endPoint().isEqualTo(k.b));
    const double tm = angleOn(arc, k.m);
    EXPECT_GT(tm, 0.0);
    EXPECT_LT(tm, arc.sweep);
  }
  ArcForm arc;
  EXPECT_FALSE(Tessellation::arcThroughPoints({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, arc));  // collinear
  EXPECT_FALSE(Tessellation::arcThroughPoints({0, 0, 0}, {0, 0, 0}, {2, 2, 0}, arc));  // coincident
  EXPECT_FALSE(Tessellation::arcForm({0, 0, 0}, 1, {0, 0, 0}, {1, 0, 0}, 1, arc));     // zero normal
  EXPECT_FALSE(Tessellation::arcForm({0, 0, 0}, 0, {0, 0, 1}, {1, 0, 0}, 1, arc));     // zero radius
  EXPECT_FALSE(Tessellation::arcForm({0, 0, 0}, 1, {0, 0, 1}, {1, 0, 0}, NAN, arc));
}

TEST(Tessellation, SegmentCountIsBoundedForHostileInput) {
  EXPECT_EQ(Tessellation::segmentCount(1.0, 2 * std::numbers::pi, 1e-300), Tessellation::kMaxSegments);
  EXPECT_EQ(Tessellation::segmentCount(1.0, 2 * std::numbers::pi, 10.0), 4);  // deviation larger than the radius
  EXPECT_EQ(Tessellation::segmentCount(1.0, std::numbers::pi / 4, 10.0), 1);
  EXPECT_GE(Tessellation::segmentCount(1.0, 2 * std::numbers::pi, -1.0), 4);  // invalid deviation: a relative default
  EXPECT_LE(Tessellation::segmentCount(INFINITY, 2 * std::numbers::pi, 0.1), Tessellation::kMaxSegments);
}

TEST(Tessellation, TransformedArcStaysExact) {
  // A circle through a non-uniform scale is an ellipse: every chord point of
  // the transformed form is the transform of a point of the circle.
  ArcForm arc;
  ASSERT_TRUE(Tessellation::arcForm({1, 1, 0}, 2, {0, 0, 1}, {1, 0, 0}, 2 * std::numbers::pi, arc));
  ZcGeMatrix3d m = ZcGeMatrix3d::scaling(ZcGeScale3d(3, 1, 1)) * ZcGeMatrix3d::rotation(0.3, ZcGeVector3d::kZAxis);
  const ArcForm e = arc.transformedBy(m);
  for (int i = 0; i <= 16; ++i) {
    const double t = 2 * std::numbers::pi * i / 16;
    EXPECT_TRUE(e.pointAt(t).isEqualTo(m * arc.pointAt(t)));
  }
  EXPECT_NEAR(e.maxRadius(), 6.0, 1e-9);
}
