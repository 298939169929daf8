// The objects-along table of an alignment: which objects are listed, in
// which order, and the values of their rows.
#include "KxDbTableDataAlignmentAlongPoint.h"

#include "TableTestAlignment.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/BlockReference.h>
#include <dbent/Point.h>
#include <db/testing/BlockContents.h>
#include <db/testing/SymbolRecords.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

namespace {

// Reaches the schedules' shared row state, which the tables keep protected.
struct AlongRowState : KxDbTableData {
  using KxDbTableData::featureEntityIdArray;
  using KxDbTableData::setCurrentItem;
};


class AlignmentObjectsAlongTable : public agkit::ModuleFixture {};

ZcDbObjectId OaPoint(double x, double y) {
  auto* point = new ZcDbPoint(ZcGePoint3d(x, y, 7.5));
  ZcDbObjectId id;
  EXPECT_EQ(kxdbAppendEntityWithID(point, id, 1), Zcad::eOk);
  point->close();
  return id;
}

TEST_F(AlignmentObjectsAlongTable, OffsetBoundsAreInclusiveAndRowsGoByStation) {
  agkit::OpenDrawing();
  KxDbTableDataAlignmentAlongPoint table;
  table.setAlignmentId(agkit::AddTableAlignment(0.5, 50.0));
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
  agkit::OpenDrawing();
  KxDbTableDataAlignmentAlongPoint table;
  table.setAlignmentId(agkit::AddTableAlignment(0.5, 50.0));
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
  const ZcDbObjectIdArray& behind = AlongRowState::featureEntityIdArray();
  ASSERT_EQ(behind.length(), 3);
  EXPECT_EQ(behind[0], first);
  EXPECT_EQ(behind[1], right);
  EXPECT_EQ(behind[2], left);
  table.finishCreateTable(nullptr);
}

// A block reference shows its block name and layer, a plain point none;
// an object before the alignment's start (no station) and one outside the
// data range are left out.
TEST_F(AlignmentObjectsAlongTable, BlockReferencesAndObjectsOffThePlan) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  KxDbTableDataAlignmentAlongPoint table;
  table.setAlignmentId(agkit::AddTableAlignment(0.5, 50.0));
  const ZcDbObjectId wells = kxp::testing::AddLayer(db, L"Колодцы");
  ZcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db->getBlockTable(blocks, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"Колодец");
  ZcDbObjectId blockId;
  ASSERT_EQ(blocks->add(blockId, block), Zcad::eOk);
  block->close();
  blocks->close();
  auto* reference = new ZcDbBlockReference(ZcGePoint3d(40, 3, 2), blockId);
  reference->setLayer(wells);
  ZcDbObjectIdArray ids;
  ids.append(kxp::testing::AppendToModelSpace(db, reference));
  ids.append(OaPoint(-5, 1));   // before the start: no station
  ids.append(OaPoint(25, -1));  // station 25, outside the range below
  ids.append(OaPoint(60, 2));
  table.setSourceObjectIdArray(ids);
  table.setUseRangeAutoStart(0);
  table.setRangeStartValue(30.0);
  EXPECT_EQ(table.approximateItemCount(), 2);
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::feature_current_alignment, nullptr);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const auto& rows = KxDbTableDataAlignmentAlongPoint::feature_table_data;
  ASSERT_EQ(rows.length(), 2);
  EXPECT_EQ(rows[0].blockName, CString(L"Колодец"));
  EXPECT_EQ(rows[0].layer, CString(L"Колодцы"));
  EXPECT_NEAR(rows[0].station, 40.0, 1e-9);
  EXPECT_EQ(rows[0].elevation, 2.0);
  EXPECT_TRUE(rows[1].blockName.IsEmpty());
  EXPECT_TRUE(rows[1].pointName.IsEmpty());
  EXPECT_NEAR(rows[1].station, 60.0, 1e-9);
  table.finishCreateTable(nullptr);
}

}  // namespace

// Each row names the object behind it; a current row outside the rows names
// no object (it would be read past the list), before and after the table
// is built.
TEST_F(AlignmentObjectsAlongTable, EachRowNamesItsObjectAndAStrayRowNone) {
  agkit::OpenDrawing();
  KxDbTableDataAlignmentAlongPoint table;
  table.setAlignmentId(agkit::AddTableAlignment(0.5, 50.0));
  const ZcDbObjectId near = OaPoint(20, 0), far = OaPoint(50, 5);
  ZcDbObjectIdArray ids;
  for (const ZcDbObjectId& id : {far, near}) ids.append(id);
  table.setSourceObjectIdArray(ids);
  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  const struct {
    int row;
    ZcDbObjectId object;
  } cases[] = {{0, near}, {1, far}, {2, ZcDbObjectId::kNull}, {-1, ZcDbObjectId::kNull}, {99, ZcDbObjectId::kNull}};
  for (const auto& c : cases) {
    AlongRowState::setCurrentItem(c.row);
    ZcDbObjectId id = near;
    EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetDataObjectInfo(id), 1) << c.row;
    EXPECT_EQ(id, c.object) << c.row;
  }
  table.finishCreateTable(nullptr);
  AlongRowState::setCurrentItem(5);
  ZcDbObjectId none = near;
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetDataObjectInfo(none), 1);
  EXPECT_TRUE(none.isNull());
  AlongRowState::setCurrentItem(0);
}
