// Start-up and shut-down of KxAlignmentModel20 through the host's loader,
// the style tree and settings it prepares in every drawing, the project
// tree its reactor keeps, and the object manager's lists.
#include "KxAgDatabaseReactor.h"
#include "KxAgExports.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentErrorStyle.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbCorridor.h"
#include "KxDbSettingsAlignment.h"

#include "AlignmentTestSupport.h"
#include "AlignmentTestKit.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStValueNumeric.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Dictionary.h>
#include <dbent/Line.h>
#include <rx/SysRegistry.h>
#include <rx/testing/AbortCapture.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <toolkit/KxUtCompare.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtTextHeight.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using M = KxAgStyleManager;

// AddAlignment stamps its alignments with this id, and the tests that want a project tree set the
// same id as project data before they open a drawing. The two have to agree, because the tests
// look the project up again with projectRoot(kProject, db).
const GUID kProject = {0x1234abcd, 0x11, 0x22, {1, 2, 3, 4, 5, 6, 7, 8}};

// Model space of a database, open for write.
ZcDbBlockTableRecord* ModelSpace(ZcDbDatabase* db) {
  // The block table is needed just to reach the record and is closed at once. The record is handed
  // back still open for write, so the caller has to close it; until then model space does not open
  // for anyone else. For a drawing other than the current one the caller locks its document first.
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite), Zcad::eOk);
  table->close();
  return space;
}

// Builds an alignment from the road plan and gives it its number and project before the append, so
// both are in place by the time the module's reactor is told of the new object. Without a database
// the append goes through kxdbAppendEntityWithID; with one it goes straight into that database's
// model space. The alignment is closed on return, so a test can open it again in the mode it
// needs.
ZcDbObjectId AddAlignment(int number, ZcDbDatabase* db = nullptr, bool survey = false) {
  auto* a = new KxDbAlignment();
  agkit::RoadPlan(a->plan());
  a->setNumber(number);
  a->setHasProject(1);
  a->setProjectGUID(kProject);
  // The styles root serves here as an id of an object that exists in the same drawing; nothing
  // about styles is meant. ReactorFilesAlignmentsByNumber uses this to get an alignment that the
  // reactor leaves out of the project tree.
  if (survey)
    a->setSurveyObjectId(kxstGetStylesRoot(db != nullptr ? db : zcdbHostApplicationServices()->workingDatabase()));
  ZcDbObjectId id;
  if (db == nullptr) {
    EXPECT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
  } else {
    ZcDbBlockTableRecord* space = ModelSpace(db);
    EXPECT_EQ(space->appendZcDbEntity(id, a), Zcad::eOk);
    space->close();
  }
  if (!id.isNull()) a->close();
  return id;
}

// Answers -1 when the id does not open as a tree node, so that a missing or wrong node is told
// apart from an empty one, which answers 0.
int NodeCount(const ZcDbObjectId& id) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, id, ZcDb::kForRead) != Zcad::eOk) return -1;
  const int n = node->count();
  node->close();
  return n;
}

// A null id comes back both when the node itself does not open and when it has no such key, so a
// check for null alone does not tell the two cases apart.
ZcDbObjectId NodeAt(const ZcDbObjectId& nodeId, const wchar_t* key) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = node->at(CString(key));
  node->close();
  return id;
}

class AlignmentModule : public agkit::ModuleFixture {
protected:
  // Project data is process-wide state, so it is cleared before the base fixture starts. A test
  // that needs a project sets it in its own body, before its first OpenDrawing, since the tree is
  // made while the drawing is prepared.
  void SetUp() override {
    kxutSetProjectData(0, GUID_NULL);
    agkit::ModuleFixture::SetUp();
  }
  // The base fixture is taken down first, with the project data still as the test left it. The
  // reactor switch is turned back on because ReactorHooksSwitchAndCurrentAlignment turns it off,
  // and a test that stopped in between would leave it off for the next one.
  void TearDown() override {
    agkit::ModuleFixture::TearDown();
    kxutSetProjectData(0, GUID_NULL);
    kxagSetAlignmentRactorActive(1);
  }
  KxAgStyleManager& styles() { return *kxagStyleManager(); }
  KxAgObjectManager& objects() { return *kxagObjectManager(); }
};

TEST_F(AlignmentModule, ClassesAreRegisteredInOrderAndRemovedAtUnload) {
  struct Expected {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
    int proxy;
    const wchar_t* description;
  };
  // The order of the rows is part of the check: the loop below wants the class dictionary's ids to
  // rise from row to row. A new class therefore goes in at the place where the module registers
  // it, not simply at the end.
  const Expected classes[] = {
      {L"KxDbAlignment", L"KxDbStyleCurve", L"KXDBALIGNMENT", 0, L"Трасса"},
      {L"KxDbAlignmentStyle", L"KxDbObjectStyle", L"KXDBALIGNMENTSTYLE", 0, L"Стиль трассы"},
      {L"KxDbAlignmentErrorStyle", L"KxDbObjectStyle", L"KXDBALIGNMENTERRORSTYLE", 0,
       L"Стиль отображения нарушений трассы"},
      {L"KxDbAlignmentLabelSet", L"KxDbLabelSet", L"KXDBALIGNMENTLABELSET", 0, L"Набор подписей трасс"},
      {L"KxDbSettingsAlignment", L"KxDbSettings", L"KXDBSETTINGSALIGNMENT", 0, L"Установки трассы "},
      {L"KxDbCorridor", L"KxDbStyleEntity", L"KXDBCORRIDOR", 0, L"Коридор"},
      {L"KxDbCorridorStyleSet", L"KxDbLabelSet", L"KXDBCORRIDORSTYLESET", 0, L"Набор стилей коридора"},
      {L"KxDbCorridorStylePolyline", L"KxDbObjectStyle", L"KXDBCORRIDORSTYLEPOLYLINE", 0, L"Стиль струны коридора"},
      {L"KxDbCorridorStyleSurface", L"KxDbObjectStyle", L"KXDBCORRIDORSTYLESURFACE", 0,
       L"Стиль поверхности коридора"},
      {L"KxDbAlignmentLabel", L"KxDbLabel", L"KXDBALIGNMENTLABEL", 0, L"Класс подписи трассы"},
      {L"KxDbTableDataAlignmentEntity", L"KxDbTableData", L"KXDBTABLEDATAALIGNMENTENTITY", 3071,
       L"Класс ведомости трассы - Разбивочная"},
      {L"KxDbTableDataAlignmentPI", L"KxDbTableData", L"KXDBTABLEDATAALIGNMENTPI", 3071,
       L"Класс ведомости трассы - Углы поворота"},
      {L"KxDbTableDataAlignmentSegment", L"KxDbTableData", L"KXDBTABLEDATAALIGNMENTSEGMENT", 3071,
       L"Класс ведомости трассы - Элементы плана"},
      {L"KxDbTableDataAlignmentAlongPoint", L"KxDbTableData", L"KXDBTABLEDATAALIGNMENTALONGPOINT", 3071,
       L"Класс ведомости трассы - Объекты вдоль трассы"},
  };
  ZcRxDictionary* dict = zcrxClassDictionary;
  // Starts below zero so that an id of 0 for the first class still passes the strict comparison.
  int previous = -1;
  for (const Expected& e : classes) {
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    ASSERT_NE(cls, nullptr) << e.name;
    EXPECT_STREQ(cls->parentName(), e.parent) << e.name;
    EXPECT_STREQ(cls->dxfName(), e.dxf) << e.name;
    EXPECT_EQ(cls->proxyFlags(), e.proxy) << e.name;
    const std::wstring app = cls->appName();
    // A find result of 0 means that the application name begins with this text. The tab after the
    // description closes it, so a longer description that merely starts the same way fails. The
    // trailing blank in the settings class's description counts too.
    EXPECT_EQ(app.find(L"\"KxAlignmentModel\t\t\t\t\t\t|Product Desc:     " + std::wstring(e.description) + L"\t"),
              0u)
        << e.name;
    // The object made here belongs to no database, so the test deletes it itself. Comparing isA()
    // with the class shows that the factory makes this very class and not its parent.
    ZcRxObject* made = cls->create();
    ASSERT_NE(made, nullptr) << e.name;
    EXPECT_EQ(made->isA(), cls);
    delete made;
    const int id = static_cast<int>(dict->idAt(e.name));
    EXPECT_GT(id, previous) << e.name;
    previous = id;
  }
  EXPECT_TRUE(zcrxServiceIsRegistered(L"KxAlignmentModelService"));
  KxAgObjectsApp* app = kxagGetApp();
  EXPECT_STREQ(app->GetModuleName(), L"KxAlignmentModel");
  ASSERT_EQ(app->GetModuleDependencies().GetSize(), 1);
  EXPECT_EQ(app->GetModuleDependencies()[0], CString(L"KxAppearance"));

  // The converters of labels on alignments are in place while the module is.
  for (KxSt::PlacementType type : {KxSt::kPlacementStationOffset, KxSt::kPlacementElement, KxSt::kPlacementPIIndex})
    EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(type), &KxAgObjectsApp::placementConvertLocation);

  // From here on the classes are looked up by name again. The class pointers collected in the loop
  // above belong to the loaded module and must not be used after this call.
  ASSERT_TRUE(zcrxUnloadModule(L"KxAlignmentModel20.zrx", false));
  for (const Expected& e : classes) EXPECT_EQ(kxp::rxFindClass(e.name), nullptr) << e.name;
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxAlignmentModelService"));
  // The converter registry is never emptied: the converters stay.
  for (KxSt::PlacementType type : {KxSt::kPlacementStationOffset, KxSt::kPlacementElement, KxSt::kPlacementPIIndex})
    EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(type), &KxAgObjectsApp::placementConvertLocation);
}

TEST_F(AlignmentModule, UnloadWithOpenDrawingsLeavesNoReactorBehind) {
  // Two drawings are opened because the unload has to detach the reactor from each open database.
  // With one drawing, a module that detached from the current document alone would pass as well.
  ZcApDocument* first = agkit::OpenDrawing();
  ZcApDocument* second = agkit::OpenDrawing();
  ASSERT_TRUE(zcrxUnloadModule(L"KxAlignmentModel20.zrx", false));
  // Changes to both drawings no longer reach the deleted reactor.
  for (ZcApDocument* doc : {first, second}) {
    // At least one of the two documents is not the current one, and its database does not open for
    // write until the document is locked.
    ASSERT_EQ(zcDocManager->lockDocument(doc), Zcad::eOk);
    ZcDbBlockTableRecord* space = ModelSpace(doc->database());
    ASSERT_NE(space, nullptr);
    ZcDbObjectId id;
    // Appending and closing a plain line is enough: the database reports new objects of whatever
    // class to its reactors, so a reactor left behind by the unload would be called here after its
    // deletion.
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
    EXPECT_EQ(space->appendZcDbEntity(id, line), Zcad::eOk);
    line->close();
    space->close();
    zcDocManager->unlockDocument(doc);
  }
}

TEST_F(AlignmentModule, NewDrawingGetsTheStyleTreeAndSettings) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId module = styles().root(db);
  ASSERT_FALSE(module.isNull());
  EXPECT_EQ(NodeAt(kxstGetStylesRoot(db), M::kNodeKey_Module_Root), module);
  const ZcDbObjectId alignment = styles().alignmentRoot(db);
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, alignment, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(node->data(), 3);
  CStringArray keys;
  node->getKeyArray(keys, 0);
  node->close();
  ASSERT_EQ(keys.GetSize(), 5);
  const wchar_t* top[] = {M::kNodeKey_Alignment_Object_Styles, M::kNodeKey_Alignment_Label_Styles,
                          M::kNodeKey_Alignment_Table_Styles, M::kNodeKey_Alignment_Error_Styles,
                          M::kNodeKey_Alignment_Settings};
  // The keys are compared position by position, so the order in which the folders are created is
  // checked along with their names.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(keys[i], CString(top[i]));
  // Thirteen is the label set (31) plus the twelve label kinds 32 to 43, all of them in the label
  // folder; the four in the table folder are the kinds 51 to 54. A new label or table kind changes
  // these counts and the list of types below.
  EXPECT_EQ(NodeCount(styles().styleRoot(KxAg::kStyleLabelFolder, db)), 13);
  EXPECT_EQ(NodeCount(styles().styleRoot(KxAg::kStyleTableFolder, db)), 4);

  // One standard style in every folder of styles, of the kind's class.
  for (int t : {20, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 51, 52, 53, 54, 60}) {
    const auto type = static_cast<KxAg::StyleType>(t);
    const ZcDbObjectId standard = styles().styleStandard(type, db);
    ASSERT_FALSE(standard.isNull()) << t;
    EXPECT_EQ(styles().styleType(standard), type) << t;
    EXPECT_EQ(styles().styleType(styles().styleRoot(type, db)), type) << t;
    // Says which kinds must have an expression storage. The comparison below works both ways: for
    // 34 it is true and the storage id must not be null, while for 20, 31, 53 and 60 it is false
    // and a storage that turned up would fail the test.
    const bool storage = (t >= 32 && t <= 43) || t == 51 || t == 52 || t == 54;
    EXPECT_EQ(!styles().styleExpressionStorage(type, db).isNull(), storage) << t;
    if (storage) {
      EXPECT_EQ(styles().styleType(styles().styleExpressionStorage(type, db)), type) << t;
    }
  }
  // The station folder holds one style more than the standard one, the style looked up by name on
  // the next line.
  EXPECT_EQ(NodeCount(styles().styleRoot(KxAg::kStyleLabelStation, db)), 2);
  EXPECT_FALSE(styles().styleByName(KxAg::kStyleLabelStation, CString(L"Начало и Конец"), db).isNull());
  EXPECT_EQ(NodeCount(styles().styleRoot(KxAg::kStyleLabelHGP, db)), 3);
  EXPECT_FALSE(styles().settings(db).isNull());
  // No project: no project roots.
  EXPECT_TRUE(objects().root(KxAg::kObjectAlignment, db).isNull());
  // Without project data there is nothing to create and the answer is 0. With a project whose tree
  // is in place it is 1, as ReactorFilesAlignmentsByNumber checks.
  EXPECT_EQ(objects().createDatabase(db), 0);

  // Preparing the drawing again creates nothing.
  kxagGetApp()->OnkLoadDwgMsg();
  // The folder still has its three styles, so a second preparation finds the existing ones and
  // adds no duplicates. A drawing goes through this preparation again whenever it is reopened,
  // which is why repeating it has to be harmless.
  EXPECT_EQ(NodeCount(styles().styleRoot(KxAg::kStyleLabelHGP, db)), 3);
  EXPECT_EQ(NodeCount(alignment), 5);
}

TEST_F(AlignmentModule, OldLayoutMovesUnderTheModuleRoot) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId stylesRoot = kxstGetStylesRoot(db);
  const ZcDbObjectId alignment = styles().alignmentRoot(db);
  const ZcDbObjectId settings = styles().settings(db);
  // The older layout: the alignment node right under the styles root.
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, stylesRoot, ZcDb::kForWrite), Zcad::eOk);
  // The module node's id is read before its entry is removed; after that the styles root no longer
  // leads to it, and the node is still to be emptied and erased.
  const ZcDbObjectId module = node->at(CString(M::kNodeKey_Module_Root));
  node->remove(CString(M::kNodeKey_Module_Root));
  node->setAt(CString(M::kNodeKey_Alignment_Root), alignment, true);
  node->close();
  ASSERT_EQ(zcdbOpenObject(node, module, ZcDb::kForWrite), Zcad::eOk);
  // The alignment node is taken out of the module node before that is erased, so that the styles
  // root is the one place that lists it, as in the older layout.
  node->remove(CString(M::kNodeKey_Alignment_Root));
  node->erase();
  node->close();
  // With no module node under it, the styles root itself counts as the module's root. That is how
  // alignmentRoot still finds the alignment node before the drawing is converted.
  EXPECT_EQ(styles().root(db), stylesRoot);
  EXPECT_EQ(styles().alignmentRoot(db), alignment);

  kxagGetApp()->OnkLoadDwgMsg();
  EXPECT_NE(styles().root(db), stylesRoot);
  // The same id as before shows that the node was moved and not made anew. Styles and settings
  // below it keep their ids, so objects in the drawing that refer to them stay valid.
  EXPECT_EQ(styles().alignmentRoot(db), alignment);
  EXPECT_TRUE(NodeAt(stylesRoot, M::kNodeKey_Alignment_Root).isNull());
  EXPECT_EQ(styles().settings(db), settings);
  EXPECT_EQ(styles().styleType(alignment), KxAg::kStyleAlignmentRoot);
}

TEST_F(AlignmentModule, StyleTypesCaptionsAndHelpTopics) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  // Types are kept as plain numbers and cast in the loop, so the table can also hold folders (30)
  // and numbers outside the range of styles (99). Those must answer with the caption for an
  // unknown style and an empty help topic.
  const struct {
    int type;
    const wchar_t* caption;
    const wchar_t* help;
  } table[] = {
      {1, L"Неизвестный стиль", L""},
      {10, L"Неизвестный стиль", L""},
      {20, L"Стиль трассы", L"trass_style.htm"},
      {30, L"Неизвестный стиль", L""},
      {31, L"Набор подписей трассы", L"trass_podp1.htm"},
      {34, L"Стиль подписей трассы - Вершина угла", L"ugol_tr.htm"},
      {38, L"Стиль подписей трассы - Пикет - Смещение", L"trass_podp2.htm"},
      {43, L"Стиль подписей трассы - Излом", L"segm_tr.htm"},
      {52, L"Стиль ведомостей трассы - Углы поворота", L".htm"},
      {54, L"Стиль ведомостей трассы - Объекты вдоль трассы", L"tabl_align_along.htm"},
      {60, L"Стиль отображения нарушений трассы", L"trass_error.htm"},
      {72, L"Стиль объекта коридора - Струна", L"style_corridor.htm"},
      {99, L"Неизвестный стиль", L""},
  };
  for (const auto& row : table) {
    EXPECT_EQ(M::styleTypeString(static_cast<KxAg::StyleType>(row.type)), CString(row.caption)) << row.type;
    EXPECT_EQ(M::styleHelpTheme(static_cast<KxAg::StyleType>(row.type)), CString(row.help)) << row.type;
  }
  // The module root is a node of the tree but not a folder of styles, so styleRoot has no answer
  // for it, although styleType does recognise the node a few lines below.
  EXPECT_TRUE(styles().styleRoot(KxAg::kStyleModuleRoot, db).isNull());
  EXPECT_EQ(styles().styleRoot(KxAg::kStyleLabelSet, db),
            NodeAt(styles().styleRoot(KxAg::kStyleLabelFolder, db), M::kNodeKey_Alignment_Label_Set));
  EXPECT_EQ(styles().styleType(styles().root(db)), KxAg::kStyleModuleRoot);
  EXPECT_EQ(styles().styleType(styles().alignmentRoot(db)), KxAg::kStyleAlignmentRoot);
  EXPECT_EQ(styles().styleType(ZcDbObjectId::kNull), KxAg::kStyleUnknown);
  // An alignment is a valid, open-able object that is no part of the style tree. It must be
  // answered with the unknown kind, just like a null id.
  EXPECT_EQ(styles().styleType(AddAlignment(1)), KxAg::kStyleUnknown);
  // No corridor folder in a drawing of this module: nothing to find.
  EXPECT_TRUE(styles().corridorRoot(db).isNull());
  EXPECT_TRUE(styles().createDefault(KxAg::kStyleCorridorSet, CString(L"Стандартный"), db).isNull());
  // A label style nested in a PI label style takes the outer style's kind.
  const ZcDbObjectId pi = styles().styleStandard(KxAg::kStyleLabelPI, db);
  auto* nested = new KxDbLabelStyle();
  // The owner is the one link between the nested style and the PI style: the test enters it in no
  // folder. styleType therefore has to go through the owner to find the kind.
  nested->setOwnerId(pi);
  ZcDbObjectId nestedId;
  ASSERT_EQ(db->addZcDbObject(nestedId, nested), Zcad::eOk);
  nested->close();
  EXPECT_EQ(styles().styleType(nestedId), KxAg::kStyleLabelPI);
  // The default style of a kind comes from the settings.
  EXPECT_EQ(styles().styleDefault(KxAg::kStyleLabelPI, db), pi);
}

TEST_F(AlignmentModule, SettingsDefaultsAndUpgrade) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  KxDbSettingsAlignment* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, styles().settings(db), ZcDb::kForWrite), Zcad::eOk);
  for (int t = 0; t <= 6; ++t) {
    EXPECT_EQ(s->showTooltip(static_cast<KxAg::ObjectType>(t)), 1);
    EXPECT_EQ(s->newObjectTooltip(static_cast<KxAg::ObjectType>(t)), 1);
  }
  // The flags are 0 or 1, so a sum of 0 means that none of the six is set. The object manager's
  // answers for a drawing without settings differ: there checkErrorAlignment and both
  // useFullLength calls give 1.
  EXPECT_EQ(s->useCurrentAlignment() + s->checkErrorAlignment() + s->useFullLength() +
                s->useFullLengthExcludeLast() + s->useStationSnap() + s->useOffsetSnap(),
            0);
  EXPECT_EQ(s->negativeSymbol(), CString(L"-"));
  EXPECT_EQ(s->stationSnapStep(), 1.0);
  EXPECT_EQ(s->offsetSnapStep(), 1.0);
  EXPECT_EQ(s->layerName(KxAg::kObjectAlignment), CString(L"Т_ТРАССА"));
  // This object type has no default layer and gives an empty name. The object manager falls back
  // to layer "0" when the drawing has no settings at all, not when the name is merely empty.
  EXPECT_EQ(s->layerName(KxAg::kObjectSectionViewGroup), CString());
  EXPECT_EQ(s->layerName(KxAg::kObjectTableProfileStationData), CString(L"Т_ВЕДОМОСТИ_ПИКЕТАЖНЫЕ_ДАННЫЕ"));
  // 44 is one past the last label kind, 43. A number that stands for no style has to give a null
  // id.
  EXPECT_TRUE(s->styleId(static_cast<KxAg::StyleType>(44)).isNull());
  EXPECT_EQ(s->alignmentLabelStyleSOFixed(), styles().styleStandard(KxAg::kStyleLabelSO, db));
  EXPECT_EQ(s->alignmentTablePointTypeCaption(KxAg::kPointOnCurve), CString(L"ТК"));
  EXPECT_EQ(s->alignmentTableEntityTypeCaption(KxSt::kPlanEntitySpiral), CString(L"Переходная кривая"));
  EXPECT_EQ(s->savedSettingsVersion(), 2);

  // Version 2: nothing changes, not even an empty label layer.
  s->setLayerName(KxAg::kObjectAlignmentLabel, CString());
  s->upgradeDefault(db);
  EXPECT_EQ(s->layerName(KxAg::kObjectAlignmentLabel), CString());

  // From version 1 (simulated by a record that says so): user label layers
  // and station/offset styles stay, the table settings are reset.
  KxDbSettingsAlignment old(*s);
  // What follows works on copies outside the database, so changing and upgrading them leaves the
  // drawing's own settings, and the standard styles they are compared with, as they were.
  s->close();
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  old.setLayerName(KxAg::kObjectProfileViewLabel, CString(L"мой слой"));
  old.setAlignmentLabelStyleSOFixed(ZcDbObjectId::kNull);
  old.setLayerName(KxAg::kObjectTableAlignmentPI, CString(L"чужой"));
  old.setAlignmentTablePointTypeCaption(KxAg::kPointPI, CString(L"X"));
  old.setStyleId(KxAg::kStyleTablePI, ZcDbObjectId::kNull);
  ASSERT_EQ(old.dwgOutFields(&f), Zcad::eOk);
  KxDbSettingsAlignment v1;
  // Writing left the filer's position at the end of the record, so it has to go back to the start
  // before the same filer can be read.
  f.rewind();
  ASSERT_EQ(v1.dwgInFields(&f), Zcad::eOk);
  // SavedSettingsVersion 1 through a record edit is what an older drawing
  // holds; set it the way such a record would.
  kxp::MemoryDwgFiler g(ZcDb::kCopyFiler, db);
  ASSERT_EQ(v1.dwgOutFields(&g), Zcad::eOk);
  std::vector<std::uint8_t> bytes = g.buffer();
  // The last value before the record version is SavedSettingsVersion (Int32 2).
  ASSERT_GE(bytes.size(), 8u);
  // The record ends with two four-byte values, and the low byte comes first. Eight bytes from the
  // end therefore stands the low byte of SavedSettingsVersion: 02 00 00 00 becomes 01 00 00 00,
  // and the record version after it is untouched. A value filed after SavedSettingsVersion would
  // move this place.
  bytes[bytes.size() - 8] = 1;
  KxDbSettingsAlignment upgraded;
  ASSERT_EQ(kxp::testing::readBytesInto(upgraded, bytes), Zcad::eOk);
  ASSERT_EQ(upgraded.savedSettingsVersion(), 1);
  upgraded.upgradeDefault(db);
  EXPECT_EQ(upgraded.savedSettingsVersion(), 2);
  EXPECT_EQ(upgraded.layerName(KxAg::kObjectProfileViewLabel), CString(L"мой слой"));
  // The null style was filed on purpose. An upgrade from version 1 takes it as the user's choice
  // and keeps it, while the same null is replaced by the standard style when the upgrade starts
  // from version 0.
  EXPECT_TRUE(upgraded.alignmentLabelStyleSOFixed().isNull());
  EXPECT_EQ(upgraded.layerName(KxAg::kObjectTableAlignmentPI), CString(L"Т_ВЕДОМОСТИ_УГЛЫ_ПОВОРОТА"));
  EXPECT_EQ(upgraded.alignmentTablePointTypeCaption(KxAg::kPointPI), CString(L"ВУ"));
  // The table style was filed as null too, but it belongs to the table settings, so it is set to
  // the standard style here.
  EXPECT_EQ(upgraded.styleId(KxAg::kStyleTablePI), styles().styleStandard(KxAg::kStyleTablePI, db));

  // From version 0 the station/offset label styles are set as well, and an
  // empty label layer gets its default.
  bytes[bytes.size() - 8] = 0;
  KxDbSettingsAlignment none;
  ASSERT_EQ(kxp::testing::readBytesInto(none, bytes), Zcad::eOk);
  ASSERT_EQ(none.savedSettingsVersion(), 0);
  // Emptied explicitly, so that the check below really sees the default being filled in and does
  // not depend on what the record happened to hold.
  none.setLayerName(KxAg::kObjectAlignmentLabel, CString());
  none.upgradeDefault(db);
  EXPECT_EQ(none.savedSettingsVersion(), 2);
  EXPECT_EQ(none.alignmentLabelStyleSOFixed(), styles().styleStandard(KxAg::kStyleLabelSO, db));
  EXPECT_EQ(none.alignmentLabelStyleSOSwitch(), styles().styleStandard(KxAg::kStyleLabelSO, db));
  EXPECT_TRUE(none.alignmentMarkerStyleSO().isNull());
  EXPECT_EQ(none.layerName(KxAg::kObjectAlignmentLabel), CString(L"Т_ТРАССА_ПОДПИСИ"));
  // The upgrade from version 0 fills in a layer name that is empty and leaves one that is filled:
  // this layer keeps the user's name while the alignment label layer, emptied above, gets its
  // default.
  EXPECT_EQ(none.layerName(KxAg::kObjectProfileViewLabel), CString(L"мой слой"));
}

TEST_F(AlignmentModule, SettingsRecordReadsByNameAndRefusesDamage) {
  KxDbSettingsAlignment s;
  s.setNegativeSymbol(CString(L"м"));
  s.setStationSnapStep(2.5);
  const std::vector<std::uint8_t> good = agkit::Filed(s);
  KxDbSettingsAlignment back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back.negativeSymbol(), CString(L"м"));
  EXPECT_EQ(back.stationSnapStep(), 2.5);
  // Filing what was read gives the same bytes again, so no value was lost or changed on the way,
  // including the many that this test does not look at one by one.
  EXPECT_EQ(agkit::Filed(back), good);

  // A newer record version is refused (301) after the values: those read
  // before the refusal stay.
  std::vector<std::uint8_t> newer = good;
  // The last four bytes are the record version, low byte first, so this makes it 2, which is newer
  // than the class accepts. The values before it are unchanged.
  newer[newer.size() - 4] = 2;
  KxDbSettingsAlignment fresh;
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(static_cast<int>(Zcad::eMakeMeProxy), 301);
  EXPECT_EQ(fresh.negativeSymbol(), CString(L"м"));
  EXPECT_EQ(fresh.stationSnapStep(), 2.5);

  // Damaged records are refused or read; whatever a refused one leaves is a
  // whole record that files and reads back.
  int whole = 0;
  // Reads 3000 damaged copies of the good record. The callback returns the read status, and the
  // two totals come from it: records that were still read and records that were refused.
  const auto [ok, refused] = agkit::Mutate(good, 3000, [&](const std::vector<std::uint8_t>& bad) {
    KxDbSettingsAlignment t;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(t, bad);
    KxDbSettingsAlignment again;
    // Counts the refused records whose half-read object can still be filed and read back. The
    // count must equal the number of refusals below, so a single object left in a broken state
    // fails the test.
    if (es != Zcad::eOk && kxp::testing::readBytesInto(again, agkit::Filed(t)) == Zcad::eOk) ++whole;
    return es;
  });
  // Together with the check on the accepted records this makes sure that the damage produced both
  // outcomes. With no refusals at all the comparison of whole and refused would hold at 0 = 0 and
  // prove nothing.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(whole, refused);
  EXPECT_GT(ok, 0);
}

TEST_F(AlignmentModule, ObjectManagerAnswersDefaultsWithoutSettings) {
  ZcDbDatabase db(true);  // never prepared: no tree, no settings
  // The same object type gives an empty name in the prepared drawing further down. "0" is the
  // answer for missing settings, a layer that exists in any drawing.
  EXPECT_EQ(objects().objectLayer(KxAg::kObjectSectionViewGroup, &db), CString(L"0"));
  EXPECT_EQ(objects().objectShowTooltip(KxAg::kObjectAlignment, &db), 1);
  EXPECT_EQ(objects().checkErrorAlignment(&db), 1);
  EXPECT_EQ(objects().useFullLength(&db), 1);
  EXPECT_EQ(objects().useFullLengthExcludeLast(&db), 1);
  EXPECT_EQ(objects().useCurrentAlignment(&db), 0);
  EXPECT_EQ(objects().useCurrentProfile(&db), 0);
  EXPECT_EQ(objects().objectNewObjectTooltip(KxAg::kObjectProfile, &db), 1);
  EXPECT_EQ(objects().currentAlignmentNumber(&db), -1);
  EXPECT_EQ(objects().negativeSymbol(&db), CString(L"-"));
  objects().setCurrentAlignment(ZcDbObjectId::kNull, &db);  // nothing to write to, no stop
  ZcDbDatabase* prepared = agkit::OpenDrawing()->database();
  EXPECT_EQ(objects().objectLayer(KxAg::kObjectSectionViewGroup, prepared), CString());
  // The pattern's * takes the name and its # the number, so "Т_*_#" with "А" and "1" becomes
  // "Т_А_1". Asking for that finished name below must give the same id, which shows both the
  // substitution and that an existing layer is reused.
  const ZcDbObjectId layer = objects().objectLayerId(KxAg::kObjectAlignment, CString(L"Т_*_#"), CString(L"А"),
                                                     CString(L"1"), prepared);
  EXPECT_FALSE(layer.isNull());
  EXPECT_EQ(objects().objectLayerId(KxAg::kObjectProfile, CString(L"Т_А_1"), CString(), CString(), prepared), layer);
}

TEST_F(AlignmentModule, ReactorFilesAlignmentsByNumber) {
  // The project is set before the drawing opens, because the project roots are made while the
  // drawing is prepared; a drawing opened without project data gets none.
  kxutSetProjectData(1, kProject);
  ZcApDocument* doc = agkit::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  const ZcDbObjectId root = objects().root(KxAg::kObjectAlignment, db);
  ASSERT_FALSE(root.isNull());
  EXPECT_FALSE(objects().projectRoot(kProject, db).isNull());
  EXPECT_EQ(objects().createDatabase(db), 1);  // everything is there already
  // A negative number means that the alignment has no place in the list, so it is appended to the
  // drawing but the root stays empty.
  AddAlignment(-1);
  EXPECT_EQ(NodeCount(root), 0);
  const ZcDbObjectId first = AddAlignment(12);
  EXPECT_EQ(objects().alignmentId(12, db), first);
  const ZcDbObjectId second = AddAlignment(12);
  // The number is the key in the tree, so a second alignment numbered 12 takes over the entry of
  // the first. The count stays 1, and the first alignment remains in the drawing without being
  // found by its number.
  EXPECT_EQ(objects().alignmentId(12, db), second);
  EXPECT_EQ(NodeCount(root), 1);
  AddAlignment(13, nullptr, true);  // a survey alignment is not filed
  EXPECT_TRUE(objects().alignmentId(13, db).isNull());
  KxDbAlignment* opened = objects().alignment(12, ZcDb::kForRead, db);
  ASSERT_NE(opened, nullptr);
  opened->close();

  // An alignment appended to another open drawing is filed in the project
  // tree of the working drawing.
  ZcApDocument* otherDoc = agkit::OpenDrawing();
  ZcDbDatabase* other = otherDoc->database();
  ASSERT_NE(other, db);
  // The working database is set apart from the drawing that receives the alignment. That is the
  // case in question: the reactor files by the working database, not by the database the object
  // was appended to.
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  ASSERT_EQ(zcDocManager->lockDocument(otherDoc), Zcad::eOk);
  // Both documents need a lock: the other one because the alignment is written into its model
  // space, this one because the reactor writes the entry into its project tree.
  ASSERT_EQ(zcDocManager->lockDocument(doc), Zcad::eOk);
  const ZcDbObjectId there = AddAlignment(7, other);
  zcDocManager->unlockDocument(doc);
  EXPECT_EQ(objects().alignmentId(7, db), there);
  EXPECT_TRUE(objects().alignmentId(7, other).isNull());
  // With the working drawing's document not locked its root does not open
  // for write: the alignment is left unfiled and the host keeps running.
  const ZcDbObjectId unfiled = AddAlignment(8, other);
  zcDocManager->unlockDocument(otherDoc);
  EXPECT_FALSE(unfiled.isNull());
  EXPECT_TRUE(objects().alignmentId(8, db).isNull());
  EXPECT_TRUE(objects().alignmentId(8, other).isNull());

  // Corridors go under the corridor root, when the project has one.
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  // kxdbAppendEntityWithID is given no database, so the working one is set back to this drawing
  // before the corridors are appended and looked up here.
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  auto* corridor = new KxDbCorridor();
  corridor->setNumber(3);
  ZcDbObjectId corridorId;
  ASSERT_EQ(kxdbAppendEntityWithID(corridor, corridorId, 1), 0);
  corridor->close();
  // The project has no corridor root yet, so corridor 3 stays unfiled. The reactor does not create
  // the root; the test adds it by hand below before it appends corridor 4.
  EXPECT_TRUE(objects().corridorId(3, db).isNull());
  ZcDbDictionary* project = nullptr;
  ASSERT_EQ(zcdbOpenObject(project, objects().projectRoot(kProject, db), ZcDb::kForWrite), Zcad::eOk);
  auto* corridorRoot = new KxDbTreeNode(CString(L"Corridor_Root"), 0);
  ZcDbObjectId rootId;
  ASSERT_EQ(project->setAt(L"Corridor_Root", corridorRoot, rootId), Zcad::eOk);
  corridorRoot->close();
  project->close();
  auto* corridor2 = new KxDbCorridor();
  corridor2->setNumber(4);
  ASSERT_EQ(kxdbAppendEntityWithID(corridor2, corridorId, 1), 0);
  corridor2->close();
  EXPECT_EQ(objects().corridorId(4, db), corridorId);
  EXPECT_EQ(objects().objectType(corridorId), KxAg::kObjectCorridor);
  EXPECT_EQ(objects().objectType(second), KxAg::kObjectAlignment);
  // A tree node is neither an alignment nor another object the manager knows, and the answer for
  // that is -1.
  EXPECT_EQ(objects().objectType(root), -1);
}

int g_modified = 0;
int g_erased = 0;
void OnModified(ZcDbObject*) { ++g_modified; }
// Counts an erase up and an undone erase down, so the total is the number of alignments erased at
// the moment. It returns to 0 when an erased one is brought back.
void OnErased(ZcDbObject*, int erased) { g_erased += erased != 0 ? 1 : -1; }

TEST_F(AlignmentModule, ReactorHooksSwitchAndCurrentAlignment) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  g_modified = g_erased = 0;
  kxagAppendAlignmentRactorModifiedFunc(&OnModified);
  kxagAppendAlignmentRactorModifiedFunc(&OnModified);  // twice: runs twice
  kxagAppendAlignmentRactorErasedFunc(&OnErased);
  const ZcDbObjectId a = AddAlignment(1), b = AddAlignment(2);
  objects().setCurrentAlignment(a, db);
  // Making the two alignments and setting the current one may already have run the hook, so
  // counting starts afresh here.
  g_modified = 0;
  EXPECT_EQ(objects().currentAlignment(db), a);
  EXPECT_EQ(objects().currentAlignmentNumber(db), 1);

  // A standalone label that is gone is skipped; the others are redrawn.
  KxDbAlignment* al = nullptr;
  ASSERT_EQ(zcdbOpenObject(al, a, ZcDb::kForWrite), Zcad::eOk);
  auto* label = new KxDbAlignmentLabel();
  ZcDbObjectId labelId;
  ASSERT_EQ(kxdbAppendEntityWithID(label, labelId, 1), 0);
  label->close();
  // A null entry stands in front of the real label. The modification below has to step over it and
  // still get as far as the label after it.
  al->labelSet().labelAppend(ZcDbObjectId::kNull);
  al->labelSet().labelAppend(labelId);
  al->setStartInternalStation(10.0);
  al->close();
  // The one change, reported when the alignment closes, gives 2 because the same function was
  // appended twice. Repeated hooks are not merged.
  EXPECT_EQ(g_modified, 2);

  // With the switch off the reactor does nothing at all: erasing the current alignment runs no
  // hook, and the drawing goes on naming the erased alignment as current.
  kxagSetAlignmentRactorActive(0);
  ASSERT_EQ(zcdbOpenObject(al, a, ZcDb::kForWrite), Zcad::eOk);
  al->erase();
  al->close();
  EXPECT_EQ(g_modified, 2);
  EXPECT_EQ(g_erased, 0);
  EXPECT_EQ(objects().currentAlignment(db), a);  // kept while the switch is off

  kxagSetAlignmentRactorActive(1);
  ASSERT_EQ(zcdbOpenObject(al, b, ZcDb::kForWrite), Zcad::eOk);
  al->erase();
  al->close();
  EXPECT_EQ(g_erased, 1);
  EXPECT_EQ(objects().currentAlignment(db), a);  // another alignment: kept
  // The alignment was erased above, so it opens only with the last argument true, which admits
  // erased objects.
  ASSERT_EQ(zcdbOpenObject(al, a, ZcDb::kForWrite, true), Zcad::eOk);
  al->erase(false);
  al->close();
  EXPECT_EQ(g_erased, 0);
  // Bringing back an alignment also goes through the reactor's handling of erased objects: the
  // hook runs with 0, taking g_erased from 1 to 0, and the current alignment is cleared because it
  // is this very one, even though it now exists again.
  EXPECT_TRUE(objects().currentAlignment(db).isNull());
}

TEST_F(AlignmentModule, ObjectListsAndRepair) {
  kxutSetProjectData(1, kProject);
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  ZcDbObjectIdArray ids;
  // The array starts with one null id so that the checks can tell whether a call leaves it alone,
  // replaces its content or adds to it.
  ids.append(ZcDbObjectId::kNull);
  EXPECT_EQ(objects().getObjectArray(KxAg::kObjectAlignment, ids, db), 0);  // empty root
  EXPECT_EQ(ids.length(), 1);
  const ZcDbObjectId a = AddAlignment(1), b = AddAlignment(2);
  KxDbAlignment* al = nullptr;
  ASSERT_EQ(zcdbOpenObject(al, b, ZcDb::kForWrite), Zcad::eOk);
  // An alignment's id stands in for a label and a profile. The lists are collected by id from what
  // the alignments hold, so the kind of object behind the id does not matter here.
  al->labelSet().labelAppend(a);
  al->profileAppend(a);
  al->close();
  EXPECT_EQ(objects().getObjectArray(KxAg::kObjectAlignment, ids, db), 1);
  // Two entries and not three: asking for alignments drops the null id that was in the array.
  // Asking for labels below adds to the array instead, so a caller that wants labels alone has to
  // pass an empty one.
  ASSERT_EQ(ids.length(), 2);  // replaced
  EXPECT_EQ(ids[0], a);
  EXPECT_EQ(objects().getObjectArray(KxAg::kObjectAlignmentLabel, ids, db), 1);
  EXPECT_EQ(ids.length(), 3);  // appended after what was there
  EXPECT_EQ(ids[2], a);
  ZcDbObjectIdArray profiles;
  EXPECT_EQ(objects().getObjectArray(KxAg::kObjectProfile, profiles, db), 1);
  EXPECT_EQ(profiles.length(), 1);
  EXPECT_EQ(objects().getObjectArrayBySSGet(KxAg::kObjectAlignment, ids), 1);
  EXPECT_EQ(ids.length(), 2);
  EXPECT_EQ(objects().getObjectArrayBySSGet(KxAg::kObjectTableAlignmentEntity, ids), 0);
  // A selection that finds nothing also empties the array, unlike getObjectArray on an empty root,
  // which left the array's content as it was.
  EXPECT_EQ(ids.length(), 0);

  // Damage: a dangling entry, a missing one; the project has no corridor root.
  const ZcDbObjectId root = objects().root(KxAg::kObjectAlignment, db);
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, root, ZcDb::kForWrite), Zcad::eOk);
  // Alignment b stays in the drawing but loses its entry, while key 9 points at nothing. Together
  // they are the two kinds of damage that fixDatabase meets: an object missing from the tree and
  // an entry without an object.
  node->remove(CString(L"2"));
  node->setAtReference(CString(L"9"), ZcDbObjectId::kNull);
  node->close();
  ASSERT_EQ(zcdbOpenObject(al, a, ZcDb::kForRead), Zcad::eOk);
  al->close();
  // Without a corridor root the alignment root is only purged.
  objects().fixDatabase(db);
  EXPECT_TRUE(objects().alignmentId(2, db).isNull());
  EXPECT_EQ(objects().alignmentId(1, db), a);
  // The dead entry 9 is gone and alignment 2 has not been filed again, so entry 1 is the one left.
  EXPECT_EQ(NodeCount(root), 1);

  // With one, its dead entries go too and the missing alignment is filed;
  // the entry that exists stays.
  ZcDbDictionary* project = nullptr;
  ASSERT_EQ(zcdbOpenObject(project, objects().projectRoot(kProject, db), ZcDb::kForWrite), Zcad::eOk);
  auto* corridorRoot = new KxDbTreeNode(CString(L"Corridor_Root"), 0);
  ZcDbObjectId corridorRootId;
  ASSERT_EQ(project->setAt(L"Corridor_Root", corridorRoot, corridorRootId), Zcad::eOk);
  // The new root gets a dead entry of its own, so the second repair has something to purge there
  // as well. The node is still open from setAt and can be written without opening it again.
  corridorRoot->setAtReference(CString(L"5"), ZcDbObjectId::kNull);
  corridorRoot->close();
  project->close();
  objects().fixDatabase(db);
  EXPECT_EQ(objects().alignmentId(2, db), b);
  EXPECT_EQ(objects().alignmentId(1, db), a);
  EXPECT_EQ(NodeCount(root), 2);
  EXPECT_EQ(NodeCount(corridorRootId), 0);
  EXPECT_EQ(kxagAlignmentObjectsRoot(db), root);
}

TEST_F(AlignmentModule, PlacementsOnAlignments) {
  agkit::OpenDrawing();
  const ZcDbObjectId id = AddAlignment(1);
  KxDbAlignment* a = nullptr;
  ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForRead), Zcad::eOk);
  KxStPlacement so(nullptr);
  so.initStationOffset(50.0, 3.0);
  ZcGePoint2d p;
  // The last argument gives the direction: with 1 the placement is turned into a point, with 0 the
  // point is turned back into the placement. The result is 1 on success and 0 when there is no
  // answer.
  ASSERT_EQ(KxAgObjectsApp::placementConvertLocation(a, so, p, 1), 1);
  EXPECT_NEAR(p.x, 50.0, 1e-9);
  // Station 50 lies on the first, straight element along the X axis, so x equals the station. The
  // offset is compared by size alone, so this test does not fix which side a positive offset lies
  // on.
  EXPECT_NEAR(std::fabs(p.y), 3.0, 1e-9);
  KxStPlacement moved = so;
  ZcGePoint2d q(70.0, p.y);
  ASSERT_EQ(KxAgObjectsApp::placementConvertLocation(a, moved, q, 0), 1);
  EXPECT_NEAR(moved.station(), 70.0, 1e-9);

  KxStPlacement element(nullptr);
  // The parameter is a fraction of the element's length, not a distance: a quarter of the first
  // element, which is 100 long and starts at x = 0, gives x = 25.
  element.initElement(a->plan().at(0)->number(), 0.25);
  ASSERT_EQ(KxAgObjectsApp::placementConvertLocation(a, element, p, 1), 1);
  EXPECT_NEAR(p.x, 25.0, 1e-9);

  // PIs: the tangent intersection of the curve group.
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  a->plan().getTangentIntersectionPoints(pis, 1, 0, 0);
  ASSERT_GE(pis.length(), 1);
  KxStPlacement pi(nullptr);
  // Indices run from 0 to length - 1, so the length itself is the first one out of range. It is
  // refused in both directions, and the placement keeps the index.
  pi.initPIIndex(pis.length());  // not below the number of PIs
  EXPECT_EQ(KxAgObjectsApp::placementConvertLocation(a, pi, p, 1), 0);
  EXPECT_EQ(KxAgObjectsApp::placementConvertLocation(a, pi, p, 0), 0);
  EXPECT_EQ(pi.vertexIndex(), pis.length());
  // A negative index names no PI to draw at; dragging finds the nearest PI.
  pi.initPIIndex(-1);
  EXPECT_EQ(KxAgObjectsApp::placementConvertLocation(a, pi, p, 1), 0);
  ZcGePoint2d atFirst = pis[0].point;
  ASSERT_EQ(KxAgObjectsApp::placementConvertLocation(a, pi, atFirst, 0), 1);
  EXPECT_EQ(pi.vertexIndex(), 0);
  pi.initPIIndex(0);
  // The point lies one unit off the PI in x and in y. Dragging takes the nearest PI and does not
  // need an exact hit.
  ZcGePoint2d near = pis[0].point + ZcGeVector2d(1, 1);
  ASSERT_EQ(KxAgObjectsApp::placementConvertLocation(a, pi, near, 0), 1);
  EXPECT_EQ(pi.vertexIndex(), 0);
  KxStPlacement other(nullptr);
  // A placement by distance is not one of the three kinds this converter handles, so it answers 0.
  other.initDistance(3.0);
  EXPECT_EQ(KxAgObjectsApp::placementConvertLocation(a, other, p, 1), 0);
  a->close();
}

TEST_F(AlignmentModule, OpensThatMustSucceedStopTheHost) {
  kxutSetProjectData(1, kProject);
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId a = AddAlignment(1);
  auto* view = new KxDbCorridor();  // any styled entity stands for a profile view
  ZcDbObjectId viewId;
  ASSERT_EQ(kxdbAppendEntityWithID(view, viewId, 1), 0);
  view->close();
  KxDbAlignment* al = nullptr;
  ASSERT_EQ(zcdbOpenObject(al, a, ZcDb::kForWrite), Zcad::eOk);
  // Enters the corridor in the alignment's list of views. That list is what the search for profile
  // view labels follows, opening the views it names.
  al->viewAppend(viewId);
  al->close();

  // An alignment without sections object has nothing to give: no stop.
  ZcDbObjectIdArray ids;
  EXPECT_EQ(objects().getObjectArray(KxAg::kObjectCrossSectionSource, ids, db), 0);
  EXPECT_EQ(objects().getObjectArray(KxAg::kObjectSectionViewGroup, ids, db), 0);
  EXPECT_EQ(objects().getObjectArray(KxAg::kObjectProfileViewLabel, ids, db), 0);

  // A view held open for write elsewhere does not open: the host stops.
  ZcDbEntity* held = nullptr;
  ASSERT_EQ(zcdbOpenObject(held, viewId, ZcDb::kForWrite), Zcad::eOk);
  // The expected text includes the number after the @ and the status name, so a change to how the
  // manager reports this failure has to be made here too. The call is meant to stop the host, and
  // the macro catches the stop so that the test can go on.
  EXPECT_ZCRX_ABORT(objects().getObjectArray(KxAg::kObjectProfileViewLabel, ids, db),
                    L"!KxAgObjectManager@396: eWasOpenForWrite");
  // The view is erased through the pointer that still holds it open, then closed. The same search
  // then meets an erased view and not one that is in use, and it must return 0 without a stop.
  held->erase();
  held->close();
  // An erased view is what a damaged drawing holds: passed over.
  EXPECT_EQ(objects().getObjectArray(KxAg::kObjectProfileViewLabel, ids, db), 0);

  // A style folder held open for write: the lookup stops the host.
  KxDbTreeNode* folder = nullptr;
  ASSERT_EQ(zcdbOpenObject(folder, styles().styleRoot(KxAg::kStyleLabelPI, db), ZcDb::kForWrite), Zcad::eOk);
  EXPECT_ZCRX_ABORT(styles().styleStandard(KxAg::kStyleLabelPI, db), L"!KxAgStyleManager@");
  folder->close();
  // The same lookup succeeds as soon as the folder is closed, so the caught stop left nothing open
  // or half done behind it.
  EXPECT_FALSE(styles().styleStandard(KxAg::kStyleLabelPI, db).isNull());
  // So does a settings object held open for write, for a writer that needs it.
  KxDbSettingsAlignment* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, styles().settings(db), ZcDb::kForWrite), Zcad::eOk);
  EXPECT_ZCRX_ABORT(objects().setCurrentAlignment(a, db), L"!KxAgObjectManager@");
  settings->close();
  objects().setCurrentAlignment(a, db);
  EXPECT_EQ(objects().currentAlignment(db), a);
}

TEST_F(AlignmentModule, ValueFormattersAndSlots) {
  agkit::OpenDrawing();
  EXPECT_EQ(kxagOffsetToString(KxSt::kNoValue, 0), CString(L"?????"));
  // The two formatters treat the missing value differently: the offset shows question marks, the
  // distance does not.
  EXPECT_NE(kxagDistanceToString(KxSt::kNoValue, 0), CString(L"?????"));
  EXPECT_EQ(kxagDoubleToString(1.5), kxagSettingsValue(KxSt::kValueDouble)->asDouble()->valueToPrompt(1.5));
  EXPECT_EQ(kxagIntegerToString(-42), CString(L"-42"));
  const CString point = kxagPoint2dToString(ZcGePoint2d(1, 2), 0);
  EXPECT_EQ(point.Find(L"X: "), 0);
  EXPECT_GT(point.Find(L", Y: "), 0);
  double value = 0.0;
  // Text written by the distance formatter is read by the offset parser, so the two have to agree
  // on the notation. A result other than 0 means the text was understood.
  EXPECT_NE(kxagStringToOffset(kxagDistanceToString(12.5, 1), value), 0);
  EXPECT_NEAR(value, 12.5, 1e-6);
  EXPECT_EQ(kxagIsAlignmentExist(), 0);
  kxagSetAlignmentSubEraseFunc([](const ZcDbObjectId&) {});
  EXPECT_NE(kxagGetApp()->m_pSubErase, nullptr);
  // Here null is accepted and clears the slot, because there is one function at most. The
  // reactor's lists of hooks treat null differently and do not take it in, as NullHooksAreNotKept
  // checks.
  kxagSetAlignmentSubEraseFunc(nullptr);
  EXPECT_EQ(kxagGetApp()->m_pSubErase, nullptr);
}

// The reactor calls every hook it holds: a null hook appended by a careless
// caller is not kept, so the next change or erase of an alignment does not
// call through it.
int g_lastModified = 0;
int g_lastErased = 0;

TEST_F(AlignmentModule, NullHooksAreNotKept) {
  agkit::OpenDrawing();
  kxagAppendAlignmentRactorModifiedFunc(nullptr);
  kxagAppendAlignmentRactorErasedFunc(nullptr);
  // Appended after the null ones: called only when the reactor gets past them.
  kxagAppendAlignmentRactorModifiedFunc([](ZcDbObject*) { ++g_lastModified; });
  kxagAppendAlignmentRactorErasedFunc([](ZcDbObject*, int) { ++g_lastErased; });
  const ZcDbObjectId id = AddAlignment(1);
  // Appending the alignment may already have run the hooks, so both counters are cleared before
  // the changes that are counted.
  g_lastModified = g_lastErased = 0;
  KxDbAlignment* al = nullptr;
  ASSERT_EQ(zcdbOpenObject(al, id, ZcDb::kForWrite), Zcad::eOk);
  al->setStartInternalStation(10.0);
  al->close();
  EXPECT_EQ(g_lastModified, 1);
  ASSERT_EQ(zcdbOpenObject(al, id, ZcDb::kForWrite), Zcad::eOk);
  al->erase();
  al->close();
  EXPECT_EQ(g_lastErased, 1);
}

// A point dragged to the end of an alignment has the parameter of the
// element count: no element is there, so the element placement fails and
// keeps its parameter. The element list of a plan whose first element was
// removed still holds the last element in the slot past its end; reading
// that slot would place the label at the start of the last element.
TEST_F(AlignmentModule, ElementPlacementDraggedToTheEndFails) {
  // The alignment is never added to a database, so the test owns it and the unique_ptr deletes it.
  std::unique_ptr<KxDbAlignment> a(agkit::CurvedAlignment(100.0, 300.0, 100.0));
  agkit::AddTangent(a->plan(), 150.0);
  a->plan().removeFirst();
  // Two elements are left of three. This is the state the test needs: the valid places are 0 and
  // 1, and place 2 lies just past the end.
  ASSERT_EQ(a->plan().count(), 2);
  const KxRsPlanEntity* last = a->plan().at(1);
  const ZcGePoint2d end = last->pointAtParam(1.0);
  // The whole part of the parameter is the element's place and the rest is the position along it,
  // so the end of the element at place 1 comes out as 2.0, which reads as the start of an element
  // at place 2. The check makes sure that the case really occurs.
  ASSERT_DOUBLE_EQ(a->plan().paramAtStation(a->stationOffset(end).x), 2.0);
  KxStPlacement element(nullptr);
  element.initElement(last->number(), 0.25);
  ZcGePoint2d dragged = end;
  EXPECT_EQ(KxAgObjectsApp::placementConvertLocation(a.get(), element, dragged, 0), 0);
  EXPECT_EQ(element.elementParam(), 0.25);
  // Within the last element the drag is taken: halfway along it.
  ZcGePoint2d middle = last->pointAtParam(0.5);
  // The middle of the last element has the plan parameter 1.5: place 1 exists, and the remainder
  // 0.5 becomes the placement's own parameter.
  ASSERT_EQ(KxAgObjectsApp::placementConvertLocation(a.get(), element, middle, 0), 1);
  EXPECT_NEAR(element.elementParam(), 0.5, 1e-9);
}

}  // namespace

// The drawing messages work on the current document: unloading it detaches
// the reactor (hooks no longer run), loading it again attaches it. With no
// current document both messages leave everything alone and succeed.
namespace {
int g_drawingModified = 0;
void OnDrawingModified(ZcDbObject*) { ++g_drawingModified; }
}  // namespace

TEST_F(AlignmentModule, DrawingMessagesFollowTheCurrentDocument) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  kxagAppendAlignmentRactorModifiedFunc(&OnDrawingModified);
  const ZcDbObjectId a = AddAlignment(1);
  // Makes one real change and returns how often the hook ran for it. The station is raised by 1
  // from its current value, so a repeated call changes the alignment again and does not just set
  // the value it already has.
  auto modify = [&] {
    g_drawingModified = 0;
    KxDbAlignment* al = nullptr;
    EXPECT_EQ(zcdbOpenObject(al, a, ZcDb::kForWrite), Zcad::eOk);
    al->setStartInternalStation(al->startInternalStation() + 1.0);
    al->close();
    return g_drawingModified;
  };
  EXPECT_EQ(modify(), 1);
  // The message is sent by hand while the document stays open, so the next change shows the effect
  // of detaching alone.
  EXPECT_EQ(kxagGetApp()->OnkUnloadDwgMsg(), kRetOK);
  EXPECT_EQ(modify(), 0);
  EXPECT_EQ(kxagGetApp()->OnkLoadDwgMsg(), kRetOK);
  // Exactly 1: the reactor is attached again once, and a second attachment would run the hook
  // twice for a single change.
  EXPECT_EQ(modify(), 1);
  EXPECT_EQ(db, zcDocManager->curDocument()->database());

  agkit::CloseDrawings();
  ASSERT_EQ(zcDocManager->curDocument(), nullptr);
  EXPECT_EQ(kxagGetApp()->OnkLoadDwgMsg(), kRetOK);
  EXPECT_EQ(kxagGetApp()->OnkUnloadDwgMsg(), kRetOK);
}
