// Hatch-pattern definition files (.pat), the ASCII format:
//
//   ; comment (to the end of the line)
//   *NAME, description
//   angle, x-origin, y-origin, delta-x, delta-y [, dash1, dash2, ...]
//
// Each line under a header is one family of parallel lines: the angle in
// degrees, a point of the family's first line, the step from one line to the
// next given along the line (delta-x) and across it (delta-y), and an
// optional dash pattern (positive a dash, negative a gap, 0 a dot). Numbers
// are read in the "C" locale.
//
// Files are UTF-16 (with its byte-order mark), UTF-8 or the Cyrillic Windows
// code page 1251. A malformed definition (a bad number, fewer than five
// values, too many dashes, lines 0 apart, a header without a name, no lines)
// is dropped and reported with its line and a status; the rest of the file
// still reads. Nothing read is trusted: the file size, the number of
// definitions, of lines per definition and of dashes per line are capped.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

namespace kxp {

// One family of parallel lines as written in a file (angle in radians).
struct HatchPatternLine {
  double angle = 0.0;
  ZcGePoint2d base;       // x-origin, y-origin
  ZcGeVector2d delta;     // (along the line, across it)
  std::vector<double> dashes;
};

struct HatchPatternDefinition {
  CString name;
  CString description;
  int line = 0;  // of the "*NAME" line, from 1
  std::vector<HatchPatternLine> lines;
};

struct PatternFileIssue {
  int line = 0;
  CString name;  // the definition concerned ("" when none)
  Zcad::ErrorStatus status = Zcad::eOk;
  CString message;
};

class PatternFile {
public:
  static constexpr std::size_t kMaxFileSize = 16u << 20;
  static constexpr std::size_t kMaxDefinitions = 100000;
  static constexpr std::size_t kMaxLinesPerPattern = 1000;
  static constexpr std::size_t kMaxDashes = 64;
  // Largest magnitude of a length or an angle read.
  static constexpr double kMaxValue = 1e9;

  // Parses the text of a file; never fails as a whole.
  static PatternFile parse(std::wstring_view text);
  // Reads and parses a file: eInvalidInput for a null or empty path,
  // eFileNotFound, eFileAccessErr, eFileTooLarge.
  static Zcad::ErrorStatus read(const wchar_t* path, PatternFile& out);

  const std::vector<HatchPatternDefinition>& definitions() const { return mDefinitions; }
  const std::vector<PatternFileIssue>& issues() const { return mIssues; }
  // The first well-formed definition of a name (case-insensitive), or null.
  const HatchPatternDefinition* find(const wchar_t* name) const;
  // The status of the first issue of a named definition (eOk when none).
  Zcad::ErrorStatus issueFor(const wchar_t* name) const;

private:
  std::vector<HatchPatternDefinition> mDefinitions;
  std::vector<PatternFileIssue> mIssues;
};

// The patterns of the shipped "ziviso.pat" (found with FindSupportFile), read
// on first use; an empty file when it cannot be found or read.
const PatternFile& ShippedPatterns();

// A predefined pattern by name: the shipped file's definition. "SOLID" is
// built in (a definition without lines). eKeyNotFound when the name is
// unknown, the definition's issue status when it is malformed.
Zcad::ErrorStatus FindPredefinedPattern(const wchar_t* name, HatchPatternDefinition& out);

}  // namespace kxp
