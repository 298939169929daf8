/*
 * Keeps a corridor along an alignment as a database object: a row of station intervals plus
 * surface and slope descriptions, held through unique_ptr and given this object as their owner.
 * Intervals are reached by position, which shifts on insertion and removal, or by number, which
 * adopt() hands out from m_nextNumber. New intervals start from the alignment's plan or as copies
 * of a neighbour, and the sample lines and design sections of an interval are found by comparing
 * stations. Filing puts the ids first, then the intervals, then the two description lists, and
 * reading has to follow the same order.
 */
#include "KxDbCorridorData.h"

#include "KxCrHooks.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStFail.h>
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

// Lets calls for a single interval go through the versions that take an array of indices.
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
  // The lookups hand back open objects. Each is closed on the way out even if its cast fails,
  // because an object left open for read blocks a later open for write.
  if (nod->getAt(L"ARDENTA", obj, ZcDb::kForRead) == Zcad::eOk) {
    if (auto* product = ZcDbDictionary::cast(obj)) {
      ZcDbObject* rec = nullptr;
      if (product->getAt(L"DRAWING_VERSION", rec, ZcDb::kForRead) == Zcad::eOk) {
        if (auto* xrec = ZcDbXrecord::cast(rec)) {
          resbuf* chain = nullptr;
          // Only the first item of the chain counts, and only with a group code from 90 to 99, the
          // DXF range for 32-bit integers. With any other code the union holds another type and
          // rlong would be meaningless, so the version stays -1.
          if (xrec->rbChain(&chain) == Zcad::eOk && chain != nullptr && chain->restype >= 90 && chain->restype <= 99)
            version = chain->resval.rlong;
          // rbChain() hands over a newly allocated list, so it is released whether or not its
          // value was used.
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

// The deep copy is left to operator=. The check flag starts at 0 and operator= does not copy it,
// so a copy is filed in the current layout even if its source checks the drawing version.
KxDbCorridorData::KxDbCorridorData(const KxDbCorridorData& other) : KxDbStyleEntity(other), m_checkDrawingVersion(0) {
  *this = other;
}

// Clones every interval and description, since a unique_ptr cannot be shared, and makes this
// object the owner of each clone. m_nextNumber comes along so that the next interval added here
// does not repeat a copied number.
KxDbCorridorData& KxDbCorridorData::operator=(const KxDbCorridorData& other) {
  // Without this check a self-assignment would clear the arrays it is about to copy from.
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
// An alignment that does not open stops the host.
KxDbAlignment* KxDbCorridorData::alignment(ZcDb::OpenMode mode) const {
  KxDbAlignment* alignment = nullptr;
  // The alignment comes back open in the mode asked for, so the caller has to close it.
  const Zcad::ErrorStatus es = zcdbOpenObject(alignment, alignmentId(), mode);
  if (es != Zcad::eOk) kxst::failStatus(L"KxDbCorridorData", __LINE__, es);
  return alignment;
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
// The index is not checked: the caller keeps it from 0 to intervalCount() - 1. The interval stays
// owned by the array, so the pointer ends with its removal or with a new read.
const KxRsCorridorInterval* KxDbCorridorData::intervalAt(int index) const {
  assertReadEnabled();
  return m_intervals[static_cast<std::size_t>(index)].get();
}
KxRsCorridorInterval* KxDbCorridorData::intervalAt(int index) {
  assertReadEnabled();
  return m_intervals[static_cast<std::size_t>(index)].get();
}
// Answers null for an unknown number. A number stays with its interval while positions shift, so
// it is the key to hold across insertions and removals.
const KxRsCorridorInterval* KxDbCorridorData::intervalByNumber(int number) const {
  const int index = intervalIndexByNumber(number);
  return index < 0 ? nullptr : m_intervals[static_cast<std::size_t>(index)].get();
}
KxRsCorridorInterval* KxDbCorridorData::intervalByNumber(int number) {
  assertWriteEnabled();
  const int index = intervalIndexByNumber(number);
  return index < 0 ? nullptr : m_intervals[static_cast<std::size_t>(index)].get();
}
// Answers the first position whose number matches, or -1. The position holds only until the next
// insertion or removal before it.
int KxDbCorridorData::intervalIndexByNumber(int number) const {
  assertReadEnabled();
  for (std::size_t i = 0; i < m_intervals.size(); ++i)
    if (m_intervals[i]->m_number == static_cast<unsigned long>(number)) return static_cast<int>(i);
  return -1;
}

// Takes ownership and gives the interval a fresh number, even if it is a copy that arrived with
// its source's number. The index must lie from 0 to the array's size; the size itself appends.
KxRsCorridorInterval* KxDbCorridorData::adopt(std::unique_ptr<KxRsCorridorInterval> interval, int index) {
  interval->setOwnerDbObject(this);
  interval->m_number = m_nextNumber++;
  // Taken before the move empties the unique_ptr. The interval keeps its address however the array
  // grows or shifts.
  KxRsCorridorInterval* stored = interval.get();
  m_intervals.insert(m_intervals.begin() + index, std::move(interval));
  // A copy is given this name too instead of keeping its source's.
  stored->setName(CString(kCdIntervalName));
  return stored;
}

// The new interval runs from the end of the last one, or from the plan's start if there is none,
// to the plan's end. On a plan from 0 to 1000 with a last interval ending at 400 it covers 400 to
// 1000. An alignment that does not open gives null and leaves the array as it was.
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

// Puts a copy of zero length at one edge of its source. For an interval from 100 to 250, a copy
// after it lies at 250 to 250 in position index + 1, and a copy before it at 100 to 100 in
// position index, pushing the source up by one.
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

// The copy becomes the front part and the original keeps the back part. Splitting 100 to 300 at
// 180 leaves 100 to 180 at index, under a new number, and 180 to 300 at index + 1, under the old
// number.
int KxDbCorridorData::breakInterval(int index, double station) {
  assertWriteEnabled();
  // An index outside answers 0: there is no interval to split, and reading
  // past the array would crash the host.
  if (index < 0 || index >= static_cast<int>(m_intervals.size())) return 0;
  // The insertion below shifts the array, but this pointer goes on naming the same interval, by
  // then at index + 1.
  KxRsCorridorInterval* split = m_intervals[static_cast<std::size_t>(index)].get();
  // Both ends are accepted; a split at an end leaves one part of zero length.
  if (station < split->m_stationStart || station > split->m_stationEnd) return 0;
  const double start = split->m_stationStart;
  KxRsCorridorInterval* copy = insertIntervalBefore(index);
  copy->m_stationStart = start;
  copy->m_stationEnd = station;
  split->m_stationStart = station;
  return 1;
}

// The design sections go first, because they are found through the interval's stations and
// position. Intervals behind the removed one move down a position but keep their numbers.
void KxDbCorridorData::removeIntervalAt(int index) {
  assertWriteEnabled();
  KxUtLockDocument lock;
  if (index < 0 || index >= static_cast<int>(m_intervals.size())) return;
  const ZcDbObjectIdArray sections = formatRedSectionIds(CdOneIndex(index));
  for (const ZcDbObjectId& id : sections) {
    if (id.isNull()) continue;
    // Erasing is switched on just for this call, and the setting found before is put back so that
    // other code sees no change.
    const int enabled = kxobIsEraseEnabled();
    kxobSetEraseEnabled(1);
    kxdbEraseEntity(id);
    kxobSetEraseEnabled(enabled);
  }
  m_intervals.erase(m_intervals.begin() + index);
}

// Walks lines and intervals in a single pass, going on to the next interval once a line lies
// beyond the current end, and to the next line otherwise. This finds every match only if the lines
// come in ascending stations and the indices follow the intervals along the alignment. An
// alignment that does not open gives an empty list.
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
    // An index outside names no interval and is passed over: reading past
    // the array would crash the host.
    if (index < 0 || index >= static_cast<int>(m_intervals.size())) {
      ++k;
      continue;
    }
    const KxRsCorridorInterval& interval = *m_intervals[static_cast<std::size_t>(index)];
    // The line is kept and tested again against the next interval. With intervals 0 to 100 and 100
    // to 200, a line at 100 is taken by the first and one at 120 by the second, so no line is
    // added twice.
    if (station > interval.m_stationEnd) {
      ++k;
      continue;
    }
    if (station >= interval.m_stationStart) result.append(lines[i]);
    ++i;
  }
  return result;
}

// Asked one at a time, intervals share the line on their common boundary: with 0 to 100 and 100 to
// 200, a line at 100 is answered for both.
ZcDbObjectIdArray KxDbCorridorData::formatSampleLineIds(int index) const {
  return formatSampleLineIds(CdOneIndex(index));
}

// Gives one id for each sample line that opens, in the order of the lines. An id may be null, so
// callers have to test it.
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

// Takes interval numbers, not positions, and passes over unknown ones. Each interval adds its two
// ends, the stations from plan, profile and targets, and its additional stations; the order of the
// numbers does not matter because everything is sorted afterwards.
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
  // Each station is compared with the last one kept, not with its neighbour: at tolerance t,
  // stations 0, 0.6t and 1.2t leave 0 and 1.2t. The shared end of adjoining intervals therefore
  // appears once. This needs the sort above.
  for (double s : stations)
    if (merged.isEmpty() || s - merged.last() >= tol) merged.append(s);
  return merged;
}

void KxDbCorridorData::updateTargetData() {
  assertWriteEnabled();
  for (auto& interval : m_intervals) interval->updateTargetData();
}

// Draws nothing; true tells the graphics system that no drawing per viewport is needed.
bool KxDbCorridorData::worldDraw(ZcGiWorldDraw*) { return true; }

void KxDbCorridorData::list() const { KxDbStyleEntity::list(); }

// Objects the host makes (check flag set) in a drawing whose version record
// holds 30 or less file their version before the entity's fields; writing
// and reading follow the same rule. A version record that cannot be read
// (-1) counts as a current drawing, not as an old one: a drawing is read
// object by object in handle order, so a record made after the corridor
// data is not readable yet when the corridor data is read, and taking that
// for an old drawing would misread the corridor data of every current
// drawing (the drawing would not open).
bool KxDbCorridorData::oldLayout(const ZcDbDwgFiler*) const {
  if (!m_checkDrawingVersion) return false;
  const int version = CdDrawingVersion(database());
  // So 30 gives the old layout, while 31 and -1 give the current one.
  return version >= 0 && version <= 30;
}

// Only the place of the version differs between the layouts; what follows the base class fields
// and the version is the same in both.
Zcad::ErrorStatus KxDbCorridorData::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  const bool old = oldLayout(filer);
  if (old) filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  KxDbStyleEntity::dwgOutFields(filer);
  if (!old) filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  // Hard pointers keep the objects referred to from being purged while this object names them.
  filer->writeHardPointerId(m_alignmentId);
  filer->writeHardPointerId(m_profileId);
  filer->writeHardPointerId(m_styleSetId);
  filer->writeUInt32(static_cast<std::uint32_t>(m_intervals.size()));
  for (const auto& interval : m_intervals) interval->dwgOutFields(filer);
  writeDescriptions(filer);
  return Zcad::eOk;
}

// Reads straight into the object: a record that breaks off keeps what was
// read before the break. The reader stops at the first failed read and
// answers its status, where reading on would take garbage for counts and a
// damaged record would be reported as read.
Zcad::ErrorStatus KxDbCorridorData::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  const bool old = oldLayout(filer);
  kxst::FieldReader in(filer);
  std::uint32_t version = 0, count = 0;
  if (old) in.version(version, kCurrentVersionNumber);
  if (!in.ok()) return in.status();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  if (!old) in.version(version, kCurrentVersionNumber);
  in.id(m_alignmentId).id(m_profileId).id(m_styleSetId).count(count, 60);
  if (!in.ok()) return in.status();
  // The former intervals are dropped only once the ids and the count have been read.
  m_intervals.clear();
  m_nextNumber = 1;
  for (std::uint32_t i = 0; i < count; ++i) m_intervals.push_back(std::make_unique<KxRsCorridorInterval>(0.0, 0.0, this));
  for (auto& interval : m_intervals) {
    // After a failure the remaining intervals are no longer read but still get their owner, and
    // keep the stations 0.0 to 0.0 they were made with.
    if (in.ok()) in.fail(interval->dwgInFields(filer));
    interval->setOwnerDbObject(this);
    // Ends one above the highest number present: 3, 7 and 5 give 8.
    m_nextNumber = std::max(m_nextNumber, interval->m_number + 1);
  }
  if (!in.ok()) return in.status();
  return readDescriptions(filer);
}

// --- surface and slope descriptions ---

namespace {

// Answers the position of the new entry, which is the last: 2 when two entries were there before.
template <class Desc>
int CdCreate(KxDbCorridorData* data, std::vector<std::unique_ptr<Desc>>& list) {
  auto desc = std::make_unique<Desc>(data);
  desc->setOwnerDbObject(data);
  list.push_back(std::move(desc));
  return static_cast<int>(list.size()) - 1;
}

// Entries behind the removed one move down, so positions held by callers change. An index outside
// is ignored.
template <class Desc>
void CdRemove(std::vector<std::unique_ptr<Desc>>& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
}

// An index outside the array gives null: reading past it would crash the
// host.
template <class Desc>
Desc* CdAt(const std::vector<std::unique_ptr<Desc>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

// The list is replaced only after its count has been read. Entries after a failed one stay as
// constructed but are given their owner, and the first failure is the status answered.
template <class Desc>
Zcad::ErrorStatus CdReadList(KxDbCorridorData* data, ZcDbDwgFiler* filer, std::vector<std::unique_ptr<Desc>>& out) {
  kxst::FieldReader in(filer);
  std::uint32_t count = 0;
  in.count(count, 24);
  if (!in.ok()) return in.status();
  out.clear();
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(std::make_unique<Desc>(data));
  for (auto& desc : out) {
    if (in.ok()) in.fail(desc->dwgInFields(filer));
    desc->setOwnerDbObject(data);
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

// Each list follows its own count, surfaces before slopes; readDescriptions() relies on this
// order.
void KxDbCorridorData::writeDescriptions(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(static_cast<std::uint32_t>(m_surfaces.size()));
  for (const auto& d : m_surfaces) d->dwgOutFields(filer);
  filer->writeUInt32(static_cast<std::uint32_t>(m_slopes.size()));
  for (const auto& d : m_slopes) d->dwgOutFields(filer);
}

// Slopes are read only if the surfaces came through, since after a break the filer no longer
// stands at the slope count.
Zcad::ErrorStatus KxDbCorridorData::readDescriptions(ZcDbDwgFiler* filer) {
  const Zcad::ErrorStatus es = CdReadList(this, filer, m_surfaces);
  return es != Zcad::eOk ? es : CdReadList(this, filer, m_slopes);
}
