// CString::Format / FormatV: Windows wide-printf rules, "C" locale numbers.
#include <mfc/CString.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <random>
#include <string>

namespace {

struct WideWrapper {
  operator const wchar_t*() const { return L"wrapped"; }
};

template <class... Args>
CString F(const wchar_t* fmt, const Args&... args) {
  CString s;
  s.Format(fmt, args...);
  return s;
}

// A C variadic function, as modules write around FormatV.
CString V(const wchar_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  CString s;
  s.FormatV(fmt, ap);
  va_end(ap);
  return s;
}

TEST(Format, WindowsRulesAndWorkedValues) {
  const CString name(L"Ось-1");
  struct Case {
    CString got;
    const wchar_t* want;
  } cases[] = {
      {F(L"%s", L"wide"), L"wide"},
      {F(L"%S", "narrow ё"), L"narrow ё"},  // %S: narrow (UTF-8) string
      {F(L"%hs|%ls|%ws", "h", L"l", L"w"), L"h|l|w"},
      {F(L"[%s]", name), L"[Ось-1]"},       // a CString argument itself
      {F(L"%s", std::wstring(L"std")), L"std"},
      {F(L"%s", WideWrapper{}), L"wrapped"},  // any type with a wide-text conversion
      {F(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
      {F(L"%d", 42), L"42"},
      {F(L"%i", -7), L"-7"},
      {F(L"%5.2f", 3.14159), L" 3.14"},
      {F(L"%.20f", 0.1), L"0.10000000000000000555"},
      {F(L"%.20f", 1.0 / 3.0), L"0.33333333333333331483"},
      {F(L"%I64d", INT64_MIN), L"-9223372036854775808"},
      {F(L"%I64u", UINT64_MAX), L"18446744073709551615"},
      {F(L"%I64x", std::int64_t{-1}), L"ffffffffffffffff"},
      {F(L"%lld|%llu", INT64_MAX, std::uint64_t{1} << 63), L"9223372036854775807|9223372036854775808"},
      {F(L"%x|%X|%#x|%#X|%#x", 255, 255, 255, 255, 0), L"ff|FF|0xff|0XFF|0"},
      {F(L"%o|%#o|%#o", 8, 8, 0), L"10|010|0"},
      {F(L"%g|%g|%g|%G", 0.0001, 1e-5, 123456789.0, 1e-10), L"0.0001|1e-05|1.23457e+08|1E-10"},
      {F(L"%e|%E", 12345.678, 12345.678), L"1.234568e+04|1.234568E+04"},
      {F(L"%%|100%%"), L"%|100%"},
      {F(L"%c%c", L'Ж', 'z'), L"Жz"},
      {F(L"%C", 'A'), L"A"},
      {F(L"%+d|% d|%05d|%-5d|%5d", 42, 42, -42, 42, 42), L"+42| 42|-0042|42   |   42"},
      {F(L"%08.3d|%.0d|%.3d", 42, 0, 7), L"     042||007"},
      {F(L"%u|%lu", -1, -1), L"4294967295|4294967295"},  // l is 32 bits, as on Windows
      {F(L"%hd|%hhu", 65535, 257), L"-1|1"},
      {F(L"%d", std::int64_t{0x100000005}), L"5"},  // %d takes 32 bits
      {F(L"%Iu|%zu", std::size_t{1} << 40, std::size_t{12}), L"1099511627776|12"},
      {F(L"%.3s|%5s|%-5s|%05s", L"abcdef", L"abc", L"abc", L"ab"), L"abc|  abc|abc  |000ab"},
      {F(L"%*d|%-*d|%*d|%.*f", 5, 42, 4, 7, -4, 7, 2, 3.14159), L"   42|7   |7   |3.14"},
      {F(L"%p", reinterpret_cast<void*>(0x1234abcd)), L"000000001234ABCD"},
      {F(L"%y and %"), L"%y and %"},  // unknown directive and lone '%' stay as text
      {F(L"%f", 2.5f), L"2.500000"},
      {F(L"0x%02hX|%02hX", BYTE{0xAB}, BYTE{7}), L"0xAB|07"},
      {F(L" (%d)", 12), L" (12)"},
      {F(L"%d %s", 1), L"1 "},        // missing argument: nothing, no crash
      {F(L"%.1f", 0.05), L"0.1"},    // 0.05 is slightly above: exact expansion rounds up
      {F(L"%.0f|%.0f", 0.5, 1.5), L"0|2"},  // ties to even on the exact value
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Format, NumbersAgreeWithCRuntimeInCLocale) {
  // A second oracle for the flag/width/precision rules shared with C.
  const wchar_t* intFormats[] = {L"%d", L"%+d", L"% d", L"%08d", L"%-8d|", L"%.5d", L"%8.5d", L"%x", L"%#10x",
                                 L"%#o", L"%o", L"%-#8X|", L"%+.0d", L"%u"};
  const int ints[] = {0, 1, -1, 42, -42, 123456, INT32_MIN, INT32_MAX};
  for (const wchar_t* f : intFormats)
    for (int v : ints) {
      wchar_t want[128];
      std::swprintf(want, std::size(want), f, v);
      EXPECT_EQ(F(f, v), want) << kxp::WideToUtf8(f) << " " << v;
      EXPECT_EQ(V(f, v), want) << kxp::WideToUtf8(f) << " " << v;
    }
  const wchar_t* dblFormats[] = {L"%f", L"%.3f", L"%12.4f", L"%-12.2e|", L"%+g", L"%#g", L"%010.2f", L"%G", L"%.0e",
                                 L"%.15g", L"%a", L"% .3E"};
  const double dbls[] = {0.0, -0.0, 1.0, -2.5, 3.14159265358979, 1e300, 1e-300, 123456789.125, 0.000123};
  for (const wchar_t* f : dblFormats)
    for (double v : dbls) {
      wchar_t want[512];
      std::swprintf(want, std::size(want), f, v);
      EXPECT_EQ(F(f, v), want) << kxp::WideToUtf8(f) << " " << v;
      EXPECT_EQ(V(f, v), want) << kxp::WideToUtf8(f) << " " << v;
    }
}

TEST(Format, VaListPath) {
  const CString name(L"Профиль");
  const CString empty;
  EXPECT_EQ(V(L"%s|%S|%c|%C", L"w", "n", L'Ы', 'q'), L"w|n|Ы|q");
  EXPECT_EQ(V(L"%I64d|%lld|%ld|%hd", INT64_MIN, -5LL, 7L, 65535), L"-9223372036854775808|-5|7|-1");
  EXPECT_EQ(V(L"%*.*f|%%", 8, 3, 2.0), L"   2.000|%");
  EXPECT_EQ(V(L"%p", reinterpret_cast<void*>(0xff)), L"00000000000000FF");
#if !defined(__clang__)  // clang refuses a class object passed through "..." (such a call would trap)
  // A CString passed straight through "..." (as MFC code does).
  EXPECT_EQ(V(L"[%s] [%s] %d", name, empty, 3), L"[Профиль] [] 3");
  EXPECT_EQ(V(L"%s|%s", name + L"!", CString(L"tmp")), L"Профиль!|tmp");
#else
  (void)name;
  (void)empty;
#endif
  // Local wide arrays on the stack are plain strings.
  wchar_t local[8] = L"stack";
  wchar_t one[2] = L"";
  EXPECT_EQ(V(L"%s|%s|%ls", local, one, local), L"stack||stack");
}

TEST(Format, AppendFormatAndSelfArgument) {
  CString s(L"x=");
  s.AppendFormat(L"%d", 1);
  s.AppendFormat(L", y=%.1f", 2.0);
  EXPECT_EQ(s, L"x=1, y=2.0");
  s.Format(L"<%s>", s);  // the format argument is the string itself
  EXPECT_EQ(s, L"<x=1, y=2.0>");
  CString fmt(L"%s-%s");
  fmt.Format(fmt, L"a", L"b");  // the format is the string itself
  EXPECT_EQ(fmt, L"a-b");
  EXPECT_EQ(kxp::Sprintf(L"%03d", 7), L"007");
  EXPECT_EQ(F(L"%s", L"x").GetLength(), 1);
  CString big;
  big.Format(L"%5000d", 1);
  EXPECT_EQ(big.GetLength(), 5000);
}

TEST(Format, RandomFormatStringsNeverCrash) {
  // Format strings can come from string tables: any text must format safely.
  const wchar_t alphabet[] = L"%%%%-+ #0123456789.*hlLIwzjt6432dsScCxXpfgeEnoyu";
  std::mt19937 rng(99);
  int x = 0;
  for (int i = 0; i < 5000; ++i) {
    std::wstring f;
    std::size_t n = rng() % 12;
    for (std::size_t k = 0; k < n; ++k) f += alphabet[rng() % (std::size(alphabet) - 1)];
    CString out;
    out.Format(f.c_str(), 7, L"wide", 2.5, "narrow", nullptr, &x, INT64_MIN, CString(L"cs"));
    EXPECT_LE(out.GetLength(), 12 * (1 << 20));
  }
}

TEST(Format, DecimalPointIsAlwaysC) {
  const char* names[] = {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
  const char* found = nullptr;
  for (const char* n : names)
    if (std::setlocale(LC_ALL, n)) {
      found = n;
      break;
    }
  if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.2f", 3.5);
  bool comma = std::string(probe) == "3,50";
  CString a = F(L"%.2f|%g|%e", 3.5, 1234.5, 0.25);
  CString b = V(L"%.2f", 3.5);
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(comma) << "locale " << found << " does not use a decimal comma: test would prove nothing";
  EXPECT_EQ(a, L"3.50|1234.5|2.500000e-01");
  EXPECT_EQ(b, L"3.50");
}

}  // namespace
