// The profile view label: its kinds, filing, its tie to the view's label
// set, and the values, locations and direction it gives its label style
// while it draws.
#include "KxDbProfileViewLabel.h"

#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxPfClassText.h"
#include "ProfileViewLabelValues.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueTypes.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <entity/KxAgStationText.h>
#include <entity/KxDbAlignment.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>

namespace {

// The expressions of the style type, from the working drawing.
void PlAttachExpressions(KxStFeatureData& data, int styleType) {
  // Without a host or a working drawing the style just goes without expressions; the values and
  // locations the caller appended are not touched.
  if (zcdbHostApplicationServices() == nullptr) return;
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  // styleType is the label kind passed by the two connect methods, so station-elevation and
  // two-point labels each ask for the expressions of their own kind.
  if (db != nullptr) data.expressionStorageAttach(kxpfExpressionStorageOf(styleType, db));
}

// Appends a default value that carries only a type and a name. The name is the key compared when
// the value is asked for during drawing, so it has to be spelled the same here and there.
void PlAppend(KxStFeatureData& data, KxSt::ValueType type, const wchar_t* name) {
  data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
}

// Filters a stored id for the profile getters: it comes back only if the object opens for read as
// a KxDbStyleEntity, otherwise the result is null. A profile erased after it was set therefore
// reads as null although the member still holds its id.
ZcDbObjectId PlLiving(const ZcDbObjectId& id) {
  if (id.isNull()) return id;
  KxDbStyleEntity* entity = nullptr;
  if (zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  // Only the open itself was the test; an object left open would block later opens for write.
  entity->close();
  return id;
}

// The station as text through the view's alignment; the number 0 when the
// alignment does not open.
void PlStation(double station, KxDbProfileView* view, const KxStValue* format, COleVariant& value) {
  // The alignment arrives open, so the path past the null test has to close it, and only after the
  // text has been built from it.
  KxDbAlignment* alignment = view->alignment();
  if (alignment == nullptr) {
    value = 0.0;
    return;
  }
  value = COleVariant(kxdbStationToString(station, alignment, 0, const_cast<KxStValue*>(format)).GetString());
  alignment->close();
}

// A profile's elevation at a station, -1e20 when it has none.
double PlElevation(const ZcDbObjectId& id, double station, bool rounded, ZcDbDatabase* db) {
  KxDbProfile* profile = nullptr;
  // A null id and a failed open give the same value as a station without an elevation, so callers
  // have one case to test.
  if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return KxSt::kNoValue;
  double y = profile->elevationAt(station);
  profile->close();
  // The no-value mark stays out of the rounding, because callers compare with it exactly.
  if (rounded && y != KxSt::kNoValue) y = kxstRoundProfileElevation(y, db);
  return y;
}

}  // namespace

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewLabel, L"KxDbLabel", 33, 4, 0, L"KXDBPROFILEVIEWLABEL",
                        kxpfClassAppText(L"Класс подписи окна профиля"))

KxDbProfileViewLabel::LayoutData KxDbProfileViewLabel::layout_data;

KxDbProfileViewLabel::KxDbProfileViewLabel() = default;

// The point is a station (x) and an elevation (y), not a drawing position; the drawing position is
// worked out from the view while the label draws.
KxDbProfileViewLabel::KxDbProfileViewLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                                           const ZcGePoint2d& stationElevation, const ZcDbObjectId& viewId)
    : KxDbLabel(styleId, markerStyleId, viewId), m_type(kStationElevation) {
  placement().initStationElevation(stationElevation.x, stationElevation.y);
}

// Both points are station-elevation pairs as well. No marker style goes to the base for this kind,
// and markerPosition leaves its marker to the base class.
KxDbProfileViewLabel::KxDbProfileViewLabel(const ZcDbObjectId& styleId, const ZcGePoint2d& start,
                                           const ZcGePoint2d& end, const ZcDbObjectId& viewId)
    : KxDbLabel(styleId, viewId), m_type(kTwoPoint) {
  placement().initGradeSE(start, end, 0.5);
}

// The profile ids are copied as stored, so the copy refers to the same profiles even where
// profile1 or profile2 would report null.
KxDbProfileViewLabel::KxDbProfileViewLabel(const KxDbProfileViewLabel& other)
    : KxDbLabel(other),
      m_type(other.m_type),
      m_name(other.m_name),
      m_description(other.m_description),
      m_profile1(other.m_profile1),
      m_profile2(other.m_profile2) {}

KxDbProfileViewLabel& KxDbProfileViewLabel::operator=(const KxDbProfileViewLabel& other) {
  if (this == &other) return *this;
  KxDbLabel::operator=(other);
  m_type = other.m_type;
  m_name = other.m_name;
  m_description = other.m_description;
  m_profile1 = other.m_profile1;
  m_profile2 = other.m_profile2;
  return *this;
}

KxDbProfileViewLabel::~KxDbProfileViewLabel() = default;

int KxDbProfileViewLabel::type() const {
  assertReadEnabled();
  return m_type;
}
CString KxDbProfileViewLabel::name() const {
  assertReadEnabled();
  return m_name;
}
// An equal name returns before the write assertion, so setting the same name neither marks the
// label as modified nor needs it open for write.
void KxDbProfileViewLabel::setName(const CString& name) {
  if (name == m_name) return;
  assertWriteEnabled();
  m_name = name;
}
CString KxDbProfileViewLabel::description() const {
  assertReadEnabled();
  return m_description;
}
void KxDbProfileViewLabel::setDescription(const CString& description) {
  assertWriteEnabled();
  m_description = description;
}
ZcDbObjectId KxDbProfileViewLabel::profile1() const {
  assertReadEnabled();
  return PlLiving(m_profile1);
}
ZcDbObjectId KxDbProfileViewLabel::profile2() const {
  assertReadEnabled();
  return PlLiving(m_profile2);
}
// The id is stored unchecked. Whether it still opens is tested at each use: in the getter, and
// again when a name or an elevation is drawn.
void KxDbProfileViewLabel::setProfile1(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_profile1 = id;
}
void KxDbProfileViewLabel::setProfile2(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_profile2 = id;
}
// Exchanges the two ends of a two-point label. With ends (100, 50) and (200, 55), point 1 becomes
// station 200, and the elevation difference point 1 - point 2 changes from -5 to 5.
void KxDbProfileViewLabel::swap() {
  assertWriteEnabled();
  // Kept by value, since the next step overwrites the start point.
  const ZcGePoint2d start = placement().startPoint();
  placement().setStartPoint(placement().endPoint());
  placement().setEndPoint(start);
}

CString KxDbProfileViewLabel::labelTypeString() const {
  if (m_type == kStationElevation) return CString(L"Подпись окна профиля - пикет-отметка");
  if (m_type == kTwoPoint) return CString(L"Подпись окна профиля - уклон");
  return KxDbLabel::labelTypeString();
}
CString KxDbProfileViewLabel::labeledObjectString() const { return CString(L"Окно профиля"); }

// Gives the placed point only for a station-elevation label and only between initLabelDraw and
// endLabelDraw; at other times, and for a clipped label, layout_data.view is null and the base
// class answers.
ZcGePoint3d KxDbProfileViewLabel::markerPosition() const {
  if (m_type != kStationElevation || layout_data.view == nullptr) return KxDbLabel::markerPosition();
  const ZcGePoint2d p = placement().locationFromPlacement(layout_data.view);
  return ZcGePoint3d(p.x, p.y, 0.0);
}

// Fills the style's feature data with the value names, locations and callbacks of this label's
// kind. A label of neither kind leaves the feature data as it was.
void KxDbProfileViewLabel::connectToLabelStyle(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  if (m_type == kStationElevation) connectToLabelStyleDataStationElevation(style->featureData());
  if (m_type == kTwoPoint) connectToLabelDataStyleDepth(style->featureData());
}

// Starts a draw: stores the view and this label in the static layout_data, the only way the static
// callbacks can find them. One label can be drawn at a time, and endLabelDraw has to follow before
// the pointers go stale.
void KxDbProfileViewLabel::initLabelDraw(KxDbLabelStyle*, ZcDbEntity* view) {
  // Cleared before the clip test, so that an early return leaves null pointers and the callbacks
  // answer 0 instead of using the label drawn before.
  layout_data = LayoutData();
  auto* profileView = KxDbProfileView::cast(view);
  if (profileView != nullptr && profileView->clipLabels() != 0) {
    // A label outside a view that clips its labels gives no values (the
    // view's own test, which follows the parts of a view split by faults).
    const auto inside = [&](const ZcGePoint2d& p) { return profileView->containsStEl(p) != 0; };
    if (m_type == kStationElevation &&
        !inside(ZcGePoint2d(placement().station(), placement().elevation())))
      return;
    // One end outside is enough to drop the whole label; it is not shortened to the part inside.
    if (m_type == kTwoPoint && (!inside(placement().startPoint()) || !inside(placement().endPoint()))) return;
  }
  layout_data.view = view;
  layout_data.label = this;
}

// Drops the raw pointers to view and label, which are good only while both are open for this draw.
void KxDbProfileViewLabel::endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) { layout_data = LayoutData(); }

// Erases the label and takes its id out of the view's label set. During undo it returns at once,
// and neither the base erase nor the label set is touched.
Zcad::ErrorStatus KxDbProfileViewLabel::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  // The locked layer is tested before the base erase: that erase drops the
  // label's style references, and a label that then stays (the refused
  // erase) would be missing from its styles' reference lists, so that a
  // style it still uses could be purged.
  if (kxdbIsEntityLayerLocked(labeledObject())) return Zcad::eOnLockedLayer;
  if (const Zcad::ErrorStatus es = KxDbLabel::subErase(erasing); es != Zcad::eOk) return es;
  // With erasedByOwner set the label set is left alone and the view is not opened here.
  if (erasedByOwner != 0) return Zcad::eOk;
  KxDbProfileView* view = nullptr;
  // Opened for write because the label set changes. If the view does not open, the erase still
  // succeeds, as the base part is already done.
  if (zcdbOpenObject(view, labeledObject(), ZcDb::kForWrite) == Zcad::eOk) {
    view->labelSet().remove(objectId());
    view->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileViewLabel::getClassID(GUID* clsid) const {
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0x56069E96, 0x02BE, 0x4F50, {0xB9, 0x88, 0xB6, 0x22, 0xB4, 0xFE, 0x61, 0x90}};
  return Zcad::eOk;
}

// Writes the base part, the version and then the own fields. dwgInFields reads them in exactly
// this order, so a new field needs a new version and a matching read. The profiles go out as soft
// pointers, which do not keep them from being purged.
Zcad::ErrorStatus KxDbProfileViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeSoftPointerId(m_profile1);
  filer->writeSoftPointerId(m_profile2);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Only the version 1 layout is read; with another version the own fields keep the values they
  // had.
  if (version != 1) return filer->filerStatus();
  filer->readUInt8(&m_type);
  filer->readString(m_name);
  filer->readString(m_description);
  ZcDbSoftPointerId id;
  filer->readSoftPointerId(&id);
  m_profile1 = id;
  filer->readSoftPointerId(&id);
  m_profile2 = id;
  return filer->filerStatus();
}

// --- the label style's feature data ---

void KxDbProfileViewLabel::connectToLabelStyleDataStationElevation(KxStFeatureData& data) {
  // Connecting again must start from an empty list, or each connect would append the same values
  // once more.
  data.removeAll();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  PlAppend(data, KxSt::kValueStation, L"Пикет точки вставки");
  PlAppend(data, KxSt::kValueElevation, L"Отметка точки вставки");
  PlAppend(data, KxSt::kValueString, L"Название Профиля 1");
  PlAppend(data, KxSt::kValueElevation, L"Отметка Профиля 1");
  PlAppend(data, KxSt::kValueString, L"Название Профиля 2");
  PlAppend(data, KxSt::kValueElevation, L"Отметка Профиля 2");
  PlAppend(data, KxSt::kValueElevation, L"Разность отметок Профиль 1 - Профиль 2");
  PlAppend(data, KxSt::kValueElevation, L"Разность отметок Профиль 2 - Профиль 1");
  PlAppend(data, KxSt::kValueString, L"Номер ИГЭ");
  // The number 90 is what layout_FeatureGetLocation receives when the style asks for this point.
  data.locationAppend(CString(L"Точка вставки"), 90, 1);
  PlAttachExpressions(data, kStationElevation);
}

// Same set-up for the two-point kind. The two station names are answered in layout_FeatureGetValue
// itself; the other names go on to kxpfTwoPointValue.
void KxDbProfileViewLabel::connectToLabelDataStyleDepth(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  PlAppend(data, KxSt::kValueStation, L"Пикет Точки 1");
  PlAppend(data, KxSt::kValueElevation, L"Отметка Точки 1");
  PlAppend(data, KxSt::kValueStation, L"Пикет Точки 2");
  PlAppend(data, KxSt::kValueElevation, L"Отметка Точки 2");
  PlAppend(data, KxSt::kValueGrade, L"Уклон между Точкой 1 и Точкой 2");
  PlAppend(data, KxSt::kValueDistance, L"Длина горизонтальной проекции");
  PlAppend(data, KxSt::kValueDistance, L"Длина уклона");
  PlAppend(data, KxSt::kValueElevation, L"Разность отметок Точка 1 - Точка 2");
  PlAppend(data, KxSt::kValueElevation, L"Разность отметок Точка 2 - Точка 1");
  // The numbers 92 to 95 are the cases of layout_FeatureGetLocation; changing one here means
  // changing it there.
  data.locationAppend(CString(L"Начальная точка"), 92, 0);
  data.locationAppend(CString(L"Середина отрезка"), 93, 0);
  data.locationAppend(CString(L"Конечная точка"), 94, 0);
  data.locationAppend(CString(L"Точка привязки"), 95, 1);
  PlAttachExpressions(data, kTwoPoint);
}

// Called back by the style for one value name. It takes the label from layout_data, branches on
// the label's kind and then on the name, and returns 1 with value filled, or 0 when there is
// nothing to show. Outside a draw, or when the entity is not a profile view, it returns 0.
int KxDbProfileViewLabel::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  KxDbProfileView* view = KxDbProfileView::cast(layout_data.view);
  const KxDbProfileViewLabel* label = layout_data.label;
  if (view == nullptr || label == nullptr) return 0;
  const KxStPlacement& at = label->placement();
  if (label->m_type == kStationElevation) {
    const double s = at.station(), e = at.elevation();
    if (name == L"Пикет точки вставки") {
      PlStation(s, view, format, value);
      return 1;
    }
    if (name == L"Отметка точки вставки") {
      value = e;
      return 1;
    }
    // Picks the profile by the digit in the name. Both difference names contain a 1, so the 2 - 1
    // one is excluded by its text; the id is used only by the name and elevation branches, as the
    // differences read both profiles.
    const bool first = name.Find(L"1") >= 0 && name.Find(L"Профиль 2 - Профиль 1") < 0;
    const ZcDbObjectId id = first ? label->m_profile1 : label->m_profile2;
    if (name == L"Название Профиля 1" || name == L"Название Профиля 2") {
      KxDbStyleEntity* profile = nullptr;
      if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return 0;
      value = COleVariant(profile->name().GetString());
      profile->close();
      return 1;
    }
    if (name == L"Отметка Профиля 1" || name == L"Отметка Профиля 2") {
      // A single elevation is passed on unrounded; only the differences below round first.
      const double y = PlElevation(id, s, false, nullptr);
      if (y == KxSt::kNoValue) return 0;
      value = y;
      return 1;
    }
    if (name == L"Разность отметок Профиль 1 - Профиль 2" || name == L"Разность отметок Профиль 2 - Профиль 1") {
      ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
      ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
      // Each elevation is rounded before subtracting. Rounded elevations of 12.35 and 10.10 give
      // 2.25 for profile 1 - profile 2 and -2.25 for the reverse. One missing elevation leaves
      // both differences without a value.
      const double y1 = PlElevation(label->m_profile1, s, true, db), y2 = PlElevation(label->m_profile2, s, true, db);
      if (y1 == KxSt::kNoValue || y2 == KxSt::kNoValue) return 0;
      value = name == L"Разность отметок Профиль 1 - Профиль 2" ? y1 - y2 : y2 - y1;
      return 1;
    }
    if (name == L"Номер ИГЭ") {
      // Stays null when the alignment does not open; the element name is then asked for with a
      // null id.
      ZcDbObjectId geologyId;
      if (KxDbAlignment* alignment = view->alignment(); alignment != nullptr) {
        geologyId = alignment->geologyExtendedDataId();
        alignment->close();
      }
      const CString element = kxpfGeologyElementName(geologyId, ZcGePoint2d(s, e), view);
      value = COleVariant(element.GetString());
      return 1;
    }
    return 0;
  }
  if (label->m_type == kTwoPoint) {
    const ZcGePoint2d p1 = at.startPoint(), p2 = at.endPoint();
    if (name == L"Пикет Точки 1" || name == L"Пикет Точки 2") {
      PlStation(name == L"Пикет Точки 1" ? p1.x : p2.x, view, format, value);
      return 1;
    }
    return kxpfTwoPointValue(name, p1, p2, value);
  }
  return 0;
}

// Turns a location number registered by the connect methods into a drawing point, by way of the
// placement and the view being drawn.
int KxDbProfileViewLabel::layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point,
                                                    const KxRsLabelEntity*) {
  ZcDbEntity* view = layout_data.view;
  const KxDbProfileViewLabel* label = layout_data.label;
  if (view == nullptr || label == nullptr) return 0;
  const KxStPlacement& at = label->placement();
  switch (number) {
    case 90:
    case 95:
      point = at.locationFromPlacement(view);
      break;
    case 92:
      point = at.startLocationFromPlacement(view);
      break;
    case 94:
      point = at.endLocationFromPlacement(view);
      break;
    case 93: {
      // The middle is taken between the two drawing points, not between stations and elevations:
      // (10, 20) and (30, 40) give (20, 30).
      const ZcGePoint2d a = at.startLocationFromPlacement(view), b = at.endLocationFromPlacement(view);
      point = ZcGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
      break;
    }
    default:
      break;
  }
  return 1;
}

// Station-elevation labels always run along the drawing's X axis; two-point labels take their
// direction from the placement in the view, so it follows the line as drawn.
int KxDbProfileViewLabel::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const KxDbProfileViewLabel* label = layout_data.label;
  if (layout_data.view == nullptr || label == nullptr) return 0;
  if (label->m_type == kStationElevation) {
    direction = ZcGeVector2d(1, 0);
    return 1;
  }
  if (label->m_type == kTwoPoint) {
    direction = label->placement().directionFromPlacement(layout_data.view);
    return 1;
  }
  return 0;
}

