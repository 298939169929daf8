// The object-data manager and its object reactor.
#include <appearance/KxStObjectDataManager.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbDataStorage.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStSemanticDataManager.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStXDataLinks.h>

#include <db/Database.h>
#include <db/Entity.h>
#include <db/Handle.h>
#include <db/Resbuf.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStDataTags.h"
#include "KxStNumberDataManager.h"

namespace {

// The links between objects and property sets are kept in the objects' extended data under this
// name. SetsOf and the kxstLabel calls below must use the same one, or the reactor no longer finds
// what the manager linked.
constexpr const wchar_t* kApplication = L"GENERAL_OBJECT_DATA";
constexpr const wchar_t* kObjectDataKey = L"General_Object_Data";

// A plain on/off flag, not a counter: after two nested switch-offs, the first switch-on makes the
// reactor live again.
int g_reactorActive = 1;

using kxst::Opened;

// The sets an object open at hand names in its extended data (the object
// may be open for write or notify, so it is not opened again).
ZcDbObjectIdArray SetsOf(const ZcDbObject* object) {
  ZcDbObjectIdArray ids;
  ZcDbDatabase* db = object->database();
  resbuf* data = object->xData(kApplication);
  // The walk uses its own pointer so that `data` still points at the head of the chain, which has
  // to be released as a whole. An object without a database yields no ids, since handles are
  // resolved through it.
  for (const resbuf* item = data; item != nullptr && db != nullptr; item = item->rbnext) {
    // Group code 1005 is a database handle filed as text; other items, such as the application
    // name that heads the chain, are passed over.
    if (item->restype != 1005 || item->resval.rstring == nullptr) continue;
    ZcDbHandle handle;
    if (!ZcDbHandle::parse(item->resval.rstring, handle)) continue;
    ZcDbObjectId id;
    // `false` keeps the database from making an id for a handle it does not know, so a link to a
    // set that did not come along is dropped. A set named twice is listed once.
    if (db->getZcDbObjectId(id, false, handle) == Zcad::eOk && !id.isNull() && !ids.contains(id)) ids.append(id);
  }
  zcutRelRb(data);
  return ids;
}

// The expression engine reads "OD:" variables through these.
ZcDbObjectId ExprSetByName(const CString& name) {
  return KxStObjectDataManager::instance()->propertySetIdByName(name, kxdbGetDb());
}
int ExprIsSemanticRegistry(const ZcDbObjectId& set) {
  Opened<KxDbDataPropertySet> opened(set, ZcDb::kForRead);
  return opened.get() != nullptr ? opened->isSemanticRegistry() : 0;
}
int ExprObjectDataValue(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property,
                        COleVariant& value) {
  return KxStObjectDataManager::instance()->getValue(object, set, property, value);
}

// Installs the expression sources for the life of the library.
struct ExpressionSourcesInstaller {
  ExpressionSourcesInstaller() {
    // Starts from the sources already installed and replaces three pointers, so those set
    // elsewhere stay in place.
    KxStExpressionDataSources sources = kxstExpressionDataSources();
    sources.propertySetIdByName = &ExprSetByName;
    sources.isSemanticRegistry = &ExprIsSemanticRegistry;
    sources.objectDataValue = &ExprObjectDataValue;
    kxstSetExpressionDataSources(&sources);
  }
  ~ExpressionSourcesInstaller() {
    KxStExpressionDataSources sources = kxstExpressionDataSources();
    // When another objectDataValue has been installed since, none of the three pointers is
    // cleared, so the later installation stays whole.
    if (sources.objectDataValue != &ExprObjectDataValue) return;
    sources.propertySetIdByName = nullptr;
    sources.isSemanticRegistry = nullptr;
    sources.objectDataValue = nullptr;
    kxstSetExpressionDataSources(&sources);
  }
};
const ExpressionSourcesInstaller g_installer;

}  // namespace

// ---------------------------------------------------------------- reactor

void KxStObjectDataReactor::erased(const ZcDbObject* object, bool erasing) {
  // `erasing` is false when an erase is undone; nothing is done then.
  if (!g_reactorActive || object == nullptr || !erasing) return;
  const ZcDbObjectId id = object->objectId();
  // Drops the object's entry from the storage of each linked set, one storage open at a time. The
  // links in the extended data are left alone.
  for (const ZcDbObjectId& set : SetsOf(object)) {
    Opened<KxDbDataStorage> storage(KxStObjectDataManager::instance()->storageByPropertySetId(set, ZcDb::kForWrite));
    if (storage.get() != nullptr) storage->removeObject(id);
  }
}

void KxStObjectDataReactor::copied(const ZcDbObject*, const ZcDbObject*) {}

// ---------------------------------------------------------------- manager

KxStObjectDataManager::KxStObjectDataManager() : m_pReactor(new KxStObjectDataReactor()) {}

// This one reactor is attached to the linked objects by pointer, so it has to live as long as they
// can still notify it.
KxStObjectDataManager::~KxStObjectDataManager() { delete m_pReactor; }

// Built on the first call, so callers do not depend on the order in which static objects are
// initialised.
KxStObjectDataManager* KxStObjectDataManager::instance() {
  static KxStObjectDataManager manager;
  return &manager;
}

KxStObjectDataManager* kxstObjectDataManager() { return KxStObjectDataManager::instance(); }

void KxStObjectDataManager::setObjectDataReactorActive(int active) { g_reactorActive = active; }

ZcDbObjectId KxStObjectDataManager::objectDataRoot(ZcDbDatabase* db) {
  return kxst::cachedDataRoot(m_roots, db, kObjectDataKey, L"KxStObjectDataManager", 297);
}

void KxStObjectDataManager::getAllPropertySetArray(ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) {
  Opened<KxDbTreeNode> root(objectDataRoot(db), ZcDb::kForRead);
  if (root.get() == nullptr) return;
  // Collected apart and then appended, so ids the caller already has in the array stay. If the
  // root does not open, the array is unchanged.
  ZcDbObjectIdArray sets;
  root->getObjectArray(sets, 1);
  ids.append(sets);
}

ZcDbObjectId KxStObjectDataManager::propertySetIdByName(const CString& name, ZcDbDatabase* db) {
  Opened<KxDbTreeNode> root(objectDataRoot(db), ZcDb::kForRead);
  if (root.get() == nullptr) return ZcDbObjectId::kNull;
  return root->at(name);
}

// Returns the storage open, and the caller must close it, here by handing it to Opened. The set
// itself is open just long enough to read the storage id. Null when the set does not open, has no
// storage or the storage cannot be opened in `mode`.
KxDbDataStorage* KxStObjectDataManager::storageByPropertySetId(const ZcDbObjectId& set, ZcDb::OpenMode mode) {
  ZcDbObjectId storageId;
  {
    Opened<KxDbDataPropertySet> opened(set, ZcDb::kForRead);
    if (opened.get() == nullptr) return nullptr;
    storageId = opened->storageId();
  }
  KxDbDataStorage* storage = nullptr;
  if (storageId.isNull() || zcdbOpenObject(storage, storageId, mode) != Zcad::eOk) return nullptr;
  return storage;
}

// The link in the extended data comes first, and the storage gets its entry after that succeeded;
// without a link, 0 is returned and the storage is untouched. The reactor is off while the object
// is changed. The result tells of the link, so it is 1 even if the storage does not open.
int KxStObjectDataManager::objectAppendPropertySet(const ZcDbObjectId& object, const ZcDbObjectId& set) {
  setObjectDataReactorActive(0);
  const int linked = kxstLabelAppendConnection(CString(kApplication), object, set, m_pReactor);
  setObjectDataReactorActive(1);
  if (!linked) return 0;
  Opened<KxDbDataStorage> storage(storageByPropertySetId(set, ZcDb::kForWrite));
  if (storage.get() != nullptr) storage->appendObject(object);
  return 1;
}

// Mirrors objectAppendPropertySet: link first, then the storage entry, so an object that was not
// linked returns 0 with its stored values untouched.
int KxStObjectDataManager::objectRemovePropertySet(const ZcDbObjectId& object, const ZcDbObjectId& set) {
  setObjectDataReactorActive(0);
  const int unlinked = kxstLabelRemoveConnection(CString(kApplication), object, set);
  setObjectDataReactorActive(1);
  if (!unlinked) return 0;
  Opened<KxDbDataStorage> storage(storageByPropertySetId(set, ZcDb::kForWrite));
  if (storage.get() != nullptr) storage->removeObject(object);
  return 1;
}

int KxStObjectDataManager::objectIsPropertySetExist(const ZcDbObjectId& object, const ZcDbObjectId& set) {
  return kxstLabelIsConnectionExist(CString(kApplication), object, set);
}

int KxStObjectDataManager::objectGetPropertySetArray(const ZcDbObjectId& object, ZcArray<ZcDbObjectId>& sets) {
  return kxstLabelGetConnectedIdArray(CString(kApplication), object, sets);
}

// Puts each property back to its default; the object stays linked to the set. Names and defaults
// are copied out first because the pointers from at() belong to the open set. The values are
// written with update 0, so the object is not redrawn.
int KxStObjectDataManager::objectClearDataPropertySet(const ZcDbObjectId& object, const ZcDbObjectId& set) {
  if (!objectIsPropertySetExist(object, set)) return 0;
  ZcArray<CString> names;
  ZcArray<COleVariant> defaults;
  {
    Opened<KxDbDataPropertySet> opened(set, ZcDb::kForRead);
    if (opened.get() == nullptr) return 0;
    for (int i = 0; i < opened->count(); ++i) {
      names.append(opened->at(i)->name());
      defaults.append(opened->at(i)->defaultValueVariant());
    }
  }
  // The set is closed before the values are written: the storage opens it.
  for (int i = 0; i < names.length(); ++i) setValue(object, set, names[i], defaults[i], 0);
  return 1;
}

// Removes the stored values but leaves the link in the extended data, unlike
// objectRemovePropertySet.
int KxStObjectDataManager::objectErased(const ZcDbObjectId& object, const ZcDbObjectId& set) {
  Opened<KxDbDataStorage> storage(storageByPropertySetId(set, ZcDb::kForWrite));
  if (storage.get() == nullptr) return 0;
  return storage->removeObject(object);
}

int KxStObjectDataManager::isSemanticRegistrySet(const ZcDbObjectId& set) const {
  const ZcDbObjectId registry = KxStSemanticDataManager::instance()->semanticDataRegistry(kxdbGetDb());
  // Without the null test, a null `set` would equal a missing registry and be taken for the
  // semantic one. The comparison is with the working drawing's registry.
  return !registry.isNull() && registry == set ? 1 : 0;
}

int KxStObjectDataManager::getValue(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property,
                                    COleVariant& value) {
  // Semantic values live in a storage of their own, so the registry's id has to be caught before
  // the lookup by property set. setValue branches the same way.
  if (isSemanticRegistrySet(set)) {
    Opened<KxDbSemanticStorage> storage(KxStSemanticDataManager::instance()->storage(ZcDb::kForRead, kxdbGetDb()));
    return storage.get() != nullptr ? storage->getValue(object, property, value) : 0;
  }
  Opened<KxDbDataStorage> storage(storageByPropertySetId(set, ZcDb::kForRead));
  if (storage.get() == nullptr) return 0;
  return storage->getValue(object, property, value);
}

void KxStObjectDataManager::touchAndRedraw(const ZcDbObjectId& object) { kxst::touchAndRedraw(object); }

int KxStObjectDataManager::setValue(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property,
                                    const COleVariant& value, int update) {
  if (isSemanticRegistrySet(set))
    return KxStSemanticDataManager::instance()->setValue(object, property, value, update, kxdbGetDb());
  // The inner block closes the storage before the redraw, so code that reads values while the
  // object is redrawn does not meet it open for write.
  int result = 0;
  {
    Opened<KxDbDataStorage> storage(storageByPropertySetId(set, ZcDb::kForWrite));
    if (storage.get() == nullptr) return 0;
    result = storage->setValue(object, property, value);
  }
  if (update) touchAndRedraw(object);
  return result;
}

int KxStObjectDataManager::copyValue(const ZcDbObjectId& source, const ZcDbObjectId& target, const ZcDbObjectId& set,
                                     const CString& property, int update) {
  // An empty property name stands for the whole set. The names are gathered and the set closed
  // before the storage is opened for write.
  ZcArray<CString> names;
  if (!property.IsEmpty()) {
    names.append(property);
  } else {
    Opened<KxDbDataPropertySet> opened(set, ZcDb::kForRead);
    if (opened.get() == nullptr) return 0;
    for (int i = 0; i < opened->count(); ++i) names.append(opened->at(i)->name());
  }
  {
    Opened<KxDbDataStorage> storage(storageByPropertySetId(set, ZcDb::kForWrite));
    if (storage.get() == nullptr) return 0;
    for (const CString& name : names) {
      COleVariant value;
      // A property the source has no value for is skipped, but a failed write ends the copy. With
      // A, B and C, where A is missing and B fails, the result is 0, C is not tried and the target
      // is not redrawn; values written earlier stay.
      if (!storage->getValue(source, name, value)) continue;
      if (!storage->setValue(target, name, value)) return 0;
    }
  }
  if (update) touchAndRedraw(target);
  return 1;
}

int KxStObjectDataManager::getValueForCaption(const ZcDbObjectId& object, const ZcDbObjectId& set,
                                              const CString& property, COleVariant& value) {
  if (const int result = getValue(object, set, property, value); result == 0) return result;
  // Booleans arrive as VT_I2, but so may other short integers, so the property's own type decides
  // below. When the set does not open, the raw value is kept and still counts as found.
  if (value.vt != VT_I2) return 1;
  Opened<KxDbDataPropertySet> opened(set, ZcDb::kForRead);
  if (opened.get() == nullptr) return 1;
  if (KxRsDataProperty* found = opened->atName(property); found != nullptr) {
    // The low byte alone picks the caption: 1 stays 1, while a variant true of -1 (0xFFFF) becomes
    // 255.
    if (KxRsDataPropertyBoolean* boolean = found->asBoolean(); boolean != nullptr)
      value = COleVariant(boolean->captionValue(value.iVal & 0xFF));
  }
  return 1;
}

int KxStObjectDataManager::getPropertyKxStValue(const CString& valueName, KxStValue*& value) {
  CString setName, propertyName;
  if (!KxStValue::getObjectDataValueName(valueName, setName, propertyName)) return 0;
  const ZcDbObjectId set = propertySetIdByName(setName, kxdbGetDb());
  // The set must stay open until the value is made, as atName gives a pointer into it. An unknown
  // set name does not open and returns 0.
  Opened<KxDbDataPropertySet> opened(set, ZcDb::kForRead);
  if (opened.get() == nullptr) return 0;
  return kxst::madeValue(opened->atName(propertyName), value);
}

// kDataPropertyNone covers both a set that does not open and a property it does not have.
KxSt::DataPropertyType KxStObjectDataManager::propertyType(const ZcDbObjectId& set, const CString& property) {
  Opened<KxDbDataPropertySet> opened(set, ZcDb::kForRead);
  if (opened.get() == nullptr) return KxSt::kDataPropertyNone;
  const KxRsDataProperty* found = opened->atName(property);
  return found != nullptr ? found->propertyType() : KxSt::kDataPropertyNone;
}

int KxStObjectDataManager::convertValueNameToGuid(const ZcDbObjectId& set, const CString& property,
                                                  CString& guidText) {
  Opened<KxDbDataPropertySet> opened(set, ZcDb::kForRead);
  if (opened.get() == nullptr) return 0;
  return opened->getGuidByName(property, guidText);
}

// Reactors added by addReactor are not saved with a drawing, so linked objects read from a file
// have to be given theirs again. The users are gathered from the sets' own reference lists.
int KxStObjectDataManager::createDataConnection() {
  ZcDbObjectIdArray sets;
  getAllPropertySetArray(sets, kxdbGetDb());
  ZcDbObjectIdArray objects;
  for (const ZcDbObjectId& id : sets) {
    ZcDbObjectIdArray users;
    {
      Opened<KxDbDataPropertySet> set(id, ZcDb::kForRead);
      if (set.get() == nullptr) continue;
      set->referenceEntityGetArray(users);
    }
    // An object that uses two sets is listed once and so gets the reactor once in this run.
    for (const ZcDbObjectId& user : users)
      if (!objects.contains(user)) objects.append(user);
  }
  for (const ZcDbObjectId& id : objects) {
    Opened<ZcDbObject> object(id, ZcDb::kForRead);
    if (object.get() != nullptr) object->addReactor(m_pReactor);
  }
  return 1;
}
