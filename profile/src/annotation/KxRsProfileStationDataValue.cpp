// The rows of profile station data records: station resolution, column
// content and filing.
#include "KxRsProfileStationDataValue.h"

#include "KxDbProfile.h"
#include "KxRsProfilePVI.h"
#include "KxRsProfileStationData.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueBase.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Distance below which a free station counts as lying on the profile's start or end. It is a
// static member, so a change affects the snapping of each row at once.
double KxRsProfileStationDataValue::realStationTolerance = 0.01;

namespace {

// The PVI index meaning "the last PVI of the profile, however many" (the
// largest 32-bit integer).
constexpr int kPfSdLastPVI = 2147483647;

// A (station, PVI index) pair resolved against the profile; free stations
// snap to the profile's start or end when `snap` is set.
double PfSdResolve(const KxDbProfile* profile, double station, int index, bool snap) {
  // A null profile counts as having no PVIs, so an index then falls through to the no-value result
  // at the end instead of reaching a dereference.
  const int pvis = profile != nullptr ? profile->pviCount() : 0;
  // On a profile without PVIs the last-PVI code fails this test and the range test below as well,
  // so it yields kNoValue.
  if (index == kPfSdLastPVI && pvis > 0) return profile->pviLast()->station();
  // Index -1 marks a free station: the stored number is used. With any other index the stored
  // station is ignored.
  if (index == -1) {
    if (!snap || profile == nullptr) return station;
    // The start test measures against the first PVI's station, or 0.0 when there are none, but
    // returns the profile's own startStation(). With a first PVI at 100.0 and a tolerance of 0.01,
    // a station of 100.004 returns startStation(), while 100.02 goes on to the end test.
    const double first = pvis > 0 ? profile->pviAt(0)->station() : 0.0;
    const double tol = KxRsProfileStationDataValue::realStationTolerance;
    if (std::fabs(station - first) < tol) return profile->startStation();
    // Reached only when the start did not match, so on a profile shorter than the tolerance the
    // start wins.
    if (std::fabs(station - profile->endStation()) < tol) return profile->endStation();
    return station;
  }
  // The PVI is looked up on each call, so a row tied to an index follows that PVI when it moves.
  // An index at or past the count, or below -1, gives kNoValue; with 5 PVIs the valid indexes are
  // 0 to 4.
  if (index >= 0 && index < pvis) return profile->pviAt(index)->station();
  return KxSt::kNoValue;
}

}  // namespace

KxRsProfileStationDataValue::KxRsProfileStationDataValue(ZcDbObject* owner) : KxRsObject(owner) {}

// The base is built with a null owner rather than the source's, and the assignment operator then
// copies the row's fields, including the parent pointer. The source must be open for read.
KxRsProfileStationDataValue::KxRsProfileStationDataValue(const KxRsProfileStationDataValue& other)
    : KxRsObject(nullptr) {
  *this = other;
}

// Copies the row's own fields and leaves the base object alone. The parent pointer is copied as it
// is, so both rows take column types and formats from the same record. A field added to the class
// has to be added here too, or copies will lose it.
KxRsProfileStationDataValue& KxRsProfileStationDataValue::operator=(const KxRsProfileStationDataValue& other) {
  assertWriteEnabled();
  other.assertReadEnabled();
  m_pParent = other.m_pParent;
  m_station = other.m_station;
  m_stationPVI = other.m_stationPVI;
  m_elevation = other.m_elevation;
  m_startStation = other.m_startStation;
  m_startStationPVI = other.m_startStationPVI;
  m_endStation = other.m_endStation;
  m_endStationPVI = other.m_endStationPVI;
  m_startElevation = other.m_startElevation;
  m_endElevation = other.m_endElevation;
  m_integers = other.m_integers;
  m_reals = other.m_reals;
  m_texts = other.m_texts;
  m_visibility = other.m_visibility;
  return *this;
}

KxRsProfileStationDataValue::~KxRsProfileStationDataValue() = default;

// --- stations ---

double KxRsProfileStationDataValue::realStation(const KxDbProfile* profile) const {
  assertReadEnabled();
  return PfSdResolve(profile, m_station, m_stationPVI, true);
}

// Resolves both ends and returns the lower one, so the result does not depend on which end was
// stored as the start. The setters order only two free ends or two PVI ends; a mixed pair, such as
// a free start at 300 and an end PVI at 200, is put in order here and gives 200.
double KxRsProfileStationDataValue::realStartStation(const KxDbProfile* profile) const {
  assertReadEnabled();
  const double a = PfSdResolve(profile, m_startStation, m_startStationPVI, true);
  const double b = PfSdResolve(profile, m_endStation, m_endStationPVI, true);
  // The sentinel must be tested before std::min, which would otherwise treat it as an ordinary
  // station.
  if (a == KxSt::kNoValue || b == KxSt::kNoValue) return KxSt::kNoValue;
  return std::min(a, b);
}

// Counterpart of realStartStation that takes the higher end. Snapping is off here, so a free
// station comes back exactly as stored.
double KxRsProfileStationDataValue::realEndStation(const KxDbProfile* profile) const {
  assertReadEnabled();
  const double a = PfSdResolve(profile, m_startStation, m_startStationPVI, false);
  const double b = PfSdResolve(profile, m_endStation, m_endStationPVI, false);
  if (a == KxSt::kNoValue || b == KxSt::kNoValue) return KxSt::kNoValue;
  return std::max(a, b);
}

// Averages the two resolved ends: 100 and 250 give 175. If either end cannot be resolved, both
// calls return kNoValue and so does this one.
double KxRsProfileStationDataValue::realMiddleStation(const KxDbProfile* profile) const {
  const double a = realStartStation(profile);
  const double b = realEndStation(profile);
  if (a == KxSt::kNoValue || b == KxSt::kNoValue) return KxSt::kNoValue;
  return (a + b) / 2.0;
}

double KxRsProfileStationDataValue::station() const { assertReadEnabled(); return m_station; }
void KxRsProfileStationDataValue::setStation(double station) {
  assertWriteEnabled();
  m_station = station;
  // Resetting the index makes the row free; otherwise PfSdResolve would go on using the PVI and
  // ignore the new station.
  m_stationPVI = -1;
}
int KxRsProfileStationDataValue::stationPVI() const { assertReadEnabled(); return m_stationPVI; }
// The stored station is kept but has no effect on realStation while the index is not -1.
void KxRsProfileStationDataValue::setStationPVI(int index) { assertWriteEnabled(); m_stationPVI = index; }
double KxRsProfileStationDataValue::startStation() const { assertReadEnabled(); return m_startStation; }

// Two free ends stay ordered by station.
void KxRsProfileStationDataValue::setStartStation(double station) {
  assertWriteEnabled();
  // Swaps only when the end is free and has a value. With a free end at 100, setting the start to
  // 150 stores start 100 and end 150. Callers therefore cannot assume that startStation() returns
  // what they just set.
  if (station > m_endStation && m_endStation != KxSt::kNoValue && m_endStationPVI == -1) {
    m_startStation = m_endStation;
    m_endStation = station;
    m_startStationPVI = -1;
    m_endStationPVI = -1;
    return;
  }
  // An end tied to a PVI is not compared here, because its station is unknown without the profile;
  // realStartStation and realEndStation sort that case out.
  m_startStation = station;
  m_startStationPVI = -1;
}

int KxRsProfileStationDataValue::startStationPVI() const { assertReadEnabled(); return m_startStationPVI; }

// Two PVI ends stay ordered by index (the last-PVI code after every index).
void KxRsProfileStationDataValue::setStartStationPVI(int index) {
  assertWriteEnabled();
  // A free end has no index to compare with, so the start index is stored directly. Equal indexes
  // are allowed.
  if (m_endStationPVI == -1 || m_endStationPVI >= index) {
    m_startStationPVI = index;
    return;
  }
  // The old end becomes the start and the new index the end: with an end index of 2, setting the
  // start to 5 stores 2 and 5.
  m_startStationPVI = m_endStationPVI;
  m_endStationPVI = index;
}

double KxRsProfileStationDataValue::endStation() const { assertReadEnabled(); return m_endStation; }

void KxRsProfileStationDataValue::setEndStation(double station) {
  assertWriteEnabled();
  // Mirror of setStartStation: with a free start at 200, setting the end to 120 stores start 120
  // and end 200. A start without a value is left out of the comparison.
  if (m_startStation > station && m_startStation != KxSt::kNoValue && m_startStationPVI == -1) {
    m_endStation = m_startStation;
    m_startStation = station;
    m_startStationPVI = -1;
    m_endStationPVI = -1;
    return;
  }
  m_endStation = station;
  m_endStationPVI = -1;
}

int KxRsProfileStationDataValue::endStationPVI() const { assertReadEnabled(); return m_endStationPVI; }

void KxRsProfileStationDataValue::setEndStationPVI(int index) {
  assertWriteEnabled();
  // The last-PVI code is the largest int, so it passes this test against any start index and is
  // stored as the end without a swap.
  if (m_startStationPVI == -1 || index >= m_startStationPVI) {
    m_endStationPVI = index;
    return;
  }
  m_endStationPVI = m_startStationPVI;
  m_startStationPVI = index;
}

double KxRsProfileStationDataValue::elevation() const { assertReadEnabled(); return m_elevation; }
void KxRsProfileStationDataValue::setElevation(double value) { assertWriteEnabled(); m_elevation = value; }
double KxRsProfileStationDataValue::startElevation() const { assertReadEnabled(); return m_startElevation; }
void KxRsProfileStationDataValue::setStartElevation(double value) { assertWriteEnabled(); m_startElevation = value; }
double KxRsProfileStationDataValue::endElevation() const { assertReadEnabled(); return m_endElevation; }
void KxRsProfileStationDataValue::setEndElevation(double value) { assertWriteEnabled(); m_endElevation = value; }
int KxRsProfileStationDataValue::visibility() const { assertReadEnabled(); return m_visibility; }
void KxRsProfileStationDataValue::setVisibility(int value) { assertWriteEnabled(); m_visibility = value; }

// --- columns ---

int KxRsProfileStationDataValue::valueInteger(int index) const { assertReadEnabled(); return m_integers.at(index); }
// Each column has a slot in all three arrays, and the typed getters read their own array without
// looking at the column's type or converting. An index outside the array, negative ones included,
// makes at() throw std::out_of_range.
double KxRsProfileStationDataValue::valueDouble(int index) const { assertReadEnabled(); return m_reals.at(index); }
CString KxRsProfileStationDataValue::valueString(int index) const { assertReadEnabled(); return m_texts.at(index); }
void KxRsProfileStationDataValue::getValue(int index, int& value) const { value = valueInteger(index); }
void KxRsProfileStationDataValue::getValue(int index, double& value) const { value = valueDouble(index); }
void KxRsProfileStationDataValue::getValue(int index, CString& value) const { value = valueString(index); }

// Picks the array by the column type the parent reports. Without a parent the type is unknown and
// the text is returned; any type other than integer or string is read as a real.
void KxRsProfileStationDataValue::getValue(int index, COleVariant& value) const {
  assertReadEnabled();
  if (m_pParent == nullptr) {
    value = COleVariant(m_texts.at(index));
    return;
  }
  const int type = m_pParent->valueType(index);
  if (type == KxSt::kValueInteger) value = COleVariant(m_integers.at(index));
  else if (type == KxSt::kValueString) value = COleVariant(m_texts.at(index));
  else value = COleVariant(m_reals.at(index));
}

// Writes only the array that matches the argument's type; the column's other two slots keep their
// values. An integer stored in a real column is therefore not seen by valueDisplay, which reads
// the real slot.
void KxRsProfileStationDataValue::setValue(int index, int value) { assertWriteEnabled(); m_integers.at(index) = value; }
void KxRsProfileStationDataValue::setValue(int index, double value) { assertWriteEnabled(); m_reals.at(index) = value; }
void KxRsProfileStationDataValue::setValue(int index, const CString& value) {
  assertWriteEnabled();
  m_texts.at(index) = value;
}

// Resizes the three arrays together so that one index is valid in all of them. assign() replaces
// the old content, so every column restarts at 0, 0.0 and empty text even if the count is
// unchanged. Zero or a negative count removes all columns.
void KxRsProfileStationDataValue::setColumnCount(int n) {
  assertWriteEnabled();
  const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
  m_integers.assign(size, 0);
  m_reals.assign(size, 0.0);
  m_texts.assign(size, CString());
}

// Formats a column by building a temporary value object of the column's type, giving it the
// parent's format string and letting it render the stored number or text. The unique_ptr frees the
// object on every return path.
CString KxRsProfileStationDataValue::valueDisplay(int index) const {
  assertReadEnabled();
  const CString text = m_texts.at(index);
  if (m_pParent == nullptr) return text;
  const CString name = m_pParent->name();
  std::unique_ptr<KxStValue> value(
      kxstDefaultValue(static_cast<KxSt::ValueType>(m_pParent->valueType(index)), name.GetString(), nullptr));
  // A column type that names no value type (a type byte read from a damaged
  // file) makes no value object: using it would dereference null and stop
  // the host, so the stored text is shown as it is.
  if (!value) return text;
  value->setFormatString(m_pParent->valueFormat(index));
  // The array is chosen by the type the created object reports, so the argument matches the object
  // doing the formatting.
  switch (value->valueType()) {
    case KxSt::kValueInteger: return value->valueString(m_integers.at(index));
    case KxSt::kValueString: return value->valueString(text);
    default: return value->valueString(m_reals.at(index));
  }
}

// Gives a column as a number: integers are widened, reals returned directly and texts parsed. A
// missing parent or a text that does not parse gives 0.0, which callers cannot tell from a stored
// zero.
double KxRsProfileStationDataValue::valueForExpression(int index) const {
  assertReadEnabled();
  if (m_pParent == nullptr) return 0.0;
  const int type = m_pParent->valueType(index);
  if (type == KxSt::kValueInteger) return m_integers.at(index);
  if (type != KxSt::kValueString) return m_reals.at(index);
  double parsed = 0.0;
  if (!kxstStringToDouble(m_texts.at(index), parsed)) return 0.0;
  return parsed;
}

KxRsProfileStationData* KxRsProfileStationDataValue::parentData() const {
  assertReadEnabled();
  return m_pParent;
}

int KxRsProfileStationDataValue::valueType(int index) const {
  assertReadEnabled();
  // The string default agrees with getValue and valueDisplay, which also fall back to the text
  // when there is no parent.
  return m_pParent != nullptr ? m_pParent->valueType(index) : KxSt::kValueString;
}

int KxRsProfileStationDataValue::isValueRange() const {
  assertReadEnabled();
  return m_pParent != nullptr ? m_pParent->isValueRange() : 0;
}

// Stores everything as given, without the start and end ordering of the single setters, and leaves
// the parent untouched. The three arrays must have the same length, because dwgOutFields takes the
// column count from the texts and uses it to index the other two.
void KxRsProfileStationDataValue::setData(double station, int stationPVI, double startStation, int startStationPVI,
                                          double endStation, int endStationPVI, double elevation,
                                          double startElevation, double endElevation,
                                          const std::vector<int>& integers, const std::vector<double>& reals,
                                          const std::vector<CString>& texts, int visibility) {
  assertWriteEnabled();
  m_station = station;
  m_stationPVI = stationPVI;
  m_startStation = startStation;
  m_startStationPVI = startStationPVI;
  m_endStation = endStation;
  m_endStationPVI = endStationPVI;
  m_elevation = elevation;
  m_startElevation = startElevation;
  m_endElevation = endElevation;
  m_integers = integers;
  m_reals = reals;
  m_texts = texts;
  m_visibility = visibility;
}

void KxRsProfileStationDataValue::getData(double& station, int& stationPVI, double& startStation,
                                          int& startStationPVI, double& endStation, int& endStationPVI,
                                          double& elevation, double& startElevation, double& endElevation,
                                          std::vector<int>& integers, std::vector<double>& reals,
                                          std::vector<CString>& texts, int& visibility) const {
  assertReadEnabled();
  station = m_station;
  stationPVI = m_stationPVI;
  startStation = m_startStation;
  startStationPVI = m_startStationPVI;
  endStation = m_endStation;
  endStationPVI = m_endStationPVI;
  elevation = m_elevation;
  startElevation = m_startElevation;
  endElevation = m_endElevation;
  integers = m_integers;
  reals = m_reals;
  texts = m_texts;
  visibility = m_visibility;
}

// --- filing ---

Zcad::ErrorStatus KxRsProfileStationDataValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The version goes first because dwgInFields chooses its field layout from it. A failure here
  // stops at once; errors in later writes are picked up by the filer status returned at the end.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // The order from here on is the one case 5 of dwgInFields reads. Any change needs a new version
  // number and a new case there, or existing drawings would be read out of step.
  filer->writeDouble(m_station);
  filer->writeInt32(m_stationPVI);
  filer->writeDouble(m_elevation);
  filer->writeDouble(m_startStation);
  filer->writeInt32(m_startStationPVI);
  filer->writeDouble(m_endStation);
  filer->writeInt32(m_endStationPVI);
  filer->writeDouble(m_startElevation);
  filer->writeDouble(m_endElevation);
  filer->writeBoolean(m_visibility);
  // The count precedes the columns so the reader knows how many follow. Each column is written
  // with its integer, real and text whatever its type, so reading needs no parent.
  filer->writeInt32(static_cast<std::int32_t>(m_texts.size()));
  for (std::size_t i = 0; i < m_texts.size(); ++i) {
    filer->writeInt32(m_integers[i]);
    filer->writeDouble(m_reals[i]);
    filer->writeString(m_texts[i]);
  }
  return filer->filerStatus();
}

namespace {

// Reads one column (integer, real, text) onto the back of the arrays.
void PfSdReadColumn(ZcDbDwgFiler* filer, std::vector<int>& integers, std::vector<double>& reals,
                    std::vector<CString>& texts) {
  // The locals start at zero and empty so that a defined value is appended even if a read leaves
  // them unset. All three arrays grow by one each time, which keeps their lengths equal.
  std::int32_t i = 0;
  double r = 0.0;
  CString t;
  filer->readInt32(&i);
  filer->readDouble(&r);
  filer->readString(t);
  integers.push_back(i);
  reals.push_back(r);
  texts.push_back(t);
}

}  // namespace

Zcad::ErrorStatus KxRsProfileStationDataValue::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // On failure this returns before any member is changed, so the row keeps its earlier content.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // PfSdReadColumn appends, so columns already in the object would otherwise stay in front of
  // those read.
  m_integers.clear();
  m_reals.clear();
  m_texts.clear();
  std::int32_t pvi = 0;
  int flag = 0;
  // Shared by versions 2 to 5, which store a count followed by that many columns.
  auto readColumns = [&]() {
    std::int32_t n = 0;
    filer->readInt32(&n);
    // After a failed read the count means nothing, so no columns are read.
    if (filer->filerStatus() != Zcad::eOk) return;
    // A damaged count would make the reader allocate and loop without end.
    if (!kxst::countFits(filer, n, 4 + 8 + 2)) {
      // A column takes at least 14 bytes: 4 for the integer, 8 for the real and 2 for the text. A
      // count of 1000 thus needs at least 14,000 bytes to be plausible. A refused count leaves the
      // arrays empty.
      kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
      return;
    }
    for (std::int32_t c = 0; c < n; ++c) PfSdReadColumn(filer, m_integers, m_reals, m_texts);
  };
  // Each case reads exactly the fields its version wrote, in that order. Fields a version lacks,
  // such as the PVI indexes in versions 1 and 2, keep the values the object held before the call.
  switch (version) {
    case 1:
      filer->readDouble(&m_station);
      filer->readDouble(&m_startStation);
      filer->readDouble(&m_endStation);
      // Version 1 has exactly one column, stored without a count and ahead of the visibility flag.
      PfSdReadColumn(filer, m_integers, m_reals, m_texts);
      filer->readBoolean(&flag);
      m_visibility = flag;
      break;
    case 2:
      filer->readDouble(&m_station);
      filer->readDouble(&m_startStation);
      filer->readDouble(&m_endStation);
      // From version 2 on the flag comes before the columns.
      filer->readBoolean(&flag);
      m_visibility = flag;
      readColumns();
      break;
    case 3:
    case 4:
      filer->readDouble(&m_station);
      // Versions 3 and 4 put a PVI index directly after each station.
      filer->readInt32(&pvi);
      m_stationPVI = pvi;
      filer->readDouble(&m_startStation);
      filer->readInt32(&pvi);
      m_startStationPVI = pvi;
      filer->readDouble(&m_endStation);
      filer->readInt32(&pvi);
      m_endStationPVI = pvi;
      // The only difference between versions 3 and 4 is this elevation, which sits after the end's
      // PVI index.
      if (version == 4) filer->readDouble(&m_elevation);
      filer->readBoolean(&flag);
      m_visibility = flag;
      readColumns();
      break;
    case 5:
      filer->readDouble(&m_station);
      filer->readInt32(&pvi);
      m_stationPVI = pvi;
      // Version 5 moves the elevation up behind the row's own station and index, and adds the
      // start and end elevations before the flag. This is why it cannot share the case above.
      filer->readDouble(&m_elevation);
      filer->readDouble(&m_startStation);
      filer->readInt32(&pvi);
      m_startStationPVI = pvi;
      filer->readDouble(&m_endStation);
      filer->readInt32(&pvi);
      m_endStationPVI = pvi;
      filer->readDouble(&m_startElevation);
      filer->readDouble(&m_endElevation);
      filer->readBoolean(&flag);
      m_visibility = flag;
      readColumns();
      break;
    default:
      break;
  }
  // The reads above are not checked one by one; an error the filer recorded during any of them is
  // reported here. The row may then be partly filled, so callers must check the result before
  // using it.
  return filer->filerStatus();
}
