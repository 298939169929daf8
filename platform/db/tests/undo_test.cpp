// Undo: filed states restored, new objects removed, erasures reverted,
// header variables restored, isUndoing during the replay.
#include <gtest/gtest.h>

#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/UndoController.h>

#include "TestObjects.h"

namespace {

class UndoTest : public ::testing::Test {
protected:
  void SetUp() override { kxtest::RegisterTestClasses(); }

  int valueOf(ZcDbObjectId id) {
    KxTestObject* obj = nullptr;
    if (zcdbOpenObject(obj, id, ZcDb::kForRead, true) != Zcad::eOk) return -1;
    const int v = obj->value();
    obj->close();
    return v;
  }
  void setValue(ZcDbObjectId id, int v) {
    KxTestObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    obj->setValue(v);
    obj->close();
  }

  ZcDbDatabase db;
};

TEST_F(UndoTest, RestoresStateOfFirstOpenInGroup) {
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1, L"one");
  kxp::UndoController& undo = db.undoController();
  undo.clear();
  undo.startUndoGroup();
  setValue(id, 2);
  setValue(id, 3);  // second write in the same group records nothing new
  {
    KxTestObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    obj->setText(L"два");
    obj->close();
  }
  undo.endUndoGroup();
  undo.startUndoGroup();
  setValue(id, 4);
  undo.endUndoGroup();
  EXPECT_EQ(undo.numGroups(), 2);

  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_EQ(valueOf(id), 3);
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_EQ(valueOf(id), 1);
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->text(), CString(L"one"));
  obj->close();
  EXPECT_FALSE(undo.undoLastGroup());
}

TEST_F(UndoTest, NewObjectsAreRemovedAndErasuresReverted) {
  const ZcDbObjectId kept = kxtest::AddTestObject(db, 1);
  kxp::UndoController& undo = db.undoController();
  undo.clear();

  struct Watch : ZcDbDatabaseReactor {
    int unappended = 0;
    void objectUnAppended(const ZcDbDatabase*, const ZcDbObject*) override { ++unappended; }
  } watch;
  db.addReactor(&watch);

  undo.startUndoGroup();
  const ZcDbObjectId created = kxtest::AddTestObject(db, 5);
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, kept, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
  undo.endUndoGroup();
  EXPECT_TRUE(kept.isErased());

  obj->subEraseCalls = 0;
  ASSERT_TRUE(undo.undoLastGroup());
  db.removeReactor(&watch);
  EXPECT_FALSE(kept.isErased());
  EXPECT_TRUE(created.isErased());
  EXPECT_EQ(watch.unappended, 1);
  ZcDbObject* p = nullptr;
  EXPECT_EQ(zcdbOpenObject(p, created, ZcDb::kForRead), Zcad::eWasErased);
  // subErase ran for the unerase, and saw the undo.
  EXPECT_EQ(obj->subEraseCalls, 1);
  EXPECT_TRUE(obj->lastSubEraseUndoing);
  EXPECT_FALSE(obj->isUndoing());
}

TEST_F(UndoTest, ImplicitGroupAndRecordingOff) {
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  kxp::UndoController& undo = db.undoController();
  undo.clear();
  setValue(id, 2);  // no group open: implicit group
  EXPECT_EQ(undo.numGroups(), 1);
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_EQ(valueOf(id), 1);

  db.disableUndoRecording(true);
  EXPECT_FALSE(db.undoRecording());
  setValue(id, 3);
  EXPECT_FALSE(undo.undoLastGroup());
  EXPECT_EQ(valueOf(id), 3);
  db.disableUndoRecording(false);
}

TEST_F(UndoTest, HeaderVariablesAreRestored) {
  kxp::UndoController& undo = db.undoController();
  undo.clear();
  const double oldLtscale = db.ltscale();
  undo.startUndoGroup();
  ASSERT_EQ(db.setLtscale(5.0), Zcad::eOk);
  ASSERT_EQ(db.setLuprec(6), Zcad::eOk);
  undo.endUndoGroup();
  EXPECT_EQ(db.luprec(), 6);
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_EQ(db.ltscale(), oldLtscale);
  EXPECT_EQ(db.luprec(), 4);
}

TEST_F(UndoTest, ExtendedDataAndOwnerAreRestored) {
  const ZcDbObjectId a = kxtest::AddTestObject(db, 1);
  const ZcDbObjectId b = kxtest::AddTestObject(db, 2);
  kxp::UndoController& undo = db.undoController();
  undo.clear();
  undo.startUndoGroup();
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, a, ZcDb::kForWrite), Zcad::eOk);
  obj->setOwnerId(b);
  obj->addPersistentReactor(b);
  obj->close();
  undo.endUndoGroup();
  ASSERT_TRUE(undo.undoLastGroup());
  ASSERT_EQ(zcdbOpenObject(obj, a, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(obj->ownerId().isNull());
  EXPECT_TRUE(obj->getPersistentReactors().isEmpty());
  obj->close();
}

}  // namespace
