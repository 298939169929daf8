// KxGoObjectsApp: the application object of KxSubsoilModel20. It answers the
// host's start-up and shut-down messages, registers the module's 29 classes
// and its service, owns the database reactor (attached to every valid
// drawing at load, removed at its unload), the object manager and the style
// manager.
#pragma once

#include "KxGoHooks.h"
#include "KxGoObjectManager.h"
#include "KxGoStyleManager.h"

#include <foundation/KxBsApp.h>

class KxGoDatabaseReactor;

class KxGoObjectsApp : public KxBsApp {
public:
  KxGoObjectsApp();
  ~KxGoObjectsApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  KxGoObjectManager m_objectManager;
  KxGoStyleManager m_styleManager;

private:
  KxGoDatabaseReactor* m_pReactor = nullptr;
  // Installed by outside modules through the exported setters; null until
  // then. The module never owns what they point to.
  KxGoGetSampleLineProfileBySurfaceFunc m_pGetSampleLineProfileBySurfaceFunc = nullptr;
  KxGoUpdateBoreholeFormFunc m_pUpdateBoreholeFormFunc = nullptr;
  KxGoUpdateProfileListSampleLineFormFunc m_pUpdateProfileListSampleLineFormFunc = nullptr;
};

// The module's application object; null outside the library's lifetime.
KxGoObjectsApp* kxgoGetApp();
