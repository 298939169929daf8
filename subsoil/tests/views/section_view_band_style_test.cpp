// Section view band styles: defaults, default layouts, the extra band
// styles of a drawing, copying, the layouts' locations and values, filing.
#include "GeologySectionSupport.h"
#include "GeologyTestSupport.h"

#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxDbGeologySectionView.h"
#include "KxDbGeologySectionViewBandStyle.h"
#include "KxDbGeologySectionViewStyle.h"
#include "KxGoHooks.h"
#include "KxGoTypes.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStNoValue.h>
#include <db/DwgFiler.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>
#include <rx/testing/AbortCapture.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using BandStyle = KxDbGeologySectionViewBandStyle;
using SectionBandStyle = KxDbGeologySectionViewBandStyleSection;

// Opens the protected callbacks and the component list to the tests.
struct BsProbe : gotest::CutStyle<SectionBandStyle> {
  using SectionBandStyle::layout_FeatureGetLocation;
  using SectionBandStyle::layout_FeatureGetValueBorehole;
  using SectionBandStyle::layout_FeatureGetValueDistance;
};

// Lists the registered layout names in index order, so comparing the result with a fixed vector
// checks the names, their order and their number in one step. A layout registered twice would show
// up as an extra entry.
std::vector<std::wstring> BsRegistry(const BandStyle& style) {
  std::vector<std::wstring> names;
  for (int i = 0; i < style.layoutCount(); ++i) names.emplace_back(style.layoutNameAt(i).GetString());
  return names;
}

class GeologySectionViewBandStyle : public gotest::Drawing {};

TEST_F(GeologySectionViewBandStyle, NewStylesHoldTheirDefaultsComponentsAndLayouts) {
  BandStyle base;
  EXPECT_EQ(base.height(), 8.0);
  EXPECT_EQ(base.titleWidth(), 80.0);
  EXPECT_EQ(base.titleOffset(), 5.0);
  EXPECT_EQ(base.titleTextHeight(), 2.0);
  EXPECT_EQ(base.titleTextContent(), CString(L"Заголовок"));
  EXPECT_EQ(base.textStyle(), db->textstyle());
  EXPECT_EQ(base.titleTextStyle(), db->textstyle());
  // One digit per display component, in component order. The base style has three, all visible.
  // The section style below adds a fourth for boreholes and a fifth for distances, and its "11110"
  // means that only the distances start hidden.
  EXPECT_EQ(gotest::Visibility(base), "111");
  EXPECT_EQ(base.displayBandBorder()->name(), CString(L"Граница полоски"));
  EXPECT_EQ(base.displayTitleText()->name(), CString(L"Текст заголовка"));
  // The base style registers no layouts of its own. Asking for an index past the end must give a
  // null object or an empty name, so callers can probe an index without checking the count first.
  EXPECT_EQ(base.layoutCount(), 0);
  EXPECT_EQ(base.layoutObjectAt(0), nullptr);
  EXPECT_EQ(base.layoutNameAt(5), CString());

  SectionBandStyle section;
  EXPECT_EQ(section.height(), 10.0);
  EXPECT_EQ(section.titleTextContent(), CString(L"Данные разреза"));
  ASSERT_EQ(section.displayStyle3dCount(), 5);
  EXPECT_EQ(gotest::Visibility(section), "11110");
  EXPECT_EQ(section.displayBorehole()->name(), CString(L"Выработка"));
  EXPECT_EQ(section.displayDistance()->name(), CString(L"Расстояния"));
  EXPECT_EQ(BsRegistry(section), (std::vector<std::wstring>{L"Выработка", L"Расстояния"}));
  // The addresses are compared, not the contents: the registry has to point at this style's own
  // layout members. A registry that pointed at a copy would let edits made through the accessors
  // go unseen when layouts are walked by index.
  EXPECT_EQ(section.layoutObjectAt(0), &section.layoutBorehole());
  EXPECT_EQ(section.layoutObjectAt(1), &section.layoutDistance());
  EXPECT_EQ(section.layoutBorehole().count(), 0);
  EXPECT_EQ(section.layoutDistance().count(), 0);
  // The text style reaches the registered layouts.
  section.setTextStyle(ZcDbObjectId::kNull);
  EXPECT_TRUE(section.layoutDistance().textStyle().value().isNull());

  // Construction leaves both layouts without components; createDefault fills them. The borehole
  // layout gets one text, the distance layout one text followed by two lines.
  section.createDefault();
  ASSERT_EQ(section.layoutBorehole().count(), 1);
  ASSERT_EQ(section.layoutDistance().count(), 3);
  // The cast is unchecked, so it relies on the component order: index 0 is a text in both layouts,
  // and indexes 1 and 2 of the distance layout are lines. Reordering the defaults means changing
  // these casts too.
  auto* elevation = static_cast<KxRsLabelEntityText*>(section.layoutBorehole().at(0));
  EXPECT_EQ(elevation->name(), CString(L"Отметка (Текст)"));
  EXPECT_EQ(elevation->anchorPoint().value(), 51);
  EXPECT_NE(elevation->contents().value().Find(L"Абсолютная отметка"), -1);
  auto* distance = static_cast<KxRsLabelEntityText*>(section.layoutDistance().at(0));
  EXPECT_EQ(distance->anchorPoint().value(), 14);
  EXPECT_EQ(distance->height().value(), 2.0);
  // Start and end anchors of the two strokes. By the location table tested further down, 10 to 16
  // runs down the left edge from top to bottom, and 12 to 18 does the same on the right edge.
  const std::pair<int, int> strokes[] = {{10, 16}, {12, 18}};
  for (int i = 0; i < 2; ++i) {
    auto* line = static_cast<KxRsLabelEntityLine*>(section.layoutDistance().at(i + 1));
    EXPECT_EQ(line->type(), KxSt::kLabelEntityLine);
    EXPECT_EQ(line->startPointAnchorPoint().value(), strokes[i].first);
    EXPECT_EQ(line->endPointAnchorPoint().value(), strokes[i].second);
  }
  section.createDefault();  // runs again without doubling
  EXPECT_EQ(section.layoutDistance().count(), 3);
  // Turns the defaults round: the borehole component goes off and the distance component on, so
  // "11110" becomes "11101". The three base digits stay as they were.
  section.createDefaultDistance();
  EXPECT_EQ(gotest::Visibility(section), "11101");
}

TEST_F(GeologySectionViewBandStyle, BorderTakesFourMarkersAndTheTitleBoxLiesLeftOfTheBand) {
  SectionBandStyle style;
  KxRsGeologySectionViewBand band(KxRsGeologySectionViewBand::kSectionData);
  band.setDescription(CString(L"Скважины"));
  style.setTitleTextContent(CString(L"Полоса"));
  kxp::RecordingDraw rec;
  // The marker is passed by reference and counts on from the caller's value. Each of the four
  // border sides takes one, so 3 becomes 7 and the caller can go on numbering from there.
  int marker = 3;
  ZcArray<ZcGePoint2d> starts, ends;
  style.drawBandBorder(&rec, nullptr, &band, ZcGePoint2d(100, -15), ZcGePoint2d(400, -5), marker, starts, ends);
  EXPECT_EQ(marker, 7);
  // The lower left corner, then clockwise, with the first corner repeated at the end. Side i runs
  // from border[i] to border[i + 1], so five points describe four sides and the last side closes
  // the box.
  const ZcGePoint2d border[] = {{100, -15}, {100, -5}, {400, -5}, {400, -15}, {100, -15}};
  ASSERT_EQ(starts.length(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(starts[i].isEqualTo(border[i])) << i;
    EXPECT_TRUE(ends[i].isEqualTo(border[i + 1])) << i;
  }
  // Title box: offset 5 and width 80 left of the band, without markers.
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  // Four sides of the border come first, then four sides of the title box. In the box the right
  // edge is 100 - 5 = 95 and the left edge 95 - 80 = 15; lines[4] starts at its lower left corner
  // and lines[5] ends at its upper right one.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_TRUE(lines[4]->points[0].isEqualTo(ZcGePoint3d(15, -15, 0)));
  EXPECT_TRUE(lines[5]->points[1].isEqualTo(ZcGePoint3d(95, -5, 0)));
  EXPECT_EQ(lines[4]->traits.selectionMarker, 0);
  bool titled = false;
  for (const auto& call : rec.calls()) titled = titled || call.text.find(L"Полоса") != std::wstring::npos;
  EXPECT_TRUE(titled);
  // The drawing call leaves the band in the static layout_data, which is where the layout
  // callbacks look for it.
  EXPECT_EQ(KxDbGeologySectionViewBandStyle::layout_data.band, &band);

  // Not a plan view: nothing.
  kxp::RecordingDraw shaded;
  shaded.setRegenType(kZcGiHideOrShadeCommand);
  style.drawBandBorder(&shaded, nullptr, &band, ZcGePoint2d(0, 0), ZcGePoint2d(1, 1), marker, starts, ends);
  // Still 7 from the call before: a skipped drawing must not use up markers, or the numbers of
  // whatever is drawn next would shift.
  EXPECT_EQ(marker, 7);
  EXPECT_TRUE(shaded.calls().empty());
  // layout_data is static and outlives this test, while the band it points at is a local. Without
  // the reset a later test would start with a dangling pointer.
  KxDbGeologySectionViewBandStyle::layout_data = {};
}

TEST_F(GeologySectionViewBandStyle, CopiesKeepExactlyTheirOwnTwoLayouts) {
  SectionBandStyle source;
  source.createDefault();
  source.setHeight(12.5);
  SectionBandStyle target;
  ASSERT_EQ(target.copyFrom(&source), Zcad::eOk);
  EXPECT_EQ(target.height(), 12.5);
  EXPECT_EQ(target.layoutDistance().count(), 3);
  // Two names, not four: copying must not register the source's layouts beside those the target
  // registered when it was constructed.
  EXPECT_EQ(BsRegistry(target), (std::vector<std::wstring>{L"Выработка", L"Расстояния"}));
  EXPECT_EQ(target.layoutObjectAt(0), &target.layoutBorehole());

  // Both a style of another class and a plain base style are refused, although the section style
  // derives from the latter. The height checked afterwards shows that a refused copy leaves the
  // target as it was.
  KxDbGeologySectionViewStyle other;
  EXPECT_EQ(target.copyFrom(&other), Zcad::eNotThatKindOfClass);
  BandStyle base;
  EXPECT_EQ(target.copyFrom(&base), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(target.height(), 12.5);

  std::unique_ptr<SectionBandStyle> clone(static_cast<SectionBandStyle*>(source.clone()));
  EXPECT_EQ(kxp::testing::filedBytes(*clone), kxp::testing::filedBytes(source));
  // The clone's registry must point into the clone. If it still pointed into the source, it would
  // dangle as soon as the source was deleted.
  EXPECT_EQ(clone->layoutObjectAt(1), &clone->layoutDistance());
}

TEST_F(GeologySectionViewBandStyle, LocationsAndBoreholeValuesOfTheLayouts) {
  // The callbacks are static and get no style or band here, so their whole input is this shared
  // structure. Each test that fills it empties it again at its end.
  auto& d = SectionBandStyle::layout_data;
  d = {};
  d.xLeft = 10.0;
  d.xRight = 30.0;
  d.yBottom = -15.0;
  d.yTop = -5.0;
  // Ids 10 to 18 form a grid read left to right, top row first: x is 10, the middle 20 or 30, and
  // y is -5, the middle -10 or -15. Ids 50 to 52 stay at the left x and go top, middle, bottom,
  // since a borehole band has no width to spread over.
  const std::pair<unsigned long, ZcGePoint2d> points[] = {
      {10, {10, -5}},  {11, {20, -5}},  {12, {30, -5}},  {13, {10, -10}}, {14, {20, -10}}, {15, {30, -10}},
      {16, {10, -15}}, {17, {20, -15}}, {18, {30, -15}}, {50, {10, -5}},  {51, {10, -10}}, {52, {10, -15}}};
  for (const auto& [id, expected] : points) {
    // The start value matches none of the expected points, so a callback that returned 1 without
    // writing the point would be caught.
    ZcGePoint2d point(-1, -1);
    EXPECT_EQ(BsProbe::layout_FeatureGetLocation(id, point, nullptr), 1) << id;
    EXPECT_EQ(point, expected) << id;
  }
  ZcGePoint2d untouched(7, 7);
  EXPECT_EQ(BsProbe::layout_FeatureGetLocation(19, untouched, nullptr), 0);
  EXPECT_EQ(untouched, ZcGePoint2d(7, 7));

  COleVariant value;
  EXPECT_EQ(BsProbe::layout_FeatureGetValueBorehole(CString(L"Глубина"), value, nullptr), 0);  // no borehole
  KxDbGeologyBorehole borehole;
  borehole.setPosition(ZcGePoint3d(0, 0, 112.5));
  d.borehole = &borehole;
  EXPECT_EQ(BsProbe::layout_FeatureGetValueBorehole(CString(L"Абсолютная отметка"), value, nullptr), 1);
  EXPECT_EQ(value.dblVal, 112.5);
  // A known name without data returns 1 with the no-value constant, whereas an unknown name, as in
  // the next call, returns 0. Callers can thus tell an empty value from a wrong name.
  EXPECT_EQ(BsProbe::layout_FeatureGetValueBorehole(CString(L"Уровень грунтовых вод"), value, nullptr), 1);
  EXPECT_EQ(value.dblVal, KxSt::kNoValue);
  EXPECT_EQ(BsProbe::layout_FeatureGetValueBorehole(CString(L"Отметка"), value, nullptr), 0);
  // The borehole is a local, so the shared pointer to it has to go before the test ends.
  d = {};
}

TEST_F(GeologySectionViewBandStyle, FilingReadsEveryVersionAndPadsShortLists) {
  SectionBandStyle style;
  style.createDefault();
  // Title width, title text and distance visibility are all moved off their defaults (80, another
  // text, hidden), so a field skipped in reading would show when the bytes are compared.
  style.setTitleWidth(60.0);
  style.setTitleTextContent(CString(L"Полоса"));
  style.displayDistance()->setVisible(1);
  const auto good = kxp::testing::filedBytes(style);
  SectionBandStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.titleWidth(), 60.0);
  EXPECT_EQ(back.layoutDistance().count(), 3);
  EXPECT_EQ(BsRegistry(back).size(), 2u);

  // The qualified calls file only the leading part of the record, up to and including the named
  // class. The sizes are therefore offsets into the full record: the base style's version starts
  // at objectStyle and the section style's version at base.
  kxp::MemoryDwgFiler objectPart(ZcDb::kCopyFiler, nullptr);
  style.KxDbObjectStyle::dwgOutFields(&objectPart);
  kxp::MemoryDwgFiler basePart(ZcDb::kCopyFiler, nullptr);
  style.BandStyle::dwgOutFields(&basePart);
  const std::size_t objectStyle = objectPart.buffer().size();
  const std::size_t base = basePart.buffer().size();
  // The base record's version 2 and the section record's version 3 are
  // refused with 301 (what was read before them is the same as held).
  for (const std::size_t at : {objectStyle, base}) {
    std::vector<std::uint8_t> later = good;
    // Only the lowest byte of the version is changed, as it is stored low byte first. The record
    // is otherwise intact, so the refusal can come from the version alone.
    later[at] = at == base ? 3 : 2;
    EXPECT_EQ(kxp::testing::readBytesInto(back, later), Zcad::eMakeMeProxy) << at;
    EXPECT_EQ(kxp::testing::filedBytes(back), good);
  }
  // Section record version 1 (and 0): no layouts read, a new style's
  // layouts stay without components.
  for (const std::uint8_t version : {1, 0}) {
    // Keeps everything before the section part and adds a bare four-byte version. The record ends
    // there, so trying to read layouts would run past the end. The title width of 60 shows that
    // the base part is still read.
    std::vector<std::uint8_t> old(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(base));
    old.insert(old.end(), {version, 0, 0, 0});
    SectionBandStyle fresh;
    ASSERT_EQ(kxp::testing::readBytesInto(fresh, old), Zcad::eOk);
    EXPECT_EQ(fresh.layoutBorehole().count(), 0);
    EXPECT_EQ(fresh.titleWidth(), 60.0);
  }
  // A stored list of the base style's three components is completed.
  BsProbe cut;
  cut.cut(3);
  SectionBandStyle padded;
  ASSERT_EQ(kxp::testing::readBytesInto(padded, kxp::testing::filedBytes(cut)), Zcad::eOk);
  ASSERT_EQ(padded.displayStyle2dCount(), 5);
  EXPECT_EQ(padded.displayStyle3dCount(), 5);
  EXPECT_EQ(padded.displayDistance()->name(), CString(L"Расстояния"));

  // Damaged copies are read or refused with a status and never stop the
  // host; what is left files again.
  const auto readInto = [](auto fresh) {
    // Builds a new target for each damaged copy, so what one damaged record leaves behind cannot
    // affect the next.
    return [fresh](const std::vector<std::uint8_t>& damaged) {
      auto target = fresh();
      const Zcad::ErrorStatus es = kxp::testing::readBytesInto(*target, damaged);
      // Files the target whatever the status was: even a style left half read by a refused record
      // has to remain fit for writing.
      kxp::testing::filedBytes(*target);
      return es;
    };
  };
  EXPECT_GT(kxp::testing::mutateRecord(good, 300, 5309u,
                                       readInto([] { return std::make_unique<SectionBandStyle>(); }))
                .second,
            0);
  BandStyle plain;
  EXPECT_GT(kxp::testing::mutateRecord(kxp::testing::filedBytes(plain), 200, 4817u,
                                       readInto([] { return std::make_unique<BandStyle>(); }))
                .second,
            0);
}

TEST_F(GeologySectionViewBandStyle, NewDrawingHasTheThreeBandStylesAndADefaultSetOfOneBand) {
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, kxgo::styleRoot(KxGo::kStyleSectionViewBandSection, db), ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectIdArray ids;
  node->getObjectArray(ids, 0);
  const ZcDbObjectId standard = node->at(CString(L"Стандартный"));
  node->close();
  ASSERT_EQ(ids.length(), 3);
  for (const auto& [name, visibility] : std::vector<std::pair<const wchar_t*, std::string>>{
           {L"Стандартный", "11110"}, {L"Отметки", "11110"}, {L"Расстояния", "11101"}}) {
    // The folder is opened and closed on each turn, because the node pointer may not be used after
    // close.
    ASSERT_EQ(zcdbOpenObject(node, kxgo::styleRoot(KxGo::kStyleSectionViewBandSection, db), ZcDb::kForRead),
              Zcad::eOk);
    const ZcDbObjectId id = node->at(CString(name));
    node->close();
    SectionBandStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk) << name;
    EXPECT_EQ(gotest::Visibility(*style), visibility) << name;
    // All three styles carry both layouts filled. What sets the distance style apart is which
    // component is visible, not which layout has content.
    EXPECT_EQ(style->layoutBorehole().count(), 1) << name;
    EXPECT_EQ(style->layoutDistance().count(), 3) << name;
    style->close();
  }
  // The band set is made before "Расстояния": its default holds one band.
  ASSERT_EQ(zcdbOpenObject(node, kxgo::styleRoot(KxGo::kStyleSectionViewBandSet, db), ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId setId = node->at(CString(L"Стандартный"));
  node->close();
  KxDbGeologySectionViewBandSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, setId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(set->bandTopCount(), 0);
  ASSERT_EQ(set->bandBottomCount(), 1);
  EXPECT_EQ(set->bandBottomFirst()->style(), standard);
  EXPECT_EQ(set->bandBottomFirst()->gap(), 5.0);
  EXPECT_EQ(set->bandBottomFirst()->ownerBandSet(), set);
  set->close();
}

class GeologySectionViewBandContents : public gotest::SectionSite {};

TEST_F(GeologySectionViewBandContents, BoreholesAndDistancesAlongTheSectionLine) {
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 50.0, 120.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId section = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, section, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId dataId = s->geologyExtendedDataId();
  s->close();
  KxDbGeologyExtendedData* data = nullptr;
  ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId line = data->sampleObjectId();
  // The stations are copied out while the data is open, since the drawing checks below need them
  // after it is closed.
  std::vector<double> stations;
  for (int i = 0; i < data->boreholeCount(); ++i) stations.push_back(data->boreholeStation(i));
  data->close();
  ASSERT_EQ(stations.size(), 3u);

  KxDbGeologySectionView view;  // x is the station
  view.setScaleHorizontal(1.0);
  view.setSampleLineId(line);
  const auto texts = [](const kxp::RecordingDraw& rec) {
    int n = 0;
    for (const auto& call : rec.calls()) n += call.text.empty() ? 0 : 1;
    return n;
  };
  SectionBandStyle elevations;
  elevations.createDefault();
  kxp::RecordingDraw rec;
  EXPECT_EQ(elevations.drawBand(&rec, -30.0, &view), 1);
  // The zero also shows that drawBand does not draw the band's border; that is the work of
  // drawBandBorder.
  EXPECT_EQ(rec.callsOf(kxp::GiCall::Polyline).size(), 0u);  // no distance strokes
  const int boreholeTexts = texts(rec);
  EXPECT_GE(boreholeTexts, 3);

  SectionBandStyle distances;
  distances.createDefaultDistance();
  kxp::RecordingDraw rec2;
  EXPECT_EQ(distances.drawBand(&rec2, -30.0, &view), 1);
  // Two strokes per neighbouring pair, across the band (10 high) at the
  // pair's stations.
  const auto strokes = rec2.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(strokes.size(), 4u);
  // Three boreholes make two neighbouring pairs with two strokes each. The middle station appears
  // twice, once as the end of the first pair and once as the start of the second.
  const double xs[] = {stations[0], stations[1], stations[1], stations[2]};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(strokes[i]->points[0].x, xs[i], 1e-9) << i;
    EXPECT_NEAR(strokes[i]->points[0].y, -20.0, 1e-9) << i;
    EXPECT_NEAR(strokes[i]->points[1].y, -30.0, 1e-9) << i;
  }
  EXPECT_GE(texts(rec2), 2);

  // The distance values of a pair listed against the station order (the
  // third borehole first), each borehole's own values read from it.
  ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForRead), Zcad::eOk);
  struct BsHole {
    double mouth, bottom, depth;
  };
  // Expected values are read from the boreholes beforehand, in the data's own order, so h[i]
  // matches borehole index i in the callbacks.
  BsHole h[3] = {};
  for (int i = 0; i < 3; ++i) {
    KxDbGeologyBorehole* b = nullptr;
    ASSERT_EQ(zcdbOpenObject(b, data->boreholeId(i), ZcDb::kForRead), Zcad::eOk);
    h[i] = {b->elevation(), b->bottomElevation(), b->depth()};
    b->close();
  }
  auto& d = SectionBandStyle::layout_data;
  d = {};
  d.sourceData = data;
  // Start values must come from index 2 and end values from index 0, with no sorting by station.
  // The distance alone is taken as an absolute value, so it stays positive although the start lies
  // further along the line.
  d.startIndex = 2;
  d.endIndex = 0;
  // The names are keys, matched exactly as spelled here. A name that differs by a letter, like the
  // one asked for after the loop, is unknown and returns 0.
  const std::pair<const wchar_t*, double> distanceValues[] = {
      {L"Расстояние", std::fabs(stations[0] - stations[2])},
      {L"Пикет начала", stations[2]},
      {L"Пикет конца", stations[0]},
      {L"Абсолютная отметка устья начала", h[2].mouth},
      {L"Абсолютная отметка устья коцна", h[0].mouth},
      {L"Абсолютная отметка подошвы начала", h[2].bottom},
      {L"Абсолютная отметка подошвы коцна", h[0].bottom},
      {L"Глубина начала", h[2].depth},
      {L"Глубина конца", h[0].depth}};
  for (const auto& [name, expected] : distanceValues) {
    COleVariant value;
    EXPECT_EQ(BsProbe::layout_FeatureGetValueDistance(CString(name), value, nullptr), 1) << CString(name).GetString();
    EXPECT_DOUBLE_EQ(value.dblVal, expected) << CString(name).GetString();
  }
  COleVariant unknown;
  EXPECT_EQ(BsProbe::layout_FeatureGetValueDistance(CString(L"Абсолютная отметка устья конца"), unknown, nullptr), 0);
  d.endIndex = 7;  // a borehole that does not open
  EXPECT_EQ(BsProbe::layout_FeatureGetValueDistance(CString(L"Расстояние"), unknown, nullptr), 0);
  // Emptied before the data is closed, so the shared structure does not keep a pointer to a closed
  // object.
  d = {};
  data->close();

  // Nothing without a section line, or when not a plan view.
  kxp::RecordingDraw none;
  KxDbGeologySectionView bare;
  EXPECT_EQ(distances.drawBand(&none, 0.0, &bare), 0);
  kxp::RecordingDraw shaded;
  shaded.setRegenType(kZcGiHideOrShadeCommand);
  EXPECT_EQ(distances.drawBand(&shaded, 0.0, &view), 0);
  EXPECT_TRUE(none.calls().empty());
}

// A section line bent at its boreholes: the bands stand at the stations
// measured along the line (0, 50, 100, 160), the same as the source data's
// own look-up, and the distance band shows the lengths of the legs.
TEST_F(GeologySectionViewBandContents, BentLineBandsStandAtTheStationsAlongTheLine) {
  ZcDbObjectIdArray holes;
  // The legs measure 50 (a 30 by 40 triangle), 50 and 60, which add up to the stations 0, 50, 100
  // and 160.
  const ZcGePoint2d at[] = {{0, 0}, {30, 40}, {80, 40}, {80, 100}};
  for (const ZcGePoint2d& p : at) {
    const ZcDbObjectId id = MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}});
    KxDbGeologyBorehole* b = nullptr;
    EXPECT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
    // The boreholes are moved to their bends before the section is made from them, so that its
    // line passes through these points.
    b->setPosition(ZcGePoint3d(p.x, p.y, 100.0));
    b->close();
    holes.append(id);
  }
  const ZcDbObjectId section = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, section, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId dataId = s->geologyExtendedDataId();
  s->close();
  KxDbGeologyExtendedData* data = nullptr;
  ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId line = data->sampleObjectId();
  const double expected[] = {0.0, 50.0, 100.0, 160.0};
  ASSERT_EQ(data->boreholeCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(data->boreholeStation(i), expected[i], 1e-9) << i;
  data->close();

  KxDbGeologySectionView view;  // x is the station
  view.setScaleHorizontal(1.0);
  view.setSampleLineId(line);
  SectionBandStyle distances;
  distances.createDefaultDistance();
  kxp::RecordingDraw rec;
  ASSERT_EQ(distances.drawBand(&rec, -30.0, &view), 1);
  const auto strokes = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(strokes.size(), 6u);
  // Four boreholes give three pairs and six strokes; each inner station ends one leg and starts
  // the next.
  const double xs[] = {0, 50, 50, 100, 100, 160};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(strokes[i]->points[0].x, xs[i], 1e-9) << i;
  std::vector<std::wstring> texts;
  for (const auto& call : rec.calls())
    if (!call.text.empty()) texts.push_back(call.text);
  // Two of the legs are 50 long, so finding "50" once covers either. The text is searched, not
  // compared, because it may hold more than the number.
  for (const wchar_t* leg : {L"50", L"60"}) {
    bool found = false;
    for (const auto& t : texts) found = found || t.find(leg) != std::wstring::npos;
    EXPECT_TRUE(found) << "leg " << CString(leg).GetString();
  }

  // The elevation band: each borehole's text moved with its station.
  SectionBandStyle elevations;
  elevations.createDefault();
  kxp::RecordingDraw rec2;
  ASSERT_EQ(elevations.drawBand(&rec2, -30.0, &view), 1);
  std::vector<double> textX;
  for (const auto& call : rec2.calls())
    if (!call.text.empty()) textX.push_back(call.points[0].x);
  ASSERT_EQ(textX.size() % 4, 0u);
  // Needed beside the check above: zero texts also divide evenly by four, and the loop below would
  // then pass without checking anything.
  ASSERT_FALSE(textX.empty());
  const std::size_t per = textX.size() / 4;
  // Texts come borehole by borehole, per of them each, so i / per is the borehole and i % per the
  // text within it. Taking off the station leaves the text's own offset, which must equal the
  // first borehole's. With two texts each, text 5 belongs to the third borehole: textX[5] - 100 is
  // compared with textX[1] - 0.
  for (std::size_t i = 0; i < textX.size(); ++i)
    EXPECT_NEAR(textX[i] - expected[i / per], textX[i % per] - expected[0], 1e-9) << i;
}

// The borehole and the source data a band hands its layouts are closed
// once the band is drawn: a value asked for afterwards finds none (0)
// rather than reading a closed object, which would stop the host.
TEST_F(GeologySectionViewBandContents, ValuesAskedAfterTheBandFindNoClosedObjects) {
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 50.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}}));
  const ZcDbObjectId section = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, section, ZcDb::kForRead), Zcad::eOk);
  KxDbGeologyExtendedData* data = nullptr;
  ASSERT_EQ(zcdbOpenObject(data, s->geologyExtendedDataId(), ZcDb::kForRead), Zcad::eOk);
  s->close();
  KxDbGeologySectionView view;
  view.setSampleLineId(data->sampleObjectId());
  data->close();
  SectionBandStyle elevations, distances;
  elevations.createDefault();
  distances.createDefaultDistance();
  kxp::RecordingDraw rec;
  // Starting at -1 keeps "never asked" apart from the expected 0: a failed ASSERT inside the
  // lambda only leaves the lambda, and the checks after it still run.
  int borehole = -1, distance = -1;
  const std::optional<CString> stop = kxp::testing::CaptureAbort([&] {
    COleVariant value;
    ASSERT_EQ(elevations.drawBand(&rec, -30.0, &view), 1);
    // Asked before the second band is drawn, because both styles share one layout_data and the
    // next drawBand writes to it again.
    borehole = BsProbe::layout_FeatureGetValueBorehole(CString(L"Абсолютная отметка"), value, nullptr);
    ASSERT_EQ(distances.drawBand(&rec, -30.0, &view), 1);
    distance = BsProbe::layout_FeatureGetValueDistance(CString(L"Расстояние"), value, nullptr);
  });
  EXPECT_FALSE(stop.has_value());
  EXPECT_EQ(borehole, 0);
  EXPECT_EQ(distance, 0);
  // Only the object pointers are dropped after drawing; the band's position remains as the last
  // drawBand set it.
  EXPECT_EQ(SectionBandStyle::layout_data.yBottom, -30.0);
  SectionBandStyle::layout_data = {};
}

}  // namespace
