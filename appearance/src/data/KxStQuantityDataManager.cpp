// The quantity-data manager: where its data live, the entity tags, the
// values and the reactor.
#include <appearance/KxStQuantityDataManager.h>

#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxRsQuantityValue.h>

#include <db/Database.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStDataTags.h"
#include "KxStNumberDataManager.h"

namespace {

using kxst::Opened;

// Ties numbered quantity data to drawing entities and reads and writes their values. A call
// resolves a database to its data root, from there to the registry, and through the registry to
// the storage that serves the values. Which numbers an entity carries is answered from tags under
// the application name below, without opening the storage. The single manager owns one reactor,
// which createDataConnection() hands to the collected entities and whose erased() passes erasures
// on to the shared helper.
constexpr const wchar_t* kQuantityApplication = L"GENERAL_QUANTITY_DATA";

}  // namespace

// ---------------------------------------------------------------- reactor

void KxStQuantityDataReactor::copied(const ZcDbObject*, const ZcDbObject*) {}

void KxStQuantityDataReactor::erased(const ZcDbObject* object, bool erasing) {
  // The flag is static, so the reactor can pass it on without asking for the manager. The erasing
  // argument goes along because the notification also comes when an erase is undone.
  kxst::dropErasedEntity<KxStQuantityDataManager>(KxStQuantityDataManager::s_reactorActive, object, erasing);
}

// Empty because a change to an entity's geometry or properties calls for no work here; erased() is
// the notification that is acted on.
void KxStQuantityDataReactor::modified(const ZcDbObject*) {}

// ---------------------------------------------------------------- manager

int KxStQuantityDataManager::s_reactorActive = 1;

// The reactor lives exactly as long as the manager, which deletes it in its destructor. Entities
// get this same pointer, so nobody else may delete it.
KxStQuantityDataManager::KxStQuantityDataManager() : m_pReactor(new KxStQuantityDataReactor()) {}

KxStQuantityDataManager::~KxStQuantityDataManager() { delete m_pReactor; }

KxStQuantityDataManager* KxStQuantityDataManager::instance() {
  // Built on the first call and destroyed at program end or library unload, so the reactor exists
  // from the first use of the manager on.
  static KxStQuantityDataManager manager;
  return &manager;
}

KxStQuantityDataManager* kxstQuantityDataManager() { return KxStQuantityDataManager::instance(); }

void KxStQuantityDataManager::setQuantityDataReactorActive(int active) { s_reactorActive = active; }

ZcDbObjectId KxStQuantityDataManager::quantityDataRoot(ZcDbDatabase* db) {
  // A null database is replaced before the call, so the cache in m_roots is asked about a real
  // database and not about null. The other lookups pass their null straight through and rely on
  // this line.
  return kxst::cachedDataRoot(m_roots, db != nullptr ? db : kxdbGetDb(), L"General_Quantity_Data",
                              L"KxStQuantityDataManager", 241);
}

ZcDbObjectId KxStQuantityDataManager::quantityDataRegistry(ZcDbDatabase* db) {
  return kxst::dataRootEntry(quantityDataRoot(db), L"General_Quantity_Data_Registry", L"KxStQuantityDataManager",
                             256);
}

ZcDbObjectId KxStQuantityDataManager::quantityDataGroupRoot(ZcDbDatabase* db) {
  return kxst::dataRootEntry(quantityDataRoot(db), L"General_Quantity_Data_Group", L"KxStQuantityDataManager", 267);
}

KxDbQuantityDataRegistry* KxStQuantityDataManager::registry(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  // The object comes back open in the given mode, or null. The caller has to see to its closing,
  // which is why it goes into an Opened or straight into a helper here.
  return kxst::openRegistryAt<KxDbQuantityDataRegistry>(quantityDataRegistry(db), mode);
}

KxDbQuantityStorage* KxStQuantityDataManager::storage(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  // The registry is opened in the same mode as the storage, so asking for a writable storage also
  // asks for a writable registry.
  return kxst::openStorageOf<KxDbQuantityStorage>(registry(mode, db), mode);
}

void KxStQuantityDataManager::getAllQuantityNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db) {
  kxst::registryNumbers(registry(ZcDb::kForRead, db), numbers);
}

void KxStQuantityDataManager::getAllPropertyGroupArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  kxst::collectTreeEntries(quantityDataGroupRoot(db), ids);
}

void KxStQuantityDataManager::getPropertyObjectIdArray(int number, ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  if (opened.get() != nullptr) opened->getObjectIdArray(number, ids);
}

void KxStQuantityDataManager::getAllObjectIdArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  // The numbers come first because collectEntities() takes them as the list of what to look up in
  // the storage.
  getAllQuantityNumberArray(numbers, db);
  kxst::collectEntities(storage(ZcDb::kForRead, db), numbers, ids);
}

int KxStQuantityDataManager::objectAppendProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->appendObject(entity, number) : 0;
}

int KxStQuantityDataManager::objectRemoveProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->removeObject(entity, number) : 0;
}

int KxStQuantityDataManager::objectRemoveAll(const ZcDbObjectId& entity, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  // The entity's own tags say what to detach. Without tags the method ends here with 0, before
  // anything is opened for writing.
  if (!objectGetPropertyNumberArray(entity, numbers)) return 0;
  return kxst::detachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

int KxStQuantityDataManager::objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group,
                                                       ZcDbDatabase* db) {
  ZcArray<int> numbers;
  // The group is only a source of numbers: they are copied out and attached one set at a time to
  // this entity. An unusable group gives 0 and leaves the storage unopened.
  if (!kxst::groupNumbers<KxDbQuantityDataGroup>(group, numbers)) return 0;
  return kxst::attachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

int KxStQuantityDataManager::objectErase(const ZcDbObjectId& entity) {
  // There is no database parameter, so the storage is the one of the database kxdbGetDb() gives.
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, kxdbGetDb()));
  return opened.get() != nullptr ? opened->eraseObject(entity) : 0;
}

int KxStQuantityDataManager::objectIsPropertyExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(kQuantityApplication, entity, number);
}

int KxStQuantityDataManager::objectGetPropertyNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(kQuantityApplication, entity, numbers);
}

int KxStQuantityDataManager::getValue(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value,
                                      ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  return opened.get() != nullptr ? opened->getValue(entity, name, value) : 0;
}

int KxStQuantityDataManager::setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value,
                                      int update, ZcDbDatabase* db) {
  int result = 0;
  {
    // The inner block ends the life of the opened storage before the entity is touched and
    // redrawn, so the redraw does not run while this method still holds the storage for writing.
    Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
    if (opened.get() == nullptr) return 0;
    result = opened->setValue(entity, name, value);
  }
  // Runs whatever setValue() answered; only a storage that did not open skips it.
  if (update) kxst::touchAndRedraw(entity);
  return result;
}

int KxStQuantityDataManager::getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value,
                                      ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  return opened.get() != nullptr ? opened->getValue(entity, number, value) : 0;
}

int KxStQuantityDataManager::getValueForCaption(const ZcDbObjectId& entity, const CString& name,
                                                KxRsQuantityValue& value, ZcDbDatabase* db) {
  return getValue(entity, name, value, db);
}

int KxStQuantityDataManager::getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db) {
  // The prefix is matched with case and then cut off: "SD:Width" is looked up as "Width", while
  // "sd:Width" gives 0. The caller must initialise the pointer, since it is tested at the end even
  // when no registry opens.
  if (name.Left(3) != L"SD:") return 0;
  Opened<KxDbQuantityDataRegistry> opened(registry(ZcDb::kForRead, db));
  // An "SD:" name answers whether the caller's pointer holds a formatter
  // afterwards (one it brought counts too).
  if (opened.get() != nullptr) kxst::madeValue(opened->atName(name.Mid(3)), value);
  return value != nullptr ? 1 : 0;
}

int KxStQuantityDataManager::createDataConnection() {
  ZcDbObjectIdArray entities;
  // The null database falls through to quantityDataRoot(), which puts the kxdbGetDb() one in its
  // place. The answer is 1 even when no entity was found.
  getAllObjectIdArray(entities, nullptr);
  kxst::attachReactor(entities, m_pReactor);
  return 1;
}

int KxStQuantityDataManager::quantityIsConnectionExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(kQuantityApplication, entity, number);
}

int KxStQuantityDataManager::quantityAppendConnection(const ZcDbObjectId& entity, int number,
                                                      ZcDbObjectReactor* reactor) {
  // Works on the entity's tag directly and opens no storage here, unlike objectAppendProperty(),
  // which goes through the storage.
  return kxst::tagAppend(kQuantityApplication, entity, number, reactor);
}

int KxStQuantityDataManager::quantityRemoveConnection(const ZcDbObjectId& entity, int number) {
  return kxst::tagRemove(kQuantityApplication, entity, number);
}

int KxStQuantityDataManager::quantityGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(kQuantityApplication, entity, numbers);
}

// Lends the pointer out; the manager keeps ownership.
KxStQuantityDataReactor* KxStQuantityDataManager::quantityDataReactor() const { return m_pReactor; }
