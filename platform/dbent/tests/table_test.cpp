// Tables and table styles: layout from the font-metric model (column widths,
// row heights, wrapping, rotated content, merged ranges), row and column
// editing, drawing and explode, placement transforms, the anonymous block,
// DWG and DXF round trips with mutated input, ezdxf's view of the export and
// a rendered picture.
#include <win/testing/SourcePath.h>
#include <win/testing/ExternalProgram.h>
#include <dbent/Table.h>
#include <dbent/TableStyle.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

#include <win/testing/ScratchFolder.h>

#include <gtest/gtest.h>

#include "CurveTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/Extents.h>
#include <db/IdMapping.h>
#include <db/MemoryDwgFiler.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <dbent/Line.h>
#include <dbent/Solid.h>
#include <dbent/Text.h>
#include <db/testing/BlockContents.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <gi/Renderer.h>
#include <gi/TextMetrics.h>

// Checks tables and table styles by building them in a database made afresh for each fixture test
// and comparing the results with sizes worked out by hand from text height, margin and digit
// advance. TableTest hands out loose tables of digits in one cell style, for layout, editing,
// drawing and transforms. TableInDb adds a table filed in model space and a Print snapshot that is
// taken before a round trip and compared after it. Closing an edited table brings its anonymous
// block up to date, so the order of open, change and close matters there. The last test uses no
// fixture and feeds the layout builder arrays that do not fill the grid.
extern char** environ;

namespace {

namespace fs = std::filesystem;
// Absolute tolerance in drawing units. The expected sizes go through the same kind of
// floating-point products as the layout, so they may differ in the last bits and are not compared
// for exact equality.
constexpr double kTol = 1e-9;

// Digits advance 0.7 text heights in the metric model; the standard table
// style has data text 0.18 high and margins of 0.06.
constexpr double kDigit = 0.7;
// Data text height. With the digit advance one digit is 0.7 * 0.18 = 0.126 wide, the number behind
// the column widths expected below.
constexpr double kH = 0.18;
// Margin on one side of a cell. Both sides count, so a single line of data text makes a row of
// 0.18 + 2 * 0.06 = 0.30.
constexpr double kM = 0.06;
// The first line takes one text height and each further line one pitch more: two lines are 0.18 *
// (1 + 5/3) = 0.48 high and three are 0.78, before margins.
constexpr double kPitch = 5.0 / 3.0;  // line spacing in text heights

// Copies the ids out and closes both the block table and the record before returning, so a caller
// can open the entities, or model space itself, without meeting a record left open here. The
// checks are EXPECT because a fatal assertion cannot be used in a function that returns a value.
std::vector<ZcDbObjectId> modelSpaceIds(ZcDbDatabase& db) {
  ZcDbBlockTable* bt = nullptr;
  EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  const ZcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
}

// Every cell of a table gets "_DATA" so the layout follows one cell style.
void allData(ZcDbTable& t) {
  // Column -1 addresses the whole row. Without this, rows 0 and 1 would default to _TITLE and
  // _HEADER, and the title text of 0.25 would upset sizes computed from 0.18. A failed ASSERT
  // leaves this helper but not the test that called it.
  for (int r = 0; r < t.numRows(); ++r) ASSERT_EQ(t.setCellStyle(r, -1, L"_DATA"), Zcad::eOk);
}

class TableTest : public ::testing::Test {
protected:
  // The first call in a new database creates the Standard style and later calls return the same
  // id, so tests may edit the style through styleId and know that their tables refer to it.
  void SetUp() override { styleId = kxp::StandardTableStyleId(&db); }
  // A table of digits texts (not in the database).
  std::unique_ptr<ZcDbTable> digits(const std::vector<std::vector<const wchar_t*>>& texts) {
    // The table stays outside the database, so the unique_ptr owns it and frees it at the end of
    // the test, before the fixture's database goes.
    auto t = std::make_unique<ZcDbTable>();
    t->setDatabaseDefaults(&db);
    t->setTableStyle(styleId);
    // The column count comes from the first row alone, so the list needs at least one row and the
    // rows should be equally long. The size must be set before the cell styles and texts, which
    // address cells by index.
    EXPECT_EQ(t->setSize(static_cast<int>(texts.size()), static_cast<int>(texts[0].size())), Zcad::eOk);
    allData(*t);
    for (size_t r = 0; r < texts.size(); ++r)
      for (size_t c = 0; c < texts[r].size(); ++c)
        EXPECT_EQ(t->setTextString(static_cast<int>(r), static_cast<int>(c), texts[r][c]), Zcad::eOk);
    return t;
  }
  // A new database per test keeps style edits, such as a suppressed title row or a background,
  // from reaching the next test. Databases that a drawing is read into are built with false
  // instead.
  ZcDbDatabase db{true};
  ZcDbObjectId styleId;
};

// --- the style ---

TEST_F(TableTest, StandardStyleLivesInTheDictionaryWithTheThreeCellStyles) {
  ASSERT_FALSE(styleId.isNull());
  // Asking again must return the existing style; a second one under the same name would leave
  // tables and the current-style setting pointing at different objects.
  EXPECT_EQ(kxp::StandardTableStyleId(&db), styleId);  // made once
  EXPECT_EQ(db.tablestyle(), styleId);
  EXPECT_EQ(kxp::TableStyleIdByName(&db, L"Standard"), styleId);
  ZcDbTableStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
  CString name;
  style->getName(name);
  EXPECT_EQ(name, CString(L"Standard"));
  const auto names = style->cellStyles();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], CString(L"_TITLE"));
  EXPECT_EQ(names[1], CString(L"_HEADER"));
  EXPECT_EQ(names[2], CString(L"_DATA"));
  EXPECT_DOUBLE_EQ(style->textHeight(L"_TITLE"), 0.25);
  // The row-type and the name overloads reach the same cell styles: kHeaderRow answers for
  // _HEADER, kTitleRow for _TITLE and kDataRow for _DATA.
  EXPECT_DOUBLE_EQ(style->textHeight(ZcDb::kHeaderRow), kH);
  EXPECT_DOUBLE_EQ(style->margin(ZcDb::kCellMarginLeft, L"_DATA"), kM);
  EXPECT_EQ(style->textStyle(ZcDb::kTitleRow), db.textstyle());
  style->close();

  // A second style of the same name is refused; another name is added.
  ZcDbTableStyle dup;
  ZcDbObjectId id;
  // A refused style is not taken over by the database, which is why this one can live on the
  // stack.
  EXPECT_EQ(dup.postTableStyleToDb(&db, L"Standard", id), Zcad::eDuplicateKey);
  // A posted style belongs to the database, so it comes from new and is closed, never deleted
  // here.
  auto* other = new ZcDbTableStyle();
  ASSERT_EQ(other->postTableStyleToDb(&db, L"Ведомость", id), Zcad::eOk);
  other->close();
  EXPECT_EQ(kxp::TableStyleIdByName(&db, L"ведомость"), id);  // keys ignore case
  // The style is closed but still alive in its database, so the pointer can be used. The free name
  // X does not help: a style that already has a home is refused.
  EXPECT_EQ(other->postTableStyleToDb(&db, L"X", id), Zcad::eAlreadyInDb);
}

// Works on a style that is in no database: a new one already carries the three standard cell
// styles with their default values, so user styles can be added to it straight away.
TEST_F(TableTest, CellStylesAreCreatedSetAndGuarded) {
  ZcDbTableStyle s;
  EXPECT_EQ(s.createCellStyle(L"Itog"), Zcad::eOk);
  // Cell style names are compared without regard to case, so ITOG collides with Itog.
  EXPECT_EQ(s.createCellStyle(L"ITOG"), Zcad::eDuplicateKey);
  EXPECT_EQ(s.createCellStyle(L""), Zcad::eInvalidInput);
  // The second argument names the cell style to start from. If it does not exist the call fails,
  // and the final count of four confirms that Y was not added.
  EXPECT_EQ(s.createCellStyle(L"Y", L"nope"), Zcad::eKeyNotFound);
  EXPECT_EQ(s.setTextHeight(0.5, L"Itog"), Zcad::eOk);
  EXPECT_EQ(s.setTextHeight(-1.0, L"Itog"), Zcad::eInvalidInput);
  // The name is looked up even though 1.0 is a valid height, so a misspelt style name gives an
  // error and does not create or change a style.
  EXPECT_EQ(s.setTextHeight(1.0, L"nope"), Zcad::eKeyNotFound);
  // Margin sides are bit flags: one call sets left and right to 0.2 and leaves top at the default
  // 0.06.
  EXPECT_EQ(s.setMargin(ZcDb::kCellMarginLeft | ZcDb::kCellMarginRight, 0.2, L"Itog"), Zcad::eOk);
  EXPECT_DOUBLE_EQ(s.margin(ZcDb::kCellMarginRight, L"Itog"), 0.2);
  EXPECT_DOUBLE_EQ(s.margin(ZcDb::kCellMarginTop, L"Itog"), kM);
  // A copy of a user style starts from it.
  EXPECT_EQ(s.createCellStyle(L"Itog2", L"Itog"), Zcad::eOk);
  EXPECT_DOUBLE_EQ(s.textHeight(L"Itog2"), 0.5);
  // Row-type setters reach only the named standard styles.
  EXPECT_EQ(s.setTextHeight(0.3, ZcDb::kTitleRow | ZcDb::kHeaderRow), Zcad::eOk);
  EXPECT_DOUBLE_EQ(s.textHeight(ZcDb::kTitleRow), 0.3);
  EXPECT_DOUBLE_EQ(s.textHeight(ZcDb::kHeaderRow), 0.3);
  // The mask named title and header, so data keeps 0.18 while the other two went to 0.3.
  EXPECT_DOUBLE_EQ(s.textHeight(ZcDb::kDataRow), kH);
  // Grid visibility is held per line type, so hiding the inner vertical lines leaves the left
  // border visible.
  EXPECT_EQ(s.setGridVisibility(ZcDb::kInvisible, ZcDb::kVertInside, L"_DATA"), Zcad::eOk);
  EXPECT_EQ(s.gridVisibility(ZcDb::kVertInside, L"_DATA"), ZcDb::kInvisible);
  EXPECT_EQ(s.gridVisibility(ZcDb::kVertLeft, L"_DATA"), ZcDb::kVisible);
  // The standard styles stay.
  EXPECT_EQ(s.deleteCellStyle(L"_DATA"), Zcad::eInvalidInput);
  EXPECT_EQ(s.renameCellStyle(L"_TITLE", L"T"), Zcad::eInvalidInput);
  // The new name differs from the existing Itog only in case, so the rename would give two styles
  // that a lookup could not tell apart.
  EXPECT_EQ(s.renameCellStyle(L"Itog2", L"itog"), Zcad::eDuplicateKey);
  EXPECT_EQ(s.deleteCellStyle(L"Itog2"), Zcad::eOk);
  // The three standard styles and Itog remain; Itog2 was deleted and the refused calls added
  // nothing.
  EXPECT_EQ(s.numCellStyles(), 4);
}

// --- layout ---

TEST_F(TableTest, ColumnsFitTheirWidestTextAndRowsTheirLines) {
  // Widths and heights computed by hand from the digit advance.
  auto t = digits({{L"7", L"88"}, {L"12345", L"999"}, {L"1\n2\n3", L"4"}});
  // 5 * 0.126 + 0.12 = 0.75. The one-digit cell and the three-line cell in the same column need
  // only 0.126 + 0.12 = 0.246, because a broken text counts by its widest line.
  const double col0 = 5 * kDigit * kH + 2 * kM;  // "12345"
  const double col1 = 3 * kDigit * kH + 2 * kM;  // "999"
  const double oneLine = kH + 2 * kM;
  // 0.18 * (1 + 10/3) + 0.12 = 0.78 + 0.12 = 0.90; the single line beside it in the row needs 0.30
  // and does not matter.
  const double threeLines = kH * (1 + 2 * kPitch) + 2 * kM;
  EXPECT_NEAR(t->columnWidth(0), col0, kTol);
  EXPECT_NEAR(t->columnWidth(1), col1, kTol);
  EXPECT_NEAR(t->rowHeight(0), oneLine, kTol);
  EXPECT_NEAR(t->rowHeight(1), oneLine, kTol);
  EXPECT_NEAR(t->rowHeight(2), threeLines, kTol);
  EXPECT_NEAR(t->width(), col0 + col1, kTol);
  EXPECT_NEAR(t->height(), 2 * oneLine + threeLines, kTol);

  // A cell's own text height counts; the MText paragraph code breaks lines.
  ASSERT_EQ(t->setTextHeight(0, 1, 0.5), Zcad::eOk);
  // At height 0.5 the two digits of 88 need 0.7 + 0.12 = 0.82, more than the 0.498 of 999, so the
  // widest cell of the column is now a different one.
  EXPECT_NEAR(t->columnWidth(1), 2 * kDigit * 0.5 + 2 * kM, kTol);
  EXPECT_NEAR(t->rowHeight(0), 0.5 + 2 * kM, kTol);
  // The C++ escape yields one backslash followed by P, which breaks the line just as a newline
  // does: two lines, 0.48 + 0.12 = 0.60.
  ASSERT_EQ(t->setTextString(1, 1, L"9\\P99"), Zcad::eOk);
  EXPECT_NEAR(t->rowHeight(1), kH * (1 + kPitch) + 2 * kM, kTol);

  // A set row height is a minimum; the content still wins.
  ASSERT_EQ(t->setRowHeight(1, 2.0), Zcad::eOk);
  EXPECT_NEAR(t->rowHeight(1), 2.0, kTol);
  ASSERT_EQ(t->setRowHeight(2, 0.1), Zcad::eOk);
  // 0.1 is accepted and stored as a minimum, yet the three lines still need 0.90 and set the
  // height.
  EXPECT_NEAR(t->rowHeight(2), threeLines, kTol);
  EXPECT_NEAR(t->minimumRowHeight(2), threeLines, kTol);
  EXPECT_EQ(t->setRowHeight(9, 1.0), Zcad::eInvalidIndex);
  // A height of zero is refused outright, unlike the small positive 0.1 above, which is valid but
  // has no visible effect.
  EXPECT_EQ(t->setRowHeight(0, 0.0), Zcad::eInvalidInput);
}

TEST_F(TableTest, StyleTextHeightAndMarginsDriveTheLayout) {
  // Once posted, the style is owned by the database but still open for writing, so its values can
  // be set until close. It is closed before the table starts to use it.
  auto* s = new ZcDbTableStyle();
  ZcDbObjectId id;
  ASSERT_EQ(s->postTableStyleToDb(&db, L"Big", id), Zcad::eOk);
  s->setTextHeight(2.5, L"_DATA");
  s->setMargin(ZcDb::kCellMarginLeft | ZcDb::kCellMarginRight, 1.0, L"_DATA");
  s->setMargin(ZcDb::kCellMarginTop | ZcDb::kCellMarginBottom, 0.5, L"_DATA");
  s->close();
  auto t = digits({{L"123"}});
  // The table was laid out with Standard at first. Switching the style must lay it out anew: 3 *
  // 0.7 * 2.5 + 2 = 7.25 wide and 2.5 + 1 = 3.5 high.
  t->setTableStyle(id);
  EXPECT_NEAR(t->columnWidth(0), 3 * kDigit * 2.5 + 2.0, kTol);
  EXPECT_NEAR(t->rowHeight(0), 2.5 + 1.0, kTol);
  EXPECT_NEAR(t->margin(0, 0, ZcDb::kCellMarginLeft), 1.0, kTol);
}

TEST_F(TableTest, FixedColumnsWrapAtBlanksAndTurnedTextSwapsItsNeeds) {
  auto t = digits({{L"11 22 33", L"1234567"}});
  // 0.5 wide leaves 0.38 inside: "11 22" (0.504 and a blank) does not fit.
  ASSERT_EQ(t->setColumnWidth(0, 0.5), Zcad::eOk);
  EXPECT_NEAR(t->columnWidth(0), 0.5, kTol);
  // Each pair of digits is 0.252 wide and fits in 0.38, so the text breaks at both blanks into
  // three lines and the row becomes 0.78 + 0.12 = 0.90.
  EXPECT_NEAR(t->rowHeight(0), kH * (1 + 2 * kPitch) + 2 * kM, kTol);
  // Unwrapped it would need six digits and two blanks.
  EXPECT_NEAR(t->minimumColumnWidth(0), (6 * kDigit + 2 * kxp::TextMetrics::advance(L' ')) * kH + 2 * kM, kTol);

  // A quarter turn: the text height across the column, its length along the row.
  ASSERT_EQ(t->setTextRotation(0, 1, ZcDb::kDegrees090), Zcad::eOk);
  EXPECT_EQ(t->textRotation(0, 1), ZcDb::kDegrees090);
  // Seen across the column the turned text is one text height, so the width falls to 0.30. Its
  // seven digits now run along the row and need 0.882 + 0.12 = 1.002, which beats the 0.90 of the
  // wrapped cell.
  EXPECT_NEAR(t->columnWidth(1), kH + 2 * kM, kTol);
  EXPECT_NEAR(t->rowHeight(0), 7 * kDigit * kH + 2 * kM, kTol);
}

// A cell without a style of its own takes one from its row number: row 0 is the title, row 1 the
// header and the rest data. Suppressing the title moves that sequence up by one row.
TEST_F(TableTest, DefaultCellStylesFollowTheRowsAndTheStyleSuppression) {
  auto t = std::make_unique<ZcDbTable>();
  t->setTableStyle(styleId);
  ASSERT_EQ(t->setSize(4, 2), Zcad::eOk);
  EXPECT_EQ(t->cellStyle(0, 0), CString(L"_TITLE"));
  EXPECT_EQ(t->cellStyle(1, 1), CString(L"_HEADER"));
  EXPECT_EQ(t->cellStyle(3, 0), CString(L"_DATA"));
  EXPECT_DOUBLE_EQ(t->textHeight(0, 0), 0.25);
  EXPECT_EQ(t->alignment(0, 0), ZcDb::kMiddleCenter);
  ASSERT_EQ(t->setCellStyle(0, -1, L"_DATA"), Zcad::eOk);
  EXPECT_EQ(t->cellStyle(0, 1), CString(L"_DATA"));
  // Column -1 means a whole row, but there is no such shorthand for rows: a row of -1 is an
  // invalid index.
  EXPECT_EQ(t->setCellStyle(-1, -1, L"_DATA"), Zcad::eInvalidIndex);
  ZcDbTableStyle* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, styleId, ZcDb::kForWrite), Zcad::eOk);
  s->suppressTitleRow(true);
  s->close();
  // The style was edited behind the table's back, through its own open object, so the layout is
  // generated again before the defaults are read.
  t->generateLayout();
  EXPECT_EQ(t->cellStyle(0, 1), CString(L"_DATA"));  // set on the cell
  // With no title row, row 0 is the header by default, so row 1, a header before, is now data.
  EXPECT_EQ(t->cellStyle(1, 1), CString(L"_DATA"));
  // An empty name clears the cells' own style. Row 0 then shows its default, which is now _HEADER
  // and no longer _TITLE.
  ASSERT_EQ(t->setCellStyle(0, -1, L""), Zcad::eOk);
  EXPECT_EQ(t->cellStyle(0, 1), CString(L"_HEADER"));
}

TEST_F(TableTest, BottomToTopFlowStacksRowsUpwardsFromThePosition) {
  auto t = digits({{L"1"}, {L"2\n3"}});
  t->setPosition(ZcGePoint3d(2, 3, 0));
  ASSERT_EQ(t->setFlowDirection(ZcDb::kBtoT), Zcad::eOk);
  EXPECT_EQ(t->flowDirection(), ZcDb::kBtoT);
  ZcGePoint3dArray first, second;
  ASSERT_EQ(t->getCellExtents(0, 0, false, first), Zcad::eOk);
  ASSERT_EQ(t->getCellExtents(1, 0, false, second), Zcad::eOk);
  // Corners: top left, top right, bottom right, bottom left.
  EXPECT_TRUE(kxtest::Near(first[3], ZcGePoint3d(2, 3, 0)));
  EXPECT_TRUE(kxtest::Near(second[3], first[0]));
  // The rows are 0.30 and 0.60 high, so the top edge lies at 3 + 0.90 = 3.90.
  EXPECT_NEAR(second[0].y, 3 + t->height(), kTol);
  ZcDbExtents ext;
  ASSERT_EQ(t->getGeomExtents(ext), Zcad::eOk);
  EXPECT_NEAR(ext.minPoint().y, 3, kTol);
}

// --- rows, columns and merges ---

TEST_F(TableTest, InsertAndDeleteKeepTextsAndMergedRangesInPlace) {
  auto t = digits({{L"0", L"a"}, {L"1", L"b"}, {L"2", L"c"}, {L"3", L"d"}});
  // The arguments run first row, last row, first column, last column. This merges rows 2 and 3
  // over both columns; the steps below follow that range as rows come and go.
  ASSERT_EQ(t->mergeCells(2, 3, 0, 1), Zcad::eOk);
  struct Step {
    const char* what;
    std::function<Zcad::ErrorStatus(ZcDbTable&)> act;
    std::vector<const wchar_t*> column0;
    int mergeMin, mergeMax;  // rows of the merged range (-1: gone)
  };
  // The steps act on one table in turn, each starting from the result of the one before, so a step
  // cannot be moved or dropped without working out the later ones again. An insert above the range
  // shifts it, 2..3 to 4..5, and one inside it stretches it to 4..6.
  const std::vector<Step> steps = {
      {"insert 2 rows at 1", [](ZcDbTable& x) { return x.insertRows(1, 0.5, 2); }, {L"0", L"", L"", L"1", L"2", L"3"}, 4, 5},
      {"insert inside the range", [](ZcDbTable& x) { return x.insertRows(5, 0.5); }, {L"0", L"", L"", L"1", L"2", L"", L"3"}, 4, 6},
      {"append at the end", [](ZcDbTable& x) { return x.insertRows(7, 0.5); }, {L"0", L"", L"", L"1", L"2", L"", L"3", L""}, 4, 6},
      {"delete the first three", [](ZcDbTable& x) { return x.deleteRows(0, 3); }, {L"1", L"2", L"", L"3", L""}, 1, 3},
      {"delete the range's first row", [](ZcDbTable& x) { return x.deleteRows(1); }, {L"1", L"", L"3", L""}, 1, 2},
      {"delete all but the range", [](ZcDbTable& x) { return x.deleteRows(3); }, {L"1", L"", L"3"}, 1, 2},
      {"delete a row of the range", [](ZcDbTable& x) { return x.deleteRows(2); }, {L"1", L""}, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_EQ(s.act(*t), Zcad::eOk);
    ASSERT_EQ(t->numRows(), static_cast<int>(s.column0.size()));
    for (int r = 0; r < t->numRows(); ++r) EXPECT_EQ(t->textString(r, 0), CString(s.column0[r])) << r;
    int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    // Asks at the second column of the range, so c1 of 1 also shows that the range kept its full
    // width. After the last step it spans a single row and is still a range, because two columns
    // remain.
    const bool merged = t->isMergedCell(s.mergeMin, 1, &r0, &r1, &c0, &c1);
    EXPECT_TRUE(merged);
    EXPECT_EQ(r0, s.mergeMin);
    EXPECT_EQ(r1, s.mergeMax);
    EXPECT_EQ(c1, 1);
  }
  // Texts of the second column went with their rows.
  EXPECT_EQ(t->textString(0, 1), CString(L"b"));
  // Two rows are left, and a table must keep at least one, so deleting both is refused as a whole.
  EXPECT_EQ(t->deleteRows(0, 2), Zcad::eInvalidInput);  // none would remain
  // An insert may go up to one past the last row, as the append at 7 did with seven rows. Index 5
  // in a table of two rows is beyond that.
  EXPECT_EQ(t->insertRows(5, 1.0), Zcad::eInvalidInput);

  // Columns the same way.
  auto u = digits({{L"1", L"2", L"3"}});
  ASSERT_EQ(u->mergeCells(0, 0, 1, 2), Zcad::eOk);
  // Inserting at the first column of the range pushes the range right and does not widen it:
  // columns 1..2 become 3..4, and the new columns 1 and 2 stay unmerged.
  ASSERT_EQ(u->insertColumns(1, 0.0, 2), Zcad::eOk);
  EXPECT_EQ(u->textString(0, 3), CString(L"2"));
  EXPECT_TRUE(u->isMergedCell(0, 4));
  EXPECT_FALSE(u->isMergedCell(0, 1));
  // Takes out the first text and the two blank columns, so the range moves back to columns 0..1
  // with its texts 2 and 3.
  ASSERT_EQ(u->deleteColumns(0, 3), Zcad::eOk);
  EXPECT_EQ(u->textString(0, 0), CString(L"2"));
  EXPECT_EQ(u->textString(0, 1), CString(L"3"));
  EXPECT_TRUE(u->isMergedCell(0, 0));
  ASSERT_EQ(u->deleteColumns(1), Zcad::eOk);
  EXPECT_FALSE(u->isMergedCell(0, 0));  // one cell is no range
}

TEST_F(TableTest, MergingRefusesOverlapsAndSpreadsTheNeedOverItsColumns) {
  auto t = digits({{L"1234567890", L"", L""}, {L"1", L"2", L"3"}});
  // A range must have at least two cells, so merging one cell with itself is refused.
  EXPECT_EQ(t->mergeCells(0, 0, 0, 0), Zcad::eInvalidInput);
  // The last row asked for is 2, but the table has only rows 0 and 1.
  EXPECT_EQ(t->mergeCells(0, 2, 0, 1), Zcad::eInvalidInput);
  ASSERT_EQ(t->mergeCells(0, 0, 0, 2), Zcad::eOk);
  // The request shares cells (0,1) and (0,2) with the existing range. Ranges may not overlap,
  // otherwise a cell would have two owners.
  EXPECT_EQ(t->mergeCells(0, 1, 1, 2), Zcad::eInvalidInput);
  // Columns 0 and 1 fit their one digit; the last free column takes the rest.
  const double one = kDigit * kH + 2 * kM;
  EXPECT_NEAR(t->columnWidth(0), one, kTol);
  EXPECT_NEAR(t->columnWidth(1), one, kTol);
  // The title needs 1.26 + 0.12 = 1.38. Columns 0 and 1 take 0.246 each, so column 2 grows to
  // 0.888 to make up the rest.
  EXPECT_NEAR(t->width(), 10 * kDigit * kH + 2 * kM, kTol);
  // Naming just the middle cell dissolves the whole range that contains it. The long text then
  // belongs to column 0 alone, which takes the full 1.38.
  ASSERT_EQ(t->unmergeCells(0, 0, 1, 1), Zcad::eOk);
  EXPECT_FALSE(t->isMergedCell(0, 2));
  EXPECT_NEAR(t->columnWidth(0), 10 * kDigit * kH + 2 * kM, kTol);
}

// --- drawing ---

TEST_F(TableTest, MergedTitleIsDrawnAsOneCellWithOneCentredText) {
  auto t = digits({{L"555", L"", L""}, {L"1", L"22", L"333"}, {L"4", L"5", L"6"}});
  ASSERT_EQ(t->mergeCells(0, 0, 0, 2), Zcad::eOk);
  ASSERT_EQ(t->setAlignment(0, 0, ZcDb::kMiddleCenter), Zcad::eOk);
  t->setPosition(ZcGePoint3d(10, 20, 0));
  kxp::RecordingDraw rec;
  t->worldDraw(&rec);
  // Columns of 0.246, 0.372 and 0.498 make w = 1.116; each of the three rows is 0.30 high.
  const double w = t->width(), h0 = t->rowHeight(0), hAll = t->height();
  // Grid: 4 horizontal lines across the table (one run each) and 4
  // vertical lines; the two inner ones stop at the title row.
  int horizontal = 0, vertical = 0;
  for (const auto* call : rec.callsOf(kxp::GiCall::Polyline)) {
    // Two points per call show that a straight run across several cells is drawn as one line and
    // not as one piece per cell.
    ASSERT_EQ(call->points.size(), 2u);
    const ZcGePoint3d a = call->points[0], b = call->points[1];
    if (std::fabs(a.y - b.y) < kTol) {
      ++horizontal;
      EXPECT_NEAR(std::fabs(b.x - a.x), w, 1e-9);
    } else {
      ++vertical;
      const bool outer = std::fabs(a.x - 10) < kTol || std::fabs(a.x - 10 - w) < kTol;
      // The outer borders start at the table's top, y = 20. The inner lines must begin under the
      // title, at 19.70, or they would cut through the merged cell.
      EXPECT_NEAR(std::max(a.y, b.y), outer ? 20.0 : 20.0 - h0, 1e-9);
      EXPECT_NEAR(std::min(a.y, b.y), 20.0 - hAll, 1e-9);
    }
  }
  EXPECT_EQ(horizontal, 4);
  EXPECT_EQ(vertical, 4);
  // Seven texts; the title one centred in the whole width and row.
  ASSERT_EQ(rec.count(kxp::GiCall::StyledText), 7);
  const auto* title = rec.callsOf(kxp::GiCall::StyledText)[0];
  EXPECT_EQ(title->text, L"555");
  const double tw = 3 * kDigit * kH;
  // The text's point is its lower left corner. 555 is 0.378 wide, so x = 10 + (1.116 - 0.378) / 2
  // = 10.369.
  EXPECT_NEAR(title->points[0].x, 10 + (w - tw) / 2, 1e-9);
  // Half the row down and then half a text height further, because the point lies on the baseline:
  // 20 - 0.15 - 0.09 = 19.76.
  EXPECT_NEAR(title->points[0].y, 20 - h0 / 2 - kH / 2, 1e-9);
  EXPECT_NEAR(title->style->textSize(), kH, kTol);
}

TEST_F(TableTest, BackgroundsFillTheirMergedRangeUnderTheGrid) {
  ZcDbTableStyle* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, styleId, ZcDb::kForWrite), Zcad::eOk);
  ZcCmColor grey;
  grey.setColorIndex(9);
  ASSERT_EQ(s->setBackgroundColor(grey, L"_TITLE"), Zcad::eOk);
  EXPECT_FALSE(s->isBackgroundColorNone(L"_TITLE"));
  // The style must be closed before the table is drawn, since the drawing reads the background
  // from it.
  s->close();
  auto t = digits({{L"1", L"2"}, {L"3", L"4"}});
  ASSERT_EQ(t->setCellStyle(0, -1, L"_TITLE"), Zcad::eOk);
  ASSERT_EQ(t->mergeCells(0, 0, 0, 1), Zcad::eOk);
  kxp::RecordingDraw rec;
  t->worldDraw(&rec);
  // The title spans two cells but gives one fill for the range; the data cells have no background
  // and give none.
  ASSERT_EQ(rec.count(kxp::GiCall::Polygon), 1);
  const auto& fill = *rec.callsOf(kxp::GiCall::Polygon)[0];
  // Compares addresses: the fill found by kind must be the very first recorded call, because
  // whatever is drawn later lies on top of it.
  EXPECT_EQ(&fill, &rec.calls()[0]);  // first, under the lines and texts
  EXPECT_EQ(fill.traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(fill.traits.colorIndex(), 9);
  ZcDbExtents box;
  for (const auto& p : fill.points) box.addPoint(p);
  EXPECT_TRUE(kxtest::Near(box.maxPoint(), ZcGePoint3d(t->width(), 0, 0)));
  EXPECT_TRUE(kxtest::Near(box.minPoint(), ZcGePoint3d(0, -t->rowHeight(0), 0)));
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(t->explode(parts), Zcad::eOk);
  kxtest::Owned owned{parts};
  // The exploded pieces keep the drawing order, so the fill comes first here too, as a solid.
  ASSERT_NE(ZcDbSolid::cast(static_cast<ZcDbEntity*>(parts[0])), nullptr);
}

TEST_F(TableTest, ExplodeGivesLinesAndTextsCoveringTheTable) {
  auto t = digits({{L"1", L"22"}, {L"333", L"4\n5"}});
  t->setPosition(ZcGePoint3d(3, 4, 0));
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(t->explode(parts), Zcad::eOk);
  int lines = 0, texts = 0;
  ZcDbExtents all;
  for (int i = 0; i < parts.length(); ++i) {
    // Explode hands new entities to the caller, so each one is held in a unique_ptr and freed at
    // the end of its turn in the loop.
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(parts[i]));
    if (ZcDbLine::cast(e.get())) ++lines;
    if (auto* tx = ZcDbText::cast(e.get())) {
      ++texts;
      EXPECT_NEAR(tx->height(), kH, kTol);
    }
    ZcDbExtents x;
    ASSERT_EQ(e->getGeomExtents(x), Zcad::eOk);
    all.addExt(x);
  }
  EXPECT_EQ(lines, 6);  // 3 horizontal and 3 vertical runs
  // The cell with a line break gives one text per line: 1, 22, 333, 4 and 5.
  EXPECT_EQ(texts, 5);
  ZcDbExtents ext;
  ASSERT_EQ(t->getGeomExtents(ext), Zcad::eOk);
  EXPECT_NEAR(ext.minPoint().x, 3, kTol);
  EXPECT_NEAR(ext.maxPoint().y, 4, kTol);
  EXPECT_NEAR(ext.maxPoint().x, 3 + t->width(), kTol);
  EXPECT_NEAR(ext.minPoint().y, 4 - t->height(), kTol);
  // The outer grid lines lie on the table's border and the texts stay inside it, so the pieces
  // together have exactly the extents the table reports.
  EXPECT_TRUE(kxtest::Near(all.minPoint(), ext.minPoint()));
  EXPECT_TRUE(kxtest::Near(all.maxPoint(), ext.maxPoint()));
}

TEST_F(TableTest, TransformsMoveTurnAndScaleTheTable) {
  auto t = digits({{L"12", L"3"}, {L"45", L"6"}});
  t->setPosition(ZcGePoint3d(1, 1, 0));
  const double w = t->width(), h = t->height();
  ZcGePoint3dArray before;
  // The corners are kept before any transform, to be mapped by the matrix itself and compared with
  // what the turned table answers.
  ASSERT_EQ(t->getCellExtents(1, 1, true, before), Zcad::eOk);

  // A quarter turn about the origin: the rows now run along +Y.
  const ZcGeMatrix3d turn = ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis, ZcGePoint3d::kOrigin);
  ASSERT_EQ(t->transformBy(turn), Zcad::eOk);
  // The quarter turn sends (x, y) to (-y, x), so the position (1, 1) becomes (-1, 1) and the row
  // direction +X becomes +Y.
  EXPECT_TRUE(kxtest::Near(t->position(), ZcGePoint3d(-1, 1, 0)));
  EXPECT_TRUE(kxtest::Near(ZcGePoint3d::kOrigin + t->direction(), ZcGePoint3d(0, 1, 0)));
  ZcGePoint3dArray after;
  ASSERT_EQ(t->getCellExtents(1, 1, true, after), Zcad::eOk);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(kxtest::Near(after[i], turn * before[i]));

  // Scaling by 2 about the position doubles sizes, texts and margins.
  const ZcGeMatrix3d twice = ZcGeMatrix3d::scaling(2.0, t->position());
  ASSERT_EQ(t->transformBy(twice), Zcad::eOk);
  EXPECT_NEAR(t->width(), 2 * w, 1e-9);
  EXPECT_NEAR(t->height(), 2 * h, 1e-9);
  // The scale must reach text height and margins too, 0.36 and 0.12, otherwise the next layout
  // would shrink the cells around unscaled content.
  EXPECT_NEAR(t->textHeight(0, 0), 2 * kH, kTol);
  EXPECT_NEAR(t->margin(0, 0, ZcDb::kCellMarginTop), 2 * kM, kTol);

  ZcGeMatrix3d stretch;
  // Only x is scaled. Text height and margins are single numbers without a direction, so such a
  // matrix is refused.
  stretch.entry[0][0] = 3.0;
  EXPECT_EQ(t->transformBy(stretch), Zcad::eCannotScaleNonUniformly);
}

// --- the anonymous block, filing ---

class TableInDb : public TableTest {
protected:
  // A table with every kind of data, in model space; returns its id.
  ZcDbObjectId build() {
    // The style is filled in and closed first, so the table that uses it is laid out with its
    // final values.
    auto* s = new ZcDbTableStyle();
    ZcDbObjectId sid;
    EXPECT_EQ(s->postTableStyleToDb(&db, L"Ведомость", sid), Zcad::eOk);
    // Starts as a copy of _HEADER, and the next two calls then make it differ in text height and
    // left margin, so a round trip that loses the user style changes the numbers.
    s->createCellStyle(L"Itog", L"_HEADER");
    s->setTextHeight(0.3, L"Itog");
    s->setMargin(ZcDb::kCellMarginLeft, 0.1, L"Itog");
    s->setGridLineWeight(ZcDb::kLnWt050, ZcDb::kOuterGridLineTypes, L"_TITLE");
    s->close();
    auto* t = new ZcDbTable();
    t->setTableStyle(sid);
    t->setPosition(ZcGePoint3d(5, 6, 0));
    // The size comes before the merges, texts and styles, which address cells by index. Rows 0 and
    // 1 keep their default title and header styles.
    t->setSize(4, 3);
    t->mergeCells(0, 0, 0, 2);
    t->setTextString(0, 0, L"Ведомость углов");
    t->setTextString(1, 0, L"Угол");
    t->setTextString(1, 1, L"X");
    t->setTextString(1, 2, L"Y\nм");
    t->setTextString(2, 0, L"1");
    t->setTextString(2, 1, L"100.25");
    t->setTextString(2, 2, std::wstring(600, L'7').c_str());  // longer than one DXF piece
    t->setCellStyle(3, -1, L"Itog");
    t->setTextString(3, 0, L"%%c50");
    // A range down the column, rows 2 and 3, beside the title's range across the columns. Both
    // directions thus take part in filing, and deleting row 3 later breaks this range up.
    t->mergeCells(2, 3, 1, 1);
    t->setTextRotation(3, 2, ZcDb::kDegrees270);
    t->setAlignment(2, 1, ZcDb::kMiddleRight);
    t->setRowHeight(1, 1.5);
    t->setColumnWidth(2, 2.0);
    ZcCmColor red;
    red.setColorIndex(1);
    t->setContentColor(2, 0, red);
    // The table stays open after it is appended; the close that follows is what completes it in
    // the database, block included.
    const ZcDbObjectId id = kxp::testing::AppendToModelSpace(&db, t, false);
    t->close();
    return id;
  }
  // A copy of what a table reports, kept as plain values so that it outlives the table and even
  // its database and can be compared with one read from a file.
  struct Print {
    int rows, cols;
    std::vector<std::wstring> texts, styles;
    std::vector<double> numbers;
  };
  // Walks the rows and then the columns in a fixed order, so two prints can be compared position
  // by position. Changing the order or adding a value is harmless as long as both prints come from
  // this function.
  static Print print(const ZcDbTable& t) {
    Print p{t.numRows(), t.numColumns(), {}, {}, {}};
    for (int r = 0; r < p.rows; ++r) {
      p.numbers.push_back(t.rowHeight(r));
      for (int c = 0; c < p.cols; ++c) {
        p.texts.push_back(t.textString(r, c).GetString());
        p.styles.push_back(t.cellStyle(r, c).GetString());
        // Starts from -1 so that a cell for which the call writes no range gives a steady value
        // and not whatever was on the stack.
        int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
        t.isMergedCell(r, c, &r0, &r1, &c0, &c1);
        p.numbers.insert(p.numbers.end(), {double(r0), double(r1), double(c0), double(c1), t.rotation(r, c),
                                           double(t.alignment(r, c)), t.textHeight(r, c),
                                           double(t.contentColor(r, c).colorIndex())});
      }
    }
    for (int c = 0; c < p.cols; ++c) p.numbers.push_back(t.columnWidth(c));
    const ZcGePoint3d pos = t.position();
    p.numbers.insert(p.numbers.end(), {pos.x, pos.y, pos.z, t.width(), t.height()});
    return p;
  }
  // The numbers are compared with a tolerance because coordinates and sizes may pass through text
  // in DXF. The size check is fatal since the loop indexes both lists by the length of the first;
  // it leaves this function only, not the calling test.
  static void expectSame(const Print& a, const Print& b) {
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.cols, b.cols);
    EXPECT_EQ(a.texts, b.texts);
    EXPECT_EQ(a.styles, b.styles);
    ASSERT_EQ(a.numbers.size(), b.numbers.size());
    for (size_t i = 0; i < a.numbers.size(); ++i) EXPECT_NEAR(a.numbers[i], b.numbers[i], 1e-9) << i;
  }
  // The caller must close the table it gets. A failure is recorded and the test goes on, so tests
  // that depend on a table read from a file check the pointer for null.
  ZcDbTable* open(ZcDbObjectId id, ZcDb::OpenMode mode = ZcDb::kForRead) {
    ZcDbTable* t = nullptr;
    EXPECT_EQ(zcdbOpenObject(t, id, mode), Zcad::eOk);
    return t;
  }
  // Anonymous table blocks of a drawing that are not erased.
  static int tableBlocks(ZcDbDatabase& d) {
    ZcDbBlockTable* bt = nullptr;
    // -1 can never be a real count, so a block table that does not open is not taken for a drawing
    // without table blocks.
    if (d.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return -1;
    ZcDbBlockTableIterator* it = nullptr;
    int n = 0;
    if (bt->newIterator(it) == Zcad::eOk) {
      for (; !it->done(); it->step()) {
        ZcDbBlockTableRecord* rec = nullptr;
        if (it->getRecord(rec, ZcDb::kForRead) != Zcad::eOk) continue;
        CString name;
        rec->getName(name);
        // The name prefix picks out table blocks from the layouts and other anonymous blocks. The
        // number after it is ignored because it may differ from drawing to drawing.
        if (name.Left(2) == CString(L"*T")) ++n;
        rec->close();
      }
      delete it;
    }
    bt->close();
    return n;
  }
  static ZcDbObjectId firstTable(ZcDbDatabase& d) {
    // Opening through a ZcDbTable pointer fails for an entity of another class, so the loop passes
    // over those. It returns the id with the table closed again, or a null id if model space holds
    // no table.
    for (const ZcDbObjectId& id : modelSpaceIds(d)) {
      ZcDbTable* t = nullptr;
      if (zcdbOpenObject(t, id, ZcDb::kForRead) == Zcad::eOk) {
        t->close();
        return id;
      }
    }
    return ZcDbObjectId::kNull;
  }
};

TEST_F(TableInDb, ClosingWritesTheAnonymousBlockOfLinesAndTexts) {
  const ZcDbObjectId id = build();
  ZcDbTable* t = open(id);
  // The block already exists here, because the close inside build made it; nothing has been drawn
  // or saved yet.
  const ZcDbObjectId blockId = t->blockTableRecord();
  ZcDbVoidPtrArray parts;
  t->explode(parts);
  const ZcGePoint3d pos = t->position();
  t->close();
  ASSERT_FALSE(blockId.isNull());
  ZcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(zcdbOpenObject(block, blockId, ZcDb::kForRead), Zcad::eOk);
  CString name;
  block->getName(name);
  EXPECT_EQ(name.Left(2), CString(L"*T"));
  EXPECT_TRUE(block->isAnonymous());
  const ZcDbObjectIdArray ids = block->entityIds();
  block->close();
  // The block holds the exploded pieces, moved to the block's origin.
  ASSERT_EQ(ids.length(), parts.length());
  for (int i = 0; i < ids.length(); ++i) {
    std::unique_ptr<ZcDbEntity> piece(static_cast<ZcDbEntity*>(parts[i]));
    ZcDbEntity* e = nullptr;
    ASSERT_EQ(zcdbOpenObject(e, ids[i], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(e->isA(), piece->isA());
    ZcDbExtents a, b;
    e->getGeomExtents(a);
    piece->getGeomExtents(b);
    // Block pieces are stored relative to the table's position, so moving a corner by (5, 6, 0)
    // must give the corner of the exploded piece, which is in drawing coordinates.
    EXPECT_TRUE(kxtest::Near(a.minPoint() + (pos - ZcGePoint3d::kOrigin), b.minPoint()));
    e->close();
  }
  // A change rewrites it; erasing the table erases it.
  t = open(id, ZcDb::kForWrite);
  // The last row goes, and with it its texts and grid lines, so the block must end up with fewer
  // pieces. It is opened again under the same id, which shows that it is refilled and not replaced
  // by another block.
  t->deleteRows(3);
  t->close();
  ASSERT_EQ(zcdbOpenObject(block, blockId, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectIdArray rewritten = block->entityIds();
  block->close();
  EXPECT_LT(rewritten.length(), ids.length());
  t = open(id, ZcDb::kForWrite);
  ASSERT_EQ(t->erase(), Zcad::eOk);
  t->close();
  ZcDbObject* gone = nullptr;
  // The status tells an erased block from one that never existed: the id is still known to the
  // database.
  EXPECT_EQ(zcdbOpenObject(gone, blockId, ZcDb::kForRead), Zcad::eWasErased);
  // Unerased, the table gets its block back holding each of its pieces
  // once; those the change replaced stay erased.
  ZcDbObject* back = nullptr;
  // The last argument lets an erased object be opened; without it the open would fail as it did
  // for the block above.
  ASSERT_EQ(zcdbOpenObject(back, id, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(back->erase(false), Zcad::eOk);
  back->close();
  ASSERT_EQ(zcdbOpenObject(block, blockId, ZcDb::kForRead), Zcad::eOk);
  // Bringing back everything the block ever held would also revive the pieces from before the row
  // was deleted, and this count would come out too high.
  EXPECT_EQ(block->entityIds().length(), rewritten.length());
  block->close();
  for (const ZcDbObjectId& piece : ids) EXPECT_TRUE(piece.isErased());
}

TEST_F(TableInDb, DrawingFilesAndDxfKeepEveryCell) {
  const ZcDbObjectId id = build();
  ZcDbTable* t = open(id);
  const Print expected = print(*t);
  const ZcDbObjectId style = t->tableStyle();
  t->close();
  // The current table style, and the line types of the block's pieces (by
  // block, like their colour), travel too.
  ASSERT_EQ(db.setTablestyle(style), Zcad::eOk);
  // Lists the line type names of the block's pieces in block order. Names are used because ids
  // belong to one database and cannot be compared with those of another. An empty list means that
  // the table or its block did not open.
  auto blockLinetypes = [this](ZcDbDatabase& d) {
    std::vector<std::wstring> names;
    ZcDbTable* table = open(firstTable(d));
    if (table == nullptr) return names;
    ZcDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(zcdbOpenObject(block, table->blockTableRecord(), ZcDb::kForRead), Zcad::eOk);
    table->close();
    if (block == nullptr) return names;
    for (const ZcDbObjectId& e : block->entityIds()) {
      ZcDbEntity* ent = nullptr;
      if (zcdbOpenObject(ent, e, ZcDb::kForRead) != Zcad::eOk) continue;
      names.push_back(kxp::SymbolRecordName(ent->linetypeId()).GetString());
      ent->close();
    }
    block->close();
    return names;
  };
  const std::vector<std::wstring> linetypes = blockLinetypes(db);
  // Keeps the later comparison from succeeding on two empty lists.
  ASSERT_FALSE(linetypes.empty());
  EXPECT_EQ(linetypes.front(), L"ByBlock");

  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
  ZcDbDatabase fromDwg(false);
  ASSERT_EQ(kxp::ReadDrawingBytes(fromDwg, bytes.data(), bytes.size()), Zcad::eOk);
  t = open(firstTable(fromDwg));
  ASSERT_NE(t, nullptr);
  expectSame(expected, print(*t));
  t->close();
  // Exactly one: the table read back must go on using the block from the file and not add a second
  // one beside it.
  EXPECT_EQ(tableBlocks(fromDwg), 1);

  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  // The line breaks around a name make it match a whole line of the file and not part of a longer
  // word. The block name is left open at the end because a number follows.
  for (const char* s : {"\nACAD_TABLE\n", "\nAcDbBlockReference\n", "\nAcDbTable\n", "\nTABLESTYLE\n",
                        "\nACAD_TABLESTYLE\n", "\n*T"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  ZcDbDatabase fromDxf(false);
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, text), Zcad::eOk) << kxp::LastDxfInMessage();
  EXPECT_EQ(tableBlocks(fromDxf), 1);
  EXPECT_EQ(blockLinetypes(fromDxf), linetypes);
  EXPECT_EQ(fromDxf.tablestyle(), kxp::TableStyleIdByName(&fromDxf, L"Ведомость"));
  EXPECT_FALSE(fromDxf.tablestyle().isNull());
  t = open(firstTable(fromDxf));
  ASSERT_NE(t, nullptr);
  // One comparison covers texts, styles, merges, sizes and position, including the text of 600
  // digits, which DXF has to split and join again.
  expectSame(expected, print(*t));
  // The style came back with its user cell style.
  ZcDbTableStyle* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, t->tableStyle(), ZcDb::kForRead), Zcad::eOk);
  CString name;
  s->getName(name);
  EXPECT_EQ(name, CString(L"Ведомость"));
  EXPECT_DOUBLE_EQ(s->textHeight(L"Itog"), 0.3);
  EXPECT_DOUBLE_EQ(s->margin(ZcDb::kCellMarginLeft, L"Itog"), 0.1);
  EXPECT_EQ(s->gridLineWeight(ZcDb::kHorzBottom, L"_TITLE"), ZcDb::kLnWt050);
  // Only the outer lines were given the heavy weight in build, so the inner one must come back as
  // by block; a reader that spreads one weight over all grid lines would fail here.
  EXPECT_EQ(s->gridLineWeight(ZcDb::kHorzInside, L"_TITLE"), ZcDb::kLnWtByBlock);
  s->close();
  t->close();
}

// What a style and a table file natively, they file again once read back
// from DXF: a style whose own name is not its dictionary key (with extended
// data of its own beside the name), a table whose merges were made bottom
// row first.
TEST_F(TableInDb, StylesAndTablesFileTheSameRecordsAfterDxf) {
  const ZcDbObjectId built = build();
  auto* s = new ZcDbTableStyle();
  ZcDbObjectId renamed;
  ASSERT_EQ(s->postTableStyleToDb(&db, L"Key", renamed), Zcad::eOk);
  ASSERT_EQ(s->setName(L"Своё имя"), Zcad::eOk);
  ASSERT_EQ(s->setDescription(L"described"), Zcad::eOk);
  // The application name has to be registered in the drawing before extended data can be filed
  // under it.
  ASSERT_EQ(kxp::RegisterApplication(&db, L"KXAPP"), Zcad::eOk);
  resbuf* xd = zcutBuildList(1001, L"KXAPP", 1000, L"kept", 0);
  ASSERT_EQ(s->setXData(xd), Zcad::eOk);
  // The style has its own copy by now, so the list built here is released by the test.
  zcutRelRb(xd);
  s->close();
  auto* t = new ZcDbTable();
  t->setTableStyle(renamed);
  t->setSize(4, 3);
  // The ranges are made from the bottom up. The records are compared byte for byte below, so a
  // reader that rebuilds the ranges from the top down would file them in another order and fail.
  t->mergeCells(2, 3, 0, 0);
  t->mergeCells(1, 1, 1, 2);
  t->mergeCells(0, 0, 0, 2);
  const ZcDbObjectId later = kxp::testing::AppendToModelSpace(&db, t, false);
  t->close();
  const ZcDbObjectId standard = kxp::TableStyleIdByName(&db, L"Standard");

  // Files the fields of the object with the given handle in the given database. Handles survive
  // the export while ids do not, so the handle finds the counterpart in the other drawing. An
  // empty result stands for an object that is missing or does not open.
  auto filed = [](ZcDbDatabase& d, const ZcDbObjectId& id) {
    ZcDbObjectId here;
    if (d.getZcDbObjectId(here, false, id.handle()) != Zcad::eOk) return std::vector<std::uint8_t>();
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, here, ZcDb::kForRead) != Zcad::eOk) return std::vector<std::uint8_t>();
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &d);
    EXPECT_EQ(obj->dwgOutFields(&out), Zcad::eOk);
    obj->close();
    return out.buffer();
  };
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  ZcDbDatabase fromDxf(false);
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, text), Zcad::eOk) << kxp::LastDxfInMessage();
  for (const ZcDbObjectId& id : {standard, renamed, built, later}) {
    const std::vector<std::uint8_t> before = filed(db, id);
    // The original must give bytes; otherwise two missing objects would compare as equal.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(filed(fromDxf, id), before) << id.handle().value();
  }
  ZcDbObjectId back;
  ASSERT_EQ(fromDxf.getZcDbObjectId(back, false, renamed.handle()), Zcad::eOk);
  ZcDbTableStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, back, ZcDb::kForRead), Zcad::eOk);
  CString name;
  style->getName(name);
  EXPECT_EQ(name, CString(L"Своё имя"));
  resbuf* kept = style->xData(nullptr);
  style->close();
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(kept->resval.rstring, L"KXAPP");
  ASSERT_NE(kept->rbnext, nullptr);
  EXPECT_STREQ(kept->rbnext->resval.rstring, L"kept");
  // Nothing may follow the one string: what the DXF export files beside the style's own data must
  // not come back as part of it.
  EXPECT_EQ(kept->rbnext->rbnext, nullptr);
  // The list returned by xData belongs to the caller.
  zcutRelRb(kept);
}

TEST_F(TableInDb, CutFlippedAndNewerDwgRecordsGiveAStatus) {
  const ZcDbObjectId id = build();
  ZcDbTable* t = open(id);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(t->dwgOutFields(&out), Zcad::eOk);
  const Print expected = print(*t);
  t->close();
  const std::vector<std::uint8_t> bytes = out.buffer();
  ZcDbTable keep;
  {
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(keep.dwgInFields(&in), Zcad::eOk);
  }
  // A record cut at any of these lengths is incomplete and must be refused. The step of 7 keeps
  // the loop short while still cutting in the middle of values.
  for (std::size_t len = 0; len < bytes.size(); len += 7) {
    kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(keep.dwgInFields(&in), Zcad::eOk) << len;
  }
  // All the failed reads went into the same table, so this shows that a read which fails leaves
  // the earlier contents as they were.
  expectSame(expected, print(keep));
  std::uint32_t seed = 777;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    // A small generator with a fixed seed repeats the same damage on each run, so a failing round
    // can be reproduced.
    seed = seed * 1103515245u + 12345u;
    // Flips one bit: the remainder picks the byte and higher bits of the seed pick the bit, so a
    // shift of 5 gives the mask 32.
    bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
    ZcDbTable dst;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    // Many flips only change a value, such as a letter of a text, and still read. Then the sizes
    // must at least be finite, since an infinity or NaN would spread through the layout.
    if (dst.dwgInFields(&in) == Zcad::eOk) {
      EXPECT_TRUE(std::isfinite(dst.width()));
      EXPECT_TRUE(std::isfinite(dst.height()));
    }
  }
  // Huge counts are refused without allocating them: find the row and
  // column counts of a table of a known size and make one enormous.
  ZcDbTable probe;
  ASSERT_EQ(probe.setSize(3, 5), Zcad::eOk);
  kxp::MemoryDwgFiler o3(ZcDb::kFileFiler, &db);
  probe.dwgOutFields(&o3);
  const auto& b3 = o3.buffer();
  std::size_t at = 0;
  // Tries every byte offset and copies the numbers out with memcpy, since the counts need not be
  // aligned. The sizes 3 and 5 differ, so the pair also fixes which number is the row count.
  for (std::size_t i = 0; i + 8 <= b3.size(); ++i) {
    std::int32_t a = 0, b = 0;
    std::memcpy(&a, b3.data() + i, 4);
    std::memcpy(&b, b3.data() + i + 4, 4);
    if (a == 3 && b == 5) {
      at = i;
      break;
    }
  }
  // Offset 0 stands for not found.
  ASSERT_GT(at, 0u);
  std::vector<std::uint8_t> huge = b3;
  // The largest 32-bit value. Multiplied by five columns it no longer fits in 32 bits, so the
  // reader has to check the count before it computes or reserves anything from it.
  const std::int32_t big = 0x7fffffff;
  std::memcpy(huge.data() + at, &big, 4);
  kxp::MemoryDwgFiler in(huge.data(), huge.size(), ZcDb::kFileFiler, &db);
  EXPECT_EQ(probe.dwgInFields(&in), Zcad::eFilerError);
  // The refused record must not leave the enormous count behind; the table still has its own three
  // rows.
  EXPECT_EQ(probe.numRows(), 3);
}

TEST_F(TableInDb, MutatedDxfGivesAStatusNotACrash) {
  build();
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  const std::size_t from = text.find("\nACAD_TABLE\n");
  ASSERT_NE(from, std::string::npos);
  // The record ends before the next group code 0, which starts a new record. Writers pad the code
  // with blanks or leave it bare, so the padded form is tried first.
  const std::size_t to = text.find("\n  0\n", from + 5) != std::string::npos ? text.find("\n  0\n", from + 5)
                                                                             : text.find("\n0\n", from + 5);
  ASSERT_NE(to, std::string::npos);
  // The value lines of the table record.
  std::vector<std::size_t> lineStarts;
  // Holds the offset of each line from the record's name up to its end, group codes and values
  // alike. The newline found ends the current line, and the next one starts right after it.
  for (std::size_t i = from + 1; i < to; i = text.find('\n', i) + 1) lineStarts.push_back(i);
  int failures = 0;
  std::uint32_t seed = 99;
  // Negative, huge, not a number, beyond the range of a double, zero, small but valid, and blank.
  const char* values[] = {"-1", "999999999", "x", "1e400", "0", "2", ""};
  for (int round = 0; round < 300; ++round) {
    seed = seed * 1103515245u + 12345u;
    // Skips index 0, the line with the record's name. Line and value are taken from different bits
    // of the seed, so the two choices do not move in step.
    const std::size_t line = 1 + (seed >> 8) % (lineStarts.size() - 1);  // codes and values
    const std::size_t s = lineStarts[line];
    const std::size_t e = text.find('\n', s);
    // The rest is taken from the newline on, so a line is replaced and never removed. Codes and
    // values keep their alternation and the damage stays in one place.
    std::string bad = text.substr(0, s) + values[(seed >> 20) % 7] + text.substr(e);
    ZcDbDatabase d(false);
    if (kxp::ReadDxfText(d, bad) != Zcad::eOk) {
      ++failures;
      continue;
    }
    // What was read is a usable table.
    const ZcDbObjectId tid = firstTable(d);
    // A changed code or value may leave a readable drawing without a table in it, which is an
    // acceptable outcome.
    if (tid.isNull()) continue;
    ZcDbTable* t = open(tid);
    EXPECT_TRUE(std::isfinite(t->width()) && std::isfinite(t->height()));
    EXPECT_GE(t->numRows() * t->numColumns(), 1);
    t->close();
  }
  // Shows that the changes do reach something the reader checks; if the search above picked lines
  // that do not matter, no round would fail.
  EXPECT_GT(failures, 0);
}

TEST_F(TableInDb, AScheduleBuiltCallByCallKeepsItsSetSizesAndScales) {
  // The calls a schedule makes: size, lay out, append, replace the title
  // row, merge a group header, set styles, texts, heights and widths, then
  // reopen and scale about the position.
  auto* t = new ZcDbTable();
  t->setPosition(ZcGePoint3d(100, 50, 0));
  t->setTableStyle(styleId);
  ASSERT_EQ(t->setSize(5, 3), Zcad::eOk);
  t->generateLayout();
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(&db, t, false);
  // Goes on with the pointer after the append, as the table is still open. Its title row is
  // deleted and a new row is inserted in its place, so there are five rows again.
  ASSERT_EQ(t->deleteRows(0), Zcad::eOk);
  ASSERT_EQ(t->insertRows(0, 10.0), Zcad::eOk);
  ASSERT_EQ(t->mergeCells(0, 0, 0, 1), Zcad::eOk);
  ASSERT_EQ(t->mergeCells(0, 1, 2, 2), Zcad::eOk);
  for (int c = 0; c < 3; ++c) ASSERT_EQ(t->setCellStyle(0, c, L"_HEADER"), Zcad::eOk);
  t->setTextString(0, 0, L"Координаты");
  t->setTextString(0, 2, L"Угол");
  t->setTextRotation(0, 2, ZcDb::kDegrees090);
  t->setTextString(1, 0, L"X");
  t->setTextString(1, 1, L"Y");
  for (int r = 2; r < 5; ++r)
    for (int c = 0; c < 3; ++c) {
      t->setCellStyle(r, c, L"_DATA");
      t->setTextString(r, c, L"1");
      t->setAlignment(r, c, ZcDb::kMiddleLeft);
    }
  // The heights and widths are set last, after the texts and styles. They exceed what the content
  // needs, so they decide the size of the table.
  t->setRowHeight(0, 10.0);
  t->setRowHeight(1, 10.0);
  for (int r = 2; r < 5; ++r) t->setRowHeight(r, 8.0);
  const double widths[3] = {12.5, 20.0, 7.25};
  for (int c = 0; c < 3; ++c) t->setColumnWidth(c, widths[c]);
  t->close();

  t = open(id, ZcDb::kForWrite);
  int dataRows = 0;
  for (int r = 0; r < t->numRows(); ++r) dataRows += t->cellStyle(r, 0) == CString(L"_DATA");
  // Rows 2 to 4. Row 1 was given no style, so the count also shows that it did not turn into a
  // data row when the row above it was replaced.
  EXPECT_EQ(dataRows, 3);
  // 12.5 + 20 + 7.25 across, and 10 + 10 + 3 * 8 = 44 down.
  EXPECT_NEAR(t->width(), 39.75, kTol);
  EXPECT_NEAR(t->height(), 44.0, kTol);
  ASSERT_EQ(t->transformBy(ZcGeMatrix3d::scaling(2.0, t->position())), Zcad::eOk);
  t->close();
  // Opened afresh after the close, so the values come from the stored table, and the block written
  // at that close can be checked as well.
  t = open(id);
  EXPECT_TRUE(kxtest::Near(t->position(), ZcGePoint3d(100, 50, 0)));
  EXPECT_NEAR(t->width(), 79.5, kTol);
  EXPECT_NEAR(t->height(), 88.0, kTol);
  EXPECT_NEAR(t->columnWidth(2), 14.5, kTol);
  EXPECT_NEAR(t->textHeight(3, 1), 2 * kH, kTol);
  EXPECT_EQ(t->textRotation(0, 2), ZcDb::kDegrees090);
  EXPECT_TRUE(t->isMergedCell(1, 2));
  // The block follows: its extents are the table's, moved to the origin.
  const ZcDbObjectId blockId = t->blockTableRecord();
  t->close();
  ZcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(zcdbOpenObject(block, blockId, ZcDb::kForRead), Zcad::eOk);
  ZcDbExtents ext;
  for (const ZcDbObjectId& e : block->entityIds()) {
    ZcDbEntity* ent = nullptr;
    ASSERT_EQ(zcdbOpenObject(ent, e, ZcDb::kForRead), Zcad::eOk);
    ZcDbExtents x;
    ent->getGeomExtents(x);
    ext.addExt(x);
    ent->close();
  }
  block->close();
  // The position is the block's origin and the rows run down from it, so the block reaches from
  // (0, -88) to (79.5, 0).
  EXPECT_TRUE(kxtest::Near(ext.minPoint(), ZcGePoint3d(0, -88.0, 0)));
  EXPECT_TRUE(kxtest::Near(ext.maxPoint(), ZcGePoint3d(79.5, 0, 0)));
}

TEST_F(TableInDb, ACopyInTheSameDrawingMakesItsOwnBlock) {
  const ZcDbObjectId id = build();
  ZcDbTable* t = open(id);
  const ZcDbObjectId blockId = t->blockTableRecord();
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  // Model space is opened for writing because the clone is appended to it, and it stays open until
  // the copy has been closed.
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite), Zcad::eOk);
  bt->close();
  ZcDbIdMapping map;
  ZcDbObject* copy = nullptr;
  ASSERT_EQ(t->deepClone(ms, copy, map), Zcad::eOk);
  t->close();
  ASSERT_NE(copy, nullptr);
  const ZcDbObjectId copyId = copy->objectId();
  // The copy comes back open, so it can be moved first; its block is brought up to date when it is
  // closed.
  ZcDbTable::cast(copy)->setPosition(ZcGePoint3d(50, 0, 0));
  copy->close();
  ms->close();
  ZcDbTable* c = open(copyId);
  EXPECT_FALSE(c->blockTableRecord().isNull());
  // If both tables shared one block, changing or erasing either would rewrite or remove the
  // picture of the other.
  EXPECT_NE(c->blockTableRecord(), blockId);
  EXPECT_EQ(c->textString(1, 0), CString(L"Угол"));
  c->close();
  // The original's block is untouched by the copy.
  ZcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(zcdbOpenObject(block, blockId, ZcDb::kForRead), Zcad::eOk);
  ZcDbEntity* first = nullptr;
  ASSERT_EQ(zcdbOpenObject(first, block->entityIds()[0], ZcDb::kForRead), Zcad::eOk);
  ZcDbExtents ext;
  first->getGeomExtents(ext);
  EXPECT_LT(ext.maxPoint().x, 40);
  first->close();
  block->close();
}

TEST_F(TableInDb, StyleRecordsRefuseCutAndBadInput) {
  ZcDbTableStyle style;
  style.createCellStyle(L"Itog");
  style.setTextHeight(0.4, L"Itog");
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(style.dwgOutFields(&out), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = out.buffer();
  ZcDbTableStyle back;
  {
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  }
  EXPECT_DOUBLE_EQ(back.textHeight(L"Itog"), 0.4);
  // Cuts at every byte, so each field of the record is once the first one missing.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(back.dwgInFields(&in), Zcad::eOk) << len;
  }
  // The three standard styles and Itog, unchanged after a long row of failed reads into the same
  // object.
  EXPECT_EQ(back.numCellStyles(), 4);
  EXPECT_DOUBLE_EQ(back.textHeight(L"Itog"), 0.4);
  std::uint32_t seed = 4242;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    seed = seed * 1103515245u + 12345u;
    bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
    ZcDbTableStyle dst;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    if (dst.dwgInFields(&in) == Zcad::eOk) {
      // Whatever a damaged record says, a style that was accepted still has its three standard
      // cell styles and a positive text height; the layout builds on both.
      EXPECT_GE(dst.numCellStyles(), 3);
      EXPECT_TRUE(dst.textHeight(L"_DATA") > 0.0 && std::isfinite(dst.textHeight(L"_DATA")));
      // Every cell style the record lists is found again by its name.
      for (const CString& name : dst.cellStyles()) EXPECT_NE(dst.cellStyleData(name.GetString()), nullptr);
    }
  }
}

// A character 0 inside a cell style name (the name then reads as a shorter
// one that finds nothing) refuses the record; a table drawn with such a style
// crashed while it was laid out.
TEST_F(TableInDb, StyleRecordWithACharacterZeroInACellStyleNameIsRefused) {
  ZcDbTableStyle style;
  style.createCellStyle(L"Itog");
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(style.dwgOutFields(&out), Zcad::eOk);
  std::vector<std::uint8_t> bytes = out.buffer();
  // The name as it stands in the record: two bytes per character, low byte first.
  const std::uint8_t name[] = {'I', 0, 't', 0, 'o', 0, 'g', 0};
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin(name), std::end(name));
  ASSERT_NE(at, bytes.end());
  // Byte 4 is the low half of the third character. Its high half is already 0, so the whole
  // character becomes 0 while the length of the record stays the same.
  at[4] = 0;  // "It\0g"
  ZcDbTableStyle back;
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
  EXPECT_EQ(back.dwgInFields(&in), Zcad::eFilerError);
}

// --- other readers, pictures ---

using kxp::testing::runProgram;

// A Python with ezdxf: the system one, else the first on PATH.
std::string ezdxfPython() {
  // The search starts a process for each candidate, so its result is kept in a static and found
  // once per run. An empty string means that no candidate could import the module.
  static const std::string python = [] {
    for (const char* p : {"/usr/bin/python3", "python3"}) {
      std::string out;
      if (runProgram({p, "-c", "import ezdxf"}, out) == 0) return std::string(p);
    }
    return std::string();
  }();
  return python;
}

TEST_F(TableInDb, EzdxfAuditsTheExportAndSeesTheTableBlock) {
  const std::string python = ezdxfPython();
  if (python.empty()) GTEST_SKIP() << "no python3 with ezdxf";
  build();
  // The process id in the name keeps test runs at the same time from overwriting each other's
  // file.
  const fs::path path = fs::temp_directory_path() / ("kxtable-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(kxp::DxfOut(db, path.wstring().c_str()), Zcad::eOk);
  const fs::path audit = kxp::testing::sourceDir(__FILE__).parent_path().parent_path() / "db/tests/ezdxf_audit.py";
  std::string output;
  EXPECT_EQ(runProgram({python, audit.string(), path.string(), "ACAD_TABLE", "TABLESTYLE"}, output), 0) << output;
  EXPECT_NE(output.find(" 0 errors"), std::string::npos) << output;
  // The table and its anonymous block of lines and texts as another reader
  // loads them.
  const char* script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "tables = [e for e in doc.modelspace() if e.dxftype() == 'ACAD_TABLE']\n"
      "blocks = [b for b in doc.blocks if b.name.startswith('*T')]\n"
      "kinds = [e.dxftype() for e in blocks[0]]\n"
      "texts = [e.dxf.text for e in blocks[0] if e.dxftype() == 'TEXT']\n"
      "print(len(tables), len(blocks), blocks[0].name, kinds.count('LINE'), kinds.count('TEXT'), '|'.join(texts))\n";
  ASSERT_EQ(runProgram({python, "-c", script, path.string()}, output), 0) << output;
  // One table in model space, one table block, and that block carries the number 1 because the
  // drawing had no other.
  EXPECT_EQ(output.substr(0, 7), "1 1 *T1") << output;
  EXPECT_NE(output.find("Ведомость углов"), std::string::npos) << output;
  EXPECT_NE(output.find("100.25"), std::string::npos) << output;
  fs::remove(path);
}

TEST_F(TableInDb, RendersToAPicture) {
  // A schedule as the system builds one: merged title, a group header over
  // two columns, a turned header, data rows aligned left, centre and right.
  auto* t = new ZcDbTable();
  t->setTableStyle(styleId);
  t->setSize(6, 4);
  t->mergeCells(0, 0, 0, 3);
  t->setTextString(0, 0, L"Ведомость углов поворота");
  // The number column and the angle column span both header rows, 1 and 2, while the coordinate
  // heading spans two columns and leaves row 2 free for X and Y.
  t->mergeCells(1, 2, 0, 0);
  t->setTextString(1, 0, L"№");
  t->mergeCells(1, 1, 1, 2);
  t->setTextString(1, 1, L"Координаты");
  t->setTextString(2, 1, L"X, м");
  t->setTextString(2, 2, L"Y, м");
  t->mergeCells(1, 2, 3, 3);
  t->setTextString(1, 3, L"Угол");
  t->setTextRotation(1, 3, ZcDb::kDegrees090);
  const wchar_t* rows[3][4] = {{L"1", L"1250.40", L"830.15", L"12%%d30'"},
                               {L"2", L"1310.05", L"912.70", L"8%%d05'"},
                               {L"3", L"1402.88", L"955.31", L"21%%d47'"}};
  for (int r = 0; r < 3; ++r) {
    t->setCellStyle(3 + r, -1, L"_DATA");
    for (int c = 0; c < 4; ++c) {
      t->setTextString(3 + r, c, rows[r][c]);
      t->setAlignment(3 + r, c, c == 0 ? ZcDb::kMiddleLeft : c == 3 ? ZcDb::kMiddleRight : ZcDb::kMiddleCenter);
    }
  }
  // By default row 2 is already a data row. It belongs to the two-line header here, so it is given
  // the header style and with it the background set below.
  t->setCellStyle(2, -1, L"_HEADER");
  t->setColumnWidth(0, 0.6);
  ZcDbTableStyle* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, styleId, ZcDb::kForWrite), Zcad::eOk);
  ZcCmColor pale;
  pale.setColorIndex(254);
  s->setBackgroundColor(pale, L"_HEADER");
  s->close();
  kxp::testing::AppendToModelSpace(&db, t, false);
  t->close();
  kxp::RenderOptions options;
  options.widthPx = 900;
  options.heightPx = 500;
  kxp::Renderer renderer(options);
  ASSERT_EQ(renderer.addModelSpace(&db), Zcad::eOk);
  // One title, three texts in row 1, two in row 2 and 3 * 4 data texts: 1 + 3 + 2 + 12 = 18. A
  // cell that wrapped or was dropped would change the count.
  EXPECT_EQ(renderer.stats().texts, 18);
  const kxp::testing::ScratchFolder scratch("kx-table");
  const fs::path png = scratch / "table_render.png";
  ASSERT_EQ(renderer.writePng(png.wstring().c_str()), Zcad::eOk);
  // The picture itself is not compared; the size only shows that more than an empty shell of a
  // file was written.
  EXPECT_GT(fs::file_size(png), 1000u);
}

}  // namespace

// A damaged table record may name a grid its cells, merges and width flags
// do not fill: the layout takes the missing cells as empty, ignores merges
// outside the grid and never reads past the arrays.
#include "../src/TableLayout.h"

TEST(TableLayoutDamaged, ShortArraysAndStrayMergesLayOutWithoutReadingPastThem) {
  // A null id: the layout has to manage without any style to ask for text height or margins.
  const ZcDbObjectId noStyle;
  // These two arrays give the grid its size, 3 rows by 2 columns; the others are measured against
  // it.
  const std::vector<double> rowHeights{5.0, 5.0, 5.0}, colWidths{20.0, 20.0};
  const std::vector<bool> widthSet{true};  // one flag for two columns
  std::vector<ZcDbTable::Cell> cells(1);   // one cell for six
  cells[0].text = L"A";
  std::vector<ZcDbTable::Range> merges(2);
  merges[0].minRow = 1; merges[0].maxRow = 7; merges[0].minCol = 0; merges[0].maxCol = 1;   // past the grid
  merges[1].minRow = 2; merges[1].maxRow = 1; merges[1].minCol = 0; merges[1].maxCol = 0;   // reversed
  const kxp::TableLayoutInput in{noStyle, false, ZcDb::kTtoB, rowHeights, colWidths, widthSet,
                                 cells,   merges, 1.0,         nullptr};
  kxp::TableLayout out;
  kxp::BuildTableLayout(in, out);
  EXPECT_EQ(out.rows, 3);
  EXPECT_EQ(out.cols, 2);
  // The result has a cell for each place of the 3 by 2 grid although the input had one, so later
  // code can index it without checking.
  EXPECT_EQ(out.cells.size(), 6u);
  // The one flag belongs to column 0, so its given width of 20 is kept although the text A needs
  // far less.
  EXPECT_DOUBLE_EQ(out.colW[0], 20.0);
}
