// The profile view's grips against the corners of its own mapping, the range
// stretches they make, and its label sub-entities: markers, paths and erase.
#include "GripGlyphTesting.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewPrivate.h"
#include "KxDbProfileViewLabel.h"
#include "KxDbProfileViewStyle.h"

#include <appearance/KxStNoValue.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/SubentId.h>
#include <ge/Matrix3d.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <primitives/KxObGrips.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

class PvGripTest : public pfkit::ModuleTest {
protected:
  ZcDbDatabase db{true};
};

// Owns the grip data that getGripPoints hands out and frees it at scope end. Copying one would
// delete the same pointers twice, so it is kept as a local. The records behind appData are counted
// by the view, so kind() has to be asked before the view is told that its grips are to be deleted.
struct PvGrips {
  ZcDbGripDataPtrArray grips;
  ~PvGrips() {
    for (ZcDbGripData* g : grips) delete g;
  }
  int kind(int i) const { return kxpvGripRecordKind(grips[i]->appData()); }
};

// Compares x and y to 1e-9 and leaves z out.
void PvExpectAt(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
}

// The grips come in a fixed order: position, end station at the low elevation, start at the high
// one, end at the high one. Reversing the graph keeps that order and changes the kinds, because
// the end station then lies on the left.
TEST_F(PvGripTest, KindsAtTheCornersNormalAndReversed) {
  auto* style = new KxDbProfileViewStyle();
  style->setGraphDirection(KxPf::kGraphReversed);
  ZcDbObjectId reversedStyle;
  ASSERT_EQ(db.addZcDbObject(reversedStyle, style), Zcad::eOk);
  style->close();
  for (int reversed : {0, 1}) {
    SCOPED_TRACE(reversed);
    KxDbProfileView view;
    view.setPosition(ZcGePoint3d(10, 20, 0));
    view.setStationElevation(100, 50, 600, 90);
    if (reversed != 0) view.setStyleId(reversedStyle);
    PvGrips g;
    ASSERT_EQ(view.getGripPoints(g.grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    ASSERT_EQ(g.grips.length(), 4);
    // Indexed by reversed, then by grip. Grip 1 at station 600, elevation 50 is kind 2 on a normal
    // graph and kind 1 on a reversed one.
    const int expected[2][4] = {{0, 2, 3, 6}, {0, 1, 4, 5}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.kind(i), expected[reversed][i]);
    PvExpectAt(g.grips[0]->gripPoint(), ZcGePoint3d(10, 20, 0));
    PvExpectAt(g.grips[1]->gripPoint(), view.transToAcad(600, 50, 0));
    PvExpectAt(g.grips[2]->gripPoint(), view.transToAcad(100, 90, 0));
    PvExpectAt(g.grips[3]->gripPoint(), view.transToAcad(600, 90, 0));
    // One record for each grip handed out; the status call below must drop them, or they would
    // pile up with each selection.
    EXPECT_EQ(kxpvGripRecordCount(view), 4);
    view.gripStatus(ZcDb::kGripsToBeDeleted);
    EXPECT_EQ(kxpvGripRecordCount(view), 0);
  }
}

// Each view grip draws the glyph of its kind: corners by the corner they
// stand at, the position as a square.
TEST_F(PvGripTest, GlyphsOfTheViewGrips) {
  auto* style = new KxDbProfileViewStyle();
  style->setGraphDirection(KxPf::kGraphReversed);
  ZcDbObjectId reversedStyle;
  ASSERT_EQ(db.addZcDbObject(reversedStyle, style), Zcad::eOk);
  style->close();
  // kinds 0, 2, 3, 6 and 0, 1, 4, 5: shapes square, lower right, upper left,
  // upper right; square, lower left, upper right, upper left.
  const int shapes[2][4] = {{0, 10, 7, 9}, {0, 8, 9, 7}};
  for (int reversed : {0, 1}) {
    SCOPED_TRACE(reversed);
    KxDbProfileView view;
    view.setStationElevation(100, 50, 600, 90);
    if (reversed != 0) view.setStyleId(reversedStyle);
    PvGrips g;
    ASSERT_EQ(view.getGripPoints(g.grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      kxp::RecordingDraw rec;
      // The callback is called directly with a grip size of 2.0, the same size that the expected
      // glyph is built with.
      EXPECT_TRUE(g.grips[i]->worldDraw()(g.grips[i], &rec, ZcDbObjectId::kNull, ZcDbGripOperations::kWarmGrip,
                                          nullptr, 2.0));
      // Room for the largest glyph expected here; the helper returns how many of the four points
      // it filled.
      ZcGePoint3d want[4];
      const int n = prtest::GripGlyphPoints(shapes[reversed][i], g.grips[i]->gripPoint(), 2.0, ZcGeVector2d(1, 0), want);
      ASSERT_GT(n, 0);
      const kxp::RecordedCall* drawn = nullptr;
      // Calls that carry no points are passed over, and the null test keeps the first one that
      // does, although the loop runs on to the end.
      for (const kxp::RecordedCall& call : rec.calls())
        if (drawn == nullptr && !call.points.empty()) drawn = &call;
      ASSERT_NE(drawn, nullptr);
      // The drawing may hold more points than the glyph's n, so the first n are compared and the
      // rest ignored.
      ASSERT_GE(static_cast<int>(drawn->points.size()), n);
      for (int k = 0; k < n; ++k) PvExpectAt(drawn->points[k], want[k]);
    }
  }
}

// Every view grip carries the view's callbacks; hot grip, hover and right
// click answer plain success and leave the view and its records as they were.
TEST_F(PvGripTest, GripCallbacksAnswerSuccessAndChangeNothing) {
  KxDbProfileView view;
  view.setPosition(ZcGePoint3d(10, 20, 0));
  view.setStationElevation(100, 50, 600, 90);
  PvGrips g;
  ASSERT_EQ(view.getGripPoints(g.grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  // Each callback is asserted to be set before anything is called through it, since calling a null
  // pointer would end the whole test run. The two draw callbacks are checked for presence but not
  // called here.
  for (ZcDbGripData* grip : g.grips) {
    ASSERT_NE(grip->hotGripFunc(), nullptr);
    ASSERT_NE(grip->hoverFunc(), nullptr);
    ASSERT_NE(grip->rtClk(), nullptr);
    ASSERT_NE(grip->viewportDraw(), nullptr);
    ASSERT_NE(grip->gripOpStatFunc(), nullptr);
    ASSERT_NE(grip->toolTipFunc(), nullptr);
    ASSERT_NE(grip->worldDraw(), nullptr);
    EXPECT_EQ(grip->hotGripFunc()(grip, ZcDbObjectId::kNull, 0), ZcDbGripOperations::eOk);
    EXPECT_EQ(grip->hoverFunc()(grip, ZcDbObjectId::kNull, 0), ZcDbGripOperations::eOk);
    grip->gripOpStatFunc()(grip, ZcDbObjectId::kNull, ZcDbGripOperations::kGripEnd);
    // A null tip means that the grip has no text of its own to show.
    EXPECT_EQ(grip->toolTipFunc()(grip), nullptr);
  }
  ZcDbGripDataArray hot;
  ZcDbObjectIdArray entities;
  // The right click takes menu name, menu and pick by reference. They start as null, so the checks
  // after the call show that it filled none of them.
  wchar_t* menuName = nullptr;
  HMENU menu = nullptr;
  ContextMenuItemIndexPtr pick = nullptr;
  EXPECT_EQ(g.grips[1]->rtClk()(hot, entities, menuName, menu, pick), ZcDbGripOperations::eOk);
  EXPECT_EQ(menuName, nullptr);
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(pick, nullptr);
  // Read after every callback has run, so a change made by any of them would show here.
  PvExpectAt(view.position(), ZcGePoint3d(10, 20, 0));
  EXPECT_EQ(view.endStation(), 600);
  EXPECT_EQ(view.endElevation(), 90);
  EXPECT_EQ(kxpvGripRecordCount(view), 4);
  EXPECT_EQ(g.kind(1), 2);
}

TEST_F(PvGripTest, StretchesKeepTheRangeUpright) {
  KxDbProfileView view;
  view.setPosition(ZcGePoint3d(0, 0, 0));
  view.setStationElevation(100, 50, 600, 90);
  // Both flags start set, so the test can see that a stretch clears the flag of the direction it
  // changes and leaves the other.
  view.setStationDynamic(1);
  view.setElevationDynamic(1);
  PvGrips g;
  ASSERT_EQ(view.getGripPoints(g.grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  // A drag hands over the grip's record and an offset in drawing units, not a target point. A
  // failed ASSERT inside the lambda leaves the lambda alone, and the test goes on.
  const auto drag = [&](int grip, const ZcGeVector3d& offset) {
    ZcDbVoidPtrArray records;
    records.append(g.grips[grip]->appData());
    ASSERT_EQ(view.moveGripPointsAt(records, offset, 0), Zcad::eOk);
  };
  // The end grip dragged before the start: the end stays, the flag clears.
  const double width = view.transToAcad(600, 50, 0).x - view.transToAcad(100, 50, 0).x;
  drag(1, ZcGeVector3d(-2 * width, 0, 0));
  EXPECT_EQ(view.endStation(), 600);
  EXPECT_EQ(view.isStationDynamic(), 0);
  EXPECT_EQ(view.isElevationDynamic(), 1);
  // The corner grip moves both ends by the mapped offset.
  const ZcGePoint3d corner = view.transToAcad(600, 90, 0);
  // Station 700 and elevation 110 lie outside the present range, but the mapping carries on past
  // it, so the difference of the two points is the offset for 100 stations and 20 elevation units.
  const ZcGePoint3d target = view.transToAcad(700, 110, 0);
  drag(3, target - corner);
  EXPECT_NEAR(view.endStation(), 700, 1e-9);
  EXPECT_NEAR(view.endElevation(), 110, 1e-9);
  // The station flag was cleared by the first drag; the corner changes the elevation as well, so
  // now this one goes too.
  EXPECT_EQ(view.isElevationDynamic(), 0);
  // The position grip moves the view by the plain offset, from (0, 0) to (5, 7). Its record still
  // serves after the range has changed.
  drag(0, ZcGeVector3d(5, 7, 0));
  PvExpectAt(view.position(), ZcGePoint3d(5, 7, 0));
}

// A label is named by a negative marker: position i in the label set is marker -(i + 1). The test
// goes from marker to path and back, then erases through paths.
TEST_F(PvGripTest, LabelPathsMarkersAndErase) {
  auto* view = new KxDbProfileView();
  const ZcDbObjectId viewId = kxp::testing::AppendToModelSpace(&db, view, false);
  ZcDbObjectId labels[3];
  for (ZcDbObjectId& id : labels) {
    auto* label = new KxDbProfileViewLabel();
    id = kxp::testing::AppendToModelSpace(&db, label, false);
    label->close();
    // The order of appending fixes the markers: these three become -1, -2 and -3.
    view->labelSet().append(id);
  }
  int count = -1;
  ZcDbFullSubentPath* paths = nullptr;
  struct Pick {
    ZcDb::SubentType type;
    Adesk::GsMarker marker;
    Zcad::ErrorStatus status;
  };
  // With three labels, 0 and 5 name none. INT32_MIN has no positive counterpart in 32 bits, so it
  // must be refused before it is negated into an index. A valid marker with the wrong subentity
  // type gets its own status.
  const Pick picks[] = {{ZcDb::kClassSubentType, -1, Zcad::eOk},
                        {ZcDb::kClassSubentType, 0, Zcad::eInvalidIndex},
                        {ZcDb::kClassSubentType, 5, Zcad::eInvalidIndex},
                        {ZcDb::kClassSubentType, INT32_MIN, Zcad::eInvalidIndex},
                        {ZcDb::kEdgeSubentType, -1, Zcad::eWrongSubentityType}};
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.marker);
    EXPECT_EQ(view->getSubentPathsAtGsMarker(p.type, p.marker, ZcGePoint3d(), ZcGeMatrix3d(), count, paths), p.status);
    // count still holds the value of the round before, so a refused call has to set it to 0
    // itself.
    EXPECT_EQ(count, p.status == Zcad::eOk ? 1 : 0);
    if (paths != nullptr) {
      // The path keeps the marker unchanged as its index, which is what lets the call below turn
      // it back into the same marker.
      EXPECT_EQ(paths[0].subentId().index(), p.marker);
      EXPECT_EQ(paths[0].objectIds()[0], viewId);
      ZcArray<Adesk::GsMarker> markers;
      EXPECT_EQ(view->getGsMarkersAtSubentPath(paths[0], markers), Zcad::eOk);
      ASSERT_EQ(markers.length(), 1);
      EXPECT_EQ(markers[0], p.marker);
      // The array belongs to the caller. The pointer is cleared so that the next round's null test
      // does not see freed memory.
      delete[] paths;
      paths = nullptr;
    }
  }

  // Markers -1 and -3 name labels 0 and 2; the higher goes first so the
  // lower position still names its label.
  ZcDbFullSubentPathArray doomed;
  doomed.append(ZcDbFullSubentPath(viewId, ZcDb::kClassSubentType, -1));
  doomed.append(ZcDbFullSubentPath(viewId, ZcDb::kClassSubentType, 0));  // ignored
  doomed.append(ZcDbFullSubentPath(viewId, ZcDb::kClassSubentType, -3));
  ASSERT_EQ(view->deleteSubentPaths(doomed), Zcad::eOk);
  // Had -1 been erased first, the old label 2 would have moved to position 1 and -3 would name
  // nothing, leaving two labels.
  ASSERT_EQ(view->labelSet().count(), 1);
  EXPECT_EQ(view->labelSet().at(0), labels[1]);
  view->close();
  for (int i = 0; i < 3; ++i) {
    ZcDbObject* obj = nullptr;
    // The last argument allows erased objects to be opened; two of the three labels are erased by
    // now.
    EXPECT_EQ(zcdbOpenObject(obj, labels[i], ZcDb::kForRead, true), Zcad::eOk);
    EXPECT_EQ(obj->isErased(), i != 1);
    obj->close();
  }
}

TEST_F(PvGripTest, ViewOutsideTheSpacesAnswersNoPath) {
  auto* view = new KxDbProfileView();
  ZcDbObjectId id;
  ASSERT_EQ(db.addZcDbObject(id, view), Zcad::eOk);  // owned by the database, not a space
  // The block table is not a space, so the view has no place from which a path could be built,
  // even for a valid marker type.
  view->setOwnerId(db.blockTableId());
  int count = -1;
  ZcDbFullSubentPath* paths = nullptr;
  EXPECT_EQ(view->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -1, ZcGePoint3d(), ZcGeMatrix3d(), count, paths),
            Zcad::eInvalidInput);
  // count began at -1, so the failing call has reset it, and with a null array there is nothing
  // for the caller to free.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(paths, nullptr);
  view->close();
}

// Drags one label through its own grips and reads the placement back after each: swap, refusal
// outside the view, and the same on a broken grid, where the allowed elevations depend on the
// station.
TEST_F(PvGripTest, LabelGripsSwapAndStayInsideTheView) {
  auto* view = new KxDbProfileView();
  view->setStationElevation(0, 0, 500, 50);
  const ZcDbObjectId viewId = kxp::testing::AppendToModelSpace(&db, view, false);
  auto* label = new KxDbProfileViewLabel(ZcDbObjectId(), ZcGePoint2d(100, 10), ZcGePoint2d(150, 12), viewId);
  const ZcDbObjectId labelId = kxp::testing::AppendToModelSpace(&db, label, false);
  label->close();
  view->labelSet().append(labelId);
  const ZcDbFullSubentPath path(viewId, ZcDb::kClassSubentType, -1);
  PvGrips g;
  ASSERT_EQ(view->getGripPointsAtSubentPath(path, g.grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(g.grips.length(), 3);
  // The order is start, whole label, end, as kinds 9, 10 and 11.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.kind(i), 9 + i);
  PvExpectAt(g.grips[0]->gripPoint(), view->transToAcad(100, 10, 1));
  PvExpectAt(g.grips[2]->gripPoint(), view->transToAcad(150, 12, 1));
  // Label grip records are counted apart from the view's own.
  EXPECT_EQ(kxpvSubentGripRecordCount(*view), 3);
  // Marker -2 would be the second label, and the set holds one.
  ZcDbFullSubentPath outside(viewId, ZcDb::kClassSubentType, -2);
  PvGrips none;
  EXPECT_NE(view->getGripPointsAtSubentPath(outside, none.grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);

  // Opens the label afresh each time, so the values read are those the view has written to the
  // database object, and closes it so the next drag can write.
  const auto points = [&]() {
    KxDbProfileViewLabel* l = nullptr;
    EXPECT_EQ(zcdbOpenObject(l, labelId, ZcDb::kForRead), Zcad::eOk);
    const std::pair<ZcGePoint2d, ZcGePoint2d> p(l->placement().startPoint(), l->placement().endPoint());
    l->close();
    return p;
  };
  // The offset is the difference of two mapped points, so it depends on the view's scale and
  // faults at the time of the call. times repeats the same record in one call.
  const auto drag = [&](int grip, const ZcGePoint2d& to, const ZcGePoint2d& from, int times) {
    ZcDbVoidPtrArray records;
    for (int k = 0; k < times; ++k) records.append(g.grips[grip]->appData());
    ZcDbFullSubentPathArray paths;
    paths.append(path);
    ASSERT_EQ(view->moveGripPointsAtSubentPaths(paths, records, view->transToAcad(to, 1) - view->transToAcad(from, 1), 0),
              Zcad::eOk);
  };
  // The start dragged past the end (the record given twice acts once): the
  // points swap so that the start stays first.
  drag(0, ZcGePoint2d(200, 11), ZcGePoint2d(100, 10), 2);
  // The start went to (200, 11) while the end stood at (150, 12), so the old end is now the start
  // and the dragged point is the end.
  auto [s, e] = points();
  EXPECT_NEAR(s.x, 150, 1e-9);
  EXPECT_NEAR(e.x, 200, 1e-9);
  EXPECT_NEAR(e.y, 11, 1e-9);
  // A label may not leave a view that clips its labels.
  drag(2, ZcGePoint2d(900, 12), ZcGePoint2d(150, 12), 1);
  // A move of 750 stations takes the end past station 500. The call still answers eOk, but the
  // placement stays as it was.
  std::tie(s, e) = points();
  EXPECT_NEAR(s.x, 150, 1e-9);
  EXPECT_NEAR(e.x, 200, 1e-9);
  // A broken grid: the part from 250 on shows elevations 30..80, so 70 lies
  // inside it there and outside the part before it.
  ZcArray<ZcGePoint2d> faults;
  // The entry without values stands for the part before the first fault, which keeps the view's
  // own elevations.
  faults.append(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
  faults.append(ZcGePoint2d(250, 30));
  kxpvSetFaults(*view, faults, ZcDbObjectIdArray());
  view->setUseFaults(1);
  // The view is 50 high, so from the fault elevation 30 the second part reaches 80. The end
  // crosses the fault in this drag and is judged by the part it lands in.
  drag(2, ZcGePoint2d(300, 70), ZcGePoint2d(200, 11), 1);
  std::tie(s, e) = points();
  EXPECT_NEAR(e.x, 300, 1e-9);
  EXPECT_NEAR(e.y, 70, 1e-9);
  // Station 200 lies before the fault, where elevations run 0..50; 70 is outside, so the end stays
  // at 300.
  drag(2, ZcGePoint2d(200, 70), ZcGePoint2d(300, 70), 1);
  std::tie(s, e) = points();
  EXPECT_NEAR(e.x, 300, 1e-9);
  view->subentGripStatus(ZcDb::kGripsToBeDeleted, path);
  EXPECT_EQ(kxpvSubentGripRecordCount(*view), 0);
  view->close();
}

// A label dragged in a view of zero scale that does not clip its labels:
// the converted point is infinite, and the label keeps its placement.
TEST_F(PvGripTest, LabelDragInAViewOfZeroScaleKeepsThePlacement) {
  auto* view = new KxDbProfileView();
  view->setStationElevation(0, 0, 500, 50);
  // Without clipping, the range check does not turn the drag away, so the conversion itself has to
  // deal with the zero scale.
  view->setClipLabels(0);
  const ZcDbObjectId viewId = kxp::testing::AppendToModelSpace(&db, view, false);
  auto* label = new KxDbProfileViewLabel(ZcDbObjectId(), ZcGePoint2d(100, 10), ZcGePoint2d(150, 12), viewId);
  const ZcDbObjectId labelId = kxp::testing::AppendToModelSpace(&db, label, false);
  label->close();
  view->labelSet().append(labelId);
  const ZcDbFullSubentPath path(viewId, ZcDb::kClassSubentType, -1);
  PvGrips g;
  ASSERT_EQ(view->getGripPointsAtSubentPath(path, g.grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(g.grips.length(), 3);
  // Set after the grips were taken, so their points are finite and just the drag meets the zero
  // scale.
  view->setScale(0, 0, 1);
  for (int grip = 0; grip < 3; ++grip) {  // kinds 9 (start), 10 (whole), 11 (end)
    ZcDbVoidPtrArray records;
    records.append(g.grips[grip]->appData());
    ZcDbFullSubentPathArray paths;
    paths.append(path);
    // Success is reported even though nothing moves; an infinite point stored in the label would
    // be lasting damage.
    ASSERT_EQ(view->moveGripPointsAtSubentPaths(paths, records, ZcGeVector3d(10, 10, 0), 0), Zcad::eOk);
    KxDbProfileViewLabel* l = nullptr;
    ASSERT_EQ(zcdbOpenObject(l, labelId, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(l->placement().startPoint(), ZcGePoint2d(100, 10)) << grip;
    EXPECT_EQ(l->placement().endPoint(), ZcGePoint2d(150, 12)) << grip;
    l->close();
  }
  view->subentGripStatus(ZcDb::kGripsToBeDeleted, path);
  view->close();
}

TEST_F(PvGripTest, MarkedLinesCrossLinesAndEachOther) {
  KxDbProfileView view;
  view.setStationElevation(0, 0, 500, 50);
  // The view draws through its style: one with its axes and grids shown.
  auto* style = new KxDbProfileViewStyle();
  // Turns on the 38 display components, so the drawing below produces lines to intersect.
  for (int i = 0; i < 38; ++i) style->displayStyle2dAt(i)->setVisible(1);
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  view.setStyleId(styleId);
  kxp::RecordingDraw rec;
  view.worldDraw(&rec);  // in plan view it asks for the viewport draw as well
  // These refer to arrays the view fills while drawing, so they are empty until worldDraw has run.
  // Marker m stands for index m - 1.
  const ZcArray<ZcGePoint2d>& starts = kxpvMarkerSegmentStarts(view);
  const ZcArray<ZcGePoint2d>& ends = kxpvMarkerSegmentEnds(view);
  ASSERT_GE(starts.length(), 2);
  ZcGePoint3dArray points;
  EXPECT_EQ(view.intersectWith(nullptr, ZcDb::kOnBothOperands, points, 1, 1), Zcad::eNullEntityPointer);
  // Markers count from 1, so 0 and one past the last line are both out of range.
  EXPECT_EQ(view.intersectWith(&view, ZcDb::kOnBothOperands, points, 0, 1), Zcad::eNotImplementedYet);
  EXPECT_EQ(view.intersectWith(&view, ZcDb::kOnBothOperands, points, starts.length() + 1, 1),
            Zcad::eNotImplementedYet);
  // With the view itself: line 1 against every other stored line; each
  // crossing lies on line 1 and on some other line.
  ASSERT_EQ(view.intersectWith(&view, ZcDb::kOnBothOperands, points, 1, 1), Zcad::eOk);
  // Without this the loop below would pass on an empty result.
  ASSERT_FALSE(points.isEmpty());
  const ZcGeLineSeg2d first(starts[0], ends[0]);
  ZcGeTol tol;
  tol.setEqualPoint(1e-6);
  for (const ZcGePoint3d& p : points) {
    const ZcGePoint2d q(p.x, p.y);
    EXPECT_TRUE(first.isOn(q, tol));
    bool onOther = false;
    for (int k = 1; k < starts.length(); ++k)
      onOther = onOther || ZcGeLineSeg2d(starts[k], ends[k]).isOn(q, tol);
    EXPECT_TRUE(onOther);
  }
  // A host line across the middle of line 1 crosses it there.
  const ZcGePoint2d mid((starts[0].x + ends[0].x) / 2, (starts[0].y + ends[0].y) / 2);
  const ZcGeVector2d across = (ends[0] - starts[0]).perpVector();
  ZcDbLine host(ZcGePoint3d(mid.x - across.x, mid.y - across.y, 0), ZcGePoint3d(mid.x + across.x, mid.y + across.y, 0));
  ZcGePoint3dArray crossing;
  ASSERT_EQ(view.intersectWith(&host, ZcDb::kOnBothOperands, crossing, 1, 1), Zcad::eOk);
  ASSERT_EQ(crossing.length(), 1);
  PvExpectAt(crossing[0], ZcGePoint3d(mid.x, mid.y, 0));
}

}  // namespace
