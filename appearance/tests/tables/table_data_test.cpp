// The schedule table entity: settings and the update flag, range tests,
// module names, gathering of source objects, filing (round trip, versions,
// truncated and corrupted records) and erasing with its host tables.
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDocumentManager.h>

#include <db/DwgFiler.h>
#include <dbent/Circle.h>

#include "TableTestSupport.h"
#include "AppearanceTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace tabledatatest {

using tabletest::AddLine;
using tabletest::LineSchedule;

// Checks a schedule entity mostly as a bare object on the stack, with the fixture's drawing
// supplying the ids of real lines and a circle. The setter and range tests work on the object
// alone, while gathering leaves its result in row state shared by the schedules, which is read
// back through a derived struct. The filing tests start from FillTable, which moves the settings
// off their defaults, and compare whole byte records; VersionOnly gives the shortest record they
// build on. The last test needs schedules that live in the drawing, because it follows their entry
// in a document-tree node through erase and unerase.
class TableDataTest : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    // The drawing is set up before the module gets its load message, so the message arrives with
    // the fixture ready.
    sttest::DrawingFixture::SetUp();
    sttest::SendToModule(kLoadDwgMsg);
  }
};

// Reaches the schedules' shared row state, which the tables keep protected.
struct ScheduleRowState : KxDbTableData {
  using KxDbTableData::featureEntityIdArray;
  using KxDbTableData::setCurrentItem;
};

TEST_F(TableDataTest, SettersMarkTheScheduleForAnUpdate) {
  // The defaults matter below: the steps "same rows" and "same split distance" pass 5 and 30.0,
  // and leave the flag alone only because a new schedule already holds these values.
  KxDbTableData table;
  EXPECT_EQ(table.sourceType(), KxSt::kTableSourceNone);
  EXPECT_EQ(table.maxRowsInTable(), 5);
  EXPECT_EQ(table.maxTablesInBlock(), 3);
  EXPECT_EQ(table.splitShiftDistance(), 30.0);
  EXPECT_EQ(table.showListView(), 1);
  EXPECT_EQ(table.documentType(), KxSt::kDocumentNone);

  // The field marks is the expected value of the update flag after the change, 0 or 1, not a count
  // of marks.
  struct Step {
    const char* what;
    std::function<void(KxDbTableData&)> change;
    int marks;
  };
  const ZcDbObjectId someId = AddLine(db, 1.0, L"0");
  // The steps share one table and build on each other, so their order counts. Appending the listed
  // id gives 0 only because the step before it added that id, and the layer "a" counts as the same
  // only after "A" was replaced by it. Differences of 1e-9 in position or split distance count as
  // equal. Hiding the list view does change the setting from 1 to 0, yet needs no rebuild of the
  // table.
  const Step steps[] = {
      {"same position within tolerance", [](KxDbTableData& t) { t.setPosition(ZcGePoint3d(1e-9, 0, 0)); }, 0},
      {"new position", [](KxDbTableData& t) { t.setPosition(ZcGePoint3d(5, 0, 0)); }, 1},
      {"show list view", [](KxDbTableData& t) { t.setShowListView(0); }, 0},
      {"same split distance", [](KxDbTableData& t) { t.setSplitShiftDistance(30.0 + 1e-9); }, 0},
      {"split distance", [](KxDbTableData& t) { t.setSplitShiftDistance(31.0); }, 1},
      {"same rows", [](KxDbTableData& t) { t.setMaxRowsInTable(5); }, 0},
      {"rows", [](KxDbTableData& t) { t.setMaxRowsInTable(6); }, 1},
      {"source type", [](KxDbTableData& t) { t.setSourceType(KxSt::kTableSourceByFilter); }, 1},
      {"range start", [](KxDbTableData& t) { t.setRangeStartValue(3.0); }, 1},
      {"split direction", [](KxDbTableData& t) { t.setSplitDirection(KxSt::kTableSplitVertical); }, 1},
      {"append new id", [someId](KxDbTableData& t) { t.sourceObjectIdArrayAppend(ZcDbObjectIdArray{someId}); }, 1},
      {"append listed id", [someId](KxDbTableData& t) { t.sourceObjectIdArrayAppend(ZcDbObjectIdArray{someId}); }, 0},
      {"remove absent id", [](KxDbTableData& t) { t.sourceObjectIdArrayRemove(ZcDbObjectIdArray{}); }, 0},
      {"remove id", [someId](KxDbTableData& t) { t.sourceObjectIdArrayRemove(ZcDbObjectIdArray{someId}); }, 1},
      {"layers", [](KxDbTableData& t) { t.setSourceObjectLayerArray(ZcArray<CString>{CString(L"A")}); }, 1},
      {"layers in another case", [](KxDbTableData& t) { t.setSourceObjectLayerArray(ZcArray<CString>{CString(L"a")}); }, 1},
      {"same layers", [](KxDbTableData& t) { t.setSourceObjectLayerArray(ZcArray<CString>{CString(L"a")}); }, 0},
      {"same name", [](KxDbTableData& t) { t.setName(CString()); }, 0},
      {"name", [](KxDbTableData& t) { t.setName(CString(L"N")); }, 1},
  };
  for (const Step& step : steps) {
    // Cleared before every step, so that a mark left by an earlier step cannot pass for this
    // one's.
    table.setNeedUpdate(0);
    step.change(table);
    EXPECT_EQ(table.isNeedUpdate(), step.marks) << step.what;
  }
  // One append, one repeated append and one removal leave nothing: the repeated id was not stored
  // a second time.
  EXPECT_EQ(table.sourceObjectIdArray().length(), 0);
}

TEST_F(TableDataTest, RangeAndModuleName) {
  KxDbTableData table;
  // Both ends start out automatic, and then a value of any size tried here is inside.
  for (double v : {-1e9, 0.0, 1e9}) EXPECT_EQ(table.isInsideRange(v), 1);
  // The start is stored although it is automatic. The getter gives 0.0 until the automatic start
  // is switched off, and then the stored 10.0 appears without being set again.
  table.setRangeStartValue(10.0);
  EXPECT_EQ(table.rangeStartValue(), 0.0);  // the automatic start
  table.setUseRangeAutoStart(0);
  EXPECT_EQ(table.rangeStartValue(), 10.0);
  EXPECT_EQ(table.isInsideRange(10.0), 1);
  EXPECT_EQ(table.isInsideRange(9.999), 0);
  table.setRangeEndValue(20.0);
  EXPECT_EQ(table.rangeEndValue(), 20.0);  // the stored end even while automatic
  // The stored end of 20 does not limit anything while the end is automatic, so 25 is still
  // inside.
  EXPECT_EQ(table.isInsideRange(25.0), 1);
  table.setUseRangeAutoEnd(0);
  // Both limits belong to the range: 10.0 and 20.0 are inside, 9.999 and 20.001 are not.
  EXPECT_EQ(table.isInsideRange(20.0), 1);
  EXPECT_EQ(table.isInsideRange(20.001), 0);
  // The form with two values wants both inside 10 to 20: 9 to 19 fails at its start, 12 to 21 at
  // its end.
  EXPECT_EQ(table.isInsideRange(12.0, 19.0), 1);
  EXPECT_EQ(table.isInsideRange(9.0, 19.0), 0);
  EXPECT_EQ(table.isInsideRange(12.0, 21.0), 0);

  // Plain numbers are cast to the document type, so values without a module name can be tried too:
  // -1 and 50 give an empty name.
  const struct {
    int type;
    const wchar_t* name;
  } names[] = {{-1, L""},        {50, L""},           {112, L"ОБЩЕЕ"}, {250, L"ТОПОПЛАН"}, {312, L"ГЕНПЛАН"},
               {400, L"СЕТИ"}, {512, L"ТРАССЫ"}, {600, L"КОРИДОРЫ"}};
  for (const auto& n : names)
    EXPECT_EQ(LineSchedule(static_cast<KxSt::DocumentType>(n.type)).moduleName(), CString(n.name)) << n.type;
}

TEST_F(TableDataTest, GatheringSourceObjects) {
  // The circle shares its layer with a1 and a2, and the line "other" has a layer of its own, so
  // the kind filter and the layer filter each have something to leave out.
  const ZcDbObjectId a1 = AddLine(db, 1.0, L"Сети");
  const ZcDbObjectId other = AddLine(db, 2.0, L"Прочее");
  const ZcDbObjectId a2 = AddLine(db, 3.0, L"Сети");
  auto* circle = new ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 1.0);
  circle->setLayer(L"Сети");
  const ZcDbObjectId c = kxp::testing::AppendToModelSpace(db, circle);

  LineSchedule table;
  table.setSourceObjectTypeArray(ZcArray<KxSt::EntityType>{KxSt::kEntityLine});
  table.setSourceObjectIdArray(ZcDbObjectIdArray{other, c, a1});
  // A new schedule lists nothing, whatever was chosen.
  EXPECT_EQ(table.approximateItemCount(), 0);

  table.setSourceType(KxSt::kTableSourceByFilter);
  // The call refills the shared id array, so it must run again after each change of the settings
  // before the array is read.
  table.updateFeatureEntityIdArrayBeforeStartCreate();
  // The chosen order is kept: other, c, a1 becomes other, a1.
  EXPECT_EQ(ScheduleRowState::featureEntityIdArray(), (ZcDbObjectIdArray{other, a1}));  // the circle is left out

  // The layer selection first, then the chosen objects it did not hold.
  table.setSourceObjectLayerArray(ZcArray<CString>{CString(L"Сети")});
  table.updateFeatureEntityIdArrayBeforeStartCreate();
  // The layer gives a1 and a2, and the chosen list adds only "other": a1 is already there and is
  // not repeated, and the circle fails the kind filter in both selections.
  EXPECT_EQ(ScheduleRowState::featureEntityIdArray(), (ZcDbObjectIdArray{a1, a2, other}));

  // With layers but no kinds, nothing at all.
  table.setSourceObjectTypeArray(ZcArray<KxSt::EntityType>{});
  table.updateFeatureEntityIdArrayBeforeStartCreate();
  // The three ids of the previous call are gone as well, so the array is emptied even when nothing
  // is gathered.
  EXPECT_TRUE(ScheduleRowState::featureEntityIdArray().isEmpty());
}

// A schedule with every filed field away from its default.
void FillTable(KxDbTableData& table, ZcDbDatabase* db) {
  table.setName(CString(L"Ведомость труб"));
  table.setPosition(ZcGePoint3d(1.5, -2.5, 3.0));
  // A line's id serves as the layout id, since filing only has to carry the id and these tests do
  // not open it as a layout.
  table.setLayoutId(AddLine(db, 1.0, L"0"));
  table.setSourceType(KxSt::kTableSourceByFilter);
  table.setSourceObjectTypeArray(ZcArray<KxSt::EntityType>{KxSt::kEntityLine, KxSt::kEntityArc});
  table.setSourceObjectLayerArray(ZcArray<CString>{CString(L"Сети"), CString(L"Трубы")});
  table.setSourceObjectIdArray(ZcDbObjectIdArray{AddLine(db, 2.0, L"0"), AddLine(db, 3.0, L"0")});
  // The automatic start must be off, or the getter would give 0.0 instead of the stored 12.5 when
  // the copy is checked.
  table.setUseRangeAutoStart(0);
  table.setRangeStartValue(12.5);
  table.setUseRangeAutoEnd(0);
  table.setRangeEndValue(99.25);
  table.setUseSplit(1);
  table.setMaxRowsInTable(7);
  table.setMaxTablesInBlock(2);
  table.setSplitShiftDistance(12.0);
  table.setSplitDirection(KxSt::kTableSplitVertical);
  table.setShowListView(0);
}

TEST_F(TableDataTest, FilingRoundTripKeepsEveryField) {
  KxDbTableData source;
  FillTable(source, db);
  const std::vector<std::uint8_t> bytes = sttest::Filed(source);
  KxDbTableData copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, bytes), Zcad::eOk);
  // Filing the copy again and comparing all bytes covers the fields that have no check of their
  // own below.
  EXPECT_EQ(sttest::Filed(copy), bytes);
  // The setters in FillTable marked the source, and the mark travelled with the record.
  EXPECT_EQ(copy.isNeedUpdate(), 1);
  EXPECT_EQ(copy.sourceObjectLayerArray().length(), 2);
  EXPECT_EQ(copy.sourceObjectIdArray(), source.sourceObjectIdArray());
  EXPECT_EQ(copy.rangeStartValue(), 12.5);
  EXPECT_EQ(copy.splitDirection(), KxSt::kTableSplitVertical);
  EXPECT_TRUE(copy.position().isEqualTo(ZcGePoint3d(1.5, -2.5, 3.0)));

  // The flag is filed as it stands.
  source.setNeedUpdate(0);
  KxDbTableData clean;
  ASSERT_EQ(kxp::testing::readBytesInto(clean, sttest::Filed(source)), Zcad::eOk);
  EXPECT_EQ(clean.isNeedUpdate(), 0);

  // Copies refer to the same settings.
  KxDbTableData assigned;
  assigned = source;
  // The flag is part of the filed bytes, so the assigned schedule has taken over the cleared flag
  // too.
  EXPECT_EQ(sttest::Filed(assigned), sttest::Filed(source));
}

std::vector<std::uint8_t> VersionOnly(std::uint32_t version) {
  KxDbTableData probe;
  kxp::MemoryDwgFiler out;
  // The qualified call files the base fields alone, bypassing the schedule's own override, so the
  // record ends right after the version number.
  probe.KxDbStyleEntity::dwgOutFields(&out);
  out.writeUInt32(version);
  return out.buffer();
}

TEST_F(TableDataTest, StoredVersionsAndDamagedRecords) {
  KxDbTableData newer;
  newer.setMaxRowsInTable(9);
  // Version 2 is refused before any setting is touched, so the 9 rows stay. Version 0 is accepted
  // but brings no fields, and again the 9 stays.
  EXPECT_EQ(kxp::testing::readBytesInto(newer, VersionOnly(2)), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.maxRowsInTable(), 9);
  EXPECT_EQ(kxp::testing::readBytesInto(newer, VersionOnly(0)), Zcad::eOk);
  EXPECT_EQ(newer.maxRowsInTable(), 9);

  KxDbTableData source;
  FillTable(source, db);
  const std::vector<std::uint8_t> good = sttest::Filed(source);
  // Where the schedule's own fields begin: after its base fields and version.
  kxp::MemoryDwgFiler head;
  // Written from the source itself, so that these base fields are the same as those at the start
  // of the good record.
  source.KxDbStyleEntity::dwgOutFields(&head);
  head.writeUInt32(1);
  const std::size_t own = head.buffer().size();
  // Cuts the record at every length from "version only" to one byte short of the whole, so the end
  // falls between fields as well as inside them.
  for (std::size_t len = VersionOnly(1).size(); len < good.size(); ++len) {
    KxDbTableData reader;
    reader.setMaxRowsInTable(9);
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_NE(kxp::testing::readBytesInto(reader, cut), Zcad::eOk) << len;
    // What was read before the cut stays: the position is the first field.
    if (len >= own + 3 * sizeof(double)) {
      EXPECT_EQ(reader.position(), source.position()) << len;
    }
  }
  // Any kind number is read as stored, one this module does not know
  // (a newer module's) included, and every later field follows it.
  KxDbTableData kinds;
  kinds.setSourceObjectTypeArray(ZcArray<KxSt::EntityType>{KxSt::kEntityBuilding});
  // The row count is filed after the kinds. Reading 7 back shows that the reader did not lose its
  // place over an unusual kind.
  kinds.setMaxRowsInTable(7);
  const std::vector<std::uint8_t> one = sttest::Filed(kinds);
  // Goes through the filer, so the bytes have the same order and size as in the record being
  // searched.
  auto int32Bytes = [](std::int32_t v) {
    kxp::MemoryDwgFiler f;
    f.writeInt32(v);
    return f.buffer();
  };
  const std::vector<std::uint8_t> mark = int32Bytes(KxSt::kEntityBuilding);
  // The search starts behind the base fields and the version, where a chance match would be the
  // wrong place to patch.
  const auto found = std::search(one.begin() + static_cast<std::ptrdiff_t>(VersionOnly(1).size()), one.end(),
                                 mark.begin(), mark.end());
  ASSERT_NE(found, one.end());
  // The pattern must occur just once, otherwise the loop below might overwrite some other field.
  ASSERT_EQ(std::search(found + 1, one.end(), mark.begin(), mark.end()), one.end());
  for (const std::int32_t value : {-1, 600, -2, 601, 700, 0x7fffffff, INT32_MIN}) {
    std::vector<std::uint8_t> bytes = one;
    const std::vector<std::uint8_t> v = int32Bytes(value);
    // Four bytes replace four, so the record keeps its length and only the kind differs.
    std::copy(v.begin(), v.end(), bytes.begin() + (found - one.begin()));
    KxDbTableData reader;
    ASSERT_EQ(kxp::testing::readBytesInto(reader, bytes), Zcad::eOk) << value;
    ASSERT_EQ(reader.sourceObjectTypeArray().length(), 1) << value;
    EXPECT_EQ(static_cast<std::int32_t>(reader.sourceObjectTypeArray()[0]), value);
    EXPECT_EQ(reader.maxRowsInTable(), 7) << value;
    EXPECT_EQ(sttest::Filed(reader), bytes) << value;
  }

  // A damaged record may still be readable, so the number accepted is left open. What counts is
  // that all 3000 reads come back with a status and that some are refused.
  const auto [ok, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bad) {
    KxDbTableData reader;
    return kxp::testing::readBytesInto(reader, bad);
  });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 3000);
}

// Erasing removes the schedule's entry from its document-tree node;
// unerasing must not remove the entry another schedule filed under the
// same name meanwhile, or that schedule would drop out of the tree.
TEST_F(TableDataTest, UnerasingLeavesTheEntryOfAnotherScheduleOfThatName) {
  KxDbTableStyle* style = nullptr;
  ZcDbObjectId styleId;
  style = tabletest::AddTableStyle(db, styleId);
  style->close();
  // Both schedules get the same name and style, so they compete for one entry in the node.
  auto add = [&] {
    auto* schedule = new LineSchedule();
    schedule->setName(CString(L"Линии"));
    schedule->setStyleId(styleId);
    return kxp::testing::AppendToModelSpace(db, schedule);
  };
  const ZcDbObjectId nodeId = KxStDocumentManager::instance().root(KxSt::kCommonTableEntityLine, db);
  ASSERT_FALSE(nodeId.isNull());
  // The node is opened and closed again within each lookup, so it is not held open while schedules
  // are added or erased. A name without an entry gives a null id.
  auto entry = [&] {
    KxDbTreeNode* node = nullptr;
    EXPECT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectId id = node != nullptr ? node->at(CString(L"Линии")) : ZcDbObjectId::kNull;
    if (node != nullptr) node->close();
    return id;
  };
  const ZcDbObjectId first = add();
  ASSERT_EQ(entry(), first);
  KxDbTableData* table = nullptr;
  ASSERT_EQ(zcdbOpenObject(table, first, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(table->erase(true), Zcad::eOk);
  table->close();
  EXPECT_TRUE(entry().isNull());

  const ZcDbObjectId second = add();
  ASSERT_EQ(entry(), second);
  // The last argument lets an erased object be opened; the first schedule is still erased at this
  // point.
  ASSERT_EQ(zcdbOpenObject(table, first, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(table->erase(false), Zcad::eOk);
  table->close();
  EXPECT_EQ(entry(), second);
}

}  // namespace tabledatatest
