// KxDbSettings: a database object whose values a derived class registers by
// name and type (pointing at its own members) and that files them by name.
// A later version of a derived class may add values without breaking older
// drawings: a filed name that is not registered is skipped, a registered
// value the file does not mention keeps its default.
#pragma once

#include <db/Object.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbSettings : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettings);

  static constexpr std::uint32_t kCurrentVersionNumber = 41;

  enum ValueType : int { kInteger = 0, kDouble = 1, kString = 2, kObjectId = 3 };

  KxDbSettings();
  ~KxDbSettings() override;

  // Sets the defaults of a derived class for a database; nothing here.
  virtual void createDefault(ZcDbDatabase* db);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  // The first registration of a name wins; the address is not owned.
  void registerValue(const CString& name, int* value);
  void registerValue(const CString& name, double* value);
  void registerValue(const CString& name, CString* value);
  void registerValue(const CString& name, ZcDbObjectId* value);
  void registerValue(const CString& name, ValueType type, void* value);

private:
  void add(const CString& name, ValueType type, void* value);

  ZcArray<CString> m_names;
  ZcArray<int> m_types;
  ZcArray<void*> m_addresses;
};
