// KxDbDataPropertySet: a named, ordered list of typed user properties.
//
// An object-data set (flag 0) keeps the values of its properties for the
// objects it is attached to in a KxDbDataStorage; the semantic registry
// (flag 1, one per drawing) keeps them in a KxDbSemanticStorage. The set
// owns its storage (soft ownership): the storage follows it through erase
// and unerase, and a copied or deep-cloned set gets a new, empty storage.
//
// Property names are unique in a set (case-insensitive); numbers are given
// from a counter that never goes back, so a number is never used twice.
//
// Filing: the style-object part, version (UInt32, 1), property count
// (Int32), per property its kind (UInt8) and its own fields, the storage
// (soft ownership id), the registry flag (Boolean), the next number (Int32).
#pragma once

#include <appearance/KxDbStyleObject.h>
#include <appearance/KxStDataPropertyTypes.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxRsDataProperty;

class KxDbDataPropertySet : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbDataPropertySet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxDbDataPropertySet(int isSemanticRegistry = 0);
  // Clones every property (numbers, names and GUIDs kept) and takes the
  // source's storage id, flag and next number.
  KxDbDataPropertySet(const KxDbDataPropertySet& other);
  KxDbDataPropertySet& operator=(const KxDbDataPropertySet& other);
  ~KxDbDataPropertySet() override;

  // A new property of the kind (0..4; null otherwise). With a name and a
  // set it is named nextName(name) and appended (null when refused); with a
  // name and no set it takes the name; an empty name leaves it unnamed and
  // outside any set.
  static KxRsDataProperty* createProperty(KxSt::DataPropertyType kind, const CString& name, KxDbDataPropertySet* set);

  int count() const;
  KxRsDataProperty* at(int index) const;
  KxRsDataProperty* atName(const CString& name) const;
  KxRsDataProperty* atNumber(int number) const;
  int isExistByNumber(int number) const;
  int isExistByName(const CString& name) const;
  int isExistByGuid(const CString& guidText) const;
  int getGuidByName(const CString& name, CString& guidText) const;
  int numberByName(const CString& name) const;

  // Takes the property over with the next number; 0 when its name is taken.
  int append(KxRsDataProperty* property);
  // 0 for the first (last) index, else the exchange; other indexes are
  // taken on trust.
  int movePropertyUp(int index);
  int movePropertyDown(int index);
  void removeAt(int index);
  void removeAll();
  CString nextName(const CString& name) const;

  int isSemanticRegistry() const;
  ZcDbObjectId storageId() const;
  // Makes the set's storage; the set must be in a database without one.
  int createStorage();
  // Brings the stored values in line with the properties; 0 without
  // storage. A storage that does not open stops the host.
  int updateStorage();


  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  int cleanupAfterDeepClone() override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  void destroyProperties();

  ZcArray<KxRsDataProperty*> m_arrProperties;
  ZcDbObjectId m_idStorage;
  int m_bSemanticRegistry;
  int m_nNextNumber;
};
