// Text and number conversions and the format strings of typed values.
#include <appearance/KxStConversion.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStValue.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {
// The field splitter is kept to the value classes; tests reach it as one.
struct ConversionTestSplitter : KxStValue {
  using KxStValue::analyzeFormatString;
};
}  // namespace

namespace {

// The minimum digit count covers the integer part alone and is applied after rounding: 5.5 with
// one decimal and three digits gives 005.5, and with no decimals it rounds to 6 and then becomes
// 006. Halves go away from zero on both sides. -0.004 at two decimals rounds to zero and must lose
// its minus sign, and the no-value mark ignores precision and width.
TEST(Conversion, NumbersToText) {
  struct Case {
    double value;
    int precision, minDigits;
    const wchar_t* text;
  };
  const Case cases[] = {
      {KxSt::kNoValue, 0, 0, L"."},      {KxSt::kNoValue, 5, 3, L"."},     {2.5, 0, 0, L"3"},     {-2.5, 0, 0, L"-3"},
      {0.125, 2, 0, L"0.13"},   {5.5, 1, 3, L"005.5"},   {5.5, 0, 3, L"006"},   {1234.5678, 2, 0, L"1234.57"},
      {0.0, 3, 0, L"0.000"},    {-0.004, 2, 0, L"0.00"}, {12.0, 2, 1, L"12.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kxstDoubleToString(c.value, c.precision, c.minDigits, L'0'), CString(c.text))
        << c.value << " p" << c.precision;
  // The sign stands outside the minimum width, so -7 padded to three digits has four characters. A
  // number longer than the width, such as 12345 in three digits, is written whole.
  EXPECT_EQ(kxstIntegerToString(-7, 3, L'0'), CString(L"-007"));
  EXPECT_EQ(kxstIntegerToString(42, 5, L' '), CString(L"   42"));
  EXPECT_EQ(kxstIntegerToString(12345, 3, L'0'), CString(L"12345"));
  EXPECT_EQ(kxstIntegerToString(KxSt::kNoInteger, 3, L'0'), CString(L"."));
  // Any non-zero integer counts as true, not just 1.
  EXPECT_EQ(kxstBooleanToString(5), CString(L"Да"));
  EXPECT_EQ(kxstBooleanToString(0), CString(L"Нет"));
}

TEST(Conversion, RoundingRule) {
  EXPECT_DOUBLE_EQ(kxstRoundPrec(2.5, 0), 3.0);
  EXPECT_DOUBLE_EQ(kxstRoundPrec(-2.5, 0), -3.0);
  EXPECT_DOUBLE_EQ(kxstRoundPrec(2.4999, 0), 2.0);
  EXPECT_NEAR(kxstRoundPrec(0.125, 2), 0.13, 1e-15);
  EXPECT_NEAR(kxstRoundPrec(1.005, 2), 1.01, 1e-15);  // stored a hair below the half
  EXPECT_DOUBLE_EQ(kxstRoundPrec(0.0, 3), 0.0);
  // A negative precision means no rounding at all: the number comes back as it went in.
  EXPECT_DOUBLE_EQ(kxstRoundPrec(1.23456, -1), 1.23456);
  const double inf = std::numeric_limits<double>::infinity();
  // Infinity has to pass through the scaling unchanged. The comparison is exact because the
  // difference of two equal infinities is NaN, which no tolerance accepts.
  EXPECT_EQ(kxstRoundPrec(inf, 2), inf);
  EXPECT_EQ(kxstRoundPrec(-inf, 2), -inf);
  EXPECT_DOUBLE_EQ(kxstRoundPrec(1234.0, 0), 1234.0);
}

TEST(Conversion, TextToNumbers) {
  double d = 0;
  EXPECT_EQ(kxstStringToDouble(CString(L"."), d), 1);
  EXPECT_EQ(d, KxSt::kNoValue);
  EXPECT_EQ(kxstStringToDouble(CString(L"-12.5e1"), d), 1);
  EXPECT_DOUBLE_EQ(d, -125.0);
  // The 7 is a sentinel: the two refused reads that follow must leave the output variable alone,
  // which the check after them relies on.
  d = 7;
  EXPECT_EQ(kxstStringToDouble(CString(L" . "), d), 0);  // the marker is exact
  EXPECT_EQ(kxstStringToDouble(CString(L"1,5"), d), 0);
  EXPECT_EQ(d, 7);
  int n = 0;
  EXPECT_EQ(kxstStringToInteger(CString(L"."), n), 1);
  EXPECT_EQ(n, KxSt::kNoInteger);
  EXPECT_EQ(kxstStringToInteger(CString(L"-42"), n), 1);
  EXPECT_EQ(n, -42);
  // Digits followed by a letter are refused as a whole; the leading 4 must not reach n, which
  // still holds -42 from the read before.
  EXPECT_EQ(kxstStringToInteger(CString(L"4a"), n), 0);
  EXPECT_EQ(n, -42);
  // The last argument switches case folding on, and the folding has to cover Cyrillic letters as
  // well as Latin ones.
  EXPECT_EQ(isStringEqual(CString(L"Длина"), CString(L"ДЛИНА"), 1), 1);
  EXPECT_EQ(isStringEqual(CString(L"Длина"), CString(L"ДЛИНА"), 0), 0);
}

// Lineweights are integers in hundredths of a millimetre, so 25 is written as 0.25. The values -1,
// -2 and -3 are written as words instead of widths.
TEST(Conversion, LineweightsRoundTrip) {
  EXPECT_EQ(kxstLineweightToString(25), CString(L"0.25 мм"));
  EXPECT_EQ(kxstLineweightToString(-1), CString(L"ПоСлою"));
  EXPECT_EQ(kxstLineweightToString(-2), CString(L"ПоБлоку"));
  EXPECT_EQ(kxstLineweightToString(-3), CString(L"ПоУмолчанию"));
  for (int w : {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211,
                -1, -2, -3})
    EXPECT_EQ(kxstStringToLineweight(kxstLineweightToString(w)), w) << w;
  EXPECT_EQ(kxstStringToLineweight(CString(L".")), KxSt::kNoInteger);
  // Text that cannot be read gives -3, the same value as the word for the default lineweight, so a
  // caller cannot tell the two apart from the result. The lone point is different and gives the
  // no-integer mark.
  EXPECT_EQ(kxstStringToLineweight(CString(L"abcd mm")), -3);
  EXPECT_EQ(kxstStringToLineweight(CString(L"поСлою")), -3);  // the words are exact
}

TEST(Conversion, DegreesMinutesSeconds) {
  // 30d 15' 36" and back.
  double rad = 0;
  kxstDgrMntSndToRadians(30, 15, 36.0, rad);
  EXPECT_NEAR(rad, (30 + 15 / 60.0 + 36 / 3600.0) * std::numbers::pi / 180.0, 1e-12);
  int d = 0, m = 0;
  double s = 0;
  kxstRadiansToDgrMntSnd(rad, d, m, s);
  EXPECT_EQ(d, 30);
  EXPECT_EQ(m, 15);
  EXPECT_NEAR(s, 36.0, 1e-6);
  // The sign rides on the degrees.
  kxstDgrMntSndToRadians(-12, 30, 0.0, rad);
  // The minutes extend the magnitude and do not add towards zero: -12 and 30 make -12.5 degrees,
  // not -11.5.
  EXPECT_NEAR(rad, -12.5 * std::numbers::pi / 180.0, 1e-12);
  kxstRadiansToDgrMntSnd(-12.5 * std::numbers::pi / 180.0, d, m, s);
  EXPECT_EQ(d, -12);
  EXPECT_EQ(m, 30);
  // Between -1 degree and 0 the sign is lost.
  kxstRadiansToDgrMntSnd(-0.5 * std::numbers::pi / 180.0, d, m, s);
  // The degrees are an int, which has no negative zero, so -0.5 degrees comes out as 0 and 30.
  // Converting that pair back gives +0.5 degrees.
  EXPECT_EQ(d, 0);
  EXPECT_EQ(m, 30);
  EXPECT_GE(s, 0.0);
  kxstDgrMntSndToRadians(0, 30, 0.0, rad);
  EXPECT_GT(rad, 0.0);
  // The seconds come back rounded to nine decimals.
  kxstRadiansToDgrMntSnd((12 + 34 / 60.0 + 36.123456789041 / 3600.0) * std::numbers::pi / 180.0, d, m, s);
  EXPECT_EQ(d, 12);
  EXPECT_EQ(m, 34);
  // This comparison allows a few units in the last binary place, so the noise from the trip
  // through radians must already have been rounded away.
  EXPECT_DOUBLE_EQ(s, 36.123456789);
}

// With a null format each variant type uses a fixed form: two decimals for reals, hexadecimal for
// a byte, and the name of the type for one that has no value text, such as VT_I8.
TEST(Conversion, VariantsToText) {
  COleVariant empty;
  EXPECT_EQ(kxstVariantToString(empty, nullptr), CString());
  EXPECT_EQ(kxstVariantToString(COleVariant(12L), nullptr), CString(L"12"));
  EXPECT_EQ(kxstVariantToString(COleVariant(2.345), nullptr), CString(L"2.35"));
  EXPECT_EQ(kxstVariantToString(COleVariant(CString(L"текст")), nullptr), CString(L"текст"));
  EXPECT_EQ(kxstVariantToString(COleVariant(true), nullptr), CString(L"TRUE"));
  COleVariant flag(static_cast<short>(1), VT_BOOL);
  EXPECT_EQ(kxstVariantToString(flag, nullptr), CString(L"TRUE"));
  EXPECT_EQ(kxstVariantToString(COleVariant(static_cast<BYTE>(0x2a)), nullptr), CString(L"0x2A"));
  COleVariant i8(12345LL);
  EXPECT_EQ(kxstVariantToString(i8, nullptr), CString(L"VT_I8"));
  // Here just the type tag of a bare VARIANT is set and its data stays zero, so the text must be
  // built from the tag without following the pointer.
  VARIANT arr{};
  arr.vt = VT_ARRAY | VT_R8;
  EXPECT_EQ(kxstVariantToString(arr, nullptr), CString(L"Array of VT_R8"));
  arr.vt = VT_ARRAY | VT_BYREF | VT_I4;
  EXPECT_EQ(kxstVariantToString(arr, nullptr), CString(L"Array of Pointer to VT_I4"));
  arr.vt = VT_BYREF | 0x0fff;
  EXPECT_EQ(kxstVariantToString(arr, nullptr), CString(L"Pointer to "));
  // A format of the matching kind writes the value.
  KxStValueDouble three(CString(L"<[(P3)]>"));
  EXPECT_EQ(kxstVariantToString(COleVariant(2.0), &three), CString(L"2.000"));
  // An integer variant is not of the kind a real format serves, so the three decimals are not
  // applied and the plain integer text is written.
  EXPECT_EQ(kxstVariantToString(COleVariant(2L), &three), CString(L"2"));
}

TEST(ValueFormat, ParsingFollowsTheGrammar) {
  struct Case {
    const wchar_t* text;
    int ok;
  };
  const Case cases[] = {
      {L"<[(Sn)]>", 1},        {L" <[  X ( P2 |  P3 ) ]>", 0}, {L"<[X(P2|)]>", 0},    {L"<[X()]>", 0},
      {L"<[X]>", 1},           {L"<[X|Y]>", 0},                {L"<[X)]>", 0},        {L"<[X(P2)]> ", 1},
      {L"<[X(P2)]>]>", 0},     {L"<[A<[B]>", 0},               {L"", 0},              {L"X(P2)", 0},
      {L"<[X(Oc_d)]>", 0},     {L"<[X(O\u0441_d)]>", 1},       {L"<[X(Q1)]>", 0},     {L"<[ X (P3|Ac|Ey) ]>", 1},
  };
  for (const Case& c : cases) {
    KxStValueDouble value;
    // The name makes a refusal visible: a value that took over the name X before finding the error
    // would no longer write the format string expected below.
    value.setName(CString(L"before"));
    EXPECT_EQ(value.setFormatString(CString(c.text)), c.ok) << c.text;
    if (!c.ok) { EXPECT_EQ(value.formatString(), CString(L"<[before(P2|Rn|Sn|Ap|En|Of)]>")) << c.text;
    }
  }
  CString name;
  CStringArray attributes;
  // The splitter trims blanks around the name and the attributes, and keeps an empty attribute as
  // an empty entry instead of dropping it.
  ASSERT_EQ(ConversionTestSplitter::analyzeFormatString(CString(L" <[ Name ( a | | b ) ]> "), name, attributes), 1);
  EXPECT_EQ(name, CString(L"Name"));
  ASSERT_EQ(attributes.GetSize(), 3);
  EXPECT_EQ(attributes[1], CString());
  EXPECT_EQ(attributes[2], CString(L"b"));
}

TEST(ValueFormat, DefaultsKindsAndOutput) {
  KxStValueDistance distance;
  distance.setName(CString(L"Длина"));
  EXPECT_EQ(distance.formatString(), CString(L"<[Длина(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"));
  // Every kind writes its own default with an empty name.
  std::unique_ptr<KxStValue> values[] = {
      std::make_unique<KxStValueInteger>(), std::make_unique<KxStValueString>(),
      std::make_unique<KxStValueDouble>(),  std::make_unique<KxStValueCoordinate>(),
      std::make_unique<KxStValueAngle>(),   std::make_unique<KxStValueDirection>(),
      std::make_unique<KxStValueArea>(),    std::make_unique<KxStValueVolume>(),
      std::make_unique<KxStValueGrade>(),   std::make_unique<KxStValueStation>()};
  const CString defaults[] = {KxStValueInteger::formatStringDefault(),    KxStValueString::formatStringDefault(),
                              KxStValueDouble::formatStringDefault(),     KxStValueCoordinate::formatStringDefault(),
                              KxStValueAngle::formatStringDefault(),      KxStValueDirection::formatStringDefault(),
                              KxStValueArea::formatStringDefault(),       KxStValueVolume::formatStringDefault(),
                              KxStValueGrade::formatStringDefault(),      KxStValueStation::formatStringDefault()};
  // The two arrays are matched by index, so a kind added to one must be added at the same place in
  // the other.
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(values[i]->formatString(), defaults[i]) << i;
  EXPECT_EQ(KxStValueStation::formatStringDefault(), CString(L"<[(Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Of)]>"));
  KxStValueStation station;
  ASSERT_EQ(station.setFormatString(CString(L"<[(W12abc)]>")), 1);
  EXPECT_EQ(station.minimalDisplayWidth(), 12);
  // A width without digits reads as 0.
  EXPECT_EQ(station.setFormatString(CString(L"<[(Wabc)]>")), 1);
  EXPECT_EQ(station.minimalDisplayWidth(), 0);

  EXPECT_EQ(station.asDouble(), &station);
  EXPECT_EQ(KxStValueInteger().asDouble(), nullptr);
  EXPECT_EQ(distance.valueString(3), CString(L"**ERROR**"));
  KxStValueString text;
  // The no-value mark is recognised before the kind of data is checked: a text value writes a
  // point for it but refuses any ordinary real.
  EXPECT_EQ(text.valueString(KxSt::kNoValue), CString(L"."));
  EXPECT_EQ(text.valueString(1.0), CString(L"**ERROR**"));
  KxStValueDouble real(CString(L"<[(P3|Ac|Ey)]>"));
  EXPECT_EQ(real.valueString(2.0), CString(L"2"));
  // Only whole numbers drop their decimals.
  EXPECT_EQ(real.valueString(2.5), CString(L"2,500"));
  EXPECT_EQ(real.valueString(KxSt::kNoValue), CString(L"."));
  EXPECT_EQ(KxStValueInteger().valueString(KxSt::kNoInteger), CString(L"."));

  // One call replaces both identical fields, while the field of the same name with another
  // precision stays in the text.
  CString templateText = L"A <[Длина(P2)]> B <[Длина(P2)]> C <[Длина(P3)]>";
  EXPECT_EQ(distance.insertValue(templateText, CString(L"5")), 1);
  EXPECT_EQ(templateText, CString(L"A 5 B 5 C <[Длина(P3)]>"));
  CString open = L"<[Длина(P2)";
  EXPECT_EQ(distance.insertValue(open, CString(L"5")), 0);
}

}  // namespace
