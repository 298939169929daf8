// The superelevation curve: its parameters, filing, naming, critical-station
// list and the normal and interpolated cross-sections.
#include "KxRsSuperElevationCurve.h"

#include "KxAgSuperElevationLinks.h"
#include "KxRsSuperElevation.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>

#include <cmath>

KxRsSuperElevationCurve::KxRsSuperElevationCurve(ZcDbObject* owner) : KxRsObject(owner) {}

// The copy starts without a database owner and the assignment does not take one over from the
// source: setOwnerDbObject() has to be called on the copy, which also passes the owner on to its
// stations.
KxRsSuperElevationCurve::KxRsSuperElevationCurve(const KxRsSuperElevationCurve& other) : KxRsObject(nullptr) {
  *this = other;
}

// Takes over the identifier and the superelevation link but keeps this object's own database
// owner. Since listIndex() searches by identifier, a copy finds the place of the curve it was
// copied from, and prev() and next() give that curve's neighbours.
KxRsSuperElevationCurve& KxRsSuperElevationCurve::operator=(const KxRsSuperElevationCurve& other) {
  // Without this return a self-assignment would clear the list below before its stations are
  // copied.
  if (this == &other) return *this;
  m_identifier = other.m_identifier;
  m_alignCurveNumber = other.m_alignCurveNumber;
  m_name = other.m_name;
  copyParams(other);
  m_bIsCalculated = other.m_bIsCalculated;
  m_pSuperElevation = other.m_pSuperElevation;
  m_stations.removeAll();
  for (const KxRsSuperElevationCriticalStation& station : other.m_stations) {
    // Stations resolve through their curve pointer, so the copy is pointed at this curve; left on
    // the source it would follow the source's plan element and dangle once the source is gone.
    KxRsSuperElevationCriticalStation copy(station);
    copy.setSuperElevationCurve(this);
    copy.KxRsObject::setOwnerDbObject(ownerDbObject());
    m_stations.append(copy);
  }
  // elementIndex() checks this hint against the plan before using it, so a value carried over can
  // cost a search but cannot give a wrong element.
  m_elementIndexHint = other.m_elementIndexHint;
  m_listIndexHint = -1;
  return *this;
}

KxRsSuperElevationCurve::~KxRsSuperElevationCurve() = default;

// Shared by the assignment and setParams(). Identifier, curve number, name, superelevation link,
// stations and the calculated flag are left out, so setParams() changes the parameters without
// changing which curve this is. A new parameter belongs here and in both filing methods.
void KxRsSuperElevationCurve::copyParams(const KxRsSuperElevationCurve& other) {
  m_rotationPoint = other.m_rotationPoint;
  m_alignType = other.m_alignType;
  m_laneLeftNormalWidth = other.m_laneLeftNormalWidth;
  m_laneLeftNormalGrade = other.m_laneLeftNormalGrade;
  m_laneRightNormalWidth = other.m_laneRightNormalWidth;
  m_laneRightNormalGrade = other.m_laneRightNormalGrade;
  m_shoulderLeftNormalWidth = other.m_shoulderLeftNormalWidth;
  m_shoulderLeftNormalGrade = other.m_shoulderLeftNormalGrade;
  m_shoulderRightNormalWidth = other.m_shoulderRightNormalWidth;
  m_shoulderRightNormalGrade = other.m_shoulderRightNormalGrade;
  m_bUseSmoothCurves = other.m_bUseSmoothCurves;
  m_tableSuperElevationName = other.m_tableSuperElevationName;
  m_bUseWidthChangingForOutsideLine = other.m_bUseWidthChangingForOutsideLine;
  m_bUseUserLengthOnStart = other.m_bUseUserLengthOnStart;
  m_startShift = other.m_startShift;
  m_startUserLength = other.m_startUserLength;
  m_bUseUserLengthOnEnd = other.m_bUseUserLengthOnEnd;
  m_endShift = other.m_endShift;
  m_endUserLength = other.m_endUserLength;
  m_laneLeftCount = other.m_laneLeftCount;
  m_laneRightCount = other.m_laneRightCount;
}

void KxRsSuperElevationCurve::setParams(const KxRsSuperElevationCurve* other) {
  assertWriteEnabled();
  // A null template would be dereferenced: there is nothing to copy then.
  if (other != nullptr && other != this) copyParams(*other);
}

// Hands the owner to the stations before taking it itself, and points them back at this object,
// which station() needs to find its reference.
void KxRsSuperElevationCurve::setOwnerDbObject(ZcDbObject* owner) {
  for (KxRsSuperElevationCriticalStation& station : m_stations) {
    station.setOwnerDbObject(owner);
    station.setSuperElevationCurve(this);
  }
  KxRsObject::setOwnerDbObject(owner);
}

// Null while the curve has no superelevation link. Users of plan() therefore test for a null plan:
// referenceStation() then gives 0.0, curve() null and stationRangeText() an empty text.
KxDbAlignment* KxRsSuperElevationCurve::alignment() const {
  return m_pSuperElevation != nullptr ? m_pSuperElevation->alignment() : nullptr;
}

// --- accessors ---

// The inputs of the computed superelevation: setting one also marks the
// curve as not calculated.
#define KXAG_CURVE_INPUT_SET(Type, Setter, Member)   \
  void KxRsSuperElevationCurve::Setter(Type value) { \
    assertWriteEnabled();                            \
    Member = value;                                  \
    m_bIsCalculated = 0;                             \
  }
// Adds the getter to the setter above. The table name uses the two macros apart because its getter
// and setter name different types, CString and const CString&.
#define KXAG_CURVE_INPUT(Type, Getter, Setter, Member)       \
  KXOB_GETTER(KxRsSuperElevationCurve, Type, Getter, Member) \
  KXAG_CURVE_INPUT_SET(Type, Setter, Member)

KXOB_GETTER(KxRsSuperElevationCurve, CString, name, m_name)
KXOB_SETTER(KxRsSuperElevationCurve, const CString&, setName, m_name)
KXOB_ACCESSORS(KxRsSuperElevationCurve, int, alignCurveNumber, setAlignCurveNumber, m_alignCurveNumber)
KXOB_GETTER(KxRsSuperElevationCurve, CString, tableSuperElevationName, m_tableSuperElevationName)
KXAG_CURVE_INPUT_SET(const CString&, setTableSuperElevationName, m_tableSuperElevationName)
KXAG_CURVE_INPUT(KxAg::SuperElevationType, alignType, setAlignType, m_alignType)
KXAG_CURVE_INPUT(KxRsSuperElevationCurve::RotationPoint, rotationPoint, setRotationPoint, m_rotationPoint)
KXAG_CURVE_INPUT(int, useSmoothCurves, setUseSmoothCurves, m_bUseSmoothCurves)
KXAG_CURVE_INPUT(int, useWidthChangingForOutsideLine, setUseWidthChangingForOutsideLine,
                 m_bUseWidthChangingForOutsideLine)
KXAG_CURVE_INPUT(int, useUserLengthOnStart, setUseUserLengthOnStart, m_bUseUserLengthOnStart)
KXAG_CURVE_INPUT(double, startShift, setStartShift, m_startShift)
KXAG_CURVE_INPUT(double, startUserLength, setStartUserLength, m_startUserLength)
KXAG_CURVE_INPUT(int, useUserLengthOnEnd, setUseUserLengthOnEnd, m_bUseUserLengthOnEnd)
KXAG_CURVE_INPUT(double, endShift, setEndShift, m_endShift)
KXAG_CURVE_INPUT(double, endUserLength, setEndUserLength, m_endUserLength)
KXOB_ACCESSORS(KxRsSuperElevationCurve, int, laneLeftCount, setLaneLeftCount, m_laneLeftCount)
KXOB_ACCESSORS(KxRsSuperElevationCurve, int, laneRightCount, setLaneRightCount, m_laneRightCount)
KXAG_CURVE_INPUT(double, laneLeftNormalWidth, setLaneLeftNormalWidth, m_laneLeftNormalWidth)
KXAG_CURVE_INPUT(double, laneLeftNormalGrade, setLaneLeftNormalGrade, m_laneLeftNormalGrade)
KXAG_CURVE_INPUT(double, laneRightNormalWidth, setLaneRightNormalWidth, m_laneRightNormalWidth)
KXAG_CURVE_INPUT(double, laneRightNormalGrade, setLaneRightNormalGrade, m_laneRightNormalGrade)
KXAG_CURVE_INPUT(double, shoulderLeftNormalWidth, setShoulderLeftNormalWidth, m_shoulderLeftNormalWidth)
KXAG_CURVE_INPUT(double, shoulderLeftNormalGrade, setShoulderLeftNormalGrade, m_shoulderLeftNormalGrade)
KXAG_CURVE_INPUT(double, shoulderRightNormalWidth, setShoulderRightNormalWidth, m_shoulderRightNormalWidth)
KXAG_CURVE_INPUT(double, shoulderRightNormalGrade, setShoulderRightNormalGrade, m_shoulderRightNormalGrade)
KXOB_GETTER(KxRsSuperElevationCurve, int, isCalculated, m_bIsCalculated)

#undef KXAG_CURVE_INPUT
#undef KXAG_CURVE_INPUT_SET

// --- the plan ---

const KxRsAlignmentPlan* KxRsSuperElevationCurve::plan() const { return kxag::superElevationPlan(alignment()); }

// Finds the plan index of the element numbered m_alignCurveNumber, or -1 when the number is -1 or
// the plan does not hold it. Though const, it stores the index found as a hint, which spares the
// search when stations are resolved again and again.
int KxRsSuperElevationCurve::elementIndex(const KxRsAlignmentPlan& plan) const {
  if (m_alignCurveNumber == -1) return -1;
  const int count = plan.count();
  // The range test has to come before at(): after a plan shrinks from 5 elements to 3, a hint of 4
  // is rejected here and the search starts again from 0. The number test catches elements that
  // have moved.
  if (m_elementIndexHint >= 0 && m_elementIndexHint < count &&
      plan.at(m_elementIndexHint)->number() == m_alignCurveNumber)
    return m_elementIndexHint;
  for (int i = 0; i < count; ++i) {
    if (plan.at(i)->number() == m_alignCurveNumber) {
      m_elementIndexHint = i;
      return i;
    }
  }
  return -1;
}

// Types from kEndSide on count from the element's end, the lower ones from its start. For an
// element from 100 to 250, a start type stored as -20 resolves to 80 and an end type stored as 20
// to 270, so end stations follow when the element gets longer. With no plan or element the result
// is 0.0 and stored distances read as stations.
double KxRsSuperElevationCurve::referenceStation(int type) const {
  const KxRsAlignmentPlan* plan = this->plan();
  if (plan == nullptr) return 0.0;
  const int index = elementIndex(*plan);
  if (index < 0) return 0.0;
  const KxRsPlanEntity* element = plan->at(index);
  return type >= KxRsSuperElevationCriticalStation::kEndSide ? element->endStation(0) : element->startStation(0);
}

KxRsPlanEntityCurve* KxRsSuperElevationCurve::curve() const {
  const KxRsAlignmentPlan* plan = this->plan();
  if (plan == nullptr) return nullptr;
  const int index = elementIndex(*plan);
  // asCurve() can give null for an element of another kind, so callers test the result even where
  // the number was found.
  return index >= 0 ? plan->at(index)->asCurve() : nullptr;
}

int KxRsSuperElevationCurve::direction() const {
  const KxRsPlanEntityCurve* element = curve();
  if (element == nullptr) return 0;
  // 1 means clockwise, -1 the other way, and 0 above no curve element; the default and
  // interpolated stations carry this value.
  return element->isClockWise() != 0 ? 1 : -1;
}

// Place of this curve in the superelevation's list, matched by identifier rather than by address.
// The hint counts while the entry there still has this identifier; otherwise the list is searched
// from its start. The result is -1 without a link or a match.
int KxRsSuperElevationCurve::listIndex() const {
  if (m_pSuperElevation == nullptr) return -1;
  const int count = m_pSuperElevation->count();
  if (m_listIndexHint >= 0 && m_listIndexHint < count &&
      m_pSuperElevation->atIndex(m_listIndexHint)->m_identifier == m_identifier)
    return m_listIndexHint;
  for (int i = 0; i < count; ++i) {
    if (m_pSuperElevation->atIndex(i)->m_identifier == m_identifier) {
      m_listIndexHint = i;
      return i;
    }
  }
  return -1;
}

KxRsSuperElevationCurve* KxRsSuperElevationCurve::prev() const {
  const int index = listIndex();
  // index > 0 rules out both -1 and the first curve. Without a link listIndex() gives -1, so the
  // null pointer is not reached.
  return index > 0 ? m_pSuperElevation->atIndex(index - 1) : nullptr;
}

KxRsSuperElevationCurve* KxRsSuperElevationCurve::next() const {
  const int index = listIndex();
  // The test for index >= 0 matters: with -1 the sum is 0, which would make the first curve the
  // neighbour of one that is not in the list.
  return index >= 0 && index + 1 < m_pSuperElevation->count() ? m_pSuperElevation->atIndex(index + 1) : nullptr;
}

// --- critical stations ---

int KxRsSuperElevationCurve::count() const {
  assertReadEnabled();
  return m_stations.length();
}

const KxRsSuperElevationCriticalStation& KxRsSuperElevationCurve::at(int index) const {
  assertReadEnabled();
  return m_stations[index];
}

// Gives writable access under a read assertion; the station's setters assert write access
// themselves. A station moved through this reference is not sorted again, while append(),
// stationEnd() and the interpolation rely on ascending order.
KxRsSuperElevationCriticalStation& KxRsSuperElevationCurve::at(int index) {
  assertReadEnabled();
  return m_stations[index];
}

// first() and last() need a non-empty list: on an empty one last() would ask for index -1.
const KxRsSuperElevationCriticalStation& KxRsSuperElevationCurve::first() const { return at(0); }
const KxRsSuperElevationCriticalStation& KxRsSuperElevationCurve::last() const { return at(count() - 1); }

double KxRsSuperElevationCurve::stationStart() const {
  assertReadEnabled();
  // An empty list gives 0.0, the same as a list that begins at station 0; count() tells the two
  // apart.
  return m_stations.isEmpty() ? 0.0 : m_stations.first().station();
}

double KxRsSuperElevationCurve::stationEnd() const {
  assertReadEnabled();
  return m_stations.isEmpty() ? 0.0 : m_stations.last().station();
}

// Inserts a copy so that the list stays ascending, and returns its index. For types other than the
// default and the two added ones, an earlier station of the same type is removed first. The
// argument is read again after that removal, so it must not be an element of this list.
int KxRsSuperElevationCurve::append(const KxRsSuperElevationCriticalStation& station) {
  assertWriteEnabled();
  const KxRsSuperElevationCriticalStation::StationType type = station.m_type;
  if (type != KxRsSuperElevationCriticalStation::kDefault && type != KxRsSuperElevationCriticalStation::kAddedStart &&
      type != KxRsSuperElevationCriticalStation::kAddedEnd) {
    for (int i = 0; i < m_stations.length(); ++i) {
      if (m_stations[i].m_type == type) {
        m_stations.removeAt(i);
        break;
      }
    }
  }
  // Read before the copy is pointed at this curve: the argument resolves through its own curve
  // pointer, which may be another one.
  const double at = station.station();
  KxRsSuperElevationCriticalStation copy(station);
  copy.setSuperElevationCurve(this);
  copy.KxRsObject::setOwnerDbObject(ownerDbObject());
  // Kept relative to another curve (or to none) the copy's station would
  // jump when the list is next pointed at this curve: it is stored relative
  // to this curve at the station it had.
  copy.storeStation(at);
  // With stations at 80, 100 and 250, a new one at 90 goes in at index 1, one at exactly 100
  // overwrites index 1 whatever its type, and one at 300 goes to the end. Equality is exact, so
  // 100.0001 becomes a neighbour of 100.
  for (int i = 0; i < m_stations.length(); ++i) {
    const double stored = m_stations[i].station();
    if (stored > at) {
      m_stations.insertAt(i, copy);
      return i;
    }
    if (stored == at) {
      m_stations[i] = copy;
      return i;
    }
  }
  return m_stations.append(copy);
}

// Adds at the end without sorting, replacing or recomputing the distance. The caller has to supply
// the stations in ascending order and already stored relative to this curve, as the runoff methods
// do.
void KxRsSuperElevationCurve::appendRaw(const KxRsSuperElevationCriticalStation& station) {
  KxRsSuperElevationCriticalStation copy(station);
  copy.setSuperElevationCurve(this);
  copy.KxRsObject::setOwnerDbObject(ownerDbObject());
  m_stations.append(copy);
}

void KxRsSuperElevationCurve::removeAt(double station) {
  // The argument is a station value, not an index. Write access is asserted once a match exists,
  // so a miss needs read access alone.
  const int index = findCriticalStationByStation(station);
  if (index < 0) return;
  assertWriteEnabled();
  m_stations.removeAt(index);
}

int KxRsSuperElevationCurve::findCriticalStationByStation(double station) const {
  assertReadEnabled();
  // The comparison is exact: pass a value read from station(), since a rounded one would not
  // match.
  for (int i = 0; i < m_stations.length(); ++i)
    if (m_stations[i].station() == station) return i;
  return -1;
}

int KxRsSuperElevationCurve::findCriticalStationByType(KxRsSuperElevationCriticalStation::StationType type) const {
  assertReadEnabled();
  for (int i = 0; i < m_stations.length(); ++i)
    if (m_stations[i].m_type == type) return i;
  return -1;
}

void KxRsSuperElevationCurve::removeStationsOnStart() {
  // Runs backwards because a removal shifts the later entries down, and those have been visited
  // already. A station whose type is kEndSide itself is removed neither here nor in
  // removeStationsOnEnd().
  for (int i = m_stations.length() - 1; i >= 0; --i)
    if (m_stations[i].m_type < KxRsSuperElevationCriticalStation::kEndSide) m_stations.removeAt(i);
}

void KxRsSuperElevationCurve::removeStationsOnEnd() {
  for (int i = m_stations.length() - 1; i >= 0; --i)
    if (m_stations[i].m_type > KxRsSuperElevationCriticalStation::kEndSide) m_stations.removeAt(i);
}

// --- naming ---

void KxRsSuperElevationCurve::createName() {
  assertWriteEnabled();
  const KxRsAlignmentPlan* plan = this->plan();
  if (plan == nullptr) return;
  // Counts the circular elements ahead of this curve's own one. In a plan of tangent, curve,
  // tangent, curve, the last element has one curve ahead and gets number 2. If the plan lacks the
  // number, the loop runs through and counts all its curves.
  int curves = 0;
  for (int i = 0; i < plan->count(); ++i) {
    const KxRsPlanEntity* element = plan->at(i);
    if (element->number() == m_alignCurveNumber) break;
    if (element->type() == KxSt::kPlanEntityCurve) ++curves;
  }
  nameAfterCurves(curves);
}

void KxRsSuperElevationCurve::nameAfterCurves(int curvesAhead) { m_name.Format(L"Кривая %d", curvesAhead + 1); }

// --- normal and interpolated sections ---

KxRsSuperElevationCriticalStation KxRsSuperElevationCurve::createDefaultCriticalStation() const {
  using CS = KxRsSuperElevationCriticalStation;
  // Builds the normal section at no particular place: type and station stay as constructed and the
  // owner is null, so the caller has to fill them in.
  CS station(this, nullptr);
  station.m_direction = direction();
  // The sign turns here: a normal grade parameter of 0.02 is stored as -0.02, the same convention
  // in which the runoff steps pass -gH for the normal lane and e for the raised one.
  station.m_values[CS::kGradeLaneInsideLeft] = -m_laneLeftNormalGrade;
  station.m_values[CS::kGradeLaneOutsideLeft] = -m_laneLeftNormalGrade;
  station.m_values[CS::kGradeLaneInsideRight] = -m_laneRightNormalGrade;
  station.m_values[CS::kGradeLaneOutsideRight] = -m_laneRightNormalGrade;
  station.m_values[CS::kGradeShoulderInsideLeft] = -m_shoulderLeftNormalGrade;
  station.m_values[CS::kGradeShoulderOutsideLeft] = -m_shoulderLeftNormalGrade;
  station.m_values[CS::kGradeShoulderInsideRight] = -m_shoulderRightNormalGrade;
  station.m_values[CS::kGradeShoulderOutsideRight] = -m_shoulderRightNormalGrade;
  // Lane widths cover the whole side: 2 lanes of 3.75 give 7.5. The counts must not be negative,
  // as the cast would turn -1 into a huge number of lanes. Shoulder widths are taken as they are.
  const double left = static_cast<unsigned>(m_laneLeftCount) * m_laneLeftNormalWidth;
  const double right = static_cast<unsigned>(m_laneRightCount) * m_laneRightNormalWidth;
  station.m_values[CS::kWidthLaneInsideLeft] = left;
  station.m_values[CS::kWidthLaneOutsideLeft] = left;
  station.m_values[CS::kWidthLaneInsideRight] = right;
  station.m_values[CS::kWidthLaneOutsideRight] = right;
  station.m_values[CS::kWidthShoulderInsideLeft] = m_shoulderLeftNormalWidth;
  station.m_values[CS::kWidthShoulderOutsideLeft] = m_shoulderLeftNormalWidth;
  station.m_values[CS::kWidthShoulderInsideRight] = m_shoulderRightNormalWidth;
  station.m_values[CS::kWidthShoulderOutsideRight] = m_shoulderRightNormalWidth;
  return station;
}

int KxRsSuperElevationCurve::createInterpolatedCriticalStation(double station,
                                                               KxRsSuperElevationCriticalStation& result) const {
  using CS = KxRsSuperElevationCriticalStation;
  // Returns 1 with result filled, or 0 with result untouched for an empty list, a station outside
  // the list or an undefined interval. Between two listed stations the type already in result is
  // kept, which lets callers set it beforehand.
  const int n = m_stations.length();
  if (n == 0) return 0;
  const double tol = ZcGeContext::gTol.equalPoint();
  // The tolerance admits a station rounded slightly past either end; with two or more stations its
  // values are then extrapolated by that small amount.
  if (station < m_stations[0].station() - tol || station > m_stations[n - 1].station() + tol) return 0;
  if (n == 1) {
    result = m_stations[0];
    result.m_pCurve = this;
    result.storeStation(station);
    result.m_direction = direction();
    return 1;
  }
  // Starting at 1 keeps i - 1 valid, and the stop at n - 1 keeps the last interval for a station
  // just past the end. With stations at 100, 150 and 250, a request for 200 moves i to 2, so a is
  // at 150, b at 250 and f is 0.5.
  int i = 1;
  while (i < n - 1 && m_stations[i].station() + tol < station) ++i;
  const CS& a = m_stations[i - 1];
  const CS& b = m_stations[i];
  const double sa = a.station();
  const double f = (station - sa) / (b.station() - sa);
  if (!std::isfinite(f)) {
    // Two stations at one place bound no interval: nothing sound to give.
    if (kxag::superElevationEventsOn()) {
      CString text;
      text.Format(L"%s: критические пикеты совпадают на ПК %s, сечение виража не может быть интерполировано",
                  m_name.GetString(), kxag::superElevationStationText(sa, alignment()).GetString());
      raiseFailure(text, text);
    }
    return 0;
  }
  // In an ascending list f is 0 at the first station alone, since a later listed station falls at
  // the end of the interval before it. There the type and the other fields are taken over too, and
  // this must precede storeStation() because the type decides the reference.
  if (f == 0.0) result = a;
  result.m_pCurve = this;
  result.storeStation(station);
  result.m_direction = direction();
  // Halfway between grades of -0.02 and 0.04 the result is 0.01; widths are blended the same way.
  for (int k = 0; k < CS::kValueCount; ++k) result.m_values[k] = a.m_values[k] + (b.m_values[k] - a.m_values[k]) * f;
  return 1;
}

// --- calculation entry and messages ---

bool KxRsSuperElevationCurve::curveMiddle(ZcGePoint2d& middle) const {
  const KxRsPlanEntityCurve* element = curve();
  if (element == nullptr) return false;
  // This is the middle of the chord between the curve's ends, not a point on the arc. Without a
  // curve element middle is left as it was.
  const ZcGePoint2d s = element->startPoint(0);
  const ZcGePoint2d e = element->endPoint(0);
  middle.set((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
  return true;
}

CString KxRsSuperElevationCurve::stationRangeText() const {
  const KxRsAlignmentPlan* plan = this->plan();
  const int index = plan != nullptr ? elementIndex(*plan) : -1;
  if (index < 0) return CString();
  KxDbAlignment* owner = alignment();
  // Plan parameter index stands for the element's start and index + 1 for its end, so the text
  // spans this one element.
  return CString(L"ПК ") + kxag::superElevationStationText(plan->stationAtParam(index), owner) + L" - ПК " +
         kxag::superElevationStationText(plan->stationAtParam(index + 1), owner);
}

void KxRsSuperElevationCurve::raiseFailure(const CString& text, const CString& text2) const {
  kxag::raiseSuperElevationEvent(KxSt::kEventError, text, text2, nullptr);
}

void KxRsSuperElevationCurve::calculate(int calcStart, int calcEnd) {
  assertWriteEnabled();
  // The name is made before the rest because the messages below and in the two-lane calculation
  // quote it.
  if (m_name.IsEmpty()) createName();
  // For another type the stations and the calculated flag stay as they were, and an error event is
  // raised if events are on and the plan has the element.
  if (m_alignType == KxAg::kSuperElevationTwoLane) {
    calculateTwoSideOneLaneRoad(calcStart, calcEnd);
    return;
  }
  // The plan element numbered alignCurveNumber, of whatever kind.
  const KxRsAlignmentPlan* plan = this->plan();
  const int index = plan != nullptr ? elementIndex(*plan) : -1;
  if (index < 0 || !kxag::superElevationEventsOn()) return;
  const KxRsPlanEntity* element = plan->at(index);
  const ZcGePoint2d s = element->startPoint(0);
  const ZcGePoint2d e = element->endPoint(0);
  ZcGePoint2d middle((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
  const CString text = m_name + L": " + stationRangeText() +
                       L" Указанный тип виража не реализован! Создайте вираж заново.";
  kxag::raiseSuperElevationEvent(KxSt::kEventError, text, text, &middle);
}

// --- filing ---

Zcad::ErrorStatus KxRsSuperElevationCurve::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  // The order from here on is the format dwgInFields() reads back. Superelevation link, owner and
  // the two index hints are not filed. The lane counts stand last because data below version 2
  // ends before them.
  filer->writeUInt32(m_identifier);
  // A number of -1 travels as 4294967295 and becomes -1 again through the cast to int on reading.
  filer->writeUInt32(static_cast<std::uint32_t>(m_alignCurveNumber));
  filer->writeUInt32(static_cast<std::uint32_t>(m_stations.length()));
  for (const KxRsSuperElevationCriticalStation& station : m_stations) station.dwgOutFields(filer);
  filer->writeString(m_tableSuperElevationName);
  filer->writeUInt32(static_cast<std::uint32_t>(m_rotationPoint));
  filer->writeUInt32(static_cast<std::uint32_t>(m_alignType));
  filer->writeBoolean(m_bIsCalculated);
  filer->writeDouble(m_laneLeftNormalWidth);
  filer->writeDouble(m_laneLeftNormalGrade);
  filer->writeDouble(m_laneRightNormalWidth);
  filer->writeDouble(m_laneRightNormalGrade);
  filer->writeDouble(m_shoulderLeftNormalWidth);
  filer->writeDouble(m_shoulderLeftNormalGrade);
  filer->writeDouble(m_shoulderRightNormalWidth);
  filer->writeDouble(m_shoulderRightNormalGrade);
  filer->writeBoolean(m_bUseSmoothCurves);
  filer->writeString(m_name);
  filer->writeBoolean(m_bUseWidthChangingForOutsideLine);
  filer->writeBoolean(m_bUseUserLengthOnStart);
  filer->writeDouble(m_startShift);
  filer->writeDouble(m_startUserLength);
  filer->writeBoolean(m_bUseUserLengthOnEnd);
  filer->writeDouble(m_endShift);
  filer->writeDouble(m_endUserLength);
  filer->writeUInt32(static_cast<std::uint32_t>(m_laneLeftCount));
  filer->writeUInt32(static_cast<std::uint32_t>(m_laneRightCount));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSuperElevationCurve::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version);
  if (es != Zcad::eOk) return es;
  // Cleared once the version is accepted: a refused version leaves the old list, while version 0
  // leaves an empty list and the other filed fields unchanged. The hints go too, because the curve
  // number read next may name another element.
  m_stations.removeAll();
  m_elementIndexHint = -1;
  m_listIndexHint = -1;
  if (version == 0) return filer->filerStatus();
  std::uint32_t identifier = 0, number = 0, count = 0;
  filer->readUInt32(&identifier);
  filer->readUInt32(&number);
  filer->readUInt32(&count);
  m_identifier = identifier;
  m_alignCurveNumber = static_cast<int>(number);
  for (std::uint32_t i = 0; i < count; ++i) {
    KxRsSuperElevationCriticalStation station(this, ownerDbObject());
    // A station that fails ends the read with its status: a damaged count
    // would otherwise append stations until memory runs out, and a station
    // refused while the filer is sound (a newer version) would leave the
    // fields behind it read from the wrong bytes and reported as read.
    if ((es = station.dwgInFields(filer)) != Zcad::eOk) return es;
    // Added straight to the array: append() would compare resolved stations, which depend on the
    // plan, and could reorder or replace what was filed.
    m_stations.append(station);
  }
  std::uint32_t rotation = 0, type = 0;
  filer->readString(m_tableSuperElevationName);
  filer->readUInt32(&rotation);
  filer->readUInt32(&type);
  m_rotationPoint = static_cast<RotationPoint>(static_cast<int>(rotation));
  m_alignType = static_cast<KxAg::SuperElevationType>(static_cast<int>(type));
  filer->readBoolean(&m_bIsCalculated);
  filer->readDouble(&m_laneLeftNormalWidth);
  filer->readDouble(&m_laneLeftNormalGrade);
  filer->readDouble(&m_laneRightNormalWidth);
  filer->readDouble(&m_laneRightNormalGrade);
  filer->readDouble(&m_shoulderLeftNormalWidth);
  filer->readDouble(&m_shoulderLeftNormalGrade);
  filer->readDouble(&m_shoulderRightNormalWidth);
  filer->readDouble(&m_shoulderRightNormalGrade);
  filer->readBoolean(&m_bUseSmoothCurves);
  filer->readString(m_name);
  filer->readBoolean(&m_bUseWidthChangingForOutsideLine);
  filer->readBoolean(&m_bUseUserLengthOnStart);
  filer->readDouble(&m_startShift);
  filer->readDouble(&m_startUserLength);
  filer->readBoolean(&m_bUseUserLengthOnEnd);
  filer->readDouble(&m_endShift);
  filer->readDouble(&m_endUserLength);
  // Version 1 data ends before this point, and the lane counts then keep the values the object
  // already had.
  if (version >= 2) {
    std::uint32_t left = 0, right = 0;
    filer->readUInt32(&left);
    filer->readUInt32(&right);
    m_laneLeftCount = static_cast<int>(left);
    m_laneRightCount = static_cast<int>(right);
  }
  return filer->filerStatus();
}
