// KxDbDataStorage: the storage of one object-data property set. It maps
// each attached object to a record (KxRsDataStorageValue) that maps the
// GUID text of each property of the set to the object's value (a COM
// variant). The owning set is the storage's owner object; the set's list
// of referring objects is kept in step with the records.
//
// Filing: the storage part, version (UInt32, 1), record count (Int32),
// then per record in object-id order the object (soft pointer) and the
// record: version (UInt32, 1), entry count (Int32), per entry in key order
// the GUID text (String) and the variant (KxGeDwgIO). A record whose object
// did not come along (null id) is dropped when read.
#pragma once

#include <appearance/KxDbStorage.h>
#include <primitives/KxRsObject.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <mfc/Variant.h>
#include <rx/ZcArray.h>

#include <map>
#include <memory>

class KxDbDataPropertySet;
class KxDbDataStorage;
class KxRsDataProperty;

class KxRsDataStorageValue : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  ~KxRsDataStorageValue() override;

protected:
  friend class KxDbDataStorage;
  // One entry per property of `set` (when given) with its offered default.
  KxRsDataStorageValue(KxDbDataPropertySet* set, ZcDbObject* owner);
  KxRsDataStorageValue(const KxRsDataStorageValue& other);
  KxRsDataStorageValue& operator=(const KxRsDataStorageValue& other);

  int getValueByGuid(const CString& guid, COleVariant& value) const;
  // Replaces an existing entry only.
  int setValueByGuid(const CString& guid, const COleVariant& value);
  int isPropertyExist(const CString& guid) const;
  void getPropertyGuidArray(ZcArray<CString>& guids) const;
  // Sets the entry of the property to its offered default (made if missing).
  void appendProperty(KxRsDataProperty* property);
  void removeProperty(const CString& guid);
  KxDbDataStorage* storage() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  struct Ordinal {
    bool operator()(const CString& a, const CString& b) const { return a.Compare(b.GetString()) < 0; }
  };
  std::map<CString, COleVariant, Ordinal> m_values;
};

class KxDbDataStorage : public KxDbStorage {
public:
  ZCRX_DECLARE_MEMBERS(KxDbDataStorage);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbDataStorage();
  // Copies the style-object part only, never the records.
  KxDbDataStorage(const KxDbDataStorage& other);
  KxDbDataStorage& operator=(const KxDbDataStorage& other);
  ~KxDbDataStorage() override;

  int isObjectExist(const ZcDbObjectId& id) const;
  // Makes the object's record (defaults of every property) and enters the
  // object in the set's list; 0 when it has one or the set does not open.
  int appendObject(const ZcDbObjectId& id);
  // Drops the record and the object from the set's list; 0 without record.
  int removeObject(const ZcDbObjectId& id);
  // Property names are matched without regard to case.
  int getValue(const ZcDbObjectId& id, const CString& propertyName, COleVariant& value) const;
  // Replaces an existing entry when the property accepts the value.
  int setValue(const ZcDbObjectId& id, const CString& propertyName, const COleVariant& value);
  // The owner opened as a property set, or null; the caller closes it.
  KxDbDataPropertySet* propertySet(ZcDb::OpenMode mode) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void clearStorage();
  KxRsDataStorageValue* objectValue(const ZcDbObjectId& id) const;
  CString convertValueNameToGuid(const CString& name) const;
  int checkValueByRange(const CString& name, const COleVariant& value) const;

  void updateStorage(KxDbDataPropertySet* set) override;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  using Records = std::map<ZcDbObjectId, std::unique_ptr<KxRsDataStorageValue>>;

  Records m_records;
};
