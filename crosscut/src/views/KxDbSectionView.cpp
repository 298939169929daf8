#include "KxDbSectionView.h"
#include "KxDbSectionViewGroup.h"

#include "KxScHooks.h"
#include "KxScTypes.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <ge/LinearEnt2d.h>

#include <cmath>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionView, L"KxDbBaseView", 33, 4, 0, L"KXDBSECTIONVIEW",
                        kxsc::classAppText(L"KxCrossCutModel", L"Окно сечения"))

KxDbSectionView::KxDbSectionView() = default;
KxDbSectionView::~KxDbSectionView() = default;

ZcDbObjectId KxDbSectionView::sampleLineId() const {
  assertReadEnabled();
  return m_sampleLineId;
}
void KxDbSectionView::setSampleLineId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sampleLineId = id;
}
ZcDbObjectId KxDbSectionView::sectionViewGroupId() const {
  assertReadEnabled();
  return m_groupId;
}
void KxDbSectionView::setSectionViewGroupId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_groupId = id;
}
void KxDbSectionView::setPosition(const ZcGePoint3d& position) {
  assertWriteEnabled();
  m_position = position;
}
void KxDbSectionView::setScales(double horizontal, double vertical) {
  assertWriteEnabled();
  m_scaleH = horizontal;
  m_scaleV = vertical;
}
double KxDbSectionView::leftOffset() const {
  assertReadEnabled();
  return m_left;
}
double KxDbSectionView::rightOffset() const {
  assertReadEnabled();
  return m_right;
}
double KxDbSectionView::datumElevation() const {
  assertReadEnabled();
  return m_datum;
}
double KxDbSectionView::maximumElevation() const {
  assertReadEnabled();
  return m_maximum;
}
void KxDbSectionView::setOffsetRange(double left, double right) {
  assertWriteEnabled();
  m_left = left;
  m_right = right;
}
void KxDbSectionView::setElevationRange(double datum, double maximum) {
  assertWriteEnabled();
  m_datum = datum;
  m_maximum = maximum;
}
int KxDbSectionView::isOffsetDynamic() const {
  assertReadEnabled();
  return m_offsetDynamic;
}
int KxDbSectionView::isElevationDynamic() const {
  assertReadEnabled();
  return m_elevationDynamic;
}
void KxDbSectionView::setDynamic(int offsets, int elevations) {
  assertWriteEnabled();
  m_offsetDynamic = offsets;
  m_elevationDynamic = elevations;
}

ZcDbObjectIdArray KxDbSectionView::getLabelsArray() const {
  assertReadEnabled();
  return m_labels;
}
void KxDbSectionView::labelAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_labels.append(id);
}
ZcArray<KxRsSectionViewAlignment>& KxDbSectionView::viewAlignments() {
  assertWriteEnabled();
  return m_alignments;
}
const ZcArray<KxRsSectionViewAlignment>& KxDbSectionView::viewAlignments() const {
  assertReadEnabled();
  return m_alignments;
}

KxSt::ViewType KxDbSectionView::type() { return KxSt::kSectionView; }
ZcDbObjectId KxDbSectionView::planEntityId() { return sampleLineId(); }
double KxDbSectionView::scaleHorizontal() const {
  assertReadEnabled();
  return m_scaleH;
}
double KxDbSectionView::scaleVertical() const {
  assertReadEnabled();
  return m_scaleV;
}
double KxDbSectionView::scaleGround() const { return scaleVertical(); }
ZcGePoint3d KxDbSectionView::position() {
  assertReadEnabled();
  return m_position;
}
int KxDbSectionView::useFaults() const { return 0; }
int KxDbSectionView::getFaultViews(ZcArray<void*>&) const { return 0; }
int KxDbSectionView::showTooltip() const { return 1; }

ZcGePoint3d KxDbSectionView::transToAcad(double offset, double elevation, int) {
  assertReadEnabled();
  return ZcGePoint3d(offset * m_scaleH + m_position.x, (elevation - m_datum) * m_scaleV + m_position.y, 0.0);
}
ZcGePoint3d KxDbSectionView::transToAcad(const ZcGePoint2d& point, int unused) {
  return transToAcad(point.x, point.y, unused);
}
ZcGePoint2d KxDbSectionView::transToOfEl(const ZcGePoint3d& point) {
  assertReadEnabled();
  if (m_scaleH == 0.0 || m_scaleV == 0.0) return ZcGePoint2d(kxscNoValue, kxscNoValue);
  return ZcGePoint2d((point.x - m_position.x) / m_scaleH, (point.y - m_position.y) / m_scaleV + m_datum);
}
ZcGePoint2d KxDbSectionView::transToView(const ZcGePoint3d& point) { return transToOfEl(point); }

ZcGeBoundBlock2d KxDbSectionView::bound() {
  assertReadEnabled();
  return ZcGeBoundBlock2d(ZcGePoint2d(m_left, m_datum), ZcGePoint2d(m_right, m_maximum));
}
ZcGeBoundBlock2d KxDbSectionView::acadBound() {
  const ZcGePoint3d a = transToAcad(leftOffset(), datumElevation(), 0);
  const ZcGePoint3d b = transToAcad(rightOffset(), maximumElevation(), 0);
  return ZcGeBoundBlock2d(ZcGePoint2d(a.x, a.y), ZcGePoint2d(b.x, b.y));
}
ZcGeBoundBlock2d KxDbSectionView::acadBoundFull() { return acadBound(); }

namespace {
ZcGeLineSeg2d SectionViewSide(KxDbSectionView* view, double o1, double e1, double o2, double e2) {
  const ZcGePoint3d a = view->transToAcad(o1, e1, 0);
  const ZcGePoint3d b = view->transToAcad(o2, e2, 0);
  return ZcGeLineSeg2d(ZcGePoint2d(a.x, a.y), ZcGePoint2d(b.x, b.y));
}
}  // namespace

ZcGeLineSeg2d KxDbSectionView::acadLeftAxe() { return SectionViewSide(this, m_left, m_datum, m_left, m_maximum); }
ZcGeLineSeg2d KxDbSectionView::acadRightAxe() { return SectionViewSide(this, m_right, m_datum, m_right, m_maximum); }
ZcGeLineSeg2d KxDbSectionView::acadTopAxe() { return SectionViewSide(this, m_left, m_maximum, m_right, m_maximum); }
ZcGeLineSeg2d KxDbSectionView::acadBottomAxe() { return SectionViewSide(this, m_left, m_datum, m_right, m_datum); }
ZcGeLineSeg2d KxDbSectionView::acadDiagonal() { return SectionViewSide(this, m_left, m_datum, m_right, m_maximum); }

ZcGePoint2d KxDbSectionView::acadLocationPoint(KxSt::AnchorLocationType location) {
  const ZcGeBoundBlock2d box = acadBound();
  const ZcGePoint2d lo = box.getMinPoint(), hi = box.getMaxPoint();
  const double mx = (lo.x + hi.x) / 2, my = (lo.y + hi.y) / 2;
  switch (location) {
    case KxSt::kAnchorTopLeft: return ZcGePoint2d(lo.x, hi.y);
    case KxSt::kAnchorTopCenter: return ZcGePoint2d(mx, hi.y);
    case KxSt::kAnchorTopRight:
    case KxSt::kAnchorTopRightAlt: return hi;
    case KxSt::kAnchorMiddleLeft: return ZcGePoint2d(lo.x, my);
    case KxSt::kAnchorCenter:
    case KxSt::kAnchorCenterAlt: return ZcGePoint2d(mx, my);
    case KxSt::kAnchorMiddleRight: return ZcGePoint2d(hi.x, my);
    case KxSt::kAnchorBottomCenter: return ZcGePoint2d(mx, lo.y);
    case KxSt::kAnchorBottomRight: return ZcGePoint2d(hi.x, lo.y);
    default: return lo;
  }
}

int KxDbSectionView::showGeology() const { return 0; }
int KxDbSectionView::overloadStyle() const { return 0; }
ZcDbObjectId KxDbSectionView::sectionStyleId() { return ZcDbObjectId::kNull; }
ZcGePoint3d KxDbSectionView::transToAcadForGeology(double offset, double elevation) {
  return transToAcad(offset, elevation, 0);
}
ZcGePoint3d KxDbSectionView::transToAcadForGeology(const ZcGePoint2d& point) { return transToAcad(point, 0); }
ZcGePoint2d KxDbSectionView::transToViewForGeology(const ZcGePoint3d& point) { return transToOfEl(point); }

Zcad::ErrorStatus KxDbSectionView::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbBaseView::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbSectionView::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbBaseView::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

// --- view group ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewGroup, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBSECTIONVIEWGROUP",
                        kxsc::classAppText(L"KxAppearance", L"Группа окон сечения"))

KxDbSectionViewGroup::KxDbSectionViewGroup() = default;
KxDbSectionViewGroup::~KxDbSectionViewGroup() = default;

int KxDbSectionViewGroup::viewCount() const {
  assertReadEnabled();
  return m_views.length();
}
ZcDbObjectId KxDbSectionViewGroup::viewAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_views.length() ? m_views[index] : ZcDbObjectId::kNull;
}
void KxDbSectionViewGroup::viewAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_views.append(id);
}
void KxDbSectionViewGroup::viewRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_views.length()) m_views.removeAt(index);
}
ZcDbObjectId KxDbSectionViewGroup::sampleGroupId() const {
  assertReadEnabled();
  return m_sampleGroupId;
}
void KxDbSectionViewGroup::setSampleGroupId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sampleGroupId = id;
}

void KxDbSectionViewGroup::fixReferences() const {
  assertReadEnabled();
  for (int i = 0; i < m_views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, m_views[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    if (view->sectionViewGroupId() != objectId()) view->setSectionViewGroupId(objectId());
    view->close();
  }
}

Zcad::ErrorStatus KxDbSectionViewGroup::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgOutEmptyRecord(filer);
}

Zcad::ErrorStatus KxDbSectionViewGroup::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::dwgInEmptyRecord(filer);
}

void KxDbSectionView::markerLineAppend(const ZcGePoint2d& start, const ZcGePoint2d& end) {
  assertWriteEnabled();
  m_markerStarts.append(start);
  m_markerEnds.append(end);
}
