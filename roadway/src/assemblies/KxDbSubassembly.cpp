/*
 * Places one subassembly in an assembly and keeps its calculated points, links and shapes. The
 * calculation itself is done by a type object looked up by the stored type name; without it
 * calculate does nothing and the parameter lists come back empty. calculate derives the position
 * from the base point link, runs the type on a temporary state and passes the result to m_applied,
 * which also holds the changed parameter values. The setters for link, position and parameters
 * only store, so calculate must run after them. Point, code, extents and snap queries read the
 * last result from m_applied.
 */
#include "KxDbSubassembly.h"

#include "KxCrAssemblySection.h"
#include "KxCrCalculatedState.h"
#include "KxCrHooks.h"
#include "KxCrParam.h"
#include "KxCrSubassembly.h"
#include "KxDbAssembly.h"
#include "KxRsAppliedAssembly.h"
#include "KxRsParamValue.h"
#include "KxRsTarget.h"

#include <appearance/KxStFiling.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <dbent/Line.h>

// Written into each record. dwgInFields branches on the version only at 2 and also accepts higher
// numbers than this one, so a changed field layout needs a new branch there.
const unsigned long KxDbSubassembly::kCurrentVersionNumber = 5;

ZCRX_DXF_DEFINE_MEMBERS(KxDbSubassembly, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBSUBASSEMBLY",
                        kxcr::classAppText(L"KxCrObjects", L"Object of KxDbSubassembly", 6, true))

namespace {

// Appends each code that `into` does not hold yet (compared without case).
void SubaAppendCodes(const ZcArray<CString>& codes, ZcArray<CString>& into) {
  for (int i = 0; i < codes.length(); ++i) {
    bool held = false;
    // Codes added earlier in this same call are compared too, so {"Top", "TOP"} appended to an
    // empty array leaves only "Top": the first spelling wins.
    for (int j = 0; j < into.length() && !held; ++j) held = into[j].CompareNoCase(codes[i].GetString()) == 0;
    if (!held) into.append(codes[i]);
  }
}

// Every parameter whose key is stored takes the stored value's contents.
void SubaOverlayValues(ZcArray<KxCrParam>& params, const KxRsAppliedSubassembly& applied, bool gripValues) {
  // A parameter without a stored value keeps the one the type supplied, so only values that were
  // changed override the type's defaults.
  for (int i = 0; i < params.length(); ++i) {
    const KxRsParamValue* stored = gripValues ? applied.gripPointParamByKey(params[i].key())
                                              : applied.changedParamByKey(params[i].key());
    if (stored != nullptr) params[i].setParamValue(*stored);
  }
}

}  // namespace

// The other constructor delegates to this one, so m_applied exists from the start, and the methods
// use it without a null test. The base setName is called directly because the one of this class
// also makes a write check and consults the naming hooks.
KxDbSubassembly::KxDbSubassembly() : m_applied(new KxRsAppliedSubassembly) {
  m_applied->setOwnerDbObject(this);
  KxDbStyleEntity::setName(CString());
}

// Delegating first matters: copyFrom deletes the current m_applied and so needs a valid pointer
// there.
KxDbSubassembly::KxDbSubassembly(const KxDbSubassembly& other) : KxDbSubassembly() { copyFrom(other); }

KxDbSubassembly& KxDbSubassembly::operator=(const KxDbSubassembly& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

KxDbSubassembly::~KxDbSubassembly() { delete m_applied; }

// Copies the calculated result along with the inputs, so nothing is recalculated. The link is
// copied as it is: the copy still refers to the same assembly and base subassembly as the source.
void KxDbSubassembly::copyFrom(const KxDbSubassembly& other) {
  // The host entity properties and the whole KxDbStyleEntity part (name,
  // description, stamps, style and the rest).
  KxDbStyleEntity::operator=(other);
  m_assemblyId = other.m_assemblyId;
  m_position = other.m_position;
  m_link = other.m_link;
  m_typeName = other.m_typeName;
  m_libraryItemName = other.m_libraryItemName;
  m_gripPointModified = other.m_gripPointModified;
  // The new copy is complete before the old object is deleted, so m_applied never points to freed
  // memory. The copy is then made to report to this entity instead of the source.
  auto* copy = new KxRsAppliedSubassembly(*other.m_applied);
  delete m_applied;
  m_applied = copy;
  m_applied->setOwnerDbObject(this);
}

// --- type ---

void KxDbSubassembly::setSubassemblyBaseClassName(const CString& name) {
  assertReadEnabled();
  m_typeName = name;
  // The lookup uses m_typeName, so the name has to be stored first. If no type is found, the given
  // name also serves as the library item name.
  const KxCrSubassembly* type = subassemblyBaseClass();
  m_libraryItemName = type != nullptr ? type->name() : name;
}

CString KxDbSubassembly::subassemblyBaseClassName() const {
  assertReadEnabled();
  return m_typeName;
}

// Gives null both when no lookup hook is installed and when the hook does not know the name, so
// each caller has to test the result. The type is looked up anew on every call and not kept.
KxCrSubassembly* KxDbSubassembly::subassemblyBaseClass() const {
  const auto lookup = kxcr::links().subassemblyType;
  return lookup != nullptr ? lookup(m_typeName) : nullptr;
}

// --- link and place ---

ZcDbObjectId KxDbSubassembly::idAssembly() const {
  assertReadEnabled();
  return m_assemblyId;
}
void KxDbSubassembly::setIdAssembly(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_assemblyId = id;
}
ZcGePoint2d KxDbSubassembly::position() const {
  assertReadEnabled();
  return m_position;
}
// The point holds only until calculate derives the position from the link again; a lasting move
// has to be made through the link's shift.
void KxDbSubassembly::setPosition(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_position = point;
}
KxDbSubassembly::BasePointLink KxDbSubassembly::basePointLink() const {
  assertReadEnabled();
  return m_link;
}
// A base subassembly id in the link takes precedence: calculate then ignores the assembly offset
// number.
void KxDbSubassembly::setBasePointLink(const BasePointLink& link) {
  assertWriteEnabled();
  m_link = link;
}
CString KxDbSubassembly::libraryItemName() const {
  assertReadEnabled();
  return m_libraryItemName;
}
void KxDbSubassembly::setLibraryItemName(const CString& name) {
  assertWriteEnabled();
  m_libraryItemName = name;
}
int KxDbSubassembly::isGripPointModified() const {
  assertReadEnabled();
  return m_gripPointModified;
}
void KxDbSubassembly::setGripPointModified(int modified) {
  assertWriteEnabled();
  m_gripPointModified = modified;
}

// --- evaluation ---

void KxDbSubassembly::calculate() {
  assertWriteEnabled();
  // Without a type even the position stays as it was, so the old result and the old position still
  // belong together.
  if (subassemblyBaseClass() == nullptr) return;
  const ZcGeVector2d shift(m_link.shiftX, m_link.shiftY);
  // Attached to a point of another subassembly: a base point at (3.5, -0.1) with a shift of (0.5,
  // 0) puts this one at (4, -0.1). The base must be calculated before this entity, since its last
  // result is read. If it cannot be opened, the old position is used.
  if (!m_link.baseSubassemblyId.isNull()) {
    KxDbSubassembly* base = nullptr;
    if (zcdbOpenObject(base, m_link.baseSubassemblyId, ZcDb::kForRead) == Zcad::eOk) {
      const KxRsCorridorPoint* point = base->pointByNumber(m_link.pointNumber);
      // The base no longer has the linked point, so there is no place to calculate from: position
      // and result stay as they were. The base has to be closed on this way out too.
      if (point == nullptr) {
        base->close();
        return;
      }
      m_position = point->asPoint2d() + shift;
      base->close();
    }
  } else if (!m_assemblyId.isNull()) {
    KxDbAssembly* assembly = nullptr;
    if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) == Zcad::eOk) {
      // Attached directly to the assembly: the offset number selects the assembly point to which
      // the shift is added.
      m_position = assembly->assemblyOffsetPosition(m_link.assemblyOffsetNumber) + shift;
      assembly->close();
    }
  } else {
    // With neither a base nor an assembly the shift itself is the position, measured from the
    // origin.
    m_position = ZcGePoint2d(m_link.shiftX, m_link.shiftY);
  }
  // The position must be final by now, because calculateCalcState passes it to the type as the
  // base point. The state is local, so the result has to be handed to m_applied before it goes out
  // of scope.
  KxCrCalculatedState state(objectId(), KxCrCalculatedState::kModeLayout);
  calculateCalcState(state);
  state.setAppliedSubassembly(m_applied);
  m_applied->setBaseSubassemblyId(objectId());
}

// Fills the state without changing the entity, so it can be called on one that is open for
// reading. Without a type the state is returned untouched.
void KxDbSubassembly::calculateCalcState(KxCrCalculatedState& state) const {
  assertReadEnabled();
  KxCrSubassembly* type = subassemblyBaseClass();
  if (type == nullptr) return;
  // Starts from a fresh state and keeps only the subassembly id, so that inputs or results left by
  // an earlier use cannot leak into this calculation. The mode becomes layout whatever the caller
  // had set.
  state = KxCrCalculatedState(state.subassemblyId(), KxCrCalculatedState::kModeLayout);
  KxCrParamValueMap stored;
  m_applied->getParamsChanged(stored, 1, 0);
  state.setInputParameters(stored);
  state.setSubassemblyBasePoint(m_position);
  KxDbAssembly* assembly = nullptr;
  // Marker points are optional: if the assembly is not set or cannot be opened, the calculation
  // goes on without them. The assembly is closed before the type runs, so the type's code does not
  // meet it held open here.
  if (!m_assemblyId.isNull() && zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) == Zcad::eOk) {
    ZcArray<KxCrMarkerPoint> markers;
    assembly->getMarkerPoints(markers);
    state.setMarkerPoints(markers);
    assembly->close();
  }
  type->calculate(state);
}

// --- parameters ---

void KxDbSubassembly::getInputParams(ZcArray<KxCrParam>& params, int option) const {
  assertReadEnabled();
  // Emptied before the type is looked up, so a missing type yields an empty array and not the
  // caller's old content.
  params.removeAll();
  const KxCrSubassembly* type = subassemblyBaseClass();
  if (type == nullptr) return;
  type->GetInputParameters(params, option);
  SubaOverlayValues(params, *m_applied, false);
}

// Gives the type's parameter with the stored value laid over it, for one key. On 0 the caller's
// param is not touched. The key must match exactly, including case.
int KxDbSubassembly::getInputParamByKey(const CString& key, KxCrParam& param) const {
  assertReadEnabled();
  const KxCrSubassembly* type = subassemblyBaseClass();
  if (type == nullptr) return 0;
  ZcArray<KxCrParam> params;
  type->GetInputParameters(params, 0);
  for (int i = 0; i < params.length(); ++i) {
    if (params[i].key() != key) continue;
    param = params[i];
    if (const KxRsParamValue* stored = m_applied->changedParamByKey(key); stored != nullptr)
      param.setParamValue(*stored);
    return 1;
  }
  return 0;
}

// Compares keys without case, unlike getInputParamByKey: for a parameter "Width", the key "width"
// gives 1 here and 0 there.
int KxDbSubassembly::isParamExist(const CString& key) const {
  assertReadEnabled();
  const KxCrSubassembly* type = subassemblyBaseClass();
  if (type == nullptr) return 0;
  ZcArray<KxCrParam> params;
  type->GetInputParameters(params, 0);
  for (int i = 0; i < params.length(); ++i)
    if (params[i].key().CompareNoCase(key.GetString()) == 0) return 1;
  return 0;
}

// The type derives the output values from m_applied, so they are as current as the last calculate.
void KxDbSubassembly::getOutputParams(ZcArray<KxCrParam>& params) const {
  assertReadEnabled();
  params.removeAll();
  if (const KxCrSubassembly* type = subassemblyBaseClass(); type != nullptr)
    type->GetOutputParameters(*m_applied, params);
}

// Works like getInputParams, but takes the stored values from the grip point parameters, which
// m_applied keeps apart from the changed ones.
void KxDbSubassembly::getParamsGripPoints(ZcArray<KxCrParam>& params) const {
  assertReadEnabled();
  params.removeAll();
  const KxCrSubassembly* type = subassemblyBaseClass();
  if (type == nullptr) return;
  type->GetGripPontsParameters(params);
  SubaOverlayValues(params, *m_applied, true);
}

// The value must not be null, since its key is read first. Any value stored earlier under that key
// is removed, so one key does not end up with two values. The result is not updated until
// calculate runs.
void KxDbSubassembly::setInputParamValue(KxRsParamValue* value, int copy) {
  assertWriteEnabled();
  m_applied->removeParamChanged(value->key());
  m_applied->addParamChanged(value, copy);
}
// The cast away from const goes together with copy = 1: a copy is asked for, so the caller's
// object is not to be taken over.
void KxDbSubassembly::setInputParamValue(const KxRsParamValue& value) {
  setInputParamValue(const_cast<KxRsParamValue*>(&value), 1);
}
void KxDbSubassembly::setGripPointsParamValue(KxRsParamValue* value, int copy) {
  assertWriteEnabled();
  m_applied->addParamGripPoints(value, copy);
}
void KxDbSubassembly::setGripPointsParamValue(const KxRsParamValue& value) {
  setGripPointsParamValue(const_cast<KxRsParamValue*>(&value), 1);
}

// --- codes ---

void KxDbSubassembly::getCodes(ZcArray<CString>& pointCodes, ZcArray<CString>& linkCodes,
                               ZcArray<CString>& shapeCodes, int clear) const {
  assertReadEnabled();
  // With clear = 0 the codes are added to what the arrays hold, which lets a caller gather the
  // codes of several subassemblies with each code listed once. The clearing happens before the
  // type test, so a missing type still gives empty arrays.
  if (clear != 0) {
    pointCodes.removeAll();
    linkCodes.removeAll();
    shapeCodes.removeAll();
  }
  if (subassemblyBaseClass() == nullptr) return;
  ZcArray<CString> codes;
  // Point and link codes are asked from m_applied by number, while the shapes further down carry
  // their codes themselves. The scratch array is emptied for every element so that codes do not
  // carry over.
  for (const KxRsCorridorPoint* point : m_applied->points()) {
    codes.removeAll();
    m_applied->getPointCodes(static_cast<int>(point->number()), codes);
    SubaAppendCodes(codes, pointCodes);
  }
  for (const KxRsCorridorLink* link : m_applied->links()) {
    codes.removeAll();
    m_applied->getLinkCodes(static_cast<int>(link->number()), codes);
    SubaAppendCodes(codes, linkCodes);
  }
  for (const KxRsCorridorShape* shape : m_applied->shapes()) {
    codes.removeAll();
    for (int i = 0; i < shape->codesCount(); ++i) codes.append(shape->codeAt(i));
    SubaAppendCodes(codes, shapeCodes);
  }
}

// Takes over the codes of another subassembly of the same type class. The class has to match
// because points and links are paired by number alone, and a number means the same element only
// within one type.
void KxDbSubassembly::copyCodes(const KxDbSubassembly& source) {
  assertWriteEnabled();
  KxCrSubassembly* mine = subassemblyBaseClass();
  KxCrSubassembly* theirs = source.subassemblyBaseClass();
  if (mine == nullptr || theirs == nullptr || mine->className() != theirs->className()) return;
  const KxRsAppliedSubassembly& from = *source.m_applied;
  ZcArray<CString> codes;
  // The index is used as the point number, so this relies on points being numbered from 0 without
  // gaps: three points are handled as 0, 1 and 2. The links below follow the same rule.
  for (int n = 0; n < m_applied->points().length(); ++n) {
    codes.removeAll();
    from.getPointCodes(n, codes);
    m_applied->setPointCodes(n, codes);
  }
  for (int n = 0; n < m_applied->links().length(); ++n) {
    codes.removeAll();
    from.getLinkCodes(n, codes);
    m_applied->setLinkCodes(n, codes);
  }
  // Codes may also be set through parameters. Those are copied too, because the next calculate
  // takes its inputs from the changed parameters and would otherwise work with the old codes.
  POSITION position = from.getStartСhangedParamPosition();
  while (position != nullptr) {
    CString key;
    KxRsParamValue* value = nullptr;
    from.getNextСhangedParamAssoc(position, key, value);
    // Only keys that begin with "codes" in any case qualify: "CodesTop" is copied, "Width" is not.
    if (value != nullptr && key.Left(5).CompareNoCase(L"codes") == 0) {
      m_applied->removeParamChanged(key);
      // Added as a copy, because the value still belongs to the source subassembly.
      m_applied->addParamChanged(value, 1);
    }
  }
}

// --- targets ---

void KxDbSubassembly::getTargets(ZcArray<KxRsTarget*>& targets, ZcDbObject* owner) const {
  assertReadEnabled();
  // Appends to targets without emptying it, so a caller can gather over several subassemblies. The
  // appended targets belong to the caller, as hasDistanceToSurface shows by deleting them. The
  // owner may be null; it is passed on to each target.
  KxCrCalculatedState state(objectId(), KxCrCalculatedState::kModeLayout);
  KxCrParamValueMap stored;
  m_applied->getParamsChanged(stored, 1, 0);
  // For a design section, the values redefined at that section win.
  if (const KxCrAssemblySection* section = KxCrAssemblySection::of(owner))
    if (const KxRsAppliedSubassembly* atSection = section->sectionAppliedAssembly().appliedSubassembly(objectId()))
      atSection->getParamsChanged(stored, 0, 1);
  state.setInputParameters(stored);
  const KxCrSubassembly* type = subassemblyBaseClass();
  if (type == nullptr) return;
  // The type fills an array of its own: a type that empties the array it
  // is given must not drop the targets gathered before.
  ZcArray<KxRsTarget*> own;
  type->GetTargets(own, state);
  for (KxRsTarget* target : own) {
    CString description;
    // A description stored in m_applied for the target's name replaces the one the type gave;
    // otherwise the type's stays.
    if (m_applied->getChangedTargetDescription(target->name(), description) != 0) target->setDescription(description);
    target->setSubassemblyId(objectId());
    target->setOwnerDbObject(owner);
    targets.append(target);
  }
}

// Asks the type first, which avoids building the targets when the answer is already no.
int KxDbSubassembly::hasDistanceToSurface() const {
  assertReadEnabled();
  const KxCrSubassembly* type = subassemblyBaseClass();
  if (type == nullptr || !type->hasDistanceToSurface()) return 0;
  ZcArray<KxRsTarget*> targets;
  getTargets(targets, nullptr);
  int found = 0;
  // The loop does not stop at the first match, because the remaining targets were created for this
  // call and still have to be deleted.
  for (KxRsTarget* target : targets) {
    if (static_cast<int>(target->type()) == 2) found = 1;
    delete target;
  }
  return found;
}

// --- points of the result ---

KxRsCorridorPoint* KxDbSubassembly::pointByNumber(int number) const {
  assertReadEnabled();
  // The pointer refers into m_applied and must not be kept across a copy into this entity, which
  // replaces that object.
  return m_applied->pointByNumber(number);
}

// An unknown number gives the subassembly's own position, so a caller that must tell a missing
// point apart should use pointByNumber.
ZcGePoint2d KxDbSubassembly::point2dByNumber(int number) const {
  assertReadEnabled();
  for (const KxRsCorridorPoint* point : m_applied->points())
    if (point->number() == number) return point->asPoint2d();
  return m_position;
}

// Linear search in which the strict comparison lets the first of equally distant points win.
// Without any points the result is 0, which can also be a valid point number, so check for points
// first.
int KxDbSubassembly::numberOfClosestPointTo(const ZcGePoint2d& point) const {
  assertReadEnabled();
  double best = 1e20;
  int number = 0;
  for (const KxRsCorridorPoint* candidate : m_applied->points()) {
    const double distance = candidate->asPoint2d().distanceTo(point);
    if (distance < best) {
      best = distance;
      number = static_cast<int>(candidate->number());
    }
  }
  return number;
}

// The distance is needed for the call to m_applied but is not passed on to the caller.
void KxDbSubassembly::getInformationOfClosestElementTo(const ZcGePoint2d& point, KxCr::SubassemblyElementType& kind,
                                                       CString& text) const {
  assertReadEnabled();
  double distance = 0.0;
  m_applied->getInformationOfClosestElementTo(point, kind, text, distance);
}

// --- naming ---

void KxDbSubassembly::setName(const CString& name) {
  assertWriteEnabled();
  CString unique = name;
  // The naming hooks run only for an entity that is in a database; elsewhere the name is taken as
  // given.
  if (database() != nullptr) {
    const kxcr::Links& links = kxcr::links();
    // If the hook reports that the assembly already has such a subassembly, the old name stays and
    // no error is returned. A caller that needs to know has to compare name() afterwards.
    if (links.subassemblyExist != nullptr && links.subassemblyExist(m_assemblyId, unique, 1) != 0) return;
    // Announced before the base stores the new name, because this->name() must still return the
    // old one here.
    if (links.renameObject != nullptr) links.renameObject(KxCr::kObjectSubassembly, this->name(), unique, objectId());
  }
  KxDbStyleEntity::setName(unique);
}

// On 0 the marker is unknown and data is left as it was.
int KxDbSubassembly::getMarkerData(int marker, GsMarkerData& data) const {
  assertReadEnabled();
  const auto found = m_markers.find(marker);
  if (found == m_markers.end()) return 0;
  data = found->second;
  return 1;
}

// --- host protocol ---

Zcad::ErrorStatus KxDbSubassembly::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The order of these writes is the record's format, and dwgInFields has to follow it field by
  // field. m_applied comes last and files itself.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_typeName);
  filer->writeHardPointerId(m_assemblyId);
  filer->writePoint2d(m_position);
  filer->writeInt32(m_link.assemblyOffsetNumber);
  filer->writeHardPointerId(m_link.baseSubassemblyId);
  filer->writeInt32(m_link.pointNumber);
  filer->writePoint2d(ZcGePoint2d(m_link.shiftX, m_link.shiftY));
  filer->writeString(name());
  filer->writeString(m_libraryItemName);
  return m_applied->dwgOutFields(filer);
}

Zcad::ErrorStatus KxDbSubassembly::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Read field by field into the entity: a failed read keeps what was read
  // before it.
  Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // Every stored version is read with the one layout, the library item name
  // from version 2 on.
  es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept);
  if (es != Zcad::eOk) return es;
  if ((es = filer->readString(m_typeName)) != Zcad::eOk) return es;
  ZcDbHardPointerId id;
  if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
  // The assembly id has to be in place before setName further down, whose check for an existing
  // name is made within this assembly.
  m_assemblyId = id;
  if ((es = filer->readPoint2d(&m_position)) != Zcad::eOk) return es;
  std::int32_t number = 0;
  if ((es = filer->readInt32(&number)) != Zcad::eOk) return es;
  m_link.assemblyOffsetNumber = number;
  if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
  m_link.baseSubassemblyId = id;
  if ((es = filer->readInt32(&number)) != Zcad::eOk) return es;
  m_link.pointNumber = number;
  ZcGePoint2d shift;
  if ((es = filer->readPoint2d(&shift)) != Zcad::eOk) return es;
  m_link.shiftX = shift.x;
  // The shift was filed as a single 2D point and is split into the two link fields again.
  m_link.shiftY = shift.y;
  CString name;
  if ((es = filer->readString(name)) != Zcad::eOk) return es;
  // This goes through the checking setName, so a name that the hook refuses leaves the previous
  // one in place. If the name is still empty afterwards, the type's name is used; that works
  // because the type name was read first.
  setName(name);
  if (const KxCrSubassembly* type = subassemblyBaseClass(); type != nullptr && this->name().IsEmpty())
    setName(type->name());
  if (version >= 2) {
    if ((es = filer->readString(m_libraryItemName)) != Zcad::eOk) return es;
  } else {
    // A version 1 record has no library item name, so the name settled above, possibly the type's,
    // stands in for it.
    m_libraryItemName = this->name();
  }
  m_applied->setOwnerDbObject(this);
  return m_applied->dwgInFields(filer);
}

// Built from the calculated points alone, so it is only as current as the last calculate. Without
// points the extents remain the default-constructed empty box.
Zcad::ErrorStatus KxDbSubassembly::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  for (const KxRsCorridorPoint* point : m_applied->points()) extents.addPoint(point->asPoint3d());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSubassembly::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker,
                                                 const ZcGePoint3d& pick, const ZcGePoint3d& last,
                                                 const ZcGeMatrix3d& view, ZcGePoint3dArray& snaps,
                                                 ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  snaps.setLogicalLength(0);
  for (const KxRsCorridorLink* link : m_applied->links()) {
    // A link read from a damaged record may lack a point: skipped, not
    // dereferenced.
    if (link->startPoint() == nullptr || link->endPoint() == nullptr) continue;
    // A temporary line for each link lets the host's own line code find the snap points. They are
    // collected in a separate array and then appended, so one link does not disturb what another
    // gave.
    ZcDbLine line(link->startPoint()->asPoint3d(), link->endPoint()->asPoint3d());
    ZcGePoint3dArray own;
    line.getOsnapPoints(mode, marker, pick, last, view, own, geomIds);
    for (const ZcGePoint3d& p : own) snaps.append(p);
  }
  // For these modes every calculated point is offered, which also covers points that no link uses.
  // A point at the end of a link can therefore appear twice.
  if (mode == ZcDb::kOsModeEnd || mode == ZcDb::kOsModeNode || mode == ZcDb::kOsModeNear)
    for (const KxRsCorridorPoint* point : m_applied->points()) snaps.append(point->asPoint3d());
  return Zcad::eOk;
}

// The matrix is not applied: the position follows from the link, so calculate puts the subassembly
// back where the link says however far it was moved. To move it, change the link.
Zcad::ErrorStatus KxDbSubassembly::transformBy(const ZcGeMatrix3d&) {
  assertWriteEnabled();
  calculate();
  m_recalcAssembly = 1;
  return Zcad::eOk;
}

// The copy constructor duplicates m_applied, so the clone and this entity can be changed and
// deleted independently. The caller owns the clone.
ZcRxObject* KxDbSubassembly::clone() const {
  assertReadEnabled();
  return new KxDbSubassembly(*this);
}

Zcad::ErrorStatus KxDbSubassembly::getClassID(GUID* classId) const {
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0xE93B9F28, 0xC306, 0x450A, {0xAE, 0xD8, 0xA8, 0xC4, 0x62, 0x07, 0xBB, 0xDC}};
  return Zcad::eOk;
}
