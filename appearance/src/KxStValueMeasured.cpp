// The measured values: unit conversions, prompt abbreviations and the
// format strings with their unit attribute.
#include <appearance/KxStValueMeasured.h>

#include <mfc/Variant.h>

#include "KxStValueSupport.h"

namespace {

// Turns numbers kept in one base unit per quantity into display text and back, and reads and
// writes the format strings that choose the display unit. The distance, area, volume, mass and
// time classes each pair a unit table with m_unit, which indexes it; shared helpers find the row,
// then multiply by its factor for display or divide by it for input. Number text, number parsing
// and the other format attributes come from KxStValueDouble. The no-value marker bypasses the
// factor both ways and is shown as a dot. The paper class has no table and adds fixed millimetre
// text.
struct Unit {
  double factor;  // stored number x factor = display number
  const wchar_t* abbreviation;
};

// Distance, stored in metres.
const Unit kDistanceUnits[] = {{1000.0, L"мм"},
                               {100.0, L"см"},
                               {10.0, L"дм"},
                               {1.0, L"м"},
                               {1.0 / 1000.0, L"км"},
                               {100.0 * 0.3937007874015748, L"дюйм"},
                               {3.2808398950131235, L"фут"},
                               {1.0936132983377078, L"ярд"},
                               {0.6215040397762586 / 1000.0, L"миля"}};
// Area, stored in square metres.
const Unit kAreaUnits[] = {{1.0, L"кв. м"},
                           {2.4721105373325387 / 10000.0, L"акр"},
                           {1.0 / 10000.0, L"га"},
                           {1.0 / 1000000.0, L"кв. км"},
                           {10.763910416709722, L"кв. фут"},
                           {1.1959900463010802, L"кв. ярд"},
                           {0.38626727145820916 / 1000000.0, L"кв. миля"}};
// Volume, stored in cubic metres.
const Unit kVolumeUnits[] = {{1.0, L"куб. м"},
                             {1000000.0 * 0.06102374409473228, L"куб. дюйм"},
                             {35.31466672148859, L"куб. фут"},
                             {1.3079506193143922, L"куб. ярд"}};
// Mass, stored in kilograms.
const Unit kMassUnits[] = {{1000.0, L"г"}, {1.0, L"кг"}, {1.0 / 100.0, L"ц"}, {1.0 / 1000.0, L"т"}};
// Time, stored in hours.
const Unit kTimeUnits[] = {{3600.0, L"с"}, {60.0, L"м"}, {1.0, L"ч"}, {1.0 / 24.0, L"д"}, {1.0 / 24.0 / 365.0, L"г"}};

// The enum code is used directly as the row index, so the row order of each table must follow the
// numbering of its unit enum. The length N comes from the array itself, so a row added at the end
// widens the accepted range without another edit.
template <std::size_t N>
const Unit* Find(const Unit (&units)[N], int code) {
  // A code outside the table gives null instead of a read past its end. With the four mass rows,
  // codes 0 to 3 find a row and 4 or -1 give null, which callers treat as factor 1 and no
  // abbreviation.
  return code >= 0 && code < static_cast<int>(N) ? &units[code] : nullptr;
}

// Divisions where the table divides keep the tabled numbers exact.
double ToUnits(const Unit* unit, double value) { return unit == nullptr ? value : value * unit->factor; }
// Exact inverse in form of ToUnits: it divides by the same factor, so each factor in the tables
// must be non-zero. A null unit passes the number through in both directions.
double FromUnits(const Unit* unit, double value) { return unit == nullptr ? value : value / unit->factor; }

}  // namespace

// --- KxStValueDistance ---

KxStValueDistance::KxStValueDistance() = default;
// The result of setFormatString is dropped here, so a format that is refused leaves m_name and
// m_unit as the default construction set them.
KxStValueDistance::KxStValueDistance(const CString& format) { setFormatString(format); }
KxStValueDistance::~KxStValueDistance() = default;

// The unit attribute stands first and the attributes shared with plain doubles follow, the same
// order that formatString composes.
CString KxStValueDistance::formatStringDefault() { return CString(L"<[(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"); }

// Takes a stored number in metres and converts it itself, so callers must not convert beforehand
// or the factor is applied twice.
CString KxStValueDistance::valueString(double value) {
  // The marker is tested before the conversion, because a scaled marker would no longer compare
  // equal to kNoValue and would be printed as a number.
  if (value == kxp::values::kNoValue) return CString(L".");
  return KxStValueDouble::valueString(valueToUnits(value));
}

// The variant must already hold a double in metres: dblVal is read as it stands, with no
// conversion from another variant type.
CString KxStValueDistance::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

// For the centimetre row 2.5 m becomes 2.5 x 100 = 250.
double KxStValueDistance::valueToUnits(double value) const { return ToUnits(Find(kDistanceUnits, m_unit), value); }
double KxStValueDistance::unitsToValue(double value) const { return FromUnits(Find(kDistanceUnits, m_unit), value); }

CString KxStValueDistance::unitAbbreviation() const {
  const Unit* unit = Find(kDistanceUnits, m_unit);
  return unit == nullptr ? CString() : CString(unit->abbreviation);
}

// The dot is returned alone, without a unit. Other values get the text of valueString, already in
// the display unit, followed directly by the abbreviation with no space added.
CString KxStValueDistance::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + unitAbbreviation();
}

// Reverses valueToPrompt. With centimetres selected, "250см" loses its unit text, parses as 250
// and is stored as 250 / 100 = 2.5 m. Returns 1 on success; on 0 the caller's value is left
// untouched.
int KxStValueDistance::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kxp::values::kNoValue;
    return 1;
  }
  CString text = input;
  // Only the abbreviation of the currently selected unit is taken out. Text of another unit stays
  // in the string and reaches the number parser; it does not switch the unit.
  kxp::values::RemoveAll(text, unitAbbreviation());
  double number = 0;
  if (!KxStValueDouble::promptToValue(text, number)) return 0;
  // The base parser can itself report the no-value marker, which must be stored unchanged;
  // dividing it would turn it into an ordinary number.
  value = number == kxp::values::kNoValue ? number : unitsToValue(number);
  return 1;
}

// Writes the unit's enum name, a bar and then the double attributes, so that setFormatString can
// find the unit among the attributes again.
CString KxStValueDistance::formatString() { return composeFormat(enumValueToString(m_unit) + L"|" + doubleAttributes()); }

// Works in steps on local copies: split the format, take the unit, then hand the attributes to the
// base. The name and the unit are stored only after both the split and setFormat succeed, so a
// refused format changes neither of them.
int KxStValueDistance::setFormatString(const CString& format) {
  CString name;
  CStringArray attributes;
  if (!analyzeFormatString(format, name, attributes)) return 0;
  // The local starts from the current unit, and m_unit itself is not touched while the format can
  // still be refused.
  KxSt::DistanceUnitType unit = m_unit;
  takeAttribute(attributes, unit);
  if (!setFormat(attributes)) return 0;
  m_name = name;
  m_unit = unit;
  return 1;
}

// Tries the format on a temporary default object, so the check runs the same steps as a real
// change but leaves this object as it is.
int KxStValueDistance::isFormatStringValid(const CString& format) const { return KxStValueDistance().setFormatString(format); }

// --- KxStValueArea ---

KxStValueArea::KxStValueArea() = default;
KxStValueArea::KxStValueArea(const CString& format) { setFormatString(format); }
KxStValueArea::~KxStValueArea() = default;

CString KxStValueArea::formatStringDefault() { return CString(L"<[(Usq_m|P2|Rn|Sn|Ap|En|Of)]>"); }

// Expects square metres. The marker check has to stay ahead of the conversion, as for distances.
CString KxStValueArea::valueString(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return KxStValueDouble::valueString(valueToUnits(value));
}

CString KxStValueArea::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

// For hectares 25000 square metres become 25000 / 10000 = 2.5.
double KxStValueArea::valueToUnits(double value) const { return ToUnits(Find(kAreaUnits, m_unit), value); }
double KxStValueArea::unitsToValue(double value) const { return FromUnits(Find(kAreaUnits, m_unit), value); }

CString KxStValueArea::unitAbbreviation() const {
  const Unit* unit = Find(kAreaUnits, m_unit);
  return unit == nullptr ? CString() : CString(unit->abbreviation);
}

CString KxStValueArea::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + unitAbbreviation();
}

// The dot is accepted before any unit text is removed. For hectares "2.5га" gives 2.5, stored as
// 2.5 / (1 / 10000) = 25000 square metres.
int KxStValueArea::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kxp::values::kNoValue;
    return 1;
  }
  CString text = input;
  // These abbreviations contain a dot and a space, as in "кв. м". The whole text is removed before
  // parsing so that its dot does not reach the number parser.
  kxp::values::RemoveAll(text, unitAbbreviation());
  double number = 0;
  if (!KxStValueDouble::promptToValue(text, number)) return 0;
  value = number == kxp::values::kNoValue ? number : unitsToValue(number);
  return 1;
}

CString KxStValueArea::formatString() { return composeFormat(enumValueToString(m_unit) + L"|" + doubleAttributes()); }

// The unit is read into a local of the area enum; m_name and m_unit change together at the end or
// not at all.
int KxStValueArea::setFormatString(const CString& format) {
  CString name;
  CStringArray attributes;
  if (!analyzeFormatString(format, name, attributes)) return 0;
  KxSt::AreaUtitType unit = m_unit;
  takeAttribute(attributes, unit);
  if (!setFormat(attributes)) return 0;
  m_name = name;
  m_unit = unit;
  return 1;
}

int KxStValueArea::isFormatStringValid(const CString& format) const { return KxStValueArea().setFormatString(format); }

// --- KxStValueVolume ---

KxStValueVolume::KxStValueVolume() = default;
KxStValueVolume::KxStValueVolume(const CString& format) { setFormatString(format); }
KxStValueVolume::~KxStValueVolume() = default;

CString KxStValueVolume::formatStringDefault() { return CString(L"<[(Ucb_m|P2|Rn|Sn|Ap|En|Of)]>"); }

// Expects cubic metres and scales once; an unknown unit code leaves the number in cubic metres.
CString KxStValueVolume::valueString(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return KxStValueDouble::valueString(valueToUnits(value));
}

CString KxStValueVolume::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

// One cubic metre is 1000000 x 0.0610237..., about 61023.74 cubic inches; the row writes the
// product out from cubic centimetres.
double KxStValueVolume::valueToUnits(double value) const { return ToUnits(Find(kVolumeUnits, m_unit), value); }
double KxStValueVolume::unitsToValue(double value) const { return FromUnits(Find(kVolumeUnits, m_unit), value); }

CString KxStValueVolume::unitAbbreviation() const {
  const Unit* unit = Find(kVolumeUnits, m_unit);
  return unit == nullptr ? CString() : CString(unit->abbreviation);
}

CString KxStValueVolume::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + unitAbbreviation();
}

// Failure of the number parser returns 0 before value is assigned, so a caller can keep its old
// volume.
int KxStValueVolume::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kxp::values::kNoValue;
    return 1;
  }
  CString text = input;
  kxp::values::RemoveAll(text, unitAbbreviation());
  double number = 0;
  if (!KxStValueDouble::promptToValue(text, number)) return 0;
  value = number == kxp::values::kNoValue ? number : unitsToValue(number);
  return 1;
}

CString KxStValueVolume::formatString() { return composeFormat(enumValueToString(m_unit) + L"|" + doubleAttributes()); }

// Attributes must be split before the unit can be taken, and the unit is taken before the base
// receives the same array.
int KxStValueVolume::setFormatString(const CString& format) {
  CString name;
  CStringArray attributes;
  if (!analyzeFormatString(format, name, attributes)) return 0;
  KxSt::VolumeUnitType unit = m_unit;
  takeAttribute(attributes, unit);
  if (!setFormat(attributes)) return 0;
  m_name = name;
  m_unit = unit;
  return 1;
}

int KxStValueVolume::isFormatStringValid(const CString& format) const { return KxStValueVolume().setFormatString(format); }

// --- KxStValueMass ---

KxStValueMass::KxStValueMass() = default;
KxStValueMass::KxStValueMass(const CString& format) { setFormatString(format); }
KxStValueMass::~KxStValueMass() = default;

CString KxStValueMass::formatStringDefault() { return CString(L"<[(Ukg|P2|Rn|Sn|Ap|En|Of)]>"); }

CString KxStValueMass::valueString(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return KxStValueDouble::valueString(valueToUnits(value));
}

CString KxStValueMass::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

// 250 kg become 250 / 100 = 2.5 in the "ц" row and 0.25 in the "т" row.
double KxStValueMass::valueToUnits(double value) const { return ToUnits(Find(kMassUnits, m_unit), value); }
double KxStValueMass::unitsToValue(double value) const { return FromUnits(Find(kMassUnits, m_unit), value); }

CString KxStValueMass::unitAbbreviation() const {
  const Unit* unit = Find(kMassUnits, m_unit);
  return unit == nullptr ? CString() : CString(unit->abbreviation);
}

CString KxStValueMass::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + unitAbbreviation();
}

// With "т" selected, "0.25т" parses as 0.25 and is stored as 0.25 / (1 / 1000) = 250 kg.
int KxStValueMass::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kxp::values::kNoValue;
    return 1;
  }
  CString text = input;
  kxp::values::RemoveAll(text, unitAbbreviation());
  double number = 0;
  if (!KxStValueDouble::promptToValue(text, number)) return 0;
  value = number == kxp::values::kNoValue ? number : unitsToValue(number);
  return 1;
}

CString KxStValueMass::formatString() { return composeFormat(enumValueToString(m_unit) + L"|" + doubleAttributes()); }

// Returns 1 only when the whole format is accepted; a 0 leaves the previous name and mass unit in
// force.
int KxStValueMass::setFormatString(const CString& format) {
  CString name;
  CStringArray attributes;
  if (!analyzeFormatString(format, name, attributes)) return 0;
  KxSt::MassUnitType unit = m_unit;
  takeAttribute(attributes, unit);
  if (!setFormat(attributes)) return 0;
  m_name = name;
  m_unit = unit;
  return 1;
}

int KxStValueMass::isFormatStringValid(const CString& format) const { return KxStValueMass().setFormatString(format); }

// --- KxStValueTime ---

KxStValueTime::KxStValueTime() = default;
KxStValueTime::KxStValueTime(const CString& format) { setFormatString(format); }
KxStValueTime::~KxStValueTime() = default;

CString KxStValueTime::formatStringDefault() { return CString(L"<[(Uh|P2|Rn|Sn|Ap|En|Of)]>"); }

CString KxStValueTime::valueString(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return KxStValueDouble::valueString(valueToUnits(value));
}

CString KxStValueTime::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

// Values are in hours: 1.5 becomes 90 in the minutes row. The last row counts a year as 365 days,
// so 8760 hours give 1 and leap days are not considered.
double KxStValueTime::valueToUnits(double value) const { return ToUnits(Find(kTimeUnits, m_unit), value); }
double KxStValueTime::unitsToValue(double value) const { return FromUnits(Find(kTimeUnits, m_unit), value); }

CString KxStValueTime::unitAbbreviation() const {
  const Unit* unit = Find(kTimeUnits, m_unit);
  return unit == nullptr ? CString() : CString(unit->abbreviation);
}

CString KxStValueTime::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + unitAbbreviation();
}

// The text is read in the selected unit: with minutes, "90м" is stored as 90 / 60 = 1.5 hours.
int KxStValueTime::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kxp::values::kNoValue;
    return 1;
  }
  CString text = input;
  kxp::values::RemoveAll(text, unitAbbreviation());
  double number = 0;
  if (!KxStValueDouble::promptToValue(text, number)) return 0;
  value = number == kxp::values::kNoValue ? number : unitsToValue(number);
  return 1;
}

CString KxStValueTime::formatString() { return composeFormat(enumValueToString(m_unit) + L"|" + doubleAttributes()); }

// The name and time unit are committed last, after the base has accepted the remaining attributes.
int KxStValueTime::setFormatString(const CString& format) {
  CString name;
  CStringArray attributes;
  if (!analyzeFormatString(format, name, attributes)) return 0;
  KxSt::TimeUnitType unit = m_unit;
  takeAttribute(attributes, unit);
  if (!setFormat(attributes)) return 0;
  m_name = name;
  m_unit = unit;
  return 1;
}

int KxStValueTime::isFormatStringValid(const CString& format) const { return KxStValueTime().setFormatString(format); }

// --- KxStValuePaper ---

KxStValuePaper::KxStValuePaper() = default;
KxStValuePaper::KxStValuePaper(const CString& format) { setFormatString(format); }
KxStValuePaper::~KxStValuePaper() = default;

// The number is not scaled here, so it is taken to be in millimetres already, and the suffix is
// constant.
CString KxStValuePaper::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + L"мм";
}

int KxStValuePaper::promptToValue(const CString& input, double& value) const {
  CString text = input;
  // A lone dot goes to the base parser as it is. Other input loses the millimetre text first, and
  // the parsed number is handed back without any factor.
  if (text != L".") kxp::values::RemoveAll(text, CString(L"мм"));
  return KxStValueDouble::promptToValue(text, value);
}
