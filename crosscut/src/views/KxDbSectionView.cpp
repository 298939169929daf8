// The section view: its fields, ranges, transformations and filing, with
// the owned band set and record sets.
#include "KxDbSectionView.h"
#include "KxDbSectionViewBandSet.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxRsSectionViewProjectionSet.h"
#include "KxScViewLineAccess.h"

#include "KxDbSectionStyleSet.h"
#include "KxScHooks.h"
#include "KxScTypes.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <ge/LinearEnt2d.h>
#include <ge/Matrix3d.h>

#include <algorithm>
#include <cmath>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionView, L"KxDbBaseView", 33, 4, 0, L"KXDBSECTIONVIEW",
                        kxsc::classAppText(L"KxCrossCutModel", L"Окно сечения"))

KxDbSectionView::LayoutData KxDbSectionView::layout_data;

namespace kxsc {
// One shared table of the functions through which views reach their sample lines. It is built at
// the first call, so the order in which static objects are set up does not matter. It is handed
// out by reference, so its entries can be filled in from outside; the views test an entry for null
// before they call it.
ViewLineAccess& viewLineAccess() {
  static ViewLineAccess access;
  return access;
}
}  // namespace kxsc

// The view owns these six parts from here to the destructor. The pointers are never null in
// between, and the assignment and the filing rely on that.
KxDbSectionView::KxDbSectionView()
    : m_bandSet(new KxDbSectionViewBandSet()),
      m_labelSet(new KxRsSectionViewLabelSet(this)),
      m_alignmentSet(new KxRsSectionViewAlignmentSet(this)),
      m_intertrackSet(new KxRsSectionViewIntertrackSet(this)),
      m_projectionSet(new KxRsSectionViewProjectionSet(this)),
      m_styleSet(new KxDbSectionStyleSet()) {
  // These two are built without an owner, while the other four take the view in their
  // constructors.
  m_bandSet->setOwnerDbObject(this);
  m_styleSet->setOwnerDbObject(this);
}

// The default constructor runs first because the assignment copies into the six parts and needs
// them to exist.
KxDbSectionView::KxDbSectionView(const KxDbSectionView& other) : KxDbSectionView() { *this = other; }

KxDbSectionView& KxDbSectionView::operator=(const KxDbSectionView& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  // The properties and the base part are taken over before the view's own fields.
  setPropertiesFrom(&other);
  KxDbBaseView::operator=(other);
  m_position = other.m_position;
  m_left = other.m_left;
  m_right = other.m_right;
  m_datum = other.m_datum;
  m_maximum = other.m_maximum;
  m_offsetDynamic = other.m_offsetDynamic;
  m_elevationDynamic = other.m_elevationDynamic;
  m_scaleH = other.m_scaleH;
  m_scaleV = other.m_scaleV;
  m_clipSection = other.m_clipSection;
  m_showTooltip = other.m_showTooltip;
  m_sampleLineId = other.m_sampleLineId;
  m_groupId = other.m_groupId;
  *m_bandSet = *other.m_bandSet;
  // The parts are copied by value, so the two views never share one. The owner is set again after
  // the copy so that it is this view, whatever the assignment of the part did to it.
  m_bandSet->setOwnerDbObject(this);
  *m_labelSet = *other.m_labelSet;
  *m_alignmentSet = *other.m_alignmentSet;
  m_alignmentSet->setOwnerDbObject(this);
  *m_intertrackSet = *other.m_intertrackSet;
  m_intertrackSet->setOwnerDbObject(this);
  *m_projectionSet = *other.m_projectionSet;
  m_projectionSet->setOwnerDbObject(this);
  m_showGeology = other.m_showGeology;
  m_overloadStyle = other.m_overloadStyle;
  m_sectionStyleId = other.m_sectionStyleId;
  m_groundOffset = other.m_groundOffset;
  m_clipSurface = other.m_clipSurface;
  m_overrideStyleSet = other.m_overrideStyleSet;
  *m_styleSet = *other.m_styleSet;
  m_styleSet->setOwnerDbObject(this);
  return *this;
}

KxDbSectionView::~KxDbSectionView() {
  // Both sets of grip records are freed, one for each value of the flag.
  freeGripRecords(false);
  freeGripRecords(true);
  delete m_bandSet;
  delete m_labelSet;
  delete m_alignmentSet;
  delete m_intertrackSet;
  delete m_projectionSet;
  delete m_styleSet;
}

ZcRxObject* KxDbSectionView::clone() const { return new KxDbSectionView(*this); }

ZcDbObjectId KxDbSectionView::sampleLineId() const { assertReadEnabled(); return m_sampleLineId; }
void KxDbSectionView::setSampleLineId(const ZcDbObjectId& id) { m_sampleLineId = id; }
ZcDbObjectId KxDbSectionView::sectionViewGroupId() const { assertReadEnabled(); return m_groupId; }
void KxDbSectionView::setSectionViewGroupId(const ZcDbObjectId& id) { assertWriteEnabled(); m_groupId = id; }
// There is no flag for this: a view belongs to a group exactly when its group id is not null.
int KxDbSectionView::isGroupView() const { assertReadEnabled(); return m_groupId.isNull() ? 0 : 1; }
ZcDbObjectId KxDbSectionView::clipSection() const { assertReadEnabled(); return m_clipSection; }
void KxDbSectionView::setClipSection(const ZcDbObjectId& id) { assertWriteEnabled(); m_clipSection = id; }
CString KxDbSectionView::clipSurface() const { assertReadEnabled(); return m_clipSurface; }
int KxDbSectionView::overrideStyleSet() const { assertReadEnabled(); return m_overrideStyleSet; }

void KxDbSectionView::setPosition(const ZcGePoint3d& position) { assertWriteEnabled(); m_position = position; }
// The scales are drawing units per unit of offset and of elevation. transToOfEl() divides by them,
// so neither may be 0.
void KxDbSectionView::setScale(double horizontal, double vertical) {
  assertWriteEnabled();
  m_scaleH = horizontal;
  m_scaleV = vertical;
}
void KxDbSectionView::setScaleHorizontal(double scale) { assertWriteEnabled(); m_scaleH = scale; }
void KxDbSectionView::setScaleVertical(double scale) { assertWriteEnabled(); m_scaleV = scale; }
double KxDbSectionView::leftOffset() const { assertReadEnabled(); return m_left; }
double KxDbSectionView::rightOffset() const { assertReadEnabled(); return m_right; }
double KxDbSectionView::datumElevation() const { assertReadEnabled(); return m_datum; }
double KxDbSectionView::maximumElevation() const { assertReadEnabled(); return m_maximum; }
// The left offset is 0 or negative and the right one 0 or positive, so the axis at offset 0 lies
// within the view. A value of the wrong sign is refused with 0 and the old one stays: here -15 is
// taken and 3 is not.
int KxDbSectionView::setLeftOffset(double offset) {
  assertWriteEnabled();
  if (offset > 0.0) return 0;
  m_left = offset;
  return 1;
}
int KxDbSectionView::setRightOffset(double offset) {
  assertWriteEnabled();
  if (offset < 0.0) return 0;
  m_right = offset;
  return 1;
}
// The datum may equal the maximum but not exceed it. When both move, the order of the calls
// counts: to go from 0 to 20 up to 100 to 120, the maximum has to be set first, as a datum of 100
// would be refused against 20.
int KxDbSectionView::setDatumElevation(double elevation) {
  assertWriteEnabled();
  if (elevation > m_maximum) return 0;
  m_datum = elevation;
  return 1;
}
int KxDbSectionView::setMaximumElevation(double elevation) {
  assertWriteEnabled();
  if (elevation < m_datum) return 0;
  m_maximum = elevation;
  return 1;
}
// The new pair is tested against itself alone, so a range can move anywhere in one call, whatever
// the old bounds were.
int KxDbSectionView::setElevationRange(double datum, double maximum) {
  assertWriteEnabled();
  if (datum > maximum) return 0;
  m_datum = datum;
  m_maximum = maximum;
  return 1;
}
// The four values are taken as given and the answer is always 1, so the caller has to keep the
// signs of the offsets and the order of the elevations.
int KxDbSectionView::setOffsetElevation(double left, double right, double datum, double maximum) {
  assertWriteEnabled();
  m_left = left;
  m_right = right;
  m_datum = datum;
  m_maximum = maximum;
  return 1;
}
double KxDbSectionView::width() const { assertReadEnabled(); return m_right - m_left; }
// The margin of 1e-10 lets a value on a bound pass after rounding: with a right offset of 10,
// 10.00000000005 is still valid. A NaN fails both comparisons and gives 0.
int KxDbSectionView::isOffsetValid(double offset) const {
  assertReadEnabled();
  return m_left - 1e-10 <= offset && offset <= m_right + 1e-10 ? 1 : 0;
}
int KxDbSectionView::isElevationValid(double elevation) const {
  assertReadEnabled();
  return m_datum - 1e-10 <= elevation && elevation <= m_maximum + 1e-10 ? 1 : 0;
}
int KxDbSectionView::isOffsetDynamic() const { assertReadEnabled(); return m_offsetDynamic; }
void KxDbSectionView::setOffsetDynamic(int dynamic) { assertWriteEnabled(); m_offsetDynamic = dynamic; }
int KxDbSectionView::isElevationDynamic() const { assertReadEnabled(); return m_elevationDynamic; }
void KxDbSectionView::setElevationDynamic(int dynamic) { assertWriteEnabled(); m_elevationDynamic = dynamic; }

// The flag m_offsetDynamic is not looked at here: a call updates the range whether it is set or
// not.
void KxDbSectionView::updateOffsetDynamic() {
  assertWriteEnabled();
  refreshOffsetRange();
}

// Does not ask for write access itself; updateOffsetDynamic() does so before calling it.
void KxDbSectionView::refreshOffsetRange() {
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  double left = 0.0, right = 0.0;
  // The offsets arrive in local values, so when there is no function or it fails, the view keeps
  // both of its old offsets.
  if (access.offsets == nullptr || !access.offsets(m_sampleLineId, left, right)) return;
  m_left = left;
  m_right = right;
}

void KxDbSectionView::updateElevationDynamic() {
  assertWriteEnabled();
  refreshElevationRange();
}

// Gathers the elevations of the sample line, the bounds of the red section and the geology border
// into one range, then rounds it outward. As with the offsets, the write access is asked for by
// the caller.
void KxDbSectionView::refreshElevationRange() {
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  ZcArray<double> elevations;
  ZcDbObjectId red, geology;
  // Without an answer the old range stays, unlike the case further down where there is an answer
  // but no elevation in it.
  if (access.sectionData == nullptr || !access.sectionData(m_sampleLineId, elevations, red, geology)) return;
  // A bound of -1e20 leaves the range unset: a pair fills an unset range
  // and widens a set one.
  double low = KxSt::kNoValue, high = KxSt::kNoValue;
  auto merge = [&low, &high](double a, double b) {
    if (low == KxSt::kNoValue || high == KxSt::kNoValue) {
      low = a;
      high = b;
    } else {
      low = std::min(low, a);
      high = std::max(high, b);
    }
  };
  // A single elevation is merged as a pair of equal bounds: 12 and then 7 give first 12 to 12,
  // then 7 to 12.
  for (int i = 0; i < elevations.length(); ++i) merge(elevations[i], elevations[i]);
  ZcGePoint2d upperLeft, lowerRight;
  KxScBoundsFunc bounds = kxsc::redSectionBoundFunc();
  // The corners come as upper left and lower right, so the low bound is the y of the second one.
  if (bounds != nullptr && bounds(red, upperLeft, lowerRight) != 0)
    merge(lowerRight.y, upperLeft.y);
  // The geology border replaces only a range of which both bounds are
  // unset; a range with one bound unset stays unset through it.
  ZcGePoint2d lower, upper;
  KxScBoundsFunc border = kxsc::geologySectionBorderFunc();
  if (border != nullptr && border(geology, lower, upper) != 0) {
    if (low == KxSt::kNoValue && high == KxSt::kNoValue) {
      low = lower.y;
      high = upper.y;
    } else {
      low = std::min(low, lower.y);
      high = std::max(high, upper.y);
    }
  }
  // Nothing gave a complete range, so the view gets a fixed one.
  if (low == KxSt::kNoValue || high == KxSt::kNoValue) {
    m_datum = 0.0;
    m_maximum = 20.0;
    return;
  }
  // Out to steps of 5, at least one full step beyond the data, truncating
  // toward zero. The truncation stays in double: converting to a 32-bit int
  // is undefined for a NaN and for an elevation beyond 1e10, and gave a range
  // that does not hold the data. A NaN bound falls back to 0 to 20.
  if (std::isnan(low) || std::isnan(high)) {
    m_datum = 0.0;
    m_maximum = 20.0;
    return;
  }
  auto steps = [](double v) { return std::trunc(v / 5.0); };
  // Truncation moves a negative low bound up and a positive high bound down, so each of these
  // takes a step more. Data from 12 to 27 gives 5 * (2 - 1) = 5 and 5 * (5 + 2) = 35; a low bound
  // of -12 gives 5 * (-2 - 2) = -20 and a high bound of -12 gives 5 * (-2 + 1) = -5.
  m_datum = 5.0 * (steps(low) - (low >= 0.0 ? 1.0 : 2.0));
  m_maximum = 5.0 * (steps(high) + (high >= 0.0 ? 2.0 : 1.0));
}

void KxDbSectionView::setShowTooltip(int show) { assertWriteEnabled(); m_showTooltip = show; }
void KxDbSectionView::setShowGeology(int show) { assertWriteEnabled(); m_showGeology = show; }
void KxDbSectionView::setOverloadStyle(int overload) { assertWriteEnabled(); m_overloadStyle = overload; }
void KxDbSectionView::setSectionStyleId(const ZcDbObjectId& id) { assertWriteEnabled(); m_sectionStyleId = id; }
double KxDbSectionView::groundOffset() const { assertReadEnabled(); return m_groundOffset; }
void KxDbSectionView::setGroundOffset(double offset) { assertWriteEnabled(); m_groundOffset = offset; }

void KxDbSectionView::setName(const CString& name) {
  assertWriteEnabled();
  // Names are compared without regard to case, so a new name that differs only in case is not
  // written and the old spelling stays.
  if (name.CompareNoCase(KxDbBaseView::name()) == 0) return;
  KxDbBaseView::setName(name);
}

ZcDbObjectId KxDbSectionView::redSectionId() const {
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  ZcArray<double> elevations;
  ZcDbObjectId red, geology;
  // The function answers several things at once; the elevations and the geology id are dropped
  // here. A missing function or a failed call gives the null id.
  if (access.sectionData == nullptr || !access.sectionData(sampleLineId(), elevations, red, geology))
    return ZcDbObjectId::kNull;
  return red;
}

KxSt::ViewType KxDbSectionView::type() { return KxSt::kSectionView; }
ZcDbObjectId KxDbSectionView::planEntityId() { return sampleLineId(); }
double KxDbSectionView::scaleHorizontal() const { assertReadEnabled(); return m_scaleH; }
double KxDbSectionView::scaleVertical() const { assertReadEnabled(); return m_scaleV; }
// The ground is drawn at the vertical scale and has no scale of its own.
double KxDbSectionView::scaleGround() const { return scaleVertical(); }
ZcGePoint3d KxDbSectionView::position() { assertReadEnabled(); return m_position; }
int KxDbSectionView::useFaults() const { return 0; }
// The array is left untouched, in line with useFaults().
int KxDbSectionView::getFaultViews(ZcArray<void*>&) const { return 0; }
int KxDbSectionView::showTooltip() const { assertReadEnabled(); return m_showTooltip; }

// The position is the drawing point of offset 0 at the datum. With position (100, 50), scales 2
// and 10 and a datum of 20, offset -5 and elevation 23 give x = 100 - 10 = 90 and y = 50 + 3 * 10
// = 80. The result has z = 0 whatever the z of the position, and the last argument has no effect.
ZcGePoint3d KxDbSectionView::transToAcad(double offset, double elevation, int) {
  assertReadEnabled();
  return ZcGePoint3d(m_position.x + offset * m_scaleH, m_position.y + (elevation - m_datum) * m_scaleV, 0.0);
}
ZcGePoint3d KxDbSectionView::transToAcad(const ZcGePoint2d& point, int unused) {
  return transToAcad(point.x, point.y, unused);
}
// The inverse of transToAcad(): with the same numbers, (90, 80) gives offset -10 / 2 = -5 and
// elevation 30 / 10 + 20 = 23. The z of the point is ignored.
ZcGePoint2d KxDbSectionView::transToOfEl(const ZcGePoint3d& point) {
  assertReadEnabled();
  return ZcGePoint2d((point.x - m_position.x) / m_scaleH, (point.y - m_position.y) / m_scaleV + m_datum);
}
ZcGePoint2d KxDbSectionView::transToView(const ZcGePoint3d& point) { return transToOfEl(point); }

// This box is in offsets and elevations; acadBound() gives the same one in drawing coordinates.
ZcGeBoundBlock2d KxDbSectionView::bound() {
  assertReadEnabled();
  return ZcGeBoundBlock2d(ZcGePoint2d(m_left, m_datum), ZcGePoint2d(m_right, m_maximum));
}
ZcGeBoundBlock2d KxDbSectionView::acadBound() {
  const ZcGePoint3d a = transToAcad(leftOffset(), datumElevation(), 0);
  const ZcGePoint3d b = transToAcad(rightOffset(), maximumElevation(), 0);
  return ZcGeBoundBlock2d(ZcGePoint2d(a.x, a.y), ZcGePoint2d(b.x, b.y));
}
ZcGeBoundBlock2d KxDbSectionView::acadBoundFull() {
  ZcGeBoundBlock2d box = acadBound();
  ZcGePoint2d lo = box.getMinPoint(), hi = box.getMaxPoint();
  // The bands change only the lower and upper edges; the sides stay at the left and right offsets.
  // The last band on a side is taken as the outermost one, and null leaves the edge of the view
  // itself.
  if (const KxRsSectionViewBand* last = m_bandSet->bandBottomLast()) lo.y = last->bottom();
  if (const KxRsSectionViewBand* last = m_bandSet->bandTopLast()) hi.y = last->top();
  return ZcGeBoundBlock2d(lo, hi);
}

namespace {
ZcGeLineSeg2d SectionViewSide(KxDbSectionView* view, double o1, double e1, double o2, double e2) {
  const ZcGePoint3d a = view->transToAcad(o1, e1, 0);
  const ZcGePoint3d b = view->transToAcad(o2, e2, 0);
  return ZcGeLineSeg2d(ZcGePoint2d(a.x, a.y), ZcGePoint2d(b.x, b.y));
}
ZcGePoint2d SectionViewMiddle(const ZcGeLineSeg2d& side) {
  const ZcGePoint2d a = side.startPoint(), b = side.endPoint();
  return ZcGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
}
}  // namespace

// The left and right sides run upward from the datum, the top and bottom ones from left to right.
// acadLocationPoint() picks corners by start and end point, so these directions have to stay.
ZcGeLineSeg2d KxDbSectionView::acadLeftAxe() { return SectionViewSide(this, m_left, m_datum, m_left, m_maximum); }
ZcGeLineSeg2d KxDbSectionView::acadRightAxe() { return SectionViewSide(this, m_right, m_datum, m_right, m_maximum); }
ZcGeLineSeg2d KxDbSectionView::acadTopAxe() { return SectionViewSide(this, m_left, m_maximum, m_right, m_maximum); }
ZcGeLineSeg2d KxDbSectionView::acadBottomAxe() { return SectionViewSide(this, m_left, m_datum, m_right, m_datum); }
ZcGeLineSeg2d KxDbSectionView::acadDiagonal() { return SectionViewSide(this, m_left, m_datum, m_right, m_maximum); }

ZcGePoint2d KxDbSectionView::acadLocationPoint(KxSt::AnchorLocationType location) {
  // Values 3 to 11 go through the nine points of the frame row by row, from upper left to lower
  // right: 3 to 5 on the top side, 6 to 8 at mid height, 9 to 11 on the bottom side. Values 0, 1
  // and 2 repeat the lower left corner, the centre and the upper right corner. Any other value
  // gives the origin.
  switch (static_cast<int>(location)) {
    case 0:
    case 9: return acadBottomAxe().startPoint();
    case 1:
    // The middle of the diagonal is the centre of the frame.
    case 7: return SectionViewMiddle(acadDiagonal());
    case 2:
    case 5: return acadTopAxe().endPoint();
    case 3: return acadTopAxe().startPoint();
    case 4: return SectionViewMiddle(acadTopAxe());
    case 6: return SectionViewMiddle(acadLeftAxe());
    case 8: return SectionViewMiddle(acadRightAxe());
    case 10: return SectionViewMiddle(acadBottomAxe());
    case 11: return acadBottomAxe().endPoint();
    default: return ZcGePoint2d(0.0, 0.0);
  }
}

int KxDbSectionView::showGeology() const { assertReadEnabled(); return m_showGeology; }
int KxDbSectionView::overloadStyle() const { assertReadEnabled(); return m_overloadStyle; }
ZcDbObjectId KxDbSectionView::sectionStyleId() { assertReadEnabled(); return m_sectionStyleId; }

ZcGePoint3d KxDbSectionView::transToAcadForGeology(double offset, double elevation) {
  const double top = geologyTopProfileElevationAt(offset);
  // Without a top profile at this offset there is nothing to measure from, and the origin is
  // returned in place of a point.
  if (top == KxSt::kNoValue) return ZcGePoint3d(0.0, 0.0, 0.0);
  const double yTop = transToAcad(offset, top, 0).y;
  if (yTop == KxSt::kNoValue) return ZcGePoint3d(0.0, 0.0, 0.0);
  // The elevation is measured from the top profile, and the result is lowered by the ground
  // offset, which is in drawing units and not scaled. With position y 50, datum 20, vertical scale
  // 10, top 25 and ground offset 4, yTop is 100 and elevation 23 gives -20 + 100 - 4 = 76, which
  // is 4 below the 80 of transToAcad().
  return ZcGePoint3d(m_position.x + offset * m_scaleH, (elevation - top) * m_scaleV + yTop - m_groundOffset, 0.0);
}
ZcGePoint3d KxDbSectionView::transToAcadForGeology(const ZcGePoint2d& point) {
  return transToAcadForGeology(point.x, point.y);
}
ZcGePoint2d KxDbSectionView::transToViewForGeology(const ZcGePoint3d& point) {
  assertReadEnabled();
  // The offset comes first because the top profile is looked up by it; the ground offset shifts y
  // only.
  const double offset = (point.x - m_position.x) / m_scaleH;
  const double top = geologyTopProfileElevationAt(offset);
  if (top == KxSt::kNoValue) return ZcGePoint2d(0.0, 0.0);
  const double yTop = transToAcad(offset, top, 0).y;
  if (yTop == KxSt::kNoValue) return ZcGePoint2d(0.0, 0.0);
  // Undoes transToAcadForGeology(): y = 76 from the example there gives (4 + 76 - 100) / 10 + 25 =
  // 23.
  return ZcGePoint2d(offset, (m_groundOffset + point.y - yTop) / m_scaleV + top);
}

CString KxDbSectionView::objectTypeName() const { return CString(L"Окно сечения"); }

Zcad::ErrorStatus KxDbSectionView::getClassID(GUID* clsid) const {
  // A null out pointer is refused instead of written through (a crash).
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0xD958AD41, 0xD504, 0x4AC5, {0xB3, 0x9A, 0x19, 0xE3, 0x7F, 0x9E, 0x7E, 0xA0}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionView::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Only the position takes the matrix. A scaling by 2 about the origin moves a view from (10, 5)
  // to (20, 10) but leaves its scales and so its size, and a rotation does not turn it.
  m_position.transformBy(xform);
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbSectionView::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbBaseView::dwgOutFields(filer); es != Zcad::eOk) return es;
  // From here on the order is the record's format; readRecord() has to follow it field by field,
  // including which ids are soft and which are hard pointers.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writePoint3d(m_position);
  filer->writeDouble(m_left);
  filer->writeDouble(m_right);
  filer->writeDouble(m_datum);
  filer->writeDouble(m_maximum);
  filer->writeBoolean(m_offsetDynamic);
  filer->writeBoolean(m_elevationDynamic);
  filer->writeDouble(m_scaleH);
  filer->writeDouble(m_scaleV);
  filer->writeString(m_clipSurface);
  filer->writeBoolean(m_overrideStyleSet);
  if (const Zcad::ErrorStatus es = m_styleSet->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeSoftPointerId(m_clipSection);
  filer->writeBoolean(m_showTooltip);
  filer->writeHardPointerId(m_groupId);
  filer->writeHardPointerId(m_sampleLineId);
  ZcGeDwgIO::outFields(filer, m_segmentStarts);
  ZcGeDwgIO::outFields(filer, m_segmentEnds);
  // The answers of these five parts are not looked at one by one; the filer's status at the end
  // stands for them.
  m_bandSet->dwgOutFields(filer);
  m_labelSet->dwgOutFields(filer);
  m_alignmentSet->dwgOutFields(filer);
  m_intertrackSet->dwgOutFields(filer);
  m_projectionSet->dwgOutFields(filer);
  filer->writeBoolean(m_showGeology);
  filer->writeBoolean(m_overloadStyle);
  filer->writeHardPointerId(m_sectionStyleId);
  filer->writeDouble(m_groundOffset);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionView::dwgInFields(ZcDbDwgFiler* filer) {
  // readRecord() does not ask for write access itself, so it has to be held before the call.
  assertWriteEnabled();
  return readRecord(filer);
}

// Fields take what is read, in order: a record cut short leaves the view as
// far as it was read. Only the base fields, the version and the section
// style set stop the read; the other parts read on and the result is the
// filer's status at the end.
Zcad::ErrorStatus KxDbSectionView::readRecord(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbBaseView::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A record of version 0 ends with the version, and the view keeps its other fields.
  if (version == 0) return filer->filerStatus();
  // A boolean is read into a local value, so a failed read leaves the field alone, and what is
  // stored is 0 or 1.
  auto flag = [filer](int& field) {
    int b = 0;
    if (filer->readBoolean(&b) == Zcad::eOk) field = b != 0 ? 1 : 0;
  };
  filer->readPoint3d(&m_position);
  filer->readDouble(&m_left);
  filer->readDouble(&m_right);
  filer->readDouble(&m_datum);
  filer->readDouble(&m_maximum);
  flag(m_offsetDynamic);
  flag(m_elevationDynamic);
  filer->readDouble(&m_scaleH);
  filer->readDouble(&m_scaleV);
  filer->readString(m_clipSurface);
  flag(m_overrideStyleSet);
  if (const Zcad::ErrorStatus es = m_styleSet->dwgInFields(filer); es != Zcad::eOk) return es;
  // The clip section is in the record since version 3. The id is read into a local value of the
  // filed kind and taken over only when the read succeeds.
  if (version >= 3) {
    ZcDbSoftPointerId clip;
    if (filer->readSoftPointerId(&clip) == Zcad::eOk) m_clipSection = clip;
  }
  flag(m_showTooltip);
  if (version >= 3) {
    ZcDbHardPointerId group;
    if (filer->readHardPointerId(&group) == Zcad::eOk) m_groupId = group;
  } else {
    // Before version 3 a 32-bit integer stood where the group id is now. It has to be read
    // although it is not used, or the fields after it would be read from the wrong place.
    std::int32_t dropped = 0;
    filer->readInt32(&dropped);
  }
  ZcDbHardPointerId line;
  if (filer->readHardPointerId(&line) == Zcad::eOk) m_sampleLineId = line;
  ZcGeDwgIO::inFields(filer, m_segmentStarts);
  ZcGeDwgIO::inFields(filer, m_segmentEnds);
  m_bandSet->dwgInFields(filer);
  m_labelSet->dwgInFields(filer);
  // The three sets are in the record since version 2; for a version 1 record they stay as they are
  // in the view.
  if (version >= 2) {
    m_alignmentSet->dwgInFields(filer);
    m_intertrackSet->dwgInFields(filer);
    m_projectionSet->dwgInFields(filer);
  }
  // The fields added with version 3 stand at the end, so the layout of the earlier part is the
  // same for older records.
  if (version >= 3) {
    flag(m_showGeology);
    flag(m_overloadStyle);
    ZcDbHardPointerId style;
    if (filer->readHardPointerId(&style) == Zcad::eOk) m_sectionStyleId = style;
    filer->readDouble(&m_groundOffset);
  }
  return filer->filerStatus();
}
