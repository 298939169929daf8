// The platform's one font-metric model. Every text extent, MText layout and
// label size is computed from it, so results are the same on every machine
// and do not depend on installed fonts.
//
// The model, in units of the text height h (the cap height):
//  - each character advances the pen by advance(c) * h * widthFactor *
//    tracking: a fixed proportional table for Latin letters, digits (all
//    0.7), punctuation, the Latin-1 and drafting symbols and Cyrillic; 1.0 for
//    every other printable character; 0 for control characters;
//  - the box rises to h above the base line (capitals and ascenders); it
//    reaches kDescentFactor * h below the base line when the string holds a
//    character with a descender (g j p q y , ; and Cyrillic д р у ф ц щ);
//    an underline lowers the bottom to kUnderlineFactor * h below the base
//    line, an overline raises the top to kOverlineFactor * h;
//  - obliquing shears the box: x' = x + y * tan(obliquing);
//  - pen-up moves (leading and trailing blanks) count in the box only when
//    penups is set; they always count in the advance;
//  - vertical text stacks the characters downwards, kVerticalPitch * h
//    apart, the column as wide as its widest character;
//  - lines of multi-line text are kLineSpacingFactor * h apart (base line to
//    base line) at line spacing factor 1.
#pragma once

#include <array>
#include <string>

#include <ge/Point2d.h>

namespace kxp {

struct TextBox {
  // Pen travel of the whole string along the text direction.
  double advance = 0.0;
  // Extent above and below the base line (descent >= 0).
  double ascent = 0.0;
  double descent = 0.0;
  // The ink box in the text's own frame: origin at the insertion point on
  // the base line, x along the text direction, y up; obliquing included.
  ZcGePoint2d min;
  ZcGePoint2d max;
  // The ink before obliquing runs from inkStart to inkEnd along x; slant is
  // tan(obliquing).
  double inkStart = 0.0;
  double inkEnd = 0.0;
  double slant = 0.0;

  double width() const { return max.x - min.x; }
  double height() const { return max.y - min.y; }
  // The ink outline: the parallelogram of the sheared box, counter-clockwise
  // from the lower left (min and max bound it).
  std::array<ZcGePoint2d, 4> outline() const {
    const double b = -descent, t = ascent;
    return {ZcGePoint2d(inkStart + b * slant, b), ZcGePoint2d(inkEnd + b * slant, b),
            ZcGePoint2d(inkEnd + t * slant, t), ZcGePoint2d(inkStart + t * slant, t)};
  }
};

struct TextLayoutOptions {
  double tracking = 1.0;  // spacing factor on every advance
  bool penups = true;     // count leading/trailing blanks in the box
  bool vertical = false;
  bool underline = false;
  bool overline = false;
};

class TextMetrics {
public:
  static constexpr double kDescentFactor = 1.0 / 3.0;
  static constexpr double kUnderlineFactor = 0.2;
  static constexpr double kOverlineFactor = 1.2;
  static constexpr double kVerticalPitch = 1.5;
  static constexpr double kLineSpacingFactor = 5.0 / 3.0;

  // Advance of one character in units of the text height (width factor 1).
  static double advance(wchar_t c);
  static bool hasDescender(wchar_t c);
  static bool isBlank(wchar_t c);

  // The box of a single line of text. A height that is not a positive finite
  // number gives an empty box at the origin; a width factor that is not a
  // positive finite number counts as 1.
  static TextBox measure(const std::wstring& text, double height, double widthFactor = 1.0, double obliquing = 0.0);
  static TextBox measure(const std::wstring& text, double height, double widthFactor, double obliquing,
                         const TextLayoutOptions& options);

  // The characters a text shows: "%%d" degree sign, "%%p" plus-minus,
  // "%%c" diameter sign, "%%%" percent, "%%u"/"%%o" underline/overline
  // toggles (reported through the flags, not shown), "%%nnn" the character
  // with that decimal code. length < 0 takes the text up to its end.
  static std::wstring expandControlCodes(const wchar_t* text, int length, bool* underline = nullptr,
                                         bool* overline = nullptr);
};

}  // namespace kxp
