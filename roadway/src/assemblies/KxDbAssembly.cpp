/*
 * Keeps an assembly as a plan position and a list of offsets it owns, whose groups hold the ids of
 * subassemblies. The subassemblies are database objects of their own, so the queries collect ids
 * through getAllSubassemblies, then open them one at a time and skip those that fail to open.
 * Offset coordinates are relative to the position, so moving the assembly carries them along
 * without touching them. Transforms and grip moves set m_recalc, which the next plan drawing
 * outside a drag turns into a recalculation. Naming and erasing also go through the hooks of
 * kxcr::links(), any of which may be unset.
 */
#include "KxDbAssembly.h"

#include "KxCrAssemblySection.h"
#include "KxCrHooks.h"
#include "KxCrSubassembly.h"
#include "KxDbSubassembly.h"
#include "KxRsTarget.h"

#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <primitives/KxObGrips.h>
#include <primitives/KxObServices.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtDatabase.h>

const unsigned long KxDbAssembly::kCurrentVersionNumber = 2;

ZCRX_DXF_DEFINE_MEMBERS(KxDbAssembly, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBASSEMBLY",
                        kxcr::classAppText(L"KxCrObjects", L"Object of KxDbAssembly", 6, true))

namespace {

// A subassembly without a base class object counts as no marker.
bool AsmIsMarkerType(const KxDbSubassembly& subassembly) {
  KxCrSubassembly* type = subassembly.subassemblyBaseClass();
  return type != nullptr && type->className() == CString(L"MarkerPoint");
}

}  // namespace

// Offset 0 at (0, 0) stands for the assembly's own position. The loops that begin at index 1 rely
// on it being first in the list.
KxDbAssembly::KxDbAssembly() {
  auto* base = new KxRsAssemblyOffset(0, ZcGePoint2d(0, 0), CString());
  base->setOwnerDbObject(this);
  m_offsets.append(base);
}

// Delegates to the default constructor so that copyFrom finds a complete assembly; the base offset
// made there is deleted again when the other's offsets are copied.
KxDbAssembly::KxDbAssembly(const KxDbAssembly& other) : KxDbAssembly() { copyFrom(other); }

KxDbAssembly& KxDbAssembly::operator=(const KxDbAssembly& other) {
  // copyFrom deletes this assembly's offsets before it reads the other's, so copying onto itself
  // would lose them all.
  if (this != &other) copyFrom(other);
  return *this;
}

KxDbAssembly::~KxDbAssembly() {
  deleteOffsets();
  // Frees the grip tags still held, in case the grips were not released before the assembly goes.
  gripStatus(ZcDb::kGripsToBeDeleted);
}

void KxDbAssembly::deleteOffsets() {
  for (KxRsAssemblyOffset* offset : m_offsets) delete offset;
  // The storage goes too: no pointer to a deleted offset stays behind it.
  m_offsets.removeAll();
  m_offsets.setPhysicalLength(0);
}

void KxDbAssembly::copyFrom(const KxDbAssembly& other) {
  // The host entity properties and the whole KxDbStyleEntity part (name,
  // description, stamps, style and the rest).
  KxDbStyleEntity::operator=(other);
  m_styleSetId = other.m_styleSetId;
  m_position = other.m_position;
  deleteOffsets();
  for (const KxRsAssemblyOffset* offset : other.m_offsets) {
    // Each assembly deletes its own offsets, so they are copied one by one and never shared; the
    // copy's owner must be this assembly, not the source.
    auto* copy = new KxRsAssemblyOffset(*offset);
    copy->setOwnerDbObject(this);
    m_offsets.append(copy);
  }
  // A recalculation still pending in the source is not carried over.
  m_recalc = 0;
}

ZcDbObjectId KxDbAssembly::corridorStyleSet() const {
  assertReadEnabled();
  return m_styleSetId;
}
void KxDbAssembly::setCorridorStyleSet(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_styleSetId = id;
}
ZcGePoint2d KxDbAssembly::position() const {
  assertReadEnabled();
  return m_position;
}
void KxDbAssembly::setPosition(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_position = point;
}

int KxDbAssembly::offsetsCount() const {
  assertReadEnabled();
  return m_offsets.length();
}
// Takes a place in the list, not an offset number. The two differ once an offset is removed:
// without number 1, the list 0, 2 has number 2 at index 1. The index must be valid, as it is not
// tested here.
KxRsAssemblyOffset* KxDbAssembly::offsetAt(int index) const {
  assertReadEnabled();
  return m_offsets[index];
}
KxRsAssemblyOffset* KxDbAssembly::offsetAtNumber(int number) const {
  assertReadEnabled();
  for (KxRsAssemblyOffset* offset : m_offsets)
    if (offset->assemblyOffsetNumber() == number) return offset;
  return nullptr;
}

ZcGePoint2d KxDbAssembly::assemblyOffsetPosition(int number) const {
  assertReadEnabled();
  const KxRsAssemblyOffset* offset = offsetAtNumber(number);
  // An unknown number gives the assembly's position, the same answer as for a base offset at (0,
  // 0).
  if (offset == nullptr) return m_position;
  return ZcGePoint2d(m_position.x + offset->offset(), m_position.y + offset->elevation());
}

// Compares the distance from the point to each offset's absolute place. The test is strict, so a
// tie goes to the earlier offset: with the assembly at (100, 50) and offsets (0, 0) and (10, 0),
// the point (105, 50) is 5 away from both and gives the first. Without offsets the result is 0.
int KxDbAssembly::numberOfClosestAssemblyOffsetTo(const ZcGePoint2d& point) const {
  assertReadEnabled();
  double best = 1e20;
  int number = 0;
  for (const KxRsAssemblyOffset* offset : m_offsets) {
    const ZcGePoint2d at(m_position.x + offset->offset(), m_position.y + offset->elevation());
    if (const double d = at.distanceTo(point); d < best) {
      best = d;
      number = static_cast<int>(offset->assemblyOffsetNumber());
    }
  }
  return number;
}

// Takes ownership and overwrites whatever number the offset came with. The new number follows the
// last one, not the count: after 0, 1, 3 comes 4, and an empty list starts at 0.
void KxDbAssembly::appendAssemblyOffset(KxRsAssemblyOffset* offset) {
  assertWriteEnabled();
  const long last = m_offsets.isEmpty() ? -1 : m_offsets.last()->assemblyOffsetNumber();
  offset->setAssemblyOffsetNumber(static_cast<int>(last + 1));
  offset->setOwnerDbObject(this);
  m_offsets.append(offset);
}

// The ids come offset by offset, group by group, in the order each group keeps; recalculation runs
// in this order too.
void KxDbAssembly::getAllSubassemblies(ZcArray<ZcDbObjectId>& ids) const {
  assertReadEnabled();
  ids.removeAll();
  for (const KxRsAssemblyOffset* offset : m_offsets)
    for (int g = 0; g < offset->numGroups(); ++g) {
      const KxRsAssemblyGroup* group = offset->groupAt(g);
      for (int i = 0; i < group->numSubassemblies(); ++i) ids.append(group->subassemblyIdAt(i));
    }
}

// Maps each id to itself, so an id met twice leaves one entry and the group order is lost.
void KxDbAssembly::getAllSubassemblies(std::map<ZcDbObjectId, ZcDbObjectId>& ids) const {
  ZcArray<ZcDbObjectId> list;
  getAllSubassemblies(list);
  ids.clear();
  for (const ZcDbObjectId& id : list) ids[id] = id;
}

void KxDbAssembly::getCodes(ZcArray<CString>& pointCodes, ZcArray<CString>& linkCodes,
                            ZcArray<CString>& shapeCodes) const {
  assertReadEnabled();
  pointCodes.removeAll();
  linkCodes.removeAll();
  shapeCodes.removeAll();
  ZcArray<ZcDbObjectId> ids;
  getAllSubassemblies(ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbSubassembly* subassembly = nullptr;
    if (zcdbOpenObject(subassembly, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // The same three lists go to every subassembly that opens, so they are emptied once before the
    // loop and not inside it.
    subassembly->getCodes(pointCodes, linkCodes, shapeCodes, 0);
    subassembly->close();
  }
}

void KxDbAssembly::getMarkerPoints(ZcArray<KxCrMarkerPoint>& markers) const {
  assertReadEnabled();
  markers.removeAll();
  ZcArray<ZcDbObjectId> ids;
  getAllSubassemblies(ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbSubassembly* subassembly = nullptr;
    if (zcdbOpenObject(subassembly, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const auto& points = subassembly->appliedSubassembly()->points();
    // A marker whose result has no points yet is left out; otherwise its first point is listed
    // under the subassembly's name.
    if (AsmIsMarkerType(*subassembly) && !points.isEmpty()) {
      KxCrMarkerPoint marker;
      marker.name = subassembly->name();
      marker.point = points[0]->asPoint2d();
      markers.append(marker);
    }
    subassembly->close();
  }
}

void KxDbAssembly::getAllTargets(ZcArray<KxRsTarget*>& targets, ZcDbObject* owner) const {
  assertReadEnabled();
  // Drops the pointers without deleting the targets, so a caller that owns earlier ones must keep
  // hold of them elsewhere.
  targets.setLogicalLength(0);
  targets.setPhysicalLength(0);
  for (int i = 0; i < m_offsets.length(); ++i) {
    const KxRsAssemblyOffset* offset = m_offsets[i];
    // The first offset goes under a fixed title instead of its own name, which setName keeps equal
    // to the assembly's name.
    const CString name = i == 0 ? CString(L"Ось трассы") : offset->name();
    CString number;
    number.Format(L"%ld", offset->assemblyOffsetNumber());
    // Every offset gives two targets: number 2 yields O2 for its offset and E2 for its elevation.
    // appendAssemblyOffset builds the same keys for the design sections, so both places must
    // change together.
    for (const auto& [type, letter] : {std::pair{KxRsTarget::kTargetOffsetOfAssemblyOffset, L"O"},
                                       std::pair{KxRsTarget::kTargetElevationOfAssemblyOffset, L"E"}}) {
      auto* target = new KxRsTarget(name, CString(), type, CString(letter) + number);
      target->setOwnerDbObject(owner);
      targets.append(target);
    }
  }
  ZcArray<ZcDbObjectId> ids;
  getAllSubassemblies(ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbSubassembly* subassembly = nullptr;
    if (zcdbOpenObject(subassembly, id, ZcDb::kForRead) != Zcad::eOk) continue;
    subassembly->getTargets(targets, owner);
    subassembly->close();
  }
}

ZcGePoint2d KxDbAssembly::acadLocationPoint(int anchor) const {
  assertReadEnabled();
  ZcDbExtents box;
  // Seeded with the position, so the box is valid even without any calculated subassembly; every
  // known anchor then gives the position itself.
  box.addPoint(ZcGePoint3d(m_position.x, m_position.y, 0));
  ZcArray<ZcDbObjectId> ids;
  getAllSubassemblies(ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbSubassembly* subassembly = nullptr;
    if (zcdbOpenObject(subassembly, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // A subassembly without a result has the host's empty extents, whose
    // inverted corners would stretch the box to infinity: it adds nothing.
    ZcDbExtents own;
    if (subassembly->getGeomExtents(own) == Zcad::eOk && !subassembly->appliedSubassembly()->points().isEmpty()) {
      box.addPoint(own.minPoint());
      box.addPoint(own.maxPoint());
    }
    subassembly->close();
  }
  const double minX = box.minPoint().x, minY = box.minPoint().y;
  const double maxX = box.maxPoint().x, maxY = box.maxPoint().y;
  const double midX = (minX + maxX) * 0.5, midY = (minY + maxY) * 0.5;
  // Anchors 0 to 2 keep the assembly's own x and take top, middle and bottom; 3 to 11 go row by
  // row from the top, left to right. For a box from (0, 0) to (10, 4) and an assembly at x = 3,
  // anchor 0 is (3, 4), 4 is (5, 4) and 11 is (10, 0).
  switch (anchor) {
    case 0: return {m_position.x, maxY};
    case 1: return {m_position.x, midY};
    case 2: return {m_position.x, minY};
    case 3: return {minX, maxY};
    case 4: return {midX, maxY};
    case 5: return {maxX, maxY};
    case 6: return {minX, midY};
    case 7: return {midX, midY};
    case 8: return {maxX, midY};
    case 9: return {minX, minY};
    case 10: return {midX, minY};
    case 11: return {maxX, minY};
    default: return {0, 0};
  }
}

// Const for the assembly only: the subassemblies are opened for write and changed. The caller
// clears its own recalculation flag afterwards.
void KxDbAssembly::recalcAllSubassemblies(bool update) const {
  ZcArray<ZcDbObjectId> ids;
  getAllSubassemblies(ids);
  // Marker points are known only after a pass: a pass that met a marker
  // type is repeated once so that the others see them.
  for (int pass = 0; pass < 2; ++pass) {
    bool markers = false;
    for (const ZcDbObjectId& id : ids) {
      KxDbSubassembly* subassembly = nullptr;
      if (zcdbOpenObject(subassembly, id, ZcDb::kForWrite) == Zcad::eOk) {
        subassembly->calculate();
        markers = markers || AsmIsMarkerType(*subassembly);
        subassembly->close();
      }
      // Runs after the subassembly is closed, and once per pass, so with a marker present each id
      // is updated twice.
      if (update) kxdbUpdateEntity(id);
    }
    if (!markers) break;
  }
}

namespace {
// Points to an assembly only while its setName is asking the existence hook, and is null
// otherwise.
const KxDbAssembly* g_assemblyBeingNamed = nullptr;
}  // namespace

const KxDbAssembly* kxcr::assemblyBeingNamed() { return g_assemblyBeingNamed; }

void KxDbAssembly::setName(const CString& name) {
  assertWriteEnabled();
  // Fetched now because the rename hook needs the old name next to the new one.
  const CString old = this->name();
  // The uniqueness test finds the assembly itself too (through
  // kxcr::assemblyBeingNamed): its own name given again becomes "name (1)".
  CString unique = name;
  // An assembly outside a database takes the name as given, with no uniqueness test and no hook
  // called.
  if (database() != nullptr) {
    const kxcr::Links& links = kxcr::links();
    // Saved and put back rather than reset to null, so that a naming started from within another
    // leaves the outer one's pointer intact.
    const KxDbAssembly* outer = g_assemblyBeingNamed;
    g_assemblyBeingNamed = this;
    const int taken = links.objectExist != nullptr ? links.objectExist(KxCr::kObjectAssembly, unique, 1) : 0;
    g_assemblyBeingNamed = outer;
    // A nonzero answer refuses the name: the assembly and its first offset keep the old one.
    if (taken != 0) return;
    if (links.renameObject != nullptr) links.renameObject(KxCr::kObjectAssembly, old, unique, objectId());
  }
  KxDbStyleEntity::setName(unique);
  // A record read from a file may hold no offset at all: naming then reaches
  // for an offset 0 that is not there (a crash) unless it is looked for.
  if (!m_offsets.isEmpty()) m_offsets[0]->setName(unique);
}

// Sets the entity's name alone: no test, no rename hook, and the first offset keeps the name it
// had.
void KxDbAssembly::setNameWithoutCheck(const CString& name) { KxDbStyleEntity::setName(name); }

Zcad::ErrorStatus KxDbAssembly::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // From here on the order must match dwgInFields exactly: version, style set, style, position,
  // count, offsets. A field added on one side only would shift everything read after it.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_styleSetId);
  filer->writeHardPointerId(styleId());
  filer->writePoint2d(m_position);
  filer->writeInt32(m_offsets.length());
  for (const KxRsAssemblyOffset* offset : m_offsets)
    if ((es = offset->dwgOutFields(filer)) != Zcad::eOk) return es;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAssembly::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Read field by field into the assembly: a failed read keeps what was read
  // before it.
  Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // Every stored version is read with the one layout.
  es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept);
  if (es != Zcad::eOk) return es;
  ZcDbHardPointerId id;
  if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
  m_styleSetId = id;
  if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
  setStyleId(id);
  if ((es = filer->readPoint2d(&m_position)) != Zcad::eOk) return es;
  std::int32_t count = 0;
  if ((es = filer->readInt32(&count)) != Zcad::eOk) return es;
  // The base offset made by the constructor goes first, or it would stand beside the base offset
  // from the record. A count of zero or less then leaves no offsets at all.
  deleteOffsets();
  // Each new offset (number -1 until read) is owned by the assembly and
  // reads its record. They are made one at a time, as their records come,
  // rather than all N first: a damaged count would make that many offsets
  // (up to two thousand million) before the first read fails, exhausting
  // memory; the offsets a failed read leaves are the same up to the failure.
  for (std::int32_t i = 0; i < count; ++i) {
    auto* offset = new KxRsAssemblyOffset;
    offset->setOwnerDbObject(this);
    // Joins the list before its record is read, so that after a failed read the assembly still
    // owns it and deletes it.
    m_offsets.append(offset);
    if ((es = offset->dwgInFields(filer)) != Zcad::eOk) return es;
  }
  return Zcad::eOk;
}

// A fixed square of 10 by 10 around the position, whatever the offsets and subassemblies cover: at
// (100, 50) it runs from (95, 45) to (105, 55).
Zcad::ErrorStatus KxDbAssembly::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents(ZcGePoint3d(m_position.x - 5, m_position.y - 5, 0),
                        ZcGePoint3d(m_position.x + 5, m_position.y + 5, 0));
  return Zcad::eOk;
}

// Only the position is transformed, and its z is dropped. Offsets keep their relative coordinates,
// so a rotation or scaling moves the assembly's point without turning or stretching its layout.
Zcad::ErrorStatus KxDbAssembly::transformBy(const ZcGeMatrix3d& matrix) {
  assertWriteEnabled();
  ZcGePoint3d at(m_position.x, m_position.y, 0);
  at.transformBy(matrix);
  m_position.set(at.x, at.y);
  m_recalc = 1;
  return Zcad::eOk;
}

// Gives one snap point per offset, base included, whatever the snap mode asked for.
Zcad::ErrorStatus KxDbAssembly::getOsnapPoints(ZcDb::OsnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                              const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snaps,
                                              ZcDbIntArray&) const {
  assertReadEnabled();
  snaps.setLogicalLength(0);
  for (const KxRsAssemblyOffset* offset : m_offsets)
    snaps.append(ZcGePoint3d(m_position.x + offset->offset(), m_position.y + offset->elevation(), 0));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAssembly::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                             int) const {
  assertReadEnabled();
  // Kind 0 is the assembly's own grip; kind 1 carries an index into m_offsets. The base offset
  // gets no grip of its own, because it moves with the position.
  grips.append(grip_create(ZcGePoint3d(m_position.x, m_position.y, 0), new GripTag{0, 0}));
  for (int i = 1; i < m_offsets.length(); ++i) {
    const ZcGePoint3d at(m_position.x + m_offsets[i]->offset(), m_position.y + m_offsets[i]->elevation(), 0);
    grips.append(grip_create(at, new GripTag{1, i}));
  }
  return Zcad::eOk;
}

// The grip data holds the tag as a bare pointer, so the tag is also recorded in m_gripTags, from
// which gripStatus deletes it.
ZcDbGripData* KxDbAssembly::grip_create(const ZcGePoint3d& point, GripTag* tag) const {
  m_gripTags.append(tag);
  return new ZcDbGripData(point, tag, nullptr, nullptr, nullptr, &KxDbAssembly::grip_worldDraw,
                          &KxDbAssembly::grip_viewportDraw);
}

Zcad::ErrorStatus KxDbAssembly::moveGripPointsAt(const ZcDbVoidPtrArray& tags, const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  for (void* data : tags) {
    const auto* tag = static_cast<const GripTag*>(data);
    if (tag == nullptr) continue;
    // A tag of an offset removed since the grips were made is skipped: its
    // index would reach past the offsets.
    if (tag->kind == 0) {
      // Moving the position takes all offsets along; a grip of kind 1 changes one offset's
      // relative coordinates and nothing else.
      m_position.set(m_position.x + offset.x, m_position.y + offset.y);
    } else if (tag->kind == 1 && m_offsets.isValid(tag->index)) {
      KxRsAssemblyOffset* moved = m_offsets[tag->index];
      moved->setOffsetElevation(moved->offset() + offset.x, moved->elevation() + offset.y);
    } else {
      // Skips the flag below, so tags that move nothing cause no recalculation.
      continue;
    }
    m_recalc = 1;
  }
  return Zcad::eOk;
}

void KxDbAssembly::gripStatus(ZcDb::GripStat status) {
  // Other statuses leave the tags alone, since live grips still point to them.
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (GripTag* tag : m_gripTags) delete tag;
  // Emptied after the deletes, because the destructor calls gripStatus again and would otherwise
  // delete the same tags twice.
  m_gripTags.setLogicalLength(0);
}

bool KxDbAssembly::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                  ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize) {
  const auto* tag = grip != nullptr ? static_cast<const GripTag*>(grip->appData()) : nullptr;
  // A grip without a tag, or with a kind not made by getGripPoints, is reported as handled and
  // nothing is drawn for it.
  if (tag == nullptr || (tag->kind != 0 && tag->kind != 1)) return true;
  return kxobGripWorldDraw(tag->kind, grip->gripPoint(), draw, entityId, static_cast<int>(type), imageGripPoint,
                           gripSize, ZcGeVector2d::kXAxis);
}

void KxDbAssembly::grip_viewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&,
                                     ZcDbGripOperations::DrawType, ZcGePoint3d*, int) {}

Zcad::ErrorStatus KxDbAssembly::subErase(bool erasing) {
  const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing);
  // The rest is for erasing only: undoing an erase stops at the base class, as does an erase it
  // refuses.
  if (es != Zcad::eOk || !erasing) return es;
  const kxcr::Links& links = kxcr::links();
  if (links.removeObject != nullptr) links.removeObject(KxCr::kObjectAssembly, objectId());
  eraseRedSections();
  for (const KxRsAssemblyOffset* offset : m_offsets)
    for (int g = 0; g < offset->numGroups(); ++g) {
      const KxRsAssemblyGroup* group = offset->groupAt(g);
      // Goes backwards, so that a subassembly leaving its group while it is erased does not shift
      // the ids still to be visited.
      for (int i = group->numSubassemblies() - 1; i >= 0; --i) kxdbEraseObject(group->subassemblyIdAt(i));
    }
  return Zcad::eOk;
}

void KxDbAssembly::eraseRedSections() {
  ZcArray<ZcDbObjectId> sections;
  if (kxcr::links().objectIds != nullptr) kxcr::links().objectIds(KxCr::kObjectRedSection, sections);
  for (const ZcDbObjectId& id : sections) {
    ZcDbObject* section = nullptr;
    if (zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // The sections lie above the assemblies: their assembly comes through
    // what they offer the assemblies.
    const KxCrAssemblySection* applied = KxCrAssemblySection::of(section);
    // Decided before the section is closed, because applied belongs to the open object; the erase
    // then works from the id alone.
    const bool ours = applied != nullptr && applied->sectionAssemblyId() == objectId();
    section->close();
    if (!ours) continue;
    // The erase switch is turned on for this one call and then put back to what it was, so the
    // caller's setting survives.
    const int enabled = kxobIsEraseEnabled();
    kxobSetEraseEnabled(1);
    kxdbEraseEntity(id);
    kxobSetEraseEnabled(enabled);
  }
}

ZcRxObject* KxDbAssembly::clone() const {
  assertReadEnabled();
  return new KxDbAssembly(*this);
}

// Callers recognise the class by this fixed id, so it has to stay the same for as long as the
// class exists.
Zcad::ErrorStatus KxDbAssembly::getClassID(GUID* classId) const {
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0xD97DABDA, 0xA412, 0x4C54, {0xA7, 0x54, 0x79, 0xBC, 0x70, 0x34, 0x65, 0xBF}};
  return Zcad::eOk;
}
