// Test kit: the edits of one object of a drawing undone and cancelled. A
// fixture over a drawing fixture (one that gives each test a database `db`)
// keeps the object under test in model space, with the undo record cleared
// after it, compares the bytes it files before and after an edit, and runs
// a table of named edits through undo groups, cancelled opens and the
// partial records of an open. Header-only.
#pragma once

#include <db/Database.h>
#include <db/Entity.h>
#include <db/UndoController.h>
#include <db/testing/BlockContents.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kxp::testing {

// An edit of an object open for write, named for the failure messages.
template <class T>
struct ObjectEdit {
  const char* name;
  std::function<void(T*)> apply;
};

template <class Drawing, class T>
class ObjectUndoTest : public Drawing {
protected:
  // Appends the entity to model space (closed) and clears the undo record,
  // so the first group undone is one the test made.
  void Keep(T* entity) {
    id = AppendToModelSpace(this->db, entity);
    this->db->undoController().clear();
  }

  // The bytes the object files (copy filer, in the test's database).
  std::vector<std::uint8_t> bytes() {
    T* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, id, ZcDb::kForRead), Zcad::eOk);
    if (object == nullptr) return {};
    std::vector<std::uint8_t> out = filedBytes(*object, ZcDb::kCopyFiler, this->db);
    object->close();
    return out;
  }
  T* openForWrite() {
    T* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, id, ZcDb::kForWrite), Zcad::eOk);
    return object;
  }

  // Each edit, applied in an undo group of its own, changes the object, and
  // undoing the group gives back the bytes of before; with `cancelToo` the
  // edit applied again in an open that is cancelled gives them back too.
  void ExpectEachEditUndone(const std::vector<ObjectEdit<T>>& edits, bool cancelToo) {
    UndoController& undo = this->db->undoController();
    const std::vector<std::uint8_t> before = bytes();
    for (const ObjectEdit<T>& edit : edits) {
      undo.startUndoGroup();
      T* object = openForWrite();
      ASSERT_NE(object, nullptr) << edit.name;
      edit.apply(object);
      object->close();
      undo.endUndoGroup();
      EXPECT_NE(bytes(), before) << edit.name << ": the edit changed nothing";
      ASSERT_TRUE(undo.undoLastGroup()) << edit.name;
      EXPECT_EQ(bytes(), before) << edit.name << " (undo)";
      if (!cancelToo) continue;

      object = openForWrite();
      ASSERT_NE(object, nullptr) << edit.name;
      edit.apply(object);
      object->cancel();
      EXPECT_EQ(bytes(), before) << edit.name << " (cancel)";
    }
  }

  // Each edit, applied in an open that is cancelled, gives back the bytes of
  // before.
  void ExpectEachEditCancelled(const std::vector<ObjectEdit<T>>& edits) {
    const std::vector<std::uint8_t> before = bytes();
    for (const ObjectEdit<T>& edit : edits) {
      T* object = openForWrite();
      ASSERT_NE(object, nullptr) << edit.name;
      edit.apply(object);
      object->cancel();
      EXPECT_EQ(bytes(), before) << edit.name;
    }
  }

  // Each edit but those `whole` picks files no whole object: after it the
  // open still takes partial records (a whole state would have made them
  // needless).
  void ExpectPartialRecordsOnly(const std::vector<ObjectEdit<T>>& edits,
                                const std::function<bool(const ObjectEdit<T>&)>& whole) {
    for (const ObjectEdit<T>& edit : edits) {
      if (whole(edit)) continue;
      this->db->undoController().startUndoGroup();
      T* object = openForWrite();
      ASSERT_NE(object, nullptr) << edit.name;
      edit.apply(object);
      EXPECT_NE(object->undoFiler(), nullptr) << edit.name;
      object->cancel();
      this->db->undoController().endUndoGroup();
    }
  }

  ZcDbObjectId id;
};

}  // namespace kxp::testing
