// Helpers shared by the property registries (the user property set, which
// is also the semantic registry, and the quantity registry). Private to the
// styles module.
#pragma once

#include <db/Database.h>
#include <db/Object.h>
#include <db/ObjectId.h>
#include <foundation/KxBsUniqueName.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

namespace kxst {

// The highest suffix tried when a name is made unique.
inline constexpr int kLastNameSuffix = 99999;

// `name` when `taken(name)` is false, else the first of "name (1)",
// "name (2)", ... that is free; the last one tried when all are taken.
template <class Taken>
CString uniqueName(const CString& name, Taken taken) {
  return kxbs::uniqueName(name, taken, kLastNameSuffix);
}

// --- the owned item lists of the registries (properties, definitions)

// The first item that `matches`, or null.
template <class T, class Matches>
T* firstItem(const ZcArray<T*>& items, Matches matches) {
  for (T* item : items)
    if (matches(*item)) return item;
  return nullptr;
}

// Deletes every item and empties the list.
template <class T>
void deleteItems(ZcArray<T*>& items) {
  for (T* item : items) delete item;
  items.removeAll();
}

// Replaces the list by clones of `from`'s items, owned by `owner`.
template <class T>
void cloneItems(ZcArray<T*>& items, const ZcArray<T*>& from, ZcDbObject* owner) {
  deleteItems(items);
  for (const T* item : from) {
    T* copy = item->clone();
    if (copy == nullptr) continue;  // an item of no concrete kind has no copy
    copy->setOwnerDbObject(owner);
    items.append(copy);
  }
}

// Adds a new storage to the owner's database, owned by it, and closes it;
// its id goes to `id`. False (and the storage deleted) when it could not be
// added.
inline bool addOwnedStorage(ZcDbObject* owner, ZcDbObject* storage, ZcDbObjectId& id) {
  ZcDbObjectId added;
  if (owner->database()->addZcDbObject(added, storage) != Zcad::eOk) {
    delete storage;
    return false;
  }
  storage->setOwnerId(owner->objectId());
  storage->close();
  id = added;
  return true;
}

// Erases the storage when `owner` owns it: one that another registry uses
// stays.
inline void eraseOwnedStorage(const ZcDbObjectId& storageId, const ZcDbObjectId& owner) {
  ZcDbObject* storage = nullptr;
  if (storageId.isNull() || zcdbOpenObject(storage, storageId, ZcDb::kForWrite) != Zcad::eOk) return;
  if (storage->ownerId() == owner) storage->erase();
  storage->close();
}

}  // namespace kxst
