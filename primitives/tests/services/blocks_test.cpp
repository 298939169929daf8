// Conversion of the system's entities into anonymous blocks, erasing the
// converted originals, flattening and the drawing preview.
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObBlocks.h>
#include <primitives/KxObServices.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Face.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Ray.h>
#include <dbent/Text.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <rx/ZcRxClass.h>
#include <toolkit/KxUtDatabase.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace blocktest {

// An entity of the system that draws a lifted polyline, a circle and a
// line, and notes the transfer flag and erase-enabled flag it sees.
class Marker : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(Marker);
  // Both statics start at -1, which neither flag check expects, so a test can tell "never called"
  // from "called with 0". They are shared by all markers, and tests put them back to -1 before the
  // call they measure.
  static inline int seenTransfer = -1;
  static inline int seenEraseEnabled = -1;
  // The default base is the same for each marker, so a separately built marker draws the same
  // geometry as a converted one. The tests' expected extents rely on that.
  ZcGePoint3d base{10, 20, 3};
  bool worldDraw(ZcGiWorldDraw* wd) override {
    seenTransfer = KxGiWorldDraw::g_transferInProgress;
    // With the default base the points are (10,20,3), (14,20,3) and (14,23,5). The height changes
    // along the polyline, so flattening has to move its vertices by different amounts.
    const ZcGePoint3d pts[] = {base, base + ZcGeVector3d(4, 0, 0), base + ZcGeVector3d(4, 3, 2)};
    wd->geometry().polyline(3, pts);
    wd->geometry().circle(base, 1.5, ZcGeVector3d::kZAxis);
    return true;
  }
  Zcad::ErrorStatus subErase(bool erasing) override {
    // Read before the base class runs, so the value is the one in force at the moment the erase
    // reaches the entity.
    seenEraseEnabled = kxobIsEraseEnabled();
    return KxDbEntity::subErase(erasing);
  }
};
ZCRX_DXF_DEFINE_MEMBERS(Marker, L"KxDbEntity", 33, 4, 3071, L"BLKTESTMARKER", L"block test marker")

// A curve of the system drawing one arc-free line.
class Stroke : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(Stroke);
  bool worldDraw(ZcGiWorldDraw* wd) override {
    const ZcGePoint3d pts[] = {ZcGePoint3d(-1, -1, 0), ZcGePoint3d(2, 5, 0)};
    wd->geometry().polyline(2, pts);
    return true;
  }
};
ZCRX_DXF_DEFINE_MEMBERS(Stroke, L"KxDbCurve", 33, 4, 3071, L"BLKTESTSTROKE", L"block test stroke")

// An entity of the system that draws the host entities it is given, each as
// one entity (the capture keeps a copy of each).
class Shows : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(Shows);
  // Plain pointers that this class does not own. The test that fills the list must keep the
  // entities alive through the conversion and clear the list afterwards.
  static inline std::vector<ZcDbEntity*> shown;
  bool worldDraw(ZcGiWorldDraw* wd) override {
    // The list order becomes the drawing order, which is what lets a test match each part of the
    // block to its source by index.
    for (ZcDbEntity* e : shown) wd->geometry().draw(e);
    return true;
  }
};
ZCRX_DXF_DEFINE_MEMBERS(Shows, L"KxDbEntity", 33, 4, 3071, L"BLKTESTSHOWS", L"block test shows")

}  // namespace blocktest

namespace {
using blocktest::Marker;
using blocktest::Shows;
using blocktest::Stroke;

std::wstring LayerOf(const ZcDbEntity* e) {
  // The name is a string the caller has to free, so it is copied into the wstring first and
  // released before returning. A null name reads as an empty string.
  wchar_t* name = e->layer();
  std::wstring out = name != nullptr ? name : L"";
  zcutDelString(name);
  return out;
}

class BlocksTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, Marker, Stroke, Shows> {
protected:
  void SetUp() override {
    db = prtest::OpenDrawing()->database();
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(table->getAt(L"*Model_Space", modelSpace), Zcad::eOk);
    // Only the model space id is kept. The table is closed at once so that later code, including
    // the conversion, can open it again.
    table->close();
    ZcDbObjectId layer;
    // The layer has to exist before AddMarker assigns it by name.
    ASSERT_EQ(kxdbAddLayer(L"ROAD", layer, 1, ZcDb::kLnWtByLwDefault), Zcad::eOk);
  }
  void TearDown() override { prtest::CloseDrawings(); }

  ZcDbObjectId AddMarker() {
    auto* m = new Marker();
    // The defaults come first because they would overwrite the layer, colour, linetype scale and
    // lineweight set below. Those values are chosen to stand out, so a test can see whether the
    // block reference took them over from the marker.
    m->setDatabaseDefaults(db);
    m->setLayer(L"ROAD");
    m->setColorIndex(4);
    m->setLinetypeScale(2.5);
    m->setLineWeight(ZcDb::kLnWt050);
    return kxp::testing::AppendToModelSpace(db, m);
  }

  // The entities of a block, in order (the ids).
  static std::vector<ZcDbObjectId> Contents(ZcDbObjectId blockId) {
    std::vector<ZcDbObjectId> ids;
    ZcDbBlockTableRecord* block = nullptr;
    // A block that cannot be opened gives an empty list, so callers check the size of the result
    // rather than an error code.
    if (zcdbOpenObject(block, blockId, ZcDb::kForRead) != Zcad::eOk) return ids;
    ZcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it);
    for (; !it->done(); it->step()) {
      ZcDbObjectId id;
      it->getEntityId(id);
      ids.push_back(id);
    }
    delete it;
    block->close();
    return ids;
  }
  std::vector<ZcDbObjectId> References() const {
    std::vector<ZcDbObjectId> refs;
    for (ZcDbObjectId id : Contents(modelSpace)) {
      ZcDbBlockReference* ref = nullptr;
      // Opening with the typed pointer doubles as the filter: an entity of another class fails to
      // open and is skipped. The ids keep model space order, so the newest reference is the last
      // one.
      if (zcdbOpenObject(ref, id, ZcDb::kForRead) == Zcad::eOk) {
        refs.push_back(id);
        ref->close();
      }
    }
    return refs;
  }
  int AnonymousBlocks() const {
    ZcDbBlockTable* table = nullptr;
    db->getBlockTable(table, ZcDb::kForRead);
    ZcDbBlockTableIterator* it = nullptr;
    table->newIterator(it);
    int n = 0;
    for (; !it->done(); it->step()) {
      ZcDbBlockTableRecord* rec = nullptr;
      if (it->getRecord(rec) == Zcad::eOk) {
        n += rec->isAnonymous() ? 1 : 0;
        rec->close();
      }
    }
    delete it;
    table->close();
    return n;
  }

  ZcDbDatabase* db = nullptr;
  ZcDbObjectId modelSpace;
};

TEST_F(BlocksTest, OwnEntityBecomesAnAnonymousBlockOfItsDrawingWithAReference) {
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  line->setDatabaseDefaults(db);
  const ZcDbObjectId lineId = kxp::testing::AppendToModelSpace(db, line);
  const ZcDbObjectId markerId = AddMarker();
  // The array is both input and output. Three ids go in (a host line, a null id and the marker),
  // and afterwards it holds only those that were converted.
  ZcArray<ZcDbObjectId> ids;
  ids.append(lineId);
  ids.append(ZcDbObjectId::kNull);
  ids.append(markerId);

  // As these tests use them, the last three switches move the parts onto the target layer, flatten
  // the parts into the UCS plane, and raise the transfer flag while drawing.
  ASSERT_EQ(kxobConvertKxEntityToBlock(ids, 0, nullptr, nullptr, nullptr, false, false, false), Zcad::eOk);
  ASSERT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0], markerId);
  EXPECT_EQ(AnonymousBlocks(), 1);

  const auto refs = References();
  ASSERT_EQ(refs.size(), 1u);
  ZcDbBlockReference* ref = nullptr;
  ASSERT_EQ(zcdbOpenObject(ref, refs[0], ZcDb::kForRead), Zcad::eOk);
  // With the reference at the origin and not rotated, block coordinates equal world coordinates.
  // That is why the extents of the block, of the reference and of the separate capture can be
  // compared directly below.
  EXPECT_TRUE(ref->position().isEqualTo(ZcGePoint3d::kOrigin));
  EXPECT_DOUBLE_EQ(ref->rotation(), 0.0);
  EXPECT_EQ(LayerOf(ref), L"ROAD");
  EXPECT_EQ(ref->colorIndex(), 4);
  EXPECT_DOUBLE_EQ(ref->linetypeScale(), 2.5);
  EXPECT_EQ(ref->lineWeight(), ZcDb::kLnWt050);
  const ZcDbObjectId blockId = ref->blockTableRecord();
  ZcDbExtents refExtents;
  ASSERT_EQ(ref->getGeomExtents(refExtents), Zcad::eOk);
  ref->close();

  // The block holds what the entity draws: the same kinds and extents as a
  // separate capture of the entity.
  Marker probe;
  KxGiWorldDraw capture(&probe);
  probe.worldDraw(&capture);
  ZcDbVoidPtrArray expected;
  capture.entityArray(expected);
  std::vector<std::unique_ptr<ZcDbEntity>> owned;
  ZcDbExtents expectedExtents;
  for (void* p : expected) {
    // The test takes over the captured entities and deletes them through the unique_ptr. The
    // block's own parts are different objects, owned by the database, and are only closed.
    owned.emplace_back(static_cast<ZcDbEntity*>(p));
    ZcDbExtents e;
    owned.back()->getGeomExtents(e);
    // The circle spans (8.5,18.5,3) to (11.5,21.5,3) and the polyline (10,20,3) to (14,23,5), so
    // the union is (8.5,18.5,3) to (14,23,5).
    expectedExtents.addExt(e);
  }
  const auto contents = Contents(blockId);
  ASSERT_EQ(contents.size(), owned.size());
  ZcDbExtents blockExtents;
  for (size_t i = 0; i < contents.size(); ++i) {
    ZcDbEntity* part = nullptr;
    ASSERT_EQ(zcdbOpenZcDbEntity(part, contents[i], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(part->isA(), owned[i]->isA()) << i;
    ZcDbExtents e;
    part->getGeomExtents(e);
    blockExtents.addExt(e);
    part->close();
  }
  EXPECT_TRUE(blockExtents.minPoint().isEqualTo(expectedExtents.minPoint()));
  EXPECT_TRUE(blockExtents.maxPoint().isEqualTo(expectedExtents.maxPoint()));
  EXPECT_TRUE(refExtents.minPoint().isEqualTo(expectedExtents.minPoint()));
  EXPECT_TRUE(refExtents.maxPoint().isEqualTo(expectedExtents.maxPoint()));

  // The sources stay where they were.
  EXPECT_EQ(Contents(modelSpace).size(), 3u);
}

TEST_F(BlocksTest, TargetLayerByMode) {
  struct Case {
    int mode;
    const wchar_t* name;
    const wchar_t* prefix;
    const wchar_t* suffix;
    std::wstring want;
  };
  // Mode 0 keeps the source layer and ignores the other arguments, mode 1 takes the given name as
  // it is, and mode 2 puts prefix and suffix around the source layer. A null prefix or suffix
  // counts as empty, so P_ with no suffix gives P_ROAD.
  const std::vector<Case> cases = {
      {0, L"IGNORED", L"P_", L"_S", L"ROAD"},
      {1, L"Plain geometry", L"P_", L"_S", L"Plain geometry"},
      {2, nullptr, L"P_", L"_S", L"P_ROAD_S"},
      {2, nullptr, L"P_", nullptr, L"P_ROAD"},
      {2, nullptr, nullptr, L"_S", L"ROAD_S"},
      {2, nullptr, nullptr, nullptr, L"ROAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const ZcDbObjectId id = AddMarker();
    ZcArray<ZcDbObjectId> ids;
    ids.append(id);
    // All cases run in one drawing and the references pile up, so the check is for one more than
    // before, and the new one is read from the back.
    const size_t before = References().size();
    ASSERT_EQ(kxobConvertKxEntityToBlock(ids, c.mode, c.name, c.prefix, c.suffix, true, false, false), Zcad::eOk);
    const auto refs = References();
    ASSERT_EQ(refs.size(), before + 1);
    ZcDbBlockReference* ref = nullptr;
    ASSERT_EQ(zcdbOpenObject(ref, refs.back(), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(LayerOf(ref), c.want);
    const ZcDbObjectId blockId = ref->blockTableRecord();
    ref->close();
    for (ZcDbObjectId partId : Contents(blockId)) {  // parts moved onto the layer too
      ZcDbEntity* part = nullptr;
      ASSERT_EQ(zcdbOpenZcDbEntity(part, partId, ZcDb::kForRead), Zcad::eOk);
      EXPECT_EQ(LayerOf(part), c.want);
      part->close();
    }
    ZcDbLayerTableRecord* layer = kxdbGetLayerObject(c.want.c_str(), ZcDb::kForRead);
    ASSERT_NE(layer, nullptr);
    // ROAD comes from SetUp. The other layers are not made by the test, so the conversion has to
    // create them, and they get colour index 7.
    if (c.want != L"ROAD") {
      EXPECT_EQ(layer->color().colorIndex(), 7);
    }
    layer->close();
  }
}

TEST_F(BlocksTest, TransferFlagIsRaisedOnlyDuringTheDrawing) {
  for (bool transfer : {true, false}) {
    ZcArray<ZcDbObjectId> ids;
    ids.append(AddMarker());
    // Reset on each pass, otherwise a conversion that never draws could pass on the value left by
    // the previous one.
    Marker::seenTransfer = -1;
    ASSERT_EQ(kxobConvertKxEntityToBlock(ids, 0, nullptr, nullptr, nullptr, false, false, transfer), Zcad::eOk);
    EXPECT_EQ(Marker::seenTransfer, transfer ? 1 : 0);
    EXPECT_EQ(KxGiWorldDraw::g_transferInProgress, 0);
  }
}

TEST_F(BlocksTest, FlattenPutsThePartsIntoTheUcsPlane) {
  // The UCS keeps the world axes and only its origin is lowered, so its plane is z = -2. The
  // marker's circle drops from 3 to -2, and the polyline's top vertex from 5 to -2.
  ASSERT_EQ(db->setUcs(ZcGePoint3d(0, 0, -2), ZcGeVector3d::kXAxis, ZcGeVector3d::kYAxis), Zcad::eOk);
  ZcArray<ZcDbObjectId> ids;
  ids.append(AddMarker());
  auto* stroke = new Stroke();
  stroke->setDatabaseDefaults(db);
  ids.append(kxp::testing::AppendToModelSpace(db, stroke));
  ASSERT_EQ(kxobConvertKxEntityToBlock(ids, 0, nullptr, nullptr, nullptr, false, true, false), Zcad::eOk);
  ASSERT_EQ(ids.length(), 2);  // a curve of the system converts too
  const auto refs = References();
  ASSERT_EQ(refs.size(), 2u);
  int parts = 0, planeChecked = 0;
  for (ZcDbObjectId refId : refs) {
    ZcDbBlockReference* ref = nullptr;
    ASSERT_EQ(zcdbOpenObject(ref, refId, ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectId blockId = ref->blockTableRecord();
    ref->close();
    for (ZcDbObjectId partId : Contents(blockId)) {
      ZcDbEntity* part = nullptr;
      ASSERT_EQ(zcdbOpenZcDbEntity(part, partId, ZcDb::kForRead), Zcad::eOk);
      ZcDbExtents e;
      part->getGeomExtents(e);
      ++parts;
      // The marker's polyline is not planar (a 3D polyline); a lightweight
      // polyline would only get elevation 0, off this plane.
      if (ZcDbCircle::cast(part) != nullptr || ZcDbLine::cast(part) != nullptr) {
        EXPECT_NEAR(e.minPoint().z, -2.0, 1e-9);
        EXPECT_NEAR(e.maxPoint().z, -2.0, 1e-9);
        ++planeChecked;
      }
      if (ZcDb3dPolyline::cast(part) != nullptr) {  // each vertex opened and moved in the database
        EXPECT_NEAR(e.minPoint().z, -2.0, 1e-9);
        EXPECT_NEAR(e.maxPoint().z, -2.0, 1e-9);
        ++planeChecked;
      }
      part->close();
    }
  }
  // Two parts from the marker and one from the stroke. Only the marker's circle and 3D polyline
  // count as plane-checked; the stroke's part matches none of the casts above.
  EXPECT_EQ(parts, 3);
  EXPECT_EQ(planeChecked, 2);
}

// Flattening each kind: the points named by the kind land in the UCS plane
// (here z = 7), the rest stays; entities not parallel to the UCS stay. Each
// kind is drawn by an own entity and converted with flattening on; the
// block's parts come in drawing order.
TEST_F(BlocksTest, FlattenByKind) {
  // The origin's x and y are not zero on purpose: the expected points keep their own x and y, so
  // only the height may follow the UCS.
  ASSERT_EQ(db->setUcs(ZcGePoint3d(5, 5, 7), ZcGeVector3d::kXAxis, ZcGeVector3d::kYAxis), Zcad::eOk);

  ZcDbLine line(ZcGePoint3d(1, 2, 3), ZcGePoint3d(4, 5, -6));
  ZcDbCircle flat(ZcGePoint3d(1, 1, 1), ZcGeVector3d::kZAxis, 2.0);
  ZcDbCircle upright(ZcGePoint3d(1, 1, 1), ZcGeVector3d::kXAxis, 2.0);
  ZcDbText left(ZcGePoint3d(3, 3, 9), L"left", ZcDbObjectId::kNull, 1.0, 0.0);
  ZcDbText centred(ZcGePoint3d(3, 3, 9), L"mid", ZcDbObjectId::kNull, 1.0, 0.0);
  // Centred text is placed by its alignment point, not its position, so flattening has to move
  // that point: (8,3,9) becomes (8,3,7). Left text is checked by its position instead.
  centred.setHorizontalMode(ZcDb::kTextCenter);
  centred.setAlignmentPoint(ZcGePoint3d(8, 3, 9));
  ZcDbRay ray;
  ray.setBasePoint(ZcGePoint3d(0, 0, 50));
  ray.setUnitDir(ZcGeVector3d(1, 0, 0));
  ZcDbFace face(ZcGePoint3d(0, 0, 1), ZcGePoint3d(1, 0, 2), ZcGePoint3d(1, 1, 3), ZcGePoint3d(0, 1, 4));
  ZcDbPolyline pl;
  pl.addVertexAt(0, ZcGePoint2d(0, 0));
  pl.addVertexAt(1, ZcGePoint2d(3, 0));
  // An elevation unlike both 0 and the UCS height of 7, so the check below can tell a reset to 0
  // from a move into the plane.
  pl.setElevation(12.0);
  ZcDb3dPolyline p3;
  // The polyline takes over the vertices, so they are not deleted here.
  p3.appendVertex(new ZcDb3dPolylineVertex(ZcGePoint3d(0, 0, 1)));
  p3.appendVertex(new ZcDb3dPolylineVertex(ZcGePoint3d(2, 0, 5)));
  Shows::shown = {&line, &flat, &upright, &left, &centred, &ray, &face, &pl, &p3};

  auto* shows = new Shows();
  shows->setDatabaseDefaults(db);
  ZcArray<ZcDbObjectId> ids;
  ids.append(kxp::testing::AppendToModelSpace(db, shows));
  ASSERT_EQ(kxobConvertKxEntityToBlock(ids, 0, nullptr, nullptr, nullptr, false, true, false), Zcad::eOk);
  // The list points at locals of this test and would dangle once it returns.
  Shows::shown.clear();
  const auto refs = References();
  ASSERT_EQ(refs.size(), 1u);
  ZcDbBlockReference* ref = nullptr;
  ASSERT_EQ(zcdbOpenObject(ref, refs[0], ZcDb::kForRead), Zcad::eOk);
  const auto parts = Contents(ref->blockTableRecord());
  ref->close();
  ASSERT_EQ(parts.size(), 9u);
  auto open = [](ZcDbObjectId id) {
    ZcDbEntity* e = nullptr;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // lambda that returns one. The deleter closes the part instead of deleting it, since the
    // database owns it, and accepts null for a failed open.
    EXPECT_EQ(zcdbOpenZcDbEntity(e, id, ZcDb::kForRead), Zcad::eOk);
    return std::unique_ptr<ZcDbEntity, void (*)(ZcDbEntity*)>(e, [](ZcDbEntity* x) {
      if (x != nullptr) x->close();
    });
  };

  auto l = open(parts[0]);
  ASSERT_NE(ZcDbLine::cast(l.get()), nullptr);
  EXPECT_TRUE(ZcDbLine::cast(l.get())->startPoint().isEqualTo(ZcGePoint3d(1, 2, 7)));
  EXPECT_TRUE(ZcDbLine::cast(l.get())->endPoint().isEqualTo(ZcGePoint3d(4, 5, 7)));
  auto c1 = open(parts[1]);
  ASSERT_NE(ZcDbCircle::cast(c1.get()), nullptr);
  EXPECT_TRUE(ZcDbCircle::cast(c1.get())->center().isEqualTo(ZcGePoint3d(1, 1, 7)));
  auto c2 = open(parts[2]);
  ASSERT_NE(ZcDbCircle::cast(c2.get()), nullptr);
  EXPECT_TRUE(ZcDbCircle::cast(c2.get())->center().isEqualTo(ZcGePoint3d(1, 1, 1)));  // not parallel: stays
  auto t1 = open(parts[3]);
  ASSERT_NE(ZcDbText::cast(t1.get()), nullptr);
  EXPECT_NEAR(ZcDbText::cast(t1.get())->position().z, 7.0, 1e-12);
  auto t2 = open(parts[4]);
  ASSERT_NE(ZcDbText::cast(t2.get()), nullptr);
  EXPECT_TRUE(ZcDbText::cast(t2.get())->alignmentPoint().isEqualTo(ZcGePoint3d(8, 3, 7)));
  auto r = open(parts[5]);
  ASSERT_NE(ZcDbRay::cast(r.get()), nullptr);
  EXPECT_TRUE(ZcDbRay::cast(r.get())->basePoint().isEqualTo(ZcGePoint3d(0, 0, 7)));
  auto f = open(parts[6]);
  ASSERT_NE(ZcDbFace::cast(f.get()), nullptr);
  for (std::uint16_t i = 0; i < 4; ++i) {
    ZcGePoint3d p;
    ZcDbFace::cast(f.get())->getVertexAt(i, p);
    EXPECT_NEAR(p.z, 7.0, 1e-12) << i;
  }
  auto lw = open(parts[7]);
  ASSERT_NE(ZcDbPolyline::cast(lw.get()), nullptr);
  EXPECT_DOUBLE_EQ(ZcDbPolyline::cast(lw.get())->elevation(), 0.0);
  auto poly3 = open(parts[8]);
  ASSERT_NE(ZcDb3dPolyline::cast(poly3.get()), nullptr);
  ZcGePoint3d start, end;
  ZcDb3dPolyline::cast(poly3.get())->getStartPoint(start);
  ZcDb3dPolyline::cast(poly3.get())->getEndPoint(end);
  EXPECT_TRUE(start.isEqualTo(ZcGePoint3d(0, 0, 7)));
  EXPECT_TRUE(end.isEqualTo(ZcGePoint3d(2, 0, 7)));
}

TEST_F(BlocksTest, ErasingAfterConversion) {
  const ZcDbObjectId a = AddMarker();
  const ZcDbObjectId b = AddMarker();
  {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenZcDbObject(obj, b, ZcDb::kForWrite), Zcad::eOk);
    obj->erase();
    obj->close();
  }
  // Any value other than 0 and 1 serves here: the eraser sees 1 during the erase, and afterwards
  // the flag is 0 rather than the earlier 5.
  kxobSetEraseEnabled(5);
  ZcArray<ZcDbObjectId> ids;
  ids.append(a);
  ids.append(b);  // already erased: counts as done
  ZcArray<ZcDbObjectId> failed;
  failed.append(a);  // emptied first
  // Reset after b was erased by hand, as that erase also went through subErase. A later 1 can then
  // only come from the service.
  Marker::seenEraseEnabled = -1;
  EXPECT_TRUE(kxobEraseEntitiesForConvertToBlock(ids, &failed));
  EXPECT_TRUE(failed.isEmpty());
  EXPECT_EQ(Marker::seenEraseEnabled, 1);
  EXPECT_EQ(kxobIsEraseEnabled(), 0);
  ZcDbObject* obj = nullptr;
  EXPECT_EQ(zcdbOpenZcDbObject(obj, a, ZcDb::kForRead), Zcad::eWasErased);

  // Both markers are erased by now and still count as done, so the null id is the only failure
  // reported.
  ids.append(ZcDbObjectId::kNull);
  EXPECT_FALSE(kxobEraseEntitiesForConvertToBlock(ids, &failed));
  ASSERT_EQ(failed.length(), 1);
  EXPECT_TRUE(failed[0].isNull());
  // The list of failures is optional; without it the result still tells that something failed. An
  // empty input is a success.
  EXPECT_FALSE(kxobEraseEntitiesForConvertToBlock(ids, nullptr));
  EXPECT_TRUE(kxobEraseEntitiesForConvertToBlock(ZcArray<ZcDbObjectId>(), nullptr));
}

TEST_F(BlocksTest, NoWorkingDatabaseAndNoBlockModule) {
  EXPECT_FALSE(kxobMakeDrawingThumbnail(db));
  // With no drawing left, the conversion has to return an error even for an empty id array. The db
  // member must not be used from here on, and TearDown closes the drawings a second time.
  prtest::CloseDrawings();
  ZcArray<ZcDbObjectId> ids;
  EXPECT_NE(kxobConvertKxEntityToBlock(ids, 0, nullptr, nullptr, nullptr, false, false, false), Zcad::eOk);
}

}  // namespace
