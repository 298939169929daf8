/*
 * Implements the Win32 private profile (INI) calls on ordinary files. A file is decoded into a
 * Document, a list of lines that keep their own text and line end, so lines a call does not touch
 * go back with their spelling and spacing. Readers load the document under g_iniMutex and then
 * search their own copy without the lock. Writers go through Modify, which holds the lock over
 * load, change and rewrite. Nothing is cached between calls, so a change made by another program
 * shows up at the next read.
 */
#include <win/FileSystem.h>
#include <win/Profile.h>

#include "Internal.h"

#include <cerrno>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using kxp::win::EqualNoCase;

// The limit handed to ReadWholeFile: 64 * 1048576 = 67108864 bytes.
constexpr std::size_t kMaxIniBytes = 64u << 20;

// Recorded at load so that Serialize can write the file back in the form it came in, byte order
// mark included. A new file starts as Utf8, the default in Document.
enum class Encoding { Utf8, Utf8Bom, Utf16Le };

// Other is a line with text that is no comment, no header and has no '='. The section calls list
// and replace such lines like pairs, while key lookups pass over them.
enum class LineKind { Blank, Comment, Section, Pair, Other };

// Serialize writes text and eol; kind, name and value are derived from text by Classify. An edit
// must therefore build a new Line with MakeLine, or the derived fields no longer match the text.
struct Line {
  std::wstring text;  // as in the file, without the line end
  std::wstring eol;   // the line's own end ("\r\n", "\n" or none for a last line without one)
  LineKind kind = LineKind::Other;
  std::wstring name;   // section or key name (trimmed)
  std::wstring value;  // value of a pair (trimmed)
};

struct Document {
  Encoding encoding = Encoding::Utf8;
  std::wstring eol = L"\r\n";  // for new lines: the file's first line end
  std::vector<Line> lines;
};

// Stops two threads from starting with the same old content and losing one of their changes. It
// covers threads of this process, not other processes.
std::mutex g_iniMutex;

// A '\r' can stay inside a line, since Parse cuts just one before the '\n': "a\r\r\n" leaves
// "a\r". A '\n' is not listed because Parse splits at each one.
bool IsBlankChar(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f'; }

std::wstring Trim(std::wstring_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  return std::wstring(s.substr(b, e - b));
}

// The order of the tests matters: ";a=1" is a comment and "[x=1]" a header although both contain
// '='. The first '=' splits a pair, so "path = a=b" gives the name "path" and the value "a=b".
void Classify(Line& line) {
  std::wstring t = Trim(line.text);
  line.name.clear();
  line.value.clear();
  if (t.empty()) {
    line.kind = LineKind::Blank;
  } else if (t[0] == L';') {
    line.kind = LineKind::Comment;
  } else if (t[0] == L'[') {
    line.kind = LineKind::Section;
    std::size_t close = t.find(L']');
    // Text after the first ']' is ignored: in "[ab] x" close is 3, so 2 characters are taken.
    // Without a ']' the whole rest of the line is the name.
    line.name = Trim(std::wstring_view(t).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
  } else if (std::size_t eq = t.find(L'='); eq != std::wstring::npos) {
    line.kind = LineKind::Pair;
    line.name = Trim(std::wstring_view(t).substr(0, eq));
    line.value = Trim(std::wstring_view(t).substr(eq + 1));
  } else {
    line.kind = LineKind::Other;
  }
}

Line MakeLine(std::wstring text, std::wstring eol = {}) {
  Line l;
  l.text = std::move(text);
  l.eol = std::move(eol);
  Classify(l);
  return l;
}

// A new line with the file's line end; a last line without one gets one first.
Line NewLine(Document& doc, std::wstring text) {
  if (!doc.lines.empty() && doc.lines.back().eol.empty()) doc.lines.back().eol = doc.eol;
  return MakeLine(std::move(text), doc.eol);
}

// The first bytes choose the encoding, and bytes without a known mark are read as UTF-8. The mark
// is cut off here, otherwise it would become part of the first line and hide a section header
// there.
std::wstring Decode(const std::string& bytes, Encoding& encoding) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE) {
    encoding = Encoding::Utf16Le;
    // The length counts 16-bit units: 10 bytes give (10 - 2) / 2 = 4.
    return kxp::win::FromUtf16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2, (bytes.size() - 2) / 2);
  }
  if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
    encoding = Encoding::Utf8Bom;
    return kxp::win::FromUtf8(std::string_view(bytes).substr(3));
  }
  encoding = Encoding::Utf8;
  return kxp::win::FromUtf8(bytes);
}

// Joining text and eol of all lines gives the decoded text again. "a=1\r\nb=2" becomes "a=1" with
// eol "\r\n" and "b=2" with an empty eol. A line break at the very end adds no extra empty line.
Document Parse(const std::string& bytes) {
  Document doc;
  std::wstring text = Decode(bytes, doc.encoding);
  if (text.empty()) return doc;
  std::size_t firstLf = text.find(L'\n');
  // The test firstLf > 0 protects the look at the character before it when the text starts with
  // '\n'.
  doc.eol = (firstLf != std::wstring::npos && firstLf > 0 && text[firstLf - 1] == L'\r') ? L"\r\n" : L"\n";
  if (firstLf == std::wstring::npos) doc.eol = L"\r\n";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find(L'\n', start);
    std::size_t end = lf == std::wstring::npos ? text.size() : lf;
    std::size_t cut = (end > start && text[end - 1] == L'\r') ? end - 1 : end;
    Line line = MakeLine(text.substr(start, cut - start));
    // From cut up to and including the '\n': two characters if a '\r' was cut off, else one. Files
    // with mixed line ends keep them line by line.
    if (lf != std::wstring::npos) line.eol = text.substr(cut, lf + 1 - cut);
    doc.lines.push_back(std::move(line));
    if (lf == std::wstring::npos) break;
    start = lf + 1;
  }
  return doc;
}

std::string Serialize(const Document& doc) {
  std::wstring text;
  for (const Line& line : doc.lines) {
    text += line.text;
    text += line.eol;
  }
  std::string out;
  switch (doc.encoding) {
    case Encoding::Utf16Le:
      out = "\xFF\xFE";
      kxp::win::AppendUtf16(out, text);
      break;
    case Encoding::Utf8Bom:
      out = "\xEF\xBB\xBF" + kxp::win::ToUtf8(text);
      break;
    case Encoding::Utf8:
      out = kxp::win::ToUtf8(text);
      break;
  }
  return out;
}

// `forWriting` makes the configuration folder when a bare name needs it.
std::string FilePath(LPCWSTR fileName, bool forWriting = false) {
  std::wstring name = fileName;
  // A name with a slash of either kind is used as a path; a bare one such as "app.ini" is placed
  // in the configuration folder.
  if (name.find(L'/') == std::wstring::npos && name.find(L'\\') == std::wstring::npos)
    return kxp::win::NativePath(kxp::ConfigFolder(forWriting) + L"/" + name);
  return kxp::win::NativePath(name);
}

// Reads the file. Returns 0 (also for a missing file, with `exists` false) or
// the errno value of a file that exists but cannot be used.
int Load(const std::string& path, Document& doc, bool& exists) {
  std::string bytes;
  int err = kxp::win::ReadWholeFile(path, bytes, kMaxIniBytes);
  // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist there. Both
  // codes count as missing and leave doc as the caller made it.
  exists = err != ENOENT && err != ENOTDIR;
  if (!exists) return 0;
  if (err != 0) return err;
  doc = Parse(bytes);
  return 0;
}

// Index range [begin, end) of the body of the first section of that name;
// begin == npos when there is none. `header` receives the header line index.
struct Range {
  std::size_t header = std::wstring::npos, begin = std::wstring::npos, end = std::wstring::npos;
  bool found() const { return header != std::wstring::npos; }
};

// The body ends at the next header, even one with the same name, so a repeated section is not
// merged into the first. For "[a]", "x=1", "[b]" the range of "a" is header 0, begin 1, end 2.
Range FindSection(const Document& doc, std::wstring_view name) {
  Range r;
  const std::wstring wanted = Trim(name);
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    const Line& l = doc.lines[i];
    if (l.kind != LineKind::Section) continue;
    if (r.found()) {
      r.end = i;
      return r;
    }
    if (EqualNoCase(l.name, wanted)) {
      r.header = i;
      r.begin = i + 1;
    }
  }
  if (r.found()) r.end = doc.lines.size();
  return r;
}

// The first match wins. A range that was not found has begin equal to end, so the loop does not
// run.
std::size_t FindKey(const Document& doc, const Range& r, std::wstring_view key) {
  const std::wstring wanted = Trim(key);
  for (std::size_t i = r.begin; i < r.end; ++i)
    if (doc.lines[i].kind == LineKind::Pair && EqualNoCase(doc.lines[i].name, wanted)) return i;
  return std::wstring::npos;
}

// Removes one pair of equal quotes at the ends. The size test keeps a single quote character from
// counting as both of them.
std::wstring Unquote(const std::wstring& v) {
  if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool HasLineBreak(std::wstring_view s) { return s.find_first_of(L"\r\n") != std::wstring_view::npos; }

// A ']' is refused because Classify ends the name at the first one, so the section could not be
// found again under its full name.
bool ValidSection(LPCWSTR s) {
  std::wstring_view v(s);
  return !HasLineBreak(v) && v.find(L']') == std::wstring_view::npos && !Trim(v).empty();
}

// Refuses names that would be read back as something else: '[' starts a header, ';' a comment, and
// an '=' would move the split between name and value.
bool ValidKey(LPCWSTR k) {
  std::wstring t = Trim(k);
  return !t.empty() && !HasLineBreak(t) && t.find(L'=') == std::wstring::npos && t[0] != L'[' && t[0] != L';';
}

// Copies a list of strings by the Win32 list rules.
DWORD CopyList(const std::vector<std::wstring>& items, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  if (size == 1) {
    buffer[0] = L'\0';
    return 0;
  }
  std::size_t pos = 0;
  for (const std::wstring& item : items) {
    // With size 6, "ab" fills 3 places and "cdef" would need 3 + 4 + 2 = 9. One character still
    // fits, so the buffer holds "ab\0c\0\0" and the result is 4.
    if (pos + item.size() + 2 > size) {  // the item, its null and the final null
      // pos <= size - 1 here; cut the item to what is left before the two nulls.
      for (std::size_t i = 0; pos + i < size - 2; ++i) buffer[pos + i] = item[i];
      buffer[size - 2] = L'\0';
      buffer[size - 1] = L'\0';
      SetLastError(ERROR_MORE_DATA);
      return size - 2;
    }
    for (wchar_t c : item) buffer[pos++] = c;
    buffer[pos++] = L'\0';
  }
  buffer[pos] = L'\0';
  // An empty list is also ended by two nulls. There is room, since size 1 has returned above.
  if (pos == 0) buffer[1] = L'\0';
  return static_cast<DWORD>(pos);
}

// Cuts a long value to size - 1 characters: "abcdef" with size 4 gives "abc" and returns 3. When
// the value fits, the last error is left alone, which GetPrivateProfileStringW relies on.
DWORD CopyValue(const std::wstring& value, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::size_t n = value.size();
  if (n >= size) {
    n = size - 1;
    SetLastError(ERROR_MORE_DATA);
  }
  for (std::size_t i = 0; i < n; ++i) buffer[i] = value[i];
  buffer[n] = L'\0';
  return static_cast<DWORD>(n);
}

BOOL FailProfile(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Reads, changes and rewrites a file. `change` returns false when it made no
// change (nothing is written then).
template <class F>
BOOL Modify(LPCWSTR fileName, bool createIfMissing, F change) {
  const std::string path = FilePath(fileName, createIfMissing);
  std::lock_guard<std::mutex> lock(g_iniMutex);
  Document doc;
  bool exists = false;
  int err = Load(path, doc, exists);
  if (err != 0) return FailProfile(kxp::ErrorFromErrno(err));  // never overwrite what could not be read
  // Nothing can be deleted from a missing file, so this counts as success.
  if (!exists && !createIfMissing) return TRUE;
  if (!change(doc)) return TRUE;
  // A new file gets 0644; an existing one keeps its permission bits. A file without the owner's
  // write bit is refused.
  unsigned mode = 0644;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!(st.st_mode & S_IWUSR)) return FailProfile(ERROR_ACCESS_DENIED);
    mode = st.st_mode & 0777;
  }
  err = kxp::win::WriteFileAtomic(path, Serialize(doc), mode);
  if (err != 0) return FailProfile(err == ENOENT ? ERROR_PATH_NOT_FOUND : kxp::ErrorFromErrno(err));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Inserts a line at the end of the section body, before its trailing blank
// lines.
void AppendToSection(Document& doc, const Range& r, std::wstring text) {
  // NewLine may give the last line a line end but adds no line, so the indexes in r still hold.
  // After the insert the body is one longer, which a caller that goes on using r must add itself.
  Line line = NewLine(doc, std::move(text));
  std::size_t at = r.end;
  while (at > r.begin && doc.lines[at - 1].kind == LineKind::Blank) --at;
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

Range AddSection(Document& doc, LPCWSTR section) {
  doc.lines.push_back(NewLine(doc, L"[" + Trim(section) + L"]"));
  Range r;
  r.header = doc.lines.size() - 1;
  r.begin = r.end = doc.lines.size();
  return r;
}

// Removes each section of that name with the comments and blank lines in its body. The search
// starts afresh after an erase because the indexes have moved.
void EraseSection(Document& doc, std::wstring_view name) {
  for (;;) {
    Range r = FindSection(doc, name);
    if (!r.found()) return;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(r.header),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(r.end));
  }
}

}  // namespace

// A null section lists the section names, a null key lists the keys of one section, and otherwise
// one value is copied. If the file is missing or cannot be read, doc stays empty, so lists come
// out empty and a value falls back to the default.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Document doc;
  bool exists = false;
  int err = 0;
  if (fileName != nullptr && *fileName != L'\0') {
    std::lock_guard<std::mutex> lock(g_iniMutex);
    err = Load(FilePath(fileName), doc, exists);
  }
  // Cleared before copying, so that the check near the end can tell whether CopyValue cut the
  // text.
  SetLastError(ERROR_SUCCESS);
  if (section == nullptr) {
    std::vector<std::wstring> names;
    for (const Line& l : doc.lines) {
      if (l.kind != LineKind::Section) continue;
      bool seen = false;
      // Names that differ in case alone are listed once, in the spelling met first.
      for (const std::wstring& n : names) seen = seen || EqualNoCase(n, l.name);
      if (!seen) names.push_back(l.name);
    }
    return CopyList(names, buffer, size);
  }
  Range r = FindSection(doc, section);
  if (key == nullptr) {
    std::vector<std::wstring> keys;
    if (r.found())
      for (std::size_t i = r.begin; i < r.end; ++i) {
        const Line& l = doc.lines[i];
        if (l.kind != LineKind::Pair) continue;
        bool seen = false;
        for (const std::wstring& k : keys) seen = seen || EqualNoCase(k, l.name);
        if (!seen) keys.push_back(l.name);
      }
    return CopyList(keys, buffer, size);
  }
  std::size_t at = r.found() ? FindKey(doc, r, key) : std::wstring::npos;
  if (at != std::wstring::npos) return CopyValue(Unquote(doc.lines[at].value), buffer, size);
  std::wstring def = defaultValue ? defaultValue : L"";
  while (!def.empty() && IsBlankChar(def.back())) def.pop_back();
  DWORD n = CopyValue(def, buffer, size);
  // ERROR_MORE_DATA from a cut default takes precedence over the reason why the default was used.
  if (GetLastError() == ERROR_SUCCESS)
    SetLastError(err != 0 ? kxp::ErrorFromErrno(err) : ERROR_FILE_NOT_FOUND);
  return n;
}

// A missing or empty value gives the default, but text without leading digits gives 0. Reading
// stops at the first character that does not fit: "12abc" is 12 and "0x1F" is 1 * 16 + 15 = 31.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  std::vector<wchar_t> buf(4096);
  DWORD n = GetPrivateProfileStringW(section, key, L"", buf.data(), static_cast<DWORD>(buf.size()), fileName);
  if (n == 0) return static_cast<UINT>(defaultValue);
  const wchar_t* p = buf.data();
  while (*p == L' ' || *p == L'\t') ++p;
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  UINT value = 0;
  if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
    for (p += 2;; ++p) {
      UINT d;
      if (*p >= L'0' && *p <= L'9') d = static_cast<UINT>(*p - L'0');
      else if (*p >= L'a' && *p <= L'f') d = static_cast<UINT>(*p - L'a' + 10);
      else if (*p >= L'A' && *p <= L'F') d = static_cast<UINT>(*p - L'A' + 10);
      else break;
      value = value * 16u + d;
    }
  } else {
    for (; *p >= L'0' && *p <= L'9'; ++p) value = value * 10u + static_cast<UINT>(*p - L'0');
  }
  // Unsigned arithmetic wraps, so "-5" returns 4294967291, which is -5 again as a 32-bit INT.
  return negative ? 0u - value : value;
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (fileName == nullptr || *fileName == L'\0') return FailProfile(ERROR_INVALID_PARAMETER);
  if (section == nullptr) {
    // (null, null, null, file) asks to flush a cache; files are written at once.
    return (key == nullptr && value == nullptr) ? TRUE : FailProfile(ERROR_INVALID_PARAMETER);
  }
  if (!ValidSection(section)) return FailProfile(ERROR_INVALID_PARAMETER);
  if (key == nullptr)
    return Modify(fileName, false, [&](Document& doc) {
      if (!FindSection(doc, section).found()) return false;
      EraseSection(doc, section);
      return true;
    });
  if (!ValidKey(key)) return FailProfile(ERROR_INVALID_PARAMETER);
  if (value == nullptr)
    return Modify(fileName, false, [&](Document& doc) {
      Range r = FindSection(doc, section);
      if (!r.found()) return false;
      bool changed = false;
      // Removes repeated keys as well. The end must shrink with each erase, or the search would
      // run into the next section.
      for (std::size_t at; (at = FindKey(doc, r, key)) != std::wstring::npos; --r.end, changed = true)
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(at));
      return changed;
    });
  if (HasLineBreak(value)) return FailProfile(ERROR_INVALID_PARAMETER);
  return Modify(fileName, true, [&](Document& doc) {
    Range r = FindSection(doc, section);
    if (!r.found()) r = AddSection(doc, section);
    std::size_t at = FindKey(doc, r, key);
    if (at != std::wstring::npos) {
      Line& l = doc.lines[at];
      // The key keeps its spelling from the file. An identical line causes no write, but "Key = 1"
      // differs from "Key=1" and is rewritten.
      std::wstring text = l.name + L"=" + value;
      if (l.text == text) return false;
      l = MakeLine(text, l.eol);
      return true;
    }
    AppendToSection(doc, r, Trim(key) + L"=" + value);
    return true;
  });
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  if (buffer == nullptr || size == 0 || section == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Document doc;
  bool exists = false;
  if (fileName != nullptr && *fileName != L'\0') {
    std::lock_guard<std::mutex> lock(g_iniMutex);
    Load(FilePath(fileName), doc, exists);
  }
  SetLastError(ERROR_SUCCESS);
  std::vector<std::wstring> items;
  Range r = FindSection(doc, section);
  if (r.found())
    for (std::size_t i = r.begin; i < r.end; ++i) {
      const Line& l = doc.lines[i];
      // The pair is rebuilt from trimmed parts, so blanks around '=' are dropped; quotes stay,
      // unlike in GetPrivateProfileStringW.
      if (l.kind == LineKind::Pair) items.push_back(l.name + L"=" + l.value);
      else if (l.kind == LineKind::Other) items.push_back(Trim(l.text));
    }
  return CopyList(items, buffer, size);
}

BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR data, LPCWSTR fileName) {
  if (fileName == nullptr || *fileName == L'\0' || section == nullptr || !ValidSection(section))
    return FailProfile(ERROR_INVALID_PARAMETER);
  if (data == nullptr)
    return Modify(fileName, false, [&](Document& doc) {
      if (!FindSection(doc, section).found()) return false;
      EraseSection(doc, section);
      return true;
    });
  std::vector<std::wstring> entries;
  // The data is a run of null-ended strings closed by an empty one: "a=1\0b=2\0\0" has two
  // entries. They are checked before the file is touched, so a bad entry changes nothing.
  for (const wchar_t* p = data; *p; p += entries.back().size() + 1) {
    entries.emplace_back(p);
    std::wstring t = Trim(entries.back());
    if (HasLineBreak(entries.back()) || t.empty() || t[0] == L'[') return FailProfile(ERROR_INVALID_PARAMETER);
  }
  return Modify(fileName, true, [&](Document& doc) {
    Range r = FindSection(doc, section);
    if (!r.found()) r = AddSection(doc, section);
    // Going backwards keeps the indexes of lines still to be visited valid. Comments and blank
    // lines stay.
    for (std::size_t i = r.end; i-- > r.begin;) {
      LineKind k = doc.lines[i].kind;
      if (k == LineKind::Pair || k == LineKind::Other) {
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
        --r.end;
      }
    }
    for (const std::wstring& e : entries) {
      AppendToSection(doc, r, Trim(e));
      // Without this step the next entry would go in before the one just added and the order would
      // be reversed.
      ++r.end;
    }
    return true;
  });
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, fileName);
}
