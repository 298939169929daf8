// The surfaces module's boundary of a surface, as the corridors module's
// drawings hold it: made from the surface's outline, filed and refused.
#include "RoadwayTestSupport.h"

#include <dbent/Polyline.h>
#include <db/testing/RecordTesting.h>
#include <rx/DynamicLinker.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>

#include <memory>

namespace {

using SurfaceBoundary = crkit::Drawing;
using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// The boundary is made through the module's exported functions, found in model space by its class,
// then checked first as a polyline and after that as a filed record. The record checks reuse the
// bytes of this one entity, so they depend on the geometry part having succeeded.
TEST_F(SurfaceBoundary, OutlineOfASurfaceFiledAsABoundary) {
  using Create = int (*)(const wchar_t*, const double*, int);
  using Boundary = int (*)(const wchar_t*, ZcDbDatabase*);
  const wchar_t* module = L"KxTerrainModel20.zrx";
  // Looked up by name at run time, so the compiler can't check these casts: the signatures above
  // must match the module's exports by hand.
  auto create = reinterpret_cast<Create>(zcrxDynamicLinker->getSymbolAddress(module, "kxtmSurfaceCreate"));
  auto boundary = reinterpret_cast<Boundary>(zcrxDynamicLinker->getSymbolAddress(module, "kxtmBoundaryCreate"));
  ASSERT_TRUE(create && boundary);
  // A 40 x 30 rectangle of points, every 10 m, and one inside.
  std::vector<double> xyz;
  // Four rows of five points make 20; z follows x, from 5 to 9. With the inner point, 63 doubles
  // are passed as 21 points.
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 4; ++i) xyz.insert(xyz.end(), {i * 10.0, j * 10.0, 5.0 + i});
  xyz.insert(xyz.end(), {12.5, 17.5, 9.0});
  ASSERT_GT(create(L"Граница", xyz.data(), static_cast<int>(xyz.size() / 3)), 0);
  EXPECT_EQ(boundary(L"Нет такой", db), 0);
  ASSERT_EQ(boundary(L"Граница", db), 1);

  ZcRxClass* cls = ZcRxClass::cast(zcrxClassDictionary->at(L"KxDbBoundary"));
  ASSERT_NE(cls, nullptr);
  EXPECT_STREQ(cls->dxfName(), L"KXDBBOUNDARY");
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead), Zcad::eOk);
  table->close();
  ZcDbBlockTableRecordIterator* it = nullptr;
  ASSERT_EQ(space->newIterator(it), Zcad::eOk);
  ZcDbObjectId id;
  // The class is compared through the id, without opening each entity; with several matches the
  // last one would stay.
  for (; !it->done(); it->step()) {
    ZcDbObjectId at;
    it->getEntityId(at);
    if (at.objectClass() == cls) id = at;
  }
  delete it;
  space->close();
  ASSERT_FALSE(id.isNull());
  Opened<ZcDbPolyline> line(id);
  EXPECT_TRUE(line->isClosed());
  // Of the 20 grid points 3 x 2 lie inside, which leaves 14: points along a straight side stay
  // vertices, not just the four corners.
  EXPECT_EQ(line->numVerts(), 14u);  // the points of the rectangle's sides
  double area = 0;
  ASSERT_EQ(line->getArea(area), Zcad::eOk);
  EXPECT_NEAR(area, 40.0 * 30.0, 1e-9);

  // The record: a round trip, a later version refused with 301, damage.
  const auto good = filedBytes(*line.object, ZcDb::kCopyFiler, db);
  // The qualified call files the polyline's part alone, so its length is the offset where the
  // derived class's own data begins, with the version byte.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, db);
  ASSERT_EQ(line->ZcDbPolyline::dwgOutFields(&head), Zcad::eOk);
  const std::size_t at = head.buffer().size();
  ASSERT_EQ(good[at], 1);
  std::unique_ptr<ZcDbObject> back(ZcDbObject::cast(cls->create()));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(readBytesInto(*back, good, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(filedBytes(*back, ZcDb::kCopyFiler, db), good);
  auto later = good;
  later[at] = 2;
  std::unique_ptr<ZcDbObject> refused(ZcDbObject::cast(cls->create()));
  // The state before the read, so that a refused record can be shown to leave the object as it
  // was.
  const auto clean = filedBytes(*refused, ZcDb::kCopyFiler, db);
  EXPECT_EQ(static_cast<int>(readBytesInto(*refused, later, ZcDb::kCopyFiler, db)), 301);
  EXPECT_EQ(filedBytes(*refused, ZcDb::kCopyFiler, db), clean);
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 2000, 495933u, [&](const std::vector<std::uint8_t>& bytes) {
    // A new object for each damaged record, so one read can't influence the next.
    std::unique_ptr<ZcDbObject> target(ZcDbObject::cast(cls->create()));
    const auto before = filedBytes(*target, ZcDb::kCopyFiler, db);
    const Zcad::ErrorStatus es = readBytesInto(*target, bytes, ZcDb::kCopyFiler, db);
    if (es != Zcad::eOk) {
      EXPECT_EQ(filedBytes(*target, ZcDb::kCopyFiler, db), before);
    }
    return es;
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 2000);
}

}  // namespace
