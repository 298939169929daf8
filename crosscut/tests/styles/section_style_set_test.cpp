// The section style set: entries by code with the default and no-code
// entries, owners, copies and filing of every version.
#include "KxDbSectionStyleSet.h"
#include "RecordDamageTesting.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/Xrecord.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <memory>

// The fields of a set that only the set itself reads.
struct KxDbSectionStyleSetTesting {
  using Set = KxDbSectionStyleSet;
  // Each group keeps two fixed entries, the default and the no-code one, apart from its list.
  // Counts and indexes taken through codeCount and codeAt therefore leave them out.
  static KxRsSectionStyleSetCode* codeDefault(const Set& s, Set::Group g) { return s.group(g).defaultCode; }
  static KxRsSectionStyleSetCode* codeNoCodes(const Set& s, Set::Group g) { return s.group(g).noCodes; }
  static int codeCount(const Set& s, Set::Group g) { return static_cast<int>(s.group(g).list->size()); }
  static KxRsSectionStyleSetCode* codeAt(const Set& s, Set::Group g, int i) { return s.group(g).list->at(i); }
  static int optionFlag(const Set& s) { return s.m_optionFlag; }
  static double optionValue(const Set& s) { return s.m_optionValue; }
};

namespace {

using T = KxDbSectionStyleSetTesting;

// An entry as stored by `version`.
void SsetEntry(kxp::MemoryDwgFiler& out, std::uint32_t version, const wchar_t* code, const wchar_t* other = L"") {
  out.writeUInt32(version);
  // An entry of version 0 is its version number alone, with no code or other fields after it.
  if (version == 0) return;
  out.writeString(CString(code));
  out.writeString(CString(L"описание"));
  // Stored as 0 where a new set's default entries have visibility 1, so a test can tell a value
  // that was read from one left alone.
  out.writeBoolean(0);
  out.writeHardPointerId(ZcDbHardPointerId());
  out.writeHardPointerId(ZcDbHardPointerId());
  // Later versions only add at the end: version 1 stops after two ids, version 2 adds a third, and
  // version 3 adds the string that blackSurface() returns.
  if (version >= 2) out.writeHardPointerId(ZcDbHardPointerId());
  if (version >= 3) out.writeString(CString(other));
}

// A set record of `version` whose surface list holds the codes given.
std::vector<std::uint8_t> SsetRecord(std::uint32_t version, std::uint32_t entryVersion,
                                     std::initializer_list<const wchar_t*> surfaces) {
  KxDbSectionStyleSet base;
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  // The blank set lends only its label set part. All that follows is written by hand, so the set's
  // version and its entries' version can be chosen separately.
  EXPECT_EQ(base.KxDbLabelSet::dwgOutFields(&out), Zcad::eOk);
  out.writeUInt32(version);
  if (version == 0) return out.buffer();
  for (int group = 0; group < 3; ++group) {
    // The order within a group is fixed: default entry, no-code entry, count, then the list's
    // entries. The first two take entryVersion as well, so an unknown entry version is met before
    // any list is reached.
    SsetEntry(out, entryVersion, L"<ПО УМОЛЧАНИЮ>");
    SsetEntry(out, entryVersion, L"<БЕЗ КОДА>");
    // Position 1 is the surface group. The point and volume groups still write a count of 0,
    // because the reader expects one for each group.
    const int count = group == 1 ? static_cast<int>(surfaces.size()) : 0;
    out.writeInt32(count);
    if (group == 1)
      for (const wchar_t* code : surfaces) SsetEntry(out, entryVersion, code, L"Земля");
  }
  // Version 1 ends after the groups. The values 1 and 7.5 come back through optionFlag and
  // optionValue.
  if (version >= 2) {
    out.writeBoolean(1);
    out.writeDouble(7.5);
  }
  return out.buffer();
}

TEST(SectionStyleSet, ANewSetHasItsSixFixedEntriesAndEmptyLists) {
  KxDbSectionStyleSet set;
  for (auto group : {KxDbSectionStyleSet::kPoint, KxDbSectionStyleSet::kSurface, KxDbSectionStyleSet::kVolume}) {
    EXPECT_EQ(T::codeDefault(set, group)->code(), CString(L"<ПО УМОЛЧАНИЮ>"));
    EXPECT_EQ(T::codeNoCodes(set, group)->code(), CString(L"<БЕЗ КОДА>"));
    EXPECT_EQ(T::codeDefault(set, group)->visibility(), 1);
    EXPECT_TRUE(T::codeNoCodes(set, group)->objectStyleId().isNull());
    EXPECT_EQ(T::codeCount(set, group), 0);
  }
  // The no-code entry exists, but the search by code covers the list alone; surfaceCodeNoCodes()
  // is the way to reach it.
  EXPECT_EQ(set.surfaceAt(CString(L"<БЕЗ КОДА>")), nullptr);
  EXPECT_EQ(T::codeDefault(set, KxDbSectionStyleSet::kPoint)->ownerStyleSet(), &set);
}

TEST(SectionStyleSet, SurfaceEntriesAreFoundByCodeIgnoringCaseTheEarlierFirst) {
  KxDbSectionStyleSet set;
  // The last two codes differ only in case, so one lookup can match both.
  ASSERT_EQ(kxp::testing::readBytesInto(set, SsetRecord(2, 3, {L"Земля", L"Проект", L"ПРОЕКТ"})), Zcad::eOk);
  ASSERT_EQ(T::codeCount(set, KxDbSectionStyleSet::kSurface), 3);
  // The lower-case code equals entries 1 and 2 once case is ignored, and entry 1 wins. The letters
  // are Cyrillic, so a comparison folding only Latin letters would find neither.
  EXPECT_EQ(set.surfaceAt(CString(L"проект")), T::codeAt(set, KxDbSectionStyleSet::kSurface, 1));
  EXPECT_EQ(set.surfaceAt(CString(L"ЗЕМЛЯ")), T::codeAt(set, KxDbSectionStyleSet::kSurface, 0));
  EXPECT_EQ(set.surfaceAt(CString(L"Геология")), nullptr);
  EXPECT_EQ(set.surfaceCodeNoCodes(), T::codeNoCodes(set, KxDbSectionStyleSet::kSurface));
  EXPECT_EQ(T::codeAt(set, KxDbSectionStyleSet::kSurface, 1)->blackSurface(), CString(L"Земля"));
  EXPECT_EQ(T::codeAt(set, KxDbSectionStyleSet::kSurface, 1)->visibility(), 0);
  EXPECT_EQ(T::optionFlag(set), 1);
  EXPECT_DOUBLE_EQ(T::optionValue(set), 7.5);
}

TEST(SectionStyleSet, OlderVersionsReadWhatTheyHold) {
  KxDbSectionStyleSet set;
  ASSERT_EQ(kxp::testing::readBytesInto(set, SsetRecord(1, 1, {L"А", L"Б"})), Zcad::eOk);
  EXPECT_EQ(T::codeCount(set, KxDbSectionStyleSet::kSurface), 2);
  EXPECT_EQ(T::optionFlag(set), 0);  // version 1 keeps the options
  EXPECT_EQ(T::codeAt(set, KxDbSectionStyleSet::kSurface, 0)->blackSurface(), CString());
  EXPECT_TRUE(T::codeAt(set, KxDbSectionStyleSet::kSurface, 0)->labelStyleIdAdditional().isNull());
  // The same set still holds two surface entries from the read above. A version 0 record has no
  // lists, and reading it must empty the old one, not keep it.
  ASSERT_EQ(kxp::testing::readBytesInto(set, SsetRecord(0, 3, {})), Zcad::eOk);
  EXPECT_EQ(T::codeCount(set, KxDbSectionStyleSet::kSurface), 0);
}

TEST(SectionStyleSet, CopiesOwnTheirEntriesAndFilingRoundTrips) {
  KxDbSectionStyleSet five, two;
  ASSERT_EQ(kxp::testing::readBytesInto(five, SsetRecord(2, 3, {L"1", L"2", L"3", L"4", L"5"})), Zcad::eOk);
  // The target starts with two entries of its own, so an assignment that appended would end with
  // seven instead of five.
  ASSERT_EQ(kxp::testing::readBytesInto(two, SsetRecord(2, 3, {L"x", L"y"})), Zcad::eOk);
  two = five;
  ASSERT_EQ(T::codeCount(two, KxDbSectionStyleSet::kSurface), 5);
  for (int i = 0; i < 5; ++i) {
    // Codes run one ahead of the index, entry 0 being "1" and entry 4 being "5", which checks that
    // the order is kept.
    EXPECT_EQ(T::codeAt(two, KxDbSectionStyleSet::kSurface, i)->code(), CString(std::to_wstring(i + 1).c_str()));
    // Entries are owned by their set, so a shared pointer would be deleted twice.
    EXPECT_NE(T::codeAt(two, KxDbSectionStyleSet::kSurface, i), T::codeAt(five, KxDbSectionStyleSet::kSurface, i));
    EXPECT_EQ(T::codeAt(two, KxDbSectionStyleSet::kSurface, i)->ownerDbObject(), &two);
  }
  const auto good = kxp::testing::filedBytes(five);
  // Equal bytes also cover what the loop does not look at: the fixed entries and the options.
  EXPECT_EQ(kxp::testing::filedBytes(two), good);
  std::unique_ptr<KxDbSectionStyleSet> copy(static_cast<KxDbSectionStyleSet*>(five.clone()));
  EXPECT_EQ(kxp::testing::filedBytes(*copy), good);

  KxDbSectionStyleSet refused;
  const auto before = kxp::testing::filedBytes(refused);
  EXPECT_EQ(kxp::testing::readBytesInto(refused, SsetRecord(3, 3, {})), Zcad::eMakeMeProxy);
  // Here the set's version is accepted and an entry's is refused, so the failure comes partway
  // through the record. The unchanged bytes below show that nothing read up to then stays in the
  // set.
  EXPECT_EQ(kxp::testing::readBytesInto(refused, SsetRecord(2, 4, {L"a"})), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(refused), before);

  sckit::ExpectDamageReadSafely<KxDbSectionStyleSet>(good, 3000, 782438u);
}

// A set held by another object: every entry, fixed, read or copied in,
// reports to the holder.
TEST(SectionStyleSet, EntriesOfAHeldSetBelongToTheHolder) {
  // Two holders make it possible to tell whose owner an entry took after the copy. Declared before
  // the sets, they are destroyed after them, so no entry is left pointing at a holder that is
  // gone.
  ZcDbXrecord holder, other;
  KxDbSectionStyleSet set;
  // The holder is set before the read, so the list entries made while reading have to pick it up
  // as well.
  set.setOwnerDbObject(&holder);
  EXPECT_EQ(set.ownerDbObject(), &holder);
  ASSERT_EQ(kxp::testing::readBytesInto(set, SsetRecord(2, 3, {L"Земля", L"Проект"})), Zcad::eOk);
  for (auto group : {KxDbSectionStyleSet::kPoint, KxDbSectionStyleSet::kSurface, KxDbSectionStyleSet::kVolume}) {
    EXPECT_EQ(T::codeDefault(set, group)->ownerDbObject(), &holder);
    EXPECT_EQ(T::codeNoCodes(set, group)->ownerDbObject(), &holder);
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(T::codeAt(set, KxDbSectionStyleSet::kSurface, i)->ownerDbObject(), &holder);
  KxDbSectionStyleSet copy;
  copy.setOwnerDbObject(&other);
  // Assignment brings the entries but not the holder: the new ones report to other, not to the
  // source's holder.
  copy = set;
  EXPECT_EQ(T::codeAt(copy, KxDbSectionStyleSet::kSurface, 1)->ownerDbObject(), &other);
  EXPECT_EQ(copy.surfaceCodeNoCodes()->ownerDbObject(), &other);
  // Let go of the holder: the set itself owns its entries again.
  copy.setOwnerDbObject(nullptr);
  // This entry was made while other was the holder, so a change of owner has to reach entries
  // already in the lists.
  EXPECT_EQ(T::codeAt(copy, KxDbSectionStyleSet::kSurface, 0)->ownerDbObject(), &copy);
}

}  // namespace
