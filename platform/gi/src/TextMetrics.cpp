// The font-metric model: fixed advance table, box rules and control codes.
#include <gi/TextMetrics.h>

#include <algorithm>
#include <cmath>

namespace kxp {

namespace {

// Advances of 'A'..'Z' and 'a'..'z' in units of the text height.
constexpr double kUpper[26] = {0.70, 0.70, 0.70, 0.70, 0.65, 0.60, 0.75, 0.70, 0.30, 0.55, 0.70, 0.60, 0.85,
                               0.70, 0.75, 0.65, 0.75, 0.70, 0.65, 0.60, 0.70, 0.70, 0.95, 0.70, 0.70, 0.65};
constexpr double kLower[26] = {0.60, 0.60, 0.55, 0.60, 0.60, 0.35, 0.60, 0.60, 0.25, 0.30, 0.55, 0.25, 0.90,
                               0.60, 0.60, 0.60, 0.60, 0.40, 0.55, 0.35, 0.60, 0.55, 0.80, 0.55, 0.55, 0.55};

// A negative result means the character is not listed here, which lets advance() go on to the next
// table.
double punctuation(wchar_t c) {
  switch (c) {
    case L' ': return 0.50;
    case L'.': case L',': case L':': case L';': case L'!': case L'\'': case L'|': case L'`': return 0.30;
    case L'"': case L'(': case L')': case L'[': case L']': case L'{': case L'}': return 0.40;
    case L'-': case L'/': case L'\\': case L'*': return 0.50;
    case L'_': case L'?': case L'^': return 0.60;
    case L'+': case L'=': case L'<': case L'>': case L'~': case L'$': return 0.70;
    case L'&': return 0.75;
    case L'#': return 0.80;
    case L'%': return 0.85;
    case L'@': return 0.95;
    default: return -1.0;
  }
}

double cyrillic(wchar_t c) {
  // These two letters lie outside the contiguous ranges tested below, so they are mapped to a
  // letter of the same width first.
  if (c == 0x0401) c = 0x0415;  // Ё as Е
  if (c == 0x0451) c = 0x0435;  // ё as е
  if (c >= 0x0410 && c <= 0x042F) {
    switch (c) {
      case 0x0416: case 0x0428: case 0x0429: case 0x042E: case 0x042B: case 0x041C: return 0.95;  // Ж Ш Щ Ю Ы М
      case 0x0413: return 0.60;  // Г
      default: return 0.72;
    }
  }
  if (c >= 0x0430 && c <= 0x044F) {
    switch (c) {
      case 0x0436: case 0x0448: case 0x0449: case 0x044E: case 0x044B: case 0x043C: return 0.85;  // ж ш щ ю ы м
      case 0x0433: return 0.50;  // г
      default: return 0.60;
    }
  }
  return -1.0;
}

}  // namespace

// Width of one character as a multiple of the text height. The tables are tried in turn, and a
// character found in none of them counts as 1.00, a full square.
double TextMetrics::advance(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return kUpper[c - L'A'];
  if (c >= L'a' && c <= L'z') return kLower[c - L'a'];
  if (c >= L'0' && c <= L'9') return 0.70;
  // Control characters, tab included, take no width. 0x00A0 is left out of the range because it
  // has a width of its own below.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0.0;
  const double p = punctuation(c);
  if (p >= 0.0) return p;
  const double cy = cyrillic(c);
  if (cy >= 0.0) return cy;
  switch (c) {
    case 0x00A0: return 0.50;   // no-break space
    case 0x00B0: return 0.40;   // degree
    case 0x00B1: return 0.70;   // plus-minus
    case 0x2300: case 0x00D8: case 0x00F8: return 0.80;  // diameter signs
    case 0x2116: return 1.10;   // numero
    case 0x00AB: case 0x00BB: return 0.55;  // guillemets
    case 0x2013: return 0.60;   // en dash
    case 0x2014: return 1.00;   // em dash
    default: return 1.00;
  }
}

// One such character anywhere in the text lowers the bottom of the whole box in measure().
bool TextMetrics::hasDescender(wchar_t c) {
  switch (c) {
    case L'g': case L'j': case L'p': case L'q': case L'y': case L',': case L';':
    case 0x0434: case 0x0440: case 0x0443: case 0x0444: case 0x0446: case 0x0449:  // д р у ф ц щ
    case 0x0414: case 0x0426: case 0x0429:  // Д Ц Щ
      return true;
    default: return false;
  }
}

// Blanks move the pen by their advance but do not count as ink.
bool TextMetrics::isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x00A0 || c == 0x3000; }

TextBox TextMetrics::measure(const std::wstring& text, double height, double widthFactor, double obliquing) {
  return measure(text, height, widthFactor, obliquing, TextLayoutOptions());
}

// Lays the text out from a baseline origin at (0, 0). A height that is not positive and finite
// yields a default box, while a bad width factor, tracking or obliquing angle falls back to a
// neutral value.
TextBox TextMetrics::measure(const std::wstring& text, double height, double widthFactor, double obliquing,
                             const TextLayoutOptions& options) {
  TextBox box;
  if (!(height > 0.0) || !std::isfinite(height)) return box;
  if (!(widthFactor > 0.0) || !std::isfinite(widthFactor)) widthFactor = 1.0;
  if (!std::isfinite(obliquing)) obliquing = 0.0;
  const double tracking = (options.tracking > 0.0 && std::isfinite(options.tracking)) ? options.tracking : 1.0;
  // Tracking scales the whole advance, not just the gap between characters. At height 2, width
  // factor 0.5 and tracking 1, 'A' advances 0.70 * 2 * 0.5 = 0.7.
  const double unit = height * widthFactor * tracking;

  // Pen positions of the first and after the last inked character.
  double pen = 0.0, inkStart = 0.0, inkEnd = 0.0, widest = 0.0;
  bool anyInk = false, descender = false;
  for (wchar_t c : text) {
    const double a = advance(c) * unit;
    if (!isBlank(c) && a > 0.0) {
      // At unit scale " A " starts its ink at 0.5 and ends it at 1.2, while the pen travels on to
      // 1.7.
      if (!anyInk) inkStart = pen;
      anyInk = true;
      inkEnd = pen + a;
    }
    descender = descender || hasDescender(c);
    widest = std::max(widest, a);
    pen += a;
  }

  double top = height, bottom = descender ? -kDescentFactor * height : 0.0;
  // min and max only let the lines enlarge the box, so an underline lying above the descender
  // depth changes nothing.
  if (options.underline) bottom = std::min(bottom, -kUnderlineFactor * height);
  if (options.overline) top = std::max(top, kOverlineFactor * height);

  double x0, x1;
  if (options.vertical) {
    // Characters stacked downwards; the column is as wide as the widest one.
    const double n = static_cast<double>(text.size());
    // Stacking depends on height alone; width factor and tracking affect only the column width.
    box.advance = n * kVerticalPitch * height;
    x0 = 0.0;
    x1 = options.penups || anyInk ? widest : 0.0;
    // The stack hangs down from the text height, one pitch per character, blanks included. These
    // values replace the top and bottom worked out for horizontal text.
    top = height;
    bottom = n > 0 ? height - n * kVerticalPitch * height : 0.0;
    if (!options.penups && !anyInk) bottom = top = 0.0;
  } else {
    box.advance = pen;
    // With penups the box covers the full pen travel, leading and trailing blanks included;
    // without it, only the inked span.
    x0 = options.penups ? 0.0 : inkStart;
    x1 = options.penups ? pen : inkEnd;
    if (!options.penups && !anyInk) x0 = x1 = 0.0;
  }
  box.ascent = top;
  // Descent is stored as a positive distance below the baseline, whereas box.min.y keeps the sign.
  box.descent = -bottom;
  const double t = std::tan(obliquing);
  // The ink range is stored unslanted, with the slant beside it; only min and max include the
  // shear.
  box.inkStart = x0;
  box.inkEnd = x1;
  box.slant = t;
  // Obliquing shifts a point at height y sideways by y tan(angle). All four corners are compared
  // because the angle may have either sign: x from 0 to 1, y from 0 to 1 and 45 degrees give 0, 1,
  // 1, 2, so the box spans 0 to 2.
  const double xs[4] = {x0 + bottom * t, x1 + bottom * t, x0 + top * t, x1 + top * t};
  box.min = ZcGePoint2d(*std::min_element(xs, xs + 4), bottom);
  box.max = ZcGePoint2d(*std::max_element(xs, xs + 4), top);
  return box;
}

// Replaces %% codes by the characters they stand for and reports underline and overline for the
// string as a whole: once seen, a repeated code does not clear the flag. A negative length means
// up to the terminator, and both flag pointers may be null.
std::wstring TextMetrics::expandControlCodes(const wchar_t* text, int length, bool* underline, bool* overline) {
  std::wstring out;
  if (underline != nullptr) *underline = false;
  if (overline != nullptr) *overline = false;
  if (text == nullptr) return out;
  std::size_t n = 0;
  while (text[n] != 0 && (length < 0 || n < static_cast<std::size_t>(length))) ++n;
  for (std::size_t i = 0; i < n; ++i) {
    // All three characters must lie within the length, so a trailing "%%" is copied as it stands.
    // An unknown code is copied too, one character at a time.
    if (text[i] == L'%' && i + 2 < n && text[i + 1] == L'%') {
      const wchar_t code = text[i + 2];
      switch (code) {
        case L'd': case L'D': out += wchar_t(0x00B0); i += 2; continue;
        case L'p': case L'P': out += wchar_t(0x00B1); i += 2; continue;
        case L'c': case L'C': out += wchar_t(0x2300); i += 2; continue;
        case L'%': out += L'%'; i += 2; continue;
        case L'u': case L'U': if (underline != nullptr) *underline = true; i += 2; continue;
        case L'o': case L'O': if (overline != nullptr) *overline = true; i += 2; continue;
        default: break;
      }
      if (code >= L'0' && code <= L'9') {
        // Up to three decimal digits.
        int value = 0;
        // "%%0655" reads 065, appends 'A' and leaves the last 5 as ordinary text.
        std::size_t k = i + 2;
        while (k < n && k < i + 5 && text[k] >= L'0' && text[k] <= L'9') value = value * 10 + (text[k++] - L'0');
        // Code zero is dropped, which keeps null characters out of the result.
        if (value > 0) out += static_cast<wchar_t>(value);
        // Stops on the last digit, because the loop's own ++i then moves past it.
        i = k - 1;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace kxp
