// The command watcher: real commands run through the command line with a
// drawing open, and the "Command" record they leave in the drawing.
#include "FoundationTestSupport.h"

#include <foundation/KxBsBaseApp.h>
#include <foundation/KxBsCommandWatcherReactor.h>
#include <foundation/KxBsServices.h>

#include <db/DatabaseReactor.h>
#include <db/Dictionary.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <ed/CommandLine.h>
#include <ed/UserInput.h>
#include <rx/CommandStack.h>

#include <functional>
#include <set>
#include <stdexcept>

using namespace fndtest;
using Watcher = KxBsCommandWatcherReactor;

namespace {

constexpr const wchar_t* kGroup = L"FNDWATCHTEST";

// What the test commands do, by command name.
std::map<std::wstring, std::function<void()>>& Bodies() {
  static std::map<std::wstring, std::function<void()>> bodies;
  return bodies;
}
void RunBody() {
  const std::wstring name = kxp::ActiveCommandNames();
  const std::wstring innermost = name.substr(name.rfind(L'\'') == std::wstring::npos ? 0 : name.rfind(L'\'') + 1);
  auto it = Bodies().find(innermost);
  if (it != Bodies().end() && it->second) it->second();
}

// Counts the times the command record is opened for modification.
class RecordWrites : public ZcDbDatabaseReactor {
public:
  ZcDbObjectId record;
  int count = 0;
  void objectOpenedForModify(const ZcDbDatabase*, const ZcDbObject* obj) override {
    if (obj->objectId() == record) ++count;
  }
};

class WatcherTest : public ::testing::Test {
protected:
  void SetUp() override {
    mDoc = OpenDrawing();
    ZcDbDatabase* db = mDoc->database();
    // The product dictionary and its empty record, as the base module makes them.
    KxBsBaseApp preparer;
    preparer.zcrxEntryPoint(kLoadDwgMsg, nullptr);
    mRecordWrites.record = RecordId();
    ASSERT_FALSE(mRecordWrites.record.isNull());
    db->addReactor(&mRecordWrites);

    // Three objects for the commands to change.
    ZcDbDictionary* root = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(root, ZcDb::kForWrite), Zcad::eOk);
    auto* bag = new ZcDbDictionary();
    ZcDbObjectId bagId;
    ASSERT_EQ(root->setAt(L"FNDWATCH", bag, bagId), Zcad::eOk);
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
      auto* x = new ZcDbXrecord();
      ZcDbObjectId id;
      ASSERT_EQ(bag->setAt(name, x, id), Zcad::eOk);
      x->close();
      mObjects.push_back(id);
    }
    bag->close();
    root->close();

    mWatcher = std::make_unique<Watcher>();
    mWatcher->attachToDatabase();
    mRecordWrites.count = 0;
  }

  void TearDown() override {
    if (mWatcher) mWatcher->detachFromDatabase();
    mWatcher.reset();
    if (mDoc != nullptr && mDoc->database() != nullptr) mDoc->database()->removeReactor(&mRecordWrites);
    zcedRegCmds->removeGroup(kGroup);
    Bodies().clear();
    kxp::QueuedCommandString q;
    while (kxp::TakeQueuedCommandString(q)) {
    }
    CloseDrawings();
    EXPECT_EQ(Watcher::m_mapLockedDocuments.GetCount(), 0);
    EXPECT_EQ(Watcher::m_mapDocumentCommand.GetCount(), 0);
  }

  ZcDbObjectId RecordId() {
    ZcDbDictionary* root = nullptr;
    mDoc->database()->getNamedObjectsDictionary(root, ZcDb::kForRead);
    ZcDbObject* obj = nullptr;
    const Zcad::ErrorStatus es = root->getAt(L"ARDENTA", obj, ZcDb::kForRead);
    root->close();
    if (es != Zcad::eOk) return ZcDbObjectId();
    ZcDbObjectId id;
    ZcDbDictionary::cast(obj)->getAt(L"Command", id);
    obj->close();
    return id;
  }

  // The recorded name; "<empty>" while the record holds no data.
  std::wstring Recorded() {
    ZcDbXrecord* record = nullptr;
    if (zcdbOpenObject(record, mRecordWrites.record, ZcDb::kForRead) != Zcad::eOk) return L"<no record>";
    resbuf* rb = nullptr;
    record->rbChain(&rb);
    record->close();
    std::wstring out = L"<empty>";
    if (rb != nullptr) {
      EXPECT_EQ(rb->restype, 1000);
      EXPECT_EQ(rb->rbnext, nullptr);  // a single pair
      out = rb->resval.rstring;
    }
    zcutRelRb(rb);
    return out;
  }

  void ClearRecord() {
    ZcDbXrecord* record = nullptr;
    ASSERT_EQ(zcdbOpenObject(record, mRecordWrites.record, ZcDb::kForWrite), Zcad::eOk);
    record->setFromRbChain(static_cast<const resbuf*>(nullptr));
    record->close();
    mRecordWrites.count = 0;
  }

  void Touch(std::size_t i) {
    ZcDbXrecord* x = nullptr;
    ASSERT_EQ(zcdbOpenObject(x, mObjects.at(i), ZcDb::kForWrite), Zcad::eOk);
    resbuf* rb = zcutBuildList(1, L"changed", 0);
    x->setFromRbChain(rb);
    zcutRelRb(rb);
    x->close();
  }

  void Define(const wchar_t* name, std::function<void()> body) {
    ASSERT_EQ(zcedRegCmds->addCommand(kGroup, name, name, ZCRX_CMD_MODAL, &RunBody), Zcad::eOk);
    Bodies()[name] = std::move(body);
  }

  void Run(const wchar_t* line) { kxp::ExecuteCommandLine(line, false); }

  std::vector<std::wstring> Queued() {
    std::vector<std::wstring> out;
    kxp::QueuedCommandString q;
    while (kxp::TakeQueuedCommandString(q)) {
      EXPECT_EQ(q.document, mDoc);
      EXPECT_TRUE(q.activate);
      EXPECT_FALSE(q.wrapUpInactiveDoc);
      EXPECT_FALSE(q.echo);
      out.push_back(q.text);
    }
    return out;
  }

  ZcApDocument* mDoc = nullptr;
  std::unique_ptr<Watcher> mWatcher;
  RecordWrites mRecordWrites;
  std::vector<ZcDbObjectId> mObjects;
};

}  // namespace

// --- command sequences ---

TEST_F(WatcherTest, ACommandChangingThreeObjectsWritesItsNameOnce) {
  int countInside = -1;
  Define(L"FNDW_EDIT3", [&] {
    countInside = mWatcher->getDocumentLockNum(nullptr);
    Touch(0);
    Touch(1);
    Touch(2);
  });
  Run(L"FNDW_EDIT3");
  EXPECT_EQ(countInside, 1);
  EXPECT_EQ(Recorded(), L"FNDW_EDIT3");
  EXPECT_EQ(mRecordWrites.count, 1);
  EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 0);

  // A command that changes nothing leaves the earlier name in place.
  Define(L"FNDW_IDLE", [] {});
  Run(L"FNDW_IDLE");
  EXPECT_EQ(Recorded(), L"FNDW_EDIT3");
  EXPECT_EQ(mRecordWrites.count, 1);

  // The next changing command replaces it; the reader sees it.
  Define(L"FNDW_EDIT1", [&] { Touch(0); });
  Run(L"FNDW_EDIT1");
  EXPECT_EQ(Recorded(), L"FNDW_EDIT1");
  CString name;
  EXPECT_EQ(kxbsGetCurrentCommand(name), 0);
  EXPECT_EQ(name, L"FNDW_EDIT1");
}

TEST_F(WatcherTest, ANestedCommandKeepsTheOuterName) {
  std::vector<int> counts;
  Define(L"FNDW_INNER", [&] {
    counts.push_back(mWatcher->getDocumentLockNum(nullptr));
    Touch(1);
  });
  Define(L"FNDW_OUTER", [&] {
    counts.push_back(mWatcher->getDocumentLockNum(nullptr));
    kxp::RunCommand(L"FNDW_INNER");
    counts.push_back(mWatcher->getDocumentLockNum(nullptr));
    Touch(2);
  });
  Run(L"FNDW_OUTER");
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(Recorded(), L"FNDW_OUTER");
  EXPECT_EQ(mRecordWrites.count, 1);
}

TEST_F(WatcherTest, CancelledAndFailedCommandsEndTheirLock) {
  Define(L"FNDW_ASK", [&] {
    int value = 0;
    EXPECT_EQ(zcedGetInt(L"\nNumber: ", &value), RTCAN);
  });
  Define(L"FNDW_THROW", [] { throw std::runtime_error("broken"); });
  Define(L"FNDW_EDIT_THEN_THROW", [&] {
    Touch(0);
    throw std::runtime_error("broken after a change");
  });
  Run(L"FNDW_ASK \x1B");
  EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 0);
  EXPECT_EQ(Watcher::m_mapDocumentCommand.GetCount(), 0);
  Run(L"FNDW_THROW");
  EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 0);
  EXPECT_EQ(Watcher::m_mapDocumentCommand.GetCount(), 0);
  EXPECT_EQ(Recorded(), L"<empty>");
  // Changes made before the failure still carry the name.
  Run(L"FNDW_EDIT_THEN_THROW");
  EXPECT_EQ(Recorded(), L"FNDW_EDIT_THEN_THROW");
  EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 0);
}

TEST_F(WatcherTest, UndoAndRedoInAnyCaseNeitherCountNorRecord) {
  Define(L"FNDW_EDIT1", [&] { Touch(0); });
  Run(L"FNDW_EDIT1");
  ASSERT_EQ(Recorded(), L"FNDW_EDIT1");
  mRecordWrites.count = 0;
  int countInside = -1;
  for (const wchar_t* name : {L"UNDO", L"U", L"MREDO", L"EDITREDO", L"EDITUNDO", L"OPEN"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    Define(name, [&] {
      countInside = mWatcher->getDocumentLockNum(nullptr);
      Touch(1);
    });
    Run(name);
    EXPECT_EQ(countInside, 0);
    EXPECT_EQ(Recorded(), L"FNDW_EDIT1");
  }
  EXPECT_EQ(mRecordWrites.count, 0);
  // The comparison ignores case: a lower-case u is ignored too.
  for (const wchar_t* name : {L"u", L"Undo", L"eDiTrEdO", L"open"}) {
    mWatcher->commandWillStart(name);
    EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 0) << name;
    mWatcher->commandEnded(name);
  }
  // The reader still sees which command an undo reverts.
  CString name;
  int classified = 99;
  Bodies()[L"UNDO"] = [&] { classified = kxbsGetCurrentCommand(name); };
  Run(L"UNDO");
  EXPECT_EQ(classified, -1);
  EXPECT_EQ(name, L"FNDW_EDIT1");
}

// --- explicit locks ---

TEST_F(WatcherTest, ExplicitLocksNestAndNameOnlyTheFirst) {
  // Inside a command: the count rises, the name stays the command's.
  Define(L"FNDW_LOCKING", [&] {
    Watcher::beginLockDocument(L"X", mDoc);
    EXPECT_EQ(mWatcher->getDocumentLockNum(nullptr), 2);
    Touch(0);
    Watcher::endLockDocument(nullptr);
    EXPECT_EQ(mWatcher->getDocumentLockNum(nullptr), 1);
  });
  Run(L"FNDW_LOCKING");
  EXPECT_EQ(Recorded(), L"FNDW_LOCKING");

  // Outside any command (a modeless dialog): the bracket names the changes.
  Watcher::beginLockDocument(L"Правка стиля", nullptr);
  Watcher::beginLockDocument(L"ignored", nullptr);
  EXPECT_EQ(mWatcher->getDocumentLockNum(nullptr), 2);
  Touch(1);
  Touch(2);
  Watcher::endLockDocument(mDoc);
  Watcher::endLockDocument(mDoc);
  EXPECT_EQ(Recorded(), L"Правка стиля");
  EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 0);

  // Ending a lock that was never taken changes nothing.
  Watcher::endLockDocument(mDoc);
  EXPECT_EQ(Watcher::m_mapLockedDocuments.GetCount(), 0);
}

TEST_F(WatcherTest, UnnamedLocksAndTheOpenProjectNameWriteNothing) {
  Watcher::beginLockDocument(nullptr, mDoc);
  EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 1);
  Touch(0);
  Watcher::endLockDocument(mDoc);
  EXPECT_EQ(Recorded(), L"<empty>");

  for (const wchar_t* name : {L"Открытие проекта", L"ОТКРЫТИЕ ПРОЕКТА", L"открытие Проекта"}) {
    Watcher::beginLockDocument(name, mDoc);
    Touch(1);
    // Forgotten at the first change, even though nothing was written.
    EXPECT_EQ(Watcher::m_mapDocumentCommand.GetCount(), 0);
    Watcher::endLockDocument(mDoc);
    EXPECT_EQ(Recorded(), L"<empty>") << testing::PrintToString(std::wstring(name));
  }
  EXPECT_EQ(mRecordWrites.count, 0);
}

TEST_F(WatcherTest, ADrawingWithoutTheRecordForgetsTheName) {
  // Remove the product dictionary: the name is dropped at the first change.
  ZcDbDictionary* root = nullptr;
  ASSERT_EQ(mDoc->database()->getNamedObjectsDictionary(root, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(root->remove(L"ARDENTA"), Zcad::eOk);
  root->close();
  Define(L"FNDW_EDIT2", [&] {
    Touch(0);
    EXPECT_EQ(Watcher::m_mapDocumentCommand.GetCount(), 0);
    Touch(1);
  });
  Run(L"FNDW_EDIT2");
  EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 0);
}

// --- the close-project command ---

TEST_F(WatcherTest, CloseProjectSendsTheUndoSequenceOnlyAsTheOutermostCommand) {
  Define(L"KPCLOSE", [] {});
  Run(L"KPCLOSE");
  EXPECT_EQ(Queued(), (std::vector<std::wstring>{L"_UNDO _C _N _UNDO _A "}));

  // Inside another command (count 2): nothing.
  Define(L"FNDW_CLOSER", [] { kxp::RunCommand(L"KPCLOSE"); });
  Run(L"FNDW_CLOSER");
  EXPECT_TRUE(Queued().empty());

  // Cancelled or failed: nothing.
  mWatcher->commandWillStart(L"KPCLOSE");
  mWatcher->commandCancelled(L"KPCLOSE");
  mWatcher->commandWillStart(L"KPCLOSE");
  mWatcher->commandFailed(L"KPCLOSE");
  EXPECT_TRUE(Queued().empty());
  // The name is compared exactly: another letter case sends nothing.
  mWatcher->commandWillStart(L"kpclose");
  mWatcher->commandEnded(L"kpclose");
  mWatcher->commandWillStart(L"KpClose");
  mWatcher->commandEnded(L"KpClose");
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(mWatcher->getDocumentLockNum(mDoc), 0);
}

// --- documents ---

// Modeless dialogs lock drawings under their own names and the drawings are
// closed before the locks end. New documents are then allocated where the
// closed ones were; such a document must start idle, so that its own first
// lock names its changes.
TEST_F(WatcherTest, ADocumentAtAClosedDocumentsAddressStartsIdle) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator never hands a freed address out again soon";
#endif
  std::set<ZcApDocument*> closedAt;
  std::vector<ZcApDocument*> opened;
  struct Restore {
    ZcApDocument* home;
    std::vector<ZcApDocument*>& docs;
    ~Restore() {
      for (ZcApDocument* d : docs) zcDocManager->closeDocument(d);
      zcDocManager->setCurDocument(home, ZcAp::kNone, true);
      zcdbHostApplicationServices()->setWorkingDatabase(home->database());
    }
  } restore{mDoc, opened};
  // Each drawing is locked and closed in turn until a new one is allocated
  // where a closed one was.
  ZcApDocument* fresh = nullptr;
  for (int i = 0; i < 256 && fresh == nullptr; ++i) {
    ZcApDocument* doc = OpenDrawing();
    if (closedAt.count(doc) != 0) {
      opened.push_back(doc);
      fresh = doc;
      break;
    }
    Watcher::beginLockDocument(L"Stale", doc);
    Watcher::beginLockDocument(nullptr, doc);
    ASSERT_EQ(mWatcher->getDocumentLockNum(doc), 2);
    closedAt.insert(doc);
    ASSERT_EQ(zcDocManager->closeDocument(doc), Zcad::eOk);
  }
  ASSERT_NE(fresh, nullptr) << "no new document was allocated at a closed document's address";
  ASSERT_EQ(zcDocManager->curDocument(), fresh);
  KxBsBaseApp preparer;
  preparer.zcrxEntryPoint(kLoadDwgMsg, nullptr);
  mWatcher->attachToDatabase();

  EXPECT_EQ(mWatcher->getDocumentLockNum(fresh), 0);
  Watcher::beginLockDocument(L"Fresh", fresh);
  EXPECT_EQ(mWatcher->getDocumentLockNum(fresh), 1);
  {
    ZcDbDictionary* root = nullptr;
    ASSERT_EQ(fresh->database()->getNamedObjectsDictionary(root, ZcDb::kForWrite), Zcad::eOk);
    auto* x = new ZcDbXrecord();
    ZcDbObjectId id;
    root->setAt(L"FNDFRESH", x, id);
    x->close();
    root->close();
  }
  CString name;
  kxbsGetCurrentCommand(name);
  EXPECT_EQ(name, L"Fresh");
  Watcher::endLockDocument(fresh);
  EXPECT_EQ(mWatcher->getDocumentLockNum(fresh), 0);
  mWatcher->detachFromDatabase();
}

// --- the base module's watcher, end to end ---

TEST(WatcherLifetime, TheBaseModuleWatcherRecordsCommandsInEveryLoadedDrawing) {
  OpenDrawing();
  KxBsBaseApp app;
  int packet = 0;
  ASSERT_EQ(app.zcrxEntryPoint(kInitAppMsg, &packet), kRetOK);
  ASSERT_EQ(app.zcrxEntryPoint(kLoadDwgMsg, nullptr), kRetOK);
  zcedRegCmds->removeGroup(kGroup);
  Bodies()[L"FNDW_APPEDIT"] = [] {
    // Adds an object to the drawing: the named-objects dictionary is opened
    // for write.
    ZcDbDictionary* root = nullptr;
    zcdbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(root, ZcDb::kForWrite);
    auto* x = new ZcDbXrecord();
    ZcDbObjectId id;
    root->setAt(L"FNDAPP", x, id);
    x->close();
    root->close();
  };
  ASSERT_EQ(zcedRegCmds->addCommand(kGroup, L"FNDW_APPEDIT", L"FNDW_APPEDIT", ZCRX_CMD_MODAL, &RunBody), Zcad::eOk);
  kxp::ExecuteCommandLine(L"FNDW_APPEDIT", false);
  CString name;
  kxbsGetCurrentCommand(name);
  EXPECT_EQ(name, L"FNDW_APPEDIT");

  // Detached from the drawing at unload: later changes are not recorded.
  ASSERT_EQ(app.zcrxEntryPoint(kUnloadDwgMsg, nullptr), kRetOK);
  ASSERT_EQ(zcedRegCmds->addCommand(kGroup, L"FNDW_APPEDIT2", L"FNDW_APPEDIT2", ZCRX_CMD_MODAL, &RunBody), Zcad::eOk);
  Bodies()[L"FNDW_APPEDIT2"] = Bodies()[L"FNDW_APPEDIT"];
  kxp::ExecuteCommandLine(L"FNDW_APPEDIT2", false);
  kxbsGetCurrentCommand(name);
  EXPECT_EQ(name, L"FNDW_APPEDIT");
  ASSERT_EQ(app.zcrxEntryPoint(kUnloadAppMsg, nullptr), kRetOK);

  zcedRegCmds->removeGroup(kGroup);
  Bodies().clear();
  CloseDrawings();
  EXPECT_EQ(KxBsCommandWatcherReactor::m_mapLockedDocuments.GetCount(), 0);
}
