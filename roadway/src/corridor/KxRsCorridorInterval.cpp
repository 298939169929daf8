/*
 * Holds one station range of a corridor and works out the stations at which it is to be sampled.
 * An interval owns its sampling data and its target objects; the sampling data points back to it
 * for the station bounds, and assignment and change of owner renew that link. Choosing an assembly
 * replaces the targets, while updating them keeps those that still match. Three methods then
 * append stations from the alignment plan, the profile and the targets, using the steps and
 * switches of the sampling data. The corridor data is reached through the owner object, and
 * without it those methods add nothing.
 */
#include "KxRsCorridorInterval.h"

#include "KxDbAssembly.h"
#include "KxDbCorridorData.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxRsProfilePVI.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntity.h>
#include <appearance/KxStFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <foundation/KxBsUniqueName.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The sampling data is stored as a record of its own at the end of the interval's record, so each
// of the two carries a version and can change its layout separately.
const unsigned long KxRsCorridorIntervalSampleData::kCurrentVersionNumber = 1;
const unsigned long KxRsCorridorInterval::kCurrentVersionNumber = 1;

namespace {

// Steps from `from` while below `to`; `inside` filters what is appended. A
// walk ends after a million steps or when a step no longer moves the
// station, so that a tiny step cannot hang the caller.
constexpr int kCiMaxSteps = 1000000;

// Covers the range from `from` up to but not including `to`: 0 to 25 with step 10 gives 0, 10, 20.
// A range whose start is not below its end gives nothing, so callers may pass clipped ranges
// without testing them.
template <class Inside>
void CiStepStations(double from, double to, double step, ZcArray<double>& stations, Inside inside) {
  // Written as a negation so that a step that is not a number is turned away together with 0 and
  // negative steps.
  if (!(step > 0.0)) return;
  int steps = 0;
  for (double x = from; x < to && steps < kCiMaxSteps; ++steps) {
    // The filter leaves a station out but does not end the walk, and a station left out still
    // counts as a step.
    if (inside(x)) stations.append(x);
    const double next = x + step;
    // Near 1e16 neighbouring doubles are 2 apart, so adding 1 gives the same number again; without
    // this test the loop would append that station until the step limit.
    if (!(next > x)) break;
    x = next;
  }
}

}  // namespace

// --- sampling data ---

KxRsCorridorIntervalSampleData::KxRsCorridorIntervalSampleData(KxRsCorridorInterval* parent, ZcDbObject* owner)
    : KxRsObject(owner), m_parent(parent) {}

// The parent is not among the copied values, so the copy belongs to no interval until
// setParentInterval is called.
KxRsCorridorIntervalSampleData::KxRsCorridorIntervalSampleData(const KxRsCorridorIntervalSampleData& other)
    : KxRsObject(nullptr) {
  copyValues(other);
}

// The target of the assignment keeps its own parent, so its bounds still come from the interval it
// belongs to and not from the source's interval.
KxRsCorridorIntervalSampleData& KxRsCorridorIntervalSampleData::operator=(const KxRsCorridorIntervalSampleData& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  copyValues(other);
  return *this;
}

// The stations and their descriptions are parallel lists and must be copied together:
// m_descriptions[i] describes m_stations[i].
void KxRsCorridorIntervalSampleData::copyValues(const KxRsCorridorIntervalSampleData& other) {
  m_curveStep = other.m_curveStep;
  m_tangentStep = other.m_tangentStep;
  m_spiralStep = other.m_spiralStep;
  m_verticalCurveStep = other.m_verticalCurveStep;
  m_usePlanGeomPoints = other.m_usePlanGeomPoints;
  m_useProfileGeomPoints = other.m_useProfileGeomPoints;
  m_usePVIPoints = other.m_usePVIPoints;
  m_useHorisontalTargetGeomPoints = other.m_useHorisontalTargetGeomPoints;
  m_useVerticalTargetGeomPoints = other.m_useVerticalTargetGeomPoints;
  m_interpolate = other.m_interpolate;
  m_stations = other.m_stations;
  m_descriptions = other.m_descriptions;
}

// A step of 0 or less means that no stations are stepped along that kind of element, as
// CiStepStations then returns at once.
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, double, curveStep, setCurveStep, m_curveStep)
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, double, tangentStep, setTangentStep, m_tangentStep)
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, double, spiralStep, setSpiralStep, m_spiralStep)
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, double, vericalCurveStep, setVerticalCurveStep, m_verticalCurveStep)

KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, int, usePlanGeomPoints, setUsePlanGeomPoints, m_usePlanGeomPoints)
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, int, useProfileGeomPoints, setUseProfileGeomPoints, m_useProfileGeomPoints)
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, int, usePVIPoints, setUsePVIPoints, m_usePVIPoints)
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, int, useHorisontalTargetGeomPoints, setUseHorisontalTargetGeomPoints, m_useHorisontalTargetGeomPoints)
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, int, useVerticalTargetGeomPoints, setUseVerticalTargetGeomPoints, m_useVerticalTargetGeomPoints)
KXOB_ACCESSORS(KxRsCorridorIntervalSampleData, int, interpolate, setInterpolate, m_interpolate)

int KxRsCorridorIntervalSampleData::addAdditionalStaion(double station, const CString& description) {
  // Keeps the added stations in ascending order and returns the place of the new one, or -1 if it
  // lies outside the interval or is already listed. With 10 and 30 listed, adding 20 stops at 30
  // and returns 1, and adding 30 again returns -1. Both bounds are accepted.
  assertWriteEnabled();
  // A copy of sampling data has no parent interval: without this check its
  // first added station would read the bounds through a null parent (a crash);
  // such data takes any station.
  if (m_parent != nullptr && (station < m_parent->stationStart() || station > m_parent->stationEnd())) return -1;
  // Starting from the length makes a station larger than those listed go last, and the first one
  // go to place 0.
  int index = m_stations.length();
  for (int i = 0; i < m_stations.length(); ++i) {
    if (m_stations[i] == station) return -1;
    if (m_stations[i] > station) {
      index = i;
      break;
    }
  }
  // Both lists are changed at the same index; changing one alone would give the later stations
  // their neighbours' descriptions.
  m_stations.insertAt(index, station);
  m_descriptions.insertAt(index, description);
  return index;
}

int KxRsCorridorIntervalSampleData::additionalStaionCount() const {
  assertReadEnabled();
  return m_stations.length();
}

double KxRsCorridorIntervalSampleData::additionalStation(int index) const {
  assertReadEnabled();
  return m_stations[index];
}

CString KxRsCorridorIntervalSampleData::additionalStationDesctription(int index) const {
  assertReadEnabled();
  return m_descriptions[index];
}

// Looks the station up by exact equality, so pass a value obtained from additionalStation and not
// one computed anew. An empty result means either no such station or a station without a
// description.
CString KxRsCorridorIntervalSampleData::additionalStationDesctription(double station) const {
  assertReadEnabled();
  for (int i = 0; i < m_stations.length(); ++i)
    if (m_stations[i] == station) return m_descriptions[i];
  return CString();
}

void KxRsCorridorIntervalSampleData::setAdditionalStationSedDescription(int index, const CString& description) {
  assertWriteEnabled();
  if (index >= 0 && index < m_descriptions.length()) m_descriptions[index] = description;
}

// The type of the argument picks the overload: 5 removes the entry at index 5, while 5.0 removes
// the station 5.0.
void KxRsCorridorIntervalSampleData::removeAdditionalStationAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_stations.length()) return;
  m_stations.removeAt(index);
  m_descriptions.removeAt(index);
}

void KxRsCorridorIntervalSampleData::removeAdditionalStationAt(double station) {
  assertWriteEnabled();
  for (int i = 0; i < m_stations.length(); ++i) {
    if (m_stations[i] == station) {
      m_stations.removeAt(i);
      m_descriptions.removeAt(i);
      return;
    }
  }
}

void KxRsCorridorIntervalSampleData::removeOutsideAdditionalStations() {
  assertWriteEnabled();
  // Without a parent interval (a copy) there are no bounds to read: reading
  // them through the null parent would crash.
  if (m_parent == nullptr) return;
  // The bounds are read once, as they stand now, so call this after the interval's stations have
  // been changed. A station equal to a bound is dropped as well: for 0 to 100, the stations 0, 50,
  // 100 become 50.
  const double start = m_parent->stationStart(), end = m_parent->stationEnd();
  // Going from the last entry to the first keeps the indexes still to be visited valid after a
  // removal.
  for (int i = m_stations.length() - 1; i >= 0; --i) {
    if (!(m_stations[i] > start && m_stations[i] < end)) {
      m_stations.removeAt(i);
      m_descriptions.removeAt(i);
    }
  }
}

void KxRsCorridorIntervalSampleData::clearAdditionalStations() {
  assertWriteEnabled();
  m_stations.setLogicalLength(0);
  m_descriptions.setLogicalLength(0);
}

Zcad::ErrorStatus KxRsCorridorIntervalSampleData::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  for (double step : {m_curveStep, m_tangentStep, m_spiralStep, m_verticalCurveStep}) filer->writeDouble(step);
  for (int flag : {m_usePlanGeomPoints, m_useProfileGeomPoints, m_usePVIPoints, m_useHorisontalTargetGeomPoints,
                   m_useVerticalTargetGeomPoints, m_interpolate})
    filer->writeBoolean(flag);
  // One count serves both lists, so they must be of equal length here, or the reader would take
  // one kind of value for the other.
  filer->writeUInt32(static_cast<std::uint32_t>(m_stations.length()));
  for (double s : m_stations) filer->writeDouble(s);
  for (const CString& d : m_descriptions) filer->writeString(d);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorIntervalSampleData::dwgInFields(ZcDbDwgFiler* filer) {
  // Reads field by field into the data: a damaged record keeps what was read
  // before the damage; the filer keeps the failure for the interval's reader.
  assertWriteEnabled();
  kxst::FieldReader in(filer);
  std::uint32_t version = 0, n = 0;
  in.version(version, kCurrentVersionNumber).dbl(m_curveStep).dbl(m_tangentStep).dbl(m_spiralStep).dbl(m_verticalCurveStep);
  in.boolean(m_usePlanGeomPoints)
      .boolean(m_useProfileGeomPoints)
      .boolean(m_usePVIPoints)
      .boolean(m_useHorisontalTargetGeomPoints)
      .boolean(m_useVerticalTargetGeomPoints)
      .boolean(m_interpolate)
      .signedCount(n, 12);
  if (!in.ok()) return Zcad::eOk;
  // The lists are emptied only after the steps, switches and count have been read, so a record
  // damaged before this point leaves the old stations in place.
  m_stations.setLogicalLength(0);
  m_descriptions.setLogicalLength(0);
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    double s = 0.0;
    if (in.dbl(s).ok()) m_stations.append(s);
  }
  // The descriptions follow after the whole list of stations, hence a second loop. If three
  // stations were read and the second description is damaged, one description is kept and two
  // empty ones are added below.
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    CString d;
    if (in.str(d).ok()) m_descriptions.append(d);
  }
  // A record cut inside the descriptions would leave fewer descriptions than
  // stations, and reading the description of a listed station would then
  // index past the descriptions: the missing ones are read as "".
  while (m_descriptions.length() < m_stations.length()) m_descriptions.append(CString());
  return Zcad::eOk;
}

// --- interval ---

KxRsCorridorInterval::KxRsCorridorInterval(double stationStart, double stationEnd, ZcDbObject* owner)
    : KxRsObject(owner), m_stationStart(stationStart), m_stationEnd(stationEnd), m_sampleData(this, nullptr) {}

KxRsCorridorInterval::KxRsCorridorInterval(const KxRsCorridorInterval& other)
    : KxRsObject(nullptr), m_sampleData(this, nullptr) {
  *this = other;
}

// The copy gets targets of its own, as each interval deletes its targets and shared ones would be
// deleted twice. The self-assignment test is needed because deleteTargets would otherwise destroy
// the source before it is copied.
KxRsCorridorInterval& KxRsCorridorInterval::operator=(const KxRsCorridorInterval& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_number = other.m_number;
  m_name = other.m_name;
  m_stationStart = other.m_stationStart;
  m_stationEnd = other.m_stationEnd;
  m_isTransition = other.m_isTransition;
  m_assemblyId = other.m_assemblyId;
  m_sampleData = other.m_sampleData;
  // The sampling data and the target copies are given the owner of this interval, since what they
  // are copied from may belong to another one.
  m_sampleData.setOwnerDbObject(ownerDbObject());
  m_sampleData.setParentInterval(this);
  deleteTargets();
  for (const KxRsTarget* t : other.m_targets) {
    auto* copy = new KxRsTarget(*t);
    copy->setOwnerDbObject(ownerDbObject());
    m_targets.append(copy);
  }
  return *this;
}

KxRsCorridorInterval::~KxRsCorridorInterval() { deleteTargets(); }

// The list is emptied after the deletions, so that it holds no dangling pointers and a second call
// does nothing.
void KxRsCorridorInterval::deleteTargets() {
  for (KxRsTarget* t : m_targets) delete t;
  m_targets.setLogicalLength(0);
}

// The owner is passed on to the sampling data and the targets, which would otherwise go on
// referring to the former one.
void KxRsCorridorInterval::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  m_sampleData.setOwnerDbObject(owner);
  m_sampleData.setParentInterval(this);
  for (KxRsTarget* t : m_targets) t->setOwnerDbObject(owner);
}

// Gives null when the owner is not corridor data, so the methods here test the result before using
// it.
KxDbCorridorData* KxRsCorridorInterval::corridorData() const { return KxDbCorridorData::cast(ownerDbObject()); }

unsigned long KxRsCorridorInterval::number() const {
  assertReadEnabled();
  return m_number;
}

void KxRsCorridorInterval::setNumber(unsigned long number) {
  assertWriteEnabled();
  m_number = number;
}

CString KxRsCorridorInterval::name() const {
  assertReadEnabled();
  return m_name;
}

// The text is stored first, so an interval without corridor data simply takes it. Otherwise a name
// held by another interval is replaced by the first free variant.
void KxRsCorridorInterval::setName(const CString& name) {
  assertWriteEnabled();
  m_name = name;
  const KxDbCorridorData* data = corridorData();
  if (data == nullptr) return;
  auto taken = [&](const CString& candidate) {
    for (int i = 0; i < data->intervalCount(); ++i) {
      const KxRsCorridorInterval* other = data->intervalAt(i);
      // An interval with the same number is taken to be this one, so a copy of a listed interval
      // can keep its name without getting a suffix.
      if (other != this && other->m_number != m_number && other->m_name == candidate) return true;
    }
    return false;
  };
  m_name = kxbs::uniqueName(name, taken, kxbs::kNoNameSuffixLimit);
}

double KxRsCorridorInterval::stationStart() const {
  assertReadEnabled();
  return m_stationStart;
}
// The station is stored as given: it is not compared with the end, and added stations that now
// fall outside remain until removeOutsideAdditionalStations is called.
void KxRsCorridorInterval::setStationStart(double station) {
  assertWriteEnabled();
  m_stationStart = station;
}
double KxRsCorridorInterval::stationEnd() const {
  assertReadEnabled();
  return m_stationEnd;
}
void KxRsCorridorInterval::setStationEnd(double station) {
  assertWriteEnabled();
  m_stationEnd = station;
}

const KxRsCorridorIntervalSampleData& KxRsCorridorInterval::intervalSampleData() const { return m_sampleData; }
KxRsCorridorIntervalSampleData& KxRsCorridorInterval::intervalSampleData() { return m_sampleData; }

ZcDbObjectId KxRsCorridorInterval::assemblyId() const {
  assertReadEnabled();
  return m_assemblyId;
}

// The old targets are deleted before the assembly is opened, so if it cannot be opened the
// interval keeps the new id and has no targets. The targets the assembly fills in become the
// property of this interval.
void KxRsCorridorInterval::setAssemblyId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_assemblyId = id;
  deleteTargets();
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, id, ZcDb::kForRead) != Zcad::eOk) return;
  ZcArray<KxRsTarget*> fresh;
  assembly->getAllTargets(fresh, ownerDbObject());
  assembly->close();
  for (KxRsTarget* t : fresh) {
    t->setOwnerDbObject(ownerDbObject());
    m_targets.append(t);
  }
}

// Brings the targets into line with the assembly while keeping the existing objects and what is
// set in them. With A, B, C present and D, B delivered, A and C are deleted and the result is B,
// D: survivors in their old order, then the new ones. If the assembly cannot be opened, the
// targets stay as they are, unlike in setAssemblyId.
void KxRsCorridorInterval::updateTargetData() {
  assertWriteEnabled();
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) != Zcad::eOk) return;
  ZcArray<KxRsTarget*> fresh;
  assembly->getAllTargets(fresh, ownerDbObject());
  assembly->close();
  std::vector<bool> kept(static_cast<std::size_t>(m_targets.length()), false);
  ZcArray<KxRsTarget*> added;
  for (KxRsTarget* f : fresh) {
    bool found = false;
    for (int i = 0; i < m_targets.length() && !found; ++i) {
      // A target is recognised by its subassembly together with its key, since one subassembly can
      // have several targets.
      if (m_targets[i]->subassemblyId() == f->subassemblyId() && m_targets[i]->key() == f->key()) {
        kept[static_cast<std::size_t>(i)] = true;
        found = true;
      }
    }
    if (found) {
      // The existing object stays in use, so its newly delivered twin has to be deleted here or it
      // would leak.
      delete f;
    } else {
      f->setOwnerDbObject(ownerDbObject());
      added.append(f);
    }
  }
  ZcArray<KxRsTarget*> result;
  for (int i = 0; i < m_targets.length(); ++i) {
    if (kept[static_cast<std::size_t>(i)])
      result.append(m_targets[i]);
    else
      delete m_targets[i];
  }
  for (KxRsTarget* t : added) result.append(t);
  // This copies pointers and not targets. Each old target is by now either in the result or
  // deleted, so nothing is lost or held twice.
  m_targets = result;
}

const ZcArray<KxRsTarget*>& KxRsCorridorInterval::targets() const {
  assertReadEnabled();
  return m_targets;
}

// The interval still owns the objects in the list: a pointer added here will be deleted by it, and
// one taken out must be deleted by the caller.
ZcArray<KxRsTarget*>& KxRsCorridorInterval::targets() {
  assertWriteEnabled();
  return m_targets;
}

// The clones are added to what the caller's list already holds, and the caller must delete them.
void KxRsCorridorInterval::getTargetClones(ZcArray<KxRsTarget*>& clones, ZcDbObject* owner) const {
  assertReadEnabled();
  for (const KxRsTarget* t : m_targets) {
    auto* copy = new KxRsTarget(*t);
    copy->setOwnerDbObject(owner);
    clones.append(copy);
  }
}

int KxRsCorridorInterval::isTransition() const {
  assertReadEnabled();
  return m_isTransition;
}

void KxRsCorridorInterval::setIsTransition(int transition) {
  assertWriteEnabled();
  m_isTransition = transition;
}

// Steps along each plan element inside the interval. For 50 to 150, a tangent from 0 to 100 with
// step 20 gives 50, 70, 90, and with geometry points also 100. A curve starting at 100 gives 100
// again, so the result can hold repeated stations and is not sorted.
void KxRsCorridorInterval::getStationsForImaginaryRedSectionsByAligPlan(ZcArray<double>& stations) const {
  const KxDbCorridorData* data = corridorData();
  if (data == nullptr) return;
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, data->alignmentId(), ZcDb::kForRead) != Zcad::eOk) return;
  const double start = m_stationStart, end = m_stationEnd, tol = ZcGeContext::gTol.equalPoint();
  const KxRsAlignmentPlan& plan = alignment->plan();
  for (int i = 0; i < plan.count(); ++i) {
    const KxRsPlanEntity* element = plan.at(i);
    const double s = element->startStation(0), f = element->endStation(0);
    // Ending the loop here relies on the elements being in station order. The tolerance still lets
    // in an element that starts a rounding error after the interval's end.
    if (s > end + tol) break;
    if (f < start) continue;
    const double from = start > s ? start : s;
    const double to = f > end ? end : f;
    // Other element types keep the step 0 and so get no stepped stations, but their end points are
    // still added when the switch is on.
    double step = 0.0;
    switch (element->type()) {
      case KxSt::kPlanEntityTangent: step = m_sampleData.m_tangentStep; break;
      case KxSt::kPlanEntityCurve: step = m_sampleData.m_curveStep; break;
      case KxSt::kPlanEntitySpiral: step = m_sampleData.m_spiralStep; break;
      default: break;
    }
    CiStepStations(from, to, step, stations, [](double) { return true; });
    if (m_sampleData.m_usePlanGeomPoints) {
      if (s >= start) stations.append(s);
      if (f <= end) stations.append(f);
    }
  }
  alignment->close();
}

// Adds stations on vertical curves, the ends of those curves and the PVIs, each under its own
// setting. A curve from 80 to 120 in an interval from 100 to 200 with step 15 gives 100 and 115.
void KxRsCorridorInterval::getStationsForImaginaryRedSectionsByAligProfile(ZcArray<double>& stations) const {
  const KxDbCorridorData* data = corridorData();
  if (data == nullptr) return;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, data->profileId(), ZcDb::kForRead) != Zcad::eOk) return;
  const double start = m_stationStart, end = m_stationEnd;
  const auto inside = [&](double x) { return start <= x && x <= end; };
  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    const bool curve = pvi->curveType() != KxRsProfilePVI::kCurveNone;
    // For a PVI without a curve, -1.0 marks that there is nothing to step along; its own station
    // can still be added below.
    const double cs = curve ? pvi->curveStartStation() : -1.0;
    const double ce = curve ? pvi->curveEndStation() : -1.0;
    if (cs != -1.0) CiStepStations(start > cs ? start : cs, ce > end ? end : ce, m_sampleData.m_verticalCurveStep,
                                   stations, inside);
    if (m_sampleData.m_useProfileGeomPoints && curve) {
      if (inside(cs)) stations.append(cs);
      if (inside(ce)) stations.append(ce);
    }
    if (m_sampleData.m_usePVIPoints && inside(pvi->station())) stations.append(pvi->station());
  }
  profile->close();
}

void KxRsCorridorInterval::getStationsForImaginaryRedSectionsByTarget(ZcArray<double>& stations) const {
  const int horizontal = m_sampleData.m_useHorisontalTargetGeomPoints;
  const int vertical = m_sampleData.m_useVerticalTargetGeomPoints;
  // With both switches off there is nothing to collect, and the alignment is not opened at all.
  if (!horizontal && !vertical) return;
  const KxDbCorridorData* data = corridorData();
  if (data == nullptr) return;
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, data->alignmentId(), ZcDb::kForRead) != Zcad::eOk) return;
  const KxRsAlignmentPlan& plan = alignment->plan();
  std::vector<double> local;
  for (const KxRsTarget* target : m_targets) {
    if (target->objectIdCount() == 0) continue;
    const KxRsTarget::TargetType type = target->type();
    const bool offset = type == KxRsTarget::kTargetOffset || type == KxRsTarget::kTargetOffsetOfAssemblyOffset;
    const bool elevation =
        type == KxRsTarget::kTargetElevation || type == KxRsTarget::kTargetElevationOfAssemblyOffset;
    if (!((offset && horizontal) || (elevation && vertical))) continue;
    for (int k = 0; k < target->objectIdCount(); ++k) {
      ZcArray<double> points;
      // Targets of an assembly offset are looked up as the plain offset or elevation kind, so that
      // two kinds cover the four types accepted above.
      KxRsTarget::getTargetGeometryPoints(offset ? KxRsTarget::kTargetOffset : KxRsTarget::kTargetElevation, plan,
                                          target->objectIdAt(k), points);
      local.insert(local.end(), points.begin(), points.end());
    }
  }
  alignment->close();
  // Sorting puts equal stations side by side, so comparing with the previous one is enough to drop
  // repeats.
  std::sort(local.begin(), local.end());
  // Needed because `previous` starts at 0.0, which is a possible station: without the flag a first
  // station of 0 would be taken for a repeat. For 0, 0, 40, 250 in an interval from 0 to 200 the
  // result is 0, 40.
  bool any = false;
  double previous = 0.0;
  for (double x : local) {
    if (x < m_stationStart || x > m_stationEnd || (any && x == previous)) continue;
    stations.append(x);
    previous = x;
    any = true;
  }
}

Zcad::ErrorStatus KxRsCorridorInterval::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The targets and then the sampling data follow the fixed fields, and dwgInFields has to read
  // them in this order.
  assertReadEnabled();
  filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  filer->writeUInt32(static_cast<std::uint32_t>(m_number));
  filer->writeString(m_name);
  filer->writeDouble(m_stationStart);
  filer->writeDouble(m_stationEnd);
  filer->writeBoolean(m_isTransition);
  filer->writeHardPointerId(m_assemblyId);
  filer->writeUInt32(static_cast<std::uint32_t>(m_targets.length()));
  for (const KxRsTarget* t : m_targets) t->dwgOutFields(filer);
  m_sampleData.dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorInterval::dwgInFields(ZcDbDwgFiler* filer) {
  // Reads field by field into the interval: a damaged record keeps what was
  // read before the damage and answers the filer's status.
  assertWriteEnabled();
  // The present targets are released first, because the ones read below are appended to the list.
  deleteTargets();
  kxst::FieldReader in(filer);
  std::uint32_t version = 0, number = 0, count = 0;
  // The number passes through a 32-bit local because unsigned long is 64 bits wide on some
  // platforms, while the record holds 32.
  if (in.version(version, kCurrentVersionNumber).u32(number).ok()) m_number = number;
  in.str(m_name)
      .dbl(m_stationStart)
      .dbl(m_stationEnd)
      .boolean(m_isTransition)
      .id(m_assemblyId)
      .count(count, 16);
  for (std::uint32_t i = 0; in.ok() && i < count; ++i) {
    auto* target = new KxRsTarget();
    in.fail(target->dwgInFields(filer));
    target->setOwnerDbObject(ownerDbObject());
    // A target whose read failed is appended too, so that the interval owns it and deletes it
    // later. The failure handed to the reader then ends the loop.
    m_targets.append(target);
  }
  // After a failed target the position in the record is no longer known, so the sampling data is
  // not read and keeps its values.
  if (in.ok()) m_sampleData.dwgInFields(filer);
  if (!in.ok()) return in.status();
  return filer->filerStatus();
}
