// Selection and picking over a real drawing with scripted input: the mode
// question and its remembered default, layer selection with its messages,
// caller filters, the layer dialog, the own entity pick, picking loops and
// the pick box / aperture boxes.
#include <toolkit/KxUtSelect.h>
#include <toolkit/KxUtDatabase.h>

#include "TkTestSupport.h"

#include <db/AdsNames.h>
#include <db/Resbuf.h>
#include <dbent/Line.h>
#include <dbent/Text.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SelectionSet.h>
#include <ed/SysVars.h>
#include <ed/TemporaryGraphics.h>
#include <ed/Ucs.h>
#include <ed/UserInput.h>
#include <ed/ViewState.h>
#include <ge/Matrix3d.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Tests match these prompt texts character for character, leading newline and spelling included,
// so they must stay identical to what the selection code prints.
const wchar_t kMiss[] = L"\nОбъекты не выбраны.";
const wchar_t kAlready[] = L"\nВыбраный слой уже добавлен.";

// Draws one small scene for every test: a text and two lines on layer A, one line on layer B.
// Scripted input answers the prompts, and the printed messages collect in out for the tests to
// search.
class SelectTest : public tktest::DrawingFixture {
protected:
  void SetUp() override {
    tktest::DrawingFixture::SetUp();
    // The input script is one shared instance, so entries left by an earlier test would otherwise
    // answer this test's prompts.
    script().clear();
    // The sink captures this fixture by pointer, so TearDown has to put the old sink back before
    // the object is destroyed.
    oldSink = kxp::SetCommandLineSink([this](const std::wstring& t) { out += t; });
    ZcDbObjectId layerId;
    kxdbAddLayer(L"A", layerId, 1, ZcDb::kLnWtByLayer);
    kxdbAddLayer(L"B", layerId, 2, ZcDb::kLnWtByLayer);
    // 1 px = 0.1 drawing units, so APERTURE 10 reaches 1 unit.
    kxp::ViewState view;
    view.center.set(0, 0);
    view.height = 100.0;
    view.screenWidth = 1000.0;
    view.screenHeight = 1000.0;
    ASSERT_TRUE(kxp::SetViewState(db, view));
    SetShort(L"APERTURE", 10);
    // With its base at y = -0.2 and a height of 1.0 the text straddles y = 0, so it overlaps
    // lineA1. The tests that choose between text and curve depend on this overlap, and on the text
    // being added before the line.
    textA = Add(new ZcDbText(ZcGePoint3d(4, -0.2, 0), L"T", ZcDbObjectId::kNull, 1.0), L"A");
    lineA1 = Add(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)), L"A");
    lineA2 = Add(new ZcDbLine(ZcGePoint3d(0, 20, 0), ZcGePoint3d(10, 20, 0)), L"A");
    lineB = Add(new ZcDbLine(ZcGePoint3d(0, 40, 0), ZcGePoint3d(10, 40, 0)), L"B");
    // The chosen mode outlives a call, so it is set here to layer mode. Otherwise the default
    // offered by the first question would depend on which test ran before.
    kxut::SetSelectionMode(1);
    // Baseline for the leak checks: a call that returns false must bring the number of open
    // selection sets back to this value.
    openSets = kxp::OpenSelectionSetCount();
  }
  // The UCS is reset while the drawing is still open, and the base fixture, which unlocks the
  // document, runs last.
  void TearDown() override {
    zcedSetCurrentUCS(ZcGeMatrix3d::kIdentity);
    kxp::SetModalDialogDriver({});
    kxp::SetCommandLineSink(oldSink);
    script().clear();
    kxp::ClearSelectionSets();
    tktest::DrawingFixture::TearDown();
  }
  static kxp::InputScript& script() { return kxp::InputScript::instance(); }
  ZcDbObjectId Add(ZcDbEntity* e, const wchar_t* layer) {
    e->setLayer(layer);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(e, id, 1), Zcad::eOk);
    // The entity is closed right after appending so that the code under test can open it; from
    // here on tests refer to it by id or handle.
    e->close();
    return id;
  }
  // ASSERT_EQ needs a function returning void, and on failure it leaves only this helper, not the
  // calling test.
  static void SetShort(const wchar_t* name, int v) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(v);
    ASSERT_EQ(zcedSetVar(name, &rb), RTNORM) << name;
  }
  static int Errno() {
    resbuf rb{};
    zcedGetVar(L"ERRNO", &rb);
    return rb.resval.rint;
  }
  // Ids are sorted because the tests compare which entities were selected, not the order in which
  // they entered the set. Expected lists of several ids go through Sorted for the same reason.
  static std::vector<ZcDbObjectId> Ids(const ads_name ss) {
    std::vector<ZcDbObjectId> ids;
    kxp::SelectionSetIds(ss, ids);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::vector<ZcDbObjectId> Sorted(std::vector<ZcDbObjectId> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static std::size_t Count(const std::wstring& text, const std::wstring& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  bool AnyHighlighted() const {
    for (const auto& id : {textA, lineA1, lineA2, lineB})
      if (kxp::IsHighlighted(id)) return true;
    return false;
  }
  ZcDbHandle H(const ZcDbObjectId& id) const { return id.handle(); }

  std::wstring out;
  kxp::CommandLineSink oldSink;
  ZcDbObjectId textA, lineA1, lineA2, lineB;
  int openSets = 0;
};

TEST_F(SelectTest, ModeQuestionRemembersTheLastChoice) {
  // First call: layer mode is the default; Enter takes it, one layer pick.
  script().pushNone();
  script().pushPickHandle(H(lineB));
  // This second Enter ends the layer loop; the first one answered the mode question.
  script().pushNone();
  ads_name ss;
  ASSERT_TRUE(kxdbSelectEntities(nullptr, ss));
  EXPECT_NE(out.find(L"<поСлою>: "), std::wstring::npos);
  EXPECT_EQ(Ids(ss), std::vector<ZcDbObjectId>{lineB});
  EXPECT_NE(out.find(L"\nВыбрано со слоя - 1, всего выбрано - 1."), std::wstring::npos);
  zcedSSFree(ss);

  // The local abbreviation "Р" answers Entity; the interactive selection
  // takes the window.
  out.clear();
  script().pushText(L"Р");
  script().pushText(L"W");
  // The window from (-1, 15) to (11, 45) encloses the lines at y = 20 and y = 40 and leaves out
  // the line and the text near y = 0.
  script().pushPoint(ZcGePoint3d(-1, 15, 0));
  script().pushPoint(ZcGePoint3d(11, 45, 0));
  script().pushNone();
  ASSERT_TRUE(kxdbSelectEntities(nullptr, ss));
  EXPECT_EQ(Ids(ss), Sorted({lineA2, lineB}));
  // Answering the question also stores the choice: 0 is entity mode, 1 is the layer mode set in
  // SetUp.
  EXPECT_EQ(kxut::SelectionMode(), 0);
  zcedSSFree(ss);

  // Now entity mode is offered; Esc at the question.
  out.clear();
  script().pushCancel();
  EXPECT_FALSE(kxdbSelectEntities(nullptr, ss));
  EXPECT_NE(out.find(L"<пРимитив>: "), std::wstring::npos);
  EXPECT_EQ(Errno(), RTCAN);
  // The failed call leaves no set behind, so there is nothing to free here, unlike after the two
  // successful calls above.
  EXPECT_EQ(kxp::OpenSelectionSetCount(), openSets);
}

TEST_F(SelectTest, LayerPicksAddEachLayerOnceWithItsMessages) {
  script().pushText(L"Layer");
  script().pushPickHandle(H(lineA1));
  script().pushPickHandle(H(lineA2));  // same layer again
  script().pushPickHandle(H(lineB));
  script().pushNone();
  ads_name ss;
  ASSERT_TRUE(kxdbSelectEntities(nullptr, ss));
  EXPECT_EQ(Ids(ss), Sorted({textA, lineA1, lineA2, lineB}));
  EXPECT_EQ(Count(out, kAlready), 1u);
  // The first pick brings in all three entities of layer A. The second pick on A adds nothing but
  // the "already added" message, and layer B then raises the total from 3 to 4.
  EXPECT_NE(out.find(L"\nВыбрано со слоя - 3, всего выбрано - 3."), std::wstring::npos);
  EXPECT_NE(out.find(L"\nВыбрано со слоя - 1, всего выбрано - 4."), std::wstring::npos);
  EXPECT_FALSE(AnyHighlighted()) << "highlighting is undone on return";
  zcedSSFree(ss);
}

TEST_F(SelectTest, CallerFilterLimitsTheLayerSelection) {
  resbuf* filter = zcutBuildList(RTDXF0, L"LINE", 0);
  ASSERT_NE(filter, nullptr);
  script().pushText(L"С");
  script().pushPickHandle(H(textA));  // picks layer A through the text
  script().pushNone();
  ads_name ss;
  ASSERT_TRUE(kxdbSelectEntities(filter, ss));
  EXPECT_EQ(Ids(ss), Sorted({lineA1, lineA2})) << "the text on A fails the caller's filter";
  // The filter list still belongs to the caller after the call, so the test releases it together
  // with the selection set.
  zcutRelRb(filter);
  zcedSSFree(ss);
}

// Both ways out return false, but they differ in ERRNO: Enter with nothing chosen leaves 52, Esc
// leaves RTCAN. Esc also discards the layer already picked, including its highlighting and its
// set.
TEST_F(SelectTest, LeavingLayerModeWithoutAResultFreesEverything) {
  struct Case {
    const char* name;
    bool pickFirst;
    bool cancel;
    int errnoAfter;
  };
  const Case cases[] = {
      {"Enter before any layer", false, false, 52},
      {"Esc after a layer", true, true, RTCAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script().clear();
    // Enter accepts layer mode, so the entries that follow are read at the layer prompt.
    script().pushNone();
    if (c.pickFirst) script().pushPickHandle(H(lineA1));
    script().push(c.cancel ? kxp::ScriptItem::Cancel() : kxp::ScriptItem::None());
    ads_name ss;
    EXPECT_FALSE(kxdbSelectEntities(nullptr, ss));
    EXPECT_EQ(Errno(), c.errnoAfter);
    EXPECT_EQ(kxp::OpenSelectionSetCount(), openSets);
    EXPECT_FALSE(AnyHighlighted());
  }
}

TEST_F(SelectTest, MissAtTheLayerPromptAsksAgain) {
  script().pushNone();
  script().pushPickPoint(ZcGePoint3d(50, 50, 0));  // nothing there
  script().pushPickHandle(H(lineB));
  script().pushNone();
  ads_name ss;
  ASSERT_TRUE(kxdbSelectEntities(nullptr, ss));
  EXPECT_EQ(Count(out, kMiss), 1u);
  EXPECT_EQ(Ids(ss), std::vector<ZcDbObjectId>{lineB});
  zcedSSFree(ss);
}

TEST_F(SelectTest, DialogAddsTheTickedLayersInListOrder) {
  // The driver answers the modal dialog in place of a user, checking its caption and resource
  // before clicking. Only layer B is picked in the drawing, so the entities of layer A in the
  // result must come from the dialog.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    EXPECT_EQ(r.caption, L"Список слоев");
    EXPECT_EQ(r.resourceId, 7000u);
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(4000), kxp::DialogAction::Click(1)});
  });
  script().pushNone();
  script().pushPickHandle(H(lineB));
  script().pushText(L"Д");
  script().pushNone();
  ads_name ss;
  ASSERT_TRUE(kxdbSelectEntities(nullptr, ss));
  EXPECT_EQ(Ids(ss), Sorted({textA, lineA1, lineA2, lineB}));
  // B was chosen before the dialog returned it again.
  EXPECT_EQ(Count(out, kAlready), 1u);
  zcedSSFree(ss);
}

TEST_F(SelectTest, OwnPickSnapsToTheNearestCurve) {
  // Running object snaps are switched off so that they cannot move the scripted points; any shift
  // in the result then comes from the pick itself.
  SetShort(L"OSMODE", 0);
  ads_name en;
  ZcGePoint3d p;
  // 0.6 above the line: outside a small pick box, inside the aperture.
  script().pushPoint(ZcGePoint3d(50, 50, 0));  // a miss first
  script().pushPoint(ZcGePoint3d(7, 0.6, 0));
  ASSERT_EQ(kxedEntSel(L"\nPick: ", en, p, 0), RTNORM);
  EXPECT_EQ(Count(out, kMiss), 1u);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint3d(7, 0, 0))) << p.x << "," << p.y;
  ZcDbObjectId id;
  zcdbGetObjectId(id, en);
  EXPECT_EQ(id, lineA1);

  // The text overlaps the line near (4, 0): it comes first in selection
  // order, but curvesOnly skips it for the line through the point.
  script().pushPoint(ZcGePoint3d(4.3, 0.1, 0));
  ASSERT_EQ(kxedEntSel(L"\nPick: ", en, p, 0), RTNORM);
  zcdbGetObjectId(id, en);
  EXPECT_EQ(id, textA);
  script().pushPoint(ZcGePoint3d(4.3, 0.1, 0));
  // The last argument, 1, asks for curves only. The same point gave the text with 0 and now gives
  // the line beneath it.
  ASSERT_EQ(kxedEntSel(L"\nPick: ", en, p, 1), RTNORM);
  zcdbGetObjectId(id, en);
  EXPECT_EQ(id, lineA1);

  // Ways out are passed through; APBOX is restored.
  SetShort(L"APBOX", 0);
  script().pushNone();
  EXPECT_EQ(kxedEntSel(L"\nPick: ", en, p, 0), RTNONE);
  script().pushCancel();
  EXPECT_EQ(kxedEntSel(L"\nPick: ", en, p, 0), RTCAN);
  resbuf rb{};
  zcedGetVar(L"APBOX", &rb);
  EXPECT_EQ(rb.resval.rint, 0);
}

// The text overlapping the line near world (4, 0) is picked at world
// (4.3, 0.1), given in a UCS other than the world one: curvesOnly still finds
// the line under the point, and the point comes back snapped, in the UCS.
TEST_F(SelectTest, CurvesOnlyPickInAnotherUcs) {
  SetShort(L"OSMODE", 0);
  const ZcGeMatrix3d ucsCases[] = {
      ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis, ZcGePoint3d::kOrigin),
      ZcGeMatrix3d::translation(ZcGeVector3d(-3, 5, 0)),
      ZcGeMatrix3d::rotation(-std::numbers::pi / 6, ZcGeVector3d::kZAxis, ZcGePoint3d(2, 1, 0)),
  };
  for (const ZcGeMatrix3d& ucs : ucsCases) {
    ASSERT_EQ(Zcad::eOk, zcedSetCurrentUCS(ucs));
    // The UCS matrix maps UCS to world, so its inverse turns world points into the coordinates a
    // user would type. For the translation by (-3, 5), world (4.3, 0.1) is entered as (7.3, -4.9)
    // and must come back snapped as (7.3, -5).
    const ZcGeMatrix3d toUcs = ucs.inverse();
    script().pushPoint(ZcGePoint3d(4.3, 0.1, 0).transformBy(toUcs));
    ads_name en;
    ZcGePoint3d p;
    ASSERT_EQ(kxedEntSel(L"\nPick: ", en, p, 1), RTNORM) << std::string(out.begin(), out.end());
    ZcDbObjectId id;
    zcdbGetObjectId(id, en);
    EXPECT_EQ(id, lineA1);
    EXPECT_LT(p.distanceTo(ZcGePoint3d(4.3, 0, 0).transformBy(toUcs)), 1e-9);
  }
  // The output is not cleared between cases, so this covers all three coordinate systems at once.
  EXPECT_EQ(Count(out, kMiss), 0u);
}

TEST_F(SelectTest, PickingLoopsRepeatAfterAMiss) {
  ZcDbObjectId id;
  ZcGePoint3d at;
  script().pushPickPoint(ZcGePoint3d(50, 50, 0));
  script().pushPickHandle(H(lineB), ZcGePoint3d(3, 40, 0));
  ASSERT_EQ(kxdbPickEntity(L"\nPick: ", id, &at, 1, 0), RTNORM);
  EXPECT_EQ(id, lineB);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint3d(3, 40, 0)));
  EXPECT_EQ(Count(out, kMiss), 1u);
  EXPECT_FALSE(AnyHighlighted()) << "the monitor is gone after the call";

  script().pushNone();
  // Enter is reported as RTERROR here, whereas kxedEntSel passes RTNONE through. The null argument
  // shows that the picked point is optional.
  EXPECT_EQ(kxdbPickEntity(L"\nPick: ", id, nullptr, 0, 0), RTERROR) << "Enter ends the loop";

  SetShort(L"OSMODE", 0);
  // The point lies 0.5 above lineA2, within the 1 unit the aperture reaches.
  script().pushPoint(ZcGePoint3d(9, 20.5, 0));
  ASSERT_EQ(kxdbPickEntity(L"\nPick: ", id, &at, 0, 1), RTNORM);
  EXPECT_EQ(id, lineA2);

  script().pushText(L"Next");
  // A keyword ends the loop with RTKWORD, and the word itself is then fetched with zcedGetInput.
  EXPECT_EQ(kxdbPickEntityWhisKwords(L"\nPick [Next]: ", L"Next", id, nullptr, 0), RTKWORD);
  wchar_t kw[32] = {};
  zcedGetInput(kw, 32);
  EXPECT_EQ(std::wstring(kw), L"Next");
  script().pushNone();
  EXPECT_EQ(kxdbPickEntityWhisKwords(L"\nPick [Next]: ", L"Next", id, nullptr, 0), RTERROR);
}

TEST_F(SelectTest, BoxesMeasurePixelsInDrawingUnits) {
  // APERTURE 10 px, view 100 units over 1000 px: half size 1.
  double lx, ly, hx, hy;
  EXPECT_EQ(kxutGetAperture(5, 6, lx, ly, hx, hy), RTNORM);
  EXPECT_DOUBLE_EQ(lx, 4);
  EXPECT_DOUBLE_EQ(ly, 5);
  EXPECT_DOUBLE_EQ(hx, 6);
  EXPECT_DOUBLE_EQ(hy, 7);
  SetShort(L"PICKBOX", 5);
  ZcGePoint3d p(1, 2, 3), lo, hi;
  EXPECT_EQ(kxutGetPickbox(p, lo, hi), RTNORM);
  // 5 px at 0.1 units each give a half size of 0.5, applied to z as well as to x and y.
  EXPECT_TRUE(lo.isEqualTo(ZcGePoint3d(0.5, 1.5, 2.5)));
  EXPECT_TRUE(hi.isEqualTo(ZcGePoint3d(1.5, 2.5, 3.5)));

  ads_name ss;
  // The end of lineB at (10, 40) is 0.9 away in x and 0.5 in y, so a half size of 1 reaches it
  // while the 0.5 of the pick box would not. From (11.5, 41.5) both distances are 1.5, so the
  // second call finds nothing.
  EXPECT_TRUE(kxdbSelectEntitiesByCrossing(nullptr, ss, ZcGePoint3d(10.9, 40.5, 0)));
  EXPECT_EQ(Ids(ss), std::vector<ZcDbObjectId>{lineB});
  zcedSSFree(ss);
  EXPECT_FALSE(kxdbSelectEntitiesByCrossing(nullptr, ss, ZcGePoint3d(11.5, 41.5, 0)));
  EXPECT_EQ(kxp::OpenSelectionSetCount(), openSets);
}

}  // namespace
