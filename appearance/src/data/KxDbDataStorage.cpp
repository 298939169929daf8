// The storage of an object-data property set and its per-object records.
#include <appearance/KxDbDataStorage.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxGeDwgIO.h>
#include <appearance/KxRsDataProperty.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>

#include "KxStDataTags.h"
#include "KxStInternal.h"
#include "KxStNumberStorage.h"

// Holds one record per attached object, each mapping a property's GUID to its value. The storage
// is owned by its property set and opens that owner whenever it needs a name, a range check or the
// list of referring objects. A value is reached by turning the property name into a GUID through
// the set and then looking that GUID up in the object's record, so renaming a property does not
// lose values. An object needs appendObject before its values can be set, and updateStorage
// realigns the records after the set's definitions change.
ZCRX_DXF_DEFINE_MEMBERS(KxDbDataStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBDATASTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений свойств", KxStAppTextStyle::kCompactLabel))

namespace {

// Closes an object opened by the storage when it goes out of scope.
using kxst::Opened;

}  // namespace

// ---------------------------------------------------------------- record

KxRsDataStorageValue::KxRsDataStorageValue(KxDbDataPropertySet* set, ZcDbObject* owner) : KxRsObject(owner) {
  // A null set gives an empty record, which is what the storage's dwgInFields asks for before
  // filling it from the file.
  if (set == nullptr) return;
  for (int i = 0; i < set->count(); ++i) {
    KxRsDataProperty* property = set->at(i);
    m_values[property->propertyGUIDString()] = property->defaultValueVariant();
  }
}

KxRsDataStorageValue::KxRsDataStorageValue(const KxRsDataStorageValue& other) = default;
KxRsDataStorageValue& KxRsDataStorageValue::operator=(const KxRsDataStorageValue& other) = default;
KxRsDataStorageValue::~KxRsDataStorageValue() = default;

// When 0 is returned, value keeps what the caller had in it.
int KxRsDataStorageValue::getValueByGuid(const CString& guid, COleVariant& value) const {
  assertReadEnabled();
  if (guid.IsEmpty()) return 0;
  const auto it = m_values.find(guid);
  if (it == m_values.end()) return 0;
  value = it->second;
  return 1;
}

// Changes existing entries only; an unknown GUID is refused, and new entries come from
// appendProperty, the constructor or reading.
int KxRsDataStorageValue::setValueByGuid(const CString& guid, const COleVariant& value) {
  if (guid.IsEmpty()) return 0;
  const auto it = m_values.find(guid);
  if (it == m_values.end()) return 0;
  // Checked only after the lookup, so a refused call does not need write access.
  assertWriteEnabled();
  it->second = value;
  return 1;
}

int KxRsDataStorageValue::isPropertyExist(const CString& guid) const {
  assertReadEnabled();
  return m_values.count(guid) != 0 ? 1 : 0;
}

// Adds to the caller's array without clearing it first.
void KxRsDataStorageValue::getPropertyGuidArray(ZcArray<CString>& guids) const {
  assertReadEnabled();
  for (const auto& entry : m_values) guids.append(entry.first);
}

void KxRsDataStorageValue::appendProperty(KxRsDataProperty* property) {
  if (property == nullptr) return;
  assertWriteEnabled();
  // Overwrites an existing entry with the default, so updateStorage checks for the GUID before
  // calling this.
  m_values[property->propertyGUIDString()] = property->defaultValueVariant();
}

void KxRsDataStorageValue::removeProperty(const CString& guid) {
  assertWriteEnabled();
  m_values.erase(guid);
}

// Gives null when the owner is missing or is not a data storage.
KxDbDataStorage* KxRsDataStorageValue::storage() const { return dynamic_cast<KxDbDataStorage*>(ownerDbObject()); }

Zcad::ErrorStatus KxRsDataStorageValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  // The count comes first, then GUID and value pairs; dwgInFields reads them in the same order.
  filer->writeInt32(static_cast<std::int32_t>(m_values.size()));
  for (const auto& [guid, value] : m_values) {
    filer->writeString(guid);
    KxGeDwgIO::outFields(filer, value);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDataStorageValue::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  m_values.clear();
  if (version == 0) return filer->filerStatus();
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // Entries are read one at a time: a damaged count ends at the filer's end,
  // keeping the entries read before it.
  for (std::int32_t i = 0; i < count; ++i) {
    CString guid;
    // A type the record does not store reads back as an empty value.
    COleVariant value;
    filer->readString(guid);
    KxGeDwgIO::inFields(filer, value);
    // Checked after both reads and before storing, so a half-read pair never enters the map.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    m_values[guid] = value;
  }
  return Zcad::eOk;
}

// ---------------------------------------------------------------- storage

KxDbDataStorage::KxDbDataStorage() = default;
// The copy starts without records: they are held by unique_ptr, which can't be copied, and each
// one names its storage as owner.
KxDbDataStorage::KxDbDataStorage(const KxDbDataStorage& other) : KxDbStorage(other) {}
// Only the base part is assigned; the records already held here stay as they are.
KxDbDataStorage& KxDbDataStorage::operator=(const KxDbDataStorage& other) {
  KxDbStorage::operator=(other);
  return *this;
}
KxDbDataStorage::~KxDbDataStorage() = default;

int KxDbDataStorage::isObjectExist(const ZcDbObjectId& id) const {
  assertReadEnabled();
  return m_records.count(id) != 0 ? 1 : 0;
}

// The set is returned open, so the caller has to close it; the methods here wrap it in Opened for
// that. Null means there is no owner or it could not be opened in the given mode.
KxDbDataPropertySet* KxDbDataStorage::propertySet(ZcDb::OpenMode mode) const {
  KxDbDataPropertySet* set = nullptr;
  if (ownerId().isNull() || zcdbOpenObject(set, ownerId(), mode) != Zcad::eOk) return nullptr;
  return set;
}

int KxDbDataStorage::appendObject(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (m_records.count(id) != 0) return 0;
  // Opened for write because the set's reference list changes along with the records.
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForWrite));
  // Leaving before either list is touched keeps the records and the set's references in agreement.
  if (set.get() == nullptr) return 0;
  // The new record starts with the default value of every property now in the set.
  m_records[id] = std::unique_ptr<KxRsDataStorageValue>(new KxRsDataStorageValue(set.get(), this));
  set->referenceEntityAppend(id);
  return 1;
}

int KxDbDataStorage::removeObject(const ZcDbObjectId& id) {
  assertWriteEnabled();
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForWrite));
  // Without the set its reference could not be removed, so the record is kept too.
  if (set.get() == nullptr) return 0;
  const auto it = m_records.find(id);
  if (it == m_records.end()) return 0;
  m_records.erase(it);
  set->referenceEntityRemove(id);
  return 1;
}

// An empty result means that the set did not open or has no such property; getValue and setValue
// both treat it as a failure.
CString KxDbDataStorage::convertValueNameToGuid(const CString& name) const {
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForRead));
  CString guid;
  if (set.get() != nullptr) set->getGuidByName(name, guid);
  return guid;
}

// Returns 0 for a value out of range, and equally for an unknown name or a set that does not open.
int KxDbDataStorage::checkValueByRange(const CString& name, const COleVariant& value) const {
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForRead));
  if (set.get() == nullptr) return 0;
  const KxRsDataProperty* property = set->atName(name);
  return property != nullptr && property->checkValueByRange(value) ? 1 : 0;
}

int KxDbDataStorage::getValue(const ZcDbObjectId& id, const CString& propertyName, COleVariant& value) const {
  assertReadEnabled();
  // Looked up first, so an object without a record is refused without opening the set.
  const KxRsDataStorageValue* record = objectValue(id);
  if (record == nullptr) return 0;
  const CString guid = convertValueNameToGuid(propertyName);
  if (guid.IsEmpty()) return 0;
  return record->getValueByGuid(guid, value);
}

int KxDbDataStorage::setValue(const ZcDbObjectId& id, const CString& propertyName, const COleVariant& value) {
  assertWriteEnabled();
  KxRsDataStorageValue* record = objectValue(id);
  if (record == nullptr) return 0;
  // The range is checked before anything is written, so a rejected value leaves the old one in
  // place. This call and the next each open the set and close it again.
  if (!checkValueByRange(propertyName, value)) return 0;
  const CString guid = convertValueNameToGuid(propertyName);
  if (guid.IsEmpty()) return 0;
  return record->setValueByGuid(guid, value);
}

void KxDbDataStorage::clearStorage() {
  assertWriteEnabled();
  m_records.clear();
}

// The record stays owned by the storage; the pointer is valid only until that record is removed.
KxRsDataStorageValue* KxDbDataStorage::objectValue(const ZcDbObjectId& id) const {
  assertReadEnabled();
  const auto it = m_records.find(id);
  return it != m_records.end() ? it->second.get() : nullptr;
}

// Adds missing entries with their defaults and drops those the set no longer has. A record with A
// and B, against a set with B and C, ends with B unchanged and C at its default.
void KxDbDataStorage::updateStorage(KxDbDataPropertySet* set) {
  if (set == nullptr) return;
  assertWriteEnabled();
  for (auto& entry : m_records) {
    KxRsDataStorageValue* record = entry.second.get();
    for (int i = 0; i < set->count(); ++i) {
      KxRsDataProperty* property = set->at(i);
      const CString guid = property->propertyGUIDString();
      if (guid.IsEmpty() || !record->isPropertyExist(guid)) record->appendProperty(property);
    }
    ZcArray<CString> guids;
    // The GUIDs are copied out first, because erasing from the map while iterating over it would
    // invalidate the iterator.
    record->getPropertyGuidArray(guids);
    for (const CString& guid : guids)
      if (!set->isExistByGuid(guid)) record->removeProperty(guid);
  }
}

Zcad::ErrorStatus KxDbDataStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::writeRecordFields(filer, kCurrentVersionNumber, m_records,
                                 [](ZcDbDwgFiler* out, const std::unique_ptr<KxRsDataStorageValue>& record) {
                                   record->dwgOutFields(out);
                                 });
}

Zcad::ErrorStatus KxDbDataStorage::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgInFields(filer); es != Zcad::eOk) return es;
  // Records of objects that did not come along are dropped.
  return kxst::readRecordFields(filer, kCurrentVersionNumber, m_records,
                                [this](ZcDbDwgFiler* in, std::unique_ptr<KxRsDataStorageValue>& record) {
                                  // No set is passed, since the defaults would be cleared by the
                                  // record's dwgInFields anyway.
                                  record.reset(new KxRsDataStorageValue(nullptr, this));
                                  return record->dwgInFields(in);
                                });
}

Zcad::ErrorStatus KxDbDataStorage::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  // Nothing here clears the records, so a storage that is unerased together with its set still has
  // its values.
  return KxDbStyleObject::subErase(erasing);
}
