// The schedules of point, line and area objects and the two summaries (by
// object and by layer): sources, rows, values, default table styles and
// records.
#include "KxDbTableDataCommonEntityArea.h"
#include "KxDbTableDataCommonEntityLine.h"
#include "KxDbTableDataCommonEntityPoint.h"
#include "KxDbTableDataCommonEntitySummary.h"
#include "KxDbTableDataCommonLayerSummary.h"

#include "KxTcObjectLinks.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbEntityDecorator.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/CmColor.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>

#include <climits>
#include <initializer_list>
#include <vector>

using SchedPoint = KxDbTableDataCommonEntityPoint;
using SchedLine = KxDbTableDataCommonEntityLine;
using SchedArea = KxDbTableDataCommonEntityArea;
using SchedSummary = KxDbTableDataCommonEntitySummary;
using SchedLayers = KxDbTableDataCommonLayerSummary;

// Builds five schedules from the drawing objects that the base class gathers into its object list:
// point, line and area objects with one row each, a summary of all objects, and totals by layer. A
// start step refreshes that list and fills the class's static rows; the callbacks then answer
// values by name for the current row, and finishCreateTable empties the rows. The object summary
// borrows the row and value steps of the first three schedules, which works because its row index
// is also the index in the object list. The variants of both summaries stand in the order point,
// line, area.
ZcArray<SchedPoint::TableItem> SchedPoint::feature_table_data;
ZcArray<SchedLine::TableItem> SchedLine::feature_table_data;
ZcArray<SchedArea::TableItem> SchedArea::feature_table_data;
ZcArray<SchedSummary::TableItem> SchedSummary::feature_table_data;
ZcArray<SchedLayers::TableItem> SchedLayers::feature_table_data;

namespace {

// The same text registers the value in a style and is compared when the value is asked for, so
// both uses share one constant.
constexpr const wchar_t* kSchedRow = L"Номер строки";
constexpr const wchar_t* kSchedLocalisation = L"Локализация";

// Pairs a value's name with its type. The name is the key by which the callbacks find the value,
// so it must match the text compared there letter for letter.
struct SchedValue {
  const wchar_t* name;
  KxSt::ValueType type;
};

// The values a point schedule offers besides the row number. A new entry also needs a branch in
// SchedPoint::layout_FeatureGetValueByItem, or the style will offer a name that nothing fills. The
// line and area lists below depend on their own methods in the same way.
const SchedValue kSchedPointValues[] = {
    {L"Тип объекта", KxSt::kValueString}, {L"Имя слоя", KxSt::kValueString},
    {L"Цвет", KxSt::kValueString},        {L"Координата - X", KxSt::kValueCoordinate},
    {L"Координата - Y", KxSt::kValueCoordinate}, {L"Координата - Z", KxSt::kValueElevation},
    {L"Имя блока", KxSt::kValueString},
};

const SchedValue kSchedLineValues[] = {
    {L"Тип объекта", KxSt::kValueString},          {L"Имя слоя", KxSt::kValueString},
    {L"Цвет", KxSt::kValueString},                 {L"Длина", KxSt::kValueDistance},
    {L"Длина 3D", KxSt::kValueDistance},           {L"Площадь", KxSt::kValueArea},
    {L"Количество вершин", KxSt::kValueInteger},   {L"Количество сегментов", KxSt::kValueInteger},
    {L"Замкнутость", KxSt::kValueString},          {L"Начало - X", KxSt::kValueCoordinate},
    {L"Начало - Y", KxSt::kValueCoordinate},       {L"Начало - Z", KxSt::kValueElevation},
    {L"Начало - Направление", KxSt::kValueDirection}, {L"Конец - X", KxSt::kValueCoordinate},
    {L"Конец - Y", KxSt::kValueCoordinate},        {L"Конец - Z", KxSt::kValueElevation},
    {L"Конец - Направление", KxSt::kValueDirection},
};

const SchedValue kSchedAreaValues[] = {
    {L"Тип объекта", KxSt::kValueString}, {L"Имя слоя", KxSt::kValueString}, {L"Цвет", KxSt::kValueString},
    {L"Периметр", KxSt::kValueDistance},  {L"Площадь", KxSt::kValueArea},    {L"Имя штриховки", KxSt::kValueString},
};

void SchedAppend(KxStFeatureData& data, KxSt::ValueType type, const wchar_t* name) {
  data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
}

// Taking the array by reference lets N follow its length, so an entry added to a list is
// registered without a count to change.
template <std::size_t N>
void SchedAppendAll(KxStFeatureData& data, const SchedValue (&values)[N]) {
  for (const SchedValue& v : values) SchedAppend(data, v.type, v.name);
}

// One column of a default style: the optional upper header, the header and the value shown. A null
// group leaves the upper header unset, as for the row number column.
struct SchedColumn {
  const wchar_t* group;
  const wchar_t* header;
  const wchar_t* value;
  KxSt::ValueType type;
};

void SchedFillStyle(KxDbTableStyle* style, std::initializer_list<SchedColumn> columns) {
  // The style is reset before the columns are added, so the new columns are not added to old ones.
  // The style must not be null, as it is used at once.
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  for (const SchedColumn& c : columns) {
    auto* column = new KxRsTableStyleColumn();
    if (c.group != nullptr) column->setUpperHeaderText(CString(c.group));
    column->setHeaderText(CString(c.header));
    // The cell holds a format string made from the value's name and type, not a value; the name in
    // it is what later reaches the value callback.
    column->setContentValue(kxstDefaultValueFormatString(c.type, c.value, nullptr));
    style->append(column);
  }
}

// A multi-content column: one content per kind (point, line, area); a null
// value is an empty content.
struct SchedMultiColumn {
  const wchar_t* header;
  // The position is the meaning: 0 for point, 1 for line, 2 for area, the same order as the
  // content names set in SchedFillMultiStyle.
  SchedValue variants[3];
};

void SchedFillMultiStyle(KxDbTableStyle* style, std::initializer_list<SchedMultiColumn> columns) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  // Multi content lets one column show a different value for each kind of row. The three names
  // added next fix the order in which the columns must give their variants.
  style->setMultiContent(1);
  for (const wchar_t* name : {L"Точечный", L"Линейный", L"Площадной"})
    style->arrayMultiContentName().Add(CString(name));
  for (const SchedMultiColumn& c : columns) {
    auto* column = new KxRsTableStyleColumn();
    column->setHeaderText(CString(c.header));
    // The variants are the column's content; its single content stays empty.
    for (const SchedValue& v : c.variants)
      column->arrayMultiContentValue().Add(v.name != nullptr ? kxstDefaultValueFormatString(v.type, v.name, nullptr)
                                                             : CString());
    style->append(column);
  }
}

Zcad::ErrorStatus SchedOut(const KxDbTableData& table, ZcDbDwgFiler* filer) {
  // The qualified call is needed: the classes' own dwgOutFields overrides call this function, so a
  // virtual call here would come back to it without end.
  if (const Zcad::ErrorStatus es = table.KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  // These schedules have no settings of their own to file, so the record is the base part followed
  // by the version number 1. SchedIn reads the same two parts.
  filer->writeUInt32(1);
  return filer->filerStatus();
}

Zcad::ErrorStatus SchedIn(KxDbTableData& table, ZcDbDwgFiler* filer) {
  // Qualified for the same reason as in SchedOut: the overrides of dwgInFields lead here.
  if (const Zcad::ErrorStatus es = table.KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // The newest known version, 1, is passed to the check, and its error is returned to the caller.
  // A layout with more fields would need this number raised together with the one written by
  // SchedOut.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, 1, version); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

void SchedSources(KxDbTableData& table, KxSt::EntityLocalizatonType kind) {
  // A new schedule takes its objects by filter, and the filter is given the object types that
  // belong to the kind. The point schedule is thus set up with the point types, while the two
  // summaries pass kLocalizationAny.
  table.setSourceType(KxSt::kTableSourceByFilter);
  ZcArray<KxSt::EntityType> types;
  KxDbEntityDecorator::entityLocalizationGetTypeArray(kind, types);
  table.setSourceObjectTypeArray(types);
}

int SchedReal(COleVariant& value, double v) {
  // An absent quantity answers 0 and leaves the variant untouched, so the kNoValue mark is not
  // shown as a number.
  if (v == KxSt::kNoValue) return 0;
  value = v;
  return 1;
}

int SchedText(COleVariant& value, const CString& text) {
  // The variant makes its own copy of the characters, so the row may be cleared afterwards. An
  // empty text still counts as an answer and gives 1.
  value = COleVariant(text.GetString());
  return 1;
}

// X or Y of a stored point in the reference of the style being built.
int SchedCoordinate(COleVariant& value, double x, double y, bool wantX) {
  // The mark has to be tested before the translation, which would turn it into an ordinary-looking
  // number.
  if ((wantX ? x : y) == KxSt::kNoValue) return 0;
  // X and Y are translated together as one point, even though a single coordinate is returned, so
  // both stored numbers are needed for either answer.
  const ZcGePoint2d p = KxStFeatureData::coordinateTranslate(ZcGePoint2d(x, y));
  value = wantX ? p.x : p.y;
  return 1;
}

// The common head of an object row: number, type, layer and colour.
template <class Item>
void SchedHead(Item& item, int index, const KxDbEntityDecorator& d) {
  // The index counts from 0 and the shown number from 1, so the object at index 0 becomes row 1.
  // Item must have the four fields set here, as the rows of the three object schedules do.
  item.rowNumber = index + 1;
  item.typeCaption = d.entityTypeString();
  item.layerName = d.layerName();
  item.colorName = d.color().colorNameForDisplay();
}

template <class Item>
int SchedHeadValue(const Item& item, const CString& name, COleVariant& value) {
  // The three object schedules ask here first and go on to their own names when the answer is -1.
  if (name == kSchedRow) {
    // The cast picks the variant's long form; a plain int matches none of its assignments exactly.
    value = static_cast<long>(item.rowNumber);
    return 1;
  }
  if (name == L"Тип объекта") return SchedText(value, item.typeCaption);
  if (name == L"Имя слоя") return SchedText(value, item.layerName);
  if (name == L"Цвет") return SchedText(value, item.colorName);
  // Below zero means the name is not one of the head values. It has to differ from 0 and 1, which
  // are finished answers of the value callbacks.
  return -1;
}

ZcDbObjectId SchedCurrentObject() { return KxDbTableData::currentObjectId(); }

}  // namespace

// What the shared steps of the object schedules reach of each class: its
// rows and its callbacks.
struct KxTcScheduleAccess {
  template <class Table>
  static int objectRows(const Table& table) {
    // Rows left from an earlier build go first, since the loop appends.
    Table::feature_table_data.setLogicalLength(0);
    // The object list must be refreshed before its length is taken, because
    // layout_FeatureGetValueMakeItem reads the same list by index.
    table.updateFeatureEntityIdArrayBeforeStartCreate();
    const int n = Table::featureEntityIdArray().length();
    for (int i = 0; i < n; ++i) {
      typename Table::TableItem item;
      Table::layout_FeatureGetValueMakeItem(i, item);
      // A row is appended for each object in list order, so row i and object i stay together: five
      // objects give rows 0 to 4 with the numbers 1 to 5.
      Table::feature_table_data.append(item);
    }
    return 1;
  }

  template <class Table, std::size_t N>
  static void connect(KxStFeatureData& data, int flag, const SchedValue (&values)[N], KxTc::StyleType type) {
    // Flag 0 sets up a schedule's own style: old data is cleared, the callbacks are set and the
    // row number is added. Any other flag adds the values to data that its owner has already
    // prepared. The object summary passes 1, so its own callbacks and its row number entry stay in
    // place.
    if (flag == 0) {
      data.clearData();
      data.setFeatureGetValueFunc(&Table::layout_FeatureGetValue);
      data.setFeatureGetDataObjectInfoFunc(&Table::layout_FeatureGetDataObjectInfo);
      SchedAppend(data, KxSt::kValueInteger, kSchedRow);
    }
    SchedAppendAll(data, values);
    // Attached on both paths, under the style type of the schedule whose values were added.
    kxtc::attachStyleExpressionStorage(data, type);
  }
};

// --- the common protocol of the three object schedules ---

#define KXTC_OBJECT_SCHEDULE(Cls, Name, Kind, Doc)                                                      \
  Cls::Cls() {                                                                                          \
    setName(CString(Name));                                                                             \
    SchedSources(*this, Kind);                                                                          \
  }                                                                                                     \
  Cls::Cls(const Cls& other) : KxDbTableData(other) { assertWriteEnabled(); }                           \
  Cls& Cls::operator=(const Cls& other) {                                                               \
    assertWriteEnabled();                                                                               \
    KxDbTableData::operator=(other);                                                                    \
    return *this;                                                                                       \
  }                                                                                                     \
  Cls::~Cls() = default;                                                                                \
  KxSt::DocumentType Cls::documentType() const {                                                        \
    assertReadEnabled();                                                                                \
    return Doc;                                                                                         \
  }                                                                                                     \
  int Cls::itemCount() const { return feature_table_data.length(); }                                   \
  void Cls::connectToTableStyle(KxDbTableStyle* style) const {                                                \
    connectToTableStyleData(style->featureData(), 0);                                                   \
  }                                                                                                     \
  void Cls::finishCreateTable(KxDbTableStyle*) const { feature_table_data.setLogicalLength(0); }             \
  Zcad::ErrorStatus Cls::dwgOutFields(ZcDbDwgFiler* filer) const {                                      \
    assertReadEnabled();                                                                                \
    return SchedOut(*this, filer);                                                                      \
  }                                                                                                     \
  Zcad::ErrorStatus Cls::dwgInFields(ZcDbDwgFiler* filer) {                                             \
    assertWriteEnabled();                                                                               \
    return SchedIn(*this, filer);                                                                       \
  }                                                                                                     \
  int Cls::approximateItemCount() const {                                                               \
    assertReadEnabled();                                                                                \
    updateFeatureEntityIdArrayBeforeStartCreate();                                                      \
    return featureEntityIdArray().length();                                                             \
  }                                                                                                     \
  int Cls::startCreateTable(KxDbTableStyle*) const { return KxTcScheduleAccess::objectRows(*this); }                        \
  int Cls::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {    \
    return layout_FeatureGetValueByItem(feature_table_data[currentItem()], name, value, format);         \
  }                                                                                                     \
  int Cls::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {                                          \
    id = SchedCurrentObject();                                                                          \
    return 1;                                                                                           \
  }

// Each use defines the constructor, copying, filing, row count and build steps of one object
// schedule; the name, the kind of objects gathered and the document type are what differ. Each
// class still has to define connectToTableStyleData, layout_FeatureGetValueMakeItem,
// layout_FeatureGetValueByItem and makeDefaultTableStyle, which follow below. A step changed in
// the macro changes in all three schedules.
KXTC_OBJECT_SCHEDULE(KxDbTableDataCommonEntityPoint, L"Ведомость точечных объектов", KxSt::kLocalizationPoint,
                     KxSt::kCommonTableEntityPoint)
KXTC_OBJECT_SCHEDULE(KxDbTableDataCommonEntityLine, L"Ведомость линейных объектов", KxSt::kLocalizationLinear,
                     KxSt::kCommonTableEntityLine)
KXTC_OBJECT_SCHEDULE(KxDbTableDataCommonEntityArea, L"Ведомость площадных объектов", KxSt::kLocalizationAreal,
                     KxSt::kCommonTableEntityArea)

#undef KXTC_OBJECT_SCHEDULE

// --- point objects ---

void SchedPoint::connectToTableStyleData(KxStFeatureData& data, int flag) {
  KxTcScheduleAccess::connect<SchedPoint>(data, flag, kSchedPointValues, KxTc::kStyleGeneralTableEntityPoint);
}

// Reads one object into a row. The index goes into the shared object list, not into this class's
// rows, so the object summary can call this during its own build. It must lie within the list,
// which has to be refreshed beforehand.
int SchedPoint::layout_FeatureGetValueMakeItem(int index, TableItem& item) {
  const ZcDbObjectIdArray& ids = featureEntityIdArray();
  const KxDbEntityDecorator d(ids[index]);
  SchedHead(item, index, d);
  const ZcGePoint3d p = d.position();
  // Coordinates are stored as the drawing has them; X and Y are translated when a value is asked
  // for, so the row does not depend on the style's reference.
  item.x = p.x;
  item.y = p.y;
  item.z = p.z;
  item.blockName = d.blockName();
  return 1;
}

int SchedPoint::layout_FeatureGetValueByItem(const TableItem& item, const CString& name, COleVariant& value,
                                            const KxStValue* /*format*/) {
  // The shared head values are tried first; 0 or 1 from there is final, and -1 lets the search go
  // on with the point values.
  if (const int head = SchedHeadValue(item, name, value); head >= 0) return head;
  if (name == L"Координата - X") return SchedCoordinate(value, item.x, item.y, true);
  if (name == L"Координата - Y") return SchedCoordinate(value, item.x, item.y, false);
  // The elevation goes out as stored, since the translation takes just X and Y.
  if (name == L"Координата - Z") return SchedReal(value, item.z);
  if (name == L"Имя блока") return SchedText(value, item.blockName);
  // A name that matches none of the branches leaves the variant as it came and still answers 1.
  return 1;
}

void SchedPoint::makeDefaultTableStyle(KxDbTableStyle* style) {
  // The default table shows a part of what the schedule offers: the colour and the block name are
  // registered as values but get no column here. The third text of an entry has to be one of the
  // registered names.
  SchedFillStyle(style, {{nullptr, L"№", kSchedRow, KxSt::kValueInteger},
                         {L"Общие", L"Тип", L"Тип объекта", KxSt::kValueString},
                         {L"Общие", L"Слой", L"Имя слоя", KxSt::kValueString},
                         {L"Координаты", L"X", L"Координата - X", KxSt::kValueCoordinate},
                         {L"Координаты", L"Y", L"Координата - Y", KxSt::kValueCoordinate},
                         {L"Координаты", L"Z", L"Координата - Z", KxSt::kValueElevation}});
}

// --- line objects ---

void SchedLine::connectToTableStyleData(KxStFeatureData& data, int flag) {
  KxTcScheduleAccess::connect<SchedLine>(data, flag, kSchedLineValues, KxTc::kStyleGeneralTableEntityLine);
}

// Reads the measures of one object once, so that the many columns of a line row are answered from
// the stored item. The object summary calls this too, with its own row index, which points into
// the same object list.
int SchedLine::layout_FeatureGetValueMakeItem(int index, TableItem& item) {
  const ZcDbObjectIdArray& ids = featureEntityIdArray();
  const KxDbEntityDecorator d(ids[index]);
  SchedHead(item, index, d);
  item.length = d.length();
  item.length3d = d.length3d();
  item.area = d.area();
  // For an object that is no curve the vertex count is INT_MIN, and the value step tests for that
  // mark.
  item.vertexCount = d.vertexCount();
  item.segmentCount = d.segmentCount();
  item.closedText = d.isClosedString();
  // Each end is fetched once as a point and then split into three fields, as X and Y are
  // translated later and Z is not.
  const ZcGePoint3d s = d.startPosition();
  const ZcGePoint3d e = d.endPosition();
  item.startX = s.x;
  item.startY = s.y;
  item.startZ = s.z;
  item.startDirection = d.startDirection();
  item.endX = e.x;
  item.endY = e.y;
  item.endZ = e.z;
  item.endDirection = d.endDirection();
  return 1;
}

int SchedLine::layout_FeatureGetValueByItem(const TableItem& item, const CString& name, COleVariant& value,
                                           const KxStValue* /*format*/) {
  if (const int head = SchedHeadValue(item, name, value); head >= 0) return head;
  if (name == L"Длина") return SchedReal(value, item.length);
  if (name == L"Длина 3D") return SchedReal(value, item.length3d);
  if (name == L"Площадь") return SchedReal(value, item.area);
  if (name == L"Количество вершин" || name == L"Количество сегментов") {
    // An object that is no curve shows neither count.
    if (item.vertexCount == INT_MIN) return 0;
    value = static_cast<long>(name == L"Количество вершин" ? item.vertexCount : item.segmentCount);
    return 1;
  }
  if (name == L"Замкнутость") return SchedText(value, item.closedText);
  // Both coordinates of the end are passed along with a flag for the wanted one, because the
  // translation works on the whole point.
  if (name == L"Начало - X") return SchedCoordinate(value, item.startX, item.startY, true);
  if (name == L"Начало - Y") return SchedCoordinate(value, item.startX, item.startY, false);
  if (name == L"Начало - Z") return SchedReal(value, item.startZ);
  if (name == L"Начало - Направление") return SchedReal(value, item.startDirection);
  if (name == L"Конец - X") return SchedCoordinate(value, item.endX, item.endY, true);
  if (name == L"Конец - Y") return SchedCoordinate(value, item.endX, item.endY, false);
  if (name == L"Конец - Z") return SchedReal(value, item.endZ);
  if (name == L"Конец - Направление") return SchedReal(value, item.endDirection);
  return 1;
}

void SchedLine::makeDefaultTableStyle(KxDbTableStyle* style) {
  // Sixteen columns, with the two ends under separate upper headers so that their equal headers X,
  // Y and Z can be told apart. The colour and the area are offered as values but get no default
  // column.
  SchedFillStyle(style, {{nullptr, L"№", kSchedRow, KxSt::kValueInteger},
                         {L"Общие", L"Тип", L"Тип объекта", KxSt::kValueString},
                         {L"Общие", L"Слой", L"Имя слоя", KxSt::kValueString},
                         {L"Геометрия", L"Длина", L"Длина", KxSt::kValueDistance},
                         {L"Геометрия", L"Длина 3D", L"Длина 3D", KxSt::kValueDistance},
                         {L"Геометрия", L"Количество вершин", L"Количество вершин", KxSt::kValueInteger},
                         {L"Геометрия", L"Количество сегментов", L"Количество сегментов", KxSt::kValueInteger},
                         {L"Геометрия", L"Замкнутость", L"Замкнутость", KxSt::kValueString},
                         {L"Начало", L"X", L"Начало - X", KxSt::kValueCoordinate},
                         {L"Начало", L"Y", L"Начало - Y", KxSt::kValueCoordinate},
                         {L"Начало", L"Z", L"Начало - Z", KxSt::kValueElevation},
                         {L"Начало", L"Направление", L"Начало - Направление", KxSt::kValueDirection},
                         {L"Конец", L"X", L"Конец - X", KxSt::kValueCoordinate},
                         {L"Конец", L"Y", L"Конец - Y", KxSt::kValueCoordinate},
                         {L"Конец", L"Z", L"Конец - Z", KxSt::kValueElevation},
                         {L"Конец", L"Направление", L"Конец - Направление", KxSt::kValueDirection}});
}

// --- area objects ---

void SchedArea::connectToTableStyleData(KxStFeatureData& data, int flag) {
  KxTcScheduleAccess::connect<SchedArea>(data, flag, kSchedAreaValues, KxTc::kStyleGeneralTableEntityArea);
}

// The same step for an area object, also called by the object summary, so the index refers to the
// shared object list here as well.
int SchedArea::layout_FeatureGetValueMakeItem(int index, TableItem& item) {
  const ZcDbObjectIdArray& ids = featureEntityIdArray();
  const KxDbEntityDecorator d(ids[index]);
  SchedHead(item, index, d);
  item.perimeter = d.perimeter();
  item.area = d.area();
  item.hatchName = d.hatchName();
  return 1;
}

int SchedArea::layout_FeatureGetValueByItem(const TableItem& item, const CString& name, COleVariant& value,
                                           const KxStValue* /*format*/) {
  // The order is the same as in the other schedules: head values first, then the names of this
  // kind. A measure without a value answers 0, while the hatch name is given as text even when it
  // is empty.
  if (const int head = SchedHeadValue(item, name, value); head >= 0) return head;
  if (name == L"Периметр") return SchedReal(value, item.perimeter);
  if (name == L"Площадь") return SchedReal(value, item.area);
  if (name == L"Имя штриховки") return SchedText(value, item.hatchName);
  return 1;
}

void SchedArea::makeDefaultTableStyle(KxDbTableStyle* style) {
  // Of the values an area schedule offers, the colour is the one left without a default column.
  SchedFillStyle(style, {{nullptr, L"№", kSchedRow, KxSt::kValueInteger},
                         {L"Общие", L"Тип", L"Тип объекта", KxSt::kValueString},
                         {L"Общие", L"Слой", L"Имя слоя", KxSt::kValueString},
                         {L"Геометрия", L"Периметр", L"Периметр", KxSt::kValueDistance},
                         {L"Геометрия", L"Площадь", L"Площадь", KxSt::kValueArea},
                         {nullptr, L"Имя штриховки", L"Имя штриховки", KxSt::kValueString}});
}

// --- the two summaries: common protocol ---

#define KXTC_SUMMARY_SCHEDULE(Cls, Name, Doc)                                                           \
  Cls::Cls() {                                                                                          \
    setName(CString(Name));                                                                             \
    SchedSources(*this, KxSt::kLocalizationAny);                                                        \
  }                                                                                                     \
  Cls::Cls(const Cls& other) : KxDbTableData(other) { assertWriteEnabled(); }                           \
  Cls& Cls::operator=(const Cls& other) {                                                               \
    assertWriteEnabled();                                                                               \
    KxDbTableData::operator=(other);                                                                    \
    return *this;                                                                                       \
  }                                                                                                     \
  Cls::~Cls() = default;                                                                                \
  KxSt::DocumentType Cls::documentType() const {                                                        \
    assertReadEnabled();                                                                                \
    return Doc;                                                                                         \
  }                                                                                                     \
  int Cls::itemCount() const { return feature_table_data.length(); }                                   \
  void Cls::connectToTableStyle(KxDbTableStyle* style) const {                                                \
    if (style != nullptr) connectToTableStyleData(style->featureData());                                \
  }                                                                                                     \
  void Cls::finishCreateTable(KxDbTableStyle*) const { feature_table_data.setLogicalLength(0); }             \
  Zcad::ErrorStatus Cls::dwgOutFields(ZcDbDwgFiler* filer) const {                                      \
    assertReadEnabled();                                                                                \
    return SchedOut(*this, filer);                                                                      \
  }                                                                                                     \
  Zcad::ErrorStatus Cls::dwgInFields(ZcDbDwgFiler* filer) {                                             \
    assertWriteEnabled();                                                                               \
    return SchedIn(*this, filer);                                                                       \
  }                                                                                                     \
  int Cls::layout_FeatureGetMultiTypeFeatureIndex(int& index) {                                         \
    const int i = currentItem();                                                                        \
    /* A current row outside the rows (no build running) would read past */                            \
    /* them; it selects no variant (-1), and the answer stays 1. */                                     \
    index = i >= 0 && i < feature_table_data.length() ? feature_table_data[i].localisationType : -1;    \
    return 1;                                                                                           \
  }

KXTC_SUMMARY_SCHEDULE(KxDbTableDataCommonEntitySummary, L"Ведомость объектов чертежа", KxSt::kCommonTableEntitySummary)
KXTC_SUMMARY_SCHEDULE(KxDbTableDataCommonLayerSummary, L"Суммарная ведомость по слоям", KxSt::kCommonTableLayerSummary)

#undef KXTC_SUMMARY_SCHEDULE

// --- the object summary ---

int SchedSummary::approximateItemCount() const {
  assertReadEnabled();
  // Without the refresh the count would be that of whichever objects the shared list held last.
  updateFeatureEntityIdArrayBeforeStartCreate();
  return featureEntityIdArray().length();
}

int SchedSummary::startCreateTable(KxDbTableStyle* /*style*/) const {
  feature_table_data.setLogicalLength(0);
  // The same order as in the object schedules: refresh first, then read. The rows follow the list
  // one to one, and layout_FeatureGetValue relies on it.
  updateFeatureEntityIdArrayBeforeStartCreate();
  const ZcDbObjectIdArray& ids = featureEntityIdArray();
  for (int i = 0; i < ids.length(); ++i) {
    const KxDbEntityDecorator d(ids[i]);
    TableItem row;
    row.rowNumber = i + 1;
    row.localisationCaption = d.entityLocalizationTypeString();
    // The row keeps just its number and its localisation. The type selects both the style variant
    // and the schedule that answers the remaining values; those are not stored here.
    row.localisationType = d.entityLocalizationType();
    feature_table_data.append(row);
  }
  return 1;
}

void SchedSummary::connectToTableStyleData(KxStFeatureData& data) {
  // The outer data gets callbacks but no values of its own; the values are registered in the three
  // nested parts.
  data.clearData();
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetDataObjectInfoFunc(&layout_FeatureGetDataObjectInfo);
  data.setFeatureGetMultiTypeFeatureIndexFunc(&layout_FeatureGetMultiTypeFeatureIndex);
  using Connect = void (*)(KxStFeatureData&, int);
  // The position in this list becomes the variant index, so point, line and area must stay in this
  // order. The casts give the three functions one common type for the braced list.
  for (Connect connect : {Connect(&SchedPoint::connectToTableStyleData), Connect(&SchedLine::connectToTableStyleData),
                          Connect(&SchedArea::connectToTableStyleData)}) {
    auto* nested = new KxStFeatureData();
    // The nested parts call back into the summary, not into the schedule whose values they list.
    // That schedule's own callback reads its own static rows, which a summary build does not fill.
    nested->setFeatureGetValueFunc(&layout_FeatureGetValue);
    nested->setFeatureGetDataObjectInfoFunc(&layout_FeatureGetDataObjectInfo);
    SchedAppend(*nested, KxSt::kValueInteger, kSchedRow);
    SchedAppend(*nested, KxSt::kValueString, kSchedLocalisation);
    // Flag 1 adds the values and leaves the callbacks and the two entries above in place; flag 0
    // would clear them.
    connect(*nested, 1);
    data.multiTypeAppend(nested);
  }
}

int SchedSummary::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  const int i = currentItem();
  // Outside a build the list is empty, so any current row is refused here before it is used as an
  // index.
  if (i < 0 || i >= feature_table_data.length()) return 0;
  const TableItem& row = feature_table_data[i];
  if (name == kSchedRow) {
    value = static_cast<long>(row.rowNumber);
    return 1;
  }
  if (name == kSchedLocalisation) return SchedText(value, row.localisationCaption);
  // The object's own values, read from the drawing now.
  switch (row.localisationType) {
    // Row i was made from object i, so the same index finds the object again in the shared list.
    // The item is a local built anew for each value asked: four point values of one row read the
    // object four times. Rows carry no measures in return.
    case KxSt::kLocalizationPoint: {
      SchedPoint::TableItem item;
      SchedPoint::layout_FeatureGetValueMakeItem(i, item);
      return SchedPoint::layout_FeatureGetValueByItem(item, name, value, format);
    }
    case KxSt::kLocalizationLinear: {
      SchedLine::TableItem item;
      SchedLine::layout_FeatureGetValueMakeItem(i, item);
      return SchedLine::layout_FeatureGetValueByItem(item, name, value, format);
    }
    case KxSt::kLocalizationAreal: {
      SchedArea::TableItem item;
      SchedArea::layout_FeatureGetValueMakeItem(i, item);
      return SchedArea::layout_FeatureGetValueByItem(item, name, value, format);
    }
    // An object that is neither point, line nor area has a row with its number and localisation,
    // and other names give no value.
    default: return 0;
  }
}

int SchedSummary::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  id = SchedCurrentObject();
  return 1;
}

void SchedSummary::makeDefaultTableStyle(KxDbTableStyle* style) {
  // These four values exist for each of the three kinds, so a column repeats the same one three
  // times. A value that one kind lacks, such as a length, would need a null variant for that kind.
  const SchedValue row{kSchedRow, KxSt::kValueInteger};
  const SchedValue kind{kSchedLocalisation, KxSt::kValueString};
  const SchedValue type{L"Тип объекта", KxSt::kValueString};
  const SchedValue layer{L"Имя слоя", KxSt::kValueString};
  SchedFillMultiStyle(style, {{L"№", {row, row, row}},
                              {L"Локализация", {kind, kind, kind}},
                              {L"Тип", {type, type, type}},
                              {L"Слой", {layer, layer, layer}}});
}

// --- the layer summary ---

namespace {

struct SchedLayerSums {
  CString name;
  int count[3] = {0, 0, 0};
  double length = 0.0, length3d = 0.0, area = 0.0, perimeter = 0.0;
};

// Adds a value that is one; a no-value adds nothing.
void SchedAdd(double& sum, double v) {
  if (v != KxSt::kNoValue) sum += v;
}

// `ids` is the schedule's object list, which the gathering fills.
std::vector<SchedLayerSums> SchedGroupByLayer(const KxDbTableData& table, const ZcDbObjectIdArray& ids) {
  // The gathering has to come before the loop, as the loop reads the list it refills.
  table.updateFeatureEntityIdArrayBeforeStartCreate();
  std::vector<SchedLayerSums> layers;
  for (int i = 0; i < ids.length(); ++i) {
    const KxDbEntityDecorator d(ids[i]);
    const CString name = d.layerName();
    // Searched afresh for each object. A pointer kept from one object to the next could be left
    // dangling when push_back moves the elements.
    SchedLayerSums* sums = nullptr;
    for (SchedLayerSums& s : layers)
      if (s.name == name) sums = &s;  // exact, case-sensitive
    if (sums == nullptr) {
      // Layers are entered when they are first met, so the result follows the object list and is
      // not sorted: objects on layers B, A and B give B, then A.
      layers.push_back(SchedLayerSums{});
      sums = &layers.back();
      sums->name = name;
    }
    switch (d.entityLocalizationType()) {
      case KxSt::kLocalizationPoint: ++sums->count[0]; break;
      case KxSt::kLocalizationLinear:
        ++sums->count[1];
        // A line adds to the count even when it has no length, so the count can cover more objects
        // than the sum does.
        SchedAdd(sums->length, d.length());
        SchedAdd(sums->length3d, d.length3d());
        break;
      case KxSt::kLocalizationAreal:
        ++sums->count[2];
        SchedAdd(sums->area, d.area());
        SchedAdd(sums->perimeter, d.perimeter());
        break;
      // An object of another localisation changes no count. If a layer holds nothing else, its
      // entry stays with three zeros and yields no row.
      default: break;
    }
  }
  return layers;
}

// The values that each kind of layer row has. The sums are registered separately, because they
// depend on the kind.
const SchedValue kSchedLayerHead[] = {
    {L"Номер строки", KxSt::kValueInteger},
    {L"Имя слоя", KxSt::kValueString},
    {L"Локализация", KxSt::kValueString},
    {L"Количество", KxSt::kValueInteger},
};

}  // namespace

int SchedLayers::approximateItemCount() const {
  assertReadEnabled();
  int n = 0;
  // A layer gives one row for each kind it contains: three points and two lines on one layer count
  // as 2. startCreateTable applies the same rule, and both group all objects from the start.
  for (const SchedLayerSums& s : SchedGroupByLayer(*this, featureEntityIdArray()))
    for (int k = 0; k < 3; ++k) n += s.count[k] > 0 ? 1 : 0;
  return n;
}

int SchedLayers::startCreateTable(KxDbTableStyle* /*style*/) const {
  feature_table_data.setLogicalLength(0);
  // The captions are indexed by k, so their order must match the counts gathered by
  // SchedGroupByLayer.
  const wchar_t* const captions[3] = {L"Точечный", L"Линейный", L"Площадной"};
  int number = 1;
  for (const SchedLayerSums& s : SchedGroupByLayer(*this, featureEntityIdArray())) {
    for (int k = 0; k < 3; ++k) {
      // Skipped before the number is taken, so an absent kind leaves no gap in the numbering.
      if (s.count[k] == 0) continue;
      TableItem row;
      // The numbering runs on through all layers and does not start again at 1 for the next one.
      row.rowNumber = number++;
      row.localisationCaption = CString(captions[k]);
      row.objectCount = s.count[k];
      row.layerName = s.name;
      // The plain index is stored as the localisation and later compared with the kLocalization
      // constants, so both must use the same numbers.
      row.localisationType = k;
      // Sums are set for the kind they belong to. A layer with three points and two lines of 10
      // and 15.5 gives a point row with count 3 and no sum, then a line row with count 2 and a
      // length of 25.5.
      if (k == 1) {
        row.sumLength = s.length;
        row.sumLength3d = s.length3d;
      } else if (k == 2) {
        row.sumArea = s.area;
        row.sumPerimeter = s.perimeter;
      }
      feature_table_data.append(row);
    }
  }
  return 1;
}

void SchedLayers::connectToTableStyleData(KxStFeatureData& data) {
  // No object callback is set, unlike in the object summary: a row here stands for a group of
  // objects and has no single object to point to.
  data.clearData();
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetMultiTypeFeatureIndexFunc(&layout_FeatureGetMultiTypeFeatureIndex);
  // k is the variant index that layout_FeatureGetMultiTypeFeatureIndex answers for a row, so the
  // loop must append point, line and area in this order. Each part lists the sums that its kind
  // can fill; the point part has none.
  for (int k = 0; k < 3; ++k) {
    auto* nested = new KxStFeatureData();
    nested->setFeatureGetValueFunc(&layout_FeatureGetValue);
    SchedAppendAll(*nested, kSchedLayerHead);
    if (k == 1) {
      SchedAppend(*nested, KxSt::kValueDistance, L"Суммарная длина");
      SchedAppend(*nested, KxSt::kValueDistance, L"Суммарная длина 3D");
    } else if (k == 2) {
      SchedAppend(*nested, KxSt::kValueArea, L"Суммарная площадь");
      SchedAppend(*nested, KxSt::kValueDistance, L"Суммарный периметр");
    }
    kxtc::attachStyleExpressionStorage(*nested, KxTc::kStyleGeneralTableLayerSummary);
    data.multiTypeAppend(nested);
  }
  // The outer data also gets the full list, with the sums of lines and areas together, beside the
  // three nested parts.
  SchedAppendAll(data, kSchedLayerHead);
  SchedAppend(data, KxSt::kValueDistance, L"Суммарная длина");
  SchedAppend(data, KxSt::kValueDistance, L"Суммарная длина 3D");
  SchedAppend(data, KxSt::kValueArea, L"Суммарная площадь");
  SchedAppend(data, KxSt::kValueDistance, L"Суммарный периметр");
  kxtc::attachStyleExpressionStorage(data, KxTc::kStyleGeneralTableLayerSummary);
}

int SchedLayers::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* /*format*/) {
  const int i = currentItem();
  // With no build running the list is empty and any row index ends here.
  if (i < 0 || i >= feature_table_data.length()) return 0;
  const TableItem& row = feature_table_data[i];
  if (name == kSchedRow) {
    value = static_cast<long>(row.rowNumber);
    return 1;
  }
  if (name == kSchedLocalisation) return SchedText(value, row.localisationCaption);
  if (name == L"Имя слоя") return SchedText(value, row.layerName);
  if (name == L"Количество") {
    value = static_cast<long>(row.objectCount);
    return 1;
  }
  // A sum is answered just for a row of its own kind; a point row asked for a length, or a line
  // row asked for an area, falls to the last branch and gives 0.
  const bool line = row.localisationType == KxSt::kLocalizationLinear;
  const bool area = row.localisationType == KxSt::kLocalizationAreal;
  double v = 0.0;
  if (line && name == L"Суммарная длина") v = row.sumLength;
  else if (line && name == L"Суммарная длина 3D") v = row.sumLength3d;
  else if (area && name == L"Суммарная площадь") v = row.sumArea;
  else if (area && name == L"Суммарный периметр") v = row.sumPerimeter;
  else return 0;
  // Zero is a valid sum here. A line row whose objects all lack a length shows 0, because SchedAdd
  // skipped them and the total kept its starting value.
  value = v;
  return 1;
}

void SchedLayers::makeDefaultTableStyle(KxDbTableStyle* style) {
  const SchedValue row{kSchedRow, KxSt::kValueInteger};
  const SchedValue kind{kSchedLocalisation, KxSt::kValueString};
  const SchedValue layer{L"Имя слоя", KxSt::kValueString};
  const SchedValue count{L"Количество", KxSt::kValueInteger};
  // The last column shows a different sum for each kind: nothing for points, the length for lines
  // and the area for areas. The null name makes SchedFillMultiStyle add an empty content, which
  // keeps the other two at positions 1 and 2. The 3D length and the perimeter are offered as
  // values but are not in the default table.
  SchedFillMultiStyle(style, {{L"№", {row, row, row}},
                              {L"Локализация", {kind, kind, kind}},
                              {L"Слой", {layer, layer, layer}},
                              {L"Количество", {count, count, count}},
                              {L"Суммарное значение",
                               {{nullptr, KxSt::kValueString},
                                {L"Суммарная длина", KxSt::kValueDistance},
                                {L"Суммарная площадь", KxSt::kValueArea}}}});
}
