// The geology section view: frame and anchors, transformation both ways,
// refused ranges and scales, faults and fault pieces, erasing with the
// section line's list, extents and filing.
#include "GeologySectionViewTesting.h"
#include "GeologyTestSupport.h"

#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySectionView.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxRsGeologySectionViewLabelSet.h"

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <dbent/GripData.h>
#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <ge/Matrix3d.h>
#include <rx/testing/AbortCapture.h>
#include <toolkit/KxUtTextHeight.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Checks the section view as a plain object on the stack where geometry, ranges, grips and filing
// are enough, and as a drawing object where ids, ownership or erasing matter. The two helpers
// serve the second kind. Pointers opened by id are closed before another step reopens the same
// object in a conflicting mode, since an object open for write cannot be opened again for read.
class GeologySectionViews : public gotest::Drawing {
protected:
  // Returns the line's id and hands the view's id back through viewId. The view is given its line
  // before it is appended and entered; callers rely on the line's list then holding just this
  // view, at position 0.
  ZcDbObjectId MakeLineWithView(ZcDbObjectId& viewId) {
    const ZcDbObjectId line = Append(new KxDbGeologySampleLine());
    auto* view = new KxDbGeologySectionView();
    view->setSampleLineId(line);
    viewId = Append(view);
    Enter<KxDbGeologySectionView>(viewId);
    return line;
  }
  // Opens the line for read and closes it again, so the count is the stored one. A caller must not
  // hold the line open for write at this point.
  int ViewsOf(const ZcDbObjectId& lineId) {
    KxDbGeologySampleLine* line = nullptr;
    EXPECT_EQ(zcdbOpenObject(line, lineId, ZcDb::kForRead), Zcad::eOk);
    const int n = line->viewCount();
    line->close();
    return n;
  }
};

// A new view covers stations 0 to 2000 and elevations 0 to 50 at scales 0.5 and 1.0, so its frame
// is 2000 × 0.5 = 1000 wide and 50 × 1.0 = 50 high. Placed at (10, 20) it reaches (1010, 70); the
// z of 3 plays no part in the 2d frame.
TEST_F(GeologySectionViews, NewViewFrameAndAnchors) {
  KxDbGeologySectionView view;
  view.setPosition(ZcGePoint3d(10, 20, 3));
  const ZcGeBoundBlock2d frame = view.acadBound();
  ZcGePoint2d lo, hi;
  frame.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(lo.isEqualTo(ZcGePoint2d(10, 20)));
  EXPECT_TRUE(hi.isEqualTo(ZcGePoint2d(1010, 70)));
  // The anchors against the corners of a 1000 x 50 frame at (10, 20).
  const ZcGePoint2d ll(10, 20), lr(1010, 20), ul(10, 70), ur(1010, 70), c(510, 45);
  // Indexed by the enum's numeric value. Entries 0 to 2 are the lower-left corner, the centre and
  // the upper-right corner; entries 3 to 11 go through the nine frame points row by row, from the
  // upper left to the lower right. Reordering the enum would break this table.
  const ZcGePoint2d expected[12] = {ll, c, ur, ul, ZcGePoint2d(510, 70), ur, ZcGePoint2d(10, 45), c,
                                    ZcGePoint2d(1010, 45), ll, ZcGePoint2d(510, 20), lr};
  for (int a = 0; a < 12; ++a)
    EXPECT_TRUE(view.acadLocationPoint(static_cast<KxSt::AnchorLocationType>(a)).isEqualTo(expected[a])) << a;
  // One past the last anchor gives the origin, not a point relative to the frame at (10, 20).
  EXPECT_EQ(view.acadLocationPoint(static_cast<KxSt::AnchorLocationType>(12)), ZcGePoint2d(0, 0));
  EXPECT_EQ(view.type(), KxSt::kGeologySectionView);
  EXPECT_EQ(view.showGeology(), 1);
  EXPECT_EQ(view.objectTypeName(), CString(L"Окно разреза"));
}

TEST_F(GeologySectionViews, TransformationAndItsInverseAreIdentity) {
  struct Case {
    double sh, sv, x, y, s0, z0;
  };
  // The cases mix very small and large scales, negative positions and a range start other than
  // zero, so a swapped scale or a forgotten offset shows up. In the last one, the point 123.456
  // past station -300 is drawn at x = 12.5 + 123.456 × 7.25 = 907.556.
  for (const Case c : {Case{0.5, 1.0, 0, 0, 0, 0}, Case{0.001, 250.0, -1e5, 3e4, 1234.5, -80},
                       Case{7.25, 0.1, 12.5, -4, -300, 120}}) {
    KxDbGeologySectionView view;
    ASSERT_TRUE(view.setScale(c.sh, c.sv));
    view.setPosition(ZcGePoint3d(c.x, c.y, 9));
    view.setStationElevation(c.s0, c.z0, c.s0 + 500, c.z0 + 40);
    // The last point lies outside the range in all three cases: the transformation extends past
    // the frame and does not clamp.
    for (const ZcGePoint2d p : {ZcGePoint2d(c.s0, c.z0), ZcGePoint2d(c.s0 + 123.456, c.z0 + 7.7),
                                ZcGePoint2d(-1e4, 1e4)}) {
      const ZcGePoint3d drawn = view.transToAcadForGeology(p);
      // The view's position has z 9, yet drawn points lie at z 0.
      EXPECT_EQ(drawn.z, 0.0);
      // The tolerance grows with the size of the value, because a fixed 1e-9 would be too strict
      // for coordinates near 1e5.
      EXPECT_NEAR(drawn.x, c.x + (p.x - c.s0) * c.sh, 1e-9 * (1 + std::fabs(drawn.x)));
      const ZcGePoint2d back = view.transToViewForGeology(drawn);
      EXPECT_NEAR(back.x, p.x, 1e-9 * (1 + std::fabs(p.x)));
      EXPECT_NEAR(back.y, p.y, 1e-9 * (1 + std::fabs(p.y)));
      // With 1 as its second argument the general transformation must agree with the geology one,
      // and so must the inverse.
      EXPECT_EQ(view.transToAcad(p, 1), drawn);
      EXPECT_EQ(view.transToView(drawn), back);
    }
  }
}

TEST_F(GeologySectionViews, RangesRefusedScalesSetAsGiven) {
  KxDbGeologySectionView view;
  // Each single setter checks its value against the opposite bound already stored: -1 lies below
  // the start 0, and 2001 lies above the default end 2000. A refused value leaves the range as it
  // was, which the later calls depend on.
  EXPECT_FALSE(view.setEndStation(-1));
  EXPECT_FALSE(view.setStartStation(2001));
  EXPECT_FALSE(view.setEndElevation(-0.5));
  EXPECT_FALSE(view.setStartElevation(51));
  // An end equal to the start is accepted, so a range may have zero length.
  EXPECT_TRUE(view.setEndStation(0));
  // Setting all four values at once makes no order check: the stations run from 10 down to 5 and
  // the elevations from 20 down to 1, and both are kept.
  EXPECT_TRUE(view.setStationElevation(10, 20, 5, 1));
  EXPECT_EQ(view.endStation(), 5);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The scales are stored as given, whatever their value.
  EXPECT_EQ(view.scaleHorizontal(), 0.5);
  EXPECT_EQ(view.scaleVertical(), 1.0);
  EXPECT_EQ(view.scaleGround(), 1.0);
  // The ground scale is not set by itself here; it follows the vertical scale given to setScale,
  // first 1.0 and now -0.5.
  EXPECT_TRUE(view.setScale(0.0, -0.5));
  EXPECT_EQ(view.scaleHorizontal(), 0.0);
  EXPECT_EQ(view.scaleGround(), -0.5);
  EXPECT_TRUE(view.setScaleHorizontal(inf));
  EXPECT_EQ(view.scaleHorizontal(), inf);
  view.setScale(0.5, 1.0);
  // The station test takes the tolerance at the ends; the elevation test none.
  view.setStationElevation(0, 0, 100, 10);
  // The value is 1e-12 past the end, which the station tolerance absorbs, while 100.1 is clearly
  // outside. The same excess on an elevation is refused below.
  EXPECT_TRUE(view.isStationValid(100 + 1e-12));
  EXPECT_FALSE(view.isStationValid(100.1));
  EXPECT_FALSE(view.isElevationValid(10 + 1e-12));
  EXPECT_EQ(view.updateStationDynamic(), 0);
  view.setStationElevation(0, nan, 100, 10);
  // A NaN start elevation makes this call return 1, where the station call above returned 0 for an
  // ordinary range.
  EXPECT_EQ(view.updateElevationDynamic(), 1);
}

TEST_F(GeologySectionViews, FaultsSortedUniqueAndFaultPieces) {
  KxDbGeologySectionView view;
  view.setPosition(ZcGePoint3d(100, 200, 0));
  view.setStationElevation(0, 100, 1000, 150);
  ZcArray<void*> one;
  // The return value is a status and not the number of pieces: it is 1 here for one piece and
  // again 1 below for three. Without faults the single piece spans the whole station range.
  ASSERT_EQ(view.getFaultViews(one), 1);
  ASSERT_EQ(one.length(), 1);
  EXPECT_EQ(static_cast<KxDbGeologySectionView*>(one[0])->endStation(), 1000);
  // The pieces come back as untyped pointers to new views that belong to the caller, so each has
  // to be cast and deleted.
  delete static_cast<KxDbGeologySectionView*>(one[0]);

  // The result is the index the fault takes in the list sorted by station. 600 goes in at 0, then
  // 300 also goes in at 0 and pushes 600 to 1.
  EXPECT_EQ(view.faultNew(600, 80), 0);
  EXPECT_EQ(view.faultNew(300, 120), 0);
  // Only the station decides what is a duplicate: a second fault at 600 gives -1 although its
  // elevation differs, and the stored one keeps its 80.
  EXPECT_EQ(view.faultNew(600, 10), -1);
  EXPECT_EQ(view.faultNew(5000, 1), 2);  // outside the range: kept, not a break
  ASSERT_EQ(view.faultCount(), 3);
  EXPECT_EQ(view.faultAt(1), ZcGePoint2d(600, 80));

  ZcArray<void*> pieces;
  ASSERT_EQ(view.getFaultViews(pieces), 1);
  ASSERT_EQ(pieces.length(), 3);
  struct Piece {
    double s0, z0, s1, z1, x;
  };
  // A piece starts at its fault's elevation and keeps the view's height of 50, so the fault (300,
  // 120) gives 120 to 170. Its x is the view's x plus the scaled station distance: 100 + 300 × 0.5
  // = 250 and 100 + 600 × 0.5 = 400. The fault at 5000 adds no fourth piece.
  const Piece expected[3] = {{0, 100, 300, 150, 100}, {300, 120, 600, 170, 250}, {600, 80, 1000, 130, 400}};
  for (int i = 0; i < 3; ++i) {
    // Takes ownership at once, so a piece is freed whatever the checks below report.
    std::unique_ptr<KxDbGeologySectionView> p(static_cast<KxDbGeologySectionView*>(pieces[i]));
    EXPECT_EQ(p->startStation(), expected[i].s0) << i;
    EXPECT_EQ(p->startElevation(), expected[i].z0) << i;
    EXPECT_EQ(p->endStation(), expected[i].s1) << i;
    EXPECT_EQ(p->endElevation(), expected[i].z1) << i;
    EXPECT_TRUE(p->position().isEqualTo(ZcGePoint3d(expected[i].x, 200, 0))) << i;
    // Each piece draws its own start where the whole view draws that station
    // on its base line.
    EXPECT_TRUE(p->transToAcadForGeology(expected[i].s0, expected[i].z0)
                    .isEqualTo(view.transToAcadForGeology(expected[i].s0, 100)));
  }
  // Deleting by index closes the gap: 300 goes and 600 moves down to index 0.
  view.faultDelete(0);
  ASSERT_EQ(view.faultCount(), 2);
  EXPECT_EQ(view.faultAt(0), ZcGePoint2d(600, 80));
  // Wipeouts, unlike faults, keep the order in which they were added: (1, 1) comes second and
  // stays behind (3, 4).
  EXPECT_EQ(view.wipeoutNew(3, 4), 0);
  EXPECT_EQ(view.wipeoutNew(1, 1), 1);
  EXPECT_EQ(view.wipeoutAt(0), ZcGePoint2d(3, 4));
}

// The section line opens its views by position in the mode asked for; a
// position off the list, a null id or another kind of object gives null.
TEST_F(GeologySectionViews, SectionLineOpensItsViewsByPosition) {
  ZcDbObjectId viewId;
  const ZcDbObjectId lineId = MakeLineWithView(viewId);
  const ZcDbObjectId other = Append(new KxDbGeologySampleLine());
  KxDbGeologySampleLine* line = nullptr;
  // Write mode is needed only for the two appends. Afterwards the list holds the view at 0, a null
  // id at 1 and another section line at 2, and the line is lowered to read before the views are
  // opened through it.
  ASSERT_EQ(zcdbOpenObject(line, lineId, ZcDb::kForWrite), Zcad::eOk);
  line->viewAppend(ZcDbObjectId::kNull);
  line->viewAppend(other);
  line->downgradeOpen();
  KxDbGeologySectionView* view = line->viewAt(0, ZcDb::kForWrite);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->objectId(), viewId);
  EXPECT_TRUE(view->isWriteEnabled());
  // The view has to be closed here, since it is open for write and the next call opens it for
  // read.
  view->close();
  view = line->viewAt(0, ZcDb::kForRead);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isWriteEnabled());
  view->close();
  // In turn: below the list, the null id, an object of another class, and one past the end.
  for (int index : {-1, 1, 2, 3}) EXPECT_EQ(line->viewAt(index, ZcDb::kForRead), nullptr) << index;
  line->close();
}

TEST_F(GeologySectionViews, EraseAndUneraseKeepTheSectionLineListCurrent) {
  ZcDbObjectId viewId;
  const ZcDbObjectId line = MakeLineWithView(viewId);
  ASSERT_EQ(ViewsOf(line), 1);
  KxDbGeologySectionView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(view->erase(true), Zcad::eOk);
  view->close();
  EXPECT_EQ(ViewsOf(line), 0);
  // The last argument lets an erased object be opened; without it the open would fail and the view
  // could not be restored.
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite, true), Zcad::eOk);
  // Restoring the view puts it back in its line's list, so the count goes from 0 to 1 again.
  EXPECT_EQ(view->erase(false), Zcad::eOk);
  view->close();
  EXPECT_EQ(ViewsOf(line), 1);
  // Erased by its line (recorded as parent), the view leaves the list alone.
  KxDbGeologySampleLine* parent = nullptr;
  ASSERT_EQ(zcdbOpenObject(parent, line, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  // The parent has to be recorded before the erase, because the erase itself decides whether to
  // touch the line's list. It is reset straight after, so it covers this one erase only.
  view->setParentForErase(parent);
  EXPECT_EQ(view->erase(true), Zcad::eOk);
  view->resetParentForErase();
  view->close();
  parent->close();
  // The line still lists the view although the view is erased.
  EXPECT_EQ(ViewsOf(line), 1);
}

TEST_F(GeologySectionViews, ExtentsAreTheFrameUnlessOfAnotherProject) {
  KxDbGeologySectionView view;
  view.setPosition(ZcGePoint3d(5, 5, 0));
  ZcDbExtents box;
  ASSERT_EQ(view.getGeomExtents(box), Zcad::eOk);
  // The default frame measures 1000 by 50, so from (5, 5) it reaches (1005, 55).
  EXPECT_TRUE(box.maxPoint().isEqualTo(ZcGePoint3d(1005, 55, 0)));
  view.setHasProject(1);
  view.setProjectGUID(GUID{1, 2, 3, {4}});
  // The current project is set through a free function and not on the view. Its GUID differs from
  // the view's, and for such a view the extents call reports an error status instead of a box.
  kxutSetProjectData(1, GUID{9, 9, 9, {9}});
  ZcDbExtents none;
  EXPECT_EQ(view.getGeomExtents(none), Zcad::eNotImplementedYet);
  // The project data outlives this view, so it is put back to none before the test goes on;
  // otherwise it would carry over into later tests.
  kxutSetProjectData(0, GUID{});
  ZcGeMatrix3d move;
  move.setToTranslation(ZcGeVector3d(1, 2, 0));
  ASSERT_EQ(view.transformBy(move), Zcad::eOk);
  EXPECT_TRUE(view.position().isEqualTo(ZcGePoint3d(6, 7, 0)));
  // A translation moves only the insertion point, from (5, 5) to (6, 7); the scale stays at its
  // default.
  EXPECT_EQ(view.scaleHorizontal(), 0.5);
}

TEST_F(GeologySectionViews, FrameGripsMoveAndStretch) {
  KxDbGeologySectionView view;
  view.setPosition(ZcGePoint3d(100, 100, 0));
  // Both flags are switched on first so that the checks below can see which grip clears which one.
  view.setStationDynamic(true);
  view.setElevationDynamic(true);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(view.getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 4);
  // Grip order: lower left, lower right, upper left, upper right. The tests below pick grips by
  // this index.
  const ZcGePoint3d at[4] = {{100, 100, 0}, {1100, 100, 0}, {100, 150, 0}, {1100, 150, 0}};
  ZcDbVoidPtrArray data;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(grips[i]->gripPoint().isEqualTo(at[i])) << i;
    // The app data is what identifies a grip when it is handed back to moveGripPointsAt.
    data.append(grips[i]->appData());
  }
  // The lower-right grip dragged right by d adds d / horizontal scale to the
  // end station and clears only the station flag.
  const double d = 37.5;
  ASSERT_EQ(view.moveGripPointsAt(ZcDbVoidPtrArray{data[1]}, ZcGeVector3d(d, 999, 0), 0), Zcad::eOk);
  // 37.5 drawing units at scale 0.5 are 75 stations, so the end goes from 2000 to 2075. The
  // vertical part of the offset, 999, is ignored by this grip.
  EXPECT_DOUBLE_EQ(view.endStation(), 2000 + d / 0.5);
  EXPECT_EQ(view.endElevation(), 50);
  EXPECT_FALSE(view.isStationDynamic());
  EXPECT_TRUE(view.isElevationDynamic());
  // The upper-right grip dragged left of and below the lower-left corner
  // changes no range but clears both flags.
  view.setStationDynamic(true);
  // The frame is now 1037.5 wide and 50 high, so an offset of (-5000, -500) would turn both ranges
  // inside out; they are kept instead.
  ASSERT_EQ(view.moveGripPointsAt(ZcDbVoidPtrArray{data[3]}, ZcGeVector3d(-5000, -500, 0), 0), Zcad::eOk);
  EXPECT_DOUBLE_EQ(view.endStation(), 2075);
  EXPECT_EQ(view.endElevation(), 50);
  EXPECT_FALSE(view.isStationDynamic());
  EXPECT_FALSE(view.isElevationDynamic());
  // Two grips move in one call. The upper-left one adds 10 / 1.0 to the end elevation, giving 60,
  // and the lower-left one shifts the whole view by (1, 10).
  ASSERT_EQ(view.moveGripPointsAt(ZcDbVoidPtrArray{data[2], data[0]}, ZcGeVector3d(1, 10, 0), 0), Zcad::eOk);
  EXPECT_EQ(view.endElevation(), 60);
  EXPECT_TRUE(view.position().isEqualTo(ZcGePoint3d(101, 110, 0)));
  EXPECT_EQ(KxDbGeologySectionViewTesting::gripRecords(view), 4);
  // Finishing with the grips keeps the view's four records; only the status for grips about to be
  // deleted drops them.
  view.gripStatus(ZcDb::kGripsDone);
  EXPECT_EQ(KxDbGeologySectionViewTesting::gripRecords(view), 4);
  view.gripStatus(ZcDb::kGripsToBeDeleted);
  EXPECT_EQ(KxDbGeologySectionViewTesting::gripRecords(view), 0);
  // The grip objects themselves belong to the caller, apart from the records the view kept.
  for (ZcDbGripData* grip : grips) delete grip;

  // No current project is set in this test, and a view that carries a project then offers no grips
  // and leaves the array empty.
  view.setHasProject(1);
  view.setProjectGUID(GUID{1, 2, 3, {4}});
  ZcDbGripDataPtrArray none;
  EXPECT_EQ(view.getGripPoints(none, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplementedYet);
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(GeologySectionViews, MarkersSubentityPathsAndStaleSnaps) {
  KxDbGeologySectionView view;
  int n = 0;
  ZcDbFullSubentPath* paths = nullptr;
  // Label markers are negative, so 2 is refused. INT_MIN is refused too, though negative: it has
  // no positive counterpart in an int.
  EXPECT_EQ(view.getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 2, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eInvalidIndex);
  EXPECT_EQ(view.getSubentPathsAtGsMarker(ZcDb::kClassSubentType, INT_MIN, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eInvalidIndex);
  // The subentity type is checked as well: an edge is refused even with a marker that is valid for
  // a label.
  EXPECT_EQ(view.getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, -1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eWrongSubentityType);
  ASSERT_EQ(view.getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -3, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eOk);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(paths[0].subentId().type(), ZcDb::kClassSubentType);
  EXPECT_EQ(paths[0].subentId().typeClass(), KxDbGeologySectionView::desc());
  ZcArray<Adesk::GsMarker> markers;
  EXPECT_EQ(view.getGsMarkersAtSubentPath(paths[0], markers), Zcad::eOk);
  // The way back from the path gives the marker it was made from, so the path keeps which label
  // was meant.
  EXPECT_EQ(markers, ZcArray<Adesk::GsMarker>{-3});
  // The path array is allocated by the view and freed by the caller with delete[].
  delete[] paths;
  // Before any draw every marker is stale.
  ZcGePoint3dArray points;
  ZcDbIntArray ids;
  for (const Adesk::GsMarker m : {0, 1, 5, -1}) {
    EXPECT_EQ(view.getOsnapPoints(ZcDb::OsnapMode(1), m, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), points, ids),
              Zcad::eNotImplementedYet)
        << m;
  }
  EXPECT_TRUE(points.isEmpty());
}

// Label subentities belong to a view in the model space or the paper space;
// in any other block (a second layout included) the view has none.
TEST_F(GeologySectionViews, LabelPathsOnlyInTheModelOrPaperSpace) {
  // Asks for the first label's path of a stored view and returns only the status. The path pointer
  // starts as null, so delete[] does nothing if the call fills in no array.
  const auto pathStatus = [](const ZcDbObjectId& id) {
    KxDbGeologySectionView* view = nullptr;
    EXPECT_EQ(zcdbOpenObject(view, id, ZcDb::kForRead), Zcad::eOk);
    int n = 0;
    ZcDbFullSubentPath* paths = nullptr;
    const Zcad::ErrorStatus es =
        view->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths);
    delete[] paths;
    view->close();
    return es;
  };
  EXPECT_EQ(pathStatus(Append(new KxDbGeologySectionView())), Zcad::eOk);
  const struct {
    const wchar_t* name;
    // The names are matched in full: "*Paper_Space0" begins like the paper space but is another
    // layout's block, and it is refused like an ordinary block.
    Zcad::ErrorStatus status;
  } owners[] = {{L"*Paper_Space", Zcad::eOk}, {L"*Paper_Space0", Zcad::eInvalidInput}, {L"Блок", Zcad::eInvalidInput}};
  for (const auto& [name, status] : owners) {
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
    ZcDbBlockTableRecord* block = nullptr;
    // A block the drawing already has is used as it is; otherwise one is created and added, which
    // is why the table is open for write.
    if (table->getAt(name, block, ZcDb::kForWrite) != Zcad::eOk) {
      block = new ZcDbBlockTableRecord();
      block->setName(name);
      ZcDbObjectId blockId;
      ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
    }
    table->close();
    ZcDbObjectId viewId;
    auto* view = new KxDbGeologySectionView();
    ASSERT_EQ(block->appendZcDbEntity(viewId, view), Zcad::eOk);
    // The new view and its block are closed before pathStatus opens the view by id for read.
    view->close();
    block->close();
    EXPECT_EQ(pathStatus(viewId), status) << name;
  }
}

// The view's own record, written field by field after the base view.
std::vector<std::uint8_t> GsvOwnRecord(std::uint32_t version, double horizontal) {
  kxp::MemoryDwgFiler own(ZcDb::kCopyFiler, nullptr);
  own.writeUInt32(version);
  own.writeHardPointerId(ZcDbHardPointerId(ZcDbObjectId::kNull));
  own.writeSoftPointerId(ZcDbSoftPointerId(ZcDbObjectId::kNull));
  for (int i = 0; i < 4; ++i) own.writeBoolean(1);
  own.writeInt32(0);  // faults
  own.writeBoolean(0);
  own.writeBoolean(1);
  own.writeInt32(0);  // wipeouts
  own.writePoint3d(ZcGePoint3d(1, 2, 3));
  // The range comes first, starting with station 10, then the horizontal and the vertical scale.
  for (const double d : {10.0, 20.0, 110.0, 60.0, horizontal, 2.0}) own.writeDouble(d);
  own.writeBoolean(0);
  own.writeBoolean(0);
  own.writeInt32(1);
  own.writeInt32(0);
  own.writeInt32(0);
  // The band and label sets write themselves, both empty, so their layout is not repeated here.
  KxDbGeologySectionViewBandSet().dwgOutFields(&own);
  KxRsGeologySectionViewLabelSet().dwgOutFields(&own);
  own.writeBoolean(1);
  own.writeSoftPointerId(ZcDbSoftPointerId(ZcDbObjectId::kNull));
  return own.buffer();
}

TEST_F(GeologySectionViews, FilingRoundTripVersionsScalesAndDamage) {
  KxDbGeologySectionView view;
  view.setName(CString(L"Окно 1"));
  view.setStationElevation(10, 20, 110, 60);
  ASSERT_TRUE(view.setScale(0.25, 2.0));
  view.setPosition(ZcGePoint3d(1, 2, 3));
  // The faults go in as 50, then 30, and the copy read back must have 30 first.
  view.faultNew(50, 30);
  view.faultNew(30, 25);
  view.wipeoutNew(7, 8);
  view.setSectionDrawMode(KxGo::kSectionDrawModeAside);
  view.setOverloadStyle(true);
  view.setUseWipeoutInBand(true);
  auto* band = new KxRsGeologySectionViewBand(KxRsGeologySectionViewBand::kSectionData);
  band->setGap(2.5);
  view.bandSet().bandTopAppend(band);
  // The bottom list gets a copy of its own, so the two lists never share one band object.
  view.bandSet().bandBottomAppend(new KxRsGeologySectionViewBand(*band));
  view.labelSet().append(ZcDbObjectId::kNull);
  const auto bytes = kxp::testing::filedBytes(view);
  KxDbGeologySectionView back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.faultCount(), 2);
  EXPECT_EQ(back.faultAt(0), ZcGePoint2d(30, 25));
  EXPECT_EQ(back.scaleHorizontal(), 0.25);
  EXPECT_EQ(back.endElevation(), 60);
  EXPECT_EQ(back.sectionDarwMode(), 1);
  ASSERT_EQ(back.bandSet().bandBottomCount(), 1);
  EXPECT_EQ(back.bandSet().bandTopAt(0)->gap(), 2.5);
  // A band that was read points at the view it was read into, not at the one that was filed.
  EXPECT_EQ(back.bandSet().bandTopAt(0)->ownerSectionView(), &back);
  EXPECT_EQ(back.labelSet().count(), 1);
  // Filing the copy again and comparing bytes also covers the fields not checked one by one above.
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // A record written by hand reads, its scales as stored; a later version
  // is refused; a read that fails part way keeps what it read before.
  KxDbGeologySectionView plain;
  const auto base = kxp::testing::filedBytes(plain);
  const std::size_t own = GsvOwnRecord(1, 0.25).size();
  // The base part is found by length: a default view has no faults, wipeouts, bands or labels,
  // just like the handmade record, so both own parts are equally long. Cutting that length off the
  // end leaves the base part.
  std::vector<std::uint8_t> head(base.begin(), base.end() - static_cast<std::ptrdiff_t>(own));
  auto record = [&](std::uint32_t version, double horizontal) {
    std::vector<std::uint8_t> r = head;
    const auto tail = GsvOwnRecord(version, horizontal);
    r.insert(r.end(), tail.begin(), tail.end());
    return r;
  };
  KxDbGeologySectionView hand;
  ASSERT_EQ(kxp::testing::readBytesInto(hand, record(1, 0.25)), Zcad::eOk);
  EXPECT_EQ(hand.startStation(), 10);
  EXPECT_EQ(hand.scaleVertical(), 2.0);
  EXPECT_TRUE(hand.useWipeoutInBand());
  KxDbGeologySectionView zero;
  ASSERT_EQ(kxp::testing::readBytesInto(zero, record(0, 0.25)), Zcad::eOk);
  // Version 0 reads none of the view's own fields: the scale stays at the default 0.5 although
  // 0.25 follows in the bytes.
  EXPECT_EQ(zero.scaleHorizontal(), 0.5);
  for (const double horizontal : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
    KxDbGeologySectionView odd;
    ASSERT_EQ(kxp::testing::readBytesInto(odd, record(1, horizontal)), Zcad::eOk) << horizontal;
    EXPECT_EQ(odd.scaleHorizontal(), horizontal);
  }
  KxDbGeologySectionView later;
  later.setStationElevation(1, 2, 3, 4);
  const auto clean = kxp::testing::filedBytes(later);
  EXPECT_EQ(kxp::testing::readBytesInto(later, record(2, 0.25)), Zcad::eMakeMeProxy);
  // The bytes match in full because the own fields stay untouched, and the base part that was read
  // came from another default view with the same values.
  EXPECT_EQ(kxp::testing::filedBytes(later), clean);
  std::vector<std::uint8_t> cut = record(1, 0.25);
  // Dropping the last 12 bytes makes the read fail near the end, after the range and the scales
  // were already taken in.
  cut.resize(cut.size() - 12);
  KxDbGeologySectionView partial;
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut), Zcad::eOk);
  EXPECT_EQ(partial.startStation(), 10);
  EXPECT_EQ(partial.scaleHorizontal(), 0.25);
  EXPECT_EQ(partial.sectionDarwMode(), 1);
  // Damaged copies are read without harm; a refused one keeps what it read.
  EXPECT_GT(kxp::testing::mutateRecord(bytes, 300, 76u,
                                       [](const std::vector<std::uint8_t>& damaged) {
                                         // Each damaged copy goes into a fresh view, so nothing
                                         // left by one read affects the next.
                                         KxDbGeologySectionView target;
                                         return kxp::testing::readBytesInto(target, damaged);
                                       })
                .second,
            0);
}

// The drawing's own spaces must exist: a view owned in a drawing without a
// block table stops the host when asked for label paths.
TEST_F(GeologySectionViews, LabelPathsWithoutTheBlockTableStopTheHost) {
  // The argument false gives a database without the default tables, so there is no block table to
  // look up.
  ZcDbDatabase bare(false);
  ZcDbObjectId ownerId, viewId;
  auto* owner = new KxDbGeologySectionView();
  ASSERT_EQ(bare.addZcDbObject(ownerId, owner), Zcad::eOk);
  owner->close();
  auto* view = new KxDbGeologySectionView();
  ASSERT_EQ(bare.addZcDbObject(viewId, view), Zcad::eOk);
  // The view needs an owner to get as far as the block table; a view without one gets its path, as
  // the marker test shows. With no block to own it, a second view serves as the owner.
  ASSERT_EQ(view->setOwnerId(ownerId), Zcad::eOk);
  int n = 0;
  ZcDbFullSubentPath* paths = nullptr;
  EXPECT_ZCRX_ABORT(
      view->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
      L"!KxDbGeologySectionView@");
  // After the stop the test carries on: the pointer may still be null, which delete[] accepts, and
  // the view is closed before its database goes out of scope.
  delete[] paths;
  view->close();
}

}  // namespace
