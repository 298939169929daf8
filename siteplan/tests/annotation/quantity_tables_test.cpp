// The material quantity tables: which values become rows, the grouped
// totals and merged texts, the settings and the records.
#include "KxDbTableDataQuantityDetailed.h"
#include "KxDbTableDataQuantitySummary.h"

#include "SitePlanTestSupport.h"

#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxRsQuantityValue.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStQuantityDataManager.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <rx/testing/AbortCapture.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Detailed = KxDbTableDataQuantityDetailed;
using Summary = KxDbTableDataQuantitySummary;

// The line runs along X from the origin, so its length is exactly the argument and the totals
// below follow by plain addition.
ZcDbObjectId QtLine(ZcDbDatabase* db, double length) {
  return kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(length, 0, 0)));
}

// The row setter comes from the base that both quantity tables share, so this one type also moves
// the current row for the summary table.
struct QtRows : Detailed {
  using KxDbTableData::setCurrentItem;
  using Detailed::layout_FeatureGetDataObjectInfo;
};
// Each table class has its own value callback, so each needs its own type to pass to QtValue.
struct QtSummaryRows : Summary {
  using Summary::layout_FeatureGetValue;
};
struct QtDetailedRows : Detailed {
  using Detailed::layout_FeatureGetValue;
};

// A value of a row, as the feature data asks it while the row is evaluated.
template <class Rows>
COleVariant QtValue(int row, const wchar_t* name) {
  // Sets the row only for the one call and puts it back to -1, so no row stays current between two
  // checks.
  QtRows::setCurrentItem(row);
  COleVariant v;
  Rows::layout_FeatureGetValue(CString(name), v, nullptr);
  QtRows::setCurrentItem(-1);
  return v;
}

// True when no number occurs twice; an empty list and a list of one number pass as well.
bool QtOnce(const ZcArray<int>& numbers) {
  for (int i = 0; i < numbers.length(); ++i)
    for (int j = i + 1; j < numbers.length(); ++j)
      if (numbers[i] == numbers[j]) return false;
  return true;
}

class QuantityTables : public tctest::ModuleFixture {
protected:
  void SetUp() override {
    tctest::ModuleFixture::SetUp();
    db = tctest::OpenDrawing()->database();
    KxStQuantityDataManager* m = KxStQuantityDataManager::instance();
    KxDbQuantityDataRegistry* registry = nullptr;
    ASSERT_EQ(zcdbOpenObject(registry, m->quantityDataRegistry(db), ZcDb::kForWrite), Zcad::eOk);
    sand = KxDbQuantityDataRegistry::createQuantity(CString(L"Песок"), registry)->number();
    pipe = KxDbQuantityDataRegistry::createQuantity(CString(L"Труба"), registry)->number();
    // Registered but neither attached to a line nor chosen by a table, so it must add nothing to
    // the row counts below.
    unused = KxDbQuantityDataRegistry::createQuantity(CString(L"Битум"), registry)->number();
    registry->updateStorage();
    // The registry has to be closed before any table is used: a table that finds it held for write
    // cannot open it and stops the host.
    registry->close();
    // Three lines of 10, 20 and 30 carrying both materials; the pipe of the
    // first has a description of its own.
    for (double length : {10.0, 20.0, 30.0}) {
      const ZcDbObjectId id = QtLine(db, length);
      lines.append(id);
      for (int n : {sand, pipe}) EXPECT_EQ(m->objectAppendProperty(id, n, db), 1);
      // The value is read, changed and stored back as a whole, so the fields not touched here keep
      // what the append gave them. It is read by the material's number but stored by its name.
      KxRsQuantityValue v;
      ASSERT_EQ(m->getValue(id, pipe, v, db), 1);
      v.setAttachType(KxSt::kQuantityAttachLength);
      if (length == 10.0) v.setDescription(CString(L"ввод"));
      ASSERT_EQ(m->setValue(id, CString(L"Труба"), v, 0, db), 1);
    }
    // The fourth line is a source without any material: the tables must pass over it, so each
    // material counts three objects, not four.
    sources = lines;
    sources.append(QtLine(db, 5.0));  // carries nothing
  }
  template <class T>
  void Choose(T& table) {
    // The pipe is chosen first although the sand was registered first, so a table that followed
    // the chosen order would fail the checks on names.
    table.setMaterialTypes(ZcArray<int>{pipe, sand});
    table.setSourceObjectIdArray(sources);
  }
  ZcDbDatabase* db = nullptr;
  int sand = -1, pipe = -1, unused = -1;
  ZcDbObjectIdArray lines;
  ZcDbObjectIdArray sources;
};

TEST_F(QuantityTables, DetailedRowsOnePerMaterialAndObject) {
  auto* placed = new Detailed();
  // The drawing owns the table from here on, so the test never deletes it. The last argument
  // leaves it open, and the close at the end of the test gives it back.
  kxp::testing::AppendToModelSpace(db, placed, false);
  Detailed& table = *placed;
  Choose(table);
  KxDbTableStyle style;
  Detailed::makeDefaultTableStyle(&style);
  ASSERT_EQ(table.startCreateTable(&style), 1);
  // Two materials on three lines each: rows 0 to 2 are the sand, rows 3 to 5 the pipe, each in the
  // order of the sources. Row 4 is therefore the pipe on the line of 20.
  ASSERT_EQ(table.itemCount(), 6);
  // Registry order, not the chosen order: the sand first.
  EXPECT_EQ(CString(QtValue<QtDetailedRows>(0, L"Название").bstrVal), CString(L"Песок"));
  EXPECT_EQ(CString(QtValue<QtDetailedRows>(3, L"Название").bstrVal), CString(L"Труба"));
  EXPECT_DOUBLE_EQ(QtValue<QtDetailedRows>(4, L"Длина").dblVal, 20.0);
  EXPECT_EQ(QtValue<QtDetailedRows>(5, L"Номер строки").lVal, 6);
  // The data-object callback names each row's own object.
  table.connectToTableStyle(&style);
  for (int row = 3; row < 6; ++row) {
    QtRows::setCurrentItem(row);
    ZcDbObjectId id;
    EXPECT_EQ(style.featureData().isSemanticDataExist(), 1);  // a data-object function is installed
    EXPECT_EQ(QtRows::layout_FeatureGetDataObjectInfo(id), 1);
    EXPECT_EQ(id, lines[row - 3]);
  }
  QtRows::setCurrentItem(-1);
  table.finishCreateTable(&style);
  EXPECT_EQ(table.itemCount(), 6);  // counted again from the gathered objects, not from the rows

  // Per-length values left out: the pipe rows go.
  table.setAllowedAttachTypes(5, 0, 2);
  int count = -1, length = -1, area = -1;
  table.allowedAttachTypes(count, length, area);
  EXPECT_EQ(count * 100 + length * 10 + area, 101);
  ASSERT_EQ(table.startCreateTable(&style), 1);
  // The three sand rows are left, as the sand was never set to be attached by length.
  EXPECT_EQ(table.itemCount(), 3);
  table.finishCreateTable(&style);
  placed->close();
}

TEST_F(QuantityTables, SummaryGroupsTotalsAndMergedTexts) {
  auto* placed = new Summary();
  kxp::testing::AppendToModelSpace(db, placed, false);
  Summary& table = *placed;
  Choose(table);
  // Before any build the table already counts one group for each chosen material.
  EXPECT_EQ(table.approximateItemCount(), 2);
  KxDbTableStyle style;
  ASSERT_EQ(table.startCreateTable(&style), 1);
  ASSERT_EQ(table.itemCount(), 2);
  EXPECT_EQ(CString(QtValue<QtSummaryRows>(1, L"Название").bstrVal), CString(L"Труба"));
  EXPECT_EQ(QtValue<QtSummaryRows>(1, L"Количество объектов").lVal, 3);
  // The three lines add up: 10 + 20 + 30.
  EXPECT_DOUBLE_EQ(QtValue<QtSummaryRows>(1, L"Суммарная длина").dblVal, 60.0);
  // A description followed by two empty ones: the texts differ.
  EXPECT_EQ(CString(QtValue<QtSummaryRows>(1, L"Примечание").bstrVal), CString(L"**РАЗЛИЧНЫЕ**"));
  table.finishCreateTable(&style);

  // Split by description: the pipe gives two groups; rows are numbered on.
  table.setSplitSettings(1, 0);
  ASSERT_EQ(table.startCreateTable(&style), 1);
  // The sand, with no descriptions, stays one group in row 0. The pipe splits into the line of 10
  // with its own text (row 1) and the lines of 20 and 30 without one (row 2).
  ASSERT_EQ(table.itemCount(), 3);
  EXPECT_EQ(QtValue<QtSummaryRows>(1, L"Количество объектов").lVal, 1);
  EXPECT_EQ(QtValue<QtSummaryRows>(2, L"Количество объектов").lVal, 2);
  EXPECT_EQ(QtValue<QtSummaryRows>(2, L"Номер строки").lVal, 3);
  table.finishCreateTable(&style);

  // Two empty descriptions followed by one: the group takes that one.
  ZcDbObjectIdArray reversed;
  // Gives the lines as 30, 20, 10, so the one with a description comes last. The merged text
  // depends on the order of the sources, unlike the count and the total.
  for (int i = lines.length() - 1; i >= 0; --i) reversed.append(lines[i]);
  // The split has to be off again, or the pipe would keep two groups and no text would be merged.
  table.setSplitSettings(0, 0);
  table.setSourceObjectIdArray(reversed);
  ASSERT_EQ(table.startCreateTable(&style), 1);
  ASSERT_EQ(table.itemCount(), 2);
  EXPECT_EQ(CString(QtValue<QtSummaryRows>(1, L"Примечание").bstrVal), CString(L"ввод"));
  table.finishCreateTable(&style);
  placed->close();
}

TEST_F(QuantityTables, SettingsAndRecords) {
  Summary table;
  table.setMaterialTypes(ZcArray<int>{3, 5, 3});
  EXPECT_EQ(table.materialTypes(), (ZcArray<int>{3, 5, 3}));  // kept as given
  table.setAllowedAttachTypes(1, 0, 1);
  table.setSplitSettings(0, 7);
  table.setCalcLineByLength(0);
  const std::vector<std::uint8_t> bytes = tctest::Filed(table);
  Summary back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.materialTypes(), (ZcArray<int>{3, 5}));  // each number once when read
  // Reading drops the repeated 3, so this record differs from the first one. Only from here on
  // must reading and filing again give the same bytes.
  const std::vector<std::uint8_t> again = tctest::Filed(back);
  Summary twice;
  ASSERT_EQ(kxp::testing::readBytesInto(twice, again), Zcad::eOk);
  EXPECT_EQ(tctest::Filed(twice), again);
  int byDescription = -1, byAttach = -1;
  back.splitSettings(byDescription, byAttach);
  // The 7 given above comes back as 1: the setting is a switch.
  EXPECT_EQ(byAttach, 1);
  EXPECT_EQ(back.calcLineByLength(), 0);

  const KxDbTableData plain(table);
  // The base part alone is filed to find where the table's own record starts; that byte is its
  // version.
  const std::size_t at = tctest::Filed(plain).size();
  std::vector<std::uint8_t> newer = bytes;
  newer[at] = 2;
  Summary untouched;
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_TRUE(untouched.materialTypes().isEmpty());
  for (int which = 0; which < 2; ++which) {
    Detailed detailed;
    detailed.setMaterialTypes(ZcArray<int>{1, 2});
    // The summary record still holds 3, 5, 3, so even a lightly damaged copy tests that repeated
    // numbers are dropped.
    const std::vector<std::uint8_t> good = which == 0 ? bytes : tctest::Filed(detailed);
    const auto [accepted, refused] = tctest::Mutate(good, 150, [&](const std::vector<std::uint8_t>& b) {
      if (which == 0) {
        Summary probe;
        const Zcad::ErrorStatus es = kxp::testing::readBytesInto(probe, b);
        // Checked whatever the read answered: a refused record may have filled part of the list,
        // and that part must hold each number once too.
        EXPECT_TRUE(QtOnce(probe.materialTypes()));
        return es;
      }
      Detailed probe;
      const Zcad::ErrorStatus es = kxp::testing::readBytesInto(probe, b);
      EXPECT_TRUE(QtOnce(probe.materialTypes()));  // what was read stays, each number once
      return es;
    });
    EXPECT_GT(refused, 0) << which;
    EXPECT_GT(accepted + refused, 150) << which;
  }
}

// A quantity registry that does not open (held open for write) stops the
// host, naming the table and the step: building or counting.
TEST_F(QuantityTables, RegistryThatDoesNotOpenStopsTheHost) {
  Detailed detailed;
  Summary summary;
  // Neither table is placed in a drawing here, unlike in the tests above, so which registry they
  // ask depends on the host's working drawing.
  Choose(detailed);
  Choose(summary);
  KxDbQuantityDataRegistry* registry = nullptr;
  // Holding the registry open for write makes the tables' own attempt to open it fail.
  ASSERT_EQ(zcdbOpenObject(registry, KxStQuantityDataManager::instance()->quantityDataRegistry(db), ZcDb::kForWrite),
            Zcad::eOk);
  KxDbTableStyle style;
  EXPECT_ZCRX_ABORT(detailed.startCreateTable(&style), L"!KxDbTableDataQuantityDetailed@376: ");
  EXPECT_ZCRX_ABORT(detailed.itemCount(), L"!KxDbTableDataQuantityDetailed@251: ");
  EXPECT_ZCRX_ABORT(summary.startCreateTable(&style), L"!KxDbTableDataQuantitySummary@423: ");
  EXPECT_ZCRX_ABORT(summary.itemCount(), L"!KxDbTableDataQuantitySummary@275: ");
  registry->close();
  // Once the registry is closed the same table counts its 2 × 3 rows again: the stop left its
  // settings intact.
  EXPECT_EQ(detailed.itemCount(), 6);

  // Without a working drawing there is no registry either.
  ZcDbHostApplicationServices* host = zcdbHostApplicationServices();
  ZcDbDatabase* working = host->workingDatabase();
  // The working drawing belongs to the host, not to this test, so it is saved above and must be
  // put back before the last count and before other tests run.
  host->setWorkingDatabase(nullptr);
  EXPECT_ZCRX_ABORT(detailed.itemCount(), L"!KxDbTableDataQuantityDetailed@251: ");
  EXPECT_ZCRX_ABORT(summary.startCreateTable(&style), L"!KxDbTableDataQuantitySummary@423: ");
  host->setWorkingDatabase(working);
  EXPECT_EQ(detailed.itemCount(), 6);
}

}  // namespace
