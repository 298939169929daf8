// The semantic-data manager: where its data live, the entity tags, the
// values and their captions, the reactor, and the data sources installed for
// the rest of the module.
#include <appearance/KxStSemanticDataManager.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStObjectDataManager.h>

#include <db/Database.h>
#include <mfc/CArray.h>
#include <mfc/Variant.h>

#include "KxStDataTags.h"
#include "KxStNumberDataManager.h"
#include "KxStSemanticDataSources.h"

namespace {

using kxst::Opened;

// Manages numbered semantic data on entities and offers those data to expressions and feature data
// through plain function pointers. The free functions below adapt the manager's methods to the
// pointer signatures; a static object installs them at load and withdraws them at unload. Inside
// the manager a call goes from the data root to the property set that serves as registry, and from
// there to the storage, while the numbers on an entity come from its tags. The single manager owns
// the reactor attached to the entities.
KxStSemanticDataManager* SemanticManager() { return KxStSemanticDataManager::instance(); }

// --- the sources installed for expressions and feature data ---
int SemanticGet(const ZcDbObjectId& object, const CString& property, COleVariant& value) {
  // The source signature has no database, so null is passed and semanticDataRoot() later replaces
  // it with the one kxdbGetDb() gives.
  return SemanticManager()->getValue(object, property, value, nullptr);
}
void SemanticNumbers(ZcDbDatabase* db, ZcArray<int>& numbers) {
  SemanticManager()->getAllPropertyNumberArray(numbers, db);
}
ZcDbObjectId ObjectDataRoot(ZcDbDatabase* db) { return KxStObjectDataManager::instance()->objectDataRoot(db); }
ZcDbObjectId SemanticRoot(ZcDbDatabase* db) { return SemanticManager()->semanticDataRoot(db); }
ZcDbObjectId SemanticRegistry(ZcDbDatabase* db) { return SemanticManager()->semanticDataRegistry(db); }
int SemanticForCaption(const ZcDbObjectId& object, const CString& property, COleVariant& value, ZcDbDatabase* db) {
  return SemanticManager()->getValueForCaption(object, property, value, db);
}
ZcDbObjectId SetByName(const CString& name, ZcDbDatabase* db) {
  return KxStObjectDataManager::instance()->propertySetIdByName(name, db);
}
int ObjectDataForCaption(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property,
                         COleVariant& value) {
  return KxStObjectDataManager::instance()->getValueForCaption(object, set, property, value);
}
// Adds the expression names of the integer and double properties to the list, which is not cleared
// first. A set with one integer, one boolean and one double property adds two names; a set that
// does not open adds none.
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

// Its lifetime is the point: the constructor runs while the library loads, the destructor while it
// unloads, when the function pointers would otherwise be left aiming at code that is gone.
struct SemanticSourcesInstaller {
  SemanticSourcesInstaller() { kxst::installSemanticDataSources(); }
  ~SemanticSourcesInstaller() {
    KxStExpressionDataSources expression = kxstExpressionDataSources();
    // Withdraws the pointer only if it is still the one installed here, so a source somebody else
    // has set meanwhile survives. The other expression sources are kept because the copied
    // structure is written back whole.
    if (expression.semanticValue == &SemanticGet) {
      expression.semanticValue = nullptr;
      kxstSetExpressionDataSources(&expression);
    }
    // One pointer stands for the whole group: if the semantic root is still the one from here, all
    // feature sources are reset together.
    if (kxstFeatureDataSources().semanticDataRoot == &SemanticRoot) kxstSetFeatureDataSources(nullptr);
  }
};
const SemanticSourcesInstaller gSemanticSourcesInstaller;

constexpr const wchar_t* kSemanticApplication = L"GENERAL_SEMANTIC_DATA";

}  // namespace

void kxst::installSemanticDataSources() {
  // Starts from a copy of the present sources, so fields not assigned here keep what was installed
  // before. Calling this again writes the same pointers and does no harm to the rest.
  KxStExpressionDataSources expression = kxstExpressionDataSources();
  expression.semanticValue = &SemanticGet;
  kxstSetExpressionDataSources(&expression);

  KxStFeatureDataSources feature = kxstFeatureDataSources();
  feature.semanticPropertyNumbers = &SemanticNumbers;
  feature.objectDataRoot = &ObjectDataRoot;
  feature.semanticDataRoot = &SemanticRoot;
  feature.semanticDataRegistry = &SemanticRegistry;
  feature.numericPropertyNames = &NumericPropertyNames;
  feature.semanticValueForCaption = &SemanticForCaption;
  feature.propertySetIdByName = &SetByName;
  feature.objectDataValueForCaption = &ObjectDataForCaption;
  // The structure is handed over only after all its fields are set, so the new sources take effect
  // in one step.
  kxstSetFeatureDataSources(&feature);
}

// ---------------------------------------------------------------- reactor

void KxStSemanticDataReactor::copied(const ZcDbObject*, const ZcDbObject*) {}

void KxStSemanticDataReactor::erased(const ZcDbObject* object, bool erasing) {
  // Passes the static flag, which setSemanticDataReactorActive() changes, along with the erasing
  // argument that tells an erase from its undoing.
  kxst::dropErasedEntity<KxStSemanticDataManager>(KxStSemanticDataManager::s_reactorActive, object, erasing);
}

// Empty because changed entities need no work here.
void KxStSemanticDataReactor::modified(const ZcDbObject*) {}

// ---------------------------------------------------------------- manager

int KxStSemanticDataManager::s_reactorActive = 1;

// Creates the one reactor that all connected entities share. The destructor deletes it, so it must
// not be deleted through semanticDataReactor().
KxStSemanticDataManager::KxStSemanticDataManager() : m_pReactor(new KxStSemanticDataReactor()) {}

KxStSemanticDataManager::~KxStSemanticDataManager() { delete m_pReactor; }

KxStSemanticDataManager* KxStSemanticDataManager::instance() {
  // Created on first use, which may already be a call through one of the installed sources.
  static KxStSemanticDataManager manager;
  return &manager;
}

KxStSemanticDataManager* kxstSemanticDataManager() { return KxStSemanticDataManager::instance(); }

void KxStSemanticDataManager::setSemanticDataReactorActive(int active) { s_reactorActive = active; }

ZcDbObjectId KxStSemanticDataManager::semanticDataRoot(ZcDbDatabase* db) {
  // Null becomes a real database here, before the cache in m_roots is consulted. Registry, group
  // root and storage all start from this method, so their callers may pass null as well.
  return kxst::cachedDataRoot(m_roots, db != nullptr ? db : kxdbGetDb(), L"General_Semantic_Data",
                              L"KxStSemanticDataManager", 240);
}

ZcDbObjectId KxStSemanticDataManager::semanticDataRegistry(ZcDbDatabase* db) {
  return kxst::dataRootEntry(semanticDataRoot(db), L"General_Semantic_Data_Registry", L"KxStSemanticDataManager",
                             255);
}

ZcDbObjectId KxStSemanticDataManager::semanticDataGroupRoot(ZcDbDatabase* db) {
  return kxst::dataRootEntry(semanticDataRoot(db), L"General_Semantic_Data_Group", L"KxStSemanticDataManager", 266);
}

KxDbDataPropertySet* KxStSemanticDataManager::propertySet(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  // The registry of semantic data is itself a property set, which is why NumericPropertyNames()
  // can read it like any other set. The result is open or null, and the caller must wrap it or
  // hand it to a helper.
  return kxst::openRegistryAt<KxDbDataPropertySet>(semanticDataRegistry(db), mode);
}

KxDbSemanticStorage* KxStSemanticDataManager::storage(ZcDb::OpenMode mode, ZcDbDatabase* db) {
  // Reaches the storage through the property set, opened in the same mode; a writable storage
  // therefore needs a writable property set too.
  return kxst::openStorageOf<KxDbSemanticStorage>(propertySet(mode, db), mode);
}

void KxStSemanticDataManager::getAllPropertyNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db) {
  kxst::registryNumbers(propertySet(ZcDb::kForRead, db), numbers);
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
  // The numbers known to the registry drive the search: entities are gathered from the storage
  // number by number, so they must be read first.
  getAllPropertyNumberArray(numbers, db);
  kxst::collectEntities(storage(ZcDb::kForRead, db), numbers, ids);
}

int KxStSemanticDataManager::objectAppendProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForWrite, db));
  // The storage does the work and its answer is passed on; 0 also stands for a storage that did
  // not open.
  return opened.get() != nullptr ? opened->appendObject(entity, number) : 0;
}

int KxStSemanticDataManager::objectRemoveProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->removeObject(entity, number) : 0;
}

int KxStSemanticDataManager::objectRemoveAll(const ZcDbObjectId& entity, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  // Reads the numbers from the entity's tags, so an entity without any costs no opening for
  // writing and gives 0.
  if (!objectGetPropertyNumberArray(entity, numbers)) return 0;
  return kxst::detachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

int KxStSemanticDataManager::objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group,
                                                       ZcDbDatabase* db) {
  ZcArray<int> numbers;
  // Copies the group's numbers out first; a group that yields none ends the call with 0 before the
  // storage is opened.
  if (!kxst::groupNumbers<KxDbSemanticPropertyGroup>(group, numbers)) return 0;
  return kxst::attachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

int KxStSemanticDataManager::objectErase(const ZcDbObjectId& entity) {
  // Takes no database from the caller and uses the storage of the kxdbGetDb() one.
  Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForWrite, kxdbGetDb()));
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
    // The block releases the storage before the redraw below, during which other code may want to
    // read the same data.
    Opened<KxDbSemanticStorage> opened(storage(ZcDb::kForWrite, db));
    if (opened.get() == nullptr) return 0;
    result = opened->setValue(entity, name, value);
  }
  // Depends on the caller's wish alone and not on the result of the write.
  if (update) kxst::touchAndRedraw(entity);
  return result;
}

int KxStSemanticDataManager::getValueForCaption(const ZcDbObjectId& entity, const CString& name, COleVariant& value,
                                                ZcDbDatabase* db) {
  // The raw value is read first, and its storage is released when getValue() returns, before the
  // property set is opened below. From here on the answer is 1, since a value is in hand even if
  // no caption can be found.
  if (!getValue(entity, name, value, db)) return 0;
  // Only a short can be a boolean property's stored value, so other types return as they are
  // without opening the property set.
  if (value.vt != VT_I2) return 1;
  Opened<KxDbDataPropertySet> set(propertySet(ZcDb::kForRead, db));
  if (set.get() == nullptr) return 1;
  // A short alone does not prove a boolean: the property has to exist under this name and be of
  // the boolean kind, otherwise the number stays. For a boolean the low byte picks the caption, so
  // a stored 1 asks for caption 1 and a stored -1 for caption 255.
  if (KxRsDataProperty* property = set->atName(name); property != nullptr) {
    if (KxRsDataPropertyBoolean* boolean = property->asBoolean(); boolean != nullptr)
      value = COleVariant(boolean->captionValue(value.iVal & 0xFF));
  }
  return 1;
}

int KxStSemanticDataManager::getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db) {
  // "SD:Height" is looked up as "Height"; a name without the exact prefix gives 0 and leaves the
  // pointer alone. The pointer must be initialised by the caller, because the last line tests it
  // in either case.
  if (name.Left(3) != L"SD:") return 0;
  Opened<KxDbDataPropertySet> opened(propertySet(ZcDb::kForRead, db));
  // An "SD:" name answers whether the caller's pointer holds a formatter
  // afterwards (one it brought counts too).
  if (opened.get() != nullptr) kxst::madeValue(opened->atName(name.Mid(3)), value);
  return value != nullptr ? 1 : 0;
}

int KxStSemanticDataManager::createDataConnection() {
  ZcDbObjectIdArray entities;
  // Null selects the kxdbGetDb() database. An empty result is no failure: the method still answers
  // 1.
  getAllObjectIdArray(entities, nullptr);
  kxst::attachReactor(entities, m_pReactor);
  return 1;
}

int KxStSemanticDataManager::semanticIsConnectionExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(kSemanticApplication, entity, number);
}

int KxStSemanticDataManager::semanticAppendConnection(const ZcDbObjectId& entity, int number,
                                                      ZcDbObjectReactor* reactor) {
  // Tags the entity under this manager's application name and passes the caller's reactor on; the
  // storage is not opened here.
  return kxst::tagAppend(kSemanticApplication, entity, number, reactor);
}

int KxStSemanticDataManager::semanticRemoveConnection(const ZcDbObjectId& entity, int number) {
  return kxst::tagRemove(kSemanticApplication, entity, number);
}

int KxStSemanticDataManager::semanticGetConnectedNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(kSemanticApplication, entity, numbers);
}

KxStSemanticDataReactor* KxStSemanticDataManager::semanticDataReactor() const { return m_pReactor; }
