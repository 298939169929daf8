/*
 * Lists the drawing objects that lie beside an alignment, one row each, and feeds the rows to a
 * table style cell by cell. startCreateTable opens the alignment, turns the inherited candidate
 * list into rows ordered by station and keeps both in static members; layout_FeatureGetValue then
 * serves the current row by value name, and finishCreateTable closes the alignment and empties the
 * rows. The callbacks receive no table, so one build must be finished before another table of this
 * class starts its own. The filed options, two side widths and the alignment id, decide with the
 * station range which candidates become rows.
 */
#include "KxDbTableDataAlignmentAlongPoint.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"
#include "KxAgTableShared.h"
#include "KxDbAlignment.h"

#include "KxAgStationText.h"
#include "KxAgTableLinks.h"

#include <appearance/KxDbEntityDecorator.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <db/DwgFiler.h>
#include <db/Resbuf.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <utility>
#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentAlongPoint, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTALONGPOINT", kxagClassAppText(L"Класс ведомости трассы - Объекты вдоль трассы"))

KxDbTableDataAlignmentAlongPoint::KxDbTableDataAlignmentAlongPoint() {
  KxDbTableData::setName(CString(L"Ведомость объектов вдоль трассы"));
  // Candidates: point-like objects found in the drawing.
  setSourceType(KxSt::kTableSourceByFilter);
  // The decorator supplies the types located by a point, so the candidates follow its list and
  // none is kept here.
  ZcArray<KxSt::EntityType> types;
  KxDbEntityDecorator::entityLocalizationGetTypeArray(KxSt::kLocalizationPoint, types);
  setSourceObjectTypeArray(types);
}
KxDbTableDataAlignmentAlongPoint::~KxDbTableDataAlignmentAlongPoint() = default;

// Copies the filed options; the static rows and the open alignment belong to a build, not to a
// table. A new option has to be added here, in operator= and in both filing methods.
KxDbTableDataAlignmentAlongPoint::KxDbTableDataAlignmentAlongPoint(const KxDbTableDataAlignmentAlongPoint& other) : KxDbTableData(other), m_alignmentId(other.m_alignmentId) {
  m_leftOffset = other.m_leftOffset;
  m_rightOffset = other.m_rightOffset;
}

KxDbTableDataAlignmentAlongPoint& KxDbTableDataAlignmentAlongPoint::operator=(const KxDbTableDataAlignmentAlongPoint& other) {
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  m_alignmentId = other.m_alignmentId;
  m_leftOffset = other.m_leftOffset;
  m_rightOffset = other.m_rightOffset;
  return *this;
}


Zcad::ErrorStatus KxDbTableDataAlignmentAlongPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = kxag::writeTableRecordHead(*this, filer); es != Zcad::eOk) return es;
  // This order is the record's layout and dwgInFields repeats it: the two widths, then the
  // alignment id.
  filer->writeDouble(m_leftOffset);
  filer->writeDouble(m_rightOffset);
  // A soft pointer refers to the alignment without owning it, so the id may later open nothing;
  // readers of m_alignmentId have to allow for that.
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataAlignmentAlongPoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxag::readTableRecord(*this, filer, [&](kxst::FieldReader& in) {
    // Must follow the write order of dwgOutFields. After a failed read the later ones leave their
    // fields alone, so the alignment id keeps its old value when a width cannot be read.
    in.dbl(m_leftOffset).dbl(m_rightOffset);
    kxag::readTableAlignmentId(in, m_alignmentId);
  });
}

KxSt::DocumentType KxDbTableDataAlignmentAlongPoint::documentType() const { return KxSt::kAlignmentTableAlongPoint; }

// Opens and closes the alignment to check the id, so an erased alignment gives the null id here,
// while baseCurveObjectId returns the stored id unchecked.
ZcDbObjectId KxDbTableDataAlignmentAlongPoint::alignmentId() const {
  assertReadEnabled();
  return kxag::checkedTableAlignmentId(m_alignmentId);
}

void KxDbTableDataAlignmentAlongPoint::setAlignmentId(const ZcDbObjectId& id) {
  kxag::setTableOption(*this, m_alignmentId, id);
}

double KxDbTableDataAlignmentAlongPoint::leftOffset() const {
  assertReadEnabled();
  return m_leftOffset;
}

// The comparison is exact: the smallest difference in the width is stored and marks the table for
// an update.
void KxDbTableDataAlignmentAlongPoint::setLeftOffset(const double& value) {
  kxag::setTableOption(*this, m_leftOffset, value);
}

double KxDbTableDataAlignmentAlongPoint::rightOffset() const {
  assertReadEnabled();
  return m_rightOffset;
}

void KxDbTableDataAlignmentAlongPoint::setRightOffset(const double& value) {
  kxag::setTableOption(*this, m_rightOffset, value);
}

void KxDbTableDataAlignmentAlongPoint::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;  // no style to fill: a null one would be dereferenced
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  // Each value name must match an entry of kApValueNames exactly, since the cell callback looks it
  // up by comparison. The two station columns share one value and differ in the output part, 10 or
  // 12. Columns with the same upper header stand next to each other.
  kxag::appendTableColumns(style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
                                   {L"Общие", L"тип", 0, L"Тип объекта", KxSt::kValueString},
                                   {L"Общие", L"слой", 0, L"Имя слоя", KxSt::kValueString},
                                   {L"Пикетаж", L"пикет", 0, L"Пикет", KxSt::kValueStation, 10},
                                   {L"Пикетаж", L"плюс", 0, L"Пикет", KxSt::kValueStation, 12},
                                   {L"Расстояние", L"вправо", 0, L"Расстояние вправо", KxSt::kValueDistance},
                                   {L"Расстояние", L"влево", 0, L"Расстояние влево", KxSt::kValueDistance},
                                   {L"Координаты", L"X", 0, L"Координата - X", KxSt::kValueCoordinate},
                                   {L"Координаты", L"Y", 0, L"Координата - Y", KxSt::kValueCoordinate},
                                   {L"Координаты", L"Z", 0, L"Координата - Z", KxSt::kValueElevation}});
}

// --- building the rows ---

ZcArray<KxDbTableDataAlignmentAlongPoint::TableItem> KxDbTableDataAlignmentAlongPoint::feature_table_data;
// Set while candidates are being tested and from a successful start until finishCreateTable; null
// otherwise. The static row and cell functions reach the alignment through it.
KxDbAlignment* KxDbTableDataAlignmentAlongPoint::feature_current_alignment = nullptr;

ZcDbObjectId KxDbTableDataAlignmentAlongPoint::baseCurveObjectId() const {
  assertReadEnabled();
  return m_alignmentId;
}

// Stores the id without comparing it with the old one or marking the table for an update, unlike
// setAlignmentId.
int KxDbTableDataAlignmentAlongPoint::setBaseCurveObjectId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_alignmentId = id;
  return 1;
}

// The range takes effect in layout_FeatureGetValueMakeItem, which drops stations outside it.
int KxDbTableDataAlignmentAlongPoint::isDataUsingRange() const { return 1; }

double KxDbTableDataAlignmentAlongPoint::rangeEndValue() const {
  assertReadEnabled();
  // With the automatic end off, the stored value of the base class applies. Otherwise the end is
  // read from the alignment at each call, so it follows changes to the alignment's length.
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  return kxag::tableAlignmentEndStation(m_alignmentId);
}

// Tests one candidate and fills its row; 0 means the object gets no row and `row` is left as it
// was. Counting and building both go through here, so a change to the test reaches both.
// feature_current_alignment must be set first.
int KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueMakeItem(int index, TableItem& row,
                                                                    const KxDbTableDataAlignmentAlongPoint* table) {
  const ZcDbObjectIdArray& ids = featureEntityIdArray();
  // Called with no table, no alignment or a candidate outside the list, a
  // row is not made: those would be read through null or past the list.
  if (table == nullptr || feature_current_alignment == nullptr || index < 0 || index >= ids.length()) return 0;
  KxDbEntityDecorator object(ids[index]);
  const ZcGePoint3d position = object.position();
  const ZcGePoint2d point(position.x, position.y);
  // Preset to the unset value so that a station still unset after the projection is recognised
  // below and the object dropped.
  double station = KxSt::kNoValue;
  double offset = KxSt::kNoValue;
  // The offset is signed, negative to the left. With a left width of 10 and a right width of 5, an
  // object at -8 stays because 8 does not exceed 10, while one at +8 is dropped because 8 exceeds
  // 5.
  feature_current_alignment->plan().stationOffset(point, station, offset);
  if (station == KxSt::kNoValue || table->isInsideRange(station) == 0) return 0;
  // Both bounds inclusive; an object on the alignment counts as right.
  if (offset < 0.0 ? -offset > table->m_leftOffset : offset > table->m_rightOffset) return 0;
  // Callers reuse one row for the whole list. Without this reset an object whose layer comes back
  // null would show the layer of the object before it.
  row = TableItem();
  row.objectType = object.entityTypeString();
  // The layer name is a buffer the caller must free; CString takes its own copy before that.
  if (wchar_t* layer = object.layer(); layer != nullptr) {
    row.layer = CString(layer);
    zcutDelString(layer);
  }
  row.color = object.color().colorNameForDisplay();
  row.station = station;
  row.offset = offset;
  // Only the displayed coordinates are translated. The projection above needs the drawing's own
  // point, and the elevation is taken as it is.
  const ZcGePoint2d translated = KxStFeatureData::coordinateTranslate(point);
  row.easting = translated.x;
  row.northing = translated.y;
  row.elevation = position.z;
  row.blockName = object.blockName();
  object.getGeopointData(row.pointName, row.pointDescription, row.code1, row.code2, row.code3);
  return 1;
}

int KxDbTableDataAlignmentAlongPoint::approximateItemCount() const {
  assertReadEnabled();
  // Refreshes the candidates first, so the count reflects the drawing as it is now.
  updateFeatureEntityIdArrayBeforeStartCreate();
  KxDbAlignment* alignment = kxag::openTableAlignment(m_alignmentId);
  if (alignment == nullptr) return 0;
  // The row test returns 0 for each candidate while this pointer is null.
  feature_current_alignment = alignment;
  int count = 0;
  TableItem row;
  for (int i = 0; i < featureEntityIdArray().length(); ++i)
    if (layout_FeatureGetValueMakeItem(i, row, this) != 0) ++count;
  alignment->close();
  // Must be cleared along with the close: closeTableBuild closes whatever alignment it finds here,
  // and a pointer left behind would be closed a second time.
  feature_current_alignment = nullptr;
  return count;
}

// Zero before a build and after finishCreateTable, as the rows exist just between the two.
int KxDbTableDataAlignmentAlongPoint::itemCount() const { return feature_table_data.length(); }

int KxDbTableDataAlignmentAlongPoint::startCreateTable(KxDbTableStyle* /*style*/) const {
  // The rows are appended to those there: the previous build was ended by
  // finishCreateTable, which emptied them.
  updateFeatureEntityIdArrayBeforeStartCreate();
  KxDbAlignment* alignment = kxag::openTableAlignment(m_alignmentId);
  if (alignment == nullptr) return 0;
  if (alignment->plan().isValid() == 0) {
    // The static pointer is not set yet, so finishCreateTable could not close this alignment; it
    // has to be closed before leaving.
    alignment->close();
    return 0;
  }
  feature_current_alignment = alignment;
  // A reference, not a copy: the assignment at the end replaces the shared candidate list itself.
  ZcDbObjectIdArray& candidates = featureEntityIdArray();
  std::vector<TableItem> rows;
  // Runs parallel to `rows`: ids[k] is the object behind rows[k], so each swap must move both.
  std::vector<ZcDbObjectId> ids;
  TableItem row;
  for (int i = 0; i < candidates.length(); ++i) {
    if (layout_FeatureGetValueMakeItem(i, row, this) == 0) continue;
    rows.push_back(row);
    ids.push_back(candidates[i]);
  }
  // By station, with the exchange sort whose order tables already made
  // show: objects at one station need not keep their order in the list.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size(); ++j)
      if (rows[i].station > rows[j].station) {
        // Stations 30, 10, 20 become 10, 30, 20 and then 10, 20, 30. Equal stations are not
        // swapped with each other but can change places through a third: A at 5, B at 5 and C at 3
        // end as C, B, A.
        std::swap(rows[i], rows[j]);
        std::swap(ids[i], ids[j]);
      }
  ZcDbObjectIdArray sortedIds;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Numbered after the sort, so the numbers run from 1 in station order.
    rows[k].number = static_cast<int>(k) + 1;
    feature_table_data.append(rows[k]);
    sortedIds.append(ids[k]);
  }
  // Leaves just the objects that have rows, in row order. One item index then serves both lists,
  // which layout_FeatureGetDataObjectInfo relies on to name the object of a row.
  candidates = sortedIds;
  return 1;
}

// Call it after the last cell has been read: the station text needs the alignment open, and the
// rows are gone afterwards.
void KxDbTableDataAlignmentAlongPoint::finishCreateTable(KxDbTableStyle* /*style*/) const {
  kxag::closeTableBuild(feature_current_alignment, feature_table_data);
}

void KxDbTableDataAlignmentAlongPoint::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());  // null: nothing to dereference
}

namespace {

// The position of a name is its case number in layout_FeatureGetValueByItem, 0 to 16. Inserting or
// moving a name shifts the cases after it, so both places must change together.
const kxag::TableValueName kApValueNames[] = {
    {L"Номер строки", KxSt::kValueInteger},       {L"Тип объекта", KxSt::kValueString},
    {L"Имя слоя", KxSt::kValueString},            {L"Цвет", KxSt::kValueString},
    {L"Пикет", KxSt::kValueStation},              {L"Смещение", KxSt::kValueDistance},
    {L"Расстояние влево", KxSt::kValueDistance},  {L"Расстояние вправо", KxSt::kValueDistance},
    {L"Координата - X", KxSt::kValueCoordinate},  {L"Координата - Y", KxSt::kValueCoordinate},
    {L"Координата - Z", KxSt::kValueElevation},   {L"Имя блока", KxSt::kValueString},
    {L"Геоточка - Имя", KxSt::kValueString},      {L"Геоточка - Описание", KxSt::kValueString},
    {L"Геоточка - Код 1", KxSt::kValueString},    {L"Геоточка - Код 2", KxSt::kValueString},
    {L"Геоточка - Код 3", KxSt::kValueString},
};

// Returns 1 for empty text too, so the cell receives an empty string and counts as having a value.
int ApText(COleVariant& value, const CString& text) {
  value = COleVariant(text.GetString());
  return 1;
}

}  // namespace

void KxDbTableDataAlignmentAlongPoint::connectToTableStyleData(KxStFeatureData& data) {
  // Comes first because the values are appended; connecting the same data twice would otherwise
  // list them twice.
  data.clearData();
  data.setFeatureGetValueFunc(&KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValue);
  data.setFeatureGetDataObjectInfoFunc(&KxDbTableDataAlignmentAlongPoint::layout_FeatureGetDataObjectInfo);
  kxag::appendTableValues(data, kApValueNames, KxAg::kStyleTableAlongPoint);
}

// Reports success even when no object is found; the caller has to check for the null id.
int KxDbTableDataAlignmentAlongPoint::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  const int index = currentItem();
  const ZcDbObjectIdArray& ids = featureEntityIdArray();
  // A current item outside the candidates would read past their end: it
  // names no object.
  id = index >= 0 && index < ids.length() ? ids[index] : ZcDbObjectId::kNull;
  return 1;
}

int KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                             const KxStValue* format) {
  const int index = currentItem();
  // A current item outside the rows would read past their end.
  if (index < 0 || index >= feature_table_data.length()) return 0;
  const TableItem row = feature_table_data[index];
  return layout_FeatureGetValueByItem(row, name, value, format);
}

int KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueByItem(const TableItem& r, const CString& name,
                                                                   COleVariant& value, const KxStValue* format) {
  switch (kxag::tableValueIndex(kApValueNames, name)) {
    // The cast picks the variant's long assignment; a plain int would be ambiguous among its
    // overloads.
    case 0: value = static_cast<long>(r.number); return 1;
    case 1: return ApText(value, r.objectType);
    case 2: return ApText(value, r.layer);
    case 3: return ApText(value, r.color);
    case 4:
      if (r.station == KxSt::kNoValue) return 0;
      // The text function takes a non-const format, hence the cast. It also gets the open
      // alignment, so this works during a build.
      return ApText(value,
                    kxdbStationToString(r.station, feature_current_alignment, 0, const_cast<KxStValue*>(format)));
    case 5: return kxag::tableReal(value, r.offset);
    // At most one of the two distance cells is filled. An offset of -3.5 gives 3.5 to the left and
    // nothing to the right; an offset of 0 gives 0 to the right, in line with the row test.
    case 6: return r.offset == KxSt::kNoValue || r.offset >= 0.0 ? 0 : kxag::tableReal(value, -r.offset);
    case 7: return r.offset == KxSt::kNoValue || r.offset < 0.0 ? 0 : kxag::tableReal(value, r.offset);
    case 8: return kxag::tableReal(value, r.easting);
    case 9: return kxag::tableReal(value, r.northing);
    case 10: return kxag::tableReal(value, r.elevation);
    case 11: return ApText(value, r.blockName);
    case 12: return ApText(value, r.pointName);
    case 13: return ApText(value, r.pointDescription);
    case 14: return ApText(value, r.code1);
    case 15: return ApText(value, r.code2);
    case 16: return ApText(value, r.code3);
    default: return 1;  // not a value of this table: the cell keeps its value
  }
}
