// Reader of line-type definition files (.lin), the ASCII format:
//
//   ;; comment
//   *NAME,description
//   A,dash,gap,dash,...
//
// A dash is a number: positive a dash, negative a gap, 0 a dot. A complex
// element in brackets follows a dash and puts a text or a shape on it:
//   ["TEXT",STYLE,S=scale,R=rotation,X=offset,Y=offset]   (text)
//   [SHAPE,shapes.shx,S=...,A=...]                           (shape)
// with S scale, R rotation relative to the line, A absolute rotation, U
// upright rotation, X and Y offsets; angles in degrees, or with a suffix
// r (radians) or g (grads).
//
// Files are UTF-16 (with its byte-order mark), UTF-8, or the Cyrillic
// Windows code page 1251. A malformed definition is skipped and reported
// with its line and a status; the rest of the file still reads. Nothing read
// from the file is trusted: sizes are capped and numbers checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

class ZcDbDatabase;

namespace kxp {

struct LinetypeElement {
  enum Kind { kPlain = 0, kText = 1, kShape = 2 };
  double length = 0.0;
  Kind kind = kPlain;
  CString text;    // text of a text element, name of a shape
  CString source;  // text style name, or shape file
  double scale = 1.0;
  double rotation = 0.0;  // radians
  bool absoluteRotation = false;
  bool upright = false;
  double x = 0.0;
  double y = 0.0;
};

struct LinetypeDefinition {
  CString name;
  CString description;
  int line = 0;  // of the "*NAME" line, from 1
  std::vector<LinetypeElement> elements;
  // Sum of the absolute dash lengths.
  double patternLength() const;
};

struct LinetypeFileIssue {
  int line = 0;
  CString name;  // the definition concerned ("" when none)
  Zcad::ErrorStatus status = Zcad::eOk;
  CString message;
};

class LinetypeFile {
public:
  // Largest file read (bytes) and most definitions kept.
  static constexpr std::size_t kMaxFileSize = 16u << 20;
  static constexpr std::size_t kMaxDefinitions = 100000;
  static constexpr int kMaxElements = 12;

  // Parses the text of a file; never fails as a whole.
  static LinetypeFile parse(std::wstring_view text);
  // Reads and parses a file: eFileNotFound, eFileAccessErr, eFileTooLarge.
  static Zcad::ErrorStatus read(const wchar_t* path, LinetypeFile& out);
  // The text of a file's bytes (see the encodings above).
  static std::wstring decode(const std::uint8_t* bytes, std::size_t size);
  // Reads a text file of at most maxSize bytes and decodes it (shared by the
  // line-type and hatch-pattern readers): eInvalidInput, eFileNotFound,
  // eFileAccessErr, eFileTooLarge.
  static Zcad::ErrorStatus readText(const wchar_t* path, std::size_t maxSize, std::wstring& text);

  const std::vector<LinetypeDefinition>& definitions() const { return mDefinitions; }
  const std::vector<LinetypeFileIssue>& issues() const { return mIssues; }
  // The first well-formed definition of a name (case-insensitive), or null.
  const LinetypeDefinition* find(const wchar_t* name) const;
  // The status of the first issue of a named definition (eOk when none).
  Zcad::ErrorStatus issueFor(const wchar_t* name) const;

private:
  std::vector<LinetypeDefinition> mDefinitions;
  std::vector<LinetypeFileIssue> mIssues;
};

// Adds the definitions of a file whose names match ltname (a name, or a
// pattern with * and ?, "*" for all) to the line-type table of db.
// One name: eUndefinedLineType when the file lacks it, the definition's
// issue status when it is malformed, eDuplicateRecordName when the drawing
// has it. A pattern: every matching definition that can be added is added;
// the result is eOk, or the status of the first one skipped (duplicate or
// malformed), or eUndefinedLineType when nothing matched.
Zcad::ErrorStatus LoadLinetypes(ZcDbDatabase* db, const wchar_t* ltname, const LinetypeFile& file);

// Case-insensitive match of a name against a pattern with * and ?.
bool WildcardMatch(const wchar_t* pattern, const wchar_t* name);

}  // namespace kxp
