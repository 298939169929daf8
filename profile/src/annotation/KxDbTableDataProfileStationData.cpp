// The station-data schedule: rows of one station data record of a profile,
// cell values, default style and filing.
#include "KxDbTableDataProfileStationData.h"

#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxDbProfileStationDataSet.h"
#include "KxPfClassText.h"
#include "KxPfTableDataRefs.h"
#include "KxRsProfileGenerator.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>

#include <cwchar>
#include <memory>

// Tabulates the values of one named station data record that belongs to a profile, either points
// or ranges. startCreateTable opens the alignment, the profile and an optional second profile,
// finds the record by name and stores for each accepted value just a row number and its index.
// Unlike a table of finished numbers, the cells are worked out on request in
// layout_FeatureGetValue, so all these objects stay open until finishCreateTable. This state is
// static, so a successful start needs its finish before another table of this class is started.
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataProfileStationData, L"KxDbTableData", 33, 4, 3071,
                        L"KXDBTABLEDATAPROFILESTATIONDATA",
                        kxpfClassAppText(L"Класс ведомости профиля - Пикетажные данные"))

KxDbAlignment* KxDbTableDataProfileStationData::feature_current_alignment = nullptr;
// Open for read while a table is built. It also gives access to the record below and is needed to
// work out the real station of each value.
KxDbProfile* KxDbTableDataProfileStationData::feature_current_profile = nullptr;
// Null is a normal state here: the second profile is optional, and cells that need it are then
// left empty.
KxDbProfile* KxDbTableDataProfileStationData::feature_current_profileOther = nullptr;
// Points into the station data set of the open profile and is not owned here, so it must not be
// used after that profile is closed.
KxRsProfileStationData* KxDbTableDataProfileStationData::feature_current_station_data = nullptr;
// Row numbers paired with positions in the record. The two differ as soon as a value has been
// filtered out.
ZcArray<KxDbTableDataProfileStationData::TableItem> KxDbTableDataProfileStationData::feature_table_data;

namespace {

using PfSdTable = KxDbTableDataProfileStationData;
// Common beginning of the data column names. A number after it, counted from 1, selects the
// column; the parsing in layout_FeatureGetValue and both style methods build on it.
constexpr const wchar_t* kPfSdTableColumn = L"Значение данных";

// The values of the table, in the order of its feature data.
const struct {
  // After the row number the entries form three groups of four, for point, range start and range
  // end, and each group has the same inner order. layout_FeatureGetValue derives group and field
  // from the index by division, so entries cannot be inserted or swapped freely.
  const wchar_t* name;
  KxSt::ValueType type;
} kPfSdTableValues[] = {
    {L"Номер строки", KxSt::kValueInteger},
    {L"Точечные - пикет", KxSt::kValueStation},
    {L"Точечные - отметка", KxSt::kValueElevation},
    {L"Точечные - отметка на профиле", KxSt::kValueElevation},
    {L"Точечные - отметка другого профиля", KxSt::kValueElevation},
    {L"Начало диапазона - пикет", KxSt::kValueStation},
    {L"Начало диапазона - отметка", KxSt::kValueElevation},
    {L"Начало диапазона - отметка на профиле", KxSt::kValueElevation},
    {L"Начало диапазона - отметка другого профиля", KxSt::kValueElevation},
    {L"Конец диапазона - пикет", KxSt::kValueStation},
    {L"Конец диапазона - отметка", KxSt::kValueElevation},
    {L"Конец диапазона - отметка на профиле", KxSt::kValueElevation},
    {L"Конец диапазона - отметка другого профиля", KxSt::kValueElevation},
};

// Closes whatever is open and resets every pointer, so a second call does nothing. The record
// pointer is just cleared, since the record belongs to the profile.
void PfSdCloseState() {
  if (PfSdTable::feature_current_alignment != nullptr) PfSdTable::feature_current_alignment->close();
  if (PfSdTable::feature_current_profile != nullptr) PfSdTable::feature_current_profile->close();
  if (PfSdTable::feature_current_profileOther != nullptr) PfSdTable::feature_current_profileOther->close();
  PfSdTable::feature_current_alignment = nullptr;
  PfSdTable::feature_current_profile = nullptr;
  PfSdTable::feature_current_profileOther = nullptr;
  PfSdTable::feature_current_station_data = nullptr;
}

}  // namespace

KxDbTableDataProfileStationData::KxDbTableDataProfileStationData() {
  KxDbTableData::setName(CString(L"Ведомость пикетажных данных"));
}

// The assignment operator copies the fields, so this constructor needs no change when one is
// added.
KxDbTableDataProfileStationData::KxDbTableDataProfileStationData(const KxDbTableDataProfileStationData& other)
    : KxDbTableData(other) {
  *this = other;
}

KxDbTableDataProfileStationData& KxDbTableDataProfileStationData::operator=(
    const KxDbTableDataProfileStationData& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbTableData::operator=(other);
  m_alignment = other.m_alignment;
  m_profile = other.m_profile;
  m_profileOther = other.m_profileOther;
  m_stationDataName = other.m_stationDataName;
  m_showAllData = other.m_showAllData;
  return *this;
}

KxDbTableDataProfileStationData::~KxDbTableDataProfileStationData() = default;

// The object must be open for write even if the value turns out to be equal; an equal value does
// not mark the table for update.
template <class T>
void KxDbTableDataProfileStationData::setOption(T& field, const T& value) {
  assertWriteEnabled();
  if (field == value) return;
  field = value;
  setNeedUpdate(1);
}

ZcDbObjectId KxDbTableDataProfileStationData::alignmentId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbAlignment>(m_alignment);
}
void KxDbTableDataProfileStationData::setAlignmentId(const ZcDbObjectId& id) { setOption(m_alignment, id); }
ZcDbObjectId KxDbTableDataProfileStationData::profileId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbProfile>(m_profile);
}
void KxDbTableDataProfileStationData::setProfileId(const ZcDbObjectId& id) { setOption(m_profile, id); }
ZcDbObjectId KxDbTableDataProfileStationData::profileOtherId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbProfile>(m_profileOther);
}
void KxDbTableDataProfileStationData::setProfileOtherId(const ZcDbObjectId& id) { setOption(m_profileOther, id); }
CString KxDbTableDataProfileStationData::stationDataName() const {
  assertReadEnabled();
  return m_stationDataName;
}
// Compares the text case-sensitively, so a change of letter case alone also counts as a new name
// and triggers an update.
void KxDbTableDataProfileStationData::setStationDataName(const CString& name) {
  assertWriteEnabled();
  if (name.Compare(m_stationDataName) == 0) return;
  m_stationDataName = name;
  setNeedUpdate(1);
}
int KxDbTableDataProfileStationData::showAllData() const {
  assertReadEnabled();
  return m_showAllData;
}
void KxDbTableDataProfileStationData::setShowAllData(int value) { setOption(m_showAllData, value); }

KxSt::DocumentType KxDbTableDataProfileStationData::documentType() const { return KxSt::kProfileTableStationData; }

int KxDbTableDataProfileStationData::isDataUsingRange() const { return 1; }

// The stored end is used unless the automatic end is on; then the alignment's end station is read
// afresh on each call. kNoValue means the alignment could not be opened.
double KxDbTableDataProfileStationData::rangeEndValue() const {
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  KxDbAlignment* alignment = KxPfOpenForRead<KxDbAlignment>(m_alignment);
  if (alignment == nullptr) return KxSt::kNoValue;
  const double end = alignment->plan().endStation();
  alignment->close();
  return end;
}

// Counts every value of the record without testing visibility or range, so the result is an upper
// limit for the rows that startCreateTable stores. A missing profile or record gives 0.
int KxDbTableDataProfileStationData::approximateItemCount() const {
  KxDbProfile* profile = KxPfOpenForRead<KxDbProfile>(m_profile);
  if (profile == nullptr) return 0;
  const KxRsProfileStationData* record = profile->stationDataSet().at(m_stationDataName);
  const int count = record != nullptr ? record->count() : 0;
  profile->close();
  return count;
}

void KxDbTableDataProfileStationData::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

// Alignment, profile and record are all required. If one is missing, what has been opened so far
// is closed again and 0 is returned with the static state untouched. The static pointers are set
// at the very end, once nothing can fail any more.
int KxDbTableDataProfileStationData::startCreateTable(KxDbTableStyle*) const {
  KxDbAlignment* alignment = KxPfOpenForRead<KxDbAlignment>(m_alignment);
  if (alignment == nullptr) return 0;
  KxDbProfile* profile = KxPfOpenForRead<KxDbProfile>(m_profile);
  if (profile == nullptr) {
    alignment->close();
    return 0;
  }
  KxRsProfileStationData* record = profile->stationDataSet().at(m_stationDataName);
  if (record == nullptr) {
    profile->close();
    alignment->close();
    return 0;
  }
  // The other profile is optional: the table goes on without it.
  KxDbProfile* other = KxPfOpenForRead<KxDbProfile>(m_profileOther);
  int row = 1;
  for (int i = 0; i < record->count(); ++i) {
    const KxRsProfileStationDataValue* value = record->at(i);
    // Hidden values are left out unless the table is set to show all data.
    if (m_showAllData == 0 && value->visibility() == 0) continue;
    // A range value is tested with both its ends, a point value with its single station. The real
    // stations are computed against the profile, which therefore has to be open.
    const bool inside = record->isValueRange() != 0
                            ? isInsideRange(value->realStartStation(profile), value->realEndStation(profile)) != 0
                            : isInsideRange(value->realStation(profile)) != 0;
    if (!inside) continue;
    // The row number grows for accepted values alone, while i stays the position in the record.
    // With five values of which the first and fourth are hidden, the rows are 1 to 3 with indexes
    // 1, 2 and 4.
    feature_table_data.append(TableItem{row++, i});
  }
  feature_current_alignment = alignment;
  feature_current_profile = profile;
  feature_current_profileOther = other;
  feature_current_station_data = record;
  return 1;
}

int KxDbTableDataProfileStationData::itemCount() const { return feature_table_data.length(); }

// Has to follow each successful start: it closes up to three objects and empties the rows, to
// which the next start would otherwise append.
void KxDbTableDataProfileStationData::finishCreateTable(KxDbTableStyle*) const {
  PfSdCloseState();
  feature_table_data.setLogicalLength(0);
}

// Answers one cell in three steps: the row number, the twelve fixed station and elevation values,
// then the data columns recognised by their common prefix. A return of 0 leaves the cell without a
// value.
int KxDbTableDataProfileStationData::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                           const KxStValue* format) {
  const int item = currentItem();
  const KxRsProfileStationData* record = feature_current_station_data;
  const KxDbProfile* profile = feature_current_profile;
  if (profile == nullptr || record == nullptr || item < 0 || item >= feature_table_data.length()) return 0;
  const TableItem& row = feature_table_data[item];
  // The stored index, not the row number, leads back to the value in the record.
  const KxRsProfileStationDataValue* v = record->at(row.index);
  if (v == nullptr) return 0;
  int which = -1;
  for (int k = 0; k < static_cast<int>(std::size(kPfSdTableValues)); ++k)
    if (name.Compare(kPfSdTableValues[k].name) == 0) which = k;
  if (which == 0) {
    value = static_cast<long>(row.number);
    return 1;
  }
  if (which > 0) {
    // 1..4 point, 5..8 range start, 9..12 range end: station text, stored
    // elevation, this profile's and the other
    // profile's elevation there.
    const int group = (which - 1) / 4, field = (which - 1) % 4;
    // Point names apply to point records and range names to range records. The two sides are equal
    // exactly when they do not fit, for example group 0 with a range record, and the cell is then
    // empty.
    if ((group == 0) == (record->isValueRange() != 0)) return 0;
    const double s = group == 0 ? v->realStation(profile) : group == 1 ? v->realStartStation(profile)
                                                                       : v->realEndStation(profile);
    switch (field) {
      case 0: {
        // The format is const, so the conversion works on a clone that is freed on leaving the
        // block.
        std::unique_ptr<KxStValue> copy(format != nullptr ? format->clone() : nullptr);
        value = kxdbStationToString(s, feature_current_alignment, 0, copy.get());
        return 1;
      }
      case 1:
        // The schedule lists the stored elevations whatever the record's
        // elevation switches say (the band is what hides unused ones).
        value = group == 0 ? v->elevation() : group == 1 ? v->startElevation() : v->endElevation();
        return 1;
      default: {
        // Field 2 reads this profile and field 3 the other. Both are sampled at the station found
        // above, and a missing profile or a station without an elevation gives an empty cell.
        const KxDbProfile* source = field == 2 ? profile : feature_current_profileOther;
        if (source == nullptr) return 0;
        const double e = source->elevationAt(s);
        if (e == KxSt::kNoValue) return 0;
        value = e;
        return 1;
      }
    }
  }
  const int at = name.Find(kPfSdTableColumn);
  // A name without the prefix is unknown and is reported as handled with value unchanged. A prefix
  // found further inside the name is refused with 0.
  if (at < 0) return 1;
  if (at > 0) return 0;
  CString rest = name.Mid(static_cast<int>(std::wcslen(kPfSdTableColumn)));
  rest.Trim();
  // The bare prefix means the first column. A number counts from 1, so "3" becomes column 2, while
  // "0" becomes -1 and is refused below. The wide type keeps the subtraction from overflowing for
  // the smallest int.
  long long column = 0;
  if (!rest.IsEmpty()) {
    int n = 0;
    if (kxstStringToInteger(rest, n) == 0) return 0;
    column = static_cast<long long>(n) - 1;
  }
  if (column < 0 || column >= record->columnCount()) return 0;
  // A value given fewer columns than its record (setData takes the lists as
  // they come) would make the column access below throw and stop the host;
  // such a cell is left empty.
  {
    double st = 0, sst = 0, est = 0, el = 0, sel = 0, eel = 0;
    int pvi = 0, spvi = 0, epvi = 0, shown = 0;
    std::vector<int> integers;
    std::vector<double> reals;
    std::vector<CString> texts;
    // getData hands out everything at once; of all these locals just the number of texts is used.
    v->getData(st, pvi, sst, spvi, est, epvi, el, sel, eel, integers, reals, texts, shown);
    if (column >= static_cast<long long>(texts.size())) return 0;
  }
  // Without a format the caller gets the value meant for expressions; with one it gets the display
  // text. A display text of a single dot counts as no value.
  if (format == nullptr) {
    value = v->valueForExpression(static_cast<int>(column));
    return 1;
  }
  const CString text = v->valueDisplay(static_cast<int>(column));
  if (text == L".") return 0;
  value = text;
  return 1;
}

// Registers the fixed names and then the numbered data columns, all answered by the same callback.
void KxDbTableDataProfileStationData::connectToTableStyleData(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  for (const auto& v : kPfSdTableValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  // Twenty names are offered whatever the record holds, because no record is known at this point.
  // The callback itself is limited by the record's column count, so a name beyond it gives an
  // empty cell.
  for (int n = 1; n <= 20; ++n) {
    CString name;
    name.Format(L"%s %d", kPfSdTableColumn, n);
    data.valueAppend(kxstDefaultValue(KxSt::kValueString, name.GetString(), nullptr), 1, 0, 0);
  }
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  data.expressionStorageAttach(kxpfExpressionStorageOf(43, services != nullptr ? services->workingDatabase() : nullptr));
}

// The style serves both kinds of record: it has point columns and range columns side by side, and
// for a given record the group that does not fit stays empty. A null style is ignored.
void KxDbTableDataProfileStationData::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  // The name must be one that layout_FeatureGetValue knows, since the content string is built from
  // it. The finished column passes to the style and is not deleted here.
  auto add = [&](const wchar_t* upper, const CString& header, KxSt::ValueType type, const CString& name) {
    auto* column = new KxRsTableStyleColumn();
    if (upper != nullptr) column->setUpperHeaderText(CString(upper));
    column->setHeaderText(header);
    column->setContentValue(kxstDefaultValueFormatString(type, name.GetString(), nullptr));
    style->append(column);
  };
  add(nullptr, L"№", KxSt::kValueInteger, L"Номер строки");
  add(L"Точечные", L"Пикет", KxSt::kValueStation, L"Точечные - пикет");
  add(L"Точечные", L"Отметка", KxSt::kValueElevation, L"Точечные - отметка");
  add(L"Диапазонные", L"Начало - Пикет", KxSt::kValueStation, L"Начало диапазона - пикет");
  add(L"Диапазонные", L"Начало - Отметка", KxSt::kValueElevation, L"Начало диапазона - отметка");
  add(L"Диапазонные", L"Конец - Пикет", KxSt::kValueStation, L"Конец диапазона - пикет");
  add(L"Диапазонные", L"Конец - Отметка", KxSt::kValueElevation, L"Конец диапазона - отметка");
  for (int n = 1; n <= 5; ++n) {
    CString header, name;
    header.Format(L"Значение столбца %d", n);
    // Built with the same pattern as in connectToTableStyleData, a space and a number from 1, so
    // that the callback can parse it back. The default style shows the first five data columns.
    name.Format(L"%s %d", kPfSdTableColumn, n);
    add(L"Данные", header, KxSt::kValueString, name);
  }
}

// --- filing ---

Zcad::ErrorStatus KxDbTableDataProfileStationData::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  // Written straight after the base class data so that dwgInFields can check it before reading
  // further. The sequence of writes below is the format and must change together with the reads.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignment));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_profile));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_profileOther));
  // The record is filed by name and not by id; it is looked up again in the profile each time a
  // table is started or its size is estimated.
  filer->writeString(m_stationDataName);
  filer->writeBoolean(m_showAllData);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataProfileStationData::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // For any other version the remaining fields are not read and keep their present values.
  if (version != 1) return filer->filerStatus();
  ZcDbSoftPointerId id;
  filer->readSoftPointerId(&id);
  m_alignment = id;
  filer->readSoftPointerId(&id);
  m_profile = id;
  filer->readSoftPointerId(&id);
  m_profileOther = id;
  // The name and the flag come after all three ids, as they were written; reading them earlier
  // would put every later read out of step.
  filer->readString(m_stationDataName);
  filer->readBoolean(&m_showAllData);
  return filer->filerStatus();
}
