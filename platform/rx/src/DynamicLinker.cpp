/*
 * Finds, loads, counts and unloads modules: shared libraries that export an entry point and answer
 * messages sent to it. ZcRxDynamicLinker and the free functions are a front for the single
 * LinkerState behind State(). A load resolves the name to a canonical path, opens the library,
 * checks its exports and interface version, lists a record and sends kInitAppMsg; an unload sends
 * kUnloadAppMsg, drops the record and closes the library. The record's state refuses a second load
 * or unload of the same module while its handler runs. Load and unload requests leave their result
 * in lastStatus and lastMessage, which the next request overwrites.
 */
#include <rx/DynamicLinker.h>

#include <rx/CommandStack.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>

#include <mfc/CString.h>
#include <mfc/Utf16.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

ZCRX_DEFINE_HOST_MEMBERS(ZcRxDynamicLinker, L"AcRxDynamicLinker", ZcRxObject)

namespace kxp {
namespace {

// kLoading lasts while kInitAppMsg is handled and kUnloading while kUnloadAppMsg is; only a
// kLoaded module receives broadcasts or accepts a load or unload request.
enum class ModuleState { kLoading, kLoaded, kUnloading };

// One loaded (or loading) module. Its address is the module's application id.
struct ModuleRecord {
  std::wstring name;  // file name
  std::wstring path;  // absolute path
  void* library = nullptr;
  // Worked out from the entry point's address; commands are matched against it when the library is
  // unmapped.
  HINSTANCE base = nullptr;
  ZcRxEntryPointFunc entry = nullptr;
  // Number of successful loads not yet matched by an unload; the first load sets it to 1.
  int count = 0;
  // Modules start locked: until unlockApplication is called with the module's id, unloadModule
  // will not unload it.
  bool locked = true;
  bool mdiAware = false;
  ModuleState state = ModuleState::kLoading;
};

struct DemandLoad {
  std::wstring file;
  int reasons = 0;
};

struct LinkerState {
  // Records are held by pointer so that their addresses, which serve as application ids, survive
  // growth and reordering of the vector.
  std::vector<std::unique_ptr<ModuleRecord>> modules;  // load order; loading ones at the end
  std::vector<std::wstring> searchPath;
  std::map<std::wstring, DemandLoad> demandLoads;  // key: lower-case application name
  std::vector<ZcRxDLinkerReactor*> reactors;
  Zcad::ErrorStatus lastStatus = Zcad::eOk;
  std::wstring lastMessage;
  HostMessageSink sink;
};

// Made on first use and never destroyed: libraries being unmapped at process
// exit may still call the linker.
LinkerState& State() {
  static LinkerState* state = new LinkerState();
  return *state;
}

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = ToLower(c);
  return s;
}

bool HasDirectory(const std::wstring& name) { return name.find(L'/') != std::wstring::npos; }

// The dot must lie in the file name, not start it and have text after it: "draw.zrx" has an
// extension, while "a.b/draw", ".hidden" and "draw." have none.
bool HasExtension(const std::wstring& name) {
  const std::size_t slash = name.find_last_of(L'/');
  const std::size_t dot = name.find_last_of(L'.');
  return dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) &&
         dot + 1 < name.size() && dot != (slash == std::wstring::npos ? 0 : slash + 1);
}

std::wstring FileNameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Lower-case file name without a trailing ".zrx": the form bare names match in.
std::wstring MatchKey(const std::wstring& name) {
  std::wstring key = Lower(FileNameOf(name));
  // "Tools/Draw.ZRX" gives "draw". The size test keeps a file called just ".zrx" from becoming an
  // empty key.
  if (key.size() > 4 && key.compare(key.size() - 4, 4, L".zrx") == 0) key.resize(key.size() - 4);
  return key;
}

std::filesystem::path ToPath(const std::wstring& s) { return std::filesystem::path(WideToUtf8(s)); }
std::wstring FromPath(const std::filesystem::path& p) { return Utf8ToWide(p.string()); }

// The error_code form makes a missing or unreadable path answer false instead of throwing.
bool IsRegularFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Resolving links and relative parts gives one file one spelling, which the comparison with
// ModuleRecord::path depends on. A file that no longer exists falls back to a normalised absolute
// path, so it can still be compared.
std::wstring Canonical(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path c = std::filesystem::canonical(p, ec);
  if (ec) c = std::filesystem::absolute(p, ec).lexically_normal();
  return FromPath(c);
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  // The link names the running executable on Linux. The result is empty when it cannot be read.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// Also finds modules that are still loading or unloading; callers that care must test the state. A
// name with a slash is compared by full path, a bare name by MatchKey, where the first match in
// load order wins.
ModuleRecord* FindByName(const std::wstring& name) {
  LinkerState& s = State();
  if (name.empty()) return nullptr;
  if (HasDirectory(name)) {
    std::filesystem::path p = ToPath(name);
    // Falls back to ".zrx" when the name as given is no file, as ResolveModulePath does, so the
    // name used to load a module also finds it.
    if (!IsRegularFile(p) && !HasExtension(name)) p = ToPath(name + L".zrx");
    const std::wstring path = Canonical(p);
    for (auto& m : s.modules) {
      if (m->path == path) return m.get();
    }
    return nullptr;
  }
  const std::wstring key = MatchKey(name);
  for (auto& m : s.modules) {
    if (MatchKey(m->name) == key) return m.get();
  }
  return nullptr;
}

// The id is only compared with the listed addresses and not dereferenced, so an id whose record is
// gone simply gives null.
ModuleRecord* FindById(const void* appId) {
  if (appId == nullptr) return nullptr;
  for (auto& m : State().modules) {
    if (m.get() == appId) return m.get();
  }
  return nullptr;
}

bool IsStillListed(const ModuleRecord* record) { return FindById(record) != nullptr; }

void RemoveRecord(const ModuleRecord* record) {
  auto& list = State().modules;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& m) { return m.get() == record; }),
             list.end());
}

bool Succeed() {
  State().lastStatus = Zcad::eOk;
  State().lastMessage.clear();
  return true;
}

// Returns false so that callers can record the failure and return in one statement. The status is
// set whether or not the message is printed.
bool Fail(Zcad::ErrorStatus status, const std::wstring& message, bool printIt) {
  State().lastStatus = status;
  State().lastMessage = message;
  if (printIt) HostMessage(message);
  return false;
}

template <class Fn>
void Notify(Fn fn) {
  const std::vector<ZcRxDLinkerReactor*> reactors = State().reactors;  // reactors may detach
  // As the list may change during the round, each reactor is looked up in the live list before it
  // is called.
  for (ZcRxDLinkerReactor* r : reactors) {
    if (std::find(State().reactors.begin(), State().reactors.end(), r) != State().reactors.end()) fn(r);
  }
}

// Sends one message, turning an escaping exception into an error answer.
AppRetCode Send(ZcRxEntryPointFunc entry, AppMsgCode code, void* pkt) {
  // The error answer counts as a refusal: a handler that throws fails the load, or stops an unload
  // that is not forced.
  try {
    return entry(code, pkt);
  } catch (...) {
    return kRetError;
  }
}

std::wstring DlError() {
  // dlerror clears its message when read, so it is called once and the result kept.
  const char* e = dlerror();
  return e ? Utf8ToWide(e) : std::wstring(L"unknown reason");
}

// Closes a module's library; when that really unmaps it, drops the commands
// still pointing into it so that nothing can call unmapped code.
void CloseLibrary(void* library, const std::wstring& path, HINSTANCE base) {
  // This gives back one reference; the library stays mapped if something else still holds it.
  dlclose(library);
  // RTLD_NOLOAD yields a handle only if the library is still mapped. That handle counts as a new
  // reference, so it is closed again, and the module's commands stay because their code is still
  // there.
  void* again = dlopen(WideToUtf8(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (again != nullptr) {
    dlclose(again);
    return;
  }
  // base is now just a value to compare with; the memory it named is gone.
  if (base != nullptr) RemoveCommandsOfModule(base);
}

// Loading a module that is already loaded only raises its count, with no message to the module and
// no call to reactors. Past that point each rxAppWillBeLoaded is followed by either rxAppLoaded or
// rxAppLoadAborted.
bool LoadModuleImpl(const wchar_t* fileName, bool printIt, bool /*asCmd*/) {
  if (fileName == nullptr || *fileName == L'\0') {
    return Fail(Zcad::eInvalidInput, L"No module name given.", printIt);
  }
  const std::wstring name = fileName;
  const std::wstring path = ResolveModulePath(name);
  if (path.empty()) {
    std::wstring where;
    for (const std::wstring& f : State().searchPath) where += (where.empty() ? L"" : L", ") + f;
    const std::wstring program = FromPath(ProgramFolder());
    where += (where.empty() ? L"" : L", ") + program;
    return Fail(Zcad::eFileNotFound,
                L"Module \"" + name + L"\" not found" + (HasDirectory(name) ? L"." : L" (searched: " + where + L")."),
                printIt);
  }
  const std::wstring shortName = FileNameOf(path);
  for (auto& m : State().modules) {
    // Modules are told apart by path, so two files with the same name in different folders can
    // both be loaded.
    if (m->path != path) continue;
    // Stops a module from loading itself again out of its own init or unload handler.
    if (m->state != ModuleState::kLoaded) {
      return Fail(Zcad::eInvalidContext,
                  L"Module \"" + shortName + L"\" is being " +
                      (m->state == ModuleState::kLoading ? L"loaded" : L"unloaded") + L" right now.",
                  printIt);
    }
    ++m->count;
    return Succeed();
  }

  Notify([&](ZcRxDLinkerReactor* r) { r->rxAppWillBeLoaded(shortName.c_str()); });
  // The failure is recorded before the reactors are called, so they can read the reason from
  // lastStatus.
  auto aborted = [&](Zcad::ErrorStatus status, const std::wstring& message) {
    Fail(status, message, printIt);
    Notify([&](ZcRxDLinkerReactor* r) { r->rxAppLoadAborted(shortName.c_str()); });
    return false;
  };

  // Clears any older error, so that DlError reports on the dlopen that follows.
  dlerror();
  // RTLD_NOW makes a missing symbol fail here rather than at a later call. RTLD_GLOBAL offers the
  // module's symbols to libraries loaded after it.
  void* library = dlopen(WideToUtf8(path).c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) {
    return aborted(Zcad::eOpenFileFailed, L"Cannot load module \"" + shortName + L"\": " + DlError());
  }
  auto entry = reinterpret_cast<ZcRxEntryPointFunc>(dlsym(library, "zcrxEntryPoint"));
  auto version = reinterpret_cast<ZcRxGetApiVersionFunc>(dlsym(library, "zcrxGetApiVersion"));
  if (entry == nullptr || version == nullptr) {
    dlclose(library);
    return aborted(Zcad::eNotApplicable,
                   L"\"" + shortName + L"\" is not a module: it does not export " +
                       (entry == nullptr ? L"zcrxEntryPoint" : L"zcrxGetApiVersion") + L".");
  }
  // The interface version must be equal, not just newer or older, and is tested before the first
  // message is sent. The library's static initialisers have already run by then.
  const int apiVersion = version();
  if (apiVersion != kZcrxApiVersion) {
    dlclose(library);
    return aborted(Zcad::eInvalidFileVersion, L"Module \"" + shortName + L"\" was built for module interface " +
                                                  std::to_wstring(apiVersion) + L"; this host has " +
                                                  std::to_wstring(kZcrxApiVersion) + L".");
  }

  auto owned = std::make_unique<ModuleRecord>();
  ModuleRecord* record = owned.get();
  record->name = shortName;
  record->path = path;
  record->library = library;
  record->base = ModuleHandleFromAddress(reinterpret_cast<const void*>(entry));
  record->entry = entry;
  record->count = 1;
  // Listed before kInitAppMsg so that the module can use its id during initialisation, for
  // instance to unlock itself, and so that a nested load of the same file is refused.
  State().modules.push_back(std::move(owned));

  const AppRetCode answer = Send(entry, kInitAppMsg, record);
  // Modules loaded by this one's initialisation were appended after it; move
  // this module behind them so that load order lists dependencies first.
  auto& list = State().modules;
  // Searched again by address, since nested loads may have moved the vector's storage. If A loads
  // B while initialising, the list goes from A to A, B, and moving A to the end leaves B, A.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.get() == record; });
  if (it == list.end()) {
    // Nothing removes a loading record; should it vanish, keep the library
    // mapped (its code may be referenced) and report the load as failed.
    return aborted(Zcad::eInvalidContext, L"Module \"" + shortName + L"\" disappeared while it was initialised.");
  }
  std::unique_ptr<ModuleRecord> mine = std::move(*it);
  list.erase(it);
  if (answer != kRetOK) {
    // base is copied because the record is destroyed before the library is closed. Closing also
    // drops commands the module added before it failed, provided the library is really unmapped.
    const HINSTANCE base = mine->base;
    mine.reset();
    CloseLibrary(library, path, base);
    return aborted(Zcad::eVetoed, L"Module \"" + shortName + L"\" failed to initialise (it answered " +
                                      std::to_wstring(static_cast<int>(answer)) + L" to kInitAppMsg).");
  }
  mine->state = ModuleState::kLoaded;
  list.push_back(std::move(mine));
  // Set again here because loads nested in the init handler may have left their own failure
  // behind.
  Succeed();
  if (printIt) HostMessage(L"Module \"" + shortName + L"\" loaded.");
  Notify([&](ZcRxDLinkerReactor* r) { r->rxAppLoaded(shortName.c_str()); });
  return true;
}

// Sends kUnloadAppMsg and closes the library. `force`: host shut-down (lock
// and count are ignored; a module that refuses stays mapped but is dropped).
bool UnloadRecord(ModuleRecord* record, bool printIt, bool force) {
  // A copy, because the record is gone by the time the last message and notification need the
  // name.
  const std::wstring shortName = record->name;
  Notify([&](ZcRxDLinkerReactor* r) { r->rxAppWillBeUnloaded(shortName.c_str()); });
  // Until the handler has answered, further requests to load or unload this module are refused.
  record->state = ModuleState::kUnloading;
  const AppRetCode answer = Send(record->entry, kUnloadAppMsg, record);
  if (!IsStillListed(record)) return Succeed();  // cannot happen: unloading blocks re-entry
  if (answer != kRetOK && !force) {
    // The module stays loaded with its count unchanged. Here the reactors run before Fail, so
    // nothing they do can overwrite the reported veto.
    record->state = ModuleState::kLoaded;
    Notify([&](ZcRxDLinkerReactor* r) { r->rxAppUnloadAborted(shortName.c_str()); });
    return Fail(Zcad::eVetoed, L"Module \"" + shortName + L"\" refused to unload (it answered " +
                                   std::to_wstring(static_cast<int>(answer)) + L" to kUnloadAppMsg).",
                printIt);
  }
  // These values are copied out because RemoveRecord deletes the record. The record goes first, so
  // by the time the library is closed its id is no longer accepted.
  void* library = record->library;
  const std::wstring path = record->path;
  const HINSTANCE base = record->base;
  RemoveRecord(record);
  if (answer == kRetOK) CloseLibrary(library, path, base);
  Succeed();
  if (printIt) HostMessage(L"Module \"" + shortName + L"\" unloaded.");
  Notify([&](ZcRxDLinkerReactor* r) { r->rxAppUnloaded(shortName.c_str()); });
  return true;
}

bool UnloadModuleImpl(const wchar_t* fileName, bool printIt) {
  if (fileName == nullptr || *fileName == L'\0') {
    return Fail(Zcad::eInvalidInput, L"No module name given.", printIt);
  }
  ModuleRecord* record = FindByName(fileName);
  if (record == nullptr) {
    return Fail(Zcad::eKeyNotFound, L"Module \"" + std::wstring(fileName) + L"\" is not loaded.", printIt);
  }
  if (record->state != ModuleState::kLoaded) {
    return Fail(Zcad::eInvalidContext,
                L"Module \"" + record->name + L"\" is being " +
                    (record->state == ModuleState::kLoading ? L"loaded" : L"unloaded") + L" right now.",
                printIt);
  }
  // The count is tested before the lock: a locked module loaded three times accepts two unloads, 3
  // to 2 to 1, and refuses the third. Until the last unload the module itself is told nothing.
  if (record->count > 1) {
    --record->count;
    return Succeed();
  }
  if (record->locked) {
    return Fail(Zcad::eLockViolation, L"Module \"" + record->name + L"\" is locked and cannot be unloaded.",
                printIt);
  }
  return UnloadRecord(record, printIt, false);
}

void DefaultSink(const std::wstring& text) {
  const std::string bytes = WideToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Equals 1048576 bytes; a list of exactly that size is still accepted.
constexpr std::size_t kModuleListMaxBytes = 1u << 20;

}  // namespace

// --- search path ---

void SetModuleSearchPath(const std::vector<std::wstring>& folders) {
  State().searchPath.clear();
  // Adding one by one applies the same filtering of empty and repeated folders as
  // AddModuleSearchFolder.
  for (const std::wstring& f : folders) AddModuleSearchFolder(f);
}

void AddModuleSearchFolder(const std::wstring& folder) {
  if (folder.empty()) return;
  std::vector<std::wstring>& path = State().searchPath;
  // The order of adding is the order of searching. Only identical text counts as a repeat, so two
  // spellings of one folder both stay.
  if (std::find(path.begin(), path.end(), folder) == path.end()) path.push_back(folder);
}

std::vector<std::wstring> ModuleSearchPath() { return State().searchPath; }

std::wstring ResolveModulePath(const std::wstring& moduleName) {
  // An embedded null character is refused because C-style file calls would cut the name there. An
  // empty result means that no file was found.
  if (moduleName.empty() || moduleName.find(L'\0') != std::wstring::npos) return {};
  std::vector<std::wstring> candidates{moduleName};
  if (!HasExtension(moduleName)) candidates.push_back(moduleName + L".zrx");
  // A name with a slash is taken as a path and not looked for in the search folders.
  if (HasDirectory(moduleName)) {
    for (const std::wstring& c : candidates) {
      if (IsRegularFile(ToPath(c))) return Canonical(ToPath(c));
    }
    return {};
  }
  std::vector<std::filesystem::path> folders;
  for (const std::wstring& f : State().searchPath) folders.push_back(ToPath(f));
  const std::filesystem::path program = ProgramFolder();
  // The program's folder comes last, so the configured folders take precedence. The current
  // directory is not searched unless it was added.
  if (!program.empty()) folders.push_back(program);
  // Each spelling is tried in all folders before the next one: a file "draw" in the last folder is
  // chosen over "draw.zrx" in the first.
  for (const std::wstring& c : candidates) {
    for (const std::filesystem::path& folder : folders) {
      const std::filesystem::path p = folder / ToPath(c);
      if (IsRegularFile(p)) return Canonical(p);
    }
  }
  return {};
}

// --- demand loading ---

void RegisterDemandLoadApp(const std::wstring& appName, const std::wstring& moduleFile, int loadReasons) {
  if (appName.empty()) return;
  // The lower-case key makes application names match in any case; registering a name again
  // replaces its entry.
  State().demandLoads[Lower(appName)] = DemandLoad{moduleFile, loadReasons};
}

void UnregisterDemandLoadApp(const std::wstring& appName) { State().demandLoads.erase(Lower(appName)); }

}  // namespace kxp

Zcad::ErrorStatus ZcadAppInfo::writeToRegistry(bool, bool) {
  if (mAppName.empty() || mModuleName.empty()) return Zcad::eInvalidInput;
  // The entry goes into the linker's in-memory table, where loadApp looks it up; it lasts no
  // longer than the process.
  kxp::RegisterDemandLoadApp(mAppName, mModuleName, int(mReasons));
  return Zcad::eOk;
}

namespace kxp {

// --- state ---

std::vector<LoadedModuleInfo> LoadedModules() {
  std::vector<LoadedModuleInfo> result;
  for (const auto& m : State().modules) {
    // Modules in the middle of loading or unloading are left out. The entries are copies, but
    // appId is the live record's address and stops being accepted once the module is unloaded.
    if (m->state != ModuleState::kLoaded) continue;
    LoadedModuleInfo info;
    info.name = m->name;
    info.path = m->path;
    info.appId = m.get();
    info.handle = m->base;
    info.loadCount = m->count;
    info.locked = m->locked;
    info.mdiAware = m->mdiAware;
    result.push_back(std::move(info));
  }
  return result;
}

// Returns how many modules answered something other than kRetOK, counting those whose handler
// threw. An error does not stop the round.
int BroadcastAppMessage(AppMsgCode code, void* pkt) {
  std::vector<ModuleRecord*> snapshot;
  for (const auto& m : State().modules) {
    if (m->state == ModuleState::kLoaded) snapshot.push_back(m.get());
  }
  int errors = 0;
  for (ModuleRecord* record : snapshot) {
    // A handler may have unloaded a module later in the snapshot. The list test must come first,
    // because the state of a deleted record cannot be read.
    if (!IsStillListed(record) || record->state != ModuleState::kLoaded) continue;
    if (Send(record->entry, code, pkt) != kRetOK) ++errors;
  }
  return errors;
}

void UnloadAllModules(bool printIt) {
  // Newest first; handlers may unload other modules meanwhile.
  while (true) {
    // The search starts afresh on each pass because a handler may have changed the list. Load
    // order puts dependencies first, so going backwards unloads a module before those it loaded
    // during initialisation.
    ModuleRecord* last = nullptr;
    for (auto it = State().modules.rbegin(); it != State().modules.rend(); ++it) {
      if ((*it)->state == ModuleState::kLoaded) {
        last = it->get();
        break;
      }
    }
    if (last == nullptr) break;
    UnloadRecord(last, printIt, true);
  }
}

// --- host messages ---

HostMessageSink SetHostMessageSink(HostMessageSink sink) {
  // The old sink is returned so that the caller can put it back later. An empty sink sends
  // messages to standard output.
  HostMessageSink old = std::move(State().sink);
  State().sink = std::move(sink);
  return old;
}

void HostMessage(const std::wstring& text) {
  if (State().sink) {
    State().sink(text);
  } else {
    DefaultSink(text);
  }
}

namespace {
std::wstring& OutputFolderSetting() {
  // Made on first use, so the setting can be used from static initialisers in other files.
  static std::wstring folder;
  return folder;
}
}  // namespace

std::wstring SetHostOutputFolder(std::wstring folder) {
  std::wstring old = std::move(OutputFolderSetting());
  OutputFolderSetting() = std::move(folder);
  return old;
}

// The reference is to the live setting, so a later SetHostOutputFolder changes what it shows; copy
// it to keep the value.
const std::wstring& HostOutputFolder() { return OutputFolderSetting(); }

}  // namespace kxp

// --- the linker object ---

ZcRxDynamicLinker::ZcRxDynamicLinker() = default;
ZcRxDynamicLinker::~ZcRxDynamicLinker() = default;

// The linker is made and entered into the system registry once, on the first call; its address
// then stays the same.
ZcRxDynamicLinker* ZcRxDynamicLinker::instance() {
  static ZcRxDynamicLinker* linker = [] {
    auto* made = new ZcRxDynamicLinker();
    ZcRxObject* previous = zcrxSysRegistry()->atPut(ZCRX_DYNAMIC_LINKER, made);
    (void)previous;  // nothing else enters this key
    return made;
  }();
  return linker;
}

namespace {
// Enter the linker into the system registry as soon as the library is loaded.
[[maybe_unused]] const bool kLinkerRegistered = (ZcRxDynamicLinker::instance() != nullptr);
}  // namespace

bool ZcRxDynamicLinker::loadModule(const wchar_t* fileName, bool printIt, bool asCmd) {
  return kxp::LoadModuleImpl(fileName, printIt, asCmd);
}

bool ZcRxDynamicLinker::unloadModule(const wchar_t* fileName, bool printIt) {
  return kxp::UnloadModuleImpl(fileName, printIt);
}

// A registered application name stands for its module file. A name without a registration is
// treated as a module name itself.
bool ZcRxDynamicLinker::loadApp(const wchar_t* appName, ZcadApp::LoadReasons reason, bool printIt, bool asCmd) {
  if (appName == nullptr || *appName == L'\0') {
    return kxp::Fail(Zcad::eInvalidInput, L"No application name given.", printIt);
  }
  (void)reason;
  const auto& loads = kxp::State().demandLoads;
  const auto found = loads.find(kxp::Lower(appName));
  if (found == loads.end()) return loadModule(appName, printIt, asCmd);
  // The reasons are bit flags; this one refuses the load whatever other bits are set.
  if (found->second.reasons & ZcadApp::kLoadDisabled) {
    return kxp::Fail(Zcad::eNotApplicable,
                     L"Application \"" + std::wstring(appName) + L"\" is registered with loading disabled.", printIt);
  }
  const std::wstring file = found->second.file;  // copy: loading may change the registrations
  return loadModule(file.c_str(), printIt, asCmd);
}

bool ZcRxDynamicLinker::isApplicationLocked(const wchar_t* moduleName) const {
  const kxp::ModuleRecord* r = kxp::FindByName(moduleName ? moduleName : L"");
  // False can mean unlocked or not loaded at all.
  return r != nullptr && r->locked;
}

// appId is the record address that the module received with kInitAppMsg. It is accepted while the
// module is still initialising; an unknown or null id gives false and changes nothing.
bool ZcRxDynamicLinker::lockApplication(void* appId) const {
  kxp::ModuleRecord* r = kxp::FindById(appId);
  if (r == nullptr) return false;
  r->locked = true;
  return true;
}

bool ZcRxDynamicLinker::unlockApplication(void* appId) const {
  kxp::ModuleRecord* r = kxp::FindById(appId);
  if (r == nullptr) return false;
  r->locked = false;
  return true;
}

bool ZcRxDynamicLinker::registerAppMDIAware(void* appId) const {
  kxp::ModuleRecord* r = kxp::FindById(appId);
  if (r == nullptr) return false;
  // Only records the flag, which starts out false, for isAppMDIAware and LoadedModules to report;
  // the linker's own work does not depend on it.
  r->mdiAware = true;
  return true;
}

bool ZcRxDynamicLinker::registerAppNotMDIAware(void* appId) const {
  kxp::ModuleRecord* r = kxp::FindById(appId);
  if (r == nullptr) return false;
  r->mdiAware = false;
  return true;
}

bool ZcRxDynamicLinker::isAppMDIAware(const wchar_t* moduleName) const {
  const kxp::ModuleRecord* r = kxp::FindByName(moduleName ? moduleName : L"");
  return r != nullptr && r->mdiAware;
}

HINSTANCE ZcRxDynamicLinker::getModuleHandle(const wchar_t* moduleName) const {
  const kxp::ModuleRecord* r = kxp::FindByName(moduleName ? moduleName : L"");
  // This is the base found from the entry point, not the dlopen handle that dlsym needs.
  return r ? r->base : nullptr;
}

void* ZcRxDynamicLinker::getSymbolAddress(const wchar_t* moduleName, const char* symbol) const {
  const kxp::ModuleRecord* r = kxp::FindByName(moduleName ? moduleName : L"");
  if (r == nullptr || symbol == nullptr) return nullptr;
  // The address must not be used after the module is unloaded. dlsym also looks in the libraries
  // the module depends on, so the symbol need not be the module's own.
  return dlsym(r->library, symbol);
}

// Reads a UTF-8 text file with one module name per line and loads the modules in that order. A
// failed load does not stop the rest; the result then reports the first failure.
bool ZcRxDynamicLinker::initListedModules(const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == L'\0') {
    return kxp::Fail(Zcad::eInvalidInput, L"No module list given.", false);
  }
  const std::string path = kxp::WideToUtf8(fileName);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return kxp::Fail(Zcad::eFileNotFound, L"Cannot open module list \"" + std::wstring(fileName) + L"\".", false);
  }
  std::string bytes;
  char buffer[16384];
  bool tooLarge = false;
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Tested before appending, so memory use stays within the limit however long the file is.
    if (bytes.size() + got > kxp::kModuleListMaxBytes) {
      tooLarge = true;
      break;
    }
    bytes.append(buffer, got);
  }
  // Must be read before fclose, after which the stream can no longer be asked.
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (tooLarge || readError) {
    return kxp::Fail(Zcad::eFilerError,
                     L"Module list \"" + std::wstring(fileName) + (tooLarge ? L"\" is too large." : L"\" cannot be read."),
                     false);
  }
  // A null character is valid UTF-8 but would cut a name short, so it is refused separately.
  if (!kxp::IsValidUtf8(bytes) || bytes.find('\0') != std::string::npos) {
    return kxp::Fail(Zcad::eFilerError, L"Module list \"" + std::wstring(fileName) + L"\" is not UTF-8 text.",
                     false);
  }
  // Parse everything first so that a malformed list loads nothing.
  std::vector<std::wstring> names;
  std::wstring text = kxp::Utf8ToWide(bytes);
  if (!text.empty() && text[0] == L'\uFEFF') text.erase(0, 1);  // byte-order mark
  std::size_t pos = 0;
  // A last line without a newline is handled too: for "a\nb" the lines start at 0 and 2, then pos
  // becomes 4, past the size of 3, and the loop ends.
  while (pos <= text.size()) {
    std::size_t end = text.find(L'\n', pos);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L'\t')) line.pop_back();
    std::size_t first = 0;
    while (first < line.size() && (line[first] == L' ' || line[first] == L'\t')) ++first;
    line.erase(0, first);
    // The line is trimmed by now, so an indented '#' starts a comment as well. A '#' after a name
    // belongs to the name.
    if (line.empty() || line[0] == L'#') continue;
    for (wchar_t c : line) {
      if (c < 0x20 && c != L'\t') {
        return kxp::Fail(Zcad::eFilerError,
                         L"Module list \"" + std::wstring(fileName) + L"\" contains a control character.", false);
      }
    }
    names.push_back(line);
  }
  bool all = true;
  Zcad::ErrorStatus firstStatus = Zcad::eOk;
  std::wstring firstMessage;
  for (const std::wstring& name : names) {
    // The load stands left of && so that it runs for each name, even after a failure.
    if (!loadModule(name.c_str(), false, false) && all) {
      all = false;
      // Copied at once, since the next load overwrites both values.
      firstStatus = lastStatus();
      firstMessage = lastMessage();
    }
  }
  // Puts the first failure back, as later loads may have replaced it.
  if (!all) return kxp::Fail(firstStatus, firstMessage, false);
  return kxp::Succeed();
}

void ZcRxDynamicLinker::addReactor(ZcRxDLinkerReactor* reactor) {
  auto& list = kxp::State().reactors;
  // Reactors are not owned: one must be removed before it is destroyed. Adding it twice has no
  // effect.
  if (reactor != nullptr && std::find(list.begin(), list.end(), reactor) == list.end()) list.push_back(reactor);
}

void ZcRxDynamicLinker::removeReactor(ZcRxDLinkerReactor* reactor) {
  auto& list = kxp::State().reactors;
  list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
}

Zcad::ErrorStatus ZcRxDynamicLinker::lastStatus() const { return kxp::State().lastStatus; }

// Points into the linker's own string, which the next load or unload changes; copy the text to
// keep it.
const wchar_t* ZcRxDynamicLinker::lastMessage() const { return kxp::State().lastMessage.c_str(); }

// --- free functions ---

bool zcrxLoadModule(const wchar_t* moduleName, bool printIt, bool asCmd) {
  return zcrxDynamicLinker->loadModule(moduleName, printIt, asCmd);
}

bool zcrxUnloadModule(const wchar_t* moduleName, bool printIt) {
  return zcrxDynamicLinker->unloadModule(moduleName, printIt);
}

bool zcrxLoadApp(const wchar_t* appName, bool asCmd) {
  // Failures are not printed here; the reason is left in lastMessage.
  return zcrxDynamicLinker->loadApp(appName, ZcadApp::kOnLoadRequest, false, asCmd);
}

bool zcrxAppIsLoaded(const wchar_t* moduleName) {
  const kxp::ModuleRecord* r = kxp::FindByName(moduleName ? moduleName : L"");
  // False while the module's init or unload handler is still running, although its record is
  // listed.
  return r != nullptr && r->state == kxp::ModuleState::kLoaded;
}

// Gives the file names in load order. The array and each string in it are new allocations handed
// to the caller, who must release the strings with delete[] as wchar_t* and then delete the array.
ZcArray<void*>* zcrxLoadedApps() {
  auto* apps = new ZcArray<void*>();
  for (const kxp::LoadedModuleInfo& m : kxp::LoadedModules()) {
    auto* copy = new wchar_t[m.name.size() + 1];
    std::copy(m.name.begin(), m.name.end(), copy);
    copy[m.name.size()] = L'\0';
    apps->append(copy);
  }
  return apps;
}
