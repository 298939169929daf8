// Helpers shared by the text entities (private to the component): the one
// measurement of a line of text, text style look-ups and the text frame.
#pragma once

#include <string>

#include <db/ObjectId.h>
#include <ge/Vector3d.h>
#include <gi/TextMetrics.h>
#include <mfc/CString.h>

class ZcDbDatabase;

namespace kxp::ent {

// The box of one line of text as the metric model gives it, after its
// control codes (%%d, %%u ...) are expanded; leading and trailing blanks
// count (pen-ups on).
inline kxp::TextBox MeasureTextLine(const wchar_t* text, double height, double widthFactor, double oblique,
                                    double tracking = 1.0) {
  bool underline = false, overline = false;
  const std::wstring shown = kxp::TextMetrics::expandControlCodes(text, -1, &underline, &overline);
  kxp::TextLayoutOptions options;
  options.penups = true;
  options.underline = underline;
  options.overline = overline;
  options.tracking = tracking;
  return kxp::TextMetrics::measure(shown, height, widthFactor, oblique, options);
}

// The record of a text style name in a database (null when missing or
// without a database).
ZcDbObjectId TextStyleByName(ZcDbDatabase* db, const CString& name);
// The current text style of a database, else its "Standard" record.
ZcDbObjectId DefaultTextStyle(ZcDbDatabase* db);
// The text style a record names. A name a file names that the drawing does
// not hold (other writers name styles they do not define) becomes a style of
// its own with the settings of "Standard", so that the text draws as with
// "Standard" and its style goes back under the name read. Without a name,
// with one no style can take, or outside a file (fromFile false), the
// default style.
ZcDbObjectId TextStyleAsRead(ZcDbDatabase* db, const CString& name, bool fromFile);
// Unit axes of a text's frame: x along the base line at rotation in the
// entity coordinate system of normal, y = normal x x.
void TextFrameAxes(const ZcGeVector3d& normal, double rotation, ZcGeVector3d& xDir, ZcGeVector3d& yDir);

}  // namespace kxp::ent

#include <cstdint>
#include <vector>

#include <db/CmColor.h>

namespace kxp::ent {

// The formatting in effect at a character of multiline text contents.
struct MTextFormat {
  double height = 1.0;
  double widthFactor = 1.0;
  double oblique = 0.0;  // radians
  double tracking = 1.0;
  bool underline = false;
  bool overline = false;
  bool strike = false;
  bool hasColor = false;
  ZcCmColor color;
  CString font;  // typeface or font file named by \f or \F
  double rise = 0.0;  // base line above the line's (a part of a stack)
  bool sameAs(const MTextFormat& o) const;
};

// The parsed contents: paragraphs of characters, each with the index of its
// format in formats.
struct MTextGlyph {
  wchar_t c = 0;
  int format = 0;
  bool breakable = false;  // a blank where a line may wrap
  // A stack (\S): its number (0 for none), the part (1 upper, 2 lower, 3 the
  // separator, kept for the plain text only) and whether the parts are
  // centred on each other (fractions) or left-aligned (tolerances, scripts).
  int stack = 0;
  std::uint8_t part = 0;
  bool centred = false;
};
struct MTextParagraph {
  std::vector<MTextGlyph> glyphs;
  int endFormat = 0;  // the format at the paragraph's end (height of an empty line)
};
struct MTextParsed {
  std::vector<MTextFormat> formats;
  std::vector<MTextParagraph> paragraphs;
  // The text shown, paragraphs joined by "\r\n".
  std::wstring plainText() const;
};

// Reads contents with their format codes; base is the format outside any
// code. Never fails: malformed codes are read as far as they make sense and
// unbalanced braces are ignored.
MTextParsed ParseMTextContents(const wchar_t* contents, const MTextFormat& base);

// One run of equal formatting in a laid-out line: its text (shown
// characters), format, base-line start (x, y) in the text's frame (x along
// the direction from the location, y up) and its box there.
struct MTextRun {
  std::wstring text;
  MTextFormat format;
  double x = 0.0;
  double y = 0.0;
  kxp::TextBox box;
  int line = 0;
  // The string of a single-line text showing the run (control codes for
  // underline and overline, percent signs escaped where needed).
  std::wstring fragmentString() const;
};

struct MTextLayoutParams {
  double textHeight = 1.0;
  double width = 0.0;     // 0: no wrapping
  int attachment = 1;     // 1..9
  bool exactSpacing = false;
  double spacingFactor = 1.0;
};

struct MTextLayoutResult {
  std::vector<MTextRun> runs;  // positions already shifted for the attachment
  int lines = 0;
  bool empty = true;  // no run: the box is the location point
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

MTextLayoutResult LayoutMText(const MTextParsed& parsed, const MTextLayoutParams& params);

}  // namespace kxp::ent
