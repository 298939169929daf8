/*
 * Turns the plan elements of one alignment into table rows, filtered by three use flags and a
 * station range. A build runs from startCreateTable, which collects the rows and keeps the
 * alignment open, through value queries for the current row, to finishCreateTable. The rows and
 * the open alignment are static members, so all tables of this class share them and builds must
 * not overlap. Element type numbers 0, 1 and 2 (tangent, curve, spiral) must mean the same in the
 * captions, the column templates and the feature variants.
 */
#include "KxDbTableDataAlignmentSegment.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"
#include "KxAgTableShared.h"
#include "KxDbAlignment.h"

#include "KxAgTableLinks.h"
#include "KxDbAlignmentLabel.h"

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStFeatureData.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentSegment, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTSEGMENT", kxagClassAppText(L"Класс ведомости трассы - Элементы плана"))

KxDbTableDataAlignmentSegment::KxDbTableDataAlignmentSegment() { KxDbTableData::setName(CString(L"Ведомость элементов плана")); }
KxDbTableDataAlignmentSegment::~KxDbTableDataAlignmentSegment() = default;

// The flags are copied by hand in the body, so a new stored field has to be added here, in
// operator= and in both dwg methods, or copies and saved drawings lose it.
KxDbTableDataAlignmentSegment::KxDbTableDataAlignmentSegment(const KxDbTableDataAlignmentSegment& other) : KxDbTableData(other), m_alignmentId(other.m_alignmentId) {
  m_useTangent = other.m_useTangent;
  m_useCurve = other.m_useCurve;
  m_useSpiral = other.m_useSpiral;
}

KxDbTableDataAlignmentSegment& KxDbTableDataAlignmentSegment::operator=(const KxDbTableDataAlignmentSegment& other) {
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  m_alignmentId = other.m_alignmentId;
  m_useTangent = other.m_useTangent;
  m_useCurve = other.m_useCurve;
  m_useSpiral = other.m_useSpiral;
  return *this;
}


// The order of the fields is the file format: the common head, the alignment id, then the tangent,
// curve and spiral flags. dwgInFields has to read them in the same order.
Zcad::ErrorStatus KxDbTableDataAlignmentSegment::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = kxag::writeTableRecordHead(*this, filer); es != Zcad::eOk) return es;
  // A soft pointer neither owns the alignment nor protects it from being purged; the table merely
  // refers to it.
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  filer->writeBoolean(m_useTangent);
  filer->writeBoolean(m_useCurve);
  filer->writeBoolean(m_useSpiral);
  // The single writes are not checked one by one; an error among them is reported here through the
  // status of the filer.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataAlignmentSegment::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The helper is given this class's own fields as a callback, which takes the alignment id first
  // and then the three flags, as dwgOutFields wrote them.
  return kxag::readTableRecord(*this, filer, [&](kxst::FieldReader& in) {
    kxag::readTableAlignmentId(in, m_alignmentId);
    in.boolean(m_useTangent).boolean(m_useCurve).boolean(m_useSpiral);
  });
}

KxSt::DocumentType KxDbTableDataAlignmentSegment::documentType() const { return KxSt::kAlignmentTableSegment; }

ZcDbObjectId KxDbTableDataAlignmentSegment::alignmentId() const {
  assertReadEnabled();
  return kxag::checkedTableAlignmentId(m_alignmentId);
}

void KxDbTableDataAlignmentSegment::setAlignmentId(const ZcDbObjectId& id) {
  kxag::setTableOption(*this, m_alignmentId, id);
}

int KxDbTableDataAlignmentSegment::useTangent() const {
  assertReadEnabled();
  return m_useTangent;
}

// buildRows compares the flag with 0 only, so any nonzero value lets the tangents into the table.
// The curve and spiral flags work alike.
void KxDbTableDataAlignmentSegment::setUseTangent(const int& value) {
  kxag::setTableOption(*this, m_useTangent, value);
}

int KxDbTableDataAlignmentSegment::useCurve() const {
  assertReadEnabled();
  return m_useCurve;
}

void KxDbTableDataAlignmentSegment::setUseCurve(const int& value) {
  kxag::setTableOption(*this, m_useCurve, value);
}

int KxDbTableDataAlignmentSegment::useSpiral() const {
  assertReadEnabled();
  return m_useSpiral;
}

void KxDbTableDataAlignmentSegment::setUseSpiral(const int& value) {
  kxag::setTableOption(*this, m_useSpiral, value);
}

// Gives the style six columns, each with three cell templates, one per element type.
void KxDbTableDataAlignmentSegment::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;  // no style to fill: a null one would be dereferenced
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  style->setMultiContent(1);
  // The position of a name is its variant index: 0 tangent, 1 curve, 2 spiral. It has to agree
  // with the order in which connectToTableStyleData appends the variants.
  for (const wchar_t* variant : {L"Прямая", L"Кривая", L"Клотоида"}) style->arrayMultiContentName().Add(CString(variant));
  // One template per element type: tangent, circular curve, transition curve.
  struct Column {
    const wchar_t* upperHeader;
    const wchar_t* header;
    CString templates[3];
  };
  // The field name put into the format string is the key by which a value is later asked for, so
  // it must match the names registered in connectToTableStyleData letter for letter.
  auto field = [](KxSt::ValueType type, const wchar_t* name) { return kxstDefaultValueFormatString(type, name, nullptr); };
  const CString number = field(KxSt::kValueInteger, L"Номер строки");
  const CString kind = field(KxSt::kValueString, L"Тип элемента");
  const CString length = field(KxSt::kValueDistance, L"Длина");
  const CString start = field(KxSt::kValueStation, L"Начало - Пикет");
  const CString end = field(KxSt::kValueStation, L"Конец - Пикет");
  // The radius has a template at index 1 only, which leaves its cell empty for tangents and
  // spirals.
  const Column columns[] = {
      {nullptr, L"№", {number, number, number}},
      {nullptr, L"Тип элемента", {kind, kind, kind}},
      {L"Элемент", L"Длина элемента", {length, length, length}},
      {L"Элемент", L"Радиус кривой", {CString(), field(KxSt::kValueDistance, L"Радиус"), CString()}},
      {L"Пикетаж", L"Пикет начала", {start, start, start}},
      {L"Пикетаж", L"Пикет конца", {end, end, end}},
  };
  for (const Column& c : columns) {
    auto* column = new KxRsTableStyleColumn();
    if (c.upperHeader != nullptr) column->setUpperHeaderText(CString(c.upperHeader));
    column->setHeaderText(CString(c.header));
    // Empty templates are added too. If they were left out, the radius template would move from
    // index 1 to index 0 and be applied to tangents.
    for (const CString& t : c.templates) column->arrayMultiContentValue().Add(t);
    style->append(column);
  }
}

// --- building the rows ---

ZcArray<KxDbTableDataAlignmentSegment::TableItem> KxDbTableDataAlignmentSegment::feature_table_data;
// Set by startCreateTable once the rows are built, and handed to the label getters with each
// element value until finishCreateTable ends the build.
KxDbAlignment* KxDbTableDataAlignmentSegment::feature_current_alignment = nullptr;

// Appends the wanted elements in plan order. The alignment must be open with a valid plan, which
// both callers check first; sharing this method keeps the count and the real build in agreement.
void KxDbTableDataAlignmentSegment::buildRows(KxDbAlignment* alignment, const KxAgTableCaptions& captions,
                                              ZcArray<TableItem>& rows) const {
  const KxRsAlignmentPlan& plan = alignment->plan();
  int counter = 1;
  for (int i = 0; i < plan.count(); ++i) {
    KxRsPlanEntity* e = plan.at(i);
    if (isInsideRange(e->startStation(0), e->endStation(0)) == 0) continue;
    const int type = e->type();
    if ((type == KxSt::kPlanEntityTangent && m_useTangent == 0) || (type == KxSt::kPlanEntityCurve && m_useCurve == 0) ||
        (type == KxSt::kPlanEntitySpiral && m_useSpiral == 0))
      continue;
    TableItem row;
    // Only kept elements are counted: tangent, curve, tangent with curves switched off gives rows
    // 1 and 2, not 1 and 3.
    row.number = counter++;
    // The check keeps the index within the three captions. An element of another type still gets
    // its row, with an empty caption.
    if (type >= 0 && type <= 2) row.typeCaption = captions.entity[type];
    // The row borrows the element from the plan, so it can be used only while the alignment stays
    // open.
    row.element = e;
    rows.append(row);
  }
}

int KxDbTableDataAlignmentSegment::isDataUsingRange() const { return 1; }

// With the automatic end on, the value is taken from the alignment at each call instead of the
// stored range end.
double KxDbTableDataAlignmentSegment::rangeEndValue() const {
  assertReadEnabled();
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  return kxag::tableAlignmentEndStation(m_alignmentId);
}

// Counts into a local array, which leaves the static rows of a running build untouched. After the
// close only the length is used, not the element pointers.
int KxDbTableDataAlignmentSegment::approximateItemCount() const {
  assertReadEnabled();
  KxDbAlignment* alignment = kxag::openTableAlignment(m_alignmentId);
  if (alignment == nullptr) return 0;
  // The captions do not change which rows there are.
  ZcArray<TableItem> rows;
  if (alignment->plan().isValid() != 0) buildRows(alignment, KxAgTableCaptions(), rows);
  alignment->close();
  return rows.length();
}

// Counts the rows of the running build, unlike approximateItemCount, which works the number out
// afresh.
int KxDbTableDataAlignmentSegment::itemCount() const { return feature_table_data.length(); }

// Returns 1 with the alignment still open, or 0 with no alignment held and no rows added.
int KxDbTableDataAlignmentSegment::startCreateTable(KxDbTableStyle* /*style*/) const {
  // The rows are appended to those there: the previous build was ended by
  // finishCreateTable, which emptied them.
  KxDbAlignment* alignment = kxag::openTableAlignment(m_alignmentId);
  if (alignment == nullptr) return 0;
  if (alignment->plan().isValid() == 0) {
    alignment->close();
    return 0;
  }
  const KxAgTableCaptions captions =
      kxag::readTableCaptions(alignment->database(), L"KxDbTableDataAlignmentSegment", 387);
  buildRows(alignment, captions, feature_table_data);
  // The alignment is deliberately not closed here: the rows point into its plan and the value
  // getters need it.
  feature_current_alignment = alignment;
  return 1;
}

void KxDbTableDataAlignmentSegment::finishCreateTable(KxDbTableStyle* /*style*/) const {
  kxag::closeTableBuild(feature_current_alignment, feature_table_data);
}

void KxDbTableDataAlignmentSegment::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());  // null: nothing to dereference
}

void KxDbTableDataAlignmentSegment::connectToTableStyleData(KxStFeatureData& data) {
  // Clearing first keeps a repeated connection from listing the fields and variants twice.
  data.clearData();
  data.setFeatureGetValueFunc(&KxDbTableDataAlignmentSegment::layout_FeatureGetValue);
  data.setFeatureGetMultiTypeFeatureIndexFunc(&KxDbTableDataAlignmentSegment::layout_FeatureGetMultiTypeFeatureIndex);
  // Row number and element type belong to the table itself, so they are offered in the main data
  // and again in each variant.
  auto common = [](KxStFeatureData& d) {
    d.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Номер строки", nullptr), 1, 0, 0);
    d.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Тип элемента", nullptr), 1, 0, 0);
  };
  common(data);
  for (int type = 0; type < 3; ++type) {
    // Each variant is appended in type order, because layout_FeatureGetMultiTypeFeatureIndex
    // returns the element type as the variant index.
    auto* variant = new KxStFeatureData();
    variant->setFeatureGetValueFunc(&KxDbTableDataAlignmentSegment::layout_FeatureGetValue);
    common(*variant);
    if (type == 0) KxDbAlignmentLabel::connectToLabelStyleDataTangent(*variant, 1);
    if (type == 1) KxDbAlignmentLabel::connectToLabelStyleDataCurve(*variant, 1);
    if (type == 2) KxDbAlignmentLabel::connectToLabelStyleDataSpiral(*variant, 1);
    data.multiTypeAppend(variant);
  }
}

int KxDbTableDataAlignmentSegment::layout_FeatureGetMultiTypeFeatureIndex(int& index) {
  const int item = currentItem();
  // A current item outside the rows would read past their end: no variant.
  if (item < 0 || item >= feature_table_data.length() || feature_table_data[item].element == nullptr) return 0;
  index = feature_table_data[item].element->type();
  return 1;
}

// Answers the table's own two fields first and passes other names to the label getter for the
// element's type. Returns 0 when there is no value to give.
int KxDbTableDataAlignmentSegment::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                          const KxStValue* format) {
  const int item = currentItem();
  // A current item outside the rows would read past their end.
  if (item < 0 || item >= feature_table_data.length()) return 0;
  const TableItem& r = feature_table_data[item];
  if (name.Compare(L"Номер строки") == 0) {
    // The cast selects the long assignment of COleVariant; an int would match none of its numeric
    // overloads exactly.
    value = static_cast<long>(r.number);
    return 1;
  }
  if (name.Compare(L"Тип элемента") == 0) {
    value = COleVariant(r.typeCaption.GetString());
    return 1;
  }
  if (r.element == nullptr) return 0;
  // The type number decides the class of the cast, so an element must report the type that matches
  // its class.
  switch (r.element->type()) {
    case KxSt::kPlanEntityTangent:
      return KxDbAlignmentLabel::layout_FeatureGetValueTangent(static_cast<KxRsPlanEntityTangent*>(r.element),
                                                               feature_current_alignment, name, value, format);
    case KxSt::kPlanEntityCurve:
      return KxDbAlignmentLabel::layout_FeatureGetValueCurve(static_cast<KxRsPlanEntityCurve*>(r.element),
                                                             feature_current_alignment, name, value, format);
    case KxSt::kPlanEntitySpiral:
      return KxDbAlignmentLabel::layout_FeatureGetValueSpiral(static_cast<KxRsPlanEntitySpiral*>(r.element),
                                                              feature_current_alignment, name, value, format);
    default: return 0;
  }
}
