// Number and text conversions: parsers, formatters, rounding, tabs, word
// wrapping and the toolkit's string table.
#include <toolkit/KxUtConversion.h>

#include <db/Extents.h>
#include <dbent/Text.h>
#include <ed/SysVars.h>
#include <gi/TextMetrics.h>

#include <foundation/KxBsServices.h>
#include <win/MessageBox.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Feeds tables of texts and values to the conversion helpers and checks both the answer and what a
// refused call does to its output. The two readers of doubles follow different grammars:
// kxutStrToDouble takes signs, digits and a point, with a comma on request, while
// kxutStringToDouble also takes outer blanks and exponents. Reading is checked a second time
// against strtod, and rounding against integer arithmetic. The message and product name tests
// change state of the whole process, the message box sink and the registry folder, and undo it
// before they end.
struct IntCase {
  const wchar_t* text;
  bool ok;
  int value;
};

TEST(StrToInt, AcceptsOnlySignedDigits) {
  // A lone minus sign passes as 0, while blanks, a second sign or a letter are refused. Values
  // beyond the int range succeed and stop at the nearest limit: 99999999999 reads as the largest
  // int.
  const IntCase cases[] = {
      {L"12", true, 12},   {L"-12", true, -12}, {L"+12", true, 12}, {L"", false, 0},       {L" 12", false, 0},
      {L"1-2", false, 0},  {L"--1", false, 0},  {L"+-1", false, 0}, {L"-", true, 0},       {L"12a", false, 0},
      {L"99999999999", true, std::numeric_limits<int>::max()},     {L"-99999999999", true, std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) {
    // 4711 is the expected value of no row, so an output left alone can be told from one set to 0.
    int v = 4711;
    EXPECT_EQ(kxutStrToInt(c.text, v) != FALSE, c.ok) << CString(c.text).GetString();
    EXPECT_EQ(v, c.ok ? c.value : 4711) << "text: " << std::wstring(c.text).size();
  }
}

// Shared by the tests of both readers; the one for kxutStringToDouble does not look at the comma
// column.
struct DoubleCase {
  const wchar_t* text;
  BOOL comma;
  bool ok;
  double value;
};

TEST(StrToDouble, PermittedCharactersSignsAndPoints) {
  // A point or a plus sign alone passes as 0. Exponents are refused here, so -1e20 fails although
  // the strict reader below takes it.
  const DoubleCase cases[] = {
      {L"1,5", FALSE, false, 0}, {L"1,5", TRUE, true, 1.5}, {L"1.2.3", FALSE, false, 0}, {L"1e5", FALSE, false, 0},
      {L".5", FALSE, true, 0.5}, {L"-2.25", FALSE, true, -2.25}, {L".", FALSE, true, 0.0}, {L"+", FALSE, true, 0.0},
      {L"", FALSE, false, 0},    {L"1-", FALSE, false, 0},   {L"1,2,3", TRUE, false, 0},  {L"-1e20", FALSE, false, 0},
  };
  for (const auto& c : cases) {
    double v = 4711.0;
    EXPECT_EQ(kxutStrToDouble(c.text, v, c.comma) != FALSE, c.ok) << std::wstring(c.text).size();
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 4711.0);
  }
}

TEST(StringToDouble, StrictGrammar) {
  // The letter D also starts an exponent, so 1.5D3 is 1500. An exponent with nothing before it
  // reads as 0, but a point needs a digit on one side, and an exponent letter needs digits after
  // it.
  const DoubleCase cases[] = {
      {L"  -1.25e2  ", FALSE, true, -125.0},
      {L"1.5D3", FALSE, true, 1500.0},
      {L"1,5", FALSE, false, 0},
      {L".", FALSE, false, 0},
      {L".e5", FALSE, false, 0},
      {L"e5", FALSE, true, 0.0},
      {L"-e5", FALSE, true, 0.0},
      {L"1e-400", FALSE, false, 0},
      {L"+7", FALSE, true, 7.0},
      {L"-1e20", FALSE, true, -1e20},
      {L"0.125", FALSE, true, 0.125},
      {L"3.", FALSE, true, 3.0},
      {L"2e+3", FALSE, true, 2000.0},
      {L"2e", FALSE, false, 0},
      {L"2e+", FALSE, false, 0},
      {L"2e3x", FALSE, false, 0},
      {L"1 2", FALSE, false, 0},
      {L"-", FALSE, false, 0},
      {L"", FALSE, false, 0},
      {L"   ", FALSE, false, 0},
  };
  for (const auto& c : cases) {
    double v = 4711.0;
    EXPECT_EQ(kxutStringToDouble(c.text, v) != FALSE, c.ok) << "case length " << std::wstring(c.text).size();
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.value);
    else EXPECT_DOUBLE_EQ(v, 4711.0);
  }
}

TEST(StringToDouble, OverflowFailsAndNonFiniteResultIsLeftBehind) {
  double v = 1.0;
  // 400 nines are far beyond the largest double, about 1.8e308.
  EXPECT_FALSE(kxutStringToDouble(std::wstring(400, L'9').c_str(), v));
  EXPECT_EQ(v, 1.0);  // whole part not finite: output untouched
  EXPECT_FALSE(kxutStringToDouble(L"1e309", v));  // exponent out of range
  EXPECT_EQ(v, 1.0);
  // The exponent 308 passes by itself, but 9 times 10^308 does not fit a double. A FALSE answer
  // therefore does not promise an unchanged output.
  EXPECT_FALSE(kxutStringToDouble(L"9e308", v));  // in range, result infinite: stored
  EXPECT_TRUE(std::isinf(v));

  // Results below the normal range (denormal) fail; just above it succeed.
  double w = 1.0;
  // The smallest normal double is about 2.225e-308, which lies between these two inputs.
  EXPECT_FALSE(kxutStringToDouble(L"1e-308", w));
  EXPECT_TRUE(kxutStringToDouble(L"2.3e-308", w));
  EXPECT_DOUBLE_EQ(w, 2.3e-308);
  // At most 307 fraction digits.
  const std::wstring digits307 = L"0." + std::wstring(306, L'0') + L"1";
  EXPECT_TRUE(kxutStringToDouble(digits307.c_str(), w));
  EXPECT_GT(w, 0.0);
  EXPECT_FALSE(kxutStringToDouble((digits307 + L"0").c_str(), w));
}

TEST(StringToDouble, AgreesWithTheRuntimeOnOrdinaryNumbers) {
  // A second method: the C library's reader on texts written by printf.
  const double values[] = {0.0, 1.0, -3.75, 123456.789, 1e-7, 6.02214076e23, -2.5e-300};
  for (double x : values) {
    char buf[64];
    // 17 significant digits are enough to name one double exactly, and %g also writes exponents
    // such as e+23.
    std::snprintf(buf, sizeof buf, "%.17g", x);
    const CString text(std::wstring(buf, buf + std::strlen(buf)).c_str());
    double v = 0.0;
    ASSERT_TRUE(kxutStringToDouble(text, v)) << buf;
    // The margin is relative, so it is 0 for the value 0.0, which must come back exactly.
    EXPECT_NEAR(v, std::strtod(buf, nullptr), std::fabs(x) * 1e-15) << buf;
  }
}

TEST(Formatting, WorkedValues) {
  EXPECT_EQ(kxutDoubleToStr(2.345, 2, TRUE), CString(L"2.35"));
  EXPECT_EQ(kxutDoubleToStr(-2.345, 2, TRUE), CString(L"-2.35"));
  EXPECT_EQ(kxutDoubleToStr(-1e20, 0, FALSE), CString(L"-100000000000000000000"));
  EXPECT_EQ(kxutDoubleToStr(1.0, 3, FALSE), CString(L"1.000"));
  // A negative count goes into the format text as it is ("%.-1f").
  CString negative;
  // The expected text comes from the same formatter, since the meaning of a negative precision is
  // left to it.
  negative.Format(L"%.-1f", 2.5);
  EXPECT_EQ(kxutDoubleToStr(2.5, -1, FALSE), negative);
  // The second argument is a minimum width filled with blanks on the left; 0 adds none.
  EXPECT_EQ(kxutIntToStr(7, 3), CString(L"  7"));
  EXPECT_EQ(kxutIntToStr(-42, 0), CString(L"-42"));
  EXPECT_EQ(kxutLinearToString(1.23456), CString(L"1.2346"));
  EXPECT_EQ(kxutElevationToString(-0.5), CString(L"-0.5000"));
  EXPECT_EQ(kxutCoordinateToString(100.0), CString(L"100.0000"));
  EXPECT_EQ(kxutStringFormat(L"%s=%d", L"n", 5), CString(L"n=5"));
}

TEST(Formatting, SignificantDigits) {
  // Trailing zeros and a bare point are dropped. Nine decimals survive in 0.123456789, while the
  // 4e-10 in 1.0000000004 disappears.
  const struct {
    double value;
    const wchar_t* text;
  } cases[] = {{2.0, L"2"},       {1.5, L"1.5"},   {0.1, L"0.1"}, {1e-10, L"0"},
               {-3.25, L"-3.25"}, {1.0000000004, L"1"}, {0.123456789, L"0.123456789"}, {100.0, L"100"}};
  for (const auto& c : cases) EXPECT_EQ(kxutSignificantDoubleToStr(c.value), CString(c.text)) << c.value;
}

TEST(Rounding, HalvesAwayFromZero) {
  // 0.125 is exact in binary and so a true half: 12.5 hundredths become 13, which gives 0.13.
  EXPECT_DOUBLE_EQ(kxutRoundDouble(0.125, 2), 0.13);
  EXPECT_DOUBLE_EQ(kxutRoundDouble(-0.125, 2), -0.13);
  // A negative number of decimals returns the value unchanged.
  EXPECT_DOUBLE_EQ(kxutRoundDouble(1.234, -1), 1.234);
  EXPECT_EQ(kxutRoundDouble(0.0, 3), 0.0);
  // -0 steps like 0 (0 - 0 is +0): no minus sign in front of a rounded zero.
  EXPECT_FALSE(std::signbit(kxutRoundDouble(-0.0, 2)));
  EXPECT_EQ(kxutDoubleToStr(-0.0, 2, TRUE), CString(L"0.00"));
  EXPECT_EQ(kxutDoubleToStr(-0.001, 2, TRUE), CString(L"0.00"));
  EXPECT_TRUE(std::isinf(kxutRoundDouble(INFINITY, 2)));
  EXPECT_DOUBLE_EQ(kxutRoundDouble(2.44, 1), 2.4);
  EXPECT_DOUBLE_EQ(kxutTrimDouble(3.14159, 3), 3.142);

  // Rounding happens twice: 2.46 becomes 2.5 at one decimal and then 3, although 2.46 alone is
  // nearer to 2.
  EXPECT_EQ(kxutRound(2.46, 1), 3);
  EXPECT_EQ(kxutRound(-2.5, 0), -3);
  EXPECT_EQ(kxutRound(2.4, 0), 2);
  EXPECT_EQ(kxutDoubleToInt(-2.6), -3);
  // Halves differ between the two functions: 2.5 and -2.5 give 2 and -2 here, while kxutRound
  // takes -2.5 to -3.
  EXPECT_EQ(kxutDoubleToInt(2.5), 2);
  EXPECT_EQ(kxutDoubleToInt(2.6), 3);
  EXPECT_EQ(kxutDoubleToInt(-2.5), -2);
}

TEST(Rounding, BeyondTheIntRangeReadsAsTheNearestLimit) {
  // The plain conversion of these values is undefined and gives the most
  // negative int on this machine: the sign of the input must survive.
  const struct {
    double value;
    int expected;
  } cases[] = {{1e300, INT_MAX}, {-1e300, INT_MIN}, {3e9, INT_MAX}, {-3e9, INT_MIN}, {2147483647.4, INT_MAX}};
  for (const auto& c : cases) {
    EXPECT_EQ(kxutRound(c.value, 0), c.expected) << c.value;
    EXPECT_EQ(kxutDoubleToInt(c.value), c.expected) << c.value;
  }
  // NaN has no nearest limit and reads as 0.
  EXPECT_EQ(kxutDoubleToInt(std::nan("")), 0);
}

TEST(Rounding, AgreesWithDecimalRoundingOnAGrid) {
  // Second method: exact integer arithmetic on values k/1000 rounded to two
  // decimals, halves away from zero.
  for (int k = -2000; k <= 2000; ++k) {
    const double x = k / 1000.0;
    // Counts hundredths: k = 125 gives 130 / 10 = 13. Negative k is turned positive first because
    // integer division cuts toward zero, so -125 gives -13.
    const int tenths = k >= 0 ? (k + 5) / 10 : -((-k + 5) / 10);
    EXPECT_NEAR(kxutRoundDouble(x, 2), tenths / 100.0, 1e-12) << x;
  }
}

TEST(Precision, ReadsLuprecAndFallsBack) {
  // Without a drawing the variable cannot be read.
  EXPECT_EQ(kxutGetPrecision(), 2);
}

TEST(Tabs, ExpandToMultiplesOfEight) {
  CString a(L"a\tb");
  // The function changes its argument and also returns the text. The tab after one character fills
  // columns 1 to 7, which is seven blanks.
  EXPECT_EQ(CString(kxutParseTabs(a)), CString(L"a       b"));
  CString b(L"12345678\tx");
  kxutParseTabs(b);
  // The tab already stands on a multiple of eight, so it adds a full eight blanks, not none.
  EXPECT_EQ(b, CString(L"12345678        x"));
  CString c(L"\t\t");
  kxutParseTabs(c);
  EXPECT_EQ(c.GetLength(), 16);
  EXPECT_EQ(c.Find(L'\t'), -1);
}

TEST(PartitionStrings, WrapsByDrawnWidth) {
  ZcDbText text(ZcGePoint3d(0, 0, 0), L"alpha beta  gamma delta", ZcDbObjectId::kNull, 1.0);
  // The width of one word as drawn, measured by the text itself.
  auto width = [&](const wchar_t* s) {
    ZcDbText probe(ZcGePoint3d(0, 0, 0), s, ZcDbObjectId::kNull, 1.0);
    ZcDbExtents ext;
    EXPECT_EQ(probe.getGeomExtents(ext), Zcad::eOk);
    return ext.maxPoint().x - ext.minPoint().x;
  };
  const double twoWords = std::max(width(L"alpha beta"), width(L"gamma delta"));
  // If three words fitted within the limit, the split expected below would be wrong, so the test
  // stops here.
  ASSERT_GT(width(L"alpha beta gamma"), twoWords);
  CStringArray lines;
  lines.Add(L"kept");
  // The small margin keeps a rounding difference in the measured width from pushing the second
  // word to a new line.
  kxutPartitionStrings(&text, lines, twoWords + 1e-9);
  ASSERT_EQ(lines.GetSize(), 3);
  EXPECT_EQ(lines[0], CString(L"kept"));
  EXPECT_EQ(lines[1], CString(L"alpha beta"));  // runs of spaces count once
  EXPECT_EQ(lines[2], CString(L"gamma delta"));

  CStringArray narrow;
  // No word fits into 0.01, so each gets a line of its own; words are not broken.
  kxutPartitionStrings(&text, narrow, 0.01);
  ASSERT_EQ(narrow.GetSize(), 4);
  EXPECT_EQ(narrow[3], CString(L"delta"));

  ZcDbText single(ZcGePoint3d(0, 0, 0), L"nospaces", ZcDbObjectId::kNull, 1.0);
  CStringArray one;
  kxutPartitionStrings(&single, one, 0.01);
  ASSERT_EQ(one.GetSize(), 1);
  EXPECT_EQ(one[0], CString(L"nospaces"));
}

TEST(StringTable, LoadsTheModulesOwnStrings) {
  EXPECT_TRUE(kxutLoadString(141).Find(L"Неправильный символ в имени слоя.") == 0);
  // An id that is not in the table gives an empty text, for the formatting call as well.
  EXPECT_TRUE(kxutLoadString(9999).IsEmpty());
  EXPECT_TRUE(kxutFormatString(9999, 5).IsEmpty());
  EXPECT_EQ(kxutGetCommonEntityPropertiesDisplayName(), nullptr);
}

TEST(Message, CaptionOwnerAndAnswer) {
  std::wstring seenText, seenCaption;
  UINT seenType = 0;
  // The lambda holds references to the locals above, so the old sink must be back in place before
  // this test returns.
  auto old = kxp::SetMessageBoxSink([&](HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
    seenText = text;
    seenCaption = caption;
    seenType = type;
    return IDNO;
  });
  EXPECT_EQ(kxutMessage(L"Удалить?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(seenText, L"Удалить?");
  // Without a caption argument the short product name is used; the second call shows that a given
  // caption replaces it.
  EXPECT_EQ(seenCaption, std::wstring(kxbsGetProductNameShort().GetString()));
  EXPECT_EQ(seenType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  kxutMessage(L"x", MB_OK, nullptr, L"Своё");
  EXPECT_EQ(seenCaption, L"Своё");
  kxp::SetMessageBoxSink(old);
}

TEST(ProductName, ReadFromTheMachineKeyOrEmpty) {
  const std::string dir = "/tmp/kx_tk_reg_" + std::to_string(::getpid());
  ::setenv("KX_REGISTRY_DIR", dir.c_str(), 1);
  // The reload follows the change of the environment variable, here and at the end, so that the
  // registry works from the folder now set.
  kxp::RegistryReloadForTesting();
  EXPECT_TRUE(kxutGetProductName().IsEmpty());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Kxhost\\R20.0\\Product", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const wchar_t name[] = L"Дорожный проект";
  ASSERT_EQ(RegSetValueExW(key, L"ProductName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), KXP_REG_CB(name)),
            ERROR_SUCCESS);
  // A value that does not fit 260 bytes is not answered.
  const std::wstring longName(200, L'x');
  RegCloseKey(key);
  EXPECT_EQ(kxutGetProductName(), CString(name));
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Kxhost\\R20.0\\Product", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, L"ProductName", 0, REG_SZ, reinterpret_cast<const BYTE*>(longName.c_str()),
                           static_cast<DWORD>(2 * (longName.size() + 1))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(kxutGetProductName().IsEmpty());
  ::unsetenv("KX_REGISTRY_DIR");
  kxp::RegistryReloadForTesting();
  std::filesystem::remove_all(dir);
}

}  // namespace
