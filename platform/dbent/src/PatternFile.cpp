// Reader of hatch-pattern files and the shipped pattern file.
#include <dbent/HatchPattern.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include <db/LinetypeFile.h>
#include <db/SupportFiles.h>
#include <mfc/Utf16.h>

namespace kxp {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

std::wstring_view trim(std::wstring_view s) {
  // Lines are split at the line feed alone, so the carriage return of a CRLF file is stripped
  // here, as is a byte order mark (0xFEFF) before the first header.
  const auto isSpace = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == 0xFEFF; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A number in the "C" locale: optional sign, digits with an optional point,
// optional exponent. The whole field must be the number.
bool parseNumber(std::wstring_view field, double& out) {
  field = trim(field);
  if (field.empty() || field.size() > 64) return false;
  std::string narrow;
  for (wchar_t c : field) {
    // With everything above ASCII refused, the narrowing cast below cannot change a character.
    if (c > 0x7F) return false;
    narrow.push_back(static_cast<char>(c));
  }
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  // std::from_chars accepts a leading minus but no plus, so the plus is skipped by hand.
  if (*first == '+') ++first;
  if (first == last || *first == '+') return false;
  double v = 0.0;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  // Text left over after the number fails the field: "1.5x" stops at the x, short of last.
  if (res.ec != std::errc() || res.ptr != last) return false;
  // std::from_chars also reads "inf" and "nan", so success alone does not prove a usable value.
  if (!std::isfinite(v) || std::fabs(v) > PatternFile::kMaxValue) return false;
  out = v;
  return true;
}

}  // namespace

// Works line by line with one definition in progress. A bad line condemns its whole definition but
// not the file: the issue is recorded, the rest of that definition is skipped, and reading resumes
// at the next header.
PatternFile PatternFile::parse(std::wstring_view text) {
  PatternFile out;
  HatchPatternDefinition current;
  bool open = false;    // a definition is being read
  bool broken = false;  // ... and one of its lines was bad
  bool tooMany = false;

  auto issue = [&](int line, const CString& name, Zcad::ErrorStatus status, const wchar_t* message) {
    // The issue list has the same cap as the definitions, so a file full of errors cannot grow it
    // without bound; issues past the cap are dropped.
    if (out.mIssues.size() < kMaxDefinitions) out.mIssues.push_back({line, name, status, CString(message)});
  };
  // Closes the definition in progress, if there is one. A broken one is dropped silently because
  // its issue is already recorded, and only SOLID may have no lines.
  auto finish = [&]() {
    if (!open) return;
    open = false;
    if (broken) return;
    if (current.lines.empty() && current.name.CompareNoCase(L"SOLID") != 0) {
      issue(current.line, current.name, Zcad::eInvalidInput, L"pattern without lines");
      return;
    }
    if (out.mDefinitions.size() >= kMaxDefinitions) {
      // The tooMany flag limits this to one issue, however many surplus definitions follow.
      if (!tooMany) issue(current.line, current.name, Zcad::eOutOfRange, L"too many pattern definitions");
      tooMany = true;
      return;
    }
    out.mDefinitions.push_back(std::move(current));
  };

  int lineNo = 0;
  std::size_t pos = 0;
  // The bound is inclusive, so text ending in a line feed gets one last empty pass, which leaves
  // through the break below.
  while (pos <= text.size()) {
    std::size_t end = text.find(L'\n', pos);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // The cut comes before the header test, so a semicolon ends a description too: "*A,one;two" is
    // described as "one".
    const std::size_t semi = line.find(L';');
    if (semi != std::wstring_view::npos) line = line.substr(0, semi);
    line = trim(line);
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    if (line.front() == L'*') {
      finish();
      line.remove_prefix(1);
      const std::size_t comma = line.find(L',');
      const std::wstring_view name = trim(line.substr(0, comma));
      const std::wstring_view desc = comma == std::wstring_view::npos ? std::wstring_view() : trim(line.substr(comma + 1));
      current = HatchPatternDefinition();
      current.name = CString(std::wstring(name).c_str());
      current.description = CString(std::wstring(desc).c_str());
      current.line = lineNo;
      open = true;
      broken = false;
      // A refused header still opens a definition, marked broken. Its lines are then skipped
      // quietly instead of each being reported as outside a definition.
      if (name.empty() || name.find_first_of(L" \t") != std::wstring_view::npos) {
        issue(lineNo, current.name, Zcad::eInvalidInput, L"pattern header without a valid name");
        broken = true;
      }
      if (end == text.size()) break;
      continue;
    }
    if (!open) {
      issue(lineNo, CString(), Zcad::eInvalidInput, L"pattern line outside a definition");
    } else if (!broken) {
      std::vector<double> values;
      bool ok = true;
      std::size_t from = 0;
      // Splits at commas and stops at the first bad field. "45,0,0,0,.125" gives five values:
      // angle 45, base (0,0), delta (0,.125) and no dashes. A trailing comma leaves an empty
      // field, which parseNumber refuses.
      while (ok) {
        const std::size_t comma = line.find(L',', from);
        const std::wstring_view field = line.substr(from, comma == std::wstring_view::npos ? line.npos : comma - from);
        double v = 0.0;
        if (!parseNumber(field, v) || values.size() >= 5 + kMaxDashes) ok = false;
        else values.push_back(v);
        if (comma == std::wstring_view::npos) break;
        from = comma + 1;
      }
      const wchar_t* why = nullptr;
      if (!ok) why = values.size() >= 5 + kMaxDashes ? L"too many dashes" : L"bad number in a pattern line";
      else if (values.size() < 5) why = L"a pattern line needs angle, origin and offset";
      else if (values[4] == 0.0) why = L"the lines of a family are 0 apart";
      else if (current.lines.size() >= kMaxLinesPerPattern) why = L"too many lines in a pattern";
      if (why == nullptr && values.size() > 5) {
        // Lengths are summed without sign, since gaps are negative: .5,-.25 has a period of .75.
        // Single zeros pass, but if all are zero the pattern would never advance along the line.
        double period = 0.0;
        for (std::size_t i = 5; i < values.size(); ++i) period += std::fabs(values[i]);
        if (period <= 0.0) why = L"a dash pattern of length 0";
      }
      if (why != nullptr) {
        issue(lineNo, current.name, values.size() >= 5 + kMaxDashes || current.lines.size() >= kMaxLinesPerPattern
                                        ? Zcad::eOutOfRange
                                        : Zcad::eInvalidInput,
              why);
        broken = true;
      } else {
        HatchPatternLine pl;
        pl.angle = values[0] * kDegToRad;
        pl.base.set(values[1], values[2]);
        pl.delta.set(values[3], values[4]);
        pl.dashes.assign(values.begin() + 5, values.end());
        current.lines.push_back(std::move(pl));
      }
    }
    if (end == text.size()) break;
  }
  // No header follows the last definition, so it is closed here.
  finish();
  return out;
}

Zcad::ErrorStatus PatternFile::read(const wchar_t* path, PatternFile& out) {
  // Cleared first, so a failed read leaves an empty result and not the previous content.
  out = PatternFile();
  std::wstring text;
  const Zcad::ErrorStatus es = LinetypeFile::readText(path, kMaxFileSize, text);
  if (es != Zcad::eOk) return es;
  out = parse(text);
  return Zcad::eOk;
}

// Ignores case, and the first of several equal names wins. The pointer refers into this object and
// must not outlive it.
const HatchPatternDefinition* PatternFile::find(const wchar_t* name) const {
  if (name == nullptr) return nullptr;
  for (const HatchPatternDefinition& d : mDefinitions)
    if (d.name.CompareNoCase(name) == 0) return &d;
  return nullptr;
}

Zcad::ErrorStatus PatternFile::issueFor(const wchar_t* name) const {
  if (name == nullptr) return Zcad::eOk;
  // Issues without a name come from lines outside a definition and cannot belong to a pattern.
  for (const PatternFileIssue& i : mIssues)
    if (!i.name.IsEmpty() && i.name.CompareNoCase(name) == 0) return i.status;
  return Zcad::eOk;
}

const PatternFile& ShippedPatterns() {
  // Built once, on first use, and kept for the life of the process. If the file is not found or
  // cannot be read, the result stays empty and is not tried again.
  static const PatternFile file = [] {
    PatternFile f;
    const CString path = FindSupportFile(L"ziviso.pat");
    if (!path.IsEmpty()) PatternFile::read(path, f);
    return f;
  }();
  return file;
}

Zcad::ErrorStatus FindPredefinedPattern(const wchar_t* name, HatchPatternDefinition& out) {
  if (name == nullptr || *name == 0) return Zcad::eInvalidInput;
  // SOLID is answered without the file, so it works even when no pattern file is found.
  if (CString(name).CompareNoCase(L"SOLID") == 0) {
    out = HatchPatternDefinition();
    out.name = L"SOLID";
    out.description = L"Solid fill";
    return Zcad::eOk;
  }
  const PatternFile& file = ShippedPatterns();
  if (const HatchPatternDefinition* d = file.find(name)) {
    out = *d;
    return Zcad::eOk;
  }
  // Separates a pattern that is in the file but was refused (the status of its issue) from one
  // that is absent (eKeyNotFound). In both cases out is left as it was.
  const Zcad::ErrorStatus issue = file.issueFor(name);
  return issue != Zcad::eOk ? issue : Zcad::eKeyNotFound;
}

}  // namespace kxp
