// The entity-under-cursor monitor and filter: layer name as tooltip and in
// MODEMACRO, highlighting that follows the cursor, registration for the
// object's lifetime, and subclasses changing the text and drawing.
#include <toolkit/KxUtInputMonitor.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/Line.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SysVars.h>
#include <ed/UserInput.h>
#include <gi/Geometry.h>
#include <gi/RecordingDraw.h>
#include <gi/ViewportDraw.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// RecordHighlight is a free function with no access to the fixture, so the log it shares with the
// tests is a static. It outlives each test, which is why SetUp has to clear it.
std::vector<std::pair<ZcDbObjectId, bool>>& Highlights() {
  static std::vector<std::pair<ZcDbObjectId, bool>> h;
  return h;
}

// Logs the entity's id with the on/off flag in call order, so a test can check that each highlight
// is taken off again before the next one goes on.
Zcad::ErrorStatus RecordHighlight(const ZcDbEntity* e, const ZcDbFullSubentPath&, bool, bool on) {
  Highlights().emplace_back(e->objectId(), on);
  return Zcad::eOk;
}

std::wstring ModeMacro() {
  resbuf rb;
  rb.rbnext = nullptr;
  if (zcedGetVar(L"MODEMACRO", &rb) != RTNORM || rb.restype != RTSTR) return L"<none>";
  std::wstring s = rb.resval.rstring;
  // The caller owns the string zcedGetVar returns; it is freed only after s has copied it.
  zcutDelString(rb.resval.rstring);
  return s;
}

// Gives each test a new document with two horizontal lines, x from 0 to 10, at y = 0 and y = 20 on
// separate layers. A cursor at (5, 0) is therefore on roads, at (5, 20) on rivers, and at (5, 10)
// on neither.
class MonitorTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ResetSessionVariables();
    kxp::InputScript::instance().clear();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    db = zcdbHostApplicationServices()->workingDatabase();
    oldHook = kxp::SetEntityHighlightHook(&RecordHighlight);
    oldSink = kxp::SetCommandLineSink([](const std::wstring&) {});
    Highlights().clear();
    // The lines are added from the application context, where the document must be locked before
    // its database is changed.
    ASSERT_EQ(zcDocManager->lockDocument(zcDocManager->curDocument()), Zcad::eOk);
    roads = addLine(L"Дороги", ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
    rivers = addLine(L"Rivers", ZcGePoint3d(0, 20, 0), ZcGePoint3d(10, 20, 0));
    zcDocManager->unlockDocument(zcDocManager->curDocument());
  }
  void TearDown() override {
    kxp::SetEntityHighlightHook(oldHook);
    kxp::SetCommandLineSink(oldSink);
    kxp::InputScript::instance().clear();
    kxp::CloseAllDocuments();
  }
  // Adds the layer first, because setLayer looks it up by name. The record is added without
  // looking for an existing one, so each call needs a new layer name. Returns a null id when the
  // layer table cannot be opened.
  ZcDbObjectId addLine(const wchar_t* layer, const ZcGePoint3d& a, const ZcGePoint3d& b) {
    ZcDbLayerTable* lt = nullptr;
    if (db->getLayerTable(lt, ZcDb::kForWrite) != Zcad::eOk) {
      ADD_FAILURE() << "layer table";
      return ZcDbObjectId();
    }
    auto* rec = new ZcDbLayerTableRecord();
    rec->setName(layer);
    EXPECT_EQ(lt->add(rec), Zcad::eOk);
    rec->close();
    lt->close();
    ZcDbBlockTable* bt = nullptr;
    db->getBlockTable(bt, ZcDb::kForRead);
    ZcDbBlockTableRecord* ms = nullptr;
    bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite);
    bt->close();
    auto* line = new ZcDbLine(a, b);
    line->setLayer(layer);
    ZcDbObjectId id;
    EXPECT_EQ(ms->appendZcDbEntity(id, line), Zcad::eOk);
    // Once appended, the line belongs to the database, so it is closed and not deleted.
    line->close();
    ms->close();
    return id;
  }
  // Gives one point at a prompt, as the user moving and picking would.
  void pointAt(double x, double y) {
    // The point has to be queued before the prompt runs, since zcedGetPoint takes its answer from
    // the script. A failed assertion below leaves only this helper; the calling test goes on.
    kxp::InputScript::instance().pushPoint(ZcGePoint3d(x, y, 0));
    ads_point r;
    ASSERT_EQ(zcedGetPoint(nullptr, L"Pick: ", r), RTNORM);
  }
  // Asked for anew on each use, because a test may close the document and open another.
  ZcEdInputPointManager* mgr() { return kxp::CurrentInputPointManager(); }
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId roads, rivers;
  kxp::EntityHighlightHook oldHook = nullptr;
  kxp::CommandLineSink oldSink;
};

TEST_F(MonitorTest, LayerNameTooltipStatusLineAndHighlightFollowTheCursor) {
  {
    // The inner scope destroys the monitor before the last checks, so they also cover what its
    // destructor undoes.
    KxUtInputMonitor monitor(1, 1);
    EXPECT_EQ(mgr()->monitorCount(), 1);
    EXPECT_EQ(mgr()->forcedPickCount(), 1);
    pointAt(5, 0);
    EXPECT_EQ(mgr()->lastTooltip(), L"Дороги");
    EXPECT_EQ(ModeMacro(), L"Дороги");
    EXPECT_EQ(Highlights().back(), std::make_pair(roads, true));
    pointAt(6, 0);  // same entity: not highlighted again
    EXPECT_EQ(Highlights().size(), 1u);
    pointAt(5, 20);
    EXPECT_EQ(mgr()->lastTooltip(), L"Rivers");
    EXPECT_EQ(Highlights().back(), std::make_pair(rivers, true));
    pointAt(5, 10);  // empty space
    EXPECT_EQ(mgr()->lastTooltip(), L"");
    EXPECT_EQ(ModeMacro(), L"");
    EXPECT_EQ(Highlights().back(), std::make_pair(rivers, false));
    // Leaves roads highlighted when the scope ends, so the destructor has something to switch off.
    pointAt(1, 0);
  }
  // (5, 0) switches roads on and (6, 0) adds nothing; (5, 20) switches roads off and rivers on;
  // (5, 10) switches rivers off; (1, 0) switches roads on again. The last entry comes from the
  // monitor's destruction.
  const std::vector<std::pair<ZcDbObjectId, bool>> expected = {
      {roads, true}, {roads, false}, {rivers, true}, {rivers, false}, {roads, true}, {roads, false}};
  EXPECT_EQ(Highlights(), expected);
  EXPECT_EQ(ModeMacro(), L"");
  EXPECT_EQ(mgr()->monitorCount(), 0);
  EXPECT_EQ(mgr()->forcedPickCount(), 0);
}

TEST_F(MonitorTest, WithoutFlagsNothingIsHighlightedAndTheStatusLineIsLeftAlone) {
  resbuf rb;
  rb.restype = RTSTR;
  rb.rbnext = nullptr;
  // This string is a literal, so unlike the one read in ModeMacro it must not be freed.
  rb.resval.rstring = const_cast<wchar_t*>(L"keep");
  ASSERT_EQ(zcedSetVar(L"MODEMACRO", &rb), RTNORM);
  {
    KxUtInputMonitor monitor(0, 0);
    pointAt(5, 0);
    EXPECT_EQ(mgr()->lastTooltip(), L"Дороги");
  }
  EXPECT_TRUE(Highlights().empty());
  // Read after the monitor is gone, so neither its work at the prompt nor its destructor may have
  // touched the variable.
  EXPECT_EQ(ModeMacro(), L"keep");
}

TEST_F(MonitorTest, TheFilterReplacesTheTooltipAndLeavesThePoint) {
  {
    KxUtInputFilter filter;
    EXPECT_EQ(mgr()->currentPointFilter(), &filter);
    kxp::InputScript::instance().pushPoint(ZcGePoint3d(5, 20, 0));
    ads_point r;
    ASSERT_EQ(zcedGetPoint(nullptr, L"Pick: ", r), RTNORM);
    EXPECT_DOUBLE_EQ(r[0], 5.0);
    EXPECT_DOUBLE_EQ(r[1], 20.0);
    EXPECT_EQ(mgr()->lastTooltip(), L"Rivers");
    EXPECT_EQ(ModeMacro(), L"Rivers");
  }
  EXPECT_TRUE(Highlights().empty());  // the filter does not highlight
  EXPECT_EQ(ModeMacro(), L"");
  EXPECT_EQ(mgr()->currentPointFilter(), nullptr);
  EXPECT_EQ(mgr()->forcedPickCount(), 0);
}

class Marker : public KxUtInputMonitor {
public:
  // Both flags are off, so the replaced text is checked through the tooltip alone.
  Marker() : KxUtInputMonitor(0, 0) {}
  void getDrawGeometry(const ZcGePoint3d& p, ZcGiViewportDraw* draw) override {
    draw->geometry().circle(p, 2.0, ZcGeVector3d::kZAxis);
  }
  // The text arrives already allocated. The override frees it and allocates the replacement with
  // zcutNewString, so whoever holds the pointer can release it in the same way.
  void getStringForDisplay(ZcDbObjectId&, wchar_t*& text) override {
    zcutDelString(text);
    text = zcutNewString(L"над объектом");
  }
};

TEST_F(MonitorTest, SubclassesChangeTheTextAndDrawAtTheComputedPoint) {
  Marker marker;
  pointAt(3, 0);
  EXPECT_EQ(mgr()->lastTooltip(), L"над объектом");
  const kxp::RecordedCall* c = mgr()->cursorGraphics().first(kxp::GiCall::Circle);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->points[0].isEqualTo(ZcGePoint3d(3, 0, 0)));
  EXPECT_DOUBLE_EQ(c->radius, 2.0);
}

TEST_F(MonitorTest, WithoutACurrentDocumentNothingIsRegistered) {
  kxp::CloseAllDocuments();
  ASSERT_EQ(zcDocManager->curDocument(), nullptr);
  // Held by pointer so that both can be destroyed at a chosen moment, after a new document has
  // become current.
  auto monitor = std::make_unique<KxUtInputMonitor>(1, 1);
  auto filter = std::make_unique<KxUtInputFilter>();
  // A document opened later keeps what others registered in it.
  ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
  ZcEdInputPointFilter other;
  ASSERT_EQ(mgr()->registerPointFilter(&other), Zcad::eOk);
  mgr()->turnOnForcedPick();
  EXPECT_EQ(mgr()->monitorCount(), 0);
  // Neither object registered anything, so their destructors must not revoke the other filter or
  // lower the forced pick count from 1 to 0.
  monitor.reset();
  filter.reset();
  EXPECT_EQ(mgr()->currentPointFilter(), &other);
  EXPECT_EQ(mgr()->forcedPickCount(), 1);
  // The manager holds the address of a local object, so it is revoked before that object goes out
  // of scope.
  mgr()->revokePointFilter();
}

// A filter made while another is registered is refused by the manager; its
// end must not take the first filter out of the pick that still runs.
TEST_F(MonitorTest, ANestedFilterLeavesTheFirstOneRegistered) {
  KxUtInputFilter first;
  ASSERT_EQ(mgr()->currentPointFilter(), &first);
  { KxUtInputFilter second; }
  // A null here would mean that the second filter's destructor revoked a registration that was not
  // its own.
  EXPECT_EQ(mgr()->currentPointFilter(), &first);
  kxp::InputScript::instance().pushPoint(ZcGePoint3d(5, 20, 0));
  ads_point r;
  ASSERT_EQ(zcedGetPoint(nullptr, L"Pick: ", r), RTNORM);
  EXPECT_EQ(mgr()->lastTooltip(), L"Rivers") << "the first filter still names the entity";
}

}  // namespace
