// Dictionaries, xrecords and their round trips through the filers.
#include <gtest/gtest.h>

#include <vector>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DictionaryIterator.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>

#include "TestObjects.h"

namespace {

// Exercises dictionaries and xrecords in a live database and through the DWG and DXF filers.
// Objects are created with new and handed to setAt, which gives them an id and an owner but leaves
// them open, so each test closes them before reopening them by id. The round trips write an
// object's fields to a memory filer, read them into a fresh object on the stack and compare the
// two. Erasing, replacing and removing an entry have different effects on the object behind it,
// and the tests check that through its id.
class DictionaryTest : public ::testing::Test {
protected:
  void SetUp() override { kxtest::RegisterTestClasses(); }
  ZcDbDatabase db;
};

TEST_F(DictionaryTest, NewDatabaseHasNamedObjectsDictionary) {
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(nod->objectId(), db.namedObjectsDictionaryId());
  nod->close();
}

TEST_F(DictionaryTest, SetAtGetAtRemoveAndCaseInsensitiveKeys) {
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  auto* sub = new ZcDbDictionary();
  ZcDbObjectId subId;
  ASSERT_EQ(nod->setAt(L"ARDENTA", sub, subId), Zcad::eOk);
  EXPECT_EQ(sub->ownerId(), nod->objectId());
  auto* xr = new ZcDbXrecord();
  ZcDbObjectId xrId;
  ASSERT_EQ(sub->setAt(L"Общие", xr, xrId), Zcad::eOk);
  xr->close();
  sub->close();

  ZcDbObjectId found;
  EXPECT_EQ(nod->getAt(L"ardenta", found), Zcad::eOk);
  EXPECT_EQ(found, subId);
  EXPECT_TRUE(nod->has(L"Ardenta"));
  EXPECT_TRUE(nod->has(subId));
  EXPECT_EQ(nod->getAt(L"missing", found), Zcad::eKeyNotFound);
  // It lives on the stack, so it would be destroyed twice if a refused setAt still gave it to the
  // database.
  ZcDbXrecord unnamed;  // a refused object stays the caller's
  EXPECT_EQ(nod->setAt(L"", &unnamed, found), Zcad::eInvalidKey);
  EXPECT_FALSE(unnamed.isDatabaseResident());
  CString name;
  ASSERT_EQ(nod->nameAt(subId, name), Zcad::eOk);
  EXPECT_EQ(name, CString(L"ARDENTA"));  // stored with its case
  nod->close();

  // Cyrillic keys fold too.
  ZcDbDictionary* d = nullptr;
  ASSERT_EQ(zcdbOpenObject(d, subId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(d->getAt(L"ОБЩИЕ", found), Zcad::eOk);
  EXPECT_EQ(found, xrId);
  // Rename, refused duplicate, remove.
  auto* other = new ZcDbXrecord();
  ZcDbObjectId otherId;
  ASSERT_EQ(d->setAt(L"Other", other, otherId), Zcad::eOk);
  other->close();
  // The new name differs from the existing key "Общие" only in case, so it would be a duplicate.
  // setName reports this as false, not as an error status.
  EXPECT_FALSE(d->setName(L"Other", L"общие"));
  EXPECT_TRUE(d->setName(L"Other", L"Renamed"));
  EXPECT_TRUE(d->has(L"RENAMED"));
  ZcDbObjectId removed;
  ASSERT_EQ(d->remove(L"renamed", removed), Zcad::eOk);
  EXPECT_EQ(removed, otherId);
  EXPECT_EQ(d->remove(L"renamed"), Zcad::eKeyNotFound);
  // Only the xrecord under "Общие" is left; the failed second remove took nothing away.
  EXPECT_EQ(d->numEntries(), 1u);
  d->close();
  ZcDbObject* o = nullptr;
  ASSERT_EQ(zcdbOpenObject(o, otherId, ZcDb::kForRead), Zcad::eOk);  // removed, not erased
  EXPECT_TRUE(o->ownerId().isNull());
  o->close();
}

TEST_F(DictionaryTest, ReplacingAnEntryErasesTheOldObject) {
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  auto* first = new ZcDbXrecord();
  ZcDbObjectId firstId, secondId;
  ASSERT_EQ(nod->setAt(L"KEY", first, firstId), Zcad::eOk);
  first->close();
  auto* second = new ZcDbXrecord();
  // The key differs only in case, so this replaces the entry instead of adding a second one. The
  // old object is erased, unlike one taken out with remove, which lives on without an owner.
  ASSERT_EQ(nod->setAt(L"key", second, secondId), Zcad::eOk);
  second->close();
  nod->close();
  EXPECT_TRUE(firstId.isErased());
  EXPECT_FALSE(secondId.isErased());
}

TEST_F(DictionaryTest, IterationInKeyOrderAndErasingCascades) {
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  auto* dict = new ZcDbDictionary();
  ZcDbObjectId dictId;
  nod->setAt(L"D", dict, dictId);
  nod->close();
  std::vector<ZcDbObjectId> ids;
  // The keys go in out of order and in mixed case. Sorted by plain character code, "C" (67) would
  // come before "a" (97); the expected order a, b, C shows that case is ignored in sorting too.
  for (const wchar_t* key : {L"b", L"C", L"a"}) {
    auto* x = new ZcDbXrecord();
    ZcDbObjectId id;
    dict->setAt(key, x, id);
    x->close();
    ids.push_back(id);
  }
  auto* nested = new ZcDbDictionary();
  ZcDbObjectId nestedId;
  dict->setAt(L"nested", nested, nestedId);
  auto* deep = new ZcDbXrecord();
  ZcDbObjectId deepId;
  nested->setAt(L"deep", deep, deepId);
  deep->close();
  nested->close();

  std::vector<std::wstring> names;
  ZcDbDictionaryIterator* it = dict->newIterator();
  for (; !it->done(); it->next()) names.push_back(it->name());
  // The iterator belongs to the caller and is deleted before the dictionary is erased.
  delete it;
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"C", L"nested"}));

  // Only the outer dictionary is erased here, yet its entries, the nested dictionary and the
  // xrecord inside that one must all follow.
  ASSERT_EQ(dict->erase(), Zcad::eOk);
  dict->close();
  for (const ZcDbObjectId& id : ids) EXPECT_TRUE(id.isErased());
  EXPECT_TRUE(nestedId.isErased());
  EXPECT_TRUE(deepId.isErased());

  // The last argument lets an erased object be opened. erase(false) then brings the dictionary
  // back, and the deepest xrecord is checked because it is restored only if the whole chain is.
  ASSERT_EQ(zcdbOpenObject(dict, dictId, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(dict->erase(false), Zcad::eOk);
  dict->close();
  EXPECT_FALSE(deepId.isErased());
}

// Builds one item for each kind of value an xrecord can file here; the caller releases the chain
// with zcutRelRb. The values are awkward on purpose: 1 << 40 does not fit in 32 bits, 1e-300 would
// become zero as a float, and the binary data has a zero byte inside it. The closing 0 ends the
// argument list.
resbuf* sampleChain(ZcDbObjectId ref) {
  ads_name name;
  zcdbGetZdsName(name, ref);
  const ads_point pt = {1.5, -2.25, 1e-300};
  const char bytes[] = {0, 1, 2, 3, static_cast<char>(0xFF)};
  ads_binary bin{static_cast<short>(sizeof bytes), const_cast<char*>(bytes)};
  return zcutBuildList(1, L"Имя", 10, pt, 40, 3.141592653589793, 70, 7, 90, 123456, 160, std::int64_t(1) << 40,
                       290, 1, 310, &bin, 330, name, 340, name, 1000, L"x", 0);
}

TEST_F(DictionaryTest, XrecordDataRoundTripsThroughDwgAndDxfFilers) {
  const ZcDbObjectId target = kxtest::AddTestObject(db, 1);
  auto* xr = new ZcDbXrecord();
  ZcDbObjectId xrId;
  db.addZcDbObject(xrId, xr);
  resbuf* chain = sampleChain(target);
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(xr->setFromRbChain(chain), Zcad::eOk);
  // RTSTR is a result type and not a data group an xrecord accepts. The comparisons below also
  // show that the refused chain left the earlier data in place.
  resbuf* bad = zcutBuildList(RTSTR, L"not data", 0);
  EXPECT_EQ(xr->setFromRbChain(bad), Zcad::eInvalidResBuf);
  zcutRelRb(bad);

  // DWG: out, into a fresh xrecord, compare.
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(xr->dwgOutFields(&out), Zcad::eOk);
  ZcDbXrecord copy;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(copy.dwgInFields(&in), Zcad::eOk);
  // Reading must use up exactly what was written; bytes left over would mean that the two
  // directions disagree on the layout.
  EXPECT_TRUE(in.atEnd());
  resbuf* back = nullptr;
  copy.rbChain(&back);
  EXPECT_TRUE(kxp::resbufChainEqual(chain, back));
  zcutRelRb(back);

  // DXF.
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(xr->dxfOutFields(&dxf), Zcad::eOk);
  ZcDbXrecord copy2;
  // One filer serves both directions, so it has to go back to the start before it is read.
  dxf.rewind();
  ASSERT_EQ(copy2.dxfInFields(&dxf), Zcad::eOk);
  copy2.rbChain(&back);
  EXPECT_TRUE(kxp::resbufChainEqual(chain, back));
  zcutRelRb(back);
  zcutRelRb(chain);
  xr->close();
}

TEST_F(DictionaryTest, DictionaryRoundTripDropsEntriesOfUnknownObjects) {
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  auto* x = new ZcDbXrecord();
  ZcDbObjectId xId;
  nod->setAt(L"Keep", x, xId);
  x->close();
  // Set so that the round trip covers a property of the dictionary itself besides its entries.
  nod->setMergeStyle(ZcDb::kDrcMangleName);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(nod->dwgOutFields(&out), Zcad::eOk);
  nod->close();

  ZcDbDictionary copy;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(copy.dwgInFields(&in), Zcad::eOk);
  EXPECT_TRUE(copy.has(L"KEEP"));
  EXPECT_EQ(copy.mergeStyle(), ZcDb::kDrcMangleName);

  // The same bytes read in another drawing: the entries' objects are not
  // there, so their entries are dropped.
  ZcDbDatabase other(false);
  ZcDbDictionary elsewhere;
  kxp::MemoryDwgFiler in2(out.buffer().data(), out.size(), ZcDb::kFileFiler, &other);
  // The read still succeeds: an entry whose object cannot be found is left out and is not treated
  // as an error.
  ASSERT_EQ(elsewhere.dwgInFields(&in2), Zcad::eOk);
  EXPECT_EQ(elsewhere.numEntries(), 0u);
}

}  // namespace
