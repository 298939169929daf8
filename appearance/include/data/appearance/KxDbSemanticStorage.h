// KxDbSemanticStorage: the central store of all semantic values of one
// drawing, owned by the semantic registry (a KxDbDataPropertySet in semantic
// mode). Property number -> record (KxRsSemanticStorageValue): entity ->
// value (a COM variant).
//
// Which entity carries which number is recorded twice: in the record of the
// number and as a tag (group 1071) in the entity's extended data under
// "GENERAL_SEMANTIC_DATA" (written by the semantic-data manager).
//
// An erased entity's values leave the storage; its tags stay.
//
// Filing: the storage part, version (UInt32, 1), record count (Int32), per
// record the number (Int32) and the record: version (UInt32, 1), entity
// count (Int32), per entity its id (soft pointer) and the variant (kind
// UInt8 and value). Entities that did not come along (null id) are dropped.
#pragma once

#include <appearance/KxDbStorage.h>
#include <primitives/KxRsObject.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <mfc/Variant.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <map>
#include <memory>

class KxDbDataPropertySet;
class KxDbSemanticStorage;
class KxRsDataProperty;

namespace kxst {
template <class Twin>
struct NumberStorage;
}

class KxRsSemanticStorageValue : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  ~KxRsSemanticStorageValue() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  friend class KxDbSemanticStorage;
  template <class Twin>
  friend struct kxst::NumberStorage;
  explicit KxRsSemanticStorageValue(ZcDbObject* owner);
  KxRsSemanticStorageValue(const KxRsSemanticStorageValue& other);
  KxRsSemanticStorageValue& operator=(const KxRsSemanticStorageValue& other);

  int getValueByObjectId(const ZcDbObjectId& entity, COleVariant& value) const;
  int setValueByObjectId(const ZcDbObjectId& entity, const COleVariant& value);
  int isObjectExist(const ZcDbObjectId& entity) const;
  int objectCount() const;
  void getObjectIdArray(ZcDbObjectIdArray& ids) const;
  KxDbSemanticStorage* storage() const;

  // Tags the entity with the property's number and stores its default.
  void appendObject(const ZcDbObjectId& entity, const KxRsDataProperty* property);
  // Removes the tag and, when that succeeded, the entry.
  void removeObject(const ZcDbObjectId& entity, int number);
  // The entity was erased: its entry goes (tags stay). 1 when held.
  int eraseObject(const ZcDbObjectId& entity);
  // Removes the number's tag from every held entity and empties the record.
  void removeAllObjects(int number);

private:
  std::map<ZcDbObjectId, COleVariant> m_values;
};

class KxDbSemanticStorage : public KxDbStorage {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSemanticStorage);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSemanticStorage();
  // Copies the style-object part only, never the records.
  KxDbSemanticStorage(const KxDbSemanticStorage& other);
  KxDbSemanticStorage& operator=(const KxDbSemanticStorage& other);
  ~KxDbSemanticStorage() override;

  // Attaches property `number` to the entity (tag and default value); 0 when
  // the number has no record or the registry does not open for write.
  int appendObject(const ZcDbObjectId& entity, int number);
  // Detaches it; 0 without record or when the record does not hold it.
  int removeObject(const ZcDbObjectId& entity, int number);
  // The entity was erased: its values leave every record, its tags stay.
  int eraseObject(const ZcDbObjectId& entity);

  // Property names are matched without regard to case.
  int getValue(const ZcDbObjectId& entity, const CString& propertyName, COleVariant& value) const;
  // Replaces the value of an entity that carries the property, when the
  // property's range accepts it; never attaches.
  int setValue(const ZcDbObjectId& entity, const CString& propertyName, const COleVariant& value);
  // Appends the entities of the number's record in id order.
  void getObjectIdArray(int number, ZcDbObjectIdArray& ids) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  friend class KxRsSemanticStorageValue;
  friend class KxRsDataProperty;
  // The owner opened as the registry, or null; the caller closes it.
  KxDbDataPropertySet* propertySet(ZcDb::OpenMode mode) const;
  // How many records hold the entity / how many entities the record holds.
  int referenceCount(const ZcDbObjectId& entity) const;
  int referenceCount(int number) const;
  KxRsSemanticStorageValue* semanticValue(int number) const;
  void clearStorage();
  // One record per property of the registry; records of removed properties
  // go with their tags, and their numbers leave every group.
  void updateStorage(KxDbDataPropertySet* registry) override;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  std::map<int, std::unique_ptr<KxRsSemanticStorageValue>> m_records;
};
