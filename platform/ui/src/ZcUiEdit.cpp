/*
 * Reads, checks and rewrites the text of an edit field and tracks whether the user changed it.
 * Numeric and angle texts are trimmed and read through ParseNumber or ParseAngle, which share one
 * number reader. The same style mask steers the typing filter in WindowProc, the checks in
 * ValidateData and the rewriting in ConvertData. WindowProc and OnChangeReflect work together
 * through m_settingText, so that a text set by the program does not count as a change.
 */
#include <ui/ZcUiEdit.h>

#include <charconv>
#include <cmath>
#include <cwctype>
#include <numbers>
#include <string>

IMPLEMENT_DYNAMIC(CZcUiEdit, CEdit)

BEGIN_MESSAGE_MAP(CZcUiEdit, CEdit)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, &CZcUiEdit::OnChangeReflect)
END_MESSAGE_MAP()

namespace {


bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trim(const wchar_t* text) {
  std::wstring s = text ? text : L"";
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Reads the longest number at s[pos] (sign, digits, point, exponent);
// false when there is none. Only ASCII is read, so the locale plays no part.
bool ReadNumber(const std::wstring& s, size_t& pos, double& value) {
  size_t i = pos;
  std::string ascii;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) ascii += char(s[i++]);
  size_t digits = 0;
  while (i < s.size() && std::iswdigit(s[i])) ascii += char(s[i++]), ++digits;
  if (i < s.size() && s[i] == L'.') {
    ascii += '.';
    ++i;
    while (i < s.size() && std::iswdigit(s[i])) ascii += char(s[i++]), ++digits;
  }
  // A lone sign or point is no number, while "5." and ".5" are. On failure pos and value keep
  // their old contents.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == L'+' || s[j] == L'-')) exp += char(s[j++]);
    size_t ed = 0;
    while (j < s.size() && std::iswdigit(s[j])) exp += char(s[j++]), ++ed;
    // The exponent counts only when it has a digit: "12e" reads as 12 with pos left on the e,
    // which ParseNumber then reports as ZC_ES_EXTRA_CHARS.
    if (ed) {
      ascii += exp;
      i = j;
    }
  }
  const char* first = ascii.c_str();
  // std::from_chars accepts a leading minus but no plus.
  if (*first == '+') ++first;
  double v = 0;
  auto res = std::from_chars(first, ascii.c_str() + ascii.size(), v);
  // A value too large for a double, such as 1e999, ends here and so counts as no number.
  if (res.ec != std::errc()) return false;
  value = v;
  pos = i;
  return true;
}

CString FormatDegrees(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 10);
  std::string s(buf, res.ptr);
  // Ten decimals are written and the idle ones dropped: 45.5000000000 becomes 45.5, and
  // 90.0000000000 loses its point as well.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative angle rounds to -0.0000000000 and would otherwise show as "-0".
  if (s == "-0") s = "0";
  return CString(std::wstring(s.begin(), s.end()).c_str());
}

}  // namespace

CZcUiEdit::CZcUiEdit() = default;
CZcUiEdit::~CZcUiEdit() = default;

void CZcUiEdit::SetRange(double vMin, double vMax) {
  m_dMinValue = vMin;
  m_dMaxValue = vMax;
}

int CZcUiEdit::ParseNumber(const wchar_t* text, double& value) {
  std::wstring s = Trim(text);
  size_t pos = 0;
  double v = 0;
  if (!ReadNumber(s, pos, v)) return ZC_ES_NOT_A_NUMBER;
  if (pos != s.size()) return ZC_ES_EXTRA_CHARS;
  value = v;
  return ZC_ES_VALID;
}

bool CZcUiEdit::ParseAngle(const wchar_t* text, double& degrees) {
  std::wstring s = Trim(text);
  if (s.empty()) return false;
  double sign = 1;
  size_t pos = 0;
  if (s[0] == L'-' || s[0] == L'+') {
    sign = s[0] == L'-' ? -1 : 1;
    pos = 1;
  }
  double first = 0;
  size_t start = pos;
  // The sign is already taken, but ReadNumber would accept another, so "--5" has to be refused
  // here.
  if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-')) return false;
  if (!ReadNumber(s, pos, first)) return false;
  if (pos == s.size()) {
    degrees = sign * first;
    return true;
  }
  wchar_t unit = wchar_t(std::towlower(s[pos]));
  // The suffix must be the last character: "50g" gives 50 * 0.9 = 45 degrees.
  if ((unit == L'r' || unit == L'g') && pos + 1 == s.size()) {
    degrees = sign * (unit == L'r' ? first * 180.0 / std::numbers::pi : first * 0.9);
    return true;
  }
  // Degrees, minutes, seconds: 45d30'15" (d or the degree sign). Minutes
  // and seconds are whole-number or decimal parts below 60.
  double total = 0;
  // The stage only grows, so a part may be left out but not repeated or moved: 45d15" is accepted,
  // 30'45d is not. 45d30'15" adds up to 45 + 0.5 + 0.0041667.
  int stage = 0;  // 0 expects degrees, 1 minutes, 2 seconds
  // Starts over at the first number, because the loop reads each part together with its mark.
  pos = start;
  while (pos < s.size()) {
    double part = 0;
    if (!ReadNumber(s, pos, part) || part < 0) return false;
    // Each part needs its mark, so "45d30" is refused.
    if (pos >= s.size()) return false;
    wchar_t mark = s[pos++];
    if ((mark == L'd' || mark == L'D' || mark == L'\u00B0') && stage == 0) {
      total += part;
      stage = 1;
    } else if (mark == L'\'' && stage <= 1 && part < 60) {
      total += part / 60.0;
      stage = 2;
    } else if (mark == L'"' && stage <= 2 && part < 60) {
      total += part / 3600.0;
      stage = 3;
    } else {
      return false;
    }
    if (stage == 3 && pos != s.size()) return false;
  }
  degrees = sign * total;
  return std::isfinite(degrees);
}

BOOL CZcUiEdit::ConvertData(CString& x) {
  if ((m_dwStyleMask & ZC_ES_TYPEMASK) == ZC_ES_ANGLE) {
    double deg = 0;
    if (!ParseAngle(x.GetString(), deg)) return FALSE;
    x = FormatDegrees(deg);
    return TRUE;
  }
  x = Trim(x.GetString()).c_str();
  return TRUE;
}

BOOL CZcUiEdit::ConvertData() {
  if (!m_hWnd) return FALSE;
  CString text;
  GetWindowText(text);
  if (!ConvertData(text)) return FALSE;
  CString old;
  GetWindowText(old);
  if (old != text) {
    BOOL changed = m_bChanged;
    SetWindowText(text);
    // SetWindowText clears the flag through WindowProc, so the saved value is put back afterwards.
    m_bChanged = changed;  // the user's text, only written differently
  }
  return TRUE;
}

// The first failing check decides the code: with ZC_ES_NOZERO and a range of 1 to 10, "0" answers
// ZC_ES_ZERO, not ZC_ES_OUT_OF_RANGE. Both ends of the range are accepted, and x is only read.
int CZcUiEdit::ValidateData(CString& x) {
  DWORD kind = m_dwStyleMask & ZC_ES_TYPEMASK;
  std::wstring trimmed = Trim(x.GetString());
  if (kind == ZC_ES_NUMERIC || kind == ZC_ES_ANGLE) {
    // Empty text is refused for numbers and angles even without ZC_ES_NOBLANK; the style only
    // changes the code.
    if (trimmed.empty()) return (m_dwStyleMask & ZC_ES_NOBLANK) ? ZC_ES_BLANK : ZC_ES_NOT_A_NUMBER;
    double v = 0;
    if (kind == ZC_ES_ANGLE) {
      if (!ParseAngle(trimmed.c_str(), v)) return ZC_ES_BAD_ANGLE;
    } else {
      int code = ParseNumber(trimmed.c_str(), v);
      if (code != ZC_ES_VALID) return code;
    }
    if ((m_dwStyleMask & ZC_ES_NOZERO) && v == 0.0) return ZC_ES_ZERO;
    if ((m_dwStyleMask & ZC_ES_NONEGATIVE) && v < 0.0) return ZC_ES_NEGATIVE;
    bool checkRange = HasRange() && (kind == ZC_ES_NUMERIC || (m_dwStyleMask & ZC_ES_ANGLERANGE));
    if (checkRange && (v < m_dMinValue || v > m_dMaxValue)) return ZC_ES_OUT_OF_RANGE;
    return ZC_ES_VALID;
  }
  if (trimmed.empty() && (m_dwStyleMask & ZC_ES_NOBLANK)) return ZC_ES_BLANK;
  if (kind == ZC_ES_SYMBOL)
    for (wchar_t c : std::wstring(x.GetString()))
      if (!IsAllowedChar(c)) return ZC_ES_BAD_SYMBOL;
  return ZC_ES_VALID;
}

int CZcUiEdit::ValidateData() {
  CString text;
  // Without a window the text stays empty and is judged as such.
  if (m_hWnd) GetWindowText(text);
  return ValidateData(text);
}

BOOL CZcUiEdit::IsAllowedChar(wchar_t ch) const {
  if (ch < 0x20) return TRUE;  // editing keys (backspace, ...)
  switch (m_dwStyleMask & ZC_ES_TYPEMASK) {
    case ZC_ES_NUMERIC:
      return std::iswdigit(ch) || ch == L'.' || ch == L'-' || ch == L'+' || ch == L'e' || ch == L'E';
    case ZC_ES_ANGLE:
      return std::iswdigit(ch) || ch == L'.' || ch == L'-' || ch == L'+' || ch == L'd' || ch == L'D' ||
             ch == L'\u00B0' || ch == L'\'' || ch == L'"' || ch == L'r' || ch == L'R' || ch == L'g' || ch == L'G';
    case ZC_ES_SYMBOL:
      return std::wstring(L"<>/\\\":;?*|,=`").find(ch) == std::wstring::npos;
    default:
      return TRUE;
  }
}

LRESULT CZcUiEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A refused character is dropped before the edit sees it. Pasted text does not arrive as
  // WM_CHAR, so ValidateData still has to check the whole text.
  if (message == WM_CHAR && !IsAllowedChar(wchar_t(wParam))) return 0;
  if (message == WM_SETTEXT) {
    // An EN_CHANGE raised while the base class handles WM_SETTEXT finds the counter above zero and
    // leaves the flag alone; a counter also copes with nested calls.
    ++m_settingText;
    LRESULT r = CEdit::WindowProc(message, wParam, lParam);
    --m_settingText;
    m_bChanged = FALSE;
    return r;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

BOOL CZcUiEdit::OnChangeReflect() {
  if (m_settingText == 0) m_bChanged = TRUE;
  return FALSE;  // the parent sees the change too
}
