// Component display styles, hatch styles and the object display style:
// resolution of logical values against the drawn entity, filing, copying,
// and the arrow and cross helpers.
#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStNoValue.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/BlockReference.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <db/testing/SymbolRecords.h>
#include <ed/SysVars.h>
#include <ge/BoundBlock2d.h>
#include <gi/Geometry.h>
#include <primitives/KxObBlocks.h>
#include <primitives/KxGiSubEntityTraits.h>
#include <primitives/KxGiWorldDraw.h>
#include <rx/ZcRxClass.h>

#include "AppearanceTestSupport.h"

#include <cmath>

namespace displaytest {

// A display style with one component of each list, as derived styles make them.
class Styled : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(Styled);
  // Every component gets `this` as owner, which the tests read back through ownerDbObject(). The
  // lists start as one 2d style, one 3d style and one 2d hatch style, with the 3d hatch list
  // empty. Tests that read partial records compare against these counts, so another component here
  // changes their expected numbers.
  Styled() {
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Ось"), this, 1, 0));
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(L"Ось 3D"), this, 0, 1));
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(L"Заливка"), this));
  }
  // Styled adds no fields, so the base assignment does all the work: it replaces the lists with
  // copies owned by the target, which AssignedStylesOwnIndependentCopies checks.
  Styled& operator=(const Styled& other) {
    KxDbObjectStyle::operator=(other);
    return *this;
  }
};
ZCRX_DXF_DEFINE_MEMBERS(Styled, L"KxDbObjectStyle", 33, 4, 0, L"TESTOBJECTSTYLE", L"test object style")

// A styled entity that draws one stroke through a by-block component.
class Painted : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(Painted);
  bool worldDraw(ZcGiWorldDraw* wd) override {
    // The component is rebuilt on each draw with by-block colour and weight, and its line type is
    // by-block from the constructor. What reaches the traits then depends on
    // KxGiWorldDraw::g_transferInProgress alone, so one entity can show both outcomes of a block
    // conversion.
    KxRsDisplayStyle component(CString(L"c"), nullptr, 1, 0);
    ZcCmColor byBlock;
    byBlock.setColorMethod(ZcCmEntityColor::kByBlock);
    component.setColor(byBlock);
    component.setLineWeight(ZcDb::kLnWtByBlock);
    if (!component.visibleForDraw(this)) return true;
    // Traits apply to the geometry drawn after them, so they have to be set before the polyline
    // call.
    component.setSubEntityTraits(wd->subEntityTraits(), this);
    const ZcGePoint3d points[2] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 0, 0)};
    wd->geometry().polyline(2, points);
    return true;
  }
};
ZCRX_DXF_DEFINE_MEMBERS(Painted, L"KxDbStyleEntity", 33, 4, 0, L"TESTPAINTED", L"test painted entity")

class DisplayTest : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    // Both classes must be registered before zcrxBuildClassHierarchy() links them into the class
    // tree, and that must be done before a drawing holds objects of them.
    Styled::rxInit();
    Painted::rxInit();
    zcrxBuildClassHierarchy();
    db = sttest::OpenDrawing()->database();
    // The line type comes first because the ROAD layer refers to it by id. ROAD has weight 50 and
    // ICE 13, both different from the 35 of the test line, so a resolved weight tells which source
    // it came from.
    dashed = kxp::testing::AddLinetype(db, L"DASHED");
    road = AddLayer(L"ROAD", dashed, ZcDb::kLnWt050, false);
    frozen = AddLayer(L"ICE", ZcDbObjectId::kNull, ZcDb::kLnWt013, true);
  }
  void TearDown() override {
    // The flag is a static shared by all tests. A test that stops while it is 1 would otherwise
    // make the next one see stored values where it expects resolved ones.
    KxGiWorldDraw::g_transferInProgress = 0;
    // Drawings close before the classes go: a Painted object may still sit in model space and
    // needs its class descriptor until it is destroyed.
    sttest::CloseDrawings();
    for (ZcRxClass* cls : {Styled::desc(), Painted::desc()})
      if (cls != nullptr) deleteZcRxClass(cls);
    sttest::ModuleFixture::TearDown();
  }

  ZcDbObjectId AddLayer(const wchar_t* name, const ZcDbObjectId& linetype, ZcDb::LineWeight weight, bool freeze) {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* record = new ZcDbLayerTableRecord();
    record->setName(name);
    // A null line type id leaves the record with the line type it was constructed with, which is
    // how ICE is made.
    if (!linetype.isNull()) record->setLinetypeObjectId(linetype);
    record->setLineWeight(weight);
    record->setIsFrozen(freeze);
    ZcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Zcad::eOk);
    // After add() the table owns the record, so it is closed and not deleted. Left open for write,
    // it would block the later opens that read the layer's state.
    record->close();
    table->close();
    return id;
  }

  // A red line on `layer` with its own line type, scale and weight.
  std::unique_ptr<ZcDbLine> Entity(const ZcDbObjectId& layer) {
    // The line belongs to no drawing. Its own weight is 35 while the ROAD layer has 50, so
    // by-block and by-layer weights can be told apart. Its line type is DASHED, the same as
    // ROAD's, so a line type check shows that a value was resolved but not from which of the two.
    auto line = std::make_unique<ZcDbLine>(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
    line->setLayer(layer);
    line->setColorIndex(1);
    line->setLinetype(dashed);
    line->setLinetypeScale(3.0);
    line->setLineWeight(ZcDb::kLnWt035);
    return line;
  }

  // The same line in the drawing's model space, open for read while the
  // handle lives: the by-block and by-layer line types are its drawing's.
  struct CloseObject {
    // An object in a drawing is owned by its database, so the handle closes it where a plain
    // unique_ptr would delete it.
    void operator()(ZcDbObject* object) const { object->close(); }
  };
  std::unique_ptr<ZcDbLine, CloseObject> InDrawing(const ZcDbObjectId& layer) {
    // release() hands the line over to the drawing. The returned handle must end before TearDown
    // closes the drawings, which holds for locals of a test body.
    const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, Entity(layer).release());
    ZcDbLine* line = nullptr;
    EXPECT_EQ(zcdbOpenObject(line, id, ZcDb::kForRead), Zcad::eOk);
    return std::unique_ptr<ZcDbLine, CloseObject>(line);
  }

  ZcDbDatabase* db = nullptr;
  ZcDbObjectId dashed, road, frozen;
};

TEST_F(DisplayTest, DefaultsOfTheFullConstructor) {
  KxRsDisplayStyle style(CString(L"Ось"), nullptr, 1, 0);
  EXPECT_EQ(style.layerId(), db->layerZero());
  EXPECT_EQ(style.linetypeId(), db->byBlockLinetype());
  EXPECT_TRUE(style.color().isByLayer());
  // KxSt::kNoValue marks a scale that was not set; when the style is applied, the entity's own
  // scale takes its place.
  EXPECT_EQ(style.linetypeScale(), KxSt::kNoValue);
  EXPECT_EQ(style.lineWeight(), -1);
  EXPECT_EQ(style.linetypeString(), CString(L"ПоБлоку"));
  EXPECT_EQ(style.layerString(), CString(L"0"));
  EXPECT_EQ(style.visibleString(), CString(L"1"));
  // The constructor that takes just an owner gives the by-block text in angle brackets, unlike the
  // full constructor above. The filing tests use this form as the blank target for reading.
  EXPECT_EQ(KxRsDisplayStyle(nullptr).linetypeString(), CString(L"<ПоБлоку>"));
}

TEST_F(DisplayTest, LayerZeroFollowsTheEntitysLayer) {
  KxRsDisplayStyle style(CString(L"c"), nullptr, 1, 0);
  // Layer "0" on an entity on a frozen layer: not drawn; no entity: drawn.
  EXPECT_FALSE(style.visibleForDraw(Entity(frozen).get()));
  EXPECT_TRUE(style.visibleForDraw(nullptr));
  EXPECT_TRUE(style.visibleForDraw(Entity(road).get()));
  // The component's own layer decides once it has one.
  style.setLayerId(road);
  // ROAD is not frozen, so the component is drawn although its entity lies on the frozen layer:
  // once the style has a layer other than "0", the entity's layer no longer counts.
  EXPECT_TRUE(style.visibleForDraw(Entity(frozen).get()));
  style.setLayerId(frozen);
  EXPECT_FALSE(style.visibleForDraw(Entity(road).get()));
  style.setVisible(0);
  EXPECT_FALSE(style.visibleForDraw(nullptr));

  // Traits and entity properties land on the entity's layer for layer "0".
  KxRsDisplayStyle zero(CString(L"z"), nullptr, 1, 0);
  auto entity = Entity(road);
  KxGiWorldDraw capture;
  zero.setSubEntityTraits(capture.subEntityTraits(), entity.get());
  EXPECT_EQ(capture.subEntityTraits().layerId(), road);
  ZcDbLine target(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  zero.setEntityProperties(&target, entity.get());
  EXPECT_EQ(target.layerId(), road);
  style.setVisible(1);
  // The style is on ICE here, and the target gets that layer although it is frozen and the entity
  // is on ROAD. Freezing affects visibleForDraw(), not the layer that is handed on.
  style.setEntityProperties(&target, entity.get());
  EXPECT_EQ(target.layerId(), frozen);
}

TEST_F(DisplayTest, ByBlockAndByLayerValuesResolveAgainstTheEntity) {
  // The entity has to be in a drawing here, since the by-block and by-layer line type ids are
  // recognised by comparing them with those of the entity's own drawing.
  auto entity = InDrawing(road);
  KxRsDisplayStyle style(CString(L"c"), nullptr, 1, 0);
  ZcCmColor byBlock;
  byBlock.setColorMethod(ZcCmEntityColor::kByBlock);
  style.setColor(byBlock);
  style.setLinetypeId(db->byLayerLinetype());
  style.setLineWeight(ZcDb::kLnWtByBlock);

  KxGiWorldDraw capture;
  ZcGiSubEntityTraits& traits = capture.subEntityTraits();
  style.setSubEntityTraits(traits, entity.get());
  EXPECT_EQ(traits.trueColor().colorIndex(), 1);  // the entity's red
  EXPECT_EQ(traits.lineTypeId(), dashed);          // by layer: the road layer's
  EXPECT_EQ(traits.lineWeight(), ZcDb::kLnWt035);  // by block: the entity's
  EXPECT_EQ(traits.lineTypeScale(), 3.0);          // unset: the entity's
  // Outside a resolving call the stored values answer.
  EXPECT_TRUE(style.color().isByBlock());
  // Resolving did not write back into the style: the traits received 35, yet the getter still
  // gives -2, the by-block value.
  EXPECT_EQ(style.lineWeight(), -2);

  // Line weights: by layer resolves through the real layer; a value stays.
  struct Case {
    int stored;
    ZcDbObjectId layer;  // style layer; null follows the entity
    ZcDbObjectId entityLayer;
    int expected;
  } cases[] = {
      {-2, db->layerZero(), road, ZcDb::kLnWt035},
      {-1, db->layerZero(), road, ZcDb::kLnWt050},
      {-1, frozen, road, ZcDb::kLnWt013},
      {-1, db->layerZero(), ZcDbObjectId::kNull, -1},
      {25, db->layerZero(), road, 25},
  };
  // Traced by row: -2 takes the entity's 35; -1 on layer "0" goes through the entity's ROAD to 50;
  // -1 on ICE uses the style's own layer and gives 13; -1 with an entity that was given no layer
  // finds nothing to resolve and stays -1; 25 is a real weight and passes through.
  for (const Case& c : cases) {
    KxRsDisplayStyle weight(CString(L"w"), nullptr, 1, 0);
    weight.setLineWeight(static_cast<ZcDb::LineWeight>(c.stored));
    weight.setLayerId(c.layer);
    auto e = std::make_unique<ZcDbLine>(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
    // The fourth row skips this call, leaving a line outside any drawing with no layer assigned.
    if (!c.entityLayer.isNull()) e->setLayer(c.entityLayer);
    e->setLineWeight(ZcDb::kLnWt035);
    ZcDbLine target(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
    // Weights are checked through setEntityProperties() here, while the traits were checked above,
    // so both ways of applying a style are held to the same resolution.
    weight.setEntityProperties(&target, e.get());
    EXPECT_EQ(target.lineWeight(), c.expected) << c.stored;
  }
  // A by-layer line type with no real layer stays as stored.
  KxRsDisplayStyle loose(CString(L"l"), nullptr, 1, 0);
  loose.setLinetypeId(db->byLayerLinetype());
  ZcDbLine bare(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  KxGiWorldDraw other;
  loose.setSubEntityTraits(other.subEntityTraits(), &bare);
  EXPECT_EQ(other.subEntityTraits().lineTypeId(), db->byLayerLinetype());
}

TEST_F(DisplayTest, DuringATransferTheStoredValuesAnswer) {
  auto entity = InDrawing(road);
  KxRsDisplayStyle style(CString(L"c"), nullptr, 1, 0);
  ZcCmColor byBlock;
  byBlock.setColorMethod(ZcCmEntityColor::kByBlock);
  style.setColor(byBlock);
  style.setLineWeight(ZcDb::kLnWtByBlock);
  // With the flag at 1 the by-block markers go out unresolved, so that entities placed in a block
  // can still take their values from the block reference.
  KxGiWorldDraw::g_transferInProgress = 1;
  KxGiWorldDraw capture;
  ZcGiSubEntityTraits& traits = capture.subEntityTraits();
  style.setSubEntityTraits(traits, entity.get());
  EXPECT_TRUE(traits.trueColor().isByBlock());
  EXPECT_EQ(traits.lineTypeId(), db->byBlockLinetype());
  EXPECT_EQ(traits.lineWeight(), ZcDb::kLnWtByBlock);
  EXPECT_EQ(traits.lineTypeScale(), 3.0);  // the scale still follows the entity
  KxGiWorldDraw::g_transferInProgress = 0;
  // The same style and the same traits object give resolved values as soon as the flag is 0 again.
  // The flag is therefore consulted on each call, and nothing from the first call sticks.
  style.setSubEntityTraits(traits, entity.get());
  EXPECT_EQ(traits.trueColor().colorIndex(), 1);
  EXPECT_EQ(traits.lineTypeId(), dashed);
}

// The entity of the block made by converting `entity` to a block.
ZcDbEntity* ConvertedPart(const ZcDbObjectId& entity, bool transfer) {
  ZcArray<ZcDbObjectId> ids;
  ids.append(entity);
  EXPECT_EQ(kxobConvertKxEntityToBlock(ids, 0, nullptr, nullptr, nullptr, false, false, transfer), Zcad::eOk);
  // Whichever way the conversion ran, the flag must be back at 0. Left at 1, it would make every
  // later setSubEntityTraits() hand out stored values.
  EXPECT_EQ(KxGiWorldDraw::g_transferInProgress, 0);
  // The newest block reference in model space names the block.
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(zcdbHostApplicationServices()->workingDatabase()->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  table->getAt(L"*Model_Space", space, ZcDb::kForRead, false);
  table->close();
  ZcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  ZcDbObjectId block;
  // Each block reference found overwrites `block`, so the last one in iteration order wins. That
  // matters on the second call, when model space already holds the reference made by the first
  // conversion.
  for (; !it->done(); it->step()) {
    ZcDbEntity* e = nullptr;
    if (it->getEntity(e, ZcDb::kForRead) != Zcad::eOk) continue;
    if (ZcDbBlockReference* ref = ZcDbBlockReference::cast(e); ref != nullptr) block = ref->blockTableRecord();
    e->close();
  }
  delete it;
  space->close();
  ZcDbBlockTableRecord* record = nullptr;
  EXPECT_EQ(zcdbOpenObject(record, block, ZcDb::kForRead), Zcad::eOk);
  record->newIterator(it);
  ZcDbEntity* part = nullptr;
  // For a block without entities `part` stays null, which the callers catch with ASSERT_NE before
  // they use it.
  if (!it->done()) {
    ZcDbEntity* e = nullptr;
    it->getEntity(e, ZcDb::kForRead);
    // The clone is outside the drawing, so it stays valid after the entity and the block record
    // are closed. The caller owns it and must delete it.
    part = ZcDbEntity::cast(e->clone());
    e->close();
  }
  delete it;
  record->close();
  return part;
}

TEST_F(DisplayTest, BlockConversionKeepsStoredValuesOnlyWhenTransferring) {
  auto* painted = new Painted();
  painted->setLayer(road);
  painted->setColorIndex(1);
  painted->setLineWeight(ZcDb::kLnWt035);
  // From here the drawing owns `painted`; the test goes on with the id alone and converts the same
  // entity twice.
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, painted);

  std::unique_ptr<ZcDbEntity> kept(ConvertedPart(id, true));
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->color().isByBlock());
  EXPECT_EQ(kept->lineWeight(), ZcDb::kLnWtByBlock);
  std::unique_ptr<ZcDbEntity> resolved(ConvertedPart(id, false));
  ASSERT_NE(resolved, nullptr);
  // With no transfer the by-block colour and weight were resolved against the source entity while
  // it was drawn, so the part carries red and 35 itself, and lies on ROAD because the component is
  // on layer "0".
  EXPECT_EQ(resolved->colorIndex(), 1);
  EXPECT_EQ(resolved->lineWeight(), ZcDb::kLnWt035);
  EXPECT_EQ(resolved->layerId(), road);
}

TEST_F(DisplayTest, HatchStyleValuesAndTexts) {
  KxRsDisplayHatchStyle hatch(CString(L"h"), nullptr);
  EXPECT_EQ(hatch.type(), ZcDbHatch::kPreDefined);
  EXPECT_EQ(hatch.hatchName(), CString(L"SOLID"));
  // The sign of a scale is dropped on setting: -2.5 is stored as 2.5, and the text shows it with
  // four decimals.
  hatch.setScale(-2.5);
  EXPECT_EQ(hatch.scale(), 2.5);
  EXPECT_EQ(hatch.scaleString(), CString(L"2.5000"));
  hatch.setAngle(0.25);
  // The text is the stored number itself with four decimals, 0.25 as 0.2500, with no conversion to
  // degrees.
  EXPECT_EQ(hatch.angleString(), CString(L"0.2500"));
  KxRsDisplayStyle style(CString(L"c"), nullptr, 1, 0);
  style.setLinetypeScale(1.5);
  EXPECT_EQ(style.linetypeScaleString(), CString(L"1.5000"));
  style.setLinetypeId(dashed);
  EXPECT_EQ(style.linetypeString(), CString(L"DASHED"));
  style.setLinetypeId(db->byLayerLinetype());
  EXPECT_EQ(style.linetypeString(), CString(L"ПоСлою"));
}

// --- filing of the records ---

TEST_F(DisplayTest, RecordsRoundTripAndRefuseNewerVersions) {
  KxRsDisplayStyle style(CString(L"Ось"), nullptr, 1, 1);
  style.setLayerId(road);
  style.setLinetypeId(dashed);
  style.setLinetypeScale(2.0);
  style.setLineWeight(ZcDb::kLnWt030);
  ZcCmColor green;
  green.setColorIndex(3);
  style.setColor(green);
  const std::vector<std::uint8_t> bytes = sttest::Filed(style);
  KxRsDisplayStyle read(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  // Filing the read copy again and comparing the bytes covers every filed field at once, including
  // those not checked one by one below.
  EXPECT_EQ(sttest::Filed(read), bytes);
  EXPECT_EQ(read.layerId(), road);
  EXPECT_EQ(read.isHidden(), 1);

  // Version 1 has no hidden flag; a null layer becomes layer "0".
  kxp::MemoryDwgFiler v1;
  // Fields must be written in the order the reader takes them: version, name, visible flag, layer,
  // colour, line type, line type scale, line weight.
  v1.writeUInt32(1);
  v1.writeString(CString(L"old"));
  v1.writeBoolean(1);
  v1.writeHardPointerId(ZcDbObjectId::kNull);
  green.dwgOut(&v1);
  v1.writeHardPointerId(dashed);
  v1.writeDouble(KxSt::kNoValue);
  v1.writeInt32(-1);
  // The target starts as hidden with another name. The name then changes to "old", while the
  // hidden flag keeps its 1 because the record has nothing to put there.
  KxRsDisplayStyle old(CString(L"x"), nullptr, 0, 1);
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(old.name(), CString(L"old"));
  EXPECT_EQ(old.isHidden(), 1);
  EXPECT_EQ(old.layerId(), db->layerZero());

  std::vector<std::uint8_t> newer = bytes;
  // The record begins with its UInt32 version, low byte first, so changing byte 0 is enough to
  // raise the version to 3. The refusal has to come before any field is stored, which the
  // unchanged name below shows.
  newer[0] = 3;
  KxRsDisplayStyle keep(CString(L"keep"), nullptr, 1, 0);
  EXPECT_EQ(kxp::testing::readBytesInto(keep, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(keep.name(), CString(L"keep"));

  KxRsDisplayHatchStyle hatch(CString(L"h"), nullptr);
  hatch.setHatchName(CString(L"ANSI31"));
  hatch.setAngle(0.5);
  hatch.setScale(4);
  const std::vector<std::uint8_t> hatchBytes = sttest::Filed(hatch);
  KxRsDisplayHatchStyle hatchRead(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(hatchRead, hatchBytes), Zcad::eOk);
  EXPECT_EQ(sttest::Filed(hatchRead), hatchBytes);
  newer = hatchBytes;
  newer[0] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(hatchRead, newer), Zcad::eMakeMeProxy);
}

// --- the object display style ---

TEST_F(DisplayTest, ObjectStyleFilesItsListsByVersion) {
  Styled source;
  source.displayStyle2dAt(0)->setLineWeight(ZcDb::kLnWt050);
  source.displayHatchStyle2dAt(0)->setHatchName(CString(L"ANSI31"));
  const std::vector<std::uint8_t> bytes = sttest::Filed(source);
  Styled read;
  // The constructor's components are removed first, so the counts checked below can come from the
  // record alone.
  read.deleteDisplayStyles();
  read.deleteDisplayHatchStyles();
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  ASSERT_EQ(read.displayStyle2dCount(), 1);
  ASSERT_EQ(read.displayStyle3dCount(), 1);
  ASSERT_EQ(read.displayHatchStyle2dCount(), 1);
  EXPECT_EQ(read.displayHatchStyle3dCount(), 0);
  EXPECT_EQ(read.displayStyle2dAt(0)->lineWeight(), 50);
  // Components read from a record belong to the object that reads them, not to the one that wrote
  // them.
  EXPECT_EQ(read.displayStyle2dAt(0)->ownerDbObject(), &read);
  EXPECT_EQ(sttest::Filed(read), bytes);

  // A version 1 record: display lists from the file, hatch lists kept.
  kxp::MemoryDwgFiler v1;
  Styled probe;
  // The qualified call files just the part of the KxDbStyleObject base. The version, counts and
  // components of KxDbObjectStyle that follow it are then written by hand, which lets the test
  // build records of other versions.
  probe.KxDbStyleObject::dwgOutFields(&v1);
  v1.writeUInt32(1);
  // The first count is for the 2d list and the second, 0, for the 3d list. The constructor's 3d
  // component is gone after the read, so a count of zero replaces a list and does not leave it
  // alone.
  v1.writeInt32(2);
  KxRsDisplayStyle(CString(L"a"), nullptr, 1, 0).dwgOutFields(&v1);
  KxRsDisplayStyle(CString(L"b"), nullptr, 1, 0).dwgOutFields(&v1);
  v1.writeInt32(0);
  Styled old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(old.displayStyle2dCount(), 2);
  EXPECT_EQ(old.displayStyle2dAt(1)->name(), CString(L"b"));
  EXPECT_EQ(old.displayStyle3dCount(), 0);
  EXPECT_EQ(old.displayHatchStyle2dCount(), 1);  // the constructor's

  // Version 2 with zero counts empties all four lists.
  kxp::MemoryDwgFiler empty;
  probe.KxDbStyleObject::dwgOutFields(&empty);
  empty.writeUInt32(2);
  for (int i = 0; i < 4; ++i) empty.writeInt32(0);
  Styled cleared;
  ASSERT_EQ(kxp::testing::readBytesInto(cleared, empty.buffer()), Zcad::eOk);
  EXPECT_EQ(cleared.displayStyle2dCount() + cleared.displayStyle3dCount() + cleared.displayHatchStyle2dCount() +
                cleared.displayHatchStyle3dCount(),
            0);
  kxp::MemoryDwgFiler v3;
  probe.KxDbStyleObject::dwgOutFields(&v3);
  // No counts follow the version, because a newer version is refused before anything after it is
  // read.
  v3.writeUInt32(3);
  EXPECT_EQ(kxp::testing::readBytesInto(cleared, v3.buffer()), Zcad::eMakeMeProxy);
}

TEST_F(DisplayTest, AssignedStylesOwnIndependentCopies) {
  Styled a, b;
  a.displayStyle2dAt(0)->setName(CString(L"changed"));
  b = a;
  // The count stays 1: assignment replaces the component that b made in its constructor and does
  // not add to it.
  ASSERT_EQ(b.displayStyle2dCount(), 1);
  EXPECT_NE(b.displayStyle2dAt(0), a.displayStyle2dAt(0));
  EXPECT_EQ(b.displayStyle2dAt(0)->ownerDbObject(), &b);
  EXPECT_EQ(b.displayStyle2dAt(0)->name(), CString(L"changed"));
  a.displayStyle2dAt(0)->setName(CString(L"again"));
  EXPECT_EQ(b.displayStyle2dAt(0)->name(), CString(L"changed"));
}

TEST_F(DisplayTest, CorruptedRecordsFailCleanly) {
  Styled source;
  source.setName(CString(L"S"));
  const std::vector<std::uint8_t> good = sttest::Filed(source);
  // Every proper prefix of the record is tried, from no bytes up to all but the last, so the cut
  // falls within each field and on each boundary between fields.
  for (std::size_t len = 0; len < good.size(); ++len) {
    Styled reader;
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_NE(kxp::testing::readBytesInto(reader, cut), Zcad::eOk) << len;
    EXPECT_LE(reader.displayStyle2dCount(), 1) << len;  // never more records than the file names
  }
  // A huge count in a cut record stops with the filer, and a component of a
  // newer version stops the read with its status instead of reading on.
  {
    kxp::MemoryDwgFiler huge;
    source.KxDbStyleObject::dwgOutFields(&huge);
    huge.writeUInt32(2);
    // The count promises 2147483647 components and the record holds one. The reader has to check
    // the filer as it goes and not reserve or loop by the count; the limit of 2 below leaves room
    // for the good component and one whose read failed.
    huge.writeInt32(0x7FFFFFFF);
    KxRsDisplayStyle(CString(L"a"), nullptr, 1, 0).dwgOutFields(&huge);
    Styled reader;
    EXPECT_NE(kxp::testing::readBytesInto(reader, huge.buffer()), Zcad::eOk);
    EXPECT_LE(reader.displayStyle2dCount(), 2);
    kxp::MemoryDwgFiler newer;
    source.KxDbStyleObject::dwgOutFields(&newer);
    newer.writeUInt32(2);
    newer.writeInt32(2);
    // This lone version number stands as the first of the two components. A reader that ignored
    // its status would take the complete component "b" as the second, then the three zero counts,
    // and so empty the hatch list. The hatch count of 1 below shows that it stopped here.
    newer.writeUInt32(3);  // a component record of a newer version
    KxRsDisplayStyle(CString(L"b"), nullptr, 1, 0).dwgOutFields(&newer);
    for (int i = 0; i < 3; ++i) newer.writeInt32(0);
    Styled refused;
    EXPECT_EQ(kxp::testing::readBytesInto(refused, newer.buffer()), Zcad::eMakeMeProxy);
    EXPECT_EQ(refused.displayHatchStyle2dCount(), 1);  // not reached: the constructor's
  }
  // Mutate() runs the reader on 3000 damaged copies and counts accepted and refused ones. Both
  // must occur: damage inside a plain value can still read as valid, while damage to a version or
  // a length cannot all pass.
  const auto [ok, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bad) {
    Styled reader;
    return kxp::testing::readBytesInto(reader, bad);
  });
  EXPECT_GT(ok, 0);
  EXPECT_GT(refused, 0);
  // Any stored line weight reads back as written.
  for (const int weight : {0xFFFFFF, 7, -4, 212, static_cast<int>(ZcDb::kLnWt211), -1, -2, -3, 0}) {
    KxRsDisplayStyle stored(nullptr);
    stored.setLineWeight(static_cast<ZcDb::LineWeight>(weight));
    KxRsDisplayStyle reader(nullptr);
    // The list mixes logical values, real weights and numbers such as 7 or 212 that are not
    // standard weights. Filing must not round them to a known weight, or a drawing would change by
    // being saved and opened.
    EXPECT_EQ(kxp::testing::readBytesInto(reader, sttest::Filed(stored)), Zcad::eOk) << weight;
    EXPECT_EQ(reader.lineWeight(), weight);
  }
  const std::vector<std::uint8_t> hatch = sttest::Filed(KxRsDisplayHatchStyle(CString(L"h"), nullptr));
  const auto [hOk, hRefused] = sttest::Mutate(hatch, 1000, [](const std::vector<std::uint8_t>& bad) {
    KxRsDisplayHatchStyle reader(nullptr);
    return kxp::testing::readBytesInto(reader, bad);
  });
  EXPECT_GT(hOk + hRefused, 0);
}

// The two points of every captured stroke.
std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> Strokes(KxGiWorldDraw& capture) {
  ZcDbVoidPtrArray out;
  capture.entityArray(out);
  std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> strokes;
  for (void* p : out) {
    // The capture hands out untyped pointers. The cast relies on strokes being captured as
    // ZcDbPolyline, and the objects belong to the caller, hence the delete below.
    auto* line = static_cast<ZcDbPolyline*>(p);
    ZcGePoint3d a, b;
    line->getPointAt(0, a);
    line->getPointAt(1, b);
    strokes.emplace_back(a, b);
    delete line;
  }
  return strokes;
}

double SysVar(const wchar_t* name) {
  resbuf rb{};
  zcedGetVar(name, &rb);
  // A variable comes back as a real or an integer, marked by restype. Everything that is not
  // RTREAL is read as an integer, so this helper does not suit text or point variables.
  return rb.restype == RTREAL ? rb.resval.rreal : rb.resval.rint;
}

TEST_F(DisplayTest, ArrowheadAndCrossGeometry) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));
  KxGiWorldDraw arrow;
  // The arrow is centred on the middle of the line at x = 50. Its length 8.5 reaches 4.25 to each
  // side, giving the tip at 54.25 and the base at 45.75, and 1.2 is the half width, giving y = 1.2
  // and -1.2.
  KxDbObjectStyle::worldDrawArrow(&arrow, line, nullptr, 1, 8.5, 1.2);
  auto strokes = Strokes(arrow);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_NEAR(strokes[0].second.x, 54.25, 1e-9);  // tip
  EXPECT_NEAR(strokes[0].first.x, 45.75, 1e-9);   // base
  EXPECT_NEAR(strokes[0].first.y, 1.2, 1e-9);
  EXPECT_NEAR(strokes[1].first.y, -1.2, 1e-9);
  EXPECT_NEAR(strokes[2].second.y, -1.2, 1e-9);
  // A clip box that misses the line leaves nothing.
  ZcGeBoundBlock2d away(ZcGePoint2d(200, 200), ZcGePoint2d(300, 300));
  KxGiWorldDraw clipped;
  KxDbObjectStyle::worldDrawArrow(&clipped, line, &away, 1, 8.5, 1.2);
  EXPECT_EQ(clipped.entityCount(), 0);

  resbuf zero{};
  zero.restype = RTREAL;
  zero.resval.rreal = 0.0;
  // PDSIZE is set to 0 so that the size 0 case below has a known result, whatever the session had
  // before.
  ASSERT_EQ(zcedSetVar(L"PDSIZE", &zero), RTNORM);
  const double viewsize = SysVar(L"VIEWSIZE");
  ASSERT_GT(viewsize, 0.0);
  for (const auto& [size, reach] : {std::pair{0.0, 0.025 * viewsize}, std::pair{-0.1, 0.05 * viewsize},
                                    std::pair{2.0, 2.0}}) {
    KxGiWorldDraw cross;
    KxDbObjectStyle::worldDrawCross(&cross, ZcGePoint3d(10, 20, 5), nullptr, size);
    strokes = Strokes(cross);
    ASSERT_EQ(strokes.size(), 2u);
    // `reach` is the length of an arm from the centre, and the arms run diagonally, so each
    // coordinate moves by reach / sqrt(2). With a VIEWSIZE of 100, size 0 reaches 2.5, size -0.1
    // reaches 5 as half of ten percent, and size 2 reaches 2 whatever the view.
    const double d = reach / std::sqrt(2.0);
    EXPECT_NEAR(strokes[0].first.x, 10 + d, 1e-9) << size;
    EXPECT_NEAR(strokes[0].first.y, 20 + d, 1e-9) << size;
    EXPECT_NEAR(strokes[1].first.x, 10 - d, 1e-9) << size;
    EXPECT_NEAR(strokes[1].first.y, 20 + d, 1e-9) << size;
    EXPECT_NEAR(strokes[0].first.z, 5, 1e-9);
  }
}

// An entity that is in no drawing has no by-block or by-layer line type to
// compare with: the stored line type goes to the traits as it is.
TEST_F(DisplayTest, AnEntityInNoDrawingKeepsTheStoredLineType) {
  auto loose = Entity(road);  // its own line type and its layer's are DASHED
  auto resident = InDrawing(road);
  for (const ZcDbObjectId& stored : {db->byBlockLinetype(), db->byLayerLinetype()}) {
    KxRsDisplayStyle style(CString(L"c"), nullptr, 1, 0);
    style.setLinetypeId(stored);
    KxGiWorldDraw outside, inside;
    style.setSubEntityTraits(outside.subEntityTraits(), loose.get());
    EXPECT_EQ(outside.subEntityTraits().lineTypeId(), stored);
    style.setSubEntityTraits(inside.subEntityTraits(), resident.get());
    EXPECT_EQ(inside.subEntityTraits().lineTypeId(), dashed);
  }
}

// A stored line weight that is no logical value reaches the traits as stored,
// whether or not the host knows the weight.
TEST_F(DisplayTest, StoredLineWeightsReachTheTraitsAsStored) {
  auto entity = Entity(road);
  // 25 is a standard weight; 7, 300 and -5 are not. The negative -5 shows that being below zero
  // does not make a weight logical: it must not be treated like -1 or -2.
  for (const int stored : {25, 7, 300, -5}) {
    KxRsDisplayStyle style(CString(L"c"), nullptr, 1, 0);
    style.setLineWeight(static_cast<ZcDb::LineWeight>(stored));
    KxGiWorldDraw capture;
    style.setSubEntityTraits(capture.subEntityTraits(), entity.get());
    EXPECT_EQ(static_cast<int>(capture.subEntityTraits().lineWeight()), stored);
  }
}

// A component drawn for no entity keeps its own layer, and a null target
// receives nothing: neither reads or writes through the null pointer.
TEST_F(DisplayTest, NoEntityAndNoTargetAreSafe) {
  KxRsDisplayStyle style(CString(L"c"), nullptr, 1, 0);  // on layer "0"
  ZcCmColor green;
  green.setColorIndex(3);
  style.setColor(green);
  KxGiWorldDraw capture;
  style.setSubEntityTraits(capture.subEntityTraits(), nullptr);
  EXPECT_EQ(capture.subEntityTraits().layerId(), db->layerZero());
  EXPECT_EQ(capture.subEntityTraits().trueColor().colorIndex(), 3);
  ZcDbLine target(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  // The target starts on ROAD so that ending on layer "0" proves the layer was written and not
  // just left alone.
  target.setLayer(road);
  style.setEntityProperties(&target, nullptr);
  EXPECT_EQ(target.layerId(), db->layerZero());
  EXPECT_EQ(target.colorIndex(), 3);
  auto source = Entity(road);
  // There is no result to compare; the check is that the call returns with a null target.
  style.setEntityProperties(nullptr, source.get());
}

}  // namespace displaytest
