// KxDbStorage: the base of the central value storages. A storage keeps the
// values of user properties for many objects in one database object that
// belongs to a property set or registry (its owner); the objects themselves
// carry only a tag in their extended data.
//
// Filing: the style-object part, then the storage version (UInt32, 1).
#pragma once

#include <appearance/KxDbStyleObject.h>

#include <cstdint>

class KxDbDataPropertySet;

class KxDbStorage : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStorage);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbStorage();
  KxDbStorage(const KxDbStorage& other);
  KxDbStorage& operator=(const KxDbStorage& other);
  ~KxDbStorage() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // Brings every object's values in line with the set's properties; the
  // base keeps nothing and does nothing. Run by the set's updateStorage.
  friend class KxDbDataPropertySet;
  virtual void updateStorage(KxDbDataPropertySet* set);

  Zcad::ErrorStatus subErase(bool erasing) override;
};
