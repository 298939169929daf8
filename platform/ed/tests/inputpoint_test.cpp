// Input-point filters and monitors: a filter changes the points of prompts
// and jigs, monitors see the result with the entities under it and add
// tooltip text and cursor graphics; registration rules; one manager per
// document.
#include <ed/CommandLine.h>
#include <ed/InputPointManager.h>
#include <ed/InputScript.h>
#include <ed/Jig.h>
#include <ed/SysVars.h>
#include <ed/UserInput.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/HostApplicationServices.h>
#include <gi/Geometry.h>
#include <gi/RecordingDraw.h>
#include <gi/ViewportDraw.h>

#include "EdTestEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Snaps to the integer grid (long form, as hosts' older filters are written).
class GridFilter : public ZcEdInputPointFilter {
public:
  // Counts every point that passes the filter, from prompts and jigs alike.
  int calls = 0;
  // A member and not a local, because processInputPoint hands out its address and the text has to
  // outlive the call.
  wchar_t tip[32] = L"grid";
  // Rounds each coordinate of the computed point, so (7.7, 0.2, 0) becomes (8, 0, 0). The new
  // point and the new tooltip are each reported together with their changed flag.
  Zcad::ErrorStatus processInputPoint(bool& changedPoint, ZcGePoint3d& newPoint, bool&, bool& changedTooltipStr,
                                      wchar_t*& newTooltipString, bool&, ZcGiViewportDraw*, ZcApDocument*, bool,
                                      int, const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&,
                                      const ZcGePoint3d&, const ZcGePoint3d&, ZcDb::OsnapMask,
                                      const ZcArray<ZcDbCustomOsnapMode*>&, ZcDb::OsnapMask,
                                      const ZcArray<ZcDbCustomOsnapMode*>&, const ZcArray<ZcDbObjectId>&,
                                      const ZcDbObjectIdArrayArray&, const ZcArray<Adesk::GsMarker>&,
                                      const ZcArray<ZcDbObjectId>&, const ZcArray<ZcGeCurve3d*>&,
                                      const ZcGePoint3d& computedPoint, const wchar_t*) override {
    ++calls;
    newPoint = ZcGePoint3d(std::round(computedPoint.x), std::round(computedPoint.y), std::round(computedPoint.z));
    changedPoint = true;
    changedTooltipStr = true;
    newTooltipString = tip;
    return Zcad::eOk;
  }
};

// Records what it sees (short form), adds a tooltip and draws a circle.
class Watcher : public ZcEdInputPointMonitor {
public:
  // raw, computed, picked and tips grow by one entry per call, so the same index means the same
  // input point in all four.
  std::vector<ZcGePoint3d> raw, computed;
  std::vector<int> picked;
  std::vector<std::wstring> tips;
  // Overwritten only when an entity is found, so it keeps the last hit after a point over empty
  // space.
  ZcDbObjectId lastPicked;
  // The tooltip is read before this monitor adds its own text, so tips holds what the filter
  // supplied. The circle goes to the computed point, which shows whether monitors run after the
  // filter.
  Zcad::ErrorStatus monitorInputPoint(const ZcEdInputPoint& in, ZcEdInputPointMonitorResult& out) override {
    raw.push_back(in.rawPoint());
    computed.push_back(in.computedPoint());
    picked.push_back(in.pickedEntities().length());
    // The list is empty when nothing lies under the point, so its first element may be read only
    // after this check.
    if (in.pickedEntities().length() > 0) lastPicked = in.pickedEntities()[0];
    tips.push_back(in.tooltipString());
    in.drawContext()->geometry().circle(in.computedPoint(), 0.5, ZcGeVector3d::kZAxis);
    out.setAppendToTooltipStr(true);
    out.setAdditionalTooltipString(L"seen");
    return Zcad::eOk;
  }
};

// The smallest jig that can be dragged: the sampler stores the acquired point, and there is no
// entity for update to change.
class PointJig : public ZcEdJig {
public:
  ZcGePoint3d p;
  DragStatus sampler() override { return acquirePoint(p); }
  bool update() override { return true; }
};

// Opens a new document for each test and looks up its manager. Filters and monitors are locals of
// the tests and registered by address, so each test takes them out again before it ends.
class InputPointTest : public ::testing::Test {
protected:
  void SetUp() override {
    KxEdTestSegment::rxInit();
    kxp::CloseAllDocuments();
    kxp::ResetSessionVariables();
    kxp::InputScript::instance().clear();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    doc = zcDocManager->curDocument();
    // Managers belong to documents, so this has to follow the opening of the new one.
    mgr = kxp::InputPointManagerOf(doc);
    ASSERT_NE(mgr, nullptr);
    oldSink = kxp::SetCommandLineSink([](const std::wstring&) {});
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    kxp::InputScript::instance().clear();
    kxp::CloseAllDocuments();
  }
  ZcApDocument* doc = nullptr;
  ZcEdInputPointManager* mgr = nullptr;
  kxp::CommandLineSink oldSink;
};

TEST_F(InputPointTest, TheFilterChangesPromptAndJigPointsAndMonitorsSeeTheResult) {
  GridFilter filter;
  Watcher watcher;
  ASSERT_EQ(mgr->registerPointFilter(&filter), Zcad::eOk);
  ASSERT_EQ(mgr->addPointMonitor(&watcher), Zcad::eOk);
  // Off the grid on purpose: rounding turns (1.4, 2.6) into (1, 3).
  kxp::InputScript::instance().pushPoint(ZcGePoint3d(1.4, 2.6, 0));
  ads_point r;
  ASSERT_EQ(zcedGetPoint(nullptr, L"P: ", r), RTNORM);
  EXPECT_DOUBLE_EQ(r[0], 1.0);
  EXPECT_DOUBLE_EQ(r[1], 3.0);
  // A jig's cursor move and its input both pass.
  PointJig jig;
  // The cursor move has its own queue. The drag handles it before the point from the input script,
  // which then ends the drag.
  kxp::PushJigMove(ZcGePoint3d(7.7, 0.2, 0));
  kxp::InputScript::instance().pushPoint(ZcGePoint3d(-0.6, 0.4, 0));
  ASSERT_EQ(jig.drag(), ZcEdJig::kNormal);
  // The jig gets the filtered point: -0.6 rounds to -1 and 0.4 to 0.
  EXPECT_TRUE(jig.p.isEqualTo(ZcGePoint3d(-1, 0, 0)));
  // One call for the prompt, one for the jig's move and one for its final point.
  EXPECT_EQ(filter.calls, 3);
  ASSERT_EQ(watcher.raw.size(), 3u);
  // Index 1 is the jig's cursor move. The raw point keeps its fractions, while the computed one
  // below is already on the grid.
  EXPECT_TRUE(watcher.raw[1].isEqualTo(ZcGePoint3d(7.7, 0.2, 0)));
  EXPECT_TRUE(watcher.computed[1].isEqualTo(ZcGePoint3d(8, 0, 0)));
  EXPECT_EQ(watcher.tips[2], L"grid");
  // The monitor's text is appended to the filter's on a new line and does not replace it.
  EXPECT_EQ(mgr->lastTooltip(), L"grid\nseen");
  // The first circle recorded is the one for the last point, so the graphics of earlier points are
  // no longer there.
  const kxp::RecordedCall* circle = mgr->cursorGraphics().first(kxp::GiCall::Circle);
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(circle->points[0].isEqualTo(ZcGePoint3d(-1, 0, 0)));
  EXPECT_EQ(mgr->revokePointFilter(), Zcad::eOk);
  EXPECT_EQ(mgr->removePointMonitor(&watcher), Zcad::eOk);
  // Unhooked: points pass unchanged and the watcher hears nothing.
  kxp::InputScript::instance().pushPoint(ZcGePoint3d(1.4, 2.6, 0));
  ASSERT_EQ(zcedGetPoint(nullptr, L"P: ", r), RTNORM);
  EXPECT_DOUBLE_EQ(r[0], 1.4);
  EXPECT_EQ(watcher.raw.size(), 3u);
}

TEST_F(InputPointTest, MonitorsGetTheEntityUnderTheCursorInWorldCoordinates) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId seg = AddSegment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  Watcher watcher;
  ASSERT_EQ(mgr->addPointMonitor(&watcher), Zcad::eOk);
  ads_point r;
  // Both answers are queued ahead, and each prompt takes one: the first is the middle of the
  // segment, the second lies 50 units away from it.
  kxp::InputScript::instance().pushPoint(ZcGePoint3d(5, 0, 0));
  kxp::InputScript::instance().pushPoint(ZcGePoint3d(5, 50, 0));
  ASSERT_EQ(zcedGetPoint(nullptr, L"P: ", r), RTNORM);
  ASSERT_EQ(zcedGetPoint(nullptr, L"P: ", r), RTNORM);
  ASSERT_EQ(watcher.picked.size(), 2u);
  EXPECT_EQ(watcher.picked[0], 1);
  // Still the segment after the second point, because the watcher does not reset this on a miss.
  EXPECT_EQ(watcher.lastPicked, seg);
  EXPECT_EQ(watcher.picked[1], 0);
  mgr->removePointMonitor(&watcher);
}

TEST_F(InputPointTest, RegistrationRulesAndCountedSwitches) {
  GridFilter a, b;
  Watcher w;
  EXPECT_EQ(mgr->registerPointFilter(nullptr), Zcad::eInvalidInput);
  EXPECT_EQ(mgr->registerPointFilter(&a), Zcad::eOk);
  // A second filter is refused and not swapped in; the first one has to be revoked before another
  // can be registered.
  EXPECT_EQ(mgr->registerPointFilter(&b), Zcad::eIllegalReplacement);
  EXPECT_EQ(mgr->currentPointFilter(), &a);
  EXPECT_EQ(mgr->revokePointFilter(), Zcad::eOk);
  EXPECT_EQ(mgr->revokePointFilter(), Zcad::eNotApplicable);
  EXPECT_EQ(mgr->addPointMonitor(&w), Zcad::eOk);
  // The same monitor cannot be added twice, so a single removal is enough, and a second removal
  // finds nothing.
  EXPECT_EQ(mgr->addPointMonitor(&w), Zcad::eDuplicateKey);
  EXPECT_EQ(mgr->removePointMonitor(&w), Zcad::eOk);
  EXPECT_EQ(mgr->removePointMonitor(&w), Zcad::eKeyNotFound);
  // The switch counts its calls: two on and one off leave 1, so forced pick lasts until each user
  // has turned it off. Turning it off at zero is refused.
  mgr->turnOnForcedPick();
  mgr->turnOnForcedPick();
  mgr->turnOffForcedPick();
  EXPECT_EQ(mgr->forcedPickCount(), 1);
  mgr->turnOffForcedPick();
  EXPECT_EQ(mgr->turnOffForcedPick(), Zcad::eNotApplicable);
  // Counted the other way round: disabling raises the count, enabling lowers it, and enabling
  // without an earlier disable is an error.
  EXPECT_EQ(mgr->disableSystemCursorGraphics(), Zcad::eOk);
  EXPECT_EQ(mgr->systemCursorDisableCount(), 1);
  EXPECT_EQ(mgr->enableSystemCursorGraphics(), Zcad::eOk);
  EXPECT_EQ(mgr->enableSystemCursorGraphics(), Zcad::eNotApplicable);
}

TEST_F(InputPointTest, EachDocumentHasItsOwnManager) {
  // The second document becomes the current one while the first stays open, so both managers can
  // be compared.
  ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
  ZcApDocument* other = zcDocManager->curDocument();
  ASSERT_NE(other, doc);
  EXPECT_NE(kxp::InputPointManagerOf(other), mgr);
  EXPECT_EQ(kxp::InputPointManagerOf(doc), mgr);
  // The current manager follows the current document, which is now the second one.
  EXPECT_EQ(kxp::CurrentInputPointManager(), kxp::InputPointManagerOf(other));
  EXPECT_EQ(kxp::InputPointManagerOf(nullptr), nullptr);
}

}  // namespace
