/*
 * Reads a scenario script: UTF-8 text with one step per line, a verb followed by arguments.
 * Loading a file only gathers its bytes under a size limit and hands them to the parser, which
 * cuts lines, checks each one, splits it into tokens and builds a step. The first bad line ends
 * the parse, and the result then carries its number and a message but none of the steps read
 * before it.
 */
#include <host/Scenario.h>

#include <mfc/Utf16.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>

namespace kxp {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

ScenarioParseResult Fail(int line, std::wstring message) {
  ScenarioParseResult r;
  r.ok = false;
  r.errorLine = line;
  r.error = std::move(message);
  return r;
}

// Splits one decoded line into tokens. Returns false with `error` set when a
// quote is not closed or an escape is unknown.
bool Tokenize(const std::wstring& text, std::vector<std::wstring>& tokens, std::wstring& error) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && IsBlank(text[i])) ++i;
    if (i >= n) break;
    std::wstring token;
    if (text[i] == L'"') {
      ++i;
      bool closed = false;
      while (i < n) {
        const wchar_t c = text[i];
        if (c == L'"') {
          closed = true;
          ++i;
          break;
        }
        // Inside quotes a backslash may only precede a quote or another backslash, and the pair
        // yields the second character: "a\"b" becomes a"b. A Windows path therefore needs its
        // backslashes doubled.
        if (c == L'\\') {
          if (i + 1 >= n || (text[i + 1] != L'"' && text[i + 1] != L'\\')) {
            error = L"unknown escape in quoted argument (only \\\" and \\\\ are allowed)";
            return false;
          }
          token.push_back(text[i + 1]);
          i += 2;
          continue;
        }
        token.push_back(c);
        ++i;
      }
      if (!closed) {
        error = L"quoted argument is not closed";
        return false;
      }
      // Refuses "a"b, which could otherwise be read as one argument or as two.
      if (i < n && !IsBlank(text[i])) {
        error = L"a closing quote must be followed by a blank or the end of the line";
        return false;
      }
    } else {
      while (i < n && !IsBlank(text[i])) {
        if (text[i] == L'"') {
          error = L"a quote may only start an argument";
          return false;
        }
        token.push_back(text[i]);
        ++i;
      }
    }
    // Checked before the push and with the verb among the tokens, so a line may hold the verb plus
    // kScenarioMaxArgs arguments.
    if (tokens.size() > kScenarioMaxArgs) {
      error = L"too many arguments on one line";
      return false;
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

}  // namespace

ScenarioParseResult ParseScenario(std::string_view bytes) {
  if (bytes.size() > kScenarioMaxBytes) {
    return Fail(0, L"scenario is larger than " + std::to_wstring(kScenarioMaxBytes) + L" bytes");
  }
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first verb.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
    bytes.remove_prefix(3);
  }
  ScenarioParseResult result;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    ++lineNo;
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    // On a last line without a newline this steps past the end, which ends the loop. A final
    // newline does not add an empty line.
    pos = end + 1;
    // Accepts CRLF files. It comes before the length check, so the carriage return does not count
    // towards the limit.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.size() > kScenarioMaxLineBytes) {
      return Fail(lineNo, L"line is longer than " + std::to_wstring(kScenarioMaxLineBytes) + L" bytes");
    }
    if (raw.find('\0') != std::string_view::npos) {
      return Fail(lineNo, L"line contains a NUL byte");
    }
    if (!IsValidUtf8(raw)) return Fail(lineNo, L"line is not valid UTF-8");
    const std::wstring text = Utf8ToWide(raw);
    for (wchar_t c : text) {
      if (c < 0x20 && c != L'\t') {
        return Fail(lineNo, L"line contains a control character");
      }
    }
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    // Blank and comment lines still count in lineNo and have already passed the checks above. A #
    // further along a line is ordinary text.
    if (first == text.size() || text[first] == L'#') continue;

    std::vector<std::wstring> tokens;
    std::wstring error;
    if (!Tokenize(text, tokens, error)) return Fail(lineNo, error);
    if (tokens.empty()) continue;

    ScenarioStep step;
    step.line = lineNo;
    step.verb = tokens.front();
    // Only ASCII letters of the verb are lowered; the arguments keep their case.
    for (wchar_t& c : step.verb) {
      if (c < 0x80) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    step.args.assign(tokens.begin() + 1, tokens.end());
    // The raw text after the verb: skip blanks, the verb (quoted or not), blanks.
    std::size_t i = first;
    // Here rest keeps quotes and inner spacing: Say "a b"  c gives the arguments a b and c, but
    // the rest "a b"  c. Escapes are stepped over in pairs so that an escaped quote does not end
    // the verb early.
    if (text[i] == L'"') {
      ++i;
      while (i < text.size() && text[i] != L'"') i += (text[i] == L'\\' && i + 1 < text.size()) ? 2 : 1;
      if (i < text.size()) ++i;
    } else {
      while (i < text.size() && !IsBlank(text[i])) ++i;
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::size_t last = text.size();
    while (last > i && IsBlank(text[last - 1])) --last;
    step.rest = text.substr(i, last - i);
    result.steps.push_back(std::move(step));
  }
  result.ok = true;
  return result;
}

ScenarioParseResult LoadScenarioFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    const std::wstring why = Utf8ToWide(std::strerror(errno));
    const std::wstring name = Utf8ToWide(path);
    return Fail(0, L"cannot open scenario '" + name + L"': " + why);
  }
  std::string bytes;
  char buffer[65536];
  bool tooLarge = false;
  while (true) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    if (got == 0) break;
    // Checked before appending, so the string never grows beyond the limit even when the file is
    // far larger.
    if (bytes.size() + got > kScenarioMaxBytes) {
      tooLarge = true;
      break;
    }
    bytes.append(buffer, got);
  }
  // The error flag has to be read before fclose, after which the stream may no longer be used.
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (tooLarge) {
    return Fail(0, L"scenario is larger than " + std::to_wstring(kScenarioMaxBytes) + L" bytes");
  }
  if (readError) return Fail(0, L"error while reading the scenario");
  return ParseScenario(bytes);
}

}  // namespace kxp
