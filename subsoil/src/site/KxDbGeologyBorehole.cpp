// The borehole: its fields, lists, filing, drawing and editing.
#include "KxDbGeologyBorehole.h"

#include "KxDbGeologyBoreholeStyle.h"
#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologyElementStyle.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySite.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <db/EntityEnums.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <ed/CommandLine.h>
#include <foundation/KxBsUniqueName.h>
#include <mfc/Variant.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxDbFiling.h>
#include "KxAgStationText.h"
#include "KxDbAlignment.h"
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <utility>

// Keeps one borehole of a geological site as a drawing entity: the interval, aquifer and probe
// records it owns, the ids of its logs, and three parallel lists of penetration readings. In plan,
// worldDraw draws the marker and then the label, whose static callbacks reach the borehole through
// the shared layout_data; other views get a 3D column. The site is linked by id, and subErase
// takes the borehole out of the site, its logs and the extended data that list it. dwgOutFields
// and readOwnFields must keep the same field order.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBorehole, L"KxDbStyleEntity", 33, 4, 0, L"KXDBGEOLOGYBOREHOLE",
                        kxgo::classAppText(L"Выработка"))

namespace {

// Index accessors take the index as given: callers keep it within the count.
template <class T>
T* BhAt(const std::vector<T*>& list, int index) {
  return list[static_cast<std::size_t>(index)];
}
// The list owns its records, so the record is deleted before its slot is erased. An index out of
// range is ignored, which lets elementRemoveAt, aquiferRemoveAt and probeRemoveAt pass theirs on
// unchecked.
template <class T>
void BhRemoveAt(std::vector<T*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  delete list[static_cast<std::size_t>(index)];
  list.erase(list.begin() + index);
}
// Emptying the list after the deletes matters: a pointer left in it would be freed a second time
// by the next clear or by the destructor.
template <class T>
void BhClear(std::vector<T*>& list) {
  for (T* record : list) delete record;
  list.clear();
}
// Exchange sort by depth: a pair is swapped only when the earlier is
// strictly deeper.
template <class T>
void BhSortByDepth(std::vector<T*>& list) {
  // Records of equal depth may change places. With depths 2 (A), 2 (B) and 1, the first swap
  // brings 1 to the front and sends A to the end, so B then stands before A. Callers must not rely
  // on the order of ties.
  for (std::size_t i = 0; i < list.size(); ++i)
    for (std::size_t j = i + 1; j < list.size(); ++j)
      if (list[i]->depth() > list[j]->depth()) std::swap(list[i], list[j]);
}
double BhValueAt(const std::vector<double>& list, int index) { return list[static_cast<std::size_t>(index)]; }
void BhSetValueAt(std::vector<double>& list, int index, double value) {
  list[static_cast<std::size_t>(index)] = value;
}
// The count goes first, as a 32-bit integer, because BhReadDoubles checks it against the rest of
// the record before it reads a value.
void BhWriteDoubles(ZcDbDwgFiler* filer, const std::vector<double>& list) {
  filer->writeInt32(static_cast<std::int32_t>(list.size()));
  for (const double v : list) filer->writeDouble(v);
}
// A stored count larger than what remains of the record is refused before
// anything is allocated: a damaged count would otherwise exhaust memory.
Zcad::ErrorStatus BhReadDoubles(ZcDbDwgFiler* filer, std::vector<double>& list) {
  // Old values are dropped before the first read, so a read that fails leaves only what was read
  // from this record, never values from an earlier one.
  list.clear();
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // The 8 is the size of a double in bytes: a count of 1000 needs 8000 more bytes in the record.
  if (!kxst::countFits(filer, count, 8)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < count; ++i) {
    double v = 0.0;
    if (filer->readDouble(&v) != Zcad::eOk) return filer->filerStatus();
    list.push_back(v);
  }
  return filer->filerStatus();
}
// Reads a counted list of records, each made with the borehole as owner.
template <class T>
Zcad::ErrorStatus BhReadRecords(ZcDbDwgFiler* filer, std::vector<T*>& list, ZcDbObject* owner) {
  // The object may already hold records, for example when an undo reads its state back, so they
  // are freed before new ones are made.
  BhClear(list);
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (!kxst::countFits(filer, count, 4)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < count; ++i) {
    auto* record = new T(owner);
    // A record that fails part way is not in the list yet, so nothing else would free it. The
    // records read before it stay in the list and are freed with the borehole.
    if (const Zcad::ErrorStatus es = record->dwgInFields(filer); es != Zcad::eOk) {
      delete record;
      return es;
    }
    list.push_back(record);
  }
  return filer->filerStatus();
}
template <class T>
void BhWriteRecords(ZcDbDwgFiler* filer, const std::vector<T*>& list) {
  // Same layout as BhReadRecords expects: the count, then each record filing itself. A record's
  // own status is not returned here; dwgOutFields reports the state of the filer at its end.
  filer->writeInt32(static_cast<std::int32_t>(list.size()));
  for (const T* record : list) record->dwgOutFields(filer);
}
// A deep copy: both boreholes delete their own records, so they must not share pointers. Each copy
// is given the new borehole as owner in place of the one it was copied from.
template <class T>
void BhCopyRecords(std::vector<T*>& to, const std::vector<T*>& from, ZcDbObject* owner) {
  BhClear(to);
  for (const T* record : from) {
    auto* copy = new T(*record);
    copy->setOwnerDbObject(owner);
    to.push_back(copy);
  }
}

// Whether the object is a borehole log (the log class lives above this code).
bool BhIsLog(const ZcDbObject* object) {
  // Walks from the object's own class up through its parents, so a class derived from the log
  // class passes too.
  for (const ZcRxClass* c = object->isA(); c != nullptr; c = c->myParent())
    if (std::wcscmp(c->name(), L"KxDbGeologyBoreholeView") == 0) return true;
  return false;
}

// The colour of an interval by its element style's 3D source: 1 the
// element's, 2 its geoindex's, 3 its main ground class's; white otherwise or
// when something does not open.
ZcCmColor BhIntervalColor(const ZcDbObjectId& elementId) {
  ZcCmColor colour;
  colour.setColorIndex(7);
  KxDbGeologyElement* element = nullptr;
  if (zcdbOpenObject(element, elementId, ZcDb::kForRead) != Zcad::eOk) return colour;
  KxDbGeologyElementStyle* style = nullptr;
  if (zcdbOpenObject(style, element->styleId(), ZcDb::kForRead) == Zcad::eOk) {
    // Only this number is needed from the style, so the style is closed at once. The element stays
    // open until its colour, ground class or geoindex has been read from it.
    const int source = style->color3d();
    style->close();
    if (source == 1) {
      colour = element->color();
    } else if (source == 3) {
      KxDbGeologyClassGround* ground = nullptr;
      if (zcdbOpenObject(ground, element->groundMain(), ZcDb::kForRead) == Zcad::eOk) {
        colour = ground->colorMain();
        ground->close();
      }
    } else if (source == 2) {
      KxDbGeologyClassGeoindex* index = nullptr;
      if (zcdbOpenObject(index, element->geoindex(), ZcDb::kForRead) == Zcad::eOk) {
        colour = index->color();
        index->close();
      }
    }
  }
  element->close();
  return colour;
}

}  // namespace

// One set of drawing data shared by all boreholes: the marker box, written by drawMarker, and the
// borehole pointer, written by drawLabel. The label callbacks have no object of their own and read
// both. The next borehole drawn overwrites them, so they describe only the borehole being drawn at
// that moment.
KxDbGeologyBorehole::LayoutData KxDbGeologyBorehole::layout_data;

// A new borehole gets the current local time for both dates, so neither is empty before it is set.
KxDbGeologyBorehole::KxDbGeologyBorehole()
    : m_startDate(ZcDbDate::kInitLocalTime), m_endDate(ZcDbDate::kInitLocalTime) {}
KxDbGeologyBorehole::KxDbGeologyBorehole(const KxDbGeologyBorehole& other) : KxDbStyleEntity(other) {
  copyOwnFields(other);
}
KxDbGeologyBorehole& KxDbGeologyBorehole::operator=(const KxDbGeologyBorehole& other) {
  assertWriteEnabled();
  // Assigning a borehole to itself has to stop here: BhCopyRecords empties the target list first
  // and would free the very records it is about to copy.
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  copyOwnFields(other);
  return *this;
}
KxDbGeologyBorehole::~KxDbGeologyBorehole() { clearRecords(); }

// Serves both the copy constructor and the assignment, so a new field has to be added here as well
// as to the filing methods. Ids are copied as they stand: the copy names the same site, logs and
// styles, but nothing here adds it to the site's own list.
void KxDbGeologyBorehole::copyOwnFields(const KxDbGeologyBorehole& other) {
  m_siteId = other.m_siteId;
  m_type = other.m_type;
  m_position = other.m_position;
  m_startDate = other.m_startDate;
  m_endDate = other.m_endDate;
  m_isVirtual = other.m_isVirtual;
  m_positionType = other.m_positionType;
  m_picket = other.m_picket;
  m_plus = other.m_plus;
  m_offset = other.m_offset;
  m_alignmentId = other.m_alignmentId;
  BhCopyRecords(m_elements, other.m_elements, this);
  BhCopyRecords(m_aquifers, other.m_aquifers, this);
  BhCopyRecords(m_probes, other.m_probes, this);
  m_views = other.m_views;
  m_labelStyleId = other.m_labelStyleId;
  m_rotationType = other.m_rotationType;
  m_rotation = other.m_rotation;
  m_readingDepths = other.m_readingDepths;
  m_lateral = other.m_lateral;
  m_frontal = other.m_frontal;
  m_depthExtrapolation = other.m_depthExtrapolation;
}

// Frees only the three lists that hold pointers. The logs are ids of separate database objects and
// the readings are plain numbers, so neither needs deleting.
void KxDbGeologyBorehole::clearRecords() {
  BhClear(m_elements);
  BhClear(m_aquifers);
  BhClear(m_probes);
}

CString KxDbGeologyBorehole::objectTypeName() const { return CString(L"Выработка"); }

Zcad::ErrorStatus KxDbGeologyBorehole::getClassID(GUID* classId) const {
  // A null pointer is refused instead of being written through.
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0xF1044DEA, 0xF0ED, 0x4710, {0xA7, 0x65, 0x78, 0xF0, 0xDD, 0xB1, 0xA3, 0x95}};
  return Zcad::eOk;
}

// The type and the position type are kept in one byte, as filed: a value set
// is cut to it, so that it reads back as it will be filed.
#define KXGO_BH_BYTE(Type, Get, Set, field, Store)  \
  KXOB_GETTER(KxDbGeologyBorehole, Type, Get, field) \
  void KxDbGeologyBorehole::Set(Type v) {           \
    assertWriteEnabled();                           \
    field = static_cast<Store>(v);                  \
  }
// The type is stored signed and the position type unsigned, to match writeInt8 and writeUInt8 in
// dwgOutFields. A value of 200 would be stored as -56 in the first and as 200 in the second.
KXGO_BH_BYTE(KxGo::BoreholeType, boreholeType, setBoreholeType, m_type, std::int8_t)
KXGO_BH_BYTE(KxGo::BoreholePositionType, positionType, setPositionType, m_positionType, std::uint8_t)
#undef KXGO_BH_BYTE
KXOB_ACCESSORS(KxDbGeologyBorehole, int, isVirtual, setIsVirtual, m_isVirtual)
KXOB_ACCESSORS(KxDbGeologyBorehole, int, individualMarkerRotationType, setIndividualMarkerRotationType, m_rotationType)
KXOB_ACCESSORS(KxDbGeologyBorehole, double, individualMarkerRotation, setIndividualMarkerRotation, m_rotation)
KXOB_ACCESSORS(KxDbGeologyBorehole, int, depthExtrapolation, setDepthExtrapolation, m_depthExtrapolation)

KXOB_REF_ACCESSORS(KxDbGeologyBorehole, ZcDbObjectId, geologySiteId, setGeologySiteId, m_siteId)
KXOB_REF_ACCESSORS(KxDbGeologyBorehole, ZcGePoint3d, position, setPosition, m_position)
KXOB_REF_ACCESSORS(KxDbGeologyBorehole, ZcDbDate, startDate, setStartDate, m_startDate)
KXOB_REF_ACCESSORS(KxDbGeologyBorehole, ZcDbDate, endDate, setEndDate, m_endDate)
KXOB_REF_ACCESSORS(KxDbGeologyBorehole, ZcDbObjectId, alignmentId, setAlignmentId, m_alignmentId)
KXOB_REF_ACCESSORS(KxDbGeologyBorehole, ZcDbObjectId, labelStyleId, setLabelStyleId, m_labelStyleId)

double KxDbGeologyBorehole::elevation() const {
  assertReadEnabled();
  return m_position.z;
}
// Elevation is not a field of its own but the z of the mouth, so setting the position changes it
// as well, and setting it moves the marker, the column and the extents.
void KxDbGeologyBorehole::setElevation(double elevation) {
  assertWriteEnabled();
  m_position.z = elevation;
}
CString KxDbGeologyBorehole::startDateString() const { return kxgoDateString(startDate()); }
CString KxDbGeologyBorehole::endDateString() const { return kxgoDateString(endDate()); }
void KxDbGeologyBorehole::picketPlusOffset(int& picket, double& plus, double& offset) const {
  assertReadEnabled();
  picket = m_picket;
  plus = m_plus;
  offset = m_offset;
}
// Stores the station values and nothing more: the mouth stays where it is until
// updatePositionByStation works out x and y from them.
void KxDbGeologyBorehole::setPicketPlusOffset(int picket, double plus, double offset) {
  assertWriteEnabled();
  m_picket = picket;
  m_plus = plus;
  m_offset = offset;
}

// The depth is not stored; it is the sum of the interval thicknesses. Intervals of 1.5, 2.0 and
// 0.5 give 4.0, and a borehole with no intervals has depth 0. Adding, removing or resizing an
// interval therefore changes the bottom elevation, the extents and what aquiferValidate keeps.
double KxDbGeologyBorehole::depth() const {
  assertReadEnabled();
  double sum = 0.0;
  for (const KxRsGeologyBoreholeElement* interval : m_elements) sum += interval->power();
  return sum;
}
// With the mouth at 120.0 and a depth of 4.0 the bottom is at 116.0.
double KxDbGeologyBorehole::bottomElevation() const { return elevation() - depth(); }

// --- element intervals ---

int KxDbGeologyBorehole::elementCount() const {
  assertReadEnabled();
  return static_cast<int>(m_elements.size());
}
// The index must be from 0 to elementCount() - 1, as it is not checked. The record still belongs
// to the borehole: the caller must not delete it, and the pointer goes stale once the record is
// removed or the borehole is read again.
KxRsGeologyBoreholeElement* KxDbGeologyBorehole::elementAt(int index) const {
  assertReadEnabled();
  return BhAt(m_elements, index);
}
// Takes over the record, which must come from new and must not be in another borehole's list,
// because removing it here deletes it.
void KxDbGeologyBorehole::elementAppend(KxRsGeologyBoreholeElement* record) {
  assertWriteEnabled();
  record->setOwnerDbObject(this);
  m_elements.push_back(record);
}
// Makes the record itself and puts it at the end of the list, so the total depth grows by the
// thickness given.
void KxDbGeologyBorehole::elementAppend(const ZcDbObjectId& element, double thickness) {
  assertWriteEnabled();
  auto* record = new KxRsGeologyBoreholeElement(this);
  record->setElementId(element);
  record->setPower(thickness);
  m_elements.push_back(record);
}
void KxDbGeologyBorehole::elementRemoveAt(int index) {
  assertWriteEnabled();
  BhRemoveAt(m_elements, index);
}
// One element may occur in several intervals, and each of them is removed. The loop runs from the
// end because a removal moves the later records down one place; going forward would skip the
// record that follows a removed one.
void KxDbGeologyBorehole::elementRemove(const ZcDbObjectId& element) {
  assertWriteEnabled();
  for (int i = static_cast<int>(m_elements.size()) - 1; i >= 0; --i)
    if (m_elements[static_cast<std::size_t>(i)]->elementId() == element) BhRemoveAt(m_elements, i);
}
void KxDbGeologyBorehole::elementRemoveAll() {
  assertWriteEnabled();
  BhClear(m_elements);
}
// The second index is the place the record has after the move. Moving 0 to 2 in A, B, C, D first
// takes A out, leaving B, C, D, and then inserts it at 2, giving B, C, A, D. An index out of range
// changes nothing, and the range is tested before write access is required.
void KxDbGeologyBorehole::elementMove(int from, int to) {
  const int count = static_cast<int>(m_elements.size());
  if (from < 0 || from >= count || to < 0 || to >= count) return;
  assertWriteEnabled();
  KxRsGeologyBoreholeElement* record = m_elements[static_cast<std::size_t>(from)];
  m_elements.erase(m_elements.begin() + from);
  m_elements.insert(m_elements.begin() + to, record);
}

// --- aquifer observations ---

int KxDbGeologyBorehole::aquiferCount() const {
  assertReadEnabled();
  return static_cast<int>(m_aquifers.size());
}
KxRsGeologyBoreholeAquifer* KxDbGeologyBorehole::aquiferAt(int index) const {
  assertReadEnabled();
  return BhAt(m_aquifers, index);
}
// Ownership passes to the borehole as in elementAppend: the record is deleted when it is removed.
void KxDbGeologyBorehole::aquiferAppend(KxRsGeologyBoreholeAquifer* record) {
  assertWriteEnabled();
  record->setOwnerDbObject(this);
  m_aquifers.push_back(record);
}
void KxDbGeologyBorehole::aquiferAppend(const ZcDbObjectId& aquifer, double depth) {
  assertWriteEnabled();
  auto* record = new KxRsGeologyBoreholeAquifer(this);
  record->setAquiferId(aquifer);
  record->setDepth(depth);
  m_aquifers.push_back(record);
}
void KxDbGeologyBorehole::aquiferRemoveAt(int index) {
  assertWriteEnabled();
  BhRemoveAt(m_aquifers, index);
}
// KxDbGeologyAquifer::subErase calls this for the boreholes of the site when an aquifer is erased,
// so that no observation keeps the id of an erased aquifer. It runs from the end for the same
// reason as elementRemove.
void KxDbGeologyBorehole::aquiferRemove(const ZcDbObjectId& aquifer) {
  assertWriteEnabled();
  for (int i = static_cast<int>(m_aquifers.size()) - 1; i >= 0; --i)
    if (m_aquifers[static_cast<std::size_t>(i)]->aquiferId() == aquifer) BhRemoveAt(m_aquifers, i);
}
void KxDbGeologyBorehole::aquiferRemoveAll() {
  assertWriteEnabled();
  BhClear(m_aquifers);
}
// Sorting also settles which water level the label shows: layout_FeatureGetValue takes the first
// observation, which is the shallowest one after this call.
void KxDbGeologyBorehole::aquiferSort() {
  assertWriteEnabled();
  BhSortByDepth(m_aquifers);
}
// Drops the observations that lie below the bottom. With intervals adding up to 10.0, an
// observation at 10.0 stays and one at 10.01 goes. With no intervals the depth is 0, so each
// observation with a positive depth is removed; the intervals should be in place before this is
// called.
void KxDbGeologyBorehole::aquiferValidate() {
  assertWriteEnabled();
  const double total = depth();
  for (int i = static_cast<int>(m_aquifers.size()) - 1; i >= 0; --i)
    if (m_aquifers[static_cast<std::size_t>(i)]->depth() > total) BhRemoveAt(m_aquifers, i);
}

// --- probes ---

int KxDbGeologyBorehole::probeCount() const {
  assertReadEnabled();
  return static_cast<int>(m_probes.size());
}
KxRsGeologyBoreholeProbe* KxDbGeologyBorehole::probeAt(int index) const {
  assertReadEnabled();
  return BhAt(m_probes, index);
}
// The borehole becomes the owner of the record and deletes it on removal.
void KxDbGeologyBorehole::probeAppend(KxRsGeologyBoreholeProbe* record) {
  assertWriteEnabled();
  record->setOwnerDbObject(this);
  m_probes.push_back(record);
}
void KxDbGeologyBorehole::probeAppend(double depth, KxGo::ProbeType type) {
  assertWriteEnabled();
  auto* record = new KxRsGeologyBoreholeProbe(this);
  record->setDepth(depth);
  record->setProbeType(type);
  m_probes.push_back(record);
}
void KxDbGeologyBorehole::probeRemoveAt(int index) {
  assertWriteEnabled();
  BhRemoveAt(m_probes, index);
}
void KxDbGeologyBorehole::probeRemoveAll() {
  assertWriteEnabled();
  BhClear(m_probes);
}
// One more than the highest number in use, so gaps are not filled: 1, 2 and 7 give 8. The search
// starts from 0, so the first probe gets 1.
int KxDbGeologyBorehole::probeNextNumber() const {
  assertReadEnabled();
  long highest = 0;
  for (const KxRsGeologyBoreholeProbe* probe : m_probes) highest = std::max(highest, probe->number());
  return static_cast<int>(highest) + 1;
}
bool KxDbGeologyBorehole::probeIsNumberExist(int number) const {
  assertReadEnabled();
  return std::any_of(m_probes.begin(), m_probes.end(),
                     [&](const KxRsGeologyBoreholeProbe* probe) { return probe->number() == number; });
}
void KxDbGeologyBorehole::probeSort() {
  assertWriteEnabled();
  BhSortByDepth(m_probes);
}

// --- borehole logs ---

int KxDbGeologyBorehole::viewCount() const {
  assertReadEnabled();
  return m_views.length();
}
// The index is used as given; keep it within viewCount().
ZcDbObjectId KxDbGeologyBorehole::viewAt(int index) const {
  assertReadEnabled();
  return m_views[index];
}
// A log is listed once at most, so subErase does not erase the same log twice.
void KxDbGeologyBorehole::viewAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (!m_views.contains(id)) m_views.append(id);
}
void KxDbGeologyBorehole::viewRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_views.length()) m_views.removeAt(index);
}
void KxDbGeologyBorehole::viewRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_views.remove(id);
}
void KxDbGeologyBorehole::viewRemoveAll() {
  assertWriteEnabled();
  m_views.setLogicalLength(0);
}
void KxDbGeologyBorehole::viewObjectIdArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids = m_views;
}
// Compares names without regard to case. A listed log that does not open, or an object that is not
// a log, is treated as a failure and not skipped. The code after the first failStatus uses the
// opened pointer, so that call must not return.
bool KxDbGeologyBorehole::viewIsNameExist(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_views.length(); ++i) {
    KxDbStyleEntity* log = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(log, m_views[i], ZcDb::kForRead); es != Zcad::eOk)
      kxst::failStatus(L"KxDbGeologyBorehole", 1448, es);
    if (!BhIsLog(log)) {
      // The object is closed before the failure is raised, since nothing after this point would
      // close it.
      log->close();
      kxst::failStatus(L"KxDbGeologyBorehole", 1448, Zcad::eNotThatKindOfClass);
    }
    const bool same = log->name().CompareNoCase(name) == 0;
    log->close();
    if (same) return true;
  }
  return false;
}
// Tries candidate names against viewIsNameExist, so two logs of one borehole do not get names that
// differ only in case. Each try may open every log in the list.
CString KxDbGeologyBorehole::viewNextName(const CString& base) const {
  return kxbs::uniqueName(base, [this](const CString& name) { return viewIsNameExist(name); }, 999999);
}

// --- static penetration readings ---

void KxDbGeologyBorehole::addResistancelData(double depth, double lateral, double frontal) {
  // The three lists run in parallel: one index means one reading in each of them. Adding, removing
  // and sorting must treat them together, and readOwnFields refuses a record in which their
  // lengths differ.
  assertWriteEnabled();
  m_readingDepths.push_back(depth);
  m_lateral.push_back(lateral);
  m_frontal.push_back(frontal);
}
int KxDbGeologyBorehole::resistanceCount() const {
  assertReadEnabled();
  return static_cast<int>(m_readingDepths.size());
}
double KxDbGeologyBorehole::resistanceDepthAt(int index) const {
  assertReadEnabled();
  return BhValueAt(m_readingDepths, index);
}
double KxDbGeologyBorehole::lateralValueAt(int index) const {
  assertReadEnabled();
  return BhValueAt(m_lateral, index);
}
double KxDbGeologyBorehole::frontalValueAt(int index) const {
  assertReadEnabled();
  return BhValueAt(m_frontal, index);
}
void KxDbGeologyBorehole::setResistanceDepthAt(int index, double value) {
  assertWriteEnabled();
  BhSetValueAt(m_readingDepths, index, value);
}
void KxDbGeologyBorehole::setLateralValueAt(int index, double value) {
  assertWriteEnabled();
  BhSetValueAt(m_lateral, index, value);
}
void KxDbGeologyBorehole::setFrontalValueAt(int index, double value) {
  assertWriteEnabled();
  BhSetValueAt(m_frontal, index, value);
}
// The index must be within resistanceCount(): erasing past the end of a vector is undefined. The
// same position is taken out of each list so that the remaining readings keep their own values.
void KxDbGeologyBorehole::removeResistanceAt(int index) {
  assertWriteEnabled();
  m_readingDepths.erase(m_readingDepths.begin() + index);
  m_lateral.erase(m_lateral.begin() + index);
  m_frontal.erase(m_frontal.begin() + index);
}
// Sorts by depth and carries the other two values along. Depths 2, 1 with lateral values 20, 10
// become 1, 2 with 10, 20; swapping the depths alone would give readings to the wrong depths.
void KxDbGeologyBorehole::resistanceSort() {
  assertWriteEnabled();
  for (std::size_t i = 0; i < m_readingDepths.size(); ++i)
    for (std::size_t j = i + 1; j < m_readingDepths.size(); ++j)
      if (m_readingDepths[j] < m_readingDepths[i]) {
        std::swap(m_readingDepths[i], m_readingDepths[j]);
        std::swap(m_lateral[i], m_lateral[j]);
        std::swap(m_frontal[i], m_frontal[j]);
      }
}
// An exact comparison with no tolerance: a depth computed as 0.1 + 0.2 is not found as 0.3.
bool KxDbGeologyBorehole::depthExists(double depth) const {
  assertReadEnabled();
  return std::find(m_readingDepths.begin(), m_readingDepths.end(), depth) != m_readingDepths.end();
}
// Steps on from the deepest reading, whatever the order of the list. Depths 0.2, 0.6 and 0.4 with
// a step of 0.2 give about 0.8; with no readings the result is the step itself.
double KxDbGeologyBorehole::nextResistanceDepth(double step) const {
  assertReadEnabled();
  double highest = 0.0;
  for (const double d : m_readingDepths) highest = std::max(highest, d);
  return highest + step;
}
// One range over the frontal and lateral values together, so both can share a scale. Frontal 2 and
// 9 with lateral 30 and 55 give 2 to 55. With no readings it returns 0 to 10, which leaves the
// caller a range of non-zero width.
void KxDbGeologyBorehole::resistanceRange(double& min, double& max) const {
  assertReadEnabled();
  if (m_readingDepths.empty()) {
    min = 0.0;
    max = 10.0;
    return;
  }
  // The limits start reversed so that the first value replaces both. The lower start is minus
  // max() because numeric_limits<double>::min() is the smallest positive normal number, not the
  // most negative one.
  min = std::numeric_limits<double>::max();
  max = -std::numeric_limits<double>::max();
  for (const std::vector<double>* list : {&m_frontal, &m_lateral})
    for (const double v : *list) {
      min = std::min(min, v);
      max = std::max(max, v);
    }
}

// --- site and station ---

void KxDbGeologyBorehole::updateReferences() {
  assertWriteEnabled();
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) != Zcad::eOk) return;
  // The site holds its own list of borehole ids, so the site id stored here is not enough for the
  // site to know the borehole. If the site does not open, the method ends without a report.
  site->boreholeAppend(objectId());
  site->close();
}
// The borehole does not store these links: it asks its site for the extended data and keeps the
// ones that contain its id. The result is empty when the site does not open for reading, and an
// item that does not open is left out.
ZcDbObjectIdArray KxDbGeologyBorehole::extendedDataArray() const {
  assertReadEnabled();
  ZcDbObjectIdArray result;
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, m_siteId, ZcDb::kForRead) != Zcad::eOk) return result;
  ZcDbObjectIdArray all;
  site->extendedDataObjectIdArray(all);
  site->close();
  for (int i = 0; i < all.length(); ++i) {
    KxDbGeologyExtendedData* data = nullptr;
    if (zcdbOpenObject(data, all[i], ZcDb::kForRead) != Zcad::eOk) continue;
    if (data->boreholeContains(objectId())) result.append(all[i]);
    data->close();
  }
  return result;
}


// Moves the mouth to the point given by the stored picket, plus and offset on the alignment passed
// in, which need not be the one in m_alignmentId. Returns 1 when the position was set and 0
// otherwise. The elevation is left alone, as an alignment gives only x and y.
int KxDbGeologyBorehole::updatePositionByStation(const ZcDbObjectId& alignment) {
  // Each of the three values has a mark for "not set": the lowest 32-bit integer for the picket
  // and kNoValue for the two doubles. One missing value is enough to leave the position as it is.
  if (m_picket == std::numeric_limits<std::int32_t>::min() || m_plus == KxSt::kNoValue || m_offset == KxSt::kNoValue) return 0;
  KxDbAlignment* open = nullptr;
  if (zcdbOpenObject(open, alignment, ZcDb::kForRead) != Zcad::eOk) return 0;
  double length = 0.0;
  // The station text: the picket, "+", the plus with ten decimals.
  const CString station = kxutIntToStr(m_picket, 0) + L"+" + kxutDoubleToStr(m_plus, 10, TRUE);
  if (!kxdbStringToStation(station, length, open)) {
    open->close();
    return 0;
  }
  const ZcGePoint2d point = open->pointLocation(length, m_offset);
  open->close();
  // A point made of two kNoValue coordinates stands for no location; writing it would throw the
  // borehole far out of the drawing.
  if (point.isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue))) return 0;
  // Write access is required only now, once there is a position to store, so the calls that end
  // with 0 leave the object untouched.
  assertWriteEnabled();
  m_position.x = point.x;
  m_position.y = point.y;
  return 1;
}

// --- drawing ---

double KxDbGeologyBorehole::markerRotationWCSAngle(const KxDbGeologyBoreholeStyle* style) const {
  assertReadEnabled();
  if (style == nullptr) return 0.0;
  // The kind and the angle are taken from the same source, both from the borehole or both from the
  // style; mixing them would read an angle in the wrong coordinate system. Kind 0 uses the angle
  // as it stands, kind 1 turns it from the user's coordinate system into the world one, and other
  // kinds give 0.
  const bool own = style->useIndividualMarkerRotation() != 0;
  const int kind = own ? m_rotationType : style->markerRotationType();
  const double angle = own ? m_rotation : style->markerRotation();
  if (kind == 0) return angle;
  if (kind == 1) return KxUtCoordinateTransformation::transUCStoWCS(angle);
  return 0.0;
}

// Gives the distance from the mouth to the marker's edge, a along x and b along y; getMarkerSize
// returns the height first. For a width of 4 and a height of 2, an additional marker gives 4 and
// 2, a plain marker gives 2 and 1, and no marker gives 0 and 0. False means the style has no size,
// and a and b are then not set.
bool KxDbGeologyBorehole::anchorHalfSizes(const KxDbGeologyBoreholeStyle* style, double& a, double& b) const {
  double h = 0.0, w = 0.0;
  if (!style->getMarkerSize(h, w)) return false;
  if (style->additionalMarkerType() != 0) {
    a = w;
    b = h;
  } else if (style->markerType() != 0) {
    a = w / 2.0;
    b = h / 2.0;
  } else {
    a = b = 0.0;
  }
  return true;
}

// The style's marker block referenced at the mouth with the marker rotation,
// scaled by the style's block scale when asked to, else at unit scale.
void KxDbGeologyBorehole::placeMarkerBlock(ZcDbBlockReference& reference, const KxDbGeologyBoreholeStyle* style,
                                           bool scaled) const {
  if (ZcDbDatabase* db = database()) reference.setDatabaseDefaults(db);
  reference.setPosition(m_position);
  reference.setBlockTableRecord(style->markerBlock());
  reference.setRotation(markerRotationWCSAngle(style));
  const ZcGeScale3d scale = style->markerScale();
  // The scale is applied inside the condition: a scale that the block reference refuses falls back
  // to unit scale, just as when no scaling was asked for.
  if (!scaled || reference.setScaleFactors(scale) != Zcad::eOk) reference.setScaleFactors(ZcGeScale3d(1.0, 1.0, 1.0));
}

// Draws the marker in plan and leaves its box in layout_data, where the label looks for its anchor
// points. It therefore has to run before drawLabel, and it sets the box before any early return.
void KxDbGeologyBorehole::drawMarker(ZcGiWorldDraw* draw, const KxDbGeologyBoreholeStyle* style) {
  // A fresh box for every borehole: a marker not drawn leaves it on the mouth.
  layout_data.box = ZcDbExtents(m_position, m_position);
  KxRsDisplayStyle* component = style->displayMarker(draw);
  if (component == nullptr || !component->visibleForDraw(this)) return;
  component->setSubEntityTraits(draw->subEntityTraits(), this);
  if (style->markerForm() == 2) {
    const ZcDbObjectId block = style->markerBlock();
    if (block.isNull()) return;
    ZcDbBlockReference reference;
    placeMarkerBlock(reference, style, style->markerSizeType() == 3);
    ZcDbExtents extents;
    // Extents that cannot be computed leave the box at the mouth, so the label anchors fall
    // together there.
    if (reference.getGeomExtents(extents) == Zcad::eOk) layout_data.box = extents;
    // A KxGiWorldDraw collects entities for explode, so it is given the pieces of the block. Other
    // draw contexts get the block drawn directly.
    if (draw->isKindOf(KxGiWorldDraw::desc())) {
      ZcDbVoidPtrArray pieces;
      if (reference.explode(pieces) == Zcad::eOk) static_cast<KxGiWorldDraw*>(draw)->appendEntities(pieces);
    } else {
      kxstDrawBlock(draw, &reference, 0);
    }
    return;
  }
  double a = 0.0, b = 0.0;
  if (anchorHalfSizes(style, a, b))
    layout_data.box = ZcDbExtents(ZcGePoint3d(m_position.x - a, m_position.y - b, m_position.z - depth()),
                                  ZcGePoint3d(m_position.x + a, m_position.y + b, m_position.z));
  style->drawMarker(m_position, markerRotationWCSAngle(style), draw);
}

// Draws a circle at the mouth and then one cylinder per interval. A hidden marker does not hide
// the column, but a style without a marker size draws nothing, because the size also sets the
// radius of the cylinders.
void KxDbGeologyBorehole::draw3d(ZcGiWorldDraw* draw, const KxDbGeologyBoreholeStyle* style) {
  double h = 0.0, w = 0.0;
  if (!style->getMarkerSize(h, w)) return;
  KxRsDisplayStyle* marker = style->displayMarker(draw);
  if (marker != nullptr && marker->visibleForDraw(this)) {
    marker->setSubEntityTraits(draw->subEntityTraits(), this);
    draw->geometry().circle(m_position, w, ZcGeVector3d::kZAxis);
  }
  KxRsDisplayStyle* column = style->displayView3d(draw);
  if (column == nullptr || !column->visibleForDraw(this)) return;
  // One host circle entity per interval at its bottom, extruded up to its
  // top by the thickness trait, carrying the interval's colour itself.
  for (const KxRsGeologyBoreholeElement* interval : m_elements) {
    // An interval with its top at 118.5 and a thickness of 2.0 gets its disc at 116.5, and the
    // thickness trait carries it back up to 118.5.
    const double bottom = interval->elevationUpperAbsolute() - interval->power();
    ZcDbCircle disc(ZcGePoint3d(m_position.x, m_position.y, bottom), ZcGeVector3d::kZAxis, w);
    draw->subEntityTraits().setThickness(interval->power());
    column->setSubEntityTraits(draw->subEntityTraits(), this);
    const ZcCmColor colour = BhIntervalColor(interval->elementId());
    // The colour is set after the column's traits, so that the interval's own colour is the one
    // that stays.
    draw->subEntityTraits().setTrueColor(colour.entityColor());
    disc.setColor(colour);
    disc.worldDraw(draw);
  }
  // The thickness trait stays in force for whatever is drawn next in this context, so it is put
  // back to zero.
  draw->subEntityTraits().setThickness(0.0);
}

// The label is drawn in plan view only, after the marker has set the box it is anchored to. A
// style that does not open gives false and draws nothing.
bool KxDbGeologyBorehole::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  KxDbGeologyBoreholeStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk) return false;
  const bool plan = kxutIsPlanView(draw) != 0;
  if (plan) drawMarker(draw, style);
  else draw3d(draw, style);
  // The borehole style is no longer needed for the label, which opens a style of its own, so it is
  // closed first.
  style->close();
  if (plan) drawLabel(draw);
  return true;
}

void KxDbGeologyBorehole::drawLabel(ZcGiWorldDraw* draw) {
  if (m_labelStyleId.isNull()) return;
  // Set before the label is drawn, because the value and location callbacks find the borehole only
  // through this pointer.
  layout_data.borehole = this;
  KxDbLabelStyle* style = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(style, m_labelStyleId, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbGeologyBorehole", 1236, es);
  if (style->visibility().value() == 1) {
    // The callbacks are attached to the label style just for this drawing and detached after it.
    // Other boreholes can use the same style, so it must not stay tied to the values of this one.
    connectToLabelStyleBorehole(style);
    // Marks what follows as the label, which is how getOsnapPoints can tell a pick on the label
    // from one on the marker.
    draw->subEntityTraits().setSelectionMarker(gsMarkerLabel);
    KxRsLabel label(nullptr);
    label.drawLabel(draw, style, this);
    disconnectFromLabelStyle(style);
  }
  style->close();
}

void KxDbGeologyBorehole::connectToLabelStyleBorehole(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  KxStFeatureData& data = style->featureData();
  // This runs each time a visible label is drawn, so earlier entries are removed first; otherwise
  // the values and locations would pile up in the style.
  data.removeAll();
  data.setFeatureGetLocationFunc(&KxDbGeologyBorehole::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxDbGeologyBorehole::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&KxDbGeologyBorehole::layout_FeatureGetDirection);
  // These names are keys as well as captions: layout_FeatureGetValue compares against the same
  // strings. A name changed or added here must be changed or added there too, or the label gets no
  // value for it.
  const std::pair<KxSt::ValueType, const wchar_t*> values[] = {
      {static_cast<KxSt::ValueType>(5), L"Абсолютная отметка"},
      {static_cast<KxSt::ValueType>(3), L"Глубина"},
      {static_cast<KxSt::ValueType>(1), L"Дата начала бурения"},
      {static_cast<KxSt::ValueType>(1), L"Дата окончания бурения"},
      {static_cast<KxSt::ValueType>(1), L"Номер выработки"},
      {static_cast<KxSt::ValueType>(1), L"Описание"},
      {static_cast<KxSt::ValueType>(1), L"Тип выработки"},
      {static_cast<KxSt::ValueType>(5), L"Уровень грунтовых вод"}};
  for (const auto& [type, name] : values) data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
  // The ids count through a three by three grid, row by row from the upper left. 14 would be the
  // middle, on the mouth itself, and is left out here and refused in layout_FeatureGetLocation.
  const std::pair<unsigned long, const wchar_t*> locations[] = {
      {10, L"Вверх влево"},    {11, L"Вверх по центру"}, {12, L"Вверх вправо"}, {13, L"Середина влево"},
      {15, L"Середина вправо"}, {16, L"Вниз влево"},     {17, L"Вниз по центру"}, {18, L"Вниз вправо"}};
  for (const auto& [id, name] : locations) data.locationAppend(CString(name), id, 0);
}

void KxDbGeologyBorehole::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// Returns 1 with the value set, or 0 when no borehole is being drawn or the name is unknown.
// Values come back as raw numbers or text; with no aquifer observation the water level is
// kNoValue.
int KxDbGeologyBorehole::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxDbGeologyBorehole* b = layout_data.borehole;
  if (b == nullptr) return 0;
  if (name == L"Абсолютная отметка") {
    value = COleVariant(b->m_position.z);
  } else if (name == L"Глубина") {
    value = COleVariant(b->depth());
  } else if (name == L"Дата начала бурения") {
    value = COleVariant(kxgoDateString(b->m_startDate));
  } else if (name == L"Дата окончания бурения") {
    value = COleVariant(kxgoDateString(b->m_endDate));
  } else if (name == L"Номер выработки") {
    value = COleVariant(b->name());
  } else if (name == L"Описание") {
    value = COleVariant(b->description());
  } else if (name == L"Тип выработки") {
    value = COleVariant(kxgo::boreholeTypeText(b->m_type));
  } else if (name == L"Уровень грунтовых вод") {
    // The water level as measured: the depth of the first observation.
    value = COleVariant(b->m_aquifers.empty() ? KxSt::kNoValue : b->m_aquifers.front()->depth());
  } else {
    return 0;
  }
  return 1;
}

int KxDbGeologyBorehole::layout_FeatureGetLocation(unsigned long id, ZcGePoint2d& point, const KxRsLabelEntity*) {
  const KxDbGeologyBorehole* b = layout_data.borehole;
  if (b == nullptr || id < 10 || id > 18 || id == 14) return 0;
  const ZcGePoint3d lo = layout_data.box.minPoint(), hi = layout_data.box.maxPoint();
  // The y values run from top to bottom because the ids do. The middle entries are the mouth and
  // not the centre of the box, so the anchors stay in line with the borehole when a block's
  // insertion point is off its centre.
  const double x[3] = {lo.x, b->m_position.x, hi.x};
  const double y[3] = {hi.y, b->m_position.y, lo.y};
  // For id 15, k is 5: column 5 % 3 = 2 and row 5 / 3 = 1, so the point is the right edge at the
  // height of the mouth. For id 17, k is 7: column 1 and row 2, below the mouth on the lower edge.
  const unsigned long k = id - 10;
  point = ZcGePoint2d(x[k % 3], y[k / 3]);
  return 1;
}

// The label direction is the x axis for each borehole, so the marker rotation does not turn it.
int KxDbGeologyBorehole::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  direction = ZcGeVector2d::kXAxis;
  return 1;
}

// Grows the extents passed in and does not reset them. For forms 0 and 1 the box reaches from the
// mouth down by the depth: a mouth at 120.0 and a depth of 4.0 give z from 116.0 to 120.0. For a
// block marker the box is that of the placed block.
Zcad::ErrorStatus KxDbGeologyBorehole::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  KxDbGeologyBoreholeStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk) return Zcad::eNotImplementedYet;
  Zcad::ErrorStatus es = Zcad::eOk;
  if (style->markerForm() == 0 || style->markerForm() == 1) {
    double a = 0.0, b = 0.0;
    if (!anchorHalfSizes(style, a, b)) {
      es = Zcad::eNotImplementedYet;
    } else {
      extents.addPoint(ZcGePoint3d(m_position.x - a, m_position.y - b, m_position.z - depth()));
      extents.addPoint(ZcGePoint3d(m_position.x + a, m_position.y + b, m_position.z));
    }
  } else if (style->markerForm() == 2 && !style->markerBlock().isNull()) {
    ZcDbBlockReference reference;
    placeMarkerBlock(reference, style, true);
    ZcDbExtents block;
    if (reference.getGeomExtents(block) == Zcad::eOk) extents.addExt(block);
  }
  style->close();
  return es;
}

Zcad::ErrorStatus KxDbGeologyBorehole::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&,
                                                     ZcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(m_position);
  return Zcad::eOk;
}

// getGripPoints offers a single grip, the mouth, so only index 0 can mean something here. An empty
// list or another first index is accepted and changes nothing. The whole offset is added, so a
// vertical part changes the elevation too.
Zcad::ErrorStatus KxDbGeologyBorehole::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (indices.isEmpty() || indices[0] != 0) return Zcad::eOk;
  assertWriteEnabled();
  m_position += offset;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologyBorehole::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker,
                                                      const ZcGePoint3d&, const ZcGePoint3d&, const ZcGeMatrix3d&,
                                                      ZcGePoint3dArray& snapPoints, ZcDbIntArray&) const {
  assertReadEnabled();
  // The label offers no snap points. Elsewhere the mouth is offered for the insertion mode; other
  // modes succeed and add nothing.
  if (gsMarker == gsMarkerLabel) return Zcad::eNotImplementedYet;
  if (mode == ZcDb::kOsModeIns) snapPoints.append(m_position);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologyBorehole::intersectWith(const ZcDbEntity*, ZcDb::Intersect, ZcGePoint3dArray&,
                                                     Adesk::GsMarker, Adesk::GsMarker) const {
  return Zcad::eNotImplementedYet;
}
Zcad::ErrorStatus KxDbGeologyBorehole::intersectWith(const ZcDbEntity*, ZcDb::Intersect, const ZcGePlane&,
                                                     ZcGePoint3dArray&, Adesk::GsMarker, Adesk::GsMarker) const {
  return Zcad::eNotImplementedYet;
}

// Only the mouth is transformed. The marker rotation, the sizes, the interval thicknesses and the
// stored station values stay as they were, even when the matrix turns or scales.
Zcad::ErrorStatus KxDbGeologyBorehole::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  m_position.transformBy(xform);
  return Zcad::eOk;
}

// The copy is made with new and handed to the caller. On failure it is deleted and the output
// pointer is set to null, so no freed object can be reached through it.
Zcad::ErrorStatus KxDbGeologyBorehole::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& copy) const {
  assertReadEnabled();
  auto* clone = new KxDbGeologyBorehole(*this);
  if (const Zcad::ErrorStatus es = clone->transformBy(xform); es != Zcad::eOk) {
    delete clone;
    copy = nullptr;
    return es;
  }
  copy = clone;
  return Zcad::eOk;
}

// Gets the pieces by drawing a copy into a context that collects entities instead of showing them.
// worldDraw is not const while this method is, which is why a copy is drawn. The result therefore
// follows whatever worldDraw draws.
Zcad::ErrorStatus KxDbGeologyBorehole::explode(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  auto* clone = new KxDbGeologyBorehole(*this);
  {
    // The inner block ends the life of the capture context before the clone it was built on is
    // deleted.
    KxGiWorldDraw capture(clone);
    capture.setRegenType(kZcGiStandardDisplay);
    clone->worldDraw(&capture);
    capture.entityArray(entities);
  }
  delete clone;
  return Zcad::eOk;
}

// Runs for erasing and unerasing. The base class goes first, and its refusal stops everything, so
// no links are cut for a borehole that stays. After that the borehole is taken out of its site's
// list, its logs are erased or unerased with it, and its id is removed from the extended data.
Zcad::ErrorStatus KxDbGeologyBorehole::subErase(bool erasing) {
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // An undo has just read back the borehole's own state (its log list
  // included) and the site's and logs' undo records restore theirs: going on
  // would empty the restored log list and take the restored borehole out of
  // its site again, losing both links.
  if (isUndoing()) return Zcad::eOk;
  // Erased by its own site: the site keeps its list itself. Otherwise the
  // borehole leaves its site's list, when erased and when unerased alike.
  if (m_siteId.isNull() || idParenForErase() != m_siteId) {
    KxDbGeologySite* site = nullptr;
    if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) == Zcad::eOk) {
      site->boreholeRemove(objectId());
      site->close();
    }
  }
  for (int i = 0; i < m_views.length(); ++i) {
    KxDbStyleEntity* log = nullptr;
    // The last argument lets erased objects be opened. It is needed when unerasing, as the logs
    // may be erased at that point; while erasing, logs already erased are passed over.
    if (zcdbOpenObject(log, m_views[i], ZcDb::kForWrite, !erasing) != Zcad::eOk) continue;
    if (!BhIsLog(log)) {
      log->close();
      continue;
    }
    // Tells the log that its borehole is the one erasing it, by the same mark this method reads
    // for the site. It is reset straight after, so that a later erase of the log alone is not
    // taken for one made by the borehole.
    log->setParentForErase(this);
    log->erase(erasing);
    log->resetParentForErase();
    log->close();
  }
  m_views.setLogicalLength(0);
  // Out of the section source data that list it.
  const ZcDbObjectIdArray sources = extendedDataArray();
  for (int i = 0; i < sources.length(); ++i) {
    KxDbGeologyExtendedData* data = nullptr;
    if (zcdbOpenObject(data, sources[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    // extendedDataArray returned only items that contain this borehole, so the search is expected
    // to find it. The ids were collected before the loop, so removing entries here does not
    // disturb it.
    data->boreholeRemoveAt(data->boreholeFind(objectId()));
    data->close();
  }
  return Zcad::eOk;
}

// --- listing ---

namespace {

// Uses the formatter from numberTexts() when there is one; without it the number is written with
// three decimals, so 12.5 prints as 12.500.
CString BhNumber(CString (*format)(double, int), double value) {
  if (format != nullptr) return format(value, 1);
  CString text;
  text.Format(L"%.3f", value);
  return text;
}

}  // namespace

void KxDbGeologyBorehole::list() const {
  assertReadEnabled();
  KxDbStyleEntity::list();
  const kxgo::NumberTexts& f = kxgo::numberTexts();
  zcutPrintf(L"\n\n  ВЫРАБОТКА №: %s", name().GetString());
  zcutPrintf(L"\n  Координаты: %s, %s", BhNumber(f.coordinate, m_position.x).GetString(),
             BhNumber(f.coordinate, m_position.y).GetString());
  zcutPrintf(L"\n  Отметка: %s;\tГлубина: %s", BhNumber(f.elevation, m_position.z).GetString(),
             BhNumber(f.distance, depth()).GetString());
  zcutPrintf(L"\n  Тип выработки: %s", kxgo::boreholeTypeText(m_type).GetString());
  zcutPrintf(L"\n  Дата начала: %s;\tДата конца: %s", startDateString().GetString(), endDateString().GetString());
  zcutPrintf(L"\n\n  ИГЭ:");
  if (m_elements.empty()) zcutPrintf(L"\n  --- отсутствуют ---");
  for (std::size_t i = 0; i < m_elements.size(); ++i) {
    // Opened through the base class because only the name is needed. An element that does not open
    // still gets its numbered line, so the numbers keep matching the order of the intervals.
    KxDbStyleEntity* element = nullptr;
    if (zcdbOpenObject(element, m_elements[i]->elementId(), ZcDb::kForRead) != Zcad::eOk) {
      zcutPrintf(L"\n  \t%d: ОШИБКА!!!", static_cast<int>(i + 1));
      continue;
    }
    zcutPrintf(L"\n  \t%d: %s (мощность = %s)", static_cast<int>(i + 1), element->name().GetString(),
               BhNumber(f.distance, m_elements[i]->power()).GetString());
    element->close();
  }
  zcutPrintf(L"\n\n  ВОДОНОСНЫЕ ГОРИЗОНТЫ:");
  if (m_aquifers.empty()) zcutPrintf(L"\n  --- отсутствуют ---");
  for (std::size_t i = 0; i < m_aquifers.size(); ++i) {
    KxDbStyleObject* aquifer = nullptr;
    if (zcdbOpenObject(aquifer, m_aquifers[i]->aquiferId(), ZcDb::kForRead) != Zcad::eOk) {
      zcutPrintf(L"\n  \t%d: ОШИБКА!!!", static_cast<int>(i + 1));
      continue;
    }
    zcutPrintf(L"\n  \t%d: %s (отметка = %s)", static_cast<int>(i + 1), aquifer->name().GetString(),
               BhNumber(f.elevation, m_aquifers[i]->depth()).GetString());
    aquifer->close();
  }
}

// --- filing ---

Zcad::ErrorStatus KxDbGeologyBorehole::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version comes before the fields because readOwnFields decides by it which of them to
  // expect. A change in the layout needs a new version number and a branch there.
  filer->writeUInt32(kCurrentVersionNumber);
  // The site and the label style are filed as hard pointers, which protect their targets from a
  // purge. The alignment and the logs are soft pointers and give no such protection.
  filer->writeHardPointerId(ZcDbHardPointerId(m_siteId));
  filer->writeInt8(m_type);
  filer->writePoint3d(m_position);
  m_startDate.dwgOut(filer);
  m_endDate.dwgOut(filer);
  filer->writeBoolean(m_isVirtual);
  filer->writeUInt8(m_positionType);
  filer->writeInt32(m_picket);
  filer->writeDouble(m_plus);
  filer->writeDouble(m_offset);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  BhWriteRecords(filer, m_elements);
  BhWriteRecords(filer, m_aquifers);
  BhWriteRecords(filer, m_probes);
  filer->writeInt32(m_views.length());
  for (int i = 0; i < m_views.length(); ++i) filer->writeSoftPointerId(ZcDbSoftPointerId(m_views[i]));
  filer->writeHardPointerId(ZcDbHardPointerId(m_labelStyleId));
  // One byte is filed although the field is an int, so only the values 0 to 255 read back
  // unchanged.
  filer->writeUInt8(static_cast<std::uint8_t>(m_rotationType));
  filer->writeDouble(m_rotation);
  BhWriteDoubles(filer, m_readingDepths);
  BhWriteDoubles(filer, m_lateral);
  BhWriteDoubles(filer, m_frontal);
  filer->writeBoolean(m_depthExtrapolation);
  return filer->filerStatus();
}

// Reads what dwgOutFields wrote, in the same order, after the base class has read its part. Each
// stored count is checked before its list is read, and a count that does not fit refuses the
// record.
Zcad::ErrorStatus KxDbGeologyBorehole::readOwnFields(ZcDbDwgFiler* in) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(in, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  // A version of 0 ends the reading here and leaves the fields with the values they had.
  if (version == 0) return in->filerStatus();
  ZcDbHardPointerId site;
  in->readHardPointerId(&site);
  m_siteId = site;
  in->readInt8(&m_type);
  in->readPoint3d(&m_position);
  m_startDate.dwgIn(in);
  m_endDate.dwgIn(in);
  in->readBoolean(&m_isVirtual);
  in->readUInt8(&m_positionType);
  in->readInt32(&m_picket);
  in->readDouble(&m_plus);
  in->readDouble(&m_offset);
  ZcDbSoftPointerId alignment;
  in->readSoftPointerId(&alignment);
  m_alignmentId = alignment;
  // The reads above are not tested one by one; a failure among them shows in the filer's status,
  // which is checked once here, before any list is built from the data that follows.
  if (in->filerStatus() != Zcad::eOk) return in->filerStatus();
  if (const Zcad::ErrorStatus es = BhReadRecords(in, m_elements, this); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = BhReadRecords(in, m_aquifers, this); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = BhReadRecords(in, m_probes, this); es != Zcad::eOk) return es;
  m_views.setLogicalLength(0);
  // Version 3 has one list, so the loop runs once. Older records run it twice: the second pass
  // reads its ids only to move the filer past them, as the label style would otherwise be read
  // from the wrong place.
  for (int list = 0; list < (version == 3 ? 1 : 2); ++list) {
    // Version 1 and 2 records carry a second id list, read and dropped.
    std::int32_t count = 0;
    if (in->readInt32(&count) != Zcad::eOk) return in->filerStatus();
    if (!kxst::countFits(in, count, 1)) return kxst::refuse(in, Zcad::eDwgObjectImproperlyRead);
    for (std::int32_t i = 0; i < count; ++i) {
      ZcDbSoftPointerId id;
      if (in->readSoftPointerId(&id) != Zcad::eOk) return in->filerStatus();
      if (list == 0) m_views.append(id);
    }
  }
  ZcDbHardPointerId label;
  in->readHardPointerId(&label);
  m_labelStyleId = label;
  // Read through a byte because the field is an int and the filer needs a variable of the size
  // that was filed.
  std::uint8_t rotationType = 0;
  in->readUInt8(&rotationType);
  m_rotationType = rotationType;
  in->readDouble(&m_rotation);
  if (in->filerStatus() != Zcad::eOk) return in->filerStatus();
  for (std::vector<double>* list : {&m_readingDepths, &m_lateral, &m_frontal})
    if (const Zcad::ErrorStatus es = BhReadDoubles(in, *list); es != Zcad::eOk) return es;
  // Reading lists of different lengths (a damaged record) are emptied and
  // the record refused: sorting, removing and the value accessors walk the
  // three together by the depth index and would read and write past the end
  // of a shorter list.
  if (m_lateral.size() != m_readingDepths.size() || m_frontal.size() != m_readingDepths.size()) {
    m_readingDepths.clear();
    m_lateral.clear();
    m_frontal.clear();
    return kxst::refuse(in, Zcad::eDwgObjectImproperlyRead);
  }
  // A version 1 record ends before this flag, so the field keeps the value it had. Reading it
  // there would go past the data of the record.
  if (version >= 2) in->readBoolean(&m_depthExtrapolation);
  return in->filerStatus();
}

// The base class must read first, as its data stands first in the record; when it fails, the own
// fields are not touched.
Zcad::ErrorStatus KxDbGeologyBorehole::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return readOwnFields(filer);
}
