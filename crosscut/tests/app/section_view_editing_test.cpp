// Section views in a drawing: what they draw and snap to, their grips and
// sub-entities (labels, intertracks), the links their sample line, cross
// sections and group keep, erasing with labels, the view group and the
// section view label entity.
#include "SectionViewSegments.h"
#include "CrossCutTestSupport.h"
#include "KxDbSampleGroup.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewGroup.h"
#include "KxDbSectionViewLabel.h"
#include "KxDbSectionViewStyle.h"
#include "KxRsCrossSectionOverride.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxScHooks.h"
#include "RecordDamageTesting.h"

#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlacement.h>
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyleSection.h"

#include <db/Extents.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <toolkit/KxUtDatabase.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <dbent/GripData.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <cmath>

namespace {

// A view at (100, 50), scales 1, offsets -20..20, elevations 90..110.
void SveFrame(KxDbSectionView& view) {
  // With these numbers a drawing point (x, y) has offset x - 100 and elevation y - 50 + 90, so the
  // frame spans (80, 50) to (120, 70). The expected points in the tests below follow from this.
  view.setPosition(ZcGePoint3d(100, 50, 0));
  view.setScale(1, 1);
  view.setOffsetElevation(-20, 20, 90, 110);
  // Both flags start at 1 so that a grip drag which fixes a range shows up as a flag going to 0.
  view.setOffsetDynamic(1);
  view.setElevationDynamic(1);
}

// The caller owns the grip data handed out by the view. The callers first send the view
// kGripsToBeDeleted, while the grips still exist, and only then come here. The length is set to 0
// so that no deleted pointer stays in the array.
void SveFree(ZcDbGripDataPtrArray& grips) {
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  grips.setLogicalLength(0);
}

// Each row works on a new view, because a drag changes the ranges and flags that the next row
// starts from. The origin grip is tested apart at the end, since it changes the position and not
// the ranges.
TEST(SectionViewGrips, OriginMovesTheViewCornersSetTheRanges) {
  struct Case {
    int grip;  // index in the handed-out order: origin, LL, UL, LR, UR
    ZcGeVector3d by;
    double left, right, maximum;
    int offsetDynamic, elevationDynamic;
  };
  // The lower corners change only an offset: row 1 gives -20 - 5 = -25, and the -3 upwards in the
  // fourth row is ignored. The upper corners also set the maximum, so the third row gives 110 + 5
  // = 115. A corner clears the offset flag, and an upper corner clears the elevation flag too,
  // even when its value is refused.
  const Case cases[] = {
      {1, {-5, 0, 0}, -25, 20, 110, 0, 1},
      // Past the view's origin: the left offset stays, the range is fixed.
      {1, {30, 7, 0}, -20, 20, 110, 0, 1},
      {2, {-5, 5, 0}, -25, 20, 115, 0, 0},
      {3, {4, -3, 0}, -20, 24, 110, 0, 1},
      // Below the datum: the right offset moves, the maximum stays.
      {4, {2, -30, 0}, -20, 22, 110, 0, 0},
  };
  for (const Case& c : cases) {
    KxDbSectionView view;
    SveFrame(view);
    ZcDbGripDataPtrArray grips;
    ASSERT_EQ(view.getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    ASSERT_EQ(grips.length(), 5);
    EXPECT_TRUE(grips[1]->gripPoint().isEqualTo(ZcGePoint3d(80, 50, 0)));
    EXPECT_TRUE(grips[4]->gripPoint().isEqualTo(ZcGePoint3d(120, 70, 0)));
    ZcDbVoidPtrArray one;
    // The view recognises a grip by its appData and not by its index, so the grips must stay alive
    // until the move is done.
    one.append(grips[c.grip]->appData());
    ASSERT_EQ(view.moveGripPointsAt(one, c.by, 0), Zcad::eOk);
    EXPECT_DOUBLE_EQ(view.leftOffset(), c.left) << c.grip;
    EXPECT_DOUBLE_EQ(view.rightOffset(), c.right) << c.grip;
    EXPECT_DOUBLE_EQ(view.maximumElevation(), c.maximum) << c.grip;
    // The datum holds for every row, also where a lower corner is dragged up by 7 or down by 3.
    EXPECT_DOUBLE_EQ(view.datumElevation(), 90);
    EXPECT_EQ(view.isOffsetDynamic(), c.offsetDynamic);
    EXPECT_EQ(view.isElevationDynamic(), c.elevationDynamic);
    view.gripStatus(ZcDb::kGripsToBeDeleted);
    SveFree(grips);
  }
  KxDbSectionView view;
  SveFrame(view);
  ZcDbGripDataPtrArray grips;
  view.getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0);
  ZcDbVoidPtrArray origin;
  origin.append(grips[0]->appData());
  // The position takes the whole vector, z included. Afterwards the drawing point (91, 62) has
  // offset 91 - 101 = -10 and elevation 90 + 62 - 52 = 100.
  view.moveGripPointsAt(origin, ZcGeVector3d(1, 2, 3), 0);
  EXPECT_TRUE(view.position().isEqualTo(ZcGePoint3d(101, 52, 3)));
  // Offset and elevation of a drawing point stay with the moved view.
  EXPECT_TRUE(view.transToOfEl(ZcGePoint3d(91, 62, 0)).isEqualTo(ZcGePoint2d(-10, 100)));
  view.gripStatus(ZcDb::kGripsToBeDeleted);
  SveFree(grips);
}

// Markers count from 1 in the order the segments were appended. Segments are kept in drawing
// coordinates: the view's position (100, 50) is not added to the points that come back.
TEST(SectionViewSnaps, SegmentsAnswerByMarker) {
  KxDbSectionView view;
  SveFrame(view);
  sckit::AppendViewSegment(view, ZcGePoint2d(0, 0), ZcGePoint2d(10, 0));   // marker 1
  sckit::AppendViewSegment(view, ZcGePoint2d(5, -5), ZcGePoint2d(5, 5));   // marker 2
  sckit::AppendViewSegment(view, ZcGePoint2d(0, 3), ZcGePoint2d(10, 3));   // marker 3, parallel to 1
  const ZcGeMatrix3d none;
  ZcDbIntArray ids;
  auto snap = [&](ZcDb::OsnapMode mode, Adesk::GsMarker marker, ZcGePoint3d pick, ZcGePoint3d last,
                  Zcad::ErrorStatus expected) {
    // A new array for each call, so that the lengths checked below count the points of one snap
    // only.
    ZcGePoint3dArray points;
    EXPECT_EQ(view.getOsnapPoints(mode, marker, pick, last, none, points, ids), expected);
    return points;
  };
  ZcGePoint3dArray p = snap(ZcDb::kOsModeEnd, 2, {}, {}, Zcad::eOk);
  ASSERT_EQ(p.length(), 2);
  EXPECT_TRUE(p[0].isEqualTo(ZcGePoint3d(5, -5, 0)));
  EXPECT_TRUE(p[1].isEqualTo(ZcGePoint3d(5, 5, 0)));
  p = snap(ZcDb::kOsModeMid, 1, {}, {}, Zcad::eOk);
  EXPECT_TRUE(p[0].isEqualTo(ZcGePoint3d(5, 0, 0)));
  // Nearest from the pick point, perpendicular from the last point.
  p = snap(ZcDb::kOsModeNear, 1, {7, 4, 0}, {2, 9, 0}, Zcad::eOk);
  // Segment 1 lies on y = 0 from x = 0 to 10. The pick point (7, 4) drops to (7, 0), and the last
  // point (2, 9) drops to (2, 0) in the perpendicular case.
  EXPECT_TRUE(p[0].isEqualTo(ZcGePoint3d(7, 0, 0)));
  p = snap(ZcDb::kOsModePerp, 1, {7, 4, 0}, {2, 9, 0}, Zcad::eOk);
  EXPECT_TRUE(p[0].isEqualTo(ZcGePoint3d(2, 0, 0)));
  // The insertion snap gives the view's position whichever segment was hit.
  p = snap(ZcDb::kOsModeIns, 3, {}, {}, Zcad::eOk);
  EXPECT_TRUE(p[0].isEqualTo(ZcGePoint3d(100, 50, 0)));
  // A mode without an answer and a marker outside 1..3 both report eNotImplementedYet and add no
  // point.
  EXPECT_EQ(snap(ZcDb::kOsModeCen, 1, {}, {}, Zcad::eNotImplementedYet).length(), 0);
  EXPECT_EQ(snap(ZcDb::kOsModeEnd, 0, {}, {}, Zcad::eNotImplementedYet).length(), 0);
  EXPECT_EQ(snap(ZcDb::kOsModeEnd, 4, {}, {}, Zcad::eNotImplementedYet).length(), 0);
  // Negative markers stand for labels and intertracks, not segments. This one is the lowest 32-bit
  // value, whose negation does not fit in 32 bits; it still has to give eOk and no points.
  EXPECT_EQ(snap(ZcDb::kOsModeEnd, Adesk::GsMarker{-2147483648LL}, {}, {}, Zcad::eOk).length(), 0);

  // Any entity of another kind: the crossings of the marker's segment with
  // the view's other segments, never with itself.
  KxDbSectionView other;
  // This segment would cross segment 1 at (2, 0) and segment 3 at (2, 3). Neither point is
  // expected below, which shows that the other entity's geometry is not used.
  sckit::AppendViewSegment(other, ZcGePoint2d(2, -1), ZcGePoint2d(2, 4));
  ZcGePoint3dArray crossings;
  // The last two arguments are the marker in this view and the marker in the other entity; only
  // the first selects a segment. Segment 2 runs along x = 5 and so meets y = 0 and y = 3, in the
  // order of the segments.
  EXPECT_EQ(view.intersectWith(&other, ZcDb::kOnBothOperands, crossings, 2, 1), Zcad::eOk);
  ASSERT_EQ(crossings.length(), 2);
  EXPECT_TRUE(crossings[0].isEqualTo(ZcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(crossings[1].isEqualTo(ZcGePoint3d(5, 3, 0)));
  // Emptied so that the count below covers the next call alone. Segment 3 is parallel to segment 1
  // and can meet only segment 2.
  crossings.setLogicalLength(0);
  KxDbSectionViewGroup group;
  EXPECT_EQ(view.intersectWith(&group, ZcDb::kOnBothOperands, crossings, 3, 0), Zcad::eOk);
  ASSERT_EQ(crossings.length(), 1);
  EXPECT_TRUE(crossings[0].isEqualTo(ZcGePoint3d(5, 3, 0)));
  // No segment has marker 9, so this fails in the same way as an unknown marker does for snaps. A
  // null entity has its own error.
  EXPECT_EQ(view.intersectWith(&other, ZcDb::kOnBothOperands, crossings, 9, 1), Zcad::eNotImplementedYet);
  EXPECT_EQ(view.intersectWith(nullptr, ZcDb::kOnBothOperands, crossings, 1, 0), Zcad::eNullEntityPointer);
}

TEST(SectionViewSnaps, ExtentsCoverTheFrameOfACurrentProjectOnly) {
  KxDbSectionView view;
  SveFrame(view);
  ZcDbExtents box;
  ASSERT_EQ(view.getGeomExtents(box), Zcad::eOk);
  // The corners come from the frame and not from drawn segments, as there are none: 100 - 20 = 80
  // and 50 up to 50 + 110 - 90 = 70.
  EXPECT_TRUE(box.minPoint().isEqualTo(ZcGePoint3d(80, 50, 0)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(ZcGePoint3d(120, 70, 0)));
  const GUID mine = {0x5a1e0065, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  const GUID other = {0x5a1e0066, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  // From here on the view belongs to a project. It answers only while that GUID is the current
  // one; otherwise both extents and grips are refused and the grip array stays empty.
  view.setHasProject(1);
  view.setProjectGUID(mine);
  kxutSetProjectData(1, other);
  ZcDbExtents none;
  EXPECT_EQ(view.getGeomExtents(none), Zcad::eNotImplementedYet);
  ZcDbGripDataPtrArray grips;
  EXPECT_EQ(view.getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplementedYet);
  EXPECT_EQ(grips.length(), 0);
  kxutSetProjectData(1, mine);
  EXPECT_EQ(view.getGeomExtents(none), Zcad::eOk);
  // The current project is kept outside the view, so it is set back to none here for the tests
  // that run afterwards.
  kxutSetProjectData(0, GUID{});
}

// --- in a drawing ---

class SectionViewEditing : public sckit::Drawing {
protected:
  // A view of a line at station 50 with one section "Земля", in a group,
  // with an offset-elevation label at (5, 100) and a grade label from
  // (-10, 95) to (10, 105).
  void Build() {
    // The order matters: the line needs the alignment, the section needs the line, and the view
    // stores the ids of line, style and group. The labels come last because they are made with the
    // id of the view, which exists only once the view is in the drawing.
    MakeAlignment();
    line = MakeLine(50, L"Л1");
    section = MakeSection(line, {{-20, 100}, {20, 100}}, L"Земля");
    auto* style = new KxDbSectionViewStyle();
    EXPECT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
    style->close();
    auto* group = new KxDbSectionViewGroup();
    groupId = Append(group);
    auto* view = new KxDbSectionView();
    SveFrame(*view);
    // The ranges are fixed, so the labels can be placed against a frame of -20..20 by 90..110.
    view->setOffsetDynamic(0);
    view->setElevationDynamic(0);
    view->setSampleLineId(line);
    view->setStyleId(styleId);
    view->setSectionViewGroupId(groupId);
    viewId = Append(view);
    {
      Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite);
      // This enters the view in its line and its group and adds an override to the cross section.
      // The tests count one of each after Build.
      EXPECT_EQ(open->updateReferences(nullptr, nullptr), 1);
    }
    // The constructor arguments decide the kind of label: one point makes an offset-elevation
    // label, two points make a grade label.
    oe = Append(new KxDbSectionViewLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(5, 100), viewId));
    grade = Append(new KxDbSectionViewLabel(ZcDbObjectId::kNull, ZcGePoint2d(-10, 95), ZcGePoint2d(10, 105), viewId));
    Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite);
    // The order in the set gives the sub-entity markers: the offset-elevation label becomes -1 and
    // the grade label -2.
    open->labelSet().append(oe);
    open->labelSet().append(grade);
  }
  int LineViews() {
    Opened<KxDbSampleLine> open(line);
    return open->viewCount();
  }
  int Overrides() {
    Opened<KxDbCrossSection> open(section);
    return open->overrideCount();
  }
  int GroupViews() {
    Opened<KxDbSectionViewGroup> open(groupId);
    return open->viewCount();
  }
  ZcDbObjectIdArray Labels() {
    // The last argument also opens an erased view, so the label set can still be read after the
    // view was erased.
    Opened<KxDbSectionView> open(viewId, ZcDb::kForRead, true);
    return open->labelSet().getLabelsArray();
  }

  // Ids are kept instead of pointers, because the tests erase, close and reopen these objects
  // between steps.
  ZcDbObjectId line, section, styleId, groupId, viewId, oe, grade;
};

TEST_F(SectionViewEditing, ReferencesAreEnteredAgainInTheLineOnly) {
  Build();
  EXPECT_EQ(LineViews(), 1);
  EXPECT_EQ(Overrides(), 1);
  EXPECT_EQ(GroupViews(), 1);
  // Off before the call, so that the check after it can tell a restored switch from one that was
  // simply turned on.
  kxsc::switches().line = 0;  // restored as found
  {
    Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite);
    EXPECT_EQ(open->updateReferences(nullptr, nullptr), 1);
  }
  EXPECT_EQ(kxsc::switches().line, 0);
  kxsc::switches().line = 1;
  EXPECT_NE(kxsc::switches().section, 0);
  // The line lists the view twice; the group and each section keep one
  // entry.
  EXPECT_EQ(LineViews(), 2);
  EXPECT_EQ(Overrides(), 1);
  EXPECT_EQ(GroupViews(), 1);
  // A line that does not open: nothing happens.
  auto* lone = new KxDbSectionView();
  // With a null line id updateReferences returns 0, where the view from Build returns 1.
  lone->setSampleLineId(ZcDbObjectId::kNull);
  const ZcDbObjectId loneId = Append(lone);
  Opened<KxDbSectionView> open(loneId, ZcDb::kForWrite);
  EXPECT_EQ(open->updateReferences(nullptr, nullptr), 0);
}

TEST_F(SectionViewEditing, ErasingTheViewUnlinksItAndErasesItsLabels) {
  Build();
  // Both switches are turned off first, so that the checks after the erase show that it set them
  // itself.
  kxsc::switches().line = 0;
  kxsc::switches().section = 0;
  {
    Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite);
    ASSERT_EQ(open->erase(true), Zcad::eOk);
  }
  // The erase leaves both switches on, whatever they were before.
  EXPECT_EQ(kxsc::switches().line, 1);
  EXPECT_EQ(kxsc::switches().section, 1);
  EXPECT_EQ(LineViews(), 0);
  EXPECT_EQ(Overrides(), 0);
  EXPECT_EQ(GroupViews(), 0);
  for (const ZcDbObjectId& id : {oe, grade}) {
    Opened<KxDbSectionViewLabel> label(id, ZcDb::kForRead, true);
    EXPECT_TRUE(label->isErased());
  }
  // The set was not touched while its labels were erased.
  EXPECT_EQ(Labels().length(), 2);

  // Unerasing outside undo runs the same unlinking: the links stay out (only
  // the host's undo puts them back), while the labels come back.
  {
    Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite, true);
    ASSERT_EQ(open->erase(false), Zcad::eOk);
  }
  // The counts would be 1 again if unerasing entered the view anew; a caller who wants the links
  // back has to make them separately.
  EXPECT_EQ(LineViews(), 0);
  EXPECT_EQ(Overrides(), 0);
  EXPECT_EQ(GroupViews(), 0);
  Opened<KxDbSectionViewLabel> label(grade);
  EXPECT_FALSE(label->isErased());
}

TEST_F(SectionViewEditing, ALockedLineLayerRefusesTheErase) {
  Build();
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* layer = new ZcDbLayerTableRecord();
  layer->setName(L"Закрытый");
  ZcDbObjectId layerId;
  ASSERT_EQ(table->add(layerId, layer), Zcad::eOk);
  layer->close();
  table->close();
  // The layer is unlocked while the entity is moved to it and locked again last. The second call
  // needs this, since the first one left the layer locked. After that call both the line and the
  // view lie on it.
  auto lockOn = [&](const ZcDbObjectId& id) {
    {
      Opened<ZcDbLayerTableRecord> unlocked(layerId, ZcDb::kForWrite);
      unlocked->setIsLocked(false);
    }
    {
      Opened<ZcDbEntity> entity(id, ZcDb::kForWrite);
      ASSERT_EQ(entity->setLayer(layerId), Zcad::eOk);
    }
    Opened<ZcDbLayerTableRecord> locked(layerId, ZcDb::kForWrite);
    locked->setIsLocked(true);
  };
  // The view's line on a locked layer: the view stays.
  lockOn(line);
  {
    // The view's own layer is not locked here, so it opens for write; the refusal comes from the
    // line that the view would have to leave.
    Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite);
    EXPECT_EQ(static_cast<int>(open->erase(true)), 87);
  }
  // The view itself on a locked layer: its labels stay.
  lockOn(viewId);
  {
    // Likewise the label is on an unlocked layer and opens for write, but erasing it would change
    // the view it belongs to.
    Opened<KxDbSectionViewLabel> label(oe, ZcDb::kForWrite);
    EXPECT_EQ(static_cast<int>(label->erase(true)), 87);
  }
  EXPECT_FALSE(viewId.isErased());
  EXPECT_FALSE(oe.isErased());
  // A refused erase must not stop halfway: the line still lists the view, and the set still holds
  // both labels.
  EXPECT_EQ(LineViews(), 1);
  EXPECT_EQ(Labels().length(), 2);
}

TEST_F(SectionViewEditing, ALabelLeavesItsViewWhenErasedOrUnerasedAlone) {
  Build();
  // A third label behind the grade label, so that removing the middle one also checks the order of
  // those that remain.
  const ZcDbObjectId third =
      Append(new KxDbSectionViewLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(0, 95), viewId));
  {
    Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite);
    open->labelSet().append(third);
  }
  {
    Opened<KxDbSectionViewLabel> label(grade, ZcDb::kForWrite);
    ASSERT_EQ(label->erase(true), Zcad::eOk);
  }
  ZcDbObjectIdArray ids = Labels();
  ASSERT_EQ(ids.length(), 2);
  EXPECT_EQ(ids[0], oe);
  EXPECT_EQ(ids[1], third);
  // Unerasing takes the id out again: with the id listed once more, the
  // one left is removed; nothing puts it back.
  {
    // The set becomes oe, third, grade. The unerase below takes grade out, which leaves oe, third
    // as before.
    Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite);
    open->labelSet().append(grade);
  }
  {
    Opened<KxDbSectionViewLabel> label(grade, ZcDb::kForWrite, true);
    ASSERT_EQ(label->erase(false), Zcad::eOk);
    EXPECT_FALSE(label->isErased());
  }
  ids = Labels();
  ASSERT_EQ(ids.length(), 2);
  EXPECT_EQ(ids[0], oe);
  EXPECT_EQ(ids[1], third);
}

TEST_F(SectionViewEditing, LabelAndIntertrackSubentitiesGripAndDelete) {
  Build();
  ZcDbFullSubentPath* paths = nullptr;
  int n = 0;
  {
    // A label marker m means index -m - 1 in the label set, so -2 is the grade label. Positive
    // markers belong to segments and give eInvalidIndex, and a sub-entity type other than
    // kClassSubentType is refused before any path is made.
    Opened<KxDbSectionView> open(viewId);
    EXPECT_EQ(open->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -2, {}, {}, n, paths), Zcad::eOk);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(paths[0].subentId().index(), -2);
    int none = 0;
    ZcDbFullSubentPath* nothing = nullptr;
    EXPECT_EQ(open->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 3, {}, {}, none, nothing), Zcad::eInvalidIndex);
    EXPECT_EQ(open->getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, -1, {}, {}, none, nothing),
              Zcad::eWrongSubentityType);
    EXPECT_EQ(none, 0);
  }
  // The caller owns the path array, so the path is copied out before the array is freed.
  const ZcDbFullSubentPath gradePath = paths[0];
  delete[] paths;

  Opened<KxDbSectionView> open(viewId, ZcDb::kForWrite);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(open->getGripPointsAtSubentPath(gradePath, grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 3);  // start, middle, end
  // The start (-10, 95) is drawn at x = 100 - 10 = 90 and y = 50 + 95 - 90 = 55. The middle has
  // offset 0 and elevation 100, which gives (100, 60).
  EXPECT_TRUE(grips[0]->gripPoint().isEqualTo(ZcGePoint3d(90, 55, 0)));
  EXPECT_TRUE(grips[1]->gripPoint().isEqualTo(ZcGePoint3d(100, 60, 0)));
  ZcDbFullSubentPathArray picked;
  picked.append(gradePath);
  auto moveGrip = [&](int k, const ZcGeVector3d& by) {
    ZcDbVoidPtrArray data;
    data.append(grips[k]->appData());
    data.append(grips[k]->appData());  // a grip twice moves once
    ASSERT_EQ(open->moveGripPointsAtSubentPaths(picked, data, by, 0), Zcad::eOk);
  };
  auto points = [&]() {
    KxDbSectionViewLabel* label = nullptr;
    // The label is opened anew for each reading and closed at once, so that the next grip move can
    // open it for write.
    EXPECT_EQ(zcdbOpenObject(label, grade, ZcDb::kForRead), Zcad::eOk);
    const std::pair<ZcGePoint2d, ZcGePoint2d> both{label->startOE(), label->endOE()};
    label->close();
    return both;
  };
  // The middle would carry the end out of the frame: neither end moves.
  moveGrip(1, ZcGeVector3d(15, 0, 0));
  // The end would land at offset 10 + 15 = 25, beyond the right limit 20. The start would fit at 5
  // but stays too, so the label keeps its shape.
  EXPECT_TRUE(points().first.isEqualTo(ZcGePoint2d(-10, 95)));
  // The start dragged past the end: the points swap, start left of end.
  moveGrip(0, ZcGeVector3d(25, 2, 0));
  // The start goes to (-10 + 25, 95 + 2) = (15, 97), right of the end at offset 10. After the swap
  // the old end (10, 105) is the start.
  EXPECT_TRUE(points().first.isEqualTo(ZcGePoint2d(10, 105)));
  EXPECT_TRUE(points().second.isEqualTo(ZcGePoint2d(15, 97)));
  // Outside the frame: nothing.
  moveGrip(0, ZcGeVector3d(0, 40, 0));
  // Raised by 40, either point would be above the maximum of 110: 105 + 40 = 145 and 97 + 40 =
  // 137.
  EXPECT_TRUE(points().first.isEqualTo(ZcGePoint2d(10, 105)));
  open->subentGripStatus(ZcDb::kGripsToBeDeleted, gradePath);
  SveFree(grips);

  // Two intertracks after the two labels: markers -3 and -4.
  for (int i = 0; i < 2; ++i) open->intertrackSet().append(new KxRsSectionViewIntertrack());
  // The number is noted before the deletion, because index 0 holds a different intertrack
  // afterwards.
  const int first = open->intertrackSet().at(0)->number();
  ZcDbFullSubentPathArray gone;
  // Marker -1 comes twice and -3 after the first of them. Markers must be resolved against the
  // sets as they were: if label -1 went first, -3 would mean the second intertrack and the
  // repeated -1 would take the grade label. The last two markers name no label or intertrack and
  // are skipped without an error.
  for (Adesk::GsMarker m : std::initializer_list<Adesk::GsMarker>{-1, -3, -1, Adesk::GsMarker{-2147483648LL}, 5})
    gone.append(ZcDbFullSubentPath(viewId, ZcDb::kClassSubentType, m));
  ASSERT_EQ(open->deleteSubentPaths(gone), Zcad::eOk);
  ASSERT_EQ(open->labelSet().count(), 1);
  EXPECT_EQ(open->labelSet().at(0), grade);
  ASSERT_EQ(open->intertrackSet().count(), 1);
  EXPECT_NE(open->intertrackSet().at(0)->number(), first);
  KxDbSectionViewLabel* erased = nullptr;
  // Deleting the sub-entity erased the label object in the drawing as well, so it has to be opened
  // as an erased one.
  ASSERT_EQ(zcdbOpenObject(erased, oe, ZcDb::kForRead, true), Zcad::eOk);
  EXPECT_TRUE(erased->isErased());
  erased->close();
}

TEST_F(SectionViewEditing, LabelLayoutDataOnlyInsideTheFrame) {
  Build();
  Opened<KxDbSectionView> view(viewId);
  struct Case {
    ZcGePoint2d a, b;
    bool grade, inside;
  };
  // The frame's edge counts as inside: a grade ending at offset 20 is accepted and one ending at
  // 21 is not. Both points of a grade label must fit.
  const Case cases[] = {
      {{5, 100}, {}, false, true},
      {{25, 100}, {}, false, false},
      {{10, 100}, {20, 101}, true, true},
      {{10, 100}, {21, 101}, true, false},
  };
  for (const Case& c : cases) {
    KxDbSectionViewLabel label = c.grade ? KxDbSectionViewLabel(ZcDbObjectId::kNull, c.a, c.b, viewId)
                                         : KxDbSectionViewLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull, c.a, viewId);
    // These labels are not in the drawing. The layout data is static and shared by all labels, so
    // each initLabelDraw is paired with an endLabelDraw before the next label starts.
    label.initLabelDraw(nullptr, view.object);
    EXPECT_EQ(KxDbSectionViewLabel::layout_data.label == &label, c.inside);
    COleVariant value;
    ZcGeVector2d direction;
    EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetDirection(direction), c.inside ? 1 : 0);
    if (c.inside && c.grade) {
      // S = (10, 100), T = (20, 101): grade 0.1, length sqrt(101).
      EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetValue(L"Уклон между Точкой 1 и Точкой 2", value, nullptr), 1);
      EXPECT_NEAR(value.dblVal, 0.1, 1e-12);
      EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetValue(L"Длина уклона", value, nullptr), 1);
      EXPECT_NEAR(value.dblVal, std::sqrt(101.0), 1e-12);
      ZcGePoint2d middle;
      EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(63, middle, nullptr), 1);
      // The middle of the two points is offset 15 and elevation 100.5, drawn at 100 + 15 = 115 and
      // 50 + 10.5 = 60.5.
      EXPECT_TRUE(middle.isEqualTo(ZcGePoint2d(115, 60.5)));
      EXPECT_TRUE(direction.isEqualTo(ZcGeVector2d(10, 1).normal()));
    }
    if (c.inside && !c.grade) {
      // Section names are looked up among the sections of the view's line. "Земля" is flat at 100,
      // so its elevation at offset 5 is 100. A name that matches no section gives 0 for its
      // elevation and for location 66.
      label.setSectionName1(L"Земля");
      label.setSectionName2(L"Нет такого");
      EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetValue(L"Отметка Сечения 1", value, nullptr), 1);
      EXPECT_DOUBLE_EQ(value.dblVal, 100);
      EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetValue(L"Отметка Сечения 2", value, nullptr), 0);
      ZcGePoint2d at;
      EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(66, at, nullptr), 0);
      EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetLocation(65, at, nullptr), 1);
      EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(105, 60)));
    }
    label.endLabelDraw(nullptr, view.object);
    // The view pointer is cleared also for a label outside the frame, whose data was never set.
    EXPECT_EQ(KxDbSectionViewLabel::layout_data.view, nullptr);
  }
  // A label of no kind has layout data but neither values nor direction.
  KxDbSectionViewLabel none;
  none.initLabelDraw(nullptr, view.object);
  EXPECT_EQ(KxDbSectionViewLabel::layout_data.label, &none);
  COleVariant value;
  ZcGeVector2d direction;
  EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetValue(L"Длина уклона", value, nullptr), 0);
  EXPECT_EQ(KxDbSectionViewLabel::layout_FeatureGetDirection(direction), 0);
  none.endLabelDraw(nullptr, view.object);
  EXPECT_EQ(KxDbSectionViewLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(), viewId).labelTypeString(),
            CString(L"Подпись окна сечения - смещение-отметка"));
  EXPECT_EQ(KxDbSectionViewLabel(ZcDbObjectId::kNull, ZcGePoint2d(), ZcGePoint2d(1, 1), viewId).labelTypeString(),
            CString(L"Подпись окна сечения - уклон"));
  EXPECT_EQ(none.labeledObjectString(), CString(L"Окно сечения"));
  GUID id{};
  ASSERT_EQ(none.getClassID(&id), Zcad::eOk);
  const GUID expected{0xEE19DAD2, 0x15A6, 0x4EF1, {0x90, 0x47, 0x3E, 0x71, 0x63, 0x19, 0xBA, 0xA0}};
  EXPECT_TRUE(id == expected);
}

TEST_F(SectionViewEditing, DrawsOnlyInPlanViewsAndRefillsItsSegments) {
  Build();
  Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
  // A segment put in by hand: if it is gone after the draw, the draw emptied the list even though
  // it drew nothing.
  sckit::AppendViewSegment(*view.object, ZcGePoint2d(0, 0), ZcGePoint2d(1, 1));
  kxp::RecordingDraw shade;
  shade.setRegenType(static_cast<ZcGiRegenType>(3));
  // A regen type that is not drawn still counts as handled and returns true, unlike the missing
  // style below, which returns false.
  EXPECT_TRUE(view->worldDraw(&shade));
  EXPECT_TRUE(shade.calls().empty());
  EXPECT_EQ(view->segmentStarts().length(), 0);
  // A style that does not open draws nothing and says so.
  view->setStyleId(ZcDbObjectId::kNull);
  kxp::RecordingDraw plan;
  EXPECT_FALSE(view->worldDraw(&plan));
}

TEST_F(SectionViewEditing, ModelLabelsHidesWhatItCaptured) {
  Build();
  Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
  view->alignmentSet().append(new KxRsSectionViewAlignment(-6, 100));
  ZcDbVoidPtrArray captured;
  EXPECT_TRUE(view->modelLabels(captured, 1));
  // The captured entities belong to the caller. They come as void pointers and need the cast, as
  // deleting a void pointer would not run their destructors.
  for (int i = 0; i < captured.length(); ++i) delete static_cast<ZcDbEntity*>(captured[i]);
  EXPECT_EQ(view->alignmentSet().at(0)->visibility(), 0);
  Opened<KxDbSectionViewLabel> label(oe);
  EXPECT_EQ(label->visibility(), ZcDb::kInvisible);
}

TEST_F(SectionViewEditing, LayoutsReadTheNamesOfTheViewsLine) {
  Build();
  KxStFeatureData data;
  KxDbSectionView::connectToViewNameData(data);
  COleVariant value;
  // No line set: no value.
  EXPECT_EQ(KxDbSectionView::layout_FeatureGetValue(L"Название трассы", value, nullptr), 0);
  Opened<KxDbSampleLine> open(line);
  // The line is handed over through static data, so the line stays open while the values are read
  // and clearLayoutData runs before it closes.
  KxDbSectionView::fillLayoutData(open.object);
  EXPECT_EQ(KxDbSectionView::layout_FeatureGetValue(L"Название трассы", value, nullptr), 1);
  EXPECT_EQ(CString(static_cast<const wchar_t*>(value.bstrVal)), CString(L"Трасса"));
  EXPECT_EQ(KxDbSectionView::layout_FeatureGetValue(L"Название линии сечения", value, nullptr), 1);
  EXPECT_EQ(CString(static_cast<const wchar_t*>(value.bstrVal)), CString(L"Л1"));
  EXPECT_EQ(KxDbSectionView::layout_FeatureGetValue(L"Пикет линии сечения", value, nullptr), 1);
  // The station comes as formatted text, so the test looks only for the digits 50 in it.
  EXPECT_NE(CString(static_cast<const wchar_t*>(value.bstrVal)).Find(L"50"), -1);
  // An unknown name answers and leaves the value alone.
  EXPECT_EQ(KxDbSectionView::layout_FeatureGetValue(L"Нет такого", value, nullptr), 1);
  EXPECT_NE(CString(static_cast<const wchar_t*>(value.bstrVal)).Find(L"50"), -1);
  KxDbSectionView::clearLayoutData();
}

// --- the view group ---

TEST_F(SectionViewEditing, GroupOrdersItsViewsAndErasesThemWithIt) {
  MakeAlignment();
  ZcDbObjectIdArray views;
  // Stations and names are both out of order, and differently from each other and from the order
  // of appending, so each sort below has to do real work.
  const double stations[] = {120, 40, 80};
  const wchar_t* names[] = {L"в", L"Б", L"а"};
  auto* group = new KxDbSectionViewGroup();
  for (int i = 0; i < 3; ++i) {
    auto* view = new KxDbSectionView();
    view->setSampleLineId(MakeLine(stations[i]));
    view->setName(names[i]);
    views.append(Append(view));
    group->viewAppend(views[i]);
  }
  // A view that is already a member is not added again, so the count stays 3.
  group->viewAppend(views[0]);
  EXPECT_EQ(group->viewCount(), 3);
  EXPECT_EQ(group->name(), CString(L"Группа окон сечений"));
  auto* sampleGroup = new KxDbSampleGroup();
  const ZcDbObjectId sampleGroupId = Append(sampleGroup);
  group->setSampleGroupId(sampleGroupId);
  const ZcDbObjectId groupId = Append(group);
  {
    Opened<KxDbSectionViewGroup> open(groupId, ZcDb::kForWrite);
    EXPECT_TRUE(open->updateReferences(nullptr));
    // The first call returns true and the second, run directly after it, false: one pass is enough
    // to settle the references.
    EXPECT_TRUE(open->fixReferences());
    EXPECT_FALSE(open->fixReferences());
    ZcDbObjectIdArray byName, byStation;
    open->viewGetObjectIdArray(byName, 1);
    ASSERT_EQ(byName.length(), 3);
    // The order а, Б, в ignores case. By character code the capital Б would come before the small
    // а.
    EXPECT_EQ(byName[0], views[2]);
    EXPECT_EQ(byName[1], views[1]);
    EXPECT_EQ(byName[2], views[0]);
    open->lineGetObjectIdArray(byStation, 1);
    Opened<KxDbSampleLine> firstLine(byStation[0]);
    EXPECT_DOUBLE_EQ(firstLine->station(), 40);
    // The lowest and highest stations of the views' lines, whatever the order in the group: 40 and
    // 120 out of 120, 40, 80.
    EXPECT_DOUBLE_EQ(open->startViewStation(), 40);
    EXPECT_DOUBLE_EQ(open->endViewStation(), 120);
  }
  {
    Opened<KxDbSampleGroup> open(sampleGroupId);
    EXPECT_EQ(open->viewGroupCount(), 1);
  }
  {
    Opened<KxDbSectionViewGroup> open(groupId, ZcDb::kForWrite);
    ASSERT_EQ(open->erase(true), Zcad::eOk);
  }
  for (const ZcDbObjectId& id : views) {
    Opened<KxDbSectionView> view(id, ZcDb::kForRead, true);
    EXPECT_TRUE(view->isErased());
  }
  {
    Opened<KxDbSampleGroup> open(sampleGroupId);
    EXPECT_EQ(open->viewGroupCount(), 0);
  }
  {
    // The views did not leave the group that erased them; unerasing brings
    // back the views, and takes the group out of its sample group again.
    Opened<KxDbSectionViewGroup> open(groupId, ZcDb::kForWrite, true);
    EXPECT_EQ(open->viewCount(), 3);
    {
      // The group is put back by hand, so that its removal by the unerase can be seen. The inner
      // braces close the sample group first, because the unerase has to change it.
      Opened<KxDbSampleGroup> sample(sampleGroupId, ZcDb::kForWrite);
      sample->viewGroupAppend(groupId);
    }
    ASSERT_EQ(open->erase(false), Zcad::eOk);
  }
  Opened<KxDbSampleGroup> open(sampleGroupId);
  EXPECT_EQ(open->viewGroupCount(), 0);
  Opened<KxDbSectionView> view(views[1]);
  EXPECT_FALSE(view->isErased());
}

TEST_F(SectionViewEditing, GroupMembershipEdgesAndRecord) {
  KxDbSectionViewGroup empty;
  // Without views there is no lowest or highest station, and both ends give kNoValue instead of 0,
  // which could be a real station.
  EXPECT_DOUBLE_EQ(empty.startViewStation(), KxSt::kNoValue);
  EXPECT_DOUBLE_EQ(empty.endViewStation(), KxSt::kNoValue);
  EXPECT_FALSE(empty.viewContains(ZcDbObjectId::kNull));

  KxDbSectionViewGroup group;
  const ZcDbObjectId a = Append(new KxDbSectionView()), b = Append(new KxDbSectionView());
  group.viewAppend(a);
  group.viewAppend(b);
  // Index 2 is one past the last of two members, and the call changes nothing.
  group.viewRemoveAt(2);
  EXPECT_EQ(group.viewCount(), 2);
  group.viewRemove(a);
  EXPECT_EQ(group.viewAt(0), b);
  // Appending goes to the end, so the order is now b, a. The record has to keep this order, which
  // is checked after reading it back.
  group.viewAppend(a);
  const ZcDbObjectId style = Append(new KxDbSectionView());
  // The group stores these ids without testing the class behind them; plain section views are
  // enough for the record.
  group.setGroupPlotStyle(style);
  group.setSampleGroupId(b);

  const auto good = kxp::testing::filedBytes(group);
  KxDbSectionViewGroup back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.viewAt(1), a);
  EXPECT_EQ(back.groupPlotStyle(), style);

  // Version 0 holds nothing of its own; version 2 is refused.
  for (std::uint32_t version : {0u, 2u}) {
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    // Only the base class fields and a version number are written, which gives a record with none
    // of the group's own data.
    group.KxDbStyleEntity::dwgOutFields(&out);
    out.writeUInt32(version);
    if (version == 2) {
      sckit::ExpectLaterVersionRefused<KxDbSectionViewGroup>(out.buffer());
    } else {
      KxDbSectionViewGroup old;
      ASSERT_EQ(kxp::testing::readBytesInto(old, out.buffer()), Zcad::eOk);
      EXPECT_EQ(old.viewCount(), 0);
    }
  }
  // A record cut after the sample group keeps it.
  KxDbSectionViewGroup partial;
  // The read fails, yet the fields read before the cut keep their values; a failed read does not
  // reset the group.
  EXPECT_NE(kxp::testing::readBytesInto(partial, good, good.size() - 20), Zcad::eOk);
  EXPECT_EQ(partial.sampleGroupId(), b);
  sckit::ExpectDamageReadSafely<KxDbSectionViewGroup>(good, 2000, 340150u);
}

// After a normal draw the label set's layout data names the drawn view; the
// band title's context names the band and its style after the border.
TEST_F(SectionViewEditing, DrawingLeavesTheLayoutContextsSet) {
  Build();
  auto* made = new KxDbSectionViewBandStyleSection();
  ZcDbObjectId bandStyleId;
  ASSERT_EQ(db->addZcDbObject(bandStyleId, made), Zcad::eOk);
  made->close();
  Opened<KxDbSectionView> view(viewId, ZcDb::kForWrite);
  auto* band = new KxRsSectionViewBand(KxRsSectionViewBand::kSectionData);
  band->setStyle(bandStyleId);
  view->bandSet().bandBottomAppend(band);
  // Reset first, so that a view left over from an earlier draw cannot satisfy the check.
  KxRsSectionViewLabelSet::layout_data = KxRsSectionViewLabelSet::LayoutData();
  kxp::RecordingDraw plan;
  ASSERT_TRUE(view->worldDraw(&plan));
  EXPECT_EQ(KxRsSectionViewLabelSet::layout_data.view, view.object);
  // The context holds the very band that was appended, not a copy, so the pointer is good only as
  // long as the band set keeps that band.
  EXPECT_EQ(KxDbSectionViewBandStyle::layout_data.band, band);
  Opened<KxDbSectionViewBandStyleSection> style(bandStyleId);
  EXPECT_EQ(KxDbSectionViewBandStyle::layout_data.style, style.object);
}

// The default text styles of a section view style and of a band style are
// the drawing's "Standard" style, also while another text style is current.
// A view in a block other than the spaces has no sub-entity path when asked
// without an insert stack; with one the owner is not tested.
TEST_F(SectionViewEditing, SubentPathsOfAViewOutsideTheSpaces) {
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord();
  block->setName(L"Б1");
  ZcDbObjectId blockId;
  ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
  // The table can close here, while the block stays open for write to take the view.
  table->close();
  ZcDbObjectId inBlock;
  auto* fresh = new KxDbSectionView();
  ASSERT_EQ(block->appendZcDbEntity(inBlock, fresh), Zcad::eOk);
  fresh->close();
  block->close();
  {
    Opened<KxDbSectionView> view(inBlock);
    // Starts at 5 to show that the refused call sets the count to 0 itself.
    int n = 5;
    ZcDbFullSubentPath* paths = nullptr;
    EXPECT_EQ(view->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -1, {}, ZcGeMatrix3d(), n, paths),
              Zcad::eInvalidInput);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(paths, nullptr);
    // The stack holds just the view's own id, and that is enough to skip the test of the owner.
    // The view has no labels, so marker -1 is turned into a path without being compared with the
    // label set.
    ZcDbObjectId stack[1] = {inBlock};
    EXPECT_EQ(view->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -1, {}, ZcGeMatrix3d(), n, paths, 1, stack),
              Zcad::eOk);
    EXPECT_EQ(n, 1);
    delete[] paths;
  }
}

}  // namespace
