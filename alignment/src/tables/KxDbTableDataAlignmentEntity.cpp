/*
 * Lists the points of an alignment's plan in order: the start of each tangent, curve and spiral,
 * optional points along the bends, and the end of the last element. buildRows does this work for
 * both approximateItemCount, which fills a local array, and startCreateTable, which fills the
 * static rows and leaves the alignment open. The cell callback reads those rows by value name
 * until finishCreateTable closes the alignment and empties them. The rows and the open alignment
 * are shared by the whole class, so builds must not overlap.
 */
#include "KxDbTableDataAlignmentEntity.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"
#include "KxAgTableShared.h"
#include "KxDbAlignment.h"

#include "KxAgStationText.h"
#include "KxAgTableLinks.h"

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStFeatureData.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>

#include <foundation/KxBsServices.h>
#include <ge/GeTol.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentEntity, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTENTITY", kxagClassAppText(L"Класс ведомости трассы - Разбивочная"))

KxDbTableDataAlignmentEntity::KxDbTableDataAlignmentEntity() { KxDbTableData::setName(CString(L"Разбивочная ведомость")); }
KxDbTableDataAlignmentEntity::~KxDbTableDataAlignmentEntity() = default;

// The minimum length, the step and their switches are copied along with the alignment id; the
// static rows are build state and stay out. A new option belongs here, in operator= and in both
// filing methods.
KxDbTableDataAlignmentEntity::KxDbTableDataAlignmentEntity(const KxDbTableDataAlignmentEntity& other) : KxDbTableData(other), m_alignmentId(other.m_alignmentId) {
  m_useEntityMinLength = other.m_useEntityMinLength;
  m_entityMinLength = other.m_entityMinLength;
  m_usePointOnCurve = other.m_usePointOnCurve;
  m_pointOnCurveStep = other.m_pointOnCurveStep;
}

KxDbTableDataAlignmentEntity& KxDbTableDataAlignmentEntity::operator=(const KxDbTableDataAlignmentEntity& other) {
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  m_alignmentId = other.m_alignmentId;
  m_useEntityMinLength = other.m_useEntityMinLength;
  m_entityMinLength = other.m_entityMinLength;
  m_usePointOnCurve = other.m_usePointOnCurve;
  m_pointOnCurveStep = other.m_pointOnCurveStep;
  return *this;
}


Zcad::ErrorStatus KxDbTableDataAlignmentEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = kxag::writeTableRecordHead(*this, filer); es != Zcad::eOk) return es;
  // Here the alignment id comes first and each switch precedes its number; dwgInFields depends on
  // this order.
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  filer->writeBoolean(m_useEntityMinLength);
  filer->writeDouble(m_entityMinLength);
  filer->writeBoolean(m_usePointOnCurve);
  filer->writeDouble(m_pointOnCurveStep);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataAlignmentEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxag::readTableRecord(*this, filer, [&](kxst::FieldReader& in) {
    // Same order as in dwgOutFields. The reader stops taking values at the first failure, so the
    // options after it keep what they held before.
    kxag::readTableAlignmentId(in, m_alignmentId);
    in.boolean(m_useEntityMinLength).dbl(m_entityMinLength).boolean(m_usePointOnCurve).dbl(m_pointOnCurveStep);
  });
}

KxSt::DocumentType KxDbTableDataAlignmentEntity::documentType() const { return KxSt::kAlignmentTableEntity; }

// Gives the null id when the stored one no longer opens as an alignment, at the cost of opening it
// on each call.
ZcDbObjectId KxDbTableDataAlignmentEntity::alignmentId() const {
  assertReadEnabled();
  return kxag::checkedTableAlignmentId(m_alignmentId);
}

void KxDbTableDataAlignmentEntity::setAlignmentId(const ZcDbObjectId& id) {
  kxag::setTableOption(*this, m_alignmentId, id);
}

int KxDbTableDataAlignmentEntity::useEntityMinLength() const {
  assertReadEnabled();
  return m_useEntityMinLength;
}

void KxDbTableDataAlignmentEntity::setUseEntityMinLength(const int& value) {
  kxag::setTableOption(*this, m_useEntityMinLength, value);
}

double KxDbTableDataAlignmentEntity::entityMinLength() const {
  assertReadEnabled();
  return m_entityMinLength;
}

void KxDbTableDataAlignmentEntity::setEntityMinLength(const double& value) {
  assertWriteEnabled();
  // Lengths are compared with a tolerance, not exactly as in setTableOption: a value equal within
  // gTol is not stored and causes no update.
  if (isEqual(value, m_entityMinLength, ZcGeContext::gTol)) return;
  m_entityMinLength = value;
  setNeedUpdate(1);
}

int KxDbTableDataAlignmentEntity::usePointOnCurve() const {
  assertReadEnabled();
  return m_usePointOnCurve;
}

void KxDbTableDataAlignmentEntity::setUsePointOnCurve(const int& value) {
  kxag::setTableOption(*this, m_usePointOnCurve, value);
}

double KxDbTableDataAlignmentEntity::pointOnCurveStep() const {
  assertReadEnabled();
  return m_pointOnCurveStep;
}

void KxDbTableDataAlignmentEntity::setPointOnCurveStep(const double& value) {
  assertWriteEnabled();
  // A step equal to the old one within the tolerance is dropped as well, so the table is not
  // marked.
  if (isEqual(value, m_pointOnCurveStep, ZcGeContext::gTol)) return;
  m_pointOnCurveStep = value;
  setNeedUpdate(1);
}

void KxDbTableDataAlignmentEntity::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;  // no style to fill: a null one would be dereferenced
  style->makeDefault();
  style->setCanBeSorted(0);
  style->setCanBeShifted(1);
  const wchar_t* const coordinates = L"Координаты точки";
  const wchar_t* const part = L"Параметры участка";
  // The first five columns describe the point; the nine from the element type on describe the
  // element that starts there and are marked as shifted, which setCanBeShifted above allows. The
  // value names must match kSoValueNames exactly.
  kxag::appendTableColumns(style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
                                   {nullptr, L"Тип точки", 0, L"Точка - Тип", KxSt::kValueString},
                                   {nullptr, L"Пикетаж", 0, L"Точка - Пикет", KxSt::kValueStation},
                                   {coordinates, L"X", 0, L"Точка - Восток", KxSt::kValueCoordinate},
                                   {coordinates, L"Y", 0, L"Точка - Север", KxSt::kValueCoordinate},
                                   {nullptr, L"Вид участка", 1, L"Элемент - Тип", KxSt::kValueString},
                                   {part, L"D", 1, L"Элемент - Направление", KxSt::kValueDirection},
                                   {part, L"L", 1, L"Элемент - Длина", KxSt::kValueDistance},
                                   {part, L"A", 1, L"Кривая - Угол", KxSt::kValueAngle},
                                   {part, L"R", 1, L"Кривая - Радиус", KxSt::kValueDistance},
                                   {part, L"T", 1, L"Кривая - Тангенс", KxSt::kValueDistance},
                                   {part, L"K", 1, L"Кривая - Длина", KxSt::kValueDistance},
                                   {part, L"Б", 1, L"Кривая - Биссектриса", KxSt::kValueDistance},
                                   {part, L"Д", 1, L"Кривая - Домер", KxSt::kValueDistance}});
}

// --- building the rows ---

ZcArray<KxDbTableDataAlignmentEntity::TableItem> KxDbTableDataAlignmentEntity::feature_table_data;
// Null outside a build. The static cell callback passes it on to format stations.
KxDbAlignment* KxDbTableDataAlignmentEntity::feature_current_alignment = nullptr;

namespace {

using SoItem = KxDbTableDataAlignmentEntity::TableItem;

// The element's type caption and parameters on a row.
void SoElementValues(const KxRsPlanEntity* e, const KxAgTableCaptions& c, SoItem& row) {
  const int type = e->type();
  // The type is used directly as an index into the captions, so it must be within that array.
  row.entityType = c.entity[type];
  if (type == KxSt::kPlanEntityTangent) {
    row.direction = static_cast<const KxRsPlanEntityTangent*>(e)->azimuth();
    row.length = e->length(0);
  } else if (type == KxSt::kPlanEntitySpiral) {
    row.length = e->length(0);
  } else {
    const auto* curve = static_cast<const KxRsPlanEntityCurve*>(e);
    row.curveAngle = curve->angle();
    row.radius = curve->radius();
    row.tangent = curve->tangent();
    // A curve's length goes to its own field, not to `length`, so it appears in the curve length
    // column.
    row.curveLength = e->length(0);
    row.external = curve->bisectrix();
    row.excess = curve->middleOrdinate();
  }
}

// Makes a row with the point's values alone; the number and any element values are added by the
// caller. The coordinates are translated for display, while the station is stored as given.
SoItem SoPointRow(const CString& caption, double station, const ZcGePoint2d& point) {
  SoItem row;
  row.pointType = caption;
  row.station = station;
  const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(point);
  row.easting = p.x;
  row.northing = p.y;
  return row;
}

}  // namespace

// Appends to `rows` without clearing them and numbers from 1, so the caller passes an empty array.
// The alignment stays open and is the caller's to close.
void KxDbTableDataAlignmentEntity::buildRows(KxDbAlignment* alignment, const KxAgTableCaptions& c,
                                             ZcArray<TableItem>& rows) const {
  const KxRsAlignmentPlan& plan = alignment->plan();
  // The end caption of the last listed element, waiting to be joined with the next start: the two
  // are one point and get one row.
  CString pendingEnd;
  int counter = 1;
  const int count = plan.count();
  for (int i = 0; i < count; ++i) {
    const KxRsPlanEntity* e = plan.at(i);
    const int type = e->type();
    // Other element types are passed over, which also keeps the caption indexes below within 3 to
    // 8.
    if (type != KxSt::kPlanEntityTangent && type != KxSt::kPlanEntityCurve && type != KxSt::kPlanEntitySpiral) continue;
    // The minimum itself is kept: with 10 set, a length of 9.99 is skipped and 10 is listed. A
    // skipped element adds no row and leaves the pending end caption for the next listed one.
    if (m_useEntityMinLength != 0 && e->length(0) < m_entityMinLength) continue;
    ZcArray<double> along;
    ZcArray<ZcGePoint2d> alongPoints;
    if (m_usePointOnCurve != 0 && type != KxSt::kPlanEntityTangent) {
      ZcArray<ZcGePoint2d> samples;
      e->getSamplePoints(samples, KxSt::kFixingWholeStep, m_pointOnCurveStep, 1, 0);
      // Leaves out the first and last samples, as the element's ends are covered by rows of their
      // own. Five samples give three points, and two or fewer give none.
      for (int k = 1; k + 1 < samples.length(); ++k) {
        double station = 0.0;
        double offset = 0.0;
        // The station is found by projecting the sample onto the plan; the offset is required by
        // the call and not used.
        plan.stationOffset(samples[k], station, offset);
        along.append(station);
        alongPoints.append(samples[k]);
      }
    }
    // Start captions 3, 5, 7 and end captions 4, 6, 8 by element type.
    const CString& startCaption = c.point[3 + 2 * type];
    // The first listed element shows its start caption alone. If an element of type 0 is followed
    // by one of type 1, the second row reads point[4] with point[5] in brackets.
    const CString caption = pendingEnd.IsEmpty() ? startCaption : pendingEnd + L" (" + startCaption + L")";
    pendingEnd = c.point[4 + 2 * type];
    SoItem start = SoPointRow(caption, e->startStation(0), e->startPoint(0));
    SoElementValues(e, c, start);
    // One counter serves start, intermediate and end rows, so the numbers have no gaps.
    start.number = counter++;
    rows.append(start);
    for (int k = 0; k < along.length(); ++k) {
      SoItem row = SoPointRow(c.point[9], along[k], alongPoints[k]);
      // Intermediate rows repeat the values of the element they lie on.
      SoElementValues(e, c, row);
      row.number = counter++;
      rows.append(row);
    }
    // Earlier ends are merged into the next start row; the last element of the plan has no next
    // one, so its end gets a row here. That row carries no element values, as no element starts
    // there.
    if (i == count - 1) {
      SoItem end = SoPointRow(c.point[4 + 2 * type], e->endStation(0), e->endPoint(0));
      end.number = counter++;
      rows.append(end);
    }
  }
}

int KxDbTableDataAlignmentEntity::approximateItemCount() const {
  assertReadEnabled();
  KxDbAlignment* alignment = kxag::openTableAlignment(m_alignmentId);
  if (alignment == nullptr) return 0;
  // The captions do not change which rows there are.
  ZcArray<TableItem> rows;
  // Rows go to a local array, so a count leaves the shared rows alone. Empty captions also avoid
  // readTableCaptions, which stops the host when the settings cannot be opened.
  buildRows(alignment, KxAgTableCaptions(), rows);
  alignment->close();
  return rows.length();
}

// Counts the rows of the current build, so it is 0 once finishCreateTable has run.
int KxDbTableDataAlignmentEntity::itemCount() const { return feature_table_data.length(); }

int KxDbTableDataAlignmentEntity::startCreateTable(KxDbTableStyle* /*style*/) const {
  // The rows are appended to those there: the previous build was ended by
  // finishCreateTable, which emptied them.
  KxDbAlignment* alignment = kxag::openTableAlignment(m_alignmentId);
  if (alignment == nullptr) return 0;
  // Read from the alignment's own database, which need not be the current drawing.
  const KxAgTableCaptions captions =
      kxag::readTableCaptions(alignment->database(), L"KxDbTableDataAlignmentEntity", 479);
  buildRows(alignment, captions, feature_table_data);
  // Kept open on purpose: the station cells are formatted with it, and finishCreateTable closes
  // it.
  feature_current_alignment = alignment;
  return 1;
}

void KxDbTableDataAlignmentEntity::finishCreateTable(KxDbTableStyle* /*style*/) const {
  kxag::closeTableBuild(feature_current_alignment, feature_table_data);
}

void KxDbTableDataAlignmentEntity::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());  // null: nothing to dereference
}

namespace {

// The index of a name, 0 to 13, is the case number in layout_FeatureGetValue; keep the two in step
// when adding a value.
const kxag::TableValueName kSoValueNames[] = {
    {L"Номер строки", KxSt::kValueInteger},      {L"Точка - Тип", KxSt::kValueString},
    {L"Точка - Пикет", KxSt::kValueStation},     {L"Точка - Восток", KxSt::kValueCoordinate},
    {L"Точка - Север", KxSt::kValueCoordinate},  {L"Элемент - Тип", KxSt::kValueString},
    {L"Элемент - Направление", KxSt::kValueDirection}, {L"Элемент - Длина", KxSt::kValueDistance},
    {L"Кривая - Угол", KxSt::kValueAngle},       {L"Кривая - Радиус", KxSt::kValueDistance},
    {L"Кривая - Тангенс", KxSt::kValueDistance}, {L"Кривая - Длина", KxSt::kValueDistance},
    {L"Кривая - Биссектриса", KxSt::kValueDistance}, {L"Кривая - Домер", KxSt::kValueDistance},
};

}  // namespace

void KxDbTableDataAlignmentEntity::connectToTableStyleData(KxStFeatureData& data) {
  // Without this, connecting again would append the value names to those already there.
  data.clearData();
  data.setFeatureGetValueFunc(&KxDbTableDataAlignmentEntity::layout_FeatureGetValue);
  kxag::appendTableValues(data, kSoValueNames, KxAg::kStyleTableEntity);
}

// Returns 0 when the cell has no value and 1 otherwise. It depends on the current item and the
// static rows, so it gives values between startCreateTable and finishCreateTable.
int KxDbTableDataAlignmentEntity::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                         const KxStValue* format) {
  const int index = currentItem();
  // A current item outside the rows would read past their end.
  if (index < 0 || index >= feature_table_data.length()) return 0;
  const TableItem& r = feature_table_data[index];
  switch (kxag::tableValueIndex(kSoValueNames, name)) {
    case 0: value = static_cast<long>(r.number); return 1;
    case 1: value = COleVariant(r.pointType.GetString()); return 1;
    case 2:
      // The station becomes text here, using the column's format and the open alignment; the cast
      // is needed because the function takes a non-const format.
      value = COleVariant(
          kxdbStationToString(r.station, feature_current_alignment, 0, const_cast<KxStValue*>(format)).GetString());
      return 1;
    // Set on each row by SoPointRow, so the coordinates need no test for the unset value.
    case 3: value = r.easting; return 1;
    case 4: value = r.northing; return 1;
    case 5:
      // Empty on the closing end row, which belongs to no starting element; its cell is then left
      // without a value.
      if (r.entityType.IsEmpty()) return 0;
      value = COleVariant(r.entityType.GetString());
      return 1;
    // From here on a field holding the unset value gives no cell value, so a row shows just the
    // parameters its element type has.
    case 6: return kxag::tableReal(value, r.direction);
    case 7: return kxag::tableReal(value, r.length);
    case 8: return kxag::tableReal(value, r.curveAngle);
    case 9: return kxag::tableReal(value, r.radius);
    case 10: return kxag::tableReal(value, r.tangent);
    case 11: return kxag::tableReal(value, r.curveLength);
    case 12: return kxag::tableReal(value, r.external);
    case 13: return kxag::tableReal(value, r.excess);
    default: return 1;  // not a value of this table: the cell keeps its value
  }
}
