// The plan elements table of an alignment: its rows and their variants.
#include "KxDbTableDataAlignmentSegment.h"

#include "TableTestAlignment.h"

#include <appearance/KxRsPlanEntity.h>

#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class AlignmentPlanElementsTable : public agkit::ModuleFixture {};

TEST_F(AlignmentPlanElementsTable, RowsFollowTheTypeSwitches) {
  agkit::OpenDrawing();
  KxDbTableDataAlignmentSegment table;
  table.setAlignmentId(agkit::AddTableAlignment(0.5, 50.0));
  EXPECT_EQ(table.approximateItemCount(), 3);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  {
    const auto& rows = KxDbTableDataAlignmentSegment::feature_table_data;
    ASSERT_EQ(rows.length(), 3);
    EXPECT_EQ(rows[0].typeCaption, CString(L"Прямая"));
    EXPECT_EQ(rows[1].typeCaption, CString(L"Круговая кривая"));
    EXPECT_EQ(rows[1].element->type(), KxSt::kPlanEntityCurve);
  }
  table.finishCreateTable(nullptr);

  table.setUseCurve(0);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const auto& rows = KxDbTableDataAlignmentSegment::feature_table_data;
  ASSERT_EQ(rows.length(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i].number, i + 1);
    EXPECT_EQ(rows[i].element->type(), KxSt::kPlanEntityTangent);
  }
  table.finishCreateTable(nullptr);
  EXPECT_EQ(table.itemCount(), 0);
}

// Sets the row the value callbacks read, as the table base does.
struct SgRowAccess : KxDbTableDataAlignmentSegment {
  using KxDbTableData::setCurrentItem;
};

// Only elements lying wholly inside the range are rows; a row answers its
// element's variant and, through the label values, its element's values.
TEST_F(AlignmentPlanElementsTable, RangeAndRowValues) {
  agkit::OpenDrawing();
  const double t = 50.0 * std::tan(0.25);
  KxDbTableDataAlignmentSegment table;
  table.setAlignmentId(agkit::AddTableAlignment(0.5, 50.0));
  struct Case {
    int autoStart, autoEnd;
    double start, end;
    int rows;
    int firstType;
  };
  const Case cases[] = {
      {1, 1, 0.0, 0.0, 3, KxSt::kPlanEntityTangent},
      {0, 1, 1.0, 0.0, 2, KxSt::kPlanEntityCurve},        // the first tangent starts before the range
      {1, 0, 0.0, 200.0 - t, 2, KxSt::kPlanEntityTangent},  // the last tangent ends after it
      {0, 0, 100.0 - t - 1e-6, 100.0 - t + 25.0 + 1e-6, 1, KxSt::kPlanEntityCurve},  // the curve alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    table.setUseRangeAutoStart(c.autoStart);
    table.setUseRangeAutoEnd(c.autoEnd);
    table.setRangeStartValue(c.start);
    table.setRangeEndValue(c.end);
    EXPECT_EQ(table.approximateItemCount(), c.rows);
    ASSERT_EQ(table.startCreateTable(nullptr), 1);
    const auto& rows = KxDbTableDataAlignmentSegment::feature_table_data;
    ASSERT_EQ(rows.length(), c.rows);
    SgRowAccess::setCurrentItem(0);
    int variant = -1;
    EXPECT_EQ(KxDbTableDataAlignmentSegment::layout_FeatureGetMultiTypeFeatureIndex(variant), 1);
    EXPECT_EQ(variant, c.firstType);
    COleVariant value;
    ASSERT_EQ(KxDbTableDataAlignmentSegment::layout_FeatureGetValue(CString(L"Номер строки"), value, nullptr), 1);
    EXPECT_EQ(value.lVal, 1);
    table.finishCreateTable(nullptr);
  }
}

}  // namespace
