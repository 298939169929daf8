// The sample-line group: its lines by type and range, its section-view
// groups, names, filing and the erase cascade.
#include "KxDbSampleGroup.h"

#include "KxDbSampleLine.h"
#include "KxDbSections.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewGroup.h"
#include "KxScHooks.h"
#include "KxScLineOrder.h"
#include "KxScMemberNames.h"

#include <KxAgTypes.h>
#include <KxDbAlignment.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <foundation/KxBsUniqueName.h>
#include <numerics/KxMtExchangeOrder.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>
#include <unordered_set>
#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSampleGroup, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBSAMPLEGROUP",
                        kxsc::classAppText(L"KxAppearance", L"Группа линий сечения"))

namespace {

double SgStation(const ZcDbObjectId& id, bool& opened) {
  KxDbSampleLine* line = nullptr;
  opened = zcdbOpenObject(line, id, ZcDb::kForRead) == Zcad::eOk;
  if (!opened) return 0.0;
  const double station = line->station();
  line->close();
  return station;
}

// Reads the station of every line that opens: its place in the list and its
// station, in list order.
void SgReadStations(const ZcDbObjectIdArray& ids, std::vector<int>& places, std::vector<double>& stations) {
  KxScReadStations(ids, places, stations, [](const ZcDbObjectId& id, double& station) {
    bool ok = false;
    station = SgStation(id, ok);
    return ok;
  });
}

// Orders the lines by station as the member lists' exchange sort does (lines
// that do not open keep their places), from the stations read; the stations
// move with their lines. False when no exchange happens (the list is left as
// it is).
bool SgExchangeByStation(ZcDbObjectIdArray& ids, const std::vector<int>& places, std::vector<double>& stations) {
  bool moved = false;
  const std::vector<std::size_t> order = kxmt::ExchangeSortOrder(stations, &moved);
  if (!moved) return false;
  KxScApplyStationOrder(ids, places, stations, order);
  return true;
}

// Orders the lines by station, opening each line once for its station.
void SgSortByStation(ZcDbObjectIdArray& ids) {
  std::vector<int> places;
  std::vector<double> stations;
  SgReadStations(ids, places, stations);
  SgExchangeByStation(ids, places, stations);
}

// The same ids in the same order, compared as the handles they are: a list
// looked at on every line's close is compared in one sweep of memory.
static_assert(std::is_trivially_copyable_v<ZcDbObjectId> && sizeof(ZcDbObjectId) == sizeof(std::intptr_t));
bool SgSameIds(const std::vector<ZcDbObjectId>& seen, const ZcDbObjectIdArray& ids) {
  return seen.size() == static_cast<std::size_t>(ids.length()) &&
         (seen.empty() || std::memcmp(seen.data(), ids.asArrayPtr(), seen.size() * sizeof(ZcDbObjectId)) == 0);
}

// The same bits: a station set to what it holds is no change.
bool SgSameStation(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A member that does not open is passed over rather than stopping the host:
// the ids come from the drawing, and a damaged one would stop it at every name.
bool SgNameExists(const ZcDbObjectIdArray& ids, const CString& name) {
  for (int i = 0; i < ids.length(); ++i) {
    bool ok = false;
    const CString other = KxScMemberName(ids[i], ok);
    if (ok && isStringEqual(other, name, 1)) return true;
  }
  return false;
}

CString SgNextName(const ZcDbObjectIdArray& ids, const CString& base) {
  auto taken = [&ids](const CString& name) { return SgNameExists(ids, name); };
  if (!taken(base)) return base;
  return kxbs::firstFreeNumberedName(base, taken, 999999).value_or(base);
}

}  // namespace

KxDbSampleGroup::KxDbSampleGroup() = default;
KxDbSampleGroup::~KxDbSampleGroup() = default;

ZcDbObjectId KxDbSampleGroup::sectionsId() const {
  assertReadEnabled();
  return m_sectionsId;
}
void KxDbSampleGroup::setSectionsId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sectionsId = id;
}
KxSc::SampleGroupType KxDbSampleGroup::type() const {
  assertReadEnabled();
  return m_type;
}
void KxDbSampleGroup::setType(int type) {
  assertWriteEnabled();
  m_type = static_cast<KxSc::SampleGroupType>(static_cast<signed char>(type));
  m_useRange = type != KxSc::kSampleGroupSelected ? 1 : 0;
}
int KxDbSampleGroup::useRange() const {
  assertReadEnabled();
  return m_useRange;
}
void KxDbSampleGroup::setUseRange(int use) {
  assertWriteEnabled();
  m_useRange = use;
  m_type = use != 0 ? KxSc::kSampleGroupRange : KxSc::kSampleGroupSelected;
}
double KxDbSampleGroup::startStation() const {
  assertReadEnabled();
  return m_startStation;
}
void KxDbSampleGroup::setStartStation(double station) {
  assertWriteEnabled();
  m_startStation = station;
}
double KxDbSampleGroup::endStation() const {
  assertReadEnabled();
  return m_endStation;
}
void KxDbSampleGroup::setEndStation(double station) {
  assertWriteEnabled();
  m_endStation = station;
}

// A container that does not open answers null instead of stopping the host:
// the id comes from the drawing, and a damaged one must not end the session.
KxDbSections* KxDbSampleGroup::sections(ZcDb::OpenMode mode) const {
  KxDbSections* container = nullptr;
  const ZcDbObjectId id = sectionsId();
  if (id.isNull() || zcdbOpenObject(container, id, mode) != Zcad::eOk) return nullptr;
  return container;
}

// --- lines ---

int KxDbSampleGroup::lineCount() const {
  assertReadEnabled();
  return m_lines.length();
}
// The index is not tested: callers keep it below lineCount().
ZcDbObjectId KxDbSampleGroup::lineAt(int index) const {
  assertReadEnabled();
  return m_lines[index];
}
int KxDbSampleGroup::lineIsExist(const ZcDbObjectId& id) const {
  assertReadEnabled();
  return m_lines.contains(id) ? 1 : 0;
}
int KxDbSampleGroup::lineAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (m_lines.contains(id)) return 0;
  m_lines.append(id);
  return 1;
}
void KxDbSampleGroup::lineRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_lines.remove(id);
}
void KxDbSampleGroup::lineRemoveAll() {
  assertWriteEnabled();
  m_lines.setLogicalLength(0);
}
void KxDbSampleGroup::lineGetObjectIdArray(ZcDbObjectIdArray& ids, int sortByStation) const {
  assertReadEnabled();
  ids = m_lines;
  if (sortByStation && ids.length() > 1) SgSortByStation(ids);
}
void KxDbSampleGroup::sortLines() {
  const std::uint32_t serial = writeSerial();
  assertWriteEnabled(false, true);
  sortLinesSince(serial);
}

bool KxDbSampleGroup::stationIndexInOrder(std::uint32_t serial) {
  LineStationIndex& index = m_stationIndex;
  if (index.owner != this || index.serial != serial ||
      index.stations.size() != static_cast<std::size_t>(m_lines.length()))
    return false;
  const ZcDbObjectId moved = KxDbSampleLine::stationWatchLine();
  if (!KxDbSampleLine::stationWatchMovedOnlyBy(index.watch, moved)) return false;
  if (index.watch != KxDbSampleLine::stationWatchCount()) {
    const auto found = index.places.find(moved);
    if (found != index.places.end()) {
      bool ok = false;
      const double station = SgStation(moved, ok);
      if (!ok || std::isnan(station)) {
        index.owner = nullptr;
        return false;
      }
      KxScRestation(index.stations, index.pairsOutOfOrder, static_cast<std::size_t>(found->second), station);
    }
  }
  index.serial = writeSerial();
  index.watch = KxDbSampleLine::stationWatchCount();
  return index.pairsOutOfOrder == 0;
}

void KxDbSampleGroup::keepStationIndex(const std::vector<int>& places, const std::vector<double>& stations) {
  LineStationIndex& index = m_stationIndex;
  index.owner = nullptr;
  if (!KxScIndexStations(m_lines, places, stations, index.stations, index.places, index.pairsOutOfOrder)) return;
  index.owner = this;
  index.serial = writeSerial();
  index.watch = KxDbSampleLine::stationWatchCount();
}

void KxDbSampleGroup::sortLinesSince(std::uint32_t serial) {
  // The lines stand in order as far as the index knows: nothing moves.
  if (stationIndexInOrder(serial)) return;
  std::vector<int> places;
  std::vector<double> stations;
  SgReadStations(m_lines, places, stations);
  ZcDbObjectIdArray order = m_lines;
  if (SgExchangeByStation(order, places, stations) && order != m_lines)
    KxScReplaceLineOrder(m_lines, order, undoFiler(), desc());
  // The exchanges moved the stations with their lines: they stand as read,
  // in the new order.
  keepStationIndex(places, stations);
}

Zcad::ErrorStatus KxDbSampleGroup::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != desc()) return KxDbStyleEntity::applyPartialUndo(filer, classObj);
  m_stationIndex.owner = nullptr;
  m_containerLinesSeen.owner = nullptr;
  return KxScApplyLineOrderUndo(filer, m_lines);
}
void KxDbSampleGroup::updateAllLine() const {
  assertReadEnabled();
  for (int i = 0; i < m_lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, m_lines[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    line->recordGraphicsModified(true);
    line->close();
  }
}
int KxDbSampleGroup::lineIsNameExist(const CString& name) const {
  assertReadEnabled();
  return SgNameExists(m_lines, name) ? 1 : 0;
}
CString KxDbSampleGroup::lineNextName(const CString& base) const {
  assertReadEnabled();
  return SgNextName(m_lines, base);
}

// --- view groups ---

int KxDbSampleGroup::viewGroupCount() const {
  assertReadEnabled();
  return m_viewGroups.length();
}
// The index is not tested: callers keep it below viewGroupCount().
ZcDbObjectId KxDbSampleGroup::viewGroupAt(int index) const {
  assertReadEnabled();
  return m_viewGroups[index];
}
// A view group that does not open answers null instead of stopping the host:
// the id comes from the drawing, and a damaged one must not end the session.
KxDbSectionViewGroup* KxDbSampleGroup::viewGroup(int index, ZcDb::OpenMode mode) const {
  KxDbSectionViewGroup* group = nullptr;
  const ZcDbObjectId id = viewGroupAt(index);
  if (id.isNull() || zcdbOpenObject(group, id, mode) != Zcad::eOk) return nullptr;
  return group;
}
int KxDbSampleGroup::viewGroupAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_viewGroups.append(id);
  return 1;
}
void KxDbSampleGroup::viewGroupRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_viewGroups.remove(id);
}
void KxDbSampleGroup::viewGroupRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_viewGroups.length()) m_viewGroups.removeAt(index);
}
void KxDbSampleGroup::viewGroupRemoveAll() {
  assertWriteEnabled();
  m_viewGroups.setLogicalLength(0);
}
void KxDbSampleGroup::viewGroupGetObjectIdArray(ZcDbObjectIdArray& ids, int sortByName) const {
  assertReadEnabled();
  ids = m_viewGroups;
  if (sortByName && ids.length() > 1)
    KxScExchangeSort(ids, [](const ZcDbObjectId& id, bool& ok) { return KxScMemberName(id, ok); },
                     [](const CString& a, const CString& b) { return a.CollateNoCase(b) > 0; });
}
ZcDbObjectId KxDbSampleGroup::viewGroupAtName(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_viewGroups.length(); ++i) {
    // A view group that does not open is passed over (as in SgNameExists):
    // the ids come from the drawing, and stopping the host on a damaged one
    // would stop it on bad data read from the file.
    bool ok = false;
    if (isStringEqual(KxScMemberName(m_viewGroups[i], ok), name, 1) && ok) return m_viewGroups[i];
  }
  return ZcDbObjectId::kNull;
}
int KxDbSampleGroup::viewGroupIsNameExist(const CString& name) const {
  assertReadEnabled();
  return SgNameExists(m_viewGroups, name) ? 1 : 0;
}
CString KxDbSampleGroup::viewGroupNextName(const CString& base) const {
  assertReadEnabled();
  return SgNextName(m_viewGroups, base);
}

// --- update ---

int KxDbSampleGroup::updateGroup(KxDbSections* container, KxDbAlignment* alignment, int updateViews) {
  // Marked modified as any update is; the whole state is filed before the
  // first field that changes, and a reordering by station files the order.
  const std::uint32_t serial = writeSerial();
  assertWriteEnabled(false, true);
  KxDbSections* opened = container == nullptr ? sections(ZcDb::kForRead) : nullptr;
  KxDbSections* source = container != nullptr ? container : opened;
  if (source == nullptr) return 0;
  const ZcDbObjectId sourceId = source->objectId();
  // The container's lines: read in place while it is open (a selected group
  // that finds them as it last saw them needs no copy), else copied.
  const bool keepsSource = opened == nullptr;
  ZcDbObjectIdArray copied;
  if (!keepsSource) copied = source->lineIds();
  const ZcDbObjectIdArray& lines = keepsSource ? source->lineIds() : copied;
  KxDbAlignment* openedAlignment = alignment == nullptr ? source->alignment(ZcDb::kForRead) : nullptr;
  if (opened != nullptr) opened->close();
  const KxDbAlignment* plan = alignment != nullptr ? alignment : openedAlignment;
  if (plan == nullptr) return 0;
  const double start = plan->plan().startStation(), end = plan->plan().endStation();
  if (openedAlignment != nullptr) openedAlignment->close();
  const double tol = ZcGeContext::gTol.equalPoint();
  // A change of the lines files the whole state first and drops the station
  // index; a change of the range only files the whole state.
  auto changeLines = [this]() {
    assertWriteEnabled();
    m_stationIndex.owner = nullptr;
  };
  auto setStation = [this](double& field, double station) {
    if (SgSameStation(field, station)) return;
    assertWriteEnabled();
    field = station;
  };
  switch (m_type) {
    case KxSc::kSampleGroupAll:
      if (m_lines != lines) {
        changeLines();
        m_lines = lines;
      }
      setStation(m_startStation, start);
      setStation(m_endStation, end);
      sortLinesSince(serial);
      break;
    case KxSc::kSampleGroupRange: {
      ZcDbObjectIdArray inRange;
      for (int i = 0; i < lines.length(); ++i) {
        bool ok = false;
        const double s = SgStation(lines[i], ok);
        if (!ok) continue;
        if (std::fabs(s - m_startStation) <= tol || std::fabs(s - m_endStation) <= tol ||
            (m_startStation < s && s < m_endStation))
          inRange.append(lines[i]);
      }
      if (m_lines != inRange) {
        changeLines();
        m_lines = inRange;
      }
      sortLinesSince(serial);
      break;
    }
    case KxSc::kSampleGroupSelected: {
      // Only the container's lines stay. The same container lines as at the
      // last look, with the group's unchanged since, find nothing to drop.
      ContainerLinesSeen& seen = m_containerLinesSeen;
      const bool asSeen = seen.owner == this && seen.serial == serial && seen.container == sourceId &&
                          SgSameIds(seen.lines, lines);
      if (!asSeen) {
        // The container's lines as a set: one look-up per member.
        std::unordered_set<std::intptr_t> present;
        present.reserve(static_cast<std::size_t>(lines.length()));
        for (int i = 0; i < lines.length(); ++i) present.insert(lines[i].asOldId());
        bool dropped = false;
        for (int i = m_lines.length() - 1; i >= 0; --i) {
          if (present.count(m_lines[i].asOldId()) != 0) continue;
          if (!dropped) changeLines();
          dropped = true;
          m_lines.removeAt(i);
        }
        seen.lines.assign(lines.asArrayPtr(), lines.asArrayPtr() + lines.length());
        seen.container = sourceId;
      }
      sortLinesSince(serial);
      // The range is the stations of the first and the last line; setting it
      // leaves the station index as good as it was.
      const std::uint32_t sorted = writeSerial();
      if (m_lines.length() > 0) {
        bool ok = false;
        double s = SgStation(m_lines.first(), ok);
        if (ok) setStation(m_startStation, s);
        s = SgStation(m_lines.last(), ok);
        if (ok) setStation(m_endStation, s);
      } else {
        setStation(m_startStation, start);
        setStation(m_endStation, end);
      }
      if (m_stationIndex.owner == this && m_stationIndex.serial == sorted) m_stationIndex.serial = writeSerial();
      seen.owner = this;
      seen.serial = writeSerial();
      break;
    }
    default: break;
  }
  if (updateViews) {
    for (int g = 0; g < m_viewGroups.length(); ++g) {
      KxDbSectionViewGroup* group = nullptr;
      if (zcdbOpenObject(group, m_viewGroups[g], ZcDb::kForWrite) != Zcad::eOk) continue;
      for (int k = 0; k < group->viewCount();) {
        KxDbSectionView* view = nullptr;
        if (zcdbOpenObject(view, group->viewAt(k), ZcDb::kForRead) != Zcad::eOk) {
          ++k;
          continue;
        }
        if (m_lines.contains(view->sampleLineId())) {
          view->close();
          ++k;
          continue;
        }
        if (view->upgradeOpen() != Zcad::eOk) {
          view->close();
          ++k;
          continue;
        }
        view->setSectionViewGroupId(ZcDbObjectId::kNull);
        view->close();
        group->viewRemoveAt(k);
      }
      group->close();
    }
  }
  return 1;
}

int KxDbSampleGroup::updateReferences(int advanceCounter, KxDbSections* container) {
  KxDbSections* opened = container == nullptr ? sections(ZcDb::kForWrite) : nullptr;
  KxDbSections* target = container != nullptr ? container : opened;
  if (target != nullptr) {
    target->groupAppend(objectId(), 0);
    if (advanceCounter) target->moveGroupNextCounter();
  }
  if (opened != nullptr) opened->close();
  return 1;
}

int KxDbSampleGroup::getChildObjects(long kind, ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  if (kind == KxAg::kObjectSectionViewGroup) {
    ids = m_viewGroups;
  } else if (kind == KxAg::kObjectSectionView) {
    for (int g = 0; g < m_viewGroups.length(); ++g) {
      KxDbSectionViewGroup* group = viewGroup(g, ZcDb::kForRead);
      if (group == nullptr) continue;
      for (int k = 0; k < group->viewCount(); ++k) ids.append(group->viewAt(k));
      group->close();
    }
  }
  return ids.isEmpty() ? 0 : 1;
}

int KxDbSampleGroup::isChildObjectsOnLockedLayer() const {
  ZcDbObjectIdArray views;
  getChildObjects(KxAg::kObjectSectionView, views);
  for (int i = 0; i < views.length(); ++i)
    if (kxdbIsEntityLayerLocked(views[i])) return 1;
  return 0;
}

Zcad::ErrorStatus KxDbSampleGroup::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  const bool byContainer = idParenForErase() == m_sectionsId;
  // The locked-layer refusal comes before the base erase, which drops the
  // group's style references: refused after it, the group that stays would
  // be missing from its styles' lists of users (a style it still uses could
  // be purged).
  if (!byContainer && isChildObjectsOnLockedLayer()) return static_cast<Zcad::ErrorStatus>(kxscStatusOnLockedLayer);
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  if (byContainer) return Zcad::eOk;
  KxDbSections* container = nullptr;
  if (!m_sectionsId.isNull() && zcdbOpenObject(container, m_sectionsId, ZcDb::kForWrite) == Zcad::eOk) {
    // An unerased group is listed again (as an unerased sample line is);
    // removing it a second time would leave it out of its container.
    if (erasing) container->groupRemove(objectId());
    else container->groupAppend(objectId(), 0);
    container->close();
  }
  kxsc::SwitchOff quiet(kxsc::switches().view);
  for (int g = 0; g < m_viewGroups.length(); ++g) {
    KxDbStyleEntity* group = nullptr;
    if (zcdbOpenObject(group, m_viewGroups[g], ZcDb::kForWrite, true) != Zcad::eOk) continue;
    group->setParentForErase(this);
    group->erase(erasing);
    group->resetParentForErase();
    group->close();
  }
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbSampleGroup::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_sectionsId);
  filer->writeInt8(static_cast<std::int8_t>(m_type));
  filer->writeBoolean(m_useRange);
  filer->writeDouble(m_startStation);
  filer->writeDouble(m_endStation);
  for (const ZcDbObjectIdArray* list : {&m_lines, &m_viewGroups}) {
    filer->writeInt32(list->length());
    for (int i = 0; i < list->length(); ++i) filer->writeHardPointerId((*list)[i]);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSampleGroup::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  m_stationIndex.owner = nullptr;
  m_containerLinesSeen.owner = nullptr;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  if (version != 1) return filer->filerStatus();
  ZcDbHardPointerId sections;
  filer->readHardPointerId(&sections);
  m_sectionsId = sections;
  std::int8_t type = 0;
  filer->readInt8(&type);
  m_type = static_cast<KxSc::SampleGroupType>(type);
  filer->readBoolean(&m_useRange);
  filer->readDouble(&m_startStation);
  filer->readDouble(&m_endStation);
  for (ZcDbObjectIdArray* list : {&m_lines, &m_viewGroups}) {
    std::int32_t count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // A count the record cannot hold is refused before the list is sized:
    // a damaged one would have the list take all memory.
    if (!kxst::countFits(filer, count, 1)) return kxst::refuse(filer, Zcad::eInvalidInput);
    list->setLogicalLength(count);
    for (std::int32_t i = 0; i < count; ++i) {
      ZcDbHardPointerId id;
      filer->readHardPointerId(&id);
      (*list)[i] = id;
    }
  }
  return filer->filerStatus();
}
