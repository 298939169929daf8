// The setting-out table of an alignment: its point rows for plans of known
// geometry.
#include "KxDbTableDataAlignmentEntity.h"

#include "AlignmentPlans.h"
#include "TableTestAlignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <appearance/KxStNoValue.h>

namespace {

class AlignmentSettingOutTable : public agkit::ModuleFixture {};

using SoRows = ZcArray<KxDbTableDataAlignmentEntity::TableItem>;

TEST_F(AlignmentSettingOutTable, TangentCurveTangentWithPointsOnTheCurve) {
  agkit::OpenDrawing();
  // A 25 m curve: radius 50, turn 0.5 rad.
  const double radius = 50.0, turn = 0.5;
  // Tangent length of the curve: 50 * tan(0.25) is about 12.767, so the curve starts at station
  // 87.233 on a 100 m leg.
  const double t = radius * std::tan(turn / 2);
  KxDbTableDataAlignmentEntity table;
  table.setAlignmentId(agkit::AddTableAlignment(turn, radius));
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  {
    // The rows are static, shared by the class, and finishing the build empties them, so they are
    // read before finishCreateTable.
    const SoRows& rows = KxDbTableDataAlignmentEntity::feature_table_data;
    // Three elements give four rows: one at the start of each element and one at the end of the
    // plan.
    ASSERT_EQ(rows.length(), 4);
    const wchar_t* types[] = {L"НП", L"КП (НКК)", L"ККК (НП)", L"КП"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(rows[i].pointType, CString(types[i])) << i;
      EXPECT_EQ(rows[i].number, i + 1);
    }
    EXPECT_NEAR(rows[0].length, 100.0 - t, 1e-6);
    EXPECT_NEAR(rows[0].direction, 3.14159265358979323846 / 2, 1e-9);
    EXPECT_NEAR(rows[1].station, 100.0 - t, 1e-6);
    // Only the magnitude is checked, which leaves the sign of the curve length open: 50 * 0.5 =
    // 25.
    EXPECT_NEAR(std::abs(rows[1].curveLength), 25.0, 1e-6);
    EXPECT_EQ(rows[1].length, KxSt::kNoValue);
    // Both legs lose t to the curve and gain its arc: 200 - 25.534 + 25 is about 199.466.
    EXPECT_NEAR(rows[3].station, 200.0 - 2 * t + 25.0, 1e-6);
    EXPECT_TRUE(rows[3].entityType.IsEmpty());
    EXPECT_EQ(rows[3].direction, KxSt::kNoValue);
  }
  table.finishCreateTable(nullptr);

  table.setUsePointOnCurve(1);
  table.setPointOnCurveStep(10.0);
  EXPECT_EQ(table.approximateItemCount(), 6);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const SoRows& rows = KxDbTableDataAlignmentEntity::feature_table_data;
  ASSERT_EQ(rows.length(), 6);
  // Points are stepped from the curve start, so a 25 m curve takes them at 10 and 20 m; 30 would
  // lie past its end. They push the curve's end row from index 2 to 4.
  for (int k : {2, 3}) {
    EXPECT_EQ(rows[k].pointType, CString(L"ТК"));
    EXPECT_NEAR(rows[k].station - rows[1].station, 10.0 * (k - 1), 1e-6);
    EXPECT_EQ(rows[k].radius, rows[1].radius);
  }
  EXPECT_EQ(rows[4].pointType, CString(L"ККК (НП)"));
  table.finishCreateTable(nullptr);
}

// Elements shorter than the minimum give no rows: a short last element
// leaves the table without an end row, and a short element between two
// others does not pass its end caption on.
TEST_F(AlignmentSettingOutTable, ShortElementsAreLeftOut) {
  agkit::OpenDrawing();
  struct Case {
    const char* what;
    // A curve is put before each entry after the first, so {100.0, 0.5} builds a 100 m tangent, a
    // 25 m curve and a 0.5 m tangent. The 0.5 m one falls below the default minimum of 1.0.
    std::vector<double> tangents;  // tangent, curve (0.5 rad, radius 50), tangent, ...
    std::vector<const wchar_t*> types;
    bool endRow;  // the last row is the plan's end, without element values
  };
  const Case cases[] = {
      {"short last tangent", {100.0, 0.5}, {L"НП", L"КП (НКК)"}, false},
      {"short tangent between curves",
       {100.0, 0.5, 100.0},
       {L"НП", L"КП (НКК)", L"ККК (НКК)", L"ККК (НП)", L"КП"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* alignment = new KxDbAlignment();
    KxRsAlignmentPlan& plan = alignment->plan();
    agkit::StartAt(plan, ZcGePoint2d(0, 0), 0.0, c.tangents[0]);
    for (std::size_t k = 1; k < c.tangents.size(); ++k) {
      agkit::AddCurve(plan, 50.0, 0.5);
      agkit::AddTangent(plan, c.tangents[k]);
    }
    ZcDbObjectId id;
    ASSERT_EQ(kxdbAppendEntityWithID(alignment, id, 1), Zcad::eOk);
    // The drawing owns the alignment once it is appended, so it is closed, not deleted, and the
    // table can then open it by id.
    alignment->close();
    KxDbTableDataAlignmentEntity table;
    table.setAlignmentId(id);
    EXPECT_EQ(table.approximateItemCount(), static_cast<int>(c.types.size()));
    ASSERT_EQ(table.startCreateTable(nullptr), 1);
    const SoRows& rows = KxDbTableDataAlignmentEntity::feature_table_data;
    ASSERT_EQ(rows.length(), static_cast<int>(c.types.size()));
    for (int i = 0; i < rows.length(); ++i) {
      EXPECT_EQ(rows[i].pointType, CString(c.types[static_cast<std::size_t>(i)])) << i;
      EXPECT_EQ(rows[i].number, i + 1);
    }
    // An empty element type marks the end row; with the last tangent left out, the last row is the
    // curve's and has a type.
    EXPECT_EQ(rows[rows.length() - 1].entityType.IsEmpty(), c.endRow);
    table.finishCreateTable(nullptr);
  }
}

}  // namespace
