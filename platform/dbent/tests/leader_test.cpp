// The leader: vertices and their curve parameters, the arrowhead's shape
// and size from the dimension style, drawing, explode, and filing.
#include <cmath>
#include <memory>

#include <db/Database.h>
#include <db/DimStyleTable.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Leader.h>
#include <dbent/Line.h>
#include <dbent/Solid.h>
#include <gi/RecordingDraw.h>

#include "CurveTestSupport.h"

using kxp::GiCall;
using kxtest::Near;

namespace {

// The two segments are 50 and 30 long, so the whole chain measures 80 and its parameters run from
// 0 to 2. The first segment points along (0.6, 0.8), and the arrowhead numbers further down are
// worked out from that direction.
std::unique_ptr<ZcDbLeader> makeLeader() {
  auto l = std::make_unique<ZcDbLeader>();
  l->appendVertex(ZcGePoint3d(0, 0, 0));
  l->appendVertex(ZcGePoint3d(30, 40, 0));  // 50 long
  l->appendVertex(ZcGePoint3d(60, 40, 0));
  return l;
}

TEST(Leader, VerticesAreItsCurve) {
  std::unique_ptr<ZcDbLeader> l = makeLeader();
  EXPECT_EQ(l->numVertices(), 3);
  // A vertex with a NaN coordinate and an index one past the last are both refused. The end
  // parameter of 2.0 checked next holds only if neither call has added a vertex.
  EXPECT_FALSE(l->appendVertex(ZcGePoint3d(NAN, 0, 0)));
  EXPECT_FALSE(l->setVertexAt(3, ZcGePoint3d()));
  double end = 0, dist = 0, param = 0;
  ASSERT_EQ(l->getEndParam(end), Zcad::eOk);
  EXPECT_EQ(end, 2.0);
  // The whole part of a parameter picks the segment and the fraction runs evenly along it: 1.5 is
  // the full 50 plus half of 30, which makes 65.
  ASSERT_EQ(l->getDistAtParam(1.5, dist), Zcad::eOk);
  EXPECT_NEAR(dist, 65.0, 1e-12);
  // The same mapping backwards: 25 is half of the first 50, hence 0.5.
  ASSERT_EQ(l->getParamAtDist(25.0, param), Zcad::eOk);
  EXPECT_NEAR(param, 0.5, 1e-12);
  ZcGePoint3d p;
  ASSERT_EQ(l->getPointAtParam(0.5, p), Zcad::eOk);
  EXPECT_TRUE(Near(p, ZcGePoint3d(15, 20, 0)));
  // Both queries go past the end instead of being clamped to it: 2.5 against an end parameter of
  // 2, and 81 against a length of 80.
  EXPECT_EQ(l->getPointAtParam(2.5, p), Zcad::eInvalidInput);
  EXPECT_EQ(l->getParamAtDist(81, param), Zcad::eInvalidInput);
  l->removeLastVertex();
  EXPECT_TRUE(Near(l->lastVertex(), ZcGePoint3d(30, 40, 0)));
}

TEST(Leader, ArrowheadTakesItsSizeFromTheStyleAndPointsAtTheFirstVertex) {
  ZcDbDatabase db;
  ZcDbDimStyleTable* table = nullptr;
  ASSERT_EQ(db.getDimStyleTable(table), Zcad::eOk);
  ZcDbObjectId styleId;
  ASSERT_EQ(table->getAt(L"Standard", styleId), Zcad::eOk);
  table->close();
  ZcDbDimStyleTableRecord* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
  style->setDimasz(3.0);
  style->setDimscale(2.0);
  style->close();

  std::unique_ptr<ZcDbLeader> l = makeLeader();
  EXPECT_DOUBLE_EQ(l->dimasz(), 2.5);  // no style
  l->setDimensionStyle(styleId);
  // The style's arrow size is multiplied by its overall scale: 3.0 * 2.0 = 6.0.
  EXPECT_DOUBLE_EQ(l->dimasz(), 6.0);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(l->worldDraw(&rec));
  ASSERT_EQ(rec.count(GiCall::Polygon), 1);
  const auto* head = rec.first(GiCall::Polygon);
  // Point 0 is the tip and points 1 and 2 are the corners of the base, an order the checks below
  // rely on.
  ASSERT_EQ(head->points.size(), 3u);
  EXPECT_EQ(head->traits.fillType, kZcGiFillAlways);
  EXPECT_TRUE(Near(head->points[0], ZcGePoint3d(0, 0, 0)));
  // The base 6 along the first segment, 2 wide across it.
  const ZcGePoint3d base(3.6, 4.8, 0);
  // The middle of the base lies one head length along the first segment: 6 * (0.6, 0.8) = (3.6,
  // 4.8).
  const ZcGePoint3d mid = head->points[1] + (head->points[2] - head->points[1]) * 0.5;
  EXPECT_TRUE(Near(mid, base));
  // The base is a third of the head's length, 6 / 3 = 2, and the next check holds it square to the
  // first segment.
  EXPECT_NEAR(head->points[1].distanceTo(head->points[2]), 2.0, 1e-12);
  EXPECT_NEAR((head->points[1] - head->points[2]).dotProduct(ZcGeVector3d(0.6, 0.8, 0)), 0.0, 1e-12);
  // The chain starts at the head's base.
  const auto* chain = rec.first(GiCall::Polyline);
  ASSERT_NE(chain, nullptr);
  EXPECT_TRUE(Near(chain->points[0], base));
  // Three points again: the base takes the place of the first vertex in the drawn chain and is not
  // added in front of it.
  EXPECT_EQ(chain->points.size(), 3u);

  // Without the head, or with a first segment shorter than two heads: the
  // chain alone from the first vertex.
  l->setDimasz(30);
  // The size of 30 set on the leader overrides the 6 from its style. Two heads would need 60 and
  // the first segment has 50, so no head is drawn. The recorder keeps earlier calls, so without
  // clearing it the polygon from the first drawing would still be counted.
  rec.clear();
  l->worldDraw(&rec);
  EXPECT_EQ(rec.count(GiCall::Polygon), 0);
  EXPECT_TRUE(Near(rec.first(GiCall::Polyline)->points[0], ZcGePoint3d(0, 0, 0)));

  // Explode: the segments and a solid for the head.
  l->setDimasz(6);
  kxtest::Owned pieces;
  ASSERT_EQ(l->explode(pieces.items), Zcad::eOk);
  // At size 6 two heads take 12 of the 50, so the head is back: two line segments first, then the
  // solid as the last piece.
  ASSERT_EQ(pieces.items.length(), 3);
  EXPECT_NE(ZcDbLine::cast(static_cast<ZcDbEntity*>(pieces.items[0])), nullptr);
  EXPECT_NE(ZcDbSolid::cast(static_cast<ZcDbEntity*>(pieces.items[2])), nullptr);
}

TEST(Leader, FilingKeepsVerticesStyleAndFlags) {
  ZcDbDatabase db;
  ZcDbDimStyleTable* table = nullptr;
  ASSERT_EQ(db.getDimStyleTable(table), Zcad::eOk);
  ZcDbObjectId styleId;
  table->getAt(L"Standard", styleId);
  table->close();
  std::unique_ptr<ZcDbLeader> src = makeLeader();
  src->setDatabaseDefaults(&db);
  src->setDimensionStyle(styleId);
  src->disableArrowHead();
  src->setNormal(ZcGeVector3d(0, 0, -1));
  // Compares a leader read back with the source: vertex count, missing arrowhead, style, vertices
  // and the reversed normal. None of the flag, style and normal are left as a fresh leader has
  // them, so a field skipped in filing shows up.
  auto same = [&](const ZcDbLeader& l) {
    if (l.numVertices() != 3 || l.hasArrowHead() || l.dimensionStyle() != styleId) return false;
    for (int i = 0; i < 3; ++i)
      if (!l.vertexAt(i).isEqualTo(src->vertexAt(i))) return false;
    return l.normal().isEqualTo(ZcGeVector3d(0, 0, -1));
  };
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  ZcDbLeader a;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(a.dwgInFields(&in), Zcad::eOk);
  EXPECT_TRUE(same(a));
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&dxf), Zcad::eOk);
  ZcDbLeader b;
  kxp::ResbufDxfFiler din(ZcDb::kFileFiler, &db);
  din.setItems(dxf.items());
  ASSERT_EQ(b.dxfInFields(&din), Zcad::eOk);
  EXPECT_TRUE(same(b));  // the style found again by its name
  // Cut data fails and leaves the leader as it was.
  const auto bytes = out.buffer();
  // Tries every length from 0 up to one byte short of the full record. The same leader is reused
  // for all of them, so a field changed by any failed read would still be there for the one
  // comparison after the loop.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    kxp::MemoryDwgFiler cut(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(a.dwgInFields(&cut), Zcad::eOk);
  }
  EXPECT_TRUE(same(a));
}

}  // namespace
