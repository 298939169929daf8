// The section view style: its defaults, values and filing, and the frame it
// draws for a view value: tick walks against a set model of the ticks,
// grid clipping, dragging and the centreline.
#include "CrossCutTestSupport.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewStyle.h"
#include "RecordDamageTesting.h"

#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/MemoryDwgFiler.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <ge/Polyline2d.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

TEST(SectionViewStyle, DefaultsComponentsAndAccessors) {
  KxDbSectionViewStyle style;
  ASSERT_EQ(style.displayStyle2dCount(), 36);
  const std::set<int> hidden = {5, 9, 11, 13, 17, 21, 25, 27, 28, 29, 30, 31, 32, 33, 34};
  for (int i = 0; i < 36; ++i) EXPECT_EQ(style.displayStyle2dAt(i)->visible(), hidden.count(i) ? 0 : 1) << i;
  EXPECT_EQ(style.displayStyle2dAt(35)->name(), CString(L"Точки горизонтальной геометрии"));
  EXPECT_EQ(style.displayCenterline()->name(), CString(L"Центральная линия"));
  EXPECT_EQ(style.displayStyle2dCount(), 36);
  EXPECT_GE(style.titleContent().Find(L"Название окна сечения"), 0);
  EXPECT_EQ(style.titleLocation(), 4);
  EXPECT_EQ(style.titleAttachment(), 7);
  EXPECT_DOUBLE_EQ(style.titleOffsetY(), 25.0);
  EXPECT_DOUBLE_EQ(style.titleBorderGap(), 3.75);
  EXPECT_EQ(style.axeLeft().skipEdgeTick, 1);
  EXPECT_EQ(style.axeRight().skipEdgeTick, 0);
  EXPECT_DOUBLE_EQ(style.axeRight().titleOffsetX, 15.0);
  EXPECT_EQ(style.axeBottom().position, 3);
  EXPECT_DOUBLE_EQ(style.axeBottom().titleOffsetY, -10.0);
  EXPECT_EQ(style.axeTop().titleContent, CString(L"Смещения"));
  EXPECT_GE(style.axeTop().majorContent.Find(L"Значение смещения"), 0);
  EXPECT_GE(style.axeLeft().majorContent.Find(L"Значение отметки"), 0);
  EXPECT_TRUE(style.axeLeft().minorContent.IsEmpty());
  style.setTitleLocation(static_cast<KxSt::AnchorLocationType>(260));
  EXPECT_EQ(style.titleLocation(), 4);
  KxDbSectionViewStyle copy(style);
  EXPECT_EQ(kxp::testing::filedBytes(copy), kxp::testing::filedBytes(style));
}

// The value callback is protected: reached as the style's own code does.
struct SvsValues : KxDbSectionViewStyle {
  using KxDbSectionViewStyle::layout_FeatureGetValue;
};

TEST(SectionViewStyle, NamedValues) {
  KxDbSectionView view;
  view.setScale(0.5, 3.0);
  view.setLeftOffset(-12.0);
  view.setRightOffset(18.0);
  view.setName(CString(L"Окно 1"));
  KxDbSectionViewStyle::layout_data = {&view, 7.5, 2.5};
  const auto value = [](const wchar_t* name, int expectedResult = 1) {
    COleVariant v;
    EXPECT_EQ(SvsValues::layout_FeatureGetValue(CString(name), v, nullptr), expectedResult) << name;
    return v;
  };
  EXPECT_EQ(value(L"Масштаб горизонтальный").lVal, 2000);
  EXPECT_EQ(value(L"Масштаб вертикальный").lVal, 333);
  EXPECT_DOUBLE_EQ(value(L"Ширина окна смещений").dblVal, 30.0);
  EXPECT_DOUBLE_EQ(value(L"Значение смещения").dblVal, 7.5);
  EXPECT_DOUBLE_EQ(value(L"Значение отметки").dblVal, 7.5);
  EXPECT_DOUBLE_EQ(value(L"Значение по оси абсцисс").dblVal, 2.5);
  EXPECT_EQ(CString(value(L"Название окна сечения").bstrVal), CString(L"Окно 1"));
  // A name outside the table delivers nothing but is no failure.
  EXPECT_EQ(value(L"Неизвестное имя").vt, VT_EMPTY);
  // No sample line: no name and no station.
  EXPECT_EQ(value(L"Название линии сечения", 0).vt, VT_EMPTY);
  EXPECT_EQ(value(L"Пикет линии сечения", 0).vt, VT_EMPTY);
  KxDbSectionViewStyle::layout_data = {};

  KxStFeatureData title, axe;
  KxDbSectionViewStyle::connectToTitleData(title);
  KxDbSectionViewStyle::connectToAxeTitleData(axe);
  EXPECT_EQ(title.valueCount(), 14);
  EXPECT_EQ(axe.valueCount(), 8);
}

// --- filing ---

TEST(SectionViewStyleFiling, RoundTripOlderRecordsLaterVersionAndDamage) {
  KxDbSectionViewStyle style;
  style.setTitleBorderGap(2.0);
  style.setClipVerticalGrid(0);
  style.axeTop().majorInterval = 20.0;
  style.axeRight().skipEdgeTick = 1;
  const auto good = kxp::testing::filedBytes(style);
  KxDbSectionViewStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_DOUBLE_EQ(back.axeTop().majorInterval, 20.0);

  // The own part of a record, written by hand for a version.
  struct Writer : KxDbSectionViewStyle {
    void drop(int n) {
      while (m_arrDisplayStyles2d.length() > n) {
        delete m_arrDisplayStyles2d.last();
        m_arrDisplayStyles2d.removeLast();
      }
    }
    std::vector<std::uint8_t> record(std::uint32_t version) {
      kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
      KxDbObjectStyle::dwgOutFields(&out);
      out.writeUInt32(version);
      if (version == 1) {
        out.writeHardPointerId(ZcDbObjectId::kNull);
        out.writeDouble(6.0);
        out.writeString(CString(L"T"));
        for (int b : {1, 2}) out.writeUInt8(static_cast<std::uint8_t>(b));
        for (double d : {1.0, 2.0, 3.0}) out.writeDouble(d);
        out.writeBoolean(0);
        out.writeBoolean(1);
        for (int axis = 0; axis < 4; ++axis) {
          out.writeUInt8(static_cast<std::uint8_t>(axis));
          out.writeHardPointerId(ZcDbObjectId::kNull);
          out.writeString(CString(L"A"));
          out.writeDouble(4.0);
          out.writeUInt8(0);
          for (double d : {0.0, 0.0, 5.0, 1.0, 1.0, 0.0}) out.writeDouble(d);
          out.writeString(CString(L"M"));
          for (double d : {1.0, 0.5, 0.5, 0.0}) out.writeDouble(d);
          out.writeString(CString(L"m"));
        }
      }
      return out.buffer();
    }
  } writer;
  writer.drop(35);
  KxDbSectionViewStyle v1;
  ASSERT_EQ(kxp::testing::readBytesInto(v1, writer.record(1)), Zcad::eOk);
  EXPECT_EQ(v1.displayStyle2dCount(), 36);
  EXPECT_EQ(v1.displayStyle2dAt(35)->visible(), 1);
  EXPECT_DOUBLE_EQ(v1.titleTextHeight(), 6.0);
  EXPECT_EQ(v1.clipHorizontalGrid(), 0);
  EXPECT_DOUBLE_EQ(v1.axeBottom().majorInterval, 5.0);
  EXPECT_EQ(v1.axeLeft().skipEdgeTick, 1);  // not in version 1: as constructed
  EXPECT_EQ(v1.axeTop().skipEdgeTick, 0);
  KxDbSectionViewStyle v0;
  v0.setTitleTextHeight(9.0);
  ASSERT_EQ(kxp::testing::readBytesInto(v0, writer.record(0)), Zcad::eOk);
  EXPECT_DOUBLE_EQ(v0.titleTextHeight(), 9.0);
  sckit::ExpectLaterVersionRefused<KxDbSectionViewStyle>(writer.record(3));
  // Damaged copies read in place: some are refused, none crashes.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 1500, 469477u, [](const std::vector<std::uint8_t>& bytes) {
    KxDbSectionViewStyle target;
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 1500);
}

// --- drawing ---

// The segments of one drawing, with their markers.
struct SvDrawn {
  ZcGePoint2dArray starts, ends;
  int marker = 1;
  kxp::RecordingDraw rec;
};

// A view at the origin, at scale 1, over the given ranges (held fixed).
std::unique_ptr<KxDbSectionView> SvView(double left, double right, double datum, double maximum) {
  auto view = std::make_unique<KxDbSectionView>();
  view->setScale(1.0, 1.0);
  view->setOffsetElevation(left, right, datum, maximum);
  view->setOffsetDynamic(0);
  return view;
}

// Tick positions found among the drawn segments: segments of `size` across
// the line x = at (vertical axes, returned as elevations) or y = at.
std::vector<double> SvTicks(const SvDrawn& d, bool vertical, double at, double size, double datum = 0.0) {
  std::vector<double> found;
  for (int i = 0; i < d.starts.length(); ++i) {
    const ZcGePoint2d a = d.starts[i], b = d.ends[i];
    const double length = a.distanceTo(b);
    if (std::abs(length - size) > 1e-9) continue;
    const ZcGePoint2d mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    if (vertical && std::abs(a.y - b.y) < 1e-12 && std::abs(mid.x - at) < 1e-9) found.push_back(mid.y + datum);
    if (!vertical && std::abs(a.x - b.x) < 1e-12 && std::abs(mid.y - at) < 1e-9) found.push_back(mid.x);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The model: every multiple of the interval in [from, to], less `without`.
std::vector<double> SvModel(double interval, double from, double to, const std::vector<double>& without = {}) {
  std::vector<double> out;
  for (long k = static_cast<long>(std::ceil(from / interval - 1e-9)); k * interval <= to + 1e-9; ++k) {
    const double v = k * interval;
    bool skip = false;
    for (double w : without) skip = skip || std::abs(w - v) < 1e-9;
    if (!skip) out.push_back(v);
  }
  return out;
}

TEST(SectionViewFrame, DefaultStyleTickWalks) {
  KxDbSectionViewStyle style;
  const auto view = SvView(-20, 20, 0, 20);
  SvDrawn d;
  style.drawView(&d.rec, view.get(), d.marker, d.starts, d.ends, nullptr);
  EXPECT_EQ(d.marker - 1, d.starts.length());
  const std::vector<double> majors = SvModel(10, 0, 20);
  // Left: 0 skipped by the edge rule; minors leave the majors out.
  EXPECT_EQ(SvTicks(d, true, -20, 2.5), SvModel(10, 0, 20, {0}));
  // The edge rule holds for the minors too.
  std::vector<double> leftOut = majors;
  leftOut.push_back(0.0);
  EXPECT_EQ(SvTicks(d, true, -20, 1.6), SvModel(2.5, 0, 20, leftOut));
  EXPECT_EQ(SvTicks(d, true, 20, 2.5), majors);
  EXPECT_EQ(SvTicks(d, true, 20, 1.6), SvModel(2.5, 0, 20, majors));
  EXPECT_EQ(SvTicks(d, false, 20, 2.5), SvModel(10, -20, 20));
  EXPECT_EQ(SvTicks(d, false, 20, 1.6), SvModel(2.5, -20, 20, SvModel(10, -20, 20)));
  EXPECT_TRUE(SvTicks(d, false, 0, 2.5).empty());  // the bottom axis draws only its line
  // The first segment is the left axis line, lower-left to upper-left.
  EXPECT_EQ(d.starts[0], ZcGePoint2d(-20, 0));
  EXPECT_EQ(d.ends[0], ZcGePoint2d(-20, 20));
  // Grid: each horizontal line twice (left and right majors), none clipped.
  EXPECT_EQ(d.rec.count(kxp::GiCall::PushClipBoundary), 0);
}

TEST(SectionViewFrame, FirstVerticalTickAndHorizontalLimit) {
  struct Case {
    double datum;
    int skip;
    double first;
  };
  for (const Case& c : {Case{-7.5, 0, -5}, Case{7.5, 0, 10}, Case{10, 0, 10}, Case{10, 1, 15}, Case{-10, 1, -5}}) {
    KxDbSectionViewStyle style;
    style.axeRight().majorInterval = 5;
    style.axeRight().skipEdgeTick = c.skip;
    auto view = SvView(-20, 20, c.datum, 30);
    SvDrawn d;
    style.drawAxeRight(&d.rec, view.get(), d.marker, d.starts, d.ends, nullptr);
    const auto ticks = SvTicks(d, true, 20, 2.5, c.datum);
    ASSERT_FALSE(ticks.empty());
    EXPECT_DOUBLE_EQ(ticks.front(), c.first) << c.datum << " " << c.skip;
  }
  for (const auto& [skip, left] :
       {std::pair{0, std::vector<double>{-20, -10}}, std::pair{1, std::vector<double>{-10}}}) {
    KxDbSectionViewStyle style;
    style.axeTop().skipEdgeTick = skip;
    auto view = SvView(-25, -5, 0, 20);
    SvDrawn d;
    style.drawAxeTop(&d.rec, view.get(), d.marker, d.starts, d.ends, nullptr);
    EXPECT_EQ(SvTicks(d, false, 20, 2.5), left);
  }
  // An interval of 0 or less draws no ticks and ends.
  KxDbSectionViewStyle style;
  style.axeLeft().majorInterval = 0.0;
  style.axeLeft().minorInterval = -1.0;
  SvDrawn d;
  style.drawAxeLeft(&d.rec, SvView(-20, 20, 0, 20).get(), d.marker, d.starts, d.ends, nullptr);
  EXPECT_EQ(d.starts.length(), 1);  // the line
}

class SectionViewFrameTexts : public sckit::Drawing {};

TEST_F(SectionViewFrameTexts, MinorsAtMajorsWhenMajorsAreHiddenAndAxisValues) {
  KxDbSectionViewStyle style;
  for (int i : {4, 6, 8}) style.displayStyle2dAt(i)->setVisible(0);
  SvDrawn d;
  style.drawAxeLeft(&d.rec, SvView(-20, 20, 0, 20).get(), d.marker, d.starts, d.ends, nullptr);
  EXPECT_EQ(SvTicks(d, true, -20, 1.6), SvModel(2.5, 0, 20, {0}));
  EXPECT_TRUE(SvTicks(d, true, -20, 2.5).empty());

  // Texts showing the value along the axis: left run from -interval.
  KxDbSectionViewStyle texts;
  std::unique_ptr<KxStValue> axis(kxstDefaultValue(KxSt::kValueDouble, L"Значение по оси абсцисс", nullptr));
  texts.axeTop().majorContent = axis->formatString();
  for (int i : {21, 22, 23, 24, 25}) texts.displayStyle2dAt(i)->setVisible(0);
  SvDrawn t;
  const auto drawn = SvView(-20, 20, 0, 20);
  texts.drawAxeTop(&t.rec, drawn.get(), t.marker, t.starts, t.ends, nullptr);
  std::vector<double> shown;
  for (const kxp::RecordedCall& call : t.rec.calls())
    if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText)
      if (call.text != L"Смещения") shown.push_back(std::wcstod(call.text.c_str(), nullptr));
  // Right run 0, 10, 20, then the left run -10, -20 read from -10.
  EXPECT_EQ(shown, (std::vector<double>{0, 10, 20, 0, -10}));
  // The axis routine leaves the drawn view in the drawing context.
  EXPECT_EQ(KxDbSectionViewStyle::layout_data.view, drawn.get());
  KxDbSectionViewStyle::layout_data = {};

  // The title hidden, its border drawn around where it would stand: four
  // unmarked lines above the frame's top middle (anchor 4, 25 up).
  KxDbSectionViewStyle titled;
  titled.setTitleContent(CString(L"Окно сечения"));
  titled.displayTitleText()->setVisible(0);
  SvDrawn b;
  titled.drawView(&b.rec, SvView(-20, 20, 0, 20).get(), b.marker, b.starts, b.ends, nullptr);
  const auto lines = b.rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(static_cast<int>(lines.size()), b.starts.length() + 4);
  const kxp::RecordedCall* left = lines[lines.size() - 4];
  const kxp::RecordedCall* top = lines[lines.size() - 3];
  EXPECT_LT(left->points[0].x, 0.0);
  EXPECT_GT(top->points[1].x, 0.0);
  EXPECT_NEAR(left->points[0].y, 20 + 25 - 3.75, 1e-9);  // bottom attachment: the text's base at the anchor
  EXPECT_EQ(b.rec.count(kxp::GiCall::Text) + b.rec.count(kxp::GiCall::StyledText) > 0, true);  // tick texts only
}

// A new style takes the drawing's "Standard" text style even when another
// one is current; a view open for read draws its frame with its sample
// line's values in the title.
TEST_F(SectionViewFrameTexts, StandardTextStyleAndTheFrameOfAView) {
  ZcDbObjectId standard, other;
  {
    ZcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(db->getTextStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(table->getAt(L"Standard", standard), Zcad::eOk);
    auto* record = new ZcDbTextStyleTableRecord();
    record->setName(L"Другой");
    ASSERT_EQ(table->add(other, record), Zcad::eOk);
    record->close();
    table->close();
  }
  ASSERT_EQ(db->setTextstyle(other), Zcad::eOk);
  KxDbSectionViewStyle style;
  EXPECT_EQ(style.titleTextStyle(), standard);
  EXPECT_EQ(style.axeBottom().textStyle, standard);

  MakeAlignment(3000.0);
  auto* made = new KxDbSectionView();
  made->setSampleLineId(MakeLine(380.0, L"Линия 7"));
  made->setLeftOffset(-20);
  made->setRightOffset(20);
  made->setElevationRange(0, 20);
  made->setOffsetDynamic(0);
  made->setElevationDynamic(0);
  made->setScale(1, 1);
  made->setPosition(ZcGePoint3d(100, 50, 0));
  const ZcDbObjectId viewId = Append(made);
  std::unique_ptr<KxStValue> line(kxstDefaultValue(KxSt::kValueString, L"Название линии сечения", nullptr));
  style.setTitleContent(line->formatString());
  Opened<KxDbSectionView> view(viewId);
  SvDrawn d;
  style.drawView(&d.rec, view.object, d.marker, d.starts, d.ends, nullptr);
  EXPECT_EQ(d.starts[0], ZcGePoint2d(80, 50));  // the left axis line, lower-left to upper-left
  EXPECT_EQ(d.ends[0], ZcGePoint2d(80, 70));
  EXPECT_EQ(d.marker - 1, d.starts.length());
  bool titled = false;
  for (const kxp::RecordedCall& call : d.rec.calls())
    titled = titled || ((call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) &&
                        call.text == L"Линия 7");
  EXPECT_TRUE(titled);
}

TEST(SectionViewFrame, GridClippingDraggingAndCentreline) {
  KxDbSectionViewStyle style;
  style.setClipVerticalGrid(0);
  ZcGePoint2dArray points;
  for (const ZcGePoint2d& p : {ZcGePoint2d(-20, 0), ZcGePoint2d(0, 15), ZcGePoint2d(20, 0)}) points.append(p);
  ZcGePolyline2d outline(points);
  SvDrawn d;
  style.drawView(&d.rec, SvView(-20, 20, 0, 20).get(), d.marker, d.starts, d.ends, &outline);
  // Majors of the left (10, 20) and right (0, 10, 20) axes: five horizontal
  // grid lines, each inside its own clip; the top axis's grid unclipped.
  const auto pushes = d.rec.callsOf(kxp::GiCall::PushClipBoundary);
  ASSERT_EQ(pushes.size(), 5u);
  EXPECT_EQ(pushes.front()->boundary.m_aptPoints.length(), 3);
  const auto& calls = d.rec.calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind != kxp::GiCall::PushClipBoundary) continue;
    ASSERT_EQ(calls[i + 1].kind, kxp::GiCall::Polyline);
    EXPECT_DOUBLE_EQ(calls[i + 1].points[0].x, -20.0);
    EXPECT_DOUBLE_EQ(calls[i + 1].points[1].x, 20.0);
    EXPECT_EQ(calls[i + 2].kind, kxp::GiCall::PopClipBoundary);
  }
  // Both flags clear: no boundary even with an outline.
  style.setClipHorizontalGrid(0);
  SvDrawn none;
  style.drawView(&none.rec, SvView(-20, 20, 0, 20).get(), none.marker, none.starts, none.ends, &outline);
  EXPECT_EQ(none.rec.count(kxp::GiCall::PushClipBoundary), 0);

  // Dragging: the four axis lines, markers 1 to 4.
  SvDrawn drag;
  drag.rec.setDragging(true);
  style.drawView(&drag.rec, SvView(-20, 20, 0, 20).get(), drag.marker, drag.starts, drag.ends, &outline);
  EXPECT_EQ(drag.marker, 5);
  EXPECT_EQ(drag.rec.count(kxp::GiCall::Polyline), 4);
  EXPECT_EQ(drag.rec.count(kxp::GiCall::Text) + drag.rec.count(kxp::GiCall::StyledText), 0);

  // A shaded draw gets nothing of the frame.
  SvDrawn shaded;
  shaded.rec.setRegenType(kZcGiHideOrShadeCommand);
  style.drawView(&shaded.rec, SvView(-20, 20, 0, 20).get(), shaded.marker, shaded.starts, shaded.ends, &outline);
  EXPECT_TRUE(shaded.rec.calls().empty());

  // The centreline, at offset 0 outside a view 5..30: the last segment.
  style.displayCenterline()->setVisible(1);
  SvDrawn c;
  style.drawView(&c.rec, SvView(5, 30, 100, 120).get(), c.marker, c.starts, c.ends, nullptr);
  EXPECT_EQ(c.starts.last(), ZcGePoint2d(0, 0));
  EXPECT_EQ(c.ends.last(), ZcGePoint2d(0, 20));
  EXPECT_EQ(c.marker - 1, c.starts.length());
}

}  // namespace

// A scale of 0 (or one whose quotient leaves the 32-bit range) has no scale
// value: the variant keeps what it held instead of a garbage integer.
TEST(SectionViewStyle, ScaleValuesOfAZeroOrTinyScaleAreNotSupplied) {
  KxDbSectionView view;
  view.setScale(0.0, 1e-7);
  KxDbSectionViewStyle::layout_data = {&view, 0.0, 0.0};
  for (const wchar_t* name : {L"Масштаб горизонтальный", L"Масштаб вертикальный"}) {
    COleVariant v(3.25);
    EXPECT_EQ(SvsValues::layout_FeatureGetValue(CString(name), v, nullptr), 1) << name;
    EXPECT_EQ(v.vt, VT_R8) << name;
    EXPECT_DOUBLE_EQ(v.dblVal, 3.25) << name;
  }
  KxDbSectionViewStyle::layout_data = {};
}
