// Reading multiline text contents (format codes) and laying them out in
// lines with the font-metric model.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "MTextSupport.h"

namespace kxp::ent {

namespace {

constexpr double kPiValue = 3.14159265358979323846;
// Limit on the slant set by \Q: the tangent grows without bound towards 90 degrees, so the angle
// is held short of it on both sides.
constexpr double kMaxObliqueDeg = 85.0;

// A number in the "C" form; false when the text is not one.
bool parseNumber(const std::wstring& text, double& value) {
  // Blanks are dropped wherever they stand, so "1 2" reads as 12. A failed read may still have
  // written value, so callers pass a local and copy it only on true.
  std::string narrow;
  for (wchar_t c : text) {
    if (c > 0x7F) return false;
    if (c != L' ') narrow += static_cast<char>(c);
  }
  if (narrow.empty()) return false;
  const char* first = narrow.c_str();
  // std::from_chars takes a leading minus but not a plus, so the plus is skipped by hand.
  if (*first == '+') ++first;
  const char* last = narrow.c_str() + narrow.size();
  const auto res = std::from_chars(first, last, value);
  // The whole text must be consumed, so "2.5a" fails. The isfinite test is needed because
  // from_chars also accepts "inf" and "nan".
  return res.ec == std::errc() && res.ptr == last && std::isfinite(value);
}

// A value with an optional trailing 'x' (relative to the current value).
bool parseScaled(std::wstring arg, double current, double& value) {
  bool relative = false;
  if (!arg.empty() && (arg.back() == L'x' || arg.back() == L'X')) {
    relative = true;
    arg.pop_back();
  }
  double v = 0.0;
  // Zero and negative values are refused, so a height, width factor or tracking stays positive.
  // With current 2.5, "0.7x" gives 1.75 and "0.7" gives 0.7.
  if (!parseNumber(arg, v) || !(v > 0.0)) return false;
  value = relative ? current * v : v;
  return std::isfinite(value) && value > 0.0;
}

// Turns contents into paragraphs of glyphs in one pass. Codes change only mCur; emit stamps each
// glyph with the index of a stored copy of it, so a later code never alters text already read.
// Braces save and restore mCur through mStack.
class Parser {
public:
  Parser(const wchar_t* s, const MTextFormat& base) : mText(s != nullptr ? s : L"") {
    // The base format is entry 0 and one paragraph is open from the start. formatIndex, emit and
    // newParagraph call back() without a test and depend on this, even for null or empty contents.
    mOut.formats.push_back(base);
    mCur = base;
    mOut.paragraphs.emplace_back();
  }

  // Call once per Parser, since the result is moved out at the end. percentCode and code leave i
  // on the last character they consumed, and the loop's ++i then steps past it.
  MTextParsed run() {
    const std::size_t n = mText.size();
    for (std::size_t i = 0; i < n; ++i) {
      const wchar_t c = mText[i];
      if (c == L'{') {
        mStack.push_back(mCur);
        continue;
      }
      if (c == L'}') {
        // A closing brace without an open one is dropped and leaves the format as it is. A group
        // left open at the end needs no closing.
        if (!mStack.empty()) {
          mCur = mStack.back();
          mStack.pop_back();
        }
        continue;
      }
      if (c == L'\n') {
        newParagraph();
        continue;
      }
      // Dropping the carriage return makes "\r\n" a single paragraph break.
      if (c == L'\r') continue;
      if (c == L'%' && i + 2 < n && mText[i + 1] == L'%') {
        if (percentCode(i)) continue;
      }
      // A backslash as the very last character has no code letter after it and is emitted as text.
      if (c == L'\\' && i + 1 < n) {
        i = code(i + 1);
        continue;
      }
      emit(c, c == L' ' || c == L'\t');
    }
    mOut.paragraphs.back().endFormat = formatIndex();
    return std::move(mOut);
  }

private:
  int formatIndex() {
    // Compares with the last entry only, so "a{\H2x;b}c" stores three formats, the third equal to
    // the first. Neighbouring glyphs of equal format share an index, which lets LayoutMText group
    // runs by comparing indices. Changes with no text between them add no entry.
    if (!mOut.formats.back().sameAs(mCur)) mOut.formats.push_back(mCur);
    return static_cast<int>(mOut.formats.size()) - 1;
  }

  void emit(wchar_t c, bool breakable) {
    MTextGlyph g;
    g.c = c;
    g.breakable = breakable;
    g.format = formatIndex();
    mOut.paragraphs.back().glyphs.push_back(g);
  }

  void newParagraph() {
    mOut.paragraphs.back().endFormat = formatIndex();
    mOut.paragraphs.emplace_back();
  }

  // %%d, %%p, %%c, %%%, %%u, %%o, %%nnn at i; false when not a code.
  bool percentCode(std::size_t& i) {
    const wchar_t k = mText[i + 2];
    switch (k) {
      case L'd': case L'D': emit(wchar_t(0x00B0), false); i += 2; return true;
      case L'p': case L'P': emit(wchar_t(0x00B1), false); i += 2; return true;
      case L'c': case L'C': emit(wchar_t(0x2300), false); i += 2; return true;
      case L'%': emit(L'%', false); i += 2; return true;
      case L'u': case L'U': mCur.underline = !mCur.underline; i += 2; return true;
      case L'o': case L'O': mCur.overline = !mCur.overline; i += 2; return true;
      default: break;
    }
    if (k >= L'0' && k <= L'9') {
      int value = 0;
      // At most three digits are read: "%%0651" gives character 65 and then a plain "1". The value
      // 0 is consumed but emits nothing.
      std::size_t j = i + 2;
      while (j < mText.size() && j < i + 5 && mText[j] >= L'0' && mText[j] <= L'9') value = value * 10 + (mText[j++] - L'0');
      if (value > 0) emit(static_cast<wchar_t>(value), false);
      i = j - 1;
      return true;
    }
    return false;
  }

  // The argument of a code up to ';' (or the end); returns the index of the
  // last character read.
  std::size_t argument(std::size_t from, std::wstring& arg) {
    std::size_t j = from;
    while (j < mText.size() && mText[j] != L';') ++j;
    // from may equal the text's length when the code letter comes last; substr then gives an empty
    // argument. Without a ';' the argument takes in the rest of the text, and the index returned
    // ends the loop in run.
    arg = mText.substr(from, j - from);
    return j < mText.size() ? j : mText.size() - 1;
  }

  // The code letter at i (after the backslash); returns the index of the
  // last character of the code.
  std::size_t code(std::size_t i) {
    const wchar_t k = mText[i];
    std::wstring arg;
    switch (k) {
      case L'P': case L'N': newParagraph(); return i;
      case L'~': emit(wchar_t(0x00A0), false); return i;
      case L'\\': case L'{': case L'}': emit(k, false); return i;
      case L'L': mCur.underline = true; return i;
      case L'l': mCur.underline = false; return i;
      case L'O': mCur.overline = true; return i;
      case L'o': mCur.overline = false; return i;
      case L'K': mCur.strike = true; return i;
      case L'k': mCur.strike = false; return i;
      case L'X': return i;
      // These arguments are read only to be skipped; otherwise their characters would show up as
      // text.
      case L'A': case L'p': return argument(i + 1, arg);
      case L'f': case L'F': {
        const std::size_t end = argument(i + 1, arg);
        // Only the part before the first '|' is the font name. Without a bar, find gives npos and
        // substr takes the whole argument.
        const std::size_t bar = arg.find(L'|');
        mCur.font = CString(arg.substr(0, bar).c_str());
        return end;
      }
      case L'H': {
        const std::size_t end = argument(i + 1, arg);
        double v = 0.0;
        if (parseScaled(arg, mCur.height, v)) mCur.height = v;
        return end;
      }
      case L'W': {
        const std::size_t end = argument(i + 1, arg);
        double v = 0.0;
        if (parseScaled(arg, mCur.widthFactor, v)) mCur.widthFactor = v;
        return end;
      }
      case L'Q': {
        const std::size_t end = argument(i + 1, arg);
        double v = 0.0;
        if (parseNumber(arg, v)) {
          // Brings the angle into -180 to 180 before clamping, so that 350 becomes -10 rather than
          // 85. fmod keeps the sign of its argument, hence the correction on both sides.
          v = std::fmod(v, 360.0);
          if (v > 180.0) v -= 360.0;
          if (v < -180.0) v += 360.0;
          v = std::clamp(v, -kMaxObliqueDeg, kMaxObliqueDeg);
          mCur.oblique = v * kPiValue / 180.0;
        }
        return end;
      }
      case L'T': {
        const std::size_t end = argument(i + 1, arg);
        double v = 0.0;
        // Clamped after scaling, so repeated relative codes cannot leave the range: "0.5x" at
        // tracking 1 gives 0.75.
        if (parseScaled(arg, mCur.tracking, v)) mCur.tracking = std::clamp(v, 0.75, 4.0);
        return end;
      }
      case L'C': {
        const std::size_t end = argument(i + 1, arg);
        double v = 0.0;
        // Fractions and values out of range are ignored and the colour in effect stays. The range
        // test also makes the cast to 16 bits lossless.
        if (parseNumber(arg, v) && v >= 0.0 && v <= 257.0 && v == std::floor(v)) {
          mCur.color.setColorIndex(static_cast<std::uint16_t>(v));
          mCur.hasColor = true;
        }
        return end;
      }
      case L'c': {
        const std::size_t end = argument(i + 1, arg);
        double v = 0.0;
        if (parseNumber(arg, v) && v >= 0.0 && v <= 16777215.0 && v == std::floor(v)) {
          // A Windows colour value: red in the low byte.
          const auto bgr = static_cast<std::uint32_t>(v);
          // 255 gives pure red and 65280 pure green; the casts keep just the low byte of each
          // shift.
          mCur.color.setRGB(static_cast<std::uint8_t>(bgr), static_cast<std::uint8_t>(bgr >> 8),
                            static_cast<std::uint8_t>(bgr >> 16));
          mCur.hasColor = true;
        }
        return end;
      }
      case L'S': {
        const std::size_t end = argument(i + 1, arg);
        stack(arg);
        return end;
      }
      default:
        // Not a code: the characters stand for themselves.
        emit(L'\\', false);
        emit(k, k == L' ');
        return i;
    }
  }

  // A stack "upper^lower", "upper/lower" or "upper#lower": both parts at
  // 0.7 of the height, the upper part's base line 0.3 of the height up (its
  // top at the caps), the lower part's 0.5 down; with one part empty the
  // other is a superscript (up 0.3) or a subscript (down 0.2).
  void stack(const std::wstring& arg) {
    std::wstring parts[2];
    wchar_t splitter = 0;
    for (std::size_t j = 0; j < arg.size(); ++j) {
      const wchar_t c = arg[j];
      // A backslash makes the next character plain text, so an escaped '/' does not split the
      // stack.
      if (c == L'\\' && j + 1 < arg.size()) {
        parts[splitter != 0 ? 1 : 0] += arg[++j];
        continue;
      }
      // Only the first splitter divides; later ones belong to the lower part. Without any splitter
      // everything lands in the upper part and becomes a superscript.
      if (splitter == 0 && (c == L'^' || c == L'/' || c == L'#')) {
        splitter = c;
        continue;
      }
      parts[splitter != 0 ? 1 : 0] += c;
    }
    if (parts[0].empty() && parts[1].empty()) return;
    // Counts from 1 because 0 marks ordinary text. Separate numbers keep two adjoining stacks from
    // merging into one when widths are summed.
    const int number = ++mStacks;
    const bool centred = splitter == L'/' || splitter == L'#';
    const bool both = !parts[0].empty() && !parts[1].empty();
    const MTextFormat saved = mCur;
    const double h = saved.height;
    auto part = [&](const std::wstring& text, std::uint8_t which, double rise) {
      mCur = saved;
      mCur.height = 0.7 * h;
      // The rise adds to the one in effect. At height 2.5 both parts are 1.75 high, the upper one
      // raised by 0.75 so that its top is at 2.5, the lower one dropped by 1.25.
      mCur.rise = saved.rise + rise * h;
      for (wchar_t c : text) {
        // Blanks inside a stack are not breakable, so a line never wraps within one and a word
        // holds its stacks whole.
        emit(c, false);
        MTextGlyph& g = mOut.paragraphs.back().glyphs.back();
        g.stack = number;
        g.part = which;
        g.centred = centred;
      }
    };
    part(parts[0], 1, 0.3);
    if (both) {
      mCur = saved;
      // The separator is a '/' whichever splitter was read, so that plain text shows "1/2". Part 3
      // keeps it out of widths, line heights and runs.
      emit(L'/', false);
      MTextGlyph& g = mOut.paragraphs.back().glyphs.back();
      g.stack = number;
      g.part = 3;
    }
    part(parts[1], 2, both ? -0.5 : -0.2);
    mCur = saved;
  }

  std::wstring mText;
  MTextParsed mOut;
  MTextFormat mCur;
  std::vector<MTextFormat> mStack;
  int mStacks = 0;
};

double glyphAdvance(const MTextGlyph& g, const MTextFormat& f) {
  if (g.part == 3) return 0.0;
  return kxp::TextMetrics::advance(g.c) * f.height * f.widthFactor * f.tracking;
}

// The advance of glyphs [from, to): a stack advances by its wider part.
double rangeAdvance(const std::vector<MTextGlyph>& g, std::size_t from, std::size_t to,
                    const std::vector<MTextFormat>& formats) {
  double total = 0.0, upper = 0.0, lower = 0.0;
  int stack = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (g[i].stack != stack) {
      // When the stack number changes, the finished stack adds its wider part: upper 2 and lower 3
      // add 3. A stack that ends the range is added by the return statement.
      total += std::max(upper, lower);
      upper = lower = 0.0;
      stack = g[i].stack;
    }
    const double a = glyphAdvance(g[i], formats[static_cast<std::size_t>(g[i].format)]);
    if (g[i].stack == 0) total += a;
    else if (g[i].part == 1) upper += a;
    else if (g[i].part == 2) lower += a;
  }
  return total + std::max(upper, lower);
}

kxp::TextBox measureRun(const std::wstring& text, const MTextFormat& f) {
  kxp::TextLayoutOptions options;
  options.penups = true;
  options.underline = f.underline;
  options.overline = f.overline;
  // Tracking is folded into the width factor, the same product glyphAdvance uses, so that wrapping
  // and run positions work from the same scaling.
  return kxp::TextMetrics::measure(text, f.height, f.widthFactor * f.tracking, f.oblique, options);
}

}  // namespace

bool MTextFormat::sameAs(const MTextFormat& o) const {
  // Every field of MTextFormat must take part here: formatIndex would otherwise reuse an entry for
  // glyphs that differ. The colour counts only when one is set.
  return height == o.height && widthFactor == o.widthFactor && oblique == o.oblique && tracking == o.tracking &&
         underline == o.underline && overline == o.overline && strike == o.strike && hasColor == o.hasColor &&
         (!hasColor || color == o.color) && font == o.font && rise == o.rise;
}

std::wstring MTextParsed::plainText() const {
  std::wstring out;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    if (p > 0) out += L"\r\n";
    for (const MTextGlyph& g : paragraphs[p].glyphs) out += g.c == 0x00A0 ? L' ' : g.c;
  }
  return out;
}

MTextParsed ParseMTextContents(const wchar_t* contents, const MTextFormat& base) {
  return Parser(contents, base).run();
}

std::wstring MTextRun::fragmentString() const {
  std::wstring out;
  if (format.underline) out += L"%%u";
  if (format.overline) out += L"%%o";
  // A single '%' can stay as it is. Once "%%" occurs, each sign is escaped, since the pair would
  // otherwise start a control code.
  if (text.find(L"%%") == std::wstring::npos) return out + text;
  for (wchar_t c : text) {
    if (c == L'%') out += L"%%%";
    else out += c;
  }
  return out;
}

// Works in three steps: paragraphs are wrapped into lines, each line is cut into runs placed from
// a base line, and all runs are shifted for the attachment. Horizontal shifts are made per line,
// the vertical one once the full extent is known.
MTextLayoutResult LayoutMText(const MTextParsed& parsed, const MTextLayoutParams& params) {
  MTextLayoutResult result;
  struct Line {
    std::vector<MTextGlyph> glyphs;
    double height = 0.0;
  };
  std::vector<Line> lines;
  const double width = params.width > 0.0 && std::isfinite(params.width) ? params.width : 0.0;
  // Tolerance for rounding in the summed advances, so that a word filling the width exactly is not
  // wrapped.
  const double eps = 1e-9 * std::max(1.0, width);

  for (const MTextParagraph& para : parsed.paragraphs) {
    const auto& g = para.glyphs;
    const std::size_t n = g.size();
    // Starts with one line so that an empty paragraph still takes up a line.
    std::vector<Line> paraLines(1);
    double lineAdv = 0.0;
    std::size_t i = 0;
    while (i < n) {
      // A word and the blanks after it.
      std::size_t j = i;
      while (j < n && !g[j].breakable) ++j;
      const double wordAdv = rangeAdvance(g, i, j, parsed.formats);
      std::size_t k = j;
      double blankAdv = 0.0;
      while (k < n && g[k].breakable) blankAdv += glyphAdvance(g[k], parsed.formats[g[k].format]), ++k;
      Line& cur = paraLines.back();
      // The blanks after the word are not counted. At width 10, with words of 4 and blanks of 1,
      // the second word ends at 9 and fits; the third would end at 14 and wraps. A word wider than
      // the width stays whole on its own line.
      if (width > 0.0 && !cur.glyphs.empty() && lineAdv + wordAdv > width + eps) {
        // Wrap before the word; the blanks at the wrap are dropped.
        while (!cur.glyphs.empty() && cur.glyphs.back().breakable) cur.glyphs.pop_back();
        paraLines.emplace_back();
        lineAdv = 0.0;
      }
      // Fetched anew because emplace_back may have moved the lines and left cur dangling.
      Line& target = paraLines.back();
      target.glyphs.insert(target.glyphs.end(), g.begin() + static_cast<std::ptrdiff_t>(i),
                           g.begin() + static_cast<std::ptrdiff_t>(k));
      lineAdv += wordAdv + blankAdv;
      i = k;
    }
    for (Line& line : paraLines) {
      // As high as the tallest caps, a raised stack part's included.
      double h = 0.0;
      for (const MTextGlyph& gl : line.glyphs) {
        if (gl.part == 3) continue;
        const MTextFormat& f = parsed.formats[static_cast<std::size_t>(gl.format)];
        h = std::max(h, f.height + std::max(f.rise, 0.0));
      }
      if (line.glyphs.empty()) h = parsed.formats[static_cast<std::size_t>(para.endFormat)].height;
      line.height = h;
      lines.push_back(std::move(line));
    }
  }

  // Attachments run row by row from the top left: 5 gives column 1 and row 1, 7 gives column 0 and
  // row 2.
  const int column = (params.attachment - 1) % 3;
  const int row = (params.attachment - 1) / 3;
  const double factor = params.spacingFactor > 0.0 ? params.spacingFactor : 1.0;
  double baseY = 0.0;
  bool first = true;
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    if (first) {
      // Puts the top of the first line's caps at y = 0; later base lines step down from there.
      baseY = -line.height;
      first = false;
    } else {
      const double h = params.exactSpacing ? params.textHeight : std::max(line.height, params.textHeight);
      baseY -= factor * kxp::TextMetrics::kLineSpacingFactor * h;
    }
    // Runs of equal formatting; the parts of a stack start at the same x,
    // and the stack advances by its wider part.
    std::vector<MTextRun> runs;
    const std::vector<MTextGlyph>& lg = line.glyphs;
    double adv = 0.0;
    int openStack = 0;
    double stackStart = 0.0, upperWidth = 0.0, lowerWidth = 0.0, upperAt = 0.0, lowerAt = 0.0;
    auto closeStack = [&] {
      if (openStack != 0) adv = stackStart + std::max(upperWidth, lowerWidth);
      openStack = 0;
    };
    for (std::size_t a = 0; a < lg.size();) {
      if (lg[a].part == 3) {
        ++a;
        continue;
      }
      if (lg[a].stack != openStack) {
        closeStack();
        if (lg[a].stack != 0) {
          openStack = lg[a].stack;
          stackStart = adv;
          upperAt = lowerAt = upperWidth = lowerWidth = 0.0;
          // Both widths are summed before any run is placed, because centring the upper part needs
          // the width of the lower one.
          for (std::size_t s = a; s < lg.size() && lg[s].stack == openStack; ++s) {
            const double w = glyphAdvance(lg[s], parsed.formats[static_cast<std::size_t>(lg[s].format)]);
            (lg[s].part == 1 ? upperWidth : lowerWidth) += lg[s].part == 3 ? 0.0 : w;
          }
        }
      }
      std::size_t b = a;
      std::wstring text;
      while (b < lg.size() && lg[b].format == lg[a].format && lg[b].stack == lg[a].stack && lg[b].part == lg[a].part)
        text += lg[b++].c;
      MTextRun run;
      run.text = std::move(text);
      run.format = parsed.formats[static_cast<std::size_t>(lg[a].format)];
      run.box = measureRun(run.text, run.format);
      run.y = baseY + run.format.rise;
      run.line = static_cast<int>(li);
      if (lg[a].stack == 0) {
        run.x = adv;
        adv += run.box.advance;
      } else {
        const bool upper = lg[a].part == 1;
        const double own = upper ? upperWidth : lowerWidth;
        // With parts 1 and 3 wide, the narrower starts 1 to the right of the stack's start.
        const double centring = lg[a].centred ? (std::max(upperWidth, lowerWidth) - own) / 2.0 : 0.0;
        double& at = upper ? upperAt : lowerAt;
        run.x = stackStart + centring + at;
        at += run.box.advance;
      }
      runs.push_back(std::move(run));
      a = b;
    }
    closeStack();
    // Blanks dropped at a wrap do not count here, but those ending a paragraph's last line do and
    // move a centred or right-aligned line.
    const double shift = column == 0 ? 0.0 : (column == 1 ? -adv / 2.0 : -adv);
    for (MTextRun& run : runs) {
      run.x += shift;
      const double x0 = run.x + run.box.min.x, x1 = run.x + run.box.max.x;
      const double y0 = run.y + run.box.min.y, y1 = run.y + run.box.max.y;
      // The first run sets the extent, so the zero starting values never enter it.
      if (!any) {
        minX = x0, maxX = x1, minY = y0, maxY = y1;
        any = true;
      } else {
        minX = std::min(minX, x0), maxX = std::max(maxX, x1);
        minY = std::min(minY, y0), maxY = std::max(maxY, y1);
      }
      result.runs.push_back(std::move(run));
    }
  }
  result.lines = static_cast<int>(lines.size());
  result.empty = !any;
  if (!any) return result;
  // The attachment's row puts the top, middle or bottom of the box on the
  // location.
  const double dy = row == 0 ? -maxY : (row == 1 ? -(maxY + minY) / 2.0 : -minY);
  for (MTextRun& run : result.runs) run.y += dy;
  result.minX = minX;
  result.maxX = maxX;
  result.minY = minY + dy;
  result.maxY = maxY + dy;
  return result;
}

}  // namespace kxp::ent
