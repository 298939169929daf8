// The profile view's drawing, its style's axes and title, the band style
// base, fault editing, the fault-aware mapping against the views of the
// parts, the dynamic station range, geology, snaps and the outline.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewPrivate.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyle.h"
#include "KxDbProfileViewStyle.h"
#include "KxMtProfile.h"
#include "KxRsProfileViewBand.h"

#include "KxDbAlignment.h"
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>
#include <dbent/Line.h>

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>
#include <primitives/KxGiWorldDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtTextHeight.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include <cstdlib>
#include <unistd.h>

namespace {

// A style tree of one node, answered for every style kind, whose
// "Стандартный" entry is `standard` (in place of the module's full tree).
ZcDbObjectId g_pvStyleNode;
void PvGiveStyleTree(ZcDbDatabase& db, const ZcDbObjectId& standard) {
  auto* node = new KxDbTreeNode();
  ASSERT_EQ(db.addZcDbObject(g_pvStyleNode, node), Zcad::eOk);
  node->setAt(CString(L"Стандартный"), standard, false);
  node->close();
  kxpvSetStyleRootFunc([](int, ZcDbDatabase*) { return g_pvStyleNode; });
}

class PvDrawTest : public pfkit::ModuleTest {
protected:
  void TearDown() override {
    kxpvSetGeologySectionBorderFunc(nullptr);
    kxpvSetStyleRootFunc(nullptr);
    pfkit::ModuleTest::TearDown();
  }
  // A view style in the drawing with only the listed components visible.
  ZcDbObjectId addStyle(std::initializer_list<int> visible, std::uint8_t direction = 0) {
    auto* style = new KxDbProfileViewStyle();
    for (int i = 0; i < 38; ++i)
      style->displayStyle2dAt(i)->setVisible(std::find(visible.begin(), visible.end(), i) != visible.end() ? 1 : 0);
    style->setGraphDirection(static_cast<KxPf::GraphDirectionType>(direction));
    ZcDbObjectId id;
    EXPECT_EQ(db.addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  ZcDbObjectId addBandStyle() {
    auto* style = new KxDbProfileViewBandStyle();
    ZcDbObjectId id;
    EXPECT_EQ(db.addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  ZcDbDatabase db{true};
};

// The y of every polyline drawn, as elevations of the view.
std::vector<double> PvElevationsOfLines(const kxp::RecordingDraw& rec, KxDbProfileView& view) {
  std::vector<double> out;
  for (const kxp::RecordedCall* call : rec.callsOf(kxp::GiCall::Polyline))
    out.push_back(view.transToView(call->points[0]).y);
  return out;
}

TEST_F(PvDrawTest, ElevationTicksSkipMajorValuesAndStartOnMultiples) {
  struct Case { double lower, step; int skip; double first; };
  for (const Case c : {Case{103.7, 10, 0, 110}, Case{-12.5, 10, 0, -10}, Case{100, 10, 0, 100}, Case{100, 10, 1, 110},
                       Case{0, 2.5, 0, 0}, Case{-20, 10, 1, -10}}) {
    KxDbProfileView axis;
    axis.setStationElevation(0, c.lower, 100, c.lower + 30);
    KxDbProfileViewStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, addStyle({6}), ZcDb::kForWrite), Zcad::eOk);
    style->axeLeft().majorStep = c.step;
    style->axeLeft().skipStartTick = c.skip;
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style->drawAxeLeft(&rec, &axis, marker, starts, ends, nullptr);
    style->close();
    const std::vector<double> ticks = PvElevationsOfLines(rec, axis);
    ASSERT_FALSE(ticks.empty()) << c.lower;
    EXPECT_NEAR(ticks[0], c.first, 1e-9) << c.lower;
  }
  // Left axis 103.7..150: major ticks 110..150, minor ticks every 2.5 from
  // 105 without the major values.
  KxDbProfileView view;
  view.setStationElevation(0, 103.7, 2000, 150);
  KxDbProfileViewStyle* style = nullptr;
  const ZcDbObjectId majorOnly = addStyle({6});
  ASSERT_EQ(zcdbOpenObject(style, majorOnly, ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw rec;
  int marker = 1;
  ZcArray<ZcGePoint2d> starts, ends;
  style->drawView(&rec, &view, marker, starts, ends, nullptr);
  style->close();
  std::vector<double> got = PvElevationsOfLines(rec, view);
  ASSERT_EQ(got.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(got[i], 110 + 10 * i, 1e-9);

  ASSERT_EQ(zcdbOpenObject(style, addStyle({7}), ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw minor;
  style->drawView(&minor, &view, marker, starts, ends, nullptr);
  style->close();
  // Major ticks hidden: the minor ticks stand at the major values too.
  EXPECT_EQ(PvElevationsOfLines(minor, view).size(), 19u);  // 105..150 by 2.5
  ASSERT_EQ(zcdbOpenObject(style, addStyle({6, 7}), ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw both;
  style->drawView(&both, &view, marker, starts, ends, nullptr);
  style->close();
  got = PvElevationsOfLines(both, view);
  ASSERT_EQ(got.size(), 5u + 14u);
  for (size_t i = 5; i < got.size(); ++i) EXPECT_GT(std::fabs(std::remainder(got[i], 10.0)), 1.0) << got[i];

  // A step that never reaches the end draws no ticks (and does not hang).
  for (const double step : {0.0, -10.0, 1e-9}) {
    ASSERT_EQ(zcdbOpenObject(style, addStyle({6, 7}), ZcDb::kForWrite), Zcad::eOk);
    style->axeLeft().majorStep = step;
    style->axeLeft().minorStep = step;
    kxp::RecordingDraw none;
    style->drawView(&none, &view, marker, starts, ends, nullptr);
    style->close();
    EXPECT_EQ(none.count(kxp::GiCall::Polyline), 0) << step;
  }
}

// Station axes count from the view's start station by the step, without
// rounding to multiples; the start tick left out when asked.
TEST_F(PvDrawTest, StationTicksCountFromTheStartStation) {
  KxDbProfileView view;
  view.setStationElevation(1234.5, 0, 1600, 50);
  for (const int skip : {0, 1}) {
    KxDbProfileViewStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, addStyle({22}), ZcDb::kForWrite), Zcad::eOk);
    style->axeTop().skipStartTick = skip;
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style->drawView(&rec, &view, marker, starts, ends, nullptr);
    style->close();
    std::vector<double> got;
    for (const kxp::RecordedCall* call : rec.callsOf(kxp::GiCall::Polyline))
      got.push_back(view.transToView(call->points[0]).x);
    const std::vector<double> want = skip != 0 ? std::vector<double>{1334.5, 1434.5, 1534.5}
                                               : std::vector<double>{1234.5, 1334.5, 1434.5, 1534.5};
    ASSERT_EQ(got.size(), want.size()) << skip;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << skip;
    EXPECT_EQ(marker, 1 + static_cast<int>(want.size()));
  }
}

TEST_F(PvDrawTest, MarkersNumberEveryLineInDrawingOrder) {
  // Gap 5, height 8, view bottom at 100: the bottom bands lie 87..95 and
  // 74..82, the top ones mirrored above the view.
  auto* view = new KxDbProfileView();
  view->setStyleId(addStyle({2, 10, 18, 26, 6, 22}));
  view->setPosition(ZcGePoint3d(0, 100, 0));
  view->setStationElevation(0, 0, 400, 20);
  const ZcDbObjectId bandStyle = addBandStyle();
  for (unsigned short list : {0, 0, 1, 1}) {
    auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
    band->setStyle(bandStyle);
    band->setGap(5.0);
    view->bandSet().append(band, list);
  }
  ZcDbObjectId viewId;
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  const ZcGeBoundBlock2d b1 = view->bandSet().at(0, 1)->acadBound(), b2 = view->bandSet().at(1, 1)->acadBound();
  EXPECT_DOUBLE_EQ(b1.getMinPoint().y, 87.0);
  EXPECT_DOUBLE_EQ(b1.getMaxPoint().y, 95.0);
  EXPECT_DOUBLE_EQ(b2.getMinPoint().y, 74.0);
  EXPECT_DOUBLE_EQ(b2.getMaxPoint().y, 82.0);
  const double top = 100 + 20 * 5.0;
  EXPECT_DOUBLE_EQ(view->bandSet().at(1, 0)->acadBound().getMaxPoint().y, top + 26.0);

  kxp::RecordingDraw rec;
  EXPECT_FALSE(view->worldDraw(&rec));
  // Marked lines carry 1..n in drawing order (a band's title block keeps
  // the marker of the band's last edge); the stored ends match them.
  std::vector<Adesk::LongPtr> markers;
  for (const kxp::RecordedCall* call : rec.callsOf(kxp::GiCall::Polyline))
    if (call->traits.selectionMarker > 0 && (markers.empty() || markers.back() != call->traits.selectionMarker))
      markers.push_back(call->traits.selectionMarker);
  ASSERT_FALSE(markers.empty());
  for (size_t i = 0; i < markers.size(); ++i) EXPECT_EQ(markers[i], static_cast<Adesk::LongPtr>(i + 1));
  EXPECT_EQ(kxpvMarkerSegmentStarts(*view).length(), static_cast<int>(markers.size()));
  EXPECT_EQ(kxpvMarkerSegmentEnds(*view).length(), static_cast<int>(markers.size()));
  // 4 axis lines, 2 elevation ticks (10 and 20: the left axis skips its
  // start), 5 station ticks (0..400 by 100), 16 band edges.
  EXPECT_EQ(markers.size(), 4u + 2u + 5u + 16u);
  // The last 4 lines are the last bottom band's frame.
  const ZcGePoint2d last = kxpvMarkerSegmentStarts(*view).last();
  EXPECT_DOUBLE_EQ(last.y, 74.0);

  // Snaps answer from the stored lines.
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  const ZcGeMatrix3d identity;
  EXPECT_EQ(view->getOsnapPoints(ZcDb::kOsModeEnd, 1, ZcGePoint3d(), ZcGePoint3d(), identity, snaps, ids), Zcad::eOk);
  ASSERT_EQ(snaps.length(), 2);
  EXPECT_EQ(snaps[0], ZcGePoint3d(kxpvMarkerSegmentStarts(*view)[0].x, kxpvMarkerSegmentStarts(*view)[0].y, 0));
  snaps.setLogicalLength(0);
  EXPECT_EQ(view->getOsnapPoints(ZcDb::kOsModeMid, 2, ZcGePoint3d(), ZcGePoint3d(), identity, snaps, ids), Zcad::eOk);
  EXPECT_EQ(snaps.length(), 1);
  for (const Adesk::GsMarker bad : {Adesk::GsMarker(0), Adesk::GsMarker(markers.size() + 1)})
    EXPECT_EQ(view->getOsnapPoints(ZcDb::kOsModeEnd, bad, ZcGePoint3d(), ZcGePoint3d(), identity, snaps, ids), Zcad::eNotImplementedYet);
  EXPECT_EQ(view->getOsnapPoints(ZcDb::kOsModeCen, 1, ZcGePoint3d(), ZcGePoint3d(), identity, snaps, ids), Zcad::eNotImplementedYet);
  // The stored lines go into the drawing file: a loaded view snaps without
  // being drawn.
  KxDbProfileView loaded;
  ASSERT_EQ(kxp::testing::readBytesInto(loaded, kxp::testing::filedBytes(*view, ZcDb::kFileFiler, &db), ZcDb::kFileFiler,
                                        &db),
            Zcad::eOk);
  ASSERT_EQ(kxpvMarkerSegmentStarts(loaded).length(), static_cast<int>(markers.size()));
  snaps.setLogicalLength(0);
  EXPECT_EQ(loaded.getOsnapPoints(ZcDb::kOsModeEnd, static_cast<Adesk::GsMarker>(markers.size()), ZcGePoint3d(),
                                  ZcGePoint3d(), identity, snaps, ids),
            Zcad::eOk);
  ASSERT_EQ(snaps.length(), 2);
  EXPECT_DOUBLE_EQ(snaps[0].y, 74.0);

  // While dragging only the four axis lines.
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  view->worldDraw(&drag);
  EXPECT_EQ(kxpvMarkerSegmentStarts(*view).length(), 4);
  // Outside plan view nothing at all.
  kxp::RecordingDraw shaded;
  shaded.setRegenType(kZcGiHideOrShadeCommand);
  EXPECT_TRUE(view->worldDraw(&shaded));
  EXPECT_TRUE(shaded.calls().empty());
  EXPECT_EQ(kxpvMarkerSegmentStarts(*view).length(), 0);
  view->close();
  EXPECT_EQ(KxMtProfile::alignmentView(), nullptr);
  // The view style's label context keeps the last view drawn.
  EXPECT_EQ(KxDbProfileViewStyle::layout_data.view, view);
}

TEST_F(PvDrawTest, TitleFeaturesAndBorder) {
  KxDbProfileView view;
  view.setName(CString(L"П1"));
  KxDbProfileViewStyle::layout_data.view = &view;
  struct Case { double scale; long want; };
  for (const Case c : {Case{1.0, 1000}, Case{0.5, 2000}, Case{3.0, 333}}) {
    view.setScaleHorizontal(c.scale);
    COleVariant v;
    KxDbProfileViewStyle::layout_FeatureGetValue(CString(L"Масштаб горизонтальный"), v, nullptr);
    EXPECT_EQ(v.lVal, c.want) << c.scale;
  }
  view.setScaleHorizontal(0.0);  // no scale: no value
  COleVariant untouched;
  KxDbProfileViewStyle::layout_FeatureGetValue(CString(L"Масштаб горизонтальный"), untouched, nullptr);
  EXPECT_EQ(untouched.vt, VT_EMPTY);
  view.setScaleHorizontal(0.5);
  // Without an alignment the station texts count 100 m pickets; no value
  // has no station.
  EXPECT_EQ(KxMtProfile::openAlignmentView(&view), 0);
  COleVariant start, end;
  view.setStationElevation(1250, 0, 2000, 50);
  KxDbProfileViewStyle::layout_FeatureGetValue(CString(L"Начальный пикет"), start, nullptr);
  KxDbProfileViewStyle::layout_FeatureGetValue(CString(L"Конечный пикет"), end, nullptr);
  EXPECT_NE(CString(start.bstrVal).Find(L"12"), -1) << CString(start.bstrVal).GetString();
  EXPECT_NE(CString(start.bstrVal).Find(L"50"), -1);
  EXPECT_NE(CString(end.bstrVal).Find(L"20"), -1);
  EXPECT_EQ(KxMtProfile::stationToStringView(KxSt::kNoValue, nullptr), CString(L"?????"));

  // Border without text: a box around where the text would stand.
  KxDbProfileViewStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, addStyle({1}), ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw rec;
  int marker = 7;
  style->drawViewTitle(&rec, &view, marker);
  style->close();
  EXPECT_EQ(marker, 7);
  EXPECT_EQ(rec.count(kxp::GiCall::Text) + rec.count(kxp::GiCall::StyledText), 0);
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 4u);
  // Centred over the top edge's middle, its bottom 25 above minus the gap.
  const ZcGePoint2d anchor = view.acadLocationPoint(KxSt::AnchorLocationType(4));
  EXPECT_NEAR((lines[0]->points[0].x + lines[2]->points[0].x) / 2.0, anchor.x, 1e-6);
  EXPECT_NEAR(lines[0]->points[0].y, anchor.y + 25.0 - 3.75, 1e-6);
}

// The view's values for title and tick templates, and the title's MText
// attachment: the stored value plus one.
TEST_F(PvDrawTest, TitleValuesAndAttachment) {
  KxDbProfileView view;
  view.setStationElevation(100, 20, 1350, 70);
  KxDbProfileViewStyle::layout_data.view = &view;
  KxDbProfileViewStyle::layout_data.value = 42.5;
  KxDbProfileViewStyle::layout_data.axisValue = 7.5;
  struct Case { const wchar_t* name; double want; };
  for (const Case c : {Case{L"Диапазон пикетов", 1250}, Case{L"Диапазон отметок", 50}, Case{L"Нижняя отметка", 20},
                       Case{L"Верхняя отметка", 70}, Case{L"Значение отметки", 42.5},
                       Case{L"Значение по оси ординат", 7.5}, Case{L"Значение по оси абсцисс", 7.5}}) {
    COleVariant v;
    EXPECT_EQ(KxDbProfileViewStyle::layout_FeatureGetValue(CString(c.name), v, nullptr), 1);
    EXPECT_EQ(v.vt, VT_R8) << CString(c.name).GetString();
    EXPECT_EQ(v.dblVal, c.want) << CString(c.name).GetString();
  }
  COleVariant other;
  EXPECT_EQ(KxDbProfileViewStyle::layout_FeatureGetValue(CString(L"Другое"), other, nullptr), 1);
  EXPECT_EQ(other.vt, VT_EMPTY);

  for (const int stored : {0, 8}) {
    KxDbProfileViewStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, addStyle({0}), ZcDb::kForWrite), Zcad::eOk);
    style->setTitleAttachment(static_cast<KxSt::TextAttachmentType>(stored));
    KxGiWorldDraw capture;
    int marker = 1;
    style->drawViewTitle(&capture, &view, marker);
    style->close();
    ZcDbVoidPtrArray entities;
    capture.entityArray(entities);
    const ZcDbMText* text = nullptr;
    for (void* e : entities)
      if (auto* t = ZcDbMText::cast(static_cast<ZcDbEntity*>(e)); t != nullptr) text = t;
    ASSERT_NE(text, nullptr) << stored;
    EXPECT_EQ(static_cast<int>(text->attachment()), stored + 1);
    for (void* e : entities) delete static_cast<ZcDbEntity*>(e);
  }
}

TEST_F(PvDrawTest, BandTitleBlockAndRecord) {
  // Lower-left (100, 20), defaults: block 15..95, text at column a mod 3,
  // row a div 3 of the block.
  KxDbProfileViewBandStyle style;
  KxDbProfileView view;
  for (std::uint8_t a = 0; a <= 8; ++a) {
    style.setTitleTextAttachmentType(static_cast<KxSt::TextAttachmentType>(a));
    KxGiWorldDraw capture;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style.drawBandBorder(&capture, &view, nullptr, ZcGePoint2d(100, 20), ZcGePoint2d(300, 28), marker, starts, ends);
    EXPECT_EQ(marker, 5);
    ZcDbVoidPtrArray entities;
    capture.entityArray(entities);
    const ZcDbMText* text = nullptr;
    for (void* e : entities)
      if (auto* t = ZcDbMText::cast(static_cast<ZcDbEntity*>(e)); t != nullptr) text = t;
    ASSERT_NE(text, nullptr);
    const int column = a % 3, row = a / 3;
    const double wantX[3] = {16, 55, 94}, wantY[3] = {27, 24, 21};
    EXPECT_DOUBLE_EQ(text->location().x, wantX[column]) << int(a);
    EXPECT_DOUBLE_EQ(text->location().y, wantY[row]) << int(a);
    EXPECT_DOUBLE_EQ(text->width(), 76.0);
    for (void* e : entities) delete static_cast<ZcDbEntity*>(e);
  }

  // Filing: every version reads, newer refused, damage read without harm.
  style.setHeight(12.5);
  style.setTitleTextContent(CString(L"Отметки <[Тип полоски]>"));
  style.setTitleTextAttachmentType(KxSt::kTextAttachmentTopRight);
  style.setDrawLabelMode(KxPf::kDrawLabelSimple);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(style, ZcDb::kCopyFiler, &db);
  KxDbProfileViewBandStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(back.height(), 12.5);
  EXPECT_EQ(back.titleTextContent(), style.titleTextContent());
  EXPECT_EQ(back.titleTextAttachmentType(), 2);
  EXPECT_EQ(back.drawLabelMode(), 0);
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 20261214u, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbProfileViewBandStyle target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes, ZcDb::kCopyFiler, &db);
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 0);
}

// A band style record of version v, its fields written from the layout.
std::vector<std::uint8_t> PvBandStyleRecord(std::uint32_t v) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  KxDbProfileViewBandStyle shaped;
  EXPECT_EQ(shaped.KxDbObjectStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(v);
  f.writeDouble(11.0);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeDouble(70.0);
  f.writeDouble(4.0);
  f.writeDouble(2.5);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeString(CString(L"Полоса"));
  if (v >= 2) {
    f.writeUInt8(8);
    f.writeDouble(0.5);
  }
  if (v >= 3) f.writeInt32(0);
  return f.buffer();
}

TEST_F(PvDrawTest, BandStyleEveryVersionAndNewer) {
  struct Case { std::uint32_t v; std::uint8_t anchor; double inset; int mode; };
  for (const Case c : {Case{1, 4, 1.0, 1}, Case{2, 8, 0.5, 1}, Case{3, 8, 0.5, 0}}) {
    KxDbProfileViewBandStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, PvBandStyleRecord(c.v), ZcDb::kCopyFiler, &db), Zcad::eOk) << c.v;
    EXPECT_EQ(style.height(), 11.0);
    EXPECT_EQ(style.titleWidth(), 70.0);
    EXPECT_EQ(style.titleTextContent(), CString(L"Полоса"));
    EXPECT_EQ(style.titleTextAttachmentType(), c.anchor);
    EXPECT_EQ(style.titleTextOffset(), c.inset);
    EXPECT_EQ(style.drawLabelMode(), c.mode);
  }
  KxDbProfileViewBandStyle style;
  style.setHeight(3.0);
  EXPECT_EQ(kxp::testing::readBytesInto(style, PvBandStyleRecord(4), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(style.height(), 3.0);
  // A record broken off in its draw label mode keeps every field before it.
  std::vector<std::uint8_t> cut = PvBandStyleRecord(3);
  cut.resize(cut.size() - 2);
  KxDbProfileViewBandStyle partial;
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(partial.height(), 11.0);
  EXPECT_EQ(partial.titleTextContent(), CString(L"Полоса"));
  EXPECT_EQ(partial.titleTextOffset(), 0.5);
}

// Plan regions: an element with an end inside the view is hatched under
// the region marker, cut to the frame; one that spans the whole view (no end
// inside), one wholly outside or a hidden kind draws nothing.
TEST_F(PvDrawTest, PlanRegionsHatchTheOverlap) {
  auto* alignment = new KxDbAlignment();
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1000, 0, 0));
  alignment->plan() = KxRsAlignmentPlan(&line, alignment);
  ZcDbObjectId alignmentId;
  ASSERT_EQ(db.addZcDbObject(alignmentId, alignment), Zcad::eOk);
  alignment->close();
  KxDbProfileView view;
  view.setAlignmentId(alignmentId);
  struct Case { double from, to; int component; bool hatched; };
  for (const Case c : {Case{200, 600, 35, false}, Case{0, 600, 35, true}, Case{500, 1200, 35, true},
                       Case{1200, 1500, 35, false}, Case{0, 600, 36, false}}) {
    view.setStationElevation(c.from, 0, c.to, 20);
    KxDbProfileViewStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, addStyle({c.component}), ZcDb::kForRead), Zcad::eOk);
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style->drawView(&rec, &view, marker, starts, ends, nullptr);
    style->close();
    int regionCalls = 0;
    for (const kxp::RecordedCall& call : rec.calls())
      if (call.kind != kxp::GiCall::PushClipBoundary && call.kind != kxp::GiCall::PopClipBoundary &&
          call.traits.selectionMarker == std::numeric_limits<int>::min())
        ++regionCalls;
    EXPECT_EQ(regionCalls > 0, c.hatched) << c.from << " " << c.component;
    EXPECT_EQ(rec.count(kxp::GiCall::PushClipBoundary), rec.count(kxp::GiCall::PopClipBoundary));
    EXPECT_EQ(marker, 1);
    EXPECT_TRUE(starts.isEmpty());
  }
  // Geometry-point lines need the alignment held for the view: one marked
  // line at the plan's start (station 0) once the view reaches it.
  view.setStationElevation(0, 0, 600, 20);
  for (const bool held : {false, true}) {
    if (held) {
      ASSERT_EQ(KxMtProfile::openAlignmentView(&view), 1);
    }
    KxDbProfileViewStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, addStyle({34}), ZcDb::kForRead), Zcad::eOk);
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style->drawView(&rec, &view, marker, starts, ends, nullptr);
    style->close();
    EXPECT_EQ(marker, held ? 2 : 1);
    if (held) {
      EXPECT_EQ(starts[0], ZcGePoint2d(0, 0));
    }
  }
  KxMtProfile::closeAlignmentView();
}

// --- faults ---

TEST_F(PvDrawTest, FaultEditing) {
  const ZcDbObjectId a = addStyle({}), b = addStyle({}), c = addStyle({});
  KxDbProfileView view;
  // The first fault makes the leading entry and one real entry.
  EXPECT_EQ(view.faultNew(500, 30, a, b), 1);
  ASSERT_EQ(view.faultCount(), 2);
  EXPECT_EQ(view.faultAt(0), ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
  EXPECT_EQ(view.faultStyleIdAt(0), a);
  EXPECT_EQ(view.faultStyleIdAt(1), b);
  EXPECT_EQ(view.faultNew(500 + 1e-12, 40, c, c), -1);  // station taken
  // Appended at the end: the part before takes the new style, the last part
  // keeps its own.
  EXPECT_EQ(view.faultNew(1200, 60, c, a), 2);
  EXPECT_EQ(view.faultStyleIdAt(1), c);
  EXPECT_EQ(view.faultStyleIdAt(2), b);
  // Inserted among others: its style goes to the part after it.
  EXPECT_EQ(view.faultNew(800, 45, a, b), 2);
  EXPECT_EQ(view.faultAt(3).x, 1200.0);
  EXPECT_EQ(view.faultStyleIdAt(2), a);
  EXPECT_EQ(view.defaultFaultNew(c), 0);

  // Moving: -1 onto a taken station, 1 less than the first greater entry's
  // index when moved forward; the styles stay with the positions.
  ZcDbObjectIdArray styles;
  for (int i = 0; i < view.faultCount(); ++i) styles.append(view.faultStyleIdAt(i));
  const auto stylesNow = [&view] {
    ZcDbObjectIdArray now;
    for (int i = 0; i < view.faultCount(); ++i) now.append(view.faultStyleIdAt(i));
    return now;
  };
  EXPECT_EQ(view.setFaultStation(1, 800), -1);
  EXPECT_EQ(view.setFaultStation(1, 1000), 2);
  EXPECT_EQ(view.faultAt(1).x, 800.0);
  EXPECT_EQ(view.faultAt(2), ZcGePoint2d(1000, 30));
  EXPECT_EQ(stylesNow(), styles);
  EXPECT_EQ(view.setFaultStation(3, 100), 1);
  EXPECT_EQ(view.faultAt(1).x, 100.0);
  EXPECT_EQ(view.setFaultStation(1, 5000), 3);

  // Deleting: entry 0 stays; the last entry leaves its style to the new last.
  const int before = view.faultCount();
  view.faultDelete(0);
  EXPECT_EQ(view.faultCount(), before);
  const ZcDbObjectId lastStyle = view.faultStyleIdAt(3);
  view.faultDelete(3);
  EXPECT_EQ(view.faultCount(), 3);
  EXPECT_EQ(view.faultStyleIdAt(2), lastStyle);
  EXPECT_FALSE(view.faultStyleIdAt(2).isNull());
  EXPECT_TRUE(view.faultStyleIdAt(3).isNull());

  // Wipeouts are kept as given.
  EXPECT_EQ(view.wipeoutNew(1, 2), 0);
  EXPECT_EQ(view.wipeoutNew(3, 4), 1);
  view.wipeoutDelete(0);
  view.wipeoutDelete(7);
  ASSERT_EQ(view.wipeoutCount(), 1);
  EXPECT_EQ(view.wipeoutAt(0), ZcGePoint2d(3, 4));
}

// The fault-aware mapping agrees with the plain mapping of the part views
// the grid is drawn with, forward and back, for many faults and both
// directions.
TEST_F(PvDrawTest, FaultMappingAgreesWithThePartViews) {
  std::mt19937 random(49u);
  for (const std::uint8_t direction : {0, 1}) {
    const ZcDbObjectId style = addStyle({}, direction);
    KxDbProfileView view;
    view.setStyleId(style);
    view.setPosition(ZcGePoint3d(10, -5, 0));
    view.setStationElevation(150, 20, 4850, 70);
    view.defaultFaultNew(style);
    std::uniform_real_distribution<double> station(0, 5000), elevation(0, 100);
    for (int i = 0; i < 60; ++i) view.faultNew(station(random), elevation(random), style, style);
    view.setUseFaults(1);
    // The parts as the breaks define them, walked entry by entry: the
    // entries inside the view, the last one before it giving the first
    // part's datum, a closing point at the end station.
    std::vector<ZcGePoint2d> inside;
    ZcGePoint2d before(KxSt::kNoValue, KxSt::kNoValue);
    for (int i = 0; i < view.faultCount(); ++i) {
      const ZcGePoint2d f = view.faultAt(i);
      if (f.x < 150) before = f;
      else if (f.x <= 4850) inside.push_back(f);
    }
    inside.insert(inside.begin(), ZcGePoint2d(150, before.x == KxSt::kNoValue ? 20 : before.y));
    inside.push_back(ZcGePoint2d(4850, inside.back().y + 50));
    ZcArray<void*> parts;
    view.getFaultViews(parts);
    ASSERT_EQ(parts.length(), static_cast<int>(inside.size()) - 1);
    for (int i = 0; i < parts.length(); ++i) {
      auto* part = static_cast<KxDbProfileView*>(parts[i]);
      EXPECT_EQ(part->startStation(), inside[i].x);
      EXPECT_EQ(part->startElevation(), inside[i].y);
      EXPECT_EQ(part->endStation(), inside[i + 1].x);
    }
    for (void* p : parts) {
      auto* part = static_cast<KxDbProfileView*>(p);
      for (const double t : {0.0, 0.3, 0.999}) {
        const double s = part->startStation() + t * (part->endStation() - part->startStation());
        const ZcGePoint2d q(s, part->startElevation() + 7.0);
        const ZcGePoint3d want = part->transToAcad(q, 0);
        const ZcGePoint3d got = view.transToAcad(q, 1);
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
        const ZcGePoint2d back = view.transToStEl(got, 1);
        EXPECT_NEAR(back.x, q.x, 1e-7);
        EXPECT_NEAR(back.y, q.y, 1e-7);
      }
      delete part;
    }
  }
}

TEST_F(PvDrawTest, OutOfOrderFaultsStillMapByParts) {
  // Faults loaded out of order are walked in list order.
  KxDbProfileView view;
  ZcArray<ZcGePoint2d> faults;
  for (const ZcGePoint2d f : {ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue), ZcGePoint2d(1200, 60), ZcGePoint2d(500, 30)})
    faults.append(f);
  kxpvSetFaults(view, faults, ZcDbObjectIdArray());
  view.setUseFaults(1);
  ZcArray<void*> parts;
  ASSERT_EQ(view.getFaultViews(parts), 1);
  ASSERT_EQ(parts.length(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto* part = static_cast<KxDbProfileView*>(parts[i]);
    const ZcGePoint2d q((part->startStation() + part->endStation()) / 2, part->startElevation() + 1);
    const ZcGePoint2d back = view.transToStEl(view.transToAcad(q, 1), 1);
    EXPECT_NEAR(back.x, q.x, 1e-9);
    EXPECT_NEAR(back.y, q.y, 1e-9);
  }
  for (void* v : parts) delete static_cast<KxDbProfileView*>(v);
  EXPECT_EQ(view.containsStEl(ZcGePoint2d(100, 10)), 1);
  EXPECT_EQ(view.containsStEl(ZcGePoint2d(100, 60)), 0);  // above the first part
}

// --- ranges, geology and output ---

TEST_F(PvDrawTest, DynamicStationRangeAndGeologyBorder) {
  // The drawing's style tree gives the profile's record for the view its
  // standard style.
  ASSERT_NO_FATAL_FAILURE(PvGiveStyleTree(db, ZcDbObjectId::kNull));
  auto* profile = new KxDbProfile();
  ZcDbObjectId profileId;
  ASSERT_EQ(db.addZcDbObject(profileId, profile), Zcad::eOk);
  profile->pviAppend(100.0, 23.0);
  profile->pviAppend(900.0, 40.0);
  profile->close();
  auto* view = new KxDbProfileView();
  ZcDbObjectId viewId;
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  EXPECT_EQ(view->updateStationDynamic(), 1);  // no profiles: 0..1000
  EXPECT_EQ(view->endStation(), 1000.0);
  view->profileAppend(profileId);
  EXPECT_EQ(view->updateStationDynamic(), 1);
  EXPECT_EQ(view->startStation(), 100.0);
  EXPECT_EQ(view->endStation(), 900.0);
  EXPECT_EQ(view->updateStationDynamic(), 0);
  EXPECT_EQ(view->minStation(), 0.0);  // never above 0
  EXPECT_EQ(view->maxStation(), 900.0);
  EXPECT_EQ(view->updateElevationDynamic(), 1);
  EXPECT_EQ(view->startElevation(), 10.0);
  EXPECT_EQ(view->endElevation(), 60.0);
  view->close();
}

TEST_F(PvDrawTest, GeologySectionWidensTheElevationRange) {
  auto* alignment = new KxDbAlignment();
  ZcDbObjectId alignmentId;
  ASSERT_EQ(db.addZcDbObject(alignmentId, alignment), Zcad::eOk);
  alignment->close();
  KxDbProfileView view;
  view.setAlignmentId(alignmentId);
  kxpvSetGeologySectionBorderFunc([](const ZcDbObjectId&, ZcGePoint2d& lower, ZcGePoint2d& upper) {
    lower.y = -23.0;
    upper.y = 40.0;
    return 1;
  });
  EXPECT_EQ(view.updateElevationDynamic(), 1);
  EXPECT_EQ(view.startElevation(), -40.0);
  EXPECT_EQ(view.endElevation(), 60.0);
  kxpvSetGeologySectionBorderFunc([](const ZcDbObjectId&, ZcGePoint2d&, ZcGePoint2d&) { return 0; });
  EXPECT_EQ(view.updateElevationDynamic(), 1);  // no section: 0..30
  EXPECT_EQ(view.endElevation(), 30.0);
}

TEST_F(PvDrawTest, ModelLabelsHidesTheConvertedBands) {
  auto* view = new KxDbProfileView();
  const ZcDbObjectId bandStyle = addBandStyle();
  for (unsigned short list : {0, 1}) {
    auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
    band->setStyle(bandStyle);
    view->bandSet().append(band, list);
  }
  ZcDbObjectId viewId;
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  ZcDbVoidPtrArray entities;
  EXPECT_TRUE(view->modelLabels(entities, 1));
  // Each band: its four edges, the title block and the title text.
  EXPECT_GE(entities.length(), 2 * 6);
  EXPECT_EQ(view->bandSet().at(0, 0)->visibility(), 0);
  EXPECT_EQ(view->bandSet().at(0, 1)->visibility(), 0);
  for (void* e : entities) delete static_cast<ZcDbEntity*>(e);
  view->close();
}

TEST_F(PvDrawTest, GeologyMappingRoundTrips) {
  KxDbProfileView view;  // 0..2000 x 0..50, scales 0.5 and 5
  view.setScaleGround(2.0);
  view.setGroundOffset(3.0);
  EXPECT_EQ(view.transToAcadForGeology(100, 10), ZcGePoint3d::kOrigin);  // no top profile
  ZcArray<ZcGePoint2d> top;
  top.append(ZcGePoint2d(0, 20));
  top.append(ZcGePoint2d(1000, 40));
  view.setGeologyTopProfile(top);
  // Top at station 500 is 30, drawn at y 150; 5 below it at ground scale 2
  // and shifted down by 3.
  const ZcGePoint3d p = view.transToAcadForGeology(500, 25);
  EXPECT_NEAR(p.x, 250.0, 1e-9);
  EXPECT_NEAR(p.y, 150.0 - 10.0 - 3.0, 1e-9);
  const ZcGePoint2d back = view.transToViewForGeology(p);
  EXPECT_NEAR(back.x, 500.0, 1e-9);
  EXPECT_NEAR(back.y, 25.0, 1e-9);
}

TEST_F(PvDrawTest, OutlineExtentsAndMove) {
  KxDbProfileView view;
  ZcDbVoidPtrArray entities;
  EXPECT_TRUE(view.model2d(entities));
  ASSERT_EQ(entities.length(), 1);
  auto* outline = static_cast<ZcDbPolyline*>(entities[0]);
  ASSERT_EQ(outline->numVerts(), 5u);
  ZcGePoint2d first, last;
  outline->getPointAt(0, first);
  outline->getPointAt(4, last);
  EXPECT_EQ(first, last);
  EXPECT_EQ(first, ZcGePoint2d(0, 250));  // top left
  delete outline;
  ZcDbExtents extents;
  EXPECT_EQ(view.getGeomExtents(extents), Zcad::eOk);
  EXPECT_EQ(extents.maxPoint(), ZcGePoint3d(1000, 250, 0));
  // A view of a project other than the open one has no extents.
  const GUID mine = {0x49, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}}, other = {0x50, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
  view.setHasProject(1);
  view.setProjectGUID(mine);
  kxutSetProjectData(1, other);
  ZcDbExtents none;
  EXPECT_EQ(view.getGeomExtents(none), Zcad::eNotImplementedYet);
  kxutSetProjectData(1, mine);
  EXPECT_EQ(view.getGeomExtents(none), Zcad::eOk);
  kxutSetProjectData(0, GUID{});
  view.setHasProject(0);
  ZcGeMatrix3d move;
  move.setToTranslation(ZcGeVector3d(5, 6, 0));
  EXPECT_EQ(view.transformBy(move), Zcad::eOk);
  EXPECT_EQ(view.position(), ZcGePoint3d(5, 6, 0));
  EXPECT_EQ(view.endStation(), 2000.0);
}

}  // namespace

namespace {

// A style that clips its grid clips it to the chosen profile's own outline
// (a clip boundary pushed around each grid line); no valid profile index,
// no clip.
// With faults in use the grid is drawn once per part, each in the style of
// its part: a part whose style shows nothing leaves its stretch empty.
TEST_F(PvDrawTest, BrokenGridDrawsEachPartInItsStyle) {
  const ZcDbObjectId shown = addStyle({2, 10, 18, 26, 6, 22}), empty = addStyle({});
  auto* view = new KxDbProfileView();  // 0..2000 x 0..50 at 0.5 and 5: parts at x 0, 250 and 600
  view->setStyleId(shown);
  ZcArray<ZcGePoint2d> faults;
  for (const ZcGePoint2d f : {ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue), ZcGePoint2d(500, 30), ZcGePoint2d(1200, 60)})
    faults.append(f);
  ZcDbObjectIdArray styles;
  for (const ZcDbObjectId& id : {shown, empty, shown}) styles.append(id);
  kxpvSetFaults(*view, faults, styles);
  view->setUseFaults(1);
  ZcDbObjectId viewId;
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  const auto linesIn = [&](double from, double to) {
    int n = 0;
    for (int i = 0; i < kxpvMarkerSegmentStarts(*view).length(); ++i) {
      const double x = (kxpvMarkerSegmentStarts(*view)[i].x + kxpvMarkerSegmentEnds(*view)[i].x) / 2;
      if (x > from + 1e-9 && x < to - 1e-9) ++n;
    }
    return n;
  };
  kxp::RecordingDraw rec;
  view->worldDraw(&rec);
  EXPECT_GT(linesIn(0, 250), 0);
  EXPECT_EQ(linesIn(250, 600), 0);
  EXPECT_GT(linesIn(600, 1000), 0);
  view->setFaultStyleId(1, shown);
  kxp::RecordingDraw again;
  view->worldDraw(&again);
  EXPECT_GT(linesIn(250, 600), 0);
  view->close();
}

TEST_F(PvDrawTest, GridClippedByTheChosenProfile) {
  // The drawing's style tree gives the profile's record for the view its
  // standard style.
  ASSERT_NO_FATAL_FAILURE(PvGiveStyleTree(db, ZcDbObjectId::kNull));
  const ZcDbObjectId styleId = addStyle({8});
  {
    KxDbProfileViewStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
    style->setClipHorizontalGrid(1);
    style->close();
  }
  auto* profileStyle = new KxDbProfileStyle();
  ZcDbObjectId profileStyleId, profileId, viewId;
  ASSERT_EQ(db.addZcDbObject(profileStyleId, profileStyle), Zcad::eOk);
  profileStyle->close();
  auto* profile = new KxDbProfile();
  for (double s : {0.0, 200.0, 400.0}) profile->pviAppend(s, s == 200.0 ? 18.0 : 6.0);
  profile->setStyleId(profileStyleId);
  ASSERT_EQ(db.addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();
  auto* view = new KxDbProfileView();
  view->setStyleId(styleId);
  view->setStationElevation(0, 0, 400, 20);
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  ASSERT_EQ(view->profileAppend(profileId), 1);
  const auto pushes = [&](int clipProfile) {
    view->setClipProfile(clipProfile);
    kxp::RecordingDraw rec;
    view->worldDraw(&rec);
    return rec.count(kxp::GiCall::PushClipBoundary);
  };
  EXPECT_GT(pushes(0), 0);
  EXPECT_EQ(pushes(-1), 0);
  EXPECT_EQ(pushes(1), 0);  // the number of profiles: no such profile
  view->close();
}


// Before any view is drawn the layout context points at no view: the view's
// features then give no value (reading the view would crash), while the tick
// values still answer.
TEST_F(PvDrawTest, FeaturesWithoutAViewGiveNoValue) {
  KxDbProfileViewStyle::layout_data = KxDbProfileViewStyle::LayoutData();
  for (const wchar_t* name : {L"Название окна профиля", L"Масштаб горизонтальный", L"Масштаб вертикальный",
                              L"Масштаб вертикальный грунтов", L"Диапазон пикетов", L"Начальный пикет",
                              L"Конечный пикет", L"Диапазон отметок", L"Нижняя отметка", L"Верхняя отметка"}) {
    COleVariant value;
    EXPECT_EQ(KxDbProfileViewStyle::layout_FeatureGetValue(CString(name), value, nullptr), 1);
    EXPECT_EQ(value.vt, VT_EMPTY);
  }
  KxDbProfileViewStyle::layout_data.axisValue = 2.5;
  COleVariant axis;
  KxDbProfileViewStyle::layout_FeatureGetValue(CString(L"Значение по оси ординат"), axis, nullptr);
  EXPECT_EQ(axis.dblVal, 2.5);
}

// A long sequence of ticks is drawn tick by tick; a step so small for its
// range that the count would hold the host (for hours, or for ever where
// adding the step no longer moves the value) is left out. Those run in a
// child process under an alarm, so that a count that does not end fails the
// test instead of stalling it.
TEST_F(PvDrawTest, TickSequencesTooLongToCountAreLeftOut) {
  const auto majorTicks = [this](double lower, double upper, double step) {
    KxDbProfileView view;
    view.setStationElevation(0, lower, 100, upper);
    KxDbProfileViewStyle* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, addStyle({6}), ZcDb::kForWrite), Zcad::eOk);
    style->axeLeft().majorStep = step;
    style->axeLeft().skipStartTick = 0;
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style->drawAxeLeft(&rec, &view, marker, starts, ends, nullptr);
    style->close();
    return marker - 1;
  };
  EXPECT_NEAR(majorTicks(0, 150, 0.001), 150001, 1);  // 0, 0.001, ... 150 (the sum may pass 150 by a hair)
  EXPECT_EXIT(
      {
        alarm(30);
        const int tiny = majorTicks(0, 150, 1e-9);          // 1.5e11 ticks
        const int stuck = majorTicks(1e17, 1e17 + 64, 1.0);  // 1e17 + 1 is 1e17
        std::_Exit(tiny == 0 && stuck <= 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
