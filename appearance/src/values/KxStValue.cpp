// Typed values: the base (format strings, attribute codes, template fields,
// kind conversions) and the integer, text and real-number values.
#include <appearance/KxStValue.h>

#include <appearance/KxStConversion.h>

#include <mfc/Variant.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "KxStValueSupport.h"

namespace {

// Writes typed values as text and reads them back under the rules of a template field such as
// "<[Len(P2|Rn)]>". Code tables tie each format enum to its attribute text, and
// analyzeFormatString splits a field into a name and attributes. setFormatString loads those
// attributes into the members of a value, formatString writes them out again, and valueString
// applies them. For real numbers valueString rounds the absolute value, cuts out the wanted part,
// and adds the sign and decimal character last.
struct Code {
  const wchar_t* text;
  int value;
};

// A view of one code array together with the letter that opens its attributes. It does not own the
// codes, which must outlive it; the arrays below are static, so that holds.
struct Table {
  wchar_t letter;
  const Code* codes;
  int count;
};

// Takes the array by reference so that the length comes from its type; a row added to a table is
// counted without further changes.
template <std::size_t N>
constexpr Table Make(wchar_t letter, const Code (&codes)[N]) {
  return Table{letter, codes, static_cast<int>(N)};
}

// The texts are what format strings contain, so changing one makes existing format strings
// unreadable. Several tables share a letter, such as U for units, and the enum type of the call
// picks the table: "Uan_deg" is refused when read as a distance unit.
const Code kUnitDistance[] = {{L"ds_mm", 0}, {L"ds_cm", 1}, {L"ds_dm", 2}, {L"ds_m", 3},   {L"ds_km", 4},
                              {L"ds_in", 5}, {L"ds_ft", 6}, {L"ds_yd", 7}, {L"ds_mile", 8}};
const Code kUnitAngle[] = {{L"an_deg", 0}, {L"an_rad", 1}, {L"an_grad", 2}};
const Code kUnitArea[] = {{L"sq_m", 0},  {L"sq_acre", 1}, {L"sq_hect", 2}, {L"sq_km", 3},
                          {L"sq_ft", 4}, {L"sq_yd", 5},   {L"sq_mile", 6}};
const Code kUnitVolume[] = {{L"cb_m", 0}, {L"cb_in", 1}, {L"cb_ft", 2}, {L"cb_yd", 3}};
const Code kUnitMass[] = {{L"g", 0}, {L"kg", 1}, {L"hw", 2}, {L"t", 3}};
const Code kUnitTime[] = {{L"s", 0}, {L"m", 1}, {L"h", 2}, {L"d", 3}, {L"y", 4}};
const Code kFormatCoordinate[] = {{L"co_d", 0}, {L"co_c", 1}};
const Code kFormatStation[] = {{L"st_s", 0}, {L"st_d", 1}, {L"st_i", 2}};
const Code kFormatAngle[] = {{L"an_d", 0},     {L"an_dms_d", 1}, {L"an_dms_s", 2},
                             {L"an_dms_p", 3}, {L"an_dms_h", 4}, {L"an_dms_a", 5}};
const Code kFormatGrade[] = {{L"gr_d", 0},    {L"gr_pc", 1},   {L"gr_pc_s", 2}, {L"gr_pm", 3},
                             {L"gr_pm_s", 4}, {L"gr_rise", 5}, {L"gr_run", 6}};
const Code kMeasurement[] = {{L"ms_a", 0}, {L"ms_b", 1}};
// Text and value agree here because RoundText uses the enum value directly as the number of
// decimals.
const Code kPrecision[] = {{L"0", 0}, {L"1", 1}, {L"2", 2}, {L"3", 3}, {L"4", 4},
                           {L"5", 5}, {L"6", 6}, {L"7", 7}, {L"8", 8}};
const Code kRounding[] = {{L"n", 0}, {L"u", 1}, {L"t", 2}, {L"s", 3}};
const Code kDecimal[] = {{L"p", 0}, {L"c", 1}};
const Code kSign[] = {{L"n", 0}, {L"b", 1}, {L"a", 2}, {L"d", 3}, {L"s_b", 4}, {L"s_a", 5}};
const Code kCapitalization[] = {{L"p", 0}, {L"u", 1}, {L"l", 2}, {L"t", 3}};
const Code kNoYes[] = {{L"n", 0}, {L"y", 1}};
// The "с" of "с_d" and "с_s" is the Cyrillic letter U+0441.
const Code kOutput[] = {{L"f", 0},         {L"l_d", 1},  {L"r_d", 2},  {L"\u0441_d", 3}, {L"l_s", 10},
                        {L"l_sl", 11},     {L"r_s", 12}, {L"\u0441_s", 13}, {L"x_s", 14}, {L"n_s", 15},
                        {L"a_d", 20},      {L"a_m", 21}, {L"a_s", 22}, {L"d_t", 23},      {L"d_v", 24},
                        {L"co_i", 30},     {L"co_c", 31}, {L"co_p", 32}};
const Code kDelimiterCoordinate[] = {{L"a", 0}, {L"b", 1}, {L"x", 2}, {L"y", 3}};
const Code kDelimiterStation[] = {{L"p", 0}, {L"m", 1}, {L"a", 2}, {L"u", 3}, {L"n", 4}};
// The text is one higher than the value: "B3" reads as 2.
const Code kBlock[] = {{L"1", 0}, {L"2", 1}, {L"3", 2}, {L"4", 3}, {L"5", 4}};

// A value that is not in the table gives the letter alone, which FromText then refuses, since no
// table has an empty code.
CString ToText(const Table& table, int value) {
  CString text(table.letter);
  for (int i = 0; i < table.count; ++i) {
    if (table.codes[i].value == value) {
      text += table.codes[i].text;
      break;
    }
  }
  return text;
}

// Reads one attribute by exact, case-sensitive match: "P2" against the precision table passes the
// letter test, finds "2" and stores 2. On a return of 0 the value is left as it was, so a caller
// can keep its default.
template <class E>
int FromText(const Table& table, const CString& attribute, E& value) {
  if (attribute.GetLength() < 1 || attribute[0] != table.letter) return 0;
  const CString rest = attribute.Mid(1);
  for (int i = 0; i < table.count; ++i) {
    if (rest == table.codes[i].text) {
      value = static_cast<E>(table.codes[i].value);
      return 1;
    }
  }
  return 0;
}

// What the base valueString overloads return when a kind does not handle the type of argument it
// was given.
const wchar_t* const kError = L"**ERROR**";

}  // namespace

// --- helpers shared by the value sources ---

namespace kxp::values {

// The limit is the geometry library's global point tolerance, so changing that setting also
// changes when roundValue treats a number as zero or whole.
bool IsZero(double value) { return std::fabs(value) <= ZcGeContext::gTol.equalPoint(); }

int RemoveAll(CString& text, const CString& part) {
  if (part.IsEmpty()) return 0;
  return text.Replace(part, L"");
}

// Pads the digits before the dot: "7.25" with 3 digits becomes "007.25". Pass the text without a
// sign, because a minus would be counted as a digit and end up behind the zeros.
CString PadInteger(const CString& text, int digits) {
  const int dot = text.Find(L'.');
  const int whole = dot < 0 ? text.GetLength() : dot;
  CString out = text;
  for (int i = whole; i < digits; ++i) out.Insert(0, L'0');
  return out;
}

// Takes a long long so that the magnitude of the lowest int, which does not fit in an int, can be
// written.
CString FormatInt(long long value) {
  CString text;
  text.Format(L"%lld", value);
  return text;
}

}  // namespace kxp::values

// --- KxStValue ---

KxStValue::~KxStValue() = default;

// The no-value mark is recognised in the base already, so a missing real number shows as "." even
// for a kind that cannot write real numbers.
CString KxStValue::valueString(double value) { return value == kxp::values::kNoValue ? CString(L".") : CString(kError); }
CString KxStValue::valueString(int) { return CString(kError); }
CString KxStValue::valueString(const CString&) { return CString(kError); }

// Writing and reading are generated from the same letter and table, which keeps them inverse to
// one another. A new coded enum needs a table and one line below.
#define KXST_ENUM_CODES(TYPE, LETTER, CODES)                                                            \
  CString KxStValue::enumValueToString(KxSt::TYPE value) { return ToText(Make(LETTER, CODES), value); } \
  int KxStValue::getEnumValue(const CString& attribute, KxSt::TYPE& value) {                            \
    return FromText(Make(LETTER, CODES), attribute, value);                                              \
  }

KXST_ENUM_CODES(DistanceUnitType, L'U', kUnitDistance)
KXST_ENUM_CODES(AngleUnitType, L'U', kUnitAngle)
KXST_ENUM_CODES(AreaUtitType, L'U', kUnitArea)
KXST_ENUM_CODES(VolumeUnitType, L'U', kUnitVolume)
KXST_ENUM_CODES(MassUnitType, L'U', kUnitMass)
KXST_ENUM_CODES(TimeUnitType, L'U', kUnitTime)
KXST_ENUM_CODES(CoordinateFormatType, L'F', kFormatCoordinate)
KXST_ENUM_CODES(StationFormatType, L'F', kFormatStation)
KXST_ENUM_CODES(AngleFormatType, L'F', kFormatAngle)
KXST_ENUM_CODES(GradeFormatType, L'F', kFormatGrade)
KXST_ENUM_CODES(DirectionMeasurementType, L'M', kMeasurement)
KXST_ENUM_CODES(PrecisionType, L'P', kPrecision)
KXST_ENUM_CODES(RoundingType, L'R', kRounding)
KXST_ENUM_CODES(DecimalCharacterType, L'A', kDecimal)
KXST_ENUM_CODES(SignType, L'S', kSign)
KXST_ENUM_CODES(CapitalizationType, L'C', kCapitalization)
KXST_ENUM_CODES(DropDecimalType, L'E', kNoYes)
KXST_ENUM_CODES(OutputType, L'O', kOutput)
KXST_ENUM_CODES(CoordinateDelimiterCharType, L'T', kDelimiterCoordinate)
KXST_ENUM_CODES(StationDelimiterCharacterType, L'T', kDelimiterStation)
KXST_ENUM_CODES(StationDelimiterDigitType, L'B', kBlock)
KXST_ENUM_CODES(StationDropPlusType, L'D', kNoYes)

#undef KXST_ENUM_CODES

CString KxStValue::enumValueToString(KxSt::StationMinimalWidthType value) {
  // Widths have no table: the enum value itself is the number written, so 5 gives "W5".
  CString text;
  text.Format(L"W%d", static_cast<int>(value));
  return text;
}

// Unlike the table lookups, this accepts whatever follows the W: "W12x" reads 12 and "Wabc" reads
// 0, both with a return of 1.
int KxStValue::getEnumValue(const CString& attribute, KxSt::StationMinimalWidthType& value) {
  if (attribute.GetLength() < 1 || attribute[0] != L'W') return 0;
  // The leading decimal integer of the rest, as the run-time's reader takes
  // it: an optional sign, then digits; no digit reads 0.
  const CString rest = attribute.Mid(1);
  int i = 0;
  const int n = rest.GetLength();
  bool negative = false;
  if (i < n && (rest[i] == L'+' || rest[i] == L'-')) negative = rest[i++] == L'-';
  long long v = 0;
  for (; i < n && rest[i] >= L'0' && rest[i] <= L'9'; ++i) {
    v = v * 10 + (rest[i] - L'0');
    // More digits than a width can hold stay at the largest width instead
    // of overflowing into an arbitrary (possibly negative) one.
    if (v > 0x7fffffffLL) v = 0x7fffffffLL;
  }
  value = static_cast<KxSt::StationMinimalWidthType>(negative ? -v : v);
  return 1;
}

// Splits one field into its name and attributes: "<[ Len (P2 | Rn) ]>" gives "Len", "P2" and "Rn".
// Found attributes are appended to the array, not put in place of its contents, so pass an empty
// array to get those of this field alone. Whether the codes mean anything is not checked here.
int KxStValue::analyzeFormatString(const CString& format, CString& name, CStringArray& attributes) {
  CString text = format;
  text.Trim();
  if (text.IsEmpty() || text.Left(2) != L"<[") return 0;
  text = text.Mid(2);
  text.Trim();
  const int close = text.Find(L"]>");
  // The first closing mark must also be the end of the text, so a field followed by more text or
  // by a second field is refused.
  if (close < 0 || close != text.GetLength() - 2) return 0;
  text = text.Left(close);
  text.Trim();
  if (text.Find(L"<[") >= 0) return 0;
  const int open = text.Find(L'(');
  CString foundName;
  CStringArray found;
  if (open < 0) {
    // Without an opening parenthesis there is no attribute list, so a bar or a closing parenthesis
    // means a malformed field.
    if (text.Find(L'|') >= 0 || text.Find(L')') >= 0) return 0;
    foundName = text;
  } else {
    foundName = text.Left(open);
    CString rest = text.Mid(open + 1);
    rest.Trim();
    const int paren = rest.Find(L')');
    if (paren < 0 || paren != rest.GetLength() - 1) return 0;
    rest = rest.Left(paren);
    rest.Trim();
    // An empty "()" is refused, while a field with no parentheses at all is accepted as a bare
    // name.
    if (rest.IsEmpty()) return 0;
    // Takes the pieces between bars, keeping empty ones: "P2||Rn" yields "P2", an empty text and
    // "Rn". The piece after the last bar is added behind the loop.
    for (int bar = rest.Find(L'|'); bar >= 0; bar = rest.Find(L'|')) {
      CString attribute = rest.Left(bar);
      attribute.Trim();
      found.Add(attribute);
      rest = rest.Mid(bar + 1);
      rest.Trim();
    }
    found.Add(rest);
  }
  foundName.Trim();
  // The outputs are written only after the last check, so a return of 0 leaves name and attributes
  // as the caller passed them.
  name = foundName;
  for (INT_PTR i = 0; i < found.GetSize(); ++i) attributes.Add(found[i]);
  return 1;
}

// Checks the shape of the field but not its attribute codes, because the type of value that would
// read them is not known here.
int KxStValue::getNameValue(const CString& format, CString& name) {
  CStringArray attributes;
  return analyzeFormatString(format, name, attributes);
}

int KxStValue::insertValue(CString& text, const COleVariant& value) { return insertValue(text, valueString(value)); }

// Finds the first field that starts with this value's name and replaces its whole text, attributes
// included. Replace covers identical copies as well: two "<[Len(P2)]>" both change, while a
// "<[Len(P3)]>" further on stays. Returns 0 when there is no such field or it is not closed.
int KxStValue::insertValue(CString& text, const CString& value) {
  const int start = text.Find(CString(L"<[") + m_name);
  if (start < 0) return 0;
  const int end = text.Find(L"]>", start);
  if (end < 0) return 0;
  const CString field = text.Mid(start, end + 2 - start);
  return text.Replace(field, value) > 0 ? 1 : 0;
}

int KxStValue::isSemanticDataValue(const CString& name) { return name.Find(L"SD:") >= 0 ? 1 : 0; }

int KxStValue::getSemanticDataValueName(const CString& name, CString& propertyName) {
  if (!isSemanticDataValue(name)) return 0;
  propertyName = name.Mid(3);
  return 1;
}

int KxStValue::isObjectDataValue(const CString& name) { return name.Find(L"OD:") >= 0 ? 1 : 0; }

// Splits "OD:Set:Prop" into "Set" and "Prop". The split is at the first colon after the prefix, so
// the property name may contain colons itself: "OD:A:B:C" gives "A" and "B:C". Without that colon
// the result is 0 and the outputs stay unchanged.
int KxStValue::getObjectDataValueName(const CString& name, CString& propertySetName, CString& propertyName) {
  if (!isObjectDataValue(name)) return 0;
  const CString rest = name.Mid(3);
  const int colon = rest.Find(L':');
  if (colon < 0) return 0;
  propertySetName = rest.Left(colon);
  propertyName = rest.Mid(colon + 1);
  return 1;
}

namespace {
// The cast is not checked at run time; match is the sole guard, so the number valueType returns
// must agree with the real class of the object. Constness is dropped as well, so the pointer
// allows changes to an object reached through a const one.
template <class T>
T* AsKind(const KxStValue* value, bool match) {
  return match ? static_cast<T*>(const_cast<KxStValue*>(value)) : nullptr;
}
}  // namespace

KxStValueInteger* KxStValue::asInteger() const { return AsKind<KxStValueInteger>(this, valueType() == 0); }
KxStValueString* KxStValue::asString() const { return AsKind<KxStValueString>(this, valueType() == 1); }
// Anything but 0 and 1 counts as a real number, so a new kind with another number must derive from
// KxStValueDouble or this cast is invalid.
KxStValueDouble* KxStValue::asDouble() const {
  const int t = valueType();
  return AsKind<KxStValueDouble>(this, t != 0 && t != 1);
}
// Kinds 4 and 5 are included because coordinates and elevations are handled as distances too. Test
// for the narrower kind first when the difference matters.
KxStValueDistance* KxStValue::asDistance() const {
  const int t = valueType();
  return AsKind<KxStValueDistance>(this, t == 3 || t == 4 || t == 5);
}
KxStValueCoordinate* KxStValue::asCoordinate() const { return AsKind<KxStValueCoordinate>(this, valueType() == 4); }
KxStValueElevation* KxStValue::asElevation() const { return AsKind<KxStValueElevation>(this, valueType() == 5); }
// Directions, kind 7, answer here as well as in asDirection.
KxStValueAngle* KxStValue::asAngle() const {
  const int t = valueType();
  return AsKind<KxStValueAngle>(this, t == 6 || t == 7);
}
KxStValueDirection* KxStValue::asDirection() const { return AsKind<KxStValueDirection>(this, valueType() == 7); }
KxStValueArea* KxStValue::asArea() const { return AsKind<KxStValueArea>(this, valueType() == 8); }
KxStValueVolume* KxStValue::asVolume() const { return AsKind<KxStValueVolume>(this, valueType() == 9); }
KxStValueGrade* KxStValue::asGrade() const { return AsKind<KxStValueGrade>(this, valueType() == 10); }
KxStValueStation* KxStValue::asStation() const { return AsKind<KxStValueStation>(this, valueType() == 11); }
KxStValuePaper* KxStValue::asPaper() const { return AsKind<KxStValuePaper>(this, valueType() == 12); }

// --- KxStValueInteger ---

KxStValueInteger::KxStValueInteger() = default;
// The result of setFormatString is not passed on; a caller that must know whether a format is
// acceptable can ask isFormatStringValid.
KxStValueInteger::KxStValueInteger(const CString& format) { setFormatString(format); }
KxStValueInteger::~KxStValueInteger() = default;

CString KxStValueInteger::formatStringDefault() { return CString(L"<[(Sn)]>"); }

CString KxStValueInteger::valueString(int value) {
  if (value == kxp::values::kNoInteger) return CString(L".");
  // Widened before the sign is turned, because negating the lowest int within int would overflow.
  const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  // For -5 the four modes give "-5", "(5)", "-5" and "5". The third differs on positive numbers,
  // where 5 becomes "+5", and zero gets no sign. Sign modes not listed here produce empty text.
  switch (m_sign) {
    case KxSt::kSignNegative: return kxp::values::FormatInt(value);
    case KxSt::kSignBrackets:
      return value < 0 ? L"(" + kxp::values::FormatInt(magnitude) + L")" : kxp::values::FormatInt(value);
    case KxSt::kSignAlways: return value > 0 ? L"+" + kxp::values::FormatInt(value) : kxp::values::FormatInt(value);
    case KxSt::kSignNone: return kxp::values::FormatInt(magnitude);
    default: return CString();
  }
}

// The variant must already hold a VT_I4, since lVal is read without a look at the type.
CString KxStValueInteger::valueString(const COleVariant& value) { return valueString(static_cast<int>(value.lVal)); }

// Tries the format on a temporary object, so the settings of this one are not touched.
int KxStValueInteger::isFormatStringValid(const CString& format) const { return KxStValueInteger().setFormatString(format); }

CString KxStValueInteger::formatString() { return composeFormat(enumValueToString(m_sign)); }

int KxStValueInteger::setFormatString(const CString& format) { return readFormat(format, m_sign); }

// --- KxStValueString ---

KxStValueString::KxStValueString() = default;
KxStValueString::KxStValueString(const CString& format) { setFormatString(format); }
KxStValueString::~KxStValueString() = default;

CString KxStValueString::formatStringDefault() { return CString(L"<[(Cp)]>"); }

CString KxStValueString::valueString(const CString& value) {
  CString text = value;
  switch (m_capitalization) {
    case KxSt::kCapitalPreserve: return text;
    case KxSt::kCapitalUpper: return text.MakeUpper();
    case KxSt::kCapitalLower: return text.MakeLower();
    case KxSt::kCapitalTitle:
      // Each character that starts the text or follows a blank goes to upper
      // case; everything else stays as given.
      for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L' ' || (i > 0 && text[i - 1] != L' ')) continue;
        // A one-character string is used so that this mode follows the same case mapping as the
        // upper-case mode.
        CString one(text[i]);
        one.MakeUpper();
        text.SetAt(i, one[0]);
      }
      return text;
    default: return CString();
  }
}

// Passes no format on purpose of order: the variant becomes plain text first and the
// capitalization is applied once, by the overload above. Real numbers in the variant therefore
// arrive with the plain two-decimal rounding.
CString KxStValueString::valueString(const COleVariant& value) { return valueString(kxstVariantToString(value, nullptr)); }

int KxStValueString::isFormatStringValid(const CString& format) const { return KxStValueString().setFormatString(format); }

CString KxStValueString::formatString() { return composeFormat(enumValueToString(m_capitalization)); }

int KxStValueString::setFormatString(const CString& format) { return readFormat(format, m_capitalization); }

// --- KxStValueDouble ---

KxStValueDouble::KxStValueDouble() = default;
KxStValueDouble::KxStValueDouble(const CString& format) { setFormatString(format); }
KxStValueDouble::~KxStValueDouble() = default;

// The attributes stand in the order in which formatString joins them: precision, rounding, sign,
// decimal character, dropped decimals, output.
CString KxStValueDouble::formatStringDefault() { return CString(L"<[(P2|Rn|Sn|Ap|En|Of)]>"); }

namespace {

// Fixed-point text of a finite number with `decimals` decimals; the
// runtime's conversion of the exact binary value.
CString Fixed(double value, int decimals) {
  CString text;
  text.Format(L"%.*f", decimals, value);
  return text;
}

}  // namespace

namespace {

// Decimals of x that still carry meaning: a double holds about 15
// significant digits, so 6012345.67 written with ten decimals reads
// "6012345.6699999999" and 6012345.2 reads "6012345.2000000002". The up and
// truncating modes look at at most this many decimals (ten for numbers
// below 100000), so binary noise neither cuts nor lifts the last decimal.
int MeaningfulDecimals(double x) {
  // Counts the digits before the decimal point and leaves the rest of the 15 for decimals:
  // 6012345.67 has 7, so 8 decimals remain, and 0.5 is capped at 10. The limit of 16 rounds also
  // ends the loop for an infinite number, and the clamp keeps the result from going negative.
  int digits = 1;
  for (double a = std::fabs(x); a >= 10.0 && digits < 16; a /= 10.0) ++digits;
  return std::clamp(15 - digits, 0, 10);
}

}  // namespace

// Writes x with the given number of decimals under one of four rounding modes; another mode gives
// empty text. KxStValueDouble::valueString passes the absolute value, so there "up" means away
// from zero.
CString kxp::values::RoundText(double x, int precision, int rounding) {
  const int decimals = MeaningfulDecimals(x);
  switch (rounding) {
    case KxSt::kRoundNormal: return kxstDoubleToString(x, precision, 0, L'0');
    case KxSt::kRoundUp: {
      // Any decimal other than 0 after the kept ones (up to the tenth) lifts
      // the last kept decimal: mark it with a 9 and round.
      CString t = Fixed(x, decimals);
      const int dot = t.Find(L'.');
      // With nothing after the kept decimals the ten-decimal text is rounded
      // to the precision as it stands.
      if (dot < 0 || precision >= decimals) {
        double v = x;
        kxutStringToDouble(t, v);
        return kxstDoubleToString(v, precision, 0, L'0');
      }
      double tail = 0;
      // For 2.341 at precision 2 the tail "10000000" is not zero, so the third decimal becomes 9
      // and 2.349 rounds to 2.35. For 2.34 the tail is zero, the digit stays 0, and the result is
      // still 2.34.
      if (kxutStringToDouble(t.Mid(dot + 1 + precision), tail) && tail != 0) t.SetAt(dot + 1 + precision, L'9');
      t = t.Left(dot + 2 + precision);
      double v = 0;
      kxutStringToDouble(t, v);
      return kxstDoubleToString(v, precision, 0, L'0');
    }
    case KxSt::kRoundTruncate: {
      // Cut from ten decimals: a precision past ten keeps the ten.
      const int kept = std::min(precision, 10);
      // The number written with its meaningful decimals is cut when it reads
      // back as x itself, so 6012345.67 (stored as ...66999999) is not cut to
      // 6012345.66 or ...66999999; any other x is cut from its ten-decimal
      // text, never rounded up first (100000.9999999996 at 0 decimals stays
      // 100000).
      CString t = kxstDoubleToString(x, decimals, 0, L'0');
      double v = 0;
      if (!kxutStringToDouble(t, v) || v != x) t = kxstDoubleToString(x, 10, 0, L'0');
      const int dot = t.Find(L'.');
      if (dot < 0) return kept == 0 ? t : kxstDoubleToString(x, kept, 0, L'0');
      // From here the text is cut, not rounded: 2.349 at precision 2 gives "2.34". The zeros are
      // for texts with fewer decimals than asked for: 60123456.5 has 7 meaningful decimals, so
      // precision 8 needs one more.
      if (kept == 0) return t.Left(dot);
      while (t.GetLength() < dot + 1 + kept) t += L'0';
      return t.Left(dot + 1 + kept);
    }
    case KxSt::kRoundEven: {
      // Works on the text with one extra decimal. When that decimal is 5, it is replaced so that
      // normal rounding lands on an even digit: 2.345 at precision 2 has an even 4 before it,
      // becomes 2.344 and gives 2.34, while 2.335 has an odd 3, becomes 2.336 and also gives 2.34.
      CString t = kxstDoubleToString(x, precision + 1, 0, L'0');
      const int n = t.GetLength();
      if (n >= 2 && t[n - 1] == L'5') {
        int kept = n - 2;
        // At precision 0 the character before the extra decimal is the dot, so the digit to test
        // is one further left: "2.5" looks at the 2 and becomes "2.4".
        if (t[kept] == L'.') --kept;
        if (kept >= 0 && t[kept] >= L'0' && t[kept] <= L'9') {
          t.SetAt(n - 1, ((t[kept] - L'0') % 2 == 1) ? L'6' : L'4');
          double v = 0;
          kxutStringToDouble(t, v);
          return kxstDoubleToString(v, precision, 0, L'0');
        }
      }
      return kxstDoubleToString(x, precision, 0, L'0');
    }
    default: return CString();
  }
}

CString KxStValueDouble::roundValue(double x) {
  // Used for the whole-number test alone; RoundText below gets the unrounded x. With dropped
  // decimals 11.9999999999 rounds to 12 here and is written as "12", whatever the rounding mode.
  const double a = kxutRoundDouble(x, 8);
  if (m_dropDecimal == KxSt::kDropDecimalYes) {
    if (kxp::values::IsZero(x)) return CString(L"0");
    // Whole when a leaves no remainder (within the point tolerance) by its
    // integer part; the 8-decimal rounding may leave a hair of binary noise
    // (12.000000000000002 for 12), which the tolerance absorbs.
    const double whole = std::trunc(a);
    // The test on x keeps numbers below 1 out, for which whole could be zero and fmod would return
    // NaN. They take the normal path through RoundText.
    if (std::trunc(x) != 0 && kxp::values::IsZero(std::fmod(a, whole))) {
      if (std::fabs(whole) <= static_cast<double>(std::numeric_limits<int>::max()))
        return kxstIntegerToString(static_cast<int>(whole), 0, L'0');
      // Above the int range the integer writer would overflow (6e9 would read
      // "1705032704"): the whole number is written from the double itself.
      return Fixed(whole, 0);
    }
  }
  return kxp::values::RoundText(x, m_precision, m_rounding);
}

namespace {

// The sign and decimal character rules of a real-number value applied to the
// text of a number whose sign is that of `x`.
CString Decorate(const KxStValueDouble& v, CString t, double x) {
  if (v.decimalCharacter() == KxSt::kDecimalComma) t.Replace(L'.', L',');
  if (v.output() == KxSt::kOutputDecimalCharacter || t.IsEmpty()) return t;
  switch (v.sign()) {
    case KxSt::kSignNegative: return x < 0 ? L"-" + t : t;
    case KxSt::kSignBrackets: return x < 0 ? L"(" + t + L")" : t;
    case KxSt::kSignAlways: return x > 0 ? L"+" + t : (x < 0 ? L"-" + t : t);
    default: return t;
  }
}

}  // namespace

CString KxStValueDouble::valueString(double x) {
  if (x == kxp::values::kNoValue) return CString(L".");
  // Rounding sees the absolute value, so the text carries no minus sign that would get in the way
  // of the cutting below or be doubled by Decorate.
  CString t = roundValue(std::fabs(x));
  double read = 0;
  // No sign on a number that rounds to zero. Zero is tested exactly, not
  // within the point tolerance: at 8 decimals the shown 0.00000001 is within
  // 1e-8 of zero, and -0.00000001 would lose its minus sign.
  if (kxutStringToDouble(t, read) && read == 0) x = 1;
  // The dot must be found before Decorate runs, because that may turn it into a comma. For "3.14"
  // the left part is "3" and the right part "14"; with no dot in the text, the right part is
  // empty.
  const int dot = t.Find(L'.');
  switch (m_output) {
    case KxSt::kOutputLeftOfDecimal:
      if (dot >= 0) t = t.Left(dot);
      break;
    case KxSt::kOutputRightOfDecimal: t = dot >= 0 ? t.Mid(dot + 1) : CString(); break;
    case KxSt::kOutputDecimalCharacter: t = dot >= 0 ? CString(L".") : CString(); break;
    default: break;
  }
  return Decorate(*this, t, x);
}

CString KxStValueDouble::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

// A plain real number has no unit, so both directions return the value unchanged.
double KxStValueDouble::valueToUnits(double value) const { return value; }
double KxStValueDouble::unitsToValue(double value) const { return value; }

CString KxStValueDouble::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value);
}

// Reads back what valueString writes: with brackets and a decimal comma, "(1,5)" becomes "1.5" and
// then -1.5. A closing parenthesis at the end is what marks the number as negative. On a return of
// 0 the value is not changed.
int KxStValueDouble::promptToValue(const CString& input, double& value) const {
  CString text = input;
  if (text == L".") {
    value = kxp::values::kNoValue;
    return 1;
  }
  bool negate = false;
  if (m_sign == KxSt::kSignBrackets && !text.IsEmpty() && text[text.GetLength() - 1] == L')') {
    text.Remove(L'(');
    text.Remove(L')');
    negate = true;
  }
  if (m_decimal == KxSt::kDecimalComma) text.Replace(L',', L'.');
  // Tested a second time because removing brackets or replacing the comma can leave a lone dot, as
  // with "(.)" or ",".
  if (text == L".") {
    value = kxp::values::kNoValue;
    return 1;
  }
  double number = 0;
  if (!kxutStringToDouble(text, number)) return 0;
  value = negate ? -number : number;
  return 1;
}

// Takes the sign off a typed text and reports it in negative, leaving the digits for the caller to
// read. Brackets and a minus cancel out: "(-5)" leaves "5" with negative false. Returns 0 when no
// text is left, as for "-"; text and negative may have been changed by then.
int kxp::values::TakeTypedSign(const KxStValueDouble& v, CString& text, bool& negative, bool minusBehind,
                                bool decimalComma) {
  negative = false;
  if (v.sign() == KxSt::kSignBrackets && !text.IsEmpty() && text[text.GetLength() - 1] == L')') {
    text.Remove(L'(');
    text.Remove(L')');
    negative = true;
  }
  if (minusBehind && v.sign() == KxSt::kSignSymbolAfter && !text.IsEmpty() && text[text.GetLength() - 1] == L'-')
    text = L"-" + text.Left(text.GetLength() - 1);
  if (text.IsEmpty()) return 0;
  if (text[0] == L'-') {
    text.Delete(0);
    negative = !negative;
  }
  if (text.IsEmpty()) return 0;
  if (decimalComma && v.decimalCharacter() == KxSt::kDecimalComma) text.Replace(L',', L'.');
  return 1;
}

int KxStValueDouble::setFormat(CStringArray& attributes) {
  // The same six members in the same order appear in formatString and setFormatString below; a new
  // attribute has to be added in all three places.
  return takeAll(attributes, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output);
}

// Builds the form analyzeFormatString reads: name "Len" with "P2|Rn" gives "<[Len(P2|Rn)]>". The
// attributes must not be empty, since the parser refuses "()".
CString KxStValue::composeFormat(const CString& attributes) const { return L"<[" + m_name + L"(" + attributes + L")]>"; }

CString KxStValueDouble::formatString() {
  return composeFormat(joinAttributes(m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output));
}

int KxStValueDouble::setFormatString(const CString& format) { return readFormat(format, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output); }

// The trial object is a plain KxStValueDouble, so the format is judged by the six attributes of
// this class.
int KxStValueDouble::isFormatStringValid(const CString& format) const { return KxStValueDouble().setFormatString(format); }
