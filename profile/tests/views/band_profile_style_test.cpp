// The profile-data band style: defaults, copying, filing of every version,
// the layouts' connections and value callbacks, the factory layouts.
#include "KxDbAlignment.h"
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxDbProfileViewBandStyleProfile.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"
#include "ProfileBandStations.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStValue.h>
#include <appearance/KxRsStyleSelector.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Style = KxDbProfileViewBandStyleProfile;

// The 18 layouts in registration order, reached through their accessors.
KxRsLabelLayout& BpsLayout(Style& style, int index) {
  // One table of member-function pointers lets a test walk the layouts by index. The order is a
  // contract with the tests: index i here is compared with layoutObjectAt(i), and 4 and 17 must
  // stay the equation and distance layouts that layoutNameAt is asked for. The same order runs
  // through components 3 to 20 of kBpsNames, so layout i belongs to component i + 3.
  static KxRsLabelLayout& (Style::*const kLayouts[18])() = {
      &Style::layoutStartPoint,           &Style::layoutKilometre,             &Style::layoutStation,
      &Style::layoutPoint,                &Style::layoutEquation,              &Style::layoutIrregular,
      &Style::layoutEndPoint,             &Style::layoutProfile1PVI,           &Style::layoutProfile2PVI,
      &Style::layoutProfile1VGP,          &Style::layoutProfile2VGP,           &Style::layoutIntersect,
      &Style::layoutProfile1ExtremumPlus, &Style::layoutProfile1ExtremumMinus, &Style::layoutProfile2ExtremumPlus,
      &Style::layoutProfile2ExtremumMinus, &Style::layoutStationData,          &Style::layoutDistance};
  // The caller must keep index within 0 to 17, as nothing checks it here.
  return (style.*kLayouts[index])();
}

// Fixture that gives each test its own database and clears the style's shared label context
// afterwards. The tests set that context by hand or let a drawing fill it, then read it back.
class BandProfileStyle : public pfkit::ModuleTest {
protected:
  void TearDown() override {
    // layout_data is static and holds plain pointers to profiles that are locals of the test
    // bodies. By the time this runs those locals are gone, so without the reset the next test
    // would start with dangling pointers and old stations.
    Style::layout_data = Style::LayoutData();
    pfkit::ModuleTest::TearDown();
  }
  // Tests that draw make this the working database and set the working database back to null
  // before the fixture, and db with it, is destroyed.
  ZcDbDatabase db{true};
};

// The twenty-nine component names of the current list.
const wchar_t* const kBpsNames[29] = {L"Граница полоски",
                                      L"Граница заголовка",
                                      L"Текст заголовка",
                                      L"Точка начала",
                                      L"Километры",
                                      L"Пикеты",
                                      L"Дополнительные точки",
                                      L"Резаные пикеты",
                                      L"Неправильные пикеты",
                                      L"Точка конца",
                                      L"Вершины Профиля 1",
                                      L"Вершины Профиля 2",
                                      L"Точки ВГ Профиля 1",
                                      L"Точки ВГ Профиля 2",
                                      L"Точки нулевых работ",
                                      L"Экстремумы кривых Профиля 1 (+)",
                                      L"Экстремумы кривых Профиля 1 (-)",
                                      L"Экстремумы кривых Профиля 2 (+)",
                                      L"Экстремумы кривых Профиля 2 (-)",
                                      L"Пикетажные данные",
                                      L"Расстояния",
                                      L"Проектная графика – Километры",
                                      L"Проектная графика – Пикеты",
                                      L"Проектная графика – Отметки",
                                      L"Проектная графика – Рабочие отметки",
                                      L"Проектная графика – Расстояния – Подписи",
                                      L"Проектная графика – Расстояния – Границы",
                                      L"Проектная графика – Резаные пикеты – Подписи",
                                      L"Проектная графика – Резаные пикеты – Границы"};

// A base record with the plan components of an old version: the current
// list without the components later versions added; the ones version 1
// named otherwise carry an old name.
struct BpsOldBase : KxDbProfileViewBandStyle {
  // Builds the old list by subtraction: `later` gathers the indexes to leave out, and each smaller
  // count adds to it. For 23 components the six of the first line go, leaving 26 - 6 = 20 beside
  // the base's three. For 15 another eight go, for 13 two more, for 11 two more and for 7 four
  // more, which leaves 5, 6, 12 and 13.
  explicit BpsOldBase(int components) {
    std::vector<int> later = {8, 14, 15, 16, 17, 18};
    if (components <= 15) later.insert(later.end(), {21, 22, 23, 24, 25, 26, 27, 28});
    if (components <= 13) later.insert(later.end(), {3, 9});
    if (components <= 11) later.insert(later.end(), {10, 11});
    if (components <= 7) later.insert(later.end(), {4, 7, 19, 20});
    // The first six indexes are put in unconditionally, so the full list of 29 has to empty the
    // set again.
    if (components >= 29) later.clear();
    // Starts at 3 because the base constructor has already made the border, title border and title
    // text components.
    for (int i = 3; i < 29; ++i) {
      if (std::find(later.begin(), later.end(), i) != later.end()) continue;
      // With seven components the four that remain are exactly these, and they share one outdated
      // name. A reader therefore can't match them by name and must still end with the current
      // names, which the upgrade test compares.
      const bool renamed = components <= 7 && (i == 5 || i == 6 || i == 12 || i == 13);
      m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(renamed ? L"Старый" : kBpsNames[i]), this, 1, 0));
    }
    // Guards the subtraction above: if an index list is edited wrongly, the count fails here
    // instead of as a puzzling read error later.
    EXPECT_EQ(m_arrDisplayStyles2d.length(), components);
  }
};

// An old record: base part with `components`, the version, `layouts` empty
// layouts, then `tail` writes the rest.
template <class Tail>
Bytes BpsOldRecord(ZcDbDatabase* db, int components, std::uint32_t version, int layouts, Tail tail) {
  // The record is laid out in the order the style reads it: base part, version number, layouts,
  // then the style's own fields. The base part comes before the version, so it is read whatever
  // the version turns out to be.
  BpsOldBase base(components);
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  // The qualified call files the base part alone, without a version or fields of the derived
  // style.
  EXPECT_EQ(base.KxDbProfileViewBandStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  // A fresh layout without entities stands for each layout. What matters is how many there are,
  // since a wrong number would shift the fields that follow.
  for (int i = 0; i < layouts; ++i) KxRsLabelLayout().dwgOutFields(&f);
  tail(f);
  return f.buffer();
}

// Writes the settings block shared by versions 4 and later. Order and type of each write must
// match the reader, because the record carries no field names. The point interval of 25 differs
// from the default of 50, so the later check proves that it was read and not left at its default.
void BpsWriteS(kxp::MemoryDwgFiler& f) {
  f.writeInt32(3);       // precision
  f.writeInt32(5);       // kilometreRatio
  f.writeBoolean(1);     // kilometreShift
  f.writeInt32(2);       // stationDigit
  f.writeBoolean(1);     // stationShift
  f.writeDouble(25.0);   // pointInterval
  for (int b : {0, 1, 1, 1, 0, 0, 0, 1}) f.writeBoolean(b);
  f.writeDouble(50.0);   // muteDistance
}

// Writes the project-graphic block of versions 6 and later. `points` adds the fourteen fields that
// version 8 brought; they sit in the middle of the block, so a reader that misjudges the version
// goes wrong on the doubles and strings behind them.
void BpsWriteP(kxp::MemoryDwgFiler& f, bool points) {
  f.writeBoolean(1);
  f.writeInt32(2);
  f.writeDouble(0.3);
  f.writeDouble(2.5);
  f.writeDouble(2.6);
  f.writeString(CString(L"K"));
  f.writeString(CString(L"S"));
  f.writeDouble(2.7);
  f.writeString(CString(L"E"));
  f.writeDouble(2.8);
  f.writeString(CString(L"D"));
  if (points) {
    for (int i = 0; i < 5; ++i) f.writeBoolean(0);
    f.writeDouble(7.0);
    // A single flag set among zeros shows a shift by one place: the version 8 case expects station
    // data 1 but intersect 0.
    for (int i = 0; i < 8; ++i) f.writeBoolean(i == 5 ? 1 : 0);  // only projPointStationData on
  }
  f.writeDouble(3.1);
  f.writeDouble(3.2);
  f.writeString(CString(L"DF"));
  f.writeString(CString(L"EF"));
  f.writeDouble(0.6);
}

}  // namespace

TEST_F(BandProfileStyle, NewStyleDefaults) {
  Style style;
  EXPECT_EQ(style.height(), 10.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Данные профиля"));
  ASSERT_EQ(style.displayStyle2dCount(), 29);
  // Positions follow kBpsNames: 0 to 2 are the base's components, 3 to 20 the labelled marks, 21
  // to 28 the project graphic.
  const int visible[29] = {1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 29; ++i) {
    EXPECT_EQ(style.displayStyle2dAt(i)->name(), CString(kBpsNames[i])) << i;
    EXPECT_EQ(style.displayStyle2dAt(i)->visible(), visible[i]) << i;
  }
  ASSERT_EQ(style.layoutCount(KxPf::kDrawLabelSimple), 18);
  ASSERT_EQ(style.layoutCount(KxPf::kDrawLabelExtended), 18);
  // Compares addresses, not contents: the registry must refer to the style's own member layouts,
  // so that a change made through an accessor is the one the registry sees.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(style.layoutObjectAt(i, KxPf::kDrawLabelExtended), &BpsLayout(style, i));
  EXPECT_EQ(style.layoutNameAt(4, KxPf::kDrawLabelSimple), CString(L"Резаные пикеты"));
  EXPECT_EQ(style.layoutNameAt(17, KxPf::kDrawLabelSimple), CString(L"Расстояния"));
  EXPECT_EQ(style.precision(), 4);
  EXPECT_EQ(style.kilometreRatio(), 10);
  EXPECT_EQ(style.pointInterval(), 50.0);
  EXPECT_EQ(style.projPointStationMinorStep(), 20.0);
  EXPECT_EQ(style.irregularPrecision(), 0.01);
  EXPECT_EQ(style.roundDistance(), 1);
  EXPECT_EQ(style.projStationFormat(), CString(L"Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Ol_s"));
  // The other settings a new style starts with.
  const double reals[][2] = {{style.muteDistance(), 100.0},     {style.projMinTextDist(), 0.2},
                             {style.projMinTextHeight(), 0.5},  {style.distanceSDPercent(), 1.0},
                             {style.projKilometreTextHeight(), 2.0}, {style.projEquationTextHeight(), 2.0}};
  for (const auto& r : reals) EXPECT_EQ(r[0], r[1]);
  const int flags[][2] = {{style.stationDigit(), 1},     {style.stationUse(), 1},      {style.pointUse(), 0},
                          {style.profile1UsePVI(), 0},   {style.profile2UseVGP(), 1},  {style.stationDataUse(), 1},
                          {style.equationUse(), 0},      {style.useProjectGraphic(), 0}, {style.kilometreShift(), 0},
                          {style.roundDistancePrecision(), 0}, {style.projPointStationData(), 1}};
  for (const auto& f : flags) EXPECT_EQ(f[0], f[1]);
}

TEST_F(BandProfileStyle, AssignmentKeepsOwnRegistryAndCopiesEverything) {
  // The source is given values that differ from a new style's, so a field left out of the copy
  // would show up in the byte comparison below.
  Style source, target;
  source.createDefaultDistance();
  source.setMuteDistance(20.0);
  source.setProjEquationFormat(CString(L"P3"));
  source.setProjPointIntersect(0);
  target = source;
  EXPECT_EQ(target.layoutCount(KxPf::kDrawLabelSimple), 18);
  for (int i = 0; i < 18; ++i) {
    // The registry holds references to layouts, so copying it along with the values would leave
    // target pointing into source. After assignment it must still lead to target's own layouts,
    // while their contents match the source's.
    EXPECT_EQ(target.layoutObjectAt(i, KxPf::kDrawLabelSimple), &BpsLayout(target, i));
    EXPECT_EQ(BpsLayout(target, i).count(), BpsLayout(source, i).count());
  }
  // The value function installed is Style::layout_FeatureGetValue: it answers every offered name alike.
  for (int i = 0; i < target.layoutDistance().featureData().valueCount(); ++i) {
    const CString name = target.layoutDistance().featureData().valueAt(i)->name();
    COleVariant viaData, direct;
    // The installed callback can't be compared directly, so its behaviour is: for each name the
    // feature data offers, both routes must give the same answer and the same variant type.
    EXPECT_EQ(target.layoutDistance().featureData().getValue(name, viaData, nullptr), Style::layout_FeatureGetValue(name, direct, nullptr)) << i;
    EXPECT_EQ(viaData.vt, direct.vt) << i;
  }
  // Comparing the filed bytes covers the filed fields at once, so a newly filed setting is checked
  // here without a new line in the test.
  EXPECT_EQ(kxp::testing::filedBytes(target, ZcDb::kCopyFiler, &db),
            kxp::testing::filedBytes(source, ZcDb::kCopyFiler, &db));
  std::unique_ptr<ZcRxObject> copy(source.clone());
  ASSERT_NE(Style::cast(copy.get()), nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*Style::cast(copy.get()), ZcDb::kCopyFiler, &db),
            kxp::testing::filedBytes(source, ZcDb::kCopyFiler, &db));
  // A plain base style lacks the derived settings, so copyFrom must refuse it and leave the target
  // as it was; the mute distance of 20 stands as the sign of that.
  KxDbProfileViewBandStyle other;
  EXPECT_NE(target.copyFrom(&other), Zcad::eOk);
  EXPECT_EQ(target.muteDistance(), 20.0);
}

TEST_F(BandProfileStyle, CurrentRecordRoundTripNewerAndDamage) {
  Style style;
  style.createDefault();
  // The two flags get opposite values, so reading them in the wrong order would swap them and fail
  // the checks below.
  style.setProjPointIntersect(0);  // filed before projPointStationData
  style.setProjPointStationData(1);
  style.setRoundDistancePrecision(2);
  style.setProjectGraphicMode(Style::kProjDistances);
  const Bytes bytes = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db);
  Style back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(back.projPointIntersect(), 0);
  EXPECT_EQ(back.projPointStationData(), 1);
  EXPECT_EQ(back.projectGraphicMode(), Style::kProjDistances);
  EXPECT_EQ(back.layoutEquation().count(), 9);
  // Writing the restored style again must give identical bytes, which covers the fields that have
  // no check of their own above.
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), bytes);

  // A newer record: the base part is read, nothing of the style's own.
  const Bytes newer = BpsOldRecord(&db, 29, 11, 0, [](kxp::MemoryDwgFiler&) {});
  Style partly;
  // Two markers, one for each side of the version number: precision belongs to the style itself
  // and must keep its 7, height belongs to the base part and must be replaced by the filed
  // default.
  partly.setPrecision(7);
  partly.setHeight(3.0);
  EXPECT_EQ(kxp::testing::readBytesInto(partly, newer, ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(partly.precision(), 7);
  EXPECT_EQ(partly.height(), KxDbProfileViewBandStyle().height());

  // A record that breaks off before its last field keeps what was read.
  Style plain;
  plain.setMuteDistance(30.0);
  const Bytes small = kxp::testing::filedBytes(plain, ZcDb::kCopyFiler, &db);
  // irregularPrecision is the last field and a double, so dropping 8 bytes removes exactly that
  // field and nothing before it.
  const Bytes cut(small.begin(), small.end() - 8);  // without irregularPrecision
  Style probe;
  // Both presets differ from the record and from the defaults. The mute distance must change from
  // 7 to the filed 30, and the precision must stay 0.5, neither overwritten nor reset to 0.01.
  // Reading is therefore not undone on failure: fields read before the break remain.
  probe.setMuteDistance(7.0);
  probe.setIrregularPrecision(0.5);
  EXPECT_NE(kxp::testing::readBytesInto(probe, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(probe.muteDistance(), 30.0);
  EXPECT_EQ(probe.irregularPrecision(), 0.5);
  // Damaged records of empty layouts read or fail, and never crash.
  const auto [ok, refused] = kxp::testing::mutateRecord(small, 300, 20261214u, [&](const Bytes& b) {
    Style damaged;
    return kxp::testing::readBytesInto(damaged, b, ZcDb::kCopyFiler, &db);
  });
  // Some variants must be refused, otherwise the reader would be accepting whatever it is given.
  // The sum below also requires more variants to have been tried than the record has bytes.
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(small.size()));
}

TEST_F(BandProfileStyle, OldVersionsReadAndUpgradeComponents) {
  struct Case {
    std::uint32_t version;
    int components, layouts;
  };
  // What each version filed, as version, component count and layout count. Both counts must agree
  // with what the reader expects for that version, as BpsOldRecord writes them without checking
  // one against the other.
  const Case cases[] = {{1, 7, 4}, {2, 11, 8}, {3, 11, 8}, {4, 13, 10}, {5, 15, 12},
                        {6, 23, 12}, {7, 23, 13}, {8, 29, 18}, {9, 29, 18}};
  for (const Case& c : cases) {
    const Bytes bytes = BpsOldRecord(&db, c.components, c.version, c.layouts, [&](kxp::MemoryDwgFiler& f) {
      if (c.version == 1) {
        // Version 1 has two doubles after its layouts. The second is the point interval, the 25
        // that is checked for every version below.
        f.writeDouble(99.0);
        f.writeDouble(25.0);
      } else if (c.version <= 3) {
        f.writeInt32(3);
        f.writeInt32(5);
        // The two shift flags came with version 3. Version 2 goes straight from one integer to the
        // next, so a reader that doesn't tell the two apart reads the rest displaced.
        if (c.version == 3) f.writeBoolean(1);
        f.writeInt32(2);
        if (c.version == 3) f.writeBoolean(1);
        f.writeDouble(25.0);
        // stationUse, pointUse, p1 VGP, p1 PVI, p2 VGP, p2 PVI, station data, equation
        for (int b : {0, 1, 0, 1, 1, 0, 0, 1}) f.writeBoolean(b);
        f.writeDouble(50.0);
      } else {
        BpsWriteS(f);
        // The checks follow the position of the fields in the record, not the age of the versions:
        // the distance percentage of version 9 lies before the block that came with version 6.
        if (c.version >= 9) f.writeDouble(0.5);
        if (c.version >= 6) BpsWriteP(f, c.version >= 8);
        if (c.version >= 7) f.writeDouble(0.02);
      }
    });
    Style style;
    // ASSERT is used because the component loop below would index a list of unknown length after a
    // failed read.
    ASSERT_EQ(kxp::testing::readBytesInto(style, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk) << c.version;
    ASSERT_EQ(style.displayStyle2dCount(), 29) << c.version;
    for (int i = 3; i < 29; ++i)
      EXPECT_EQ(style.displayStyle2dAt(i)->name(), CString(kBpsNames[i])) << c.version << " " << i;
    EXPECT_EQ(style.pointInterval(), 25.0) << c.version;
    // Upgraded components take the visibility of their upgrade step.
    if (c.version <= 7) {
      EXPECT_EQ(style.displayIrregular()->visible(), 1) << c.version;
      EXPECT_EQ(style.displayIntersect()->visible(), 0) << c.version;
    }
    // The reverse case: a new style shows the project-graphic components, but a drawing from
    // before version 6 gets them hidden, so its look doesn't change on reading.
    if (c.version <= 5) {
      EXPECT_EQ(style.displayProjKilometre()->visible(), 0) << c.version;
    }
    // Distances are hidden in a new style but shown when upgraded from version 1.
    if (c.version == 1) {
      EXPECT_EQ(style.displayDistance()->visible(), 1);
    }
    if (c.version == 2 || c.version == 3) {
      EXPECT_EQ(style.profile1UseVGP(), 0);
      EXPECT_EQ(style.profile1UsePVI(), 1);
      EXPECT_EQ(style.profile2UseVGP(), 1);
      EXPECT_EQ(style.profile2UsePVI(), 0);
      EXPECT_EQ(style.kilometreShift(), c.version == 3 ? 1 : 0);
    }
    // Version 6 has neither the point fields nor irregularPrecision, so these keep the defaults of
    // the constructor. The "DF" format lies behind the place where the point fields would be and
    // shows that the reader skipped nothing.
    if (c.version == 6) {
      EXPECT_EQ(style.projPointStart(), 1);
      EXPECT_EQ(style.projPointStationMinorStep(), 20.0);
      EXPECT_EQ(style.irregularPrecision(), 0.01);
      EXPECT_EQ(style.projDistanceFormat(), CString(L"DF"));
    }
    // Version 8 has the point fields but no distance percentage, which stays at 1.0 where version
    // 9 reads 0.5.
    if (c.version == 8) {
      EXPECT_EQ(style.distanceSDPercent(), 1.0);
      EXPECT_EQ(style.roundDistance(), 1);
      EXPECT_EQ(style.roundDistancePrecision(), 0);
      EXPECT_EQ(style.projPointStart(), 0);
      EXPECT_EQ(style.projPointStationData(), 1);
      EXPECT_EQ(style.projPointIntersect(), 0);
      EXPECT_EQ(style.irregularPrecision(), 0.02);
    }
    if (c.version == 9) {
      EXPECT_EQ(style.distanceSDPercent(), 0.5);
    }
  }
}

TEST_F(BandProfileStyle, CellLocations) {
  Style::LayoutData& d = Style::layout_data;
  d.labelLeftX = 10;
  d.labelRightX = 30;
  d.labelBottomY = 0;
  d.labelTopY = 8;
  struct Case {
    unsigned long id;
    int result;
    double x, y;
  };
  // The cell spans 10 to 30 in x and 0 to 8 in y. Id 84 gives its centre, (10 + 30) / 2 = 20 and
  // (0 + 8) / 2 = 4; 80, 82, 86 and 88 give the corners. 79 and 89 lie just outside the accepted
  // ids.
  const Case cases[] = {{84, 1, 20, 4}, {80, 1, 10, 8}, {88, 1, 30, 0}, {82, 1, 30, 8},
                        {86, 1, 10, 0}, {79, 0, -1, -1}, {89, 0, -1, -1}};
  for (const Case& c : cases) {
    // The point starts at a value outside the cell, so the refused ids can be seen to leave it
    // untouched.
    ZcGePoint2d p(-1, -1);
    EXPECT_EQ(Style::layout_FeatureGetLocation(c.id, p, nullptr), c.result) << c.id;
    EXPECT_EQ(p, ZcGePoint2d(c.x, c.y)) << c.id;
  }
}

TEST_F(BandProfileStyle, MarkValues) {
  Style::LayoutData& d = Style::layout_data;
  COleVariant v;
  d.labelMuteDistance = 100.0;
  d.labelMuteTolerance = 0.0001;
  // Differs from the mute distance by 0.00005, within the tolerance of 0.0001, so the distance is
  // withheld and the callback answers 0. The 99.5 below is 0.5 away and is given out.
  d.labelDistance = 100.00005;
  EXPECT_EQ(Style::layout_FeatureGetValue(CString(L"Расстояние"), v, nullptr), 0);
  d.labelDistance = 99.5;
  ASSERT_EQ(Style::layout_FeatureGetValue(CString(L"Расстояние"), v, nullptr), 1);
  EXPECT_EQ(v.dblVal, 99.5);
  d.labelKilometre = 7;
  ASSERT_EQ(Style::layout_FeatureGetValue(CString(L"Номер километра"), v, nullptr), 1);
  EXPECT_EQ(v.lVal, 7);
  EXPECT_EQ(Style::layout_FeatureGetValue(CString(L"Нет такого"), v, nullptr), 0);
  // A name outside the PVI values sets nothing but answers 1.
  v = 7.5;
  EXPECT_EQ(Style::layout_FeatureGetValuePVI(CString(L"Нет такого"), v, nullptr), 1);
  EXPECT_EQ(v.dblVal, 7.5);
  // The index counts from 0 but the number shown counts from 1.
  d.labelPVIIndex = 0;
  ASSERT_EQ(Style::layout_FeatureGetValuePVI(CString(L"Номер точки перелома"), v, nullptr), 1);
  EXPECT_EQ(v.lVal, 1);

  // A level profile at -3.25, then at 12.
  KxDbProfile low, high;
  for (double s : {0.0, 1000.0}) {
    low.pviAppend(s, -3.25);
    high.pviAppend(s, 12.0);
  }
  d.labelStation = 500.0;
  d.labelProfile1 = &low;
  ASSERT_EQ(Style::layout_FeatureGetValue(CString(L"Значение разности длин"), v, nullptr), 1);
  // A negative elevation comes back as 100 - 3.25 = 96.75. The positive 12 further down comes back
  // unchanged.
  EXPECT_NEAR(v.dblVal, 96.75, 1e-9);
  ASSERT_EQ(Style::layout_FeatureGetValue(CString(L"Отметка Профиля 1"), v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, -3.25, 1e-9);
  // These four need profile 2, which this test hasn't set yet, so the callback has to answer 0
  // instead of reading through the pointer.
  for (const wchar_t* name : {L"Отметка Профиля 2", L"Разность отметок Профиль 1 - Профиль 2",
                              L"Разность отметок Профиль 2 - Профиль 1", L"Площадь Профиля 2"})
    EXPECT_EQ(Style::layout_FeatureGetValue(CString(name), v, nullptr), 0) << CString(name).GetString();
  d.labelProfile2 = &high;
  ASSERT_EQ(Style::layout_FeatureGetValue(CString(L"Разность отметок Профиль 2 - Профиль 1"), v, nullptr), 1);
  // 12 - (-3.25) = 15.25. The order of the two profiles in the name decides the sign.
  EXPECT_NEAR(v.dblVal, 15.25, 1e-9);
  // Areas above datum 0 over 100..300: 12 * 200 and 5 * 200.
  KxDbProfile mid;
  mid.pviAppend(0.0, 5.0);
  mid.pviAppend(1000.0, 5.0);
  d.labelProfile1 = &mid;
  d.labelStartStation = 100.0;
  d.labelEndStation = 300.0;
  ASSERT_EQ(Style::layout_FeatureGetValue(CString(L"Разность площади Профиль 2 - Профиль 1"), v, nullptr), 1);
  // The areas are 2400 and 1000 over the 200 between start and end station, so the difference is
  // 1400. labelStation plays no part in this expectation.
  EXPECT_NEAR(v.dblVal, 7.0 * 200.0, 1e-6);
  d.labelProfile1 = &high;
  ASSERT_EQ(Style::layout_FeatureGetValue(CString(L"Значение разности длин"), v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, 12.0, 1e-9);

  // PVIs: the other profile is the one not labelled; no curve, no curve value.
  d.labelProfile1 = &low;
  d.labelPVIProfile = &low;
  d.labelPVIIndex = 1;
  EXPECT_EQ(Style::layout_FeatureGetValuePVI(CString(L"Отметка на кривой"), v, nullptr), 0);
  ASSERT_EQ(Style::layout_FeatureGetValuePVI(CString(L"Отметка другого профиля"), v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, 12.0, 1e-9);
  // Which profile counts as the other depends on labelPVIProfile, not on the slot: with low
  // labelled the answer was 12 from high, now it is -3.25 from low, and this minus other is 12 +
  // 3.25.
  d.labelPVIProfile = &high;
  ASSERT_EQ(Style::layout_FeatureGetValuePVI(CString(L"Отметка другого профиля"), v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, -3.25, 1e-9);
  ASSERT_EQ(Style::layout_FeatureGetValuePVI(CString(L"Разность отметок Этот - Другой"), v, nullptr), 1);
  EXPECT_NEAR(v.dblVal, 15.25, 1e-9);
}

TEST_F(BandProfileStyle, FactoryLayoutsAndPresets) {
  Style style;
  // An entity is put in beforehand to show that createDefault replaces a layout's contents: the
  // station layout must end with one entity, not two.
  style.layoutStation().append(new KxRsLabelEntityLine(nullptr));
  style.createDefault();
  // Indexed like BpsLayout: the equation and irregular layouts at 4 and 5 have nine entities, the
  // distance layout at 17 has three.
  const int counts[18] = {1, 1, 1, 1, 9, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(BpsLayout(style, i).count(), counts[i]) << i;
  EXPECT_EQ(style.layoutEquation().at(8)->name(), CString(L"Длина резаного пикета"));
  EXPECT_EQ(style.layoutDistance().at(2)->name(), CString(L"Расстояние"));
  // Profile 2's vertical-geometry points show profile 1's elevation.
  EXPECT_EQ(style.layoutProfile2VGP().at(0)->name(), CString(L"Отметка (Профиль 1)"));
  EXPECT_EQ(style.layoutProfile2ExtremumPlus().at(0)->name(), CString(L"Отметка (Профиль 2)"));

  // The three visibilities are set to the opposite of a new style's, so a preset that touched them
  // would be noticed. The station preset must leave them alone and switch station and distance.
  style.displayStartPoint()->setVisible(0);
  style.displayEndPoint()->setVisible(0);
  style.displayProfile1PVI()->setVisible(1);
  style.createDefaultStation();
  EXPECT_EQ(style.height(), 5.0);
  EXPECT_EQ(style.displayStartPoint()->visible(), 0);
  EXPECT_EQ(style.displayEndPoint()->visible(), 0);
  EXPECT_EQ(style.displayProfile1PVI()->visible(), 1);
  EXPECT_EQ(style.displayStation()->visible(), 1);
  EXPECT_EQ(style.displayDistance()->visible(), 0);

  // The presets are run one after another on the same style, so each must also undo what the one
  // before switched on.
  style.createDefaultDistance();
  EXPECT_EQ(style.height(), 10.0);
  EXPECT_EQ(style.displayDistance()->visible(), 1);
  EXPECT_EQ(style.displayStation()->visible(), 0);

  style.createDefaultElevation();
  EXPECT_EQ(style.height(), 12.0);
  // Unlike the station preset, the elevation preset does set the start point, which was hidden
  // above.
  EXPECT_EQ(style.displayStartPoint()->visible(), 1);
  EXPECT_EQ(style.displayDistance()->visible(), 0);
  // The count of one with a new name shows that the preset exchanged the station layout's entity
  // for an elevation instead of adding to it.
  EXPECT_EQ(style.layoutStation().count(), 1);
  EXPECT_EQ(style.layoutStation().at(0)->name(), CString(L"Отметка (Профиль 1)"));
  EXPECT_EQ(style.layoutEquation().count(), 9);
  EXPECT_EQ(style.layoutDistance().count(), 3);
}

TEST_F(BandProfileStyle, KilometresAndRoundedDistances) {
  struct Km {
    int block, ratio;
    bool found;
    int kilometre;
  };
  // Block 20 at ratio 10 is kilometre 2, and block 0 is kilometre 0. Block 15 is no multiple of
  // 10. Ratios of zero or less must be refused before the division.
  for (const Km& c : {Km{0, 10, true, 0}, Km{20, 10, true, 2}, Km{15, 10, false, 0}, Km{20, 0, false, 0},
                      Km{20, -5, false, 0}}) {
    int km = -1;
    EXPECT_EQ(kxpfBandKilometre(c.block, c.ratio, km), c.found) << c.block << "/" << c.ratio;
    // The kilometre is compared just when one was found, so the value left in km on refusal is not
    // part of the contract tested here.
    if (c.found) {
      EXPECT_EQ(km, c.kilometre);
    }
  }
  // Regular stations 0, 100, 200; cells of 33.4, 33.3, 33.3 in each pair.
  ZcArray<double> bounds, regular;
  for (double s : {0.0, 33.4, 66.7, 100.0, 133.4, 166.7, 200.0}) bounds.append(s);
  for (double s : {0.0, 100.0, 200.0}) regular.append(s);
  const ZcArray<double> d = kxpfBandCellDistances(bounds, regular, 1, 0, 0.0001);
  // Entry i is the length of the cell that ends at bounds[i], hence the 0 in front. Rounded, the
  // first three cells give 33 + 33 + 33 = 99, one short of the 100 between the regular stations,
  // and the first cell takes the difference: 34. The second group rounds to 99 as well but keeps
  // it.
  const double want[7] = {0, 34, 33, 33, 33, 33, 33};  // the last pair is not corrected
  ASSERT_EQ(d.length(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(d[i], want[i], 1e-9) << i;
  const ZcArray<double> raw = kxpfBandCellDistances(bounds, regular, 0, 0, 0.0001);
  // With the rounding argument at 0 the length comes back as measured.
  EXPECT_NEAR(raw[1], 33.4, 1e-9);
}

TEST_F(BandProfileStyle, FullDrawingLabelsTheMarks) {
  // The inner block makes the view, profiles and style go out of scope while the database is still
  // the working one; it is set back to null after that.
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 1000, 100);
    KxDbProfile design, ground;
    for (double s : {0.0, 400.0, 1000.0}) {
      design.pviAppend(s, s == 400.0 ? 20.0 : 10.0);
      ground.pviAppend(s, 15.0);
    }
    Style style;
    style.createDefault();
    // createDefault fills the layouts, then the labelled components are hidden, so that a
    // drawing's calls can be put down to the one component switched on for it.
    for (int i = 3; i <= 20; ++i) style.displayStyle2dAt(i)->setVisible(0);
    KxRsStyleSelector selector(nullptr);
    // Shows one component, draws the band, hides it again and returns the number of recorded
    // calls. Hiding it afterwards keeps the counts independent of the order in which the
    // components are tried.
    auto drawn = [&](int component) {
      style.displayStyle2dAt(component)->setVisible(1);
      kxp::RecordingDraw rec;
      EXPECT_EQ(style.drawBandFull(&rec, 50, &view, &design, &ground, 0, 1000, 0, &selector, nullptr), 1);
      style.displayStyle2dAt(component)->setVisible(0);
      return rec.calls().size();
    };
    // Stations every 100 m, kilometres at 0 and 1000 lie on the view's ends.
    const std::size_t stations = drawn(5);
    EXPECT_GT(stations, 0u);
    // The start label is a single text, so its call count serves as the unit for the stations
    // below, whatever number of calls one text takes.
    const std::size_t start = drawn(3);
    EXPECT_GT(start, 0u);
    EXPECT_EQ(stations, 9 * start);  // 100..900, one text each
    EXPECT_EQ(drawn(4), 0u);         // no kilometre inside the view
    EXPECT_EQ(drawn(14), 0u);  // profiles in no view cross in none
    EXPECT_GT(drawn(20), 0u);
    // The context keeps the band's profiles after the drawing.
    EXPECT_EQ(Style::layout_data.labelProfile1, &design);
    EXPECT_EQ(Style::layout_data.labelProfile2, &ground);
    kxp::RecordingDraw shaded;
    // In a hide or shade regeneration drawBandFull answers 0, where the ordinary drawing above
    // answers 1.
    shaded.setRegenType(kZcGiHideOrShadeCommand);
    EXPECT_EQ(style.drawBandFull(&shaded, 50, &view, &design, &ground, 0, 1000, 0, &selector, nullptr), 0);
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// The full drawing's rules for the view's ends, crossings and station data.
TEST_F(BandProfileStyle, FullDrawingEndsCrossingsAndStationData) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    Style style;
    style.createDefault();
    for (int i = 3; i <= 20; ++i) style.displayStyle2dAt(i)->setVisible(0);
    KxRsStyleSelector selector(nullptr);
    // Like the helper of the test before, but shows several components together and takes the
    // range, the profiles and the station data names. The range narrows what is labelled without
    // changing the view.
    auto calls = [&](std::initializer_list<int> shown, KxDbProfileView& view, KxDbProfile* p1, KxDbProfile* p2,
                     double from, double to, const ZcArray<CString>* names) {
      for (int c : shown) style.displayStyle2dAt(c)->setVisible(1);
      kxp::RecordingDraw rec;
      EXPECT_EQ(style.drawBandFull(&rec, 0, &view, p1, p2, from, to, 0, &selector, names), 1);
      for (int c : shown) style.displayStyle2dAt(c)->setVisible(0);
      return rec.calls().size();
    };
    // A view starting on an intermediate point (every 50 m between the
    // 100-metre stations): the point keeps its label there, beside the
    // start label.
    KxDbProfileView shifted;
    shifted.setStationElevation(50, 0, 850, 100);
    // The range 50 to 60 holds one labelled place, the view's start, so the result is the call
    // count of one text.
    const std::size_t one = calls({3}, shifted, nullptr, nullptr, 50, 60, nullptr);
    EXPECT_GT(one, 0u);
    EXPECT_EQ(calls({6}, shifted, nullptr, nullptr, 50, 60, nullptr), one);

    // Crossings are found where the profiles are drawn in the view, so
    // profiles that lie in no view cross nowhere.
    KxDbProfileView view;
    view.setStationElevation(0, 0, 1000, 100);
    KxDbProfile design, ground;
    for (double s : {0.0, 400.0, 1000.0}) {
      design.pviAppend(s, s == 400.0 ? 20.0 : 10.0);
      ground.pviAppend(s, 15.0);
    }
    EXPECT_EQ(calls({14}, view, &design, &ground, 0, 1000, nullptr), 0u);
    // The same profiles in a view of the drawing cross at 200 and 700, each
    // labelled at its drawn point; the label's end station keeps what the
    // label before it left.
    {
      // Objects handed to a database must come from the heap, as it becomes their owner. They are
      // closed after being added so that they can be opened again below.
      auto* shown = new KxDbProfileView();
      shown->setStationElevation(0, 0, 1000, 100);
      shown->setScaleHorizontal(0.5);
      ZcDbObjectId viewId;
      ASSERT_EQ(db.addZcDbObject(viewId, shown), Zcad::eOk);
      shown->close();
      ZcDbObjectId ids[2];
      for (int k = 0; k < 2; ++k) {
        // Copies the stack profile, because the database can't own a local. viewAppend ties the
        // copy to the view, which the earlier profiles lacked when they gave no crossings.
        auto* p = new KxDbProfile(k == 0 ? design : ground);
        p->viewAppend(viewId);
        ASSERT_EQ(db.addZcDbObject(ids[k], p), Zcad::eOk);
        p->close();
      }
      KxDbProfileView* inView = nullptr;
      KxDbProfile *first = nullptr, *second = nullptr;
      ASSERT_EQ(zcdbOpenObject(inView, viewId, ZcDb::kForRead), Zcad::eOk);
      ASSERT_EQ(zcdbOpenObject(first, ids[0], ZcDb::kForRead), Zcad::eOk);
      ASSERT_EQ(zcdbOpenObject(second, ids[1], ZcDb::kForRead), Zcad::eOk);
      // A value that no station here has; it is still there after three drawings, so the crossing
      // labels didn't write this field.
      Style::layout_data.labelEndStation = 777.0;
      // The design rises from 10 to 20 over 0 to 400 and meets the level 15 at 200, then falls to
      // 10 at 1000 and meets it again at 700. The range 0 to 500 holds the first crossing alone,
      // so this is the cost of one label.
      const std::size_t one = calls({14}, *inView, first, second, 0, 500, nullptr);
      EXPECT_GT(one, 0u);
      EXPECT_NEAR(Style::layout_data.labelStartStation, 200.0, 1e-6);
      EXPECT_NEAR(Style::layout_data.labelLeftX, inView->transToAcad(200.0, 0.0, 0).x, 1e-6);
      EXPECT_EQ(calls({14}, *inView, first, second, 0, 1000, nullptr), 2 * one);
      EXPECT_EQ(calls({14}, *inView, first, second, 500, 1000, nullptr), one);
      // The context describes the label drawn last. After the range 500 to 1000 that is the
      // crossing at 700, where the first drawing left 200.
      EXPECT_NEAR(Style::layout_data.labelStartStation, 700.0, 1e-6);
      EXPECT_EQ(Style::layout_data.labelStation, Style::layout_data.labelStartStation);
      EXPECT_NEAR(Style::layout_data.labelLeftX, inView->transToAcad(700.0, 0.0, 0).x, 1e-6);
      // A crossing is a point, not a cell, so the left and right edges coincide.
      EXPECT_EQ(Style::layout_data.labelLeftX, Style::layout_data.labelRightX);
      EXPECT_EQ(Style::layout_data.labelEndStation, 777.0);
      second->close();
      first->close();
      inView->close();
    }

    // Station data divides the distance row only while its labels are shown.
    auto* marks = new KxRsProfileStationData();
    marks->setName(L"Метки");
    marks->newValue()->setStation(230.0);
    // A profile's station data is found by set name: the list passed to the drawing must hold the
    // same name as the set.
    ground.stationDataSet().append(marks);
    ZcArray<CString> names;
    names.append(CString(L"Метки"));
    const std::size_t plain = calls({20}, view, &ground, nullptr, 0, 1000, nullptr);
    // Component 19 is hidden here, so the mark at 230 must not divide the row although its set is
    // named.
    EXPECT_EQ(calls({20}, view, &ground, nullptr, 0, 1000, &names), plain);
    const std::size_t labelOnly = calls({19}, view, &ground, nullptr, 0, 1000, &names);
    EXPECT_GT(labelOnly, 0u);
    // Shown, the mark splits the cell 200..300 in two, each with a text.
    EXPECT_GT(calls({19, 20}, view, &ground, nullptr, 0, 1000, &names), plain + labelOnly);
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

namespace {

// What one drawing left behind: its non-empty texts in drawing order, the number of calls of any
// kind, and the number of polylines, which the distance row uses for its borders.
struct BpsDrawn {
  std::vector<std::wstring> texts;
  std::size_t calls, lines;
};

// Takes both kinds of text call and drops empty texts, so a label without content doesn't count as
// drawn.
std::vector<std::wstring> BpsTexts(const kxp::RecordingDraw& rec) {
  std::vector<std::wstring> out;
  for (const kxp::RecordedCall& c : rec.calls())
    if ((c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) && !c.text.empty()) out.push_back(c.text);
  return out;
}

}  // namespace

TEST_F(BandProfileStyle, ProjectedForms) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 2000, 200);
    KxDbProfile design, ground;
    for (double s : {0.0, 2000.0}) {
      design.pviAppend(s, 105.30);
      ground.pviAppend(s, 104.10);
    }
    Style style;
    style.setUseProjectGraphic(1);
    style.setProjPointStart(0);  // only the end point, at 2000
    // Sets the form, draws the band once and returns the recording reduced to what the checks
    // need. The style is shared, so settings changed between two calls carry over to the later
    // ones.
    auto draw = [&](Style::ProjectGraphicMode mode) {
      style.setProjectGraphicMode(mode);
      kxp::RecordingDraw rec;
      EXPECT_EQ(style.drawBand(&rec, 0, &view, &design, &ground, 0, 2000, 0, nullptr, nullptr), 1);
      return BpsDrawn{BpsTexts(rec), rec.calls().size(), rec.callsOf(kxp::GiCall::Polyline).size()};
    };
    // Kilometres every tenth 100-metre block: 0, 1000 and 2000; stations between.
    const auto stations = draw(Style::kProjStations).texts;
    // 2000 / 100 + 1 = 21 marks. Just one of them may read "1", the kilometre at 1000, so the
    // ordinary stations must be labelled in some other way.
    EXPECT_EQ(stations.size(), 21u);
    EXPECT_EQ(std::count(stations.begin(), stations.end(), std::wstring(L"1")), 1);

    // The remaining point kinds are switched off and the start was switched off above. Both
    // profiles are level and don't cross, so the end at 2000 is the one place left for a text.
    style.setProjElevationDifferenceFormat(CString(L"P2"));
    style.setProjPointStationMajor(0);
    style.setProjPointStationMinor(0);
    style.setProjPointKilometre(0);
    style.setProjPointPVIProfile1(0);
    style.setProjPointPVIProfile2(0);
    style.setProjPointVGProfile1(0);
    style.setProjPointVGProfile2(0);
    const auto differences = draw(Style::kProjElevationDifferences).texts;
    ASSERT_EQ(differences.size(), 1u);
    // 105.30 - 104.10 = 1.20. The search for "1.2" leaves room for trailing characters.
    EXPECT_NE(differences[0].find(L"1.2"), std::wstring::npos) << std::string(differences[0].begin(), differences[0].end());

    // A hidden component must suppress its form completely, not just its texts, so the count of
    // calls is checked. A mode value of 4 likewise draws nothing, while drawBand still answers 1.
    style.displayProjElevation()->setVisible(0);
    EXPECT_EQ(draw(Style::kProjElevations).calls, 0u);
    EXPECT_EQ(draw(static_cast<Style::ProjectGraphicMode>(4)).calls, 0u);

    // Distances: 100-metre cells carry borders but no text.
    const BpsDrawn cells = draw(Style::kProjDistances);
    EXPECT_TRUE(cells.texts.empty());
    // 2000 / 100 = 20 cells with two borders each. The point flags for stations are off by now, so
    // they don't govern the division into regular cells.
    EXPECT_EQ(cells.lines, 40u);
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST_F(BandProfileStyle, ProjectedKilometresFollowTheStationIndex) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  auto* alignment = new KxDbAlignment();
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2000, 0, 0));
  alignment->plan() = KxRsAlignmentPlan(&line, alignment);
  alignment->setUseStationIndex(1);
  alignment->setStationIndex(20.0);
  ZcDbObjectId alignmentId;
  ASSERT_EQ(db.addZcDbObject(alignmentId, alignment), Zcad::eOk);
  alignment->close();
  {
    KxDbProfileView view;
    view.setAlignmentId(alignmentId);
    view.setStationElevation(0, 0, 2000, 200);
    Style style;
    style.setUseProjectGraphic(1);
    // Draws the band with the given station index and returns the kilometre texts and the number
    // of all texts. The alignment is changed and closed first, since it can't be opened again by
    // the view while it is open for writing.
    auto kilometres = [&](double index) {
      KxDbAlignment* open = nullptr;
      EXPECT_EQ(zcdbOpenObject(open, alignmentId, ZcDb::kForWrite), Zcad::eOk);
      open->setStationIndex(index);
      open->close();
      // The alignment view is open just around the drawing; the close below must follow before the
      // alignment is opened for writing in the next call.
      EXPECT_EQ(KxMtProfile::openAlignmentView(&view), 1);
      kxp::RecordingDraw rec;
      style.drawBand(&rec, 0, &view, nullptr, nullptr, 0, 2000, 0, nullptr, nullptr);
      KxMtProfile::closeAlignmentView();
      const auto texts = BpsTexts(rec);
      std::vector<std::wstring> numbers;
      for (const std::wstring& t : texts)
        if (t == L"0" || t == L"1" || t == L"2") numbers.push_back(t);
      return std::make_pair(numbers, texts.size());
    };
    // Blocks of 20 m, every 50th a kilometre: kilometres 0, 1 and 2 among the
    // 101 marks.
    const auto twenty = kilometres(20.0);
    EXPECT_EQ(twenty.first, (std::vector<std::wstring>{L"0", L"1", L"2"}));
    // 2000 / 20 + 1 = 101 marks. At 20 m a kilometre is 1000 / 20 = 50 blocks, so blocks 0, 50 and
    // 100 carry the numbers.
    EXPECT_EQ(twenty.second, 101u);
    // A station index of 0 gives no divisor: stations only.
    const auto none = kilometres(0.0);
    EXPECT_TRUE(none.first.empty());
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

namespace {

// The x of each text drawn, in drawing order.
std::vector<double> BpsTextXs(const kxp::RecordingDraw& rec) {
  std::vector<double> out;
  for (const kxp::RecordedCall& c : rec.calls())
    if ((c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) && !c.text.empty())
      out.push_back(c.points[0].x);
  return out;
}

}  // namespace

TEST_F(BandProfileStyle, ProjectedElevationsMoveOffTheTextsBeforeThem) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 2000, 200);
    KxDbProfile level;
    level.pviAppend(0.0, 100.0);
    level.pviAppend(2000.0, 100.0);
    auto* points = new KxRsProfileStationData();
    points->setName(L"Точки");
    // The first two stations are half a unit apart and their texts collide; the third is far away
    // and serves as the control.
    for (double s : {500.0, 500.5, 1500.0}) points->newValue()->setStation(s);
    level.stationDataSet().append(points);
    ZcArray<CString> names;
    names.append(CString(L"Точки"));
    Style style;
    style.setUseProjectGraphic(1);
    style.setProjectGraphicMode(Style::kProjElevations);
    // Switches off the other kinds of point through their setters, so that the three station data
    // marks give the only texts.
    for (auto set : {&Style::setProjPointStart, &Style::setProjPointEnd, &Style::setProjPointKilometre,
                     &Style::setProjPointStationMajor, &Style::setProjPointStationMinor,
                     &Style::setProjPointPVIProfile1, &Style::setProjPointPVIProfile2, &Style::setProjPointVGProfile1,
                     &Style::setProjPointVGProfile2, &Style::setProjPointIntersect,
                     &Style::setProjPointExtremumProfile1, &Style::setProjPointExtremumProfile2})
      (style.*set)(0);
    style.setProjPointStationData(1);
    // The second text moves right off the first one's box widened by the
    // least distance: the gap grows by exactly what that distance grows.
    auto gaps = [&](double least) {
      style.setProjMinTextDist(least);
      kxp::RecordingDraw rec;
      EXPECT_EQ(style.drawBandProj(&rec, 0, &view, &level, nullptr, 0, 2000, &names), 1);
      const std::vector<std::wstring> texts = BpsTexts(rec);
      for (const std::wstring& t : texts) EXPECT_EQ(t.rfind(L"100", 0), 0u) << std::string(t.begin(), t.end());
      const std::vector<double> xs = BpsTextXs(rec);
      EXPECT_EQ(xs.size(), 3u);
      // EXPECT records a failure but goes on, and a lambda that returns a value can't use ASSERT,
      // so this return prevents reading past the end of xs.
      if (xs.size() != 3u) return std::make_pair(0.0, 0.0);
      // The third, far from both, stays where its station puts it, as the
      // first does.
      const double unmoved = (xs[2] - view.transToAcad(1500.0, 0.0, 0).x) - (xs[0] - view.transToAcad(500.0, 0.0, 0).x);
      return std::make_pair(xs[1] - xs[0], unmoved);
    };
    const auto near = gaps(0.2), far = gaps(1.2);
    EXPECT_NEAR(near.second, 0.0, 1e-9);
    EXPECT_NEAR(far.second, 0.0, 1e-9);
    EXPECT_GT(near.first, 0.2 + 0.5 * style.projElevationTextHeight());
    // The two runs differ in the least distance by 1.2 - 0.2 = 1.0, and text widths cancel out, so
    // the test needs no font measurements.
    EXPECT_NEAR(far.first - near.first, 1.0, 1e-9);
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST_F(BandProfileStyle, ProjectedDistanceCellsCarryTheirLengths) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 2000, 200);
    // A PVI at 1030 divides the cell 1000..1100 into 30 and 70.
    KxDbProfile design;
    for (double s : {0.0, 1030.0, 2000.0}) design.pviAppend(s, s == 1030.0 ? 104.0 : 100.0);
    Style style;
    style.setUseProjectGraphic(1);
    style.setProjectGraphicMode(Style::kProjDistances);
    style.setProjDistanceFormat(CString(L"P1"));
    struct Case {
      double scale;
      bool upright;  // the narrow cell's text turned to fit between its borders
    };
    // The same cells at two horizontal scales: at 0.1 the cell of 30 is too narrow for level text.
    for (const Case& c : {Case{1.0, false}, Case{0.1, true}}) {
      view.setScaleHorizontal(c.scale);
      kxp::RecordingDraw rec;
      ASSERT_EQ(style.drawBandProj(&rec, 0, &view, &design, nullptr, 0, 2000, nullptr), 1);
      // The pointers lead into the recording, so they must not be used beyond the life of rec.
      std::vector<const kxp::RecordedCall*> texts;
      for (const kxp::RecordedCall& call : rec.calls())
        if ((call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) && !call.text.empty())
          texts.push_back(&call);
      // Cells of the regular 100 metres carry no text; the two parts of the divided cell do, in
      // the order of their stations.
      ASSERT_EQ(texts.size(), 2u) << c.scale;
      EXPECT_EQ(texts[0]->text.rfind(L"30", 0), 0u) << c.scale;
      EXPECT_EQ(texts[1]->text.rfind(L"70", 0), 0u) << c.scale;
      // Text runs along its direction, so a large y part means that it stands upright. The
      // narrower cell alone is checked.
      EXPECT_EQ(std::fabs(texts[0]->direction.y) > 0.5, c.upright) << c.scale;
      // Every cell has its two borders: 21 regular stations, one PVI.
      EXPECT_EQ(rec.callsOf(kxp::GiCall::Polyline).size(), 2u * 21u) << c.scale;
    }
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// An elevation difference needs both elevations: at a station where profile
// 2 has none (a profile without PVIs spans station 0 alone) no text is drawn,
// where the missing value taken as a number would show a difference of 1e20.
TEST_F(BandProfileStyle, ProjectedDifferenceNeedsBothElevations) {
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 1000, 100);
    KxDbProfile design, ground, empty;
    for (double s : {0.0, 1000.0}) {
      design.pviAppend(s, 10.0);
      ground.pviAppend(s, 4.0);
    }
    Style style;
    style.setUseProjectGraphic(1);
    style.setProjectGraphicMode(Style::kProjElevationDifferences);
    style.setProjElevationDifferenceFormat(CString(L"P2"));
    // Only profile 1's start station, 0.
    style.setProjPointEnd(0);
    style.setProjPointIntersect(0);
    for (auto set : {&Style::setProjPointKilometre, &Style::setProjPointStationMajor, &Style::setProjPointStationMinor,
                     &Style::setProjPointPVIProfile1, &Style::setProjPointPVIProfile2, &Style::setProjPointVGProfile1,
                     &Style::setProjPointVGProfile2, &Style::setProjPointExtremumProfile1,
                     &Style::setProjPointExtremumProfile2})
      (style.*set)(0);
    // Confirms the premise of the second case: a profile without PVIs gives the no-value mark at
    // station 0, not an elevation of 0.
    ASSERT_EQ(empty.elevationAt(0.0), KxSt::kNoValue);
    struct Case {
      KxDbProfile* second;
      std::size_t texts;
    };
    // The first case proves that this setup does draw a text when both elevations exist, so the
    // empty result of the second can be put down to profile 2.
    for (const Case c : {Case{&ground, 1u}, Case{&empty, 0u}}) {
      kxp::RecordingDraw rec;
      EXPECT_EQ(style.drawBand(&rec, 0, &view, &design, c.second, 0, 1000, 0, nullptr, nullptr), 1);
      const std::vector<std::wstring> texts = BpsTexts(rec);
      ASSERT_EQ(texts.size(), c.texts);
      if (!texts.empty()) {
        // 10 - 4 = 6 at station 0.
        EXPECT_NE(texts[0].find(L"6"), std::wstring::npos);
      }
    }
  }
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}
