// Deep clone and wblock clone with id translation.
#include <gtest/gtest.h>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/IdMapping.h>
#include <db/ObjectReactor.h>
#include <db/Xrecord.h>

#include "TestObjects.h"

namespace {

// Copies a small object graph and checks how ids inside the copies are rewritten. SetUp builds the
// graph for each test: a folder dictionary under the named objects dictionary holds a parent, the
// parent owns a child and points at a separate target, and the child points back at the parent.
// The tests clone the parent or the folder, look up source ids in the ZcDbIdMapping to find the
// copies, then open those and compare their references. An id with a pair in the mapping is
// expected to become the clone's id, and one without a pair to stay as it was.
class CloneTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxtest::RegisterTestClasses();
    ZcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
    auto* folder = new ZcDbDictionary();
    nod->setAt(L"Folder", folder, folderId);
    nod->close();
    // parent owns child (soft ownership) and points at target (hard pointer).
    target = kxtest::AddTestObject(db, 300, L"target");
    auto* child = new KxTestObject();
    child->setValue(200);
    // The child is added straight to the database before the parent, because setChild needs its
    // id. Its own owner and back reference can only be set after the folder's setAt has given the
    // parent an id.
    db.addZcDbObject(childId, child);
    auto* parent = new KxTestObject();
    parent->setValue(100);
    parent->setText(L"parent");
    parent->setRef(target);
    parent->setChild(childId);
    folder->setAt(L"P", parent, parentId);
    child->setOwnerId(parentId);
    child->setRef(parentId);  // back reference to its owner
    child->close();
    parent->close();
    folder->close();
  }

  // ASSERT macros return nothing and so cannot be used in a function that returns a pointer; a
  // failed open is recorded by EXPECT and the test goes on. The caller closes the object.
  template <class T>
  T* open(ZcDbObjectId id) {
    T* p = nullptr;
    EXPECT_EQ(zcdbOpenObject(p, id, ZcDb::kForRead), Zcad::eOk);
    return p;
  }

  ZcDbDatabase db;
  ZcDbObjectId folderId, parentId, childId, target;
};

TEST_F(CloneTest, DeepCloneCopiesOwnedObjectsAndTranslatesIds) {
  // Counts the copied notifications. It is attached to the source parent alone, so the clone of
  // the child adds nothing and the count is 1, not 2.
  struct Copied : ZcDbObjectReactor {
    int count = 0;
    void copied(const ZcDbObject*, const ZcDbObject*) override { ++count; }
  } copied;
  {
    KxTestObject* p = nullptr;
    ASSERT_EQ(zcdbOpenObject(p, parentId, ZcDb::kForRead), Zcad::eOk);
    p->addReactor(&copied);
    p->close();
  }
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(parentId);
  ASSERT_EQ(db.deepCloneObjects(ids, folderId, map), Zcad::eOk);
  EXPECT_EQ(copied.count, 1);

  // Only the key is filled in. compute looks it up and, when it returns true, has set the clone's
  // id and the flags in the same pair.
  ZcDbIdPair pp(parentId, ZcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pp));
  EXPECT_TRUE(pp.isCloned());
  EXPECT_TRUE(pp.isPrimary());
  ZcDbIdPair cp(childId, ZcDbObjectId(), false);
  ASSERT_TRUE(map.compute(cp));
  // Primary marks the ids that were passed in the array. The child was reached through its owner,
  // so it is cloned but not primary.
  EXPECT_FALSE(cp.isPrimary());
  ZcDbIdPair tp(target, ZcDbObjectId(), false);
  EXPECT_FALSE(map.compute(tp));  // pointed at, not owned: not cloned
  EXPECT_EQ(map.numPairs(), 2);

  KxTestObject* parentClone = open<KxTestObject>(pp.value());
  EXPECT_EQ(parentClone->value(), 100);
  EXPECT_EQ(parentClone->text(), CString(L"parent"));
  EXPECT_EQ(parentClone->ownerId(), folderId);
  EXPECT_EQ(parentClone->ref(), target);        // same drawing: the original target
  EXPECT_EQ(parentClone->child(), cp.value());  // translated to the cloned child
  parentClone->close();
  KxTestObject* childClone = open<KxTestObject>(cp.value());
  EXPECT_EQ(childClone->value(), 200);
  EXPECT_EQ(childClone->ownerId(), pp.value());
  EXPECT_EQ(childClone->ref(), pp.value());  // back reference translated
  childClone->close();
  // The original is untouched.
  KxTestObject* parent = open<KxTestObject>(parentId);
  EXPECT_EQ(parent->child(), childId);
  // The reactor is a local of this test, while the database belongs to the fixture and is
  // destroyed later. Without this call the parent would keep a pointer to a dead object.
  parent->removeReactor(&copied);
  parent->close();
}

TEST_F(CloneTest, WblockCloneIntoAnotherDrawing) {
  ZcDbDatabase dest;
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(parentId);
  // The destination drawing makes the call, and the owner given is its own named objects
  // dictionary, since an owner in the source drawing would tie the clone back to it.
  ASSERT_EQ(dest.wblockCloneObjects(ids, dest.namedObjectsDictionaryId(), map, ZcDb::kDrcIgnore), Zcad::eOk);
  ZcDbIdPair pp(parentId, ZcDbObjectId(), false);
  ZcDbIdPair cp(childId, ZcDbObjectId(), false);
  ZcDbIdPair tp(target, ZcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pp));
  ASSERT_TRUE(map.compute(cp));
  ASSERT_TRUE(map.compute(tp));  // hard pointers are followed
  EXPECT_EQ(pp.value().database(), &dest);
  KxTestObject* parentClone = open<KxTestObject>(pp.value());
  // Unlike the clone within one drawing, where ref() keeps the original target, this one must lead
  // to the target's copy, because the original lives in the source database.
  EXPECT_EQ(parentClone->ref(), tp.value());
  EXPECT_EQ(parentClone->child(), cp.value());
  EXPECT_EQ(parentClone->ownerId(), dest.namedObjectsDictionaryId());
  parentClone->close();
  KxTestObject* targetClone = open<KxTestObject>(tp.value());
  EXPECT_EQ(targetClone->text(), CString(L"target"));
  // Its owner was not cloned: no reference back into the source drawing.
  EXPECT_TRUE(targetClone->ownerId().isNull() || targetClone->ownerId().database() == &dest);
  targetClone->close();
}

TEST_F(CloneTest, DeferredTranslationAndCountHardReferences) {
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(parentId);
  // The last argument defers the translation: the objects are copied and the pairs recorded, but
  // the copies still hold the source ids. The mapping must therefore live on until
  // translateClonedIds has used it.
  ASSERT_EQ(db.deepCloneObjects(ids, folderId, map, true), Zcad::eOk);
  ZcDbIdPair pp(parentId, ZcDbObjectId(), false);
  ZcDbIdPair cp(childId, ZcDbObjectId(), false);
  map.compute(pp);
  map.compute(cp);
  KxTestObject* clone = open<KxTestObject>(pp.value());
  EXPECT_EQ(clone->child(), childId);  // not yet translated
  clone->close();
  ASSERT_EQ(db.translateClonedIds(map), Zcad::eOk);
  clone = open<KxTestObject>(pp.value());
  EXPECT_EQ(clone->child(), cp.value());
  clone->close();

  // The target is referenced by hard pointer from the parent and its clone.
  ZcDbObjectIdArray query;
  query.append(target);
  query.append(childId);
  // Each count belongs to the id at the same position of the query, so counts[0] is for the target
  // and counts[1] for the child.
  std::uint32_t counts[2] = {0, 0};
  ASSERT_EQ(db.countHardReferences(query, counts), Zcad::eOk);
  // The target has no pair in the mapping, so translation left the clone's pointer on the
  // original: one reference from the parent and one from its clone make 2.
  EXPECT_EQ(counts[0], 2u);
  EXPECT_EQ(counts[1], 0u);  // soft ownership is not a hard reference
}

TEST_F(CloneTest, DictionariesAndExtensionDictionariesAreClonedWithTheirOwner) {
  // The parent gets an extension dictionary with an xrecord.
  KxTestObject* parent = nullptr;
  ASSERT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(parent->createExtensionDictionary(), Zcad::eOk);
  const ZcDbObjectId ext = parent->extensionDictionary();
  parent->close();
  ZcDbDictionary* dict = nullptr;
  ASSERT_EQ(zcdbOpenObject(dict, ext, ZcDb::kForWrite), Zcad::eOk);
  auto* xr = new ZcDbXrecord();
  ZcDbObjectId xrId;
  dict->setAt(L"Data", xr, xrId);
  xr->close();
  dict->close();

  // Cloning the folder dictionary clones its entry, and the entry's own
  // extension dictionary with its xrecord.
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(folderId);
  ASSERT_EQ(db.deepCloneObjects(ids, db.namedObjectsDictionaryId(), map), Zcad::eOk);
  ZcDbIdPair fp(folderId, ZcDbObjectId(), false), pp(parentId, ZcDbObjectId(), false),
      ep(ext, ZcDbObjectId(), false), xp(xrId, ZcDbObjectId(), false);
  // Only folderId was passed in, yet the entry, its extension dictionary and the xrecord must have
  // pairs too. That shows ownership being followed three levels down.
  ASSERT_TRUE(map.compute(fp) && map.compute(pp) && map.compute(ep) && map.compute(xp));
  ZcDbDictionary* folderClone = open<ZcDbDictionary>(fp.value());
  ZcDbObjectId entry;
  ASSERT_EQ(folderClone->getAt(L"P", entry), Zcad::eOk);
  // The key is kept, but the id stored under it must be the clone's. An untranslated entry would
  // still give parentId here.
  EXPECT_EQ(entry, pp.value());
  folderClone->close();
  KxTestObject* parentClone = open<KxTestObject>(pp.value());
  EXPECT_EQ(parentClone->extensionDictionary(), ep.value());
  EXPECT_EQ(parentClone->ownerId(), fp.value());
  parentClone->close();
  ZcDbDictionary* extClone = open<ZcDbDictionary>(ep.value());
  EXPECT_EQ(extClone->ownerId(), pp.value());
  // The key was stored as "Data"; looking it up in lower case also checks that the cloned
  // dictionary still ignores case.
  ASSERT_EQ(extClone->getAt(L"data", entry), Zcad::eOk);
  EXPECT_EQ(entry, xp.value());
  extClone->close();
}

}  // namespace
