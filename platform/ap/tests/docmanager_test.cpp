// Documents, the current/active document, locks and their notifications.
#include <ap/DataManager.h>
#include <ap/DocManager.h>
#include <ap/DocManagerReactor.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <ap/DocumentServices.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Object.h>
#include <mfc/StringTable.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A null document logs as "null", so a notification without a document still gives a comparable
// line.
std::wstring Name(ZcApDocument* doc) { return doc != nullptr ? doc->docTitle() : L"null"; }

// Modes are logged as decimal bit values: not locked is 2, kWrite is 4, and kWrite with kRead is
// 36.
std::wstring ModeText(ZcAp::DocLockMode m) { return std::to_wstring(static_cast<int>(m)); }

// Records every notification as one line.
class Recorder : public ZcApDocManagerReactor {
public:
  std::vector<std::wstring> log;
  // One-shot switch: the next lock announcement is vetoed and the flag clears itself, so later
  // locks in the same test go through.
  bool vetoNext = false;

  void documentCreateStarted(ZcApDocument* d) override { log.push_back(L"createStarted"); (void)d; }
  void documentCreated(ZcApDocument* d) override { log.push_back(L"created " + Name(d)); }
  void documentToBeDestroyed(ZcApDocument* d) override { log.push_back(L"toBeDestroyed " + Name(d)); }
  // Gets text instead of a document pointer; for an unsaved document the tests expect its title
  // here, as in "destroyed Drawing1.dwg".
  void documentDestroyed(const wchar_t* f) override { log.push_back(std::wstring(L"destroyed ") + f); }
  void documentCreateCanceled(ZcApDocument*) override { log.push_back(L"createCanceled"); }
  void documentBecameCurrent(ZcApDocument* d) override { log.push_back(L"becameCurrent " + Name(d)); }
  void documentToBeActivated(ZcApDocument* d) override { log.push_back(L"toBeActivated " + Name(d)); }
  void documentToBeDeactivated(ZcApDocument* d) override { log.push_back(L"toBeDeactivated " + Name(d)); }
  void documentActivated(ZcApDocument* d) override { log.push_back(L"activated " + Name(d)); }
  void documentActivationModified(bool on) override { log.push_back(on ? L"activation on" : L"activation off"); }
  // Logs "own mode before>own mode after cur overall mode command". This is also where a veto
  // counts: outside such an announcement veto() returns eNotApplicable.
  void documentLockModeWillChange(ZcApDocument*, ZcAp::DocLockMode myCur, ZcAp::DocLockMode myNew,
                                  ZcAp::DocLockMode cur, const wchar_t* cmd) override {
    log.push_back(L"willChange " + ModeText(myCur) + L">" + ModeText(myNew) + L" cur " + ModeText(cur) + L" " + cmd);
    if (vetoNext) {
      vetoNext = false;
      // Accepted because a lock announcement is in progress while this callback runs.
      EXPECT_EQ(veto(), Zcad::eOk);
    }
  }
  void documentLockModeChanged(ZcApDocument*, ZcAp::DocLockMode myPrev, ZcAp::DocLockMode myCur,
                               ZcAp::DocLockMode cur, const wchar_t* cmd) override {
    log.push_back(L"changed " + ModeText(myPrev) + L">" + ModeText(myCur) + L" cur " + ModeText(cur) + L" " + cmd);
  }
  void documentLockModeChangeVetoed(ZcApDocument*, const wchar_t* cmd) override {
    log.push_back(std::wstring(L"vetoed ") + cmd);
  }
  // veto() outside a lock announcement.
  Zcad::ErrorStatus vetoNow() { return veto(); }
};

// Gives each test an empty document manager with a recorder attached. The manager is global, so
// what a test leaves behind would otherwise reach the next one.
class DocManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before the reactor is added, so closing leftover documents puts nothing in the log.
    kxp::CloseAllDocuments();
    zcDocManager->addReactor(&rec);
  }
  void TearDown() override {
    // The manager keeps a pointer to rec, which dies with the fixture, so it must be unregistered
    // here; removing it first also keeps the closing notifications out of the log.
    zcDocManager->removeReactor(&rec);
    // A test that stops at a failed ASSERT may leave activation disabled, which would refuse
    // document switches in the following tests.
    zcDocManager->enableDocumentActivation();
    kxp::CloseAllDocuments();
  }
  // Returns the new document by way of curDocument(), relying on creation making it current.
  // EXPECT is used because gtest's ASSERT macros need a function returning void.
  ZcApDocument* newDoc() {
    EXPECT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    return zcDocManager->curDocument();
  }
  Recorder rec;
};

TEST_F(DocManagerTest, NewDocumentsBecomeCurrentInTheHostOrder) {
  ZcApDocument* d1 = newDoc();
  ASSERT_NE(d1, nullptr);
  // Several tests expect "Drawing1.dwg" for their first document, so numbering has to start over
  // once all documents are closed.
  EXPECT_STREQ(d1->docTitle(), L"Drawing1.dwg");
  rec.log.clear();
  ZcApDocument* d2 = newDoc();
  ASSERT_NE(d2, nullptr);
  EXPECT_STREQ(d2->docTitle(), L"Drawing2.dwg");
  // The new document is current before documentCreated fires, so a handler of that event can
  // already work with it as the current one; activation is reported last.
  const std::vector<std::wstring> expected = {L"createStarted",
                                              L"toBeDeactivated Drawing1.dwg",
                                              L"toBeActivated Drawing2.dwg",
                                              L"becameCurrent Drawing2.dwg",
                                              L"created Drawing2.dwg",
                                              L"activated Drawing2.dwg"};
  EXPECT_EQ(rec.log, expected);

  EXPECT_EQ(zcDocManager->curDocument(), d2);
  EXPECT_EQ(zcDocManager->mdiActiveDocument(), d2);
  EXPECT_EQ(zcdbHostApplicationServices()->workingDatabase(), d2->database());
  EXPECT_EQ(zcDocManager->document(d1->database()), d1);
  EXPECT_EQ(zcDocManager->document(nullptr), nullptr);
  EXPECT_EQ(zcDocManager->documentCount(), 2);
  EXPECT_FALSE(d1->isTitled());
  EXPECT_FALSE(d1->isReadOnly());

  std::vector<ZcApDocument*> seen;
  // The iterator belongs to the caller, hence the delete below; documents come out in creation
  // order.
  ZcApDocumentIterator* it = zcDocManager->newZcApDocumentIterator();
  for (; !it->done(); it->step()) seen.push_back(it->document());
  delete it;
  EXPECT_EQ(seen, (std::vector<ZcApDocument*>{d1, d2}));
}

TEST_F(DocManagerTest, SwitchingAndClosingMoveTheWorkingDatabase) {
  ZcApDocument* d1 = newDoc();
  ZcApDocument* d2 = newDoc();
  rec.log.clear();

  // Current without activation: the working database follows, the active
  // document stays.
  ASSERT_EQ(zcDocManager->setCurDocument(d1), Zcad::eOk);
  EXPECT_EQ(rec.log, std::vector<std::wstring>{L"becameCurrent Drawing1.dwg"});
  // Current and active document can differ: d1 is current now while d2 stays the active one.
  EXPECT_EQ(zcDocManager->mdiActiveDocument(), d2);
  EXPECT_EQ(zcdbHostApplicationServices()->workingDatabase(), d1->database());

  rec.log.clear();
  ASSERT_EQ(zcDocManager->activateDocument(d1), Zcad::eOk);
  // No becameCurrent line appears, because setCurDocument already made d1 current; only the
  // activation moves.
  EXPECT_EQ(rec.log, (std::vector<std::wstring>{L"toBeDeactivated Drawing2.dwg", L"toBeActivated Drawing1.dwg",
                                                 L"activated Drawing1.dwg"}));

  // Closing the active document activates the remaining one before it is
  // reported destroyed.
  rec.log.clear();
  ASSERT_EQ(zcDocManager->closeDocument(d1), Zcad::eOk);
  // The closing document gets no toBeDeactivated line. Here becameCurrent does appear, as d1 was
  // both current and active until now.
  EXPECT_EQ(rec.log, (std::vector<std::wstring>{L"toBeDestroyed Drawing1.dwg", L"toBeActivated Drawing2.dwg",
                                                 L"becameCurrent Drawing2.dwg", L"activated Drawing2.dwg",
                                                 L"destroyed Drawing1.dwg"}));
  EXPECT_EQ(zcDocManager->curDocument(), d2);
  EXPECT_EQ(zcdbHostApplicationServices()->workingDatabase(), d2->database());

  ASSERT_EQ(zcDocManager->closeDocument(d2), Zcad::eOk);
  EXPECT_EQ(zcDocManager->curDocument(), nullptr);
  EXPECT_EQ(zcdbHostApplicationServices()->workingDatabase(), nullptr);
  // d2 no longer names an open document, so closing it again yields eNoDocument, while a null
  // argument to setCurDocument yields eInvalidInput.
  EXPECT_EQ(zcDocManager->closeDocument(d2), Zcad::eNoDocument);
  EXPECT_EQ(zcDocManager->setCurDocument(nullptr), Zcad::eInvalidInput);
}

TEST_F(DocManagerTest, DisabledActivationRefusesASwitch) {
  ZcApDocument* d1 = newDoc();
  ZcApDocument* d2 = newDoc();
  rec.log.clear();
  ASSERT_EQ(zcDocManager->disableDocumentActivation(), Zcad::eOk);
  EXPECT_FALSE(zcDocManager->isDocumentActivationEnabled());
  EXPECT_EQ(zcDocManager->activateDocument(d1), Zcad::eDocumentSwitchDisabled);
  EXPECT_EQ(zcDocManager->activateDocument(d2), Zcad::eOk);  // already active
  EXPECT_EQ(zcDocManager->mdiActiveDocument(), d2);
  ASSERT_EQ(zcDocManager->enableDocumentActivation(), Zcad::eOk);
  // The refused switch and the request for the already active document leave no trace; just the
  // two changes of the activation flag are logged.
  EXPECT_EQ(rec.log, (std::vector<std::wstring>{L"activation off", L"activation on"}));
}

TEST_F(DocManagerTest, LockAndUnlockNotifyWithCommandNames) {
  ZcApDocument* doc = newDoc();
  rec.log.clear();
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite, L"EDIT", L"EDIT", false), Zcad::eOk);
  EXPECT_EQ(doc->myLockMode(), ZcAp::kWrite);
  // Passing true includes the caller's own locks; without it, lockMode() reports what other
  // contexts hold.
  EXPECT_EQ(doc->lockMode(true), ZcAp::kWrite);
  EXPECT_EQ(doc->lockMode(), ZcAp::kNotLocked);  // the other context holds nothing

  // A nested read lock of the same context adds its bit.
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kRead), Zcad::eOk);
  // The bits add up: 4 for kWrite plus 32 for kRead gives the 36 seen in the log below.
  EXPECT_EQ(static_cast<int>(doc->myLockMode()), ZcAp::kWrite | ZcAp::kRead);
  // Locks are released last in, first out: this call drops the read lock (36 to 4), the next one
  // the write lock (4 to 2), and a third finds nothing to release.
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);
  EXPECT_EQ(doc->myLockMode(), ZcAp::kNotLocked);
  EXPECT_EQ(zcDocManager->unlockDocument(doc), Zcad::eNotApplicable);

  // An unlock repeats the lock's command name with a leading '#', so the unnamed nested lock
  // leaves an empty name and then a bare "#". The "cur" value is the overall mode before the
  // change in willChange and after it in changed.
  const std::vector<std::wstring> expected = {
      L"willChange 2>4 cur 2 EDIT", L"changed 2>4 cur 4 EDIT",  // lock EDIT
      L"willChange 4>36 cur 4 ",    L"changed 4>36 cur 36 ",     // nested read
      L"willChange 36>4 cur 36 #",  L"changed 36>4 cur 4 #",     // release read
      L"willChange 4>2 cur 4 #EDIT", L"changed 4>2 cur 2 #EDIT"  // release EDIT
  };
  EXPECT_EQ(rec.log, expected);
}

TEST_F(DocManagerTest, BadLockRequestsAreRefused) {
  ZcApDocument* doc = newDoc();
  EXPECT_EQ(zcDocManager->lockDocument(nullptr, ZcAp::kWrite), Zcad::eInvalidInput);
  EXPECT_EQ(zcDocManager->lockDocument(doc, ZcAp::kNone), Zcad::eInvalidInput);
  EXPECT_EQ(zcDocManager->lockDocument(doc, ZcAp::kNotLocked), Zcad::eInvalidInput);
  // 0x44 has the kWrite bit 4 set together with 64, so containing a valid bit is not enough for a
  // request to be accepted.
  EXPECT_EQ(zcDocManager->lockDocument(doc, static_cast<ZcAp::DocLockMode>(0x44)), Zcad::eInvalidInput);
  // None of the refused requests may leave a partial lock behind.
  EXPECT_EQ(doc->lockCount(), 0);
}

TEST_F(DocManagerTest, LocksOfTheOtherContextConflict) {
  ZcApDocument* doc = newDoc();
  // The application context (no command) holds a write lock.
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite, L"DIALOG"), Zcad::eOk);

  // From here to EndDocumentCommand the same calls act for the document context, so the lock taken
  // above belongs to somebody else.
  kxp::BeginDocumentCommand(doc);  // a command starts in the document
  EXPECT_FALSE(zcDocManager->isApplicationContext());
  EXPECT_EQ(doc->lockMode(), ZcAp::kWrite);  // held by the other context
  EXPECT_EQ(doc->myLockMode(), ZcAp::kNotLocked);
  rec.log.clear();
  EXPECT_EQ(zcDocManager->lockDocument(doc, ZcAp::kRead), Zcad::eLockViolation);
  EXPECT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite), Zcad::eLockViolation);
  EXPECT_TRUE(rec.log.empty());  // a refused request changes nothing and says nothing
  // The command cannot release the application's lock.
  EXPECT_EQ(zcDocManager->unlockDocument(doc), Zcad::eNotApplicable);
  kxp::EndDocumentCommand(doc);

  // Back in the application context, the holder can release its own lock.
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);

  // An exclusive lock excludes everything of the other context, and the
  // other way round.
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kXWrite), Zcad::eOk);
  kxp::BeginDocumentCommand(doc);
  EXPECT_EQ(zcDocManager->lockDocument(doc, ZcAp::kRead), Zcad::eLockViolation);
  kxp::EndDocumentCommand(doc);
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);

  // This read lock outlives the command: ending the command switches the context back but releases
  // nothing, so the application context then meets a foreign reader.
  kxp::BeginDocumentCommand(doc);
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kRead), Zcad::eOk);
  kxp::EndDocumentCommand(doc);
  // A foreign read lock blocks both kinds of writer but not another reader.
  EXPECT_EQ(zcDocManager->lockDocument(doc, ZcAp::kXWrite), Zcad::eLockViolation);
  EXPECT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite), Zcad::eLockViolation);
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kRead), Zcad::eOk);  // readers share
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);
  // The document context has to be entered again, because its read lock can be released only from
  // there.
  kxp::BeginDocumentCommand(doc);
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);
  kxp::EndDocumentCommand(doc);
  EXPECT_EQ(doc->lockCount(), 0);
}

TEST_F(DocManagerTest, AVetoedLockIsNotTaken) {
  ZcApDocument* doc = newDoc();
  EXPECT_EQ(rec.vetoNow(), Zcad::eNotApplicable);  // nothing announced
  rec.log.clear();
  rec.vetoNext = true;
  EXPECT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite, L"X"), Zcad::eVetoed);
  // After the veto there is no "changed" line, and the mode stays 2 as announced in "cur 2".
  EXPECT_EQ(rec.log, (std::vector<std::wstring>{L"willChange 2>4 cur 2 X", L"vetoed X"}));
  EXPECT_EQ(doc->lockCount(), 0);
}

TEST_F(DocManagerTest, ClosingALockedOrBusyDocumentIsRefused) {
  ZcApDocument* doc = newDoc();
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite), Zcad::eOk);
  // Even the caller's own lock prevents closing; a running command is refused below with a
  // different status.
  EXPECT_EQ(zcDocManager->closeDocument(doc), Zcad::eLockViolation);
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);
  kxp::BeginDocumentCommand(doc);
  EXPECT_EQ(zcDocManager->closeDocument(doc), Zcad::eInvalidContext);
  EXPECT_FALSE(doc->isQuiescent());
  kxp::EndDocumentCommand(doc);
  EXPECT_TRUE(doc->isQuiescent());
  EXPECT_EQ(zcDocManager->closeDocument(doc), Zcad::eOk);
}

TEST_F(DocManagerTest, ApplicationContextRunsOutsideTheCommand) {
  ZcApDocument* doc = newDoc();
  EXPECT_TRUE(zcDocManager->isApplicationContext());
  kxp::BeginDocumentCommand(doc);
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite, L"CMD"), Zcad::eOk);
  // The callback receives one void pointer, so its input and results travel in this struct.
  struct Probe {
    ZcApDocument* doc;
    // The starting values of the three results differ from what is expected afterwards, so a
    // callback that never ran would fail the checks.
    bool appContext = false;
    Zcad::ErrorStatus lock = Zcad::eOk;
    ZcAp::DocLockMode other = ZcAp::kNone;
  } probe{doc};
  zcDocManager->executeInApplicationContext(
      [](void* p) {
        auto* pr = static_cast<Probe*>(p);
        pr->appContext = zcDocManager->isApplicationContext();
        // Seen from the application context, the command's write lock belongs to the other
        // context, so lockMode() without an argument reports it.
        pr->other = pr->doc->lockMode();
        pr->lock = zcDocManager->lockDocument(pr->doc, ZcAp::kWrite);  // the command holds the write lock
      },
      &probe);
  EXPECT_TRUE(probe.appContext);
  EXPECT_EQ(probe.other, ZcAp::kWrite);
  EXPECT_EQ(probe.lock, Zcad::eLockViolation);
  // The document context is restored once the callback returns, which the unlock below depends on.
  EXPECT_FALSE(zcDocManager->isApplicationContext());
  ASSERT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);
  kxp::EndDocumentCommand(doc);
}

// Counts its living instances, so the test can tell whether the data manager destroys records and
// leaves no stray copies.
struct PerDoc {
  int uses = 0;
  static int alive;
  PerDoc() { ++alive; }
  // Copies must be counted too, since their destructor also decrements; otherwise alive would drop
  // below the true number.
  PerDoc(const PerDoc&) { ++alive; }
  ~PerDoc() { --alive; }
};
int PerDoc::alive = 0;

TEST_F(DocManagerTest, DataManagerKeepsOneRecordPerDocumentUntilItCloses) {
  ZcApDocument* d1 = newDoc();
  {
    // The inner block ends the manager's life before the final check that no record is left.
    ZcApDataManager<PerDoc> data;
    // Records are made on first access: d1 is already open, yet the count is 0.
    EXPECT_EQ(data.count(), 0);
    data.docData().uses = 5;  // the current document
    ZcApDocument* d2 = newDoc();
    data.docData(d2).uses = 7;
    EXPECT_EQ(data.docData(d1).uses, 5);
    // Without an argument the current document is meant. Creating d2 made it current, so the same
    // call that reached d1's 5 now gives 7.
    EXPECT_EQ(data.docData().uses, 7);
    EXPECT_EQ(data.count(), 2);
    EXPECT_EQ(PerDoc::alive, 2);

    ASSERT_EQ(zcDocManager->closeDocument(d1), Zcad::eOk);
    // Closing the document alone drops its record; the test never removes it explicitly.
    EXPECT_FALSE(data.hasDocData(d1));
    EXPECT_EQ(PerDoc::alive, 1);
    EXPECT_EQ(data.docData(d2).uses, 7);
  }
  EXPECT_EQ(PerDoc::alive, 0);
  // The manager is gone from the reactor list: documents come and go safely.
  newDoc();
  kxp::CloseAllDocuments();
}

TEST_F(DocManagerTest, StringsAreQueuedPerDocumentUntilPumped) {
  ZcApDocument* d1 = newDoc();
  ZcApDocument* d2 = newDoc();
  EXPECT_EQ(zcDocManager->sendStringToExecute(nullptr, L"X "), Zcad::eInvalidInput);
  EXPECT_EQ(zcDocManager->sendStringToExecute(d1, nullptr), Zcad::eInvalidInput);
  ASSERT_EQ(zcDocManager->sendStringToExecute(d1, L"_LINE ", true, false, false), Zcad::eOk);
  ASSERT_EQ(zcDocManager->sendStringToExecute(d2, L"_CIRCLE "), Zcad::eOk);
  ASSERT_EQ(zcDocManager->sendStringToExecute(d1, L"_UNDO _C _N _UNDO _A "), Zcad::eOk);
  // Pending input is counted in characters per document: "_LINE " has 6 and the undo string 21,
  // while the 8 of "_CIRCLE " belong to d2.
  EXPECT_EQ(zcDocManager->inputPending(d1), 6 + 21);
  // Queued input is enough to make a document busy, even with no command running.
  EXPECT_FALSE(d1->isQuiescent());

  kxp::QueuedCommandString q;
  // Strings come out in the order they were sent, across documents, one for each call.
  ASSERT_TRUE(kxp::TakeQueuedCommandString(q));
  EXPECT_EQ(q.document, d1);
  EXPECT_EQ(q.text, L"_LINE ");
  EXPECT_FALSE(q.echo);
  // Closing a document drops its strings.
  ASSERT_EQ(zcDocManager->closeDocument(d1), Zcad::eOk);
  ASSERT_TRUE(kxp::TakeQueuedCommandString(q));
  EXPECT_EQ(q.document, d2);
  EXPECT_EQ(q.text, L"_CIRCLE ");
  // No flags were passed for this string, so this is the default of the activate argument.
  EXPECT_TRUE(q.activate);
  // The undo string was queued after "_CIRCLE " and would come out here had closing d1 not dropped
  // it.
  EXPECT_FALSE(kxp::TakeQueuedCommandString(q));
  EXPECT_FALSE(kxp::HasQueuedCommandStrings());
}

TEST_F(DocManagerTest, ResourceHandlesNestAndRestore) {
  const HINSTANCE start = AfxGetResourceHandle();
  // Made-up handle values: the test only compares them and loads no resources through them.
  auto* a = reinterpret_cast<HINSTANCE>(0x1000);
  auto* b = reinterpret_cast<HINSTANCE>(0x2000);
  zcDocManager->pushResourceHandle(a);
  EXPECT_EQ(AfxGetResourceHandle(), a);
  zcDocManager->pushResourceHandle(b);
  EXPECT_EQ(AfxGetResourceHandle(), b);
  zcDocManager->popResourceHandle();
  EXPECT_EQ(AfxGetResourceHandle(), a);
  zcDocManager->popResourceHandle();
  EXPECT_EQ(AfxGetResourceHandle(), start);
  zcDocManager->popResourceHandle();  // nothing remembered: no change
  EXPECT_EQ(AfxGetResourceHandle(), start);
}

class TempDir {
public:
  TempDir() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    path_ = std::filesystem::temp_directory_path() / ("kxp_ap_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code, remove_all reports failure without throwing a filesystem error out of
    // the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path file(const char* name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

TEST_F(DocManagerTest, OpeningAMissingFileCreatesNothing) {
  rec.log.clear();
  EXPECT_EQ(zcDocManager->appContextOpenDocument(nullptr), Zcad::eInvalidInput);
  EXPECT_EQ(zcDocManager->appContextOpenDocument(L""), Zcad::eInvalidInput);
  // Refused before anything is announced: the single createStarted and createCanceled pair in the
  // log comes from the template call below.
  EXPECT_EQ(zcDocManager->appContextOpenDocument(L"/no/such/folder/site.dwg"), Zcad::eFileNotFound);
  EXPECT_EQ(zcDocManager->appContextNewDocument(L"/no/such/template.dwt"), Zcad::eFileNotFound);
  EXPECT_EQ(zcDocManager->documentCount(), 0);
  // A template that does not exist got as far as the announcement only.
  EXPECT_EQ(rec.log, (std::vector<std::wstring>{L"createStarted", L"createCanceled"}));
}

TEST_F(DocManagerTest, OpeningAFileNamesTheDocumentAfterIt) {
  TempDir dir;
  const auto path = dir.file("site.dwg");
  const std::wstring wpath = kxp::Utf8ToWide(path.string());
  // What counts as a valid file depends on the reader. With one, plain text must be rejected;
  // without one, the same kind of file opens and only naming is tested.
  if (kxp::DrawingFileReaderAvailable()) {
    // A file that is no drawing: the reader's status, no document.
    std::ofstream(path, std::ios::binary) << "not a drawing";
    rec.log.clear();
    // The exact status is left to the reader; the test requires just a failure and a cancelled
    // creation.
    EXPECT_NE(zcDocManager->appContextOpenDocument(wpath.c_str()), Zcad::eOk);
    EXPECT_EQ(zcDocManager->documentCount(), 0);
    ASSERT_FALSE(rec.log.empty());
    EXPECT_EQ(rec.log.back(), L"createCanceled");
    return;  // reading real drawings is the drawing-file reader's to test
  }
  std::ofstream(path, std::ios::binary) << "drawing";
  ASSERT_EQ(zcDocManager->appContextOpenDocument(wpath.c_str()), Zcad::eOk);
  ZcApDocument* doc = zcDocManager->curDocument();
  ASSERT_NE(doc, nullptr);
  // The title is the last part of the path, while fileName() keeps the full path.
  EXPECT_STREQ(doc->docTitle(), L"site.dwg");
  EXPECT_EQ(std::wstring(doc->fileName()), wpath);
  EXPECT_TRUE(doc->isTitled());
  // Opening it again activates the open document.
  newDoc();
  ASSERT_EQ(zcDocManager->appContextOpenDocument(wpath.c_str()), Zcad::eOk);
  // newDoc() had made another document current, so reopening has to switch back; the count stays
  // at 2 because no second copy is opened.
  EXPECT_EQ(zcDocManager->curDocument(), doc);
  EXPECT_EQ(zcDocManager->documentCount(), 2);
}

TEST_F(DocManagerTest, DocumentOverADatabaseOwnsIt) {
  auto db = std::make_unique<ZcDbDatabase>(true);
  // The address is saved first, because db is empty after the move.
  ZcDbDatabase* raw = db.get();
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::move(db), nullptr, true);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->database(), raw);
  EXPECT_TRUE(doc->isReadOnly());
  EXPECT_EQ(zcdbHostApplicationServices()->workingDatabase(), raw);
  // Without a database no document is made, and null is returned.
  EXPECT_EQ(kxp::CreateDocumentForDatabase(nullptr), nullptr);
}

}  // namespace

namespace {

// A write open of an object of a document's drawing needs a write lock on
// the document, except for the current document from the top level (no
// command, no application-context call), which is auto-locked; reads, and
// drawings of no document, need none.
struct ContextProbe {
  ZcDbObjectId id;
  // Neither eOk nor eLockViolation, so a probe that never ran cannot pass for a result.
  Zcad::ErrorStatus status = Zcad::eInvalidInput;
  // Static with a void pointer, so the same function can be called directly at the top level or
  // handed to executeInApplicationContext.
  static void run(void* p) {
    auto* self = static_cast<ContextProbe*>(p);
    ZcDbObject* obj = nullptr;
    self->status = zcdbOpenObject(obj, self->id, ZcDb::kForWrite);
    // An object left open would get in the way of the next open for write, so each successful open
    // is closed at once.
    if (obj != nullptr) obj->close();
  }
};

TEST_F(DocManagerTest, WriteOpensNeedAWriteLock) {
  // The creation order matters: the second document becomes current, which leaves this one without
  // the automatic lock.
  ZcApDocument* other = newDoc();
  ZcApDocument* cur = newDoc();
  ASSERT_NE(other, cur);
  ASSERT_EQ(zcDocManager->curDocument(), cur);
  const ZcDbObjectId nod = other->database()->namedObjectsDictionaryId();
  ZcDbObject* obj = nullptr;
  EXPECT_EQ(zcdbOpenObject(obj, nod, ZcDb::kForWrite), Zcad::eLockViolation);
  EXPECT_EQ(obj, nullptr);
  // Reading is allowed, an upgrade is not, and the object stays readable.
  ASSERT_EQ(zcdbOpenObject(obj, nod, ZcDb::kForRead), Zcad::eOk);
  // The failed upgrade must not cost the caller its read access, so the object still has to be
  // closed below.
  EXPECT_EQ(obj->upgradeOpen(), Zcad::eLockViolation);
  EXPECT_TRUE(obj->isReadEnabled());
  EXPECT_FALSE(obj->isWriteEnabled());
  obj->close();

  struct Case {
    ZcAp::DocLockMode mode;
    Zcad::ErrorStatus open;
  };
  // Each mode is locked, tried and released on its own, so no earlier lock can help a later case.
  // Only kRead is too weak for a write open.
  for (const Case& c : {Case{ZcAp::kRead, Zcad::eLockViolation}, Case{ZcAp::kWrite, Zcad::eOk},
                        Case{ZcAp::kAutoWrite, Zcad::eOk}, Case{ZcAp::kProtectedAutoWrite, Zcad::eOk},
                        Case{ZcAp::kXWrite, Zcad::eOk}}) {
    ASSERT_EQ(zcDocManager->lockDocument(other, c.mode), Zcad::eOk) << c.mode;
    EXPECT_EQ(zcdbOpenObject(obj, nod, ZcDb::kForWrite), c.open) << c.mode;
    // Depends on a failed open setting obj to null; otherwise it would still hold the object
    // closed earlier, and close() would be called on it again.
    if (obj != nullptr) obj->close();
    ASSERT_EQ(zcDocManager->unlockDocument(other), Zcad::eOk);
  }
  // Earlier successful opens grant nothing lasting: with the lock gone, writing is refused again.
  EXPECT_EQ(zcdbOpenObject(obj, nod, ZcDb::kForWrite), Zcad::eLockViolation);

  // The current document: writable from the top level, not from the
  // application context unless locked there.
  ContextProbe probe;
  probe.id = cur->database()->namedObjectsDictionaryId();
  // A direct call runs at the top level, where the current document is locked automatically.
  ContextProbe::run(&probe);
  EXPECT_EQ(probe.status, Zcad::eOk);
  zcDocManager->executeInApplicationContext(&ContextProbe::run, &probe);
  EXPECT_EQ(probe.status, Zcad::eLockViolation);
  // Top level and application context count as the same lock holder, so a lock taken here allows
  // the write inside the callback.
  ASSERT_EQ(zcDocManager->lockDocument(cur, ZcAp::kWrite), Zcad::eOk);
  zcDocManager->executeInApplicationContext(&ContextProbe::run, &probe);
  EXPECT_EQ(probe.status, Zcad::eOk);
  ASSERT_EQ(zcDocManager->unlockDocument(cur), Zcad::eOk);

  // A drawing of no document is not affected.
  ZcDbDatabase loose(true, true);
  ASSERT_EQ(zcdbOpenObject(obj, loose.namedObjectsDictionaryId(), ZcDb::kForWrite), Zcad::eOk);
  obj->close();
}

// Modules set up their data in a new drawing while its creation is
// announced.
struct WritesOnCreate : ZcApDocManagerReactor {
  // Keeps a failing value if documentCreated never arrives.
  Zcad::ErrorStatus status = Zcad::eInvalidInput;
  // The document is already current when this is called, and the handler takes no lock of its own
  // before writing.
  void documentCreated(ZcApDocument* d) override {
    ZcDbObject* obj = nullptr;
    status = zcdbOpenObject(obj, d->database()->namedObjectsDictionaryId(), ZcDb::kForWrite);
    if (obj != nullptr) obj->close();
  }
};

TEST_F(DocManagerTest, ModulesWriteWhileADocumentIsCreated) {
  WritesOnCreate r;
  zcDocManager->addReactor(&r);
  newDoc();
  // The reactor is a local variable, so it has to leave the manager's list before it goes out of
  // scope.
  zcDocManager->removeReactor(&r);
  EXPECT_EQ(r.status, Zcad::eOk);
}

}  // namespace
