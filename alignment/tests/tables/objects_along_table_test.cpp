// The objects-along table of an alignment: which objects are listed, in
// which order, and the values of their rows.
#include "KxDbTableDataAlignmentAlongPoint.h"

#include "TableTestAlignment.h"

#include <db/entities/Point.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

namespace {

class AlignmentObjectsAlongTable : public agtest::ModuleFixture {};

ZcDbObjectId OaPoint(double x, double y) {
  auto* point = new ZcDbPoint(ZcGePoint3d(x, y, 7.5));
  ZcDbObjectId id;
  EXPECT_EQ(kxdbAppendEntityWithID(point, id, 1), Zcad::eOk);
  point->close();
  return id;
}

TEST_F(AlignmentObjectsAlongTable, OffsetBoundsAreInclusiveAndRowsGoByStation) {
  agtest::OpenDrawing();
  KxDbTableDataAlignmentAlongPoint table;
  table.setAlignmentId(agtest::AddTableAlignment(0.5, 50.0));
  // Along the first leg (due east from the origin): left is +y.
  ZcDbObjectIdArray ids;
  const ZcDbObjectId left = OaPoint(30, 10);     // exactly 10 left: listed
  const ZcDbObjectId on = OaPoint(20, 0);        // on the alignment: right
  const ZcDbObjectId right = OaPoint(50, -10);   // exactly 10 right: listed
  for (const ZcDbObjectId& id : {right, OaPoint(40, 10.001), left, OaPoint(60, -10.01), on}) ids.append(id);
  table.setSourceObjectIdArray(ids);
  EXPECT_EQ(table.approximateItemCount(), 3);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const auto& rows = KxDbTableDataAlignmentAlongPoint::feature_table_data;
  ASSERT_EQ(rows.length(), 3);
  const double stations[] = {20, 30, 50};
  const double offsets[] = {0, -10, 10};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].number, i + 1);
    EXPECT_NEAR(rows[i].station, stations[i], 1e-9) << i;
    EXPECT_NEAR(std::abs(rows[i].offset), std::abs(offsets[i]), 1e-9) << i;
    EXPECT_EQ(rows[i].elevation, 7.5);
  }
  // Left is negative; the row order is the order of the ids behind them.
  EXPECT_LT(rows[1].offset, 0.0);
  EXPECT_GT(rows[2].offset, 0.0);

  // Offset 0 shows as a right distance of 0 and no left distance.
  COleVariant value;
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueByItem(rows[0], CString(L"Расстояние вправо"),
                                                                           value, nullptr),
            1);
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueByItem(rows[0], CString(L"Расстояние влево"),
                                                                           value, nullptr),
            0);
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueByItem(rows[1], CString(L"Расстояние влево"),
                                                                           value, nullptr),
            1);
  table.finishCreateTable(nullptr);
  EXPECT_EQ(table.itemCount(), 0);
}

// Rows go by station through an exchange sort: an object met later at a
// smaller station swaps with the first, so two at one station may change
// places (list: left at 50, right at 50, then one at 20).
TEST_F(AlignmentObjectsAlongTable, EqualStationsFollowTheExchangeSort) {
  agtest::OpenDrawing();
  KxDbTableDataAlignmentAlongPoint table;
  table.setAlignmentId(agtest::AddTableAlignment(0.5, 50.0));
  const ZcDbObjectId left = OaPoint(50, 5), right = OaPoint(50, -5), first = OaPoint(20, 0);
  ZcDbObjectIdArray ids;
  for (const ZcDbObjectId& id : {left, right, first}) ids.append(id);
  table.setSourceObjectIdArray(ids);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const auto& rows = KxDbTableDataAlignmentAlongPoint::feature_table_data;
  ASSERT_EQ(rows.length(), 3);
  EXPECT_NEAR(rows[0].station, 20.0, 1e-9);
  EXPECT_GT(rows[1].offset, 0.0);  // the right one now comes first
  EXPECT_LT(rows[2].offset, 0.0);
  // Row i stands for the object behind it.
  const ZcDbObjectIdArray& behind = KxDbTableData::g_feature_entity_id_array;
  ASSERT_EQ(behind.length(), 3);
  EXPECT_EQ(behind[0], first);
  EXPECT_EQ(behind[1], right);
  EXPECT_EQ(behind[2], left);
  table.finishCreateTable(nullptr);
}

}  // namespace
