// Regions built from curves (areas and perimeters against worked values, a
// square with a hole) and the 2D filled solid (its corner order, drawing and
// filing).
#include <cmath>
#include <memory>
#include <numbers>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Region.h>
#include <dbent/Solid.h>
#include <gi/RecordingDraw.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxtest::Owned;

namespace {


// Builds regions and solids from hand-sized shapes and checks each result against a number that
// can be worked on paper. Curves go in freshly allocated through regionOf, which hands them to an
// Owned list, calls createFromCurves and expects exactly one region back; emptying the output
// array then leaves the returned pointer as its only holder. The tests push these regions through
// measuring, drawing, booleans, transforms and both filers, reading the area again after most
// steps. A boolean empties its second operand, so an operand cannot be used twice.
std::unique_ptr<ZcDbRegion> regionOf(std::initializer_list<ZcDbEntity*> curves) {
  Owned in;
  for (ZcDbEntity* c : curves) in.items.append(c);
  Owned out;
  EXPECT_EQ(ZcDbRegion::createFromCurves(in.items, out.items), Zcad::eOk);
  EXPECT_EQ(out.items.length(), 1);
  if (out.items.length() != 1) return nullptr;
  auto* r = static_cast<ZcDbRegion*>(out.items[0]);
  out.items.setLogicalLength(0);
  return std::unique_ptr<ZcDbRegion>(r);
}

// Walked counter-clockwise the outline is the third line, the first, the fourth and then the
// second reversed, so the curves have to be chained by matching end points, not by their place in
// the list.
std::unique_ptr<ZcDbRegion> square10() {
  // Lines in no particular order, some running backwards.
  return regionOf({new ZcDbLine(ZcGePoint3d(10, 0, 0), ZcGePoint3d(10, 10, 0)),
                   new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 10, 0)),
                   new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)),
                   new ZcDbLine(ZcGePoint3d(10, 10, 0), ZcGePoint3d(0, 10, 0))});
}

// The result starts at 0, so a getArea that fails without writing gives 0 instead of an undefined
// value.
double areaOf(const ZcDbRegion& r) {
  double a = 0;
  r.getArea(a);
  return a;
}

}  // namespace

TEST(Region, AreasAndPerimetersFromCurves) {
  auto sq = square10();
  ASSERT_NE(sq, nullptr);
  EXPECT_NEAR(areaOf(*sq), 100, 1e-9);
  double per = 0;
  sq->getPerimeter(per);
  EXPECT_NEAR(per, 40, 1e-9);

  auto disc = regionOf({new ZcDbCircle(ZcGePoint3d(5, 5, 0), ZcGeVector3d::kZAxis, 2)});
  ASSERT_NE(disc, nullptr);
  EXPECT_NEAR(areaOf(*disc), 4 * std::numbers::pi, 1e-9);

  // A D shape of a line and a half-circle arc.
  auto d = regionOf({new ZcDbLine(ZcGePoint3d(0, -3, 0), ZcGePoint3d(0, 3, 0)),
                     new ZcDbArc(ZcGePoint3d(0, 0, 0), 3, -std::numbers::pi / 2, std::numbers::pi / 2)});
  // The arc runs from (0, -3) through (3, 0) to (0, 3), so its ends meet those of the line. Half
  // of pi * 3^2 is 4.5 pi.
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(areaOf(*d), 4.5 * std::numbers::pi, 1e-9);

  // A closed lightweight polyline with bulges: the polyline's own area.
  auto* pl = new ZcDbPolyline();
  pl->addVertexAt(0, ZcGePoint2d(0, 0));
  // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. It spans the
  // side from (6, 0) to (6, 2), radius 1, and swells outward: 6 * 2 plus pi / 2.
  pl->addVertexAt(1, ZcGePoint2d(6, 0), 1);
  pl->addVertexAt(2, ZcGePoint2d(6, 2));
  pl->addVertexAt(3, ZcGePoint2d(0, 2));
  pl->setClosed(true);
  pl->setElevation(4);
  auto fromPl = regionOf({pl});
  ASSERT_NE(fromPl, nullptr);
  EXPECT_NEAR(areaOf(*fromPl), 12 + std::numbers::pi / 2, 1e-9);
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  fromPl->getPlane(plane, planarity);
  // The elevation of 4 has to survive the conversion: the region's plane is z = 4, not the XY
  // plane.
  EXPECT_TRUE(plane.isOn(ZcGePoint3d(1, 1, 4)));

  // Drawing: the boundary.
  kxp::RecordingDraw rec;
  fromPl->worldDraw(&rec);
  // The bulged side arrives as one arc and the three straight sides as a polyline each.
  EXPECT_EQ(rec.count(kxp::GiCall::Arc), 1);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 3);
}

TEST(Region, SquareWithAHole) {
  auto sq = square10();
  auto hole = regionOf({new ZcDbCircle(ZcGePoint3d(5, 5, 0), ZcGeVector3d::kZAxis, 2)});
  ASSERT_EQ(sq->booleanOper(ZcDb::kBoolSubtract, hole.get()), Zcad::eOk);
  // The operand is used up by a successful boolean and is left null.
  EXPECT_TRUE(hole->isNull());
  EXPECT_NEAR(areaOf(*sq), 100 - 4 * std::numbers::pi, 1e-9);
  double per = 0;
  sq->getPerimeter(per);
  // The hole's edge counts towards the perimeter: 4 * 10 outside plus 2 * pi * 2 inside.
  EXPECT_NEAR(per, 40 + 4 * std::numbers::pi, 1e-9);
  EXPECT_EQ(sq->numLoops(), 2);

  // A disc apart from it unites as a loop of its own.
  auto far = regionOf({new ZcDbCircle(ZcGePoint3d(50, 5, 0), ZcGeVector3d::kZAxis, 1)});
  ASSERT_EQ(sq->booleanOper(ZcDb::kBoolUnite, far.get()), Zcad::eOk);
  EXPECT_NEAR(areaOf(*sq), 100 - 4 * std::numbers::pi + std::numbers::pi, 1e-9);

  // Filing keeps loops and holes.
  ZcDbDatabase db;
  sq->setDatabaseDefaults(&db);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(sq->dwgOutFields(&out), Zcad::eOk);
  ZcDbRegion back;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  EXPECT_NEAR(areaOf(back), areaOf(*sq), 1e-9);
  // Each proper prefix of the filed bytes, the empty one included, must be reported as an error.
  // The full length is left out because it is the valid case read above.
  for (std::size_t len = 0; len < out.size(); ++len) {
    kxp::MemoryDwgFiler cut(out.buffer().data(), len, ZcDb::kFileFiler, &db);
    ZcDbRegion probe;
    EXPECT_NE(probe.dwgInFields(&cut), Zcad::eOk);
  }
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(sq->dxfOutFields(&dxf), Zcad::eOk);
  ZcDbRegion fromDxf;
  kxp::ResbufDxfFiler rd(ZcDb::kFileFiler, &db);
  rd.setItems(dxf.items());
  ASSERT_EQ(fromDxf.dxfInFields(&rd), Zcad::eOk);
  EXPECT_NEAR(areaOf(fromDxf), areaOf(*sq), 1e-9);

  // Transformations keep the shape: scaled by 2, four times the area.
  ASSERT_EQ(sq->transformBy(ZcGeMatrix3d::scaling(2) * ZcGeMatrix3d::rotation(1, ZcGeVector3d(1, 0, 0))), Zcad::eOk);
  // The comparison uses the copy read back from DWG, which was not transformed. The rotation tilts
  // the region out of the XY plane without changing its area, so only the scale counts, as 2^2.
  EXPECT_NEAR(areaOf(*sq), 4 * areaOf(back), 1e-8);
}

TEST(Region, BadInputs) {
  Owned in, out;
  in.items.append(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  in.items.append(new ZcDbLine(ZcGePoint3d(1, 0, 0), ZcGePoint3d(1, 1, 0)));
  EXPECT_EQ(ZcDbRegion::createFromCurves(in.items, out.items), Zcad::eInvalidInput);  // not closed
  // The third line runs from (1, 1) back to (0, 0) and closes the open chain into a triangle.
  in.items.append(new ZcDbLine(ZcGePoint3d(1, 1, 0), ZcGePoint3d(0, 0, 0)));
  EXPECT_EQ(ZcDbRegion::createFromCurves(in.items, out.items), Zcad::eOk);
  Owned skew, none;
  skew.items.append(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  // This arc stands in the plane x = 1 and rises to (1, 1, 1), while its ends (1, 0, 0) and (1, 2,
  // 0) meet the two lines. The chain is closed, so it is the lack of a common plane that must be
  // refused.
  skew.items.append(new ZcDbArc(ZcGePoint3d(1, 1, 0), ZcGeVector3d::kXAxis, 1, 0, std::numbers::pi));
  skew.items.append(new ZcDbLine(ZcGePoint3d(1, 2, 0), ZcGePoint3d(0, 0, 0)));
  EXPECT_NE(ZcDbRegion::createFromCurves(skew.items, none.items), Zcad::eOk);
  // Crossing boundaries combine (more in region_boolean_test): two discs
  // less their lens.
  auto a = regionOf({new ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 2)});
  auto b = regionOf({new ZcDbCircle(ZcGePoint3d(3, 0, 0), ZcGeVector3d::kZAxis, 2)});
  EXPECT_EQ(a->booleanOper(ZcDb::kBoolUnite, b.get()), Zcad::eOk);
  // Both discs have area 4 pi, and the lens 2 r^2 acos(d / 2r) - (d / 2) sqrt(4 r^2 - d^2) is
  // counted once; here r = 2 and d = 3.
  EXPECT_NEAR(areaOf(*a), 8 * std::numbers::pi - (8 * std::acos(0.75) - 1.5 * std::sqrt(7.0)), 1e-9);
  EXPECT_TRUE(b->isNull());
  auto c = regionOf({new ZcDbCircle(ZcGePoint3d(0, 0, 1), ZcGeVector3d::kZAxis, 1)});
  // The planes z = 0 and z = 1 are parallel, but equal normals are not enough: the operands must
  // share one plane.
  EXPECT_EQ(a->booleanOper(ZcDb::kBoolSubtract, c.get()), Zcad::eNonCoplanarGeometry);
}

TEST(Solid, CornerOrderDrawingAndFiling) {
  // Host order: the outline runs 0, 1, 3, 2.
  ZcDbSolid s(ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0), ZcGePoint3d(0, 3, 0), ZcGePoint3d(4, 3, 0));
  // Taken as 0, 1, 2, 3 the corners would form a bow tie whose signed area is 0; the order 0, 1,
  // 3, 2 gives the 4 by 3 rectangle.
  EXPECT_NEAR(s.area(), 12, 1e-12);
  kxp::RecordingDraw rec;
  s.worldDraw(&rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polygon), 1);
  const auto* poly = rec.first(kxp::GiCall::Polygon);
  EXPECT_EQ(poly->traits.fillType, kZcGiFillAlways);
  ASSERT_EQ(poly->points.size(), 4u);
  // The third point drawn is corner 3 and the fourth is corner 2.
  EXPECT_TRUE(Near(poly->points[2], ZcGePoint3d(4, 3, 0)));
  EXPECT_TRUE(Near(poly->points[3], ZcGePoint3d(0, 3, 0)));
  ZcDbSolid tri(ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0), ZcGePoint3d(0, 3, 0));
  EXPECT_NEAR(tri.area(), 6, 1e-12);
  // Without the clear, first() would still return the polygon of the four-cornered solid.
  rec.clear();
  tri.worldDraw(&rec);
  EXPECT_EQ(rec.first(kxp::GiCall::Polygon)->points.size(), 3u);
  Owned edges;
  s.explode(edges.items);
  EXPECT_EQ(edges.items.length(), 4);

  // A solid in a tilted plane files its corners in the plane's coordinates.
  const ZcGeVector3d n(0, -1, 1);
  ZcDbSolid tilted(ZcGePoint3d(1, 1, 1), ZcGePoint3d(3, 1, 1), ZcGePoint3d(1, 2, 2), ZcGePoint3d(3, 2, 2));
  tilted.setNormal(n);
  tilted.setThickness(0.5);
  ZcDbDatabase db;
  tilted.setDatabaseDefaults(&db);
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(tilted.dxfOutFields(&dxf), Zcad::eOk);
  ZcDbSolid fromDxf;
  kxp::ResbufDxfFiler rd(ZcDb::kFileFiler, &db);
  rd.setItems(dxf.items());
  ASSERT_EQ(fromDxf.dxfInFields(&rd), Zcad::eOk);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(tilted.dwgOutFields(&out), Zcad::eOk);
  ZcDbSolid fromDwg;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(fromDwg.dwgInFields(&in), Zcad::eOk);
  // getPointAt is compared for the original and both copies, so the conversion to plane
  // coordinates on writing must be undone exactly on reading.
  for (const ZcDbSolid* back : {&fromDxf, &fromDwg}) {
    for (std::uint16_t i = 0; i < 4; ++i) {
      ZcGePoint3d a, b;
      tilted.getPointAt(i, a);
      back->getPointAt(i, b);
      EXPECT_TRUE(Near(a, b, 1e-9)) << i;
    }
    EXPECT_EQ(back->thickness(), 0.5);
  }
  // Group 12 holds the third corner, (1, 2, 2) in world coordinates. Its height along the unit
  // normal is (-2 + 2) / sqrt(2) = 0, whereas an unconverted point would file a z of 2.
  bool sawOcsPoint = false;
  for (const auto& item : dxf.items())
    if (item.code == 12) sawOcsPoint = std::fabs(item.d[2] - ZcGeVector3d(1, 2, 2).dotProduct(n.normal())) < 1e-12;
  EXPECT_TRUE(sawOcsPoint);
  for (std::size_t len = 0; len < out.size(); ++len) {
    kxp::MemoryDwgFiler cut(out.buffer().data(), len, ZcDb::kFileFiler, &db);
    ZcDbSolid probe;
    EXPECT_NE(probe.dwgInFields(&cut), Zcad::eOk);
  }
}
