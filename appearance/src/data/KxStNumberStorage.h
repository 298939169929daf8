// The parts shared by the central value storages: the filing of an entity
// map with the entries put aside for erased entities (every storage), and,
// for the storages that key values by property number (semantic and
// quantity), the filing of the number -> record map, keeping the records in
// step with the registry and dropping removed numbers from the groups.
// Private to the styles module.
#pragma once

#include <appearance/KxDbNumberList.h>
#include <appearance/KxDbTreeNode.h>

#include <db/DwgFiler.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

#include "KxStDataTags.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace kxst {

// --- a record's entity -> value maps: the live values and those put aside
// for erased entities. `write()` marks the record changed and runs only
// when something changes.

// The entity was erased: its value is put aside. 1 when it was.
template <class Map, class Write>
int putValueAside(Map& values, Map& erased, const ZcDbObjectId& entity, Write write) {
  const auto it = values.find(entity);
  if (entity.isNull() || it == values.end()) return 0;
  write();
  erased.insert_or_assign(entity, it->second);
  values.erase(it);
  return 1;
}

// The entity was unerased: a value put aside comes back (a live value the
// entity got meanwhile stays). 1 when one was put aside.
template <class Map, class Write>
int bringValueBack(Map& values, Map& erased, const ZcDbObjectId& entity, Write write) {
  const auto it = erased.find(entity);
  if (entity.isNull() || it == erased.end()) return 0;
  write();
  if (values.count(entity) == 0) values.insert_or_assign(entity, it->second);
  erased.erase(it);
  return 1;
}

// `target` gets the value of `source`; 0 when the source has none or the
// target has one.
template <class Map, class Write>
int copyValue(Map& values, Map& erased, const ZcDbObjectId& source, const ZcDbObjectId& target, Write write) {
  const auto it = values.find(source);
  if (target.isNull() || it == values.end() || values.count(target) != 0) return 0;
  write();
  erased.erase(target);
  values.insert_or_assign(target, it->second);
  return 1;
}

// Every entity held (live or put aside) loses its tag through `untag(id)`,
// then both maps are emptied.
template <class Map, class Untag, class Write>
void removeAllValues(Map& values, Map& erased, Untag untag, Write write) {
  for (const auto& entry : values) untag(entry.first);
  for (const auto& entry : erased) untag(entry.first);
  write();
  values.clear();
  erased.clear();
}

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
  if (count < 0) return Zcad::eDwgObjectImproperlyRead;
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

// A record: version (UInt32), the live values and, for undo only, the values
// put aside for erased entities (drawings never keep those).
template <class Map, class WriteValue>
Zcad::ErrorStatus writeRecordFields(ZcDbDwgFiler* filer, std::uint32_t version, const Map& values, const Map& erased,
                                    WriteValue writeValue) {
  filer->writeUInt32(version);
  writeEntityValues(filer, values, writeValue);
  if (filer->filerType() == ZcDb::kUndoFiler) writeEntityValues(filer, erased, writeValue);
  return filer->filerStatus();
}

// Reads a record aside first, so that a damaged record leaves the maps as
// they were; a newer version asks for a proxy.
template <class Map, class ReadValue>
Zcad::ErrorStatus readRecordFields(ZcDbDwgFiler* filer, std::uint32_t currentVersion, Map& values, Map& erased,
                                   ReadValue readValue) {
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > currentVersion) return Zcad::eMakeMeProxy;
  Map readValues, readErased;
  if (version == 1) {
    if (const Zcad::ErrorStatus es = readEntityValues(filer, readValues, readValue); es != Zcad::eOk) return es;
    if (filer->filerType() == ZcDb::kUndoFiler) {
      if (const Zcad::ErrorStatus es = readEntityValues(filer, readErased, readValue); es != Zcad::eOk) return es;
    }
  }
  values = std::move(readValues);
  erased = std::move(readErased);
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
// record (a std::unique_ptr). The map is replaced only when all was read.
template <class Records, class MakeRecord>
Zcad::ErrorStatus readNumberRecords(ZcDbDwgFiler* filer, std::uint32_t currentVersion, Records& records,
                                    MakeRecord makeRecord) {
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > currentVersion) return Zcad::eMakeMeProxy;
  Records read;
  if (version == 1) {
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
    if (count < 0) return Zcad::eDwgObjectImproperlyRead;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t number = 0;
      if (filer->readInt32(&number) != Zcad::eOk) return filer->filerStatus();
      auto record = makeRecord();
      if (const Zcad::ErrorStatus es = record->dwgInFields(filer); es != Zcad::eOk) return es;
      read[number] = std::move(record);
    }
  }
  records = std::move(read);
  return filer->filerStatus();
}

// Removes the numbers in `gone` from every group (a KxDbNumberList of class
// Group) under the group root.
template <class Group>
void dropNumbersFromGroups(const ZcDbObjectId& groupRoot, const ZcArray<int>& gone) {
  if (gone.isEmpty()) return;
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
      if (gone.contains(group->at(i))) group->removeAt(i);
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

}  // namespace kxst
