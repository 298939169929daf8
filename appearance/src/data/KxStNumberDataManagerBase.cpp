// The members of KxStNumberDataManagerBase and KxStNumberDataReactor, and
// their instances for the semantic and the quantity data managers.
#include <appearance/KxStNumberDataManagerBase.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxRsQuantityValue.h>
#include <appearance/KxStQuantityDataManager.h>
#include <appearance/KxStSemanticDataManager.h>

#include <db/Database.h>
#include <db/Entity.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStDataTags.h"
#include "KxStNumberDataManager.h"

// ---------------------------------------------------------------- reactor

template <class Manager>
void KxStNumberDataReactor<Manager>::erased(const ZcDbObject* object, bool erasing) {
  // The notice also comes with `erasing` false when an erased object is brought back; that case
  // changes nothing here. While the switch is off, erasures are ignored and not queued for later.
  if (!Manager::isReactorActive() || object == nullptr || !erasing) return;
  // Undo puts the storage back from its own undo record; changing it again
  // while the host replays that record would write over what it restores.
  if (object->isUndoing()) return;
  Manager::instance()->objectErase(object->objectId());
}

template <class Manager>
void KxStNumberDataReactor<Manager>::copied(const ZcDbObject*, const ZcDbObject*) {}

// ---------------------------------------------------------------- manager

template <class Kind>
int KxStNumberDataManagerBase<Kind>::s_reactorActive = 1;

// The manager owns one reactor and puts the same pointer on many entities, so the reactor has to
// live as long as any of them may still send notices.
template <class Kind>
KxStNumberDataManagerBase<Kind>::KxStNumberDataManagerBase(const KxStNumberDataNames& names)
    : m_names(names), m_pReactor(new Reactor()) {}

template <class Kind>
KxStNumberDataManagerBase<Kind>::~KxStNumberDataManagerBase() { delete m_pReactor; }

// The manager is built on the first call and lives until the program ends, which also keeps its
// reactor alive. Callers must not delete the pointer.
template <class Kind>
auto KxStNumberDataManagerBase<Kind>::instance() -> Manager* {
  static Manager manager;
  return &manager;
}

// The flag is a static of each instantiation, so switching off the semantic reactor leaves the
// quantity one running. The signature is the one kxst::ReactorOff takes.
template <class Kind>
void KxStNumberDataManagerBase<Kind>::setReactorActive(int active) { s_reactorActive = active; }

template <class Kind>
int KxStNumberDataManagerBase<Kind>::isReactorActive() { return s_reactorActive; }

// Drops the remembered data root, so the next lookup for this drawing searches the style tree
// again. A drawing that was never cached is no error.
template <class Kind>
void KxStNumberDataManagerBase<Kind>::forgetDatabase(ZcDbDatabase* db) { m_roots.erase(db); }

template <class Kind>
ZcDbObjectId KxStNumberDataManagerBase<Kind>::dataRoot(ZcDbDatabase* db) {
  // A null drawing becomes the working drawing here, and the methods below that take a drawing
  // rely on this by passing null straight through.
  return kxst::cachedDataRoot(m_roots, db != nullptr ? db : kxdbGetDb(), m_names.rootKey);
}

template <class Kind>
ZcDbObjectId KxStNumberDataManagerBase<Kind>::dataRegistry(ZcDbDatabase* db) {
  return kxst::treeEntry(dataRoot(db), m_names.registryKey);
}

template <class Kind>
ZcDbObjectId KxStNumberDataManagerBase<Kind>::dataGroupRoot(ZcDbDatabase* db) {
  return kxst::treeEntry(dataRoot(db), m_names.groupKey);
}

// Finds the registry by way of the cached data root. The caller must close the result, usually by
// handing it to kxst::Opened, and must expect null when the entry is missing or the open fails.
template <class Kind>
auto KxStNumberDataManagerBase<Kind>::openRegistry(ZcDb::OpenMode mode, ZcDbDatabase* db) -> Registry* {
  const ZcDbObjectId id = dataRegistry(db);
  Registry* registry = nullptr;
  if (id.isNull() || zcdbOpenObject(registry, id, mode) != Zcad::eOk) return nullptr;
  return registry;
}

template <class Kind>
auto KxStNumberDataManagerBase<Kind>::storage(ZcDb::OpenMode mode, ZcDbDatabase* db) -> Storage* {
  // The registry is opened in the same mode as the storage, so asking for write access fails if
  // the registry cannot be opened for write, even when the storage could. The registry is closed
  // again before the storage opens; the caller closes the storage.
  return kxst::openStorageOf<Storage>(openRegistry(mode, db), mode);
}

template <class Kind>
void KxStNumberDataManagerBase<Kind>::getAllNumberArray(ZcArray<int>& numbers, ZcDbDatabase* db) {
  kxst::Opened<Registry> opened(openRegistry(ZcDb::kForRead, db));
  if (opened.get() == nullptr) return;
  // Appends without clearing, so numbers already in the array stay in front.
  for (int i = 0; i < opened->count(); ++i) numbers.append(opened->at(i)->number());
}

template <class Kind>
void KxStNumberDataManagerBase<Kind>::getAllPropertyGroupArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  kxst::collectTreeEntries(dataGroupRoot(db), ids);
}

template <class Kind>
void KxStNumberDataManagerBase<Kind>::getPropertyObjectIdArray(int number, ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  kxst::Opened<Storage> opened(storage(ZcDb::kForRead, db));
  if (opened.get() != nullptr) opened->getObjectIdArray(number, ids);
}

template <class Kind>
void KxStNumberDataManagerBase<Kind>::getAllObjectIdArray(ZcDbObjectIdArray& ids, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  // The numbers are gathered first because storage() opens the registry again, and by then this
  // call has closed it. If A holds 3 and 5 and B holds 5, the result is A, B: A comes in through 3
  // and is skipped at 5.
  getAllNumberArray(numbers, db);
  kxst::collectEntities(storage(ZcDb::kForRead, db), numbers, ids);
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::objectAppendProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  kxst::Opened<Storage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->appendObject(entity, number) : 0;
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::objectRemoveProperty(const ZcDbObjectId& entity, int number, ZcDbDatabase* db) {
  kxst::Opened<Storage> opened(storage(ZcDb::kForWrite, db));
  return opened.get() != nullptr ? opened->removeObject(entity, number) : 0;
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::objectRemoveAll(const ZcDbObjectId& entity, ZcDbDatabase* db) {
  ZcArray<int> numbers;
  // The list of what to detach comes from the entity's own tags, not from the storage. An entity
  // without tags returns 0 before the storage is opened.
  if (!objectGetPropertyNumberArray(entity, numbers)) return 0;
  // Detaching stops at the first number that fails and does not put back those already removed, so
  // a 0 can mean a partly finished job.
  return kxst::detachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::objectAppendPropertyGroup(const ZcDbObjectId& entity, const ZcDbObjectId& group,
                                                               ZcDbDatabase* db) {
  ZcArray<int> numbers;
  // The group is read and closed before the storage opens. For a group of 4, 7 and 9 where 7
  // fails, 4 stays attached, 9 is not tried and the result is 0. An empty group gives 1 if the
  // storage opens.
  if (!kxst::groupNumbers<typename Kind::Group>(group, numbers)) return 0;
  return kxst::attachNumbers(storage(ZcDb::kForWrite, db), entity, numbers);
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::objectErase(const ZcDbObjectId& entity) {
  // The storage of the entity's own drawing: the working drawing's storage
  // does not hold an entity of another drawing, whose values would stay in
  // its own storage after it is erased.
  kxst::Opened<Storage> opened(storage(ZcDb::kForWrite, entity.database()));
  return opened.get() != nullptr ? opened->eraseObject(entity) : 0;
}

// Answers from the tags alone, without opening the registry or the storage, and so works for an
// erased entity too.
template <class Kind>
int KxStNumberDataManagerBase<Kind>::objectIsPropertyExist(const ZcDbObjectId& entity, int number) {
  return kxst::tagExists(m_names.application, entity, number);
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::objectGetPropertyNumberArray(const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  return kxst::tagNumbers(m_names.application, entity, numbers);
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::getValue(const ZcDbObjectId& entity, const CString& name, Value& value,
                                              ZcDbDatabase* db) {
  kxst::Opened<Storage> opened(storage(ZcDb::kForRead, db));
  return opened.get() != nullptr ? opened->getValue(entity, name, value) : 0;
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::setValue(const ZcDbObjectId& entity, const CString& name, const Value& value,
                                              int update, ZcDbDatabase* db) {
  int result = 0;
  {
    // The inner block closes the storage before the redraw, so that drawing code which reads the
    // storage does not find it open for write.
    kxst::Opened<Storage> opened(storage(ZcDb::kForWrite, db));
    if (opened.get() == nullptr) return 0;
    result = opened->setValue(entity, name, value);
  }
  // The redraw depends only on `update`, not on whether the value was stored; it is skipped when
  // the storage did not open.
  if (update) kxst::touchAndRedraw(entity);
  return result;
}

template <class Kind>
int KxStNumberDataManagerBase<Kind>::getPropertyKxStValue(const CString& name, KxStValue*& value, ZcDbDatabase* db) {
  // Only names with this exact, case-sensitive prefix are handled: "SD:Width" looks up "Width" in
  // the registry. On any failure the caller's pointer keeps its old value.
  if (name.Left(3) != L"SD:") return 0;
  kxst::Opened<Registry> opened(openRegistry(ZcDb::kForRead, db));
  if (opened.get() == nullptr) return 0;
  return kxst::madeValue(opened->atName(name.Mid(3)), value);
}

// Transient reactors are not saved with a drawing, so entities that got their values in an earlier
// session need the reactor put on again. This covers the working drawing only and returns 1 even
// when no entity was found.
template <class Kind>
int KxStNumberDataManagerBase<Kind>::createDataConnection() {
  ZcDbObjectIdArray entities;
  getAllObjectIdArray(entities, nullptr);
  kxst::attachReactor(entities, m_pReactor);
  return 1;
}

// Writes only the tag and, if one is given, the reactor; the storage is not touched. Use
// objectAppendProperty to attach a number together with its stored value.
template <class Kind>
int KxStNumberDataManagerBase<Kind>::appendConnection(const ZcDbObjectId& entity, int number,
                                                      ZcDbObjectReactor* reactor) {
  return kxst::tagAppend(m_names.application, entity, number, reactor);
}

// Takes away the tag but not the reactor, so the entity goes on sending erase notices, which its
// other numbers may still need.
template <class Kind>
int KxStNumberDataManagerBase<Kind>::removeConnection(const ZcDbObjectId& entity, int number) {
  return kxst::tagRemove(m_names.application, entity, number);
}

// The member bodies are defined in this source file, so other sources can link only against the
// kinds instantiated here. A further kind of manager needs its own pair of lines.
template class KxStNumberDataReactor<KxStSemanticDataManager>;
template class KxStNumberDataManagerBase<KxStSemanticDataKind>;
template class KxStNumberDataReactor<KxStQuantityDataManager>;
template class KxStNumberDataManagerBase<KxStQuantityDataKind>;
