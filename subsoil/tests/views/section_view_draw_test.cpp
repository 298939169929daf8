// Drawing of the geology section view: bands laid out from the frame
// outward, the full bound over them, the drawn segments as the markers
// handed out, drag and model views, styles that do not open.
#include "GeologySectionViewTesting.h"
#include "GeologyTestSupport.h"

#include "KxDbGeologySectionView.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxDbGeologySectionViewBandStyle.h"
#include "KxDbGeologySectionViewStyle.h"

#include <dbent/Point.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <set>
#include <vector>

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
  const int drawn = KxDbGeologySectionViewTesting::starts(*view).length();
  ASSERT_GT(drawn, 0);
  EXPECT_EQ(KxDbGeologySectionViewTesting::ends(*view).length(), drawn);
  EXPECT_EQ(static_cast<int>(markers.size()), drawn);
  EXPECT_EQ(*markers.rbegin(), drawn);
  // The band's border is among them: its bottom edge at y = -15.
  bool bandEdge = false;
  for (int i = 0; i < drawn; ++i)
    bandEdge = bandEdge || (KxDbGeologySectionViewTesting::starts(*view)[i].y == -15 && KxDbGeologySectionViewTesting::ends(*view)[i].y == -15);
  EXPECT_TRUE(bandEdge);
  // While dragged: the frame without the bands.
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  ASSERT_TRUE(view->worldDraw(&drag));
  EXPECT_LT(KxDbGeologySectionViewTesting::starts(*view).length(), drawn);
  EXPECT_GT(KxDbGeologySectionViewTesting::starts(*view).length(), 0);
  // A model view draws nothing and keeps no segments.
  kxp::RecordingDraw model;
  model.setRegenType(ZcGiRegenType(3));
  ASSERT_TRUE(view->worldDraw(&model));
  EXPECT_TRUE(model.callsOf(kxp::GiCall::Polyline).empty());
  EXPECT_EQ(KxDbGeologySectionViewTesting::starts(*view).length(), 0);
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
  for (int i = 0; i < KxDbGeologySectionViewTesting::starts(*view).length(); ++i) {
    const ZcGePoint2d a = KxDbGeologySectionViewTesting::starts(*view)[i], b = KxDbGeologySectionViewTesting::ends(*view)[i];
    // Ticks run across the axis line at x = 0.
    if (a.y == b.y && a.x < 0 && b.x > 0 && b.x < 5) leftTicks.insert(std::round(a.y * 1000) / 1000);
  }
  for (const double y : {0.0, 10.0, 20.0}) EXPECT_TRUE(leftTicks.count(y)) << y;  // 101.3, 111.3, 121.3
  EXPECT_FALSE(leftTicks.count(-1.3));  // not at multiples of the interval (100)
  view->setStationElevation(0, 0, 1e12, 1e9);
  kxp::RecordingDraw huge;
  ASSERT_TRUE(view->worldDraw(&huge));
  EXPECT_LE(KxDbGeologySectionViewTesting::starts(*view).length(), 4 * 2 * KxDbGeologySectionViewStyleTesting::kMaxTicks + 4);
  view->close();
}

}  // namespace

namespace {

class GeologySectionViewSnaps : public gotest::Drawing {};

// Snaps and intersections on the segments of the latest draw. With the
// default style and view the first marked segment is the left axis line
// from (0, 0) to (0, 50); 6 major and 15 minor ticks cross it, and the
// bottom and top axis lines meet its ends.
TEST_F(GeologySectionViewSnaps, SnapsAndCrossingsOnTheDrawnSegments) {
  auto* view = new KxDbGeologySectionView();
  view->setStyleId(Add(new KxDbGeologySectionViewStyle()));
  const ZcDbObjectId id = Append(view);
  ASSERT_EQ(zcdbOpenObject(view, id, ZcDb::kForWrite), Zcad::eOk);
  view->setPosition(ZcGePoint3d(0, 0, 4));
  kxp::RecordingDraw rec;
  ASSERT_TRUE(view->worldDraw(&rec));
  ASSERT_TRUE(KxDbGeologySectionViewTesting::starts(*view)[0].isEqualTo(ZcGePoint2d(0, 0)));
  ASSERT_TRUE(KxDbGeologySectionViewTesting::ends(*view)[0].isEqualTo(ZcGePoint2d(0, 50)));
  const ZcGePoint3d pick(3, 20, 0), last(-7, 35, 0);
  struct Snap {
    int mode;
    Zcad::ErrorStatus es;
    std::vector<ZcGePoint3d> points;
  };
  const Snap snaps[] = {{1, Zcad::eOk, {{0, 0, 0}, {0, 50, 0}}},
                        {2, Zcad::eOk, {{0, 25, 0}}},
                        {7, Zcad::eOk, {{0, 0, 4}}},
                        {8, Zcad::eOk, {{0, 35, 0}}},
                        {10, Zcad::eOk, {{0, 20, 0}}},
                        {3, Zcad::eNotImplementedYet, {}}};
  for (const Snap& snap : snaps) {
    ZcGePoint3dArray points;
    ZcDbIntArray ids;
    EXPECT_EQ(view->getOsnapPoints(ZcDb::OsnapMode(snap.mode), 1, pick, last, ZcGeMatrix3d(), points, ids), snap.es)
        << snap.mode;
    ASSERT_EQ(points.length(), static_cast<int>(snap.points.size())) << snap.mode;
    for (int i = 0; i < points.length(); ++i)
      EXPECT_TRUE(points[i].isEqualTo(snap.points[static_cast<std::size_t>(i)])) << snap.mode;
  }
  // An entity of a class the view does not know: the picked segment against
  // the view's other drawn segments.
  ZcDbPoint other(ZcGePoint3d(500, 500, 0));
  ZcGePoint3dArray crossings;
  ASSERT_EQ(view->intersectWith(&other, ZcDb::kOnBothOperands, crossings, 1, 1), Zcad::eOk);
  EXPECT_EQ(crossings.length(), 6 + 15 + 2);
  for (const ZcGePoint3d& p : crossings) EXPECT_TRUE(std::fabs(p.x) < 1e-9 && p.y > -1e-9 && p.y < 50 + 1e-9);
  ZcGePoint3dArray none;
  EXPECT_EQ(view->intersectWith(nullptr, ZcDb::kOnBothOperands, none, 1, 1), Zcad::eNullEntityPointer);
  EXPECT_EQ(view->intersectWith(&other, ZcDb::kOnBothOperands, none, 0, 1), Zcad::eNotImplementedYet);
  EXPECT_EQ(view->intersectWith(&other, ZcDb::kOnBothOperands, none, KxDbGeologySectionViewTesting::starts(*view).length() + 1, 1),
            Zcad::eNotImplementedYet);
  view->close();
}

}  // namespace
