/*
 * Turns the raw data of a table (sizes, cells, merged ranges, table style) into drawable geometry
 * in the table's own frame. BuildTableLayout works in passes that depend on each other: the look
 * of the cells, column widths, wrapping to those widths, row heights from the wrapped text, then
 * fills, text lines and grid segments. A scratch array parallel to the output cells carries the
 * measured text blocks from pass to pass. A lookup from cell to merged range decides which cell
 * speaks for a range and which inner lines disappear.
 */
#include "TableLayout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include <db/Database.h>
#include <gi/TextMetrics.h>

namespace kxp {

namespace {

// Loads a text style once per id and keeps it for the length of one layout run. CellWork::style
// points into the entries, so a container that moves its elements on growth would leave those
// pointers dangling.
struct StyleCache {
  std::deque<std::pair<ZcDbObjectId, ZcGiTextStyle>> entries;  // stable references
  ZcDbDatabase* db = nullptr;

  // The resolved id (the database's current style for null) and its style.
  const ZcGiTextStyle& get(ZcDbObjectId& id) {
    // The id is changed in place, so the caller's cell keeps the resolved id and the text lines
    // later carry it too.
    if (id.isNull() && db != nullptr) id = db->textstyle();
    for (auto& e : entries)
      if (e.first == id) return e.second;
    ZcGiTextStyle style;
    // A style that cannot be read becomes a default one and is cached like the others, so the
    // failed read is not repeated for the next cell with that id.
    if (id.isNull() || fromZcDbTextStyle(style, id) != Zcad::eOk) style = ZcGiTextStyle();
    entries.emplace_back(id, style);
    return entries.back().second;
  }
};

// The width is taken after control codes are expanded, because the raw characters of a code are
// not what gets drawn.
double LineWidth(const std::wstring& line, double height, double xScale) {
  const std::wstring shown = TextMetrics::expandControlCodes(line.c_str(), -1);
  return TextMetrics::measure(shown, height, xScale).advance;
}

// Greedy word wrap of one line to a width (a word wider than the width
// keeps a line of its own).
std::vector<std::wstring> Wrap(const std::wstring& line, double width, double height, double xScale) {
  std::vector<std::wstring> out;
  if (LineWidth(line, height, xScale) <= width) {
    out.push_back(line);
    return out;
  }
  std::vector<std::wstring> words;
  size_t start = 0;
  // The bound includes line.size() so that a trailing space gives a last empty word. Runs of
  // spaces give empty words as well: "a  b" becomes "a", "", "b", and joining these with single
  // spaces restores both blanks.
  while (start <= line.size()) {
    const size_t sp = line.find(L' ', start);
    words.push_back(line.substr(start, sp == std::wstring::npos ? std::wstring::npos : sp - start));
    if (sp == std::wstring::npos) break;
    start = sp + 1;
  }
  std::wstring cur;
  bool have = false;
  for (const std::wstring& w : words) {
    if (!have) {
      cur = w;
      have = true;
      continue;
    }
    // The whole trial line is measured, not the sum of its words, so the joining space counts.
    // Where a break is made, the one space at the break is dropped.
    const std::wstring trial = cur + L" " + w;
    if (LineWidth(trial, height, xScale) <= width) {
      cur = trial;
    } else {
      out.push_back(cur);
      cur = w;
    }
  }
  if (have) out.push_back(cur);
  return out;
}

// The text block of one cell while the layout is worked out. widths runs parallel to lines, so
// measure must be called again whenever lines changes, and style must be set before the first
// call.
struct CellWork {
  std::vector<std::wstring> lines;
  std::vector<double> widths;
  const ZcGiTextStyle* style = nullptr;
  double rotation = 0;
  double W = 0, H = 0;  // content block, unrotated
  void measure(double h) {
    widths.clear();
    W = 0;
    for (const auto& l : lines) {
      widths.push_back(LineWidth(l, h, style->xScale()));
      W = std::max(W, widths.back());
    }
    const double n = static_cast<double>(lines.size());
    // One line takes h and each further line adds one line pitch. An empty cell still gets the
    // height of one line, which keeps its row from collapsing.
    H = n > 0 ? h + (n - 1) * TextMetrics::kLineSpacingFactor * h : h;
  }
  // Width of the upright box around the rotated block. With W = 10, H = 2 and a quarter turn,
  // needX gives 2 and needY gives 10.
  double needX() const { return std::fabs(std::cos(rotation)) * W + std::fabs(std::sin(rotation)) * H; }
  double needY() const { return std::fabs(std::sin(rotation)) * W + std::fabs(std::cos(rotation)) * H; }
};

}  // namespace

// An empty text gives no lines at all, which later passes read as "nothing to draw or fit".
// Otherwise there is one line more than there are breaks: "a\Pb" gives "a" and "b", and a break at
// the end gives a last empty line.
std::vector<std::wstring> SplitCellLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  if (text.empty()) return lines;
  std::wstring cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t ch = text[i];
    // Only the carriage return of a pair is dropped here; the line feed after it makes the break.
    // A lone carriage return stays in the text.
    if (ch == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    if (ch == L'\n') {
      lines.push_back(cur);
      cur.clear();
    } else if (ch == L'\\' && i + 1 < text.size() && (text[i + 1] == L'P')) {
      lines.push_back(cur);
      cur.clear();
      ++i;
    } else {
      cur += ch;
    }
  }
  lines.push_back(cur);
  return lines;
}

// The result has y0 below y1 for both flows when heights are positive. With ys = {0, 2, 5}, row 1
// spans -5 to -2 when rows flow down and 2 to 5 when they flow up. The row and column ends are
// inclusive, hence the + 1.
void TableLayout::rect(int r0, int r1, int c0, int c1, double& x0, double& x1, double& y0, double& y1) const {
  x0 = xs[c0];
  x1 = xs[c1 + 1];
  if (flow == ZcDb::kTtoB) {
    y1 = -ys[r0];
    y0 = -ys[r1 + 1];
  } else {
    y0 = ys[r0];
    y1 = ys[r1 + 1];
  }
}

void TableLayout::verticalSpan(double& y0, double& y1) const {
  if (flow == ZcDb::kTtoB) {
    y0 = -totalHeight;
    y1 = 0;
  } else {
    y0 = 0;
    y1 = totalHeight;
  }
}

// The grid size comes from the lengths of rowHeights and colWidths; the cell, width-flag and merge
// lists are checked against it. Whatever out held before is discarded first.
void BuildTableLayout(const TableLayoutInput& in, TableLayout& out) {
  out = TableLayout();
  const int rows = static_cast<int>(in.rowHeights.size()), cols = static_cast<int>(in.colWidths.size());
  out.rows = rows;
  out.cols = cols;
  // The scale applies to sizes taken from the style (text height and margins). A text height set
  // on the cell itself is used as it stands. Zero, negative or non-finite scales count as 1.
  const double k = in.contentScale > 0.0 && std::isfinite(in.contentScale) ? in.contentScale : 1.0;

  // The style: the table's, or the defaults.
  std::map<CString, TableCellStyleData> styles;  // by upper-case name
  {
    ZcDbTableStyle defaults;
    ZcDbTableStyle* opened = nullptr;
    const bool haveStyle = !in.styleId.isNull() && zcdbOpenObject(opened, in.styleId, ZcDb::kForRead) == Zcad::eOk;
    const ZcDbTableStyle* style = haveStyle ? opened : &defaults;
    // The cell styles are copied so that the table style can be closed before the layout starts.
    // Upper-case keys make the lookup ignore case, as the table style's own lookup does.
    for (const CString& name : style->cellStyles()) {
      CString key = name;
      key.MakeUpper();
      if (const TableCellStyleData* data = style->cellStyleData(name.GetString())) styles[key] = *data;
    }
    out.flow = in.flowOverride ? in.flow : style->flowDirection();
    out.titleSuppressed = style->isTitleSuppressed();
    out.headerSuppressed = style->isHeaderSuppressed();
    if (haveStyle) opened->close();
  }
  // Falls back from the asked name to the data style, then to a built-in data style. The returned
  // references stay good for the whole run, since the map is no longer changed and the last
  // fallback is static.
  auto styleOf = [&](const CString& name) -> const TableCellStyleData& {
    CString key = name;
    key.MakeUpper();
    auto it = styles.find(key);
    if (it == styles.end()) it = styles.find(CString(L"_DATA"));
    if (it == styles.end()) {  // a damaged style without its data cell style
      static const TableCellStyleData fallback = [] {
        const ZcDbTableStyle defaults;
        for (const CString& name : defaults.cellStyles()) {
          CString upper = name;
          upper.MakeUpper();
          if (upper == L"_DATA") return *defaults.cellStyleData(name.GetString());
        }
        return TableCellStyleData();
      }();
      return fallback;
    }
    return it->second;
  };

  // A flag list shorter than the column list means the remaining columns have no fixed width.
  auto widthSet = [&in](int c) { return static_cast<size_t>(c) < in.colWidthSet.size() && in.colWidthSet[c]; };

  // A range outside the grid or reversed (a damaged record) merges nothing.
  auto inGrid = [rows, cols](const ZcDbTable::Range& m) {
    return m.minRow >= 0 && m.minCol >= 0 && m.maxRow < rows && m.maxCol < cols && m.minRow <= m.maxRow &&
           m.minCol <= m.maxCol;
  };

  // Merged ranges: the anchor of each cell.
  std::vector<int> mergeOf(static_cast<size_t>(rows) * cols, -1);
  for (size_t i = 0; i < in.merges.size(); ++i) {
    const auto& m = in.merges[i];
    if (!inGrid(m)) continue;
    for (int r = m.minRow; r <= m.maxRow; ++r)
      for (int c = m.minCol; c <= m.maxCol; ++c) mergeOf[static_cast<size_t>(r) * cols + c] = static_cast<int>(i);
  }
  auto idx = [cols](int r, int c) { return static_cast<size_t>(r) * cols + c; };
  // A cell outside any range is its own anchor; in a range it is the cell of the lowest row and
  // column. Text and background are produced for anchors only.
  auto isAnchor = [&](int r, int c) {
    const int m = mergeOf[idx(r, c)];
    return m < 0 || (in.merges[m].minRow == r && in.merges[m].minCol == c);
  };

  // The look of every cell.
  StyleCache cache;
  cache.db = in.db;
  out.cells.resize(static_cast<size_t>(rows) * cols);
  std::vector<CellWork> work(static_cast<size_t>(rows) * cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // A damaged record may hold fewer cells than its grid: the rest are empty.
      static const ZcDbTable::Cell kEmptyCell{};
      const ZcDbTable::Cell& cell = idx(r, c) < in.cells.size() ? in.cells[idx(r, c)] : kEmptyCell;
      TableCellLayout& cl = out.cells[idx(r, c)];
      if (!cell.cellStyle.IsEmpty()) {
        cl.styleName = cell.cellStyle;
      } else {
        // rr is the row number counted after the title. With nothing suppressed, row 0 is the
        // title and row 1 the header; the title row itself ends with rr = -1, so it cannot become
        // the header too. With the title suppressed, row 0 is the header.
        int rr = r;
        cl.styleName = L"_DATA";
        if (!out.titleSuppressed) {
          if (rr == 0) cl.styleName = L"_TITLE";
          --rr;
        }
        if (!out.headerSuppressed && rr == 0) cl.styleName = L"_HEADER";
      }
      const TableCellStyleData& sd = styleOf(cl.styleName);
      cl.height = cell.textHeight > 0.0 ? cell.textHeight : sd.textHeight * k;
      cl.alignment = cell.alignment != 0 ? static_cast<ZcDb::CellAlignment>(cell.alignment) : sd.alignment;
      cl.color = cell.hasColor ? cell.color : sd.textColor;
      for (int i = 0; i < 4; ++i) cl.margins[i] = sd.margins[i] * k;
      cl.textStyleId = !cell.textStyleId.isNull() ? cell.textStyleId : sd.textStyleId;
      CellWork& w = work[idx(r, c)];
      w.style = &cache.get(cl.textStyleId);
      w.rotation = cell.rotation;
      if (isAnchor(r, c)) w.lines = SplitCellLines(std::wstring(cell.text.GetString()));
      w.measure(cl.height);
    }
  }

  // Column widths.
  out.colNeed.assign(cols, 0.0);
  // Ranges spanning several columns are left out here, as their text has more than one column to
  // sit in. A range going down a single column still counts, through its anchor.
  for (int c = 0; c < cols; ++c) {
    bool any = false;
    for (int r = 0; r < rows; ++r) {
      const int m = mergeOf[idx(r, c)];
      if (m >= 0 && in.merges[m].minCol != in.merges[m].maxCol) continue;
      if (!isAnchor(r, c)) continue;
      const CellWork& w = work[idx(r, c)];
      const TableCellLayout& cl = out.cells[idx(r, c)];
      if (w.lines.empty()) continue;
      out.colNeed[c] = std::max(out.colNeed[c], w.needX() + cl.margins[1] + cl.margins[3]);
      any = true;
    }
    // A column without text of its own gets room for one text height plus margins, taken from its
    // first row.
    if (!any && rows > 0) {
      const TableCellLayout& cl = out.cells[idx(0, c)];
      out.colNeed[c] = cl.height + cl.margins[1] + cl.margins[3];
    }
  }
  out.colW.resize(cols);
  for (int c = 0; c < cols; ++c) out.colW[c] = widthSet(c) ? in.colWidths[c] : out.colNeed[c];
  for (const auto& m : in.merges) {
    if (!inGrid(m) || m.minCol == m.maxCol) continue;
    const CellWork& w = work[idx(m.minRow, m.minCol)];
    const TableCellLayout& cl = out.cells[idx(m.minRow, m.minCol)];
    if (w.lines.empty()) continue;
    const double need = w.needX() + cl.margins[1] + cl.margins[3];
    double sum = 0;
    for (int c = m.minCol; c <= m.maxCol; ++c) sum += out.colW[c];
    if (need <= sum) continue;
    // The missing width goes to the rightmost column without a fixed width: a need of 10 over free
    // columns of 3 and 4 widens the second to 7. If all columns of the range are fixed, nothing
    // grows and unrotated text is wrapped later.
    for (int c = m.maxCol; c >= m.minCol; --c) {
      if (!widthSet(c)) {
        out.colW[c] += need - sum;
        break;
      }
    }
  }
  out.xs.assign(cols + 1, 0.0);
  for (int c = 0; c < cols; ++c) out.xs[c + 1] = out.xs[c] + out.colW[c];

  // Wrapping to the width the cell has.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (!isAnchor(r, c)) continue;
      CellWork& w = work[idx(r, c)];
      // Text at an angle is not wrapped. Half a turn passes this test, because its lines still run
      // along the width.
      if (w.lines.empty() || std::fabs(std::sin(w.rotation)) > 1e-9) continue;
      const int m = mergeOf[idx(r, c)];
      const int c1 = m >= 0 ? in.merges[m].maxCol : c;
      const TableCellLayout& cl = out.cells[idx(r, c)];
      const double avail = out.xs[c1 + 1] - out.xs[c] - cl.margins[1] - cl.margins[3];
      // A column sized from this very text leaves room equal to W apart from rounding; without the
      // tolerance such text could wrap for no visible reason.
      if (w.W <= avail + 1e-9 || avail <= 0.0) continue;
      std::vector<std::wstring> wrapped;
      for (const auto& line : w.lines)
        for (auto& piece : Wrap(line, avail, cl.height, w.style->xScale())) wrapped.push_back(piece);
      w.lines = std::move(wrapped);
      // The row height pass reads H, so the block has to be measured again after wrapping.
      w.measure(cl.height);
    }
  }

  // Row heights.
  out.rowNeed.assign(rows, 0.0);
  // Cells without text take part too, with one line height plus margins. The given row height is a
  // minimum that content can raise.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int m = mergeOf[idx(r, c)];
      if (m >= 0 && in.merges[m].minRow != in.merges[m].maxRow) continue;
      if (!isAnchor(r, c)) continue;
      const CellWork& w = work[idx(r, c)];
      const TableCellLayout& cl = out.cells[idx(r, c)];
      out.rowNeed[r] = std::max(out.rowNeed[r], w.needY() + cl.margins[0] + cl.margins[2]);
    }
  }
  out.rowH.resize(rows);
  for (int r = 0; r < rows; ++r) out.rowH[r] = std::max(in.rowHeights[r], out.rowNeed[r]);
  for (const auto& m : in.merges) {
    if (!inGrid(m) || m.minRow == m.maxRow) continue;
    const CellWork& w = work[idx(m.minRow, m.minCol)];
    const TableCellLayout& cl = out.cells[idx(m.minRow, m.minCol)];
    const double need = w.needY() + cl.margins[0] + cl.margins[2];
    double sum = 0;
    for (int r = m.minRow; r <= m.maxRow; ++r) sum += out.rowH[r];
    // The last row of the range takes the shortfall: a need of 6 over rows of 2 and 3 raises the
    // second to 4.
    if (need > sum) out.rowH[m.maxRow] += need - sum;
  }
  out.ys.assign(rows + 1, 0.0);
  for (int r = 0; r < rows; ++r) out.ys[r + 1] = out.ys[r] + out.rowH[r];
  out.totalHeight = out.ys[rows];

  // Backgrounds.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (!isAnchor(r, c)) continue;
      const TableCellStyleData& sd = styleOf(out.cells[idx(r, c)].styleName);
      if (sd.backgroundNone) continue;
      const int m = mergeOf[idx(r, c)];
      TableFill f;
      if (m >= 0) out.rect(r, in.merges[m].maxRow, c, in.merges[m].maxCol, f.x0, f.x1, f.y0, f.y1);
      else out.rect(r, r, c, c, f.x0, f.x1, f.y0, f.y1);
      f.color = sd.backgroundColor;
      out.fills.push_back(f);
    }
  }

  // Texts.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (!isAnchor(r, c)) continue;
      const CellWork& w = work[idx(r, c)];
      if (w.lines.empty()) continue;
      const TableCellLayout& cl = out.cells[idx(r, c)];
      const int m = mergeOf[idx(r, c)];
      double x0, x1, y0, y1;
      if (m >= 0) out.rect(r, in.merges[m].maxRow, c, in.merges[m].maxCol, x0, x1, y0, y1);
      else out.rect(r, r, c, c, x0, x1, y0, y1);
      // Content is placed inside the cell less its margins, whose order is top, left, bottom,
      // right.
      const double ix0 = x0 + cl.margins[1], ix1 = x1 - cl.margins[3];
      const double iy0 = y0 + cl.margins[2], iy1 = y1 - cl.margins[0];
      const int a = static_cast<int>(cl.alignment) - 1;
      // Alignments are numbered row by row, three to a row: value 5 gives a = 4, so hz = 1 and vt
      // = 1, the middle centre.
      const int hz = a % 3, vt = a / 3;
      const double cs = std::cos(w.rotation), sn = std::sin(w.rotation);
      auto rot = [&](double u, double v) { return std::pair<double, double>(u * cs - v * sn, u * sn + v * cs); };
      // The block has its lower left corner at (0, 0) and is turned about it. The box around the
      // turned corners is then aligned in the cell. For W = 10, H = 2 and a quarter turn the box
      // runs from x = -2 to 0, so left alignment shifts it by ix0 + 2.
      double mnx = 1e300, mxx = -1e300, mny = 1e300, mxy = -1e300;
      for (auto [u, v] : {std::pair<double, double>(0, 0), {w.W, 0}, {0, w.H}, {w.W, w.H}}) {
        const auto [px, py] = rot(u, v);
        mnx = std::min(mnx, px);
        mxx = std::max(mxx, px);
        mny = std::min(mny, py);
        mxy = std::max(mxy, py);
      }
      const double ox = hz == 0 ? ix0 - mnx : hz == 1 ? (ix0 + ix1) / 2 - (mnx + mxx) / 2 : ix1 - mxx;
      const double oy = vt == 0 ? iy1 - mxy : vt == 1 ? (iy0 + iy1) / 2 - (mny + mxy) / 2 : iy0 - mny;
      const double pitch = TextMetrics::kLineSpacingFactor * cl.height;
      for (size_t i = 0; i < w.lines.size(); ++i) {
        // A blank line draws nothing but still uses up its index, so the lines below it keep their
        // distance.
        if (w.lines[i].empty()) continue;
        const double u = hz == 0 ? 0.0 : hz == 1 ? (w.W - w.widths[i]) / 2 : w.W - w.widths[i];
        // Lines are stacked downwards from the top of the block. The pitch matches the one in
        // CellWork::measure, which puts the last base line at v = 0.
        const double v = w.H - cl.height - static_cast<double>(i) * pitch;
        TableTextLine t;
        t.text = w.lines[i];
        const auto [px, py] = rot(u, v);
        t.x = ox + px;
        t.y = oy + py;
        t.angle = w.rotation;
        t.style = *w.style;
        t.style.setTextSize(cl.height);
        t.textStyleId = cl.textStyleId;
        t.color = cl.color;
        const std::pair<double, double> corners[4] = {rot(u, v), rot(u + w.widths[i], v),
                                                      rot(u + w.widths[i], v + cl.height), rot(u, v + cl.height)};
        for (int q = 0; q < 4; ++q) t.outline[q] = ZcGePoint3d(ox + corners[q].first, oy + corners[q].second, 0);
        out.texts.push_back(std::move(t));
      }
    }
  }

  // Grid lines.
  auto anchorStyle = [&](int r, int c) -> const TableCellStyleData& {
    const int m = mergeOf[idx(r, c)];
    if (m >= 0) return styleOf(out.cells[idx(in.merges[m].minRow, in.merges[m].minCol)].styleName);
    return styleOf(out.cells[idx(r, c)].styleName);
  };
  auto sameMerge = [&](int r0, int c0, int r1, int c1) {
    const int a = mergeOf[idx(r0, c0)];
    // The test for a >= 0 matters: two unmerged cells both hold -1 and would otherwise count as
    // one range, losing the line between them.
    return a >= 0 && a == mergeOf[idx(r1, c1)];
  };
  auto addSegment = [&](double x0, double y0, double x1, double y1, const TableCellStyleData& sd, int kind,
                        bool extend) {
    const ZcCmColor color = sd.gridColor[kind];
    const ZcDb::LineWeight weight = sd.gridLineWeight[kind];
    // Neighbouring pieces with the same colour and weight grow into one segment: three like
    // columns give a single line from xs[0] to xs[3]. Callers clear extend at the start of each
    // boundary and after a gap, so that no line bridges a hidden piece.
    if (extend && !out.segments.empty()) {
      TableSegment& last = out.segments.back();
      if (std::fabs(last.x1 - x0) < 1e-12 && std::fabs(last.y1 - y0) < 1e-12 && last.color == color &&
          last.weight == weight && ((last.y0 == last.y1) == (y0 == y1))) {
        last.x1 = x1;
        last.y1 = y1;
        return;
      }
    }
    out.segments.push_back(TableSegment{x0, y0, x1, y1, color, weight});
  };
  auto yAt = [&](int boundary) { return out.flow == ZcDb::kTtoB ? -out.ys[boundary] : out.ys[boundary]; };
  for (int b = 0; b <= rows; ++b) {
    bool extend = false;
    for (int c = 0; c < cols; ++c) {
      if (b > 0 && b < rows && sameMerge(b - 1, c, b, c)) {
        extend = false;
        continue;
      }
      const int kind = b == 0 ? 0 : b == rows ? 2 : 1;
      // An inner line is governed by the row after it, and the closing line by the last row. The
      // vertical lines below follow the same rule with columns.
      const TableCellStyleData& sd = anchorStyle(b == rows ? rows - 1 : b, c);
      if (!sd.gridVisible[kind]) {
        extend = false;
        continue;
      }
      addSegment(out.xs[c], yAt(b), out.xs[c + 1], yAt(b), sd, kind, extend);
      extend = true;
    }
  }
  for (int b = 0; b <= cols; ++b) {
    bool extend = false;
    for (int r = 0; r < rows; ++r) {
      if (b > 0 && b < cols && sameMerge(r, b - 1, r, b)) {
        extend = false;
        continue;
      }
      const int kind = b == 0 ? 3 : b == cols ? 5 : 4;
      const TableCellStyleData& sd = anchorStyle(r, b == cols ? cols - 1 : b);
      if (!sd.gridVisible[kind]) {
        extend = false;
        continue;
      }
      addSegment(out.xs[b], yAt(r), out.xs[b], yAt(r + 1), sd, kind, extend);
      extend = true;
    }
  }
}

}  // namespace kxp
