// The logic shared by the semantic and the quantity data managers (private
// to the styles module): both keep numbered values of entities in one
// storage per drawing, owned by a registry, with numbers tagged on the
// entities and groups of numbers under a group root. `Storage` is
// KxDbSemanticStorage or KxDbQuantityStorage; `Group` the matching group.
#pragma once

#include <appearance/KxDbTreeNode.h>

#include <db/Database.h>
#include <db/Entity.h>
#include <db/Object.h>
#include <db/ObjectId.h>
#include <mfc/CMap.h>
#include <rx/ZcArray.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStDataTags.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace kxst {

// Database -> (serial number, data root) of a manager.
using DataRootCache = std::unordered_map<ZcDbDatabase*, std::pair<std::uint32_t, ZcDbObjectId>>;
using DataRootMap = CMap<ZcDbDatabase*, ZcDbDatabase*, std::pair<std::uint32_t, ZcDbObjectId>,
                         const std::pair<std::uint32_t, ZcDbObjectId>&>;

// The entry `key` of "General" in the drawing's style tree, cached while the
// drawing keeps its serial number (a new drawing at the same address is
// looked up anew). Null ids are not cached. A "General" entry that does not
// open as a tree node stops the host with `source` and `line`.
inline ZcDbObjectId cachedDataRoot(DataRootCache& cache, ZcDbDatabase* db, const wchar_t* key, const wchar_t* source,
                                   int line) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  if (const auto it = cache.find(db); it != cache.end()) {
    if (it->second.first == db->serialNumber()) return it->second.second;
    cache.erase(it);
  }
  const ZcDbObjectId root = generalEntry(db, key, source, line);
  if (!root.isNull()) cache[db] = {db->serialNumber(), root};
  return root;
}

// As above, for a manager whose cache is an MFC map.
inline ZcDbObjectId cachedDataRoot(DataRootMap& cache, ZcDbDatabase* db, const wchar_t* key, const wchar_t* source,
                                   int line) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  std::pair<std::uint32_t, ZcDbObjectId> entry;
  if (cache.Lookup(db, entry)) {
    if (entry.first == db->serialNumber()) return entry.second;
    cache.RemoveKey(db);
  }
  const ZcDbObjectId root = generalEntry(db, key, source, line);
  if (!root.isNull()) cache.SetAt(db, {db->serialNumber(), root});
  return root;
}

// The registry under the data root, opened in the mode (null when it is
// missing or does not open); the caller closes it.
template <class Registry>
Registry* openRegistryAt(const ZcDbObjectId& registryId, ZcDb::OpenMode mode) {
  Registry* registry = nullptr;
  if (registryId.isNull() || zcdbOpenObject(registry, registryId, mode) != Zcad::eOk) return nullptr;
  return registry;
}

// The numbers of the registry's entries in registry order.
template <class Registry>
void registryNumbers(Registry* opened, ZcArray<int>& numbers) {
  Opened<Registry> registry(opened);
  if (registry.get() == nullptr) return;
  for (int i = 0; i < registry->count(); ++i) numbers.append(registry->at(i)->number());
}

// The storage a registry names, opened in the mode (null when the registry
// or the storage does not open); the registry is closed again.
template <class Storage, class Registry>
Storage* openStorageOf(Registry* registry, ZcDb::OpenMode mode) {
  ZcDbObjectId storageId;
  {
    Opened<Registry> opened(registry);
    if (opened.get() == nullptr) return nullptr;
    storageId = opened->storageId();
  }
  Storage* storage = nullptr;
  if (storageId.isNull() || zcdbOpenObject(storage, storageId, mode) != Zcad::eOk) return nullptr;
  return storage;
}

// Appends every entity holding one of the numbers, once, in number order.
template <class Storage>
void collectEntities(Storage* opened, const ZcArray<int>& numbers, ZcDbObjectIdArray& ids) {
  Opened<Storage> storage(opened);
  if (storage.get() == nullptr) return;
  for (const int number : numbers) {
    ZcDbObjectIdArray entities;
    storage->getObjectIdArray(number, entities);
    for (const ZcDbObjectId& id : entities)
      if (!ids.contains(id)) ids.append(id);
  }
}

// Detaches the numbers from the entity in order, stopping at the first that
// fails; the last result (0 when there were no numbers).
template <class Storage>
int detachNumbers(Storage* opened, const ZcDbObjectId& entity, const ZcArray<int>& numbers) {
  Opened<Storage> storage(opened);
  if (storage.get() == nullptr) return 0;
  int result = 0;
  for (const int number : numbers) {
    result = storage->removeObject(entity, number);
    if (result == 0) break;
  }
  return result;
}

// The numbers of a group, in order; false when the group does not open.
template <class Group>
bool groupNumbers(const ZcDbObjectId& group, ZcArray<int>& numbers) {
  Opened<Group> opened(group, ZcDb::kForRead);
  if (opened.get() == nullptr) return false;
  for (int i = 0; i < opened->count(); ++i) numbers.append(opened->at(i));
  return true;
}

// Attaches the numbers to the entity in order, stopping at the first that
// fails; the last result (1 when there were no numbers).
template <class Storage>
int attachNumbers(Storage* opened, const ZcDbObjectId& entity, const ZcArray<int>& numbers) {
  Opened<Storage> storage(opened);
  if (storage.get() == nullptr) return 0;
  int result = 1;
  for (const int number : numbers) {
    result = storage->appendObject(entity, number);
    if (result == 0) break;
  }
  return result;
}

// Appends the entries of a tree node (the groups under a group root).
inline void collectTreeEntries(const ZcDbObjectId& node, ZcDbObjectIdArray& ids) {
  Opened<KxDbTreeNode> root(node, ZcDb::kForRead);
  if (root.get() == nullptr) return;
  ZcDbObjectIdArray entries;
  root->getObjectArray(entries, 1);
  ids.append(entries);
}

// The erase notice of a manager's reactor: with the manager's switch
// (`active`) on, an entity being erased leaves the storage of the working
// drawing; its tags stay.
template <class Manager>
void dropErasedEntity(int active, const ZcDbObject* object, bool erasing) {
  if (!active || object == nullptr || !erasing) return;
  Manager::instance()->objectErase(object->objectId());
}

// Puts the reactor on each entity that opens.
inline void attachReactor(const ZcDbObjectIdArray& entities, ZcDbObjectReactor* reactor) {
  for (const ZcDbObjectId& id : entities) {
    Opened<ZcDbObject> object(id, ZcDb::kForRead);
    if (object.get() != nullptr) object->addReactor(reactor);
  }
}

// Marks an entity's graphics modified and redraws it; an entity that does
// not open is passed over, as is a redraw that fails.
inline void touchAndRedraw(const ZcDbObjectId& id) {
  {
    Opened<ZcDbEntity> entity(id, ZcDb::kForWrite);
    if (entity.get() == nullptr) return;
    entity->assertWriteEnabled();
    entity->recordGraphicsModified(true);
  }
  kxdbUpdateEntity(id);
}

// The typed value that a data property or a quantity definition makes: 1
// with `value` set; 0, `value` left as it was, without a property or when
// it makes none.
template <class Property, class Value>
int madeValue(const Property* property, Value*& value) {
  if (property == nullptr) return 0;
  Value* made = nullptr;
  property->getKxStValue(made);
  if (made == nullptr) return 0;
  value = made;
  return 1;
}

}  // namespace kxst
