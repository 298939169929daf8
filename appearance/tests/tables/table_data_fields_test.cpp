// Schedule columns whose fields read the object data of the listed objects
// ("OD:" names): the value definition and the value come from the
// process-wide object-data manager, per row.
#include <dbent/Table.h>
#include <ed/EntityUpdate.h>

#include "ObjectDataTestSupport.h"
#include "TableTestSupport.h"

#include <string>
#include <vector>

namespace tablefieldstest {

using odtest::Open;

// The line schedule, telling the feature data which object each row shows.
class DataSchedule : public tabletest::LineSchedule {
public:
  void connectToTableStyle(KxDbTableStyle* style) const override {
    LineSchedule::connectToTableStyle(style);
    style->featureData().setFeatureGetDataObjectInfoFunc(&RowObject);
  }
  static int RowObject(ZcDbObjectId& id) {
    id = currentObjectId();
    return id.isNull() ? 0 : 1;
  }
};

class TableDataFieldsTest : public odtest::ObjectDataFixture {
protected:
  void TearDown() override {
    // The display keeps the ids it showed: they must not outlive the drawing.
    kxp::ResetEntityDisplay();
    odtest::ObjectDataFixture::TearDown();
  }

  // The data cells (below title and header) of the schedule's host table.
  std::vector<std::vector<std::wstring>> DataRows(const ZcDbObjectId& scheduleId) {
    std::vector<std::vector<std::wstring>> rows;
    ZcDbObjectIdArray tables;
    {
      Open<KxDbTableData> schedule(scheduleId, ZcDb::kForRead);
      tables = schedule->acadTableIdArray();
    }
    EXPECT_EQ(tables.length(), 1);
    if (tables.length() != 1) return rows;
    Open<ZcDbTable> table(tables[0], ZcDb::kForRead);
    for (int r = 2; r < table->numRows(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < table->numColumns(); ++c) rows.back().push_back(table->textString(r, c).GetString());
    }
    return rows;
  }
};

TEST_F(TableDataFieldsTest, ObjectDataFieldsAreFilledPerRow) {
  const ZcDbObjectId set = AddSet(L"Pipes", {{KxSt::kDataPropertyInteger, L"Diameter"}});
  KxStObjectDataManager* manager = kxstObjectDataManager();
  const ZcDbObjectId withData = AddLine(0), withoutData = AddLine(20);
  ASSERT_EQ(manager->objectAppendPropertySet(withData, set), 1);
  ASSERT_EQ(manager->setValue(withData, set, CString(L"Diameter"), COleVariant(250, VT_I4), 0), 1);

  ZcDbObjectId styleId;
  KxDbTableStyle* style = tabletest::AddTableStyle(db, styleId);
  // A missing value gives the style's empty-cell text in the first column
  // and nothing in place of the field in the second one.
  auto* diameter = new KxRsTableStyleColumn(CString(L"Диаметр"), CString(L"<[OD:Pipes:Diameter]>"), 0, 0.0);
  diameter->setEmptyValueMode(KxSt::kUnknownValueCellText);
  style->append(diameter);
  style->append(new KxRsTableStyleColumn(CString(L"Примечание"), CString(L"d=<[OD:pipes:diameter]> мм"), 0, 0.0));
  // A set that does not exist has no value definition: with the drawing's
  // default of showing broken names, the field stays as its bare name.
  style->append(new KxRsTableStyleColumn(CString(L"Прочее"), CString(L"x<[OD:Valves:Size]>y"), 0, 0.0));
  style->close();

  auto* schedule = new DataSchedule();
  schedule->setName(CString(L"Трубы"));
  schedule->setStyleId(styleId);
  schedule->setSourceType(KxSt::kTableSourceByFilter);
  schedule->setSourceObjectTypeArray(ZcArray<KxSt::EntityType>{KxSt::kEntityLine});
  schedule->setSourceObjectIdArray(ZcDbObjectIdArray{withData, withoutData});
  const ZcDbObjectId scheduleId = kxp::testing::AppendToModelSpace(db, schedule);
  {
    Open<KxDbTableData> open(scheduleId);
    ASSERT_EQ(open->createAcadTable(0), 1);
  }
  const std::vector<std::vector<std::wstring>> expected = {{L"250", L"d=250 мм", L"x<[OD:Valves:Size]>y"},
                                                                {L"---", L"d= мм", L"x<[OD:Valves:Size]>y"}};
  EXPECT_EQ(DataRows(scheduleId), expected);

  // A new value reaches the table at the next build.
  ASSERT_EQ(manager->setValue(withData, set, CString(L"Diameter"), COleVariant(315, VT_I4), 0), 1);
  {
    Open<KxDbTableData> open(scheduleId);
    ASSERT_EQ(open->createAcadTable(0), 1);
  }
  EXPECT_EQ(DataRows(scheduleId)[0][0], L"315");
}

}  // namespace tablefieldstest
