// The in-memory workbook: sheets of cells with values and formats, merged
// areas, column widths and row heights, with the operations a spreadsheet
// program performs on them (sorting rows by keys, fitting widths and heights
// to the text). The automation surface of <com/Excel.h> drives it; the files
// of <com/XlsxFile.h> store it.
//
// Rows and columns count from 1 (row 1 048 576 and column 16 384 at most).
// Sizes follow the spreadsheet conventions: column widths in characters of
// the standard font (11 pt; default 8.43), row heights in points (default 15).
//
// Text metrics are one fixed rule, the same on every machine: a character
// of the 11 pt standard font advances 7 pixels (digits, most letters),
// 8 (capital Latin and Cyrillic letters), 10-11 (m, w, M, W, @, %, Ш, Щ, Ж,
// Ю, Ф, ...), 3-4 (i, l, j, t, f, r, '.', ',', ':', ';', '!', '|', ' ', ''')
// or 14 (East Asian); other sizes scale by size / 11, bold adds a tenth. A
// column is the widest text in pixels plus 5 pixels of padding, divided by 7.
// A line is size x 15 / 11 points high.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kxp::xlsx {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxText = 32767;
inline constexpr double kDefaultColumnWidth = 8.43;
inline constexpr double kDefaultRowHeight = 15.0;
inline constexpr double kDefaultFontSize = 11.0;

enum class HAlign { General, Left, Center, Right, Justify };
enum class VAlign { Bottom, Center, Top, Justify };

struct CellStyle {
  std::wstring numberFormat = L"General";
  HAlign hAlign = HAlign::General;
  VAlign vAlign = VAlign::Bottom;
  double fontSize = kDefaultFontSize;
  bool bold = false;
  bool wrap = false;
  // Degrees counter-clockwise from -90 to 90, or 255 for letters stacked
  // vertically.
  int rotation = 0;

  bool isDefault() const { return *this == CellStyle(); }
  bool operator==(const CellStyle&) const = default;
  bool operator<(const CellStyle& o) const;
};

enum class CellKind { Empty, Number, Text, Boolean };

struct Cell {
  CellKind kind = CellKind::Empty;
  double number = 0;
  std::wstring text;
  bool boolean = false;
  CellStyle style;

  bool hasValue() const { return kind != CellKind::Empty; }
  bool operator==(const Cell&) const = default;
};

struct CellRange {
  int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;

  int rows() const { return lastRow - firstRow + 1; }
  int columns() const { return lastColumn - firstColumn + 1; }
  long long count() const { return static_cast<long long>(rows()) * columns(); }
  bool contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  bool intersects(const CellRange& o) const {
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn && o.firstColumn <= lastColumn;
  }
  bool within(const CellRange& o) const {
    return o.contains(firstRow, firstColumn) && o.contains(lastRow, lastColumn);
  }
  bool valid() const {
    return firstRow >= 1 && firstColumn >= 1 && lastRow <= kMaxRows && lastColumn <= kMaxColumns &&
           firstRow <= lastRow && firstColumn <= lastColumn;
  }
  bool operator==(const CellRange&) const = default;
};

struct SortKey {
  int column = 1;  // sheet column
  bool descending = false;
};

// The text a cell shows under its number format ("General", "0", "0.00",
// "#,##0", "#,##0.00", "0%", "0.00%", "@"; other formats show as General).
std::wstring DisplayText(const Cell& cell);
// "A1"-style references: column letters, and parsing of "B3" / "A1:C4"
// (with or without '$'). Parsing answers false for anything else or out of
// bounds.
std::wstring ColumnName(int column);
std::wstring CellName(int row, int column);
bool ParseCellName(const std::wstring& text, int& row, int& column);
bool ParseRangeName(const std::wstring& text, CellRange& range);
// Width of a text in pixels of the fixed metric (see above).
double TextPixels(const std::wstring& text, double fontSize, bool bold);
// Reads a whole text as a number in the "C" locale (blanks around allowed).
bool ParseNumber(const std::wstring& text, double& value);

class Sheet {
public:
  Sheet(int id, std::wstring name) : m_id(id), m_name(std::move(name)) {}

  int id() const { return m_id; }
  const std::wstring& name() const { return m_name; }
  void setName(std::wstring name) { m_name = std::move(name); }

  // Null when the cell has never been written or formatted.
  const Cell* find(int row, int column) const;
  // The cell, made when missing.
  Cell& at(int row, int column);
  void erase(int row, int column);
  const std::map<std::pair<int, int>, Cell>& cells() const { return m_cells; }

  // Cells with a value or a format, and merged areas; A1 alone when empty.
  CellRange usedRange() const;
  bool isEmpty() const { return m_cells.empty() && m_merges.empty(); }

  double columnWidth(int column) const;
  bool hasCustomWidth(int column) const { return m_widths.count(column) != 0; }
  void setColumnWidth(int column, double width);
  const std::map<int, double>& columnWidths() const { return m_widths; }
  // A set height, or the height the row's text needs (the default for a
  // row without text).
  double rowHeight(int row) const;
  bool hasCustomHeight(int row) const { return m_heights.count(row) != 0; }
  void setRowHeight(int row, double height);
  void clearRowHeight(int row) { m_heights.erase(row); }
  const std::map<int, double>& rowHeights() const { return m_heights; }
  double autoRowHeight(int row) const;

  // Merged areas. Merging removes the areas it overlaps and keeps only the
  // top-left value of the new area; a single cell is not merged.
  const std::vector<CellRange>& merges() const { return m_merges; }
  void merge(const CellRange& range);
  void unmerge(const CellRange& range);
  // The merged area that holds the cell, or null.
  const CellRange* mergeAt(int row, int column) const;

  // Sorts the rows of `range` (whole cells, values with their formats) by
  // the keys: numbers before texts before truth values, texts without
  // regard to case, empty cells last in both orders; equal rows keep their
  // order. With `header` the first row stays. Answers false with a reason,
  // changing nothing, when a merged area crosses the rows to sort.
  bool sortRows(const CellRange& range, const std::vector<SortKey>& keys, bool header, std::wstring& error);

  // Widths of the columns fitted to their widest text (merged cells are
  // left out; a column without text gets the default width).
  void autoFitColumns(int firstColumn, int lastColumn);
  // Heights of the rows fitted to their text (the set heights are removed).
  void autoFitRows(int firstRow, int lastRow);

private:
  int m_id;
  std::wstring m_name;
  std::map<std::pair<int, int>, Cell> m_cells;
  std::map<int, double> m_widths;
  std::map<int, double> m_heights;
  std::vector<CellRange> m_merges;
};

class Workbook {
public:
  Workbook() = default;

  std::vector<Sheet>& sheets() { return m_sheets; }
  const std::vector<Sheet>& sheets() const { return m_sheets; }
  Sheet* sheetById(int id);
  // Index of the sheet of that name (letter case ignored), or -1.
  int indexOf(const std::wstring& name) const;
  // Adds a sheet at `index` named "Sheet<n>" with the first free n, or with
  // the given name.
  Sheet& addSheet(std::size_t index, const std::wstring& name = {});
  // Empty when the name is acceptable for the sheet `selfId` (1 to 31
  // characters, none of : \ / ? * [ ], not starting or ending with ', not
  // used by another sheet), else the reason.
  std::wstring checkSheetName(const std::wstring& name, int selfId) const;

  int activeSheet() const { return m_active; }
  void setActiveSheet(int index) { m_active = index; }

private:
  std::vector<Sheet> m_sheets;
  int m_nextId = 1;
  int m_active = 0;
};

}  // namespace kxp::xlsx
