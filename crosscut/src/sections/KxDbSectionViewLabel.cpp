// The standalone label of a section view: its kinds, cross-section names,
// points and filing, and the values, anchors and direction its label style
// reads while it draws.
#include "KxDbSectionViewLabel.h"

#include "KxDbCrossSection.h"
#include "KxDbSampleLine.h"
#include "KxDbSectionView.h"
#include "KxScFiling.h"
#include "KxScHooks.h"

#include <KxPfExports.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <ge/BoundBlock2d.h>
#include <mfc/Variant.h>

#include <cmath>

// Supplies a section view label with its text values, anchor points and text direction while its
// style draws it. connectToLabelStyle puts the value names, location codes and callbacks into the
// style's feature data. initLabelDraw then stores the view and the label in the static
// layout_data, the static layout_ callbacks answer from it, and endLabelDraw empties it. The
// callbacks therefore return 0 outside that pair of calls. Points are held as offset (x) and
// elevation (y) and become drawing coordinates only when an anchor, marker or direction is asked
// for.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewLabel, L"KxDbLabel", 33, 4, 0, L"KXDBSECTIONVIEWLABEL",
                        kxsc::classAppText(L"KxCrossCutModel", L"Класс подписи окна сечения"))

KxDbSectionViewLabel::LayoutData KxDbSectionViewLabel::layout_data;

namespace {

// Stands for "no elevation". It is tested by exact equality, so it has to be passed on untouched:
// a value computed from it would count as a real elevation.
constexpr double kSvlNoValue = -1e20;

// Null when no label is being drawn, and also when the stored entity is not a section view.
KxDbSectionView* SvlView() { return KxDbSectionView::cast(KxDbSectionViewLabel::layout_data.view); }

// Takes offset in x and elevation in y. The view is used without a test, so a caller must first
// make sure that SvlView() is not null.
ZcGePoint2d SvlAcad(const ZcGePoint2d& oe) {
  const ZcGePoint3d p = SvlView()->transToAcad(oe.x, oe.y, 0);
  return ZcGePoint2d(p.x, p.y);
}

// The elevation of the view's cross section of that name at an offset;
// false when the section cannot be reached.
bool SvlSectionElevation(const CString& name, double offset, double& elevation) {
  KxDbSectionView* view = SvlView();
  if (view == nullptr || view->sampleLineId().isNull()) return false;
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, view->sampleLineId(), ZcDb::kForRead) != Zcad::eOk) return false;
  const ZcDbObjectId sectionId = line->sectionAtName(name);
  // Only the section's id is needed from here on, so the line is closed before the section is
  // opened and no later return can leave it open.
  line->close();
  KxDbCrossSection* section = nullptr;
  if (sectionId.isNull() || zcdbOpenObject(section, sectionId, ZcDb::kForRead) != Zcad::eOk) return false;
  // A true result says only that the section was opened and asked. The value callback compares the
  // elevation with kSvlNoValue itself.
  elevation = section->elevationAt(offset);
  section->close();
  return true;
}

ZcDbDatabase* SvlDatabase() { return zcdbHostApplicationServices()->workingDatabase(); }

// Starts from an empty list, so connecting the same style data again does not pile up duplicates.
// Both label kinds share the three callbacks, which tell the kinds apart by the label in
// layout_data.
void SvlValues(KxStFeatureData& data, std::initializer_list<std::pair<KxSt::ValueType, const wchar_t*>> values) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbSectionViewLabel::layout_FeatureGetValue);
  data.setFeatureGetLocationFunc(&KxDbSectionViewLabel::layout_FeatureGetLocation);
  data.setFeatureGetDirectionFunc(&KxDbSectionViewLabel::layout_FeatureGetDirection);
  // A type and name for which kxstDefaultValue gives null are passed over, and the rest are still
  // added.
  for (const auto& [type, name] : values)
    if (KxStValue* value = kxstDefaultValue(type, name); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

}  // namespace

KxDbSectionViewLabel::KxDbSectionViewLabel() = default;

KxDbSectionViewLabel::KxDbSectionViewLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId,
                                           const ZcGePoint2d& position, const ZcDbObjectId& viewId)
    : KxDbLabel(styleId, markerStyleId, viewId), m_type(kOffsetElevation) {
  placement().initOffsetElevation(position.x, position.y);
}

// Both ends are offset and elevation pairs of the view, not drawing coordinates; SvlAcad converts
// them later.
KxDbSectionViewLabel::KxDbSectionViewLabel(const ZcDbObjectId& styleId, const ZcGePoint2d& start,
                                           const ZcGePoint2d& end, const ZcDbObjectId& viewId)
    : KxDbLabel(styleId, viewId), m_type(kGrade) {
  placement().initGradeOE(start, end, 0.5);
}

KxDbSectionViewLabel::KxDbSectionViewLabel(const KxDbSectionViewLabel& other)
    : KxDbLabel(other), m_type(other.m_type), m_sectionName1(other.m_sectionName1),
      m_sectionName2(other.m_sectionName2) {}

KxDbSectionViewLabel& KxDbSectionViewLabel::operator=(const KxDbSectionViewLabel& other) {
  if (this == &other) return *this;
  KxDbLabel::operator=(other);
  m_type = other.m_type;
  m_sectionName1 = other.m_sectionName1;
  m_sectionName2 = other.m_sectionName2;
  return *this;
}

// The label can be destroyed between initLabelDraw and endLabelDraw. Clearing the shared data here
// keeps the callbacks from following a dangling pointer; data that belongs to another label is
// left alone.
KxDbSectionViewLabel::~KxDbSectionViewLabel() {
  if (layout_data.label == this) layout_data = LayoutData();
}

int KxDbSectionViewLabel::type() const {
  assertReadEnabled();
  return m_type;
}
CString KxDbSectionViewLabel::sectionName1() const {
  assertReadEnabled();
  return m_sectionName1;
}
// The name is the key by which the section is looked up on the view's sample line at each request.
// No section id is stored, so a name that leads to no section leaves its elevation and both
// differences without a value.
void KxDbSectionViewLabel::setSectionName1(const CString& name) {
  assertWriteEnabled();
  m_sectionName1 = name;
}
CString KxDbSectionViewLabel::sectionName2() const {
  assertReadEnabled();
  return m_sectionName2;
}
void KxDbSectionViewLabel::setSectionName2(const CString& name) {
  assertWriteEnabled();
  m_sectionName2 = name;
}
ZcGePoint2d KxDbSectionViewLabel::startOE() const { return placement().startPoint(); }
ZcGePoint2d KxDbSectionViewLabel::endOE() const { return placement().endPoint(); }
// Averages the two ends in offset and elevation: (0, 10) and (20, 14) give (10, 12). This is the
// anchor of a grade label.
ZcGePoint2d KxDbSectionViewLabel::middleOE() const {
  const ZcGePoint2d s = startOE(), e = endOE();
  return ZcGePoint2d((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
}

// The start is saved before it is overwritten. Exchanging the ends reverses the text direction and
// the sign of the elevation differences, while the grade stays the same because its rise and run
// both change sign.
void KxDbSectionViewLabel::swap() {
  assertWriteEnabled();
  const ZcGePoint2d start = placement().startPoint();
  placement().setStartPoint(placement().endPoint());
  placement().setEndPoint(start);
}

CString KxDbSectionViewLabel::labelTypeString() const {
  if (m_type == kOffsetElevation) return CString(L"Подпись окна сечения - смещение-отметка");
  if (m_type == kGrade) return CString(L"Подпись окна сечения - уклон");
  return KxDbLabel::labelTypeString();
}

CString KxDbSectionViewLabel::labeledObjectString() const { return CString(L"Окно сечения"); }

// The view comes from layout_data, so the converted position is available only during a draw that
// initLabelDraw accepted. Otherwise, and for a grade label, the base class decides.
ZcGePoint3d KxDbSectionViewLabel::markerPosition() const {
  if (m_type != kOffsetElevation || SvlView() == nullptr) return KxDbLabel::markerPosition();
  const ZcGePoint2d p = SvlAcad(ZcGePoint2d(placement().offset(), placement().elevation()));
  return ZcGePoint3d(p.x, p.y, 0.0);
}

void KxDbSectionViewLabel::connectToLabelStyle(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  // The label's kind stands for its style's type (81 or 82).
  if (m_type == kOffsetElevation) connectToLabelStyleDataOffsetElevation(style->featureData());
  else if (m_type == kGrade) connectToLabelStyleDataGrade(style->featureData());
}

// The names are also the lookup keys: layout_FeatureGetValue compares the whole text, letter case
// included. A name changed here must be changed there too, or its value is no longer found.
void KxDbSectionViewLabel::connectToLabelStyleDataOffsetElevation(KxStFeatureData& data) {
  SvlValues(data, {{KxSt::kValueDistance, L"Смещение точки вставки"},
                   {KxSt::kValueElevation, L"Отметка точки вставки"},
                   {KxSt::kValueString, L"Название Сечения 1"},
                   {KxSt::kValueElevation, L"Отметка Сечения 1"},
                   {KxSt::kValueString, L"Название Сечения 2"},
                   {KxSt::kValueElevation, L"Отметка Сечения 2"},
                   {KxSt::kValueElevation, L"Разность отметок Сечение 1 - Сечение 2"},
                   {KxSt::kValueElevation, L"Разность отметок Сечение 2 - Сечение 1"},
                   {KxSt::kValueString, L"Номер ИГЭ"}});
  // The numbers 60, 65 and 66 are the codes that layout_FeatureGetLocation switches on, so both
  // places must agree.
  data.locationAppend(CString(L"Точка вставки"), 60, 1);
  data.locationAppend(CString(L"Сечение 1"), 65, 0);
  data.locationAppend(CString(L"Сечение 2"), 66, 0);
  data.expressionStorageAttach(kxsc::styleStorage(kOffsetElevation, SvlDatabase()));
}

void KxDbSectionViewLabel::connectToLabelStyleDataGrade(KxStFeatureData& data) {
  SvlValues(data, {{KxSt::kValueDistance, L"Смещение Точки 1"},
                   {KxSt::kValueElevation, L"Отметка Точки 1"},
                   {KxSt::kValueDistance, L"Смещение Точки 2"},
                   {KxSt::kValueElevation, L"Отметка Точки 2"},
                   {KxSt::kValueGrade, L"Уклон между Точкой 1 и Точкой 2"},
                   {KxSt::kValueDistance, L"Длина горизонтальной проекции"},
                   {KxSt::kValueDistance, L"Длина уклона"},
                   {KxSt::kValueElevation, L"Разность отметок Точка 1 - Точка 2"},
                   {KxSt::kValueElevation, L"Разность отметок Точка 2 - Точка 1"}});
  data.locationAppend(CString(L"Начальная точка"), 62, 0);
  data.locationAppend(CString(L"Середина отрезка"), 63, 0);
  data.locationAppend(CString(L"Конечная точка"), 64, 0);
  // For a grade label, code 67 gives the same point as code 63, the middle of the segment.
  data.locationAppend(CString(L"Точка привязки"), 67, 1);
  data.expressionStorageAttach(kxsc::styleStorage(kGrade, SvlDatabase()));
}

void KxDbSectionViewLabel::initLabelDraw(KxDbLabelStyle*, ZcDbEntity* entity) {
  // Cleared before the tests, so that an early return leaves no earlier label for the callbacks to
  // answer from.
  layout_data = LayoutData();
  KxDbSectionView* view = KxDbSectionView::cast(entity);
  if (view == nullptr) return;
  const ZcGeBoundBlock2d box = view->bound();
  // The bounds are compared in offset and elevation. With offsets from -20 to 20 and elevations
  // from 100 to 110, a label at (25, 105) is refused, and its callbacks then return 0.
  if (m_type == kOffsetElevation && !box.contains(ZcGePoint2d(placement().offset(), placement().elevation()))) return;
  // Both ends must lie inside; a segment with one end outside the view gets no values at all.
  if (m_type == kGrade && (!box.contains(startOE()) || !box.contains(endOE()))) return;
  layout_data.view = entity;
  layout_data.label = this;
}

void KxDbSectionViewLabel::endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) { layout_data = LayoutData(); }

// Returns 1 when the value was set and 0 when the name is unknown, the data cannot be reached or
// no label is being drawn.
int KxDbSectionViewLabel::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxDbSectionViewLabel* label = layout_data.label;
  if (label == nullptr || SvlView() == nullptr) return 0;
  const auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  ZcDbDatabase* db = SvlDatabase();
  if (label->m_type == kOffsetElevation) {
    const ZcGePoint2d p(label->placement().offset(), label->placement().elevation());
    if (is(L"Смещение точки вставки")) value = COleVariant(p.x);
    else if (is(L"Отметка точки вставки")) value = COleVariant(p.y);
    else if (is(L"Название Сечения 1")) value = COleVariant(label->m_sectionName1);
    else if (is(L"Название Сечения 2")) value = COleVariant(label->m_sectionName2);
    else if (is(L"Отметка Сечения 1") || is(L"Отметка Сечения 2")) {
      // Preset to the marker, so an elevation counts only after the section has supplied one.
      double e = kSvlNoValue;
      if (!SvlSectionElevation(is(L"Отметка Сечения 1") ? label->m_sectionName1 : label->m_sectionName2, p.x, e) ||
          e == kSvlNoValue)
        return 0;
      value = COleVariant(e);
    } else if (is(L"Разность отметок Сечение 1 - Сечение 2") || is(L"Разность отметок Сечение 2 - Сечение 1")) {
      // Both sections are needed: if either is missing, neither difference has a value.
      double e1 = kSvlNoValue, e2 = kSvlNoValue;
      if (!SvlSectionElevation(label->m_sectionName1, p.x, e1) || !SvlSectionElevation(label->m_sectionName2, p.x, e2))
        return 0;
      // Rounding comes before subtracting, so the difference agrees with elevations rounded the
      // same way. If the rounding is to two decimals, 10.004 and 9.996 both become 10.00 and
      // differ by 0, not by 0.01.
      const double r1 = kxstRoundSectionElevation(e1, db), r2 = kxstRoundSectionElevation(e2, db);
      // The unrounded elevations are tested as well, because rounding might move the marker off
      // its exact value.
      if (r1 == kSvlNoValue || r2 == kSvlNoValue || e1 == kSvlNoValue || e2 == kSvlNoValue) return 0;
      value = COleVariant(is(L"Разность отметок Сечение 1 - Сечение 2") ? r1 - r2 : r2 - r1);
    } else if (is(L"Номер ИГЭ")) {
      // Stays null when the view has no sample line or the line does not open; the name is then
      // requested with the null id.
      ZcDbObjectId geology;
      KxDbSectionView* view = SvlView();
      if (KxDbSampleLine* line = nullptr;
          !view->sampleLineId().isNull() && zcdbOpenObject(line, view->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
        geology = line->geologyExtendedDataId();
        line->close();
      }
      value = COleVariant(kxpfGeologyElementNameByPointForSection(geology, p, view));
    } else {
      return 0;
    }
    return 1;
  }
  if (label->m_type == kGrade) {
    // In both points x is the offset and y the elevation. The two lengths use them as they are,
    // while the grade and the differences round the elevations first.
    const ZcGePoint2d s = label->startOE(), t = label->endOE();
    if (is(L"Смещение Точки 1")) value = COleVariant(s.x);
    else if (is(L"Отметка Точки 1")) value = COleVariant(s.y);
    else if (is(L"Смещение Точки 2")) value = COleVariant(t.x);
    else if (is(L"Отметка Точки 2")) value = COleVariant(t.y);
    else if (is(L"Уклон между Точкой 1 и Точкой 2")) {
      // Rise over run: from (0, 10) to (20, 11), with rounding changing nothing, the grade is 1 /
      // 20 = 0.05. Equal offsets give infinity, or NaN when the rounded elevations are equal too,
      // and the test below catches both.
      const double grade =
          (kxstRoundSectionGradeElevation(t.y, db) - kxstRoundSectionGradeElevation(s.y, db)) / (t.x - s.x);
      // A segment without horizontal length has no grade.
      if (!std::isfinite(grade)) return 0;
      value = COleVariant(grade);
    } else if (is(L"Длина горизонтальной проекции")) value = COleVariant(t.x - s.x);
    else if (is(L"Длина уклона")) value = COleVariant(s.distanceTo(t));
    else if (is(L"Разность отметок Точка 1 - Точка 2"))
      value = COleVariant(kxstRoundSectionElevation(s.y, db) - kxstRoundSectionElevation(t.y, db));
    else if (is(L"Разность отметок Точка 2 - Точка 1"))
      value = COleVariant(kxstRoundSectionElevation(t.y, db) - kxstRoundSectionElevation(s.y, db));
    else return 0;
    return 1;
  }
  return 0;
}

// The point is returned in drawing coordinates, ready for the style to place its parts.
int KxDbSectionViewLabel::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity*) {
  const KxDbSectionViewLabel* label = layout_data.label;
  if (label == nullptr || SvlView() == nullptr) return 0;
  const ZcGePoint2d position(label->placement().offset(), label->placement().elevation());
  switch (code) {
    case 60:
    case 67: point = SvlAcad(label->m_type == kGrade ? label->middleOE() : position); return 1;
    case 62: point = SvlAcad(label->startOE()); return 1;
    case 63: point = SvlAcad(label->middleOE()); return 1;
    case 64: point = SvlAcad(label->endOE()); return 1;
    case 65:
    case 66: {
      double e = kSvlNoValue;
      // The section's anchor lies at the label's own offset, directly above or below the insertion
      // point, at the elevation of the section there.
      if (!SvlSectionElevation(code == 65 ? label->m_sectionName1 : label->m_sectionName2, position.x, e)) return 0;
      point = SvlAcad(ZcGePoint2d(position.x, e));
      return 1;
    }
    default: return 1;
  }
}

int KxDbSectionViewLabel::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const KxDbSectionViewLabel* label = layout_data.label;
  if (label == nullptr || SvlView() == nullptr) return 0;
  if (label->m_type == kOffsetElevation) {
    direction = ZcGeVector2d(1.0, 0.0);
    return 1;
  }
  if (label->m_type != kGrade) return 0;
  // The ends are converted before they are subtracted, so the text follows the segment as drawn,
  // with whatever scaling the view applies.
  ZcGeVector2d d = SvlAcad(label->endOE()) - SvlAcad(label->startOE());
  // Coinciding ends have no direction, and the zero vector is handed back without being
  // normalized.
  if (d.length() > 0.0) d.normalize();
  direction = d;
  return 1;
}

Zcad::ErrorStatus KxDbSectionViewLabel::getClassID(GUID* clsid) const {
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0xEE19DAD2, 0x15A6, 0x4EF1, {0x90, 0x47, 0x3E, 0x71, 0x63, 0x19, 0xBA, 0xA0}};
  return Zcad::eOk;
}

// The order of the fields is the file format: base record, version, kind as one byte, then the two
// names. readRecord must read them in the same order.
Zcad::ErrorStatus KxDbSectionViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writeString(m_sectionName1);
  filer->writeString(m_sectionName2);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxsc::readOrRestore(this, filer, [this](ZcDbDwgFiler* f) { return readRecord(f); });
}

// The fields go into locals first and reach the members only once the filer reports success, so a
// record that breaks off leaves the kind and names as they were. The base class has read its own
// part by then.
Zcad::ErrorStatus KxDbSectionViewLabel::readRecord(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  // A record from a newer version is declined, which tells the host to keep the object as a proxy.
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  // Only version 1 has its fields read here. Raising kCurrentVersionNumber means extending this
  // test, or newer records would load without kind and names.
  if (version != 1) return filer->filerStatus();
  std::uint8_t kind = 0;
  CString name1, name2;
  filer->readUInt8(&kind);
  filer->readString(name1);
  filer->readString(name2);
  // The three reads above are not checked one by one; the filer's status covers them together.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_type = kind;
  m_sectionName1 = name1;
  m_sectionName2 = name2;
  return Zcad::eOk;
}
