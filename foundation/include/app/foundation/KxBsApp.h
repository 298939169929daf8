// KxBsApp: the application object of a plug-in module.
//
// Every module the host loads (except the mathematics module) has exactly one
// application object of a class derived from KxBsApp. It answers the host's
// application messages, names the module and the modules it needs loaded
// first, loads and unloads those, registers the module's database classes and
// command groups, and knows the module's instance handle and folder.
//
// The module map g_mapModules (module key -> module file name) is shared by
// every module of the process: each module enters itself from its library
// entry (RegisterModuleName); the dependency walk at kInitAppMsg reads it.
//
// A module's library entry is one line (see KxBsModuleEntry.h):
//   KXBS_IMPLEMENT_MODULE_ENTRY(KxMyModuleApp)
#pragma once

#include <mfc/CArray.h>
#include <mfc/CMap.h>
#include <mfc/CString.h>
#include <mfc/WinTypes.h>
#include <rx/AppMessages.h>
#include <rx/ZcArray.h>

class KxBsCmd;
class ZcDbDatabase;
class CZdUiTabExtensionManager;

class KxBsApp {
public:
  KxBsApp();

  // --- message handlers (each returns 0, the host's success code, by default) ---
  virtual AppRetCode OnkInitAppMsg();
  virtual AppRetCode OnkUnloadAppMsg();
  virtual AppRetCode OnkNullMsg();
  virtual AppRetCode OnkLoadDwgMsg();
  virtual AppRetCode OnkUnloadDwgMsg();
  virtual AppRetCode OnkInvkSubrMsg();
  virtual AppRetCode OnkCfgMsg();
  virtual AppRetCode OnkEndMsg();
  virtual AppRetCode OnkQuitMsg();
  virtual AppRetCode OnkSaveMsg();
  virtual AppRetCode OnkDependencyMsg();
  virtual AppRetCode OnkNoDependencyMsg();
  virtual AppRetCode OnkOleUnloadAppMsg();
  virtual AppRetCode OnkPreQuitMsg();
  virtual AppRetCode OnkInitDialogMsg(CZdUiTabExtensionManager* pTabExtMgr);
  virtual AppRetCode OnkEndDialogMsg();
  virtual AppRetCode OnkSuspendMsg();

  // The module key ("KxFoundation"), a null-terminated wide string that stays valid.
  virtual const wchar_t* GetModuleName() = 0;
  // The keys of the modules to load first, in load order. The array stays
  // valid after the call (until the next call).
  virtual const CStringArray& GetModuleDependencies() = 0;
  // Application module (true) or object-enabler module (false); informative.
  virtual bool IsModuleARX();
  // Whether the release suffix "20" belongs to the module's file name.
  virtual bool AppendVersionToModuleName();
  // Sets the operation flag to 0 and empties g_arrAppModules; the command
  // groups are not unregistered here (UnregisterCommandObjects does that).
  virtual ~KxBsApp();

  virtual void RegisterDatabaseObjects();
  virtual void UnregisterDatabaseObjects();
  // A module with commands creates its command groups here and hands each to
  // AddCommandClass.
  virtual void RegisterCommandObjects();
  virtual void CreateStylesInDatabase(ZcDbDatabase* pDb);

  // The host's message entry: the dispatch of the application messages.
  AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt);

  // Enters this module's key and file name ("<key>20.zrx") into g_mapModules.
  void RegisterModuleName();
  // Loads / unloads the modules of GetModuleDependencies through g_mapModules.
  // A dependency that cannot be loaded ends the walk silently.
  void AddModuleDependency();
  void RemoveModuleDependency();

  // Takes ownership of a command group and lets it register its commands;
  // a null group is ignored.
  void AddCommandClass(KxBsCmd* pCmd);
  // Unregisters and deletes every command group, then empties the list.
  void UnregisterCommandObjects();

  void StartOperation() { m_bOperationRunning = 1; }
  void FinishOperation() { m_bOperationRunning = 0; }
  int IsOperationRunning() { return m_bOperationRunning; }

  // The host's application id: the packet received with kInitAppMsg.
  void* GetAppID() { return m_pAppId; }
  // Drive and directory of the module's library file, ending with a separator.
  CString GetPathFolder();
  // The library file's name without directory and extension.
  CString GetDBXModuleName();
  // Registers the module for demand loading as "<folder><name>.dbx" (load
  // reasons 9: on proxy detection and on request).
  void UpdateRegistryDBX() const;

  // The registered application objects (filled only by ModuleAppend).
  static void ModuleAppend(KxBsApp* app);
  static int ModuleCount();
  // Unchecked: 0 <= i < ModuleCount().
  static KxBsApp* ModuleAt(int i);

  // Module key -> module file name, shared by all modules of the process.
  static CMapStringToString g_mapModules;
  static ZcArray<void*> g_arrAppModules;

protected:
  int m_bOperationRunning;
  CTypedPtrArray<CPtrArray, KxBsCmd*> m_arrCommands;
  void* m_pAppId;

public:
  // The module's own library handle; set by the library entry.
  HINSTANCE m_hInstance;
};
