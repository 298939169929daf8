// CArchive: byte layout of numbers, strings and counts, the object reference
// scheme, and the reader's behaviour on damaged input.
#include <mfc/Archive.h>
#include <mfc/testing/ArchiveBytes.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

namespace {

// Objects made by loading (default-constructed) are kept in this set until
// deleted, so tests can free what a failed load left behind. Objects a test
// builds itself (with arguments) are the test's own.
std::set<CObject*>& liveObjects() {
  static std::set<CObject*> live;
  return live;
}

// The set is swapped into a local one first because each destructor erases its object from
// liveObjects(). Erasing from the set being looped over would invalidate the loop's iterator;
// after the swap the erase simply finds nothing. Deletion order does not matter, since groups do
// not own their members.
void deleteLiveObjects() {
  std::set<CObject*> all;
  all.swap(liveObjects());
  for (CObject* p : all) delete p;
}

}  // namespace

// Only the default constructor, the one loading uses, registers the object. Shapes built with a
// name and id stay out of the set, so deleteLiveObjects() does not touch those on a test's stack;
// for them the erase in the destructor does nothing.
class TestShape : public CObject {
  DECLARE_SERIAL(TestShape)
public:
  TestShape() { liveObjects().insert(this); }
  TestShape(const wchar_t* name, int id) : m_name(name), m_id(id) {}
  ~TestShape() override { liveObjects().erase(this); }
  // Both branches must keep the same order, name then id. Tests below spell these bytes out by
  // hand: with an empty name the record is FF FE FF 00 plus a four-byte id.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_name << m_id;
    else
      ar >> m_name >> m_id;
  }
  CString m_name;
  int m_id = 0;
};
// The 1 is the schema number. It is stored as 01 00 right after the FF FF new-class tag, and
// loading a different number fails with badSchema.
IMPLEMENT_SERIAL(TestShape, CObject, 1)

// Members are shared references, not owned.
class TestGroup : public CObject {
  DECLARE_SERIAL(TestGroup)
public:
  TestGroup() { liveObjects().insert(this); }
  explicit TestGroup(const wchar_t* title) : m_title(title) {}
  ~TestGroup() override { liveObjects().erase(this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_title;
      ar.WriteCount(m_members.size());
      // Members go through the archive's object map, so one that was already written becomes a
      // short reference. This is also what lets a group contain itself.
      for (CObject* p : m_members) ar << p;
    } else {
      // The archive hands out the schema once per object and then returns UINT(-1), so it is
      // fetched first and kept in the member.
      m_loadedSchema = ar.GetObjectSchema();
      ar >> m_title;
      DWORD_PTR n = ar.ReadCount();
      for (DWORD_PTR i = 0; i < n; ++i) {  // no reserve: the count is not trusted
        CObject* p = nullptr;
        ar >> p;
        // The pointer may be null or refer to an object that is also held elsewhere; it is stored
        // as it comes.
        m_members.push_back(p);
      }
    }
  }
  CString m_title;
  std::vector<CObject*> m_members;
  UINT m_loadedSchema = 0;
};
// The versionable flag lets an older schema through to Serialize instead of failing with
// badSchema. The flag itself is not stored: the stream holds just 2.
IMPLEMENT_SERIAL(TestGroup, CObject, VERSIONABLE_SCHEMA | 2)

// A dynamic (not serializable) class.
class TestPlain : public CObject {
  DECLARE_DYNCREATE(TestPlain)
};
IMPLEMENT_DYNCREATE(TestPlain, CObject)

// Stand-ins that only take up entries of the object map.
class TestFiller : public CObject {
  DECLARE_DYNAMIC(TestFiller)
};
IMPLEMENT_DYNAMIC(TestFiller, CObject)

namespace {

// Loads from a copy of the bytes; the memory file does not own the buffer.
template <class Fn>
void load(const Bytes& bytes, Fn&& fn) {
  // The copy is declared before the file and the archive, so it is destroyed after them, also when
  // fn throws. The file works directly on this buffer and must not outlive it.
  Bytes copy = bytes;
  CMemFile file(copy.empty() ? nullptr : copy.data(), UINT(copy.size()));
  CArchive ar(&file, CArchive::load);
  fn(ar);
}

// The cause of the CArchiveException a load throws; -1 when none is thrown.
template <class Fn>
int loadFailure(const Bytes& bytes, Fn&& fn) {
  // Other exception types are not caught here and fail the calling test.
  try {
    load(bytes, fn);
  } catch (CArchiveException* e) {
    // The cause must be copied out before Delete(), which ends the life of the exception object.
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The terminating zero is left out, as names and strings in the archive carry a length instead.
Bytes ascii(const char* s) { return Bytes(s, s + std::strlen(s)); }

}  // namespace

// ------------------------------------------------------------------ numbers

TEST(ArchiveNumbers, LittleEndianFixedSizesRoundTrip) {
  // The first eight values take 1+2+4+4+2+1+1+4 = 19 bytes, which are compared one by one. The
  // double and the two 64-bit integers add 8 each and the wide character 2.
  Bytes b = kxp::testing::ArchiveStore([](CArchive& ar) {
    ar << BYTE(0x01) << WORD(0x0203) << -2 << DWORD(0x04050607u) << short(-3) << true << 'A';
    ar << 1.5f << 0.1 << LONGLONG(-5) << ULONGLONG(0x0102030405060708ull) << L'\u0416';
  });
  Bytes expected = {0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x06, 0x05,
                    0x04, 0xFD, 0xFF, 0x01, 'A',  0x00, 0x00, 0xC0, 0x3F};  // ... 1.5f = 0x3FC00000
  ASSERT_GE(b.size(), expected.size());
  EXPECT_EQ(Bytes(b.begin(), b.begin() + long(expected.size())), expected);
  EXPECT_EQ(b.size(), expected.size() + 8 + 8 + 8 + 2);
  EXPECT_EQ(b[b.size() - 2], 0x16);
  EXPECT_EQ(b[b.size() - 1], 0x04);

  load(b, [](CArchive& ar) {
    BYTE by;
    WORD w;
    int i;
    DWORD d;
    short s;
    bool flag;
    char c;
    float f;
    double x;
    LONGLONG ll;
    ULONGLONG ull;
    wchar_t wc;
    // The stream has no type marks between numbers: the type of each variable decides how many
    // bytes are consumed, so the types and their order must mirror the store above.
    ar >> by >> w >> i >> d >> s >> flag >> c >> f >> x >> ll >> ull >> wc;
    EXPECT_EQ(by, 1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 0x04050607u);
    EXPECT_EQ(s, -3);
    EXPECT_TRUE(flag);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(x, 0.1);
    EXPECT_EQ(ll, -5);
    EXPECT_EQ(ull, 0x0102030405060708ull);
    EXPECT_EQ(wc, L'\u0416');
  });
}

TEST(ArchiveNumbers, ReadPastEndThrowsEndOfFile) {
  // An int needs four bytes and three are there; the read must throw rather than deliver a partial
  // value.
  EXPECT_EQ(loadFailure(Bytes{1, 2, 3},
                        [](CArchive& ar) {
                          int i;
                          ar >> i;
                        }),
            CArchiveException::endOfFile);
}

TEST(ArchiveNumbers, WrongDirectionThrows) {
  CMemFile file;
  CArchive storing(&file, CArchive::store);
  int i = 0;
  try {
    // The cause names the mode of the archive, not the operation tried: reading from a storing
    // archive gives writeOnly, and writing to a loading one gives readOnly.
    storing >> i;
    FAIL();
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
    e->Delete();
  }
  // Abort takes the storing archive off the file before a second archive is opened on the same
  // file.
  storing.Abort();
  CArchive loading(&file, CArchive::load);
  try {
    loading << i;
    FAIL();
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
    e->Delete();
  }
}

// ------------------------------------------------------------------ counts

TEST(ArchiveCount, EscapesAtWordAndDwordLimits) {
  // The largest value of each width is the escape to the next one, so it cannot stand for itself.
  // 0xFFFE still fits a WORD, but 0xFFFF is written as FF FF followed by a DWORD. 0xFFFFFFFF in
  // turn needs both escapes and eight more bytes.
  struct Case {
    DWORD_PTR count;
    Bytes bytes;
  } cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
      {0xFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {0x100000000ull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes b = kxp::testing::ArchiveStore([&](CArchive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(b, c.bytes) << c.count;
    load(b, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
  }
}

// ------------------------------------------------------------------ strings

TEST(ArchiveString, EveryLengthFormWritesUnicodeTagAndRoundTrips) {
  // After the tag FF FE FF the length is a byte, then a WORD behind FF, then a DWORD behind FF FF.
  // The WORD form ends at 0xFFFD, one earlier than in WriteCount: FF followed by the word 0xFFFE
  // would give the bytes FF FE FF, the same as the tag.
  struct Case {
    int length;
    Bytes prefix;
  } cases[] = {
      {0, {0xFF, 0xFE, 0xFF, 0x00}},
      {1, {0xFF, 0xFE, 0xFF, 0x01}},
      {254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0x10001, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    std::wstring text;
    // The characters used all lie in the basic plane, so the data is exactly two bytes per
    // character. Index 0 is U+0436, which the byte check below relies on.
    for (int i = 0; i < c.length; ++i) text.push_back(i % 3 == 0 ? L'\u0436' : wchar_t(L'a' + i % 26));
    CString s(text);
    Bytes b = kxp::testing::ArchiveStore([&](CArchive& ar) { ar << s; });
    // This must stop the test on a mismatch, because the lines below index into b.
    ASSERT_EQ(b.size(), c.prefix.size() + 2 * size_t(c.length)) << c.length;
    EXPECT_EQ(Bytes(b.begin(), b.begin() + long(c.prefix.size())), c.prefix) << c.length;
    if (c.length > 0) {  // UTF-16LE: U+0436 is 36 04
      EXPECT_EQ(b[c.prefix.size()], 0x36);
      EXPECT_EQ(b[c.prefix.size() + 1], 0x04);
    }
    load(b, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_TRUE(back == s) << c.length;
    });
  }
}

TEST(ArchiveString, CharacterOutsideBasicPlaneIsASurrogatePair) {
  CString s(L"a\U0001F600b");
  Bytes b = kxp::testing::ArchiveStore([&](CArchive& ar) { ar << s; });
  // The stored length counts UTF-16 units, so three characters give 4: one each for 'a' and 'b'
  // and two for the pair.
  EXPECT_EQ(b, (Bytes{0xFF, 0xFE, 0xFF, 4, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0}));
  load(b, [&](CArchive& ar) {
    CString back;
    ar >> back;
    EXPECT_TRUE(back == s);
  });
}

TEST(ArchiveString, ReadsAnsiFormsAndSixtyFourBitLength) {
  std::string longText(300, 'x');
  // Without the Unicode tag the length counts bytes: 2C 01 behind FF is 0x012C = 300. The text is
  // taken as UTF-8 if it is valid and as code page 1251 otherwise. D0 90 is therefore one letter,
  // although it would be two in 1251, while C0 E1 E2 is not valid UTF-8 and falls back.
  struct Case {
    Bytes bytes;
    std::wstring text;
  } cases[] = {
      {concat({{5}, ascii("hello")}), L"hello"},
      {{0}, L""},
      {concat({{0xFF, 0x2C, 0x01}, ascii(longText.c_str())}), std::wstring(300, L'x')},
      {concat({{0xFF, 0xFF, 0xFF, 3, 0, 0, 0}, ascii("abc")}), L"abc"},
      {{3, 0xC0, 0xE1, 0xE2}, L"\u0410\u0431\u0432"},  // code page 1251
      {{2, 0xD0, 0x90}, L"\u0410"},                    // valid UTF-8
      {{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 'o', 0, 'k', 0},
       L"ok"},  // Unicode, 64-bit length
  };
  for (const Case& c : cases) {
    load(c.bytes, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_TRUE(back == CString(c.text)) << back;
    });
  }
}

TEST(ArchiveString, LengthBeyondDataFailsCleanly) {
  // The length promises about two billion units while the data holds one. The result must be an
  // ordinary end of file.
  Bytes huge = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 0};  // 0x7FFFFFF0 units
  EXPECT_EQ(loadFailure(huge,
                        [](CArchive& ar) {
                          CString s;
                          ar >> s;
                        }),
            CArchiveException::endOfFile);
  // The last eight bytes give a length of 0x7FFFFFFFFFFFFFFF units, whose size in bytes does not
  // fit a signed 64-bit number. It is refused with a cause of its own instead of endOfFile.
  Bytes absurd = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};  // 64-bit length
  EXPECT_EQ(loadFailure(absurd,
                        [](CArchive& ar) {
                          CString s;
                          ar >> s;
                        }),
            CArchiveException::genericException);
}

TEST(ArchiveString, LinesInUtf16) {
  // WriteString stores bare UTF-16 with no tag, length or terminator: 3+2+3+1+1 = 10 units.
  Bytes b = kxp::testing::ArchiveStore([](CArchive& ar) { ar.WriteString(L"one\r\ntwo\n\u0436"); });
  EXPECT_EQ(b.size(), 2u * 10);
  load(b, [](CArchive& ar) {
    CString line;
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_TRUE(line == L"one");
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_TRUE(line == L"two");
    // The last line has no line break and still counts as read; the call after it reports the end.
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_TRUE(line == L"\u0436");
    EXPECT_FALSE(ar.ReadString(line));
  });
}

// ------------------------------------------------------------------ objects

TEST(ArchiveObjects, NewClassThenReferencesByteLayout) {
  TestShape a(L"A", 7);
  TestShape b(L"B", 8);
  // Classes and objects share one numbering: TestShape takes 1, a takes 2 and b takes 3. The
  // second write of a is just its index, null is index 0, and the class of b is index 1 with the
  // top bit 0x8000 set.
  Bytes bytes =
      kxp::testing::ArchiveStore([&](CArchive& ar) { ar << &a << &a << static_cast<CObject*>(nullptr) << &b; });
  Bytes shapeA = {0xFF, 0xFE, 0xFF, 1, 'A', 0, 7, 0, 0, 0};
  Bytes shapeB = {0xFF, 0xFE, 0xFF, 1, 'B', 0, 8, 0, 0, 0};
  Bytes expected = concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},
                           ascii("TestShape"),
                           shapeA,
                           {0x02, 0x00},  // object 2 (class TestShape is 1)
                           {0x00, 0x00},  // null
                           {0x01, 0x80},  // class 1 again
                           shapeB});
  EXPECT_EQ(bytes, expected);
  deleteLiveObjects();
}

TEST(ArchiveObjects, GraphWithSharedReferencesRoundTrips) {
  TestShape a(L"A", 1), b(L"\u0411", 2);
  TestGroup g1(L"first"), g2(L"second");
  g1.m_members = {&a, &b, &a, nullptr};
  // A self-reference works because an object gets its index before its contents are handled. The
  // group g2 is already in the map when its own member list reaches it.
  g2.m_members = {&b, &g1, &g2};  // g2 refers to itself
  // By the time a is written on its own, it has been stored through g2 and g1, so this adds a
  // two-byte reference.
  Bytes bytes = kxp::testing::ArchiveStore([&](CArchive& ar) { ar << &g2 << &a; });

  load(bytes, [](CArchive& ar) {
    TestGroup* r2 = nullptr;
    // Reading through a TestGroup pointer uses the typed operator that DECLARE_SERIAL provides.
    ar >> r2;
    CObject* ra = nullptr;
    ar >> ra;
    ASSERT_NE(r2, nullptr);
    EXPECT_TRUE(r2->m_title == L"second");
    EXPECT_EQ(r2->m_loadedSchema, 2u);
    ASSERT_EQ(r2->m_members.size(), 3u);
    EXPECT_EQ(r2->m_members[2], r2);
    auto* r1 = DYNAMIC_DOWNCAST(TestGroup, r2->m_members[1]);
    ASSERT_NE(r1, nullptr);
    ASSERT_EQ(r1->m_members.size(), 4u);
    EXPECT_EQ(r1->m_members[0], r1->m_members[2]);  // written twice, read as one object
    EXPECT_EQ(r1->m_members[1], r2->m_members[0]);
    EXPECT_EQ(r1->m_members[3], nullptr);
    EXPECT_EQ(ra, r1->m_members[0]);
    auto* rb = STATIC_DOWNCAST(TestShape, r1->m_members[1]);
    EXPECT_TRUE(rb->m_name == L"\u0411");
    EXPECT_EQ(rb->m_id, 2);
    // The four are g2, b, g1 and a. The originals on the stack were built with arguments and are
    // not counted.
    EXPECT_EQ(liveObjects().size(), 4u);  // nothing was created twice
  });
  deleteLiveObjects();
}

TEST(ArchiveObjects, IndicesPastBigObjectTagUseDwordForm) {
  std::vector<TestFiller> fillers(0x7FFF);
  TestShape a(L"A", 1), b(L"B", 2);
  Bytes bytes = kxp::testing::ArchiveStore([&](CArchive& ar) {
    // MapObject takes up an index without writing anything. Index 0 belongs to null, so 0x7FFF
    // fillers bring the next free index to 0x8000.
    for (TestFiller& f : fillers) ar.MapObject(&f);
    EXPECT_EQ(ar.m_nMapCount, 0x8000u);
    // The value 0x7FFF itself marks the long form, so a two-byte reference reaches up to 0x7FFE.
    ar << &a << &a << &b;
  });
  // Class TestShape gets index 0x8000 and object a 0x8001: neither fits a
  // WORD reference any more.
  Bytes tail(bytes.end() - 22, bytes.end());
  EXPECT_EQ(tail, (Bytes{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x00,  // object 0x8001
                         0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80,  // class 0x8000
                         0xFF, 0xFE, 0xFF, 0x01, 'B',  0x00, 0x02, 0x00, 0x00, 0x00}));
  load(bytes, [&](CArchive& ar) {
    // The reader must skip the same number of indices as the writer did, or 0x8000 and 0x8001
    // would not match its map. Null entries are enough, as nothing in the stream refers to them.
    for (size_t i = 0; i < fillers.size(); ++i) ar.MapObject(nullptr);
    CObject* first = nullptr;
    CObject* second = nullptr;
    CObject* third = nullptr;
    ar >> first >> second >> third;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(STATIC_DOWNCAST(TestShape, third)->m_name == L"B");
  });
  deleteLiveObjects();
}

TEST(ArchiveObjects, LongFormOfASmallClassIndexIsAccepted) {
  // Class 1 referred to as 0x7FFF and DWORD 0x80000001.
  Bytes crafted = concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},
                          ascii("TestShape"),
                          {0xFF, 0xFE, 0xFF, 0, 1, 0, 0, 0},
                          {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80},
                          {0xFF, 0xFE, 0xFF, 0, 2, 0, 0, 0}});
  load(crafted, [](CArchive& ar) {
    CObject* x = nullptr;
    CObject* y = nullptr;
    ar >> x >> y;
    ASSERT_NE(y, nullptr);
    // A class reference starts a new object, unlike an object reference, which would return the
    // first one again.
    EXPECT_NE(x, y);
    EXPECT_EQ(STATIC_DOWNCAST(TestShape, y)->m_id, 2);
  });
  deleteLiveObjects();
}

TEST(ArchiveObjects, MalformedReferencesThrowTheirCause) {
  // Header plus shape form one complete object: class index 1, object index 2, empty name and id
  // 1. The cases that add a further tag depend on these two indices.
  Bytes header = concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, ascii("TestShape")});
  Bytes shape = {0xFF, 0xFE, 0xFF, 0, 1, 0, 0, 0};
  // Two reads are needed because several cases begin with a good object and break at the second.
  // Where the first tag is already bad, the first read throws.
  auto readTwo = [](CArchive& ar) {
    CObject* p = nullptr;
    ar >> p;
    ar >> p;
  };
  // ReadObject is told which class to expect. The second call asks for a TestGroup and gets a
  // TestShape, once as a new object and once as a back reference; both must be refused.
  auto readShapeThenGroup = [](CArchive& ar) {
    CObject* p = ar.ReadObject(RUNTIME_CLASS(TestShape));
    (void)p;
    p = ar.ReadObject(RUNTIME_CLASS(TestGroup));
  };
  struct Case {
    const char* what;
    Bytes bytes;
    // The two lambdas have different types, so the table needs std::function to hold either one.
    std::function<void(CArchive&)> read;
    int cause;
  } cases[] = {
      {"object index not yet in the map", {0x05, 0x00}, readTwo, CArchiveException::badIndex},
      {"class index not in the map", {0x05, 0x80}, readTwo, CArchiveException::badIndex},
      {"class index 0", {0x00, 0x80}, readTwo, CArchiveException::badIndex},
      {"object reference naming a class", concat({header, shape, {0x01, 0x00}}), readTwo, CArchiveException::badIndex},
      {"class reference naming an object", concat({header, shape, {0x02, 0x80}}), readTwo, CArchiveException::badIndex},
      {"unknown class name", concat({{0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}, ascii("Nope")}), readTwo,
       CArchiveException::badClass},
      {"class name too long", concat({{0xFF, 0xFF, 0x01, 0x00, 0x50, 0x00}, Bytes(0x50, 'x')}), readTwo,
       CArchiveException::badClass},
      {"class that is not serializable", concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x00}, ascii("TestPlain")}), readTwo,
       CArchiveException::badClass},
      {"wrong schema", concat({{0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00}, ascii("TestShape"), shape}), readTwo,
       CArchiveException::badSchema},
      {"object of an unexpected class", concat({header, shape, {0x01, 0x80}, shape}), readShapeThenGroup,
       CArchiveException::badClass},
      {"reference to an object of an unexpected class", concat({header, shape, {0x02, 0x00}}), readShapeThenGroup,
       CArchiveException::badClass},
      {"truncated class name", concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, ascii("Test")}), readTwo,
       CArchiveException::endOfFile},
      {"truncated big tag", {0xFF, 0x7F, 0x01}, readTwo, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadFailure(c.bytes, c.read), c.cause) << c.what;
    // A shape that was read whole before the second read failed stays alive, so it has to be freed
    // before the next case.
    deleteLiveObjects();
  }
}

// An object whose Serialize throws is freed by the archive, the nested one
// and the one holding it alike. The shape ends the group and the group the
// stream, so at every cut no object is read whole and none stays alive.
TEST(ArchiveObjects, ObjectsWhoseReadFailsAreFreed) {
  // Both objects are built with arguments and so are not in the live set. Whatever the set holds
  // after a failed load was created by that load.
  TestShape a(L"shape", 7);
  TestGroup group(L"group");
  group.m_members = {&a};
  const Bytes bytes = kxp::testing::ArchiveStore([&](CArchive& ar) { ar << &group; });
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    const Bytes truncated(bytes.begin(), bytes.begin() + long(cut));
    EXPECT_EQ(loadFailure(truncated,
                          [](CArchive& ar) {
                            CObject* p = nullptr;
                            ar >> p;
                          }),
              CArchiveException::endOfFile)
        << cut;
    EXPECT_TRUE(liveObjects().empty()) << "cut at " << cut;
    // If a cut does leave objects behind, they are removed here so that the next cut is judged on
    // its own.
    deleteLiveObjects();
  }
}

TEST(ArchiveObjects, VersionableClassReadsOlderSchema) {
  TestGroup g(L"old");
  Bytes bytes = kxp::testing::ArchiveStore([&](CArchive& ar) { ar << &g; });
  // Bytes 0 and 1 are the new-class tag FF FF and byte 2 is the low byte of the schema. The
  // position is confirmed before the byte is changed to make the stream look like an older one.
  ASSERT_EQ(bytes[2], 0x02);  // schema 2 without the versionable bit
  bytes[2] = 0x01;
  load(bytes, [](CArchive& ar) {
    TestGroup* r = nullptr;
    ar >> r;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_loadedSchema, 1u);
    EXPECT_TRUE(r->m_title == L"old");
    EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));  // given to the object once
  });
  deleteLiveObjects();
}

TEST(ArchiveObjects, ClassOnlyStreamsAndNotSerializableClasses) {
  Bytes bytes = kxp::testing::ArchiveStore([](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(TestShape));
    ar.SerializeClass(RUNTIME_CLASS(TestShape));
  });
  EXPECT_EQ(bytes, concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, ascii("TestShape"), {0x01, 0x80}}));
  load(bytes, [](CArchive& ar) {
    // The class asked for may be a base: the stream names TestShape, which derives from CObject
    // and is accepted.
    ar.SerializeClass(RUNTIME_CLASS(CObject));
    EXPECT_EQ(ar.GetObjectSchema(), 1u);
    // The second entry is the reference 01 80, which must lead back to the same runtime class
    // through the map.
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(TestShape)), RUNTIME_CLASS(TestShape));
  });

  CMemFile file;
  CArchive ar(&file, CArchive::store);
  TestPlain plain;
  try {
    // Storing an object whose class has no serialization support throws CNotSupportedException,
    // not CArchiveException, so loadFailure() would not catch it.
    ar << &plain;
    FAIL();
  } catch (CNotSupportedException* e) {
    e->Delete();
  }
}

TEST(ArchiveObjects, DeepNestingIsRefusedBeforeTheStackRunsOut) {
  // A group holding a group holding ... 5000 deep.
  Bytes bytes = concat({{0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00}, ascii("TestGroup"), {0x00, 0x01, 0x00}});
  for (int i = 0; i < 5000; ++i) bytes.insert(bytes.end(), {0x01, 0x80, 0x00, 0x01, 0x00});
  // The innermost group still promises a member that is not in the data, so unlimited recursion
  // would end in endOfFile. Getting genericException shows that the depth limit acted first.
  EXPECT_EQ(loadFailure(bytes,
                        [](CArchive& ar) {
                          CObject* p = nullptr;
                          ar >> p;
                        }),
            CArchiveException::genericException);
  deleteLiveObjects();
}

TEST(ArchiveObjects, MutatedArchivesFailCleanly) {
  TestShape a(L"shape \u0416", 42);
  TestGroup g1(L"inner"), g2(L"outer");
  g1.m_members = {&a, &a, nullptr};
  g2.m_members = {&g1, &a, &g2};
  Bytes original = kxp::testing::ArchiveStore([&](CArchive& ar) {
    ar << &g2 << CString(L"tail") << 3.25;
    // 70000 is above 0xFFFE, so the stream also ends with an escaped count, six bytes long.
    ar.WriteCount(70000);
  });

  // The reads must use up the whole stream in the order it was written. The truncation check
  // depends on it: with even the last byte gone, some read has to run out of data.
  auto readAll = [](CArchive& ar) {
    CObject* p = nullptr;
    CString s;
    double d;
    ar >> p >> s >> d;
    ar.ReadCount();
  };
  int failures = 0, runs = 0;
  const unsigned char patterns[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
  for (size_t i = 0; i < original.size(); ++i) {
    for (unsigned char v : patterns) {
      Bytes mutated = original;
      // Writing the value that is already there would leave the archive intact, so it is not
      // counted as a run.
      if (mutated[i] == v) continue;
      mutated[i] = v;
      ++runs;
      // A changed byte may still load, for example when it hits a letter or an id, so failures are
      // counted and not required here. An exception of another type would escape loadFailure() and
      // fail the test.
      failures += loadFailure(mutated, readAll) >= 0;
      deleteLiveObjects();
    }
    Bytes truncated(original.begin(), original.begin() + long(i));
    ++runs;
    EXPECT_EQ(loadFailure(truncated, readAll), CArchiveException::endOfFile) << "cut at " << i;
    deleteLiveObjects();
  }
  // Without these two checks the test could pass on a stream too short to exercise much, or with
  // no mutation ever being noticed.
  EXPECT_GT(runs, 300);
  EXPECT_GT(failures, 0);
}
