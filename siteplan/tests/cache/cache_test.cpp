// The per-drawing cache of rules and signs: what a drawing's dictionaries
// give it, the line settings record, the conversions of its angle, the
// links between rules and line types, and the life of the copies; the
// line-type listener list.
#include "KxDbRule.h"
#include "KxDbTrait.h"
#include "KxTcEventLineType.h"
#include "KxTcEventLineTypeManager.h"
#include "KxTcModuleState.h"
#include "KxTcObDataCache.h"
#include "KxTcObImpLineTypeEventManager.h"

#include "SitePlanTestSupport.h"

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <dbent/Line.h>
#include <db/testing/BlockContents.h>
#include <db/testing/SymbolRecords.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

ZcDbObjectId Nod(ZcDbDatabase& db) { return db.namedObjectsDictionaryId(); }

CTpDataRule NamedRule(const wchar_t* name, double offset) {
  CTpDataRule rule;
  rule.SetName(CString(name));
  auto* view = new CTpDataRuleView();
  view->GetLine(0)->SetOffset(offset);
  rule.SetView(1, view);
  return rule;
}

ZcDbObjectId AddRule(ZcDbDatabase& db, const wchar_t* key, const CTpDataRule& data,
                     const ZcDbObjectId& linetype = ZcDbObjectId::kNull) {
  auto* rule = new KxDbRule(&data);
  rule->setLinetypeId(linetype);
  return tctest::AddEntry(tctest::SubDictionary(tctest::SubDictionary(Nod(db), L"Topo"), L"Rule"), key, rule);
}

ZcDbObjectId AddSign(ZcDbDatabase& db, const wchar_t* key, const wchar_t* name) {
  CTpDataTrait data;
  data.SetName(CString(name));
  auto* sign = new KxDbTrait(&data);
  return tctest::AddEntry(tctest::SubDictionary(tctest::SubDictionary(Nod(db), L"Topo"), L"Sign"), key, sign);
}

// The "Geoline" record "Setting" of a drawing, from a resbuf list.
void SetSetting(ZcDbDatabase& db, resbuf* list) {
  ZcDbObjectId geoline = tctest::SubDictionary(Nod(db), L"Geoline");
  ZcDbDictionary* dict = nullptr;
  ASSERT_EQ(zcdbOpenObject(dict, geoline, ZcDb::kForWrite), Zcad::eOk);
  ZcDbObjectId old;
  if (dict->getAt(L"Setting", old) == Zcad::eOk) dict->remove(L"Setting");
  auto* record = new ZcDbXrecord();
  ZcDbObjectId id;
  ASSERT_EQ(dict->setAt(L"Setting", record, id), Zcad::eOk);
  ASSERT_EQ(record->setFromRbChain(list), Zcad::eOk);
  record->close();
  dict->close();
  zcutRelRb(list);
}

class Cache : public ::testing::Test {
protected:
  void SetUp() override {
    KxDbRule::rxInit();
    KxDbTrait::rxInit();
    zcdbHostApplicationServices()->setWorkingDatabase(&db);
  }
  void TearDown() override { zcdbHostApplicationServices()->setWorkingDatabase(nullptr); }
  ZcDbDatabase db{true};
  KxTcObDataCache cache;
};

// Loading with no drawing (no document open) reads nothing and keeps no
// entry: there are no tables to read, and a null drawing is no key.
TEST_F(Cache, LoadingWithoutADrawingReadsNothing) {
  cache.LoadData(nullptr);
  EXPECT_EQ(cache.getMaxElements(nullptr), 0);
}

TEST_F(Cache, DrawingWithoutDictionariesGetsTheDefaults) {
  // No entry yet: every answer is the empty one.
  EXPECT_EQ(cache.getMaxElements(&db), 0);
  EXPECT_EQ(cache.getLineView(), 0);
  EXPECT_EQ(cache.getMaxElements(&db), 0);
  EXPECT_EQ(cache.lastViewDir(&db), ZcGeVector3d::kZAxis);
  EXPECT_EQ(cache.setLinkRuleAndLinetype(ZcDbObjectId::kNull, ZcDbObjectId::kNull, &db), 124);
  cache.setLineView(2);
  cache.setSwitchedLayout(&db, 1);
  EXPECT_EQ(cache.isSwitchedLayout(&db), 0);

  cache.LoadData(&db);
  ASSERT_NE(cache.getMaxElements(&db), 0);
  EXPECT_EQ(cache.getLineView(), 1);
  EXPECT_EQ(cache.getValueGraphOptimizeByAngle(&db, false), 2.0);
  EXPECT_NEAR(cache.getValueGraphOptimizeByAngle(&db, true), 0.0349066, 1e-7);
  EXPECT_EQ(cache.getValueGraphOptimizeByDistance(&db), 5.0);
  EXPECT_EQ(cache.getMaxElements(&db), 10000);
  EXPECT_EQ(cache.isGraphOptimizeByAngle(&db), 0);
  EXPECT_EQ(cache.isGraphOptimizeByDistance(&db), 0);
  CStringArray names;
  names.Add(CString(L"stale"));
  cache.getRuleList(names, &db);
  EXPECT_EQ(names.GetSize(), 0);

  cache.setLineView(5);
  cache.setLineView(0);
  EXPECT_EQ(cache.getLineView(), 1);
  cache.setLineView(4);
  EXPECT_EQ(cache.getLineView(), 4);
  cache.setSwitchedLayout(&db, 1);
  cache.setLastViewDir(&db, ZcGeVector3d(0, -1, 0));
  EXPECT_EQ(cache.isSwitchedLayout(&db), 1);
  EXPECT_EQ(cache.lastViewDir(&db), ZcGeVector3d(0, -1, 0));
  cache.UnLoadData(&db);
  EXPECT_EQ(cache.getMaxElements(&db), 0);
  EXPECT_EQ(cache.lastViewDir(&db), ZcGeVector3d::kZAxis);
}

TEST_F(Cache, AngleKeptInDegreesReducedByTurns) {
  cache.LoadData(&db);
  cache.setValueGraphOptimizeByAngle(&db, 7.0, true);  // 7 rad = 401.0705 degrees
  EXPECT_NEAR(cache.getValueGraphOptimizeByAngle(&db, false), 41.0705, 1e-4);
  EXPECT_NEAR(cache.getValueGraphOptimizeByAngle(&db, true), 0.71681, 1e-5);
  // A second method: 7 rad less one turn.
  EXPECT_NEAR(cache.getValueGraphOptimizeByAngle(&db, true), 7.0 - 2 * std::numbers::pi, 1e-12);
  cache.setValueGraphOptimizeByAngle(&db, -30.0, false);  // degrees are kept as given
  EXPECT_EQ(cache.getValueGraphOptimizeByAngle(&db, false), -30.0);
  EXPECT_NEAR(cache.getValueGraphOptimizeByAngle(&db, true), 2 * std::numbers::pi - std::numbers::pi / 6, 1e-12);
  KxTcObDataCache::tagPolylineParamOptions options;
  options.bUseDistMin = 1;
  options.nCountSubObj = 12;
  cache.setOptionsPolylineParam(options);
  KxTcObDataCache::tagPolylineParamOptions read;
  cache.getOptionsPolylineParam(read);
  EXPECT_EQ(read.bUseDistMin, 1);
  EXPECT_EQ(read.nCountSubObj, 12);
  EXPECT_EQ(cache.getMaxElements(&db), 12);
}

TEST_F(Cache, LineSettingsRecord) {
  struct Case {
    resbuf* list;
    int angle, distance;
    double angleValue, distanceValue;
    int count;
  };
  const Case cases[] = {
      // Version 2: names in any case, flags on only for exactly 1.
      {zcutBuildList(1, L"version", 90, 2, 1, L"BUSEDISTMIN", 90, 1, 1, L"dDistMin", 40, 2.5, 1, L"bUseAngleMin", 90,
                     2, 1, L"dAngleMin", 40, 4.0, 1, L"nCountSubObj", 90, 500, 0),
       0, 1, 4.0, 2.5, 500},
      // Version 1: nothing of the record counts.
      {zcutBuildList(1, L"version", 90, 1, 1, L"bUseDistMin", 90, 1, 1, L"dDistMin", 40, 9.0, 0), 0, 0, 2.0, 5.0,
       10000},
      // A "version" without an integer is passed over; a value of another
      // group and an unknown name are skipped.
      {zcutBuildList(1, L"version", 40, 2.0, 1, L"bUseAngleMin", 90, 1, 1, L"Version", 90, 2, 1, L"dDistMin", 90, 7,
                     1, L"other", 90, 3, 0),
       1, 0, 2.0, 5.0, 10000},
  };
  for (const Case& c : cases) {
    KxTcObDataCache fresh;
    SetSetting(db, c.list);
    fresh.LoadData(&db);
    EXPECT_EQ(fresh.isGraphOptimizeByAngle(&db), c.angle);
    EXPECT_EQ(fresh.isGraphOptimizeByDistance(&db), c.distance);
    EXPECT_EQ(fresh.getValueGraphOptimizeByAngle(&db, false), c.angleValue);
    EXPECT_EQ(fresh.getValueGraphOptimizeByDistance(&db), c.distanceValue);
    EXPECT_EQ(fresh.getMaxElements(&db), c.count);
  }
}

TEST_F(Cache, LinksBetweenRulesAndLinetypes) {
  ZcDbDatabase other(true);
  cache.LoadData(&db);
  const ZcDbObjectId r = AddRule(db, L"r", NamedRule(L"R", 0));
  const ZcDbObjectId r2 = AddRule(db, L"r2", NamedRule(L"R2", 0));
  const ZcDbObjectId t = kxp::testing::AddLinetype(&db, L"T"), t2 = kxp::testing::AddLinetype(&db, L"T2");
  EXPECT_EQ(cache.setLinkRuleAndLinetype(r, t, &other), 124);  // no entry for that drawing
  EXPECT_EQ(cache.setLinkRuleAndLinetype(r, t, &db), Zcad::eOk);
  EXPECT_EQ(cache.setLinkRuleAndLinetype(r, t, &db), Zcad::eDuplicateKey);
  // Relinking the rule: t2 and t both answer r, r answers t2 (the former
  // line type keeps its own entry).
  EXPECT_EQ(cache.setLinkRuleAndLinetype(r, t2, &db), Zcad::eOk);
  ZcDbObjectId found;
  EXPECT_EQ(cache.getRuleIdByLinetypeId(found, t2, &db), 1);
  EXPECT_EQ(found, r);
  EXPECT_EQ(cache.getRuleIdByLinetypeId(found, t, &db), 1);
  EXPECT_EQ(found, r);
  EXPECT_EQ(cache.getLineTypeIdByRuleId(found, r, &db), 1);
  EXPECT_EQ(found, t2);
  found = r2;
  EXPECT_EQ(cache.getLineTypeIdByRuleId(found, r2, &db), 0);
  EXPECT_EQ(found, r2);  // untouched
  // Another rule on a linked line type: the line type answers the new rule,
  // the first rule keeps its entry.
  EXPECT_EQ(cache.setLinkRuleAndLinetype(r2, t2, &db), Zcad::eOk);
  EXPECT_EQ(cache.getLineTypeIdByRuleId(found, r, &db), 1);
  EXPECT_EQ(found, t2);
  EXPECT_EQ(cache.getRuleIdByLinetypeId(found, t2, &db), 1);
  EXPECT_EQ(found, r2);
}

TEST_F(Cache, CopiesStayUntilAddedAgain) {
  const ZcDbObjectId lt = kxp::testing::AddLinetype(&db, L"ЗАБОР");
  const ZcDbObjectId fence = AddRule(db, L"1", NamedRule(L"Забор", 0.5), lt);
  const ZcDbObjectId edge = AddRule(db, L"2", NamedRule(L"Бровка", -1));
  const ZcDbObjectId post = AddSign(db, L"1", L"Столб");
  // An object of another class in the rule dictionary is skipped.
  tctest::AddEntry(tctest::SubDictionary(tctest::SubDictionary(Nod(db), L"Topo"), L"Rule"), L"3", new ZcDbXrecord());
  cache.LoadData(&db);
  CStringArray names;
  cache.getRuleList(names, &db);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names[0], CString(L"Забор"));  // in the order the rules were made
  EXPECT_EQ(names[1], CString(L"Бровка"));
  ZcDbObjectId found;
  EXPECT_EQ(cache.getRuleID(L"забор", found, &db), 1);
  EXPECT_EQ(found, fence);
  EXPECT_EQ(cache.getRuleID(L"", found, &db), 0);
  EXPECT_EQ(cache.getRuleIdByLinetypeId(found, lt, &db), 1);
  EXPECT_EQ(found, fence);
  CTpDataRule* rule = nullptr;
  ASSERT_EQ(cache.GetDataRule(rule, fence, &db), 1);
  EXPECT_EQ(rule->GetName(), CString(L"Забор"));
  CTpDataTrait* sign = nullptr;
  ASSERT_EQ(cache.GetDataTrait(sign, post, &db), 1);
  EXPECT_EQ(sign->GetName(), CString(L"Столб"));

  // A changed rule keeps its copy until the copy is added again (AddData or
  // a new load); then the new line type answers it too, and the former
  // partner keeps its own entry.
  KxDbRule* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, edge, ZcDb::kForWrite), Zcad::eOk);
  open->setRule(NamedRule(L"Обрыв", -2));
  open->setLinetypeId(lt);
  open->close();
  ASSERT_EQ(cache.GetDataRule(rule, edge, &db), 1);
  EXPECT_EQ(rule->GetName(), CString(L"Бровка"));
  EXPECT_EQ(cache.getRuleIdByLinetypeId(found, lt, &db), 1);
  EXPECT_EQ(found, fence);
  ASSERT_EQ(zcdbOpenObject(open, edge, ZcDb::kForRead), Zcad::eOk);
  cache.AddData(open);
  open->close();
  ASSERT_EQ(cache.GetDataRule(rule, edge, &db), 1);
  EXPECT_EQ(rule->GetName(), CString(L"Обрыв"));
  EXPECT_EQ(cache.getRuleIdByLinetypeId(found, lt, &db), 1);
  EXPECT_EQ(found, edge);
  EXPECT_EQ(cache.getLineTypeIdByRuleId(found, fence, &db), 1);  // its own entry stays
  EXPECT_EQ(found, lt);

  // Erasing a rule or a sign leaves its copy and its link in the cache.
  ASSERT_EQ(zcdbOpenObject(open, edge, ZcDb::kForWrite), Zcad::eOk);
  open->erase();
  open->close();
  EXPECT_EQ(cache.GetDataRule(rule, edge, &db), 1);
  EXPECT_EQ(cache.isLinetypeAssocWithRule(lt, &db), 1);
  cache.getRuleList(names, &db);
  EXPECT_EQ(names.GetSize(), 2);
  KxDbTrait* openSign = nullptr;
  ASSERT_EQ(zcdbOpenObject(openSign, post, ZcDb::kForWrite), Zcad::eOk);
  openSign->erase();
  openSign->close();
  EXPECT_EQ(cache.GetDataTrait(sign, post, &db), 1);

  // A rule made after the load is opened once and cached.
  const ZcDbObjectId later = AddRule(db, L"4", NamedRule(L"Позже", 1));
  ASSERT_EQ(cache.GetDataRule(rule, later, &db), 1);
  EXPECT_EQ(rule->GetName(), CString(L"Позже"));
  // Of rules with one name (in any case) the first made is found.
  AddRule(db, L"5", NamedRule(L"ЗАБОР", 2));
  cache.LoadData(&db);
  EXPECT_EQ(cache.getRuleID(L"Забор", found, &db), 1);
  EXPECT_EQ(found, fence);
  // A rule of another drawing is not answered for this one; with an entry
  // of its own drawing it is cached there.
  ZcDbDatabase other(true);
  const ZcDbObjectId foreign = AddRule(other, L"1", NamedRule(L"Чужое", 0));
  EXPECT_EQ(cache.GetDataRule(rule, foreign, &db), 0);
  cache.LoadData(&other);
  EXPECT_EQ(cache.GetDataRule(rule, foreign, &other), 1);
  EXPECT_EQ(cache.GetDataRule(rule, ZcDbObjectId::kNull, &db), 0);
  cache.UnLoadData(&other);
}

// Loading links only a rule whose line type is a valid id; adding a copy
// links the rule to whatever line type it names, the null id too.
TEST_F(Cache, AddingACopyLinksTheRuleToWhateverLineTypeItNames) {
  const ZcDbObjectId loaded = AddRule(db, L"1", NamedRule(L"Без типа", 0));
  cache.LoadData(&db);
  ZcDbObjectId found = loaded;
  EXPECT_EQ(cache.getLineTypeIdByRuleId(found, loaded, &db), 0);
  EXPECT_EQ(found, loaded);  // not touched
  KxDbRule* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, loaded, ZcDb::kForRead), Zcad::eOk);
  cache.AddData(open);
  open->close();
  EXPECT_EQ(cache.getLineTypeIdByRuleId(found, loaded, &db), 1);
  EXPECT_TRUE(found.isNull());
  EXPECT_EQ(cache.getRuleIdByLinetypeId(found, ZcDbObjectId::kNull, &db), 1);
  EXPECT_EQ(found, loaded);
}

class Listener : public KxTcEventLineType {};

TEST(LineTypeListeners, AddedInOrderRemovedOneRegistrationAtATime) {
  // The facade reaches the manager that the application hands out; this one
  // stands in for it here.
  KxTcObImpLineTypeEventManager manager;
  KxTcObImpLineTypeEventManager* const running = kxtc::lineTypeEventManager();
  kxtc::setLineTypeEventManager(&manager);
  KxTcEventLineTypeManager facade;
  Listener a, b;
  facade.removeEvent(&a);  // never added: nothing
  facade.addEvent(&a);
  facade.addEvent(&b);
  facade.addEvent(&a);
  ASSERT_EQ(manager.listenerCount(), 3);
  facade.removeEvent(&a);
  ASSERT_EQ(manager.listenerCount(), 2);
  EXPECT_EQ(manager.listenerAt(0), &b);
  EXPECT_EQ(manager.listenerAt(1), &a);
  facade.removeEvent(&a);
  facade.removeEvent(&b);
  EXPECT_EQ(manager.listenerCount(), 0);
  kxtc::setLineTypeEventManager(running);
}

// Objects open together are each compared with their own snapshot, and a
// drawing that goes away while watched takes its status and snapshots with it.
TEST(LineTypeListeners, ObjectsOpenTogetherAreQueuedEachAndADeletedDrawingLeavesNothing) {
  KxTcObImpLineTypeEventManager manager;
  auto other = std::make_unique<ZcDbDatabase>(true);
  ZcDbDatabase* db = other.get();
  const ZcDbObjectId plain = kxp::testing::AddLinetype(db, L"PLAIN");
  const ZcDbObjectId first =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  const ZcDbObjectId second =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 1, 0), ZcGePoint3d(1, 1, 0)));
  manager.attachDatabase(db);
  ASSERT_NE(manager.status(db), nullptr);
  EXPECT_EQ(manager.hasPendingEvents(db), 0);
  ZcDbEntity* a = nullptr;
  ZcDbEntity* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(a, first, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(b, second, ZcDb::kForWrite), Zcad::eOk);
  a->setLinetype(plain);
  b->setLinetype(plain);
  a->close();
  b->close();
  const KxTcObImpLineTypeEventManager::tagDbStatus* status = manager.status(db);
  ASSERT_EQ(status->modifiedObjects.GetSize(), 2);
  EXPECT_EQ(status->modifiedObjects.GetAt(0)->objectId, first);
  EXPECT_EQ(status->modifiedObjects.GetAt(0)->type, 2);
  EXPECT_EQ(status->modifiedObjects.GetAt(1)->objectId, second);
  EXPECT_NE(status->modifiedObjects.GetAt(1)->linetypeId, plain);  // the line type it had before
  // Unchanged objects queue nothing.
  ASSERT_EQ(zcdbOpenObject(a, first, ZcDb::kForWrite), Zcad::eOk);
  a->close();
  EXPECT_EQ(manager.status(db)->modifiedObjects.GetSize(), 2);
  other.reset();
  EXPECT_EQ(manager.status(db), nullptr);
  EXPECT_EQ(manager.hasPendingEvents(db), 0);
}

}  // namespace

// A drawing of many rules and signs (the maps grow well past their first
// buckets while loading and while copies are added later): every id still
// finds its own copy, the names list in creation order, a name finds its
// first rule, and the links answer both ways.
TEST_F(Cache, ManyRulesAndSignsEachFindTheirOwnCopy) {
  const int count = 300;
  std::vector<ZcDbObjectId> rules, signs;
  std::vector<std::wstring> names;
  for (int i = 0; i < count; ++i) {
    const std::wstring key = std::to_wstring(i);
    // Every tenth rule repeats the name of the rule before it.
    names.push_back(L"rule " + std::to_wstring(i % 10 == 9 ? i - 1 : i));
    rules.push_back(AddRule(db, key.c_str(), NamedRule(names.back().c_str(), 0.1 * i)));
    signs.push_back(AddSign(db, key.c_str(), (L"sign " + key).c_str()));
  }
  cache.LoadData(&db);
  // Added after the load, one by one.
  for (int i = count; i < 2 * count; ++i) {
    const std::wstring key = std::to_wstring(i);
    names.push_back(L"rule " + key);
    rules.push_back(AddRule(db, key.c_str(), NamedRule(names.back().c_str(), 0.1 * i)));
    KxDbRule* opened = nullptr;
    ASSERT_EQ(zcdbOpenObject(opened, rules.back(), ZcDb::kForRead), Zcad::eOk);
    cache.AddData(opened);
    opened->close();
  }
  for (int i = 0; i < count; ++i) ASSERT_EQ(cache.setLinkRuleAndLinetype(rules[i], signs[i], &db), Zcad::eOk);

  for (std::size_t i = 0; i < rules.size(); ++i) {
    CTpDataRule* rule = nullptr;
    ASSERT_EQ(cache.GetDataRule(rule, rules[i], &db), 1) << i;
    EXPECT_EQ(std::wstring(rule->GetName().GetString()), names[i]);
  }
  for (int i = 0; i < count; ++i) {
    CTpDataTrait* sign = nullptr;
    ASSERT_EQ(cache.GetDataTrait(sign, signs[i], &db), 1) << i;
    EXPECT_EQ(std::wstring(sign->GetName().GetString()), L"sign " + std::to_wstring(i));
    ZcDbObjectId linked;
    ASSERT_EQ(cache.getRuleIdByLinetypeId(linked, signs[i], &db), 1);
    EXPECT_EQ(linked, rules[i]);
    ASSERT_EQ(cache.getLineTypeIdByRuleId(linked, rules[i], &db), 1);
    EXPECT_EQ(linked, signs[i]);
  }
  CStringArray listed;
  cache.getRuleList(listed, &db);
  ASSERT_EQ(listed.GetSize(), static_cast<INT_PTR>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(std::wstring(listed[static_cast<INT_PTR>(i)].GetString()), names[i]);
  ZcDbObjectId found;
  ASSERT_EQ(cache.getRuleID(L"rule 138", found, &db), 1);
  EXPECT_EQ(found, rules[138]);
}
