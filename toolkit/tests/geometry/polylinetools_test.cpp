// Polylines as point lists (weeding and densifying) and clipping in the plane.
#include <toolkit/KxUtPolylineTools.h>

#include "TkTestSupport.h"

#include <db/BlockTableRecord.h>
#include <db/BlockTable.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <ge/BoundBlock2d.h>
#include <ge/ClipBoundary2d.h>
#include <ge/Polyline2d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Tests turning polylines into point lists, with vertices weeded out or added on the way, and
// clipping polylines and lines against a box. The conversion tests build input with Lw and run it
// through Convert, which gathers the points, bulges and counters in one Converted value. The
// loading test uses database entities, because it reopens them by id. The clipping tests build
// plane polylines with Pl, compare lengths through Length, and leave the resulting pieces to
// Pieces for deletion.
std::unique_ptr<ZcDbPolyline> Lw(const std::vector<ZcGePoint2d>& pts, const std::vector<double>& bulges = {},
                                 bool closed = false) {
  auto pl = std::make_unique<ZcDbPolyline>();
  // The bulge list may be shorter than the point list; missing entries become 0, a straight
  // segment.
  for (unsigned i = 0; i < pts.size(); ++i) pl->addVertexAt(i, pts[i], i < bulges.size() ? bulges[i] : 0.0);
  pl->setClosed(closed);
  return pl;
}

struct Converted {
  ZcArray<ZcGePoint3d> points;
  ZcGeDoubleArray bulges;
  // The counters start at -7, a value no count can have, so a test can tell a counter that was set
  // to 0 from one that was never written.
  int vertices = -7, removed = -7, added = -7;
};

// The four tolerances come first and the four switches last, as in the call under test, which
// takes the three counters between them. A tolerance has to be valid even when its switch is off.
Converted Convert(ZcDbEntity* e, double maxDistance, double angle, double maxLine, double maxChord, int weedDist,
                  int weedAngle, int densLines, int densArcs) {
  Converted c;
  kxutConvertPoly(e, c.points, c.bulges, maxDistance, angle, maxLine, maxChord, &c.vertices, &c.removed, &c.added,
                  weedDist, weedAngle, densLines, densArcs);
  return c;
}

TEST(ConvertPoly, ClosedRectangleComesBackAsItsCorners) {
  auto pl = Lw({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, {}, true);
  Converted c = Convert(pl.get(), 1, 1, 1, 1, 0, 0, 0, 0);
  // The closed flag does not add a repeated first point: four vertices give four points, with a
  // bulge for each.
  ASSERT_EQ(4, c.points.length());
  EXPECT_EQ(4, c.bulges.length());
  EXPECT_TRUE(c.points[2].isEqualTo(ZcGePoint3d(10, 5, 0)));
  EXPECT_EQ(4, c.vertices);
  EXPECT_EQ(0, c.removed);
  EXPECT_EQ(0, c.added);
}

TEST(ConvertPoly, DensifiesStraightSegmentsIntoEqualParts) {
  // Segments of 10, 12 and 4 with at most 4 per part: 2 + 2 + 0 new points.
  auto pl = Lw({{0, 0}, {10, 0}, {22, 0}, {26, 0}});
  Converted c = Convert(pl.get(), 1, 1, 4, 1, 0, 0, 1, 0);
  // A segment is cut into the fewest equal parts that respect the limit: 10 / 4 needs 3 parts, 12
  // / 4 is exactly 3, and 4 / 4 stays whole. Each segment gains one point fewer than its parts.
  EXPECT_EQ(4, c.added);
  ASSERT_EQ(8, c.points.length());
  const double xs[] = {0, 10.0 / 3, 20.0 / 3, 10, 14, 18, 22, 26};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(xs[i], c.points[i].x, 1e-12) << i;
}

TEST(ConvertPoly, ReplacesAnArcByChordPointsOnTheCircle) {
  // A quarter circle of radius 10 with chords of at most 2: 8 pieces.
  const double bulge = std::tan(M_PI / 8);
  // A bulge is the tangent of a quarter of the arc's angle, so 90 degrees gives tan(22.5 degrees),
  // and its positive sign means counterclockwise.
  auto pl = Lw({{10, 0}, {0, 10}}, {bulge});
  Converted c = Convert(pl.get(), 1, 1, 100, 2, 0, 0, 0, 1);
  // Seven pieces would have chords of 20 sin(pi/28), about 2.24, which is too long. Eight give 20
  // sin(pi/32), about 1.96, so seven points are added between the ends.
  EXPECT_EQ(7, c.added);
  ASSERT_EQ(9, c.points.length());
  EXPECT_EQ(0.0, c.bulges[0]) << "the arc's start now starts a chord";
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(10.0, ZcGePoint3d::kOrigin.distanceTo(c.points[i]), 1e-9) << i;
    if (i > 0) {
      EXPECT_LE(c.points[i - 1].distanceTo(c.points[i]), 2.0 + 1e-12) << i;
    }
  }
  // Equal pieces, in order from the start.
  EXPECT_NEAR(c.points[0].distanceTo(c.points[1]), c.points[7].distanceTo(c.points[8]), 1e-9);
  // Distance from the centre alone would also accept points running the wrong way round the
  // circle; a positive y shows that they follow the quarter towards (0, 10).
  EXPECT_GT(c.points[1].y, 0.0);
}

TEST(ConvertPoly, WeedingRules) {
  {  // Two equal vertices: one goes with either flag.
    auto pl = Lw({{0, 0}, {5, 5}, {5, 5}, {9, 0}});
    Converted c = Convert(pl.get(), 0.5, 0, 100, 100, 1, 0, 0, 0);
    EXPECT_EQ(3, c.points.length());
    EXPECT_EQ(1, c.removed);
  }
  // Collinear: the middle point goes with a zero angle, also where the
  // cosine of the two directions does not round to exactly 1, and where the
  // decimal points are collinear but their binary values are not quite.
  const std::vector<std::vector<ZcGePoint2d>> runs = {{{0, 0}, {1, 0}, {3, 0}},
                                                      {{0, 0}, {1, 1}, {3, 3}},
                                                      {{2, -1}, {-3, 4}, {-13, 14}},
                                                      {{0, 0}, {0.1, 0.3}, {0.3, 0.9}},
                                                      {{1.7, 0.2}, {2.3, 1.1}, {4.1, 3.8}}};
  for (const auto& run : runs) {
    auto pl = Lw(run);
    // The distance rule is off, but its tolerance must still be above zero or the call would
    // return without doing anything.
    Converted c = Convert(pl.get(), 1e-6, 0, 100, 100, 0, 1, 0, 0);
    ASSERT_EQ(2, c.points.length()) << run[1].x << "," << run[1].y;
    EXPECT_EQ(1, c.removed);
    EXPECT_TRUE(c.points[1].isEqualTo(ZcGePoint3d(run[2].x, run[2].y, 0)));
  }
  {  // A bend of a millionth of a unit is a bend: the point stays.
    auto pl = Lw({{0, 0}, {1, 1e-6}, {2, 0}});
    Converted c = Convert(pl.get(), 1e-6, 0, 100, 100, 0, 1, 0, 0);
    // The bend is tiny but real, so a zero angle must not be widened by a rounding allowance large
    // enough to swallow it.
    EXPECT_EQ(3, c.points.length());
    EXPECT_EQ(0, c.removed);
  }
  {  // Short neighbours go by distance, a point next to an arc never.
    auto pl = Lw({{0, 0}, {0.2, 0.1}, {0.4, 0}, {0.6, 0.1}, {5, 0}}, {0, 0, 0.5, 0});
    Converted c = Convert(pl.get(), 1.0, 0, 100, 100, 1, 0, 0, 0);
    EXPECT_EQ(1, c.removed);  // (0.2, 0.1); (0.4, 0) starts an arc and (0.6, 0.1) ends it
    ASSERT_EQ(4, c.points.length());
    EXPECT_TRUE(c.points[1].isEqualTo(ZcGePoint3d(0.4, 0, 0)));
    // Bulges move with their vertices: the arc that started at index 2 now starts at index 1 and
    // keeps its value.
    EXPECT_EQ(0.5, c.bulges[1]);
  }
}

TEST(ConvertPoly, BadTolerancesAndOtherEntitiesChangeNothing) {
  auto pl = Lw({{0, 0}, {10, 0}});
  // Each row breaks one tolerance: the distance is zero, the angle negative, the line length zero,
  // the chord negative. A zero angle is missing because it is valid.
  const double bad[][4] = {{0, 1, 1, 1}, {1, -1, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, -2}};
  for (const auto& b : bad) {
    Converted c = Convert(pl.get(), b[0], b[1], b[2], b[3], 0, 0, 0, 0);
    EXPECT_EQ(0, c.points.length());
    EXPECT_EQ(-7, c.vertices) << "counters untouched";
  }
  // Only values at or below zero (a negative angle) stop the call: NaN is
  // neither, and with weeding off the vertices come through.
  Converted nan = Convert(pl.get(), NAN, 1, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(2, nan.points.length());
  EXPECT_EQ(2, nan.vertices);
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  Converted c = Convert(&line, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(0, c.points.length());
  // Here the counter was written, unlike with a bad tolerance: an entity that is not a polyline
  // counts as one with no vertices.
  EXPECT_EQ(0, c.vertices);
  // The outputs are appended to, parallel.
  Converted twice;
  for (int k = 0; k < 2; ++k) {
    // The counters are optional, and null pointers leave them out. Two runs over two vertices give
    // four points and four bulges, so both lists grow in step.
    kxutConvertPoly(pl.get(), twice.points, twice.bulges, 1, 1, 1, 1, nullptr, nullptr, nullptr, 0, 0, 0, 0);
  }
  EXPECT_EQ(4, twice.points.length());
  EXPECT_EQ(4, twice.bulges.length());
}

using LoadPolyTest = tktest::DrawingFixture;

TEST_F(LoadPolyTest, ReadsSimpleVerticesOfEachPolylineKind) {
  ZcGePoint3dArray corners;
  for (auto p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 1), ZcGePoint3d(10, 10, 2), ZcGePoint3d(0, 10, 3)}) {
    corners.append(p);
  }
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(Zcad::eOk, db->getBlockTable(bt, ZcDb::kForRead));
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(Zcad::eOk, bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite));
  bt->close();
  auto* p2 = new ZcDb2dPolyline(ZcDb::k2dSimplePoly, corners);
  auto* p3 = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, corners);
  ZcDbObjectId id2, id3;
  ASSERT_EQ(Zcad::eOk, ms->appendZcDbEntity(id2, p2));
  ASSERT_EQ(Zcad::eOk, ms->appendZcDbEntity(id3, p3));
  ms->close();
  // The polyline is still open from being appended, so it can be changed here; it has to be closed
  // before it is opened again by id.
  ASSERT_EQ(Zcad::eOk, p2->curveFit());  // adds curve-fit vertices between the corners
  // Without extra vertices the later count of four would prove nothing about skipping them.
  EXPECT_GT(p2->numVertices(), 4);
  p2->close();
  p3->close();

  ZcDbEntity* e = nullptr;
  ASSERT_EQ(Zcad::eOk, zcdbOpenObject(e, id2, ZcDb::kForRead));
  ZcArray<ZcGePoint3d> pts;
  // This point is there to be kept: one existing point plus four corners makes the 5 expected
  // below, and it moves the third corner to index 3.
  pts.append(ZcGePoint3d(-1, -1, -1));
  kxutLoadPoly(e, pts);
  e->close();
  ASSERT_EQ(5, pts.length()) << "appended: the four simple vertices only";
  // Either height is accepted for the 2D polyline, which was built from corners at differing Z;
  // the 3D polyline below must keep its own.
  EXPECT_TRUE(pts[3].isEqualTo(ZcGePoint3d(10, 10, 0)) || pts[3].isEqualTo(ZcGePoint3d(10, 10, 2)));

  ASSERT_EQ(Zcad::eOk, zcdbOpenObject(e, id3, ZcDb::kForRead));
  ZcArray<ZcGePoint3d> pts3;
  kxutLoadPoly(e, pts3);
  e->close();
  ASSERT_EQ(4, pts3.length());
  EXPECT_TRUE(pts3[2].isEqualTo(ZcGePoint3d(10, 10, 2)));

  auto lw = Lw({{1, 1}, {2, 2}});
  kxutLoadPoly(lw.get(), pts3);
  EXPECT_EQ(2, pts3.length()) << "a lightweight polyline replaces the contents";
  kxutLoadPoly(nullptr, pts3);
  // A null entity leaves the list alone, so the two lightweight vertices are still there.
  EXPECT_EQ(2, pts3.length());
}

ZcGePolyline2d Pl(const std::vector<ZcGePoint2d>& pts) {
  ZcGePoint2dArray a;
  for (const auto& p : pts) a.append(p);
  return ZcGePolyline2d(a);
}

double Length(const ZcGePolyline2d& p) {
  double len = 0;
  // A vertex that comes twice adds a distance of zero, so pieces with a doubled end can still be
  // compared by length.
  for (int i = 1; i < p.numFitPoints(); ++i) len += p.fitPointAt(i - 1).distanceTo(p.fitPointAt(i));
  return len;
}

// Owns the pieces that a clip call puts in the list and deletes them in the destructor, also when
// an assertion ends the test early. It must not be copied, or the same pieces would be deleted
// twice.
struct Pieces {
  ZcArray<ZcGePolyline2d*> list;
  ~Pieces() {
    for (int i = 0; i < list.length(); ++i) delete list[i];
  }
};

TEST(ClipPolyline, InsideAndOutsidePiecesMakeUpThePolyline) {
  const ZcGeClipBoundary2d square(ZcGePoint2d(0, 0), ZcGePoint2d(10, 10));
  // In from the left, out at the right: inside one piece, outside two.
  const ZcGePolyline2d crossing = Pl({{-5, 5}, {5, 5}, {15, 5}});
  Pieces in, out;
  ASSERT_TRUE(kxutClipPolyline(square, crossing, in.list, true));
  ASSERT_TRUE(kxutClipPolyline(square, crossing, out.list, false));
  ASSERT_EQ(1, in.list.length());
  ASSERT_EQ(2, out.list.length());
  EXPECT_TRUE(in.list[0]->fitPointAt(0).isEqualTo(ZcGePoint2d(0, 5)));
  EXPECT_TRUE(in.list[0]->fitPointAt(in.list[0]->numFitPoints() - 1).isEqualTo(ZcGePoint2d(10, 5)));
  // The whole polyline is 20 long: 10 inside and 5 on each side. The pieces outside are listed in
  // the direction of the polyline, left one first.
  EXPECT_NEAR(Length(crossing), Length(*in.list[0]) + Length(*out.list[0]) + Length(*out.list[1]), 1e-9);
  EXPECT_TRUE(out.list[0]->fitPointAt(0).isEqualTo(ZcGePoint2d(-5, 5)));
  EXPECT_TRUE(out.list[1]->fitPointAt(out.list[1]->numFitPoints() - 1).isEqualTo(ZcGePoint2d(15, 5)));

  // Once across, from inside to outside.
  const ZcGePolyline2d leaving = Pl({{5, 5}, {20, 5}});
  Pieces in2, out2;
  ASSERT_TRUE(kxutClipPolyline(square, leaving, in2.list, true));
  ASSERT_TRUE(kxutClipPolyline(square, leaving, out2.list, false));
  ASSERT_EQ(1, in2.list.length());
  ASSERT_EQ(1, out2.list.length());
  EXPECT_NEAR(5.0, Length(*in2.list[0]), 1e-9);
  EXPECT_NEAR(10.0, Length(*out2.list[0]), 1e-9);
}

TEST(ClipPolyline, WhollyInsideOrOutside) {
  const ZcGeClipBoundary2d square(ZcGePoint2d(0, 0), ZcGePoint2d(10, 10));
  const ZcGePolyline2d inside = Pl({{1, 1}, {5, 2}, {8, 8}});
  Pieces a, b;
  ASSERT_TRUE(kxutClipPolyline(square, inside, a.list, true));
  ASSERT_EQ(1, a.list.length());
  // The whole polyline; the end parameter is a whole number, so the last
  // vertex comes twice.
  ASSERT_EQ(4, a.list[0]->numFitPoints());
  EXPECT_TRUE(a.list[0]->fitPointAt(2).isEqualTo(ZcGePoint2d(8, 8)));
  EXPECT_TRUE(a.list[0]->fitPointAt(3).isEqualTo(ZcGePoint2d(8, 8)));
  // Nothing lies outside, and that is reported as false with an empty list, the same answer an
  // unusable boundary gets below.
  EXPECT_FALSE(kxutClipPolyline(square, inside, b.list, false));
  EXPECT_EQ(0, b.list.length());

  const ZcGePolyline2d outside = Pl({{20, 20}, {30, 25}});
  Pieces c, d;
  ASSERT_TRUE(kxutClipPolyline(square, outside, c.list, false));
  ASSERT_EQ(1, c.list.length());
  EXPECT_NEAR(Length(outside), Length(*c.list[0]), 1e-12);
  EXPECT_FALSE(kxutClipPolyline(square, outside, d.list, true));

  // A default-constructed boundary has no corners to clip against.
  const ZcGeClipBoundary2d invalid;
  Pieces e;
  EXPECT_FALSE(kxutClipPolyline(invalid, inside, e.list, true));
  EXPECT_EQ(0, e.list.length());
}

TEST(ClipLine, TrimsToTheBox) {
  const ZcGeBoundBlock2d box(ZcGePoint2d(0, 0), ZcGePoint2d(10, 10));
  ZcGePoint3d s(-5, 5, 7), e(15, 5, 7);
  // Both ends are moved in place along the line, from x = -5 to 0 and from x = 15 to 10.
  ASSERT_EQ(1, kxutClipLine(box, s, e));
  EXPECT_NEAR(0.0, s.x, 1e-12);
  EXPECT_NEAR(10.0, e.x, 1e-12);
  ZcGePoint3d s2(-5, 20, 0), e2(15, 20, 0);
  // The line at y = 20 passes above the box, so nothing is left of it and the result is 0.
  EXPECT_EQ(0, kxutClipLine(box, s2, e2));
}

}  // namespace
