// The host's command line, its module catalogue and dependency order, and a
// whole run in-process.
#include <host/HostApp.h>
#include <host/ModuleCatalog.h>

#include <rx/DynamicLinker.h>

#include <mfc/Utf16.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

TEST(HostArguments, OptionsAndTheirErrors) {
  const kxp::HostArguments a = kxp::ParseHostArguments(
      {"--modules", "m1", "--modules=m2", "--load", "A.zrx", "--load=B", "--scenario", "s.kxs", "--out=o"});
  ASSERT_TRUE(a.ok) << kxp::WideToUtf8(a.error);
  EXPECT_THAT(a.options.moduleFolders, ElementsAre("m1", "m2"));
  EXPECT_THAT(a.options.loads, ElementsAre("A.zrx", "B"));
  EXPECT_EQ(a.options.scenario, "s.kxs");
  EXPECT_EQ(a.options.outDir, "o");
  EXPECT_FALSE(a.options.help);
  EXPECT_TRUE(kxp::ParseHostArguments({"-h"}).options.help);
  EXPECT_TRUE(kxp::ParseHostArguments({"--modules", "m"}).ok);  // loads the modules, then ends

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> bad = {
      {{}, "nothing to do: kxhost convert IN OUT | info FILE | --scenario FILE"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"scenario.kxs"}, "\"scenario.kxs\" is not a command"},
      {{"convert", "a.dxf"}, "convert takes two files"},
      {{"convert", "a.dxf", "b.kxd", "c.kxd"}, "convert takes two files"},
      {{"info"}, "info takes one file"},
      {{"info", "a.kxd", "--out", "o"}, "--scenario and --out do not go with info"},
      {{"convert", "a.dxf", "b.txt"}, "the output b.txt must end in .kxd, .dxf, .svg or .png"},
      {{"convert", "a.dxf", ""}, "empty file name"},
      {{"--version=2"}, "takes no value"},
      {{"--load"}, "--load needs a value"},
      {{"--out="}, "--out needs a non-empty value"},
      {{"--scenario", "a", "--scenario", "b"}, "--scenario given twice"},
      {{"--out", "a", "--out=b"}, "--out given twice"},
      {{"--help=yes"}, "takes no value"},
  };
  for (const Case& c : bad) {
    const kxp::HostArguments r = kxp::ParseHostArguments(c.args);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(kxp::WideToUtf8(r.error), HasSubstr(c.message));
  }
  // The one-file commands: options anywhere, files in order, "--" before
  // files that look like options; absolute paths are taken as they are.
  const kxp::HostArguments c =
      kxp::ParseHostArguments({"--modules", "m", "convert", "/data/a.dxf", "--load=X", "--", "-b.PNG"});
  ASSERT_TRUE(c.ok) << kxp::WideToUtf8(c.error);
  EXPECT_EQ(c.options.command, kxp::HostCommand::kConvert);
  EXPECT_THAT(c.options.files, ElementsAre("/data/a.dxf", "-b.PNG"));
  EXPECT_THAT(c.options.loads, ElementsAre("X"));
  const kxp::HostArguments i = kxp::ParseHostArguments({"info", "convert"});  // a file named "convert"
  ASSERT_TRUE(i.ok) << kxp::WideToUtf8(i.error);
  EXPECT_EQ(i.options.command, kxp::HostCommand::kInfo);
  EXPECT_THAT(i.options.files, ElementsAre("convert"));
  EXPECT_TRUE(kxp::ParseHostArguments({"--version"}).options.version);
  EXPECT_THAT(kxp::WideToUtf8(kxp::HostVersion()), HasSubstr("kxhost 20"));

  const std::string usage = kxp::WideToUtf8(kxp::HostUsage());
  for (const char* part : {"convert IN OUT", "info FILE", "--version", "--modules", "--load", "--scenario", "--out",
                           "load <module>", "command <name>", "echo <text>", "clock YYYY-MM-DD"}) {
    EXPECT_THAT(usage, HasSubstr(part));
  }
}

TEST(ModuleCatalog, TableMatchesTheDeliverables) {
  const auto& table = kxp::Deliverables();
  EXPECT_EQ(table.size(), 14u);
  const kxp::DeliverableModule* roadway = kxp::FindDeliverable(L"kxroadwaymodel20.ZRX");
  ASSERT_NE(roadway, nullptr);
  EXPECT_EQ(roadway->key, L"KxRoadwayModel");
  EXPECT_THAT(roadway->deps, ElementsAre(L"KxCrossCutModel", L"KxTerrainModel", L"KxUtilityModel"));
  EXPECT_EQ(kxp::FindDeliverable(L"/some/dir/KxFoundation20.zrx")->key, L"KxFoundation");
  EXPECT_EQ(kxp::FindDeliverable(L"KxFoundation")->file, L"KxFoundation20.zrx");
  EXPECT_EQ(kxp::FindDeliverable(L"KxExampleModule.zrx"), nullptr);
  EXPECT_EQ(kxp::FindDeliverable(L"KxTerrainModel"), nullptr);  // an outside module
  // The table lists every module after the modules it depends on.
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (const std::wstring& dep : table[i].deps) {
      const kxp::DeliverableModule* d = kxp::FindDeliverable(dep);
      if (d == nullptr) continue;
      EXPECT_LT(static_cast<std::size_t>(d - table.data()), i) << kxp::WideToUtf8(table[i].key);
    }
  }
}

// Modules that no listed module needs start first; the others follow, so
// they arrive through the dependency walks of the modules that need them.
TEST(ModuleCatalog, StartupOrderPutsTheModulesNobodyNeedsFirst) {
  EXPECT_THAT(kxp::StartupOrder({L"/bin/KxNumerics20.zrx", L"/bin/KxFoundation20.zrx"}),
              ElementsAre(L"/bin/KxFoundation20.zrx", L"/bin/KxNumerics20.zrx"));
  EXPECT_THAT(kxp::StartupOrder({L"KxFoundation20.zrx", L"KxExampleModule.zrx", L"KxNumerics20.zrx",
                                 L"KxToolkit20.zrx"}),
              ElementsAre(L"KxExampleModule.zrx", L"KxToolkit20.zrx", L"KxNumerics20.zrx", L"KxFoundation20.zrx"));
  // Needed through a module that is not listed still counts as needed.
  EXPECT_THAT(kxp::StartupOrder({L"KxNumerics20.zrx", L"KxToolkit20.zrx"}),
              ElementsAre(L"KxToolkit20.zrx", L"KxNumerics20.zrx"));
  EXPECT_TRUE(kxp::StartupOrder({}).empty());
}

// Every module comes after everything it needs, directly or through modules
// that are not in the list, whatever order the list is given in.
TEST(ModuleCatalog, OrderByDependenciesIsTopologicalAndStable) {
  std::vector<std::wstring> all;
  for (const auto& m : kxp::Deliverables()) all.push_back(m.file);
  std::reverse(all.begin(), all.end());
  all.insert(all.begin() + 3, L"KxExampleModule.zrx");

  auto needs = [](const std::wstring& a, const std::wstring& b) {  // does a need b (transitively)?
    std::vector<std::wstring> stack{a};
    std::vector<std::wstring> seen;
    while (!stack.empty()) {
      const kxp::DeliverableModule* d = kxp::FindDeliverable(stack.back());
      stack.pop_back();
      if (d == nullptr) continue;
      for (const std::wstring& dep : d->deps) {
        if (kxp::FindDeliverable(dep) == kxp::FindDeliverable(b) && kxp::FindDeliverable(b)) return true;
        if (std::find(seen.begin(), seen.end(), dep) == seen.end()) {
          seen.push_back(dep);
          stack.push_back(dep);
        }
      }
    }
    return false;
  };
  for (std::size_t rotate = 0; rotate < all.size(); ++rotate) {
    std::vector<std::wstring> input = all;
    std::rotate(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(rotate), input.end());
    const std::vector<std::wstring> order = kxp::OrderByDependencies(input);
    ASSERT_EQ(order.size(), input.size());
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), input.begin()));
    for (std::size_t i = 0; i < order.size(); ++i) {
      for (std::size_t j = i + 1; j < order.size(); ++j) {
        EXPECT_FALSE(needs(order[i], order[j])) << kxp::WideToUtf8(order[i]) << " before " << kxp::WideToUtf8(order[j]);
      }
    }
  }
  // Through a module not in the list: the earthwork module needs the
  // foundation module by way of eight others.
  EXPECT_THAT(kxp::OrderByDependencies({L"KxEarthworkModel20.zrx", L"B.zrx", L"KxFoundation20.zrx", L"A.zrx"}),
              ElementsAre(L"B.zrx", L"KxFoundation20.zrx", L"KxEarthworkModel20.zrx", L"A.zrx"));
  // Unknown modules keep their order.
  EXPECT_THAT(kxp::OrderByDependencies({L"Z", L"Y", L"X"}), ElementsAre(L"Z", L"Y", L"X"));
}

TEST(ModuleCatalog, FindsOnlyDeliverableFilesInAFolder) {
  const fs::path dir = fs::temp_directory_path() / ("kx_catalog_" + std::to_string(::getpid()));
  fs::create_directories(dir / "KxNumerics20.zrx");  // a folder, not a module
  for (const char* name : {"KxToolkit20.zrx", "KxFoundation20.zrx", "KxExampleModule.zrx", "notes.txt"}) {
    std::ofstream(dir / name) << "x";
  }
  const std::vector<std::string> found = kxp::FindDeliverablesIn(dir.string());
  EXPECT_THAT(found, ElementsAre((dir / "KxFoundation20.zrx").string(), (dir / "KxToolkit20.zrx").string()));
  EXPECT_TRUE(kxp::FindDeliverablesIn((dir / "missing").string()).empty());
  fs::remove_all(dir);
}

class HostRun : public ::testing::Test {
protected:
  void SetUp() override {
    const char* bin = std::getenv("KX_TEST_BIN");
    mBin = bin && *bin ? std::string(bin) : fs::read_symlink("/proc/self/exe").parent_path().string();
    mDir = fs::temp_directory_path() / ("kx_hostrun_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(mDir);
    ::unsetenv("KX_TEST_PLUGIN_LOG");
  }
  void TearDown() override { fs::remove_all(mDir); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(mDir / name) << text;
    return (mDir / name).string();
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string mBin;
  fs::path mDir;
};

TEST_F(HostRun, LoadsRunsAndShutsDownWritingTheLog) {
  kxp::HostOptions options;
  options.moduleFolders = {mBin};
  options.loads = {"KxTestLocked.zrx", "KxTestPlugin"};
  options.scenario = Write("s.kxs", "expect-loaded KxTestLocked\ncommand KXTESTHELLO\n");
  options.outDir = (mDir / "out" / "nested").string();
  EXPECT_EQ(kxp::RunHost(options), kxp::kHostExitOk);
  EXPECT_TRUE(kxp::LoadedModules().empty());  // shut down, locked module included
  const std::string log = Read(mDir / "out" / "nested" / "kxhost.log");
  EXPECT_THAT(log, HasSubstr("Modules loaded: KxTestLocked.zrx, KxTestPlugin.zrx."));
  EXPECT_THAT(log, HasSubstr("Hello from the test plug-in"));
  EXPECT_THAT(log, HasSubstr("Scenario finished: 2 steps."));
  EXPECT_THAT(log, HasSubstr("Module \"KxTestLocked.zrx\" unloaded."));
  // The output folder is named once, at the end, as an absolute path.
  EXPECT_THAT(log, HasSubstr("Output folder: " + (mDir / "out" / "nested").string() + "\n"));
  // Only the log is left in the output folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(mDir / "out" / "nested"), fs::directory_iterator()), 1);
}

TEST_F(HostRun, FailuresGiveExitOneAndAClearMessage) {
  struct Case {
    std::vector<std::string> loads;
    std::string scenario;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"KxNoSuchModule20.zrx"}, "", "Module \"KxNoSuchModule20.zrx\" not found"},
      {{"KxTestFailInit.zrx"}, "", "failed to initialise"},
      {{}, "echo a\nbogus\n", "s.kxs:2: unknown verb \"bogus\""},
      {{}, "echo \"open\n", "s.kxs:1: quoted argument is not closed"},
      {{}, "command NOPE\n", "s.kxs:1: unknown command NOPE"},
  };
  for (const Case& c : cases) {
    kxp::HostOptions options;
    options.moduleFolders = {mBin};
    options.loads = c.loads.empty() ? std::vector<std::string>{"KxTestPlugin.zrx"} : c.loads;
    if (!c.scenario.empty()) options.scenario = Write("s.kxs", c.scenario);
    options.outDir = (mDir / "out").string();
    EXPECT_EQ(kxp::RunHost(options), kxp::kHostExitFailure) << c.message;
    EXPECT_THAT(Read(mDir / "out" / "kxhost.log"), HasSubstr("kxhost: error: ")) << c.message;
    EXPECT_THAT(Read(mDir / "out" / "kxhost.log"), HasSubstr(c.message));
    EXPECT_TRUE(kxp::LoadedModules().empty());
  }
  kxp::HostOptions options;
  options.moduleFolders = {(mDir / "no-such-folder").string()};
  EXPECT_EQ(kxp::RunHost(options), kxp::kHostExitFailure);
  options.moduleFolders = {mBin};
  options.outDir = Write("a-file", "x");  // an existing file cannot be the output folder
  EXPECT_EQ(kxp::RunHost(options), kxp::kHostExitFailure);
}

// Hostile set-ups a scenario may meet: a link in the output folder to a
// file outside it, a link in the scenario's folder to a file outside it,
// the run's log named as a drawing's target; and the clock's messages show
// the values given. Each run stops at its step with one line naming the
// value, and nothing outside the output folder changes.
TEST_F(HostRun, HostileNamesStopTheRunAndChangeNothingOutside) {
  fs::create_directories(mDir / "out");
  fs::create_directories(mDir / "scn");
  const std::string precious = "not to be replaced";
  Write("victim.kxd", precious);
  fs::create_symlink(mDir / "victim.kxd", mDir / "out" / "link.kxd");
  fs::create_symlink(mDir / "victim.kxd", mDir / "scn" / "outside.kxd");
  struct Case {
    std::string scenario;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"new\nline 0,0 1,1\nsave link.kxd\n",
       "s.kxs:3: output file \"link.kxd\" leads outside the output folder (through a symbolic link)"},
      {"new\ndxfout link.kxd\n", "s.kxs:2: output file \"link.kxd\" leads outside the output folder"},
      {"open outside.kxd\n", "s.kxs:1: input file \"outside.kxd\" leads outside the scenario folder"},
      {"new\nline 0,0 1,1\nsave kxhost.log\n", "s.kxs:3: output file \"kxhost.log\" is the run's log"},
      {"clock 2021-13-01\n", "s.kxs:1: \"2021-13-01\" is not a date (YYYY-MM-DD)"},
      {"clock 2021-03-14 25:00\n", "s.kxs:1: \"25:00\" is not a time of day"},
  };
  for (const Case& c : cases) {
    kxp::HostOptions options;
    options.moduleFolders = {mBin};
    options.loads = {"KxTestPlugin.zrx"};
    std::ofstream(mDir / "scn" / "s.kxs") << c.scenario;
    options.scenario = (mDir / "scn" / "s.kxs").string();
    options.outDir = (mDir / "out").string();
    EXPECT_EQ(kxp::RunHost(options), kxp::kHostExitFailure) << c.message;
    const std::string log = Read(mDir / "out" / "kxhost.log");
    EXPECT_THAT(log, HasSubstr("kxhost: error: " + options.scenario + ":")) << c.message;
    EXPECT_THAT(log, HasSubstr(c.message));
    EXPECT_THAT(log, HasSubstr("Running scenario"));  // the log is the log, not a drawing
    EXPECT_EQ(Read(mDir / "victim.kxd"), precious) << c.message;
    EXPECT_TRUE(fs::is_symlink(mDir / "out" / "link.kxd")) << c.message;
  }
}

TEST_F(HostRun, WithoutLoadOptionsEveryDeliverableFoundIsLoaded) {
  // A folder without deliverables: the host says so and goes on.
  kxp::HostOptions options;
  options.moduleFolders = {mDir.string()};
  options.outDir = (mDir / "out").string();
  EXPECT_EQ(kxp::RunHost(options), kxp::kHostExitOk);
  EXPECT_THAT(Read(mDir / "out" / "kxhost.log"), HasSubstr("No deliverable modules found in " + mDir.string()));
  // A file named as a deliverable that is not a module stops the start-up.
  std::ofstream(mDir / "KxNumerics20.zrx") << "not a library";
  EXPECT_EQ(kxp::RunHost(options), kxp::kHostExitFailure);
  EXPECT_THAT(Read(mDir / "out" / "kxhost.log"), HasSubstr("Cannot load module \"KxNumerics20.zrx\""));
}

}  // namespace
