// The prompt-command jig base driven by scripted input: prompt texts and
// keyword lists, commands reaching the subclass as ids, the command list
// rules, no-change input and sequences that end before dragging.
#include <toolkit/KxUtJig.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SysVars.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One point prompt, repeated while the script lasts; records what happens.
class ProbeJig : public KxUtJig {
public:
  std::vector<std::pair<CString, unsigned>> commands;
  unsigned id = 1;
  int updates = 0;
  std::vector<int> actions;
  std::vector<std::wstring> keywordLists;
  int steps = 1;
  void onPromptInit() override {
    // Returning without setting a prompt ends the loop. With steps = 1 the first call sets the
    // prompt and leaves 0, and the second call returns here.
    if (steps-- <= 0) return;
    setPromptId(id);
    setPrompt(L"\nТочка", kAcquirePoint, static_cast<UserInputControls>(130));
    for (auto& c : commands) insertPromptCmd(c.first, c.second, -1);
    // Read after the commands are inserted, so the entry holds the keywords of this prompt.
    keywordLists.push_back(keywordList().GetString());
  }
  bool onPromptAction(DragStatus status) override {
    // Stored as an int because a keyword arrives as its command's id, which need not be a named
    // DragStatus value.
    actions.push_back(status);
    return true;
  }
  bool update() override {
    ++updates;
    return true;
  }
  // Exposed for the list rules.
  using KxUtJig::countPromptCmd;
  using KxUtJig::insertPromptCmd;
  using KxUtJig::promptCmdList;
  using KxUtJig::removePromptCmd;
  ZcGePoint3d value() const { return m_ptValue; }
  ZcGePoint3d base() const { return m_ptBase; }
};

class JigBaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ResetSessionVariables();
    script().clear();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    // The sink captures the fixture, so TearDown must put the old one back before the fixture is
    // destroyed.
    oldSink = kxp::SetCommandLineSink([this](const std::wstring& t) { output += t; });
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    script().clear();
    kxp::CloseAllDocuments();
  }
  static kxp::InputScript& script() { return kxp::InputScript::instance(); }
  std::wstring output;
  kxp::CommandLineSink oldSink;
};

TEST_F(JigBaseTest, PromptTextsAndKeywordLists) {
  ProbeJig plain;
  script().pushPoint(ZcGePoint3d(1, 2, 0));
  plain.doIt();
  EXPECT_NE(output.find(L"\nТочка: "), std::wstring::npos);
  EXPECT_TRUE(plain.value().isEqualTo(ZcGePoint3d(1, 2, 0)));
  EXPECT_TRUE(plain.base().isEqualTo(ZcGePoint3d(1, 2, 0)));
  // Cleared so that the next search can match only the second jig's prompt.
  output.clear();
  ProbeJig two;
  two.commands = {{L"A", 7}, {L"B", 9}};
  script().pushText(L"B");
  two.doIt();
  EXPECT_NE(output.find(L"\nТочка или [A/B]: "), std::wstring::npos);
  // The input API gets the keywords separated by spaces, while the prompt shows them separated by
  // slashes.
  EXPECT_EQ(two.keywordLists[0], L"A B");
  // The second keyword arrives as the second command's id, not as 2.
  EXPECT_EQ(two.actions, (std::vector<int>{9}));
}

// An index may run from 0 to the current count, and -1 appends. With A and B present the count is
// 2, so index 2 would still be accepted and 3 is refused. Refused calls return 0 and leave the
// list as it was.
TEST_F(JigBaseTest, CommandListRules) {
  ProbeJig jig;
  EXPECT_EQ(jig.insertPromptCmd(L"A", 1, -1), 1);
  EXPECT_EQ(jig.insertPromptCmd(L"B", 2, 1), 1);  // index = count appends
  EXPECT_EQ(jig.insertPromptCmd(L"X", 1, -1), 0);  // id present
  EXPECT_EQ(jig.insertPromptCmd(L"X", 0, -1), 0);  // id 0
  EXPECT_EQ(jig.insertPromptCmd(L"X", 3, 3), 0);   // count + 1
  EXPECT_EQ(jig.insertPromptCmd(L"X", 3, -2), 0);
  EXPECT_EQ(jig.promptCmdList(), CString(L"A/B"));
  EXPECT_EQ(jig.insertPromptCmd(L"Z", 4, 0), 1);
  EXPECT_EQ(jig.promptCmdList(), CString(L"Z/A/B"));
  // The argument is the command's id, not its position, so a second removal of id 1 finds nothing
  // and returns 0.
  EXPECT_EQ(jig.removePromptCmd(1), 1);
  EXPECT_EQ(jig.removePromptCmd(1), 0);
  EXPECT_EQ(jig.promptCmdList(), CString(L"Z/B"));
  EXPECT_EQ(jig.countPromptCmd(), 2);
}

TEST_F(JigBaseTest, APointThatRepeatsThePreviousOneChangesNothing) {
  ProbeJig jig;
  jig.steps = 2;
  script().pushPoint(ZcGePoint3d(3, 3, 0));
  script().pushPoint(ZcGePoint3d(3, 3, 0));
  jig.doIt();
  EXPECT_EQ(jig.actions, (std::vector<int>{ZcEdJig::kNormal, ZcEdJig::kNoChange}));
  // The repeated point still reaches onPromptAction, as kNoChange, but update runs only for the
  // first one.
  EXPECT_EQ(jig.updates, 1);
}

TEST_F(JigBaseTest, NoPromptOrPromptIdZeroEndsAtOnce) {
  // One point is queued for both jigs; it must still be there at the end, which shows that neither
  // of them prompted.
  script().pushPoint(ZcGePoint3d(1, 1, 0));
  ProbeJig none;
  none.steps = 0;
  none.doIt();
  ProbeJig zero;
  zero.id = 0;
  zero.doIt();
  EXPECT_TRUE(none.actions.empty());
  EXPECT_TRUE(zero.actions.empty());
  EXPECT_EQ(script().size(), 1u);  // nothing was read
}

TEST_F(JigBaseTest, EnterAndCancelReachTheSubclass) {
  ProbeJig jig;
  // Two prompts are needed because Enter does not end the loop here: onPromptAction returns true,
  // so the jig goes on to the prompt that reads the cancel.
  jig.steps = 2;
  script().pushNone();
  script().pushCancel();
  jig.doIt();
  EXPECT_EQ(jig.actions, (std::vector<int>{ZcEdJig::kNull, ZcEdJig::kCancel}));
}

}  // namespace
