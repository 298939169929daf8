// The label records and the label set of section views, with the values
// and points their label styles read.
#include "KxRsSectionViewLabelSet.h"

#include "KxDbSectionView.h"
#include "KxScViewLineAccess.h"
#include "KxScViewRecordSupport.h"
#include "KxScTypes.h"

#include <KxPfExports.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <memory>
#include <utility>

// Keeps the labels of a section view and gives their label styles the values, points and text
// direction to draw. A set lists label entities by id and, apart from them, owns the label records
// read from version 1 data. The connect methods fill a style with value names, point codes and
// three static callbacks. When the style asks, those callbacks read the label and the view from
// the shared static layout_data, so both have to be set there beforehand. Elevations of the named
// sections come through the hooks of viewLineAccess, starting from the sample line of that view.
KxRsSectionViewLabelSet::LayoutData KxRsSectionViewLabelSet::layout_data;

// --- record ---

KxRsSectionViewLabel::KxRsSectionViewLabel(ZcDbObject* owner) : KxRsLabel(owner) {}
KxRsSectionViewLabel::KxRsSectionViewLabel(const KxRsSectionViewLabel& other) = default;
KxRsSectionViewLabel& KxRsSectionViewLabel::operator=(const KxRsSectionViewLabel& other) = default;
KxRsSectionViewLabel::~KxRsSectionViewLabel() = default;

int KxRsSectionViewLabel::type() const { assertReadEnabled(); return m_type; }
// Takes only the two section view label kinds; any other number leaves the type as it was, and the
// caller gets no sign of it.
void KxRsSectionViewLabel::setType(int type) {
  assertWriteEnabled();
  if (type == KxSc::kViewLabelStyleOffsetElevation || type == KxSc::kViewLabelStyleGrade)
    m_type = static_cast<KxSc::StyleType>(type);
}
ZcGePoint2d KxRsSectionViewLabel::positionOE() const { assertReadEnabled(); return m_position; }
void KxRsSectionViewLabel::setPositionOE(const ZcGePoint2d& p) { assertWriteEnabled(); m_position = p; }
CString KxRsSectionViewLabel::sectionCode1() const { assertReadEnabled(); return m_code1; }
void KxRsSectionViewLabel::setSectionCode1(const CString& name) { assertWriteEnabled(); m_code1 = name; }
CString KxRsSectionViewLabel::sectionCode2() const { assertReadEnabled(); return m_code2; }
void KxRsSectionViewLabel::setSectionCode2(const CString& name) { assertWriteEnabled(); m_code2 = name; }
ZcGePoint2d KxRsSectionViewLabel::startOE() const { assertReadEnabled(); return m_start; }
void KxRsSectionViewLabel::setStartOE(const ZcGePoint2d& p) { assertWriteEnabled(); m_start = p; }
ZcGePoint2d KxRsSectionViewLabel::endOE() const { assertReadEnabled(); return m_end; }
void KxRsSectionViewLabel::setEndOE(const ZcGePoint2d& p) { assertWriteEnabled(); m_end = p; }
// Averages offset and elevation separately: a segment from (-10, 100) to (10, 104) has its middle
// at (0, 102). Grade labels use it for point code 63.
ZcGePoint2d KxRsSectionViewLabel::middleOE() const {
  assertReadEnabled();
  return ZcGePoint2d((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0);
}
// Turns the segment round. The middle and the grade stay the same, since both differences of the
// quotient change sign: (99.5 - 100) / (10 - 0) and (100 - 99.5) / (0 - 10) are both -0.05. The
// horizontal length, the elevation differences and the text direction do change sign.
void KxRsSectionViewLabel::swap() {
  assertWriteEnabled();
  std::swap(m_start, m_end);
}

// The base label's fields go first, then this class's own version number and fields. The order has
// to match dwgInFields exactly, so a field added or moved needs a new version number and a branch
// for it there.
Zcad::ErrorStatus KxRsSectionViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writePoint2d(m_position);
  filer->writeString(m_code1);
  filer->writeString(m_code2);
  filer->writePoint2d(m_start);
  filer->writePoint2d(m_end);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Fields are read only for the version whose layout is known here; for another one that passes
  // the check above, the members keep their values.
  if (version == 1) {
    // Starts from the present type, so that a read which stores nothing leaves the type unchanged.
    std::uint8_t kind = static_cast<std::uint8_t>(m_type);
    filer->readUInt8(&kind);
    m_type = static_cast<KxSc::StyleType>(kind);
    filer->readPoint2d(&m_position);
    filer->readString(m_code1);
    filer->readString(m_code2);
    filer->readPoint2d(&m_start);
    filer->readPoint2d(&m_end);
  }
  return filer->filerStatus();
}

void KxRsSectionViewLabel::drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelledEntity) {
  assertReadEnabled();
  KxRsLabel::drawLabel(draw, style, labelledEntity);
}

// --- set ---

KxRsSectionViewLabelSet::KxRsSectionViewLabelSet(ZcDbObject* owner) : KxRsObject(owner) {}

// The base is built without an owner, so a copied set belongs to no object until setOwnerDbObject
// is called.
KxRsSectionViewLabelSet::KxRsSectionViewLabelSet(const KxRsSectionViewLabelSet& other) : KxRsObject(nullptr) {
  *this = other;
}

// Copies the ids and not the entities, so both sets then refer to the same labels. The legacy
// records this set owned are deleted first, and its owner stays the one it had.
KxRsSectionViewLabelSet& KxRsSectionViewLabelSet::operator=(const KxRsSectionViewLabelSet& other) {
  if (this == &other) return *this;
  removeAll();
  m_labels = other.m_labels;
  return *this;
}

KxRsSectionViewLabelSet::~KxRsSectionViewLabelSet() { removeAll(); }

// The legacy records carry an owner pointer of their own, which has to follow that of the set.
void KxRsSectionViewLabelSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (int i = 0; i < m_old.length(); ++i) m_old[i]->setOwnerDbObject(owner);
}

int KxRsSectionViewLabelSet::count() const { assertReadEnabled(); return m_labels.length(); }
// An index out of range gives the null id, so the caller has to test the result before opening it.
ZcDbObjectId KxRsSectionViewLabelSet::at(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_labels.length() ? m_labels[index] : ZcDbObjectId::kNull;
}
// Adds the id without looking for it in the list, so the same id can be listed twice.
void KxRsSectionViewLabelSet::append(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_labels.append(id);
}
// The set takes ownership of the record and later frees it with delete, so it has to come from new
// and must not be deleted by the caller. A null record is ignored.
void KxRsSectionViewLabelSet::append(KxRsSectionViewLabel* record) {
  assertWriteEnabled();
  if (record == nullptr) return;
  record->setOwnerDbObject(ownerDbObject());
  m_old.append(record);
}
KxRsSectionViewLabel* KxRsSectionViewLabelSet::atOld(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_old.length() ? m_old[index] : nullptr;
}
// Erases the label entity itself as well as its entry. To drop only the entry, use remove.
void KxRsSectionViewLabelSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_labels.length()) return;
  kxdbEraseEntity(m_labels[index]);
  m_labels.removeAt(index);
}
// Frees the legacy record before its slot goes; a pointer got earlier from atOld is invalid
// afterwards, and later records move down by one index.
void KxRsSectionViewLabelSet::removeAtOld(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_old.length()) return;
  delete m_old[index];
  m_old.removeAt(index);
}
// Drops the first entry with this id and leaves the entity alone; an id that is not listed changes
// nothing.
void KxRsSectionViewLabelSet::remove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  int index = -1;
  if (m_labels.find(id, index)) m_labels.removeAt(index);
}
// Deletes the legacy records, which the set owns, but merely forgets the ids, so the label
// entities stay in the drawing. The deletion has to come before the array is emptied, as the
// pointers are lost with it.
void KxRsSectionViewLabelSet::removeAll() {
  for (int i = 0; i < m_old.length(); ++i) delete m_old[i];
  m_old.setLogicalLength(0);
  m_labels.setLogicalLength(0);
}
ZcDbObjectIdArray KxRsSectionViewLabelSet::getLabelsArray() const { assertReadEnabled(); return m_labels; }
KxDbSectionView* KxRsSectionViewLabelSet::ownerView() const { return KxDbSectionView::cast(ownerDbObject()); }

void KxRsSectionViewLabelSet::generateLabels(ZcGiWorldDraw*, const ZcArray<int>&) {
  // The label entities draw themselves; they read the view from here.
  layout_data.view = ownerView();
}

Zcad::ErrorStatus KxRsSectionViewLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // Legacy records are never written back: the load-time conversion has made
  // label entities of them by the time a drawing is saved.
  filer->writeUInt32(kCurrentVersionNumber);
  // The count goes before the ids because dwgInFields needs it to know how many to read.
  filer->writeInt32(m_labels.length());
  // Soft pointers: the set refers to the label entities without owning them or keeping them from
  // being purged.
  for (int i = 0; i < m_labels.length(); ++i) filer->writeSoftPointerId(m_labels[i]);
  return filer->filerStatus();
}

// Reads both layouts: version 1 holds whole label records, which go to m_old, and version 2 holds
// ids of label entities, which go to m_labels.
Zcad::ErrorStatus KxRsSectionViewLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Cleared only after the version was read, so a failure there leaves the present content. From
  // here on the old content is gone, even if reading the entries fails.
  removeAll();
  if (version != 1 && version != 2) return filer->filerStatus();
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  // A damaged count larger than the file still holds is refused: reading it
  // would append millions of empty entries and exhaust memory.
  if (!kxst::countFits(filer, n, version == 1 ? 4 : 1)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < n; ++i) {
    if (version == 2) {
      ZcDbSoftPointerId id;
      filer->readSoftPointerId(&id);
      m_labels.append(id);
    } else {
      // Created without an owner; append then gives it the owner of the set and keeps it in m_old.
      auto* record = new KxRsSectionViewLabel(nullptr);
      record->dwgInFields(filer);
      append(record);
    }
  }
  return filer->filerStatus();
}

// --- values and points for the label styles ---

namespace {

// These texts are the keys by which layout_FeatureGetValue recognises a value, compared exactly.
// It refers to them by index, so the order is fixed, and each entry needs its type at the same
// index of kSvlOeTypes.
const wchar_t* const kSvlOeValues[] = {
    L"Смещение точки вставки", L"Отметка точки вставки", L"Название Сечения 1", L"Отметка Сечения 1",
    L"Название Сечения 2", L"Отметка Сечения 2", L"Разность отметок Сечение 1 - Сечение 2",
    L"Разность отметок Сечение 2 - Сечение 1", L"Номер ИГЭ"};
const KxSt::ValueType kSvlOeTypes[] = {KxSt::kValueDistance, KxSt::kValueElevation, KxSt::kValueString,
                                       KxSt::kValueElevation, KxSt::kValueString, KxSt::kValueElevation,
                                       KxSt::kValueElevation, KxSt::kValueElevation, KxSt::kValueString};
// Value names of grade labels, under the same rule: nine entries, matched by index with
// kSvlGradeTypes and with the tests in layout_FeatureGetValue.
const wchar_t* const kSvlGradeValues[] = {
    L"Смещение Точки 1", L"Отметка Точки 1", L"Смещение Точки 2", L"Отметка Точки 2",
    L"Уклон между Точкой 1 и Точкой 2", L"Длина горизонтальной проекции", L"Длина уклона",
    L"Разность отметок Точка 1 - Точка 2", L"Разность отметок Точка 2 - Точка 1"};
const KxSt::ValueType kSvlGradeTypes[] = {KxSt::kValueDistance, KxSt::kValueElevation, KxSt::kValueDistance,
                                          KxSt::kValueElevation, KxSt::kValueGrade, KxSt::kValueDistance,
                                          KxSt::kValueDistance, KxSt::kValueElevation, KxSt::kValueElevation};

// Supplies the database that the rounding functions take; it is null when there are no host
// services.
ZcDbDatabase* SvlDatabase() {
  return zcdbHostApplicationServices() != nullptr ? zcdbHostApplicationServices()->workingDatabase() : nullptr;
}

// E(name, offset): 0 when the sample line or the section cannot be reached;
// the elevation may be -1e20.
int SvlSectionElevation(const CString& name, double offset, double& elevation) {
  // The view comes from layout_data and not from a parameter, because the style callbacks that
  // lead here receive only a name or a code.
  KxDbSectionView* view = KxRsSectionViewLabelSet::layout_data.view;
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  if (view == nullptr || access.sectionAtName == nullptr || access.sectionElevation == nullptr) return 0;
  const ZcDbObjectId line = view->sampleLineId();
  if (line.isNull()) return 0;
  const ZcDbObjectId section = access.sectionAtName(line, name);
  if (section.isNull()) return 0;
  // Success does not promise a usable number, so a caller that needs one also compares the
  // elevation with kNoValue.
  return access.sectionElevation(section, offset, elevation);
}

void SvlConnect(KxDbLabelStyle* style, const wchar_t* const* names, const KxSt::ValueType* types,
                std::initializer_list<std::pair<const wchar_t*, unsigned long>> locations) {
  if (style == nullptr) return;
  KxStFeatureData& data = style->featureData();
  // Emptied first, so that connecting a style again does not list its values and points twice.
  data.removeAll();
  data.setFeatureGetLocationFunc(&KxRsSectionViewLabelSet::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxRsSectionViewLabelSet::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&KxRsSectionViewLabelSet::layout_FeatureGetDirection);
  // The count is fixed at nine, the length of both pairs of tables. A tenth name needs a change
  // here and in appendViewLabelValues.
  for (int i = 0; i < 9; ++i) data.valueAppend(kxstDefaultValue(types[i], names[i], nullptr), 1, 0, 0);
  // The codes given here come back to layout_FeatureGetLocation, so each one needs its own case in
  // the switch there.
  for (const auto& [name, code] : locations) data.locationAppend(CString(name), code, 0);
}

}  // namespace

void KxRsSectionViewLabelSet::connectToLabelStyleOffsetElevation(KxDbLabelStyle* style) {
  SvlConnect(style, kSvlOeValues, kSvlOeTypes, {{L"Точка вставки", 60}, {L"Сечение 1", 65}, {L"Сечение 2", 66}});
}

void KxRsSectionViewLabelSet::connectToLabelStyleGrade(KxDbLabelStyle* style) {
  SvlConnect(style, kSvlGradeValues, kSvlGradeTypes,
             {{L"Начальная точка", 62}, {L"Середина отрезка", 63}, {L"Конечная точка", 64}});
}

// Appends value names only, without clearing the data or setting callbacks. Any kind other than
// the grade one gets the offset and elevation names.
void kxsc::appendViewLabelValues(KxStFeatureData& data, int kind) {
  const bool grade = kind == KxSc::kViewLabelStyleGrade;
  for (int i = 0; i < 9; ++i)
    data.valueAppend(kxstDefaultValue(grade ? kSvlGradeTypes[i] : kSvlOeTypes[i],
                                      grade ? kSvlGradeValues[i] : kSvlOeValues[i], nullptr),
                     1, 0, 0);
}

void KxRsSectionViewLabelSet::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// Returns 1 with the value set, or 0 when there is none. The label's type decides which name table
// applies, so the name of a grade value asked of an offset and elevation label gives 0.
int KxRsSectionViewLabelSet::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxRsSectionViewLabel* label = layout_data.label;
  if (label == nullptr) return 0;
  ZcDbDatabase* db = SvlDatabase();
  auto round = [db](double e) { return kxstRoundSectionElevation(e, db); };
  const auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  if (label->type() == KxSc::kViewLabelStyleOffsetElevation) {
    const ZcGePoint2d p = label->positionOE();
    if (is(kSvlOeValues[0])) value = COleVariant(p.x);
    else if (is(kSvlOeValues[1])) value = COleVariant(p.y);
    else if (is(kSvlOeValues[2])) value = COleVariant(label->sectionCode1());
    else if (is(kSvlOeValues[4])) value = COleVariant(label->sectionCode2());
    else if (is(kSvlOeValues[3]) || is(kSvlOeValues[5])) {
      double e = KxSt::kNoValue;
      // The section is taken at the label's offset, whatever elevation the label itself has. The
      // result is passed on unrounded, unlike the differences below.
      if (!SvlSectionElevation(is(kSvlOeValues[3]) ? label->sectionCode1() : label->sectionCode2(), p.x, e) ||
          e == KxSt::kNoValue)
        return 0;
      value = COleVariant(e);
    } else if (is(kSvlOeValues[6]) || is(kSvlOeValues[7])) {
      double e1 = KxSt::kNoValue, e2 = KxSt::kNoValue;
      if (!SvlSectionElevation(label->sectionCode1(), p.x, e1) || !SvlSectionElevation(label->sectionCode2(), p.x, e2))
        return 0;
      // Rounds before subtracting, so the difference agrees with the rounded elevations. With two
      // decimals, 100.126 and 99.994 become 100.13 and 99.99 and give 0.14, while the raw
      // difference of 0.132 would show as 0.13.
      const double r1 = round(e1), r2 = round(e2);
      if (r1 == KxSt::kNoValue || r2 == KxSt::kNoValue) return 0;
      value = COleVariant(is(kSvlOeValues[6]) ? r1 - r2 : r2 - r1);
    } else if (is(kSvlOeValues[8])) {
      ZcDbObjectId geology;
      KxDbSectionView* view = layout_data.view;
      const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
      if (view != nullptr && access.sectionData != nullptr) {
        // Only the geology id is used; the other two outputs are there because the call requires
        // them.
        ZcArray<double> ignored;
        ZcDbObjectId red;
        access.sectionData(view->sampleLineId(), ignored, red, geology);
      }
      value = COleVariant(kxpfGeologyElementNameByPointForSection(geology, p, view));
    } else return 0;
    return 1;
  }
  if (label->type() == KxSc::kViewLabelStyleGrade) {
    // For a start of (0, 100) and an end of (10, 99.5), rounding aside, the grade is -0.05, the
    // horizontal length 10, the slope length about 10.01 and the difference of point 1 less point
    // 2 is 0.5.
    const ZcGePoint2d s = label->startOE(), t = label->endOE();
    if (is(kSvlGradeValues[0])) value = COleVariant(s.x);
    else if (is(kSvlGradeValues[1])) value = COleVariant(s.y);
    else if (is(kSvlGradeValues[2])) value = COleVariant(t.x);
    else if (is(kSvlGradeValues[3])) value = COleVariant(t.y);
    else if (is(kSvlGradeValues[4])) {
      // Equal offsets give the quotient of floating-point arithmetic.
      value = COleVariant((kxstRoundSectionGradeElevation(t.y, db) - kxstRoundSectionGradeElevation(s.y, db)) /
                          (t.x - s.x));
    } else if (is(kSvlGradeValues[5])) value = COleVariant(t.x - s.x);
    else if (is(kSvlGradeValues[6])) value = COleVariant(s.distanceTo(t));
    else if (is(kSvlGradeValues[7])) value = COleVariant(round(s.y) - round(t.y));
    else if (is(kSvlGradeValues[8])) value = COleVariant(round(t.y) - round(s.y));
    else return 0;
    return 1;
  }
  return 0;
}

int KxRsSectionViewLabelSet::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity*) {
  const KxRsSectionViewLabel* label = layout_data.label;
  KxDbSectionView* view = layout_data.view;
  // No label or view being drawn: no position for a point of these labels,
  // instead of reading through a null pointer.
  if (label == nullptr || view == nullptr) return code == 60 || (code >= 62 && code <= 66) ? 0 : 1;
  ZcGePoint2d oe;
  switch (code) {
    case 60: oe = label->positionOE(); break;
    case 62: oe = label->startOE(); break;
    case 63: oe = label->middleOE(); break;
    case 64: oe = label->endOE(); break;
    case 65:
    case 66: {
      double e = KxSt::kNoValue;
      // The section points share the label's offset and differ in elevation: for a label at (5,
      // 98) and a section at 101.2 there, the point is (5, 101.2).
      const double x = label->positionOE().x;
      if (!SvlSectionElevation(code == 65 ? label->sectionCode1() : label->sectionCode2(), x, e)) return 0;
      oe.set(x, e);
      break;
    }
    default: return 1;  // not a point of these labels: answered, the point left as it was
  }
  // So far the point is an offset and an elevation within the view; the style needs drawing
  // coordinates.
  const ZcGePoint3d p = view->transToAcad(oe, 0);
  point.set(p.x, p.y);
  return 1;
}

int KxRsSectionViewLabelSet::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const KxRsSectionViewLabel* label = layout_data.label;
  if (label == nullptr) return 0;
  if (label->type() == KxSc::kViewLabelStyleOffsetElevation) {
    direction.set(1.0, 0.0);
    return 1;
  }
  if (label->type() != KxSc::kViewLabelStyleGrade || layout_data.view == nullptr) return 0;
  // The angle is measured between the transformed points, so whatever scaling the view applies is
  // already in it. A drawn difference of (30, 40) has length 50 and gives the direction (0.6,
  // 0.8).
  const ZcGePoint3d a = layout_data.view->transToAcad(label->startOE(), 0);
  const ZcGePoint3d b = layout_data.view->transToAcad(label->endOE(), 0);
  ZcGeVector2d d(b.x - a.x, b.y - a.y);
  // Two equal points have no direction; a unit vector made of a zero one
  // would turn the label's text by an undefined angle.
  if (d.length() == 0.0) return 0;
  direction = d.normal();
  return 1;
}
