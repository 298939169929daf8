// The plain records of a geological section's graph: points, borders and
// strata, their number lists and their filing.
#include "KxDbGeologySection.h"

#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>

#include <algorithm>

namespace {

// Position of the first match, or -1 when the number is not listed. The search is linear and does
// not need a sorted list, which matters because a border's point order has meaning.
int SrFirstIndexOf(const ZcArray<int>& list, long number) {
  for (int i = 0; i < list.length(); ++i)
    if (list[i] == number) return i;
  return -1;
}

// Shared by the readers of all three records. The version is zeroed first so that the caller's
// variable is defined whatever the call does.
Zcad::ErrorStatus SrReadVersion(ZcDbDwgFiler* filer, std::uint32_t& version) {
  version = 0;
  return kxob::dwgInVersion(filer, 1, version);
}

// The stored draw mode, as stored.
bool SrReadDrawMode(ZcDbDwgFiler* filer, KxGo::SectionDrawMode& mode) {
  // Read into an integer of the stored width and then cast without a range check. If the read
  // fails, mode keeps its earlier value; the callers learn of the failure from the filer's status.
  std::int32_t value = 0;
  if (filer->readInt32(&value) != Zcad::eOk) return false;
  mode = static_cast<KxGo::SectionDrawMode>(value);
  return true;
}

}  // namespace

// --- border number lists of points and strata ---
//
// The point and the stratum hold the same border list with the same rules;
// its members are written once here for both.

#define KX_GS_BORDER_LIST(Record)                                                                      \
  KxDbGeologySection* Record::ownerSection() const { return KxDbGeologySection::cast(ownerDbObject()); } \
  void Record::assertWriteEnabled(int autoUndo, int recordModified) {                                  \
    if (autoUndo != 0)                                                                                 \
      if (KxDbGeologySection* section = ownerSection()) {                                              \
        section->recordChanging(this, recordModified != 0);                                            \
        return;                                                                                        \
      }                                                                                                \
    KxRsObject::assertWriteEnabled(autoUndo, recordModified);                                          \
  }                                                                                                    \
  KxRsGeologySectionBorder* Record::borderAt(int index) const {                                        \
    assertReadEnabled();                                                                               \
    const KxDbGeologySection* section = ownerSection();                                                \
    return section != nullptr ? section->borderAtNumber(m_borders[index], m_drawMode) : nullptr;       \
  }                                                                                                    \
  long Record::borderNumberAt(int index) const {                                                       \
    assertReadEnabled();                                                                               \
    return m_borders[index];                                                                           \
  }                                                                                                    \
  int Record::borderCount() const {                                                                    \
    assertReadEnabled();                                                                               \
    return m_borders.length();                                                                         \
  }                                                                                                    \
  void Record::borderAppend(KxRsGeologySectionBorder* border) {                                        \
    if (border != nullptr) borderAppend(border->number());                                             \
  }                                                                                                    \
  void Record::borderAppend(long number) {                                                             \
    assertWriteEnabled();                                                                              \
    if (SrFirstIndexOf(m_borders, number) < 0) m_borders.append(static_cast<int>(number));             \
  }                                                                                                    \
  void Record::borderRemoveAt(int index) {                                                             \
    assertWriteEnabled();                                                                              \
    if (index >= 0 && index < m_borders.length()) m_borders.removeAt(index);                           \
  }                                                                                                    \
  void Record::borderRemoveAll() {                                                                     \
    assertWriteEnabled();                                                                              \
    m_borders.setLogicalLength(0);                                                                     \
  }                                                                                                    \
  KxRsGeologySectionBorder* Record::borderFind(long number) const {                                    \
    assertReadEnabled();                                                                               \
    const KxDbGeologySection* section = ownerSection();                                                \
    if (section == nullptr || SrFirstIndexOf(m_borders, number) < 0) return nullptr;                   \
    return section->borderAtNumber(number, m_drawMode);                                                \
  }                                                                                                    \
  int Record::borderContains(long number) const {                                                      \
    assertReadEnabled();                                                                               \
    return SrFirstIndexOf(m_borders, number) >= 0 ? 1 : 0;                                             \
  }                                                                                                    \
  void Record::borderRemove(long number) {                                                             \
    assertWriteEnabled();                                                                              \
    if (const int i = SrFirstIndexOf(m_borders, number); i >= 0) m_borders.removeAt(i);                \
  }

// Borders are held by number and resolved through the owning section in this record's draw mode,
// so borderAt and borderFind give null without a section. borderAt and borderNumberAt do not check
// the index, while borderRemoveAt ignores one out of range. borderAppend drops a number already
// listed. assertWriteEnabled reports the change to the section through recordChanging and leaves
// the base call out; the base is used when autoUndo is zero or no section owns the record.
KX_GS_BORDER_LIST(KxRsGeologySectionPoint)
KX_GS_BORDER_LIST(KxRsGeologySectionStratum)
#undef KX_GS_BORDER_LIST

// --- point ---

KxRsGeologySectionPoint::KxRsGeologySectionPoint(ZcDbObject* owner, KxGo::SectionDrawMode drawMode)
    : KxRsObject(owner), m_drawMode(drawMode) {}
// Starts without an owner, so the write check inside the assignment finds no section to notify and
// falls through to the base class.
KxRsGeologySectionPoint::KxRsGeologySectionPoint(const KxRsGeologySectionPoint& other) : KxRsObject(nullptr) {
  *this = other;
}
// Copies every field, the number and draw mode included, so the copy answers to the same number as
// its source. The border list is copied as numbers; the borders themselves are neither duplicated
// nor told of the new point.
KxRsGeologySectionPoint& KxRsGeologySectionPoint::operator=(const KxRsGeologySectionPoint& other) {
  assertWriteEnabled();
  KxRsObject::operator=(other);
  m_number = other.m_number;
  m_type = other.m_type;
  m_position = other.m_position;
  m_boreholeId = other.m_boreholeId;
  m_topElement = other.m_topElement;
  m_bottomElement = other.m_bottomElement;
  m_borders = other.m_borders;
  m_drawMode = other.m_drawMode;
  return *this;
}
long KxRsGeologySectionPoint::number() const { assertReadEnabled(); return m_number; }
// Borders refer to a point by this number. Changing it here does not rewrite their lists, so the
// caller has to renumber those as well.
void KxRsGeologySectionPoint::setNumber(long number) { assertWriteEnabled(); m_number = number; }
KxRsGeologySectionPoint::Type KxRsGeologySectionPoint::type() const { assertReadEnabled(); return m_type; }
void KxRsGeologySectionPoint::setType(Type type) { assertWriteEnabled(); m_type = type; }
ZcGePoint2d KxRsGeologySectionPoint::position() const { assertReadEnabled(); return m_position; }
void KxRsGeologySectionPoint::setPosition(const ZcGePoint2d& position) { assertWriteEnabled(); m_position = position; }
// Station and elevation are the x and y of m_position and have no storage of their own;
// setPosition therefore changes both, and setStation leaves the elevation alone.
double KxRsGeologySectionPoint::station() const { assertReadEnabled(); return m_position.x; }
void KxRsGeologySectionPoint::setStation(double station) { assertWriteEnabled(); m_position.x = station; }
double KxRsGeologySectionPoint::elevation() const { assertReadEnabled(); return m_position.y; }
void KxRsGeologySectionPoint::setElevation(double elevation) { assertWriteEnabled(); m_position.y = elevation; }
ZcDbObjectId KxRsGeologySectionPoint::boreholeId() const { assertReadEnabled(); return m_boreholeId; }
void KxRsGeologySectionPoint::setBoreholeId(const ZcDbObjectId& id) { assertWriteEnabled(); m_boreholeId = id; }
// The elements above and below are kept as numbers here, whereas a stratum refers to its element
// by object id.
long KxRsGeologySectionPoint::topElementNumber() const { assertReadEnabled(); return m_topElement; }
void KxRsGeologySectionPoint::setTopElementNumber(long number) { assertWriteEnabled(); m_topElement = number; }
long KxRsGeologySectionPoint::bottomElementNumber() const { assertReadEnabled(); return m_bottomElement; }
void KxRsGeologySectionPoint::setBottomElementNumber(long number) { assertWriteEnabled(); m_bottomElement = number; }

// The sequence written here is the record's format and must match dwgInFields field for field. The
// numbers are stored in 32 bits whatever the width of long on the platform.
Zcad::ErrorStatus KxRsGeologySectionPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_number));
  filer->writeInt32(m_type);
  filer->writePoint2d(m_position);
  // A soft pointer: the point refers to the borehole without owning it or protecting it from a
  // purge.
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_boreholeId));
  filer->writeInt32(static_cast<std::int32_t>(m_topElement));
  filer->writeInt32(static_cast<std::int32_t>(m_bottomElement));
  ZcGeDwgIO::outFields(filer, m_borders);
  filer->writeInt32(m_drawMode);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsGeologySectionPoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = SrReadVersion(filer, version); es != Zcad::eOk) return es;
  // A record of another version is not interpreted and the point keeps its present fields.
  if (version != 1) return filer->filerStatus();
  // Field by field: a record that breaks off keeps what it read before.
  if (filer->readInt32(&m_number) != Zcad::eOk) return filer->filerStatus();
  // Read through a plain integer because the filer cannot fill the enum directly; the cast accepts
  // whatever number was stored.
  std::int32_t type = 0;
  if (filer->readInt32(&type) != Zcad::eOk) return filer->filerStatus();
  m_type = static_cast<Type>(type);
  if (filer->readPoint2d(&m_position) != Zcad::eOk) return filer->filerStatus();
  // The filer reads into a pointer-id wrapper, and the member is set only after the read has
  // succeeded.
  ZcDbSoftPointerId borehole;
  if (filer->readSoftPointerId(&borehole) != Zcad::eOk) return filer->filerStatus();
  m_boreholeId = borehole;
  if (filer->readInt32(&m_topElement) != Zcad::eOk) return filer->filerStatus();
  if (filer->readInt32(&m_bottomElement) != Zcad::eOk) return filer->filerStatus();
  ZcGeDwgIO::inFields(filer, m_borders);
  // The list reader's outcome is taken from the filer's status; without this stop the draw mode
  // would be read after a broken list.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Last field of the record. If it cannot be read, the mode given at construction stays and the
  // returned status carries the error.
  SrReadDrawMode(filer, m_drawMode);
  return filer->filerStatus();
}

// --- stratum ---

KxRsGeologySectionStratum::KxRsGeologySectionStratum(ZcDbObject* owner, KxGo::SectionDrawMode drawMode)
    : KxRsObject(owner), m_drawMode(drawMode) {}
// Ownerless at first, for the same reason as the point's copy constructor: the assignment then has
// no section to notify.
KxRsGeologySectionStratum::KxRsGeologySectionStratum(const KxRsGeologySectionStratum& other) : KxRsObject(nullptr) {
  *this = other;
}
// The copy lists the same border numbers under the same draw mode, so once it has an owning
// section its borders are looked up there, not in the source's section.
KxRsGeologySectionStratum& KxRsGeologySectionStratum::operator=(const KxRsGeologySectionStratum& other) {
  assertWriteEnabled();
  KxRsObject::operator=(other);
  m_number = other.m_number;
  m_elementId = other.m_elementId;
  m_borders = other.m_borders;
  m_drawMode = other.m_drawMode;
  return *this;
}
long KxRsGeologySectionStratum::number() const { assertReadEnabled(); return m_number; }
// Borders list strata by number too; their lists are not updated here.
void KxRsGeologySectionStratum::setNumber(long number) { assertWriteEnabled(); m_number = number; }
ZcDbObjectId KxRsGeologySectionStratum::elementId() const { assertReadEnabled(); return m_elementId; }
// Drawing finds an element's strata by comparing this id, so a stratum given a new element moves
// to that element's thickness and elevations.
void KxRsGeologySectionStratum::setElementId(const ZcDbObjectId& id) { assertWriteEnabled(); m_elementId = id; }

Zcad::ErrorStatus KxRsGeologySectionStratum::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_number));
  // A hard pointer, unlike the point's borehole reference: it keeps the element from being purged
  // while the stratum refers to it. The reader must use the matching hard pointer call.
  filer->writeHardPointerId(ZcDbHardPointerId(m_elementId));
  ZcGeDwgIO::outFields(filer, m_borders);
  filer->writeInt32(m_drawMode);
  return filer->filerStatus();
}

// Same scheme as the point: version first, then each field with a stop at the first failure. The
// order is number, element, border list, draw mode.
Zcad::ErrorStatus KxRsGeologySectionStratum::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = SrReadVersion(filer, version); es != Zcad::eOk) return es;
  if (version != 1) return filer->filerStatus();
  // Field by field: a record that breaks off keeps what it read before.
  if (filer->readInt32(&m_number) != Zcad::eOk) return filer->filerStatus();
  ZcDbHardPointerId element;
  if (filer->readHardPointerId(&element) != Zcad::eOk) return filer->filerStatus();
  // Assigned after the check, so a failed read leaves the earlier element in place.
  m_elementId = element;
  ZcGeDwgIO::inFields(filer, m_borders);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  SrReadDrawMode(filer, m_drawMode);
  return filer->filerStatus();
}

// --- border ---

KxRsGeologySectionBorder::KxRsGeologySectionBorder(ZcDbObject* owner, KxGo::SectionDrawMode drawMode)
    : KxRsObject(owner), m_drawMode(drawMode) {}
// Begins with no owner, so copying does not report a change to the source's section while the
// fields are being filled.
KxRsGeologySectionBorder::KxRsGeologySectionBorder(const KxRsGeologySectionBorder& other) : KxRsObject(nullptr) {
  *this = other;
}
// Both lists are copied as numbers in their order. The points and strata they name are not
// touched, so their own border lists do not learn of the copy.
KxRsGeologySectionBorder& KxRsGeologySectionBorder::operator=(const KxRsGeologySectionBorder& other) {
  assertWriteEnabled();
  KxRsObject::operator=(other);
  m_number = other.m_number;
  m_strata = other.m_strata;
  m_points = other.m_points;
  m_drawMode = other.m_drawMode;
  return *this;
}
long KxRsGeologySectionBorder::number() const { assertReadEnabled(); return m_number; }
void KxRsGeologySectionBorder::setNumber(long number) { assertWriteEnabled(); m_number = number; }
// Null when the border has no owner or its owner is not a geological section; the lookups below
// test for this.
KxDbGeologySection* KxRsGeologySectionBorder::ownerSection() const {
  return KxDbGeologySection::cast(ownerDbObject());
}

// Same routing as for points and strata: with autoUndo set, the owning section is told which
// record is about to change and the base class is not called. Setters must therefore call this
// before they alter a field.
void KxRsGeologySectionBorder::assertWriteEnabled(int autoUndo, int recordModified) {
  if (autoUndo != 0)
    if (KxDbGeologySection* section = ownerSection()) {
      section->recordChanging(this, recordModified != 0);
      return;
    }
  KxRsObject::assertWriteEnabled(autoUndo, recordModified);
}
// Stores the point's number at the end without looking for duplicates, unlike borderAppend. The
// order of appending is the order of the outline: consecutive points form its edges. The point's
// own border list is not updated, so the caller links both sides.
void KxRsGeologySectionBorder::pointAppend(KxRsGeologySectionPoint* point) {
  assertWriteEnabled();
  if (point != nullptr) m_points.append(static_cast<int>(point->number()));
}
// The index must be valid, as it is not checked. The result is null without an owning section, and
// callers also have to expect null for a number that does not resolve.
KxRsGeologySectionPoint* KxRsGeologySectionBorder::pointAt(int index) const {
  assertReadEnabled();
  const KxDbGeologySection* section = ownerSection();
  return section != nullptr ? section->pointAtNumber(m_points[index], m_drawMode) : nullptr;
}
// Takes a point number, not a position, and answers only for points listed in this border, even if
// the section holds a point with that number.
KxRsGeologySectionPoint* KxRsGeologySectionBorder::pointAtNumber(long number) const {
  assertReadEnabled();
  const KxDbGeologySection* section = ownerSection();
  if (section == nullptr || SrFirstIndexOf(m_points, number) < 0) return nullptr;
  return section->pointAtNumber(number, m_drawMode);
}
long KxRsGeologySectionBorder::pointNumberAt(int index) const { assertReadEnabled(); return m_points[index]; }
int KxRsGeologySectionBorder::pointCount() const { assertReadEnabled(); return m_points.length(); }
// An index out of range is ignored, though write access has been asserted by then.
void KxRsGeologySectionBorder::pointRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_points.length()) m_points.removeAt(index);
}
// Empties the list of numbers only; the points stay in the section and still list this border.
void KxRsGeologySectionBorder::pointRemoveAll() {
  assertWriteEnabled();
  m_points.setLogicalLength(0);
}
void KxRsGeologySectionBorder::pointRemove(KxRsGeologySectionPoint* point) {
  if (point != nullptr) pointRemove(point->number());
}
// Removes every occurrence, since a number may be listed more than once. Going backwards keeps the
// indexes still to be visited from shifting: removing 7 from 4, 7, 7, 9 takes out index 2, then
// index 1, and leaves 4, 9. A forward loop would step over the second 7.
void KxRsGeologySectionBorder::pointRemove(long number) {
  assertWriteEnabled();
  for (int i = m_points.length() - 1; i >= 0; --i)
    if (m_points[i] == number) m_points.removeAt(i);
}
// Removes many points in a single pass instead of shifting the tail for each one. The numbers come
// by value because they are sorted here and the caller's order should not change. An empty list
// removes nothing.
void KxRsGeologySectionBorder::pointRemove(std::vector<long> numbers) {
  assertWriteEnabled();
  // binary_search gives right answers only on a sorted range.
  std::sort(numbers.begin(), numbers.end());
  int kept = 0;
  // Survivors are moved forward in place and keep their order. kept never exceeds i, so no unread
  // entry is overwritten. Example: points 5, 3, 8, 6 without 3 and 8 become 5, 6 at the front,
  // with kept = 2.
  for (int i = 0; i < m_points.length(); ++i)
    if (!std::binary_search(numbers.begin(), numbers.end(), static_cast<long>(m_points[i]))) m_points[kept++] = m_points[i];
  // Cuts off the stale entries left behind the survivors.
  m_points.setLogicalLength(kept);
}

void KxRsGeologySectionBorder::stratumAppend(KxRsGeologySectionStratum* stratum) {
  if (stratum != nullptr) stratumAppend(stratum->number());
}
// Duplicates are not filtered, so stratumCount counts entries rather than distinct strata. The
// stratum's own border list is left alone and has to be linked separately.
void KxRsGeologySectionBorder::stratumAppend(long number) {
  assertWriteEnabled();
  m_strata.append(static_cast<int>(number));
}
// The stored number is looked up in the section under this border's draw mode, so the strata of
// another mode are not searched. The index is the caller's responsibility.
KxRsGeologySectionStratum* KxRsGeologySectionBorder::stratumAt(int index) const {
  assertReadEnabled();
  const KxDbGeologySection* section = ownerSection();
  return section != nullptr ? section->stratumAtNumber(m_strata[index], m_drawMode) : nullptr;
}
long KxRsGeologySectionBorder::stratumNumberAt(int index) const { assertReadEnabled(); return m_strata[index]; }
int KxRsGeologySectionBorder::stratumCount() const { assertReadEnabled(); return m_strata.length(); }
// Takes a position in the list, not a stratum number; stratumRemove is the one that goes by
// number.
void KxRsGeologySectionBorder::stratumRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_strata.length()) m_strata.removeAt(index);
}
void KxRsGeologySectionBorder::stratumRemoveAll() {
  assertWriteEnabled();
  m_strata.setLogicalLength(0);
}
// Removes only the first occurrence, whereas pointRemove clears them all. A number appended twice
// is still contained after one call.
void KxRsGeologySectionBorder::stratumRemove(long number) {
  assertWriteEnabled();
  if (const int i = SrFirstIndexOf(m_strata, number); i >= 0) m_strata.removeAt(i);
}
// Membership is tested before the lookup, so a stratum that exists in the section but is not
// listed here gives null.
KxRsGeologySectionStratum* KxRsGeologySectionBorder::stratumFind(long number) const {
  assertReadEnabled();
  const KxDbGeologySection* section = ownerSection();
  if (section == nullptr || SrFirstIndexOf(m_strata, number) < 0) return nullptr;
  return section->stratumAtNumber(number, m_drawMode);
}
// Looks at the numbers alone and needs no owning section, so it can answer 1 where stratumFind
// gives null.
int KxRsGeologySectionBorder::stratumContains(long number) const {
  assertReadEnabled();
  return SrFirstIndexOf(m_strata, number) >= 0 ? 1 : 0;
}

// Strata go before points. Both are plain number lists, so swapping them on one side only would
// read without an error and leave strata and points exchanged.
Zcad::ErrorStatus KxRsGeologySectionBorder::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_number));
  ZcGeDwgIO::outFields(filer, m_strata);
  ZcGeDwgIO::outFields(filer, m_points);
  filer->writeInt32(m_drawMode);
  return filer->filerStatus();
}

// Restores the numbers only; points and strata are looked up in the section when asked for, so the
// records of a section can be read without regard to which of them exists yet.
Zcad::ErrorStatus KxRsGeologySectionBorder::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = SrReadVersion(filer, version); es != Zcad::eOk) return es;
  if (version != 1) return filer->filerStatus();
  // Field by field: a record that breaks off keeps what it read before.
  if (filer->readInt32(&m_number) != Zcad::eOk) return filer->filerStatus();
  ZcGeDwgIO::inFields(filer, m_strata);
  // A broken strata list ends the read here, so the points are not filled from a wrong position in
  // the record.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  ZcGeDwgIO::inFields(filer, m_points);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  SrReadDrawMode(filer, m_drawMode);
  return filer->filerStatus();
}
