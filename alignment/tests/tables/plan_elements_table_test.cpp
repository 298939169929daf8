// The plan elements table of an alignment: its rows and their variants.
#include "KxDbTableDataAlignmentSegment.h"

#include "TableTestAlignment.h"

#include <appearance/KxRsPlanEntity.h>

#include <gtest/gtest.h>

namespace {

class AlignmentPlanElementsTable : public agtest::ModuleFixture {};

TEST_F(AlignmentPlanElementsTable, RowsFollowTheTypeSwitches) {
  agtest::OpenDrawing();
  KxDbTableDataAlignmentSegment table;
  table.setAlignmentId(agtest::AddTableAlignment(0.5, 50.0));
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

}  // namespace
