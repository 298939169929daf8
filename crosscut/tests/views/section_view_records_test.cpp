// The records a section view owns: bands and their stacking, view labels
// and their values, view alignments, intertracks and projections, with the
// filing of each.
#include "KxDbSectionView.h"
#include "KxDbSectionViewBandSet.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxRsSectionViewProjectionSet.h"
#include "RecordDamageTesting.h"

#include <appearance/KxStNoValue.h>
#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using RecBytes = std::vector<std::uint8_t>;
using Band = KxRsSectionViewBand;

// A record of `later` version (no fields after it): refused, nothing changed.
template <class T>
void RecLaterRefused(std::uint32_t later) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  out.writeUInt32(later);
  out.writeInt32(0);
  out.writeInt32(0);
  sckit::ExpectLaterVersionRefused<T>(out.buffer());
}

// --- bands ---

std::wstring BandOrder(const KxDbSectionViewBandSet& set, unsigned short location) {
  // The descriptions in list order, checked against the links both ways.
  std::wstring text;
  const Band* prev = nullptr;
  for (int i = 0; i < set.count(location); ++i) {
    const Band* b = set.at(i, location);
    EXPECT_EQ(b->prevBand(), prev) << i;
    if (prev != nullptr) {
      EXPECT_EQ(prev->nextBand(), b);
    }
    EXPECT_EQ(static_cast<int>(b->location()), location == 0 ? 0 : 1);
    text += b->description().GetString();
    prev = b;
  }
  if (prev != nullptr) {
    EXPECT_EQ(prev->nextBand(), nullptr);
  }
  return text;
}

Band* NamedBand(const wchar_t* name) {
  auto* b = new Band(Band::kSectionData);
  b->setDescription(CString(name));
  return b;
}

TEST(SectionViewBandSet, ListsKeepTheirLinksThroughEveryChange) {
  KxDbSectionViewBandSet set;
  for (const wchar_t* n : {L"a", L"b", L"c"}) set.bandTopAppend(NamedBand(n));
  set.bandTopInsertAt(0, NamedBand(L"x"));
  set.bandTopInsertAt(2, NamedBand(L"y"));
  set.bandTopInsertAt(5, NamedBand(L"z"));
  EXPECT_EQ(BandOrder(set, 0), L"xaybcz");
  set.bandTopRemoveAt(0);
  set.bandTopRemoveAt(4);
  set.bandTopRemoveAt(1);
  EXPECT_EQ(BandOrder(set, 0), L"abc");
  EXPECT_EQ(set.moveBandUp(0, 0), 0);
  EXPECT_EQ(set.moveBandDown(2, 0), 0);
  ASSERT_EQ(set.moveBandUp(1, 0), 1);
  EXPECT_EQ(BandOrder(set, 0), L"bac");
  EXPECT_EQ(set.bandTopFirst()->prevBand(), nullptr);
  EXPECT_EQ(CString(set.bandTopFirst()->nextBand()->description()), CString(L"a"));
  ASSERT_EQ(set.moveBandDown(0, 0), 1);
  EXPECT_EQ(BandOrder(set, 0), L"abc");
  // An index outside the list is none.
  EXPECT_EQ(set.at(3, 0), nullptr);
  EXPECT_EQ(set.at(-1, 1), nullptr);
  // The bottom list is its own.
  set.append(NamedBand(L"q"), 1);
  EXPECT_EQ(BandOrder(set, 1), L"q");
  EXPECT_EQ(Band(static_cast<Band::BandType>(7)).typeString(), CString());
  EXPECT_EQ(Band(Band::kSectionSegments).typeString(), CString(L"Сегменты сечения"));
}

TEST(SectionViewBandSet, FilingRederivesLocationsAndReadsEveryVersion) {
  KxDbSectionViewBandSet set;
  set.setInsertBlock(1);
  set.setBlockName(CString(L"Штамп"));
  set.bandTopAppend(NamedBand(L"a"));
  set.bandTopAppend(NamedBand(L"b"));
  Band* bottom = NamedBand(L"c");
  bottom->setSectionCode1(CString(L"Земля"));
  bottom->setWeeding(0.5);
  bottom->setGap(4);
  set.bandBottomAppend(bottom);
  const RecBytes good = kxp::testing::filedBytes(set);
  KxDbSectionViewBandSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(BandOrder(back, 0), L"ab");
  EXPECT_EQ(BandOrder(back, 1), L"c");

  // Stored location bytes that lie: the list decides.
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  set.KxDbLabelSet::dwgOutFields(&out);
  out.writeUInt32(1);
  out.writeBoolean(0);
  out.writeString(CString());
  out.writeInt32(2);
  for (std::uint8_t stored : {1, 9}) {
    // A band of version 1: no selector.
    out.writeUInt32(1);
    out.writeUInt8(stored);
    out.writeUInt8(1);
    out.writeBoolean(1);
    out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writeString(CString(L"v1"));
    out.writeDouble(2);
    out.writeString(CString());
    out.writeString(CString());
    out.writeDouble(0);
  }
  out.writeInt32(0);
  KxDbSectionViewBandSet old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, out.buffer()), Zcad::eOk);
  ASSERT_EQ(old.bandTopCount(), 2);
  EXPECT_EQ(old.bandTopLast()->location(), Band::kTop);
  EXPECT_EQ(old.bandTopLast()->type(), Band::kSectionSegments);
  EXPECT_FALSE(old.bandTopLast()->styleSelector().useSelector());

  {
    kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
    later.writeUInt32(3);
    Band band(Band::kSectionData);
    EXPECT_EQ(kxp::testing::readBytesInto(band, later.buffer()), Zcad::eMakeMeProxy);
  }
  {
    kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
    set.KxDbLabelSet::dwgOutFields(&later);
    later.writeUInt32(2);
    sckit::ExpectLaterVersionRefused<KxDbSectionViewBandSet>(later.buffer());
  }
  // A record cut inside its last band: the lists were emptied, and the bands
  // read before the cut stay, the last one with what it read.
  {
    const RecBytes cut(good.begin(), good.end() - 4);
    KxDbSectionViewBandSet part;
    part.bandBottomAppend(NamedBand(L"old"));
    EXPECT_NE(kxp::testing::readBytesInto(part, cut), Zcad::eOk);
    EXPECT_EQ(BandOrder(part, 0), L"ab");
    EXPECT_EQ(BandOrder(part, 1), L"c");
  }
  sckit::ExpectDamageReadSafely<KxDbSectionViewBandSet>(good, 3000, 805386u);
}

// --- view labels ---

TEST(SectionViewLabelSet, IdsFileAsTheyStandAndLegacyRecordsAreKeptApart) {
  KxDbSectionView view;
  KxRsSectionViewLabelSet& set = view.labelSet();
  set.append(ZcDbObjectId::kNull);
  set.append(ZcDbObjectId::kNull);
  set.append(ZcDbObjectId::kNull);
  const RecBytes good = kxp::testing::filedBytes(set);
  KxRsSectionViewLabelSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back.count(), 3);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);

  // Version 1 held the records themselves.
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  out.writeUInt32(1);
  out.writeInt32(2);
  for (int kind : {81, 82}) {
    KxRsSectionViewLabel record;
    record.setType(kind);
    record.setSectionCode1(CString(L"Земля"));
    record.setStartOE(ZcGePoint2d(1, 2));
    record.dwgOutFields(&out);
  }
  ASSERT_EQ(kxp::testing::readBytesInto(set, out.buffer()), Zcad::eOk);
  EXPECT_EQ(set.count(), 0);
  ASSERT_NE(set.atOld(1), nullptr);
  EXPECT_EQ(set.atOld(2), nullptr);
  EXPECT_EQ(set.atOld(1)->type(), 82);
  EXPECT_EQ(set.atOld(1)->ownerDbObject(), &view);
  EXPECT_EQ(set.atOld(0)->sectionCode1(), CString(L"Земля"));
  // They are never written back: the set files as version 2 without ids.
  // A copy leaves them out.
  KxRsSectionViewLabelSet empty;
  EXPECT_EQ(kxp::testing::filedBytes(set), kxp::testing::filedBytes(empty));
  EXPECT_EQ(kxp::testing::filedBytes(set), RecBytes({2, 0, 0, 0, 0, 0, 0, 0}));
  KxRsSectionViewLabelSet copy(set);
  EXPECT_EQ(copy.atOld(0), nullptr);
  // Reading again empties both lists first.
  ASSERT_EQ(kxp::testing::readBytesInto(set, good), Zcad::eOk);
  EXPECT_EQ(set.count(), 3);
  EXPECT_EQ(set.atOld(0), nullptr);

  KxRsSectionViewLabel record;
  record.setType(83);
  EXPECT_EQ(record.type(), 81);
  record.setType(82);
  EXPECT_EQ(record.type(), 82);
  set.remove(ZcDbObjectId::kNull);
  RecLaterRefused<KxRsSectionViewLabelSet>(3);
  {
    kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
    record.KxRsLabel::dwgOutFields(&later);
    later.writeUInt32(2);
    EXPECT_EQ(kxp::testing::readBytesInto(record, later.buffer()), Zcad::eMakeMeProxy);
    EXPECT_EQ(record.type(), 82);
  }
  sckit::ExpectDamageReadSafely<KxRsSectionViewLabelSet>(out.buffer(), 3000, 744750u);
}

double LabelValue(const wchar_t* name, int& ok) {
  COleVariant v;
  ok = KxRsSectionViewLabelSet::layout_FeatureGetValue(CString(name), v, nullptr);
  return ok != 0 ? v.dblVal : std::nan("");
}

TEST(SectionViewLabelSet, GradeValuesFromTwoPoints) {
  KxDbSectionView view;
  view.setScale(1, 1);
  view.setOffsetElevation(0, 30, 90, 110);
  KxRsSectionViewLabel record;
  record.setType(82);
  record.setStartOE(ZcGePoint2d(10, 100));
  record.setEndOE(ZcGePoint2d(20, 101));
  KxRsSectionViewLabelSet::layout_data = {&view, &record};
  int ok = 0;
  EXPECT_NEAR(LabelValue(L"Уклон между Точкой 1 и Точкой 2", ok), 0.1, 1e-12);
  EXPECT_DOUBLE_EQ(LabelValue(L"Длина горизонтальной проекции", ok), 10);
  EXPECT_DOUBLE_EQ(LabelValue(L"Длина уклона", ok), std::sqrt(101.0));
  EXPECT_DOUBLE_EQ(LabelValue(L"Разность отметок Точка 1 - Точка 2", ok), -1);
  ZcGeVector2d forward, back;
  ASSERT_EQ(KxRsSectionViewLabelSet::layout_FeatureGetDirection(forward), 1);
  record.swap();
  EXPECT_NEAR(LabelValue(L"Уклон между Точкой 1 и Точкой 2", ok), 0.1, 1e-12);
  ASSERT_EQ(KxRsSectionViewLabelSet::layout_FeatureGetDirection(back), 1);
  EXPECT_TRUE((forward + back).isZeroLength());
  ZcGePoint2d at;
  ASSERT_EQ(KxRsSectionViewLabelSet::layout_FeatureGetLocation(63, at, nullptr), 1);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(15, 10.5)));
  // A vertical segment divides by zero: an infinite grade. Nothing for an
  // unknown name; a point the label does not know answers and leaves the
  // point alone.
  record.setStartOE(ZcGePoint2d(10, 100));
  record.setEndOE(ZcGePoint2d(10, 104));
  EXPECT_TRUE(std::isinf(LabelValue(L"Уклон между Точкой 1 и Точкой 2", ok)));
  EXPECT_EQ(ok, 1);
  LabelValue(L"Нет такого", ok);
  EXPECT_EQ(ok, 0);
  at.set(7, 7);
  EXPECT_EQ(KxRsSectionViewLabelSet::layout_FeatureGetLocation(99, at, nullptr), 1);
  EXPECT_EQ(at, ZcGePoint2d(7, 7));
  KxRsSectionViewLabelSet::layout_data = {};
}

// --- view alignments and intertracks ---

TEST(SectionViewAlignments, NumbersNamesAndFiling) {
  KxRsSectionViewAlignmentSet set;
  auto* first = new KxRsSectionViewAlignment(-3, 100);
  first->setName(CString(L"N"));
  set.append(first);
  auto* second = new KxRsSectionViewAlignment(4, 101);
  second->setName(CString(L"n (1)"));
  set.append(second);
  EXPECT_EQ(set.nextName(CString(L"N")), CString(L"N (2)"));
  EXPECT_EQ(set.nextName(CString(L"M")), CString(L"M"));
  EXPECT_EQ(set.atOffset(4 + 1e-12), second);
  EXPECT_FALSE(first->setName(CString(L"n")));
  EXPECT_FALSE(first->setName(CString()));

  for (int i = 0; i < 2; ++i) set.append(new KxRsSectionViewAlignment());
  ASSERT_EQ(set.nextNumber(), 5);
  set.append(new KxRsSectionViewAlignment());
  EXPECT_EQ(set.at(4)->number(), 5);
  set.removeAtNumber(5);
  EXPECT_EQ(set.nextNumber(), 6);
  EXPECT_EQ(set.at(4), nullptr);

  first->setIntertrackNumber(3);
  first->setUseIntertrack(0);
  EXPECT_EQ(first->intertrackNumber(), -1);
  // The elevation minus the other profile's (0 until one is set); no value
  // when either has none.
  EXPECT_DOUBLE_EQ(first->elevationDifference(), 100.0);
  first->setProfileOtherElevation(99.5);
  EXPECT_DOUBLE_EQ(first->elevationDifference(), 0.5);
  first->setProfileOtherElevation(KxSt::kNoValue);
  EXPECT_EQ(first->elevationDifference(), KxSt::kNoValue);
  first->setProfileOtherElevation(99.5);

  const RecBytes good = kxp::testing::filedBytes(set);
  KxRsSectionViewAlignmentSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.nextNumber(), 6);
  EXPECT_EQ(back.at(1)->number(), 2);
  RecLaterRefused<KxRsSectionViewAlignmentSet>(2);
  RecLaterRefused<KxRsSectionViewAlignment>(2);
  sckit::ExpectDamageReadSafely<KxRsSectionViewAlignmentSet>(good, 3000, 448510u);

  // A set cut short in its second record: the present records are gone, the
  // first is read whole, the second keeps what was read before the cut, and
  // the count is still made up (records read from nothing keep defaults).
  const std::size_t firstBytes = kxp::testing::filedBytes(*set.at(0)).size();
  const std::size_t secondBytes = kxp::testing::filedBytes(*set.at(1)).size();
  const RecBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(12 + firstBytes + secondBytes - 4));
  ASSERT_NE(kxp::testing::readBytesInto(back, cut), Zcad::eOk);
  ASSERT_EQ(back.count(), 4);
  EXPECT_EQ(back.at(0)->name(), CString(L"N"));
  EXPECT_DOUBLE_EQ(back.at(0)->profileOtherElevation(), 99.5);
  EXPECT_EQ(back.at(1)->number(), 2);
  EXPECT_EQ(back.at(1)->name(), CString(L"n (1)"));
  EXPECT_EQ(back.at(3)->number(), -1);
  EXPECT_EQ(back.at(3)->ownerDbObject(), back.ownerDbObject());
}

// What the label style of the view alignment being drawn reads, in a view
// of scales 2 and 4 (offsets 0 .. 30, elevations 90 .. 110).
TEST(SectionViewAlignments, LabelValuesAndPointsOfTheRecordBeingDrawn) {
  using Set = KxRsSectionViewAlignmentSet;
  KxDbSectionView view;
  view.setScale(2, 4);
  view.setOffsetElevation(0, 30, 90, 110);
  KxRsSectionViewAlignment a(5, 100);
  a.setName(CString(L"Путь 2"));
  a.setProfileOtherElevation(99.5);
  Set::layout_data = {&view, &a, 105};
  COleVariant v;
  const std::pair<const wchar_t*, double> numbers[] = {
      {L"Смещение оси", 5}, {L"Отметка профиля", 100}, {L"Отметка другого профиля", 99.5}, {L"Разность отметок", 0.5}};
  for (const auto& [name, number] : numbers) {
    ASSERT_EQ(Set::layout_FeatureGetValue(CString(name), v, nullptr), 1) << CString(name).GetString();
    EXPECT_DOUBLE_EQ(v.dblVal, number);
  }
  ASSERT_EQ(Set::layout_FeatureGetValue(CString(L"Трасса - Название"), v, nullptr), 1);
  EXPECT_EQ(CString(v.bstrVal), CString(L"Путь 2"));
  // Names and points the records do not know are answered, leaving the
  // output as it was.
  v = COleVariant(7.0);
  EXPECT_EQ(Set::layout_FeatureGetValue(CString(L"Нет такого"), v, nullptr), 1);
  EXPECT_DOUBLE_EQ(v.dblVal, 7.0);
  // The crossing, its intertrack point and the view's top and bottom.
  const std::pair<unsigned long, ZcGePoint2d> points[] = {{70, ZcGePoint2d(10, 40)},
                                                          {71, ZcGePoint2d(10, 60)},
                                                          {72, ZcGePoint2d(10, 80)},
                                                          {73, ZcGePoint2d(10, 0)},
                                                          {74, ZcGePoint2d(5, 5)}};
  for (const auto& [code, want] : points) {
    ZcGePoint2d at(5, 5);
    ASSERT_EQ(Set::layout_FeatureGetLocation(code, at, nullptr), 1) << code;
    EXPECT_TRUE(at.isEqualTo(want)) << code << ": " << at.x << ", " << at.y;
  }
  Set::layout_data = {};
}

// What the label style of an intertrack segment reads: the segment from
// (-6, 100) to (6, 102) with its dimension line at 105, in a view of scale 1
// (elevations from 90).
TEST(SectionViewIntertracks, LabelValueAndPointsOfTheSegmentBeingDrawn) {
  using Set = KxRsSectionViewIntertrackSet;
  KxDbSectionView view;
  view.setScale(1, 1);
  view.setOffsetElevation(-20, 20, 90, 110);
  KxRsSectionViewAlignment start(-6, 100), end(6, 102);
  KxRsSectionViewIntertrack track;
  Set::layout_data = {&view, &track, &start, &end, 105};
  COleVariant v;
  ASSERT_EQ(Set::layout_FeatureGetValue(CString(L"Значение междупутья"), v, nullptr), 1);
  EXPECT_DOUBLE_EQ(v.dblVal, 12);
  v = COleVariant(7.0);
  EXPECT_EQ(Set::layout_FeatureGetValue(CString(L"Нет такого"), v, nullptr), 1);
  EXPECT_DOUBLE_EQ(v.dblVal, 7.0);
  const std::pair<unsigned long, ZcGePoint2d> points[] = {
      {80, ZcGePoint2d(-6, 10)}, {81, ZcGePoint2d(0, 11)}, {82, ZcGePoint2d(6, 12)}, {83, ZcGePoint2d(-6, 15)},
      {84, ZcGePoint2d(0, 15)},  {85, ZcGePoint2d(6, 15)}, {86, ZcGePoint2d(5, 5)}};
  for (const auto& [code, want] : points) {
    ZcGePoint2d at(5, 5);
    ASSERT_EQ(Set::layout_FeatureGetLocation(code, at, nullptr), 1) << code;
    EXPECT_TRUE(at.isEqualTo(want)) << code << ": " << at.x << ", " << at.y;
  }
  Set::layout_data = {};
}

TEST(SectionViewIntertracks, DimensionElevationsOrderAndNames) {
  KxDbSectionView view;
  view.setOffsetElevation(-20, 20, 90, 110);
  KxRsSectionViewAlignmentSet& alignments = view.alignmentSet();
  for (double o : {-9.0, 5.0, -9.0, -3.0, -9.0, -9.0, 0.0}) alignments.append(new KxRsSectionViewAlignment(o, 100));
  alignments.at(1)->setElevation(101.2);  // number 2 at offset 5
  alignments.at(3)->setElevation(100.7);  // number 4 at offset -3
  auto* track = new KxRsSectionViewIntertrack();
  view.intertrackSet().append(track);
  track->setDimensionType(KxSc::kDimensionElevation);
  track->setDimensionValue(12.5);
  EXPECT_DOUBLE_EQ(track->dimensionElevation(), 12.5);
  track->setDimensionElevation(14);
  EXPECT_DOUBLE_EQ(track->dimensionValue(), 14);
  // Types 1 and 2 over no alignment refer to the most negative and the
  // largest double; there are no points to draw.
  track->setDimensionType(KxSc::kDimensionAboveHighest);
  track->setDimensionValue(2);
  EXPECT_EQ(track->dimensionValueAbove(), -1.7976931348623157e308);
  EXPECT_EQ(track->dimensionValueBelow(), 1.7976931348623157e308);
  EXPECT_EQ(track->dimensionElevation(), -1.7976931348623157e308 + 2);
  EXPECT_TRUE(track->dimensionPointEndArray().isEmpty());
  // An unknown type refers to 0 and keeps its value on setDimensionElevation.
  track->setDimensionType(static_cast<KxSc::DimensionType>(7));
  EXPECT_DOUBLE_EQ(track->dimensionElevation(), 2);
  track->setDimensionElevation(50);
  EXPECT_DOUBLE_EQ(track->dimensionValue(), 2);
  track->setDimensionType(KxSc::kDimensionAboveHighest);

  track->append(2, false);
  EXPECT_FALSE(track->isValid());
  track->append(4, false);
  EXPECT_TRUE(track->isValid());
  EXPECT_DOUBLE_EQ(track->dimensionElevation(), 103.2);
  track->setDimensionElevation(104);
  EXPECT_NEAR(track->dimensionValue(), 2.8, 1e-12);
  track->append(7, true);
  EXPECT_EQ(track->numberAt(0), 4);
  EXPECT_EQ(track->numberAt(1), 7);
  EXPECT_EQ(track->numberAt(2), 2);
  const ZcGePoint2dArray mids = track->dimensionPointMidArray();
  ASSERT_EQ(mids.length(), 2);
  EXPECT_TRUE(mids[1].isEqualTo(ZcGePoint2d(2.5, 104)));
  track->setDimensionType(KxSc::kDimensionViewTop);
  EXPECT_DOUBLE_EQ(track->dimensionElevation(), 110 + 2.8);

  auto* other = new KxRsSectionViewIntertrack();
  view.intertrackSet().append(other);
  ASSERT_TRUE(track->setName(CString(L"Междупутье")));
  EXPECT_FALSE(other->setName(CString(L"МЕЖДУПУТЬЕ")));
  EXPECT_EQ(view.intertrackSet().nextName(CString(L"междупутье")), CString(L"междупутье (1)"));

  // Removing the intertrack lets go of the alignments that take its height.
  alignments.atNumber(2)->setUseIntertrack(1);
  alignments.atNumber(2)->setIntertrackNumber(track->number());
  const RecBytes good = kxp::testing::filedBytes(view.intertrackSet());
  view.intertrackSet().removeAtNumber(track->number());
  EXPECT_EQ(alignments.atNumber(2)->useIntertrack(), 0);
  EXPECT_EQ(alignments.atNumber(2)->intertrackNumber(), -1);

  KxRsSectionViewIntertrackSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  RecLaterRefused<KxRsSectionViewIntertrackSet>(2);
  RecLaterRefused<KxRsSectionViewIntertrack>(2);
  sckit::ExpectDamageReadSafely<KxRsSectionViewIntertrackSet>(good, 3000, 640913u);
}

// --- projections ---

TEST(SectionViewProjections, NamesStayUniqueIgnoringCase) {
  KxDbSectionView view;
  KxRsSectionViewProjectionSet& set = view.projectionSet();
  for (const wchar_t* n : {L"Труба", L"труба", L"ТРУБА"}) {
    auto* p = new KxRsSectionViewProjection();
    p->setName(CString(n));
    set.append(p);
  }
  EXPECT_EQ(set.at(0)->name(), CString(L"Труба"));
  EXPECT_EQ(set.at(1)->name(), CString(L"труба (1)"));
  EXPECT_EQ(set.at(2)->name(), CString(L"ТРУБА (2)"));
  EXPECT_EQ(set.at(0)->setName(CString(L"ТРУБА (1)")), 0);
  EXPECT_EQ(set.nextName(CString()), CString());
  EXPECT_EQ(set.at(3), nullptr);

  const RecBytes good = kxp::testing::filedBytes(set);
  KxRsSectionViewProjectionSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);

  // Version 1 has no object name and layer; written again it gains them.
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  out.writeUInt32(1);  // a version 1 projection
  for (const wchar_t* text : {L"Колодец", L"Описание"}) out.writeString(CString(text));
  out.writeDouble(1.5);
  out.writeDouble(99);
  out.writeBoolean(1);
  out.writeHardPointerId(ZcDbObjectId::kNull);
  out.writeInt32(0);
  out.writeString(CString(L"Бетон"));
  out.writeDouble(1.2);
  out.writeInt32(3);
  out.writeString(CString());
  out.writeInt32(1);
  out.writeDouble(0);
  out.writeString(CString());
  out.writeSoftPointerId(ZcDbObjectId::kNull);
  const RecBytes v1 = out.buffer();
  KxRsSectionViewProjection old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1), Zcad::eOk);
  EXPECT_EQ(old.semanticCount(), 3);
  EXPECT_EQ(kxp::testing::filedBytes(old).size(), v1.size() + 8);  // two empty strings
  EXPECT_EQ(old.objectTypeName(), CString(L"Проекция"));
  RecLaterRefused<KxRsSectionViewProjectionSet>(2);
  RecLaterRefused<KxRsSectionViewProjection>(3);
  sckit::ExpectDamageReadSafely<KxRsSectionViewProjectionSet>(good, 3000, 536277u);
}

// What the label style of the projection being drawn reads, in a view of
// scales 2 and 4 (offsets 0 .. 30, elevations 90 .. 110).
TEST(SectionViewProjections, LabelValuesAndPointsOfTheProjectionBeingDrawn) {
  using Set = KxRsSectionViewProjectionSet;
  KxDbSectionView view;
  view.setScale(2, 4);
  view.setOffsetElevation(0, 30, 90, 110);
  KxRsSectionViewProjection p(3.5, 102.0);
  p.setName(CString(L"Колодец"));
  p.setDescription(CString(L"К-3"));
  p.setSemanticMaterial(CString(L"Бетон"));
  p.setSemanticDiameter(1.25);
  p.setSemanticCount(3);
  p.setSemanticNote(CString(L"люк"));
  COleVariant v;
  EXPECT_EQ(Set::layout_FeatureGetValue(CString(L"Смещение"), v, nullptr), 0);  // nothing drawn
  Set::layout_data = {&view, &p};
  const std::pair<const wchar_t*, double> numbers[] = {
      {L"Смещение", 3.5}, {L"Отметка", 102.0}, {L"Семантика - Диаметр", 1.25}};
  for (const auto& [name, number] : numbers) {
    ASSERT_EQ(Set::layout_FeatureGetValue(CString(name), v, nullptr), 1) << CString(name).GetString();
    EXPECT_DOUBLE_EQ(v.dblVal, number);
  }
  ASSERT_EQ(Set::layout_FeatureGetValue(CString(L"Семантика - Количество"), v, nullptr), 1);
  EXPECT_EQ(v.lVal, 3);
  const std::pair<const wchar_t*, const wchar_t*> texts[] = {
      {L"Название проекции", L"Колодец"},      {L"Описание проекции", L"К-3"},
      {L"Тип объекта", L"Пользовательский"},   {L"Семантика - Материал", L"Бетон"},
      {L"Семантика - Примечание", L"люк"},     {L"Название слоя", L""}};
  for (const auto& [name, text] : texts) {
    ASSERT_EQ(Set::layout_FeatureGetValue(CString(name), v, nullptr), 1) << CString(name).GetString();
    EXPECT_EQ(CString(v.bstrVal), CString(text));
  }
  EXPECT_EQ(Set::layout_FeatureGetValue(CString(L"Нет такого"), v, nullptr), 1);  // answered, no value
  // The point, and the view's top and bottom at its offset.
  const std::pair<unsigned long, ZcGePoint2d> points[] = {
      {90, ZcGePoint2d(7, 48)}, {91, ZcGePoint2d(7, 80)}, {92, ZcGePoint2d(7, 0)}};
  for (const auto& [code, want] : points) {
    ZcGePoint2d at;
    ASSERT_EQ(Set::layout_FeatureGetLocation(code, at, nullptr), 1) << code;
    EXPECT_TRUE(at.isEqualTo(want)) << code << ": " << at.x << ", " << at.y;
  }
  ZcGePoint2d untouched(5, 5);
  EXPECT_EQ(Set::layout_FeatureGetLocation(93, untouched, nullptr), 1);
  EXPECT_EQ(untouched, ZcGePoint2d(5, 5));
  ZcGeVector2d direction;
  ASSERT_EQ(Set::layout_FeatureGetDirection(direction), 1);
  EXPECT_EQ(direction, ZcGeVector2d(1, 0));
  Set::layout_data = {};
}

// Bands of a set in the style tree have no view: no rectangle (instead of a
// call through a null view) and nothing drawn; a null draw is refused.
TEST(SectionViewBandSet, BandsOutsideAViewHaveNoRectangleAndDrawNothing) {
  KxDbSectionViewBandSet set;
  set.bandBottomAppend(new KxRsSectionViewBand(KxRsSectionViewBand::kSectionData));
  KxRsSectionViewBand* band = set.bandBottomFirst();
  EXPECT_EQ(band->ownerSectionView(), nullptr);
  const ZcGeBoundBlock2d box = band->acadBound();
  EXPECT_TRUE(box.getMinPoint().isEqualTo(ZcGeBoundBlock2d().getMinPoint()));
  EXPECT_TRUE(box.getMaxPoint().isEqualTo(ZcGeBoundBlock2d().getMaxPoint()));
  int counter = 1;
  ZcGePoint2dArray starts, ends;
  band->worldDraw(nullptr, counter, starts, ends);
  KxDbSectionView view;
  view.bandSet().bandBottomAppend(new KxRsSectionViewBand(KxRsSectionViewBand::kSectionData));
  view.bandSet().bandBottomFirst()->worldDraw(nullptr, counter, starts, ends);
  EXPECT_EQ(counter, 1);
  EXPECT_TRUE(starts.isEmpty());
}

// A band of a later version is refused before its fields; the record does
// not say how long they are, so the bands after it are not read: reading on
// would take the refused band's fields for the next band.
TEST(SectionViewBandSet, TheBandsAfterARefusedBandAreNotMadeOfItsFields) {
  KxDbSectionViewBandSet set;
  set.bandBottomAppend(NamedBand(L"a"));
  set.bandBottomAppend(NamedBand(L"b"));
  RecBytes bytes = kxp::testing::filedBytes(set);
  const RecBytes first = kxp::testing::filedBytes(*set.bandBottomFirst());
  const auto at = std::search(bytes.begin(), bytes.end(), first.begin(), first.end());
  ASSERT_NE(at, bytes.end());
  const std::uint32_t later = 9;  // the band's version comes first
  std::memcpy(&*at, &later, sizeof(later));
  KxDbSectionViewBandSet back;
  EXPECT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eMakeMeProxy);
  EXPECT_LE(back.bandBottomCount(), 1);
  EXPECT_EQ(back.bandTopCount(), 0);
}

}  // namespace

namespace {

// The label callbacks of the view's record sets, asked while nothing is
// being labelled (no record, no view), fail instead of reading through a
// null record.
TEST(ViewRecordCallbacks, FailWithNothingBeingLabelled) {
  KxRsSectionViewAlignmentSet::layout_data = {};
  KxRsSectionViewIntertrackSet::layout_data = {};
  KxRsSectionViewLabelSet::layout_data = {};
  KxDbSectionView view;
  KxRsSectionViewLabelSet::layout_data.view = &view;
  COleVariant value;
  ZcGePoint2d point(7, 7);
  EXPECT_EQ(KxRsSectionViewAlignmentSet::layout_FeatureGetValue(CString(L"Смещение оси"), value, nullptr), 0);
  EXPECT_EQ(KxRsSectionViewAlignmentSet::layout_FeatureGetLocation(70, point, nullptr), 0);
  EXPECT_EQ(KxRsSectionViewIntertrackSet::layout_FeatureGetValue(CString(L"Значение междупутья"), value, nullptr), 0);
  EXPECT_EQ(KxRsSectionViewIntertrackSet::layout_FeatureGetLocation(80, point, nullptr), 0);
  EXPECT_EQ(KxRsSectionViewLabelSet::layout_FeatureGetLocation(60, point, nullptr), 0);
  KxRsSectionViewProjectionSet::layout_data = {};
  EXPECT_EQ(KxRsSectionViewProjectionSet::layout_FeatureGetValue(CString(L"Смещение"), value, nullptr), 0);
  EXPECT_EQ(KxRsSectionViewProjectionSet::layout_FeatureGetLocation(90, point, nullptr), 0);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(point, ZcGePoint2d(7, 7));
  // Names and codes the callbacks do not know are answered as always, the
  // value and the point left as they were.
  EXPECT_EQ(KxRsSectionViewAlignmentSet::layout_FeatureGetValue(CString(L"Другое"), value, nullptr), 1);
  EXPECT_EQ(KxRsSectionViewAlignmentSet::layout_FeatureGetLocation(5, point, nullptr), 1);
  EXPECT_EQ(KxRsSectionViewIntertrackSet::layout_FeatureGetValue(CString(L"Другое"), value, nullptr), 1);
  EXPECT_EQ(KxRsSectionViewIntertrackSet::layout_FeatureGetLocation(5, point, nullptr), 1);
  EXPECT_EQ(KxRsSectionViewLabelSet::layout_FeatureGetLocation(5, point, nullptr), 1);
  EXPECT_EQ(KxRsSectionViewProjectionSet::layout_FeatureGetValue(CString(L"Другое"), value, nullptr), 1);
  EXPECT_EQ(KxRsSectionViewProjectionSet::layout_FeatureGetLocation(5, point, nullptr), 1);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(point, ZcGePoint2d(7, 7));
  KxRsSectionViewLabelSet::layout_data = {};
}

}  // namespace
