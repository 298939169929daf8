/*
 * Models a workbook in memory: cell styles, the text and references of cells, sparse sheets with
 * merged areas and sizes, and the ordered list of sheets. Cells sit in a map ordered by row and
 * then column, so work on rows starts at lower_bound({row, 0}) and walks on until the row changes.
 * DisplayText formats a cell and TextPixels estimates its width; row heights and column fitting
 * build on both. Widths and heights that were set have maps of their own, where a missing entry
 * means the default width or a measured height.
 */
#include <com/Workbook.h>

#include <mfc/CString.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <tuple>

namespace kxp::xlsx {

// The first field that differs decides. Both lists need the same fields in the same order, and a
// field left out would make styles that differ in it compare as equal.
bool CellStyle::operator<(const CellStyle& o) const {
  return std::tie(numberFormat, hAlign, vAlign, fontSize, bold, wrap, rotation) <
         std::tie(o.numberFormat, o.hAlign, o.vAlign, o.fontSize, o.bold, o.wrap, o.rotation);
}

// ---------------------------------------------------------------- text

namespace {

std::string Ascii(const std::wstring& s, bool& ok) {
  std::string out;
  ok = true;
  for (wchar_t c : s) {
    if (c > 0x7F) ok = false;
    out += static_cast<char>(c);
  }
  return out;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Shortest text of at most 11 characters, as the General format shows.
std::wstring General(double v) {
  if (v == 0) return L"0";
  char buf[64];
  // Lowers the precision until the text fits, the minus sign not counted: 1/3 gives 12 characters
  // at precision 10 and "0.333333333" at 9, while 123456789012 ends as "1.23457E+11" at 6.
  // Precision 1 is taken whatever its length.
  for (int precision = 10; precision >= 1; --precision) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    std::string s(buf, r.ptr);
    // Trim zeros of the fraction ("1.500" cannot occur with general, but an
    // exponent form keeps its mantissa short).
    if (s.size() - (v < 0 ? 1 : 0) <= 11 || precision == 1) {
      for (char& c : s)
        if (c == 'e') c = 'E';
      return Wide(s);
    }
  }
  return L"";
}

std::wstring Fixed(double v, int decimals, bool thousands) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return General(v);
  std::string s(buf, r.ptr);
  // A small negative value can round to zero: -0.001 with two decimals gives "-0.00", which loses
  // its sign here.
  if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("0.", 1) == std::string::npos)) s.erase(0, 1);
  if (thousands) {
    std::size_t start = s[0] == '-' ? 1 : 0;
    std::size_t end = s.find('.');
    if (end == std::string::npos) end = s.size();
    std::string grouped = s.substr(0, start);
    for (std::size_t i = start; i < end; ++i) {
      grouped += s[i];
      // Digits still to come before the point; a comma follows when they form whole groups of
      // three. In 1234567 that is after the 1 (6 left) and the 4 (3 left).
      std::size_t left = end - i - 1;
      if (left > 0 && left % 3 == 0) grouped += ',';
    }
    s = grouped + s.substr(end);
  }
  return Wide(s);
}

int DecimalsOf(const std::wstring& fmt, std::size_t from) {
  int n = 0;
  for (std::size_t i = from; i < fmt.size() && fmt[i] == L'0'; ++i) ++n;
  return n;
}

double CharPixels(wchar_t c) {
  static const std::wstring narrow3 = L" 'ilj.,:;!|";
  static const std::wstring narrow4 = L"tfr()[]-\"/\\";
  static const std::wstring wide10 = L"mw@%шщжюфыМ";
  static const std::wstring wide11 = L"MWШЩЖЮФЫ";
  // The wide lists must be searched before the capital ranges below, or W would count 8 pixels
  // instead of 11. The widths hold for the default font size; TextPixels scales them.
  if (narrow3.find(c) != std::wstring::npos) return 3;
  if (narrow4.find(c) != std::wstring::npos) return 4;
  if (wide11.find(c) != std::wstring::npos) return 11;
  if (wide10.find(c) != std::wstring::npos) return 10;
  if ((c >= L'A' && c <= L'Z') || (c >= 0x410 && c <= 0x42F) || c == 0x401) return 8;
  if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFF00 && c <= 0xFF60))
    return 14;
  return 7;
}

// Works in points, where a pixel is 0.75: size 10 gives 13.64 points or 18.18 pixels, rounded up
// to 19, so 14.25 points. The 1e-9 keeps an exact pixel count from rounding up.
double LineHeight(double fontSize) {
  double h = fontSize * 15.0 / 11.0;
  return std::ceil(h / 0.75 - 1e-9) * 0.75;  // whole pixels
}

// Yields at least one line, even for an empty text, and a final line feed adds an empty last line.
// Carriage returns are dropped, so CR LF counts as one break.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> out(1);
  for (wchar_t c : text) {
    if (c == L'\n')
      out.emplace_back();
    else if (c != L'\r')
      out.back() += c;
  }
  return out;
}

int CompareText(const std::wstring& a, const std::wstring& b) {
  int c = CString(a.c_str()).CompareNoCase(b.c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

double TextPixels(const std::wstring& text, double fontSize, bool bold) {
  double px = 0;
  for (wchar_t c : text) px += CharPixels(c);
  return px * fontSize / kDefaultFontSize * (bold ? 1.1 : 1.0);
}

// Takes the whole text as one finite decimal number, blanks and tabs around it aside, and leaves
// value untouched on failure. The workbook reader parses cell values, widths and heights through
// it as well.
bool ParseNumber(const std::wstring& text, double& value) {
  std::size_t b = text.find_first_not_of(L" \t");
  std::size_t e = text.find_last_not_of(L" \t");
  if (b == std::wstring::npos) return false;
  bool ok = false;
  std::string s = Ascii(text.substr(b, e - b + 1), ok);
  if (!ok || s.empty()) return false;
  if (s[0] == '+') s.erase(0, 1);
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.' || s[0] == '-')) return false;
  // from_chars would also take "inf" and "-inf", so a digit or a point has to come first, here
  // after the minus and above without one.
  if (s[0] == '-' && (s.size() < 2 || !(std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '.'))) return false;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::wstring DisplayText(const Cell& cell) {
  switch (cell.kind) {
    case CellKind::Empty: return L"";
    case CellKind::Text: return cell.text;
    case CellKind::Boolean: return cell.boolean ? L"TRUE" : L"FALSE";
    case CellKind::Number: break;
  }
  const std::wstring& f = cell.style.numberFormat;
  double v = cell.number;
  if (f == L"0" || f.rfind(L"0.", 0) == 0) {
    bool percent = !f.empty() && f.back() == L'%';
    int d = f == L"0" || f == L"0%" ? 0 : DecimalsOf(f, 2);
    if (percent) return Fixed(v * 100, d, false) + L"%";
    // The length must match "0" or "0." plus d zeros. "0.00E+00" has d = 2 but 8 characters
    // instead of 4, so it falls through to General.
    if (f.size() == static_cast<std::size_t>(d + (d ? 2 : 1))) return Fixed(v, d, false);
  }
  if (f.rfind(L"#,##0", 0) == 0) {
    int d = f.size() > 5 && f[5] == L'.' ? DecimalsOf(f, 6) : 0;
    if (f.size() == static_cast<std::size_t>(5 + (d ? d + 1 : 0))) return Fixed(v, d, true);
  }
  return General(v);
}

std::wstring ColumnName(int column) {
  std::wstring s;
  // The letters are digits of base 26 without a zero, hence the c - 1: 28 gives 'B' (27 % 26 = 1),
  // then 27 / 26 = 1 gives 'A', so "AB".
  for (int c = column; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<wchar_t>(L'A' + (c - 1) % 26));
  return s;
}

std::wstring CellName(int row, int column) { return ColumnName(column) + std::to_wstring(row); }

// Takes "B7" as well as "$B$7", with small or capital letters, and sets row and column only on
// success. "AB12" builds the column as 1 * 26 + 2 = 28.
bool ParseCellName(const std::wstring& text, int& row, int& column) {
  std::size_t i = 0, n = text.size();
  if (i < n && text[i] == L'$') ++i;
  long long c = 0;
  std::size_t letters = 0;
  for (; i < n && std::iswalpha(text[i]) && text[i] < 0x80; ++i, ++letters) {
    c = c * 26 + (std::towupper(text[i]) - L'A' + 1);
    if (c > kMaxColumns) return false;
  }
  if (letters == 0) return false;
  if (i < n && text[i] == L'$') ++i;
  long long r = 0;
  std::size_t digits = 0;
  for (; i < n && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) {
    r = r * 10 + (text[i] - L'0');
    if (r > kMaxRows) return false;
  }
  if (digits == 0 || i != n || r < 1) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(c);
  return true;
}

bool ParseRangeName(const std::wstring& text, CellRange& range) {
  std::size_t colon = text.find(L':');
  int r1, c1, r2, c2;
  if (colon == std::wstring::npos) {
    if (!ParseCellName(text, r1, c1)) return false;
    range = {r1, c1, r1, c1};
    return true;
  }
  if (!ParseCellName(text.substr(0, colon), r1, c1) || !ParseCellName(text.substr(colon + 1), r2, c2)) return false;
  // The corners may come in either order: "C3:A1" becomes A1:C3.
  range = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
  return true;
}

// ---------------------------------------------------------------- sheet

const Cell* Sheet::find(int row, int column) const {
  auto it = m_cells.find({row, column});
  return it == m_cells.end() ? nullptr : &it->second;
}

Cell& Sheet::at(int row, int column) { return m_cells[{row, column}]; }
void Sheet::erase(int row, int column) { m_cells.erase({row, column}); }

CellRange Sheet::usedRange() const {
  if (isEmpty()) return {};
  CellRange r{kMaxRows, kMaxColumns, 1, 1};
  for (const auto& [key, cell] : m_cells) {
    r.firstRow = std::min(r.firstRow, key.first);
    r.lastRow = std::max(r.lastRow, key.first);
    r.firstColumn = std::min(r.firstColumn, key.second);
    r.lastColumn = std::max(r.lastColumn, key.second);
  }
  for (const CellRange& m : m_merges) {
    r.firstRow = std::min(r.firstRow, m.firstRow);
    r.lastRow = std::max(r.lastRow, m.lastRow);
    r.firstColumn = std::min(r.firstColumn, m.firstColumn);
    r.lastColumn = std::max(r.lastColumn, m.lastColumn);
  }
  return r;
}

double Sheet::columnWidth(int column) const {
  auto it = m_widths.find(column);
  return it == m_widths.end() ? kDefaultColumnWidth : it->second;
}

void Sheet::setColumnWidth(int column, double width) { m_widths[column] = std::clamp(width, 0.0, 255.0); }

// Without a set height the row is measured anew at each call, so it follows changes of its cells.
double Sheet::rowHeight(int row) const {
  auto it = m_heights.find(row);
  return it == m_heights.end() ? autoRowHeight(row) : it->second;
}

void Sheet::setRowHeight(int row, double height) { m_heights[row] = std::clamp(height, 0.0, 409.5); }

double Sheet::autoRowHeight(int row) const {
  double h = kDefaultRowHeight;
  for (auto it = m_cells.lower_bound({row, 0}); it != m_cells.end() && it->first.first == row; ++it) {
    const Cell& cell = it->second;
    const CellStyle& s = cell.style;
    const CellRange* m = mergeAt(row, it->first.second);
    if (m && m->rows() > 1) continue;
    double line = LineHeight(s.fontSize);
    double need = line;
    std::wstring text = DisplayText(cell);
    if (!text.empty()) {
      if (s.rotation == 255) {
        need = line * static_cast<double>(text.size());
      } else if (s.rotation != 0) {
        double px = TextPixels(text, s.fontSize, s.bold);
        double a = std::abs(s.rotation) * 3.14159265358979323846 / 180.0;
        // The slanted text adds its length by the sine and its line height by the cosine. At 90
        // degrees, 100 pixels need 100 * 0.75 + 3 = 78 points.
        need = std::max(line, px * 0.75 * std::sin(a) + line * std::cos(a) + 3);
      } else if (s.wrap) {
        double width = m ? 0 : columnWidth(it->first.second) * 7;
        if (m)
          for (int c = m->firstColumn; c <= m->lastColumn; ++c) width += columnWidth(c) * 7;
        int lines = 0;
        for (const std::wstring& l : Lines(text)) {
          double px = TextPixels(l, s.fontSize, s.bold);
          // 150 pixels in a column 10 characters wide (70 pixels) wrap to 3 lines, and an empty
          // line still counts as 1. The 1e-9 keeps a text that fits exactly from taking one more.
          lines += std::max(1, static_cast<int>(std::ceil(px / std::max(width, 1.0) - 1e-9)));
        }
        need = line * lines;
      }
    }
    h = std::max(h, need);
  }
  return std::min(h, 409.5);
}

// The pointer goes into m_merges and must not be kept across merge or unmerge.
const CellRange* Sheet::mergeAt(int row, int column) const {
  for (const CellRange& m : m_merges)
    if (m.contains(row, column)) return &m;
  return nullptr;
}

void Sheet::merge(const CellRange& range) {
  if (range.count() <= 1) return;
  CellRange area = range;
  // Areas that overlap are absorbed, as the spreadsheet does.
  for (bool grown = true; grown;) {
    // Repeats because growing can reach an area already passed over. With C3:D3 and then B1:C1
    // stored, merging A1:B3 first grows to A1:C3, and the second pass takes in C3:D3 to give
    // A1:D3.
    grown = false;
    for (const CellRange& m : m_merges) {
      if (m.intersects(area) && !m.within(area)) {
        area = {std::min(area.firstRow, m.firstRow), std::min(area.firstColumn, m.firstColumn),
                std::max(area.lastRow, m.lastRow), std::max(area.lastColumn, m.lastColumn)};
        grown = true;
      }
    }
  }
  // After the loop an area that touches the new one lies within it, so the merged areas stay free
  // of overlap.
  m_merges.erase(std::remove_if(m_merges.begin(), m_merges.end(), [&](const CellRange& m) { return m.intersects(area); }),
                 m_merges.end());
  for (auto it = m_cells.lower_bound({area.firstRow, 0}); it != m_cells.end() && it->first.first <= area.lastRow; ++it) {
    if (it->first == std::make_pair(area.firstRow, area.firstColumn)) continue;
    if (area.contains(it->first.first, it->first.second)) {
      // Covered cells lose their value but keep their format; the top left cell keeps both.
      it->second.kind = CellKind::Empty;
      it->second.text.clear();
    }
  }
  m_merges.push_back(area);
}

void Sheet::unmerge(const CellRange& range) {
  m_merges.erase(std::remove_if(m_merges.begin(), m_merges.end(), [&](const CellRange& m) { return m.intersects(range); }),
                 m_merges.end());
}

namespace {

int Rank(const Cell* c) {
  if (!c || c->kind == CellKind::Empty) return 3;
  return c->kind == CellKind::Number ? 0 : c->kind == CellKind::Text ? 1 : 2;
}

// Order of two key cells for an ascending (or descending) sort; empty cells
// go last either way.
int CompareKeys(const Cell* a, const Cell* b, bool descending) {
  int ra = Rank(a), rb = Rank(b);
  // Settled before the sign is turned, so empty cells stay last in a descending sort too.
  if (ra == 3 || rb == 3) return ra == rb ? 0 : ra == 3 ? 1 : -1;
  int c = 0;
  if (ra != rb) c = ra < rb ? -1 : 1;
  else if (ra == 0) c = a->number < b->number ? -1 : a->number > b->number ? 1 : 0;
  else if (ra == 1) c = CompareText(a->text, b->text);
  else c = a->boolean == b->boolean ? 0 : a->boolean ? 1 : -1;
  return descending ? -c : c;
}

}  // namespace

// Checks its arguments and the merged areas before moving a cell, so a false return leaves the
// sheet as it was. Cells outside the columns of the range stay in place, and set row heights do
// not move with the rows.
bool Sheet::sortRows(const CellRange& range, const std::vector<SortKey>& keys, bool header, std::wstring& error) {
  if (!range.valid()) {
    error = L"The sort range is not valid.";
    return false;
  }
  if (keys.empty()) {
    error = L"No sort key was given.";
    return false;
  }
  for (const SortKey& k : keys) {
    if (k.column < range.firstColumn || k.column > range.lastColumn) {
      error = L"The sort key " + ColumnName(k.column) + L" is outside the range to sort.";
      return false;
    }
  }
  int first = range.firstRow + (header ? 1 : 0);
  if (first > range.lastRow) return true;
  CellRange data{first, range.firstColumn, range.lastRow, range.lastColumn};
  for (const CellRange& m : m_merges) {
    if (m.intersects(data)) {
      error = L"To do this, all the merged cells need to be the same size (a merged area crosses the rows to sort).";
      return false;
    }
  }
  // Take the rows out, order them, put them back.
  int n = data.rows();
  std::vector<std::map<int, Cell>> rows(static_cast<std::size_t>(n));
  for (auto it = m_cells.lower_bound({first, 0}); it != m_cells.end() && it->first.first <= data.lastRow;) {
    if (it->first.second >= data.firstColumn && it->first.second <= data.lastColumn) {
      rows[static_cast<std::size_t>(it->first.first - first)][it->first.second] = std::move(it->second);
      it = m_cells.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  auto cellOf = [&](int r, int column) -> const Cell* {
    const auto& row = rows[static_cast<std::size_t>(r)];
    auto it = row.find(column);
    return it == row.end() ? nullptr : &it->second;
  };
  // order[i] becomes the old offset of the row that lands at i: keys 3, 1, 2 give {1, 2, 0}. The
  // stable sort keeps rows with equal keys in their former order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (const SortKey& k : keys) {
      int c = CompareKeys(cellOf(a, k.column), cellOf(b, k.column), k.descending);
      if (c != 0) return c < 0;
    }
    return false;
  });
  for (int i = 0; i < n; ++i)
    for (auto& [column, cell] : rows[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])])
      m_cells[{first + i, column}] = std::move(cell);
  return true;
}

void Sheet::autoFitColumns(int firstColumn, int lastColumn) {
  std::map<int, double> widest;
  for (const auto& [key, cell] : m_cells) {
    int c = key.second;
    if (c < firstColumn || c > lastColumn || !cell.hasValue()) continue;
    const CellRange* m = mergeAt(key.first, c);
    // Text merged across columns does not tell how wide a single one of them must be.
    if (m && m->columns() > 1) continue;
    const CellStyle& s = cell.style;
    double px = 0;
    if (s.rotation == 90 || s.rotation == -90 || s.rotation == 255) {
      px = LineHeight(s.fontSize) / 0.75;
      if (s.rotation == 255) px = 0;
      if (s.rotation == 255)
        for (wchar_t ch : DisplayText(cell)) px = std::max(px, CharPixels(ch) * s.fontSize / kDefaultFontSize);
    } else {
      for (const std::wstring& l : Lines(DisplayText(cell))) px = std::max(px, TextPixels(l, s.fontSize, s.bold));
      if (s.rotation != 0) px *= std::cos(std::abs(s.rotation) * 3.14159265358979323846 / 180.0);
    }
    widest[c] = std::max(widest[c], px);
  }
  for (int c = firstColumn; c <= lastColumn; ++c) {
    auto it = widest.find(c);
    if (it == widest.end()) {
      m_widths.erase(c);
      continue;
    }
    // Adds 5 pixels of padding and converts at 7 pixels per character: 64 pixels give 69 / 7 =
    // 9.857, rounded to steps of 1/256 as 9.8555.
    double width = std::ceil(it->second + 5) / 7.0;
    setColumnWidth(c, std::round(width * 256) / 256);
  }
}

// Dropping the set heights is enough, since rowHeight then measures the rows.
void Sheet::autoFitRows(int firstRow, int lastRow) {
  for (auto it = m_heights.lower_bound(firstRow); it != m_heights.end() && it->first <= lastRow;)
    it = m_heights.erase(it);
}

// ---------------------------------------------------------------- workbook

Sheet* Workbook::sheetById(int id) {
  for (Sheet& s : m_sheets)
    if (s.id() == id) return &s;
  return nullptr;
}

int Workbook::indexOf(const std::wstring& name) const {
  for (std::size_t i = 0; i < m_sheets.size(); ++i)
    if (CompareText(m_sheets[i].name(), name) == 0) return static_cast<int>(i);
  return -1;
}

// A given name is taken unchecked, so callers run checkSheetName first. The reference may dangle
// once another sheet is added.
Sheet& Workbook::addSheet(std::size_t index, const std::wstring& name) {
  std::wstring n = name;
  for (int k = 1; n.empty(); ++k)
    if (indexOf(L"Sheet" + std::to_wstring(k)) < 0) n = L"Sheet" + std::to_wstring(k);
  index = std::min(index, m_sheets.size());
  // Keeps the same sheet active when one is put at or before it: active 1 becomes 2 on an insert
  // at 0.
  if (static_cast<int>(index) <= m_active && !m_sheets.empty()) ++m_active;
  return *m_sheets.insert(m_sheets.begin() + static_cast<std::ptrdiff_t>(index), Sheet(m_nextId++, n));
}

// Returns an empty text for a usable name, otherwise the reason. selfId excepts the sheet being
// renamed, which may then change just the case of its name.
std::wstring Workbook::checkSheetName(const std::wstring& name, int selfId) const {
  if (name.empty() || name.size() > 31) return L"A sheet name has 1 to 31 characters.";
  if (name.find_first_of(L":\\/?*[]") != std::wstring::npos)
    return L"A sheet name cannot contain any of the characters : \\ / ? * [ ].";
  if (name.front() == L'\'' || name.back() == L'\'') return L"A sheet name cannot begin or end with an apostrophe.";
  for (const Sheet& s : m_sheets)
    if (s.id() != selfId && CompareText(s.name(), name) == 0)
      return L"The sheet name \"" + name + L"\" is already taken.";
  return {};
}

}  // namespace kxp::xlsx
