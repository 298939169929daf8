// The sub-entity base: common fields and filing, erase, the kinds' casts;
// the legacy generic curve and its conversion; the view conversions of the
// module.
#include "KxDbProfileEntity.h"
#include "KxDbProfileEntityCurve.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxPfViewMapping.h"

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
KxDbProfileEntity::KxDbProfileEntity(const KxDbProfileEntity& other) : KxDbStyleCurve(other) {
  m_idOwnerView = other.m_idOwnerView;
  m_arrowVisible = other.m_arrowVisible;
  m_indexPVI = other.m_indexPVI;
  m_indexSegment = other.m_indexSegment;
  m_idProfile = other.m_idProfile;
  setPropertiesFrom(&other);
}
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

double KxDbProfileEntity::lengthProj() const { return 0.0; }
double KxDbProfileEntity::lengthFull() const { return 0.0; }
ZcGePoint2d KxDbProfileEntity::startStationElevation() const { return ZcGePoint2d(0, 0); }
double KxDbProfileEntity::startStation() const { return startStationElevation().x; }
double KxDbProfileEntity::startElevation() const { return startStationElevation().y; }
int KxDbProfileEntity::setStartStationElevation(const ZcGePoint2d&) { return 0; }
int KxDbProfileEntity::setStartStationElevation(double, double) { return 0; }
int KxDbProfileEntity::setStartStation(double) { return 0; }
int KxDbProfileEntity::setStartElevation(double) { return 0; }
ZcGePoint2d KxDbProfileEntity::endStationElevation() const { return ZcGePoint2d(0, 0); }
double KxDbProfileEntity::endStation() const { return endStationElevation().x; }
double KxDbProfileEntity::endElevation() const { return endStationElevation().y; }
int KxDbProfileEntity::setEndStationElevation(const ZcGePoint2d&) { return 0; }
int KxDbProfileEntity::setEndStationElevation(double, double) { return 0; }
int KxDbProfileEntity::setEndStation(double) { return 0; }
int KxDbProfileEntity::setEndElevation(double) { return 0; }
double KxDbProfileEntity::startGrade() const { return 0.0; }
int KxDbProfileEntity::setStartGrade(double) { return 0; }
double KxDbProfileEntity::endGrade() const { return 0.0; }
int KxDbProfileEntity::setEndGrade(double) { return 0; }
double KxDbProfileEntity::minStation() const { return 0.0; }
double KxDbProfileEntity::minElevation() const { return 0.0; }
double KxDbProfileEntity::maxStation() const { return 0.0; }
double KxDbProfileEntity::maxElevation() const { return 0.0; }
void KxDbProfileEntity::flip() {}
int KxDbProfileEntity::isOn(const ZcGePoint2d&, int) const { return 0; }

int KxDbProfileEntity::isSamePartProfileEntity(const KxDbProfileEntity* other) const {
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
  m_arrowVisible = visible != 0 ? 1 : 0;
}

KxDbAlignment* KxDbProfileEntity::alignment() const {
  KxPfViewFrame view;
  if (m_idOwnerView.isNull() || kxpfViewFrame(view, m_idOwnerView) != Zcad::eOk) return nullptr;
  // As the view answers: null without an alignment or when it cannot be opened.
  KxDbAlignment* result = nullptr;
  if (view.alignmentId.isNull() || zcdbOpenObject(result, view.alignmentId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return result;
}

// The kind is tested: a sub-entity of another kind used through the wrong
// class would be undefined behaviour, so the caller gets null instead.
KxDbProfileEntityCurveCircular* KxDbProfileEntity::asCurveCircular() {
  return profileEntityType() == kCurveCircular ? static_cast<KxDbProfileEntityCurveCircular*>(this) : nullptr;
}
KxDbProfileEntityCurveParabolic* KxDbProfileEntity::asCurveParabolic() {
  return profileEntityType() == kCurveParabolic ? static_cast<KxDbProfileEntityCurveParabolic*>(this) : nullptr;
}
KxDbProfileEntityCurveAsymmetric* KxDbProfileEntity::asCurveAsymmetric() {
  return profileEntityType() == kCurveAsymmetric ? static_cast<KxDbProfileEntityCurveAsymmetric*>(this) : nullptr;
}

Zcad::ErrorStatus KxDbProfileEntity::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::subErase(erasing); es != Zcad::eOk) return es;
  if (m_eraseByParent != 0) return Zcad::eOk;
  // Erasing takes the sub-entity out of its view's list; an explicit
  // un-erase puts it back (taking it out then too would leave a live
  // sub-entity that its view no longer lists).
  kxpfSetViewRactorActive(0);
  if (!m_idOwnerView.isNull()) kxpfViewListEntity(m_idOwnerView, objectId(), !erasing);
  kxpfSetViewRactorActive(1);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntity::dwgOutFieldsWithoutBaseClass(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_idOwnerView);
  filer->writeBoolean(m_arrowVisible);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileEntity::readBaseBlock(ZcDbDwgFiler* filer, ZcDbObjectId& view, int& arrow) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = filer->readUInt32(&version); es != Zcad::eOk) return es;
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  ZcDbHardPointerId id;
  int flag = 0;
  filer->readHardPointerId(&id);
  filer->readBoolean(&flag);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  view = id;
  arrow = flag != 0 ? 1 : 0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntity::dwgInFieldsWithoutBaseClass(ZcDbDwgFiler* filer) {
  ZcDbObjectId view;
  int arrow = 1;
  if (const Zcad::ErrorStatus es = readBaseBlock(filer, view, arrow); es != Zcad::eOk) return es;
  takeBaseBlock(view, arrow);
  return Zcad::eOk;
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

void KxDbProfileEntityCurve::setData(const ZcGePoint2d& start, const ZcGePoint2d& end, const ZcGePoint2d& center,
                                     int clockWise, int arrow, const int block[6], std::int32_t segments,
                                     const ZcDbObjectId& view) {
  assertWriteEnabled();
  m_start = start;
  m_end = end;
  m_center = center;
  m_clockWise = clockWise != 0 ? 1 : 0;
  m_arrowVisible = arrow != 0 ? 1 : 0;
  for (int i = 0; i < 6; ++i) m_block[i] = block[i] != 0 ? 1 : 0;
  m_segmentCount = segments;
  m_idOwnerView = view;
}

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

Zcad::ErrorStatus KxDbProfileEntityCurve::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = filer->readUInt32(&version); es != Zcad::eOk) return es;
  if (version > kLastVersionNumberOfPreviousObject) return Zcad::eMakeMeProxy;
  ZcGePoint2d p[3];
  int flags[8] = {};
  std::int32_t segments = 0;
  ZcDbHardPointerId view;
  for (ZcGePoint2d& point : p) filer->readPoint2d(&point);
  for (int& flag : flags) filer->readBoolean(&flag);
  filer->readInt32(&segments);
  filer->readHardPointerId(&view);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  setData(p[0], p[1], p[2], flags[0], flags[1], flags + 2, segments, view);
  return Zcad::eOk;
}

KxDbProfileEntityCurveCircular* KxDbProfileEntityCurve::convertToEntityCurve() const {
  assertReadEnabled();
  auto* curve = new KxDbProfileEntityCurveCircular();
  // The conversion at drawing load replaces the legacy curve: its layer,
  // colour and other entity properties and its style go over to the new
  // curve instead of being lost.
  curve->setPropertiesFrom(this);
  if (!styleId().isNull()) curve->setStyleId(styleId());
  curve->set(m_start, m_center, m_end, m_clockWise);
  curve->setArrowVisible(m_arrowVisible);
  for (int i = 0; i < 6; ++i)
    curve->setBlockByType(static_cast<KxDbProfileEntityCurveCircular::BlockType>(i), m_block[i]);
  curve->setSegmentCount(m_segmentCount);
  curve->setOwnerView(m_idOwnerView);
  return curve;
}

