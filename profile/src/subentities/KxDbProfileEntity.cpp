// The sub-entity base: common fields and filing, erase, the kinds' casts;
// the legacy generic curve and its conversion; the view conversions of the
// module.
#include "KxDbProfileEntity.h"
#include "KxDbProfileEntityCurve.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxPfViewMapping.h"
#include <primitives/KxDbFiling.h>

#include <cmath>

#include "KxPfViewFrame.h"
#include "KxPfClassText.h"

#include "KxDbAlignment.h"

#include <db/DwgFiler.h>

// --- view conversions ---

ZcGePoint3d kxpfGetAcadPoint(const ZcGePoint2d& stationElevation, const ZcDbObjectId& viewId) {
  KxPfViewFrame view;
  if (viewId.isNull() || kxpfViewFrame(view, viewId) != Zcad::eOk) return ZcGePoint3d::kOrigin;
  const ZcGePoint3d p = view.transToAcad(stationElevation, 1);
  return p;
}

ZcGePoint2d kxpfGetStElPoint(const ZcGePoint3d& point, const ZcDbObjectId& viewId) {
  KxPfViewFrame view;
  if (viewId.isNull() || kxpfViewFrame(view, viewId) != Zcad::eOk) return ZcGePoint2d(0, 0);
  const ZcGePoint2d p = view.transToStEl(point, 1);
  return p;
}

ZcGeVector3d kxpfGetAcadVector(const ZcGeVector2d& v, const ZcDbObjectId& viewId) {
  KxPfViewFrame view;
  if (viewId.isNull() || kxpfViewFrame(view, viewId) != Zcad::eOk) return ZcGeVector3d(0, 0, 0);
  const ZcGeVector3d d = view.transToAcad(ZcGePoint2d(v.x, v.y), 0) - view.transToAcad(ZcGePoint2d(0, 0), 0);
  return d;
}

ZcGeVector2d kxpfGetStElVector(const ZcGeVector3d& v, const ZcDbObjectId& viewId) {
  KxPfViewFrame view;
  if (viewId.isNull() || kxpfViewFrame(view, viewId) != Zcad::eOk) return ZcGeVector2d(0, 0);
  const ZcGePoint2d p = view.transToStEl(view.transToAcad(ZcGePoint2d(0, 0), 0) + v, 0);
  return ZcGeVector2d(p.x, p.y);
}

// --- KxDbProfileEntity ---

ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbProfileEntity, L"KxDbStyleCurve")

KxDbProfileEntity::KxDbProfileEntity() = default;
KxDbProfileEntity::KxDbProfileEntity(const KxDbProfileEntity& other) : KxDbProfileEntity() { *this = other; }
KxDbProfileEntity::~KxDbProfileEntity() = default;

KxDbProfileEntity& KxDbProfileEntity::operator=(const KxDbProfileEntity& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  setPropertiesFrom(&other);
  KxDbStyleCurve::operator=(other);
  m_idOwnerView = other.m_idOwnerView;
  m_arrowVisible = other.m_arrowVisible;
  m_indexPVI = other.m_indexPVI;
  m_indexSegment = other.m_indexSegment;
  m_idProfile = other.m_idProfile;
  return *this;
}

double KxDbProfileEntity::startStation() const { return startStationElevation().x; }
double KxDbProfileEntity::startElevation() const { return startStationElevation().y; }
double KxDbProfileEntity::endStation() const { return endStationElevation().x; }
double KxDbProfileEntity::endElevation() const { return endStationElevation().y; }

int KxDbProfileEntity::isSamePartProfileEntity(const KxDbProfileEntity* other) const {
  // No other sub-entity: not the same part, rather than a read through the
  // null pointer (for a sub-entity of a profile), which would crash the host.
  if (other == nullptr) return 0;
  if (other == this) return 1;
  return !m_idProfile.isNull() && m_idProfile == other->m_idProfile && m_indexPVI == other->m_indexPVI &&
                 m_indexSegment == other->m_indexSegment
             ? 1
             : 0;
}

ZcDbObjectId KxDbProfileEntity::ownerView() const {
  assertReadEnabled();
  return m_idOwnerView;
}
void KxDbProfileEntity::setOwnerView(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idOwnerView = id;
}
int KxDbProfileEntity::isArrowVisible() const {
  assertReadEnabled();
  return m_arrowVisible;
}
void KxDbProfileEntity::setArrowVisible(int visible) {
  assertWriteEnabled();
  m_arrowVisible = visible;
}

KxDbAlignment* KxDbProfileEntity::alignment() const { return kxpfViewAlignment(m_idOwnerView); }

// No type test: the kinds derive from this class alone, so the object's
// address is the kind's; using the result as another kind is the caller's
// fault.
KxDbProfileEntityCurveCircular* KxDbProfileEntity::asCurveCircular() {
  return reinterpret_cast<KxDbProfileEntityCurveCircular*>(this);
}
KxDbProfileEntityCurveParabolic* KxDbProfileEntity::asCurveParabolic() {
  return reinterpret_cast<KxDbProfileEntityCurveParabolic*>(this);
}
KxDbProfileEntityCurveAsymmetric* KxDbProfileEntity::asCurveAsymmetric() {
  return reinterpret_cast<KxDbProfileEntityCurveAsymmetric*>(this);
}

Zcad::ErrorStatus KxDbProfileEntity::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::subErase(erasing); es != Zcad::eOk) return es;
  // The view erasing its sub-entities marks each as erased by its parent.
  if (m_bParentForErase != 0) return Zcad::eOk;
  // Erased or un-erased alike, the sub-entity leaves its view's list.
  kxpfSetViewRactorActive(0);
  if (!m_idOwnerView.isNull()) kxpfViewListEntity(m_idOwnerView, objectId(), false);
  kxpfSetViewRactorActive(1);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntity::dwgOutFieldsWithoutBaseClass(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_idOwnerView);
  filer->writeBoolean(m_arrowVisible);
  return filer->filerStatus();
}

// Reads field by field: a record that fails part way keeps what was read
// before the failure.
Zcad::ErrorStatus KxDbProfileEntity::dwgInFieldsWithoutBaseClass(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  ZcDbHardPointerId id;
  if (const Zcad::ErrorStatus es = filer->readHardPointerId(&id); es != Zcad::eOk) return es;
  m_idOwnerView = id;
  int flag = 0;
  if (const Zcad::ErrorStatus es = filer->readBoolean(&flag); es != Zcad::eOk) return es;
  m_arrowVisible = flag != 0 ? 1 : 0;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  return dwgOutFieldsWithoutBaseClass(filer);
}

Zcad::ErrorStatus KxDbProfileEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  return dwgInFieldsWithoutBaseClass(filer);
}

// --- the legacy curve ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurve, L"KxDbStyleCurve", 33, 4, 3071, L"KXDBPROFILEENTITYCURVE",
                        kxpfClassAppText(L"Примитив профиля - Кривая"))

KxDbProfileEntityCurve::KxDbProfileEntityCurve() = default;
KxDbProfileEntityCurve::~KxDbProfileEntityCurve() = default;

// The legacy curve writes its record back whole: writing only the styled
// curve's part would leave a record that reads back wrong (the reader takes
// the next object's bytes for the curve's fields) and loses the curve.
Zcad::ErrorStatus KxDbProfileEntityCurve::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kLastVersionNumberOfPreviousObject);
  filer->writePoint2d(m_start);
  filer->writePoint2d(m_end);
  filer->writePoint2d(m_center);
  filer->writeBoolean(m_clockWise);
  filer->writeBoolean(m_arrowVisible);
  for (int flag : m_block) filer->writeBoolean(flag);
  filer->writeInt32(m_segmentCount);
  filer->writeHardPointerId(m_idOwnerView);
  return filer->filerStatus();
}

// Field by field: a record that fails part way keeps what was read before.
Zcad::ErrorStatus KxDbProfileEntityCurve::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kLastVersionNumberOfPreviousObject, version);
      es != Zcad::eOk)
    return es;
  for (ZcGePoint2d* point : {&m_start, &m_end, &m_center}) {
    ZcGePoint2d p;
    if (const Zcad::ErrorStatus es = filer->readPoint2d(&p); es != Zcad::eOk) return es;
    *point = p;
  }
  int* flags[8] = {&m_clockWise, &m_arrowVisible};
  for (int i = 0; i < 6; ++i) flags[2 + i] = &m_block[i];
  for (int* flag : flags) {
    int value = 0;
    if (const Zcad::ErrorStatus es = filer->readBoolean(&value); es != Zcad::eOk) return es;
    *flag = value != 0 ? 1 : 0;
  }
  std::int32_t segments = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&segments); es != Zcad::eOk) return es;
  m_segmentCount = segments;
  ZcDbHardPointerId view;
  if (const Zcad::ErrorStatus es = filer->readHardPointerId(&view); es != Zcad::eOk) return es;
  m_idOwnerView = view;
  return filer->filerStatus();
}

KxDbProfileEntityCurveCircular* KxDbProfileEntityCurve::convertToEntityCurve() const {
  assertReadEnabled();
  auto* curve = new KxDbProfileEntityCurveCircular();
  curve->set(m_start, m_center, m_end, m_clockWise);
  curve->setArrowVisible(m_arrowVisible);
  // The six flags as they are: the locks that setBlockByType implies are
  // not added.
  for (int i = 0; i < 6; ++i) curve->m_block[i] = m_block[i];
  curve->setSegmentCount(m_segmentCount);
  curve->setOwnerView(m_idOwnerView);
  return curve;
}

