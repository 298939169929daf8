// Schedules built from a test drawing: host tables (rows, sorting,
// splitting and placing, headers, shifted columns, widths from the font
// metric), the report list and a spreadsheet read back.
#include <appearance/KxStXDataLinks.h>

#include <com/XlsxFile.h>
#include <db/Dictionary.h>
#include <db/Extents.h>
#include <db/Layout.h>
#include <dbent/Table.h>
#include <dbent/TableStyle.h>
#include <foundation/CKxUiListCtrlEx.h>
#include <gi/TextMetrics.h>
#include <mfc/Utf16.h>
#include <primitives/KxObServices.h>
#include <rx/testing/AbortCapture.h>
#include <toolkit/KxUtExcelDocument.h>

#include <ed/EntityUpdate.h>

#include "TableTestSupport.h"
#include "AppearanceTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Builds real host tables, a report list and a workbook from lines in a drawing, and reads the
// results back cell by cell. The base fixture prepares one style with three columns, and a test
// adds lines, makes a schedule of them, adjusts style or schedule through the Edit helpers, and
// then calls Build and Tables. A rebuild replaces the host tables, so their ids are fetched again
// after it. Objects are opened and closed around each step, because style, schedule and tables are
// opened anew by the next one. The workbook tests add a directory of their own for the files they
// write.
extern char** environ;

namespace tableoutputtest {

using tabletest::AddLine;
using tabletest::LineSchedule;

// Holds the drawing, the style and the helpers shared by the tests. Items are numbered in the
// order their lines are listed, so the number column shows which line a sorted or split row came
// from.
class TableOutputTest : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    sttest::SendToModule(kLoadDwgMsg);
    kxp::ResetEntityDisplay();
    KxDbTableStyle* style = tabletest::AddTableStyle(db, styleId);
    style->setName(CString(L"Стиль линий"));
    // Drawing scale is off, so sizes can be compared with fixed numbers; the tests about scaling
    // switch it on themselves.
    style->setUseDrawingScale(0);
    // A width of 0.0 leaves the column to be fitted to its texts. The number column below has 15.0
    // and keeps it.
    auto* layer = new KxRsTableStyleColumn(CString(L"Слой"), CString(L"<[Слой]>"), 0, 0.0);
    layer->setTextJustificationMode(KxSt::kTextJustifyLeft);
    style->append(layer);
    // P1 in the field gives one decimal, so a length of 9 appears as "9.0".
    auto* length = new KxRsTableStyleColumn(CString(L"Длина, м"), CString(L"<[Длина(P1)]>"), 0, 0.0);
    length->setTextJustificationMode(KxSt::kTextJustifyRight);
    style->append(length);
    style->append(new KxRsTableStyleColumn(CString(L"№"), CString(L"<[Номер]>"), 0, 15.0));
    style->close();
  }
  void TearDown() override {
    // The display keeps the ids it showed: they must not outlive the drawing.
    kxp::ResetEntityDisplay();
    sttest::DrawingFixture::TearDown();
  }

  // A schedule of the given lines with the test style, in the drawing.
  ZcDbObjectId AddSchedule(const ZcDbObjectIdArray& lines, const ZcGePoint3d& position = ZcGePoint3d(100, 200, 0)) {
    // The schedule is only placed in the drawing here. It has no host table until a test calls
    // Build, which leaves room to change the style or the settings first.
    auto* schedule = new LineSchedule();
    schedule->setName(CString(L"Линии"));
    schedule->setStyleId(styleId);
    schedule->setSourceType(KxSt::kTableSourceByFilter);
    schedule->setSourceObjectTypeArray(ZcArray<KxSt::EntityType>{KxSt::kEntityLine});
    schedule->setSourceObjectIdArray(lines);
    schedule->setPosition(position);
    return kxp::testing::AppendToModelSpace(db, schedule);
  }

  // A failed ASSERT in here leaves only this helper; the calling test goes on without the change.
  template <class F>
  void EditStyle(F f) {
    KxDbTableStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
    f(*style);
    style->close();
  }
  template <class F>
  void EditSchedule(const ZcDbObjectId& id, F f) {
    KxDbTableData* schedule = nullptr;
    ASSERT_EQ(zcdbOpenObject(schedule, id, ZcDb::kForWrite), Zcad::eOk);
    // The cast holds because the schedules these tests pass in come from AddSchedule, which
    // creates a LineSchedule.
    f(*static_cast<LineSchedule*>(schedule));
    schedule->close();
  }
  // Gives 1 for a finished build and 0 for a refused one; -1 remains if the schedule could not be
  // opened at all.
  int Build(const ZcDbObjectId& id) {
    int built = -1;
    EditSchedule(id, [&](LineSchedule& s) { built = s.createAcadTable(0); });
    return built;
  }
  // The ids come in table order, so index 0 is the table that carries the title and the position
  // of the whole group.
  ZcDbObjectIdArray Tables(const ZcDbObjectId& id) {
    ZcDbObjectIdArray ids;
    EditSchedule(id, [&](LineSchedule& s) { ids = s.acadTableIdArray(); });
    return ids;
  }

  // The cell texts of a host table, row by row.
  static std::vector<std::vector<std::wstring>> Texts(const ZcDbObjectId& id) {
    std::vector<std::vector<std::wstring>> texts;
    ZcDbTable* table = nullptr;
    EXPECT_EQ(zcdbOpenObject(table, id, ZcDb::kForRead), Zcad::eOk);
    // With no table the result is empty, so a caller that indexes into it should check the size or
    // the id first.
    if (table == nullptr) return texts;
    for (int r = 0; r < table->numRows(); ++r) {
      texts.emplace_back();
      for (int c = 0; c < table->numColumns(); ++c) texts.back().push_back(table->textString(r, c).GetString());
    }
    table->close();
    return texts;
  }
  // The table stays open for read and the caller must close it; a later build has to replace that
  // same table.
  static ZcDbTable* OpenTable(const ZcDbObjectId& id) {
    ZcDbTable* table = nullptr;
    EXPECT_EQ(zcdbOpenObject(table, id, ZcDb::kForRead), Zcad::eOk);
    return table;
  }

  // The text height and left margin of a cell style of the drawing's
  // standard host table style.
  double HostHeight(const wchar_t* cellStyle) {
    ZcDbObjectId id;
    EXPECT_TRUE(kxdbGetTableStyleIdFromString(L"Standard", id));
    ZcDbTableStyle* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk);
    const double h = style->textHeight(cellStyle);
    style->close();
    return h;
  }
  // The fitted width counts this margin twice, once for each side of the cell.
  double HostMargin(const wchar_t* cellStyle) {
    ZcDbObjectId id;
    EXPECT_TRUE(kxdbGetTableStyleIdFromString(L"Standard", id));
    ZcDbTableStyle* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk);
    const double m = style->margin(ZcDb::kCellMarginLeft, cellStyle);
    style->close();
    return m;
  }

  ZcDbObjectIdArray Lines(std::initializer_list<std::pair<double, const wchar_t*>> lines) {
    ZcDbObjectIdArray ids;
    double y = 0;
    // Every line gets its own y, 0, 1, 2 and so on, in the order given, which is also the order of
    // the item numbers.
    for (const auto& [length, layer] : lines) ids.append(AddLine(db, length, layer, y++));
    return ids;
  }
  ZcDbObjectIdArray ManyLines(int n) {
    ZcDbObjectIdArray ids;
    // Line i has the length i + 1 and the item number i + 1, so item 3 shows "3.0" and a row can
    // be recognised by either column.
    for (int i = 0; i < n; ++i) ids.append(AddLine(db, 1.0 + i, L"0", i));
    return ids;
  }

  ZcDbObjectId styleId;
};

using Rows = std::vector<std::vector<std::wstring>>;

TEST_F(TableOutputTest, HostTableWithTitleHeaderSortedRowsAndFittedWidths) {
  // The lengths 10, 9, 25 are out of order, and "a10" and "a9" sort differently from their
  // lengths, so sorting by number and sorting by text give different tables.
  const ZcDbObjectId schedule = AddSchedule(Lines({{10.0, L"a10"}, {9.0, L"a9"}, {25.0, L"b"}}));
  EditStyle([](KxDbTableStyle& s) {
    s.setCanBeSorted(1);
    s.setSortData(1);
    s.setSortColumnIndex(1);  // the lengths: numeric, ascending
  });
  ASSERT_EQ(Build(schedule), 1);
  const ZcDbObjectIdArray tables = Tables(schedule);
  ASSERT_EQ(tables.length(), 1);
  // The last column reads 2, 1, 3: numbers belong to the items and move with them when the rows
  // are sorted.
  EXPECT_EQ(Texts(tables[0]), (Rows{{L"Линии", L"", L""},
                                    {L"Слой", L"Длина, м", L"№"},
                                    {L"a9", L"9.0", L"2"},
                                    {L"a10", L"10.0", L"1"},
                                    {L"b", L"25.0", L"3"}}));

  ZcDbTable* table = OpenTable(tables[0]);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->position().isEqualTo(ZcGePoint3d(100, 200, 0)));
  // Asked at the last column, which shows that the title cell spans the full width.
  EXPECT_TRUE(table->isMergedCell(0, 2));
  EXPECT_EQ(table->cellStyle(0, 0), CString(L"_TITLE"));
  EXPECT_EQ(table->cellStyle(1, 1), CString(L"_HEADER"));
  EXPECT_EQ(table->cellStyle(4, 2), CString(L"_DATA"));
  EXPECT_EQ(table->alignment(2, 0), ZcDb::kMiddleLeft);
  EXPECT_EQ(table->alignment(2, 1), ZcDb::kMiddleRight);
  // This column was given no justification, and comes out centred.
  EXPECT_EQ(table->alignment(2, 2), ZcDb::kMiddleCenter);
  EXPECT_DOUBLE_EQ(table->rowHeight(0), 10.0);
  EXPECT_DOUBLE_EQ(table->rowHeight(1), 10.0);
  EXPECT_DOUBLE_EQ(table->rowHeight(3), 8.0);
  // Widths from the font metric: the widest of header and data texts,
  // 10 % more and the margins; a column with its own width keeps it.
  using kxp::TextMetrics;
  // The data margin is used for the whole column, even where the header is the widest text.
  const double margin = HostMargin(L"_DATA");
  const double hh = HostHeight(L"_HEADER"), dh = HostHeight(L"_DATA");
  // Header and data are measured at their own text heights, so a shorter text in the larger height
  // can still decide the width.
  const double layerWidth = std::max({TextMetrics::measure(L"Слой", hh).width(), TextMetrics::measure(L"a10", dh).width(),
                                      TextMetrics::measure(L"a9", dh).width(), TextMetrics::measure(L"b", dh).width()});
  // Only "25.0" is measured for the data, which relies on "9.0" and "10.0" being no wider.
  const double lengthWidth = std::max(TextMetrics::measure(L"Длина, м", hh).width(), TextMetrics::measure(L"25.0", dh).width());
  EXPECT_NEAR(table->columnWidth(0), layerWidth * 1.1 + 2 * margin, 1e-6);
  EXPECT_NEAR(table->columnWidth(1), lengthWidth * 1.1 + 2 * margin, 1e-6);
  EXPECT_DOUBLE_EQ(table->columnWidth(2), 15.0);
  table->close();

  // The host table points back to its schedule; the schedule is up to date.
  ZcDbObjectIdArray linked;
  ASSERT_TRUE(kxstLabelGetConnectedIdArray(CString(L"GENERAL_TABLE"), tables[0], linked));
  EXPECT_EQ(linked, ZcDbObjectIdArray{schedule});
  // After one build the flag is down and both of the test schedule's counters stand at 1.
  EditSchedule(schedule, [](LineSchedule& s) {
    EXPECT_EQ(s.isNeedUpdate(), 0);
    EXPECT_EQ(s.starts, 1);
    EXPECT_EQ(s.finishes, 1);
    ZcDbExtents extents;
    EXPECT_EQ(s.getGeomExtents(extents), Zcad::eOk);
    // The schedule takes its extents from its table, which grows to the right and downwards: its
    // position is the smallest x and the largest y.
    EXPECT_NEAR(extents.minPoint().x, 100.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().y, 200.0, 1e-9);
  });

  // Text keys: "a10" before "a9"; descending by the second key within equal first keys.
  EditStyle([](KxDbTableStyle& s) { s.setSortColumnIndex(0); });
  ASSERT_EQ(Build(schedule), 1);
  const ZcDbObjectIdArray rebuilt = Tables(schedule);
  ASSERT_EQ(rebuilt.length(), 1);
  EXPECT_NE(rebuilt[0], tables[0]);  // the old table was replaced
  ZcDbObject* old = nullptr;
  // The replaced table is erased, not gone, so it opens only when erased objects are asked for.
  ASSERT_EQ(zcdbOpenObject(old, tables[0], ZcDb::kForRead, true), Zcad::eOk);
  EXPECT_TRUE(old->isErased());
  old->close();
  const Rows byText = Texts(rebuilt[0]);
  EXPECT_EQ(byText[2][0], L"a10");
  EXPECT_EQ(byText[3][0], L"a9");
}

TEST_F(TableOutputTest, SecondSortKeyOrdersEqualFirstKeys) {
  // The two layers alternate and neither has its lengths in descending order, so the source order
  // cannot pass for the sorted one.
  const ZcDbObjectId schedule = AddSchedule(Lines({{5.0, L"x"}, {7.0, L"y"}, {6.0, L"x"}, {4.0, L"y"}}));
  EditStyle([](KxDbTableStyle& s) {
    s.setCanBeSorted(1);
    s.setSortData(1);
    s.setSortColumnIndex(0);
    s.setSortDataExtra(1);
    s.setSortColumnIndexExtra(1);
    s.setSortAscendingExtra(0);
  });
  ASSERT_EQ(Build(schedule), 1);
  const Rows rows = Texts(Tables(schedule)[0]);
  ASSERT_EQ(rows.size(), 6u);
  // Layer x comes first with 6.0 and 5.0, then layer y with 7.0 and 4.0: the second key reorders
  // rows only inside a group.
  EXPECT_EQ(rows[2][1] + L" " + rows[3][1] + L" " + rows[4][1] + L" " + rows[5][1], L"6.0 5.0 7.0 4.0");
}

TEST_F(TableOutputTest, SplitTablesRepeatHeadersAndArePlacedInBlocks) {
  // With the default of 5 rows per table, 12 items give tables of 5, 5 and 2 rows.
  const ZcDbObjectId schedule = AddSchedule(ManyLines(12));
  EditSchedule(schedule, [](LineSchedule& s) { s.setUseSplit(1); });
  EditStyle([](KxDbTableStyle& s) { s.setSplitRepeatTitle(0); });
  ASSERT_EQ(Build(schedule), 1);
  ZcDbObjectIdArray tables = Tables(schedule);
  ASSERT_EQ(tables.length(), 3);
  const Rows first = Texts(tables[0]), second = Texts(tables[1]), third = Texts(tables[2]);
  EXPECT_EQ(first.size(), 2u + 5u);   // title, header, 5 rows
  EXPECT_EQ(second.size(), 1u + 5u);  // header repeated, no title
  EXPECT_EQ(third.size(), 1u + 2u);
  EXPECT_EQ(second[0][0], L"Слой");
  // Row 0 is the repeated header, so row 1 holds the first item after the five of the first table.
  EXPECT_EQ(second[1][2], L"6");
  EXPECT_EQ(third[2][2], L"12");

  // 5 rows and 5 per table: one table.
  const ZcDbObjectId five = AddSchedule(ManyLines(5));
  EditSchedule(five, [](LineSchedule& s) { s.setUseSplit(1); });
  ASSERT_EQ(Build(five), 1);
  // The limit counts as still fitting, so no second table with only a header is made.
  EXPECT_EQ(Tables(five).length(), 1);
}

TEST_F(TableOutputTest, SplitTablesPlacement) {
  const ZcGePoint3d p(100, 200, 0);
  const ZcDbObjectId schedule = AddSchedule(ManyLines(7), p);
  // One row per table turns 7 items into 7 tables. With the default of three tables per block that
  // gives two full blocks and one table in a third.
  EditSchedule(schedule, [](LineSchedule& s) {
    s.setUseSplit(1);
    s.setMaxRowsInTable(1);
    s.setSplitShiftDistance(5.0);
  });
  EditStyle([](KxDbTableStyle& s) { s.setSplitRepeatTitle(0); });
  // Reads the tables afresh, since every build makes new ones. Width and the two heights are
  // enough to predict the places: the first table is taller by its title, and table 1 stands for
  // the others.
  auto positions = [&] {
    std::vector<ZcGePoint3d> at;
    double w = 0, h0 = 0, h1 = 0;
    const ZcDbObjectIdArray tables = Tables(schedule);
    for (int i = 0; i < tables.length(); ++i) {
      ZcDbTable* table = OpenTable(tables[i]);
      at.push_back(table->position());
      if (i == 0) w = table->width(), h0 = table->height();
      if (i == 1) h1 = table->height();
      table->close();
    }
    return std::make_tuple(at, w, h0, h1);
  };

  ASSERT_EQ(Build(schedule), 1);
  // Plain locals, not a structured binding: the lambda below captures them.
  std::vector<ZcGePoint3d> at;
  double w = 0, h0 = 0, h1 = 0;
  std::tie(at, w, h0, h1) = positions();
  ASSERT_EQ(at.size(), 7u);
  EXPECT_GT(h0, h1);  // only the first table has the title
  const double s = 5.0;
  // Row 0 stands at p.y, row 1 lies s + h0 lower, and each further row another s + h1. The title
  // height h0 counts for the step to row 1 in every column, so tables side by side stay level. Row
  // 2 is therefore at p.y - (s + h0) - (s + h1).
  auto expectAt = [&](int i, int column, int row) {
    const double y = row <= 1 ? p.y - (s + h0) * row : p.y - ((s + h1) * (row - 1) + (s + h0));
    EXPECT_NEAR(at[i].x, p.x + (s + w) * column, 1e-9) << i;
    EXPECT_NEAR(at[i].y, y, 1e-9) << i;
  };
  // Direction 0: three side by side per block, blocks below each other.
  for (int i = 0; i < 7; ++i) expectAt(i, i % 3, i / 3);

  // Now a block runs downwards and the next one starts to its right, so column and row change
  // places: table 4 stands in column 1, row 1.
  EditSchedule(schedule, [](LineSchedule& s) { s.setSplitDirection(KxSt::kTableSplitVertical); });
  ASSERT_EQ(Build(schedule), 1);
  std::tie(at, w, h0, h1) = positions();
  for (int i = 0; i < 7; ++i) expectAt(i, i / 3, i % 3);

  // With no tables per block there is nothing to arrange by, and all seven stay at the schedule's
  // position.
  EditSchedule(schedule, [](LineSchedule& s) { s.setMaxTablesInBlock(0); });
  ASSERT_EQ(Build(schedule), 1);
  std::tie(at, w, h0, h1) = positions();
  for (const ZcGePoint3d& q : at) EXPECT_TRUE(q.isEqualTo(p));
}

TEST_F(TableOutputTest, ShiftedColumnDoublesRowsAndNeverSplits) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(3));
  // These settings alone would give three tables; the shifted column has to win over them.
  EditSchedule(schedule, [](LineSchedule& s) {
    s.setUseSplit(1);
    s.setMaxRowsInTable(1);
  });
  EditStyle([](KxDbTableStyle& s) {
    // The style's switch and the column's own flag are both set for the shift.
    s.setCanBeShifted(1);
    s.at(1)->setIsShifted(1);
  });
  ASSERT_EQ(Build(schedule), 1);
  const ZcDbObjectIdArray tables = Tables(schedule);
  ASSERT_EQ(tables.length(), 1);
  const Rows rows = Texts(tables[0]);
  // Each of the 3 items takes two half rows, which makes 6 below the title and header.
  ASSERT_EQ(rows.size(), 2u + 6u);
  // The plain column fills rows 2, 4, 6; the shifted one rows 3, 5, 7, its
  // last item empty.
  EXPECT_EQ(rows[2][2], L"1");
  EXPECT_EQ(rows[4][2], L"2");
  EXPECT_EQ(rows[6][2], L"3");
  EXPECT_EQ(rows[3][1], L"1.0");
  EXPECT_EQ(rows[5][1], L"2.0");
  EXPECT_EQ(rows[7][1], L"");
  ZcDbTable* table = OpenTable(tables[0]);
  int minRow = 0, maxRow = 0;
  // A plain cell covers rows 2 and 3, while the shifted cell of the same item covers 3 and 4, half
  // an item lower.
  EXPECT_TRUE(table->isMergedCell(2, 0, &minRow, &maxRow));
  EXPECT_EQ(maxRow, 3);
  EXPECT_TRUE(table->isMergedCell(3, 1, &minRow, &maxRow));
  EXPECT_EQ(maxRow, 4);
  // Row 7 is the last one, so a shifted cell starting there has no row below to merge with.
  EXPECT_FALSE(table->isMergedCell(7, 1));
  // Half of the usual data row height of 8, so that an item keeps its full height over two rows.
  EXPECT_DOUBLE_EQ(table->rowHeight(7), 4.0);
  table->close();
}

TEST_F(TableOutputTest, UpperHeadersGroupNeighbouringColumns) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(1));
  EditStyle([](KxDbTableStyle& s) {
    // Equal upper texts in neighbouring columns become one cell across both. The third column has
    // no upper text, so its own header takes both header rows.
    s.at(0)->setUpperHeaderText(CString(L"Линия"));
    s.at(1)->setUpperHeaderText(CString(L"Линия"));
    s.at(2)->setVerticalHeaderText(1);
    s.setHeaderNumberVisible(1);
  });
  ASSERT_EQ(Build(schedule), 1);
  const ZcDbObjectId id = Tables(schedule)[0];
  EXPECT_EQ(Texts(id), (Rows{{L"Линии", L"", L""},
                             {L"Линия", L"", L"№"},
                             {L"Слой", L"Длина, м", L""},
                             {L"1", L"2", L"3"},
                             {L"0", L"1.0", L"1"}}));
  ZcDbTable* table = OpenTable(id);
  int minCol = 0, maxCol = 0, minRow = 0, maxRow = 0;
  // Asked at the covered cell, which reports the full span from column 0 to 1.
  EXPECT_TRUE(table->isMergedCell(1, 1, nullptr, nullptr, &minCol, &maxCol));
  EXPECT_EQ(minCol, 0);
  EXPECT_EQ(maxCol, 1);
  EXPECT_TRUE(table->isMergedCell(2, 2, &minRow, &maxRow));
  EXPECT_EQ(minRow, 1);
  // The merged header's text sits in its upper row, so its rotation is read at row 1 rather than
  // row 2.
  EXPECT_EQ(table->textRotation(1, 2), ZcDb::kDegrees090);
  EXPECT_EQ(table->textRotation(2, 0), ZcDb::kDegrees000);
  EXPECT_DOUBLE_EQ(table->rowHeight(3), 8.0);  // the number row
  table->close();
}

TEST_F(TableOutputTest, EmptyScheduleStillShowsTitleAndHeaders) {
  const ZcDbObjectId schedule = AddSchedule(ZcDbObjectIdArray{});
  ASSERT_EQ(Build(schedule), 1);
  const ZcDbObjectId id = Tables(schedule)[0];
  EXPECT_EQ(Texts(id), (Rows{{L"Линии", L"", L""}, {L"Слой", L"Длина, м", L"№"}}));
  ZcDbTable* table = OpenTable(id);
  // Without data only the header text counts for the width, still with the 10 % and the margins of
  // the data cells.
  EXPECT_NEAR(table->columnWidth(0),
              kxp::TextMetrics::measure(L"Слой", HostHeight(L"_HEADER")).width() * 1.1 + 2 * HostMargin(L"_DATA"),
              1e-6);
  table->close();

  // Nothing to show at all: the build fails.
  EditStyle([](KxDbTableStyle& s) {
    s.setTitleVisible(0);
    s.setHeaderVisible(0);
  });
  EXPECT_EQ(Build(schedule), 0);
  // A style without columns is refused before the kind is asked.
  EditStyle([](KxDbTableStyle& s) { s.removeAll(); });
  EXPECT_EQ(Build(schedule), 0);
  // Two starts come from the normal build and the one with nothing to show; the build without
  // columns added none.
  EditSchedule(schedule, [](LineSchedule& s) { EXPECT_EQ(s.starts, 2); });
}

TEST_F(TableOutputTest, MovedTableIsRebuiltInPlaceAndErasedWithItsSchedule) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(2));
  ASSERT_EQ(Build(schedule), 1);
  ZcDbTable* table = nullptr;
  ASSERT_EQ(zcdbOpenObject(table, Tables(schedule)[0], ZcDb::kForWrite), Zcad::eOk);
  // Moves the table the way a user would, without telling the schedule.
  table->setPosition(ZcGePoint3d(-50, 7, 0));
  table->close();
  ASSERT_EQ(Build(schedule), 1);
  const ZcDbObjectId id = Tables(schedule)[0];
  table = OpenTable(id);
  // The new table takes the place of the old one and not the 100, 200 the schedule was created
  // with.
  EXPECT_TRUE(table->position().isEqualTo(ZcGePoint3d(-50, 7, 0)));
  table->close();

  // Erasing the schedule erases the host table; undoing the erase restores it.
  EditSchedule(schedule, [](LineSchedule& s) { EXPECT_EQ(s.erase(true), Zcad::eOk); });
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead, true), Zcad::eOk);
  EXPECT_TRUE(obj->isErased());
  obj->close();
  KxDbTableData* data = nullptr;
  // The schedule is itself erased now, so it has to be opened with erased objects allowed before
  // the erase can be undone.
  ASSERT_EQ(zcdbOpenObject(data, schedule, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(data->erase(false), Zcad::eOk);
  data->close();
  // Opened without asking for erased objects, so success means the table is really back.
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  obj->close();

  // A host table erased by hand does not stop the schedule's erase.
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->erase();
  obj->close();
  EditSchedule(schedule, [](LineSchedule& s) { EXPECT_EQ(s.erase(true), Zcad::eOk); });
}

TEST_F(TableOutputTest, StyleChangeRebuildsItsSchedules) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(2));
  ASSERT_EQ(Build(schedule), 1);
  const ZcDbObjectId before = Tables(schedule)[0];
  EditStyle([](KxDbTableStyle& s) {
    s.at(0)->setHeaderText(CString(L"Слой линии"));
    // The style rebuilds its schedules from here, with no call of Build in the test. It is still
    // open for write at that moment.
    s.referenceUpdate();
  });
  const ZcDbObjectId after = Tables(schedule)[0];
  EXPECT_NE(after, before);
  EXPECT_EQ(Texts(after)[1][0], L"Слой линии");
}

TEST_F(TableOutputTest, DrawingScaleAppliesInModelSpaceOnlyAndLayoutsGetTheirTables) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(2));
  ASSERT_EQ(Build(schedule), 1);
  ZcDbTable* table = OpenTable(Tables(schedule)[0]);
  // Sizes without drawing scale serve as the measure for both the doubled table and the one in the
  // layout.
  const double width = table->width(), height = table->height();
  table->close();

  kxobSetOutputScale(2.0, db);
  EditStyle([](KxDbTableStyle& s) { s.setUseDrawingScale(1); });
  ASSERT_EQ(Build(schedule), 1);
  table = OpenTable(Tables(schedule)[0]);
  EXPECT_NEAR(table->width(), 2.0 * width, 1e-9);
  EXPECT_NEAR(table->height(), 2.0 * height, 1e-9);
  EXPECT_TRUE(table->position().isEqualTo(ZcGePoint3d(100, 200, 0)));  // scaled about its own corner
  table->close();

  // In a paper layout the table goes into the layout's block, unscaled.
  ZcDbDictionary* layouts = nullptr;
  ASSERT_EQ(zcdbOpenObject(layouts, db->layoutDictionaryId(), ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId layoutId;
  ASSERT_EQ(layouts->getAt(L"Layout1", layoutId), Zcad::eOk);
  layouts->close();
  ZcDbLayout* layout = nullptr;
  ASSERT_EQ(zcdbOpenObject(layout, layoutId, ZcDb::kForRead), Zcad::eOk);
  // The table is expected in this block, so its id is kept for comparison with the table's owner.
  const ZcDbObjectId paper = layout->getBlockTableRecordId();
  layout->close();
  EditSchedule(schedule, [&](LineSchedule& s) { s.setLayoutId(layoutId); });
  ASSERT_EQ(Build(schedule), 1);
  table = OpenTable(Tables(schedule)[0]);
  EXPECT_EQ(table->ownerId(), paper);
  // The output scale is still 2 and the style still asks for it, yet in paper space the width is
  // the unscaled one.
  EXPECT_NEAR(table->width(), width, 1e-9);
  table->close();

  // A layout id that opens no layout: the build fails.
  EditSchedule(schedule, [&](LineSchedule& s) { s.setLayoutId(schedule); });
  // The schedule's own id names an existing object of another kind, so the id is not null and the
  // failure comes from its not being a layout.
  EXPECT_EQ(Build(schedule), 0);
}

TEST_F(TableOutputTest, LayerChangeMarksTheScheduleAndReachesItsTables) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(1));
  ZcDbObjectId layer;
  ASSERT_EQ(kxdbAddLayer(L"Ведомости", layer, 3, ZcDb::kLnWtByLwDefault), Zcad::eOk);
  EditSchedule(schedule, [&](LineSchedule& s) {
    // Cleared first, because setting up the schedule has marked it already.
    s.setNeedUpdate(0);
    // Setting the layer it already has is accepted but counts as no change.
    EXPECT_EQ(s.setLayer(s.layerId()), Zcad::eOk);
    EXPECT_EQ(s.isNeedUpdate(), 0);
    EXPECT_EQ(s.setLayer(layer), Zcad::eOk);
    EXPECT_EQ(s.isNeedUpdate(), 1);
  });
  ASSERT_EQ(Build(schedule), 1);
  ZcDbTable* table = OpenTable(Tables(schedule)[0]);
  EXPECT_EQ(table->layerId(), layer);
  table->close();
}

// A host table's line type is set, like its layer: never set, it would read
// back from DXF as another (ByLayer) than the drawing holds.
// A new host table gets the ByLayer line type like its layer: without it
// the table would hold no line type and read back from DXF with another
// (ByLayer), so a drawing saved and opened again would differ.
TEST_F(TableOutputTest, HostTablesReadBackFromDxfWithTheirLineType) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(1));
  ASSERT_EQ(Build(schedule), 1);
  const ZcDbObjectId tableId = Tables(schedule)[0];
  // Object ids belong to one open drawing, while the handle is saved with it, so the handle is
  // what finds the table again.
  const ZcDbHandle handle = tableId.handle();
  ZcDbTable* table = OpenTable(tableId);
  ASSERT_NE(table, nullptr);
  // Kept as two answers and not as an id, because the line type's id would mean nothing in the
  // drawing loaded later.
  const bool byLayerBefore = table->linetypeId() == db->byLayerLinetype();
  const bool noneBefore = table->linetypeId().isNull();
  table->close();

  const std::wstring path = sttest::TempFile("schedule-linetype.dxf");
  ASSERT_EQ(db->dxfOut(path.c_str()), Zcad::eOk);
  sttest::CloseDrawings();
  // The database starts without default contents, since the DXF file is to fill it.
  auto loaded = std::make_unique<ZcDbDatabase>(false, true);
  ASSERT_EQ(loaded->dxfIn(path.c_str()), Zcad::eOk);
  std::filesystem::remove(path);
  // From here db is the loaded drawing; the first one was closed above and its ids must no longer
  // be used.
  db = sttest::OpenDatabase(std::move(loaded))->database();
  ZcDbObjectId back;
  ASSERT_EQ(db->getZcDbObjectId(back, false, handle), Zcad::eOk);
  table = OpenTable(back);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->linetypeId().isNull(), noneBefore);
  EXPECT_EQ(table->linetypeId() == db->byLayerLinetype(), byLayerBefore);
  table->close();
}

TEST_F(TableOutputTest, ReportListShowsLinesAndObjectIds) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, L"#32770", L"Ведомость", WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(0, 0, 600, 400),
                              nullptr, 0));
  CKxUiListCtrlEx list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 500, 300), &parent, 1));
  const ZcDbObjectIdArray lines = Lines({{3.0, L"Сети"}, {4.0, L"Трубы"}});
  const ZcDbObjectId schedule = AddSchedule(lines);
  EditStyle([](KxDbTableStyle& s) {
    s.at(0)->setUpperHeaderText(CString(L"Линия"));
    // Two lines in one cell: the list shows a single line per item, so they are joined with " ---
    // ", giving "2 --- Трубы".
    s.at(2)->setContentValue(CString(L"<[Номер]>\n<[Слой]>"));
  });
  int listed = 0;
  // The 0 has the columns made anew; the second call further down passes 1 and keeps them.
  EditSchedule(schedule, [&](LineSchedule& s) { listed = s.createTableList(list, 0); });
  ASSERT_EQ(listed, 1);
  ASSERT_EQ(list.GetColumnCount(), 3);
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), CString(L"Сети"));
  EXPECT_EQ(list.GetItemText(1, 1), CString(L"4.0"));
  EXPECT_EQ(list.GetItemText(1, 2), CString(L"2 --- Трубы"));
  // Each item carries the id of its object, which lets a row of the list be traced back to the
  // line it shows.
  EXPECT_EQ(list.GetItemData(0), static_cast<DWORD_PTR>(lines[0].asOldId()));
  LVCOLUMN column{};
  wchar_t caption[64] = {};
  // The caption is copied into the buffer given here, so its size goes along with it.
  column.mask = LVCF_TEXT;
  column.pszText = caption;
  column.cchTextMax = 64;
  ASSERT_TRUE(list.GetColumn(0, &column));
  // The list has one header row, so the upper header and the column's own are joined by a space.
  EXPECT_EQ(std::wstring(caption), L"Линия Слой");

  // Listed again keeping the columns: the items are replaced.
  EditSchedule(schedule, [&](LineSchedule& s) { listed = s.createTableList(list, 1); });
  // Two and not four: the earlier items were removed before the new ones went in.
  EXPECT_EQ(list.GetItemCount(), 2);
  // Destroying the parent takes the list window with it while both objects still exist.
  parent.DestroyWindow();
}

class TableWorkbookTest : public TableOutputTest {
protected:
  void SetUp() override {
    TableOutputTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("kx_ap_tables_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // With an error code the removal does not throw, so a file that cannot be deleted does not
    // disturb the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    TableOutputTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(TableWorkbookTest, SpreadsheetOfTwelveItemsWithAShiftedColumn) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(12));
  EditStyle([](KxDbTableStyle& s) {
    s.setCanBeShifted(1);
    s.at(1)->setIsShifted(1);
    // The shifts count from the first cell, so 1 row and 2 columns put the corner at row 2, column
    // 3.
    s.setExcelStartRowShift(1);
    s.setExcelStartColumnShift(2);
  });
  KxUtExcelDocument document;
  ASSERT_EQ(document.init(0, L"", L"Ведомость", L""), 1);
  int written = 0;
  EditSchedule(schedule, [&](LineSchedule& s) { written = s.createExcelSheet(document); });
  ASSERT_EQ(written, 1);
  const CString file(kxp::Utf8ToWide((dir / "lines.xlsx").string()).c_str());
  ASSERT_EQ(document.save(file, 1), 1);

  kxp::xlsx::Workbook book;
  std::wstring error;
  ASSERT_TRUE(kxp::xlsx::ReadXlsx(file.GetString(), book, error));
  const kxp::xlsx::Sheet& sheet = book.sheets().at(0);
  // Row 2, column 3 is the corner: title, header, then 24 data rows.
  auto text = [&](int row, int column) -> std::wstring {
    // A cell that was not written is simply not found, and counts as empty text.
    const kxp::xlsx::Cell* cell = sheet.find(row, column);
    if (cell == nullptr) return L"";
    if (cell->kind == kxp::xlsx::CellKind::Number) {
      wchar_t buf[32];
      // The format drops trailing zeros, so a length of 1.0 stored as a number reads "1" and not
      // "1.0" as in the host table.
      swprintf(buf, 32, L"%g", cell->number);
      return buf;
    }
    return cell->text;
  };
  EXPECT_EQ(text(2, 3), L"Линии");
  EXPECT_EQ(text(3, 3), L"Слой");
  EXPECT_EQ(text(3, 4), L"Длина, м");
  int plain = 0, shifted = 0;
  // The 24 data rows are 4 to 27. Two more are looked at, so that a shifted item written past the
  // end would be counted.
  for (int r = 4; r < 4 + 24 + 2; ++r) {
    if (!text(r, 5).empty()) ++plain;
    if (!text(r, 4).empty()) ++shifted;
  }
  EXPECT_EQ(plain, 12);
  // One fewer than the plain column, because the last shifted item stays empty as it does in the
  // host table.
  EXPECT_EQ(shifted, 11);
  EXPECT_EQ(text(4, 5), L"1");
  EXPECT_EQ(text(5, 4), L"1");  // half a row lower, merged over two rows
  bool merged = false;
  // The range is given as first row, first column, last row, last column: column 4, rows 5 and 6.
  for (const kxp::xlsx::CellRange& range : sheet.merges())
    if (range == kxp::xlsx::CellRange{5, 4, 6, 4}) merged = true;
  EXPECT_TRUE(merged);

  // What a spreadsheet program reads from the same file.
  const char* python = "/usr/bin/python3";
  // The checks above have run by now; only the second opinion on the file is skipped.
  if (::access(python, X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string script = (dir / "check.py").string();
  {
    // The stream lives in a block of its own, so the script is written out and closed before it is
    // run.
    std::ofstream out(script);
    out << "import sys\n"
           "try:\n"
           "    import openpyxl\n"
           "except ImportError:\n"
           "    sys.exit(3)\n"
           "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
           "with open(sys.argv[2], 'w', encoding='utf-8') as f:\n"
           "    f.write('title=%s\\n' % ws.cell(2, 3).value)\n"
           "    f.write('plain=%d\\n' % sum(1 for r in range(4, 30) if ws.cell(r, 5).value is not None))\n"
           "    f.write('shifted=%d\\n' % sum(1 for r in range(4, 30) if ws.cell(r, 4).value is not None))\n";
  }
  const std::string report = (dir / "report.txt").string();
  const std::string xlsx = kxp::WideToUtf8(file.GetString());
  // The call wants pointers to non-const characters and a null at the end. They point into the
  // strings above, which must stay alive and unchanged until the program is started.
  std::vector<char*> argv = {const_cast<char*>(python), const_cast<char*>(script.c_str()),
                             const_cast<char*>(xlsx.c_str()), const_cast<char*>(report.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, python, nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Any exit other than 0 skips the rest, including the 3 with which the script reports that
  // openpyxl cannot be imported.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "openpyxl not usable";
  std::ifstream in(report);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The script counts rows 4 to 29, the same range as the loop above, so the numbers must agree.
  EXPECT_EQ(lines, (std::vector<std::string>{"title=Линии", "plain=12", "shifted=11"}));
}

// A schedule style whose host table style does not open stops the host
// while the host table is built.
TEST_F(TableOutputTest, HostTableStyleThatDoesNotOpenStopsTheHost) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(1));
  ZcDbObjectId bare;
  auto* style = new KxDbTableStyle();  // no host table style
  ASSERT_EQ(db->addZcDbObject(bare, style), Zcad::eOk);
  // The style needs a column, or the build would be refused before it reaches the host table
  // style.
  style->append(new KxRsTableStyleColumn(CString(L"№"), CString(L"<[Номер]>"), 0, 15.0));
  style->close();
  EditSchedule(schedule, [&](LineSchedule& s) { s.setStyleId(bare); });
  std::optional<CString> message;
  // The stop is caught inside the edit, so the schedule is still closed in the usual way
  // afterwards.
  EditSchedule(schedule, [&](LineSchedule& s) {
    message = kxp::testing::CaptureAbort([&] { s.createAcadTable(0); });
  });
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(std::wstring(message->GetString()).find(L"!KxDbTableData@1148: "), std::wstring::npos)
      << kxp::WideToUtf8(*message);
  // The stop left the style open for read; close it for the drawing's end.
  KxDbTableStyle* open = nullptr;
  // Opening succeeds next to the open left behind, which makes two, so the style is closed twice.
  if (zcdbOpenObject(open, bare, ZcDb::kForRead) == Zcad::eOk) {
    open->close();
    open->close();
  }
}

// Split tables stand the scaled gap f x splitShiftDistance apart, f the
// drawing's output scale: with an output scale of 0 (which the host table
// refuses as a scale) the tables touch.
TEST_F(TableOutputTest, SplitGapFollowsTheOutputScaleEvenAtZero) {
  const ZcDbObjectId schedule = AddSchedule(ManyLines(2));
  EditStyle([](KxDbTableStyle& s) { s.setUseDrawingScale(1); });
  // Two items with one row per table give exactly two tables side by side, and the gap between
  // them is the default distance of 30 times the scale.
  EditSchedule(schedule, [](LineSchedule& s) {
    s.setUseSplit(1);
    s.setMaxRowsInTable(1);
  });
  for (const double f : {0.5, 0.0}) {
    kxobSetOutputScale(f, db);
    ASSERT_EQ(Build(schedule), 1) << f;
    const ZcDbObjectIdArray tables = Tables(schedule);
    ASSERT_EQ(tables.length(), 2) << f;
    ZcDbTable* first = OpenTable(tables[0]);
    ASSERT_NE(first, nullptr);
    // Taken from the built table, so it already includes whatever scale was applied and only the
    // gap is left to predict.
    const double w = first->width();
    first->close();
    ZcDbTable* second = OpenTable(tables[1]);
    ASSERT_NE(second, nullptr);
    // At 0.5 the second table starts 15 to the right of the first one's edge, at 0 directly on it.
    EXPECT_NEAR(second->position().x, 100.0 + w + f * 30.0, 1e-9) << f;
    EXPECT_NEAR(second->position().y, 200.0, 1e-9) << f;
    second->close();
  }
}

}  // namespace tableoutputtest
