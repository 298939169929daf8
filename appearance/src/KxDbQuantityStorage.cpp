// The central store of quantity values and its per-number records.
#include <appearance/KxDbQuantityStorage.h>

#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxStQuantityDataManager.h>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include "KxStInternal.h"

// Keeps one record per quantity number, each mapping entity ids to quantity values, and files them
// with the drawing. The storage finds a record by number and passes the work on; the record
// changes the entity's connection through the data manager and then its map. Afterwards the
// storage brings the registry's entity references into step: one is added once a record holds the
// entity and removed when no record does. Values of erased entities move to a second map, from
// which unerasing takes them back. A new definition gets its record in updateStorage, so that must
// run before appendObject can find the number.
ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBQUANTITYSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений объмов работ", KxStAppTextStyle::kCompactLabel))

namespace {

// Closes the held object when the scope ends, so early returns need no close of their own. A null
// pointer is accepted, and callers must test get() before using the arrow. Copying is deleted
// because two holders would close the same object twice.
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

// Switches the quantity data reactor off while a record changes connections itself. The destructor
// sets it to 1 whatever the state was before, so an inner scope would switch it on again for the
// rest of an outer one.
class ReactorOff {
public:
  ReactorOff() { KxStQuantityDataManager::setQuantityDataReactorActive(0); }
  ~ReactorOff() { KxStQuantityDataManager::setQuantityDataReactorActive(1); }
  ReactorOff(const ReactorOff&) = delete;
  ReactorOff& operator=(const ReactorOff&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- record

KxRsQuantityStorageValue::KxRsQuantityStorageValue(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsQuantityStorageValue::~KxRsQuantityStorageValue() = default;

// On a miss `value` stays untouched. On a hit the caller's owner is read before the assignment and
// set again after it, so the result belongs to the caller's object and not to this storage.
int KxRsQuantityStorageValue::getValueByObjectId(const ZcDbObjectId& entity, KxRsQuantityValue& value) const {
  assertReadEnabled();
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  ZcDbObject* owner = value.ownerDbObject();
  value = it->second;
  value.setOwnerDbObject(owner);
  return 1;
}

// Replaces a value but never adds one: an entity must have come in through appendObject,
// copyObject, uneraseObject or filing. Write access is asserted only once there is something to
// change, so a miss returns 0 before that.
int KxRsQuantityStorageValue::setValueByObjectId(const ZcDbObjectId& entity, const KxRsQuantityValue& value) {
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  assertWriteEnabled();
  it->second = value;
  it->second.setOwnerDbObject(ownerDbObject());
  return 1;
}

int KxRsQuantityStorageValue::isObjectExist(const ZcDbObjectId& entity) const {
  assertReadEnabled();
  return !entity.isNull() && m_values.count(entity) != 0 ? 1 : 0;
}

int KxRsQuantityStorageValue::objectCount() const {
  assertReadEnabled();
  return static_cast<int>(m_values.size());
}

// Appends without emptying `ids`; updateStorage relies on this to collect the entities of several
// records in one array, where an entity may then occur twice.
void KxRsQuantityStorageValue::getObjectIdArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  for (const auto& entry : m_values) ids.append(entry.first);
}

KxDbQuantityStorage* KxRsQuantityStorageValue::storage() const {
  return dynamic_cast<KxDbQuantityStorage*>(ownerDbObject());
}

// Makes the connection first and stores the definition's default value only if the manager reports
// success, so a refused entity never gets a value. Nothing is returned; the storage asks
// isObjectExist afterwards.
void KxRsQuantityStorageValue::appendObject(const ZcDbObjectId& entity, const KxRsQuantityDefinition* definition) {
  if (definition == nullptr || isObjectExist(entity)) return;
  KxStQuantityDataManager* manager = KxStQuantityDataManager::instance();
  int tagged = 0;
  {
    ReactorOff off;
    tagged = manager->quantityAppendConnection(entity, definition->number(), manager->quantityDataReactor());
  }
  if (!tagged) return;
  assertWriteEnabled();
  // Drops a value kept from an earlier erase, so the entity is not in both maps.
  m_erased.erase(entity);
  KxRsQuantityValue value = definition->defaultQuantityValue();
  value.setOwnerDbObject(ownerDbObject());
  m_values.insert_or_assign(entity, value);
}

// Removes the connection first; if the manager returns 0 the value stays, which keeps map and
// connection in agreement.
void KxRsQuantityStorageValue::removeObject(const ZcDbObjectId& entity, int number) {
  int untagged = 0;
  {
    ReactorOff off;
    untagged = KxStQuantityDataManager::instance()->quantityRemoveConnection(entity, number);
  }
  if (!untagged) return;
  assertWriteEnabled();
  m_values.erase(entity);
}

// Moves the value to m_erased and leaves the connection alone. The copy must come before the
// erase, which invalidates `it`.
int KxRsQuantityStorageValue::eraseObject(const ZcDbObjectId& entity) {
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  assertWriteEnabled();
  m_erased.insert_or_assign(entity, it->second);
  m_values.erase(it);
  return 1;
}

// Takes the kept value back unless the entity already has a live one, which wins. The kept entry
// is dropped in both cases.
int KxRsQuantityStorageValue::uneraseObject(const ZcDbObjectId& entity) {
  const auto it = m_erased.find(entity);
  if (entity.isNull() || it == m_erased.end()) return 0;
  assertWriteEnabled();
  if (m_values.count(entity) == 0) m_values.insert_or_assign(entity, it->second);
  m_erased.erase(it);
  return 1;
}

// Refuses a target that already has a value, so a copy never overwrites. Only the maps change
// here; unlike appendObject, no connection is made through the manager.
int KxRsQuantityStorageValue::copyObject(const ZcDbObjectId& source, const ZcDbObjectId& target) {
  const auto it = m_values.find(source);
  if (target.isNull() || it == m_values.end() || m_values.count(target) != 0) return 0;
  assertWriteEnabled();
  m_erased.erase(target);
  m_values.insert_or_assign(target, it->second);
  return 1;
}

// Connections go before the maps are cleared, because the maps supply the entity ids. The erased
// entities are included since eraseObject leaves their connections in place.
void KxRsQuantityStorageValue::removeAllObjects(int number) {
  {
    ReactorOff off;
    for (const auto& entry : m_values) KxStQuantityDataManager::instance()->quantityRemoveConnection(entry.first, number);
    for (const auto& entry : m_erased) KxStQuantityDataManager::instance()->quantityRemoveConnection(entry.first, number);
  }
  assertWriteEnabled();
  m_values.clear();
  m_erased.clear();
}

// Writes the count, then an id and a value for each entry; readValues depends on exactly this
// order.
void KxRsQuantityStorageValue::writeValues(ZcDbDwgFiler* filer, const Values& values) {
  filer->writeInt32(static_cast<std::int32_t>(values.size()));
  for (const auto& [id, value] : values) {
    filer->writeSoftPointerId(id);
    value.dwgOutFields(filer);
  }
}

Zcad::ErrorStatus KxRsQuantityStorageValue::readValues(ZcDbDwgFiler* filer, Values& values) {
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (count < 0) return Zcad::eDwgObjectImproperlyRead;
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbSoftPointerId id;
    if (filer->readSoftPointerId(&id) != Zcad::eOk) return filer->filerStatus();
    KxRsQuantityValue value;  // count, 1.0, empty texts
    if (const Zcad::ErrorStatus es = value.dwgInFields(filer); es != Zcad::eOk) return es;
    // An entry with a null id is dropped only after its value has been read, since the filer must
    // move past it. Three entries with a null second id thus give two values.
    if (!id.isNull()) values.insert_or_assign(id, value);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxRsQuantityStorageValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  writeValues(filer, m_values);
  // Undo keeps the values of erased entities as well; drawings never do.
  if (filer->filerType() == ZcDb::kUndoFiler) writeValues(filer, m_erased);
  return filer->filerStatus();
}

// Reads into local maps and moves them in at the end, so a failed read leaves the present values
// as they were. Version 0 reads no entries and gives empty maps.
Zcad::ErrorStatus KxRsQuantityStorageValue::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  Values values, erased;
  if (version == 1) {
    if (const Zcad::ErrorStatus es = readValues(filer, values); es != Zcad::eOk) return es;
    // Must test the same filer type as dwgOutFields: the second block exists only there, and
    // reading it elsewhere would consume the data that follows.
    if (filer->filerType() == ZcDb::kUndoFiler) {
      if (const Zcad::ErrorStatus es = readValues(filer, erased); es != Zcad::eOk) return es;
    }
  }
  // readValues creates values without an owner, so they get this record's owner here.
  for (auto* map : {&values, &erased})
    for (auto& entry : *map) entry.second.setOwnerDbObject(ownerDbObject());
  m_values = std::move(values);
  m_erased = std::move(erased);
  return filer->filerStatus();
}

// ---------------------------------------------------------------- storage

KxDbQuantityStorage::KxDbQuantityStorage() = default;
// Copies the base part only. The records belong to one storage through unique_ptr and are built
// with it as owner, so a copy starts with none; assignment likewise leaves the target's records as
// they are.
KxDbQuantityStorage::KxDbQuantityStorage(const KxDbQuantityStorage& other) : KxDbStorage(other) {}
KxDbQuantityStorage& KxDbQuantityStorage::operator=(const KxDbQuantityStorage& other) {
  KxDbStorage::operator=(other);
  return *this;
}
KxDbQuantityStorage::~KxDbQuantityStorage() = default;

// Opens the owner of this storage as the registry. The caller must close the result, and gets
// nullptr when there is no owner or the open fails.
KxDbQuantityDataRegistry* KxDbQuantityStorage::quantityRegistry(ZcDb::OpenMode mode) const {
  KxDbQuantityDataRegistry* registry = nullptr;
  if (ownerId().isNull() || zcdbOpenObject(registry, ownerId(), mode) != Zcad::eOk) return nullptr;
  return registry;
}

// The record stays owned by the map. The pointer is valid only until updateStorage drops that
// number, or clearStorage or dwgInFields replaces the records.
KxRsQuantityStorageValue* KxDbQuantityStorage::quantityValue(int number) const {
  assertReadEnabled();
  const auto it = m_records.find(number);
  return it != m_records.end() ? it->second.get() : nullptr;
}

// Each record adds 0 or 1, so an entity with values under numbers 3 and 7 counts 2. Values kept
// for erased entities do not count.
int KxDbQuantityStorage::referenceCount(const ZcDbObjectId& entity) const {
  assertReadEnabled();
  int count = 0;
  for (const auto& entry : m_records) count += entry.second->isObjectExist(entity);
  return count;
}

int KxDbQuantityStorage::referenceCount(int number) const {
  const KxRsQuantityStorageValue* record = quantityValue(number);
  return record != nullptr ? record->objectCount() : 0;
}

// Destroys the records without removing connections or registry references, unlike
// removeAllObjects and releaseEntity.
void KxDbQuantityStorage::clearStorage() {
  assertWriteEnabled();
  m_records.clear();
}

// Call this after the records have let go of the entity; while one still holds it, the registry
// reference stays.
void KxDbQuantityStorage::releaseEntity(const ZcDbObjectId& entity) {
  if (referenceCount(entity) != 0) return;
  Closer<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForWrite));
  if (registry.get() != nullptr) registry->referenceEntityRemove(entity);
}

// A return of 1 means that record and registry were found, not that the entity was added. The
// reference is therefore appended only after isObjectExist confirms it.
int KxDbQuantityStorage::appendObject(const ZcDbObjectId& entity, int number) {
  assertWriteEnabled();
  KxRsQuantityStorageValue* record = quantityValue(number);
  if (record == nullptr) return 0;
  Closer<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForWrite));
  if (registry.get() == nullptr) return 0;
  if (const KxRsQuantityDefinition* definition = registry->atNumber(number); definition != nullptr) {
    record->appendObject(entity, definition);
    if (record->isObjectExist(entity)) registry->referenceEntityAppend(entity);
  }
  return 1;
}

// If the manager refuses to disconnect, the value stays, releaseEntity still counts it and the
// registry reference stays as well.
int KxDbQuantityStorage::removeObject(const ZcDbObjectId& entity, int number) {
  assertWriteEnabled();
  KxRsQuantityStorageValue* record = quantityValue(number);
  if (record == nullptr || !record->isObjectExist(entity)) return 0;
  record->removeObject(entity, number);
  releaseEntity(entity);
  return 1;
}

// Returns 1 even when no record held the entity.
int KxDbQuantityStorage::eraseObject(const ZcDbObjectId& entity) {
  assertWriteEnabled();
  for (auto& entry : m_records) entry.second->eraseObject(entity);
  releaseEntity(entity);
  return 1;
}

int KxDbQuantityStorage::uneraseObject(const ZcDbObjectId& entity) {
  assertWriteEnabled();
  int any = 0;
  // The `|=` calls every record; a short-circuiting `||` would stop at the first success and leave
  // the other values in m_erased.
  for (auto& entry : m_records) any |= entry.second->uneraseObject(entity);
  if (!any) return 0;
  Closer<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForWrite));
  if (registry.get() != nullptr) registry->referenceEntityAppend(entity);
  return 1;
}

// Copies only under the given numbers and skips those without a record. One successful copy is
// enough to reference the target in the registry.
int KxDbQuantityStorage::copyObject(const ZcDbObjectId& source, const ZcDbObjectId& target,
                                    const ZcArray<int>& numbers) {
  assertWriteEnabled();
  int any = 0;
  for (const int number : numbers)
    if (KxRsQuantityStorageValue* record = quantityValue(number); record != nullptr)
      any |= record->copyObject(source, target);
  if (!any) return 0;
  Closer<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForWrite));
  if (registry.get() != nullptr) registry->referenceEntityAppend(target);
  return 1;
}

int KxDbQuantityStorage::getValue(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value) const {
  assertReadEnabled();
  int number = 0;
  {
    Closer<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForRead));
    if (registry.get() == nullptr) return 0;
    number = registry->numberByName(name);
  }
  return getValue(entity, number, value);
}

int KxDbQuantityStorage::getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value) const {
  const KxRsQuantityStorageValue* record = quantityValue(number);
  return record != nullptr ? record->getValueByObjectId(entity, value) : 0;
}

// Changes existing values only. The number is taken out while the registry is open, because the
// definition should not be used after it closes.
int KxDbQuantityStorage::setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value) {
  assertWriteEnabled();
  int number = 0;
  {
    Closer<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForRead));
    if (registry.get() == nullptr) return 0;
    const KxRsQuantityDefinition* definition = registry->atName(name);
    if (definition == nullptr) return 0;
    number = definition->number();
  }
  KxRsQuantityStorageValue* record = quantityValue(number);
  return record != nullptr ? record->setValueByObjectId(entity, value) : 0;
}

void KxDbQuantityStorage::getObjectIdArray(int number, ZcDbObjectIdArray& ids) const {
  if (const KxRsQuantityStorageValue* record = quantityValue(number); record != nullptr) record->getObjectIdArray(ids);
}

// Matches the records to the registry's definitions. With definitions 1 and 3 and records 1 and 2,
// record 3 is created empty, record 2 is disconnected and deleted, and number 2 is taken out of
// the groups.
void KxDbQuantityStorage::updateStorage(KxDbQuantityDataRegistry* registry) {
  if (registry == nullptr) return;
  assertWriteEnabled();
  for (int i = 0; i < registry->count(); ++i) {
    const int number = registry->at(i)->number();
    if (m_records.count(number) == 0)
      m_records[number] = std::unique_ptr<KxRsQuantityStorageValue>(new KxRsQuantityStorageValue(this));
  }
  ZcDbObjectIdArray released;
  // Numbers are collected first and erased after the loop, since erasing the current map entry
  // would break the iteration.
  ZcArray<int> gone;
  for (auto& [number, record] : m_records) {
    if (registry->isExistByNumber(number)) continue;
    // Has to precede removeAllObjects, which empties the map the ids come from.
    record->getObjectIdArray(released);
    record->removeAllObjects(number);
    gone.append(number);
  }
  for (const int number : gone) m_records.erase(number);

  // The registry is usually open for read by its own updateStorage.
  bool upgraded = false;
  // `upgraded` records whether the mode was changed here, so that only then is it lowered again
  // and a registry that came in open for write stays so.
  if (!registry->isWriteEnabled()) upgraded = registry->upgradeOpen() == Zcad::eOk;
  if (registry->isWriteEnabled()) {
    // Runs after the records are erased, so the count covers the remaining ones: an entity still
    // held under another number keeps its reference.
    for (const ZcDbObjectId& entity : released)
      if (referenceCount(entity) == 0) registry->referenceEntityRemove(entity);
  }
  if (upgraded) registry->downgradeOpen();

  if (gone.isEmpty()) return;
  // An object not yet added to a database has none of its own, so the registry's is used.
  ZcDbDatabase* db = database() != nullptr ? database() : registry->database();
  const ZcDbObjectId groupRoot = KxStQuantityDataManager::instance()->quantityDataGroupRoot(db);
  ZcDbObjectIdArray groups;
  {
    KxDbTreeNode* node = nullptr;
    if (groupRoot.isNull() || zcdbOpenObject(node, groupRoot, ZcDb::kForRead) != Zcad::eOk) return;
    node->getObjectArray(groups, 1);
    node->close();
  }
  for (const ZcDbObjectId& id : groups) {
    KxDbQuantityDataGroup* group = nullptr;
    if (zcdbOpenObject(group, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    // Goes backwards so that removeAt does not shift entries still to be visited. With 5, 2, 2 and
    // number 2 gone, both are removed; a forward loop would skip the second.
    for (int i = group->count() - 1; i >= 0; --i)
      if (gone.contains(group->at(i))) group->removeAt(i);
    group->close();
  }
}

Zcad::ErrorStatus KxDbQuantityStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(static_cast<std::int32_t>(m_records.size()));
  for (const auto& [number, record] : m_records) {
    filer->writeInt32(number);
    record->dwgOutFields(filer);
  }
  return filer->filerStatus();
}

// Each record is created with this storage as owner before it reads, because it hands that owner
// on to its values. The new map replaces the old one only after every record has been read; if a
// number occurs twice, the later record wins.
Zcad::ErrorStatus KxDbQuantityStorage::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  std::map<int, std::unique_ptr<KxRsQuantityStorageValue>> records;
  if (version == 1) {
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
    if (count < 0) return Zcad::eDwgObjectImproperlyRead;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t number = 0;
      if (filer->readInt32(&number) != Zcad::eOk) return filer->filerStatus();
      auto record = std::unique_ptr<KxRsQuantityStorageValue>(new KxRsQuantityStorageValue(this));
      if (const Zcad::ErrorStatus es = record->dwgInFields(filer); es != Zcad::eOk) return es;
      records[number] = std::move(record);
    }
  }
  m_records = std::move(records);
  return filer->filerStatus();
}

// During undo this returns eOk without calling the base class, so the base handling runs only for
// an erase or unerase made outside undo.
Zcad::ErrorStatus KxDbQuantityStorage::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  return KxDbStyleObject::subErase(erasing);
}
