// CArray, CList, CMap and their named / typed-pointer forms.
#include <mfc/Collections.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Counts live instances to catch leaks and double destruction.
struct Tracked {
  // Shared by every test that uses Tracked, so each must bring it back to 0 or the next one starts
  // with a wrong count.
  static int live;
  int v = 0;
  Tracked() { ++live; }
  Tracked(int x) : v(x) { ++live; }
  // Declaring a copy constructor suppresses the implicit move constructor, so moves come through
  // here and are counted too.
  Tracked(const Tracked& o) : v(o.v) { ++live; }
  // Assignment overwrites an existing object, so the count stays as it is.
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --live; }
  bool operator==(const Tracked& o) const { return v == o.v; }
};
int Tracked::live = 0;

// Exposes the allocated slot count, which CArray keeps in a member, so tests can check growth as
// well as size.
template <class T>
struct ArrayProbe : CArray<T> {
  // The base class depends on T, so the member is found only through this->.
  INT_PTR capacity() const { return this->m_nMaxSize; }
};

std::vector<int> items(const CArray<int>& a) { return std::vector<int>(a.GetData(), a.GetData() + a.GetSize()); }

TEST(CArray, SizeGrowthAndZeroedElements) {
  ArrayProbe<int> a;
  a.SetSize(3, 10);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetUpperBound(), 2);
  EXPECT_EQ(a.capacity(), 10);  // first allocation takes at least nGrowBy
  EXPECT_EQ(items(a), (std::vector<int>{0, 0, 0}));
  // Three elements plus eight make eleven, one more than the ten slots, so exactly one growth step
  // of ten follows.
  for (int i = 0; i < 8; ++i) a.Add(i);
  EXPECT_EQ(a.capacity(), 20);  // grew by nGrowBy
  a.SetSize(2);
  EXPECT_EQ(items(a), (std::vector<int>{0, 0}));
  a.SetSize(4);  // shrinking then growing again gives fresh zeros
  EXPECT_EQ(items(a), (std::vector<int>{0, 0, 0, 0}));
  a.FreeExtra();
  EXPECT_EQ(a.capacity(), 4);
  a.SetSize(0);
  EXPECT_TRUE(a.IsEmpty());
  // Setting the size to zero also gives up the storage, not just the elements.
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_THROW(a.SetSize(-1), std::invalid_argument);

  ArrayProbe<int> heuristic;  // default growth: at least 4 slots at a time
  heuristic.Add(1);
  heuristic.Add(2);
  EXPECT_GE(heuristic.capacity(), 4);
  EXPECT_EQ(heuristic.GetSize(), 2);
}

TEST(CArray, EditingOperations) {
  CArray<int> a;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Add(i * 10), i);
  // The arguments are index, value and count: two fives go in before the 10.
  a.InsertAt(1, 5, 2);
  EXPECT_EQ(items(a), (std::vector<int>{0, 5, 5, 10, 20, 30, 40}));
  // Removes three elements starting at index 2, here 5, 10 and 20.
  a.RemoveAt(2, 3);
  EXPECT_EQ(items(a), (std::vector<int>{0, 5, 30, 40}));
  a.InsertAt(6, 7);  // past the end: grows with zeros
  EXPECT_EQ(items(a), (std::vector<int>{0, 5, 30, 40, 0, 0, 7}));
  // The size is 7, so writing index 8 extends it to 9 and index 7 is filled with zero.
  a.SetAtGrow(8, 9);
  EXPECT_EQ(a.GetSize(), 9);
  EXPECT_EQ(a[7], 0);
  EXPECT_EQ(a[8], 9);
  a.SetAt(0, -1);
  a.ElementAt(1) = -2;
  a[2] += 1;
  EXPECT_EQ(a.GetAt(0) + a.GetAt(1) + a.GetAt(2), -3 + 31);

  CArray<int> b;
  b.Add(100);
  b.Add(200);
  // Append returns the index of the first element added, which is the old size.
  EXPECT_EQ(a.Append(b), 9);
  EXPECT_EQ(a.GetSize(), 11);
  // The source grows while it is being read, so the count to copy must be fixed beforehand and the
  // elements must survive a reallocation.
  EXPECT_EQ(b.Append(b), 2);  // appending itself
  EXPECT_EQ(items(b), (std::vector<int>{100, 200, 100, 200}));
  // Inserts the whole of b, four elements, at indices 1 to 4. The old a[1], which is -2, moves to
  // index 5.
  a.InsertAt(1, &b);
  EXPECT_EQ(a[1], 100);
  EXPECT_EQ(a[4], 200);
  EXPECT_EQ(a[5], -2);
  a.Copy(b);
  EXPECT_EQ(items(a), items(b));
  // c has its own elements, so emptying a leaves it with four.
  CArray<int> c(a);
  a.RemoveAll();
  EXPECT_EQ(c.GetSize(), 4);
  int sum = 0;
  for (int v : c) sum += v;
  EXPECT_EQ(sum, 600);
}

// The index is checked before anything is changed, so after seven failed calls the array still
// holds its single element. RemoveAt(0, 2) starts at a valid index but is refused because its
// count runs past the end.
TEST(CArray, BadIndicesThrowAndLeaveArrayIntact) {
  CArray<int> a;
  a.Add(1);
  EXPECT_THROW(a.GetAt(1), std::out_of_range);
  EXPECT_THROW(a[-1], std::out_of_range);
  EXPECT_THROW(a.SetAt(5, 0), std::out_of_range);
  EXPECT_THROW(a.RemoveAt(0, 2), std::out_of_range);
  EXPECT_THROW(a.RemoveAt(-1), std::out_of_range);
  EXPECT_THROW(a.InsertAt(-1, 0), std::out_of_range);
  EXPECT_THROW(a.SetAtGrow(-1, 0), std::out_of_range);
  EXPECT_EQ(items(a), (std::vector<int>{1}));
}

TEST(CArray, ElementLifetimesAndSelfReferences) {
  {
    CArray<Tracked, const Tracked&> a;
    // Each temporary dies at the end of its statement, so only the elements in the array stay
    // counted.
    for (int i = 0; i < 100; ++i) a.Add(Tracked(i));
    EXPECT_EQ(Tracked::live, 100);
    a.RemoveAt(10, 20);
    a.InsertAt(0, Tracked(-1), 3);
    // 100 less 20 plus 3 is 83, and cutting to 50 must destroy the other 33.
    a.SetSize(50);
    EXPECT_EQ(Tracked::live, 50);
    // Adding an element of the array itself while it reallocates.
    for (int i = 0; i < 200; ++i) a.Add(a[0]);
    // The earlier insert put -1 at the front, and 200 copies of it follow the 50 elements. A
    // reference left dangling by reallocation would show up as another value.
    EXPECT_EQ(a[249].v, -1);
    // The value refers to the array's last element, which the insertion itself moves, so it must
    // be saved first. The copies fill indices 5 to 1004.
    a.InsertAt(5, a[a.GetUpperBound()], 1000);
    EXPECT_EQ(a[1004].v, -1);
    a.FreeExtra();
    CArray<Tracked, const Tracked&> b(std::move(a));
    EXPECT_EQ(a.GetSize(), 0);  // NOLINT: moved-from array is empty
    // The move must hand the elements over: a second set, or leftovers in a, would make the count
    // exceed b's size.
    EXPECT_EQ(Tracked::live, b.GetSize());
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(CArray, NamedAndTypedArrays) {
  CStringArray s;
  s.Add(L"один");
  s.Add(CString(L"два"));
  // Index 2 is skipped over and becomes an empty string.
  s.SetAtGrow(3, L"четыре");
  EXPECT_EQ(s.GetSize(), 4);
  EXPECT_TRUE(s[2].IsEmpty());
  EXPECT_EQ(s[3], L"четыре");

  CDWordArray d;
  d.SetSize(2);
  d[1] = 0xFFFFFFFFu;
  EXPECT_EQ(d[0], 0u);
  CByteArray bytes;
  bytes.Add(0xAB);
  CWordArray words;
  words.Add(0xABCD);
  CUIntArray uints;
  uints.Add(7u);
  EXPECT_EQ(bytes[0] + words[0] + uints[0], 0xAB + 0xABCD + 7);

  struct Item {
    int v;
  } i1{1}, i2{2};
  // The wrapper stores its elements in a CPtrArray but returns Item*, and its operator[] and
  // ElementAt can be assigned through.
  CTypedPtrArray<CPtrArray, Item*> typed;
  typed.Add(&i1);
  typed.Add(&i2);
  EXPECT_EQ(typed[1]->v, 2);
  typed[0] = &i2;
  EXPECT_EQ(typed.GetAt(0), &i2);
  typed.ElementAt(1) = &i1;
  EXPECT_EQ(typed.GetAt(1)->v, 1);
  CObArray obs;
  obs.Add(static_cast<CObject*>(nullptr));
  EXPECT_EQ(obs.GetSize(), 1);
}

template <class L>
std::vector<int> forward(const L& list) {
  std::vector<int> out;
  // GetNext returns the element at p and moves p on, leaving it null after the tail, which ends
  // the loop.
  for (POSITION p = list.GetHeadPosition(); p;) out.push_back(list.GetNext(p));
  return out;
}
// Walks the links towards the head. Comparing it with forward catches an insertion or move that
// repaired just one direction.
template <class L>
std::vector<int> backward(const L& list) {
  std::vector<int> out;
  for (POSITION p = list.GetTailPosition(); p;) out.push_back(list.GetPrev(p));
  return out;
}

TEST(CList, OrderAndPositions) {
  CList<int, int> l;
  EXPECT_TRUE(l.IsEmpty());
  l.AddTail(2);
  l.AddTail(3);
  // The position stays valid while nodes are inserted around it, so it can be used for both
  // inserts and the later search.
  POSITION one = l.AddHead(1);
  l.InsertAfter(one, 15);
  l.InsertBefore(one, 0);
  l.InsertBefore(nullptr, -1);  // null: at the head
  l.InsertAfter(nullptr, 4);    // null: at the tail
  EXPECT_EQ(forward(l), (std::vector<int>{-1, 0, 1, 15, 2, 3, 4}));
  EXPECT_EQ(backward(l), (std::vector<int>{4, 3, 2, 15, 1, 0, -1}));
  EXPECT_EQ(l.GetCount(), 7);
  EXPECT_EQ(l.GetHead(), -1);
  EXPECT_EQ(l.GetTail(), 4);

  EXPECT_EQ(l.Find(15), l.FindIndex(3));
  EXPECT_EQ(l.Find(99), nullptr);
  EXPECT_EQ(l.FindIndex(7), nullptr);
  EXPECT_EQ(l.FindIndex(-1), nullptr);
  l.AddTail(1);
  EXPECT_EQ(l.Find(1, one), l.GetTailPosition());  // search starts after `one`

  // Removing while walking, the framework way: advance first, then remove.
  for (POSITION p = l.GetHeadPosition(); p;) {
    POSITION cur = p;
    // GetNext moves p on before cur is removed, so p never points at a deleted node. The test is
    // != 0 rather than == 1 because -1 % 2 is -1 in C++.
    if (l.GetNext(p) % 2 != 0) l.RemoveAt(cur);
  }
  EXPECT_EQ(forward(l), (std::vector<int>{0, 2, 4}));
  l.SetAt(l.GetHeadPosition(), 10);
  l.GetAt(l.GetTailPosition()) = 40;
  EXPECT_EQ(l.RemoveHead(), 10);
  EXPECT_EQ(l.RemoveTail(), 40);
  EXPECT_EQ(forward(l), (std::vector<int>{2}));
  // The walk must stop at the original tail, otherwise it would keep following the nodes it adds.
  l.AddTail(&l);  // appending itself
  EXPECT_EQ(forward(l), (std::vector<int>{2, 2}));
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
  EXPECT_THROW(l.GetHead(), std::invalid_argument);
  EXPECT_THROW(l.RemoveTail(), std::invalid_argument);
  POSITION none = nullptr;
  EXPECT_THROW(l.GetNext(none), std::invalid_argument);
}

TEST(CList, MoveAddListsAndLifetimes) {
  CList<int, int> l;
  for (int i = 1; i <= 4; ++i) l.AddTail(i);
  // Index 2 holds 3, giving 3, 1, 2, 4. Index 1 of that list holds 1, which then goes to the tail:
  // 3, 2, 4, 1.
  l.MoveToHead(l.FindIndex(2));
  l.MoveToTail(l.FindIndex(1));
  EXPECT_EQ(forward(l), (std::vector<int>{3, 2, 4, 1}));
  EXPECT_EQ(backward(l), (std::vector<int>{1, 4, 2, 3}));
  CList<int, int> m;
  m.AddTail(9);
  // The other list goes in front as a block and keeps its order; adding its elements to the head
  // one at a time would reverse them.
  m.AddHead(&l);
  EXPECT_EQ(forward(m), (std::vector<int>{3, 2, 4, 1, 9}));
  CList<int, int> copy(m);
  m.RemoveAll();
  EXPECT_EQ(copy.GetCount(), 5);
  {
    CList<Tracked, const Tracked&> t;
    for (int i = 0; i < 10; ++i) t.AddTail(Tracked(i));
    t.RemoveHead();
    // Find compares with Tracked's operator==, so a temporary of equal value is enough to locate
    // the node. Two removals from ten leave eight.
    t.RemoveAt(t.Find(Tracked(5)));
    EXPECT_EQ(Tracked::live, 8);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(CList, NamedAndTypedLists) {
  CStringList s;
  s.AddTail(L"alpha");
  s.AddTail(L"beta");
  s.AddHead(L"zero");
  EXPECT_EQ(s.Find(L"beta"), s.GetTailPosition());
  EXPECT_EQ(s.GetHead(), L"zero");
  struct Item {
    int v;
  } a{1}, b{2};
  CTypedPtrList<CPtrList, Item*> typed;
  typed.AddTail(&a);
  typed.AddTail(&b);
  int sum = 0;
  for (POSITION p = typed.GetHeadPosition(); p;) sum += typed.GetNext(p)->v;
  EXPECT_EQ(sum, 3);
  EXPECT_EQ(typed.Find(&b), typed.GetTailPosition());
  EXPECT_EQ(typed.RemoveHead(), &a);
  CObList obs;
  obs.AddTail(static_cast<CObject*>(nullptr));
  EXPECT_EQ(obs.GetCount(), 1);
}

// Copies a map into a std::map through its position walk. Hash order does not matter after that,
// and a key met twice fails at once.
template <class M, class K, class V>
std::map<K, V> contents(const M& map) {
  std::map<K, V> out;
  K k{};
  V v{};
  for (POSITION p = map.GetStartPosition(); p;) {
    map.GetNextAssoc(p, k, v);
    EXPECT_TRUE(out.emplace(k, v).second) << "key visited twice";
  }
  return out;
}

// Runs the same random operations on CMap and on a std::map that serves as the reference,
// comparing results at each lookup and removal and the whole contents at the end.
TEST(CMap, AgreesWithStdMapUnderRandomOperations) {
  CMap<int, int, int, int> m;
  std::map<int, int> model;
  // The fixed seed repeats the same sequence in every run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  for (int step = 0; step < 5000; ++step) {
    // Keys run from -150 to 149. So narrow a range makes 5000 steps hit existing keys often, and
    // negative keys exercise the hashing.
    int key = static_cast<int>(rng() % 300) - 150;
    switch (rng() % 4) {
      case 0:
        m.SetAt(key, step);
        model[key] = step;
        break;
      case 1:
        EXPECT_EQ(m.RemoveKey(key) != FALSE, model.erase(key) == 1);
        break;
      case 2:
        // A missing key is inserted with value 0 and then incremented, as in std::map.
        m[key] += 1;
        model[key] += 1;
        break;
      default: {
        int v = -1;
        BOOL found = m.Lookup(key, v);
        auto it = model.find(key);
        ASSERT_EQ(found != FALSE, it != model.end());
        if (found) {
          EXPECT_EQ(v, it->second);
        }
      }
    }
    // Changing the bucket count must keep every entry, since the model is not reset.
    if (step == 2500) m.InitHashTable(101);  // re-bucket while full
  }
  EXPECT_EQ(m.GetHashTableSize(), 101u);
  EXPECT_EQ(m.GetCount(), static_cast<INT_PTR>(model.size()));
  // The extra parentheses keep the commas in the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((contents<CMap<int, int, int, int>, int, int>(m)), model);
  int visited = 0;
  // Walks by pair pointer instead of position; it must reach the same entries, each with the
  // model's value.
  for (auto* p = m.PGetFirstAssoc(); p; p = m.PGetNextAssoc(p)) {
    EXPECT_EQ(model.at(p->key), p->value);
    ++visited;
  }
  EXPECT_EQ(visited, static_cast<int>(model.size()));
  CMap<int, int, int, int> copy(m);
  m.RemoveAll();
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.GetStartPosition(), nullptr);
  EXPECT_EQ((contents<CMap<int, int, int, int>, int, int>(copy)), model);
}

TEST(CMap, StringKeysAndNamedMaps) {
  CMapStringToString m;
  EXPECT_EQ(m.GetHashTableSize(), 17u);
  m.SetAt(L"Ось", L"axis");
  m[L"ось"] = L"lower";  // keys are case-sensitive
  CString v;
  EXPECT_TRUE(m.Lookup(L"Ось", v));
  EXPECT_EQ(v, L"axis");
  EXPECT_TRUE(m.Lookup(CString(L"ось"), v));
  EXPECT_EQ(v, L"lower");
  EXPECT_FALSE(m.Lookup(L"ОСЬ", v));
  EXPECT_TRUE(m[L"new"].IsEmpty());  // operator[] inserts an empty value
  // Three keys: the two spellings of the word and "new". The failed Lookup above added nothing.
  EXPECT_EQ(m.GetCount(), 3);
  auto* pair = m.PLookup(L"Ось");
  ASSERT_NE(pair, nullptr);
  // PLookup points at the stored pair, so writing its value changes the map.
  pair->value = L"changed";
  EXPECT_EQ(m[L"Ось"], L"changed");
  EXPECT_TRUE(m.RemoveKey(L"new"));
  EXPECT_FALSE(m.RemoveKey(L"new"));

  // A literal and a CString with the same text must hash alike, or looking up by one would miss an
  // entry stored under the other.
  EXPECT_EQ(HashKey<LPCWSTR>(L"key"), HashKey<const CString&>(CString(L"key")));

  int x = 0, y = 0;
  CMapPtrToPtr pp;
  pp[&x] = &y;
  void* out = nullptr;
  EXPECT_TRUE(pp.Lookup(&x, out));
  EXPECT_EQ(out, &y);
  CMapWordToPtr wp;
  wp.SetAt(7, &x);
  EXPECT_TRUE(wp.Lookup(7, out));
  CMapStringToPtr sp;
  sp.SetAt(L"a", &x);
  EXPECT_TRUE(sp.Lookup(L"a", out));
  CMapStringToOb so;
  CObject* ob = nullptr;
  EXPECT_FALSE(so.Lookup(L"a", ob));
  CMapPtrToWord pw;
  pw[&x] = 3;
  CMapWordToOb wo;
  wo[1] = nullptr;
  EXPECT_EQ(pw.GetCount() + wo.GetCount(), 2);
}

TEST(CMap, TypedPtrMapAndCustomKeys) {
  struct Item {
    int v;
  } a{1}, b{2};
  CTypedPtrMap<CMapStringToPtr, CString, Item*> typed;
  typed.SetAt(CString(L"a"), &a);
  typed[L"b"] = &b;
  Item* found = nullptr;
  EXPECT_TRUE(typed.Lookup(L"b", found));
  EXPECT_EQ(found->v, 2);
  // Hash order is not fixed, so the keys are collected in a set before they are compared.
  std::set<std::wstring> keys;
  int sum = 0;
  for (POSITION p = typed.GetStartPosition(); p;) {
    CString k;
    Item* it = nullptr;
    typed.GetNextAssoc(p, k, it);
    keys.insert(k.GetString());
    sum += it->v;
  }
  EXPECT_EQ(keys, (std::set<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(sum, 3);
  EXPECT_TRUE(typed.RemoveKey(CString(L"a")));

  // A key type with std::hash and operator== works without specialising HashKey.
  CMap<std::wstring, const std::wstring&, int, int> custom;
  custom[L"x"] = 1;
  int v = 0;
  EXPECT_TRUE(custom.Lookup(L"x", v));
  EXPECT_EQ(v, 1);
  // Many keys in the default 17 buckets still answer right.
  CMap<INT_PTR, INT_PTR, INT_PTR, INT_PTR> big;
  // 2000 keys in 17 buckets average about 118 per bucket, so a lookup depends on comparing keys
  // along the chain and not just on the hash.
  for (INT_PTR i = 0; i < 2000; ++i) big[i * 7919] = i;
  INT_PTR got = 0;
  EXPECT_TRUE(big.Lookup(1999 * 7919, got));
  EXPECT_EQ(got, 1999);
  POSITION bad = nullptr;
  INT_PTR k, val;
  // A null position must throw before anything is read through it. k and val are uninitialised and
  // are not read afterwards.
  EXPECT_THROW(big.GetNextAssoc(bad, k, val), std::invalid_argument);
}

}  // namespace
