// The module's start-up: the application object, the module map, loading
// and unloading through the host's loader, and the state the application
// keeps for the output scale and the project data.
#include <toolkit/KxUtTextHeight.h>
#include <toolkit/KxUtUtilitiesApp.h>

#include "TkTestSupport.h"

#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <random>

namespace kxut {
std::mt19937& RandomGenerator();
}

namespace {

bool Loaded(const wchar_t* name) { return zcrxAppIsLoaded(name); }

TEST(ToolkitModule, ApplicationObjectAtStartUp) {
  KxUtUtilitiesApp* app = kxutGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->GetModuleName(), L"KxToolkit");
  EXPECT_NE(app->m_hInstance, nullptr);
  // Refilled, not appended to, on every call.
  EXPECT_EQ(app->GetModuleDependencies().GetSize(), 1);
  const CStringArray& deps = app->GetModuleDependencies();
  ASSERT_EQ(deps.GetSize(), 1);
  EXPECT_EQ(deps[0], CString(L"KxFoundation"));
  CString file;
  ASSERT_TRUE(KxBsApp::g_mapModules.Lookup(L"KxToolkit", file));
  EXPECT_EQ(file, CString(L"KxToolkit20.zrx"));
}

TEST(ToolkitModule, NothingInstalledBeforeUse) {
  // Kept first in this program: no test before it installs anything.
  KxUtUtilitiesApp* app = kxutGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->m_pGetOutputScale, nullptr);
  int open = 7;
  GUID id;
  std::memset(&id, 0xAB, sizeof id);
  kxutGetProjectData(open, id);
  EXPECT_EQ(open, 0);
  EXPECT_EQ(id, GUID_NULL);
  EXPECT_DOUBLE_EQ(kxutCalculateTxtHeightToDrw(2.5, nullptr), 2.5);
  EXPECT_DOUBLE_EQ(kxutGetTxtHeightKoef(nullptr), 1.0);
}

TEST(ToolkitModule, LoadsThroughTheHostLoaderWithItsDependency) {
  ASSERT_TRUE(zcrxLoadModule(L"KxToolkit20.zrx", false, false)) << zcrxDynamicLinker->lastMessage();
  EXPECT_TRUE(Loaded(L"KxToolkit20.zrx"));
  // The framework loaded the module it depends on before initialising it.
  EXPECT_TRUE(Loaded(L"KxFoundation20.zrx"));
  EXPECT_TRUE(zcrxUnloadModule(L"KxToolkit20.zrx", false));
  EXPECT_FALSE(Loaded(L"KxToolkit20.zrx"));
  // The library stays mapped (this program links it): the object survives.
  EXPECT_NE(kxutGetApp(), nullptr);
}

TEST(ToolkitModule, RandomGeneratorSeededWithTheLoadTime) {
  // A copy of the generator against generators seeded with each second of
  // the last ten minutes (the module was loaded when this program started).
  const std::mt19937 copy = kxut::RandomGenerator();
  const auto now = static_cast<long long>(std::time(nullptr));
  bool matched = false;
  for (long long t = now; t > now - 600 && !matched; --t) {
    matched = std::mt19937(static_cast<std::uint32_t>(t & 0xFFFFFFFFLL)) == copy;
  }
  EXPECT_TRUE(matched);
}

double ScaleOf500(ZcDbDatabase*) { return 500.0; }
ZcDbDatabase* gSeen = nullptr;
double RecordingScale(ZcDbDatabase* db) {
  gSeen = db;
  return 4.0;
}

TEST(TextHeight, OutputScaleCallback) {
  ZcDbDatabase db(true);
  kxutSetGetOutputScaleFunc(&ScaleOf500);
  EXPECT_DOUBLE_EQ(kxutCalculateTxtHeightToDrw(2.5, &db), 1250.0);
  EXPECT_DOUBLE_EQ(kxutCalculateTxtHeightToDlg(1250.0, &db), 2.5);
  EXPECT_DOUBLE_EQ(kxutGetTxtHeightKoef(&db), 500.0);
  kxutSetGetOutputScaleFunc(&RecordingScale);
  EXPECT_DOUBLE_EQ(kxutCalculateTxtHeightToDrw(1.0, &db), 4.0);
  EXPECT_EQ(gSeen, &db);  // the callback is asked for the given drawing
  kxutSetGetOutputScaleFunc(nullptr);
  EXPECT_DOUBLE_EQ(kxutCalculateTxtHeightToDrw(3.0, &db), 3.0);
  EXPECT_EQ(kxutGetTxtHeightType(), 1);
}

TEST(ProjectData, RoundTrip) {
  const GUID id = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  kxutSetProjectData(1, id);
  int open = 0;
  GUID back = GUID_NULL;
  kxutGetProjectData(open, back);
  EXPECT_EQ(open, 1);
  EXPECT_EQ(back, id);
  // Kept as four 32-bit words in memory order.
  std::uint32_t words[4];
  std::memcpy(words, &id, sizeof words);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kxutGetApp()->m_projectId[i], words[i]);
  int viaPointer = 0;
  GUID idViaPointer = GUID_NULL;
  kxutGetProjectData(&viaPointer, &idViaPointer);
  EXPECT_EQ(viaPointer, 1);
  EXPECT_EQ(idViaPointer, id);
  kxutGetProjectData(nullptr, nullptr);
  kxutSetProjectData(0, GUID_NULL);
}

}  // namespace
