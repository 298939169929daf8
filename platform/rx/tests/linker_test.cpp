// The dynamic linker with real plug-ins (built in tests/plugins): messages and
// their order, load counts, locks, failures, dependencies, the library entry.
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>

#include <mfc/Utf16.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Folder with the built plug-ins: the environment variable if it is set and not empty, otherwise
// the folder of the running test program, read from the proc file system.
std::wstring BinDir() {
  if (const char* env = std::getenv("KX_TEST_BIN"); env != nullptr && *env != '\0') return kxp::Utf8ToWide(env);
  return kxp::Utf8ToWide(fs::read_symlink("/proc/self/exe").parent_path().string());
}

// Formats a pointer with %p, so that expected lines can be compared as text with the pointers in
// the plug-in log. A null pointer goes through it too, since its printed form depends on the C
// library.
std::string Hex(const void* p) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%p", p);
  return buffer;
}

// Gives each test a private folder, a log file that the plug-ins append to, and a message sink
// that collects host output. The plug-ins learn the log path and their special behaviours from
// environment variables, so these have to be set before the module is loaded or unloaded.
class LinkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep parallel runs from sharing a log.
    mDir = fs::temp_directory_path() /
           ("kx_linker_" + std::to_string(::getpid()) + "_" + info->name());
    fs::create_directories(mDir);
    mLog = (mDir / "plugin.log").string();
    ::setenv("KX_TEST_PLUGIN_LOG", mLog.c_str(), 1);
    ::unsetenv("KX_TEST_PLUGIN_VETO_UNLOAD");
    ::unsetenv("KX_TEST_PLUGIN_KEEP_COMMANDS");
    kxp::SetModuleSearchPath({BinDir()});
    // The sink captures this fixture, so TearDown has to restore the old one before the fixture is
    // destroyed.
    mOldSink = kxp::SetHostMessageSink([this](const std::wstring& t) { mMessages.push_back(t); });
  }
  void TearDown() override {
    ::unsetenv("KX_TEST_PLUGIN_VETO_UNLOAD");
    // The veto variable is cleared first so that no plug-in refuses to go. Unloading comes before
    // the sink and folder are given up, because departing modules may still print and write to the
    // log.
    kxp::UnloadAllModules(false);
    kxp::SetHostMessageSink(mOldSink);
    std::error_code ec;
    // The error_code form does not throw, so a leftover file cannot fail a test that has passed.
    fs::remove_all(mDir, ec);
  }

  // Reads the file anew on each call, so a test can look at the log at several points. A missing
  // file gives an empty list.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(mLog);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void ClearLog() const { std::remove(mLog.c_str()); }

  // The result points into the vector passed in and is valid only as long as that vector lives.
  static const kxp::LoadedModuleInfo* Find(const std::vector<kxp::LoadedModuleInfo>& mods, const wchar_t* name) {
    for (const auto& m : mods) {
      if (m.name == name) return &m;
    }
    return nullptr;
  }
  static std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    for (const auto& m : kxp::LoadedModules()) names.push_back(m.name);
    return names;
  }

  fs::path mDir;
  std::string mLog;
  std::vector<std::wstring> mMessages;
  kxp::HostMessageSink mOldSink;
};

TEST_F(LinkerTest, LinkerAndCommandStackLiveInTheSystemRegistry) {
  EXPECT_EQ(zcrxSysRegistry()->at(ZCRX_DYNAMIC_LINKER), zcrxDynamicLinker);
  // Uses the literal name to pin down the text behind the macro above; modules may look the linker
  // up by that text.
  EXPECT_EQ(ZcRxDynamicLinker::cast(zcrxSysRegistry()->at(L"DynamicLinker")), zcrxDynamicLinker);
  EXPECT_EQ(ZcEdCommandStack::cast(zcrxSysRegistry()->at(L"ZCAD_REGISTERED_COMMANDS")), zcedRegCmds);
  // The cast checks the class and does not just convert the pointer: a command stack is no linker.
  EXPECT_EQ(ZcRxDynamicLinker::cast(zcedRegCmds), nullptr);
}

// The whole life of a module: library entry, kInitAppMsg with the application
// id, broadcast messages in order, kUnloadAppMsg with the same id, unmapping.
TEST_F(LinkerTest, ModuleLifeSendsMessagesInOrderAndUnmapsTheLibrary) {
  ASSERT_TRUE(zcrxLoadModule(L"KxTestPlugin.zrx", true)) << kxp::WideToUtf8(zcrxDynamicLinker->lastMessage());
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eOk);
  EXPECT_THAT(mMessages, ElementsAre(L"Module \"KxTestPlugin.zrx\" loaded."));

  // A copy of the list, since handle, path and id are still needed after the module has been
  // unloaded.
  const auto mods = kxp::LoadedModules();
  ASSERT_EQ(mods.size(), 1u);
  const kxp::LoadedModuleInfo& m = mods[0];
  EXPECT_EQ(m.loadCount, 1);
  EXPECT_FALSE(m.locked);  // the plug-in unlocked itself at kInitAppMsg
  EXPECT_TRUE(m.mdiAware);
  EXPECT_EQ(fs::path(kxp::WideToUtf8(m.path)), fs::canonical(fs::path(kxp::WideToUtf8(BinDir())) / "KxTestPlugin.zrx"));

  // The library entry gave the application the module's handle, which is the
  // linker's handle for the module and maps back to the library's file.
  auto instance = reinterpret_cast<void* (*)()>(zcrxDynamicLinker->getSymbolAddress(L"KxTestPlugin.zrx", "kxTestPluginInstance"));
  ASSERT_NE(instance, nullptr);
  // The plug-in reports the handle it was given at its library entry; it must be the same one the
  // linker recorded.
  EXPECT_EQ(instance(), static_cast<void*>(m.handle));
  EXPECT_EQ(zcrxDynamicLinker->getModuleHandle(L"kxtestplugin"), m.handle);
  EXPECT_EQ(kxp::ModuleFileNameFromHandle(m.handle), m.path);

  // The address is only a marker, which has to appear unchanged in the plug-in's log.
  EXPECT_EQ(kxp::BroadcastAppMessage(kLoadDwgMsg, reinterpret_cast<void*>(0x1234)), 0);
  EXPECT_EQ(kxp::BroadcastAppMessage(kSaveMsg, nullptr), 0);
  EXPECT_TRUE(zcrxUnloadModule(L"KxTestPlugin.zrx", false));
  EXPECT_FALSE(zcrxAppIsLoaded(L"KxTestPlugin.zrx"));

  const std::string id = Hex(m.appId);
  // The full order: library construction, registration with the handle already known, message 1
  // for init, 3 and 9 for the two broadcasts, 2 for unload, then destruction. Messages 1 and 2
  // must carry the same application id. The destructor line at the end shows that the library was
  // really unmapped.
  EXPECT_THAT(Log(), ElementsAre("KxTestPlugin ctor", "KxTestPlugin register handle=" + Hex(m.handle),
                                 "KxTestPlugin msg 1 pkt=" + id, "KxTestPlugin msg 3 pkt=" + Hex(reinterpret_cast<void*>(0x1234)),
                                 "KxTestPlugin msg 9 pkt=" + Hex(nullptr), "KxTestPlugin msg 2 pkt=" + id,
                                 "KxTestPlugin dtor"));
}

TEST_F(LinkerTest, NamesMatchIgnoringCaseExtensionAndDirectory) {
  ASSERT_TRUE(zcrxLoadModule(L"KxTestPlugin", false));  // ".zrx" added
  const std::wstring full = kxp::LoadedModules().at(0).path;
  for (const wchar_t* name : {L"KxTestPlugin.zrx", L"kxtestplugin.ZRX", L"KXTESTPLUGIN", full.c_str()}) {
    EXPECT_TRUE(zcrxAppIsLoaded(name)) << kxp::WideToUtf8(name);
  }
  // A name that is only the beginning of a module's name does not match.
  EXPECT_FALSE(zcrxAppIsLoaded(L"KxTestPlug"));
  // A directory may be left out, but if one is given it has to be the right one.
  EXPECT_FALSE(zcrxAppIsLoaded(L"/elsewhere/KxTestPlugin.zrx"));
  EXPECT_FALSE(zcrxAppIsLoaded(nullptr));
  // Loading by full path is the same module: it only counts.
  ASSERT_TRUE(zcrxLoadModule(full.c_str(), false));
  // Both spellings lead to one entry whose count goes from 1 to 2; a second entry would mean the
  // library's code was initialised twice.
  EXPECT_EQ(kxp::LoadedModules().at(0).loadCount, 2);
}

TEST_F(LinkerTest, SearchPathThenProgramFolder) {
  // Made canonical because the resolver is expected to return a path with links already resolved.
  const std::wstring expected = kxp::Utf8ToWide(fs::canonical(fs::path(kxp::WideToUtf8(BinDir())) / "KxTestPlugin.zrx").string());
  EXPECT_EQ(kxp::ResolveModulePath(L"KxTestPlugin.zrx"), expected);
  EXPECT_EQ(kxp::ResolveModulePath(L"KxTestPlugin"), expected);
  // An empty folder first in the path changes nothing; with no path at all
  // the program's own folder (where the tests and plug-ins are built) is used.
  kxp::SetModuleSearchPath({kxp::Utf8ToWide(mDir.string()), BinDir()});
  EXPECT_EQ(kxp::ResolveModulePath(L"KxTestPlugin.zrx"), expected);
  kxp::SetModuleSearchPath({});
  EXPECT_EQ(kxp::ResolveModulePath(L"KxTestPlugin.zrx"), expected);
  // Failure is an empty string, not the unresolved name, so callers can test for it.
  EXPECT_EQ(kxp::ResolveModulePath(L"NoSuchModule.zrx"), L"");
  EXPECT_EQ(kxp::ResolveModulePath(L""), L"");
  // A directory is not a module.
  fs::create_directories(mDir / "Folder.zrx");
  // The path exists, so this shows that the resolver checks for more than existence.
  EXPECT_EQ(kxp::ResolveModulePath(kxp::Utf8ToWide((mDir / "Folder.zrx").string())), L"");
}

TEST_F(LinkerTest, LoadingAgainOnlyCountsAndTheLastUnloadUnloads) {
  ASSERT_TRUE(zcrxLoadModule(L"KxTestPlugin.zrx", false));
  ASSERT_TRUE(zcrxLoadModule(L"KxTestPlugin.zrx", false));
  // The count goes 2, 1, 0 over the next unloads. Only the step to 0 unloads the module, and one
  // more call finds nothing and answers eKeyNotFound.
  EXPECT_EQ(kxp::LoadedModules().at(0).loadCount, 2);
  EXPECT_TRUE(zcrxUnloadModule(L"KxTestPlugin.zrx"));
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxTestPlugin.zrx"));
  EXPECT_EQ(kxp::LoadedModules().at(0).loadCount, 1);
  EXPECT_TRUE(zcrxUnloadModule(L"KxTestPlugin.zrx"));
  EXPECT_FALSE(zcrxAppIsLoaded(L"KxTestPlugin.zrx"));
  EXPECT_FALSE(zcrxUnloadModule(L"KxTestPlugin.zrx"));
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eKeyNotFound);

  int inits = 0, unloads = 0, ctors = 0;
  for (const std::string& line : Log()) {
    // Adds 1 for each line that matches. The blanks around the number keep message 1 from also
    // counting messages such as 10.
    inits += line.find(" msg 1 ") != std::string::npos;
    unloads += line.find(" msg 2 ") != std::string::npos;
    ctors += line == "KxTestPlugin ctor";
  }
  // Two loads and two successful unloads must still mean one construction, one init and one unload
  // message.
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(ctors, 1);
}

// Every way a load can fail leaves a status, a message naming the module, and
// nothing loaded; a library that was mapped is closed again.
TEST_F(LinkerTest, FailedLoadsGiveAStatusAndCloseTheLibrary) {
  // A file with the right extension but no library format; together with the empty file below it
  // tests refusal by the system loader.
  const fs::path garbage = mDir / "Garbage.zrx";
  {
    std::ofstream out(garbage, std::ios::binary);
    out << "this is not a shared library\n";
  }
  const fs::path empty = mDir / "Empty.zrx";
  std::ofstream(empty).close();
  const std::wstring garbagePath = kxp::Utf8ToWide(garbage.string());
  const std::wstring emptyPath = kxp::Utf8ToWide(empty.string());

  // One failing load: the name, the expected status, a part of the message, and the log lines the
  // library leaves behind.
  struct Case {
    std::wstring name;
    Zcad::ErrorStatus status;
    std::string messagePart;
    std::vector<std::string> log;
  };
  // The log shows how far each load got. A library without an entry point is mapped and closed
  // again, so it logs construction and destruction. The one that fails its init also logs message
  // 1 in between. The missing, empty, unreadable and wrongly versioned ones log nothing.
  const std::vector<Case> cases = {
      {L"NoSuchModule.zrx", Zcad::eFileNotFound, "\"NoSuchModule.zrx\" not found", {}},
      {L"", Zcad::eInvalidInput, "No module name", {}},
      {L"KxTestNoEntry.zrx", Zcad::eNotApplicable, "does not export zcrxEntryPoint",
       {"KxTestNoEntry ctor", "KxTestNoEntry dtor"}},
      {L"KxTestBadVersion.zrx", Zcad::eInvalidFileVersion, "built for module interface " + std::to_string(kZcrxApiVersion + 1000), {}},
      {L"KxTestFailInit.zrx", Zcad::eVetoed, "failed to initialise",
       {"KxTestFailInit ctor", "*msg 1", "KxTestFailInit dtor"}},
      {garbagePath, Zcad::eOpenFileFailed, "Cannot load module \"Garbage.zrx\"", {}},
      {emptyPath, Zcad::eOpenFileFailed, "Cannot load module \"Empty.zrx\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxp::WideToUtf8(c.name));
    // Log and messages start empty for every case, so the counts below belong to this load alone.
    ClearLog();
    mMessages.clear();
    EXPECT_FALSE(zcrxLoadModule(c.name.c_str(), true));
    EXPECT_EQ(zcrxDynamicLinker->lastStatus(), c.status);
    EXPECT_THAT(kxp::WideToUtf8(zcrxDynamicLinker->lastMessage()), HasSubstr(c.messagePart));
    ASSERT_EQ(mMessages.size(), 1u);  // printed once, since printIt was set
    // The printed text and the stored text must agree, so a caller that did not print can still
    // show the same message later.
    EXPECT_EQ(mMessages[0], zcrxDynamicLinker->lastMessage());
    EXPECT_TRUE(kxp::LoadedModules().empty());
    const std::vector<std::string> log = Log();
    // Has to stop the test when the sizes differ, because the loop below indexes both vectors
    // together.
    ASSERT_EQ(log.size(), c.log.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
      // A leading asterisk marks a line compared only in part, because the full line contains an
      // address that changes from run to run.
      if (c.log[i].rfind("*", 0) == 0) {
        EXPECT_THAT(log[i], HasSubstr(c.log[i].substr(1)));
      } else {
        EXPECT_EQ(log[i], c.log[i]);
      }
    }
  }
  // The failed module's command pointed into a library that is gone: it was dropped.
  EXPECT_EQ(zcedRegCmds->lookupGlobalCmd(L"KXTESTLEFTBEHIND"), nullptr);
  EXPECT_FALSE(kxp::InvokeCommand(L"KXTESTLEFTBEHIND"));
  // A success after failures clears the status.
  EXPECT_TRUE(zcrxLoadModule(L"KxTestPlugin.zrx", false));
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eOk);
  // The old message has to go together with the old status, or a later caller would report a
  // failure that is over.
  EXPECT_STREQ(zcrxDynamicLinker->lastMessage(), L"");
}

TEST_F(LinkerTest, LockedModuleStaysUntilUnlocked) {
  ASSERT_TRUE(zcrxLoadModule(L"KxTestLocked.zrx", false));
  // This module does not unlock itself during init, so it shows the state in which modules start:
  // locked and not MDI aware.
  EXPECT_TRUE(zcrxDynamicLinker->isApplicationLocked(L"KxTestLocked.zrx"));
  EXPECT_FALSE(zcrxDynamicLinker->isAppMDIAware(L"KxTestLocked.zrx"));
  EXPECT_FALSE(zcrxUnloadModule(L"KxTestLocked.zrx"));
  // Refused because of the lock, although the load count of 1 would otherwise have let it go.
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eLockViolation);
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxTestLocked.zrx"));

  // Lock and MDI calls identify the module by this id, the one it receives with its init message,
  // and not by name.
  void* appId = kxp::LoadedModules().at(0).appId;
  // The address of a local variable serves as an id that no module can have.
  int unknown = 0;
  EXPECT_FALSE(zcrxDynamicLinker->unlockApplication(&unknown));
  EXPECT_FALSE(zcrxDynamicLinker->unlockApplication(nullptr));
  EXPECT_TRUE(zcrxDynamicLinker->unlockApplication(appId));
  EXPECT_FALSE(zcrxDynamicLinker->isApplicationLocked(L"KxTestLocked.zrx"));
  // Locking again works the same way.
  EXPECT_TRUE(zcrxDynamicLinker->lockApplication(appId));
  // The renewed lock blocks unloading again, so the lock is a state that is checked each time and
  // not a mark used up by the first unlock.
  EXPECT_FALSE(zcrxUnloadModule(L"KxTestLocked.zrx"));
  EXPECT_TRUE(zcrxDynamicLinker->registerAppMDIAware(appId));
  EXPECT_TRUE(zcrxDynamicLinker->isAppMDIAware(L"KxTestLocked"));
  EXPECT_TRUE(zcrxDynamicLinker->registerAppNotMDIAware(appId));
  EXPECT_FALSE(zcrxDynamicLinker->isAppMDIAware(L"KxTestLocked"));
  EXPECT_TRUE(zcrxDynamicLinker->unlockApplication(appId));
  EXPECT_TRUE(zcrxUnloadModule(L"KxTestLocked.zrx"));
  // Destruction as the last log line shows that the library was unmapped and not just taken off
  // the list.
  EXPECT_EQ(Log().back(), "KxTestLocked dtor");
}

// A module that loads its dependency from kInitAppMsg: the dependency is
// listed (and receives broadcasts) first; releasing the dependent releases
// one load of the dependency.
TEST_F(LinkerTest, DependencyLoadedDuringInitComesFirst) {
  ASSERT_TRUE(zcrxLoadModule(L"KxTestDependent.zrx", false));
  // The loading of the dependent began first, yet the plug-in is listed first, because it finished
  // loading while the dependent was still in its init.
  EXPECT_THAT(Names(), ElementsAre(L"KxTestPlugin.zrx", L"KxTestDependent.zrx"));
  // The count falls from 2 to 1 when the dependent goes, which is why the plug-in is still loaded
  // afterwards. The temporary list lives until the end of this statement, so the pointer from Find
  // is valid here.
  EXPECT_EQ(Find(kxp::LoadedModules(), L"KxTestPlugin.zrx")->loadCount, 2);

  // Drops the loading messages, so that exactly one line per module is left from the broadcast.
  ClearLog();
  kxp::BroadcastAppMessage(kQuitMsg, nullptr);
  const auto log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_THAT(log[0], HasSubstr("KxTestPlugin msg 8"));
  EXPECT_THAT(log[1], HasSubstr("KxTestDependent msg 8"));

  EXPECT_TRUE(zcrxUnloadModule(L"KxTestDependent.zrx"));
  EXPECT_THAT(Names(), ElementsAre(L"KxTestPlugin.zrx"));
  EXPECT_EQ(kxp::LoadedModules().at(0).loadCount, 1);

  ZcArray<void*>* apps = zcrxLoadedApps();
  ASSERT_EQ(apps->length(), 1);
  EXPECT_STREQ(static_cast<wchar_t*>(apps->at(0)), L"KxTestPlugin.zrx");
  // The array and each string in it belong to the caller. The strings are freed one by one first,
  // since the array holds them only as void pointers.
  for (int i = 0; i < apps->length(); ++i) delete[] static_cast<wchar_t*>(apps->at(i));
  delete apps;
}

TEST_F(LinkerTest, ModuleThatRefusesToUnloadStaysLoaded) {
  ::setenv("KX_TEST_PLUGIN_VETO_UNLOAD", "1", 1);
  ASSERT_TRUE(zcrxLoadModule(L"KxTestPlugin.zrx", false));
  EXPECT_FALSE(zcrxUnloadModule(L"KxTestPlugin.zrx"));
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eVetoed);
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxTestPlugin.zrx"));
  // A vetoed unload must leave the module fully working, so its commands must still be registered.
  EXPECT_NE(zcedRegCmds->lookupGlobalCmd(L"KXTESTHELLO"), nullptr);
  // No destructor line: the library stayed mapped.
  EXPECT_NE(Log().back(), "KxTestPlugin dtor");
  // Once it agrees, it goes.
  ::unsetenv("KX_TEST_PLUGIN_VETO_UNLOAD");
  EXPECT_TRUE(zcrxUnloadModule(L"KxTestPlugin.zrx"));
  EXPECT_EQ(Log().back(), "KxTestPlugin dtor");
}

TEST_F(LinkerTest, CommandsLeftByAnUnmappedModuleAreDropped) {
  ::setenv("KX_TEST_PLUGIN_KEEP_COMMANDS", "1", 1);
  ASSERT_TRUE(zcrxLoadModule(L"KxTestPlugin.zrx", false));
  // Makes sure the command existed, as the checks after the unload would prove nothing otherwise.
  ASSERT_NE(zcedRegCmds->lookupGlobalCmd(L"KXTESTHELLO"), nullptr);
  ASSERT_TRUE(zcrxUnloadModule(L"KxTestPlugin.zrx"));
  ::unsetenv("KX_TEST_PLUGIN_KEEP_COMMANDS");
  // The plug-in was told not to remove its commands. Their function addresses lie in a library
  // that is gone, so the host has to drop them itself or the next invocation would jump into
  // unmapped memory.
  EXPECT_EQ(zcedRegCmds->lookupGlobalCmd(L"KXTESTHELLO"), nullptr);
  EXPECT_FALSE(kxp::InvokeCommand(L"KXTESTHELLO"));
}

TEST_F(LinkerTest, ShutdownUnloadsNewestFirstWhateverTheCountsAndLocks) {
  ASSERT_TRUE(zcrxLoadModule(L"KxTestLocked.zrx", false));
  ASSERT_TRUE(zcrxLoadModule(L"KxTestDependent.zrx", false));
  // The second load raises the count to 2, so a single ordinary unload would not be enough for
  // this module.
  ASSERT_TRUE(zcrxLoadModule(L"KxTestDependent.zrx", false));
  ClearLog();
  // One call has to clear the list, regardless of the count of 2 and the lock on the first module.
  kxp::UnloadAllModules(true);
  EXPECT_TRUE(kxp::LoadedModules().empty());
  std::vector<std::string> unloads;
  for (const std::string& line : Log()) {
    // Keeps the module name, which is the text before the first blank of the log line.
    if (line.find(" msg 2 ") != std::string::npos) unloads.push_back(line.substr(0, line.find(' ')));
  }
  // The reverse of the list order. The dependent goes before the plug-in it uses, so its unload
  // code can still call into it.
  EXPECT_THAT(unloads, ElementsAre("KxTestDependent", "KxTestPlugin", "KxTestLocked"));
  // One printed line for each of the three modules, since printing was asked for.
  EXPECT_EQ(mMessages.size(), 3u);
}

TEST_F(LinkerTest, ReactorsFollowLoadsAndUnloads) {
  // Keeps all linker events in one list, so that their order across modules is checked as well.
  struct Recorder : ZcRxDLinkerReactor {
    std::vector<std::wstring> events;
    void rxAppWillBeLoaded(const wchar_t* n) override { events.push_back(L"willLoad " + std::wstring(n)); }
    void rxAppLoaded(const wchar_t* n) override { events.push_back(L"loaded " + std::wstring(n)); }
    void rxAppLoadAborted(const wchar_t* n) override { events.push_back(L"aborted " + std::wstring(n)); }
    void rxAppWillBeUnloaded(const wchar_t* n) override { events.push_back(L"willUnload " + std::wstring(n)); }
    void rxAppUnloaded(const wchar_t* n) override { events.push_back(L"unloaded " + std::wstring(n)); }
  } recorder;
  zcrxDynamicLinker->addReactor(&recorder);
  zcrxLoadModule(L"KxTestPlugin.zrx", false);
  // A load that fails in init is announced like any other but closes with aborted, and it produces
  // no unload events.
  zcrxLoadModule(L"KxTestFailInit.zrx", false);
  zcrxUnloadModule(L"KxTestPlugin.zrx", false);
  // The recorder is local and must be taken off before it goes out of scope. The load after this
  // shows that it gets no more events, because the expected list ends with the unload.
  zcrxDynamicLinker->removeReactor(&recorder);
  zcrxLoadModule(L"KxTestPlugin.zrx", false);
  EXPECT_THAT(recorder.events,
              ElementsAre(L"willLoad KxTestPlugin.zrx", L"loaded KxTestPlugin.zrx", L"willLoad KxTestFailInit.zrx",
                          L"aborted KxTestFailInit.zrx", L"willUnload KxTestPlugin.zrx", L"unloaded KxTestPlugin.zrx"));
}

TEST_F(LinkerTest, LoadAppUsesDemandLoadRegistrations) {
  // Ties an application name to a module file, so the name asked for below differs from the file
  // that gets loaded.
  kxp::RegisterDemandLoadApp(L"KxTestApplication", L"KxTestPlugin.zrx", ZcadApp::kOnLoadRequest);
  // The disabled flag has to win although loading on request is also set.
  kxp::RegisterDemandLoadApp(L"KxDisabled", L"KxTestLocked.zrx", ZcadApp::kOnLoadRequest | ZcadApp::kLoadDisabled);
  // Small letters on purpose: registered names are matched without regard to case.
  EXPECT_TRUE(zcrxLoadApp(L"kxtestapplication"));
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxTestPlugin.zrx"));
  EXPECT_FALSE(zcrxLoadApp(L"KxDisabled"));
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eNotApplicable);
  EXPECT_FALSE(zcrxAppIsLoaded(L"KxTestLocked.zrx"));
  // Without a registration the name is the module's file name.
  EXPECT_TRUE(zcrxDynamicLinker->loadApp(L"KxTestLocked", ZcadApp::kOnCommandInvocation, false));
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxTestLocked.zrx"));
  kxp::UnregisterDemandLoadApp(L"KxTestApplication");
  kxp::UnregisterDemandLoadApp(L"KxDisabled");
  // With the registration gone the name is taken as a file name, and there is no module file
  // called that.
  EXPECT_FALSE(zcrxLoadApp(L"KxTestApplication"));

  // The same registration written through the application record; a record
  // without names is refused and registers nothing.
  ZcadAppInfo info;
  EXPECT_EQ(info.writeToRegistry(true, false), Zcad::eInvalidInput);
  info.setAppName(L"KxTestApplication");
  // An application name alone is not enough; the record is accepted only once the module name is
  // set too.
  EXPECT_EQ(info.writeToRegistry(true, false), Zcad::eInvalidInput);
  info.setModuleName(L"KxTestPlugin.zrx");
  info.setAppDesc(L"a test");
  // Combining the enumerators gives an integer, so the result is converted back to the enum type.
  info.setLoadReason(ZcadApp::LoadReasons(ZcadApp::kOnProxyDetection | ZcadApp::kOnLoadRequest));
  EXPECT_EQ(info.writeToRegistry(true, false), Zcad::eOk);
  // Unloaded first, so that the next load has to go through the record just written and cannot
  // succeed merely because the module is still there.
  zcrxUnloadModule(L"KxTestPlugin.zrx", false);
  EXPECT_FALSE(zcrxAppIsLoaded(L"KxTestPlugin.zrx"));
  EXPECT_TRUE(zcrxLoadApp(L"KxTestApplication"));
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxTestPlugin.zrx"));
  info.setLoadReason(ZcadApp::LoadReasons(ZcadApp::kOnLoadRequest | ZcadApp::kLoadDisabled));
  // Writing the same application name again replaces the record; the refused load below shows that
  // the new flags apply.
  EXPECT_EQ(info.writeToRegistry(true, false), Zcad::eOk);
  EXPECT_FALSE(zcrxLoadApp(L"KxTestApplication")) << "the record was replaced";
  kxp::UnregisterDemandLoadApp(L"KxTestApplication");
}

TEST_F(LinkerTest, ListedModulesLoadFromAListFile) {
  const fs::path list = mDir / "modules.txt";
  {
    std::ofstream out(list, std::ios::binary);
    // Packs the tolerated variations into one file: a byte order mark, a comment, a blank line,
    // both kinds of line ends, blanks around a name and a name without extension. Two modules must
    // remain.
    out << "\xEF\xBB\xBF# modules to load\r\n\r\n  KxTestPlugin.zrx  \r\nKxTestLocked\n";
  }
  EXPECT_TRUE(zcrxDynamicLinker->initListedModules(kxp::Utf8ToWide(list.string()).c_str()));
  EXPECT_THAT(Names(), ElementsAre(L"KxTestPlugin.zrx", L"KxTestLocked.zrx"));

  // A missing module fails the list but the others still load.
  kxp::UnloadAllModules(false);
  {
    std::ofstream out(list, std::ios::binary);
    out << "Missing.zrx\nKxTestPlugin.zrx\n";
  }
  EXPECT_FALSE(zcrxDynamicLinker->initListedModules(kxp::Utf8ToWide(list.string()).c_str()));
  // The status still tells of the missing file, although a later line of the list loaded
  // successfully.
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eFileNotFound);
  EXPECT_THAT(Names(), ElementsAre(L"KxTestPlugin.zrx"));

  // A malformed list loads nothing.
  kxp::UnloadAllModules(false);
  {
    std::ofstream out(list, std::ios::binary);
    // The second line is not valid UTF-8: C3 opens a two-byte character, but 28 cannot continue
    // one. The good first line must not be loaded either, so the text is checked as a whole before
    // the first load.
    out << "KxTestPlugin.zrx\n\xC3\x28\n";
  }
  EXPECT_FALSE(zcrxDynamicLinker->initListedModules(kxp::Utf8ToWide(list.string()).c_str()));
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eFilerError);
  EXPECT_TRUE(kxp::LoadedModules().empty());
  EXPECT_FALSE(zcrxDynamicLinker->initListedModules(L"/no/such/list.txt"));
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eFileNotFound);
}

// Deterministic corruptions of a module list: every one answers with a
// status, none crashes or hangs.
TEST_F(LinkerTest, CorruptedModuleListsNeverCrash) {
  // All names in the list are missing modules, so an undamaged copy would already fail; the edits
  // add damage to the names, comments and line ends.
  const std::string base = "# list\nMissingOne.zrx\n\nMissingTwo\r\n  Missing Three.zrx\n";
  const fs::path list = mDir / "mutated.txt";
  const std::wstring listName = kxp::Utf8ToWide(list.string());
  // A fixed starting value makes every run produce the same files, so a failing round can be
  // repeated by its number. It must not be 0, because the shifts and XORs below would then give 0
  // forever.
  std::uint32_t state = 0x9E3779B9u;
  auto rnd = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (int round = 0; round < 400; ++round) {
    std::string bytes = base;
    const int edits = 1 + static_cast<int>(rnd() % 6);
    for (int e = 0; e < edits; ++e) {
      // May equal the length, which is a valid place to insert or cut but not to overwrite or
      // erase; cases 0 and 2 therefore test it first.
      const std::size_t at = rnd() % (bytes.size() + 1);
      // The four edits overwrite a byte, insert one, erase up to 8 and cut off the rest. erase
      // stops at the end of the string by itself, and resize can only shorten here since at is
      // never above the length.
      switch (rnd() % 4) {
        case 0: if (at < bytes.size()) bytes[at] = static_cast<char>(rnd()); break;
        case 1: bytes.insert(at, 1, static_cast<char>(rnd())); break;
        case 2: if (at < bytes.size()) bytes.erase(at, 1 + rnd() % 8); break;
        case 3: bytes.resize(at); break;
      }
    }
    {
      std::ofstream out(list, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const bool ok = zcrxDynamicLinker->initListedModules(listName.c_str());
    const Zcad::ErrorStatus st = zcrxDynamicLinker->lastStatus();
    // Success is possible too, for example when the edits leave only blank lines or comments.
    if (ok) {
      EXPECT_EQ(st, Zcad::eOk);
    } else {
      // A failure has to give one of these known statuses and a message that is not empty.
      EXPECT_TRUE(st == Zcad::eFileNotFound || st == Zcad::eFilerError || st == Zcad::eOpenFileFailed ||
                  st == Zcad::eNotApplicable)
          << "round " << round << " status " << st;
      EXPECT_STRNE(zcrxDynamicLinker->lastMessage(), L"");
    }
    // Clears anything a changed list may have loaded, so that each round starts from the same
    // state.
    kxp::UnloadAllModules(false);
  }
}

TEST_F(LinkerTest, ModuleFileNameOfTheProgramAndOfUnknownHandles) {
  // The address of a function in this file lies in the test program, so it leads to the program's
  // own handle.
  const HINSTANCE self = kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&BinDir));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(fs::path(kxp::WideToUtf8(kxp::ModuleFileNameFromHandle(self))), fs::read_symlink("/proc/self/exe"));
  EXPECT_EQ(kxp::ModuleFileNameFromHandle(nullptr), L"");
  // This address lies in no loaded module; the answer must be an empty name and not an error.
  EXPECT_EQ(kxp::ModuleFileNameFromHandle(reinterpret_cast<HINSTANCE>(0x10)), L"");
}

// The library-entry helper with an application class that has a handle
// setter instead of the public member, instantiated in the test program.
struct SetterApp {
  // Static, because the last event is written by the destructor and read after the object is gone.
  static inline std::vector<std::string> events;
  HINSTANCE handle = nullptr;
  SetterApp() { events.push_back("new"); }
  ~SetterApp() { events.push_back("delete"); }
  void setInstanceHandle(HINSTANCE h) {
    handle = h;
    events.push_back("handle");
  }
  // Notes whether the handle was already set, as registration may depend on it.
  void RegisterModuleName() { events.push_back(handle ? "register with handle" : "register without handle"); }
  AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
    events.push_back("msg " + std::to_string(static_cast<int>(msg)) + (pkt ? " pkt" : ""));
    // One message gets a different return code, so the test can see that the helper passes the
    // result on and does not always answer kRetOK.
    return msg == kEndMsg ? kRetError : kRetOK;
  }
};

TEST(ModuleEntryHelper, CreatesSetsRegistersForwardsAndDeletes) {
  // The list is static and would keep the events of an earlier run in the same process.
  SetterApp::events.clear();
  {
    kxp::ModuleEntry<SetterApp> entry;
    ASSERT_NE(entry.app(), nullptr);
    // The helper is instantiated in this program, so the handle it finds must be the program's
    // own.
    EXPECT_EQ(entry.handle(), kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&BinDir)));
    EXPECT_EQ(entry.app()->handle, entry.handle());
    int token = 0;
    // A non-null packet adds pkt to the log line and the null one below does not, which shows that
    // the pointer is forwarded.
    EXPECT_EQ(entry.dispatch(kInitAppMsg, &token), kRetOK);
    EXPECT_EQ(entry.dispatch(kEndMsg, nullptr), kRetError);
  }
  // Read after the inner scope, since the helper deletes the application in its destructor. The
  // handle has to be set between construction and registration.
  EXPECT_THAT(SetterApp::events,
              ElementsAre("new", "handle", "register with handle", "msg 1 pkt", "msg 7", "delete"));
}

}  // namespace
