// The cross section: points, overrides, links, filing and erasing.
#include "KxDbCrossSection.h"

#include "KxDbCrossSectionLabelSet.h"
#include "KxDbCrossSectionSource.h"
#include "KxDbSampleLine.h"
#include "KxRsCrossSectionOverride.h"
#include "KxRsCrossSectionPoint.h"
#include "KxDbSectionStyleSection.h"
#include "KxScHooks.h"

#include <KxPfObjectsApp.h>
#include <KxPfStyleManager.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCrossSection, L"KxDbStyleEntity", 33, 4, 0, L"KXDBCROSSSECTION",
                        kxsc::classAppText(L"KxCrossCutModel", L"Сечение"))

namespace {
// One value for the whole process, not one per drawing or section.
int gCrossSectionEraseEnable = 0;

// The partial undo records a section files for its single-point edits
// (after its class): the kind, then what puts the point list back.
enum CrossSectionUndoKind : std::int32_t {
  // A point appended to points in order: the positions the walk that
  // placed it exchanged with the last one, ascending, ended by -1.
  kUndoAppend = 1,
  // A point taken out: its position, the order flag, the point's record.
  kUndoRemove = 2,
  // A point changed in place: its position and its record before.
  kUndoPoint = 3,
};
}  // namespace

// Both this and the copy constructor create the label set, which is why labelSet() and the filing
// methods can dereference m_labelSet without a test.
KxDbCrossSection::KxDbCrossSection() : m_labelSet(std::make_unique<KxDbCrossSectionLabelSet>()) {
  m_labelSet->setOwnerDbObject(this);
  m_markerMap.rehash(5000);
}

// Delegates first, so the label set already exists when the source's labels are assigned into it.
// The source itself is kept by id only, and the caller remains in charge of the open pointer.
KxDbCrossSection::KxDbCrossSection(const KxDbCrossSectionSource* source, const ZcDbObjectId& sampleLineId,
                                   const ZcDbObjectId& layerId)
    : KxDbCrossSection() {
  // Without a source there is nothing to take from it (it would be read
  // through a null pointer).
  if (source == nullptr) {
    m_sampleLineId = sampleLineId;
    return;
  }
  // This stored name is the fallback: name() asks the source again each time and comes back to it
  // when the source id is null or does not open.
  setName(source->name());
  setNumber(source->number());
  m_sourceNumber = source->sourceNumber();
  m_sourceId = source->objectId();
  m_sampleLineId = sampleLineId;
  m_showTooltip = source->sectionShowTooltip();
  // 0 for a manual source, 1 for the other source types.
  m_isDinamicMode = source->sourceType() != KxSc::kSourceManual ? 1 : 0;
  setStyleId(source->sectionStyle());
  setLayer(layerId, true, false);
  // A label set that does not open (a damaged drawing) leaves the section's
  // own: stopping the host there would stop it on bad data read from the
  // drawing.
  KxDbCrossSectionLabelSet* labels = nullptr;
  if (!source->sectionLabelSet().isNull() &&
      zcdbOpenObject(labels, source->sectionLabelSet(), ZcDb::kForRead) == Zcad::eOk) {
    *m_labelSet = *labels;
    // The contents have been assigned by now, so the source's set is closed at once; left open for
    // read, it could not be opened for write elsewhere.
    labels->close();
  }
}

// The label set has to be created before the assignment below, because operator= writes through
// m_labelSet. The lists start empty, so its remove calls find nothing to delete here.
KxDbCrossSection::KxDbCrossSection(const KxDbCrossSection& other)
    : KxDbStyleEntity(other), m_labelSet(std::make_unique<KxDbCrossSectionLabelSet>()) {
  m_labelSet->setOwnerDbObject(this);
  m_markerMap.rehash(17);
  *this = other;
}

// A deep copy: points and overrides are cloned and bound to this section, so neither section
// deletes the other's records. The self test is essential, since pointRemoveAll() would otherwise
// delete the very points about to be copied. Grip lists and the marker map are not taken over.
KxDbCrossSection& KxDbCrossSection::operator=(const KxDbCrossSection& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbStyleEntity::operator=(other);
  // The name kept in the base, not the source's that name() answers.
  setName(other.KxDbStyleEntity::name());
  m_sectionNumber = other.m_sectionNumber;
  m_sourceNumber = other.m_sourceNumber;
  m_sourceId = other.m_sourceId;
  pointRemoveAll();
  for (const KxRsCrossSectionPoint* p : other.m_points) {
    auto* copy = new KxRsCrossSectionPoint(*p);
    copy->setOwnerDbObject(this);
    m_points.push_back(copy);
  }
  // Set after the copy, because pointRemoveAll() has just put the flag to true; the points keep
  // the other section's sequence, so its flag holds here too.
  m_pointsInOrder = other.m_pointsInOrder;
  overrideRemoveAll();
  for (const KxRsCrossSectionOverride* o : other.m_overrides) {
    auto* copy = new KxRsCrossSectionOverride(*o);
    // For an override this also rebinds the label set inside the record, not just the record.
    copy->setOwnerDbObject(this);
    m_overrides.push_back(copy);
  }
  *m_labelSet = *other.m_labelSet;
  m_showTooltip = other.m_showTooltip;
  m_isDinamicMode = other.m_isDinamicMode;
  m_sampleLineId = other.m_sampleLineId;
  return *this;
}

// The lists hold raw pointers the section owns. They are deleted directly, as pointRemoveAll() and
// overrideRemoveAll() assert write access, which a destructor cannot count on.
KxDbCrossSection::~KxDbCrossSection() {
  for (KxRsCrossSectionPoint* p : m_points) delete p;
  for (KxRsCrossSectionOverride* o : m_overrides) delete o;
  for (GripData* g : m_gripDataList) delete g;
  for (GripData* g : m_subentGripDataList) delete g;
}

// --- points ---

int KxDbCrossSection::pointCount() const {
  assertReadEnabled();
  return static_cast<int>(m_points.size());
}

// The point stays owned by the section: the pointer is dead once that point is removed, or the
// list is cleared by an assignment or a read.
KxRsCrossSectionPoint* KxDbCrossSection::pointAt(int index) const {
  assertReadEnabled();
  // The index is not tested: callers keep it below pointCount().
  return m_points[static_cast<std::size_t>(index)];
}

// The first argument, false, turns off the automatic full undo copy; appendPoint() then files
// either a short record or the whole section. The returned point sits where its offset places it,
// not necessarily at the end.
KxRsCrossSectionPoint* KxDbCrossSection::pointAppend(double offset, double elevation) {
  assertWriteEnabled(false, true);
  auto* point = new KxRsCrossSectionPoint(offset, elevation, this);
  appendPoint(point);
  return point;
}

KxRsCrossSectionPoint* KxDbCrossSection::pointAppend(const ZcGePoint2d& point) { return pointAppend(point.x, point.y); }

// On 1 the section has taken ownership and will delete the point; on 0 it has taken nothing.
int KxDbCrossSection::pointAppend(KxRsCrossSectionPoint* point) {
  assertWriteEnabled(false, true);
  // No point to take: a null one would be read through later (0, nothing
  // appended).
  if (point == nullptr) return 0;
  point->setOwnerDbObject(this);
  appendPoint(point);
  return 1;
}

void KxDbCrossSection::appendPoint(KxRsCrossSectionPoint* point) {
  if (!m_pointsInOrder) {
    // The whole sort may move any point: the whole section is filed.
    assertWriteEnabled();
    m_points.push_back(point);
    sortPoints();
    return;
  }
  // Points in order: the append moves the points it passes, and its undo
  // record names them.
  ZcDbDwgFiler* undo = undoFiler();
  // The class goes first because the undo mechanism hands it to applyPartialUndo() as classObj,
  // and the kind is the first thing read there.
  if (undo != nullptr) {
    undo->writeAddress(desc());
    undo->writeInt32(kUndoAppend);
  }
  // Must come before sortAppendedPoint(), which treats the last element as the new one. An append
  // that is already in order files the kind followed directly by -1.
  m_points.push_back(point);
  sortAppendedPoint(undo);
  if (undo != nullptr) undo->writeInt32(-1);
}

// An index outside the list removes nothing and files no undo record; the answer is 1 either way.
int KxDbCrossSection::pointRemoveAt(int index) {
  assertWriteEnabled(false, true);
  if (index < 0 || index >= static_cast<int>(m_points.size())) return 1;
  // Filed before the delete, since the record is taken from the point itself. Removing a point
  // cannot disturb the order, so the flag is left as it is and filed so that undo can put it back.
  if (ZcDbDwgFiler* undo = undoFiler()) {
    undo->writeAddress(desc());
    undo->writeInt32(kUndoRemove);
    undo->writeInt32(index);
    undo->writeBoolean(m_pointsInOrder);
    m_points[static_cast<std::size_t>(index)]->dwgOutFields(undo);
  }
  delete m_points[static_cast<std::size_t>(index)];
  m_points.erase(m_points.begin() + index);
  return 1;
}

// Looks for the same object, not for equal values. With offsets 0, 5, 5, 10 and the second 5
// wanted, the binary search lands on 1, the scan sees a different pointer there and answers 2. It
// relies on the offset the list was ordered by, so it must run before a point's offset is changed.
int KxDbCrossSection::pointIndex(const KxRsCrossSectionPoint* point) const {
  const std::size_t count = m_points.size();
  std::size_t from = 0;
  // In order, the point sits among those of its offset.
  if (m_pointsInOrder && !std::isnan(point->m_offset)) {
    const double offset = point->m_offset;
    from = static_cast<std::size_t>(
        std::lower_bound(m_points.begin(), m_points.end(), offset,
                         [](const KxRsCrossSectionPoint* p, double x) { return p->m_offset < x; }) -
        m_points.begin());
    for (std::size_t i = from; i < count && m_points[i]->m_offset == offset; ++i)
      if (m_points[i] == point) return static_cast<int>(i);
  }
  // The full walk serves lists not known to be in order and NaN offsets, which a binary search
  // cannot place. It also runs after a miss above, so a point that does not belong to the section
  // costs a complete pass before -1.
  for (std::size_t i = 0; i < count; ++i)
    if (m_points[i] == point) return static_cast<int>(i);
  return -1;
}

// The point's setters reach this before they assign: the record has to hold the old values, and
// pointIndex() needs the old offset. The position is filed rather than the address, because
// undoing a whole-section record replaces the point objects.
void KxDbCrossSection::pointChanging(const KxRsCrossSectionPoint* point, bool recordModified) {
  assertWriteEnabled(false, recordModified);
  ZcDbDwgFiler* undo = undoFiler();
  if (undo == nullptr) return;
  const int index = pointIndex(point);
  if (index < 0) {
    // Not one of the section's points (yet): the whole section is filed.
    assertWriteEnabled(true, recordModified);
    return;
  }
  undo->writeAddress(desc());
  undo->writeInt32(kUndoPoint);
  undo->writeInt32(index);
  point->dwgOutFields(undo);
}

// Reads back what appendPoint(), pointRemoveAt() and pointChanging() filed, so a change to the
// layout there has to be matched here. Records filed under another class go to the base. Each case
// checks its input before it touches the list, so a refused record leaves the points as they were.
Zcad::ErrorStatus KxDbCrossSection::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != desc()) return KxDbStyleEntity::applyPartialUndo(filer, classObj);
  std::int32_t kind = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&kind); es != Zcad::eOk) return es;
  const std::int32_t count = static_cast<std::int32_t>(m_points.size());
  switch (kind) {
    case kUndoAppend: {
      // The exchanges with the last position again, newest first, then the
      // appended point, back at the end, goes.
      std::vector<std::int32_t> moved;
      for (std::int32_t at = 0;;) {
        if (const Zcad::ErrorStatus es = filer->readInt32(&at); es != Zcad::eOk) return es;
        if (at < 0) break;
        // The last position is the partner in each exchange, so a valid entry lies strictly below
        // it. With 4 points, 0 to 2 are accepted.
        if (at >= count - 1) return Zcad::eInvalidInput;
        moved.push_back(at);
      }
      // Even a record without exchanges takes one point off, and back() of an empty list is
      // undefined.
      if (count == 0) return Zcad::eInvalidInput;
      // Undoes the example at sortAppendedPoint(): 0, 3, 5, 10 with moves 1, 2. Exchanging
      // position 2 first gives 0, 3, 10, 5, then position 1 gives 0, 5, 10, 3, and the 3 is
      // dropped. Taken in ascending order the exchanges would not restore the list.
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        std::swap(m_points[static_cast<std::size_t>(*it)], m_points.back());
      delete m_points.back();
      m_points.pop_back();
      m_pointsInOrder = true;  // the append was made to points in order
      return Zcad::eOk;
    }
    case kUndoRemove: {
      std::int32_t index = 0;
      int inOrder = 0;
      filer->readInt32(&index);
      filer->readBoolean(&inOrder);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      // An index equal to count is valid here, unlike in the other cases: taking the last of 4
      // points files index 3, and only 3 points are left when it comes back.
      if (index < 0 || index > count) return Zcad::eInvalidInput;
      // Held by the unique_ptr until the insert, so a failed read frees the point and leaves the
      // list alone.
      auto point = std::make_unique<KxRsCrossSectionPoint>();
      if (const Zcad::ErrorStatus es = point->dwgInFields(filer); es != Zcad::eOk) return es;
      point->setOwnerDbObject(this);
      m_points.insert(m_points.begin() + index, point.release());
      m_pointsInOrder = inOrder != 0;
      return Zcad::eOk;
    }
    case kUndoPoint: {
      std::int32_t index = 0;
      if (const Zcad::ErrorStatus es = filer->readInt32(&index); es != Zcad::eOk) return es;
      if (index < 0 || index >= count) return Zcad::eInvalidInput;
      // Read into a local first, so a record that breaks off does not leave the point half
      // changed. The fields are then copied one by one, which keeps the point's address and owner;
      // no sorting is done here.
      KxRsCrossSectionPoint before;
      if (const Zcad::ErrorStatus es = before.dwgInFields(filer); es != Zcad::eOk) return es;
      KxRsCrossSectionPoint& point = *m_points[static_cast<std::size_t>(index)];
      point.m_code = before.m_code;
      point.m_description = before.m_description;
      point.m_offset = before.m_offset;
      point.m_elevation = before.m_elevation;
      point.m_visibility = before.m_visibility;
      return Zcad::eOk;
    }
    default:
      return Zcad::eInvalidInput;
  }
}

// An empty list counts as ordered, so the next append takes the short path with its small undo
// record.
void KxDbCrossSection::pointRemoveAll() {
  assertWriteEnabled();
  for (KxRsCrossSectionPoint* p : m_points) delete p;
  m_points.clear();
  m_pointsInOrder = true;
}

void KxDbCrossSection::sortPoints() {
  assertWriteEnabled();
  // An exchange sort: its order of equal offsets is the section's order of
  // vertical steps. Sections come in sorted, so a sorted run is left alone
  // without the quadratic walk.
  bool sorted = true;
  // Equal offsets pass as ordered, which lets vertical steps through. A NaN fails the comparison,
  // so a list of two or more points containing one is not reported as ordered.
  for (std::size_t i = 1; i < m_points.size() && sorted; ++i)
    sorted = m_points[i - 1]->offset() <= m_points[i]->offset();
  // After a real sort the flag stays false although the points have been rearranged; the next
  // sortPoints() finds them in order in a single pass and sets it.
  m_pointsInOrder = sorted;
  if (sorted) return;
  // Not a stable sort, and the outcome is relied on: offsets 5a, 5b, 3 become 3, 5b, 5a, because
  // the 3 changes places with 5a directly. A library sort could order the equal offsets
  // differently and so change the shape of a vertical step.
  for (std::size_t i = 0; i + 1 < m_points.size(); ++i)
    for (std::size_t j = i + 1; j < m_points.size(); ++j)
      if (m_points[i]->offset() > m_points[j]->offset()) std::swap(m_points[i], m_points[j]);
}

// Expects the new point at the end and the points before it in order. Appending 3 to 0, 5, 10
// exchanges position 1, giving 0, 3, 10, 5, then position 2, giving 0, 3, 5, 10; the undo filer
// gets 1 and 2, and the caller adds the closing -1.
void KxDbCrossSection::sortAppendedPoint(ZcDbDwgFiler* undo) {
  if (m_points.size() < 2) return;
  const std::size_t last = m_points.size() - 1;
  const double added = m_points[last]->offset();
  // The usual case of points arriving left to right: one comparison, no exchange filed, and the
  // flag stays true.
  if (m_points[last - 1]->offset() <= added) return;  // still in order
  // The exchange sort over points in order but the last one: a point before
  // the last only ever swaps with the last position, so the points greater
  // than the one held there move up one by one. This is that walk, with the
  // same order of equal offsets.
  const bool ordered = !std::isnan(added) && !std::isnan(m_points[0]->offset());
  // The last position holds a different point after each exchange, so its offset is read afresh on
  // each pass; comparing with the saved value of added would give another result.
  for (std::size_t i = 0; i < last; ++i)
    if (m_points[i]->offset() > m_points[last]->offset()) {
      std::swap(m_points[i], m_points[last]);
      if (undo != nullptr) undo->writeInt32(static_cast<std::int32_t>(i));
    }
  // A NaN is never greater than anything, so the walk does not move it. The flag then goes false
  // and the next append does the full sort. Testing the first point is enough for the old ones: a
  // list of several points passes as ordered only without a NaN, but a single one always passes.
  m_pointsInOrder = ordered;
}

// --- overrides ---

KxRsCrossSectionOverride* KxDbCrossSection::override(const ZcDbObjectId& viewId) const {
  assertReadEnabled();
  // The first match wins. Both forms of overrideAppend() refuse a view that is already listed, so
  // appending does not create a second record for it.
  for (KxRsCrossSectionOverride* o : m_overrides)
    if (o->sourceObjectId() == viewId) return o;
  return nullptr;
}

int KxDbCrossSection::isOverrideContains(const ZcDbObjectId& viewId) const { return override(viewId) ? 1 : 0; }

// Null means the view already has a record; that record is left unchanged and is not returned, so
// use override() to reach it.
KxRsCrossSectionOverride* KxDbCrossSection::overrideAppend(const ZcDbObjectId& viewId) {
  assertWriteEnabled();
  if (override(viewId) != nullptr) return nullptr;
  auto* record = new KxRsCrossSectionOverride(viewId, this);
  record->createDefault();
  m_overrides.push_back(record);
  return record;
}

// On 1 the record belongs to the section and is deleted with it; on 0 the caller still owns it.
int KxDbCrossSection::overrideAppend(KxRsCrossSectionOverride* record) {
  assertWriteEnabled();
  // A null record is not taken (0): its view would be read through a null
  // pointer.
  if (record == nullptr || override(record->sourceObjectId()) != nullptr) return 0;
  record->setOwnerDbObject(this);
  m_overrides.push_back(record);
  return 1;
}

void KxDbCrossSection::overrideRemoveAt(const ZcDbObjectId& viewId) {
  assertWriteEnabled();
  for (auto it = m_overrides.begin(); it != m_overrides.end(); ++it)
    if ((*it)->sourceObjectId() == viewId) {
      delete *it;
      // The erase invalidates the iterator, so the loop must be left at once.
      m_overrides.erase(it);
      return;
    }
}

void KxDbCrossSection::overrideRemoveAll() {
  assertWriteEnabled();
  for (KxRsCrossSectionOverride* o : m_overrides) delete o;
  m_overrides.clear();
}

int KxDbCrossSection::overrideCount() const {
  assertReadEnabled();
  return static_cast<int>(m_overrides.size());
}

KxRsCrossSectionOverride* KxDbCrossSection::overrideAt(int index) const {
  assertReadEnabled();
  // An index outside the list answers null rather than a record read from
  // beyond it.
  return index >= 0 && index < static_cast<int>(m_overrides.size()) ? m_overrides[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

// A view without a record draws the section.
int KxDbCrossSection::overrideDrawSection(const ZcDbObjectId& viewId) const {
  const KxRsCrossSectionOverride* o = override(viewId);
  return o == nullptr ? 1 : o->drawSection();
}

// The record's flag decides, not the mere presence of a record: a view may have one for
// drawSection alone and still follow the section's own style.
ZcDbObjectId KxDbCrossSection::overrideStyleId(const ZcDbObjectId& viewId) const {
  const KxRsCrossSectionOverride* o = override(viewId);
  return o != nullptr && o->overrideStyle() ? o->styleId() : styleId();
}

// Whichever style is answered has been opened for read, and the caller closes it. Null has to be
// expected, since an id may be null or fail to open.
KxDbSectionStyleSection* KxDbCrossSection::overrideStyle(const ZcDbObjectId& viewId) const {
  const KxRsCrossSectionOverride* o = override(viewId);
  return o != nullptr && o->overrideStyle() ? o->style() : style();
}

KxDbSectionStyleSection* KxDbCrossSection::style() const {
  KxDbSectionStyleSection* s = nullptr;
  const ZcDbObjectId id = styleId();
  if (id.isNull() || zcdbOpenObject(s, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return s;
}

// The reference is to live data: without an active override it is the section's own set, so an
// edit made through it shows in the other views that use that set.
KxDbCrossSectionLabelSet& KxDbCrossSection::overrideLabelSet(const ZcDbObjectId& viewId) {
  KxRsCrossSectionOverride* o = override(viewId);
  return o != nullptr && o->overrideLabelSet() ? o->labelSet() : *m_labelSet;
}

// --- links ---

ZcDbObjectId KxDbCrossSection::sampleLineId() const {
  assertReadEnabled();
  return m_sampleLineId;
}
void KxDbCrossSection::setSampleLineId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sampleLineId = id;
}

// A non-null line is open in the asked mode and must be closed by the caller, as
// sampleLineNumber() and station() do.
KxDbSampleLine* KxDbCrossSection::sampleLine(ZcDb::OpenMode mode) const {
  KxDbSampleLine* line = nullptr;
  if (sampleLineId().isNull() || zcdbOpenObject(line, m_sampleLineId, mode) != Zcad::eOk) return nullptr;
  return line;
}

long KxDbCrossSection::sampleLineNumber() const {
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return -1;
  const long number = line->sampleLineNumber();
  line->close();
  return number;
}

// KxSt::kNoValue stands for a line that is missing or cannot be opened, so test for it before
// calculating with the station.
double KxDbCrossSection::station() const {
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return KxSt::kNoValue;
  const double value = line->station();
  line->close();
  return value;
}

ZcDbObjectId KxDbCrossSection::sourceId() const {
  assertReadEnabled();
  return m_sourceId;
}
// name() and sourceType() follow this id immediately, but the stored name and source number are
// left as they were.
void KxDbCrossSection::setSourceId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sourceId = id;
}

KxDbCrossSectionSource* KxDbCrossSection::source(ZcDb::OpenMode mode) const {
  KxDbCrossSectionSource* src = nullptr;
  if (sourceId().isNull() || zcdbOpenObject(src, m_sourceId, mode) != Zcad::eOk) return nullptr;
  return src;
}

long KxDbCrossSection::sourceNumber() const {
  assertReadEnabled();
  return m_sourceNumber;
}
void KxDbCrossSection::setSourceNumber(long number) {
  assertWriteEnabled();
  // Kept in 32 bits, the width in which dwgOutFields() files it.
  m_sourceNumber = static_cast<std::int32_t>(number);
}

// Without a source that opens, the section counts as manual.
KxSc::SectionSourceType KxDbCrossSection::sourceType() const {
  KxDbCrossSectionSource* src = source(ZcDb::kForRead);
  if (src == nullptr) return KxSc::kSourceManual;
  const KxSc::SectionSourceType kind = src->sourceType();
  src->close();
  return kind;
}

// Each call may open the source, so the answer follows a renamed source and may differ from the
// stored name. The text is copied before the close, after which src must not be used.
CString KxDbCrossSection::name() const {
  if (KxDbCrossSectionSource* src = source(ZcDb::kForRead)) {
    const CString text = src->name();
    src->close();
    return text;
  }
  return KxDbStyleEntity::name();
}

CString KxDbCrossSection::sourceName() const { return name(); }

long KxDbCrossSection::sectionNumber() const {
  assertReadEnabled();
  return m_sectionNumber;
}
void KxDbCrossSection::setSectionNumber(long number) {
  assertWriteEnabled();
  m_sectionNumber = static_cast<std::int32_t>(number);
}
int KxDbCrossSection::showTooltip() const {
  assertReadEnabled();
  return m_showTooltip;
}
void KxDbCrossSection::setShowTooltip(int value) {
  assertWriteEnabled();
  m_showTooltip = value;
}
int KxDbCrossSection::isDinamicMode() const {
  assertReadEnabled();
  return m_isDinamicMode;
}
void KxDbCrossSection::setIsDinamicMode(int value) {
  assertWriteEnabled();
  m_isDinamicMode = value;
}
KxDbCrossSectionLabelSet& KxDbCrossSection::labelSet() { return *m_labelSet; }
const KxDbCrossSectionLabelSet& KxDbCrossSection::labelSet() const { return *m_labelSet; }

// Goes from the source to the name of its black source, then looks that name up among the sections
// of this section's line. Source and line are each closed before the next object is opened. The
// mode applies to the section returned, which the caller closes; a failure at one of the steps
// gives null.
KxDbCrossSection* KxDbCrossSection::blackSection(ZcDb::OpenMode mode) const {
  KxDbCrossSectionSource* src = source(ZcDb::kForRead);
  if (src == nullptr) return nullptr;
  const CString black = src->blackSourceName();
  src->close();
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return nullptr;
  const ZcDbObjectId id = line->sectionAtName(black);
  line->close();
  KxDbCrossSection* section = nullptr;
  if (id.isNull() || zcdbOpenObject(section, id, mode) != Zcad::eOk) return nullptr;
  return section;
}

// Adds a default override for each view of the line and lists the section there. Views that
// already have a record are skipped by overrideAppend(), so calling it again does not reset their
// settings.
int KxDbCrossSection::updateReferences(KxDbSampleLine* line) {
  assertWriteEnabled();
  // Declared before the line is opened, so it lasts through the line's edits and its close() on
  // each way out.
  kxsc::SwitchOff quiet(kxsc::switches().line);
  auto enter = [this](KxDbSampleLine* target) {
    for (int i = 0; i < target->viewCount(); ++i) overrideAppend(target->viewAt(i));
    target->sectionAppend(objectId());
  };
  // A caller that already has the line open passes it in, because opening it for write a second
  // time would fail. That line is left open for the caller; the one opened below is closed here.
  if (line != nullptr) {
    enter(line);
    return 1;
  }
  KxDbSampleLine* own = sampleLine(ZcDb::kForWrite);
  if (own == nullptr) return 0;
  enter(own);
  own->close();
  return 1;
}

CString KxDbCrossSection::objectTypeName() const { return CString(L"Сечение"); }
int KxDbCrossSection::isDrawingOnlyObject() const { return 0; }

// Goes through the copy constructor, so the clone has its own points, overrides and label set, and
// belongs to the caller.
ZcRxObject* KxDbCrossSection::clone() const {
  assertReadEnabled();
  return new KxDbCrossSection(*this);
}

Zcad::ErrorStatus KxDbCrossSection::getClassID(GUID* clsid) const {
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0x3D10B1E0, 0xD00C, 0x4679, {0x92, 0xDE, 0x69, 0x3E, 0xEE, 0x6C, 0xF8, 0xC2}};
  return Zcad::eOk;
}

// Drawn only inside the section views of its line.

int KxDbCrossSection::eraseEnable() { return gCrossSectionEraseEnable; }
void KxDbCrossSection::setEraseEnable(int value) { gCrossSectionEraseEnable = value; }
void KxDbCrossSection::resetEraseEnable() { gCrossSectionEraseEnable = 0; }

// Keeps the line's list in step with the section's erased state, after the base class has agreed
// to the change. While undoing, neither the base nor the line is called.
Zcad::ErrorStatus KxDbCrossSection::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // When the erase comes from the line itself, its list is not edited and the line is not opened
  // again.
  if (idParenForErase() == m_sampleLineId) return Zcad::eOk;
  kxsc::SwitchOff quiet(kxsc::switches().line);
  KxDbSampleLine* line = nullptr;
  if (!m_sampleLineId.isNull() && zcdbOpenObject(line, m_sampleLineId, ZcDb::kForWrite) == Zcad::eOk) {
    // An unerased section is listed at its line again: removing it a second
    // time would leave the unerased section out of its line's list for good.
    if (erasing) line->sectionRemove(objectId());
    else line->sectionAppend(objectId());
    line->close();
  }
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbCrossSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  if (const Zcad::ErrorStatus es = m_labelSet->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_sectionNumber));
  filer->writeInt32(static_cast<std::int32_t>(m_sourceNumber));
  // A hard pointer, so a purge keeps the source as long as the section refers to it.
  filer->writeHardPointerId(m_sourceId);
  filer->writeInt32(static_cast<std::int32_t>(m_points.size()));
  for (const KxRsCrossSectionPoint* p : m_points) p->dwgOutFields(filer);
  filer->writeHardPointerId(m_sampleLineId);
  filer->writeBoolean(m_showTooltip);
  filer->writeBoolean(m_isDinamicMode);
  filer->writeInt32(static_cast<std::int32_t>(m_overrides.size()));
  for (const KxRsCrossSectionOverride* o : m_overrides) o->dwgOutFields(filer);
  return filer->filerStatus();
}

// Reads the layout of dwgOutFields(). The old points and overrides go before the new ones are read
// and are not put back on failure, so a caller that needs the former state must save it
// beforehand.
Zcad::ErrorStatus KxDbCrossSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  pointRemoveAll();
  overrideRemoveAll();
  m_pointsInOrder = false;  // as filed: the next append checks them all
  // Version 0 carries no fields after it: the lists end up empty and the remaining fields keep
  // their values.
  if (version == 0) return filer->filerStatus();
  if (const Zcad::ErrorStatus es = m_labelSet->dwgInFields(filer); es != Zcad::eOk) return es;
  std::int32_t number = -1;
  filer->readInt32(&number);
  m_sectionNumber = number;
  filer->readInt32(&number);
  m_sourceNumber = number;
  ZcDbHardPointerId source;
  filer->readHardPointerId(&source);
  m_sourceId = source;
  std::int32_t count = 0;
  filer->readInt32(&count);
  // The count is tested for a failed read before it is used to reserve memory or to drive the
  // loop.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A damaged count would have the section allocate points without end: a
  // count larger than the record can hold (a point takes at least its
  // version, two empty texts, two doubles and a flag) fails the read.
  if (!kxst::countFits(filer, count, 4 + 4 + 4 + 16 + 1)) return kxst::refuse(filer, Zcad::eInvalidInput);
  // The least size of a point adds up to 29 bytes, so a count of 10 has passed only with room for
  // 290.
  m_points.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    auto* point = new KxRsCrossSectionPoint(0.0, 0.0, nullptr);
    point->setOwnerDbObject(this);
    // Listed before it is read, so that on failure the section already owns the point and deletes
    // it later.
    m_points.push_back(point);
    // A point the reader refuses (a newer record) fails the section: read on,
    // the rest of the record would be taken from the wrong bytes and the read
    // reported as a success.
    if (const Zcad::ErrorStatus es = point->dwgInFields(filer); es != Zcad::eOk) return kxst::refuse(filer, es);
  }
  ZcDbHardPointerId line;
  filer->readHardPointerId(&line);
  m_sampleLineId = line;
  filer->readBoolean(&m_showTooltip);
  // A version 1 record has no such flag; reading one here would shift the fields that follow, so
  // the present value stays.
  if (version >= 2) filer->readBoolean(&m_isDinamicMode);
  filer->readInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The same for overrides: a count the record cannot hold fails the read.
  if (!kxst::countFits(filer, count, 4 + 8 + 3)) return kxst::refuse(filer, Zcad::eInvalidInput);
  for (std::int32_t i = 0; i < count; ++i) {
    // Unlike a point, the override joins the list only once it has been read whole, which is why
    // the failure path deletes it.
    auto* record = new KxRsCrossSectionOverride(ZcDbObjectId::kNull, this);
    if (const Zcad::ErrorStatus es = record->dwgInFields(filer); es != Zcad::eOk) {
      delete record;
      return es;
    }
    m_overrides.push_back(record);
  }
  return filer->filerStatus();
}

// --- point record ---

KxRsCrossSectionPoint::KxRsCrossSectionPoint(double offset, double elevation, ZcDbObject* owner)
    : KxRsObject(owner), m_offset(offset), m_elevation(elevation) {}
KxRsCrossSectionPoint::KxRsCrossSectionPoint(const KxRsCrossSectionPoint& other) = default;
KxRsCrossSectionPoint& KxRsCrossSectionPoint::operator=(const KxRsCrossSectionPoint& other) = default;
KxRsCrossSectionPoint::~KxRsCrossSectionPoint() = default;

CString KxRsCrossSectionPoint::code() const {
  assertReadEnabled();
  return m_code;
}

// Answers 0 and keeps the old code when the new one is empty, matches the present one, or is
// reported by the section as already in use. A point without a section skips that last test. The
// undo record is filed before these tests, so it exists for a refused code too.
int KxRsCrossSectionPoint::setCode(const CString& code) {
  assertPointWriteEnabled();
  if (code.IsEmpty() || isStringEqual(code, m_code, 1)) return 0;
  if (const KxDbCrossSection* owner = ownerSection(); owner != nullptr && owner->pointIsContains(code)) return 0;
  m_code = code;
  return 1;
}

CString KxRsCrossSectionPoint::description() const {
  assertReadEnabled();
  return m_description;
}
void KxRsCrossSectionPoint::setDescription(const CString& text) {
  assertPointWriteEnabled();
  m_description = text;
}
ZcGePoint2d KxRsCrossSectionPoint::position() const {
  assertReadEnabled();
  return ZcGePoint2d(m_offset, m_elevation);
}
// The sort may move the point, so positions held by a caller are out of date afterwards; the
// pointer stays good, because sorting exchanges pointers and not contents.
int KxRsCrossSectionPoint::setPosition(const ZcGePoint2d& point) {
  assertPointWriteEnabled();
  m_offset = point.x;
  m_elevation = point.y;
  if (KxDbCrossSection* owner = ownerSection()) owner->sortPoints();
  return 1;
}
double KxRsCrossSectionPoint::offset() const {
  assertReadEnabled();
  return m_offset;
}
// The order matters: the old offset is filed first, then the value changes, then the section
// sorts. Undo runs backwards, so the list is put back before the single point's record is applied
// to its old position.
int KxRsCrossSectionPoint::setOffset(double value) {
  assertPointWriteEnabled();
  m_offset = value;
  if (KxDbCrossSection* owner = ownerSection()) owner->sortPoints();
  return 1;
}
double KxRsCrossSectionPoint::elevation() const {
  assertReadEnabled();
  return m_elevation;
}
// Elevation plays no part in the order, so there is no sort and the position stays as it was.
int KxRsCrossSectionPoint::setElevation(double value) {
  assertPointWriteEnabled();
  m_elevation = value;
  return 1;
}
int KxRsCrossSectionPoint::visibility() const {
  assertReadEnabled();
  return m_visibility;
}
void KxRsCrossSectionPoint::setVisibility(int value) {
  assertPointWriteEnabled();
  m_visibility = value;
}
// Null when there is no owner or the owner is not a cross section; callers test for both with one
// check.
KxDbCrossSection* KxRsCrossSectionPoint::ownerSection() const { return KxDbCrossSection::cast(ownerDbObject()); }

// Call it before changing a field, as the setters do. With a section the undo is the section's
// business and records this one point; without one the point makes its own plain write check.
void KxRsCrossSectionPoint::assertPointWriteEnabled() {
  KxDbCrossSection* owner = ownerSection();
  if (owner == nullptr) {
    assertWriteEnabled();
    return;
  }
  owner->pointChanging(this, true);
}

// Used for drawings and also inside the section's undo records for a removed or changed point, so
// a change of layout affects both.
Zcad::ErrorStatus KxRsCrossSectionPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_code);
  filer->writeString(m_description);
  filer->writeDouble(m_offset);
  filer->writeDouble(m_elevation);
  filer->writeBoolean(m_visibility);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCrossSectionPoint::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  // Version 0 has no fields, so the point keeps the values it was built with.
  if (version == 0) return filer->filerStatus();
  filer->readString(m_code);
  filer->readString(m_description);
  filer->readDouble(&m_offset);
  filer->readDouble(&m_elevation);
  filer->readBoolean(&m_visibility);
  return filer->filerStatus();
}

// --- override record ---

KxRsCrossSectionOverride::KxRsCrossSectionOverride(const ZcDbObjectId& viewId, ZcDbObject* owner)
    : KxRsObject(owner), m_viewId(viewId) {
  // The label set's owner is the section, not this record, and setOwnerDbObject() keeps the two
  // owners the same.
  m_labelSet.setOwnerDbObject(owner);
}

KxRsCrossSectionOverride::KxRsCrossSectionOverride(const KxRsCrossSectionOverride& other)
    : KxRsObject(other),
      m_drawSection(other.m_drawSection),
      m_overrideStyle(other.m_overrideStyle),
      m_overrideLabelSet(other.m_overrideLabelSet),
      m_styleId(other.m_styleId),
      m_labelSet(other.m_labelSet),
      m_viewId(other.m_viewId) {
  // The copy starts with the other record's owner; a section copying its overrides then rebinds
  // record and label set to itself.
  m_labelSet.setOwnerDbObject(ownerDbObject());
}

KxRsCrossSectionOverride& KxRsCrossSectionOverride::operator=(const KxRsCrossSectionOverride& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_drawSection = other.m_drawSection;
  m_overrideStyle = other.m_overrideStyle;
  m_overrideLabelSet = other.m_overrideLabelSet;
  m_viewId = other.m_viewId;
  m_styleId = other.m_styleId;
  // The label set has no owner while its contents are assigned, and gets this record's owner back
  // afterwards. Leaving out the last step would cut the labels off from the section.
  m_labelSet.setOwnerDbObject(nullptr);
  m_labelSet = other.m_labelSet;
  m_labelSet.setOwnerDbObject(ownerDbObject());
  return *this;
}

KxRsCrossSectionOverride::~KxRsCrossSectionOverride() = default;

// Both owners have to move together: changing the base alone would leave the labels tied to the
// previous section.
void KxRsCrossSectionOverride::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  m_labelSet.setOwnerDbObject(owner);
}

int KxRsCrossSectionOverride::drawSection() const {
  assertReadEnabled();
  return m_drawSection;
}
void KxRsCrossSectionOverride::setDrawSection(int value) {
  assertWriteEnabled();
  m_drawSection = value;
}
int KxRsCrossSectionOverride::overrideStyle() const {
  assertReadEnabled();
  return m_overrideStyle;
}
void KxRsCrossSectionOverride::setOverrideStyle(int value) {
  assertWriteEnabled();
  m_overrideStyle = value;
}
int KxRsCrossSectionOverride::overrideLabelSet() const {
  assertReadEnabled();
  return m_overrideLabelSet;
}
void KxRsCrossSectionOverride::setOverrideLabelSet(int value) {
  assertWriteEnabled();
  m_overrideLabelSet = value;
}
ZcDbObjectId KxRsCrossSectionOverride::sourceObjectId() const {
  assertReadEnabled();
  return m_viewId;
}
void KxRsCrossSectionOverride::setSourceObjectId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_viewId = id;
}

// A null stored id is answered with the standard style of the owner's drawing, without storing it.
// The answer remains null when there is no owner, style manager or database.
ZcDbObjectId KxRsCrossSectionOverride::styleId() const {
  assertReadEnabled();
  if (!m_styleId.isNull() || ownerDbObject() == nullptr) return m_styleId;
  KxPfStyleManager* styles = kxpfStyleManager();
  ZcDbDatabase* db = ownerDbObject()->database();
  if (styles == nullptr || db == nullptr) return m_styleId;
  return styles->styleStandard(static_cast<KxPf::StyleType>(20), db);
}

// A style that does not open (a damaged drawing) gives null and the caller
// goes on without it: stopping the host there would stop it on bad data read
// from the drawing.
KxDbSectionStyleSection* KxRsCrossSectionOverride::style() const {
  assertReadEnabled();
  KxDbSectionStyleSection* s = nullptr;
  if (m_styleId.isNull() || zcdbOpenObject(s, m_styleId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return s;
}

void KxRsCrossSectionOverride::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_styleId = id;
}
KxDbCrossSectionLabelSet& KxRsCrossSectionOverride::labelSet() { return m_labelSet; }
const KxDbCrossSectionLabelSet& KxRsCrossSectionOverride::labelSet() const { return m_labelSet; }

// Takes the style from the host's working database. If no default-style function has been set, the
// id stays null and styleId() answers the standard style instead.
void KxRsCrossSectionOverride::createDefault() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  m_styleId = kxsc::styleDefault(KxSc::kStyleSection, services != nullptr ? services->workingDatabase() : nullptr);
  m_labelSet.createDefault();
}

Zcad::ErrorStatus KxRsCrossSectionOverride::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  // A soft pointer for the view, so this record does not keep it from being purged, while the hard
  // pointer below does hold the style.
  filer->writeSoftPointerId(m_viewId);
  filer->writeBoolean(m_drawSection);
  filer->writeBoolean(m_overrideStyle);
  filer->writeBoolean(m_overrideLabelSet);
  filer->writeHardPointerId(m_styleId);
  if (const Zcad::ErrorStatus es = m_labelSet.dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCrossSectionOverride::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // The filer reads into typed ids, which are then copied to the plain id members.
  ZcDbSoftPointerId view;
  ZcDbHardPointerId style;
  filer->readSoftPointerId(&view);
  filer->readBoolean(&m_drawSection);
  filer->readBoolean(&m_overrideStyle);
  filer->readBoolean(&m_overrideLabelSet);
  filer->readHardPointerId(&style);
  m_viewId = view;
  m_styleId = style;
  // Tested before the label set, so its reader does not start on a filer that has already failed.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A label set the reader refuses fails the record: passed over, the bytes
  // after it would be read as the next fields and the read reported a success.
  if (const Zcad::ErrorStatus es = m_labelSet.dwgInFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}
