// The command line: commands run by name with document locks and editor
// reactors, the string queue of the document manager, and the output sink.
#include <ed/CommandLine.h>
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <ed/InputScript.h>
#include <ed/SysVars.h>
#include <ed/UserInput.h>

#include <ap/DocManager.h>
#include <ap/DocManagerReactor.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <rx/CommandStack.h>
#include <rx/SysRegistry.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Registers a handful of small commands and drives them through ExecuteCommandLine, RunCommand and
// the document manager's string queue, checking what observers see. The commands and the reactors
// append to this shared log as things happen, so comparing the whole vector proves the sequence of
// locks, notifications and command body. Values read inside a command go to gSeen, because the
// command functions take no arguments and return nothing. The fixture resets both before a test
// and collects command-line text in output for the checks of echo, messages and printf.
std::vector<std::wstring> gLog;

// One log for the editor's and the document manager's notifications.
class EdRecorder : public ZcEditorReactor {
public:
  void commandWillStart(const wchar_t* c) override { gLog.push_back(std::wstring(L"willStart ") + c); }
  void commandEnded(const wchar_t* c) override { gLog.push_back(std::wstring(L"ended ") + c); }
  void commandCancelled(const wchar_t* c) override { gLog.push_back(std::wstring(L"cancelled ") + c); }
  void commandFailed(const wchar_t* c) override { gLog.push_back(std::wstring(L"failed ") + c); }
  void unknownCommand(const wchar_t* c, ZcDbVoidPtrArray*) override { gLog.push_back(std::wstring(L"unknown ") + c); }
  void docCloseWillStart(ZcDbDatabase*) override { gLog.push_back(L"docCloseWillStart"); }
  void beginClose(ZcDbDatabase*) override { gLog.push_back(L"beginClose"); }
  void databaseToBeDestroyed(ZcDbDatabase*) override { gLog.push_back(L"databaseToBeDestroyed"); }
  void beginDwgOpen(const wchar_t*) override { gLog.push_back(L"beginDwgOpen"); }
  // A null database is how a failed open shows up here, and it gets an entry of its own.
  void endDwgOpen(const wchar_t*, ZcDbDatabase* db) override {
    gLog.push_back(db != nullptr ? L"endDwgOpen" : L"endDwgOpen failed");
  }
};

class LockRecorder : public ZcApDocManagerReactor {
public:
  // Of the modes passed in, only the document's own new mode is logged, as a number: 4 for kWrite
  // and 32 for kRead.
  void documentLockModeWillChange(ZcApDocument*, ZcAp::DocLockMode, ZcAp::DocLockMode myNew, ZcAp::DocLockMode,
                                  const wchar_t* cmd) override {
    gLog.push_back(L"lockWill " + std::to_wstring(static_cast<int>(myNew)) + L" " + cmd);
  }
  void documentLockModeChanged(ZcApDocument*, ZcAp::DocLockMode, ZcAp::DocLockMode myCur, ZcAp::DocLockMode,
                               const wchar_t* cmd) override {
    gLog.push_back(L"lockChanged " + std::to_wstring(static_cast<int>(myCur)) + L" " + cmd);
  }
};

// What the commands saw.
struct Seen {
  // The defaults differ from what HELLO should record, so a command that did not run cannot pass
  // for one that saw a write lock in document context.
  ZcAp::DocLockMode myLock = ZcAp::kNone;
  bool appContext = true;
  std::wstring cmdnames;
  ZcApDocument* doc = nullptr;
  int value = 0;
  int status = 0;
} gSeen;

// For string variables only, since rstring is read without looking at the type. zcedGetVar
// allocates the string, so it is copied and then freed with zcutDelString.
std::wstring VarText(const wchar_t* name) {
  resbuf rb{};
  if (zcedGetVar(name, &rb) != RTNORM) return L"<error>";
  std::wstring s = rb.resval.rstring;
  zcutDelString(rb.resval.rstring);
  return s;
}

// The state is sampled while the command runs, because the lock, the document context and CMDNAMES
// are gone again once it has ended.
void Hello() {
  gLog.push_back(L"run HELLO");
  gSeen.doc = zcDocManager->curDocument();
  gSeen.myLock = gSeen.doc->myLockMode();
  gSeen.appContext = zcDocManager->isApplicationContext();
  gSeen.cmdnames = VarText(L"CMDNAMES");
}

// Logs before throwing, so the log shows that the body was entered and not merely that the command
// failed.
void Boom() {
  gLog.push_back(L"run BOOM");
  throw std::runtime_error("boom");
}

// Returns normally even when the prompt is cancelled; the command line itself has to turn that
// into a cancelled command.
void AskInt() {
  gSeen.status = zcedGetInt(L"\nNumber: ", &gSeen.value);
  gLog.push_back(L"run ASKINT " + std::to_wstring(gSeen.status));
}

void Peek() {
  gLog.push_back(L"run PEEK");
  gSeen.cmdnames = VarText(L"CMDNAMES");
}

// Records the lock mode and nothing else. READER and NOLOCK share it, so their different results
// come from the registration flags alone.
void ReadOnly() { gSeen.myLock = zcDocManager->curDocument()->myLockMode(); }

class CommandLineTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::InputScript::instance().clear();
    ZcEdCommandStack* stack = zcedRegCmds;
    // A group left from an earlier test would get in the way of the registrations below, which
    // must all return eOk.
    stack->removeGroup(L"KX_ED_TEST");
    // HELLO is the global name and HALLO the local one, which the prefix tests rely on.
    ASSERT_EQ(stack->addCommand(L"KX_ED_TEST", L"HELLO", L"HALLO", ZCRX_CMD_MODAL, &Hello), Zcad::eOk);
    ASSERT_EQ(stack->addCommand(L"KX_ED_TEST", L"BOOM", nullptr, ZCRX_CMD_MODAL, &Boom), Zcad::eOk);
    ASSERT_EQ(stack->addCommand(L"KX_ED_TEST", L"ASKINT", nullptr, ZCRX_CMD_MODAL, &AskInt), Zcad::eOk);
    ASSERT_EQ(stack->addCommand(L"KX_ED_TEST", L"PEEK", nullptr, ZCRX_CMD_TRANSPARENT, &Peek), Zcad::eOk);
    ASSERT_EQ(stack->addCommand(L"KX_ED_TEST", L"READER", nullptr, ZCRX_CMD_DOCREADLOCK, &ReadOnly), Zcad::eOk);
    ASSERT_EQ(stack->addCommand(L"KX_ED_TEST", L"NOLOCK", nullptr, ZCRX_CMD_NOINTERNALLOCK, &ReadOnly), Zcad::eOk);
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    doc = zcDocManager->curDocument();
    // The reactors are attached after the document exists, and gLog is cleared last, so a test
    // starts with none of the setup's events in its log.
    zcedEditor->addReactor(&ed);
    zcDocManager->addReactor(&locks);
    output.clear();
    oldSink = kxp::SetCommandLineSink([this](const std::wstring& t) { output += t; });
    gLog.clear();
    gSeen = Seen();
  }
  // The reactors are members of the fixture and the sink captures this, so all three are detached
  // before the fixture dies. This also comes before the documents close, keeping that out of the
  // recorders.
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    zcedEditor->removeReactor(&ed);
    zcDocManager->removeReactor(&locks);
    zcedRegCmds->removeGroup(L"KX_ED_TEST");
    kxp::InputScript::instance().clear();
    kxp::CloseAllDocuments();
  }
  ZcApDocument* doc = nullptr;
  EdRecorder ed;
  LockRecorder locks;
  std::wstring output;
  kxp::CommandLineSink oldSink;
};

TEST_F(CommandLineTest, ACommandRunsInsideAWriteLockWithReactorsInOrder) {
  EXPECT_EQ(kxp::ExecuteCommandLine(L"HELLO "), 1);
  // The lock is taken before commandWillStart and released after commandEnded, so reactors run
  // under the command's lock too. The release is announced with a "#" before the name.
  const std::vector<std::wstring> expected = {L"lockWill 4 HELLO", L"lockChanged 4 HELLO", L"willStart HELLO",
                                              L"run HELLO",        L"ended HELLO",         L"lockWill 2 #HELLO",
                                              L"lockChanged 2 #HELLO"};
  EXPECT_EQ(gLog, expected);
  EXPECT_EQ(gSeen.myLock, ZcAp::kWrite);
  EXPECT_FALSE(gSeen.appContext);
  EXPECT_EQ(gSeen.cmdnames, L"HELLO");
  EXPECT_EQ(doc->lockCount(), 0);
  EXPECT_TRUE(doc->isQuiescent());
  EXPECT_TRUE(zcDocManager->isApplicationContext());
  EXPECT_NE(output.find(L"Command: HELLO"), std::wstring::npos);
}

TEST_F(CommandLineTest, NamesFollowTheHostsPrefixRules) {
  EXPECT_EQ(kxp::RunCommand(L"hallo"), kxp::CommandResult::kEnded);      // local name
  EXPECT_EQ(kxp::RunCommand(L"_HELLO"), kxp::CommandResult::kEnded);     // global name
  // The "_" prefix rules out local names, so HALLO is unknown here although plain "hallo" works.
  EXPECT_EQ(kxp::RunCommand(L"_HALLO"), kxp::CommandResult::kUnknown);   // "_" means the global name
  EXPECT_EQ(kxp::RunCommand(L"._hello"), kxp::CommandResult::kEnded);
}

TEST_F(CommandLineTest, UnknownNamesAreReportedOnly) {
  // The unknown name still counts as one command processed, but no lock is taken and no start is
  // announced for it.
  EXPECT_EQ(kxp::ExecuteCommandLine(L"NOPE", false), 1);
  EXPECT_EQ(gLog, std::vector<std::wstring>{L"unknown NOPE"});
  EXPECT_NE(output.find(L"Unknown command \"NOPE\""), std::wstring::npos);
  EXPECT_EQ(doc->lockCount(), 0);
}

TEST_F(CommandLineTest, AThrowingCommandFailsAndReleasesItsLock) {
  // The exception must not escape RunCommand. The log matches a normal run except for "failed" in
  // place of "ended", which shows that the lock is released on this path too.
  EXPECT_EQ(kxp::RunCommand(L"BOOM"), kxp::CommandResult::kFailed);
  const std::vector<std::wstring> expected = {L"lockWill 4 BOOM", L"lockChanged 4 BOOM", L"willStart BOOM",
                                              L"run BOOM",        L"failed BOOM",        L"lockWill 2 #BOOM",
                                              L"lockChanged 2 #BOOM"};
  EXPECT_EQ(gLog, expected);
  EXPECT_EQ(doc->lockCount(), 0);
  EXPECT_TRUE(zcDocManager->isApplicationContext());
}

TEST_F(CommandLineTest, PromptsTakeTheInputsAfterTheCommand) {
  // 42 is consumed by ASKINT's prompt, so the line holds two commands and not three.
  EXPECT_EQ(kxp::ExecuteCommandLine(L"ASKINT 42 HELLO "), 2);
  EXPECT_EQ(gSeen.status, RTNORM);
  EXPECT_EQ(gSeen.value, 42);
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), L"ended ASKINT"), gLog.end());
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), L"run HELLO"), gLog.end());
}

TEST_F(CommandLineTest, CancelledPromptsCancelTheCommand) {
  // Esc typed at the prompt.
  EXPECT_EQ(kxp::ExecuteCommandLine(L"ASKINT \x1b"), 1);
  EXPECT_EQ(gSeen.status, RTCAN);
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), L"cancelled ASKINT"), gLog.end());
  EXPECT_EQ(std::find(gLog.begin(), gLog.end(), L"ended ASKINT"), gLog.end());
  // Nothing left to answer with: the prompt is cancelled, nothing waits.
  gLog.clear();
  // RunCommand supplies no input, so the prompt finds an empty script and returns RTCAN instead of
  // blocking the test.
  EXPECT_EQ(kxp::RunCommand(L"ASKINT"), kxp::CommandResult::kCancelled);
  EXPECT_EQ(gSeen.status, RTCAN);
  EXPECT_EQ(doc->lockCount(), 0);
}

TEST_F(CommandLineTest, TransparentCommandsRunInsideAPrompt) {
  // PEEK runs while ASKINT's prompt is open and 5 then answers that prompt. The nested command is
  // not counted, hence 1.
  EXPECT_EQ(kxp::ExecuteCommandLine(L"ASKINT 'PEEK 5 "), 1);
  EXPECT_EQ(gSeen.value, 5);
  // During the nested run CMDNAMES holds both names, the outer one first, joined by an apostrophe.
  EXPECT_EQ(gSeen.cmdnames, L"ASKINT'PEEK");
  // A modal command cannot run transparently; the prompt goes on.
  gLog.clear();
  // The refused 'HELLO is dropped and not taken as the number, so 6 still reaches the prompt.
  EXPECT_EQ(kxp::ExecuteCommandLine(L"ASKINT 'HELLO 6 "), 1);
  EXPECT_EQ(gSeen.value, 6);
  EXPECT_EQ(std::find(gLog.begin(), gLog.end(), L"run HELLO"), gLog.end());
  EXPECT_NE(output.find(L"may not be invoked transparently"), std::wstring::npos);
}

TEST_F(CommandLineTest, LockFlagsChooseTheLock) {
  EXPECT_EQ(kxp::RunCommand(L"READER"), kxp::CommandResult::kEnded);
  EXPECT_EQ(gSeen.myLock, ZcAp::kRead);
  EXPECT_EQ(gLog.front(), L"lockWill 32 READER");
  gLog.clear();
  EXPECT_EQ(kxp::RunCommand(L"NOLOCK"), kxp::CommandResult::kEnded);
  EXPECT_EQ(gSeen.myLock, ZcAp::kNotLocked);
  // With no internal lock there are no lock entries at all, just the start and the end.
  EXPECT_EQ(gLog, (std::vector<std::wstring>{L"willStart NOLOCK", L"ended NOLOCK"}));
}

TEST_F(CommandLineTest, ACommandDoesNotStartInADrawingLockedByOthers) {
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kXWrite, L"DIALOG"), Zcad::eOk);
  // Taking the DIALOG lock notifies the recorder as well, so the log is emptied before the command
  // is tried.
  gLog.clear();
  EXPECT_EQ(kxp::RunCommand(L"HELLO"), kxp::CommandResult::kLockFailed);
  // The refusal comes before any announcement: neither a lock change nor a command start is
  // logged.
  EXPECT_TRUE(gLog.empty());
  EXPECT_TRUE(zcDocManager->isApplicationContext());
  // The test took this lock itself and has to give it back before TearDown closes the document.
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);
}

TEST_F(CommandLineTest, QueuedStringsRunInTheirDocumentWhenPumped) {
  ZcApDocument* first = doc;
  ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
  ZcApDocument* second = zcDocManager->curDocument();
  // The first flag set to false keeps the second document active, and the last one suppresses the
  // echo; both are checked after the pump.
  ASSERT_EQ(zcDocManager->sendStringToExecute(first, L"HELLO ", false, false, false), Zcad::eOk);
  EXPECT_TRUE(gLog.empty());  // nothing runs before the pump
  EXPECT_EQ(kxp::PumpQueuedCommands(), 1);
  EXPECT_EQ(gSeen.doc, first);
  // Running a string makes its document current, which is separate from making it the active one.
  EXPECT_EQ(zcDocManager->curDocument(), first);
  EXPECT_EQ(zcDocManager->mdiActiveDocument(), second);  // not activated
  EXPECT_EQ(output.find(L"Command: HELLO"), std::wstring::npos);  // no echo

  // Activation asked for; a string queued while pumping runs in the same pass.
  ASSERT_EQ(zcDocManager->sendStringToExecute(second, L"HELLO HELLO"), Zcad::eOk);
  ASSERT_EQ(zcDocManager->sendStringToExecute(first, L"ASKINT 3 "), Zcad::eOk);
  gLog.clear();
  // The result counts queued strings, not commands: two strings run HELLO twice and ASKINT once.
  // The last HELLO runs even without a trailing space.
  EXPECT_EQ(kxp::PumpQueuedCommands(), 2);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), L"run HELLO"), 2);
  EXPECT_EQ(gSeen.value, 3);
  // Both strings asked for activation, so the document of the later one ends up active.
  EXPECT_EQ(zcDocManager->mdiActiveDocument(), first);
  EXPECT_NE(output.find(L"Command: HELLO"), std::wstring::npos);
  EXPECT_EQ(kxp::PumpQueuedCommands(), 0);
}

TEST_F(CommandLineTest, PrintfFollowsTheWidePrintfRules) {
  // The result counts characters, not bytes: newline 1, the Cyrillic word 7, "=7 " 3, "narrow " 7
  // and "2.50" 4 make 22. %S takes a narrow string in this wide format.
  EXPECT_EQ(zcutPrintf(L"\n%s=%d %S %.2f", L"Вершина", 7, "narrow", 2.5), 22);
  EXPECT_EQ(output, L"\nВершина=7 narrow 2.50");
  output.clear();
  // A percent sign that arrives through an argument must be printed as it is, not read as a
  // format.
  zcutPrintf(L"%s", L"100%");
  EXPECT_EQ(output, L"100%");
  output.clear();
  // zcedPrompt does no formatting, so %d stays in the text and no argument is looked for.
  EXPECT_EQ(zcedPrompt(L"plain %d"), RTNORM);
  EXPECT_EQ(output, L"plain %d");
  EXPECT_EQ(zcutPrintf(nullptr), 0);
}

TEST_F(CommandLineTest, TheEditorIsInTheSystemRegistryAndHearsDocumentEvents) {
  ZcEditor* fromRegistry = ZcEditor::cast(zcrxSysRegistry()->at(ZCED_EDITOR_OBJ));
  ASSERT_NE(fromRegistry, nullptr);
  EXPECT_EQ(fromRegistry, zcedEditor);
  gLog.clear();
  // Closing destroys the drawing, and databaseToBeDestroyed must come last. The test does not use
  // doc again after this.
  ASSERT_EQ(zcDocManager->closeDocument(doc), Zcad::eOk);
  EXPECT_EQ(gLog, (std::vector<std::wstring>{L"docCloseWillStart", L"beginClose", L"databaseToBeDestroyed"}));
  // A reactor removed during a notification hears nothing more.
  class SelfRemoving : public ZcEditorReactor {
  public:
    int heard = 0;
    void commandWillStart(const wchar_t*) override {
      ++heard;
      // Removal happens while the editor is notifying its reactors, so the notification loop has
      // to cope with its list changing.
      zcedEditor->removeReactor(this);
    }
  } once;
  zcedEditor->addReactor(&once);
  // The fixture's document is closed by now, so a new one is opened for the commands to run in.
  ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
  kxp::RunCommand(L"HELLO");
  kxp::RunCommand(L"HELLO");
  // Two commands ran but only the first was heard. The removal also means the editor no longer
  // holds this local object when it goes out of scope.
  EXPECT_EQ(once.heard, 1);
}

}  // namespace
