// The profile's PVI list, the geometry that follows from it, its
// calculation, its views with their records, and erasing.
#include "KxDbProfile.h"

#include "KxDbProfileStyle.h"
#include "KxPfViewFrame.h"
#include "KxPfProfileRactorSwitch.h"
#include "KxPfStandardProfileStyle.h"

#include <KxAgExports.h>
#include <KxDbAlignment.h>
#include <appearance/KxStFail.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>
#include <rx/ErrorStatus.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>

#include <cmath>

// --- the list ---

int KxDbProfile::pviCount() const {
  assertReadEnabled();
  return m_pvis.length();
}

// Answers by tolerance, not exact equality, because the double overload of pviAt looks for a PVI
// near the station.
int KxDbProfile::pviContains(double station) const { return pviAt(station) != nullptr ? 1 : 0; }

KxRsProfilePVI* KxDbProfile::pviAt(double station) const {
  assertReadEnabled();
  // The first PVI in list order within the tolerance.
  const int i = pviIndexAtStation(station);
  return i >= 0 ? m_pvis[i] : nullptr;
}

// Takes a position in the list, while the double overload takes a station, so pviAt(5) and
// pviAt(5.0) ask different questions. pviFirst and pviLast pass an int and so end up here.
KxRsProfilePVI* KxDbProfile::pviAt(int index) const {
  assertReadEnabled();
  return m_pvis[index];
}

KxRsProfilePVI* KxDbProfile::pviFirst() const { return pviAt(0); }

KxRsProfilePVI* KxDbProfile::pviLast() const { return pviAt(m_pvis.length() - 1); }

// A number stays with its PVI when insertions and removals shift the positions, so it finds a PVI
// again where an index would not.
KxRsProfilePVI* KxDbProfile::pviFindByNumber(std::uint32_t number) const {
  assertReadEnabled();
  for (int i = 0; i < m_pvis.length(); ++i)
    if (m_pvis[i]->m_number == number) return m_pvis[i];
  return nullptr;
}

// Measures the straight distance with station and elevation weighed alike. From (100, 10) a PVI at
// (103, 14) is 5 away and beats one at (106, 10), which is 6 away.
KxRsProfilePVI* KxDbProfile::pviFindClosest(double station, double elevation) const {
  assertReadEnabled();
  if (m_pvis.isEmpty()) return nullptr;
  KxRsProfilePVI* best = m_pvis[0];
  double bestDistance = std::hypot(best->m_station - station, best->m_elevation - elevation);
  for (int i = 1; i < m_pvis.length(); ++i) {
    const double d = std::hypot(m_pvis[i]->m_station - station, m_pvis[i]->m_elevation - elevation);
    // The strict comparison keeps the earlier PVI in the list when two are equally far.
    if (d < bestDistance) {
      bestDistance = d;
      best = m_pvis[i];
    }
  }
  return best;
}

// The array and the m_pPrev/m_pNext chain describe the same order, so both are extended here
// together. Stations are not compared; that is up to the caller.
void KxDbProfile::linkAndAppend(KxRsProfilePVI* pvi) {
  pvi->setOwnerDbObject(this);
  pvi->m_pNext = nullptr;
  // Has to be read before the append, after which last() would be the new PVI itself.
  pvi->m_pPrev = m_pvis.isEmpty() ? nullptr : m_pvis.last();
  if (pvi->m_pPrev != nullptr) pvi->m_pPrev->m_pNext = pvi;
  m_pvis.append(pvi);
}

// On 1 the list owns the PVI and deletes it later; on 0 it stays with the caller. Nothing is
// recalculated here, unlike in pviInsertAt.
int KxDbProfile::pviAppend(KxRsProfilePVI* pvi) {
  assertWriteEnabled();
  // A null record is refused: it would be dereferenced and crash the host.
  if (pvi == nullptr) return 0;
  // Stations must rise strictly along the list: after a last station of 100, 100.5 is taken and
  // 100 is refused. The test comes before the numbering, so a refused PVI uses up no number.
  if (!m_pvis.isEmpty() && m_pvis.last()->m_station >= pvi->m_station) return 0;
  pvi->m_number = m_nextPVINumber++;
  linkAndAppend(pvi);
  return 1;
}

KxRsProfilePVI* KxDbProfile::pviAppend(double station, double elevation) {
  auto* pvi = new KxRsProfilePVI(station, elevation);
  if (pviAppend(pvi)) return pvi;
  // The refused PVI was not taken over by the list, so it is freed here.
  delete pvi;
  return nullptr;
}

// The index alone decides the place; pviInsert derives it from the station. The change is tried on
// the live list and kept only if calculate() accepts it.
KxRsProfilePVI* KxDbProfile::pviInsertAt(int index, double station, double elevation) {
  assertWriteEnabled();
  // An index outside 0..count is refused: the PVI would be written outside
  // the array and its neighbours' links through empty slots, corrupting
  // memory and crashing the host.
  if (index < 0 || index > m_pvis.length()) return nullptr;
  KxDbProfile snapshot;
  snapshot.loadPVIs(this);
  auto* pvi = new KxRsProfilePVI(station, elevation);
  pvi->setOwnerDbObject(this);
  pvi->m_number = m_nextPVINumber++;
  m_pvis.insertAt(index, pvi);
  if (index - 1 >= 0) {
    m_pvis[index - 1]->m_pNext = pvi;
    pvi->m_pPrev = m_pvis[index - 1];
  }
  // insertAt has already moved the former entry at index to index + 1. With three PVIs, index 1
  // links the new one between the former 0 and 1, while index 3 has no right neighbour to link.
  if (index + 1 < m_pvis.length()) {
    pvi->m_pNext = m_pvis[index + 1];
    m_pvis[index + 1]->m_pPrev = pvi;
  }
  if (calculate()) return pvi;
  // Going back deletes every PVI in the list, the new one included, and fills it with copies.
  // Pointers to PVIs obtained before a failed insertion are therefore no longer valid.
  loadPVIs(&snapshot);
  return nullptr;
}

// With stations 0, 50 and 100, station -5 gives 0, 70 gives 2 and 120 gives 3. A station equal to
// a listed one passes none of the strict tests and gets the count, so pviInsert turns such
// stations away first.
int KxDbProfile::pviInsertIndex(double station) const {
  const int n = m_pvis.length();
  if (n == 0 || station < m_pvis[0]->m_station) return 0;
  if (station > m_pvis[n - 1]->m_station) return n;
  for (int i = 1; i < n; ++i)
    if (m_pvis[i - 1]->m_station < station && station < m_pvis[i]->m_station) return i;
  return n;
}

KxRsProfilePVI* KxDbProfile::pviInsert(double station, double elevation) {
  assertWriteEnabled();
  // A station within the tolerance of an existing PVI is refused, which keeps two PVIs from
  // sharing one station.
  if (pviContains(station)) return nullptr;
  return pviInsertAt(pviInsertIndex(station), station, elevation);
}

void KxDbProfile::pviRemoveAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_pvis.length()) return;
  KxDbProfile snapshot;
  snapshot.loadPVIs(this);
  KxRsProfilePVI* pvi = m_pvis[index];
  // The neighbours are joined to each other while the PVI still exists, since its own links are
  // needed for that.
  if (pvi->m_pPrev != nullptr) pvi->m_pPrev->m_pNext = pvi->m_pNext;
  if (pvi->m_pNext != nullptr) pvi->m_pNext->m_pPrev = pvi->m_pPrev;
  m_pvis.removeAt(index);
  delete pvi;
  if (!m_pvis.isEmpty()) {
    // Removing an end PVI turns its neighbour into the new end, which may still carry a curve
    // although it now has a tangent on one side only. Both ends are cleared before the
    // calculation; with one PVI left, both calls reach the same one.
    m_pvis.last()->setCurve(0, 0, 0, 0, 0);
    m_pvis.first()->setCurve(0, 0, 0, 0, 0);
  }
  // The caller is not told of a refused removal; the unchanged count shows it. As after a failed
  // insertion, the restored PVIs are new copies and older pointers are invalid.
  if (!calculate()) loadPVIs(&snapshot);
}

void KxDbProfile::pviRemoveAll() {
  assertWriteEnabled();
  for (int i = 0; i < m_pvis.length(); ++i) delete m_pvis[i];
  // The array holds plain pointers, so the deleted ones are dropped at once.
  m_pvis.setLogicalLength(0);
  m_nextPVINumber = 1;
}

// Makes deep copies, so the two profiles share no PVI. The list is emptied before the other one is
// read, so other has to be a different profile. Nothing is recalculated.
void KxDbProfile::loadPVIs(const KxDbProfile* other) {
  assertWriteEnabled();
  pviRemoveAll();
  // A null profile leaves the list empty: it would be dereferenced and crash
  // the host.
  if (other == nullptr) return;
  std::uint32_t highest = 0;
  for (int i = 0; i < other->m_pvis.length(); ++i) {
    auto* copy = new KxRsProfilePVI(*other->m_pvis[i]);
    copy->m_pPrev = copy->m_pNext = nullptr;
    linkAndAppend(copy);
    // 0xFFFFFFFF is kept out of the maximum because highest + 1 would wrap round to 0. Numbers 3,
    // 7 and 0xFFFFFFFF make the next number 8.
    if (copy->m_number != 0xFFFFFFFFu && copy->m_number > highest) highest = copy->m_number;
  }
  // New PVIs after a return to a snapshot must not repeat a kept number.
  m_nextPVINumber = highest + 1;
}

// --- geometry of the list ---

double KxDbProfile::startStation() const {
  assertReadEnabled();
  // An empty list gives 0.0 here and in the three getters below, so only pviCount() tells it apart
  // from a real value of 0.
  return m_pvis.isEmpty() ? 0.0 : m_pvis.first()->m_station;
}

double KxDbProfile::startElevation() const {
  assertReadEnabled();
  return m_pvis.isEmpty() ? 0.0 : m_pvis.first()->m_elevation;
}

double KxDbProfile::endStation() const {
  assertReadEnabled();
  return m_pvis.isEmpty() ? 0.0 : m_pvis.last()->m_station;
}

double KxDbProfile::endElevation() const {
  assertReadEnabled();
  return m_pvis.isEmpty() ? 0.0 : m_pvis.last()->m_elevation;
}

// Goes through the list by neighbouring pairs and takes the straight piece between them and the
// curve at the second. Fewer than two PVIs make no piece, and the answer is kNoValue.
double KxDbProfile::minElevation() const {
  assertReadEnabled();
  if (m_pvis.length() < 2) return KxSt::kNoValue;
  // Each pair adds at least one elevation, since a second PVI without a curve meets the first test
  // and one with a curve meets the second.
  double lowest = 1e10;
  for (int i = 0; i + 1 < m_pvis.length(); ++i) {
    const KxRsProfilePVI* p = m_pvis[i];
    const KxRsProfilePVI* q = m_pvis[i + 1];
    // A straight piece has its lowest point at one of its ends, so the end of p's curve and the
    // start of q's are enough. Between two curves the piece is left out and the curves' low points
    // stand for it.
    if (p->m_curveKind == KxRsProfilePVI::kCurveNone || q->m_curveKind == KxRsProfilePVI::kCurveNone) {
      lowest = std::min(lowest, std::min(p->curveEndPoint().y, q->curveStartPoint().y));
    }
    // A curve is counted while its PVI is the second of the pair, so none is taken twice.
    if (q->m_curveKind != KxRsProfilePVI::kCurveNone) lowest = std::min(lowest, q->curveLowPoint().y);
  }
  return lowest;
}

// The mirror of minElevation, with the same pairs and cases; a change to one belongs in the other
// too.
double KxDbProfile::maxElevation() const {
  assertReadEnabled();
  if (m_pvis.length() < 2) return KxSt::kNoValue;
  double highest = -1e10;
  for (int i = 0; i + 1 < m_pvis.length(); ++i) {
    const KxRsProfilePVI* p = m_pvis[i];
    const KxRsProfilePVI* q = m_pvis[i + 1];
    if (p->m_curveKind == KxRsProfilePVI::kCurveNone || q->m_curveKind == KxRsProfilePVI::kCurveNone) {
      highest = std::max(highest, std::max(p->curveEndPoint().y, q->curveStartPoint().y));
    }
    if (q->m_curveKind != KxRsProfilePVI::kCurveNone) highest = std::max(highest, q->curveHighPoint().y);
  }
  return highest;
}

// --- calculation ---

int KxDbProfile::calculate() {
  assertWriteEnabled();
  // A type without a case of its own counts as calculated, so pviInsertAt and pviRemoveAt keep
  // their change for it.
  switch (m_profileType) {
    case KxPf::kProfileByPVI: {
      const int ok = calculateSimple();
      if (ok) m_isRecalculated = 1;
      return ok;
    }
    case KxPf::kProfileSuperimposed: return calculateSuperimposed(nullptr);
    case KxPf::kProfileOffset: return calculateOffset(nullptr);
    default: return 1;
  }
}

int KxDbProfile::calculateSimple() {
  assertWriteEnabled();
  if (m_profileType != KxPf::kProfileByPVI) return 0;
  // All curves are reset before the first check, so isValid meets no neighbour with an outdated
  // curve. A failure leaves the reset curves in place; returning to the former list is the work of
  // the caller's snapshot.
  for (int i = 0; i < m_pvis.length(); ++i) m_pvis[i]->resetCurve();
  for (int i = 0; i < m_pvis.length(); ++i)
    if (!m_pvis[i]->isValid(0)) return 0;
  return 1;
}

// --- views ---

int KxDbProfile::viewCount() const {
  assertReadEnabled();
  return m_views.length();
}

ZcDbObjectId KxDbProfile::viewIdAt(int index) const {
  assertReadEnabled();
  return m_views[index];
}

// An index out of range, a null view id and a view whose frame cannot be had all give false; in
// the first two cases frame is left untouched.
bool KxDbProfile::viewFrameAt(int index, KxPfViewFrame& frame) const {
  assertReadEnabled();
  if (index < 0 || index >= m_views.length() || m_views[index].isNull()) return false;
  return kxpfViewFrame(frame, m_views[index]) == Zcad::eOk;
}

// m_views and m_overrides run in parallel: the record at an index belongs to the view id at the
// same index.
KxRsProfileOverride* KxDbProfile::overrideAt(int index) const {
  assertReadEnabled();
  return m_overrides[index];
}

KxRsProfileOverride* KxDbProfile::override(const ZcDbObjectId& viewId) const {
  assertReadEnabled();
  for (int i = 0; i < m_views.length(); ++i)
    if (m_views[i] == viewId) return m_overrides[i];
  return nullptr;
}

void KxDbProfile::overrideRemoveAll() {
  assertWriteEnabled();
  for (int i = 0; i < m_overrides.length(); ++i) delete m_overrides[i];
  m_overrides.setLogicalLength(0);
}

// The profile takes over the record and deletes it when the view is removed. A null record is
// replaced by a new one with default settings.
int KxDbProfile::viewAppend(const ZcDbObjectId& viewId, KxRsProfileOverride* record) {
  // A view listed twice has two entries, each with its own record.
  if (record == nullptr) record = new KxRsProfileOverride(this);
  record->setOwnerDbObject(this);
  m_views.append(viewId);
  m_overrides.append(record);
  return 1;
}

void KxDbProfile::viewRemove(const ZcDbObjectId& viewId) {
  assertWriteEnabled();
  // The first entry of the view only.
  for (int i = 0; i < m_views.length(); ++i) {
    if (m_views[i] != viewId) continue;
    // The record is freed while its index is still right, then both arrays lose the same index so
    // that later entries stay paired.
    delete m_overrides[i];
    m_overrides.removeAt(i);
    m_views.removeAt(i);
    break;
  }
}

void KxDbProfile::viewRemoveAll() {
  for (int i = 0; i < m_overrides.length(); ++i) delete m_overrides[i];
  m_overrides.setLogicalLength(0);
  m_views.setLogicalLength(0);
}

// --- erasing ---

Zcad::ErrorStatus KxDbProfile::subErase(bool erasing) {
  // During an undo the other objects get their former state back through their own undo records,
  // so the clean-up below must not run on top of that.
  if (isUndoing()) return Zcad::eOk;
  // The base class goes first: if it refuses, no other object has been touched.
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // A parent that erases this profile announces itself beforehand, and the block below is then
  // skipped. Otherwise the profile would try to reach back into the parent that is in the middle
  // of erasing it.
  const bool byParent = parenForErase() != nullptr || !idParenForErase().isNull();
  if (!byParent) {
    // The alignment forgets the profile, without its module's reactions.
    kxagSetAlignmentRactorActive(0);
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
      alignment->profileRemove(objectId());
      alignment->close();
    }
    // Stands outside the open test, so the reactions come back even when the alignment could not
    // be opened.
    kxagSetAlignmentRactorActive(1);
    // The views forget the profile, without this module's reactions to
    // views; views that cannot be opened are passed over.
    kxpfSetViewRactorActive(0);
    // The loop runs over a copy, so it holds even if removing the profile from a view changes
    // m_views.
    const ZcDbObjectIdArray views = m_views;
    for (int i = 0; i < views.length(); ++i) kxpfViewRemoveProfile(views[i], objectId());
    kxpfSetViewRactorActive(1);
    // The source forgets the profile, and the dependents follow their
    // source, without this module's reactions to profiles.
    profileRactorActive = 0;
    if (m_profileType == KxPf::kProfileSuperimposed || m_profileType == KxPf::kProfileOffset) {
      KxDbProfile* source = nullptr;
      if (zcdbOpenObject(source, m_profileSourceId, ZcDb::kForWrite) == Zcad::eOk) {
        if (m_profileType == KxPf::kProfileSuperimposed) source->profileSuperimposedRemove(objectId());
        else source->profileOffsetRemove(objectId());
        source->close();
      }
    }
    // Both kinds of dependents are gathered in a local array, so the loop does not depend on the
    // member lists staying unchanged.
    ZcDbObjectIdArray dependents = m_superimposedDependents;
    dependents.append(m_offsetDependents);
    for (int i = 0; i < dependents.length(); ++i) {
      KxDbProfile* dependent = nullptr;
      if (zcdbOpenObject(dependent, dependents[i], ZcDb::kForWrite) != Zcad::eOk) continue;
      // Makes the dependent's own subErase take the byParent way, so it does not try to open this
      // profile as its source while it is still being erased.
      dependent->setParentForErase(this);
      dependent->erase(erasing);
      // The mark holds for this one call; left in place, it would make a later erase of the
      // dependent skip its clean-up.
      dependent->resetParentForErase();
      dependent->close();
    }
    profileRactorActive = 1;
  }
  // Profiles that compare themselves with this one lose the comparison.
  ZcDbObjectIdArray profiles;
  // Runs for a profile erased by its parent too, since the parent does not clear these references
  // for it.
  kxagObjectManager()->getObjectArray(KxAg::kObjectProfile, profiles, database());
  for (int i = 0; i < profiles.length(); ++i) {
    if (profiles[i] == objectId()) continue;
    KxDbProfile* other = nullptr;
    if (zcdbOpenObject(other, profiles[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // Others are opened for read and upgraded only on a match, so profiles without such a
    // reference are not marked as modified.
    if (other->profileOtherId() == objectId() && other->upgradeOpen() == Zcad::eOk)
      other->setProfileOtherId(ZcDbObjectId::kNull);
    other->close();
  }
  return Zcad::eOk;
}

// --- the per-view record ---

KxRsProfileOverride::KxRsProfileOverride(ZcDbObject* owner) : KxRsObject(owner) {
  m_labelSet.setOwnerDbObject(owner);
}

KxRsProfileOverride::KxRsProfileOverride(const KxRsProfileOverride& other) : KxRsObject(other) { *this = other; }

KxRsProfileOverride& KxRsProfileOverride::operator=(const KxRsProfileOverride& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_bDrawProfile = other.m_bDrawProfile;
  m_bOverrideStyle = other.m_bOverrideStyle;
  m_bOverrideLabelSet = other.m_bOverrideLabelSet;
  m_idStyle = other.m_idStyle;
  // The label set is without an owner while it is assigned, and afterwards gets the owner of this
  // record rather than that of the source.
  m_labelSet.setOwnerDbObject(nullptr);
  m_labelSet = other.m_labelSet;
  m_labelSet.setOwnerDbObject(ownerDbObject());
  return *this;
}

KxRsProfileOverride::~KxRsProfileOverride() = default;

// The label set has to follow its record to the new owner; viewAppend relies on this for records
// made elsewhere.
void KxRsProfileOverride::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  m_labelSet.setOwnerDbObject(owner);
}

int KxRsProfileOverride::drawProfile() const {
  assertReadEnabled();
  return m_bDrawProfile;
}

void KxRsProfileOverride::setDrawProfile(int draw) {
  assertWriteEnabled();
  m_bDrawProfile = draw;
}

int KxRsProfileOverride::overrideStyle() const {
  assertReadEnabled();
  return m_bOverrideStyle;
}

void KxRsProfileOverride::setOverrideStyle(int value) {
  assertWriteEnabled();
  m_bOverrideStyle = value;
}

int KxRsProfileOverride::overrideLabelSet() const {
  assertReadEnabled();
  return m_bOverrideLabelSet;
}

void KxRsProfileOverride::setOverrideLabelSet(int value) {
  assertWriteEnabled();
  m_bOverrideLabelSet = value;
}

ZcDbObjectId KxRsProfileOverride::styleId() const {
  assertReadEnabled();
  // A stored id wins. A null one stands for the standard style of the owner's drawing, and without
  // an owner there is no drawing to ask, so the null id itself is returned.
  if (!m_idStyle.isNull() || ownerDbObject() == nullptr) return m_idStyle;
  return kxpfStandardProfileStyle(ownerDbObject()->database());
}

void KxRsProfileOverride::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idStyle = id;
}

// Opens the style styleId() answers, which is the drawing's standard profile
// style for a null stored id: opening the stored null id would stop the host
// whenever the profile draws in a view whose entry, read from a drawing,
// asks for its own style and names none. A stored id that does not open
// still stops the host.
KxDbProfileStyle* KxRsProfileOverride::style() const {
  KxDbProfileStyle* style = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(style, styleId(), ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxRsProfileOverride", 152, es);
  // The style is handed out open for read, and the caller has to close it.
  return style;
}

KxDbProfileLabelSet& KxRsProfileOverride::labelSet() { return m_labelSet; }
const KxDbProfileLabelSet& KxRsProfileOverride::labelSet() const { return m_labelSet; }

// The order of the fields is the file format: dwgInFields reads them back in the same order, the
// version first.
Zcad::ErrorStatus KxRsProfileOverride::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // The setters store whatever int they get, so the flags are brought to 0 or 1 here; a stored 5
  // is written as 1.
  filer->writeBoolean(m_bDrawProfile != 0 ? 1 : 0);
  filer->writeBoolean(m_bOverrideStyle != 0 ? 1 : 0);
  filer->writeBoolean(m_bOverrideLabelSet != 0 ? 1 : 0);
  // Writes the stored id, not the answer of styleId(), so a null id stays null and goes on
  // following the drawing's standard style.
  filer->writeHardPointerId(m_idStyle);
  m_labelSet.dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsProfileOverride::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // With another version number the fields are not read, and the record keeps the values it had.
  if (version != 1) return filer->filerStatus();
  filer->readBoolean(&m_bDrawProfile);
  filer->readBoolean(&m_bOverrideStyle);
  filer->readBoolean(&m_bOverrideLabelSet);
  ZcDbHardPointerId id;
  filer->readHardPointerId(&id);
  m_idStyle = id;
  // The label set's own status is not looked at; the filer's is.
  m_labelSet.dwgInFields(filer);
  return filer->filerStatus();
}
