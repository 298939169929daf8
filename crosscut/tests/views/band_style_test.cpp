// Band styles of section views: the section data band style's components,
// layouts and elevation and distance forms, the segment band style's cells,
// and their filing.
#include "KxDbGroupPlotStyle.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"
#include "RecordDamageTesting.h"

#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Collects the flags in list order, so a single comparison checks which components are shown and
// how many there are.
std::vector<int> Visible(const KxDbSectionViewBandStyle& style) {
  std::vector<int> flags;
  for (int i = 0; i < style.displayStyle2dCount(); ++i) flags.push_back(style.displayStyle2dAt(i)->visible());
  return flags;
}

TEST(BandStyleSection, ComponentsLayoutsAndTheElevationAndDistanceForms) {
  KxDbSectionViewBandStyleSection style;
  EXPECT_DOUBLE_EQ(style.height(), 10.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Данные сечения"));
  EXPECT_EQ(Visible(style), (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(style.displayBandBorder()->color().colorIndex(), 5);
  EXPECT_EQ(style.displayTitleText()->color().colorIndex(), 7);
  ASSERT_EQ(style.layoutCount(), 7);
  EXPECT_EQ(style.layoutNameAt(4), CString(L"Расстояния"));
  // The answer is the address of the style's own member, not of a copy. The clone check in
  // RoundTripAndDamage builds on this.
  EXPECT_EQ(style.layoutObjectAt(4), &style.layoutDistance());

  // Twice: each layout holds its components once.
  style.createDefault();
  // If the layouts were not emptied first, this second call would double them, for example from
  // three entries to six in the distance layout at position 4.
  style.createDefault();
  const int counts[] = {1, 1, 1, 1, 3, 1, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(style.layoutObjectAt(i)->count(), counts[i]) << i;
  auto* point = dynamic_cast<KxRsLabelEntityText*>(style.layoutSurface2Point().at(0));
  // The cast gives null for an entry of another type, so it is asserted before the pointer is
  // used.
  ASSERT_NE(point, nullptr);
  // The angle is in radians, a quarter turn. The tolerance allows for rounding in the stored
  // value.
  EXPECT_NEAR(point->angle().value(), M_PI / 2, 1e-12);
  // Section 2 points show section 1's elevation at them.
  EXPECT_GE(point->contents().value().Find(L"Отметка Сечения 1"), 0);
  // Find answers -1 when the text is absent, so a result below zero means not found and zero or
  // more means found.
  EXPECT_LT(point->contents().value().Find(L"Отметка Сечения 2"), 0);
  auto* right = dynamic_cast<KxRsLabelEntityLine*>(style.layoutDistance().at(1));
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(static_cast<int>(right->startPointAnchorPoint().value()), 52);
  EXPECT_EQ(static_cast<int>(right->endPointAnchorPoint().value()), 58);

  // Each form sets the height and the whole set of flags, whatever was set before. Elevation shows
  // positions 5 and 6; the distance form called after it hides them again, shows 7 and returns the
  // height from 15 to 10.
  style.createDefaultElevation();
  EXPECT_DOUBLE_EQ(style.height(), 15.0);
  EXPECT_EQ(Visible(style), (std::vector<int>{1, 1, 1, 0, 0, 1, 1, 0, 0, 0}));
  style.createDefaultDistance();
  EXPECT_DOUBLE_EQ(style.height(), 10.0);
  EXPECT_EQ(Visible(style), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 1, 0, 0}));
}

TEST(BandStyleSegment, EachCellHasItsBordersDirectionAndTexts) {
  KxDbSectionViewBandStyleSegment style;
  style.createDefault();
  EXPECT_EQ(Visible(style), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  struct Cell {
    // The first pair holds the anchors of the direction line, the others the anchor and attachment
    // of the grade text and of the length text.
    int from, to, gradeAt, gradeAttachment, lengthAt, lengthAttachment;
  };
  // Traced for the first cell: the line runs from anchor 56 to 52, the grade text hangs at 50 with
  // attachment 0 and the length text at 58 with attachment 8. In the third cell both texts share
  // anchor 54 and differ only in attachment, 7 and 1.
  const Cell cells[] = {{56, 52, 50, 0, 58, 8}, {50, 58, 52, 2, 56, 6}, {53, 55, 54, 7, 54, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    KxRsLabelLayout* layout = style.layoutObjectAt(i);
    // The order of the entries matters: the direction line is at index 2, the grade text at 3 and
    // the length text at 4. The count is asserted before they are indexed.
    ASSERT_EQ(layout->count(), 5);
    auto* direction = dynamic_cast<KxRsLabelEntityLine*>(layout->at(2));
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(static_cast<int>(direction->startPointAnchorPoint().value()), cells[i].from);
    EXPECT_EQ(static_cast<int>(direction->endPointAnchorPoint().value()), cells[i].to);
    auto* grade = dynamic_cast<KxRsLabelEntityText*>(layout->at(3));
    auto* length = dynamic_cast<KxRsLabelEntityText*>(layout->at(4));
    ASSERT_TRUE(grade != nullptr && length != nullptr);
    EXPECT_EQ(static_cast<int>(grade->anchorPoint().value()), cells[i].gradeAt);
    EXPECT_EQ(static_cast<int>(grade->attachment().value()), cells[i].gradeAttachment);
    EXPECT_EQ(static_cast<int>(length->anchorPoint().value()), cells[i].lengthAt);
    EXPECT_EQ(static_cast<int>(length->attachment().value()), cells[i].lengthAttachment);
    EXPECT_DOUBLE_EQ(grade->height().value(), 1.6);
    EXPECT_GE(grade->contents().value().Find(L"Уклон"), 0);
  }
}

// Runs the same filing checks for either band style. Style needs a default constructor, clone(),
// the layout accessors and kCurrentVersionNumber. A failed ASSERT leaves only this function, and
// the calling test goes on.
template <class Style>
void RoundTripAndDamage(Style& style, unsigned seed) {
  const auto good = kxp::testing::filedBytes(style);
  Style back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  std::unique_ptr<Style> copy(static_cast<Style*>(back.clone()));
  EXPECT_EQ(kxp::testing::filedBytes(*copy), good);
  // The copy's registered layouts are its own members, not the source's.
  ASSERT_EQ(copy->layoutCount(), back.layoutCount());
  // The addresses are compared as bytes: a layout that is a member lies between the start of the
  // copy and its start plus sizeof(Style). A pointer carried over from the source object would
  // fall outside.
  const auto* first = reinterpret_cast<const char*>(copy.get());
  for (int i = 0; i < copy->layoutCount(); ++i) {
    const auto* layout = reinterpret_cast<const char*>(copy->layoutObjectAt(i));
    EXPECT_TRUE(layout >= first && layout < first + sizeof(Style)) << i;
    EXPECT_NE(copy->layoutObjectAt(i), back.layoutObjectAt(i)) << i;
  }
  // A later own version is refused and leaves the style's own fields (the
  // base part before it is read as it stands, here a fresh style's).
  kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
  Style fresh;
  fresh.KxDbSectionViewBandStyle::dwgOutFields(&later);
  // Counting from the class's own constant keeps this a later version when the current one is
  // raised.
  later.writeUInt32(Style::kCurrentVersionNumber + 1);
  sckit::ExpectLaterVersionRefused<Style>(later.buffer());
  sckit::ExpectDamageReadSafely<Style>(good, 1500, seed);
}

// The title answers its three values from the band and style being drawn,
// and answers every other name too, with no value.
TEST(BandStyleTitle, AnswersTheBandAndStyleAndEveryOtherName) {
  KxDbSectionViewBandStyleSection style;
  style.setName(CString(L"Отметки"));
  KxRsSectionViewBand band(KxRsSectionViewBand::kSectionData);
  band.setDescription(CString(L"земля"));
  // layout_data is shared by the whole class and now points to two locals of this test. It has to
  // be set before the title asks for its values, and emptied before the locals are gone, as
  // happens further down.
  KxDbSectionViewBandStyle::layout_data = {&band, &style};
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Тип полоски", L"Данные сечения"}, {L"Описание полоски", L"земля"}, {L"Стиль полоски", L"Отметки"}};
  for (const auto& [name, text] : cases) {
    // A new variant for each name, so a value left by the name before cannot pass for an answer.
    COleVariant v;
    EXPECT_EQ(KxDbSectionViewBandStyle::layout_FeatureGetValue(CString(name), v, nullptr), 1) << name;
    EXPECT_EQ(CString(v.bstrVal), CString(text)) << name;
  }
  COleVariant other;
  EXPECT_EQ(KxDbSectionViewBandStyle::layout_FeatureGetValue(CString(L"Нет такого"), other, nullptr), 1);
  // The call answers 1 for an unknown name too, so only the type of the variant tells whether
  // there is a value.
  EXPECT_EQ(other.vt, VT_EMPTY);
  // With no title being drawn the values are not supplied (no band to read).
  KxDbSectionViewBandStyle::layout_data = {};
  for (const auto& [name, text] : cases) {
    COleVariant v;
    EXPECT_EQ(KxDbSectionViewBandStyle::layout_FeatureGetValue(CString(name), v, nullptr), 1) << name;
    EXPECT_EQ(v.vt, VT_EMPTY) << name << text;
  }
}

TEST(BandStyleFiling, BothStylesRoundTripRefuseLaterVersionsAndSurviveDamage) {
  KxDbSectionViewBandStyleSection section;
  // The elevation form moves the height and the flags away from what the constructor sets, so
  // fields lost in filing would show in the byte comparison.
  section.createDefaultElevation();
  RoundTripAndDamage(section, 821908u);
  KxDbSectionViewBandStyleSegment segment;
  segment.createDefault();
  segment.setGradePrecision(2);
  RoundTripAndDamage(segment, 430364u);
}

TEST(BandStyleFiling, AnOlderSectionDataRecordGetsTheTwoLaterComponentsHidden) {
  KxDbSectionViewBandStyleSection style;
  // This style only supplies filled layouts for the record; the base part comes from the cut style
  // below.
  style.createDefault();
  struct Cut : KxDbSectionViewBandStyleSection {
    void keep(int n) {
      while (m_arrDisplayStyles2d.length() > n) {
        delete m_arrDisplayStyles2d.last();
        m_arrDisplayStyles2d.removeLast();
      }
    }
  } cut;
  // Positions 0 to 7 remain, so the reader has to add 8 and 9.
  cut.keep(8);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  cut.KxDbSectionViewBandStyle::dwgOutFields(&out);
  out.writeUInt32(2);
  // Only the layouts at positions 0 to 4 are filed, ending with the distance layout. The
  // projection layout is therefore still empty after reading, while the distance layout has its
  // three entries.
  for (int i = 0; i < 5; ++i) style.layoutObjectAt(i)->dwgOutFields(&out);
  out.writeInt32(3);
  out.writeDouble(20.0);
  out.writeDouble(2.0);
  for (int flag : {1, 1, 0, 0, 0, 0, 1}) out.writeBoolean(flag);  // centre line .. section 2 points
  // This is the last field. Getting 0.25 back as muteDistance() shows that the reader stayed in
  // step through the fields before it.
  out.writeDouble(0.25);
  KxDbSectionViewBandStyleSection read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, out.buffer()), Zcad::eOk);
  EXPECT_EQ(read.displayStyle2dCount(), 10);
  EXPECT_EQ(read.displayStyle2dAt(8)->visible(), 0);
  EXPECT_EQ(read.displayStyle2dAt(9)->name(), CString(L"Оси трасс"));
  EXPECT_EQ(read.precision(), 3);
  EXPECT_DOUBLE_EQ(read.majorOffsetInterval(), 20.0);
  EXPECT_EQ(read.surface1UsePoint(), 0);
  EXPECT_DOUBLE_EQ(read.muteDistance(), 0.25);
  EXPECT_EQ(read.layoutDistance().count(), 3);
  EXPECT_EQ(read.layoutProjection().count(), 0);  // not in the record: as constructed
}

}  // namespace

namespace {

TEST(GroupPlotStyle, DefaultsEveryVersionAndDamage) {
  KxDbGroupPlotStyle style;
  EXPECT_EQ(style.plotRule(), KxDbGroupPlotStyle::kRows);
  EXPECT_EQ(style.inRowCount(), 3);
  EXPECT_EQ(style.alignView(), KxDbGroupPlotStyle::kAlignAxis);
  EXPECT_EQ(style.cellSize(), KxDbGroupPlotStyle::kCellPerRowColumn);
  EXPECT_DOUBLE_EQ(style.rowSpace(), 5.0);
  EXPECT_EQ(style.useBandBound(), 1);
  EXPECT_EQ(style.kilometreRatio(), 10);

  // Version 1 holds fields up to the column space; later ones keep defaults.
  kxp::MemoryDwgFiler v1(ZcDb::kCopyFiler, nullptr);
  style.KxDbObjectStyle::dwgOutFields(&v1);
  v1.writeUInt32(1);
  // The values differ from the defaults where they are checked: 3 comes back as
  // kColumnPerKilometre, the second count as 6 columns and the last double as a column space of
  // 8.5.
  v1.writeUInt8(3);
  v1.writeInt32(4);
  v1.writeInt32(6);
  v1.writeUInt8(2);
  v1.writeUInt8(0);
  v1.writeUInt8(0);
  v1.writeDouble(7.5);
  v1.writeDouble(8.5);
  KxDbGroupPlotStyle read;
  // The constructor sets 1 here. Finding 0 after the read shows that a version 1 record leaves the
  // field as it was, and does not reset it to the default.
  read.setUseBandBound(0);
  ASSERT_EQ(kxp::testing::readBytesInto(read, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(read.plotRule(), KxDbGroupPlotStyle::kColumnPerKilometre);
  EXPECT_EQ(read.inColumnCount(), 6);
  EXPECT_EQ(read.startCorner(), KxDbGroupPlotStyle::kLowerRight);
  EXPECT_DOUBLE_EQ(read.columnSpace(), 8.5);
  EXPECT_EQ(read.useBandBound(), 0);
  EXPECT_EQ(read.kilometreRatio(), 10);

  const auto good = kxp::testing::filedBytes(read);
  KxDbGroupPlotStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  // Damaged copies read in place: some are refused, none crashes.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 1500, 729384u, [](const std::vector<std::uint8_t>& bytes) {
    // Each damaged copy is read into a new style, so one bad record cannot influence the next.
    KxDbGroupPlotStyle target;
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 1500);

  // Version 2 adds the band bound, not the ratio; version 0 holds nothing
  // after the version; a later version is refused after the base part with
  // the own fields untouched. Counts are kept as stored, even 0.
  for (const std::uint32_t version : {2u, 0u, 4u}) {
    // The same fields are written for all three versions, and the reader has to stop where the
    // number says. For 0 and 4 everything after the version stays unread.
    kxp::MemoryDwgFiler record(ZcDb::kCopyFiler, nullptr);
    KxDbGroupPlotStyle named;
    // The name travels in the base part, so the target receives it even when version 4 is refused.
    named.setName(CString(L"Другой"));
    named.KxDbObjectStyle::dwgOutFields(&record);
    record.writeUInt32(version);
    record.writeUInt8(1);
    record.writeInt32(0);
    // The counts get no range check on reading: 0 and -2 come back unchanged under version 2.
    record.writeInt32(-2);
    record.writeUInt8(1);
    record.writeUInt8(2);
    record.writeUInt8(0);
    record.writeDouble(1.5);
    record.writeDouble(2.5);
    record.writeBoolean(0);
    record.writeInt32(7);
    KxDbGroupPlotStyle target;
    // Neither the default 10 nor the 7 in the record, so 12 can remain only if the reader leaves
    // the ratio alone in all three cases.
    target.setKilometreRatio(12);
    EXPECT_EQ(kxp::testing::readBytesInto(target, record.buffer()), version == 4u ? Zcad::eMakeMeProxy : Zcad::eOk);
    EXPECT_EQ(target.name(), CString(L"Другой")) << version;
    EXPECT_EQ(target.plotRule(), version == 2u ? KxDbGroupPlotStyle::kColumns : KxDbGroupPlotStyle::kRows);
    EXPECT_EQ(target.inRowCount(), version == 2u ? 0 : 3);
    EXPECT_EQ(target.inColumnCount(), version == 2u ? -2 : 3);
    EXPECT_EQ(target.useBandBound(), version == 2u ? 0 : 1);
    EXPECT_EQ(target.kilometreRatio(), 12);
  }
}

// The counts and the ratio are filed in 32 bits: a wider value is cut when it
// is set, so that the style answers before filing what it answers after.
TEST(GroupPlotStyle, CountsReadBackAsFiled) {
  const long wide = (1L << 32) + 7;  // long has 64 bits on the build's platform
  const struct {
    long set;
    long kept;
  } cases[] = {{5, 5}, {-2, -2}, {wide, 7}, {-wide, -7}, {1L << 31, -(1L << 31)}};
  for (const auto& c : cases) {
    KxDbGroupPlotStyle style;
    style.setInRowCount(c.set);
    style.setInColumnCount(c.set);
    style.setKilometreRatio(c.set);
    KxDbGroupPlotStyle back;
    ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(style)), Zcad::eOk);
    // The style that was set and the one read back must give the same answers, which holds only if
    // the cut happens in the setters and not first in filing.
    for (const KxDbGroupPlotStyle* s : {&style, &back}) {
      EXPECT_EQ(s->inRowCount(), c.kept) << c.set;
      EXPECT_EQ(s->inColumnCount(), c.kept) << c.set;
      EXPECT_EQ(s->kilometreRatio(), c.kept) << c.set;
    }
  }
}

}  // namespace
