// A section view drawn in a drawing with the drawing's own styles: the
// frame its view style draws and the segments snaps read, the elevation
// labels its bands draw for the line's named sections, and a view group
// laid out by a group plot style.
#include "CrossCutTestSupport.h"
#include "KxDbGroupPlotStyle.h"
#include "KxDbSectionView.h"
#include "KxDbSampleLine.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyle.h"
#include "KxDbSectionViewGroup.h"
#include "KxDbSectionViewStyle.h"
#include "KxScObjectsApp.h"
#include "KxScStyleManager.h"

#include <appearance/KxDbTreeNode.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

class ViewWiring : public sckit::Drawing {
protected:
  // The drawing's style of a code and name.
  ZcDbObjectId Style(int code, const wchar_t* name) {
    const ZcDbObjectId root = kxscGetApp()->m_styleManager.styleRoot(static_cast<KxSc::StyleType>(code), db);
    Opened<KxDbTreeNode> node(root);
    return node.object != nullptr ? node->at(CString(name)) : ZcDbObjectId::kNull;
  }
  // A line at station 50 with a ground and a design section; a view of it
  // at (100, 50), 2 wide and 1 high per unit, offsets -20..20, elevations
  // 90..110, drawn with the standard view style and no bands.
  void Build() {
    MakeAlignment();
    line = MakeLine(50, L"Л1");
    MakeSection(line, {{-15, 100}, {0, 102}, {15, 101}}, L"Земля");
    MakeSection(line, {{-10, 104}, {10, 104}}, L"Проект");
    viewStyle = Style(KxSc::kViewObjectStyle, L"Стандартный");
    ASSERT_FALSE(viewStyle.isNull());
    auto* view = new KxDbSectionView();
    view->setPosition(ZcGePoint3d(100, 50, 0));
    view->setScale(2, 1);
    view->setOffsetElevation(-20, 20, 90, 110);
    view->setOffsetDynamic(0);
    view->setElevationDynamic(0);
    view->setSampleLineId(line);
    view->setStyleId(viewStyle);
    viewId = Append(view);
  }
  // Appends a bottom data band of a style naming two sections.
  void AddBand(const ZcDbObjectId& style, const wchar_t* code1, const wchar_t* code2) {
    Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
    auto* band = new KxRsSectionViewBand(KxRsSectionViewBand::kSectionData);
    band->setStyle(style);
    band->setSectionCode1(CString(code1));
    band->setSectionCode2(CString(code2));
    view->bandSet().bandBottomAppend(band);
  }
  // Draws the view; the texts drawn and the view's segment count.
  std::vector<kxp::RecordedCall> Draw(int* segments = nullptr) {
    Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
    kxp::RecordingDraw rec;
    EXPECT_TRUE(view->worldDraw(&rec));
    if (segments != nullptr) *segments = view->segmentStarts().length();
    std::vector<kxp::RecordedCall> texts;
    for (const kxp::RecordedCall& call : rec.calls())
      if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) texts.push_back(call);
    return texts;
  }

  ZcDbObjectId line, viewStyle, viewId;
};

TEST_F(ViewWiring, TheStandardStyleDrawsTheFrameThatSnapsRead) {
  Build();
  int segments = 0;
  Draw(&segments);
  ASSERT_GT(segments, 4);
  // The frame: x 100 - 40 to 100 + 40, y 50 to 50 + 20. Every corner is an
  // end snap of some segment the view drew.
  Opened<KxDbSectionView> view(viewId);
  const ZcGeMatrix3d none;
  ZcDbIntArray ids;
  for (const ZcGePoint3d corner : {ZcGePoint3d(60, 50, 0), ZcGePoint3d(140, 50, 0), ZcGePoint3d(60, 70, 0),
                                   ZcGePoint3d(140, 70, 0)}) {
    bool found = false;
    for (int marker = 1; marker <= segments && !found; ++marker) {
      ZcGePoint3dArray points;
      ASSERT_EQ(view->getOsnapPoints(ZcDb::kOsModeEnd, marker, corner, corner, none, points, ids), Zcad::eOk);
      for (int i = 0; i < points.length(); ++i) found = found || points[i].isEqualTo(corner);
    }
    EXPECT_TRUE(found) << corner.x << " " << corner.y;
  }
  // A marker past the drawn segments has no snap.
  ZcGePoint3dArray none2;
  EXPECT_EQ(view->getOsnapPoints(ZcDb::kOsModeEnd, segments + 1, {}, {}, none, none2, ids), Zcad::eNotImplementedYet);
}

TEST_F(ViewWiring, TheGridIsClippedOnlyWhenTheStyleClipsIt) {
  Build();
  ZcDbObjectId ground;
  {
    Opened<KxDbSampleLine> open(line);
    ground = open->sectionAtName(CString(L"Земля"));
  }
  ASSERT_FALSE(ground.isNull());
  auto drawn = [&]() {
    Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
    kxp::RecordingDraw rec;
    EXPECT_TRUE(view->worldDraw(&rec));
    // The grid lines drawn inside a clip boundary.
    int clipped = 0;
    for (const kxp::RecordedCall& call : rec.calls()) clipped += call.kind == kxp::GiCall::PushClipBoundary ? 1 : 0;
    return clipped;
  };
  auto clipFlags = [&](int value) {
    Opened<KxDbSectionViewStyle> style(viewStyle, ZcDb::kForWrite);
    style->setClipVerticalGrid(value);
    style->setClipHorizontalGrid(value);
  };
  // Without a clip section nothing is clipped; with one, the grid lines of
  // a style that clips them are.
  clipFlags(1);
  EXPECT_EQ(drawn(), 0);
  {
    Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
    view->setClipSection(ground);
  }
  EXPECT_GT(drawn(), 0);
  // A style that clips neither grid gets no outline.
  clipFlags(0);
  EXPECT_EQ(drawn(), 0);
}

TEST_F(ViewWiring, BandsLabelTheElevationsOfTheNamedSections) {
  Build();
  const ZcDbObjectId bandStyle = Style(KxSc::kViewBandStyleSection, L"Отметки");
  ASSERT_FALSE(bandStyle.isNull());
  const std::size_t frameTexts = Draw().size();
  AddBand(bandStyle, L"Земля", L"Проект");
  const std::vector<kxp::RecordedCall> all = Draw();
  ASSERT_GT(all.size(), frameTexts);
  // The band's texts lie below the frame (y < 50); each elevation text
  // stands at its point's offset through the view: x = 100 + 2 * offset.
  // The points of the design ("Проект", at -10 and 10) show the ground's
  // elevation there: 100 + 2 * 5 / 15 and 102 - 10 / 15, to two decimals.
  struct Label {
    double offset, elevation;
  };
  const Label expected[] = {{-15, 100}, {0, 102}, {15, 101}, {-10, 100.67}, {10, 101.33}};
  for (const Label& label : expected) {
    const double x = 100 + 2 * label.offset;
    bool found = false;
    for (const kxp::RecordedCall& call : all) {
      if (call.points.empty() || call.points[0].y >= 50) continue;
      if (std::abs(std::wcstod(call.text.c_str(), nullptr) - label.elevation) < 1e-9 &&
          std::abs(call.points[0].x - x) < 3.0)
        found = true;
    }
    EXPECT_TRUE(found) << label.offset << " " << label.elevation;
  }
  // A section code the line does not hold labels nothing of it.
  {
    Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
    view->bandSet().bandBottomAt(0)->setSectionCode1(CString(L"Нет такого"));
    view->bandSet().bandBottomAt(0)->setSectionCode2(CString());
  }
  for (const kxp::RecordedCall& call : Draw())
    if (!call.points.empty() && call.points[0].y < 50) {
      EXPECT_NE(std::wcstod(call.text.c_str(), nullptr), 102.0) << "a ground elevation without its section";
    }
}

TEST_F(ViewWiring, ABandWhoseStyleDoesNotOpenDrawsNothing) {
  Build();
  int before = 0, after = 0;
  const std::size_t texts = Draw(&before).size();
  AddBand(ZcDbObjectId::kNull, L"Земля", L"Проект");
  EXPECT_EQ(Draw(&after).size(), texts);
  EXPECT_EQ(after, before);
  // With the style: its border adds segments.
  {
    Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
    view->bandSet().bandBottomAt(0)->setStyle(Style(KxSc::kViewBandStyleSection, L"Отметки"));
  }
  Draw(&after);
  EXPECT_GT(after, before);
}

TEST_F(ViewWiring, AGroupMovesItsViewsByItsPlotStyle) {
  MakeAlignment(3000.0);
  auto* group = new KxDbSectionViewGroup();
  ZcDbObjectIdArray views;
  for (double station : {1250.0, 380.0, 1020.0, 2100.0}) {
    auto* view = new KxDbSectionView();
    view->setSampleLineId(MakeLine(station));
    view->setOffsetElevation(-20, 20, 0, 20);
    view->setOffsetDynamic(0);
    view->setElevationDynamic(0);
    view->setScale(1, 1);  // 40 by 20
    views.append(Append(view));
    group->viewAppend(views[views.length() - 1]);
  }
  auto* style = new KxDbGroupPlotStyle();
  style->setPlotRule(KxDbGroupPlotStyle::kRowPerKilometre);
  ZcDbObjectId styleId;
  ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  const ZcDbObjectId groupId = Append(group);
  auto positions = [&] {
    std::vector<ZcGePoint3d> at;
    for (const ZcDbObjectId& id : views) {
      Opened<KxDbSectionView> view(id);
      at.push_back(view->position());
    }
    return at;
  };
  const std::vector<ZcGePoint3d> before = positions();
  {
    // Without a plot style the views stay.
    Opened<KxDbSectionViewGroup> open(groupId);
    open->plotViews(ZcGePoint2d(1000, 500), nullptr);
  }
  EXPECT_EQ(positions(), before);
  {
    Opened<KxDbSectionViewGroup> open(groupId, ZcDb::kForWrite);
    open->setGroupPlotStyle(styleId);
  }
  {
    Opened<KxDbSectionViewGroup> open(groupId);
    open->plotViews(ZcGePoint2d(1000, 500), nullptr);
  }
  // Rows (380), (1020, 1250), (2100) from the base: each view's axis 20
  // right of its cell's left, rows 20 high and 5 apart, cells 40 wide and
  // 5 apart.
  const std::vector<ZcGePoint3d> at = positions();
  EXPECT_EQ(at[1], ZcGePoint3d(1020, 500, 0));
  EXPECT_EQ(at[2], ZcGePoint3d(1020, 525, 0));
  EXPECT_EQ(at[0], ZcGePoint3d(1065, 525, 0));
  EXPECT_EQ(at[3], ZcGePoint3d(1020, 550, 0));
}

// Views stacked in one column are measured with their bands (the full
// bound) or by their frames alone; each datum sits on its row's bottom.
TEST_F(ViewWiring, LaidOutViewsAreMeasuredWithOrWithoutTheirBands) {
  MakeAlignment(300.0);
  const ZcDbObjectId bandStyle = Style(KxSc::kViewBandStyleSection, L"Отметки");
  ZcDbObjectIdArray views;
  for (double station : {50.0, 100.0}) {
    auto* view = new KxDbSectionView();
    view->setSampleLineId(MakeLine(station));
    view->setOffsetElevation(-20, 20, 0, 20);
    view->setOffsetDynamic(0);
    view->setElevationDynamic(0);
    view->setScale(1, 1);
    auto* band = new KxRsSectionViewBand(KxRsSectionViewBand::kSectionData);
    band->setStyle(bandStyle);
    view->bandSet().bandBottomAppend(band);
    views.append(Append(view));
  }
  KxDbGroupPlotStyle style;
  style.setPlotRule(KxDbGroupPlotStyle::kColumns);
  style.setInColumnCount(2);
  for (const int bound : {1, 0}) {
    style.setUseBandBound(bound);
    style.plotViews(views, ZcGePoint2d(0, 0), nullptr);
    Opened<KxDbSectionView> first(views[0]);
    Opened<KxDbSectionView> second(views[1]);
    const double full = first->acadBoundFull().getMaxPoint().y - first->acadBoundFull().getMinPoint().y;
    ASSERT_GT(full, 20.0);  // the band adds to the frame's 20
    EXPECT_EQ(first->position(), ZcGePoint3d(20, 0, 0)) << bound;
    EXPECT_EQ(second->position(), ZcGePoint3d(20, (bound != 0 ? full : 20.0) + 5.0, 0)) << bound;
  }
}

}  // namespace
