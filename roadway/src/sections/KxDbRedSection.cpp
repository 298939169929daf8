// The design section's model: fields, copies, targets, the assembly it
// applies, names, erasing and filing. Its drawing is KxDbRedSectionDraw.cpp.
#include "KxDbRedSection.h"
#include <primitives/KxDbFiling.h>

#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxDbSubassembly.h"
#include "KxRsTarget.h"

#include <KxScExports.h>
#include <KxDbSampleLine.h>
#include <db/DwgFiler.h>

// The number dwgOutFields puts ahead of its own fields and dwgInFields branches on. A change to
// the order or kind of the filed fields needs a higher number and a branch for the older ones, or
// existing drawings would be read out of step.
const unsigned long KxDbRedSection::kCurrentVersionNumber = 4;

ZCRX_DXF_DEFINE_MEMBERS(KxDbRedSection, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBREDSECTION",
                        kxcr::classAppText(L"KxCrObjects", L"Object of KxDbRedSection", 6, true))

namespace {

void RsDeleteTargets(ZcArray<KxRsTarget*>& targets) {
  for (KxRsTarget* target : targets) delete target;
  targets.setLogicalLength(0);
}

// "O12" / "E12" of an assembly offset, letters in any case.
bool RsIsOffsetKey(const CString& key, int number) {
  CString digits;
  digits.Format(L"%d", number);
  return key.CompareNoCase((CString(L"O") + digits).GetString()) == 0 ||
         key.CompareNoCase((CString(L"E") + digits).GetString()) == 0;
}

// Codes are told apart without regard to case and the first spelling stays: with Top held, TOP and
// Datum coming in give Top, Datum. The array into is added to, not emptied, which lets getCodes
// call this once per object.
void RsAppendNewCodes(const ZcArray<CString>& codes, ZcArray<CString>& into) {
  for (const CString& code : codes) {
    bool held = false;
    for (int i = 0; i < into.length() && !held; ++i) held = into[i].CompareNoCase(code.GetString()) == 0;
    if (!held) into.append(code);
  }
}

}  // namespace

KxDbRedSection::KxDbRedSection() : m_targets(0, 8) { m_applied.setOwnerDbObject(this); }

KxDbRedSection::KxDbRedSection(const KxDbRedSection& other) : KxDbStyleEntity(other), m_targets(0, 8) {
  m_applied.setOwnerDbObject(this);
  copyFrom(other);
}

KxDbRedSection& KxDbRedSection::operator=(const KxDbRedSection& other) {
  // copyFrom deletes the stored targets before it reads the other's, so assigning a section to
  // itself would lose them all.
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  copyFrom(other);
  return *this;
}

KxDbRedSection::~KxDbRedSection() { RsDeleteTargets(m_targets); }

void KxDbRedSection::copyFrom(const KxDbRedSection& other) {
  setPropertiesFrom(&other, true);
  m_assemblyId = other.m_assemblyId;
  m_sampleLineId = other.m_sampleLineId;
  m_profileId = other.m_profileId;
  m_applied = other.m_applied;
  m_applied.setOwnerDbObject(this);
  m_scaleH = other.m_scaleH;
  m_scaleV = other.m_scaleV;
  m_insertion = other.m_insertion;
  m_origin = other.m_origin;
  m_normal = other.m_normal;
  m_styleSetId = other.m_styleSetId;
  RsDeleteTargets(m_targets);
  for (const KxRsTarget* target : other.m_targets) {
    // Each target is duplicated, since every section deletes the targets it stores; sharing the
    // pointers would delete them twice.
    auto* copy = new KxRsTarget(*target);
    copy->setOwnerDbObject(this);
    m_targets.append(copy);
  }
}

// --- fields ---

ZcDbObjectId KxDbRedSection::sampleLineId() const {
  assertReadEnabled();
  return m_sampleLineId;
}
void KxDbRedSection::setSampleLineId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sampleLineId = id;
}
ZcDbObjectId KxDbRedSection::assemblyId() const {
  assertReadEnabled();
  return m_assemblyId;
}
ZcDbObjectId KxDbRedSection::profileId() const {
  assertReadEnabled();
  return m_profileId;
}
void KxDbRedSection::setProfileId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_profileId = id;
}
ZcDbObjectId KxDbRedSection::corridorStyleSet() const {
  assertReadEnabled();
  return m_styleSetId;
}
void KxDbRedSection::setCorridorStyleSet(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_styleSetId = id;
}
const KxRsAppliedAssembly& KxDbRedSection::appliedAssembly() const {
  assertReadEnabled();
  return m_applied;
}
KxRsAppliedAssembly& KxDbRedSection::appliedAssembly() {
  assertReadEnabled();
  return m_applied;
}
ZcGePoint3d KxDbRedSection::originPoint() const {
  assertReadEnabled();
  return m_origin;
}
ZcGePoint2d KxDbRedSection::insertionPoint() const {
  assertReadEnabled();
  return m_insertion;
}
ZcGeVector3d KxDbRedSection::planeNormal() const {
  assertReadEnabled();
  return m_normal;
}
double KxDbRedSection::drawScaleHorizontal() const {
  assertReadEnabled();
  return m_scaleH;
}
double KxDbRedSection::drawScaleVertical() const {
  assertReadEnabled();
  return m_scaleV;
}

// --- targets ---

void KxDbRedSection::removeAllTargets() {
  assertWriteEnabled();
  RsDeleteTargets(m_targets);
}

void KxDbRedSection::setTargets(const ZcArray<KxRsTarget*>& targets, int copy) {
  // The stored targets are deleted before the new ones are read, so the array must not hold
  // pointers got from the getTargets overloads that fill an array.
  removeAllTargets();
  addTargets(targets, copy);
}

void KxDbRedSection::addTargets(const ZcArray<KxRsTarget*>& targets, int copy) {
  assertWriteEnabled();
  for (KxRsTarget* target : targets) {
    // A null entry (a caller's slip) would be stored and then dereferenced
    // when every target is given its owner, a crash: it is passed over.
    if (target == nullptr) continue;
    // With copy at 0 the section takes over the caller's object and will delete it; otherwise the
    // caller keeps its own. Unlike in addTarget, a stored target of the same name is not replaced.
    m_targets.append(copy == 0 ? target : new KxRsTarget(*target));
  }
  for (KxRsTarget* target : m_targets) target->setOwnerDbObject(this);
}

void KxDbRedSection::addTarget(KxRsTarget* target, int copy) {
  assertWriteEnabled();
  // A null target would be dereferenced for its name and owner, a crash.
  if (target == nullptr) return;
  KxRsTarget* put = copy == 0 ? target : new KxRsTarget(*target);
  put->setOwnerDbObject(this);
  for (int i = 0; i < m_targets.length(); ++i) {
    if (m_targets[i]->name() != target->name()) continue;
    // With copy at 0 the target passed in may be the very one stored under that name; deleting it
    // then would leave a dangling pointer in its place.
    if (m_targets[i] != put) delete m_targets[i];
    m_targets[i] = put;
    return;
  }
  m_targets.append(put);
}

void KxDbRedSection::getTargets(ZcArray<KxRsTarget*>& out) const {
  assertReadEnabled();
  // Hands out the stored pointers: they stay owned by the section, and a call that removes targets
  // makes them invalid. Earlier contents of out are replaced, while the overload with a
  // subassembly id appends.
  out = m_targets;
}

void KxDbRedSection::getTargets(ZcArray<KxRsTarget*>& out, const ZcDbObjectId& subassemblyId) const {
  assertReadEnabled();
  for (KxRsTarget* target : m_targets)
    if (target->subassemblyId() == subassemblyId) out.append(target);
}

// The caller owns these copies and must delete them; they have no owner object, and changes to
// them do not reach the section.
ZcArray<KxRsTarget*> KxDbRedSection::getTargets() const {
  assertReadEnabled();
  ZcArray<KxRsTarget*> copies;
  for (const KxRsTarget* target : m_targets) {
    auto* copy = new KxRsTarget(*target);
    copy->setOwnerDbObject(nullptr);
    copies.append(copy);
  }
  return copies;
}

ZcArray<KxRsTarget*> KxDbRedSection::getTargets(const ZcDbObjectId& subassemblyId) const {
  assertReadEnabled();
  ZcArray<KxRsTarget*> copies;
  for (const KxRsTarget* target : m_targets) {
    if (target->subassemblyId() != subassemblyId) continue;
    auto* copy = new KxRsTarget(*target);
    copy->setOwnerDbObject(nullptr);
    copies.append(copy);
  }
  KxDbSubassembly* subassembly = nullptr;
  // The emptiness test comes first, so the subassembly is opened only when there is a copy to
  // describe, and this return leaves no open object behind. If it does not open, the copies keep
  // the descriptions they have.
  if (copies.isEmpty() || zcdbOpenObject(subassembly, subassemblyId, ZcDb::kForRead) != Zcad::eOk) return copies;
  for (KxRsTarget* copy : copies) {
    CString description;
    if (subassembly->appliedSubassembly()->getChangedTargetDescription(copy->name(), description) != 0)
      copy->setDescription(description);
  }
  subassembly->close();
  return copies;
}

// --- assembly ---

void KxDbRedSection::setAssemblyId(const ZcDbObjectId& id, int takeStyleSet) {
  removeAllTargets();
  m_assemblyId = id;
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, id, ZcDb::kForRead) != Zcad::eOk) return;
  ZcArray<KxRsTarget*> fresh;
  assembly->getAllTargets(fresh, this);
  // The objects in fresh are handed over, not copied, so they must not be deleted here.
  addTargets(fresh, 0);
  if (takeStyleSet != 0) m_styleSetId = assembly->corridorStyleSet();
  m_applied.clearAssemblyShiftOffsetElevation();
  for (int i = 0; i < assembly->offsetsCount(); ++i) {
    const KxRsAssemblyOffset* offset = assembly->offsetAt(i);
    m_applied.setAssemblyShiftOffsetElevation(static_cast<int>(offset->assemblyOffsetNumber()),
                                              offset->offsetElevation());
  }
  assembly->close();
}

void KxDbRedSection::reloadTargets() {
  assertWriteEnabled();
  ZcArray<KxRsTarget*> fresh;
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) == Zcad::eOk) {
    assembly->getAllTargets(fresh, this);
    assembly->close();
  }
  // What the old targets hold is carried over to the fresh one with the same subassembly and key.
  // An old target taken over is deleted and removed at i without stepping on, since the next one
  // moves into its place.
  for (KxRsTarget* target : fresh) {
    for (int i = 0; i < m_targets.length();) {
      KxRsTarget* old = m_targets[i];
      if (old->subassemblyId() == target->subassemblyId() && old->key() == target->key()) {
        *target = *old;
        target->setOwnerDbObject(this);
        delete old;
        m_targets.removeAt(i);
      } else {
        ++i;
      }
    }
  }
  // What is left matched no fresh target and goes; the fresh objects then become the section's
  // own.
  RsDeleteTargets(m_targets);
  m_targets = fresh;
  for (KxRsTarget* target : m_targets) target->setOwnerDbObject(this);
}

void KxDbRedSection::removeSubassembly(const ZcDbObjectId& subassemblyId) {
  assertWriteEnabled();
  m_applied.removeAppliedSubassembly(subassemblyId);
  // Going from the end keeps the indexes still to be visited right after removeAt.
  for (int i = m_targets.length() - 1; i >= 0; --i) {
    if (m_targets[i]->subassemblyId() != subassemblyId) continue;
    delete m_targets[i];
    m_targets.removeAt(i);
  }
}

void KxDbRedSection::removeAssemblyOffset(int number) {
  assertWriteEnabled();
  m_applied.removeAssemblyShiftOffsetElevation(number);
  for (int i = m_targets.length() - 1; i >= 0; --i) {
    // Only targets without a subassembly id are looked at. For number 2 this removes O2 and E2,
    // keeps O21, and keeps a subassembly's own target even if its key is E2.
    if (!m_targets[i]->subassemblyId().isNull() || !RsIsOffsetKey(m_targets[i]->key(), number)) continue;
    delete m_targets[i];
    m_targets.removeAt(i);
  }
}

void KxDbRedSection::getCodes(ZcArray<CString>& pointCodes, ZcArray<CString>& linkCodes,
                              ZcArray<CString>& shapeCodes) const {
  assertReadEnabled();
  ZcArray<KxRsCorridorPoint*> points;
  ZcArray<KxRsCorridorLink*> links;
  ZcArray<KxRsCorridorShape*> shapes;
  m_applied.getPoints(points);
  m_applied.getLinks(links);
  m_applied.getShapes(shapes);
  ZcArray<CString> codes;
  for (const KxRsCorridorPoint* point : points) {
    point->getCodes(codes);
    RsAppendNewCodes(codes, pointCodes);
  }
  for (const KxRsCorridorLink* link : links) {
    link->getCodes(codes);
    RsAppendNewCodes(codes, linkCodes);
  }
  for (const KxRsCorridorShape* shape : shapes) {
    // A shape gives its codes one by one, so the array is emptied by hand; otherwise codes of the
    // last link and of earlier shapes would be added as this shape's.
    codes.setLogicalLength(0);
    for (int i = 0; i < shape->codesCount(); ++i) codes.append(shape->codeAt(i));
    RsAppendNewCodes(codes, shapeCodes);
  }
}

// --- extents of the applied points ---

void KxDbRedSection::getBoundaries(ZcGePoint2d& upperLeft, ZcGePoint2d& lowerRight) const {
  assertReadEnabled();
  // Elevations get the origin's z added, offsets stay as they are. Points (-5, 1) and (4, -2) with
  // z at 100 give upper left (-5, 101) and lower right (4, 98). Without points both arguments keep
  // their values.
  ZcArray<KxRsCorridorPoint*> points;
  m_applied.getPoints(points);
  for (int i = 0; i < points.length(); ++i) {
    const double x = points[i]->offset();
    const double y = points[i]->elevation() + m_origin.z;
    if (i == 0) {
      upperLeft.set(x, y);
      lowerRight.set(x, y);
      continue;
    }
    upperLeft.x = std::min(upperLeft.x, x);
    lowerRight.x = std::max(lowerRight.x, x);
    upperLeft.y = std::max(upperLeft.y, y);
    lowerRight.y = std::min(lowerRight.y, y);
  }
}

void KxDbRedSection::getMinMaxElevations(double& minElevation, double& maxElevation) const {
  assertReadEnabled();
  minElevation = maxElevation = 0.0;
  ZcArray<KxRsCorridorPoint*> points;
  m_applied.getPoints(points);
  if (points.isEmpty()) return;
  // Starting from a real point and not from 0 keeps 0 out of the range: elevations 3 and 5 with z
  // at 100 give 103 and 105. Without points both results are plain 0, with no z added.
  minElevation = maxElevation = points[0]->elevation();
  for (const KxRsCorridorPoint* point : points) {
    minElevation = std::min(minElevation, point->elevation());
    maxElevation = std::max(maxElevation, point->elevation());
  }
  minElevation += m_origin.z;
  maxElevation += m_origin.z;
}

int KxDbRedSection::getMinMax2DPoints(ZcGePoint2d& minPoint, ZcGePoint2d& maxPoint) const {
  assertReadEnabled();
  ZcArray<KxRsCorridorPoint*> points;
  m_applied.getPoints(points);
  // Unlike in getBoundaries, elevations stay relative to the section here, without the origin's z.
  // An answer of 0 means no points, with both arguments untouched.
  if (points.isEmpty()) return 0;
  minPoint = maxPoint = points[0]->asPoint2d();
  for (const KxRsCorridorPoint* point : points) {
    minPoint.set(std::min(minPoint.x, point->offset()), std::min(minPoint.y, point->elevation()));
    maxPoint.set(std::max(maxPoint.x, point->offset()), std::max(maxPoint.y, point->elevation()));
  }
  return 1;
}

// --- name ---

void KxDbRedSection::setName(const CString& name) {
  assertWriteEnabled();
  const CString old = this->name();
  CString unique = name;
  // Outside a database the name is set without asking the hooks. Inside one, a name that the
  // objectExist hook reports as held is refused silently and the old one stays, so callers must
  // read the name back to know.
  if (database() != nullptr) {
    const kxcr::Links& links = kxcr::links();
    if (links.objectExist != nullptr && links.objectExist(KxCr::kObjectRedSection, unique, 1) != 0) return;
    if (links.renameObject != nullptr) links.renameObject(KxCr::kObjectRedSection, old, unique, objectId());
  }
  KxDbStyleEntity::setName(unique);
}

// --- erasing ---

void KxDbRedSection::linkSampleLine(bool link) const {
  // The switch goes to 0 before the line is written and to 1 afterwards, also when the line does
  // not open; an early return added between the two would leave it at 0.
  kxscSetLineRactorActive(0);
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, m_sampleLineId, ZcDb::kForWrite) == Zcad::eOk) {
    line->setRedSectionId(link ? objectId() : ZcDbObjectId::kNull);
    line->close();
  }
  kxscSetLineRactorActive(1);
}

Zcad::ErrorStatus KxDbRedSection::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  if (kxcr::links().removeObject != nullptr) kxcr::links().removeObject(KxCr::kObjectRedSection, objectId());
  // Erased with its sample line: the line drops its links itself.
  if (!m_sampleLineId.isNull() && idParenForErase() == m_sampleLineId) return Zcad::eOk;
  // An unerase gives the line its design section back: clearing the link
  // then as well would lose it, leaving a section in the drawing that its
  // sample line no longer knows (an assembly's unerase brings its sections
  // back this way).
  linkSampleLine(!erasing);
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbRedSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // From here on the order must match dwgInFields field by field. The number of targets goes ahead
  // of them, since the reader has no other mark for their end.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_assemblyId);
  filer->writeHardPointerId(m_sampleLineId);
  filer->writeHardPointerId(m_profileId);
  filer->writeHardPointerId(m_styleSetId);
  filer->writeUInt32(static_cast<std::uint32_t>(m_targets.length()));
  for (const KxRsTarget* target : m_targets)
    if ((es = target->dwgOutFields(filer)) != Zcad::eOk) return es;
  if ((es = m_applied.dwgOutFields(filer)) != Zcad::eOk) return es;
  filer->writePoint2d(ZcGePoint2d(m_scaleH, m_scaleV));
  filer->writePoint2d(m_insertion);
  filer->writePoint3d(m_origin);
  filer->writeVector3d(m_normal);
  return filer->filerStatus();
}

// Read in place: what was read before a damaged field stays.
Zcad::ErrorStatus KxDbRedSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  // Every read below stops at the first field the filer cannot read and
  // returns its status: reading on would make targets without end from a
  // damaged count, and a damaged record would be reported as read.
  ZcDbHardPointerId id;
  if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
  m_assemblyId = id;
  if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
  m_sampleLineId = id;
  if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
  m_profileId = id;
  if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
  m_styleSetId = id;
  // Filing in can reach an object that already holds targets; without this the ones read would be
  // added to them.
  RsDeleteTargets(m_targets);
  std::uint32_t count = 0;
  if ((es = filer->readUInt32(&count)) != Zcad::eOk) return es;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto* target = new KxRsTarget();
    target->setOwnerDbObject(this);
    // Stored before it is read, so that on a failure the section still owns it and its destructor
    // frees it.
    m_targets.append(target);
    if ((es = target->dwgInFields(filer)) != Zcad::eOk) return es;
  }
  m_applied.setOwnerDbObject(this);
  // Records below version 4 take the other reader for the applied assembly; the wrong one would
  // leave the filer out of step for the fields that follow.
  es = version >= 4 ? m_applied.dwgInFields(filer) : m_applied.dwgInFieldsNoVersion(filer);
  m_applied.setOwnerDbObject(this);
  if (es != Zcad::eOk) return es;
  ZcGePoint2d scales;
  if ((es = filer->readPoint2d(&scales)) != Zcad::eOk) return es;
  m_scaleH = scales.x;
  m_scaleV = scales.y;
  if ((es = filer->readPoint2d(&m_insertion)) != Zcad::eOk) return es;
  if ((es = filer->readPoint3d(&m_origin)) != Zcad::eOk) return es;
  // For version 1 m_normal keeps the value it has. Version 3 alone has one boolean more, read and
  // dropped below. So version 1 reads neither, 2 and 4 read the normal, and 3 reads both.
  if (version >= 2 && (es = filer->readVector3d(&m_normal)) != Zcad::eOk) return es;
  if (version == 3) {
    int dropped = 0;
    if ((es = filer->readBoolean(&dropped)) != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbRedSection::getClassID(GUID* classId) const {
  // A null destination would be written through, a crash.
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0x8641F3FE, 0x2477, 0x41AD, {0xB4, 0x03, 0x86, 0x8C, 0xE9, 0x07, 0x23, 0xDD}};
  return Zcad::eOk;
}

ZcRxObject* KxDbRedSection::clone() const {
  assertReadEnabled();
  // The clone has its own copies of the targets and belongs to the caller. It holds the same
  // sample line id, but the line's link is not changed.
  return new KxDbRedSection(*this);
}
