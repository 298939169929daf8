// The note and the two-point general labels: fields, filing, vocabulary and
// the values while they draw.
#include "KxDbGeneralLabelNote.h"
#include "KxDbGeneralLabelTwoPoints.h"

#include "KxTcObjectLinks.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <ge/LinearEnt2d.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>
#include <mfc/Guid.h>

namespace {

// Registers one named value in a style's vocabulary for both label classes. The name is the only
// link to the value callbacks, which compare it as text, so a name appended here needs a branch
// with exactly the same spelling in the matching layout_FeatureGetValue.
void NoteLabelAppend(KxStFeatureData& data, KxSt::ValueType type, const wchar_t* name) {
  data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
}

// Turns a point into the callbacks' result: 0 when both coordinates equal kNoValue within the
// default tolerance, 1 otherwise. The location callbacks pass the caller's own point through, so a
// number they don't recognise leaves it as it came in, and the result then depends on what the
// caller had put there.
int NoteLabelPointResult(ZcGePoint2d& point) {
  return point.isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue)) ? 0 : 1;
}

}  // namespace

// --- the note ---

KxDbGeneralLabelNote::LayoutData KxDbGeneralLabelNote::layout_data;

KxDbGeneralLabelNote::KxDbGeneralLabelNote() = default;

// The position goes into the placement, x, y and z together. The note keeps no point of its own,
// so the position accessors below read and write the placement.
KxDbGeneralLabelNote::KxDbGeneralLabelNote(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                                           const ZcGePoint3d& position)
    : KxDbLabel(styleId, markerStyleId, ZcDbObjectId::kNull) {
  placement().initPoint(position);
}

// Copies member by member on top of the base copy. A new field has to be added here, in operator=
// and in the dwgOutFields and dwgInFields pair, or copies and saved drawings will lose it.
KxDbGeneralLabelNote::KxDbGeneralLabelNote(const KxDbGeneralLabelNote& other)
    : KxDbLabel(other), m_elevationRed(other.m_elevationRed), m_elevationBlack(other.m_elevationBlack),
      m_surfaceNameRed(other.m_surfaceNameRed), m_surfaceNameBlack(other.m_surfaceNameBlack),
      m_autoUpdateElevationRed(other.m_autoUpdateElevationRed),
      m_autoUpdateElevationBlack(other.m_autoUpdateElevationBlack) {}

KxDbGeneralLabelNote& KxDbGeneralLabelNote::operator=(const KxDbGeneralLabelNote& other) {
  if (this == &other) return *this;
  KxDbLabel::operator=(other);
  m_elevationRed = other.m_elevationRed;
  m_elevationBlack = other.m_elevationBlack;
  m_surfaceNameRed = other.m_surfaceNameRed;
  m_surfaceNameBlack = other.m_surfaceNameBlack;
  m_autoUpdateElevationRed = other.m_autoUpdateElevationRed;
  m_autoUpdateElevationBlack = other.m_autoUpdateElevationBlack;
  return *this;
}

KxDbGeneralLabelNote::~KxDbGeneralLabelNote() = default;

// Joins the placement's plan point and its separately held elevation into one 3D point.
ZcGePoint3d KxDbGeneralLabelNote::position() const {
  assertReadEnabled();
  const ZcGePoint2d p = placement().coordinate();
  return ZcGePoint3d(p.x, p.y, placement().elevation());
}

void KxDbGeneralLabelNote::setPosition(const ZcGePoint3d& position) {
  assertWriteEnabled();
  placement().initPoint(position);
}

ZcGePoint2d KxDbGeneralLabelNote::coordinate() const {
  assertReadEnabled();
  return placement().coordinate();
}

void KxDbGeneralLabelNote::setCoordinate(const ZcGePoint2d& point) {
  assertWriteEnabled();
  // Moves the note in plan only. The elevation is read before initCoordinate and put back after
  // it, so z survives whatever initCoordinate does to it.
  const double z = placement().elevation();
  placement().initCoordinate(point);
  placement().setElevation(z);
}

double KxDbGeneralLabelNote::elevation() const {
  assertReadEnabled();
  return placement().elevation();
}

void KxDbGeneralLabelNote::setElevation(double elevation) {
  assertWriteEnabled();
  placement().setElevation(elevation);
}

double KxDbGeneralLabelNote::elevationRed() const {
  assertReadEnabled();
  return m_elevationRed;
}
void KxDbGeneralLabelNote::setElevationRed(const double& value) {
  assertWriteEnabled();
  m_elevationRed = value;
}
double KxDbGeneralLabelNote::elevationBlack() const {
  assertReadEnabled();
  return m_elevationBlack;
}
void KxDbGeneralLabelNote::setElevationBlack(const double& value) {
  assertWriteEnabled();
  m_elevationBlack = value;
}
// The work elevation is derived on each call and not stored. With red 102.5 and black 100 it is
// 2.5; if black is then set to 101, it becomes 1.5 without any further call.
double KxDbGeneralLabelNote::elevationWork() const {
  assertReadEnabled();
  return m_elevationRed - m_elevationBlack;
}
// Keeps black fixed and moves red to fit. With black 100, a work value of 2.5 stores red as 102.5,
// and a negative one puts red below black. Set black first when both change, because a later
// change of black alters the work value again.
void KxDbGeneralLabelNote::setElevationWork(const double& work) {
  assertWriteEnabled();
  m_elevationRed = m_elevationBlack + work;
}
CString KxDbGeneralLabelNote::surfaceNameRed() const {
  assertReadEnabled();
  return m_surfaceNameRed;
}
void KxDbGeneralLabelNote::setSurfaceNameRed(const CString& name) {
  assertWriteEnabled();
  m_surfaceNameRed = name;
}
CString KxDbGeneralLabelNote::surfaceNameBlack() const {
  assertReadEnabled();
  return m_surfaceNameBlack;
}
void KxDbGeneralLabelNote::setSurfaceNameBlack(const CString& name) {
  assertWriteEnabled();
  m_surfaceNameBlack = name;
}
int KxDbGeneralLabelNote::isAutoUpdateElevationRed() const {
  assertReadEnabled();
  return m_autoUpdateElevationRed;
}
void KxDbGeneralLabelNote::setAutoUpdateElevationRed(const int& value) {
  assertWriteEnabled();
  m_autoUpdateElevationRed = value;
}
int KxDbGeneralLabelNote::isAutoUpdateElevationBlack() const {
  assertReadEnabled();
  return m_autoUpdateElevationBlack;
}
void KxDbGeneralLabelNote::setAutoUpdateElevationBlack(const int& value) {
  assertWriteEnabled();
  m_autoUpdateElevationBlack = value;
}

ZcGePoint3d KxDbGeneralLabelNote::markerPosition() const { return position(); }

// The layout callbacks are static and receive no label, so the one being drawn is left in the
// class-wide layout_data for them. There is a single slot for all notes: each draw needs this call
// before the style asks for values and endLabelDraw after it.
void KxDbGeneralLabelNote::initLabelDraw(KxDbLabelStyle* /*style*/, ZcDbEntity* /*entity*/) {
  layout_data.label = this;
}

void KxDbGeneralLabelNote::endLabelDraw(KxDbLabelStyle* /*style*/, ZcDbEntity* /*entity*/) {
  // From here on the value, location and direction callbacks return 0 until the next
  // initLabelDraw, and no pointer to this label outlives its draw.
  layout_data.label = nullptr;
}

CString KxDbGeneralLabelNote::labelTypeString() const { return CString(L"Подпись общего вида - Заметка"); }
CString KxDbGeneralLabelNote::labeledObjectString() const { return CString(L"Заметка"); }

Zcad::ErrorStatus KxDbGeneralLabelNote::getClassID(GUID* pClsid) const {
  *pClsid = GUID{0xE7A6DBC5, 0x0977, 0x4DD4, {0x91, 0x14, 0x6B, 0x18, 0xD7, 0x5F, 0x09, 0xCD}};
  return Zcad::eOk;
}

// Both labels are refused (87) when the object they label (none, as they are
// built) lies on a locked layer; the label then goes back on its style's list.
Zcad::ErrorStatus KxDbGeneralLabelNote::subErase(bool erasing) {
  // During undo the call ends before the base erase and the layer test, so undo can't be refused
  // here and the style references are not touched by this method.
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbLabeling::subErase(erasing); es != Zcad::eOk) return es;
  // The test comes after the base call has already succeeded, which is why a refusal has to
  // restore the style references before it returns. The same path runs for both values of erasing.
  if (kxdbIsEntityLayerLocked(labeledObject())) {
    appendStyleReferences();
    return Zcad::eOnLockedLayer;
  }
  return Zcad::eOk;
}

// The order is base fields, version number, then the six note values, and dwgInFields has to read
// them in the same order. If the base fails, nothing of the note's own is written.
Zcad::ErrorStatus KxDbGeneralLabelNote::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeDouble(m_elevationRed);
  filer->writeDouble(m_elevationBlack);
  filer->writeString(m_surfaceNameRed);
  filer->writeString(m_surfaceNameBlack);
  // The flags are ints in memory but single booleans in the file, so any nonzero value comes back
  // as 1 after a save and load.
  filer->writeBool(m_autoUpdateElevationRed != 0);
  filer->writeBool(m_autoUpdateElevationBlack != 0);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeneralLabelNote::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A version below 1 carries no note values, so the members keep what they already held.
  if (version < 1) return filer->filerStatus();
  // The booleans are read into locals because the members are ints. They start as true, so a read
  // that leaves its argument unchanged yields a flag of 1.
  bool autoRed = true, autoBlack = true;
  filer->readDouble(&m_elevationRed);
  filer->readDouble(&m_elevationBlack);
  filer->readString(m_surfaceNameRed);
  filer->readString(m_surfaceNameBlack);
  filer->readBool(&autoRed);
  m_autoUpdateElevationRed = autoRed ? 1 : 0;
  filer->readBool(&autoBlack);
  m_autoUpdateElevationBlack = autoBlack ? 1 : 0;
  return filer->filerStatus();
}

// A null style is ignored without an error. Otherwise the work is done on the style's own feature
// data.
void KxDbGeneralLabelNote::connectToLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) connectToLabelStyleDataNote(style->featureData());
}

// Gives a style everything it needs to show a note: four callbacks that supply data during a draw,
// and the names and location numbers it can ask them for. clearData comes first, ahead of all the
// setters and appends. No label is involved yet; the callbacks find theirs through layout_data.
void KxDbGeneralLabelNote::connectToLabelStyleDataNote(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetDataObjectInfoFunc(&layout_FeatureGetDataObjectInfo);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  NoteLabelAppend(data, KxSt::kValueString, L"Название");
  NoteLabelAppend(data, KxSt::kValueString, L"Описание");
  NoteLabelAppend(data, KxSt::kValueCoordinate, L"Координата - X");
  NoteLabelAppend(data, KxSt::kValueCoordinate, L"Координата - Y");
  NoteLabelAppend(data, KxSt::kValueElevation, L"Координата - Z");
  // The three elevation names map to the members as follows: this one is red, the next is work
  // (red minus black), and the last is black.
  NoteLabelAppend(data, KxSt::kValueElevation, L"Отметка - Проектная");
  NoteLabelAppend(data, KxSt::kValueElevation, L"Отметка - Рабочая");
  NoteLabelAppend(data, KxSt::kValueElevation, L"Отметка - Существующая");
  // The number 10 is the key that layout_FeatureGetLocation compares against, so the two must
  // change together.
  data.locationAppend(CString(L"Точка подписи"), 10, 1);
  kxtc::attachStyleExpressionStorage(data, KxTc::kStyleGeneralLabelNote);
}

// Supplies a value for the note now being drawn, or returns 0 when none is. A name that matches no
// branch leaves value as the caller passed it and still returns 1. The label is read through its
// accessors, which assert read access, so it has to be open for the whole draw.
int KxDbGeneralLabelNote::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                 const KxStValue* /*format*/) {
  const KxDbGeneralLabelNote* label = layout_data.label;
  if (label == nullptr) return 0;
  if (name == L"Название") {
    value = COleVariant(label->name().GetString());
  } else if (name == L"Описание") {
    value = COleVariant(label->description().GetString());
  } else if (name == L"Координата - X" || name == L"Координата - Y") {
    // The translation takes a whole point, so X and Y share a branch and one coordinate is picked
    // afterwards. The second comparison can only mean Y, since the outer condition admits no other
    // name.
    const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(label->coordinate());
    value = name == L"Координата - X" ? p.x : p.y;
  } else if (name == L"Координата - Z") {
    value = label->elevation();
  } else if (name == L"Отметка - Проектная") {
    value = label->elevationRed();
  } else if (name == L"Отметка - Рабочая") {
    value = label->elevationWork();
  } else if (name == L"Отметка - Существующая") {
    value = label->elevationBlack();
  }
  return 1;
}

int KxDbGeneralLabelNote::layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point,
                                                    const KxRsLabelEntity* /*component*/) {
  const KxDbGeneralLabelNote* label = layout_data.label;
  if (label == nullptr) return 0;
  // No entity is passed, so the location is asked of the placement alone.
  if (number == 10) point = label->placement().locationFromPlacement(static_cast<ZcDbEntity*>(nullptr));
  return NoteLabelPointResult(point);
}

int KxDbGeneralLabelNote::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  if (layout_data.label == nullptr) return 0;
  // A single point defines no direction, so a note always reports the positive X axis.
  direction = ZcGeVector2d(1, 0);
  return 1;
}

// Unlike the other callbacks this one returns 1 even when no label is being drawn; the caller then
// receives a null id and has to test for it.
int KxDbGeneralLabelNote::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  id = layout_data.label != nullptr ? layout_data.label->objectId() : ZcDbObjectId::kNull;
  return 1;
}

// --- the two-point label ---

KxDbGeneralLabelTwoPoints::LayoutData KxDbGeneralLabelTwoPoints::layout_data;

KxDbGeneralLabelTwoPoints::KxDbGeneralLabelTwoPoints() = default;

// Both ends go into the placement with their elevations, along with the parameter 0.5. This class
// adds no fields of its own.
KxDbGeneralLabelTwoPoints::KxDbGeneralLabelTwoPoints(const ZcDbObjectId& styleId, const ZcGePoint3d& start,
                                                     const ZcGePoint3d& end)
    : KxDbLabel(styleId, ZcDbObjectId::kNull) {
  placement().initTwoPoints(start, end, 0.5);
}

// The base copy is enough, because the points, their elevations and the parameter live in the
// placement.
KxDbGeneralLabelTwoPoints::KxDbGeneralLabelTwoPoints(const KxDbGeneralLabelTwoPoints& other) : KxDbLabel(other) {}

KxDbGeneralLabelTwoPoints& KxDbGeneralLabelTwoPoints::operator=(const KxDbGeneralLabelTwoPoints& other) {
  if (this != &other) KxDbLabel::operator=(other);
  return *this;
}

KxDbGeneralLabelTwoPoints::~KxDbGeneralLabelTwoPoints() = default;

ZcGePoint3d KxDbGeneralLabelTwoPoints::startPoint() const {
  assertReadEnabled();
  const ZcGePoint2d p = placement().startPoint();
  return ZcGePoint3d(p.x, p.y, placement().startElevation());
}

// The placement holds an end's plan point and elevation separately, so both are set here. The
// other end is left alone.
void KxDbGeneralLabelTwoPoints::setStartPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  placement().setStartPoint(ZcGePoint2d(point.x, point.y));
  placement().setStartElevation(point.z);
}

ZcGePoint3d KxDbGeneralLabelTwoPoints::endPoint() const {
  assertReadEnabled();
  const ZcGePoint2d p = placement().endPoint();
  return ZcGePoint3d(p.x, p.y, placement().endElevation());
}

void KxDbGeneralLabelTwoPoints::setEndPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  placement().setEndPoint(ZcGePoint2d(point.x, point.y));
  placement().setEndElevation(point.z);
}

// Interpolates in plan between the ends by the placement's parameter: 0 gives the start and 1 the
// end. From (0, 0) to (10, 4) with 0.5 the result is (5, 2).
ZcGePoint2d KxDbGeneralLabelTwoPoints::coordinate() const {
  assertReadEnabled();
  const ZcGePoint2d s = placement().startPoint();
  const ZcGePoint2d e = placement().endPoint();
  return s + (e - s) * placement().param();
}

// Uses this class's own layout_data, separate from the note's, so a two-point label and a note
// don't replace each other. Within the class there is again one slot, to be filled before the
// callbacks run and emptied by endLabelDraw.
void KxDbGeneralLabelTwoPoints::initLabelDraw(KxDbLabelStyle* /*style*/, ZcDbEntity* /*entity*/) {
  layout_data.label = this;
}

void KxDbGeneralLabelTwoPoints::endLabelDraw(KxDbLabelStyle* /*style*/, ZcDbEntity* /*entity*/) {
  layout_data.label = nullptr;
}

CString KxDbGeneralLabelTwoPoints::labelTypeString() const { return CString(L"Подпись общего вида - Две точки"); }
CString KxDbGeneralLabelTwoPoints::labeledObjectString() const { return CString(L"Две точки"); }

Zcad::ErrorStatus KxDbGeneralLabelTwoPoints::getClassID(GUID* pClsid) const {
  *pClsid = GUID{0x8F68910A, 0x7923, 0x49D0, {0x97, 0xED, 0xED, 0xD0, 0x90, 0x5E, 0x99, 0x16}};
  return Zcad::eOk;
}

// Follows the same order as the note: undo passes straight through, the base erase runs next, and
// a locked layer then restores the style references and refuses.
Zcad::ErrorStatus KxDbGeneralLabelTwoPoints::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbLabeling::subErase(erasing); es != Zcad::eOk) return es;
  if (kxdbIsEntityLayerLocked(labeledObject())) {
    appendStyleReferences();
    return Zcad::eOnLockedLayer;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeneralLabelTwoPoints::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  // Only a version number follows the base fields, because the placement holds the geometry. It
  // still has to be written, since dwgInFields always reads one.
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeneralLabelTwoPoints::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // The version is read to keep the filer in step with what was written and to return a failure
  // from the version check; no fields depend on its value.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

void KxDbGeneralLabelTwoPoints::connectToLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) connectToLabelStyleDataTwoPoints(style->featureData());
}

// Works like the note's vocabulary with this class's callbacks. Each name below needs its branch
// in layout_FeatureGetValue, and each location number its test in layout_FeatureGetLocation.
void KxDbGeneralLabelTwoPoints::connectToLabelStyleDataTwoPoints(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetDataObjectInfoFunc(&layout_FeatureGetDataObjectInfo);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  NoteLabelAppend(data, KxSt::kValueString, L"Название");
  NoteLabelAppend(data, KxSt::kValueString, L"Описание");
  NoteLabelAppend(data, KxSt::kValueDistance, L"Длина");
  NoteLabelAppend(data, KxSt::kValueDistance, L"Длина 3D");
  NoteLabelAppend(data, KxSt::kValueDirection, L"Направление");
  NoteLabelAppend(data, KxSt::kValueGrade, L"Уклон");
  NoteLabelAppend(data, KxSt::kValueStation, L"Начало - Пикет");
  NoteLabelAppend(data, KxSt::kValueDistance, L"Начало - Расстояние");
  NoteLabelAppend(data, KxSt::kValueCoordinate, L"Начало - X");
  NoteLabelAppend(data, KxSt::kValueCoordinate, L"Начало - Y");
  NoteLabelAppend(data, KxSt::kValueElevation, L"Начало - Z");
  NoteLabelAppend(data, KxSt::kValueStation, L"Конец - Пикет");
  NoteLabelAppend(data, KxSt::kValueDistance, L"Конец - Расстояние");
  NoteLabelAppend(data, KxSt::kValueCoordinate, L"Конец - X");
  NoteLabelAppend(data, KxSt::kValueCoordinate, L"Конец - Y");
  NoteLabelAppend(data, KxSt::kValueElevation, L"Конец - Z");
  // Numbers 20 to 22 are points computed from the two ends, while 23 is the label's own place as
  // the placement gives it, which need not be the midpoint.
  data.locationAppend(CString(L"Начало"), 20, 0);
  data.locationAppend(CString(L"Середина"), 21, 0);
  data.locationAppend(CString(L"Конец"), 22, 0);
  data.locationAppend(CString(L"Точка подписи"), 23, 1);
  kxtc::attachStyleExpressionStorage(data, KxTc::kStyleGeneralLabelTwoPoints);
}

// Answers from the two ends of the label being drawn, or returns 0 when there is none. As with the
// note, an unmatched name leaves value unchanged and returns 1.
int KxDbGeneralLabelTwoPoints::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                      const KxStValue* /*format*/) {
  const KxDbGeneralLabelTwoPoints* label = layout_data.label;
  if (label == nullptr) return 0;
  const ZcGePoint3d s = label->startPoint();
  const ZcGePoint3d e = label->endPoint();
  const ZcGePoint2d s2(s.x, s.y), e2(e.x, e.y);
  // This is the plan length, without elevations. From (0, 0, 0) to (30, 40, 5) it is 50, while the
  // 3D length below comes to about 50.25.
  const double length = s2.distanceTo(e2);
  if (name == L"Название") {
    value = COleVariant(label->name().GetString());
  } else if (name == L"Описание") {
    value = COleVariant(label->description().GetString());
  } else if (name == L"Длина" || name == L"Конец - Пикет" || name == L"Конец - Расстояние") {
    // Stations and distances are counted from the start point, so the end's station and distance
    // both equal the plan length, and those of the start are 0.
    value = length;
  } else if (name == L"Длина 3D") {
    value = s.distanceTo(e);
  } else if (name == L"Направление") {
    // The azimuth is taken from the plan segment running from start to end, so swapping the ends
    // reverses it.
    value = KxRsPlanEntityTangent(ZcGeLineSeg2d(s2, e2)).azimuth();
  } else if (name == L"Уклон") {
    // Rise over plan length as a plain ratio, positive when the end is higher than the start. A
    // rise of 5 over 50 gives 0.1, not 10.
    value = (e.z - s.z) / length;
  } else if (name == L"Начало - Пикет" || name == L"Начало - Расстояние") {
    value = 0.0;
  } else if (name == L"Начало - X" || name == L"Начало - Y") {
    const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(s2);
    value = name == L"Начало - X" ? p.x : p.y;
  } else if (name == L"Начало - Z") {
    value = s.z;
  } else if (name == L"Конец - X" || name == L"Конец - Y") {
    const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(e2);
    value = name == L"Конец - X" ? p.x : p.y;
  } else if (name == L"Конец - Z") {
    value = e.z;
  }
  return 1;
}

// Each number sets the point by its own test, and at most one can match. For ends at (0, 0) and
// (30, 40), number 21 gives (15, 20). An unknown number leaves the caller's point in place for
// NoteLabelPointResult to judge.
int KxDbGeneralLabelTwoPoints::layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point,
                                                         const KxRsLabelEntity* /*component*/) {
  const KxDbGeneralLabelTwoPoints* label = layout_data.label;
  if (label == nullptr) return 0;
  const ZcGePoint3d s = label->startPoint();
  const ZcGePoint3d e = label->endPoint();
  if (number == 20) point.set(s.x, s.y);
  if (number == 21) point.set((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
  if (number == 22) point.set(e.x, e.y);
  if (number == 23) point = label->placement().locationFromPlacement(static_cast<ZcDbEntity*>(nullptr));
  return NoteLabelPointResult(point);
}

// Here the direction comes from the placement, unlike the note's fixed axis, so the label can
// follow its two points.
int KxDbGeneralLabelTwoPoints::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const KxDbGeneralLabelTwoPoints* label = layout_data.label;
  if (label == nullptr) return 0;
  direction = label->placement().directionFromPlacement(static_cast<ZcDbEntity*>(nullptr));
  return 1;
}

// As for the note, the result is 1 with a null id when no label is being drawn.
int KxDbGeneralLabelTwoPoints::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  id = layout_data.label != nullptr ? layout_data.label->objectId() : ZcDbObjectId::kNull;
  return 1;
}
