// KxCvObjectsApp: the application object of KxUrbanModel20, the
// civil-objects module. It answers the host's start-up and shut-down
// messages, registers the module's nine classes and its service, prepares
// every valid drawing that is loaded (the "Civil" style branch and
// settings), refreshes the 3D fences, and owns the editor reactor and the
// per-document view data.
#pragma once

#include "KxCvDocData.h"

#include <foundation/KxBsApp.h>

class KxCvObEditorReactor;

class KxCvObjectsApp : public KxBsApp {
public:
  KxCvObjectsApp();
  ~KxCvObjectsApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

private:
  // The editor reactor refreshes the fences after a layout switch; the
  // module's accessor hands out the current document's view data; the tests
  // read the reactor's state.
  friend class KxCvObEditorReactor;
  friend KxCvDocData* kxcvDocData();
  friend struct KxCvObjectsAppTestAccess;

  // The view data of the current document; null without one.
  KxCvDocData* docData();
  // Marks every 3D fence of the current drawing for redrawing.
  static void refreshFences();

  KxCvObEditorReactor* m_pEditorReactor;
  int m_reactorAttached = 0;
};

// The module's application object; null outside the library's lifetime.
KxCvObjectsApp* kxcvGetObjectApp();
