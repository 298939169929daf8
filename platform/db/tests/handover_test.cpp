// Handing an object's identity over to a new object: id, handle, owner,
// reactors, extended data and extension dictionary, the refusals, and the
// drawing saved afterwards. Two objects exchanging their ids, undone too.
#include <gtest/gtest.h>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/MemoryDwgFiler.h>
#include <db/ObjectReactor.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>

#include "TestObjects.h"

namespace {

class HandOverCounter : public ZcDbObjectReactor {
public:
  void modified(const ZcDbObject*) override { ++modifiedCalls; }
  int modifiedCalls = 0;
};

class HandOverTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxtest::RegisterTestClasses();
    db.disableUndoRecording(true);
    ASSERT_EQ(kxp::RegisterApplication(&db, L"HANDOVER_APP"), Zcad::eOk);
    ownerId = kxtest::AddTestObject(db, 0);
    watcherId = kxtest::AddTestObject(db, 0);
    id = kxtest::AddTestObject(db, 1, L"old");
    KxTestObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    obj->setOwnerId(ownerId);
    obj->addPersistentReactor(watcherId);
    obj->addReactor(&counter);
    resbuf* xdata = zcutBuildList(1001, L"HANDOVER_APP", 1000, L"kept", 0);
    ASSERT_EQ(obj->setXData(xdata), Zcad::eOk);
    zcutRelRb(xdata);
    ASSERT_EQ(obj->createExtensionDictionary(), Zcad::eOk);
    extDict = obj->extensionDictionary();
    obj->close();
  }
  void TearDown() override {
    KxTestObject* obj = nullptr;
    if (zcdbOpenObject(obj, id, ZcDb::kForRead, true) == Zcad::eOk) {
      obj->removeReactor(&counter);
      obj->close();
    }
  }
  // The object of `id` opened for write, handed over to a new test object of
  // value 2; the status of the hand-over. The old object is deleted when
  // the database gave it up.
  Zcad::ErrorStatus handOver(bool keepXData, bool keepExtDict) {
    KxTestObject* old = nullptr;
    EXPECT_EQ(zcdbOpenObject(old, id, ZcDb::kForWrite), Zcad::eOk);
    auto* fresh = new KxTestObject();
    fresh->setValue(2);
    const Zcad::ErrorStatus es = old->handOverTo(fresh, keepXData, keepExtDict);
    if (es == Zcad::eObjectToBeDeleted) {
      EXPECT_FALSE(old->isDatabaseResident());
      delete old;
      EXPECT_TRUE(fresh->isWriteEnabled());
      EXPECT_EQ(fresh->close(), Zcad::eOk);
    } else {
      delete fresh;
      old->close();
    }
    return es;
  }

  ZcDbDatabase db;
  ZcDbObjectId ownerId, watcherId, id, extDict;
  HandOverCounter counter;
};

TEST_F(HandOverTest, NewObjectTakesIdHandleOwnerReactorsXDataAndDictionary) {
  const ZcDbHandle handle = id.handle();
  counter.modifiedCalls = 0;
  ASSERT_EQ(handOver(true, true), Zcad::eObjectToBeDeleted);
  EXPECT_EQ(counter.modifiedCalls, 1);  // the close of the new object told the old one's reactor

  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->value(), 2);
  EXPECT_EQ(obj->objectId(), id);
  EXPECT_EQ(obj->handle(), handle);
  EXPECT_EQ(obj->ownerId(), ownerId);
  EXPECT_TRUE(obj->hasPersistentReactor(watcherId));
  EXPECT_EQ(obj->extensionDictionary(), extDict);
  resbuf* xdata = obj->xData(L"HANDOVER_APP");
  ASSERT_NE(xdata, nullptr);
  ASSERT_NE(xdata->rbnext, nullptr);
  EXPECT_STREQ(xdata->rbnext->resval.rstring, L"kept");
  zcutRelRb(xdata);
  obj->close();
  EXPECT_FALSE(extDict.isErased());

  // The drawing files the new object under the old handle.
  kxp::MemoryDwgFiler filer(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->dwgOutFields(&filer), Zcad::eOk);
  obj->close();
}

TEST_F(HandOverTest, DroppedXDataAndDictionaryAreNotKept) {
  ASSERT_EQ(handOver(false, false), Zcad::eObjectToBeDeleted);
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->xData(L"HANDOVER_APP"), nullptr);
  EXPECT_TRUE(obj->extensionDictionary().isNull());
  obj->close();
  // Nothing owns the old dictionary any more: it is erased, not left over.
  EXPECT_TRUE(extDict.isErased());
}

TEST_F(HandOverTest, RefusalsChangeNothing) {
  KxTestObject* old = nullptr;
  // Open for read only.
  ASSERT_EQ(zcdbOpenObject(old, id, ZcDb::kForRead), Zcad::eOk);
  KxTestObject fresh;
  EXPECT_EQ(old->handOverTo(&fresh), Zcad::eNotOpenForWrite);
  old->close();

  ASSERT_EQ(zcdbOpenObject(old, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(old->handOverTo(nullptr), Zcad::eInvalidInput);
  EXPECT_EQ(old->handOverTo(old), Zcad::eInvalidInput);
  KxTestObject* resident = nullptr;
  ASSERT_EQ(zcdbOpenObject(resident, ownerId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(old->handOverTo(resident), Zcad::eAlreadyInDb);
  resident->close();
  // Undo recording on: the undo record would hold the old class's state.
  db.disableUndoRecording(false);
  EXPECT_EQ(old->handOverTo(&fresh), Zcad::eInvalidContext);
  db.disableUndoRecording(true);
  old->close();

  KxTestObject loose;
  EXPECT_EQ(loose.handOverTo(&fresh), Zcad::eNotInDatabase);

  ASSERT_EQ(zcdbOpenObject(old, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(old->value(), 1);
  EXPECT_EQ(old->ownerId(), ownerId);
  EXPECT_EQ(old->extensionDictionary(), extDict);
  old->close();
  EXPECT_FALSE(fresh.isDatabaseResident());
}

// Two resident objects exchanging their ids: `id` (value 1, with owner,
// reactor, extended data and dictionary) and `otherId` (value 5), with a
// third object referring to `id`.
class SwapIdTest : public HandOverTest {
protected:
  void SetUp() override {
    HandOverTest::SetUp();
    otherId = kxtest::AddTestObject(db, 5, L"other");
    referrerId = kxtest::AddTestObject(db, 0);
    KxTestObject* referrer = nullptr;
    ASSERT_EQ(zcdbOpenObject(referrer, referrerId, ZcDb::kForWrite), Zcad::eOk);
    referrer->setRef(id);
    referrer->close();
  }
  void TearDown() override {
    // The transient reactor stays with the first object, wherever its id went.
    for (ZcDbObjectId oid : {id, otherId}) {
      KxTestObject* obj = nullptr;
      if (zcdbOpenObject(obj, oid, ZcDb::kForRead, true) == Zcad::eOk) {
        obj->removeReactor(&counter);
        obj->close();
      }
    }
  }
  Zcad::ErrorStatus swap(bool swapXData, bool swapExtDict) {
    KxTestObject* obj = nullptr;
    EXPECT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    const Zcad::ErrorStatus es = obj->swapIdWith(otherId, swapXData, swapExtDict);
    obj->close();
    return es;
  }
  int valueOf(ZcDbObjectId oid) {
    KxTestObject* obj = nullptr;
    EXPECT_EQ(zcdbOpenObject(obj, oid, ZcDb::kForRead, true), Zcad::eOk);
    if (obj == nullptr) return -1;
    const int v = obj->value();
    obj->close();
    return v;
  }
  ZcDbObjectId otherId, referrerId;
};

TEST_F(SwapIdTest, ReferencesReachTheOtherObjectAndDataStaysWithTheObjects) {
  const ZcDbHandle handle = id.handle(), otherHandle = otherId.handle();
  ASSERT_EQ(swap(false, false), Zcad::eOk);
  EXPECT_EQ(valueOf(id), 5);
  EXPECT_EQ(valueOf(otherId), 1);
  EXPECT_EQ(id.handle(), handle);
  EXPECT_EQ(otherId.handle(), otherHandle);
  ZcDbObjectId found;
  ASSERT_EQ(db.getZcDbObjectId(found, false, handle), Zcad::eOk);
  EXPECT_EQ(valueOf(found), 5);
  KxTestObject* referrer = nullptr;
  ASSERT_EQ(zcdbOpenObject(referrer, referrerId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(valueOf(referrer->ref()), 5);
  referrer->close();

  // Owner and persistent reactors go with the id; extended data and the
  // dictionary stay with the object, the dictionary owned by its new id.
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->ownerId(), ownerId);
  EXPECT_TRUE(obj->hasPersistentReactor(watcherId));
  EXPECT_EQ(obj->xData(L"HANDOVER_APP"), nullptr);
  EXPECT_TRUE(obj->extensionDictionary().isNull());
  obj->close();
  ASSERT_EQ(zcdbOpenObject(obj, otherId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_FALSE(obj->hasPersistentReactor(watcherId));
  EXPECT_EQ(obj->extensionDictionary(), extDict);
  resbuf* xdata = obj->xData(L"HANDOVER_APP");
  EXPECT_NE(xdata, nullptr);
  zcutRelRb(xdata);
  obj->close();
  ZcDbObject* dict = nullptr;
  ASSERT_EQ(zcdbOpenZcDbObject(dict, extDict, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(dict->ownerId(), otherId);
  dict->close();

  // A second exchange restores everything.
  ASSERT_EQ(swap(false, false), Zcad::eOk);
  EXPECT_EQ(valueOf(id), 1);
  ASSERT_EQ(zcdbOpenZcDbObject(dict, extDict, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(dict->ownerId(), id);
  dict->close();
}

TEST_F(SwapIdTest, ExtendedDataAndDictionaryCanGoWithTheIds) {
  ASSERT_EQ(swap(true, true), Zcad::eOk);
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->value(), 5);
  EXPECT_EQ(obj->extensionDictionary(), extDict);
  resbuf* xdata = obj->xData(L"HANDOVER_APP");
  EXPECT_NE(xdata, nullptr);
  zcutRelRb(xdata);
  obj->close();
  ZcDbObject* dict = nullptr;
  ASSERT_EQ(zcdbOpenZcDbObject(dict, extDict, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(dict->ownerId(), id);
  dict->close();
}

TEST_F(SwapIdTest, RefusalsChangeNothing) {
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->swapIdWith(otherId), Zcad::eNotOpenForWrite);
  obj->close();

  ZcDbDatabase elsewhere;
  const ZcDbObjectId foreign = kxtest::AddTestObject(elsewhere, 9);
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(obj->swapIdWith(ZcDbObjectId::kNull), Zcad::eInvalidInput);
  EXPECT_EQ(obj->swapIdWith(id), Zcad::eInvalidInput);
  EXPECT_EQ(obj->swapIdWith(foreign), Zcad::eWrongDatabase);
  obj->close();

  // The other object open for read elsewhere, then erased.
  KxTestObject* other = nullptr;
  ASSERT_EQ(zcdbOpenObject(other, otherId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_NE(obj->swapIdWith(otherId), Zcad::eOk);
  obj->close();
  other->close();
  ASSERT_EQ(zcdbOpenObject(other, otherId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(other->erase(), Zcad::eOk);
  other->close();
  EXPECT_EQ(swap(false, false), Zcad::eWasErased);

  KxTestObject loose;
  EXPECT_EQ(loose.swapIdWith(id), Zcad::eNotInDatabase);
  EXPECT_EQ(valueOf(id), 1);
  EXPECT_EQ(valueOf(otherId), 5);
}

TEST_F(SwapIdTest, UndoExchangesTheIdsBack) {
  db.disableUndoRecording(false);
  db.undoController().startUndoGroup();
  ASSERT_EQ(swap(false, false), Zcad::eOk);
  // Changed after the exchange, within the same step.
  KxTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->setValue(7);
  obj->close();
  db.undoController().endUndoGroup();
  EXPECT_EQ(valueOf(otherId), 1);

  ASSERT_TRUE(db.undoController().undoLastGroup());
  db.disableUndoRecording(true);
  EXPECT_EQ(valueOf(id), 1);
  EXPECT_EQ(valueOf(otherId), 5);
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->ownerId(), ownerId);
  EXPECT_EQ(obj->extensionDictionary(), extDict);
  obj->close();
}

}  // namespace
