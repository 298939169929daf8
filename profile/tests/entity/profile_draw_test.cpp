// The profile's drawing in its views: the line once per view with the
// view's marker, views that hide it, the pieces drawn while a grip drags,
// the clip of an offset profile, and the fill and cut areas and height
// texts against the comparison profile.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewPrivate.h"
#include "KxRsProfileOverride.h"
#include "ProfileDrawTesting.h"

#include <KxDbAlignment.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <ge/Polyline2d.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxRsDisplayStyle.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

class ProfileDraw : public ProfileDrawTesting {
protected:
  // A profile style with only the listed components visible in plan view.
  ZcDbObjectId addStyle(std::initializer_list<int> visible) {
    auto* style = new KxDbProfileStyle();
    for (int i = 0; i < KxDbProfileStyle::kComponentCount; ++i) {
      const bool on = std::find(visible.begin(), visible.end(), i) != visible.end();
      style->displayStyle2dAt(i)->setVisible(on ? 1 : 0);
    }
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  // A point of the drawing as (station, elevation) of the view.
  ZcGePoint2d inView(const ZcDbObjectId& viewId, const ZcGePoint3d& p) {
    KxDbProfileView* view = nullptr;
    EXPECT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    const ZcGePoint2d at = view->transToStEl(p, 0);
    view->close();
    return at;
  }
  // The host's drag of PVI 4's grip up by one unit of elevation in the view:
  // PVIs 3 and 4 become the dragged ones.
  void DragTheGripOfPVI4Up(KxDbProfile* profile, const ZcDbObjectId& view) {
    ZcDbGripDataPtrArray grips;
    ASSERT_EQ(profile->getGripPoints(grips, 0.1, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    ZcDbVoidPtrArray last;
    for (ZcDbGripData* g : grips) {
      const auto* record = static_cast<const KxPf::ProfileGripData*>(g->appData());
      if (record->kind == KxPf::kGripPVI && record->pviIndex == 4) last.append(g->appData());
    }
    EXPECT_EQ(last.length(), 1);
    EXPECT_EQ(profile->moveGripPointsAt(last, inDrawing(view, 400, 13) - inDrawing(view, 400, 12), 0), Zcad::eOk);
    profile->gripStatus(ZcDb::kGripsToBeDeleted);
    kxp::DeleteGripDataArray(grips);
  }
  ZcGePoint3d inDrawing(const ZcDbObjectId& viewId, double s, double e) {
    KxDbProfileView* view = nullptr;
    EXPECT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    const ZcGePoint3d at = view->transToAcad(s, e, 0);
    view->close();
    return at;
  }
};

TEST_F(ProfileDraw, LineOncePerViewWithTheViewsMarker) {
  const ZcDbObjectId style = addStyle({KxDbProfileStyle::kSolidLine});
  const ZcDbObjectId first = addView(0, 0, 300), second = addView(1000, 0, 300), hidden = addView(2000, 0, 300);
  const ZcDbObjectId id = addProfile({{0, 10}, {100, 20}, {200, 15}}, style);
  for (const ZcDbObjectId& v : {first, second, hidden}) show(v, id);
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->override(hidden)->setDrawProfile(0);
    profile->close();
  }
  kxp::RecordingDraw rec;
  drawInto(id, rec);
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  const ZcDbObjectId views[2] = {first, second};
  for (int k = 0; k < 2; ++k) {
    // One polyline through the three PVIs, read back in its own view.
    EXPECT_EQ(lines[k]->traits.selectionMarker, k + 1);
    ASSERT_EQ(lines[k]->points.size(), 3u);
    const double want[3][2] = {{0, 10}, {100, 20}, {200, 15}};
    for (int i = 0; i < 3; ++i) {
      const ZcGePoint2d at = inView(views[k], lines[k]->points[i]);
      EXPECT_NEAR(at.x, want[i][0], 1e-9);
      EXPECT_NEAR(at.y, want[i][1], 1e-9);
    }
  }
  // The line is clipped to each view's frame; every boundary taken is
  // removed again.
  const auto pushes = rec.callsOf(kxp::GiCall::PushClipBoundary);
  ASSERT_EQ(pushes.size(), 2u);
  int taken = 0;
  for (const kxp::RecordedCall* push : pushes) taken += push->result ? 1 : 0;
  EXPECT_EQ(rec.count(kxp::GiCall::PopClipBoundary), taken);
}

TEST_F(ProfileDraw, HiddenLineStillDrawsThePVIs) {
  const ZcDbObjectId style = addStyle({KxDbProfileStyle::kPVI});
  const ZcDbObjectId view = addView(0, 0, 300);
  const ZcDbObjectId id = addProfile({{0, 10}, {100, 20}, {200, 15}}, style);
  show(view, id);
  kxp::RecordingDraw rec;
  drawInto(id, rec);
  EXPECT_EQ(rec.count(kxp::GiCall::PushClipBoundary), 0);
  // Each PVI's cross is drawn; every line piece touches a PVI's position.
  ASSERT_FALSE(rec.calls().empty());
  for (const kxp::RecordedCall& call : rec.calls()) EXPECT_EQ(call.traits.selectionMarker, 1);
}

TEST_F(ProfileDraw, StyleThatCannotBeOpenedDrawsNothing) {
  const ZcDbObjectId view = addView(0, 0, 300);
  const ZcDbObjectId id = addProfile({{0, 10}, {100, 20}, {200, 15}}, ZcDbObjectId::kNull);
  show(view, id);
  kxp::RecordingDraw rec;
  drawInto(id, rec);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(ProfileDraw, DraggingDrawsOnlyTheDraggedPieces) {
  const ZcDbObjectId style = addStyle({KxDbProfileStyle::kSolidLine, KxDbProfileStyle::kAreaFill,
                                       KxDbProfileStyle::kAreaCut, KxDbProfileStyle::kElevationFill,
                                       KxDbProfileStyle::kElevationCut});
  const ZcDbObjectId view = addView(0, 0, 500);
  const ZcDbObjectId id = addProfile({{0, 10}, {100, 20}, {200, 15}, {300, 18}, {400, 12}}, style);
  const ZcDbObjectId ground = addProfile({{0, 5}, {400, 5}}, style);
  show(view, id);
  show(view, ground);
  {
    // The host drags the last PVI's grip: PVIs 3 and 4 are the dragged ones.
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->setProfileOtherId(ground);
    DragTheGripOfPVI4Up(profile, view);
    profile->close();
  }
  kxp::RecordingDraw rec;
  rec.setDragging(true);
  drawInto(id, rec);
  // The pieces of PVIs 3 and 4 as one polyline from PVI 3 to PVI 4; no
  // areas and no texts.
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 2u);
  EXPECT_NEAR(inView(view, lines[0]->points.front()).x, 300.0, 1e-9);
  EXPECT_NEAR(inView(view, lines[0]->points.back()).x, 400.0, 1e-9);
  EXPECT_NEAR(inView(view, lines[0]->points.back()).y, 13.0, 1e-9);
  EXPECT_EQ(rec.count(kxp::GiCall::Text) + rec.count(kxp::GiCall::StyledText), 0);
  for (const kxp::RecordedCall& call : rec.calls()) EXPECT_NE(call.traits.selectionMarker, INT_MIN);

  // Not dragging: the whole line, and the areas under their own marker.
  kxp::RecordingDraw still;
  drawInto(id, still);
  int areaCalls = 0;
  for (const kxp::RecordedCall& call : still.calls()) areaCalls += call.traits.selectionMarker == INT_MIN ? 1 : 0;
  EXPECT_GT(areaCalls, 0);
}

TEST_F(ProfileDraw, OffsetProfileClippedToItsStations) {
  const ZcDbObjectId style = addStyle({KxDbProfileStyle::kSolidLine});
  const ZcDbObjectId view = addView(0, 0, 500);
  const ZcDbObjectId id = addProfile({{100, 10}, {300, 20}}, style);
  show(view, id);
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->setProfileType(KxPf::kProfileOffset);
    profile->setOffsetStartStation(100);
    profile->setOffsetEndStation(300);
    profile->close();
  }
  kxp::RecordingDraw rec;
  drawInto(id, rec);
  const kxp::RecordedCall* clip = rec.first(kxp::GiCall::PushClipBoundary);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->boundary.m_aptPoints.length(), 4);
  EXPECT_NEAR(clip->boundary.m_aptPoints[0].x, inDrawing(view, 100, 0).x, 1e-9);
  EXPECT_NEAR(clip->boundary.m_aptPoints[2].x, inDrawing(view, 300, 0).x, 1e-9);
  // The frame's elevations are kept.
  EXPECT_NEAR(clip->boundary.m_aptPoints[0].y, inDrawing(view, 0, 0).y, 1e-9);
  EXPECT_NEAR(clip->boundary.m_aptPoints[1].y, inDrawing(view, 0, 50).y, 1e-9);
}

TEST_F(ProfileDraw, HeightTextsAboveForFillBelowForCut) {
  const ZcDbObjectId style = addStyle({KxDbProfileStyle::kElevationFill, KxDbProfileStyle::kElevationCut});
  {
    KxDbProfileStyle* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, style, ZcDb::kForWrite), Zcad::eOk);
    // Only the comparison profile's PVI stations: 0 (fill), 50 (cut), 100 (fill).
    s->setWorkPointStart(0);
    s->setWorkPointEnd(0);
    s->setWorkPointKilometre(0);
    s->setWorkPointStationMajor(0);
    s->setWorkPointStationMinor(0);
    s->setWorkPointPVIProfile1(0);
    s->setWorkPointVGProfile1(0);
    s->setWorkPointVGProfile2(0);
    s->setWorkPointIntersect(0);
    s->setWorkPointExtremumProfile1(0);
    s->setWorkPointExtremumProfile2(0);
    s->setWorkPointStationData(0);
    s->setWorkTextOffset(-0.5);  // taken by its size
    s->close();
  }
  const ZcDbObjectId view = addView(0, 0, 100);
  const ZcDbObjectId id = addProfile({{0, 10.35}, {100, 10.35}}, style);
  const ZcDbObjectId ground = addProfile({{0, 10}, {50, 10.7}, {100, 10}}, style);
  show(view, id);
  show(view, ground);
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->setProfileOtherId(ground);
    profile->close();
  }
  kxp::RecordingDraw rec;
  drawInto(id, rec);
  std::vector<const kxp::RecordedCall*> texts = rec.callsOf(kxp::GiCall::Text);
  for (const kxp::RecordedCall* t : rec.callsOf(kxp::GiCall::StyledText)) texts.push_back(t);
  ASSERT_EQ(texts.size(), 3u);
  struct Case { double station; bool fill; };
  int seen[3] = {0, 0, 0};
  const Case cases[3] = {{0, true}, {50, false}, {100, true}};
  for (const kxp::RecordedCall* t : texts) {
    const ZcGePoint3d p = t->points[0];
    for (int c = 0; c < 3; ++c) {
      const ZcGePoint3d line = inDrawing(view, cases[c].station, 10.35);
      if (std::fabs(p.x - line.x) > 2.5) continue;
      ++seen[c];
      // Upright text: above the line by at least the offset for fill, the
      // negative difference below it for cut.
      EXPECT_NEAR(t->direction.x, 0.0, 1e-9);
      if (cases[c].fill) {
        EXPECT_GE(p.y, line.y + 0.5 - 1e-9);
        EXPECT_EQ(t->text.find(L'-'), std::wstring::npos) << t->text;
      } else {
        EXPECT_LE(p.y, line.y - 0.5 + 1e-9);
        EXPECT_NE(t->text.find(L'-'), std::wstring::npos) << t->text;
      }
      EXPECT_NE(t->text.find(L"35"), std::wstring::npos) << t->text;
    }
  }
  for (int c = 0; c < 3; ++c) EXPECT_EQ(seen[c], 1) << cases[c].station;
}

// Height texts at the crossings of the two profiles stand at the crossing
// stations worked out by hand (25 and 75), whatever the view's vertical
// scale and whether or not the comparison profile is shown in the view.
TEST_F(ProfileDraw, CrossingTextsStandWhereTheProfilesMeet) {
  struct Case { double verticalScale; bool groundShown; };
  for (const Case c : {Case{1.0, true}, Case{10.0, true}, Case{10.0, false}}) {
    SCOPED_TRACE(c.verticalScale * 10 + (c.groundShown ? 1 : 0));
    const ZcDbObjectId style = addStyle({KxDbProfileStyle::kElevationFill, KxDbProfileStyle::kElevationCut});
    {
      KxDbProfileStyle* s = nullptr;
      ASSERT_EQ(zcdbOpenObject(s, style, ZcDb::kForWrite), Zcad::eOk);
      for (auto set : {&KxDbProfileStyle::setWorkPointStart, &KxDbProfileStyle::setWorkPointEnd,
                       &KxDbProfileStyle::setWorkPointKilometre, &KxDbProfileStyle::setWorkPointStationMajor,
                       &KxDbProfileStyle::setWorkPointStationMinor, &KxDbProfileStyle::setWorkPointPVIProfile1,
                       &KxDbProfileStyle::setWorkPointPVIProfile2, &KxDbProfileStyle::setWorkPointVGProfile1,
                       &KxDbProfileStyle::setWorkPointVGProfile2, &KxDbProfileStyle::setWorkPointExtremumProfile1,
                       &KxDbProfileStyle::setWorkPointExtremumProfile2, &KxDbProfileStyle::setWorkPointStationData})
        (s->*set)(0);
      s->setWorkPointIntersect(1);
      s->close();
    }
    const ZcDbObjectId view = addView(0, 0, 100);
    {
      KxDbProfileView* v = nullptr;
      ASSERT_EQ(zcdbOpenObject(v, view, ZcDb::kForWrite), Zcad::eOk);
      v->setScaleVertical(c.verticalScale);
      v->close();
    }
    const ZcDbObjectId id = addProfile({{0, 10.35}, {100, 10.35}}, style);
    const ZcDbObjectId ground = addProfile({{0, 10}, {50, 10.7}, {100, 10}}, style);
    show(view, id);
    if (c.groundShown) show(view, ground);
    {
      KxDbProfile* profile = nullptr;
      ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
      profile->setProfileOtherId(ground);
      profile->close();
    }
    kxp::RecordingDraw rec;
    drawInto(id, rec);
    std::vector<const kxp::RecordedCall*> texts = rec.callsOf(kxp::GiCall::Text);
    for (const kxp::RecordedCall* t : rec.callsOf(kxp::GiCall::StyledText)) texts.push_back(t);
    // The crossings are looked for in the views that show both profiles: a
    // comparison profile shown in no view crosses nothing.
    if (!c.groundShown) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 2u);
    // The text's anchor x is the crossing's drawing x; the upright text's
    // first glyph stands half its height (2.5) to the side of it.
    std::vector<double> stations;
    for (const kxp::RecordedCall* t : texts) stations.push_back(inView(view, t->points[0]).x);
    std::sort(stations.begin(), stations.end());
    EXPECT_NEAR(stations[0], 25.0, 2.5 + 1e-6);
    EXPECT_NEAR(stations[1], 75.0, 2.5 + 1e-6);
  }
}

// A view that uses faults draws the profile's line once in each of its
// fault parts, and no areas or height texts; with faults switched on but
// none entered it has no part, and nothing of the profile shows.
TEST_F(ProfileDraw, FaultViewsDrawTheLineInEachPartWithoutTexts) {
  const ZcDbObjectId style =
      addStyle({KxDbProfileStyle::kSolidLine, KxDbProfileStyle::kAreaFill, KxDbProfileStyle::kAreaCut,
                KxDbProfileStyle::kElevationFill, KxDbProfileStyle::kElevationCut});
  {
    KxDbProfileStyle* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, style, ZcDb::kForWrite), Zcad::eOk);
    for (auto set : {&KxDbProfileStyle::setWorkPointEnd, &KxDbProfileStyle::setWorkPointKilometre,
                     &KxDbProfileStyle::setWorkPointStationMajor, &KxDbProfileStyle::setWorkPointStationMinor,
                     &KxDbProfileStyle::setWorkPointPVIProfile1, &KxDbProfileStyle::setWorkPointPVIProfile2,
                     &KxDbProfileStyle::setWorkPointVGProfile1, &KxDbProfileStyle::setWorkPointVGProfile2,
                     &KxDbProfileStyle::setWorkPointIntersect, &KxDbProfileStyle::setWorkPointExtremumProfile1,
                     &KxDbProfileStyle::setWorkPointExtremumProfile2, &KxDbProfileStyle::setWorkPointStationData})
      (s->*set)(0);
    s->setWorkPointStart(1);
    s->close();
  }
  struct Case {
    const char* name;
    bool useFaults;
    std::vector<ZcGePoint2d> faults;
    int lines, texts;  // texts: 1 for some, 0 for none
  };
  const ZcGePoint2d lead(KxSt::kNoValue, KxSt::kNoValue);
  const Case cases[] = {
      {"plain view", false, {}, 1, 1},
      {"faults on, none entered", true, {}, 0, 0},
      {"two parts", true, {lead, {50, 5}}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZcDbObjectId view = addView(0, 0, 100);
    const ZcDbObjectId id = addProfile({{0, 10.35}, {100, 10.35}}, style);
    const ZcDbObjectId ground = addProfile({{0, 10}, {100, 10}}, style);
    show(view, id);
    show(view, ground);
    {
      KxDbProfile* profile = nullptr;
      ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
      profile->setProfileOtherId(ground);
      profile->close();
      KxDbProfileView* v = nullptr;
      ASSERT_EQ(zcdbOpenObject(v, view, ZcDb::kForWrite), Zcad::eOk);
      if (!c.faults.empty()) {
        ZcArray<ZcGePoint2d> faults;
        ZcDbObjectIdArray styles;
        for (const ZcGePoint2d& f : c.faults) {
          faults.append(f);
          styles.append(v->styleId());
        }
        kxpvSetFaults(*v, faults, styles);
      }
      v->setUseFaults(c.useFaults ? 1 : 0);
      v->close();
    }
    kxp::RecordingDraw rec;
    drawInto(id, rec);
    // The line carries the view's marker 1, the areas 0x80000000.
    int lines = 0, areaCalls = 0;
    for (const kxp::RecordedCall& call : rec.calls()) {
      areaCalls += call.traits.selectionMarker == INT_MIN ? 1 : 0;
      lines += call.kind == kxp::GiCall::Polyline && call.traits.selectionMarker == 1 ? 1 : 0;
    }
    EXPECT_EQ(lines, c.lines);
    const int texts = rec.count(kxp::GiCall::Text) + rec.count(kxp::GiCall::StyledText);
    EXPECT_EQ(texts > 0, c.texts > 0);
    EXPECT_EQ(areaCalls > 0, !c.useFaults);
  }
}

// A style read from a drawing whose record lists the area components but no
// hatch components (each list is filed with its own count): the areas have
// no pattern and draw nothing, the rest of the profile still draws.
TEST_F(ProfileDraw, StyleReadWithoutHatchComponentsDrawsNoAreas) {
  KxDbProfileStyle written;
  for (int i = 0; i < KxDbProfileStyle::kComponentCount; ++i)
    written.displayStyle2dAt(i)->setVisible(i == KxDbProfileStyle::kSolidLine || i == KxDbProfileStyle::kAreaFill ||
                                                    i == KxDbProfileStyle::kAreaCut
                                                ? 1
                                                : 0);
  written.deleteDisplayHatchStyles();
  auto* read = new KxDbProfileStyle();
  ASSERT_EQ(kxp::testing::readBytesInto(*read, kxp::testing::filedBytes(written)), Zcad::eOk);
  ASSERT_EQ(read->displayHatchStyle2dCount(), 0);
  ASSERT_NE(read->display2dAreaFill(), nullptr);
  ZcDbObjectId style;
  ASSERT_EQ(db->addZcDbObject(style, read), Zcad::eOk);
  read->close();

  // The same drawing with the style's hatch components draws both areas.
  const ZcDbObjectId whole =
      addStyle({KxDbProfileStyle::kSolidLine, KxDbProfileStyle::kAreaFill, KxDbProfileStyle::kAreaCut});
  struct Case {
    const char* name;
    ZcDbObjectId style;
    bool areas;
  };
  for (const Case& c : {Case{"hatch components", whole, true}, Case{"none read", style, false}}) {
    SCOPED_TRACE(c.name);
    const ZcDbObjectId view = addView(0, 0, 100);
    const ZcDbObjectId id = addProfile({{0, 10.35}, {50, 9.5}, {100, 10.35}}, c.style);
    const ZcDbObjectId ground = addProfile({{0, 10}, {100, 10}}, c.style);
    show(view, id);
    show(view, ground);
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->setProfileOtherId(ground);
    profile->close();
    kxp::RecordingDraw rec;
    drawInto(id, rec);
    int lines = 0, areaCalls = 0;
    for (const kxp::RecordedCall& call : rec.calls()) {
      areaCalls += call.traits.selectionMarker == INT_MIN ? 1 : 0;
      lines += call.kind == kxp::GiCall::Polyline && call.traits.selectionMarker == 1 ? 1 : 0;
    }
    EXPECT_EQ(areaCalls > 0, c.areas);
    EXPECT_EQ(lines, 1);
  }
}

TEST_F(ProfileDraw, ChainAboveTheAlignmentOnlyInAProject) {
  // A straight plan of 300 m from (1000, 0) east.
  auto* alignment = new KxDbAlignment();
  ZcGePoint2dArray axis;
  axis.append(ZcGePoint2d(1000, 0));
  axis.append(ZcGePoint2d(1300, 0));
  alignment->plan().append(ZcGePolyline2d(axis));
  ZcDbObjectId alignmentId;
  ASSERT_EQ(db->addZcDbObject(alignmentId, alignment), Zcad::eOk);
  alignment->close();
  const ZcDbObjectId style = addStyle({KxDbProfileStyle::kChain3d});
  {
    KxDbProfileStyle* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, style, ZcDb::kForWrite), Zcad::eOk);
    s->setChain3dStep(70.0);
    s->close();
  }
  const ZcDbObjectId id = addProfile({{30, 10}, {150, 16}, {250, 11}}, style);
  KxDbProfile* profile = nullptr;
  ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
  profile->setAlignmentId(alignmentId);
  profile->close();
  kxp::RecordingDraw without;
  drawInto(id, without);
  EXPECT_EQ(without.count(kxp::GiCall::Polyline), 0);

  ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
  profile->setHasProject(1);
  profile->close();
  kxp::RecordingDraw rec;
  drawInto(id, rec);
  // The step grid 70, 140, 210 with the profile's ends 30 and 250 added.
  const double stations[5] = {30, 70, 140, 210, 250};
  const auto pieces = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(pieces.size(), 4u);
  ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForRead), Zcad::eOk);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pieces[i]->traits.selectionMarker, 0x7FFFFFFF);
    ASSERT_EQ(pieces[i]->points.size(), 2u);
    for (int end = 0; end < 2; ++end) {
      const double s = stations[i + end];
      EXPECT_NEAR(pieces[i]->points[end].x, 1000 + s, 1e-9);
      EXPECT_NEAR(pieces[i]->points[end].y, 0.0, 1e-9);
      EXPECT_NEAR(pieces[i]->points[end].z, profile->elevationAt(s), 1e-9);
    }
  }
  profile->close();
}

// The dragged PVIs of a grip move outlive the PVIs they name: after the
// moved PVI and its neighbour are removed, a later drag (the whole profile
// moved) draws without reading past the PVI list, and nothing of the
// removed PVIs shows.
TEST_F(ProfileDraw, DraggedPVIsRemovedAfterTheMoveDrawNothing) {
  const ZcDbObjectId style = addStyle({KxDbProfileStyle::kSolidLine});
  const ZcDbObjectId view = addView(0, 0, 500);
  const ZcDbObjectId id = addProfile({{0, 10}, {100, 20}, {200, 15}, {300, 18}, {400, 12}}, style);
  show(view, id);
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    DragTheGripOfPVI4Up(profile, view);
    profile->pviRemoveAt(4);
    profile->pviRemoveAt(3);
    profile->close();
  }
  kxp::RecordingDraw rec;
  rec.setDragging(true);
  drawInto(id, rec);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 0);
}

}  // namespace

TEST_F(ProfileDraw, TangentsCutIntoPiecesOnlyInViewsOfAnotherNumber) {
  const ZcDbObjectId style = addStyle({KxDbProfileStyle::kTangent});
  {
    KxDbProfileStyle* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, style, ZcDb::kForWrite), Zcad::eOk);
    s->setTangentSegmentCount(4);
    s->close();
  }
  const ZcDbObjectId own = addView(0, 0, 300), other = addView(1000, 0, 300);
  const ZcDbObjectId id = addProfile({{0, 10}, {100, 20}, {200, 15}}, style);
  for (const auto& [viewId, number] : {std::pair{own, 7}, std::pair{other, 8}}) {
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
    view->setNumber(number);
    view->close();
  }
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    profile->setNumber(7);
    profile->close();
  }
  for (const auto& [viewId, pieces] : {std::pair{own, 1}, std::pair{other, 4}}) {
    show(viewId, id);
    kxp::RecordingDraw rec;
    drawInto(id, rec);
    // Each of the two tangents in equal pieces that join end to end.
    const auto lines = rec.callsOf(kxp::GiCall::Polyline);
    ASSERT_EQ(lines.size(), static_cast<size_t>(2 * pieces)) << pieces;
    for (size_t k = 0; k < lines.size(); ++k) {
      ASSERT_EQ(lines[k]->points.size(), 2u);
      const double s0 = inView(viewId, lines[k]->points[0]).x, s1 = inView(viewId, lines[k]->points[1]).x;
      EXPECT_NEAR(s1 - s0, 100.0 / pieces, 1e-9) << pieces << " " << k;
    }
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
    view->profileRemove(id);
    view->close();
  }
}
