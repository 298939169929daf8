// The central store of quantity values and its per-number records.
#include <appearance/KxDbQuantityStorage.h>

#include <appearance/KxDbQuantityDataGroup.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxStQuantityDataManager.h>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include "KxStInternal.h"
#include "KxStNumberStorage.h"

// Stores quantity values by definition number and, within a number, by entity. The storage object
// hands its m_records to the shared NumberStorage template, which QuantityTwin fits to the
// quantity types, and each record hands its m_values to the shared kxst helpers. Attaching and
// detaching an entity also involves the manager, which adds or removes the connection between
// entity and number. Most methods here only forward, so a change of behaviour in the shared code
// reaches the quantity and semantic storages alike.
ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBQUANTITYSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений объмов работ", KxStAppTextStyle::kCompactLabel))

namespace {

// The quantity side of the storage the twins share: its types, no range
// test for values, and the quantity group root.
struct QuantityTwin {
  using Storage = KxDbQuantityStorage;
  using Record = KxRsQuantityStorageValue;
  using Registry = KxDbQuantityDataRegistry;
  using Group = KxDbQuantityDataGroup;
  // Quantity values have no range test.
  static bool accepts(const KxRsQuantityDefinition&, const KxRsQuantityValue&) { return true; }
  // The root comes from the manager for the given database, so the shared template needs no
  // knowledge of the manager's class.
  static ZcDbObjectId groupRoot(ZcDbDatabase* db) {
    return KxStQuantityDataManager::instance()->quantityDataGroupRoot(db);
  }
};

using Quantities = kxst::NumberStorage<QuantityTwin>;

// Turns the value's own filing method into a plain function, the form in which writeHeld takes it;
// ReadQuantityValue does the same for readHeld.
void WriteQuantityValue(ZcDbDwgFiler* filer, const KxRsQuantityValue& value) { value.dwgOutFields(filer); }
// Passes the value's status on, so a failed read is visible to readHeld.
Zcad::ErrorStatus ReadQuantityValue(ZcDbDwgFiler* filer, KxRsQuantityValue& value) { return value.dwgInFields(filer); }

// Tags are changed by the storage itself: the manager's reactor stays out.
constexpr void (*kQuantityReactorSwitch)(int) = &KxStQuantityDataManager::setQuantityDataReactorActive;

}  // namespace

// ---------------------------------------------------------------- record

KxRsQuantityStorageValue::KxRsQuantityStorageValue(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsQuantityStorageValue::~KxRsQuantityStorageValue() = default;

int KxRsQuantityStorageValue::getValueByObjectId(const ZcDbObjectId& entity, KxRsQuantityValue& value) const {
  return kxst::copyHeldValue(*this, m_values, entity, value);
}

int KxRsQuantityStorageValue::setValueByObjectId(const ZcDbObjectId& entity, const KxRsQuantityValue& value) {
  return kxst::replaceHeldValue(*this, m_values, entity, value);
}

int KxRsQuantityStorageValue::isObjectExist(const ZcDbObjectId& entity) const {
  return kxst::holdsEntity(*this, m_values, entity);
}

int KxRsQuantityStorageValue::objectCount() const { return kxst::heldCount(*this, m_values); }

void KxRsQuantityStorageValue::getObjectIdArray(ZcDbObjectIdArray& ids) const {
  kxst::appendHeld(*this, m_values, ids);
}

// Gives null when the record has no owner or its owner is not a quantity storage.
KxDbQuantityStorage* KxRsQuantityStorageValue::storage() const {
  return dynamic_cast<KxDbQuantityStorage*>(ownerDbObject());
}

// Attaches an entity to this record, with the connection and the starting value supplied as
// callbacks so that the shared helper decides when they run. The starting value is the
// definition's default. Without a definition there is neither a number nor a default, and nothing
// happens.
void KxRsQuantityStorageValue::appendObject(const ZcDbObjectId& entity, const KxRsQuantityDefinition* definition) {
  if (definition == nullptr) return;
  KxStQuantityDataManager* manager = KxStQuantityDataManager::instance();
  kxst::attachHeld(
      *this, m_values, entity, kQuantityReactorSwitch,
      [&] { return manager->quantityAppendConnection(entity, definition->number(), manager->quantityDataReactor()); },
      [definition] { return definition->defaultQuantityValue(); });
}

// The number comes from the caller because the connection on the entity is identified by it, and
// the manager needs both to remove it.
void KxRsQuantityStorageValue::removeObject(const ZcDbObjectId& entity, int number) {
  kxst::detachHeld(*this, m_values, entity, kQuantityReactorSwitch,
                   [&] { return KxStQuantityDataManager::instance()->quantityRemoveConnection(entity, number); });
}

// Takes no number and passes no callback, so unlike removeObject it does not ask the manager to
// remove the connection.
int KxRsQuantityStorageValue::eraseObject(const ZcDbObjectId& entity) {
  return kxst::eraseHeld(*this, m_values, entity);
}

// The callback runs per entity and removes the connection for this one number; connections of the
// same entity to other numbers are not named here.
void KxRsQuantityStorageValue::removeAllObjects(int number) {
  kxst::detachAllHeld(*this, m_values, kQuantityReactorSwitch, [number](const ZcDbObjectId& entity) {
    KxStQuantityDataManager::instance()->quantityRemoveConnection(entity, number);
  });
}

// Version, values and value writer go to the shared helper together. dwgInFields passes the same
// version constant and the matching reader, so a change to the value format has to be made on both
// sides.
Zcad::ErrorStatus KxRsQuantityStorageValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  return kxst::writeHeld(*this, filer, kCurrentVersionNumber, m_values, &WriteQuantityValue);
}

Zcad::ErrorStatus KxRsQuantityStorageValue::dwgInFields(ZcDbDwgFiler* filer) {
  return kxst::readHeld(*this, filer, kCurrentVersionNumber, m_values, &ReadQuantityValue);
}

// ---------------------------------------------------------------- storage

KxDbQuantityStorage::KxDbQuantityStorage() = default;
// Copies the base part only: the values in m_records are not taken over from the other storage.
KxDbQuantityStorage::KxDbQuantityStorage(const KxDbQuantityStorage& other) : KxDbStorage(other) {}
// Leaves the records out as well, so the target keeps those it had before the assignment.
KxDbQuantityStorage& KxDbQuantityStorage::operator=(const KxDbQuantityStorage& other) {
  KxDbStorage::operator=(other);
  return *this;
}
KxDbQuantityStorage::~KxDbQuantityStorage() = default;

KxDbQuantityDataRegistry* KxDbQuantityStorage::quantityRegistry(ZcDb::OpenMode mode) const {
  return Quantities::registry(*this, mode);
}

// Looks up the record of one definition number, the level below which values are kept by entity.
KxRsQuantityStorageValue* KxDbQuantityStorage::quantityValue(int number) const {
  return Quantities::record(*this, m_records, number);
}

// The argument type picks the question: an entity id asks about the records holding that entity,
// an int about what is held under that number.
int KxDbQuantityStorage::referenceCount(const ZcDbObjectId& entity) const {
  return Quantities::holders(*this, m_records, entity);
}

int KxDbQuantityStorage::referenceCount(int number) const { return Quantities::heldBy(*this, m_records, number); }

void KxDbQuantityStorage::clearStorage() { Quantities::clear(*this, m_records); }

// Works by number, while the record's own appendObject needs the definition; the shared template
// stands between the two.
int KxDbQuantityStorage::appendObject(const ZcDbObjectId& entity, int number) {
  return Quantities::append(*this, m_records, entity, number);
}

// Concerns one entity under one number, whereas eraseObject takes the entity alone.
int KxDbQuantityStorage::removeObject(const ZcDbObjectId& entity, int number) {
  return Quantities::remove(*this, m_records, entity, number);
}

int KxDbQuantityStorage::eraseObject(const ZcDbObjectId& entity) { return Quantities::erase(*this, m_records, entity); }

// Takes the definition's name where the overload below takes its number. Records are kept by
// number, so the name has to be resolved on the way.
int KxDbQuantityStorage::getValue(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value) const {
  return Quantities::get(*this, m_records, entity, name, value);
}

int KxDbQuantityStorage::getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value) const {
  return Quantities::get(*this, m_records, entity, number, value);
}

// Values can be set by name only; there is no overload by number as there is for reading.
int KxDbQuantityStorage::setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value) {
  return Quantities::set(*this, m_records, entity, name, value);
}

void KxDbQuantityStorage::getObjectIdArray(int number, ZcDbObjectIdArray& ids) const {
  Quantities::entities(*this, m_records, number, ids);
}

// Called by the registry's own updateStorage, which has this storage open for writing and passes
// itself, so the registry need not be looked up by id.
void KxDbQuantityStorage::updateStorage(KxDbQuantityDataRegistry* registry) {
  Quantities::update(*this, m_records, registry);
}

Zcad::ErrorStatus KxDbQuantityStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base fields come first and a failure there ends the writing, so no records follow an
  // incomplete base part. dwgInFields keeps the same order.
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgOutFields(filer); es != Zcad::eOk) return es;
  return Quantities::writeFields(filer, m_records);
}

Zcad::ErrorStatus KxDbQuantityStorage::dwgInFields(ZcDbDwgFiler* filer) {
  // Reading fills m_records, so the storage must be open for writing even though the file is only
  // read.
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgInFields(filer); es != Zcad::eOk) return es;
  return Quantities::readFields(*this, filer, m_records);
}

// As every storage: nothing while undoing.
Zcad::ErrorStatus KxDbQuantityStorage::subErase(bool erasing) { return KxDbStorage::subErase(erasing); }
