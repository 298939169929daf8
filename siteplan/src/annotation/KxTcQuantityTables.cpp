// The two material quantity tables: settings, the selection of values,
// the detailed and grouped rows, values and records.
#include "KxDbTableDataQuantityDetailed.h"
#include "KxDbTableDataQuantitySummary.h"

#include "KxTcObjectLinks.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbEntityDecorator.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxRsQuantityValue.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStQuantityDataManager.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>

#include <functional>

using QtDetailed = KxDbTableDataQuantityDetailed;
using QtSummary = KxDbTableDataQuantitySummary;

// The rows of the table being built, static and so shared by all tables of this class: two builds
// of the same kind cannot overlap. startCreateTable() fills them, the layout functions read them
// by currentItem(), and finishCreateTable() empties them.
ZcArray<QtDetailed::TableItem> QtDetailed::feature_table_data;
// A separate buffer, so building a summary leaves the rows of a detailed table alone.
ZcArray<QtSummary::TableItem> QtSummary::feature_table_data;

namespace {

// Returns 0 and leaves `value` untouched when there is no value, so that the sentinel number never
// appears in a cell.
int QtReal(COleVariant& value, double v) {
  if (v == KxSt::kNoValue) return 0;
  value = v;
  return 1;
}

// An empty text is still a value: the result is 1 in either case.
int QtText(COleVariant& value, const CString& text) {
  value = COleVariant(text.GetString());
  return 1;
}

// Both constructors start from this: objects are chosen by filter, over all entity types the
// decorator lists for any localization.
void QtSources(KxDbTableData& table) {
  table.setSourceType(KxSt::kTableSourceByFilter);
  ZcArray<KxSt::EntityType> types;
  KxDbEntityDecorator::entityLocalizationGetTypeArray(KxSt::kLocalizationAny, types);
  table.setSourceObjectTypeArray(types);
}

// May be null when no drawing is current; QtSelect() tests for that before it asks for the
// registry.
ZcDbDatabase* QtWorking() { return zcdbHostApplicationServices()->workingDatabase(); }

// Visits every selected value: the used definitions in registry order, the
// source objects in order, the allowed attach types only.
// A registry that does not open stops the host ("!<source>@<line>: ...").
void QtSelect(const wchar_t* source, int line, const ZcDbObjectIdArray& objects, const ZcArray<int>& materials,
              int count, int length, int area,
              const std::function<void(const KxRsQuantityDefinition&, const ZcDbObjectId&, const KxRsQuantityValue&)>& visit,
              const std::function<void(const KxRsQuantityDefinition&)>& definitionDone = nullptr) {
  KxStQuantityDataManager* manager = KxStQuantityDataManager::instance();
  ZcDbDatabase* db = QtWorking();
  // Without a working drawing there is no registry to open: that stops the
  // host like a registry that does not open.
  const ZcDbObjectId registryId = db != nullptr ? manager->quantityDataRegistry(db) : ZcDbObjectId::kNull;
  KxDbQuantityDataRegistry* registry = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(registry, registryId, ZcDb::kForRead);
  // The loop below dereferences the registry, which a failed open does not provide, so control
  // must not come back from here.
  if (es != Zcad::eOk) kxst::failStatus(source, line, es);
  // Definitions are the outer loop, so all values of one material are visited together before the
  // next. The summary's grouping relies on this.
  for (int d = 0; d < registry->count(); ++d) {
    const KxRsQuantityDefinition* definition = registry->at(d);
    // The chosen materials act only as a filter: their own order does not affect the rows, and a
    // number without a definition in the registry yields nothing.
    if (definition == nullptr || !materials.contains(definition->number())) continue;
    const int number = definition->number();
    for (int o = 0; o < objects.length(); ++o) {
      if (manager->objectIsPropertyExist(objects[o], number) == 0) continue;
      KxRsQuantityValue value(definition);
      if (manager->getValue(objects[o], number, value, db) == 0) continue;
      const int type = static_cast<int>(value.attachType());
      // Attach types 0, 1 and 2 are tested against the count, length and area flags in turn; a
      // different type is not filtered. With flags 1, 0, 1, types 0 and 2 pass and type 1 is
      // dropped.
      if ((type == 0 && count == 0) || (type == 1 && length == 0) || (type == 2 && area == 0)) continue;
      // The definition belongs to the registry, which is open only during this walk, so a visitor
      // must copy what it wants to keep.
      visit(*definition, objects[o], value);
    }
    // Called for each chosen definition, also when no object had a value for it, but not for
    // definitions skipped above.
    if (definitionDone) definitionDone(*definition);
  }
  registry->close();
}

// Offers a value name to the style. It must be spelled exactly as the table's
// layout_FeatureGetValueByItem() compares it, or the content finds no value.
void QtAppend(KxStFeatureData& data, KxSt::ValueType type, const wchar_t* name) {
  data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
}

// The merge of a member's text into a group's: an empty group text takes
// the member's, two different texts (an empty member text included) give
// "**РАЗЛИЧНЫЕ**".
CString QtMerge(const CString& group, const CString& member) {
  if (group.IsEmpty()) return member;
  // Once set, the mark stays, since it differs from any ordinary text that follows. Order matters
  // for empty texts: "" then "A" gives "A", while "A" then "" gives the mark.
  return group == member ? group : CString(L"**РАЗЛИЧНЫЕ**");
}

// The object of each detailed row of the table being built, by row index.
ZcDbObjectIdArray gQtDetailedRowObjects;

// A total at kNoValue is replaced by the first real member, not added to, so a group without any
// measured member keeps no value instead of showing 0. From kNoValue, the members 5, none and 3
// give 8.
void QtAddTotal(double& total, double member) {
  if (member == KxSt::kNoValue) return;
  total = total == KxSt::kNoValue ? member : total + member;
}

}  // namespace

// Reaches the private settings of both tables for the shared parts.
struct KxTcQuantityRows {
  // Covers only the settings both tables have. The summary's two split flags are not among them
  // and are copied by that class itself; a new shared setting belongs here and in out() and in().
  template <class T>
  static void copy(T& to, const T& from) {
    to.m_materialTypes = from.m_materialTypes;
    to.m_allowedAttachCount = from.m_allowedAttachCount;
    to.m_allowedAttachLength = from.m_allowedAttachLength;
    to.m_allowedAttachArea = from.m_allowedAttachArea;
    to.m_calcLineByLength = from.m_calcLineByLength;
  }
  template <class T>
  static void select(const T& t, const wchar_t* source, int line,
                     const std::function<void(const KxRsQuantityDefinition&, const ZcDbObjectId&,
                                              const KxRsQuantityValue&)>& visit,
                     const std::function<void(const KxRsQuantityDefinition&)>& done = nullptr) {
    // The object list is static and is read as it stands. It has to be refreshed by
    // updateFeatureEntityIdArrayBeforeStartCreate() before a build, which both startCreateTable()
    // methods do; counting alone works on the last gathered list.
    QtSelect(source, line, T::featureEntityIdArray(), t.m_materialTypes, t.m_allowedAttachCount, t.m_allowedAttachLength, t.m_allowedAttachArea, visit, done);
  }
  // Writes the number of materials, the materials, then the four flags. in() reads by position, so
  // the order here and there must stay the same. The writes are not tested one by one; the callers
  // return the filer's status.
  template <class T>
  static void out(const T& t, ZcDbDwgFiler* filer) {
    filer->writeInt32(t.m_materialTypes.length());
    for (int i = 0; i < t.m_materialTypes.length(); ++i) filer->writeInt32(t.m_materialTypes[i]);
    filer->writeBoolean(t.m_allowedAttachCount);
    filer->writeBoolean(t.m_allowedAttachLength);
    filer->writeBoolean(t.m_allowedAttachArea);
    filer->writeBoolean(t.m_calcLineByLength);
  }
  // Reads the shared fields into `t` as they come: the numbers read, each
  // once, then the flags. Reading stops at the first failed read.
  template <class T>
  static Zcad::ErrorStatus in(T& t, ZcDbDwgFiler* filer) {
    std::int32_t n = 0;
    // When the count itself cannot be read, the settings of `t` stay as they were.
    if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
    ZcArray<int> types;
    types.setGrowLength(8);
    // A zero or negative count reads nothing. A count larger than the record ends at the first
    // failed read, as the filer's status is part of the loop condition.
    for (std::int32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
      std::int32_t v = 0;
      // Stored numbers 3, 5, 3 become 3, 5, so the list may end up shorter than the count.
      if (filer->readInt32(&v) == Zcad::eOk && !types.contains(v)) types.append(v);
    }
    // Replaces the list as a whole, so numbers set before do not mix with the ones read.
    t.m_materialTypes = types;
    filer->readBoolean(&t.m_allowedAttachCount);
    filer->readBoolean(&t.m_allowedAttachLength);
    filer->readBoolean(&t.m_allowedAttachArea);
    filer->readBoolean(&t.m_calcLineByLength);
    return filer->filerStatus();
  }
  // The rows of the detailed table from the gathered objects; null rows:
  // only counted.
  static int detailedRows(const KxDbTableDataQuantityDetailed& t,
                          ZcArray<KxDbTableDataQuantityDetailed::TableItem>* rows);
  // The groups of the summary table from the gathered objects, as rows;
  // `line` names the step (building or counting) in a stop of the host.
  static void summaryRows(const KxDbTableDataQuantitySummary& t,
                          ZcArray<KxDbTableDataQuantitySummary::TableItem>& rows, int line);
};

// Generates the members that are the same in both tables but work on each class's own fields and
// static rows. The setters reduce any non-zero flag to 1, and the getters report only 1 as set.
// connectToTableStyle() passes append 0, so the style's feature data is rebuilt from scratch.
// finishCreateTable() empties the rows, after which layout_FeatureGetValue() finds no current row
// and answers 0.
#define KXTC_QUANTITY_COMMON(Cls)                                                              \
  KXOB_REF_ACCESSORS(Cls, ZcArray<int>, materialTypes, setMaterialTypes, m_materialTypes)     \
  void Cls::setAllowedAttachTypes(int count, int length, int area) {                           \
    assertWriteEnabled();                                                                      \
    m_allowedAttachCount = count != 0 ? 1 : 0;                                                 \
    m_allowedAttachLength = length != 0 ? 1 : 0;                                               \
    m_allowedAttachArea = area != 0 ? 1 : 0;                                                   \
  }                                                                                            \
  void Cls::allowedAttachTypes(int& count, int& length, int& area) const {                     \
    assertReadEnabled();                                                                       \
    count = m_allowedAttachCount == 1 ? 1 : 0;                                                 \
    length = m_allowedAttachLength == 1 ? 1 : 0;                                               \
    area = m_allowedAttachArea == 1 ? 1 : 0;                                                   \
  }                                                                                            \
  void Cls::setCalcLineByLength(int byLength) {                                                \
    assertWriteEnabled();                                                                      \
    m_calcLineByLength = byLength != 0 ? 1 : 0;                                                \
  }                                                                                            \
  int Cls::calcLineByLength() const {                                                          \
    assertReadEnabled();                                                                       \
    return m_calcLineByLength == 1 ? 1 : 0;                                                    \
  }                                                                                            \
  Cls::~Cls() = default;                                                                       \
  void Cls::connectToTableStyle(KxDbTableStyle* style) const {                                       \
    if (style != nullptr) connectToTableStyleData(style->featureData(), 0);                    \
  }                                                                                            \
  void Cls::finishCreateTable(KxDbTableStyle*) const { feature_table_data.setLogicalLength(0); }    \
  int Cls::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* f) { \
    /* A current row outside the rows (no build running) would read past them. */             \
    const int i = currentItem();                                                               \
    if (i < 0 || i >= feature_table_data.length()) return 0;                                  \
    return layout_FeatureGetValueByItem(feature_table_data[i], name, value, f);                \
  }

KXTC_QUANTITY_COMMON(KxDbTableDataQuantityDetailed)
KXTC_QUANTITY_COMMON(KxDbTableDataQuantitySummary)

#undef KXTC_QUANTITY_COMMON

// --- detailed ---

QtDetailed::KxDbTableDataQuantityDetailed() {
  setName(CString(L"Детальная ведомость объемов материалов"));
  QtSources(*this);
  m_materialTypes.setGrowLength(8);
}

// Takes over the settings only. The rows are static, so nothing of a running build belongs to the
// object being copied.
QtDetailed::KxDbTableDataQuantityDetailed(const QtDetailed& other) : KxDbTableData(other) {
  assertWriteEnabled();
  KxTcQuantityRows::copy(*this, other);
}

QtDetailed& QtDetailed::operator=(const QtDetailed& other) {
  assertWriteEnabled();
  // The test comes after the write check, so even assigning an object to itself requires it to be
  // open for write.
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  KxTcQuantityRows::copy(*this, other);
  return *this;
}

KxSt::DocumentType QtDetailed::documentType() const {
  assertReadEnabled();
  return KxSt::kQuantityTakeoffTableDetailed;
}

// An estimate that takes each chosen material as present on each object: 3 materials and 200
// objects give 600. itemCount() gives the real number, without the pairs that have no value or a
// disallowed attach type. The object list is refreshed first, since its length is a factor.
int QtDetailed::approximateItemCount() const {
  assertReadEnabled();
  updateFeatureEntityIdArrayBeforeStartCreate();
  return m_materialTypes.length() * featureEntityIdArray().length();
}

// Building and counting share this one walk, so the count follows the same selection as the rows.
int KxTcQuantityRows::detailedRows(const QtDetailed& t, ZcArray<QtDetailed::TableItem>* rows) {
  int count = 0;
  const int byLength = t.m_calcLineByLength;
  // Cleared only when building: a count made while a table is laid out must not lose the objects
  // of its rows.
  if (rows != nullptr) gQtDetailedRowObjects.setLogicalLength(0);
  // The number tells the two uses apart in the message of a host stop: 376 when building, 251 when
  // counting.
  select(t, L"KxDbTableDataQuantityDetailed", rows != nullptr ? 376 : 251,
         [&](const KxRsQuantityDefinition& definition, const ZcDbObjectId& object, const KxRsQuantityValue& value) {
    // Counts before the null test so that both uses agree; it also makes the row numbers start at
    // 1.
    ++count;
    if (rows == nullptr) return;
    QtDetailed::TableItem item;
    item.rowNumber = count;
    item.name = definition.name();
    item.description = definition.description();
    item.attachTypeName = KxRsQuantityValue::quantityAttachTypeStringValue(value.attachType());
    item.unitName = definition.unitString();
    item.consumption = value.consumption();
    item.quantity = value.calculateValue(object, definition.number(), byLength);
    item.note = value.description();
    const KxDbEntityDecorator d(object);
    // The lengths and the area may be kNoValue for an object that has none; QtReal() later turns
    // that into a missing value.
    item.length = d.length();
    item.length3d = d.length3d();
    item.area = d.area();
    rows->append(item);
    // Appended in step with the row, so index i names the same row in both arrays.
    // layout_FeatureGetDataObjectInfo() depends on this.
    gQtDetailedRowObjects.append(object);
  });
  return count;
}

int QtDetailed::startCreateTable(KxDbTableStyle*) const {
  feature_table_data.setLogicalLength(0);
  // Must come before the rows are made, because the selection reads the gathered object list.
  updateFeatureEntityIdArrayBeforeStartCreate();
  KxTcQuantityRows::detailedRows(*this, &feature_table_data);
  return 1;
}

// The selected values counted again: the number of rows.
int QtDetailed::itemCount() const { return KxTcQuantityRows::detailedRows(*this, nullptr); }

// Names are compared exactly. The result is 0 only when QtReal() finds no number; a name not
// listed returns 1 and leaves `value` as it came.
int QtDetailed::layout_FeatureGetValueByItem(const TableItem& item, const CString& name, COleVariant& value,
                                             const KxStValue*) {
  if (name == L"Номер строки") {
    // COleVariant takes a long but has no assignment for int, so the cast picks the overload.
    value = static_cast<long>(item.rowNumber);
    return 1;
  }
  if (name == L"Название") return QtText(value, item.name);
  if (name == L"Описание") return QtText(value, item.description);
  if (name == L"Тип присоединения") return QtText(value, item.attachTypeName);
  if (name == L"Единица измерения") return QtText(value, item.unitName);
  if (name == L"Расход") return QtReal(value, item.consumption);
  if (name == L"Объем") return QtReal(value, item.quantity);
  if (name == L"Примечание") return QtText(value, item.note);
  if (name == L"Длина") return QtReal(value, item.length);
  if (name == L"Длина 3D") return QtReal(value, item.length3d);
  if (name == L"Площадь") return QtReal(value, item.area);
  return 1;
}

// Gives the object behind the current row, or a null id when there is no such row; the result is 1
// in both cases.
int QtDetailed::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  const int i = currentItem();
  // Both lengths are tested because finishCreateTable() empties the rows but not the object list.
  // After a build the row test fails, and no id left over from it is returned.
  id = i >= 0 && i < feature_table_data.length() && i < gQtDetailedRowObjects.length() ? gQtDetailedRowObjects[i]
                                                                                       : ZcDbObjectId::kNull;
  return 1;
}

// With append 0 the data is cleared and given its callbacks and the row number; otherwise the
// remaining names are added to what the data already holds. Each name appended here needs a branch
// in layout_FeatureGetValueByItem().
void QtDetailed::connectToTableStyleData(KxStFeatureData& data, int append) {
  if (append == 0) {
    data.clearData();
    data.setFeatureGetValueFunc(&QtDetailed::layout_FeatureGetValue);
    data.setFeatureGetDataObjectInfoFunc(&QtDetailed::layout_FeatureGetDataObjectInfo);
    QtAppend(data, KxSt::kValueInteger, L"Номер строки");
  }
  for (const wchar_t* n : {L"Название", L"Описание", L"Тип присоединения", L"Единица измерения"})
    QtAppend(data, KxSt::kValueString, n);
  QtAppend(data, KxSt::kValueDouble, L"Расход");
  QtAppend(data, KxSt::kValueDouble, L"Объем");
  QtAppend(data, KxSt::kValueString, L"Примечание");
  QtAppend(data, KxSt::kValueDistance, L"Длина");
  QtAppend(data, KxSt::kValueDistance, L"Длина 3D");
  QtAppend(data, KxSt::kValueArea, L"Площадь");
  // Adds the user expressions kept for this table's style type; when no storage is found, the data
  // keeps just the values above.
  kxtc::attachStyleExpressionStorage(data, KxTc::kStyleGeneralTableQTODetailed);
}

// --- summary ---

QtSummary::KxDbTableDataQuantitySummary() {
  setName(CString(L"Суммарная ведомость объемов материалов"));
  QtSources(*this);
  m_materialTypes.setGrowLength(8);
}

// The split flags are copied here in the initializer list, as the shared copy() does not know
// them.
QtSummary::KxDbTableDataQuantitySummary(const QtSummary& other)
    : KxDbTableData(other), m_splitByDescription(other.m_splitByDescription),
      m_splitByAttachType(other.m_splitByAttachType) {
  assertWriteEnabled();
  KxTcQuantityRows::copy(*this, other);
}

QtSummary& QtSummary::operator=(const QtSummary& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  KxTcQuantityRows::copy(*this, other);
  // Not part of the shared settings, so an assignment that stopped at copy() would lose them.
  m_splitByDescription = other.m_splitByDescription;
  m_splitByAttachType = other.m_splitByAttachType;
  return *this;
}

KxSt::DocumentType QtSummary::documentType() const {
  assertReadEnabled();
  return KxSt::kQuantityTakeoffTableSummary;
}

// Splitting by description goes by the text of the value, shown as "Примечание", and not by the
// description of the material definition, which is the same throughout a material.
void QtSummary::setSplitSettings(int byDescription, int byAttachType) {
  assertWriteEnabled();
  m_splitByDescription = byDescription != 0 ? 1 : 0;
  m_splitByAttachType = byAttachType != 0 ? 1 : 0;
}

void QtSummary::splitSettings(int& byDescription, int& byAttachType) const {
  assertReadEnabled();
  byDescription = m_splitByDescription == 1 ? 1 : 0;
  byAttachType = m_splitByAttachType == 1 ? 1 : 0;
}

// Without splitting, a material gives at most one row, so the number of materials is the estimate.
// With splitting there can be more rows; itemCount() makes the groups and counts them. No object
// list is needed here, so none is refreshed.
int QtSummary::approximateItemCount() const {
  assertReadEnabled();
  return m_materialTypes.length();
}

// Collects the groups of one material at a time and moves them to `rows` when that material is
// done. With both splits off each material with values becomes one row; with the attach type
// split, a material attached by count and by length becomes two.
void KxTcQuantityRows::summaryRows(const QtSummary& t, ZcArray<QtSummary::TableItem>& rows, int line) {
  rows.setLogicalLength(0);
  // Holds the groups of the current material only, so the search below cannot merge two materials.
  ZcArray<QtSummary::TableItem> groups;
  const int byLength = t.m_calcLineByLength;
  select(
      t, L"KxDbTableDataQuantitySummary", line,
      [&](const KxRsQuantityDefinition& definition, const ZcDbObjectId& object, const KxRsQuantityValue& value) {
        const CString attach = KxRsQuantityValue::quantityAttachTypeStringValue(value.attachType());
        const CString note = value.description();
        int g = 0;
        // Takes the first group that agrees on the enabled splits. With both off, the first group
        // fits straight away and a second is never made.
        for (; g < groups.length(); ++g) {
          // Comparing with the merged text is sound: while this split is on, only equal notes
          // enter a group, so its note never turns into the mark for differing texts. The same
          // holds for the attach type below.
          if (t.m_splitByDescription != 0 && groups[g].note != note) continue;
          if (t.m_splitByAttachType != 0 && groups[g].attachTypeName != attach) continue;
          break;
        }
        if (g == groups.length()) {
          QtSummary::TableItem item;
          // Finished rows plus the open groups plus one: with 4 finished rows and 1 open group,
          // the new group is row 6.
          item.rowNumber = rows.length() + groups.length() + 1;
          item.name = definition.name();
          item.description = definition.description();
          item.unitName = definition.unitString();
          groups.append(item);
        }
        // Taken only after the append, which may move the array's storage and leave an earlier
        // reference dangling.
        QtSummary::TableItem& group = groups[g];
        // The display strings are compared, not the numbers, so consumptions that print alike
        // count as equal.
        group.consumptionText =
            QtMerge(group.consumptionText, definition.valueToDisplayString(value.consumption()));
        group.attachTypeName = QtMerge(group.attachTypeName, attach);
        group.note = QtMerge(group.note, note);
        // Counts each visited value, also when its quantity or its measurements are missing and
        // add nothing to the totals.
        ++group.objectCount;
        const KxDbEntityDecorator d(object);
        QtAddTotal(group.quantity, value.calculateValue(object, definition.number(), byLength));
        QtAddTotal(group.totalLength, d.length());
        QtAddTotal(group.totalLength3d, d.length3d());
        QtAddTotal(group.totalArea, d.area());
      },
      [&](const KxRsQuantityDefinition&) {
        // Runs after each material. A material without values has no groups and adds no row. The
        // groups must be emptied here, or the next material would be merged into them.
        rows.append(groups);
        groups.setLogicalLength(0);
      });
}

int QtSummary::startCreateTable(KxDbTableStyle*) const {
  updateFeatureEntityIdArrayBeforeStartCreate();
  // Clears the rows itself, so no separate reset is needed as in the detailed table. 423 marks the
  // building step in a host stop.
  KxTcQuantityRows::summaryRows(*this, feature_table_data, 423);
  return 1;
}

// The groups made again by the same rule: the number of rows.
int QtSummary::itemCount() const {
  // A local array, so that counting does not overwrite the static rows a running layout reads.
  ZcArray<TableItem> rows;
  KxTcQuantityRows::summaryRows(*this, rows, 275);
  return rows.length();
}

// Follows the rules of the detailed table, except that the consumption is answered as text, since
// it may be the mark for differing values.
int QtSummary::layout_FeatureGetValueByItem(const TableItem& item, const CString& name, COleVariant& value,
                                            const KxStValue*) {
  if (name == L"Номер строки") {
    value = static_cast<long>(item.rowNumber);
    return 1;
  }
  if (name == L"Название") return QtText(value, item.name);
  if (name == L"Описание") return QtText(value, item.description);
  if (name == L"Тип присоединения") return QtText(value, item.attachTypeName);
  if (name == L"Единица измерения") return QtText(value, item.unitName);
  if (name == L"Расход") return QtText(value, item.consumptionText);
  if (name == L"Объем") return QtReal(value, item.quantity);
  if (name == L"Примечание") return QtText(value, item.note);
  if (name == L"Количество объектов") {
    value = static_cast<long>(item.objectCount);
    return 1;
  }
  if (name == L"Суммарная длина") return QtReal(value, item.totalLength);
  if (name == L"Суммарная длина 3D") return QtReal(value, item.totalLength3d);
  if (name == L"Суммарная площадь") return QtReal(value, item.totalArea);
  return 1;
}

// Sets no data object callback, unlike the detailed table: a row here can stand for several
// objects. append works as it does there.
void QtSummary::connectToTableStyleData(KxStFeatureData& data, int append) {
  if (append == 0) {
    data.clearData();
    data.setFeatureGetValueFunc(&QtSummary::layout_FeatureGetValue);
    QtAppend(data, KxSt::kValueInteger, L"Номер строки");
  }
  // "Расход" is among the strings here, in line with the merged text and with the column type in
  // the default style.
  for (const wchar_t* n : {L"Название", L"Описание", L"Тип присоединения", L"Единица измерения", L"Расход"})
    QtAppend(data, KxSt::kValueString, n);
  QtAppend(data, KxSt::kValueDouble, L"Объем");
  QtAppend(data, KxSt::kValueString, L"Примечание");
  QtAppend(data, KxSt::kValueInteger, L"Количество объектов");
  QtAppend(data, KxSt::kValueDistance, L"Суммарная длина");
  QtAppend(data, KxSt::kValueDistance, L"Суммарная длина 3D");
  QtAppend(data, KxSt::kValueArea, L"Суммарная площадь");
  kxtc::attachStyleExpressionStorage(data, KxTc::kStyleGeneralTableQTOSummary);
}

// --- records ---

Zcad::ErrorStatus QtDetailed::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  KxTcQuantityRows::out(*this, filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus QtDetailed::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Only version 1 is read. Raising kCurrentVersionNumber without a case for it here would make
  // new records load without their settings.
  if (version != 1) return filer->filerStatus();
  KxTcQuantityRows::in(*this, filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus QtSummary::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  KxTcQuantityRows::out(*this, filer);
  // The split flags follow the shared settings; dwgInFields() reads them in this place and order.
  filer->writeBoolean(m_splitByDescription);
  filer->writeBoolean(m_splitByAttachType);
  return filer->filerStatus();
}

Zcad::ErrorStatus QtSummary::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // For a different version neither the shared settings nor the split flags are read, and the
  // object keeps the ones it has.
  if (version != 1) return filer->filerStatus();
  KxTcQuantityRows::in(*this, filer);
  filer->readBoolean(&m_splitByDescription);
  filer->readBoolean(&m_splitByAttachType);
  // The reads above are not tested singly, so the filer's status is what reports a failure among
  // them.
  return filer->filerStatus();
}
