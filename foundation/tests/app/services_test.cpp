// The kxbs base services: names, resources, modal state, window services,
// help (started as a real process), the help setting, the command record and
// isEqual.
#include "FoundationTestSupport.h"

#include <foundation/KxBsCmd.h>
#include <foundation/KxBsBaseApp.h>
#include <foundation/KxBsServices.h>
#include <foundation/KxBsWindowServices.h>
#include <foundation/KxGsViewer.h>

#include <db/Dictionary.h>
#include <db/Resbuf.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Xrecord.h>
#include <gdi/Icon.h>
#include <ge/GeTol.h>
#include <mfc/StringTable.h>
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <win/Module.h>

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using namespace fndtest;
using ::testing::ElementsAre;

namespace {

// Ids of two string resources of the base module.
constexpr int kByBlockString = 1002;
constexpr int kMillimetreFormat = 1045;

}  // namespace

TEST(KxBsProduct, NamesKeyFilesAndVersion) {
  EXPECT_EQ(kxbsGetManufacturerName(), L"АРДЕНТА");
  EXPECT_EQ(kxbsGetProductName(), L"LORVANE ZIVEV 2020");
  EXPECT_EQ(kxbsGetProductNameShort(), L"LORVANE ZIVEV");
  EXPECT_EQ(kxbsRegistryProductKey(), L"Software\\АРДЕНТА\\LORVANE ZIVEV\\20.0\\");
  EXPECT_EQ(kxbsGetLinetypesFileName(), L"ziviso.lin");
  EXPECT_EQ(kxbsGetHatchesFileName(), L"ziviso.pat");
  EXPECT_EQ(kxbsPlatformVersion(), 11);
  kxbsEmptyException();
  // The base module's own folder and handle.
  EXPECT_EQ(fs::path(kxp::WideToUtf8(std::wstring(kxbsGetAppPath().View()))), BinDir() / "");
  EXPECT_NE(kxbsGetInstance(), nullptr);
}

TEST(KxBsProduct, IsEqualUsesThePointToleranceInclusively) {
  ZcGeTol tol;
  tol.setEqualPoint(1e-3);
  tol.setEqualVector(10.0);  // not used
  struct Case {
    double a, b;
    bool equal;
  };
  const Case cases[] = {{1.0, 1.0 + 1e-3, true},  {1.0, 1.0 + 1.001e-3, false}, {-5.0, -5.0005, true},
                        {0.0, 0.0, true},         {1e3, 1e3 + 0.5, false},      {2.0, 1.999, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(isEqual(c.a, c.b, tol), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(isEqual(c.b, c.a, tol), c.equal);
  }
  ZcGeTol exact;
  exact.setEqualPoint(0.0);
  EXPECT_TRUE(isEqual(0.25, 0.25, exact));
  EXPECT_FALSE(isEqual(0.25, std::nextafter(0.25, 1.0), exact));
}

TEST(KxBsResources, StringsComeFromTheBaseModuleAndTheHandleIsRestored) {
  int marker = 0;
  const HINSTANCE other = reinterpret_cast<HINSTANCE>(&marker);
  AfxSetResourceHandle(other);
  EXPECT_EQ(kxbsLoadString(kByBlockString), L"ПоБлоку");
  EXPECT_EQ(kxbsFormatString(kMillimetreFormat, 0.25), L"0.25 мм");
  EXPECT_EQ(kxbsLoadString(999999), L"");  // no such string
  EXPECT_EQ(AfxGetResourceHandle(), other);
  AfxSetResourceHandle(nullptr);
}

TEST(KxBsResources, PreviewCounter) {
  EXPECT_FALSE(kxbsIsDrawPreview());
  ++KxGsViewer::sm_nDrawPreviewCount;
  EXPECT_TRUE(kxbsIsDrawPreview());
  --KxGsViewer::sm_nDrawPreviewCount;
}

// --- modal state and window services ---

class WindowServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxbs::WindowServices s;
    s.beginModalState = [this](CFrameWnd* f) { log.push_back("begin " + Name(f)); };
    s.endModalState = [this](CFrameWnd* f) { log.push_back("end " + Name(f)); };
    s.showControlBar = [this](CControlBar*, BOOL show, BOOL delay) {
      log.push_back("show " + std::to_string(show) + std::to_string(delay));
    };
    s.floatControlBar = [this](CControlBar*, CPoint p, DWORD style) {
      log.push_back("float " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(style));
    };
    s.redrawDrawingWindow = [this] {
      log.push_back("redraw");
      return TRUE;
    };
    old = kxbs::SetWindowServices(s);
  }
  void TearDown() override {
    kxbsUnregisterFrameWnd(frameA());
    kxbsUnregisterFrameWnd(frameB());
    kxbs::SetWindowServices(old);
  }
  CFrameWnd* frameA() { return reinterpret_cast<CFrameWnd*>(&a); }
  CFrameWnd* frameB() { return reinterpret_cast<CFrameWnd*>(&b); }
  std::string Name(CFrameWnd* f) { return f == frameA() ? "A" : f == frameB() ? "B" : "?"; }

  int a = 0, b = 0;
  std::vector<std::string> log;
  kxbs::WindowServices old;
};

TEST_F(WindowServicesTest, NestedModalStateBeginsOnceAndEndsWithTheLastEnd) {
  kxbsRegisterFrameWnd(frameA());
  kxbsRegisterFrameWnd(frameA());  // already there
  kxbsRegisterFrameWnd(nullptr);
  kxbsBeginModalState();
  kxbsBeginModalState();
  // Registered while modal: not put into modal state now, but ended with the others.
  kxbsRegisterFrameWnd(frameB());
  kxbsEndModalState();
  EXPECT_THAT(log, ElementsAre("begin A"));
  kxbsEndModalState();
  EXPECT_THAT(log, ElementsAre("begin A", "end A", "end B"));

  log.clear();
  kxbsUnregisterFrameWnd(frameA());
  kxbsBeginModalState();
  kxbsEndModalState();
  EXPECT_THAT(log, ElementsAre("begin B", "end B"));
}

TEST_F(WindowServicesTest, PaletteAndRedrawGoToTheMainFrameNullBarsDoNothing) {
  int bar = 0;
  auto* pBar = reinterpret_cast<CControlBar*>(&bar);
  kxbsShowPaletteSet(nullptr, TRUE, FALSE);
  kxbsFloatPaletteSet(nullptr, CPoint(1, 2), 3);
  EXPECT_TRUE(log.empty());
  kxbsShowPaletteSet(pBar, TRUE, FALSE);
  kxbsFloatPaletteSet(pBar, CPoint(10, 20), 0x1000);
  EXPECT_TRUE(kxbsRedrawDwgWindow());
  EXPECT_THAT(log, ElementsAre("show 10", "float 10,20 4096", "redraw"));
}

TEST_F(WindowServicesTest, DroppedWidthFitsTheWidestItem) {
  kxbs::ComboBoxMetrics m;
  m.itemTextWidths = {40, 95, 60};
  m.averageCharWidth = 7;
  m.edgeWidth = 2;
  m.vscrollWidth = 17;
  EXPECT_EQ(kxbs::MaxDroppedWidth(m), 95 + 7 + 4 + 17);
  m.imageWidth = 16;
  EXPECT_EQ(kxbs::MaxDroppedWidth(m), 95 + 7 + 4 + 17 + 16);

  int box = 0;
  int set = -1;
  kxbs::WindowServices s = kxbs::SetWindowServices({});
  s.measureComboBox = [&m](CComboBox*, kxbs::ComboBoxMetrics& out) {
    out = m;
    return true;
  };
  s.setDroppedWidth = [&set](CComboBox*, int w) { set = w; };
  kxbs::SetWindowServices(s);
  kxbsSetMaxDroppedWidth(nullptr);
  EXPECT_EQ(set, -1);
  kxbsSetMaxDroppedWidth(reinterpret_cast<CComboBox*>(&box));
  EXPECT_EQ(set, 95 + 7 + 4 + 17 + 16);
}

TEST(KxBsWindowless, WithoutAWindowModelNothingHappens) {
  int bar = 0;
  const kxbs::WindowServices old = kxbs::SetWindowServices({});
  kxbsShowPaletteSet(reinterpret_cast<CControlBar*>(&bar), TRUE, TRUE);
  EXPECT_FALSE(kxbsRedrawDwgWindow());
  kxbsBeginModalState();
  kxbsEndModalState();
  kxbs::SetWindowServices(old);
}

// --- help ---

class HelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseTestModuleFolders();
    mHelp = mDir.path() / "help folder";
    fs::create_directories(mHelp);
    mArgs = mDir.path() / "viewer.args";
    // The viewer writes its arguments, one per line, and the folder it runs in.
    WriteBytes(mHelp / "ebk.exe", "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" +
                                      mArgs.string() + ".part\" && mv \"" + mArgs.string() + ".part\" \"" +
                                      mArgs.string() + "\"\n");
    fs::permissions(mHelp / "ebk.exe", fs::perms::owner_all);
    ::setenv("KX_FND_HELP_FOLDER", ((mHelp / "").string()).c_str(), 1);
    ASSERT_TRUE(zcrxLoadModule(L"KxWorkspace20.zrx", false, false)) << zcrxDynamicLinker->lastMessage();
  }
  void TearDown() override {
    kxp::UnloadAllModules(false);
    ::unsetenv("KX_FND_HELP_FOLDER");
  }
  // The viewer's arguments after a start (waited for up to a minute, as a busy machine starts
  // processes late); empty when it did not run.
  std::vector<std::string> ViewerRun(int waitMs = 60000) {
    for (int t = 0; t < waitMs / 10 && !fs::exists(mArgs); ++t) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines = ReadLines(mArgs);
    fs::remove(mArgs);
    return lines;
  }

  TempDir mDir;
  fs::path mHelp;
  fs::path mArgs;
};

TEST_F(HelpTest, BookPagesBecomeEbkParametersAndBareTopicsOpenTheProductBook) {
  // The viewer gets one parameter line: "book.ebk page", or "LORVANE.ebk topic".
  kxbsHelp(nullptr, L"Profiles.chm::/page1.htm");
  EXPECT_THAT(ViewerRun(), ElementsAre(mHelp.string(), "Profiles.ebk", "page1.htm"));
  // Every ".chm::/" is replaced.
  kxbsHelp(nullptr, L"A.chm::/B.chm::/p.htm");
  EXPECT_THAT(ViewerRun(), ElementsAre(mHelp.string(), "A.ebk", "B.ebk", "p.htm"));
  kxbsHelp(nullptr, L"start_page");
  EXPECT_THAT(ViewerRun(), ElementsAre(mHelp.string(), "LORVANE.ebk", "start_page"));
}

TEST_F(HelpTest, TopicsNeverReachACommandShell) {
  const fs::path canary = mDir.path() / "canary";
  ASSERT_EQ(canary.string().find(' '), std::string::npos);
  const std::string topic = "x; touch '" + canary.string() + "' $(touch " + canary.string() + ")";
  kxbsHelp(nullptr, kxp::Utf8ToWide(topic).c_str());
  // The parameter line is split into words as a program's command line is; no shell acts on it.
  EXPECT_THAT(ViewerRun(), ElementsAre(mHelp.string(), "LORVANE.ebk", "x;", "touch", "'" + canary.string() + "'",
                                       "$(touch", canary.string() + ")"));
  EXPECT_FALSE(fs::exists(canary));
}

TEST_F(HelpTest, WithoutAHelpFolderTheViewerComesFromTheSearchPath) {
  ::setenv("KX_FND_HELP_FOLDER", "", 1);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (mHelp.string() + ":" + path).c_str(), 1);
  kxbsHelp(nullptr, L"topic");
  std::error_code ec;
  EXPECT_THAT(ViewerRun(), ElementsAre(fs::current_path(ec).string(), "LORVANE.ebk", "topic"));
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(kxbsGetDefaultPathHatchPattern(), L"");
  ::setenv("KX_FND_PRODUCT_FOLDER", "/opt/product/", 1);
  EXPECT_EQ(kxbsGetDefaultPathHatchPattern(), L"/opt/product/");
  ::unsetenv("KX_FND_PRODUCT_FOLDER");
}

TEST_F(HelpTest, ShowHelpThemeFollowsTheUsersSetting) {
  TempRegistry registry;
  struct Case {
    const wchar_t* stored;  // null: no value
    bool shows;
  };
  const Case cases[] = {{L"1", true}, {L"01", true}, {L" 1", true}, {L"2", false}, {L"word", false}, {L"0", false},
                        {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? kxp::WideToUtf8(c.stored) : "missing");
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kxbsRegistryProductKey(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &h, nullptr),
              ERROR_SUCCESS);
    RegDeleteValueW(h, L"ShowHelp");
    if (c.stored) {
      const std::wstring text = c.stored;
      RegSetValueExW(h, L"ShowHelp", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() * 2));
    }
    RegCloseKey(h);
    KxBsCmd::ShowHelpTheme(L"topic");
    const std::vector<std::string> run = ViewerRun(c.shows ? 60000 : 300);
    if (c.shows) {
      EXPECT_THAT(run, ElementsAre(mHelp.string(), "LORVANE.ebk", "topic"));
    } else {
      EXPECT_TRUE(run.empty());
    }
  }
}

// --- the command record ---

namespace {

std::function<void()> gInsideCommand;
void RunInside() {
  if (gInsideCommand) gInsideCommand();
}

}  // namespace

class CommandRecordTest : public ::testing::Test {
protected:
  void SetUp() override { mDoc = OpenDrawing(); }
  void TearDown() override {
    zcedRegCmds->removeGroup(L"FNDRECORDTEST");
    gInsideCommand = nullptr;
    CloseDrawings();
  }
  void PrepareRecord() {
    KxBsBaseApp app;
    app.zcrxEntryPoint(kLoadDwgMsg, nullptr);
  }
  resbuf* RecordData() {
    ZcDbDictionary* root = nullptr;
    mDoc->database()->getNamedObjectsDictionary(root, ZcDb::kForRead);
    ZcDbObject* obj = nullptr;
    root->getAt(L"ARDENTA", obj, ZcDb::kForRead);
    root->close();
    ZcDbDictionary* product = ZcDbDictionary::cast(obj);
    product->getAt(L"Command", obj, ZcDb::kForRead);
    product->close();
    resbuf* rb = nullptr;
    ZcDbXrecord::cast(obj)->rbChain(&rb);
    obj->close();
    return rb;
  }
  // Runs kxbsGetCurrentCommand inside a command of that name.
  int ClassifyInside(const wchar_t* commandName, CString& name) {
    int result = 99;
    gInsideCommand = [&] { result = kxbsGetCurrentCommand(name); };
    zcedRegCmds->removeGroup(L"FNDRECORDTEST");
    EXPECT_EQ(zcedRegCmds->addCommand(L"FNDRECORDTEST", commandName, commandName, ZCRX_CMD_MODAL, &RunInside),
              Zcad::eOk);
    kxp::InvokeCommand((std::wstring(L"_") + commandName).c_str());
    return result;
  }

  ZcApDocument* mDoc = nullptr;
};

TEST_F(CommandRecordTest, WithoutTheProductDictionaryNothingIsReadOrWritten) {
  kxbsSetCurrentCommand(L"LINE");
  CString name = L"unchanged";
  EXPECT_EQ(ClassifyInside(L"UNDO", name), 0);
  EXPECT_EQ(name, L"unchanged");
}

TEST_F(CommandRecordTest, WrittenOnceAsTheSingleTextPairAndClassifiedByTheRunningCommand) {
  PrepareRecord();
  CString name = L"unchanged";
  EXPECT_EQ(kxbsGetCurrentCommand(name), 0);  // empty record, no command running
  EXPECT_EQ(name, L"unchanged");

  kxbsSetCurrentCommand(L"ТРАССА");
  kxbsSetCurrentCommand(L"KXPROFILE");
  resbuf* rb = RecordData();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->restype, 1000);
  EXPECT_STREQ(rb->resval.rstring, L"KXPROFILE");
  EXPECT_EQ(rb->rbnext, nullptr);
  zcutRelRb(rb);

  struct Case {
    const wchar_t* running;
    int expected;
  };
  const Case cases[] = {{L"UNDO", -1}, {L"U", -1},      {L"EDITUNDO", -1}, {L"MREDO", 1},
                        {L"EDITREDO", 1}, {L"LINE", 0}, {L"REDO", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kxp::WideToUtf8(c.running));
    name.Empty();
    EXPECT_EQ(ClassifyInside(c.running, name), c.expected);
    EXPECT_EQ(name, L"KXPROFILE");
  }
  // Letter case of the running command does not matter.
  name.Empty();
  EXPECT_EQ(ClassifyInside(L"editundo", name), -1);
}

TEST_F(CommandRecordTest, OpeningAProjectIsNeverRecorded) {
  PrepareRecord();
  kxbsSetCurrentCommand(L"FIRST");
  for (const wchar_t* open : {L"Открытие проекта", L"ОТКРЫТИЕ ПРОЕКТА", L"открытие Проекта"}) {
    kxbsSetCurrentCommand(open);
    CString name;
    kxbsGetCurrentCommand(name);
    EXPECT_EQ(name, L"FIRST");
  }
}

TEST_F(CommandRecordTest, ClassOfAnObject) {
  EXPECT_EQ(kxbsGetClass(ZcDbObjectId::kNull), nullptr);
  const ZcDbObjectId layers = mDoc->database()->layerTableId();
  EXPECT_EQ(kxbsGetClass(layers), ZcDbLayerTable::desc());
  // Erased objects are opened too.
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(mDoc->database()->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* rec = new ZcDbLayerTableRecord();
  rec->setName(L"Gone");
  ZcDbObjectId id;
  ASSERT_EQ(table->add(id, rec), Zcad::eOk);
  ASSERT_EQ(rec->erase(), Zcad::eOk);
  rec->close();
  table->close();
  EXPECT_EQ(kxbsGetClass(id), ZcDbLayerTableRecord::desc());
}

TEST(KxBsProductIcon, IsIcon3022OfTheBaseModule) {
  const HICON icon = kxbsGetProductIcon();
  ASSERT_NE(nullptr, icon);
  const HINSTANCE module = kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&kxbsGetProductIcon));
  EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCEW(3022)), icon);
  EXPECT_EQ(icon, kxbsGetProductIcon()) << "the same shared icon every time";
  EXPECT_EQ(16, kxp::IconSize(icon).cx);
  EXPECT_EQ(16, kxp::IconSize(icon).cy);
}

TEST(KxBsAdmin, AdministratorTestAgreesWithTheEffectiveUser) {
  if (::geteuid() == 0) {
    EXPECT_TRUE(kxbsIsUserAdmin());
  } else {
    kxbsIsUserAdmin();  // answers without failing
  }
}
