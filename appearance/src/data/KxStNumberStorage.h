// The parts shared by the central value storages: the filing of an entity
// map (every storage), and, for the twins that key values by number (the
// semantic and the quantity storage), their per-number records (entity ->
// value) and the storage itself (number -> record): attaching, detaching,
// values, filing, keeping the records in step with the registry and dropping
// removed numbers from the groups. Private to the styles module.
#pragma once

#include <appearance/KxDbTreeNode.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxRsObject.h>
#include <toolkit/KxUtDatabase.h>

#include <db/DwgFiler.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include "KxStDataTags.h"

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace kxst {

// Entity -> value map: count (Int32), then per entity its id (soft pointer)
// and the value as `writeValue` files it.
template <class Map, class WriteValue>
void writeEntityValues(ZcDbDwgFiler* filer, const Map& values, WriteValue writeValue) {
  filer->writeInt32(static_cast<std::int32_t>(values.size()));
  for (const auto& [id, value] : values) {
    filer->writeSoftPointerId(id);
    writeValue(filer, value);
  }
}

// Reads what writeEntityValues wrote into `values`. `readValue(filer, value)`
// reads one value and gives its status. Entries are read one at a time, so a
// damaged count ends at the filer's end; entities that did not come along
// (null id) are dropped.
template <class Map, class ReadValue>
Zcad::ErrorStatus readEntityValues(ZcDbDwgFiler* filer, Map& values, ReadValue readValue) {
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbSoftPointerId id;
    if (filer->readSoftPointerId(&id) != Zcad::eOk) return filer->filerStatus();
    typename Map::mapped_type value{};
    if (const Zcad::ErrorStatus es = readValue(filer, value); es != Zcad::eOk) return es;
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (!id.isNull()) values.insert_or_assign(id, std::move(value));
  }
  return Zcad::eOk;
}

// A record: version (UInt32), then the entity -> value map.
template <class Map, class WriteValue>
Zcad::ErrorStatus writeRecordFields(ZcDbDwgFiler* filer, std::uint32_t version, const Map& values,
                                    WriteValue writeValue) {
  filer->writeUInt32(version);
  writeEntityValues(filer, values, writeValue);
  return filer->filerStatus();
}

// Reads what writeRecordFields wrote: the map is emptied, then filled entry
// by entry (a damaged record keeps the entries read before the damage); a
// newer version asks for a proxy and leaves the map as it was.
template <class Map, class ReadValue>
Zcad::ErrorStatus readRecordFields(ZcDbDwgFiler* filer, std::uint32_t currentVersion, Map& values,
                                   ReadValue readValue) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, currentVersion, version); es != Zcad::eOk) return es;
  values.clear();
  if (version == 1) {
    if (const Zcad::ErrorStatus es = readEntityValues(filer, values, readValue); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

// Number -> record map of a storage: version (UInt32), count (Int32), per
// record the number (Int32) and the record's own fields.
template <class Records>
Zcad::ErrorStatus writeNumberRecords(ZcDbDwgFiler* filer, std::uint32_t version, const Records& records) {
  filer->writeUInt32(version);
  filer->writeInt32(static_cast<std::int32_t>(records.size()));
  for (const auto& [number, record] : records) {
    filer->writeInt32(number);
    record->dwgOutFields(filer);
  }
  return filer->filerStatus();
}

// Reads what writeNumberRecords wrote; `makeRecord()` gives a new empty
// record (a std::unique_ptr). Every record is deleted first; the records
// read before a damaged one stay, and the damaged one's status is given back.
template <class Records, class MakeRecord>
Zcad::ErrorStatus readNumberRecords(ZcDbDwgFiler* filer, std::uint32_t currentVersion, Records& records,
                                    MakeRecord makeRecord) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, currentVersion, version); es != Zcad::eOk) return es;
  records.clear();
  if (version == 1) {
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t number = 0;
      if (filer->readInt32(&number) != Zcad::eOk) return filer->filerStatus();
      auto record = makeRecord();
      const Zcad::ErrorStatus es = record->dwgInFields(filer);
      if (es != Zcad::eOk) return es;
      records[number] = std::move(record);
    }
  }
  return filer->filerStatus();
}

// Removes from every group (of class Group) under the group root each number
// that the registry no longer has; the other numbers keep their order.
template <class Group, class Registry>
void dropNumbersFromGroups(const ZcDbObjectId& groupRoot, const Registry* registry) {
  ZcDbObjectIdArray groups;
  {
    Opened<KxDbTreeNode> node(groupRoot, ZcDb::kForRead);
    if (node.get() == nullptr) return;
    node->getObjectArray(groups, 1);
  }
  for (const ZcDbObjectId& id : groups) {
    Opened<Group> group(id, ZcDb::kForWrite);
    if (group.get() == nullptr) continue;
    for (int i = group->count() - 1; i >= 0; --i)
      if (!registry->isExistByNumber(group->at(i))) group->removeAt(i);
  }
}

// Brings a storage's records in line with its registry: a new record for
// each number the registry has, and records of numbers it no longer has
// removed (`dropRecord(number, record, released)` detaches their entities
// and appends them to `released`). Entities no record holds any more leave
// the registry's list; the numbers that went are given back.
template <class Registry, class Records, class MakeRecord, class DropRecord, class HoldCount>
ZcArray<int> syncNumberRecords(Registry* registry, Records& records, MakeRecord makeRecord, DropRecord dropRecord,
                               HoldCount holdCount) {
  ZcArray<int> gone;
  for (int i = 0; i < registry->count(); ++i) {
    const int number = registry->at(i)->number();
    if (records.count(number) == 0) records[number] = makeRecord();
  }
  ZcDbObjectIdArray released;
  for (auto& [number, record] : records) {
    if (registry->isExistByNumber(number)) continue;
    dropRecord(number, *record, released);
    gone.append(number);
  }
  for (const int number : gone) records.erase(number);

  // The registry is usually open for read by its own updateStorage.
  bool upgraded = false;
  if (!registry->isWriteEnabled()) upgraded = registry->upgradeOpen() == Zcad::eOk;
  if (registry->isWriteEnabled()) {
    for (const ZcDbObjectId& entity : released)
      if (holdCount(entity) == 0) registry->referenceEntityRemove(entity);
  }
  if (upgraded) registry->downgradeOpen();
  return gone;
}

// ---------------------------------------------------------------- records
// The per-number record of a twin storage: entity -> value, checked against
// the record's owner (the storage) as the record's operations require. A
// value that is itself a record (a quantity value) reports to the storage
// while it is held; copied out, it keeps the caller's owner.

template <class Value>
void adoptOwner(Value& value, ZcDbObject* owner) {
  if constexpr (std::is_base_of_v<KxRsObject, Value>) value.setOwnerDbObject(owner);
}

// 1 when a non-null entity is held.
template <class Map>
int holdsEntity(const KxRsObject& record, const Map& values, const ZcDbObjectId& entity) {
  record.assertReadEnabled();
  return !entity.isNull() && values.count(entity) != 0 ? 1 : 0;
}

template <class Map>
int heldCount(const KxRsObject& record, const Map& values) {
  record.assertReadEnabled();
  return static_cast<int>(values.size());
}

// Appends the held entities in id order.
template <class Map>
void appendHeld(const KxRsObject& record, const Map& values, ZcDbObjectIdArray& ids) {
  record.assertReadEnabled();
  for (const auto& entry : values) ids.append(entry.first);
}

// Copies the value of a held entity; 0 for a null id or an entity not held.
template <class Map>
int copyHeldValue(const KxRsObject& record, const Map& values, const ZcDbObjectId& entity,
                  typename Map::mapped_type& value) {
  record.assertReadEnabled();
  const auto it = values.find(entity);
  if (entity.isNull() || it == values.end()) return 0;
  if constexpr (std::is_base_of_v<KxRsObject, typename Map::mapped_type>) {
    ZcDbObject* owner = value.ownerDbObject();
    value = it->second;
    value.setOwnerDbObject(owner);
  } else {
    value = it->second;
  }
  return 1;
}

// Replaces the value of a held entity; 0 for a null id or an entity not held.
template <class Map>
int replaceHeldValue(KxRsObject& record, Map& values, const ZcDbObjectId& entity,
                     const typename Map::mapped_type& value) {
  const auto it = values.find(entity);
  if (entity.isNull() || it == values.end()) return 0;
  record.assertWriteEnabled();
  it->second = value;
  adoptOwner(it->second, record.ownerDbObject());
  return 1;
}

// The entity was erased: its entry goes, its tags stay. 1 when it was held.
template <class Map>
int eraseHeld(KxRsObject& record, Map& values, const ZcDbObjectId& entity) {
  const auto it = values.find(entity);
  if (entity.isNull() || it == values.end()) return 0;
  record.assertWriteEnabled();
  values.erase(it);
  return 1;
}

// Attaches an entity not held yet: `tag()` adds the number's connection tag
// with the manager's reactor switched off (`setReactorActive`); when it was
// added, the entity is stored with `makeValue()`, the entry's default.
template <class Map, class Tag, class MakeValue>
void attachHeld(KxRsObject& record, Map& values, const ZcDbObjectId& entity, void (*setReactorActive)(int), Tag tag,
                MakeValue makeValue) {
  if (holdsEntity(record, values, entity)) return;
  int tagged = 0;
  {
    ReactorOff off(setReactorActive);
    tagged = tag();
  }
  if (!tagged) return;
  record.assertWriteEnabled();
  typename Map::mapped_type value = makeValue();
  adoptOwner(value, record.ownerDbObject());
  values.insert_or_assign(entity, std::move(value));
}

// Detaches an entity: `untag()` removes the tag (reactor off); when that
// succeeded, the entry goes.
template <class Map, class Untag>
void detachHeld(KxRsObject& record, Map& values, const ZcDbObjectId& entity, void (*setReactorActive)(int),
                Untag untag) {
  int untagged = 0;
  {
    ReactorOff off(setReactorActive);
    untagged = untag();
  }
  if (!untagged) return;
  record.assertWriteEnabled();
  values.erase(entity);
}

// Every held entity loses its tag through `untag(id)` (reactor off), then the
// record is emptied.
template <class Map, class Untag>
void detachAllHeld(KxRsObject& record, Map& values, void (*setReactorActive)(int), Untag untag) {
  ReactorOff off(setReactorActive);
  for (const auto& entry : values) untag(entry.first);
  record.assertWriteEnabled();
  values.clear();
}

// The record's fields (writeRecordFields, readRecordFields); values read
// back report to the record's owner.
template <class Map, class WriteValue>
Zcad::ErrorStatus writeHeld(const KxRsObject& record, ZcDbDwgFiler* filer, std::uint32_t version, const Map& values,
                            WriteValue writeValue) {
  record.assertReadEnabled();
  return writeRecordFields(filer, version, values, writeValue);
}

template <class Map, class ReadValue>
Zcad::ErrorStatus readHeld(KxRsObject& record, ZcDbDwgFiler* filer, std::uint32_t version, Map& values,
                           ReadValue readValue) {
  record.assertWriteEnabled();
  const Zcad::ErrorStatus es = readRecordFields(filer, version, values, readValue);
  if (es != Zcad::eOk) return es;
  for (auto& entry : values) adoptOwner(entry.second, record.ownerDbObject());
  return es;
}

// ---------------------------------------------------------------- storage
// The number -> record storage of a twin (KxDbSemanticStorage,
// KxDbQuantityStorage), owned by its registry. `Twin` names the types:
// Storage, Record, Registry (the owner) and Group (the groups of numbers),
// and gives `accepts(entry, value)` (whether the registry's entry takes the
// value) and `groupRoot(db)` (the manager's group root of a drawing). The
// storages and their records befriend it; each storage operation is the
// function of the same purpose below.
template <class Twin>
struct NumberStorage {
  using Storage = typename Twin::Storage;
  using Record = typename Twin::Record;
  using Registry = typename Twin::Registry;
  using Records = std::map<int, std::unique_ptr<Record>>;

  // The owner opened as the registry, or null; the caller closes it.
  static Registry* registry(const Storage& storage, ZcDb::OpenMode mode) {
    Registry* opened = nullptr;
    if (storage.ownerId().isNull() || zcdbOpenObject(opened, storage.ownerId(), mode) != Zcad::eOk) return nullptr;
    return opened;
  }

  static Record* record(const Storage& storage, const Records& records, int number) {
    storage.assertReadEnabled();
    const auto it = records.find(number);
    return it != records.end() ? it->second.get() : nullptr;
  }

  // How many records hold the entity.
  static int holders(const Storage& storage, const Records& records, const ZcDbObjectId& entity) {
    storage.assertReadEnabled();
    int count = 0;
    for (const auto& entry : records) count += entry.second->isObjectExist(entity);
    return count;
  }

  // How many entities the number's record holds; 0 without one.
  static int heldBy(const Storage& storage, const Records& records, int number) {
    const Record* held = record(storage, records, number);
    return held != nullptr ? held->objectCount() : 0;
  }

  static void clear(Storage& storage, Records& records) {
    storage.assertWriteEnabled();
    records.clear();
  }

  // Attaches the number to the entity (the record tags it and stores the
  // entry's default); 0 without record or when the registry does not open
  // for write; 1 also when the registry has no entry of the number.
  static int append(Storage& storage, Records& records, const ZcDbObjectId& entity, int number) {
    storage.assertWriteEnabled();
    Record* held = record(storage, records, number);
    if (held == nullptr) return 0;
    Opened<Registry> owner(registry(storage, ZcDb::kForWrite));
    if (owner.get() == nullptr) return 0;
    if (const auto* entry = owner->atNumber(number); entry != nullptr) {
      held->appendObject(entity, entry);
      owner->referenceEntityAppend(entity);
    }
    return 1;
  }

  // Detaches it; 0 without record or when the record does not hold it.
  static int remove(Storage& storage, Records& records, const ZcDbObjectId& entity, int number) {
    storage.assertWriteEnabled();
    Record* held = record(storage, records, number);
    if (held == nullptr || !held->isObjectExist(entity)) return 0;
    held->removeObject(entity, number);
    release(storage, records, entity);
    return 1;
  }

  // The entity was erased: its values leave every record, its tags stay.
  static int erase(Storage& storage, Records& records, const ZcDbObjectId& entity) {
    storage.assertWriteEnabled();
    for (auto& entry : records) entry.second->eraseObject(entity);
    release(storage, records, entity);
    return 1;
  }

  // By the entry's name (case-insensitive) / number; 0 when the registry
  // does not open, the number has no record or the entity is not held.
  template <class Value>
  static int get(const Storage& storage, const Records& records, const ZcDbObjectId& entity, const CString& name,
                 Value& value) {
    storage.assertReadEnabled();
    int number = 0;
    {
      Opened<Registry> owner(registry(storage, ZcDb::kForRead));
      if (owner.get() == nullptr) return 0;
      number = owner->numberByName(name);
    }
    return get(storage, records, entity, number, value);
  }

  template <class Value>
  static int get(const Storage& storage, const Records& records, const ZcDbObjectId& entity, int number,
                 Value& value) {
    const Record* held = record(storage, records, number);
    return held != nullptr ? held->getValueByObjectId(entity, value) : 0;
  }

  // Replaces the value of an entity that carries the entry of that name,
  // when the entry accepts it; never attaches.
  template <class Value>
  static int set(Storage& storage, Records& records, const ZcDbObjectId& entity, const CString& name,
                 const Value& value) {
    storage.assertWriteEnabled();
    int number = 0;
    {
      Opened<Registry> owner(registry(storage, ZcDb::kForRead));
      if (owner.get() == nullptr) return 0;
      const auto* entry = owner->atName(name);
      if (entry == nullptr || !Twin::accepts(*entry, value)) return 0;
      number = entry->number();
    }
    Record* held = record(storage, records, number);
    return held != nullptr ? held->setValueByObjectId(entity, value) : 0;
  }

  // Appends the entities of the number's record in id order.
  static void entities(const Storage& storage, const Records& records, int number, ZcDbObjectIdArray& ids) {
    if (const Record* held = record(storage, records, number); held != nullptr) held->getObjectIdArray(ids);
  }

  // One record per entry of the registry; records of removed numbers go
  // with their tags, and every number the registry no longer has leaves the
  // groups of the working drawing.
  static void update(Storage& storage, Records& records, Registry* owner) {
    if (owner == nullptr) return;
    storage.assertWriteEnabled();
    syncNumberRecords(
        owner, records, [&storage] { return makeRecord(storage); },
        [](int number, Record& held, ZcDbObjectIdArray& released) {
          held.getObjectIdArray(released);
          held.removeAllObjects(number);
        },
        [&storage, &records](const ZcDbObjectId& entity) { return holders(storage, records, entity); });
    dropNumbersFromGroups<typename Twin::Group>(Twin::groupRoot(kxdbGetDb()), owner);
  }

  // The fields after the storage base's: the number -> record map.
  static Zcad::ErrorStatus writeFields(ZcDbDwgFiler* filer, const Records& records) {
    return writeNumberRecords(filer, Storage::kCurrentVersionNumber, records);
  }

  static Zcad::ErrorStatus readFields(Storage& storage, ZcDbDwgFiler* filer, Records& records) {
    return readNumberRecords(filer, Storage::kCurrentVersionNumber, records, [&storage] { return makeRecord(storage); });
  }

private:
  static std::unique_ptr<Record> makeRecord(Storage& storage) { return std::unique_ptr<Record>(new Record(&storage)); }

  // Drops the entity from the registry's list when no record holds it.
  static void release(const Storage& storage, const Records& records, const ZcDbObjectId& entity) {
    if (holders(storage, records, entity) != 0) return;
    Opened<Registry> owner(registry(storage, ZcDb::kForWrite));
    if (owner.get() != nullptr) owner->referenceEntityRemove(entity);
  }
};

}  // namespace kxst
