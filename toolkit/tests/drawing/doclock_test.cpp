// The document lock guard: outermost guard locks and unlocks with the mode
// asked for, nested guards do nothing, refused locks stay silent, and the
// undo-recording switch.
#include <toolkit/KxUtLockDocument.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <foundation/KxBsCommandWatcherReactor.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int WatcherCount(ZcApDocument* doc) {
  int n = 0;
  return KxBsCommandWatcherReactor::m_mapLockedDocuments.Lookup(doc, n) ? n : 0;
}

class DocLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::CloseAllDocuments();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    doc = zcDocManager->curDocument();
  }
  void TearDown() override { kxp::CloseAllDocuments(); }
  ZcApDocument* doc = nullptr;
};

TEST_F(DocLockTest, OnlyTheOutermostGuardLocksAndUnlocks) {
  {
    KxUtLockDocument outer(doc, ZcAp::kWrite, L"KXEDIT");
    EXPECT_EQ(doc->myLockMode(), ZcAp::kWrite);
    EXPECT_EQ(doc->lockCount(), 1);
    EXPECT_EQ(WatcherCount(doc), 1);
    {
      KxUtLockDocument inner(doc, ZcAp::kXWrite);
      EXPECT_EQ(doc->lockCount(), 1);
      EXPECT_EQ(WatcherCount(doc), 1);
      EXPECT_EQ(KxUtLockDocument::m_mapLockedDocuments.GetCount(), 1);
    }
    EXPECT_EQ(doc->lockCount(), 1);
    EXPECT_EQ(doc->myLockMode(), ZcAp::kWrite);
  }
  EXPECT_EQ(doc->lockCount(), 0);
  EXPECT_EQ(WatcherCount(doc), 0);
  EXPECT_EQ(KxUtLockDocument::m_mapLockedDocuments.GetCount(), 0);
  // The modes are passed on as asked.
  for (ZcAp::DocLockMode mode : {ZcAp::kRead, ZcAp::kXWrite, ZcAp::kAutoWrite}) {
    KxUtLockDocument g(doc, mode);
    EXPECT_EQ(doc->myLockMode(), mode);
  }
  EXPECT_EQ(doc->lockCount(), 0);
}

TEST_F(DocLockTest, ARefusedLockIsSilentAndUndoesNothing) {
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kRead), Zcad::eOk);  // someone else's lock
  {
    KxUtLockDocument refused(doc, ZcAp::kNone);  // not a lock mode: the host refuses
    EXPECT_EQ(KxUtLockDocument::m_mapLockedDocuments.GetCount(), 0);
    EXPECT_EQ(WatcherCount(doc), 0);
  }
  EXPECT_EQ(doc->lockCount(), 1);  // the other lock was not released
  EXPECT_EQ(zcDocManager->unlockDocument(doc), Zcad::eOk);
}

TEST_F(DocLockTest, ANullDocumentMeansTheCurrentOneAtConstruction) {
  ZcApDocument* first = doc;
  std::unique_ptr<KxUtLockDocument> guard = std::make_unique<KxUtLockDocument>();
  ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
  ZcApDocument* second = zcDocManager->curDocument();
  ASSERT_NE(second, first);
  EXPECT_EQ(first->lockCount(), 1);
  guard.reset();
  EXPECT_EQ(first->lockCount(), 0);
  EXPECT_EQ(second->lockCount(), 0);
}

TEST_F(DocLockTest, UndoRecordingSwitch) {
  ZcDbDatabase* db = doc->database();
  // Off already: disable then enable leaves it off.
  db->disableUndoRecording(true);
  KxUtLockDocument::disableUndoRecording(db);
  KxUtLockDocument::enableUndoRecording(db);
  EXPECT_FALSE(db->undoRecording());
  // On: two disables and one enable switch it back on.
  db->disableUndoRecording(false);
  KxUtLockDocument::disableUndoRecording(db);
  EXPECT_FALSE(db->undoRecording());
  KxUtLockDocument::disableUndoRecording(db);
  EXPECT_TRUE(KxUtLockDocument::g_bUndoRecording);
  KxUtLockDocument::enableUndoRecording(db);
  EXPECT_TRUE(db->undoRecording());
  EXPECT_FALSE(KxUtLockDocument::g_bIsUndoDisabled);
  // Enable without a disable changes nothing.
  db->disableUndoRecording(true);
  KxUtLockDocument::enableUndoRecording(db);
  EXPECT_FALSE(db->undoRecording());
}

// The undo switch with a null database: the switch keeps its state and
// nothing is dereferenced (run apart, so that a crash fails only this test).
TEST_F(DocLockTest, TheUndoSwitchSkipsANullDatabase) {
  ZcDbDatabase* db = doc->database();
  db->disableUndoRecording(false);
  EXPECT_EXIT(
      {
        KxUtLockDocument::disableUndoRecording(nullptr);
        const bool offAfterNull = KxUtLockDocument::g_bIsUndoDisabled;
        KxUtLockDocument::disableUndoRecording(db);
        KxUtLockDocument::enableUndoRecording(nullptr);
        const bool stillOff = KxUtLockDocument::g_bIsUndoDisabled && !db->undoRecording();
        KxUtLockDocument::enableUndoRecording(db);
        std::exit(!offAfterNull && stillOff && db->undoRecording() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
