// The table of the segments of a curve: settings, rows, values and the
// record.
#include "KxDbTableDataCurveEntitySegment.h"

#include "KxDbGeneralLabelEntity.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <dbent/Curve.h>
#include <mfc/Variant.h>

using SegmentTable = KxDbTableDataCurveEntitySegment;

// Lists the segments of one curve, straights and arcs, as table rows. SgMakeRows asks the curve
// for each segment, drops those outside the range or switched off, and copies the geometry of the
// rest into rows. startCreateTable puts them into the static list and holds the curve open, the
// callbacks answer the values and pick the variant of the current row, and finishCreateTable
// closes the curve and empties the list. The list and the open curve are shared by the class, so
// builds must not overlap.
ZcArray<SegmentTable::TableItem> SegmentTable::feature_table_data;
ZcDbCurve* SegmentTable::feature_current_curve_entity = nullptr;

namespace {

// The curve comes back open for reading; whoever gets a non-null pointer has to see that it is
// closed.
ZcDbCurve* SgOpenCurve(const ZcDbObjectId& id) {
  ZcDbCurve* curve = nullptr;
  if (id.isNull() || zcdbOpenObject(curve, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return curve;
}

// An equal value leaves the table unmarked, but write access is required either way.
template <class T>
void SgSet(SegmentTable& table, T& field, T value) {
  table.assertWriteEnabled();
  if (field == value) return;
  field = value;
  table.setNeedUpdate(1);
}

// A quantity without a value answers 0 and leaves the variant as it was, so the kNoValue mark does
// not reach a cell as a number.
int SgReal(COleVariant& value, double v) {
  if (v == KxSt::kNoValue) return 0;
  value = v;
  return 1;
}

// The nested data of one segment kind: the row values, then the label's
// values of that kind (the callbacks given stay).
KxStFeatureData* SgNested(void (*connect)(KxStFeatureData&, int), KxStFeatureData::GetValueFunc getValue,
                          KxStFeatureData::GetDataObjectInfoFunc getObject) {
  // Allocated here and handed to the caller, which passes it on to multiTypeAppend; nothing in
  // this code deletes it.
  auto* nested = new KxStFeatureData();
  nested->setFeatureGetValueFunc(getValue);
  nested->setFeatureGetDataObjectInfoFunc(getObject);
  nested->valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Номер строки", nullptr), 1, 0, 0);
  nested->valueAppend(kxstDefaultValue(KxSt::kValueString, L"Тип элемента", nullptr), 1, 0, 0);
  connect(*nested, 1);
  return nested;
}

}  // namespace

SegmentTable::KxDbTableDataCurveEntitySegment() { setName(CString(L"Ведомость сегментов объекта")); }

SegmentTable::KxDbTableDataCurveEntitySegment(const SegmentTable& other)
    : KxDbTableData(other),
      m_curveEntityId(other.m_curveEntityId),
      m_useTangent(other.m_useTangent),
      m_useCurve(other.m_useCurve) {
  assertWriteEnabled();
}

SegmentTable& SegmentTable::operator=(const SegmentTable& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  m_curveEntityId = other.m_curveEntityId;
  m_useTangent = other.m_useTangent;
  m_useCurve = other.m_useCurve;
  return *this;
}

SegmentTable::~KxDbTableDataCurveEntitySegment() = default;

KxSt::DocumentType SegmentTable::documentType() const {
  assertReadEnabled();
  return KxSt::kCurveEntityTableSegment;
}

ZcDbObjectId SegmentTable::curveEntityId() const {
  assertReadEnabled();
  // The id is given out while it still opens as a curve; a failed open answers null and leaves the
  // stored id alone.
  ZcDbCurve* curve = SgOpenCurve(m_curveEntityId);
  if (curve == nullptr) return ZcDbObjectId::kNull;
  curve->close();
  return m_curveEntityId;
}

void SegmentTable::setCurveEntityId(const ZcDbObjectId& id) { SgSet(*this, m_curveEntityId, id); }
int SegmentTable::useTangent() const {
  assertReadEnabled();
  return m_useTangent;
}
void SegmentTable::setUseTangent(int use) { SgSet(*this, m_useTangent, use); }
int SegmentTable::useCurve() const {
  assertReadEnabled();
  return m_useCurve;
}
void SegmentTable::setUseCurve(int use) { SgSet(*this, m_useCurve, use); }

int SegmentTable::isDataUsingRange() const { return 1; }

double SegmentTable::rangeEndValue() const {
  assertReadEnabled();
  // An automatic end is read from the curve on each call, so it follows edits of the curve.
  // Without a readable curve the answer is kNoValue.
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  ZcDbCurve* curve = SgOpenCurve(m_curveEntityId);
  if (curve == nullptr) return KxSt::kNoValue;
  const double length = KxDbCurveDecorator(curve).endStation();
  curve->close();
  return length;
}

namespace {

// The rows the selection takes from the curve.
void SgMakeRows(const SegmentTable& table, ZcDbCurve* curve, ZcArray<SegmentTable::TableItem>& rows) {
  rows.setLogicalLength(0);
  const int n = kxgeGetCurveSegCount(curve);
  for (int i = 0; i < n; ++i) {
    SegmentTable::TableItem item;
    // Parameter i + 0.5 falls inside segment i, clear of the vertices it shares with its
    // neighbours: segment 3 is asked at 3.5. One call fills the kind, geometry, distances and
    // elevations; a segment that answers 0 gets no row.
    if (kxgeGetCurveSegType(curve, i + 0.5, item.segmentKind, item.line, item.arc, item.startDistance,
                            item.endDistance, item.startElevation, item.endElevation) == 0)
      continue;
    if (table.isInsideRange(item.startDistance, item.endDistance) == 0) continue;
    if (item.segmentKind == 0 && table.useTangent() == 0) continue;
    if (item.segmentKind == 1 && table.useCurve() == 0) continue;
    // Numbers count accepted rows, not segments, so they have no gaps. If segments 1 and 3 of five
    // are arcs and arcs are switched off, segments 0, 2 and 4 become rows 1, 2 and 3.
    item.rowNumber = rows.length() + 1;
    item.typeName = item.segmentKind == 0 ? CString(L"Прямая") : CString(L"Кривая");
    rows.append(item);
  }
}

}  // namespace

int SegmentTable::approximateItemCount() const {
  assertReadEnabled();
  ZcDbCurve* curve = SgOpenCurve(m_curveEntityId);
  if (curve == nullptr) return 0;
  // The same selection as the build, made in a local list so that the rows of a running build are
  // not disturbed.
  ZcArray<TableItem> rows;
  SgMakeRows(*this, curve, rows);
  curve->close();
  return rows.length();
}

int SegmentTable::startCreateTable(KxDbTableStyle*) const {
  feature_table_data.setLogicalLength(0);
  ZcDbCurve* curve = SgOpenCurve(m_curveEntityId);
  if (curve == nullptr) return 0;
  if (kxgeGetCurveSegCount(curve) <= 0) {
    // The static pointer is not set yet, so finishCreateTable would not close this curve; it has
    // to be closed here.
    curve->close();
    return 0;
  }
  SgMakeRows(*this, curve, feature_table_data);
  // Held open until finishCreateTable, because whole-object values such as the area are read from
  // the curve while the rows are filled in. The start succeeds even if the filters left no rows.
  feature_current_curve_entity = curve;
  return 1;
}

int SegmentTable::itemCount() const { return feature_table_data.length(); }

void SegmentTable::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

void SegmentTable::finishCreateTable(KxDbTableStyle*) const {
  if (feature_current_curve_entity != nullptr) feature_current_curve_entity->close();
  feature_current_curve_entity = nullptr;
  feature_table_data.setLogicalLength(0);
}

void SegmentTable::connectToTableStyleData(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetValueFunc(&SegmentTable::layout_FeatureGetValue);
  data.setFeatureGetDataObjectInfoFunc(&SegmentTable::layout_FeatureGetDataObjectInfo);
  data.setFeatureGetMultiTypeFeatureIndexFunc(&SegmentTable::layout_FeatureGetMultiTypeFeatureIndex);
  // The order matters: the straight variant is appended first and the arc variant second, so their
  // indices 0 and 1 equal segmentKind, which layout_FeatureGetMultiTypeFeatureIndex returns as the
  // index.
  for (auto connect : {&KxDbGeneralLabelEntity::connectToLabelStyleDataTangent,
                       &KxDbGeneralLabelEntity::connectToLabelStyleDataCurve}) {
    data.multiTypeAppend(
        SgNested(connect, &SegmentTable::layout_FeatureGetValue, &SegmentTable::layout_FeatureGetDataObjectInfo));
  }
}

int SegmentTable::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const int i = currentItem();
  // A current row outside the rows (no build running) would read past them.
  if (i < 0 || i >= feature_table_data.length()) return 0;
  const TableItem& item = feature_table_data[i];
  if (name == L"Номер строки") {
    value = static_cast<long>(item.rowNumber);
    return 1;
  }
  if (name == L"Тип элемента") {
    value = COleVariant(item.typeName.GetString());
    return 1;
  }
  ZcDbCurve* curve = feature_current_curve_entity;
  // Whole-object names are answered before the split by kind, as they do not depend on the
  // segment; each row shows the same number.
  if (name == L"Объект - общая длина" || name == L"Объект - общая длина 3D") {
    if (curve == nullptr) return 0;
    const KxDbCurveDecorator decorator(curve);
    return SgReal(value, name == L"Объект - общая длина" ? decorator.length2d() : decorator.length3d());
  }
  if (name == L"Объект - общая площадь") {
    double area = 0.0;
    if (curve == nullptr || curve->getArea(area) != Zcad::eOk) return 0;
    value = area;
    return 1;
  }
  // Segment values come from the geometry stored in the row, so the curve is not asked again.
  if (item.segmentKind == 0)
    return KxDbGeneralLabelEntity::layout_FeatureGetValueTangent(name, value, item.line, item.startDistance,
                                                                 item.endDistance, item.startElevation,
                                                                 item.endElevation);
  if (item.segmentKind == 1)
    return KxDbGeneralLabelEntity::layout_FeatureGetValueCurve(name, value, item.arc, item.startDistance,
                                                               item.endDistance, item.startElevation,
                                                               item.endElevation);
  return 0;
}

int SegmentTable::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  id = feature_current_curve_entity != nullptr ? feature_current_curve_entity->objectId() : ZcDbObjectId::kNull;
  return 1;
}

int SegmentTable::layout_FeatureGetMultiTypeFeatureIndex(int& index) {
  const int i = currentItem();
  // A current row outside the rows (no build running) would read past
  // them; it selects no variant (-1), and the answer stays 1.
  index = i >= 0 && i < feature_table_data.length() ? feature_table_data[i].segmentKind : -1;
  return 1;
}

Zcad::ErrorStatus SegmentTable::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // Base part, version, curve id and the two switches: dwgInFields expects exactly this order, so
  // a new field has to be added in both methods.
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeSoftPointerId(m_curveEntityId);
  filer->writeBoolean(m_useTangent);
  filer->writeBoolean(m_useCurve);
  return filer->filerStatus();
}

Zcad::ErrorStatus SegmentTable::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Another version number leaves the curve id and both switches at their present values.
  if (version != 1) return filer->filerStatus();
  ZcDbSoftPointerId curve;
  filer->readSoftPointerId(&curve);
  m_curveEntityId = curve;
  filer->readBoolean(&m_useTangent);
  filer->readBoolean(&m_useCurve);
  return filer->filerStatus();
}
