// The object tree node: entries, ownership, erase cascade, sorting, filing.
#include <appearance/KxDbStationDataSet.h>
#include <appearance/KxDbTreeNode.h>

#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/IdMapping.h>
#include <db/MemoryDwgFiler.h>
#include <db/Xrecord.h>

#include "AppearanceTestSupport.h"

#include <algorithm>

namespace {

class TreeNodeTest : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    root = AddNode(L"Root");
  }

  ZcDbObjectId Add(ZcDbObject* obj) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, obj), Zcad::eOk);
    obj->close();
    return id;
  }
  ZcDbObjectId AddNode(const wchar_t* caption) { return Add(new KxDbTreeNode(CString(caption), 0)); }
  ZcDbObjectId AddXrecord() { return Add(new ZcDbXrecord()); }

  // Opens a node for write for the length of a scope.
  struct Open {
    KxDbTreeNode* node = nullptr;
    Open(ZcDbObjectId id, ZcDb::OpenMode mode = ZcDb::kForWrite, bool erased = false) {
      EXPECT_EQ(zcdbOpenObject(node, id, mode, erased), Zcad::eOk);
    }
    ~Open() {
      if (node != nullptr) node->close();
    }
    KxDbTreeNode* operator->() { return node; }
  };

  static std::vector<std::wstring> Keys(KxDbTreeNode* node, int sort = 0) {
    CStringArray keys;
    node->getKeyArray(keys, sort);
    std::vector<std::wstring> out;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.emplace_back(keys[i].GetString());
    return out;
  }

  ZcDbObjectId root;
};

TEST_F(TreeNodeTest, CreateFindsKeysWithoutRegardToCaseAndOwnsWhatItMakes) {
  Open node(root);
  const ZcDbObjectId child = node->create(CString(L"Alpha"), CString(L"Caption A"), 7, 1, -1);
  ASSERT_FALSE(child.isNull());
  EXPECT_EQ(node->create(CString(L"ALPHA"), CString(L"other"), 0, 0, -1), child);
  EXPECT_EQ(node->count(), 1);
  bool owned = false;
  EXPECT_EQ(node->getObjectReferenceType(child, owned), 1);
  EXPECT_TRUE(owned);
  // Inserted before a position; an impossible index adds no entry.
  const ZcDbObjectId first = node->create(CString(L"Zero"), CString(L"Z"), 0, 0, 0);
  EXPECT_EQ(node->index(CString(L"zero")), 0);
  node->create(CString(L"Lost"), CString(L"L"), 0, 0, 5);
  EXPECT_EQ(node->count(), 2);
  EXPECT_EQ(node->at(0), first);

  Open made(child, ZcDb::kForRead);
  EXPECT_EQ(made->key(), CString(L"Alpha"));
  EXPECT_EQ(made->caption(), CString(L"Caption A"));
  EXPECT_EQ(made->data(), 7);
  EXPECT_EQ(made->needSort(), 1);
  EXPECT_EQ(made->ownerId(), root);
}

TEST_F(TreeNodeTest, SetAtAndReferencesKeepPositionsAndKinds) {
  const ZcDbObjectId a = AddXrecord(), b = AddXrecord(), c = AddNode(L"C"), d = AddXrecord();
  Open node(root);
  EXPECT_EQ(node->setAt(CString(L"a"), a, true), 0);
  EXPECT_EQ(node->setAtReference(CString(L"b"), b), 1);
  EXPECT_EQ(node->setAt(CString(L"c"), c, true), 2);
  // Replacing an owned entry's id keeps its index and kind.
  EXPECT_EQ(node->setAt(CString(L"A"), d, false), 0);
  bool owned = false;
  EXPECT_EQ(node->getObjectReferenceType(d, owned), 1);
  EXPECT_TRUE(owned);
  EXPECT_EQ(node->isObjectExist(a), 0);
  // A reference entry replacing an owned one turns it into a reference.
  EXPECT_EQ(node->setAtReference(CString(L"C"), c), 2);
  EXPECT_EQ(node->getObjectReferenceType(c, owned), 1);
  EXPECT_FALSE(owned);
  EXPECT_EQ(node->getObjectReferenceType(a, owned), 0);
  {
    // The owner flag made the node the child's owner and gave it the key.
    Open child(c, ZcDb::kForRead);
    EXPECT_EQ(child->ownerId(), root);
    EXPECT_EQ(child->key(), CString(L"c"));
  }
  ZcDbObjectId found;
  EXPECT_EQ(node->at(CString(L"B"), found), 1);
  EXPECT_EQ(found, b);
  EXPECT_EQ(node->at(CString(L"missing"), found), 0);
  EXPECT_EQ(found, b);  // untouched
  EXPECT_TRUE(node->at(CString(L"missing")).isNull());
  EXPECT_TRUE(node->at(99).isNull());

  node->renameKey(CString(L"B"), CString(L"bee"));
  node->moveKey(CString(L"C"), 0);
  EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"C", L"a", L"bee"}));
  node->moveKey(CString(L"bee"), 7);  // outside the list: dropped
  EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"C", L"a"}));
  node->remove(d);
  node->remove(CString(L"nothing"));
  node->removeAt(5);
  EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"C"}));
  node->removeAll();
  EXPECT_EQ(node->count(), 0);
}

TEST_F(TreeNodeTest, SortingOrdersKeysWithoutRegardToCaseAndCarriesIds) {
  const ZcDbObjectId b = AddXrecord(), a = AddXrecord(), c = AddXrecord();
  Open node(root);
  node->setAtReference(CString(L"b"), b);
  node->setAtReference(CString(L"A"), a);
  node->setAtReference(CString(L"c"), c);
  ZcDbObjectIdArray ids;
  node->getObjectArray(ids, 1);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(ids[0], a);
  EXPECT_EQ(ids[1], b);
  EXPECT_EQ(ids[2], c);
  EXPECT_EQ(Keys(node.node, 1), (std::vector<std::wstring>{L"A", L"b", L"c"}));
  // The node itself keeps insertion order.
  EXPECT_EQ(Keys(node.node, 0), (std::vector<std::wstring>{L"b", L"A", L"c"}));
}

TEST_F(TreeNodeTest, GetAllObjectsWalksChildNodes) {
  const ZcDbObjectId x = AddXrecord(), y = AddXrecord();
  ZcDbObjectId child;
  {
    Open node(root);
    node->setAtReference(CString(L"x"), x);
    child = node->create(CString(L"child"), CString(L"child"));
  }
  {
    Open node(child);
    node->setAtReference(CString(L"y"), y);
  }
  Open node(root, ZcDb::kForRead);
  ZcDbObjectIdArray all;
  node->getAllObjects(all, 1);  // the walk alone; a child node lists its entries twice
  ASSERT_EQ(all.length(), 3);
  EXPECT_EQ(all[0], x);
  EXPECT_EQ(all[1], y);
  EXPECT_EQ(all[2], y);
  ZcDbObjectIdArray withEntries;
  node->getAllObjects(withEntries, 0);
  EXPECT_TRUE(withEntries.contains(child));
  EXPECT_TRUE(withEntries.contains(y));
}

TEST_F(TreeNodeTest, EraseTakesOwnedChildrenAlongAndUneraseBringsThemBack) {
  ZcDbObjectId parent, n1, n2, style, referenced = AddXrecord();
  {
    Open top(root);
    parent = top->create(CString(L"Parent"), CString(L"P"));
    top->create(CString(L"Sibling"), CString(L"S"));
  }
  {
    Open node(parent);
    n1 = node->create(CString(L"n1"), CString(L"1"));
    n2 = node->create(CString(L"n2"), CString(L"2"));
    auto* set = new KxDbStationDataSet();
    style = Add(set);
    node->setAt(CString(L"set"), style, true);
    node->setAtReference(CString(L"ref"), referenced);
  }
  {
    Open node(parent);
    ASSERT_EQ(node->erase(), Zcad::eOk);
  }
  EXPECT_TRUE(n1.isErased());
  EXPECT_TRUE(n2.isErased());
  EXPECT_TRUE(style.isErased());
  EXPECT_FALSE(referenced.isErased());  // a reference is not the node's
  {
    Open top(root, ZcDb::kForRead);
    EXPECT_EQ(top->isObjectExist(parent), 0);
    EXPECT_EQ(top->count(), 1);
  }
  {
    Open node(parent, ZcDb::kForWrite, true);
    ASSERT_EQ(node->erase(false), Zcad::eOk);
    // The children's entries were never taken out of the erased node.
    EXPECT_EQ(node->count(), 4);
  }
  EXPECT_FALSE(n1.isErased());
  EXPECT_FALSE(style.isErased());
  Open top(root, ZcDb::kForRead);
  EXPECT_EQ(Keys(top.node), (std::vector<std::wstring>{L"Sibling", L"Parent"}));
}

TEST_F(TreeNodeTest, DeepCloneCopiesOwnedEntriesAndKeepsReferences) {
  const ZcDbObjectId outside = AddXrecord(), storage = AddXrecord();
  ZcDbObjectId folder, owned;
  {
    Open node(root);
    folder = node->create(CString(L"Folder"), CString(L"F"));
  }
  {
    Open node(folder);
    owned = node->create(CString(L"Inner"), CString(L"I"));
    node->setAtReference(CString(L"Outside"), outside);
    node->setExpressionStorageId(storage);
  }
  ZcDbIdMapping map;
  ZcDbObjectIdArray ids;
  ids.append(folder);
  ASSERT_EQ(db->deepCloneObjects(ids, root, map), Zcad::eOk);
  ZcDbIdPair pair(folder, ZcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  Open clone(pair.value(), ZcDb::kForRead);
  ASSERT_EQ(clone->count(), 2);
  const ZcDbObjectId innerCopy = clone->at(CString(L"Inner"));
  EXPECT_NE(innerCopy, owned);
  EXPECT_FALSE(innerCopy.isNull());
  EXPECT_EQ(clone->at(CString(L"Outside")), outside);
  EXPECT_NE(clone->expressionStorageId(), storage);
  EXPECT_FALSE(clone->expressionStorageId().isNull());
  Open inner(innerCopy, ZcDb::kForRead);
  EXPECT_EQ(inner->ownerId(), pair.value());
  EXPECT_EQ(inner->caption(), CString(L"I"));
}

TEST_F(TreeNodeTest, FilingRoundTripAndVersions) {
  const ZcDbObjectId owned = AddNode(L"owned"), ref = AddXrecord(), storage = AddXrecord();
  Open node(root);
  node->setKey(CString(L"own key"));
  node->setData(-12);
  node->setNeedSort(1);
  node->setAt(CString(L"Owned"), owned, true);
  node->setAtReference(CString(L"Ref"), ref);
  node->setAtReference(CString(L"Gone"), ZcDbObjectId::kNull);  // dropped at reading
  node->setExpressionStorageId(storage);
  const std::vector<std::uint8_t> bytes = sttest::Filed(*node.node);

  KxDbTreeNode copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, bytes), Zcad::eOk);
  EXPECT_EQ(copy.key(), CString(L"own key"));
  EXPECT_EQ(copy.caption(), CString(L"Root"));
  EXPECT_EQ(copy.data(), -12);
  EXPECT_EQ(copy.needSort(), 1);
  ASSERT_EQ(copy.count(), 2);
  bool isOwned = false;
  EXPECT_EQ(copy.getObjectReferenceType(owned, isOwned), 1);
  EXPECT_TRUE(isOwned);
  EXPECT_EQ(copy.getObjectReferenceType(ref, isOwned), 1);
  EXPECT_FALSE(isOwned);
  EXPECT_EQ(copy.expressionStorageId(), storage);

  // Hand-made records of older and newer versions.
  auto record = [&](std::uint32_t version, bool withStorage) {
    kxp::MemoryDwgFiler out;
    node->ZcDbObject::dwgOutFields(&out);
    out.writeUInt32(version);
    out.writeString(CString(L"k"));
    out.writeString(CString(L"cap"));
    out.writeInt32(3);
    out.writeBoolean(0);
    out.writeInt32(1);
    out.writeString(CString(L"e"));
    out.writeBoolean(0);
    out.writeSoftPointerId(ref);
    if (withStorage) out.writeHardOwnershipId(storage);
    return out.buffer();
  };
  KxDbTreeNode v5;
  ASSERT_EQ(kxp::testing::readBytesInto(v5, record(5, false)), Zcad::eOk);
  EXPECT_EQ(v5.caption(), CString(L"cap"));
  EXPECT_EQ(v5.count(), 1);
  EXPECT_TRUE(v5.expressionStorageId().isNull());

  struct Case {
    std::uint32_t version;
    Zcad::ErrorStatus status;
  };
  for (const Case& c : {Case{42, Zcad::eMakeMeProxy}, Case{1, Zcad::eMakeMeProxy}, Case{0, Zcad::eOk}}) {
    KxDbTreeNode probe(CString(L"untouched"), 5);
    EXPECT_EQ(kxp::testing::readBytesInto(probe, record(c.version, true)), c.status) << c.version;
    // Version 0 and refused versions read nothing beyond the version.
    EXPECT_EQ(probe.caption(), CString(L"untouched")) << c.version;
    EXPECT_EQ(probe.count(), 0);
  }
}

// A child erased by itself (any class but a node or a style) keeps its entry
// in the session, for its unerase; a drawing file holds no erased object, so
// the save leaves its entry out, and the drawing read saves the same bytes.
TEST_F(TreeNodeTest, AnErasedChildsEntryIsDroppedWhenTheDrawingIsRead) {
  const ZcDbObjectId kid = AddNode(L"kid"), note = AddXrecord(), link = AddXrecord();
  {
    Open node(root);
    node->setAt(CString(L"Kid"), kid, true);
    node->setAt(CString(L"Note"), note, true);
    node->setAtReference(CString(L"Link"), link);
  }
  for (const ZcDbObjectId& id : {note, link}) {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(obj->erase(), Zcad::eOk);
    obj->close();
  }
  {
    Open node(root, ZcDb::kForRead);
    EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"Kid", L"Note", L"Link"}));
    // An in-session copy keeps the entries.
    KxDbTreeNode copy;
    ASSERT_EQ(kxp::testing::readBytesInto(copy, sttest::Filed(*node.node)), Zcad::eOk);
    EXPECT_EQ(Keys(&copy), (std::vector<std::wstring>{L"Kid", L"Note", L"Link"}));
  }
  std::vector<std::uint8_t> first, second;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, first, kxp::DrawingPacking::kStored), Zcad::eOk);
  ZcDbDatabase read(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(read, first.data(), first.size()), Zcad::eOk);
  ZcDbObjectId readRoot;
  ASSERT_EQ(read.getZcDbObjectId(readRoot, false, root.handle()), Zcad::eOk);
  {
    Open node(readRoot, ZcDb::kForRead);
    EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"Kid"}));
  }
  // What was read saves and reads back alike.
  ASSERT_EQ(kxp::WriteDrawingBytes(read, second, kxp::DrawingPacking::kStored), Zcad::eOk);
  EXPECT_TRUE(first == second) << first.size() << " bytes, then " << second.size();
  ZcDbDatabase reread(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(reread, second.data(), second.size()), Zcad::eOk);
  ASSERT_EQ(reread.getZcDbObjectId(readRoot, false, root.handle()), Zcad::eOk);
  {
    Open node(readRoot, ZcDb::kForRead);
    EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"Kid"}));
  }
}

// A drawing file of an earlier save may hold an erased object (its record
// flagged erased), which reads as erased with the entry naming it. The first
// save of the drawing read leaves that entry out, as a save does when the
// child is erased in the session: from the first save on the bytes stay the
// same, and they are those of the drawing whose child was erased here.
TEST_F(TreeNodeTest, ADrawingReadWithAnErasedChildSavesAlikeFromTheFirstSave) {
  const ZcDbObjectId kid = AddNode(L"kid"), marked = AddNode(L"marked erased in the file");
  {
    Open node(root);
    node->setAt(CString(L"Kid"), kid, true);
    node->setAt(CString(L"Marked"), marked, true);
  }
  std::vector<std::uint8_t> file;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, file, kxp::DrawingPacking::kStored), Zcad::eOk);
  // The child's record in the unpacked body: its flags byte and a one-byte
  // size come right before its filed bytes, which its caption makes unique.
  std::vector<std::uint8_t> filed;
  {
    Open child(marked, ZcDb::kForRead);
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, db);
    ASSERT_EQ(child->dwgOut(&out), Zcad::eOk);
    filed = out.buffer();
  }
  ASSERT_LT(filed.size(), 128u);
  const auto found = std::search(file.begin(), file.end(), filed.begin(), filed.end());
  ASSERT_NE(found, file.end());
  ASSERT_EQ(std::search(found + 1, file.end(), filed.begin(), filed.end()), file.end());
  const std::size_t flags = static_cast<std::size_t>(found - file.begin()) - 2;
  ASSERT_EQ(file[flags], 0u);
  ASSERT_EQ(file[flags + 1], filed.size());
  file[flags] = 1;  // erased
  const std::uint32_t crc = kxp::DrawingChecksum(file.data(), file.size() - 4);
  for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));

  ZcDbDatabase read(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(read, file.data(), file.size()), Zcad::eOk);
  ZcDbObjectId readRoot, readMarked;
  ASSERT_EQ(read.getZcDbObjectId(readRoot, false, root.handle()), Zcad::eOk);
  ASSERT_EQ(read.getZcDbObjectId(readMarked, false, marked.handle()), Zcad::eOk);
  EXPECT_TRUE(readMarked.isErased());
  {
    Open node(readRoot, ZcDb::kForRead);
    EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"Kid", L"Marked"}));
  }
  std::vector<std::uint8_t> first, second;
  ASSERT_EQ(kxp::WriteDrawingBytes(read, first, kxp::DrawingPacking::kStored), Zcad::eOk);
  ZcDbDatabase reread(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(reread, first.data(), first.size()), Zcad::eOk);
  ASSERT_EQ(kxp::WriteDrawingBytes(reread, second, kxp::DrawingPacking::kStored), Zcad::eOk);
  EXPECT_TRUE(first == second) << first.size() << " bytes, then " << second.size();

  {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, marked, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(obj->erase(), Zcad::eOk);
    obj->close();
  }
  std::vector<std::uint8_t> erasedHere;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, erasedHere, kxp::DrawingPacking::kStored), Zcad::eOk);
  EXPECT_TRUE(first == erasedHere) << first.size() << " bytes against " << erasedHere.size();
}

TEST_F(TreeNodeTest, CorruptedRecordsFailCleanly) {
  const ZcDbObjectId a = AddXrecord(), b = AddXrecord();
  Open node(root);
  node->setAtReference(CString(L"a"), a);
  node->setAt(CString(L"b"), b, false);
  const std::vector<std::uint8_t> good = sttest::Filed(*node.node);
  // Every truncation fails; the reader keeps what it read, never more
  // entries than were filed, and files again.
  for (std::size_t len = 0; len < good.size(); ++len) {
    KxDbTreeNode reader(CString(L"keep"), 1);
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_NE(kxp::testing::readBytesInto(reader, cut), Zcad::eOk) << len;
    EXPECT_LE(reader.count(), 2) << len;
    (void)sttest::Filed(reader);
  }
  const auto [ok, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bad) {
    KxDbTreeNode reader;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(reader, bad);
    if (es == Zcad::eOk) (void)sttest::Filed(reader);  // what was read files again
    return es;
  });
  EXPECT_GT(ok, 0);
  EXPECT_GT(refused, 0);
}

// The record holds every entry: the count is the number of entries, and an
// entry with a null id is filed too (the reader drops it). The expected bytes
// are built field by field.
TEST_F(TreeNodeTest, EveryEntryIsFiledAndTheCountIsTheEntryCount) {
  const ZcDbObjectId storage = AddXrecord(), kept = AddXrecord();
  Open node(root);
  node->setAtReference(CString(L"Gone"), ZcDbObjectId::kNull);
  node->setAt(CString(L"Kept"), kept, false);
  node->setExpressionStorageId(storage);
  kxp::MemoryDwgFiler out;
  node->ZcDbObject::dwgOutFields(&out);
  out.writeUInt32(41);
  out.writeString(CString());
  out.writeString(CString(L"Root"));
  out.writeInt32(0);
  out.writeBoolean(0);
  out.writeInt32(2);
  out.writeString(CString(L"Gone"));
  out.writeBoolean(0);
  out.writeSoftPointerId(ZcDbObjectId::kNull);
  out.writeString(CString(L"Kept"));
  out.writeBoolean(1);
  out.writeSoftOwnershipId(kept);
  out.writeHardOwnershipId(storage);
  EXPECT_TRUE(sttest::Filed(*node.node) == out.buffer());
  KxDbTreeNode back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, out.buffer()), Zcad::eOk);
  EXPECT_EQ(Keys(&back), (std::vector<std::wstring>{L"Kept"}));
}

// A node outside a database has no database to add a child to: `create`
// gives the null id and adds no entry instead of crashing.
TEST_F(TreeNodeTest, CreateOnANodeOutsideADatabaseMakesNothing) {
  KxDbTreeNode loose(CString(L"loose"), 0);
  EXPECT_TRUE(loose.create(CString(L"child"), CString(L"Child"), 0, 0, -1).isNull());
  EXPECT_EQ(loose.count(), 0);
}

// A node that lists itself: the walk lists the node's ids, then each entry
// that is not a node again, and skips itself instead of descending into
// itself forever.
TEST_F(TreeNodeTest, AllObjectsOfANodeListingItselfEnds) {
  const ZcDbObjectId other = AddXrecord();
  {
    Open node(root);
    node->setAtReference(CString(L"self"), root);
    node->setAtReference(CString(L"other"), other);
  }
  Open node(root, ZcDb::kForRead);
  ZcDbObjectIdArray ids;
  node->getAllObjects(ids, 0);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(ids[0], root);
  EXPECT_EQ(ids[1], other);
  EXPECT_EQ(ids[2], other);
}

// Looking up a key answers 1 and the id for any entry, the first one too.
TEST_F(TreeNodeTest, KeyLookupAnswersOneForEveryEntry) {
  const ZcDbObjectId first = AddXrecord(), second = AddXrecord();
  Open node(root);
  node->setAt(CString(L"First"), first, false);
  node->setAtReference(CString(L"Second"), second);
  for (const auto& [key, expected] : {std::pair{L"first", first}, std::pair{L"SECOND", second}}) {
    ZcDbObjectId id;
    EXPECT_EQ(node->at(CString(key), id), 1);
    EXPECT_EQ(id, expected);
  }
  ZcDbObjectId untouched = first;
  EXPECT_EQ(node->at(CString(L"none"), untouched), 0);
  EXPECT_EQ(untouched, first);
}

// An index far outside the entries (a value from damaged data): reading
// gives the null id and leaves the outputs alone, writing changes nothing,
// instead of reading or writing far past the arrays (a crash).
TEST_F(TreeNodeTest, AnIndexOutsideTheEntriesReadsAndWritesNothing) {
  const ZcDbObjectId only = AddXrecord();
  Open node(root);
  node->setAtReference(CString(L"Only"), only);
  for (const int index : {1 << 28, -(1 << 28)}) {
    EXPECT_TRUE(node->at(index).isNull()) << index;
    CString key(L"kept");
    ZcDbObjectId id = only;
    node->at(index, key, id);
    EXPECT_EQ(key, CString(L"kept")) << index;
    EXPECT_EQ(id, only) << index;
    node->setAtKey(index, CString(L"written"));
    EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"Only"})) << index;
  }
}

// The new place is an index of the list without the moved entry; an index
// outside it drops the entry.
TEST_F(TreeNodeTest, MovedEntriesTakeAPlaceOfTheShortenedList) {
  const ZcDbObjectId a = AddXrecord(), b = AddXrecord(), c = AddXrecord();
  Open node(root);
  node->setAtReference(CString(L"A"), a);
  node->setAtReference(CString(L"B"), b);
  node->setAtReference(CString(L"C"), c);
  node->moveKey(CString(L"a"), 1);
  EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"B", L"a", L"C"}));
  EXPECT_EQ(node->at(1), a);
  node->moveKey(CString(L"a"), 2);
  EXPECT_EQ(Keys(node.node), (std::vector<std::wstring>{L"B", L"C"}));
}

}  // namespace
