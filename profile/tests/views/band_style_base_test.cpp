// The band style base: its defaults and components, the layout registry
// and its modes, what an assignment leaves of it, and the band frame's
// edges with their selection markers.
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandStyle.h"
#include "KxDbProfileViewBandStyleError.h"
#include "KxDbProfileViewBandStyleHG.h"
#include "KxDbProfileViewBandStyleSD.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxRsProfileViewBand.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <db/Database.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <rx/ZcRxClass.h>

#include <gtest/gtest.h>

#include <vector>

namespace band_style_base_test {

class BandStyleBase : public pfkit::ModuleTest {};

TEST_F(BandStyleBase, DefaultsAndComponents) {
  const KxDbProfileViewBandStyle style;
  EXPECT_EQ(style.height(), 8.0);
  EXPECT_EQ(style.titleWidth(), 80.0);
  EXPECT_EQ(style.titleOffset(), 5.0);
  EXPECT_EQ(style.titleTextHeight(), 2.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Заголовок"));
  EXPECT_EQ(style.drawLabelMode(), 0);
  EXPECT_EQ(style.titleTextAttachmentType(), 4);
  EXPECT_EQ(style.titleTextOffset(), 1.0);
  struct Component { KxRsDisplayStyle* c; const wchar_t* name; int color; };
  for (const Component k : {Component{style.displayBandBorder(), L"Граница полоски", 5},
                            Component{style.displayTitleBorder(), L"Граница заголовка", 5},
                            Component{style.displayTitleText(), L"Текст заголовка", 7}}) {
    ASSERT_NE(k.c, nullptr);
    EXPECT_EQ(k.c->name(), CString(k.name));
    EXPECT_EQ(k.c->color().colorIndex(), k.color) << k.name;
    EXPECT_EQ(k.c->visible(), 1);
    EXPECT_EQ(k.c->isHidden(), 0);
  }
  EXPECT_EQ(CString(KxDbProfileViewBandStyle::desc()->dxfName()), CString(L"KXDBPROFILEVIEWBANDSTYLE"));
}

TEST_F(BandStyleBase, LayoutRegistryByModeAndAssignment) {
  KxRsLabelLayout simple, extended, both;
  KxDbProfileViewBandStyle style;
  style.layoutAppend(&simple, CString(L"S"), KxPf::kDrawLabelSimple);
  style.layoutAppend(&extended, CString(L"E"), KxPf::kDrawLabelExtended);
  style.layoutAppend(&both, CString(L"B"), KxPf::kDrawLabelBoth);
  // Mode 0 sees the simple and the shared entry, mode 1 the other two.
  struct Case { KxPf::ViewBandDrawLabelMode mode; int count; const wchar_t* names[2]; KxRsLabelLayout* layouts[2]; };
  for (const Case& c : {Case{KxPf::kDrawLabelSimple, 2, {L"S", L"B"}, {&simple, &both}},
                        Case{KxPf::kDrawLabelExtended, 2, {L"E", L"B"}, {&extended, &both}}}) {
    EXPECT_EQ(style.layoutCount(c.mode), c.count);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(style.layoutNameAt(i, c.mode), CString(c.names[i])) << c.mode << i;
      EXPECT_EQ(style.layoutObjectAt(i, c.mode), c.layouts[i]) << c.mode << i;
    }
    EXPECT_EQ(style.layoutNameAt(2, c.mode), CString());
    EXPECT_EQ(style.layoutObjectAt(2, c.mode), nullptr);
    EXPECT_EQ(style.layoutObjectAt(-1, c.mode), nullptr);
  }
  // A new text style reaches every registered layout.
  ZcDbDatabase db(true);
  style.setTextStyle(db.textstyle());
  EXPECT_EQ(both.textStyle().value(), db.textstyle());

  // The assignment copies the fields and empties the receiver's registry.
  style.setHeight(6.5);
  style.setTitleTextContent(CString(L"Т"));
  style.setDrawLabelMode(KxPf::kDrawLabelExtended);
  KxDbProfileViewBandStyle target;
  target.layoutAppend(&simple, CString(L"S"), KxPf::kDrawLabelBoth);
  target = style;
  EXPECT_EQ(target.height(), 6.5);
  EXPECT_EQ(target.titleTextContent(), CString(L"Т"));
  EXPECT_EQ(target.drawLabelMode(), 1);
  EXPECT_EQ(target.layoutCount(KxPf::kDrawLabelSimple), 0);
  EXPECT_EQ(target.layoutCount(KxPf::kDrawLabelExtended), 0);
}

TEST_F(BandStyleBase, FrameEdgesInOrderWithTheirMarkers) {
  KxDbProfileView view;
  KxDbProfileViewBandStyle style;
  style.displayTitleText()->setVisible(0);
  const ZcGePoint2d lower(100, 20), upper(300, 28);
  // Left, top, right, bottom; each edge takes the next marker and files
  // its ends. The title block's four edges follow without markers.
  int marker = 7;
  ZcArray<ZcGePoint2d> starts, ends;
  kxp::RecordingDraw rec;
  style.drawBandBorder(&rec, &view, nullptr, lower, upper, marker, starts, ends);
  EXPECT_EQ(marker, 11);
  const std::vector<const kxp::RecordedCall*> lines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 8u);
  const ZcGePoint2d want[5] = {lower, ZcGePoint2d(100, 28), upper, ZcGePoint2d(300, 20), lower};
  ASSERT_EQ(starts.length(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i]->traits.selectionMarker, 7 + i);
    EXPECT_EQ(lines[i]->points[0], ZcGePoint3d(want[i].x, want[i].y, 0)) << i;
    EXPECT_EQ(lines[i]->points[1], ZcGePoint3d(want[i + 1].x, want[i + 1].y, 0)) << i;
    EXPECT_EQ(starts[i], want[i]);
    EXPECT_EQ(ends[i], want[i + 1]);
  }
  // The title block spans x 15..95.
  EXPECT_EQ(lines[4]->points[0], ZcGePoint3d(15, 20, 0));
  EXPECT_EQ(lines[5]->points[1], ZcGePoint3d(95, 28, 0));

  // Without the band border: no edge, no marker, the title block still.
  style.displayBandBorder()->setVisible(0);
  kxp::RecordingDraw noBorder;
  style.drawBandBorder(&noBorder, &view, nullptr, lower, upper, marker, starts, ends);
  EXPECT_EQ(marker, 11);
  EXPECT_EQ(starts.length(), 4);
  EXPECT_EQ(noBorder.count(kxp::GiCall::Polyline), 4);

  // Outside a plan view nothing at all.
  style.displayBandBorder()->setVisible(1);
  kxp::RecordingDraw shaded;
  shaded.setRegenType(kZcGiHideOrShadeCommand);
  style.drawBandBorder(&shaded, &view, nullptr, lower, upper, marker, starts, ends);
  EXPECT_TRUE(shaded.calls().empty());
  EXPECT_EQ(marker, 11);
  EXPECT_EQ(ends.length(), 4);
}

}  // namespace band_style_base_test

namespace band_style_base_test {

// Drawing a title sets the two class-wide pointers to the band and the
// style drawn, and leaves them set. Before any title, with both null, the
// title values are left unfilled (a null band would be read through).
TEST_F(BandStyleBase, TitlePointersSetByTheTitleAndGuardedBeforeAny) {
  KxDbProfileViewBandStyle::s_titleBand = nullptr;
  KxDbProfileViewBandStyle::s_titleStyle = nullptr;
  COleVariant value(CString(L"x"));
  for (const wchar_t* name : {L"Тип полоски", L"Описание полоски", L"Стиль полоски"}) {
    EXPECT_EQ(KxDbProfileViewBandStyle::layout_FeatureGetValue(CString(name), value, nullptr), 1);
    EXPECT_EQ(CString(value.bstrVal), CString(L"x"));
  }
  KxDbProfileView view;
  KxDbProfileViewBandStyle style;
  KxRsProfileViewBand band(KxRsProfileViewBand::kViolationControl);
  int marker = 1;
  ZcArray<ZcGePoint2d> starts, ends;
  kxp::RecordingDraw rec;
  style.drawBandBorder(&rec, &view, &band, ZcGePoint2d(100, 20), ZcGePoint2d(300, 28), marker, starts, ends);
  EXPECT_EQ(KxDbProfileViewBandStyle::s_titleBand, &band);
  EXPECT_EQ(KxDbProfileViewBandStyle::s_titleStyle, &style);
  EXPECT_EQ(KxDbProfileViewBandStyle::layout_FeatureGetValue(CString(L"Тип полоски"), value, nullptr), 1);
  EXPECT_EQ(CString(value.bstrVal), band.typeString());
  KxDbProfileViewBandStyle::s_titleBand = nullptr;
  KxDbProfileViewBandStyle::s_titleStyle = nullptr;
}

// The band's range: its own stations when set, else its view's; without a
// band there is no range, and a band in no view has the bounds 0.
TEST_F(BandStyleBase, BandRangeOwnViewNoneAndNoView) {
  KxDbProfileView view;
  view.setStationElevation(100, 0, 500, 50);
  KxRsProfileViewBand inView(KxRsProfileViewBand::kViolationControl);
  inView.setOwnerDbObject(&view);
  KxRsProfileViewBand alone(KxRsProfileViewBand::kViolationControl);
  struct Case {
    const KxRsProfileViewBand* band;
    double station;
    int in;
  };
  for (const Case& c : {Case{&inView, 100.0, 1}, Case{&inView, 500.0, 1}, Case{&inView, 99.0, 0},
                        Case{&inView, 501.0, 0}, Case{nullptr, 200.0, 0}, Case{&alone, 0.0, 1},
                        Case{&alone, 1.0, 0}})
    EXPECT_EQ(KxDbProfileViewBandStyle::inRange(c.station, c.band), c.in) << c.station;
  inView.setUseStartStation(1);
  inView.setStartStation(200.0);
  EXPECT_EQ(KxDbProfileViewBandStyle::inRange(150.0, &inView), 0);
  EXPECT_EQ(KxDbProfileViewBandStyle::inRange(200.0, &inView), 1);
}

// Every band style refuses to copy an object of another class: the base
// band style is smaller than each of them, so taking it for one would read
// the fields past its end and report them copied.
TEST_F(BandStyleBase, DerivedStylesCopyOnlyTheirOwnClass) {
  KxDbProfileViewBandStyle base;
  base.setHeight(3.5);
  KxDbProfileViewBandStyleError error;
  KxDbProfileViewBandStyleHG hg;
  KxDbProfileViewBandStyleVG vg;
  KxDbProfileViewBandStyleSD sd;
  static_assert(sizeof(KxDbProfileViewBandStyle) < sizeof(KxDbProfileViewBandStyleError));
  static_assert(sizeof(KxDbProfileViewBandStyle) < sizeof(KxDbProfileViewBandStyleHG));
  static_assert(sizeof(KxDbProfileViewBandStyle) < sizeof(KxDbProfileViewBandStyleVG));
  static_assert(sizeof(KxDbProfileViewBandStyle) < sizeof(KxDbProfileViewBandStyleSD));
  for (KxDbProfileViewBandStyle* style : std::initializer_list<KxDbProfileViewBandStyle*>{&error, &hg, &vg, &sd}) {
    const double height = style->height();
    EXPECT_EQ(style->copyFrom(&base), Zcad::eWrongObjectType) << style->isA()->name();
    EXPECT_EQ(style->height(), height);
  }
  KxDbProfileViewBandStyleSD other;
  other.setHeight(4.5);
  EXPECT_EQ(sd.copyFrom(&other), Zcad::eOk);
  EXPECT_EQ(sd.height(), 4.5);
}

}  // namespace band_style_base_test

namespace band_style_base_test {

// A null drawing passes the plan-view test (a null drawing is no viewport
// drawing), so the border would be drawn through it: nothing is drawn and
// the marker and lists are left alone.
TEST_F(BandStyleBase, NullDrawingPassesThePlanViewTestAndDrawsNoBorder) {
  KxDbProfileViewBandStyle style;
  ASSERT_NE(style.isView2D(nullptr), 0);
  KxDbProfileView view;
  KxRsProfileViewBand band(KxRsProfileViewBand::kViolationControl);
  int marker = 5;
  ZcArray<ZcGePoint2d> starts, ends;
  style.drawBandBorder(nullptr, &view, &band, ZcGePoint2d(100, 20), ZcGePoint2d(300, 28), marker, starts, ends);
  EXPECT_EQ(marker, 5);
  EXPECT_TRUE(starts.isEmpty());
  EXPECT_TRUE(ends.isEmpty());
}

}  // namespace band_style_base_test
