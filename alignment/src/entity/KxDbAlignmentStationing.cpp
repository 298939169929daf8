// The alignment's stationing: lengths and stations, the station alignment,
// points and offsets, and the picket positions labels are laid out by; and
// the PI descriptions kept in step with the plan.
#include "KxAgStationText.h"
#include "KxAgNoValue.h"
#include "KxDbAlignment.h"

#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <ge/GeTol.h>
#include <mfc/Variant.h>

#include <cmath>

namespace {

using KxAg::kNoValue;
// Both coordinates carry the no-value, so a caller that takes only the length or only the offset
// out of the result still sees the failure.
const ZcGePoint2d kUndefined(kNoValue, kNoValue);

}  // namespace

// --- equations ---

KxStStationEquations& KxDbAlignment::refreshedEquations() const {
  // The equations are set again from the alignment's members at each access, so a changed plan
  // length, start station or order is picked up without any notification. The result refers to one
  // shared member: a later call refreshes the same object that an earlier caller still holds.
  m_equations.set(m_startInternalStation, m_stationOrder, m_plan.length(), m_bUseEquations);
  return m_equations;
}

KxStStationEquations& KxDbAlignment::equations() {
  assertReadEnabled();
  return refreshedEquations();
}

const KxStStationEquations& KxDbAlignment::equations() const {
  assertReadEnabled();
  return refreshedEquations();
}

// Picks the equations that stations are counted by: those of the station alignment while one is in
// use, otherwise the alignment's own, refreshed first. The cast is needed because the method is
// const and its result is not.
KxStStationEquations* KxDbAlignment::workEquations() const {
  assertReadEnabled();
  if (m_bUseStationAlignment != 0) return const_cast<KxStStationEquations*>(&m_stationAlignmentEquations);
  return &refreshedEquations();
}

// --- lengths, stations, points ---

double KxDbAlignment::lengthToStation(double length) const {
  // A plain linear count from the start station: with a start of 1000, length 250 gives 1250 when
  // stations increase and 750 when they decrease. The length is taken as it comes; it is not
  // converted between the two plans here.
  const KxStStationEquations* e = workEquations();
  return e->stationOrder() == KxSt::kStationIncreasing ? e->startStation() + length : e->startStation() - length;
}

// The inverse of lengthToStation: with a start of 1000, station 1250 (increasing) or 750
// (decreasing) gives length 250 again.
double KxDbAlignment::stationToLength(double station) const {
  const KxStStationEquations* e = workEquations();
  return e->stationOrder() == KxSt::kStationIncreasing ? station - e->startStation() : e->startStation() - station;
}

// A nonzero flag converts a length along this alignment to one along the station alignment, and 0
// converts back. The result can be the no-value, which callers have to test before they calculate
// with it.
double KxDbAlignment::convertLength(double length, int toStationAlignment) const {
  assertReadEnabled();
  if (m_bUseStationAlignment == 0) return length;
  return kxdbConvertLength(length, m_plan, m_stationAlignmentPlan, toStationAlignment);
}

// With a station alignment in use the point is measured from that line, and the result is then
// expressed for this alignment. If any step has no answer the whole result is undefined, so no
// half-valid pair gets out.
ZcGePoint2d KxDbAlignment::stationOffset(const ZcGePoint2d& point) const {
  assertReadEnabled();
  if (m_bUseStationAlignment == 0) return m_plan.stationOffset(point);
  double s = kNoValue, o = kNoValue;
  m_stationAlignmentPlan.stationOffset(point, s, o);
  if (s == kNoValue) return kUndefined;
  const double length = convertLength(s, 0);
  if (length == kNoValue) return kUndefined;
  const ZcGePoint2d foot = m_plan.pointLocation(length, 0.0);
  if (KxAg::isUndefinedPoint(foot)) return kUndefined;
  // The foot is this alignment's own point at the converted length, and o2 is how far it lies from
  // the station alignment. A point 12 away from the station alignment whose foot is 5 away gets
  // the offset 12 - 5 = 7.
  const double o2 = m_stationAlignmentPlan.stationOffset(foot).y;
  if (o2 == kNoValue) return kUndefined;
  return ZcGePoint2d(length, o - o2);
}

void KxDbAlignment::stationOffset(const ZcGePoint2d& point, double& length, double& offset) const {
  const ZcGePoint2d so = stationOffset(point);
  length = so.x;
  offset = so.y;
}

ZcGePoint2d KxDbAlignment::pointLocation(double length, double offset) const {
  assertReadEnabled();
  if (m_bUseStationAlignment == 0) return m_plan.pointLocation(length, offset);
  const ZcGePoint2d p = m_plan.pointLocation(length, 0.0);
  if (KxAg::isUndefinedPoint(p)) return kUndefined;
  // The reverse of stationOffset: the alignment's own distance from the station alignment is added
  // to the wanted offset. With o0 = 5 and an offset of 7 the point is placed 12 from the station
  // alignment, at the converted length.
  const double o0 = m_stationAlignmentPlan.stationOffset(p).y;
  if (o0 == kNoValue) return kUndefined;
  const double along = convertLength(length, 1);
  if (along == kNoValue) return kUndefined;
  return m_stationAlignmentPlan.pointLocation(along, o0 + offset);
}

ZcGePoint2d KxDbAlignment::pointLocation(const ZcGePoint2d& lengthOffset) const {
  return pointLocation(lengthOffset.x, lengthOffset.y);
}

ZcGeVector2d KxDbAlignment::direction(double length) const {
  assertReadEnabled();
  if (m_bUseStationAlignment == 0) return m_plan.direction(length);
  const ZcGePoint2d p = m_plan.pointLocation(length, 0.0);
  // The direction is that of the station alignment opposite this alignment's point, not that of
  // the alignment itself. Where the point is undefined, the no-value is passed on and the station
  // alignment's plan decides what to answer.
  const double s = KxAg::isUndefinedPoint(p) ? kNoValue : m_stationAlignmentPlan.stationOffset(p).x;
  return m_stationAlignmentPlan.direction(s);
}

double KxDbAlignment::degree(double length) const {
  assertReadEnabled();
  if (m_bUseStationAlignment == 0) return m_plan.degree(length);
  const ZcGePoint2d p = m_plan.pointLocation(length, 0.0);
  const double s = KxAg::isUndefinedPoint(p) ? kNoValue : m_stationAlignmentPlan.stationOffset(p).x;
  return m_stationAlignmentPlan.degree(s);
}

// --- picket positions ---

int KxDbAlignment::getStationLength(ZcArray<double>& lengths, int equationFlag, int withMinor, double step,
                                    KxSt::StationDelimiterDigitType unit) const {
  assertReadEnabled();
  // A step of 0 means no minor stations.
  if (std::fabs(step) <= ZcGeContext::gTol.equalPoint()) {
    // The zero step is also replaced by a nonzero one, so the calls below do not receive a spacing
    // of 0.
    withMinor = 0;
    step = 5.0;
  }
  int result = 0;
  // Station index lists take precedence over regular pickets, and each list belongs to the line
  // currently counted by. The two index branches ignore equationFlag and unit; the last branch is
  // the one that uses them.
  if (m_bUseStationAlignment == 0 && m_bUseStationIndex != 0) {
    result = refreshedEquations().getStationLength(lengths, m_stationIndex, withMinor, step);
  } else if (m_bUseStationAlignment != 0 && m_bStationAlignmentUseStationIndex != 0) {
    result = m_stationAlignmentEquations.getStationLength(lengths, m_stationAlignmentStationIndex, withMinor, step);
  } else {
    result = workEquations()->at(unit).getStationLength(lengths, equationFlag, withMinor, step);
  }
  // Lengths found on the station alignment are turned into lengths along this alignment, which is
  // what callers expect in both modes.
  if (m_bUseStationAlignment != 0) {
    for (int i = 0; i < lengths.length(); ++i) {
      const double v = lengths[i];
      if (v >= 0.0) {
        const double own = convertLength(v, 0);
        lengths[i] = own;
      } else {
        // A negative entry carries a mark in its sign, so its magnitude is converted and the sign
        // put back: -120 whose magnitude converts to 118 becomes -118. A failed conversion keeps
        // the sign as well.
        const double own = convertLength(-v, 0);
        lengths[i] = own == kNoValue ? -kNoValue : -own;
      }
    }
  }
  return result;
}

// Finds neighbouring pickets whose spacing along this alignment differs from their spacing along
// the station alignment. Without a station alignment there is nothing to compare, and the answer
// is 0.
int KxDbAlignment::getIrregularStation(ZcArray<double>& irregularStarts, ZcArray<double>& irregularEnds,
                                       ZcArray<double>& irregularLengths, double tolerance) const {
  assertReadEnabled();
  if (m_bUseStationAlignment == 0) return 0;
  ZcArray<double> list;
  if (getStationLength(list, 0, 0, 5.0, KxSt::kStationDelimiter100) == 0) return 0;
  while (!list.isEmpty() && list.first() == kNoValue) list.removeFirst();
  while (!list.isEmpty() && list.last() == kNoValue) list.removeLast();
  for (int i = 0; i + 1 < list.length(); ++i) {
    const double a = list[i], b = list[i + 1];
    if (a == kNoValue || b == kNoValue) continue;
    const double d = std::fabs(convertLength(b, 1) - convertLength(a, 1));
    // Pickets at 100 and 203.5 here that stand at 100 and 200 on the station alignment give d =
    // 100 and a difference of 3.5, which is recorded for a tolerance of 0.01. The arrays grow in
    // parallel and are not cleared first.
    if (std::fabs((b - a) - d) >= tolerance) {
      irregularStarts.append(a);
      irregularEnds.append(b);
      irregularLengths.append(d);
    }
  }
  // This says that the comparison ran, not that an irregular pair was found.
  return 1;
}

// --- PI descriptions ---

namespace {

// The values of the description being formatted: the callbacks of feature
// data take no context, and one description is formatted at a time.
int g_descriptionCounter = 0;
double g_descriptionStation = kNoValue;

}  // namespace

// The names must match those registered by connectToPIDescriptionData. For another name the value
// is left as it was, and the result is still 1.
int KxDbAlignment::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  if (name == CString(L"Следующий счетчик"))
    value = COleVariant(static_cast<long>(g_descriptionCounter));
  else if (name == CString(L"Пикет"))
    value = COleVariant(g_descriptionStation);
  return 1;
}

const ZcArray<CString>& KxDbAlignment::descriptionPI() const {
  assertReadEnabled();
  return m_descriptionPI;
}

void KxDbAlignment::setDescriptionPI(const ZcArray<CString>& texts) {
  assertWriteEnabled(true, true);
  m_descriptionPI = texts;
}

CString KxDbAlignment::descriptionPI(int index) const {
  assertReadEnabled();
  const int n = m_descriptionPI.length();
  // The first and last texts live in members of their own. Index 0 is tested first, so it is
  // answered even when the list is empty.
  if (index == 0) return m_strDescriptionPIStart;
  if (index == n - 1) return m_strDescriptionPIEnd;
  // The texts are brought in line with the PIs only when the record is read
  // or updateInfoPI runs: a table or label asking for the text of a PI of an
  // alignment built since then would read past the end of the list. Such a
  // PI has no text yet.
  if (index >= n) return CString();
  // The default text is a marker, not something to show: an entry that still equals it gets a text
  // generated from the format.
  if (m_descriptionPI[index] != CString(kDefaultDescription)) return m_descriptionPI[index];
  return formatPIDescription(index);
}

void KxDbAlignment::setDescriptionPI(int index, const CString& text) {
  assertWriteEnabled(true, true);
  const int n = m_descriptionPI.length();
  if (index == 0)
    m_strDescriptionPIStart = text;
  else if (index == n - 1)
    m_strDescriptionPIEnd = text;
  else
    m_descriptionPI[index] = text;
}

int KxDbAlignment::isDescriptionPIChanged(int index) const {
  assertReadEnabled();
  return m_descriptionPI[index] != CString(kDefaultDescription) ? 1 : 0;
}

void KxDbAlignment::removeDescriptionPI(int index) {
  assertWriteEnabled(true, true);
  // Putting the marker back makes descriptionPI generate the text of an inner PI again.
  m_descriptionPI[index] = CString(kDefaultDescription);
}

const ZcArray<ZcGePoint2d>& KxDbAlignment::coordinatesPI() const {
  assertReadEnabled();
  return m_coordinatesPI;
}

// Entry i must belong to entry i of the description list, because findPIDescription uses one index
// for both.
void KxDbAlignment::setCoordiantesPI(const ZcArray<ZcGePoint2d>& points) {
  assertWriteEnabled(true, true);
  m_coordinatesPI = points;
}

ZcGePoint2d KxDbAlignment::descriptionPICoordinate(int index) const {
  assertReadEnabled();
  return m_coordinatesPI[index];
}

void KxDbAlignment::connectToPIDescriptionData(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetValueFunc(&KxDbAlignment::layout_FeatureGetValue);
  data.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Следующий счетчик", nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueStation, L"Пикет", nullptr), 1, 0, 0);
}

// The counter and the station are put into the shared variables before the format is expanded,
// since the callback takes its values from there.
CString KxDbAlignment::formatPIDescription(int index) const {
  KxStFeatureData data;
  connectToPIDescriptionData(data);
  g_descriptionStation = m_plan.stationOffset(m_coordinatesPI[index]).x;
  // Generated descriptions count from 1 for the first PI, whatever number
  // the PI labels start from.
  if (m_bSkipPIRedefinedDescIndexing != 0) {
    // Only PIs that still have the default text are counted. For index 4 with PIs 1 and 2 default
    // and 3 redefined, the counter is 3, where the other branch gives 4.
    int counter = 1;
    for (int k = 1; k < index; ++k)
      if (m_descriptionPI[k] == CString(kDefaultDescription)) ++counter;
    g_descriptionCounter = counter;
  } else {
    g_descriptionCounter = index;
  }
  return kxstContentToDisplay(m_strDescriptionPIFormat, &data);
}

// The first PI within the global tolerance wins. When none matches, text keeps what the caller put
// in, which updateInfoPI uses to supply the default.
int KxDbAlignment::findPIDescription(const ZcGePoint2d& point, CString& text, int remove) {
  for (int i = 0; i < m_coordinatesPI.length(); ++i) {
    if (!m_coordinatesPI[i].isEqualTo(point, ZcGeContext::gTol)) continue;
    text = m_descriptionPI[i];
    if (remove != 0) {
      m_coordinatesPI.removeAt(i);
      m_descriptionPI.removeAt(i);
    }
    return 1;
  }
  return 0;
}

void KxDbAlignment::updatePICoordinates() {
  assertWriteEnabled(true, true);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  if (m_plan.getTangentIntersectionPoints(pis, 0, 1, 0) == 0) return;
  // With a different number of PIs the old texts could not be assigned by index, so the
  // coordinates are left for updateInfoPI to match.
  if (pis.length() != m_descriptionPI.length()) return;
  m_coordinatesPI.setLogicalLength(0);
  for (int i = 0; i < pis.length(); ++i) m_coordinatesPI.append(pis[i].point);
}

void KxDbAlignment::updateInfoPI(int eraseLabels) {
  assertWriteEnabled(true, true);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  if (m_plan.getTangentIntersectionPoints(pis, 0, 1, 0) == 0) return;
  // An equal count is taken to mean that PIs only moved: texts stay at their index and the
  // coordinates are replaced.
  if (pis.length() == m_descriptionPI.length()) {
    m_coordinatesPI.setLogicalLength(0);
    for (int i = 0; i < pis.length(); ++i) m_coordinatesPI.append(pis[i].point);
    return;
  }
  ZcArray<CString> texts;
  ZcArray<ZcGePoint2d> points(0, 8);
  for (int i = 0; i < pis.length(); ++i) {
    CString text(kDefaultDescription);
    // A matched entry is removed from the old lists, so two new PIs at one place cannot both take
    // the same text. A PI inserted between existing ones finds no match and gets the default text.
    findPIDescription(pis[i].point, text, 1);
    points.append(pis[i].point);
    texts.append(text);
  }
  m_descriptionPI = texts;
  m_coordinatesPI = points;
  // Labels are erased only after the count has changed and the new lists are in place. The hook
  // may be unset.
  if (eraseLabels != 0 && s_pErasePILabels != nullptr) s_pErasePILabels(this);
}
