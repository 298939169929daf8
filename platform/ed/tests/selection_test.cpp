// Selection sets with filters, the pick-first set, entity picks and
// wildcards.
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/SelectionSet.h>
#include <ed/SysVars.h>
#include <ed/UserInput.h>

#include "EdTestEntity.h"

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/AdsNames.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks entity selection against one small drawing that the fixture rebuilds for each test: four
// segments that differ in layer, colour and space, one of them on a layer that is off. Filters,
// windows, picks and the pick-first set are judged by which of the four ids come back. Selection
// sets, scripted input and session variables are shared by the process, so they are cleared before
// each test. User input is queued in the script before the call that consumes it. The last test
// needs no drawing and checks the wildcard patterns alone.
ZcDbObjectId AddLayer(ZcDbDatabase* db, const wchar_t* name, bool off) {
  ZcDbLayerTable* table = nullptr;
  if (db->getLayerTable(table, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId();
  auto* rec = new ZcDbLayerTableRecord();
  rec->setName(name);
  rec->setIsOff(off);
  ZcDbObjectId id;
  // A successful add() passes the record to the table, so it is only closed. After a failure it
  // still belongs to this function and has to be deleted.
  if (table->add(id, rec) != Zcad::eOk) delete rec;
  else rec->close();
  table->close();
  return id;
}

// A name shaped like a selection set's that names none.
const LONG_PTR* bogusName() {
  // Static because the function returns a pointer to the array, which must outlive the call.
  static const ads_name name = {999999, -0x5353};
  return name;
}

// Returns the ids as a std::set, so comparisons ignore the order of the selection. Order and count
// are tested separately through zcedSSName and zcedSSLength.
std::set<ZcDbObjectId> Ids(const ads_name ss) {
  std::vector<ZcDbObjectId> v;
  EXPECT_TRUE(kxp::SelectionSetIds(ss, v));
  return std::set<ZcDbObjectId>(v.begin(), v.end());
}

class SelectionTest : public ::testing::Test {
protected:
  // The test entity's class is registered once, before the first test creates segments of it.
  static void SetUpTestSuite() { KxEdTestSegment::rxInit(); }
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ClearSelectionSets();
    kxp::InputScript::instance().clear();
    kxp::ResetSessionVariables();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    db = zcdbHostApplicationServices()->workingDatabase();
    AddLayer(db, L"Walls", false);
    AddLayer(db, L"Windows", false);
    AddLayer(db, L"Doors", true);
    // The expectations rest on these values. The walls run along the X axis in colour 1, the
    // window is a diagonal from (20,20) to (30,30) in colour 3, and the door is a short diagonal
    // near (5,5) with colour 256 on the layer that is off. The sheet has colour 5, lies on layer 0
    // and is the only one in paper space. The door is the last one added to model space, which the
    // "_L" test needs.
    walls = AddSegment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0), L"Walls", 1);
    window = AddSegment(db, ZcGePoint3d(20, 20, 0), ZcGePoint3d(30, 30, 0), L"Windows", 3);
    door = AddSegment(db, ZcGePoint3d(5, 5, 0), ZcGePoint3d(6, 6, 0), L"Doors", 256);
    sheet = AddSegment(db, ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0), L"0", 5, L"*Paper_Space");
    ASSERT_FALSE(walls.isNull() || window.isNull() || door.isNull() || sheet.isNull());
    oldSink = kxp::SetCommandLineSink([](const std::wstring&) {});
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    kxp::ClearSelectionSets();
    kxp::InputScript::instance().clear();
    kxp::CloseAllDocuments();
  }
  // The ids an "_X" selection with the filter finds; empty when it fails.
  std::set<ZcDbObjectId> selectAll(resbuf* filter, int* status = nullptr) {
    ads_name ss = {0, 0};
    const int st = zcedSSGet(L"_X", nullptr, nullptr, filter, ss);
    // The filter chain is released here on every path, so callers can pass a freshly built one
    // directly and must not use it again.
    zcutRelRb(filter);
    if (status != nullptr) *status = st;
    // A failed selection leaves no set open, so there is nothing to free on this path.
    if (st != RTNORM) return {};
    std::set<ZcDbObjectId> out = Ids(ss);
    // The ids are copied out first. Freeing the set keeps long case tables from using up the
    // limited number of open sets.
    zcedSSFree(ss);
    return out;
  }
  ZcDbDatabase* db = nullptr;
  ZcDbObjectId walls, window, door, sheet;
  kxp::CommandLineSink oldSink;
};

TEST_F(SelectionTest, AllEntitiesOfEveryLayoutWithoutAFilter) {
  // "_X" looks through all layouts and ignores layer state: the sheet in paper space and the door
  // on the layer that is off are both found.
  EXPECT_EQ(selectAll(nullptr), (std::set<ZcDbObjectId>{walls, window, door, sheet}));
  // Erased entities are not selected.
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, walls, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
  EXPECT_EQ(selectAll(nullptr), (std::set<ZcDbObjectId>{window, door, sheet}));
}

TEST_F(SelectionTest, FiltersTestGroupsAndCombineThem) {
  struct Case {
    // Owned by the case until selectAll releases it, so each filter can be run once only.
    resbuf* filter;
    std::set<ZcDbObjectId> expected;
  };
  // Tests that follow each other must all hold, and layer and type names match by wildcard without
  // regard to case. A relation in a -4 item applies to the next test: ">=" with 62, 3 keeps
  // colours 3, 256 and 5 and drops 1. XOR wants exactly one of its two tests: the walls pass the
  // layer test only and the window the colour test only, so both are kept. Groups nest: in the
  // last case the walls come from the inner AND and the sheet from 67 = 1.
  const Case cases[] = {
      {zcutBuildList(RTDXF0, L"KXEDSEGMENT", 0), {walls, window, door, sheet}},
      {zcutBuildList(RTDXF0, L"kxed*,LINE", 0), {walls, window, door, sheet}},
      {zcutBuildList(8, L"W*", 0), {walls, window}},
      {zcutBuildList(8, L"walls", 0), {walls}},
      {zcutBuildList(8, L"~W*", 0), {door, sheet}},
      {zcutBuildList(62, 1, 0), {walls}},
      {zcutBuildList(62, 256, 0), {door}},
      {zcutBuildList(-4, L">=", 62, 3, 0), {window, door, sheet}},
      {zcutBuildList(-4, L"!=", 62, 3, 0), {walls, door, sheet}},
      {zcutBuildList(67, 1, 0), {sheet}},
      {zcutBuildList(RTDXF0, L"KXEDSEGMENT", 67, 0, 0), {walls, window, door}},
      {zcutBuildList(-4, L"<OR", 62, 1, 8, L"Doors", -4, L"OR>", 0), {walls, door}},
      {zcutBuildList(-4, L"<NOT", 8, L"W*", -4, L"NOT>", 0), {door, sheet}},
      {zcutBuildList(-4, L"<XOR", 8, L"Walls", 62, 3, -4, L"XOR>", 0), {walls, window}},
      {zcutBuildList(-4, L"<AND", 8, L"W*", -4, L">", 62, 2, -4, L"AND>", 0), {window}},
      {zcutBuildList(-4, L"<OR", -4, L"<AND", 8, L"Walls", 62, 1, -4, L"AND>", 67, 1, -4, L"OR>", 0), {walls, sheet}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selectAll(c.filter), c.expected);
  }
  int st = 0;
  EXPECT_TRUE(selectAll(zcutBuildList(RTDXF0, L"LINE", 0), &st).empty());
  // An empty result and a refused filter give the same status, so callers can't tell them apart by
  // it.
  EXPECT_EQ(st, RTERROR);  // nothing selected
}

TEST_F(SelectionTest, MalformedFiltersAreRefused) {
  resbuf* bad[] = {
      zcutBuildList(-4, L"<OR", 8, L"Walls", 0),                              // not closed
      zcutBuildList(-4, L"AND>", 0),                                          // closer alone
      zcutBuildList(-4, L"<NOT", 8, L"a", 8, L"b", -4, L"NOT>", 0),           // NOT takes one test
      zcutBuildList(-4, L"<XOR", 8, L"a", -4, L"XOR>", 0),                    // XOR takes two
      zcutBuildList(-4, L"<AND", -4, L"AND>", 0),                             // empty group
      zcutBuildList(-4, L">", 0),                                             // operator without a test
  };
  for (resbuf* f : bad) {
    // Starts at a value other than RTERROR, so the check can't pass on a status that was never
    // set.
    int st = 0;
    selectAll(f, &st);
    EXPECT_EQ(st, RTERROR);
  }
  // A refused filter must not leave a half-built set behind, as open sets are limited in number.
  EXPECT_EQ(kxp::OpenSelectionSetCount(), 0);
}

TEST_F(SelectionTest, ExtendedDataFilterFindsTheApplication) {
  // The application name is registered first, before extended data that carries it is attached to
  // an entity.
  ASSERT_EQ(zcdbRegApp(L"KXAPP"), RTNORM);
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, window, ZcDb::kForWrite), Zcad::eOk);
  resbuf* xd = zcutBuildList(1001, L"KXAPP", 1000, L"data", 0);
  ASSERT_EQ(obj->setXData(xd), Zcad::eOk);
  // The chain still belongs to the test after setXData. The filter below finds the data although
  // this chain is gone.
  zcutRelRb(xd);
  obj->close();
  // The -3 item starts the extended data part of the filter, and the application name after it may
  // be a pattern: KX* matches KXAPP.
  EXPECT_EQ(selectAll(zcutBuildList(-3, 1001, L"KX*", 0)), std::set<ZcDbObjectId>{window});
  int st = 0;
  selectAll(zcutBuildList(-3, 1001, L"OTHER", 0), &st);
  EXPECT_EQ(st, RTERROR);
}

TEST_F(SelectionTest, SetsAreNamedListsOfEntities) {
  ads_name ss;
  // 67 = 0 leaves out the sheet, so three of the four entities are in the set and the sheet can
  // serve as the outsider below.
  resbuf* f = zcutBuildList(67, 0, 0);
  ASSERT_EQ(zcedSSGet(L"X", nullptr, nullptr, f, ss), RTNORM);
  zcutRelRb(f);
  std::int32_t n = 0;
  ASSERT_EQ(zcedSSLength(ss, &n), RTNORM);
  ASSERT_EQ(n, 3);
  // Entities come in drawing order.
  ads_name en;
  ZcDbObjectId id;
  ASSERT_EQ(zcedSSName(ss, 0, en), RTNORM);
  ASSERT_EQ(zcdbGetObjectId(id, en), Zcad::eOk);
  EXPECT_EQ(id, walls);
  // With three entities the valid indexes are 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(zcedSSName(ss, 3, en), RTERROR);
  EXPECT_EQ(zcedSSName(ss, -1, en), RTERROR);

  ads_name sheetName;
  ASSERT_EQ(zcdbGetZdsName(sheetName, sheet), Zcad::eOk);
  EXPECT_EQ(zcedSSMemb(sheetName, ss), RTERROR);
  ads_name result;
  // Adding to an existing set changes that set in place, and the result carries the same name. No
  // second set is opened that would need freeing.
  ASSERT_EQ(zcedSSAdd(sheetName, ss, result), RTNORM);
  EXPECT_TRUE(zds_name_equal(result, ss));
  // Adding a member again succeeds but does not grow the set, so the length goes from 3 to 4 and
  // stays there.
  ASSERT_EQ(zcedSSAdd(sheetName, ss, result), RTNORM);  // once only
  ASSERT_EQ(zcedSSLength(ss, &n), RTNORM);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(zcedSSMemb(sheetName, ss), RTNORM);
  ASSERT_EQ(zcedSSDel(sheetName, ss), RTNORM);
  // Removing an entity that is no longer a member is an error, unlike adding one twice.
  EXPECT_EQ(zcedSSDel(sheetName, ss), RTERROR);

  // New sets from nothing or one entity.
  ads_name empty, single;
  ASSERT_EQ(zcedSSAdd(nullptr, nullptr, empty), RTNORM);
  ASSERT_EQ(zcedSSLength(empty, &n), RTNORM);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(zcedSSAdd(sheetName, nullptr, single), RTNORM);
  EXPECT_EQ(Ids(single), std::set<ZcDbObjectId>{sheet});
  // An entity name is no set, and a freed set is gone.
  EXPECT_EQ(zcedSSLength(sheetName, &n), RTERROR);
  ASSERT_EQ(zcedSSFree(ss), RTNORM);
  EXPECT_EQ(zcedSSFree(ss), RTERROR);
  EXPECT_EQ(zcedSSLength(ss, &n), RTERROR);
  const ads_name bogus = {1, 2};
  // The pair names no entity, so the add fails even though the target set is valid.
  EXPECT_EQ(zcedSSAdd(bogus, empty, result), RTERROR);
  // The sets still open are empty and single: ss was freed, and the failed calls opened none.
  EXPECT_EQ(kxp::OpenSelectionSetCount(), 2);
}

TEST_F(SelectionTest, OpenSetsAreLimited) {
  // An ads_name is a plain array and can't be a vector element, so its two halves are stored in a
  // std::array.
  std::vector<std::array<LONG_PTR, 2>> sets;
  for (int i = 0; i < 128; ++i) {
    ads_name ss;
    ASSERT_EQ(zcedSSAdd(nullptr, nullptr, ss), RTNORM);
    sets.push_back({ss[0], ss[1]});
  }
  ads_name more;
  // With 128 sets open, the next one is refused whether it would come from an add or from a
  // selection.
  EXPECT_EQ(zcedSSAdd(nullptr, nullptr, more), RTERROR);
  EXPECT_EQ(zcedSSGet(L"_X", nullptr, nullptr, nullptr, more), RTERROR);
  // Freeing one set makes room for exactly one more, so the limit is on sets open at the same time
  // and not on sets ever made.
  ASSERT_EQ(zcedSSFree(sets.back().data()), RTNORM);
  EXPECT_EQ(zcedSSAdd(nullptr, nullptr, more), RTNORM);
}

TEST_F(SelectionTest, PickFirstPreviousAndLast) {
  // Counts pick-first notifications. It lives on the stack, so it is removed from the editor
  // before the test ends.
  struct Watch : ZcEditorReactor {
    int changes = 0;
    void pickfirstModified() override { ++changes; }
  } watch;
  zcedEditor->addReactor(&watch);
  ads_name ss, got;
  resbuf* f = zcutBuildList(8, L"W*", 0);
  ASSERT_EQ(zcedSSGet(L"_X", nullptr, nullptr, f, ss), RTNORM);
  zcutRelRb(f);
  ASSERT_EQ(zcedSSSetFirst(ss, nullptr), RTNORM);
  EXPECT_EQ(watch.changes, 1);
  ASSERT_EQ(zcedSSGet(L"_I", nullptr, nullptr, nullptr, got), RTNORM);
  EXPECT_EQ(Ids(got), (std::set<ZcDbObjectId>{walls, window}));
  f = zcutBuildList(62, 3, 0);
  // The filter narrows only what is returned. The pick-first set itself keeps both entities, as
  // zcedSSGetFirst shows further down.
  ASSERT_EQ(zcedSSGet(L"_I", nullptr, nullptr, f, got), RTNORM);  // filtered too
  zcutRelRb(f);
  EXPECT_EQ(Ids(got), std::set<ZcDbObjectId>{window});
  // "_P" is the previous selection.
  ASSERT_EQ(zcedSSGet(L"_P", nullptr, nullptr, nullptr, got), RTNORM);
  // The selection just before was the filtered "_I", so the window alone comes back and not the
  // whole pick-first set.
  EXPECT_EQ(Ids(got), std::set<ZcDbObjectId>{window});

  resbuf* gset = nullptr;
  resbuf* pset = nullptr;
  // Each chain carries the name of a set that the caller has to free. The sets are freed before
  // the chains, because the names are stored in the chains.
  ASSERT_EQ(zcedSSGetFirst(&gset, &pset), RTNORM);
  ASSERT_EQ(pset->restype, RTPICKS);
  EXPECT_EQ(Ids(pset->resval.rlname), (std::set<ZcDbObjectId>{walls, window}));
  zcedSSFree(gset->resval.rlname);
  zcedSSFree(pset->resval.rlname);
  zcutRelRb(gset);
  zcutRelRb(pset);

  // Two nulls clear the pick-first set, which counts as the second change.
  ASSERT_EQ(zcedSSSetFirst(nullptr, nullptr), RTNORM);
  EXPECT_EQ(zcedSSGet(L"_I", nullptr, nullptr, nullptr, got), RTERROR);
  EXPECT_EQ(zcedSSSetFirst(bogusName(), nullptr), RTERROR);
  // Still 2: the refused bogus name sent no notification.
  EXPECT_EQ(watch.changes, 2);
  zcedEditor->removeReactor(&watch);

  // "_L": the last entity of the current space.
  ASSERT_EQ(zcedSSGet(L"_L", nullptr, nullptr, nullptr, got), RTNORM);
  // The sheet was created later but is in paper space, so the door is the last one in model space.
  // Its layer being off does not keep it out here.
  EXPECT_EQ(Ids(got), std::set<ZcDbObjectId>{door});
  EXPECT_EQ(zcedSSGet(L"_Q", nullptr, nullptr, nullptr, got), RTERROR);  // no such mode
}

TEST_F(SelectionTest, WindowAndCrossingJudgeExtents) {
  ads_name got;
  // The box spans 15 to 40 in X and 15 to 25 in Y. The window segment reaches Y = 30, so it sticks
  // out and "_W" finds nothing, while "_C" accepts the overlap.
  const ads_point a = {15, 15, 0}, b = {40, 25, 0};
  EXPECT_EQ(zcedSSGet(L"_W", a, b, nullptr, got), RTERROR);  // the window is only partly inside
  ASSERT_EQ(zcedSSGet(L"_C", a, b, nullptr, got), RTNORM);
  EXPECT_EQ(Ids(got), std::set<ZcDbObjectId>{window});
  const ads_point c = {-1, -1, 0}, d = {11, 1, 0};
  ASSERT_EQ(zcedSSGet(L"_W", c, d, nullptr, got), RTNORM);
  EXPECT_EQ(Ids(got), std::set<ZcDbObjectId>{walls});
  // Entities on layers that are off are not in windows.
  const ads_point e = {4, 4, 0}, g = {7, 7, 0};
  // The door from (5,5) to (6,6) lies fully inside this box; only the state of its layer keeps it
  // out.
  EXPECT_EQ(zcedSSGet(L"_W", e, g, nullptr, got), RTERROR);
  // A window needs both corners, so a missing one is an error.
  EXPECT_EQ(zcedSSGet(L"_W", nullptr, g, nullptr, got), RTERROR);
}

TEST_F(SelectionTest, InteractiveSelectionTakesPicksUntilEnter) {
  kxp::InputScript& script = kxp::InputScript::instance();
  script.pushPickHandle(window.handle());
  script.pushPickPoint(ZcGePoint3d(5, 0, 0));
  script.pushPickPoint(ZcGePoint3d(500, 500, 0));  // misses
  script.pushNone();
  ads_name got;
  // No mode means interactive selection. The handle adds the window and the point (5,0) lies on
  // the walls; the missed pick adds nothing and does not end the selection.
  ASSERT_EQ(zcedSSGet(nullptr, nullptr, nullptr, nullptr, got), RTNORM);
  EXPECT_EQ(Ids(got), (std::set<ZcDbObjectId>{window, walls}));
  script.pushCommandLine(L"ALL  ");  // ALL, then Enter
  resbuf* colour3 = zcutBuildList(62, 3, 0);
  ASSERT_EQ(zcedSSGet(nullptr, nullptr, nullptr, colour3, got), RTNORM);
  zcutRelRb(colour3);
  // The filter also applies to interactive input: ALL offers every candidate and only colour 3
  // gets through.
  EXPECT_EQ(Ids(got), std::set<ZcDbObjectId>{window});
  script.pushPickHandle(window.handle());
  script.pushCancel();
  // A cancel ends the selection with its own status, even after an entity was picked.
  EXPECT_EQ(zcedSSGet(nullptr, nullptr, nullptr, nullptr, got), RTCAN);
}

TEST_F(SelectionTest, EntSelPicksByHandleOrPoint) {
  kxp::InputScript& script = kxp::InputScript::instance();
  ads_name en;
  ads_point pt;
  ZcDbObjectId id;
  script.pushPickHandle(window.handle(), ZcGePoint3d(25, 25, 0));
  ASSERT_EQ(zcedEntSel(nullptr, en, pt), RTNORM);
  ASSERT_EQ(zcdbGetObjectId(id, en), Zcad::eOk);
  EXPECT_EQ(id, window);
  // A pick by handle reports the point given with it, not one computed from the entity.
  EXPECT_EQ(pt[0], 25);

  // The trailing space ends the input as Enter would. The point (3,0) lies on the walls.
  script.pushCommandLine(L"3,0 ");  // a typed point on the wall
  ASSERT_EQ(zcedEntSel(nullptr, en, pt), RTNORM);
  ASSERT_EQ(zcdbGetObjectId(id, en), Zcad::eOk);
  EXPECT_EQ(id, walls);

  // zcedEntSel returns RTERROR for a miss and for Enter alike, so ERRNO is read to tell them
  // apart: 7 after a miss, 52 after Enter.
  auto errnoValue = [] {
    resbuf rb{};
    zcedGetVar(L"ERRNO", &rb);
    return rb.resval.rint;
  };
  script.pushPickPoint(ZcGePoint3d(100, 100, 0));
  EXPECT_EQ(zcedEntSel(nullptr, en, pt), RTERROR);
  EXPECT_EQ(errnoValue(), 7);
  script.pushPickPoint(ZcGePoint3d(5.5, 5.5, 0));  // the door's layer is off
  EXPECT_EQ(zcedEntSel(nullptr, en, pt), RTERROR);
  EXPECT_EQ(errnoValue(), 7);
  script.pushNone();
  EXPECT_EQ(zcedEntSel(nullptr, en, pt), RTERROR);
  EXPECT_EQ(errnoValue(), 52);
  // Keywords are set up just before the call that is to accept them. "la" is enough to match, and
  // zcedGetInput then returns the full spelling, "Layer".
  zcedInitGet(0, L"Layer");
  script.pushText(L"la");
  EXPECT_EQ(zcedEntSel(nullptr, en, pt), RTKWORD);
  wchar_t kw[16];
  ASSERT_EQ(zcedGetInput(kw, 16), RTNORM);
  EXPECT_STREQ(kw, L"Layer");
  script.pushPickHandle(ZcDbHandle(0xFFFFFF));  // no such entity
  EXPECT_EQ(zcedEntSel(nullptr, en, pt), RTERROR);
}

// Here case counts: "walls" does not match W*, unlike in the filters. In the patterns @ stands for
// a letter, # for a digit and . for a character that is neither; a backquote takes the next
// character literally, a comma separates alternatives and a leading ~ negates. A bracket that is
// never closed matches nothing.
TEST(WildcardMatch, FollowsTheHostsPatternRules) {
  const struct {
    const wchar_t* s;
    const wchar_t* p;
    bool match;
  } cases[] = {
      {L"Walls", L"W*", true},     {L"walls", L"W*", false},  {L"Walls", L"*", true},
      {L"A1", L"@#", true},        {L"AA", L"@#", false},     {L"W-1", L"W.1", true},
      {L"WX1", L"W.1", false},     {L"Bx", L"[AB]x", true},   {L"Cx", L"[AB]x", false},
      {L"Cx", L"[~AB]x", true},    {L"m", L"[a-z]", true},    {L"*", L"`*", true},
      {L"x", L"`*", false},        {L"b", L"a,b", true},      {L"a,b", L"a`,b", true},
      {L"Walls", L"~W*", false},   {L"Doors", L"~W*", true},  {L"abc", L"a?c", true},
      {L"ac", L"a?c", false},      {L"", L"*", true},         {L"", L"", true},
      {L"Слой1", L"Слой#", true},  {L"x", L"[a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zcutWcMatch(c.s, c.p) == RTNORM, c.match) << std::wstring(c.p).size();
  }
  // The third argument makes the match ignore case, so the same pair that fails in the table
  // matches here.
  EXPECT_TRUE(kxp::WcMatch(L"walls", L"W*", true));
  EXPECT_EQ(zcutWcMatch(nullptr, L"*"), RTERROR);
}

}  // namespace
