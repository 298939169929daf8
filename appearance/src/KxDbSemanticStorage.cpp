// The central store of semantic values and its per-number records.
#include <appearance/KxDbSemanticStorage.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxGeDwgIO.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStSemanticDataManager.h>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include "KxStInternal.h"

#include <vector>

// Holds the values that entities have for semantic properties, as one record per property number,
// each mapping entity ids to values. The owner object is the registry of properties: it resolves
// names and numbers, and keeps a reference to entities that have values here. Calls that add, copy
// or restore values enter that reference, and calls that take values away drop it once no record
// holds the entity. Records are created by updateStorage or by loading; the other calls only look
// them up, so a number without a record is refused or skipped.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSemanticStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBSEMANTICSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений семантики", KxStAppTextStyle::kCompactLabel))

namespace {

// Closes an opened database object when the scope ends, early returns included. It accepts null,
// so callers must test get() before using the arrow. Copying is disabled because two holders would
// close the same object twice.
template <class T>
class Closer {
public:
  explicit Closer(T* object) : m_object(object) {}
  ~Closer() {
    if (m_object != nullptr) m_object->close();
  }
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;
  T* get() const { return m_object; }
  T* operator->() const { return m_object; }

private:
  T* m_object;
};

// Switches the manager's reactor off for the scope (tags are being changed).
class ReactorOff {
public:
  ReactorOff() { KxStSemanticDataManager::setSemanticDataReactorActive(0); }
  // Sets the switch to 1 whatever it was before, so these scopes must not be nested: the inner one
  // would turn the reactor on while the outer one still runs.
  ~ReactorOff() { KxStSemanticDataManager::setSemanticDataReactorActive(1); }
  ReactorOff(const ReactorOff&) = delete;
  ReactorOff& operator=(const ReactorOff&) = delete;
};

using Values = std::map<ZcDbObjectId, COleVariant>;

void WriteValues(ZcDbDwgFiler* filer, const Values& values) {
  // The count comes first, then id and value pairs; ReadValues depends on exactly this order.
  filer->writeInt32(static_cast<std::int32_t>(values.size()));
  for (const auto& [id, value] : values) {
    filer->writeSoftPointerId(id);
    KxGeDwgIO::outFields(filer, value);
  }
}

Zcad::ErrorStatus ReadValues(ZcDbDwgFiler* filer, Values& values) {
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (count < 0) return Zcad::eDwgObjectImproperlyRead;
  // Entries are read one at a time: a damaged count ends at the filer's end.
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbSoftPointerId id;
    // A kind the record does not store reads back as an empty value.
    COleVariant value;
    filer->readSoftPointerId(&id);
    KxGeDwgIO::inFields(filer, value);
    // One check covers both reads above, and stops the loop before a half-read entry can be
    // stored.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // An entry with a null id is dropped only after its value has been read, which keeps the filer
    // in step for the next entry. If an id repeats, the later value wins.
    if (!id.isNull()) values[id] = value;
  }
  return Zcad::eOk;
}

}  // namespace

// ---------------------------------------------------------------- record

KxRsSemanticStorageValue::KxRsSemanticStorageValue(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsSemanticStorageValue::KxRsSemanticStorageValue(const KxRsSemanticStorageValue& other) = default;
KxRsSemanticStorageValue& KxRsSemanticStorageValue::operator=(const KxRsSemanticStorageValue& other) = default;
KxRsSemanticStorageValue::~KxRsSemanticStorageValue() = default;

// Returns 0 and leaves `value` untouched when the entity is null or has no live value; values set
// aside by eraseObject are not found.
int KxRsSemanticStorageValue::getValueByObjectId(const ZcDbObjectId& entity, COleVariant& value) const {
  assertReadEnabled();
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  value = it->second;
  return 1;
}

// Only replaces an existing value. An entity that was never appended gets 0 and no new entry, so
// values cannot appear without going through appendObject, copyObject or uneraseObject.
int KxRsSemanticStorageValue::setValueByObjectId(const ZcDbObjectId& entity, const COleVariant& value) {
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  assertWriteEnabled();
  it->second = value;
  return 1;
}

int KxRsSemanticStorageValue::isObjectExist(const ZcDbObjectId& entity) const {
  assertReadEnabled();
  return !entity.isNull() && m_values.count(entity) != 0 ? 1 : 0;
}

int KxRsSemanticStorageValue::objectCount() const {
  assertReadEnabled();
  return static_cast<int>(m_values.size());
}

void KxRsSemanticStorageValue::getObjectIdArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  // Adds to the array without clearing it; updateStorage relies on this to gather the ids of
  // several records in one list.
  for (const auto& entry : m_values) ids.append(entry.first);
}

KxDbSemanticStorage* KxRsSemanticStorageValue::storage() const {
  // Gives null when the owner is absent or is not a semantic storage.
  return dynamic_cast<KxDbSemanticStorage*>(ownerDbObject());
}

// Tags the entity through the manager first and stores the property's default value only if that
// succeeded. An entity that already has a value keeps it. Nothing is returned, so the caller
// checks isObjectExist to learn the outcome.
void KxRsSemanticStorageValue::appendObject(const ZcDbObjectId& entity, const KxRsDataProperty* property) {
  if (property == nullptr || isObjectExist(entity)) return;
  KxStSemanticDataManager* manager = KxStSemanticDataManager::instance();
  int tagged = 0;
  {
    ReactorOff off;
    tagged = manager->semanticAppendConnection(entity, property->number(), manager->semanticDataReactor());
  }
  if (!tagged) return;
  assertWriteEnabled();
  // A value set aside by an earlier erase is discarded, otherwise a later unerase could find it
  // beside the new one.
  m_erased.erase(entity);
  m_values[entity] = property->defaultValueVariant();
}

// The opposite of appendObject: the tag goes first, and if the manager reports that it did not
// remove it, the value stays as well.
void KxRsSemanticStorageValue::removeObject(const ZcDbObjectId& entity, int number) {
  int untagged = 0;
  {
    ReactorOff off;
    untagged = KxStSemanticDataManager::instance()->semanticRemoveConnection(entity, number);
  }
  if (!untagged) return;
  assertWriteEnabled();
  m_values.erase(entity);
}

// Moves the value to the erased map instead of dropping it, so that uneraseObject can bring it
// back. The tag on the entity is left alone, unlike in removeObject.
int KxRsSemanticStorageValue::eraseObject(const ZcDbObjectId& entity) {
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  assertWriteEnabled();
  m_erased[entity] = it->second;
  m_values.erase(it);
  return 1;
}

int KxRsSemanticStorageValue::uneraseObject(const ZcDbObjectId& entity) {
  const auto it = m_erased.find(entity);
  if (entity.isNull() || it == m_erased.end()) return 0;
  assertWriteEnabled();
  // A live value takes precedence over the one set aside; the set-aside entry is used up in either
  // case.
  if (m_values.count(entity) == 0) m_values[entity] = it->second;
  m_erased.erase(it);
  return 1;
}

int KxRsSemanticStorageValue::copyObject(const ZcDbObjectId& source, const ZcDbObjectId& target) {
  const auto it = m_values.find(source);
  // Copying onto the source itself is refused here too, since the target then already has a value.
  if (target.isNull() || it == m_values.end() || m_values.count(target) != 0) return 0;
  assertWriteEnabled();
  m_erased.erase(target);
  // Inserting into a std::map keeps iterators valid, so `it` may still be read here. Only the
  // value is copied; no tag is set on the target.
  m_values[target] = it->second;
  return 1;
}

void KxRsSemanticStorageValue::removeAllObjects(int number) {
  {
    ReactorOff off;
    for (const auto& entry : m_values) KxStSemanticDataManager::instance()->semanticRemoveConnection(entry.first, number);
    // Erased entities still carry their tags, because eraseObject does not remove them, so both
    // maps have to be walked before they are cleared.
    for (const auto& entry : m_erased) KxStSemanticDataManager::instance()->semanticRemoveConnection(entry.first, number);
  }
  assertWriteEnabled();
  m_values.clear();
  m_erased.clear();
}

Zcad::ErrorStatus KxRsSemanticStorageValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  WriteValues(filer, m_values);
  // Undo keeps the values of erased entities as well; drawings never do.
  if (filer->filerType() == ZcDb::kUndoFiler) WriteValues(filer, m_erased);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSemanticStorageValue::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  // Read aside first: a damaged record leaves this one as it was.
  Values values, erased;
  if (version == 1) {
    if (const Zcad::ErrorStatus es = ReadValues(filer, values); es != Zcad::eOk) return es;
    // Must mirror the condition in dwgOutFields: the second map is present only in undo data, and
    // reading it from a drawing would consume what follows the record.
    if (filer->filerType() == ZcDb::kUndoFiler) {
      if (const Zcad::ErrorStatus es = ReadValues(filer, erased); es != Zcad::eOk) return es;
    }
  }
  m_values = std::move(values);
  // After a load from a drawing this map is empty, so values erased earlier can no longer be
  // restored from it.
  m_erased = std::move(erased);
  return filer->filerStatus();
}

// ---------------------------------------------------------------- storage

KxDbSemanticStorage::KxDbSemanticStorage() = default;
// Only the base part is copied. The records are held by unique_ptr and built with their storage as
// owner, so a copy starts without any.
KxDbSemanticStorage::KxDbSemanticStorage(const KxDbSemanticStorage& other) : KxDbStorage(other) {}
KxDbSemanticStorage& KxDbSemanticStorage::operator=(const KxDbSemanticStorage& other) {
  // The records this object already has stay in place; those of `other` are not taken over.
  KxDbStorage::operator=(other);
  return *this;
}
KxDbSemanticStorage::~KxDbSemanticStorage() = default;

// Returns the owner opened in the given mode, or null if there is no owner or it cannot be opened
// as a property set. The caller has to close it, which the methods below leave to Closer.
KxDbDataPropertySet* KxDbSemanticStorage::propertySet(ZcDb::OpenMode mode) const {
  KxDbDataPropertySet* set = nullptr;
  if (ownerId().isNull() || zcdbOpenObject(set, ownerId(), mode) != Zcad::eOk) return nullptr;
  return set;
}

KxRsSemanticStorageValue* KxDbSemanticStorage::semanticValue(int number) const {
  assertReadEnabled();
  const auto it = m_records.find(number);
  return it != m_records.end() ? it->second.get() : nullptr;
}

int KxDbSemanticStorage::referenceCount(const ZcDbObjectId& entity) const {
  assertReadEnabled();
  int count = 0;
  // isObjectExist gives 1 or 0, so the sum is the number of records with a live value: an entity
  // with values under numbers 2 and 5 counts 2.
  for (const auto& entry : m_records) count += entry.second->isObjectExist(entity);
  return count;
}

int KxDbSemanticStorage::referenceCount(int number) const {
  const KxRsSemanticStorageValue* record = semanticValue(number);
  return record != nullptr ? record->objectCount() : 0;
}

void KxDbSemanticStorage::getNumberArray(ZcArray<int>& numbers) const {
  assertReadEnabled();
  for (const auto& entry : m_records) numbers.append(entry.first);
}

void KxDbSemanticStorage::clearStorage() {
  assertWriteEnabled();
  // Drops the records alone; entity tags and the registry's references are not touched here.
  m_records.clear();
}

// Drops the registry's reference to the entity once its last value is gone, so it has to be called
// after the values were removed. With a null `registry` the owner is opened for write just for
// this.
void KxDbSemanticStorage::releaseEntity(const ZcDbObjectId& entity, KxDbDataPropertySet* registry) {
  if (referenceCount(entity) != 0) return;
  if (registry != nullptr) {
    registry->referenceEntityRemove(entity);
    return;
  }
  Closer<KxDbDataPropertySet> opened(propertySet(ZcDb::kForWrite));
  if (opened.get() != nullptr) opened->referenceEntityRemove(entity);
}

// Returns 0 if the number has no record or the registry cannot be opened. A 1 does not prove that
// a value was added, since the property may be absent or the tagging may have failed.
int KxDbSemanticStorage::appendObject(const ZcDbObjectId& entity, int number) {
  assertWriteEnabled();
  KxRsSemanticStorageValue* record = semanticValue(number);
  if (record == nullptr) return 0;
  Closer<KxDbDataPropertySet> registry(propertySet(ZcDb::kForWrite));
  if (registry.get() == nullptr) return 0;
  if (const KxRsDataProperty* property = registry->atNumber(number); property != nullptr) {
    record->appendObject(entity, property);
    // Asked again because the record may have declined the entity; without a value it must not be
    // referenced.
    if (record->isObjectExist(entity)) registry->referenceEntityAppend(entity);
  }
  return 1;
}

int KxDbSemanticStorage::removeObject(const ZcDbObjectId& entity, int number) {
  assertWriteEnabled();
  KxRsSemanticStorageValue* record = semanticValue(number);
  if (record == nullptr || !record->isObjectExist(entity)) return 0;
  record->removeObject(entity, number);
  // If the tag could not be removed the value is still there, the count is not zero, and the
  // reference stays.
  releaseEntity(entity, nullptr);
  return 1;
}

int KxDbSemanticStorage::eraseObject(const ZcDbObjectId& entity) {
  assertWriteEnabled();
  // The entity may have values under several numbers, so each record sets its own aside before the
  // reference is released.
  for (auto& entry : m_records) entry.second->eraseObject(entity);
  releaseEntity(entity, nullptr);
  return 1;
}

int KxDbSemanticStorage::uneraseObject(const ZcDbObjectId& entity) {
  assertWriteEnabled();
  int any = 0;
  // The bitwise form calls every record even after one has succeeded; a short-circuit `||` would
  // leave the remaining values erased.
  for (auto& entry : m_records) any |= entry.second->uneraseObject(entity);
  if (!any) return 0;
  Closer<KxDbDataPropertySet> registry(propertySet(ZcDb::kForWrite));
  if (registry.get() != nullptr) registry->referenceEntityAppend(entity);
  return 1;
}

int KxDbSemanticStorage::copyObject(const ZcDbObjectId& source, const ZcDbObjectId& target,
                                    const ZcArray<int>& numbers) {
  assertWriteEnabled();
  int any = 0;
  for (const int number : numbers)
    if (KxRsSemanticStorageValue* record = semanticValue(number); record != nullptr)
      any |= record->copyObject(source, target);
  // Nothing was copied, so the target is not entered in the registry.
  if (!any) return 0;
  Closer<KxDbDataPropertySet> registry(propertySet(ZcDb::kForWrite));
  if (registry.get() != nullptr) registry->referenceEntityAppend(target);
  return 1;
}

int KxDbSemanticStorage::getValue(const ZcDbObjectId& entity, const CString& propertyName, COleVariant& value) const {
  assertReadEnabled();
  int number = 0;
  {
    // The inner scope closes the registry as soon as the name has been turned into a number.
    Closer<KxDbDataPropertySet> registry(propertySet(ZcDb::kForRead));
    if (registry.get() == nullptr) return 0;
    number = registry->numberByName(propertyName);
  }
  const KxRsSemanticStorageValue* record = semanticValue(number);
  return record != nullptr ? record->getValueByObjectId(entity, value) : 0;
}

int KxDbSemanticStorage::setValue(const ZcDbObjectId& entity, const CString& propertyName, const COleVariant& value) {
  assertWriteEnabled();
  int number = 0;
  {
    Closer<KxDbDataPropertySet> registry(propertySet(ZcDb::kForRead));
    if (registry.get() == nullptr) return 0;
    const KxRsDataProperty* property = registry->atName(propertyName);
    // Unknown names and values that fail the property's range check are refused before the record
    // is touched.
    if (property == nullptr || !property->checkValueByRange(value)) return 0;
    // The number is copied out while the registry is open, because the property belongs to it and
    // must not be used after it closes.
    number = property->number();
  }
  KxRsSemanticStorageValue* record = semanticValue(number);
  return record != nullptr ? record->setValueByObjectId(entity, value) : 0;
}

void KxDbSemanticStorage::getObjectIdArray(int number, ZcDbObjectIdArray& ids) const {
  if (const KxRsSemanticStorageValue* record = semanticValue(number); record != nullptr) record->getObjectIdArray(ids);
}

// Brings the records in line with the registry. With properties 1, 2 and 4 registered and records
// 1 and 3 present, records 2 and 4 are created and 3 is removed. Entities that lose their last
// value this way are released, and removed numbers are also taken out of the property groups.
void KxDbSemanticStorage::updateStorage(KxDbDataPropertySet* registry) {
  if (registry == nullptr) return;
  assertWriteEnabled();
  for (int i = 0; i < registry->count(); ++i) {
    const int number = registry->at(i)->number();
    if (m_records.count(number) == 0)
      m_records[number] = std::unique_ptr<KxRsSemanticStorageValue>(new KxRsSemanticStorageValue(this));
  }
  ZcDbObjectIdArray released;
  ZcArray<int> gone;
  for (auto& [number, record] : m_records) {
    if (registry->isExistByNumber(number)) continue;
    // Collected first, because removeAllObjects empties the map the ids come from.
    record->getObjectIdArray(released);
    record->removeAllObjects(number);
    // Erasing inside the loop would invalidate the iterator it stands on, so the numbers are noted
    // and erased afterwards.
    gone.append(number);
  }
  // Has to come before the reference counts below, which should see only the records that remain.
  for (const int number : gone) m_records.erase(number);

  // The registry is usually open for read by its own updateStorage.
  bool upgraded = false;
  if (!registry->isWriteEnabled()) upgraded = registry->upgradeOpen() == Zcad::eOk;
  if (registry->isWriteEnabled()) {
    for (const ZcDbObjectId& entity : released)
      if (referenceCount(entity) == 0) registry->referenceEntityRemove(entity);
  }
  // Only an upgrade made here is undone; a registry that arrived open for write stays so.
  if (upgraded) registry->downgradeOpen();

  // Groups can hold outdated numbers only if some were removed, so otherwise they are not opened.
  if (gone.isEmpty()) return;
  ZcDbDatabase* db = database() != nullptr ? database() : registry->database();
  const ZcDbObjectId groupRoot = KxStSemanticDataManager::instance()->semanticDataGroupRoot(db);
  ZcDbObjectIdArray groups;
  {
    KxDbTreeNode* node = nullptr;
    if (groupRoot.isNull() || zcdbOpenObject(node, groupRoot, ZcDb::kForRead) != Zcad::eOk) return;
    node->getObjectArray(groups, 1);
    node->close();
  }
  for (const ZcDbObjectId& id : groups) {
    KxDbSemanticPropertyGroup* group = nullptr;
    // An id that cannot be opened as a group for write is skipped and the rest are still
    // processed.
    if (zcdbOpenObject(group, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    // Runs from the end because removal shifts later entries. From 5, 7, 9 with 7 and 9 gone,
    // index 2 goes, then index 1, and 5 remains.
    for (int i = group->count() - 1; i >= 0; --i)
      if (gone.contains(group->at(i))) group->removeAt(i);
    group->close();
  }
}

Zcad::ErrorStatus KxDbSemanticStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(static_cast<std::int32_t>(m_records.size()));
  for (const auto& [number, record] : m_records) {
    // The number is written in front of its record because the record does not store it.
    filer->writeInt32(number);
    record->dwgOutFields(filer);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSemanticStorage::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  // Built aside, so an error in any record leaves the current ones in place.
  std::map<int, std::unique_ptr<KxRsSemanticStorageValue>> records;
  if (version == 1) {
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
    if (count < 0) return Zcad::eDwgObjectImproperlyRead;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t number = 0;
      if (filer->readInt32(&number) != Zcad::eOk) return filer->filerStatus();
      auto record = std::unique_ptr<KxRsSemanticStorageValue>(new KxRsSemanticStorageValue(this));
      if (const Zcad::ErrorStatus es = record->dwgInFields(filer); es != Zcad::eOk) return es;
      // If a number occurs twice in the data, the later record replaces the earlier one.
      records[number] = std::move(record);
    }
  }
  m_records = std::move(records);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSemanticStorage::subErase(bool erasing) {
  // During undo the change is accepted without running the base class's erase handling.
  if (isUndoing()) return Zcad::eOk;
  return KxDbStyleObject::subErase(erasing);
}
