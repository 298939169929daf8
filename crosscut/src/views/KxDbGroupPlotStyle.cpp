/*
 * Keeps the settings by which the views of a group are set out in rows and columns, files them by
 * version, and computes the position of each view from them. The layout takes the settings through
 * the accessors and runs in passes that build on one another: it gives each cell a row and a
 * column, measures the columns and rows, finds the axis offset of each cell, and then walks from
 * the base point to set x and y. The results go back in the caller's cells, in the row and column
 * counts and in the grid. The layouts by kilometre also reorder the cells, so the grid's indices
 * refer to the list as it stands after the call.
 */
#include "KxDbGroupPlotStyle.h"

#include "KxScHooks.h"
#include "KxScExchangeOrder.h"

#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>

#include <algorithm>

ZCRX_DXF_DEFINE_MEMBERS(KxDbGroupPlotStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGROUPPLOTSTYLE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль вычерчивания окон сечения"))

KxDbGroupPlotStyle::KxDbGroupPlotStyle() = default;

KxDbGroupPlotStyle::KxDbGroupPlotStyle(const KxDbGroupPlotStyle& other) : KxDbObjectStyle() { *this = other; }

// The copy constructor, clone() and copyFrom() all end here, so a field added to the class has to
// be added to this list to be copied at all.
KxDbGroupPlotStyle& KxDbGroupPlotStyle::operator=(const KxDbGroupPlotStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_plotRule = other.m_plotRule;
  m_inRowCount = other.m_inRowCount;
  m_inColumnCount = other.m_inColumnCount;
  m_startCorner = other.m_startCorner;
  m_alignView = other.m_alignView;
  m_cellSize = other.m_cellSize;
  m_rowSpace = other.m_rowSpace;
  m_columnSpace = other.m_columnSpace;
  m_useBandBound = other.m_useBandBound;
  m_kilometreRatio = other.m_kilometreRatio;
  return *this;
}

KxDbGroupPlotStyle::~KxDbGroupPlotStyle() = default;

ZcRxObject* KxDbGroupPlotStyle::clone() const {
  assertReadEnabled();
  return new KxDbGroupPlotStyle(*this);
}

Zcad::ErrorStatus KxDbGroupPlotStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbGroupPlotStyle* style = KxDbGroupPlotStyle::cast(other);
  // An object of another class cannot be copied as a group plot style:
  // reading it as one would read past the object.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

KXOB_ACCESSORS(KxDbGroupPlotStyle, KxDbGroupPlotStyle::PlotRule, plotRule, setPlotRule, m_plotRule)
// The counts and the ratio are kept in 32 bits, as filed: a value set is
// cut to them, so that it reads back as it will be filed.
#define KXGPS_INT32(get, set, member)                \
  KXOB_GETTER(KxDbGroupPlotStyle, long, get, m_##member) \
  void KxDbGroupPlotStyle::set(long value) {         \
    assertWriteEnabled();                            \
    m_##member = static_cast<std::int32_t>(value);   \
  }
KXGPS_INT32(inRowCount, setInRowCount, inRowCount)
KXGPS_INT32(inColumnCount, setInColumnCount, inColumnCount)
KXGPS_INT32(kilometreRatio, setKilometreRatio, kilometreRatio)
#undef KXGPS_INT32
KXOB_ACCESSORS(KxDbGroupPlotStyle, KxDbGroupPlotStyle::StartCorner, startCorner, setStartCorner, m_startCorner)
KXOB_ACCESSORS(KxDbGroupPlotStyle, KxDbGroupPlotStyle::AlignView, alignView, setAlignView, m_alignView)
KXOB_ACCESSORS(KxDbGroupPlotStyle, KxDbGroupPlotStyle::CellSize, cellSize, setCellSize, m_cellSize)
KXOB_ACCESSORS(KxDbGroupPlotStyle, double, rowSpace, setRowSpace, m_rowSpace)
KXOB_ACCESSORS(KxDbGroupPlotStyle, double, columnSpace, setColumnSpace, m_columnSpace)
KXOB_ACCESSORS(KxDbGroupPlotStyle, int, useBandBound, setUseBandBound, m_useBandBound)

Zcad::ErrorStatus KxDbGroupPlotStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The order from here on is the record's format, and dwgInFields() reads it back in the same
  // order. The version tells the reader which of the last fields are there.
  filer->writeUInt32(kCurrentVersionNumber);
  // The enumerations are filed as one byte each, so their values have to stay within 0 to 255.
  filer->writeUInt8(static_cast<std::uint8_t>(m_plotRule));
  filer->writeInt32(static_cast<std::int32_t>(m_inRowCount));
  filer->writeInt32(static_cast<std::int32_t>(m_inColumnCount));
  filer->writeUInt8(static_cast<std::uint8_t>(m_startCorner));
  filer->writeUInt8(static_cast<std::uint8_t>(m_alignView));
  filer->writeUInt8(static_cast<std::uint8_t>(m_cellSize));
  filer->writeDouble(m_rowSpace);
  filer->writeDouble(m_columnSpace);
  // Filed as 0 or 1: a setting of 5 comes back as 1.
  filer->writeBoolean(m_useBandBound != 0 ? 1 : 0);
  filer->writeInt32(static_cast<std::int32_t>(m_kilometreRatio));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGroupPlotStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A record of version 0 has none of the fields below.
  if (version == 0) return filer->filerStatus();
  // Read in place: fields the record does not hold keep their values.
  std::uint8_t byte = static_cast<std::uint8_t>(m_plotRule);
  // The enumerations cannot be read in place, so each goes through a byte that first takes the
  // field's present value; a read that brings nothing then puts the same value back.
  filer->readUInt8(&byte);
  m_plotRule = static_cast<PlotRule>(byte);
  filer->readInt32(&m_inRowCount);
  filer->readInt32(&m_inColumnCount);
  byte = static_cast<std::uint8_t>(m_startCorner);
  filer->readUInt8(&byte);
  m_startCorner = static_cast<StartCorner>(byte);
  byte = static_cast<std::uint8_t>(m_alignView);
  filer->readUInt8(&byte);
  m_alignView = static_cast<AlignView>(byte);
  byte = static_cast<std::uint8_t>(m_cellSize);
  filer->readUInt8(&byte);
  m_cellSize = static_cast<CellSize>(byte);
  filer->readDouble(&m_rowSpace);
  filer->readDouble(&m_columnSpace);
  // The last two fields came with later versions. A version 1 record ends after the column space
  // and a version 2 record before the ratio; reading on would take data that belongs to something
  // else.
  if (version >= 2) filer->readBoolean(&m_useBandBound);
  if (version >= 3) filer->readInt32(&m_kilometreRatio);
  return filer->filerStatus();
}

// --- layout ---

void kxsc::layoutGroupCells(const KxDbGroupPlotStyle& style, std::vector<GroupLayoutCell>& cells,
                            const ZcGePoint2d& base, int& rows, int& columns, std::vector<int>& grid) {
  using Style = KxDbGroupPlotStyle;
  const Style::PlotRule plotRule = style.plotRule();
  const Style::AlignView alignView = style.alignView();
  const Style::StartCorner startCorner = style.startCorner();
  const bool uniform = style.cellSize() == Style::kCellUniform;
  const double rowSpace = style.rowSpace(), columnSpace = style.columnSpace();
  // Cleared before anything can return, so an empty list or an unknown rule gives 0 rows, 0
  // columns and an empty grid.
  rows = columns = 0;
  grid.clear();
  const int n = static_cast<int>(cells.size());
  if (n == 0) return;
  // Places of the cells: row and column of each.
  std::vector<std::pair<int, int>> place(cells.size(), {-1, -1});
  switch (plotRule) {
    case Style::kRows: {
      // A count below 1 is taken as 1: it would divide by zero.
      const int inRow = static_cast<int>(std::max<long>(1, style.inRowCount()));
      // The cells fill one row after another. With 7 cells and 3 in a row there are (7 + 2) / 3 =
      // 3 rows; cell 5 goes to row 1, column 2, and cell 6 starts row 2. The columns number 3 even
      // when there are fewer cells than that.
      columns = inRow;
      rows = (n + inRow - 1) / inRow;
      for (int i = 0; i < n; ++i) place[i] = {i / inRow, i % inRow};
      break;
    }
    case Style::kColumns: {
      // A count below 1 is taken as 1: it would divide by zero.
      const int inColumn = static_cast<int>(std::max<long>(1, style.inColumnCount()));
      // The same with rows and columns exchanged: of 7 cells with 3 in a column, cell 5 goes to
      // row 2, column 1.
      rows = inColumn;
      columns = (n + inColumn - 1) / inColumn;
      for (int i = 0; i < n; ++i) place[i] = {i % inColumn, i / inColumn};
      break;
    }
    case Style::kRowPerKilometre:
    case Style::kColumnPerKilometre: {
      // The exchange ordering by station: each position takes every later
      // cell of a smaller station in turn (equal stations do not keep their
      // order).
      {
        std::vector<double> stations(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) stations[i] = cells[i].station;
        const std::vector<std::size_t> order =
            kxsc::exchangeOrder(stations, [](double a, double b) { return a > b; });
        std::vector<GroupLayoutCell> sorted;
        sorted.reserve(cells.size());
        for (std::size_t i : order) sorted.push_back(cells[i]);
        // The caller's list itself takes the new order, and the indices stored in the grid below
        // are positions in it.
        cells.swap(sorted);
      }
      int group = 0, inGroup = 0, longest = 0;
      for (int i = 0; i < n; ++i) {
        // A group ends where the kilometre differs from that of the cell before, which works
        // because the cells now stand by station. Kilometres 0, 0, 0, 2, 2 give two groups with a
        // longest of 3, so a kilometre without cells leaves no empty row or column.
        if (i > 0 && cells[i].kilometre != cells[i - 1].kilometre) {
          ++group;
          inGroup = 0;
        }
        place[i] = plotRule == Style::kRowPerKilometre ? std::pair{group, inGroup} : std::pair{inGroup, group};
        longest = std::max(longest, ++inGroup);
      }
      rows = plotRule == Style::kRowPerKilometre ? group + 1 : longest;
      columns = plotRule == Style::kRowPerKilometre ? longest : group + 1;
      break;
    }
    // The rule may come from a filed byte, so it can have a value outside the cases above; the
    // cells then stay as they were.
    default: return;
  }
  // Stored row by row, with -1 for a place that has no cell, such as the end of a short row.
  grid.assign(static_cast<std::size_t>(rows) * columns, -1);
  for (int i = 0; i < n; ++i) grid[static_cast<std::size_t>(place[i].first) * columns + place[i].second] = i;
  const auto cellAt = [&](int r, int c) -> GroupLayoutCell* {
    const int i = grid[static_cast<std::size_t>(r) * columns + c];
    return i < 0 ? nullptr : &cells[i];
  };
  // Per column: largest left part, right part and width; per row: height.
  std::vector<double> leftMax(columns, 0.0), rightMax(columns, 0.0), widthMax(columns, 0.0), heightMax(rows, 0.0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (const GroupLayoutCell* cell = cellAt(r, c)) {
        leftMax[c] = std::max(leftMax[c], cell->leftPart);
        rightMax[c] = std::max(rightMax[c], cell->rightPart);
        widthMax[c] = std::max(widthMax[c], cell->width);
        heightMax[r] = std::max(heightMax[r], cell->height);
      }
  std::vector<double> columnWidth(columns);
  // With the axes aligned, the widest left part and the widest right part may come from different
  // cells. Parts of 10 + 4 and 6 + 9 need 10 + 9 = 19, although the wider cell measures only 15.
  for (int c = 0; c < columns; ++c)
    columnWidth[c] = alignView == Style::kAlignAxis ? leftMax[c] + rightMax[c] : widthMax[c];
  double uniformW = 0.0, uniformH = 0.0;
  for (int c = 0; c < columns; ++c) uniformW = std::max(uniformW, columnWidth[c]);
  for (int r = 0; r < rows; ++r) uniformH = std::max(uniformH, heightMax[r]);
  // Axis offsets.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (GroupLayoutCell* cell = cellAt(r, c)) {
        // The axis offset is measured from the left edge of the column. For right alignment in a
        // column 20 wide, a right part of 8 puts the axis at 12. With another alignment value the
        // offset stays as the caller gave it.
        if (alignView == Style::kAlignLeft) cell->axisOffset = cell->leftPart;
        else if (alignView == Style::kAlignAxis) cell->axisOffset = leftMax[c];
        else if (alignView == Style::kAlignRight)
          cell->axisOffset = (uniform ? uniformW : widthMax[c]) - cell->rightPart;
      }
  const bool leftward = startCorner == Style::kLowerRight || startCorner == Style::kUpperRight;
  const bool downward = startCorner == Style::kUpperLeft || startCorner == Style::kUpperRight;
  // Columns.
  double x = base.x - (leftward ? columnWidth[0] : 0.0);
  // Here x is the left edge of column c, also when going leftward. With base x 100, widths 10 and
  // 20, a space of 5 and no uniform size, the first column starts at 90 and the second at 90 - (5
  // + 20) = 65.
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r)
      if (GroupLayoutCell* cell = cellAt(r, c); cell != nullptr && cell->axisOffset != KxSt::kNoValue)
        cell->position.x = x + cell->axisOffset;
    // Leaving before the step matters, since a leftward step reads the width of the next column,
    // which the last one does not have.
    if (c + 1 == columns) break;
    const double step = columnSpace + (uniform ? uniformW : columnWidth[leftward ? c + 1 : c]);
    x += leftward ? -step : step;
  }
  // Rows: a view's position (offset 0 at its datum) sits on its row's bottom.
  double y = base.y - (downward ? heightMax[0] : 0.0);
  // Here y is the bottom of row r. Going downward from base y 50 with heights 8 and 12 and a space
  // of 2, the rows sit at 42 and at 42 - (2 + 12) = 28.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      if (GroupLayoutCell* cell = cellAt(r, c); cell != nullptr && cell->position.x != KxSt::kNoValue)
        cell->position.y = y;
    if (r + 1 == rows) break;
    const double step = rowSpace + (uniform ? uniformH : heightMax[downward ? r + 1 : r]);
    y += downward ? -step : step;
  }
}
