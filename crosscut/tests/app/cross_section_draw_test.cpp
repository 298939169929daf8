// A cross section drawn inside the section views of its line: one selection
// marker per view, the frame as clip boundary, cut and fill hatches whose
// areas are the worked areas of the two sections scaled by each view.
#include "SectionViewSegments.h"
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionSource.h"
#include "KxDbSectionStyleSection.h"
#include "KxDbSectionView.h"
#include "KxRsCrossSectionOverride.h"
#include "KxDbSectionStylePoint.h"
#include "KxRsCrossSectionPoint.h"

#include <appearance/KxStNoValue.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <dbent/Text.h>
#include <db/Extents.h>
#include <dbent/GripData.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <ge/Plane.h>
#include <rx/testing/AbortCapture.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <cmath>

namespace {

class CrossSectionDraw : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    lineId = MakeLine(50.0, L"", 30.0, 30.0);
    const ZcDbObjectId ground = Source(L"Земля", KxSc::kSourceRelief, L"");
    const ZcDbObjectId design = Source(L"Проект", KxSc::kSourceManual, L"Земля");
    // Flat ground at 100; the design rises to 102 at the axis and falls to
    // 98 at ±30: fill 30 between ±15, cut 15 on each side beyond.
    groundId = Section(ground, {{-30, 100}, {30, 100}});
    designId = Section(design, {{-30, 98}, {0, 102}, {30, 98}});
    // Fill and cut areas and their labels shown, fill in colour 1 and cut
    // in colour 3.
    Opened<KxDbCrossSection> s(designId);
    Opened<KxDbSectionStyleSection> style(s->styleId(), ZcDb::kForWrite);
    for (int i : {6, 7, 8, 9}) {
      style->displayStyle2dAt(i)->setVisible(1);
      ZcCmColor color;
      color.setColorIndex(i % 2 == 0 ? 1 : 3);
      style->displayStyle2dAt(i)->setColor(color);
    }
    // Two views: one at the origin in true scale, one to the right twice
    // as wide; both show offsets -20 .. 20 and elevations 90 .. 120.
    for (const auto& [x, scale] : {std::pair{0.0, 1.0}, std::pair{100.0, 2.0}}) {
      auto* view = new KxDbSectionView();
      view->setSampleLineId(lineId);
      view->setPosition(ZcGePoint3d(x, 0, 0));
      view->setScale(scale, 1.0);
      view->setLeftOffset(-20);
      view->setRightOffset(20);
      view->setElevationRange(90, 120);
      view->setOffsetDynamic(0);
      view->setElevationDynamic(0);
      views.push_back(Append(view));
      Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
      line->viewAppend(views.back());
    }
  }
  ZcDbObjectId Source(const wchar_t* name, KxSc::SectionSourceType type, const wchar_t* black) {
    auto* source = new KxDbCrossSectionSource();
    source->createDefault(type);
    source->setName(CString(name));
    source->setBlackSourceName(CString(black));
    source->setSectionsId(containerId);
    const ZcDbObjectId id = Append(source);
    Opened<KxDbCrossSectionSource> open(id, ZcDb::kForWrite);
    open->updateReferences(nullptr);
    return id;
  }
  ZcDbObjectId Section(const ZcDbObjectId& sourceId, std::initializer_list<std::pair<double, double>> points) {
    KxDbCrossSection* section = nullptr;
    {
      Opened<KxDbCrossSectionSource> source(sourceId);
      section = new KxDbCrossSection(source.object, lineId, ZcDbObjectId::kNull);
    }
    for (const auto& [o, e] : points) section->pointAppend(o, e);
    const ZcDbObjectId id = Append(section);
    Opened<KxDbCrossSection> open(id, ZcDb::kForWrite);
    open->updateReferences(nullptr);
    return id;
  }
  // The index of the view that the last drawing put under `marker`, as the
  // section's grips of that sub-entity name it; -1 when the marker names
  // no view.
  static int ViewOfMarker(const KxDbCrossSection* s, Adesk::GsMarker marker) {
    const ZcDbFullSubentPath path(s->objectId(), ZcDbSubentId(KxDbCrossSection::desc(), marker));
    ZcDbGripDataPtrArray grips;
    if (s->getGripPointsAtSubentPath(path, grips, 1, 1, ZcGeVector3d::kZAxis, 0) != Zcad::eOk) return -1;
    const int view = grips.isEmpty() ? -2 : static_cast<const KxDbCrossSection::GripData*>(grips[0]->appData())->viewIndex;
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
    return view;
  }
  ZcDbObjectId lineId, groundId, designId;
  std::vector<ZcDbObjectId> views;
};

TEST_F(CrossSectionDraw, EachViewDrawsUnderItsOwnMarkerInsideItsFrame) {
  kxp::RecordingDraw rec;
  {
    Opened<KxDbCrossSection> s(designId);
    ASSERT_TRUE(s->worldDraw(&rec));
    EXPECT_EQ(ViewOfMarker(s.object, 1), 0);
    EXPECT_EQ(ViewOfMarker(s.object, 2), 1);
    EXPECT_EQ(ViewOfMarker(s.object, 3), -1);
  }
  // A circle at each point in each view, under that view's marker.
  const auto circles = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(circles.size(), 6u);
  for (const kxp::RecordedCall* c : circles) {
    const bool second = c->traits.selectionMarker == 2;
    EXPECT_TRUE(c->traits.selectionMarker == 1 || second);
    const double x0 = second ? 100.0 : 0.0, scale = second ? 2.0 : 1.0;
    const double offset = (c->points.front().x - x0) / scale;
    EXPECT_TRUE(std::fabs(offset) == 30.0 || std::fabs(offset) < 1e-9) << offset;
  }
  // The frame, widened by 0.001 on both sides, clips each view.
  const auto clips = rec.callsOf(kxp::GiCall::PushClipBoundary);
  ASSERT_EQ(clips.size(), 2u);
  double minX = 1e9, maxX = -1e9;
  for (int i = 0; i < clips[1]->boundary.m_aptPoints.length(); ++i) {
    minX = std::min(minX, clips[1]->boundary.m_aptPoints[i].x);
    maxX = std::max(maxX, clips[1]->boundary.m_aptPoints[i].x);
  }
  EXPECT_NEAR(minX, 100.0 - 40.0 - 0.001, 1e-9);
  EXPECT_NEAR(maxX, 100.0 + 40.0 + 0.001, 1e-9);
  EXPECT_EQ(rec.count(kxp::GiCall::PopClipBoundary), 2);

  // With the lines down shown: in each view all circles come first, then
  // the two-point lines down to the datum (90), then the section line.
  {
    Opened<KxDbCrossSection> s(designId);
    Opened<KxDbSectionStyleSection> style(s->styleId(), ZcDb::kForWrite);
    style->displayStyle2dAt(2)->setVisible(1);
  }
  kxp::RecordingDraw down;
  {
    Opened<KxDbCrossSection> s(designId);
    ASSERT_TRUE(s->worldDraw(&down));
  }
  double datumY = 0;
  {
    Opened<KxDbSectionView> v(views[0]);
    datumY = v->transToAcad(0, v->datumElevation(), 0).y;
  }
  std::vector<char> order;  // view 1: 'c' circle, 'd' line down, 's' section line
  for (const kxp::RecordedCall& c : down.calls()) {
    if (c.traits.selectionMarker != 1) continue;
    if (c.kind == kxp::GiCall::Circle) order.push_back('c');
    else if (c.kind == kxp::GiCall::Polyline && c.points.size() == 2 && std::fabs(c.points.back().y - datumY) < 1e-9)
      order.push_back('d');
    else if (c.kind == kxp::GiCall::Polyline && c.points.size() == 3) order.push_back('s');
  }
  EXPECT_EQ(order, (std::vector<char>{'c', 'c', 'c', 'd', 'd', 'd', 's'}));

  // A view the section is not drawn in takes no marker.
  {
    Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
    s->overrideAppend(views[0])->setDrawSection(0);
  }
  kxp::RecordingDraw second;
  Opened<KxDbCrossSection> s(designId);
  ASSERT_TRUE(s->worldDraw(&second));
  EXPECT_EQ(ViewOfMarker(s.object, 1), 1);
  EXPECT_EQ(second.callsOf(kxp::GiCall::Circle).size(), 3u);
}

TEST_F(CrossSectionDraw, HatchesCoverTheCutAndFillInsideEachFrame) {
  double fill = 0, cut = 0;
  {
    Opened<KxDbCrossSection> design(designId);
    Opened<KxDbCrossSection> ground(groundId);
    ASSERT_EQ(design->getVolumeArea(ground.object, fill, cut), 1);
  }
  EXPECT_NEAR(fill, 30.0, 1e-9);
  EXPECT_NEAR(cut, 30.0, 1e-9);
  KxGiWorldDraw capture;
  {
    Opened<KxDbCrossSection> s(designId);
    ASSERT_TRUE(s->worldDraw(&capture));
  }
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  // Per view: the whole fill lies inside the frame; of each cut wedge (depth
  // 2 (w - 15) / 15 at offset w) only the part from 15 to the frame, which
  // is widened by 0.001 drawing units: (w - 15)^2 / 15 on each side.
  double areas[2][2] = {{0, 0}, {0, 0}};  // [view][fill, cut]
  for (int i = 0; i < entities.length(); ++i) {
    auto* entity = static_cast<ZcDbEntity*>(entities[i]);
    if (auto* hatch = ZcDbHatch::cast(entity)) {
      double area = 0;
      ASSERT_EQ(hatch->getArea(area), Zcad::eOk);
      ZcDbExtents extents;
      ASSERT_EQ(hatch->getGeomExtents(extents), Zcad::eOk);
      const int view = extents.minPoint().x >= 50 ? 1 : 0;
      areas[view][hatch->colorIndex() == 1 ? 0 : 1] += area;
    }
    delete entity;
  }
  for (int view = 0; view < 2; ++view) {
    const double scale = view == 0 ? 1.0 : 2.0;
    EXPECT_NEAR(areas[view][0], 30.0 * scale, 1e-6) << view;
    const double w = 20.0 + 0.001 / scale;
    EXPECT_NEAR(areas[view][1], 2 * (w - 15) * (w - 15) / 15 * scale, 1e-6) << view;
  }
}

TEST_F(CrossSectionDraw, NoPointsNoDrawingAndModelledLabelsHideTheirGenerators) {
  {
    Opened<KxDbCrossSection> empty(MakeSection(lineId, {}));
    kxp::RecordingDraw rec;
    EXPECT_FALSE(empty->worldDraw(&rec));
    EXPECT_TRUE(rec.calls().empty());
  }
  // The design section's default label set labels break points and
  // segments in both views.
  ZcDbVoidPtrArray labels;
  {
    Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
    ASSERT_GT(s->labelSet().count(), 0);
    ASSERT_TRUE(s->modelLabels(labels, 1));
    for (int i = 0; i < s->labelSet().count(); ++i) EXPECT_EQ(s->labelSet().at(i)->visibility(), 0);
  }
  EXPECT_GT(labels.length(), 0);
  for (int i = 0; i < labels.length(); ++i) delete static_cast<ZcDbEntity*>(labels[i]);
  kxp::RecordingDraw after;
  Opened<KxDbCrossSection> s(designId);
  ASSERT_TRUE(s->worldDraw(&after));
  // Only the area labels remain: fill in colour 1, cut in colour 3, one of
  // each per view.
  int fillTexts = 0, cutTexts = 0;
  for (const auto& call : after.calls()) {
    if (call.kind != kxp::GiCall::Text && call.kind != kxp::GiCall::StyledText) continue;
    const int color = call.traits.color.colorIndex();
    fillTexts += color == 1 ? 1 : 0;
    cutTexts += color == 3 ? 1 : 0;
    EXPECT_TRUE(color == 1 || color == 3) << color;
  }
  EXPECT_EQ(fillTexts, 2);
  EXPECT_EQ(cutTexts, 2);
}

// Grips, snaps and crossings map drawing points through the view that the
// selection marker names.
class CrossSectionGrips : public CrossSectionDraw {
protected:
  // Draws a section so that its markers name the two views.
  void Draw(const ZcDbObjectId& id) {
    kxp::RecordingDraw rec;
    Opened<KxDbCrossSection> s(id);
    ASSERT_TRUE(s->worldDraw(&rec));
  }
  std::vector<double> Offsets() {
    Opened<KxDbCrossSection> s(designId);
    std::vector<double> offsets;
    for (int i = 0; i < s->pointCount(); ++i) offsets.push_back(s->pointAt(i)->offset());
    return offsets;
  }
};

TEST_F(CrossSectionGrips, ManualPointsInsideEachFrameMoveInTheirViewAndSortAfterEachMove) {
  {
    ZcDbGripDataPtrArray grips;
    Opened<KxDbCrossSection> ground(groundId);
    EXPECT_EQ(ground->getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    EXPECT_EQ(grips.length(), 0);  // a relief section has none
  }
  {
    Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
    s->pointRemoveAll();
    for (double o : {-10.0, 0.0, 10.0, 25.0}) s->pointAppend(o, o == 0 ? 102.0 : 100.0);
  }
  ZcDbGripDataPtrArray grips;
  {
    Opened<KxDbCrossSection> s(designId);
    ASSERT_EQ(s->getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  }
  // Three points inside -20..20 in each of the two views; at the view's
  // drawing position of the point.
  ASSERT_EQ(grips.length(), 6);
  const auto* third = static_cast<const KxDbCrossSection::GripData*>(grips[5]->appData());
  EXPECT_EQ(third->viewIndex, 1);
  EXPECT_EQ(third->pointIndex, 2);
  EXPECT_TRUE(grips[5]->gripPoint().isEqualTo(ZcGePoint3d(100 + 2 * 10, 10, 0)));
  // Hot-grip, hover and right-click answer success and hand the editing to
  // the host; no tool tip; not a new-style right-click handler.
  for (int i = 0; i < grips.length(); ++i) {
    ZcDbGripData* g = grips[i];
    ASSERT_NE(g->hotGripFunc(), nullptr);
    ASSERT_NE(g->hoverFunc(), nullptr);
    ASSERT_NE(g->rtClk(), nullptr);
    EXPECT_EQ(g->hotGripFunc()(g, designId, 0), ZcDbGripOperations::eOk);
    EXPECT_EQ(g->hoverFunc()(g, designId, 0), ZcDbGripOperations::eOk);
    ASSERT_NE(g->toolTipFunc(), nullptr);
    EXPECT_EQ(g->toolTipFunc()(g), nullptr);
    EXPECT_EQ(g->bitFlags() & ZcDbGripOperations::kRtClkHandlerNew, 0u);
  }

  auto move = [&](std::initializer_list<int> which, const ZcGeVector3d& by, bool subentity) {
    ZcDbVoidPtrArray data;
    for (int k : which) data.append(grips[k]->appData());
    Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
    if (subentity) {
      ZcDbFullSubentPathArray paths;
      EXPECT_EQ(s->moveGripPointsAtSubentPaths(paths, data, by, 0), Zcad::eOk);
    } else {
      EXPECT_EQ(s->moveGripPointsAt(data, by, 0), Zcad::eOk);
    }
  };
  // Beyond the frame: stays.
  move({5}, ZcGeVector3d(40, 0, 0), false);
  EXPECT_EQ(Offsets(), (std::vector<double>{-10, 0, 10, 25}));
  // In view 2 (twice as wide) 21 drawing units are 10.5 m. Each move
  // re-sorts before the next record: the point at -10 goes to 0.5 and is
  // then second, so the record of index 1 moves it again, to 11; the point
  // at 0 stays.
  move({3, 4}, ZcGeVector3d(21, 0, 0), false);
  EXPECT_EQ(Offsets(), (std::vector<double>{0, 10, 11, 25}));
  // Two records of one point and view in a sub-entity move move it once.
  {
    Opened<KxDbCrossSection> s(designId);
    for (int i = 0; i < grips.length(); ++i) delete grips[i];  // the caller's
    grips.removeAll();
    ASSERT_EQ(s->getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  }
  move({0, 0}, ZcGeVector3d(0, 2, 0), true);
  Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
  EXPECT_DOUBLE_EQ(s->pointAt(0)->elevation(), 104.0);  // 102 + 2, not + 4
  // While dragging only the moved points are drawn: the one point, once in
  // each of the two views.
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  ASSERT_TRUE(s->worldDraw(&drag));
  EXPECT_EQ(drag.callsOf(kxp::GiCall::Circle).size(), 2u);
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  s->gripStatus(ZcDb::kGripsToBeDeleted);
}

// The list of hatch styles a section style was read with.
struct HatchStylesOf : KxDbSectionStyleSection {
  static ZcArray<KxRsDisplayHatchStyle*>& of(KxDbObjectStyle* style) {
    return style->*(&HatchStylesOf::m_arrDisplayHatchStyles2d);
  }
};

TEST_F(CrossSectionDraw, AStyleWithoutHatchStylesDrawsTheAreaLabelsWithoutHatches) {
  // A style read with an empty list of hatch styles (as another program may
  // write it): the areas are labelled, the hatches left out, the host goes on.
  {
    Opened<KxDbCrossSection> s(designId);
    Opened<KxDbSectionStyleSection> style(s->styleId(), ZcDb::kForWrite);
    ZcArray<KxRsDisplayHatchStyle*>& hatches = HatchStylesOf::of(style.object);
    for (int i = 0; i < hatches.length(); ++i) delete hatches[i];
    hatches.setLogicalLength(0);
  }
  KxGiWorldDraw capture;
  {
    Opened<KxDbCrossSection> s(designId);
    ASSERT_TRUE(s->worldDraw(&capture));
  }
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  int hatches = 0, texts = 0;
  for (int i = 0; i < entities.length(); ++i) {
    auto* entity = static_cast<ZcDbEntity*>(entities[i]);
    hatches += ZcDbHatch::cast(entity) != nullptr;
    texts += ZcDbMText::cast(entity) != nullptr || ZcDbText::cast(entity) != nullptr;
    delete entity;
  }
  EXPECT_EQ(hatches, 0);
  EXPECT_GE(texts, 4);  // fill and cut labels in each of the two views
}

TEST_F(CrossSectionGrips, ADraggedPointRemovedSinceTheMoveIsNotDrawn) {
  {
    Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
    s->pointRemoveAll();
    for (double o : {-10.0, 0.0, 10.0}) s->pointAppend(o, 100.0);
  }
  ZcDbGripDataPtrArray grips;
  {
    Opened<KxDbCrossSection> s(designId);
    ASSERT_EQ(s->getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  }
  ASSERT_GE(grips.length(), 3);
  // Move the last point of the first view, then remove it.
  const auto* last = static_cast<const KxDbCrossSection::GripData*>(grips[2]->appData());
  ASSERT_EQ(last->pointIndex, 2);
  Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
  ZcDbVoidPtrArray data;
  data.append(grips[2]->appData());
  ASSERT_EQ(s->moveGripPointsAt(data, ZcGeVector3d(0, 1, 0), 0), Zcad::eOk);
  ASSERT_EQ(s->pointRemoveAt(2), 1);
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  ASSERT_TRUE(s->worldDraw(&drag));
  EXPECT_EQ(drag.callsOf(kxp::GiCall::Circle).size(), 0u);
  EXPECT_EQ(drag.callsOf(kxp::GiCall::Polyline).size(), 0u);
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  s->gripStatus(ZcDb::kGripsToBeDeleted);
}

TEST_F(CrossSectionGrips, OnlyTheOpenProjectOffersTheGripsOfItsSections) {
  const GUID mine = {0x5a1e0075, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  const GUID other = {0x5a1e0076, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  {
    Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
    s->setHasProject(1);
    s->setProjectGUID(mine);
  }
  struct Case {
    int open;
    GUID current;
    int erasedFromProject;
    Zcad::ErrorStatus status;
    int grips;
  };
  // Of the design's points only the one at the axis lies inside the frames.
  for (const Case& c : {Case{0, mine, 0, Zcad::eNotImplementedYet, 0}, Case{1, other, 0, Zcad::eNotImplementedYet, 0},
                        Case{1, mine, 1, Zcad::eNotImplementedYet, 0}, Case{1, mine, 0, Zcad::eOk, 2}}) {
    SCOPED_TRACE(c.grips + 10 * c.erasedFromProject + 100 * c.open);
    {
      Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
      s->setErasedFromProject(c.erasedFromProject, 0);
    }
    kxutSetProjectData(c.open, c.current);
    ZcDbGripDataPtrArray grips;
    Opened<KxDbCrossSection> s(designId);
    EXPECT_EQ(s->getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), c.status);
    EXPECT_EQ(grips.length(), c.grips);
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
  }
  kxutSetProjectData(0, GUID{});
}

TEST_F(CrossSectionGrips, SubEntitiesSnapsAndCrossingsGoThroughTheMarkersView) {
  Draw(designId);
  Draw(groundId);
  Opened<KxDbCrossSection> design(designId);
  int n = 0;
  ZcDbFullSubentPath* paths = nullptr;
  EXPECT_EQ(design->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 0, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eInvalidIndex);
  EXPECT_EQ(design->getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 2, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eWrongSubentityType);
  ASSERT_EQ(design->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 2, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eOk);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(paths[0].subentId().type(), ZcDb::kClassSubentType);
  EXPECT_EQ(paths[0].subentId().typeClass(), KxDbCrossSection::desc());
  EXPECT_EQ(paths[0].subentId().index(), 2);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(design->getGripPointsAtSubentPath(paths[0], grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 1);  // the axis point, in the second view only
  EXPECT_TRUE(grips[0]->gripPoint().isEqualTo(ZcGePoint3d(100, 2 * 0 + 12, 0)));
  delete grips[0];
  delete[] paths;

  // The end snap nearest a pick in the first view: the design's point at 0.
  ZcGePoint3dArray snaps;
  ZcDbIntArray geomIds;
  ASSERT_EQ(design->getOsnapPoints(ZcDb::kOsModeEnd, 1, ZcGePoint3d(1, 11.5, 0), ZcGePoint3d(), ZcGeMatrix3d(), snaps,
                                   geomIds),
            Zcad::eOk);
  bool atAxis = false;
  for (int i = 0; i < snaps.length(); ++i) atAxis = atAxis || snaps[i].isEqualTo(ZcGePoint3d(0, 12, 0));
  EXPECT_TRUE(atAxis);
  EXPECT_EQ(design->getOsnapPoints(ZcDb::kOsModeEnd, 7, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, geomIds),
            Zcad::eNotImplementedYet);

  // The design crosses the ground at ±15 (elevation 100): drawn in the
  // second view at x = 100 ± 30, y = 10.
  Opened<KxDbCrossSection> ground(groundId);
  ZcGePoint3dArray crossings;
  EXPECT_EQ(design->intersectWith(ground.object, ZcDb::kOnBothOperands, crossings, 2, 1), Zcad::eOk);
  ASSERT_EQ(crossings.length(), 2);
  double xs[2] = {crossings[0].x, crossings[1].x};
  std::sort(xs, xs + 2);
  EXPECT_NEAR(xs[0], 70, 1e-9);
  EXPECT_NEAR(xs[1], 130, 1e-9);
  EXPECT_NEAR(crossings[0].y, 10, 1e-9);
  EXPECT_EQ(design->intersectWith(nullptr, ZcDb::kOnBothOperands, crossings, 1, 1), Zcad::eNullEntityPointer);
  EXPECT_EQ(design->intersectWith(ground.object, ZcDb::kOnBothOperands, crossings, 9, 1), Zcad::eNotImplementedYet);
  // A marked line of a view: its vertical line at offset 5 in the first
  // view meets the design at elevation 102 - 2 * 5 / 30 * 4.
  {
    Opened<KxDbSectionView> view(views[0], ZcDb::kForWrite);
    sckit::AppendViewSegment(*view.object, ZcGePoint2d(5, 0), ZcGePoint2d(5, 30));
  }
  Opened<KxDbSectionView> view(views[0]);
  ZcGePoint3dArray onLine;
  ASSERT_EQ(design->intersectWith(view.object, ZcDb::kOnBothOperands, onLine, 1, 1), Zcad::eOk);
  ASSERT_EQ(onLine.length(), 1);
  EXPECT_NEAR(onLine[0].y, 102 - 4.0 * 5 / 30 - 90, 1e-9);
}

// The point's own drawing with a point style, which nothing in the module
// calls: opened up for the test.
struct CsdDrawablePoint : KxRsCrossSectionPoint {
  using KxRsCrossSectionPoint::KxRsCrossSectionPoint;
  using KxRsCrossSectionPoint::drawObject;
};

TEST_F(CrossSectionDraw, APointDrawsItsCircleAndLineDownWithAPointStyle) {
  KxDbSectionStylePoint style;
  // The line down, hidden by default, shown in plan and model.
  auto show = [&style](int index, int visible) {
    style.displayStyle2dAt(index)->setVisible(visible);
    style.displayStyle3dAt(index)->setVisible(visible);
  };
  show(1, 1);
  Opened<KxDbCrossSection> section(designId);
  Opened<KxDbSectionView> view(views[1]);  // x from 100, twice as wide
  CsdDrawablePoint point(5.0, 104.0, section.object);
  kxp::RecordingDraw rec;
  point.drawObject(&rec, &style, view.object);
  const ZcGePoint3d at = view->transToAcad(5.0, 104.0, 0);
  const ZcGePoint3d datum = view->transToAcad(5.0, view->datumElevation(), 0);
  EXPECT_NEAR(at.x, 100.0 + 2.0 * 5.0, 1e-9);
  const auto circles = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0]->points.front().distanceTo(at), 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(circles[0]->radius, 1.0);
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0]->points.front().distanceTo(at), 0.0, 1e-9);
  EXPECT_NEAR(lines[0]->points.back().distanceTo(datum), 0.0, 1e-9);

  // A hidden component draws nothing; a point without a position neither.
  show(0, 0);
  kxp::RecordingDraw hidden;
  point.drawObject(&hidden, &style, view.object);
  EXPECT_EQ(hidden.count(kxp::GiCall::Circle), 0);
  EXPECT_EQ(hidden.count(kxp::GiCall::Polyline), 1);
  CsdDrawablePoint nowhere(KxSt::kNoValue, KxSt::kNoValue, section.object);
  kxp::RecordingDraw none;
  nowhere.drawObject(&none, &style, view.object);
  EXPECT_EQ(none.count(kxp::GiCall::Polyline), 0);
}

// A section whose sample line is gone (erased while the section stayed, as a
// damaged drawing holds it) answers grips, moves, snaps and crossings with a
// status; markers of the drawing before the damage still name a view.
TEST_F(CrossSectionGrips, ASectionWhoseLineIsGoneAnswersWithoutStoppingTheHost) {
  Draw(designId);
  Draw(groundId);
  ZcDbGripDataPtrArray grips;
  {
    Opened<KxDbCrossSection> s(designId);
    ASSERT_EQ(s->getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    ASSERT_GT(grips.length(), 0);
  }
  {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    line->sectionRemove(designId);
    line->sectionRemove(groundId);
    ASSERT_EQ(line->erase(), Zcad::eOk);
  }
  const std::vector<double> before = Offsets();
  ZcDbVoidPtrArray data;
  data.append(grips[0]->appData());
  const ZcDbFullSubentPath path(designId, ZcDbSubentId(KxDbCrossSection::desc(), 2));
  struct Case {
    const char* what;
    std::function<Zcad::ErrorStatus(KxDbCrossSection*, KxDbCrossSection*)> call;
    Zcad::ErrorStatus status;
  };
  const ZcGePlane plane;
  const std::vector<Case> cases = {
      {"grips",
       [](KxDbCrossSection* s, KxDbCrossSection*) {
         ZcDbGripDataPtrArray none;
         const Zcad::ErrorStatus es = s->getGripPoints(none, 1, 1, ZcGeVector3d::kZAxis, 0);
         EXPECT_EQ(none.length(), 0);
         return es;
       },
       Zcad::eOk},
      {"sub-entity grips",
       [&](KxDbCrossSection* s, KxDbCrossSection*) {
         ZcDbGripDataPtrArray none;
         return s->getGripPointsAtSubentPath(path, none, 1, 1, ZcGeVector3d::kZAxis, 0);
       },
       Zcad::eNotImplementedYet},
      {"grip move", [&](KxDbCrossSection* s, KxDbCrossSection*) { return s->moveGripPointsAt(data, ZcGeVector3d(1, 0, 0), 0); },
       Zcad::eNotImplementedYet},
      {"sub-entity grip move",
       [&](KxDbCrossSection* s, KxDbCrossSection*) {
         ZcDbFullSubentPathArray paths;
         return s->moveGripPointsAtSubentPaths(paths, data, ZcGeVector3d(1, 0, 0), 0);
       },
       Zcad::eNotImplementedYet},
      {"snap",
       [](KxDbCrossSection* s, KxDbCrossSection*) {
         ZcGePoint3dArray snaps;
         ZcDbIntArray geomIds;
         return s->getOsnapPoints(ZcDb::kOsModeEnd, 1, ZcGePoint3d(1, 11.5, 0), ZcGePoint3d(), ZcGeMatrix3d(), snaps,
                                  geomIds);
       },
       Zcad::eNotImplementedYet},
      {"crossings",
       [](KxDbCrossSection* s, KxDbCrossSection* other) {
         ZcGePoint3dArray points;
         const Zcad::ErrorStatus es = s->intersectWith(other, ZcDb::kOnBothOperands, points, 2, 1);
         EXPECT_EQ(points.length(), 0);
         return es;
       },
       Zcad::eOk},
      {"crossings on a plane",
       [&](KxDbCrossSection* s, KxDbCrossSection* other) {
         ZcGePoint3dArray points;
         const Zcad::ErrorStatus es = s->intersectWith(other, ZcDb::kOnBothOperands, plane, points, 2, 1);
         EXPECT_EQ(points.length(), 0);
         return es;
       },
       Zcad::eOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zcad::ErrorStatus got = Zcad::eOk;
    const std::optional<CString> stop = kxp::testing::CaptureAbort([&] {
      Opened<KxDbCrossSection> s(designId, ZcDb::kForWrite);
      Opened<KxDbCrossSection> other(groundId);
      got = c.call(s.object, other.object);
    });
    EXPECT_FALSE(stop.has_value()) << "the host was stopped";
    if (!stop) {
      EXPECT_EQ(got, c.status);
    }
  }
  EXPECT_EQ(Offsets(), before);
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  Opened<KxDbCrossSection>(designId, ZcDb::kForWrite)->gripStatus(ZcDb::kGripsToBeDeleted);
}

}  // namespace
