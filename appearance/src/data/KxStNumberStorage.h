// The parts shared by the central value storages: the filing of an entity
// map (every storage), and,
// for the storages that key values by property number (semantic and
// quantity), the filing of the number -> record map, keeping the records in
// step with the registry and dropping removed numbers from the groups.
// Private to the styles module.
#pragma once

#include <appearance/KxDbNumberList.h>
#include <appearance/KxDbTreeNode.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

#include "KxStDataTags.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace kxst {

// Every entity held loses its tag through `untag(id)`, then the map is
// emptied; `write()` marks the record changed.
template <class Map, class Untag, class Write>
void removeAllValues(Map& values, Untag untag, Write write) {
  for (const auto& entry : values) untag(entry.first);
  write();
  values.clear();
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
  // A negative count can only come from a damaged drawing: reading on would
  // report the damage as a good read.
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
    // A negative count can only come from a damaged drawing: reading on would
    // report the damage as a good read.
    if (count < 0) return Zcad::eDwgObjectImproperlyRead;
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
