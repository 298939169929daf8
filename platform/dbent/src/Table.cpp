/*
 * Keeps a table entity: a grid of cells with row heights, column widths and merged ranges, placed
 * by a position, a direction and a normal. Setters store a value and mark the cached layout stale;
 * queries, drawing and explode go through layout(), which rebuilds it when needed. Cells lie row
 * by row, so the cell, height and width vectors must change together, and merged ranges must stay
 * disjoint and inside the grid. When a changed table closes, its pieces are written into a block
 * that belongs to it. The DWG and DXF readers fill locals first and set the table's members after
 * the checks have passed.
 */
#include <dbent/Table.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/Extents.h>
#include <db/Resbuf.h>
#include <db/IdMapping.h>
#include <db/StandardContents.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Line.h>
#include <dbent/Solid.h>
#include <dbent/Text.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextMetrics.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"
#include "TableLayout.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbTable, L"AcDbTable", ZcDbEntity, L"ACAD_TABLE")

using namespace kxp::ent;
using kxp::TableLayout;

namespace {
// Written when at least one cell has kept values; dwgInFields reads the extra part at the end of
// the record from version 2 on.
constexpr std::uint32_t kTableVersion = 2;
// The record of a table without kept cell values: the layout every drawing
// had before version 2, written so that such drawings (the schedule tables
// among them) keep their bytes.
constexpr std::uint32_t kTablePlainVersion = 1;
// Limit of kept groups per cell, used by both the DWG and the DXF reader.
constexpr std::uint32_t kMaxKeptGroups = 1u << 16;
// Limit for one binary group in a DWG record, tested before the buffer is resized to the length
// the record claims.
constexpr std::uint32_t kMaxKeptBytes = 1u << 16;
constexpr std::int32_t kMaxMerges = 1000000;

// Zero does not count as an alignment here: in a cell it means that none was set, so dwgInFields
// lets it through by a test of its own.
bool ValidAlignment(int a) { return a >= ZcDb::kTopLeft && a <= ZcDb::kBottomRight; }
// NaN fails the comparison and infinity fails isfinite. Zero passes, because a stored height or
// width of 0 stands for a size nobody has set.
bool FiniteNonNeg(double v) { return v >= 0.0 && std::isfinite(v); }
}  // namespace

// A table has at least one cell from the start. setSize works here because the old sizes are still
// 0, so its copy loop has nothing to read.
ZcDbTable::ZcDbTable() { setSize(1, 1); }

// The layout is owned by the table and made on first use, so the pointer may still be null, which
// delete accepts.
ZcDbTable::~ZcDbTable() { delete mpLayout; }

// --- placement ---

ZcDbObjectId ZcDbTable::tableStyle() const {
  assertReadEnabled();
  return mStyleId;
}

Zcad::ErrorStatus ZcDbTable::setTableStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  mStyleId = id;
  invalidate();
  return Zcad::eOk;
}

ZcGePoint3d ZcDbTable::position() const {
  assertReadEnabled();
  return mPosition;
}

// No invalidate() here: the layout is in table coordinates, and the position enters through
// tableToWorld().
Zcad::ErrorStatus ZcDbTable::setPosition(const ZcGePoint3d& position) {
  if (!IsFinite(position)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPosition = position;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbTable::direction() const {
  assertReadEnabled();
  return mDirection;
}

// Stores the part of the vector that lies in the table's plane, at length 1. With the normal
// (0,0,1), the direction (3,4,5) becomes (3,4,0) and then (0.6,0.8,0). A vector along the normal
// leaves nothing in the plane and is refused; the limit is relative to its length, so short
// vectors are judged like long ones.
Zcad::ErrorStatus ZcDbTable::setDirection(const ZcGeVector3d& direction) {
  if (!IsValidNormal(direction)) return Zcad::eInvalidInput;
  const ZcGeVector3d inPlane = direction - mNormal * direction.dotProduct(mNormal);
  if (inPlane.length() < 1e-12 * direction.length()) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mDirection = inPlane.normal();
  return Zcad::eOk;
}

ZcGeVector3d ZcDbTable::normal() const {
  assertReadEnabled();
  return mNormal;
}

// Keeps the direction perpendicular to the new normal by projecting it again. If the old direction
// runs along the new normal, for example both (1,0,0), nothing is left to project, and the x axis
// that EcsAxes gives for the normal takes its place.
Zcad::ErrorStatus ZcDbTable::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  const ZcGeVector3d n = normal.normal();
  ZcGeVector3d d = mDirection - n * mDirection.dotProduct(n);
  if (d.length() < 1e-9) {
    ZcGeVector3d x, y, z;
    EcsAxes(n, x, y, z);
    d = x;
  }
  mNormal = n;
  mDirection = d.normal();
  return Zcad::eOk;
}

// Answers the direction the layout settled on, not mFlow, which is passed to the layout together
// with the override flag and the style.
ZcDb::FlowDirection ZcDbTable::flowDirection() const {
  assertReadEnabled();
  return layout().flow;
}

Zcad::ErrorStatus ZcDbTable::setFlowDirection(ZcDb::FlowDirection direction) {
  if (direction != ZcDb::kTtoB && direction != ZcDb::kBtoT) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mFlowOverride = true;
  mFlow = direction;
  invalidate();
  return Zcad::eOk;
}

ZcDbObjectId ZcDbTable::blockTableRecord() const {
  assertReadEnabled();
  return mBlockId;
}

// --- size ---

int ZcDbTable::numRows() const {
  assertReadEnabled();
  return static_cast<int>(mRowHeights.size());
}

int ZcDbTable::numColumns() const {
  assertReadEnabled();
  return static_cast<int>(mColWidths.size());
}

// Cells that exist in both sizes keep their content; new ones are empty, with height and width 0
// and the width not marked as set. The product is formed in long long so that large arguments
// cannot overflow before the limit is tested.
Zcad::ErrorStatus ZcDbTable::setSize(int rows, int columns) {
  if (rows < 1 || columns < 1 || static_cast<long long>(rows) * columns > kMaxCells) return Zcad::eInvalidInput;
  assertWriteEnabled();
  const int oldRows = static_cast<int>(mRowHeights.size()), oldCols = static_cast<int>(mColWidths.size());
  // The place of a cell depends on the number of columns, so the cells are copied into a new grid.
  // Going from 3 to 4 columns moves cell (1,0) from index 3 to index 4.
  std::vector<Cell> cells(static_cast<size_t>(rows) * columns);
  for (int r = 0; r < std::min(rows, oldRows); ++r)
    for (int c = 0; c < std::min(columns, oldCols); ++c)
      cells[static_cast<size_t>(r) * columns + c] = mCells[static_cast<size_t>(r) * oldCols + c];
  mCells = std::move(cells);
  mRowHeights.resize(rows, 0.0);
  mColWidths.resize(columns, 0.0);
  mColWidthSet.resize(columns, false);
  std::vector<Range> kept;
  // A range that would stick out of the new size is dropped whole, not cut down to fit.
  for (const Range& m : mMerges)
    if (m.maxRow < rows && m.maxCol < columns) kept.push_back(m);
  mMerges = std::move(kept);
  invalidate();
  return Zcad::eOk;
}

// New rows go before the given row; a row equal to numRows() appends them. The checks need read
// access, and write access is asserted only once the input is accepted. A height of 0 is allowed
// and leaves the new rows without a set height.
Zcad::ErrorStatus ZcDbTable::insertRows(int row, double height, int count) {
  assertReadEnabled();
  const int rows = numRows(), cols = numColumns();
  if (row < 0 || row > rows || count < 1 || !FiniteNonNeg(height)) return Zcad::eInvalidInput;
  if (static_cast<long long>(rows + count) * cols > kMaxCells) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Rows lie one after another in mCells, so a single insert of count * cols empty cells is
  // enough. insertColumns has to rebuild the grid instead.
  mCells.insert(mCells.begin() + static_cast<long>(row) * cols, static_cast<size_t>(count) * cols, Cell());
  mRowHeights.insert(mRowHeights.begin() + row, count, height);
  // With two rows inserted, a range over rows 2 to 4 becomes 4 to 6 if they go in at row 2, grows
  // to 2 to 6 if they go in at row 3, and stays as it is if they go in at row 5.
  for (Range& m : mMerges) {
    if (m.minRow >= row) {
      m.minRow += count;
      m.maxRow += count;
    } else if (m.maxRow >= row) {
      m.maxRow += count;  // inserted inside the range: it grows
    }
  }
  invalidate();
  return Zcad::eOk;
}

// Refuses to delete every row, since the table must keep at least one.
Zcad::ErrorStatus ZcDbTable::deleteRows(int row, int count) {
  assertReadEnabled();
  const int rows = numRows(), cols = numColumns();
  if (row < 0 || count < 1 || row + count > rows || count >= rows) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCells.erase(mCells.begin() + static_cast<long>(row) * cols, mCells.begin() + static_cast<long>(row + count) * cols);
  mRowHeights.erase(mRowHeights.begin() + row, mRowHeights.begin() + row + count);
  std::vector<Range> kept;
  const int last = row + count - 1;
  for (Range m : mMerges) {
    // Maps the first row of a range: rows before the gap stay, rows after it move up by count, and
    // a row inside it lands on the first row that follows the gap.
    auto shift = [&](int r) { return r < row ? r : (r > last ? r - count : row); };
    const int lo = m.minRow, hi = m.maxRow;
    if (lo >= row && hi <= last) continue;  // wholly deleted
    m.minRow = shift(lo);
    // Deleting rows 2 and 3 turns a range over rows 1 to 4 into 1 to 2, one over rows 1 to 2 into
    // 1 to 1, and one over rows 3 to 5 into 2 to 3.
    m.maxRow = hi > last ? hi - count : std::min(hi, row - 1);
    if (lo >= row && lo <= last) m.minRow = row;
    if (m.maxRow < m.minRow) continue;
    // A range shrunk to one cell is no merge any more; mergeCells and ValidMerges refuse such
    // ranges, so keeping it would make the saved table unreadable.
    if (m.minRow == m.maxRow && m.minCol == m.maxCol) continue;
    kept.push_back(m);
  }
  mMerges = std::move(kept);
  invalidate();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTable::insertColumns(int column, double width, int count) {
  assertReadEnabled();
  const int rows = numRows(), cols = numColumns();
  if (column < 0 || column > cols || count < 1 || !FiniteNonNeg(width)) return Zcad::eInvalidInput;
  if (static_cast<long long>(rows) * (cols + count) > kMaxCells) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Each row gets longer, so the grid is built anew from the old one. This has to happen before
  // mColWidths changes size, while the old cells and the old column count still belong together.
  std::vector<Cell> cells;
  cells.reserve(static_cast<size_t>(rows) * (cols + count));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols + count; ++c) {
      if (c < column) cells.push_back(cell(r, c));
      else if (c < column + count) cells.emplace_back();
      else cells.push_back(cell(r, c - count));
    }
  }
  mCells = std::move(cells);
  mColWidths.insert(mColWidths.begin() + column, count, width);
  // A width of 0 means no width was given, so the new columns are then not marked as set.
  mColWidthSet.insert(mColWidthSet.begin() + column, count, width > 0.0);
  for (Range& m : mMerges) {
    if (m.minCol >= column) {
      m.minCol += count;
      m.maxCol += count;
    } else if (m.maxCol >= column) {
      m.maxCol += count;
    }
  }
  invalidate();
  return Zcad::eOk;
}

// The counterpart of deleteRows for columns: at least one column must remain, and the grid is
// rebuilt without the deleted ones before the widths are shortened.
Zcad::ErrorStatus ZcDbTable::deleteColumns(int column, int count) {
  assertReadEnabled();
  const int rows = numRows(), cols = numColumns();
  if (column < 0 || count < 1 || column + count > cols || count >= cols) return Zcad::eInvalidInput;
  assertWriteEnabled();
  std::vector<Cell> cells;
  cells.reserve(static_cast<size_t>(rows) * (cols - count));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (c < column || c >= column + count) cells.push_back(cell(r, c));
  mCells = std::move(cells);
  mColWidths.erase(mColWidths.begin() + column, mColWidths.begin() + column + count);
  mColWidthSet.erase(mColWidthSet.begin() + column, mColWidthSet.begin() + column + count);
  std::vector<Range> kept;
  const int last = column + count - 1;
  // The same rules as for rows. Deleting columns 1 and 2 turns a range over columns 0 to 3 into 0
  // to 1, and one over columns 2 to 3 into column 1 alone, which survives as a range if it covers
  // several rows.
  for (Range m : mMerges) {
    const int lo = m.minCol, hi = m.maxCol;
    if (lo >= column && hi <= last) continue;
    m.minCol = lo < column ? lo : (lo > last ? lo - count : column);
    m.maxCol = hi > last ? hi - count : std::min(hi, column - 1);
    if (m.maxCol < m.minCol) continue;
    if (m.minRow == m.maxRow && m.minCol == m.maxCol) continue;
    kept.push_back(m);
  }
  mMerges = std::move(kept);
  invalidate();
  return Zcad::eOk;
}

// --- merging ---

Zcad::ErrorStatus ZcDbTable::mergeCells(int minRow, int maxRow, int minColumn, int maxColumn) {
  assertReadEnabled();
  if (minRow < 0 || minColumn < 0 || maxRow >= numRows() || maxColumn >= numColumns() || minRow > maxRow ||
      minColumn > maxColumn || (minRow == maxRow && minColumn == maxColumn))
    return Zcad::eInvalidInput;
  // A new range may touch an existing one but not share a cell with it. isMergedCell relies on
  // this when it stops at the first range that contains a cell. To enlarge a range, unmerge it
  // first.
  for (const Range& m : mMerges)
    if (!(m.maxRow < minRow || m.minRow > maxRow || m.maxCol < minColumn || m.minCol > maxColumn))
      return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Kept in the order of their first cells, row by row: the order a DXF
  // file gives them in (merges are filed per cell there).
  auto at = std::find_if(mMerges.begin(), mMerges.end(), [&](const Range& m) {
    return m.minRow > minRow || (m.minRow == minRow && m.minCol > minColumn);
  });
  // With ranges starting at (0,2) and (3,0), one starting at (1,1) goes between them. If no range
  // starts later, the search ends at end() and the new one is appended.
  mMerges.insert(at, Range{minRow, maxRow, minColumn, maxColumn});
  invalidate();
  return Zcad::eOk;
}

// Removes each range that shares a cell with the given area, whole, even if only a corner is
// touched. The area is not checked against the size of the table, and finding nothing to remove
// still answers eOk. Cell contents are left alone.
Zcad::ErrorStatus ZcDbTable::unmergeCells(int minRow, int maxRow, int minColumn, int maxColumn) {
  assertReadEnabled();
  if (minRow > maxRow || minColumn > maxColumn) return Zcad::eInvalidInput;
  assertWriteEnabled();
  std::vector<Range> kept;
  for (const Range& m : mMerges)
    if (m.maxRow < minRow || m.minRow > maxRow || m.maxCol < minColumn || m.minCol > maxColumn) kept.push_back(m);
  mMerges = std::move(kept);
  invalidate();
  return Zcad::eOk;
}

// When the cell is in no range the outputs are left untouched. getCellExtents and dxfOutFields
// depend on this: they preset them with the cell itself and ignore or test the result.
bool ZcDbTable::isMergedCell(int row, int column, int* minRow, int* maxRow, int* minColumn, int* maxColumn) const {
  assertReadEnabled();
  for (const Range& m : mMerges) {
    if (!m.contains(row, column)) continue;
    if (minRow) *minRow = m.minRow;
    if (maxRow) *maxRow = m.maxRow;
    if (minColumn) *minColumn = m.minCol;
    if (maxColumn) *maxColumn = m.maxCol;
    return true;
  }
  return false;
}

// --- cells ---

bool ZcDbTable::validCell(int row, int column) const {
  return row >= 0 && column >= 0 && row < static_cast<int>(mRowHeights.size()) &&
         column < static_cast<int>(mColWidths.size());
}

// The common path of the cell setters. -1 stands for all: (2, -1) is the whole of row 2 and (-1,
// 0) the whole of column 0, while -1 for both is refused. The layout is marked stale once, after
// the last cell, so f must not rely on a fresh one.
template <class F>
Zcad::ErrorStatus ZcDbTable::forCells(int row, int column, F f) {
  assertReadEnabled();
  const int rows = numRows(), cols = numColumns();
  if (row < -1 || row >= rows || column < -1 || column >= cols || (row == -1 && column == -1))
    return Zcad::eInvalidIndex;
  assertWriteEnabled();
  for (int r = row < 0 ? 0 : row; r <= (row < 0 ? rows - 1 : row); ++r)
    for (int c = column < 0 ? 0 : column; c <= (column < 0 ? cols - 1 : column); ++c) f(cell(r, c));
  invalidate();
  return Zcad::eOk;
}

CString ZcDbTable::textString(int row, int column) const {
  assertReadEnabled();
  return validCell(row, column) ? cell(row, column).text : CString();
}

// A cell has a single content, number 0; other numbers read as empty here and are refused by the
// setters.
CString ZcDbTable::textString(int row, int column, int content) const {
  return content == 0 ? textString(row, column) : CString();
}

Zcad::ErrorStatus ZcDbTable::setTextString(int row, int column, const wchar_t* text) {
  return forCells(row, column, [&](Cell& c) { c.text = text != nullptr ? text : L""; });
}

Zcad::ErrorStatus ZcDbTable::setTextString(int row, int column, int content, const wchar_t* text) {
  if (content != 0) return Zcad::eInvalidIndex;
  return setTextString(row, column, text);
}

// The getters for style, height, alignment and colour answer the values the layout worked out,
// while their setters store the cell's own. What is read back may therefore be a value the cell
// itself does not hold.
ZcDbObjectId ZcDbTable::textStyle(int row, int column) const {
  const TableLayout& lay = layout();
  return validCell(row, column) ? lay.at(row, column).textStyleId : ZcDbObjectId::kNull;
}

Zcad::ErrorStatus ZcDbTable::setTextStyle(int row, int column, const ZcDbObjectId& id) {
  return forCells(row, column, [&](Cell& c) { c.textStyleId = id; });
}

double ZcDbTable::textHeight(int row, int column) const {
  const TableLayout& lay = layout();
  return validCell(row, column) ? lay.at(row, column).height : 0.0;
}

// Zero is refused because a stored height of 0 means the cell has none of its own. A height once
// set can therefore not be taken back through this method.
Zcad::ErrorStatus ZcDbTable::setTextHeight(int row, int column, double height) {
  if (!(height > 0.0) || !std::isfinite(height)) return Zcad::eInvalidInput;
  return forCells(row, column, [&](Cell& c) { c.textHeight = height; });
}

ZcDb::CellAlignment ZcDbTable::alignment(int row, int column) const {
  const TableLayout& lay = layout();
  return validCell(row, column) ? lay.at(row, column).alignment : ZcDb::kTopLeft;
}

Zcad::ErrorStatus ZcDbTable::setAlignment(int row, int column, ZcDb::CellAlignment alignment) {
  if (!ValidAlignment(alignment)) return Zcad::eInvalidInput;
  return forCells(row, column, [&](Cell& c) { c.alignment = alignment; });
}

ZcCmColor ZcDbTable::contentColor(int row, int column) const {
  const TableLayout& lay = layout();
  return validCell(row, column) ? lay.at(row, column).color : ZcCmColor();
}

// The flag is needed besides the colour, since by block is a colour a cell can be given and would
// otherwise look the same as none set.
Zcad::ErrorStatus ZcDbTable::setContentColor(int row, int column, const ZcCmColor& color) {
  return forCells(row, column, [&](Cell& c) {
    c.color = color;
    c.hasColor = true;
  });
}

double ZcDbTable::rotation(int row, int column, int content) const {
  assertReadEnabled();
  return validCell(row, column) && content == 0 ? cell(row, column).rotation : 0.0;
}

Zcad::ErrorStatus ZcDbTable::setRotation(int row, int column, int content, double angle) {
  if (content != 0) return Zcad::eInvalidIndex;
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  return forCells(row, column, [&](Cell& c) { c.rotation = NormAngle(angle); });
}

// The quarter turn is matched within 1e-9, and q doubles as the enum value: an angle of pi gives q
// = 2. An angle of 45 degrees matches none and gives kDegreesUnknown.
ZcDb::RotationAngle ZcDbTable::textRotation(int row, int column) const {
  const double a = rotation(row, column);
  for (int q = 0; q < 4; ++q)
    if (std::fabs(a - q * kHalfPi) < 1e-9) return static_cast<ZcDb::RotationAngle>(q);
  return ZcDb::kDegreesUnknown;
}

// The reverse of textRotation: the enum value times a quarter turn, so kDegrees270 with the value
// 3 stores 3 * kHalfPi.
Zcad::ErrorStatus ZcDbTable::setTextRotation(int row, int column, ZcDb::RotationAngle rotation) {
  if (rotation < ZcDb::kDegrees000 || rotation > ZcDb::kDegrees270) return Zcad::eInvalidInput;
  return setRotation(row, column, 0, static_cast<int>(rotation) * kHalfPi);
}

// Does not check the range; cellStyle() does so before calling, and any other caller has to as
// well.
CString ZcDbTable::effectiveCellStyle(int row, int column) const {
  // A cell's own style needs no layout (callers ask row after row while
  // changing heights).
  const Cell& c = cell(row, column);
  return !c.cellStyle.IsEmpty() ? c.cellStyle : layout().at(row, column).styleName;
}

CString ZcDbTable::cellStyle(int row, int column) const {
  assertReadEnabled();
  return validCell(row, column) ? effectiveCellStyle(row, column) : CString();
}

Zcad::ErrorStatus ZcDbTable::setCellStyle(int row, int column, const wchar_t* cellStyle) {
  return forCells(row, column, [&](Cell& c) { c.cellStyle = cellStyle != nullptr ? cellStyle : L""; });
}

// The layout keeps margins in the order top, left, bottom, right. The vertical spacing shares the
// top value, and kinds without a case of their own get the left one.
double ZcDbTable::margin(int row, int column, ZcDb::CellMargin kind) const {
  const TableLayout& lay = layout();
  if (!validCell(row, column)) return 0.0;
  const auto& m = lay.at(row, column).margins;
  switch (kind) {
    case ZcDb::kCellMarginTop: case ZcDb::kCellMarginVertSpacing: return m[0];
    case ZcDb::kCellMarginBottom: return m[2];
    case ZcDb::kCellMarginRight: return m[3];
    default: return m[1];
  }
}

// --- sizes ---

double ZcDbTable::rowHeight(int row) const {
  // Answers the laid-out height, not the set one in mRowHeights, which is 0 for a row nobody has
  // sized.
  const TableLayout& lay = layout();
  return row >= 0 && row < static_cast<int>(lay.rowH.size()) ? lay.rowH[row] : 0.0;
}

double ZcDbTable::columnWidth(int column) const {
  const TableLayout& lay = layout();
  return column >= 0 && column < static_cast<int>(lay.colW.size()) ? lay.colW[column] : 0.0;
}

// Unlike insertRows, this refuses 0, so it cannot return a row to having no set height. The value
// is tested before the index: a bad height answers eInvalidInput even when the row does not exist.
Zcad::ErrorStatus ZcDbTable::setRowHeight(int row, double height) {
  if (!(height > 0.0) || !std::isfinite(height)) return Zcad::eInvalidInput;
  assertReadEnabled();
  if (row < 0 || row >= numRows()) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  mRowHeights[row] = height;
  invalidate();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTable::setRowHeight(double height) {
  if (!(height > 0.0) || !std::isfinite(height)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  std::fill(mRowHeights.begin(), mRowHeights.end(), height);
  invalidate();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTable::setColumnWidth(int column, double width) {
  if (!(width > 0.0) || !std::isfinite(width)) return Zcad::eInvalidInput;
  assertReadEnabled();
  if (column < 0 || column >= numColumns()) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  mColWidths[column] = width;
  // The flag travels with the width through layout, DWG and DXF; without it the layout would take
  // the column as one whose width was not set.
  mColWidthSet[column] = true;
  invalidate();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTable::setColumnWidth(double width) {
  if (!(width > 0.0) || !std::isfinite(width)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  std::fill(mColWidths.begin(), mColWidths.end(), width);
  std::fill(mColWidthSet.begin(), mColWidthSet.end(), true);
  invalidate();
  return Zcad::eOk;
}

double ZcDbTable::minimumRowHeight(int row) const {
  const TableLayout& lay = layout();
  return row >= 0 && row < static_cast<int>(lay.rowNeed.size()) ? lay.rowNeed[row] : 0.0;
}

double ZcDbTable::minimumColumnWidth(int column) const {
  const TableLayout& lay = layout();
  return column >= 0 && column < static_cast<int>(lay.colNeed.size()) ? lay.colNeed[column] : 0.0;
}

// xs holds the column edges measured from the table's left edge, so its last entry is the full
// width.
double ZcDbTable::width() const {
  const TableLayout& lay = layout();
  return lay.xs.back();
}

double ZcDbTable::height() const {
  const TableLayout& lay = layout();
  return lay.totalHeight;
}

// The y axis is normal x direction, which makes the system right-handed: normal (0,0,1) and
// direction (1,0,0) give y (0,1,0). The methods that hand out world points apply this matrix to
// layout coordinates.
ZcGeMatrix3d ZcDbTable::tableToWorld() const {
  const ZcGeVector3d y = mNormal.crossProduct(mDirection).normal();
  ZcGeMatrix3d m;
  m.setCoordSystem(mPosition, mDirection, y, mNormal);
  return m;
}

Zcad::ErrorStatus ZcDbTable::getCellExtents(int row, int column, bool isOuterCell, ZcGePoint3dArray& points) const {
  const TableLayout& lay = layout();
  if (!validCell(row, column)) return Zcad::eInvalidIndex;
  // Starts from the cell itself; isMergedCell widens these bounds if the cell lies in a range and
  // leaves them alone otherwise.
  int r0 = row, r1 = row, c0 = column, c1 = column;
  if (isOuterCell) isMergedCell(row, column, &r0, &r1, &c0, &c1);
  double x0, x1, y0, y1;
  lay.rect(r0, r1, c0, c1, x0, x1, y0, y1);
  const ZcGeMatrix3d m = tableToWorld();
  // Earlier content of the array is dropped, and the corners follow the outline: top left, top
  // right, bottom right, bottom left.
  points.setLogicalLength(0);
  for (const ZcGePoint3d& p : {ZcGePoint3d(x0, y1, 0), ZcGePoint3d(x1, y1, 0), ZcGePoint3d(x1, y0, 0),
                               ZcGePoint3d(x0, y0, 0)})
    points.append(m * p);
  return Zcad::eOk;
}

// Rebuilds even when nothing in the table was changed. The layout is also made from the style and
// the database, and a change there does not pass through the setters that mark it stale.
void ZcDbTable::generateLayout() {
  assertReadEnabled();
  invalidate();
  layout();
}

// Builds the layout on the first call after invalidate() and hands out the cached one until the
// next. The object is made once and refilled, so a reference held by a caller shows the new
// content after a rebuild; do not mix values read before and after a change.
const TableLayout& ZcDbTable::layout() const {
  assertReadEnabled();
  if (mpLayout == nullptr) mpLayout = new TableLayout();
  if (mLayoutDirty) {
    kxp::TableLayoutInput in{mStyleId,    mFlowOverride, mFlow,  mRowHeights,  mColWidths,
                             mColWidthSet, mCells,        mMerges, mContentScale, database()};
    kxp::BuildTableLayout(in, *mpLayout);
    mLayoutDirty = false;
  }
  return *mpLayout;
}

// --- drawing ---

namespace {

// Colour index 256 stands for by layer and 0 for by block, which is also where a colour of any
// remaining kind ends up.
void SetColorTrait(ZcGiSubEntityTraits& traits, const ZcCmColor& color) {
  if (color.isByACI()) traits.setColor(color.colorIndex());
  else if (color.isByColor()) traits.setTrueColor(color.entityColor());
  else if (color.isByLayer()) traits.setColor(256);
  else traits.setColor(0);
}

}  // namespace

bool ZcDbTable::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  // Drawing starts from a fresh layout, so changes in the style show up without the table itself
  // having been touched.
  invalidate();
  const TableLayout& lay = layout();
  const ZcGeMatrix3d m = tableToWorld();
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  // These are the traits the table itself is drawn with. Pieces whose colour or weight is by block
  // use them, so they are put back after each piece; otherwise one red line would colour the
  // by-block lines after it.
  const Adesk::UInt16 baseColor = traits.color();
  const ZcCmEntityColor baseTrue = traits.trueColor();
  const ZcDb::LineWeight baseWeight = traits.lineWeight();
  auto restore = [&] {
    if (baseTrue.isByColor()) traits.setTrueColor(baseTrue);
    else traits.setColor(baseColor);
    traits.setLineWeight(baseWeight);
  };
  traits.setSelectionMarker(kEdgeMarker);
  const ZcGiFillType baseFill = traits.fillType();
  // Fills come first, then lines, then texts, so that a background does not cover the lines and
  // texts of its cell.
  for (const kxp::TableFill& f : lay.fills) {
    SetColorTrait(traits, f.color);
    traits.setFillType(kZcGiFillAlways);
    const ZcGePoint3d pts[4] = {m * ZcGePoint3d(f.x0, f.y0, 0), m * ZcGePoint3d(f.x1, f.y0, 0),
                                m * ZcGePoint3d(f.x1, f.y1, 0), m * ZcGePoint3d(f.x0, f.y1, 0)};
    mode->geometry().polygon(4, pts);
    traits.setFillType(baseFill);
    restore();
  }
  for (const kxp::TableSegment& s : lay.segments) {
    if (!s.color.isByBlock()) SetColorTrait(traits, s.color);
    // By block means the table's own weight, so the trait is left as it came in.
    if (s.weight != ZcDb::kLnWtByBlock) traits.setLineWeight(s.weight);
    const ZcGePoint3d pts[2] = {m * ZcGePoint3d(s.x0, s.y0, 0), m * ZcGePoint3d(s.x1, s.y1, 0)};
    mode->geometry().polyline(2, pts);
    restore();
  }
  for (const kxp::TableTextLine& t : lay.texts) {
    if (!t.color.isByBlock()) SetColorTrait(traits, t.color);
    // The angle is measured in the table's plane from its direction: at angle 0 the text runs
    // along mDirection. Transforming it as a vector leaves the position out.
    const ZcGeVector3d dir = (m * ZcGeVector3d(std::cos(t.angle), std::sin(t.angle), 0)).normal();
    mode->geometry().text(m * ZcGePoint3d(t.x, t.y, 0), mNormal, dir, t.text.c_str(), -1, false, t.style);
    restore();
  }
  return true;
}

void ZcDbTable::list() const {
  ZcDbEntity::list();
  ListPoint(this, L"Position:", mPosition);
  ListValue(this, L"Rows:", numRows());
  ListValue(this, L"Columns:", numColumns());
  ListValue(this, L"Width:", width());
  ListValue(this, L"Height:", height());
}

// --- geometry ---

Zcad::ErrorStatus ZcDbTable::transformBy(const ZcGeMatrix3d& xform) {
  // Works on copies; no member is changed until the tests have passed, so a refused transformation
  // leaves the table as it was.
  ZcGeVector3d d = mDirection, n = mNormal;
  const ZcGeVector3d y0 = mNormal.crossProduct(mDirection);
  ZcGeVector3d y = y0;
  d.transformBy(xform);
  y.transformBy(xform);
  n.transformBy(xform);
  const double sx = d.length(), sy = y.length();
  if (!(sx > 0.0) || !std::isfinite(sx) || !IsValidNormal(n)) return Zcad::eInvalidInput;
  // The two axes in the plane must be scaled alike and stay at right angles, since cells can only
  // be drawn as rectangles with one text scale. Scaling x by 2 and y by 3 is refused, while a
  // different scale along the normal alone passes.
  if (std::fabs(sx - sy) > 1e-9 * std::max(sx, sy) || std::fabs(d.normal().dotProduct(y.normal())) > 1e-9)
    return Zcad::eCannotScaleNonUniformly;
  ZcGePoint3d p = mPosition;
  p.transformBy(xform);
  if (!IsFinite(p)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // A mirror keeps the text readable: the normal follows the turned axes.
  const ZcGeVector3d nNew = d.normal().crossProduct(y.normal());
  // A mirror that turns the direction (1,0,0) into (-1,0,0) and keeps y at (0,1,0) gives the
  // normal (0,0,-1). tableToWorld() then gets y back as normal x direction = (0,1,0), so the cells
  // land where the mirror puts them.
  mPosition = p;
  mDirection = d.normal();
  mNormal = nNew.normal();
  // Skipped for plain moves and rotations, so that these do not wear down the sizes by rounding.
  // Sizes of 0 stay 0 and so remain unset; at a scale of 2 a row height of 9 becomes 18.
  if (std::fabs(sx - 1.0) > 1e-12) {
    for (double& h : mRowHeights) h *= sx;
    for (double& w : mColWidths) w *= sx;
    // Texts and margins scale with the table: the heights of the cells
    // themselves, and what comes from the style through the content scale.
    for (Cell& c : mCells) c.textHeight *= sx;
    mContentScale *= sx;
  }
  invalidate();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTable::getGeomExtents(ZcDbExtents& extents) const {
  const TableLayout& lay = layout();
  const ZcGeMatrix3d m = tableToWorld();
  extents = ZcDbExtents();
  double y0 = 0.0, y1 = 0.0;
  lay.verticalSpan(y0, y1);
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, y0, 0), ZcGePoint3d(lay.xs.back(), y0, 0),
                               ZcGePoint3d(lay.xs.back(), y1, 0), ZcGePoint3d(0, y1, 0)})
    extents.addPoint(m * p);
  // The outlines of the texts are added because a text can reach beyond the grid.
  for (const kxp::TableTextLine& t : lay.texts)
    for (const ZcGePoint3d& p : t.outline) extents.addPoint(m * p);
  return Zcad::eOk;
}

bool ZcDbTable::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbTable::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(mPosition, mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

namespace {

// Block contents: on layer "0", colour, line type and line weight by block.
void ByBlock(ZcDbEntity* e, const ZcDbObjectId& layer) {
  // Without a layer the new entity keeps the layer and line type it was made with. The layer's id
  // also supplies the database in which the by-block line type is looked up.
  if (!layer.isNull()) {
    e->setLayer(layer);
    const ZcDbObjectId byBlock = kxp::ByBlockLinetypeId(layer.database());
    if (!byBlock.isNull()) e->setLinetype(byBlock);
  }
  e->setColorIndex(0);
  e->setLineWeight(ZcDb::kLnWtByBlock);
}

// The pieces of a table as new entities, moved by offset: with copyProps
// the table's properties (explode), else those of block contents.
Zcad::ErrorStatus MakePieces(const ZcDbTable* table, const TableLayout& lay, const ZcGeMatrix3d& m,
                             const ZcGeVector3d& normal, const ZcGeVector3d& offset, bool copyProps,
                             ZcDbVoidPtrArray& out, const ZcDbObjectId& layer = ZcDbObjectId::kNull) {
  // Pieces are made in the order worldDraw uses, so later ones lie on top in the same way. They
  // are new entities in no database, and whoever receives the array owns them.
  for (const kxp::TableFill& f : lay.fills) {
    // Solid corners in reading order: top left, top right, bottom left, bottom right.
    auto* solid = new ZcDbSolid(m * ZcGePoint3d(f.x0, f.y1, 0) + offset, m * ZcGePoint3d(f.x1, f.y1, 0) + offset,
                                m * ZcGePoint3d(f.x0, f.y0, 0) + offset, m * ZcGePoint3d(f.x1, f.y0, 0) + offset);
    if (copyProps) CopyProperties(table, solid);
    else ByBlock(solid, layer);
    solid->setNormal(normal);
    // Set after the common properties, which would otherwise overwrite the colour of the fill.
    solid->setColor(f.color);
    out.append(solid);
  }
  for (const kxp::TableSegment& s : lay.segments) {
    auto* line = new ZcDbLine(m * ZcGePoint3d(s.x0, s.y0, 0) + offset, m * ZcGePoint3d(s.x1, s.y1, 0) + offset);
    if (copyProps) CopyProperties(table, line);
    else ByBlock(line, layer);
    line->setNormal(normal);
    if (!s.color.isByBlock()) line->setColor(s.color);
    // By block stands for the table's own weight: the copied one when exploding, the by-block
    // setting in the table's block. In both cases it is already in place.
    if (s.weight != ZcDb::kLnWtByBlock) line->setLineWeight(s.weight);
    out.append(line);
  }
  for (const kxp::TableTextLine& t : lay.texts) {
    auto* text = new ZcDbText();
    if (copyProps) CopyProperties(table, text);
    else ByBlock(text, layer);
    text->setNormal(normal);
    text->setPosition(m * ZcGePoint3d(t.x, t.y, 0) + offset);
    text->setTextString(t.text.c_str());
    // Height and width factor come from the style the layout prepared for drawing, so the text
    // entity has the size that worldDraw shows.
    text->setHeight(t.style.textSize());
    text->setWidthFactor(t.style.xScale());
    if (!t.textStyleId.isNull()) text->setTextStyle(t.textStyleId);
    const ZcGeVector3d dir = m * ZcGeVector3d(std::cos(t.angle), std::sin(t.angle), 0);
    // The rotation of a text counts from the x axis that belongs to its normal, not from the
    // table's direction, so the world direction is converted.
    text->setRotation(AngleInEcs(dir, normal));
    if (!t.color.isByBlock()) text->setColor(t.color);
    out.append(text);
  }
  return Zcad::eOk;
}

}  // namespace

// The pieces lie where the table is drawn, hence the zero offset, and carry its properties. The
// table itself stays as it is, and the caller owns the new entities.
Zcad::ErrorStatus ZcDbTable::explode(ZcDbVoidPtrArray& entitySet) const {
  const TableLayout& lay = layout();
  return MakePieces(this, lay, tableToWorld(), mNormal, ZcGeVector3d(0, 0, 0), true, entitySet);
}

Zcad::ErrorStatus ZcDbTable::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  const TableLayout& lay = layout();
  double y0 = 0.0, y1 = 0.0;
  lay.verticalSpan(y0, y1);
  gripPoints.append(mPosition);
  // The position is at the top when the table runs down and at the bottom when it runs up; the
  // second grip takes the opposite edge, at the right end.
  const double far = lay.flow == ZcDb::kTtoB ? y0 : y1;
  gripPoints.append(tableToWorld() * ZcGePoint3d(lay.xs.back(), far, 0));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTable::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  // Both grips move the whole table. The flag makes the offset count once: with indices 0 and 1
  // both given, a move by (5,0,0) is still 5 and not 10. An empty list changes nothing and answers
  // eOk.
  bool any = false;
  for (int i = 0; i < indices.length(); ++i) {
    if (indices[i] < 0 || indices[i] > 1) return Zcad::eInvalidIndex;
    any = true;
  }
  if (!any) return Zcad::eOk;
  assertWriteEnabled();
  mPosition += offset;
  return Zcad::eOk;
}

// Snaps to the lines as they are laid out. Points are appended without looking for duplicates, so
// a corner shared by two segments appears twice, and other snap modes add nothing.
Zcad::ErrorStatus ZcDbTable::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                            const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                            ZcDbIntArray&) const {
  const TableLayout& lay = layout();
  const ZcGeMatrix3d m = tableToWorld();
  if (osnapMode == ZcDb::kOsModeIns) {
    snapPoints.append(mPosition);
  } else if (osnapMode == ZcDb::kOsModeEnd) {
    for (const kxp::TableSegment& s : lay.segments) {
      snapPoints.append(m * ZcGePoint3d(s.x0, s.y0, 0));
      snapPoints.append(m * ZcGePoint3d(s.x1, s.y1, 0));
    }
  } else if (osnapMode == ZcDb::kOsModeMid) {
    for (const kxp::TableSegment& s : lay.segments)
      snapPoints.append(m * ZcGePoint3d((s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2, 0));
  }
  return Zcad::eOk;
}

// --- the anonymous block ---

Zcad::ErrorStatus ZcDbTable::recomputeTableBlock(bool) {
  // Rebuilds the drawn copy of the table in its block: a fresh layout, the block opened or made,
  // its old entities erased, the new pieces appended. This needs a database, since the block lives
  // in its block table.
  assertReadEnabled();
  ZcDbDatabase* db = database();
  if (db == nullptr) return Zcad::eNotInDatabase;
  invalidate();
  const TableLayout& lay = layout();
  ZcDbBlockTableRecord* block = nullptr;
  // A table without a block, or one whose block cannot be opened for write, gets a new one. An
  // existing block is reused, so its id stays the same from one rebuild to the next.
  if (mBlockId.isNull() || zcdbOpenObject(block, mBlockId, ZcDb::kForWrite) != Zcad::eOk) {
    ZcDbBlockTable* table = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(table, db->blockTableId(), ZcDb::kForWrite);
    if (es != Zcad::eOk) return es;
    block = new ZcDbBlockTableRecord();
    block->setName(L"*T");
    block->setOrigin(ZcGePoint3d(0, 0, 0));
    ZcDbObjectId id;
    es = table->add(id, block);
    table->close();
    if (es != Zcad::eOk) {
      // The block table has not taken the record over, so it still belongs to this method.
      delete block;
      return es;
    }
    // Write access to the table is needed just for storing a new block id; refilling an existing
    // block works while the table is open for read.
    assertWriteEnabled();
    mBlockId = id;
  }
  for (const ZcDbObjectId& id : block->entityIds()) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, id, ZcDb::kForWrite) == Zcad::eOk) {
      ent->erase();
      ent->close();
    }
  }
  ZcDbVoidPtrArray pieces;
  // Moves the pieces so that the table's position becomes the origin of the block: with the table
  // at (10,5,0), a corner at (10,5,0) lands at (0,0,0). Direction and normal are already contained
  // in the pieces.
  MakePieces(this, lay, tableToWorld(), mNormal, ZcGePoint3d::kOrigin - mPosition, false, pieces,
             kxp::LayerZeroId(db));
  Zcad::ErrorStatus result = Zcad::eOk;
  for (int i = 0; i < pieces.length(); ++i) {
    auto* ent = static_cast<ZcDbEntity*>(pieces[i]);
    // An accepted entity belongs to the database and has to be closed; a refused one is still
    // owned here and is deleted. The loop goes on after a failure, so the other pieces are kept
    // and the error is reported at the end.
    if (block->appendZcDbEntity(ent) == Zcad::eOk) {
      ent->close();
    } else {
      delete ent;
      result = Zcad::eInvalidInput;
    }
  }
  block->close();
  return result;
}

// The block is rebuilt before the base class closes, while the table is still open for write,
// because a new block id may have to be stored. The result is not passed on: a failed rebuild does
// not keep the table from closing.
Zcad::ErrorStatus ZcDbTable::subClose() {
  // A table whose block could not be made yet (the block table was busy)
  // tries again at every close after a write open.
  if (isWriteEnabled() && (isModified() || mBlockId.isNull()) && !isUndoing() && !isErased() &&
      database() != nullptr)
    recomputeTableBlock(true);
  return ZcDbEntity::subClose();
}

Zcad::ErrorStatus ZcDbTable::subErase(bool erasing) {
  Zcad::ErrorStatus es = ZcDbEntity::subErase(erasing);
  if (es != Zcad::eOk) return es;
  ZcDbObject* block = nullptr;
  // The last argument opens the block even if it is erased; without it, bringing back an erased
  // table could not bring back its block.
  if (!mBlockId.isNull() && zcdbOpenObject(block, mBlockId, ZcDb::kForWrite, true) == Zcad::eOk) {
    // The block follows the table both ways, and the test leaves it alone if it is already in the
    // wanted state.
    if (block->isErased() != erasing) block->erase(erasing);
    block->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTable::deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                       bool isPrimary) const {
  Zcad::ErrorStatus es = ZcDbEntity::deepClone(pOwnerObject, pClonedObject, idMap, isPrimary);
  if (es != Zcad::eOk) return es;
  // If both tables kept one block, a change to either would rewrite the picture of the other, and
  // erasing one would take the block from both.
  if (auto* copy = ZcDbTable::cast(pClonedObject)) {
    copy->mBlockId = ZcDbObjectId::kNull;  // the copy makes its own block when closed
    copy->recordGraphicsModified(true);
  }
  return es;
}

// --- DWG filing ---

Zcad::ErrorStatus ZcDbTable::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // A single cell with kept groups is enough for the longer record. The choice has to be made
  // first, because the version is written ahead of everything else.
  bool keptValues = false;
  for (const Cell& c : mCells) keptValues = keptValues || !c.value.empty();
  filer->writeUInt32(keptValues ? kTableVersion : kTablePlainVersion);
  filer->writeHardPointerId(mStyleId);
  filer->writeHardPointerId(mBlockId);
  filer->writePoint3d(mPosition);
  filer->writeVector3d(mDirection);
  filer->writeVector3d(mNormal);
  // Bit 1 is the override, bit 2 the upward flow: an overridden table that runs up writes 3, a
  // plain one that runs down writes 0.
  filer->writeInt16(static_cast<std::int16_t>((mFlowOverride ? 1 : 0) | (mFlow == ZcDb::kBtoT ? 2 : 0)));
  const int rows = static_cast<int>(mRowHeights.size()), cols = static_cast<int>(mColWidths.size());
  filer->writeInt32(rows);
  filer->writeInt32(cols);
  // From here on the order of the writes is the format. dwgInFields reads the same values in the
  // same order, so a new value needs a new version and a place at the end.
  for (double h : mRowHeights) filer->writeDouble(h);
  for (int c = 0; c < cols; ++c) {
    filer->writeDouble(mColWidths[c]);
    filer->writeBool(mColWidthSet[c]);
  }
  for (const Cell& c : mCells) {
    filer->writeString(c.text);
    filer->writeString(c.cellStyle);
    filer->writeHardPointerId(c.textStyleId);
    filer->writeDouble(c.textHeight);
    filer->writeInt16(static_cast<std::int16_t>(c.alignment));
    filer->writeDouble(c.rotation);
    filer->writeUInt32(c.color.color());
    filer->writeBool(c.hasColor);
  }
  filer->writeInt32(static_cast<std::int32_t>(mMerges.size()));
  for (const Range& m : mMerges) {
    filer->writeInt32(m.minRow);
    filer->writeInt32(m.maxRow);
    filer->writeInt32(m.minCol);
    filer->writeInt32(m.maxCol);
  }
  filer->writeDouble(mContentScale);
  // The kept values follow after everything else, so the part before them is laid out alike in
  // both versions.
  if (keptValues) {
    for (const Cell& c : mCells) {
      filer->writeUInt32(static_cast<std::uint32_t>(c.value.size()));
      for (const kxp::KeptDxfGroup& g : c.value) {
        filer->writeInt16(static_cast<std::int16_t>(g.code));
        // The kind tells the reader which one of the following value types comes next, so it must
        // precede the value.
        filer->writeUInt8(g.kind);
        switch (g.kind) {
          case kxp::KeptDxfGroup::kReal: filer->writeDouble(g.real); break;
          case kxp::KeptDxfGroup::kInteger: filer->writeInt64(g.integer); break;
          case kxp::KeptDxfGroup::kBinary:
            filer->writeUInt32(static_cast<std::uint32_t>(g.bytes.size()));
            if (!g.bytes.empty()) filer->writeBytes(g.bytes.data(), g.bytes.size());
            break;
          case kxp::KeptDxfGroup::kObject: filer->writeHardPointerId(g.id); break;
          case kxp::KeptDxfGroup::kText: filer->writeString(g.text.c_str()); break;
        }
      }
      filer->writeString(c.valueText);
      filer->writeBool(c.textInValueOnly);
    }
  }
  return filer->filerStatus();
}

namespace {

// Merged ranges inside the table, of more than one cell, not overlapping.
bool ValidMerges(const std::vector<ZcDbTable::Range>& merges, int rows, int cols) {
  // Every pair of ranges is compared once. Ranges over rows 0 to 2 and 2 to 3 in the same columns
  // share row 2 and fail; 0 to 1 and 2 to 3 merely touch and pass.
  for (size_t i = 0; i < merges.size(); ++i) {
    const auto& m = merges[i];
    if (m.minRow < 0 || m.minCol < 0 || m.maxRow >= rows || m.maxCol >= cols || m.minRow > m.maxRow ||
        m.minCol > m.maxCol || (m.minRow == m.maxRow && m.minCol == m.maxCol))
      return false;
    for (size_t j = 0; j < i; ++j) {
      const auto& o = merges[j];
      if (!(o.maxRow < m.minRow || o.minRow > m.maxRow || o.maxCol < m.minCol || o.minCol > m.maxCol)) return false;
    }
  }
  return true;
}

ZcCmColor ColorFromRaw(std::uint32_t raw) {
  ZcCmColor c;
  // A raw value that is not a colour becomes by block, so one bad colour does not make the whole
  // table unreadable.
  if (c.setColor(raw) != Zcad::eOk) c.setColorMethod(ZcCmEntityColor::kByBlock);
  return c;
}

}  // namespace

Zcad::ErrorStatus ZcDbTable::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  es = ReadDwgVersion(filer, kTableVersion, &version);
  if (es != Zcad::eOk) return es;
  // Marks the filer as failed as well as returning the error, so that whoever looks at the filer
  // afterwards sees it too.
  auto fail = [filer] {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  };
  ZcDbHardPointerId style, block;
  ZcGePoint3d pos;
  ZcGeVector3d dir, nor;
  std::int16_t flags = 0;
  std::int32_t rows = 0, cols = 0;
  filer->readHardPointerId(&style);
  filer->readHardPointerId(&block);
  filer->readPoint3d(&pos);
  filer->readVector3d(&dir);
  filer->readVector3d(&nor);
  filer->readInt16(&flags);
  filer->readInt32(&rows);
  filer->readInt32(&cols);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The sizes are tested before vectors are made from them. The direction must also be
  // perpendicular to the normal within 1e-6, since it is stored without being projected again.
  if (rows < 1 || cols < 1 || static_cast<long long>(rows) * cols > kMaxCells || !IsFinite(pos) ||
      !IsValidNormal(dir) || !IsValidNormal(nor) || std::fabs(dir.normal().dotProduct(nor.normal())) > 1e-6)
    return fail();
  std::vector<double> heights(rows), widths(cols);
  std::vector<bool> widthSet(cols);
  for (double& h : heights) {
    filer->readDouble(&h);
    if (!FiniteNonNeg(h)) return fail();
  }
  for (int c = 0; c < cols; ++c) {
    bool set = false;
    filer->readDouble(&widths[c]);
    filer->readBool(&set);
    widthSet[c] = set;
    if (!FiniteNonNeg(widths[c])) return fail();
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  std::vector<Cell> cells;
  // Reserves no more than 4096 cells ahead, whatever size the record claims. The status is checked
  // after each cell, so a record that breaks off ends the loop before much memory is taken.
  cells.reserve(std::min<size_t>(static_cast<size_t>(rows) * cols, 4096));
  for (long long k = 0; k < static_cast<long long>(rows) * cols; ++k) {
    Cell c;
    ZcDbHardPointerId ts;
    std::int16_t align = 0;
    std::uint32_t color = 0;
    bool hasColor = false;
    filer->readString(c.text);
    filer->readString(c.cellStyle);
    filer->readHardPointerId(&ts);
    filer->readDouble(&c.textHeight);
    filer->readInt16(&align);
    filer->readDouble(&c.rotation);
    filer->readUInt32(&color);
    filer->readBool(&hasColor);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // An alignment of 0 is valid here and means the cell has none of its own.
    if (!FiniteNonNeg(c.textHeight) || (align != 0 && !ValidAlignment(align)) || !std::isfinite(c.rotation))
      return fail();
    c.textStyleId = ts;
    c.alignment = align;
    c.color = ColorFromRaw(color);
    c.hasColor = hasColor;
    cells.push_back(c);
  }
  std::int32_t nMerges = 0;
  filer->readInt32(&nMerges);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // rows * cols fits an int because the product was held to kMaxCells above.
  if (nMerges < 0 || nMerges > kMaxMerges || nMerges > rows * cols) return fail();
  std::vector<Range> merges;
  for (int i = 0; i < nMerges; ++i) {
    Range m;
    filer->readInt32(&m.minRow);
    filer->readInt32(&m.maxRow);
    filer->readInt32(&m.minCol);
    filer->readInt32(&m.maxCol);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    merges.push_back(m);
  }
  // Checked after the last range is read, since overlaps show up only between ranges; the setters
  // and the DXF writer count on the result.
  if (!ValidMerges(merges, rows, cols)) return fail();
  double scale = 1.0;
  filer->readDouble(&scale);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!(scale > 0.0) || !std::isfinite(scale)) return fail();
  // Version 1 records end with the scale, and their cells keep an empty value block.
  if (version >= 2) {
    for (Cell& c : cells) {
      std::uint32_t count = 0;
      filer->readUInt32(&count);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      if (count > kMaxKeptGroups) return fail();
      for (std::uint32_t i = 0; i < count; ++i) {
        kxp::KeptDxfGroup g;
        std::int16_t code = 0;
        std::uint8_t kind = 0;
        filer->readInt16(&code);
        filer->readUInt8(&kind);
        if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
        // The kind is checked before it is cast, so that the switch below does not meet a number
        // beyond the last kind it handles.
        if (code < 1 || code > 1071 || kind > kxp::KeptDxfGroup::kObject) return fail();
        g.code = code;
        g.kind = static_cast<kxp::KeptDxfGroup::Kind>(kind);
        switch (g.kind) {
          case kxp::KeptDxfGroup::kReal: filer->readDouble(&g.real); break;
          case kxp::KeptDxfGroup::kInteger: filer->readInt64(&g.integer); break;
          case kxp::KeptDxfGroup::kBinary: {
            std::uint32_t n = 0;
            filer->readUInt32(&n);
            if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
            // The length comes from the record, so it is limited before memory is taken for it.
            if (n > kMaxKeptBytes) return fail();
            g.bytes.resize(n);
            if (n != 0) filer->readBytes(g.bytes.data(), n);
            break;
          }
          case kxp::KeptDxfGroup::kObject: {
            ZcDbHardPointerId id;
            filer->readHardPointerId(&id);
            g.id = id;
            break;
          }
          case kxp::KeptDxfGroup::kText: {
            CString text;
            filer->readString(text);
            g.text = text.GetString();
            break;
          }
        }
        if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
        c.value.push_back(std::move(g));
      }
      bool inValueOnly = false;
      filer->readString(c.valueText);
      filer->readBool(&inValueOnly);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      c.textInValueOnly = inValueOnly;
    }
  }
  // The whole record has been read and checked; only now do the table's own members change. An
  // error above leaves them as they were.
  mStyleId = style;
  mBlockId = block;
  mPosition = pos;
  mNormal = nor.normal();
  mDirection = dir.normal();
  mFlowOverride = (flags & 1) != 0;
  mFlow = (flags & 2) != 0 ? ZcDb::kBtoT : ZcDb::kTtoB;
  mRowHeights = std::move(heights);
  mColWidths = std::move(widths);
  mColWidthSet = std::move(widthSet);
  mCells = std::move(cells);
  mMerges = std::move(merges);
  mContentScale = scale;
  invalidate();
  return Zcad::eOk;
}

// --- DXF filing ---

namespace {

// Line breaks travel as the MText paragraph code.
CString ToDxfText(const CString& text) {
  CString out = text;
  // The pair is replaced first; the other way round its carriage return would stay behind in the
  // text. Both kinds of break become \P, so after reading back a text has plain line feeds.
  out.Replace(L"\r\n", L"\\P");
  out.Replace(L"\n", L"\\P");
  return out;
}
CString FromDxfText(const CString& text) {
  CString out = text;
  out.Replace(L"\\P", L"\n");
  return out;
}

// The name stays empty for a null id or a block that cannot be opened; dxfOutFields then leaves
// group 2 out.
CString TableBlockName(const ZcDbObjectId& id) {
  CString name;
  ZcDbBlockTableRecord* rec = nullptr;
  if (!id.isNull() && zcdbOpenObject(rec, id, ZcDb::kForRead) == Zcad::eOk) {
    rec->getName(name);
    rec->close();
  }
  return name;
}

CString StyleRecordName(const ZcDbObjectId& id) {
  CString name;
  ZcDbTextStyleTableRecord* rec = nullptr;
  if (!id.isNull() && zcdbOpenObject(rec, id, ZcDb::kForRead) == Zcad::eOk) {
    rec->getName(name);
    rec->close();
  }
  return name;
}

// Answers a null id when there is no database or its table cannot be opened; the cell is then left
// without a text style of its own.
ZcDbObjectId TableTextStyleByName(ZcDbDatabase* db, const CString& name) {
  ZcDbObjectId id;
  ZcDbTextStyleTable* table = nullptr;
  if (db == nullptr || zcdbOpenObject(table, db->textStyleTableId(), ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(name.GetString(), id);
  table->close();
  return id;
}



// The groups of a cell itself: one of them ends a value block that a file
// left open.
bool IsCellGroup(int code) {
  // Groups 1, 2, 140 and 300 also occur in a cell but are missing here on purpose of order: inside
  // an open value block they count as part of the value and must not end it.
  return (code >= 171 && code <= 179) || code == 145 || code == 7 || code == 170 || code == 64 || code == 63 ||
         code == 143 || code == 144 || code == 290;
}

ZcDbObjectId BlockByName(ZcDbDatabase* db, const CString& name) {
  ZcDbObjectId id;
  ZcDbBlockTable* table = nullptr;
  if (db == nullptr || zcdbOpenObject(table, db->blockTableId(), ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(name.GetString(), id);
  table->close();
  return id;
}

}  // namespace

Zcad::ErrorStatus ZcDbTable::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  const int rows = numRows(), cols = numColumns();
  const TableLayout& lay = layout();
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbBlockReference");
  const CString blockName = TableBlockName(mBlockId);
  if (!blockName.IsEmpty()) filer->writeItem(2, blockName.GetString());
  filer->writePoint3d(ZcDb::kDxfXCoord, mPosition);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbTable");
  filer->writeInt8(static_cast<ZcDb::DxfCode>(280), 0);
  if (!mStyleId.isNull()) filer->writeObjectId(static_cast<ZcDb::DxfCode>(342), mStyleId);
  if (!mBlockId.isNull()) filer->writeObjectId(static_cast<ZcDb::DxfCode>(343), mBlockId);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(11), mDirection);
  filer->writeItem(90, static_cast<std::int32_t>(22));
  filer->writeItem(91, static_cast<std::int32_t>(rows));
  filer->writeItem(92, static_cast<std::int32_t>(cols));
  for (int code = 93; code <= 96; ++code) filer->writeItem(code, static_cast<std::int32_t>(0));
  // Groups 141 and 142 carry the laid-out sizes, for readers that want to draw the table as it
  // stands; the set sizes follow after the cells.
  for (int r = 0; r < rows; ++r) filer->writeItem(141, lay.rowH[r]);
  for (int c = 0; c < cols; ++c) filer->writeItem(142, lay.colW[c]);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell& cl = cell(r, c);
      int r0 = r, r1 = r, c0 = c, c1 = c;
      const bool merged = isMergedCell(r, c, &r0, &r1, &c0, &c1);
      const bool anchor = merged && r0 == r && c0 == c;
      filer->writeItem(171, static_cast<std::int16_t>(1));
      filer->writeItem(172, static_cast<std::int16_t>(0));
      filer->writeItem(173, static_cast<std::int16_t>(merged ? 1 : 0));
      filer->writeInt8(static_cast<ZcDb::DxfCode>(174), 0);
      // The first cell of a range carries its size and the covered ones 0. For a range over rows 1
      // to 2 and columns 0 to 2, cell (1,0) writes 3 columns and 2 rows, its other five cells
      // write 0 and 0, and a cell outside any range writes 1 and 1.
      filer->writeItem(175, static_cast<std::int16_t>(anchor ? c1 - c0 + 1 : (merged ? 0 : 1)));
      filer->writeItem(176, static_cast<std::int16_t>(anchor ? r1 - r0 + 1 : (merged ? 0 : 1)));
      filer->writeItem(91, static_cast<std::int32_t>(0));
      filer->writeItem(178, static_cast<std::int16_t>(0));
      filer->writeItem(145, cl.rotation);
      // The value block as read while the text is the one it was read with.
      const bool valueKept = !cl.value.empty() && cl.text == cl.valueText;
      // setTextString changes the text but not valueText, so an edited cell no longer matches: its
      // old value block is dropped and the new text written plainly. An unchanged cell whose text
      // stood inside the block alone writes just the block.
      if (!valueKept || !cl.textInValueOnly) {
        const CString text = ToDxfText(cl.text);
        const int n = text.GetLength();
        int at = 0;
        // Long texts go out in pieces: 600 characters give two groups 2 with 250 each and a final
        // group 1 with 100. A text of exactly 250 fits in group 1 alone, and an empty one still
        // writes an empty group 1.
        while (n - at > 250) {
          filer->writeItem(2, text.Mid(at, 250).GetString());
          at += 250;
        }
        filer->writeItem(1, text.Mid(at).GetString());
      }
      if (valueKept) WriteKeptDxfGroups(filer, cl.value);
      if (!cl.textStyleId.isNull()) {
        const CString styleName = StyleRecordName(cl.textStyleId);
        if (!styleName.IsEmpty()) filer->writeItem(7, styleName.GetString());
      }
      // Height, alignment, colour and styles are written only when the cell has its own, so a
      // missing group reads back as none set.
      if (cl.textHeight > 0.0) filer->writeItem(140, cl.textHeight);
      if (cl.alignment != 0) filer->writeItem(170, static_cast<std::int16_t>(cl.alignment));
      // This group holds a colour index, with 0 for by block and 256 for by layer.
      if (cl.hasColor) filer->writeItem(64, static_cast<std::int16_t>(cl.color.isByBlock() ? 0 : cl.color.isByLayer() ? 256 : cl.color.colorIndex()));
      if (!cl.cellStyle.IsEmpty()) filer->writeItem(300, cl.cellStyle.GetString());
    }
  }
  // The set sizes, flow and scale must come after the cells: the reader looks for these groups
  // only once a first cell has begun.
  for (int r = 0; r < rows; ++r) filer->writeItem(143, mRowHeights[r]);
  for (int c = 0; c < cols; ++c) {
    filer->writeItem(144, mColWidths[c]);
    filer->writeInt8(static_cast<ZcDb::DxfCode>(290), mColWidthSet[c] ? 1 : 0);
  }
  if (mFlowOverride) filer->writeItem(70, static_cast<std::int16_t>(mFlow));
  filer->writeItem(46, mContentScale);
  return filer->filerStatus();
}

// Reads the two subclass sections in the order dxfOutFields writes them, first the place of the
// block reference, then the table. In both group handlers, returning false rejects the group and
// ends the reading with an error.
Zcad::ErrorStatus ZcDbTable::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbBlockReference");
  if (es != Zcad::eOk) return es;
  ZcDbDatabase* db = filer->database();
  CString blockName;
  ZcGePoint3d pos;
  ZcGeVector3d nor = ZcGeVector3d::kZAxis;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 2: blockName = rb.resval.rstring ? rb.resval.rstring : L""; return true;
      case 10: pos = RbPoint(rb); return IsFinite(pos);
      case 210: nor = RbVector(rb); return IsValidNormal(nor);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbTable");
  if (es != Zcad::eOk) return es;
  ZcDbObjectId style, block;
  ZcGeVector3d dir = ZcGeVector3d::kXAxis;
  long long rows = -1, cols = -1;
  std::vector<double> rowH, colW, setH, setW;
  std::vector<bool> setWFlag;
  std::vector<Cell> cells;
  std::vector<std::pair<int, int>> spans;  // columns and rows a cell covers
  CString pending;  // 250-character pieces before the last
  // The value block of the cell being read: open, its text, whether the
  // cell gave a text of its own.
  bool inValue = false, textOutside = false, valueHasText = false;
  CString valueText, valuePending;
  // Finishes the last cell read. If it had a value block and no text outside it, the text is taken
  // from the block. valueText then remembers the text as read, which lets dxfOutFields see later
  // whether it was changed.
  auto endCell = [&] {
    inValue = false;
    if (cells.empty()) return;
    Cell& c = cells.back();
    if (!c.value.empty()) {
      if (!textOutside && valueHasText) c.text = FromDxfText(valueText);
      c.textInValueOnly = !textOutside;
      c.valueText = c.text;
    }
  };
  bool flowOverride = false;
  int flow = 0;
  double scale = 1.0;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    const int code = rb.restype;
    const bool inCells = !cells.empty();
    // A value block whose end mark is missing is closed by the next group that belongs to the
    // cell, which is then handled as such below instead of being swallowed by the value.
    if (inValue && IsCellGroup(code)) inValue = false;
    if (code == 171) {
      // Group 171 starts a cell, so the size must be known by now, and a cell beyond rows * cols
      // is refused. Too few cells are no error; they are filled up at the end.
      if (rows < 1 || cols < 1 || static_cast<long long>(cells.size()) >= rows * cols) return false;
      // Must run before the new cell is added, since it works on the last one in the list, and
      // before the text state is cleared.
      endCell();
      cells.emplace_back();
      pending.Empty();
      textOutside = valueHasText = false;
      valueText.Empty();
      valuePending.Empty();
      return true;
    }
    // Groups of an open value block are kept as they are, so that the block can be written back.
    // Only its text is looked at on the way, in the same pieces of groups 2 and 1 as a cell's own
    // text.
    if (inCells && inValue) {
      Cell& c = cells.back();
      if (c.value.size() >= kMaxKeptGroups) return false;
      KeepDxfGroup(rb, c.value);
      const CString v = kxp::resbufKind(code) == kxp::ResbufKind::kString && rb.resval.rstring ? rb.resval.rstring : L"";
      if (code == 2) valuePending += v;
      if (code == 1) {
        valueText = valuePending + v;
        valuePending.Empty();
        valueHasText = true;
      }
      // The end mark has been kept with the other groups, so the block is complete when it is
      // written again.
      if (code == 304 && v.CompareNoCase(L"ACVALUE_END") == 0) inValue = false;
      return true;
    }
    // Has to be tested before the switch, where group 300 means the cell style. A second block in
    // the same cell replaces the first.
    if (inCells && (code == 300 || code == 301) && rb.resval.rstring != nullptr &&
        CString(rb.resval.rstring).CompareNoCase(L"CELL_VALUE") == 0) {
      Cell& c = cells.back();
      inValue = true;
      c.value.clear();
      KeepDxfGroup(rb, c.value);
      return true;
    }
    if (inCells) {
      Cell& c = cells.back();
      switch (code) {
        case 175:
        case 176: {
          const int span = rb.resval.rint;
          if (span < 0 || span > kMaxCells) return false;
          // Grows the list up to the current cell, so its index matches the cell's; cells before
          // it that gave no span count as 1 by 1.
          spans.resize(cells.size(), {1, 1});
          (code == 175 ? spans.back().first : spans.back().second) = span;
          return true;
        }
        case 145: c.rotation = rb.resval.rreal; return std::isfinite(c.rotation);
        case 2: pending += rb.resval.rstring ? rb.resval.rstring : L""; return true;
        case 1:
          // The pieces are joined before line breaks are converted, so a \P cut in two by the
          // 250-character split is still recognised.
          c.text = FromDxfText(pending + (rb.resval.rstring ? rb.resval.rstring : L""));
          pending.Empty();
          textOutside = true;
          return true;
        case 7: c.textStyleId = TableTextStyleByName(db, CString(rb.resval.rstring ? rb.resval.rstring : L"")); return true;
        case 140: c.textHeight = rb.resval.rreal; return c.textHeight > 0.0 && std::isfinite(c.textHeight);
        case 170: c.alignment = rb.resval.rint; return ValidAlignment(c.alignment);
        case 64: {
          const int i = rb.resval.rint;
          if (i < 0 || i > 256) return false;
          if (i == 0) c.color.setColorMethod(ZcCmEntityColor::kByBlock);
          else if (i == 256) c.color.setColorMethod(ZcCmEntityColor::kByLayer);
          else c.color.setColorIndex(static_cast<std::uint16_t>(i));
          c.hasColor = true;
          return true;
        }
        case 300: c.cellStyle = rb.resval.rstring ? rb.resval.rstring : L""; return true;
        case 143: setH.push_back(rb.resval.rreal); return FiniteNonNeg(rb.resval.rreal);
        case 144: setW.push_back(rb.resval.rreal); return FiniteNonNeg(rb.resval.rreal);
        case 290: setWFlag.push_back(rb.resval.rint != 0); return true;
        case 70: flowOverride = true; flow = rb.resval.rint; return flow == 0 || flow == 1;
        case 46: scale = rb.resval.rreal; return scale > 0.0 && std::isfinite(scale);
        default: return true;
      }
    }
    switch (code) {
      case 342: zcdbGetObjectId(style, rb.resval.rlname); return true;
      case 343: zcdbGetObjectId(block, rb.resval.rlname); return true;
      case 11: dir = RbVector(rb); return IsValidNormal(dir);
      case 91:
        // The first 91 gives the number of rows; a repeated one is ignored.
        if (rows >= 0) return true;
        rows = rb.resval.rlong;
        return rows >= 1 && rows <= kMaxCells;
      case 92:
        if (cols >= 0) return true;
        cols = rb.resval.rlong;
        // The number of rows has to come first, because the product is tested here. The counts are
        // long long, so it cannot overflow.
        return cols >= 1 && cols <= kMaxCells && rows >= 1 && rows * cols <= kMaxCells;
      case 141:
        if (rows < 1 || static_cast<long long>(rowH.size()) >= rows) return false;
        rowH.push_back(rb.resval.rreal);
        return FiniteNonNeg(rb.resval.rreal);
      case 142:
        if (cols < 1 || static_cast<long long>(colW.size()) >= cols) return false;
        colW.push_back(rb.resval.rreal);
        return FiniteNonNeg(rb.resval.rreal);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  endCell();
  std::vector<Range> merges;
  for (size_t i = 0; i < spans.size() && cols > 0; ++i) {
    // Cells come row by row: with 3 columns, cell 7 is in row 2, column 1. The loop condition
    // keeps cols from being 0 in the division.
    const int r = static_cast<int>(static_cast<long long>(i) / cols), c = static_cast<int>(static_cast<long long>(i) % cols);
    const auto [w, h] = spans[i];
    if (w > 1 || h > 1) {
      if (static_cast<long long>(r) + h > rows || static_cast<long long>(c) + w > cols)
        return filer->setError(Zcad::eInvalidDxfCode, L"\nError: ACAD_TABLE with bad merged cells");
      // A span of 0 beside a larger one counts as 1, so 3 columns by 0 rows becomes a range of one
      // row.
      merges.push_back(Range{r, r + std::max(h, 1) - 1, c, c + std::max(w, 1) - 1});
    }
  }
  if (rows < 1 || cols < 1) return filer->setError(Zcad::eMissingDxfField, L"\nError: ACAD_TABLE without size");
  if (!IsValidNormal(dir) || std::fabs(dir.normal().dotProduct(nor.normal())) > 1e-6)
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: ACAD_TABLE direction not in its plane");
  // The spans were read cell by cell, so two of them may claim the same cell; this check finds
  // that.
  if (!ValidMerges(merges, static_cast<int>(rows), static_cast<int>(cols)))
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: ACAD_TABLE with bad merged cells");
  // Cells the file did not give are added empty, so that the grid is full.
  cells.resize(static_cast<size_t>(rows * cols));
  // Set sizes: ours when present and whole; else the laid-out sizes as set
  // ones (files of other programs).
  std::vector<double> heights(rows, 0.0), widths(cols, 0.0);
  std::vector<bool> widthSet(cols, false);
  // A list counts only if it has one height per row. If neither list does, the heights stay 0 and
  // so unset.
  if (static_cast<long long>(setH.size()) == rows) heights = setH;
  else if (static_cast<long long>(rowH.size()) == rows) heights = rowH;
  // The widths and their flags are used together or not at all, as a width without its flag would
  // not tell whether it was set.
  if (static_cast<long long>(setW.size()) == cols && static_cast<long long>(setWFlag.size()) == cols) {
    widths = setW;
    widthSet = setWFlag;
  } else if (static_cast<long long>(colW.size()) == cols) {
    widths = colW;
    widthSet.assign(cols, true);
  }
  // The id from group 343 comes first; the name from the block reference section is used when that
  // gave nothing.
  if (block.isNull() && !blockName.IsEmpty()) block = BlockByName(db, blockName);
  mStyleId = style;
  mBlockId = block;
  mPosition = pos;
  mNormal = nor.normal();
  mDirection = dir.normal();
  mFlowOverride = flowOverride;
  mFlow = flow == 1 ? ZcDb::kBtoT : ZcDb::kTtoB;
  mRowHeights = std::move(heights);
  mColWidths = std::move(widths);
  mColWidthSet = std::move(widthSet);
  mCells = std::move(cells);
  mMerges = std::move(merges);
  mContentScale = scale;
  invalidate();
  return Zcad::eOk;
}
