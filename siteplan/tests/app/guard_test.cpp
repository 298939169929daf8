// The line-type guard: events of a command handed out at its end and
// dropped when it fails, listeners called in order, rule line types kept
// off ordinary entities, layers and CELTYPE, and the clean-up at load.
#include "KxDb3dPolylineParam.h"
#include "KxSitePlanModelApp.h"
#include "KxTcEventLineType.h"
#include "KxTcEventLineTypeManager.h"
#include "KxTcModuleState.h"
#include "KxTcObDataCache.h"
#include "KxTcObImpLineTypeEventManager.h"

#include "SitePlanTestSupport.h"

#include <ap/DocManager.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/LayerTable.h>
#include <db/UndoController.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <dbent/Line.h>
#include <db/testing/SymbolRecords.h>
#include <ed/CommandLine.h>
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <rx/CommandStack.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

ZcDbObjectId g_gdEntity;
ZcDbObjectId g_gdTarget;

void GdSetLinetype() {
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, g_gdEntity, ZcDb::kForWrite) != Zcad::eOk) return;
  entity->setLinetype(g_gdTarget);
  entity->close();
}

void GdSetLayerLinetype() {
  ZcDbLayerTableRecord* layer = nullptr;
  if (zcdbOpenObject(layer, g_gdEntity, ZcDb::kForWrite) != Zcad::eOk) return;
  layer->setLinetypeObjectId(g_gdTarget);
  layer->close();
}

void GdNothing() {}

void GdSetAndFail() {
  GdSetLinetype();
  throw std::runtime_error("failed on purpose");
}

ZcDbObjectId GdLinetypeOf(const ZcDbObjectId& id) {
  ZcDbEntity* entity = nullptr;
  EXPECT_EQ(zcdbOpenObject(entity, id, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId lt = entity->linetypeId();
  entity->close();
  return lt;
}

class GdRecorder : public KxTcEventLineType {
public:
  GdRecorder(std::wstring& log, wchar_t tag) : m_log(log), m_tag(tag) {}
  void eventEntityLineTypeChanged(ZcDbObjectId, ZcDbObjectId, ZcDbDatabase*) override { m_log += m_tag; }
  void eventLinetypeAppend(const wchar_t* name, ZcDbObjectId, ZcDbDatabase*) override {
    m_log += m_tag;
    m_log += L"+";
    m_log += name;
  }

private:
  std::wstring& m_log;
  wchar_t m_tag;
};

class LineTypeGuard : public tctest::ModuleFixture {
protected:
  void SetUp() override {
    tctest::ModuleFixture::SetUp();
    ZcEdCommandStack* stack = ZcEdCommandStack::instance();
    stack->addCommand(L"KX_GUARD_TEST", L"GDSET", nullptr, ZCRX_CMD_MODAL, GdSetLinetype);
    stack->addCommand(L"KX_GUARD_TEST", L"GDLAYER", nullptr, ZCRX_CMD_MODAL, GdSetLayerLinetype);
    stack->addCommand(L"KX_GUARD_TEST", L"GDFAIL", nullptr, ZCRX_CMD_MODAL, GdSetAndFail);
    stack->addCommand(L"KX_GUARD_TEST", L"GDNOTHING", nullptr, ZCRX_CMD_MODAL, GdNothing);
    db = tctest::OpenDrawing()->database();
    cache = kxtcGetObjectApp()->dataCache();
    ruleLt = kxp::testing::AddLinetype(db, L"RULE_A");
    otherRuleLt = kxp::testing::AddLinetype(db, L"RULE_B");
    plainLt = kxp::testing::AddLinetype(db, L"PLAIN");
    // Any two objects stand for the rules.
    ASSERT_EQ(cache->setLinkRuleAndLinetype(db->layerTableId(), ruleLt, db), Zcad::eOk);
    ASSERT_EQ(cache->setLinkRuleAndLinetype(db->linetypeTableId(), otherRuleLt, db), Zcad::eOk);
  }
  void TearDown() override {
    ZcEdCommandStack::instance()->removeGroup(L"KX_GUARD_TEST");
    tctest::ModuleFixture::TearDown();
  }
  void run(const wchar_t* command, const ZcDbObjectId& target) {
    g_gdTarget = target;
    kxp::RunCommand(command);
  }
  ZcDbDatabase* db = nullptr;
  KxTcObDataCache* cache = nullptr;
  ZcDbObjectId ruleLt, otherRuleLt, plainLt;
};

TEST_F(LineTypeGuard, RuleLineTypesStayOffOrdinaryEntitiesAndLayers) {
  g_gdEntity = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  const ZcDbObjectId continuous = GdLinetypeOf(g_gdEntity);

  // A failed command drops its events: the change stays.
  run(L"GDFAIL", ruleLt);
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), ruleLt);
  // From a rule line type to an ordinary one: set back; to another rule's: kept.
  run(L"GDSET", plainLt);
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), ruleLt);
  run(L"GDSET", otherRuleLt);
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), otherRuleLt);
  run(L"GDSET", continuous);
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), otherRuleLt);
  // The object-enable switch lets entities change; layers still may not.
  kxtcGetObjectApp()->setObjectEnable(1);
  run(L"GDSET", continuous);
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), continuous);
  run(L"GDSET", ruleLt);
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), ruleLt);
  run(L"GDSET", continuous);
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId layer0 = layers->recordIds()[0];
  layers->close();
  g_gdEntity = layer0;
  run(L"GDLAYER", ruleLt);
  ZcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(zcdbOpenObject(layer, layer0, ZcDb::kForRead), Zcad::eOk);
  EXPECT_NE(layer->linetypeObjectId(), ruleLt);
  layer->close();
  kxtcGetObjectApp()->setObjectEnable(0);

  // A line without a rule: its own line types only.
  g_gdEntity = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  run(L"GDSET", ruleLt);
  EXPECT_NE(GdLinetypeOf(g_gdEntity), ruleLt);
  // A rule-driven polyline may take any line type.
  kxtcGetObjectApp()->setObjectEnable(1);
  auto* pl = new KxDb3dPolylineParam();
  pl->addVertexAt(0, ZcGePoint3d(0, 0, 0));
  pl->addVertexAt(1, ZcGePoint3d(1, 0, 0));
  g_gdEntity = kxp::testing::AppendToModelSpace(db, pl);
  kxtcGetObjectApp()->setObjectEnable(0);
  ZcDbEntity* entity = nullptr;
  ASSERT_EQ(zcdbOpenObject(entity, g_gdEntity, ZcDb::kForWrite), Zcad::eOk);
  entity->ZcDbEntity::setLinetype(ruleLt);  // as a host command would
  entity->close();
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), ruleLt);
}

TEST_F(LineTypeGuard, ListenersInOrderCeltypeAndChangesOutsideCommands) {
  // The line types that the set-up added outside any command go out with
  // the next change of the document's lock.
  ZcApDocument* doc = zcDocManager->curDocument();
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite), Zcad::eOk);
  zcDocManager->unlockDocument(doc);
  std::wstring log;
  GdRecorder a(log, L'A'), b(log, L'B');
  KxTcEventLineTypeManager* facade = kxtcGetObjectApp()->eventLineTypeManager();
  facade->addEvent(&a);
  facade->addEvent(&b);
  facade->addEvent(&a);
  g_gdEntity = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  KxTcObImpLineTypeEventManager* manager = kxtcGetObjectApp()->lineTypeEventManager();
  ASSERT_NE(manager->status(db), nullptr);
  ASSERT_EQ(kxtc::lineTypeEventManager(), manager);
  ASSERT_EQ(manager->listenerCount(), 4);
  run(L"GDSET", plainLt);
  EXPECT_EQ(log, L"ABA");
  facade->removeEvent(&a);
  log.clear();
  run(L"GDSET", db->continuousLinetype());
  EXPECT_EQ(log, L"BA");
  // Outside any command: handed out when the write lock goes.
  log.clear();
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite), Zcad::eOk);
  kxp::testing::AddLinetype(db, L"NEWLT");
  EXPECT_EQ(log, L"");
  zcDocManager->unlockDocument(doc);
  EXPECT_EQ(log, L"B+NEWLTA+NEWLT");
  facade->removeEvent(&a);
  facade->removeEvent(&b);
  facade->removeEvent(&b);  // not there any more: nothing

  // CELTYPE: set back to what it was, or to Continuous when nothing was
  // remembered.
  db->setCeltype(db->byBlockLinetype());
  db->setCeltype(ruleLt);
  EXPECT_EQ(db->celtype(), db->byBlockLinetype());
}

TEST_F(LineTypeGuard, UndoingChangesBackWithoutEvents) {
  g_gdEntity = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  const ZcDbObjectId continuous = GdLinetypeOf(g_gdEntity);
  kxtcGetObjectApp()->setObjectEnable(1);
  db->undoController().startUndoGroup();  // the command as one step
  run(L"GDSET", ruleLt);
  db->undoController().endUndoGroup();
  kxtcGetObjectApp()->setObjectEnable(0);
  ASSERT_EQ(GdLinetypeOf(g_gdEntity), ruleLt);
  // Undone: the line leaves the rule's line type, and no listener puts it back.
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), continuous);
  run(L"GDNOTHING", ZcDbObjectId::kNull);
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), continuous);
}

TEST_F(LineTypeGuard, NothingIsCollectedWhileTheCommandUndoRuns) {
  KxTcObImpLineTypeEventManager* manager = kxtcGetObjectApp()->lineTypeEventManager();
  g_gdEntity = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  const ZcDbObjectId continuous = GdLinetypeOf(g_gdEntity);
  // The command "U" (in any case) collects nothing, so its change to a rule
  // line type stays; any other command's is set back when it ends.
  struct Case {
    const wchar_t* command;
    int undo;
    bool setBack;
  };
  g_gdTarget = ruleLt;
  for (const Case& c : {Case{L"U", 1, false}, Case{L"u", 1, false}, Case{L"UNDO", 0, true}, Case{L"LINE", 0, true}}) {
    ZcDbEntity* entity = nullptr;
    ASSERT_EQ(zcdbOpenObject(entity, g_gdEntity, ZcDb::kForWrite), Zcad::eOk);
    entity->setLinetype(continuous);
    entity->close();
    const std::wstring command = c.command;
    kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->commandWillStart(command.c_str()); });
    EXPECT_EQ(manager->isUndoActive(db), c.undo) << command;
    EXPECT_EQ(manager->isCommandActive(db), 1) << command;
    GdSetLinetype();
    EXPECT_EQ(manager->hasPendingEvents(db), c.undo != 0 ? 0 : 1) << command;
    kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->commandEnded(command.c_str()); });
    EXPECT_EQ(GdLinetypeOf(g_gdEntity), c.setBack ? continuous : ruleLt) << command;
    // The end of the command clears both flags.
    EXPECT_EQ(manager->isUndoActive(db), 0) << command;
    EXPECT_EQ(manager->isCommandActive(db), 0) << command;
  }
  // A cancelled "U" clears its flag too; a drawing that is not watched has none.
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandWillStart(L"U"); });
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandCancelled(L"U"); });
  EXPECT_EQ(manager->isUndoActive(db), 0);
  ZcDbDatabase other(true);
  manager->beginUndo(&other);
  EXPECT_EQ(manager->isUndoActive(&other), 0);
}

TEST_F(LineTypeGuard, LoadClearsRuleLineTypesFromCeltypeAndLayers) {
  KxTcObImpLineTypeEventManager* manager = kxtcGetObjectApp()->lineTypeEventManager();
  manager->detachDatabase(db);  // not watched: the changes stay
  db->setCeltype(ruleLt);
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId layer0 = layers->recordIds()[0];
  layers->close();
  ZcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(zcdbOpenObject(layer, layer0, ZcDb::kForWrite), Zcad::eOk);
  layer->setLinetypeObjectId(ruleLt);
  layer->close();
  EXPECT_EQ(db->celtype(), ruleLt);
  manager->attachDatabase(db);
  EXPECT_EQ(db->celtype(), db->byLayerLinetype());
  ASSERT_EQ(zcdbOpenObject(layer, layer0, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(layer->linetypeObjectId(), db->continuousLinetype());
  layer->close();
}

}  // namespace

namespace {

ZcDbObjectId g_gdSecond;

// Two entities open together, both set to the target line type, the first
// closed first.
void GdSetTwoOpenTogether() {
  ZcDbEntity* first = nullptr;
  ZcDbEntity* second = nullptr;
  if (zcdbOpenObject(first, g_gdEntity, ZcDb::kForWrite) != Zcad::eOk) return;
  if (zcdbOpenObject(second, g_gdSecond, ZcDb::kForWrite) != Zcad::eOk) {
    first->close();
    return;
  }
  first->setLinetype(g_gdTarget);
  second->setLinetype(g_gdTarget);
  first->close();
  second->close();
}

// Entities changed while open together are each held to their own line
// type: the change of the one closed last is not lost with the snapshots of
// the first (a rule line type would stay on it).
TEST_F(LineTypeGuard, EntitiesOpenTogetherAreEachSetBack) {
  ZcEdCommandStack::instance()->addCommand(L"KX_GUARD_TEST", L"GDTWO", nullptr, ZCRX_CMD_MODAL,
                                           GdSetTwoOpenTogether);
  g_gdEntity = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  g_gdSecond = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 1, 0), ZcGePoint3d(1, 1, 0)));
  const ZcDbObjectId before = GdLinetypeOf(g_gdEntity);
  ASSERT_EQ(GdLinetypeOf(g_gdSecond), before);
  run(L"GDTWO", ruleLt);
  EXPECT_EQ(GdLinetypeOf(g_gdEntity), before);
  EXPECT_EQ(GdLinetypeOf(g_gdSecond), before);
}

// A line type appended while another object is changed before the new
// record is closed still reaches the listeners.
TEST_F(LineTypeGuard, AnAppendedLineTypeIsHeardWhateverIsChangedNext) {
  ZcApDocument* doc = zcDocManager->curDocument();
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite), Zcad::eOk);
  zcDocManager->unlockDocument(doc);  // what the set-up collected goes out here
  const ZcDbObjectId line =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0)));
  std::wstring log;
  GdRecorder listener(log, L'L');
  KxTcEventLineTypeManager* facade = kxtcGetObjectApp()->eventLineTypeManager();
  facade->addEvent(&listener);
  ASSERT_EQ(zcDocManager->lockDocument(doc, ZcAp::kWrite), Zcad::eOk);
  ZcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(db->getLinetypeTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbLinetypeTableRecord();
  record->setName(L"APPENDED");
  ZcDbObjectId id;
  ASSERT_EQ(table->add(id, record), Zcad::eOk);
  table->close();
  ZcDbEntity* entity = nullptr;
  ASSERT_EQ(zcdbOpenObject(entity, line, ZcDb::kForWrite), Zcad::eOk);
  entity->setColorIndex(3);
  entity->close();
  record->close();
  zcDocManager->unlockDocument(doc);
  EXPECT_EQ(log, L"L+APPENDED");
  facade->removeEvent(&listener);
}

}  // namespace
