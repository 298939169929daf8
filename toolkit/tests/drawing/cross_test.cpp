// Crosses as temporary vectors sized by the view, and block scaling with
// attributes.
#include <toolkit/KxUtCross.h>

#include "TkTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/Attribute.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/BlockReference.h>
#include <dbent/Polyline.h>
#include <dbent/Vertex.h>
#include <ed/TemporaryGraphics.h>
#include <ed/Ucs.h>
#include <ed/ViewState.h>
#include <ge/Matrix3d.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Draws crosses through the helpers and reads the resulting temporary vectors back from the
// drawing, so their number, order, colour and ends can be checked. Arm length is a fraction of the
// view height, which is why the drawing tests first set a known view. The last test works on
// database entities instead: it scales a block reference and checks that its attribute follows.
class CrossTest : public tktest::DrawingFixture {
protected:
  // Changes the height alone and keeps the rest of the current view state.
  void SetView(double height) {
    kxp::ViewState v = kxp::GetViewState(db);
    v.height = height;
    ASSERT_TRUE(kxp::SetViewState(db, v));
  }
};

TEST_F(CrossTest, ArmsFollowTheViewHeight) {
  SetView(100);
  // The arm is 100 * 0.01 = 1 long, and the last argument, 0, leaves out the square.
  kxutDrawCross(ZcGePoint3d(5, 5, 0), 1, 0.01, 0);
  auto vs = kxp::TemporaryVectors(db);
  ASSERT_EQ(2u, vs.size());
  EXPECT_NEAR(2.0, vs[0].from.distanceTo(vs[0].to), 1e-12) << "two arms of 1";
  // The first vector starts at the -45 degree end, where an arm of 1 has the offsets sqrt(0.5) and
  // -sqrt(0.5).
  EXPECT_NEAR(0.0, vs[0].from.distanceTo(ZcGePoint3d(5 + std::sqrt(0.5), 5 - std::sqrt(0.5), 0)), 1e-12);
  EXPECT_EQ(1, vs[0].color);

  SetView(200);  // zoomed out by 2: the view is drawn afresh
  // The view change has already dropped the earlier vectors, so the count below covers the new
  // cross only.
  EXPECT_TRUE(kxp::TemporaryVectors(db).empty());
  kxutDrawCross(ZcGePoint3d(5, 5, 0), 1, 0.01, 1);
  vs = kxp::TemporaryVectors(db);
  ASSERT_EQ(6u, vs.size()) << "two diagonals and the square's four sides";
  // The arm is now 200 * 0.01 = 2, so a diagonal measures 4 and a side of the square 2 * sqrt(2).
  EXPECT_NEAR(4.0, vs[0].from.distanceTo(vs[0].to), 1e-12);
  EXPECT_NEAR(2.0 * std::sqrt(2.0), vs[2].from.distanceTo(vs[2].to), 1e-12) << "a side of the square";
  zcedRedraw(nullptr, 0);
  EXPECT_TRUE(kxp::TemporaryVectors(db).empty());

  ZcArray<ZcGePoint3d> ends;
  // The ends are appended to `ends` in order from 225 degrees to -45. The view height is still
  // 200, so each arm is 2 long and its offsets are sqrt(2).
  kxutCalculateCross(ZcGePoint3d(0, 0, 0), ends, 0.01);
  ASSERT_EQ(4, ends.length());
  EXPECT_NEAR(0.0, ends[0].distanceTo(ZcGePoint3d(-std::sqrt(2.0), -std::sqrt(2.0), 0)), 1e-12) << "225 degrees";
  EXPECT_NEAR(0.0, ends[3].distanceTo(ZcGePoint3d(std::sqrt(2.0), -std::sqrt(2.0), 0)), 1e-12) << "-45 degrees";
  EXPECT_TRUE(kxp::TemporaryVectors(db).empty()) << "calculating draws nothing";
}

TEST_F(CrossTest, UcsCrossesTurnWorldCrossesDoNot) {
  SetView(100);
  const double turn = M_PI / 6;
  // The UCS is set before drawing, since the cross takes its orientation at that moment.
  ASSERT_EQ(Zcad::eOk, zcedSetCurrentUCS(ZcGeMatrix3d::rotation(turn, ZcGeVector3d::kZAxis, ZcGePoint3d::kOrigin)));
  kxutDrawCross(ZcGePoint3d(10, 0, 0), 1, 0.01, 0);
  ZcArray<ZcGePoint3d> pts;
  pts.append(ZcGePoint3d(10, 0, 0));
  kxutDrawCrossByPoint3dArray(pts, 2, 0.01);
  auto vs = kxp::TemporaryVectors(db);
  // Two vectors per cross in drawing order: 0 and 1 follow the UCS, 2 and 3 come from the array
  // form.
  ASSERT_EQ(4u, vs.size());
  // Vectors are kept in world coordinates: the centre stays where it was.
  const ZcGePoint3d mid((vs[0].from.x + vs[0].to.x) / 2, (vs[0].from.y + vs[0].to.y) / 2, 0);
  EXPECT_NEAR(0.0, mid.distanceTo(ZcGePoint3d(10, 0, 0)), 1e-12);
  // The first diagonal runs from the -45 degree end to the 135 degree end:
  // along 135 degrees of the UCS, that is 165 degrees in the world.
  auto dir = [](const kxp::TemporaryVector& v) { return (v.to - v.from).normal(); };
  EXPECT_TRUE(dir(vs[0]).isEqualTo(ZcGeVector3d(std::cos(3 * M_PI / 4 + turn), std::sin(3 * M_PI / 4 + turn), 0)));
  EXPECT_TRUE(dir(vs[2]).isEqualTo(ZcGeVector3d(std::cos(3 * M_PI / 4), std::sin(3 * M_PI / 4), 0)))
      << "the world cross keeps the world orientation";
}

TEST_F(CrossTest, PolylineVerticesAndSegments) {
  SetView(100);
  ZcDbPolyline pl;
  pl.addVertexAt(0, ZcGePoint2d(0, 0));
  pl.addVertexAt(1, ZcGePoint2d(10, 0));
  pl.addVertexAt(2, ZcGePoint2d(10, 10));
  pl.setClosed(true);
  pl.setElevation(4);
  kxutDrawCrossByPolyline(&pl, 1, 0.01, 1, 3);
  auto vs = kxp::TemporaryVectors(db);
  // The crosses of all three vertices come first, at 0 to 5, then the segments at 6 to 8. Index 8
  // is therefore the closing segment.
  ASSERT_EQ(6u + 3u, vs.size()) << "two diagonals per vertex and three segments";
  EXPECT_EQ(3, vs[8].color);
  // The polyline's vertices are 2D; z comes from its elevation of 4.
  EXPECT_TRUE(vs[8].from.isEqualTo(ZcGePoint3d(10, 10, 4)));
  EXPECT_TRUE(vs[8].to.isEqualTo(ZcGePoint3d(0, 0, 4))) << "the closing segment";
}

TEST_F(CrossTest, BlockScaleByTextScalesTheAttributes) {
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(Zcad::eOk, db->getBlockTable(bt, ZcDb::kForWrite));
  auto* def = new ZcDbBlockTableRecord();
  def->setName(L"MARK");
  ZcDbObjectId defId;
  ASSERT_EQ(Zcad::eOk, bt->add(defId, def));
  auto* attdef = new ZcDbAttributeDefinition(ZcGePoint3d(1, 0, 0), L"A", L"TAG", L"Tag", ZcDbObjectId::kNull);
  attdef->setHeight(2.5);
  def->appendZcDbEntity(attdef);
  attdef->close();
  def->close();
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(Zcad::eOk, bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite));
  bt->close();
  auto* ref = new ZcDbBlockReference(ZcGePoint3d(10, 10, 0), defId);
  ZcDbObjectId refId;
  ASSERT_EQ(Zcad::eOk, ms->appendZcDbEntity(refId, ref));
  ms->close();
  // The attribute stands 1 unit right of the insertion point, as its definition does in the block.
  auto* att = new ZcDbAttribute(ZcGePoint3d(11, 10, 0), L"A", L"TAG", ZcDbObjectId::kNull);
  att->setHeight(2.5);
  ASSERT_EQ(Zcad::eOk, ref->appendAttribute(att));
  att->close();

  // The reference is still open from its creation, while the attribute was closed so that it can
  // be opened by id. The factor is the wanted height over the present one: 5.0 / 2.5 = 2.
  kxutBlockScaleByText(ref, 5.0);
  EXPECT_DOUBLE_EQ(2.0, ref->scaleFactors().sx);
  std::unique_ptr<ZcDbObjectIterator> it(ref->attributeIterator());
  it->start();
  ZcDbAttribute* a = nullptr;
  ASSERT_EQ(Zcad::eOk, zcdbOpenObject(a, it->objectId(), ZcDb::kForRead));
  EXPECT_DOUBLE_EQ(5.0, a->height());
  // The offset of 1 from the insertion point doubles, so x becomes 10 + 2 = 12.
  EXPECT_NEAR(0.0, a->position().distanceTo(ZcGePoint3d(12, 10, 0)), 1e-12) << "moved with the block";
  a->close();
  ref->close();
}

}  // namespace
