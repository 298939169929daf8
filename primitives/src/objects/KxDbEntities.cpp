// KxDbEntities: the container of plain host entities.
#include <primitives/KxDbEntities.h>

#include <primitives/KxDbArc.h>
#include <primitives/KxDbBreak.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbSpiral.h>
#include <primitives/KxDbSwitch.h>
#include <primitives/KxObClassText.h>

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <dbent/Circle.h>
#include <dbent/MText.h>
#include <dbent/Point.h>
#include <dbent/Spline.h>
#include <dbent/Text.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <rx/ZcRxClass.h>


namespace {

// A new entity of the kind in its default state; null for an unknown kind.
ZcDbEntity* CreateOfKind(int kind) {
  switch (kind) {
    case KxDbEntities::kPoint: return new ZcDbPoint();
    case KxDbEntities::kCircle: return new ZcDbCircle();
    case KxDbEntities::kSpiral: return new KxDbSpiral();
    case KxDbEntities::kBreak: return new KxDbBreak();
    case KxDbEntities::kSwitch: return new KxDbSwitch(ZcGePoint3d(0.0, 0.0, 0.0), 1);
    case KxDbEntities::kSpline: return new ZcDbSpline();
    case KxDbEntities::kText: return new ZcDbText();
    case KxDbEntities::kMText: return new ZcDbMText();
    case KxDbEntities::kLine: return new KxDbLine();
    case KxDbEntities::kArc: return new KxDbArc();
    default: return nullptr;
  }
}

}  // namespace

const std::uint32_t KxDbEntities::kCurrentVersionNumber = 1;

ZCRX_DXF_DEFINE_MEMBERS(KxDbEntities, L"AcDbEntity", 33, 4, 3071, L"KXDBENTITIES",
                        kxobClassAppText(L"Object of KxDbEntities", KxObAppTextSeparator::kSixTabs))

KxDbEntities::KxDbEntities() : m_entities(0, 8) {}

KxDbEntities::~KxDbEntities() { clear(); }

KxDbEntities::EntityType KxDbEntities::kindOf(const ZcDbEntity* entity) {
  if (entity == nullptr) return kUnknown;
  const ZcRxClass* cls = entity->isA();
  if (cls == nullptr) return kUnknown;
  if (cls == ZcDbPoint::desc()) return kPoint;
  if (cls == KxDbLine::desc()) return kLine;
  if (cls == KxDbArc::desc()) return kArc;
  if (cls == ZcDbCircle::desc()) return kCircle;
  if (cls == KxDbSpiral::desc()) return kSpiral;
  if (cls == KxDbBreak::desc()) return kBreak;
  if (cls == KxDbSwitch::desc()) return kSwitch;
  if (cls == ZcDbSpline::desc()) return kSpline;
  if (cls == ZcDbText::desc()) return kText;
  if (cls == ZcDbMText::desc()) return kMText;
  return kUnknown;
}

Zcad::ErrorStatus KxDbEntities::append(ZcDbEntity* entity) {
  assertWriteEnabled();
  if (entity == nullptr) return Zcad::eNullEntityPointer;
  if (kindOf(entity) == kUnknown) return Zcad::eIllegalEntityType;
  m_entities.append(entity);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbEntities::append(const ZcArray<ZcDbEntity*>& entities) {
  assertWriteEnabled();
  for (const ZcDbEntity* e : entities) {
    if (e == nullptr) return Zcad::eNullEntityPointer;
    if (kindOf(e) == kUnknown) return Zcad::eIllegalEntityType;
  }
  for (ZcDbEntity* e : entities) m_entities.append(e);
  return Zcad::eOk;
}

int KxDbEntities::count() const { return m_entities.length(); }

ZcDbEntity* KxDbEntities::at(int index) const {
  assertReadEnabled();
  return m_entities[index];
}

KxDbEntities::EntityType KxDbEntities::type(int index) const {
  assertReadEnabled();
  return kindOf(m_entities[index]);
}

void KxDbEntities::clear() {
  for (ZcDbEntity* e : m_entities) delete e;
  m_entities.setLogicalLength(0);
}

// The list can hold null entries: the caller writes the array directly
// through asArray(), and clear() skips nulls for that reason. Drawing,
// extents and writing skip them too; each would crash on a null entity.
bool KxDbEntities::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  // A null draw would crash at the first entity.
  if (mode == nullptr) return true;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  for (ZcDbEntity* e : m_entities) {
    if (e == nullptr) continue;
    traits.setTrueColor(e->entityColor());
    traits.setLineType(e->linetypeId());
    traits.setLineTypeScale(e->linetypeScale());
    mode->geometry().draw(e);
  }
  return true;
}

Zcad::ErrorStatus KxDbEntities::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  for (const ZcDbEntity* e : m_entities) {
    if (e == nullptr) continue;
    ZcDbExtents one;
    if (const Zcad::ErrorStatus es = e->getGeomExtents(one); es != Zcad::eOk) return es;
    extents.addExt(one);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbEntities::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  kxob::dwgOutVersion(filer, kCurrentVersionNumber);
  filer->writeInt32(m_entities.length());
  for (const ZcDbEntity* e : m_entities) {
    filer->writeUInt8(static_cast<std::uint8_t>(kindOf(e)));
    if (e != nullptr) e->dwgOutFields(filer);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbEntities::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  clear();
  std::int32_t n = 0;
  filer->readInt32(&n);
  for (std::int32_t i = 0; i < n; ++i) {
    // A damaged count would run the loop far past the end of the record:
    // reading ends with the first failed read.
    if (filer->filerStatus() != Zcad::eOk) break;
    std::uint8_t kind = 0;
    filer->readUInt8(&kind);
    if (filer->filerStatus() != Zcad::eOk) break;
    // The record holds no lengths: an entry of an unknown kind cannot be
    // skipped, so reading ends there with an error.
    ZcDbEntity* entity = CreateOfKind(kind);
    if (entity == nullptr) {
      filer->setFilerStatus(Zcad::eInvalidInput);
      break;
    }
    const Zcad::ErrorStatus es = entity->dwgInFields(filer);
    m_entities.append(entity);
    // An entity that refuses its own record (a newer version of its class
    // reads its version and stops, with the filer's status still clear)
    // leaves the stream out of step: reading on would report success for a
    // record that was not read. Its status becomes the filer's and reading
    // ends; the entity stays appended as it was read.
    if (es != Zcad::eOk) {
      if (filer->filerStatus() == Zcad::eOk) filer->setFilerStatus(es);
      break;
    }
  }
  return filer->filerStatus();
}
