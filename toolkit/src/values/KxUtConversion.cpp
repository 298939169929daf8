// Number and text conversions, message texts and text layout.
#include <toolkit/KxUtConversion.h>

#include "ToolkitInternal.h"
#include "ToolkitStrings.h"

#include <foundation/KxBsServices.h>

#include <ap/DocManager.h>
#include <db/AdsDefs.h>
#include <db/Extents.h>
#include <dbent/Text.h>
#include <ed/CommandLine.h>
#include <ed/SysVars.h>
#include <mfc/Wnd.h>
#include <win/MessageBox.h>
#include <win/Registry.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <locale.h>
#include <memory>
#include <vector>

namespace kxut {

namespace {
// Converts between numbers and text, rounds, loads and shows message texts, and lays text out in
// lines. Reading numbers goes through one "C" locale, created on first use and kept, so the
// decimal point is a point whatever locale the process runs in. Several rounding functions format
// a value and read it back, so formatting, kxutRoundDouble and Wtof depend on one another. Message
// functions load a string by id and use it as the printf format for the caller's arguments.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// 10^k by repeated squaring (k >= 0).
double PowerOfTen(int k) {
  // For k = 5, binary 101, the result takes 10, the base grows to 100 and then 10000, and the
  // result becomes 100000. The last squaring is skipped because for k = 308 it would overflow the
  // base for nothing.
  double result = 1.0;
  double base = 10.0;
  while (k > 0) {
    if (k & 1) result *= base;
    k >>= 1;
    if (k > 0) base *= base;
  }
  return result;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
// D is taken as an exponent letter too, so 1.5D3 reads like 1.5E3.
bool IsExponentLetter(wchar_t c) { return c == L'e' || c == L'E' || c == L'd' || c == L'D'; }

// The fixed-point format "%.<n>f" built at run time from the count as given.
CString FixedFormat(int decimals) {
  CString fmt;
  // The doubled percent sign survives this first formatting: 3 gives "%.3f".
  fmt.Format(L"%%.%df", decimals);
  return fmt;
}
}  // namespace

double Wtof(const wchar_t* text) {
  if (text == nullptr) return 0.0;
  // Reads the longest numeric start and ignores the rest, so "12.5abc" gives 12.5 and text without
  // a number gives 0.
  return wcstod_l(text, nullptr, CLocale());
}

int Wtoi(const wchar_t* text) {
  if (text == nullptr) return 0;
  errno = 0;
  // Text beyond the long long range is already limited by wcstoll, so the two tests below bring
  // every overflow to the nearest int limit.
  const long long v = wcstoll(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace kxut

// ------------------------------------------------------------------ parsing

BOOL kxutStrToInt(const CString& text, int& value) {
  const int n = text.GetLength();
  if (n == 0) return FALSE;
  int signs = 0;
  for (int i = 0; i < n; ++i) {
    const wchar_t c = text[i];
    if (c == L'+' || c == L'-') {
      // A sign counts only in first place, and blanks are refused too, so " 5" and "5-" both fail.
      if (i != 0) return FALSE;
      ++signs;
    } else if (!(c >= L'0' && c <= L'9')) {
      return FALSE;
    }
  }
  if (signs > 1) return FALSE;
  // Digits beyond the int range still answer TRUE, with the value held at the nearest limit.
  value = kxut::Wtoi(text.GetString());
  return TRUE;
}

BOOL kxutStrToDouble(const CString& input, double& value, BOOL commaIsPoint) {
  CString text = input;
  // With the flag "3,5" reads as 3.5; without it the comma is refused below. Exponents are refused
  // either way; kxutStringToDouble takes them.
  if (commaIsPoint) text.Replace(L',', L'.');
  const int n = text.GetLength();
  if (n == 0) return FALSE;
  int points = 0;
  for (int i = 0; i < n; ++i) {
    const wchar_t c = text[i];
    if (c == L'+' || c == L'-') {
      if (i != 0) return FALSE;
    } else if (c == L'.') {
      if (++points > 1) return FALSE;
    } else if (!(c >= L'0' && c <= L'9')) {
      return FALSE;
    }
  }
  value = kxut::Wtof(text.GetString());
  return TRUE;
}

BOOL kxutStringToDouble(const CString& input, double& value) {
  using kxut::IsDigit;
  using kxut::IsExponentLetter;
  // Parses by hand so that the whole trimmed text must be a number, unlike Wtof. For "-1.25e2" the
  // sign is -1, the whole part 1 and the fraction 0.25, which makes a mantissa of -1.25; the scale
  // of 100 then gives -125.
  CString copy = input;
  copy.Trim();
  const std::wstring text(copy.GetString(), static_cast<std::size_t>(copy.GetLength()));
  std::size_t pos = 0;
  const std::size_t n = text.size();
  if (n == 0) return FALSE;

  double sign = 1.0;
  if (text[pos] == L'-') {
    sign = -1.0;
    ++pos;
  } else if (text[pos] == L'+') {
    ++pos;
  }
  if (pos == n) return FALSE;

  bool anyDigit = false;
  double whole = 0.0;
  while (pos < n) {
    const wchar_t c = text[pos];
    if (IsDigit(c)) {
      whole = whole * 10.0 + (c - L'0');
      if (!std::isfinite(whole)) return FALSE;
      anyDigit = true;
      ++pos;
    } else if (c == L'.' || IsExponentLetter(c)) {
      break;
    } else {
      return FALSE;
    }
  }
  if (pos == n) {
    if (!anyDigit) return FALSE;
    value = sign * whole;
    return TRUE;
  }

  double fraction = 0.0;
  if (text[pos] == L'.') {
    ++pos;
    int k = 0;
    while (pos < n) {
      const wchar_t c = text[pos];
      if (IsDigit(c)) {
        ++k;
        // At most 307 decimals are taken, trailing zeros included; longer fractions are refused,
        // not cut.
        if (k + 1 > 308) return FALSE;
        const double term = (c - L'0') * (1.0 / kxut::PowerOfTen(k));
        if (std::fpclassify(term) == FP_SUBNORMAL) return FALSE;
        fraction += term;
        if (!std::isfinite(fraction) || std::fpclassify(fraction) == FP_SUBNORMAL) return FALSE;
        anyDigit = true;
        ++pos;
      } else if (IsExponentLetter(c)) {
        if (!anyDigit) return FALSE;
        break;
      } else {
        return FALSE;
      }
    }
  }

  const double mantissa = sign * fraction + sign * whole;
  if (pos == n) {
    // Refuses a lone point, while "5." and ".5" both pass.
    if (!anyDigit) return FALSE;
    value = mantissa;
    return std::isfinite(mantissa) ? TRUE : FALSE;
  }

  // Exponent.
  if (!IsExponentLetter(text[pos])) return FALSE;
  ++pos;
  if (pos == n) return FALSE;
  int expSign = 1;
  if (text[pos] == L'-' || text[pos] == L'+') {
    expSign = text[pos] == L'-' ? -1 : 1;
    ++pos;
    if (pos == n) return FALSE;
  }
  long exponent = 0;
  for (; pos < n; ++pos) {
    if (!IsDigit(text[pos])) return FALSE;
    exponent = exponent * 10 + (text[pos] - L'0');
    // The cap keeps a long row of digits from overflowing the exponent; the range test below
    // refuses it in any case.
    if (exponent > 100000) exponent = 100000;  // far out of range either way
  }
  exponent *= expSign;
  // The exponent is judged by itself, so "0.001e309" fails although its value would fit a double.
  if (exponent < -308 || exponent > 308) return FALSE;
  const double scale =
      exponent >= 0 ? kxut::PowerOfTen(static_cast<int>(exponent)) : 1.0 / kxut::PowerOfTen(static_cast<int>(-exponent));
  const double result = mantissa * scale;
  // The value is stored before the last range test, so unlike on the earlier failures the caller's
  // variable may have changed when this returns FALSE.
  value = result;
  if (!std::isfinite(result) || std::fpclassify(result) == FP_SUBNORMAL) return FALSE;
  return TRUE;
}

// --------------------------------------------------------------- formatting

CString kxutDoubleToStr(double value, int precision, BOOL round) {
  // Rounding first takes halves away from zero: 2.5 with precision 0 gives "3", while the format
  // alone would round to the even "2".
  if (round) value = kxutRoundDouble(value, precision);
  CString text;
  text.Format(kxut::FixedFormat(precision).GetString(), value);
  return text;
}

CString kxutIntToStr(int value, int width) {
  CString fmt;
  // Width 5 gives "%5d", padded with blanks on the left. Width 0 gives "%0d", which prints the
  // bare number.
  fmt.Format(L"%%%dd", width);
  CString text;
  text.Format(fmt.GetString(), value);
  return text;
}

CString kxutSignificantDoubleToStr(double value) {
  // Finds the fewest decimals, up to 9, whose text reads back as the value rounded to 9 decimals.
  // For 2.5 the text with 0 decimals does not read back equal, and "2.5" ends the search.
  const double target = kxut::Wtof(kxutDoubleToStr(value, 9, TRUE).GetString());
  CString text;
  for (int i = 0; i <= 9; ++i) {
    text.Format(kxut::FixedFormat(i).GetString(), target);
    if (kxut::Wtof(text.GetString()) == target) break;
  }
  return text;
}

CString kxutLinearToString(double value) {
  CString text;
  text.Format(L"%.4f", value);
  return text;
}

CString kxutElevationToString(double value) { return kxutLinearToString(value); }
CString kxutCoordinateToString(double value) { return kxutLinearToString(value); }

CString kxutStringFormat(const wchar_t* format, ...) {
  CString text;
  // A null format would be read through a null pointer: the text stays empty.
  if (format == nullptr) return text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  return text;
}

// ----------------------------------------------------------------- rounding

double kxutRoundDouble(double value, int decimals) {
  // Not a number goes through the steps below unchanged (every operation
  // keeps it), so it is returned at once.
  if (std::isinf(value) || decimals < 0 || std::isnan(value)) return value;
  // Zero has no sign to step with: the steps leave +0 (also for -0).
  if (value == 0.0) return 0.0;
  // The sign as 1 or -1. Infinity is turned away above because dividing it by itself gives no
  // number.
  const double s = std::trunc(value / std::fabs(value));
  const double step = s / kxut::PowerOfTen(decimals);
  const double r = std::fmod(value, step);
  value -= r;
  // The remainder has been cut off towards zero; a remainder of half a step or more moves the
  // value one step away from zero. For -1.25 and 1 decimal the step is -0.1 and the remainder
  // about -0.05, so -1.2 becomes -1.3. The small tolerance lets 1.005, stored slightly below its
  // half, still round to 1.01.
  if (s * r - step * 0.5 * s > -1e-10) value += step;
  return value;
}

double kxutTrimDouble(double value, int decimals) {
  return kxut::Wtof(kxutDoubleToStr(value, decimals, TRUE).GetString());
}

int kxutRound(double value, int decimals) {
  // The value is rounded twice, first to the given decimals and then to a whole number: 2.46 with
  // 1 decimal becomes 2.5 and then 3, though 2.46 itself is nearer to 2.
  const double r = kxut::Wtof(kxutDoubleToStr(value, decimals, TRUE).GetString());
  const double t = std::trunc(r);
  double result = t;
  if (!(std::fabs(r - t) < 0.5)) result = r < 0 ? t - 1.0 : t + 1.0;
  // A result outside the int range (or not a number) has no int value: the
  // plain conversion is undefined and gives the most negative int here, so
  // 1e300 would come out with the wrong sign. It reads as the nearest limit.
  if (!(result >= INT_MIN && result <= INT_MAX)) return result < 0 ? INT_MIN : INT_MAX;
  return static_cast<int>(result);
}

int kxutDoubleToInt(double value) {
  // Not a number and values outside the int range have no int value: the
  // plain conversion is undefined and gives the most negative int here (a
  // wrong sign for large positive values). They read as 0 and as the nearest
  // int limit.
  if (std::isnan(value)) return 0;
  const double whole = std::trunc(value);
  double result = whole;
  // An exact half drops towards zero, so 2.5 gives 2 and 2.51 gives 3. kxutRound takes the same
  // half away from zero.
  if (std::fabs(value - whole) > 0.5) result += value < 0 ? -1.0 : 1.0;
  if (!(result >= INT_MIN && result <= INT_MAX)) return result < 0 ? INT_MIN : INT_MAX;
  return static_cast<int>(result);
}

int kxutGetPrecision() {
  resbuf rb;
  // Falls back to 2 decimals when the host does not give the variable.
  if (zcedGetVar(L"LUPREC", &rb) != RTNORM) return 2;
  return rb.resval.rint;
}

// ------------------------------------------------------------ message texts

CString kxutLoadString(UINT id) {
  CString text;
  ZcApDocManager* manager = zcDocManager;
  if (manager != nullptr) {
    // The module's handle is in force only while the string loads; each push needs its pop, or
    // later lookups would go on using this module.
    manager->pushResourceHandle(kxut::ModuleInstance());
    text.LoadString(id);
    manager->popResourceHandle();
  } else {
    text.LoadString(kxut::ModuleInstance(), id);
  }
  return text;
}

namespace {

// The module's string `id` used as a printf format for the arguments.
CString FormatLoaded(UINT id, va_list args) {
  const CString format = kxutLoadString(id);
  CString text;
  // The loaded string decides how the arguments are read, so its placeholders must match in number
  // and type what callers pass for that id.
  text.FormatV(format.GetString(), args);
  return text;
}

}  // namespace

CString kxutFormatString(UINT id, ...) {
  va_list args;
  va_start(args, id);
  const CString text = FormatLoaded(id, args);
  va_end(args);
  return text;
}

void kxutPrintf(UINT id, ...) {
  va_list args;
  va_start(args, id);
  const CString text = FormatLoaded(id, args);
  va_end(args);
  // The finished text goes through "%s" so that percent signs in it are not read as a format
  // again.
  zcutPrintf(L"%s", text.GetString());
}

int kxutMessage(const wchar_t* text, UINT type, CWnd* parent, const wchar_t* caption) {
  const HWND owner = parent != nullptr ? parent->GetSafeHwnd() : ::GetActiveWindow();
  const CString title = caption != nullptr ? CString(caption) : kxbsGetProductNameShort();
  kxbsBeginModalState();
  const int answer = MessageBoxW(owner, text != nullptr ? text : L"", title.GetString(), type);
  kxbsEndModalState();
  return answer;
}

CString kxutGetProductName() {
  // The host's machine-wide product key.
  static const wchar_t* const kProductKey = L"Software\\Kxhost\\R20.0\\Product";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  // A buffer of 260 bytes: 130 UTF-16 units.
  wchar_t buffer[130] = {};
  DWORD size = 260;
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExW(key, L"ProductName", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return CString();
  // The size comes back in bytes, two to a unit. The stored value may or may not include its
  // terminating null, so nulls at the end are removed next.
  std::wstring value(buffer, std::min<std::size_t>(size / 2, 130));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return CString(value.c_str());
}

const wchar_t* kxutGetCommonEntityPropertiesDisplayName() { return nullptr; }

// ------------------------------------------------------------- text layout

namespace {
double DrawnWidth(ZcDbText* scratch, const CString& line) {
  // Overwrites the scratch entity's text to measure it, which is why the caller works on a clone.
  // The width is the extent along x, and a failed measurement counts as 0, so the text is taken to
  // fit.
  scratch->setTextString(line.GetString());
  ZcDbExtents ext;
  if (scratch->getGeomExtents(ext) != Zcad::eOk) return 0.0;
  return ext.maxPoint().x - ext.minPoint().x;
}
}  // namespace

void kxutPartitionStrings(const ZcDbText* text, CStringArray& lines, double width) {
  if (text == nullptr) return;
  std::unique_ptr<ZcDbText> scratch(static_cast<ZcDbText*>(text->clone()));
  if (!scratch) return;

  // Words: runs of spaces separate; a leading run gives one empty word.
  CString rest(text->textStringConst());
  std::vector<CString> words;
  for (;;) {
    const int space = rest.Find(L' ');
    if (space < 0) break;
    words.push_back(rest.Left(space));
    // The rest still begins with the separator, and trimming removes the whole run of blanks: "ab
    // cd" gives "ab" and "cd".
    rest = rest.Mid(space);
    rest.TrimLeft(L' ');
  }
  words.push_back(rest);

  std::size_t next = 0;
  while (next < words.size()) {
    CString line = words[next++];
    double w = DrawnWidth(scratch.get(), line);
    // A first word that is too wide by itself skips this loop and gets its own line; words are not
    // split. Since each line takes at least one word, the outer loop comes to an end.
    while (!(w > width) && next < words.size()) {
      const CString longer = line + L" " + words[next];
      w = DrawnWidth(scratch.get(), longer);
      if (w > width) break;  // the word begins the next line
      line = longer;
      ++next;
    }
    lines.Add(line);
  }
}

const wchar_t* kxutParseTabs(CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != L'\t') continue;
    text.SetAt(i, L' ');
    // Fills up to the next multiple of 8. A tab at index 2 becomes a blank and 5 more, so the next
    // character lands at 8. Earlier tabs are already expanded, so the index is the real column.
    const int extra = 7 - (i % 8);
    if (extra > 0) text.Insert(i + 1, CString(L' ', extra));
  }
  // The pointer refers to the caller's string and holds only until that string changes.
  return text.GetString();
}
