// The kxbs base services: names, resources, modal state, window services,
// help (started as a real process), the help setting, the command record and
// isEqual.
#include "FoundationTestSupport.h"

#include <foundation/KxBsCmd.h>
#include <foundation/KxBsBaseApp.h>
#include <foundation/KxBsServices.h>
#include <foundation/KxGsViewer.h>

#include <db/Dictionary.h>
#include <db/Resbuf.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Xrecord.h>
#include <ap/DrawingView.h>
#include <gdi/ComboBoxEx.h>
#include <gdi/DC.h>
#include <gdi/Icon.h>
#include <gdi/ImageList.h>
#include <gdi/SystemColors.h>
#include <mfc/ControlBar.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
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
  // There is no result to check here; the call only has to return, since an exception escaping it
  // would fail the test.
  kxbsEmptyException();
  // The base module's own folder and handle.
  EXPECT_EQ(fs::path(kxp::WideToUtf8(std::wstring(kxbsGetAppPath().View()))), BinDir() / "");
  EXPECT_NE(kxbsGetInstance(), nullptr);
}

// Each pair is compared in both orders, so the sign of the difference must not matter. The pair
// 1000 and 1000.5 shows that the tolerance is absolute: 0.5 is only 0.0005 of 1000, yet it is far
// above 0.001 and counts as different. The same pair would be equal if the vector tolerance of 10
// were used.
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
  // With a tolerance of 0, equal numbers differ by exactly the tolerance, so a strict "less than"
  // would call them different. The next double above 0.25 must already count as unequal.
  ZcGeTol exact;
  exact.setEqualPoint(0.0);
  EXPECT_TRUE(isEqual(0.25, 0.25, exact));
  EXPECT_FALSE(isEqual(0.25, std::nextafter(0.25, 1.0), exact));
}

TEST(KxBsResources, StringsComeFromTheBaseModuleAndTheHandleIsRestored) {
  // The address of a local variable serves as a handle that is not null and belongs to no module.
  // The strings below can therefore not come from the current resource handle, and the same value
  // must be back in place afterwards.
  int marker = 0;
  const HINSTANCE other = reinterpret_cast<HINSTANCE>(&marker);
  AfxSetResourceHandle(other);
  EXPECT_EQ(kxbsLoadString(kByBlockString), L"ПоБлоку");
  EXPECT_EQ(kxbsFormatString(kMillimetreFormat, 0.25), L"0.25 мм");
  EXPECT_EQ(kxbsLoadString(999999), L"");  // no such string
  EXPECT_EQ(AfxGetResourceHandle(), other);
  // The resource handle outlives this test and the marker does not, so it is reset before the
  // marker goes out of scope.
  AfxSetResourceHandle(nullptr);
}

TEST(KxBsResources, PreviewCounter) {
  EXPECT_FALSE(kxbsIsDrawPreview());
  // The counter is static and shared by the whole process, so each increment needs its decrement,
  // or later tests would still see a preview.
  ++KxGsViewer::sm_nDrawPreviewCount;
  EXPECT_TRUE(kxbsIsDrawPreview());
  --KxGsViewer::sm_nDrawPreviewCount;
}

// --- modal state and window services ---

// A frame window that notes when it enters and leaves modal state.
class LoggingFrame : public CFrameWnd {
public:
  // The log is held by reference and must outlive the frame; both frames of the fixture write to
  // one log, which gives the order of calls across them.
  LoggingFrame(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void BeginModalState() override {
    log_.push_back("begin " + name_);
    CFrameWnd::BeginModalState();
  }
  void EndModalState() override {
    log_.push_back("end " + name_);
    CFrameWnd::EndModalState();
  }

private:
  std::vector<std::string>& log_;
  std::string name_;
};

class WindowServicesTest : public ::testing::Test {
protected:
  // The registered frames are members of the fixture, so they are taken out before they are
  // destroyed. This also runs for frames a test never registered.
  void TearDown() override {
    kxbsUnregisterFrameWnd(&a);
    kxbsUnregisterFrameWnd(&b);
  }
  // Declared before the frames, which keep a reference to it: members are built in order and
  // destroyed in reverse.
  std::vector<std::string> log;
  LoggingFrame a{log, "A"}, b{log, "B"};
};

TEST_F(WindowServicesTest, NestedModalStateBeginsOnceAndEndsWithTheLastEnd) {
  kxbsRegisterFrameWnd(&a);
  // A second registration must not add a second entry, or "begin A" and "end A" would each appear
  // twice in the log below.
  kxbsRegisterFrameWnd(&a);  // already there
  kxbsRegisterFrameWnd(nullptr);
  kxbsBeginModalState();
  kxbsBeginModalState();
  // Registered while modal: not put into modal state now, but ended with the others.
  kxbsRegisterFrameWnd(&b);
  // Two begins are open, so this end leaves one and no frame is told. The next end closes the last
  // one and reaches both frames.
  kxbsEndModalState();
  EXPECT_THAT(log, ElementsAre("begin A"));
  kxbsEndModalState();
  EXPECT_THAT(log, ElementsAre("begin A", "end A", "end B"));

  // With A unregistered, B now gets a matched begin and end, because it is registered before the
  // modal state starts.
  log.clear();
  kxbsUnregisterFrameWnd(&a);
  kxbsBeginModalState();
  kxbsEndModalState();
  EXPECT_THAT(log, ElementsAre("begin B", "end B"));
}

// Palette sets are shown, hidden and floated by the host's main frame; null
// bars do nothing.
TEST_F(WindowServicesTest, PaletteSetsGoToTheMainFrame) {
  CWinApp app;
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
  app.m_pMainWnd = &frame;
  CControlBar bar;
  ASSERT_TRUE(bar.CreateEx(0, L"Static", L"Палитра", WS_POPUP, CRect(0, 0, 100, 200), &frame, 0));
  kxbsShowPaletteSet(nullptr, TRUE, FALSE);
  kxbsFloatPaletteSet(nullptr, CPoint(1, 2), 3);
  // The null calls above must leave this bar alone; it has no docking frame until it is first
  // shown through the service.
  EXPECT_EQ(nullptr, bar.GetDockingFrame());

  kxbsShowPaletteSet(&bar, TRUE, FALSE);
  EXPECT_EQ(&frame, bar.GetDockingFrame());
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_FALSE(bar.IsLayoutDelayed());
  // The last two arguments are swapped against the first call, so visibility and delayed layout
  // are each seen both on and off.
  kxbsShowPaletteSet(&bar, FALSE, TRUE);
  EXPECT_FALSE(bar.IsVisible());
  EXPECT_TRUE(bar.IsLayoutDelayed());

  kxbsFloatPaletteSet(&bar, CPoint(300, 40), CBRS_ALIGN_LEFT);
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_EQ(CPoint(300, 40), bar.GetFloatPosition());
  EXPECT_EQ(DWORD(CBRS_ALIGN_LEFT), bar.GetFloatStyle());
  CRect placed;
  bar.GetWindowRect(&placed);
  EXPECT_EQ(CPoint(300, 40), placed.TopLeft());
  // The bar was hidden before it was floated, so floating must also show it.
  EXPECT_TRUE(bar.IsVisible());
  // The bar goes before the frame that is its parent, and the application drops its main window
  // pointer before that frame is destroyed.
  bar.DestroyWindow();
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
}

TEST(KxBsDrawingWindow, RedrawGoesToTheDrawingViewWithUpdateEraseAndInvalidate) {
  EXPECT_FALSE(kxbsRedrawDwgWindow()) << "no drawing view";
  CWnd view;
  ASSERT_TRUE(view.CreateEx(0, L"Static", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  // Clears any area still waiting to be painted since the window was created, so that the redraw
  // starts from a valid window.
  view.ValidateRect(nullptr);
  kxp::SetDrawingViewWindow(&view);
  EXPECT_TRUE(kxbsRedrawDwgWindow());
  // The drawing view pointer is shared state; it is cleared before the window it points to is
  // destroyed.
  kxp::SetDrawingViewWindow(nullptr);
  view.DestroyWindow();
}

// The dropped width fits the widest item text plus an average character,
// twice the edge and the scroll bar; an extended box adds its image width.
TEST(KxBsDroppedWidth, FitsTheWidestItem) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, L"Static", L"", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
  CComboBox box;
  ASSERT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &parent, 10));
  const wchar_t* items[] = {L"ab", L"Длинный текст пункта", L"xyz"};
  for (const wchar_t* t : items) box.AddString(t);
  // The text is measured with the font of the box itself, because another font would give other
  // widths than the list shows.
  CClientDC dc(&box);
  dc.SelectObject(HGDIOBJ(box.GetFontHandle()));
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  int widest = 0;
  for (const wchar_t* t : items) widest = std::max(widest, int(dc.GetTextExtent(CString(t)).cx));
  // For example, a widest text of 120, an average character of 6, an edge of 2 and a scroll bar of
  // 16 give 120 + 6 + 4 + 16 = 146. An image 20 wide later makes it 166.
  const int expected = widest + tm.tmAveCharWidth + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_GT(widest, 0);
  kxbsSetMaxDroppedWidth(nullptr);
  kxbsSetMaxDroppedWidth(&box);
  EXPECT_EQ(expected, box.GetDroppedWidth());

  CComboBoxEx ex;
  ASSERT_TRUE(ex.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &parent, 11));
  for (const wchar_t* t : items) {
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT;
    // An index of -1 appends the item at the end of the list.
    item.iItem = -1;
    item.pszText = const_cast<LPWSTR>(t);
    ex.InsertItem(&item);
  }
  CImageList images;
  // The last two numbers are the initial capacity and the growth step, not a count of images: the
  // list has an image width of 20 but holds nothing until a picture is added.
  images.Create(20, 16, ILC_COLOR32, 1, 1);
  ex.SetImageList(&images);
  kxbsSetMaxDroppedWidth(&ex);
  EXPECT_EQ(expected, ex.GetDroppedWidth()) << "an empty image list adds nothing";
  CBitmap picture;
  picture.CreateBitmap(20, 16, 1, 32, nullptr);
  images.Add(&picture, nullptr);
  kxbsSetMaxDroppedWidth(&ex);
  EXPECT_EQ(expected + 20, ex.GetDroppedWidth());
  // Destroying the parent also destroys both child boxes.
  parent.DestroyWindow();
}

// --- help ---

class HelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseTestModuleFolders();
    // The space in the folder name checks that the path of the viewer is not split when the
    // process is started.
    mHelp = mDir.path() / "help folder";
    fs::create_directories(mHelp);
    // The script fills a file with ".part" at the end of its name and then renames it to this one.
    // Once this file exists it is complete, so a waiting test never reads half of the arguments.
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
    // Polls every 10 ms: the default of 60000 gives up to 6000 rounds, a wait of 300 gives 30. It
    // stops as soon as the file appears.
    for (int t = 0; t < waitMs / 10 && !fs::exists(mArgs); ++t) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines = ReadLines(mArgs);
    // Removed so that the next call waits for a new run instead of returning these lines again.
    fs::remove(mArgs);
    return lines;
  }

  TempDir mDir;
  fs::path mHelp;
  fs::path mArgs;
};

// The first line expected from each run is the working folder printed by the script, which shows
// that the viewer is started inside the help folder.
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
  // A space in the path would split it into several arguments and break the word list expected
  // below.
  ASSERT_EQ(canary.string().find(' '), std::string::npos);
  // Two ways for a shell to create the file are tried, a second command after the semicolon and a
  // command substitution. Both must arrive as plain words, with the single quotes kept.
  const std::string topic = "x; touch '" + canary.string() + "' $(touch " + canary.string() + ")";
  kxbsHelp(nullptr, kxp::Utf8ToWide(topic).c_str());
  // The parameter line is split into words as a program's command line is; no shell acts on it.
  EXPECT_THAT(ViewerRun(), ElementsAre(mHelp.string(), "LORVANE.ebk", "x;", "touch", "'" + canary.string() + "'",
                                       "$(touch", canary.string() + ")"));
  EXPECT_FALSE(fs::exists(canary));
}

TEST_F(HelpTest, WithoutAHelpFolderTheViewerComesFromTheSearchPath) {
  ::setenv("KX_FND_HELP_FOLDER", "", 1);
  // Copied into a string before PATH is changed, since the pointer from getenv may not stay valid
  // after that; the copy restores the variable at the end.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (mHelp.string() + ":" + path).c_str(), 1);
  kxbsHelp(nullptr, L"topic");
  std::error_code ec;
  EXPECT_THAT(ViewerRun(), ElementsAre(fs::current_path(ec).string(), "LORVANE.ebk", "topic"));
  ::setenv("PATH", path.c_str(), 1);
  // The hatch pattern path is empty here and equals the product folder variable once that is set.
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
  // The stored text is judged by its value as a number: "01" and " 1" count as 1. Only 1 turns the
  // help on, so 2 does not, although it is not zero.
  const Case cases[] = {{L"1", true}, {L"01", true}, {L" 1", true}, {L"2", false}, {L"word", false}, {L"0", false},
                        {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? kxp::WideToUtf8(c.stored) : "missing");
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kxbsRegistryProductKey(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &h, nullptr),
              ERROR_SUCCESS);
    // Removes the value left by the previous case; the null case depends on it, as it stores
    // nothing itself.
    RegDeleteValueW(h, L"ShowHelp");
    if (c.stored) {
      const std::wstring text = c.stored;
      RegSetValueExW(h, L"ShowHelp", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() * 2));
    }
    RegCloseKey(h);
    KxBsCmd::ShowHelpTheme(L"topic");
    // When no start is expected the wait always runs to its end, so it is kept to 300 ms; the four
    // such cases take about 1.2 seconds together.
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

// A command is registered as a plain function pointer, which cannot carry captured variables. The
// body to run is therefore passed through this variable, and RunInside calls it.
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
    // The stored function refers to local variables of ClassifyInside that no longer exist, so it
    // is dropped once the command is removed.
    gInsideCommand = nullptr;
    CloseDrawings();
  }
  // The load message makes the base application create the product dictionary and its empty
  // "Command" record in the current drawing. Tests that skip this step see a drawing without them.
  void PrepareRecord() {
    KxBsBaseApp app;
    app.zcrxEntryPoint(kLoadDwgMsg, nullptr);
  }
  // Call this only after PrepareRecord, as the dictionary and the record are taken to be present.
  // The caller owns the returned chain and releases it with zcutRelRb; it is null for a record
  // without data.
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
    // 99 is none of the answers -1, 0 and 1, so it stays visible if the command never ran.
    int result = 99;
    gInsideCommand = [&] { result = kxbsGetCurrentCommand(name); };
    // Drops the command of the previous call, so one test can classify several names in turn.
    zcedRegCmds->removeGroup(L"FNDRECORDTEST");
    EXPECT_EQ(zcedRegCmds->addCommand(L"FNDRECORDTEST", commandName, commandName, ZCRX_CMD_MODAL, &RunInside),
              Zcad::eOk);
    kxp::InvokeCommand((std::wstring(L"_") + commandName).c_str());
    return result;
  }

  ZcApDocument* mDoc = nullptr;
};

// PrepareRecord is left out on purpose. Even inside UNDO the answer is then 0, and the caller's
// string is not touched.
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

  // The second name replaces the first instead of being added to it, so the chain read back has
  // one pair and no successor.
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
  // The sign tells the direction: -1 while an undo command runs, 1 for a redo, 0 for others. With
  // KXPROFILE recorded and UNDO running, the answer is -1 and the name is KXPROFILE. Plain REDO is
  // not among the recognised names and gives 0.
  const Case cases[] = {{L"UNDO", -1}, {L"U", -1},      {L"EDITUNDO", -1}, {L"MREDO", 1},
                        {L"EDITREDO", 1}, {L"LINE", 0}, {L"REDO", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kxp::WideToUtf8(c.running));
    // Emptied so that each case proves the name was read again, not left over from the case
    // before.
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
  // A name that is refused must leave the earlier one in place, so FIRST has to survive all three
  // spellings.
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
  // After a successful add the database owns the record, so it is closed and not deleted. Its id
  // stays usable after the erase.
  ASSERT_EQ(table->add(id, rec), Zcad::eOk);
  ASSERT_EQ(rec->erase(), Zcad::eOk);
  rec->close();
  table->close();
  EXPECT_EQ(kxbsGetClass(id), ZcDbLayerTableRecord::desc());
}

TEST(KxBsProductIcon, IsIcon3022OfTheBaseModule) {
  const HICON icon = kxbsGetProductIcon();
  ASSERT_NE(nullptr, icon);
  // The module is found from the address of a function inside it, so the icon is looked up in the
  // base module and not in the test program.
  const HINSTANCE module = kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&kxbsGetProductIcon));
  EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCEW(3022)), icon);
  EXPECT_EQ(icon, kxbsGetProductIcon()) << "the same shared icon every time";
  EXPECT_EQ(16, kxp::IconSize(icon).cx);
  EXPECT_EQ(16, kxp::IconSize(icon).cy);
}

TEST(KxBsAdmin, AdministratorTestAgreesWithTheEffectiveUser) {
  // Only the root user has a known answer; for other users the result is not checked.
  if (::geteuid() == 0) {
    EXPECT_TRUE(kxbsIsUserAdmin());
  } else {
    kxbsIsUserAdmin();  // answers without failing
  }
}
