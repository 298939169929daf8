// KxBsDataManager: one data object per document, following the host's
// document manager.
#include <foundation/testing/DataManagerPeek.h>
#include <foundation/KxBsDataManager.h>

#include "FoundationTestSupport.h"




namespace {

// Records the database each object was made with; counts live objects.
struct Probe {
  explicit Probe(ZcDbDatabase* db) : db(db), undoWasOn(db != nullptr && db->undoRecording()) { ++live; }
  ~Probe() { --live; }
  ZcDbDatabase* db;
  bool undoWasOn;
  static int live;
};
int Probe::live = 0;

class DataManagerTest : public ::testing::Test {
protected:
  void TearDown() override { fndtest::CloseDrawings(); }
};

TEST_F(DataManagerTest, FollowsDocumentsCreatedSwitchedAndClosed) {
  KxBsDataManager<Probe> manager;
  ZcApDocument* first = fndtest::OpenDrawing();
  ZcApDocument* second = fndtest::OpenDrawing();
  ASSERT_EQ(DataManagerPeek::count(manager), 2);
  Probe* a = manager.data(first);
  Probe* b = manager.data(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->db, first->database());
  EXPECT_EQ(manager.data(second->database()), b);

  zcDocManager->setCurDocument(first, ZcAp::kNone, true);
  EXPECT_EQ(DataManagerPeek::current(manager), a);
  zcDocManager->setCurDocument(second, ZcAp::kNone, true);
  EXPECT_EQ(DataManagerPeek::current(manager), b);
  EXPECT_EQ(DataManagerPeek::count(manager), 2);

  // Closing the current document's entry leaves no current object.
  zcDocManager->closeDocument(second);
  EXPECT_EQ(manager.data(second), nullptr);
  EXPECT_EQ(DataManagerPeek::count(manager), 1);
  EXPECT_EQ(Probe::live, 1);
  if (zcDocManager->curDocument() != first) {
    EXPECT_EQ(DataManagerPeek::current(manager), nullptr);
  }
}

TEST_F(DataManagerTest, DocumentsOpenBeforeTheManagerJoinOnDemand) {
  ZcApDocument* early = fndtest::OpenDrawing();
  KxBsDataManager<Probe> manager;
  EXPECT_EQ(manager.data(early), nullptr);
  manager.addDatabase(early->database());
  ASSERT_NE(manager.data(early), nullptr);
  EXPECT_EQ(DataManagerPeek::documentAt(manager, 0), early);
  // Adding twice keeps one entry.
  manager.addDatabase(early->database());
  manager.addDocument(early);
  EXPECT_EQ(DataManagerPeek::count(manager), 1);

  // A database of no open document is kept under a null document.
  ZcDbDatabase loose(true);
  manager.addDatabase(&loose);
  EXPECT_EQ(DataManagerPeek::count(manager), 2);
  EXPECT_EQ(DataManagerPeek::documentAt(manager, 1), nullptr);
  EXPECT_EQ(manager.data(&loose)->db, &loose);
  EXPECT_EQ(DataManagerPeek::current(manager), manager.data(&loose));
}

TEST_F(DataManagerTest, DestructionDeletesEveryObjectAndStopsListening) {
  {
    KxBsDataManager<Probe> manager;
    fndtest::OpenDrawing();
    fndtest::OpenDrawing();
    EXPECT_EQ(Probe::live, 2);
  }
  EXPECT_EQ(Probe::live, 0);
  // The host keeps notifying documents; a destroyed manager must not hear it.
  fndtest::OpenDrawing();
  EXPECT_EQ(Probe::live, 0);
}

TEST_F(DataManagerTest, ObjectsOfNewDocumentsAreMadeWithUndoRecordingOff) {
  KxBsDataManager<Probe> manager;
  ZcApDocument* doc = fndtest::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  manager.removeDocument(doc);
  for (const bool recording : {true, false}) {
    db->disableUndoRecording(!recording);
    manager.documentCreated(doc);
    ASSERT_NE(manager.data(doc), nullptr);
    EXPECT_FALSE(manager.data(doc)->undoWasOn);
    EXPECT_EQ(db->undoRecording(), recording);  // restored
    manager.removeDocument(doc);
  }
  // A document that became current without an entry gets one, current.
  manager.documentBecameCurrent(nullptr);
  EXPECT_EQ(DataManagerPeek::count(manager), 0);
  manager.documentBecameCurrent(doc);
  EXPECT_EQ(DataManagerPeek::current(manager), manager.data(doc));
}

}  // namespace
