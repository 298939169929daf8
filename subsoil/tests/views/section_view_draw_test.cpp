// Drawing of the geology section view: bands laid out from the frame
// outward, the full bound over them, the drawn segments as the markers
// handed out, drag and model views, styles that do not open.
#include "GeologyTestSupport.h"

#include "KxDbGeologySectionView.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxDbGeologySectionViewBandStyle.h"
#include "KxDbGeologySectionViewStyle.h"

#include <gi/RecordingDraw.h>

#include <cmath>
#include <set>

namespace {

class GeologySectionViewDrawing : public gotest::Drawing {
protected:
  ZcDbObjectId BandStyle(double height) {
    auto* style = new KxDbGeologySectionViewBandStyleSection();
    style->setHeight(height);
    return Add(style);
  }
  KxRsGeologySectionViewBand* Band(double height, double gap) {
    auto* band = new KxRsGeologySectionViewBand(KxRsGeologySectionViewBand::kSectionData);
    band->setStyle(BandStyle(height));
    band->setGap(gap);
    return band;
  }
};

ZcGePoint2d GsvdLow(const ZcGeBoundBlock2d& box) {
  ZcGePoint2d lo, hi;
  box.getMinMaxPoints(lo, hi);
  return lo;
}
ZcGePoint2d GsvdHigh(const ZcGeBoundBlock2d& box) {
  ZcGePoint2d lo, hi;
  box.getMinMaxPoints(lo, hi);
  return hi;
}

TEST_F(GeologySectionViewDrawing, BandsAreLaidOutFromTheFrameOutward) {
  KxDbGeologySectionView view;
  EXPECT_TRUE(view.acadBoundFull().isEqualTo(view.acadBound()));
  view.bandSet().bandBottomAppend(Band(10, 5));
  view.bandSet().bandBottomAppend(Band(20, 0));
  view.bandSet().bandTopAppend(Band(10, 5));
  view.bandSet().bandTopAppend(Band(4, 1));
  struct Case {
    KxRsGeologySectionViewBand* band;
    double bottom, top;
  };
  for (const Case c : {Case{view.bandSet().bandBottomAt(0), -15, -5}, Case{view.bandSet().bandBottomAt(1), -35, -15},
                       Case{view.bandSet().bandTopAt(0), 55, 65}, Case{view.bandSet().bandTopAt(1), 66, 70}}) {
    const ZcGeBoundBlock2d box = c.band->acadBound();
    EXPECT_DOUBLE_EQ(GsvdLow(box).y, c.bottom);
    EXPECT_DOUBLE_EQ(GsvdHigh(box).y, c.top);
    EXPECT_DOUBLE_EQ(GsvdLow(box).x, 0);
    EXPECT_DOUBLE_EQ(GsvdHigh(box).x, 1000);
    EXPECT_DOUBLE_EQ(c.band->bottom(), c.bottom);
  }
  const ZcGeBoundBlock2d full = view.acadBoundFull();
  EXPECT_DOUBLE_EQ(GsvdLow(full).y, -35);
  EXPECT_DOUBLE_EQ(GsvdHigh(full).y, 70);
  // A band whose style is gone takes only its gap.
  auto* lost = new KxRsGeologySectionViewBand(KxRsGeologySectionViewBand::kSectionData);
  lost->setGap(2);
  view.bandSet().bandBottomAppend(lost);
  EXPECT_DOUBLE_EQ(lost->bottom(), -37);
}

TEST_F(GeologySectionViewDrawing, DrawnSegmentsAreTheMarkersHandedOut) {
  auto* view = new KxDbGeologySectionView();
  view->setStyleId(Add(new KxDbGeologySectionViewStyle()));
  view->bandSet().bandBottomAppend(Band(10, 5));
  auto* lost = new KxRsGeologySectionViewBand(KxRsGeologySectionViewBand::kSectionData);
  view->bandSet().bandBottomAppend(lost);  // skipped, never a host stop
  const ZcDbObjectId id = Append(view);
  ASSERT_EQ(zcdbOpenObject(view, id, ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(view->worldDraw(&rec));
  std::set<long> markers;
  for (const auto* call : rec.callsOf(kxp::GiCall::Polyline))
    if (call->traits.selectionMarker > 0) markers.insert(static_cast<long>(call->traits.selectionMarker));
  const int drawn = view->segmentStarts().length();
  ASSERT_GT(drawn, 0);
  EXPECT_EQ(view->segmentEnds().length(), drawn);
  EXPECT_EQ(static_cast<int>(markers.size()), drawn);
  EXPECT_EQ(*markers.rbegin(), drawn);
  // The band's border is among them: its bottom edge at y = -15.
  bool bandEdge = false;
  for (int i = 0; i < drawn; ++i)
    bandEdge = bandEdge || (view->segmentStarts()[i].y == -15 && view->segmentEnds()[i].y == -15);
  EXPECT_TRUE(bandEdge);
  // While dragged: the frame without the bands.
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  ASSERT_TRUE(view->worldDraw(&drag));
  EXPECT_LT(view->segmentStarts().length(), drawn);
  EXPECT_GT(view->segmentStarts().length(), 0);
  // A model view draws nothing and keeps no segments.
  kxp::RecordingDraw model;
  model.setRegenType(ZcGiRegenType(3));
  ASSERT_TRUE(view->worldDraw(&model));
  EXPECT_TRUE(model.callsOf(kxp::GiCall::Polyline).empty());
  EXPECT_EQ(view->segmentStarts().length(), 0);
  view->close();

  KxDbGeologySectionView plain;
  kxp::RecordingDraw none;
  EXPECT_FALSE(plain.worldDraw(&none));
}

}  // namespace

namespace {

class GeologySectionViewTicks : public gotest::Drawing {};

// The frame of a real view through its view style: ticks from the range
// start (101.3, 111.3, 121.3 on the left axis), and a bounded number of
// ticks over a huge range.
TEST_F(GeologySectionViewTicks, TicksStartAtTheRangeAndStayBounded) {
  auto* view = new KxDbGeologySectionView();
  view->setStyleId(Add(new KxDbGeologySectionViewStyle()));
  view->setStationElevation(0, 101.3, 300, 125);
  const ZcDbObjectId id = Append(view);
  ASSERT_EQ(zcdbOpenObject(view, id, ZcDb::kForWrite), Zcad::eOk);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(view->worldDraw(&rec));
  std::set<double> leftTicks;
  for (int i = 0; i < view->segmentStarts().length(); ++i) {
    const ZcGePoint2d a = view->segmentStarts()[i], b = view->segmentEnds()[i];
    // Ticks run across the axis line at x = 0.
    if (a.y == b.y && a.x < 0 && b.x > 0 && b.x < 5) leftTicks.insert(std::round(a.y * 1000) / 1000);
  }
  for (const double y : {0.0, 10.0, 20.0}) EXPECT_TRUE(leftTicks.count(y)) << y;  // 101.3, 111.3, 121.3
  EXPECT_FALSE(leftTicks.count(-1.3));  // not at multiples of the interval (100)
  view->setStationElevation(0, 0, 1e12, 1e9);
  kxp::RecordingDraw huge;
  ASSERT_TRUE(view->worldDraw(&huge));
  EXPECT_LE(view->segmentStarts().length(), 4 * 2 * KxDbGeologySectionViewStyle::kMaxTicks + 4);
  view->close();
}

}  // namespace
