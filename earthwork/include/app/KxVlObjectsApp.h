// KxVlObjectsApp: the application object of KxEarthworkModel20. It registers
// the module's three classes and its service, owns the object and style
// managers and the database reactor, which it attaches to every valid drawing
// at load and detaches at unload. The reactor attaches every new material
// section to its sample line, recalculates a sample line's material sections
// when its design section or one of its cross sections changes and redraws them when one of its
// section views changes or is erased.
#pragma once

#include "KxVlManagers.h"

#include <db/DatabaseReactor.h>
#include <foundation/KxBsApp.h>


// The reactor of the module's drawings: it follows material sections, sample
// lines, design and cross sections and section views as they change.
class KxVlDatabaseReactor : public ZcDbDatabaseReactor {
public:
  void objectAppended(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectModified(const ZcDbDatabase* db, const ZcDbObject* object) override;
  void objectErased(const ZcDbDatabase* db, const ZcDbObject* object, bool erased = true) override;
};

class KxVlObjectsApp : public KxBsApp {
public:
  KxVlObjectsApp();
  ~KxVlObjectsApp() override;

  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  KxVlStyleManager m_styleManager;
  KxVlObjectManager m_objectManager;

private:
  KxVlDatabaseReactor* m_pReactor = nullptr;
};

// The module's application object; null outside the library's lifetime.
KxVlObjectsApp* kxvlGetApp();

extern "C" {
KxVlStyleManager* kxvlStyleManager();
KxVlObjectManager* kxvlObjectManager();
}
