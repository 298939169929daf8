// The module framework: message dispatch, the module map, the dependency walk
// with real plug-ins loaded as the host loads them, command groups, and the
// base module's application object.
#include "FoundationTestSupport.h"

#include <foundation/KxBsApp.h>
#include <foundation/KxBsBaseApp.h>
#include <foundation/KxBsCmd.h>

#include <db/Dictionary.h>
#include <db/Xrecord.h>
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <win/Module.h>

#include <gmock/gmock.h>

using namespace fndtest;
using ::testing::ElementsAre;

namespace {

// Records every handler call; answers what the test sets.
class RecordingApp : public KxBsApp {
public:
  std::vector<std::string> calls;
  // Keyed by the names the handlers log; a name without an entry answers kRetOK.
  std::map<std::string, AppRetCode> answers;
  CStringArray deps;
  bool appendVersion = true;
  const wchar_t* key = L"KxFndRecording";
  void* dialogPacket = nullptr;
  // Starts true so that a load handler that did not run cannot look like one that ran with undo
  // off.
  bool undoSeenInLoadDwg = true;

  // Logs the call before looking up the answer, so a handler that refuses shows up in calls as
  // well. find is used so that the lookup adds no entry to answers.
  AppRetCode rec(const char* name) {
    calls.emplace_back(name);
    auto it = answers.find(name);
    return it == answers.end() ? kRetOK : it->second;
  }
  AppRetCode OnkInitAppMsg() override { return rec("Init"); }
  AppRetCode OnkUnloadAppMsg() override { return rec("Unload"); }
  AppRetCode OnkNullMsg() override { return rec("Null"); }
  AppRetCode OnkLoadDwgMsg() override {
    ZcDbDatabase* db = zcDocManager->curDocument() ? zcDocManager->curDocument()->database() : nullptr;
    undoSeenInLoadDwg = db != nullptr && db->undoRecording();
    return rec("LoadDwg");
  }
  AppRetCode OnkUnloadDwgMsg() override { return rec("UnloadDwg"); }
  AppRetCode OnkInvkSubrMsg() override { return rec("InvkSubr"); }
  AppRetCode OnkCfgMsg() override { return rec("Cfg"); }
  AppRetCode OnkEndMsg() override { return rec("End"); }
  AppRetCode OnkQuitMsg() override { return rec("Quit"); }
  AppRetCode OnkSaveMsg() override { return rec("Save"); }
  AppRetCode OnkDependencyMsg() override { return rec("Dependency"); }
  AppRetCode OnkNoDependencyMsg() override { return rec("NoDependency"); }
  AppRetCode OnkOleUnloadAppMsg() override { return rec("OleUnloadApp"); }
  AppRetCode OnkPreQuitMsg() override { return rec("PreQuit"); }
  // Keeps the pointer without following it, which lets a test pass the address of any object as
  // the manager.
  AppRetCode OnkInitDialogMsg(CZdUiTabExtensionManager* m) override {
    dialogPacket = m;
    return rec("InitDialog");
  }
  AppRetCode OnkEndDialogMsg() override { return rec("EndDialog"); }
  AppRetCode OnkSuspendMsg() override { return rec("Suspend"); }
  const wchar_t* GetModuleName() override { return key; }
  const CStringArray& GetModuleDependencies() override { return deps; }
  bool AppendVersionToModuleName() override { return appendVersion; }
  // These three overrides only log and do not call the base class, so a test sees just when they
  // run. UnregisterCommandObjects is not overridden: groups given to AddCommandClass are really
  // removed, which HasCommand can check.
  void RegisterCommandObjects() override { calls.emplace_back("RegisterCommands"); }
  void RegisterDatabaseObjects() override { calls.emplace_back("RegisterClasses"); }
  void UnregisterDatabaseObjects() override { calls.emplace_back("UnregisterClasses"); }
};

// A command group with one command, named FNDCMD_ plus the group name, so FNDGROUPA gives
// FNDCMD_FNDGROUPA. If registered is given, it counts the RegisterCommands calls; the integer
// belongs to the test and must still exist whenever the group registers.
class CountingGroup : public KxBsCmd {
public:
  explicit CountingGroup(const CString& name, int* registered = nullptr) : KxBsCmd(name), mRegistered(registered) {}
  void RegisterCommands() override {
    if (mRegistered) ++*mRegistered;
    AddCommand(CString(L"FNDCMD_") + m_strGroupName, nullptr, &Nothing);
  }
  static void Nothing() {}

private:
  int* mRegistered;
};

bool HasCommand(const CString& name) { return zcedRegCmds->lookupGlobalCmd(name) != nullptr; }

}  // namespace

// --- dispatch ---

TEST(KxBsAppDispatch, EveryCodeReachesItsHandlerAndNothingElse) {
  struct Case {
    AppMsgCode code;
    const char* handler;
  };
  // kInitAppMsg, kUnloadAppMsg and kLoadDwgMsg are absent because they do more than call one
  // handler; the tests below cover them.
  const Case table[] = {{kNullMsg, "Null"},           {kUnloadDwgMsg, "UnloadDwg"},   {kInvkSubrMsg, "InvkSubr"},
                        {kCfgMsg, "Cfg"},             {kEndMsg, "End"},               {kQuitMsg, "Quit"},
                        {kSaveMsg, "Save"},           {kDependencyMsg, "Dependency"}, {kNoDependencyMsg, "NoDependency"},
                        {kOleUnloadAppMsg, "OleUnloadApp"}, {kPreQuitMsg, "PreQuit"}, {kInitDialogMsg, "InitDialog"},
                        {kEndDialogMsg, "EndDialog"}, {kSuspendMsg, "Suspend"}};
  for (const Case& c : table) {
    SCOPED_TRACE(c.handler);
    RecordingApp app;
    EXPECT_EQ(app.zcrxEntryPoint(c.code, nullptr), kRetOK);
    EXPECT_THAT(app.calls, ElementsAre(c.handler));
    // The handler's own answer is what the host gets.
    RecordingApp failing;
    failing.answers[c.handler] = kRetError;
    EXPECT_EQ(failing.zcrxEntryPoint(c.code, nullptr), kRetError);
  }
  RecordingApp app;
  int manager = 0;
  app.zcrxEntryPoint(kInitDialogMsg, &manager);
  EXPECT_EQ(app.dialogPacket, static_cast<void*>(&manager));
  // Codes beyond the host's last message call nothing and answer 0.
  RecordingApp beyond;
  EXPECT_EQ(beyond.zcrxEntryPoint(static_cast<AppMsgCode>(17), nullptr), kRetOK);
  EXPECT_EQ(beyond.zcrxEntryPoint(static_cast<AppMsgCode>(1000), nullptr), kRetOK);
  EXPECT_TRUE(beyond.calls.empty());
}

TEST(KxBsAppDispatch, InitStoresTheAppIdThenRegistersUnlessTheHandlerRefuses) {
  int packet = 0;
  RecordingApp app;
  EXPECT_EQ(app.zcrxEntryPoint(kInitAppMsg, &packet), kRetOK);
  EXPECT_EQ(app.GetAppID(), static_cast<void*>(&packet));
  EXPECT_THAT(app.calls, ElementsAre("Init", "RegisterCommands", "RegisterClasses"));

  RecordingApp refusing;
  refusing.answers["Init"] = kRetError;
  EXPECT_EQ(refusing.zcrxEntryPoint(kInitAppMsg, &packet), kRetError);
  // The id is set even though the handler refused, so storing it does not depend on the handler's
  // answer, while neither registration step ran.
  EXPECT_EQ(refusing.GetAppID(), static_cast<void*>(&packet));
  EXPECT_THAT(refusing.calls, ElementsAre("Init"));
}

TEST(KxBsAppDispatch, UnloadRemovesGroupsAndClassesUnlessTheHandlerRefuses) {
  RecordingApp app;
  app.AddCommandClass(new CountingGroup(L"FNDUNLOAD1"));
  ASSERT_TRUE(HasCommand(L"FNDCMD_FNDUNLOAD1"));
  app.answers["Unload"] = kRetError;
  EXPECT_EQ(app.zcrxEntryPoint(kUnloadAppMsg, nullptr), kRetError);
  EXPECT_TRUE(HasCommand(L"FNDCMD_FNDUNLOAD1"));  // left in place
  EXPECT_THAT(app.calls, ElementsAre("Unload"));

  app.answers.clear();
  app.calls.clear();
  EXPECT_EQ(app.zcrxEntryPoint(kUnloadAppMsg, nullptr), kRetOK);
  EXPECT_FALSE(HasCommand(L"FNDCMD_FNDUNLOAD1"));
  EXPECT_THAT(app.calls, ElementsAre("Unload", "UnregisterClasses"));
}

TEST(KxBsAppDispatch, LoadDwgRunsWithUndoOffAndRestoresIt) {
  ZcApDocument* doc = OpenDrawing();
  ZcDbDatabase* db = doc->database();
  for (bool recordingBefore : {true, false}) {
    SCOPED_TRACE(recordingBefore);
    for (AppRetCode answer : {kRetOK, kRetError}) {
      // The argument says whether to disable, hence the negation. Setting it inside the inner loop
      // gives each of the four combinations a known start, whatever the previous one left behind.
      db->disableUndoRecording(!recordingBefore);
      RecordingApp app;
      app.answers["LoadDwg"] = answer;
      EXPECT_EQ(app.zcrxEntryPoint(kLoadDwgMsg, nullptr), answer);
      EXPECT_FALSE(app.undoSeenInLoadDwg);
      // The earlier state has to come back, not simply undo switched on: the rounds with
      // recordingBefore false would fail if it were turned on regardless, and the kRetError rounds
      // cover a refusing handler.
      EXPECT_EQ(db->undoRecording(), recordingBefore);
    }
  }
  CloseDrawings();

  // Without a current document the handler still runs and answers; there is
  // no undo state to switch (a child process, which must end normally).
  ASSERT_EQ(zcDocManager->curDocument(), nullptr);
  EXPECT_EXIT(
      {
        RecordingApp app;
        app.answers["LoadDwg"] = kRetError;
        const bool answered = app.zcrxEntryPoint(kLoadDwgMsg, nullptr) == kRetError;
        std::exit(answered && app.calls == std::vector<std::string>{"LoadDwg"} ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// --- module map and application list ---

TEST(KxBsAppModuleMap, BaseModuleEntersItselfAndTheMathematicsModulesWhenMapped) {
  CString file;
  ASSERT_TRUE(KxBsApp::g_mapModules.Lookup(L"KxFoundation", file));
  EXPECT_EQ(file, L"KxFoundation20.zrx");
  ASSERT_TRUE(KxBsApp::g_mapModules.Lookup(L"KxNumerics", file));
  EXPECT_EQ(file, L"KxNumerics20.zrx");
  ASSERT_TRUE(KxBsApp::g_mapModules.Lookup(L"KxNumericsEx", file));
  EXPECT_EQ(file, L"KxNumericsEx20.zrx");
}

TEST(KxBsAppModuleMap, RegisteringTwiceKeepsOneEntryWithTheLatestFile) {
  RecordingApp app;
  app.key = L"KxFndTwice";
  // The map is shared by the whole process and holds other entries, so the count is compared with
  // its earlier value.
  const INT_PTR before = KxBsApp::g_mapModules.GetCount();
  app.RegisterModuleName();
  CString file;
  ASSERT_TRUE(KxBsApp::g_mapModules.Lookup(L"KxFndTwice", file));
  EXPECT_EQ(file, L"KxFndTwice20.zrx");
  app.appendVersion = false;
  // Registering again under the same key replaces the file name: KxFndTwice20.zrx with the
  // version, KxFndTwice.zrx without it.
  app.RegisterModuleName();
  EXPECT_EQ(KxBsApp::g_mapModules.GetCount(), before + 1);
  ASSERT_TRUE(KxBsApp::g_mapModules.Lookup(L"KxFndTwice", file));
  EXPECT_EQ(file, L"KxFndTwice.zrx");
}

TEST(KxBsAppModuleMap, AppendAddsOnceAndAnyDestructorEmptiesTheList) {
  auto a = std::make_unique<RecordingApp>();
  auto b = std::make_unique<RecordingApp>();
  KxBsApp::ModuleAppend(a.get());
  KxBsApp::ModuleAppend(b.get());
  KxBsApp::ModuleAppend(a.get());
  ASSERT_EQ(KxBsApp::ModuleCount(), 2);
  EXPECT_EQ(KxBsApp::ModuleAt(0), a.get());
  EXPECT_EQ(KxBsApp::ModuleAt(1), b.get());
  { RecordingApp other; }  // an unrelated application object goes away
  // a and b are still alive here, yet the list is empty: it is shared, and the destructor of a
  // third object cleared it. Code that uses the list must not let an application object die in
  // between.
  EXPECT_EQ(KxBsApp::ModuleCount(), 0);
}

TEST(KxBsAppModuleMap, OperationFlagAndFolderOfTheLibrary) {
  RecordingApp app;
  EXPECT_EQ(app.IsOperationRunning(), 0);
  app.StartOperation();
  EXPECT_EQ(app.IsOperationRunning(), 1);
  app.FinishOperation();
  EXPECT_EQ(app.IsOperationRunning(), 0);

  // The instance handle of the base module gives its folder and file name.
  app.m_hInstance = kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&KxBsApp::ModuleCount));
  const std::string folder = kxp::WideToUtf8(std::wstring(app.GetPathFolder().View()));
  // Dividing by an empty path adds a trailing separator, so the folder is expected to end in one.
  // The message check below can therefore append the file name directly.
  EXPECT_EQ(fs::path(folder), BinDir() / "");
  EXPECT_EQ(app.GetDBXModuleName(), L"KxFoundation20");

  // The demand-load registration names the object-enabler file beside the
  // library: loading the application by name looks for that file.
  app.UpdateRegistryDBX();
  EXPECT_FALSE(zcrxDynamicLinker->loadApp(L"KxFoundation20", ZcadApp::kOnLoadRequest, false));
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eFileNotFound);
  const std::wstring message = zcrxDynamicLinker->lastMessage();
  EXPECT_NE(message.find(std::wstring(app.GetPathFolder().View()) + L"KxFoundation20.dbx"), std::wstring::npos) << message;
  kxp::UnregisterDemandLoadApp(L"KxFoundation20");
}

// --- command groups ---

TEST(KxBsCmdGroups, AddCommandClassOwnsRegistersAndUnregisters) {
  RecordingApp app;
  app.AddCommandClass(nullptr);  // ignored
  int registered = 0;
  auto* group = new CountingGroup(L"FNDGROUPA", &registered);
  app.AddCommandClass(group);
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(group->GetOwnerApp(), &app);
  const ZcEdCommand* cmd = zcedRegCmds->lookupGlobalCmd(L"FNDCMD_FNDGROUPA");
  ASSERT_NE(cmd, nullptr);
  EXPECT_STREQ(cmd->groupName(), L"FNDGROUPA");
  // CountingGroup passes no flags to AddCommand, so this is the default that it applies.
  EXPECT_EQ(cmd->commandFlags(), ZCRX_CMD_USEPICKSET);
  app.UnregisterCommandObjects();
  EXPECT_FALSE(HasCommand(L"FNDCMD_FNDGROUPA"));
}

TEST(KxBsCmdGroups, EmptyNameIsNeverRemovedAndSameNamesGoTogether) {
  // Braces are needed: with parentheses the line would declare a function instead of an object.
  KxBsCmd unnamed{CString()};
  EXPECT_EQ(zcedRegCmds->addCommand(L"FNDKEEP", L"FNDKEEPCMD", nullptr, 0, &CountingGroup::Nothing), Zcad::eOk);
  // Groups are removed by name, and an empty name must remove nothing; the unrelated FNDKEEP
  // command has to survive the call.
  unnamed.UnregisterCommands();
  EXPECT_TRUE(HasCommand(L"FNDKEEPCMD"));
  zcedRegCmds->removeGroup(L"FNDKEEP");

  CountingGroup first(L"FNDSAME");
  CountingGroup second(L"FNDSAME");
  ASSERT_EQ(zcedRegCmds->addCommand(L"FNDSAME", L"FNDSAME1", nullptr, 0, &CountingGroup::Nothing), Zcad::eOk);
  ASSERT_EQ(zcedRegCmds->addCommand(L"FNDSAME", L"FNDSAME2", nullptr, 0, &CountingGroup::Nothing), Zcad::eOk);
  // The commands were added straight to the command stack, not by first or second. They vanish
  // because removal goes by group name, so when two groups share a name, unregistering one takes
  // away the commands of both.
  first.UnregisterCommands();
  EXPECT_FALSE(HasCommand(L"FNDSAME1"));
  EXPECT_FALSE(HasCommand(L"FNDSAME2"));

  const KxBsCmd defaults;
  KxBsBaseCmd base;
  base.RegisterCommands();
  EXPECT_EQ(defaults.GetOwnerApp(), nullptr);
}

// --- the dependency walk with real modules ---

class DependencyWalk : public ::testing::Test {
protected:
  // Environment variables steer the plug-ins: KX_FND_LOG names the file they write events to, and
  // the others set dependencies, the init answer and the commands. Those are cleared here because
  // the tests set them and TearDown leaves them in place.
  void SetUp() override {
    UseTestModuleFolders();
    mLog = mDir.path() / "plugins.log";
    ::setenv("KX_FND_LOG", mLog.string().c_str(), 1);
    for (const char* v : {"KX_FND_DEPS_KxFndTestMain", "KX_FND_DEPS_KxFndTestDep", "KX_FND_INIT_RESULT_KxFndTestMain",
                          "KX_FND_CMDS_KxFndTestMain"})
      ::unsetenv(v);
    // The walk finds files through this map, so the dependencies are entered by hand. KxFndGone
    // has a file name but no such file, which gives the missing-dependency case.
    KxBsApp::g_mapModules.SetAt(L"KxFndTestDep", L"KxFndTestDep20.zrx");
    KxBsApp::g_mapModules.SetAt(L"KxFndGone", L"KxFndGone20.zrx");
  }
  void TearDown() override {
    kxp::UnloadAllModules(false);
    ::unsetenv("KX_FND_LOG");
  }
  int LoadCount(const wchar_t* name) {
    const kxp::LoadedModuleInfo* m = FindLoaded(name);
    return m ? m->loadCount : 0;
  }
  // Collects the log lines that end in the event name, in the order they were written. For "init"
  // the 18-character line "KxFndTestMain init" is compared from position 14; the size check keeps
  // that position from going below zero.
  std::vector<std::string> Events(const std::string& event) {
    std::vector<std::string> out;
    for (const std::string& line : ReadLines(mLog)) {
      if (line.size() > event.size() && line.compare(line.size() - event.size(), event.size(), event) == 0)
        out.push_back(line);
    }
    return out;
  }

  TempDir mDir;
  fs::path mLog;
};

TEST_F(DependencyWalk, ModuleWithoutDependenciesInitialisesAndEntersTheMap) {
  ASSERT_TRUE(zcrxLoadModule(L"KxFndTestMain20.zrx", false, false)) << zcrxDynamicLinker->lastMessage();
  EXPECT_THAT(Events("init"), ElementsAre("KxFndTestMain init"));
  CString file;
  ASSERT_TRUE(KxBsApp::g_mapModules.Lookup(L"KxFndTestMain", file));
  EXPECT_EQ(file, L"KxFndTestMain20.zrx");
  // The application unlocked itself: the host may unload it.
  EXPECT_FALSE(zcrxDynamicLinker->isApplicationLocked(L"KxFndTestMain20.zrx"));
  EXPECT_TRUE(zcrxDynamicLinker->isAppMDIAware(L"KxFndTestMain20.zrx"));
}

TEST_F(DependencyWalk, MissingFirstDependencyStopsTheWalkButTheModuleStillInitialises) {
  ::setenv("KX_FND_DEPS_KxFndTestMain", "KxFndGone,KxFndTestDep", 1);
  ASSERT_TRUE(zcrxLoadModule(L"KxFndTestMain20.zrx", false, false));
  // KxFndTestDep can be loaded, as the next test shows, so its absence proves that the walk ended
  // at KxFndGone instead of going on.
  EXPECT_FALSE(zcrxAppIsLoaded(L"KxFndTestDep20.zrx"));
  EXPECT_THAT(Events("init"), ElementsAre("KxFndTestMain init"));
}

TEST_F(DependencyWalk, DependenciesLoadInOrderAndTwice) {
  ::setenv("KX_FND_DEPS_KxFndTestMain", "KxFndTestDep", 1);
  ASSERT_TRUE(zcrxLoadModule(L"KxFndTestMain20.zrx", false, false));
  // Loaded first (before the module's own handler), then loaded once more.
  EXPECT_THAT(Events("init"), ElementsAre("KxFndTestDep init", "KxFndTestMain init"));
  EXPECT_EQ(LoadCount(L"KxFndTestDep20.zrx"), 2);
  // Unloading releases each dependency once.
  ASSERT_TRUE(zcrxUnloadModule(L"KxFndTestMain20.zrx", false));
  EXPECT_EQ(LoadCount(L"KxFndTestDep20.zrx"), 1);
}

TEST_F(DependencyWalk, AlreadyLoadedDependencyIsLoadedOnceMore) {
  ASSERT_TRUE(zcrxLoadModule(L"KxFndTestDep20.zrx", false, false));
  ASSERT_EQ(LoadCount(L"KxFndTestDep20.zrx"), 1);
  ::setenv("KX_FND_DEPS_KxFndTestMain", "KxFndTestDep", 1);
  ASSERT_TRUE(zcrxLoadModule(L"KxFndTestMain20.zrx", false, false));
  // One load here and one by the walk make 2. A dependency that was not loaded before also ends at
  // 2, but then both loads come from the walk.
  EXPECT_EQ(LoadCount(L"KxFndTestDep20.zrx"), 2);
  EXPECT_THAT(Events("init"), ElementsAre("KxFndTestDep init", "KxFndTestMain init"));
}

TEST_F(DependencyWalk, UnknownKeyLeavesAnEmptyEntryAndEndsTheWalk) {
  ::setenv("KX_FND_DEPS_KxFndTestMain", "KxFndNobodyRegistered,KxFndTestDep", 1);
  ASSERT_TRUE(zcrxLoadModule(L"KxFndTestMain20.zrx", false, false));
  // The start value makes the empty check meaningful, because Lookup has to overwrite it. The
  // entry itself is made by the walk when it meets the unknown key.
  CString file = L"x";
  ASSERT_TRUE(KxBsApp::g_mapModules.Lookup(L"KxFndNobodyRegistered", file));
  EXPECT_TRUE(file.IsEmpty());
  EXPECT_FALSE(zcrxAppIsLoaded(L"KxFndTestDep20.zrx"));
}

TEST_F(DependencyWalk, RefusedInitRegistersNothingAndTheHostDropsTheModule) {
  ::setenv("KX_FND_INIT_RESULT_KxFndTestMain", "3", 1);
  ::setenv("KX_FND_CMDS_KxFndTestMain", "1", 1);
  // With commands asked for as well, the last check can tell a refused init from a successful one,
  // which would leave the command registered, as the next test shows.
  EXPECT_FALSE(zcrxLoadModule(L"KxFndTestMain20.zrx", false, false));
  EXPECT_EQ(zcrxDynamicLinker->lastStatus(), Zcad::eVetoed);
  EXPECT_FALSE(HasCommand(L"FNDHELLO_KxFndTestMain"));
}

TEST_F(DependencyWalk, CommandGroupsLiveFromInitToUnload) {
  ::setenv("KX_FND_CMDS_KxFndTestMain", "1", 1);
  ASSERT_TRUE(zcrxLoadModule(L"KxFndTestMain20.zrx", false, false));
  kxp::CommandOutcome outcome{};
  EXPECT_TRUE(kxp::InvokeCommand(L"FNDHELLO_KxFndTestMain", &outcome));
  EXPECT_EQ(outcome, kxp::CommandOutcome::kEnded);
  EXPECT_THAT(Events("hello"), ElementsAre("KxFndTestMain hello"));
  ASSERT_TRUE(zcrxUnloadModule(L"KxFndTestMain20.zrx", false));
  EXPECT_FALSE(HasCommand(L"FNDHELLO_KxFndTestMain"));
}

// --- the base module's application object ---

namespace {

bool Has(ZcDbDictionary* dict, const wchar_t* name) { return dict != nullptr && dict->has(name); }

// Looks up ARDENTA in the root dictionary and returns it open in the given mode; the caller must
// close it. The root is closed again whether or not the entry is found, and the answer is null
// when the entry is missing or is not a dictionary.
ZcDbDictionary* OpenProductDictionary(ZcDbDatabase* db, ZcDb::OpenMode mode) {
  ZcDbDictionary* root = nullptr;
  if (db->getNamedObjectsDictionary(root, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  ZcDbObject* obj = nullptr;
  const Zcad::ErrorStatus es = root->getAt(L"ARDENTA", obj, mode);
  root->close();
  return es == Zcad::eOk ? ZcDbDictionary::cast(obj) : nullptr;
}

}  // namespace

// The base application with its watcher field in view.
struct WatchedBaseApp : KxBsBaseApp {
  KxBsCommandWatcherReactor* watcher() const { return m_pCommandWatcher; }
};

TEST(KxBsBaseAppTest, NamesItselfAndItsOneDependency) {
  KxBsBaseApp app;
  EXPECT_STREQ(app.GetModuleName(), L"KxFoundation");
  const CStringArray& deps = app.GetModuleDependencies();
  ASSERT_EQ(deps.GetSize(), 1);
  EXPECT_EQ(deps[0], L"KxNumerics");
  EXPECT_EQ(app.GetModuleDependencies().GetSize(), 1);  // refilled, not appended
}

TEST(KxBsBaseAppTest, WatcherLivesFromInitToUnloadAndDrawingsGetTheCommandRecord) {
  ZcApDocument* doc = OpenDrawing();
  WatchedBaseApp app;
  EXPECT_EQ(app.watcher(), nullptr);
  // Before kInitAppMsg there is no watcher to attach: loading still prepares the record.
  EXPECT_EQ(app.zcrxEntryPoint(kLoadDwgMsg, nullptr), kRetOK);
  int packet = 0;
  EXPECT_EQ(app.zcrxEntryPoint(kInitAppMsg, &packet), kRetOK);
  EXPECT_NE(app.watcher(), nullptr);
  EXPECT_EQ(app.zcrxEntryPoint(kLoadDwgMsg, nullptr), kRetOK);

  ZcDbDictionary* product = OpenProductDictionary(doc->database(), ZcDb::kForRead);
  ASSERT_NE(product, nullptr);
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(product->getAt(L"Command", obj, ZcDb::kForRead), Zcad::eOk);
  ZcDbXrecord* record = ZcDbXrecord::cast(obj);
  ASSERT_NE(record, nullptr);
  resbuf* data = nullptr;
  record->rbChain(&data);
  EXPECT_EQ(data, nullptr);  // empty
  // The id is taken while the record is open, as the pointer is not to be used after close. It is
  // compared after the second load to tell a kept record from a new one under the same name.
  const ZcDbObjectId recordId = record->objectId();
  record->close();
  // Both objects are closed before the next messages, since an object left open for reading would
  // get in the way of opening it for writing.
  product->close();
  // Nothing was recorded for undo while the record was made.
  EXPECT_TRUE(doc->database()->undoRecording());

  EXPECT_EQ(app.zcrxEntryPoint(kUnloadDwgMsg, nullptr), kRetOK);
  // A second load keeps what is there.
  EXPECT_EQ(app.zcrxEntryPoint(kLoadDwgMsg, nullptr), kRetOK);
  product = OpenProductDictionary(doc->database(), ZcDb::kForRead);
  ASSERT_NE(product, nullptr);
  ZcDbObjectId again;
  EXPECT_EQ(product->getAt(L"Command", again), Zcad::eOk);
  EXPECT_EQ(again, recordId);
  product->close();

  EXPECT_EQ(app.zcrxEntryPoint(kUnloadAppMsg, nullptr), kRetOK);
  EXPECT_EQ(app.watcher(), nullptr);
  CloseDrawings();
}

TEST(KxBsBaseAppTest, UnloadWithADrawingStillOpenLeavesNoWatcherInIt) {
  // The module unloads while a drawing it prepared is still open (no
  // kUnloadDwgMsg first); the drawing is then changed. A watcher freed but
  // left in the drawing's reactor list would be called by that change and
  // crash the process, so this runs in a child that must end normally.
  ASSERT_EQ(zcDocManager->curDocument(), nullptr);
  // The child also reports ordinary errors: each step is joined to ok, and exit code 0 is given
  // only if all of them worked.
  EXPECT_EXIT(
      {
        ZcApDocument* doc = OpenDrawing();
        auto* app = new KxBsBaseApp();
        int packet = 0;
        bool ok = app->zcrxEntryPoint(kInitAppMsg, &packet) == kRetOK;
        ok = ok && app->zcrxEntryPoint(kLoadDwgMsg, nullptr) == kRetOK;
        ok = ok && app->zcrxEntryPoint(kUnloadAppMsg, nullptr) == kRetOK;
        delete app;
        // Memory of the freed watcher is reused meanwhile.
        std::vector<std::unique_ptr<char[]>> churn;
        for (int i = 0; i < 64; ++i) churn.push_back(std::make_unique<char[]>(16 + i));
        for (int i = 0; i < 3 && ok; ++i) {
          // Adding entries to the root dictionary changes the drawing, which is what would reach a
          // reactor left in it. Three rounds add FNDAFTERUNLOAD0 to FNDAFTERUNLOAD2, and a failed
          // step ends the loop through ok.
          ZcDbDictionary* root = nullptr;
          ok = doc->database()->getNamedObjectsDictionary(root, ZcDb::kForWrite) == Zcad::eOk;
          if (!ok) break;
          auto* x = new ZcDbXrecord();
          ZcDbObjectId id;
          ok = root->setAt(CString(L"FNDAFTERUNLOAD") + CString(std::to_wstring(i).c_str()), x, id) == Zcad::eOk;
          x->close();
          root->close();
        }
        CloseDrawings();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(KxBsBaseAppTest, ProductDictionaryWithoutRecordGetsOnlyTheRecord) {
  ZcApDocument* doc = OpenDrawing();
  ZcDbDictionary* root = nullptr;
  ASSERT_EQ(doc->database()->getNamedObjectsDictionary(root, ZcDb::kForWrite), Zcad::eOk);
  // Builds the starting state by hand: a product dictionary that holds only Other. Everything is
  // closed, innermost first, before the app opens the same objects.
  auto* product = new ZcDbDictionary();
  ZcDbObjectId productId;
  ASSERT_EQ(root->setAt(L"ARDENTA", product, productId), Zcad::eOk);
  auto* other = new ZcDbXrecord();
  ZcDbObjectId otherId;
  ASSERT_EQ(product->setAt(L"Other", other, otherId), Zcad::eOk);
  other->close();
  product->close();
  root->close();

  KxBsBaseApp app;
  // No kInitAppMsg comes first, because preparing the record does not depend on the watcher.
  app.zcrxEntryPoint(kLoadDwgMsg, nullptr);
  ZcDbDictionary* reopened = OpenProductDictionary(doc->database(), ZcDb::kForRead);
  ASSERT_NE(reopened, nullptr);
  // The same id shows that the dictionary was kept and not replaced, and the count of 2 shows that
  // Command was the only entry added.
  EXPECT_EQ(reopened->objectId(), productId);
  EXPECT_TRUE(Has(reopened, L"Other"));
  EXPECT_TRUE(Has(reopened, L"Command"));
  EXPECT_EQ(reopened->numEntries(), 2u);
  reopened->close();
  CloseDrawings();
}
