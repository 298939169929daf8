// The host's dynamic linker: loads and unloads modules (.zrx shared
// libraries), sends them the application messages and keeps their state.
//
// Loading a module maps its library (dlopen with RTLD_NOW | RTLD_GLOBAL, so
// modules find each other's symbols), resolves the two functions every module
// exports with C linkage, `zcrxEntryPoint` and `zcrxGetApiVersion`, checks the
// version, and sends kInitAppMsg with the module's application id (an opaque
// pointer, one per loaded module) as packet. A module that answers kRetOK is
// loaded; any failure closes the library again and leaves a status and a
// message (lastStatus / lastMessage), never a crash.
//
// Modules are reference-counted: loading a loaded module again only counts.
// Unloading decrements; when the count would reach 0 the module receives
// kUnloadAppMsg and its library is closed. A module is locked from its load
// until it calls unlockApplication (the application base does so at
// kInitAppMsg); a locked module is never unloaded (it is still unloaded when
// the host shuts down).
//
// Module names: a name with a directory is a path; a bare file name is looked
// up in the module search folders in order, then in the host program's
// folder; ".zrx" is appended when the name has no extension and the bare name
// is not found. Loaded modules are matched by their resolved path, or by file
// name (letter case ignored, ".zrx" optional) for a bare name.
//
// The one linker object lives in the system registry under "DynamicLinker";
// reach it through `zcrxDynamicLinker`.
#pragma once

#include <mfc/WinTypes.h>
#include <rx/AppMessages.h>
#include <rx/ErrorStatus.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

#include <string>
#include <vector>

namespace ZcadApp {
// Why an application is loaded (bit flags, as stored in demand-load records).
enum LoadReasons {
  kOnProxyDetection = 0x01,
  kOnHostStartup = 0x02,
  kOnCommandInvocation = 0x04,
  kOnLoadRequest = 0x08,
  kLoadDisabled = 0x10,
  kTransparentlyLoadable = 0x20,
  kOnIdleLoad = 0x40
};
}  // namespace ZcadApp

// An application's demand-load registration as a module writes it for the
// host: the application name, its module file, a description and the load
// reasons. writeToRegistry records it where ZcRxDynamicLinker::loadApp
// finds it (kxp::RegisterDemandLoadApp); the description is kept with the
// object only.
class ZcadAppInfo {
public:
  const wchar_t* appName() const { return mAppName.c_str(); }
  void setAppName(const wchar_t* name) { mAppName = name != nullptr ? name : L""; }
  const wchar_t* moduleName() const { return mModuleName.c_str(); }
  void setModuleName(const wchar_t* name) { mModuleName = name != nullptr ? name : L""; }
  const wchar_t* appDesc() const { return mAppDesc.c_str(); }
  void setAppDesc(const wchar_t* desc) { mAppDesc = desc != nullptr ? desc : L""; }
  ZcadApp::LoadReasons loadReason() const { return mReasons; }
  void setLoadReason(ZcadApp::LoadReasons reasons) { mReasons = reasons; }
  // Registers (or replaces) the record. The two flags (for all users, and
  // the host's own registration flag) choose where the host's registry
  // keeps it; this platform keeps one record per application name either
  // way. eInvalidInput without an application or module name.
  Zcad::ErrorStatus writeToRegistry(bool forAllUsers = true, bool hostFlag = false);

private:
  std::wstring mAppName;
  std::wstring mModuleName;
  std::wstring mAppDesc;
  ZcadApp::LoadReasons mReasons = ZcadApp::LoadReasons(0);
};

// Notifications about module loading and unloading. The names are the
// modules' file names.
class ZcRxDLinkerReactor {
public:
  virtual ~ZcRxDLinkerReactor() = default;
  virtual void rxAppWillBeLoaded(const wchar_t* /*moduleName*/) {}
  virtual void rxAppLoaded(const wchar_t* /*moduleName*/) {}
  virtual void rxAppLoadAborted(const wchar_t* /*moduleName*/) {}
  virtual void rxAppWillBeUnloaded(const wchar_t* /*moduleName*/) {}
  virtual void rxAppUnloaded(const wchar_t* /*moduleName*/) {}
  virtual void rxAppUnloadAborted(const wchar_t* /*moduleName*/) {}
};

class ZcRxDynamicLinker : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcRxDynamicLinker);

  // The linker object (the one in the system registry).
  static ZcRxDynamicLinker* instance();

  // Loads a module (see above). printIt: report the outcome through the host
  // message output. asCmd: the load was asked for by a command (recorded only).
  bool loadModule(const wchar_t* fileName, bool printIt, bool asCmd = false);
  // Releases one load of a module; see above.
  bool unloadModule(const wchar_t* fileName, bool printIt = false);
  // Loads an application by name: a demand-load registration under that name
  // gives the module file (kxp::RegisterDemandLoadApp), else the name is taken
  // as the module's file name. Disabled registrations do not load.
  bool loadApp(const wchar_t* appName, ZcadApp::LoadReasons reason, bool printIt, bool asCmd = false);

  bool isApplicationLocked(const wchar_t* moduleName) const;
  // appId: the packet received with kInitAppMsg. False for an unknown id.
  bool lockApplication(void* appId) const;
  bool unlockApplication(void* appId) const;
  bool registerAppMDIAware(void* appId) const;
  bool registerAppNotMDIAware(void* appId) const;
  bool isAppMDIAware(const wchar_t* moduleName) const;

  // The load base address of a loaded module; null when it is not loaded.
  HINSTANCE getModuleHandle(const wchar_t* moduleName) const;
  // Address of an exported symbol of a loaded module; null when either is missing.
  void* getSymbolAddress(const wchar_t* moduleName, const char* symbol) const;

  // Loads every module listed in a text file (UTF-8, one module per line;
  // blank lines and lines starting with '#' are skipped). True when every
  // listed module loaded; a file that cannot be read or is malformed loads
  // nothing and answers false.
  bool initListedModules(const wchar_t* fileName);

  void addReactor(ZcRxDLinkerReactor* reactor);
  void removeReactor(ZcRxDLinkerReactor* reactor);

  // Outcome of the last load, unload or list operation:
  //   eOk                  success
  //   eInvalidInput        null or empty module name
  //   eFileNotFound        no such module file (or list file)
  //   eOpenFileFailed      the library could not be mapped (reason in lastMessage)
  //   eNotApplicable       not a module: zcrxEntryPoint or zcrxGetApiVersion missing
  //   eInvalidFileVersion  built for another module interface version
  //   eVetoed              the module answered kInitAppMsg / kUnloadAppMsg with an error
  //   eLockViolation       unloading a locked module
  //   eKeyNotFound         unloading a module that is not loaded
  //   eInvalidContext      the module is being loaded or unloaded right now
  //   eFilerError          a module list file is malformed
  Zcad::ErrorStatus lastStatus() const;
  // Human-readable explanation of lastStatus (empty after a success).
  const wchar_t* lastMessage() const;

  ~ZcRxDynamicLinker() override;

private:
  ZcRxDynamicLinker();
  ZcRxDynamicLinker(const ZcRxDynamicLinker&) = delete;
  ZcRxDynamicLinker& operator=(const ZcRxDynamicLinker&) = delete;
};

// The linker object, as the host's code reaches it: zcrxDynamicLinker->loadModule(...).
#define zcrxDynamicLinker (::ZcRxDynamicLinker::instance())

namespace kxp {

// --- module search path ---
// Replaces the folders searched for bare module names.
void SetModuleSearchPath(const std::vector<std::wstring>& folders);
// Appends a folder (ignored when already present).
void AddModuleSearchFolder(const std::wstring& folder);
std::vector<std::wstring> ModuleSearchPath();
// The file a module name resolves to, as an absolute path; empty when none.
std::wstring ResolveModulePath(const std::wstring& moduleName);

// --- demand-load registrations used by loadApp ---
// Registers (or replaces) the module file of an application name.
void RegisterDemandLoadApp(const std::wstring& appName, const std::wstring& moduleFile, int loadReasons);
void UnregisterDemandLoadApp(const std::wstring& appName);

// --- state of the loaded modules ---
struct LoadedModuleInfo {
  std::wstring name;  // file name ("KxFoundation20.zrx")
  std::wstring path;  // absolute path of the library
  void* appId = nullptr;
  HINSTANCE handle = nullptr;  // load base address
  int loadCount = 0;
  bool locked = true;
  bool mdiAware = false;
};
// Loaded modules in load order (a module's dependencies loaded from its
// kInitAppMsg come before it).
std::vector<LoadedModuleInfo> LoadedModules();

// Sends a message to every loaded module in load order (kLoadDwgMsg, kSaveMsg,
// ...). Modules loaded or unloaded by a handler are not visited in this pass.
// Returns the number of modules that answered something other than kRetOK.
int BroadcastAppMessage(AppMsgCode code, void* pkt);

// Host shut-down: sends kUnloadAppMsg to every loaded module in reverse load
// order, whatever its count or lock, and closes the libraries.
void UnloadAllModules(bool printIt);

}  // namespace kxp
