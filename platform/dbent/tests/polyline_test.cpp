// The lightweight polyline: vertices and segments, the curve protocol
// against a chain of geometry lines and arcs, areas against worked values,
// split and extend, transformations, grips, snaps, explode, drawing,
// intersections and filing (with mutation of filed data).
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>

#include <db/Database.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <dbent/GripData.h>
#include <gi/EntityDrawable.h>
#include <gi/RecordingDraw.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxtest::Owned;

namespace {


// Builds small planar polylines from lists of vertices and checks them against values worked out
// another way: a composite curve of separate lines and arcs, closed-form areas and lengths, or the
// polyline's own state before the operation. Tests that need both an open and a closed shape share
// one constant vertex list, so editing it shifts segment counts and end parameters they expect.
// The filing tests build one richly filled sample, write it, read it back or damage it, and
// compare flat lists of numbers that hold the state. No test leaves state for another, so they can
// run in any order.
struct PolylineV {
  // The bulge belongs to the segment that starts at this vertex. It is the tangent of a quarter of
  // the swept angle, positive counter-clockwise: 0 is a line, 1 a half turn, 0.5 about 106
  // degrees.
  double x, y, bulge;
};

// Each index passed equals the number of vertices added so far, so every call appends. Widths,
// elevation and normal keep their defaults until the test sets them.
std::unique_ptr<ZcDbPolyline> polylineMake(std::initializer_list<PolylineV> vs, bool closed = false) {
  auto pl = std::make_unique<ZcDbPolyline>();
  unsigned i = 0;
  for (const PolylineV& v : vs) pl->addVertexAt(i++, ZcGePoint2d(v.x, v.y), v.bulge);
  pl->setClosed(closed);
  return pl;
}

// The same chain built from geometry pieces: lines, and arcs through three
// points of the 2D bulge arc (an independent construction of each arc).
std::unique_ptr<ZcGeCompositeCurve3d> geChain(const std::vector<PolylineV>& vs, bool closed, double elev = 0) {
  ZcGeVoidPointerArray list;
  const std::size_t n = vs.size();
  // A closed chain has one more segment than an open one: five vertices give 5 or 4. The count is
  // unsigned, so an open chain must have at least one vertex.
  const std::size_t segs = closed ? n : n - 1;
  for (std::size_t i = 0; i < segs; ++i) {
    const PolylineV& a = vs[i];
    // The modulo takes the closing segment back to vertex 0; in an open chain it has no effect,
    // because i + 1 stays below n.
    const PolylineV& b = vs[(i + 1) % n];
    const ZcGePoint3d p(a.x, a.y, elev), q(b.x, b.y, elev);
    if (a.bulge == 0) {
      list.append(new ZcGeLineSeg3d(p, q));
    } else {
      // The final false makes the third number count as the tangent of a quarter of the angle,
      // which is how the polyline reads its bulge. Read as a height above the chord, it would give
      // a different arc.
      ZcGeCircArc2d arc(ZcGePoint2d(a.x, a.y), ZcGePoint2d(b.x, b.y), a.bulge, false);
      ZcGeInterval iv;
      arc.getInterval(iv);
      // The middle of the parameter interval lies strictly inside the arc. Together with the two
      // ends it fixes the circle and the side, so the 3D arc needs no bulge of its own.
      const ZcGePoint2d m = arc.evalPoint(0.5 * (iv.lowerBound() + iv.upperBound()));
      list.append(new ZcGeCircArc3d(p, ZcGePoint3d(m.x, m.y, elev), q));
    }
  }
  // One flag per piece hands the pieces allocated above to the composite curve, which then deletes
  // them; with 0 they would leak.
  ZcGeIntArray own;
  for (int i = 0; i < list.length(); ++i) own.append(1);
  return std::make_unique<ZcGeCompositeCurve3d>(list, own);
}

// Covers both arc directions: segment 1 turns counter-clockwise, and segment 3 turns clockwise
// through more than a half turn (about 201 degrees). Vertex 4 has no bulge, so the closing segment
// is a line. The split, explode and end parameter checks depend on these five vertices and two
// arcs.
const std::vector<PolylineV> kMixed = {{0, 0, 0}, {10, 0, 0.5}, {14, 6, 0}, {8, 9, -1.2}, {2, 7, 0}};

}  // namespace

TEST(Polyline, VerticesSegmentsAndErrors) {
  // The last two vertices coincide on purpose, which gives segment 2 no length.
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}, {4, 4, 0}});
  EXPECT_EQ(pl->numVerts(), 4u);
  EXPECT_EQ(pl->segType(0), ZcDbPolyline::kLine);
  EXPECT_EQ(pl->segType(1), ZcDbPolyline::kArc);
  EXPECT_EQ(pl->segType(2), ZcDbPolyline::kCoincident);
  EXPECT_EQ(pl->segType(3), ZcDbPolyline::kEmpty);  // open: no closing segment
  pl->setClosed(true);
  // Closing adds the segment from (4,4) back to (0,0), so the same index changes from empty to a
  // line.
  EXPECT_EQ(pl->segType(3), ZcDbPolyline::kLine);
  EXPECT_FALSE(pl->isOnlyLines());
  EXPECT_TRUE(pl->hasBulges());

  ZcGeCircArc2d arc;
  ASSERT_EQ(pl->getArcSegAt(1, arc), Zcad::eOk);
  // The radius is chord * (1 + b * b) / (4 * b): with chord 4 and bulge 1 that is 2, which puts
  // the centre at the chord's middle, (4,2).
  EXPECT_TRUE(arc.center().isEqualTo(ZcGePoint2d(4, 2)));
  EXPECT_NEAR(arc.radius(), 2, 1e-12);
  EXPECT_TRUE(arc.startPoint().isEqualTo(ZcGePoint2d(4, 0)));
  EXPECT_TRUE(arc.endPoint().isEqualTo(ZcGePoint2d(4, 4)));
  ZcGeCircArc3d arc3;
  ASSERT_EQ(pl->getArcSegAt(1, arc3), Zcad::eOk);
  // Half the end angle is the arc's middle only because this arc's angles start at 0. A positive
  // bulge lies to the right of the travel, and going up from (4,0) that is the side towards x = 6.
  EXPECT_TRUE(Near(arc3.evalPoint(0.5 * arc3.endAng()), ZcGePoint3d(6, 2, 0)));  // bulge 1: the far side
  ZcGeLineSeg2d ln;
  EXPECT_EQ(pl->getLineSegAt(1, ln), Zcad::eNotApplicable);
  EXPECT_EQ(pl->getLineSegAt(9, ln), Zcad::eInvalidIndex);
  EXPECT_EQ(pl->getArcSegAt(0, arc), Zcad::eNotApplicable);

  double param = 0;
  EXPECT_TRUE(pl->onSegAt(1, ZcGePoint2d(6, 2), param));
  // The parameter is the segment index plus the swept fraction: segment 1, halfway round, gives
  // 1.5.
  EXPECT_NEAR(param, 1.5, 1e-12);
  EXPECT_FALSE(pl->onSegAt(0, ZcGePoint2d(6, 2), param));

  EXPECT_EQ(pl->addVertexAt(99, ZcGePoint2d(0, 0)), Zcad::eInvalidIndex);
  EXPECT_EQ(pl->addVertexAt(0, ZcGePoint2d(std::nan(""), 0)), Zcad::eInvalidInput);
  // Four vertices have indices 0 to 3, so 4 is refused here, while an insertion could still use it
  // to append.
  EXPECT_EQ(pl->removeVertexAt(4), Zcad::eInvalidIndex);
  EXPECT_EQ(pl->removeVertexAt(3), Zcad::eOk);
  // Three vertices are left at this point; the reset keeps two of them, and the next one clears
  // the list.
  pl->reset(true, 2);
  EXPECT_EQ(pl->numVerts(), 2u);
  pl->reset(false, 0);
  EXPECT_EQ(pl->numVerts(), 0u);
  double p0 = 0;
  // Without vertices there is no parameter range to report, so even the start parameter is an
  // error rather than 0.
  EXPECT_EQ(pl->getStartParam(p0), Zcad::eDegenerateGeometry);

  ZcDbPolyline one;
  one.addVertexAt(0, ZcGePoint2d(1, 1));
  EXPECT_EQ(one.segType(0), ZcDbPolyline::kPoint);
}

TEST(Polyline, WidthsAndConstantWidth) {
  auto pl = polylineMake({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
  double s = 0, e = 0, w = -1;
  pl->getWidthsAt(0, s, e);
  EXPECT_EQ(s, 0);
  EXPECT_FALSE(pl->hasWidth());
  ASSERT_EQ(pl->setConstantWidth(0.5), Zcad::eOk);
  ASSERT_EQ(pl->getConstantWidth(w), Zcad::eOk);
  EXPECT_EQ(w, 0.5);
  pl->getWidthsAt(2, s, e);
  EXPECT_EQ(s, 0.5);
  pl->setWidthsAt(1, 0.1, 0.2);
  // One vertex with other widths is enough to lose the constant width: the call reports that it
  // does not apply instead of returning one of the values.
  EXPECT_EQ(pl->getConstantWidth(w), Zcad::eNotApplicable);
  EXPECT_TRUE(pl->hasWidth());
  EXPECT_EQ(pl->setConstantWidth(-1), Zcad::eInvalidInput);
}

// Points, lengths, parameters and derivatives against the geometry chain,
// open and closed, in the XY plane and in a tilted plane at an elevation.
TEST(Polyline, CurveProtocolMatchesGeometryChain) {
  // Closing the chain adds a segment and moves the end parameter, so both forms run through the
  // same checks.
  for (bool closed : {false, true}) {
    auto pl = std::make_unique<ZcDbPolyline>();
    for (unsigned i = 0; i < kMixed.size(); ++i)
      pl->addVertexAt(i, ZcGePoint2d(kMixed[i].x, kMixed[i].y), kMixed[i].bulge);
    pl->setClosed(closed);
    auto ge = geChain(kMixed, closed);
    SCOPED_TRACE(closed ? "closed" : "open");
    kxtest::ExpectMatchesGe(*pl, *ge, 41);  // 41: no sample on a vertex (a kink)
    double end = 0;
    pl->getEndParam(end);
    // The end parameter equals the number of segments, and it must be exact, since integer
    // parameters address vertices.
    EXPECT_EQ(end, closed ? 5.0 : 4.0);
    // Vertex i sits at parameter i.
    for (unsigned i = 0; i < kMixed.size(); ++i) {
      ZcGePoint3d p;
      ASSERT_EQ(pl->getPointAtParam(i, p), Zcad::eOk);
      EXPECT_TRUE(Near(p, ZcGePoint3d(kMixed[i].x, kMixed[i].y, 0)));
    }
    // On an arc the parameter runs with the swept angle: param 1.5 is the
    // arc's middle.
    ZcGePoint3d mid;
    pl->getPointAtParam(1.5, mid);
    // Builds segment 1 of the shared list again by hand, from (10,0) to (14,6) with bulge 0.5, so
    // the expected middle does not come from the polyline under test.
    ZcGeCircArc2d arc(ZcGePoint2d(10, 0), ZcGePoint2d(14, 6), 0.5, false);
    ZcGeInterval iv;
    arc.getInterval(iv);
    const ZcGePoint2d m = arc.evalPoint(0.5 * (iv.lowerBound() + iv.upperBound()));
    EXPECT_TRUE(Near(mid, ZcGePoint3d(m.x, m.y, 0)));
  }
  // Tilted plane: the world points are the plane points mapped by the ECS.
  auto pl = polylineMake({{0, 0, 0}, {3, 0, 1}, {3, 3, 0}});
  // The vector is not of unit length, so the polyline has to normalise it; otherwise the mapped
  // points and lengths would be scaled by the square root of 3.
  const ZcGeVector3d n(1, 1, 1);
  pl->setNormal(n);
  pl->setElevation(2.5);
  ZcGeMatrix3d ecs;
  pl->getEcs(ecs);
  ZcGePoint3d w;
  ASSERT_EQ(pl->getPointAtParam(2, w), Zcad::eOk);
  // The elevation enters as the z of the point in the plane's own coordinates, before the mapping,
  // so it shifts along the normal and not along world z.
  ZcGePoint3d expect(3, 3, 2.5);
  expect.transformBy(ecs);
  EXPECT_TRUE(Near(w, expect));
  double param = 0;
  ASSERT_EQ(pl->getParamAtPoint(w, param), Zcad::eOk);
  EXPECT_NEAR(param, 2, 1e-9);
  // A point 0.1 off the plane is refused; the call does not fall back to the nearest point of the
  // curve.
  EXPECT_EQ(pl->getParamAtPoint(w + n.normal() * 0.1, param), Zcad::eInvalidInput);
  // The line gives 3 and the half turn over a chord of 3 has radius 1.5, so it adds 1.5 pi.
  // Tilting the plane changes neither.
  EXPECT_NEAR(pl->length(), 3 + std::numbers::pi * 1.5, 1e-12);
}

TEST(Polyline, AreasEqualWorkedValues) {
  // The expected areas are positive for both directions of travel. A half turn over a chord of 6
  // has radius 3, so two of them enclose 9 pi; an end of radius 1 adds or removes half of pi,
  // depending on the side it bulges to.
  struct Case {
    const char* what;
    std::vector<PolylineV> vs;
    double area;
  } cases[] = {
      {"circle of two half turns", {{-3, 0, 1}, {3, 0, 1}}, std::numbers::pi * 9},
      {"the same clockwise", {{-3, 0, -1}, {3, 0, -1}}, std::numbers::pi * 9},
      // 6 x 2 rectangle with a semicircular end of radius 1 outwards.
      {"rectangle with a round end", {{0, 0, 0}, {6, 0, 1}, {6, 2, 0}, {0, 2, 0}}, 12 + std::numbers::pi / 2},
      // The same end bulging into the rectangle.
      {"rectangle with a round notch", {{0, 0, 0}, {6, 0, -1}, {6, 2, 0}, {0, 2, 0}}, 12 - std::numbers::pi / 2},
      // Quarter circle sector: two radii and a quarter arc (bulge tan(pi/8)).
      {"quarter sector", {{0, 0, 0}, {2, 0, std::tan(std::numbers::pi / 8)}, {0, 2, 0}}, std::numbers::pi},
  };
  for (const Case& c : cases) {
    auto pl = std::make_unique<ZcDbPolyline>();
    for (unsigned i = 0; i < c.vs.size(); ++i) pl->addVertexAt(i, ZcGePoint2d(c.vs[i].x, c.vs[i].y), c.vs[i].bulge);
    // Closing supplies the last side of each shape, for example the second radius of the sector,
    // from (0,2) back to the origin.
    pl->setClosed(true);
    double a = 0;
    ASSERT_EQ(pl->getArea(a), Zcad::eOk);
    EXPECT_NEAR(a, c.area, 1e-9) << c.what;
  }
  // An open polyline is closed by its chord (a straight one: no segment).
  auto open = polylineMake({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  double a = 0;
  open->getArea(a);
  // The chord from (4,3) back to (0,0) completes a right triangle with legs 4 and 3, hence 6.
  EXPECT_NEAR(a, 6, 1e-12);
}

TEST(Polyline, SplitPiecesRebuildTheCurve) {
  for (bool closed : {false, true}) {
    auto pl = std::make_unique<ZcDbPolyline>();
    for (unsigned i = 0; i < kMixed.size(); ++i)
      pl->addVertexAt(i, ZcGePoint2d(kMixed[i].x, kMixed[i].y), kMixed[i].bulge);
    pl->setClosed(closed);
    ZcGeDoubleArray params;
    // The parameters are out of order on purpose, so the split has to sort them to 0.4, 1.5, 3.25
    // before cutting.
    for (double p : {3.25, 0.4, 1.5}) params.append(p);
    Owned pieces;
    ASSERT_EQ(pl->getSplitCurves(params, pieces.items), Zcad::eOk);
    // Three cuts divide an open curve into four pieces. On a closed one the last piece runs from
    // 3.25 through vertex 0 to 0.4, so there are only three.
    ASSERT_EQ(pieces.items.length(), closed ? 3 : 4);
    double total = 0;
    for (int k = 0; k < pieces.items.length(); ++k) {
      auto* piece = ZcDbPolyline::cast(pieces.curve(k));
      ASSERT_NE(piece, nullptr);
      EXPECT_FALSE(piece->isClosed());
      total += piece->length();
      double e = 0;
      piece->getEndParam(e);
      for (int s = 0; s <= 20; ++s) {
        ZcGePoint3d p;
        piece->getPointAtParam(e * s / 20.0, p);
        // Checking that samples lie on the original does not show that the pieces cover it; the
        // sum of the lengths further down does that.
        EXPECT_LT(kxtest::DistanceToCurve(*pl, p), 1e-9);
      }
    }
    EXPECT_NEAR(total, pl->length(), 1e-9);
    // The pieces meet at the split points, in order.
    ZcGePoint3d cut, s1;
    pl->getPointAtParam(1.5, cut);
    // The piece starting at 1.5 follows 0 to 0.4 and 0.4 to 1.5 when open, so it has index 2. When
    // closed, the first piece starts at 0.4 and the index is 1.
    pieces.curve(closed ? 1 : 2)->getStartPoint(s1);
    EXPECT_TRUE(Near(cut, s1));
  }
  auto pl = polylineMake({{0, 0, 0}, {1, 0, 0}});
  ZcGeDoubleArray bad;
  // One line has the range 0 to 1, so 7 is out of range.
  bad.append(7);
  Owned none;
  EXPECT_EQ(pl->getSplitCurves(bad, none.items), Zcad::eInvalidInput);
}

TEST(Polyline, ExtendAlongTheEndSegments) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 0}, {4, 4, 1}, {4, 8, 0}});
  // Start: the first line goes on backwards.
  ASSERT_EQ(pl->extend(-0.5), Zcad::eOk);
  ZcGePoint3d s;
  pl->getStartPoint(s);
  // The parameter goes on at the first line's own scale: half a segment of length 4 is 2 units
  // back from the origin.
  EXPECT_TRUE(Near(s, ZcGePoint3d(-2, 0, 0)));
  // Along the arc's circle (centre (4, 2), radius 2).
  auto arcEnd = polylineMake({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}});
  arcEnd->removeVertexAt(0);  // now a single half turn from (4,0) to (4,4)
  // The start (4,0) lies at -90 degrees on the circle; 45 degrees against the travel leads to -135
  // degrees, which gives 4 and 2 each less the square root of 2.
  const ZcGePoint3d back(4 - std::sqrt(2.0), 2 - std::sqrt(2.0), 0);  // an eighth of a turn before the start
  ASSERT_EQ(arcEnd->extend(true, back), Zcad::eOk);
  ZcGePoint3d st;
  arcEnd->getStartPoint(st);
  EXPECT_TRUE(Near(st, back));
  double b = 0;
  arcEnd->getBulgeAt(0, b);
  // The half turn grows by a quarter of pi to 1.25 pi, and the bulge is the tangent of a quarter
  // of that, about 1.497. The change of the start point must therefore update the bulge too, or
  // the arc would leave its circle.
  EXPECT_NEAR(b, std::tan(1.25 * std::numbers::pi / 4), 1e-12);  // five eighths of a turn
  EXPECT_LT(kxtest::DistanceToCurve(*arcEnd, ZcGePoint3d(6, 2, 0)), 1e-12);  // the old middle stays on it
  // Errors: inside the range, off the extension, closed.
  EXPECT_EQ(pl->extend(1.0), Zcad::eInvalidInput);
  // The last segment is an arc about (4,6) with radius 2. The point (5,5) is only about 1.41 from
  // that centre, so it is not on the continued circle.
  EXPECT_EQ(pl->extend(false, ZcGePoint3d(5, 5, 0)), Zcad::eInvalidInput);
  pl->setClosed(true);
  EXPECT_EQ(pl->extend(-1.0), Zcad::eInvalidInput);
}

TEST(Polyline, ClosestPointsWithAndWithoutExtension) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}, {0, 4, 0}});
  ZcGePoint3d q;
  ASSERT_EQ(pl->getClosestPointTo(ZcGePoint3d(9, 2, 7), q), Zcad::eOk);
  EXPECT_TRUE(Near(q, ZcGePoint3d(6, 2, 0)));
  ASSERT_EQ(pl->getClosestPointTo(ZcGePoint3d(-3, 5, 0), q), Zcad::eOk);
  EXPECT_TRUE(Near(q, ZcGePoint3d(0, 4, 0)));
  ASSERT_EQ(pl->getClosestPointTo(ZcGePoint3d(-3, 5, 0), q, true), Zcad::eOk);
  // With extension the last line, y = 4, runs on past (0,4), so the foot of the perpendicular at x
  // = -3 counts.
  EXPECT_TRUE(Near(q, ZcGePoint3d(-3, 4, 0)));
  // Seen along a slanted direction.
  ASSERT_EQ(pl->getClosestPointTo(ZcGePoint3d(1, -1, 1), ZcGeVector3d(0, -1, 1), q), Zcad::eOk);
  // The point is moved along the direction into the plane: (1,-1,1) minus (0,-1,1) is (1,0,0),
  // which lies on the first line.
  EXPECT_TRUE(Near(q, ZcGePoint3d(1, 0, 0)));
}

TEST(Polyline, TransformKeepsShapeAndMirrorFlipsBulges) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 0.7}, {6, 3, 0}, {1, 5, -0.3}}, true);
  pl->setConstantWidth(0.2);
  double area0 = 0;
  pl->getArea(area0);
  const double len0 = pl->length();
  // The rightmost factor acts first: mirror, then scale, then rotate. The mirror reverses
  // handedness, so arcs whose bulges were simply copied could swing to the wrong side of their
  // chords.
  ZcGeMatrix3d m = ZcGeMatrix3d::rotation(0.8, ZcGeVector3d(1, 2, 3), ZcGePoint3d(1, 1, 1)) *
                   ZcGeMatrix3d::scaling(2.0) * ZcGeMatrix3d::mirroring(ZcGePlane(ZcGePoint3d(0, 0, 0), ZcGeVector3d(1, 0, 0)));
  std::vector<ZcGePoint3d> before;
  // A step of 0.25 is exact in binary, so the loop hits every vertex and the end parameter 4
  // without rounding, and the second loop visits the same 17 parameters.
  for (double p = 0; p <= 4; p += 0.25) {
    ZcGePoint3d x;
    pl->getPointAtParam(p, x);
    x.transformBy(m);
    before.push_back(x);
  }
  ASSERT_EQ(pl->transformBy(m), Zcad::eOk);
  double area1 = 0;
  pl->getArea(area1);
  // Scaling by 2 multiplies areas by 4, and lengths and widths by 2; the rotation and the mirror
  // leave them alone.
  EXPECT_NEAR(area1, 4 * area0, 1e-9);
  EXPECT_NEAR(pl->length(), 2 * len0, 1e-9);
  int k = 0;
  for (double p = 0; p <= 4; p += 0.25) {
    ZcGePoint3d x;
    pl->getPointAtParam(p, x);
    EXPECT_TRUE(Near(x, before[k++], 1e-9)) << p;
  }
  double w = 0;
  pl->getConstantWidth(w);
  EXPECT_NEAR(w, 0.4, 1e-12);
  ZcGeMatrix3d skew;
  // This makes a shear, which would turn circular arcs into elliptical ones that a bulge cannot
  // describe, so the transform is refused.
  skew.entry[0][1] = 0.5;
  EXPECT_EQ(pl->transformBy(skew), Zcad::eCannotScaleNonUniformly);
}

TEST(Polyline, ExtentsIncludeArcExtremes) {
  auto pl = polylineMake({{0, 0, 1}, {4, 0, 0}});  // half turn below the chord
  ZcDbExtents ext;
  ASSERT_EQ(pl->getGeomExtents(ext), Zcad::eOk);
  // The half turn has radius 2 and passes through (2,-2). A box made of the vertices alone would
  // be flat at y = 0.
  EXPECT_TRUE(Near(ext.minPoint(), ZcGePoint3d(0, -2, 0)));
  EXPECT_TRUE(Near(ext.maxPoint(), ZcGePoint3d(4, 0, 0)));
  ZcDbPolyline empty;
  EXPECT_EQ(empty.getGeomExtents(ext), Zcad::eInvalidExtents);
}

TEST(Polyline, GripsInterleaveVerticesAndMiddles) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}});
  ZcGePoint3dArray g;
  ZcDbIntArray modes, ids;
  ASSERT_EQ(pl->getGripPoints(g, modes, ids), Zcad::eOk);
  ASSERT_EQ(g.length(), 5);  // v0 m0 v1 m1 v2
  EXPECT_TRUE(Near(g[1], ZcGePoint3d(2, 0, 0)));
  EXPECT_TRUE(Near(g[3], ZcGePoint3d(6, 2, 0)));
  pl->setClosed(true);
  // The array is emptied first so that only the grips of the next call are counted.
  g.setLogicalLength(0);
  pl->getGripPoints(g, modes, ids);
  ASSERT_EQ(g.length(), 6);  // plus the closing segment's middle
  EXPECT_TRUE(Near(g[5], ZcGePoint3d(2, 2, 0)));

  // Vertex grip 2 moves vertex 1 only (in the plane).
  ZcDbIntArray idx;
  // Vertex i has grip 2i, and the middle of segment i has grip 2i + 1. The z part of the move is
  // dropped because vertices stay in the polyline's plane.
  idx.append(2);
  ASSERT_EQ(pl->moveGripPointsAt(idx, ZcGeVector3d(1, 1, 5)), Zcad::eOk);
  ZcGePoint2d p;
  pl->getPointAt(1, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(5, 1)));
  pl->getPointAt(2, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(4, 4)));
  // The middle grip of a line moves both of its vertices.
  idx[0] = 5;
  // Grip 5 is the middle of closing segment 2, whose ends are vertices 2 and 0: (4,4) goes to
  // (3,4) and (0,0) to (-1,0).
  ASSERT_EQ(pl->moveGripPointsAt(idx, ZcGeVector3d(-1, 0, 0)), Zcad::eOk);
  pl->getPointAt(2, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(3, 4)));
  pl->getPointAt(0, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(-1, 0)));
  // The middle grip of an arc re-shapes it through the moved middle.
  g.setLogicalLength(0);
  pl->getGripPoints(g, modes, ids);
  // The grips are read again because the earlier moves shifted vertex 1 and with it the arc's
  // middle; the old array would give a stale target.
  const ZcGePoint3d target = g[3] + ZcGeVector3d(0.5, -0.25, 0);
  idx[0] = 3;
  ASSERT_EQ(pl->moveGripPointsAt(idx, ZcGeVector3d(0.5, -0.25, 0)), Zcad::eOk);
  EXPECT_LT(kxtest::DistanceToCurve(*pl, target), 1e-9);
  ZcGePoint2d v1, v2;
  pl->getPointAt(1, v1);
  pl->getPointAt(2, v2);
  // Both ends of the arc stay put, so only its bulge may change to take it through the new middle.
  EXPECT_TRUE(v1.isEqualTo(ZcGePoint2d(5, 1)));
  EXPECT_TRUE(v2.isEqualTo(ZcGePoint2d(3, 4)));
  idx[0] = 6;
  // Three vertices and three segments give grips 0 to 5, so 6 is the first index beyond them.
  EXPECT_EQ(pl->moveGripPointsAt(idx, ZcGeVector3d(1, 0, 0)), Zcad::eInvalidIndex);

  // The grip-data form hands the same grips and moves by their data.
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(pl->getGripPoints(grips, 1, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 6);
  ZcDbVoidPtrArray data;
  // The data of grip 4 stands for vertex 2, so the move takes it from (3,4) to (3,5).
  data.append(grips[4]->appData());
  ASSERT_EQ(pl->moveGripPointsAt(data, ZcGeVector3d(0, 1, 0), 0), Zcad::eOk);
  pl->getPointAt(2, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(3, 5)));
  // The caller has to delete the grip objects, and only after the move, which works with data
  // taken from one of them.
  kxp::DeleteGripDataArray(grips);
}

TEST(Polyline, SnapsGiveSegmentPoints) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}, {0, 4, 0}});
  // The pick point matters for the nearest snap and the last point for the perpendicular and
  // tangent snaps; the other modes are called with the origin for both.
  auto snaps = [&](ZcDb::OsnapMode mode, const ZcGePoint3d& pick, const ZcGePoint3d& last) {
    ZcGePoint3dArray pts;
    ZcDbIntArray ids;
    EXPECT_EQ(pl->getOsnapPoints(mode, 0, pick, last, ZcGeMatrix3d(), pts, ids), Zcad::eOk);
    return pts;
  };
  EXPECT_EQ(snaps(ZcDb::kOsModeEnd, {}, {}).length(), 4);
  auto mids = snaps(ZcDb::kOsModeMid, {}, {});
  ASSERT_EQ(mids.length(), 3);
  EXPECT_TRUE(Near(mids[1], ZcGePoint3d(6, 2, 0)));
  auto cen = snaps(ZcDb::kOsModeCen, {}, {});
  ASSERT_EQ(cen.length(), 1);
  EXPECT_TRUE(Near(cen[0], ZcGePoint3d(4, 2, 0)));
  auto quad = snaps(ZcDb::kOsModeQuad, {}, {});
  // The circle's fourth quadrant point, (2,2), is left out because the arc does not pass through
  // it.
  ASSERT_EQ(quad.length(), 3);  // (4,0) (6,2) (4,4)
  auto near = snaps(ZcDb::kOsModeNear, ZcGePoint3d(2, -0.5, 3), {});
  ASSERT_EQ(near.length(), 1);
  EXPECT_TRUE(Near(near[0], ZcGePoint3d(2, 0, 0)));
  auto perp = snaps(ZcDb::kOsModePerp, {}, ZcGePoint3d(8, 2, 0));
  bool onArc = false;
  // Other segments may offer a foot as well, so the test looks for the arc's foot and fixes
  // neither order nor count.
  for (int i = 0; i < perp.length(); ++i) onArc = onArc || perp[i].isEqualTo(ZcGePoint3d(6, 2, 0));
  EXPECT_TRUE(onArc);
  auto tan = snaps(ZcDb::kOsModeTan, {}, ZcGePoint3d(8, 2, 0));
  for (int i = 0; i < tan.length(); ++i) {
    // The line from the last point touches the circle: radius _|_ line.
    EXPECT_NEAR((tan[i] - ZcGePoint3d(4, 2, 0)).dotProduct(tan[i] - ZcGePoint3d(8, 2, 0)), 0, 1e-9);
  }
  // Seen from distance 4, a circle of radius 2 has its tangent points at 60 degrees either side of
  // the axis: (5, 2 plus or minus the square root of 3), both on the arc. The count is checked
  // because the loop would pass on an empty list.
  EXPECT_EQ(tan.length(), 2);
}

TEST(Polyline, ExplodeGivesLinesAndArcsOfTheSameLength) {
  auto pl = std::make_unique<ZcDbPolyline>();
  for (unsigned i = 0; i < kMixed.size(); ++i) pl->addVertexAt(i, ZcGePoint2d(kMixed[i].x, kMixed[i].y), kMixed[i].bulge);
  pl->setClosed(true);
  pl->setElevation(3);
  Owned parts;
  ASSERT_EQ(pl->explode(parts.items), Zcad::eOk);
  ASSERT_EQ(parts.items.length(), 5);
  int arcs = 0;
  double total = 0;
  for (int i = 0; i < parts.items.length(); ++i) {
    ZcDbCurve* c = parts.curve(i);
    if (ZcDbArc::cast(c)) ++arcs;
    double e = 0, d = 0;
    c->getEndParam(e);
    // The distance at the end parameter is the piece's whole length, which works alike for lines
    // and arcs.
    c->getDistAtParam(e, d);
    total += d;
    ZcGePoint3d s;
    c->getStartPoint(s);
    EXPECT_NEAR(s.z, 3, 1e-12);
    EXPECT_LT(kxtest::DistanceToCurve(*pl, s), 1e-9);
  }
  // Segments 1 and 3 carry the two bulges; the clockwise one must come out as an arc too.
  EXPECT_EQ(arcs, 2);
  EXPECT_NEAR(total, pl->length(), 1e-9);
}

TEST(Polyline, DrawsSegmentsAsLinesArcsAndWideOutlines) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, -1}, {4, 4, 0}});
  kxp::RecordingDraw rec;
  pl->worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  ASSERT_EQ(rec.count(kxp::GiCall::Arc), 1);
  const kxp::RecordedCall* arc = rec.first(kxp::GiCall::Arc);
  EXPECT_NEAR(arc->radius, 2, 1e-12);
  // The arc was entered with bulge -1, yet the recorded sweep is positive; the direction has to
  // come from the drawn geometry.
  EXPECT_NEAR(arc->sweep, std::numbers::pi, 1e-12);
  EXPECT_TRUE(Near(arc->points[0], ZcGePoint3d(4, 2, 0)));
  // Selection markers count segments from 1, so segment 0 is marked 1 and the arc 2.
  EXPECT_EQ(rec.first(kxp::GiCall::Polyline)->traits.selectionMarker, 1);
  EXPECT_EQ(arc->traits.selectionMarker, 2);
  // A wide segment is a filled outline of its width.
  pl->setWidthsAt(0, 1, 1);
  rec.clear();
  pl->worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polygon), 1);
  const kxp::RecordedCall* poly = rec.first(kxp::GiCall::Polygon);
  EXPECT_EQ(poly->traits.fillType, kZcGiFillAlways);
  // A width of 1 puts half on each side of the line y = 0, so every outline point has y of 0.5 or
  // -0.5.
  for (const ZcGePoint3d& p : poly->points) EXPECT_NEAR(std::fabs(p.y), 0.5, 1e-12);
  // The gi pline primitive draws the polyline through the installed hook.
  kxp::RecordingDraw viaPline;
  // Draws one segment, starting at index 1, so the wide first segment is left out and no polygon
  // appears.
  EXPECT_TRUE(kxp::DrawPline(*pl, 1, 1, viaPline.geometry()));
  EXPECT_EQ(viaPline.count(kxp::GiCall::Arc), 1);
  EXPECT_EQ(viaPline.count(kxp::GiCall::Polygon), 0);
}

TEST(Polyline, IntersectionsLieOnBothCurves) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}, {0, 4, 0}});
  ZcDbLine line(ZcGePoint3d(-1, 2, 0), ZcGePoint3d(10, 2, 0));
  ZcDbCircle circle(ZcGePoint3d(0, 4, 0), ZcGeVector3d::kZAxis, 1.5);
  ZcGePoint3dArray pts;
  ASSERT_EQ(pl->intersectWith(&line, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  // The line y = 2 would also cross a closing side at (0,2), but an open polyline has none.
  ASSERT_EQ(pts.length(), 1);
  EXPECT_TRUE(Near(pts[0], ZcGePoint3d(6, 2, 0)));
  pts.setLogicalLength(0);
  ASSERT_EQ(pl->intersectWith(&circle, ZcDb::kOnBothOperands, pts), Zcad::eOk);
  ASSERT_EQ(pts.length(), 1);  // the closing side is not there: open polyline
  for (int i = 0; i < pts.length(); ++i) {
    EXPECT_LT(kxtest::DistanceToCurve(*pl, pts[i]), 1e-9);
    EXPECT_LT(kxtest::DistanceToCurve(circle, pts[i]), 1e-9);
  }
  pts.setLogicalLength(0);
  // The last segment lies on y = 4, through the circle's centre. The segment itself gives (1.5,4),
  // and its extension past (0,4) adds (-1.5,4).
  ASSERT_EQ(pl->intersectWith(&circle, ZcDb::kExtendThis, pts), Zcad::eOk);
  EXPECT_EQ(pts.length(), 2);  // the last segment's line reaches the circle twice
}

TEST(Polyline, ReverseKeepsThePointSet) {
  for (bool closed : {false, true}) {
    auto pl = std::make_unique<ZcDbPolyline>();
    for (unsigned i = 0; i < kMixed.size(); ++i) pl->addVertexAt(i, ZcGePoint2d(kMixed[i].x, kMixed[i].y), kMixed[i].bulge);
    pl->setClosed(closed);
    // The reversal works in place, so a copy is kept to measure against.
    std::unique_ptr<ZcDbPolyline> orig(static_cast<ZcDbPolyline*>(pl->clone()));
    ASSERT_EQ(pl->reverseCurve(), Zcad::eOk);
    EXPECT_NEAR(pl->length(), orig->length(), 1e-9);
    double e = 0;
    pl->getEndParam(e);
    for (double p = 0; p <= e; p += 0.125) {
      ZcGePoint3d x;
      pl->getPointAtParam(p, x);
      // Each bulge has to change sign and move to the vertex that now starts its segment;
      // otherwise arcs would bend to the wrong side or sit on the wrong segment, and these samples
      // would miss the original.
      EXPECT_LT(kxtest::DistanceToCurve(*orig, x), 1e-9);
    }
  }
}

TEST(Polyline, ConvertsToAndFromHeavyPolylines) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 0.5}, {4, 4, 0}}, true);
  pl->setElevation(2);
  pl->setWidthsAt(1, 0.3, 0.6);
  ZcDb2dPolyline* heavy = nullptr;
  ASSERT_EQ(pl->convertTo(heavy, false), Zcad::eOk);
  // The conversion returns a new object that the caller owns, so it goes straight into a smart
  // pointer.
  std::unique_ptr<ZcDb2dPolyline> h(heavy);
  EXPECT_TRUE(h->isClosed());
  EXPECT_EQ(h->numVertices(), 3);
  EXPECT_NEAR(h->length(), pl->length(), 1e-12);
  ZcDbPolyline back;
  // The conversion takes its entity pointer by reference, which needs a variable of the base type;
  // the smart pointer goes on owning the object.
  ZcDbEntity* ent = h.get();
  ASSERT_EQ(back.convertFrom(ent, false), Zcad::eOk);
  EXPECT_EQ(back.numVerts(), 3u);
  double b = 0, s = 0, e = 0;
  back.getBulgeAt(1, b);
  back.getWidthsAt(1, s, e);
  // Exact equality is meant here: bulge and widths must pass through both conversions as stored
  // numbers, without being worked out again.
  EXPECT_EQ(b, 0.5);
  EXPECT_EQ(s, 0.3);
  EXPECT_EQ(e, 0.6);
  EXPECT_EQ(back.elevation(), 2);
  ZcDbLine notPoly;
  ZcDbEntity* bad = &notPoly;
  EXPECT_EQ(back.convertFrom(bad, false), Zcad::eNotThatKindOfClass);
}

TEST(Polyline, ProjectionsAndGeometryCurves) {
  auto pl = polylineMake({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}});
  // Onto a parallel plane: the same shape there.
  ZcDbCurve* proj = nullptr;
  ASSERT_EQ(pl->getOrthoProjectedCurve(ZcGePlane(ZcGePoint3d(0, 0, 5), ZcGeVector3d::kZAxis), proj), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> owned(proj);
  ZcGePoint3d p;
  proj->getPointAtParam(1.5, p);
  EXPECT_TRUE(Near(p, ZcGePoint3d(6, 2, 5)));
  // The geometry curve and back.
  ZcGeCurve3d* ge = nullptr;
  ASSERT_EQ(pl->getZcGeCurve(ge), Zcad::eOk);
  std::unique_ptr<ZcGeCurve3d> g(ge);
  EXPECT_NEAR(g->length(), pl->length(), 1e-9);
  ZcDbPolyline again;
  ASSERT_EQ(again.setFromZcGeCurve(*g), Zcad::eOk);
  EXPECT_EQ(again.numVerts(), 3u);
  double b = 0;
  again.getBulgeAt(1, b);
  // The bulge is recovered from the arc's geometry, so rounding is allowed here.
  EXPECT_NEAR(b, 1, 1e-9);
  ZcDbCurve* made = nullptr;
  ASSERT_EQ(ZcDbCurve::createFromZcGeCurve(*g, made), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> m(made);
  EXPECT_NE(ZcDbPolyline::cast(made), nullptr);
}

// --- filing ---

namespace {

// Flattens the state into eight values for the whole polyline and five for each vertex, so one
// vector comparison covers all of it. The vertex count comes first; the four-vertex sample gives
// 28 numbers.
std::vector<double> print(const ZcDbPolyline& pl) {
  std::vector<double> out{static_cast<double>(pl.numVerts()), pl.isClosed() ? 1.0 : 0.0, pl.elevation(),
                          pl.thickness(), pl.normal().x, pl.normal().y, pl.normal().z, pl.isPlinegen() ? 1.0 : 0.0};
  for (unsigned i = 0; i < pl.numVerts(); ++i) {
    ZcGePoint2d p;
    double b = 0, s = 0, e = 0;
    pl.getPointAt(i, p);
    pl.getBulgeAt(i, b);
    pl.getWidthsAt(i, s, e);
    out.insert(out.end(), {p.x, p.y, b, s, e});
  }
  return out;
}

// Sets elevation, thickness, normal and flags away from their defaults, so a field lost in filing
// shows up. Vertices 1 and 3 have no bulge and only vertex 2 has widths, which exercises the
// groups written per vertex.
std::unique_ptr<ZcDbPolyline> sample() {
  auto pl = polylineMake({{1.5, -2, 0.25}, {7, 3, 0}, {4, 9, -0.8}, {-1, 4, 0}}, true);
  pl->setElevation(-3.5);
  pl->setThickness(1.25);
  pl->setNormal(ZcGeVector3d(0, 0.6, 0.8));
  pl->setPlinegen(true);
  pl->setWidthsAt(2, 0.1, 0.35);
  return pl;
}

}  // namespace

// Each test gets its own database, which must outlive the filers pointing to it.
class PolylineFiling : public ::testing::Test {
protected:
  ZcDbDatabase db;
};

TEST_F(PolylineFiling, DwgAndDxfRoundTrips) {
  auto src = sample();
  src->setDatabaseDefaults(&db);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  ZcDbPolyline dwg;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(dwg.dwgInFields(&in), Zcad::eOk);
  EXPECT_EQ(print(dwg), print(*src));
  // Equal fields alone would not show unread bytes; the reader must consume exactly what the
  // writer produced.
  EXPECT_TRUE(in.atEnd());

  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&dxf), Zcad::eOk);
  ZcDbPolyline fromDxf;
  kxp::ResbufDxfFiler rd(ZcDb::kFileFiler, &db);
  rd.setItems(dxf.items());
  ASSERT_EQ(fromDxf.dxfInFields(&rd), Zcad::eOk) << std::wstring(rd.errorMessage());
  const auto a = print(fromDxf), b = print(*src);
  // The sizes must agree before the loop indexes both lists. Values are compared with a tolerance
  // here, while the binary round trip above must be exact.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << i;

  // The documented groups, in order.
  std::vector<int> codes;
  bool in2 = false;
  for (const auto& item : dxf.items()) {
    // Each 100 group names a class section, so collecting starts after the polyline's marker and
    // stops at another class's marker.
    if (item.code == 100) in2 = item.s == L"AcDbPolyline";
    else if (in2) codes.push_back(item.code);
  }
  // After the count, flags, elevation and thickness, each vertex gives its point and two widths.
  // Group 42 follows only for vertices 0 and 2, whose bulges are not zero, and the normal closes
  // the list.
  EXPECT_EQ(codes, (std::vector<int>{90, 70, 38, 39, 10, 40, 41, 42, 10, 40, 41, 10, 40, 41, 42, 10, 40, 41, 210}));

  // The clone (copy filer) is an equal polyline.
  std::unique_ptr<ZcDbPolyline> copy(static_cast<ZcDbPolyline*>(src->clone()));
  EXPECT_EQ(print(*copy), print(*src));
}

TEST_F(PolylineFiling, DamagedDataGivesAStatusAndChangesNothing) {
  auto src = sample();
  src->setDatabaseDefaults(&db);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = out.buffer();
  auto keep = polylineMake({{9, 9, 0}});
  const auto before = print(*keep);
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(keep->dwgInFields(&in), Zcad::eOk) << len;
    // Every shortened input goes into the same object, so reading must collect its values aside
    // and commit them only on success; a single early assignment would show here.
    EXPECT_EQ(print(*keep), before);
  }
  // A huge vertex count with little data behind it: refused, quickly.
  std::vector<std::uint8_t> huge = bytes;
  // The data ends with four vertices of 40 bytes, 16 for the point and 24 for bulge and two
  // widths, preceded by the 4-byte count. The count thus sits 164 bytes from the end; a change to
  // the written layout must be followed here.
  const std::size_t countAt = bytes.size() - 4 * (16 + 24) - 4;
  // About 16.8 million vertices would need some 670 MB, so the count has to be checked against the
  // remaining data before memory is reserved.
  const std::uint32_t big = 0x00FFFFFF;
  std::memcpy(huge.data() + countAt, &big, 4);
  kxp::MemoryDwgFiler hin(huge.data(), huge.size(), ZcDb::kFileFiler, &db);
  EXPECT_NE(keep->dwgInFields(&hin), Zcad::eOk);
  EXPECT_EQ(print(*keep), before);
  // The fixed seed makes the damage the same in every run, so a failing round can be repeated.
  std::uint32_t seed = 99;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    seed = seed * 1103515245u + 12345u;
    // Flips one bit per round. The bit number comes from the upper half of the seed because the
    // low bits of such a generator repeat after short periods.
    bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
    ZcDbPolyline dst;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    // A flipped bit may still leave valid data, so success is allowed; the values read must then
    // be finite.
    if (dst.dwgInFields(&in) == Zcad::eOk) {
      for (double v : print(dst)) EXPECT_TRUE(std::isfinite(v));
    }
  }
  // DXF: every prefix, and bad values.
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&dxf), Zcad::eOk);
  // A prefix may end where the data still makes a complete polyline, so no status is expected; the
  // loop only requires the reader to return.
  for (std::size_t n = 0; n < dxf.items().size(); ++n) {
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(std::vector<kxp::DxfItem>(dxf.items().begin(), dxf.items().begin() + static_cast<std::ptrdiff_t>(n)));
    ZcDbPolyline dst;
    (void)dst.dxfInFields(&in);
  }
  for (int code : {10, 42, 210}) {
    std::vector<kxp::DxfItem> bad = dxf.items();
    for (auto& item : bad)
      if (item.code == code) item.d[0] = std::nan("");
    // For the normal, the zero vector replaces the value set just before: it is finite but gives
    // no direction, so a check for finite numbers alone would let it pass.
    if (code == 210)
      for (auto& item : bad)
        if (item.code == 210) item.d[0] = item.d[1] = item.d[2] = 0;
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(bad);
    // Has the same single vertex as the object used above, so the state recorded there also serves
    // for this comparison.
    auto dst = polylineMake({{9, 9, 0}});
    EXPECT_NE(dst->dxfInFields(&in), Zcad::eOk) << code;
    EXPECT_EQ(print(*dst), before) << code;
  }
}
