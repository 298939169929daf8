// The alignment's superelevation: its curves, filing and station queries.
#include "KxRsSuperElevation.h"

#include "KxAgSuperElevationLinks.h"
#include "KxRsSuperElevationCurve.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>

using CS = KxRsSuperElevationCriticalStation;

KxRsSuperElevation::KxRsSuperElevation(KxDbAlignment* alignment)
    : KxRsObject(kxag::superElevationObject(alignment)), m_pAlignment(alignment) {}

KxRsSuperElevation::KxRsSuperElevation(const KxRsSuperElevation& other) : KxRsObject(nullptr) { *this = other; }

KxRsSuperElevation& KxRsSuperElevation::operator=(const KxRsSuperElevation& other) {
  if (this == &other) return *this;
  m_pAlignment = other.m_pAlignment;
  m_identifierCounter = other.m_identifierCounter;
  clearAll();
  for (const KxRsSuperElevationCurve* curve : other.m_curves) {
    auto* copy = new KxRsSuperElevationCurve(*curve);
    copy->setOwnerDbObject(ownerDbObject());
    copy->setSuperElevation(this);
    m_curves.append(copy);
  }
  return *this;
}

KxRsSuperElevation::~KxRsSuperElevation() { clearAll(); }

void KxRsSuperElevation::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxRsSuperElevationCurve* curve : m_curves) {
    curve->setOwnerDbObject(owner);
    curve->setSuperElevation(this);
  }
}

const KxRsAlignmentPlan& KxRsSuperElevation::plan() const {
  static const KxRsAlignmentPlan kNoPlan(nullptr);
  const KxRsAlignmentPlan* plan = kxag::superElevationPlan(m_pAlignment);
  return plan != nullptr ? *plan : kNoPlan;
}

// --- the curves ---

int KxRsSuperElevation::count() const {
  assertReadEnabled();
  return m_curves.length();
}

KxRsSuperElevationCurve* KxRsSuperElevation::atIndex(int index) const {
  assertReadEnabled();
  return m_curves[index];
}

KxRsSuperElevationCurve* KxRsSuperElevation::first() const { return atIndex(0); }
KxRsSuperElevationCurve* KxRsSuperElevation::last() const { return atIndex(count() - 1); }

KxRsSuperElevationCurve* KxRsSuperElevation::atNumber(int number) const {
  assertReadEnabled();
  for (KxRsSuperElevationCurve* curve : m_curves)
    if (curve->m_alignCurveNumber == number) return curve;
  return nullptr;
}

int KxRsSuperElevation::append(KxRsSuperElevationCurve* curve) {
  assertWriteEnabled();
  curve->setOwnerDbObject(ownerDbObject());
  curve->m_identifier = m_identifierCounter++;
  // Curves arrive in plan order as a rule: the place is sought from the end.
  const double start = curve->stationStart();
  int at = m_curves.length();
  while (at > 0 && !(m_curves[at - 1]->stationStart() < start)) --at;
  m_curves.insertAt(at, curve);
  return 1;
}

void KxRsSuperElevation::removeCurveAt(int index) {
  delete m_curves[index];
  m_curves.removeAt(index);
}

void KxRsSuperElevation::removeAtIndex(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_curves.length()) removeCurveAt(index);
}

void KxRsSuperElevation::removeAtNumber(int number) {
  assertWriteEnabled();
  for (int i = 0; i < m_curves.length(); ++i) {
    if (m_curves[i]->m_alignCurveNumber != number) continue;
    const bool end = i == 0 || i == m_curves.length() - 1;
    removeCurveAt(i);
    if (end) addStartAndEndStations();
    return;
  }
}

void KxRsSuperElevation::removeFirst() {
  assertWriteEnabled();
  if (!m_curves.isEmpty()) removeCurveAt(0);
}

void KxRsSuperElevation::removeLast() {
  assertWriteEnabled();
  if (!m_curves.isEmpty()) removeCurveAt(m_curves.length() - 1);
}

void KxRsSuperElevation::removeAll() {
  assertWriteEnabled();
  clearAll();
}

void KxRsSuperElevation::clearAll() {
  for (KxRsSuperElevationCurve* curve : m_curves) delete curve;
  m_curves.removeAll();
}

double KxRsSuperElevation::stationStart() const {
  assertReadEnabled();
  return m_curves.isEmpty() ? -1.0 : m_curves.first()->stationStart();
}

double KxRsSuperElevation::stationEnd() const {
  assertReadEnabled();
  return m_curves.isEmpty() ? -1.0 : m_curves.last()->stationEnd();
}

// --- the station queries ---

// The curves are visited in list order: x lies inside the first curve whose
// stations reach it, or is blended at the first curve it lies before, or at
// the last curve when it lies beyond them all.
KxRsSuperElevation::Place KxRsSuperElevation::findPlace(double x) const {
  const double t = ZcGeContext::gTol.equalPoint();
  const int n = m_curves.length();
  for (int i = 0; i < n; ++i) {
    const double s = m_curves[i]->stationStart();
    const double e = m_curves[i]->stationEnd();
    if (s - t <= x && x <= e + t) return {i, true};
    if (x < s + t || i == n - 1) return {i, false};
  }
  return {};
}

KxRsSuperElevationCriticalStation KxRsSuperElevation::emptyAnswer() const {
  const KxRsSuperElevationCurve stranger(nullptr);
  CS answer = stranger.createDefaultCriticalStation();
  answer.setSuperElevationCurve(nullptr);
  answer.m_direction = 0;
  return answer;
}

void KxRsSuperElevation::setDirectionAt(CS& record, double station) const {
  const KxRsAlignmentPlan* plan = kxag::superElevationPlan(m_pAlignment);
  if (plan == nullptr) return;
  const int index = plan->findEntity(station);
  if (index < 0) return;
  const KxRsPlanEntity* element = plan->at(index);
  if (const KxRsPlanEntityCurve* curve = element->asCurve(); curve != nullptr)
    record.m_direction = curve->isClockWise() != 0 ? 1 : -1;
  else if (const KxRsPlanEntitySpiral* spiral = element->asSpiral(); spiral != nullptr)
    record.m_direction = spiral->isClockWise() != 0 ? 1 : -1;
  else
    record.m_direction = 0;
}

void KxRsSuperElevation::formatInterpolatedCriticalStation(CS& a, const CS& b, double g) const {
  const CS::Value lanes[] = {CS::kGradeLaneInsideLeft, CS::kGradeLaneInsideRight, CS::kGradeLaneOutsideLeft,
                             CS::kGradeLaneOutsideRight, CS::kWidthLaneInsideLeft, CS::kWidthLaneInsideRight,
                             CS::kWidthLaneOutsideLeft, CS::kWidthLaneOutsideRight};
  for (CS::Value v : lanes) a.m_values[v] = (1.0 - g) * a.m_values[v] + g * b.m_values[v];
  // The station is blended too, and stored relative to a's own curve.
  const double station = (1.0 - g) * a.station() + g * b.station();
  a.setStation(station);
  setDirectionAt(a, station);
}

KxRsSuperElevationCriticalStation KxRsSuperElevation::blendAt(int i, double x) const {
  const KxRsSuperElevationCurve* curve = m_curves[i];
  CS a = curve->createDefaultCriticalStation();
  const CS b = a;
  double g = 0.0;
  if (i > 0 && x < curve->stationStart()) {
    // Between two curves: from the normal section of the one before to
    // that of this one, by the place of x between them.
    const KxRsSuperElevationCurve* before = m_curves[i - 1];
    a = before->createDefaultCriticalStation();
    const double end = before->stationEnd();
    g = (x - end) / (curve->stationStart() - end);
  }
  // Before the first curve and after the last a and b are one record: only
  // the direction changes.
  formatInterpolatedCriticalStation(a, b, g);
  return a;
}

KxRsSuperElevationCriticalStation KxRsSuperElevation::criticalDefaultAt(double station) const {
  assertReadEnabled();
  const Place place = findPlace(station);
  if (place.index < 0) return emptyAnswer();
  if (!place.inside) return blendAt(place.index, station);
  const KxRsSuperElevationCurve* curve = m_curves[place.index];
  CS answer = curve->createDefaultCriticalStation();
  answer.storeStation(station);
  answer.KxRsObject::setOwnerDbObject(curve->ownerDbObject());
  return answer;
}

KxRsSuperElevationCriticalStation KxRsSuperElevation::criticalInterpolatedAt(double station) const {
  assertReadEnabled();
  const Place place = findPlace(station);
  if (place.index < 0) return emptyAnswer();
  if (!place.inside) return blendAt(place.index, station);
  CS answer;
  if (m_curves[place.index]->createInterpolatedCriticalStation(station, answer) == 0) return emptyAnswer();
  return answer;
}

int KxRsSuperElevation::appendInterpolatedCriticalStation(double station) {
  assertWriteEnabled();
  CS record = criticalInterpolatedAt(station);
  const KxRsSuperElevationCurve* owning = record.m_pCurve;
  if (owning == nullptr) return 0;
  const KxRsAlignmentPlan* plan = kxag::superElevationPlan(m_pAlignment);
  const int index = plan != nullptr ? owning->elementIndex(*plan) : -1;
  // Without its plan element the curve has no halves to place the station in.
  if (index < 0) return 0;
  const KxRsPlanEntity* element = plan->at(index);
  const double middle = (element->endStation(0) + element->startStation(0)) / 2.0;
  record.setStationType(station <= middle ? CS::kAddedStart : CS::kAddedEnd);
  record.setStation(station);
  for (KxRsSuperElevationCurve* curve : m_curves) {
    if (curve != owning) continue;
    curve->append(record);
    return 1;
  }
  return 0;
}

void KxRsSuperElevation::drawTemp() const {}

// --- filing ---

Zcad::ErrorStatus KxRsSuperElevation::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt32(m_identifierCounter);
  filer->writeUInt32(static_cast<std::uint32_t>(m_curves.length()));
  for (const KxRsSuperElevationCurve* curve : m_curves) curve->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSuperElevation::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  clearAll();
  if (version >= 1) {
    std::uint32_t count = 0;
    filer->readUInt32(&m_identifierCounter);
    filer->readUInt32(&count);
    // The curves read so far stay, in the order read.
    for (std::uint32_t i = 0; i < count; ++i) {
      auto* curve = new KxRsSuperElevationCurve(ownerDbObject());
      const Zcad::ErrorStatus es = curve->dwgInFields(filer);
      curve->setSuperElevation(this);
      m_curves.append(curve);
      // A curve that cannot be read ends the reading with its status: the
      // bytes behind it would be taken for curves of garbage (a damaged
      // count would make billions of them until memory runs out), and a
      // newer curve would be reported as read.
      if (es != Zcad::eOk) return es;
    }
  }
  return filer->filerStatus();
}
