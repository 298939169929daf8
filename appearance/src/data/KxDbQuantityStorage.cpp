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

ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBQUANTITYSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений объмов работ", KxStAppTextStyle::kCompactLabel))

namespace {

using kxst::Opened;

// Tags are changed by the storage itself: the manager's reactor stays out.
class ReactorOff : public kxst::ReactorOff {
public:
  ReactorOff() : kxst::ReactorOff(&KxStQuantityDataManager::setQuantityDataReactorActive) {}
};

void WriteQuantityValue(ZcDbDwgFiler* filer, const KxRsQuantityValue& value) { value.dwgOutFields(filer); }
Zcad::ErrorStatus ReadQuantityValue(ZcDbDwgFiler* filer, KxRsQuantityValue& value) { return value.dwgInFields(filer); }

}  // namespace

// ---------------------------------------------------------------- record

KxRsQuantityStorageValue::KxRsQuantityStorageValue(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsQuantityStorageValue::~KxRsQuantityStorageValue() = default;

int KxRsQuantityStorageValue::getValueByObjectId(const ZcDbObjectId& entity, KxRsQuantityValue& value) const {
  assertReadEnabled();
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  ZcDbObject* owner = value.ownerDbObject();
  value = it->second;
  value.setOwnerDbObject(owner);
  return 1;
}

int KxRsQuantityStorageValue::setValueByObjectId(const ZcDbObjectId& entity, const KxRsQuantityValue& value) {
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  assertWriteEnabled();
  it->second = value;
  it->second.setOwnerDbObject(ownerDbObject());
  return 1;
}

int KxRsQuantityStorageValue::isObjectExist(const ZcDbObjectId& entity) const {
  assertReadEnabled();
  return !entity.isNull() && m_values.count(entity) != 0 ? 1 : 0;
}

int KxRsQuantityStorageValue::objectCount() const {
  assertReadEnabled();
  return static_cast<int>(m_values.size());
}

void KxRsQuantityStorageValue::getObjectIdArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  for (const auto& entry : m_values) ids.append(entry.first);
}

KxDbQuantityStorage* KxRsQuantityStorageValue::storage() const {
  return dynamic_cast<KxDbQuantityStorage*>(ownerDbObject());
}

void KxRsQuantityStorageValue::appendObject(const ZcDbObjectId& entity, const KxRsQuantityDefinition* definition) {
  if (definition == nullptr || isObjectExist(entity)) return;
  KxStQuantityDataManager* manager = KxStQuantityDataManager::instance();
  int tagged = 0;
  {
    ReactorOff off;
    tagged = manager->quantityAppendConnection(entity, definition->number(), manager->quantityDataReactor());
  }
  if (!tagged) return;
  assertWriteEnabled();
  KxRsQuantityValue value = definition->defaultQuantityValue();
  value.setOwnerDbObject(ownerDbObject());
  m_values.insert_or_assign(entity, value);
}

void KxRsQuantityStorageValue::removeObject(const ZcDbObjectId& entity, int number) {
  int untagged = 0;
  {
    ReactorOff off;
    untagged = KxStQuantityDataManager::instance()->quantityRemoveConnection(entity, number);
  }
  if (!untagged) return;
  assertWriteEnabled();
  m_values.erase(entity);
}

int KxRsQuantityStorageValue::eraseObject(const ZcDbObjectId& entity) {
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  assertWriteEnabled();
  m_values.erase(it);
  return 1;
}

void KxRsQuantityStorageValue::removeAllObjects(int number) {
  ReactorOff off;
  kxst::removeAllValues(
      m_values, [number](const ZcDbObjectId& entity) { KxStQuantityDataManager::instance()->quantityRemoveConnection(entity, number); }, [this] { assertWriteEnabled(); });
}



Zcad::ErrorStatus KxRsQuantityStorageValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  return kxst::writeRecordFields(filer, kCurrentVersionNumber, m_values, &WriteQuantityValue);
}

Zcad::ErrorStatus KxRsQuantityStorageValue::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  const Zcad::ErrorStatus es = kxst::readRecordFields(filer, kCurrentVersionNumber, m_values, &ReadQuantityValue);
  if (es != Zcad::eOk) return es;
  for (auto& entry : m_values) entry.second.setOwnerDbObject(ownerDbObject());
  return es;
}

// ---------------------------------------------------------------- storage

KxDbQuantityStorage::KxDbQuantityStorage() = default;
KxDbQuantityStorage::KxDbQuantityStorage(const KxDbQuantityStorage& other) : KxDbStorage(other) {}
KxDbQuantityStorage& KxDbQuantityStorage::operator=(const KxDbQuantityStorage& other) {
  KxDbStorage::operator=(other);
  return *this;
}
KxDbQuantityStorage::~KxDbQuantityStorage() = default;

KxDbQuantityDataRegistry* KxDbQuantityStorage::quantityRegistry(ZcDb::OpenMode mode) const {
  KxDbQuantityDataRegistry* registry = nullptr;
  if (ownerId().isNull() || zcdbOpenObject(registry, ownerId(), mode) != Zcad::eOk) return nullptr;
  return registry;
}

KxRsQuantityStorageValue* KxDbQuantityStorage::quantityValue(int number) const {
  assertReadEnabled();
  const auto it = m_records.find(number);
  return it != m_records.end() ? it->second.get() : nullptr;
}

int KxDbQuantityStorage::referenceCount(const ZcDbObjectId& entity) const {
  assertReadEnabled();
  int count = 0;
  for (const auto& entry : m_records) count += entry.second->isObjectExist(entity);
  return count;
}

int KxDbQuantityStorage::referenceCount(int number) const {
  const KxRsQuantityStorageValue* record = quantityValue(number);
  return record != nullptr ? record->objectCount() : 0;
}

void KxDbQuantityStorage::clearStorage() {
  assertWriteEnabled();
  m_records.clear();
}

void KxDbQuantityStorage::releaseEntity(const ZcDbObjectId& entity) {
  if (referenceCount(entity) != 0) return;
  Opened<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForWrite));
  if (registry.get() != nullptr) registry->referenceEntityRemove(entity);
}

int KxDbQuantityStorage::appendObject(const ZcDbObjectId& entity, int number) {
  assertWriteEnabled();
  KxRsQuantityStorageValue* record = quantityValue(number);
  if (record == nullptr) return 0;
  Opened<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForWrite));
  if (registry.get() == nullptr) return 0;
  if (const KxRsQuantityDefinition* definition = registry->atNumber(number); definition != nullptr) {
    record->appendObject(entity, definition);
    registry->referenceEntityAppend(entity);
  }
  return 1;
}

int KxDbQuantityStorage::removeObject(const ZcDbObjectId& entity, int number) {
  assertWriteEnabled();
  KxRsQuantityStorageValue* record = quantityValue(number);
  if (record == nullptr || !record->isObjectExist(entity)) return 0;
  record->removeObject(entity, number);
  releaseEntity(entity);
  return 1;
}

int KxDbQuantityStorage::eraseObject(const ZcDbObjectId& entity) {
  assertWriteEnabled();
  for (auto& entry : m_records) entry.second->eraseObject(entity);
  releaseEntity(entity);
  return 1;
}

int KxDbQuantityStorage::getValue(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value) const {
  assertReadEnabled();
  int number = 0;
  {
    Opened<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForRead));
    if (registry.get() == nullptr) return 0;
    number = registry->numberByName(name);
  }
  return getValue(entity, number, value);
}

int KxDbQuantityStorage::getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value) const {
  const KxRsQuantityStorageValue* record = quantityValue(number);
  return record != nullptr ? record->getValueByObjectId(entity, value) : 0;
}

int KxDbQuantityStorage::setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value) {
  assertWriteEnabled();
  int number = 0;
  {
    Opened<KxDbQuantityDataRegistry> registry(quantityRegistry(ZcDb::kForRead));
    if (registry.get() == nullptr) return 0;
    const KxRsQuantityDefinition* definition = registry->atName(name);
    if (definition == nullptr) return 0;
    number = definition->number();
  }
  KxRsQuantityStorageValue* record = quantityValue(number);
  return record != nullptr ? record->setValueByObjectId(entity, value) : 0;
}

void KxDbQuantityStorage::getObjectIdArray(int number, ZcDbObjectIdArray& ids) const {
  if (const KxRsQuantityStorageValue* record = quantityValue(number); record != nullptr) record->getObjectIdArray(ids);
}

void KxDbQuantityStorage::updateStorage(KxDbQuantityDataRegistry* registry) {
  if (registry == nullptr) return;
  assertWriteEnabled();
  const ZcArray<int> gone = kxst::syncNumberRecords(
      registry, m_records, [this] { return std::unique_ptr<KxRsQuantityStorageValue>(new KxRsQuantityStorageValue(this)); },
      [](int number, KxRsQuantityStorageValue& record, ZcDbObjectIdArray& released) {
        record.getObjectIdArray(released);
        record.removeAllObjects(number);
      },
      [this](const ZcDbObjectId& entity) { return referenceCount(entity); });
  if (gone.isEmpty()) return;
  // The groups of the storage's own drawing: those of the working drawing
  // belong to another registry, whose numbers this one must not remove.
  ZcDbDatabase* db = database() != nullptr ? database() : registry->database();
  kxst::dropNumbersFromGroups<KxDbQuantityDataGroup>(KxStQuantityDataManager::instance()->quantityDataGroupRoot(db), gone);
}

Zcad::ErrorStatus KxDbQuantityStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::writeNumberRecords(filer, kCurrentVersionNumber, m_records);
}

Zcad::ErrorStatus KxDbQuantityStorage::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::readNumberRecords(filer, kCurrentVersionNumber, m_records,
                                 [this] { return std::unique_ptr<KxRsQuantityStorageValue>(new KxRsQuantityStorageValue(this)); });
}

Zcad::ErrorStatus KxDbQuantityStorage::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  return KxDbStyleObject::subErase(erasing);
}
