// The PI table of an alignment: its rows for a plan of known geometry.
#include "KxDbAlignment.h"
#include "KxDbTableDataAlignmentPI.h"

#include "TableTestAlignment.h"


#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPtPi = 3.14159265358979323846;

class AlignmentPITable : public agtest::ModuleFixture {};

TEST_F(AlignmentPITable, RowsOfATurnToEitherSide) {
  agtest::OpenDrawing();
  const double radius = 50.0;
  for (double turn : {kPtPi / 4, -kPtPi / 4}) {
    SCOPED_TRACE(turn);
    KxDbTableDataAlignmentPI table;
    table.setAlignmentId(agtest::AddTableAlignment(turn, radius));
    EXPECT_EQ(table.approximateItemCount(), 3);
    ASSERT_EQ(table.startCreateTable(nullptr), 1);
    ASSERT_EQ(table.itemCount(), 3);
    const auto& rows = KxDbTableDataAlignmentPI::feature_table_data;
    EXPECT_EQ(rows[0].designation, CString(L"НТ"));
    EXPECT_EQ(rows[1].designation, CString(L"ВУ1"));
    EXPECT_EQ(rows[2].designation, CString(L"КТ"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].number, i + 1);

    // The start row: the run to the PI and no curve.
    EXPECT_NEAR(rows[0].distanceToNext, 100.0, 1e-9);
    EXPECT_NEAR(rows[0].straightDirection, kPtPi / 2, 1e-9);  // due east as an azimuth
    EXPECT_EQ(rows[0].curveAngle, -1e20);
    EXPECT_EQ(rows[0].turnLeft, -1e20);
    // The PI: turn, radius and the textbook curve elements.
    const double t = radius * std::tan(kPtPi / 8);
    const double k = radius * kPtPi / 4;
    const double b = radius * (1 / std::cos(kPtPi / 8) - 1);
    EXPECT_NEAR(rows[1].easting, 100.0, 1e-9);
    EXPECT_NEAR(rows[1].curveAngle, turn > 0 ? -kPtPi / 4 : kPtPi / 4, 1e-9);
    EXPECT_NEAR(turn > 0 ? rows[1].turnLeft : rows[1].turnRight, kPtPi / 4, 1e-9);
    EXPECT_EQ(turn > 0 ? rows[1].turnRight : rows[1].turnLeft, -1e20);
    EXPECT_NEAR(rows[1].radius, radius, 1e-9);
    EXPECT_NEAR(rows[1].tangentIn, t, 1e-6);
    EXPECT_NEAR(rows[1].tangentOut, t, 1e-6);
    EXPECT_NEAR(rows[1].curveLength, k, 1e-6);
    EXPECT_NEAR(rows[1].external, b, 1e-6);
    EXPECT_NEAR(rows[1].excess, 2 * t - k, 1e-6);
    EXPECT_NEAR(rows[1].station, 100.0, 1e-6);  // station of the tangent point plus T
    EXPECT_NEAR(rows[1].curveStart, 100.0 - t, 1e-6);
    EXPECT_NEAR(rows[1].curveEnd, 100.0 - t + k, 1e-6);
    // The end row: the plan's end station, no run onwards.
    EXPECT_NEAR(rows[2].station, 200.0 - 2 * t + k, 1e-6);
    EXPECT_EQ(rows[2].distanceToNext, -1e20);
    EXPECT_EQ(rows[2].straightLength, -1e20);

    table.finishCreateTable(nullptr);
    EXPECT_EQ(table.itemCount(), 0);
    EXPECT_EQ(KxDbTableDataAlignmentPI::feature_current_alignment, nullptr);
    // A second build starts from empty rows.
    ASSERT_EQ(table.startCreateTable(nullptr), 1);
    EXPECT_EQ(table.itemCount(), 3);
    table.finishCreateTable(nullptr);
  }
}

TEST_F(AlignmentPITable, ErasedAlignmentBuildsNothing) {
  agtest::OpenDrawing();
  KxDbTableDataAlignmentPI table;
  const ZcDbObjectId id = agtest::AddTableAlignment(0.5, 30.0);
  table.setAlignmentId(id);
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->erase();
  obj->close();
  EXPECT_TRUE(table.alignmentId().isNull());
  EXPECT_EQ(table.startCreateTable(nullptr), 0);
  EXPECT_EQ(table.approximateItemCount(), 0);
  EXPECT_EQ(table.itemCount(), 0);
}

}  // namespace

namespace {

// Tangent, two circular curves turning left (R 100 then R 200, 0.3 rad
// each), tangent: one compound PI.
ZcDbObjectId PtCompound() {
  auto* alignment = new KxDbAlignment();
  agtest::StartAt(alignment->plan(), ZcGePoint2d(0, 0), 0.0, 100.0);
  agtest::AddCurve(alignment->plan(), 100.0, 0.3);
  agtest::AddCurve(alignment->plan(), 200.0, 0.3);
  agtest::AddTangent(alignment->plan(), 100.0);
  ZcDbObjectId id;
  EXPECT_EQ(kxdbAppendEntityWithID(alignment, id, 1), Zcad::eOk);
  alignment->close();
  return id;
}

TEST_F(AlignmentPITable, CompoundCurveOneRowOrOnePerCurve) {
  agtest::OpenDrawing();
  KxDbTableDataAlignmentPI table;
  table.setAlignmentId(PtCompound());
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 3);
  EXPECT_NEAR(KxDbTableDataAlignmentPI::feature_table_data[1].curveAngle, -0.6, 1e-9);
  table.finishCreateTable(nullptr);

  table.setBreakMultiCurveType(1);
  EXPECT_EQ(table.approximateItemCount(), 4);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const auto& rows = KxDbTableDataAlignmentPI::feature_table_data;
  ASSERT_EQ(rows.length(), 4);
  EXPECT_EQ(rows[1].designation, CString(L"ВУ1-1"));
  EXPECT_EQ(rows[2].designation, CString(L"ВУ1-2"));
  EXPECT_EQ(rows[2].number, 3);
  for (int k : {1, 2}) {
    const double r = k == 1 ? 100.0 : 200.0;
    EXPECT_NEAR(rows[k].radius, r, 1e-9);
    EXPECT_NEAR(rows[k].curveAngle, -0.3, 1e-9);
    EXPECT_NEAR(rows[k].tangentIn, r * std::tan(0.15), 1e-6);
    EXPECT_NEAR(rows[k].curveLength, r * 0.3, 1e-6);
  }
  // The first part runs to the second part's PI: the two tangent lengths
  // along the common tangent of the curves.
  EXPECT_NEAR(rows[1].distanceToNext, 100.0 * std::tan(0.15) + 200.0 * std::tan(0.15), 1e-6);
  EXPECT_EQ(rows[1].straightLength, -1e20);
  EXPECT_NEAR(rows[2].straightLength, 100.0, 1e-6);
  table.finishCreateTable(nullptr);
}

}  // namespace
