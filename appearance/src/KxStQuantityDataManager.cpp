// The quantity-data manager and its object reactor.
#include <appearance/KxStQuantityDataManager.h>

#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxRsQuantityValue.h>

#include <db/Database.h>
#include <db/Entity.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStDataTags.h"

namespace {

// Every tag call here passes this name, so the copied callback, the connection methods and the
// property queries all look at the same set of numbers on an entity.
constexpr const wchar_t* kApplication = L"GENERAL_QUANTITY_DATA";
// Looked up in the drawing itself, while the next two keys are looked up as children of the entry
// found under this one.
constexpr const wchar_t* kRootKey = L"General_Quantity_Data";
constexpr const wchar_t* kRegistryKey = L"General_Quantity_Data_Registry";
constexpr const wchar_t* kGroupKey = L"General_Quantity_Data_Group";

// One switch for the whole process, not per database. At 0 both reactor callbacks return before
// touching any storage.
int g_reactorActive = 1;

// Scope guard for a database object: it opens by id, or adopts a pointer that is already open, and
// closes it when the scope ends. A failed open leaves it holding null, so get() has to be checked
// before the arrow operator is used.
template <class T>
class Opened {
public:
  Opened(const ZcDbObjectId& id, ZcDb::OpenMode mode, bool openErased = false) {
    // The pointer is reset on failure so that the destructor closes only what was really opened.
    if (id.isNull() || zcdbOpenObject(m_object, id, mode, openErased) != Zcad::eOk) m_object = nullptr;
  }
  explicit Opened(T* object) : m_object(object) {}
  ~Opened() {
    if (m_object != nullptr) m_object->close();
  }
  // A copied guard would close the same object twice.
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  T* get() const { return m_object; }
  T* operator->() const { return m_object; }

private:
  T* m_object = nullptr;
};

// A null database means the current one. The result can still be null, which quantityDataRoot
// checks.
ZcDbDatabase* Resolve(ZcDbDatabase* db) { return db != nullptr ? db : kxdbGetDb(); }

KxStQuantityDataManager* Manager() { return KxStQuantityDataManager::instance(); }

}  // namespace

// ---------------------------------------------------------------- reactor

void KxStQuantityDataReactor::erased(const ZcDbObject* object, bool erasing) {
  if (!KxStQuantityDataManager::isQuantityDataReactorActive() || object == nullptr) return;
  // Undo brings the storage back through its own undo record.
  if (object->isUndoing()) return;
  // The storage comes from the object's own database, which need not be the current one.
  Opened<KxDbQuantityStorage> storage(Manager()->storage(ZcDb::kForWrite, object->database()));
  if (storage.get() == nullptr) return;
  // The same notification arrives for erase and unerase; the flag decides whether the stored
  // values are taken out or brought back.
  if (erasing)
    storage->eraseObject(object->objectId());
  else
    storage->uneraseObject(object->objectId());
}

void KxStQuantityDataReactor::copied(const ZcDbObject* object, const ZcDbObject* copy) {
  if (!KxStQuantityDataManager::isQuantityDataReactorActive() || object == nullptr || copy == nullptr) return;
  // Values are carried over only within one database, and only once the copy has an id to file
  // them under.
  if (copy->database() != object->database() || copy->objectId().isNull()) return;
  // The numbers are read from the copy, not the source, so a copy that carries no tags costs no
  // storage access.
  const ZcArray<int> numbers = kxst::tagNumbersOf(kApplication, copy);
  if (numbers.isEmpty()) return;
  Opened<KxDbQuantityStorage> storage(Manager()->storage(ZcDb::kForWrite, object->database()));
  // The copy is watched only after its values were stored, so later erasing or copying it is
  // followed in the same way as for the source.
  if (storage.get() != nullptr && storage->copyObject(object->objectId(), copy->objectId(), numbers))
    copy->addReactor(this);
}

// ---------------------------------------------------------------- manager

KxStQuantityDataManager::KxStQuantityDataManager() : m_pReactor(new KxStQuantityDataReactor()) {}
KxStQuantityDataManager::~KxStQuantityDataManager() { delete m_pReactor; }

KxStQuantityDataManager* KxStQuantityDataManager::instance() {
  static KxStQuantityDataManager manager;
  return &manager;
}

KxStQuantityDataManager* kxstQuantityDataManager() { return KxStQuantityDataManager::instance(); }

void KxStQuantityDataManager::setQuantityDataReactorActive(int active) { g_reactorActive = active; }
int KxStQuantityDataManager::isQuantityDataReactorActive() { return g_reactorActive; }

// Drops the cached root of a database. The map is keyed by pointer, and the pointer is not
// dereferenced here.
void KxStQuantityDataManager::forgetDatabase(ZcDbDatabase* db) { m_roots.erase(db); }

// Finds the root entry and caches it per database. A failed lookup is not cached, so a root
// created later is found by the next call.
ZcDbObjectId KxStQuantityDataManager::quantityDataRoot(ZcDbDatabase* db) {
  db = Resolve(db);
  if (db == nullptr) return ZcDbObjectId::kNull;
  if (const auto it = m_roots.find(db); it != m_roots.end()) {
    // A new database can be allocated at the address of a destroyed one. The serial number tells
    // them apart, and a mismatch discards the stale entry.
    if (it->second.first == db->serialNumber()) return it->second.second;
    m_roots.erase(it);
  }
  const ZcDbObjectId root = kxst::generalEntry(db, kRootKey);
  if (!root.isNull()) m_roots[db] = {db->serialNumber(), root};
  return root;
}

ZcDbObjectId KxStQuantityDataManager::quantityDataRegistry(ZcDbDatabase* db) {
  return kxst::treeEntry(quantityDataRoot(db), kRegistryKey);
}

ZcDbObjectId KxStQuantityDataManager::quantityDataGroupRoot(ZcDbDatabase* db) {
  return kxst::treeEntry(quantityDataRoot(db), kGroupKey);
}

// Returns the registry open in the given mode, or null. The caller has to close it, which callers
// here do by wrapping it in Opened.
KxDbQuantityDataRegistry* KxStQuantityDataManager::registry(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  const ZcDbObjectId id = quantityDataRegistry(db);
  KxDbQuantityDataRegistry* registry = nullptr;
  if (id.isNull() || zcdbOpenObject(registry, id, mode) != Zcad::eOk) return nullptr;
  return registry;
}

// Reaches the storage through the id kept in the registry and returns it open, or null when either
// step fails. Closing it is the caller's duty.
KxDbQuantityStorage* KxStQuantityDataManager::storage(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  ZcDbObjectId storageId;
  {
    // The registry is opened in the requested mode too, so a write request fails if the registry
    // cannot be opened for write. This inner scope closes it before the storage is opened.
    Opened<KxDbQuantityDataRegistry> opened(registry(mode, db));
    if (opened.get() == nullptr) return nullptr;
    storageId = opened->storageId();
  }
  KxDbQuantityStorage* storage = nullptr;
  if (storageId.isNull() || zcdbOpenObject(storage, storageId, mode) != Zcad::eOk) return nullptr;
  return storage;
}

// Appends to the caller's array without clearing it; a missing registry adds nothing.
void KxStQuantityDataManager::getAllQuantityNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db) {
  Opened<KxDbQuantityDataRegistry> opened(registry(ZcDb::kForRead, db));
  if (opened.get() == nullptr) return;
  for (int i = 0; i < opened->count(); ++i) numbers.append(opened->at(i)->number());
}

void KxStQuantityDataManager::getAllPropertyGroupArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  // The group root is itself a tree node, and the groups are gathered from it into a local array
  // before being appended to the caller's.
  Opened<KxDbTreeNode> root(quantityDataGroupRoot(db), ZcDb::kForRead);
  if (root.get() == nullptr) return;
  ZcDbObjectIdArray groups;
  root->getObjectArray(groups, 1);
  ids.append(groups);
}

void KxStQuantityDataManager::getPropertyObjectIdArray(int number, ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  if (opened.get() != nullptr) opened->getObjectIdArray(number, ids);
}

// Asks the storage for the entities of every registered number and merges the lists. The registry
// is already closed again when the storage opens.
void KxStQuantityDataManager::getAllObjectIdArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  getAllQuantityNumberArray(numbers, db);
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  if (opened.get() == nullptr) return;
  for (const int number : numbers) {
    ZcDbObjectIdArray entities;
    opened->getObjectIdArray(number, entities);
    // An entity filed under numbers 3 and 7 is returned twice by the storage but added once. The
    // check also covers ids the caller's array held on entry.
    for (const ZcDbObjectId& id : entities)
      if (!ids.contains(id)) ids.append(id);
  }
}

int KxStQuantityDataManager::objectAppendProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->appendObject(entity, number) : 0;
}

int KxStQuantityDataManager::objectRemoveProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->removeObject(entity, number) : 0;
}

// Removes each number tagged on the entity. The list comes from the tags, not the registry, so
// only numbers the entity carries are tried.
int KxStQuantityDataManager::objectRemoveAll(const ZcDbObjectId& entity, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  if (!objectGetPropertyNumberArray(entity, numbers)) return 0;
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
  if (opened.get() == nullptr) return 0;
  int result = 0;
  for (const int number : numbers) {
    result = opened->removeObject(entity, number);
    // Stops at the first failure without rolling back: with 4, 7 and 9, a failure at 7 leaves 4
    // removed and 9 untouched, and returns 0.
    if (result == 0) break;
  }
  return result;
}

// Attaches every number of a group to the entity. As in objectRemoveAll, a failure stops the loop
// and keeps what was already appended.
int KxStQuantityDataManager::objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group,
                                                       ZcDbDatabase* db) {
  ZcArray<int> numbers;
  {
    // The numbers are copied out so that the group is closed before the storage is opened for
    // write.
    Opened<KxDbQuantityDataGroup> opened(group, ZcDb::kForRead);
    if (opened.get() == nullptr) return 0;
    for (int i = 0; i < opened->count(); ++i) numbers.append(opened->at(i));
  }
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
  if (opened.get() == nullptr) return 0;
  // Starting at 1 makes an empty group count as success.
  int result = 1;
  for (const int number : numbers) {
    result = opened->appendObject(entity, number);
    if (result == 0) break;
  }
  return result;
}

int KxStQuantityDataManager::objectErase(const ZcDbObjectId& entity) {
  // Takes the database from the entity id, so unlike its neighbours this method needs no database
  // argument.
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, entity.database()));
  return opened.get() != nullptr ? opened->eraseObject(entity) : 0;
}

int KxStQuantityDataManager::objectIsPropertyExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(kApplication, entity, number);
}

int KxStQuantityDataManager::objectGetPropertyNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(kApplication, entity, numbers);
}

int KxStQuantityDataManager::getValue(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value,
                                      ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  return opened.get() != nullptr ? opened->getValue(entity, name, value) : 0;
}

int KxStQuantityDataManager::getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value,
                                      ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  return opened.get() != nullptr ? opened->getValue(entity, number, value) : 0;
}

// Stores the value and, when update is non-zero, redraws the entity. The returned result is that
// of the storage alone; trouble with opening or redrawing the entity does not change it.
int KxStQuantityDataManager::setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value,
                                      int update, ZcDbDatabase* db) {
  int result = 0;
  {
    // This scope closes the storage before the entity is opened for write below.
    Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
    if (opened.get() == nullptr) return 0;
    result = opened->setValue(entity, name, value);
  }
  if (update) {
    {
      // The entity is closed at the end of this block, so it is no longer held open for write when
      // the redraw is requested.
      Opened<ZcDbEntity> touched(entity, ZcDb::kForWrite);
      if (touched.get() == nullptr) return result;
      touched->assertWriteEnabled();
      // Marks the graphics as changed although the geometry is not, so that anything drawn from
      // the stored value is regenerated.
      touched->recordGraphicsModified(true);
    }
    // A redraw that fails is passed over.
    kxdbUpdateEntity(entity);
  }
  return result;
}

int KxStQuantityDataManager::getValueForCaption(const ZcDbObjectId& entity, const CString& name,
                                                KxRsQuantityValue& value, ZcDbDatabase* db) {
  return getValue(entity, name, value, db);
}

// Builds a value object for a quantity named with the SD: prefix; for SD:Volume the registry is
// searched for Volume. On each failure path the caller's pointer is left as it was.
int KxStQuantityDataManager::getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db) {
  if (name.Left(3) != L"SD:") return 0;
  Opened<KxDbQuantityDataRegistry> opened(registry(ZcDb::kForRead, db));
  if (opened.get() == nullptr) return 0;
  const KxRsQuantityDefinition* definition = opened->atName(name.Mid(3));
  if (definition == nullptr) return 0;
  KxStValue* made = nullptr;
  // The definition fills a local pointer first, so a null result never reaches the caller.
  definition->getKxStValue(made);
  if (made == nullptr) return 0;
  value = made;
  return 1;
}

// Attaches the reactor to every entity that has stored quantities in the current database.
// Entities that cannot be opened are skipped, and the result is 1 regardless.
int KxStQuantityDataManager::createDataConnection() {
  ZcDbObjectIdArray entities;
  getAllObjectIdArray(entities, nullptr);
  for (const ZcDbObjectId& id : entities) {
    // Opening for read is enough, because a transient reactor is not part of the object's saved
    // state.
    Opened<ZcDbObject> object(id, ZcDb::kForRead);
    if (object.get() != nullptr) object->addReactor(m_pReactor);
  }
  return 1;
}

int KxStQuantityDataManager::quantityIsConnectionExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(kApplication, entity, number);
}

// Writes only the tag on the entity, with the given reactor passed along; the values kept in the
// storage are handled by objectAppendProperty.
int KxStQuantityDataManager::quantityAppendConnection(const ZcDbObjectId& entity, int number,
                                                      ZcDbObjectReactor* reactor) {
  return kxst::tagAppend(kApplication, entity, number, reactor);
}

int KxStQuantityDataManager::quantityRemoveConnection(const ZcDbObjectId& entity, int number) {
  return kxst::tagRemove(kApplication, entity, number);
}

int KxStQuantityDataManager::quantityGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(kApplication, entity, numbers);
}
