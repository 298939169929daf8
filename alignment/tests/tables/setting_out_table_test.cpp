// The setting-out table of an alignment: its point rows for plans of known
// geometry.
#include "KxDbTableDataAlignmentEntity.h"

#include "TableTestAlignment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class AlignmentSettingOutTable : public agtest::ModuleFixture {};

using SoRows = ZcArray<KxDbTableDataAlignmentEntity::TableItem>;

TEST_F(AlignmentSettingOutTable, TangentCurveTangentWithPointsOnTheCurve) {
  agtest::OpenDrawing();
  // A 25 m curve: radius 50, turn 0.5 rad.
  const double radius = 50.0, turn = 0.5;
  const double t = radius * std::tan(turn / 2);
  KxDbTableDataAlignmentEntity table;
  table.setAlignmentId(agtest::AddTableAlignment(turn, radius));
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  {
    const SoRows& rows = KxDbTableDataAlignmentEntity::feature_table_data;
    ASSERT_EQ(rows.length(), 4);
    const wchar_t* types[] = {L"НП", L"КП (НКК)", L"ККК (НП)", L"КП"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(rows[i].pointType, CString(types[i])) << i;
      EXPECT_EQ(rows[i].number, i + 1);
    }
    EXPECT_NEAR(rows[0].length, 100.0 - t, 1e-6);
    EXPECT_NEAR(rows[0].direction, 3.14159265358979323846 / 2, 1e-9);
    EXPECT_NEAR(rows[1].station, 100.0 - t, 1e-6);
    EXPECT_NEAR(std::abs(rows[1].curveLength), 25.0, 1e-6);
    EXPECT_EQ(rows[1].length, -1e20);
    EXPECT_NEAR(rows[3].station, 200.0 - 2 * t + 25.0, 1e-6);
    EXPECT_TRUE(rows[3].entityType.IsEmpty());
    EXPECT_EQ(rows[3].direction, -1e20);
  }
  table.finishCreateTable(nullptr);

  table.setUsePointOnCurve(1);
  table.setPointOnCurveStep(10.0);
  EXPECT_EQ(table.approximateItemCount(), 6);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const SoRows& rows = KxDbTableDataAlignmentEntity::feature_table_data;
  ASSERT_EQ(rows.length(), 6);
  for (int k : {2, 3}) {
    EXPECT_EQ(rows[k].pointType, CString(L"ТК"));
    EXPECT_NEAR(rows[k].station - rows[1].station, 10.0 * (k - 1), 1e-6);
    EXPECT_EQ(rows[k].radius, rows[1].radius);
  }
  EXPECT_EQ(rows[4].pointType, CString(L"ККК (НП)"));
  table.finishCreateTable(nullptr);
}

TEST_F(AlignmentSettingOutTable, ShortLastTangentStillEndsTheTable) {
  agtest::OpenDrawing();
  const double radius = 50.0, turn = 0.5;
  const double t = radius * std::tan(turn / 2);
  KxDbTableDataAlignmentEntity table;
  // The last tangent is 0.5 m, shorter than the 1 m minimum.
  table.setAlignmentId(agtest::AddTableAlignment(turn, radius, t + 0.5));
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const SoRows& rows = KxDbTableDataAlignmentEntity::feature_table_data;
  ASSERT_EQ(rows.length(), 3);
  EXPECT_EQ(rows[1].pointType, CString(L"КП (НКК)"));
  // The end of the plan, with the curve's end caption.
  EXPECT_EQ(rows[2].pointType, CString(L"ККК"));
  EXPECT_NEAR(rows[2].station, 100.0 - t + 25.0 + 0.5, 1e-6);
  table.finishCreateTable(nullptr);
}

}  // namespace
