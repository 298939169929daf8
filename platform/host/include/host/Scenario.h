// Scenario files: the small line-based scripts that kxhost runs.
//
// One step per line; blank lines and lines whose first non-blank character is
// '#' are ignored. A step is a verb followed by arguments separated by blanks;
// an argument containing blanks is written in double quotes, inside which \"
// and \\ stand for a quote and a backslash. The verb is case-insensitive.
// The text after the verb is also kept verbatim (`rest`) for verbs such as
// echo that take free text. Files are UTF-8 (an initial byte-order mark is
// skipped), lines end with LF or CRLF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kxp {

struct ScenarioStep {
  int line = 0;                    // 1-based line number in the file
  std::wstring verb;               // lower-case
  std::vector<std::wstring> args;  // arguments after the verb, unquoted
  std::wstring rest;               // the raw text after the verb, trimmed
};

struct ScenarioParseResult {
  bool ok = false;
  std::vector<ScenarioStep> steps;
  int errorLine = 0;    // line of the first error (0: the file as a whole)
  std::wstring error;   // what is wrong, for the user
};

// Limits that keep a hostile or broken file from exhausting the host.
inline constexpr std::size_t kScenarioMaxBytes = 8u * 1024u * 1024u;
inline constexpr std::size_t kScenarioMaxLineBytes = 64u * 1024u;
inline constexpr std::size_t kScenarioMaxArgs = 256;

// Parses scenario text (the bytes of a file). Never throws for bad input.
ScenarioParseResult ParseScenario(std::string_view bytes);

// Reads a scenario file (at most kScenarioMaxBytes) and parses it.
ScenarioParseResult LoadScenarioFile(const std::string& path);

}  // namespace kxp
