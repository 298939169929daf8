// Typed values: format strings, texts of every kind and option, and typed
// texts read back.
#include <appearance/KxStNoValue.h>
#include <appearance/KxStStationEquations.h>
#include <appearance/KxStValue.h>

#include <ge/GeTol.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>
#include <memory>
#include <string>

namespace {
// The field splitter is kept to the value classes; tests reach it as one.
struct ValuesTestSplitter : KxStValue {
  using KxStValue::analyzeFormatString;
};
}  // namespace

namespace {


// Angle values are stored in radians; the tables write their inputs in degrees through this
// helper.
double Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }
// Minutes and seconds are added to the degrees, so a negative angle is written by negating the
// whole result. Dms(-12, 30, 0) would be -11.5 degrees, whereas -Dms(12, 30, 0) is -12.5.
double Dms(int d, int m, double s) { return Rad(d + m / 60.0 + s / 3600.0); }

// Turns a wide text into UTF-8 so that Cyrillic letters and signs print readably in failure
// messages. Each character is encoded by itself in one to three bytes, which covers the letters,
// degree signs and per-mille signs used here.
std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const unsigned c = static_cast<unsigned>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes carry 5 and 6 bits. The Cyrillic letter U+0441 gives 0xC0 | 0x11 = 0xD1 and 0x80
      // | 0x01 = 0x81.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits. The per-mille sign U+2030 becomes 0xE2, 0x80, 0xB0.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The styles module runs with a point tolerance of 1e-8.
class Values : public ::testing::Test {
protected:
  // The tolerance is a process-wide setting, so the old one is kept and put back in TearDown;
  // otherwise tests that run later in the same program would see 1e-8.
  void SetUp() override {
    saved_ = ZcGeContext::gTol;
    ZcGeContext::gTol.setEqualPoint(1e-8);
  }
  void TearDown() override { ZcGeContext::gTol = saved_; }
  ZcGeTol saved_;
};

using Factory = std::function<std::unique_ptr<KxStValueDouble>(const wchar_t*)>;

// Wraps the constructor of T in a common function type, so one table can mix classes. T must
// derive from KxStValueDouble and be constructible from a CString. The format is passed at the
// call, which gives each table row a fresh value.
template <class T>
Factory Make() {
  return [](const wchar_t* format) { return std::make_unique<T>(CString(format)); };
}

// One formatting case: a value of a class set up by a format string, the
// number and the text expected.
struct TextCase {
  Factory make;
  const wchar_t* format;
  // The number is in the storage unit, not the display unit: metres and their powers for lengths,
  // areas and volumes, kilograms for masses, hours for times, radians for angles and a plain ratio
  // for grades.
  double value;
  const wchar_t* text;
};

// Builds a new value for each row, so no setting leaks from one case into the next. The count is
// passed separately because the array arrives as a pointer.
void ExpectTexts(const TextCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const TextCase& c = cases[i];
    auto value = c.make(c.format);
    // A failed ASSERT leaves this helper only; the remaining rows are skipped, but the test that
    // called it goes on.
    ASSERT_EQ(value->formatString().Find(L"<["), 0);
    EXPECT_EQ(Narrow(value->valueString(c.value)), Narrow(CString(c.text)))
        << "case " << i << " " << Narrow(CString(c.format)) << " of " << c.value;
  }
}

}  // namespace

// --- format strings ---

TEST_F(Values, FormatStringsRoundTripForEveryKind) {
  // Written in the order each class writes its attributes, so the text a
  // value takes is the text it gives back.
  struct Case {
    // The factory returns an owning raw pointer; each call below hands it straight to a
    // unique_ptr.
    std::function<KxStValue*()> make;
    const wchar_t* format;
  };
  // Nearly every row differs from the defaults in several attributes, so a setting that is parsed
  // but not stored, or stored but not written, changes the text. The c in the output codes of the
  // distance and station rows is the Cyrillic letter.
  const Case cases[] = {
      {[] { return new KxStValueInteger; }, L"<[Номер(Sb)]>"},
      {[] { return new KxStValueString; }, L"<[Имя(Ct)]>"},
      {[] { return new KxStValueDouble; }, L"<[X(P5|Rs|Sa|Ac|Ey|Or_d)]>"},
      {[] { return new KxStValueDistance; }, L"<[Длина(Uds_mile|P0|Ru|Sd|Ap|En|Oс_d)]>"},
      {[] { return new KxStValueArea; }, L"<[S(Usq_acre|P3|Rt|Sn|Ac|En|Of)]>"},
      {[] { return new KxStValueVolume; }, L"<[V(Ucb_yd|P1|Rn|Ss_b|Ap|Ey|Of)]>"},
      {[] { return new KxStValueMass; }, L"<[M(Uhw|P2|Rn|Ss_a|Ap|En|Ol_d)]>"},
      {[] { return new KxStValueTime; }, L"<[T(Uy|P8|Rn|Sn|Ap|En|Of)]>"},
      {[] { return new KxStValueAngle; }, L"<[A(Uan_grad|Fan_dms_h|P4|Rn|Sn|Ap|En|Oa_s)]>"},
      {[] { return new KxStValueDirection; }, L"<[D(Uan_deg|Fan_dms_a|Mms_b|P6|Rn|Sn|Ap|En|Od_v)]>"},
      {[] { return new KxStValueGrade; }, L"<[G(Fgr_rise|P1|Rn|Sb|Ap|En|Of)]>"},
      {[] { return new KxStValueCoordinate; }, L"<[C(Uds_km|Fco_c|P3|Rn|Sn|Ac|En|Ty|Oco_p)]>"},
      {[] { return new KxStValueElevation; }, L"<[H(Uds_cm|P1|Rn|Sn|Ap|En|Of)]>"},
      {[] { return new KxStValueStation; }, L"<[ПК(Uds_ft|Fst_i|P3|Rt|Sa|Ac|Ey|B5|Tn|Dy|W-3|Oс_s)]>"},
      {[] { return new KxStValuePaper; }, L"<[П(P1|Rn|Sn|Ap|En|Of)]>"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KxStValue> value(c.make());
    ASSERT_EQ(value->setFormatString(CString(c.format)), 1) << Narrow(CString(c.format));
    EXPECT_EQ(Narrow(value->formatString()), Narrow(CString(c.format)));
    // A clone carries the same settings and name.
    std::unique_ptr<KxStValue> copy(value->clone());
    // The type is compared as well as the text, because two classes with the same attributes could
    // write equal format strings.
    EXPECT_EQ(copy->valueType(), value->valueType());
    EXPECT_EQ(Narrow(copy->formatString()), Narrow(CString(c.format)));
    // The attributes in reverse order and with blanks give the same value.
    CString name;
    CStringArray attributes;
    ASSERT_EQ(ValuesTestSplitter::analyzeFormatString(CString(c.format), name, attributes), 1);
    CString reversed = L" <[ " + name + L" ( ";
    // The attributes are appended from last to first, and the closing brackets come with index 0.
    // This relies on each row having at least one attribute: an empty list would leave the text
    // without its end.
    for (INT_PTR i = attributes.GetSize() - 1; i >= 0; --i)
      reversed += attributes[i] + (i > 0 ? L" |\t" : L" ) ]>\n");
    // The reversed text goes into a new value. The first one already holds the expected settings
    // and would hide an attribute that was skipped.
    std::unique_ptr<KxStValue> fresh(c.make());
    ASSERT_EQ(fresh->setFormatString(reversed), 1) << Narrow(reversed);
    EXPECT_EQ(Narrow(fresh->formatString()), Narrow(CString(c.format)));
    EXPECT_EQ(fresh->isFormatStringValid(CString(c.format)), 1);
  }
}

// The real kinds share the tail of precision, rounding, sign, decimal character and dropped
// decimals. Units and forms come before it, and the output code stands last, after extras such as
// the station's delimiter and width.
TEST_F(Values, DefaultsAreTheDefaultFormatStrings) {
  const std::pair<std::unique_ptr<KxStValue>, CString> cases[] = {
      {std::make_unique<KxStValueInteger>(), L"<[(Sn)]>"},
      {std::make_unique<KxStValueString>(), L"<[(Cp)]>"},
      {std::make_unique<KxStValueDouble>(), L"<[(P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueDistance>(), L"<[(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueArea>(), L"<[(Usq_m|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueVolume>(), L"<[(Ucb_m|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueMass>(), L"<[(Ukg|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueTime>(), L"<[(Uh|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueAngle>(), L"<[(Uan_deg|Fan_dms_s|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueDirection>(), L"<[(Uan_deg|Fan_dms_s|Mms_a|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueGrade>(), L"<[(Fgr_pm|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValueCoordinate>(), L"<[(Uds_m|Fco_d|P2|Rn|Sn|Ap|En|Ta|Of)]>"},
      {std::make_unique<KxStValueStation>(), L"<[(Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Of)]>"},
      {std::make_unique<KxStValueElevation>(), L"<[(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"},
      {std::make_unique<KxStValuePaper>(), L"<[(P2|Rn|Sn|Ap|En|Of)]>"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(Narrow(value->formatString()), Narrow(text));
  // The static default is compared with the text of a fresh object, so changing a default in one
  // place without the other is caught.
  EXPECT_EQ(KxStValueStation::formatStringDefault(), KxStValueStation().formatString());
  EXPECT_EQ(KxStValueGrade::formatStringDefault(), KxStValueGrade().formatString());
  EXPECT_EQ(KxStValueTime::formatStringDefault(), KxStValueTime().formatString());
}

TEST_F(Values, RefusedFormatStringsChangeNothing) {
  struct Case {
    std::function<KxStValue*()> make;
    const wchar_t* format;
  };
  // Each row is meant to break one rule, so the reason for the refusal stays clear. Several are
  // valid for another class: Usq_m is refused by a distance but read by an area, and Sn is refused
  // by a text but read by an integer.
  const Case cases[] = {
      {[] { return new KxStValueDouble; }, L"<[X(P2|P3)]>"},         // repeated letter
      {[] { return new KxStValueDouble; }, L"<[X(P2|)]>"},           // empty attribute
      {[] { return new KxStValueDouble; }, L"<[X()]>"},              // no attributes
      {[] { return new KxStValueDouble; }, L"<[X|Y]>"},              // bar without brackets
      {[] { return new KxStValueDouble; }, L"<[X)]>"},               // stray bracket
      {[] { return new KxStValueDouble; }, L"<[X(P2)]>]>"},          // "]>" not at the end
      {[] { return new KxStValueDouble; }, L"<[A<[B]>"},             // nested field
      {[] { return new KxStValueDouble; }, L"<[X(Ux)]>"},            // letter the class does not read
      {[] { return new KxStValueDouble; }, L"<[X(P9)]>"},            // code outside the table
      {[] { return new KxStValueDouble; }, L"<[X(Oc_d)]>"},          // Latin c
      {[] { return new KxStValueDouble; }, L"<[X(pP2)]>"},           // case matters
      {[] { return new KxStValueDistance; }, L"<[X(Usq_m)]>"},       // an area code
      {[] { return new KxStValueArea; }, L"<[X(Uds_m)]>"},           // a distance code
      {[] { return new KxStValueMass; }, L"<[X(Ukg|Ug)]>"},          // second unit
      {[] { return new KxStValueAngle; }, L"<[X(Fgr_pm)]>"},         // a grade format
      {[] { return new KxStValueGrade; }, L"<[X(Fan_d)]>"},          // an angle format
      {[] { return new KxStValueDirection; }, L"<[X(Mms_c)]>"},      // unknown measurement
      {[] { return new KxStValueCoordinate; }, L"<[X(Tp)]>"},        // a station delimiter
      {[] { return new KxStValueStation; }, L"<[X(Fst_x)]>"},        // unknown station format
      {[] { return new KxStValueStation; }, L"<[X(B6)]>"},           // digit outside 1 to 5
      {[] { return new KxStValueStation; }, L"<[X(W1|W2)]>"},        // second width
      {[] { return new KxStValueInteger; }, L"<[X(P2)]>"},           // integers read S only
      {[] { return new KxStValueString; }, L"<[X(Sn)]>"},            // texts read C only
      {[] { return new KxStValueDouble; }, L""},
      {[] { return new KxStValueDouble; }, L"X(P2)"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KxStValue> value(c.make());
    // Refusal must be all or nothing. A value that stored attributes while reading would take over
    // the name X, or keep the width 1 from (W1|W2), and its format string would then differ from
    // the one saved here.
    value->setName(CString(L"before"));
    const CString before = value->formatString();
    EXPECT_EQ(value->setFormatString(CString(c.format)), 0) << Narrow(CString(c.format));
    EXPECT_EQ(Narrow(value->formatString()), Narrow(before)) << Narrow(CString(c.format));
    // The validity check must give the same answer as the setter for each refused text.
    EXPECT_EQ(value->isFormatStringValid(CString(c.format)), 0);
  }
}

TEST_F(Values, AttributesSetOnlyWhatTheyName) {
  KxStValueDouble real(CString(L"<[(P5|Ac)]>"));
  // Attributes that are not named keep their earlier value. The comma from the first string
  // survives the second one, which changes just the sign and the precision, and the order in the
  // input does not matter.
  ASSERT_EQ(real.setFormatString(CString(L"<[(Sb|P3)]>")), 1);
  EXPECT_EQ(real.formatString(), CString(L"<[(P3|Rn|Sb|Ac|En|Of)]>"));
  ASSERT_EQ(real.setFormatString(CString(L"<[ Новое ]>")), 1);  // a name alone
  EXPECT_EQ(real.formatString(), CString(L"<[Новое(P3|Rn|Sb|Ac|En|Of)]>"));

  // The Cyrillic output codes; the width reads leading digits.
  KxStValueStation station;
  // The width takes the digits up to the first other character, so W12abc is 12; without leading
  // digits it is 0, not an error.
  ASSERT_EQ(station.setFormatString(CString(L"<[(O\u0441_s|W12abc)]>")), 1);
  EXPECT_EQ(station.output(), KxSt::kOutputStationDelimiter);
  EXPECT_EQ(station.minimalDisplayWidth(), 12);
  ASSERT_EQ(station.setFormatString(CString(L"<[(Wabc)]>")), 1);
  EXPECT_EQ(station.minimalDisplayWidth(), 0);
  ASSERT_EQ(station.setFormatString(CString(L"<[(B4)]>")), 1);
  // The digit in the code is the power of ten of the block length: B4 stands for blocks of 10^4 =
  // 10000.
  EXPECT_EQ(station.delimiterDigit(), KxSt::kStationDelimiter10000);
  // The output code set two strings earlier is still in force after the strings that named only a
  // width and a delimiter digit.
  EXPECT_EQ(station.name(), CString());
  EXPECT_EQ(station.output(), KxSt::kOutputStationDelimiter);
}

TEST_F(Values, TemplatesNamesAndKinds) {
  KxStValueDistance distance;
  distance.setName(CString(L"Длина"));
  EXPECT_EQ(distance.formatString(), CString(L"<[Длина(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"));
  CString text = L"a <[Длина(P2)]> b <[Длина(P2)]> c <[Длина(P3)]>";
  // The variant overload formats the number with this value's own settings first, so 12.345
  // becomes 12.35 and is then put into both matching fields.
  ASSERT_EQ(distance.insertValue(text, COleVariant(12.345)), 1);
  EXPECT_EQ(text, CString(L"a 12.35 b 12.35 c <[Длина(P3)]>"));
  CString open = L"a <[Длина(P2)";
  EXPECT_EQ(distance.insertValue(open, CString(L"x")), 0);
  // A field without its closing bracket makes the call fail, and the text must come back
  // unchanged.
  EXPECT_EQ(open, CString(L"a <[Длина(P2)"));
  CString absent = L"<[Ширина]>";
  EXPECT_EQ(distance.insertValue(absent, CString(L"x")), 0);

  CString set;
  CString property;
  // The name needs the OD prefix and two further parts separated by colons. With one part missing,
  // or without the prefix, the call returns 0.
  EXPECT_EQ(KxStValue::getObjectDataValueName(CString(L"OD:Трубы:Диаметр"), set, property), 1);
  EXPECT_EQ(set, CString(L"Трубы"));
  EXPECT_EQ(property, CString(L"Диаметр"));
  EXPECT_EQ(KxStValue::getObjectDataValueName(CString(L"OD:Трубы"), set, property), 0);
  EXPECT_EQ(KxStValue::getObjectDataValueName(CString(L"Трубы:Диаметр"), set, property), 0);
  EXPECT_EQ(KxStValue::getSemanticDataValueName(CString(L"SD:Материал"), property), 1);
  EXPECT_EQ(property, CString(L"Материал"));
  EXPECT_EQ(KxStValue::isSemanticDataValue(CString(L"Материал")), 0);
  CString name;
  // The name is returned without its surrounding blanks and without the attribute list.
  EXPECT_EQ(KxStValue::getNameValue(CString(L"<[ Высота (P1) ]>"), name), 1);
  EXPECT_EQ(name, CString(L"Высота"));

  KxStValueStation station;
  KxStValueMass mass;
  KxStValueDirection direction;
  KxStValueCoordinate coordinate;
  // These casts return the object itself or null. A station is not a distance although it has a
  // length unit, while a coordinate is a distance and a direction is an angle. Code that branches
  // on asDistance() therefore also receives coordinates and must ask for stations separately.
  EXPECT_EQ(station.asDistance(), nullptr);
  EXPECT_EQ(station.asStation(), &station);
  EXPECT_EQ(mass.asDouble(), &mass);
  EXPECT_EQ(direction.asAngle(), &direction);
  EXPECT_EQ(direction.asDirection(), &direction);
  EXPECT_EQ(coordinate.asDistance(), &coordinate);
  EXPECT_EQ(coordinate.asElevation(), nullptr);
  EXPECT_EQ(KxStValueString().asDouble(), nullptr);
  EXPECT_EQ(KxStValueInteger().asInteger() != nullptr, true);
  EXPECT_EQ(KxStValueGrade().asArea(), nullptr);

  // A kind of data a value does not serve.
  EXPECT_EQ(KxStValueDouble().valueString(3), CString(L"**ERROR**"));
  EXPECT_EQ(KxStValueString().valueString(1.5), CString(L"**ERROR**"));
  EXPECT_EQ(KxStValueString().valueString(KxSt::kNoValue), CString(L"."));
  EXPECT_EQ(KxStValueInteger().valueString(CString(L"x")), CString(L"**ERROR**"));
}

// --- the empty-value marker ---

TEST_F(Values, NoValueIsWrittenAsPointAndReadBack) {
  // The coordinate is set to its split form so that the mark has to be caught before the number is
  // divided into block and remainder; splitting it would produce an ordinary looking text.
  std::unique_ptr<KxStValueDouble> values[] = {
      std::make_unique<KxStValueDouble>(),    std::make_unique<KxStValueDistance>(),
      std::make_unique<KxStValueArea>(),      std::make_unique<KxStValueVolume>(),
      std::make_unique<KxStValueMass>(),      std::make_unique<KxStValueTime>(),
      std::make_unique<KxStValuePaper>(),     std::make_unique<KxStValueAngle>(),
      std::make_unique<KxStValueDirection>(), std::make_unique<KxStValueGrade>(),
      std::make_unique<KxStValueCoordinate>(CString(L"<[(Fco_c)]>")),
      std::make_unique<KxStValueElevation>(), std::make_unique<KxStValueStation>()};
  for (auto& value : values) {
    EXPECT_EQ(value->valueString(KxSt::kNoValue), CString(L".")) << value->valueType();
    EXPECT_EQ(value->valueString(COleVariant(KxSt::kNoValue)), CString(L".")) << value->valueType();
    // The prompt for an empty value is the bare point, without the unit abbreviation that follows
    // ordinary numbers.
    EXPECT_EQ(value->valueToPrompt(KxSt::kNoValue), CString(L".")) << value->valueType();
    double read = 0;
    ASSERT_EQ(value->promptToValue(CString(L"."), read), 1) << value->valueType();
    EXPECT_EQ(read, KxSt::kNoValue);
  }
  KxStValueInteger integer;
  // The integer mark is the lowest int. It is built from its bit pattern because the literal
  // -2147483648 is not an int where long is wider.
  EXPECT_EQ(integer.valueString(static_cast<int>(0x80000000u)), CString(L"."));
  EXPECT_EQ(integer.valueString(COleVariant(static_cast<long>(static_cast<int>(0x80000000u)))), CString(L"."));
  KxStValueStation station;
  KxStStationEquations equations;
  // The overloads that take a block length or station equations do their own splitting, so they
  // need the same early check for the mark.
  EXPECT_EQ(station.valueString(KxSt::kNoValue, 1000.0, CString(L"-")), CString(L"."));
  EXPECT_EQ(station.valueString(KxSt::kNoValue, equations, CString(L"-")), CString(L"."));
}

// --- numbers ---

TEST_F(Values, RealNumbersByRoundingSignOutputAndDecimalCharacter) {
  const Factory d = Make<KxStValueDouble>();
  // Rn rounds halves away from zero, Ru moves any remainder away from zero (-2.341 becomes -2.35),
  // Rt cuts towards zero and Rs sends halves to the even digit: 2.345 gives 2.34 but 2.355 gives
  // 2.36. Sign b puts negatives in brackets, sign a adds a plus from zero upwards, and sign d
  // drops the minus. The output codes cut out the part left of the decimal character, the
  // character itself or the part right of it, so a whole number with dropped decimals has an empty
  // right part.
  const TextCase cases[] = {
      {d, L"<[(P2)]>", 3.14159, L"3.14"},
      {d, L"<[(P2)]>", -3.14159, L"-3.14"},
      {d, L"<[(P2)]>", -0.001, L"0.00"},
      {d, L"<[(P2|Rn)]>", 2.345, L"2.35"},
      {d, L"<[(P2|Rn)]>", 2.344, L"2.34"},
      {d, L"<[(P2|Ru)]>", 2.341, L"2.35"},
      {d, L"<[(P2|Ru)]>", 2.34, L"2.34"},
      {d, L"<[(P2|Ru)]>", -2.341, L"-2.35"},
      {d, L"<[(P2|Rt)]>", 2.349, L"2.34"},
      {d, L"<[(P2|Rs)]>", 2.345, L"2.34"},
      {d, L"<[(P2|Rs)]>", 2.355, L"2.36"},
      {d, L"<[(P2|Rs)]>", 2.346, L"2.35"},
      {d, L"<[(P0|Ru)]>", 7.2, L"8"},
      {d, L"<[(P0|Rt)]>", 7.9, L"7"},
      {d, L"<[(P0|Rs)]>", 6.5, L"6"},
      {d, L"<[(P0|Rs)]>", 7.5, L"8"},
      {d, L"<[(P8)]>", 1.0 / 3.0, L"0.33333333"},
      {d, L"<[(P2|Ey)]>", 5.0, L"5"},
      {d, L"<[(P2|Ey)]>", 5.000000001, L"5"},
      {d, L"<[(P2|Ey)]>", 0.0, L"0"},
      {d, L"<[(P2|Ey)]>", 5.25, L"5.25"},
      {d, L"<[(P2|Ey)]>", 0.5, L"0.50"},
      {d, L"<[(Ol_d)]>", 12.34, L"12"},
      {d, L"<[(Or_d)]>", 12.34, L"34"},
      {d, L"<[(O\u0441_d)]>", -12.34, L"."},
      {d, L"<[(O\u0441_d|Ac)]>", 12.34, L","},
      {d, L"<[(Or_d|Ey)]>", 5.0, L""},
      {d, L"<[(Sb)]>", -2.5, L"(2.50)"},
      {d, L"<[(Sb)]>", 2.5, L"2.50"},
      {d, L"<[(Sa)]>", 2.5, L"+2.50"},
      {d, L"<[(Sa)]>", -2.5, L"-2.50"},
      {d, L"<[(Sa)]>", 0.0, L"+0.00"},
      {d, L"<[(Sa)]>", -0.001, L"+0.00"},
      {d, L"<[(Sd)]>", -2.5, L"2.50"},
      {d, L"<[(Ss_b)]>", -2.5, L"2.50"},
      {d, L"<[(Ac)]>", 1234.5, L"1234,50"},
      {d, L"<[(Ac|Sb|Ol_d)]>", -1234.5, L"(1234)"},
      {d, L"<[(Or_d|Ey)]>", 12.0, L""},
      {d, L"<[(P3|Ey)]>", 12.0000000001, L"12"},
      {d, L"<[(P3|Ey)]>", 11.9999999999, L"12"},
      {d, L"<[(P3|Ey)]>", 11.99, L"11.990"},
      {d, L"<[(P2|Ey)]>", 5.99999999, L"6.00"},  // 8 decimals short of whole: not whole
      {d, L"<[(P8)]>", -0.00000001, L"-0.00000001"},
  };
  // Dropped decimals depend on the number being whole within the eight-decimal rounding, not on
  // the shown decimals being zero. 5.000000001 counts as whole and gives 5, while 5.99999999 does
  // not and keeps its decimals as 6.00.
  ExpectTexts(cases, std::size(cases));
}

// Truncating and rounding up must not see the binary noise of large
// numbers: a number that is exact at the precision keeps its text in both
// modes (6012345.67 is 6012345.6699999999... and 6012345.2 is
// 6012345.2000000002... in binary). The oracle is printf's rounding of a
// number that sits on the precision.
TEST_F(Values, TruncationAndRoundingUpIgnoreBinaryNoise) {
  // Each precision gets one value that rounds up and one that truncates. For numbers already on
  // the precision both must agree with printf, so a single stray binary digit shows as a last
  // decimal one too high or one too low.
  for (int precision : {0, 1, 2, 3}) {
    CString format;
    format.Format(L"<[(P%d)]>", precision);
    KxStValueDouble up{CString(format)}, cut{CString(format)};
    up.setRounding(KxSt::kRoundUp);
    cut.setRounding(KxSt::kRoundTruncate);
    const double step = std::pow(10.0, -precision);
    for (double base : {0.0, 6012345.0, 123456789.0, 4503599.0}) {
      for (int k = 0; k < 500; ++k) {
        // 7919 shares no factor with 10000, so the 500 values of k give 500 different multiples of
        // the step, scattered over the range instead of running in order. For k = 2 the product
        // 15838 leaves 5838, which at two decimals adds 58.38 to the base.
        const double x = base + (k * 7919 % 10000) * step;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.*f", precision, x);
        ASSERT_EQ(Narrow(cut.valueString(x)), expected) << x << " P" << precision;
        ASSERT_EQ(Narrow(up.valueString(x)), expected) << x << " P" << precision;
      }
    }
  }
  // These rows do not sit on the precision, or push the number of decimals past what a double can
  // hold. In the split coordinate the remainder is what is left after the blocks are taken off,
  // 45.6699999999..., and cutting that as it stands would show 45.66.
  const TextCase cases[] = {
      {Make<KxStValueDouble>(), L"<[(P2|Rt)]>", 6012345.679, L"6012345.67"},
      {Make<KxStValueDouble>(), L"<[(P8|Rt)]>", 6012345.67, L"6012345.67000000"},
      // Past the meaningful decimals truncation still cuts, never rounds up.
      {Make<KxStValueDouble>(), L"<[(P2|Rt)]>", 10000000000000.998, L"10000000000000.99"},
      {Make<KxStValueDouble>(), L"<[(P0|Rt)]>", 123456789012345.7, L"123456789012345"},
      // A number that is not the stored double of its meaningful decimals is
      // cut from its ten decimals, not lifted by writing those decimals.
      {Make<KxStValueDouble>(), L"<[(P0|Rt)]>", 100000.9999999996, L"100000"},
      {Make<KxStValueDouble>(), L"<[(P2|Rt)]>", 100000.9999999996, L"100000.99"},
      {Make<KxStValueDouble>(), L"<[(P2|Rt)]>", 123456.1299999996, L"123456.12"},
      {Make<KxStValueDouble>(), L"<[(P2|Rt)]>", 6012345.679999996, L"6012345.67"},
      {Make<KxStValueDouble>(), L"<[(P2|Ru)]>", 6012345.671, L"6012345.68"},
      {Make<KxStValueDouble>(), L"<[(P1|Ru)]>", 6012345.21, L"6012345.3"},
      {Make<KxStValueCoordinate>(), L"<[(Fco_c|P2|Rt)]>", 6012345.67, L"60123\u0410+45.67"},
      {Make<KxStValueCoordinate>(), L"<[(Fco_d|P1|Rt)]>", 6012345.6, L"6012345.6"},
  };
  ExpectTexts(cases, std::size(cases));
}

// Dropping decimals must see every whole number as whole, whatever binary
// noise the 8-decimal rounding leaves behind; the oracle is the integer
// itself written in decimal.
TEST_F(Values, DropDecimalsShowsEveryWholeNumberBare) {
  KxStValueDouble d(CString(L"<[(P2|Ey|Sn)]>"));
  // The millimetre value multiplies metres by 1000 before the test for a whole number, and that
  // product need not be exactly whole in binary.
  KxStValueDistance mm(CString(L"<[(Uds_mm|P3|Ey)]>"));
  std::vector<double> wholes;
  for (int n = 1; n <= 3000; ++n) wholes.push_back(n);
  // The larger numbers reach the 32-bit limit and pass it: 2147483647, 2147483648 and 6e9. The
  // test for a whole number therefore cannot go through an int, and the expected text is made from
  // a long long.
  for (double n : {65536.0, 123456.0, 999999.0, 6012345.0, 1e9, 2147483647.0, 2147483648.0, 6e9}) wholes.push_back(n);
  for (double n : wholes) {
    const std::string expected = std::to_string(static_cast<long long>(n));
    ASSERT_EQ(Narrow(d.valueString(n)), expected) << n;
    ASSERT_EQ(Narrow(d.valueString(-n)), "-" + expected) << n;
    // The millimetre check covers the run of small integers alone; the large numbers in the list
    // are there for the plain real value.
    if (n <= 3000) {
      ASSERT_EQ(Narrow(mm.valueString(n / 1000.0)), expected) << n << " mm";  // 0.001 m steps
    }
  }
}

TEST_F(Values, RealNumbersReadBack) {
  struct Case {
    const wchar_t* format;
    const wchar_t* text;
    int ok;
    double value;
  };
  // A text is read by the rules of the value's own format. Brackets mean a negative number under
  // sign b and are refused under sign n, and a comma is read as the decimal character only when
  // the format says so. The exponent form is accepted, an empty text is not.
  const Case cases[] = {
      {L"<[(Sb|Ac)]>", L"(2,50)", 1, -2.5},   {L"<[(Sb|Ac)]>", L"(.)", 1, KxSt::kNoValue},
      {L"<[(Sb|Ac)]>", L".", 1, KxSt::kNoValue},
      {L"<[(Sb|Ac)]>", L"abc", 0, 0},         {L"<[(Sn)]>", L"-2.5", 1, -2.5},  {L"<[(Sn)]>", L"1e3", 1, 1000},
      {L"<[(Sn)]>", L"2,5", 0, 0},            {L"<[(Sn)]>", L"", 0, 0},         {L"<[(Sn)]>", L"(2.5)", 0, 0},
      {L"<[(Sa)]>", L"+2.50", 1, 2.5},
  };
  for (const Case& c : cases) {
    KxStValueDouble value{CString(c.format)};
    double read = 0;
    EXPECT_EQ(value.promptToValue(CString(c.text), read), c.ok) << Narrow(CString(c.text));
    if (c.ok) {
      EXPECT_DOUBLE_EQ(read, c.value) << Narrow(CString(c.text));
    }
  }
}

TEST_F(Values, IntegersAndTexts) {
  struct IntegerCase {
    const wchar_t* format;
    int value;
    const wchar_t* text;
  };
  // An integer under sign a writes 0 without a plus, unlike a real, which gives +0.00. -2147483647
  // is the lowest ordinary integer, since the next one down is the no-value mark; its magnitude
  // still fits an int.
  const IntegerCase integers[] = {
      {L"<[(Sn)]>", -7, L"-7"}, {L"<[(Sb)]>", -7, L"(7)"}, {L"<[(Sb)]>", 7, L"7"},   {L"<[(Sa)]>", 7, L"+7"},
      {L"<[(Sa)]>", 0, L"0"},   {L"<[(Sa)]>", -7, L"-7"},  {L"<[(Sd)]>", -7, L"7"},   {L"<[(Ss_b)]>", -7, L""},
      {L"<[(Sb)]>", -2147483647, L"(2147483647)"},
  };
  for (const IntegerCase& c : integers)
    EXPECT_EQ(KxStValueInteger(CString(c.format)).valueString(c.value), CString(c.text)) << c.value;
  EXPECT_EQ(KxStValueInteger(CString(L"<[(Sb)]>")).valueString(COleVariant(-12L)), CString(L"(12)"));

  struct TextCase2 {
    const wchar_t* format;
    const wchar_t* value;
    const wchar_t* text;
  };
  // Ct raises the first letter of each word and leaves the rest alone, so ДОРОГИ stays in
  // capitals. Double blanks survive, and a word that starts with a digit is not changed. Cp passes
  // the text through.
  const TextCase2 texts[] = {
      {L"<[(Ct)]>", L"road  axis 2b", L"Road  Axis 2b"},
      {L"<[(Ct)]>", L"ось ДОРОГИ", L"Ось ДОРОГИ"},
      {L"<[(Cu)]>", L"ось road", L"ОСЬ ROAD"},
      {L"<[(Cl)]>", L"ОСЬ Road", L"ось road"},
      {L"<[(Cp)]>", L"оСь", L"оСь"},
  };
  for (const TextCase2& c : texts)
    EXPECT_EQ(Narrow(KxStValueString(CString(c.format)).valueString(CString(c.value))), Narrow(CString(c.text)));
  EXPECT_EQ(KxStValueString(CString(L"<[(Cu)]>")).valueString(COleVariant(L"ab")), CString(L"AB"));
}

// --- measured values ---

TEST_F(Values, MeasuredValuesConvertIntoTheirDisplayUnit) {
  // The mile rows start from 1609 m: its square, 2588881, is the square mile, and the 640th part
  // of that, 4045.1265625, is the acre. A year is 365 days of 24 hours, which makes 8760 hours.
  // Conversion comes before sign and decimal character, so -0.0125 m first becomes -12.5 mm and is
  // then written in brackets with a comma.
  const TextCase cases[] = {
      {Make<KxStValueDistance>(), L"<[(Uds_mile)]>", 1609, L"1.00"},
      {Make<KxStValueDistance>(), L"<[(Uds_ft)]>", 1, L"3.28"},
      {Make<KxStValueDistance>(), L"<[(Uds_mm|P0)]>", 0.5, L"500"},
      {Make<KxStValueDistance>(), L"<[(Uds_cm|P0)]>", 0.5, L"50"},
      {Make<KxStValueDistance>(), L"<[(Uds_dm|P1)]>", 0.5, L"5.0"},
      {Make<KxStValueDistance>(), L"<[(Uds_km|P3)]>", 1500, L"1.500"},
      {Make<KxStValueDistance>(), L"<[(Uds_in)]>", 0.0254, L"1.00"},
      {Make<KxStValueDistance>(), L"<[(Uds_yd)]>", 0.9144, L"1.00"},
      {Make<KxStValueArea>(), L"<[(Usq_hect)]>", 10000, L"1.00"},
      {Make<KxStValueArea>(), L"<[(Usq_acre)]>", 4045.1265625, L"1.00"},
      {Make<KxStValueArea>(), L"<[(Usq_km)]>", 2.5e6, L"2.50"},
      {Make<KxStValueArea>(), L"<[(Usq_ft)]>", 1, L"10.76"},
      {Make<KxStValueArea>(), L"<[(Usq_yd)]>", 1, L"1.20"},
      {Make<KxStValueArea>(), L"<[(Usq_mile)]>", 2.588881e6, L"1.00"},
      {Make<KxStValueVolume>(), L"<[(Ucb_ft)]>", 1, L"35.31"},
      {Make<KxStValueVolume>(), L"<[(Ucb_in|P0)]>", 1, L"61024"},
      {Make<KxStValueVolume>(), L"<[(Ucb_yd)]>", 1, L"1.31"},
      {Make<KxStValueMass>(), L"<[(Ug)]>", 2.5, L"2500.00"},
      {Make<KxStValueMass>(), L"<[(Uhw)]>", 2.5, L"0.03"},
      {Make<KxStValueMass>(), L"<[(Ut|P4)]>", 2.5, L"0.0025"},
      {Make<KxStValueTime>(), L"<[(Um)]>", 1.5, L"90.00"},
      {Make<KxStValueTime>(), L"<[(Us|P0)]>", 1.5, L"5400"},
      {Make<KxStValueTime>(), L"<[(Ud)]>", 36, L"1.50"},
      {Make<KxStValueTime>(), L"<[(Uy)]>", 8760, L"1.00"},
      {Make<KxStValueDistance>(), L"<[(Uds_mm|Sb|Ac)]>", -0.0125, L"(12,50)"},
      {Make<KxStValuePaper>(), L"<[(P1)]>", 2.5, L"2.5"},
      {Make<KxStValueElevation>(), L"<[(Uds_cm|P1|Sa)]>", 12.3456, L"+1234.6"},
  };
  ExpectTexts(cases, std::size(cases));
  // A unit outside its table converts nothing and writes its letter alone,
  // which no value accepts back.
  KxStValueDistance odd;
  odd.setUnit(static_cast<KxSt::DistanceUnitType>(42));
  EXPECT_EQ(odd.valueString(2.5), CString(L"2.50"));
  EXPECT_EQ(odd.valueToPrompt(2.5), CString(L"2.50"));
  EXPECT_EQ(odd.formatString(), CString(L"<[(U|P2|Rn|Sn|Ap|En|Of)]>"));
  EXPECT_EQ(KxStValueDistance().setFormatString(odd.formatString()), 0);
}

TEST_F(Values, MeasuredPromptsCarryTheUnitAndReadBack) {
  struct Case {
    Factory make;
    const wchar_t* format;
    double value;
    const wchar_t* prompt;
  };
  // A prompt is the value text followed by the unit abbreviation, with a closing bracket before
  // the unit, as in (1.2500)км. The abbreviations are not unique: м stands for metres and for
  // minutes, г for grams and for years. The reader therefore goes by the unit set in the value and
  // cannot work it out from the text.
  const Case cases[] = {
      {Make<KxStValueDistance>(), L"<[(Uds_m)]>", 12.5, L"12.50м"},
      {Make<KxStValueDistance>(), L"<[(Uds_mm|P0)]>", 1.5, L"1500мм"},
      {Make<KxStValueDistance>(), L"<[(Uds_km|P4|Sb)]>", -1250, L"(1.2500)км"},
      {Make<KxStValueDistance>(), L"<[(Uds_ft|P6|Ac)]>", 3.048, L"10,000000фут"},
      {Make<KxStValueArea>(), L"<[(Usq_m)]>", 3, L"3.00кв. м"},
      {Make<KxStValueArea>(), L"<[(Usq_hect|P4)]>", 12500, L"1.2500га"},
      {Make<KxStValueVolume>(), L"<[(Ucb_ft|P6)]>", 1, L"35.314667куб. фут"},
      {Make<KxStValueMass>(), L"<[(Ut|P3)]>", 1250, L"1.250т"},
      {Make<KxStValueMass>(), L"<[(Ug|P0)]>", 0.5, L"500г"},
      // Times are typed in their display unit and read back into hours.
      {Make<KxStValueTime>(), L"<[(Um)]>", 1.5, L"90.00м"},
      {Make<KxStValueTime>(), L"<[(Us|P0)]>", 0.5, L"1800с"},
      {Make<KxStValueTime>(), L"<[(Ud)]>", 36, L"1.50д"},
      {Make<KxStValueTime>(), L"<[(Uy|P3)]>", 4380, L"0.500г"},
      {Make<KxStValuePaper>(), L"<[(P1)]>", 2.5, L"2.5мм"},
  };
  for (const Case& c : cases) {
    auto value = c.make(c.format);
    EXPECT_EQ(Narrow(value->valueToPrompt(c.value)), Narrow(CString(c.prompt)));
    double read = 0;
    ASSERT_EQ(value->promptToValue(CString(c.prompt), read), 1) << Narrow(CString(c.prompt));
    // The tolerance is relative for values above 1 and absolute below, because the prompt keeps
    // only the decimals of its display unit.
    EXPECT_NEAR(read, c.value, 1e-6 * std::max(1.0, std::fabs(c.value))) << Narrow(CString(c.prompt));
  }
  KxStValueDistance distance;
  double read = 0;
  // An abbreviation without a number is refused, and so is a decimal comma when the format uses
  // the point.
  EXPECT_EQ(distance.promptToValue(CString(L"м"), read), 0);
  EXPECT_EQ(distance.promptToValue(CString(L"12,5м"), read), 0);
  ASSERT_EQ(distance.promptToValue(CString(L"7"), read), 1);  // the abbreviation may be left out
  EXPECT_EQ(read, 7.0);
}

// --- angles and directions ---

TEST_F(Values, AnglesInDegreesMinutesAndSeconds) {
  // The degree, minute and second forms apply to degrees alone. A value in gradians with Fan_dms_h
  // still writes a plain decimal, so 45 degrees appears as 50.00.
  const Factory a = Make<KxStValueAngle>();
  // 0.5824 of a degree is 34.944 minutes, and 0.944 of a minute is 56.64 seconds, so this angle is
  // 12°34'56.64".
  const double angle = Rad(12.5824);
  // Precision counts digits of the run-together form DD.MMSSss: 0 shows whole degrees, 1 tens of
  // minutes, 2 minutes, 3 tens of seconds, 4 seconds, and more adds decimals of a second. At
  // precision 1, 12°34'20" becomes 12°30' when rounded and 12°40' when rounded up, and the halfway
  // 12°35' also goes to 12°40'. Rounding carries into the larger units, so 359°59'50" at precision
  // 2 reaches the full turn and is shown as 0°00'.
  const TextCase cases[] = {
      {a, L"<[(P2)]>", angle, L"12°35'"},
      {a, L"<[(P3)]>", angle, L"12°35'00\""},
      {a, L"<[(P4)]>", angle, L"12°34'57\""},
      {a, L"<[(P6)]>", angle, L"12°34'56.64\""},
      {a, L"<[(P0)]>", Dms(359, 59, 50), L"0°"},
      {a, L"<[(P2)]>", Dms(359, 59, 50), L"0°00'"},
      {a, L"<[(P1|Rn)]>", Dms(12, 34, 20), L"12°30'"},
      {a, L"<[(P1|Ru)]>", Dms(12, 34, 20), L"12°40'"},
      {a, L"<[(P1|Rt)]>", Dms(12, 34, 20), L"12°30'"},
      {a, L"<[(P1|Rn)]>", Dms(12, 35, 0), L"12°40'"},
      {a, L"<[(P0|Rn)]>", Dms(12, 30, 0), L"13°"},
      {a, L"<[(P0|Ru)]>", Dms(12, 0, 1), L"13°"},
      {a, L"<[(P0|Rt)]>", Dms(12, 59, 59), L"12°"},
      {a, L"<[(P2|Ru)]>", Dms(12, 59, 1), L"13°00'"},
      {a, L"<[(P3|Rn)]>", Dms(12, 34, 55), L"12°35'00\""},
      {a, L"<[(P3|Ru)]>", Dms(12, 34, 51), L"12°35'00\""},
      {a, L"<[(P3|Rt)]>", Dms(12, 34, 59), L"12°34'50\""},
      // Seconds rounded up to 60 carry after the turn is taken modulo 360.
      {a, L"<[(P3|Rn)]>", Dms(359, 59, 57), L"360°00'00\""},
      {a, L"<[(P5|Rt)]>", Dms(12, 34, 56.78), L"12°34'56.7\""},
      {a, L"<[(Fan_dms_d|P4)]>", Dms(12, 34, 56), L"12.3456"},
      // Whole degrees round as every P0 text does: 34 minutes carry.
      {a, L"<[(Fan_dms_d|P0)]>", Dms(12, 34, 56), L"13"},
      {a, L"<[(Fan_dms_d|P0|Rt)]>", Dms(12, 34, 56), L"12"},
      {a, L"<[(Fan_dms_p|P4)]>", Dms(12, 34, 56), L"12 34 56"},
      {a, L"<[(Fan_dms_h|P4)]>", Dms(12, 34, 56), L"12-34-56"},
      {a, L"<[(Fan_dms_a|P4)]>", Dms(12, 34, 56), L"12d34'56\""},
      {a, L"<[(Sb)]>", -Dms(12, 30, 0), L"(12°30')"},
      {a, L"<[(Sa)]>", Dms(12, 30, 0), L"+12°30'"},
      {a, L"<[(Sn)]>", -Dms(12, 30, 0), L"-12°30'"},
      {a, L"<[(Sd)]>", -Dms(12, 30, 0), L"12°30'"},
      {a, L"<[(P6|Ac)]>", angle, L"12°34'56,64\""},
      {a, L"<[(P6|Oa_d)]>", angle, L"12"},
      {a, L"<[(P6|Oa_m)]>", angle, L"34"},
      {a, L"<[(P6|Oa_s)]>", angle, L"56.64"},
      {a, L"<[(P0|Oa_m)]>", angle, L"13°"},
      {a, L"<[(Fan_d|P3)]>", Rad(12.5824), L"12.582"},
      {a, L"<[(Uan_rad|P4)]>", 1.0, L"1.0000"},
      {a, L"<[(Uan_grad)]>", std::numbers::pi / 2, L"100.00"},
      {a, L"<[(Uan_grad|Fan_dms_h)]>", std::numbers::pi / 4, L"50.00"},
  };
  ExpectTexts(cases, std::size(cases));
}

TEST_F(Values, AnglesReadBack) {
  struct Case {
    const wchar_t* format;
    const wchar_t* text;
    int ok;
    double degrees;
  };
  // In the degree forms the digits after the point are minutes and seconds, not decimals of a
  // degree. In 12.5 the lone 5 means tens of minutes, giving 12°50', and 12.34567 means 34 minutes
  // and 56.7 seconds. With Fan_d the same 12.5 is half a degree. The minus of -0°30' has to be
  // taken from the text, since the number of degrees is zero.
  const Case cases[] = {
      {L"<[(P4)]>", L"12°34'56\"", 1, 12.582222222},
      {L"<[(P4)]>", L"12.5", 1, 12 + 50 / 60.0},
      {L"<[(P4)]>", L"12.", 0, 0},
      {L"<[(P4)]>", L"12", 1, 12},
      {L"<[(P4)]>", L"12.34567", 1, 12 + 34 / 60.0 + 56.7 / 3600},
      {L"<[(P4)]>", L"12.345678", 1, 12 + 34 / 60.0 + 56.78 / 3600},
      {L"<[(P4)]>", L"12.3a", 0, 0},
      {L"<[(P4)]>", L"x°", 0, 0},
      {L"<[(P4)]>", L"-12°30'", 1, -12.5},
      {L"<[(P4)]>", L"-", 0, 0},
      {L"<[(P4)]>", L"", 0, 0},
      {L"<[(P4)]>", L"(г)", 0, 0},
      {L"<[(P4)]>", L"-0°30'", 1, -0.5},
      {L"<[(P4|Sb)]>", L"(12°30')", 1, -12.5},
      {L"<[(Fan_dms_p)]>", L"12 34 56", 1, 12.582222222},
      {L"<[(Fan_dms_h)]>", L"12-34-56", 1, 12.582222222},
      {L"<[(Fan_dms_a)]>", L"12d34'56\"", 1, 12.582222222},
      {L"<[(Fan_dms_d)]>", L"12.3456", 1, 12.582222222},
      {L"<[(Fan_d)]>", L"12.5(г)", 1, 12.5},
      {L"<[(Uan_grad)]>", L"100(грд)", 1, 90},
      {L"<[(Uan_rad|Ac)]>", L"1,5(р)", 1, 1.5 * 180 / std::numbers::pi},
      // Degree-minute-second texts take no decimal comma: the seconds' comma
      // is not a digit after the degree point.
      {L"<[(P6|Ac)]>", L"12°34'56,64\"", 0, 0},
      // Whole degrees written with their mark leave a point with nothing
      // after it.
      {L"<[(P0)]>", L"12°", 0, 0},
      {L"<[(P0|Fan_dms_p)]>", L"12 ", 0, 0},
  };
  for (const Case& c : cases) {
    KxStValueAngle value{CString(c.format)};
    double read = 0;
    EXPECT_EQ(value.promptToValue(CString(c.text), read), c.ok) << Narrow(CString(c.text));
    if (c.ok) {
      // The value is read in radians and compared in degrees. The expected degrees are typed with
      // nine decimals, which is finer than this tolerance.
      EXPECT_NEAR(read * 180 / std::numbers::pi, c.degrees, 1e-8) << Narrow(CString(c.text));
    }
  }
  // Gradians override the degree form in prompts too and add their own mark. The degree, minute
  // and second text needs no unit mark, while decimal degrees get one.
  KxStValueAngle grads(CString(L"<[(Uan_grad|Fan_dms_s)]>"));
  EXPECT_EQ(Narrow(grads.valueToPrompt(std::numbers::pi / 2)), Narrow(CString(L"100.00(грд)")));
  EXPECT_EQ(Narrow(KxStValueAngle().valueToPrompt(Rad(30))), Narrow(CString(L"30°00'")));
  EXPECT_EQ(Narrow(KxStValueAngle(CString(L"<[(Fan_d)]>")).valueToPrompt(Rad(30))), Narrow(CString(L"30.00(г)")));
}

TEST_F(Values, AnglesRoundTripInEveryForm) {
  // Each prompt is read by the value that wrote it, because the text alone does not say which form
  // or sign style was used.
  const wchar_t* formats[] = {L"<[(Fan_dms_s|P8)]>", L"<[(Fan_dms_p|P8)]>", L"<[(Fan_dms_h|P8)]>",
                              L"<[(Fan_dms_a|P8)]>", L"<[(Fan_dms_d|P8)]>", L"<[(Fan_d|P8)]>",
                              L"<[(Fan_dms_s|P8|Sb)]>", L"<[(Uan_grad|P8)]>", L"<[(Uan_rad|P8|Sb)]>"};
  // The samples include zero, an angle of less than a second, one just under the full turn and
  // negative angles whose sign must survive each form.
  const double degrees[] = {0.0, 0.0001, 5.05, 12.5824, 89.999, 123.456789, 271.0, 359.9999, -45.25, -123.75};
  for (const wchar_t* format : formats) {
    KxStValueAngle value{CString(format)};
    for (double d : degrees) {
      const CString prompt = value.valueToPrompt(Rad(d));
      double read = 0;
      ASSERT_EQ(value.promptToValue(prompt, read), 1) << Narrow(CString(format)) << " " << Narrow(prompt);
      // Within half a unit of the last decimal shown (radians: 3e-7 degrees).
      EXPECT_NEAR(read * 180 / std::numbers::pi, d, 5e-7) << Narrow(CString(format)) << " " << Narrow(prompt);
    }
  }
}

// What a value writes at any precision reads back to within half of the
// last unit shown. Precisions 0 and 1 first round the seconds into a minute,
// so they may be one more minute off (12°34'56" shows as 12°40'). Whole
// degrees with their mark ("12°", "12 ", "12-", "12d") do not read back: the
// mark becomes a point with nothing after it; only the run-together form
// ("12") does.
TEST_F(Values, AnglesRoundTripAtEveryPrecision) {
  // The largest error allowed in degrees, indexed by precision. Half of the last shown unit is
  // half a degree, 5 minutes, half a minute, 5 seconds, half a second and so on by tens. The first
  // two entries have one minute more for the rounding of the seconds that comes first.
  const double half[] = {0.5 + 1 / 60.0, 6 / 60.0, 0.5 / 60.0, 5 / 3600.0, 0.5 / 3600.0, 0.05 / 3600.0,
                         0.005 / 3600.0, 0.0005 / 3600.0, 0.00005 / 3600.0};
  const double degrees[] = {0.0, 5.05, 12.5824, 89.999, 123.456789, 271.0, 359.9999, -45.25, -123.75};
  for (const wchar_t* form : {L"an_dms_s", L"an_dms_p", L"an_dms_h", L"an_dms_a", L"an_dms_d"}) {
    for (int precision = 0; precision <= 8; ++precision) {
      CString format;
      // The form is a wide text, and %ls says so whatever the default meaning of %s in a wide
      // format.
      format.Format(L"<[(F%ls|P%d)]>", form, precision);
      KxStValueAngle value{format};
      for (double d : degrees) {
        const CString prompt = value.valueToPrompt(Rad(d));
        double read = 0;
        // Only the run-together form can be read at precision 0. The comparison goes through
        // CString so that it compares characters and not pointers.
        if (precision == 0 && CString(form) != L"an_dms_d") {
          EXPECT_EQ(value.promptToValue(prompt, read), 0) << Narrow(format) << " " << Narrow(prompt);
          continue;
        }
        ASSERT_EQ(value.promptToValue(prompt, read), 1) << Narrow(format) << " " << Narrow(prompt);
        // Angles are compared around the circle. 359.9999 shown as 0 differs by 359.9999 in plain
        // subtraction, but the shorter way round is 0.0001.
        double off = std::fmod(std::fabs(read * 180 / std::numbers::pi - d), 360.0);  // 359.9999 may show as 0
        off = std::min(off, 360.0 - off);
        EXPECT_LE(off, half[precision] + 1e-9) << Narrow(format) << " " << Narrow(prompt);
      }
    }
  }
  // A typed point with nothing after it is still refused.
  double read = 0;
  EXPECT_EQ(KxStValueAngle().promptToValue(CString(L"12."), read), 0);
  EXPECT_EQ(KxStValueAngle().promptToValue(CString(L"°"), read), 0);
}

TEST_F(Values, DirectionsAsQuadrantBearings) {
  const Factory dir = Make<KxStValueDirection>();
  // The angle in these rows is counted from north, and the bearing is measured from the nearer end
  // of the north-south axis. 200 degrees lies 20 past south towards west, 120 lies 60 short of
  // south on the east side, and -60 is the same direction as 300. Od_t writes the quadrant alone
  // and Od_v the bearing alone, and a part such as Oa_d is taken from the bearing, not from the
  // full angle.
  const TextCase cases[] = {
      {dir, L"<[(Mms_b)]>", Rad(30), L"СВ:30°00'"},
      {dir, L"<[(Mms_b)]>", Rad(200), L"ЮЗ:20°00'"},
      {dir, L"<[(Mms_b)]>", Rad(120), L"ЮВ:60°00'"},
      {dir, L"<[(Mms_b)]>", Rad(300), L"СЗ:60°00'"},
      {dir, L"<[(Mms_b)]>", Rad(-60), L"СЗ:60°00'"},
      {dir, L"<[(Mms_b|Od_t)]>", Rad(200), L"ЮЗ"},
      {dir, L"<[(Mms_b|Od_v)]>", Rad(200), L"20°00'"},
      {dir, L"<[(Mms_b|Oa_d|P4)]>", Rad(200.5), L"20"},
      {dir, L"<[(Mms_b|Fan_dms_p|P4)]>", Dms(45, 10, 20), L"СВ:45 10 20"},
      {dir, L"<[(Mms_a)]>", Rad(200), L"200°00'"},
      {dir, L"<[(Mms_a|Uan_rad)]>", 2.0, L"2.00"},
  };
  ExpectTexts(cases, std::size(cases));
  KxSt::DirectionBearingType quadrant = KxSt::kBearingNE;
  double bearing = 0;
  // This helper counts its angle from the x axis, unlike the texts above, which count from north.
  // 330 degrees points 30 below east, which is 60 from south towards east. Passing it a
  // north-based angle would give another quadrant.
  KxStValueDirection::getBearingValue(Rad(-30), quadrant, bearing);  // 330 degrees from the x axis
  EXPECT_EQ(quadrant, KxSt::kBearingSE);
  EXPECT_NEAR(bearing, Rad(60), 1e-12);
  // A direction parses as an angle; a bearing text does not.
  KxStValueDirection direction(CString(L"<[(Mms_b)]>"));
  double read = 0;
  // The quadrant letters cannot be typed back, so the prompt of a bearing is not readable; a typed
  // direction is the plain angle.
  EXPECT_EQ(direction.promptToValue(CString(L"СВ:30°00'"), read), 0);
  ASSERT_EQ(direction.promptToValue(CString(L"30°15'"), read), 1);
  EXPECT_NEAR(read, Rad(30.25), 1e-12);
}

// --- grades ---

TEST_F(Values, GradesInEveryForm) {
  const Factory g = Make<KxStValueGrade>();
  // One stored ratio serves all forms: 0.025 is 25 per mille, 2.5 percent and, as 1 / 0.025, a
  // rise of 1:40. The minus stands before the 1 of the ratio, and brackets enclose the whole text
  // together with the percent or per-mille sign. A ratio of 0 has no finite 1:n form, so a word
  // replaces it, and a very steep grade gets the word for vertical.
  const TextCase cases[] = {
      {g, L"<[(Fgr_pm)]>", 0.025, L"25.00"},
      {g, L"<[(Fgr_pc_s|P1)]>", 0.025, L"2.5%"},
      {g, L"<[(Fgr_pm_s|Sb)]>", -0.025, L"(25.00‰)"},
      {g, L"<[(Fgr_pc_s|Sb)]>", -0.025, L"(2.50%)"},
      {g, L"<[(Fgr_pc)]>", -0.025, L"-2.50"},
      {g, L"<[(Fgr_d|P3)]>", -0.025, L"-0.025"},
      {g, L"<[(Fgr_rise)]>", 0.025, L"1:40.00"},
      {g, L"<[(Fgr_rise)]>", -0.025, L"-1:40.00"},
      {g, L"<[(Fgr_rise|Sa)]>", 0.025, L"+1:40.00"},
      {g, L"<[(Fgr_rise|Sa)]>", -0.025, L"-1:40.00"},
      {g, L"<[(Fgr_rise|Sb)]>", -0.025, L"(1:40.00)"},
      {g, L"<[(Fgr_rise|Sd)]>", -0.025, L"1:40.00"},
      {g, L"<[(Fgr_rise|Ss_b)]>", -0.025, L"40.00"},
      {g, L"<[(Fgr_rise)]>", 0.0, L"Горизонтальный"},
      {g, L"<[(Fgr_rise)]>", 1e12, L"Вертикальный"},
      {g, L"<[(Fgr_run)]>", 2.5, L"2.50:1"},
      {g, L"<[(Fgr_run|Sb)]>", -2.5, L"(2.50:1)"},
      {g, L"<[(Fgr_run)]>", -2.5, L"-2.50:1"},
      {g, L"<[(Fgr_run)]>", 0.0, L"Горизонтальный"},
      {g, L"<[(Fgr_pm|O\u0441_d)]>", 0.0125, L"."},
      {g, L"<[(Fgr_pm_s|Ac)]>", 0.0125, L"12,50‰"},
  };
  ExpectTexts(cases, std::size(cases));
}

TEST_F(Values, GradesReadBack) {
  struct Case {
    const wchar_t* format;
    const wchar_t* text;
    int ok;
    double ratio;
  };
  // The words written for horizontal and vertical grades are output only and are refused as input.
  // The other texts read back to the ratio, with brackets taken as the minus under sign b.
  const Case cases[] = {
      {L"<[(Fgr_rise)]>", L"1:40", 1, 0.025},       {L"<[(Fgr_rise)]>", L"-1:40", 1, -0.025},
      {L"<[(Fgr_rise|Sb)]>", L"(1:40.00)", 1, -0.025}, {L"<[(Fgr_pc_s)]>", L"2.5%", 1, 0.025},
      {L"<[(Fgr_pm_s|Sb)]>", L"(25.00‰)", 1, -0.025}, {L"<[(Fgr_pm)]>", L"25", 1, 0.025},
      {L"<[(Fgr_run)]>", L"2.50:1", 1, 2.5},        {L"<[(Fgr_d)]>", L"0.025", 1, 0.025},
      {L"<[(Fgr_rise)]>", L"Горизонтальный", 0, 0}, {L"<[(Fgr_run)]>", L"Вертикальный", 0, 0},
      {L"<[(Fgr_pc)]>", L"x%", 0, 0},
  };
  for (const Case& c : cases) {
    KxStValueGrade value{CString(c.format)};
    double read = 0;
    EXPECT_EQ(value.promptToValue(CString(c.text), read), c.ok) << Narrow(CString(c.text));
    if (c.ok) {
      EXPECT_NEAR(read, c.ratio, 1e-12) << Narrow(CString(c.text));
    }
  }
  // 1:0 is a vertical grade: an infinite ratio, written back as such.
  KxStValueGrade rise(CString(L"<[(Fgr_rise)]>"));
  double vertical = 0;
  ASSERT_EQ(rise.promptToValue(CString(L"1:0"), vertical), 1);
  EXPECT_TRUE(std::isinf(vertical));
  EXPECT_EQ(Narrow(rise.valueString(vertical)), Narrow(CString(L"Вертикальный")));
  KxStValueGrade odd;
  // A form outside the known ones leaves no rule for turning the number into a ratio, so reading
  // fails even for a plain 1.
  odd.setFormat(static_cast<KxSt::GradeFormatType>(9));
  double read = 0;
  EXPECT_EQ(odd.promptToValue(CString(L"1"), read), 0);
  // Every form reads back what it writes.
  const wchar_t* formats[] = {L"<[(Fgr_d|P8)]>",   L"<[(Fgr_pc|P8)]>",     L"<[(Fgr_pc_s|P8|Sb)]>", L"<[(Fgr_pm|P8|Ac)]>",
                              L"<[(Fgr_pm_s|P8)]>", L"<[(Fgr_rise|P8|Sa)]>", L"<[(Fgr_run|P8|Sb)]>"};
  for (const wchar_t* format : formats) {
    KxStValueGrade value{CString(format)};
    // Zero is left out because the rise and run forms write it as a word, which does not read
    // back.
    for (double ratio : {0.025, -0.0125, 0.5, -2.0, 1.0}) {
      const CString text = value.valueToPrompt(ratio);
      ASSERT_EQ(value.promptToValue(text, read), 1) << Narrow(text);
      EXPECT_NEAR(read, ratio, 1e-7 * std::max(1.0, std::fabs(ratio))) << Narrow(text);
    }
  }
}

// --- coordinates and elevations ---

TEST_F(Values, CoordinatesPlainAndSplit) {
  const Factory c = Make<KxStValueCoordinate>();
  // The split form counts blocks of 100 m, then writes the letter and the remainder: 6012345.67 is
  // 60123 blocks and 45.67. The remainder keeps at least two integer digits, so 5.5 gives 05.50.
  // Millimetres keep the 100 m block, but in kilometres the block is 10 km: 6012.34567 is 601
  // blocks and 2.346. A negative number carries its minus in both places, before the block and
  // instead of the plus after the letter.
  const TextCase cases[] = {
      {c, L"<[(Fco_d)]>", 6012345.67, L"6012345.67"},
      {c, L"<[(Fco_c|Ta)]>", 6012345.67, L"60123А+45.67"},
      {c, L"<[(Fco_c|Tb)]>", 6012345.67, L"60123Б+45.67"},
      {c, L"<[(Fco_c|Tx|Sa)]>", 6012345.67, L"+60123X+45.67"},
      {c, L"<[(Fco_c|Ty|Ac)]>", 6012305.5, L"60123Y+05,50"},
      {c, L"<[(Fco_c|Oco_i)]>", 6012345.67, L"60123"},
      {c, L"<[(Fco_c|Oco_c)]>", 6012345.67, L"А"},
      {c, L"<[(Fco_c|Oco_p)]>", 6012345.67, L"45.67"},
      {c, L"<[(Fco_c|Ol_d)]>", 6012345.67, L"45"},
      {c, L"<[(Fco_c|Or_d)]>", 6012345.67, L"67"},
      {c, L"<[(Fco_c|Ox_s)]>", 6012345.67, L""},
      {c, L"<[(Fco_c|P0)]>", 6012345.67, L"60123А+46"},
      {c, L"<[(Fco_c|Uds_mm)]>", 6012345.67, L"60123А+45670.00"},
      {c, L"<[(Fco_c|Uds_km|P3)]>", 6012345.67, L"601А+2.346"},
      {c, L"<[(Fco_c)]>", 5.5, L"0А+05.50"},
      {c, L"<[(Fco_c)]>", -0.001, L"0А+00.00"},
      {c, L"<[(Fco_c)]>", -6012345.67, L"-60123А-45.67"},
      {c, L"<[(Fco_c|Sb)]>", -6012345.67, L"(60123А-45.67)"},
  };
  ExpectTexts(cases, std::size(cases));

  struct Parse {
    const wchar_t* format;
    const wchar_t* text;
    int ok;
    double value;
  };
  // Without a letter the text is read as a plain number, so 45.67 has no blocks. A letter with
  // nothing after it means a remainder of zero and gives 6012300. Trailing characters are refused
  // unless they are the unit, and under Ss_a a minus at the end makes the number negative.
  const Parse parses[] = {
      {L"<[(Fco_c)]>", L"60123А+45.67", 1, 6012345.67},   {L"<[(Fco_c)]>", L"60123А+45.67м", 1, 6012345.67},
      {L"<[(Fco_c)]>", L"60123А", 1, 6012300},            {L"<[(Fco_c)]>", L"45.67", 1, 45.67},
      {L"<[(Fco_c)]>", L"-60123А-45.67", 1, -6012345.67}, {L"<[(Fco_c|Sb)]>", L"(60123А-45.67)", 1, -6012345.67},
      {L"<[(Fco_c|Ac)]>", L"60123А+45,67", 1, 6012345.67}, {L"<[(Fco_c)]>", L"x60123А+45.67", 0, 0},
      {L"<[(Fco_c)]>", L"60123Аabc", 0, 0},               {L"<[(Fco_c)]>", L"-", 0, 0},
      {L"<[(Fco_c)]>", L"", 0, 0},                        {L"<[(Fco_d)]>", L"12.5м", 1, 12.5},
      {L"<[(Fco_c|Ss_a)]>", L"60123А+45.67-", 1, -6012345.67},
  };
  for (const Parse& p : parses) {
    KxStValueCoordinate value{CString(p.format)};
    double read = 0;
    EXPECT_EQ(value.promptToValue(CString(p.text), read), p.ok) << Narrow(CString(p.text));
    if (p.ok) {
      EXPECT_NEAR(read, p.value, 1e-6) << Narrow(CString(p.text));
    }
  }
  // Both signs read back what they write.
  for (const wchar_t* format : {L"<[(Fco_c|P6)]>", L"<[(Fco_c|P6|Sb|Ac|Tx)]>", L"<[(Fco_c|P3|Uds_mm)]>"}) {
    KxStValueCoordinate value{CString(format)};
    // 99.5 and 100 lie on both sides of a block boundary. -0.25 falls into block 0, where the
    // block number itself cannot carry the sign.
    for (double x : {6012345.67, -6012345.67, 0.25, -0.25, 99.5, 100.0}) {
      const CString prompt = value.valueToPrompt(x);
      double read = 0;
      ASSERT_EQ(value.promptToValue(prompt, read), 1) << Narrow(prompt);
      EXPECT_NEAR(read, x, 1e-6) << Narrow(prompt);
    }
  }
}

TEST_F(Values, ElevationsBehaveAsDistances) {
  for (const wchar_t* format : {L"<[(Uds_cm|P1|Sb|Ac)]>", L"<[(Uds_ft|P3|Ru)]>", L"<[(P0|Ey|Sa)]>"}) {
    KxStValueElevation elevation{CString(format)};
    KxStValueDistance distance{CString(format)};
    EXPECT_EQ(elevation.valueType(), KxSt::kValueElevation);
    for (double x : {-12.345, 0.0, 101.5, 7.0}) {
      // The distance of the same format is the reference, so any conversion, rounding or sign rule
      // changed for one class must be changed for both.
      EXPECT_EQ(elevation.valueString(x), distance.valueString(x));
      EXPECT_EQ(elevation.valueToPrompt(x), distance.valueToPrompt(x));
      double a = 0;
      double b = 0;
      ASSERT_EQ(elevation.promptToValue(elevation.valueToPrompt(x), a), 1);
      ASSERT_EQ(distance.promptToValue(distance.valueToPrompt(x), b), 1);
      // The two readings are compared with each other and not with x, since a format without
      // decimals does not keep -12.345. Exact equality is right because both sides read the same
      // text.
      EXPECT_EQ(a, b);
    }
  }
}

// --- stations ---

TEST_F(Values, StationsByDelimiterDigit) {
  // The minimal width counts the whole text and fills with zeros on the left: W10 turns 12+34.50
  // into 0012+34.50. With the block alone as output the padding of the full text is kept, which
  // gives 0012. The distance outputs are measured to block boundaries: from 1210 the next is 90
  // away and the nearest 10.
  const Factory s = Make<KxStValueStation>();
  // With the default digit 2 the blocks are 100 m long: 12345.678 is 123 blocks and 45.68. B1
  // makes blocks of 10, so 1234.5 gives 123+4.50, and B5 blocks of 100000, which gives 0+01234.50.
  // Rounding comes before the split, so 99.996 carries into the next block as 1+00.00 instead of
  // showing 0+100.00. Dy leaves out a remainder of zero. Ta uses a minus as delimiter for negative
  // stations. Fst_i works with blocks of 20: 45 is 2+05.00.
  const TextCase cases[] = {
      {s, L"<[(Fst_s)]>", 12345.678, L"123+45.68"},
      {s, L"<[(Fst_s)]>", 99.996, L"1+00.00"},
      {s, L"<[(Fst_s)]>", -0.001, L"-0+00.00"},
      {s, L"<[(Dy|Tp)]>", 1200, L"12"},
      {s, L"<[(Dn|Tp)]>", 1200, L"12+00.00"},
      {s, L"<[(B1)]>", 1234.5, L"123+4.50"},
      {s, L"<[(B5)]>", 1234.5, L"0+01234.50"},
      {s, L"<[(B3|Ey)]>", 12000, L"12+000"},
      {s, L"<[(B3|Ey)]>", 12034, L"12+034"},
      {s, L"<[(Ta)]>", -1234.5, L"-12-34.50"},
      {s, L"<[(Ta)]>", 1234.5, L"12+34.50"},
      {s, L"<[(Tm)]>", 1234.5, L"12-34.50"},
      {s, L"<[(Tu)]>", 1234.5, L"12_34.50"},
      {s, L"<[(Tn)]>", 1234.5, L"1234.50"},
      {s, L"<[(Tp|Sb)]>", -1234.5, L"(12+34.50)"},
      {s, L"<[(Sa)]>", 1234.5, L"+12+34.50"},
      {s, L"<[(Sa)]>", 0.0, L"0+00.00"},
      {s, L"<[(Sd)]>", -1234.5, L"12+34.50"},
      {s, L"<[(Ss_b)]>", -1234.5, L"-12+34.50"},
      {s, L"<[(Ol_sl)]>", 1234.5, L"2"},
      {s, L"<[(Ol_s)]>", 1234.5, L"12"},
      {s, L"<[(Or_s)]>", 1234.5, L"34.50"},
      {s, L"<[(O\u0441_s)]>", -1234.5, L"+"},
      {s, L"<[(Ol_d)]>", 1234.5, L"34"},
      {s, L"<[(Or_d)]>", 1234.5, L"50"},
      {s, L"<[(O\u0441_d|Ac)]>", 1234.5, L","},
      {s, L"<[(On_s)]>", 1290, L"10.00"},
      {s, L"<[(On_s)]>", 1210, L"10.00"},
      {s, L"<[(On_s)]>", 1250, L"50.00"},
      {s, L"<[(Ox_s)]>", 1210, L"90.00"},
      {s, L"<[(Oa_d)]>", 1210, L""},
      {s, L"<[(Fst_i)]>", 45, L"2+05.00"},
      {s, L"<[(Fst_d)]>", 1234.5, L"1234.50"},
      {s, L"<[(W10)]>", 1234.5, L"0012+34.50"},
      {s, L"<[(W10|Ol_s)]>", 1234.5, L"0012"},
      {s, L"<[(W3)]>", 1234.5, L"12+34.50"},
      {s, L"<[(Ac)]>", 1234.5, L"12+34,50"},
      {s, L"<[(Uds_km|P3|B1)]>", 1234.5, L"0+1.235"},
      {s, L"<[(Uds_ft|P1)]>", 30.48, L"1+00.0"},
      {s, L"<[(P0|Rt)]>", 1299.9, L"12+99"},
      {s, L"<[(P0|Ru)]>", 1299.1, L"13+00"},
  };
  ExpectTexts(cases, std::size(cases));
  // A digit outside the table (only the accessor sets one) still gives blocks
  // of 10^(digit + 1) and remainders of digit + 1 integer digits.
  KxStValueStation wide;
  // The enumerators start at 0, so 5 means six integer digits and blocks of 10^6: 1234567.5 splits
  // into 1 and 234567.50.
  wide.setDelimiterDigit(static_cast<KxSt::StationDelimiterDigitType>(5));
  EXPECT_EQ(Narrow(wide.valueString(1234567.5)), Narrow(CString(L"1+234567.50")));
  double read = 0;
  ASSERT_EQ(wide.promptToValue(CString(L"1+234567.50"), read), 1);
  EXPECT_EQ(read, 1234567.5);
}

TEST_F(Values, StationsReadBack) {
  struct Case {
    const wchar_t* format;
    const wchar_t* text;
    int ok;
    double value;
  };
  // A block without a remainder is accepted, so 12+ is 1200. With Tn there is no delimiter to look
  // for, and the last integer digits form the remainder, as many as the delimiter digit says: 1234
  // with B3 is block 1 and 234. A text shorter than that, such as 7, is all remainder. The
  // remainder is in the display unit, so 1.235 km gives 1235.
  const Case cases[] = {
      {L"<[(Fst_s)]>", L".", 1, KxSt::kNoValue},
      {L"<[(Fst_s)]>", L"12+", 1, 1200},
      {L"<[(Fst_s)]>", L"12+34.5м", 1, 1234.5},
      {L"<[(Fst_s)]>", L"34.5", 1, 34.5},
      {L"<[(Fst_s|Ac)]>", L"12+34,50", 1, 1234.5},
      {L"<[(Fst_s|Sa|Tp)]>", L"+12+34.50", 0, 0},
      {L"<[(Fst_s)]>", L"-12+34.50", 1, -1234.5},
      {L"<[(Fst_s|Ta)]>", L"-12-34.50", 1, -1234.5},
      {L"<[(Fst_s|Sb)]>", L"(12+34.50)", 1, -1234.5},
      {L"<[(Fst_s|Ss_a)]>", L"12+34.50-", 1, -1234.5},
      {L"<[(Fst_s|Tu)]>", L"12_34.50", 1, 1234.5},
      {L"<[(Fst_s|Tn)]>", L"1234.50", 1, 1234.5},
      {L"<[(Fst_s|Tn|B3)]>", L"1234", 1, 1234},
      {L"<[(Fst_s|Tn)]>", L"7", 1, 7},
      {L"<[(Fst_s)]>", L"x+34.50", 0, 0},
      {L"<[(Fst_s)]>", L"12+3x", 0, 0},
      {L"<[(Fst_s)]>", L".+34", 0, 0},
      {L"<[(Fst_s)]>", L"-", 0, 0},
      {L"<[(Fst_s)]>", L"", 0, 0},
      {L"<[(Fst_s)]>", L"м", 0, 0},
      {L"<[(Fst_s|Uds_km|B1)]>", L"0+1.235км", 1, 1235},
      {L"<[(Fst_d)]>", L"1234.5м", 1, 1234.5},
      {L"<[(Fst_i)]>", L"2+05.00", 1, 45},
  };
  for (const Case& c : cases) {
    KxStValueStation value{CString(c.format)};
    double read = 0;
    EXPECT_EQ(value.promptToValue(CString(c.text), read), c.ok) << Narrow(CString(c.text));
    if (c.ok) {
      EXPECT_NEAR(read, c.value, 1e-9) << Narrow(CString(c.text));
    }
  }
  // Every delimiter, sign and digit reads back what it writes.
  const wchar_t* formats[] = {L"<[(P4)]>",        L"<[(P4|Ta|Sb)]>", L"<[(P4|Tm|Sa)]>", L"<[(P4|Tu|Ss_a|Ac)]>",
                              L"<[(P4|Tn|B3)]>",  L"<[(P4|B1|W12)]>", L"<[(P4|B5|Dy)]>", L"<[(P3|Uds_mm|Tp)]>",
                              L"<[(P4|Fst_i)]>", L"<[(P4|Fst_d)]>"};
  for (const wchar_t* format : formats) {
    KxStValueStation value{CString(format)};
    // None of the samples has more than three decimals in metres, so the formats keep them
    // completely and the tight tolerance holds. 1200 has a zero remainder, and 5.25 lies in block
    // 0.
    for (double x : {0.0, 12345.678, 1200.0, 5.25, 99999.5, -1234.5}) {
      const CString prompt = value.valueToPrompt(x);
      double read = 0;
      ASSERT_EQ(value.promptToValue(prompt, read), 1) << Narrow(CString(format)) << " " << Narrow(prompt);
      EXPECT_NEAR(read, x, 1e-9) << Narrow(CString(format)) << " " << Narrow(prompt);
    }
  }
}

TEST_F(Values, StationsWithACallerBlockLength) {
  const Factory s = Make<KxStValueStation>();
  struct Case {
    const wchar_t* format;
    double value;
    double block;
    const wchar_t* symbol;
    const wchar_t* text;
  };
  // The caller's block length matters for the Fst_i form alone; Fst_s and Fst_d give the same text
  // whatever is passed. The remainder gets as many integer digits as the block length has, four
  // for 1000 and two for 20. The symbol replaces the minus before the text under Ss_b and after it
  // under Ss_a. The output Ox_s is the way to the next boundary: 2000 - 1234.5 = 765.5.
  const Case cases[] = {
      {L"<[(Fst_i)]>", 1234.5, 1000, L"л", L"1+0234.50"},
      {L"<[(Fst_i|Ss_b)]>", -1234.5, 1000, L"л", L"л1+0234.50"},
      {L"<[(Fst_i|Ss_a)]>", -1234.5, 1000, L"л", L"1+0234.50л"},
      {L"<[(Fst_i|Sn)]>", -1234.5, 1000, L"л", L"-1+0234.50"},
      {L"<[(Fst_i|Sa)]>", 0.0, 1000, L"л", L"0+0000.00"},
      {L"<[(Fst_i|Tn)]>", 1234.5, 1000, L"л", L"10234.50"},
      {L"<[(Fst_i|Ox_s)]>", 1234.5, 1000, L"л", L"0765.50"},
      {L"<[(Fst_i)]>", 45, 20, L"-", L"2+05.00"},
      {L"<[(Fst_s)]>", 1234.5, 1000, L"л", L"12+34.50"},
      {L"<[(Fst_d)]>", 1234.5, 1000, L"л", L"1234.50"},
  };
  for (const Case& c : cases) {
    auto value = s(c.format);
    // The factory returns the common base, and the overloads with a block length are called on the
    // station type. The pointer belongs to value and must not outlive it.
    auto* station = value->asStation();
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(Narrow(station->valueString(c.value, c.block, CString(c.symbol))), Narrow(CString(c.text)))
        << Narrow(CString(c.format));
    EXPECT_EQ(Narrow(station->valueString(COleVariant(c.value), c.block, CString(c.symbol))),
              Narrow(CString(c.text)));
    const CString prompt = station->valueToPrompt(c.value, c.block, CString(c.symbol));
    EXPECT_EQ(Narrow(prompt), Narrow(CString(c.text) + L"м"));
    // A partial output such as the distance to the next boundary does not contain the station, so
    // there is nothing to read back.
    if (station->output() != KxSt::kOutputFull) continue;
    double read = 0;
    // The reader needs the same block length and symbol as the writer. In 10234.50 only the length
    // 1000 tells that the last four integer digits are the remainder.
    ASSERT_EQ(station->promptToValue(prompt, read, c.block, CString(c.symbol)), 1) << Narrow(prompt);
    EXPECT_NEAR(read, c.value, 1e-9) << Narrow(prompt);
  }
}

TEST_F(Values, StationsThroughStationEquations) {
  // Decreasing stations from 1000 over a plan of 1000 m; one equation where
  // block 7 ends at 300 m and block 6 runs 112.3 m long up to 412.3 m.
  KxStStationEquations equations;
  equations.set(1000, KxSt::kStationDecreasing, 1000, 1);
  KxStStationEquation::Value entry{300, 7, 412.3, 6};
  // Equations are kept per delimiter digit. The entry goes into the list for 100 because that is
  // the default digit of the station used below.
  ASSERT_EQ(equations[KxSt::kStationDelimiter100].append(entry), 1);
  KxStValueStation station;
  struct Case {
    double length;
    const wchar_t* text;
  };
  // Stations decrease along the plan. At 350 there are 412.3 - 350 = 62.3 m left to the end of
  // block 6, which gives 6+62.30. 950 lies 537.7 m past 412.3, where the station is 600, and 600 -
  // 537.7 is 62.3 again, now in block 0. Before the equation the count is regular: 1000 - 100 =
  // 900.
  const Case cases[] = {{350, L"6+62.30"}, {300, L"7+00.00"}, {950, L"0+62.30"}, {100, L"9+00.00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(station.valueString(c.length, equations, CString(L"-"))), Narrow(CString(c.text))) << c.length;
    const CString prompt = station.valueToPrompt(c.length, equations, CString(L"-"));
    EXPECT_EQ(Narrow(prompt), Narrow(CString(c.text) + L"м"));
    double length = 0;
    ASSERT_EQ(station.promptToValue(prompt, length, equations, CString(L"-")), 1) << Narrow(prompt);
    EXPECT_NEAR(length, c.length, 1e-9);
  }
  // A station beyond the plan's end is refused.
  double length = 0;
  EXPECT_EQ(station.promptToValue(CString(L"-5+00"), length, equations, CString(L"-")), 0);

  // With the equations off, the stationing runs in regular blocks.
  KxStStationEquations plain;
  plain.set(0, KxSt::kStationIncreasing, 250, 1);
  EXPECT_EQ(station.valueString(130.0, plain, CString(L"-")), CString(L"1+30.00"));
  KxStValueStation complement(CString(L"<[(Ox_s)]>"));
  KxStValueStation nearest(CString(L"<[(On_s)]>"));
  // From 130 the next boundary is 200, 70 m ahead, and the last one is 100, 30 m behind, so the
  // nearest output takes 30.
  EXPECT_EQ(complement.valueString(130.0, plain, CString(L"-")), CString(L"70.00"));
  EXPECT_EQ(nearest.valueString(130.0, plain, CString(L"-")), CString(L"30.00"));
  // No boundary before the plan's end: the distance to the end.
  EXPECT_EQ(complement.valueString(230.0, plain, CString(L"-")), CString(L"20.00"));
  // From 230 the boundary behind is 30 m away, but the plan ends at 250, so the 20 m to the end
  // are shorter.
  EXPECT_EQ(nearest.valueString(230.0, plain, CString(L"-")), CString(L"20.00"));
  // Sign a marks every station that is not negative, 0 included.
  KxStValueStation always(CString(L"<[(Sa)]>"));
  // The overload without equations writes 0+00.00 for the same sign setting, so the two must not
  // be swapped carelessly.
  EXPECT_EQ(always.valueString(0.0, plain, CString(L"-")), CString(L"+0+00.00"));
  KxStValueStation distance(CString(L"<[(Fst_d)]>"));
  // The Fst_d form writes the length along the plan and has no blocks.
  EXPECT_EQ(distance.valueString(130.0, plain, CString(L"-")), CString(L"130.00"));
  ASSERT_EQ(station.promptToValue(CString(L"2+10"), length, plain, CString(L"-")), 1);
  EXPECT_NEAR(length, 210, 1e-9);
  EXPECT_EQ(station.promptToValue(CString(L"2+60"), length, plain, CString(L"-")), 0);  // beyond the plan
}

// --- outside texts: extreme numbers and corrupted inputs ---

namespace {

// Gives one value of each number class for the tests with damaged or extreme input. The list is
// kept by hand, so a new class is covered by those tests after it is added here.
std::vector<std::unique_ptr<KxStValueDouble>> EveryNumberKind(const wchar_t* format) {
  std::vector<std::unique_ptr<KxStValueDouble>> out;
  out.push_back(std::make_unique<KxStValueDouble>(CString(format)));
  out.push_back(std::make_unique<KxStValueDistance>(CString(format)));
  out.push_back(std::make_unique<KxStValueArea>(CString(format)));
  out.push_back(std::make_unique<KxStValueVolume>(CString(format)));
  out.push_back(std::make_unique<KxStValueMass>(CString(format)));
  out.push_back(std::make_unique<KxStValueTime>(CString(format)));
  out.push_back(std::make_unique<KxStValuePaper>(CString(format)));
  out.push_back(std::make_unique<KxStValueAngle>(CString(format)));
  out.push_back(std::make_unique<KxStValueDirection>(CString(format)));
  out.push_back(std::make_unique<KxStValueGrade>(CString(format)));
  out.push_back(std::make_unique<KxStValueCoordinate>(CString(format)));
  out.push_back(std::make_unique<KxStValueElevation>(CString(format)));
  out.push_back(std::make_unique<KxStValueStation>(CString(format)));
  return out;
}

// A small deterministic generator, so a failing input can be replayed.
struct Lcg {
  std::uint32_t state;
  // The unsigned arithmetic wraps modulo 2^32, which is well defined and gives the same sequence
  // on each platform.
  std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
  // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
  // before the remainder is taken. An n of 0 or less gives 0 and avoids a division by zero, and no
  // number is drawn in that case.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>((next() >> 8) % static_cast<std::uint32_t>(n)); }
};

// Damages a text with one to three random edits: delete, insert, overwrite or cut off. Later edits
// work on the result of earlier ones, so a text can become empty and then grow again. The same
// generator state gives the same damage.
CString Mutate(const CString& text, Lcg& rng) {
  static const wchar_t alphabet[] = L"<[]>()|.,+-:_ 0123456789PRSAEOUFMTBDWCcnpyаА°'\"‰%мкд";
  // One less than the array size, so that the terminating null is never picked as a character.
  const int alphabetSize = static_cast<int>(std::size(alphabet)) - 1;
  CString out = text;
  const int edits = 1 + rng.below(3);
  for (int e = 0; e < edits; ++e) {
    // The position may equal the length, which lets an insertion append at the end. Deleting and
    // overwriting have to check for that case, as no character stands there.
    const int at = rng.below(out.GetLength() + 1);
    switch (rng.below(4)) {
      case 0:
        if (!out.IsEmpty() && at < out.GetLength()) out.Delete(at);
        break;
      case 1: out.Insert(at, alphabet[rng.below(alphabetSize)]); break;
      case 2:
        if (at < out.GetLength()) out.SetAt(at, alphabet[rng.below(alphabetSize)]);
        break;
      default: out = out.Left(at); break;  // truncation
    }
  }
  return out;
}

}  // namespace

TEST_F(Values, ExtremeNumbersNeverBreakTheTexts) {
  // The list aims at the limits of the number types: 4.9e-324 is the smallest positive double,
  // 2147483648 * 100 has a block number just past an int for blocks of 100, and -1e19 lies outside
  // the 64-bit integers.
  const double numbers[] = {1e300, -1e300, 1e-300, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::nan(""), 4.9e-324, 2147483648.0 * 100,
                            -1e19};
  for (const wchar_t* format : {L"<[(P8|Ru)]>", L"<[(P0|Rs|Ey|Sb|Ac)]>", L"<[(P3|Rt|Ol_d)]>"}) {
    for (auto& value : EveryNumberKind(format)) {
      for (double x : numbers) {
        const CString text = value->valueToPrompt(x);
        // An empty text is accepted for partial outputs, where the chosen part may not exist, and
        // for grades; every other kind must write something.
        EXPECT_FALSE(text.IsEmpty() && value->output() == KxSt::kOutputFull && value->valueType() != KxSt::kValueGrade)
            << value->valueType() << " " << x;
        double read = 0;
        value->promptToValue(text, read);  // answers, whatever it reads
      }
    }
  }
  KxStValueStation station(CString(L"<[(Fst_i|On_s)]>"));
  KxStStationEquations equations;
  equations.set(0, KxSt::kStationIncreasing, 1e12, 1);
  for (double x : numbers) {
    // Only the return from these calls is tested. A block length of 1e-300 makes the division of
    // 1e300 overflow to infinity, and the next call passes an empty sign symbol.
    station.valueString(x, 1e-300, CString(L"-"));
    station.valueString(x, 20.0, CString());
    station.valueString(x, equations, CString(L"-"));
  }
}

TEST_F(Values, CorruptedFormatStringsAreRefusedCleanly) {
  const wchar_t* seeds[] = {
      L"<[Длина(Uds_m|P2|Rn|Sn|Ap|En|Of)]>",
      L"<[ПК(Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W10|O\u0441_s)]>",
      L"<[A(Uan_deg|Fan_dms_s|Mms_b|P4|Rn|Sb|Ac|Ey|Od_t)]>",
      L"<[C(Uds_m|Fco_c|P2|Rn|Sn|Ap|En|Ta|Oco_i)]>",
      L"<[G(Fgr_rise|P1|Ru|Sa|Ap|En|Of)]>",
      L"<[T(Uy|P8|Rs|Sd|Ap|En|Of)]>",
      L"<[N(Sb)]>",
      L"<[Имя(Ct)]>",
  };
  // The fixed start value makes each run produce the same mutants.
  Lcg rng{12345u};
  int accepted = 0;
  int refused = 0;
  for (const wchar_t* seed : seeds) {
    for (int round = 0; round < 300; ++round) {
      const CString mutant = Mutate(CString(seed), rng);
      std::vector<std::unique_ptr<KxStValue>> values;
      // The values start with a precision of 3, which is not the default, so a refused text that
      // resets a setting would show. release() hands each object over to the list of base
      // pointers, which then deletes it.
      for (auto& v : EveryNumberKind(L"<[(P3)]>")) values.emplace_back(v.release());
      values.push_back(std::make_unique<KxStValueInteger>());
      values.push_back(std::make_unique<KxStValueString>());
      for (auto& value : values) {
        value->setName(CString(L"n"));
        const CString before = value->formatString();
        const int ok = value->setFormatString(mutant);
        ASSERT_TRUE(ok == 0 || ok == 1);
        // The check runs after the setter has possibly changed the value, so the answer must
        // depend on the text and the class, not on the current settings.
        EXPECT_EQ(value->isFormatStringValid(mutant), ok) << Narrow(mutant);
        if (!ok) {
          ++refused;
          EXPECT_EQ(value->formatString(), before) << Narrow(mutant);
          continue;
        }
        ++accepted;
        // What a value accepted it writes back in a form it accepts again.
        const CString written = value->formatString();
        std::unique_ptr<KxStValue> copy(value->clone());
        ASSERT_EQ(copy->setFormatString(written), 1) << Narrow(mutant) << " -> " << Narrow(written);
        EXPECT_EQ(copy->formatString(), written);
      }
    }
  }
  // These two counters keep the test from passing without meaning: if all mutants were accepted or
  // all refused, one of the branches above would not have run.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

// A minimal width read from a format string is a number from outside: a
// huge one pads no further than the widest padded field (1,048,576
// characters) and returns; any smaller width pads as given; the stored width
// still writes back as given.
TEST_F(Values, HugeStationWidthsAreCapped) {
  // 2^20 = 1048576 characters. The first two widths are the largest int and a number that does not
  // fit an int; both must end at this cap.
  constexpr int kWidest = 1 << 20;
  struct Case {
    const wchar_t* format;
    int length;
  } cases[] = {
      {L"<[(W2147483647)]>", kWidest}, {L"<[(W99999999999999)]>", kWidest}, {L"<[(W300|Ol_s)]>", 300 - 6},
      {L"<[(W300)]>", 300},            {L"<[(W20)]>", 20},                  {L"<[(W-5)]>", 8},
  };
  for (const Case& c : cases) {
    KxStValueStation station{CString(c.format)};
    const CString text = station.valueString(1234.5);  // 12+34.50 unpadded
    EXPECT_EQ(text.GetLength(), c.length) << Narrow(CString(c.format));
    // The padding consists of zeros, so the first 1 marks where the real text begins: 8 characters
    // from the end for 12+34.50, or 2 when only the block 12 is written. The width 300 covers the
    // whole text, so cutting off +34.50 leaves 300 - 6 = 294 characters.
    EXPECT_EQ(text.Find(L'1'), c.length - (station.output() == KxSt::kOutputStationBlock ? 2 : 8));
    KxStValueStation copy;
    ASSERT_EQ(copy.setFormatString(station.formatString()), 1);
    // Only the written text is capped. The stored width has to survive in the format string, or
    // saving and loading would change the setting.
    EXPECT_EQ(copy.minimalDisplayWidth(), station.minimalDisplayWidth());
  }
  KxStValueStation negative{CString(L"<[(W2147483647|Sb)]>")};
  EXPECT_EQ(negative.valueString(-1234.5).GetLength(), kWidest + 2);  // brackets around the capped text
}

TEST_F(Values, CorruptedTypedTextsAreReadOrRefused) {
  const wchar_t* formats[] = {L"<[(P3)]>", L"<[(P3|Sb|Ac)]>", L"<[(Fan_dms_p|P6|Ss_a)]>", L"<[(Fco_c|Tb|Sb)]>",
                              L"<[(Fst_s|Ta|Sa)]>", L"<[(Fst_s|Tn|B3)]>", L"<[(Fgr_rise|Sb)]>", L"<[(Fgr_pm_s)]>"};
  // The samples give prompts with many digits, with a small negative value and with a large
  // negative one, so the edits hit signs, brackets, delimiters and unit marks.
  const double samples[] = {12345.678, -0.025, 1.5, -6012345.67};
  Lcg rng{777u};
  for (const wchar_t* format : formats) {
    for (auto& value : EveryNumberKind(format)) {
      for (double x : samples) {
        const CString prompt = value->valueToPrompt(x);
        for (int round = 0; round < 40; ++round) {
          const CString mutant = Mutate(prompt, rng);
          // The variable starts finite, so an infinite or undefined number found later can only
          // have been written by the call.
          double read = 12.0;
          const int ok = value->promptToValue(mutant, read);
          ASSERT_TRUE(ok == 0 || ok == 1);
          // A rise of 1:0 is the vertical grade, an infinite ratio; every
          // other text read is a finite number.
          const KxStValueGrade* grade = value->asGrade();
          // The exception is tied to the rise form of a grade. An infinite ratio from another form
          // or class is still reported as a failure.
          const bool vertical = grade != nullptr && grade->format() == KxSt::kGradeRise && std::isinf(read);
          if (ok && !vertical) {
            EXPECT_TRUE(std::isfinite(read)) << Narrow(mutant);
          }
        }
      }
    }
  }
}
