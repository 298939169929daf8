// The label records and the label set of profile views.
#include "KxRsProfileViewLabelSet.h"

#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewLabel.h"
#include "KxMtProfile.h"
#include "ProfileViewLabelValues.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <entity/KxDbAlignment.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include <memory>

KxRsProfileViewLabel::KxRsProfileViewLabel(ZcDbObject* owner) : KxRsLabel(owner) {}
KxRsProfileViewLabel::KxRsProfileViewLabel(const KxRsProfileViewLabel& other) = default;
KxRsProfileViewLabel& KxRsProfileViewLabel::operator=(const KxRsProfileViewLabel& other) = default;
KxRsProfileViewLabel::~KxRsProfileViewLabel() = default;

int KxRsProfileViewLabel::type() const { assertReadEnabled(); return m_type; }
// Values other than 81 and 82 are ignored without notice and the previous type stays.
void KxRsProfileViewLabel::setType(int type) {
  assertWriteEnabled();
  if (type == 81 || type == 82) m_type = static_cast<std::uint8_t>(type);
}
ZcGePoint2d KxRsProfileViewLabel::positionSE() const { assertReadEnabled(); return m_position; }
void KxRsProfileViewLabel::setPositionSE(const ZcGePoint2d& p) { assertWriteEnabled(); m_position = p; }
ZcGePoint2d KxRsProfileViewLabel::startSE() const { assertReadEnabled(); return m_start; }
void KxRsProfileViewLabel::setStartSE(const ZcGePoint2d& p) { assertWriteEnabled(); m_start = p; }
ZcGePoint2d KxRsProfileViewLabel::endSE() const { assertReadEnabled(); return m_end; }
void KxRsProfileViewLabel::setEndSE(const ZcGePoint2d& p) { assertWriteEnabled(); m_end = p; }
// Averages station and elevation: ends (100, 10) and (200, 30) give (150, 20). The label layout
// does not use this; it takes the middle of the two drawing points.
ZcGePoint2d KxRsProfileViewLabel::middleSE() const {
  assertReadEnabled();
  return ZcGePoint2d((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0);
}

namespace {
// Gives the id back if it opens as a profile, otherwise null. The profile is closed before
// returning, so callers have to open it again themselves.
ZcDbObjectId pfLabelProfileIfOpens(const ZcDbObjectId& id) {
  if (id.isNull()) return id;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk || profile == nullptr) return ZcDbObjectId::kNull;
  profile->close();
  return id;
}
}  // namespace

ZcDbObjectId KxRsProfileViewLabel::profile1() const { assertReadEnabled(); return pfLabelProfileIfOpens(m_profile1); }
ZcDbObjectId KxRsProfileViewLabel::profile2() const { assertReadEnabled(); return pfLabelProfileIfOpens(m_profile2); }
void KxRsProfileViewLabel::setProfile1(const ZcDbObjectId& id) { assertWriteEnabled(); m_profile1 = id; }
void KxRsProfileViewLabel::setProfile2(const ZcDbObjectId& id) { assertWriteEnabled(); m_profile2 = id; }
// Exchanges the two ends, which reverses the direction of a two-point label and changes which end
// is reported as point 1. The position and the two profiles stay as they are.
void KxRsProfileViewLabel::swap() {
  assertWriteEnabled();
  std::swap(m_start, m_end);
}

// The base class writes first, and this class then adds a version number of its own, so the two
// parts can change format independently. dwgInFields() must follow the same order.
Zcad::ErrorStatus KxRsProfileViewLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writePoint2d(m_position);
  filer->writeHardPointerId(m_profile1);
  filer->writeHardPointerId(m_profile2);
  filer->writePoint2d(m_start);
  filer->writePoint2d(m_end);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsProfileViewLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The fields are taken for version 1 alone; any other number that gets this far leaves them
  // unchanged. The single reads are not checked, and a failure among them is reported by the filer
  // status at the end.
  if (version == 1) {
    filer->readUInt8(&m_type);
    filer->readPoint2d(&m_position);
    ZcDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_profile1 = id;
    filer->readHardPointerId(&id);
    m_profile2 = id;
    filer->readPoint2d(&m_start);
    filer->readPoint2d(&m_end);
  }
  return filer->filerStatus();
}

KxRsProfileViewLabelSet::KxRsProfileViewLabelSet(ZcDbObject* owner) : KxRsObject(owner) {}

// The copy begins without an owner and takes the label ids through operator=.
KxRsProfileViewLabelSet::KxRsProfileViewLabelSet(const KxRsProfileViewLabelSet& other) : KxRsObject(nullptr) {
  *this = other;
}

// Copies the label ids but not the records in m_old. This set deletes those records itself, so
// sharing the pointers would delete them twice. Afterwards both sets refer to the same label
// objects.
KxRsProfileViewLabelSet& KxRsProfileViewLabelSet::operator=(const KxRsProfileViewLabelSet& other) {
  if (this == &other) return *this;
  removeAll();
  m_labels = other.m_labels;
  return *this;
}

// Frees the records in m_old. The label objects named in m_labels are not erased, as the set
// merely refers to them.
KxRsProfileViewLabelSet::~KxRsProfileViewLabelSet() { removeAll(); }

// The owned records follow the owner of the set; m_labels holds ids and needs nothing.
void KxRsProfileViewLabelSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (int i = 0; i < m_old.length(); ++i) m_old[i]->setOwnerDbObject(owner);
}

int KxRsProfileViewLabelSet::count() const { assertReadEnabled(); return m_labels.length(); }
ZcDbObjectId KxRsProfileViewLabelSet::at(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_labels.length() ? m_labels[index] : ZcDbObjectId::kNull;
}
// An id already in the list is not added again, so the order of first insertion is kept.
void KxRsProfileViewLabelSet::append(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (!m_labels.contains(id)) m_labels.append(id);
}
// Takes the id off the list and leaves the label object in the drawing, unlike removeAt(), which
// erases it as well. An unknown id changes nothing.
void KxRsProfileViewLabelSet::remove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  int index = -1;
  if (m_labels.find(id, index)) m_labels.removeAt(index);
}
void KxRsProfileViewLabelSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_labels.length()) return;
  // Must come before the removal: afterwards this index would name the next label, or lie past the
  // end.
  kxdbEraseEntity(m_labels[index]);
  m_labels.removeAt(index);
}
ZcDbObjectIdArray KxRsProfileViewLabelSet::getLabelsArray() const { assertReadEnabled(); return m_labels; }
// The set takes ownership and later frees the record with delete, so it must come from new, must
// not be null and must be appended once only. It also receives the owner of the set.
void KxRsProfileViewLabelSet::append(KxRsProfileViewLabel* record) {
  assertWriteEnabled();
  record->setOwnerDbObject(ownerDbObject());
  m_old.append(record);
}
// The record stays the property of the set. The pointer is invalid after removeAtOld(),
// removeAll() or an assignment to the set.
KxRsProfileViewLabel* KxRsProfileViewLabelSet::atOld(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_old.length() ? m_old[index] : nullptr;
}
void KxRsProfileViewLabelSet::removeAtOld(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_old.length()) return;
  delete m_old[index];
  m_old.removeAt(index);
}
// Deletes the owned records and forgets the label ids without erasing the labels. There is no
// write check here, as the destructor calls this too.
void KxRsProfileViewLabelSet::removeAll() {
  for (int i = 0; i < m_old.length(); ++i) delete m_old[i];
  m_old.setLogicalLength(0);
  m_labels.setLogicalLength(0);
}
KxDbProfileView* KxRsProfileViewLabelSet::ownerView() const { return KxDbProfileView::cast(ownerDbObject()); }

// Files a count and then the label ids as soft pointers. The records in m_old are not written.
Zcad::ErrorStatus KxRsProfileViewLabelSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_labels.length());
  for (int i = 0; i < m_labels.length(); ++i) filer->writeSoftPointerId(m_labels[i]);
  return filer->filerStatus();
}

// Version 1 stored whole label records in place, which go to m_old; version 2 stores ids of label
// objects, which go to m_labels. The old content is dropped once the version has been read, so a
// failure there leaves the set as it was.
Zcad::ErrorStatus KxRsProfileViewLabelSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  removeAll();
  if (version != 1 && version != 2) return filer->filerStatus();
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  // Each pass stops once the filer has failed: a damaged count would
  // otherwise run up to 2^31 passes over nothing, hanging the host and
  // filling the set with empty records.
  for (std::int32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
    if (version == 1) {
      // Created without an owner, because append() hands over the owner of the set.
      auto* record = new KxRsProfileViewLabel(nullptr);
      record->dwgInFields(filer);
      append(record);
    } else {
      ZcDbSoftPointerId id;
      filer->readSoftPointerId(&id);
      // Null ids are skipped, so the set can end up with fewer labels than the stored count.
      if (!id.isNull()) m_labels.append(id);
    }
  }
  return filer->filerStatus();
}

// --- old records in a label style ---

KxRsProfileViewLabelSet::LayoutData KxRsProfileViewLabelSet::layout_data;

namespace {

using PvSet = KxRsProfileViewLabelSet;

// The name doubles as the key: layout_FeatureGetValue() compares it letter by letter, so a text
// changed in a connect method must be changed there as well.
void PvAppend(KxStFeatureData& data, KxSt::ValueType type, const wchar_t* name) {
  data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
}

// Clears what an earlier connection left, so connecting twice does not list values twice, and then
// installs the static callbacks that read layout_data.
void PvCallbacks(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetLocationFunc(&PvSet::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&PvSet::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&PvSet::layout_FeatureGetDirection);
}

// A profile's elevation at a station, -1e20 when it has none or does not
// open; rounded as the drawing rounds profile elevations when asked.
double PvElevation(const ZcDbObjectId& id, double station, ZcDbDatabase* roundIn) {
  KxDbProfile* profile = nullptr;
  if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return KxSt::kNoValue;
  double y = profile->elevationAt(station);
  profile->close();
  // The "no value" number is kept from rounding because callers test for it by exact equality.
  if (roundIn != nullptr && y != KxSt::kNoValue) y = kxstRoundProfileElevation(y, roundIn);
  return y;
}

ZcGePoint2d PvDrawing(KxDbProfileView* view, const ZcGePoint2d& stationElevation) {
  const ZcGePoint3d p = view->transToAcad(stationElevation, 1);
  return ZcGePoint2d(p.x, p.y);
}

}  // namespace

// Draws nothing itself: it stores the owner view in layout_data, which all sets share, so the
// callbacks answer for the view stored last. They return 0 until layout_data.record is set too.
void KxRsProfileViewLabelSet::generateLabels(ZcGiWorldDraw*, ZcArray<int>*) { layout_data.view = ownerView(); }

void KxRsProfileViewLabelSet::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// Offers a label style the values and the single anchor of a label at one point. Number 90 is the
// one layout_FeatureGetLocation() resolves to the label position.
void KxRsProfileViewLabelSet::connectToLabelStyleStationElevation(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  KxStFeatureData& data = style->featureData();
  PvCallbacks(data);
  PvAppend(data, KxSt::kValueStation, L"Пикет точки вставки");
  PvAppend(data, KxSt::kValueElevation, L"Отметка точки вставки");
  PvAppend(data, KxSt::kValueString, L"Название Профиля 1");
  PvAppend(data, KxSt::kValueElevation, L"Отметка Профиля 1");
  PvAppend(data, KxSt::kValueString, L"Название Профиля 2");
  PvAppend(data, KxSt::kValueElevation, L"Отметка Профиля 2");
  PvAppend(data, KxSt::kValueElevation, L"Разность отметок Профиль 1 - Профиль 2");
  PvAppend(data, KxSt::kValueElevation, L"Разность отметок Профиль 2 - Профиль 1");
  PvAppend(data, KxSt::kValueString, L"Номер ИГЭ");
  data.locationAppend(CString(L"Точка вставки"), 90, 0);
}

// Offers the values of a label between two points. Anchors 92, 93 and 94 are resolved by
// layout_FeatureGetLocation() to the start, middle and end.
void KxRsProfileViewLabelSet::connectToLabelStyleDepth(KxDbLabelStyle* style) {
  if (style == nullptr) return;
  KxStFeatureData& data = style->featureData();
  PvCallbacks(data);
  PvAppend(data, KxSt::kValueStation, L"Пикет Точки 1");
  PvAppend(data, KxSt::kValueElevation, L"Отметка Точки 1");
  PvAppend(data, KxSt::kValueStation, L"Пикет Точки 2");
  PvAppend(data, KxSt::kValueElevation, L"Отметка Точки 2");
  PvAppend(data, KxSt::kValueGrade, L"Уклон между Точкой 1 и Точкой 2");
  PvAppend(data, KxSt::kValueDistance, L"Длина горизонтальной проекции");
  PvAppend(data, KxSt::kValueDistance, L"Длина уклона");
  PvAppend(data, KxSt::kValueElevation, L"Разность отметок Точка 1 - Точка 2");
  PvAppend(data, KxSt::kValueElevation, L"Разность отметок Точка 2 - Точка 1");
  data.locationAppend(CString(L"Начальная точка"), 92, 0);
  data.locationAppend(CString(L"Середина отрезка"), 93, 0);
  data.locationAppend(CString(L"Конечная точка"), 94, 0);
}

// Fills in the value with the given name for the record in layout_data. A return of 1 means the
// value was set; 0 means there is none, for example for an unknown name or a profile that does not
// open. The format is used for stations, which are returned as text, while elevations are returned
// as numbers.
int KxRsProfileViewLabelSet::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                    const KxStValue* format) {
  KxDbProfileView* view = layout_data.view;
  const KxRsProfileViewLabel* record = layout_data.record;
  if (view == nullptr || record == nullptr) return 0;
  if (record->type() == KxDbProfileViewLabel::kStationElevation) {
    const ZcGePoint2d at = record->positionSE();
    if (name == L"Пикет точки вставки") {
      value = COleVariant(KxMtProfile::stationToStringView(at.x, format).GetString());
      return 1;
    }
    if (name == L"Отметка точки вставки") {
      value = at.y;
      return 1;
    }
    const bool one = name == L"Название Профиля 1" || name == L"Отметка Профиля 1";
    const bool two = name == L"Название Профиля 2" || name == L"Отметка Профиля 2";
    if (one || two) {
      const ZcDbObjectId id = one ? record->profile1() : record->profile2();
      // At this point the name is one of four, and its first letter tells a profile name from a
      // profile elevation.
      if (name[0] == L'Н') {
        KxDbProfile* profile = nullptr;
        if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return 0;
        value = COleVariant(profile->name().GetString());
        profile->close();
        return 1;
      }
      // A null database means no rounding: a single elevation is returned exactly, while the
      // differences below use rounded ones.
      const double y = PvElevation(id, at.x, nullptr);
      if (y == KxSt::kNoValue) return 0;
      value = y;
      return 1;
    }
    const bool oneTwo = name == L"Разность отметок Профиль 1 - Профиль 2";
    if (oneTwo || name == L"Разность отметок Профиль 2 - Профиль 1") {
      ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
      ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
      // Both elevations are rounded before subtracting, so the difference agrees with the rounded
      // figures. With two decimals, 10.126 and 5.114 become 10.13 and 5.11 and give 5.02, where
      // the exact difference of 5.012 would show as 5.01.
      const double y1 = PvElevation(record->profile1(), at.x, db), y2 = PvElevation(record->profile2(), at.x, db);
      if (y1 == KxSt::kNoValue || y2 == KxSt::kNoValue) return 0;
      value = oneTwo ? y1 - y2 : y2 - y1;
      return 1;
    }
    if (name == L"Номер ИГЭ") {
      ZcDbObjectId geologyId;
      // The alignment arrives open and is closed as soon as its geology id is taken. Without an
      // alignment the id stays null and is passed on as such.
      if (KxDbAlignment* alignment = view->alignment(); alignment != nullptr) {
        geologyId = alignment->geologyExtendedDataId();
        alignment->close();
      }
      const CString element = kxpfGeologyElementName(geologyId, at, view);
      value = COleVariant(element.GetString());
      return 1;
    }
    return 0;
  }
  if (record->type() == KxDbProfileViewLabel::kTwoPoint) {
    const ZcGePoint2d p1 = record->startSE(), p2 = record->endSE();
    if (name == L"Пикет Точки 1" || name == L"Пикет Точки 2") {
      value = COleVariant(KxMtProfile::stationToStringView(name == L"Пикет Точки 1" ? p1.x : p2.x, format).GetString());
      return 1;
    }
    // The remaining two-point values, such as grade, lengths and elevation differences, are worked
    // out by this function, and its result is returned unchanged.
    return kxpfTwoPointValue(name, p1, p2, value);
  }
  return 0;
}

// Turns an anchor number from the connect methods into a drawing point, converting station and
// elevation through the view.
int KxRsProfileViewLabelSet::layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point,
                                                       const KxRsLabelEntity*) {
  KxDbProfileView* view = layout_data.view;
  const KxRsProfileViewLabel* record = layout_data.record;
  if (view == nullptr || record == nullptr) return 0;
  switch (number) {
    case 90: point = PvDrawing(view, record->positionSE()); break;
    case 92: point = PvDrawing(view, record->startSE()); break;
    case 94: point = PvDrawing(view, record->endSE()); break;
    case 93: {
      // The middle is taken after the conversion, so it lies halfway between the two points as
      // drawn.
      const ZcGePoint2d a = PvDrawing(view, record->startSE()), b = PvDrawing(view, record->endSE());
      point = ZcGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
      break;
    }
    default: break;
  }
  return 1;
}

// Gives the direction a label follows: along x for a label at one point, and from start to end for
// a two-point label.
int KxRsProfileViewLabelSet::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  KxDbProfileView* view = layout_data.view;
  const KxRsProfileViewLabel* record = layout_data.record;
  if (view == nullptr || record == nullptr) return 0;
  if (record->type() == KxDbProfileViewLabel::kStationElevation) {
    direction = ZcGeVector2d(1.0, 0.0);
    return 1;
  }
  if (record->type() == KxDbProfileViewLabel::kTwoPoint) {
    // Measured between drawing points, so the scales of the view are included. Points (0, 0) and
    // (30, 40) give the unit vector (0.6, 0.8).
    direction = (PvDrawing(view, record->endSE()) - PvDrawing(view, record->startSE())).normal();
    return 1;
  }
  return 0;
}
