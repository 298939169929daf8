// Undo: filed states restored, new objects removed, erasures reverted,
// header variables restored, isUndoing during the replay.
#include <gtest/gtest.h>

#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/UndoController.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>

#include <vector>

#include "EntityTestObjects.h"

#include "TestObjects.h"

namespace {

// gtest builds a new fixture object for each test, so each one starts with its own database and
// its own undo history.
class UndoTest : public ::testing::Test {
protected:
  void SetUp() override { kxtest::RegisterTestClasses(); }

  // The fourth argument lets the open succeed on an erased object too. A failed open gives -1, so
  // tests should not use -1 as a stored value.
  int valueOf(ZcDbObjectId id) {
    KxTestObject* obj = nullptr;
    if (zcdbOpenObject(obj, id, ZcDb::kForRead, true) != Zcad::eOk) return -1;
    const int v = obj->value();
    obj->close();
    return v;
  }
  // Each call is one complete open, write and close, which is what makes two calls in a group two
  // separate write opens. A failed ASSERT leaves only this helper, not the calling test.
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
  // Drops whatever adding the test object recorded, so that the group counts below start from
  // zero.
  undo.clear();
  undo.startUndoGroup();
  setValue(id, 2);
  setValue(id, 3);  // second write in the same group records nothing new
  {
    KxTestObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    // A third write open in the same group, this time on another field. Undo has to bring the text
    // back as well, from the state filed at the first open.
    obj->setText(L"два");
    obj->close();
  }
  undo.endUndoGroup();
  // In this second group the first write open finds the value 3, so that is the state filed for
  // it.
  undo.startUndoGroup();
  setValue(id, 4);
  undo.endUndoGroup();
  EXPECT_EQ(undo.numGroups(), 2);

  // Groups are undone newest first: 4 goes back to 3, then the whole first group goes back to 1,
  // without stopping at the intermediate 2.
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_EQ(valueOf(id), 3);
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_EQ(valueOf(id), 1);
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->text(), CString(L"one"));
  obj->close();
  // Both groups are used up, and an empty history reports false.
  EXPECT_FALSE(undo.undoLastGroup());
}

TEST_F(UndoTest, NewObjectsAreRemovedAndErasuresReverted) {
  const ZcDbObjectId kept = kxtest::AddTestObject(db, 1);
  kxp::UndoController& undo = db.undoController();
  undo.clear();

  // Counts the notifications sent when undo takes a new object out of the database again.
  struct Watch : ZcDbDatabaseReactor {
    int unappended = 0;
    void objectUnAppended(const ZcDbDatabase*, const ZcDbObject*) override { ++unappended; }
  } watch;
  db.addReactor(&watch);

  undo.startUndoGroup();
  // Created inside the group, so undoing the group must remove it. Its id stays usable but reads
  // as erased, and a plain open then gives eWasErased.
  const ZcDbObjectId created = kxtest::AddTestObject(db, 5);
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, kept, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
  undo.endUndoGroup();
  EXPECT_TRUE(kept.isErased());

  // Resets the counter after the erase above, so that only calls made during the undo are counted.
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
  // The flag keeps what isUndoing() returned inside subErase. The next check shows that the state
  // ends with the replay.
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

  // While recording is off a write files nothing, so there is no group to undo and the value stays
  // at 3.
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
  // The old precision is written as a literal here, so this check depends on 4 being the value a
  // new database starts with.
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
  // Owner and persistent reactors are separate from the test object's own value and text, so this
  // covers the common part of the filed state. Both start out empty, as the checks after the undo
  // expect.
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

namespace undo_big_block {

// A block's entity list, erased ones too, with their erase states.
struct BlockState {
  // The two vectors run in parallel: erased[i] belongs to ids[i]. Comparing them also compares
  // order and length, so an entity restored at the wrong position makes two states differ.
  std::vector<ZcDbObjectId> ids;
  std::vector<bool> erased;
  bool operator==(const BlockState& o) const { return ids == o.ids && erased == o.erased; }
};

BlockState stateOf(ZcDbObjectId blockId) {
  BlockState s;
  ZcDbBlockTableRecord* block = nullptr;
  // gtest's ASSERT macros need a function returning void, so this one uses EXPECT and tests the
  // pointer itself. A failed open yields an empty state.
  EXPECT_EQ(zcdbOpenObject(block, blockId, ZcDb::kForRead), Zcad::eOk);
  if (block == nullptr) return s;
  for (const ZcDbObjectId& id : block->entityIds(true)) {
    s.ids.push_back(id);
    s.erased.push_back(id.isErased());
  }
  block->close();
  return s;
}

// Appends one entity the way the modules do: the block opened for write
// for it alone.
ZcDbObjectId appendOne(ZcDbObjectId blockId, double x) {
  ZcDbBlockTableRecord* block = nullptr;
  EXPECT_EQ(zcdbOpenObject(block, blockId, ZcDb::kForWrite), Zcad::eOk);
  auto* seg = new KxTestSegment(ZcGePoint3d(x, 0, 0), ZcGePoint3d(x, 1, 0));
  ZcDbObjectId id;
  EXPECT_EQ(block->appendZcDbEntity(id, seg), Zcad::eOk);
  seg->close();
  block->close();
  return id;
}

void eraseOne(ZcDbObjectId id) {
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(ent->erase(), Zcad::eOk);
  ent->close();
}

// Undo over a block of thousands of entities: appends, erasures, entities
// moved out of the middle of the list into another block, and appends after
// an undo; every undo brings back the lists (order and erase states) of both
// blocks as they were at the start of the undone group.
TEST(UndoBigBlock, AppendsErasuresAndMovesComeBackExactly) {
  // This test does not use the fixture, so it registers its entity class itself.
  KxTestSegment::rxInit();
  ZcDbDatabase db;
  ZcDbObjectId model, other;
  {
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(db.getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
    ZcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
    model = ms->objectId();
    ms->close();
    auto* block = new ZcDbBlockTableRecord();
    block->setName(L"Kerbs");
    ASSERT_EQ(table->add(other, block), Zcad::eOk);
    block->close();
    table->close();
  }
  std::vector<ZcDbObjectId> first;
  for (int i = 0; i < 3000; ++i) first.push_back(appendOne(model, i));
  kxp::UndoController& undo = db.undoController();
  undo.clear();

  // Index 0 holds the state before any group and index k the state after group k. Undoing group k
  // must therefore give back entry k - 1.
  std::vector<BlockState> models{stateOf(model)}, others{stateOf(other)};
  auto group = [&](auto&& work) {
    undo.startUndoGroup();
    // A failed ASSERT inside work returns from that lambda only, so the group is still ended and
    // both states are still recorded.
    work();
    undo.endUndoGroup();
    models.push_back(stateOf(model));
    others.push_back(stateOf(other));
  };
  group([&] {
    for (int i = 0; i < 20; ++i) appendOne(model, 5000 + i);
  });
  group([&] {
    // Erases the entities at 0, 100, 200 and so on up to 900. They stay in the list with their
    // erase flag set, so its length does not shrink.
    for (int i = 0; i < 10; ++i) eraseOne(first[static_cast<std::size_t>(i * 100)]);
    appendOne(model, 6000);
  });
  group([&] {
    ZcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(zcdbOpenObject(block, other, ZcDb::kForWrite), Zcad::eOk);
    ZcDbObjectIdArray moving;
    // The positions are deliberately out of order and include two neighbours, 1500 and 1501. None
    // was erased by the group before, which touched only multiples of 100 up to 900.
    for (int i : {1500, 7, 2999, 1501}) moving.append(first[static_cast<std::size_t>(i)]);
    ASSERT_EQ(block->assumeOwnershipOf(moving), Zcad::eOk);
    block->close();
    appendOne(model, 7000);
  });
  group([&] {
    for (int i = 0; i < 5; ++i) appendOne(model, 8000 + i);
  });
  ASSERT_EQ(models.size(), 5u);
  // 3000 to begin with, 20 from group 1, 1 from group 2, less the 4 moved away, plus 1 from group
  // 3: 3018. The ten erased entities still count.
  EXPECT_EQ(models[3].ids.size(), 3000u + 20 + 1 - 4 + 1);
  EXPECT_EQ(others[3].ids.size(), 4u);

  // Undoes groups 4 and 3 only. Groups 1 and 2 stay in the history for the last loop.
  for (std::size_t k = 4; k >= 3; --k) {
    ASSERT_TRUE(undo.undoLastGroup());
    EXPECT_TRUE(stateOf(model) == models[k - 1]) << "after undoing group " << k;
    EXPECT_TRUE(stateOf(other) == others[k - 1]) << "after undoing group " << k;
  }
  // New work after the undo, then undone again.
  group([&] {
    appendOne(model, 9000);
    // Entity 2500 was neither erased nor moved earlier, so it is live at this point.
    eraseOne(first[2500]);
  });
  ASSERT_TRUE(undo.undoLastGroup());
  EXPECT_TRUE(stateOf(model) == models[2]);
  // The unsigned counter ends at 0, where the condition fails, so it never wraps.
  for (std::size_t k = 2; k >= 1; --k) {
    ASSERT_TRUE(undo.undoLastGroup());
    EXPECT_TRUE(stateOf(model) == models[k - 1]) << "after undoing group " << k;
    EXPECT_TRUE(stateOf(other) == others[k - 1]) << "after undoing group " << k;
  }
  EXPECT_FALSE(undo.undoLastGroup());
}

}  // namespace undo_big_block
