/*
 * Keeps the result of applying a subassembly at one place: numbered points, links and shapes, the
 * code lists recorded for their numbers, and changed, output and grip parameter values. The record
 * owns these elements and values through raw pointers, so adding hands them over, and clearing,
 * replacing and destruction delete them. Points have to exist before the links and shapes that
 * name them, because both are resolved to point pointers when added. A code list recorded for a
 * number outranks the codes an element brings, whichever came first. Lookups that find nothing
 * here may fall back on the base subassembly, which is opened for the purpose and closed again.
 * The drawing form stores the whole result, while the archive form leaves out the elements and
 * output values.
 */
#include "KxRsAppliedSubassembly.h"
#include <primitives/KxDbFiling.h>

#include "KxCrAssemblySection.h"
#include "KxCrHooks.h"
#include "KxDbSubassembly.h"

#include <base/KxCrParam.h>
#include <base/KxCrSubassembly.h>
#include <base/KxRsParamValue.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/IdTokens.h>
#include <db/Object.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <mfc/Archive.h>

#include <cmath>
#include <utility>

// Both the drawing form and the archive form write this number first. readRecord branches at 1, 2,
// 3 and 4, so versions 4 and 5 are read alike there. A new field needs a higher number and a
// branch of its own.
const unsigned long KxRsAppliedSubassembly::kCurrentVersionNumber = 5;

namespace {

// Deletes the values and then empties the map. The map holds dangling pointers until RemoveAll, so
// nothing may look a value up in between; GetNextAssoc has already moved the position on when a
// value is deleted.
void kxcrDeleteValues(KxCrParamValueMap& map) {
  POSITION pos = map.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    delete value;
  }
  map.RemoveAll();
}

// Stores `value` under its key; an earlier, other value there is deleted.
void kxcrStoreValue(KxCrParamValueMap& map, KxRsParamValue* value) {
  const CString key = value->key();
  KxRsParamValue* old = nullptr;
  if (map.Lookup(key, old) && old != value) delete old;
  map.SetAt(key, value);
}

// The pointer returned still belongs to the map, so it is valid only until the value is replaced,
// removed or cleared.
KxRsParamValue* kxcrValueOfKey(const KxCrParamValueMap& map, const CString& key) {
  KxRsParamValue* value = nullptr;
  return map.Lookup(key, value) ? value : nullptr;
}

// Makes deep copies, so the two maps never share a value. Entries of the target under keys the
// source lacks are left alone; a caller that wants an exact copy must empty the target first.
void kxcrCopyValues(const KxCrParamValueMap& from, KxCrParamValueMap& to, ZcDbObject* owner) {
  POSITION pos = from.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    from.GetNextAssoc(pos, key, value);
    auto* copy = new KxRsParamValue(*value);
    copy->setOwnerDbObject(owner);
    kxcrStoreValue(to, copy);
  }
}

// Hands out the pointers themselves, not copies: the source map goes on owning them and the
// receiver must not delete them. With clearFirst zero the entries are merged into what the
// receiver holds, and RemoveAll drops its old pointers without deleting the values.
void kxcrCollectValues(const KxCrParamValueMap& from, KxCrParamValueMap& out, int clearFirst, int onlyRedefined) {
  if (clearFirst) out.RemoveAll();
  POSITION pos = from.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    from.GetNextAssoc(pos, key, value);
    if (!onlyRedefined || value->isRedifined()) out.SetAt(key, value);
  }
}

// An entry with an empty list still counts as recorded and returns 1, so an element can be given
// no codes on purpose. When there is no entry the output list is left untouched.
int kxcrRecordedCodes(const std::map<int, ZcArray<CString>>& map, int number, ZcArray<CString>& out) {
  auto found = map.find(number);
  if (found == map.end()) return 0;
  out = found->second;
  return 1;
}

}  // namespace

KxRsAppliedSubassembly::KxRsAppliedSubassembly() = default;

// The base part is built afresh instead of being copied, so the new record does not take over the
// source's owner object.
KxRsAppliedSubassembly::KxRsAppliedSubassembly(const KxRsAppliedSubassembly& other) : KxRsObject(nullptr) {
  copyFrom(other);
}

KxRsAppliedSubassembly& KxRsAppliedSubassembly::operator=(const KxRsAppliedSubassembly& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

KxRsAppliedSubassembly::~KxRsAppliedSubassembly() {
  // clearAll leaves the grip values alone, as readRecord and copyFrom need, so they are deleted
  // separately here.
  clearAll();
  kxcrDeleteValues(m_paramsGripPoints);
}

// The changed and output values and the elements carry an owner pointer of their own, so a new
// owner has to be passed on to them. Elements added later take the owner in force at that time.
void KxRsAppliedSubassembly::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxCrParamValueMap* map : {&m_paramsChanged, &m_paramsOutput}) {
    POSITION pos = map->GetStartPosition();
    while (pos) {
      CString key;
      KxRsParamValue* value = nullptr;
      map->GetNextAssoc(pos, key, value);
      value->setOwnerDbObject(owner);
    }
  }
  for (KxRsCorridorPoint* p : m_points) p->setOwnerDbObject(owner);
  for (KxRsCorridorLink* l : m_links) l->setOwnerDbObject(owner);
  for (KxRsCorridorShape* s : m_shapes) s->setOwnerDbObject(owner);
}

// --- elements ---

const ZcArray<KxRsCorridorPoint*>& KxRsAppliedSubassembly::points() const { assertReadEnabled(); return m_points; }
const ZcArray<KxRsCorridorLink*>& KxRsAppliedSubassembly::links() const { assertReadEnabled(); return m_links; }
const ZcArray<KxRsCorridorShape*>& KxRsAppliedSubassembly::shapes() const { assertReadEnabled(); return m_shapes; }

// An exact number wins over the fallback. With points 1, 2 and 10000, asking for 2 gives point 2
// and asking for 7 gives point 10000; without a point 10000, asking for 7 gives null. Code that
// must not get the substitute calls findPointAtNum instead.
KxRsCorridorPoint* KxRsAppliedSubassembly::pointByNumber(int number) const {
  assertReadEnabled();
  if (KxRsCorridorPoint* found = findPointAtNum(number, m_points)) return found;
  // Types rely on a point numbered 10000 answering for a missing number:
  // the last one of them.
  for (int i = m_points.length() - 1; i >= 0; --i)
    if (m_points[i]->number() == 10000) return m_points[i];
  return nullptr;
}

KxRsCorridorPoint* KxRsAppliedSubassembly::pointByNumber(int number) {
  // The cast selects the const overload, which holds the search; without it this method would call
  // itself without end.
  return static_cast<const KxRsAppliedSubassembly*>(this)->pointByNumber(number);
}

KxRsCorridorLink* KxRsAppliedSubassembly::linkByNumber(int number) {
  return static_cast<const KxRsAppliedSubassembly*>(this)->linkByNumber(number);
}

// Compares the doubles exactly, with no tolerance, so it finds a point only by the very values
// stored in it: 10.0 does not match a stored 10.0000001. Of several points at one place the first
// in the list is returned.
KxRsCorridorPoint* KxRsAppliedSubassembly::pointByOffsetElevation(double offset, double elevation) const {
  assertReadEnabled();
  for (KxRsCorridorPoint* p : m_points)
    if (p->offset() == offset && p->elevation() == elevation) return p;
  return nullptr;
}

KxRsCorridorLink* KxRsAppliedSubassembly::linkByNumber(int number) const {
  assertReadEnabled();
  for (KxRsCorridorLink* l : m_links)
    if (l->number() == number) return l;
  return nullptr;
}

// Has no fallback to point 10000, unlike pointByNumber. copyFrom depends on that, since a
// substitute would quietly attach copied links and shapes to the wrong point. Of points sharing a
// number the first is returned.
KxRsCorridorPoint* KxRsAppliedSubassembly::findPointAtNum(int number, const ZcArray<KxRsCorridorPoint*>& list) {
  for (KxRsCorridorPoint* p : list)
    if (p->number() == number) return p;
  return nullptr;
}

// The record keeps ownership of the point it returns. A number already in use is not refused, and
// lookups by that number go on finding the earlier point.
KxRsCorridorPoint* KxRsAppliedSubassembly::addPoint(double offset, double elevation, int number,
                                                    const ZcArray<CString>& codes) {
  assertWriteEnabled();
  auto* point = new KxRsCorridorPoint;
  point->setOwnerAppliedSubassembly(this);
  point->setOwnerDbObject(ownerDbObject());
  point->set(offset, elevation);
  point->setNumber(number);
  ZcArray<CString> recorded;
  // A list recorded for this number replaces the codes passed in, so codes set by setPointCodes
  // survive the points being removed and built again.
  point->setCodes(kxcrRecordedCodes(m_pointCodes, number, recorded) ? recorded : codes);
  m_points.append(point);
  return point;
}

// Returns 0 and adds nothing when an end has no point. The ends are resolved before the link is
// allocated, so a refusal leaves nothing to free. Because pointByNumber is used, a missing end
// number lands on point 10000 where there is one.
int KxRsAppliedSubassembly::addLink(int startNumber, int endNumber, int number, const ZcArray<CString>& codes) {
  assertWriteEnabled();
  KxRsCorridorPoint* start = pointByNumber(startNumber);
  KxRsCorridorPoint* end = pointByNumber(endNumber);
  if (start == nullptr || end == nullptr) return 0;
  auto* link = new KxRsCorridorLink;
  link->setOwnerAppliedSubassembly(this);
  link->setOwnerDbObject(ownerDbObject());
  link->setStartPoint(start);
  link->setEndPoint(end);
  link->setNumber(number);
  ZcArray<CString> recorded;
  link->setCodes(kxcrRecordedCodes(m_linkCodes, number, recorded) ? recorded : codes);
  m_links.append(link);
  return 1;
}

// Numbers that resolve to no point are skipped, and fewer than three remaining points give 0. For
// the numbers 1, 2 and 9 with only points 1 and 2 present, two points remain and no shape is made;
// with a point 10000 as well, it stands in for 9 and the shape is added.
int KxRsAppliedSubassembly::addShape(const ZcArray<int>& pointNumbers, const ZcArray<CString>& codes) {
  assertWriteEnabled();
  ZcArray<KxRsCorridorPoint*> outline;
  for (int n : pointNumbers)
    if (KxRsCorridorPoint* p = pointByNumber(n)) outline.append(p);
  if (outline.length() < 3) return 0;
  auto* shape = new KxRsCorridorShape;
  shape->setOwnerAppliedSubassembly(this);
  shape->setOwnerDbObject(ownerDbObject());
  shape->addPoint(outline);
  // The caller does not choose a shape's number: it is the count of shapes before this one, so the
  // first gets 0 and the third gets 2. It must be taken before the append, and it is the number
  // setShapeCodes records under.
  const int number = m_shapes.length();
  shape->setNumber(number);
  ZcArray<CString> recorded;
  shape->addCode(kxcrRecordedCodes(m_shapeCodes, number, recorded) ? recorded : codes);
  m_shapes.append(shape);
  return 1;
}

// Shared by the three overloads that accept a finished element. The list owns the record from here
// on, so the caller must not delete it. The element keeps its own codes unless a list is recorded
// for its number; then the old codes are removed first, so that the recorded list replaces them.
template <class Record>
static void kxcrTakeOver(Record* record, int setOwner, KxRsAppliedSubassembly* applied, ZcDbObject* owner,
                         const std::map<int, ZcArray<CString>>& recorded, ZcArray<Record*>& list) {
  record->setOwnerDbObject(owner);
  if (setOwner) record->setOwnerAppliedSubassembly(applied);
  auto found = recorded.find(static_cast<int>(record->number()));
  if (found != recorded.end()) {
    record->removeAllCodes();
    record->addCode(found->second);
  }
  list.append(record);
}

void KxRsAppliedSubassembly::addPoint(KxRsCorridorPoint* point, int setOwner) {
  // No record to take over: reading its number would crash the host.
  if (point == nullptr) return;
  assertWriteEnabled();
  kxcrTakeOver(point, setOwner, this, ownerDbObject(), m_pointCodes, m_points);
}

void KxRsAppliedSubassembly::addLink(KxRsCorridorLink* link, int setOwner) {
  // No record to take over: reading its number would crash the host.
  if (link == nullptr) return;
  assertWriteEnabled();
  kxcrTakeOver(link, setOwner, this, ownerDbObject(), m_linkCodes, m_links);
}

void KxRsAppliedSubassembly::addShape(KxRsCorridorShape* shape, int setOwner) {
  // No record to take over: reading its number would crash the host.
  if (shape == nullptr) return;
  assertWriteEnabled();
  kxcrTakeOver(shape, setOwner, this, ownerDbObject(), m_shapeCodes, m_shapes);
}

// An index out of range is ignored. With deleteIt zero the element only leaves the list, and the
// caller becomes responsible for deleting it.
template <class Record>
static void kxcrRemoveAt(ZcArray<Record*>& list, int index, int deleteIt) {
  if (!list.isValid(index)) return;
  if (deleteIt) delete list[index];
  list.removeAt(index);
}

template <class Record>
static void kxcrDeleteAll(ZcArray<Record*>& list) {
  for (Record* r : list) delete r;
  list.removeAll();
}

// Only the list of points changes here; links and shapes are not searched for uses of the point.
void KxRsAppliedSubassembly::removePoint(int index, int deleteIt) { assertWriteEnabled(); kxcrRemoveAt(m_points, index, deleteIt); }
void KxRsAppliedSubassembly::removeLink(int index, int deleteIt) { assertWriteEnabled(); kxcrRemoveAt(m_links, index, deleteIt); }
void KxRsAppliedSubassembly::removeShape(int index, int deleteIt) { assertWriteEnabled(); kxcrRemoveAt(m_shapes, index, deleteIt); }
void KxRsAppliedSubassembly::removePoints() { assertWriteEnabled(); kxcrDeleteAll(m_points); }
void KxRsAppliedSubassembly::removeLinks() { assertWriteEnabled(); kxcrDeleteAll(m_links); }
void KxRsAppliedSubassembly::removeShapes() { assertWriteEnabled(); kxcrDeleteAll(m_shapes); }

// --- recorded codes ---

void KxRsAppliedSubassembly::setPointCodes(int number, const ZcArray<CString>& codes) {
  assertWriteEnabled();
  // Recorded even when no such point exists yet, so that a point added later under this number
  // receives the codes.
  m_pointCodes[number] = codes;
  if (KxRsCorridorPoint* p = pointByNumber(number)) p->setCodes(codes);
}

// The recorded list answers before the codes the point itself holds. On a return of 0 the output
// list is unchanged.
int KxRsAppliedSubassembly::getPointCodes(int number, ZcArray<CString>& out) const {
  assertReadEnabled();
  if (kxcrRecordedCodes(m_pointCodes, number, out)) return 1;
  KxRsCorridorPoint* p = pointByNumber(number);
  if (p == nullptr) return 0;
  p->getCodes(out);
  return 1;
}

void KxRsAppliedSubassembly::setLinkCodes(int number, const ZcArray<CString>& codes) {
  assertWriteEnabled();
  m_linkCodes[number] = codes;
  if (KxRsCorridorLink* l = linkByNumber(number)) l->setCodes(codes);
}

int KxRsAppliedSubassembly::getLinkCodes(int number, ZcArray<CString>& out) const {
  assertReadEnabled();
  if (kxcrRecordedCodes(m_linkCodes, number, out)) return 1;
  KxRsCorridorLink* l = linkByNumber(number);
  if (l == nullptr) return 0;
  l->getCodes(out);
  return 1;
}

// Compares the shape's own number, not its place in the list, as the two can differ once a shape
// has been removed.
static KxRsCorridorShape* kxcrShapeOfNumber(const ZcArray<KxRsCorridorShape*>& shapes, int number) {
  for (KxRsCorridorShape* s : shapes)
    if (s->number() == number) return s;
  return nullptr;
}

void KxRsAppliedSubassembly::setShapeCodes(int number, const ZcArray<CString>& codes) {
  assertWriteEnabled();
  m_shapeCodes[number] = codes;
  if (KxRsCorridorShape* s = kxcrShapeOfNumber(m_shapes, number)) {
    // The old codes go first, so that the new list replaces them.
    s->removeAllCodes();
    s->addCode(codes);
  }
}

int KxRsAppliedSubassembly::getShapeCodes(int number, ZcArray<CString>& out) const {
  assertReadEnabled();
  if (kxcrRecordedCodes(m_shapeCodes, number, out)) return 1;
  KxRsCorridorShape* s = kxcrShapeOfNumber(m_shapes, number);
  if (s == nullptr) return 0;
  // The loop below only appends, so codes left in the caller's list would otherwise be mixed with
  // the shape's.
  out.removeAll();
  for (int i = 0; i < s->codesCount(); ++i) out.append(s->codeAt(i));
  return 1;
}

void KxRsAppliedSubassembly::setCodesChangedFromAppliedSubassembly(KxRsAppliedSubassembly* other) {
  assertWriteEnabled();
  // No other record: reading its maps would crash the host.
  if (other == nullptr) return;
  // Copied first, so that the record itself as `other` ends up emptied.
  const auto pointCodes = other->m_pointCodes;
  const auto linkCodes = other->m_linkCodes;
  const auto shapeCodes = other->m_shapeCodes;
  m_pointCodes.clear();
  m_linkCodes.clear();
  m_shapeCodes.clear();
  if (other != this) {
    m_pointCodes = pointCodes;
    m_linkCodes = linkCodes;
    m_shapeCodes = shapeCodes;
  }
}

// --- parameter values ---

KxRsParamValue* KxRsAppliedSubassembly::changedParamByKey(const CString& key) const {
  assertReadEnabled();
  return kxcrValueOfKey(m_paramsChanged, key);
}

// Looks in the changed values first, then, if fromSubassembly is set and the owner is an assembly
// section, at the base subassembly's input parameters. Returns 0 with the output untouched when
// neither has the key.
int KxRsAppliedSubassembly::getChangedParamByKey(const CString& key, KxRsParamValue& out, int fromSubassembly) const {
  assertReadEnabled();
  if (KxRsParamValue* value = kxcrValueOfKey(m_paramsChanged, key)) {
    out = *value;
    // The caller gets a free-standing copy, so it is detached from the owner object that the
    // stored value refers to.
    out.setOwnerDbObject(nullptr);
    return 1;
  }
  // A design section's result falls back on the subassembly's own value
  // (or its type's default).
  ZcDbObject* owner = ownerDbObject();
  // For an owner other than an assembly section the search ends here, even if fromSubassembly is
  // set.
  if (!fromSubassembly || KxCrAssemblySection::of(owner) == nullptr) return 0;
  KxDbSubassembly* base = baseSubassembly(ZcDb::kForRead);
  if (base == nullptr) return 0;
  KxCrParam param(static_cast<KxCr::ParamType>(-1));
  const int found = base->getInputParamByKey(key, param);
  if (found) {
    out = param.paramValue();
    out.setOwnerDbObject(nullptr);
  }
  // The base was opened above and has to be closed whether or not the key was found; the value has
  // been copied out by then.
  base->close();
  return found ? 1 : 0;
}

int KxRsAppliedSubassembly::getChangedDoubleParamByKey(const CString& key, double& out, int fromSubassembly) const {
  KxRsParamValue value;
  if (!getChangedParamByKey(key, value, fromSubassembly)) return 0;
  out = value.valueDouble();
  return 1;
}

// With copy set the caller keeps its value and the record stores its own copy under this record's
// owner. With copy zero the record takes the pointer itself, owner unchanged, and the caller must
// not delete it.
void KxRsAppliedSubassembly::addParamChanged(KxRsParamValue* value, int copy) {
  if (value == nullptr) return;
  assertWriteEnabled();
  KxRsParamValue* stored = value;
  if (copy) {
    stored = new KxRsParamValue(*value);
    stored->setOwnerDbObject(ownerDbObject());
  }
  kxcrStoreValue(m_paramsChanged, stored);
}

// Merges into the present values: keys missing from the argument keep theirs. Entries are stored
// under the key of the passed map, whereas addParamChanged uses the key held in the value. The
// copy argument decides ownership in the same way as there.
void KxRsAppliedSubassembly::setParamsChanged(const KxCrParamValueMap& values, int copy) {
  assertWriteEnabled();
  POSITION pos = values.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    values.GetNextAssoc(pos, key, value);
    KxRsParamValue* stored = value;
    if (copy) {
      stored = new KxRsParamValue(*value);
      stored->setOwnerDbObject(ownerDbObject());
    }
    KxRsParamValue* old = nullptr;
    // Storing the same pointer again must not delete it, which would happen if m_paramsChanged
    // itself were passed with copy zero.
    if (m_paramsChanged.Lookup(key, old) && old != stored) delete old;
    m_paramsChanged.SetAt(key, stored);
  }
}

void KxRsAppliedSubassembly::removeParamChanged(const CString& key) {
  KxRsParamValue* old = nullptr;
  // Looked up before the write check, so removing a key that is not there needs no write access.
  if (!m_paramsChanged.Lookup(key, old)) return;
  assertWriteEnabled();
  delete old;
  m_paramsChanged.RemoveKey(key);
}

// The receiver gets pointers to values this record still owns; a later change or removal here can
// invalidate them.
void KxRsAppliedSubassembly::getParamsChanged(KxCrParamValueMap& out, int clearFirst, int onlyRedefined) const {
  assertReadEnabled();
  kxcrCollectValues(m_paramsChanged, out, clearFirst, onlyRedefined);
}

// Starts a walk over the changed values. The position is null for an empty map and becomes null
// after the last entry has been fetched, so the caller tests it before fetching each entry.
POSITION KxRsAppliedSubassembly::getStartСhangedParamPosition() const {
  assertReadEnabled();
  return m_paramsChanged.GetStartPosition();
}

void KxRsAppliedSubassembly::getNextСhangedParamAssoc(POSITION& position, CString& key,
                                                      KxRsParamValue*& value) const {
  assertReadEnabled();
  m_paramsChanged.GetNextAssoc(position, key, value);
}

KxRsParamValue* KxRsAppliedSubassembly::outputParamByKey(const CString& key) const {
  assertReadEnabled();
  return kxcrValueOfKey(m_paramsOutput, key);
}

// Takes ownership of the passed values without copying them and puts them under this record's
// owner. The caller may empty its map afterwards but must not delete the values.
void KxRsAppliedSubassembly::addParamsOutput(const KxCrParamValueMap& values) {
  POSITION pos = values.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    values.GetNextAssoc(pos, key, value);
    value->setOwnerDbObject(ownerDbObject());
    KxRsParamValue* old = nullptr;
    if (m_paramsOutput.Lookup(key, old) && old != value) delete old;
    m_paramsOutput.SetAt(key, value);
  }
}

void KxRsAppliedSubassembly::setParamsOutput(const KxCrParamValueMap& values) {
  // With its own map as the argument, the values would be deleted before they could be added
  // again.
  if (&values == &m_paramsOutput) return;
  kxcrDeleteValues(m_paramsOutput);
  addParamsOutput(values);
}

KxRsParamValue* KxRsAppliedSubassembly::gripPointParamByKey(const CString& key) const {
  assertReadEnabled();
  // One grip value of its own is enough to turn the fallback off: a key missing from a map that is
  // not empty gives null, even if the subassembly has that key.
  if (!m_paramsGripPoints.IsEmpty()) return kxcrValueOfKey(m_paramsGripPoints, key);
  // Without grip values of its own, a result at a section shows the
  // subassembly's (the subassembly's own result has nothing further). The
  // value belongs to the subassembly: read it while the subassembly is open.
  ZcDbObject* owner = ownerDbObject();
  if (owner == nullptr || owner->objectId() == m_baseId) return nullptr;
  KxDbSubassembly* base = baseSubassembly(ZcDb::kForRead);
  if (base == nullptr) return nullptr;
  // The same method runs on the subassembly's own record. The test of the owner's id above ends
  // the chain there, since that record's owner is the base itself.
  KxRsParamValue* value = base->appliedSubassembly()->gripPointParamByKey(key);
  base->close();
  return value;
}

// Ownership follows the copy argument as in addParamChanged. Storing the first value also changes
// lookups, because gripPointParamByKey then stops asking the base subassembly.
void KxRsAppliedSubassembly::addParamGripPoints(KxRsParamValue* value, int copy) {
  if (value == nullptr) return;
  assertWriteEnabled();
  KxRsParamValue* stored = value;
  if (copy) {
    stored = new KxRsParamValue(*value);
    stored->setOwnerDbObject(ownerDbObject());
  }
  kxcrStoreValue(m_paramsGripPoints, stored);
}

void KxRsAppliedSubassembly::getParamsGripPoints(KxCrParamValueMap& out, int clearFirst, int onlyRedefined) const {
  assertReadEnabled();
  kxcrCollectValues(m_paramsGripPoints, out, clearFirst, onlyRedefined);
}

// Returns 1 when the "side" value is 1, -1 for another value, and 0 when no source has one. This
// record's changed value is tried first, so the base is opened only if that is missing.
int KxRsAppliedSubassembly::direction() const {
  const CString sideKey(L"side");
  auto sideOf = [](const KxRsParamValue& value) { return value.valueBoolean() == 1 ? 1 : -1; };
  if (const KxRsParamValue* side = changedParamByKey(sideKey)) return sideOf(*side);
  // Then the subassembly's own value, then its type's default: both need the
  // base subassembly open, and without it the side is unknown.
  KxDbSubassembly* base = baseSubassembly(ZcDb::kForRead);
  if (base == nullptr) return 0;
  int result = 0;
  const KxRsAppliedSubassembly* own = base->appliedSubassembly();
  if (own != nullptr) {
    if (const KxRsParamValue* side = own->changedParamByKey(sideKey)) result = sideOf(*side);
  }
  // The lambda yields only 1 or -1, so 0 still means that the subassembly has no changed value for
  // the side and the type's default is needed.
  if (result == 0) {
    if (const KxCrSubassembly* type = base->subassemblyBaseClass()) {
      ZcArray<KxCrParam> params;
      type->GetInputParameters(params, 0);
      for (const KxCrParam& param : params) {
        if (param.key() != sideKey) continue;
        result = sideOf(param.paramValue());
        break;
      }
    }
  }
  base->close();
  return result;
}

// --- base subassembly ---

ZcDbObjectId KxRsAppliedSubassembly::idBaseSubassembly() const { assertReadEnabled(); return m_baseId; }
void KxRsAppliedSubassembly::setBaseSubassemblyId(const ZcDbObjectId& id) { assertWriteEnabled(); m_baseId = id; }

// Returns the subassembly open in the given mode, and the caller must close it. A null id and a
// failed open both give null, which callers have to test before use.
KxDbSubassembly* KxRsAppliedSubassembly::baseSubassembly(ZcDb::OpenMode mode) const {
  KxDbSubassembly* subassembly = nullptr;
  if (m_baseId.isNull() || zcdbOpenObject(subassembly, m_baseId, mode) != Zcad::eOk) return nullptr;
  return subassembly;
}

CString KxRsAppliedSubassembly::name() const {
  KxDbSubassembly* subassembly = baseSubassembly(ZcDb::kForRead);
  if (subassembly == nullptr) return CString();
  // The text is copied while the subassembly is open, because it cannot be read from the object
  // after close.
  CString text = subassembly->name();
  subassembly->close();
  return text;
}

// --- target descriptions ---

int KxRsAppliedSubassembly::getChangedTargetDescription(const CString& key, CString& out) const {
  assertReadEnabled();
  auto found = m_targetDescriptions.find(key);
  if (found == m_targetDescriptions.end()) return 0;
  out = found->second;
  return 1;
}

void KxRsAppliedSubassembly::setChangedTargetDescription(const CString& key, const CString& text) {
  assertWriteEnabled();
  m_targetDescriptions[key] = text;
}

void KxRsAppliedSubassembly::removeChangedTargetDescription(const CString& key) {
  // Checked before write access is asserted, so a key without a description is a plain no-op on a
  // record open for reading.
  if (m_targetDescriptions.count(key) == 0) return;
  assertWriteEnabled();
  m_targetDescriptions.erase(key);
}

// --- queries ---

void KxRsAppliedSubassembly::getInformationOfClosestElementTo(const ZcGePoint2d& p, KxCr::SubassemblyElementType& type,
                                                              CString& text, double& distance) const {
  assertReadEnabled();
  // A start value larger than real distances, so that the first element measured can win. Without
  // any elements the caller gets 1e20 back, with the point type and an empty text.
  distance = 1e20;
  type = KxCr::kElementPoint;
  int best = -1;
  for (const KxRsCorridorPoint* point : m_points) {
    const double d = p.distanceTo(point->asPoint2d());
    if (d < distance) {
      distance = d;
      best = static_cast<int>(point->number());
    }
  }
  for (const KxRsCorridorLink* link : m_links) {
    // A link without both end points has no segment: measuring it would
    // read through a null point and crash the host.
    if (link->startPoint() == nullptr || link->endPoint() == nullptr) continue;
    const ZcGeLineSeg2d segment(link->startPoint()->asPoint2d(), link->endPoint()->asPoint2d());
    const ZcGePoint2d closest = segment.closestPointTo(p, ZcGeContext::gTol);
    // Suppose the nearest point is 2.0 away. A link at 0.6 is passed over, because 0.25 * 2.0 is
    // 0.5; a link at 0.4 wins. From then on the type is link, so a later link at 0.3 replaces it
    // merely by being nearer than 0.4.
    const double d = p.distanceTo(closest);
    // A link beats the nearest point only when four times nearer; after
    // that any nearer link wins.
    if (d < distance && segment.isOn(closest, ZcGeContext::gTol) &&
        (type == KxCr::kElementLink || d <= 0.25 * distance)) {
      type = KxCr::kElementLink;
      distance = d;
      best = static_cast<int>(link->number());
    }
  }
  text.Empty();
  // The number stays -1 when nothing was measured; distance and type then keep their start values.
  if (best == -1) return;
  ZcArray<CString> codes;
  if (type == KxCr::kElementPoint) {
    // Recorded codes are shown in preference to the element's own, in the same order as
    // getPointCodes and getLinkCodes use.
    if (!kxcrRecordedCodes(m_pointCodes, best, codes))
      if (KxRsCorridorPoint* point = pointByNumber(best)) point->getCodes(codes);
  } else if (!kxcrRecordedCodes(m_linkCodes, best, codes)) {
    if (KxRsCorridorLink* link = linkByNumber(best)) link->getCodes(codes);
  }
  for (int i = 0; i < codes.length(); ++i) {
    if (i > 0) text += L", ";
    text += codes[i];
  }
}

// Elevations grow upwards, so top is the largest and bottom the smallest. The rectangle holds
// whole numbers, with fractions cut off by the casts: an offset of 3.7 is stored as 3. The exact
// coordinates are appended to the caller's list, which is not emptied first. Without points the
// rectangle is all zero.
RECT KxRsAppliedSubassembly::geomExtents(ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  RECT rect{0, 0, 0, 0};
  bool first = true;
  for (const KxRsCorridorPoint* point : m_points) {
    const double x = point->offset();
    const double y = point->elevation();
    if (first) {
      // The first point sets all four sides; starting from the zero rectangle would pull the
      // origin into extents that lie away from it.
      rect.left = rect.right = static_cast<LONG>(x);
      rect.top = rect.bottom = static_cast<LONG>(y);
      first = false;
    } else {
      if (x < rect.left) rect.left = static_cast<LONG>(x);
      if (x > rect.right) rect.right = static_cast<LONG>(x);
      if (y < rect.bottom) rect.bottom = static_cast<LONG>(y);
      if (y > rect.top) rect.top = static_cast<LONG>(y);
    }
    points.append(ZcGePoint2d(x, y));
  }
  return rect;
}

// --- clearing and copying ---

void KxRsAppliedSubassembly::clearAll() {
  kxcrDeleteAll(m_points);
  kxcrDeleteAll(m_links);
  kxcrDeleteAll(m_shapes);
  kxcrDeleteValues(m_paramsChanged);
  kxcrDeleteValues(m_paramsOutput);
  m_pointCodes.clear();
  m_linkCodes.clear();
  m_shapeCodes.clear();
}

void KxRsAppliedSubassembly::copyFrom(const KxRsAppliedSubassembly& other) {
  // Everything held is deleted before the source is read, so the source must be another record;
  // operator= makes sure of that.
  clearAll();
  ZcDbObject* owner = ownerDbObject();
  for (const KxRsCorridorPoint* p : other.m_points) {
    auto* copy = new KxRsCorridorPoint(*p);
    // The copied point would otherwise keep the source's owner object and
    // assert through an object that may be closed or gone by then.
    copy->setOwnerDbObject(owner);
    copy->setOwnerAppliedSubassembly(this);
    m_points.append(copy);
  }
  for (const KxRsCorridorLink* l : other.m_links) {
    // A copied link must refer to this record's points and not the source's, so its ends are
    // looked up by number among the points just copied. That is why the points are copied first.
    KxRsCorridorPoint* start = l->startPoint() ? findPointAtNum(static_cast<int>(l->startPoint()->number()), m_points) : nullptr;
    KxRsCorridorPoint* end = l->endPoint() ? findPointAtNum(static_cast<int>(l->endPoint()->number()), m_points) : nullptr;
    // A link with an end that is missing here is left out of the copy.
    if (start == nullptr || end == nullptr) continue;
    auto* copy = new KxRsCorridorLink(*l);
    copy->setOwnerDbObject(owner);
    copy->setStartPoint(start);
    copy->setEndPoint(end);
    copy->setOwnerAppliedSubassembly(this);
    m_links.append(copy);
  }
  for (const KxRsCorridorShape* s : other.m_shapes) {
    ZcArray<KxRsCorridorPoint*> outline;
    bool complete = true;
    for (const KxRsCorridorPoint* p : s->points()) {
      KxRsCorridorPoint* mine = p ? findPointAtNum(static_cast<int>(p->number()), m_points) : nullptr;
      if (mine == nullptr) {
        // One outline point without a counterpart drops the whole shape, as a shortened outline
        // would be a different shape.
        complete = false;
        break;
      }
      outline.append(mine);
    }
    if (!complete) continue;
    auto* copy = new KxRsCorridorShape(*s);
    copy->setOwnerDbObject(owner);
    // The outline that came with the copied shape is replaced by the matching points of this
    // record, in the same order.
    copy->removeAllPoints();
    copy->addPoint(outline);
    copy->setOwnerAppliedSubassembly(this);
    m_shapes.append(copy);
  }
  kxcrCopyValues(other.m_paramsChanged, m_paramsChanged, owner);
  kxcrCopyValues(other.m_paramsOutput, m_paramsOutput, owner);
  // The grip values are not emptied first: those under keys the source
  // lacks stay.
  kxcrCopyValues(other.m_paramsGripPoints, m_paramsGripPoints, owner);
  m_pointCodes = other.m_pointCodes;
  m_linkCodes = other.m_linkCodes;
  m_shapeCodes = other.m_shapeCodes;
  m_targetDescriptions = other.m_targetDescriptions;
  m_baseId = other.m_baseId;
  m_updated = other.m_updated;
}

// --- drawing record ---

static void kxcrWriteValues(ZcDbDwgFiler* filer, const KxCrParamValueMap& map) {
  // The count comes first because the reader has no end mark. The map key is not written:
  // kxcrReadValues stores a value under the key the value itself holds.
  filer->writeUInt32(static_cast<std::uint32_t>(map.GetCount()));
  POSITION pos = map.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    value->dwgOutFields(filer);
  }
}

// Each entry is written as number, code count and codes. The archive form puts the count before
// the number, so the two layouts cannot share a reader.
static void kxcrWriteCodeMap(ZcDbDwgFiler* filer, const std::map<int, ZcArray<CString>>& map) {
  filer->writeUInt32(static_cast<std::uint32_t>(map.size()));
  for (const auto& [number, codes] : map) {
    filer->writeInt32(number);
    filer->writeInt32(codes.length());
    for (const CString& code : codes) filer->writeString(code);
  }
}

// The order of the fields is the format and has to match readRecord step by step. A new field
// belongs at the end, behind a version test in the reader, or older records would be read out of
// step.
Zcad::ErrorStatus KxRsAppliedSubassembly::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  if (es != Zcad::eOk) return es;
  filer->writeHardPointerId(m_baseId);
  filer->writeUInt32(static_cast<std::uint32_t>(m_points.length()));
  for (const KxRsCorridorPoint* p : m_points) p->dwgOutFields(filer);
  filer->writeUInt32(static_cast<std::uint32_t>(m_links.length()));
  for (const KxRsCorridorLink* l : m_links) l->dwgOutFields(filer);
  filer->writeUInt32(static_cast<std::uint32_t>(m_shapes.length()));
  for (const KxRsCorridorShape* s : m_shapes) s->dwgOutFields(filer);
  kxcrWriteValues(filer, m_paramsChanged);
  kxcrWriteValues(filer, m_paramsOutput);
  kxcrWriteCodeMap(filer, m_pointCodes);
  kxcrWriteCodeMap(filer, m_linkCodes);
  kxcrWriteCodeMap(filer, m_shapeCodes);
  kxcrWriteValues(filer, m_paramsGripPoints);
  filer->writeUInt32(static_cast<std::uint32_t>(m_targetDescriptions.size()));
  for (const auto& [key, text] : m_targetDescriptions) {
    filer->writeString(key);
    filer->writeString(text);
  }
  return Zcad::eOk;
}

namespace {

// Reading stops at the first record or field the filer cannot read and
// reports that status: a damaged count would otherwise make the reader create
// records without end, and a damaged record would be taken for a good one.
// What was read before the damage stays.
bool kxcrFilerFailed(ZcDbDwgFiler* filer, Zcad::ErrorStatus& es) {
  if (es == Zcad::eOk) es = filer->filerStatus();
  return es != Zcad::eOk;
}

// The loop condition checks the filer before it compares the count, so a count that could not be
// read never starts the loop. It also puts the filer's status into es, so a failure noticed only
// there is still returned.
template <class Record>
Zcad::ErrorStatus kxcrReadRecords(ZcDbDwgFiler* filer, KxRsAppliedSubassembly* applied, ZcDbObject* owner,
                                  ZcArray<Record*>& list) {
  std::uint32_t count = 0;
  Zcad::ErrorStatus es = filer->readUInt32(&count);
  for (std::uint32_t i = 0; !kxcrFilerFailed(filer, es) && i < count; ++i) {
    auto* record = new Record;
    // Both owners are set before the read, so that they are in place while the record takes in its
    // fields.
    record->setOwnerAppliedSubassembly(applied);
    record->setOwnerDbObject(owner);
    es = record->dwgInFields(filer);
    // Appended even after a failed read, so that the list owns the record and frees it with the
    // others.
    list.append(record);
  }
  return es;
}

Zcad::ErrorStatus kxcrReadValues(ZcDbDwgFiler* filer, KxCrParamValueMap& map) {
  std::uint32_t count = 0;
  Zcad::ErrorStatus es = filer->readUInt32(&count);
  for (std::uint32_t i = 0; !kxcrFilerFailed(filer, es) && i < count; ++i) {
    auto* value = new KxRsParamValue;
    // Every value made is stored under the key it holds, also one whose read
    // broke off: it keeps the fields read before the damage.
    es = value->dwgInFields(filer);
    kxcrStoreValue(map, value);
    if (kxcrFilerFailed(filer, es)) break;
  }
  return es;
}

Zcad::ErrorStatus kxcrReadCodeMap(ZcDbDwgFiler* filer, std::map<int, ZcArray<CString>>& map) {
  map.clear();
  std::uint32_t count = 0;
  Zcad::ErrorStatus es = filer->readUInt32(&count);
  for (std::uint32_t i = 0; !kxcrFilerFailed(filer, es) && i < count; ++i) {
    std::int32_t number = 0, codes = 0;
    if ((es = filer->readInt32(&number)) != Zcad::eOk) break;
    // An entry is stored under its number with the codes read, also when
    // its read breaks off.
    ZcArray<CString> list;
    // A count of zero or below reads no codes and stores an empty list, which still counts as
    // recorded for that number.
    es = filer->readInt32(&codes);
    for (std::int32_t k = 0; !kxcrFilerFailed(filer, es) && k < codes; ++k) {
      CString code;
      if ((es = filer->readString(code)) == Zcad::eOk) list.append(code);
    }
    map[number] = list;
    if (es != Zcad::eOk) break;
  }
  return es;
}

}  // namespace

// Reads what dwgOutFields writes after the version. A version 2 record, for example, supplies link
// and shape codes, but its grip values and target descriptions are not read.
Zcad::ErrorStatus KxRsAppliedSubassembly::readRecord(ZcDbDwgFiler* filer, std::uint32_t version) {
  // Read into a local first: if this fails, the record still has its old base id and contents.
  // Past this point the old elements are gone, and a later failure leaves a partly read record.
  ZcDbHardPointerId base;
  Zcad::ErrorStatus es = filer->readHardPointerId(&base);
  if (kxcrFilerFailed(filer, es)) return es;
  m_baseId = base;
  clearAll();
  ZcDbObject* owner = ownerDbObject();
  if ((es = kxcrReadRecords(filer, this, owner, m_points)) != Zcad::eOk) return es;
  if ((es = kxcrReadRecords(filer, this, owner, m_links)) != Zcad::eOk) return es;
  if ((es = kxcrReadRecords(filer, this, owner, m_shapes)) != Zcad::eOk) return es;
  if ((es = kxcrReadValues(filer, m_paramsChanged)) != Zcad::eOk) return es;
  if ((es = kxcrReadValues(filer, m_paramsOutput)) != Zcad::eOk) return es;
  if ((es = kxcrReadCodeMap(filer, m_pointCodes)) != Zcad::eOk) return es;
  // What an older version lacks keeps what it held: clearAll has emptied
  // the code maps, the grip values and the target descriptions stay.
  if (version >= 1 && (es = kxcrReadCodeMap(filer, m_linkCodes)) != Zcad::eOk) return es;
  if (version >= 2 && (es = kxcrReadCodeMap(filer, m_shapeCodes)) != Zcad::eOk) return es;
  if (version >= 3) {
    // Emptied only when the version brings grip values, because clearAll did not touch them and
    // kxcrReadValues adds to what is there.
    kxcrDeleteValues(m_paramsGripPoints);
    if ((es = kxcrReadValues(filer, m_paramsGripPoints)) != Zcad::eOk) return es;
  }
  if (version >= 4) {
    m_targetDescriptions.clear();
    std::uint32_t count = 0;
    es = filer->readUInt32(&count);
    for (std::uint32_t i = 0; !kxcrFilerFailed(filer, es) && i < count; ++i) {
      CString key, text;
      if ((es = filer->readString(key)) != Zcad::eOk) break;
      // A key is stored with the text read, also when that read breaks off.
      es = filer->readString(text);
      m_targetDescriptions[key] = text;
    }
  }
  return es;
}

Zcad::ErrorStatus KxRsAppliedSubassembly::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version);
  if (es != Zcad::eOk) return es;
  if ((es = readRecord(filer, version)) != Zcad::eOk) return es;
  // Set only after a complete read; a failure on the way returns earlier and leaves the flag as it
  // was.
  m_updated = true;
  return Zcad::eOk;
}

// --- archive form ---

int KxRsAppliedSubassembly::serialize(CArchive& ar) { return ar.IsLoading() ? serializeIn(ar) : serializeOut(ar); }

// Like the drawing form, writes a count and then the values without their map keys, as each value
// carries its own.
static void kxcrArchiveValues(CArchive& ar, const KxCrParamValueMap& map) {
  ar << static_cast<DWORD>(map.GetCount());
  POSITION pos = map.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    value->serialize(ar);
  }
}

// The code count goes before the number here, and kxcrUnarchiveCodeMap reads them in that order.
// The number passes through DWORD and is cast back to int on reading.
static void kxcrArchiveCodeMap(CArchive& ar, const std::map<int, ZcArray<CString>>& map) {
  ar << static_cast<DWORD>(map.size());
  for (const auto& [number, codes] : map) {
    ar << static_cast<DWORD>(codes.length()) << static_cast<DWORD>(number);
    for (const CString& code : codes) ar << code;
  }
}

// Points, links, shapes and output values are not written. The base is stored as a token for its
// object id, which serializeIn turns back into an id.
int KxRsAppliedSubassembly::serializeOut(CArchive& ar) {
  assertReadEnabled();
  ar << static_cast<DWORD>(kCurrentVersionNumber) << static_cast<DWORD>(kxp::objectIdToken(m_baseId));
  kxcrArchiveValues(ar, m_paramsChanged);
  kxcrArchiveCodeMap(ar, m_pointCodes);
  kxcrArchiveCodeMap(ar, m_linkCodes);
  kxcrArchiveCodeMap(ar, m_shapeCodes);
  kxcrArchiveValues(ar, m_paramsGripPoints);
  ar << static_cast<DWORD>(m_targetDescriptions.size());
  for (const auto& [key, text] : m_targetDescriptions) ar << key << text;
  return 1;
}

namespace {

// Replaces the map's contents. An archive reports a failed read by an exception, and values stored
// before it stay in the map.
void kxcrUnarchiveValues(CArchive& ar, KxCrParamValueMap& map) {
  kxcrDeleteValues(map);
  DWORD count = 0;
  ar >> count;
  for (DWORD i = 0; i < count; ++i) {
    auto* value = new KxRsParamValue;
    try {
      value->serialize(ar);
    } catch (...) {
      // The value is not in the map yet, so nobody else would free it. The exception is passed on
      // for the caller to handle.
      delete value;
      throw;
    }
    kxcrStoreValue(map, value);
  }
}

void kxcrUnarchiveCodeMap(CArchive& ar, std::map<int, ZcArray<CString>>& map) {
  map.clear();
  DWORD count = 0;
  ar >> count;
  for (DWORD i = 0; i < count; ++i) {
    DWORD codes = 0, number = 0;
    ar >> codes >> number;
    ZcArray<CString> list;
    for (DWORD k = 0; k < codes; ++k) {
      CString code;
      ar >> code;
      list.append(code);
    }
    map[static_cast<int>(number)] = list;
  }
}

}  // namespace

// Elements and output values are not in the archive form, so they keep what they held. Returns 0
// for a version newer than this code knows; a failed read leaves by an exception, with the fields
// read so far already replaced.
int KxRsAppliedSubassembly::serializeIn(CArchive& ar) {
  assertWriteEnabled();
  DWORD version = 0;
  ar >> version;
  // Refused before a member is changed, so the record stays as it was.
  if (version > kCurrentVersionNumber) return 0;
  DWORD token = 0;
  ar >> token;
  // A token names an object of this process; one that names none, or an
  // object of another drawing than the owner's, is the null id.
  ZcDbObjectId id = kxp::objectIdFromToken(token);
  ZcDbObject* owner = ownerDbObject();
  // Without an owner, or with an owner in no drawing, there is nothing to compare against and the
  // id is kept.
  if (!id.isNull() && owner && owner->database() && id.database() != owner->database()) id = ZcDbObjectId::kNull;
  m_baseId = id;
  kxcrUnarchiveValues(ar, m_paramsChanged);
  kxcrUnarchiveCodeMap(ar, m_pointCodes);
  kxcrUnarchiveCodeMap(ar, m_linkCodes);
  kxcrUnarchiveCodeMap(ar, m_shapeCodes);
  kxcrUnarchiveValues(ar, m_paramsGripPoints);
  // Emptied first, so that descriptions whose keys are not in the archive do not remain.
  m_targetDescriptions.clear();
  DWORD descriptions = 0;
  ar >> descriptions;
  for (DWORD i = 0; i < descriptions; ++i) {
    CString key, text;
    ar >> key >> text;
    m_targetDescriptions[key] = text;
  }
  return 1;
}
