// Drawing database helpers on a real drawing: look-ups, layers and text
// styles, appending and erasing, name lists, 3D polyline vertices and
// blocks read from drawing files.
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>

#include "TkTestSupport.h"

#include <foundation/KxBsCommandWatcherReactor.h>

#include <db/BlockTableRecord.h>
#include <db/Dictionary.h>
#include <db/DimStyleTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ed/EntityUpdate.h>
#include <ed/SelectionSet.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Calls the database helpers on a real drawing and checks the effect through the host's own
// interface: ids, statuses, open records and the queue of pending entity updates. The helpers act
// on the working database, which the fixture provides and some tests replace. Objects that a
// helper or a test leaves open must be closed before the next call that opens them, and many of
// the close calls here keep to that order. AddLine and IsErased serve the tests that need entities
// on given layers or must look at erased ones.
class Database : public tktest::DrawingFixture {
protected:
  // A line on a layer, appended to model space and closed.
  ZcDbObjectId AddLine(const wchar_t* layer, double y = 0) {
    auto* line = new ZcDbLine(ZcGePoint3d(0, y, 0), ZcGePoint3d(1, y, 0));
    // The defaults also set the layer, so they have to come before setLayer or they would
    // overwrite it.
    line->setDatabaseDefaults(kxdbGetDb());  // the working drawing (also a source drawing being made)
    EXPECT_EQ(line->setLayer(layer), Zcad::eOk);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(line, id, 1), Zcad::eOk);
    EXPECT_EQ(line->close(), Zcad::eOk);  // left open by the helper
    return id;
  }
  bool IsErased(ZcDbObjectId id) {
    ZcDbObject* o = nullptr;
    // The last argument lets erased objects open too; without it an erased line could not be
    // examined. An id that does not open at all counts as not erased.
    if (zcdbOpenObject(o, id, ZcDb::kForRead, true) != Zcad::eOk) return false;
    const bool erased = o->isErased();
    o->close();
    return erased;
  }
};

TEST_F(Database, NoWorkingDatabase) {
  // Without a working database the look-ups return a status and the getters null, and none of them
  // touches a drawing.
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  ZcDbObjectId id;
  EXPECT_EQ(kxdbGetLayerIdFromString(L"0", id), Zcad::eNullObjectPointer);
  EXPECT_EQ(kxdbGetTextStyleIdFromString(L"Standard", id), Zcad::eNullObjectPointer);
  EXPECT_EQ(kxdbGetDb(), nullptr);
  EXPECT_EQ(kxdbOpenDatabase(), nullptr);
  // Closing with no batch open has to do nothing.
  kxdbCloseDatabase();
}

TEST_F(Database, TextStyleLookUpStatuses) {
  ZcDbObjectId id;
  // A null name is told apart from a name that is not in the table: eInvalidKey against
  // eKeyNotFound.
  EXPECT_EQ(kxdbGetTextStyleIdFromString(nullptr, id), Zcad::eInvalidKey);
  EXPECT_EQ(kxdbGetTextStyleIdFromString(L"", id), Zcad::eKeyNotFound);
  EXPECT_EQ(kxdbGetTextStyleIdFromString(L"Standard", id), Zcad::eOk);
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(kxdbGetTextStyleIdFromString(L"NoSuchStyle", id), Zcad::eKeyNotFound);
  // Copied after the failed look-up above, so the check covers only what the table style look-up
  // does to `id`: on failure it leaves it alone.
  ZcDbObjectId before = id;
  EXPECT_FALSE(kxdbGetTableStyleIdFromString(L"NoSuchTableStyle", id));
  EXPECT_EQ(id, before);
}

TEST_F(Database, PrecisionOfTheDrawing) {
  // A value is written to the drawing first, so the helper has to read it from there and cannot
  // pass with a constant.
  ASSERT_EQ(db->setLuprec(5), Zcad::eOk);
  EXPECT_EQ(kxutGetPrecision(), 5);
}

TEST_F(Database, DimensionStyles) {
  ZcDbObjectId standard;
  ASSERT_EQ(kxdbGetDimStyleIdFromString(L"Standard", standard), Zcad::eOk);
  EXPECT_EQ(kxedSetCurrentDimStyle(L"Standard"), Zcad::eOk);
  EXPECT_EQ(db->dimstyle(), standard);
  // An unknown name is refused and the current style stays as it was.
  EXPECT_EQ(kxedSetCurrentDimStyle(L"NoSuchStyle"), Zcad::eKeyNotFound);
  EXPECT_EQ(db->dimstyle(), standard);
  ZcDbObjectId lt;
  EXPECT_EQ(kxdbGetLinetypeIdFromString(L"Continuous", lt), Zcad::eOk);
  EXPECT_EQ(lt, db->continuousLinetype());
  // A null name gets the host's own answer.
  ZcDbLinetypeTable* types = nullptr;
  ASSERT_EQ(db->getLinetypeTable(types, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId none;
  // The host is asked directly and the helper is compared with its answer, so the test fixes no
  // particular status. The table is closed before the helper opens it.
  const Zcad::ErrorStatus host = types->getAt(nullptr, none);
  types->close();
  EXPECT_NE(host, Zcad::eOk);
  EXPECT_EQ(kxdbGetLinetypeIdFromString(nullptr, lt), host);
}

TEST_F(Database, TableStyleFromTheDictionary) {
  // The dictionary comes back open and takes a new entry, so the caller has to close it before the
  // look-up below reads it.
  ZcDbDictionary* styles = kxutGetDictionary(L"ACAD_TABLESTYLE");
  ASSERT_NE(styles, nullptr);
  auto* style = new ZcDbDictionary();
  ZcDbObjectId styleId;
  // Any dictionary object serves as the entry, because the look-up goes by the key and returns the
  // id.
  ASSERT_EQ(styles->setAt(L"Schedule", style, styleId), Zcad::eOk);
  style->close();
  styles->close();
  ZcDbObjectId id;
  EXPECT_TRUE(kxdbGetTableStyleIdFromString(L"Schedule", id));
  EXPECT_EQ(id, styleId);
}

TEST_F(Database, AddLayerCreatesOrRevivesTheLayer) {
  ZcDbObjectId id;
  ASSERT_EQ(kxdbAddLayer(L"ROADS", id, 3, ZcDb::kLnWt050), Zcad::eOk);
  ZcDbObjectId found;
  ASSERT_EQ(kxdbGetLayerIdFromString(L"ROADS", found), Zcad::eOk);
  EXPECT_EQ(found, id);
  {
    // The record is handed over open and the caller closes it; left open for write, it would block
    // the second kxdbAddLayer.
    ZcDbLayerTableRecord* rec = kxdbGetLayerObject(L"ROADS", ZcDb::kForWrite);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->color().colorIndex(), 3);
    // All three flags are set so that the second kxdbAddLayer has something to undo.
    rec->setIsOff(true);
    rec->setIsFrozen(true);
    rec->setIsLocked(true);
    rec->close();
  }
  EXPECT_TRUE(kxdbIsLayerLocked(id));
  ZcDbObjectId again;
  // Colour 5 is asked for on purpose: the call must return the old id and switch the layer back
  // on, yet leave colour 3.
  EXPECT_EQ(kxdbAddLayer(L"ROADS", again, 5, ZcDb::kLnWt050), Zcad::eOk);
  EXPECT_EQ(again, id);
  ZcDbLayerTableRecord* rec = kxdbGetLayerObject(L"ROADS", ZcDb::kForRead);
  ASSERT_NE(rec, nullptr);
  EXPECT_FALSE(rec->isOff());
  EXPECT_FALSE(rec->isFrozen());
  EXPECT_FALSE(rec->isLocked());
  EXPECT_EQ(rec->color().colorIndex(), 3);  // the existing layer keeps its colour
  rec->close();

  ZcDbObjectId zero;
  // A name made of spaces alone stands for layer 0 and still returns eOk.
  EXPECT_EQ(kxdbAddLayer(L"   ", zero, 1, ZcDb::kLnWtByLayer), Zcad::eOk);
  EXPECT_EQ(zero, db->layerZero());
}

// A new layer's changes are applied to the drawing (its entities regenerated); reviving an existing
// layer applies nothing.
TEST_F(Database, NewLayerAppliesTheLayerTableChanges) {
  const ZcDbObjectId line = AddLine(L"0");
  // Adding the line may have queued an update of its own, so the queue is emptied before the call
  // under test.
  kxp::ResetEntityDisplay();
  ZcDbObjectId id;
  ASSERT_EQ(kxdbAddLayer(L"NEW", id, 2, ZcDb::kLnWtByLayer), Zcad::eOk);
  // The line lies on layer 0, not on the new layer, and is queued all the same.
  EXPECT_EQ(kxp::PendingEntityUpdates(), std::vector<ZcDbObjectId>{line});
  kxp::ResetEntityDisplay();
  ZcDbObjectId again;
  ASSERT_EQ(kxdbAddLayer(L"NEW", again, 2, ZcDb::kLnWtByLayer), Zcad::eOk);
  EXPECT_TRUE(kxp::PendingEntityUpdates().empty());
  kxp::ResetEntityDisplay();
}

TEST_F(Database, CurrentDimStyleTakesTheStyleValues) {
  ZcDbDimStyleTable* table = nullptr;
  ASSERT_EQ(db->getDimStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* style = new ZcDbDimStyleTableRecord();
  style->setName(L"Road");
  style->setDimtxt(3.5);
  style->setDimasz(1.8);
  ZcDbObjectId styleId;
  ASSERT_EQ(table->add(styleId, style), Zcad::eOk);
  style->close();
  table->close();
  // Making a style current has two effects, checked separately: the drawing's style id, and the
  // dimension values the drawing itself holds.
  ASSERT_EQ(kxedSetCurrentDimStyle(L"Road"), Zcad::eOk);
  EXPECT_EQ(db->dimstyle(), styleId);
  ZcDbDimStyleTableRecord* current = nullptr;
  // getDimstyleData hands out a new record that belongs to the caller, hence the delete.
  ASSERT_EQ(db->getDimstyleData(current), Zcad::eOk);
  EXPECT_EQ(current->dimtxt(), 3.5);
  EXPECT_EQ(current->dimasz(), 1.8);
  delete current;
  // A style that is not there changes neither the style nor the values.
  EXPECT_EQ(kxedSetCurrentDimStyle(L"Missing"), Zcad::eKeyNotFound);
  // Read afresh after the failed call, since the earlier copy could not show a change.
  ASSERT_EQ(db->getDimstyleData(current), Zcad::eOk);
  EXPECT_EQ(current->dimtxt(), 3.5);
  delete current;
}

TEST_F(Database, TextStylesAndPresets) {
  ZcDbObjectId id;
  // The oblique angle is given in degrees and stored in radians, 15 becoming about 0.2618. Of the
  // flags 0x104 only 0x04 reaches the record.
  ASSERT_EQ(kxdbAddTextStyle(id, L"Labels", L"simplex.shx", 2.5, 0.8, 15.0, 0x104), Zcad::eOk);
  ZcDbTextStyleTableRecord* rec = nullptr;
  ASSERT_EQ(zcdbOpenObject(rec, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_DOUBLE_EQ(rec->textSize(), 2.5);
  EXPECT_DOUBLE_EQ(rec->xScale(), 0.8);
  EXPECT_NEAR(rec->obliquingAngle(), 15.0 * 3.141592653589793 / 180, 1e-12);
  EXPECT_EQ(rec->flagBits(), 0x04);
  rec->close();
  ZcDbObjectId same;
  // For a name already in the table the call succeeds and returns the existing style's id.
  EXPECT_EQ(kxdbAddTextStyle(same, L"Labels", L"other.shx", 9, 9, 0, 0), Zcad::eOk);
  EXPECT_EQ(same, id);

  CStringArray before;
  ASSERT_EQ(kxutGetTextStyleNames(before), Zcad::eOk);
  // Called twice to show that a second call neither fails nor adds another style; with the
  // Gost2304 preset that makes two new names, not three.
  EXPECT_EQ(kxutCreateTextStyleESKD1(), Zcad::eOk);
  EXPECT_EQ(kxutCreateTextStyleESKD1(), Zcad::eOk);
  EXPECT_EQ(kxutCreateTextStyleGost2304(), Zcad::eOk);
  CStringArray after;
  ASSERT_EQ(kxutGetTextStyleNames(after), Zcad::eOk);
  EXPECT_EQ(after.GetSize(), before.GetSize() + 2);  // each created once
  ZcDbObjectId eskd;
  ASSERT_EQ(kxdbGetTextStyleIdFromString(L"ESKD1", eskd), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(rec, eskd, ZcDb::kForRead), Zcad::eOk);
  // The preset's angle is held in radians, about 15 degrees.
  EXPECT_DOUBLE_EQ(rec->obliquingAngle(), 0.2617);
  EXPECT_DOUBLE_EQ(rec->xScale(), 1.2);
  const wchar_t* font = nullptr;
  rec->fileName(font);
  EXPECT_EQ(CString(font), CString(L"eskd1.shx"));
  rec->close();
  EXPECT_EQ(kxdbGetTextStyleIdFromString(L"ГОСТ 2.304", eskd), Zcad::eOk);
}

TEST_F(Database, AppendToModelAndPaperSpace) {
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0));
  ZcDbObjectId id;
  // The last argument, 2, selects paper space, where 1 selects model space.
  ASSERT_EQ(kxdbAppendEntityWithID(line, id, 2), Zcad::eOk);
  EXPECT_EQ(line->close(), Zcad::eOk);
  ZcDbBlockTableRecord* paper = kxdbGetBlockDefinition(L"*Paper_Space", ZcDb::kForRead);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->entityIds().length(), 1);
  EXPECT_EQ(paper->entityIds()[0], id);
  paper->close();

  // Starts a batch: the model space record comes back open for write, and kxdbCloseDatabase closes
  // it, so the test does not close it itself.
  ZcDbBlockTableRecord* model = kxdbOpenDatabase();
  ASSERT_NE(model, nullptr);
  ZcDbObjectId inBatch;
  auto* second = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  EXPECT_EQ(model->appendZcDbEntity(inBatch, second), Zcad::eOk);
  // Entities appended during a batch are still closed one by one.
  second->close();
  kxdbCloseDatabase();
  kxdbCloseDatabase();  // a second close finds the slot empty
  // The record was closed: it opens for write again.
  model = kxdbGetBlockDefinition(L"*Model_Space", ZcDb::kForWrite);
  ASSERT_NE(model, nullptr);
  model->close();
}

TEST_F(Database, AppendFailures) {
  // Model space held open for write by a batch: the append cannot open it
  // and leaves the caller's entity untouched.
  ZcDbBlockTableRecord* model = kxdbOpenDatabase();
  ASSERT_NE(model, nullptr);
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  ZcDbObjectId id;
  // The line stays outside the database with a null id, so the caller still owns it and can append
  // it again once the batch is closed.
  EXPECT_NE(kxdbAppendEntityWithID(line, id, 1), Zcad::eOk);
  EXPECT_TRUE(id.isNull());
  EXPECT_FALSE(line->isDatabaseResident());
  kxdbCloseDatabase();
  EXPECT_EQ(kxdbAppendEntityWithID(line, id, 1), Zcad::eOk);
  EXPECT_EQ(line->close(), Zcad::eOk);
  // A null entity is refused by the block record, with the record's own status.
  Zcad::ErrorStatus hostStatus = Zcad::eOk;
  {
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(kxdbGetDb()->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(table->getAt(L"*Model_Space", model, ZcDb::kForWrite), Zcad::eOk);
    ZcDbObjectId none;
    // The same refusal is provoked directly on the record to learn the host's status.
    hostStatus = model->appendZcDbEntity(none, nullptr);
    // Both are closed before the helper is called, or it would fail on opening them and return a
    // different status.
    model->close();
    table->close();
  }
  EXPECT_NE(hostStatus, Zcad::eOk);
  EXPECT_EQ(kxdbAppendEntity(nullptr, 1), hostStatus);
}

TEST_F(Database, EraseByLayerTakesTheNameAsAPattern) {
  // The name is a pattern of the selection filter: "*" any run, "#" a digit,
  // "," separates patterns, letter case ignored.
  for (const wchar_t* name : {L"WA1", L"WA2", L"WB", L"L1", L"X"}) {
    ZcDbObjectId id;
    ASSERT_EQ(kxdbAddLayer(name, id, 1, ZcDb::kLnWtByLayer), Zcad::eOk);
  }
  const ZcDbObjectId wa1 = AddLine(L"WA1");
  const ZcDbObjectId wa2a = AddLine(L"WA2", 1);
  const ZcDbObjectId wa2b = AddLine(L"WA2", 2);
  const ZcDbObjectId wb = AddLine(L"WB");
  const ZcDbObjectId l1 = AddLine(L"L1");
  const ZcDbObjectId zero = AddLine(L"0");
  // "wa*" matches WA1 with one line and WA2 with two, 3 in all; the result counts entities, not
  // layers.
  EXPECT_EQ(kxutEraseAllEntitiesByLayer(L"wa*"), 3);
  EXPECT_TRUE(IsErased(wa1) && IsErased(wa2a) && IsErased(wa2b));
  EXPECT_FALSE(IsErased(wb));
  EXPECT_EQ(kxutEraseAllEntitiesByLayer(L"W#"), 0);  // "#" is one digit, "WB" has none
  // Two patterns in one name: "WB" takes one line and "L#" takes the one on L1.
  EXPECT_EQ(kxutEraseAllEntitiesByLayer(L"WB,L#"), 2);
  EXPECT_TRUE(IsErased(wb) && IsErased(l1));
  EXPECT_FALSE(IsErased(zero));
  // Layer X exists but holds nothing, and NOLAYER does not exist; both give 0.
  EXPECT_EQ(kxutEraseAllEntitiesByLayer(L"X"), 0);
  EXPECT_EQ(kxutEraseAllEntitiesByLayer(L"NOLAYER"), 0);
}

TEST_F(Database, EraseHelpersAndLockedLayers) {
  ZcDbObjectId layer;
  ASSERT_EQ(kxdbAddLayer(L"LOCKED", layer, 1, ZcDb::kLnWtByLayer), Zcad::eOk);
  const ZcDbObjectId line = AddLine(L"LOCKED");
  // The same line is asked about before and after locking, so the answer has to come from the
  // layer's present state.
  EXPECT_FALSE(kxdbIsEntityLayerLocked(line));
  ZcDbLayerTableRecord* rec = kxdbGetLayerObject(L"LOCKED", ZcDb::kForWrite);
  ASSERT_NE(rec, nullptr);
  rec->setIsLocked(true);
  rec->close();
  EXPECT_TRUE(kxdbIsEntityLayerLocked(line));
  EXPECT_FALSE(kxdbIsEntityLayerLocked(ZcDbObjectId::kNull));

  const ZcDbObjectId other = AddLine(L"0");
  EXPECT_TRUE(kxdbEraseEntity(other));
  EXPECT_TRUE(IsErased(other));
  EXPECT_FALSE(kxdbEraseEntity(other));  // an erased object does not open
  EXPECT_FALSE(kxdbEraseObject(ZcDbObjectId::kNull));
  // Adding and erasing lines can queue updates too; with the queue emptied, the single entry below
  // can only come from kxdbUpdateEntity.
  kxp::ResetEntityDisplay();
  EXPECT_EQ(kxdbUpdateEntity(line), RTNORM);
  const std::vector<ZcDbObjectId> queued = kxp::PendingEntityUpdates();
  ASSERT_EQ(queued.size(), 1u);  // the host was asked to regenerate it
  EXPECT_EQ(queued[0], line);
  EXPECT_NE(kxdbUpdateEntity(ZcDbObjectId::kNull), RTNORM);
  kxp::ResetEntityDisplay();
}

TEST_F(Database, NameListsAndSelectionSets) {
  CStringArray layers;
  // The two lists behave differently: kxedLayCopyAll empties the array first, while
  // kxutGetLineTypeNames adds to what is there.
  layers.Add(L"stale");
  kxedLayCopyAll(layers);
  ASSERT_GE(layers.GetSize(), 1);
  EXPECT_EQ(layers[0], CString(L"0"));
  CStringArray linetypes;
  linetypes.Add(L"kept");
  ASSERT_EQ(kxutGetLineTypeNames(linetypes), Zcad::eOk);
  EXPECT_EQ(linetypes[0], CString(L"kept"));  // appended, not emptied
  // The kept entry and at least three linetypes of the drawing.
  EXPECT_GE(linetypes.GetSize(), 4);
  CStringArray dims;
  EXPECT_EQ(kxutGetDimStyleNames(dims), Zcad::eOk);

  const ZcDbObjectId a = AddLine(L"0"), b = AddLine(L"0", 3);
  ads_name ss = {0, 0};
  // "_X" selects from the whole drawing without asking the user.
  ASSERT_EQ(zcedSSGet(L"_X", nullptr, nullptr, nullptr, ss), RTNORM);
  ZcDbObjectIdArray ids;
  // The null id put in beforehand must be gone afterwards: the length of 2 shows that the array is
  // refilled, not extended.
  ids.append(ZcDbObjectId::kNull);
  kxdbAdsNameToObjectId(ss, ids);
  // Freed only after the conversion, because the ids are read out of the set.
  zcedSSFree(ss);
  ASSERT_EQ(ids.length(), 2);
  EXPECT_EQ(ids[0], a);
  EXPECT_EQ(ids[1], b);
}

TEST_F(Database, DictionaryUnderTheNamedObjects) {
  // The first call creates the entry and the second finds it, which the equal ids show. Each call
  // returns an open dictionary, closed here before the next one.
  ZcDbDictionary* d = kxutGetDictionary(L"KX_TEST");
  ASSERT_NE(d, nullptr);
  const ZcDbObjectId id = d->objectId();
  d->close();
  ZcDbDictionary* again = kxutGetDictionary(L"KX_TEST");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->objectId(), id);
  again->close();
}

TEST_F(Database, DocumentLockTellsTheCommandWatcher) {
  auto count = [&] {
    int n = 0;
    // A document without an entry in the map counts as 0 locks.
    return KxBsCommandWatcherReactor::m_mapLockedDocuments.Lookup(doc, n) ? n : 0;
  };
  const int before = count();
  // A null document means the current one, so the count rises for `doc`. Locks nest, and every
  // lock is paired with an unlock below to bring the count back.
  EXPECT_EQ(kxdbLockDocument(nullptr, ZcAp::kWrite, L"KXTEST", L"KXTEST", false), Zcad::eOk);
  EXPECT_EQ(count(), before + 1);
  EXPECT_EQ(kxdbLockDocument(doc, ZcAp::kWrite, L"KXTEST", L"KXTEST", false), Zcad::eOk);
  EXPECT_EQ(count(), before + 2);
  EXPECT_EQ(kxdbUnlockDocument(nullptr), Zcad::eOk);
  EXPECT_EQ(kxdbUnlockDocument(doc), Zcad::eOk);
  EXPECT_EQ(count(), before);
}

TEST_F(Database, Polyline3dVertices) {
  ZcGePoint3dArray pts;
  pts.append(ZcGePoint3d(0, 0, 1));
  pts.append(ZcGePoint3d(4, 0, 2));
  pts.append(ZcGePoint3d(4, 3, 3));
  // Outside a drawing the vertices have no id and cannot be opened: both
  // calls give the origin and the vertex stays where it was.
  ZcDb3dPolyline memory(ZcDb::k3dSimplePoly, pts, true);
  EXPECT_TRUE(kxutAcDb3dPolylineGetAt(&memory, 1).isEqualTo(ZcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(kxutAcDb3dPolylineSetAt(&memory, 2, ZcGePoint3d(5, 5, 5)).isEqualTo(ZcGePoint3d(0, 0, 0)));

  // The conversion works without a drawing, unlike the two calls above, and returns a new polyline
  // that the caller deletes.
  ZcDbPolyline* flat = kxutAcDb3dPolylineConvertTo2d(&memory);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->numVerts(), 3u);
  EXPECT_TRUE(flat->isClosed());
  // The z values 1, 2 and 3 are dropped: the flat polyline lies at elevation 0 and keeps only x
  // and y.
  EXPECT_DOUBLE_EQ(flat->elevation(), 0.0);
  ZcGePoint2d p;
  flat->getPointAt(2, p);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(4, 3)));
  delete flat;

  // In a drawing the vertices are opened by id.
  auto* drawn = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, pts, true);
  ASSERT_EQ(kxdbAppendEntity(drawn, 1), Zcad::eOk);
  EXPECT_TRUE(kxutAcDb3dPolylineGetAt(drawn, 1).isEqualTo(ZcGePoint3d(4, 0, 2)));
  // Valid indices are 0 to 2; 3 is past the end and gives the origin.
  EXPECT_TRUE(kxutAcDb3dPolylineGetAt(drawn, 3).isEqualTo(ZcGePoint3d(0, 0, 0)));
  // A negative index steps the iterator no times: the first vertex.
  EXPECT_TRUE(kxutAcDb3dPolylineGetAt(drawn, -1).isEqualTo(ZcGePoint3d(0, 0, 1)));
  // Negative indices reach the first vertex here too. On success the call returns the position it
  // was given.
  EXPECT_TRUE(kxutAcDb3dPolylineSetAt(drawn, -2, ZcGePoint3d(0, 0, 7)).isEqualTo(ZcGePoint3d(0, 0, 7)));
  EXPECT_TRUE(kxutAcDb3dPolylineGetAt(drawn, 0).isEqualTo(ZcGePoint3d(0, 0, 7)));
  EXPECT_TRUE(kxutAcDb3dPolylineSetAt(drawn, 2, ZcGePoint3d(5, 5, 5)).isEqualTo(ZcGePoint3d(5, 5, 5)));
  EXPECT_TRUE(kxutAcDb3dPolylineGetAt(drawn, 2).isEqualTo(ZcGePoint3d(5, 5, 5)));
  // Past the end nothing is moved, and the origin comes back as the sign of failure.
  EXPECT_TRUE(kxutAcDb3dPolylineSetAt(drawn, 9, ZcGePoint3d(1, 1, 1)).isEqualTo(ZcGePoint3d(0, 0, 0)));
  drawn->close();

  // In a drawing, spline-fit: only the fit vertices are taken.
  auto* fitted = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, pts, false);
  ASSERT_EQ(kxdbAppendEntity(fitted, 1), Zcad::eOk);
  // The fit adds vertices of another type to the polyline, so the loop below has more than one
  // kind to tell apart.
  ASSERT_EQ(fitted->splineFit(), Zcad::eOk);
  int fitCount = 0, all = 0;
  {
    std::unique_ptr<ZcDbObjectIterator> it(fitted->vertexIterator());
    // `all` counts each vertex and `fitCount` the fit vertices alone; each vertex is closed again
    // so that the conversion can open it.
    for (; !it->done(); it->step(), ++all) {
      ZcDb3dPolylineVertex* v = nullptr;
      ASSERT_EQ(zcdbOpenObject(v, it->objectId(), ZcDb::kForRead), Zcad::eOk);
      if (v->vertexType() == ZcDb::k3dFitVertex) ++fitCount;
      v->close();
    }
  }
  ZcDbPolyline* fromFit = kxutAcDb3dPolylineConvertTo2d(fitted);
  ASSERT_NE(fromFit, nullptr);
  EXPECT_EQ(static_cast<int>(fromFit->numVerts()), fitCount);
  // Without vertices of other types the equality above would hold even if the conversion took
  // every vertex.
  EXPECT_GT(all, fitCount);
  delete fromFit;
  fitted->close();
}

TEST_F(Database, BlockFromADrawingFile) {
  // A drawing with two lines in model space, saved as a file.
  const std::string dir = std::filesystem::temp_directory_path().string() + "/kx_tk_db_" + std::to_string(::getpid());
  // The process id in the directory name keeps test runs going on at the same time out of each
  // other's files.
  std::filesystem::create_directories(dir);
  const std::wstring file = kxp::Utf8ToWide(dir + "/part.dwg");
  {
    ZcDbDatabase source(true);
    // kxdbAddLayer and AddLine write to the working database, so the source drawing takes that
    // place while it is filled.
    zcdbHostApplicationServices()->setWorkingDatabase(&source);
    ZcDbObjectId layer;
    ASSERT_EQ(kxdbAddLayer(L"PARTS", layer, 6, ZcDb::kLnWtByLayer), Zcad::eOk);
    AddLine(L"PARTS", 0);
    AddLine(L"0", 1);
    ASSERT_EQ(source.saveAs(file.c_str()), Zcad::eOk);
    // The fixture's drawing is put back before `source` goes out of scope; otherwise the working
    // database would point to a destroyed object.
    zcdbHostApplicationServices()->setWorkingDatabase(db);
  }
  ZcDbObjectId block;
  ASSERT_EQ(kxdbReadBlockFromDrawing(L"PART", file.c_str(), block), Zcad::eOk);
  ZcDbBlockTableRecord* rec = kxdbGetBlockDefinition(L"PART", ZcDb::kForRead);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->objectId(), block);
  // Both model space lines of the file became entities of the block.
  EXPECT_EQ(rec->entityIds().length(), 2);
  rec->close();
  // The drawing's layers come along; the block's first line sits on the merged layer.
  ZcDbObjectId parts;
  ASSERT_EQ(kxdbGetLayerIdFromString(L"PARTS", parts), Zcad::eOk);
  rec = kxdbGetBlockDefinition(L"PART", ZcDb::kForRead);
  ASSERT_NE(rec, nullptr);
  ZcDbEntity* first = nullptr;
  ASSERT_EQ(zcdbOpenObject(first, rec->entityIds()[0], ZcDb::kForRead), Zcad::eOk);
  // The line's layer id belongs to this drawing, so the reference was translated from the source
  // drawing.
  EXPECT_EQ(first->layerId(), parts);
  first->close();
  rec->close();
  // The file is no longer held: it can be written again.
  {
    ZcDbDatabase writer(true);
    // Writing over the same file would fail if the import still kept it open.
    EXPECT_EQ(writer.saveAs(file.c_str()), Zcad::eOk);
  }
  ZcDbObjectId none;
  // A file that is not there gives an error status and leaves the id null.
  EXPECT_NE(kxdbReadBlockFromDrawing(L"GONE", (file + L".missing").c_str(), none), Zcad::eOk);
  EXPECT_TRUE(none.isNull());
  std::filesystem::remove_all(dir);
}

}  // namespace
