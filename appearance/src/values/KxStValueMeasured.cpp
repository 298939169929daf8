// The measured values: unit conversions, prompt abbreviations and the
// format strings with their unit attribute.
#include <appearance/KxStValueMeasured.h>

#include <mfc/Variant.h>

#include "KxStValueSupport.h"

namespace {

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

template <std::size_t N>
const Unit* Find(const Unit (&units)[N], int code) {
  return code >= 0 && code < static_cast<int>(N) ? &units[code] : nullptr;
}

// The table row of a unit setting, or null outside the table.
const Unit* FindUnit(KxSt::DistanceUnitType unit) { return Find(kDistanceUnits, unit); }
const Unit* FindUnit(KxSt::AreaUtitType unit) { return Find(kAreaUnits, unit); }
const Unit* FindUnit(KxSt::VolumeUnitType unit) { return Find(kVolumeUnits, unit); }
const Unit* FindUnit(KxSt::MassUnitType unit) { return Find(kMassUnits, unit); }
const Unit* FindUnit(KxSt::TimeUnitType unit) { return Find(kTimeUnits, unit); }

}  // namespace

// --- KxStValueMeasured ---

template <class UnitType>
KxStValueMeasured<UnitType>::~KxStValueMeasured() = default;

template <class UnitType>
CString KxStValueMeasured<UnitType>::valueString(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return KxStValueDouble::valueString(valueToUnits(value));
}

template <class UnitType>
CString KxStValueMeasured<UnitType>::valueString(const COleVariant& value) {
  return valueString(static_cast<double>(value.dblVal));
}

// Divisions where the table divides keep the tabled numbers exact.
template <class UnitType>
double KxStValueMeasured<UnitType>::valueToUnits(double value) const {
  const Unit* unit = FindUnit(m_unit);
  return unit == nullptr ? value : value * unit->factor;
}

template <class UnitType>
double KxStValueMeasured<UnitType>::unitsToValue(double value) const {
  const Unit* unit = FindUnit(m_unit);
  return unit == nullptr ? value : value / unit->factor;
}

template <class UnitType>
CString KxStValueMeasured<UnitType>::unitAbbreviation() const {
  const Unit* unit = FindUnit(m_unit);
  return unit == nullptr ? CString() : CString(unit->abbreviation);
}

template <class UnitType>
CString KxStValueMeasured<UnitType>::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + unitAbbreviation();
}

template <class UnitType>
int KxStValueMeasured<UnitType>::promptToValue(const CString& input, double& value) const {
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

template <class UnitType>
CString KxStValueMeasured<UnitType>::formatString() {
  return composeFormat(enumValueToString(m_unit) + L"|" + doubleAttributes());
}

template <class UnitType>
int KxStValueMeasured<UnitType>::setFormatString(const CString& format) {
  return readDoubleFormat(format, m_unit);
}

template class KxStValueMeasured<KxSt::DistanceUnitType>;
template class KxStValueMeasured<KxSt::AreaUtitType>;
template class KxStValueMeasured<KxSt::VolumeUnitType>;
template class KxStValueMeasured<KxSt::MassUnitType>;
template class KxStValueMeasured<KxSt::TimeUnitType>;

// --- KxStValueDistance ---

KxStValueDistance::KxStValueDistance() : KxStValueMeasured(KxSt::kDistanceMeter) {}
KxStValueDistance::KxStValueDistance(const CString& format) : KxStValueMeasured(KxSt::kDistanceMeter) {
  setFormatString(format);
}
KxStValueDistance::~KxStValueDistance() = default;

CString KxStValueDistance::formatStringDefault() { return CString(L"<[(Uds_m|P2|Rn|Sn|Ap|En|Of)]>"); }

int KxStValueDistance::isFormatStringValid(const CString& format) const {
  return KxStValueDistance().setFormatString(format);
}

// --- KxStValueArea ---

KxStValueArea::KxStValueArea() : KxStValueMeasured(KxSt::kAreaSquareMeter) {}
KxStValueArea::KxStValueArea(const CString& format) : KxStValueMeasured(KxSt::kAreaSquareMeter) {
  setFormatString(format);
}
KxStValueArea::~KxStValueArea() = default;

CString KxStValueArea::formatStringDefault() { return CString(L"<[(Usq_m|P2|Rn|Sn|Ap|En|Of)]>"); }

int KxStValueArea::isFormatStringValid(const CString& format) const { return KxStValueArea().setFormatString(format); }

// --- KxStValueVolume ---

KxStValueVolume::KxStValueVolume() : KxStValueMeasured(KxSt::kVolumeCubicMeter) {}
KxStValueVolume::KxStValueVolume(const CString& format) : KxStValueMeasured(KxSt::kVolumeCubicMeter) {
  setFormatString(format);
}
KxStValueVolume::~KxStValueVolume() = default;

CString KxStValueVolume::formatStringDefault() { return CString(L"<[(Ucb_m|P2|Rn|Sn|Ap|En|Of)]>"); }

int KxStValueVolume::isFormatStringValid(const CString& format) const {
  return KxStValueVolume().setFormatString(format);
}

// --- KxStValueMass ---

KxStValueMass::KxStValueMass() : KxStValueMeasured(KxSt::kMassKilogram) {}
KxStValueMass::KxStValueMass(const CString& format) : KxStValueMeasured(KxSt::kMassKilogram) {
  setFormatString(format);
}
KxStValueMass::~KxStValueMass() = default;

CString KxStValueMass::formatStringDefault() { return CString(L"<[(Ukg|P2|Rn|Sn|Ap|En|Of)]>"); }

int KxStValueMass::isFormatStringValid(const CString& format) const { return KxStValueMass().setFormatString(format); }

// --- KxStValueTime ---

KxStValueTime::KxStValueTime() : KxStValueMeasured(KxSt::kTimeHour) {}
KxStValueTime::KxStValueTime(const CString& format) : KxStValueMeasured(KxSt::kTimeHour) { setFormatString(format); }
KxStValueTime::~KxStValueTime() = default;

CString KxStValueTime::formatStringDefault() { return CString(L"<[(Uh|P2|Rn|Sn|Ap|En|Of)]>"); }

int KxStValueTime::isFormatStringValid(const CString& format) const { return KxStValueTime().setFormatString(format); }

// --- KxStValuePaper ---

KxStValuePaper::KxStValuePaper() = default;
KxStValuePaper::KxStValuePaper(const CString& format) { setFormatString(format); }
KxStValuePaper::~KxStValuePaper() = default;

CString KxStValuePaper::valueToPrompt(double value) {
  if (value == kxp::values::kNoValue) return CString(L".");
  return valueString(value) + L"мм";
}

int KxStValuePaper::promptToValue(const CString& input, double& value) const {
  CString text = input;
  if (text != L".") kxp::values::RemoveAll(text, CString(L"мм"));
  return KxStValueDouble::promptToValue(text, value);
}
