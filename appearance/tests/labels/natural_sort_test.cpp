// Natural comparison and sorting, alphabetical sorting with parallel arrays,
// and the numbered " (n)" names of new objects.
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStNaturalSort.h>

#include <db/Database.h>
#include <db/Object.h>
#include <db/Xrecord.h>
#include <rx/testing/AbortCapture.h>

#include "AppearanceTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps the order given, so an index into the result also matches the parallel array a test builds
// next to it.
ZcArray<CString> Names(std::vector<const wchar_t*> names) {
  ZcArray<CString> a;
  for (const wchar_t* n : names) a.append(CString(n));
  return a;
}

// Copies into standard strings so that one EXPECT_EQ can compare a whole order with vector
// equality.
std::vector<std::wstring> Plain(const ZcArray<CString>& names) {
  std::vector<std::wstring> out;
  for (int i = 0; i < names.length(); ++i) out.emplace_back(names[i].GetString());
  return out;
}

// Every row is checked in both directions, so a tie has to tie both ways. A tie does not mean
// equal text: an empty string ties with "anything", and "P3-4x" ties with "Q3-4y" because both
// hold the numbers 3 and 4.
TEST(NaturalCompare, ClassesAndTies) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int result;  // 1: a first, -1: b first, 0: tie
  };
  const Case cases[] = {
      {L"II", L"IX", 1},          {L"X", L"V", -1},            {L"iv", L" IV ", 0},  // Roman numerals by value
      {L"IX", L"2A", 1},          {L"10", L"Road", 1},         {L"XI", L"1", -1},    // classes 0 < 1 < 2; XI is no numeral
      {L"2A", L"10", 1},          {L"10", L"9", -1},           {L"7", L"7A", 1},    // whole integer: rest " "
      {L"7B", L"7A", -1},         {L"7a", L"7A", 0},           {L"007", L"7", 0},
      {L"abc", L"ABD", 1},        {L"Road", L" road", 0},      {L"", L"anything", 0},
      {L"   ", L"X", 0},          {L"Item 2", L"Item 10", 1},  {L"Item", L"Item 1", -1},  // digits sort first in class 2
      {L"A1B2C", L"A1C", -1},     {L"P3-4", L"P3-5", 1},       {L"P3-4x", L"Q3-4y", 0},  // lists decide, letters not
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kxstSmartCompare(CString(c.a), CString(c.b)), c.result) << "'" << CString(c.a).GetString() << "' vs '"
                                                                       << CString(c.b).GetString() << "'";
    // The order is antisymmetric.
    EXPECT_EQ(kxstSmartCompare(CString(c.b), CString(c.a)), -c.result);
  }
}

// II and IX lead as numerals 2 and 9, then 2A and 10 by their leading integer, then plain text.
TEST(NaturalSort, WorkedOrder) {
  ZcArray<CString> names = Names({L"II", L"10", L"2A", L"Road", L"IX"});
  kxstSmartSort(names, nullptr);
  EXPECT_EQ(Plain(names), (std::vector<std::wstring>{L"II", L"IX", L"2A", L"10", L"Road"}));

  // "Bridge" comes after both sections although B precedes S, because in the text class a name
  // with digits goes before one without. The sections then follow their numbers, 2 before 10,
  // whatever the case of the S.
  ZcArray<CString> sections = Names({L"Section 10", L"section 2", L"III", L"12b", L"12a", L"Bridge", L"I"});
  kxstSmartSort(sections, nullptr);
  EXPECT_EQ(Plain(sections),
            (std::vector<std::wstring>{L"I", L"III", L"12a", L"12b", L"section 2", L"Section 10", L"Bridge"}));
}

TEST(AlphabeticalSort, ParallelArraysFollowTheNames) {
  ZcArray<CString> names = Names({L"delta", L"Alpha", L"charlie", L"Bravo"});
  ZcArray<int> numbers;
  // Each number is the final rank of its name (delta 4, Alpha 1, charlie 3, Bravo 2), so a correct
  // sort leaves 1, 2, 3, 4.
  for (int n : {4, 1, 3, 2}) numbers.append(n);
  ZcArray<CString> second = Names({L"d", L"a", L"c", L"b"});
  kxstSortNameNumber(numbers, names, &second);
  EXPECT_EQ(Plain(names), (std::vector<std::wstring>{L"Alpha", L"Bravo", L"charlie", L"delta"}));
  EXPECT_EQ(Plain(second), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(numbers[i], i + 1);

  // These values do not fit in 32 bits, so an exchange that went through an int would change them.
  ZcArray<std::int64_t> wide;
  for (std::int64_t n : {30000000000LL, 10000000000LL, 20000000000LL}) wide.append(n);
  ZcArray<CString> three = Names({L"c", L"A", L"b"});
  kxstSortNameNumber(wide, three, nullptr);
  EXPECT_EQ(Plain(three), (std::vector<std::wstring>{L"A", L"b", L"c"}));
  EXPECT_EQ(wide[0], 10000000000LL);
  EXPECT_EQ(wide[2], 30000000000LL);

  ZcArray<CString> single = Names({L"only"});
  ZcArray<int> one;
  one.append(9);
  kxstSortNameNumber(one, single, nullptr);
  EXPECT_EQ(one[0], 9);
}

// The suffix needs a space before the bracket and something number-like inside: "." and "-2" pass,
// "x" and nothing do not. It must also end the name apart from trailing spaces, and a name with
// two bracketed groups stays whole.
TEST(NumberedNames, TrimTheSuffix) {
  struct Case {
    const wchar_t* name;
    const wchar_t* trimmed;
  };
  const Case cases[] = {
      {L"Style (3)", L"Style"},        {L"  Style (12)  ", L"Style"},  {L"Style (.)", L"Style"},
      {L"Style (-2)", L"Style"},       {L"Style (x)", L"Style (x)"},   {L"Style", L"Style"},
      {L"A (b) (2)", L"A (b) (2)"},    {L"Style ()", L"Style ()"},     {L"", L""},
      {L"Style(3)", L"Style(3)"},      {L"Name (1) tail", L"Name (1) tail"},
  };
  for (const Case& c : cases) EXPECT_EQ(kxstTrimNameNumber(CString(c.name)), CString(c.trimmed)) << c.name;
}

// The container is a tree node stored in the drawing and reached only through its id. Each helper
// closes what it opened or added, so the functions under test can open the object themselves.
class NumberedNamesInTree : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    auto* node = new KxDbTreeNode(CString(L"Styles"), 0);
    // Fills in container, which the later opens depend on. The node has to be closed afterwards,
    // or AddKey could not open it for write.
    ASSERT_EQ(db->addZcDbObject(container, node), Zcad::eOk);
    node->close();
  }
  // A failed ASSERT here leaves only this helper; the calling test carries on.
  void AddKey(const wchar_t* key) {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, container, ZcDb::kForWrite), Zcad::eOk);
    node->create(CString(key), CString(key));
    node->close();
  }
  // Gives a new object, and so a distinct id, on each call. It uses EXPECT because ASSERT cannot
  // be used in a function that returns a value.
  ZcDbObjectId AddRecord() {
    auto* record = new ZcDbXrecord();
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, record), Zcad::eOk);
    record->close();
    return id;
  }
  ZcDbObjectId container;
};

// A free name comes back unchanged; the counter starts at 1 only once the plain name is taken.
TEST_F(NumberedNamesInTree, NextFreeNameCountsUp) {
  EXPECT_EQ(kxstIsNameExist(container, CString(L"Standard")), 0);
  EXPECT_EQ(kxstGetNextName(container, CString(L"Standard")), CString(L"Standard"));
  AddKey(L"Standard");
  EXPECT_EQ(kxstIsNameExist(container, CString(L"STANDARD")), 1);  // keys ignore case
  EXPECT_EQ(kxstGetNextName(container, CString(L"Standard")), CString(L"Standard (1)"));
  // Added in lower case on purpose: it must still block "Standard (1)" and push the result on to
  // (2).
  AddKey(L"standard (1)");
  EXPECT_EQ(kxstGetNextName(container, CString(L"Standard")), CString(L"Standard (2)"));
  // A round trip: the next name trims back to its base.
  EXPECT_EQ(kxstTrimNameNumber(kxstGetNextName(container, CString(L"Standard"))), CString(L"Standard"));
}

// Another kind of object holds no names; a container that does not open
// stops the host with the failed-open message.
TEST_F(NumberedNamesInTree, OtherContainersHoldNoNamesAndMissingOnesStop) {
  const ZcDbObjectId other = AddRecord();
  EXPECT_EQ(kxstIsNameExist(other, CString(L"Standard")), 0);
  EXPECT_EQ(kxstGetNextName(other, CString(L"Standard")), CString(L"Standard"));
  // The expected text names the source file that reports the failure, so moving that code to
  // another file means changing it here.
  EXPECT_ZCRX_ABORT(kxstIsNameExist(ZcDbObjectId::kNull, CString(L"x")), L"KxStNaturalSort.cpp@");
  EXPECT_ZCRX_ABORT(kxstGetNextName(ZcDbObjectId::kNull, CString(L"x")), L"KxStNaturalSort.cpp@");
}

TEST_F(NumberedNamesInTree, SortsCarryTheIdsAlong) {
  std::vector<ZcDbObjectId> made;
  for (int i = 0; i < 4; ++i) made.push_back(AddRecord());
  // names[i] belongs to made[i].
  ZcArray<CString> names = Names({L"10", L"Road", L"II", L"2"});
  ZcDbObjectIdArray ids;
  for (const ZcDbObjectId& id : made) ids.append(id);
  kxstSmartSort(names, &ids);
  EXPECT_EQ(Plain(names), (std::vector<std::wstring>{L"II", L"2", L"10", L"Road"}));
  // "II" started at index 2 and sorts first, so the id made third must now be at index 0.
  EXPECT_EQ(ids[0], made[2]);
  EXPECT_EQ(ids[1], made[3]);
  EXPECT_EQ(ids[2], made[0]);
  EXPECT_EQ(ids[3], made[1]);

  // Mixed case matters here: an order by character code would give C, D, a, b instead of a, b, C,
  // D.
  ZcArray<CString> alpha = Names({L"b", L"C", L"a", L"D"});
  ZcDbObjectIdArray alphaIds;
  for (const ZcDbObjectId& id : made) alphaIds.append(id);
  kxstSortNameObjectId(alpha, alphaIds);
  EXPECT_EQ(Plain(alpha), (std::vector<std::wstring>{L"a", L"b", L"C", L"D"}));
  EXPECT_EQ(alphaIds[0], made[2]);
  EXPECT_EQ(alphaIds[1], made[0]);
  EXPECT_EQ(alphaIds[2], made[1]);
  EXPECT_EQ(alphaIds[3], made[3]);
}

// A parallel array shorter than the names is left alone past its end. Its
// storage past the end still holds values it once had (removed ones): an
// exchange reaching there would bring one of them in and write the kept
// value out of the array.
TEST(AlphabeticalSort, AShortParallelArrayIsNotExchangedPastItsEnd) {
  // The names are in reverse order, so sorting has to move the first and last entries, and index 2
  // lies beyond both shortened arrays.
  ZcArray<CString> names = Names({L"c", L"b", L"a"});
  ZcArray<int> numbers;
  for (int n : {10, 20, 30}) numbers.append(n);
  numbers.removeLast();
  numbers.removeLast();
  ZcArray<CString> second = Names({L"z"});
  second.append(CString(L"gone"));
  second.removeLast();
  kxstSortNameNumber(numbers, names, &second);
  EXPECT_EQ(Plain(names), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  ASSERT_EQ(numbers.length(), 1);
  // The 10 stays at index 0 although its name "c" has moved to the end, so a short array no longer
  // matches the names after sorting.
  EXPECT_EQ(numbers[0], 10);
  // Reads the raw storage beyond the length, where removeLast left 20 and 30, to show that nothing
  // was written there.
  EXPECT_EQ(numbers.asArrayPtr()[1], 20);
  EXPECT_EQ(numbers.asArrayPtr()[2], 30);
  ASSERT_EQ(second.length(), 1);
  EXPECT_EQ(second[0], CString(L"z"));

  // The natural sort must respect the length of its id array in the same way, here one id for
  // three names.
  ZcArray<CString> smart = Names({L"c", L"b", L"a"});
  ZcDbObjectIdArray ids;
  ids.append(ZcDbObjectId::kNull);
  kxstSmartSort(smart, &ids);
  EXPECT_EQ(Plain(smart), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(ids.length(), 1);
}

}  // namespace
