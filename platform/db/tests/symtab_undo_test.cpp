// Undo of symbol tables: records added (one open per record or several in
// one open) are taken out again by the undo of their group and by cancel(),
// mixed with erasures and with changes that file the whole table; the
// table's name look-ups, iteration order and anonymous numbering after the
// undo are those of the table before. The oracle is what the drawing files:
// every object's filed bytes before the edits and after their undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <db/UndoController.h>
#include <db/testing/RecordTesting.h>

#include "FileTestSupport.h"

namespace {

using kxp::testing::filedBytes;

// What a table shows: its records in iteration order (id and name, erased
// ones too) and the bytes it files through an undo filer (every listed id).
struct TableView {
  std::vector<ZcDbObjectId> ids;
  std::vector<std::wstring> names;
  std::vector<std::uint8_t> bytes;
  bool operator==(const TableView&) const = default;
};

TableView ViewOf(ZcDbDatabase& db, ZcDbObjectId tableId) {
  TableView view;
  ZcDbSymbolTable* table = nullptr;
  EXPECT_EQ(zcdbOpenObject(table, tableId, ZcDb::kForRead), Zcad::eOk);
  if (table == nullptr) return view;
  ZcDbSymbolTableIterator* it = nullptr;
  EXPECT_EQ(table->newIterator(it, true, false), Zcad::eOk);
  for (; !it->done(); it->step(true, false)) {
    ZcDbObjectId id;
    it->getRecordId(id);
    view.ids.push_back(id);
    view.names.emplace_back(kxp::SymbolRecordName(id).GetString());
  }
  delete it;
  view.bytes = filedBytes(*table, ZcDb::kUndoFiler, &db);
  table->close();
  return view;
}

// Every name a look-up of the table finds matches the live record of that
// name in iteration order (a second method beside the table's index).
void ExpectLookUpsMatchIteration(ZcDbDatabase& db, ZcDbObjectId tableId, const std::vector<std::wstring>& probes) {
  ZcDbSymbolTable* table = nullptr;
  ASSERT_EQ(zcdbOpenObject(table, tableId, ZcDb::kForRead), Zcad::eOk);
  for (const std::wstring& name : probes) {
    ZcDbObjectId expected;
    for (const ZcDbObjectId& id : table->recordIds())
      if (ZcDbSymbolTableRecord::foldName(kxp::SymbolRecordName(id)) == ZcDbSymbolTableRecord::foldName(name.c_str()))
        expected = id;
    ZcDbObjectId found;
    table->getAt(name.c_str(), found);
    EXPECT_EQ(found, expected) << kxp::WideToUtf8(name);
  }
  table->close();
}

ZcDbObjectId AddLayerRecord(ZcDbLayerTable* table, const wchar_t* name, int aci = 1) {
  auto* rec = new ZcDbLayerTableRecord();
  EXPECT_EQ(rec->setName(name), Zcad::eOk);
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(aci));
  rec->setColor(color);
  ZcDbObjectId id;
  const Zcad::ErrorStatus es = table->add(id, rec);
  EXPECT_EQ(es, Zcad::eOk) << kxp::WideToUtf8(name);
  if (es == Zcad::eOk) rec->close();
  else delete rec;
  return id;
}

// A layer added the way the host's `layer` verb adds it: an open of the table
// for each layer.
ZcDbObjectId AddLayerInOwnOpen(ZcDbDatabase& db, const wchar_t* name, int aci = 1) {
  ZcDbLayerTable* table = nullptr;
  EXPECT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  if (table == nullptr) return {};
  const ZcDbObjectId id = AddLayerRecord(table, name, aci);
  table->close();
  return id;
}

void EraseRecord(ZcDbObjectId id, bool erasing = true) {
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(obj->erase(erasing), Zcad::eOk);
  obj->close();
}

class SymbolTableUndoTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const wchar_t* name : {L"Road", L"River", L"Rail"}) existing.push_back(AddLayerInOwnOpen(db, name));
    db.undoController().clear();
  }
  std::vector<std::wstring> probes() const {
    return {L"0", L"Road", L"river", L"Rail", L"A", L"b", L"C", L"D", L"Canal"};
  }

  ZcDbDatabase db;
  std::vector<ZcDbObjectId> existing;
};

// Edits of the layer table and its records in one undo group; the undo of the
// group gives back the drawing the group started from, and so does a cancel
// of the table open where the edits stay within one open.
TEST_F(SymbolTableUndoTest, GroupsOfAddsErasuresAndWholeChangesUndoToTheFiledBytesOfBefore) {
  struct Case {
    const char* name;
    std::function<void(ZcDbDatabase&, const std::vector<ZcDbObjectId>&)> edit;
  };
  const std::vector<Case> cases = {
      {"adds, one open each",
       [](ZcDbDatabase& d, const std::vector<ZcDbObjectId>&) {
         for (const wchar_t* n : {L"A", L"B", L"C"}) AddLayerInOwnOpen(d, n, 3);
       }},
      {"adds in one open",
       [](ZcDbDatabase& d, const std::vector<ZcDbObjectId>&) {
         ZcDbLayerTable* t = nullptr;
         ASSERT_EQ(d.getLayerTable(t, ZcDb::kForWrite), Zcad::eOk);
         for (const wchar_t* n : {L"A", L"B", L"C", L"D"}) AddLayerRecord(t, n);
         t->close();
       }},
      {"adds and erasures mixed, a name reused",
       [](ZcDbDatabase& d, const std::vector<ZcDbObjectId>& old) {
         const ZcDbObjectId a = AddLayerInOwnOpen(d, L"A");
         EraseRecord(old[1]);                        // River
         AddLayerInOwnOpen(d, L"B");
         EraseRecord(a);
         AddLayerInOwnOpen(d, L"a");                 // the erased record's name again
         AddLayerInOwnOpen(d, L"River", 5);          // and the erased old one's
         EraseRecord(old[2]);
         EraseRecord(old[2], false);
       }},
      {"adds around a change that files the whole table",
       [](ZcDbDatabase& d, const std::vector<ZcDbObjectId>&) {
         ZcDbLayerTable* t = nullptr;
         ASSERT_EQ(d.getLayerTable(t, ZcDb::kForWrite), Zcad::eOk);
         AddLayerRecord(t, L"A");
         t->addPersistentReactor(t->ownerId());
         AddLayerRecord(t, L"B");
         t->close();
         AddLayerInOwnOpen(d, L"C");
       }},
      {"a field of the table changed, no add",
       [](ZcDbDatabase& d, const std::vector<ZcDbObjectId>&) {
         ZcDbLayerTable* t = nullptr;
         ASSERT_EQ(d.getLayerTable(t, ZcDb::kForWrite), Zcad::eOk);
         ASSERT_EQ(t->createExtensionDictionary(), Zcad::eOk);
         t->close();
       }},
  };
  const ZcDbObjectId tableId = db.layerTableId();
  kxp::UndoController& undo = db.undoController();
  const kxtest::Snapshot before = kxtest::TakeSnapshot(db, false);
  const TableView viewBefore = ViewOf(db, tableId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    undo.startUndoGroup();
    c.edit(db, existing);
    undo.endUndoGroup();
    EXPECT_NE(ViewOf(db, tableId), viewBefore) << "the edit changed nothing";
    ASSERT_TRUE(undo.undoLastGroup());
    kxtest::ExpectSameContent(kxtest::TakeSnapshot(db, false), before);
    EXPECT_EQ(ViewOf(db, tableId), viewBefore);
    ExpectLookUpsMatchIteration(db, tableId, probes());
  }
  // The names are free again: the first case's adds succeed once more and
  // list the records as they did the first time (names and order).
  undo.startUndoGroup();
  for (const wchar_t* n : {L"A", L"B", L"C"}) AddLayerInOwnOpen(db, n, 3);
  undo.endUndoGroup();
  TableView again = ViewOf(db, tableId);
  const std::vector<std::wstring> expected = {L"0", L"Road", L"River", L"Rail", L"A", L"B", L"C"};
  EXPECT_EQ(again.names, expected);
  ExpectLookUpsMatchIteration(db, tableId, probes());
}

// Groups undone one at a time: each undo gives back the table of the end of
// the group before.
TEST_F(SymbolTableUndoTest, SuccessiveGroupsUndoOneAtATime) {
  const ZcDbObjectId tableId = db.layerTableId();
  kxp::UndoController& undo = db.undoController();
  std::vector<TableView> views{ViewOf(db, tableId)};
  for (const std::vector<const wchar_t*>& group :
       {std::vector<const wchar_t*>{L"A", L"B"}, {L"C"}, {L"D", L"Canal"}}) {
    undo.startUndoGroup();
    for (const wchar_t* n : group) AddLayerInOwnOpen(db, n);
    undo.endUndoGroup();
    views.push_back(ViewOf(db, tableId));
  }
  for (std::size_t i = views.size() - 1; i-- > 0;) {
    ASSERT_TRUE(undo.undoLastGroup());
    EXPECT_EQ(ViewOf(db, tableId), views[i]) << "after undoing group " << i + 1;
    ExpectLookUpsMatchIteration(db, tableId, probes());
  }
}

// A cancelled open of the table takes its adds back out of the table (the
// records stay in the drawing, unlisted, as with a restored whole state),
// also where the adds went around a change that filed the whole table, and
// also in an undo group (whose undo then finds nothing left of the table to
// take back).
TEST_F(SymbolTableUndoTest, CancelOfAnOpenTakesItsAddsOut) {
  const ZcDbObjectId tableId = db.layerTableId();
  const TableView before = ViewOf(db, tableId);
  for (const bool wholeChangeBetween : {false, true}) {
    for (const bool inGroup : {false, true}) {
      SCOPED_TRACE(std::string(wholeChangeBetween ? "whole change between" : "adds only") +
                   (inGroup ? ", in a group" : ""));
      if (inGroup) db.undoController().startUndoGroup();
      ZcDbLayerTable* table = nullptr;
      ASSERT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
      AddLayerRecord(table, L"A");
      if (wholeChangeBetween) ASSERT_EQ(table->createExtensionDictionary(), Zcad::eOk);
      AddLayerRecord(table, L"B");
      ASSERT_EQ(table->cancel(), Zcad::eOk);
      if (inGroup) db.undoController().endUndoGroup();
      EXPECT_EQ(ViewOf(db, tableId), before);
      ExpectLookUpsMatchIteration(db, tableId, probes());
      if (inGroup) {
        db.undoController().undoLastGroup();
        EXPECT_EQ(ViewOf(db, tableId).bytes, before.bytes);
      }
    }
  }
}

// Anonymous blocks numbered in a group: after its undo the numbers are free
// and are given again from the smallest.
TEST_F(SymbolTableUndoTest, AnonymousNumbersAreGivenAgainAfterUndo) {
  auto addAnonymous = [this]() {
    ZcDbBlockTable* table = nullptr;
    EXPECT_EQ(db.getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* btr = new ZcDbBlockTableRecord();
    btr->setName(L"*U");
    EXPECT_EQ(table->add(btr), Zcad::eOk);
    std::wstring name = btr->getName();
    btr->close();
    table->close();
    return name;
  };
  EXPECT_EQ(addAnonymous(), L"*U1");
  db.undoController().clear();
  const TableView before = ViewOf(db, db.blockTableId());
  db.undoController().startUndoGroup();
  EXPECT_EQ(addAnonymous(), L"*U2");
  EXPECT_EQ(addAnonymous(), L"*U3");
  db.undoController().endUndoGroup();
  ASSERT_TRUE(db.undoController().undoLastGroup());
  EXPECT_EQ(ViewOf(db, db.blockTableId()), before);
  EXPECT_EQ(addAnonymous(), L"*U2");
}

// Other tables file their adds the same way: registered applications and
// line types added in a group and undone.
TEST_F(SymbolTableUndoTest, OtherTablesUndoTheirAdds) {
  const kxtest::Snapshot before = kxtest::TakeSnapshot(db, false);
  const TableView apps = ViewOf(db, db.regAppTableId());
  const TableView linetypes = ViewOf(db, db.linetypeTableId());
  db.undoController().startUndoGroup();
  ASSERT_EQ(kxp::RegisterApplication(&db, L"KX_UNDO_APP"), Zcad::eOk);
  ZcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(db.getLinetypeTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* dashed = new ZcDbLinetypeTableRecord();
  dashed->setName(L"Dashed");
  ASSERT_EQ(table->add(dashed), Zcad::eOk);
  dashed->close();
  table->close();
  db.undoController().endUndoGroup();
  ASSERT_TRUE(db.undoController().undoLastGroup());
  kxtest::ExpectSameContent(kxtest::TakeSnapshot(db, false), before);
  EXPECT_EQ(ViewOf(db, db.regAppTableId()), apps);
  EXPECT_EQ(ViewOf(db, db.linetypeTableId()), linetypes);
}

// A drawing saved and read back: adds to the read table undo to what was
// read; and in the drawing that was saved, the group made before the save
// still undoes.
TEST_F(SymbolTableUndoTest, UndoAfterSaveAndReadBack) {
  db.undoController().startUndoGroup();
  AddLayerInOwnOpen(db, L"A");
  AddLayerInOwnOpen(db, L"B");
  db.undoController().endUndoGroup();
  std::vector<std::uint8_t> file;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, file), Zcad::eOk);
  ASSERT_TRUE(db.undoController().undoLastGroup());
  ExpectLookUpsMatchIteration(db, db.layerTableId(), probes());
  EXPECT_TRUE(kxp::FindSymbolRecord(db.layerTableId(), L"A").isNull());

  ZcDbDatabase read(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(read, file.data(), file.size()), Zcad::eOk);
  read.undoController().clear();
  const kxtest::Snapshot asRead = kxtest::TakeSnapshot(read, false);
  const TableView viewAsRead = ViewOf(read, read.layerTableId());
  read.undoController().startUndoGroup();
  AddLayerInOwnOpen(read, L"C");
  AddLayerInOwnOpen(read, L"D");
  read.undoController().endUndoGroup();
  ASSERT_TRUE(read.undoController().undoLastGroup());
  kxtest::ExpectSameContent(kxtest::TakeSnapshot(read, false), asRead);
  EXPECT_EQ(ViewOf(read, read.layerTableId()), viewAsRead);
  ExpectLookUpsMatchIteration(read, read.layerTableId(), probes());
}

// A record cloned into another drawing while its caller holds the table
// there open for write: cancelling that open takes the cloned record back
// out of the table.
TEST(SymbolTableCloneUndo, CloneIntoATableHeldOpenIsCancelledWithTheOpen) {
  ZcDbDatabase source;
  const ZcDbObjectId road = AddLayerInOwnOpen(source, L"Road", 3);
  ZcDbDatabase dest;
  const TableView before = ViewOf(dest, dest.layerTableId());
  ZcDbLayerTable* held = nullptr;
  ASSERT_EQ(dest.getLayerTable(held, ZcDb::kForWrite), Zcad::eOk);
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(road);
  ASSERT_EQ(dest.wblockCloneObjects(ids, dest.layerTableId(), map, ZcDb::kDrcIgnore), Zcad::eOk);
  EXPECT_EQ(held->numRecords(), before.ids.size() + 1) << "the clone joined the held table";
  ASSERT_EQ(held->cancel(), Zcad::eOk);
  EXPECT_EQ(ViewOf(dest, dest.layerTableId()), before);
}

}  // namespace
