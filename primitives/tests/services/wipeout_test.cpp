// Wipeouts made from 2D outlines.
#include <primitives/KxObWipeout.h>

#include <db/Database.h>
#include <db/Extents.h>
#include <dbent/MText.h>
#include <dbent/Wipeout.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds wipeouts from 2D outlines with kxobCreateWipeout, reads their vertices back in world
// coordinates and compares them with the closed outline. The input may be open or already closed,
// and outlines without any area must still give an object. The results belong to no database, so
// the tests hold them in a unique_ptr.
ZcArray<ZcGePoint2d> Outline(std::initializer_list<ZcGePoint2d> pts) {
  ZcArray<ZcGePoint2d> out;
  for (const ZcGePoint2d& p : pts) out.append(p);
  return out;
}

// The world outline must be the given points, closed, whatever the pixel
// fitting did.
void ExpectWorldOutline(const ZcDbWipeout& w, const ZcArray<ZcGePoint2d>& closed) {
  ZcGePoint3dArray verts;
  ASSERT_EQ(w.getVertices(verts), Zcad::eOk);
  // The expected outline must already repeat its first point at the end. The lengths are checked
  // first to keep the loop within both arrays.
  ASSERT_EQ(verts.length(), closed.length());
  for (int i = 0; i < closed.length(); ++i) {
    EXPECT_NEAR(verts[i].x, closed[i].x, 1e-9) << i;
    EXPECT_NEAR(verts[i].y, closed[i].y, 1e-9) << i;
    EXPECT_NEAR(verts[i].z, 0.0, 1e-12) << i;
  }
}

TEST(Wipeout, OpenOutlineIsClosedAndFittedToTheImage) {
  const auto open = Outline({{2, 1}, {6, 1}, {6, 3}, {2, 3}});
  std::unique_ptr<ZcDbWipeout> w(kxobCreateWipeout(open));
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->database() == nullptr);
  EXPECT_EQ(w->clipBoundaryType(), ZcDbRasterImage::kPoly);
  // Four corners plus the repeated first one.
  EXPECT_EQ(w->clipBoundary().length(), 5);
  ZcGePoint3d origin;
  ZcGeVector3d u, v;
  w->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo(ZcGePoint3d(2, 1, 0)));
  EXPECT_TRUE(u.isEqualTo(ZcGeVector3d(4, 0, 0)));  // the larger side
  // The outline is 4 wide and 2 high, yet both axes have length 4: the image is a square on the
  // larger side, starting at the lowest corner (2, 1).
  EXPECT_TRUE(v.isEqualTo(ZcGeVector3d(0, 4, 0)));
  auto closed = open;
  closed.append(open[0]);
  ExpectWorldOutline(*w, closed);
}

TEST(Wipeout, ClosedOutlineGetsNoExtraPoint) {
  const auto closed = Outline({{0, 0}, {3, -1}, {5, 4}, {0, 0}});
  std::unique_ptr<ZcDbWipeout> w(kxobCreateWipeout(closed));
  // The last point already equals the first, so the count stays 4.
  EXPECT_EQ(w->clipBoundary().length(), 4);
  ExpectWorldOutline(*w, closed);
}

TEST(Wipeout, DegenerateOutlinesStillGiveAnOwnedWipeout) {
  // No points, a single point and three coinciding points all have zero extent.
  for (const auto& outline : {Outline({}), Outline({{1, 1}}), Outline({{1, 1}, {1, 1}, {1, 1}})}) {
    std::unique_ptr<ZcDbWipeout> w(kxobCreateWipeout(outline));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->database() == nullptr);
  }
}

// A wipeout behind a multiline text, laid on the text's bounding box, covers
// exactly the text's extents.
TEST(Wipeout, BehindATextOnItsBoundingBox) {
  ZcDbDatabase* db = prtest::OpenDrawing()->database();
  ZcDbMText text;
  text.setDatabaseDefaults(db);
  text.setLocation(ZcGePoint3d(10, 20, 0));
  text.setTextHeight(3.0);
  text.setContents(L"PK 12+40\\Pelev. 101.25");
  ZcGePoint3dArray box;
  ASSERT_EQ(text.getBoundingPoints(box), Zcad::eOk);
  // top left, top right, bottom left, bottom right -> counter-clockwise ring
  const auto ring = Outline({{box[2].x, box[2].y}, {box[3].x, box[3].y}, {box[1].x, box[1].y}, {box[0].x, box[0].y}});
  // The ring is passed open, so the expected outline below repeats its first point.
  std::unique_ptr<ZcDbWipeout> w(kxobCreateWipeout(ring));
  auto closed = ring;
  closed.append(ring[0]);
  ExpectWorldOutline(*w, closed);

  ZcDbExtents we, te;
  ASSERT_EQ(w->getGeomExtents(we), Zcad::eOk);
  ASSERT_EQ(text.getGeomExtents(te), Zcad::eOk);
  EXPECT_TRUE(we.minPoint().isEqualTo(te.minPoint())) << we.minPoint().x << " " << te.minPoint().x;
  EXPECT_TRUE(we.maxPoint().isEqualTo(te.maxPoint()));
  prtest::CloseDrawings();
}

}  // namespace
