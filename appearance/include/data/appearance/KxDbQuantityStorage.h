// KxDbQuantityStorage: the central store of the quantity values of one
// drawing, owned by the quantity registry. Definition number -> record
// (KxRsQuantityStorageValue): entity -> KxRsQuantityValue.
//
// Which entity carries which number is recorded twice: in the record and as
// a tag (group 1071) in the entity's extended data under
// "GENERAL_QUANTITY_DATA" (written by the quantity-data manager). An erased
// entity's values leave the storage; its tags stay.
//
// Filing: the storage part, version (UInt32, 1), record count (Int32), per
// record the number (Int32) and the record: version (UInt32, 1), entity
// count (Int32), per entity its id (soft pointer) and its value record.
#pragma once

#include <appearance/KxDbStorage.h>
#include <appearance/KxRsQuantityValue.h>
#include <primitives/KxRsObject.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <map>
#include <memory>

class KxDbQuantityDataRegistry;
class KxDbQuantityStorage;
class KxRsQuantityDefinition;

namespace kxst {
template <class Twin>
struct NumberStorage;
}

class KxRsQuantityStorageValue : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  ~KxRsQuantityStorageValue() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  friend class KxDbQuantityStorage;
  template <class Twin>
  friend struct kxst::NumberStorage;
  friend class KxRsQuantityValue;
  explicit KxRsQuantityStorageValue(ZcDbObject* owner);

  // The value comes out (in) without its owner: the caller's copy keeps its
  // own owner.
  int getValueByObjectId(const ZcDbObjectId& entity, KxRsQuantityValue& value) const;
  int setValueByObjectId(const ZcDbObjectId& entity, const KxRsQuantityValue& value);
  int isObjectExist(const ZcDbObjectId& entity) const;
  int objectCount() const;
  void getObjectIdArray(ZcDbObjectIdArray& ids) const;
  KxDbQuantityStorage* storage() const;

  void appendObject(const ZcDbObjectId& entity, const KxRsQuantityDefinition* definition);
  void removeObject(const ZcDbObjectId& entity, int number);
  int eraseObject(const ZcDbObjectId& entity);
  void removeAllObjects(int number);

private:
  std::map<ZcDbObjectId, KxRsQuantityValue> m_values;
};

class KxDbQuantityStorage : public KxDbStorage {
public:
  ZCRX_DECLARE_MEMBERS(KxDbQuantityStorage);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbQuantityStorage();
  // Copies the style-object part only, never the records.
  KxDbQuantityStorage(const KxDbQuantityStorage& other);
  KxDbQuantityStorage& operator=(const KxDbQuantityStorage& other);
  ~KxDbQuantityStorage() override;

  int appendObject(const ZcDbObjectId& entity, int number);
  int removeObject(const ZcDbObjectId& entity, int number);
  int eraseObject(const ZcDbObjectId& entity);

  int getValue(const ZcDbObjectId& entity, const CString& name, KxRsQuantityValue& value) const;
  int getValue(const ZcDbObjectId& entity, int number, KxRsQuantityValue& value) const;
  // Replaces the value of an entity that carries the definition; never
  // attaches.
  int setValue(const ZcDbObjectId& entity, const CString& name, const KxRsQuantityValue& value);
  void getObjectIdArray(int number, ZcDbObjectIdArray& ids) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  friend class KxDbQuantityDataRegistry;
  friend class KxRsQuantityDefinition;
  friend class KxRsQuantityValue;
  KxDbQuantityDataRegistry* quantityRegistry(ZcDb::OpenMode mode) const;
  // How many records hold the entity / how many entities the record holds.
  int referenceCount(const ZcDbObjectId& entity) const;
  int referenceCount(int number) const;
  KxRsQuantityStorageValue* quantityValue(int number) const;
  void clearStorage();
  void updateStorage(KxDbQuantityDataRegistry* registry);
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  std::map<int, std::unique_ptr<KxRsQuantityStorageValue>> m_records;
};
