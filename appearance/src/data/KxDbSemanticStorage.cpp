// The central store of semantic values and its per-number records.
#include <appearance/KxDbSemanticStorage.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbSemanticPropertyGroup.h>
#include <appearance/KxGeDwgIO.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxStSemanticDataManager.h>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include "KxStInternal.h"
#include "KxStNumberStorage.h"

// Stores semantic values, held as COleVariant, by property number and then by entity. The storage
// object forwards to the shared NumberStorage template with its m_records, and each record
// forwards to the kxst helpers with its m_values. SemanticTwin supplies what differs from the
// quantity side, above all a range test for values. The manager adds and removes the connections
// between entities and property numbers as entities are attached and detached.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSemanticStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBSEMANTICSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений семантики", KxStAppTextStyle::kCompactLabel))

namespace {

// The semantic side of the storage the twins share: its types, the
// property's range test for values, and the semantic group root.
struct SemanticTwin {
  using Storage = KxDbSemanticStorage;
  using Record = KxRsSemanticStorageValue;
  using Registry = KxDbDataPropertySet;
  using Group = KxDbSemanticPropertyGroup;
  // Asks the property itself whether the value lies in its range; the quantity side accepts every
  // value at this point.
  static bool accepts(const KxRsDataProperty& property, const COleVariant& value) {
    return property.checkValueByRange(value);
  }
  // Fetches the group root for the given database from the semantic manager, the counterpart of
  // the quantity manager's call.
  static ZcDbObjectId groupRoot(ZcDbDatabase* db) {
    return KxStSemanticDataManager::instance()->semanticDataGroupRoot(db);
  }
};

using Semantics = kxst::NumberStorage<SemanticTwin>;

// Adapts the variant filing to the plain function form that writeHeld takes. What it writes must
// match what ReadSemanticValue reads, or the values after it would be read from the wrong place.
void WriteSemanticValue(ZcDbDwgFiler* filer, const COleVariant& value) { KxGeDwgIO::outFields(filer, value); }

// A kind the record does not store reads back as an empty value.
Zcad::ErrorStatus ReadSemanticValue(ZcDbDwgFiler* filer, COleVariant& value) {
  // The status returned is eOk in each case, so a value that comes back empty does not stop the
  // reading of those that follow.
  KxGeDwgIO::inFields(filer, value);
  return Zcad::eOk;
}

// Tags are changed by the storage itself: the manager's reactor stays out.
constexpr void (*kSemanticReactorSwitch)(int) = &KxStSemanticDataManager::setSemanticDataReactorActive;

}  // namespace

// ---------------------------------------------------------------- record

KxRsSemanticStorageValue::KxRsSemanticStorageValue(ZcDbObject* owner) : KxRsObject(owner) {}
// Records can be copied together with their values, while copying the storage object itself leaves
// its records out.
KxRsSemanticStorageValue::KxRsSemanticStorageValue(const KxRsSemanticStorageValue& other) = default;
KxRsSemanticStorageValue& KxRsSemanticStorageValue::operator=(const KxRsSemanticStorageValue& other) = default;
KxRsSemanticStorageValue::~KxRsSemanticStorageValue() = default;

int KxRsSemanticStorageValue::getValueByObjectId(const ZcDbObjectId& entity, COleVariant& value) const {
  return kxst::copyHeldValue(*this, m_values, entity, value);
}

int KxRsSemanticStorageValue::setValueByObjectId(const ZcDbObjectId& entity, const COleVariant& value) {
  return kxst::replaceHeldValue(*this, m_values, entity, value);
}

int KxRsSemanticStorageValue::isObjectExist(const ZcDbObjectId& entity) const {
  return kxst::holdsEntity(*this, m_values, entity);
}

int KxRsSemanticStorageValue::objectCount() const { return kxst::heldCount(*this, m_values); }

void KxRsSemanticStorageValue::getObjectIdArray(ZcDbObjectIdArray& ids) const {
  kxst::appendHeld(*this, m_values, ids);
}

// The owner is held as a general database object, so the cast gives null when it is absent or not
// a semantic storage.
KxDbSemanticStorage* KxRsSemanticStorageValue::storage() const {
  return dynamic_cast<KxDbSemanticStorage*>(ownerDbObject());
}

// Attaches an entity to this record. The first callback connects it to the property's number with
// the manager's reactor, the second gives the property's default as the starting value; both are
// left for attachHeld to run. A null property means nothing is attached.
void KxRsSemanticStorageValue::appendObject(const ZcDbObjectId& entity, const KxRsDataProperty* property) {
  if (property == nullptr) return;
  KxStSemanticDataManager* manager = KxStSemanticDataManager::instance();
  kxst::attachHeld(
      *this, m_values, entity, kSemanticReactorSwitch,
      [&] { return manager->semanticAppendConnection(entity, property->number(), manager->semanticDataReactor()); },
      [property] { return property->defaultValueVariant(); });
}

// The record does not supply the number itself, so the caller must pass the one this record is
// kept under; the manager removes the connection by it.
void KxRsSemanticStorageValue::removeObject(const ZcDbObjectId& entity, int number) {
  kxst::detachHeld(*this, m_values, entity, kSemanticReactorSwitch,
                   [&] { return KxStSemanticDataManager::instance()->semanticRemoveConnection(entity, number); });
}

// Only the held value is concerned: no reactor switch and no callback are passed, so the
// connection on the entity is not touched from here.
int KxRsSemanticStorageValue::eraseObject(const ZcDbObjectId& entity) {
  return kxst::eraseHeld(*this, m_values, entity);
}

// The callback names the one property number, so an entity's connections to other properties are
// left alone.
void KxRsSemanticStorageValue::removeAllObjects(int number) {
  kxst::detachAllHeld(*this, m_values, kSemanticReactorSwitch, [number](const ZcDbObjectId& entity) {
    KxStSemanticDataManager::instance()->semanticRemoveConnection(entity, number);
  });
}

// Pairs with dwgInFields through the same version constant and the matching value functions; a
// change to one side needs the same change to the other.
Zcad::ErrorStatus KxRsSemanticStorageValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  return kxst::writeHeld(*this, filer, kCurrentVersionNumber, m_values, &WriteSemanticValue);
}

Zcad::ErrorStatus KxRsSemanticStorageValue::dwgInFields(ZcDbDwgFiler* filer) {
  return kxst::readHeld(*this, filer, kCurrentVersionNumber, m_values, &ReadSemanticValue);
}

// ---------------------------------------------------------------- storage

KxDbSemanticStorage::KxDbSemanticStorage() = default;
// Only the base part is copied, so the new storage does not take over the other's values.
KxDbSemanticStorage::KxDbSemanticStorage(const KxDbSemanticStorage& other) : KxDbStorage(other) {}
// The records of the target stay as they were, since only the base part is assigned.
KxDbSemanticStorage& KxDbSemanticStorage::operator=(const KxDbSemanticStorage& other) {
  KxDbStorage::operator=(other);
  return *this;
}
KxDbSemanticStorage::~KxDbSemanticStorage() = default;

KxDbDataPropertySet* KxDbSemanticStorage::propertySet(ZcDb::OpenMode mode) const {
  return Semantics::registry(*this, mode);
}

KxRsSemanticStorageValue* KxDbSemanticStorage::semanticValue(int number) const {
  return Semantics::record(*this, m_records, number);
}

// Counts by entity, while the int overload counts by property number, so the type of the argument
// decides which one is meant.
int KxDbSemanticStorage::referenceCount(const ZcDbObjectId& entity) const {
  return Semantics::holders(*this, m_records, entity);
}

int KxDbSemanticStorage::referenceCount(int number) const { return Semantics::heldBy(*this, m_records, number); }

void KxDbSemanticStorage::clearStorage() { Semantics::clear(*this, m_records); }

// Takes a number and not a property, so the property with its default value has to be found on the
// way to the record.
int KxDbSemanticStorage::appendObject(const ZcDbObjectId& entity, int number) {
  return Semantics::append(*this, m_records, entity, number);
}

int KxDbSemanticStorage::removeObject(const ZcDbObjectId& entity, int number) {
  return Semantics::remove(*this, m_records, entity, number);
}

// No number is given, so this concerns the entity in the storage as a whole and not under a single
// property.
int KxDbSemanticStorage::eraseObject(const ZcDbObjectId& entity) { return Semantics::erase(*this, m_records, entity); }

int KxDbSemanticStorage::getValue(const ZcDbObjectId& entity, const CString& propertyName, COleVariant& value) const {
  return Semantics::get(*this, m_records, entity, propertyName, value);
}

// The value has to pass SemanticTwin::accepts, the property's range test, which has no effect on
// the quantity side.
int KxDbSemanticStorage::setValue(const ZcDbObjectId& entity, const CString& propertyName, const COleVariant& value) {
  return Semantics::set(*this, m_records, entity, propertyName, value);
}

void KxDbSemanticStorage::getObjectIdArray(int number, ZcDbObjectIdArray& ids) const {
  Semantics::entities(*this, m_records, number, ids);
}

// The property set is passed in by the caller, so it does not have to be opened through
// propertySet.
void KxDbSemanticStorage::updateStorage(KxDbDataPropertySet* registry) {
  Semantics::update(*this, m_records, registry);
}

Zcad::ErrorStatus KxDbSemanticStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // Base fields are written ahead of the records and a failure stops here; dwgInFields reads in
  // the same order.
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgOutFields(filer); es != Zcad::eOk) return es;
  return Semantics::writeFields(filer, m_records);
}

Zcad::ErrorStatus KxDbSemanticStorage::dwgInFields(ZcDbDwgFiler* filer) {
  // Loading replaces the object's content, so write access is required before the base part is
  // read.
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgInFields(filer); es != Zcad::eOk) return es;
  return Semantics::readFields(*this, filer, m_records);
}

// As every storage: nothing while undoing.
Zcad::ErrorStatus KxDbSemanticStorage::subErase(bool erasing) { return KxDbStorage::subErase(erasing); }
