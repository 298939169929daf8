// Open modes, their statuses, erase/unerase and the order of notifications.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/DwgFile.h>
#include <db/Dictionary.h>
#include <db/ObjectReactor.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <rx/testing/AbortCapture.h>

#include "TestObjects.h"

namespace {

class ObjectTest : public ::testing::Test {
protected:
  void SetUp() override { kxtest::RegisterTestClasses(); }
  ZcDbDatabase db;
};

TEST_F(ObjectTest, OpenModeRulesAndStatuses) {
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  struct Case {
    ZcDb::OpenMode first;
    ZcDb::OpenMode second;
    Zcad::ErrorStatus expected;
  };
  const Case cases[] = {
      {ZcDb::kForRead, ZcDb::kForRead, Zcad::eOk},
      {ZcDb::kForRead, ZcDb::kForWrite, Zcad::eWasOpenForRead},
      {ZcDb::kForWrite, ZcDb::kForRead, Zcad::eWasOpenForWrite},
      {ZcDb::kForWrite, ZcDb::kForWrite, Zcad::eWasOpenForWrite},
      {ZcDb::kForNotify, ZcDb::kForWrite, Zcad::eWasOpenForNotify},
      {ZcDb::kForWrite, ZcDb::kForNotify, Zcad::eOk},
      {ZcDb::kForRead, ZcDb::kForNotify, Zcad::eOk},
  };
  for (const Case& c : cases) {
    ZcDbObject* a = nullptr;
    ZcDbObject* b = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, id, c.first), Zcad::eOk);
    EXPECT_EQ(zcdbOpenObject(b, id, c.second), c.expected) << c.first << " then " << c.second;
    if (b) {
      EXPECT_EQ(b, a);
      b->close();
    }
    EXPECT_EQ(a->close(), Zcad::eOk);
    // Fully closed again: a write open succeeds.
    ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForWrite), Zcad::eOk);
    a->close();
  }
}

TEST_F(ObjectTest, OpenFailuresForIdsAndErasedObjects) {
  ZcDbObject* obj = nullptr;
  EXPECT_EQ(zcdbOpenObject(obj, ZcDbObjectId::kNull, ZcDb::kForRead), Zcad::eNullObjectId);
  EXPECT_EQ(obj, nullptr);

  ZcDbObjectId slot;
  ASSERT_EQ(db.getZcDbObjectId(slot, true, ZcDbHandle(0x5000)), Zcad::eOk);  // slot without object
  EXPECT_EQ(zcdbOpenObject(obj, slot, ZcDb::kForRead), Zcad::ePermanentlyErased);
  EXPECT_FALSE(slot.isValid());

  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  EXPECT_EQ(obj->erase(), Zcad::eWasErased);
  obj->close();
  EXPECT_TRUE(id.isErased());
  EXPECT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eWasErased);
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_TRUE(obj->isErased());
  EXPECT_EQ(obj->erase(false), Zcad::eOk);
  EXPECT_EQ(obj->erase(false), Zcad::eWasNotErased);
  obj->close();
  EXPECT_FALSE(id.isErased());

  // The typed open refuses another class and leaves nothing open.
  ZcDbDictionary* dict = nullptr;
  EXPECT_EQ(zcdbOpenObject(dict, id, ZcDb::kForWrite), Zcad::eNotThatKindOfClass);
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->close();
}

TEST_F(ObjectTest, MaxReaders) {
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  ZcDbObject* obj = nullptr;
  for (int i = 0; i < ZcDbObject::kMaxReaders; ++i) ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  ZcDbObject* extra = nullptr;
  EXPECT_EQ(zcdbOpenObject(extra, id, ZcDb::kForRead), Zcad::eAtMaxReaders);
  EXPECT_EQ(extra, nullptr);
  for (int i = 0; i < ZcDbObject::kMaxReaders; ++i) EXPECT_EQ(obj->close(), Zcad::eOk);
  EXPECT_EQ(obj->close(), Zcad::eNotOpenForRead);
  EXPECT_FALSE(obj->isReadEnabled());
}

TEST_F(ObjectTest, UpgradeAndDowngrade) {
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  ZcDbObject* a = nullptr;
  ZcDbObject* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(a->upgradeOpen(), Zcad::eHadMultipleReaders);
  b->close();
  EXPECT_FALSE(a->isWriteEnabled());
  ASSERT_EQ(a->upgradeOpen(), Zcad::eOk);
  EXPECT_TRUE(a->isWriteEnabled());
  EXPECT_EQ(a->upgradeOpen(), Zcad::eWasOpenForWrite);
  KxTestObject::cast(a)->setValue(5);
  ASSERT_EQ(a->downgradeOpen(), Zcad::eOk);
  EXPECT_FALSE(a->isWriteEnabled());
  EXPECT_TRUE(a->isReadEnabled());
  EXPECT_EQ(KxTestObject::cast(a)->value(), 5);
  EXPECT_EQ(zcdbOpenObject(b, id, ZcDb::kForRead), Zcad::eOk);  // read alongside
  b->close();
  a->close();
}

TEST_F(ObjectTest, WriteWithoutWriteOpenIsFatal) {
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_ZCRX_ABORT(obj->setValue(2), L"eNotOpenForWrite");
  obj->close();
  EXPECT_ZCRX_ABORT(obj->value(), L"eNotOpenForRead");
  // A new object outside a database is readable and writable.
  KxTestObject loose;
  loose.setValue(3);
  EXPECT_EQ(loose.value(), 3);
  EXPECT_EQ(loose.close(), Zcad::eOk);
}

TEST_F(ObjectTest, NewObjectAndModifiedFlags) {
  auto* obj = new KxTestObject();
  ZcDbObjectId id;
  ASSERT_EQ(db.addZcDbObject(id, obj), Zcad::eOk);
  EXPECT_TRUE(obj->isNewObject());
  EXPECT_TRUE(obj->isWriteEnabled());
  EXPECT_EQ(db.addZcDbObject(id, obj), Zcad::eAlreadyInDb);
  obj->close();
  EXPECT_FALSE(obj->isNewObject());
  EXPECT_EQ(obj->objectId(), id);
  EXPECT_EQ(obj->database(), &db);
  EXPECT_EQ(id.handle(), obj->handle());
  KxTestObject* w = nullptr;
  ASSERT_EQ(zcdbOpenObject(w, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_FALSE(w->isModified());
  w->setValue(9);
  EXPECT_TRUE(w->isModified());
  w->close();
}

// Records every notification as text, in order.
struct Journal {
  std::vector<std::wstring> lines;
  void add(const std::wstring& s) { lines.push_back(s); }
};

class JournalDbReactor : public ZcDbDatabaseReactor {
public:
  explicit JournalDbReactor(Journal& j) : mJ(j) {}
  void objectAppended(const ZcDbDatabase*, const ZcDbObject*) override { mJ.add(L"db:appended"); }
  void objectOpenedForModify(const ZcDbDatabase*, const ZcDbObject* obj) override {
    mJ.add(L"db:openedForModify");
    // A reactor may read the object it is told about, and open it for read.
    if (mSeenValue < 0) mSeenValue = KxTestObject::cast(obj)->value();
    ZcDbObject* again = nullptr;
    mReopenStatus = zcdbOpenObject(again, obj->objectId(), ZcDb::kForRead);
    if (again) again->close();
    if (!mOther.isNull()) {
      KxTestObject* other = nullptr;
      mOtherStatus = zcdbOpenObject(other, mOther, ZcDb::kForWrite);
      if (other) {
        other->setValue(other->value() + 1);
        other->close();
      }
    }
  }
  void objectModified(const ZcDbDatabase*, const ZcDbObject*) override { mJ.add(L"db:modified"); }
  void objectErased(const ZcDbDatabase*, const ZcDbObject*, bool erased) override {
    mJ.add(erased ? L"db:erased" : L"db:unerased");
  }
  void headerSysVarChanged(const ZcDbDatabase*, const wchar_t* name, bool) override {
    mJ.add(std::wstring(L"db:header:") + name);
  }
  Journal& mJ;
  int mSeenValue = -1;
  Zcad::ErrorStatus mReopenStatus = Zcad::eNotImplementedYet;
  ZcDbObjectId mOther;
  Zcad::ErrorStatus mOtherStatus = Zcad::eNotImplementedYet;
};

class JournalObjReactor : public ZcDbObjectReactor {
public:
  explicit JournalObjReactor(Journal& j) : mJ(j) {}
  void openedForModify(const ZcDbObject*) override { mJ.add(L"obj:openedForModify"); }
  void modified(const ZcDbObject*) override { mJ.add(L"obj:modified"); }
  void erased(const ZcDbObject*, bool e) override { mJ.add(e ? L"obj:erased" : L"obj:unerased"); }
  void objectClosed(const ZcDbObjectId) override { mJ.add(L"obj:closed"); }
  void copied(const ZcDbObject*, const ZcDbObject*) override { mJ.add(L"obj:copied"); }
  Journal& mJ;
};

// A persistent reactor: a database object whose notification virtuals log.
class KxTestPersistentReactor : public KxTestObject {
public:
  static Journal* journal;
  void openedForModify(const ZcDbObject*) override { journal->add(L"persist:openedForModify"); }
  void modified(const ZcDbObject*) override {
    journal->add(L"persist:modified");
    EXPECT_TRUE(isNotifyEnabled());
  }
};
Journal* KxTestPersistentReactor::journal = nullptr;

TEST_F(ObjectTest, NotificationOrderAndReentrancy) {
  Journal j;
  JournalDbReactor dbr(j);
  JournalObjReactor objr(j);
  KxTestPersistentReactor::journal = &j;
  const ZcDbObjectId id = kxtest::AddTestObject(db, 7);
  const ZcDbObjectId other = kxtest::AddTestObject(db, 100);
  auto* persistent = new KxTestPersistentReactor();
  ZcDbObjectId persistentId;
  db.addZcDbObject(persistentId, persistent);
  persistent->close();

  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->addReactor(&objr);
  obj->addPersistentReactor(persistentId);
  obj->close();

  j.lines.clear();
  db.addReactor(&dbr);
  dbr.mOther = other;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(dbr.mSeenValue, 7);            // read before the change
  EXPECT_EQ(dbr.mReopenStatus, Zcad::eOk);  // read open from inside the notification
  EXPECT_EQ(dbr.mOtherStatus, Zcad::eOk);   // write open of another object from inside
  obj->setValue(8);
  obj->close();
  db.removeReactor(&dbr);

  // The other object's own open/close ran nested inside the first
  // notification; the object's own sequence is in the fixed order.
  const std::vector<std::wstring> expected = {
      L"db:openedForModify",      // our object
      L"obj:closed",              // the reactor's own read open of it, closed
      L"db:openedForModify",      // the other object, opened by the reactor
      L"db:modified",             // ... closed after its change
      L"obj:openedForModify", L"persist:openedForModify", L"obj:modified", L"persist:modified", L"db:modified",
      L"obj:closed"};
  EXPECT_EQ(j.lines, expected);

  KxTestObject* check = nullptr;
  ASSERT_EQ(zcdbOpenObject(check, other, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(check->value(), 101);
  check->close();

  // Erase: erased notifications while open, modified at close.
  j.lines.clear();
  db.addReactor(&dbr);
  dbr.mOther.setNull();
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
  db.removeReactor(&dbr);
  const std::vector<std::wstring> erasedSeq = {L"db:openedForModify", L"obj:closed", L"obj:openedForModify",
                                               L"persist:openedForModify", L"obj:erased", L"db:erased",
                                               L"obj:modified", L"persist:modified", L"db:modified", L"obj:closed"};
  EXPECT_EQ(j.lines, erasedSeq);
  obj->removeReactor(&objr);  // the reactor goes before the database
}

TEST_F(ObjectTest, ReactorKeepingTheObjectOpenBlocksTheWrite) {
  struct Holder : ZcDbDatabaseReactor {
    ZcDbObject* held = nullptr;
    void objectOpenedForModify(const ZcDbDatabase*, const ZcDbObject* obj) override {
      zcdbOpenObject(held, obj->objectId(), ZcDb::kForRead);
    }
  } holder;
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1);
  db.addReactor(&holder);
  ZcDbObject* obj = nullptr;
  EXPECT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eWasOpenForRead);
  EXPECT_EQ(obj, nullptr);
  db.removeReactor(&holder);
  ASSERT_NE(holder.held, nullptr);
  holder.held->close();
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->close();
}

TEST_F(ObjectTest, CancelRestoresTheStateAtOpen) {
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1, L"before");
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->setValue(99);
  obj->setText(L"after");
  obj->erase();
  ASSERT_EQ(obj->cancel(), Zcad::eOk);
  EXPECT_FALSE(id.isErased());
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->value(), 1);
  EXPECT_EQ(obj->text(), CString(L"before"));
  obj->close();
}

// Extended data, the extension dictionary and persistent reactors are kept
// apart from the object and made when first set: each part survives write
// opens and closes of the others, a cancel takes back only what its open
// set, and an object given none and then all loses none of them.
TEST_F(ObjectTest, RarelySetPartsSurviveOpensCancelsAndCopies) {
  ASSERT_EQ(kxp::RegisterApplication(&db, L"KX_NOTE"), Zcad::eOk);
  const ZcDbObjectId id = kxtest::AddTestObject(db, 1, L"x");
  const ZcDbObjectId watcher = kxtest::AddTestObject(db, 2, L"w");
  resbuf* data = zcutBuildList(1001, L"KX_NOTE", 1000, L"kept", 0);
  auto openW = [&] {
    KxTestObject* obj = nullptr;
    EXPECT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    return obj;
  };
  auto check = [&](bool xdata, bool dict, bool reactor) {
    KxTestObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
    resbuf* back = obj->xData(L"KX_NOTE");
    EXPECT_EQ(back != nullptr, xdata);
    if (xdata) {
      EXPECT_TRUE(kxp::resbufChainEqual(back, data));
    }
    zcutRelRb(back);
    EXPECT_EQ(!obj->extensionDictionary().isNull(), dict);
    EXPECT_EQ(obj->hasPersistentReactor(watcher), reactor);
    obj->close();
  };

  // Set during an open that is cancelled: nothing stays.
  KxTestObject* obj = openW();
  ASSERT_EQ(obj->setXData(data), Zcad::eOk);
  obj->addPersistentReactor(watcher);
  ASSERT_EQ(obj->cancel(), Zcad::eOk);
  check(false, false, false);

  // One part at a time, each open closed: the earlier ones stay.
  obj = openW();
  ASSERT_EQ(obj->setXData(data), Zcad::eOk);
  obj->close();
  check(true, false, false);
  obj = openW();
  ASSERT_EQ(obj->createExtensionDictionary(), Zcad::eOk);
  obj->close();
  check(true, true, false);
  obj = openW();
  obj->addPersistentReactor(watcher);
  obj->close();
  check(true, true, true);

  // A cancelled open leaves all three as they were.
  obj = openW();
  ASSERT_EQ(obj->removePersistentReactor(watcher), Zcad::eOk);
  ASSERT_EQ(obj->cancel(), Zcad::eOk);
  check(true, true, true);

  // A copy of an object without any: the identity parts stay, the
  // extended data is the copied object's (none).
  KxTestObject* plain = nullptr;
  ASSERT_EQ(zcdbOpenObject(plain, watcher, ZcDb::kForRead), Zcad::eOk);
  obj = openW();
  ASSERT_EQ(obj->copyFrom(plain), Zcad::eOk);
  obj->close();
  plain->close();
  check(false, true, true);

  // Taken away again, and a write open after that (its snapshot made and
  // dropped) loses nothing it should keep.
  obj = openW();
  ASSERT_EQ(obj->removePersistentReactor(watcher), Zcad::eOk);
  ASSERT_EQ(obj->releaseExtensionDictionary(), Zcad::eOk);
  obj->close();
  check(false, false, false);
  obj = openW();
  obj->setValue(5);
  obj->close();
  check(false, false, false);
  zcutRelRb(data);
}

TEST_F(ObjectTest, CopyFromAndCloneKeepIdentity) {
  const ZcDbObjectId a = kxtest::AddTestObject(db, 1, L"a");
  const ZcDbObjectId b = kxtest::AddTestObject(db, 2, L"b");
  KxTestObject* pa = nullptr;
  KxTestObject* pb = nullptr;
  ASSERT_EQ(zcdbOpenObject(pa, a, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(pb, b, ZcDb::kForWrite), Zcad::eOk);
  pb->setOwnerId(a);
  ASSERT_EQ(pb->copyFrom(pa), Zcad::eOk);
  EXPECT_EQ(pb->value(), 1);
  EXPECT_EQ(pb->text(), CString(L"a"));
  EXPECT_EQ(pb->ownerId(), a);  // identity stays
  ZcDbDictionary dict;
  EXPECT_EQ(pb->copyFrom(&dict), Zcad::eNotThatKindOfClass);
  pb->close();

  ZcRxObject* raw = pa->clone();
  KxTestObject* copy = KxTestObject::cast(raw);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isDatabaseResident());
  EXPECT_EQ(copy->value(), 1);
  EXPECT_EQ(copy->text(), CString(L"a"));
  delete copy;
  pa->close();
}

}  // namespace

// The objects of drawing reads share slabs of cells: drawings read side by
// side, one dropped (its cells returned, its slabs kept for reuse) and
// another read on its memory, each keep their own objects.
TEST(ObjectMemoryTest, ObjectsOfDrawingReadsKeepTheirOwnMemory) {
  kxtest::RegisterTestClasses();
  constexpr int kObjects = 30000;
  ZcDbDatabase source;
  std::vector<ZcDbHandle> handles;
  for (int i = 0; i < kObjects; ++i) handles.push_back(kxtest::AddTestObject(source, i).handle());
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(source, bytes, kxp::DrawingPacking::kStored), Zcad::eOk);
  auto read = [&bytes] {
    auto db = std::make_unique<ZcDbDatabase>(false, true);
    EXPECT_EQ(kxp::ReadDrawingBytes(*db, bytes.data(), bytes.size()), Zcad::eOk);
    return db;
  };
  // Every object of db holds its own value; their addresses go to seen,
  // shared by the drawings alive at once.
  auto check = [&handles](ZcDbDatabase& db, std::set<const void*>& seen) {
    for (int i = 0; i < kObjects; ++i) {
      ZcDbObjectId id;
      ASSERT_EQ(db.getZcDbObjectId(id, false, handles[static_cast<std::size_t>(i)]), Zcad::eOk);
      KxTestObject* obj = nullptr;
      ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
      EXPECT_EQ(obj->value(), i);
      EXPECT_TRUE(seen.insert(obj).second);
      obj->close();
    }
  };
  auto a = read();
  auto b = read();
  a.reset();
  auto c = read();
  std::set<const void*> alive;
  check(*b, alive);
  check(*c, alive);
  b.reset();
  auto d = read();
  alive.clear();
  check(*c, alive);
  check(*d, alive);
}
