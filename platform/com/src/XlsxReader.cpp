// Workbooks read from .xlsx files: the zip container through libzip, the
// XML parts through pugixml. Every count, index and size read from the
// file is checked before use.
#include <com/XlsxFile.h>

#include <pugixml.hpp>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sys/stat.h>

#include "Internal.h"

namespace kxp::xlsx {

namespace {

using kxp::comimpl::Widen;

constexpr zip_int64_t kMaxEntries = 100000;
// Limits the sum of the columns named by the definitions of one sheet; otherwise many definitions
// of the full width would each cost a loop over the columns.
constexpr long long kMaxColumnSpans = 4LL * kMaxColumns;
constexpr std::size_t kMaxMerges = 100000;

// pugixml does not resolve namespaces, so names are compared without their prefix: "x:row" and
// "row" both match "row".
const char* Local(const char* name) {
  const char* c = std::strrchr(name, ':');
  return c ? c + 1 : name;
}

bool Is(pugi::xml_node n, const char* local) {
  return n.type() == pugi::node_element && std::strcmp(Local(n.name()), local) == 0;
}

// A missing child gives a null node, whose own children and attributes are null in turn; lookups
// can therefore be chained and checked at the end.
pugi::xml_node Child(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (Is(c, local)) return c;
  return {};
}

// Ignoring the prefix is what lets the "r:id" of a sheet be found as "id". An absent attribute
// reads as "".
pugi::xml_attribute Attr(pugi::xml_node n, const char* local) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (std::strcmp(Local(a.name()), local) == 0) return a;
  return {};
}

// Takes decimal digits with an optional minus, within lo and hi, and does not touch out on
// failure. The empty value of an absent attribute fails too, so a required attribute needs no
// separate test.
bool ParseInt(const char* s, long long lo, long long hi, long long& out) {
  if (!s || !*s) return false;
  long long v = 0;
  bool neg = false;
  if (*s == '-') neg = true, ++s;
  if (!*s) return false;
  for (; *s; ++s) {
    if (*s < '0' || *s > '9') return false;
    v = v * 10 + (*s - '0');
    // Stops long before v * 10 can overflow, however many digits follow.
    if (v > 1'000'000'000'000LL) return false;
  }
  v = neg ? -v : v;
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseDouble(const char* s, double& out) { return s && ParseNumber(Widen(s), out); }

// The result for a missing attribute depends on the element, so the caller gives it: a bare "b" in
// a font means bold, while a missing customHeight means no.
bool Truth(pugi::xml_attribute a, bool absent) {
  if (!a) return absent;
  std::string v = a.value();
  return v == "1" || v == "true";
}

const std::map<int, std::wstring>& BuiltInFormats() {
  // Ids missing here leave the default number format in ReadStyles. The backslashes keep two
  // question marks and a slash from being read as a trigraph.
  static const std::map<int, std::wstring> formats = {
      {0, L"General"},        {1, L"0"},           {2, L"0.00"},        {3, L"#,##0"},       {4, L"#,##0.00"},
      {9, L"0%"},             {10, L"0.00%"},      {11, L"0.00E+00"},   {12, L"# ?/?"},      {13, L"# ?\?/?\?"},
      {14, L"mm-dd-yy"},      {15, L"d-mmm-yy"},   {16, L"d-mmm"},      {17, L"mmm-yy"},     {18, L"h:mm AM/PM"},
      {19, L"h:mm:ss AM/PM"}, {20, L"h:mm"},       {21, L"h:mm:ss"},    {22, L"m/d/yy h:mm"}, {37, L"#,##0 ;(#,##0)"},
      {38, L"#,##0 ;[Red](#,##0)"}, {39, L"#,##0.00;(#,##0.00)"}, {40, L"#,##0.00;[Red](#,##0.00)"},
      {45, L"mm:ss"},         {46, L"[h]:mm:ss"},  {47, L"mmss.0"},     {48, L"##0.0E+0"},   {49, L"@"}};
  return formats;
}

// The zip container with the size limits.
class Archive {
public:
  // Discarding closes the archive without writing to it, also when open fails after zip_open has
  // succeeded.
  ~Archive() {
    if (m_zip) zip_discard(m_zip);
  }

  bool open(const std::string& path, const std::wstring& shown, std::wstring& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      error = L"The workbook \"" + shown + L"\" does not exist or is not a file.";
      return false;
    }
    int code = 0;
    m_zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      error = L"\"" + shown + L"\" is not a workbook (" + Widen(zip_error_strerror(&e)) + L").";
      zip_error_fini(&e);
      return false;
    }
    zip_int64_t n = zip_get_num_entries(m_zip, 0);
    if (n < 0 || n > kMaxEntries) {
      error = L"\"" + shown + L"\" holds too many parts to be a workbook.";
      return false;
    }
    return true;
  }

  bool has(const std::string& name) { return zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE) >= 0; }

  // Reads a part, at most kMaxPartBytes and, with the parts read before, at
  // most kMaxTotalBytes; the sizes in the directory are not relied on.
  bool read(const std::string& name, std::string& out, std::wstring& error) {
    zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) {
      error = L"The workbook lacks its part \"" + Widen(name) + L"\".";
      return false;
    }
    zip_file_t* f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!f) {
      error = L"The part \"" + Widen(name) + L"\" cannot be opened: " + Widen(zip_strerror(m_zip)) + L".";
      return false;
    }
    out.clear();
    char buf[65536];
    bool ok = true;
    for (;;) {
      zip_int64_t got = zip_fread(f, buf, sizeof buf);
      if (got < 0) {
        error = L"The part \"" + Widen(name) + L"\" is damaged: " + Widen(zip_file_strerror(f)) + L".";
        ok = false;
        break;
      }
      if (got == 0) break;
      // Counts the bytes really unpacked, over the life of the archive, and is tested before the
      // append, so a part that unpacks to a huge size stops within one buffer of the limit. A part
      // read twice counts twice.
      m_total += static_cast<unsigned long long>(got);
      if (out.size() + static_cast<std::size_t>(got) > kMaxPartBytes || m_total > kMaxTotalBytes) {
        error = L"The part \"" + Widen(name) + L"\" unpacks to more than the workbook reader accepts.";
        ok = false;
        break;
      }
      out.append(buf, static_cast<std::size_t>(got));
    }
    // The failures above break rather than return, so that the entry is closed here; out may then
    // hold part of the data.
    zip_fclose(f);
    return ok;
  }

private:
  zip_t* m_zip = nullptr;
  unsigned long long m_total = 0;
};

bool LoadXml(Archive& zip, const std::string& name, pugi::xml_document& doc, std::wstring& error) {
  std::string bytes;
  if (!zip.read(name, bytes, error)) return false;
  // load_buffer parses a copy, so bytes may go out of scope while doc lives on.
  pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!r) {
    error = L"The part \"" + Widen(name) + L"\" is not well-formed XML (" + Widen(r.description()) + L" at byte " +
            std::to_wstring(r.offset) + L").";
    return false;
  }
  return true;
}

std::string FolderOf(const std::string& part) {
  std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target as a part name ("/xl/x.xml" or relative to the
// folder of the source part; ".." allowed within the package).
bool Resolve(const std::string& base, const std::string& target, std::string& out) {
  // From "xl/worksheets/sheet1.xml" the target "../media/a.png" makes
  // "xl/worksheets/../media/a.png", which the loop reduces to "xl/media/a.png".
  std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : FolderOf(base) + target;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg == "..") {
      // A ".." with no folder left to leave would climb out of the package.
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (parts.empty()) return false;
  out.clear();
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return true;
}

struct Relationship {
  std::string type;
  std::string target;
};

bool LoadRels(Archive& zip, const std::string& part, std::map<std::string, Relationship>& rels, std::wstring& error) {
  // "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels"; the empty part name
  // stands for the package itself and gives "_rels/.rels".
  std::string name = FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
  // Relationships are optional: without the part the map stays empty, and the caller decides
  // whether it lacks something.
  if (!zip.has(name)) return true;
  pugi::xml_document doc;
  if (!LoadXml(zip, name, doc, error)) return false;
  for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "Relationship")) continue;
    // An external target is a location outside the package and cannot be resolved to a part.
    if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0) continue;
    std::string resolved;
    if (!Resolve(part, r.attribute("Target").value(), resolved)) {
      error = L"The relationships of \"" + Widen(part) + L"\" name a part outside the workbook.";
      return false;
    }
    rels[r.attribute("Id").value()] = {r.attribute("Type").value(), resolved};
  }
  return true;
}

// Relationship types are matched by their last segment, because the strict and transitional forms
// of the format use different URI prefixes.
bool EndsWith(const std::string& s, const char* tail) {
  std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Joins the plain text and the text of the formatted runs; other children, such as phonetic hints,
// are passed over. Serves both shared strings and strings stored in the cell.
std::wstring InlineText(pugi::xml_node si) {
  std::string out;
  for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
    if (Is(c, "t")) out += c.child_value();
    else if (Is(c, "r")) out += Child(c, "t").child_value();
  }
  return Widen(out);
}

// The position in xfs is the number a cell carries in its "s" attribute, so ReadStyles adds one
// entry for each xf, in file order.
struct Styles {
  std::vector<CellStyle> xfs;
};

// Number formats and fonts are gathered first, because the xf entries refer to them by id and by
// position.
bool ReadStyles(Archive& zip, const std::string& part, Styles& styles, std::wstring& error) {
  pugi::xml_document doc;
  if (!LoadXml(zip, part, doc, error)) return false;
  pugi::xml_node root = doc.document_element();
  std::map<long long, std::wstring> custom;
  for (pugi::xml_node f = Child(Child(root, "numFmts"), "numFmt"); f; f = f.next_sibling()) {
    if (!Is(f, "numFmt")) continue;
    long long id = 0;
    if (!ParseInt(Attr(f, "numFmtId").value(), 0, 100000, id)) {
      error = L"The styles of the workbook hold a number format without a valid number.";
      return false;
    }
    custom[id] = Widen(Attr(f, "formatCode").value());
  }
  struct Font {
    double size = kDefaultFontSize;
    bool bold = false;
  };
  std::vector<Font> fonts;
  for (pugi::xml_node f = Child(root, "fonts").first_child(); f; f = f.next_sibling()) {
    if (!Is(f, "font")) continue;
    // A font is added even when its size is missing or unusable, since skipping it would shift the
    // positions that fontId counts.
    Font font;
    double sz = 0;
    if (pugi::xml_node s = Child(f, "sz"); s && ParseDouble(Attr(s, "val").value(), sz) && sz >= 1 && sz <= 409) font.size = sz;
    if (pugi::xml_node b = Child(f, "b")) font.bold = Truth(Attr(b, "val"), true);
    fonts.push_back(font);
  }
  for (pugi::xml_node x = Child(root, "cellXfs").first_child(); x; x = x.next_sibling()) {
    if (!Is(x, "xf")) continue;
    CellStyle s;
    long long id = 0;
    if (Attr(x, "numFmtId") && ParseInt(Attr(x, "numFmtId").value(), 0, 100000, id)) {
      // A format defined in the file goes before the built-in one of the same id.
      auto c = custom.find(id);
      if (c != custom.end()) {
        s.numberFormat = c->second;
      } else {
        auto b = BuiltInFormats().find(static_cast<int>(id));
        if (b != BuiltInFormats().end()) s.numberFormat = b->second;
      }
    }
    long long fontId = 0;
    if (Attr(x, "fontId") && ParseInt(Attr(x, "fontId").value(), 0, 1000000, fontId) &&
        static_cast<std::size_t>(fontId) < fonts.size()) {
      s.fontSize = fonts[static_cast<std::size_t>(fontId)].size;
      s.bold = fonts[static_cast<std::size_t>(fontId)].bold;
    }
    if (pugi::xml_node a = Child(x, "alignment")) {
      std::string h = Attr(a, "horizontal").value(), v = Attr(a, "vertical").value();
      s.hAlign = h == "left" ? HAlign::Left : h == "center" || h == "centerContinuous" ? HAlign::Center
                 : h == "right" ? HAlign::Right : h == "justify" || h == "distributed" ? HAlign::Justify : HAlign::General;
      s.vAlign = v == "top" ? VAlign::Top : v == "center" ? VAlign::Center
                 : v == "justify" || v == "distributed" ? VAlign::Justify : VAlign::Bottom;
      s.wrap = Truth(Attr(a, "wrapText"), false);
      long long rot = 0;
      // The file stores 0 to 90 as upward angles and 91 to 180 as downward ones: 135 becomes -45.
      // 255 means stacked letters, and other values count as unrotated.
      if (ParseInt(Attr(a, "textRotation").value(), 0, 255, rot))
        s.rotation = rot <= 90 ? static_cast<int>(rot) : rot <= 180 ? -static_cast<int>(rot - 90) : rot == 255 ? 255 : 0;
    }
    styles.xfs.push_back(s);
  }
  return true;
}

// Column width as the spreadsheet reports it from the stored width (which
// includes the cell padding): whole pixels of 7 per character.
double UserWidth(double stored) {
  // A stored 9.14 is 64 pixels; without 5 of padding that leaves 59 / 7 = 8.43 characters. Below
  // 12 pixels the width is px / 12, and at 12 both forms give 1, so there is no jump.
  double px = std::round(stored * 7);
  return px < 12 ? px / 12 : (px - 5) / 7;
}

// Fills sheet from one part: columns, then rows with their cells, then merged areas. strings and
// styles must be loaded before, as cells refer to them by index, and cellCount runs on across the
// sheets of a workbook. On failure sheet may be left partly filled.
bool ReadSheet(Archive& zip, const std::string& part, const std::vector<std::wstring>& strings, const Styles& styles,
               Sheet& sheet, long long& cellCount, std::wstring& error) {
  pugi::xml_document doc;
  if (!LoadXml(zip, part, doc, error)) return false;
  pugi::xml_node root = doc.document_element();
  std::wstring where = L"The sheet \"" + sheet.name() + L"\"";
  long long spans = 0;
  for (pugi::xml_node c = Child(root, "cols").first_child(); c; c = c.next_sibling()) {
    if (!Is(c, "col")) continue;
    long long lo = 0, hi = 0;
    double width = 0;
    // lo serves as the lower limit of hi, so a reversed span is refused.
    if (!ParseInt(Attr(c, "min").value(), 1, kMaxColumns, lo) || !ParseInt(Attr(c, "max").value(), lo, kMaxColumns, hi)) {
      error = where + L" has a column definition outside the sheet.";
      return false;
    }
    if (!Attr(c, "width")) continue;
    if (!ParseDouble(Attr(c, "width").value(), width) || width < 0 || width > 256) {
      error = where + L" has a column width that is not a width.";
      return false;
    }
    spans += hi - lo + 1;
    if (spans > kMaxColumnSpans) {
      error = where + L" defines its columns too many times.";
      return false;
    }
    for (long long k = lo; k <= hi; ++k) sheet.setColumnWidth(static_cast<int>(k), UserWidth(width));
  }
  long long prevRow = 0;
  for (pugi::xml_node row = Child(root, "sheetData").first_child(); row; row = row.next_sibling()) {
    if (!Is(row, "row")) continue;
    // The row number is optional and then follows the previous row; prevCol does the same for
    // cells.
    long long r = prevRow + 1;
    if (Attr(row, "r") && !ParseInt(Attr(row, "r").value(), 1, kMaxRows, r)) {
      error = where + L" has a row number outside the sheet.";
      return false;
    }
    if (r > kMaxRows) {
      error = where + L" has more rows than a sheet holds.";
      return false;
    }
    prevRow = r;
    double ht = 0;
    // Heights not marked as custom are ignored, and Sheet::rowHeight measures those rows from
    // their cells.
    if (Attr(row, "ht") && Truth(Attr(row, "customHeight"), false)) {
      if (!ParseDouble(Attr(row, "ht").value(), ht) || ht < 0 || ht > 409.5) {
        error = where + L" has a row height that is not a height.";
        return false;
      }
      sheet.setRowHeight(static_cast<int>(r), ht);
    }
    long long prevCol = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (!Is(c, "c")) continue;
      // The position used when the cell has no reference. A reference replaces both row and
      // column, so after "D5" a cell without one gets column 5.
      int cr = static_cast<int>(r), cc = static_cast<int>(prevCol + 1);
      if (Attr(c, "r")) {
        if (!ParseCellName(Widen(Attr(c, "r").value()), cr, cc)) {
          error = where + L" has a cell reference \"" + Widen(Attr(c, "r").value()) + L"\" that is not a cell.";
          return false;
        }
      } else if (cc > kMaxColumns) {
        error = where + L" has more cells in a row than a sheet holds.";
        return false;
      }
      prevCol = cc;
      // Counts the cells met, also those not stored below, so a file full of empty cells is
      // bounded too.
      if (++cellCount > kMaxCells) {
        error = L"The workbook holds more cells than the reader accepts.";
        return false;
      }
      Cell cell;
      if (Attr(c, "s")) {
        long long s = 0;
        if (!ParseInt(Attr(c, "s").value(), 0, 1000000, s) || static_cast<std::size_t>(s) >= styles.xfs.size()) {
          // Format 0 is accepted in a workbook without styles; the cell keeps the default style.
          if (!(s == 0 && styles.xfs.empty())) {
            error = where + L" has a cell " + CellName(cr, cc) + L" with a format the workbook lacks.";
            return false;
          }
        } else {
          cell.style = styles.xfs[static_cast<std::size_t>(s)];
        }
      }
      std::string t = Attr(c, "t").value();
      pugi::xml_node v = Child(c, "v");
      const char* text = v.child_value();
      // A formula cell without a computed value carries an empty <v> (as
      // writers without a calculation engine store it): the cell has no value.
      const bool hasValue = v && *text != '\0';
      if (t == "s") {
        long long index = 0;
        // With no shared strings the upper limit is -1 and every index fails.
        if (!ParseInt(text, 0, static_cast<long long>(strings.size()) - 1, index)) {
          error = where + L" has a cell " + CellName(cr, cc) + L" that refers to a text the workbook lacks.";
          return false;
        }
        cell.kind = CellKind::Text;
        cell.text = strings[static_cast<std::size_t>(index)];
      } else if (t == "inlineStr") {
        cell.kind = CellKind::Text;
        cell.text = InlineText(Child(c, "is"));
      } else if (t == "str" || t == "e" || t == "d") {
        cell.kind = v ? CellKind::Text : CellKind::Empty;
        cell.text = Widen(text);
      } else if (t == "b") {
        if (hasValue) {
          cell.kind = CellKind::Boolean;
          cell.boolean = std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0;
        }
      } else if (t.empty() || t == "n") {
        if (hasValue) {
          if (!ParseDouble(text, cell.number)) {
            error = where + L" has a cell " + CellName(cr, cc) + L" whose number \"" + Widen(text) + L"\" is not a number.";
            return false;
          }
          cell.kind = CellKind::Number;
        }
      } else {
        error = where + L" has a cell " + CellName(cr, cc) + L" of an unknown type \"" + Widen(t) + L"\".";
        return false;
      }
      if (cell.text.size() > static_cast<std::size_t>(kMaxText)) cell.text.resize(kMaxText);
      // Cells with neither value nor format are dropped, which keeps the map sparse and the used
      // range tight. Assigning through at lets a later cell at the same position replace an
      // earlier one.
      if (cell.hasValue() || !cell.style.isDefault()) sheet.at(cr, cc) = std::move(cell);
    }
  }
  std::size_t merges = 0;
  // Comes after the cells because merge clears the covered ones; run earlier, values would be
  // written into cells already covered.
  for (pugi::xml_node m = Child(root, "mergeCells").first_child(); m; m = m.next_sibling()) {
    if (!Is(m, "mergeCell")) continue;
    CellRange range;
    if (!ParseRangeName(Widen(Attr(m, "ref").value()), range)) {
      error = where + L" has a merged area \"" + Widen(Attr(m, "ref").value()) + L"\" that is not a range.";
      return false;
    }
    if (++merges > kMaxMerges) {
      error = where + L" has more merged areas than the reader accepts.";
      return false;
    }
    sheet.merge(range);
  }
  return true;
}

}  // namespace

// Follows the package from its root: its relationships name the workbook part, whose own
// relationships name the styles, shared strings and sheets. A false return comes with a message in
// error.
bool ReadXlsx(const std::wstring& path, Workbook& book, std::wstring& error) {
  error.clear();
  Archive zip;
  if (!zip.open(kxp::comimpl::NativePath(path), path, error)) return false;

  std::string workbookPart = "xl/workbook.xml";
  std::map<std::string, Relationship> packageRels;
  if (!LoadRels(zip, "", packageRels, error)) return false;
  for (const auto& [id, rel] : packageRels)
    if (EndsWith(rel.type, "/officeDocument")) workbookPart = rel.target;

  pugi::xml_document wbDoc;
  if (!LoadXml(zip, workbookPart, wbDoc, error)) return false;
  std::map<std::string, Relationship> rels;
  if (!LoadRels(zip, workbookPart, rels, error)) return false;

  std::string stylesPart, stringsPart;
  for (const auto& [id, rel] : rels) {
    if (EndsWith(rel.type, "/styles")) stylesPart = rel.target;
    if (EndsWith(rel.type, "/sharedStrings")) stringsPart = rel.target;
  }
  // Styles and shared strings may be absent; a cell that refers to an entry not loaded is then
  // refused in ReadSheet, format 0 excepted.
  Styles styles;
  if (!stylesPart.empty() && !ReadStyles(zip, stylesPart, styles, error)) return false;
  std::vector<std::wstring> strings;
  if (!stringsPart.empty()) {
    pugi::xml_document sst;
    if (!LoadXml(zip, stringsPart, sst, error)) return false;
    for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling())
      if (Is(si, "si")) strings.push_back(InlineText(si));
  }

  // Built apart and moved into book at the end, so a failure half way leaves the caller's workbook
  // as it was.
  Workbook result;
  pugi::xml_node root = wbDoc.document_element();
  // One counter for the whole workbook, so the cell limit is not per sheet.
  long long cells = 0;
  for (pugi::xml_node s = Child(root, "sheets").first_child(); s; s = s.next_sibling()) {
    if (!Is(s, "sheet")) continue;
    std::wstring name = Widen(Attr(s, "name").value());
    // addSheet does not check names, so a duplicate or overlong one has to be caught here; -1 is
    // passed because the new sheet has no id yet.
    std::wstring why = result.checkSheetName(name, -1);
    if (!why.empty()) {
      error = L"The workbook has a sheet named \"" + name + L"\" that cannot be used: " + why;
      return false;
    }
    auto rel = rels.find(Attr(s, "id").value());
    if (rel == rels.end()) {
      error = L"The sheet \"" + name + L"\" has no part in the workbook.";
      return false;
    }
    if (!EndsWith(rel->second.type, "/worksheet")) continue;  // chart sheets and the like
    // Passing the size as index appends, which keeps the order of the file. The reference is used
    // before the next addSheet can move the sheets.
    Sheet& sheet = result.addSheet(result.sheets().size(), name);
    if (!ReadSheet(zip, rel->second.target, strings, styles, sheet, cells, error)) return false;
  }
  // Also the case of a workbook with nothing but chart sheets, since those are skipped above.
  if (result.sheets().empty()) {
    error = L"The workbook has no worksheet.";
    return false;
  }
  long long active = 0;
  pugi::xml_node view = Child(Child(root, "bookViews"), "workbookView");
  if (view && Attr(view, "activeTab") &&
      ParseInt(Attr(view, "activeTab").value(), 0, static_cast<long long>(result.sheets().size()) - 1, active))
    result.setActiveSheet(static_cast<int>(active));
  else
    result.setActiveSheet(0);
  book = std::move(result);
  return true;
}

}  // namespace kxp::xlsx
