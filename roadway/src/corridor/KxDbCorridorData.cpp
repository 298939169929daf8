#include "KxDbCorridorData.h"

#include "KxCrHooks.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStFiling.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <ge/GeTol.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtLockDocument.h>

#include <algorithm>
#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorData, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBCORRIDORDATA",
                        kxcr::classAppText(L"KxCrObjects", L"Object of KxDbCorridorData", 1, false))

const unsigned long KxDbCorridorData::kCurrentVersionNumber = 2;

namespace {

const wchar_t* const kCdIntervalName = L"Интервал";

ZcArray<int> CdOneIndex(int index) {
  ZcArray<int> indices;
  indices.append(index);
  return indices;
}

// The "DRAWING_VERSION" record of the product dictionary of `db`; -1 when
// the database, the dictionaries or the record are missing.
int CdDrawingVersion(ZcDbDatabase* db) {
  if (db == nullptr) return -1;
  int version = -1;
  ZcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) != Zcad::eOk) return -1;
  ZcDbObject* obj = nullptr;
  if (nod->getAt(L"ARDENTA", obj, ZcDb::kForRead) == Zcad::eOk) {
    if (auto* product = ZcDbDictionary::cast(obj)) {
      ZcDbObject* rec = nullptr;
      if (product->getAt(L"DRAWING_VERSION", rec, ZcDb::kForRead) == Zcad::eOk) {
        if (auto* xrec = ZcDbXrecord::cast(rec)) {
          resbuf* chain = nullptr;
          if (xrec->rbChain(&chain) == Zcad::eOk && chain != nullptr && chain->restype >= 90 && chain->restype <= 99)
            version = chain->resval.rlong;
          zcutRelRb(chain);
        }
        rec->close();
      }
    }
    obj->close();
  }
  nod->close();
  return version;
}

}  // namespace

KxDbCorridorData::KxDbCorridorData(const ZcDbObjectId& alignmentId, int checkDrawingVersion)
    : m_alignmentId(alignmentId), m_checkDrawingVersion(checkDrawingVersion) {}

KxDbCorridorData::KxDbCorridorData(const KxDbCorridorData& other) : KxDbStyleEntity(other), m_checkDrawingVersion(0) {
  *this = other;
}

KxDbCorridorData& KxDbCorridorData::operator=(const KxDbCorridorData& other) {
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_alignmentId = other.m_alignmentId;
  m_profileId = other.m_profileId;
  m_styleSetId = other.m_styleSetId;
  m_nextNumber = other.m_nextNumber;
  m_intervals.clear();
  for (const auto& interval : other.m_intervals) {
    auto copy = std::make_unique<KxRsCorridorInterval>(*interval);
    copy->setOwnerDbObject(this);
    m_intervals.push_back(std::move(copy));
  }
  m_surfaces.clear();
  for (const auto& d : other.m_surfaces) {
    auto copy = std::make_unique<KxRsCorridorSurfaceDescription>(*d);
    copy->setOwnerDbObject(this);
    m_surfaces.push_back(std::move(copy));
  }
  m_slopes.clear();
  for (const auto& d : other.m_slopes) {
    auto copy = std::make_unique<KxRsCorridorSlopeDescription>(*d);
    copy->setOwnerDbObject(this);
    m_slopes.push_back(std::move(copy));
  }
  return *this;
}

KxDbCorridorData::~KxDbCorridorData() = default;

ZcDbObjectId KxDbCorridorData::alignmentId() const {
  assertReadEnabled();
  return m_alignmentId;
}
void KxDbCorridorData::setAlignmentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_alignmentId = id;
}
// An alignment that does not open answers null rather than stopping the
// host: the id comes from the drawing, and a damaged drawing must not end
// the session.
KxDbAlignment* KxDbCorridorData::alignment(ZcDb::OpenMode mode) const {
  KxDbAlignment* alignment = nullptr;
  return zcdbOpenObject(alignment, alignmentId(), mode) == Zcad::eOk ? alignment : nullptr;
}
ZcDbObjectId KxDbCorridorData::profileId() const {
  assertReadEnabled();
  return m_profileId;
}
void KxDbCorridorData::setProfileId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_profileId = id;
}
ZcDbObjectId KxDbCorridorData::corridorStyleSet() const {
  assertReadEnabled();
  return m_styleSetId;
}
void KxDbCorridorData::setCorridorStyleSet(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_styleSetId = id;
}

int KxDbCorridorData::intervalCount() const {
  assertReadEnabled();
  return static_cast<int>(m_intervals.size());
}
const KxRsCorridorInterval* KxDbCorridorData::intervalAt(int index) const {
  assertReadEnabled();
  return m_intervals[static_cast<std::size_t>(index)].get();
}
KxRsCorridorInterval* KxDbCorridorData::intervalAt(int index) {
  assertReadEnabled();
  return m_intervals[static_cast<std::size_t>(index)].get();
}
const KxRsCorridorInterval* KxDbCorridorData::intervalByNumber(int number) const {
  const int index = intervalIndexByNumber(number);
  return index < 0 ? nullptr : m_intervals[static_cast<std::size_t>(index)].get();
}
KxRsCorridorInterval* KxDbCorridorData::intervalByNumber(int number) {
  assertWriteEnabled();
  const int index = intervalIndexByNumber(number);
  return index < 0 ? nullptr : m_intervals[static_cast<std::size_t>(index)].get();
}
int KxDbCorridorData::intervalIndexByNumber(int number) const {
  assertReadEnabled();
  for (std::size_t i = 0; i < m_intervals.size(); ++i)
    if (number >= 0 && m_intervals[i]->m_number == static_cast<unsigned long>(number)) return static_cast<int>(i);
  return -1;
}

KxRsCorridorInterval* KxDbCorridorData::adopt(std::unique_ptr<KxRsCorridorInterval> interval, int index) {
  interval->setOwnerDbObject(this);
  interval->m_number = m_nextNumber++;
  KxRsCorridorInterval* stored = interval.get();
  m_intervals.insert(m_intervals.begin() + index, std::move(interval));
  stored->setName(CString(kCdIntervalName));
  return stored;
}

KxRsCorridorInterval* KxDbCorridorData::appendInterval() {
  assertWriteEnabled();
  KxDbAlignment* aligned = nullptr;
  if (zcdbOpenObject(aligned, m_alignmentId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  double start = aligned->plan().startStation();
  const double end = aligned->plan().endStation();
  aligned->close();
  if (!m_intervals.empty()) start = m_intervals.back()->m_stationEnd;
  return adopt(std::make_unique<KxRsCorridorInterval>(start, end, this), static_cast<int>(m_intervals.size()));
}

KxRsCorridorInterval* KxDbCorridorData::insertCopy(int index, bool after) {
  assertWriteEnabled();
  // An index outside answers null: there is no interval to copy, and reading
  // past the array would crash the host.
  if (index < 0 || index >= static_cast<int>(m_intervals.size())) return nullptr;
  const KxRsCorridorInterval& source = *m_intervals[static_cast<std::size_t>(index)];
  auto copy = std::make_unique<KxRsCorridorInterval>(source);
  const double at = after ? source.m_stationEnd : source.m_stationStart;
  copy->m_stationStart = at;
  copy->m_stationEnd = at;
  return adopt(std::move(copy), after ? index + 1 : index);
}

KxRsCorridorInterval* KxDbCorridorData::insertIntervalBefore(int index) { return insertCopy(index, false); }
KxRsCorridorInterval* KxDbCorridorData::insertIntervalAfter(int index) { return insertCopy(index, true); }

int KxDbCorridorData::breakInterval(int index, double station) {
  assertWriteEnabled();
  if (index < 0 || index >= static_cast<int>(m_intervals.size())) return 0;
  KxRsCorridorInterval* split = m_intervals[static_cast<std::size_t>(index)].get();
  if (station < split->m_stationStart || station > split->m_stationEnd) return 0;
  const double start = split->m_stationStart;
  KxRsCorridorInterval* copy = insertIntervalBefore(index);
  copy->m_stationStart = start;
  copy->m_stationEnd = station;
  split->m_stationStart = station;
  return 1;
}

void KxDbCorridorData::removeIntervalAt(int index) {
  assertWriteEnabled();
  KxUtLockDocument lock;
  if (index < 0 || index >= static_cast<int>(m_intervals.size())) return;
  const ZcDbObjectIdArray sections = formatRedSectionIds(CdOneIndex(index));
  for (const ZcDbObjectId& id : sections) {
    if (id.isNull()) continue;
    const int enabled = kxobIsEraseEnabled();
    kxobSetEraseEnabled(1);
    kxdbEraseEntity(id);
    kxobSetEraseEnabled(enabled);
  }
  m_intervals.erase(m_intervals.begin() + index);
}

ZcDbObjectIdArray KxDbCorridorData::formatSampleLineIds(const ZcArray<int>& indices) const {
  assertReadEnabled();
  ZcDbObjectIdArray result;
  if (indices.isEmpty()) return result;
  KxDbAlignment* aligned = nullptr;
  if (zcdbOpenObject(aligned, m_alignmentId, ZcDb::kForRead) != Zcad::eOk) return result;
  ZcDbObjectIdArray lines;
  aligned->lineGetObjectIdArray(lines);
  aligned->close();
  int k = 0;
  for (int i = 0; i < lines.length() && k < indices.length();) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) {
      ++i;
      continue;
    }
    const double station = line->station();
    line->close();
    const int index = indices[k];
    if (index < 0 || index >= static_cast<int>(m_intervals.size())) {
      ++k;
      continue;
    }
    const KxRsCorridorInterval& interval = *m_intervals[static_cast<std::size_t>(index)];
    if (station > interval.m_stationEnd) {
      ++k;
      continue;
    }
    if (station >= interval.m_stationStart) result.append(lines[i]);
    ++i;
  }
  return result;
}

ZcDbObjectIdArray KxDbCorridorData::formatSampleLineIds(int index) const {
  return formatSampleLineIds(CdOneIndex(index));
}

ZcDbObjectIdArray KxDbCorridorData::formatRedSectionIds(const ZcArray<int>& indices) const {
  ZcDbObjectIdArray result;
  for (const ZcDbObjectId& id : formatSampleLineIds(indices)) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, id, ZcDb::kForRead) != Zcad::eOk) continue;
    result.append(line->redSectionId());
    line->close();
  }
  return result;
}

ZcArray<double> KxDbCorridorData::implicitStations(const ZcArray<int>& numbers) const {
  assertReadEnabled();
  ZcArray<double> stations;
  for (int number : numbers) {
    const KxRsCorridorInterval* interval = intervalByNumber(number);
    if (interval == nullptr) continue;
    stations.append(interval->m_stationStart);
    interval->getStationsForImaginaryRedSectionsByAligPlan(stations);
    interval->getStationsForImaginaryRedSectionsByAligProfile(stations);
    interval->getStationsForImaginaryRedSectionsByTarget(stations);
    const KxRsCorridorIntervalSampleData& sampling = interval->intervalSampleData();
    for (int i = 0; i < sampling.additionalStaionCount(); ++i) stations.append(sampling.additionalStation(i));
    stations.append(interval->m_stationEnd);
  }
  std::sort(stations.begin(), stations.end());
  ZcArray<double> merged;
  const double tol = ZcGeContext::gTol.equalPoint();
  for (double s : stations)
    if (merged.isEmpty() || s - merged.last() >= tol) merged.append(s);
  return merged;
}

void KxDbCorridorData::updateTargetData() {
  assertWriteEnabled();
  for (auto& interval : m_intervals) interval->updateTargetData();
}

bool KxDbCorridorData::worldDraw(ZcGiWorldDraw*) { return true; }

void KxDbCorridorData::list() const { KxDbStyleEntity::list(); }

// Objects the host read from a drawing of version 30 or less file their
// version before the entity's fields. Only file filers look at the drawing:
// a copy or undo filer carries an object between states of one session, and
// a clone outside any database would otherwise read a layout other than the
// one its source wrote. A drawing whose version record cannot be read (-1)
// files the current layout: a drawing is read object by object in handle
// order, so a record made after the corridor data cannot be opened yet when
// the corridor data is read, and taking that for an old drawing would
// misread every corridor data object of a current drawing.
bool KxDbCorridorData::oldLayout(const ZcDbDwgFiler* filer) const {
  if (!m_checkDrawingVersion || filer->filerType() != ZcDb::kFileFiler) return false;
  const int version = CdDrawingVersion(database() != nullptr ? database() : filer->database());
  return version >= 0 && version <= 30;
}

Zcad::ErrorStatus KxDbCorridorData::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  const bool old = oldLayout(filer);
  if (old) filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (!old) filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  filer->writeHardPointerId(m_alignmentId);
  filer->writeHardPointerId(m_profileId);
  filer->writeHardPointerId(m_styleSetId);
  filer->writeUInt32(static_cast<std::uint32_t>(m_intervals.size()));
  for (const auto& interval : m_intervals) interval->dwgOutFields(filer);
  writeDescriptions(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorData::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxst::readOrRestore(*this, filer, [&](ZcDbDwgFiler* from) -> Zcad::ErrorStatus {
    const bool old = oldLayout(from);
    kxst::FieldReader in(from);
    std::uint32_t version = 0, count = 0;
    if (old) in.version(version, kCurrentVersionNumber);
    if (in.ok()) in.fail(KxDbStyleEntity::dwgInFields(from));
    if (!old) in.version(version, kCurrentVersionNumber);
    ZcDbObjectId alignment, profile, styleSet;
    in.id(alignment).id(profile).id(styleSet).count(count, 60);
    std::vector<std::unique_ptr<KxRsCorridorInterval>> intervals;
    for (std::uint32_t i = 0; in.ok() && i < count; ++i) {
      auto interval = std::make_unique<KxRsCorridorInterval>(0.0, 0.0, this);
      in.fail(interval->dwgInFields(from));
      intervals.push_back(std::move(interval));
    }
    if (in.ok()) in.fail(readDescriptions(from));
    if (!in.ok()) return in.status();
    m_alignmentId = alignment;
    m_profileId = profile;
    m_styleSetId = styleSet;
    m_intervals = std::move(intervals);
    m_nextNumber = 1;
    for (auto& interval : m_intervals) {
      interval->setOwnerDbObject(this);
      m_nextNumber = std::max(m_nextNumber, interval->m_number + 1);
    }
    commitDescriptions();
    return Zcad::eOk;
  });
}

// --- surface and slope descriptions ---

namespace {

template <class Desc>
int CdCreate(KxDbCorridorData* data, std::vector<std::unique_ptr<Desc>>& list) {
  auto desc = std::make_unique<Desc>(data);
  desc->setOwnerDbObject(data);
  list.push_back(std::move(desc));
  return static_cast<int>(list.size()) - 1;
}

template <class Desc>
void CdRemove(std::vector<std::unique_ptr<Desc>>& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
}

template <class Desc>
Desc* CdAt(const std::vector<std::unique_ptr<Desc>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

template <class Desc>
Zcad::ErrorStatus CdReadList(KxDbCorridorData* data, ZcDbDwgFiler* filer, std::vector<std::unique_ptr<Desc>>& out) {
  kxst::FieldReader in(filer);
  std::uint32_t count = 0;
  in.count(count, 24);
  out.clear();
  for (std::uint32_t i = 0; in.ok() && i < count; ++i) {
    auto desc = std::make_unique<Desc>(data);
    in.fail(desc->dwgInFields(filer));
    out.push_back(std::move(desc));
  }
  return in.status();
}

}  // namespace

int KxDbCorridorData::createSurfaceDescription() {
  assertWriteEnabled();
  return CdCreate(this, m_surfaces);
}
int KxDbCorridorData::surfaceDescriptionsCount() const {
  assertReadEnabled();
  return static_cast<int>(m_surfaces.size());
}
const KxRsCorridorSurfaceDescription* KxDbCorridorData::surfaceDescriptionAt(int index) const {
  return CdAt(m_surfaces, index);
}
KxRsCorridorSurfaceDescription* KxDbCorridorData::surfaceDescriptionAt(int index) { return CdAt(m_surfaces, index); }
void KxDbCorridorData::removeSurfaceDescription(int index) {
  assertWriteEnabled();
  CdRemove(m_surfaces, index);
}
int KxDbCorridorData::createSlopeDescription() {
  assertWriteEnabled();
  return CdCreate(this, m_slopes);
}
int KxDbCorridorData::slopeDescriptionsCount() const {
  assertReadEnabled();
  return static_cast<int>(m_slopes.size());
}
const KxRsCorridorSlopeDescription* KxDbCorridorData::slopeDescriptionAt(int index) const {
  return CdAt(m_slopes, index);
}
KxRsCorridorSlopeDescription* KxDbCorridorData::slopeDescriptionAt(int index) { return CdAt(m_slopes, index); }
void KxDbCorridorData::removeSlopeDescription(int index) {
  assertWriteEnabled();
  CdRemove(m_slopes, index);
}

void KxDbCorridorData::writeDescriptions(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(static_cast<std::uint32_t>(m_surfaces.size()));
  for (const auto& d : m_surfaces) d->dwgOutFields(filer);
  filer->writeUInt32(static_cast<std::uint32_t>(m_slopes.size()));
  for (const auto& d : m_slopes) d->dwgOutFields(filer);
}

Zcad::ErrorStatus KxDbCorridorData::readDescriptions(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = CdReadList(this, filer, m_readSurfaces);
  if (es == Zcad::eOk) es = CdReadList(this, filer, m_readSlopes);
  if (es != Zcad::eOk) {
    m_readSurfaces.clear();
    m_readSlopes.clear();
  }
  return es;
}

void KxDbCorridorData::commitDescriptions() {
  m_surfaces = std::move(m_readSurfaces);
  m_slopes = std::move(m_readSlopes);
  m_readSurfaces.clear();
  m_readSlopes.clear();
  for (auto& d : m_surfaces) d->setOwnerDbObject(this);
  for (auto& d : m_slopes) d->setOwnerDbObject(this);
}
