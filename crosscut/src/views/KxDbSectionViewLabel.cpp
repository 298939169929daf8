// The standalone label of section views: its kind, cross-section names,
// the values and points its label style reads, its erase rule and filing.
#include "KxDbSectionViewLabel.h"

#include "KxDbSectionView.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxScHooks.h"
#include "KxScTypes.h"
#include "KxScViewLineAccess.h"
#include "KxScViewRecordSupport.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStPlacement.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

// Labels either one point of a section view by offset and elevation, or a segment of it by grade.
// Connecting a label style registers the values and points that its text may use, together with
// static callbacks. Drawing must run in the order initLabelDraw, callbacks, endLabelDraw, because
// the callbacks find the label and its view only in the shared layout_data. Values, directions and
// section points are worked out by the callbacks of KxRsSectionViewLabelSet on a temporary record
// filled from the label. Outside drawing, the label files its kind and two section names and
// leaves its view's label set when erased alone.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewLabel, L"KxDbLabel", 33, 4, 0, L"KXDBSECTIONVIEWLABEL",
                        kxsc::classAppText(L"KxCrossCutModel", L"Класс подписи окна сечения"))

KxDbSectionViewLabel::LayoutData KxDbSectionViewLabel::layout_data;

KxDbSectionViewLabel::KxDbSectionViewLabel() = default;

// Makes the offset and elevation kind; x of the point is the offset and y the elevation, not
// drawing coordinates.
KxDbSectionViewLabel::KxDbSectionViewLabel(const ZcDbObjectId& labelStyle, const ZcDbObjectId& markerStyle,
                                           const ZcGePoint2d& point, const ZcDbObjectId& view)
    : KxDbLabel(labelStyle, markerStyle, view), m_type(KxSc::kViewLabelStyleOffsetElevation) {
  placement().initOffsetElevation(point.x, point.y);
}

// Makes the grade kind. Both ends are given as offset and elevation, and there is no marker style
// in this form.
KxDbSectionViewLabel::KxDbSectionViewLabel(const ZcDbObjectId& labelStyle, const ZcGePoint2d& start,
                                           const ZcGePoint2d& end, const ZcDbObjectId& view)
    : KxDbLabel(labelStyle, view), m_type(KxSc::kViewLabelStyleGrade) {
  placement().initGradeOE(start, end, 0.5);
}

// The base starts empty and operator= copies everything, so a new member needs to be added to
// operator= alone for both ways of copying.
KxDbSectionViewLabel::KxDbSectionViewLabel(const KxDbSectionViewLabel& other) : KxDbLabel() { *this = other; }

KxDbSectionViewLabel& KxDbSectionViewLabel::operator=(const KxDbSectionViewLabel& other) {
  if (this == &other) return *this;
  KxDbLabel::operator=(other);
  m_type = other.m_type;
  m_name1 = other.m_name1;
  m_name2 = other.m_name2;
  return *this;
}

KxDbSectionViewLabel::~KxDbSectionViewLabel() = default;

KxSc::StyleType KxDbSectionViewLabel::type() const { assertReadEnabled(); return m_type; }
CString KxDbSectionViewLabel::sectionName1() const { assertReadEnabled(); return m_name1; }
void KxDbSectionViewLabel::setSectionName1(const CString& name) { assertWriteEnabled(); m_name1 = name; }
CString KxDbSectionViewLabel::sectionName2() const { assertReadEnabled(); return m_name2; }
void KxDbSectionViewLabel::setSectionName2(const CString& name) { assertWriteEnabled(); m_name2 = name; }

ZcGePoint2d KxDbSectionViewLabel::startOE() const { assertReadEnabled(); return placement().startPoint(); }
ZcGePoint2d KxDbSectionViewLabel::endOE() const { assertReadEnabled(); return placement().endPoint(); }
// Halfway between the ends in offset and elevation: (-10, 100) and (10, 104) give (0, 102). The
// location callback turns it into a drawing point.
ZcGePoint2d KxDbSectionViewLabel::middleOE() const {
  const ZcGePoint2d s = startOE(), e = endOE();
  return ZcGePoint2d((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
}
void KxDbSectionViewLabel::swap() {
  assertWriteEnabled();
  // The start point is saved first because the next statement overwrites it.
  const ZcGePoint2d s = placement().startPoint();
  placement().setStartPoint(placement().endPoint());
  placement().setEndPoint(s);
}

CString KxDbSectionViewLabel::labelTypeString() const {
  if (m_type == KxSc::kViewLabelStyleOffsetElevation) return CString(L"Подпись окна сечения - смещение-отметка");
  if (m_type == KxSc::kViewLabelStyleGrade) return CString(L"Подпись окна сечения - уклон");
  // A kind read from a file can be neither of the two, and then the base supplies the text.
  return KxDbLabel::labelTypeString();
}

CString KxDbSectionViewLabel::labeledObjectString() const { return CString(L"Окно сечения"); }

ZcGePoint3d KxDbSectionViewLabel::markerPosition() const {
  // Without a view being drawn there is no frame to place the point in (a
  // null view would be dereferenced): the base's position.
  if (m_type != KxSc::kViewLabelStyleOffsetElevation || layout_data.view == nullptr)
    return KxDbLabeling::markerPosition();
  // The view converts the placement to drawing coordinates, so this result is available only
  // between initLabelDraw and endLabelDraw.
  const ZcGePoint2d p = placement().locationFromPlacement(layout_data.view);
  return ZcGePoint3d(p.x, p.y, 0.0);
}

// --- drawing: layout data and feature data ---

void KxDbSectionViewLabel::initLabelDraw(KxDbLabelStyle*, ZcDbEntity* entity) {
  KxDbSectionView* view = KxDbSectionView::cast(entity);
  // An entity that is not a section view gives no frame, and layout_data is left alone.
  if (view == nullptr) return;
  // The frame is compared in offset and elevation. With offsets -20 to 20 and elevations 100 to
  // 110, a point at (25, 105) is outside, and a grade segment is rejected even if only one of its
  // ends is there.
  const ZcGeBoundBlock2d frame = view->bound();
  bool inside = true;
  if (m_type == KxSc::kViewLabelStyleOffsetElevation)
    inside = frame.contains(ZcGePoint2d(placement().offset(), placement().elevation()));
  else if (m_type == KxSc::kViewLabelStyleGrade)
    inside = frame.contains(placement().startPoint()) && frame.contains(placement().endPoint());
  // Returning before layout_data is set keeps it as the last endLabelDraw left it, with no view,
  // so the callbacks return 0 for a label outside the frame.
  if (!inside) return;
  layout_data.view = view;
  layout_data.label = this;
}

// Clears the shared pointers, which would otherwise outlast the open view and label they point to.
void KxDbSectionViewLabel::endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) { layout_data = LayoutData(); }

void KxDbSectionViewLabel::connectToLabelStyle(KxDbLabelStyle* style) {
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  if (style == nullptr || access.styleType == nullptr) return;
  // The kind of the style decides what is connected, not m_type of this label.
  const int type = access.styleType(style->objectId());
  if (type == KxSc::kViewLabelStyleOffsetElevation) connectToLabelStyleDataOffsetElevation(style->featureData());
  else if (type == KxSc::kViewLabelStyleGrade) connectToLabelStyleDataGrade(style->featureData());
}

namespace {

// Fills a style's feature data for one label kind. The codes in locations are those that
// layout_FeatureGetLocation switches on, so a new point needs an entry in both places.
void SvleConnect(KxStFeatureData& data, int kind,
                 std::initializer_list<std::pair<const wchar_t*, unsigned long>> locations, unsigned long insertion) {
  // Connecting the same data again would otherwise list its values and points twice.
  data.removeAll();
  data.setFeatureGetLocationFunc(&KxDbSectionViewLabel::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxDbSectionViewLabel::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&KxDbSectionViewLabel::layout_FeatureGetDirection);
  kxsc::appendViewLabelValues(data, kind);
  // The last argument is 1 for the insertion point alone: code 60 for offset and elevation, code
  // 67 for grade.
  for (const auto& [name, code] : locations) data.locationAppend(CString(name), code, code == insertion ? 1 : 0);
  kxsc::attachStyleStorage(data, kind);
}

// The label's values in the form of a view label record, so that one set
// of rules gives both the values.
struct SvleRecordScope {
  KxRsSectionViewLabel record;
  // Initialised before the constructor body runs, so it holds the label set's layout data as it
  // was before this scope replaced it.
  KxRsSectionViewLabelSet::LayoutData saved = KxRsSectionViewLabelSet::layout_data;
  explicit SvleRecordScope(const KxDbSectionViewLabel* label, KxDbSectionView* view) {
    record.setType(label->type());
    const KxStPlacement& p = label->placement();
    // The insertion point and the names serve the section points of any
    // kind; the values read the fields of the label's own kind.
    record.setPositionOE(ZcGePoint2d(p.offset(), p.elevation()));
    record.setSectionCode1(label->sectionName1());
    record.setSectionCode2(label->sectionName2());
    // The ends are copied for a grade label only; the other kind is defined by its single point.
    if (label->type() == KxSc::kViewLabelStyleGrade) {
      record.setStartOE(p.startPoint());
      record.setEndOE(p.endPoint());
    }
    KxRsSectionViewLabelSet::layout_data.view = view;
    // The label set now points into this object, so the scope must outlive the call made through
    // it.
    KxRsSectionViewLabelSet::layout_data.label = &record;
  }
  // Restores on every way out of the callback, including the return in the same statement as the
  // call, so a label set that is itself being drawn finds its own data again.
  ~SvleRecordScope() { KxRsSectionViewLabelSet::layout_data = saved; }
  // A copy would restore the saved data a second time, while the shared pointer still named the
  // record of the first object.
  SvleRecordScope(const SvleRecordScope&) = delete;
  SvleRecordScope& operator=(const SvleRecordScope&) = delete;
};

// The filed kind is one byte and is not limited on reading, so the value and direction callbacks
// check it before a record is built.
bool SvleKnownKind(const KxDbSectionViewLabel* label) {
  return label != nullptr && (label->type() == KxSc::kViewLabelStyleOffsetElevation ||
                              label->type() == KxSc::kViewLabelStyleGrade);
}

}  // namespace

void KxDbSectionViewLabel::connectToLabelStyleDataOffsetElevation(KxStFeatureData& data) {
  SvleConnect(data, KxSc::kViewLabelStyleOffsetElevation,
              {{L"Точка вставки", 60}, {L"Сечение 1", 65}, {L"Сечение 2", 66}}, 60);
}

void KxDbSectionViewLabel::connectToLabelStyleDataGrade(KxStFeatureData& data) {
  SvleConnect(data, KxSc::kViewLabelStyleGrade,
              {{L"Начальная точка", 62}, {L"Середина отрезка", 63}, {L"Конечная точка", 64}, {L"Точка привязки", 67}},
              67);
}

int KxDbSectionViewLabel::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  const KxDbSectionViewLabel* label = layout_data.label;
  // Returns 0 when no label is being drawn, when it lay outside the frame, or when its kind is
  // unknown.
  if (layout_data.view == nullptr || !SvleKnownKind(label)) return 0;
  SvleRecordScope scope(label, layout_data.view);
  return KxRsSectionViewLabelSet::layout_FeatureGetValue(name, value, format);
}

int KxDbSectionViewLabel::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                    const KxRsLabelEntity* component) {
  KxDbSectionViewLabel* label = layout_data.label;
  KxDbSectionView* view = layout_data.view;
  if (label == nullptr || view == nullptr) return 0;
  const KxStPlacement& p = label->placement();
  switch (code) {
    case 60:
    // Codes 60 and 67 are the insertion points of the two kinds and are found in the same way; the
    // placement knows which kind it holds.
    case 67: point = p.locationFromPlacement(view); return 1;
    case 62: point = p.startLocationFromPlacement(view); return 1;
    case 64: point = p.endLocationFromPlacement(view); return 1;
    case 63: {
      // The placement is not asked for a middle point, so it is computed here and converted by the
      // view.
      const ZcGePoint3d at = view->transToAcad(label->middleOE(), 0);
      point.set(at.x, at.y);
      return 1;
    }
    case 65:
    case 66: {
      // The section points depend on the section names, which the label set's callback reads from
      // the record.
      SvleRecordScope scope(label, view);
      return KxRsSectionViewLabelSet::layout_FeatureGetLocation(code, point, component);
    }
    default: return 1;
  }
}

int KxDbSectionViewLabel::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const KxDbSectionViewLabel* label = layout_data.label;
  if (layout_data.view == nullptr || !SvleKnownKind(label)) return 0;
  SvleRecordScope scope(label, layout_data.view);
  return KxRsSectionViewLabelSet::layout_FeatureGetDirection(direction);
}

// --- erase rule ---

Zcad::ErrorStatus KxDbSectionViewLabel::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbLabeling::subErase(erasing); es != Zcad::eOk) return es;
  const ZcDbObjectId viewId = labeledObject();
  // A label cannot be erased or unerased while its view lies on a locked layer.
  if (!viewId.isNull() && kxdbIsEntityLayerLocked(viewId)) return Zcad::eOnLockedLayer;
  // The view sets this flag around the erase of its labels. Skipping the removal keeps their ids
  // in the view's set, so a later unerase of the view can still reach them.
  if (erasedByOwner != 0) return Zcad::eOk;
  kxsc::SwitchOff quiet(kxsc::switches().view);
  KxDbSectionView* view = nullptr;
  // With no view, or one that does not open for write, there is no set to leave and the erase
  // still succeeds.
  if (viewId.isNull() || zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk || view == nullptr)
    return Zcad::eOk;
  // Erasing and unerasing alike take the label out of its view's set.
  view->labelSet().remove(objectId());
  view->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionViewLabel::getClassID(GUID* clsid) const {
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0xEE19DAD2, 0x15A6, 0x4EF1, {0x90, 0x47, 0x3E, 0x71, 0x63, 0x19, 0xBA, 0xA0}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  // The kind takes one byte and must come before the names, in the order dwgInFields reads them.
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writeString(m_name1);
  filer->writeString(m_name2);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Only version 1 holds fields of its own; each takes what is read.
  if (version != 1) return filer->filerStatus();
  std::uint8_t kind = 0;
  // The kind goes through a byte of its own, so a failed read leaves m_type as it was.
  if (filer->readUInt8(&kind) == Zcad::eOk) m_type = static_cast<KxSc::StyleType>(kind);
  filer->readString(m_name1);
  filer->readString(m_name2);
  return filer->filerStatus();
}
