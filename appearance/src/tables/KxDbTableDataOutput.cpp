// Output of a schedule: host tables (sorted, split, sized, scaled, placed),
// the report list and the spreadsheet. All three run the same protocol with
// the schedule kind: startCreateTable, connectToTableStyle, one row per item
// with currentItem() set, finishCreateTable.
#include <appearance/KxDbTableData.h>

#include <appearance/KxDbTableStyle.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStXDataLinks.h>

#include <db/AdsNames.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Layout.h>
#include <dbent/Table.h>
#include <dbent/TableStyle.h>
#include <ed/EntityUpdate.h>
#include <ed/Ucs.h>
#include <foundation/CKxUiListCtrlEx.h>
#include <ge/Matrix3d.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtCompare.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtExcelDocument.h>

#include "KxStInternal.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Turns the items of a schedule into rows of text and writes them to drawing tables, a list
// control or a worksheet. For drawing tables the rows are first collected and sorted, then cut
// into slices; each slice becomes one table, and the column widths gathered over the slices are
// applied at the end, together with scale and position. The list and the worksheet are filled
// straight from the items. A column's text depends on the current item, so the item is selected
// before the column is read. The style stays open from openStyle to releaseStyle, and the early
// returns release it too.
constexpr const wchar_t* kTitle = L"_TITLE";
constexpr const wchar_t* kHeader = L"_HEADER";
constexpr const wchar_t* kData = L"_DATA";

// Gives null when the host services are not there, so callers get either the working database or
// null. It is the fallback for a schedule that has no database of its own yet.
ZcDbDatabase* WorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// Shared by the host table and the spreadsheet, so both align a column alike. A mode other than
// left or right is centred, and the vertical part is the middle in each case.
ZcDb::CellAlignment CellAlignmentOf(KxSt::TextJustificationType mode) {
  switch (mode) {
    case KxSt::kTextJustifyLeft:
      return ZcDb::kMiddleLeft;
    case KxSt::kTextJustifyRight:
      return ZcDb::kMiddleRight;
    default:
      return ZcDb::kMiddleCenter;
  }
}

// The same mapping as CellAlignmentOf, in list control flags; keep the two in step, or the list
// would align a column differently from the drawn table.
int ListFormatOf(KxSt::TextJustificationType mode) {
  switch (mode) {
    case KxSt::kTextJustifyLeft:
      return LVCFMT_LEFT;
    case KxSt::kTextJustifyRight:
      return LVCFMT_RIGHT;
    default:
      return LVCFMT_CENTER;
  }
}

// The width a column of width 0 gets: its widest text and the margins.
double FittedWidth(double measured, double margin) { return measured * 1.1 + 2.0 * margin; }

// Whether every row's cell `column` reads as a number.
bool AllNumbers(const std::vector<std::vector<CString>>& rows, int column) {
  // One cell that is missing or does not parse makes the answer false, and the sort then compares
  // the whole column as text. Mixing both comparisons in one column would give no consistent
  // order. With no rows the answer is true, which does no harm because there is nothing to
  // compare.
  for (const auto& row : rows) {
    if (column < 0 || column >= static_cast<int>(row.size())) return false;
    double value = 0.0;
    if (!kxutStringToDouble(row[column], value)) return false;
  }
  return true;
}

// An index outside the row reads as an empty text, so a sort column that the style no longer has,
// or a list with more columns than the style, needs no check at the call.
CString Cell(const std::vector<CString>& row, int column) {
  return column >= 0 && column < static_cast<int>(row.size()) ? row[column] : CString();
}

// The exchange sort of the rows by one or two keys.
void SortRows(std::vector<std::vector<CString>>& rows, const KxDbTableStyle* style) {
  // The key types are settled once for the whole sort, before rows start to move. The second key
  // is examined only when the extra sort is on.
  const int a = style->sortColumnIndex(), b = style->sortColumnIndexExtra();
  const bool extra = style->sortDataExtra() != 0;
  const bool numericA = AllNumbers(rows, a);
  const bool numericB = extra && AllNumbers(rows, b);
  const int n = static_cast<int>(rows.size());
  // After pass j the row that belongs at place j is there, because each later row that should come
  // earlier is swapped into it. Rows that tie on the keys in use may change places: keys 2a, 2b, 1
  // end as 1, 2b, 2a, since the 1 is swapped with the first row.
  for (int j = 0; j + 1 < n; ++j) {
    for (int l = j + 1; l < n; ++l) {
      int c = kxutCompareValues(Cell(rows[j], a), Cell(rows[l], a), numericA ? FALSE : TRUE);
      bool ascending = style->isSortAscending() != 0;
      // The second key is consulted only on a tie of the first, and it brings its own direction
      // with it. A column can so run upwards while the ties inside it run downwards.
      if (c == 0) {
        if (!extra) continue;
        c = kxutCompareValues(Cell(rows[j], b), Cell(rows[l], b), numericB ? FALSE : TRUE);
        ascending = style->isSortAscendingExtra() != 0;
      }
      // A result of 0 swaps in neither direction, so rows equal in the deciding key stay put in
      // this step.
      if ((c > 0 && ascending) || (c < 0 && !ascending)) std::swap(rows[j], rows[l]);
    }
  }
}

// zcdbEntUpd takes an ads_name, so the object id is converted first. The caller closes its table
// before coming here.
void Redraw(const ZcDbObjectId& id) {
  ads_name name;
  if (const Zcad::ErrorStatus es = zcdbGetZdsName(name, id); es != Zcad::eOk)
    kxst::failStatus(L"KxDbTableData", 1038, es);
  zcdbEntUpd(name);
}

}  // namespace

// Selects the item and then asks each column for its text, so the item stays current after the
// return; createTableList relies on that to fetch the object id. The row has one cell per style
// column, blank ones included, which keeps cell index and column index equal. With 5 items, a
// shifted column has texts for items 0 to 3 and a blank for item 4.
std::vector<CString> KxDbTableData::produceRow(KxDbTableStyle* style, int item, int itemCount) {
  setCurrentItem(item);
  std::vector<CString> row;
  const int columns = style->count();
  row.reserve(static_cast<std::size_t>(columns));
  for (int k = 0; k < columns; ++k) {
    const KxRsTableStyleColumn* column = style->at(k);
    // A shifted column stands between two rows: its last item has no place.
    if (style->canBeShifted() && column->isShifted() && item == itemCount - 1)
      row.emplace_back();
    else
      row.push_back(column->acadTextContents());
  }
  return row;
}

// --- host tables ---

int KxDbTableData::createAcadTable(const int& flag) {
  // Builds the rows once, hands them to the overload below in one piece or in slices, and then
  // lets finishAcadTables set the final sizes and places. It returns 1 only if each slice was
  // built; otherwise m_bNeedUpdate keeps its value.
  assertWriteEnabled();
  KxDbTableStyle* style = openStyle();
  if (style == nullptr) return 0;
  // If startCreateTable refuses, finishCreateTable is not called; the style alone has to be given
  // back.
  if (style->count() == 0 || !startCreateTable(style)) {
    releaseStyle(style);
    return 0;
  }
  // The coordinate reference is set before any row is produced, since the column texts are read
  // after it.
  KxStFeatureData::coordinateReferenceInit(style->coordinateReference(), style->coordinateUCSName());
  connectToTableStyle(style);
  const int n = itemCount();
  Rows rows;
  rows.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) rows.push_back(produceRow(style, i, n));
  // Sorting comes before the split, so the order runs on from one table into the next instead of
  // starting anew in each.
  if (style->canBeSorted() && style->sortData()) SortRows(rows, style);

  // One maximum per column, shared by the slices. A column without a width of its own thereby ends
  // up equally wide in each of the split tables.
  std::vector<double> widths(static_cast<std::size_t>(style->count()), 0.0);
  int built = 0;
  const int m = m_nMaxRowsInTable;
  // A style with shifted columns is not split, because its cells reach across the border between
  // two items. The test m >= 1 also protects the loop step and the division by m below.
  if (!style->isContainShifted() && m_bUseSplit && m >= 1 && n >= m) {
    built = 1;
    for (int first = 0; first < n && built; first += m) {
      // The slice number comes from its last row. With n = 7 and m = 3 the slices are rows 0-2,
      // 3-5 and 6-6, and last / m gives 0, 1 and 2. Number 0 matters most: it makes the overload
      // remove the previous tables.
      const int last = std::min(first + m, n) - 1;
      const Rows slice(rows.begin() + first, rows.begin() + last + 1);
      built = createAcadTable(slice, style, widths, last / m, flag);
    }
  } else {
    built = createAcadTable(rows, style, widths, 0, flag);
  }

  // The teardown below runs whether or not the build succeeded, in the reverse order of the setup:
  // finish, disconnect, release.
  if (built) finishAcadTables(style, widths);
  finishCreateTable(style);
  disconnectFromTableStyle(style);
  releaseStyle(style);
  if (!built) return 0;
  // Each table is marked as changed and closed before it is redrawn. One that cannot be opened is
  // still passed to Redraw.
  for (const ZcDbObjectId& id : m_arrAcadTableIds) {
    ZcDbEntity* table = nullptr;
    if (zcdbOpenObject(table, id, ZcDb::kForWrite) == Zcad::eOk) {
      table->recordGraphicsModified(true);
      table->close();
    }
    Redraw(id);
  }
  m_bNeedUpdate = 0;
  return 1;
}

int KxDbTableData::createAcadTable(const Rows& rows, KxDbTableStyle* style, std::vector<double>& widths,
                                   int tableIndex, const int&) {
  assertWriteEnabled();
  // Only the first slice clears the earlier tables; doing it for later ones would erase the slices
  // just built.
  if (tableIndex == 0) {
    // A table moved by the user is rebuilt where it now stands.
    for (const ZcDbObjectId& id : m_arrAcadTableIds) {
      ZcDbTable* old = nullptr;
      // The loop stops at the first old table that opens, so the schedule takes its position from
      // the front table and not from a split part further on.
      if (zcdbOpenObject(old, id, ZcDb::kForRead) != Zcad::eOk) continue;
      m_position = old->position();
      old->close();
      break;
    }
    for (const ZcDbObjectId& id : m_arrAcadTableIds) {
      ZcDbEntity* old = nullptr;
      if (zcdbOpenObject(old, id, ZcDb::kForWrite) != Zcad::eOk) continue;
      old->erase();
      old->close();
    }
    m_arrAcadTableIds.setLogicalLength(0);
  }

  // The id list is empty only for the first table of a run. Later tables get title, header and
  // number row only if the style repeats them.
  const bool first = m_arrAcadTableIds.isEmpty();
  const bool title = style->isTitleVisible() && (first || style->isSplitRepeatTitle());
  const bool header = style->isHeaderVisible() && (first || style->isSplitRepeatHeader());
  const bool upper = header && style->isContainUpperHeader() && (first || style->isSplitRepeatHeader());
  const bool number = style->isHeaderNumberVisible() && (first || style->isSplitRepeatHeaderNumber());
  // With shifted columns one item takes two table rows, so a shifted cell can start half an item
  // lower than its neighbours.
  const int step = style->isContainShifted() ? 2 : 1;
  const int columns = style->count();
  const int dataRows = static_cast<int>(rows.size()) * step;
  // The size has to be exact before the table is created. For example, 5 items with title, two
  // header rows and a number row need 5 + 4 = 9 rows; with shifted columns it is 10 + 4 = 14.
  const int g = dataRows + (title ? 1 : 0) + (header ? 1 : 0) + (upper ? 1 : 0) + (number ? 1 : 0);
  if (g == 0 || columns == 0) return 0;

  auto* table = new ZcDbTable();
  ZcGeMatrix3d ucs;
  // Transforming by the user coordinate system turns the table to its axes. The position is set
  // afterwards, so m_position decides where the table stands.
  if (zcedGetCurrentUCS(ucs) == Zcad::eOk) table->transformBy(ucs);
  table->setPosition(m_position);
  table->setTableStyle(style->acadTableStyleId());
  table->setLayer(layerId());
  // The line type is set like the layer (ByLayer): a table whose line type
  // was never set would read back from DXF with a different one.
  if (ZcDbDatabase* db = database() != nullptr ? database() : WorkingDatabase())
    table->setLinetype(db->byLayerLinetype());
  table->setSize(g, columns);
  table->generateLayout();

  ZcDbObjectId tableId;
  // With a layout the table goes into that layout's block; without one the helper chooses the
  // block. Until an append succeeds the table belongs to this function, which is why the failing
  // branches here delete it.
  if (!m_idLayout.isNull()) {
    ZcDbLayout* layout = nullptr;
    ZcDbObjectId blockId;
    if (zcdbOpenObject(layout, m_idLayout, ZcDb::kForRead) == Zcad::eOk) {
      blockId = layout->getBlockTableRecordId();
      layout->close();
    }
    ZcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || zcdbOpenObject(block, blockId, ZcDb::kForWrite) != Zcad::eOk) {
      delete table;
      return 0;
    }
    const Zcad::ErrorStatus es = block->appendZcDbEntity(tableId, table);
    block->close();
    if (es != Zcad::eOk) {
      delete table;
      return 0;
    }
  } else if (kxdbAppendEntityWithID(table, tableId, 1) != Zcad::eOk) {
    return 0;  // the failed append deleted the table
  }
  // The id is recorded as soon as the table is in the database, so the next rebuild finds and
  // erases it.
  m_arrAcadTableIds.append(tableId);

  if (!title) {
    // The first row of a new host table is laid out as a title. Replacing it by an inserted row
    // gives an ordinary one, and the row count remains the same.
    table->deleteRows(0);
    table->insertRows(0, style->headerRowHeight());
  }
  if (g == 1) table->deleteRows(table->numRows() - 1);

  ZcDbTableStyle* hostStyle = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(hostStyle, style->acadTableStyleId(), ZcDb::kForRead);
      es != Zcad::eOk) {
    table->close();
    kxst::failStatus(L"KxDbTableData", 1148, es);
  }
  const ZcDbTableStyle* look = hostStyle;
  const ZcDbObjectId headerTextStyle = look->textStyle(kHeader);
  const double headerHeight = look->textHeight(kHeader);
  const ZcDbObjectId dataTextStyle = look->textStyle(kData);
  const double dataHeight = look->textHeight(kData);

  // Called for columns whose own width is 0. It only ever raises the stored maximum, so the order
  // of tables and cells does not matter.
  auto widen = [&widths](int column, double width) {
    if (column >= 0 && column < static_cast<int>(widths.size())) widths[column] = std::max(widths[column], width);
  };

  // t is the next free row; each heading block moves it on, and the data starts where it ends up.
  int t = 0;
  if (title) {
    if (columns > 1) table->mergeCells(0, 0, 0, columns - 1);
    table->setCellStyle(0, -1, kTitle);
    table->setTextString(0, 0, style->titleTextValue(this).GetString());
    table->setRowHeight(0, style->titleRowHeight());
    t = 1;
  }

  if (header) {
    // Neighbouring columns with the same upper text share one merged cell. With upper texts A, A,
    // none, B, column 2 closes A over columns 0-1 and merges its own two header rows, column 3
    // opens B, and the code after the loop closes B.
    CString group;
    int groupStart = -1;
    // Captures t by reference and writes into the upper header row, so it must run before t moves
    // on. A group of one column is not merged, just styled and filled.
    auto closeGroup = [&](int end) {
      if (groupStart < 0) return;
      if (end > groupStart) table->mergeCells(t, t, groupStart, end);
      table->setCellStyle(t, groupStart, kHeader);
      table->setTextString(t, groupStart, group.GetString());
    };
    for (int i = 0; i < columns; ++i) {
      const KxRsTableStyleColumn* column = style->at(i);
      const CString text = column->headerText();
      const CString upperText = column->upperHeaderText();
      int row = t;
      if (!upper) {
        row = t;
      } else if (!upperText.IsEmpty()) {
        if (group.IsEmpty() || group != upperText) {
          if (!group.IsEmpty()) closeGroup(i - 1);
          group = upperText;
          groupStart = i;
        }
        row = t + 1;
      } else {
        if (!group.IsEmpty()) closeGroup(i - 1);
        group.Empty();
        groupStart = -1;
        // A column without an upper text spans both header rows, and its text goes into the upper
        // one of the merged pair.
        table->mergeCells(t, t + 1, i, i);
        row = t;
      }
      table->setCellStyle(row, i, kHeader);
      table->setTextString(row, i, text.GetString());
      table->setTextRotation(row, i, column->isVerticalHeaderText() ? ZcDb::kDegrees090 : ZcDb::kDegrees000);
      if (column->width() == 0.0)
        widen(i, kxstTextWidth(text, headerHeight, headerTextStyle, column->isVerticalHeaderText()));
    }
    if (upper) {
      // A group that reaches the last column has no following column to close it, so it is closed
      // here, while t is still the upper row.
      if (!group.IsEmpty()) closeGroup(columns - 1);
      table->setRowHeight(t, style->upperHeaderRowHeight());
      ++t;
    }
    table->setRowHeight(t, style->headerRowHeight());
    ++t;
  }

  // The number row counts columns from 1. Its digits are measured as well, so a narrow fitted
  // column still has room for its number.
  if (number) {
    table->setCellStyle(t, -1, kHeader);
    for (int i = 0; i < columns; ++i) {
      const CString text = kxstIntegerToString(i + 1, 0, L'0');
      table->setTextString(t, i, text.GetString());
      if (style->at(i)->width() == 0.0) widen(i, kxstTextWidth(text, headerHeight, headerTextStyle, 0));
    }
    table->setRowHeight(t, style->headerNumberRowHeight());
    ++t;
  }

  for (int c = 0; c < columns; ++c) {
    const KxRsTableStyleColumn* column = style->at(c);
    const ZcDb::CellAlignment alignment = CellAlignmentOf(column->textJustificationMode());
    // Example with t = 3 and 3 items in steps of 2, so g = 9: a plain column fills rows 3, 5 and
    // 7, each merged with the row below. A shifted column fills 4, 6 and 8; row 8 has no partner
    // left and stays unmerged, and produceRow has left its text blank.
    int v = t + (style->canBeShifted() && column->isShifted() ? 1 : 0);
    for (const auto& row : rows) {
      if (v >= g) break;
      if (step == 2 && v + 1 < g) table->mergeCells(v, v + 1, c, c);
      const CString text = Cell(row, c);
      table->setTextString(v, c, text.GetString());
      table->setCellStyle(v, c, kData);
      table->setAlignment(v, c, alignment);
      if (column->width() == 0.0) widen(c, kxstTextWidth(text, dataHeight, dataTextStyle, 0));
      v += step;
    }
  }
  // Two half rows must add up to one data row: a height of 8 with step 2 gives 4 for each.
  for (int r = t; r < g; ++r) table->setRowHeight(r, style->dataRowHeight() / step);

  // The margin comes from the header style if there are no data rows. This is why the host style
  // stays open until after the widths.
  const double margin = look->margin(ZcDb::kCellMarginLeft, rows.empty() ? kHeader : kData);
  for (int c = 0; c < columns; ++c) {
    const double own = style->at(c)->width();
    // A fixed width wins over the fitted one. A text measured at 20 with a margin of 1.5 gives 20
    // * 1.1 + 3 = 25. These widths cover the slices built so far; finishAcadTables sets them again
    // from the complete maxima.
    table->setColumnWidth(c, own != 0.0 ? own : FittedWidth(widths[c], margin));
  }
  hostStyle->close();
  table->close();
  return 1;
}

// Needs the complete width maxima, so it runs once, after the last slice. The first loop fixes the
// sizes, the second places the tables and links them to this schedule.
void KxDbTableData::finishAcadTables(KxDbTableStyle* style, const std::vector<double>& widths) {
  ZcDbTableStyle* hostStyle = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(hostStyle, style->acadTableStyleId(), ZcDb::kForRead);
      es != Zcad::eOk) {
    kxst::failStatus(L"KxDbTableData", 947, es);
  }
  const double margin = hostStyle->margin(ZcDb::kCellMarginLeft, kData);
  hostStyle->close();

  const int step = style->isContainShifted() ? 2 : 1;
  double f = 1.0;
  if (style->useDrawingScale()) {
    // A schedule without a layout counts as model space. On a paper layout the factor stays 1.0,
    // so the style's sizes are used unscaled there.
    bool modelSpace = m_idLayout.isNull();
    if (!modelSpace) {
      ZcDbLayout* layout = nullptr;
      if (zcdbOpenObject(layout, m_idLayout, ZcDb::kForRead) == Zcad::eOk) {
        modelSpace = layout->modelType();
        layout->close();
      }
    }
    if (modelSpace) f = kxobGetOutputScale(database() != nullptr ? database() : WorkingDatabase());
  }

  // Sizes and scale first: the placement uses the sizes of tables 0 and 1.
  const int count = m_arrAcadTableIds.length();
  std::vector<double> tableWidth(static_cast<std::size_t>(count), 0.0), tableHeight(tableWidth);
  for (int i = 0; i < count; ++i) {
    ZcDbTable* table = nullptr;
    if (zcdbOpenObject(table, m_arrAcadTableIds[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    for (int c = 0; c < table->numColumns() && c < style->count(); ++c) {
      const double own = style->at(c)->width();
      // Widths and heights are in the style's unscaled units, so they are set before the scaling
      // below; afterwards they would undo it.
      table->setColumnWidth(c, own != 0.0 ? own : FittedWidth(widths[c], margin));
    }
    for (int r = 0; r < table->numRows(); ++r)
      if (table->cellStyle(r, 0) == kData) table->setRowHeight(r, style->dataRowHeight() / step);
    // Scaling about the table's own position leaves that point where it is and changes only the
    // size.
    if (f != 1.0) table->transformBy(ZcGeMatrix3d::scaling(f, table->position()));
    // Read after scaling, because the placement works with the final sizes. A table that could not
    // be opened keeps 0.
    tableWidth[i] = table->width();
    tableHeight[i] = table->height();
    table->close();
  }

  const int u = m_nMaxTablesInBlock;
  const double s = f * m_dSplitShiftDistance;
  for (int i = 0; i < count; ++i) {
    // More than one table is required since the height of table 1 is read below, and u is a
    // divisor.
    if (count > 1 && u != 0) {
      ZcDbTable* table = nullptr;
      if (zcdbOpenObject(table, m_arrAcadTableIds[i], ZcDb::kForWrite) == Zcad::eOk) {
        // u tables fill one line before the next begins. With u = 2 and a vertical split, table 3
        // has q = 1 and r = 1: second column, second row. The other direction swaps the two roles.
        const int q = i / u, r = i % u;
        const int columnIndex = m_eSplitDirection == KxSt::kTableSplitVertical ? q : r;
        const int rowIndex = m_eSplitDirection == KxSt::kTableSplitVertical ? r : q;
        const double w = tableWidth[0], h0 = tableHeight[0], h1 = tableHeight[1];
        const double x = m_position.x + (s + w) * columnIndex;
        // Table 0 may be taller, as later ones can lack title and header, so the first step down
        // uses h0 and further steps use h1. With h0 = 50, h1 = 40 and s = 10, row 1 lies 60 below
        // the start and row 2 lies 110 below.
        const double y = rowIndex <= 1 ? m_position.y - (s + h0) * rowIndex
                                       : m_position.y - ((s + h1) * (rowIndex - 1) + (s + h0));
        table->setPosition(ZcGePoint3d(x, y, m_position.z));
        table->close();
      }
    }
    kxstLabelAppendConnection(CString(L"GENERAL_TABLE"), m_arrAcadTableIds[i], objectId());
  }
}

// --- the report list ---

int KxDbTableData::createTableList(CKxUiListCtrlEx& list, const int& keepColumns) {
  // Fills the list in item order, without the style's sort. Existing columns survive if
  // keepColumns is set; they are created anew only when the list has none.
  assertReadEnabled();
  list.DeleteAllItems();
  KxDbTableStyle* style = openStyle();
  if (style == nullptr) return 0;
  if (!keepColumns)
    while (list.GetColumnCount() > 0 && list.DeleteColumn(0)) {
    }
  if (list.GetColumnCount() == 0) {
    for (int i = 0; i < style->count(); ++i) {
      const KxRsTableStyleColumn* column = style->at(i);
      CString caption = column->headerText();
      if (!column->upperHeaderText().IsEmpty()) caption = column->upperHeaderText() + L" " + column->headerText();
      const int format = ListFormatOf(column->textJustificationMode());
      // A Windows list control keeps column 0 left-aligned whatever format it is given, so its
      // alignment is passed separately, as 0 for left, 1 for right and 2 for centre.
      if (i == 0) list.SetFirstColumnFormat(format == LVCFMT_LEFT ? 0 : format == LVCFMT_RIGHT ? 1 : 2);
      list.InsertColumn(i, caption.GetString(), format, 100, i);
      list.SetColumnParams(i, 0, 0);
    }
  }
  if (!startCreateTable(style)) {
    releaseStyle(style);
    return 0;
  }
  const int n = itemCount();
  // The start has succeeded but nothing is connected yet, so this path finishes and releases
  // without disconnecting.
  if (n == 0) {
    finishCreateTable(style);
    releaseStyle(style);
    return 0;
  }
  KxStFeatureData::coordinateReferenceInit(style->coordinateReference(), style->coordinateUCSName());
  connectToTableStyle(style);
  const int columns = list.GetColumnCount();
  for (int i = 0; i < n && columns > 0; ++i) {
    const std::vector<CString> row = produceRow(style, i, n);
    const int item = list.InsertItem(list.GetItemCount(), L"");
    for (int j = 0; j < columns; ++j) {
      CString text = Cell(row, j);
      // A list cell shows a single line, so line breaks become a visible separator.
      text.Replace(L"\n", L" --- ");
      list.SetItemText(item, j, text.GetString());
    }
    // produceRow has left item i current, so this is the object behind the row just added.
    list.SetItemData(item, static_cast<DWORD_PTR>(currentObjectId().asOldId()));
  }
  finishCreateTable(style);
  disconnectFromTableStyle(style);
  releaseStyle(style);
  return 1;
}

// --- the spreadsheet ---

int KxDbTableData::createExcelSheet(KxUtExcelDocument document) {
  assertReadEnabled();
  KxDbTableStyle* style = openStyle();
  if (style == nullptr) return 0;
  if (!startCreateTable(style)) {
    releaseStyle(style);
    return 0;
  }
  const int n = itemCount();
  const int columns = style->count();
  const int step = style->isContainShifted() ? 2 : 1;
  const bool upper = style->isHeaderVisible() && style->isContainUpperHeader();
  // Counts rows just to detect an empty sheet, before the columns are connected. The early return
  // therefore needs no disconnect.
  const int rowCount = (style->isTitleVisible() ? 1 : 0) + (style->isHeaderVisible() ? (upper ? 2 : 1) : 0) +
                       (style->isHeaderNumberVisible() ? 1 : 0) + n * step;
  if (rowCount == 0 || columns == 0) {
    finishCreateTable(style);
    releaseStyle(style);
    return 0;
  }
  KxStFeatureData::coordinateReferenceInit(style->coordinateReference(), style->coordinateUCSName());
  connectToTableStyle(style);
  // The style stores shifts from 0 while the document starts at 1, so a shift of 0 means the first
  // column. The cell indexes passed below are counted from 0.
  document.setStartColumn(style->excelStartColumnShift() + 1);
  document.setStartRow(style->excelStartRowShift() + 1);
  const double h = style->excelRowHeightScale();
  int r = 0;

  if (style->isTitleVisible()) {
    if (columns > 1) document.mergeCells(0, 0, 0, columns - 1);
    document.setTextString(0, 0, style->titleTextValue(this), 0);
    document.formatAsTitle(0, 0, 0, columns - 1);
    // Row heights of the style are multiplied by the sheet factor: 10.0 with the default 2.8 gives
    // 28.
    document.setRowHeight(0, h * style->titleRowHeight());
    r = 1;
  }

  if (style->isHeaderVisible()) {
    CString group;
    int groupStart = -1;
    // Works like closeGroup of the host table and likewise depends on r still being the upper
    // header row.
    auto closeGroup = [&](int end) {
      if (groupStart < 0) return;
      if (end > groupStart) document.mergeCells(r, r, groupStart, end);
      document.formatAsHeader(r, groupStart, r, end);
      document.setTextString(r, groupStart, group, 0);
    };
    for (int i = 0; i < columns; ++i) {
      const KxRsTableStyleColumn* column = style->at(i);
      const CString text = column->headerText();
      const CString upperText = column->upperHeaderText();
      if (!upper) {
        document.formatAsHeader(r, i, -1, -1);
        document.setTextString(r, i, text, 0);
      } else if (!upperText.IsEmpty()) {
        if (group.IsEmpty() || group != upperText) {
          if (!group.IsEmpty()) closeGroup(i - 1);
          group = upperText;
          groupStart = i;
        }
        document.formatAsHeader(r + 1, i, -1, -1);
        document.setTextString(r + 1, i, text, 0);
      } else {
        if (!group.IsEmpty()) closeGroup(i - 1);
        group.Empty();
        groupStart = -1;
        document.mergeCells(r, r + 1, i, i);
        document.formatAsHeader(r, i, r + 1, i);
        document.setTextString(r, i, text, 0);
      }
      document.setTextRotation(column->isVerticalHeaderText());
    }
    if (upper) {
      if (!group.IsEmpty()) closeGroup(columns - 1);
      document.setRowHeight(r, h * style->upperHeaderRowHeight());
      ++r;
    }
    document.setRowHeight(r, h * style->headerRowHeight());
    ++r;
  }

  if (style->isHeaderNumberVisible()) {
    for (int i = 0; i < columns; ++i) document.setTextString(r, i, kxstIntegerToString(i + 1, 0, L'0'), 0);
    document.formatAsHeader(r, 0, r, columns - 1);
    document.setRowHeight(r, h * style->headerNumberRowHeight());
    ++r;
  }

  if (n > 0) {
    for (int c = 0; c < columns; ++c) {
      const KxRsTableStyleColumn* column = style->at(c);
      const bool shifted = style->canBeShifted() && column->isShifted();
      const ZcDb::CellAlignment alignment = CellAlignmentOf(column->textJustificationMode());
      int row = r + (shifted ? 1 : 0);
      // The last item of a shifted column has no place, so it is left out here instead of being
      // written as a blank. With 5 items the column gets 4 cells, starting one row lower.
      const int items = shifted ? n - 1 : n;
      for (int j = 0; j < items; ++j) {
        if (step == 2) document.mergeCells(row, row + 1, c, c);
        // The sheet is filled column by column, so the current item is selected again for each
        // cell. It must precede acadTextContents.
        setCurrentItem(j);
        document.setTextString(row, c, column->acadTextContents(), 1);
        document.formatAsData(alignment, row, c, -1, -1);
        row += step;
      }
    }
  }
  document.autoFit();
  document.autoFitHeight(r, step, n, h * style->dataRowHeight() / step);
  // Sorting is done by the document on the finished cells and not on the rows beforehand, so it
  // comes after the data. A second key of -1 stands for none.
  if (style->canBeSorted() && style->sortData())
    document.sortEx(r, step, n, style->sortColumnIndex(), style->sortDataExtra() ? style->sortColumnIndexExtra() : -1,
                    style->isSortAscending(), style->isSortAscendingExtra());

  finishCreateTable(style);
  disconnectFromTableStyle(style);
  releaseStyle(style);
  return 1;
}
