// Symbol tables: the standard content of a new drawing, the naming rules,
// iteration, erase and undo, blocks and their entities, and the filing of
// every record kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/DxfFile.h>
#include <db/Dictionary.h>
#include <db/DimStyleTable.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/Layout.h>
#include <db/LinetypeTable.h>
#include <db/MemoryDwgFiler.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <db/ResbufDxfFiler.h>
#include <db/StandardContents.h>
#include <db/TextStyleTable.h>
#include <db/UcsTable.h>
#include <db/UndoController.h>
#include <db/ViewTable.h>
#include <db/ViewportTable.h>
#include <rx/testing/AbortCapture.h>

#include "EntityTestObjects.h"

namespace {


// Exercises the symbol tables of a drawing database: lookup, naming, erase, undo, iteration,
// cloning, and filing through DWG and DXF filers. The tests built on this fixture share the member
// database, and the small helpers open a table or record, do one thing and close it again, so a
// test can call them between its own opens. The filing tests mostly skip the tables: they fill a
// loose record, send it through dwgRoundTrip or dxfRoundTrip and compare the copy field by field.
// The last tests cover damaged streams, access without an open, and a layer's line type across two
// databases.
class SymbolTableTest : public ::testing::Test {
protected:
  // SetUp runs before each test of the fixture, so one process calls rxInit many times and it must
  // tolerate repeats. The class has to be registered before a test creates, casts or opens a
  // segment.
  void SetUp() override { KxTestSegment::rxInit(); }

  // Adds a layer (closed); its id.
  ZcDbObjectId addLayer(const wchar_t* name, Zcad::ErrorStatus expected = Zcad::eOk) {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbLayerTableRecord();
    // The status is ignored here: a loose record already refuses a name such as "bad|name", and
    // the add that follows must still report eInvalidSymbolTableName for it.
    rec->setName(name);
    ZcDbObjectId id;
    const Zcad::ErrorStatus es = table->add(id, rec);
    EXPECT_EQ(es, expected) << "adding layer";
    // Ownership turns on the result. After a successful add the database owns the record and has
    // left it open, so it is closed. After a refusal it still belongs to the caller, so it is
    // deleted.
    if (es == Zcad::eOk) rec->close();
    else delete rec;
    table->close();
    return id;
  }

  ZcDbObjectId layerId(const wchar_t* name, bool erased = false) {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db.getLayerTable(table), Zcad::eOk);
    ZcDbObjectId id;
    // The status is dropped because a failed lookup leaves the id null, and callers test for that.
    // With erased set, the lookup also finds a record that has been erased.
    table->getAt(name, id, erased);
    table->close();
    return id;
  }

  CString nameOf(ZcDbObjectId id) {
    ZcDbSymbolTableRecord* rec = nullptr;
    // The last argument lets erased records open too. A failed open gives a marker text instead of
    // an error status, so a comparison with the expected name fails visibly.
    if (zcdbOpenObject(rec, id, ZcDb::kForRead, true) != Zcad::eOk) return L"<unopenable>";
    CString n;
    rec->getName(n);
    rec->close();
    return n;
  }

  Zcad::ErrorStatus rename(ZcDbObjectId id, const wchar_t* name) {
    ZcDbSymbolTableRecord* rec = nullptr;
    // Opens without asking for erased records, so an erased id comes back as eWasErased from the
    // open and setName is never reached. Otherwise the result is the status of setName itself.
    Zcad::ErrorStatus es = zcdbOpenObject(rec, id, ZcDb::kForWrite);
    if (es != Zcad::eOk) return es;
    es = rec->setName(name);
    rec->close();
    return es;
  }

  Zcad::ErrorStatus eraseRecord(ZcDbObjectId id) {
    ZcDbObject* obj = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(obj, id, ZcDb::kForWrite);
    if (es != Zcad::eOk) return es;
    // The erase may be refused, as for a fixed or current record. The object is closed either way,
    // since leaving it open for write would block later opens, and the refusal is passed on.
    es = obj->erase();
    obj->close();
    return es;
  }

  // Built with the default arguments, which fill in the standard content. GoogleTest makes a new
  // fixture object per test, so layers added by one test never reach the next.
  ZcDbDatabase db;
};

TEST_F(SymbolTableTest, NewDrawingHasTheStandardContent) {
  struct Expect {
    ZcDbObjectId table;
    const wchar_t* name;
  };
  const Expect records[] = {
      {db.layerTableId(), L"0"},          {db.linetypeTableId(), L"ByBlock"},
      {db.linetypeTableId(), L"ByLayer"}, {db.linetypeTableId(), L"Continuous"},
      {db.textStyleTableId(), L"Standard"}, {db.dimStyleTableId(), L"Standard"},
      {db.blockTableId(), L"*Model_Space"}, {db.blockTableId(), L"*Paper_Space"},
      {db.viewportTableId(), L"*Active"},
  };
  for (const Expect& e : records) {
    const ZcDbObjectId id = kxp::FindSymbolRecord(e.table, e.name);
    ASSERT_FALSE(id.isNull()) << CString(e.name).GetString();
    // The lookup ignores case but this comparison does not, so a record stored as "BYLAYER" would
    // be found above and fail here.
    EXPECT_EQ(nameOf(id), CString(e.name)) << "stored with its case";
  }
  ZcDbRegAppTable* apps = nullptr;
  ASSERT_EQ(db.getRegAppTable(apps), Zcad::eOk);
  EXPECT_TRUE(apps->has(L"ACAD"));
  apps->close();

  // The database names its always-present records directly.
  EXPECT_EQ(nameOf(db.layerZero()), CString(L"0"));
  EXPECT_EQ(nameOf(db.byLayerLinetype()), CString(L"ByLayer"));
  EXPECT_EQ(nameOf(db.byBlockLinetype()), CString(L"ByBlock"));
  EXPECT_EQ(nameOf(db.continuousLinetype()), CString(L"Continuous"));

  // Layer "0": white, continuous.
  ZcDbLayerTableRecord* layer0 = nullptr;
  ASSERT_EQ(zcdbOpenObject(layer0, kxp::LayerZeroId(&db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(layer0->color().colorIndex(), 7);
  EXPECT_EQ(layer0->linetypeObjectId(), kxp::ContinuousLinetypeId(&db));
  EXPECT_FALSE(layer0->isOff());
  EXPECT_TRUE(layer0->isPlottable());
  layer0->close();

  // Header and dictionaries.
  EXPECT_EQ(db.clayer(), kxp::LayerZeroId(&db));
  EXPECT_EQ(db.celtype(), kxp::ByLayerLinetypeId(&db));
  EXPECT_EQ(db.textstyle(), kxp::FindSymbolRecord(db.textStyleTableId(), L"Standard"));
  EXPECT_EQ(db.dimstyle(), kxp::FindSymbolRecord(db.dimStyleTableId(), L"Standard"));
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod), Zcad::eOk);
  ZcDbObjectId layoutDict, groupDict;
  EXPECT_EQ(nod->getAt(L"ACAD_LAYOUT", layoutDict), Zcad::eOk);
  EXPECT_EQ(nod->getAt(L"ACAD_GROUP", groupDict), Zcad::eOk);
  nod->close();
  EXPECT_EQ(layoutDict, db.layoutDictionaryId());
  EXPECT_EQ(groupDict, db.groupDictionaryId());

  // Layouts bound to the layout blocks, both ways.
  ZcDbDictionary* layouts = nullptr;
  ASSERT_EQ(zcdbOpenObject(layouts, layoutDict, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(layouts->numEntries(), 2u);
  const wchar_t* names[] = {L"Model", L"Layout1"};
  const wchar_t* blocks[] = {L"*Model_Space", L"*Paper_Space"};
  for (int i = 0; i < 2; ++i) {
    ZcDbObject* obj = nullptr;
    // This getAt opens the layout as well as finding it, so the layout has to be closed at the end
    // of each pass, before the dictionary is closed.
    ASSERT_EQ(layouts->getAt(names[i], obj, ZcDb::kForRead), Zcad::eOk);
    ZcDbLayout* layout = ZcDbLayout::cast(obj);
    ASSERT_NE(layout, nullptr);
    const ZcDbObjectId block = kxp::FindSymbolRecord(db.blockTableId(), blocks[i]);
    EXPECT_EQ(layout->getBlockTableRecordId(), block);
    // The position in the two arrays doubles as the expected tab order: Model is 0 and Layout1 is
    // 1.
    EXPECT_EQ(layout->getTabOrder(), i);
    ZcDbBlockTableRecord* btr = nullptr;
    ASSERT_EQ(zcdbOpenObject(btr, block, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(btr->getLayoutId(), layout->objectId());
    EXPECT_TRUE(btr->isLayout());
    // A leading "*" alone does not make a block anonymous: "*Model_Space" and "*Paper_Space" are
    // layout blocks, while names like "*U1" are anonymous.
    EXPECT_FALSE(btr->isAnonymous());
    btr->close();
    layout->close();
  }
  layouts->close();

  // Filling again adds nothing.
  const int before = db.approxNumObjects();
  EXPECT_EQ(kxp::CreateStandardContents(&db), Zcad::eOk);
  EXPECT_EQ(db.approxNumObjects(), before);
}

TEST_F(SymbolTableTest, EmptyDatabaseGetsTheContentOnRequest) {
  // Passing false leaves out the standard content, so the table ids are null and getLayerTable
  // fails until CreateStandardContents has run.
  ZcDbDatabase empty(false);
  EXPECT_TRUE(empty.layerTableId().isNull());
  ZcDbLayerTable* table = nullptr;
  EXPECT_NE(empty.getLayerTable(table), Zcad::eOk);
  ASSERT_EQ(kxp::CreateStandardContents(&empty), Zcad::eOk);
  EXPECT_FALSE(kxp::LayerZeroId(&empty).isNull());
  EXPECT_FALSE(kxp::FindSymbolRecord(empty.blockTableId(), L"*Model_Space").isNull());
  EXPECT_EQ(empty.clayer(), kxp::LayerZeroId(&empty));
}

TEST_F(SymbolTableTest, NamesAreCaseInsensitiveAndKeepTheirCase) {
  const ZcDbObjectId road = addLayer(L"Road");
  // The Cyrillic name includes "ё" because its case pair is irregular. Most Russian letters differ
  // from their capitals by 32 code points (U+0434 and U+0414), but "ё" U+0451 and "Ё" U+0401
  // differ by 80, so folding by a fixed offset would miss it.
  const ZcDbObjectId cyr = addLayer(L"Дорога_ёж");
  EXPECT_EQ(layerId(L"ROAD"), road);
  EXPECT_EQ(layerId(L"road"), road);
  EXPECT_EQ(layerId(L"ДОРОГА_ЁЖ"), cyr);
  EXPECT_EQ(nameOf(cyr), CString(L"Дорога_ёж"));

  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table), Zcad::eOk);
  EXPECT_TRUE(table->has(L"rOAd"));
  EXPECT_TRUE(table->has(road));
  EXPECT_FALSE(table->has(kxp::ContinuousLinetypeId(&db))) << "a record of another table";
  ZcDbObjectId id;
  EXPECT_EQ(table->getAt(L"Nope", id), Zcad::eKeyNotFound);
  // A failed lookup must leave the id null; layerId relies on this because it drops the status.
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(table->getAt(nullptr, id), Zcad::eInvalidInput);
  ZcDbLayerTableRecord* rec = nullptr;
  ASSERT_EQ(table->getAt(L"road", rec, ZcDb::kForRead), Zcad::eOk);
  EXPECT_STREQ(rec->getName(), L"Road");
  wchar_t* copy = nullptr;
  // This overload allocates a copy that the caller must release with zcutDelString, unlike the
  // pointer returned by getName() just above, which is not freed.
  rec->getName(copy);
  EXPECT_STREQ(copy, L"Road");
  zcutDelString(copy);
  rec->close();
  table->close();
}

TEST_F(SymbolTableTest, AddRefusesDuplicatesInvalidNamesAndForeignRecords) {
  addLayer(L"Road");
  addLayer(L"ROAD", Zcad::eDuplicateRecordName);
  // Fifteen names: the empty one, thirteen with a forbidden punctuation mark and one with a
  // control character. "*" is refused for layers, although block and viewport tables use it in
  // their own special names.
  const wchar_t* invalid[] = {L"", L"a<b", L"a>b", L"a/b", L"a\\b", L"a\"b", L"a:b", L"a;b", L"a?b",
                              L"a*b", L"a|b", L"a,b", L"a=b", L"a`b", L"tab\tname"};
  for (const wchar_t* name : invalid) addLayer(name, Zcad::eInvalidSymbolTableName);

  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* wrongKind = new ZcDbLinetypeTableRecord();
  wrongKind->setName(L"Dashes");
  // The pointer type does not stop a line type record from being passed to a layer table, so the
  // kind is checked at run time. The refused record stays with the caller, which deletes it.
  EXPECT_EQ(table->add(wrongKind), Zcad::eWrongObjectType);
  delete wrongKind;
  EXPECT_EQ(table->add(static_cast<ZcDbSymbolTableRecord*>(nullptr)), Zcad::eNullObjectPointer);
  table->close();

  // A record already in the database cannot be added again.
  ASSERT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  ZcDbLayerTableRecord* road = nullptr;
  ASSERT_EQ(table->getAt(L"Road", road, ZcDb::kForRead), Zcad::eOk);
  // The record is open only for read, yet the answer is eAlreadyInDb. It still belongs to the
  // database, so it is closed and not deleted.
  EXPECT_EQ(table->add(road), Zcad::eAlreadyInDb);
  road->close();
  table->close();
}

TEST_F(SymbolTableTest, RenameChecksTheTableAndFixedNames) {
  const ZcDbObjectId road = addLayer(L"Road");
  addLayer(L"River");
  // The duplicate check ignores case, so "RIVER" collides with the existing "River".
  EXPECT_EQ(rename(road, L"RIVER"), Zcad::eDuplicateRecordName);
  EXPECT_EQ(rename(road, L"a*b"), Zcad::eInvalidSymbolTableName);
  // The search for duplicates must leave out the record being renamed, otherwise a change of case
  // alone would collide with itself.
  EXPECT_EQ(rename(road, L"ROAD"), Zcad::eOk) << "its own name in another case";
  EXPECT_EQ(nameOf(road), CString(L"ROAD"));
  EXPECT_EQ(rename(road, L"Highway"), Zcad::eOk);
  // A rename has to move the entry in the name lookup too: the old name stops resolving and the
  // new one leads to the same id.
  EXPECT_TRUE(layerId(L"Road").isNull());
  EXPECT_EQ(layerId(L"highway"), road);

  // Fixed names.
  EXPECT_EQ(rename(kxp::LayerZeroId(&db), L"Zero"), Zcad::eIllegalReplacement);
  EXPECT_EQ(rename(kxp::ByLayerLinetypeId(&db), L"Other"), Zcad::eIllegalReplacement);
  EXPECT_EQ(rename(kxp::ContinuousLinetypeId(&db), L"Solid"), Zcad::eIllegalReplacement);
  EXPECT_EQ(rename(kxp::FindSymbolRecord(db.blockTableId(), L"*Model_Space"), L"Model"),
            Zcad::eIllegalReplacement);
  // A refused rename must leave the stored name as it was.
  EXPECT_EQ(nameOf(kxp::LayerZeroId(&db)), CString(L"0"));

  // A record outside any table takes any valid name.
  ZcDbLayerTableRecord loose;
  // "River" is taken in the drawing's layer table, but this record is in no table, so there is
  // nothing to collide with. The character rules still apply, as the next check shows.
  EXPECT_EQ(loose.setName(L"River"), Zcad::eOk);
  EXPECT_EQ(loose.setName(L"bad|name"), Zcad::eInvalidSymbolTableName);
}

TEST_F(SymbolTableTest, EraseRulesAndErasedNamesCanBeReused) {
  const ZcDbObjectId road = addLayer(L"Road");
  EXPECT_EQ(eraseRecord(kxp::LayerZeroId(&db)), Zcad::eCannotBeErasedByCaller);
  EXPECT_EQ(eraseRecord(kxp::ContinuousLinetypeId(&db)), Zcad::eCannotBeErasedByCaller);
  EXPECT_EQ(eraseRecord(kxp::FindSymbolRecord(db.textStyleTableId(), L"Standard")), Zcad::eCannotBeErasedByCaller);
  EXPECT_EQ(eraseRecord(kxp::FindSymbolRecord(db.blockTableId(), L"*Paper_Space")), Zcad::eCannotBeErasedByCaller);
  // Being current is enough to protect an ordinary layer from erasure. The current layer has to be
  // moved back to "0" before the same erase succeeds.
  ASSERT_EQ(db.setClayer(road), Zcad::eOk);
  EXPECT_EQ(eraseRecord(road), Zcad::eCannotBeErasedByCaller) << "the current layer";
  ASSERT_EQ(db.setClayer(kxp::LayerZeroId(&db)), Zcad::eOk);
  ASSERT_EQ(eraseRecord(road), Zcad::eOk);

  EXPECT_TRUE(layerId(L"Road").isNull());
  EXPECT_EQ(layerId(L"Road", true), road) << "found on request";
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table), Zcad::eOk);
  EXPECT_FALSE(table->has(road));
  EXPECT_FALSE(table->has(L"Road"));
  table->close();

  // The erased "Road" still exists under its old id, but it no longer reserves the name. The add
  // creates a second record instead of reviving the first.
  const ZcDbObjectId again = addLayer(L"road");
  ASSERT_FALSE(again.isNull());
  EXPECT_NE(again, road);
  // Two records now answer to this name, one erased and one live; the plain lookup must return the
  // live one.
  EXPECT_EQ(layerId(L"ROAD"), again);
  EXPECT_EQ(rename(road, L"Road"), Zcad::eWasErased) << "an erased record does not open";
}

TEST_F(SymbolTableTest, IteratorFollowsAdditionOrderBothWays) {
  // The names are out of alphabetical order on purpose of the check: sorting by name would give
  // A-second, B-third, C-first, while addition order gives C-first, A-second, B-third.
  const ZcDbObjectId a = addLayer(L"C-first");
  const ZcDbObjectId b = addLayer(L"A-second");
  const ZcDbObjectId c = addLayer(L"B-third");
  ASSERT_EQ(eraseRecord(b), Zcad::eOk);
  const ZcDbObjectId zero = kxp::LayerZeroId(&db);

  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table), Zcad::eOk);
  // Walks the table with a new iterator and returns the ids it visits. The direction and the
  // skipping of erased records are given both when the iterator is made and at each step, so the
  // two calls must agree. The caller owns the iterator and deletes it.
  auto collect = [&](bool forward, bool skipDeleted) {
    ZcDbLayerTableIterator* it = nullptr;
    EXPECT_EQ(table->newIterator(it, forward, skipDeleted), Zcad::eOk);
    std::vector<ZcDbObjectId> ids;
    for (; !it->done(); it->step(forward, skipDeleted)) {
      ZcDbObjectId id;
      EXPECT_EQ(it->getRecordId(id), Zcad::eOk);
      ids.push_back(id);
    }
    ZcDbObjectId none;
    // An exhausted iterator must report eIteratorDone instead of handing out the last record
    // again.
    EXPECT_EQ(it->getRecordId(none), Zcad::eIteratorDone);
    delete it;
    return ids;
  };
  // Layer "0" leads because the standard content was created before the test added its own layers.
  EXPECT_EQ(collect(true, true), (std::vector<ZcDbObjectId>{zero, a, c}));
  EXPECT_EQ(collect(true, false), (std::vector<ZcDbObjectId>{zero, a, b, c}));
  EXPECT_EQ(collect(false, true), (std::vector<ZcDbObjectId>{c, a, zero}));

  // Typed records and seek.
  ZcDbLayerTableIterator* it = nullptr;
  table->newIterator(it);
  EXPECT_EQ(it->seek(c), Zcad::eOk);
  ZcDbLayerTableRecord* rec = nullptr;
  ASSERT_EQ(it->getRecord(rec), Zcad::eOk);
  EXPECT_STREQ(rec->getName(), L"B-third");
  rec->close();
  // Seeking works by id, and a line type's id is not in a layer table. The failure is reported as
  // eInvalidInput.
  EXPECT_EQ(it->seek(kxp::ContinuousLinetypeId(&db)), Zcad::eInvalidInput);
  delete it;
  table->close();
}

TEST_F(SymbolTableTest, UndoBringsBackNamesAndRemovesAddedRecords) {
  const ZcDbObjectId road = addLayer(L"Road");
  kxp::UndoController& undo = db.undoController();
  // The rename and the add below fall into one group, so a single undo must reverse both. "Road"
  // was added before the group and therefore survives it.
  undo.startUndoGroup();
  ASSERT_EQ(rename(road, L"Street"), Zcad::eOk);
  const ZcDbObjectId river = addLayer(L"River");
  undo.endUndoGroup();
  EXPECT_EQ(layerId(L"Street"), road);
  EXPECT_EQ(layerId(L"River"), river);

  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_EQ(layerId(L"Road"), road);
  EXPECT_TRUE(layerId(L"Street").isNull());
  EXPECT_TRUE(layerId(L"River").isNull());
  // addLayer expects success, so this fails with a duplicate name if the undone record still held
  // "River".
  addLayer(L"River");  // the name is free again
}

TEST_F(SymbolTableTest, AnonymousBlocksGetUniqueNumbers) {
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db.getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  std::vector<ZcDbObjectId> ids;
  for (int i = 0; i < 3; ++i) {
    auto* btr = new ZcDbBlockTableRecord();
    // The bare prefix "*U" is accepted while the record is loose. The number is given when the
    // record joins the table, since only the table knows which numbers are taken.
    ASSERT_EQ(btr->setName(L"*U"), Zcad::eOk);
    ZcDbObjectId id;
    ASSERT_EQ(table->add(id, btr), Zcad::eOk);
    EXPECT_TRUE(btr->isAnonymous());
    EXPECT_FALSE(btr->isLayout());
    btr->close();
    ids.push_back(id);
  }
  auto* named = new ZcDbBlockTableRecord();
  ASSERT_EQ(named->setName(L"Колодец"), Zcad::eOk);
  ASSERT_EQ(table->add(named), Zcad::eOk);
  EXPECT_FALSE(named->isAnonymous());
  // A record renamed to "*D" inside the table gets a number at once.
  EXPECT_EQ(named->setName(L"*D"), Zcad::eOk);
  // Numbers are counted per prefix: three "*U" blocks exist already, yet the first "*D" block gets
  // 1 and not 4.
  EXPECT_STREQ(named->getName(), L"*D1");
  EXPECT_TRUE(named->isAnonymous());
  named->close();
  auto* star = new ZcDbBlockTableRecord();
  EXPECT_EQ(star->setName(L"*"), Zcad::eInvalidSymbolTableName);
  delete star;
  table->close();
  EXPECT_EQ(nameOf(ids[0]), CString(L"*U1"));
  EXPECT_EQ(nameOf(ids[1]), CString(L"*U2"));
  EXPECT_EQ(nameOf(ids[2]), CString(L"*U3"));
}

TEST_F(SymbolTableTest, ManyAnonymousBlocksStayUniqueAndFast) {
  // Thousands of anonymous blocks (the system's objects make one each) with
  // renames in between: numbering must stay unique without quadratic cost.
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db.getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  std::set<std::wstring> names;
  ZcDbObjectId renamed;
  for (int i = 0; i < 4000; ++i) {
    auto* btr = new ZcDbBlockTableRecord();
    btr->setName(L"*U");
    ZcDbObjectId id;
    ASSERT_EQ(table->add(id, btr), Zcad::eOk);
    if (i == 1000) {
      ASSERT_EQ(btr->setName(L"Named"), Zcad::eOk);  // frees "*U1001"
      renamed = id;
    }
    // The name is collected after the possible rename, so the pass with i == 1000 contributes
    // "Named" and not its former number.
    names.insert(btr->getName());
    btr->close();
  }
  table->close();
  // 4000 distinct strings are "Named" plus 3999 different "*U" names; one repeated number would
  // make the set smaller.
  EXPECT_EQ(names.size(), 4000u);
  EXPECT_EQ(nameOf(renamed), CString(L"Named"));
  // 3999 numbered blocks remain. If 1001 is given out again, the numbers run from 1 to 3999 and
  // only "*U1001" is present. If it is skipped, they run to 4000 with a gap and only "*U4000" is
  // present. Exactly one of the two names exists in either case.
  EXPECT_EQ(names.count(L"*U4000") + names.count(L"*U1001"), 1u) << "a freed number is reused once";
}

TEST_F(SymbolTableTest, ViewportsShareTheActiveName) {
  ZcDbViewportTable* table = nullptr;
  ASSERT_EQ(db.getViewportTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* second = new ZcDbViewportTableRecord();
  second->setName(L"*ACTIVE");
  // The standard content already holds an "*Active" viewport. Several records may share that one
  // name, in any case, while an ordinary name such as "Left" must stay unique.
  EXPECT_EQ(table->add(second), Zcad::eOk);
  second->close();
  for (int i = 0; i < 2; ++i) {
    auto* named = new ZcDbViewportTableRecord();
    named->setName(L"Left");
    const Zcad::ErrorStatus es = table->add(named);
    EXPECT_EQ(es, i == 0 ? Zcad::eOk : Zcad::eDuplicateRecordName);
    if (es == Zcad::eOk) named->close();
    else delete named;
  }
  // Three records: the standard "*Active", the second one added under that name, and one "Left".
  // The refused duplicate is not counted.
  EXPECT_EQ(table->numRecords(), 3);
  table->close();
}

TEST_F(SymbolTableTest, EntitiesAppendIterateAndGoWithTheirBlock) {
  const ZcDbObjectId road = addLayer(L"Road");
  ASSERT_EQ(db.setClayer(road), Zcad::eOk);
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db.getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, model, ZcDb::kForWrite), Zcad::eOk);
  // The table is closed while the model space record stays open; closing one does not close the
  // other.
  table->close();
  std::vector<ZcDbObjectId> ids;
  for (int i = 0; i < 3; ++i) {
    // The start point's x equals the loop index, which later tells which segments the iterator
    // returned and in what order.
    auto* seg = new KxTestSegment(ZcGePoint3d(i, 0, 0), ZcGePoint3d(i, 1, 0));
    ZcDbObjectId id;
    ASSERT_EQ(model->appendZcDbEntity(id, seg), Zcad::eOk);
    EXPECT_TRUE(seg->isWriteEnabled()) << "left open for the caller";
    EXPECT_EQ(seg->blockId(), model->objectId());
    EXPECT_EQ(seg->layerId(), road) << "current layer taken";
    seg->close();
    ids.push_back(id);
  }
  EXPECT_EQ(model->appendZcDbEntity(static_cast<ZcDbEntity*>(nullptr)), Zcad::eNullEntityPointer);
  KxTestSegment* first = nullptr;
  ASSERT_EQ(zcdbOpenObject(first, ids[0], ZcDb::kForRead), Zcad::eOk);
  // The segment is already in this block and open only for read. The append must refuse it for
  // belonging to the database, before trying to change it.
  EXPECT_EQ(model->appendZcDbEntity(first), Zcad::eAlreadyInDb);
  first->close();
  model->close();

  ASSERT_EQ(eraseRecord(ids[1]), Zcad::eOk);
  ZcDbBlockTableRecord* btr = nullptr;
  ASSERT_EQ(zcdbOpenObject(btr, kxp::FindSymbolRecord(db.blockTableId(), L"*Model_Space"), ZcDb::kForRead),
            Zcad::eOk);
  ZcDbBlockTableRecordIterator* it = nullptr;
  ASSERT_EQ(btr->newIterator(it), Zcad::eOk);
  std::vector<double> xs;
  for (; !it->done(); it->step()) {
    ZcDbEntity* ent = nullptr;
    ASSERT_EQ(it->getEntity(ent), Zcad::eOk);
    // The cast is used without a null check because the test has put nothing but KxTestSegment
    // objects into this model space.
    xs.push_back(KxTestSegment::cast(ent)->startPoint().x);
    ent->close();
  }
  delete it;
  btr->close();
  // The segment at x = 1 was erased, and the iterator made with default arguments passes over it.
  // The others keep the order in which they were appended.
  EXPECT_EQ(xs, (std::vector<double>{0.0, 2.0}));

  // A block outside the database takes no entities.
  ZcDbBlockTableRecord loose;
  KxTestSegment seg;
  // Both objects live on the stack, so the refused append must not take ownership of the segment;
  // its destructor runs at the end of the test.
  EXPECT_EQ(loose.appendZcDbEntity(&seg), Zcad::eNotInDatabase);

  // A named block erased takes its entities with it, and brings back those
  // it took: an entity erased before the block stays erased.
  ASSERT_EQ(db.getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"Well");
  ZcDbObjectId blockId, inner, replaced;
  ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
  table->close();
  // The block is still open for write from the add, although its table is closed. It stays open
  // through the appends and both rounds below.
  for (ZcDbObjectId* id : {&replaced, &inner}) {
    auto* innerSeg = new KxTestSegment();
    ASSERT_EQ(block->appendZcDbEntity(*id, innerSeg), Zcad::eOk);
    innerSeg->close();
  }
  // Erased on its own, before the block. The block must remember which entities its own erase
  // took, or unerasing it would bring this one back as well.
  ASSERT_EQ(eraseRecord(replaced), Zcad::eOk);
  // The second round repeats the cycle on the restored block, so a record of taken entities left
  // over from the first round would show up as a wrong state or count.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(block->erase(), Zcad::eOk);
    EXPECT_TRUE(inner.isErased());
    ASSERT_EQ(block->erase(false), Zcad::eOk);
    EXPECT_FALSE(inner.isErased()) << round;
    EXPECT_TRUE(replaced.isErased()) << round;
    // Two entities were appended, but only "inner" is live, so the list holds one id.
    EXPECT_EQ(block->entityIds().length(), 1) << round;
  }
  block->close();
}

TEST_F(SymbolTableTest, WblockCloneMapsRecordsByName) {
  const ZcDbObjectId road = addLayer(L"Road");
  ZcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(zcdbOpenObject(layer, road, ZcDb::kForWrite), Zcad::eOk);
  ZcCmColor green;
  green.setColorIndex(3);
  layer->setColor(green);
  layer->close();

  ZcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(zcdbOpenObject(model, kxp::FindSymbolRecord(db.blockTableId(), L"*Model_Space"), ZcDb::kForWrite),
            Zcad::eOk);
  auto* onRoad = new KxTestSegment(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 0, 0));
  auto* onZero = new KxTestSegment(ZcGePoint3d(0, 1, 0), ZcGePoint3d(5, 1, 0));
  ZcDbObjectId a, b;
  ASSERT_EQ(model->appendZcDbEntity(a, onRoad), Zcad::eOk);
  // The layer is set by name after the append, when the segment belongs to the database whose
  // layer table holds "Road".
  onRoad->setLayer(L"Road");
  onRoad->close();
  ASSERT_EQ(model->appendZcDbEntity(b, onZero), Zcad::eOk);
  onZero->close();
  model->close();

  // The destination has standard content of its own, including its own layer "0" and "ByLayer", so
  // the clone must match those by name and not bring second copies.
  ZcDbDatabase dest;
  const ZcDbObjectId destModel = kxp::FindSymbolRecord(dest.blockTableId(), L"*Model_Space");
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  ASSERT_EQ(dest.wblockCloneObjects(ids, destModel, map, ZcDb::kDrcIgnore), Zcad::eOk);

  const ZcDbObjectId destRoad = kxp::FindSymbolRecord(dest.layerTableId(), L"Road");
  ASSERT_FALSE(destRoad.isNull()) << "the layer came along into the destination's table";
  ZcDbLayerTableRecord* copied = nullptr;
  ASSERT_EQ(zcdbOpenObject(copied, destRoad, ZcDb::kForRead), Zcad::eOk);
  // Colour 3 was set on the source layer only, so finding it here shows that the record's data was
  // copied, not just a layer created under the same name.
  EXPECT_EQ(copied->color().colorIndex(), 3);
  copied->close();

  ZcDbBlockTableRecord* dm = nullptr;
  ASSERT_EQ(zcdbOpenObject(dm, destModel, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectIdArray entities = dm->entityIds();
  dm->close();
  ASSERT_EQ(entities.length(), 2);
  // The expected layers follow the order of the ids passed to the clone: the segment on "Road"
  // first, then the one on "0".
  const ZcDbObjectId expectedLayers[] = {destRoad, kxp::LayerZeroId(&dest)};
  for (int i = 0; i < 2; ++i) {
    ZcDbEntity* ent = nullptr;
    ASSERT_EQ(zcdbOpenObject(ent, entities[i], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(ent->layerId(), expectedLayers[i]) << "layer " << i << " maps into the destination";
    EXPECT_EQ(ent->linetypeId(), kxp::ByLayerLinetypeId(&dest));
    EXPECT_EQ(ent->blockId(), destModel);
    ent->close();
  }
  // "0" was mapped, not copied.
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(dest.getLayerTable(layers), Zcad::eOk);
  // The two records are the destination's own "0" and the cloned "Road".
  EXPECT_EQ(layers->numRecords(), 2);
  layers->close();
}

// --- filing of every record kind ---

// Files src out through a DWG filer and into a new record of the same class.
template <class T>
std::unique_ptr<T> dwgRoundTrip(const T& src, ZcDbDatabase* db, std::vector<std::uint8_t>* bytes = nullptr) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, db);
  EXPECT_EQ(src.dwgOutFields(&out), Zcad::eOk);
  if (bytes) *bytes = out.buffer();
  // The reader is given a pointer into the writer's buffer, so "out" has to stay alive until
  // reading is over.
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kCopyFiler, db);
  auto copy = std::make_unique<T>();
  EXPECT_EQ(copy->dwgInFields(&in), Zcad::eOk);
  // A success status alone would not reveal a writer that files more than the reader takes. Bytes
  // left over here mean that the two methods disagree about the layout.
  EXPECT_TRUE(in.atEnd()) << "every byte read back";
  return copy;
}

// The same through the DXF item filer.
template <class T>
std::unique_ptr<T> dxfRoundTrip(const T& src, ZcDbDatabase* db) {
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, db);
  EXPECT_EQ(src.dxfOutFields(&out), Zcad::eOk);
  kxp::ResbufDxfFiler in(ZcDb::kFileFiler, db);
  // The items go straight from one filer to the other with no text between them, so this covers
  // the records' group codes but not the formatting of a DXF file.
  in.setItems(out.items());
  auto copy = std::make_unique<T>();
  EXPECT_EQ(copy->dxfInFields(&in), Zcad::eOk) << CString(in.errorMessage()).GetString();
  return copy;
}

TEST_F(SymbolTableTest, LayerRecordRoundTrips) {
  ZcDbLayerTableRecord src;
  src.setName(L"Сети_Газ");
  ZcCmColor c;
  c.setRGB(10, 20, 30);
  src.setColor(c);
  src.setIsOff(true);
  src.setIsFrozen(true);
  src.setIsLocked(true);
  src.setIsPlottable(false);
  src.setLineWeight(ZcDb::kLnWt035);
  src.setLinetypeObjectId(kxp::ContinuousLinetypeId(&db));
  src.setPlotStyleName(L"Style1");
  src.setDescription(L"gas lines");
  auto check = [&](const ZcDbLayerTableRecord& r, bool dxf) {
    EXPECT_STREQ(r.getName(), L"Сети_Газ");
    EXPECT_EQ(r.color(), c);
    EXPECT_TRUE(r.isOff());
    EXPECT_TRUE(r.isFrozen());
    EXPECT_TRUE(r.isLocked());
    EXPECT_FALSE(r.isPlottable());
    EXPECT_EQ(r.lineWeight(), ZcDb::kLnWt035);
    EXPECT_EQ(r.linetypeObjectId(), kxp::ContinuousLinetypeId(&db));
    // The plot style name and the description are compared for the DWG pass only. Both getters
    // return strings the caller must free.
    if (!dxf) {
      wchar_t* s = r.plotStyleName();
      EXPECT_STREQ(s, L"Style1");
      zcutDelString(s);
      s = r.description();
      EXPECT_STREQ(s, L"gas lines");
      zcutDelString(s);
    }
  };
  check(*dwgRoundTrip(src, &db), false);
  check(*dxfRoundTrip(src, &db), true);

  // The DXF items are the host's.
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  src.dxfOutFields(&out);
  bool sawNegativeColor = false, sawLinetype = false, sawPlot = false;
  for (const kxp::DxfItem& item : out.items()) {
    // These flags keep the verdict on the last item with the given code: a later item 62 with a
    // positive value would turn the first flag back to false.
    if (item.code == 62) sawNegativeColor = item.i < 0;
    if (item.code == 6) sawLinetype = item.s == L"Continuous";
    if (item.code == 290) sawPlot = item.i == 0;
  }
  EXPECT_TRUE(sawNegativeColor) << "an off layer files a negative colour";
  EXPECT_TRUE(sawLinetype);
  EXPECT_TRUE(sawPlot);
}

TEST_F(SymbolTableTest, LinetypeTextStyleAndBlockRecordsRoundTrip) {
  const ZcDbObjectId standard = kxp::FindSymbolRecord(db.textStyleTableId(), L"Standard");
  ZcDbLinetypeTableRecord lt;
  lt.setName(L"Gas");
  lt.setComments(L"Gas ---- GAS ----");
  // The count comes first because the setters below address dashes by index, 0 to 2.
  lt.setNumDashes(3);
  lt.setDashLengthAt(0, 0.5);
  lt.setDashLengthAt(1, -0.2);
  lt.setDashLengthAt(2, -0.25);
  lt.setShapeStyleAt(1, standard);
  lt.setTextAt(1, L"GAS");
  lt.setShapeScaleAt(1, 0.1);
  lt.setShapeRotationAt(1, std::numbers::pi / 6);
  lt.setShapeOffsetAt(1, ZcGeVector2d(-0.1, -0.05));
  lt.setShapeIsUcsOrientedAt(1, true);
  // The length is set explicitly and matches the dashes: 0.5 + 0.2 + 0.25 = 0.95, with gaps
  // counted by their absolute value.
  lt.setPatternLength(0.95);
  // Pass 0 goes through the DWG filer and pass 1 through the DXF filer, so the same expectations
  // hold for both. The loops below follow the same scheme.
  for (int pass = 0; pass < 2; ++pass) {
    auto r = pass == 0 ? dwgRoundTrip(lt, &db) : dxfRoundTrip(lt, &db);
    EXPECT_STREQ(r->getName(), L"Gas");
    const wchar_t* comments = nullptr;
    r->comments(comments);
    EXPECT_STREQ(comments, L"Gas ---- GAS ----");
    ASSERT_EQ(r->numDashes(), 3);
    EXPECT_DOUBLE_EQ(r->dashLengthAt(2), -0.25);
    EXPECT_DOUBLE_EQ(r->patternLength(), 0.95);
    EXPECT_EQ(r->shapeStyleAt(1), standard);
    const wchar_t* text = nullptr;
    r->textAt(1, text);
    EXPECT_STREQ(text, L"GAS");
    EXPECT_NEAR(r->shapeRotationAt(1), std::numbers::pi / 6, 1e-12);
    EXPECT_DOUBLE_EQ(r->shapeOffsetAt(1).y, -0.05);
    EXPECT_TRUE(r->shapeIsUcsOrientedAt(1));
    // Only dash 1 carries the text and its flag; dash 0 shows that the flag is kept per dash and
    // does not spread to the others.
    EXPECT_FALSE(r->shapeIsUcsOrientedAt(0));
  }

  ZcDbTextStyleTableRecord ts;
  ts.setName(L"Подписи");
  ts.setFileName(L"isocpeur.ttf");
  ts.setBigFontFileName(L"bigfont.shx");
  ts.setTextSize(3.5);
  ts.setXScale(0.8);
  ts.setObliquingAngle(15.0 * std::numbers::pi / 180.0);
  ts.setPriorSize(5.0);
  ts.setFlagBits(4);
  ts.setIsVertical(true);
  ts.setFont(L"ISOCPEUR", true, false, 204, 34);
  // The three refused calls come after the valid ones. The copies must still show 0.8, 15 degrees
  // and 3.5, so a setter that stored a value before rejecting it would be noticed.
  EXPECT_EQ(ts.setXScale(0.0), Zcad::eInvalidInput);
  EXPECT_EQ(ts.setObliquingAngle(std::numbers::pi / 2), Zcad::eInvalidInput);
  EXPECT_EQ(ts.setTextSize(-1.0), Zcad::eInvalidInput);
  for (int pass = 0; pass < 2; ++pass) {
    auto r = pass == 0 ? dwgRoundTrip(ts, &db) : dxfRoundTrip(ts, &db);
    const wchar_t* file = nullptr;
    r->fileName(file);
    EXPECT_STREQ(file, L"isocpeur.ttf");
    r->bigFontFileName(file);
    EXPECT_STREQ(file, L"bigfont.shx");
    EXPECT_DOUBLE_EQ(r->textSize(), 3.5);
    EXPECT_DOUBLE_EQ(r->xScale(), 0.8);
    // Angles are in radians in memory while DXF files this one in degrees. The conversion there
    // and back can change the last digits, hence the tolerance.
    EXPECT_NEAR(r->obliquingAngle(), 15.0 * std::numbers::pi / 180.0, 1e-12);
    EXPECT_DOUBLE_EQ(r->priorSize(), 5.0);
    EXPECT_EQ(r->flagBits(), 4);
    EXPECT_TRUE(r->isVertical());
    EXPECT_FALSE(r->isShapeFile());
    if (pass == 0) {
      wchar_t* face = nullptr;
      // The flags start with the opposite of the expected values, so a font() call that left them
      // untouched would fail the checks.
      bool bold = false, italic = true;
      int charset = 0, pitch = 0;
      r->font(face, bold, italic, charset, pitch);
      EXPECT_STREQ(face, L"ISOCPEUR");
      EXPECT_TRUE(bold);
      EXPECT_FALSE(italic);
      EXPECT_EQ(charset, 204);
      EXPECT_EQ(pitch, 34);
      zcutDelString(face);
    }
  }

  ZcDbBlockTableRecord block;
  block.setName(L"Well");
  block.setOrigin(ZcGePoint3d(1, 2, 3));
  block.setComments(L"a well");
  block.setBlockInsertUnits(ZcDb::kUnitsMeters);
  block.setExplodable(false);
  auto b = dwgRoundTrip(block, &db);
  EXPECT_STREQ(b->getName(), L"Well");
  EXPECT_EQ(b->origin(), ZcGePoint3d(1, 2, 3));
  const wchar_t* comments = nullptr;
  b->comments(comments);
  EXPECT_STREQ(comments, L"a well");
  EXPECT_EQ(b->blockInsertUnits(), ZcDb::kUnitsMeters);
  EXPECT_FALSE(b->explodable());
  // For DXF only the name, the insert units and the explodable flag are compared; the origin and
  // the comments are checked in the DWG copy alone.
  auto bx = dxfRoundTrip(block, &db);
  EXPECT_STREQ(bx->getName(), L"Well");
  EXPECT_EQ(bx->blockInsertUnits(), ZcDb::kUnitsMeters);
  EXPECT_FALSE(bx->explodable());
}

TEST_F(SymbolTableTest, UcsViewViewportAndDimStyleRecordsRoundTrip) {
  ZcDbUCSTableRecord ucs;
  ucs.setName(L"Site");
  ucs.setOrigin(ZcGePoint3d(100, 200, 0));
  // The length is 2 on purpose of the check below: the setter scales (0, 2, 0) to (0, 1, 0). A
  // zero vector has no direction to scale, so it is refused and the earlier axis stays.
  ucs.setXAxis(ZcGeVector3d(0, 2, 0));
  ucs.setYAxis(ZcGeVector3d(-1, 0, 0));
  EXPECT_EQ(ucs.setXAxis(ZcGeVector3d(0, 0, 0)), Zcad::eInvalidInput);
  for (int pass = 0; pass < 2; ++pass) {
    auto r = pass == 0 ? dwgRoundTrip(ucs, &db) : dxfRoundTrip(ucs, &db);
    EXPECT_EQ(r->origin(), ZcGePoint3d(100, 200, 0));
    EXPECT_EQ(r->xAxis(), ZcGeVector3d(0, 1, 0)) << "kept as a unit vector";
    EXPECT_EQ(r->yAxis(), ZcGeVector3d(-1, 0, 0));
  }

  ZcDbViewTableRecord view;
  view.setName(L"Plan");
  view.setCenterPoint(ZcGePoint2d(5, 6));
  view.setHeight(40);
  view.setWidth(60);
  view.setTarget(ZcGePoint3d(1, 1, 0));
  view.setViewDirection(ZcGeVector3d(1, 1, 1));
  view.setViewTwist(0.25);
  view.setPerspectiveEnabled(true);
  view.setIsPaperspaceView(true);
  ASSERT_EQ(view.setUcs(ZcGePoint3d(1, 0, 0), ZcGeVector3d(0, 1, 0), ZcGeVector3d(0, 0, 1)), Zcad::eOk);
  // (1, 0, 0) and (2, 0, 0) are parallel and span no plane. The refusal must leave the UCS set one
  // line earlier, which the loop reads back.
  EXPECT_EQ(view.setUcs(ZcGePoint3d(), ZcGeVector3d(1, 0, 0), ZcGeVector3d(2, 0, 0)), Zcad::eInvalidInput);
  for (int pass = 0; pass < 2; ++pass) {
    auto r = pass == 0 ? dwgRoundTrip(view, &db) : dxfRoundTrip(view, &db);
    EXPECT_EQ(r->centerPoint(), ZcGePoint2d(5, 6));
    EXPECT_DOUBLE_EQ(r->height(), 40);
    EXPECT_DOUBLE_EQ(r->width(), 60);
    // Unlike the UCS axes, the view direction keeps its length: (1, 1, 1) is not scaled to a unit
    // vector.
    EXPECT_EQ(r->viewDirection(), ZcGeVector3d(1, 1, 1));
    EXPECT_NEAR(r->viewTwist(), 0.25, 1e-12);
    EXPECT_TRUE(r->perspectiveEnabled());
    EXPECT_TRUE(r->isPaperspaceView());
    ZcGePoint3d o;
    ZcGeVector3d x, y;
    r->getUcs(o, x, y);
    EXPECT_EQ(o, ZcGePoint3d(1, 0, 0));
    EXPECT_EQ(y, ZcGeVector3d(0, 0, 1));
  }

  ZcDbViewportTableRecord vp;
  vp.setName(ZcDbViewportTableRecord::kActive);
  vp.setLowerLeftCorner(ZcGePoint2d(0, 0.5));
  vp.setUpperRightCorner(ZcGePoint2d(0.5, 1));
  vp.setCenterPoint(ZcGePoint2d(210, 148.5));
  vp.setHeight(297);
  vp.setWidth(420);
  vp.setGridEnabled(true);
  vp.setSnapIncrements(ZcGeVector2d(5, 2.5));
  for (int pass = 0; pass < 2; ++pass) {
    auto r = pass == 0 ? dwgRoundTrip(vp, &db) : dxfRoundTrip(vp, &db);
    EXPECT_STREQ(r->getName(), L"*Active");
    EXPECT_EQ(r->lowerLeftCorner(), ZcGePoint2d(0, 0.5));
    EXPECT_EQ(r->centerPoint(), ZcGePoint2d(210, 148.5));
    EXPECT_DOUBLE_EQ(r->height(), 297);
    // The width is not filed directly in DXF. The reader has to rebuild it as height times aspect
    // ratio: 420 / 297 is about 1.414, and 297 times that gives 420 again.
    EXPECT_DOUBLE_EQ(r->width(), 420) << "DXF carries the aspect ratio";
    EXPECT_TRUE(r->gridEnabled());
    EXPECT_EQ(r->snapIncrements(), ZcGeVector2d(5, 2.5));
  }

  ZcDbDimStyleTableRecord dim;
  dim.setName(L"ГОСТ");
  EXPECT_DOUBLE_EQ(dim.dimasz(), 2.5) << "metric defaults";
  EXPECT_DOUBLE_EQ(dim.dimtxt(), 2.5);
  dim.setDimscale(100.0);
  dim.setDimtxt(3.5);
  dim.setDimtad(0);
  dim.setDimdec(3);
  dim.setDimtih(true);
  dim.setDimpost(L"<> м");
  dim.setDimtxsty(kxp::FindSymbolRecord(db.textStyleTableId(), L"Standard"));
  ZcCmColor red;
  red.setColorIndex(1);
  dim.setDimclrt(red);
  dim.setDimlwd(ZcDb::kLnWt025);
  // The cast forces in a number that is not one of the line weights, so the setter has to check
  // the value and cannot rely on the enum type.
  EXPECT_EQ(dim.setDimlwe(static_cast<ZcDb::LineWeight>(7)), Zcad::eInvalidInput);
  for (int pass = 0; pass < 2; ++pass) {
    auto r = pass == 0 ? dwgRoundTrip(dim, &db) : dxfRoundTrip(dim, &db);
    EXPECT_DOUBLE_EQ(r->dimscale(), 100.0);
    EXPECT_DOUBLE_EQ(r->dimtxt(), 3.5);
    EXPECT_EQ(r->dimtad(), 0);
    EXPECT_EQ(r->dimdec(), 3);
    EXPECT_TRUE(r->dimtih());
    EXPECT_STREQ(r->dimpost(), L"<> м");
    EXPECT_EQ(r->dimtxsty(), kxp::FindSymbolRecord(db.textStyleTableId(), L"Standard"));
    EXPECT_EQ(r->dimclrt().colorIndex(), 1);
    // This colour was never set, so it also shows that setting dimclrt does not touch its
    // neighbours.
    EXPECT_EQ(r->dimclrd().colorIndex(), 0) << "by block";
    EXPECT_EQ(r->dimlwd(), ZcDb::kLnWt025);
  }
}

TEST_F(SymbolTableTest, TablesRoundTripTheirRecordList) {
  addLayer(L"Road");
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table), Zcad::eOk);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(table->dwgOutFields(&out), Zcad::eOk);
  const ZcDbObjectIdArray ids = table->recordIds();
  table->close();
  ZcDbLayerTable copy;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kCopyFiler, &db);
  ASSERT_EQ(copy.dwgInFields(&in), Zcad::eOk);
  EXPECT_EQ(copy.recordIds().length(), ids.length());
  // Index 1 is "Road", because the standard layer "0" comes first. The search uses another case,
  // so the rebuilt index must ignore case as the original does.
  EXPECT_EQ(copy.lookUp(L"ROAD"), ids[1]) << "the name index is rebuilt from the records";
}

// A record list that names records more than once reads as each record
// once, where it first appears; the order of first appearance is worked out
// here with a set of its own. A long list grows the reader's set of the ids
// seen several times.
TEST_F(SymbolTableTest, RecordListedTwiceIsKeptOnceInFirstPlace) {
  std::vector<ZcDbObjectId> layers;
  for (int i = 0; i < 300; ++i) layers.push_back(addLayer((L"Twice" + std::to_wstring(i)).c_str()));
  std::vector<ZcDbObjectId> listed;
  for (int i = 0; i < 300; ++i) {
    // 7 and 300 have no common factor, so (i * 7) % 300 visits each layer once, in a scattered
    // order: 0, 7, 14 and so on, with 1 reached at i = 43. Each layer is listed here and again two
    // lines below.
    listed.push_back(layers[static_cast<std::size_t>((i * 7) % 300)]);
    // Every third pass slips in another layer, often ahead of its own turn: i = 6 lists layer 3,
    // whose turn comes only at i = 129. The list ends up with 700 entries for 300 layers.
    if (i % 3 == 0) listed.push_back(layers[static_cast<std::size_t>(i / 2)]);
    listed.push_back(layers[static_cast<std::size_t>((i * 7) % 300)]);
  }
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table), Zcad::eOk);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, &db);
  // The qualified call files only the ZcDbObject part. The table's own part is then written by
  // hand in the order its reader expects: a leading 1, the count and the ids. This makes it
  // possible to file a list with repeats.
  ASSERT_EQ(table->ZcDbObject::dwgOutFields(&out), Zcad::eOk);
  table->close();
  out.writeUInt32(1);
  out.writeUInt32(static_cast<std::uint32_t>(listed.size()));
  for (const ZcDbObjectId& id : listed) out.writeHardOwnershipId(id);
  ZcDbLayerTable copy;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kCopyFiler, &db);
  ASSERT_EQ(copy.dwgInFields(&in), Zcad::eOk);
  EXPECT_TRUE(in.atEnd());
  std::vector<ZcDbObjectId> expected;
  std::set<ZcDbObjectId> seen;
  // insert().second is true only the first time an id is seen, so this leaves each id at the place
  // of its first appearance.
  for (const ZcDbObjectId& id : listed)
    if (seen.insert(id).second) expected.push_back(id);
  const ZcDbObjectIdArray ids = copy.recordIds(true);
  ASSERT_EQ(static_cast<std::size_t>(ids.length()), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ids[static_cast<int>(i)], expected[i]) << i;
}

// Every truncation and a deterministic set of byte flips of each record's
// stream: reading fails with a status or succeeds, never crashes, and a
// truncated stream never reads as complete.
TEST_F(SymbolTableTest, CorruptedRecordStreamsFailCleanly) {
  // Files an object as it would go into a drawing file and returns a copy of the bytes, which
  // outlives the filer.
  auto bytesOf = [this](const ZcDbObject& obj) {
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
    obj.dwgOutFields(&out);
    return out.buffer();
  };
  // Pairs a valid stream with a factory for an empty object of the class that wrote it. A new
  // object is made for each attempt, so a failed read cannot affect the next one.
  struct Case {
    std::function<ZcDbObject*()> make;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    ZcDbLayerTableRecord r;
    r.setName(L"Layer");
    r.setDescription(L"описание");
    cases.push_back({[] { return new ZcDbLayerTableRecord(); }, bytesOf(r)});
  }
  {
    ZcDbLinetypeTableRecord r;
    r.setName(L"Dash");
    r.setNumDashes(2);
    r.setDashLengthAt(0, 1);
    r.setDashLengthAt(1, -1);
    cases.push_back({[] { return new ZcDbLinetypeTableRecord(); }, bytesOf(r)});
  }
  {
    ZcDbTextStyleTableRecord r;
    r.setName(L"T");
    cases.push_back({[] { return new ZcDbTextStyleTableRecord(); }, bytesOf(r)});
  }
  {
    ZcDbDimStyleTableRecord r;
    r.setName(L"D");
    cases.push_back({[] { return new ZcDbDimStyleTableRecord(); }, bytesOf(r)});
  }
  {
    ZcDbViewportTableRecord r;
    r.setName(L"*Active");
    cases.push_back({[] { return new ZcDbViewportTableRecord(); }, bytesOf(r)});
  }
  {
    ZcDbBlockTableRecord r;
    r.setName(L"B");
    cases.push_back({[] { return new ZcDbBlockTableRecord(); }, bytesOf(r)});
  }
  {
    ZcDbLayout r;
    r.setLayoutName(L"Sheet");
    cases.push_back({[] { return new ZcDbLayout(); }, bytesOf(r)});
  }
  // The fixed seed gives the same flips on each run, so a failure can be repeated. The arithmetic
  // wraps at 32 bits, and the lowest 8 bits are dropped because they vary least in such a
  // generator: the lowest one merely alternates.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int failures = 0;
  for (const Case& c : cases) {
    // The cut stops one short of the full size, since the whole stream is valid. A cut of 0 gives
    // the reader an empty stream, which must fail as well.
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      std::unique_ptr<ZcDbObject> obj(c.make());
      kxp::MemoryDwgFiler in(c.bytes.data(), cut, ZcDb::kFileFiler, &db);
      EXPECT_NE(obj->dwgInFields(&in), Zcad::eOk) << "truncated at " << cut;
    }
    for (int round = 0; round < 300; ++round) {
      std::vector<std::uint8_t> bytes = c.bytes;
      const int flips = 1 + static_cast<int>(next() % 4);
      // Since C++17 the right side of ^= is evaluated first, so the bit is drawn before the byte
      // index and the sequence does not depend on the compiler. Two flips may hit the same bit and
      // cancel out.
      for (int f = 0; f < flips; ++f) bytes[next() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (next() % 8));
      std::unique_ptr<ZcDbObject> obj(c.make());
      kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
      // A flip inside a number or a text can still give a readable record, so success is allowed
      // in a single round. Only the total over all rounds has to show some failures.
      if (obj->dwgInFields(&in) != Zcad::eOk) ++failures;
    }
  }
  EXPECT_GT(failures, 0) << "some flips must be caught";
}

TEST_F(SymbolTableTest, ReadingWithoutAnOpenIsFatal) {
  const ZcDbObjectId road = addLayer(L"Road");
  ZcDbLayerTableRecord* rec = nullptr;
  ASSERT_EQ(zcdbOpenObject(rec, road, ZcDb::kForRead), Zcad::eOk);
  // An open for read does not permit changes: the setter aborts instead of returning a status. The
  // macro catches the abort, so the test can go on and close the record.
  EXPECT_ZCRX_ABORT(rec->setIsLocked(true), L"");
  rec->close();
  // After close() the pointer gives no access even for reading; a getter called through it aborts
  // as well.
  EXPECT_ZCRX_ABORT(rec->isLocked(), L"");
}

}  // namespace

// A new layer takes the "Continuous" line type, so the drawing and its DXF
// (which names "Continuous" for it) agree: the read layer has the same line
// type as the written one.
TEST(LayerLinetypeTest, NewLayersAreContinuousInTheDrawingAndInDxf) {
  ZcDbDatabase db(true, true);
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* rec = new ZcDbLayerTableRecord();
  rec->setName(L"Kerbs");
  ZcDbObjectId id;
  ASSERT_EQ(table->add(id, rec), Zcad::eOk);
  const ZcDbObjectId continuous = kxp::FindSymbolRecord(db.linetypeTableId(), L"Continuous");
  ASSERT_FALSE(continuous.isNull());
  // The line type was never set on this record, so it was filled in by the time the add returned.
  EXPECT_EQ(rec->linetypeObjectId(), continuous);
  rec->close();
  // A line type given before the record is added is kept.
  auto* dashed = new ZcDbLayerTableRecord();
  dashed->setName(L"Hidden");
  const ZcDbObjectId byBlock = kxp::FindSymbolRecord(db.linetypeTableId(), L"ByBlock");
  // "ByBlock" differs from the default, so an add that overwrote the line type with "Continuous"
  // would be caught below.
  ASSERT_EQ(dashed->setLinetypeObjectId(byBlock), Zcad::eOk);
  ASSERT_EQ(table->add(id, dashed), Zcad::eOk);
  EXPECT_EQ(dashed->linetypeObjectId(), byBlock);
  dashed->close();
  table->close();

  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  // The target starts without standard content, so its layers and line types come from the DXF
  // text and do not mix with records made beforehand.
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDxfText(loaded, text), Zcad::eOk);
  for (const wchar_t* name : {L"Kerbs", L"Hidden"}) {
    ZcDbLayerTableRecord* a = nullptr;
    ZcDbLayerTableRecord* b = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, kxp::FindSymbolRecord(db.layerTableId(), name), ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(b, kxp::FindSymbolRecord(loaded.layerTableId(), name), ZcDb::kForRead), Zcad::eOk);
    // Object ids belong to their own database and cannot be compared across two of them. The
    // handle is what the DXF text carries, so equal handles mean the same line type in both.
    EXPECT_EQ(a->linetypeObjectId().handle(), b->linetypeObjectId().handle()) << name;
    a->close();
    b->close();
  }
}
