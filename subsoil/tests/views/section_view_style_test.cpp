// The geology section view style: defaults of the title, axes and
// components, tick values, scale numbers, feature values, copying and
// filing with padded component lists.
#include "GeologySectionViewTesting.h"
#include "GeologyTestSupport.h"

#include "KxDbGeologySectionView.h"
#include "KxDbGeologySectionViewStyle.h"
#include "KxGoHooks.h"

#include <appearance/KxDbBaseView.h>
#include <appearance/KxDbObjectStyle.h>
#include <db/DwgFiler.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using ViewStyle = KxDbGeologySectionViewStyle;

using SvsCutStyle = gotest::CutStyle<ViewStyle>;

class GeologySectionViewStyle : public gotest::Drawing {};

// A frame from station 0 to 300 and elevation 101.3 to 125, drawn at
// (station, 2 × (elevation − 100)).
void SvsFrame(KxDbGeologySectionView& view) {
  view.setStationElevation(0, 101.3, 300, 125);
  view.setScale(1.0, 2.0);
  view.setPosition(ZcGePoint3d(0, 2.6, 0));
}

TEST_F(GeologySectionViewStyle, FrameDrawsItsAxesTicksTitleAndFaults) {
  ViewStyle style;
  KxDbGeologySectionView view;
  SvsFrame(view);
  // Left and right: majors 101.3, 111.3, 121.3 and the 7 minors between
  // them; top: majors 0..300 by 100 and 9 minors; bottom: its line only.
  {
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style.drawView(&rec, &view, marker, starts, ends);
    EXPECT_EQ(marker, 1 + 4 + 2 * (3 + 7) + (4 + 9));
    ASSERT_EQ(starts.length(), marker - 1);
    ASSERT_EQ(ends.length(), marker - 1);
    // The left axis line from the bottom-left to the top-left corner, then
    // its first major tick across it at 101.3 (y 2.6).
    EXPECT_TRUE(starts[0].isEqualTo(ZcGePoint2d(0, 2.6)));
    EXPECT_TRUE(ends[0].isEqualTo(ZcGePoint2d(0, 50)));
    EXPECT_TRUE(starts[1].isEqualTo(ZcGePoint2d(-1.25, 2.6)));
    EXPECT_TRUE(ends[1].isEqualTo(ZcGePoint2d(1.25, 2.6)));
    EXPECT_TRUE(starts[3].isEqualTo(ZcGePoint2d(-1.25, 42.6)));  // 121.3
    // A minor tick (1.6 long) at 103.8 follows the majors.
    EXPECT_TRUE(starts[4].isEqualTo(ZcGePoint2d(-0.8, 7.6)));
    const auto lines = rec.callsOf(kxp::GiCall::Polyline);
    // Marked segments plus the four sides of the title border.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(marker - 1 + 4));
    bool titled = false;
    for (const auto& call : rec.calls()) titled = titled || call.text.find(L"Окно разреза") != std::wstring::npos;
    EXPECT_TRUE(titled);
  }
  // Dragging: the visible axis lines only.
  {
    kxp::RecordingDraw rec;
    rec.setDragging(true);
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style.drawView(&rec, &view, marker, starts, ends);
    EXPECT_EQ(marker, 5);
    EXPECT_EQ(rec.callsOf(kxp::GiCall::Polyline).size(), 4u);
  }
  // Not a plan view: nothing, the counter unchanged.
  {
    kxp::RecordingDraw rec;
    rec.setRegenType(kZcGiHideOrShadeCommand);
    int marker = 7;
    ZcArray<ZcGePoint2d> starts, ends;
    style.drawView(&rec, &view, marker, starts, ends);
    EXPECT_EQ(marker, 7);
    EXPECT_TRUE(rec.calls().empty());
  }
  // Only the fault lines of the station range, ends included; no ticks for
  // an interval that is not positive; minor ticks at the majors when both
  // major components are hidden.
  {
    style.displayFaultGrid()->setVisible(1);
    for (int i = 0; i < 27; ++i)
      if (i != 26 && i != 7) style.displayStyle2dAt(i)->setVisible(0);
    style.axeLeft().minorInterval = 0.0;
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    for (const double station : {-10.0, 0.0, 150.0, 300 + 1e-12, 301.0}) view.faultNew(station, 0);
    style.drawView(&rec, &view, marker, starts, ends);
    EXPECT_EQ(marker, 1);
    const auto lines = rec.callsOf(kxp::GiCall::Polyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1]->points[0].isEqualTo(ZcGePoint3d(150, 2.6, 0)));
    EXPECT_TRUE(lines[1]->points[1].isEqualTo(ZcGePoint3d(150, 50, 0)));
    style.axeLeft().minorInterval = 2.5;
    kxp::RecordingDraw minors;
    style.drawView(&minors, &view, marker, starts, ends);
    EXPECT_EQ(marker, 1 + 10);  // 101.3 to 123.8 by 2.5, majors included
  }
}

// The ranges are the view's start and end values as stored: a station range
// whose end lies below its start gets no station ticks, and the title values
// come from the stored bounds.
TEST_F(GeologySectionViewStyle, RangesAreTheStoredStartAndEnd) {
  ViewStyle style;
  KxDbGeologySectionView view;
  SvsFrame(view);
  view.setStationElevation(300, 101.3, 0, 125);
  kxp::RecordingDraw rec;
  int marker = 1;
  ZcArray<ZcGePoint2d> starts, ends;
  style.drawView(&rec, &view, marker, starts, ends);
  // The four lines and the elevation ticks only.
  EXPECT_EQ(marker, 1 + 4 + 2 * (3 + 7));

  view.setName(CString(L"Окно 7"));
  view.setScale(0.5, 0.3);
  ViewStyle::layout_data = {&view, 0.0, 0.0};
  const std::pair<const wchar_t*, double> numbers[] = {{L"Диапазон пикетов", -300.0}, {L"Диапазон отметок", 23.7},
                                                       {L"Нижняя отметка", 101.3}, {L"Верхняя отметка", 125.0}};
  for (const auto& [name, expected] : numbers) {
    COleVariant value;
    EXPECT_EQ(ViewStyle::layout_FeatureGetValue(CString(name), value, nullptr), 1);
    EXPECT_NEAR(value.dblVal, expected, 1e-9) << CString(name).GetString();
  }
  COleVariant scale, ground, start, title;
  ViewStyle::layout_FeatureGetValue(CString(L"Масштаб горизонтальный"), scale, nullptr);
  ViewStyle::layout_FeatureGetValue(CString(L"Масштаб вертикальный грунтов"), ground, nullptr);
  ViewStyle::layout_FeatureGetValue(CString(L"Начальный пикет"), start, nullptr);
  ViewStyle::layout_FeatureGetValue(CString(L"Название"), title, nullptr);
  EXPECT_EQ(scale.lVal, 2000);
  EXPECT_EQ(ground.lVal, 3333);
  ASSERT_EQ(start.vt, VT_BSTR);
  EXPECT_EQ(CString(start.bstrVal), kxgo::numberTexts().station(300, 1));
  EXPECT_EQ(CString(title.bstrVal), CString(L"Окно 7"));
  ViewStyle::layout_data = {};
}

TEST_F(GeologySectionViewStyle, NewStyleHoldsTheDefaultTitleAxesAndComponents) {
  ViewStyle style;
  EXPECT_EQ(style.titleTextStyle(), db->textstyle());
  EXPECT_EQ(style.titleContent(), CString(L"Окно разреза"));
  EXPECT_EQ(style.titleTextHeight(), 5.0);
  EXPECT_EQ(style.titleLocation(), 4);
  EXPECT_EQ(style.titleAttachment(), 7);
  EXPECT_EQ(style.titleOffsetY(), 25.0);
  EXPECT_EQ(style.titleBorderGap(), 3.75);

  struct AxeRow {
    ViewStyle::Axe& axe;
    int side;
    const wchar_t* title;
    double offsetX, offsetY, major, minor;
  };
  const AxeRow rows[] = {{style.axeLeft(), 0, L"Отметки", -15.0, 0.0, 10.0, 2.5},
                         {style.axeRight(), 1, L"Отметки", 15.0, 0.0, 10.0, 2.5},
                         {style.axeTop(), 2, L"Пикеты", 0.0, 10.0, 100.0, 25.0},
                         {style.axeBottom(), 3, L"Пикеты", 0.0, -10.0, 100.0, 25.0}};
  for (const AxeRow& r : rows) {
    EXPECT_EQ(r.axe.side, r.side);
    EXPECT_EQ(r.axe.title, CString(r.title)) << r.side;
    EXPECT_EQ(r.axe.textStyle, db->textstyle());
    EXPECT_EQ(r.axe.titlePosition, 1);
    EXPECT_EQ(r.axe.titleOffsetX, r.offsetX) << r.side;
    EXPECT_EQ(r.axe.titleOffsetY, r.offsetY) << r.side;
    EXPECT_EQ(r.axe.majorInterval, r.major) << r.side;
    EXPECT_EQ(r.axe.minorInterval, r.minor) << r.side;
    EXPECT_EQ(r.axe.majorTickSize, 2.5);
    EXPECT_EQ(r.axe.minorTextHeight, 1.6);
    EXPECT_TRUE(r.axe.minorTextFormat.IsEmpty());
  }
  // The tick formats hold one field of the axis's value.
  EXPECT_NE(style.axeLeft().majorTextFormat.Find(L"Значение отметки"), -1);
  EXPECT_NE(style.axeTop().majorTextFormat.Find(L"Значение пикета"), -1);

  ASSERT_EQ(style.displayStyle2dCount(), 27);
  ASSERT_EQ(style.displayStyle3dCount(), 27);
  EXPECT_EQ(gotest::Visibility(style),
            "11111011"
            "101011"
            "111011"
            "1000000");
  EXPECT_EQ(style.displayTitleText()->name(), CString(L"Заголовок окна - текст"));
  EXPECT_EQ(style.displayLeftAxeMinorTick()->name(), CString(L"Левая ось - отрезок вспомогательных штрихов"));
  EXPECT_EQ(style.displayBottomAxeLine()->name(), CString(L"Нижняя ось - линия"));
  EXPECT_EQ(style.displayFaultGrid(), style.displayStyle2dAt(26));
  EXPECT_EQ(style.displayFaultGrid()->name(), CString(L"Линии сбросов"));
}

TEST(GeologySectionViewStyleTicks, TickValuesAndScaleNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double r0, r1, interval;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {101.3, 125.0, 10.0, {101.3, 111.3, 121.3}},  // from the range start, not multiples
      {0.0, 100.0, 25.0, {0.0, 25.0, 50.0, 75.0, 100.0}},
      {50.0, 50.0, 10.0, {50.0}},
      {60.0, 50.0, 10.0, {}},
      {0.0, 10.0, 0.0, {}},
      {0.0, 10.0, -1.0, {}},
      {0.0, 10.0, nan, {}},
      {0.0, inf, 1.0, {}},
      {1e20, 1e20 + 1e5, 1.0, {1e20}},  // the interval cannot move the value
  };
  for (const Case& c : cases) {
    const ZcArray<double> ticks = KxDbGeologySectionViewStyleTesting::tickValues(c.r0, c.r1, c.interval);
    ASSERT_EQ(ticks.length(), static_cast<int>(c.ticks.size())) << c.r0 << ".." << c.r1 << " by " << c.interval;
    for (int i = 0; i < ticks.length(); ++i) EXPECT_NEAR(ticks[i], c.ticks[static_cast<std::size_t>(i)], 1e-9);
  }
  EXPECT_EQ(KxDbGeologySectionViewStyleTesting::tickValues(0.0, 1e12, 1.0).length(), KxDbGeologySectionViewStyleTesting::kMaxTicks);

  // 1000 / scale truncated toward zero; quotients past the int range clamp.
  const std::pair<double, int> scales[] = {{0.5, 2000},     {1.0, 1000},       {3.0, 333},   {-2.0, -500},
                                           {-3.0, -333},    {0.0, INT_MAX},    {nan, 0},     {inf, 0},
                                           {1e-9, INT_MAX}, {-1e-9, INT_MIN},  {2000.0, 0}};
  for (const auto& [scale, number] : scales) EXPECT_EQ(KxDbGeologySectionViewStyleTesting::scaleNumber(scale), number) << scale;
}

TEST_F(GeologySectionViewStyle, TickValuesReachTheFeatureCallback) {
  ViewStyle::layout_data = {nullptr, 121.3, 20.0};
  for (const auto& [name, expected] : std::vector<std::pair<const wchar_t*, double>>{
           {L"Значение отметки", 121.3},
           {L"Значение по оси ординат", 20.0},
           {L"Значение по оси абсцисс", 20.0}}) {
    COleVariant value;
    EXPECT_EQ(ViewStyle::layout_FeatureGetValue(CString(name), value, nullptr), 1);
    EXPECT_EQ(value.vt, VT_R8);
    EXPECT_EQ(value.dblVal, expected);
  }
  // A station tick is the drawing's station text in its prompt form.
  COleVariant station;
  EXPECT_EQ(ViewStyle::layout_FeatureGetValue(CString(L"Значение пикета"), station, nullptr), 1);
  ASSERT_NE(kxgo::numberTexts().station, nullptr);
  EXPECT_EQ(station.vt, VT_BSTR);
  EXPECT_EQ(CString(station.bstrVal), kxgo::numberTexts().station(121.3, 1));
  COleVariant untouched;
  EXPECT_EQ(ViewStyle::layout_FeatureGetValue(CString(L"Название"), untouched, nullptr), 1);
  EXPECT_EQ(untouched.vt, VT_EMPTY);
  ViewStyle::layout_data = {};
}

TEST_F(GeologySectionViewStyle, FilingRoundTripsPadsShortListsAndRefusesLaterVersions) {
  ViewStyle style;
  style.setTitleContent(CString(L"Разрез <[Название]>"));
  style.setName(CString(L"Записанный"));
  style.setTitleOffsetX(-4.0);
  style.axeRight().majorInterval = 5.0;
  style.axeBottom().minorTextFormat = CString(L"м");
  style.axeTop().titlePosition = 2;
  style.displayFaultGrid()->setVisible(1);
  const auto good = kxp::testing::filedBytes(style);
  ViewStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.axeRight().majorInterval, 5.0);
  EXPECT_EQ(back.axeLeft().majorInterval, 10.0);
  EXPECT_EQ(back.axeBottom().minorTextFormat, CString(L"м"));
  EXPECT_EQ(back.axeTop().titlePosition, 2);
  EXPECT_EQ(back.titleOffsetX(), -4.0);
  EXPECT_EQ(back.displayFaultGrid()->visible(), 1);
  ViewStyle copy;
  ASSERT_EQ(copy.copyFrom(&style), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(copy), good);
  std::unique_ptr<ViewStyle> cloned(ViewStyle::cast(style.clone()));
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*cloned), good);

  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, nullptr);
  style.KxDbObjectStyle::dwgOutFields(&head);
  const std::size_t base = head.buffer().size();
  ASSERT_GT(good.size(), base);

  // Version 2 is refused after the base part was read, which stays: a
  // style named otherwise takes the stored name and keeps its own fields.
  // Version 0 reads nothing of its own.
  std::vector<std::uint8_t> later = good;
  later[base] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(back, later), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  ViewStyle renamed;
  renamed.setName(CString(L"Прежний"));
  renamed.setTitleOffsetX(7.0);
  EXPECT_EQ(kxp::testing::readBytesInto(renamed, later), Zcad::eMakeMeProxy);
  EXPECT_EQ(renamed.name(), style.name());
  EXPECT_EQ(renamed.titleOffsetX(), 7.0);
  std::vector<std::uint8_t> zero(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(base));
  zero.insert(zero.end(), {0, 0, 0, 0});
  ViewStyle fresh;
  ASSERT_EQ(kxp::testing::readBytesInto(fresh, zero), Zcad::eOk);
  EXPECT_EQ(fresh.titleContent(), CString(L"Окно разреза"));

  // A stored list of 20 components is completed with the defaults.
  SvsCutStyle cut;
  cut.cut(20);
  ViewStyle padded;
  ASSERT_EQ(kxp::testing::readBytesInto(padded, kxp::testing::filedBytes(cut)), Zcad::eOk);
  ASSERT_EQ(padded.displayStyle2dCount(), 27);
  ASSERT_EQ(padded.displayStyle3dCount(), 27);
  EXPECT_EQ(padded.displayBottomAxeLine()->visible(), 1);
  EXPECT_EQ(padded.displayFaultGrid()->name(), CString(L"Линии сбросов"));

  EXPECT_GT(kxp::testing::mutateRecord(good, 400, 3391u,
                                       [](const std::vector<std::uint8_t>& damaged) {
                                         ViewStyle target;
                                         const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, damaged);
                                         kxp::testing::filedBytes(target);
                                         return es;
                                       })
                .second,
            0);
}

}  // namespace
