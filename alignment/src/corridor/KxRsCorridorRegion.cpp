#include "KxRsCorridorRegion.h"

#include "KxAgFiling.h"
#include "KxDbCorridor.h"

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

namespace {

// The smallest string and strip records: the version, the number, two empty
// strings and their empty arrays.
constexpr std::int64_t kCrgMinPolylineBytes = 4 + 4 + 2 + 2 + 4 + 4;
constexpr std::int64_t kCrgMinSurfaceBytes = 4 + 4 + 2 + 2 + 4 * 4 + 1 + 2 * 8;

template <class T>
void CrgDeleteAll(ZcArray<T*>& items) {
  for (int i = 0; i < items.length(); ++i) delete items[i];
  items.setPhysicalLength(0);
}

}  // namespace

KxRsCorridorRegion::KxRsCorridorRegion(ZcDbObject* owner)
    : KxRsCorridorItem(owner), m_polylines(0, 8), m_surfaces(0, 8), m_plan(nullptr), m_pStyleSet(new KxDbCorridorStyleSet()) {
  m_pStyleSet->setOwnerDbObject(owner);
}

KxRsCorridorRegion::KxRsCorridorRegion(const KxRsCorridorRegion& other) : KxRsCorridorRegion(nullptr) {
  *this = other;
}

KxRsCorridorRegion& KxRsCorridorRegion::operator=(const KxRsCorridorRegion& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  copyItemFields(other);
  m_bVisibility = other.m_bVisibility;
  polylineRemoveAll();
  for (int i = 0; i < other.m_polylines.length(); ++i) polylineAppend(new KxRsCorridorPolyline(*other.m_polylines[i]));
  surfaceRemoveAll();
  for (int i = 0; i < other.m_surfaces.length(); ++i) surfaceAppend(new KxRsCorridorSurface(*other.m_surfaces[i]));
  m_plan = other.m_plan;
  *m_pStyleSet = *other.m_pStyleSet;
  return *this;
}

KxRsCorridorRegion::~KxRsCorridorRegion() {
  CrgDeleteAll(m_polylines);
  CrgDeleteAll(m_surfaces);
  delete m_pStyleSet;
}

void KxRsCorridorRegion::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (int i = 0; i < m_polylines.length(); ++i) m_polylines[i]->setOwnerDbObject(owner);
  for (int i = 0; i < m_surfaces.length(); ++i) m_surfaces[i]->setOwnerDbObject(owner);
}

int KxRsCorridorRegion::visibility() const {
  assertReadEnabled();
  return m_bVisibility;
}
void KxRsCorridorRegion::setVisibility(int visibility) {
  assertWriteEnabled();
  m_bVisibility = visibility;
}

int KxRsCorridorRegion::polylineCount() const {
  assertReadEnabled();
  return m_polylines.length();
}
int KxRsCorridorRegion::polylineAppend(KxRsCorridorPolyline* polyline) {
  assertWriteEnabled();
  polyline->setOwnerDbObject(ownerDbObject());
  polyline->setOwnerRegion(this);
  m_polylines.append(polyline);
  return m_polylines.length() - 1;
}
KxRsCorridorPolyline* KxRsCorridorRegion::polylineAt(int index) const {
  assertReadEnabled();
  return m_polylines[index];
}
void KxRsCorridorRegion::polylineRemoveAt(int index) {
  assertWriteEnabled();
  delete m_polylines[index];
  m_polylines.removeAt(index);
}
void KxRsCorridorRegion::polylineRemoveAll() {
  assertWriteEnabled();
  CrgDeleteAll(m_polylines);
}
int KxRsCorridorRegion::polylineContains(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_polylines.length(); ++i)
    if (m_polylines[i]->name().CompareNoCase(name.GetString()) == 0) return 1;
  return 0;
}

int KxRsCorridorRegion::surfaceCount() const {
  assertReadEnabled();
  return m_surfaces.length();
}
int KxRsCorridorRegion::surfaceAppend(KxRsCorridorSurface* surface) {
  assertWriteEnabled();
  surface->setOwnerDbObject(ownerDbObject());
  surface->setOwnerRegion(this);
  m_surfaces.append(surface);
  return m_surfaces.length() - 1;
}
KxRsCorridorSurface* KxRsCorridorRegion::surfaceAt(int index) const {
  assertReadEnabled();
  return m_surfaces[index];
}
void KxRsCorridorRegion::surfaceRemoveAt(int index) {
  assertWriteEnabled();
  delete m_surfaces[index];
  m_surfaces.removeAt(index);
}
void KxRsCorridorRegion::surfaceRemoveAll() {
  assertWriteEnabled();
  CrgDeleteAll(m_surfaces);
}
int KxRsCorridorRegion::surfaceContains(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_surfaces.length(); ++i)
    if (m_surfaces[i]->name().CompareNoCase(name.GetString()) == 0) return 1;
  return 0;
}

KxRsAlignmentPlan& KxRsCorridorRegion::alignPlan() {
  assertReadEnabled();
  return m_plan;
}
const KxRsAlignmentPlan& KxRsCorridorRegion::alignPlan() const {
  assertReadEnabled();
  return m_plan;
}
KxDbCorridorStyleSet& KxRsCorridorRegion::styleSet() const { return *m_pStyleSet; }
KxDbCorridor* KxRsCorridorRegion::ownerCorridor() const { return KxDbCorridor::cast(ownerDbObject()); }

void KxRsCorridorRegion::draw(ZcGiWorldDraw* wd) const {
  assertReadEnabled();
  if (wd == nullptr || m_bVisibility == 0) return;
  ZcGiSubEntityTraits& traits = wd->subEntityTraits();
  for (int i = 0; i < m_polylines.length(); ++i) {
    traits.setSelectionMarker(i + 1);
    m_polylines[i]->draw(wd);
  }
  for (int i = 0; i < m_surfaces.length(); ++i) {
    traits.setSelectionMarker(KxDbCorridor::kSurfaceMarker);
    m_surfaces[i]->draw(wd);
  }
}

Zcad::ErrorStatus KxRsCorridorRegion::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ZcDbExtents box;
  for (int i = 0; i < m_polylines.length(); ++i) {
    ZcDbExtents part;
    if (m_polylines[i]->getGeomExtents(part) == Zcad::eOk) box.addExt(part);
  }
  for (int i = 0; i < m_surfaces.length(); ++i) {
    ZcDbExtents part;
    if (m_surfaces[i]->getGeomExtents(part) == Zcad::eOk) box.addExt(part);
  }
  return extents.set(box.minPoint(), box.maxPoint());
}

Zcad::ErrorStatus KxRsCorridorRegion::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  writeItemFields(filer);
  filer->writeBoolean(m_bVisibility != 0);
  filer->writeInt32(m_polylines.length());
  for (int i = 0; i < m_polylines.length(); ++i) m_polylines[i]->dwgOutFields(filer);
  filer->writeInt32(m_surfaces.length());
  for (int i = 0; i < m_surfaces.length(); ++i) m_surfaces[i]->dwgOutFields(filer);
  m_plan.dwgOutFields(filer);
  m_pStyleSet->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorRegion::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  // Everything is read aside and taken over only when the record is whole.
  int visibility = 1;
  const ItemFields item = readItemFields(filer);
  filer->readBoolean(&visibility);
  ZcDbObject* owner = ownerDbObject();
  ZcArray<KxRsCorridorPolyline*> polylines(0, 8);
  ZcArray<KxRsCorridorSurface*> surfaces(0, 8);
  KxRsAlignmentPlan plan(nullptr);
  auto* set = new KxDbCorridorStyleSet();
  set->setOwnerDbObject(m_pStyleSet->ownerDbObject() == m_pStyleSet ? nullptr : m_pStyleSet->ownerDbObject());
  auto fail = [&](Zcad::ErrorStatus es) {
    CrgDeleteAll(polylines);
    CrgDeleteAll(surfaces);
    delete set;
    return es != Zcad::eOk ? es : Zcad::eDwgObjectImproperlyRead;
  };
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return fail(filer->filerStatus());
  if (!kxag::countFits(filer, count, kCrgMinPolylineBytes))
    return fail(kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead));
  for (std::int32_t i = 0; i < count; ++i) {
    auto* polyline = new KxRsCorridorPolyline(owner);
    if (const Zcad::ErrorStatus es = polyline->dwgInFields(filer); es != Zcad::eOk) {
      delete polyline;
      return fail(es);
    }
    polylines.append(polyline);
  }
  if (filer->readInt32(&count) != Zcad::eOk) return fail(filer->filerStatus());
  if (!kxag::countFits(filer, count, kCrgMinSurfaceBytes))
    return fail(kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead));
  for (std::int32_t i = 0; i < count; ++i) {
    auto* surface = new KxRsCorridorSurface(owner);
    if (const Zcad::ErrorStatus es = surface->dwgInFields(filer); es != Zcad::eOk) {
      delete surface;
      return fail(es);
    }
    surfaces.append(surface);
  }
  if (const Zcad::ErrorStatus es = plan.dwgInFields(filer); es != Zcad::eOk) return fail(es);
  if (const Zcad::ErrorStatus es = set->dwgInFields(filer); es != Zcad::eOk) return fail(es);
  if (filer->filerStatus() != Zcad::eOk) return fail(filer->filerStatus());

  takeItemFields(item);
  m_bVisibility = visibility != 0 ? 1 : 0;
  CrgDeleteAll(m_polylines);
  CrgDeleteAll(m_surfaces);
  for (int i = 0; i < polylines.length(); ++i) {
    polylines[i]->setOwnerRegion(this);
    m_polylines.append(polylines[i]);
  }
  for (int i = 0; i < surfaces.length(); ++i) {
    surfaces[i]->setOwnerRegion(this);
    m_surfaces.append(surfaces[i]);
  }
  m_plan = plan;
  delete m_pStyleSet;
  m_pStyleSet = set;
  return Zcad::eOk;
}
