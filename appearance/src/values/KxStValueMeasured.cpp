// The measured values: unit conversions, prompt abbreviations and the
// format strings with their unit attribute.
#include <appearance/KxStValueMeasured.h>

#include <mfc/Variant.h>

#include "KxStValueSupport.h"

namespace {

// A unit's conversion in the tabled steps: stored x mul / div1 / div2 x post
// is the display number. Steps of 1 are exact, so every unit converts by
// exactly the operations of its table; the inverse undoes them in reverse.
struct Unit {
  // Applied first. 2 m in inches is 2 x 100 = 200 before the last step.
  double mul;
  // Scales down to a larger unit: 1500 m divided by 1000 gives 1.5 km.
  double div1;
  // A second divisor, different from 1 just for years: 8760 hours / 24 / 365 = 1. A year is
  // therefore a fixed 365 days.
  double div2;
  // Applied last, after the metric scaling: inches are made from centimetres, miles from
  // kilometres and acres from hectares. The 200 cm above become about 78.74 inches.
  double post;
  // Shown after the number in prompts and stripped from typed text, so changing it also changes
  // what input is accepted.
  const wchar_t* abbreviation;
};

// Distance, stored in metres.
const Unit kDistanceUnits[] = {{1000.0, 1, 1, 1, L"мм"},
                               {100.0, 1, 1, 1, L"см"},
                               {10.0, 1, 1, 1, L"дм"},
                               {1.0, 1, 1, 1, L"м"},
                               {1.0, 1000.0, 1, 1, L"км"},
                               {100.0, 1, 1, 0.3937007874015748, L"дюйм"},
                               {3.2808398950131235, 1, 1, 1, L"фут"},
                               {1.0936132983377078, 1, 1, 1, L"ярд"},
                               {1.0, 1000.0, 1, 0.6215040397762586, L"миля"}};
// Area, stored in square metres.
const Unit kAreaUnits[] = {{1.0, 1, 1, 1, L"кв. м"},
                           {1.0, 10000.0, 1, 2.4721105373325387, L"акр"},
                           {1.0, 10000.0, 1, 1, L"га"},
                           {1.0, 1000000.0, 1, 1, L"кв. км"},
                           {10.763910416709722, 1, 1, 1, L"кв. фут"},
                           {1.1959900463010802, 1, 1, 1, L"кв. ярд"},
                           {1.0, 1000000.0, 1, 0.38626727145820916, L"кв. миля"}};
// Volume, stored in cubic metres.
const Unit kVolumeUnits[] = {{1.0, 1, 1, 1, L"куб. м"},
                             {1000000.0, 1, 1, 0.06102374409473228, L"куб. дюйм"},
                             {35.31466672148859, 1, 1, 1, L"куб. фут"},
                             {1.3079506193143922, 1, 1, 1, L"куб. ярд"}};
// Mass, stored in kilograms.
const Unit kMassUnits[] = {
    {1000.0, 1, 1, 1, L"г"}, {1.0, 1, 1, 1, L"кг"}, {1.0, 100.0, 1, 1, L"ц"}, {1.0, 1000.0, 1, 1, L"т"}};
// Time, stored in hours.
const Unit kTimeUnits[] = {{3600.0, 1, 1, 1, L"с"},
                           {60.0, 1, 1, 1, L"м"},
                           {1.0, 1, 1, 1, L"ч"},
                           {1.0, 24.0, 1, 1, L"д"},
                           {1.0, 24.0, 365.0, 1, L"г"}};

// The setting's numeric code is used directly as the row index. Rows must therefore stay in the
// order of the enumerators, and a new unit needs its row at the matching position.
template <std::size_t N>
const Unit* Find(const Unit (&units)[N], int code) {
  // A code below zero or past the last row gives null, which the conversions treat as "no
  // conversion" and unitAbbreviation as an empty text.
  return code >= 0 && code < static_cast<int>(N) ? &units[code] : nullptr;
}

// The table row of a unit setting, or null outside the table.
const Unit* FindUnit(KxSt::DistanceUnitType unit) { return Find(kDistanceUnits, unit); }
// The overloads pick the table from the enum type of the setting. This lets the shared macro write
// FindUnit(m_unit) for every measured class, and a new kind needs its own table and overload.
const Unit* FindUnit(KxSt::AreaUtitType unit) { return Find(kAreaUnits, unit); }
const Unit* FindUnit(KxSt::VolumeUnitType unit) { return Find(kVolumeUnits, unit); }
const Unit* FindUnit(KxSt::MassUnitType unit) { return Find(kMassUnits, unit); }
const Unit* FindUnit(KxSt::TimeUnitType unit) { return Find(kTimeUnits, unit); }

double ToDisplay(const Unit* unit, double value) {
  // The steps run strictly from left to right. With a null unit the stored number is shown
  // unchanged.
  return unit == nullptr ? value : value * unit->mul / unit->div1 / unit->div2 * unit->post;
}

double ToStored(const Unit* unit, double value) {
  // Undoes the last step first: 2 years become 2 / 1 x 365 x 24 / 1 = 17520 hours. A step added to
  // ToDisplay needs its inverse here in the mirrored place, or typed values would drift from shown
  // ones.
  return unit == nullptr ? value : value / unit->post * unit->div2 * unit->div1 / unit->mul;
}

}  // namespace

// The members every measured kind declares (KXST_MEASURED_VALUE_MEMBERS).
#define KXST_MEASURED_VALUE_DEFINE(Class)                                                      \
  CString Class::valueString(double value) {                                                   \
    if (value == kxp::values::kNoValue) return CString(L".");                                  \
    return KxStValueDouble::valueString(valueToUnits(value));                                  \
  }                                                                                            \
  CString Class::valueString(const COleVariant& value) {                                       \
    return valueString(static_cast<double>(value.dblVal));                                     \
  }                                                                                            \
  int Class::isFormatStringValid(const CString& format) const {                                \
    return Class().setFormatString(format);                                                    \
  }                                                                                            \
  CString Class::formatString() {                                                              \
    return composeFormat(enumValueToString(m_unit) + L"|" +                                    \
                         joinAttributes(m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, \
                                        m_output));                                            \
  }                                                                                            \
  int Class::setFormatString(const CString& format) {                                          \
    return readFormat(format, m_unit, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, \
                      m_output);                                                               \
  }                                                                                            \
  double Class::valueToUnits(double value) const { return ToDisplay(FindUnit(m_unit), value); } \
  double Class::unitsToValue(double value) const { return ToStored(FindUnit(m_unit), value); }  \
  CString Class::unitAbbreviation() const {                                                    \
    const Unit* unit = FindUnit(m_unit);                                                       \
    return unit == nullptr ? CString() : CString(unit->abbreviation);                          \
  }                                                                                            \
  CString Class::valueToPrompt(double value) {                                                 \
    if (value == kxp::values::kNoValue) return CString(L".");                                  \
    return valueString(value) + unitAbbreviation();                                            \
  }                                                                                            \
  int Class::promptToValue(const CString& input, double& value) const {                        \
    if (input == L".") {                                                                       \
      value = kxp::values::kNoValue;                                                           \
      return 1;                                                                                \
    }                                                                                          \
    CString text = input;                                                                      \
    kxp::values::RemoveAll(text, unitAbbreviation());                                          \
    double number = 0;                                                                         \
    if (!KxStValueDouble::promptToValue(text, number)) return 0;                               \
    /* A typed "." is no value: converting -1e20 into the storage unit would */                \
    /* make it an ordinary (huge) number and lose the no-value mark. */                        \
    value = number == kxp::values::kNoValue ? number : unitsToValue(number);                   \
    return 1;                                                                                  \
  }

// --- KxStValueDistance ---

KXST_MEASURED_VALUE_DEFINE(KxStValueDistance)

KxStValueDistance::KxStValueDistance() = default;
KxStValueDistance::KxStValueDistance(const CString& format) {
  // The macro's setFormatString does the reading. Its result is dropped here, so a rejected text
  // goes unreported.
  setFormatString(format);
}
KxStValueDistance::~KxStValueDistance() = default;

// The seven fields follow the order in which the macro's formatString writes them: unit,
// precision, rounding, sign, decimal character, dropping of decimals, output. The other measured
// defaults keep this layout and differ in the unit field.
CString KxStValueDistance::formatStringDefault() { return CString(L"<[(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"); }

// --- KxStValueArea ---

KXST_MEASURED_VALUE_DEFINE(KxStValueArea)

KxStValueArea::KxStValueArea() = default;
// The value is held in square metres whatever unit the format selects, so changing the format
// changes the text and not the number: 25000 is shown as 2.5 in hectares.
KxStValueArea::KxStValueArea(const CString& format) {
  setFormatString(format);
}
KxStValueArea::~KxStValueArea() = default;

CString KxStValueArea::formatStringDefault() { return CString(L"<[(Usq_m|P2|Rn|Sn|Ap|En|Of)]>"); }

// --- KxStValueVolume ---

KXST_MEASURED_VALUE_DEFINE(KxStValueVolume)

KxStValueVolume::KxStValueVolume() = default;
// Stored cubic metres are converted when text is made or read, so 2 is shown as about 70.63 in
// cubic feet.
KxStValueVolume::KxStValueVolume(const CString& format) {
  setFormatString(format);
}
KxStValueVolume::~KxStValueVolume() = default;

CString KxStValueVolume::formatStringDefault() { return CString(L"<[(Ucb_m|P2|Rn|Sn|Ap|En|Of)]>"); }

// --- KxStValueMass ---

KXST_MEASURED_VALUE_DEFINE(KxStValueMass)

KxStValueMass::KxStValueMass() = default;
// The stored unit is the kilogram: 250 is shown as 250000 in grams, 2.5 in "ц" and 0.25 in "т".
KxStValueMass::KxStValueMass(const CString& format) {
  setFormatString(format);
}
KxStValueMass::~KxStValueMass() = default;

CString KxStValueMass::formatStringDefault() { return CString(L"<[(Ukg|P2|Rn|Sn|Ap|En|Of)]>"); }

// --- KxStValueTime ---

KXST_MEASURED_VALUE_DEFINE(KxStValueTime)

KxStValueTime::KxStValueTime() = default;
// The stored unit is the hour, so 36 is shown as 1.5 in days. Minutes share the abbreviation "м"
// with metres, and this does not clash because each class strips the abbreviation of its own
// current unit.
KxStValueTime::KxStValueTime(const CString& format) { setFormatString(format); }
KxStValueTime::~KxStValueTime() = default;

CString KxStValueTime::formatStringDefault() { return CString(L"<[(Uh|P2|Rn|Sn|Ap|En|Of)]>"); }

// --- KxStValuePaper ---

KxStValuePaper::KxStValuePaper() = default;
// The format has no unit table behind it here, unlike the classes built by the macro.
KxStValuePaper::KxStValuePaper(const CString& format) { setFormatString(format); }
KxStValuePaper::~KxStValuePaper() = default;

// The number is written as it is and the millimetre mark is fixed, so no conversion takes place in
// either direction.
CString KxStValuePaper::valueToPrompt(double value) {
  // Without this test the no-value mark would get a unit after its point, and promptToValue
  // compares with a bare ".".
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + L"мм";
}

// Accepts the number with or without the millimetre mark, so "12.5мм" and "12.5" read the same.
int KxStValuePaper::promptToValue(const CString& input, double& value) const {
  CString text = input;
  if (text != L".") kxp::values::RemoveAll(text, CString(L"мм"));
  // The result of the plain number reader is passed on directly, since the typed number is already
  // in the stored unit. A bare "." also goes to it.
  return KxStValueDouble::promptToValue(text, value);
}
