// Workbooks written with libxlsxwriter.
#include <com/XlsxFile.h>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include <mfc/SessionClock.h>
#include <win/SafeSave.h>

#include "Internal.h"

namespace kxp::xlsx {

namespace {

std::string U8(const std::wstring& s) { return kxp::comimpl::Narrow(s); }

// Maps each distinct CellStyle to one library format, so cells with equal styles share it. The
// formats belong to the workbook; the cache keeps bare pointers that must not be used after
// workbook_close().
class FormatCache {
public:
  explicit FormatCache(lxw_workbook* book) : m_book(book) {}

  // A default style gives null, which the library takes as "no format". Other styles are looked up
  // by value, and a miss creates a format from just the fields that differ from the defaults: a
  // style that is only bold gets a single format_set_bold() call.
  lxw_format* get(const CellStyle& s) {
    if (s.isDefault()) return nullptr;
    auto it = m_formats.find(s);
    if (it != m_formats.end()) return it->second;
    lxw_format* f = workbook_add_format(m_book);
    if (s.numberFormat != L"General") format_set_num_format(f, U8(s.numberFormat).c_str());
    switch (s.hAlign) {
      case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
      case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
      case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
      case HAlign::Justify: format_set_align(f, LXW_ALIGN_JUSTIFY); break;
      case HAlign::General: break;
    }
    switch (s.vAlign) {
      case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
      case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
      case VAlign::Justify: format_set_align(f, LXW_ALIGN_VERTICAL_JUSTIFY); break;
      case VAlign::Bottom: break;
    }
    if (s.fontSize != kDefaultFontSize) format_set_font_size(f, s.fontSize);
    if (s.bold) format_set_bold(f);
    if (s.wrap) format_set_text_wrap(f);
    // 270 is the library's special value for letters stacked from top to bottom, and a stored
    // rotation of 255 selects it. Zero sets nothing.
    if (s.rotation == 255)
      format_set_rotation(f, 270);
    else if (s.rotation != 0)
      format_set_rotation(f, static_cast<int16_t>(s.rotation));
    m_formats[s] = f;
    return f;
  }

private:
  lxw_workbook* m_book;
  std::map<CellStyle, lxw_format*> m_formats;
};

// Turns a library result into true or false and records the message. A message already in error
// stays, so after several failures the caller reads the first one.
bool Check(lxw_error e, const std::wstring& what, std::wstring& error) {
  if (e == LXW_NO_ERROR) return true;
  if (error.empty()) error = what + L": " + kxp::comimpl::Widen(lxw_strerror(e)) + L".";
  return false;
}

bool WriteSheet(lxw_workbook* wb, FormatCache& formats, const Sheet& sheet, std::wstring& error) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, U8(sheet.name()).c_str());
  if (!ws) {
    error = L"The sheet \"" + sheet.name() + L"\" cannot be written (its name is not accepted).";
    return false;
  }
  // In the steps below Check() stands before "&& ok", so the remaining writes still run after a
  // failure. With the operands swapped they would be skipped.
  bool ok = true;
  for (const auto& [column, width] : sheet.columnWidths())
    ok = Check(worksheet_set_column(ws, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1), width,
                                    nullptr),
               L"A column width cannot be written", error) && ok;
  // Rows with a set height, and rows whose text needs more than the
  // default (the reader of the file may not fit rows itself).
  std::map<int, double> heights = sheet.rowHeights();
  // A height set in the sheet wins, since its row is already in the map. An automatic height is
  // added only when it differs from the default, with a small tolerance for rounding.
  for (const auto& [key, cell] : sheet.cells()) {
    if (heights.count(key.first)) continue;
    double h = sheet.autoRowHeight(key.first);
    if (std::abs(h - kDefaultRowHeight) > 1e-9) heights[key.first] = h;
  }
  for (const auto& [row, height] : heights)
    ok = Check(worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), height, nullptr), L"A row height cannot be written",
               error) && ok;
  for (const CellRange& m : sheet.merges()) {
    const Cell* topLeft = sheet.find(m.firstRow, m.firstColumn);
    // The sheet counts rows and columns from 1, the library from 0: the area B2:C3 goes out as 1,
    // 1, 2, 2. The format of the top left cell is used for the whole area.
    ok = Check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow - 1), static_cast<lxw_col_t>(m.firstColumn - 1),
                                     static_cast<lxw_row_t>(m.lastRow - 1), static_cast<lxw_col_t>(m.lastColumn - 1), "",
                                     topLeft ? formats.get(topLeft->style) : nullptr),
               L"A merged area cannot be written", error) && ok;
  }
  // Cells after the merged areas: they overwrite the blanks of the areas.
  for (const auto& [key, cell] : sheet.cells()) {
    lxw_row_t r = static_cast<lxw_row_t>(key.first - 1);
    lxw_col_t c = static_cast<lxw_col_t>(key.second - 1);
    lxw_format* f = formats.get(cell.style);
    lxw_error e = LXW_NO_ERROR;
    switch (cell.kind) {
      case CellKind::Number: e = worksheet_write_number(ws, r, c, cell.number, f); break;
      case CellKind::Text:
        // An empty text goes out as a blank, which keeps the cell's format. The library ignores a
        // blank that has no format.
        e = cell.text.empty() ? worksheet_write_blank(ws, r, c, f) : worksheet_write_string(ws, r, c, U8(cell.text).c_str(), f);
        break;
      case CellKind::Boolean: e = worksheet_write_boolean(ws, r, c, cell.boolean ? 1 : 0, f); break;
      case CellKind::Empty:
        if (f) e = worksheet_write_blank(ws, r, c, f);
        break;
    }
    ok = Check(e, L"The cell " + CellName(key.first, key.second) + L" of \"" + sheet.name() + L"\" cannot be written", error) && ok;
  }
  return ok;
}

}  // namespace

bool WriteXlsx(const Workbook& book, const std::wstring& path, std::wstring& error) {
  error.clear();
  if (book.sheets().empty()) {
    error = L"A workbook needs at least one sheet.";
    return false;
  }
  // Written whole or not at all: the library writes a temporary file beside
  // the target that is flushed and renamed over it.
  kxp::SafeSaveFile file;
  if (const int err = file.open(kxp::comimpl::NativePath(path)); err != 0) {
    error = L"The file \"" + path + L"\" cannot be written: " + kxp::comimpl::Widen(std::strerror(err)) + L".";
    return false;
  }
  // The library opens its output by path, so the handle held by the save is given up before
  // workbook_new_opt() runs.
  file.releaseHandle();
  const std::string tmp = file.tempPath();
  lxw_workbook_options options{};
  // In constant memory mode the library flushes a row once a later one is started. Merged areas
  // are written here before the cells, so all rows have to stay in memory until the close.
  options.constant_memory = LXW_FALSE;
  options.use_zip64 = LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(tmp.c_str(), &options);
  if (!wb) {
    error = L"The workbook cannot be created.";
    return false;
  }
  // The workbook's creation time (docProps/core.xml) is the session's fixed
  // time, or SOURCE_DATE_EPOCH, when there is one: a reproducible run writes
  // the same bytes. Otherwise the library takes the clock.
  bool ok = true;
  std::int64_t fixedTime = 0;
  if (kxp::ReproducibleTime(fixedTime)) {
    lxw_doc_properties properties{};
    properties.created = static_cast<time_t>(fixedTime);
    ok = Check(workbook_set_properties(wb, &properties), L"The workbook's properties cannot be set", error);
  }
  FormatCache formats(wb);
  for (const Sheet& s : book.sheets()) ok = WriteSheet(wb, formats, s, error) && ok;
  // The index counts from 0. A value outside the list, such as -1, leaves the library's own choice
  // of active sheet.
  int active = book.activeSheet();
  if (ok && active >= 0 && static_cast<std::size_t>(active) < book.sheets().size()) {
    lxw_worksheet* ws = workbook_get_worksheet_by_name(wb, U8(book.sheets()[static_cast<std::size_t>(active)].name()).c_str());
    if (ws) worksheet_activate(ws);
  }
  // The close writes the file and frees the workbook with its sheets and formats, so it runs after
  // a failure too. Its result counts only when everything before it succeeded, and it has to come
  // before commit(), which puts the finished file in place.
  lxw_error closed = workbook_close(wb);
  if (ok) ok = Check(closed, L"The workbook file \"" + path + L"\" cannot be written", error);
  if (!ok) return false;  // the temporary file goes with the save
  if (const int err = file.commit(); err != 0) {
    error = L"The file \"" + path + L"\" cannot be replaced: " + kxp::comimpl::Widen(std::strerror(err)) + L".";
    return false;
  }
  return ok;
}

}  // namespace kxp::xlsx
