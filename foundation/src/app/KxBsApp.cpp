#include <foundation/KxBsApp.h>

#include <foundation/KxBsCmd.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/Database.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <win/Module.h>
#include <win/Path.h>

#include <vector>

// g_mapModules and g_arrAppModules are defined with the library entry
// (KxFoundationEntry.cpp), so they exist before the base module's application
// object enters its modules.

// The application id is set at kInitAppMsg and the instance handle by the
// library entry right after the object is created; the constructor leaves both.
KxBsApp::KxBsApp() : m_bOperationRunning(0) {}

KxBsApp::~KxBsApp() {
  m_bOperationRunning = 0;
  // Every application object empties the shared list (its storage is kept).
  g_arrAppModules.setLogicalLength(0);
  // The groups themselves are unregistered and deleted at kUnloadAppMsg.
  m_arrCommands.RemoveAll();
}

AppRetCode KxBsApp::OnkInitAppMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkUnloadAppMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkNullMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkLoadDwgMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkUnloadDwgMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkInvkSubrMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkCfgMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkEndMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkQuitMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkSaveMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkDependencyMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkNoDependencyMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkOleUnloadAppMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkPreQuitMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkInitDialogMsg(CZdUiTabExtensionManager*) { return kRetOK; }
AppRetCode KxBsApp::OnkEndDialogMsg() { return kRetOK; }
AppRetCode KxBsApp::OnkSuspendMsg() { return kRetOK; }

bool KxBsApp::IsModuleARX() { return true; }
bool KxBsApp::AppendVersionToModuleName() { return true; }
void KxBsApp::RegisterDatabaseObjects() {}
void KxBsApp::UnregisterDatabaseObjects() {}
void KxBsApp::RegisterCommandObjects() {}
void KxBsApp::CreateStylesInDatabase(ZcDbDatabase*) {}

AppRetCode KxBsApp::zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  switch (msg) {
    case kNullMsg:
      return OnkNullMsg();
    case kInitAppMsg: {
      m_pAppId = pkt;
      AddModuleDependency();
      const AppRetCode rc = OnkInitAppMsg();
      if (rc != kRetOK) return rc;
      zcrxDynamicLinker->unlockApplication(pkt);
      zcrxDynamicLinker->registerAppMDIAware(pkt);
      RegisterCommandObjects();
      RegisterDatabaseObjects();
      return kRetOK;
    }
    case kUnloadAppMsg: {
      const AppRetCode rc = OnkUnloadAppMsg();
      if (rc != kRetOK) return rc;
      UnregisterCommandObjects();
      UnregisterDatabaseObjects();
      RemoveModuleDependency();
      return kRetOK;
    }
    case kLoadDwgMsg: {
      // The handler runs with undo recording off, so what it adds to the
      // drawing leaves nothing to undo; the state is restored afterwards.
      // Without a current document (a module loaded before any drawing is
      // open) there is no undo state to switch: reading the database of a
      // null document would crash the host.
      ZcApDocument* doc = zcDocManager->curDocument();
      ZcDbDatabase* db = doc != nullptr ? doc->database() : nullptr;
      const bool recording = db != nullptr && db->undoRecording();
      if (db != nullptr) db->disableUndoRecording(true);
      const AppRetCode rc = OnkLoadDwgMsg();
      if (db != nullptr) db->disableUndoRecording(!recording);
      return rc;
    }
    case kUnloadDwgMsg:
      return OnkUnloadDwgMsg();
    case kInvkSubrMsg:
      return OnkInvkSubrMsg();
    case kCfgMsg:
      return OnkCfgMsg();
    case kEndMsg:
      return OnkEndMsg();
    case kQuitMsg:
      return OnkQuitMsg();
    case kSaveMsg:
      return OnkSaveMsg();
    case kDependencyMsg:
      return OnkDependencyMsg();
    case kNoDependencyMsg:
      return OnkNoDependencyMsg();
    case kOleUnloadAppMsg:
      return OnkOleUnloadAppMsg();
    case kPreQuitMsg:
      return OnkPreQuitMsg();
    case kInitDialogMsg:
      return OnkInitDialogMsg(static_cast<CZdUiTabExtensionManager*>(pkt));
    case kEndDialogMsg:
      return OnkEndDialogMsg();
    case kSuspendMsg:
      return OnkSuspendMsg();
  }
  return kRetOK;
}

void KxBsApp::RegisterModuleName() {
  CString file = GetModuleName();
  if (AppendVersionToModuleName()) file += L"20";
  (void)IsModuleARX();  // both kinds of module are ".zrx" files here
  file += L".zrx";
  g_mapModules.SetAt(GetModuleName(), file);
}

void KxBsApp::AddModuleDependency() {
  // Copy the list: loading a module may run code that asks again.
  const CStringArray deps = GetModuleDependencies();
  for (INT_PTR i = 0; i < deps.GetSize(); ++i) {
    // The subscript enters an unknown key with an empty file name, which cannot load.
    const CString file = g_mapModules[deps[i]];
    if (!zcrxAppIsLoaded(file)) {
      if (!zcrxLoadModule(file, false, true)) return;  // silently ends the walk
    }
    zcrxLoadModule(file, false, false);
  }
}

void KxBsApp::RemoveModuleDependency() {
  const CStringArray deps = GetModuleDependencies();
  for (INT_PTR i = 0; i < deps.GetSize(); ++i) {
    const CString file = g_mapModules[deps[i]];
    zcrxUnloadModule(file, false);
  }
}

void KxBsApp::AddCommandClass(KxBsCmd* pCmd) {
  if (pCmd == nullptr) return;
  m_arrCommands.Add(pCmd);
  pCmd->m_pOwnerApp = this;
  pCmd->RegisterCommands();
}

void KxBsApp::UnregisterCommandObjects() {
  for (INT_PTR i = 0; i < m_arrCommands.GetSize(); ++i) {
    KxBsCmd* cmd = m_arrCommands.GetAt(i);
    if (cmd == nullptr) continue;
    cmd->UnregisterCommands();
    delete cmd;
  }
  m_arrCommands.RemoveAll();
}

namespace {

CString ModuleFilePath(HINSTANCE instance) {
  std::vector<wchar_t> buffer(4096);
  const DWORD n = GetModuleFileNameW(instance, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return CString();
  return CString(buffer.data(), static_cast<int>(n));
}

// Drive and directory of the library file, ending with a separator.
CString PathFolderOf(HINSTANCE instance) {
  const CString path = ModuleFilePath(instance);
  if (path.IsEmpty()) return CString();
  std::vector<wchar_t> drive(path.GetLength() + 3), dir(path.GetLength() + 2), name(path.GetLength() + 1),
      ext(path.GetLength() + 1);
  if (_wsplitpath_s(path, drive.data(), drive.size(), dir.data(), dir.size(), name.data(), name.size(), ext.data(),
                    ext.size()) != 0)
    return CString();
  return CString(drive.data()) + dir.data();
}

// The library file's name without directory and extension.
CString ModuleNameOf(HINSTANCE instance) {
  const CString path = ModuleFilePath(instance);
  if (path.IsEmpty()) return CString();
  std::vector<wchar_t> name(path.GetLength() + 1), ext(path.GetLength() + 1);
  if (_wsplitpath_s(path, nullptr, 0, nullptr, 0, name.data(), name.size(), ext.data(), ext.size()) != 0)
    return CString();
  return CString(name.data());
}

}  // namespace

CString KxBsApp::GetPathFolder() { return PathFolderOf(m_hInstance); }

CString KxBsApp::GetDBXModuleName() { return ModuleNameOf(m_hInstance); }

void KxBsApp::UpdateRegistryDBX() const {
  const CString name = ModuleNameOf(m_hInstance);
  const CString module = PathFolderOf(m_hInstance) + name + L".dbx";
  ZcadAppInfo info;
  info.setAppName(name);
  info.setModuleName(module);
  info.setAppDesc(name);
  info.setLoadReason(ZcadApp::LoadReasons(ZcadApp::kOnProxyDetection | ZcadApp::kOnLoadRequest));
  info.writeToRegistry(true, false);
}

void KxBsApp::ModuleAppend(KxBsApp* app) {
  if (!g_arrAppModules.contains(app)) g_arrAppModules.append(app);
}

int KxBsApp::ModuleCount() { return g_arrAppModules.length(); }

KxBsApp* KxBsApp::ModuleAt(int i) { return static_cast<KxBsApp*>(g_arrAppModules.at(i)); }
