// Line-type definition files and ZcDbDatabase::loadLineTypeFile.
#include <db/LinetypeFile.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <db/Database.h>
#include <db/LinetypeTable.h>
#include <db/SymbolNames.h>
#include <db/TextStyleTable.h>
#include <mfc/Archive.h>
#include <mfc/Utf16.h>

#include "SymbolTableInternal.h"

namespace kxp {

namespace {

// Turns the text of a line-type definition file into line-type records of a drawing.
// loadLineTypeFile reads the file, looking beside the drawing if need be; the bytes are decoded to
// wide text, and parse pairs a "*name,description" header with the pattern line that follows it.
// Accepted definitions and recorded issues end up side by side in a LinetypeFile. LoadLinetypes
// then picks by exact name or by wildcard and adds records to the line-type table, so a bad
// definition matters only to a caller whose name or pattern reaches it.
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMaxTextLength = 255;

// The carriage return is cut from the back only: parse splits at the line feed, so a CRLF file
// leaves it at the end of the line. The result is a view into the caller's text, not a copy.
std::wstring_view trim(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t' || s.back() == L'\r')) s.remove_suffix(1);
  return s;
}

// A number in the "C" form ("-.25", "1e-3", "+2"); false for anything else.
bool parseNumber(std::wstring_view s, double& out) {
  s = trim(s);
  if (s.empty() || s.size() > 64) return false;
  std::string narrow;
  for (wchar_t c : s) {
    // from_chars reads char, so the text is narrowed first; a character above 0x7F is refused,
    // since the cast could turn it into a different one.
    if (c > 0x7F) return false;
    narrow.push_back(static_cast<char>(c));
  }
  const char* b = narrow.data();
  const char* e = b + narrow.size();
  // from_chars does not accept a leading plus, so it is skipped; a lone "+" then has nothing left
  // and fails the next test.
  if (*b == '+') ++b;
  if (b == e) return false;
  double v = 0.0;
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  // The end pointer must have reached e, so "1.5x" fails although 1.5 was read. from_chars also
  // accepts "inf" and "nan", which isfinite turns away. out is written only on success, so a
  // caller's default survives a failure.
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// An angle with an optional unit suffix: d (degrees, the default), r
// (radians), g (grads). Radians out.
bool parseAngle(std::wstring_view s, double& out) {
  s = trim(s);
  // Without a suffix "90" gives 90 * pi / 180 = 1.5708, and "100g" gives 100 * pi / 200, the same
  // angle.
  double factor = kPi / 180.0;
  if (!s.empty()) {
    const wchar_t u = s.back();
    if (u == L'r' || u == L'R') factor = 1.0;
    else if (u == L'g' || u == L'G') factor = kPi / 200.0;
    // The suffix has to go first because parseNumber refuses trailing characters; a lone "r"
    // becomes empty and fails there.
    if (u == L'r' || u == L'R' || u == L'g' || u == L'G' || u == L'd' || u == L'D') s.remove_suffix(1);
  }
  double v = 0.0;
  if (!parseNumber(s, v)) return false;
  out = v * factor;
  return true;
}

// Splits at commas outside brackets and quotes. False for an unbalanced
// bracket or quote.
bool splitTopLevel(std::wstring_view s, std::vector<std::wstring_view>& parts) {
  int depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const wchar_t c = s[i];
    if (c == L'"') quoted = !quoted;
    // Commas and brackets inside quotes are plain text. A closing quote has already flipped the
    // flag, so splitting resumes right after it.
    if (quoted) continue;
    if (c == L'[') {
      if (++depth > 1) return false;
    } else if (c == L']') {
      if (--depth < 0) return false;
    } else if (c == L',' && depth == 0) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  if (depth != 0 || quoted) return false;
  // The rest after the last comma is a part too, so success gives at least one part, and
  // parsePattern can read parts[0] without a test. ".5,[a,b],-.2" gives three parts.
  parts.push_back(s.substr(start));
  return true;
}

// The inside of "[...]": text or shape, source, then transforms.
Zcad::ErrorStatus parseComplex(std::wstring_view inner, LinetypeElement& el, CString& message) {
  std::vector<std::wstring_view> fields;
  if (!splitTopLevel(inner, fields) || fields.size() < 2) {
    message = L"complex element needs a text or shape and a style or shape file";
    return Zcad::eInvalidInput;
  }
  std::wstring_view first = trim(fields[0]);
  // Quotes decide the kind: "GAS" in quotes is text drawn in a style, the same word without them a
  // shape from a shape file.
  if (!first.empty() && first.front() == L'"') {
    if (first.size() < 2 || first.back() != L'"') {
      message = L"unterminated text";
      return Zcad::eInvalidInput;
    }
    first = first.substr(1, first.size() - 2);
    el.kind = LinetypeElement::kText;
  } else {
    el.kind = LinetypeElement::kShape;
  }
  if (first.empty() || first.size() > kMaxTextLength) {
    message = L"empty or too long text or shape name";
    return Zcad::eInvalidInput;
  }
  el.text = CString(std::wstring(first).c_str());
  const std::wstring_view source = trim(fields[1]);
  if (source.empty() || source.size() > kMaxTextLength) {
    message = L"missing style or shape file";
    return el.kind == LinetypeElement::kText ? Zcad::eInvalidTextStyle : Zcad::eInvalidInput;
  }
  el.source = CString(std::wstring(source).c_str());
  for (std::size_t i = 2; i < fields.size(); ++i) {
    const std::wstring_view f = trim(fields[i]);
    const std::size_t eq = f.find(L'=');
    // A key is one letter with the equals sign right behind it, so "S=.1" passes and "S =.1"
    // fails. This also ensures the two characters that f[0] and substr(2) need below.
    if (eq == std::wstring_view::npos || eq != 1) {
      message = L"transform must be KEY=value";
      return Zcad::eInvalidInput;
    }
    // Setting bit 0x20 lowers an ASCII letter: 'S' is 0x53 and becomes 0x73, 's', so one case
    // label serves both.
    const wchar_t key = static_cast<wchar_t>(f[0] | 0x20);
    const std::wstring_view value = f.substr(2);
    // Starts false, so an unknown key ends in the same error as a bad value.
    bool ok = false;
    switch (key) {
      case L's': ok = parseNumber(value, el.scale); break;
      case L'x': ok = parseNumber(value, el.x); break;
      case L'y': ok = parseNumber(value, el.y); break;
      // R, A and U write the same rotation, so the last one given wins. R and A also set
      // absoluteRotation, while U leaves that as it was and turns on upright.
      case L'r':
        ok = parseAngle(value, el.rotation);
        el.absoluteRotation = false;
        break;
      case L'a':
        ok = parseAngle(value, el.rotation);
        el.absoluteRotation = true;
        break;
      case L'u':
        ok = parseAngle(value, el.rotation);
        el.upright = true;
        break;
      default: break;
    }
    if (!ok) {
      message = L"bad transform value";
      return Zcad::eInvalidInput;
    }
  }
  return Zcad::eOk;
}

// The "A,..." line of a definition.
Zcad::ErrorStatus parsePattern(std::wstring_view line, LinetypeDefinition& def, CString& message) {
  std::vector<std::wstring_view> parts;
  if (!splitTopLevel(line, parts)) {
    message = L"unbalanced brackets or quotes";
    return Zcad::eInvalidInput;
  }
  const std::wstring_view align = trim(parts[0]);
  if (align.size() != 1 || (align[0] != L'A' && align[0] != L'a')) {
    message = L"pattern line must start with the alignment A";
    return Zcad::eInvalidInput;
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::wstring_view p = trim(parts[i]);
    if (!p.empty() && p.front() == L'[') {
      // The dash before the bracket must still be plain, so a second bracket in a row is refused
      // instead of overwriting the first.
      if (def.elements.empty() || p.back() != L']' || def.elements.back().kind != LinetypeElement::kPlain) {
        message = L"complex element must follow a dash";
        return Zcad::eInvalidInput;
      }
      Zcad::ErrorStatus es = parseComplex(p.substr(1, p.size() - 2), def.elements.back(), message);
      if (es != Zcad::eOk) return es;
      continue;
    }
    double v = 0.0;
    if (!parseNumber(p, v)) {
      message = L"dash length is not a number";
      return Zcad::eInvalidInput;
    }
    // Brackets add no element and do not count towards the limit.
    if (def.elements.size() >= static_cast<std::size_t>(LinetypeFile::kMaxElements)) {
      message = L"more than 12 dashes";
      return Zcad::eTooManyLineTypeElements;
    }
    LinetypeElement el;
    el.length = v;
    def.elements.push_back(el);
  }
  if (def.elements.empty()) {
    message = L"no dashes";
    return Zcad::eTooFewLineTypeElements;
  }
  // A negative length is a gap and zero is a dot, so zero is accepted here.
  if (def.elements.front().length < 0.0) {
    message = L"with alignment A the pattern starts with a dash or dot";
    return Zcad::eInvalidInput;
  }
  return Zcad::eOk;
}

}  // namespace

// Gaps are stored as negative lengths but still take up room, so absolute values are summed: .5,
// -.25, 0, -.25 gives 1.0.
double LinetypeDefinition::patternLength() const {
  double sum = 0.0;
  for (const LinetypeElement& e : elements) sum += std::fabs(e.length);
  return sum;
}

// The byte-order mark picks the decoder: FF FE means little-endian UTF-16, and other input goes to
// DecodeAnsiText, after a UTF-8 mark has been cut off.
std::wstring LinetypeFile::decode(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0) return std::wstring();
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::wstring out;
    // Clearing the low bit drops an odd last byte, since a UTF-16 unit takes two: with size 9, 7
    // bytes follow the mark and 6 are decoded.
    Utf16LEToWide(bytes + 2, (size - 2) & ~std::size_t(1), out);
    return out;
  }
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes += 3;
    size -= 3;
  }
  const CString text = DecodeAnsiText(reinterpret_cast<const char*>(bytes), size);
  return std::wstring(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// Does not fail as a whole: a line that cannot be used becomes an issue with its number, and
// parsing goes on. At most one definition waits for its pattern line; blank lines and ';' comments
// in between do not disturb it.
LinetypeFile LinetypeFile::parse(std::wstring_view text) {
  LinetypeFile file;
  auto issue = [&file](int line, const CString& name, Zcad::ErrorStatus status, const wchar_t* message) {
    // The cap keeps a file full of bad lines from growing the list without end.
    if (file.mIssues.size() < kMaxDefinitions) file.mIssues.push_back({line, name, status, CString(message)});
  };
  // The definition whose pattern line is expected next; a refused header
  // (line < 0) swallows its pattern line.
  LinetypeDefinition pending;
  bool havePending = false;
  auto dropPending = [&]() {
    // A refused header has a negative line and was reported when it was read, so dropping it adds
    // no second issue.
    if (havePending && pending.line > 0)
      issue(pending.line, pending.name, Zcad::eTooFewLineTypeElements, L"definition without a pattern line");
    havePending = false;
  };

  int lineNo = 0;
  std::size_t pos = 0;
  bool last = text.empty();
  while (!last) {
    std::size_t end = text.find(L'\n', pos);
    if (end == std::wstring_view::npos) {
      end = text.size();
      last = true;
    }
    const std::wstring_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // An overlong line counts as neither header nor pattern, so it also ends the pending
    // definition.
    if (raw.size() > kMaxLineLength) {
      dropPending();
      issue(lineNo, CString(), Zcad::eStringTooLong, L"line too long");
      continue;
    }
    std::wstring_view line = trim(raw);
    // A byte-order mark still in the text would hide the '*' or ';' that tells what the first line
    // is.
    if (lineNo == 1 && !line.empty() && line.front() == 0xFEFF) line = trim(line.substr(1));
    if (line.empty() || line.front() == L';') continue;

    if (line.front() == L'*') {
      dropPending();
      const std::wstring_view body = line.substr(1);
      // Only the first comma separates, so a description may contain commas itself.
      const std::size_t comma = body.find(L',');
      const std::wstring_view name = trim(comma == std::wstring_view::npos ? body : body.substr(0, comma));
      const std::wstring_view desc =
          comma == std::wstring_view::npos ? std::wstring_view() : trim(body.substr(comma + 1));
      pending = LinetypeDefinition();
      pending.name = CString(std::wstring(name).c_str());
      pending.description = CString(std::wstring(desc).c_str());
      pending.line = lineNo;
      havePending = true;
      if (zcdbSNValid(pending.name, false) != Zcad::eOk || desc.size() > kMaxTextLength) {
        issue(lineNo, pending.name, Zcad::eBadLinetypeName, L"invalid line type name or description");
        // Kept pending with its line negated, so that the pattern line below is not reported as
        // one without a definition.
        pending.line = -lineNo;
      }
      continue;
    }
    if (line.front() == L'A' || line.front() == L'a') {
      if (!havePending) {
        issue(lineNo, CString(), Zcad::eInvalidInput, L"pattern line without a definition");
        continue;
      }
      // The header is used up whether its pattern turns out good or bad; a second pattern line
      // after it is reported as having no definition.
      havePending = false;
      if (pending.line < 0) continue;
      CString message;
      const Zcad::ErrorStatus es = parsePattern(line, pending, message);
      if (es != Zcad::eOk) {
        issue(lineNo, pending.name, es, message.GetString());
      } else if (file.find(pending.name) != nullptr) {
        issue(lineNo, pending.name, Zcad::eIgnoredLinetypeRedef, L"line type defined again; the first is kept");
      } else if (file.mDefinitions.size() < kMaxDefinitions) {
        file.mDefinitions.push_back(pending);
      }
      continue;
    }
    dropPending();
    // The issue has no name, so issueFor and the wildcard pass in LoadLinetypes skip it.
    issue(lineNo, CString(), Zcad::eInvalidInput, L"line is neither a definition nor a pattern");
  }
  dropPending();
  return file;
}

Zcad::ErrorStatus LinetypeFile::readText(const wchar_t* path, std::size_t maxSize, std::wstring& text) {
  text.clear();
  if (path == nullptr || *path == 0) return Zcad::eInvalidInput;
  std::wstring p(path);
  for (wchar_t& c : p)
    if (c == L'\\') c = L'/';
  const std::string narrow = WideToUtf8(p);
  std::error_code ec;
  const std::filesystem::path fsPath(narrow);
  const auto st = std::filesystem::status(fsPath, ec);
  // A status that cannot be read counts as not found too, which is the result on which
  // loadLineTypeFile tries a second place.
  if (ec || !std::filesystem::exists(st)) return Zcad::eFileNotFound;
  if (!std::filesystem::is_regular_file(st)) return Zcad::eFileAccessErr;
  const auto size = std::filesystem::file_size(fsPath, ec);
  if (ec) return Zcad::eFileAccessErr;
  if (size > maxSize) return Zcad::eFileTooLarge;
  // The buffer is made before the file is opened, so a failed allocation leaves no file open.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::FILE* f = std::fopen(narrow.c_str(), "rb");
  if (f == nullptr) return Zcad::eFileAccessErr;
  const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // The file may have shrunk since its size was taken, so only the bytes that arrived are decoded.
  bytes.resize(got);
  text = decode(bytes.data(), bytes.size());
  return Zcad::eOk;
}

// out is emptied first, so after a failure it holds nothing from an earlier file.
Zcad::ErrorStatus LinetypeFile::read(const wchar_t* path, LinetypeFile& out) {
  out = LinetypeFile();
  std::wstring text;
  const Zcad::ErrorStatus es = readText(path, kMaxFileSize, text);
  if (es != Zcad::eOk) return es;
  out = parse(text);
  return Zcad::eOk;
}

// Compares folded names in file order. The pointer leads into mDefinitions and is good only while
// that list stays unchanged.
const LinetypeDefinition* LinetypeFile::find(const wchar_t* name) const {
  if (name == nullptr) return nullptr;
  const CString key = ZcDbSymbolTableRecord::foldName(name);
  for (const LinetypeDefinition& d : mDefinitions)
    if (ZcDbSymbolTableRecord::foldName(d.name) == key) return &d;
  return nullptr;
}

// Tells why find has no result for a name: the status of the first issue recorded under it, or eOk
// when there is none.
Zcad::ErrorStatus LinetypeFile::issueFor(const wchar_t* name) const {
  if (name == nullptr) return Zcad::eOk;
  const CString key = ZcDbSymbolTableRecord::foldName(name);
  for (const LinetypeFileIssue& i : mIssues)
    if (!i.name.IsEmpty() && ZcDbSymbolTableRecord::foldName(i.name) == key) return i.status;
  return Zcad::eOk;
}

bool WildcardMatch(const wchar_t* pattern, const wchar_t* name) {
  if (pattern == nullptr || name == nullptr) return false;
  const CString p = ZcDbSymbolTableRecord::foldName(pattern);
  const CString n = ZcDbSymbolTableRecord::foldName(name);
  // Iterative matcher with one backtrack point per star.
  int pi = 0, ni = 0, star = -1, mark = 0;
  const int pl = p.GetLength(), nl = n.GetLength();
  while (ni < nl) {
    if (pi < pl && (p[pi] == L'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < pl && p[pi] == L'*') {
      star = pi++;
      mark = ni;
    } else if (star >= 0) {
      // On a mismatch the latest star takes in one more character and matching restarts behind it.
      // "*OT" against "DOTOT" matches OT at 1, runs out of pattern at 3, and goes on until the OT
      // at 3 ends both.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < pl && p[pi] == L'*') ++pi;
  // The name is used up, so only stars may remain in the pattern: "AB*" fits "AB", "AB?" does not.
  return pi == pl;
}

namespace {

// The text style of a text element, or of the shape file of a shape element
// (a style record flagged as a shape file, named after the file, is made when
// missing). Text styles that do not exist fall back to "Standard".
ZcDbObjectId styleFor(ZcDbDatabase* db, const LinetypeElement& el) {
  const ZcDbObjectId tableId = db->textStyleTableId();
  if (el.kind == LinetypeElement::kText) {
    ZcDbObjectId id = FindSymbolRecord(tableId, el.source);
    return id.isNull() ? FindSymbolRecord(tableId, L"Standard") : id;
  }
  ZcDbObjectId id = FindSymbolRecord(tableId, el.source);
  if (!id.isNull()) return id;
  ZcDbTextStyleTable* table = nullptr;
  if (zcdbOpenObject(table, tableId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId();
  auto* rec = new ZcDbTextStyleTableRecord();
  Zcad::ErrorStatus es = rec->setName(el.source);
  if (es == Zcad::eOk) {
    rec->setFileName(el.source);
    rec->setIsShapeFile(true);
    es = table->add(id, rec);
  }
  // Once add has succeeded the record is closed, not deleted. If naming or adding failed it still
  // belongs to this function, so it is deleted and the id goes back to null.
  if (es == Zcad::eOk) rec->close();
  else {
    delete rec;
    id.setNull();
  }
  table->close();
  return id;
}

// The new record belongs to this function until add succeeds, so both failure paths delete it. The
// table stays open for the caller to close.
Zcad::ErrorStatus addDefinition(ZcDbDatabase* db, ZcDbLinetypeTable* table, const LinetypeDefinition& def) {
  auto* rec = new ZcDbLinetypeTableRecord();
  Zcad::ErrorStatus es = rec->setName(def.name);
  if (es != Zcad::eOk) {
    delete rec;
    return es;
  }
  rec->setComments(def.description);
  rec->setPatternLength(def.patternLength());
  // Must come before the loop, because the per-dash setters do nothing for an index past the
  // count.
  rec->setNumDashes(static_cast<int>(def.elements.size()));
  for (int i = 0; i < static_cast<int>(def.elements.size()); ++i) {
    const LinetypeElement& el = def.elements[static_cast<std::size_t>(i)];
    rec->setDashLengthAt(i, el.length);
    if (el.kind == LinetypeElement::kPlain) continue;
    rec->setShapeStyleAt(i, styleFor(db, el));
    rec->setShapeScaleAt(i, el.scale);
    rec->setShapeRotationAt(i, el.rotation);
    rec->setShapeIsUcsOrientedAt(i, el.absoluteRotation);
    rec->setShapeIsUprightAt(i, el.upright);
    rec->setShapeOffsetAt(i, ZcGeVector2d(el.x, el.y));
    if (el.kind == LinetypeElement::kText) rec->setTextAt(i, el.text);
  }
  es = table->add(rec);
  if (es != Zcad::eOk) {
    delete rec;
    return es;
  }
  rec->close();
  return Zcad::eOk;
}

}  // namespace

// A wildcard load goes on past failures and returns the first problem, so a status other than eOk
// can still mean that records were added. If "D*" matches DASHED, already in the drawing, and DOT,
// which is not, DOT is added and eDuplicateRecordName comes back.
Zcad::ErrorStatus LoadLinetypes(ZcDbDatabase* db, const wchar_t* ltname, const LinetypeFile& file) {
  if (db == nullptr) return Zcad::eNoDatabase;
  if (ltname == nullptr || *ltname == 0) return Zcad::eInvalidInput;
  const CString pattern(ltname);
  const bool wildcard = pattern.FindOneOf(L"*?") >= 0;
  if (!wildcard) {
    const LinetypeDefinition* def = file.find(ltname);
    if (def == nullptr) {
      // A name that the file has but parse refused returns the recorded reason; without one it is
      // undefined.
      const Zcad::ErrorStatus issue = file.issueFor(ltname);
      return issue != Zcad::eOk ? issue : Zcad::eUndefinedLineType;
    }
    if (!FindSymbolRecord(db->linetypeTableId(), def->name).isNull()) return Zcad::eDuplicateRecordName;
    ZcDbLinetypeTable* table = nullptr;
    Zcad::ErrorStatus es = db->getLinetypeTable(table, ZcDb::kForWrite);
    if (es != Zcad::eOk) return es;
    es = addDefinition(db, table, *def);
    table->close();
    return es;
  }

  Zcad::ErrorStatus first = Zcad::eOk;
  bool matched = false;
  auto note = [&first](Zcad::ErrorStatus s) {
    if (first == Zcad::eOk) first = s;
  };
  // Issues come first, so a problem in the file outranks a duplicate found later. They also count
  // as matches: a pattern that hits only bad definitions returns their status, not
  // eUndefinedLineType.
  for (const LinetypeFileIssue& i : file.issues()) {
    if (i.name.IsEmpty() || !WildcardMatch(pattern, i.name)) continue;
    matched = true;
    if (i.status != Zcad::eIgnoredLinetypeRedef) note(i.status);
  }
  ZcDbLinetypeTable* table = nullptr;
  Zcad::ErrorStatus es = db->getLinetypeTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  for (const LinetypeDefinition& def : file.definitions()) {
    if (!WildcardMatch(pattern, def.name)) continue;
    matched = true;
    if (table->has(def.name)) {
      note(Zcad::eDuplicateRecordName);
      continue;
    }
    es = addDefinition(db, table, def);
    if (es != Zcad::eOk) note(es);
  }
  table->close();
  if (!matched) return Zcad::eUndefinedLineType;
  return first;
}

}  // namespace kxp

Zcad::ErrorStatus ZcDbDatabase::loadLineTypeFile(const wchar_t* ltname, const wchar_t* fname) {
  if (ltname == nullptr || *ltname == 0 || fname == nullptr || *fname == 0) return Zcad::eInvalidInput;
  kxp::LinetypeFile file;
  Zcad::ErrorStatus es = kxp::LinetypeFile::read(fname, file);
  if (es == Zcad::eFileNotFound) {
    // A bare file name is also looked for beside the drawing.
    const CString name(fname);
    const CString drawing(filename());
    // The later of the two separators ends the folder; -1 means that the drawing name has no
    // folder part.
    const int slash = drawing.ReverseFind(L'/') > drawing.ReverseFind(L'\\') ? drawing.ReverseFind(L'/')
                                                                             : drawing.ReverseFind(L'\\');
    if (name.FindOneOf(L"/\\") < 0 && slash >= 0) {
      // Left(slash + 1) keeps the separator: "/jobs/plan.dwg" and "my.lin" give slash 5 and
      // "/jobs/my.lin". The status of this second read replaces the first.
      const CString beside = drawing.Left(slash + 1) + name;
      es = kxp::LinetypeFile::read(beside, file);
    }
  }
  if (es != Zcad::eOk) return es;
  return kxp::LoadLinetypes(this, ltname, file);
}
