// The sections container of an alignment.
#include "KxDbSections.h"

#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSampleLine.h"
#include "KxDbSectionView.h"
#include "KxScHooks.h"
#include "KxScLineOrder.h"
#include "KxScMemberNames.h"

#include <KxAgTypes.h>
#include <KxDbAlignment.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <foundation/KxBsUniqueName.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/CArray.h>
#include <numerics/KxMtExchangeOrder.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSections, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBSECTIONS",
                        kxsc::classAppText(L"KxAppearance", L"Группа линий сечения"))

namespace {

bool SectionsLineStation(const ZcDbObjectId& id, const KxDbSampleLine* open, double& station) {
  if (open != nullptr && open->objectId() == id) {
    station = open->station();
    return true;
  }
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, id, ZcDb::kForRead) != Zcad::eOk) return false;
  station = line->station();
  line->close();
  return true;
}

template <class Exists>
CString SectionsNextName(const CString& base, Exists exists) {
  return kxbs::uniqueName(base, exists, 999999);
}

// Exchange sort of ids by name, letter case aside; ids that do not open
// keep their place.
void SectionsSortByName(ZcDbObjectIdArray& ids, bool allLinesFirst) {
  const CString all(L"<ВСЕ ЛИНИИ>");
  KxScExchangeSort(ids, [](const ZcDbObjectId& id, bool& ok) { return KxScMemberName(id, ok); },
                   [&](const CString& a, const CString& b) {
                     if (allLinesFirst && b == all) return true;
                     if (allLinesFirst && a == all) return false;
                     return a.CollateNoCase(b) > 0;
                   });
}

// Replaces the list by the ids read; a break keeps the ids read before it.
Zcad::ErrorStatus SectionsReadIds(ZcDbDwgFiler* filer, ZcDbObjectIdArray& ids) {
  ids.setLogicalLength(0);
  std::int32_t count = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&count); es != Zcad::eOk) return es;
  // A count the bytes left cannot hold (a damaged drawing) is refused rather
  // than read on without bound.
  if (!kxst::countFits(filer, count, 8)) return kxst::refuse(filer, Zcad::eInvalidInput);
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if (const Zcad::ErrorStatus es = filer->readHardPointerId(&id); es != Zcad::eOk) return es;
    ids.append(id);
  }
  return Zcad::eOk;
}

}  // namespace

KxDbSections::KxDbSections() {
  m_lines.setGrowLength(8);
  m_groups.setGrowLength(8);
  m_sources.setGrowLength(8);
}

KxDbSections::KxDbSections(const KxDbSections& other) : KxDbStyleEntity(other) { *this = other; }

KxDbSections& KxDbSections::operator=(const KxDbSections& other) {
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_alignmentId = other.m_alignmentId;
  m_lines = other.m_lines;
  m_groups = other.m_groups;
  m_sources = other.m_sources;
  m_groupCounter = other.m_groupCounter;
  m_stationIndex.reset();
  return *this;
}

KxDbSections::~KxDbSections() = default;

KxDbAlignment* KxDbSections::alignment(ZcDb::OpenMode mode) const {
  // A damaged drawing can hold a container whose alignment id names no
  // alignment (erased, or an object of another class): the caller gets null
  // instead of the host being stopped on bad data read from the drawing.
  KxDbAlignment* result = nullptr;
  if (alignmentId().isNull() || zcdbOpenObject(result, m_alignmentId, mode) != Zcad::eOk) return nullptr;
  return result;
}

ZcDbObjectId KxDbSections::alignmentId() const {
  assertReadEnabled();
  return m_alignmentId;
}
void KxDbSections::setAlignmentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_alignmentId = id;
}

// --- lines ---

int KxDbSections::lineCount() const {
  assertReadEnabled();
  return m_lines.length();
}
// The index must lie inside the list; it is not checked.
ZcDbObjectId KxDbSections::lineAt(int index) const {
  assertReadEnabled();
  return m_lines[index];
}

ZcDbObjectId KxDbSections::lineAtNumber(int number) const {
  assertReadEnabled();
  for (int i = 0; i < m_lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, m_lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = line->sampleLineNumber() == number;
    line->close();
    if (same) return m_lines[i];
  }
  return ZcDbObjectId::kNull;
}

int KxDbSections::lineIsNameExist(const CString& name, const ZcDbObjectId& id) const {
  assertReadEnabled();
  for (int i = 0; i < m_lines.length(); ++i) {
    if (m_lines[i] == id) continue;
    bool ok = false;
    const CString other = KxScMemberName(m_lines[i], ok);
    if (ok && isStringEqual(other, name, 1)) return 1;
  }
  return 0;
}

CString KxDbSections::lineNextName(const CString& base, const ZcDbObjectId& id) const {
  return SectionsNextName(base, [&](const CString& n) { return lineIsNameExist(n, id) != 0; });
}

int KxDbSections::lineAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_lines.append(id);
  return 1;
}
void KxDbSections::lineRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_lines.remove(id);
}
void KxDbSections::lineRemoveAll() {
  assertWriteEnabled();
  m_lines.setLogicalLength(0);
}

void KxDbSections::updateAllLines() const {
  assertReadEnabled();
  for (int i = 0; i < m_lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, m_lines[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    line->recordGraphicsModified(true);
    line->close();
  }
}

namespace {

// Reads the station of every line that opens: its place in the list and
// its station, in list order.
void SectionsReadStations(const ZcDbObjectIdArray& ids, const KxDbSampleLine* open, std::vector<int>& places,
                          std::vector<double>& stations) {
  KxScReadStations(ids, places, stations,
                   [open](const ZcDbObjectId& id, double& station) { return SectionsLineStation(id, open, station); });
}

// The exchange sort of the member lists over the stations read: each
// position against every later one, exchanged when its station is strictly
// greater; lines that did not open keep their places and are not compared.
// Returns false when the stations are already in order (no exchange).
bool SectionsExchangeByStation(ZcDbObjectIdArray& ids, const std::vector<int>& places, std::vector<double>& stations) {
  // A list already in order makes no exchange: the common case of a line
  // that kept its place costs one pass instead of every pair.
  if (std::is_sorted(stations.begin(), stations.end())) return false;
  // The order the exchanges leave, found without them.
  KxScApplyStationOrder(ids, places, stations, kxmt::ExchangeSortOrder(stations));
  return true;
}

// Orders the lines by station, reading each once.
void SectionsStationOrder(ZcDbObjectIdArray& ids, const KxDbSampleLine* open) {
  std::vector<int> places;
  std::vector<double> stations;
  SectionsReadStations(ids, open, places, stations);
  SectionsExchangeByStation(ids, places, stations);
}

}  // namespace

void KxDbSections::lineGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const {
  assertReadEnabled();
  ids = m_lines;
  if (sorted && ids.length() >= 2) SectionsStationOrder(ids, nullptr);
}

void KxDbSections::lineGetDataArray(CStringArray& names, int sorted, ZcDbObjectIdArray* ids,
                                    ZcArray<double>* stations) const {
  ZcDbObjectIdArray list;
  lineGetObjectIdArray(list, sorted);
  for (int i = 0; i < list.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, list[i], ZcDb::kForRead) != Zcad::eOk) continue;
    names.Add(line->name());
    if (ids) ids->append(list[i]);
    if (stations) stations->append(line->station());
    line->close();
  }
}

// The stations of the lines as last read, in list order, with what keeps
// them good: the container's write serial and the station watch's count
// when they were last brought up to date. Usable only when every line
// opened, none twice, with a station that compares (no NaN): then the lines
// are in order exactly when no neighbour pair is out of order, and a change
// of one line's station changes only its two pairs.
struct KxDbSections::LineStationIndex {
  std::uint32_t serial = 0;
  std::uint64_t watch = 0;
  bool usable = false;
  std::vector<double> stations;
  std::unordered_map<ZcDbObjectId, int> places;
  int pairsOutOfOrder = 0;
};

bool KxDbSections::stationIndexInOrder(const KxDbSampleLine* line, std::uint32_t serial) {
  LineStationIndex* index = m_stationIndex.get();
  if (index == nullptr || !index->usable || index->serial != serial ||
      index->stations.size() != static_cast<std::size_t>(m_lines.length()))
    return false;
  const ZcDbObjectId lineId = line != nullptr ? line->objectId() : ZcDbObjectId::kNull;
  if (!KxDbSampleLine::stationWatchMovedOnlyBy(index->watch, lineId)) return false;
  if (line != nullptr) {
    const auto found = index->places.find(lineId);
    if (found != index->places.end()) {
      const double station = line->station();
      if (std::isnan(station)) return false;
      KxScRestation(index->stations, index->pairsOutOfOrder, static_cast<std::size_t>(found->second), station);
    }
  }
  index->serial = writeSerial();
  index->watch = KxDbSampleLine::stationWatchCount();
  return index->pairsOutOfOrder == 0;
}

void KxDbSections::keepStationIndex(const std::vector<int>& places, const std::vector<double>& stations) {
  if (!m_stationIndex) m_stationIndex = std::make_unique<LineStationIndex>();
  LineStationIndex& index = *m_stationIndex;
  index.serial = writeSerial();
  index.watch = KxDbSampleLine::stationWatchCount();
  index.usable = KxScIndexStations(m_lines, places, stations, index.stations, index.places, index.pairsOutOfOrder);
}

void KxDbSections::sortLines(const KxDbSampleLine* line) {
  const std::uint32_t serial = writeSerial();
  assertWriteEnabled(false, true);
  // The lines stand in order as far as the index knows: nothing moves.
  if (stationIndexInOrder(line, serial)) return;
  std::vector<int> places;
  std::vector<double> stations;
  SectionsReadStations(m_lines, line, places, stations);
  ZcDbObjectIdArray order = m_lines;
  if (SectionsExchangeByStation(order, places, stations) && order != m_lines)
    KxScReplaceLineOrder(m_lines, order, undoFiler(), desc());
  // The exchanges moved the stations with their lines: they stand as read,
  // in the new order.
  keepStationIndex(places, stations);
}

Zcad::ErrorStatus KxDbSections::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != desc()) return KxDbStyleEntity::applyPartialUndo(filer, classObj);
  m_stationIndex.reset();
  return KxScApplyLineOrderUndo(filer, m_lines);
}

// --- groups ---

int KxDbSections::groupCount() const {
  assertReadEnabled();
  return m_groups.length();
}
// The index must lie inside the list; it is not checked.
ZcDbObjectId KxDbSections::groupAt(int index) const {
  assertReadEnabled();
  return m_groups[index];
}

int KxDbSections::groupIsNameExist(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_groups.length(); ++i) {
    KxDbStyleEntity* group = nullptr;
    // A listed group that does not open (a damaged drawing: erased, or an
    // object of another class) is passed over instead of stopping the host
    // on bad data read from the drawing.
    if (zcdbOpenObject(group, m_groups[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = isStringEqual(group->name(), name, 1) != 0;
    group->close();
    if (same) return 1;
  }
  return 0;
}

CString KxDbSections::groupNextName(const CString& base) const {
  return SectionsNextName(base, [&](const CString& n) { return groupIsNameExist(n) != 0; });
}

int KxDbSections::groupAppend(const ZcDbObjectId& id, int count) {
  assertWriteEnabled();
  if (count) ++m_groupCounter;
  if (m_groups.contains(id)) return 0;
  m_groups.append(id);
  return 1;
}
void KxDbSections::groupRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_groups.remove(id);
}
void KxDbSections::groupRemoveAll() {
  assertWriteEnabled();
  m_groups.setLogicalLength(0);
}
void KxDbSections::groupRemoveSampleLine(const ZcDbObjectId& lineId) const {
  assertReadEnabled();
  for (int i = 0; i < m_groups.length(); ++i) {
    KxDbSampleGroup* group = nullptr;
    if (zcdbOpenObject(group, m_groups[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    group->lineRemove(lineId);
    group->close();
  }
}
int KxDbSections::groupNextCounter() const {
  assertReadEnabled();
  return m_groupCounter;
}
void KxDbSections::moveGroupNextCounter() {
  assertWriteEnabled();
  ++m_groupCounter;
}
void KxDbSections::updateAllGroups(const KxDbAlignment* alignment) const {
  assertReadEnabled();
  auto* self = const_cast<KxDbSections*>(this);
  for (int i = 0; i < m_groups.length(); ++i) {
    KxDbSampleGroup* group = nullptr;
    if (zcdbOpenObject(group, m_groups[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    group->updateGroup(self, const_cast<KxDbAlignment*>(alignment), 1);
    group->close();
  }
}

void KxDbSections::groupGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const {
  assertReadEnabled();
  ids = m_groups;
  if (sorted) SectionsSortByName(ids, true);
}

void KxDbSections::groupGetDataArray(CStringArray& names, int sorted, ZcDbObjectIdArray* ids) const {
  ZcDbObjectIdArray list;
  groupGetObjectIdArray(list, sorted);
  for (int i = 0; i < list.length(); ++i) {
    bool ok = false;
    const CString name = KxScMemberName(list[i], ok);
    if (!ok) continue;
    names.Add(name);
    if (ids) ids->append(list[i]);
  }
}

// --- sources ---

int KxDbSections::sourceCount() const {
  assertReadEnabled();
  return m_sources.length();
}
// The index must lie inside the list; it is not checked.
ZcDbObjectId KxDbSections::sourceAt(int index) const {
  assertReadEnabled();
  return m_sources[index];
}
KxDbCrossSectionSource* KxDbSections::source(int index, ZcDb::OpenMode mode) const {
  KxDbCrossSectionSource* src = nullptr;
  const ZcDbObjectId id = sourceAt(index);
  if (id.isNull() || zcdbOpenObject(src, id, mode) != Zcad::eOk) return nullptr;
  return src;
}
KxDbCrossSectionSource* KxDbSections::source(const CString& name, ZcDb::OpenMode mode) const {
  KxDbCrossSectionSource* src = nullptr;
  const ZcDbObjectId id = sourceAtName(name);
  if (id.isNull() || zcdbOpenObject(src, id, mode) != Zcad::eOk) return nullptr;
  return src;
}
ZcDbObjectId KxDbSections::sourceAtNumber(int number) const {
  assertReadEnabled();
  for (int i = 0; i < m_sources.length(); ++i) {
    KxDbCrossSectionSource* src = nullptr;
    if (zcdbOpenObject(src, m_sources[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = src->sourceNumber() == number;
    src->close();
    if (same) return m_sources[i];
  }
  return ZcDbObjectId::kNull;
}
int KxDbSections::sourceIsNameExist(const CString& name) const { return sourceAtName(name).isNull() ? 0 : 1; }
ZcDbObjectId KxDbSections::sourceAtName(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_sources.length(); ++i) {
    bool ok = false;
    const CString other = KxScMemberName(m_sources[i], ok);
    if (ok && other.CollateNoCase(name) == 0) return m_sources[i];
  }
  return ZcDbObjectId::kNull;
}
CString KxDbSections::sourceNextName(const CString& base) const {
  return SectionsNextName(base, [&](const CString& n) { return sourceIsNameExist(n) != 0; });
}
int KxDbSections::sourceAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (!m_sources.contains(id)) m_sources.append(id);
  return 1;
}
void KxDbSections::sourceRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sources.remove(id);
}
void KxDbSections::sourceRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_sources.length()) m_sources.removeAt(index);
}
void KxDbSections::sourceRemoveAll() {
  assertWriteEnabled();
  m_sources.setLogicalLength(0);
}
void KxDbSections::sourceGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const {
  assertReadEnabled();
  ids = m_sources;
  if (sorted) SectionsSortByName(ids, false);
}

void KxDbSections::sourceGetDataArray(CStringArray& names, ZcArray<KxSc::SectionSourceType>& types, int sorted,
                                      ZcDbObjectIdArray* ids) const {
  assertReadEnabled();
  const int first = static_cast<int>(names.GetSize());
  const int firstId = ids != nullptr ? ids->length() : 0;
  for (int i = 0; i < m_sources.length(); ++i) {
    KxDbCrossSectionSource* src = nullptr;
    if (zcdbOpenObject(src, m_sources[i], ZcDb::kForRead) != Zcad::eOk) continue;
    names.Add(src->name());
    types.append(src->sourceType());
    if (ids) ids->append(m_sources[i]);
    src->close();
  }
  if (!sorted) return;
  // The exchange pattern over the appended entries, the three lists together.
  const int count = static_cast<int>(names.GetSize()) - first;
  const int firstType = types.length() - count;
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (names[first + i].CollateNoCase(names[first + j]) <= 0) continue;
      const CString name = names[first + i];
      names[first + i] = names[first + j];
      names[first + j] = name;
      std::swap(types[firstType + i], types[firstType + j]);
      if (ids) std::swap((*ids)[firstId + i], (*ids)[firstId + j]);
    }
  }
}

void KxDbSections::singleViewGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  for (int i = 0; i < m_lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, m_lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    for (int k = 0; k < line->viewCount(); ++k) {
      KxDbSectionView* view = line->view(k, ZcDb::kForRead);
      if (view == nullptr) continue;
      if (view->sectionViewGroupId().isNull()) ids.append(view->objectId());
      view->close();
    }
    line->close();
  }
  if (sorted) SectionsSortByName(ids, false);
}

// --- child objects, erasing, project ---

int KxDbSections::getChildObjects(long kind, ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  if (kind == KxAg::kObjectSampleLine) ids = m_lines;
  else if (kind == KxAg::kObjectSampleGroup) ids = m_groups;
  else if (kind == KxAg::kObjectCrossSectionSource) ids = m_sources;
  else ids.setLogicalLength(0);
  return ids.isEmpty() ? 0 : 1;
}

int KxDbSections::isChildObjectsOnLockedLayer() const {
  assertReadEnabled();
  for (int i = 0; i < m_lines.length(); ++i) {
    if (kxdbIsEntityLayerLocked(m_lines[i])) return 1;
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, m_lines[i], ZcDb::kForRead, true) != Zcad::eOk) continue;
    const int locked = line->isChildObjectsOnLockedLayer();
    line->close();
    if (locked) return 1;
  }
  return 0;
}

namespace {

void SectionsEraseMembers(KxDbSections* container, const ZcDbObjectIdArray& ids, int& sw, bool erasing) {
  kxsc::SwitchOff quiet(sw);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleEntity* member = nullptr;
    if (zcdbOpenObject(member, ids[i], ZcDb::kForWrite, true) != Zcad::eOk) continue;
    member->setParentForErase(container);
    member->erase(erasing);
    member->resetParentForErase();
    member->close();
  }
}

void SectionsMembersLeaveProject(const ZcDbObjectIdArray& ids, int& sw, int erased, int project) {
  kxsc::SwitchOff quiet(sw);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleEntity* member = nullptr;
    if (zcdbOpenObject(member, ids[i], ZcDb::kForWrite, true) != Zcad::eOk) continue;
    member->setErasedFromProject(erased, project);
    member->close();
  }
}

}  // namespace

Zcad::ErrorStatus KxDbSections::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  // Members follow only when the alignment erases or restores the container.
  if (idParenForErase() != m_alignmentId) return Zcad::eOk;
  // A member on a locked layer refuses the erase before the base class
  // drops the container's style references: refused after it, the erase
  // would leave the container without them (corrupted data).
  if (isChildObjectsOnLockedLayer()) return static_cast<Zcad::ErrorStatus>(kxscStatusOnLockedLayer);
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // Read only while the members follow, so that they can open the container.
  const ZcDbObjectIdArray sources = m_sources, lines = m_lines, groups = m_groups;
  downgradeOpen();
  kxsc::Switches& sw = kxsc::switches();
  SectionsEraseMembers(this, sources, sw.source, erasing);
  SectionsEraseMembers(this, lines, sw.line, erasing);
  SectionsEraseMembers(this, groups, sw.group, erasing);
  upgradeOpen();
  return Zcad::eOk;
}

void KxDbSections::setErasedFromProject(int erased, int project) {
  KxDbStyleEntity::setErasedFromProject(erased, 0);
  if (project == 0) return;
  kxsc::Switches& sw = kxsc::switches();
  SectionsMembersLeaveProject(m_sources, sw.source, erased, 0);
  SectionsMembersLeaveProject(m_lines, sw.line, erased, project);
  SectionsMembersLeaveProject(m_groups, sw.group, erased, project);
}

bool KxDbSections::worldDraw(ZcGiWorldDraw*) { return true; }

void KxDbSections::list() const { KxDbStyleEntity::list(); }

Zcad::ErrorStatus KxDbSections::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_alignmentId);
  for (const ZcDbObjectIdArray* list : {&m_lines, &m_groups, &m_sources}) {
    filer->writeInt32(list->length());
    for (int i = 0; i < list->length(); ++i) filer->writeHardPointerId((*list)[i]);
  }
  filer->writeInt32(m_groupCounter);
  return filer->filerStatus();
}

// The fields are read in place, one after the other: a record that breaks
// off keeps what was read before the break.
Zcad::ErrorStatus KxDbSections::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  m_stationIndex.reset();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  ZcDbHardPointerId alignment;
  if (const Zcad::ErrorStatus es = filer->readHardPointerId(&alignment); es != Zcad::eOk) return es;
  m_alignmentId = alignment;
  for (ZcDbObjectIdArray* list : {&m_lines, &m_groups, &m_sources})
    if (const Zcad::ErrorStatus es = SectionsReadIds(filer, *list); es != Zcad::eOk) return es;
  std::int32_t counter = 1;
  if (const Zcad::ErrorStatus es = filer->readInt32(&counter); es != Zcad::eOk) return es;
  m_groupCounter = counter;
  return filer->filerStatus();
}
