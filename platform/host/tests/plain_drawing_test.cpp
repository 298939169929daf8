// A drawing made plain: an object of a class other programs do not know
// becomes a block reference, on its layer, to an anonymous block of the
// standard entities of its drawing, each with the colour and layer it is
// drawn with; the picture stays the same.
#include <host/PlainDrawing.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/EntityGraphicsCapture.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/ProxyObject.h>
#include <db/SymbolTable.h>
#include <dbent/Arc.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/Table.h>
#include <dbent/Text.h>
#include <gi/Gi.h>
#include <gi/Renderer.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxClass.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

// An object of a system class: a ring on its layer's colour, a filled
// square in colour 2, a half arc in a true colour, a label and a cross line.
class KxPlainTestMarker : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxPlainTestMarker);
  KxPlainTestMarker() = default;
  explicit KxPlainTestMarker(const ZcGePoint3d& c) : mCenter(c) {}

  bool worldDraw(ZcGiWorldDraw* wd) override {
    assertReadEnabled();
    ZcGiSubEntityTraits& t = wd->subEntityTraits();
    wd->geometry().circle(mCenter, 4.0, ZcGeVector3d::kZAxis);
    ZcGePoint3d line[2] = {mCenter + ZcGeVector3d(-6, 0, 0), mCenter + ZcGeVector3d(6, 0, 0)};
    wd->geometry().polyline(2, line);
    t.setColor(2);
    t.setFillType(kZcGiFillAlways);
    ZcGePoint3d sq[4] = {mCenter + ZcGeVector3d(-1, -1, 0), mCenter + ZcGeVector3d(1, -1, 0),
                         mCenter + ZcGeVector3d(1, 1, 0), mCenter + ZcGeVector3d(-1, 1, 0)};
    wd->geometry().polygon(4, sq);
    t.setFillType(kZcGiFillNever);
    t.setTrueColor(ZcCmEntityColor(10, 200, 30));
    // From 90 degrees clockwise over a half turn: the right half.
    wd->geometry().circularArc(mCenter, 8.0, ZcGeVector3d::kZAxis, ZcGeVector3d::kYAxis, -M_PI);
    t.setColor(5);
    wd->geometry().text(mCenter + ZcGeVector3d(0, 5, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kYAxis, 1.5, 1.0, 0.0,
                        L"N1");
    return true;
  }
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writePoint3d(mCenter);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    filer->readPoint3d(&mCenter);
    return filer->filerStatus();
  }

private:
  ZcGePoint3d mCenter;
};

ZCRX_DXF_DEFINE_MEMBERS(KxPlainTestMarker, L"AcDbEntity", 33, 4, 0, L"KXPLAINTESTMARKER", L"kx tests")

// An object of a system class that draws a line in a line type of its own
// (given by id, scale 2), and that erases a host entity with itself, as a
// schedule erases its tables.
class KxPlainTestDashed : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxPlainTestDashed);
  KxPlainTestDashed() = default;
  KxPlainTestDashed(ZcDbObjectId linetype, ZcDbObjectId companion) : mLinetype(linetype), mCompanion(companion) {}

  bool worldDraw(ZcGiWorldDraw* wd) override {
    wd->subEntityTraits().setLineType(mLinetype);
    wd->subEntityTraits().setLineTypeScale(2.0);
    ZcGePoint3d line[2] = {ZcGePoint3d(0, 30, 0), ZcGePoint3d(30, 30, 0)};
    wd->geometry().polyline(2, line);
    return true;
  }

protected:
  Zcad::ErrorStatus subErase(bool erasing) override {
    if (const Zcad::ErrorStatus es = ZcDbEntity::subErase(erasing); es != Zcad::eOk) return es;
    ZcDbEntity* companion = nullptr;
    if (zcdbOpenObject(companion, mCompanion, ZcDb::kForWrite, true) == Zcad::eOk) {
      companion->erase(erasing);
      companion->close();
    }
    return Zcad::eOk;
  }

private:
  ZcDbObjectId mLinetype, mCompanion;
};

ZCRX_DXF_DEFINE_MEMBERS(KxPlainTestDashed, L"AcDbEntity", 33, 4, 0, L"KXPLAINTESTDASHED", L"kx tests")

namespace {

ZcDbObjectId ModelSpaceOf(ZcDbDatabase& db) { return kxp::FindSymbolRecord(db.blockTableId(), L"*Model_Space"); }

std::vector<std::uint32_t> PictureOf(ZcDbDatabase& db) {
  kxp::RenderOptions options;
  options.widthPx = 240;
  options.heightPx = 240;
  options.useWindow = true;
  options.windowMin.set(0, 0);
  options.windowMax.set(40, 40);
  kxp::Renderer r(options);
  EXPECT_EQ(r.addModelSpace(&db), Zcad::eOk);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  EXPECT_EQ(r.raster(px, w, h), Zcad::eOk);
  return px;
}

TEST(PlainDrawingTest, AnObjectBecomesABlockOfItsDrawing) {
  KxPlainTestMarker::rxInit();
  ZcDbDatabase db(true);
  ZcDbObjectId layer;
  {
    ZcDbLayerTable* table = nullptr;
    ASSERT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbLayerTableRecord();
    rec->setName(L"Wells");
    ZcCmColor c;
    c.setColorIndex(1);
    rec->setColor(c);
    ASSERT_EQ(table->add(layer, rec), Zcad::eOk);
    rec->close();
    table->close();
  }
  {
    ZcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(zcdbOpenObject(model, ModelSpaceOf(db), ZcDb::kForWrite), Zcad::eOk);
    auto* marker = new KxPlainTestMarker(ZcGePoint3d(20, 20, 0));
    ASSERT_EQ(model->appendZcDbEntity(marker), Zcad::eOk);
    marker->setLayer(layer);
    marker->close();
    model->appendZcDbEntity(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 0, 0)));
    model->close();
  }
  const std::vector<std::uint32_t> before = PictureOf(db);

  int converted = 0;
  std::wstring error;
  ASSERT_TRUE(kxp::MakePlainDrawing(db, db, converted, error)) << std::string(error.begin(), error.end());
  EXPECT_EQ(converted, 1);

  // Model space: the line as it was, and a block reference on the object's
  // layer, at the lowest corner of its drawing (the arc's reach: 20 - 8).
  ZcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(zcdbOpenObject(model, ModelSpaceOf(db), ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectIdArray ids = model->entityIds(false);
  model->close();
  ASSERT_EQ(ids.length(), 2);
  ZcDbBlockReference* ref = nullptr;
  ASSERT_EQ(zcdbOpenObject(ref, ids[1], ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(ref->layerId(), layer);
  EXPECT_TRUE(ref->position().isEqualTo(ZcGePoint3d(12, 12, 0))) << ref->position().x;
  const ZcDbObjectId blockId = ref->blockTableRecord();
  ref->close();

  ZcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(zcdbOpenObject(block, blockId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(block->isAnonymous());
  EXPECT_TRUE(block->origin().isEqualTo(ZcGePoint3d(12, 12, 0)));
  std::map<std::wstring, int> kinds;
  for (const ZcDbObjectId& id : block->entityIds(false)) {
    ZcDbEntity* e = nullptr;
    ASSERT_EQ(zcdbOpenObject(e, id, ZcDb::kForRead), Zcad::eOk);
    kinds[e->isA()->name()]++;
    EXPECT_EQ(e->layerId(), layer);
    if (const ZcDbCircle* c = ZcDbCircle::cast(e)) {
      EXPECT_TRUE(c->center().isEqualTo(ZcGePoint3d(20, 20, 0)));
      EXPECT_DOUBLE_EQ(c->radius(), 4.0);
      EXPECT_TRUE(e->color().isByLayer());
    } else if (const ZcDbHatch* h = ZcDbHatch::cast(e)) {
      EXPECT_TRUE(h->isSolidFill());
      EXPECT_EQ(e->colorIndex(), 2);
    } else if (const ZcDbArc* a = ZcDbArc::cast(e)) {
      // The right half: from -90 to 90 degrees counter-clockwise.
      EXPECT_NEAR(std::remainder(a->startAngle() + M_PI / 2, 2 * M_PI), 0.0, 1e-9);
      EXPECT_NEAR(std::remainder(a->endAngle() - M_PI / 2, 2 * M_PI), 0.0, 1e-9);
      EXPECT_TRUE(e->color().isByColor());
      EXPECT_EQ(e->color().green(), 200);
    } else if (const ZcDbText* t = ZcDbText::cast(e)) {
      EXPECT_STREQ(t->textStringConst(), L"N1");
      EXPECT_NEAR(t->rotation(), M_PI / 2, 1e-12);
      EXPECT_EQ(e->colorIndex(), 5);
    }
    e->close();
  }
  block->close();
  EXPECT_EQ(kinds[L"AcDbCircle"], 1);
  EXPECT_EQ(kinds[L"AcDbLine"], 1);
  EXPECT_EQ(kinds[L"AcDbHatch"], 1);
  EXPECT_EQ(kinds[L"AcDbArc"], 1);
  EXPECT_EQ(kinds[L"AcDbText"], 1);

  // What shows is what showed.
  const std::vector<std::uint32_t> after = PictureOf(db);
  ASSERT_EQ(after.size(), before.size());
  std::size_t differ = 0, ink = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    differ += after[i] != before[i];
    ink += before[i] != 0xFFFFFF;
  }
  EXPECT_GT(ink, 100u);
  EXPECT_LE(differ, ink / 50) << differ << " of " << ink;
}

// The entities of a block, by class.
std::map<std::wstring, std::vector<ZcDbObjectId>> EntitiesOf(ZcDbObjectId blockId) {
  std::map<std::wstring, std::vector<ZcDbObjectId>> out;
  ZcDbBlockTableRecord* block = nullptr;
  if (zcdbOpenObject(block, blockId, ZcDb::kForRead) != Zcad::eOk) return out;
  for (const ZcDbObjectId& id : block->entityIds(false)) {
    ZcDbEntity* e = nullptr;
    if (zcdbOpenObject(e, id, ZcDb::kForRead) != Zcad::eOk) continue;
    out[e->isA()->name()].push_back(id);
    e->close();
  }
  block->close();
  return out;
}

// The number of block definitions that are not erased.
int BlockCountOf(ZcDbDatabase& db) {
  ZcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return -1;
  const int n = table->recordIds(false).length();
  table->close();
  return n;
}

ZcDbObjectId BlockOfReference(ZcDbObjectId refId) {
  ZcDbBlockReference* ref = nullptr;
  if (zcdbOpenObject(ref, refId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = ref->blockTableRecord();
  ref->close();
  return id;
}

// A proxy of another program whose class allows nothing, erasing included,
// is still written as its drawing: the export does not stop on it. One that
// cannot be opened to be replaced (on a locked layer) is kept as it is,
// without a plain copy beside it. Either way the picture stays the same.
TEST(PlainDrawingTest, AProxyBecomesItsDrawingOrIsKept) {
  KxPlainTestMarker::rxInit();
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "on a locked layer" : "erasing refused by its class");
    ZcDbDatabase db(true);
    std::vector<std::uint8_t> graphics;
    {
      ZcDbBlockTableRecord* model = nullptr;
      ASSERT_EQ(zcdbOpenObject(model, ModelSpaceOf(db), ZcDb::kForWrite), Zcad::eOk);
      auto* marker = new KxPlainTestMarker(ZcGePoint3d(20, 20, 0));
      ZcDbObjectId markerId;
      ASSERT_EQ(model->appendZcDbEntity(markerId, marker), Zcad::eOk);
      ASSERT_NE(kxp::GetEntityGraphicsCapture(), nullptr);
      ASSERT_TRUE(kxp::GetEntityGraphicsCapture()(marker, graphics));
      ASSERT_FALSE(graphics.empty());
      ASSERT_EQ(marker->erase(), Zcad::eOk);
      marker->close();

      auto* proxy = new ZcDbProxyEntity();
      auto record = std::make_shared<kxp::ProxyClassRecord>();
      record->className = L"OtherAppThing";
      record->dxfName = L"OTHERAPPTHING";
      record->parents = {L"AcDbEntity", L"AcDbObject"};
      record->proxyFlags = kxp::kNoOperation;
      proxy->setClassRecord(record);
      proxy->setGraphics(graphics);
      ASSERT_EQ(model->appendZcDbEntity(proxy), Zcad::eOk);
      EXPECT_EQ(proxy->erase(), Zcad::eNotAllowedForThisProxy);  // what stopped the export
      proxy->close();
      model->close();
    }
    if (locked) {
      ZcDbLayerTableRecord* zero = nullptr;
      ASSERT_EQ(zcdbOpenObject(zero, db.layerZero(), ZcDb::kForWrite), Zcad::eOk);
      zero->setIsLocked(true);
      zero->close();
    }
    const std::vector<std::uint32_t> before = PictureOf(db);
    const int blocksBefore = BlockCountOf(db);

    int converted = 0;
    std::wstring error;
    ASSERT_TRUE(kxp::MakePlainDrawing(db, db, converted, error)) << std::string(error.begin(), error.end());
    auto model = EntitiesOf(ModelSpaceOf(db));
    const std::size_t proxies = model[L"AcDbProxyEntity"].size();
    if (locked) {
      EXPECT_EQ(converted, 0);
      EXPECT_EQ(proxies, 1u);
      EXPECT_EQ(model[L"AcDbBlockReference"].size(), 0u);
      EXPECT_EQ(BlockCountOf(db), blocksBefore);  // no plain block left behind
    } else {
      EXPECT_EQ(converted, 1);
      EXPECT_EQ(proxies, 0u);
      ASSERT_EQ(model[L"AcDbBlockReference"].size(), 1u);
      auto block = EntitiesOf(BlockOfReference(model[L"AcDbBlockReference"][0]));
      EXPECT_EQ(block[L"AcDbCircle"].size(), 1u);
      EXPECT_EQ(block[L"AcDbText"].size(), 1u);
    }

    const std::vector<std::uint32_t> after = PictureOf(db);
    ASSERT_EQ(after.size(), before.size());
    std::size_t differ = 0, ink = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
      differ += after[i] != before[i];
      ink += before[i] != 0xFFFFFF;
    }
    EXPECT_GT(ink, 100u);
    EXPECT_LE(differ, ink / 50) << differ << " of " << ink;
  }
}

// The plain entities keep the line type and scale their object draws with;
// a host entity that the object erases with itself stays in the drawing.
TEST(PlainDrawingTest, LinetypesCarryOverAndCompanionEntitiesStay) {
  KxPlainTestDashed::rxInit();
  ZcDbDatabase db(true);
  ZcDbObjectId dashed;
  {
    ZcDbLinetypeTable* table = nullptr;
    ASSERT_EQ(db.getLinetypeTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbLinetypeTableRecord();
    rec->setName(L"DASHDOTX");
    rec->setNumDashes(2);
    rec->setDashLengthAt(0, 1.0);
    rec->setDashLengthAt(1, -0.5);
    rec->setPatternLength(1.5);
    ASSERT_EQ(table->add(dashed, rec), Zcad::eOk);
    rec->close();
    table->close();
  }
  ZcDbObjectId companionId, objectId;
  {
    ZcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(zcdbOpenObject(model, ModelSpaceOf(db), ZcDb::kForWrite), Zcad::eOk);
    ZcDbEntity* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 0, 0));
    ASSERT_EQ(model->appendZcDbEntity(companionId, line), Zcad::eOk);
    line->close();
    ZcDbEntity* object = new KxPlainTestDashed(dashed, companionId);
    ASSERT_EQ(model->appendZcDbEntity(objectId, object), Zcad::eOk);
    object->close();
    model->close();
  }

  int converted = 0;
  std::wstring error;
  ASSERT_TRUE(kxp::MakePlainDrawing(db, db, converted, error)) << std::string(error.begin(), error.end());
  EXPECT_EQ(converted, 1);
  EXPECT_TRUE(objectId.isErased());
  EXPECT_FALSE(companionId.isErased());

  auto model = EntitiesOf(ModelSpaceOf(db));
  EXPECT_EQ(model[L"AcDbLine"], std::vector<ZcDbObjectId>{companionId});
  ASSERT_EQ(model[L"AcDbBlockReference"].size(), 1u);
  auto block = EntitiesOf(BlockOfReference(model[L"AcDbBlockReference"][0]));
  ASSERT_EQ(block[L"AcDbLine"].size(), 1u);
  ZcDbEntity* line = nullptr;
  ASSERT_EQ(zcdbOpenObject(line, block[L"AcDbLine"][0], ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(line->linetypeId(), dashed);
  EXPECT_DOUBLE_EQ(line->linetypeScale(), 2.0);
  line->close();
}

// A schedule table that its object erases with itself, and whose block was
// rebuilt since it was made, comes back with its block holding each piece
// once: the pieces of the table as it is (its explode), not those the
// rebuild replaced.
TEST(PlainDrawingTest, ATableErasedWithItsObjectComesBackWithItsPiecesOnce) {
  KxPlainTestDashed::rxInit();
  ZcDbDatabase db(true);
  ZcDbObjectId tableId, objectId;
  {
    ZcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(zcdbOpenObject(model, ModelSpaceOf(db), ZcDb::kForWrite), Zcad::eOk);
    auto* table = new ZcDbTable();
    table->setSize(3, 2);
    table->setTextString(0, 0, L"Ведомость");
    table->setTextString(1, 0, L"1");
    table->setTextString(1, 1, L"12.5");
    ASSERT_EQ(model->appendZcDbEntity(tableId, table), Zcad::eOk);
    table->close();
    ZcDbEntity* object = new KxPlainTestDashed(ZcDbObjectId(), tableId);
    ASSERT_EQ(model->appendZcDbEntity(objectId, object), Zcad::eOk);
    object->close();
    model->close();
  }
  ZcDbTable* table = nullptr;
  ASSERT_EQ(zcdbOpenObject(table, tableId, ZcDb::kForWrite), Zcad::eOk);
  table->setTextString(2, 1, L"7.25");
  table->close();

  int converted = 0;
  std::wstring error;
  ASSERT_TRUE(kxp::MakePlainDrawing(db, db, converted, error)) << std::string(error.begin(), error.end());
  EXPECT_EQ(converted, 1);
  EXPECT_TRUE(objectId.isErased());
  ASSERT_FALSE(tableId.isErased());
  ASSERT_EQ(zcdbOpenObject(table, tableId, ZcDb::kForRead), Zcad::eOk);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(table->explode(pieces), Zcad::eOk);
  const ZcDbObjectId blockId = table->blockTableRecord();
  table->close();
  std::map<std::wstring, std::size_t> expected;
  for (int i = 0; i < pieces.length(); ++i) {
    std::unique_ptr<ZcDbEntity> piece(static_cast<ZcDbEntity*>(pieces[i]));
    ++expected[piece->isA()->name()];
  }
  ASSERT_GT(expected[L"AcDbText"], 0u);
  std::map<std::wstring, std::size_t> held;
  for (const auto& [name, ids] : EntitiesOf(blockId)) held[name] = ids.size();
  EXPECT_EQ(held, expected);
}

}  // namespace
