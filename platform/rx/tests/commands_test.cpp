// The command stack: registration rules, lookup by global and local name,
// group order, removal, invocation, and commands of a loaded plug-in.
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>

#include <mfc/Utf16.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

// The command functions take no arguments and return nothing, so they report through this shared
// log, which SetUp clears before each test.
std::vector<std::string> gCalls;

void CmdA() { gCalls.push_back("A"); }
void CmdB() { gCalls.push_back("B"); }
// Logs before it throws, so the test can tell a command that ran and failed from one that was
// never called.
void CmdThrows() {
  gCalls.push_back("throws");
  throw std::runtime_error("bad");
}
void CmdCurrentName() { gCalls.push_back(kxp::WideToUtf8(kxp::CurrentCommandName())); }
// Logs after the removal, which shows that the function kept running once its own registration was
// gone.
void CmdRemovesItsGroup() {
  zcedRegCmds->removeGroup(L"TEST_SELF");
  gCalls.push_back("removed");
}
// Reads the current name before and after an inner command, to show that the outer name comes back
// when the inner one ends.
void CmdNested() {
  gCalls.push_back("outer " + kxp::WideToUtf8(kxp::CurrentCommandName()));
  kxp::InvokeCommand(L"_TESTNAME");
  gCalls.push_back("outer again " + kxp::WideToUtf8(kxp::CurrentCommandName()));
}

// The command stack is shared by the whole process, so each test uses the group names listed in
// TearDown; a group with another name would leak into later tests. Groups a test never made answer
// eKeyNotFound, which is ignored here.
class CommandStackTest : public ::testing::Test {
protected:
  void SetUp() override { gCalls.clear(); }
  void TearDown() override {
    for (const wchar_t* g : {L"TEST_G1", L"TEST_G2", L"TEST_SELF", L"TEST_NAMES"}) zcedRegCmds->removeGroup(g);
  }
};

TEST_F(CommandStackTest, AddCommandChecksNamesAndDuplicates) {
  ZcEdCommandStack* stack = zcedRegCmds;
  // The one registration that the duplicate rows below collide with.
  ASSERT_EQ(stack->addCommand(L"TEST_G1", L"KXONE", L"ОДИН", ZCRX_CMD_MODAL, &CmdA), Zcad::eOk);
  struct Case {
    const wchar_t* group;
    const wchar_t* global;
    const wchar_t* local;
    ZcRxFunctionPtr fn;
    Zcad::ErrorStatus expected;
  };
  // The rows run in order on the same stack. The first three fail on a name already taken within
  // the group, the fourth shows that the check stops at the group's border, and the rest have a
  // missing group, name or function, or a name with a blank, a tab or a leading prefix character.
  const Case cases[] = {
      {L"TEST_G1", L"KXONE", L"OTHER", &CmdB, Zcad::eDuplicateKey},   // same global name
      {L"test_g1", L"kxone", L"OTHER", &CmdB, Zcad::eDuplicateKey},   // letter case ignored
      {L"TEST_G1", L"KXTWO", L"один", &CmdB, Zcad::eDuplicateKey},    // same local name (Cyrillic case)
      {L"TEST_G2", L"KXONE", L"ОДИН", &CmdB, Zcad::eOk},              // another group may reuse names
      {nullptr, L"KXX", L"KXX", &CmdB, Zcad::eInvalidInput},
      {L"", L"KXX", L"KXX", &CmdB, Zcad::eInvalidInput},
      {L"TEST_G1", nullptr, L"KXX", &CmdB, Zcad::eInvalidInput},
      {L"TEST_G1", L"", L"KXX", &CmdB, Zcad::eInvalidInput},
      {L"TEST_G1", L"KX X", L"KXX", &CmdB, Zcad::eInvalidInput},
      {L"TEST_G1", L"_KXX", L"KXX", &CmdB, Zcad::eInvalidInput},
      {L"TEST_G1", L"KXX", L".KXX", &CmdB, Zcad::eInvalidInput},
      {L"TEST_G1", L"KXX", L"'KXX", &CmdB, Zcad::eInvalidInput},
      {L"TEST_G1", L"KX\tX", L"KXX", &CmdB, Zcad::eInvalidInput},
      {L"TEST_G1", L"KXX", L"KXX", nullptr, Zcad::eInvalidInput},
  };
  for (const Case& c : cases) {
    // Starts as a non-null marker, so the null check below proves that a refused addCommand writes
    // the result pointer and does not leave it as it was.
    ZcEdCommand* made = reinterpret_cast<ZcEdCommand*>(0x1);
    EXPECT_EQ(stack->addCommand(c.group, c.global, c.local, 0, c.fn, nullptr, -1, nullptr, &made), c.expected)
        << (c.global ? kxp::WideToUtf8(c.global) : "(null)");
    if (c.expected != Zcad::eOk) {
      EXPECT_EQ(made, nullptr);
    }
  }
}

TEST_F(CommandStackTest, CommandKeepsWhatItWasRegisteredWith) {
  ZcEdCommand* cmd = nullptr;
  // A made-up handle that is only stored and compared.
  const HINSTANCE resource = reinterpret_cast<HINSTANCE>(0x5000);
  ASSERT_EQ(zcedRegCmds->addCommand(L"TEST_G1", L"KXFLAGS", nullptr, ZCRX_CMD_USEPICKSET | ZCRX_CMD_REDRAW, &CmdA,
                                    nullptr, 42, resource, &cmd),
            Zcad::eOk);
  ASSERT_NE(cmd, nullptr);
  EXPECT_STREQ(cmd->globalName(), L"KXFLAGS");
  EXPECT_STREQ(cmd->localName(), L"KXFLAGS");  // a null local name is the global name
  EXPECT_STREQ(cmd->groupName(), L"TEST_G1");
  // The two flags combine to 6, so the stored value is exactly what the caller passed.
  EXPECT_EQ(cmd->commandFlags(), 6);
  EXPECT_EQ(cmd->functionAddr(), &CmdA);
  EXPECT_EQ(cmd->functionCode(), 42);
  EXPECT_EQ(cmd->resourceHandle(), resource);
  EXPECT_EQ(cmd->UIContext(), nullptr);
  // The function lives in this program, so the command belongs to its module.
  EXPECT_EQ(cmd->commandApp(), kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&CmdA)));
  // Registered in capitals and found in small letters: lookup ignores case just as the duplicate
  // check does.
  EXPECT_EQ(zcedRegCmds->lookupGlobalCmd(L"kxflags"), cmd);
  EXPECT_TRUE(cmd->isKindOf(ZcEdCommand::desc()));
}

TEST_F(CommandStackTest, LookupByGlobalAndLocalNameTopGroupFirst) {
  ZcEdCommandStack* stack = zcedRegCmds;
  ASSERT_EQ(stack->addCommand(L"TEST_G1", L"KXSHARED", L"ОБЩАЯ", 0, &CmdA), Zcad::eOk);
  ASSERT_EQ(stack->addCommand(L"TEST_G2", L"KXSHARED", L"ОБЩАЯ", 0, &CmdB), Zcad::eOk);
  // TEST_G2 was added last: it is on top.
  EXPECT_EQ(stack->lookupGlobalCmd(L"KXSHARED")->functionAddr(), &CmdB);
  // Case folding has to cover Cyrillic as well, since local names are often not Latin.
  EXPECT_EQ(stack->lookupLocalCmd(L"общая")->functionAddr(), &CmdB);
  EXPECT_EQ(stack->lookupCmd(L"KXSHARED", true)->functionAddr(), &CmdB);
  EXPECT_EQ(stack->lookupLocalCmd(L"KXSHARED"), nullptr);  // not a local name
  EXPECT_EQ(stack->lookupGlobalCmd(L"ОБЩАЯ"), nullptr);    // not a global name
  // Moves TEST_G1 above TEST_G2, so the same lookup that gave CmdB now gives CmdA. The group name
  // is matched without regard to case.
  ASSERT_EQ(stack->popGroupToTop(L"test_g1"), Zcad::eOk);
  EXPECT_EQ(stack->lookupGlobalCmd(L"KXSHARED")->functionAddr(), &CmdA);
  EXPECT_EQ(stack->popGroupToTop(L"NO_SUCH_GROUP"), Zcad::eKeyNotFound);

  // Hidden commands are skipped unless asked for; allGroups=false looks in the top group only.
  ASSERT_EQ(stack->addCommand(L"TEST_G2", L"KXHIDDEN", nullptr, ZCRX_CMD_UNDEFINED, &CmdB), Zcad::eOk);
  EXPECT_EQ(stack->lookupGlobalCmd(L"KXHIDDEN"), nullptr);
  // The third argument searches all groups and the last one, false, lets hidden commands through.
  // The next line differs only in the third argument and finds nothing, because the command sits
  // in TEST_G2.
  EXPECT_NE(stack->lookupCmd(L"KXHIDDEN", true, true, false), nullptr);
  EXPECT_EQ(stack->lookupCmd(L"KXHIDDEN", true, false, false), nullptr);  // TEST_G1 is on top
  EXPECT_EQ(stack->lookupGlobalCmd(nullptr), nullptr);
  EXPECT_EQ(stack->lookupGlobalCmd(L""), nullptr);
}

TEST_F(CommandStackTest, InvokeByLocalOrGlobalNameAndUnderscoreForcesGlobal) {
  // Local name of one command equals the global name of another.
  ASSERT_EQ(zcedRegCmds->addCommand(L"TEST_NAMES", L"KXALPHA", L"KXBETA", 0, &CmdA), Zcad::eOk);
  // KXBETA is now the local name of the first command and the global name of the second, so what
  // runs shows which kind of name was tried first.
  ASSERT_EQ(zcedRegCmds->addCommand(L"TEST_NAMES", L"KXBETA", L"БЕТА", 0, &CmdB), Zcad::eOk);
  struct Case {
    const wchar_t* typed;
    bool found;
    const char* ran;
  };
  // For example, KXBETA matches the first command's local name and runs CmdA, while _KXBETA skips
  // local names and runs CmdB. A leading ' or . is accepted in front of the underscore, and an
  // underscore alone names nothing.
  const Case cases[] = {
      {L"KXBETA", true, "A"},   // local names first
      {L"_KXBETA", true, "B"},  // "_" means the global name
      {L"бета", true, "B"},     // local, any case
      {L"_БЕТА", false, ""},    // not a global name
      {L"kxalpha", true, "A"},  // falls back to global names
      {L"'_KXALPHA", true, "A"},
      {L"._KXALPHA", true, "A"},
      {L"KXGAMMA", false, ""},
      {L"", false, ""},
      {L"_", false, ""},
  };
  for (const Case& c : cases) {
    gCalls.clear();
    // Starts at kEnded, so a row that finds nothing passes only if InvokeCommand really writes
    // kNotFound.
    kxp::CommandOutcome outcome = kxp::CommandOutcome::kEnded;
    EXPECT_EQ(kxp::InvokeCommand(c.typed, &outcome), c.found) << kxp::WideToUtf8(c.typed);
    EXPECT_EQ(outcome, c.found ? kxp::CommandOutcome::kEnded : kxp::CommandOutcome::kNotFound);
    if (c.found) {
      EXPECT_THAT(gCalls, ElementsAre(c.ran)) << kxp::WideToUtf8(c.typed);
    } else {
      EXPECT_TRUE(gCalls.empty());
    }
  }
  // Also covers a call without an outcome pointer, which is optional.
  EXPECT_FALSE(kxp::InvokeCommand(nullptr));
}

TEST_F(CommandStackTest, RunningCommandsNotifyReactorsAndSurviveFailures) {
  // Writes every notification into one list, so the order between different kinds of events is
  // checked too.
  struct Recorder : ZcEdCommandStackReactor {
    std::vector<std::string> events;
    void commandAdded(const ZcEdCommand* c) override { events.push_back("added " + kxp::WideToUtf8(c->globalName())); }
    void commandWillBeRemoved(const ZcEdCommand* c) override {
      events.push_back("removing " + kxp::WideToUtf8(c->globalName()));
    }
    void commandWillStart(const ZcEdCommand* c) override { events.push_back("start " + kxp::WideToUtf8(c->globalName())); }
    void commandEnded(const ZcEdCommand* c) override { events.push_back("ended " + kxp::WideToUtf8(c->globalName())); }
    void commandFailed(const ZcEdCommand* c) override { events.push_back("failed " + kxp::WideToUtf8(c->globalName())); }
  } recorder;
  // Added before the commands, so that their registrations are recorded as well.
  zcedRegCmds->addReactor(&recorder);
  ASSERT_EQ(zcedRegCmds->addCommand(L"TEST_G1", L"TESTTHROWS", nullptr, 0, &CmdThrows), Zcad::eOk);
  ASSERT_EQ(zcedRegCmds->addCommand(L"TEST_G1", L"TESTNAME", nullptr, 0, &CmdCurrentName), Zcad::eOk);
  ASSERT_EQ(zcedRegCmds->addCommand(L"TEST_G1", L"TESTNESTED", nullptr, 0, &CmdNested), Zcad::eOk);
  ASSERT_EQ(zcedRegCmds->addCommand(L"TEST_SELF", L"TESTSELF", nullptr, 0, &CmdRemovesItsGroup), Zcad::eOk);

  kxp::CommandOutcome outcome{};
  // The return value only says that the command was found and started; the failure shows in
  // outcome. The exception must not reach the test.
  EXPECT_TRUE(kxp::InvokeCommand(L"TESTTHROWS", &outcome));
  EXPECT_EQ(outcome, kxp::CommandOutcome::kFailed);
  EXPECT_TRUE(kxp::InvokeCommand(L"TESTNESTED", &outcome));
  EXPECT_EQ(outcome, kxp::CommandOutcome::kEnded);
  // With the outermost command finished, no name is current any more.
  EXPECT_EQ(kxp::CurrentCommandName(), L"");
  // A command that removes its own group runs to its end.
  EXPECT_TRUE(kxp::InvokeCommand(L"TESTSELF", &outcome));
  EXPECT_EQ(outcome, kxp::CommandOutcome::kEnded);
  EXPECT_EQ(zcedRegCmds->lookupGlobalCmd(L"TESTSELF"), nullptr);
  // The recorder is a local object, so it has to leave the stack before it goes out of scope.
  // Doing it before removeGroup also keeps the TEST_G1 removals out of the expected list.
  zcedRegCmds->removeReactor(&recorder);
  zcedRegCmds->removeGroup(L"TEST_G1");

  EXPECT_THAT(gCalls, ElementsAre("throws", "outer TESTNESTED", "TESTNAME", "outer again TESTNESTED", "removed"));
  // Nested commands close in reverse order: TESTNAME ends before TESTNESTED. For TESTSELF the
  // removal falls between start and end, so the command object must stay valid until commandEnded
  // has read its name.
  EXPECT_THAT(recorder.events,
              ElementsAre("added TESTTHROWS", "added TESTNAME", "added TESTNESTED", "added TESTSELF", "start TESTTHROWS",
                          "failed TESTTHROWS", "start TESTNESTED", "start TESTNAME", "ended TESTNAME",
                          "ended TESTNESTED", "start TESTSELF", "removing TESTSELF", "ended TESTSELF"));
}

TEST_F(CommandStackTest, RemoveCommandAndGroupAndIterate) {
  ZcEdCommandStack* stack = zcedRegCmds;
  ASSERT_EQ(stack->addCommand(L"TEST_G1", L"KXG1A", nullptr, 0, &CmdA), Zcad::eOk);
  ASSERT_EQ(stack->addCommand(L"TEST_G1", L"KXG1B", nullptr, 0, &CmdA), Zcad::eOk);
  ASSERT_EQ(stack->addCommand(L"TEST_G2", L"KXG2A", nullptr, 0, &CmdB), Zcad::eOk);

  // Lists group and command in iteration order. Only groups starting with TEST_G are kept, because
  // the shared stack may hold commands registered elsewhere.
  auto ours = [] {
    std::vector<std::string> seen;
    ZcEdCommandIterator* it = zcedRegCmds->iterator();
    for (; !it->done(); it->next()) {
      const std::wstring group = it->commandGroup();
      if (group.rfind(L"TEST_G", 0) == 0) {
        seen.push_back(kxp::WideToUtf8(group) + ":" + kxp::WideToUtf8(it->command()->globalName()));
      }
    }
    // Past the end the iterator stays usable: it gives a null command and next() keeps answering
    // false.
    EXPECT_EQ(it->command(), nullptr);
    EXPECT_FALSE(it->next());
    delete it;
    return seen;
  };
  // The newest group comes first, but inside a group the commands keep the order in which they
  // were added.
  EXPECT_THAT(ours(), ElementsAre("TEST_G2:KXG2A", "TEST_G1:KXG1A", "TEST_G1:KXG1B"));

  // The iterator works on a snapshot: removing during iteration is safe.
  ZcEdCommandIterator* it = stack->iterator();
  EXPECT_EQ(stack->removeCmd(L"TEST_G1", L"kxg1a"), Zcad::eOk);
  int count = 0;
  for (; !it->done(); it->next()) ++count;
  delete it;
  // Three is the least possible, as the snapshot still counts the command removed above; commands
  // from other groups may raise the number.
  EXPECT_GE(count, 3);
  EXPECT_THAT(ours(), ElementsAre("TEST_G2:KXG2A", "TEST_G1:KXG1B"));

  // A name already removed and an unknown group get the same status.
  EXPECT_EQ(stack->removeCmd(L"TEST_G1", L"KXG1A"), Zcad::eKeyNotFound);
  EXPECT_EQ(stack->removeCmd(L"NO_GROUP", L"KXG1B"), Zcad::eKeyNotFound);
  EXPECT_EQ(stack->removeGroup(L"TEST_G1"), Zcad::eOk);
  EXPECT_EQ(stack->removeGroup(L"TEST_G1"), Zcad::eKeyNotFound);
  EXPECT_THAT(ours(), ElementsAre("TEST_G2:KXG2A"));
  // Removing the group took its last command along, while the command in the other group still
  // runs.
  EXPECT_FALSE(kxp::InvokeCommand(L"KXG1B"));
  EXPECT_TRUE(kxp::InvokeCommand(L"KXG2A"));
}

TEST_F(CommandStackTest, RemoveCommandsOfModuleDropsOnlyThatModule) {
  ASSERT_EQ(zcedRegCmds->addCommand(L"TEST_G1", L"KXMINE", nullptr, 0, &CmdA), Zcad::eOk);
  // A command belongs to the module that contains its function, so the address of CmdA leads to
  // the handle under which KXMINE was registered.
  const HINSTANCE self = kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(&CmdA));
  // A handle no command belongs to and a null handle both remove nothing; null must not act as a
  // wildcard.
  EXPECT_EQ(kxp::RemoveCommandsOfModule(reinterpret_cast<HINSTANCE>(0x10)), 0);
  EXPECT_EQ(kxp::RemoveCommandsOfModule(nullptr), 0);
  EXPECT_NE(zcedRegCmds->lookupGlobalCmd(L"KXMINE"), nullptr);
  // At least one, because other commands whose functions live in this program would be dropped as
  // well.
  EXPECT_GE(kxp::RemoveCommandsOfModule(self), 1);
  EXPECT_EQ(zcedRegCmds->lookupGlobalCmd(L"KXMINE"), nullptr);
}

// A plug-in registers its commands at kInitAppMsg; running one prints through
// the host; unloading the plug-in removes them.
TEST_F(CommandStackTest, PluginCommandsRunAndGoWithThePlugin) {
  const char* bin = std::getenv("KX_TEST_BIN");
  // Plug-ins are looked for in the folder named by the environment variable, or next to the
  // running test program if it is unset or empty.
  kxp::SetModuleSearchPath({bin && *bin ? kxp::Utf8ToWide(bin)
                                        : kxp::Utf8ToWide(std::filesystem::read_symlink("/proc/self/exe").parent_path().string())});
  ::unsetenv("KX_TEST_PLUGIN_LOG");
  std::vector<std::wstring> printed;
  // The new sink writes into a local vector, so the old one must be put back before this test
  // returns.
  kxp::HostMessageSink old = kxp::SetHostMessageSink([&](const std::wstring& t) { printed.push_back(t); });
  ASSERT_TRUE(zcrxLoadModule(L"KxTestPlugin.zrx", false)) << kxp::WideToUtf8(zcrxDynamicLinker->lastMessage());
  // Two ways to the greeting: a local name in small letters, then a global name with the
  // underscore. Together they account for the two printed lines expected at the end.
  EXPECT_TRUE(kxp::InvokeCommand(L"приветтест"));
  EXPECT_TRUE(kxp::InvokeCommand(L"_KXTESTHELLO"));
  kxp::CommandOutcome outcome{};
  // A failure inside plug-in code is contained like one in the program itself: the command counts
  // as found and the outcome is kFailed.
  EXPECT_TRUE(kxp::InvokeCommand(L"KXTESTTHROW", &outcome));
  EXPECT_EQ(outcome, kxp::CommandOutcome::kFailed);
  // The command's registration is gone after the call, yet the call itself reports success.
  EXPECT_TRUE(kxp::InvokeCommand(L"KXTESTREMOVESELF"));
  EXPECT_EQ(zcedRegCmds->lookupGlobalCmd(L"KXTESTREMOVESELF"), nullptr);
  EXPECT_TRUE(zcrxUnloadModule(L"KxTestPlugin.zrx"));
  EXPECT_FALSE(kxp::InvokeCommand(L"KXTESTHELLO"));
  kxp::SetHostMessageSink(old);
  EXPECT_THAT(printed, ElementsAre(L"Hello from the test plug-in", L"Hello from the test plug-in"));
}

}  // namespace
