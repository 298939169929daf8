// KxObObjectsApp: the application object of KxPrimitives20.
//
// At init it starts the per-document drawing settings, installs the output
// scale into the toolkit, registers the module's run-time classes and the
// service "KxPrimitivesService"; at unload it undoes that (the output-scale
// provider is withdrawn too, so the toolkit never calls into an unloaded
// library). At save it writes the working database's settings, when the
// manager keeps them.
#pragma once

#include <db/CmColor.h>
#include <foundation/KxBsApp.h>
#include <foundation/KxBsDataManager.h>
#include <mfc/CArray.h>
#include <primitives/KxObSettingsDrawing.h>

class KxObObjectsApp : public KxBsApp {
public:
  KxObObjectsApp();
  ~KxObObjectsApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  AppRetCode OnkSaveMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void UnregisterDatabaseObjects() override;

  CPtrArray previewIsolines;
  ZcCmColor previewIsolinesColor;
  KxBsDataManager<KxObSettingsDrawing>* settingsManager;
  int eraseEnabled;
};

// The module's application object; null outside the library's lifetime.
KxObObjectsApp* kxobGetApp();
