// CString: construction, editing, search, case, buffers, resources.
#include <mfc/CString.h>
#include <mfc/StringTable.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>
#include <vector>
#include <cwchar>
#include <utility>

namespace {

// A CString object must be nothing but a pointer to its characters. The memcpy reads that pointer
// straight out of the object, so an extra member or a pointer to a header instead of the text
// would fail here.
TEST(CString, LayoutIsOneBufferPointer) {
  CString s(L"abc");
  EXPECT_EQ(sizeof(CString), sizeof(wchar_t*));
  const wchar_t* inside;
  std::memcpy(&inside, &s, sizeof inside);
  EXPECT_EQ(inside, s.GetString());
  EXPECT_EQ(static_cast<const wchar_t*>(s), s.GetString());
  EXPECT_EQ(std::wcscmp(s, L"abc"), 0);
}

TEST(CString, Construction) {
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
  EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
  // The count wins over the terminator: three of the six characters are copied.
  EXPECT_EQ(CString(L"abcdef", 3), L"abc");
  EXPECT_EQ(CString(L'x', 4), L"xxxx");
  EXPECT_TRUE(CString(L'x', 0).IsEmpty());
  // A negative repeat count is treated as zero, not converted to a huge unsigned size.
  EXPECT_TRUE(CString(L'x', -3).IsEmpty());
  EXPECT_EQ(CString("Привет, world"), L"Привет, world");  // narrow text is UTF-8
  // The bytes D0 9F decode to П. D1 starts another two-byte sequence whose second byte is absent,
  // so it becomes a single U+FFFD rather than being dropped.
  EXPECT_EQ(CString("\xD0\x9F\xD1", 3), L"П\xFFFD");          // truncated sequence
  EXPECT_EQ(CString(std::wstring(L"std")), L"std");
  // A bare nullptr could convert to either the wide or the narrow pointer, so this also checks at
  // compile time that the overloads resolve it.
  CString fromNull(nullptr);
  fromNull = L"x";
  fromNull = nullptr;
  EXPECT_TRUE(fromNull.IsEmpty());

  CString a(L"move me");
  CString b(std::move(a));
  EXPECT_EQ(b, L"move me");
  EXPECT_TRUE(a.IsEmpty());  // NOLINT: a moved-from CString is empty and usable
  a = L"again";
  EXPECT_EQ(a, L"again");
  b = b;  // self-assignment
  EXPECT_EQ(b, L"move me");
  // The source pointer is five characters into b's own text, just past "move ". The characters
  // must be copied before that buffer is overwritten or freed.
  b = b.GetString() + 5;  // assignment from inside its own buffer
  EXPECT_EQ(b, L"me");
}

// Length is stored, not found by scanning, so text after a NUL still counts. Find has to search
// past the NUL, and equality has to compare all three characters, because a wcscmp-style compare
// would call the two strings equal.
TEST(CString, EmbeddedNulKeepsLength) {
  CString s(L"a\0b", 3);
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s.GetAt(2), L'b');
  EXPECT_EQ(s.Find(L'b'), 2);
  EXPECT_NE(s, CString(L"a"));
}

// Reads outside 0..length-1 give NUL and writes there are dropped. With "ab", index 2 is already
// out of range, so SetAt cannot replace the terminator or extend the string.
TEST(CString, AccessOutOfRangeIsHarmless) {
  CString s(L"ab");
  EXPECT_EQ(s.GetAt(-1), L'\0');
  EXPECT_EQ(s.GetAt(2), L'\0');
  EXPECT_EQ(s[1], L'b');
  EXPECT_EQ(s[std::size_t{5}], L'\0');
  s.SetAt(5, L'z');
  s.SetAt(-1, L'z');
  s.SetAt(0, L'Z');
  EXPECT_EQ(s, L"Zb");
  CString e;
  e.SetAt(0, L'x');  // must not write into the shared empty buffer
  EXPECT_TRUE(e.IsEmpty());
  // A new empty string would show the stray character if the write above had landed in shared
  // storage.
  EXPECT_TRUE(CString().IsEmpty());
}

TEST(CString, ConcatenationAndComparison) {
  CString a(L"ab");
  EXPECT_EQ(a + L"cd", L"abcd");
  EXPECT_EQ(L"<" + a + L'>', L"<ab>");
  EXPECT_EQ(a + CString(L"c") + 'd', L"abcd");
  // Source and destination are the same buffer, which may be reallocated during the append, so the
  // old length and text must stay usable until the copy is done.
  a += a;  // appending itself
  EXPECT_EQ(a, L"abab");
  // A narrow operand is decoded as UTF-8, so the two bytes of ё add one character.
  a += "ё";
  EXPECT_EQ(a, L"ababё");
  CString grow;
  for (int i = 0; i < 1000; ++i) grow += L'x';
  EXPECT_EQ(grow.GetLength(), 1000);

  CString x(L"abc"), y(L"abd");
  EXPECT_TRUE(x < y);
  EXPECT_TRUE(x < L"abd");
  EXPECT_TRUE(L"abb" < x);
  EXPECT_TRUE(x != y);
  EXPECT_TRUE(x == L"abc");
  EXPECT_TRUE(L"abc" == x);
  // A null pointer compares as an empty string.
  EXPECT_TRUE(CString() == static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(x >= L"abc" && x <= L"abc" && y > x);
  EXPECT_EQ(x.Compare(L"abc"), 0);
  EXPECT_LT(x.Compare(L"abd"), 0);
  EXPECT_GT(x.Compare(L"ab"), 0);
  EXPECT_GT(CString(L"a").Compare(L"B"), 0);  // ordinal: 'a' > 'B'
}

TEST(CString, CyrillicAndLatinCase) {
  CString s(L"Съешь же ещё этих мягких французских булок, ЁЖИК! Straße Ÿÿ Éé");
  CString up(s), low(s);
  up.MakeUpper();
  low.MakeLower();
  // Case mapping goes one character to one character, so ß stays as it is instead of becoming SS
  // and changing the length. ÿ (U+00FF) maps outside Latin-1, to U+0178.
  EXPECT_EQ(up, L"СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ЁЖИК! STRAßE ŸŸ ÉÉ");
  EXPECT_EQ(low, L"съешь же ещё этих мягких французских булок, ёжик! straße ÿÿ éé");
  // Every Russian letter maps both ways.
  for (wchar_t c = L'А'; c <= L'Я'; ++c) {
    // The fixed distance of 32 holds for U+0410 to U+042F. Ё (U+0401) lies outside that run and is
    // checked separately below.
    EXPECT_EQ(kxp::ToLower(c), static_cast<wchar_t>(c + 32));
    EXPECT_EQ(kxp::ToUpper(static_cast<wchar_t>(c + 32)), c);
  }
  EXPECT_EQ(kxp::ToLower(L'Ё'), L'ё');
  EXPECT_EQ(kxp::ToUpper(L'ё'), L'Ё');
  EXPECT_EQ(kxp::ToUpper(L'ї'), L'Ї');
  // This mapping is one-way: both ς and σ have Σ as their capital.
  EXPECT_EQ(kxp::ToUpper(L'ς'), L'Σ');
  EXPECT_EQ(kxp::ToLower(L'5'), L'5');
  // The multiplication sign sits among the accented Latin-1 capitals but has no case, so it must
  // come back unchanged.
  EXPECT_EQ(kxp::ToUpper(L'×'), L'×');
}

TEST(CString, CompareNoCase) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  } cases[] = {
      {L"ПРИВЕТ", L"привет", 0},  {L"Ёлка", L"ёЛКА", 0},  {L"Abc", L"aBC", 0},
      {L"abc", L"ABD", -1},       {L"b", L"A", 1},         {L"а", L"Б", -1},
      {L"ab", L"AB_", -1},        {L"_", L"a", -1},  // folds to lower case, as the Windows runtime does
      {L"", L"", 0},              {L"x", L"", 1},
  };
  for (const Case& c : cases) {
    int r = CString(c.a).CompareNoCase(c.b);
    // Only the sign of the result is promised, so any positive value becomes 1 and any negative
    // one -1 before the comparison.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << kxp::WideToUtf8(c.a) << " vs " << kxp::WideToUtf8(c.b);
    // The two functions must agree on which strings are equal, but may order unequal ones
    // differently.
    EXPECT_EQ(CString(c.a).CollateNoCase(c.b) == 0, c.sign == 0);
  }
}

TEST(CString, Collate) {
  // ё sorts between е and ж; case is ignored except as the last tie-break.
  EXPECT_LT(CString(L"ёж").CollateNoCase(L"жук"), 0);
  EXPECT_GT(CString(L"ёж").CollateNoCase(L"еж"), 0);
  // By code unit ё (U+0451) follows я (U+044F), so comparing folded code units would give the
  // wrong order here.
  EXPECT_LT(CString(L"Ёж").CollateNoCase(L"яблоко"), 0);
  EXPECT_LT(CString(L"apple").Collate(L"Banana"), 0);
  // The strings differ only in case, so the tie-break decides. It puts lower case first, the
  // reverse of code unit order.
  EXPECT_LT(CString(L"abc").Collate(L"Abc"), 0);
  EXPECT_GT(CString(L"Abc").Collate(L"abc"), 0);
  EXPECT_EQ(CString(L"Abc").Collate(L"Abc"), 0);
  EXPECT_EQ(CString(L"Abc").CollateNoCase(L"aBC"), 0);
}

// A negative start finds nothing rather than being clamped to 0. An empty target matches at the
// start index as long as that is not past the end: in six characters, 6 is found and 7 is not. A
// null target finds nothing.
TEST(CString, Find) {
  CString s(L"abcabc");
  struct Case {
    int result, expected;
  } cases[] = {
      {s.Find(L'b'), 1},          {s.Find(L'b', 2), 4},       {s.Find(L'b', 5), -1},
      {s.Find(L'b', -1), -1},     {s.Find(L'b', 99), -1},     {s.Find(L"ca"), 2},
      {s.Find(L"bc", 2), 4},      {s.Find(L"abc", 4), -1},    {s.Find(L"", 3), 3},
      {s.Find(L"", 6), 6},        {s.Find(L"", 7), -1},       {s.Find(L"a", -1), -1},
      {s.Find(static_cast<const wchar_t*>(nullptr)), -1},     {s.ReverseFind(L'a'), 3},
      {s.ReverseFind(L'z'), -1},  {s.FindOneOf(L"xyc"), 2},   {s.FindOneOf(L"xyz"), -1},
      {s.FindOneOf(L""), -1},     {CString().Find(L'a'), -1}, {CString().Find(L""), 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;
}

TEST(CString, ReplaceRemoveInsertDelete) {
  CString s(L"a.b.c");
  EXPECT_EQ(s.Replace(L'.', L'/'), 2);
  EXPECT_EQ(s, L"a/b/c");
  // Replacing a character with itself reports no changes, even though two slashes are present.
  EXPECT_EQ(s.Replace(L'/', L'/'), 0);
  EXPECT_EQ(s.Replace(L"/", L"::"), 2);
  EXPECT_EQ(s, L"a::b::c");
  EXPECT_EQ(s.Replace(L"::", nullptr), 2);  // null replacement removes
  EXPECT_EQ(s, L"abc");
  // An empty target would match everywhere without advancing, so it has to be refused.
  EXPECT_EQ(s.Replace(L"", L"x"), 0);
  EXPECT_EQ(s.Replace(nullptr, L"x"), 0);
  CString t(L"aaaa");
  EXPECT_EQ(t.Replace(L"aa", L"a"), 2);  // non-overlapping, left to right
  EXPECT_EQ(t, L"aa");
  CString grow(L"xx");
  // The search must resume after the inserted text; rescanning it would find new x's without end.
  EXPECT_EQ(grow.Replace(L"x", L"xyx"), 2);  // replacement containing the target
  EXPECT_EQ(grow, L"xyxxyx");

  CString r(L"banana");
  EXPECT_EQ(r.Remove(L'a'), 3);
  EXPECT_EQ(r, L"bnn");
  EXPECT_EQ(r.Remove(L'z'), 0);

  CString in(L"ac");
  EXPECT_EQ(in.Insert(1, L'b'), 3);
  // Insert clamps its position, -5 to the front and 99 to the end, and returns the new length.
  EXPECT_EQ(in.Insert(-5, L"<"), 4);
  EXPECT_EQ(in.Insert(99, L">"), 5);
  EXPECT_EQ(in, L"<abc>");

  CString d(L"0123456789");
  EXPECT_EQ(d.Delete(2, 3), 7);
  EXPECT_EQ(d, L"0156789");
  // Only two characters remain from index 5, so the count of 100 is cut to 2. Delete returns the
  // length that is left.
  EXPECT_EQ(d.Delete(5, 100), 5);
  EXPECT_EQ(d, L"01567");
  // A negative start becomes 0 without reducing the count, so one character still goes.
  EXPECT_EQ(d.Delete(-3, 1), 4);
  EXPECT_EQ(d, L"1567");
  EXPECT_EQ(d.Delete(10, 1), 4);
  EXPECT_EQ(d.Delete(1, -1), 4);
  EXPECT_EQ(d.Delete(0), 3);
  EXPECT_EQ(d, L"567");
}

// Mid moves a negative start to 0 but keeps the count, so Mid(-1, 2) is "ab". The INT_MAX pair is
// there because adding start and count would overflow an int.
TEST(CString, MidLeftRightClamp) {
  CString s(L"abcdef");
  struct Case {
    CString got;
    const wchar_t* want;
  } cases[] = {
      {s.Mid(2), L"cdef"},      {s.Mid(2, 2), L"cd"},       {s.Mid(-1, 2), L"ab"},   {s.Mid(4, 10), L"ef"},
      {s.Mid(6), L""},          {s.Mid(10), L""},           {s.Mid(10, 2), L""},     {s.Mid(1, -2), L""},
      {s.Mid(0, INT_MAX), L"abcdef"}, {s.Mid(INT_MAX, INT_MAX), L""},
      {s.Left(2), L"ab"},       {s.Left(-1), L""},          {s.Left(99), L"abcdef"},
      {s.Right(2), L"ef"},      {s.Right(-1), L""},         {s.Right(99), L"abcdef"},
      {s.SpanIncluding(L"cba"), L"abc"}, {s.SpanIncluding(L"x"), L""},
      {s.SpanExcluding(L"dx"), L"abc"},  {s.SpanExcluding(L"xyz"), L"abcdef"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// The set passed to Trim is unordered, and the default set includes U+00A0 and U+3000. The literal
// holding those two is split because the hex escape would otherwise take the following "a" as
// another digit.
TEST(CString, Trim) {
  struct Case {
    CString got;
    const wchar_t* want;
  } cases[] = {
      {CString(L" \t a b \r\n").Trim(), L"a b"},  {CString(L"  a ").TrimLeft(), L"a "},
      {CString(L"  a ").TrimRight(), L"  a"},      {CString(L"xxaxx").Trim(L'x'), L"a"},
      {CString(L"xxaxx").TrimLeft(L'x'), L"axx"},  {CString(L"xxaxx").TrimRight(L'x'), L"xxa"},
      {CString(L"-+a+-").Trim(L"+-"), L"a"},       {CString(L"-+a+-").TrimLeft(L"+-"), L"a+-"},
      {CString(L"-+a+-").TrimRight(L"-+"), L"-+a"}, {CString(L"   ").Trim(), L""},
      {CString(L"\x00A0" L"a\x3000").Trim(), L"a"},  {CString(L"a").Trim(L""), L"a"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(CString, Tokenize) {
  CString s(L"%one two;;three%");
  int pos = 0;
  std::vector<CString> tokens;
  // The loop ends on pos, not on an empty token: a call that finds no token sets pos to -1. Runs
  // of delimiters count as one, so the leading %, the double ; and the trailing % yield no empty
  // tokens.
  for (CString t = s.Tokenize(L"% ;", pos); pos != -1; t = s.Tokenize(L"% ;", pos)) tokens.push_back(t);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], L"one");
  EXPECT_EQ(tokens[1], L"two");
  EXPECT_EQ(tokens[2], L"three");

  int p2 = 0;
  EXPECT_TRUE(CString(L";;;").Tokenize(L";", p2).IsEmpty());
  EXPECT_EQ(p2, -1);
  int p3 = 2;
  EXPECT_EQ(CString(L"abcd").Tokenize(L"", p3), L"cd");  // no delimiters: the rest
  int p4 = -4;
  // A negative start gives no token and sets the position to -1, even though the text is not
  // empty.
  EXPECT_TRUE(CString(L"abcd").Tokenize(L";", p4).IsEmpty());
  EXPECT_EQ(p4, -1);
}

TEST(CString, MakeReverse) {
  CString s(L"абв");
  EXPECT_EQ(s.MakeReverse(), L"вба");
  EXPECT_EQ(CString().MakeReverse(), L"");
}

TEST(CString, GetBufferReleaseBuffer) {
  CString s(L"abc");
  // Writes through the raw pointer bypass the stored length, so each GetBuffer is paired with a
  // ReleaseBuffer that sets it again. The argument is a minimum capacity in characters.
  wchar_t* buf = s.GetBuffer(20);
  ASSERT_GE(s.GetAllocLength(), 20);
  EXPECT_EQ(std::wcscmp(buf, L"abc"), 0);  // content kept
  std::wcscpy(buf, L"longer text");
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"longer text");
  EXPECT_EQ(s.GetLength(), 11);

  buf = s.GetBuffer();
  buf[3] = 0;
  s.ReleaseBuffer();  // -1: up to the first NUL
  EXPECT_EQ(s, L"lon");

  buf = s.GetBuffer(5);
  std::wmemcpy(buf, L"12345", 5);  // no terminator written
  // With an explicit length no scan takes place, so the missing terminator does not matter.
  s.ReleaseBuffer(5);
  EXPECT_EQ(s, L"12345");
  s.GetBuffer();
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, L"12");
  s.GetBuffer();
  s.ReleaseBuffer(1000);  // clamps to the buffer
  EXPECT_LE(s.GetLength(), s.GetAllocLength());

  CString e;
  wchar_t* z = e.GetBuffer(0);  // writable even for the empty string
  z[0] = 0;
  e.ReleaseBuffer();
  EXPECT_TRUE(e.IsEmpty());

  CString f;
  wchar_t* g = f.GetBufferSetLength(4);
  std::wmemcpy(g, L"wxyz", 4);
  EXPECT_EQ(f.GetLength(), 4);
  // GetBufferSetLength already set the length to 4. Rescanning gives 4 again only if a NUL stands
  // right after the four characters written.
  f.ReleaseBuffer();
  EXPECT_EQ(f, L"wxyz");

  CString h(L"abc");
  h.Preallocate(100);
  EXPECT_GE(h.GetAllocLength(), 100);
  h.FreeExtra();
  EXPECT_EQ(h.GetAllocLength(), 3);
  EXPECT_EQ(h, L"abc");
}

TEST(CString, LoadStringHitAndMiss) {
  // The addresses of these two statics serve as distinct, non-null module handles.
  static int moduleA, moduleB;
  HINSTANCE a = reinterpret_cast<HINSTANCE>(&moduleA);
  HINSTANCE b = reinterpret_cast<HINSTANCE>(&moduleB);
  const kxp::StringTableEntry tableA[] = {{1001, L"ПоСлою"}, {1004, L"Цвет %d"}, {7, nullptr}};
  const kxp::StringTableEntry tableB[] = {{1001, L"other"}};
  kxp::RegisterStringTable(a, tableA, std::size(tableA));
  kxp::RegisterStringTable(b, tableB, std::size(tableB));
  // The current resource handle is global state, so it is saved here and put back at the end for
  // later tests.
  HINSTANCE saved = AfxGetResourceHandle();

  AfxSetResourceHandle(a);
  EXPECT_EQ(AfxGetResourceHandle(), a);
  CString s(L"previous");
  EXPECT_TRUE(s.LoadString(1001));
  EXPECT_EQ(s, L"ПоСлою");
  EXPECT_FALSE(s.LoadString(9999));
  // A failed load clears the string instead of leaving "previous" or the last hit in place.
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(s.LoadString(7));  // null text was skipped

  CString f;
  // The unsigned argument selects the overload that takes a string ID, so the format text "Цвет
  // %d" comes from the table.
  f.Format(1004u, 5);
  EXPECT_EQ(f, L"Цвет 5");
  // MAKEINTRESOURCE packs the ID into a pointer value, which the constructor must recognise and
  // look up, not read as text.
  EXPECT_EQ(CString(MAKEINTRESOURCE(1001)), L"ПоСлою");

  AfxSetResourceHandle(b);
  EXPECT_TRUE(s.LoadString(1001));
  EXPECT_EQ(s, L"other");
  // Naming the module bypasses the current handle, which is b at this point and has no entry 1004.
  EXPECT_TRUE(s.LoadString(a, 1004));
  EXPECT_EQ(s, L"Цвет %d");

  EXPECT_TRUE(kxp::UnregisterStringTable(b));
  EXPECT_FALSE(kxp::UnregisterStringTable(b));
  // b is still the current handle, but its table is gone.
  EXPECT_FALSE(s.LoadString(1001));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(kxp::UnregisterStringTable(a));
  AfxSetResourceHandle(saved);
}

TEST(CString, HashAndStreaming) {
  std::hash<CString> h;
  // Equal strings must hash alike however they were built, or hashed containers would miss them.
  EXPECT_EQ(h(CString(L"abc")), h(CString(L"ab") + L"c"));
  std::ostringstream os;
  os << CString(L"Ёж");
  EXPECT_EQ(os.str(), "Ёж");
}

}  // namespace
