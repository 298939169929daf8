/*
 * Checks the workspace module's two folder exports and the starting of the help viewer. A global
 * environment points KX_REGISTRY_DIR into a temporary folder before the first test, so the folders
 * the module test sets through the settings functions are kept apart from the user's own. That
 * test then reads them back through exports looked up by name, while the viewer tests check how a
 * topic is split and what a started process receives.
 */
#include <outside/HelpViewer.h>
#include <outside/ProductSettings.h>

#include <mfc/CString.h>
#include <mfc/Utf16.h>
#include <rx/DynamicLinker.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Every test of this program works on a registry of its own.
class RegistryFolder : public ::testing::Environment {
public:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable string.
    std::string tmpl = (fs::temp_directory_path() / "kxout-XXXXXX").string();
    root = ::mkdtemp(tmpl.data());
    ::setenv("KX_REGISTRY_DIR", (root + "/registry").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root); }
  static inline std::string root;
};
// Registered during static initialisation, ahead of the test run; googletest takes ownership of
// the object, so nothing here deletes it.
const auto* const kRegistry = ::testing::AddGlobalTestEnvironment(new RegistryFolder);

std::wstring ModulePath() {
  return kxp::Utf8ToWide((fs::read_symlink("/proc/self/exe").parent_path() / "KxWorkspace20.zrx").string());
}

using FolderFn = CString (*)();

// Works only while the module is loaded. A missing export is recorded as a failure and gives an
// empty string instead of a call through null.
CString CallExport(const char* name) {
  void* symbol = zcrxDynamicLinker->getSymbolAddress(L"KxWorkspace20.zrx", name);
  EXPECT_NE(nullptr, symbol) << name;
  return symbol ? reinterpret_cast<FolderFn>(symbol)() : CString();
}

// Collects message box texts while it lives. The sink captures this, so the object must stay where
// it was built.
struct Boxes {
  std::vector<std::wstring> texts;
  kxp::MessageBoxSink previous;
  Boxes() {
    previous = kxp::SetMessageBoxSink([this](HWND, const wchar_t* t, const wchar_t*, UINT) {
      texts.push_back(t);
      return IDOK;
    });
  }
  ~Boxes() { kxp::SetMessageBoxSink(previous); }
};

TEST(WorkspaceModule, LoadsByNameAndAnswersTheConfiguredFolders) {
  std::wstring error;
  ASSERT_TRUE(kxp::SetProductFolders(L"", L"", error));
  ASSERT_TRUE(zcrxDynamicLinker->loadModule(ModulePath().c_str(), false)) << zcrxDynamicLinker->lastMessage();
  EXPECT_EQ(L"", std::wstring(CallExport("kxprGetProductFolder")));
  EXPECT_EQ(L"", std::wstring(CallExport("kxprGetProductHelpFolder")));

  ASSERT_TRUE(kxp::SetProductFolders(L"/opt/lorvane", L"/opt/lorvane/Справка", error)) << kxp::WideToUtf8(error);
  EXPECT_EQ(L"/opt/lorvane", std::wstring(CallExport("kxprGetProductFolder")));
  EXPECT_EQ(L"/opt/lorvane/Справка/", std::wstring(CallExport("kxprGetProductHelpFolder")));
  EXPECT_EQ(L"Software\\АРДЕНТА\\LORVANE ZIVEV\\20.0\\", kxp::ProductRegistryKey());
  EXPECT_TRUE(zcrxDynamicLinker->unloadModule(L"KxWorkspace20.zrx"));
}

TEST(HelpViewerStart, ArgumentsFollowTheTopic) {
  // The part before "::/" names the book, its .chm becoming .ebk, and the rest is the page.
  EXPECT_EQ((std::vector<std::wstring>{L"roads.ebk", L"curves.htm"}), kxp::HelpViewerArguments(L"roads.chm::/curves.htm"));
  EXPECT_EQ((std::vector<std::wstring>{L"LORVANE.ebk", L"curves.htm"}), kxp::HelpViewerArguments(L"curves.htm"));
  EXPECT_EQ((std::vector<std::wstring>{L"LORVANE.ebk", L""}), kxp::HelpViewerArguments(L""));
}

TEST(HelpViewerStart, AnAbsentViewerIsReportedAndAPresentOneGetsItsArguments) {
  std::string tmpl = (fs::temp_directory_path() / "kxhelp-XXXXXX").string();
  std::string dir = ::mkdtemp(tmpl.data());
  {
    Boxes boxes;
    kxp::HelpViewerStart none = kxp::StartHelpViewer(L"", L"page.htm");
    EXPECT_FALSE(none.started());
    EXPECT_NE(std::wstring::npos, none.message.find(L"not configured"));
    kxp::HelpViewerStart missing = kxp::StartHelpViewer(kxp::Utf8ToWide(dir + "/"), L"page.htm");
    EXPECT_EQ(kxp::StartStatus::NotFound, missing.status);
    EXPECT_NE(std::wstring::npos, missing.message.find(L"ebk.exe"));
    // Each of the two failed starts shows one box, so index 1 belongs to the second.
    ASSERT_EQ(2u, boxes.texts.size());
    EXPECT_EQ(missing.message, boxes.texts[1]);
  }
  // A stand-in viewer that records its arguments, one a line.
  {
    std::ofstream script(dir + "/ebk.exe");
    // Writing to a temporary name and then renaming keeps the polling loop below from seeing a
    // half-written args.txt.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$PWD/args.txt.tmp\"\n"
              "mv \"$PWD/args.txt.tmp\" \"$PWD/args.txt\"\n";
  }
  fs::permissions(dir + "/ebk.exe", fs::perms::owner_all);
  // Blanks, quotes and shell characters must arrive as one unchanged argument; a shell expanding
  // them would create the file pwned.
  const std::wstring topic = L"book.chm::/a page; $(touch pwned) `id` & \"q\".htm";
  kxp::HelpViewerStart ok = kxp::StartHelpViewer(kxp::Utf8ToWide(dir), topic, true);
  ASSERT_TRUE(ok.started()) << kxp::WideToUtf8(ok.message);
  for (int i = 0; i < 6000 && !fs::exists(dir + "/args.txt"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // up to a minute on a busy machine
  }
  std::ifstream in(dir + "/args.txt");
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ("book.ebk", first);
  EXPECT_EQ("a page; $(touch pwned) `id` & \"q\".htm", second);
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
  fs::remove_all(dir);
}

}  // namespace
