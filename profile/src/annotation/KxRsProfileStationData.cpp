// The station data records of profiles: columns, rows and filing.
#include "KxRsProfileStationData.h"

#include "KxRsProfileStationDataValue.h"

#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueBase.h>
#include <primitives/KxDbFiling.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

#include <algorithm>
#include <memory>

namespace {

// The drawing's default format of a value type: the format of the working
// drawing's settings value. A type that has no settings value (a type byte
// outside the known types, read from a damaged file and passed on by a
// merge, or no drawing settings at all) would be dereferenced as null and
// stop the host: it gets the type's built-in format instead (empty for an
// unknown type).
CString PfSdDefaultFormat(int type) {
  // The working database is reached through the host services, and without them db stays null. The
  // null is still passed to the settings lookup, so that case ends in the same fallback as a type
  // without a settings value.
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  if (KxStValue* value = kxstSettingsValue(static_cast<KxSt::ValueType>(type), db, nullptr); value != nullptr)
    return value->formatString();
  return kxstDefaultValueFormatString(static_cast<KxSt::ValueType>(type), nullptr, nullptr);
}

}  // namespace

KxRsProfileStationData::KxRsProfileStationData(ZcDbObject* owner) : KxRsObject(owner) {}

// The copy starts without an owner and assignment does not bring one over; the caller gives it one
// through setOwnerDbObject, which also reaches the copied rows. Rows are cloned, not shared, so
// each record can delete its own.
KxRsProfileStationData::KxRsProfileStationData(const KxRsProfileStationData& other) : KxRsObject(nullptr) {
  *this = other;
}

// Copies the settings and the columns but not the rows. Called alone it would leave the present
// rows with the old number of entries, so operator= follows it by deleting them and cloning the
// other record's rows, which match the copied columns.
void KxRsProfileStationData::copyFieldsFrom(const KxRsProfileStationData& other) {
  m_name = other.m_name;
  m_description = other.m_description;
  m_isValueRange = other.m_isValueRange;
  m_useElevation = other.m_useElevation;
  m_elevationDefault = other.m_elevationDefault;
  m_useStartElevation = other.m_useStartElevation;
  m_startElevationDefault = other.m_startElevationDefault;
  m_useEndElevation = other.m_useEndElevation;
  m_endElevationDefault = other.m_endElevationDefault;
  m_columnCount = other.m_columnCount;
  m_captions = other.m_captions;
  m_valueTypes = other.m_valueTypes;
  m_valueFormats = other.m_valueFormats;
  m_defaultIntegers = other.m_defaultIntegers;
  m_defaultReals = other.m_defaultReals;
  m_defaultTexts = other.m_defaultTexts;
}

KxRsProfileStationData& KxRsProfileStationData::operator=(const KxRsProfileStationData& other) {
  // Assigned to itself, the record would delete its values before copying
  // them and lose every row.
  if (this == &other) return *this;
  // Both access checks come before the first change. The owner of this record is left as it is.
  assertWriteEnabled();
  other.assertReadEnabled();
  copyFieldsFrom(other);
  removeAll();
  // takeValue points each clone at this record and its owner, so no clone stays tied to the
  // source.
  for (const KxRsProfileStationDataValue* value : other.m_values) takeValue(new KxRsProfileStationDataValue(*value));
  return *this;
}

// The record owns its rows. Pointers handed out by at() or newValue() must not be used after the
// record is gone.
KxRsProfileStationData::~KxRsProfileStationData() {
  for (KxRsProfileStationDataValue* value : m_values) delete value;
}

// Rows carry their own copy of the owner, so a change must be passed down. Rows added later get it
// in takeValue, which keeps both the same at all times.
void KxRsProfileStationData::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxRsProfileStationDataValue* value : m_values) value->setOwnerDbObject(owner);
}

// The single entry point for rows: from here on the record deletes the row, so it must come from
// new and belong to no other record. The row's arrays are not checked; they must already hold one
// entry per column.
void KxRsProfileStationData::takeValue(KxRsProfileStationDataValue* value) {
  value->m_pParent = this;
  // The qualified call runs the base class version, even if the row's class overrides it.
  value->KxRsObject::setOwnerDbObject(ownerDbObject());
  m_values.push_back(value);
}

// --- values ---

KxRsProfileStationDataValue* KxRsProfileStationData::newValue() {
  // A new row starts from the column defaults: with integer defaults 0 and 5 it begins with 0 and
  // 5. The three arrays are copied whole, so the row has the right number of entries at once. The
  // returned pointer stays owned by the record.
  assertWriteEnabled();
  auto* value = new KxRsProfileStationDataValue(nullptr);
  value->m_integers = m_defaultIntegers;
  value->m_reals = m_defaultReals;
  value->m_texts = m_defaultTexts;
  takeValue(value);
  return value;
}

// Hands the row over to the record. Each of its three arrays must hold columnCount() entries,
// since columnRemoveAt later erases by position in every row without a check. The result is always
// 1.
int KxRsProfileStationData::append(KxRsProfileStationDataValue* value) {
  assertWriteEnabled();
  takeValue(value);
  return 1;
}

// The index must lie between 0 and count(), where count() means at the end; it is not checked.
int KxRsProfileStationData::insertAt(int index, KxRsProfileStationDataValue* value) {
  assertWriteEnabled();
  // takeValue sets parent and owner but can only add at the end, so the row is taken off again and
  // put in its place. With rows A, B and index 1, the list goes A, B, X, then A, B, then A, X, B.
  takeValue(value);
  m_values.pop_back();
  m_values.insert(m_values.begin() + index, value);
  return 1;
}

KxRsProfileStationDataValue* KxRsProfileStationData::at(int index) const {
  assertReadEnabled();
  // An index out of range throws std::out_of_range. A negative one does too, as the cast turns it
  // into a huge number.
  return m_values.at(static_cast<std::size_t>(index));
}

int KxRsProfileStationData::count() const {
  assertReadEnabled();
  return static_cast<int>(m_values.size());
}

void KxRsProfileStationData::removeAt(int index) {
  assertWriteEnabled();
  // The checked at() throws on a bad index before anything has changed, so the unchecked erase
  // below only sees a valid one. Pointers to the removed row become invalid.
  delete m_values.at(static_cast<std::size_t>(index));
  m_values.erase(m_values.begin() + index);
}

void KxRsProfileStationData::removeAll() {
  assertWriteEnabled();
  for (KxRsProfileStationDataValue* value : m_values) delete value;
  // Without this the list would keep pointers to deleted rows, and the destructor would delete
  // them again.
  m_values.clear();
}

// --- fields ---

CString KxRsProfileStationData::name() const { assertReadEnabled(); return m_name; }
void KxRsProfileStationData::setName(const CString& name) {
  // The write check comes before the comparison, so setting the same name also needs write access.
  assertWriteEnabled();
  if (name == m_name) return;
  m_name = name;
}
CString KxRsProfileStationData::description() const { assertReadEnabled(); return m_description; }
void KxRsProfileStationData::setDescription(const CString& description) {
  assertWriteEnabled();
  m_description = description;
}
int KxRsProfileStationData::isValueRange() const { assertReadEnabled(); return m_isValueRange; }
void KxRsProfileStationData::setIsValueRange(int value) { assertWriteEnabled(); m_isValueRange = value; }

int KxRsProfileStationData::useElevation() const { assertReadEnabled(); return m_useElevation; }
// Flag and default are independent: neither setter touches the other, and the default is filed
// even when the flag is off. The same holds for the start and end elevations.
void KxRsProfileStationData::setUseElevation(int value) { assertWriteEnabled(); m_useElevation = value; }
double KxRsProfileStationData::elevationDefault() const { assertReadEnabled(); return m_elevationDefault; }
void KxRsProfileStationData::setElevationDefault(double value) { assertWriteEnabled(); m_elevationDefault = value; }
int KxRsProfileStationData::useStartElevation() const { assertReadEnabled(); return m_useStartElevation; }
void KxRsProfileStationData::setUseStartElevation(int value) { assertWriteEnabled(); m_useStartElevation = value; }
double KxRsProfileStationData::startElevationDefault() const { assertReadEnabled(); return m_startElevationDefault; }
void KxRsProfileStationData::setStartElevationDefault(double value) {
  assertWriteEnabled();
  m_startElevationDefault = value;
}
int KxRsProfileStationData::useEndElevation() const { assertReadEnabled(); return m_useEndElevation; }
void KxRsProfileStationData::setUseEndElevation(int value) { assertWriteEnabled(); m_useEndElevation = value; }
double KxRsProfileStationData::endElevationDefault() const { assertReadEnabled(); return m_endElevationDefault; }
void KxRsProfileStationData::setEndElevationDefault(double value) {
  assertWriteEnabled();
  m_endElevationDefault = value;
}

// --- columns ---

int KxRsProfileStationData::columnCount() const {
  assertReadEnabled();
  // The count is kept beside the six column arrays instead of being taken from their size. Every
  // change to the columns must keep the count, the six arrays and the three arrays of every row in
  // step.
  return m_columnCount;
}

int KxRsProfileStationData::columnAppend(const CString& caption, KxSt::ValueType valueType, const CString& format) {
  // Captions serve as keys for lookup, so an empty or already used one is refused with 0. This
  // happens before the write check, so a refusal needs read access at most.
  if (caption.IsEmpty() || columnIndex(caption) >= 0) return 0;
  assertWriteEnabled();
  m_captions.push_back(caption);
  m_valueTypes.push_back(valueType);
  // Only an empty format is replaced by the default of the type; any other text is stored
  // unchecked.
  m_valueFormats.push_back(format.IsEmpty() ? PfSdDefaultFormat(valueType) : format);
  // Each column has an integer, a real and a text slot whatever its type, so one column index
  // works in all the arrays.
  m_defaultIntegers.push_back(0);
  m_defaultReals.push_back(0.0);
  m_defaultTexts.push_back(CString());
  ++m_columnCount;
  // Existing rows get an entry too, or the new column's index would lie past the end of their
  // arrays.
  for (KxRsProfileStationDataValue* value : m_values) {
    value->m_integers.push_back(0);
    value->m_reals.push_back(0.0);
    value->m_texts.push_back(CString());
  }
  return 1;
}

void KxRsProfileStationData::columnRemoveAt(int index) {
  // An index out of range is ignored without an error. The check also protects the unchecked erase
  // calls below.
  if (m_columnCount <= 0 || index < 0 || index >= m_columnCount) return;
  assertWriteEnabled();
  const auto at = static_cast<std::ptrdiff_t>(index);
  m_captions.erase(m_captions.begin() + at);
  m_valueTypes.erase(m_valueTypes.begin() + at);
  m_valueFormats.erase(m_valueFormats.begin() + at);
  m_defaultIntegers.erase(m_defaultIntegers.begin() + at);
  m_defaultReals.erase(m_defaultReals.begin() + at);
  m_defaultTexts.erase(m_defaultTexts.begin() + at);
  --m_columnCount;
  // Rows must lose the same position, or their values would slip against the captions. Removing
  // index 1 from A, B, C moves C to index 1 in the record and in every row, so column indexes held
  // by callers must be looked up again.
  for (KxRsProfileStationDataValue* value : m_values) {
    value->m_integers.erase(value->m_integers.begin() + at);
    value->m_reals.erase(value->m_reals.begin() + at);
    value->m_texts.erase(value->m_texts.begin() + at);
  }
}

// Returns the first match or -1. columnAppend and setValueCaption use it to keep captions unique.
int KxRsProfileStationData::columnIndex(const CString& caption) const {
  assertReadEnabled();
  for (std::size_t i = 0; i < m_captions.size(); ++i)
    if (m_captions[i] == caption) return static_cast<int>(i);
  return -1;
}

CString KxRsProfileStationData::valueCaption(int index) const {
  assertReadEnabled();
  return m_captions.at(static_cast<std::size_t>(index));
}

int KxRsProfileStationData::setValueCaption(int index, const CString& caption) {
  // The search includes the column itself, so giving a column the caption it already has also
  // returns 0. Rows need no change on a rename, since they are tied to columns by position.
  if (caption.IsEmpty() || columnIndex(caption) >= 0) return 0;
  assertWriteEnabled();
  m_captions.at(static_cast<std::size_t>(index)) = caption;
  return 1;
}

int KxRsProfileStationData::valueType(int index) const {
  assertReadEnabled();
  return m_valueTypes.at(static_cast<std::size_t>(index));
}

int KxRsProfileStationData::valueType(const CString& caption) const {
  // An unknown caption gives -1 here, whereas the overload by index throws on a bad index.
  const int index = columnIndex(caption);
  return index >= 0 ? valueType(index) : -1;
}

void KxRsProfileStationData::setValueType(int index, int type) {
  // The checked at() throws on a bad index and so covers the unchecked [i] accesses below. An
  // unchanged type returns early and keeps the column's format and defaults.
  if (m_valueTypes.at(static_cast<std::size_t>(index)) == type) return;
  assertWriteEnabled();
  const auto i = static_cast<std::size_t>(index);
  m_valueTypes[i] = type;
  // Format and defaults belonged to the old type, so they start afresh: an integer default of 5
  // becomes 0. Entries in existing rows are not touched.
  m_valueFormats[i] = PfSdDefaultFormat(type);
  m_defaultIntegers[i] = 0;
  m_defaultReals[i] = 0.0;
  m_defaultTexts[i] = CString();
}

CString KxRsProfileStationData::valueFormat(int index) const {
  assertReadEnabled();
  return m_valueFormats.at(static_cast<std::size_t>(index));
}

void KxRsProfileStationData::setValueFormat(int index, const CString& format) {
  assertWriteEnabled();
  // The text is stored as given. Unlike in columnAppend, an empty format stays empty and is not
  // replaced by the default.
  m_valueFormats.at(static_cast<std::size_t>(index)) = format;
}

// The type of the output argument picks the overload and thereby the array; the column's value
// type is not consulted. The result is always 1, and a bad index throws instead.
int KxRsProfileStationData::getDefaultValue(int index, int& value) const {
  value = defaultValueInteger(index);
  return 1;
}
int KxRsProfileStationData::getDefaultValue(int index, double& value) const {
  value = defaultValueDouble(index);
  return 1;
}
int KxRsProfileStationData::getDefaultValue(int index, CString& value) const {
  value = defaultValueString(index);
  return 1;
}

// The argument's type picks the array: 5 sets the integer default, 5.0 the real one, and the other
// two stay as they are. Only rows made later by newValue() start from the new default.
int KxRsProfileStationData::setDefaultValue(int index, int value) {
  assertWriteEnabled();
  m_defaultIntegers.at(static_cast<std::size_t>(index)) = value;
  return 1;
}
int KxRsProfileStationData::setDefaultValue(int index, double value) {
  assertWriteEnabled();
  m_defaultReals.at(static_cast<std::size_t>(index)) = value;
  return 1;
}
int KxRsProfileStationData::setDefaultValue(int index, const CString& value) {
  assertWriteEnabled();
  m_defaultTexts.at(static_cast<std::size_t>(index)) = value;
  return 1;
}

int KxRsProfileStationData::defaultValueInteger(int index) const {
  assertReadEnabled();
  return m_defaultIntegers.at(static_cast<std::size_t>(index));
}
double KxRsProfileStationData::defaultValueDouble(int index) const {
  assertReadEnabled();
  return m_defaultReals.at(static_cast<std::size_t>(index));
}
CString KxRsProfileStationData::defaultValueString(int index) const {
  assertReadEnabled();
  return m_defaultTexts.at(static_cast<std::size_t>(index));
}

void KxRsProfileStationData::setData(const CString& name, const CString& description, int isValueRange,
                                     int useElevation, double elevationDefault, int useStartElevation,
                                     double startElevationDefault, int useEndElevation, double endElevationDefault,
                                     int columnCount, const std::vector<CString>& captions,
                                     const std::vector<int>& valueTypes, const std::vector<CString>& valueFormats,
                                     const std::vector<int>& defaultIntegers, const std::vector<double>& defaultReals,
                                     const std::vector<CString>& defaultTexts) {
  // Replaces all settings and columns at once, without the checks of columnAppend. Each of the six
  // vectors must hold columnCount entries, because filing reads them by that count, and the
  // captions should be unique for lookup. Rows are not adjusted, so they must fit the new columns
  // or be replaced by the caller.
  assertWriteEnabled();
  m_name = name;
  m_description = description;
  m_isValueRange = isValueRange;
  m_useElevation = useElevation;
  m_elevationDefault = elevationDefault;
  m_useStartElevation = useStartElevation;
  m_startElevationDefault = startElevationDefault;
  m_useEndElevation = useEndElevation;
  m_endElevationDefault = endElevationDefault;
  m_columnCount = columnCount;
  m_captions = captions;
  m_valueTypes = valueTypes;
  m_valueFormats = valueFormats;
  m_defaultIntegers = defaultIntegers;
  m_defaultReals = defaultReals;
  m_defaultTexts = defaultTexts;
}

void KxRsProfileStationData::getData(CString& name, CString& description, int& isValueRange, int& useElevation,
                                     double& elevationDefault, int& useStartElevation, double& startElevationDefault,
                                     int& useEndElevation, double& endElevationDefault, int& columnCount,
                                     std::vector<CString>& captions, std::vector<int>& valueTypes,
                                     std::vector<CString>& valueFormats, std::vector<int>& defaultIntegers,
                                     std::vector<double>& defaultReals, std::vector<CString>& defaultTexts) const {
  // The counterpart of setData, with the arguments in the same order. Rows are not included; they
  // are read through count() and at().
  assertReadEnabled();
  name = m_name;
  description = m_description;
  isValueRange = m_isValueRange;
  useElevation = m_useElevation;
  elevationDefault = m_elevationDefault;
  useStartElevation = m_useStartElevation;
  startElevationDefault = m_startElevationDefault;
  useEndElevation = m_useEndElevation;
  endElevationDefault = m_endElevationDefault;
  columnCount = m_columnCount;
  captions = m_captions;
  valueTypes = m_valueTypes;
  valueFormats = m_valueFormats;
  defaultIntegers = m_defaultIntegers;
  defaultReals = m_defaultReals;
  defaultTexts = m_defaultTexts;
}

// --- filing ---

Zcad::ErrorStatus KxRsProfileStationData::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The order of writes below is the file layout and must match what dwgInFields reads for the
  // current version. A new field needs a higher version number and its own branch in the reader.
  // Later writes are not checked one by one; the filer's status is returned at the end.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeBoolean(m_isValueRange);
  filer->writeBoolean(m_useElevation);
  filer->writeDouble(m_elevationDefault);
  filer->writeBoolean(m_useStartElevation);
  filer->writeDouble(m_startElevationDefault);
  filer->writeBoolean(m_useEndElevation);
  filer->writeDouble(m_endElevationDefault);
  filer->writeInt32(m_columnCount);
  // The max keeps a negative count from turning into a huge unsigned loop limit; -1 gives no
  // turns.
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(m_columnCount, 0)); ++i) {
    filer->writeString(m_captions[i]);
    // The type is filed as one byte, so only values from 0 to 255 come back unchanged.
    filer->writeUInt8(static_cast<std::uint8_t>(m_valueTypes[i]));
    filer->writeString(m_valueFormats[i]);
    filer->writeInt32(m_defaultIntegers[i]);
    filer->writeDouble(m_defaultReals[i]);
    filer->writeString(m_defaultTexts[i]);
  }
  // The row count goes first, since the reader needs it to know how many rows follow.
  filer->writeInt32(static_cast<std::int32_t>(m_values.size()));
  for (const KxRsProfileStationDataValue* value : m_values) {
    if (const Zcad::ErrorStatus es = value->dwgOutFields(filer); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsProfileStationData::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Settings an older version does not store keep their present values.
  removeAll();
  // The reader appends to these arrays, so the old columns must go first, together with the rows.
  // From here on a failed read leaves the record with only what was read so far.
  m_captions.clear();
  m_valueTypes.clear();
  m_valueFormats.clear();
  m_defaultIntegers.clear();
  m_defaultReals.clear();
  m_defaultTexts.clear();
  m_columnCount = 0;
  int flag = 0;
  // Reads what follows the caption of a column, in the order dwgOutFields writes it. The locals
  // start at zero, so a read that delivers nothing leaves defined values.
  auto readColumn = [&](const CString& caption) {
    std::uint8_t type = 0;
    std::int32_t integer = 0;
    double real = 0.0;
    CString format, text;
    filer->readUInt8(&type);
    filer->readString(format);
    filer->readInt32(&integer);
    filer->readDouble(&real);
    filer->readString(text);
    m_captions.push_back(caption);
    m_valueTypes.push_back(type);
    m_valueFormats.push_back(format);
    m_defaultIntegers.push_back(integer);
    m_defaultReals.push_back(real);
    m_defaultTexts.push_back(text);
    ++m_columnCount;
  };
  // Returns no status; the caller looks at the filer's status afterwards. The size per column
  // given to the count check, 19 bytes, follows the fields read: 1 for the type, 4 for the
  // integer, 8 for the real and 2 for each of the three strings.
  auto readColumns = [&]() {
    std::int32_t n = 0;
    filer->readInt32(&n);
    if (filer->filerStatus() != Zcad::eOk) return;
    // A damaged count would make the reader allocate and loop without end.
    if (!kxst::countFits(filer, n, 2 + 1 + 2 + 4 + 8 + 2)) {
      kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
      return;
    }
    for (std::int32_t c = 0; c < n; ++c) {
      CString caption;
      filer->readString(caption);
      readColumn(caption);
    }
  };
  // Version 1 holds exactly one column, with neither a count nor a caption, so it gets a fixed
  // caption. The range flag lies between the format and the integer default, which is why
  // readColumn cannot be used here.
  if (version == 1) {
    filer->readString(m_name);
    filer->readString(m_description);
    std::uint8_t type = 0;
    std::int32_t integer = 0;
    double real = 0.0;
    CString format, text;
    filer->readUInt8(&type);
    filer->readString(format);
    filer->readBoolean(&flag);
    m_isValueRange = flag;
    filer->readInt32(&integer);
    filer->readDouble(&real);
    filer->readString(text);
    m_captions.push_back(CString(L"Значение"));
    m_valueTypes.push_back(type);
    m_valueFormats.push_back(format);
    m_defaultIntegers.push_back(integer);
    m_defaultReals.push_back(real);
    m_defaultTexts.push_back(text);
    m_columnCount = 1;
  } else if (version >= 2) {
    filer->readString(m_name);
    filer->readString(m_description);
    filer->readBoolean(&flag);
    m_isValueRange = flag;
    // The elevation pair exists from version 3 on, the start and end pairs from version 4 on. A
    // version 2 file goes straight from the range flag to the column count; reading the pairs
    // there would take column data for elevations and shift everything after it.
    if (version >= 3) {
      filer->readBoolean(&flag);
      m_useElevation = flag;
      filer->readDouble(&m_elevationDefault);
    }
    if (version >= 4) {
      filer->readBoolean(&flag);
      m_useStartElevation = flag;
      filer->readDouble(&m_startElevationDefault);
      filer->readBoolean(&flag);
      m_useEndElevation = flag;
      filer->readDouble(&m_endElevationDefault);
    }
    readColumns();
  }
  // After a failure in the columns the filer no longer stands at the row count, so nothing more
  // may be read.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  std::int32_t m = 0;
  if (filer->readInt32(&m) != Zcad::eOk) return filer->filerStatus();
  // A damaged count would make the reader allocate and loop without end.
  if (!kxst::countFits(filer, m, 4 + 8 * 3 + 4)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < m; ++i) {
    auto* value = new KxRsProfileStationDataValue(nullptr);
    if (const Zcad::ErrorStatus es = value->dwgInFields(filer); es != Zcad::eOk) {
      // The row belongs to the record only after takeValue, so until then a failure must delete it
      // here. Rows read earlier stay in the record.
      delete value;
      return es;
    }
    // A row filed with another number of columns than its record (a damaged
    // or mixed file) would make every column access within the record's
    // columns read past the row's arrays and stop the host: the row is
    // brought to the record's columns (missing entries 0, 0.0 and "").
    const auto columns = static_cast<std::size_t>(std::max(m_columnCount, 0));
    // With three columns, a row filed with two gets a third entry, and a row filed with four loses
    // its last.
    value->m_integers.resize(columns, 0);
    value->m_reals.resize(columns, 0.0);
    value->m_texts.resize(columns, CString());
    takeValue(value);
  }
  return filer->filerStatus();
}
