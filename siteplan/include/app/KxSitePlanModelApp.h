// KxSitePlanModelApp: the application object of KxSitePlanModel20, the
// spine of the topographic-plan module. It answers the host's start-up and
// shut-down messages, registers the module's twenty classes and its
// service, prepares every drawing that is loaded (style trees and settings,
// label connections, style references, data connections, the rule cache)
// and owns what the module's classes and the exported functions reach
// through it: the rule cache, the line-type event manager with its facade
// and the module's own listener, the editor reactor and the two managers.
#pragma once

#include "KxTcObjectManager.h"
#include "KxTcStyleManager.h"

#include <foundation/KxBsApp.h>

class KxTcEventLineTypeManager;
class KxTcObDataCache;
class KxTcObEditorReactor;
class KxTcObEventLineType;
class KxTcObImpLineTypeEventManager;

class KxSitePlanModelApp : public KxBsApp {
public:
  KxSitePlanModelApp();
  ~KxSitePlanModelApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  bool IsModuleARX() override;
  void RegisterDatabaseObjects() override;
  void UnregisterDatabaseObjects() override;

  // The switch with which the product's commands allow editing rule-driven
  // objects. Each non-zero call pins the module in the host (counted); the
  // zero call that brings the count down from 1 to 0 releases it.
  void setObjectEnable(int enable);
  int objectEnable() const { return m_objectEnable; }
  // The line view of the working drawing's rule cache.
  int getGraphView() const;
  void setGraphView(int view);

  KxTcObDataCache* dataCache() const { return m_pDataCache; }
  KxTcEventLineTypeManager* eventLineTypeManager() const { return m_pEventLineTypeManager; }
  KxTcObImpLineTypeEventManager* lineTypeEventManager() const { return m_pLineTypeEventManager; }
  KxTcObEventLineType* eventLineType() const { return m_pEventLineType; }
  KxTcObEditorReactor* editorReactor() const { return m_pEditorReactor; }
  KxTcObjectManager& objectManager() { return m_objectManager; }
  KxTcStyleManager& styleManager() { return m_styleManager; }

  // Marks every slope and rule-driven polyline of the current drawing for
  // redrawing.
  static void redrawSlopesAndParamPolylines();

private:
  KxTcObDataCache* m_pDataCache;
  int m_objectEnable = 0;
  KxTcEventLineTypeManager* m_pEventLineTypeManager;
  KxTcObImpLineTypeEventManager* m_pLineTypeEventManager;
  KxTcObEventLineType* m_pEventLineType;
  KxTcObEditorReactor* m_pEditorReactor = nullptr;
  KxTcObjectManager m_objectManager;
  KxTcStyleManager m_styleManager;
};

// The module's application object; null outside the library's lifetime.
KxSitePlanModelApp* kxtcGetObjectApp();
