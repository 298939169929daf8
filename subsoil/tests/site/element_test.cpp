// Elements, element styles, ground classes, geoindexes and aquifers.
#include "GeologyTestSupport.h"

#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElementStyle.h"

#include <cstring>

namespace {

using gotest::Drawing;

// The record of `object` with its own version (the UInt32 right after the
// record of its base class `Base`) replaced.
template <class Base, class T>
std::vector<std::uint8_t> WithVersion(const T& object, std::uint32_t version) {
  // The qualified call files only the part belonging to Base, so the length of this buffer is the
  // offset at which the object's own version starts in the full record.
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(object.Base::dwgOutFields(&base), Zcad::eOk);
  auto bytes = kxp::testing::filedBytes(object);
  const std::size_t at = base.buffer().size();
  EXPECT_LE(at + 4, bytes.size());
  // EXPECT_LE records a failure but does not stop the function, so the range is tested again
  // before four bytes are overwritten. With a base record of 40 bytes, bytes 40 to 43 are replaced
  // and the total length stays the same.
  if (at + 4 <= bytes.size()) std::memcpy(bytes.data() + at, &version, 4);
  return bytes;
}

// The filed bytes of `object`'s own fields: what follows its base's record.
template <class Base, class T>
std::vector<std::uint8_t> ElementTestOwnBytes(const T& object) {
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(object.Base::dwgOutFields(&base), Zcad::eOk);
  const auto bytes = kxp::testing::filedBytes(object);
  // Taking the smaller size keeps the start iterator inside the vector. A full record no longer
  // than its base's record gives an empty result.
  const std::size_t at = std::min(base.buffer().size(), bytes.size());
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
}

// A later version is refused after the base record is read: the object's own
// fields stay as they were.
template <class Base, class T>
void ElementTestRefusedKeepsOwnFields(T& fresh, const std::vector<std::uint8_t>& bytes) {
  // Only the own part is compared, because a refused read may already have changed the base's
  // fields. The snapshot has to be taken before the read, while the object still holds its
  // starting values.
  const auto own = ElementTestOwnBytes<Base>(fresh);
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, bytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(ElementTestOwnBytes<Base>(fresh), own);
}

TEST(GeologyClassifiers, NewObjectsHaveTheirDefaults) {
  KxDbGeologyElement element;
  EXPECT_TRUE(element.geologySiteId().isNull() && element.groundMain().isNull() &&
              element.groundInclude().isNull() && element.geoindex().isNull());
  EXPECT_EQ(element.consistency(), -1);
  KxDbGeologyElementStyle style;
  EXPECT_EQ(style.color2dHatch(), 5);
  EXPECT_EQ(style.color2dBackground(), 7);
  EXPECT_EQ(style.color3d(), 3);
  KxDbGeologyClassGround ground;
  EXPECT_EQ(ground.hatchMainName(), CString(L"SOLID"));
  EXPECT_EQ(ground.hatchIncludeName(), CString(L"SOLID"));
  EXPECT_EQ(ground.hatchMainScale(), 1.0);
  EXPECT_EQ(ground.colorMain().colorIndex(), 7);
  KxDbGeologyClassGeoindex index;
  EXPECT_EQ(index.color().colorIndex(), 7);
  // The default format already holds all three groups with empty text, so unset parts leave their
  // markup in place. Each group is a stacked fraction at 0.6 of the height, with the caret between
  // its upper and lower text.
  EXPECT_EQ(index.indexFormat(), CString(L"\\Q0;\\A1;{\\H0.6x;\\S^;}{\\H0.6x;\\S^;}{\\H0.6x;\\S^;}"));
  index.setN1(CString(L"Q"));
  index.setH1(CString(L"IV"));
  // N1 goes in front of the first group and H1 before that group's caret, so "Q" and "IV" turn the
  // first group into Q{\H0.6x;\SIV^;}. The other two groups are unchanged.
  EXPECT_EQ(index.indexFormat(), CString(L"\\Q0;\\A1;Q{\\H0.6x;\\SIV^;}{\\H0.6x;\\S^;}{\\H0.6x;\\S^;}"));
  KxDbGeologyAquifer aquifer;
  EXPECT_TRUE(aquifer.geologySiteId().isNull());
}

TEST(GeologyClassifiers, ElementStyleSourcesAreClampedOnReading) {
  struct Case {
    int stored[3];
    int read[3];
  };
  // A value that is not accepted becomes a fixed fallback for its field, not the nearest limit: 5
  // for the hatch, 7 for the background, 1 for 3D. So a background of 0 reads as 7, and a hatch of
  // 3 or 4 reads as 5 although 1 and 6 are kept. The 3D fallback of 1 differs from the 3 that a
  // new style starts with.
  const Case cases[] = {{{3, 0, 9}, {5, 7, 1}}, {{6, 5, 7}, {6, 5, 7}}, {{1, 1, 1}, {1, 1, 1}}, {{4, 8, -1}, {5, 7, 1}}};
  for (const Case& c : cases) {
    KxDbGeologyElementStyle written;
    written.setColor2dHatch(c.stored[0]);
    written.setColor2dBackground(c.stored[1]);
    written.setColor3d(c.stored[2]);
    KxDbGeologyElementStyle read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, kxp::testing::filedBytes(written)), Zcad::eOk);
    // The stored value is printed on failure, since the loop otherwise gives no sign of which row
    // was being read.
    EXPECT_EQ(read.color2dHatch(), c.read[0]) << c.stored[0];
    EXPECT_EQ(read.color2dBackground(), c.read[1]) << c.stored[1];
    EXPECT_EQ(read.color3d(), c.read[2]) << c.stored[2];
  }
}

TEST(GeologyClassifiers, ElementStyleCopiesOnlyFromItsClass) {
  KxDbGeologyElementStyle source, target;
  // 2 and 6 differ from the defaults of 5 and 3, so finding them in the target later proves that
  // they were copied.
  source.setColor2dHatch(2);
  source.setColor3d(6);
  KxDbGeologyClassGround ground;
  EXPECT_EQ(target.copyFrom(nullptr), Zcad::eNullObjectPointer);
  EXPECT_EQ(target.copyFrom(&ground), Zcad::eNotThatKindOfClass);
  // Still the default after both refused copies: a null or foreign source must leave the target
  // untouched.
  EXPECT_EQ(target.color2dHatch(), 5);
  EXPECT_EQ(target.copyFrom(&target), Zcad::eOk);
  EXPECT_EQ(target.copyFrom(&source), Zcad::eOk);
  EXPECT_EQ(target.color2dHatch(), 2);
  EXPECT_EQ(target.color3d(), 6);
}

TEST(GeologyClassifiers, RecordsRoundTripAndRefuseALaterVersion) {
  KxDbGeologyClassGeoindex index;
  index.setN2(CString(L"J"));
  // Cyrillic text shows that filing keeps characters outside ASCII.
  index.setH2(CString(L"верх"));
  index.setL2(CString(L"низ"));
  KxDbGeologyClassGeoindex indexBack;
  ASSERT_EQ(kxp::testing::readBytesInto(indexBack, kxp::testing::filedBytes(index)), Zcad::eOk);
  EXPECT_EQ(indexBack.h2(), CString(L"верх"));
  EXPECT_EQ(indexBack.l2(), CString(L"низ"));

  KxDbGeologyClassGround ground;
  ground.setHatchIncludeName(CString(L"ANSI31"));
  ground.setHatchIncludeAngle(0.5);
  KxDbGeologyClassGround groundBack;
  ASSERT_EQ(kxp::testing::readBytesInto(groundBack, kxp::testing::filedBytes(ground)), Zcad::eOk);
  // Comparing whole records covers every filed field at once, including those this test never
  // sets.
  EXPECT_EQ(kxp::testing::filedBytes(groundBack), kxp::testing::filedBytes(ground));

  KxDbGeologyElement element;
  element.setConsistency(4);
  element.setName(CString(L"ИГЭ-1"));
  KxDbGeologyElement elementBack;
  ASSERT_EQ(kxp::testing::readBytesInto(elementBack, kxp::testing::filedBytes(element)), Zcad::eOk);
  EXPECT_EQ(elementBack.consistency(), 4);
  EXPECT_EQ(elementBack.name(), CString(L"ИГЭ-1"));

  KxDbGeologyAquifer aquifer;
  aquifer.setName(CString(L"W"));

  KxDbGeologyClassGeoindex i2;
  // The template argument must be the class whose record directly precedes the version, and it
  // differs between these types: KxDbStyleObject, KxDbStyleEntity or KxDbObjectStyle. Another base
  // would give a different offset, and the 2 would overwrite some other field.
  ElementTestRefusedKeepsOwnFields<KxDbStyleObject>(i2, WithVersion<KxDbStyleObject>(index, 2));
  KxDbGeologyClassGround g2;
  ElementTestRefusedKeepsOwnFields<KxDbStyleObject>(g2, WithVersion<KxDbStyleObject>(ground, 2));
  KxDbGeologyElement e2;
  ElementTestRefusedKeepsOwnFields<KxDbStyleEntity>(e2, WithVersion<KxDbStyleEntity>(element, 2));
  KxDbGeologyAquifer a2;
  ElementTestRefusedKeepsOwnFields<KxDbStyleObject>(a2, WithVersion<KxDbStyleObject>(aquifer, 2));
  EXPECT_EQ(a2.name(), CString(L"W"));  // the base record stays as read
  KxDbGeologyElementStyle s2;
  KxDbGeologyElementStyle style;
  // A hatch of 6 differs from the default 5 in s2, so a value that slipped through the refused
  // read would show up in the comparison.
  style.setColor2dHatch(6);
  ElementTestRefusedKeepsOwnFields<KxDbObjectStyle>(s2, WithVersion<KxDbObjectStyle>(style, 2));
}

TEST(GeologyClassifiers, DamagedRecordsAreReadOrRefused) {
  KxDbGeologyClassGeoindex index;
  index.setN1(CString(L"Q"));
  index.setH3(CString(L"IV"));
  KxDbGeologyClassGround ground;
  ground.setHatchMainName(CString(L"EARTH"));
  KxDbGeologyElement element;
  element.setConsistency(2);
  KxDbGeologyElementStyle style;
  KxDbGeologyAquifer aquifer;
  aquifer.setName(CString(L"Горизонт"));
  using gotest::MutateIntoFreshInPlace;
  using kxp::testing::filedBytes;
  EXPECT_GT(MutateIntoFreshInPlace<KxDbGeologyClassGeoindex>(filedBytes(index), 150, 1u).second, 0);
  EXPECT_GT(MutateIntoFreshInPlace<KxDbGeologyClassGround>(filedBytes(ground), 150, 2u).second, 0);
  EXPECT_GT(MutateIntoFreshInPlace<KxDbGeologyElement>(filedBytes(element), 150, 3u).second, 0);
  EXPECT_GT(MutateIntoFreshInPlace<KxDbGeologyElementStyle>(filedBytes(style), 150, 4u).second, 0);
  EXPECT_GT(MutateIntoFreshInPlace<KxDbGeologyAquifer>(filedBytes(aquifer), 150, 5u).second, 0);
}

// Fixture for tests that need a site in a drawing. Its helpers take ids and close what they open
// before returning, so no object stays open to block the next access, such as an erase that has to
// update the site or a borehole.
class GeologyElements : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    site = MakeSite();
  }
  ZcDbObjectIdArray Elements() {
    KxDbGeologySite* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, site, ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectIdArray ids;
    open->elementObjectIdArray(ids);
    open->close();
    return ids;
  }
  int Intervals(const ZcDbObjectId& borehole) {
    KxDbGeologyBorehole* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForRead), Zcad::eOk);
    const int count = open->elementCount();
    open->close();
    return count;
  }
  template <class T>
  void Erase(const ZcDbObjectId& id, bool erasing = true) {
    T* open = nullptr;
    // The last argument allows erased objects to be opened, without which the same helper could
    // not unerase one. A failed ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite, true), Zcad::eOk);
    EXPECT_EQ(open->erase(erasing), Zcad::eOk);
    open->close();
  }
  ZcDbObjectId site;
};

TEST_F(GeologyElements, AnElementErasedOnItsOwnLeavesItsSiteAndItsIntervals) {
  const ZcDbObjectId sand = MakeElement(site, L"1"), clay = MakeElement(site, L"2");
  Enter<KxDbGeologyElement>(sand);  // entered twice, listed once
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 10, {{sand, 1.0}, {clay, 2.0}, {sand, 3.0}});
  ASSERT_EQ(Elements().length(), 2);
  Erase<KxDbGeologyElement>(sand);
  EXPECT_EQ(Elements().length(), 1);
  // Two of the three intervals refer to sand, on either side of the clay one, so erasing sand must
  // remove both and leave 3 - 2 = 1.
  EXPECT_EQ(Intervals(borehole), 1);
  // Unerased, it is listed again (its intervals stay gone).
  Erase<KxDbGeologyElement>(sand, false);
  EXPECT_EQ(Elements().length(), 2);
  EXPECT_EQ(Intervals(borehole), 1);
}

TEST_F(GeologyElements, AnAquiferErasedOnItsOwnTakesItsObservations) {
  const ZcDbObjectId water = MakeAquifer(site, L"W"), other = MakeAquifer(site, L"V");
  Enter<KxDbGeologyAquifer>(water);
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 10, {});
  KxDbGeologyBorehole* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForWrite), Zcad::eOk);
  // The two observations of the water to be erased surround the other one, so removal has to cope
  // with entries that are not adjacent.
  open->aquiferAppend(water, 1.0);
  open->aquiferAppend(other, 2.0);
  open->aquiferAppend(water, 3.0);
  // The borehole is closed before the erase, because the erase changes its observations and an
  // object open for write cannot be opened again.
  open->close();
  Erase<KxDbGeologyAquifer>(water);
  ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(open->aquiferCount(), 1);
  // The survivor has moved from index 1 to index 0.
  EXPECT_EQ(open->aquiferAt(0)->aquiferId(), other);
  open->close();
  KxDbGeologySite* opened = nullptr;
  ASSERT_EQ(zcdbOpenObject(opened, site, ZcDb::kForRead), Zcad::eOk);
  // The erased aquifer was entered a second time above, so a count of 1 also shows that no
  // duplicate listing stays behind.
  EXPECT_EQ(opened->aquiferCount(), 1);
  opened->close();
}

// An aquifer erased on its own whose site does not open (no site, or an id
// that names no site) stops the host.
TEST_F(GeologyElements, AnAquiferErasedAloneWithoutItsSiteStopsTheHost) {
  // A valid id of an existing object of the wrong class: it is not null, yet it fails to open as a
  // site.
  const ZcDbObjectId notASite = MakeElement(MakeSite(), L"1");
  for (const ZcDbObjectId& siteId : {ZcDbObjectId::kNull, notASite}) {
    const ZcDbObjectId aquifer = MakeAquifer(siteId, L"W");
    KxDbGeologyAquifer* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, aquifer, ZcDb::kForWrite), Zcad::eOk);
    // The statement runs in a child process, so in this process the aquifer is neither erased nor
    // closed, and the close below is still needed. The text is matched against the child's error
    // output and must stay in step with the message the class prints.
    EXPECT_DEATH(open->erase(), "KxDbGeologyAquifer@93");
    open->close();
  }
}

// Unerased on its own, the aquifer is listed by its site again.
TEST_F(GeologyElements, AnUnerasedAquiferReturnsToItsSite) {
  const ZcDbObjectId water = MakeAquifer(site, L"W");
  Erase<KxDbGeologyAquifer>(water);
  KxDbGeologySite* opened = nullptr;
  ASSERT_EQ(zcdbOpenObject(opened, site, ZcDb::kForRead), Zcad::eOk);
  // The zero is checked before unerasing, so that the later 1 can only come from the aquifer being
  // listed again.
  EXPECT_EQ(opened->aquiferCount(), 0);
  opened->close();
  Erase<KxDbGeologyAquifer>(water, false);
  ASSERT_EQ(zcdbOpenObject(opened, site, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(opened->aquiferCount(), 1);
  opened->close();
}

// An element erased on its own whose site does not open (no site, or an id
// of another class) stops the host, naming the element's source.
TEST_F(GeologyElements, AnElementErasedWithoutItsSiteStopsTheHost) {
  // In the fast style a forked child goes straight to the death statement instead of running the
  // test again from its start.
  GTEST_FLAG_SET(death_test_style, "fast");
  // This local hides the fixture's member of the same name, so the aquifer and elements below
  // belong to this second site.
  const ZcDbObjectId site = MakeSite();
  const ZcDbObjectId aquifer = MakeAquifer(site, L"W");
  for (const ZcDbObjectId& siteId : {ZcDbObjectId::kNull, aquifer}) {
    const ZcDbObjectId element = MakeElement(site, L"1");
    KxDbGeologyElement* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, element, ZcDb::kForWrite), Zcad::eOk);
    // The element is made under a real site and redirected afterwards, so the bad id is met only
    // by the erase. Each pass makes a new element for this.
    open->setGeologySiteId(siteId);
    EXPECT_DEATH(open->erase(), "KxDbGeologyElement@194");
    open->close();
  }
}

}  // namespace
