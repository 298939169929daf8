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
#include "KxStNumberDataManager.h"

namespace {

constexpr const wchar_t* kQuantityApplication = L"GENERAL_QUANTITY_DATA";
constexpr const wchar_t* kRootKey = L"General_Quantity_Data";
constexpr const wchar_t* kRegistryKey = L"General_Quantity_Data_Registry";
constexpr const wchar_t* kGroupKey = L"General_Quantity_Data_Group";

int gQuantityReactorActive = 1;

using kxst::Opened;

ZcDbDatabase* Resolve(ZcDbDatabase* db) { return db != nullptr ? db : kxdbGetDb(); }

KxStQuantityDataManager* Manager() { return KxStQuantityDataManager::instance(); }

}  // namespace

// ---------------------------------------------------------------- reactor

void KxStQuantityDataReactor::erased(const ZcDbObject* object, bool erasing) {
  if (!KxStQuantityDataManager::isQuantityDataReactorActive() || object == nullptr) return;
  // Undo brings the storage back through its own undo record.
  if (object->isUndoing()) return;
  kxst::entityErased(Manager()->storage(ZcDb::kForWrite, object->database()), object, erasing);
}

void KxStQuantityDataReactor::copied(const ZcDbObject* object, const ZcDbObject* copy) {
  if (!KxStQuantityDataManager::isQuantityDataReactorActive() || object == nullptr || copy == nullptr) return;
  if (copy->database() != object->database() || copy->objectId().isNull()) return;
  const ZcArray<int> numbers = kxst::tagNumbersOf(kQuantityApplication, copy);
  if (numbers.isEmpty()) return;
  if (kxst::entityCopied(Manager()->storage(ZcDb::kForWrite, object->database()), object, copy, numbers))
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

void KxStQuantityDataManager::setQuantityDataReactorActive(int active) { gQuantityReactorActive = active; }
int KxStQuantityDataManager::isQuantityDataReactorActive() { return gQuantityReactorActive; }

void KxStQuantityDataManager::forgetDatabase(ZcDbDatabase* db) { m_roots.erase(db); }

ZcDbObjectId KxStQuantityDataManager::quantityDataRoot(ZcDbDatabase* db) {
  return kxst::cachedDataRoot(m_roots, Resolve(db), kRootKey);
}

ZcDbObjectId KxStQuantityDataManager::quantityDataRegistry(ZcDbDatabase* db) {
  return kxst::treeEntry(quantityDataRoot(db), kRegistryKey);
}

ZcDbObjectId KxStQuantityDataManager::quantityDataGroupRoot(ZcDbDatabase* db) {
  return kxst::treeEntry(quantityDataRoot(db), kGroupKey);
}

KxDbQuantityDataRegistry* KxStQuantityDataManager::registry(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  const ZcDbObjectId id = quantityDataRegistry(db);
  KxDbQuantityDataRegistry* registry = nullptr;
  if (id.isNull() || zcdbOpenObject(registry, id, mode) != Zcad::eOk) return nullptr;
  return registry;
}

KxDbQuantityStorage* KxStQuantityDataManager::storage(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  return kxst::openStorageOf<KxDbQuantityStorage>(registry(mode, db), mode);
}

void KxStQuantityDataManager::getAllQuantityNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db) {
  Opened<KxDbQuantityDataRegistry> opened(registry(ZcDb::kForRead, db));
  if (opened.get() == nullptr) return;
  for (int i = 0; i < opened->count(); ++i) numbers.append(opened->at(i)->number());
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
  if (!objectGetPropertyNumberArray(entity, numbers)) return 0;
  return kxst::detachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

int KxStQuantityDataManager::objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group,
                                                       ZcDbDatabase* db) {
  ZcArray<int> numbers;
  if (!kxst::groupNumbers<KxDbQuantityDataGroup>(group, numbers)) return 0;
  return kxst::attachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

int KxStQuantityDataManager::objectErase(const ZcDbObjectId& entity) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, entity.database()));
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

int KxStQuantityDataManager::getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value,
                                      ZcDbDatabase* db) {
  Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForRead, db));
  return opened.get() != nullptr ? opened->getValue(entity, number, value) : 0;
}

int KxStQuantityDataManager::setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value,
                                      int update, ZcDbDatabase* db) {
  int result = 0;
  {
    Opened<KxDbQuantityStorage> opened(storage(ZcDb::kForWrite, db));
    if (opened.get() == nullptr) return 0;
    result = opened->setValue(entity, name, value);
  }
  if (update) kxst::touchAndRedraw(entity);
  return result;
}

int KxStQuantityDataManager::getValueForCaption(const ZcDbObjectId& entity, const CString& name,
                                                KxRsQuantityValue& value, ZcDbDatabase* db) {
  return getValue(entity, name, value, db);
}

int KxStQuantityDataManager::getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db) {
  if (name.Left(3) != L"SD:") return 0;
  Opened<KxDbQuantityDataRegistry> opened(registry(ZcDb::kForRead, db));
  if (opened.get() == nullptr) return 0;
  return kxst::madeValue(opened->atName(name.Mid(3)), value);
}

int KxStQuantityDataManager::createDataConnection() {
  ZcDbObjectIdArray entities;
  getAllObjectIdArray(entities, nullptr);
  kxst::attachReactor(entities, m_pReactor);
  return 1;
}

int KxStQuantityDataManager::quantityIsConnectionExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(kQuantityApplication, entity, number);
}

int KxStQuantityDataManager::quantityAppendConnection(const ZcDbObjectId& entity, int number,
                                                      ZcDbObjectReactor* reactor) {
  return kxst::tagAppend(kQuantityApplication, entity, number, reactor);
}

int KxStQuantityDataManager::quantityRemoveConnection(const ZcDbObjectId& entity, int number) {
  return kxst::tagRemove(kQuantityApplication, entity, number);
}

int KxStQuantityDataManager::quantityGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(kQuantityApplication, entity, numbers);
}
