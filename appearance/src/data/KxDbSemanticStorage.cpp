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

#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbSemanticStorage, L"KxDbStorage", 33, 4, 3071, L"KXDBSEMANTICSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Хранилище значений семантики", KxStAppTextStyle::kCompactLabel))

namespace {

using kxst::Opened;

// Tags are changed by the storage itself: the manager's reactor stays out.
class KxDbSemanticStorageReactorOff : public kxst::ReactorOff {
public:
  KxDbSemanticStorageReactorOff() : kxst::ReactorOff(&KxStSemanticDataManager::setSemanticDataReactorActive) {}
};

void WriteSemanticValue(ZcDbDwgFiler* filer, const COleVariant& value) { KxGeDwgIO::outFields(filer, value); }

// A kind the record does not store reads back as an empty value.
Zcad::ErrorStatus ReadSemanticValue(ZcDbDwgFiler* filer, COleVariant& value) {
  KxGeDwgIO::inFields(filer, value);
  return Zcad::eOk;
}

}  // namespace

// ---------------------------------------------------------------- record

KxRsSemanticStorageValue::KxRsSemanticStorageValue(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsSemanticStorageValue::KxRsSemanticStorageValue(const KxRsSemanticStorageValue& other) = default;
KxRsSemanticStorageValue& KxRsSemanticStorageValue::operator=(const KxRsSemanticStorageValue& other) = default;
KxRsSemanticStorageValue::~KxRsSemanticStorageValue() = default;

int KxRsSemanticStorageValue::getValueByObjectId(const ZcDbObjectId& entity, COleVariant& value) const {
  assertReadEnabled();
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  value = it->second;
  return 1;
}

int KxRsSemanticStorageValue::setValueByObjectId(const ZcDbObjectId& entity, const COleVariant& value) {
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  assertWriteEnabled();
  it->second = value;
  return 1;
}

int KxRsSemanticStorageValue::isObjectExist(const ZcDbObjectId& entity) const {
  assertReadEnabled();
  return !entity.isNull() && m_values.count(entity) != 0 ? 1 : 0;
}

int KxRsSemanticStorageValue::objectCount() const {
  assertReadEnabled();
  return static_cast<int>(m_values.size());
}

void KxRsSemanticStorageValue::getObjectIdArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  for (const auto& entry : m_values) ids.append(entry.first);
}

KxDbSemanticStorage* KxRsSemanticStorageValue::storage() const {
  return dynamic_cast<KxDbSemanticStorage*>(ownerDbObject());
}

void KxRsSemanticStorageValue::appendObject(const ZcDbObjectId& entity, const KxRsDataProperty* property) {
  if (property == nullptr || isObjectExist(entity)) return;
  KxStSemanticDataManager* manager = KxStSemanticDataManager::instance();
  int tagged = 0;
  {
    KxDbSemanticStorageReactorOff off;
    tagged = manager->semanticAppendConnection(entity, property->number(), manager->semanticDataReactor());
  }
  if (!tagged) return;
  assertWriteEnabled();
  m_values[entity] = property->defaultValueVariant();
}

void KxRsSemanticStorageValue::removeObject(const ZcDbObjectId& entity, int number) {
  int untagged = 0;
  {
    KxDbSemanticStorageReactorOff off;
    untagged = KxStSemanticDataManager::instance()->semanticRemoveConnection(entity, number);
  }
  if (!untagged) return;
  assertWriteEnabled();
  m_values.erase(entity);
}

int KxRsSemanticStorageValue::eraseObject(const ZcDbObjectId& entity) {
  const auto it = m_values.find(entity);
  if (entity.isNull() || it == m_values.end()) return 0;
  assertWriteEnabled();
  m_values.erase(it);
  return 1;
}

void KxRsSemanticStorageValue::removeAllObjects(int number) {
  KxDbSemanticStorageReactorOff off;
  kxst::removeAllValues(
      m_values, [number](const ZcDbObjectId& entity) { KxStSemanticDataManager::instance()->semanticRemoveConnection(entity, number); }, [this] { assertWriteEnabled(); });
}

Zcad::ErrorStatus KxRsSemanticStorageValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  return kxst::writeRecordFields(filer, kCurrentVersionNumber, m_values, &WriteSemanticValue);
}

Zcad::ErrorStatus KxRsSemanticStorageValue::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxst::readRecordFields(filer, kCurrentVersionNumber, m_values, &ReadSemanticValue);
}

// ---------------------------------------------------------------- storage

KxDbSemanticStorage::KxDbSemanticStorage() = default;
KxDbSemanticStorage::KxDbSemanticStorage(const KxDbSemanticStorage& other) : KxDbStorage(other) {}
KxDbSemanticStorage& KxDbSemanticStorage::operator=(const KxDbSemanticStorage& other) {
  KxDbStorage::operator=(other);
  return *this;
}
KxDbSemanticStorage::~KxDbSemanticStorage() = default;

KxDbDataPropertySet* KxDbSemanticStorage::propertySet(ZcDb::OpenMode mode) const {
  KxDbDataPropertySet* set = nullptr;
  if (ownerId().isNull() || zcdbOpenObject(set, ownerId(), mode) != Zcad::eOk) return nullptr;
  return set;
}

KxRsSemanticStorageValue* KxDbSemanticStorage::semanticValue(int number) const {
  assertReadEnabled();
  const auto it = m_records.find(number);
  return it != m_records.end() ? it->second.get() : nullptr;
}

int KxDbSemanticStorage::referenceCount(const ZcDbObjectId& entity) const {
  assertReadEnabled();
  int count = 0;
  for (const auto& entry : m_records) count += entry.second->isObjectExist(entity);
  return count;
}

int KxDbSemanticStorage::referenceCount(int number) const {
  const KxRsSemanticStorageValue* record = semanticValue(number);
  return record != nullptr ? record->objectCount() : 0;
}

void KxDbSemanticStorage::clearStorage() {
  assertWriteEnabled();
  m_records.clear();
}

void KxDbSemanticStorage::releaseEntity(const ZcDbObjectId& entity, KxDbDataPropertySet* registry) {
  if (referenceCount(entity) != 0) return;
  if (registry != nullptr) {
    registry->referenceEntityRemove(entity);
    return;
  }
  Opened<KxDbDataPropertySet> opened(propertySet(ZcDb::kForWrite));
  if (opened.get() != nullptr) opened->referenceEntityRemove(entity);
}

int KxDbSemanticStorage::appendObject(const ZcDbObjectId& entity, int number) {
  assertWriteEnabled();
  KxRsSemanticStorageValue* record = semanticValue(number);
  if (record == nullptr) return 0;
  Opened<KxDbDataPropertySet> registry(propertySet(ZcDb::kForWrite));
  if (registry.get() == nullptr) return 0;
  if (const KxRsDataProperty* property = registry->atNumber(number); property != nullptr) {
    record->appendObject(entity, property);
    registry->referenceEntityAppend(entity);
  }
  return 1;
}

int KxDbSemanticStorage::removeObject(const ZcDbObjectId& entity, int number) {
  assertWriteEnabled();
  KxRsSemanticStorageValue* record = semanticValue(number);
  if (record == nullptr || !record->isObjectExist(entity)) return 0;
  record->removeObject(entity, number);
  releaseEntity(entity, nullptr);
  return 1;
}

int KxDbSemanticStorage::eraseObject(const ZcDbObjectId& entity) {
  assertWriteEnabled();
  for (auto& entry : m_records) entry.second->eraseObject(entity);
  releaseEntity(entity, nullptr);
  return 1;
}

int KxDbSemanticStorage::getValue(const ZcDbObjectId& entity, const CString& propertyName, COleVariant& value) const {
  assertReadEnabled();
  int number = 0;
  {
    Opened<KxDbDataPropertySet> registry(propertySet(ZcDb::kForRead));
    if (registry.get() == nullptr) return 0;
    number = registry->numberByName(propertyName);
  }
  const KxRsSemanticStorageValue* record = semanticValue(number);
  return record != nullptr ? record->getValueByObjectId(entity, value) : 0;
}

int KxDbSemanticStorage::setValue(const ZcDbObjectId& entity, const CString& propertyName, const COleVariant& value) {
  assertWriteEnabled();
  int number = 0;
  {
    Opened<KxDbDataPropertySet> registry(propertySet(ZcDb::kForRead));
    if (registry.get() == nullptr) return 0;
    const KxRsDataProperty* property = registry->atName(propertyName);
    if (property == nullptr || !property->checkValueByRange(value)) return 0;
    number = property->number();
  }
  KxRsSemanticStorageValue* record = semanticValue(number);
  return record != nullptr ? record->setValueByObjectId(entity, value) : 0;
}

void KxDbSemanticStorage::getObjectIdArray(int number, ZcDbObjectIdArray& ids) const {
  if (const KxRsSemanticStorageValue* record = semanticValue(number); record != nullptr) record->getObjectIdArray(ids);
}

void KxDbSemanticStorage::updateStorage(KxDbDataPropertySet* registry) {
  if (registry == nullptr) return;
  assertWriteEnabled();
  const ZcArray<int> gone = kxst::syncNumberRecords(
      registry, m_records, [this] { return std::unique_ptr<KxRsSemanticStorageValue>(new KxRsSemanticStorageValue(this)); },
      [](int number, KxRsSemanticStorageValue& record, ZcDbObjectIdArray& released) {
        record.getObjectIdArray(released);
        record.removeAllObjects(number);
      },
      [this](const ZcDbObjectId& entity) { return referenceCount(entity); });
  if (gone.isEmpty()) return;
  // The groups of the storage's own drawing: those of the working drawing
  // belong to another registry, whose numbers this one must not remove.
  ZcDbDatabase* db = database() != nullptr ? database() : registry->database();
  kxst::dropNumbersFromGroups<KxDbSemanticPropertyGroup>(KxStSemanticDataManager::instance()->semanticDataGroupRoot(db), gone);
}

Zcad::ErrorStatus KxDbSemanticStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgOutFields(filer); es != Zcad::eOk) return es;
  return kxst::writeNumberRecords(filer, kCurrentVersionNumber, m_records);
}

Zcad::ErrorStatus KxDbSemanticStorage::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStorage::dwgInFields(filer); es != Zcad::eOk) return es;
  return kxst::readNumberRecords(filer, kCurrentVersionNumber, m_records,
                                 [this] { return std::unique_ptr<KxRsSemanticStorageValue>(new KxRsSemanticStorageValue(this)); });
}

Zcad::ErrorStatus KxDbSemanticStorage::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  return KxDbStyleObject::subErase(erasing);
}
