// Intersections of entity pairs: every pair of curve kinds against an
// independent oracle (the curves sampled into fine polylines and crossed
// segment by segment), the extend modes, and projected intersections.
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/EntityIntersect.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>

#include <ge/Plane.h>
#include <rx/ZcRxClass.h>

#include "CurveTestSupport.h"
#include <numbers>

using kxtest::Near;

namespace {


// Samples of a flat curve (z = 0); unbounded ones over [-60, 60].
std::vector<ZcGePoint3d> intersectSamples(const ZcDbCurve& c, int n = 4000) {
  double p0 = -60, p1 = 60;
  if (c.getStartParam(p0) != Zcad::eOk) p0 = -60;
  if (c.getEndParam(p1) != Zcad::eOk) p1 = 60;
  std::vector<ZcGePoint3d> pts;
  for (int i = 0; i <= n; ++i) {
    ZcGePoint3d p;
    if (c.getPointAtParam(p0 + (p1 - p0) * i / n, p) == Zcad::eOk) pts.push_back(p);
  }
  return pts;
}

// Crossings of two polylines in the XY plane, merged within 1e-3.
std::vector<ZcGePoint3d> oracle(const ZcDbCurve& a, const ZcDbCurve& b) {
  const auto pa = intersectSamples(a), pb = intersectSamples(b);
  std::vector<ZcGePoint3d> hits;
  for (std::size_t i = 0; i + 1 < pa.size(); ++i) {
    for (std::size_t j = 0; j + 1 < pb.size(); ++j) {
      const double x1 = pa[i].x, y1 = pa[i].y, x2 = pa[i + 1].x, y2 = pa[i + 1].y;
      const double x3 = pb[j].x, y3 = pb[j].y, x4 = pb[j + 1].x, y4 = pb[j + 1].y;
      const double den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
      if (den == 0) continue;
      const double t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / den;
      const double u = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / den;
      if (t < 0 || t > 1 || u < 0 || u > 1) continue;
      const ZcGePoint3d p(x1 + t * (x2 - x1), y1 + t * (y2 - y1), 0);
      bool seen = false;
      for (const auto& h : hits) seen = seen || h.distanceTo(p) < 1e-3;
      if (!seen) hits.push_back(p);
    }
  }
  return hits;
}

struct Scene {
  ZcDbLine line{ZcGePoint3d(-6, 1, 0), ZcGePoint3d(6, 1, 0)};
  ZcDbArc arc{ZcGePoint3d(3, 0, 0), 4, 0.1, std::numbers::pi - 0.1};
  ZcDbCircle circle{ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), 5};
  ZcDbEllipse ellipse{ZcGePoint3d(0, 0.5, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(6, 0, 0), 0.5};
  ZcDbXline xline;
  ZcDbRay ray;
  Scene() {
    xline.setBasePoint(ZcGePoint3d(0, -2, 0));
    xline.setUnitDir(ZcGeVector3d(1, 1, 0));
    ray.setBasePoint(ZcGePoint3d(1.3, -6, 0));
    ray.setUnitDir(ZcGeVector3d(0.1, 1, 0));
  }
  std::vector<ZcDbCurve*> all() { return {&line, &arc, &circle, &ellipse, &xline, &ray}; }
};

TEST(Intersect, EveryPairMatchesTheSampledOracleAndLiesOnBoth) {
  Scene s;
  const auto curves = s.all();
  for (ZcDbCurve* a : curves) {
    for (ZcDbCurve* b : curves) {
      if (a == b) continue;
      ZcGePoint3dArray pts;
      ASSERT_EQ(a->intersectWith(b, ZcDb::kOnBothOperands, pts), Zcad::eOk);
      const auto expected = oracle(*a, *b);
      SCOPED_TRACE(testing::Message() << std::wstring(a->isA()->name()) << L" x "
                                      << std::wstring(b->isA()->name()));
      EXPECT_EQ(pts.length(), static_cast<int>(expected.size()));
      for (int i = 0; i < pts.length(); ++i) {
        ZcGePoint3d q;
        ASSERT_EQ(a->getClosestPointTo(pts[i], q), Zcad::eOk);
        EXPECT_TRUE(Near(q, pts[i], 1e-8));
        ASSERT_EQ(b->getClosestPointTo(pts[i], q), Zcad::eOk);
        EXPECT_TRUE(Near(q, pts[i], 1e-8));
        bool matched = false;
        for (const auto& e : expected) matched = matched || e.distanceTo(pts[i]) < 1e-2;
        EXPECT_TRUE(matched);
      }
    }
  }
}

TEST(Intersect, ExtendModesExtendTheRightOperand) {
  // A short segment inside the circle, pointing at it; an arc short of the segment's line.
  ZcDbLine seg(ZcGePoint3d(-1, 0, 0), ZcGePoint3d(1, 0, 0));
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), 5);
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 3, std::numbers::pi / 4, 3 * std::numbers::pi / 4);  // upper arc, misses the x axis
  struct Case {
    const ZcDbEntity* a;
    const ZcDbEntity* b;
    ZcDb::Intersect mode;
    int count;
  } cases[] = {
      {&seg, &circle, ZcDb::kOnBothOperands, 0}, {&seg, &circle, ZcDb::kExtendThis, 2},
      {&seg, &circle, ZcDb::kExtendArg, 0},      {&circle, &seg, ZcDb::kExtendArg, 2},
      {&seg, &arc, ZcDb::kExtendThis, 0},        {&seg, &arc, ZcDb::kExtendArg, 0},
      {&seg, &arc, ZcDb::kExtendBoth, 2},
  };
  for (const Case& c : cases) {
    ZcGePoint3dArray pts;
    ASSERT_EQ(c.a->intersectWith(c.b, c.mode, pts), Zcad::eOk);
    EXPECT_EQ(pts.length(), c.count) << "mode " << c.mode;
    for (int i = 0; i < pts.length(); ++i) EXPECT_NEAR(std::fabs(pts[i].y), 0.0, 1e-9);
  }
  ZcGePoint3dArray pts;
  EXPECT_EQ(seg.intersectWith(nullptr, ZcDb::kOnBothOperands, pts), Zcad::eNullEntityPointer);
  EXPECT_EQ(seg.intersectWith(&circle, static_cast<ZcDb::Intersect>(7), pts), Zcad::eInvalidInput);
  ZcDbPoint point(ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(seg.intersectWith(&point, ZcDb::kOnBothOperands, pts), Zcad::eNotApplicable);
}

TEST(Intersect, ProjectedIntersectionOfSkewCurvesLiesOnThisEntity) {
  ZcDbLine low(ZcGePoint3d(-5, 0, 0), ZcGePoint3d(5, 0, 0));
  ZcDbLine high(ZcGePoint3d(0, -5, 3), ZcGePoint3d(0, 5, 7));
  ZcGePoint3dArray pts;
  ASSERT_EQ(low.intersectWith(&high, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 0);
  ASSERT_EQ(low.intersectWith(&high, ZcDb::kOnBothOperands, ZcGePlane::kXYPlane, pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_TRUE(Near(pts[0], ZcGePoint3d(0, 0, 0)));
  pts.setLogicalLength(0);
  ASSERT_EQ(high.intersectWith(&low, ZcDb::kOnBothOperands, ZcGePlane::kXYPlane, pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_TRUE(Near(pts[0], ZcGePoint3d(0, 0, 5)));
  // A raised circle over a line in plan.
  ZcDbCircle raised(ZcGePoint3d(0, 0, 10), ZcGeVector3d(0, 0, 1), 2);
  pts.setLogicalLength(0);
  ASSERT_EQ(low.intersectWith(&raised, ZcDb::kOnBothOperands, ZcGePlane::kXYPlane, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 2);
}

TEST(Intersect, ExtendedChainGrowsOnlyAtItsEnds) {
  kxp::GeCurveList chain;
  ZcDbLine a(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)), b(ZcGePoint3d(1, 0, 0), ZcGePoint3d(1, 1, 0));
  ASSERT_EQ(kxp::EntityIntersectionCurves(&a, chain), Zcad::eOk);
  ASSERT_EQ(kxp::EntityIntersectionCurves(&b, chain), Zcad::eOk);
  kxp::ExtendIntersectionCurves(chain, true);
  // The first piece grows backwards only, the last forwards only.
  EXPECT_TRUE(chain.front()->isOn(ZcGePoint3d(-100, 0, 0)));
  EXPECT_FALSE(chain.front()->isOn(ZcGePoint3d(2, 0, 0)));
  EXPECT_TRUE(chain.back()->isOn(ZcGePoint3d(1, 100, 0)));
  EXPECT_FALSE(chain.back()->isOn(ZcGePoint3d(1, -1, 0)));
}

}  // namespace

namespace intersect_many_pieces {

// Curves of many pieces: only pieces whose extents meet are intersected, and
// the points are still those of every pair: a zigzag with arcs against a
// straight polyline of many pieces (the sampled oracle), and a line that ends
// exactly on a vertex of the zigzag (extents that only touch: that vertex),
// or just short of it (nothing).
TEST(Intersect, ManyPiecesMatchTheOracleAlsoWhereExtentsOnlyTouch) {
  ZcDbPolyline zig;
  for (int i = 0; i < 30; ++i)
    zig.addVertexAt(i, ZcGePoint2d(i * 2.0, i % 2 == 1 ? 3.0 : -3.0), i % 4 == 0 ? 0.3 : 0.0);
  ZcDbPolyline straight;
  for (int i = 0; i < 45; ++i) straight.addVertexAt(i, ZcGePoint2d(-1.0 + i * 1.37, 0.5));
  ZcGePoint3dArray pts;
  ASSERT_EQ(zig.intersectWith(&straight, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  const auto expected = oracle(zig, straight);
  EXPECT_EQ(expected.size(), 29u);
  ASSERT_EQ(pts.length(), static_cast<int>(expected.size()));
  for (const ZcGePoint3d& p : pts) {
    bool matched = false;
    for (const auto& e : expected) matched = matched || e.distanceTo(p) < 1e-2;
    EXPECT_TRUE(matched) << p.x << " " << p.y;
  }

  ZcDbLine touching(ZcGePoint3d(2.0, 8.0, 0.0), ZcGePoint3d(2.0, 3.0, 0.0));
  pts.setLogicalLength(0);
  ASSERT_EQ(zig.intersectWith(&touching, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_TRUE(Near(pts[0], ZcGePoint3d(2.0, 3.0, 0.0), 1e-9));
  ZcDbLine apart(ZcGePoint3d(2.0, 8.0, 0.0), ZcGePoint3d(2.0, 3.001, 0.0));
  pts.setLogicalLength(0);
  ASSERT_EQ(zig.intersectWith(&apart, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 0);
}

}  // namespace intersect_many_pieces

namespace {

// An entity the polyline cannot read as one curve: it answers for itself
// and notes how it was asked; with an answer of eNotApplicable the polyline
// meets its exploded pieces (one line along x = 2).
struct ForeignMarked : ZcDbEntity {
  mutable Adesk::GsMarker askedThis = -1, askedOther = -1;
  mutable ZcDb::Intersect askedType = ZcDb::kOnBothOperands;
  Zcad::ErrorStatus answer = Zcad::eOk;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity*, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const override {
    askedThis = thisMarker;
    askedOther = otherMarker;
    askedType = type;
    if (answer == Zcad::eOk) points.append(ZcGePoint3d(7, 7, 0));
    return answer;
  }
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override {
    entities.append(new ZcDbLine(ZcGePoint3d(2, -5, 0), ZcGePoint3d(2, 5, 0)));
    return Zcad::eOk;
  }
};

}  // namespace

TEST(Intersect, APolylineAsksAnEntityItCannotReadAboutItsOwnMarker) {
  ZcDbPolyline poly;
  poly.addVertexAt(0, ZcGePoint2d(0, 0), 0.0, -1.0, -1.0);
  poly.addVertexAt(1, ZcGePoint2d(10, 0), 0.0, -1.0, -1.0);
  ForeignMarked foreign;
  ZcGePoint3dArray points;
  // With a marker of its own: asked, markers and extend mode swapped.
  ASSERT_EQ(poly.intersectWith(&foreign, ZcDb::kExtendThis, points, 4, 9), Zcad::eOk);
  EXPECT_EQ(foreign.askedThis, 9);
  EXPECT_EQ(foreign.askedOther, 4);
  EXPECT_EQ(foreign.askedType, ZcDb::kExtendArg);
  ASSERT_EQ(points.length(), 1);
  EXPECT_TRUE(points[0].isEqualTo(ZcGePoint3d(7, 7, 0)));
  // Without one, or when it has no answer: its exploded pieces.
  for (Adesk::GsMarker other : {0, 9}) {
    foreign.answer = other == 0 ? Zcad::eOk : Zcad::eNotApplicable;
    foreign.askedThis = -1;
    points.setLogicalLength(0);
    ASSERT_EQ(poly.intersectWith(&foreign, ZcDb::kOnBothOperands, points, 0, other), Zcad::eOk);
    EXPECT_EQ(foreign.askedThis, other == 0 ? -1 : 9);
    ASSERT_EQ(points.length(), 1);
    EXPECT_TRUE(points[0].isEqualTo(ZcGePoint3d(2, 0, 0)));
  }
}
