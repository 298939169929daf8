// The applied assembly: evaluation at a station (in passes over the
// walking order), the superelevation step, the calculated and edited
// geometry with its queries and edits, copying and filing.
#include "KxRsAppliedAssembly.h"

#include "KxDbAssembly.h"
#include "KxDbSubassembly.h"
#include "KxRsTarget.h"

#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <base/KxCrParam.h>
#include <base/KxCrSubassembly.h>
#include <base/KxRsParamValue.h>
#include <db/DwgFiler.h>
#include <entity/KxDbAlignment.h>
#include <ge/GeTol.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <superelevation/KxRsSuperElevation.h>
#include <superelevation/KxRsSuperElevationCriticalStation.h>
#include <superelevation/KxRsSuperElevationCurve.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

// dwgOutFields() writes this number first and readBody() chooses the fields by it: from 2 on a
// record holds the station, from 3 on the alignment. A new field belongs at the end of the layout
// together with a higher number, or existing drawings would be read out of step.
const unsigned long KxRsAppliedAssembly::kCurrentVersionNumber = 3;

namespace {

// A count read from a record; larger than any record could hold means damage.
Zcad::ErrorStatus KxRsAaReadCount(ZcDbDwgFiler* filer, std::uint32_t& count) {
  // The limit itself, 16777216, still passes; 16777217 answers eInvalidInput before the caller's
  // loop starts to allocate records.
  Zcad::ErrorStatus es = filer->readUInt32(&count);
  if (es != Zcad::eOk) return es;
  return count > 0x1000000u ? Zcad::eInvalidInput : Zcad::eOk;
}

// Serves the merging of points: codes that differ in case alone, such as Top and TOP, count as
// one.
bool KxRsAaHasCodeNoCase(const ZcArray<CString>& codes, const CString& code) {
  for (const CString& c : codes)
    if (c.CompareNoCase(code) == 0) return true;
  return false;
}

}  // namespace

// --- construction ---

KxRsAppliedAssembly::KxRsAppliedAssembly() : m_additional(new KxRsAppliedSubassembly) {}

KxRsAppliedAssembly::KxRsAppliedAssembly(KxDbAssembly*& assembly)
    : KxRsObject(assembly), m_assembly(assembly), m_additional(new KxRsAppliedSubassembly) {
  m_additional->setOwnerDbObject(assembly);
}

// m_additional has to exist before the assignment, which deletes it and puts a copy in its place.
// The new record starts without an owner; setOwnerDbObject() gives it one later and passes it on
// to the records inside.
KxRsAppliedAssembly::KxRsAppliedAssembly(const KxRsAppliedAssembly& other)
    : KxRsObject(nullptr), m_additional(new KxRsAppliedSubassembly) {
  *this = other;
}

// A deep copy: the applied subassemblies are duplicated and get the owner of this record, not that
// of the source, while the assembly is shared as a pointer. Self-assignment has to leave first,
// since deleteApplied() would destroy the very records to be copied.
KxRsAppliedAssembly& KxRsAppliedAssembly::operator=(const KxRsAppliedAssembly& other) {
  if (this == &other) return *this;
  // The entities held open are forgotten, not closed: whoever opened them
  // closes them (every opener closes before it copies or drops the record).
  m_openedList.clear();
  m_openedIndex.clear();
  m_opened = 0;
  m_assembly = other.m_assembly;
  m_shifts = other.m_shifts;
  deleteApplied();
  POSITION pos = other.m_applied.GetStartPosition();
  while (pos) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* source = nullptr;
    other.m_applied.GetNextAssoc(pos, id, source);
    auto* copy = new KxRsAppliedSubassembly(*source);
    copy->setOwnerDbObject(ownerDbObject());
    m_applied.SetAt(id, copy);
  }
  growTable();
  delete m_additional;
  m_additional = new KxRsAppliedSubassembly(*other.m_additional);
  // The owner is taken off while the id is cleared and set again afterwards. The null id marks a
  // record that stands for no subassembly: appliedSubassembly() answers it for a null id, and
  // editTarget() falls back to it.
  m_additional->KxRsObject::setOwnerDbObject(nullptr);
  m_additional->setBaseSubassemblyId(ZcDbObjectId::kNull);
  m_additional->setOwnerDbObject(ownerDbObject());
  m_calculated = other.m_calculated;
  m_station = other.m_station;
  m_alignmentId = other.m_alignmentId;
  m_useSuperElevation = other.m_useSuperElevation;
  return *this;
}

// The applied records and the additional one are owned and deleted here; the assembly and the
// entities held open belong to others.
KxRsAppliedAssembly::~KxRsAppliedAssembly() {
  deleteApplied();
  delete m_additional;
}

void KxRsAppliedAssembly::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  POSITION pos = m_applied.GetStartPosition();
  while (pos) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* applied = nullptr;
    m_applied.GetNextAssoc(pos, id, applied);
    applied->setOwnerDbObject(owner);
  }
  m_additional->setOwnerDbObject(owner);
}

// --- internals ---

void KxRsAppliedAssembly::walkingOrder(std::vector<Walked>& out) const {
  // Offsets come first, then the groups of an offset, then the subassemblies of a group; opening
  // and evaluation share this order. The index stored with an id is the position among all
  // offsets, null ones counted, because calculate() passes it to offsetAt() again.
  out.clear();
  if (m_assembly == nullptr) return;
  const int offsets = m_assembly->offsetsCount();
  for (int i = 0; i < offsets; ++i) {
    const KxRsAssemblyOffset* offset = m_assembly->offsetAt(i);
    if (offset == nullptr) continue;
    for (int g = 0; g < offset->numGroups(); ++g) {
      const KxRsAssemblyGroup* group = offset->groupAt(g);
      for (int s = 0; s < group->numSubassemblies(); ++s) out.push_back({group->subassemblyIdAt(s), i});
    }
  }
}

KxRsAppliedSubassembly* KxRsAppliedAssembly::registered(const ZcDbObjectId& id) const {
  KxRsAppliedSubassembly* applied = nullptr;
  return m_applied.Lookup(id, applied) ? applied : nullptr;
}

void KxRsAppliedAssembly::unregisterAndDelete(const ZcDbObjectId& id) {
  KxRsAppliedSubassembly* applied = registered(id);
  if (applied == nullptr) return;
  m_applied.RemoveKey(id);
  delete applied;
}

// The records are freed during the walk and the map is emptied after it, because removing keys on
// the way would disturb the position.
void KxRsAppliedAssembly::deleteApplied() {
  POSITION pos = m_applied.GetStartPosition();
  while (pos) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* applied = nullptr;
    m_applied.GetNextAssoc(pos, id, applied);
    delete applied;
  }
  m_applied.RemoveAll();
}

void KxRsAppliedAssembly::resetAdditional() {
  // The record is replaced, not set to null: the rest of the class uses m_additional without a
  // check.
  delete m_additional;
  m_additional = new KxRsAppliedSubassembly;
  m_additional->setOwnerDbObject(ownerDbObject());
}

// The map's bucket table grows with it, so that look-ups stay constant time
// for large assemblies.
void KxRsAppliedAssembly::growTable() {
  const auto count = static_cast<UINT>(m_applied.GetCount());
  if (count <= m_applied.GetHashTableSize()) return;
  UINT size = 2 * count + 1;
  m_applied.InitHashTable(size, TRUE);
}

// --- subassembly entities ---

int KxRsAppliedAssembly::openSubassemblies() {
  // The answer is 1 just for the call that did the opening, and callers close on that answer. A
  // nested call gets 0 and leaves the entities alone: when calculate() asks
  // containsSuperElevationElements(), the inner call must not close what the outer one still uses.
  if (m_opened) return 0;
  m_openedList.clear();
  m_openedIndex.clear();
  auto open = [this](const ZcDbObjectId& id) {
    // An entity is opened once even if the assembly lists it twice. One that does not open is left
    // out, and findOpenedDbSubassembly() then answers null for it.
    if (id.isNull() || m_openedIndex.count(id) != 0) return;
    KxDbSubassembly* subassembly = nullptr;
    if (zcdbOpenObject(subassembly, id, ZcDb::kForRead) != Zcad::eOk) return;
    m_openedList.emplace_back(id, subassembly);
    m_openedIndex.emplace(id, subassembly);
  };
  if (m_assembly != nullptr) {
    std::vector<Walked> order;
    walkingOrder(order);
    for (const Walked& w : order) open(w.id);
  } else {
    POSITION pos = m_applied.GetStartPosition();
    while (pos) {
      ZcDbObjectId id;
      KxRsAppliedSubassembly* applied = nullptr;
      m_applied.GetNextAssoc(pos, id, applied);
      open(applied->idBaseSubassembly());
    }
  }
  // Set even when no entity opened, so that the caller's close still pairs with this call.
  m_opened = 1;
  return 1;
}

int KxRsAppliedAssembly::closeSubassemblies() {
  if (!m_opened) return 0;
  for (auto& entry : m_openedList) entry.second->close();
  m_openedList.clear();
  m_openedIndex.clear();
  m_opened = 0;
  return 1;
}

KxDbSubassembly* KxRsAppliedAssembly::findOpenedDbSubassembly(ZcDbObjectId id) const {
  if (!m_opened) return nullptr;
  auto found = m_openedIndex.find(id);
  return found == m_openedIndex.end() ? nullptr : found->second;
}

// --- lookups ---

KxRsAppliedSubassembly* KxRsAppliedAssembly::appliedSubassembly(ZcDbObjectId id) const {
  assertReadEnabled();
  return id.isNull() ? m_additional : registered(id);
}

// Needs the subassemblies held open; otherwise it answers null and leaves both outputs as they
// were. The loop does not stop at a match, so among entities of the same name the later ones
// overwrite what the earlier ones gave.
KxRsAppliedSubassembly* KxRsAppliedAssembly::appliedSubassembly(const CString& name, CString& typeName,
                                                                KxDbSubassembly*& subassembly) const {
  if (!m_opened) return nullptr;
  subassembly = nullptr;
  KxRsAppliedSubassembly* result = nullptr;
  for (const auto& [id, entity] : m_openedList) {
    if (entity->name() != name) continue;
    if (KxRsAppliedSubassembly* applied = registered(id)) result = applied;
    if (KxCrSubassembly* type = entity->subassemblyBaseClass()) typeName = type->className();
    subassembly = entity;
  }
  return result;
}

KxRsAppliedSubassembly* KxRsAppliedAssembly::appliedSubassembly(const CString& name) const {
  CString typeName;
  KxDbSubassembly* subassembly = nullptr;
  return appliedSubassembly(name, typeName, subassembly);
}

// The type is asked of the opened entity, so with nothing held open the answer is empty. The
// pointers handed out stay owned by the map.
void KxRsAppliedAssembly::appliedSubassemblies(const CString& typeName, ZcArray<void*>& out) const {
  out.removeAll();
  for (const auto& [id, entity] : m_openedList) {
    KxRsAppliedSubassembly* applied = registered(id);
    KxCrSubassembly* type = entity->subassemblyBaseClass();
    if (applied != nullptr && type != nullptr && type->className() == typeName) out.append(applied);
  }
}

void KxRsAppliedAssembly::appliedSubassemblies(KxCr::SubassemblyType type, ZcArray<void*>& out) const {
  out.removeAll();
  for (const auto& [id, entity] : m_openedList) {
    KxRsAppliedSubassembly* applied = registered(id);
    KxCrSubassembly* kind = entity->subassemblyBaseClass();
    if (applied == nullptr || kind == nullptr) continue;
    if (static_cast<int>(type) == -1 || kind->type() == type) out.append(applied);
  }
}

// With an assembly the ids come from it, so subassemblies that have no result yet are listed too.
// Without one the registered records supply them in handle order.
void KxRsAppliedAssembly::appliedSubassemblies(ZcArray<ZcDbObjectId>& out) const {
  out.removeAll();
  if (m_assembly != nullptr) {
    std::vector<Walked> order;
    walkingOrder(order);
    for (const Walked& w : order) out.append(w.id);
    return;
  }
  for (const auto& entry : inHandleOrder()) out.append(entry.first);
}

// Takes the record over and files it under the id of its base subassembly, so that id has to be
// set before the call. With replace set, another record under the same id is deleted.
void KxRsAppliedAssembly::addAppliedSubassembly(KxRsAppliedSubassembly* applied, int replace) {
  // No record to register: reading its id would crash the host.
  if (applied == nullptr) return;
  assertWriteEnabled();
  const ZcDbObjectId id = applied->idBaseSubassembly();
  if (replace) {
    KxRsAppliedSubassembly* old = registered(id);
    // The record registered already: deleting the old one would delete it
    // and leave the map holding a freed record.
    if (old == applied) return;
    if (old != nullptr) {
      m_applied.RemoveKey(id);
      delete old;
    }
  }
  applied->setOwnerDbObject(ownerDbObject());
  m_applied.SetAt(id, applied);
  growTable();
}

void KxRsAppliedAssembly::removeAppliedSubassembly(const ZcDbObjectId& subassemblyId) {
  assertWriteEnabled();
  unregisterAndDelete(subassemblyId);
}

// Direction 0 accepts the first candidate; any other value needs an exact match and may give null.
// With several matches the first in the list wins.
KxRsAppliedSubassembly* KxRsAppliedAssembly::selectAppliedSubassemblyByDirection(ZcArray<void*>& candidates,
                                                                                 int direction) const {
  if (direction == 0) return candidates.isEmpty() ? nullptr : static_cast<KxRsAppliedSubassembly*>(candidates[0]);
  for (void* candidate : candidates) {
    auto* applied = static_cast<KxRsAppliedSubassembly*>(candidate);
    if (applied != nullptr && applied->direction() == direction) return applied;
  }
  return nullptr;
}

// --- accessors ---

double KxRsAppliedAssembly::station() const { assertReadEnabled(); return m_station; }
void KxRsAppliedAssembly::setStation(double station) { assertWriteEnabled(); m_station = station; }
ZcDbObjectId KxRsAppliedAssembly::alignmentId() const { assertReadEnabled(); return m_alignmentId; }
void KxRsAppliedAssembly::setAlignmentId(const ZcDbObjectId& id) { assertWriteEnabled(); m_alignmentId = id; }
// The pointer is borrowed and not deleted here. While it is null the walking order is empty and an
// evaluation in calculated mode answers 0.
void KxRsAppliedAssembly::setDbAssembly(KxDbAssembly* assembly) { m_assembly = assembly; }
int KxRsAppliedAssembly::isCreated() const { assertReadEnabled(); return m_applied.IsEmpty() ? 0 : 1; }
int KxRsAppliedAssembly::appliedSubassembliesCount() const {
  assertReadEnabled();
  return static_cast<int>(m_applied.GetCount());
}
int KxRsAppliedAssembly::isModeCalculated() const { assertReadEnabled(); return m_calculated; }

// The key is the offset's number, not its position. In calculate() the stored point takes the
// place of the offset's own offset and elevation and is not added to them; a second call for the
// same number overwrites the first.
void KxRsAppliedAssembly::setAssemblyShiftOffsetElevation(int number, const ZcGePoint2d& offsetElevation) {
  assertWriteEnabled();
  m_shifts[number] = offsetElevation;
}

void KxRsAppliedAssembly::removeAssemblyShiftOffsetElevation(int number) {
  assertWriteEnabled();
  m_shifts.erase(number);
}

void KxRsAppliedAssembly::clearAssemblyShiftOffsetElevation() {
  assertWriteEnabled();
  m_shifts.clear();
}

int KxRsAppliedAssembly::getAssemblyShiftOffsetElevation(int number, ZcGePoint2d& out) const {
  assertReadEnabled();
  auto found = m_shifts.find(number);
  if (found == m_shifts.end()) return 0;
  out = found->second;
  return 1;
}

// A subassembly without a result gives the targets of its entity. For one with a result the type
// is asked through a temporary state loaded with the result's parameters, so that the targets
// follow the result and not the layout.
void KxRsAppliedAssembly::GetAllTargets(ZcArray<KxRsTarget*>& out) {
  const int openedHere = openSubassemblies();
  out.removeAll();
  for (const auto& [id, entity] : m_openedList) {
    KxRsAppliedSubassembly* applied = registered(id);
    if (applied == nullptr) {
      entity->getTargets(out, ownerDbObject());
      continue;
    }
    KxCrSubassembly* type = entity->subassemblyBaseClass();
    if (type == nullptr) continue;
    KxCrCalculatedState state(ZcDbObjectId::kNull, KxCrCalculatedState::kModeLayout);
    KxCrParamValueMap values;
    applied->getParamsChanged(values, 1, 0);
    state.setInputParameters(values);
    ZcArray<KxRsTarget*> own;
    type->GetTargets(own, state);
    for (KxRsTarget* target : own) out.append(target);
  }
  if (openedHere) closeSubassemblies();
}

// --- evaluation ---

int KxRsAppliedAssembly::create(const ZcArray<KxRsTarget*>& targets) {
  // Create and update differ in their input: create starts from the layout parameters alone,
  // update adds the changes held in the results.
  assertWriteEnabled();
  return calculate(targets, 1, 0, ZcDbObjectId::kNull, nullptr);
}

int KxRsAppliedAssembly::update(const ZcArray<KxRsTarget*>& targets) {
  assertWriteEnabled();
  return calculate(targets, 0, 0, ZcDbObjectId::kNull, nullptr);
}

// calculate() answers just a status, so the distance comes back through m_lastDistance. It is
// preset to kNoValueAbove, which remains the answer when the run ends without reaching the
// subassembly.
double KxRsAppliedAssembly::distanceToSurface(const ZcArray<KxRsTarget*>& targets, ZcDbObjectId subassemblyId) {
  assertWriteEnabled();
  m_lastDistance = KxSt::kNoValueAbove;
  calculate(targets, 0, 1, subassemblyId, nullptr);
  return m_lastDistance;
}

// Evaluates the assembly in passes until one of them stores nothing. An answer of 1 does not mean
// that every subassembly got a result: one whose base never came, or whose type failed, stays
// empty. With singleSubassembly set the run ends at subassemblyId. A state handed in is copied, so
// the nested superelevation runs can bring their values without having their own state filled with
// elements.
int KxRsAppliedAssembly::calculate(const ZcArray<KxRsTarget*>& targets, int createMode, int singleSubassembly,
                                   ZcDbObjectId subassemblyId, KxCrCalculatedState* state) {
  assertWriteEnabled();
  assertReadEnabled();
  // The edited geometry in m_additional is what counts outside the calculated mode, so the call
  // succeeds without evaluating anything.
  if (!m_calculated) return 1;
  if (m_assembly == nullptr) return 0;
  const int openedHere = openSubassemblies();
  std::vector<Walked> order;
  walkingOrder(order);

  // Every result is emptied; subassemblies new to this record get an empty
  // result carrying the codes the user changed on the subassembly.
  auto emptyAll = [&] {
    for (const Walked& w : order) {
      if (KxRsAppliedSubassembly* applied = registered(w.id)) {
        applied->setUpdated(false);
        applied->removePoints();
        applied->removeLinks();
        applied->removeShapes();
      }
    }
  };
  for (const Walked& w : order) {
    // Results already held are kept, because they carry the parameter changes that update mode
    // reads back below.
    if (registered(w.id) != nullptr) continue;
    KxDbSubassembly* entity = findOpenedDbSubassembly(w.id);
    KxRsAppliedSubassembly* layout = entity != nullptr ? entity->appliedSubassembly() : nullptr;
    if (layout == nullptr) continue;
    auto* fresh = new KxRsAppliedSubassembly;
    fresh->setCodesChangedFromAppliedSubassembly(layout);
    fresh->setBaseSubassemblyId(w.id);
    addAppliedSubassembly(fresh, 1);
  }
  emptyAll();

  // Results of subassemblies that left the assembly.
  std::map<ZcDbObjectId, ZcDbObjectId> members;
  m_assembly->getAllSubassemblies(members);
  // The ids are collected first and removed after the walk, since taking a key out on the way
  // would upset the position.
  std::vector<ZcDbObjectId> stale;
  POSITION pos = m_applied.GetStartPosition();
  while (pos) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* applied = nullptr;
    m_applied.GetNextAssoc(pos, id, applied);
    if (members.count(id) == 0) stale.push_back(id);
  }
  for (const ZcDbObjectId& id : stale) unregisterAndDelete(id);

  KxCrCalculatedState work(ZcDbObjectId::kNull, KxCrCalculatedState::kModeStation);
  if (state != nullptr) work = *state;
  work.setTargets(targets);
  ZcArray<KxCrMarkerPoint> markers;
  ZcGePoint2d main(0.0, 0.0);

  // The step runs this function twice more and leaves the results of those trial runs behind. They
  // have to be emptied before the real passes, or isUpdated() would make the loop below skip them
  // and keep the trial values.
  if (m_useSuperElevation && containsSuperElevationElements()) {
    calculateSuperElevationParams(work);
    emptyAll();
  }

  const CString markerType(L"MarkerPoint");
  bool storedAny = true;
  // A base may stand later in the walking order than what hangs on it. With the order B, A and B
  // based on A, the first pass skips B and stores A, the second stores B, and the third stores
  // nothing and ends the loop. A pass is repeated just when the one before stored a result, and
  // stored results are skipped, so the number of passes is bounded.
  while (storedAny) {
    storedAny = false;
    for (const Walked& w : order) {
      const ZcDbObjectId& id = w.id;
      KxRsAppliedSubassembly* applied = registered(id);
      if (applied != nullptr && applied->isUpdated()) continue;
      KxDbSubassembly* entity = findOpenedDbSubassembly(id);
      if (entity == nullptr) continue;
      KxRsAppliedSubassembly* layout = entity->appliedSubassembly();
      if (layout == nullptr) continue;
      KxCrSubassembly* type = entity->subassemblyBaseClass();

      work.setSubassemblyId(id);
      work.setTargets(targets);
      if (!markers.isEmpty()) work.setMarkerPoints(markers);
      KxCrParamValueMap input;
      layout->getParamsChanged(input, 1, 0);
      // In update mode the changes held in the result are read after those of the layout, into the
      // same map.
      if (!createMode && applied != nullptr) applied->getParamsChanged(input, 0, 1);
      work.setInputParameters(input);

      const KxDbSubassembly::BasePointLink link = entity->basePointLink();
      bool throughEvaluation = true;
      if (link.baseSubassemblyId.isNull()) {
        const KxRsAssemblyOffset* offset = m_assembly->offsetAt(w.offsetIndex);
        const int number = static_cast<int>(offset->assemblyOffsetNumber());
        ZcGePoint2d p(offset->offset(), offset->elevation());
        // Shifts are looked up by the offset's number, the key under which
        // the design section enters them. Looked up by position, an assembly
        // that lost an offset would place its later offsets at the positions
        // of other offsets: a wrong roadway.
        if (auto shift = m_shifts.find(number); shift != m_shifts.end()) p = shift->second;
        // Offsets past the first are placed from the main base point: with main at (0.5, 0.0) an
        // offset at (10.0, -1.0) lies at (10.5, -1.0). Index 0 comes first in the walking order,
        // so main is set by then; if no subassembly there hangs directly on the assembly, main
        // stays (0, 0).
        if (w.offsetIndex > 0) p += main.asVector();
        double x = p.x, y = p.y;
        work.getShiftedAssemblyTargetOffset(number, x);
        work.getShiftedAssemblyTargetElevation(number, y);
        // The link's shift is added after the targets have had their turn, so it also applies to a
        // position taken from a target.
        p.set(x + link.shiftX, y + link.shiftY);
        if (w.offsetIndex == 0) main = p;
        work.setSubassemblyBasePoint(p);
      } else {
        KxRsAppliedSubassembly* base = registered(link.baseSubassemblyId);
        // A base still to be evaluated has been emptied and offers no points to hang on, so the
        // subassembly waits for a later pass, unless its type can do without a base.
        if (base == nullptr || !base->isUpdated()) {
          if (type == nullptr || !type->canBeCalculatedWithoutBaseSubassembly(work)) continue;
        }
        const KxRsCorridorPoint* at = base != nullptr ? base->pointByNumber(link.pointNumber) : nullptr;
        if (at != nullptr) {
          work.setSubassemblyBasePoint(ZcGePoint2d(at->offset() + link.shiftX, at->elevation() + link.shiftY));
        } else if (type != nullptr && type->canBeCalculatedWithoutBaseSubassembly(work)) {
          // There is no base point to go through: the type is calculated here, and the flag keeps
          // the code below from calculating it a second time.
          type->calculate(work);
          throughEvaluation = false;
        } else {
          continue;
        }
      }
      if (throughEvaluation && (type == nullptr || !type->calculate(work))) {
        // work is shared by the subassemblies of the run; elements left by a failed calculation
        // could otherwise turn up in the next result.
        work.deletePointsShapesLinks();
        continue;
      }
      if (singleSubassembly && id == subassemblyId) {
        // The distance is read while work still holds the elements. They then go to the stored
        // result, because calculateSuperElevationParams() reads its rotation point from there, and
        // the run ends without evaluating the rest.
        m_lastDistance = type->distanceToSurface(work);
        if (throughEvaluation) work.setAppliedSubassembly(applied);
        work.deletePointsShapesLinks();
        if (openedHere) closeSubassemblies();
        return 1;
      }
      // A marker sits on the type's first point, else on its base point.
      const ZcGePoint2d markerAt =
          work.pointsCont() > 0 ? work.pointAt(0)->asPoint2d() : work.subassemblyBasePoint();
      if (applied == nullptr) {
        applied = new KxRsAppliedSubassembly;
        applied->setBaseSubassemblyId(id);
        addAppliedSubassembly(applied, 1);
      }
      applied->setCodesChangedFromAppliedSubassembly(layout);
      work.setAppliedSubassembly(applied);
      // From here on the result can serve as a base for others, and the later passes leave it
      // alone.
      applied->setUpdated(true);
      storedAny = true;
      // A marker is known to the subassemblies evaluated after it, which get the list near the top
      // of the loop; results stored earlier are not revisited.
      if (type != nullptr && type->className() == markerType) markers.append({entity->name(), markerAt});
    }
  }
  if (openedHere) closeSubassemblies();
  return 1;
}

// The answer is 1 at the first type numbered from 2 to 5: a 4 counts, a 1 or a 6 does not.
// Entities that did not open or have no type are passed over.
int KxRsAppliedAssembly::containsSuperElevationElements() {
  const int openedHere = openSubassemblies();
  std::vector<Walked> order;
  walkingOrder(order);
  int found = 0;
  for (const Walked& w : order) {
    KxDbSubassembly* entity = findOpenedDbSubassembly(w.id);
    KxCrSubassembly* type = entity != nullptr ? entity->subassemblyBaseClass() : nullptr;
    if (type == nullptr) continue;
    const int kind = static_cast<int>(type->type());
    if (kind >= 2 && kind <= 5) {
      found = 1;
      break;
    }
  }
  if (openedHere) closeSubassemblies();
  return found;
}

// Finds how far the rotation point moves between the default and the actual superelevation at this
// station, by evaluating the rotating subassembly once with each. The difference goes into state,
// with which calculate() then runs its real passes. The exits before that set no shift vector.
void KxRsAppliedAssembly::calculateSuperElevationParams(KxCrCalculatedState& state) {
  KxDbAlignment* alignment = nullptr;
  if (m_alignmentId.isNull() || zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForRead) != Zcad::eOk) return;
  KxRsSuperElevationCriticalStation normal = alignment->superElevation().criticalDefaultAt(m_station);
  KxRsSuperElevationCriticalStation current = alignment->superElevation().criticalInterpolatedAt(m_station);
  // Both values are used after the alignment is closed, so they are detached from it first.
  normal.setOwnerDbObject(nullptr);
  current.setOwnerDbObject(nullptr);
  // With direction 0 the selection below would take the first candidate whatever its side, so both
  // stations are set to 1 together.
  if (current.direction() == 0) {
    normal.setDirection(1);
    current.setDirection(1);
  }
  const KxRsSuperElevationCurve* curve = current.superElevationCurve();
  if (curve == nullptr) {
    alignment->close();
    return;
  }
  const int rotation = static_cast<int>(curve->rotationPoint());
  alignment->close();
  ZcArray<void*> candidates;
  KxRsAppliedSubassembly* rotating = nullptr;
  int number = 0;
  // Rotation points 0 and 1 look for a subassembly of type 2 on the side of the current direction.
  // Value 1 uses point 100 in place of point 0 and falls back to type 4. Other values leave
  // rotating null and end the step.
  if (rotation == 0 || rotation == 1) {
    appliedSubassemblies(static_cast<KxCr::SubassemblyType>(2), candidates);
    rotating = selectAppliedSubassemblyByDirection(candidates, current.direction());
    if (rotation == 1) {
      number = 100;
      if (rotating == nullptr) {
        appliedSubassemblies(static_cast<KxCr::SubassemblyType>(4), candidates);
        rotating = selectAppliedSubassemblyByDirection(candidates, current.direction());
      }
    }
  }
  if (rotating == nullptr) return;
  const ZcDbObjectId rotatingId = rotating->idBaseSubassembly();
  // Off while the two nested evaluations run, so that they do not start this
  // step again; it stays off when the rotation point is not found, and the
  // later evaluations of this record then skip the step.
  m_useSuperElevation = 0;
  auto rotationPointAfter = [&](const KxRsSuperElevationCriticalStation& values, ZcGePoint2d& out) {
    // The nested run works on a copy of state and stops at the rotating subassembly; the point is
    // then read from the stored result. A missing result or point gives false.
    state.setFromCriticalStation(values);
    calculate(state.targets(), 0, 1, rotatingId, &state);
    KxRsAppliedSubassembly* applied = registered(rotatingId);
    const KxRsCorridorPoint* point = applied != nullptr ? applied->pointByNumber(number) : nullptr;
    if (point == nullptr) return false;
    out = point->asPoint2d();
    return true;
  };
  ZcGePoint2d p0, p1;
  if (!rotationPointAfter(normal, p0)) return;
  // The actual values go second on purpose: state keeps what was set last, and the real passes
  // have to run with the actual superelevation.
  if (!rotationPointAfter(current, p1)) return;
  m_useSuperElevation = 1;
  // With p0 at (3.5, -0.07) and p1 at (3.5, 0.14) the shift vector is (0, 0.21).
  state.setSuperElevationShiftVector(p1 - p0);
}

// --- modes ---

void KxRsAppliedAssembly::setModeCalculated(int calculated) {
  assertWriteEnabled();
  calculated = calculated ? 1 : 0;
  // Asking for the present mode changes nothing, so edited geometry survives a repeated call; a
  // real change in either direction drops it.
  if (calculated == m_calculated) return;
  m_calculated = calculated;
  resetAdditional();
  if (calculated) return;
  ZcArray<KxRsCorridorPoint*> points;
  ZcArray<KxRsCorridorLink*> links;
  ZcArray<KxRsCorridorShape*> shapes;
  // collect() answers the evaluated geometry in calculated mode alone, and m_additional has just
  // been emptied, so the mode is switched back for this one call.
  m_calculated = 1;
  collect(&points, &links, &shapes);
  m_calculated = 0;
  // Links and shapes are copied before the points and numbered from 0. Their ends are still
  // evaluated points, which the loop below replaces by the merged ones; left as they are, they
  // would dangle once the results are emptied.
  for (int i = 0; i < links.length(); ++i) {
    auto* copy = new KxRsCorridorLink(*links[i]);
    copy->setNumber(i);
    m_additional->addLink(copy, 1);
  }
  for (int i = 0; i < shapes.length(); ++i) {
    auto* copy = new KxRsCorridorShape(*shapes[i]);
    copy->setNumber(i);
    m_additional->addShape(copy, 1);
  }
  const ZcArray<KxRsCorridorLink*>& ownLinks = m_additional->links();
  const ZcArray<KxRsCorridorShape*>& ownShapes = m_additional->shapes();
  // Points at the same place become one that carries the codes of all. Given (3, 0), (5, 0), (3,
  // 0), the first round merges entries 0 and 2 into number 0 and removes entry 2; the second makes
  // (5, 0) number 1. Subassemblies that meet in a point are thus joined in the edited geometry.
  for (int a = 0; a < points.length(); ++a) {
    ZcArray<KxRsCorridorPoint*> group;
    ZcArray<int> indices;
    getPointsByOffsetElevation(points[a]->asPoint2d(), points, group, indices);
    auto* merged = new KxRsCorridorPoint(*group[0]);
    merged->setNumber(a);
    ZcArray<CString> codes;
    group[0]->getCodes(codes);
    for (int g = 1; g < group.length(); ++g) {
      ZcArray<CString> more;
      group[g]->getCodes(more);
      for (const CString& code : more)
        if (!KxRsAaHasCodeNoCase(codes, code)) codes.append(code);
    }
    merged->setCodes(codes);
    m_additional->addPoint(merged, 1);
    const std::unordered_set<const KxRsCorridorPoint*> members(group.begin(), group.end());
    for (KxRsCorridorLink* link : ownLinks) {
      if (members.count(link->startPoint())) link->setStartPoint(merged);
      if (members.count(link->endPoint())) link->setEndPoint(merged);
    }
    for (KxRsCorridorShape* shape : ownShapes)
      for (int i = 0; i < shape->points().length(); ++i)
        if (members.count(shape->points()[i])) shape->setPointAt(i, merged);
    // Removal goes from the back so that the remaining indices stay right. Entry a itself is kept,
    // since the outer loop counts on from it.
    for (int g = indices.length() - 1; g >= 0; --g)
      if (indices[g] > a) points.removeAt(indices[g]);
  }
}

void KxRsAppliedAssembly::clearAppliedSubassAdditionalForNoncalculatedMode() {
  assertWriteEnabled();
  resetAdditional();
}

// --- element queries ---

void KxRsAppliedAssembly::collect(ZcArray<KxRsCorridorPoint*>* points, ZcArray<KxRsCorridorLink*>* links,
                                  ZcArray<KxRsCorridorShape*>* shapes) const {
  auto take = [&](const KxRsAppliedSubassembly* applied) {
    if (points) points->append(applied->points());
    if (links) links->append(applied->links());
    if (shapes) shapes->append(applied->shapes());
  };
  // In edited mode the evaluated results stay registered but are not part of the answer.
  if (!m_calculated) {
    take(m_additional);
    return;
  }
  // The map's own order follows where the ids happen to live, which changes
  // with every read of the drawing; what is drawn and exported must not.
  for (const auto& entry : inHandleOrder()) take(entry.second);
}

std::vector<std::pair<ZcDbObjectId, KxRsAppliedSubassembly*>> KxRsAppliedAssembly::inHandleOrder() const {
  std::vector<std::pair<ZcDbObjectId, KxRsAppliedSubassembly*>> ordered;
  ordered.reserve(static_cast<std::size_t>(m_applied.GetCount()));
  POSITION pos = m_applied.GetStartPosition();
  while (pos) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* applied = nullptr;
    m_applied.GetNextAssoc(pos, id, applied);
    ordered.emplace_back(id, applied);
  }
  // A null id sorts first, as 0, and the stable sort keeps the map's order for equal keys.
  auto key = [](const ZcDbObjectId& id) -> std::uint64_t { return id.isNull() ? 0 : id.handle().value(); };
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](const auto& a, const auto& b) { return key(a.first) < key(b.first); });
  return ordered;
}

// The array receives pointers to the held elements, not copies; they are good until those elements
// are removed or evaluated again.
void KxRsAppliedAssembly::getPoints(ZcArray<KxRsCorridorPoint*>& out) const {
  assertReadEnabled();
  out.removeAll();
  collect(&out, nullptr, nullptr);
}

void KxRsAppliedAssembly::getLinks(ZcArray<KxRsCorridorLink*>& out) const {
  assertReadEnabled();
  out.removeAll();
  collect(nullptr, &out, nullptr);
}

void KxRsAppliedAssembly::getShapes(ZcArray<KxRsCorridorShape*>& out) const {
  assertReadEnabled();
  out.removeAll();
  collect(nullptr, nullptr, &out);
}

void KxRsAppliedAssembly::getPointsWithCodes(const ZcArray<CString>& codes, ZcArray<KxRsCorridorPoint*>& out) const {
  ZcArray<KxRsCorridorPoint*> all;
  getPoints(all);
  out.removeAll();
  // One matching code is enough, an empty code list selects nothing, and a point with several of
  // the codes is listed once.
  for (KxRsCorridorPoint* point : all)
    if (std::any_of(codes.begin(), codes.end(), [&](const CString& c) { return point->hasCode(c) != 0; }))
      out.append(point);
}

void KxRsAppliedAssembly::getLinksWithCodes(const ZcArray<CString>& codes, ZcArray<KxRsCorridorLink*>& out) const {
  ZcArray<KxRsCorridorLink*> all;
  getLinks(all);
  out.removeAll();
  for (KxRsCorridorLink* link : all)
    if (std::any_of(codes.begin(), codes.end(), [&](const CString& c) { return link->hasCode(c) != 0; }))
      out.append(link);
}

void KxRsAppliedAssembly::getPointsByOffsetElevation(ZcGePoint2d at, const ZcArray<KxRsCorridorPoint*>& points,
                                                     ZcArray<KxRsCorridorPoint*>& found, ZcArray<int>& indices) {
  found.removeAll();
  indices.removeAll();
  // The indices come out ascending, which setModeCalculated() relies on when it removes entries
  // from the back. Points match within the global tolerance, not by exact equality.
  for (int i = 0; i < points.length(); ++i) {
    if (!points[i]->asPoint2d().isEqualTo(at, ZcGeContext::gTol)) continue;
    found.append(points[i]);
    indices.append(i);
  }
}

void KxRsAppliedAssembly::getPoints(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis, const ZcGeVector3d& yAxis,
                                    const ZcGeVector3d& zAxis, ZcArray<KxRsCorridorPoint*>& out, double a, double b) {
  ZcArray<KxRsCorridorPoint*> points;
  collect(&points, nullptr, nullptr);
  out.removeAll();
  ZcGeMatrix3d frame;
  frame.setCoordSystem(origin, xAxis, yAxis, zAxis);
  for (KxRsCorridorPoint* point : points) {
    ZcGePoint3d p(point->offset() * b, point->elevation() * a, point->station());
    p.transformBy(frame);
    ZcDbObject* owner = point->ownerDbObject();
    point->setOwnerDbObject(nullptr);
    point->set(p.x, p.y, p.z);
    point->setOwnerDbObject(owner);
    out.append(point);
  }
}

void KxRsAppliedAssembly::getInformationOfClosestElementTo(const ZcGePoint2d& at, KxCr::SubassemblyElementType& kind,
                                                           CString& elementText, double& distance,
                                                           CString& subassemblyName, CString& libraryItemName,
                                                           CString& typeName) const {
  assertReadEnabled();
  // The start value lies beyond any real distance in a section. The test below also turns down a
  // tie, so of two equally close results the first in handle order wins.
  distance = 1e20;
  for (const auto& entry : inHandleOrder()) {
    const KxRsAppliedSubassembly* applied = entry.second;
    KxCr::SubassemblyElementType k = KxCr::kElementPoint;
    CString text;
    double d = 1e20;
    applied->getInformationOfClosestElementTo(at, k, text, d);
    if (!(d < distance)) continue;
    distance = d;
    kind = k;
    elementText = text;
    KxDbSubassembly* entity = applied->baseSubassembly(ZcDb::kForRead);
    if (entity == nullptr) continue;
    subassemblyName = entity->name();
    libraryItemName = entity->libraryItemName();
    const KxCrSubassembly* type = entity->subassemblyBaseClass();
    typeName = type != nullptr ? type->name() : CString();
    entity->close();
  }
}

int KxRsAppliedAssembly::haveChangedParams() const {
  assertReadEnabled();
  POSITION pos = m_applied.GetStartPosition();
  while (pos) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* applied = nullptr;
    m_applied.GetNextAssoc(pos, id, applied);
    KxCrParamValueMap redefined;
    applied->getParamsChanged(redefined, 1, 1);
    if (!redefined.IsEmpty()) return 1;
  }
  return 0;
}

// Starts a walk that getNextAppliedSubassemblyAssoc() continues; records must not be added or
// removed until it is over.
POSITION KxRsAppliedAssembly::getStartAppliedSubassemblyPosition() const {
  assertReadEnabled();
  return m_applied.GetStartPosition();
}

void KxRsAppliedAssembly::getNextAppliedSubassemblyAssoc(POSITION& pos, ZcDbObjectId& id,
                                                         KxRsAppliedSubassembly*& applied) const {
  assertReadEnabled();
  m_applied.GetNextAssoc(pos, id, applied);
}

// --- editing ---

KxRsAppliedSubassembly* KxRsAppliedAssembly::editTarget(const KxRsAppliedSubassembly* owner) const {
  // An element goes to the result of the subassembly its owner stands for. The look-up is by id,
  // so an owner from another copy of the record leads to the result held here. Without an owner,
  // an id or a result the additional record takes it.
  if (owner == nullptr) return m_additional;
  const ZcDbObjectId id = owner->idBaseSubassembly();
  if (id.isNull()) return m_additional;
  KxRsAppliedSubassembly* found = registered(id);
  return found != nullptr ? found : m_additional;
}

// Takes the point over: it joins the target under the first free number, 102 if 100 and 101 are
// taken, or is deleted when none from 100 to 9999 is free. The caller cannot count on the pointer
// afterwards.
void KxRsAppliedAssembly::addPoint(KxRsCorridorPoint* point) {
  // No record: reading its owner would crash the host.
  if (point == nullptr) return;
  assertWriteEnabled();
  KxRsAppliedSubassembly* target = editTarget(point->ownerAppliedSubassembly());
  point->setNumber(-1);
  // A number the look-up by number answers nothing for; a point numbered
  // 10000, which it answers for every missing number, leaves none free.
  for (int n = 100; n <= 9999; ++n) {
    if (target->pointByNumber(n) != nullptr) continue;
    point->setNumber(n);
    target->addPoint(point, 1);
    return;
  }
  delete point;
}

// Works as addPoint() does, ownership included. Link numbers are counted apart from point numbers,
// so link 100 may stand beside point 100.
void KxRsAppliedAssembly::addLink(KxRsCorridorLink* link) {
  // No record: reading its owner would crash the host.
  if (link == nullptr) return;
  assertWriteEnabled();
  KxRsAppliedSubassembly* target = editTarget(link->ownerAppliedSubassembly());
  link->setNumber(-1);
  for (int n = 100; n <= 9999; ++n) {
    if (target->linkByNumber(n) != nullptr) continue;
    link->setNumber(n);
    target->addLink(link, 1);
    return;
  }
  delete link;
}

// Splits a link of the edited geometry at the fraction t of its length: from (0, 0) to (10, -1)
// with t = 0.3 the new point is (3, -0.3). The link keeps the first part, and a new one with the
// same codes takes the second. In calculated mode nothing is done.
void KxRsAppliedAssembly::breakLink(int linkNumber, double t) {
  assertWriteEnabled();
  assertReadEnabled();
  if (m_calculated) return;
  KxRsCorridorLink* link = m_additional->linkByNumber(linkNumber);
  if (link == nullptr) return;
  // A link without both end points has no length to break: the break
  // position would be read through a null point and crash the host.
  if (link->startPoint() == nullptr || link->endPoint() == nullptr) return;
  // Both ends are kept aside, since the link's end point is replaced before e is needed for the
  // tail and for finding the edge in the shapes.
  KxRsCorridorPoint* s = link->startPoint();
  KxRsCorridorPoint* e = link->endPoint();
  const double offset = s->offset() + (e->offset() - s->offset()) * t;
  const double elevation = s->elevation() + (e->elevation() - s->elevation()) * t;
  // A point already at this place is used again, so that the elements meeting there share one
  // point.
  KxRsCorridorPoint* n = m_additional->pointByOffsetElevation(offset, elevation);
  if (n == nullptr) {
    const ZcArray<KxRsCorridorPoint*>& points = m_additional->points();
    // The search starts after the last point's number: a last number of 7 gives 8, or 9 when 8 is
    // taken. The bound ends it at 10000, because a point of that number answers for every missing
    // one and the loop would otherwise not stop.
    int number = points.isEmpty() ? 0 : static_cast<int>(points.last()->number()) + 1;
    while (number < 10000 && m_additional->pointByNumber(number) != nullptr) ++number;
    n = new KxRsCorridorPoint;
    n->set(offset, elevation, 0.0);
    n->setNumber(number);
    m_additional->addPoint(n, 1);
  }
  link->setEndPoint(n);
  const ZcArray<KxRsCorridorLink*>& links = m_additional->links();
  int number = static_cast<int>(links.last()->number()) + 1;
  while (number < 10000 && m_additional->linkByNumber(number) != nullptr) ++number;
  auto* tail = new KxRsCorridorLink;
  ZcArray<CString> codes;
  link->getCodes(codes);
  tail->setCodes(codes);
  tail->setStartPoint(n);
  tail->setEndPoint(e);
  tail->setNumber(number);
  m_additional->addLink(tail, 1);
  auto isEdge = [&](const KxRsCorridorPoint* a, const KxRsCorridorPoint* b) {
    return (a == s && b == e) || (a == e && b == s);
  };
  for (KxRsCorridorShape* shape : m_additional->shapes()) {
    const ZcArray<KxRsCorridorPoint*>& outline = shape->points();
    // The new point goes between the two ends where they are neighbours in the outline, in either
    // direction, so that the outline still follows the links.
    for (int i = 0; i + 1 < outline.length(); ++i) {
      if (!isEdge(outline[i], outline[i + 1])) continue;
      shape->insertPointAt(i + 1, n);
      break;
    }
    // The loop over neighbours does not see the edge from the last point back to the first; a
    // point on that edge belongs at the end of the list.
    if (outline.length() >= 2 && isEdge(outline.first(), outline.last())) {
      shape->addPoint(n);
      break;
    }
  }
}

// Links and shapes using the point go first, as they would be left with a pointer to a point no
// longer held. A point that is not in the additional record is ignored, so points of evaluated
// results are not taken out here.
void KxRsAppliedAssembly::removePoint(KxRsCorridorPoint* point) {
  assertWriteEnabled();
  if (m_calculated || point == nullptr) return;
  if (m_additional->points().find(point) < 0) return;
  // Walked from the back, because a removal moves the later entries down.
  for (int i = m_additional->links().length() - 1; i >= 0; --i) {
    const KxRsCorridorLink* link = m_additional->links()[i];
    if (link->startPoint() == point || link->endPoint() == point) m_additional->removeLink(i, 1);
  }
  for (int i = m_additional->shapes().length() - 1; i >= 0; --i)
    if (m_additional->shapes()[i]->points().find(point) >= 0) m_additional->removeShape(i, 1);
  m_additional->removePoint(m_additional->points().find(point), 1);
}

// The end points and the shapes along the link stay. A link that is not in the additional record
// is ignored.
void KxRsAppliedAssembly::removeLink(KxRsCorridorLink* link) {
  assertWriteEnabled();
  const int index = m_additional->links().find(link);
  if (index >= 0) m_additional->removeLink(index, 1);
}

// --- clearing ---

void KxRsAppliedAssembly::clearElements() {
  // Empties the geometry but leaves the records registered, so that their parameter changes are
  // still there for the next update.
  assertWriteEnabled();
  POSITION pos = m_applied.GetStartPosition();
  while (pos) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* applied = nullptr;
    m_applied.GetNextAssoc(pos, id, applied);
    applied->setUpdated(false);
    applied->removePoints();
    applied->removeLinks();
    applied->removeShapes();
  }
}

void KxRsAppliedAssembly::clearAll() {
  // The records go together with their parameter changes; the shifts, the station and the
  // additional record stay.
  assertWriteEnabled();
  deleteApplied();
}

// --- geometry ---

void KxRsAppliedAssembly::transformBy(const ZcGeMatrix3d& matrix, double elevationScale, double offsetScale) {
  // Scaling comes before the matrix: offset 3 and elevation 2 with an offset scale of 1 and an
  // elevation scale of 10 enter it as (3, 20), with the station as z.
  assertWriteEnabled();
  auto move = [&](const KxRsAppliedSubassembly* applied) {
    for (KxRsCorridorPoint* point : applied->points()) {
      ZcGePoint3d p(point->offset() * offsetScale, point->elevation() * elevationScale, point->station());
      p.transformBy(matrix);
      // Written past the owner: no write check, no undo record.
      ZcDbObject* owner = point->ownerDbObject();
      point->setOwnerDbObject(nullptr);
      point->set(p.x, p.y, p.z);
      point->setOwnerDbObject(owner);
    }
  };
  POSITION pos = m_applied.GetStartPosition();
  while (pos) {
    ZcDbObjectId id;
    KxRsAppliedSubassembly* applied = nullptr;
    m_applied.GetNextAssoc(pos, id, applied);
    move(applied);
  }
  // The evaluated results move in both modes, the additional geometry just when it is the one in
  // use.
  if (!m_calculated) move(m_additional);
}

// --- filing ---

Zcad::ErrorStatus KxRsAppliedAssembly::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The fields have to keep the order in which readBody() takes them. The writes after the version
  // are not checked one by one; the filer's status at the end is the answer for them.
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(static_cast<std::uint32_t>(m_applied.GetCount()));
  // The records go out in the order of their subassemblies' handles, so
  // that a drawing saves the same bytes again.
  for (const auto& entry : inHandleOrder()) entry.second->dwgOutFields(filer);
  filer->writeUInt32(static_cast<std::uint32_t>(m_shifts.size()));
  for (const auto& [number, at] : m_shifts) {
    filer->writePoint2d(at);
    filer->writeInt32(number);
  }
  filer->writeBoolean(m_calculated);
  m_additional->dwgOutFields(filer);
  filer->writeDouble(m_station);
  filer->writeHardPointerId(m_alignmentId);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsAppliedAssembly::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // A later version is read with the current layout.
  const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kClamp);
  if (es != Zcad::eOk) return es;
  return readBody(filer, version, true);
}

// For records without a leading version number, which end after the shifts; the mode, the
// additional geometry, the station and the alignment keep their present values.
Zcad::ErrorStatus KxRsAppliedAssembly::dwgInFieldsNoVersion(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return readBody(filer, 0, false);
}

// Reads in place: the applied subassemblies held before and the shifts give
// way to those of the record, and the additional applied subassembly is
// read into. A damaged record keeps what was read before the damage and
// gives the filer's error: answering success there, as for a good record,
// would report a failed read as a good one.
Zcad::ErrorStatus KxRsAppliedAssembly::readBody(ZcDbDwgFiler* filer, unsigned long version, bool versioned) {
  // The switch is not filed, so a record that has been read starts with the superelevation step
  // on, even if an unfound rotation point had turned it off before.
  m_useSuperElevation = 1;
  deleteApplied();
  std::uint32_t count = 0;
  Zcad::ErrorStatus es = KxRsAaReadCount(filer, count);
  if (es != Zcad::eOk) return es;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto* applied = new KxRsAppliedSubassembly;
    applied->setOwnerDbObject(ownerDbObject());
    es = applied->dwgInFields(filer);
    // Registered before the error is looked at, so that the map owns the record and what was read
    // of it is kept. Of two records with the same id the later one remains.
    addAppliedSubassembly(applied, 1);
    if (es != Zcad::eOk) return es;
  }
  m_shifts.clear();
  if ((es = KxRsAaReadCount(filer, count)) != Zcad::eOk) return es;
  for (std::uint32_t i = 0; i < count; ++i) {
    ZcGePoint2d at;
    std::int32_t number = 0;
    if ((es = filer->readPoint2d(&at)) != Zcad::eOk || (es = filer->readInt32(&number)) != Zcad::eOk) return es;
    m_shifts[number] = at;
  }
  if (!versioned) return Zcad::eOk;
  // Read through a local, so that any non-zero value becomes 1 and a failed read leaves the mode
  // alone.
  int calculated = m_calculated;
  if ((es = filer->readBoolean(&calculated)) != Zcad::eOk) return es;
  m_calculated = calculated ? 1 : 0;
  if ((es = m_additional->dwgInFields(filer)) != Zcad::eOk) return es;
  // A version 1 record ends before this field and a version 2 record after it; the members a
  // record does not hold keep their present values.
  if (version >= 2 && (es = filer->readDouble(&m_station)) != Zcad::eOk) return es;
  if (version >= 3) {
    ZcDbHardPointerId alignment;
    if ((es = filer->readHardPointerId(&alignment)) != Zcad::eOk) return es;
    m_alignmentId = alignment;
  }
  return Zcad::eOk;
}
