// Section view band sets: order, links and locations under every list
// change of either list, copying, filing of the set and its band records,
// the default set.
#include "GeologyTestSupport.h"

#include "KxDbGeologySectionViewBandSet.h"
#include "KxGoHooks.h"
#include "KxGoTypes.h"

#include <appearance/KxDbTreeNode.h>
#include <db/DwgFiler.h>
#include <rx/testing/AbortCapture.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Band = KxRsGeologySectionViewBand;
using BandSet = KxDbGeologySectionViewBandSet;

Band* NamedBand(const wchar_t* name) {
  auto* band = new Band(Band::kSectionData);
  band->setDescription(CString(name));
  return band;
}

// The descriptions of one list in order, after checking that links, owners
// and locations follow that list.
std::wstring BandOrder(const BandSet& set, std::int16_t location) {
  std::wstring names;
  const int n = set.count(location);
  for (int i = 0; i < n; ++i) {
    const Band* band = set.at(i, location);
    EXPECT_EQ(band->prevBand(), i > 0 ? set.at(i - 1, location) : nullptr) << i;
    EXPECT_EQ(band->nextBand(), i + 1 < n ? set.at(i + 1, location) : nullptr) << i;
    EXPECT_EQ(band->ownerDbObject(), set.ownerDbObject()) << i;
    EXPECT_EQ(band->location(), location == 0 ? Band::kTop : Band::kBottom) << i;
    names += band->description().GetString();
  }
  return names;
}

void FillBands(BandSet& set, const wchar_t* names, std::int16_t location) {
  for (const wchar_t* c = names; *c != 0; ++c) {
    const wchar_t name[2] = {*c, 0};
    set.append(NamedBand(name), location);
  }
}

TEST(GeologySectionViewBandSet, ListChangesKeepOrderLinksAndLocation) {
  struct Case {
    const wchar_t* start;
    int (*change)(BandSet&, std::int16_t);
    int result;
    const wchar_t* order;
  };
  const Case cases[] = {
      {L"abc", [](BandSet& s, std::int16_t l) { return s.append(NamedBand(L"x"), l); }, 3, L"abcx"},
      {L"a", [](BandSet& s, std::int16_t l) { return s.insertAt(0, NamedBand(L"x"), l); }, 0, L"xa"},
      {L"", [](BandSet& s, std::int16_t l) { return s.insertAt(0, NamedBand(L"x"), l); }, 0, L"x"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.insertAt(2, NamedBand(L"x"), l); }, 2, L"abxc"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.insertAt(3, NamedBand(L"x"), l); }, 3, L"abcx"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.removeAt(1, l); }, 1, L"ac"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.removeAt(0, l); }, 1, L"bc"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.removeAt(2, l); }, 1, L"ab"},
      {L"a", [](BandSet& s, std::int16_t l) { return s.removeAt(0, l); }, 1, L""},
      {L"abc", [](BandSet& s, std::int16_t l) { return int(s.moveBandUp(2, l)); }, 1, L"acb"},
      {L"abc", [](BandSet& s, std::int16_t l) { return int(s.moveBandDown(0, l)); }, 1, L"bac"},
      {L"abc", [](BandSet& s, std::int16_t l) { return int(s.moveBandUp(0, l)); }, 0, L"abc"},
      {L"abc", [](BandSet& s, std::int16_t l) { return int(s.moveBandDown(2, l)); }, 0, L"abc"},
      {L"abc", [](BandSet& s, std::int16_t l) {
         l == 0 ? s.bandTopRemoveAll() : s.bandBottomRemoveAll();
         return 0;
       }, 0, L""},
      // Out-of-range indexes and bands already held change nothing.
      {L"abc", [](BandSet& s, std::int16_t l) { return s.removeAt(3, l); }, 0, L"abc"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.insertAt(4, NamedBand(L"x"), l); }, -1, L"abc"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.insertAt(-1, NamedBand(L"x"), l); }, -1, L"abc"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.insertAt(1, s.at(0, l), l); }, -1, L"abc"},
      {L"abc", [](BandSet& s, std::int16_t l) { return s.append(nullptr, l); }, -1, L"abc"},
  };
  // Each case runs on either list with the other list filled: only its
  // own list changes. Any non-zero location means the bottom list.
  for (const std::int16_t location : {std::int16_t(0), std::int16_t(1), std::int16_t(7)}) {
    const std::int16_t other = location == 0 ? 1 : 0;
    for (const Case& c : cases) {
      BandSet set;
      FillBands(set, c.start, location);
      FillBands(set, L"pq", other);
      EXPECT_EQ(c.change(set, location), c.result) << c.start << " -> " << c.order;
      EXPECT_EQ(BandOrder(set, location), c.order) << location << ": " << c.start << " -> " << c.order;
      EXPECT_EQ(BandOrder(set, other), L"pq");
    }
  }
  BandSet set;
  FillBands(set, L"abc", 0);
  FillBands(set, L"de", 1);
  EXPECT_EQ(set.bandTopCount(), 3);
  EXPECT_EQ(set.bandTopFirst()->description(), CString(L"a"));
  EXPECT_EQ(set.bandTopLast()->description(), CString(L"c"));
  EXPECT_EQ(set.bandBottomLast()->description(), CString(L"e"));
  EXPECT_EQ(set.bandBottomAt(2), nullptr);
  EXPECT_EQ(set.bandTopAt(-1), nullptr);
  EXPECT_EQ(set.at(0, 0)->ownerBandSet(), &set);
  set.bandBottomRemoveAll();
  EXPECT_EQ(set.bandBottomFirst(), nullptr);
}

TEST(GeologySectionViewBandSet, AssignmentCopiesBandsUnderTheTargetsOwner) {
  BandSet source;
  source.setInsertBlock(1);
  source.setBlockName(CString(L"Блок"));
  FillBands(source, L"ab", 0);
  FillBands(source, L"c", 1);
  source.at(1, 0)->setGap(2.5);
  source.at(0, 1)->setVisibility(0);
  source.at(0, 1)->setWeeding(7.0);

  KxDbLabelSet view;  // stands in for the view that embeds the set
  BandSet target;
  target.setOwnerDbObject(&view);
  FillBands(target, L"vwx", 1);
  EXPECT_EQ(target.at(0, 1)->ownerDbObject(), &view);
  EXPECT_EQ(target.at(0, 1)->ownerBandSet(), nullptr);
  target = source;
  EXPECT_EQ(target.ownerDbObject(), &view);
  EXPECT_EQ(BandOrder(target, 0), L"ab");
  EXPECT_EQ(BandOrder(target, 1), L"c");
  EXPECT_EQ(target.insertBlock(), 1);
  EXPECT_EQ(target.blockName(), CString(L"Блок"));
  EXPECT_EQ(target.at(1, 0)->gap(), 2.5);
  EXPECT_EQ(target.at(0, 1)->visibility(), 0);
  EXPECT_EQ(target.at(0, 1)->weeding(), 7.0);
  EXPECT_NE(target.at(0, 0), source.at(0, 0));

  const BandSet copy(source);
  EXPECT_EQ(copy.ownerDbObject(), &copy);
  EXPECT_EQ(BandOrder(copy, 0), L"ab");
  EXPECT_EQ(copy.at(0, 1)->ownerBandSet(), &copy);

  // A copied band keeps its fields but has no owner and no links.
  const Band lone(*source.at(1, 0));
  EXPECT_EQ(lone.ownerDbObject(), nullptr);
  EXPECT_EQ(lone.prevBand(), nullptr);
  EXPECT_EQ(lone.gap(), 2.5);
  EXPECT_EQ(lone.location(), Band::kTop);
}

// A set in a view checks open modes on the view; a set of its own on
// itself. The host copies (clone, copyFrom) carry both lists.
TEST(GeologySectionViewBandSet, ChecksGoToTheOwnerAndCopiesCarryTheBands) {
  KxDbLabelSet view;  // stands in for the view that embeds the set
  BandSet embedded;
  embedded.setOwnerDbObject(&view);
  const auto viewBefore = view.writeSerial();
  const auto setBefore = embedded.writeSerial();
  embedded.setBlockName(CString(L"Блок"));
  embedded.assertReadEnabled();
  EXPECT_GT(view.writeSerial(), viewBefore);
  EXPECT_EQ(embedded.writeSerial(), setBefore);
  BandSet alone;
  const auto aloneBefore = alone.writeSerial();
  alone.setInsertBlock(1);
  EXPECT_GT(alone.writeSerial(), aloneBefore);

  FillBands(alone, L"ab", 0);
  FillBands(alone, L"c", 1);
  std::unique_ptr<BandSet> clone(BandSet::cast(alone.clone()));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(BandOrder(*clone, 0), L"ab");
  EXPECT_EQ(BandOrder(*clone, 1), L"c");
  EXPECT_EQ(clone->insertBlock(), 1);
  BandSet target;
  FillBands(target, L"xyz", 0);
  ASSERT_EQ(target.copyFrom(&alone), Zcad::eOk);
  EXPECT_EQ(BandOrder(target, 0), L"ab");
  EXPECT_EQ(BandOrder(target, 1), L"c");
}

TEST(GeologySectionViewBandSet, NewBandAndTypeTexts) {
  const Band band(Band::kSectionData);
  EXPECT_EQ(band.typeString(), CString(L"Данные разреза"));
  EXPECT_EQ(band.visibility(), 1);
  EXPECT_EQ(band.gap(), 0.0);
  EXPECT_EQ(band.weeding(), 100.0);
  EXPECT_TRUE(band.style().isNull());
  EXPECT_EQ(Band(static_cast<Band::BandType>(3)).typeString(), CString());
}

std::vector<std::uint8_t> BandBytes(void (*write)(ZcDbDwgFiler&)) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  write(out);
  return out.buffer();
}

TEST(GeologySectionViewBandSet, FilingRoundTripAndVersions) {
  BandSet set;
  set.setInsertBlock(1);
  set.setBlockName(CString(L"Полоски"));
  FillBands(set, L"ab", 0);
  FillBands(set, L"c", 1);
  set.at(1, 0)->setGap(5.0);
  set.at(0, 1)->setVisibility(0);
  set.at(0, 1)->setWeeding(25.0);
  const auto bytes = kxp::testing::filedBytes(set);

  BandSet back;
  FillBands(back, L"qr", 1);
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(BandOrder(back, 0), L"ab");
  EXPECT_EQ(BandOrder(back, 1), L"c");
  EXPECT_EQ(back.insertBlock(), 1);
  EXPECT_EQ(back.blockName(), CString(L"Полоски"));
  EXPECT_EQ(back.at(1, 0)->gap(), 5.0);
  EXPECT_EQ(back.at(0, 1)->visibility(), 0);
  EXPECT_EQ(back.at(0, 1)->weeding(), 25.0);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // Version 2 of the set is refused and changes nothing; version 0 reads
  // nothing of its own.
  const std::size_t base = kxp::testing::filedBytes(KxDbLabelSet()).size();
  std::vector<std::uint8_t> newer = bytes;
  newer[base] = 2;  // the UInt32 version, low byte first
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  std::vector<std::uint8_t> zero(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(base));
  zero.insert(zero.end(), {0, 0, 0, 0});
  ASSERT_EQ(kxp::testing::readBytesInto(back, zero), Zcad::eOk);
  EXPECT_EQ(BandOrder(back, 0), L"ab");

  // A band of version 2 ends the set's read with 301 at once: the flag and
  // the name are read, the top list was emptied, the bottom list is kept.
  const auto own = BandBytes([](ZcDbDwgFiler& f) {
    f.writeUInt32(1);
    f.writeBoolean(0);
    f.writeString(CString());
    f.writeInt32(1);
    f.writeUInt32(2);
    f.writeUInt8(0);  // what a newer band might hold
    f.writeUInt8(0);
  });
  std::vector<std::uint8_t> laterBand(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(base));
  laterBand.insert(laterBand.end(), own.begin(), own.end());
  EXPECT_EQ(kxp::testing::readBytesInto(back, laterBand), Zcad::eMakeMeProxy);
  EXPECT_EQ(back.insertBlock(), 0);
  EXPECT_EQ(back.blockName(), CString());
  EXPECT_EQ(back.count(0), 0);
  EXPECT_EQ(BandOrder(back, 1), L"c");

  // A record cut inside its bottom list keeps the top bands read.
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  FillBands(back, L"xy", 1);
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 4);
  EXPECT_NE(kxp::testing::readBytesInto(back, cut), Zcad::eOk);
  EXPECT_EQ(BandOrder(back, 0), L"ab");
  EXPECT_EQ(back.count(1), 0);

  // Band records: version 2 refused, version 0 reads nothing; the stored
  // location is replaced by the list the band is read into.
  Band band(Band::kSectionData);
  band.setGap(1.5);
  EXPECT_EQ(kxp::testing::readBytesInto(band, BandBytes([](ZcDbDwgFiler& f) { f.writeUInt32(2); })),
            Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::readBytesInto(band, BandBytes([](ZcDbDwgFiler& f) { f.writeUInt32(0); })), Zcad::eOk);
  EXPECT_EQ(band.gap(), 1.5);
  const auto topBand = kxp::testing::filedBytes(*set.at(0, 0));
  const auto head = BandBytes([](ZcDbDwgFiler& f) {
    f.writeUInt32(1);
    f.writeBoolean(0);
    f.writeString(CString());
    f.writeInt32(0);
    f.writeInt32(1);
  });
  std::vector<std::uint8_t> moved(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(base));
  moved.insert(moved.end(), head.begin(), head.end());
  moved.insert(moved.end(), topBand.begin(), topBand.end());
  ASSERT_EQ(kxp::testing::readBytesInto(back, moved), Zcad::eOk);
  EXPECT_EQ(back.count(0), 0);
  EXPECT_EQ(BandOrder(back, 1), L"a");
}

TEST(GeologySectionViewBandSet, DamagedRecordsAreReadOrRefusedWithAStatus) {
  BandSet set;
  set.setBlockName(CString(L"Б"));
  FillBands(set, L"a", 0);
  FillBands(set, L"bc", 1);
  set.at(1, 1)->setGap(5.0);
  // Never a stop of the host; what is left files again.
  const auto readDamaged = [](const std::vector<std::uint8_t>& damaged) {
    BandSet target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, damaged);
    kxp::testing::filedBytes(target);
    return es;
  };
  EXPECT_GT(kxp::testing::mutateRecord(kxp::testing::filedBytes(set), 400, 76u, readDamaged).second, 0);
}

class GeologySectionViewBandSetDrawing : public gotest::Drawing {};

TEST_F(GeologySectionViewBandSetDrawing, DefaultSetTakesTheStandardAndDistanceBandStyles) {
  const ZcDbObjectId folder = kxgo::styleRoot(KxGo::kStyleSectionViewBandSection, db);
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, folder, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId standard = node->at(CString(L"Стандартный"));
  const ZcDbObjectId distances = node->at(CString(L"Расстояния"));
  node->close();
  ASSERT_FALSE(standard.isNull());
  ASSERT_FALSE(distances.isNull());
  BandSet set;
  set.createDefault();
  EXPECT_EQ(set.count(0), 0);
  ASSERT_EQ(set.count(1), 2);
  EXPECT_EQ(set.at(0, 1)->style(), standard);
  EXPECT_EQ(set.at(0, 1)->gap(), 5.0);
  EXPECT_EQ(set.at(1, 1)->style(), distances);
  EXPECT_EQ(set.at(1, 1)->gap(), 0.0);
  EXPECT_EQ(BandOrder(set, 1).size(), 0u);

  // Without "Расстояния" one band; without "Стандартный" it has no style.
  ASSERT_EQ(zcdbOpenObject(node, folder, ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Расстояния"));
  node->remove(CString(L"Стандартный"));
  node->close();
  BandSet bare;
  bare.createDefault();
  ASSERT_EQ(bare.count(1), 1);
  EXPECT_TRUE(bare.at(0, 1)->style().isNull());
}

// The band style folder is made with the style branch: a set asked for its
// defaults when the folder does not open stops the host, naming the style
// manager and the status.
TEST_F(GeologySectionViewBandSetDrawing, DefaultSetWithoutTheBandStyleFolderStopsTheHost) {
  const ZcDbObjectId folder = kxgo::styleRoot(KxGo::kStyleSectionViewBandSection, db);
  ZcDbObject* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, folder, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(node->erase(), Zcad::eOk);
  node->close();
  BandSet set;
  EXPECT_ZCRX_ABORT(set.createDefault(), L"!KxGoStyleManager@875: ");
  EXPECT_EQ(set.count(1), 0);
}

}  // namespace
