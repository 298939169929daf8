// Grip editing of a section: grips at the borehole interval boundaries, the
// thicknesses a boundary drag records and commits into the borehole, and
// the look-ups of points and segments.
#include "GeologySectionSupport.h"
#include "GeologySectionTesting.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySectionStyle.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <dbent/GripData.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <memory>

namespace {

class GeologySectionGrips : public gotest::SectionSite {
protected:
  // Boreholes at 0 and 60, sand 2 m over clay 3 m under mouths at 100,
  // analysed and partitioned, with a style showing interval grips.
  ZcDbObjectId Analysed() {
    ZcDbObjectIdArray holes;
    for (double x : {0.0, 60.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
    boreholes = holes;
    const ZcDbObjectId id = MakeSection(holes);
    auto* style = new KxDbGeologySectionStyle();
    style->setShowGripBoreholeElement(1);
    const ZcDbObjectId styleId = Add(style);
    KxDbGeologySection* s = nullptr;
    EXPECT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
    s->setStyleId(styleId);
    EXPECT_EQ(s->analysis(1), 1);
    EXPECT_EQ(s->createPolygon(), 1);
    s->close();
    return id;
  }
  ZcDbObjectIdArray boreholes;
};

}  // namespace

TEST_F(GeologySectionGrips, BoundaryDragsKeepTheSumOfTheTwoIntervals) {
  // Intervals 105..100, 100..95, 95..90, 90..85.
  auto* borehole = new KxDbGeologyBorehole();
  borehole->setPosition(ZcGePoint3d(0, 0, 105));
  for (int i = 0; i < 4; ++i) borehole->elementAppend(sand, 5.0);
  const ZcDbObjectId id = Append(borehole);
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, id, ZcDb::kForRead), Zcad::eOk);
  struct Row {
    int position;
    double elevation;
    std::vector<std::pair<int, double>> records;
  };
  const Row rows[] = {
      // The boundary at 95 between the second and third intervals.
      {2, 93.0, {{1, 7.0}, {2, 3.0}}}, {2, 101.0, {}}, {2, 89.0, {}},
      // The bottom of the last interval (top 90).
      {4, 85.0, {{3, 5.0}}}, {4, 91.0, {}},
      // The mouth and positions beyond the intervals record nothing.
      {0, 100.0, {}}, {5, 80.0, {}}, {-1, 100.0, {}},
      {1, 102.0, {{0, 3.0}, {1, 7.0}}}};
  for (const Row& row : rows) {
    ZcArray<int> indices;
    ZcArray<double> thicknesses;
    KxDbGeologySectionTesting::boreholeDragThicknesses(b, row.position, row.elevation, indices, thicknesses);
    ASSERT_EQ(indices.length(), static_cast<int>(row.records.size())) << row.position << " " << row.elevation;
    for (int i = 0; i < indices.length(); ++i) {
      EXPECT_EQ(indices[i], row.records[i].first);
      EXPECT_DOUBLE_EQ(thicknesses[i], row.records[i].second);
    }
  }
  b->close();
}

TEST_F(GeologySectionGrips, IntervalGripsStandAtTheContactsBelowEachMouth) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  KxDbGeologySectionStyle* style = s->style();
  ASSERT_NE(style, nullptr);
  gotest::SectionTestView view;
  ZcArray<KxDbGeologySection::GripAppData> grips;
  ZcArray<ZcGePoint3d> points;
  ASSERT_TRUE(KxDbGeologySectionTesting::gripsInView(*s, &view, 3, style, grips, points));
  style->close();
  // Two boreholes, each with grips at 98 (position 1) and 95 (position 2),
  // none at its mouth.
  ASSERT_EQ(grips.length(), 4);
  for (int i = 0; i < grips.length(); ++i) {
    EXPECT_EQ(grips[i].kind, 0);
    EXPECT_EQ(grips[i].viewIndex, 3);
    const double elevation = points[i].y / 2 + 90;
    const double expected = grips[i].boundaryPosition == 1 ? 98.0 : 95.0;
    EXPECT_NEAR(elevation, expected, 1e-9) << grips[i].boundaryPosition;
    const KxRsGeologySectionPoint* p = s->pointAt(grips[i].pointIndex, KxGo::kSectionDrawModeMain);
    EXPECT_TRUE(p->position().isEqualTo(ZcGePoint2d(points[i].x, elevation)));
  }
  // Without views on the section line nothing is handed out.
  ZcDbGripDataPtrArray handed;
  EXPECT_EQ(s->getGripPoints(handed, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  EXPECT_TRUE(handed.isEmpty());
  s->close();
  // Without a style: status 1 (no result) and nothing appended.
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  s->setStyleId(ZcDbObjectId::kNull);
  EXPECT_EQ(s->getGripPoints(handed, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplementedYet);
  EXPECT_TRUE(handed.isEmpty());
  // Several grips at once move nothing.
  ZcDbVoidPtrArray two;
  KxDbGeologySection::GripAppData first, second;
  two.append(&first);
  two.append(&second);
  EXPECT_EQ(s->moveGripPointsAt(two, ZcGeVector3d(0, 1, 0), 0), Zcad::eNotImplementedYet);
  s->close();
}

namespace {
// A view of the section line that uses faults.
struct SgFaultView : gotest::SectionTestView {
  int useFaults() const override { return 1; }
};
}  // namespace

// Grips are handed out view by view: a view with faults ends the call with
// status 1, and the grips of the views before it stay handed out.
TEST_F(GeologySectionGrips, AViewWithFaultsEndsTheGripsAfterThoseOfEarlierViews) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  KxDbGeologyExtendedData* data = s->extendedData();
  ASSERT_NE(data, nullptr);
  const ZcDbObjectId lineId = data->sampleObjectId();
  data->close();
  s->close();
  const ZcDbObjectId plain = Append(new gotest::SectionTestView());
  const ZcDbObjectId faulted = Append(new SgFaultView());
  KxDbGeologySampleLine* line = nullptr;
  ASSERT_EQ(zcdbOpenObject(line, lineId, ZcDb::kForWrite), Zcad::eOk);
  line->viewAppend(plain);
  line->viewAppend(faulted);
  line->viewAppend(plain);
  line->close();
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ZcDbGripDataPtrArray grips;
  EXPECT_EQ(s->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplementedYet);
  ASSERT_EQ(grips.length(), 4);
  for (ZcDbGripData* grip : grips)
    EXPECT_EQ(static_cast<const KxDbGeologySection::GripAppData*>(grip->appData())->viewIndex, 0);
  // Moving a grip whose view is gone moves nothing and keeps the status.
  KxDbGeologySection::GripAppData lost = *static_cast<const KxDbGeologySection::GripAppData*>(grips[0]->appData());
  lost.viewIndex = 7;
  ZcDbVoidPtrArray one;
  one.append(&lost);
  EXPECT_EQ(s->moveGripPointsAt(one, ZcGeVector3d(0, -2, 0), 0), Zcad::eOk);
  EXPECT_EQ(s->isBoreholeElementDraging(), 0);
  s->gripStatus(ZcDb::kGripsToBeDeleted);
  for (ZcDbGripData* grip : grips) delete grip;
  s->close();
}

TEST_F(GeologySectionGrips, ADraggedContactGoesIntoTheBoreholeWhenCommitted) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  KxDbGeologySectionStyle* style = s->style();
  gotest::SectionTestView view;
  ZcArray<KxDbGeologySection::GripAppData> grips;
  ZcArray<ZcGePoint3d> points;
  ASSERT_TRUE(KxDbGeologySectionTesting::gripsInView(*s, &view, 0, style, grips, points));
  style->close();
  int first = -1;
  for (int i = 0; i < grips.length(); ++i)
    if (grips[i].boundaryPosition == 1 && points[i].x < 1) first = i;
  ASSERT_GE(first, 0);
  // Out of the view's extents: nothing recorded.
  KxDbGeologySectionTesting::moveGripInView(*s, grips[first], &view, ZcGeVector3d(0, 100, 0));
  EXPECT_TRUE(KxDbGeologySectionTesting::dragElementIndices(*s).isEmpty());
  // The contact at 98 dragged down to 97 (2 units a metre).
  KxDbGeologySectionTesting::moveGripInView(*s, grips[first], &view, ZcGeVector3d(0, -2, 0));
  EXPECT_EQ(s->isBoreholeElementDraging(), 1);
  ASSERT_EQ(KxDbGeologySectionTesting::dragElementIndices(*s).length(), 2);
  EXPECT_DOUBLE_EQ(KxDbGeologySectionTesting::dragElementThicknesses(*s)[0], 3.0);
  EXPECT_DOUBLE_EQ(KxDbGeologySectionTesting::dragElementThicknesses(*s)[1], 2.0);
  s->transformExtendedData();
  s->setBoreholeElementDraging(0);
  s->close();
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, boreholes[0], ZcDb::kForRead), Zcad::eOk);
  EXPECT_DOUBLE_EQ(b->elementAt(0)->power(), 3.0);
  EXPECT_DOUBLE_EQ(b->elementAt(1)->power(), 2.0);
  b->close();
  // The section was computed again: the first borehole's contact is at 97.
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  bool contact = false;
  for (int j = 0; j < s->pointCount(KxGo::kSectionDrawModeMain); ++j) {
    const KxRsGeologySectionPoint* p = s->pointAt(j, KxGo::kSectionDrawModeMain);
    if (p->boreholeId() == boreholes[0] && std::abs(p->elevation() - 97.0) < 1e-9) contact = true;
  }
  EXPECT_TRUE(contact);
  s->close();
}

TEST_F(GeologySectionGrips, ClosestNodesAndSegments) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  const KxRsGeologySectionPoint* node = s->findClosestNode(1, 97.9, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->position().isEqualTo(ZcGePoint2d(0, 98)));
  EXPECT_EQ(s->findClosestNode(30, 50, 1.0), nullptr);
  ZcGePoint2d closest;
  int segment = -1;
  EXPECT_EQ(s->findClosestBoundaryLine(30, 98.5, segment, closest, nullptr, 0.0), 0);
  ASSERT_EQ(s->findClosestBoundaryLine(30, 98.5, segment, closest, nullptr, 5.0), 1);
  EXPECT_TRUE(closest.isEqualTo(ZcGePoint2d(30, 98)));
  ZcArray<int> atNode;
  s->boundaryLineByNode(ZcGePoint2d(0, 98), atNode);
  EXPECT_TRUE(atNode.contains(segment));
  s->close();
}

TEST_F(GeologySectionGrips, ADragOnABoreholeStandingOnTheGroundKeepsItsOwnElevations) {
  // Mouths at 103 under a ground line at 100: the contact at 2 m stands at
  // 98 in the section and at 101 in the borehole.
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 60.0}) holes.append(MakeBorehole(site, x, 103.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId id = MakeSection(holes, true);
  auto* style = new KxDbGeologySectionStyle();
  style->setShowGripBoreholeElement(1);
  const ZcDbObjectId styleId = Add(style);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  s->setStyleId(styleId);
  ASSERT_EQ(s->analysis(1), 1);
  KxDbGeologySectionStyle* open = s->style();
  gotest::SectionTestView view;
  ZcArray<KxDbGeologySection::GripAppData> grips;
  ZcArray<ZcGePoint3d> points;
  ASSERT_TRUE(KxDbGeologySectionTesting::gripsInView(*s, &view, 0, open, grips, points));
  open->close();
  int first = -1;
  for (int i = 0; i < grips.length(); ++i)
    if (grips[i].boundaryPosition == 1 && points[i].x < 1) first = i;
  ASSERT_GE(first, 0);
  EXPECT_NEAR(points[first].y / 2 + 90, 98.0, 1e-9);
  // One metre down: 97 in the section, 100 in the borehole.
  KxDbGeologySectionTesting::moveGripInView(*s, grips[first], &view, ZcGeVector3d(0, -2, 0));
  ASSERT_EQ(KxDbGeologySectionTesting::dragElementIndices(*s).length(), 2);
  EXPECT_DOUBLE_EQ(KxDbGeologySectionTesting::dragElementThicknesses(*s)[0], 3.0);
  EXPECT_DOUBLE_EQ(KxDbGeologySectionTesting::dragElementThicknesses(*s)[1], 2.0);
  s->setBoreholeElementDraging(0);
  s->close();
}

namespace {
// Reaches the section's protected grip factory.
struct SgGripMaker : KxDbGeologySection {
  using KxDbGeologySection::grip_create;
};
}  // namespace

// A grip made by the section carries its data, draws the glyph of its kind
// and has no callback beyond drawing and tool tip; the data goes when the
// host releases the grips.
TEST_F(GeologySectionGrips, GripsCarryTheirDataAndDrawTheirKind) {
  SgGripMaker section;
  for (int kind : {0, 1, 2, 3}) {
    auto* data = new KxDbGeologySection::GripAppData();
    data->kind = kind;
    std::unique_ptr<ZcDbGripData> grip(section.grip_create(ZcGePoint3d(5, 6, 0), data));
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->gripPoint().isEqualTo(ZcGePoint3d(5, 6, 0)));
    EXPECT_EQ(grip->appData(), data);
    EXPECT_EQ(grip->worldDraw(), &KxDbGeologySection::grip_worldDraw);
    EXPECT_EQ(grip->toolTipFunc(), &KxDbGeologySection::grip_toolTipFunc);
    EXPECT_EQ(grip->hotGripFunc(), nullptr);
    EXPECT_EQ(grip->hoverFunc(), nullptr);
    EXPECT_EQ(grip->rtClk(), nullptr);
    EXPECT_EQ(grip->viewportDraw(), nullptr);
    EXPECT_EQ(grip->gripOpStatFunc(), nullptr);
    EXPECT_EQ(KxDbGeologySection::grip_toolTipFunc(grip.get()), nullptr);
    kxp::RecordingDraw draw;
    EXPECT_TRUE(KxDbGeologySection::grip_worldDraw(grip.get(), &draw, ZcDbObjectId::kNull,
                                                   ZcDbGripOperations::kWarmGrip, nullptr, 1.0));
    // Kinds 0 to 2 have a glyph; any other kind draws nothing.
    EXPECT_EQ(draw.calls().empty(), kind == 3) << kind;
  }
  section.gripStatus(ZcDb::kGripsToBeDeleted);  // frees the four records

  ZcDbGripData bare;
  ZcDbGripDataArray hot;
  ZcDbObjectIdArray ids;
  wchar_t* menuName = nullptr;
  HMENU menu = nullptr;
  ContextMenuItemIndexPtr pick = nullptr;
  EXPECT_EQ(KxDbGeologySection::grip_hotGripFunc(&bare, ZcDbObjectId::kNull, 0), ZcDbGripOperations::eOk);
  EXPECT_EQ(KxDbGeologySection::grip_hoverFunc(&bare, ZcDbObjectId::kNull, 0), ZcDbGripOperations::eOk);
  EXPECT_EQ(KxDbGeologySection::grip_rtClk(hot, ids, menuName, menu, pick), ZcDbGripOperations::eOk);
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(pick, nullptr);
}

// Menu item n picks thinning move mode n - 1, item 0 changes nothing, and
// making grips sets the mode back to a free move.
TEST_F(GeologySectionGrips, MenuItemsPickTheThinningMoveMode) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologySection::m_eThinningMoveMode = KxDbGeologySection::kThinningMoveFree;
  KxDbGeologySection::grip_contextMenuItemIndexFunc(3);
  EXPECT_EQ(KxDbGeologySection::m_eThinningMoveMode, KxDbGeologySection::kThinningMoveSlide2);
  KxDbGeologySection::grip_contextMenuItemIndexFunc(0);
  EXPECT_EQ(KxDbGeologySection::m_eThinningMoveMode, KxDbGeologySection::kThinningMoveSlide2);
  KxDbGeologySection::grip_contextMenuItemIndexFunc(2);
  EXPECT_EQ(KxDbGeologySection::m_eThinningMoveMode, KxDbGeologySection::kThinningMoveSlide1);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  ZcDbGripDataPtrArray grips;
  s->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  EXPECT_EQ(KxDbGeologySection::m_eThinningMoveMode, KxDbGeologySection::kThinningMoveFree);
  for (ZcDbGripData* grip : grips) delete grip;
  s->close();
}
