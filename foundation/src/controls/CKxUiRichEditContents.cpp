// MText contents reading and writing of the rich text editor control:
// format codes into rich text (AnalizeContext, FindAndRead) and rich text
// back into format codes (MakeMContents, MakeChars, GetDifference).
#include <foundation/CKxUiRichEditCtrl.h>

#include <foundation/KxBsServices.h>

#include <db/AdsDefs.h>
#include <ed/CommandLine.h>
#include <ed/FindFile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>

namespace {

constexpr DWORD kFullMask = 0xE8000007;
constexpr DWORD kFormatEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
// Notation units of a paragraph indent per twip of the control.
constexpr double kTwipsPerIndentUnit = 120.0;
// Largest height (twips, either sign) the reader makes for a character. A
// factor read from the contents may be huge; the product is kept within
// these bounds, since an out-of-range conversion to the format's integer
// height is undefined.
constexpr double kMaxHeight = 1.0e6;

constexpr int kStrContextGenerationError = 1033;
constexpr int kStrContextAnalysisError = 1034;

CString LoadText(int id) {
  CString text = kxbsLoadString(id);
  if (!text.IsEmpty()) return text;
  // The control's own wording when the base module's table lacks it.
  return id == kStrContextGenerationError ? CString(L"Внутренняя ошибка при генерации контекста")
                                          : CString(L"Внутренняя ошибка при анализе контекста");
}

void Report(int id) {
  const CString text = LoadText(id);
  zcutPrintf(L"\n%s", text.GetString());
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A decimal number at pos: optional sign (when allowed), digits, optional
// point and digits, optional exponent (when allowed). pos ends after it;
// *any false when no digit was read.
double ReadNumber(const CString& s, int& pos, bool sign, bool exponent, bool* any = nullptr) {
  const int n = s.GetLength();
  double value = 0.0;
  bool negative = false, digits = false;
  if (sign && pos < n && (s[pos] == L'-' || s[pos] == L'+')) negative = s[pos++] == L'-';
  while (pos < n && IsDigit(s[pos])) {
    value = value * 10.0 + double(s[pos++] - L'0');
    digits = true;
  }
  if (pos < n && s[pos] == L'.') {
    ++pos;
    double scale = 0.1;
    while (pos < n && IsDigit(s[pos])) {
      value += double(s[pos++] - L'0') * scale;
      scale *= 0.1;
      digits = true;
    }
  }
  if (exponent && digits && pos < n && (s[pos] == L'e' || s[pos] == L'E')) {
    int at = pos + 1;
    bool expNegative = false;
    if (at < n && (s[at] == L'-' || s[at] == L'+')) expNegative = s[at++] == L'-';
    if (at < n && IsDigit(s[at])) {
      int e = 0;
      while (at < n && IsDigit(s[at])) e = std::min(e * 10 + int(s[at++] - L'0'), 400);
      value *= std::pow(10.0, expNegative ? -e : e);
      pos = at;
    }
  }
  if (any != nullptr) *any = digits;
  return negative ? -value : value;
}

// Decimal digits as an unsigned number, saturating.
unsigned long long ReadDigits(const CString& s, int& pos) {
  unsigned long long v = 0;
  while (pos < s.GetLength() && IsDigit(s[pos])) {
    v = std::min<unsigned long long>(v * 10 + unsigned(s[pos++] - L'0'), 0xFFFFFFFFull);
  }
  return v;
}

void SkipIf(const CString& s, int& pos, wchar_t c) {
  if (pos < s.GetLength() && s[pos] == c) ++pos;
}

}  // namespace

// What the reader builds: the text with its braces and paragraph breaks, one
// format and one record per character, the braces met.
struct CKxUiRichEditCtrl::Reading {
  std::wstring text;
  std::vector<CHARFORMATW> formats;
  std::vector<MYDEF> records;
  std::vector<std::pair<int, bool>> braces;  // position, real (a group brace)
  CHARFORMATW current{};                     // the format of characters appended now
  int breaks = 0;

  void Append(wchar_t c, const CHARFORMATW& format, const MYDEF& record) {
    text.push_back(c);
    formats.push_back(format);
    records.push_back(record);
  }
};

bool CKxUiRichEditCtrl::FindAndRead(const CString& s, int& pos) {
  Reading& r = *m_pReading;
  const int n = s.GetLength();
  if (pos >= n) return false;
  const wchar_t code = s[pos];
  switch (code) {
    case L'f':
    case L'F': {
      int at = pos + 1;
      int end = at;
      while (end < n && s[end] != L';' && s[end] != L'|') ++end;
      CString face = s.Mid(at, end - at);
      if (face.GetLength() > 4 && face.Right(4).CompareNoCase(L".shx") == 0) face = face.Left(face.GetLength() - 4);
      if (code == L'F') m_bBold = m_bItalic = false;
      std::wmemset(m_readFormat.szFaceName, L'\0', LF_FACESIZE);
      std::wmemcpy(m_readFormat.szFaceName, face.GetString(), std::min<std::size_t>(face.GetLength(), LF_FACESIZE - 1));
      at = end;
      // Parameters "|b1|i0|c204|p34" up to the ";".
      while (at < n && s[at] == L'|') {
        ++at;
        if (at >= n) break;
        const wchar_t key = s[at++];
        if (key == L'b') m_bBold = at < n && s[at] == L'1';
        else if (key == L'i') m_bItalic = at < n && s[at] == L'1';
        else if (key == L'c' || key == L'p') {
          int digits = at;
          const unsigned long long v = ReadDigits(s, digits);
          if (key == L'c') m_readFormat.bCharSet = static_cast<BYTE>(std::min<unsigned long long>(v, 255));
          else m_readFormat.bPitchAndFamily = static_cast<BYTE>(std::min<unsigned long long>(v, 255));
        }
        while (at < n && s[at] != L'|' && s[at] != L';') ++at;
      }
      pos = std::min(at + 1, n);  // after the ";"
      break;
    }
    case L'C': {
      int at = pos + 1;
      const unsigned long long v = ReadDigits(s, at);
      if (v <= 256) {
        ZcCmColor color;
        color.setColorIndex(static_cast<std::uint16_t>(v));
        m_readFormat.crTextColor = MakeRGB(color);
        m_curDef.color = color;
        m_curDef.bDefColor = false;
      }
      SkipIf(s, at, L';');
      pos = at;
      break;
    }
    case L'c': {
      int at = pos + 1;
      const DWORD rgb = DWORD(ReadDigits(s, at)) & 0xFFFFFF;
      m_readFormat.crTextColor = rgb;
      m_curDef.color = RGBToAcad(rgb);
      m_curDef.bDefColor = false;
      SkipIf(s, at, L';');
      pos = at;
      break;
    }
    case L'H': {
      int at = pos + 1;
      while (at < n && (s[at] == L' ' || s[at] == L'\t')) ++at;
      const double factor = ReadNumber(s, at, true, true);
      if (factor != 0.0 && std::isfinite(factor)) {
        const double h = std::clamp(double(m_readFormat.yHeight) * factor, -kMaxHeight, kMaxHeight);
        m_readFormat.yHeight = LONG(h);
      }
      SkipIf(s, at, L'x');
      SkipIf(s, at, L';');
      pos = at;
      break;
    }
    case L'L':
    case L'l':
      m_bUnderline = code == L'L';
      ++pos;
      break;
    case L'P': {
      MYDEF record = m_curDef;
      record.bParagraph = true;
      record.dOffsetIndent = m_dLeftIndent;
      record.dStartIndent = m_dFirstIndent;
      r.Append(L'\r', r.current, record);
      ++r.breaks;
      m_firstIndents.push_back(m_nFirstIndent);
      m_leftIndents.push_back(m_nLeftIndent);
      ++pos;
      return true;  // no new format after a paragraph break
    }
    case L'p': {
      int at = pos + 1;
      if (at >= n || (s[at] != L'i' && s[at] != L'l')) return false;  // not an indent code: kept as it came
      const wchar_t kind = s[at++];
      const double first = ReadNumber(s, at, true, false);
      if (kind == L'i') {
        if (at + 1 < n && s[at] == L',' && (s[at + 1] == L'l' || s[at + 1] == L't')) {
          at += 2;
          const double second = ReadNumber(s, at, false, false);
          m_dFirstIndent = first + second;
          m_dLeftIndent = second;
        } else {
          m_dFirstIndent = first + m_dLeftIndent;
        }
      } else {
        m_dFirstIndent = m_dLeftIndent = first;
      }
      const double height = m_dTextHeight > 0.0 ? m_dTextHeight : m_dScale * double(m_nDefHeight);
      auto twips = [&](double v) {
        const double t = height > 0.0 ? v * double(m_nDefHeight) / height : 0.0;
        // Beyond an int the conversion is undefined: such an indent is held
        // at the int's bounds.
        if (std::isnan(t)) return 0;
        return int(std::clamp(t, -2147483647.0, 2147483647.0));
      };
      m_nFirstIndent = twips(m_dFirstIndent);
      m_nLeftIndent = twips(m_dLeftIndent);
      SkipIf(s, at, L';');
      pos = at;
      return true;  // no new format after indents
    }
    default:
      return false;
  }
  SetCharFormat(m_readFormat);
  r.current = m_readFormat;
  return true;
}

int CKxUiRichEditCtrl::AnalizeContext(CString contents) {
  CKxUiLockRichEditEvents lock(this);
  Reading reading;
  m_pReading = &reading;
  m_firstIndents.clear();
  m_leftIndents.clear();
  m_readFormat = m_defFormat;
  m_readFormat.cbSize = sizeof(CHARFORMATW);
  m_defFormat.yHeight = m_nDefHeight;
  m_readFormat.yHeight = m_nDefHeight;
  m_readFormat.crTextColor = m_defFormat.crTextColor;
  ResetCharFormat(m_defFormat);
  m_curDef = MYDEF{};
  m_curDef.color = m_entityColor;
  m_curDef.bDefColor = true;
  m_curDef.bDefFormat = true;
  CHARFORMATW deflt = m_defFormat;
  deflt.dwMask = kFullMask;
  deflt.dwEffects &= kFormatEffects;
  reading.current = deflt;

  const int n = contents.GetLength();
  for (int i = 0; i < n;) {
    const wchar_t c = contents[i];
    if (c == L'\\') {
      if (i + 1 >= n) {
        // A lone backslash at the end: kept as it came. Dropping it would
        // change contents that are read and written back without any edit
        // (a character of them lost on the way).
        CHARFORMATW verbatim = reading.current;
        verbatim.dwEffects |= CFE_PROTECTED;
        reading.Append(L'\\', verbatim, m_curDef);
        ++i;
        continue;
      }
      const wchar_t next = contents[i + 1];
      if (next == L'\\' || next == L'{' || next == L'}') {
        if (next != L'\\') reading.braces.emplace_back(int(reading.text.size()), false);
        reading.Append(next, reading.current, m_curDef);
        i += 2;
        continue;
      }
      int pos = i + 1;
      if (std::wcschr(L"fFlLcCHpP", next) != nullptr && FindAndRead(contents, pos)) {
        i = pos;
        continue;
      }
      // A code this reader does not understand: its backslash is kept,
      // marked, so that the code is written back unchanged; its letters and
      // parameters follow as text. Dropping the backslash would corrupt
      // contents that are only read and written back, with no edit at all:
      // a stacked fraction "\S1^2;", an alignment or any other code of them
      // would come back as the literal text "S1^2;", the code lost for good.
      CHARFORMATW verbatim = reading.current;
      verbatim.dwEffects |= CFE_PROTECTED;
      reading.Append(L'\\', verbatim, m_curDef);
      ++i;
      continue;
    }
    if (c == L'}') {
      // A closing brace always returns to the default format.
      reading.braces.emplace_back(int(reading.text.size()), true);
      reading.current = deflt;
      ResetCharFormat(m_defFormat);
      m_curDef.bDefColor = true;
      reading.Append(c, reading.current, m_curDef);
      ++i;
      continue;
    }
    if (c == L'{') reading.braces.emplace_back(int(reading.text.size()), true);
    // The rich text ignores a raw line feed (a raw carriage return breaks
    // the line), so it takes no place in the text read: counted there, it
    // would move every later format one character on, showing a colour or a
    // height on characters it was not read for.
    if (c != L'\n') reading.Append(c, reading.current, m_curDef);
    ++i;
  }
  m_pReading = nullptr;
  // The indents of the last paragraph.
  m_firstIndents.push_back(m_nFirstIndent);
  m_leftIndents.push_back(m_nLeftIndent);

  // Characters outside every group have the default format and the entity's
  // colour; real braces go (escaped ones stay).
  std::vector<bool> remove(reading.text.size(), false);
  for (const auto& [at, real] : reading.braces)
    if (real && at >= 0 && std::size_t(at) < remove.size()) remove[std::size_t(at)] = true;
  bool inside = false;
  for (std::size_t k = reading.text.size(); k-- > 0;) {
    if (remove[k]) {
      inside = reading.text[k] == L'}';
      continue;
    }
    MYDEF& record = reading.records[k];
    record.bDefFormat = !inside;
    if (!inside) record.color = m_entityColor;
  }
  std::wstring text;
  std::vector<CHARFORMATW> formats;
  std::vector<MYDEF> records;
  const DWORD entityRgb = MakeRGB(m_entityColor);
  for (std::size_t k = 0; k < reading.text.size(); ++k) {
    if (remove[k]) continue;
    CHARFORMATW cf = reading.formats[k];
    const MYDEF& record = reading.records[k];
    if (record.bDefColor || record.bDefFormat) cf.crTextColor = entityRgb;
    else if (record.color.isByLayer()) cf.crTextColor = m_byLayerColor;
    else if (record.color.isByBlock()) cf.crTextColor = m_byBlockColor;
    text.push_back(reading.text[k]);
    formats.push_back(cf);
    records.push_back(record);
  }
  MYDEF last;
  last.bDefFormat = last.bDefColor = last.bParagraph = true;
  last.dOffsetIndent = m_dLeftIndent;
  last.dStartIndent = m_dFirstIndent;
  records.push_back(last);
  m_curDef = last;

  if (GetSafeHwnd() == nullptr) return 0;
  TextToRich(CString(text.c_str()));
  SetDefaultCharFormat(deflt);
  // The control may hold less than was read (its text limit): an internal
  // mismatch, the plain text stays.
  if (ControlLength() != long(text.size())) {
    Report(kStrContextAnalysisError);
    return 0;
  }
  // Formats by runs of equal ones.
  for (std::size_t a = 0; a < formats.size();) {
    std::size_t b = a + 1;
    auto same = [&](const CHARFORMATW& x, const CHARFORMATW& y) {
      return txteql(x, y) && x.bCharSet == y.bCharSet && (x.dwEffects & CFE_PROTECTED) == (y.dwEffects & CFE_PROTECTED);
    };
    while (b < formats.size() && same(formats[a], formats[b])) ++b;
    CHARFORMATW cf = formats[a];
    cf.cbSize = sizeof(CHARFORMATW);
    cf.dwMask = kFullMask | CFM_PROTECTED | CFM_OFFSET;
    cf.dwEffects &= kFormatEffects | CFE_PROTECTED;
    cf.yOffset = 0;
    SetSel(long(a), long(b));
    SetSelectionCharFormat(cf);
    a = b;
  }
  if (m_leftIndents.back() == -1 || m_leftIndents.size() != std::size_t(reading.breaks) + 1) {
    Report(kStrContextAnalysisError);
    return 0;
  }
  // Paragraph indents and alignment, line by line.
  for (std::size_t j = 0; j < m_leftIndents.size(); ++j) {
    const int first = LineIndex(int(j));
    if (first < 0) break;
    SetSel(first, first);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(PARAFORMAT2);
    pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT;
    pf.dxStartIndent = m_firstIndents[j];
    pf.dxOffset = m_leftIndents[j];
    pf.dxRightIndent = 0;
    pf.wAlignment = WORD(m_justification);
    SetParaFormat(pf);
  }
  SetSel(0, 0);
  return 1;
}

// ---------------------------------------------------------------- writing

long CKxUiRichEditCtrl::ControlLength() {
  // Positions count a paragraph break as one character.
  CString text = GetRichText(SF_TEXT);
  text.Replace(L"\r\n", L"\r");
  return long(text.GetLength());
}

void CKxUiRichEditCtrl::MakeChars(std::vector<MYDEF>& records, std::vector<CHARFORMATW>& formats, MYDEF& before) {
  records.clear();
  formats.clear();
  const long n = ControlLength();
  bool running = true;  // no other colour since the last default-format character
  const DWORD defColor = m_defFormat.crTextColor & 0xFFFFFF;
  for (long i = 0; i < n; ++i) {
    SetSel(i, i + 1);
    CHARFORMATW cf{};
    cf.cbSize = sizeof(CHARFORMATW);
    GetSelectionCharFormat(cf);
    MYDEF record;
    record.color = ReadAcadClr(cf.crTextColor);
    record.bDefFormat = txteql(cf, m_defFormat);
    if (record.bDefFormat) running = true;
    if ((cf.crTextColor & 0xFFFFFF) != defColor) running = false;
    record.bDefColor = running && (cf.crTextColor & 0xFFFFFF) == defColor;
    records.push_back(record);
    formats.push_back(cf);
  }
  MYDEF last;
  last.bParagraph = true;
  records.push_back(last);
  const int lines = GetLineCount();
  for (int line = 0; line < lines; ++line) {
    const int first = LineIndex(line);
    if (first < 0 || std::size_t(first) >= records.size()) continue;
    SetSel(first, first);
    PARAFORMAT pf{};
    pf.cbSize = sizeof(PARAFORMAT);
    GetParaFormat(pf);
    MYDEF& record = records[std::size_t(first)];
    record.bParagraph = true;
    record.dOffsetIndent = double(pf.dxOffset) / kTwipsPerIndentUnit;
    record.dStartIndent = double(pf.dxStartIndent) / kTwipsPerIndentUnit;
  }
  before = MYDEF{};
  before.color = m_entityColor;
  before.bDefColor = before.bDefFormat = true;
}

CString CKxUiRichEditCtrl::GetDifference(const CHARFORMATW& prevFormat, const MYDEF& prev, const CHARFORMATW& format,
                                         const MYDEF& record) {
  if (!prev.bDefFormat && record.bDefFormat) return CString(L"}");
  CString out;
  if (prev.bDefFormat && !record.bDefFormat) out += L"{";
  const bool bold = (format.dwEffects & CFE_BOLD) != 0, italic = (format.dwEffects & CFE_ITALIC) != 0;
  if (bold != ((prevFormat.dwEffects & CFE_BOLD) != 0) || italic != ((prevFormat.dwEffects & CFE_ITALIC) != 0) ||
      format.bPitchAndFamily != prevFormat.bPitchAndFamily ||
      std::wcsncmp(format.szFaceName, prevFormat.szFaceName, LF_FACESIZE) != 0) {
    wchar_t face[LF_FACESIZE + 1] = {};
    std::wmemcpy(face, format.szFaceName, LF_FACESIZE);
    wchar_t found[MAX_PATH] = {};
    CString code;
    if (face[0] != L'\0' && zcedFindFile((CString(face) + L".shx").GetString(), found, MAX_PATH) == RTNORM)
      code.Format(L"\\F%s.shx|c%i;", face, int(format.bCharSet));
    else
      code.Format(L"\\f%s|b%i|i%i|c%i|p%i;", face, bold ? 1 : 0, italic ? 1 : 0, int(format.bCharSet),
                  int(format.bPitchAndFamily));
    out += code;
  }
  if (format.yHeight != prevFormat.yHeight && prevFormat.yHeight > 0)
    out += L"\\H" + kxuiDblToStrPrecision(double(format.yHeight) / double(prevFormat.yHeight), 4) + L"x;";
  const bool underline = (format.dwEffects & CFE_UNDERLINE) != 0;
  if (underline != ((prevFormat.dwEffects & CFE_UNDERLINE) != 0)) out += underline ? L"\\L" : L"\\l";
  if (prev.color.entityColor() != record.color.entityColor() && !record.bDefColor) {
    CString code;
    const ZcCmColor& c = record.color;
    if (c.isByLayer()) code = L"\\C256;";
    else if (c.isByBlock()) code = L"\\C0;";
    else if (c.isByACI()) code.Format(L"\\C%i;", int(c.colorIndex()));
    else code.Format(L"\\c%ld;", long(AcadToRGB(c)));
    out += code;
  }
  return out;
}

CString CKxUiRichEditCtrl::MakeMContents() {
  CKxUiLockRichEditEvents lock(this);
  if (GetSafeHwnd() == nullptr) return CString();
  GetLayerColors();
  CString text = GetRichText(SF_TEXT);
  text.Replace(L"\r\n", L"\r");
  std::vector<MYDEF> records;
  std::vector<CHARFORMATW> formats;
  MYDEF before;
  MakeChars(records, formats, before);
  if (records.size() != std::size_t(text.GetLength()) + 1 || formats.size() != std::size_t(text.GetLength())) {
    Report(kStrContextGenerationError);
    return CString();
  }
  CString out;
  CHARFORMATW prevFormat = m_defFormat;
  MYDEF prev = before;
  bool state = true;
  for (int i = 0; i < text.GetLength(); ++i) {
    MYDEF record = records[std::size_t(i)];
    const CHARFORMATW& cf = formats[std::size_t(i)];
    // The effective default-colour flag.
    if (record.bDefFormat) {
      state = record.bDefColor;
    } else {
      if (!state) record.bDefColor = false;
      if (!record.bDefColor) state = false;
    }
    const bool same = cfeql(prevFormat, cf) &&
                      ((prev.bDefFormat && record.bDefFormat) ||
                       (prev.color.entityColor() == record.color.entityColor() && prev.bDefColor == record.bDefColor) ||
                       (prev.bDefColor && record.bDefColor));
    if (!same) out += GetDifference(prevFormat, prev, cf, record);
    const wchar_t c = text[i];
    bool verbatim = c == L'\\' && (cf.dwEffects & CFE_PROTECTED) != 0;
    if (verbatim) {
      // A kept code is written as it came only when its next character
      // follows it directly and does not make it a code this reader knows
      // (or an escape); otherwise the backslash is written as a literal one,
      // which reads back to the same text. A kept last backslash is written
      // alone when nothing (no closing brace) comes after it.
      const int k = i + 1;
      const bool last = k == text.GetLength() && record.bDefFormat;
      const bool follows = k < text.GetLength() && text[k] != L'\r' && txteql(cf, formats[std::size_t(k)]);
      const bool known = follows && (std::wcschr(L"fFlLcCHP\\{}", text[k]) != nullptr ||
                                     (text[k] == L'p' && k + 1 < text.GetLength() &&
                                      (text[k + 1] == L'i' || text[k + 1] == L'l')));
      verbatim = last || (follows && !known);
    }
    if (!verbatim && (c == L'\\' || c == L'{' || c == L'}')) out += L'\\';
    out += c;
    prevFormat = cf;
    prev = record;
  }
  if (!text.IsEmpty() && !records[std::size_t(text.GetLength()) - 1].bDefFormat) out += L"}";
  // Each paragraph starts with its indents: the break before the first
  // (dropped at the end) and every break in the text.
  std::vector<const MYDEF*> paragraphs;
  for (const MYDEF& r : records)
    if (r.bParagraph) paragraphs.push_back(&r);
  CString result;
  std::size_t next = 0;
  out = L"\r" + out;
  for (int i = 0; i < out.GetLength(); ++i) {
    if (out[i] != L'\r') {
      result += out[i];
      continue;
    }
    const MYDEF& p = next < paragraphs.size() ? *paragraphs[next] : records.back();
    ++next;
    result += L"\\P\\pi" + kxuiDblToStrPrecision(p.dStartIndent - p.dOffsetIndent, 4) + L",l" +
              kxuiDblToStrPrecision(p.dOffsetIndent, 4) + L";";
  }
  return result.Mid(2);
}
