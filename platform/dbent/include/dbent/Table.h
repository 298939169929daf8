// A table: a grid of rows and columns of text cells, placed at a position
// (the top left corner when rows flow downwards, the bottom left corner when
// they flow upwards), its rows running along the direction vector in the
// plane of the normal.
//
// Look. Each cell has a cell style of the table style ("_TITLE", "_HEADER",
// "_DATA" or a user cell style); a cell without one takes "_TITLE" in the
// first row (unless the style suppresses the title), "_HEADER" in the next
// (unless suppressed) and "_DATA" below. A cell may override the text
// style, text height, alignment and text colour of its cell style and turn
// its content by a rotation. Without a table style (or one that cannot be
// opened) the defaults of a new ZcDbTableStyle apply.
//
// Layout. A column whose width was never set is as wide as its widest text
// line plus its left and right margins (from the font-metric model). A
// column with a set width keeps it and wraps its texts at blanks to the
// width inside the margins (a word wider than that stays whole). A column
// of empty cells is one text height plus its margins wide. A row is as
// high as its set height, or higher when a cell needs more: its lines (text
// height plus 5/3 text height per further line) plus the top and bottom
// margins. Content turned by a
// quarter turn needs its text height across and its line length along the
// row. A merged range shows the content of its top left cell over all its
// cells; when the range needs more than its columns and rows give, the last
// column (when its width is free) and the last row grow. Cell texts break
// lines at "\n" and at the MText paragraph code "\P".
//
// Drawing: the cell backgrounds of cell styles that have one (filled
// rectangles, under the rest), the grid lines (per cell style visibility,
// colour and weight; none inside a merged range) and the cell texts as
// single-line texts; explode gives the same as ZcDbSolid, ZcDbLine and
// ZcDbText entities.
//
// The table is shown by other programs through an anonymous block "*T..."
// holding these lines and texts (relative to the position); the table keeps
// it up to date when it is closed after a change in a database
// (recomputeTableBlock does it at once) and erases it with itself.
//
// DWG fields after the entity's: UInt32 version (1), hard pointer style,
// hard pointer block, Point3d position, Vector3d direction, Vector3d normal,
// Int16 flags (1 flow override, 2 flow bottom to top), Int32 rows, Int32
// columns (rows x columns at most 1,000,000), per row Double set height,
// per column Double set width and Bool width set, per cell String text,
// String cell style, hard pointer text style, Double text height (0: of the
// style), Int16 alignment (0: of the style), Double rotation, UInt32 text
// colour, Bool colour set; Int32 merge count, each Int32 x4 (min row, max
// row, min column, max column); Double content scale. Version 2 (written
// only for a table with a cell that keeps a value block a file gave, so
// other tables keep the version-1 bytes) adds per cell UInt32 the number of
// kept groups, each Int16 code, UInt8 kind and its value (Double, Int64,
// UInt32 size and bytes, hard pointer, String), then String the text the
// block was read with and Bool whether the file gave the text in the block
// only.
// DXF: "AcDbBlockReference" (2 block name, 10 position), "AcDbTable" (280 0,
// 342 style, 343 block record, 11 direction, 90 22, 91 rows, 92 columns,
// 93-96 0, 141 per row height, 142 per column width, then per cell 171 1,
// 172 0, 173 merged flag, 174 0, 175/176 merged width and height in cells,
// 91 0, 178 0, 145 rotation, 1 text (250-character pieces in 2 before the
// last), 7 text style name, 140 text height, 170 alignment when set, 300 cell
// style); set heights and widths follow as 143 / 144 (with 290 width set),
// 70 the flow direction when the table overrides it, 46 the content scale.
// A cell of a file may carry its value as a block of groups from 301 (or
// 300) "CELL_VALUE" to 304 "ACVALUE_END" (flags, data type, the value's
// text, format ...): the cell keeps the block and writes it back after its
// text (after 145 when the cell gives no text of its own) while its text is
// the one the block was read with (a changed text drops it); the block's
// text (1 and 2) is the cell's text when the cell gives none of its own, and
// then the cell writes no text outside it.
#pragma once

#include <vector>

#include <db/CmColor.h>
#include <db/Entity.h>
#include <db/ProxyObject.h>
#include <dbent/TableStyle.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class ZcGiTextStyle;

namespace kxp {
struct TableLayout;
}

class ZcDbTable : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbTable);

  // Most cells a table may have (rows x columns).
  static constexpr long long kMaxCells = 1000000;

  ZcDbTable();
  ~ZcDbTable() override;

  // --- placement ---
  ZcDbObjectId tableStyle() const;
  Zcad::ErrorStatus setTableStyle(const ZcDbObjectId& id);
  ZcGePoint3d position() const;
  Zcad::ErrorStatus setPosition(const ZcGePoint3d& position);
  // The direction of the rows (unit, in the plane of the normal).
  ZcGeVector3d direction() const;
  // eInvalidInput for a zero vector or one along the normal.
  Zcad::ErrorStatus setDirection(const ZcGeVector3d& direction);
  ZcGeVector3d normal() const;
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  // The style's flow direction unless the table overrides it.
  ZcDb::FlowDirection flowDirection() const;
  Zcad::ErrorStatus setFlowDirection(ZcDb::FlowDirection direction);
  // The anonymous block that shows the table to other programs (null until
  // the table was first closed in a database).
  ZcDbObjectId blockTableRecord() const;

  // --- size ---
  int numRows() const;
  int numColumns() const;
  // eInvalidInput for fewer than one row or column or more than kMaxCells.
  // Keeps the texts of the cells that remain.
  Zcad::ErrorStatus setSize(int rows, int columns);
  // Inserts rows before row (numRows() appends) with the set height (0:
  // from the content); texts below move down; merged ranges that span the
  // place grow.
  Zcad::ErrorStatus insertRows(int row, double height, int count = 1);
  // eInvalidInput when the rows are not there or none would remain.
  Zcad::ErrorStatus deleteRows(int row, int count = 1);
  // As insertRows; a width above 0 fixes the new columns' width, 0 leaves
  // them fitting their content.
  Zcad::ErrorStatus insertColumns(int column, double width, int count = 1);
  Zcad::ErrorStatus deleteColumns(int column, int count = 1);

  // --- merging ---
  // eInvalidInput for a range outside the table, of one cell, or that
  // overlaps another merged range.
  Zcad::ErrorStatus mergeCells(int minRow, int maxRow, int minColumn, int maxColumn);
  // Unmerges every merged range that overlaps the range.
  Zcad::ErrorStatus unmergeCells(int minRow, int maxRow, int minColumn, int maxColumn);
  // Whether the cell lies in a merged range, and the range.
  bool isMergedCell(int row, int column, int* minRow = nullptr, int* maxRow = nullptr, int* minColumn = nullptr,
                    int* maxColumn = nullptr) const;

  // --- cell content ---
  // Cell indexes out of range: getters answer empty values, setters
  // eInvalidIndex. Row or column -1 in a setter applies to the whole
  // column or row.
  CString textString(int row, int column) const;
  CString textString(int row, int column, int content) const;
  Zcad::ErrorStatus setTextString(int row, int column, const wchar_t* text);
  Zcad::ErrorStatus setTextString(int row, int column, int content, const wchar_t* text);
  // The cell's text style: its own, else its cell style's.
  ZcDbObjectId textStyle(int row, int column) const;
  Zcad::ErrorStatus setTextStyle(int row, int column, const ZcDbObjectId& id);
  double textHeight(int row, int column) const;
  Zcad::ErrorStatus setTextHeight(int row, int column, double height);
  ZcDb::CellAlignment alignment(int row, int column) const;
  Zcad::ErrorStatus setAlignment(int row, int column, ZcDb::CellAlignment alignment);
  ZcCmColor contentColor(int row, int column) const;
  Zcad::ErrorStatus setContentColor(int row, int column, const ZcCmColor& color);
  // Rotation of the content (radians, counter-clockwise).
  double rotation(int row, int column, int content = 0) const;
  Zcad::ErrorStatus setRotation(int row, int column, int content, double angle);
  Zcad::ErrorStatus setRotation(int row, int column, double angle) { return setRotation(row, column, 0, angle); }
  // Quarter-turn forms (kDegreesUnknown for another angle).
  ZcDb::RotationAngle textRotation(int row, int column) const;
  Zcad::ErrorStatus setTextRotation(int row, int column, ZcDb::RotationAngle rotation);
  // The cell style name in effect (see above); setCellStyle(row, -1, name)
  // sets a whole row. An empty name returns the cell to the default.
  CString cellStyle(int row, int column) const;
  Zcad::ErrorStatus setCellStyle(int row, int column, const wchar_t* cellStyle);
  // The margin of a cell from its cell style.
  double margin(int row, int column, ZcDb::CellMargin kind) const;

  // --- sizes ---
  // The laid-out height of a row and width of a column.
  double rowHeight(int row) const;
  double columnWidth(int column) const;
  // Sets the height of one row (or of every row); the row still grows for
  // its content. eInvalidInput for a height that is not > 0.
  Zcad::ErrorStatus setRowHeight(int row, double height);
  Zcad::ErrorStatus setRowHeight(double height);
  // Fixes the width of one column (or of every column).
  Zcad::ErrorStatus setColumnWidth(int column, double width);
  Zcad::ErrorStatus setColumnWidth(double width);
  // What the row's content needs (margins included); what the column's
  // widest unwrapped line needs.
  double minimumRowHeight(int row) const;
  double minimumColumnWidth(int column) const;
  double width() const;
  double height() const;
  // The corners of a cell (of its merged range when the cell is merged and
  // isOuterCell is set) in world coordinates: top left, top right, bottom
  // right, bottom left.
  Zcad::ErrorStatus getCellExtents(int row, int column, bool isOuterCell, ZcGePoint3dArray& points) const;

  // Lays the table out anew from its contents and its style.
  void generateLayout();
  // Lays out and rewrites the anonymous block (making it when missing).
  // eNotInDatabase for a table outside a database.
  Zcad::ErrorStatus recomputeTableBlock(bool forceUpdate = true);

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  // Grips: 0 the position, 1 the opposite corner (moving it moves the
  // table too).
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;

  // --- copying: a copy in the same drawing makes its own block ---
  Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  struct Cell {
    CString text;
    CString cellStyle;  // empty: by row
    ZcDbObjectId textStyleId;
    double textHeight = 0.0;  // 0: of the cell style
    int alignment = 0;        // 0: of the cell style
    double rotation = 0.0;
    ZcCmColor color;
    bool hasColor = false;
    // The value block a file gave (see above), the text it was read with
    // and whether the file gave the text in the block only.
    std::vector<kxp::KeptDxfGroup> value;
    CString valueText;
    bool textInValueOnly = false;
  };
  struct Range {
    int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    bool contains(int r, int c) const { return r >= minRow && r <= maxRow && c >= minCol && c <= maxCol; }
  };

protected:
  Zcad::ErrorStatus subClose() override;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  bool validCell(int row, int column) const;
  Cell& cell(int row, int column) { return mCells[static_cast<size_t>(row) * mColWidths.size() + column]; }
  const Cell& cell(int row, int column) const {
    return mCells[static_cast<size_t>(row) * mColWidths.size() + column];
  }
  template <class F>
  Zcad::ErrorStatus forCells(int row, int column, F f);
  const kxp::TableLayout& layout() const;
  void invalidate() { mLayoutDirty = true; }
  CString effectiveCellStyle(int row, int column) const;
  ZcGeMatrix3d tableToWorld() const;

  ZcDbObjectId mStyleId;
  ZcDbObjectId mBlockId;
  ZcGePoint3d mPosition;
  ZcGeVector3d mDirection{1.0, 0.0, 0.0};
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  bool mFlowOverride = false;
  ZcDb::FlowDirection mFlow = ZcDb::kTtoB;
  std::vector<double> mRowHeights;  // set heights (0: from the content)
  std::vector<double> mColWidths;   // set widths
  std::vector<bool> mColWidthSet;
  std::vector<Cell> mCells;  // row-major
  std::vector<Range> mMerges;
  // Scale of what the style gives (text heights, margins) after the table
  // was scaled.
  double mContentScale = 1.0;

  mutable bool mLayoutDirty = true;
  mutable kxp::TableLayout* mpLayout = nullptr;
};
