// The geology site: lists, names, analysis, erasing and filing.
#include "GeologyTestSupport.h"

#include <db/DwgFiler.h>

#include <cstring>

namespace {

using gotest::Drawing;

// Each test starts with a drawing that holds one fresh site. The fixture keeps only the site's id,
// so a test opens the site when it needs it and closes it again before other code has to open it.
class GeologySite : public Drawing {
protected:
  void SetUp() override {
    // The base sets up the drawing first, because the site is made inside it.
    Drawing::SetUp();
    site = MakeSite();
  }
  // The caller must close what this returns. A failed open is recorded as a test failure but does
  // not stop the test.
  KxDbGeologySite* Open(ZcDb::OpenMode mode = ZcDb::kForRead) {
    KxDbGeologySite* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, site, mode), Zcad::eOk);
    return open;
  }
  // Opens the site for write because an analysis stores its result in it. The flag is read before
  // the close, so a caller can compare the returned value with the stored flag.
  int Analyse(int* analysed = nullptr) {
    KxDbGeologySite* open = Open(ZcDb::kForWrite);
    const int result = open->analysis();
    if (analysed != nullptr) *analysed = open->isAnalysis();
    open->close();
    return result;
  }
  ZcDbObjectId site;
};

TEST_F(GeologySite, NewSiteHasItsDefaults) {
  KxDbGeologySite* open = Open();
  EXPECT_EQ(open->number(), 1u);
  EXPECT_EQ(open->elementCount() + open->aquiferCount() + open->boreholeCount() + open->sampleLineCount() +
                open->extendedDataCount(),
            0);
  EXPECT_EQ(open->isAnalysis(), 0);
  EXPECT_EQ(open->is3dModelValid(), 0);
  EXPECT_TRUE(open->infoAuthors().IsEmpty());
  EXPECT_GT(open->infoStartWorkDate().year(), 2000);
  open->close();
  KxDbGeologySite dated;
  ZcDbDate day;
  // The string puts the second argument first: 3, 5, 2021 becomes 05.03.2021, with day and month
  // padded to two digits.
  day.setDate(3, 5, 2021);
  dated.setInfoEndWorkDate(day);
  EXPECT_EQ(dated.infoEndWorkDateString(), CString(L"05.03.2021"));
}

TEST_F(GeologySite, ListsKeepIdsUniqueAndCheckIndexes) {
  const ZcDbObjectId a = MakeElement(site, L"1"), b = MakeElement(site, L"2");
  KxDbGeologySite* open = Open(ZcDb::kForWrite);
  // MakeElement has already listed the element in the site, so this second append of the same id
  // must leave the count at 2.
  open->elementAppend(a);
  EXPECT_EQ(open->elementCount(), 2);
  EXPECT_TRUE(open->elementAt(-1).isNull());
  // With two elements the valid indexes are 0 and 1, so 2 is the first one past the end. Reading
  // there gives a null id, and removing there changes nothing.
  EXPECT_TRUE(open->elementAt(2).isNull());
  EXPECT_EQ(open->elementAt(1), b);
  open->elementRemoveAt(2);
  open->elementRemoveAt(-1);
  EXPECT_EQ(open->elementCount(), 2);
  open->elementRemove(a);
  // Removal closes the gap: b moves from index 1 to index 0.
  EXPECT_EQ(open->elementAt(0), b);
  open->close();
}

TEST_F(GeologySite, NamesFollowTheirRules) {
  for (const wchar_t* name : {L"1", L"7", L"x", L"-3"}) MakeElement(site, name);
  // Element names may repeat. Three elements are now called 7, and the lookup by name must give
  // the one added last.
  MakeElement(site, L"7");
  const ZcDbObjectId lastSeven = MakeElement(site, L"7");
  MakeAquifer(site, L"W");
  MakeAquifer(site, L"W (1)");
  KxDbGeologySite* open = Open();
  // The highest whole number among the names is 7, so the next is 8. The name x does not count as
  // a number, and repeated names do not push the result further.
  EXPECT_EQ(open->elementNextName(CString()), CString(L"8"));
  EXPECT_EQ(open->elementAt(CString(L"7")), lastSeven);
  EXPECT_TRUE(open->elementAt(CString(L"9")).isNull());
  // The element is called x, so the existence check ignores case.
  EXPECT_EQ(open->elementIsNameExist(CString(L"X")), 1);
  // W and W (1) are both taken, so the suffix goes up to 2. A free name such as V comes back
  // unchanged.
  EXPECT_EQ(open->aquiferNextName(CString(L"W")), CString(L"W (2)"));
  EXPECT_EQ(open->aquiferNextName(CString(L"V")), CString(L"V"));
  open->close();

  const ZcDbObjectId other = MakeSite();
  MakeAquifer(other, L"w");
  KxDbGeologySite* second = nullptr;
  ASSERT_EQ(zcdbOpenObject(second, other, ZcDb::kForRead), Zcad::eOk);
  // Names are counted per site: the elements of the first site have no effect here, and a site
  // without elements starts at 1.
  EXPECT_EQ(second->elementNextName(CString()), CString(L"1"));
  // The two aquifer checks differ on purpose in this expectation: with only w listed, the next
  // name treats W as free, while the existence check, which ignores case, reports it as present.
  EXPECT_EQ(second->aquiferNextName(CString(L"W")), CString(L"W"));
  EXPECT_EQ(second->aquiferIsNameExist(CString(L"W")), 1);
  second->close();
}

TEST_F(GeologySite, BoreholeNamesCountUp) {
  for (const wchar_t* name : {L"B-5", L"B-6", L"B"}) {
    const ZcDbObjectId id = MakeBorehole(site, 0, 0, {});
    KxDbGeologyBorehole* borehole = nullptr;
    ASSERT_EQ(zcdbOpenObject(borehole, id, ZcDb::kForWrite), Zcad::eOk);
    borehole->setName(CString(name));
    borehole->close();
  }
  struct Case {
    const wchar_t* base;
    int counter;
    const wchar_t* name;
    int counterAfter;
  };
  // A star in the base is replaced by the counter, and the counter rises until the name is free:
  // B-5 and B-6 are taken, so B-* starting at 5 gives B-7 and leaves the counter at 7. Every star
  // gets the same number, as in B2-2. A base without a star is used as it is when free (C),
  // otherwise it gets the counter in brackets (B (4)).
  const Case cases[] = {{L"B-*", 5, L"B-7", 7}, {L"B*-*", 2, L"B2-2", 2}, {L"B", 4, L"B (4)", 4}, {L"C", 3, L"C", 3}};
  KxDbGeologySite* open = Open();
  for (const Case& c : cases) {
    int counter = c.counter;
    EXPECT_EQ(open->boreholeNextName(CString(c.base), &counter), CString(c.name)) << c.base;
    EXPECT_EQ(counter, c.counterAfter) << c.base;
  }
  // Without a counter the numbering starts at 1.
  EXPECT_EQ(open->boreholeNextName(CString(L"B"), nullptr), CString(L"B (1)"));
  open->close();
}

TEST_F(GeologySite, AnalysisKeepsTheLastResultOnFailure) {
  const ZcDbObjectId sand = MakeElement(site, L"1"), clay = MakeElement(site, L"2");
  EXPECT_EQ(Analyse(), 0);  // no boreholes
  const ZcDbObjectId first = MakeBorehole(site, 0, 100, {{sand, 2.0}, {clay, 3.0}});
  EXPECT_EQ(Analyse(), 0);  // one borehole
  const ZcDbObjectId second = MakeBorehole(site, 50, 101, {{sand, 1.5}, {clay, 4.0}});
  int analysed = 0;
  EXPECT_EQ(Analyse(&analysed), 1);
  EXPECT_EQ(analysed, 1);
  ZcArray<DescriptiveAdjectives> adjectives;
  ZcArray<ZcGePoint3d> points;
  ZcArray<ContentsList> contents;
  // One entry is put in beforehand to show that the getter appends to the array instead of
  // replacing its contents. That is why adjectives ends up one longer than points, which started
  // empty.
  adjectives.append(DescriptiveAdjectives());
  KxDbGeologySite* open = Open();
  EXPECT_EQ(open->getDescriptiveAdjectives(adjectives, points, contents), 1);
  open->close();
  ASSERT_GT(adjectives.length(), 1);
  EXPECT_EQ(points.length(), adjectives.length() - 1);
  const int stored = adjectives.length() - 1;
  // Uses new arrays on each call, since the getter appends and reused ones would inflate the
  // count.
  auto storedCount = [&](KxDbGeologySite* s) {
    ZcArray<DescriptiveAdjectives> kept;
    ZcArray<ZcGePoint3d> keptPoints;
    ZcArray<ContentsList> keptContents;
    s->getDescriptiveAdjectives(kept, keptPoints, keptContents);
    return kept.length();
  };

  // Shortening the boreholes list leaves the result; a failed analysis (one
  // borehole left) answers the flag, 1, and keeps the result.
  open = Open(ZcDb::kForWrite);
  open->boreholeRemove(first);
  EXPECT_EQ(storedCount(open), stored);
  EXPECT_EQ(open->analysis(), 1);
  EXPECT_EQ(open->isAnalysis(), 1);
  EXPECT_EQ(storedCount(open), stored);
  // Lists both boreholes again, so that the next failure comes from the borehole that cannot be
  // opened and not from having too few.
  open->boreholeAppend(first);
  open->close();

  // A borehole that cannot be opened: 0, and nothing changes, the flag too.
  KxDbGeologyBorehole* gone = nullptr;
  ASSERT_EQ(zcdbOpenObject(gone, second, ZcDb::kForWrite), Zcad::eOk);
  open = Open();
  gone->setParentForErase(open);  // erased as by its site: the site's list stays
  open->close();
  gone->erase();
  gone->resetParentForErase();
  gone->close();
  open = Open(ZcDb::kForWrite);
  // The erased borehole is still listed, so the analysis gets to an id it cannot open. It then
  // returns 0 although the flag stays 1, unlike the case with too few boreholes, which returns the
  // flag.
  EXPECT_EQ(open->boreholeCount(), 2);
  EXPECT_EQ(open->analysis(), 0);
  EXPECT_EQ(open->isAnalysis(), 1);
  EXPECT_EQ(storedCount(open), stored);
  open->close();
}

TEST_F(GeologySite, ErasingTheSiteErasesWhatItListsAndKeepsItsLists) {
  const ZcDbObjectId element = MakeElement(site, L"1"), other = MakeElement(site, L"2");
  const ZcDbObjectId aquifer = MakeAquifer(site, L"W");
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 10, {{element, 1.0}, {other, 2.0}});
  KxDbGeologySite* open = Open(ZcDb::kForWrite);
  ASSERT_EQ(open->erase(), Zcad::eOk);
  open->close();
  for (const ZcDbObjectId& id : {element, other, aquifer, borehole}) EXPECT_TRUE(id.isErased());
  // The last argument allows an erased object to be opened; without it the open would fail. The
  // lists must still hold their ids at this point, and reversing the erase brings the listed
  // objects back too.
  ASSERT_EQ(zcdbOpenObject(open, site, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(open->elementCount(), 2);
  EXPECT_EQ(open->aquiferCount(), 1);
  EXPECT_EQ(open->boreholeCount(), 1);
  ASSERT_EQ(open->erase(false), Zcad::eOk);
  open->close();
  for (const ZcDbObjectId& id : {element, other, aquifer, borehole}) EXPECT_FALSE(id.isErased());
}

// Works on its own copy, so the caller's bytes can be patched again for another case. The offset
// must leave at least four bytes, as nothing is checked here.
std::vector<std::uint8_t> PatchUInt32(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
  return bytes;
}

// The offset of the site's version: just before the number 0xA5A5A5A5.
std::size_t SiteVersionOffset(const std::vector<std::uint8_t>& bytes) {
  // Starts at 4 so that the version in front of the number fits. The four marker bytes are equal,
  // so byte order does not matter, and the first match wins.
  for (std::size_t i = 4; i + 4 <= bytes.size(); ++i)
    if (bytes[i] == 0xA5 && bytes[i + 1] == 0xA5 && bytes[i + 2] == 0xA5 && bytes[i + 3] == 0xA5) return i - 4;
  // 0 means the marker was not found, which is why the caller insists on an offset above 0.
  return 0;
}

TEST_F(GeologySite, FilesItsResultInTheStoredFieldOrder) {
  // Build a result through the mathematics, then read it back.
  const ZcDbObjectId sand = MakeElement(site, L"1"), clay = MakeElement(site, L"2");
  MakeBorehole(site, 0, 100, {{sand, 2.0}, {clay, 3.0}});
  MakeBorehole(site, 40, 99, {{sand, 1.0}, {clay, 5.0}});
  ASSERT_EQ(Analyse(), 1);
  KxDbGeologySite* open = Open(ZcDb::kForWrite);
  // Differs from the default of 1, so a number lost in reading would show when the bytes are
  // compared.
  open->setNumber(0xA5A5A5A5u);
  const auto bytes = kxp::testing::filedBytes(*open);
  ZcArray<DescriptiveAdjectives> mine;
  ZcArray<ZcGePoint3d> points;
  ZcArray<ContentsList> contents;
  open->getDescriptiveAdjectives(mine, points, contents);
  open->close();
  ASSERT_GT(mine.length(), 0);

  KxDbGeologySite copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, bytes), Zcad::eOk);
  // Filing the copy again must give identical bytes, which also covers fields that the test does
  // not compare one by one.
  EXPECT_EQ(kxp::testing::filedBytes(copy), bytes);
  ZcArray<DescriptiveAdjectives> back;
  copy.getDescriptiveAdjectives(back, points, contents);
  ASSERT_EQ(back.length(), mine.length());
  const DescriptiveAdjectives& a = mine[0];
  EXPECT_EQ(back[0].contact, a.contact);
  EXPECT_EQ(back[0].fifth, a.fifth);
  // On file: first, third, second, fifth, fourth field.
  const std::int32_t order[5] = {a.borehole, a.contact, a.second, a.fifth, a.fourth};
  const std::uint8_t* start = reinterpret_cast<const std::uint8_t*>(order);
  // Looks for the five 32-bit values as one unbroken run of 20 bytes, so a changed order or
  // anything filed between them fails the test.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), start, start + 20), bytes.end());
  EXPECT_EQ(copy.elementCount(), 2);
  EXPECT_EQ(copy.isAnalysis(), 1);
}

TEST_F(GeologySite, ReadsVersionOneAndRefusesALaterOne) {
  KxDbGeologySite written;
  written.setNumber(0xA5A5A5A5u);
  written.extendedDataAppend(site);  // any id: the list is written last
  const auto bytes = kxp::testing::filedBytes(written);
  const std::size_t at = SiteVersionOffset(bytes);
  ASSERT_GT(at, 0u);

  KxDbGeologySite later;
  EXPECT_EQ(kxp::testing::readBytesInto(later, PatchUInt32(bytes, at, 3)), Zcad::eMakeMeProxy);
  // The number is still the default, so the refusal comes before any field is taken over.
  EXPECT_EQ(later.number(), 1u);
  EXPECT_EQ(later.extendedDataCount(), 0);

  // Version 1 has no source data list: it keeps what the object held.
  KxDbGeologySite old;
  old.extendedDataAppend(site);
  // Two entries, while the filed list has one: a count of 2 afterwards proves the list was neither
  // replaced (1) nor added to (3). A null id counts as an entry.
  old.extendedDataAppend(ZcDbObjectId::kNull);
  // Only the version changes. The list's bytes stay at the end of the record, and a version 1 read
  // leaves them unread and still succeeds.
  const std::vector<std::uint8_t> withoutList = PatchUInt32(bytes, at, 1);
  EXPECT_EQ(kxp::testing::readBytesInto(old, withoutList), Zcad::eOk);
  EXPECT_EQ(old.number(), 0xA5A5A5A5u);
  EXPECT_EQ(old.extendedDataCount(), 2);
}

TEST_F(GeologySite, DamagedRecordsAreReadOrRefused) {
  const ZcDbObjectId sand = MakeElement(site, L"1"), clay = MakeElement(site, L"2");
  MakeAquifer(site, L"W");
  MakeBorehole(site, 0, 100, {{sand, 2.0}, {clay, 3.0}});
  MakeBorehole(site, 40, 99, {{sand, 1.0}, {clay, 5.0}});
  ASSERT_EQ(Analyse(), 1);
  KxDbGeologySite* open = Open();
  const auto good = kxp::testing::filedBytes(*open);
  open->close();
  const auto [ok, refused] = gotest::MutateIntoFreshInPlace<KxDbGeologySite>(good, 400, 72u);
  // Both outcomes must occur: some altered records are refused, and others still read as valid.
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

// One more than an element named with the largest int is the next whole
// number, not a wrapped negative one.
TEST_F(GeologySite, TheNextElementNameAfterTheLargestIntDoesNotWrap) {
  MakeElement(site, L"2147483647");
  // Added last but smaller, so the result has to come from the largest number and not from the
  // latest element.
  MakeElement(site, L"12");
  KxDbGeologySite* open = Open();
  // The name passed in has no influence on the next element name.
  EXPECT_EQ(open->elementNextName(CString(L"ignored")), CString(L"2147483648"));
  open->close();
}

}  // namespace

namespace {

// Undoing the erase of a site brings back the site, what it listed and the
// intervals its elements took out of its boreholes.
TEST_F(GeologySite, UndoingTheEraseOfASiteBringsBackWhatItListed) {
  const ZcDbObjectId sand = MakeElement(site, L"1");
  const ZcDbObjectId clay = MakeElement(site, L"2");
  // Sand appears twice, so erasing it takes out two of the three intervals, and undo has to
  // restore both.
  const ZcDbObjectId hole = MakeBorehole(site, 0, 10, {{sand, 1.0}, {clay, 2.0}, {sand, 3.0}});
  ZcDbObjectIdArray before;
  KxDbGeologySite* open = Open();
  open->elementObjectIdArray(before);
  open->close();
  // Drops the steps recorded during setup, so the undo below can only reverse the erase.
  db->undoController().clear();
  db->undoController().startUndoGroup();
  open = Open(ZcDb::kForWrite);
  ASSERT_EQ(open->erase(), Zcad::eOk);
  open->close();
  db->undoController().endUndoGroup();
  EXPECT_TRUE(sand.isErased());
  EXPECT_TRUE(hole.isErased());
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_FALSE(site.isErased());
  for (const ZcDbObjectId& id : {sand, clay, hole}) EXPECT_FALSE(id.isErased());
  open = Open();
  ZcDbObjectIdArray after;
  open->elementObjectIdArray(after);
  EXPECT_EQ(open->boreholeCount(), 1);
  open->close();
  // Compares the order as well as the ids: each element must return to its old place in the list.
  EXPECT_EQ(after, before);
  KxDbGeologyBorehole* borehole = nullptr;
  ASSERT_EQ(zcdbOpenObject(borehole, hole, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(borehole->elementCount(), 3);
  borehole->close();

  // The same for an element erased on its own.
  db->undoController().startUndoGroup();
  KxDbGeologyElement* element = nullptr;
  ASSERT_EQ(zcdbOpenObject(element, sand, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(element->erase(), Zcad::eOk);
  element->close();
  db->undoController().endUndoGroup();
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_FALSE(sand.isErased());
  open = Open();
  // The array still holds the ids from the first check, so this comparison also relies on the call
  // replacing the contents and not appending.
  open->elementObjectIdArray(after);
  open->close();
  EXPECT_EQ(after, before);
  ASSERT_EQ(zcdbOpenObject(borehole, hole, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(borehole->elementCount(), 3);
  borehole->close();
}

}  // namespace
