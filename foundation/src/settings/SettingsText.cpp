/*
 * Turns settings text into numbers without reporting errors: text with no number gives 0, and
 * integers out of range are clamped.
 */
#include "SettingsText.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <climits>
#include <cwctype>
#include <string>

namespace kxbs {

namespace {
const wchar_t* SkipBlanks(const wchar_t* p) {
  while (*p != L'\0' && std::iswspace(static_cast<wint_t>(*p))) ++p;
  return p;
}
}  // namespace

int TextToInt(const wchar_t* text) {
  if (text == nullptr) return 0;
  const wchar_t* p = SkipBlanks(text);
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  long long v = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    v = v * 10 + (*p - L'0');
    // Stopping early keeps v from overflowing. 2147483648 still passes, since with a minus sign it
    // is exactly INT_MIN; without one it becomes INT_MAX.
    if (v > static_cast<long long>(INT_MAX) + 1) break;  // saturates below
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double TextToDouble(const wchar_t* text) {
  if (text == nullptr) return 0.0;
  // atof in the "C" locale over the text's leading ASCII characters (a number
  // never holds anything else).
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::string narrow;
  // strtod_l needs narrow text, and the limit of 4096 bounds the copy.
  for (const wchar_t* p = text; *p != L'\0' && *p < 0x80 && narrow.size() < 4096; ++p)
    narrow += static_cast<char>(*p);
  return strtod_l(narrow.c_str(), nullptr, cLocale);
}

}  // namespace kxbs
