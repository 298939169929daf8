// The three site-plan schedules: their registration, default table styles,
// feature data, rows and records.
#include "KxDbTableDataCivilCommonArchitectural.h"
#include "KxDbTableDataCivilCommonLandscape.h"
#include "KxDbTableDataCivilCommonPavement.h"

#include "KxCvClassText.h"
#include "KxCvTreeEntry.h"
#include "KxCvTypes.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <dbent/Hatch.h>
#include <ed/SelectionSet.h>
#include <foundation/KxBsSettingsDictionary.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <utility>

using Arch = KxDbTableDataCivilCommonArchitectural;
using Land = KxDbTableDataCivilCommonLandscape;
using Pave = KxDbTableDataCivilCommonPavement;

// Builds three site-plan schedules whose rows come from the drawing: two read numbered settings,
// and the pavement one gathers hatches carrying its extended data. A run goes from
// startCreateTable, which fills the class's static row list and sorts it by position, through
// itemCount and layout_FeatureGetValue, which answers cell by cell, to finishCreateTable, which
// empties the list. connectToTableStyleData registers the value names and callback with a style,
// and makeDefaultTableStyle lays out the default columns. The rows are shared by all objects of a
// class and are not saved; the record holds the base data and a version number.
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCivilCommonArchitectural, L"KxDbTableData", 33, 4, 3071,
                        L"KXDBTABLEDATACIVILCOMMONARCHITECTURAL",
                        kxcvClassAppText(L"Класс ведомости генплана - Малые архитектурные формы", KxCvClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCivilCommonLandscape, L"KxDbTableData", 33, 4, 3071,
                        L"KXDBTABLEDATACIVILCOMMONLANDSCAPE",
                        kxcvClassAppText(L"Класс ведомости генплана - Элементы озеленения", KxCvClassGroup::kTable))
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataCivilCommonPavement, L"KxDbTableData", 33, 4, 3071,
                        L"KXDBTABLEDATACIVILCOMMONPAVEMENT",
                        kxcvClassAppText(L"Класс ведомости генплана - Тротуары, дорожки и площадки",
                                         KxCvClassGroup::kTable))

std::vector<Arch::TableItem> Arch::feature_table_data;
// Static because the value callback is handed over without an object and still has to reach the
// rows. Two tables of one class therefore cannot be built at the same time.
std::vector<Land::TableItem> Land::feature_table_data;
std::vector<Pave::TableItem> Pave::feature_table_data;

namespace {

// These texts are keys as well as names: the default columns, the registered values and the
// callback's comparisons must use the same constant, otherwise a cell finds no value.
constexpr const wchar_t* kFeatureRow = L"Номер строки";
constexpr const wchar_t* kFeaturePosition = L"Позиционное обозначание";
constexpr const wchar_t* kFeatureDesignation = L"Обозначение";
constexpr const wchar_t* kFeatureName = L"Наименование";
constexpr const wchar_t* kFeatureAge = L"Возраст";
constexpr const wchar_t* kFeatureQuantity = L"Количество";
constexpr const wchar_t* kFeatureType = L"Тип покрытия";
constexpr const wchar_t* kFeatureArea = L"Площадь покрытия";
constexpr const wchar_t* kFeatureNote = L"Примечание";
// Serves both as the selection filter's application name and as the key for reading the data, so
// the hatches found are those that can be read.
constexpr const wchar_t* kPavementApp = L"KXCV_PLOSCHADKA";
// Kept apart from -1, which SettingInt returns for text that is not a number.
constexpr int kNoAge = INT_MIN;

// Gives null when there are no host services, so callers pass on whatever database is current, or
// none.
ZcDbDatabase* ScheduleDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// One column of a default style. feature names the value shown in it, left asks for left-justified
// text, and emptyCell leaves the cell blank when the value is unknown.
struct ScheduleColumn {
  const wchar_t* header;
  KxSt::ValueType type;
  const wchar_t* feature;
  double width;
  bool left;
  bool emptyCell;
};

// Columns are appended in list order, which is their order from left to right. A null style is
// ignored.
void FillScheduleStyle(KxDbTableStyle* style, double headerHeight, std::initializer_list<ScheduleColumn> columns) {
  if (style == nullptr) return;
  // Runs before the settings below, so that they are applied on top of the defaults and not
  // overwritten by them.
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  style->setHeaderRowHeight(headerHeight);
  for (const ScheduleColumn& c : columns) {
    // Handed to the style by append at the end of the loop; nothing here deletes it.
    auto* column = new KxRsTableStyleColumn();
    column->setHeaderText(CString(c.header));
    // The cell holds a format string built from the value's type and name, not a fixed text, so
    // the value is looked up for each row as the table is filled.
    column->setContentValue(kxstDefaultValueFormatString(c.type, c.feature, nullptr));
    column->setWidth(c.width);
    // Set only when asked for; otherwise the column keeps its own justification, and the
    // empty-value mode below works the same way.
    if (c.left) column->setTextJustificationMode(KxSt::kTextJustifyLeft);
    if (c.emptyCell) column->setEmptyValueMode(KxSt::kUnknownValueEmptyCell);
    style->append(column);
  }
}

// Clears the feature data, sets the callback and the six values, then
// attaches the expressions of the kind's node. A table-styles node or a
// kind's node that does not open stops the host, with the line given for
// the first and 269 for the second.
void ConnectSchedule(KxStFeatureData& data, KxStFeatureData::GetValueFunc func,
                     std::initializer_list<std::pair<KxSt::ValueType, const wchar_t*>> values,
                     const wchar_t* kindKey, int tablesLine) {
  // Emptied first, so a style that is connected a second time ends up with this set of values and
  // not with leftovers.
  data.clearData();
  data.setFeatureGetValueFunc(func);
  for (const auto& [type, name] : values) data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
  const ZcDbObjectId tablesId =
      kxcv::stylesPath(ScheduleDatabase(), {kxcv::kKeyCivilRoot, kxcv::kKeyCommonRoot, kxcv::kKeyCommonTableStyles});
  KxDbTreeNode* tables = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(tables, tablesId, ZcDb::kForRead);
  if (es != Zcad::eOk || tables == nullptr) kxst::failStatus(L"KxCvStyleManager", tablesLine, es);
  // Opening the node only proved that it exists. The lookup of the kind's node works from the id,
  // so the object can be closed at once.
  tables->close();
  const ZcDbObjectId kindId = kxcv::treeEntry(tablesId, kindKey);
  KxDbTreeNode* node = nullptr;
  es = zcdbOpenObject(node, kindId, ZcDb::kForRead);
  if (es != Zcad::eOk || node == nullptr) kxst::failStatus(L"KxCvStyleManager", 269, es);
  // The id is taken while the node is open, and the node is closed before the storage is attached.
  const ZcDbObjectId storage = node->expressionStorageId();
  node->close();
  data.expressionStorageAttach(storage);
}

// Exchange sort by ascending position (equal positions keep their order),
// then row numbers 1, 2, 3, ...
template <class Item>
void SortAndNumber(std::vector<Item>& rows) {
  // Positions 3, 1, 2 become 1, 3, 2 in the first pass and 1, 2, 3 in the second. An unreadable
  // position is -1 and therefore comes before the positive ones.
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t l = i + 1; l < rows.size(); ++l)
      if (rows[l].position < rows[i].position) std::swap(rows[i], rows[l]);
  // Row numbers follow the sorted order and not the position values: positions 5 and 7 become rows
  // 1 and 2.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rowNumber = static_cast<int>(i) + 1;
}

// All settings sections used here share this path, and the argument is its last part.
CString SettingsSection(const wchar_t* name) { return CString(L"\\ARDENTA\\Genplan\\Blagoystroistvo\\") + name; }

// Builds the key from a prefix and the item's index, so the fields of one item are tied together
// by the same k under different prefixes.
CString SettingText(KxBsSettingsDictionary& settings, const wchar_t* prefix, int k) {
  CString value;
  settings.read(CString(prefix) + kxutIntToStr(k, 0), value);
  return value;
}

// Item numbers are kept as text and converted here. The value is set back to -1 after a failed
// conversion, whatever the conversion may have left in it.
int SettingInt(KxBsSettingsDictionary& settings, const wchar_t* prefix, int k) {
  int value = -1;
  if (!kxutStrToInt(SettingText(settings, prefix, k), value)) value = -1;
  return value;
}

// A count: an integer setting; 0 when missing.
int SettingCount(KxBsSettingsDictionary& settings, const wchar_t* name) {
  // Counts are read directly as integers, unlike the item fields. A negative count gives no rows
  // either, because the callers loop while k < count.
  int count = 0;
  if (!settings.read(CString(name), count)) count = 0;
  return count;
}

// Converts the size to int once, so that it compares with the signed item index without mixing
// signed and unsigned values.
template <class Item>
int ScheduleRowCount() {
  return static_cast<int>(Item::feature_table_data.size());
}

// The base method is called by its qualified name; an ordinary virtual call would lead back to the
// derived dwgOutFields and from there into this function without end.
Zcad::ErrorStatus ScheduleOut(const KxDbTableData* table, ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = table->KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  // A version number is all the schedules add to the base data, since their rows are rebuilt from
  // the drawing.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(1); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

// Mirrors ScheduleOut: base data, then the version. The version is read to keep the filer in step,
// and no field depends on it yet.
Zcad::ErrorStatus ScheduleIn(KxDbTableData* table, ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = table->KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, 1, version); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

}  // namespace

// --- small architectural forms ---

Arch::KxDbTableDataCivilCommonArchitectural() { setName(CString(L"Ведомость малых архитектурных форм")); }
// The base class copies everything there is to copy, as the rows belong to the class and not to
// the object.
Arch::KxDbTableDataCivilCommonArchitectural(const Arch& other) : KxDbTableData(other) { assertWriteEnabled(); }
Arch& Arch::operator=(const Arch& other) {
  assertWriteEnabled();
  KxDbTableData::operator=(other);
  return *this;
}
Arch::~KxDbTableDataCivilCommonArchitectural() = default;

KxSt::DocumentType Arch::documentType() const { return KxSt::kCivilCommonTableArchitectural; }

// The widths 10, 60, 60, 10 and 45 add up to 185, the same total as in the other two schedules, so
// widening one column means narrowing another if the tables are to stay equally wide.
void Arch::makeDefaultTableStyle(KxDbTableStyle* style) {
  FillScheduleStyle(style, 15.0,
                    {{L"Поз.", KxSt::kValueInteger, kFeaturePosition, 10.0, false, false},
                     {L"Обозначение", KxSt::kValueString, kFeatureDesignation, 60.0, false, false},
                     {L"Наименование", KxSt::kValueString, kFeatureName, 60.0, true, false},
                     {L"Кол.", KxSt::kValueInteger, kFeatureQuantity, 10.0, false, false},
                     {L"Примечание", KxSt::kValueString, kFeatureNote, 45.0, true, false}});
}

// Registers the row number too, although no default column shows it, so an edited style can use
// it. Names listed here need a matching branch in layout_FeatureGetValue.
void Arch::connectToTableStyleData(KxStFeatureData& data) {
  ConnectSchedule(data, &Arch::layout_FeatureGetValue,
                  {{KxSt::kValueInteger, kFeatureRow},
                   {KxSt::kValueInteger, kFeaturePosition},
                   {KxSt::kValueString, kFeatureDesignation},
                   {KxSt::kValueString, kFeatureName},
                   {KxSt::kValueInteger, kFeatureQuantity},
                   {KxSt::kValueString, kFeatureNote}},
                  kxcv::kKeyCommonTableArchitectural, 225);
}

// Answers for the current item. An index outside the rows, as when the list is empty, or an
// unknown name returns 1 and leaves value untouched.
int Arch::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const int item = currentItem();
  if (item < 0 || item >= ScheduleRowCount<Arch>()) return 1;
  const TableItem& row = feature_table_data[static_cast<std::size_t>(item)];
  if (name == kFeatureRow) value = COleVariant(row.rowNumber);
  else if (name == kFeaturePosition) value = COleVariant(row.position);
  else if (name == kFeatureDesignation) value = COleVariant(row.designation);
  else if (name == kFeatureName) value = COleVariant(row.name);
  else if (name == kFeatureQuantity) value = COleVariant(row.quantity);
  else if (name == kFeatureNote) value = COleVariant(row.note);
  return 1;
}

// Although const, it replaces the static rows. They are cleared before anything can fail, so a
// missing section gives an empty table and not the rows of an earlier run.
void Arch::makeFeatureDataArray() const {
  feature_table_data.clear();
  KxBsSettingsDictionary settings(ScheduleDatabase());
  if (settings.setSection(SettingsSection(L"Vedom_MAF").GetString(), false) != Zcad::eOk) return;
  const int count = SettingCount(settings, L"Count_MAF");
  // Items are numbered from 0, so a count of 3 reads the keys with indices 0, 1 and 2.
  for (int k = 0; k < count; ++k) {
    TableItem row;
    row.position = SettingInt(settings, L"NumberMAF_", k);
    row.quantity = SettingInt(settings, L"CountMAF_", k);
    row.designation = SettingText(settings, L"MarkMAF_", k);
    row.name = SettingText(settings, L"NameMAF_", k);
    row.note = SettingText(settings, L"CntnsMAF_", k);
    // The row is moved, not copied, because it is built anew in the next round.
    feature_table_data.push_back(std::move(row));
  }
  // Sorting waits until all rows are in, since the row numbers depend on the final order.
  SortAndNumber(feature_table_data);
}

// Counts by building the rows and throwing them away. Called between startCreateTable and
// finishCreateTable, it would leave the table without rows.
int Arch::approximateItemCount() const {
  makeFeatureDataArray();
  const int count = ScheduleRowCount<Arch>();
  feature_table_data.clear();
  return count;
}

// A null style is passed over, because its feature data is needed for the connection.
void Arch::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

// Takes a fresh picture of the settings; later changes to them do not show until the table is
// created again.
int Arch::startCreateTable(KxDbTableStyle*) const {
  makeFeatureDataArray();
  return 1;
}

// Gives 0 before startCreateTable and after finishCreateTable, because the list is empty then.
int Arch::itemCount() const { return ScheduleRowCount<Arch>(); }
void Arch::finishCreateTable(KxDbTableStyle*) const { feature_table_data.clear(); }
Zcad::ErrorStatus Arch::dwgOutFields(ZcDbDwgFiler* filer) const { return ScheduleOut(this, filer); }
Zcad::ErrorStatus Arch::dwgInFields(ZcDbDwgFiler* filer) { return ScheduleIn(this, filer); }

// --- landscaping elements ---

Land::KxDbTableDataCivilCommonLandscape() { setName(CString(L"Ведомость элементов озеленения")); }
Land::KxDbTableDataCivilCommonLandscape(const Land& other) : KxDbTableData(other) { assertWriteEnabled(); }
Land& Land::operator=(const Land& other) {
  assertWriteEnabled();
  KxDbTableData::operator=(other);
  return *this;
}
Land::~KxDbTableDataCivilCommonLandscape() = default;

KxSt::DocumentType Land::documentType() const { return KxSt::kCivilCommonTableLandscape; }

// The age column alone asks for empty cells, to go with the callback's 0 for rows without an age.
// The widths 10, 85, 15, 15 and 60 again make 185.
void Land::makeDefaultTableStyle(KxDbTableStyle* style) {
  FillScheduleStyle(style, 15.0,
                    {{L"Поз.", KxSt::kValueInteger, kFeaturePosition, 10.0, false, false},
                     {L"Наименование породы или вида насаждения", KxSt::kValueString, kFeatureName, 85.0, true, false},
                     {L"Возраст, лет", KxSt::kValueInteger, kFeatureAge, 15.0, false, true},
                     {L"Кол.", KxSt::kValueInteger, kFeatureQuantity, 15.0, false, false},
                     {L"Примечание", KxSt::kValueString, kFeatureNote, 60.0, true, false}});
}

// Differs from the architectural set by having an age in place of a designation.
void Land::connectToTableStyleData(KxStFeatureData& data) {
  ConnectSchedule(data, &Land::layout_FeatureGetValue,
                  {{KxSt::kValueInteger, kFeatureRow},
                   {KxSt::kValueInteger, kFeaturePosition},
                   {KxSt::kValueString, kFeatureName},
                   {KxSt::kValueInteger, kFeatureAge},
                   {KxSt::kValueInteger, kFeatureQuantity},
                   {KxSt::kValueString, kFeatureNote}},
                  kxcv::kKeyCommonTableLandscape, 230);
}

// The result tells the two cases apart: 1 for an answered name, 0 for an age that does not exist.
int Land::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const int item = currentItem();
  if (item < 0 || item >= ScheduleRowCount<Land>()) return 1;
  const TableItem& row = feature_table_data[static_cast<std::size_t>(item)];
  if (name == kFeatureRow) {
    value = COleVariant(row.rowNumber);
  } else if (name == kFeaturePosition) {
    value = COleVariant(row.position);
  } else if (name == kFeatureName) {
    value = COleVariant(row.name);
  } else if (name == kFeatureAge) {
    // Lawns and flower beds have no age: the cell's empty-value mode applies.
    if (row.age == kNoAge) return 0;
    value = COleVariant(row.age);
  } else if (name == kFeatureQuantity) {
    value = COleVariant(row.quantity);
  } else if (name == kFeatureNote) {
    value = COleVariant(row.note);
  }
  return 1;
}

// Merges three separately numbered groups into one list. Each group has its own count and key
// prefixes, so index 0 occurs once per group without a clash.
void Land::makeFeatureDataArray() const {
  feature_table_data.clear();
  KxBsSettingsDictionary settings(ScheduleDatabase());
  if (settings.setSection(SettingsSection(L"Vedom_Ozel").GetString(), false) != Zcad::eOk) return;
  // The three counts are read up front; a group whose count is missing is 0 long and is skipped by
  // its loop.
  const int lawns = SettingCount(settings, L"Count_L");
  const int trees = SettingCount(settings, L"Count_TB");
  const int beds = SettingCount(settings, L"Count_FB");
  for (int k = 0; k < trees; ++k) {
    TableItem row;
    row.position = SettingInt(settings, L"NumberTB_", k);
    row.name = SettingText(settings, L"NameTB_", k);
    // Trees are the one group with a stored age, so the marker for a missing age is not used here.
    row.age = SettingInt(settings, L"OldTB_", k);
    row.quantity = SettingInt(settings, L"CountTB_", k);
    row.note = SettingText(settings, L"CntnsTB_", k);
    feature_table_data.push_back(std::move(row));
  }
  for (int k = 0; k < lawns; ++k) {
    TableItem row;
    row.position = SettingInt(settings, L"NumberL_", k);
    row.name = SettingText(settings, L"NameL_", k);
    // For lawns the quantity comes from the area key, so the quantity column shows a whole-number
    // area in these rows. Flower beds do the same.
    row.quantity = SettingInt(settings, L"AreaL_", k);
    row.note = SettingText(settings, L"CntnsL_", k);
    // Has to be set explicitly, as it is what makes the callback return 0 for the age.
    row.age = kNoAge;
    feature_table_data.push_back(std::move(row));
  }
  for (int k = 0; k < beds; ++k) {
    TableItem row;
    row.position = SettingInt(settings, L"NumberFB_", k);
    row.name = SettingText(settings, L"NameFB_", k);
    row.quantity = SettingInt(settings, L"AreaFB_", k);
    row.note = SettingText(settings, L"CntnsFB_", k);
    row.age = kNoAge;
    feature_table_data.push_back(std::move(row));
  }
  // The groups are mixed by position here: a lawn at position 2 lands between trees at positions 1
  // and 3.
  SortAndNumber(feature_table_data);
}

// The rows exist only for the count and are dropped again, so the same warning applies as for the
// architectural schedule: not while a table is being created.
int Land::approximateItemCount() const {
  makeFeatureDataArray();
  const int count = ScheduleRowCount<Land>();
  feature_table_data.clear();
  return count;
}

void Land::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

int Land::startCreateTable(KxDbTableStyle*) const {
  makeFeatureDataArray();
  return 1;
}

// Trees, lawns and beds are counted together, as they share one list.
int Land::itemCount() const { return ScheduleRowCount<Land>(); }
void Land::finishCreateTable(KxDbTableStyle*) const { feature_table_data.clear(); }
Zcad::ErrorStatus Land::dwgOutFields(ZcDbDwgFiler* filer) const { return ScheduleOut(this, filer); }
Zcad::ErrorStatus Land::dwgInFields(ZcDbDwgFiler* filer) { return ScheduleIn(this, filer); }

// --- pavements, paths and grounds ---

Pave::KxDbTableDataCivilCommonPavement() { setName(CString(L"Ведомость тротуаров, дорожек и площадок")); }
Pave::KxDbTableDataCivilCommonPavement(const Pave& other) : KxDbTableData(other) { assertWriteEnabled(); }
Pave& Pave::operator=(const Pave& other) {
  assertWriteEnabled();
  KxDbTableData::operator=(other);
  return *this;
}
Pave::~KxDbTableDataCivilCommonPavement() = default;

KxSt::DocumentType Pave::documentType() const { return KxSt::kCivilCommonTablePavement; }

// The header row is 20 high against 15 in the other schedules, while the widths 10, 105, 10, 30
// and 30 keep the total at 185.
void Pave::makeDefaultTableStyle(KxDbTableStyle* style) {
  FillScheduleStyle(style, 20.0,
                    {{L"Поз.", KxSt::kValueInteger, kFeaturePosition, 10.0, false, false},
                     {L"Наименование", KxSt::kValueString, kFeatureName, 105.0, true, false},
                     {L"Тип", KxSt::kValueString, kFeatureType, 10.0, false, false},
                     {L"Площадь покрытия, м2.", KxSt::kValueArea, kFeatureArea, 30.0, false, false},
                     {L"Примечание", KxSt::kValueString, kFeatureNote, 30.0, true, false}});
}

// The area is registered as an area value and not as a plain number, matching the type of its
// default column.
void Pave::connectToTableStyleData(KxStFeatureData& data) {
  ConnectSchedule(data, &Pave::layout_FeatureGetValue,
                  {{KxSt::kValueInteger, kFeatureRow},
                   {KxSt::kValueInteger, kFeaturePosition},
                   {KxSt::kValueString, kFeatureName},
                   {KxSt::kValueString, kFeatureType},
                   {KxSt::kValueArea, kFeatureArea},
                   {KxSt::kValueString, kFeatureNote}},
                  kxcv::kKeyCommonTablePavement, 220);
}

// The area returned is the row's total over all hatches merged into it, as the drawing measures
// it; no unit conversion takes place here.
int Pave::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const int item = currentItem();
  if (item < 0 || item >= ScheduleRowCount<Pave>()) return 1;
  const TableItem& row = feature_table_data[static_cast<std::size_t>(item)];
  if (name == kFeatureRow) value = COleVariant(row.rowNumber);
  else if (name == kFeaturePosition) value = COleVariant(row.position);
  else if (name == kFeatureName) value = COleVariant(row.name);
  else if (name == kFeatureType) value = COleVariant(row.pavementType);
  else if (name == kFeatureArea) value = COleVariant(row.area);
  else if (name == kFeatureNote) value = COleVariant(row.note);
  return 1;
}

namespace {

// A text item of the data, by position. An item that holds no text gives an
// empty text: read as a text its value would be taken for the address of
// one, and reading there reads memory that holds no text.
CString PavementText(const resbuf* rb) {
  // The kind is derived from the item's group code and tested before the string pointer is
  // touched. The text is copied, so the row outlives the list it came from.
  if (kxp::resbufKind(rb->restype) != kxp::ResbufKind::kString || rb->resval.rstring == nullptr) return CString();
  return CString(rb->resval.rstring);
}

// The position item taken as a 32-bit value, whatever its group code: an
// integer item by its own width, any other item by the first four bytes of
// its value.
int PavementPosition(const resbuf* rb) {
  // A 16-bit item is widened and a 64-bit one is cut to 32 bits, so positions beyond the int range
  // do not survive.
  switch (kxp::resbufKind(rb->restype)) {
    case kxp::ResbufKind::kInt16: return rb->resval.rint;
    case kxp::ResbufKind::kInt32: return static_cast<int>(rb->resval.rlong);
    case kxp::ResbufKind::kInt64: return static_cast<int>(rb->resval.rlong64);
    default: break;
  }
  std::int32_t value = 0;
  // Copying the bytes avoids reading the union through a member that was not the one stored.
  std::memcpy(&value, &rb->resval, sizeof value);
  return value;
}

// The row of a hatch's data: type, name, position, note after the
// application name, read by position without checking their group codes;
// false when there are fewer than four items.
bool PavementRow(const resbuf* data, Pave::TableItem& row) {
  const resbuf* rb = data != nullptr ? data->rbnext : nullptr;  // past (1001 app)
  // Once the list runs out, the remaining pointers become null in turn, so testing the last one
  // covers all four.
  const resbuf* type = rb;
  const resbuf* name = type != nullptr ? type->rbnext : nullptr;
  const resbuf* position = name != nullptr ? name->rbnext : nullptr;
  const resbuf* note = position != nullptr ? position->rbnext : nullptr;
  // Tested before row is written, so a short list leaves the row as it was.
  if (note == nullptr) return false;
  row.pavementType = PavementText(type);
  row.name = PavementText(name);
  row.position = PavementPosition(position);
  row.note = PavementText(note);
  return true;
}

}  // namespace

void Pave::makeFeatureDataArray() const {
  feature_table_data.clear();
  // Selects hatches that carry extended data of this application: -3 opens the extended data part
  // of the filter and 1001 gives the application name. The final 0 ends the argument list.
  resbuf* filter = zcutBuildList(RTDXF0, L"HATCH", -3, 1001, kPavementApp, 0);
  if (filter == nullptr) return;
  ads_name set;
  // The _X mode searches the whole drawing without asking the user to select anything.
  const int found = zcedSSGet(L"_X", nullptr, nullptr, filter, set);
  // Released before the result is looked at, so that the early return does not leak it.
  zcutRelRb(filter);
  if (found != RTNORM) return;
  ZcDbObjectIdArray ids;
  kxdbAdsNameToObjectId(set, ids);
  // The ids have been copied out by now, and selection sets are a limited resource of the host, so
  // the set is given back before the hatches are opened.
  zcedSSFree(set);
  for (const ZcDbObjectId& id : ids) {
    ZcDbHatch* hatch = nullptr;
    // A hatch that cannot be opened is left out, and the others are still counted.
    if (zcdbOpenObject(hatch, id, ZcDb::kForRead) != Zcad::eOk) continue;
    resbuf* data = hatch->xData(kPavementApp);
    double area = 0.0;
    const bool measured = hatch->getArea(area) == Zcad::eOk;
    // Closed as soon as the data and the area are in hand; the rest works on the separate list
    // returned by xData.
    hatch->close();
    TableItem row;
    const bool ok = data != nullptr && PavementRow(data, row);
    // The list belongs to the caller and is released before the skip below, so hatches with too
    // few items do not leak it.
    if (data != nullptr) zcutRelRb(data);
    if (!ok) continue;
    // A hatch whose area cannot be computed still gives a row, with nothing added to the sum.
    row.area = measured ? area : 0.0;
    bool merged = false;
    for (TableItem& existing : feature_table_data) {
      // Hatches with the same position form one row: areas 12.5 and 7.5 at position 4 give a
      // single row of 20.0. Type, name and note stay those of the hatch met first.
      if (existing.position == row.position) {
        existing.area += row.area;
        merged = true;
        break;
      }
    }
    if (!merged) feature_table_data.push_back(std::move(row));
  }
  // After merging no two rows share a position, so the sorted order is fully determined by the
  // positions.
  SortAndNumber(feature_table_data);
}

// Runs the complete hatch search just to count, so it costs as much as startCreateTable, and it
// too leaves the list empty.
int Pave::approximateItemCount() const {
  makeFeatureDataArray();
  const int count = ScheduleRowCount<Pave>();
  feature_table_data.clear();
  return count;
}

void Pave::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

// Areas are measured at this moment; hatches edited afterwards show their new area when the table
// is created again.
int Pave::startCreateTable(KxDbTableStyle*) const {
  makeFeatureDataArray();
  return 1;
}

// Counts merged positions, which may be fewer than the hatches found.
int Pave::itemCount() const { return ScheduleRowCount<Pave>(); }
void Pave::finishCreateTable(KxDbTableStyle*) const { feature_table_data.clear(); }
// The summed areas are not written; after loading they come from the hatches again.
Zcad::ErrorStatus Pave::dwgOutFields(ZcDbDwgFiler* filer) const { return ScheduleOut(this, filer); }
Zcad::ErrorStatus Pave::dwgInFields(ZcDbDwgFiler* filer) { return ScheduleIn(this, filer); }
