// Grid points inside contours, symbols placed in them, rectangles in turned
// axes and points measured along curves.
#include <toolkit/KxUtContourFill.h>

#include "TkTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace {

// Tests filling a contour with grid points and placing blocks on such points, along with two
// helpers that measure along curves and frame an entity in turned axes. Most contours are built in
// memory from Square and owned by smart pointers; the block placement test needs database
// entities, because it works with block ids and contour handles. Grid results are compared through
// Nodes, which turns points into a set so that their order does not matter. Where the outcome is
// random or the outline cuts the grid unevenly, the tests check bounds instead of exact points.
ZcDbPolyline* Square(double x0, double y0, double size) {
  auto* pl = new ZcDbPolyline();
  const ZcGePoint2d pts[] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
  for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, pts[i]);
  pl->setClosed(true);
  return pl;
}

std::set<std::pair<long, long>> Nodes(const ZcArray<ZcGePoint3d>& pts) {
  // Coordinates are rounded to whole thousandths so that floating-point noise cannot split a node:
  // 1.9999999 and 2.0 both give 2000. Z is dropped, and points that coincide in plan merge into
  // one entry.
  std::set<std::pair<long, long>> s;
  for (int i = 0; i < pts.length(); ++i) s.insert({std::lround(pts[i].x * 1000), std::lround(pts[i].y * 1000)});
  return s;
}

using ContourFillTest = tktest::DrawingFixture;

TEST_F(ContourFillTest, DivideCurveMeasuresFromTheStart) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  ZcArray<ZcGePoint3d> pts;
  // With step 3 and offset 1 the points fall at 1, 4 and 7. The next would be at 10, the very end
  // of the line, and it is not returned.
  EXPECT_EQ(1, kxutDivideCurve(pts, &line, 3, 1));
  ASSERT_EQ(3, pts.length());
  EXPECT_TRUE(pts[2].isEqualTo(ZcGePoint3d(7, 0, 0)));
  EXPECT_EQ(0, kxutDivideCurve(pts, &line, 0, 0)) << "a step that is not positive";
  ZcDbBlockReference ref;
  // A block reference is not a curve, so the call returns 0. The check below shows that the three
  // earlier points survive both refused calls.
  EXPECT_EQ(0, kxutDivideCurve(pts, &ref, 1, 0));
  EXPECT_EQ(3, pts.length());
}

TEST_F(ContourFillTest, RectangleInTurnedAxesEnclosesTheEntity) {
  std::unique_ptr<ZcDbPolyline> sq(Square(0, 0, 10));
  ZcDbPolyline rect;
  ASSERT_EQ(Zcad::eOk, kxutFindExtOfEntityUCS(sq.get(), &rect, 0, 1, 2));
  ASSERT_EQ(4u, rect.numVerts());
  EXPECT_TRUE(rect.isClosed());
  // The margins are 1 in X and 2 in Y, so the 0 to 10 square grows to -1..11 by -2..12. The
  // vertices run lower left, upper left, upper right, lower right.
  const ZcGePoint2d expected[] = {{-1, -2}, {-1, 12}, {11, 12}, {11, -2}};
  for (unsigned i = 0; i < 4; ++i) {
    ZcGePoint2d p;
    rect.getPointAt(i, p);
    EXPECT_TRUE(p.isEqualTo(expected[i])) << i;
  }
  // Turned by 30 degrees: the sides run at 30 and 120 degrees and every
  // corner of the square lies inside.
  ASSERT_EQ(Zcad::eOk, kxutFindExtOfEntityUCS(sq.get(), &rect, 30, 0, 0));
  ZcGePoint3d v0, v3;
  rect.getPointAt(0, v0);
  rect.getPointAt(3, v3);
  // With that vertex order the edge from vertex 0 to vertex 3 is the bottom side, which runs along
  // the turned X axis.
  EXPECT_NEAR(30.0, std::atan2(v3.y - v0.y, v3.x - v0.x) * 180 / M_PI, 1e-9);
  double rectArea = 0;
  rect.getArea(rectArea);
  EXPECT_GE(rectArea, 100.0 - 1e-9);
}

TEST_F(ContourFillTest, GridInsideASquare) {
  std::unique_ptr<ZcDbPolyline> sq(Square(0, 0, 10));
  ZcArray<ZcGePoint3d> pts;
  // The arguments after the two steps are the grid angle, the stagger switch and the output, then
  // the jitter switch with the symbol size, the alignment mode with its base point, and last the
  // thinning switch with the percentage to keep. This call has all the options off.
  ASSERT_TRUE(kxutGridPoints(sq.get(), 2, 2, 0, 0, pts, 0, 0, 0, nullptr, 0, 100));
  auto nodes = Nodes(pts);
  for (int x = 2; x <= 8; x += 2) {
    // Only the 16 nodes strictly inside are required. Nodes on the outline are left to the range
    // check below, which admits the left and bottom sides but not the right and top ones.
    for (int y = 2; y <= 8; y += 2) EXPECT_EQ(1u, nodes.count({x * 1000, y * 1000})) << x << "," << y;
  }
  for (int i = 0; i < pts.length(); ++i) {
    EXPECT_TRUE(pts[i].x >= 0 && pts[i].x < 10 && pts[i].y >= 0 && pts[i].y < 10);
    EXPECT_EQ(0, std::lround(pts[i].x * 1000) % 2000) << "on the grid lines";
  }

  // Staggered: every second column shifted by one step, columns twice as sparse.
  ZcArray<ZcGePoint3d> st;
  ASSERT_TRUE(kxutGridPoints(sq.get(), 2, 2, 0, 1, st, 0, 0, 0, nullptr, 0, 100));
  auto sn = Nodes(st);
  EXPECT_EQ(1u, sn.count({2000, 2000}));
  EXPECT_EQ(1u, sn.count({2000, 6000}));
  EXPECT_EQ(0u, sn.count({2000, 4000}));
  EXPECT_EQ(1u, sn.count({4000, 4000}));
  EXPECT_EQ(1u, sn.count({4000, 8000}));
  EXPECT_EQ(0u, sn.count({4000, 6000}));

  // Keeping every point thins nothing; keeping none leaves about 1 in n + 1.
  ZcArray<ZcGePoint3d> all, few;
  ASSERT_TRUE(kxutGridPoints(sq.get(), 2, 2, 0, 0, all, 0, 0, 0, nullptr, 1, 100));
  EXPECT_EQ(pts.length(), all.length());
  ASSERT_TRUE(kxutGridPoints(sq.get(), 2, 2, 0, 0, few, 0, 0, 0, nullptr, 1, 0));
  // Which points survive is not fixed, so only a loose upper limit is checked; the full grid has
  // at least the 16 inner nodes.
  EXPECT_LT(few.length(), 10);

  // Jitter: no room when the symbol fills the step; otherwise within it.
  ZcArray<ZcGePoint3d> still, moved;
  // Jitter may use half of what the symbol leaves free in a step: (2 - 2) / 2 = 0 here, and (2 -
  // 1) / 2 = 0.5 for the size 1.0 used next.
  ASSERT_TRUE(kxutGridPoints(sq.get(), 2, 2, 0, 0, still, 1, 2.0, 0, nullptr, 0, 100));
  EXPECT_EQ(Nodes(pts), Nodes(still));
  ASSERT_TRUE(kxutGridPoints(sq.get(), 2, 2, 0, 0, moved, 1, 1.0, 0, nullptr, 0, 100));
  for (int i = 0; i < moved.length(); ++i) {
    // Rounding finds the node a point came from, since a shift under 0.5 stays below half the
    // step: 4.3 gives 2 * round(2.15) = 4.
    const double nx = 2 * std::round(moved[i].x / 2), ny = 2 * std::round(moved[i].y / 2);
    EXPECT_LT(std::hypot(moved[i].x - nx, moved[i].y - ny), 0.5 + 1e-12) << i;
  }

  // Aligned to a base point: the grid passes through it.
  double base[2] = {1, 1};
  ZcArray<ZcGePoint3d> based;
  ASSERT_TRUE(kxutGridPoints(sq.get(), 2, 2, 0, 0, based, 0, 0, 4, base, 0, 100));
  // The grid lines through (1, 1) lie at 1, 3, 5, 7 and 9 on both axes. No node touches the
  // outline, so the count is exactly 5 x 5.
  EXPECT_EQ(25, based.length());
  EXPECT_EQ(1u, Nodes(based).count({1000, 1000}));
}

// A contour above Z = 0 of each polyline kind fills like the same square at
// Z = 0: the candidates and their test segments lie at Z = 0, whatever the
// height of the contour.
TEST_F(ContourFillTest, GridInsideRaisedPolylinesOfEachKind) {
  ZcGePoint3dArray flat, rising;
  for (auto p : {ZcGePoint3d(0, 0, 5), ZcGePoint3d(10, 0, 5), ZcGePoint3d(10, 10, 5), ZcGePoint3d(0, 10, 5)}) {
    flat.append(p);
    // All four corners satisfy z = 5 + x/10 + y/5, giving heights 5, 6, 8 and 7, so the outline is
    // tilted but still planar.
    rising.append(ZcGePoint3d(p.x, p.y, 5 + p.x / 10 + p.y / 5));
  }
  std::unique_ptr<ZcDbPolyline> lw(Square(0, 0, 10));
  lw->setElevation(5);
  ZcDb2dPolyline raised2d(ZcDb::k2dSimplePoly, flat, 5.0, true);
  ZcDb3dPolyline raised3d(ZcDb::k3dSimplePoly, flat, true);
  ZcDb3dPolyline rising3d(ZcDb::k3dSimplePoly, rising, true);
  const std::pair<const char*, ZcDbEntity*> contours[] = {
      {"lightweight at elevation 5", lw.get()},
      {"2D polyline at elevation 5", &raised2d},
      {"3D polyline at Z 5", &raised3d},
      {"3D polyline rising from Z 5 to 8", &rising3d},
  };
  for (const auto& [what, contour] : contours) {
    ZcArray<ZcGePoint3d> pts;
    ASSERT_TRUE(kxutGridPoints(contour, 2, 2, 0, 0, pts, 0, 0, 0, nullptr, 0, 100)) << what;
    const auto nodes = Nodes(pts);
    for (int x = 2; x <= 8; x += 2) {
      for (int y = 2; y <= 8; y += 2) EXPECT_EQ(1u, nodes.count({x * 1000, y * 1000})) << what << ": " << x << "," << y;
    }
    for (int i = 0; i < pts.length(); ++i) {
      EXPECT_TRUE(pts[i].x >= 0 && pts[i].x <= 10 && pts[i].y >= 0 && pts[i].y <= 10) << what;
    }
  }
}

TEST_F(ContourFillTest, GridInsideACircleAndUnsupportedContours) {
  ZcDbCircle circle(ZcGePoint3d(0, 0, 7), ZcGeVector3d::kZAxis, 5);
  ZcArray<ZcGePoint3d> pts;
  ASSERT_TRUE(kxutGridPoints(&circle, 1, 1, 15, 0, pts, 0, 0, 0, nullptr, 0, 100));
  // The grid is turned by 15 degrees and the circle cuts it unevenly, so the count is only held to
  // a window around 78.5.
  EXPECT_GT(pts.length(), 60);  // about pi * 25 nodes
  EXPECT_LT(pts.length(), 100);
  for (int i = 0; i < pts.length(); ++i) EXPECT_LT(std::hypot(pts[i].x, pts[i].y), 5.0 + 1e-9);
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  EXPECT_FALSE(kxutGridPoints(&line, 1, 1, 0, 0, pts, 0, 0, 0, nullptr, 0, 100));
  ZcDbPolyline two;
  two.addVertexAt(0, ZcGePoint2d(0, 0));
  two.addVertexAt(1, ZcGePoint2d(5, 0));
  // Two vertices enclose no area, so the polyline is refused although its type is supported.
  EXPECT_FALSE(kxutGridPoints(&two, 1, 1, 0, 0, pts, 0, 0, 0, nullptr, 0, 100));
}

TEST_F(ContourFillTest, ShadeContourPlacesScaledBlocksInside) {
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(Zcad::eOk, db->getBlockTable(bt, ZcDb::kForWrite));
  auto* def = new ZcDbBlockTableRecord();
  def->setName(L"TREE");
  ZcDbObjectId blockId;
  ASSERT_EQ(Zcad::eOk, bt->add(blockId, def));
  auto* body = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 2, 0));  // 4 wide, 2 high
  def->appendZcDbEntity(body);
  body->close();
  def->close();
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(Zcad::eOk, bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite));
  bt->close();
  // The contour stays open after it is appended, because the placement calls below take the
  // pointer itself; it is closed at the end of the test.
  ZcDbPolyline* contour = Square(0, 0, 20);
  ZcDbObjectId contourId;
  ASSERT_EQ(Zcad::eOk, ms->appendZcDbEntity(contourId, contour));
  ms->close();

  ZcArray<ZcGePoint3d> pts;
  for (auto p : {ZcGePoint3d(5, 5, 0), ZcGePoint3d(10, 10, 0), ZcGePoint3d(19.8, 10, 0)}) pts.append(p);
  ZcArray<ZcDbObjectId> placed;
  kxutShadeContour(contour, L"0", blockId, pts, 2, 1, 0, 0, 1, 0, 0, L"1", placed);
  // At scale 2 the block covers 8 by 4. Around (5, 5) it spans 1..9 by 3..7 and around (10, 10) it
  // spans 6..14 by 8..12, but around (19.8, 10) it would reach x = 23.8, past the side at 20.
  ASSERT_EQ(2, placed.length()) << "the block at the edge would cross the contour";
  ZcDbBlockReference* ref = nullptr;
  ASSERT_EQ(Zcad::eOk, zcdbOpenObject(ref, placed[0], ZcDb::kForRead));
  // The larger size over the smaller: 4 / 2 and 2 / 1, never below 1.
  EXPECT_DOUBLE_EQ(2.0, ref->scaleFactors().sx);
  EXPECT_DOUBLE_EQ(2.0, ref->scaleFactors().sy);
  // The middle of the block is (2, 1) in its own units, or (4, 2) after scaling, so the insertion
  // point is (5, 5) - (4, 2) = (1, 3).
  EXPECT_NEAR(0.0, ref->position().distanceTo(ZcGePoint3d(1, 3, 0)), 1e-9) << "centred on the point";
  EXPECT_EQ(1, ref->colorIndex());
  resbuf* xd = ref->xData(L"KXUT_SHADE");
  ASSERT_NE(nullptr, xd);
  // The chain starts with the application name; the value after it is the handle of the contour,
  // which ties each placed block to its outline.
  ASSERT_NE(nullptr, xd->rbnext);
  wchar_t handle[17];
  contour->handle().getIntoAsciiBuffer(handle, 17);
  EXPECT_EQ(std::wstring(handle), std::wstring(xd->rbnext->resval.rstring));
  zcutRelRb(xd);
  ref->close();

  // A symbol larger than the whole area is not placed at all.
  ZcArray<ZcDbObjectId> none;
  kxutShadeContour(contour, L"0", blockId, pts, 40, 30, 0, 1, 0, 0, 0, L"1", none);
  EXPECT_EQ(0, none.length());
  contour->close();
}

}  // namespace
