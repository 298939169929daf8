// The label of geology section views: its kind, the anchor and values its
// label style reads from the view and the view's section, its erase rule
// and filing.
#include "KxDbGeologyViewLabel.h"

#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionView.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxRsGeologySectionViewLabelSet.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

// Connects a section view label to its label style through callbacks that share one static record.
// A draw starts with initLabelDraw, which puts the view and the label into layout_data. The static
// layout_ functions, entered in the style's feature data by connectToLabelStylePoint, read anchor,
// values and direction from that record, and endLabelDraw clears it. Station and elevation are
// kept in the base label's placement, the kind in m_kind. Erasing or restoring a label also
// updates the label set of its view, and filing puts a version and the kind behind the base
// label's fields.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyViewLabel, L"KxDbLabel", 33, 4, 0, L"KXDBGEOLOGYVIEWLABEL",
                        kxgo::classAppText(L"Класс подписи окна разреза"))

KxDbGeologyViewLabel::LayoutData KxDbGeologyViewLabel::layout_data;

KxDbGeologyViewLabel::KxDbGeologyViewLabel() { placement().initGeologySE(0.0, 0.0); }

KxDbGeologyViewLabel::KxDbGeologyViewLabel(const ZcDbObjectId& labelStyle, const ZcDbObjectId& markerStyle,
                                           const ZcGePoint2d& stationElevation, const ZcDbObjectId& view)
    : KxDbLabel(labelStyle, markerStyle, view) {
  // The point's x is the station and its y the elevation, not drawing coordinates. The placement
  // turns them into a drawing position only when it is given a view.
  placement().initGeologySE(stationElevation.x, stationElevation.y);
}

// Builds an empty base and leaves the copying to operator=, so a field added to the class has to
// be copied there to reach both kinds of copy.
KxDbGeologyViewLabel::KxDbGeologyViewLabel(const KxDbGeologyViewLabel& other) : KxDbLabel() { *this = other; }

KxDbGeologyViewLabel& KxDbGeologyViewLabel::operator=(const KxDbGeologyViewLabel& other) {
  if (this == &other) return *this;
  KxDbLabel::operator=(other);
  m_kind = other.m_kind;
  return *this;
}

KxDbGeologyViewLabel::~KxDbGeologyViewLabel() = default;

KxGo::StyleType KxDbGeologyViewLabel::type() const {
  assertReadEnabled();
  return static_cast<KxGo::StyleType>(m_kind);
}
void KxDbGeologyViewLabel::setType(KxGo::StyleType kind) {
  // A kind other than kLabelKind is dropped silently, and before write access is asserted, so such
  // a call also passes on a label open for read.
  if (kind != kLabelKind) return;
  assertWriteEnabled();
  m_kind = static_cast<std::uint8_t>(kind);
}

CString KxDbGeologyViewLabel::labelTypeString() const {
  // The kind byte comes from the drawing unchecked (see dwgInFields), so a label can hold another
  // kind; the base class then supplies the text.
  if (m_kind == kLabelKind) return CString(L"Подпись окна разреза - пикет-смещение");
  return KxDbLabel::labelTypeString();
}

CString KxDbGeologyViewLabel::labeledObjectString() const { return CString(L"Окно разреза"); }

ZcGePoint3d KxDbGeologyViewLabel::markerPosition() const {
  // During a draw the placement hands out the anchor of that draw.
  const ZcGePoint2d p = placement().locationFromPlacement(layout_data.view);
  return ZcGePoint3d(p.x, p.y, 0.0);
}

// Has to run before the style asks the layout functions for anything, and endLabelDraw after it.
// When it returns early, layout_data keeps the null pointers left by the last endLabelDraw and the
// layout functions answer 0.
void KxDbGeologyViewLabel::initLabelDraw(KxDbLabelStyle*, ZcDbEntity* entity) {
  KxDbGeologySectionView* view = KxDbGeologySectionView::cast(entity);
  if (view == nullptr) return;
  // Outside a clipping view's frame the label gets nothing from this draw.
  if (view->clipLabels() && m_kind == kLabelKind &&
      !view->bound().contains(ZcGePoint2d(placement().station(), placement().elevation())))
    return;
  // Both are borrowed pointers, good only while the draw keeps the view and the label open, so
  // they must not outlive it.
  layout_data.view = view;
  layout_data.label = this;
}

void KxDbGeologyViewLabel::endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) { layout_data = LayoutData(); }

void KxDbGeologyViewLabel::connectToLabelStyle(KxDbLabelStyle* style) {
  const auto kindOf = kxgo::viewLabelServices().styleType;
  // The tests run left to right: the style is known to exist before its id is read, and the hook
  // before it is called. With no hook set, no style is connected.
  if (style == nullptr || kindOf == nullptr || kindOf(style->objectId()) != kLabelKind) return;
  connectToLabelStylePoint(style);
}

void KxDbGeologyViewLabel::connectToLabelStylePoint(KxDbLabelStyle* style) {
  KxStFeatureData& data = style->featureData();
  // Without emptying the data first, connecting a style a second time would append the four values
  // and the anchor again.
  data.removeAll();
  data.setFeatureGetLocationFunc(&KxDbGeologyViewLabel::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxDbGeologyViewLabel::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&KxDbGeologyViewLabel::layout_FeatureGetDirection);
  const std::pair<KxSt::ValueType, const wchar_t*> values[] = {{KxSt::ValueType(11), L"Пикет точки вставки"},
                                                               {KxSt::ValueType(5), L"Отметка точки вставки"},
                                                               {KxSt::ValueType(1), L"Номер ИГЭ"},
                                                               {KxSt::ValueType(1), L"Геоиндекс ИГЭ"}};
  // The names entered here are the strings layout_FeatureGetValue compares with. A name changed in
  // one place only would leave its value unset.
  for (const auto& [type, name] : values) data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
  // Code 40 is the one layout_FeatureGetLocation answers with the label's anchor.
  data.locationAppend(CString(L"Точка вставки"), 40, 1);
}

int KxDbGeologyViewLabel::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                    const KxRsLabelEntity*) {
  if (layout_data.view == nullptr || layout_data.label == nullptr) return 0;
  // Another code leaves the point as the caller set it and still answers 1; 0 is kept for a call
  // outside a draw.
  if (code == 40) point = layout_data.label->placement().locationFromPlacement(layout_data.view);
  return 1;
}

namespace {

// The element of the view's section at the label's point; null when the
// section or the element does not open. The caller closes it.
KxDbGeologyElement* GvlElement(KxDbGeologySectionView* view, const KxStPlacement& at) {
  KxDbGeologySection* section = nullptr;
  if (zcdbOpenObject(section, view->sectionId(), ZcDb::kForRead) != Zcad::eOk) return nullptr;
  const ZcDbObjectId elementId = section->getElementByPoint(ZcGePoint2d(at.station(), at.elevation()));
  // The section is needed for the look-up alone and is closed before the element opens, so the
  // caller has one object to close.
  section->close();
  KxDbGeologyElement* element = nullptr;
  if (zcdbOpenObject(element, elementId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return element;
}

}  // namespace

// Answers 0 only when no draw has filled layout_data. A label of another kind, an unknown name, or
// an element that does not open answers 1 and leaves the value as it came in.
int KxDbGeologyViewLabel::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                 const KxStValue* definition) {
  KxDbGeologySectionView* view = layout_data.view;
  const KxDbGeologyViewLabel* label = layout_data.label;
  if (view == nullptr || label == nullptr) return 0;
  if (label->m_kind != kLabelKind) return 1;
  const KxStPlacement& at = label->placement();
  if (name.Compare(L"Пикет точки вставки") == 0) {
    const auto text = kxgo::viewLabelServices().stationText;
    CString station;
    // The hook also gets the style's value definition, so the text can follow the style's own
    // format. Without a hook, station 120 becomes "120.00".
    if (text != nullptr) station = text(at.station(), 1, definition);
    else station.Format(L"%.2f", at.station());
    value = COleVariant(station);
  } else if (name.Compare(L"Отметка точки вставки") == 0) {
    value = COleVariant(at.elevation());
  } else if (name.Compare(L"Номер ИГЭ") == 0) {
    if (KxDbGeologyElement* element = GvlElement(view, at); element != nullptr) {
      value = COleVariant(element->name());
      element->close();
    }
  } else if (name.Compare(L"Геоиндекс ИГЭ") == 0) {
    if (KxDbGeologyElement* element = GvlElement(view, at); element != nullptr) {
      KxDbGeologyClassGeoindex* geoindex = nullptr;
      if (zcdbOpenObject(geoindex, element->geoindex(), ZcDb::kForRead) == Zcad::eOk) {
        value = COleVariant(geoindex->indexFormat());
        geoindex->close();
      }
      // Closed whether or not the geoindex opened: an element left open for read would refuse a
      // later open for write.
      element->close();
    }
  }
  return 1;
}

int KxDbGeologyViewLabel::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  if (layout_data.view == nullptr || layout_data.label == nullptr || layout_data.label->m_kind != kLabelKind)
    return 0;
  // The direction is the drawing's x axis, the same for each label of this kind.
  direction.set(1.0, 0.0);
  return 1;
}

Zcad::ErrorStatus KxDbGeologyViewLabel::subErase(bool erasing) {
  // A view on a locked layer refuses before the base erase: refused after
  // it, the label would stay in the drawing with its style references
  // already dropped.
  const ZcDbObjectId viewId = labeledObject();
  if (!viewId.isNull() && kxdbIsEntityLayerLocked(viewId)) return Zcad::eOnLockedLayer;
  if (const Zcad::ErrorStatus es = KxDbLabeling::subErase(erasing); es != Zcad::eOk) return es;
  // When the owner erases the label, the view's list is left alone.
  if (erasedByOwner != 0) return Zcad::eOk;
  KxDbGeologySectionView* view = nullptr;
  // The label is already erased or restored here, so a view that cannot be opened is not reported
  // as a failure. Its list then keeps the id, the case the restore below tests for.
  if (viewId.isNull() || zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) return Zcad::eOk;
  KxRsGeologySectionViewLabelSet& labels = view->labelSet();
  if (erasing) labels.remove(objectId());
  // A label erased while its view was held open kept its id: appended again
  // it would be listed twice (two sets of grips, erased twice by index).
  else if (!labels.getLabelsArray().contains(objectId())) labels.append(objectId());
  view->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologyViewLabel::getClassID(GUID* classId) const {
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0x8E625070, 0x1BDE, 0x4CFD, {0xA0, 0x32, 0x34, 0x20, 0x05, 0x9A, 0x64, 0x6B}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologyViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  // dwgInFields reads the same order: base fields, version, kind. A change of this layout needs a
  // new version number and a branch for it there.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_kind);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  // After a failed version read the version is still 0, so the kind is not read and m_kind keeps
  // its value; filerStatus() then reports the failure.
  if (version == 1) filer->readUInt8(&m_kind);
  return filer->filerStatus();
}
