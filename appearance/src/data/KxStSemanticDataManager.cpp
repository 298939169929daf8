// The semantic-data manager and its object reactor.
#include <appearance/KxStSemanticDataManager.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStObjectDataManager.h>

#include <db/Database.h>
#include <db/Entity.h>
#include <mfc/CArray.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStDataTags.h"
#include "KxStNumberDataManager.h"

namespace {

constexpr const wchar_t* kSemanticApplication = L"GENERAL_SEMANTIC_DATA";
constexpr const wchar_t* kSemanticRootKey = L"General_Semantic_Data";
constexpr const wchar_t* kSemanticRegistryKey = L"General_Semantic_Data_Registry";
constexpr const wchar_t* kSemanticGroupKey = L"General_Semantic_Data_Group";

int gSemanticReactorActive = 1;

using kxst::Opened;

ZcDbDatabase* SemanticDatabase(ZcDbDatabase* db) { return db != nullptr ? db : kxdbGetDb(); }

KxStSemanticDataManager* SemanticManager() { return KxStSemanticDataManager::instance(); }

// --- the sources installed for the object-data manager, expressions and
// feature data ---
ZcDbObjectId RegistryOfWorkingDrawing() { return SemanticManager()->semanticDataRegistry(nullptr); }
int SemanticGet(const ZcDbObjectId& object, const CString& property, COleVariant& value) {
  return SemanticManager()->getValue(object, property, value, nullptr);
}
int SemanticSet(const ZcDbObjectId& object, const CString& property, const COleVariant& value, int update) {
  return SemanticManager()->setValue(object, property, value, update, nullptr);
}
void SemanticNumbers(ZcDbDatabase* db, ZcArray<int>& numbers) { SemanticManager()->getAllPropertyNumberArray(numbers, db); }
ZcDbObjectId ObjectDataRoot(ZcDbDatabase* db) { return KxStObjectDataManager::instance()->objectDataRoot(db); }
ZcDbObjectId SemanticRoot(ZcDbDatabase* db) { return SemanticManager()->semanticDataRoot(db); }
ZcDbObjectId SemanticRegistry(ZcDbDatabase* db) { return SemanticManager()->semanticDataRegistry(db); }
void NumericPropertyNames(const ZcDbObjectId& setId, CStringArray& names) {
  Opened<KxDbDataPropertySet> set(setId, ZcDb::kForRead);
  if (set.get() == nullptr) return;
  for (int i = 0; i < set->count(); ++i) {
    const KxRsDataProperty* property = set->at(i);
    const KxSt::DataPropertyType kind = property->propertyType();
    if (kind == KxSt::kDataPropertyInteger || kind == KxSt::kDataPropertyDouble)
      names.Add(property->nameForExpression());
  }
}

struct SourcesInstaller {
  SourcesInstaller() { KxStSemanticDataManager::installDataSources(); }
  ~SourcesInstaller() {
    KxStExpressionDataSources expression = kxstExpressionDataSources();
    if (expression.semanticValue == &SemanticGet) {
      expression.semanticValue = nullptr;
      kxstSetExpressionDataSources(&expression);
    }
    if (kxstFeatureDataSources().semanticDataRoot == &SemanticRoot) kxstSetFeatureDataSources(nullptr);
    KxStObjectDataManager::setSemanticValueAccess(nullptr);
  }
};
const SourcesInstaller gSemanticSourcesInstaller;

}  // namespace

void KxStSemanticDataManager::installDataSources() {
  KxStSemanticValueAccess access;
  access.registryId = &RegistryOfWorkingDrawing;
  access.getValue = &SemanticGet;
  access.setValue = &SemanticSet;
  KxStObjectDataManager::setSemanticValueAccess(&access);

  KxStExpressionDataSources expression = kxstExpressionDataSources();
  expression.semanticValue = &SemanticGet;
  kxstSetExpressionDataSources(&expression);

  KxStFeatureDataSources feature = kxstFeatureDataSources();
  feature.semanticPropertyNumbers = &SemanticNumbers;
  feature.objectDataRoot = &ObjectDataRoot;
  feature.semanticDataRoot = &SemanticRoot;
  feature.semanticDataRegistry = &SemanticRegistry;
  feature.numericPropertyNames = &NumericPropertyNames;
  kxstSetFeatureDataSources(&feature);
}

// ---------------------------------------------------------------- reactor

void KxStSemanticDataReactor::erased(const ZcDbObject* object, bool erasing) {
  if (!KxStSemanticDataManager::isSemanticDataReactorActive() || object == nullptr) return;
  // Undo brings the storage back through its own undo record.
  if (object->isUndoing()) return;
  kxst::entityErased(SemanticManager()->storage(ZcDb::kForWrite, object->database()), object, erasing);
}

void KxStSemanticDataReactor::copied(const ZcDbObject* object, const ZcDbObject* copy) {
  if (!KxStSemanticDataManager::isSemanticDataReactorActive() || object == nullptr || copy == nullptr) return;
  if (copy->database() != object->database() || copy->objectId().isNull()) return;
  const ZcArray<int> numbers = kxst::tagNumbersOf(kSemanticApplication, copy);
  if (numbers.isEmpty()) return;
  if (kxst::entityCopied(SemanticManager()->storage(ZcDb::kForWrite, object->database()), object, copy, numbers))
    copy->addReactor(this);
}

// ---------------------------------------------------------------- manager

KxStSemanticDataManager::KxStSemanticDataManager() : m_pReactor(new KxStSemanticDataReactor()) {}
KxStSemanticDataManager::~KxStSemanticDataManager() { delete m_pReactor; }

KxStSemanticDataManager* KxStSemanticDataManager::instance() {
  static KxStSemanticDataManager manager;
  return &manager;
}

KxStSemanticDataManager* kxstSemanticDataManager() { return KxStSemanticDataManager::instance(); }

void KxStSemanticDataManager::setSemanticDataReactorActive(int active) { gSemanticReactorActive = active; }
int KxStSemanticDataManager::isSemanticDataReactorActive() { return gSemanticReactorActive; }

void KxStSemanticDataManager::forgetDatabase(ZcDbDatabase* db) { m_roots.erase(db); }

ZcDbObjectId KxStSemanticDataManager::semanticDataRoot(ZcDbDatabase* db) {
  return kxst::cachedDataRoot(m_roots, SemanticDatabase(db), kSemanticRootKey);
}

ZcDbObjectId KxStSemanticDataManager::semanticDataRegistry(ZcDbDatabase* db) {
  return kxst::treeEntry(semanticDataRoot(db), kSemanticRegistryKey);
}

ZcDbObjectId KxStSemanticDataManager::semanticDataGroupRoot(ZcDbDatabase* db) {
  return kxst::treeEntry(semanticDataRoot(db), kSemanticGroupKey);
}

KxDbDataPropertySet* KxStSemanticDataManager::propertySet(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  const ZcDbObjectId id = semanticDataRegistry(db);
  KxDbDataPropertySet* set = nullptr;
  if (id.isNull() || zcdbOpenObject(set, id, mode) != Zcad::eOk) return nullptr;
  return set;
}

KxDbSemanticStorage* KxStSemanticDataManager::storage(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  return kxst::openStorageOf<KxDbSemanticStorage>(propertySet(mode, db), mode);
}

void KxStSemanticDataManager::getAllPropertyNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db) {
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForRead, db));
  if (set.get() == nullptr) return;
  for (int i = 0; i < set->count(); ++i) numbers.append(set->at(i)->number());
}

void KxStSemanticDataManager::getAllPropertyGroupArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  kxst::collectTreeEntries(semanticDataGroupRoot(db), ids);
}

void KxStSemanticDataManager::getPropertyObjectIdArray(int number, ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForRead, db));
  if (opened.get() != nullptr) opened->getObjectIdArray(number, ids);
}

void KxStSemanticDataManager::getAllObjectIdArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  getAllPropertyNumberArray(numbers, db);
  kxst::collectEntities(storage(ZcDb::kForRead, db), numbers, ids);
}

int KxStSemanticDataManager::objectAppendProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->appendObject(entity, number) : 0;
}

int KxStSemanticDataManager::objectRemoveProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->removeObject(entity, number) : 0;
}

int KxStSemanticDataManager::objectRemoveAll(const ZcDbObjectId& entity, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  if (!objectGetPropertyNumberArray(entity, numbers)) return 0;
  return kxst::detachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

int KxStSemanticDataManager::objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group,
                                                       ZcDbDatabase* db) {
  ZcArray<int> numbers;
  if (!kxst::groupNumbers<KxDbSemanticPropertyGroup>(group, numbers)) return 0;
  return kxst::attachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

int KxStSemanticDataManager::objectErase(const ZcDbObjectId& entity) {
  Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForWrite, entity.database()));
  return opened.get() != nullptr ? opened->eraseObject(entity) : 0;
}

int KxStSemanticDataManager::objectIsPropertyExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(kSemanticApplication, entity, number);
}

int KxStSemanticDataManager::objectGetPropertyNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(kSemanticApplication, entity, numbers);
}

int KxStSemanticDataManager::getValue(const ZcDbObjectId& entity, const CString& name, COleVariant& value,
                                      ZcDbDatabase* db) {
  Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForRead, db));
  return opened.get() != nullptr ? opened->getValue(entity, name, value) : 0;
}

int KxStSemanticDataManager::setValue(const ZcDbObjectId& entity, const CString& name, const COleVariant& value,
                                      int update, ZcDbDatabase* db) {
  int result = 0;
  {
    Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForWrite, db));
    if (opened.get() == nullptr) return 0;
    result = opened->setValue(entity, name, value);
  }
  if (update) kxst::touchAndRedraw(entity);
  return result;
}

int KxStSemanticDataManager::getValueForCaption(const ZcDbObjectId& entity, const CString& name, COleVariant& value,
                                                ZcDbDatabase* db) {
  if (!getValue(entity, name, value, db)) return 0;
  if (value.vt != VT_I2) return 1;
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForRead, db));
  if (set.get() == nullptr) return 1;
  if (KxRsDataProperty* property = set->atName(name); property != nullptr) {
    if (KxRsDataPropertyBoolean* boolean = property->asBoolean(); boolean != nullptr)
      value = COleVariant(boolean->captionValue(value.iVal & 0xFF));
  }
  return 1;
}

int KxStSemanticDataManager::getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db) {
  if (name.Left(3) != L"SD:") return 0;
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForRead, db));
  if (set.get() == nullptr) return 0;
  return kxst::madeValue(set->atName(name.Mid(3)), value);
}

int KxStSemanticDataManager::createDataConnection() {
  ZcDbObjectIdArray entities;
  getAllObjectIdArray(entities, nullptr);
  kxst::attachReactor(entities, m_pReactor);
  return 1;
}

int KxStSemanticDataManager::semanticIsConnectionExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(kSemanticApplication, entity, number);
}

int KxStSemanticDataManager::semanticAppendConnection(const ZcDbObjectId& entity, int number,
                                                      ZcDbObjectReactor* reactor) {
  return kxst::tagAppend(kSemanticApplication, entity, number, reactor);
}

int KxStSemanticDataManager::semanticRemoveConnection(const ZcDbObjectId& entity, int number) {
  return kxst::tagRemove(kSemanticApplication, entity, number);
}

int KxStSemanticDataManager::semanticGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(kSemanticApplication, entity, numbers);
}
