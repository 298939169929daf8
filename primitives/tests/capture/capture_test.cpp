// The capturing world draw: each drawing call becomes the right host entity,
// moved by the model transform, given the traits and cut by clip boundaries.
#include <primitives/KxDbEntity.h>
#include <primitives/KxGiSubEntityTraits.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxGiWorldGeometry.h>

#include <db/Database.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <db/TextStyleTable.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Face.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/PolyFaceMesh.h>
#include <dbent/PolygonMesh.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Ray.h>
#include <dbent/Text.h>
#include <ge/Matrix3d.h>
#include <gi/Context.h>
#include <gi/TextStyle.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {


// Runs drawing calls against a KxGiWorldDraw and checks the entities that come out. A test draws
// through geo(), sometimes under pushed transforms, clip boundaries or changed traits, and
// collects the result with take(), which also empties the capture so that the next count starts at
// zero. The captured entities belong to whoever collects them: take() notes them for deletion in
// TearDown, while tests that make their own world draw delete theirs. Transforms, boundaries and
// traits stay in force between calls, so a test pops or resets them before its next case.
class CaptureTest : public ::testing::Test {
protected:
  // The drawing has to be open first, because a world draw reads its settings from the working
  // database when it is made.
  void SetUp() override {
    db = prtest::OpenDrawing()->database();
    draw = std::make_unique<KxGiWorldDraw>();
  }
  // The entities go first, then the world draw, then the drawings, the reverse of the set-up.
  // Deleting an entity here is allowed because captured entities are in no database.
  void TearDown() override {
    for (ZcDbEntity* e : taken) delete e;
    draw.reset();
    prtest::CloseDrawings();
  }
  // The cast is unchecked. It holds because this world draw is a KxGiWorldDraw, whose geometry is
  // a KxGiWorldGeometry.
  KxGiWorldGeometry& geo() { return static_cast<KxGiWorldGeometry&>(draw->geometry()); }
  // Takes what the draw captured so far (and owns it for deletion).
  std::vector<ZcDbEntity*> take() {
    ZcDbVoidPtrArray out;
    // entityArray copies the pointers and leaves the list as it was, so the loop after it empties
    // the list. Removing an entry does not delete the entity, which is why the pointers in out can
    // still be used.
    draw->entityArray(out);
    while (draw->entityCount() > 0) draw->removeEntityAt(0);
    std::vector<ZcDbEntity*> ents;
    for (void* p : out) {
      ents.push_back(static_cast<ZcDbEntity*>(p));
      taken.push_back(static_cast<ZcDbEntity*>(p));
    }
    return ents;
  }
  ZcDbDatabase* db = nullptr;
  std::unique_ptr<KxGiWorldDraw> draw;
  // Grows over the whole test, so entities from an earlier take() stay valid after ents is
  // assigned again.
  std::vector<ZcDbEntity*> taken;
};

// Builds a boundary in the XY plane from two opposite corners: two points stand for a whole
// rectangle, whereas a single point is refused by pushClipBoundary.
ZcGiClipBoundary Rectangle(double x0, double y0, double x1, double y1) {
  ZcGiClipBoundary clip;
  clip.m_vNormal = ZcGeVector3d::kZAxis;
  clip.m_ptPoint = ZcGePoint3d::kOrigin;
  clip.m_aptPoints.append(ZcGePoint2d(x1, y1));  // corners in any order
  clip.m_aptPoints.append(ZcGePoint2d(x0, y0));
  return clip;
}

TEST_F(CaptureTest, PolylinesBecomePlanarOr3dPolylines) {
  const ZcGePoint3d one[] = {ZcGePoint3d(1, 1, 0)};
  // The call returns true although one point makes no entity, so the result does not tell whether
  // something was captured.
  EXPECT_TRUE(geo().polyline(1, one));
  EXPECT_EQ(draw->entityCount(), 0);

  const ZcGePoint3d flat[] = {ZcGePoint3d(0, 0, 4), ZcGePoint3d(3, 4, 4)};
  geo().polyline(2, flat);
  auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* pl = ZcDbPolyline::cast(ents[0]);
  ASSERT_NE(pl, nullptr);
  EXPECT_EQ(pl->numVerts(), 2u);
  EXPECT_FALSE(pl->isClosed());
  EXPECT_DOUBLE_EQ(pl->elevation(), 4.0);
  double length = 0;
  pl->getDistAtParam(1.0, length);
  // Parameter 1 is the second vertex, so the length is that of the 3-4-5 triangle: sqrt(9 + 16) =
  // 5.
  EXPECT_NEAR(length, 5.0, 1e-12);
  EXPECT_TRUE(pl->objectId().isNull());  // in no database

  // Three distinct points share a plane, yet their heights 0, 1 and 2 differ, so the result is a
  // 3D polyline. The planar kind above came from points of one height, which became its elevation.
  const ZcGePoint3d ring[] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 1), ZcGePoint3d(1, 1, 2), ZcGePoint3d(0, 0, 0)};
  geo().polyline(4, ring);
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* p3 = ZcDb3dPolyline::cast(ents[0]);
  ASSERT_NE(p3, nullptr);
  EXPECT_TRUE(p3->isClosed());
  // The repeated last point sets the closed flag and is still kept as a vertex, hence 4 and not 3.
  EXPECT_EQ(p3->numVertices(), 4);
}

TEST_F(CaptureTest, ModelTransformsStackAndMoveEveryEntity) {
  EXPECT_FALSE(geo().popModelTransform());
  // A zero translation is refused and leaves nothing on the stack: at the end of the test two pops
  // succeed, for the two accepted pushes, and the third fails.
  EXPECT_FALSE(geo().pushModelTransform(ZcGeVector3d(0, 0, 0)));
  ASSERT_TRUE(geo().pushModelTransform(ZcGeVector3d(10, 0, 0)));
  // The transform pushed last is applied to the points first, so the order of the two pushes
  // matters. The other way round, (1, 0) would move to (11, 0) and then turn to (0, 11).
  ASSERT_TRUE(geo().pushModelTransform(ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis)));
  // Model (1, 0) -> rotated (0, 1) -> moved (10, 1).
  const ZcGePoint3d seg[] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)};
  geo().polyline(2, seg);
  geo().circle(ZcGePoint3d(2, 0, 0), 0.5, ZcGeVector3d::kZAxis);
  auto ents = take();
  ASSERT_EQ(ents.size(), 2u);
  ZcGePoint3d end;
  ZcDbPolyline::cast(ents[0])->getEndPoint(end);
  EXPECT_NEAR(end.x, 10.0, 1e-9);
  EXPECT_NEAR(end.y, 1.0, 1e-9);
  const ZcGePoint3d c = ZcDbCircle::cast(ents[1])->center();
  EXPECT_NEAR(c.x, 10.0, 1e-9);
  // The centre (2, 0) turns to (0, 2) and then moves to (10, 2).
  EXPECT_NEAR(c.y, 2.0, 1e-9);

  ZcGeMatrix3d toWorld, toModel;
  geo().getModelToWorldTransform(toWorld);
  geo().getWorldToModelTransform(toModel);
  // The two matrices must be inverses of each other while both transforms are still on the stack.
  EXPECT_TRUE((toWorld * toModel).isEqualTo(ZcGeMatrix3d::kIdentity));
  EXPECT_TRUE(geo().popModelTransform());
  EXPECT_TRUE(geo().popModelTransform());
  geo().getModelToWorldTransform(toWorld);
  EXPECT_TRUE(toWorld.isEqualTo(ZcGeMatrix3d::kIdentity));
  EXPECT_FALSE(geo().popModelTransform());
}

TEST_F(CaptureTest, PolygonsAreOutlinesOrSolidHatches) {
  const ZcGePoint3d square[] = {ZcGePoint3d(0, 0, 5), ZcGePoint3d(2, 0, 5), ZcGePoint3d(2, 2, 5),
                                ZcGePoint3d(0, 2, 5)};
  geo().polygon(4, square);
  auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* outline = ZcDbPolyline::cast(ents[0]);
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(outline->isClosed());
  EXPECT_EQ(outline->numVerts(), 4u);
  EXPECT_DOUBLE_EQ(outline->elevation(), 5.0);

  // The fill type holds for each later call until it is changed, so it is set back to
  // kZcGiFillNever before the outline is tested again.
  draw->subEntityTraits().setFillType(kZcGiFillAlways);
  geo().polygon(4, square);
  ents = take();
  ASSERT_EQ(ents.size(), 1u);  // the hatch alone, no outline
  auto* hatch = ZcDbHatch::cast(ents[0]);
  ASSERT_NE(hatch, nullptr);
  EXPECT_TRUE(hatch->isSolidFill());
  EXPECT_FALSE(hatch->associative());
  double area = 0;
  ASSERT_EQ(hatch->getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, 4.0, 1e-9);

  // Clipped by [1, 3] x [-1, 1]: the common part, flat at elevation 0.
  draw->subEntityTraits().setFillType(kZcGiFillNever);
  ZcGiClipBoundary clip = Rectangle(1, -1, 3, 1);
  ASSERT_TRUE(geo().pushClipBoundary(&clip));
  geo().polygon(4, square);
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* cut = ZcDbPolyline::cast(ents[0]);
  ASSERT_NE(cut, nullptr);
  EXPECT_DOUBLE_EQ(cut->elevation(), 0.0);
  ASSERT_EQ(cut->getArea(area), Zcad::eOk);
  // The square covers 0 to 2 on both axes, so the common part is x from 1 to 2 and y from 0 to 1,
  // an area of 1. The height 5 of the square is lost in the cut.
  EXPECT_NEAR(area, 1.0, 1e-6);
}

TEST_F(CaptureTest, ClipBoundariesCutOpenPolylines) {
  ZcGiClipBoundary single;
  single.m_vNormal = ZcGeVector3d::kZAxis;
  single.m_aptPoints.append(ZcGePoint2d(0, 0));
  EXPECT_FALSE(geo().pushClipBoundary(&single));
  ZcGiClipBoundary flatNormal = Rectangle(0, 0, 1, 1);
  // A boundary with a zero normal defines no plane and is refused, even with two good corners.
  flatNormal.m_vNormal = ZcGeVector3d(0, 0, 0);
  EXPECT_FALSE(geo().pushClipBoundary(&flatNormal));

  ZcGiClipBoundary clip = Rectangle(0, 0, 10, 10);
  ASSERT_TRUE(geo().pushClipBoundary(&clip));
  // A zig-zag leaving and re-entering the box gives two pieces.
  const ZcGePoint3d zig[] = {ZcGePoint3d(-5, 5, 0), ZcGePoint3d(5, 5, 0), ZcGePoint3d(5, 15, 0),
                             ZcGePoint3d(8, 15, 0), ZcGePoint3d(8, 5, 0), ZcGePoint3d(12, 5, 0)};
  geo().polyline(6, zig);
  auto ents = take();
  // The first piece runs (0, 5), (5, 5), (5, 10) with length 10, the second (8, 10), (8, 5), (10,
  // 5) with length 7. The stretch at y = 15 between them is gone.
  ASSERT_EQ(ents.size(), 2u);
  double total = 0;
  for (ZcDbEntity* e : ents) {
    auto* pl = ZcDbPolyline::cast(e);
    ASSERT_NE(pl, nullptr);
    double end = 0, len = 0;
    pl->getEndParam(end);
    // The distance at the end parameter is the whole length, whatever the number of segments in
    // the piece.
    pl->getDistAtParam(end, len);
    total += len;
    ZcDbExtents box;
    ASSERT_EQ(pl->getGeomExtents(box), Zcad::eOk);
    EXPECT_GE(box.minPoint().x, -1e-9);
    EXPECT_LE(box.maxPoint().x, 10 + 1e-9);
    EXPECT_LE(box.maxPoint().y, 10 + 1e-9);
  }
  // Inside: 5 + 5 (up to y=10) then 5 (down from y=10) + 2 = 17.
  EXPECT_NEAR(total, 17.0, 1e-6);

  // Wholly outside: nothing; wholly inside: kept whole.
  const ZcGePoint3d out[] = {ZcGePoint3d(20, 20, 0), ZcGePoint3d(30, 20, 0)};
  geo().polyline(2, out);
  EXPECT_EQ(draw->entityCount(), 0);
  geo().popClipBoundary();
  geo().popClipBoundary();  // an empty stack stays empty
  // The same line that gave nothing under the boundary is captured now, which shows that only the
  // boundary had held it back.
  geo().polyline(2, out);
  EXPECT_EQ(take().size(), 1u);
}

TEST_F(CaptureTest, CirclesAndArcs) {
  geo().circle(ZcGePoint3d(1, 2, 0), 3.0, ZcGeVector3d(1, 0, 1));
  auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* circle = ZcDbCircle::cast(ents[0]);
  ASSERT_NE(circle, nullptr);
  // The given normal (1, 0, 1) is tilted, but the circle comes out flat with its radius unchanged;
  // it is not projected to an ellipse.
  EXPECT_TRUE(circle->normal().isEqualTo(ZcGeVector3d::kZAxis));
  EXPECT_DOUBLE_EQ(circle->radius(), 3.0);

  draw->subEntityTraits().setFillType(kZcGiFillAlways);
  geo().circle(ZcGePoint3d(0, 0, 0), 2.0, ZcGeVector3d::kZAxis);
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  double area = 0;
  ASSERT_EQ(ZcDbHatch::cast(ents[0])->getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, std::numbers::pi * 4.0, 1e-6);
  // Without this reset the arc below would be drawn with the fill still on, and the test expects a
  // plain ZcDbArc.
  draw->subEntityTraits().setFillType(kZcGiFillNever);

  // Clockwise through (0,1): start (-1,0), end (1,0). The arc comes out
  // counter-clockwise from the end point to the start point.
  geo().circularArc(ZcGePoint3d(-1, 0, 0), ZcGePoint3d(0, 1, 0), ZcGePoint3d(1, 0, 0));
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* arc = ZcDbArc::cast(ents[0]);
  ASSERT_NE(arc, nullptr);
  ZcGePoint3d s, e, mid;
  arc->getStartPoint(s);
  arc->getEndPoint(e);
  double endParam = 0;
  arc->getEndParam(endParam);
  // The start angle 0 and the end parameter pi give the middle at pi / 2, the point (0, 1). A
  // positive y shows that the arc kept the upper half, since both halves share the same end
  // points.
  arc->getPointAtParam(0.5 * (arc->startAngle() + endParam), mid);
  EXPECT_NEAR(s.x, 1.0, 1e-9);
  EXPECT_NEAR(e.x, -1.0, 1e-9);
  EXPECT_GT(mid.y, 0.0);

  // A sector of a quarter circle, filled: area pi/4.
  draw->subEntityTraits().setFillType(kZcGiFillAlways);
  geo().circularArc(ZcGePoint3d(0, 0, 0), 1.0, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, std::numbers::pi / 2, kZcGiArcSector);
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  ASSERT_EQ(ZcDbHatch::cast(ents[0])->getArea(area), Zcad::eOk);
  // The area of a sector is r * r * angle / 2, here 1 * (pi / 2) / 2 = pi / 4.
  EXPECT_NEAR(area, std::numbers::pi / 4, 1e-6);
  // The same arc with the type value 7 gives no entity, although the fill is still on.
  geo().circularArc(ZcGePoint3d(0, 0, 0), 1.0, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, std::numbers::pi / 2,
                    static_cast<ZcGiArcType>(7));
  EXPECT_EQ(draw->entityCount(), 0);
}

// A circle is kept or dropped as a whole, not cut into arcs. The one at x = 9 reaches x = 11 and
// is dropped, while the one at x = 30 is kept although it lies wholly outside the rectangle.
TEST_F(CaptureTest, CircleCrossingAContourIsDroppedWhole) {
  ZcGiClipBoundary clip = Rectangle(0, 0, 10, 10);
  geo().pushClipBoundary(&clip);
  geo().circle(ZcGePoint3d(5, 5, 0), 2.0, ZcGeVector3d::kZAxis);   // inside
  geo().circle(ZcGePoint3d(9, 5, 0), 2.0, ZcGeVector3d::kZAxis);   // crosses x = 10
  geo().circle(ZcGePoint3d(30, 5, 0), 2.0, ZcGeVector3d::kZAxis);  // centre outside: passes
  auto ents = take();
  ASSERT_EQ(ents.size(), 2u);
  EXPECT_NEAR(ZcDbCircle::cast(ents[0])->center().x, 5.0, 1e-12);
  EXPECT_NEAR(ZcDbCircle::cast(ents[1])->center().x, 30.0, 1e-12);
}

TEST_F(CaptureTest, TextsWholeOrInVisibleRuns) {
  geo().text(ZcGePoint3d(1, 1, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(0, 1, 0), 2.0, 1.0, 0.0, L"ABCDEF");
  auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* text = ZcDbText::cast(ents[0]);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->textStringConst(), L"ABCDEF");
  // The rotation comes from the direction vector: (0, 1, 0) is a quarter turn from the X axis.
  EXPECT_NEAR(text->rotation(), std::numbers::pi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(text->height(), 2.0);

  // Measure the characters with the same style, then clip the middle out.
  ZcGiTextStyle style(db);
  style.setTextSize(1.0);
  ZcGePoint2d lo, hi;
  style.extentsBox(L"A", true, -1, true, lo, hi);
  const double w = hi.x - lo.x;
  // A zero width would make the boxes and the rectangle built from them meaningless, so the test
  // stops here.
  ASSERT_GT(w, 0.0);
  // Boxes of "AAAAAA" along x from 0: only the first two lie inside.
  ZcGiClipBoundary left = Rectangle(-0.5, -2, 2 * w + 1e-9, 3);
  geo().pushClipBoundary(&left);
  geo().text(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, L"AAAAAA", -1, false, style);
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  EXPECT_STREQ(ZcDbText::cast(ents[0])->textStringConst(), L"AA");
  geo().popClipBoundary();
}

TEST_F(CaptureTest, TextStylesAreFoundByFontOrMadeUnderCountedNames) {
  ZcGiTextStyle plain(db);
  plain.setFileName(L"fonts/simplex.shx");
  plain.setTextSize(1.5);
  // The copy differs from the first style in the backward flag alone, so a separate text style for
  // it cannot come from the font.
  ZcGiTextStyle backwards = plain;
  backwards.setBackward(true);
  const ZcGePoint3d at(0, 0, 0);
  geo().text(at, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, L"a", -1, false, plain);
  geo().text(at, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, L"b", -1, false, plain);
  geo().text(at, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, L"c", -1, false, backwards);
  auto ents = take();
  ASSERT_EQ(ents.size(), 3u);
  const ZcDbObjectId first = ZcDbText::cast(ents[0])->textStyle();
  EXPECT_EQ(ZcDbText::cast(ents[1])->textStyle(), first);  // reused
  const ZcDbObjectId third = ZcDbText::cast(ents[2])->textStyle();
  EXPECT_NE(third, first);
  EXPECT_DOUBLE_EQ(ZcDbText::cast(ents[0])->height(), 1.5);

  ZcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(db->getTextStyleTable(table, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(table->lookUp(L"SIMPLEX"), first);
  // The style name is the font's file name without folder and extension. The same font with
  // another flag cannot reuse that style, and as the name is taken it gets a counter.
  EXPECT_EQ(table->lookUp(L"SIMPLEX(1)"), third);
  // A table opened for reading has to be closed again, or it stays open and blocks a later opening
  // for writing.
  table->close();
}

TEST_F(CaptureTest, MeshesAndShells) {
  std::vector<ZcGePoint3d> grid;
  for (int r = 0; r < 256; ++r)
    for (int c = 0; c < 2; ++c) grid.push_back(ZcGePoint3d(c, r, 0));
  geo().mesh(256, 2, grid.data());
  // A grid of 256 rows is captured as separate entities, one for each cell: (256 - 1) * (2 - 1) =
  // 255. The 2 x 2 grid below becomes a single polygon mesh.
  EXPECT_EQ(take().size(), 255u);
  geo().mesh(2, 2, grid.data());
  auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  EXPECT_NE(ZcDbPolygonMesh::cast(ents[0]), nullptr);
  // One row is still a mesh of the simple kind with its vertices.
  geo().mesh(1, 3, grid.data());
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  ASSERT_NE(ZcDbPolygonMesh::cast(ents[0]), nullptr);
  EXPECT_EQ(ZcDbPolygonMesh::cast(ents[0])->mSize(), 1);
  EXPECT_EQ(ZcDbPolygonMesh::cast(ents[0])->nSize(), 3);

  const ZcGePoint3d verts[] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(1, 1, 0), ZcGePoint3d(0, 1, 0)};
  // A triangle, a hole (negative count) that is skipped, a quad, and a face
  // whose count runs past the list.
  const Adesk::Int32 faces[] = {3, 0, 1, 2, -3, 0, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
  // The 16 numbers split into 4 for the triangle, 4 for the hole and 5 for the quad. The last 3
  // announce four vertices but hold only two, so that face is left out and 2 faces remain.
  geo().shell(4, verts, 16, faces);
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* mesh = ZcDbPolyFaceMesh::cast(ents[0]);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->numVertices(), 4);
  EXPECT_EQ(mesh->numFaces(), 2);
}

// A face naming a vertex beyond the list is handed to the host mesh, which
// refuses it: the captured mesh holds the other faces and reads back from its
// filed bytes with every face it holds.
TEST_F(CaptureTest, ShellFaceNamingAMissingVertexIsLeftOut) {
  const ZcGePoint3d verts[] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(1, 1, 0)};
  // The second face names vertex 7, but the list holds vertices 0 to 2.
  const Adesk::Int32 faces[] = {3, 0, 1, 2, 3, 0, 1, 7};
  geo().shell(3, verts, 8, faces);
  const auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* mesh = ZcDbPolyFaceMesh::cast(ents[0]);
  ASSERT_NE(mesh, nullptr);
  kxp::MemoryDwgFiler out;
  ASSERT_EQ(mesh->dwgOutFields(&out), Zcad::eOk);
  kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, nullptr);
  ZcDbPolyFaceMesh back;
  ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  EXPECT_EQ(back.numVertices(), 3);
  EXPECT_EQ(mesh->numFaces(), 1);
  // The mesh's own count is compared with the count read back, so a refused face that was still
  // counted, or a face lost in filing, would show here.
  EXPECT_EQ(back.numFaces(), mesh->numFaces());
}

// A null point list with a count is not read (it would crash the host):
// nothing is made. A shell of no vertices never reads its list and gives an
// empty polyface mesh.
TEST_F(CaptureTest, NullPointListsMakeNothing) {
  const Adesk::Int32 faces[] = {3, 0, 1, 2};
  // For the same null list polyline returns true while the other three return false, so callers
  // cannot treat the results alike.
  EXPECT_TRUE(geo().polyline(3, nullptr));
  EXPECT_FALSE(geo().polygon(3, nullptr));
  EXPECT_FALSE(geo().mesh(2, 2, nullptr));
  EXPECT_FALSE(geo().shell(3, nullptr, 4, faces));
  EXPECT_TRUE(take().empty());
  geo().shell(0, nullptr, 0, nullptr);
  const auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* mesh = ZcDbPolyFaceMesh::cast(ents[0]);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->numVertices(), 0);
  // A null seed entity leaves the traits as they were.
  const double scale = draw->subEntityTraits().lineTypeScale();
  draw->setInitialProps(nullptr);
  EXPECT_DOUBLE_EQ(draw->subEntityTraits().lineTypeScale(), scale);
}

TEST_F(CaptureTest, RaysAndConstructionLines) {
  // Two equal points give no direction. The call still returns true, and the single entity counted
  // below comes from the second ray.
  EXPECT_TRUE(geo().ray(ZcGePoint3d(1, 1, 0), ZcGePoint3d(1, 1, 0)));
  geo().ray(ZcGePoint3d(2, 0, 0), ZcGePoint3d(0, 0, 0));
  auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  auto* ray = ZcDbRay::cast(ents[0]);
  ASSERT_NE(ray, nullptr);
  // The direction is the first point minus the second: (2, 0, 0) - (0, 0, 0) points along +X.
  EXPECT_TRUE(ray->unitDir().isEqualTo(ZcGeVector3d::kXAxis));

  ZcGiClipBoundary clip = Rectangle(0, -1, 10, 1);
  geo().pushClipBoundary(&clip);
  geo().xline(ZcGePoint3d(5, 0, 0), ZcGePoint3d(4, 0, 0));
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  // Between the sides x = 0 and x = 10 the endless line becomes an ordinary polyline of length 10.
  auto* piece = ZcDbPolyline::cast(ents[0]);
  ASSERT_NE(piece, nullptr);
  double end = 0, len = 0;
  piece->getEndParam(end);
  piece->getDistAtParam(end, len);
  EXPECT_NEAR(len, 10.0, 1e-6);
}

TEST_F(CaptureTest, NestedEntitiesAreClonedMovedAndHatchesClipped) {
  ZcDbHatch square;
  square.setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  ZcGePoint2dArray ring;
  // The first corner is repeated at the end so that the loop closes on itself.
  for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(4, 0), ZcGePoint2d(4, 4), ZcGePoint2d(0, 4),
                               ZcGePoint2d(0, 0)})
    ring.append(p);
  ASSERT_EQ(square.appendLoop(ZcDbHatch::kPolyline, ring, ZcGeDoubleArray()), Zcad::eOk);
  square.evaluateHatch();

  ZcGiClipBoundary clip = Rectangle(2, -1, 6, 5);
  geo().pushClipBoundary(&clip);
  EXPECT_TRUE(geo().draw(&square));
  auto ents = take();
  ASSERT_EQ(ents.size(), 1u);
  // The capture must hold a clone: TearDown deletes what take() returned, and square is a local
  // object that must not be deleted.
  ASSERT_NE(ents[0], &square);
  double area = 0;
  ASSERT_EQ(ZcDbHatch::cast(ents[0])->getArea(area), Zcad::eOk);
  // The hatch covers x from 0 to 4 and the boundary x from 2 to 6, so a strip 2 wide and 4 high
  // remains: 8.
  EXPECT_NEAR(area, 8.0, 1e-6);
  ZcGiClipBoundary far = Rectangle(20, 20, 30, 30);
  geo().pushClipBoundary(&far);
  EXPECT_TRUE(geo().draw(&square));  // nothing left of it: no entity
  EXPECT_EQ(draw->entityCount(), 0);
  geo().popClipBoundary();
  geo().popClipBoundary();

  // A lightweight polyline is cloned whole and moved, never clipped.
  ZcDbPolyline pl;
  pl.addVertexAt(0, ZcGePoint2d(0, 0));
  pl.addVertexAt(1, ZcGePoint2d(1, 0));
  geo().pushModelTransform(ZcGeVector3d(0, 0, 2));
  geo().pline(pl);
  ents = take();
  ASSERT_EQ(ents.size(), 1u);
  EXPECT_DOUBLE_EQ(ZcDbPolyline::cast(ents[0])->elevation(), 2.0);
  // The transform is applied to the clone; the caller's polyline keeps its height.
  EXPECT_DOUBLE_EQ(pl.elevation(), 0.0);
}

TEST_F(CaptureTest, ListOperations) {
  // The list stores bare pointers and does not look behind them in these calls, so the addresses
  // of two integers can stand in for entities.
  int a = 0, b = 0;
  draw->appendEntity(nullptr);
  ZcDbVoidPtrArray some;
  some.append(&a);
  some.append(nullptr);
  some.append(&b);
  draw->appendEntities(some);
  // appendEntity keeps its null, while appendEntities skips the null inside the array. The list is
  // therefore null, a, b, which the order after removeEntityAt(0) confirms.
  ASSERT_EQ(draw->entityCount(), 3);
  // Indexes below zero or at the count are ignored, so the list keeps its three entries.
  draw->removeEntityAt(-1);
  draw->removeEntityAt(3);
  EXPECT_EQ(draw->entityCount(), 3);
  draw->removeEntityAt(0);
  ZcDbVoidPtrArray out;
  out.append(&b);
  draw->entityArray(out);
  ASSERT_EQ(out.length(), 3);
  EXPECT_EQ(out[0], &b);  // what the array held stays in front
  EXPECT_EQ(out[1], &a);
  EXPECT_EQ(out[2], &b);
  while (draw->entityCount() > 0) draw->removeEntityAt(0);

  EXPECT_DOUBLE_EQ(draw->deviation(kZcGiMaxDevForCurve, ZcGePoint3d::kOrigin), 0.5);
  EXPECT_DOUBLE_EQ(draw->deviation(kZcGiMaxDevForFacet, ZcGePoint3d(5, 5, 5)), 0.5);
  EXPECT_FALSE(draw->isDragging());
  EXPECT_EQ(draw->regenType(), kZcGiStandardDisplay);
  EXPECT_EQ(draw->context()->database(), db);
  // The class has to be registered and the hierarchy rebuilt before desc() and the derivation
  // checks can be used.
  KxGiWorldDraw::rxInit();
  zcrxBuildClassHierarchy();
  EXPECT_TRUE(draw->isA()->isDerivedFrom(KxGiWorldDraw::desc()));
  EXPECT_TRUE(draw->isKindOf(ZcGiWorldDraw::desc()));
}

// With no working database there is nothing to read the settings from: the
// capture keeps the host's defaults (4 isolines, scale 1) and still captures.
TEST(CaptureWithoutDrawing, KeepsTheHostDefaults) {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ASSERT_NE(services, nullptr);
  // The services are shared by the whole process, so the working database is remembered here and
  // put back at the end.
  ZcDbDatabase* working = services->workingDatabase();
  services->setWorkingDatabase(nullptr);
  {
    // Made only after the working database was cleared, because the settings are read in the
    // constructor. The inner block ends its life before the database is put back.
    KxGiWorldDraw wd;
    EXPECT_EQ(wd.numberOfIsolines(), 4u);
    EXPECT_DOUBLE_EQ(wd.subEntityTraits().lineTypeScale(), 1.0);
    EXPECT_EQ(wd.context()->database(), nullptr);
    const ZcGePoint3d seg[] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)};
    wd.geometry().polyline(2, seg);
    ZcDbVoidPtrArray out;
    wd.entityArray(out);
    ASSERT_EQ(out.length(), 1);
    // The world draw still lists this entity when it is destroyed and does not delete it, so the
    // deletion is left to the test.
    delete static_cast<ZcDbEntity*>(out[0]);
  }
  services->setWorkingDatabase(working);
}

TEST_F(CaptureTest, TraitsComeFromTheDrawingOrTheSeedEntity) {
  db->setLtscale(3.0);
  ASSERT_EQ(db->setIsolines(9), Zcad::eOk);
  // The fixture's own world draw was made in SetUp, before these settings were changed, so a new
  // one is needed to see them.
  KxGiWorldDraw fresh;
  EXPECT_DOUBLE_EQ(fresh.subEntityTraits().lineTypeScale(), 3.0);
  // The isolines are read once, when the world draw is made.
  EXPECT_EQ(fresh.numberOfIsolines(), 9u);
  ASSERT_EQ(db->setIsolines(4), Zcad::eOk);
  EXPECT_EQ(fresh.numberOfIsolines(), 9u);
  const ZcGePoint3d seg[] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)};
  fresh.geometry().polyline(2, seg);
  ZcDbVoidPtrArray out;
  fresh.entityArray(out);
  ASSERT_EQ(out.length(), 1);
  std::unique_ptr<ZcDbEntity> captured(static_cast<ZcDbEntity*>(out[0]));
  EXPECT_DOUBLE_EQ(captured->linetypeScale(), 3.0);

  ZcDbLine seed(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  seed.setColorIndex(3);
  seed.setLinetypeScale(0.25);
  seed.setLineWeight(ZcDb::kLnWt050);
  KxGiWorldDraw seeded(&seed);
  seeded.geometry().circle(ZcGePoint3d(0, 0, 0), 1.0, ZcGeVector3d::kZAxis);
  // entityArray adds to what the array holds, so without this out[0] would still be the polyline
  // that captured already owns.
  out.removeAll();
  seeded.entityArray(out);
  ASSERT_EQ(out.length(), 1);
  std::unique_ptr<ZcDbEntity> circle(static_cast<ZcDbEntity*>(out[0]));
  EXPECT_EQ(circle->colorIndex(), 3);
  // The seed's scale 0.25 wins over the drawing's 3.0, which was set above and is still in force.
  EXPECT_DOUBLE_EQ(circle->linetypeScale(), 0.25);
  EXPECT_EQ(circle->lineWeight(), ZcDb::kLnWt050);
}

}  // namespace

namespace captest {
// An entity of the system that draws two primitives and models itself
// through a capture, as the entities of the object modules do.
class Sketch : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(Sketch);
  bool worldDraw(ZcGiWorldDraw* wd) override {
    const ZcGePoint3d pts[] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0), ZcGePoint3d(4, 3, 0)};
    wd->geometry().polyline(3, pts);
    wd->geometry().circle(ZcGePoint3d(4, 3, 0), 1.0, ZcGeVector3d::kZAxis);
    return true;
  }
  // Goes through model2d, so exploding and modelling give the same entities; a capture without
  // entities is reported as eNotApplicable.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override {
    return model2d(entitySet) ? Zcad::eOk : Zcad::eNotApplicable;
  }
  // Seeds a temporary world draw with this entity's properties, draws into it and hands the
  // pointers to the caller, who then owns them. The casts are needed because worldDraw is not
  // const; it changes nothing in the entity here.
  bool model2d(ZcDbVoidPtrArray& entities) const override {
    KxGiWorldDraw wd(const_cast<Sketch*>(this));
    const_cast<Sketch*>(this)->worldDraw(&wd);
    wd.entityArray(entities);
    // Counts only what this call captured, so entities already in the caller's array do not affect
    // the result.
    return wd.entityCount() > 0;
  }
};
ZCRX_DXF_DEFINE_MEMBERS(Sketch, L"KxDbEntity", 33, 4, 3071, L"SKETCH", L"sketch")
}  // namespace captest

namespace {
using captest::Sketch;

TEST_F(CaptureTest, ExplodeGivesPlainHostEntitiesOwnedByTheCaller) {
  // The base class is registered first, since Sketch names KxDbEntity as its parent; the hierarchy
  // is built when both are known.
  KxDbEntity::rxInit();
  Sketch::rxInit();
  zcrxBuildClassHierarchy();
  Sketch sketch;
  sketch.setColorIndex(5);
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(sketch.explode(parts), Zcad::eOk);
  ASSERT_EQ(parts.length(), 2);
  std::unique_ptr<ZcDbEntity> first(static_cast<ZcDbEntity*>(parts[0]));
  std::unique_ptr<ZcDbEntity> second(static_cast<ZcDbEntity*>(parts[1]));
  auto* pl = ZcDbPolyline::cast(first.get());
  ASSERT_NE(pl, nullptr);
  double end = 0, len = 0;
  pl->getEndParam(end);
  pl->getDistAtParam(end, len);
  // The two segments run from (0, 0) to (4, 0) and on to (4, 3): 4 + 3 = 7.
  EXPECT_NEAR(len, 7.0, 1e-12);
  EXPECT_NE(ZcDbCircle::cast(second.get()), nullptr);
  for (ZcDbEntity* e : {first.get(), second.get()}) {
    EXPECT_EQ(KxDbEntity::cast(e), nullptr);  // host entities, not the system's
    EXPECT_TRUE(e->objectId().isNull());
    EXPECT_EQ(e->colorIndex(), 5);
  }
}

}  // namespace
