// KxDbQuantityDataRegistry: the quantity definitions of one drawing, their
// numbers and categories, and the quantity storage it owns. Numbers come
// from a counter that never goes back, so a number is never used twice.
// It is the entry "General_Quantity_Data_Registry" of the quantity data
// root in the style tree.
//
// A copied or deep-cloned registry starts with a new, empty storage; the
// storage is erased and unerased with the registry.
//
// Filing: the style-object part, version (UInt32, 1), definition count
// (Int32) and the definitions, the storage (soft ownership id), the next
// number (Int32), category numbers (Int32 count, Int32 each) and category
// names (Int32 count, String each).
#pragma once

#include <appearance/KxDbStyleObject.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxRsQuantityDefinition;

class KxDbQuantityDataRegistry : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbQuantityDataRegistry);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  // The caption of a category number no category has.
  static const wchar_t* const kNoCategoryName;

  KxDbQuantityDataRegistry();
  // Deep-copies the definitions; takes storage id, next number, categories.
  KxDbQuantityDataRegistry(const KxDbQuantityDataRegistry& other);
  KxDbQuantityDataRegistry& operator=(const KxDbQuantityDataRegistry& other);
  ~KxDbQuantityDataRegistry() override;

  // A new definition named `name`; with a registry and a name it is renamed
  // nextName(name) and appended (null when refused).
  static KxRsQuantityDefinition* createQuantity(const CString& name, KxDbQuantityDataRegistry* registry);

  int count() const;
  // Null for an index outside the list.
  KxRsQuantityDefinition* at(int index) const;
  KxRsQuantityDefinition* atName(const CString& name) const;
  KxRsQuantityDefinition* atNumber(int number) const;
  int isExistByNumber(int number) const;
  int isExistByName(const CString& name) const;
  int isExistByGuid(const CString& guidText) const;
  int getGuidByName(const CString& name, CString& guidText) const;
  int numberByName(const CString& name) const;

  // Takes the definition over with the next number; 0 when its name is taken.
  int append(KxRsQuantityDefinition* definition);
  int moveDefinitionUp(int index);
  int moveDefinitionDown(int index);
  void removeAt(int index);
  void removeAll();
  CString nextName(const CString& name) const;
  CString nextCategoryName(const CString& name) const;
  int nextCategoryNumber() const;

  ZcDbObjectId storageId() const;
  int createStorage();
  // Brings the storage in step with the definitions; 0 without storage.
  int updateStorage();

  // --- categories ---
  int categoryCount() const;
  CString categoryNameAt(int index) const;
  int categorySetNameAt(int index, const CString& name);
  int categoryNumberAt(int index) const;
  int categoryNumber(const CString& name) const;
  CString categoryName(int number) const;
  int categorySetName(int number, const CString& name);
  void categorySwap(int i, int j);
  int isCategoryEmpty(int index) const;
  // A number of -1 takes nextCategoryNumber().
  int categoryAppend(const CString& name, int number = -1);
  int categoryRemoveAt(int index);
  int categoryRemove(int number);
  int categoryRemove(const CString& name);
  void categoryRemoveAll();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  int cleanupAfterDeepClone() override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  void destroyDefinitions();
  // Erases a storage this registry owns (never `keep`), clears the id and
  // makes a new one.
  void replaceStorage(const ZcDbObjectId& held, const ZcDbObjectId& keep);

  ZcArray<KxRsQuantityDefinition*> m_arrDefinitions;
  ZcDbObjectId m_idStorage;
  int m_nNextNumber = 1;
  ZcArray<int> m_arrCategoryNumbers;
  ZcArray<CString> m_arrCategoryNames;
};
