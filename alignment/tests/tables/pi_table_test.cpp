// The PI table of an alignment: its rows for a plan of known geometry.
#include "KxDbAlignment.h"
#include "KxDbTableDataAlignmentPI.h"

#include "TableTestAlignment.h"

#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>


#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kPtPi = 3.14159265358979323846;

class AlignmentPITable : public agkit::ModuleFixture {};

TEST_F(AlignmentPITable, RowsOfATurnToEitherSide) {
  agkit::OpenDrawing();
  const double radius = 50.0;
  for (double turn : {kPtPi / 4, -kPtPi / 4}) {
    SCOPED_TRACE(turn);
    KxDbTableDataAlignmentPI table;
    table.setAlignmentId(agkit::AddTableAlignment(turn, radius));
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
    EXPECT_EQ(rows[0].curveAngle, KxSt::kNoValue);
    EXPECT_EQ(rows[0].turnLeft, KxSt::kNoValue);
    // The PI: turn, radius and the textbook curve elements.
    const double t = radius * std::tan(kPtPi / 8);
    const double k = radius * kPtPi / 4;
    const double b = radius * (1 / std::cos(kPtPi / 8) - 1);
    EXPECT_NEAR(rows[1].easting, 100.0, 1e-9);
    EXPECT_NEAR(rows[1].curveAngle, turn > 0 ? -kPtPi / 4 : kPtPi / 4, 1e-9);
    EXPECT_NEAR(turn > 0 ? rows[1].turnLeft : rows[1].turnRight, kPtPi / 4, 1e-9);
    EXPECT_EQ(turn > 0 ? rows[1].turnRight : rows[1].turnLeft, KxSt::kNoValue);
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
    EXPECT_EQ(rows[2].distanceToNext, KxSt::kNoValue);
    EXPECT_EQ(rows[2].straightLength, KxSt::kNoValue);

    table.finishCreateTable(nullptr);
    EXPECT_EQ(table.itemCount(), 0);
    EXPECT_EQ(KxDbTableDataAlignmentPI::feature_current_alignment, nullptr);
    // A second build after the finish gives the same rows.
    ASSERT_EQ(table.startCreateTable(nullptr), 1);
    EXPECT_EQ(table.itemCount(), 3);
    table.finishCreateTable(nullptr);
  }
}

// Tangent 100 east, tangent 100 turned right by 0.4 (a PI without a curve),
// tangent 100 turned left by 0.5 with a curve of radius 50 at the PI.
TEST_F(AlignmentPITable, RangeWithoutTheStartAndAPIWithoutCurve) {
  agkit::OpenDrawing();
  auto* alignment = new KxDbAlignment();
  KxRsAlignmentPlan& plan = alignment->plan();
  const ZcGePoint2d p1(100, 0);
  const ZcGePoint2d p2 = p1 + ZcGeVector2d(std::cos(-0.4), std::sin(-0.4)) * 100.0;
  const double t = 50.0 * std::tan(0.25);
  const ZcGePoint2d tc1 = p2 - ZcGeVector2d(std::cos(-0.4), std::sin(-0.4)) * t;
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), p1));
  plan.append(new KxRsPlanEntityTangent(p1, tc1));
  agkit::AddCurve(plan, 50.0, 0.5);
  agkit::AddTangent(plan, 100.0 - t);
  // Labels number the PIs from 7; the table numbers them by their index.
  alignment->setStartNumberPI(7);
  ZcDbObjectId id;
  ASSERT_EQ(kxdbAppendEntityWithID(alignment, id, 1), Zcad::eOk);
  alignment->close();

  KxDbTableDataAlignmentPI table;
  table.setAlignmentId(id);
  table.setUseRangeAutoStart(0);
  table.setRangeStartValue(50.0);
  EXPECT_EQ(table.approximateItemCount(), 3);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const auto& rows = KxDbTableDataAlignmentPI::feature_table_data;
  ASSERT_EQ(rows.length(), 3);
  const wchar_t* designations[] = {L"ВУ1", L"ВУ2", L"КТ"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].designation, CString(designations[i])) << i;
    EXPECT_EQ(rows[i].number, i + 1);
    EXPECT_EQ(rows[i].piNumber, i + 2);
  }
  // The PI without a curve: the turn, but no curve elements.
  EXPECT_NEAR(rows[0].turnRight, 0.4, 1e-9);
  EXPECT_NEAR(rows[0].curveAngle, 0.4, 1e-9);
  EXPECT_EQ(rows[0].turnLeft, KxSt::kNoValue);
  EXPECT_NEAR(rows[0].station, 100.0, 1e-9);
  for (double v : {rows[0].tangentIn, rows[0].tangentOut, rows[0].curveLength, rows[0].external, rows[0].excess,
                   rows[0].radius, rows[0].curveStart})
    EXPECT_EQ(v, KxSt::kNoValue);
  EXPECT_NEAR(rows[0].distanceToNext, 100.0, 1e-9);
  // Its straight run: the tangents from its outgoing one to the next PI's
  // incoming one.
  EXPECT_NEAR(rows[0].straightLength, 100.0 - t, 1e-6);
  // The curve's PI: its station is the tangent point's plus T.
  EXPECT_NEAR(rows[1].station, 200.0, 1e-6);
  EXPECT_NEAR(rows[1].turnLeft, 0.5, 1e-9);
  EXPECT_NEAR(rows[1].tangentIn, t, 1e-6);
  table.finishCreateTable(nullptr);
}

TEST_F(AlignmentPITable, ErasedAlignmentBuildsNothing) {
  agkit::OpenDrawing();
  KxDbTableDataAlignmentPI table;
  const ZcDbObjectId id = agkit::AddTableAlignment(0.5, 30.0);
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
  agkit::StartAt(alignment->plan(), ZcGePoint2d(0, 0), 0.0, 100.0);
  agkit::AddCurve(alignment->plan(), 100.0, 0.3);
  agkit::AddCurve(alignment->plan(), 200.0, 0.3);
  agkit::AddTangent(alignment->plan(), 100.0);
  ZcDbObjectId id;
  EXPECT_EQ(kxdbAppendEntityWithID(alignment, id, 1), Zcad::eOk);
  alignment->close();
  return id;
}

TEST_F(AlignmentPITable, CompoundCurveOneRowOrOnePerCurve) {
  agkit::OpenDrawing();
  KxDbTableDataAlignmentPI table;
  table.setAlignmentId(PtCompound());
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_EQ(table.itemCount(), 3);
  EXPECT_NEAR(KxDbTableDataAlignmentPI::feature_table_data[1].curveAngle, -0.6, 1e-9);
  table.finishCreateTable(nullptr);

  table.setBreakMultiCurveType(KxAg::kBreakMultiCurveByCurve);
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
  EXPECT_EQ(rows[1].straightLength, KxSt::kNoValue);
  EXPECT_NEAR(rows[2].straightLength, 100.0, 1e-6);
  table.finishCreateTable(nullptr);
}

}  // namespace

namespace {

// Tangent 100 east, then a left compound curve with transition curves:
// clothoid 40 (straight to R 200), R 200 over 0.3 rad, clothoid 40
// (R 200 to R 100), R 100 over 0.2 rad, clothoid 50 (R 100 to straight),
// tangent 100. A clothoid from curvature k1 to k2 over L turns by
// L (k1 + k2) / 2, its first half by L (3 k1 + k2) / 8: the turns are
// 0.1, 0.3, 0.3, 0.2, 0.25 (1.15 in all), and the halves of the clothoids
// 0.025 | 0.075, 0.125 | 0.175, 0.1875 | 0.0625.
ZcDbObjectId PtCompoundWithTransitions(bool useFullLength) {
  auto* alignment = new KxDbAlignment();
  KxRsAlignmentPlan& plan = alignment->plan();
  agkit::StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100.0);
  agkit::AddSpiral(plan, 1e20, 200, 40, true);
  agkit::AddCurve(plan, 200.0, 0.3);
  agkit::AddSpiral(plan, 200, 100, 40, true);
  agkit::AddCurve(plan, 100.0, 0.2);
  agkit::AddSpiral(plan, 100, 1e20, 50, true);
  agkit::AddTangent(plan, 100.0);
  plan.setUseFullLength(useFullLength ? 1 : 0);
  ZcDbObjectId id;
  EXPECT_EQ(kxdbAppendEntityWithID(alignment, id, 1), Zcad::eOk);
  alignment->close();
  return id;
}

TEST_F(AlignmentPITable, CompoundWithTransitionsSplitModes) {
  agkit::OpenDrawing();
  struct Case {
    int mode;
    bool useFullLength;
    std::vector<double> turns;   // of the inner rows, in order
    std::vector<bool> spiral;    // the inner row is a transition curve's own
  };
  const Case cases[] = {
      {0, false, {1.15}, {false}},
      // One row per circular curve: the clothoid between them is cut in its
      // middle; the outer ones are taken whole.
      {1, false, {0.1 + 0.3 + 0.125, 0.175 + 0.2 + 0.25}, {false, false}},
      // With full lengths the outer clothoids are cut in their middles too.
      {1, true, {0.075 + 0.3 + 0.125, 0.175 + 0.2 + 0.1875}, {false, false}},
      // The clothoid between the curves is a row of its own.
      {2, false, {0.1 + 0.3, 0.3, 0.2 + 0.25}, {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " full " << c.useFullLength);
    KxDbTableDataAlignmentPI table;
    table.setAlignmentId(PtCompoundWithTransitions(c.useFullLength));
    table.setBreakMultiCurveType(static_cast<KxAg::BreakMultiCurveType>(c.mode));
    const int inner = static_cast<int>(c.turns.size());
    EXPECT_EQ(table.approximateItemCount(), inner + 2);
    ASSERT_EQ(table.startCreateTable(nullptr), 1);
    const auto& rows = KxDbTableDataAlignmentPI::feature_table_data;
    ASSERT_EQ(rows.length(), inner + 2);
    EXPECT_EQ(rows[inner + 1].designation, CString(L"КТ"));
    double sum = 0.0;
    for (int p = 0; p < inner; ++p) {
      const auto& row = rows[p + 1];
      SCOPED_TRACE(p);
      EXPECT_EQ(row.number, p + 2);
      EXPECT_EQ(row.designation, inner == 1 ? CString(L"ВУ1") : CString((L"ВУ1-" + std::to_wstring(p + 1)).c_str()));
      EXPECT_NEAR(row.turnLeft, c.turns[p], 1e-6);
      EXPECT_NEAR(row.curveAngle, -c.turns[p], 1e-6);
      EXPECT_EQ(row.turnRight, KxSt::kNoValue);
      sum += row.turnLeft;
      // Each PI lies where the tangents at its ends meet: the run to it from
      // the previous PI and the run on to the next are its tangents' lines.
      EXPECT_NEAR(row.distanceToNext, (ZcGePoint2d(rows[p + 2].easting, rows[p + 2].northing) -
                                       ZcGePoint2d(row.easting, row.northing)).length(), 1e-9);
      if (c.spiral[p]) {
        EXPECT_EQ(row.radius, KxSt::kNoValue);
        EXPECT_EQ(row.curveLength, KxSt::kNoValue);
        EXPECT_NEAR(row.spiralIn, 40.0, 1e-6);
        EXPECT_NEAR(row.spiralOut, 40.0, 1e-6);
        EXPECT_NEAR(row.spiralOutEnd - row.spiralInStart, 40.0, 1e-6);
      } else if (inner > 1) {
        EXPECT_NEAR(row.circularEnd - row.circularStart, row.curveLength, 1e-6);
        if (c.useFullLength) continue;  // full lengths take in halves of the clothoids
        EXPECT_NEAR(row.radius, p == 0 ? 200.0 : 100.0, 1e-9);
        EXPECT_NEAR(row.curveLength, p == 0 ? 60.0 : 20.0, 1e-6);
      }
    }
    table.finishCreateTable(nullptr);
    // Cut in the middles of the outer clothoids, the parts leave their
    // outer halves out.
    EXPECT_NEAR(sum, c.useFullLength ? 1.15 - 0.025 - 0.0625 : 1.15, 1e-6);
    if (c.useFullLength) continue;
    ASSERT_EQ(table.startCreateTable(nullptr), 1);
    // The first PI is on the incoming tangent (the X axis), the last on the
    // outgoing one (direction 1.15 through the plan's end).
    EXPECT_NEAR(rows[1].northing, 0.0, 1e-6);
    EXPECT_NEAR(rows[0].distanceToNext, rows[1].easting, 1e-6);
    const ZcGeVector2d toEnd = ZcGePoint2d(rows[inner + 1].easting, rows[inner + 1].northing) -
                               ZcGePoint2d(rows[inner].easting, rows[inner].northing);
    EXPECT_NEAR(std::sin(toEnd.angle() - 1.15), 0.0, 1e-6);
    // Only the last part runs straight on to the end.
    for (int p = 0; p + 1 < inner; ++p) EXPECT_EQ(rows[p + 1].straightLength, KxSt::kNoValue);
    EXPECT_NEAR(rows[inner].straightLength, 100.0, 1e-6);
    // The first part keeps the incoming clothoid, the last the outgoing one.
    EXPECT_NEAR(rows[1].spiralIn, 40.0, 1e-6);
    EXPECT_NEAR(rows[inner].spiralOut, 50.0, 1e-6);
    EXPECT_NEAR(rows[1].spiralInStart, 100.0, 1e-6);
    table.finishCreateTable(nullptr);
  }
}

}  // namespace
