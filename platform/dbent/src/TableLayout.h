// The layout of a table (private to the component): the resolved look of
// every cell, the row heights and column widths, the grid segments and the
// text lines, all in the table's own frame (origin at the position, x along
// the direction, y up in the plane; rows go down from y = 0 when they flow
// from top to bottom, up from y = 0 otherwise).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <dbent/Table.h>
#include <ge/Point3d.h>
#include <gi/TextStyle.h>

namespace kxp {

struct TableSegment {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ZcCmColor color;  // by block: the entity's
  ZcDb::LineWeight weight = ZcDb::kLnWtByBlock;
};

// A cell (or merged range) filled with its style's background colour.
struct TableFill {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ZcCmColor color;
};

struct TableTextLine {
  std::wstring text;
  double x = 0, y = 0;  // start of the base line
  double angle = 0;     // of the base line, from the table's x axis
  ZcGiTextStyle style;  // its text size is the height
  ZcDbObjectId textStyleId;
  ZcCmColor color;
  std::array<ZcGePoint3d, 4> outline;  // the line's box
};

struct TableCellLayout {
  CString styleName;
  ZcDbObjectId textStyleId;
  double height = 0;
  ZcDb::CellAlignment alignment = ZcDb::kTopLeft;
  ZcCmColor color;
  double margins[4] = {0, 0, 0, 0};  // top, left, bottom, right
};

struct TableLayoutInput {
  const ZcDbObjectId& styleId;
  bool flowOverride;
  ZcDb::FlowDirection flow;
  const std::vector<double>& rowHeights;
  const std::vector<double>& colWidths;
  const std::vector<bool>& colWidthSet;
  const std::vector<ZcDbTable::Cell>& cells;
  const std::vector<ZcDbTable::Range>& merges;
  double contentScale;
  ZcDbDatabase* db;
};

struct TableLayout {
  ZcDb::FlowDirection flow = ZcDb::kTtoB;
  bool titleSuppressed = false;
  bool headerSuppressed = false;
  int rows = 0, cols = 0;
  std::vector<double> rowH, colW, rowNeed, colNeed;
  std::vector<double> xs{0.0};  // column boundaries (cols + 1)
  std::vector<double> ys{0.0};  // row boundaries along the flow (rows + 1)
  double totalHeight = 0;
  std::vector<TableCellLayout> cells;
  std::vector<TableFill> fills;
  std::vector<TableSegment> segments;
  std::vector<TableTextLine> texts;

  const TableCellLayout& at(int r, int c) const { return cells[static_cast<size_t>(r) * cols + c]; }
  // The rectangle of rows r0..r1 and columns c0..c1.
  void rect(int r0, int r1, int c0, int c1, double& x0, double& x1, double& y0, double& y1) const;
  // The lowest and highest y of the table.
  void verticalSpan(double& y0, double& y1) const;
};

void BuildTableLayout(const TableLayoutInput& in, TableLayout& out);

// Splits a cell text into lines at "\n", "\r\n" and "\P".
std::vector<std::wstring> SplitCellLines(const std::wstring& text);

}  // namespace kxp
