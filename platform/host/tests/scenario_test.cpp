// Scenario files: parsing (with a mutation test, since they are outside
// input), the runner's verbs against real modules, and output-path safety.
#include <host/Scenario.h>
#include <host/ScenarioRunner.h>

#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <mfc/Utf16.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Drives the scenario code from text to effect: ParseScenario turns bytes into steps,
// ScenarioContext turns the names in them into paths, and ScenarioRunner carries the steps out.
// The parse and path tests call their functions directly and compare results with tables, a few of
// them on folders under the system's temporary directory. The run tests share a fixture that
// points the module search at the test binaries and collects the host's messages, so the order of
// the printed lines shows which steps ran. Loaded modules and the message sink are process-wide
// state, which the fixture puts back after each test.
TEST(ScenarioParse, StepsVerbsArgumentsAndRest) {
  const std::string text =
      "\xEF\xBB\xBF# comment\r\n"
      "\n"
      "   # indented comment\n"
      "ECHO  Hello,   world!  \r\n"
      "load \"My Module.zrx\"\n"
      "command _KXHELLO\n"
      "\tcommand \"say \\\"hi\\\" \\\\ bye\" x\n"
      "echo\n"
      "command ПРИВЕТ";  // no final newline
  const kxp::ScenarioParseResult r = kxp::ParseScenario(text);
  ASSERT_TRUE(r.ok) << kxp::WideToUtf8(r.error);
  ASSERT_EQ(r.steps.size(), 6u);
  EXPECT_EQ(r.steps[0].line, 4);
  EXPECT_EQ(r.steps[0].verb, L"echo");
  // The rest keeps the spacing between words but loses the blanks and the "\r" at the end, while
  // the arguments are split at runs of blanks.
  EXPECT_EQ(r.steps[0].rest, L"Hello,   world!");
  EXPECT_THAT(r.steps[0].args, ElementsAre(L"Hello,", L"world!"));
  EXPECT_THAT(r.steps[1].args, ElementsAre(L"My Module.zrx"));
  EXPECT_THAT(r.steps[2].args, ElementsAre(L"_KXHELLO"));
  EXPECT_EQ(r.steps[3].line, 7);
  EXPECT_THAT(r.steps[3].args, ElementsAre(L"say \"hi\" \\ bye", L"x"));
  EXPECT_TRUE(r.steps[4].args.empty());
  EXPECT_EQ(r.steps[4].rest, L"");
  EXPECT_EQ(r.steps[5].line, 9);
  EXPECT_THAT(r.steps[5].args, ElementsAre(L"ПРИВЕТ"));
}

TEST(ScenarioParse, BadInputNamesTheLine) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
  // Two literals need care in C++. The NUL case passes its length, 9, because a plain conversion
  // from a literal would end at the NUL. The \x01 case is split in two because "b" is a hex digit
  // and would otherwise join the escape. In the UTF-8 cases, C3 opens a two-byte sequence that 28
  // cannot continue, and ED A0 80 would encode U+D800.
  const std::vector<Case> cases = {
      {"echo ok\nload \"unclosed\n", 2, "not closed"},
      {"load \"a\"b\n", 1, "closing quote"},
      {"load a\"b\n", 1, "quote may only start"},
      {"load \"a\\x\"\n", 1, "unknown escape"},
      {"echo ok\necho \xC3\x28\n", 2, "UTF-8"},
      {"echo \xED\xA0\x80\n", 1, "UTF-8"},  // a surrogate
      {std::string("echo a\0b\n", 9), 1, "NUL"},
      {"echo a\x01" "b\n", 1, "control character"},
      {"echo " + std::string(kxp::kScenarioMaxLineBytes, 'x') + "\n", 1, "longer than"},
  };
  for (const Case& c : cases) {
    const kxp::ScenarioParseResult r = kxp::ParseScenario(c.text);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.errorLine, c.line) << c.message;
    EXPECT_THAT(kxp::WideToUtf8(r.error), HasSubstr(c.message));
    // A failure leaves no steps at all, not even the valid "echo ok" before the bad line, so a
    // caller cannot run half a scenario by mistake.
    EXPECT_TRUE(r.steps.empty());
  }
  std::string many = "echo";
  // The bound is inclusive, so the loop adds kScenarioMaxArgs + 1 arguments, one more than
  // allowed.
  for (std::size_t i = 0; i <= kxp::kScenarioMaxArgs; ++i) many += " a";
  EXPECT_FALSE(kxp::ParseScenario(many).ok);
  EXPECT_FALSE(kxp::ParseScenario(std::string(kxp::kScenarioMaxBytes + 1, '#')).ok);
}

// Deterministic corruptions of a valid scenario: each parses or fails with a
// line and a reason; none crashes or hangs.
TEST(ScenarioParse, MutatedScenariosNeverCrash) {
  const std::string base =
      "# scenario\nload KxExampleModule.zrx\ncommand \"KX HELLO\" \"a \\\"b\\\"\"\necho привет мир\n\nunload x\n";
  // The fixed seed makes each run produce the same 3000 inputs, so a failure can be repeated.
  std::uint32_t state = 12345;
  auto rnd = [&] {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator that wraps at a power of two repeat after short periods.
    // Dropping eight of them keeps the small remainders taken below from falling into a pattern.
    return state >> 8;
  };
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = base;
    const int edits = 1 + static_cast<int>(rnd() % 5);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the size, which insert and resize accept as the end. Overwriting
      // and erasing need an existing byte, hence their checks. The added 1 also keeps the
      // remainder defined once the text has shrunk to nothing.
      const std::size_t at = rnd() % (bytes.size() + 1);
      switch (rnd() % 5) {
        case 0: if (at < bytes.size()) bytes[at] = static_cast<char>(rnd()); break;
        case 1: bytes.insert(at, 1, static_cast<char>(rnd())); break;
        case 2: if (at < bytes.size()) bytes.erase(at, 1 + rnd() % 6); break;
        // The literal holds seven characters that matter to the parser plus its terminating NUL,
        // so index 7 is valid and inserts a NUL.
        case 3: bytes.insert(at, 1, "\"\\\n\r\t #"[rnd() % 8]); break;
        case 4: bytes.resize(at); break;
      }
    }
    const kxp::ScenarioParseResult r = kxp::ParseScenario(bytes);
    // A mutated text may still parse, even to no steps at all, so only the invariants of a good
    // result are checked: lines count from 1 and no step lacks a verb.
    if (r.ok) {
      for (const kxp::ScenarioStep& s : r.steps) {
        EXPECT_GE(s.line, 1);
        EXPECT_FALSE(s.verb.empty());
      }
    } else {
      ++failures;
      EXPECT_GE(r.errorLine, 1);
      EXPECT_FALSE(r.error.empty());
    }
  }
  EXPECT_GT(failures, 0);  // the corruptions did reach the error paths
}

TEST(ScenarioParse, FilesAreReadWithinTheLimit) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("kx_scenario_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is loaded.
    std::ofstream(dir / "ok.kxs") << "echo hi\n";
  }
  EXPECT_TRUE(kxp::LoadScenarioFile((dir / "ok.kxs").string()).ok);
  const kxp::ScenarioParseResult missing = kxp::LoadScenarioFile((dir / "missing.kxs").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_THAT(kxp::WideToUtf8(missing.error), HasSubstr("cannot open scenario"));
  // On Linux a folder can be opened for reading and fail only when read, so the check asks for a
  // failure without fixing its message.
  const kxp::ScenarioParseResult folder = kxp::LoadScenarioFile(dir.string());
  EXPECT_FALSE(folder.ok);
  fs::remove_all(dir);
}

TEST(ScenarioOutput, PathsStayInsideTheOutputFolder) {
  const kxp::ScenarioContext context("/tmp/out");
  struct Case {
    std::wstring name;
    bool ok;
  };
  // "a/../../b" starts inside the folder but climbs out: "a" and the first ".." cancel, and the
  // second leaves /tmp/out for /tmp/b. "sub/" names no file. The NUL case passes its length so
  // that the name keeps all three characters.
  const Case cases[] = {
      {L"a.dwg", true},       {L"sub/dir/a.dxf", true}, {L"./a.svg", true},  {L"", false},
      {L"/etc/passwd", false}, {L"../a.dwg", false},     {L"a/../../b", false}, {L"a\\b", false},
      {L"sub/", false},        {std::wstring(L"a\0b", 3), false},
  };
  for (const Case& c : cases) {
    fs::path p;
    std::wstring error;
    EXPECT_EQ(context.outputPath(c.name, p, error), c.ok) << kxp::WideToUtf8(c.name);
    if (c.ok) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The final slash in the prefix keeps a sibling such as /tmp/outer from passing.
      EXPECT_EQ(p.string().rfind("/tmp/out/", 0), 0u);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  fs::path p;
  std::wstring error;
  // A context made without an output folder refuses even a plain name.
  EXPECT_FALSE(kxp::ScenarioContext().outputPath(L"a.dwg", p, error));
}

// Inputs: found beside the scenario first, then in the output folder; the
// names the output side refuses are refused here too, and a missing file is
// an error, not a path to a file that is not there.
TEST(ScenarioInput, FoundInTheScenarioFolderThenTheOutputFolder) {
  const fs::path root = fs::temp_directory_path() / ("kx_input_" + std::to_string(::getpid()));
  fs::create_directories(root / "scn");
  fs::create_directories(root / "out");
  fs::create_directories(root / "out/sub");
  std::ofstream(root / "both.kxd") << "x";  // one level up: reachable only through ".."
  std::ofstream(root / "scn/both.kxd") << "x";
  std::ofstream(root / "out/both.kxd") << "x";
  std::ofstream(root / "out/only.kxd") << "x";
  std::ofstream(root / "out/sub/deep.kxd") << "x";
  kxp::ScenarioContext context(root / "out");
  context.setScenarioDir(root / "scn");
  struct Case {
    std::wstring name;
    fs::path expected;  // empty: refused
  };
  // both.kxd exists in both folders, so its expected path proves the search order. The ".." and
  // absolute names lead to a file that does exist one level up, so their refusal comes from the
  // name and not from a missing file. "sub" exists too, but as a folder.
  const Case cases[] = {
      {L"both.kxd", root / "scn/both.kxd"},
      {L"only.kxd", root / "out/only.kxd"},
      {L"sub/deep.kxd", root / "out/sub/deep.kxd"},
      {L"missing.kxd", {}},
      {L"sub", {}},
      {L"../both.kxd", {}},
      {kxp::Utf8ToWide((root / "both.kxd").string()), {}},
      {L"sub\\deep.kxd", {}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    fs::path p;
    std::wstring error;
    const bool ok = context.inputPath(c.name, p, error);
    EXPECT_EQ(ok, !c.expected.empty()) << kxp::WideToUtf8(c.name);
    if (ok) {
      EXPECT_EQ(p, c.expected);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  fs::remove_all(root);
}

// Links planted in the folders a scenario works in: a name whose place,
// links followed, lies outside its folder is refused, as ".." is; so are a
// loop of links, the run's log and paths too long for the system, each with
// its own reason. Links that stay inside are followed.
TEST(ScenarioPaths, LinksOutOfTheFoldersTheLogAndOverlongPathsAreRefused) {
  const fs::path root = fs::temp_directory_path() / ("kx_paths_" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left: create_symlink throws when the
  // link already exists.
  fs::remove_all(root);
  for (const char* dir : {"scn", "out/sub", "elsewhere"}) fs::create_directories(root / dir);
  std::ofstream(root / "victim.kxd") << "x";
  std::ofstream(root / "out/real.kxd") << "x";
  std::ofstream(root / "scn/real.kxd") << "x";
  fs::create_symlink(root / "victim.kxd", root / "out/to-victim.kxd");
  // Resolves from out/sub to new.kxd beside the output folder. Nothing exists there, so the
  // refusal has to follow the link's text and cannot rely on the target being present.
  fs::create_symlink("../../new.kxd", root / "out/sub/dangling.kxd");  // a target not made yet
  fs::create_symlink(root / "elsewhere", root / "out/linked");
  // The target contains ".." yet ends at out/real.kxd, so it must be accepted: what counts is
  // where the link ends, not how it is spelled.
  fs::create_symlink("sub/../real.kxd", root / "out/inside.kxd");
  fs::create_symlink("loop.kxd", root / "out/loop.kxd");
  fs::create_symlink("kxhost.log", root / "out/log-alias.kxd");
  fs::create_symlink(root / "victim.kxd", root / "scn/to-victim.kxd");
  fs::create_symlink("../out/real.kxd", root / "scn/to-out.kxd");
  fs::create_symlink("real.kxd", root / "scn/inside.kxd");
  kxp::ScenarioContext context(root / "out");
  context.setScenarioDir(root / "scn");

  // The loop stops after 715 repeats, at 5005 characters. That exceeds Linux's 4096-byte path
  // limit while each single name stays short, so the whole path is at fault and not a name.
  std::wstring deep;  // 5000 bytes, each name legal
  while (deep.size() < 5000) deep += L"folder/";
  // 251 letters and ".kxd" make 255 bytes, the usual Linux limit for one name. With "long.kxd" the
  // name has 251 + 8 = 259, the number the refusal must quote.
  const std::wstring longest(251, L'n');  // with ".kxd", the longest name the system takes
  struct Case {
    bool input;
    std::wstring name;
    const char* refusal;  // null: taken
  };
  // The log is refused by its place, since the test creates no kxhost.log: plainly, through "./"
  // and through a link. For input, to-victim.kxd is a link in both folders and the reason must
  // name the scenario folder, the first one searched. to-out.kxd is refused although it ends in
  // the output folder, because a link is held to the folder it was found in.
  const Case cases[] = {
      {false, L"real.kxd", nullptr},
      {false, L"inside.kxd", nullptr},
      {false, L"new/file.kxd", nullptr},
      {false, longest + L".kxd", nullptr},
      {false, L"to-victim.kxd", "leads outside the output folder"},
      {false, L"sub/dangling.kxd", "leads outside the output folder"},
      {false, L"linked/a.kxd", "leads outside the output folder"},
      {false, L"linked/new/a.kxd", "leads outside the output folder"},
      {false, L"loop.kxd", "loop of symbolic links"},
      {false, L"kxhost.log", "is the run's log"},
      {false, L"./kxhost.log", "is the run's log"},
      {false, L"log-alias.kxd", "is the run's log"},
      {false, deep + L"a.kxd", "the path is too long ("},
      {false, longest + L"long.kxd", "a name in it has 259 bytes"},
      {true, L"real.kxd", nullptr},
      {true, L"inside.kxd", nullptr},
      {true, L"to-victim.kxd", "leads outside the scenario folder"},
      {true, L"to-out.kxd", "leads outside the scenario folder"},
      {true, deep + L"a.kxd", "the path is too long ("},
  };
  for (const Case& c : cases) {
    fs::path path;
    std::wstring error;
    const bool ok = c.input ? context.inputPath(c.name, path, error) : context.outputPath(c.name, path, error);
    // Cuts the name to 40 characters so that a failure on the 5000-character path stays readable.
    const std::string shown = kxp::WideToUtf8(c.name.substr(0, 40));
    EXPECT_EQ(ok, c.refusal == nullptr) << shown << ": " << kxp::WideToUtf8(error);
    if (c.refusal != nullptr) {
      EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr(c.refusal)) << shown;
      EXPECT_EQ(error.find(L'\n'), std::wstring::npos);
    }
  }
  fs::remove_all(root);
}

// Runs scenario text against real modules. Each test gets a fresh runner and message list, but
// modules and the sink belong to the process, so SetUp and TearDown must stay paired.
class ScenarioRun : public ::testing::Test {
protected:
  void SetUp() override {
    const char* bin = std::getenv("KX_TEST_BIN");
    // Modules are looked for in KX_TEST_BIN when it is set and not empty, otherwise in the folder
    // of the running executable, so the tests do not depend on the working directory.
    kxp::SetModuleSearchPath({bin && *bin ? kxp::Utf8ToWide(bin)
                                          : kxp::Utf8ToWide(fs::read_symlink("/proc/self/exe").parent_path().string())});
    ::unsetenv("KX_TEST_PLUGIN_LOG");
    // The sink captures this fixture, so it must be replaced before the fixture is destroyed. The
    // previous sink is kept for that.
    mOld = kxp::SetHostMessageSink([this](const std::wstring& t) { mPrinted.push_back(t); });
  }
  void TearDown() override {
    // Unloading comes first, while the sink and mPrinted are still alive to take any message it
    // causes.
    kxp::UnloadAllModules(false);
    kxp::SetHostMessageSink(mOld);
  }
  // Parses and runs in one go, with a new context that has no folders, so verbs needing a path are
  // out of its reach. A parse failure is recorded but does not stop the call; the step list is
  // then empty.
  bool Run(const std::string& text, int& line, std::wstring& error) {
    const kxp::ScenarioParseResult parsed = kxp::ParseScenario(text);
    EXPECT_TRUE(parsed.ok);
    kxp::ScenarioContext context;
    return mRunner.run(parsed.steps, context, line, error);
  }
  kxp::ScenarioRunner mRunner;
  std::vector<std::wstring> mPrinted;
  kxp::HostMessageSink mOld;
};

TEST_F(ScenarioRun, BuiltInVerbsDriveModulesAndCommands) {
  // Starts at a value the run should not leave, so the later check for 0 shows that a successful
  // run sets the line itself.
  int line = -1;
  std::wstring error;
  ASSERT_TRUE(Run("echo start\n"
                  "load KxTestPlugin.zrx\n"
                  "expect-loaded kxtestplugin\n"
                  "command ПРИВЕТТЕСТ\n"
                  "command _KXTESTHELLO\n"
                  "unload KxTestPlugin.zrx\n"
                  "expect-not-loaded KxTestPlugin.zrx\n",
                  line, error))
      << line << ": " << kxp::WideToUtf8(error);
  EXPECT_EQ(line, 0);
  // The expect verbs print nothing when they hold. The greeting appears twice because the Cyrillic
  // and the Latin command names both reach it. "kxtestplugin" matching the loaded module shows
  // that case and extension do not matter there.
  EXPECT_THAT(mPrinted, ElementsAre(L"start", L"Loaded KxTestPlugin.zrx.", L"Hello from the test plug-in",
                                    L"Hello from the test plug-in", L"Unloaded KxTestPlugin.zrx."));
}

TEST_F(ScenarioRun, FailingStepsStopTheRunWithTheirLine) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"echo a\nload NoSuchModule.zrx\necho b\n", 2, "\"NoSuchModule.zrx\" not found"},
      {"load KxTestPlugin.zrx\ncommand KXTESTTHROW\n", 2, "command KXTESTTHROW failed"},
      {"command KXNOSUCHCOMMAND\n", 1, "unknown command KXNOSUCHCOMMAND"},
      {"expect-loaded KxTestLocked.zrx\n", 1, "is not loaded"},
      {"unload KxTestPlugin.zrx\n", 1, "is not loaded"},
      {"load KxTestLocked.zrx\nunload KxTestLocked.zrx\n", 2, "locked"},
      {"load KxTestNoEntry.zrx\n", 1, "does not export zcrxEntryPoint"},
  };
  for (const Case& c : cases) {
    mPrinted.clear();
    int line = 0;
    std::wstring error;
    EXPECT_FALSE(Run(c.text, line, error)) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr(c.message)) << c.text;
    for (const std::wstring& p : mPrinted) EXPECT_NE(p, L"b");
    // Modules outlive a run. Without this, KxTestPlugin.zrx, loaded by the second case, would
    // still be there for the fifth, which expects unloading it to fail.
    kxp::UnloadAllModules(false);
  }
}

TEST_F(ScenarioRun, MistakesAnywhereRunNothing) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
  // Verbs and argument counts are checked for the whole scenario before the first step runs. Each
  // case therefore opens with a valid echo whose message must not appear, unlike an unknown
  // command name, which is found only at its own step.
  const std::vector<Case> cases = {
      {"echo a\nfrobnicate\n", 2, "unknown verb \"frobnicate\""},
      {"echo a\nload\n", 2, "usage: load <module>"},
      {"echo a\ncommand A B\n", 2, "usage: command <name>"},
  };
  for (const Case& c : cases) {
    mPrinted.clear();
    int line = 0;
    std::wstring error;
    EXPECT_FALSE(Run(c.text, line, error));
    EXPECT_EQ(line, c.line);
    EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr(c.message));
    EXPECT_TRUE(mPrinted.empty());
  }
}

TEST_F(ScenarioRun, AddedVerbsRunAndThrowingVerbsFailCleanly) {
  std::vector<std::wstring> seen;
  // The two numbers bound the argument count, matching one required and one optional word in the
  // usage text. The handler holds a reference to the local list while the runner lives in the
  // fixture, so this verb must not run after the test body ends.
  mRunner.addVerb(L"Note", {L"note <a> [<b>]", L"remember words", 1, 2, [&](kxp::ScenarioContext&, const kxp::ScenarioStep& s, std::wstring&) {
                              seen.insert(seen.end(), s.args.begin(), s.args.end());
                              return true;
                            }});
  mRunner.addVerb(L"explode", {L"explode", L"", 0, 0, [](kxp::ScenarioContext&, const kxp::ScenarioStep&, std::wstring&) -> bool {
                                 // The exception must not leave the runner: it becomes a failed
                                 // step with the exception's text in the error and the step's
                                 // line, 2.
                                 throw std::runtime_error("kaboom");
                               }});
  EXPECT_TRUE(mRunner.hasVerb(L"NOTE"));
  EXPECT_THAT(kxp::WideToUtf8(mRunner.usage()), HasSubstr("note <a> [<b>]"));
  int line = 0;
  std::wstring error;
  EXPECT_TRUE(Run("note x\nNOTE y z\n", line, error));
  EXPECT_THAT(seen, ElementsAre(L"x", L"y", L"z"));
  EXPECT_FALSE(Run("note x\nexplode\n", line, error));
  EXPECT_EQ(line, 2);
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("kaboom"));
}

}  // namespace
