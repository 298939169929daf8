// Offsets of the lightweight polyline: the offset lies at the distance from
// the original, areas follow the parallel-curve formula A + P d + pi d^2 for
// convex loops, corners are trimmed or extended, arcs that would vanish are
// removed, and parallel neighbours are joined by an arc about the vertex.
#include <memory>
#include <numbers>

#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxtest::Owned;

namespace {


struct V {
  double x, y, bulge;
};

std::unique_ptr<ZcDbPolyline> make(std::initializer_list<V> vs, bool closed) {
  auto pl = std::make_unique<ZcDbPolyline>();
  unsigned i = 0;
  for (const V& v : vs) pl->addVertexAt(i++, ZcGePoint2d(v.x, v.y), v.bulge);
  pl->setClosed(closed);
  return pl;
}

// A 10 x 6 rectangle with corners rounded to radius 1, counter-clockwise.
std::unique_ptr<ZcDbPolyline> roundedRect() {
  const double b = std::tan(std::numbers::pi / 8);  // a quarter turn
  return make({{1, 0, 0}, {9, 0, b}, {10, 1, 0}, {10, 5, b}, {9, 6, 0}, {1, 6, b}, {0, 5, 0}, {0, 1, b}}, true);
}

ZcDbPolyline* offsetOf(const ZcDbPolyline& pl, double d, Owned& keep) {
  const int before = keep.items.length();
  if (pl.getOffsetCurves(d, keep.items) != Zcad::eOk) return nullptr;
  EXPECT_EQ(keep.items.length(), before + 1);  // one polyline
  return ZcDbPolyline::cast(keep.curve(keep.items.length() - 1));
}

// Samples of a curve strictly inside its segments.
std::vector<ZcGePoint3d> polylineOffsetSamples(const ZcDbCurve& c, int perSeg = 16) {
  double e = 0;
  c.getEndParam(e);
  std::vector<ZcGePoint3d> out;
  for (int i = 0; i < static_cast<int>(e); ++i)
    for (int k = 1; k < perSeg; ++k) {
      ZcGePoint3d p;
      c.getPointAtParam(i + static_cast<double>(k) / perSeg, p);
      out.push_back(p);
    }
  return out;
}

double area(const ZcDbCurve& c) {
  double a = 0;
  c.getArea(a);
  return a;
}

}  // namespace

TEST(PolylineOffset, RoundedRectangleStaysAtTheDistance) {
  auto pl = roundedRect();
  const double A = area(*pl), P = pl->length();
  EXPECT_NEAR(A, 60 - (4 - std::numbers::pi), 1e-9);
  for (double d : {0.5, -0.5, 2.0, -0.9}) {
    Owned keep;
    ZcDbPolyline* off = offsetOf(*pl, d, keep);
    ASSERT_NE(off, nullptr) << d;
    EXPECT_TRUE(off->isClosed());
    EXPECT_EQ(off->numVerts(), 8u) << d;
    // Positive is to the right of the travel: outwards for this loop.
    EXPECT_NEAR(area(*off), A + P * d + std::numbers::pi * d * d, 1e-9) << d;
    for (const ZcGePoint3d& p : polylineOffsetSamples(*off)) EXPECT_NEAR(kxtest::DistanceToCurve(*pl, p), std::fabs(d), 1e-9) << d;
    for (unsigned i = 0; i < off->numVerts(); ++i) EXPECT_NE(off->segType(i), ZcDbPolyline::kCoincident);
  }
}

TEST(PolylineOffset, VanishingArcsAreRemovedAndTheLinesMeet) {
  auto pl = roundedRect();
  Owned keep;
  ZcDbPolyline* off = offsetOf(*pl, -2, keep);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->numVerts(), 4u);
  EXPECT_TRUE(off->isOnlyLines());
  EXPECT_NEAR(area(*off), 6 * 2, 1e-9);
  ZcGePoint2d corner;
  bool found = false;
  for (unsigned i = 0; i < 4; ++i) {
    off->getPointAt(i, corner);
    found = found || corner.isEqualTo(ZcGePoint2d(2, 2));
  }
  EXPECT_TRUE(found);
  // Too far in: nothing is left.
  Owned none;
  EXPECT_EQ(pl->getOffsetCurves(-3.5, none.items), Zcad::eInvalidInput);
  EXPECT_EQ(none.items.length(), 0);
  // A circle of two half turns: inwards past its centre fails too.
  auto circle = make({{-2, 0, 1}, {2, 0, 1}}, true);
  Owned c;
  EXPECT_EQ(circle->getOffsetCurves(-2.5, c.items), Zcad::eInvalidInput);
  ZcDbPolyline* smaller = offsetOf(*circle, -1.5, c);
  ASSERT_NE(smaller, nullptr);
  EXPECT_NEAR(area(*smaller), std::numbers::pi * 0.25, 1e-9);
}

TEST(PolylineOffset, SquareCornersAreExtendedOrTrimmed) {
  auto sq = make({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
  Owned keep;
  ZcDbPolyline* out = offsetOf(*sq, 1, keep);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->numVerts(), 4u);
  EXPECT_NEAR(area(*out), 144, 1e-9);
  ZcDbPolyline* in = offsetOf(*sq, -1, keep);
  ASSERT_NE(in, nullptr);
  EXPECT_NEAR(area(*in), 64, 1e-9);
  for (const ZcGePoint3d& p : polylineOffsetSamples(*in)) EXPECT_NEAR(kxtest::DistanceToCurve(*sq, p), 1, 1e-9);

  // Open L: the convex corner's lines meet at their extensions, the ends stay
  // square to the original ends.
  auto ell = make({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false);
  ZcDbPolyline* right = offsetOf(*ell, 1, keep);
  ASSERT_NE(right, nullptr);
  const ZcGePoint2d expect[3] = {{0, -1}, {11, -1}, {11, 10}};
  ASSERT_EQ(right->numVerts(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    ZcGePoint2d p;
    right->getPointAt(i, p);
    EXPECT_TRUE(p.isEqualTo(expect[i])) << i;
  }
  // Seen from below the plane the sides swap.
  Owned flipped;
  ASSERT_EQ(ell->getOffsetCurvesGivenPlaneNormal(-ZcGeVector3d::kZAxis, 1, flipped.items), Zcad::eOk);
  ZcGePoint3d s;
  flipped.curve(0)->getStartPoint(s);
  EXPECT_TRUE(Near(s, ZcGePoint3d(0, 1, 0)));
  EXPECT_EQ(ell->getOffsetCurvesGivenPlaneNormal(ZcGeVector3d::kXAxis, 1, flipped.items), Zcad::eInvalidInput);
}

TEST(PolylineOffset, ParallelNeighboursAreJoinedByAnArcAboutTheVertex) {
  auto hairpin = make({{0, 0, 0}, {10, 0, 0}, {0, 0.0, 0}}, false);
  Owned keep;
  ZcDbPolyline* off = offsetOf(*hairpin, 1, keep);
  ASSERT_NE(off, nullptr);
  ASSERT_EQ(off->numVerts(), 4u);
  EXPECT_EQ(off->segType(1), ZcDbPolyline::kArc);
  ZcGeCircArc2d arc;
  ASSERT_EQ(off->getArcSegAt(1, arc), Zcad::eOk);
  EXPECT_TRUE(arc.center().isEqualTo(ZcGePoint2d(10, 0)));
  EXPECT_NEAR(arc.radius(), 1, 1e-12);
  for (const ZcGePoint3d& p : polylineOffsetSamples(*off)) EXPECT_NEAR(kxtest::DistanceToCurve(*hairpin, p), 1, 1e-9);
}

TEST(PolylineOffset, LinesAndArcsOfAnOpenChainStayAtTheDistance) {
  // Line, an arc turning left, a line leaving it at a corner, an arc
  // turning right.
  auto pl = make({{0, 0, 0}, {6, 0, 0.4}, {9, 4, 0}, {5, 9, -0.6}, {0, 12, 0}}, false);
  for (double d : {0.4, -0.4}) {
    Owned keep;
    ZcDbPolyline* off = offsetOf(*pl, d, keep);
    ASSERT_NE(off, nullptr) << d;
    // Away from the joints the offset is exactly at the distance; at a
    // trimmed or extended joint it is at least that far.
    for (const ZcGePoint3d& p : polylineOffsetSamples(*off, 24)) EXPECT_GE(kxtest::DistanceToCurve(*pl, p), std::fabs(d) - 1e-9);
    ZcGePoint3d mid;
    off->getPointAtParam(0.5, mid);
    EXPECT_NEAR(kxtest::DistanceToCurve(*pl, mid), std::fabs(d), 1e-9);
    // The ends stay square to the original ends.
    ZcGePoint3d s;
    off->getStartPoint(s);
    EXPECT_TRUE(Near(s, ZcGePoint3d(0, -d, 0)));
  }
}
