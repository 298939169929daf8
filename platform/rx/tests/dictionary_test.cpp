// ZcRxDictionary: lookup, replacement, removal, ids, both iteration orders,
// iterators that survive changes, case-insensitive keys and ownership.
#include <rx/ZcRxDictionary.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts live instances, to check who deletes what.
class Counted : public ZcRxObject {
public:
  // The counter belongs to the test and must outlive the object, since the destructor writes to
  // it.
  explicit Counted(int* live) : mLive(live) { ++*mLive; }
  ~Counted() override { --*mLive; }

private:
  int* mLive;
};

// The caller owns the iterator, hence the unique_ptr. Each key is copied because the iterator
// overwrites its own buffer on the next step.
std::vector<std::wstring> keysOf(const ZcRxDictionary& dict, ZcRx::DictIterType type) {
  std::vector<std::wstring> keys;
  std::unique_ptr<ZcRxDictionaryIterator> it(dict.newIterator(type));
  for (; !it->done(); it->next()) keys.push_back(it->key());
  return keys;
}

TEST(DictionaryTest, PutLookUpReplaceRemove) {
  int live = 0;
  ZcRxDictionary dict;
  // The dictionary owns what it holds by default, so both objects have to be handed back before
  // the test may delete them.
  auto* a = new Counted(&live);
  auto* b = new Counted(&live);
  std::uint32_t idA = 0;
  EXPECT_EQ(dict.atPut(L"alpha", a, &idA), nullptr);
  EXPECT_EQ(dict.at(L"alpha"), a);
  EXPECT_EQ(dict.at(idA), a);
  EXPECT_STREQ(dict.keyAt(idA), L"alpha");
  EXPECT_EQ(dict.idAt(L"alpha"), idA);
  EXPECT_TRUE(dict.has(L"alpha"));
  EXPECT_TRUE(dict.has(idA));
  EXPECT_EQ(dict.numEntries(), 1u);

  // Replacing hands back the old object and keeps the id.
  std::uint32_t idAgain = 0;
  EXPECT_EQ(dict.atPut(L"alpha", b, &idAgain), a);
  EXPECT_EQ(idAgain, idA);
  EXPECT_EQ(dict.at(L"alpha"), b);
  // After a replacement the old object belongs to the caller again.
  delete a;
  // Putting the same object again hands back nothing to free.
  EXPECT_EQ(dict.atPut(L"alpha", b), nullptr);

  // remove passes ownership to the caller as well; the dictionary's destructor will not see b any
  // more.
  EXPECT_EQ(dict.remove(L"alpha"), b);
  EXPECT_FALSE(dict.has(L"alpha"));
  EXPECT_FALSE(dict.has(idA));
  EXPECT_EQ(dict.numEntries(), 0u);
  EXPECT_EQ(dict.remove(L"alpha"), nullptr);
  delete b;
  EXPECT_EQ(live, 0);
}

TEST(DictionaryTest, BadArgumentsChangeNothing) {
  int live = 0;
  ZcRxDictionary dict;
  // Lives on the stack, so it must never get into this owning dictionary, which would try to
  // delete it.
  Counted kept(&live);
  std::uint32_t id = 0;
  EXPECT_EQ(dict.atPut(nullptr, &kept, &id), nullptr);
  // id started at 0, so this shows that atPut reports the missing id even when it refuses the key.
  EXPECT_EQ(id, 0xFFFFFFFFu);
  EXPECT_EQ(dict.atPut(L"key", nullptr), nullptr);
  EXPECT_EQ(dict.numEntries(), 0u);
  EXPECT_EQ(dict.at(nullptr), nullptr);
  EXPECT_EQ(dict.at(L"missing"), nullptr);
  EXPECT_EQ(dict.at(12345u), nullptr);
  EXPECT_EQ(dict.remove(nullptr), nullptr);
  EXPECT_EQ(dict.remove(7u), nullptr);
  EXPECT_FALSE(dict.has(nullptr));
  EXPECT_EQ(dict.keyAt(3u), nullptr);
  EXPECT_EQ(dict.idAt(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(dict.idAt(L"missing"), 0xFFFFFFFFu);
}

TEST(DictionaryTest, SortedAndInsertionOrder) {
  // Case-sensitive and not owning. The stored objects are empty dictionaries, used only as
  // convenient instances and owned by the vector below.
  ZcRxDictionary dict(false, false);
  ZcRxObject* objects[4];
  const wchar_t* keys[] = {L"pear", L"apple", L"Zebra", L"mango"};
  std::vector<std::unique_ptr<ZcRxDictionary>> owned;
  for (int i = 0; i < 4; ++i) {
    owned.push_back(std::make_unique<ZcRxDictionary>());
    objects[i] = owned.back().get();
    dict.atPut(keys[i], objects[i]);
  }
  // Sorting goes by character value, which places capital Z before small a.
  EXPECT_EQ(keysOf(dict, ZcRx::kDictSorted), (std::vector<std::wstring>{L"Zebra", L"apple", L"mango", L"pear"}));
  EXPECT_EQ(keysOf(dict, ZcRx::kDictCollated), (std::vector<std::wstring>{L"pear", L"apple", L"Zebra", L"mango"}));

  // A replaced entry keeps its place in insertion order; a removed and
  // re-added one goes to the end.
  dict.atPut(L"pear", objects[3]);
  // By now objects[3] is stored under both pear and mango, which is acceptable only because this
  // dictionary does not delete its objects.
  dict.remove(L"apple");
  dict.atPut(L"apple", objects[1]);
  EXPECT_EQ(keysOf(dict, ZcRx::kDictCollated), (std::vector<std::wstring>{L"pear", L"Zebra", L"mango", L"apple"}));

  std::unique_ptr<ZcRxDictionaryIterator> it(dict.newIterator(ZcRx::kDictCollated));
  EXPECT_EQ(it->object(), objects[3]);
  EXPECT_EQ(it->id(), dict.idAt(L"pear"));
}

TEST(DictionaryTest, IteratorSurvivesChangesDuringIteration) {
  int live = 0;
  // The keys are inserted in alphabetical order, so both iteration types must give the same
  // result.
  for (ZcRx::DictIterType type : {ZcRx::kDictSorted, ZcRx::kDictCollated}) {
    ZcRxDictionary dict;
    for (const wchar_t* key : {L"a", L"b", L"c", L"d", L"e"}) dict.atPut(key, new Counted(&live));
    std::vector<std::wstring> seen;
    std::unique_ptr<ZcRxDictionaryIterator> it(dict.newIterator(type));
    for (; !it->done(); it->next()) {
      seen.push_back(it->key());
      // Remove the current entry and the one after it while standing on it.
      if (seen.back() == L"b") {
        // remove hands the object over, so the test deletes it; without that the live count could
        // not return to 0.
        delete dict.remove(L"b");
        delete dict.remove(L"c");
        EXPECT_EQ(it->object(), nullptr);  // the current entry is gone
      }
    }
    // Key c was removed before the iterator reached it, so the step from b leads straight to d.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"a", L"b", L"d", L"e"}));
    EXPECT_FALSE(it->next());
    EXPECT_EQ(it->object(), nullptr);
    EXPECT_STREQ(it->key(), L"");
  }
  EXPECT_EQ(live, 0);

  // An iterator that outlives its dictionary reports done.
  auto* dict = new ZcRxDictionary();
  dict->atPut(L"x", new Counted(&live));
  std::unique_ptr<ZcRxDictionaryIterator> it(dict->newIterator());
  EXPECT_FALSE(it->done());
  // From here on the iterator may rely only on the shared flag, as the dictionary it points to no
  // longer exists.
  delete dict;
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(it->done());
  EXPECT_EQ(it->object(), nullptr);
  EXPECT_FALSE(it->next());
}

TEST(DictionaryTest, EmptyDictionaryIteratesNothing) {
  ZcRxDictionary dict;
  std::unique_ptr<ZcRxDictionaryIterator> it(dict.newIterator());
  // The first entry is looked for on construction, so an empty dictionary is done before any call
  // to next().
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->next());
}

TEST(DictionaryTest, CaseInsensitiveKeysIncludingCyrillic) {
  ZcRxDictionary dict(true, false);
  // Local objects, which the borrowing dictionary above must not delete.
  ZcRxDictionary one, two;
  EXPECT_TRUE(!dict.isCaseSensitive());
  dict.atPut(L"Стиль", &one);
  EXPECT_EQ(dict.at(L"СТИЛЬ"), &one);
  EXPECT_EQ(dict.at(L"стиль"), &one);
  // The other spelling hits the existing entry, so the old object comes back and the count stays
  // at 1.
  EXPECT_EQ(dict.atPut(L"стиль", &two), &one);
  EXPECT_EQ(dict.numEntries(), 1u);
  // The key keeps the spelling it was first stored with.
  EXPECT_EQ(keysOf(dict, ZcRx::kDictSorted), (std::vector<std::wstring>{L"Стиль"}));
  dict.atPut(L"Name", &one);
  EXPECT_EQ(dict.remove(L"NAME"), &one);

  ZcRxDictionary exact;
  exact.atPut(L"Name", &one);
  EXPECT_EQ(exact.at(L"name"), nullptr);
  EXPECT_EQ(exact.at(L"Name"), &one);
  // This dictionary owns its contents, so the local object has to be taken out before the
  // destructor runs.
  exact.remove(L"Name");
}

TEST(DictionaryTest, DeletesItsObjectsUnlessToldNotTo) {
  int live = 0;
  {
    ZcRxDictionary owning;
    owning.atPut(L"a", new Counted(&live));
    owning.atPut(L"b", new Counted(&live));
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
  Counted kept(&live);
  {
    ZcRxDictionary borrowing(false, false);
    EXPECT_FALSE(borrowing.deletesObjects());
    borrowing.atPut(L"a", &kept);
  }
  // Only the borrowed object is left: the dictionary's end did not delete it.
  EXPECT_EQ(live, 1);
}

}  // namespace
