// Start-up and shut-down of KxSitePlanModel20 through the host's loader,
// the style trees and settings it prepares in every drawing, the drawings
// it refuses, the exported functions, the object manager, the editor
// reactor, and rules, signs, trees and settings through save and DXF.
#include "KxDbGeneralLabelEntity.h"
#include "KxDbGeneralLabelNote.h"
#include "KxDbRule.h"
#include "KxDbSettingsGeneral.h"
#include "KxDbSettingsTopoplan.h"
#include "KxDbSlope2d.h"
#include "KxDbSlope2dStyle.h"
#include "KxDbTrait.h"
#include "KxTcEventLineTypeManager.h"
#include "KxTcAppInternal.h"
#include "KxTcExports.h"
#include "KxTcObDataCache.h"
#include "KxTcObEditorReactor.h"
#include "KxTcObImpLineTypeEventManager.h"

#include "SitePlanTestSupport.h"

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbSettingsBase.h>
#include <appearance/KxRsDataProperty.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStSemanticDataManager.h>
#include <appearance/KxStStyleTree.h>
#include <db/DwgFile.h>
#include <ed/CommandLine.h>
#include <mfc/Utf16.h>
#include <rx/Abort.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStXDataLinks.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Dictionary.h>
#include <db/LayerTable.h>
#include <db/LinetypeTable.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <dbent/Line.h>
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <ed/SysVars.h>
#include <rx/DynamicLinker.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using M = KxTcStyleManager;

// The manager is asked for at each use and no reference is stored, because the fixture loads and
// unloads the module around each test.
KxTcStyleManager& Styles() { return *kxtcStyleManager(); }
KxTcObjectManager& Objects() { return *kxtcObjectManager(); }

// Reads the keys of a tree node in the node's own order. An id that does not open as a
// KxDbTreeNode gives an empty array, the same answer as a node without keys, so a caller for whom
// the two differ has to check the id itself.
CStringArray Keys(const ZcDbObjectId& nodeId) {
  CStringArray keys;
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return keys;
  node->getKeyArray(keys, 0);
  node->close();
  return keys;
}

// Copies the keys into std::wstring so that gtest can compare the whole list at once. The order is
// kept, so a comparison with a literal list also checks the order in which the tree build entered
// the nodes.
std::vector<std::wstring> KeyList(const ZcDbObjectId& nodeId) {
  const CStringArray keys = Keys(nodeId);
  std::vector<std::wstring> out;
  for (int i = 0; i < keys.GetSize(); ++i) out.emplace_back(keys[i].GetString());
  return out;
}

// Answers -1 for a node that does not open. The values the tests expect are 0 or above, so a
// missing node cannot pass for one of them. The two tree roots keep the version of their tree in
// this number.
long Data(const ZcDbObjectId& nodeId) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return -1;
  const long data = node->data();
  node->close();
  return data;
}

// Stands for the default-styles routines: records what the trees ask for
// and makes what a few tests need.
struct DefaultCall {
  // The KxTc::StyleType as a plain number, so that a test can join it with the name into a text
  // such as "21 Стандартный".
  int type;
  std::wstring name;
};
// A global because the hook is a plain function without an object of its own. SetUp empties it,
// and a test empties it again before a step whose calls it wants to see alone.
std::vector<DefaultCall> g_defaultCalls;

// Puts a new object into the drawing under the root node of its style type. Takes over the object:
// it is deleted when the node does not open, otherwise the drawing owns it. The caller must not
// touch the pointer afterwards in either case.
ZcDbObjectId Enter(KxTc::StyleType type, const CString& name, ZcDbObject* object, ZcDbDatabase* db) {
  KxDbTreeNode* node = nullptr;
  // The node is opened before the object is added, so a type without a root leaves no stray object
  // in the drawing.
  if (zcdbOpenObject(node, Styles().styleRoot(type, db), ZcDb::kForWrite) != Zcad::eOk) {
    delete object;
    return ZcDbObjectId::kNull;
  }
  // The object has to be in the drawing first: that gives it the id which the node then stores
  // under the name.
  ZcDbObjectId id;
  db->addZcDbObject(id, object);
  object->close();
  node->setAt(name, id, true);
  node->close();
  return id;
}

// The hook that the tree build calls for default objects. It notes the call first and decides
// afterwards, so requests it answers with null are in the list as well. It makes slope styles, one
// kind of label style and the semantic registry; for other types the build has to go on without an
// object.
ZcDbObjectId RecordingDefaults(int kind, const CString& name, ZcDbDatabase* db) {
  const auto type = static_cast<KxTc::StyleType>(kind);
  g_defaultCalls.push_back({type, name.GetString()});
  if (type == KxTc::kStyleSlope2dStyles) return Enter(type, name, new KxDbSlope2dStyle(), db);
  if (type == KxTc::kStyleGeneralLabelSO) {
    // The label style carries its name itself, besides being entered under it in the node. The
    // slope style above gets the name as its key alone.
    auto* style = new KxDbLabelStyle();
    style->setName(name);
    return Enter(type, name, style, db);
  }
  // The registry does not go through Enter: it is placed in the semantic data folder, which is the
  // root of another style type, and under the fixed node key. The name passed in is of no use
  // here, since the build asks for this type with an empty one ("51 " in the list of the
  // new-drawing test).
  if (type == KxTc::kStyleGeneralSemanticDataRegistry) {
    KxDbTreeNode* node = nullptr;
    if (zcdbOpenObject(node, Styles().styleRoot(KxTc::kStyleGeneralSemanticData, db), ZcDb::kForWrite) != Zcad::eOk)
      return ZcDbObjectId::kNull;
    auto* set = new KxDbDataPropertySet(1);
    set->setName(CString(L"Реестр показателей"));
    ZcDbObjectId id;
    // The set joins the drawing before its storage is created, and is closed before its id goes
    // into the folder. When the folder does not open, the function has already left and no set was
    // made.
    db->addZcDbObject(id, set);
    set->createStorage();
    set->close();
    node->setAt(CString(M::kNodeKey_General_Semantic_Data_Registry), id, true);
    node->close();
    return id;
  }
  // Null is a valid answer to the tree build. The settings then name no style for such a type,
  // which the new-drawing test checks for the marker style.
  return ZcDbObjectId::kNull;
}

// Puts RecordingDefaults in the place of the default-styles routines for the whole life of the
// loaded module.
class SitePlanModule : public tctest::ModuleFixture {
protected:
  void SetUp() override {
    // The list is emptied and the hook set before the base set-up runs, so that a drawing prepared
    // at any later moment reaches the hook and its calls are counted from zero.
    g_defaultCalls.clear();
    kxtc::setDefaultObjectFunc(&RecordingDefaults);
    tctest::ModuleFixture::SetUp();
  }
  void TearDown() override {
    // The reverse of SetUp: the hook stays until the base tear-down is through, and is then taken
    // out so that other fixtures do not run into it.
    tctest::ModuleFixture::TearDown();
    kxtc::setDefaultObjectFunc(nullptr);
  }
};

// Checks what start-up registers, unloads the module and checks that the same things are gone. The
// rows of the table stand in the order of registration, so a new class has to be put at its place
// in that order and not simply at the end.
TEST_F(SitePlanModule, ClassesServiceAndReactorsComeAndGoWithTheModule) {
  struct Expected {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
    int proxy;
    const wchar_t* description;
    const wchar_t* separator;
    const wchar_t* maker;
  };
  // The blanks and tabs between the parts of the application text differ from class to class and
  // are compared exactly, so they are spelled out here and chosen by row.
  const wchar_t* six = L"\t\t\t\t\t\t";
  const wchar_t* blanks = L"                        ";
  const wchar_t* tab = L"\t";
  const wchar_t* sixAndBlank = L"\t\t\t\t\t\t ";
  const Expected classes[] = {
      {L"KxDbGeneralLabelNote", L"KxDbLabel", L"KXDBGENERALLABELNOTE", 0, L"Класс общей подписи - Заметка", six,
       L"Ardenta"},
      {L"KxDbGeneralLabelTwoPoints", L"KxDbLabel", L"KXDBGENERALLABELTWOPOINTS", 0,
       L"Класс общей подписи - Две точки", six, L"Ardenta"},
      {L"KxDbGeneralLabelEntity", L"KxDbLabel", L"KXDBGENERALLABELENTITY", 0, L"Класс общей подписи - Объект", six,
       L"Ardenta"},
      {L"KxDbTableDataCommonEntityPoint", L"KxDbTableData", L"KXDBTABLEDATACOMMONENTITYPOINT", 3071,
       L"Класс общей ведомости - Точечные объекты", blanks, L"Ardenta"},
      {L"KxDbTableDataCommonEntityLine", L"KxDbTableData", L"KXDBTABLEDATACOMMONENTITYLINE", 3071,
       L"Класс общей ведомости - Линейные объекты", blanks, L"Ardenta"},
      {L"KxDbTableDataCommonEntityArea", L"KxDbTableData", L"KXDBTABLEDATACOMMONENTITYAREA", 3071,
       L"Класс общей ведомости - Площадные объекты", blanks, L"Ardenta"},
      {L"KxDbTableDataCommonEntitySummary", L"KxDbTableData", L"KXDBTABLEDATACOMMONENTITYSUMMARY", 3071,
       L"Класс общей ведомости - Объекты чертежа", blanks, L"Ardenta"},
      {L"KxDbTableDataCommonLayerSummary", L"KxDbTableData", L"KXDBTABLEDATACOMMONLAYERSUMMARY", 3071,
       L"Класс общей ведомости - Суммарная по слоям", blanks, L"Ardenta"},
      {L"KxDbTableDataCurveEntitySegment", L"KxDbTableData", L"KXDBTABLEDATACURVEENTITYSEGMENT", 3071,
       L"Класс ведомости линейного объекта - Сегменты объекта", blanks, L"Ardenta"},
      {L"KxDbTableDataCurveEntityPointOn", L"KxDbTableData", L"KXDBTABLEDATACURVEENTITYPOINTON", 3071,
       L"Класс ведомости линейного объекта - Точки на объекте", blanks, L"Ardenta"},
      {L"KxDbTableDataQuantitySummary", L"KxDbTableData", L"KXDBTABLEDATAQUANTITYSUMMARY", 3071,
       L"Класс общей ведомости - Объемы материалов суммарная", blanks, L"Ardenta"},
      {L"KxDbTableDataQuantityDetailed", L"KxDbTableData", L"KXDBTABLEDATAQUANTITYDETAILED", 3071,
       L"Класс общей ведомости - Объемы материалов детальная", blanks, L"Ardenta"},
      {L"KxDbTrait", L"AcDbObject", L"KXDBTRAIT", 3071, L"Object of KxDbTrait", tab, L"АРДЕНТА"},
      {L"KxDbRule", L"AcDbObject", L"KXDBRULE", 3071, L"Object of KxDbRule", tab, L"АРДЕНТА"},
      {L"KxDbPolylineParam", L"AcDbPolyline", L"KXDBPOLYLINEPARAM", 3071, L"Object of KxDbPolylineParam", tab,
       L"АРДЕНТА"},
      {L"KxDb3dPolylineParam", L"KxDb3dPolyline", L"KXDB3DPOLYLINEPARAM", 3071, L"Object of KxDb3dPolylineParam",
       sixAndBlank, L"АРДЕНТА"},
      {L"KxDbSlope2d", L"KxDbEntity", L"KXDBSLOPE2D", 3071, L"Object of KxDbSlope2d", sixAndBlank, L"АРДЕНТА"},
      {L"KxDbSlope2dStyle", L"KxDbObjectStyle", L"KXDBSLOPE2DSTYLE", 0, L"Стиль 2D откоса", tab, L"АРДЕНТА"},
      {L"KxDbSettingsGeneral", L"KxDbSettings", L"KxDbSettingsGeneral", 0, L"Установки общих объектов ", tab,
       L"АРДЕНТА"},
      {L"KxDbSettingsTopoplan", L"KxDbSettings", L"KxDbSettingsTopoplan", 0, L"Установки топоплана ", tab,
       L"АРДЕНТА"},
  };
  ZcRxDictionary* dict = zcrxClassDictionary;
  // Starts below the first possible index. Each class must then have a higher index in the class
  // dictionary than the row before it, which is how the order of registration is checked.
  int previous = -1;
  for (const Expected& e : classes) {
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    ASSERT_NE(cls, nullptr) << e.name;
    EXPECT_STREQ(cls->parentName(), e.parent) << e.name;
    EXPECT_STREQ(cls->dxfName(), e.dxf) << e.name;
    EXPECT_EQ(cls->proxyFlags(), e.proxy) << e.name;
    const std::wstring sep = e.separator;
    // The quotes belong to the text itself. For KxDbTrait the separator is one tab, so the parts
    // run: quote, KxSitePlanModel, tab, "|Product Desc:     Object of KxDbTrait", tab, "|Company:
    // АРДЕНТА", tab, the web address part, quote.
    EXPECT_EQ(std::wstring(cls->appName()),
              L"\"KxSitePlanModel" + sep + L"|Product Desc:     " + e.description + sep + L"|Company:          " +
                  e.maker + sep + L"|WEB Address:      www.ardenta.example\"")
        << e.name;
    // The class must be able to make an object, and one of exactly this class, not of its parent.
    // The object is in no drawing, so the test deletes it.
    ZcRxObject* made = cls->create();
    ASSERT_NE(made, nullptr) << e.name;
    EXPECT_EQ(made->isA(), cls);
    delete made;
    const int id = static_cast<int>(dict->idAt(e.name));
    EXPECT_GT(id, previous) << e.name;  // registration order
    previous = id;
  }
  EXPECT_TRUE(zcrxServiceIsRegistered(L"KxSitePlanModelService"));
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->GetModuleName(), L"KxSitePlanModel");
  // The dependency is given by the bare module name, while the loader is asked below by the file
  // name with its number and extension.
  ASSERT_EQ(app->GetModuleDependencies().GetSize(), 1);
  EXPECT_EQ(app->GetModuleDependencies()[0], CString(L"KxAppearance"));
  EXPECT_FALSE(app->IsModuleARX());
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxAppearance20.zrx"));
  // Start-up attached the editor reactor and registered the module's listener.
  ASSERT_NE(app->editorReactor(), nullptr);
  EXPECT_TRUE(app->editorReactor()->isAttached());
  // The one listener is the module's own. The guard tests build on this number: after three
  // further addEvent calls they expect 4.
  ASSERT_EQ(app->lineTypeEventManager()->listenerCount(), 1);
  EXPECT_EQ(kxtcEventLineTypeManagerPtr(), app->eventLineTypeManager());

  // After the unload the editor's notices reach no reactor of the module
  // (a left-over one would be a dangling pointer in the editor).
  ASSERT_TRUE(zcrxUnloadModule(L"KxSitePlanModel20.zrx", false));
  // The same table is gone through again: a class left registered would still point to a factory
  // in the unloaded module.
  for (const Expected& e : classes) EXPECT_EQ(kxp::rxFindClass(e.name), nullptr) << e.name;
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxSitePlanModelService"));
  // The app was fetched before the unload and is read again here, so the test relies on that
  // object outliving the unload. The reactor pointer must have been set back to null and the
  // listener count must have gone from 1 to 0.
  EXPECT_EQ(app->editorReactor(), nullptr);
  EXPECT_EQ(app->lineTypeEventManager()->listenerCount(), 0);
  tctest::OpenDrawing();  // TILEMODE belongs to a drawing
  resbuf tile;
  // Writing back the value just read is enough to send the notice of a changed variable, so the
  // drawing's mode does not change. Together with the command end below, this goes through both
  // kinds of notice the module listens to.
  ASSERT_EQ(zcedGetVar(L"TILEMODE", &tile), RTNORM);
  EXPECT_EQ(zcedSetVar(L"TILEMODE", &tile), RTNORM);
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandEnded(L"REGEN"); });
}

// Opening a drawing is enough to have the trees built. The test goes through the result from the
// outside in: roots and keys, captions and flags, requests to the hook, slope styles, settings,
// and finally a second build that must change nothing.
TEST_F(SitePlanModule, NewDrawingGetsBothTreesAndTheirSettings) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId general = Styles().rootGeneral(db);
  const ZcDbObjectId topoplan = Styles().rootTopoplan(db);
  ASSERT_FALSE(general.isNull());
  ASSERT_FALSE(topoplan.isNull());
  // The data of the two roots are the versions of their trees, 3 and 1. The second build at the
  // end of the test must leave them as they are.
  EXPECT_EQ(Data(general), 3);
  EXPECT_EQ(Data(topoplan), 1);
  EXPECT_EQ(KeyList(general),
            (std::vector<std::wstring>{L"General_Object_Styles", L"General_Label_Styles", L"General_Table_Styles",
                                       L"General_Semantic_Data", L"General_Object_Data", L"General_Quantity_Data",
                                       L"General_Settings"}));
  EXPECT_EQ(KeyList(topoplan), (std::vector<std::wstring>{L"Slope2d_Root", L"Topoplan_Settings"}));
  EXPECT_EQ(KeyList(Styles().styleRoot(KxTc::kStyleGeneralTableStyles, db)),
            (std::vector<std::wstring>{L"General_Table_Entity_Point", L"General_Table_Entity_Line",
                                       L"General_Table_Entity_Area", L"General_Table_Entity_Summary",
                                       L"General_Table_Layer_Summary", L"General_Table_Segment",
                                       L"General_Table_Point_On", L"General_Table_QTO_Summary",
                                       L"General_Table_QTO_Detailed"}));
  // Six folders, one for each of the label types 31 to 36 that appear in the list of requests
  // further down.
  EXPECT_EQ(KeyList(Styles().styleRoot(KxTc::kStyleGeneralLabelStyles, db)).size(), 6u);
  EXPECT_EQ(KeyList(Styles().styleRoot(KxTc::kStyleGeneralSemanticData, db)),
            (std::vector<std::wstring>{L"General_Semantic_Data_Registry", L"General_Semantic_Data_Group"}));
  EXPECT_EQ(KeyList(Styles().styleRoot(KxTc::kStyleGeneralQuantityData, db)),
            (std::vector<std::wstring>{L"General_Quantity_Data_Group"}));
  EXPECT_EQ(KeyList(Styles().styleRoot(KxTc::kStyleSlope2dRoot, db)), (std::vector<std::wstring>{L"Slope2d_Styles"}));
  // Captions, sort flags and data of a few nodes.
  const struct {
    int type;
    const wchar_t* caption;
    int sorted;
  } nodes[] = {{10, L"ОБЩЕЕ", 0},       {20, L"Мультицелевые стили", 0}, {21, L"Стили маркера", 1},
               {35, L"Пикет - Смещение", 1}, {40, L"Стили общих ведомостей", 0}, {60, L"Объектные данные", 1},
               {72, L"Группы материалов", 1}, {100, L"ТОПОПЛАН", 0}, {110, L"Откос", 0}, {120, L"Стили откоса", 1}};
  for (const auto& n : nodes) {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, Styles().styleRoot(static_cast<KxTc::StyleType>(n.type), db), ZcDb::kForRead),
              Zcad::eOk)
        << n.type;
    EXPECT_EQ(node->caption(), CString(n.caption)) << n.type;
    EXPECT_EQ(node->needSort(), n.sorted) << n.type;
    // The two roots are left out because they hold their tree's version there. The other nodes in
    // the list start with 0.
    if (n.type != 10 && n.type != 100) {
      EXPECT_EQ(node->data(), 0) << n.type;
    }
    node->close();
  }
  EXPECT_TRUE(Styles().styleRoot(KxTc::kStyleGeneralTableIntersection, db).isNull());  // node 48 is not made
  EXPECT_EQ(Styles().styleTypeString(KxTc::kStyleGeneralTableIntersection),
            CString(L"Стиль общей ведомости - Пересечения с объектом"));
  // A number without a node behind it is answered with null too, not with a stop or with some
  // parent node.
  EXPECT_TRUE(Styles().styleRoot(static_cast<KxTc::StyleType>(5), db).isNull());

  // The default objects were asked for in the order of the tree's build.
  std::vector<std::wstring> asked;
  // Type and name are joined with a blank, so a request with an empty name leaves the blank at the
  // end, as in "51 " and "71 ".
  for (const DefaultCall& c : g_defaultCalls) asked.push_back(std::to_wstring(c.type) + L" " + c.name);
  EXPECT_EQ(asked, (std::vector<std::wstring>{
                       L"21 Стандартный", L"31 Стандартный", L"32 Стандартный", L"33 Стандартный",
                       L"34 Стандартный", L"35 Стандартный", L"36 Стандартный", L"41 Стандартный",
                       L"42 Стандартный", L"43 Стандартный", L"44 Стандартный", L"45 Стандартный",
                       L"46 Стандартный", L"47 Стандартный", L"73 Стандартный", L"74 Стандартный", L"51 ",
                       L"60 Набор объектных данных", L"71 ", L"120 Стандартный"}));
  // The four further slope styles come from their own routine, with slope
  // types 0 to 3 in the order of their names.
  const wchar_t* further[] = {L"Неукрепленный", L"Укрепленный", L"Проектный", L"Добычного уступа"};
  // The position in the list is at the same time the expected slope type: "Неукрепленный" is 0 and
  // "Добычного уступа" is 3. Swapping two names breaks the test. These styles do not appear among
  // the requests above, where type 120 is asked for once.
  for (int i = 0; i < 4; ++i) {
    KxDbSlope2dStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, Styles().styleByName(KxTc::kStyleSlope2dStyles, CString(further[i]), db),
                             ZcDb::kForRead),
              Zcad::eOk)
        << i;
    EXPECT_EQ(static_cast<int>(style->slopeType()), i);
    style->close();
  }

  // The settings name the standard styles the trees got.
  KxDbSettingsGeneral* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, Styles().settingsGeneral(db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(settings->styleId(KxTc::kStyleGeneralLabelSO), Styles().styleStandard(KxTc::kStyleGeneralLabelSO, db));
  // Two null ids are equal as well, so the comparison above proves something only together with
  // this check. The slope style below is checked in the same two steps.
  EXPECT_FALSE(settings->styleId(KxTc::kStyleGeneralLabelSO).isNull());
  EXPECT_EQ(settings->generalLabelStyleEntitySOFixed(), settings->styleId(KxTc::kStyleGeneralLabelSO));
  // There is no node 48, hence no standard style that the settings could name.
  EXPECT_TRUE(settings->styleId(KxTc::kStyleGeneralTableIntersection).isNull());
  // The hook makes no marker style, so this entry has to stay null without disturbing the rest of
  // the settings.
  EXPECT_TRUE(settings->generalMarkerStyleEntityPointOn().isNull());
  EXPECT_EQ(tctest::SavedSettingsVersion(*settings), 4);
  settings->close();
  EXPECT_EQ(Styles().styleDefault(KxTc::kStyleSlope2dStyles, db), Styles().styleStandard(KxTc::kStyleSlope2dStyles, db));
  EXPECT_FALSE(Styles().styleDefault(KxTc::kStyleSlope2dStyles, db).isNull());
  // This type is a folder that holds further folders of label styles. It has no default style of
  // its own.
  EXPECT_TRUE(Styles().styleDefault(KxTc::kStyleGeneralLabelStyles, db).isNull());
  EXPECT_EQ(Objects().objectLayer(KxTc::kObjectSlope2d, db), CString(L"А_2D_ОТКОС"));

  // A second build of the same drawing makes nothing and keeps the versions.
  g_defaultCalls.clear();
  // The answer is 1 even when there was nothing to make, so it means that the trees are in order
  // and not that they are new.
  EXPECT_EQ(Styles().createDatabase(db), 1);
  EXPECT_TRUE(g_defaultCalls.empty());
  EXPECT_EQ(KeyList(general).size(), 7u);
  EXPECT_EQ(Data(general), 3);
  EXPECT_EQ(Data(topoplan), 1);
  // For a group of semantic data the answer is null and the list stays empty: the manager turns
  // the type down before it gets to the hook. A slope style by a name of one's own is made, as the
  // last check shows.
  EXPECT_TRUE(Styles().createDefault(KxTc::kStyleGeneralSemanticDataGroup, CString(L"Группа"), db).isNull());
  EXPECT_TRUE(g_defaultCalls.empty());
  EXPECT_FALSE(Styles().createDefault(KxTc::kStyleSlope2dStyles, CString(L"Мой"), db).isNull());
}

// Goes the way back from an id to a style type: for the nodes, for styles known by class, for
// styles known by owner, and for ids that are no style. The texts and help pages of the types
// follow.
TEST_F(SitePlanModule, StyleTypesOfNodesAndStyles) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  // Types 51 and 71 are not in this list. For 51 the hook enters a property set in place of a
  // node, and it is checked by itself below; for 71 the hook makes nothing.
  for (int type : {10, 20, 21, 30, 31, 32, 33, 34, 35, 36, 40, 41, 42, 43, 44, 45, 46, 47, 73, 74, 50, 52, 60, 70,
                   72, 100, 110, 120})
    EXPECT_EQ(Styles().styleType(Styles().styleRoot(static_cast<KxTc::StyleType>(type), db)), type) << type;
  // Styles are typed by their class or by the node that owns them.
  const ZcDbObjectId so = Styles().styleStandard(KxTc::kStyleGeneralLabelSO, db);
  EXPECT_EQ(Styles().styleType(so), KxTc::kStyleGeneralLabelSO);
  EXPECT_EQ(Styles().styleType(Styles().styleStandard(KxTc::kStyleSlope2dStyles, db)), KxTc::kStyleSlope2dStyles);
  EXPECT_EQ(Styles().styleType(Styles().styleRoot(KxTc::kStyleGeneralSemanticDataRegistry, db)),
            KxTc::kStyleGeneralSemanticDataRegistry);
  // The style is added to the drawing without being entered in a node, so its type can come from
  // its class alone.
  auto* loose = new KxDbSlope2dStyle();  // a slope style anywhere
  ZcDbObjectId looseId;
  ASSERT_EQ(db->addZcDbObject(looseId, loose), Zcad::eOk);
  loose->close();
  EXPECT_EQ(Styles().styleType(looseId), KxTc::kStyleSlope2dStyles);
  // A label style inside another takes the outer one's type; a chain of
  // owners that loops (a damaged drawing) gives 0.
  auto* nested = new KxDbLabelStyle();
  // The owner is set before the style is added, which is possible because the outer style already
  // has its id.
  nested->setOwnerId(so);
  ZcDbObjectId nestedId;
  ASSERT_EQ(db->addZcDbObject(nestedId, nested), Zcad::eOk);
  nested->close();
  EXPECT_EQ(Styles().styleType(nestedId), KxTc::kStyleGeneralLabelSO);
  auto* a = new KxDbLabelStyle();
  auto* b = new KxDbLabelStyle();
  ZcDbObjectId aId, bId;
  ASSERT_EQ(db->addZcDbObject(aId, a), Zcad::eOk);
  ASSERT_EQ(db->addZcDbObject(bId, b), Zcad::eOk);
  // Both styles need their ids before either can name the other as owner, so the owners are set
  // after the adding here. The search goes from the first to the second and back again; without a
  // limit it would not end and the test would hang.
  a->setOwnerId(bId);
  b->setOwnerId(aId);
  a->close();
  b->close();
  EXPECT_EQ(Styles().styleType(aId), KxTc::kStyleUnknown);
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId zero;
  layers->getAt(L"0", zero);
  layers->close();
  // A layer is an object of a class that has nothing to do with styles, and the null id is no
  // object at all. Both get the unknown type, so callers need not sort ids out beforehand.
  EXPECT_EQ(Styles().styleType(zero), KxTc::kStyleUnknown);
  EXPECT_EQ(Styles().styleType(ZcDbObjectId::kNull), KxTc::kStyleUnknown);

  const struct {
    int type;
    const wchar_t* text;
    const wchar_t* help;
  } texts[] = {{10, L"Неизвестный стиль", L".htm"},
               {21, L"Мультицелевой стиль - Маркер", L"marker_styles.htm"},
               {33, L"Стиль общей подписи - Прямая", L"cug_labels24.htm"},
               {45, L"Стиль общей ведомости - Суммарная по слоям", L"tab_styles.htm"},
               {52, L"Группа показателей", L"gr_semant_props.htm"},
               {60, L"Набор объектных данных", L"semant_nabor.htm"},
               {71, L"Реестр материалов", L"mat_reestr.htm"},
               {74, L"Стиль общей ведомости - Детальная по объектам", L"mat_ved_obj.htm"},
               {120, L"Стиль 2D откоса", L"h03030323.htm"},
               {99, L"Неизвестный стиль", L".htm"}};
  // Type 10 has a node, yet it gets the same fallback as 99: the text for an unknown style and a
  // help page that consists of the extension alone.
  for (const auto& t : texts) {
    EXPECT_EQ(Styles().styleTypeString(static_cast<KxTc::StyleType>(t.type)), CString(t.text)) << t.type;
    EXPECT_EQ(Styles().styleHelpTheme(static_cast<KxTc::StyleType>(t.type)), CString(t.help)) << t.type;
  }
  // The name was entered as "Стандартный" and is asked for in capitals, so the search by name must
  // not depend on case, Cyrillic letters included.
  EXPECT_EQ(Styles().styleByName(KxTc::kStyleGeneralLabelSO, CString(L"СТАНДАРТНЫЙ"), db), so);
  EXPECT_TRUE(Styles().styleExpressionStorage(KxTc::kStyleGeneralLabelSO, db).isNull());
  EXPECT_EQ(kxtcStylesRoot(KxTc::kStyleGeneralRoot, db), Styles().rootGeneral(db));
}

// A drawing whose version record says 42: this system does not touch it.
std::unique_ptr<ZcDbDatabase> RefusedDrawing() {
  auto db = std::make_unique<ZcDbDatabase>(true);
  ZcDbDictionary* nod = nullptr;
  // EXPECT in place of ASSERT: the fatal form returns without a value, which a function that
  // returns a drawing does not allow.
  EXPECT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  auto* product = new ZcDbDictionary();
  ZcDbObjectId id;
  EXPECT_EQ(nod->setAt(L"ARDENTA", product, id), Zcad::eOk);
  auto* version = new ZcDbXrecord();
  // One integer under group code 90; the closing 0 ends the argument list and is not a value. The
  // record lies under two named dictionaries' keys, ARDENTA and then DRAWING_VERSION, and the
  // drawing is refused by what stands there.
  resbuf* chain = zcutBuildList(90, 42, 0);
  version->setFromRbChain(chain);
  zcutRelRb(chain);
  EXPECT_EQ(product->setAt(L"DRAWING_VERSION", version, id), Zcad::eOk);
  version->close();
  product->close();
  nod->close();
  return db;
}

// Goes through the lookups on a drawing that was refused when it opened. The rule to keep is that
// each of them falls back to null, layer "0" or plain distances, since outside callers do not
// check the drawing first.
TEST_F(SitePlanModule, RefusedDrawingGetsNoTreesAndStopsNothing) {
  ZcApDocument* doc = tctest::OpenDrawing(RefusedDrawing());
  ZcDbDatabase* db = doc->database();
  // Comes before the other checks because they mean something only on a refused drawing; an
  // accepted one would get its trees and fail further down for a less obvious reason.
  ASSERT_EQ(kxstIsDrawingValid(doc), 0);
  EXPECT_TRUE(g_defaultCalls.empty());
  EXPECT_TRUE(Styles().rootGeneral(db).isNull());
  EXPECT_TRUE(Styles().rootTopoplan(db).isNull());
  // Lookups answer null instead of stopping the host.
  for (int type : {21, 35, 41, 51, 120}) {
    // The numbers take one type each from the markers, the labels, the tables, the semantic data
    // and the slope styles, so that the different branches of the trees are all asked.
    const auto t = static_cast<KxTc::StyleType>(type);
    EXPECT_TRUE(Styles().styleRoot(t, db).isNull());
    EXPECT_TRUE(Styles().styleStandard(t, db).isNull());
    EXPECT_TRUE(Styles().styleByName(t, CString(L"x"), db).isNull());
    EXPECT_TRUE(Styles().styleExpressionStorage(t, db).isNull());
    EXPECT_TRUE(Styles().styleDefault(t, db).isNull());
  }
  EXPECT_EQ(kxtcUseStationFormatForDistance(), 0);
  // Without settings there is nobody to ask for the station format, so a station is written like a
  // distance.
  EXPECT_EQ(kxtcStationToString(1234.5, 0), kxtcDistanceToString(1234.5, 0));
  EXPECT_EQ(Objects().objectLayer(KxTc::kObjectTableEntityLine, db), CString(L"0"));
  // There is no settings object that could take the name. The call has to come back quietly;
  // nothing else is checked about it.
  Objects().setObjectLayer(KxTc::kObjectTableEntityLine, CString(L"X"), db);
  // The rule cache serves every drawing.
  EXPECT_TRUE(kxtcGetObjectApp()->dataCache()->getMaxElements(db) != 0);
  EXPECT_EQ(kxtcGetObjectApp()->getGraphView(), 1);
}

// Compares the exported functions with one another more than with fixed texts, so the test does
// not depend on the precision and units in the settings. Both forms, with the prompt flag 0 and 1,
// go through the same checks.
TEST_F(SitePlanModule, ExportedValueTexts) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  for (int prompt : {0, 1}) {
    EXPECT_EQ(kxtcOffsetToString(KxSt::kNoValue, prompt), CString(L"?????"));
    EXPECT_EQ(kxtcStationToString(KxSt::kNoValue, prompt), CString(L"?????"));
    // An offset has no format of its own: apart from the text for a missing value it is written as
    // a distance.
    EXPECT_EQ(kxtcOffsetToString(2.5, prompt), kxtcDistanceToString(2.5, prompt));
    EXPECT_EQ(kxtcPoint2dToString(ZcGePoint2d(1, 2), prompt),
              L"X: " + kxtcCoordinateToString(1, prompt) + L", Y: " + kxtcCoordinateToString(2, prompt));
    // X and Y are written as coordinates but Z as an elevation, so the third number may come out
    // in another precision than the first two.
    EXPECT_EQ(kxtcPoint3dToString(ZcGePoint3d(1, 2, 3), prompt),
              L"X: " + kxtcCoordinateToString(1, prompt) + L", Y: " + kxtcCoordinateToString(2, prompt) + L", Z: " +
                  kxtcElevationToString(3, prompt));
    EXPECT_EQ(kxtcValueToString(3.25, KxSt::kValueArea, prompt), kxtcAreaToString(3.25, prompt));
  }
  // The cast gives the smallest int, -2147483648, which stands for a missing integer. Its text is
  // a single point, unlike the question marks for a missing offset or station.
  EXPECT_EQ(kxtcIntegerToString(static_cast<int>(0x80000000u)), CString(L"."));  // the no-value text
  EXPECT_EQ(kxtcIntegerToString(-42), CString(L"-42"));
  // The precision of the settings' values is lent for one call.
  for (KxSt::ValueType type : {KxSt::kValueDistance, KxSt::kValueAngle, KxSt::kValueDouble}) {
    // This is the settings' own value object, not a copy: a precision left behind by a call would
    // change the texts of later calls.
    KxStValueDouble* value = kxtcSettingsValue(type)->asDouble();
    const KxSt::PrecisionType before = value->precision();
    // The text is made while the value still has its old precision, so that the 5 can come only
    // from the argument of the call.
    const CString text = type == KxSt::kValueDistance ? kxtcDistanceToStringEx(1.23456789, 5)
                         : type == KxSt::kValueAngle  ? kxtcAngleToStringEx(1.23456789, 5)
                                                      : kxtcDoubleToStringEx(1.23456789, 5);
    // Must stand before setPrecision below, which changes the very thing that is compared here.
    EXPECT_EQ(value->precision(), before) << type;
    value->setPrecision(KxSt::kPrecision5);
    // The expected text is made by hand with the precision set to 5 on the value itself.
    // Afterwards the old precision is put back, otherwise the next round and the checks below
    // would start with a changed value.
    EXPECT_EQ(text, value->valueToPrompt(1.23456789)) << type;
    value->setPrecision(before);
  }
  // Only the start of the text is compared, so whatever follows the number does not matter.
  EXPECT_EQ(kxtcDistanceToStringEx(1.0, 5).Find(L"1.00000"), 0);
  double parsed = 0;
  // There and back: the text written for 12.75 with the prompt flag set must be read again as
  // 12.75. The answer is not 0 on success and 0 for a text that is no number, as the word below
  // shows.
  EXPECT_NE(kxtcStringToValue(kxtcDistanceToString(12.75, 1), parsed, KxSt::kValueDistance), 0);
  EXPECT_DOUBLE_EQ(parsed, 12.75);
  EXPECT_EQ(kxtcStringToValue(CString(L"двенадцать"), parsed, KxSt::kValueDistance), 0);

  // Stations in place of distances when the general settings ask for it.
  EXPECT_EQ(kxtcStationToString(1234.5, 0), kxtcDistanceToString(1234.5, 0));
  KxDbSettingsGeneral* settings = nullptr;
  // The settings are closed before the functions are called, because those open the object
  // themselves and would not get it while it is open for writing here.
  ASSERT_EQ(zcdbOpenObject(settings, Styles().settingsGeneral(db), ZcDb::kForWrite), Zcad::eOk);
  settings->setUseStationFormatForDistance(1);
  settings->close();
  EXPECT_EQ(kxtcUseStationFormatForDistance(), 1);
  // Both checks are needed: the first would also hold if stations and distances happened to be
  // written alike, and the second rules that out for 1234.5.
  EXPECT_EQ(kxtcStationToString(1234.5, 0), kxtcValueToString(1234.5, KxSt::kValueStation, 0));
  EXPECT_NE(kxtcStationToString(1234.5, 0), kxtcDistanceToString(1234.5, 0));
}

TEST_F(SitePlanModule, ObjectEnablePinsTheModuleUntilEveryPinIsReleased) {
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  const wchar_t* module = L"KxSitePlanModel20.zrx";
  ASSERT_FALSE(zcrxDynamicLinker->isApplicationLocked(module));
  // Two pins bring the count to 2 and the release to 1, so the module is still locked; the next
  // release reaches 0 and unlocks it. A pin locks whatever the count is, while a release unlocks
  // only when it arrives exactly at 0.
  app->setObjectEnable(1);
  app->setObjectEnable(1);
  app->setObjectEnable(0);
  EXPECT_TRUE(zcrxDynamicLinker->isApplicationLocked(module));
  // The switch shows the last value set, not the count: it reads 0 here although one pin is still
  // held. It is therefore no way to tell whether the module is locked.
  EXPECT_EQ(app->objectEnable(), 0);
  app->setObjectEnable(0);
  EXPECT_FALSE(zcrxDynamicLinker->isApplicationLocked(module));
  // A release without a pin is counted too: the next pin brings the count
  // only back to 0, so the release after it (0 to -1) does not unlock.
  app->setObjectEnable(0);
  app->setObjectEnable(1);
  EXPECT_TRUE(zcrxDynamicLinker->isApplicationLocked(module));
  app->setObjectEnable(0);
  EXPECT_TRUE(zcrxDynamicLinker->isApplicationLocked(module));
  // Two pins bring it to 1; the release from 1 to 0 unlocks.
  app->setObjectEnable(1);
  app->setObjectEnable(1);
  app->setObjectEnable(0);
  EXPECT_FALSE(zcrxDynamicLinker->isApplicationLocked(module));
}

// Counts the "modified" notices of an object.
struct ModifiedCounter : ZcDbObjectReactor {
  // Changed through the reactor while the test runs. The test reads it after each notice to see
  // whether a redraw has happened in between.
  int count = 0;
  void modified(const ZcDbObject*) override { ++count; }
};

// The switch works in two steps: the change of the variable marks the drawing, and the end of a
// command redraws the slopes and takes the mark away. The test looks at the mark and at the
// counter after each step.
TEST_F(SitePlanModule, TileModeSwitchRedrawsSlopesOnceAfterTheCommand) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  KxTcObDataCache* cache = kxtcGetObjectApp()->dataCache();
  // A slope has to be in the drawing, since the redraw is seen from outside only as a "modified"
  // notice of such an object.
  const ZcDbObjectId slope = kxp::testing::AppendToModelSpace(db, new KxDbSlope2d());
  ModifiedCounter counter;
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, slope, ZcDb::kForRead), Zcad::eOk);
  // Open for reading is enough to attach the counter, and it causes no "modified" notice that
  // would be counted. The counter lives on the stack, so it has to be taken off again before the
  // test ends.
  obj->addReactor(&counter);
  obj->close();
  // Setting TILEMODE to the value it has still counts as a switch.
  resbuf tile;
  ASSERT_EQ(zcedGetVar(L"TILEMODE", &tile), RTNORM);
  ASSERT_EQ(zcedSetVar(L"TILEMODE", &tile), RTNORM);
  EXPECT_EQ(cache->isSwitchedLayout(db), 1);
  EXPECT_TRUE(cache->lastViewDir(db).isUnitLength());
  // Still 0: the change of the variable has only set the mark. Redrawing at this point would come
  // in the middle of the running command.
  EXPECT_EQ(counter.count, 0);
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandEnded(L"TILEMODE"); });
  // One slope and one notice. The mark is gone right after, which is why the end of the LINE
  // command below adds nothing.
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(cache->isSwitchedLayout(db), 0);
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandEnded(L"LINE"); });
  EXPECT_EQ(counter.count, 1);  // once only
  // Another variable is no switch, nor a failed TILEMODE change.
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->sysVarChanged(L"CLAYER", true); });
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->sysVarChanged(L"tilemode", false); });
  EXPECT_EQ(cache->isSwitchedLayout(db), 0);
  // The name in small letters counts when the change succeeded. So the notice before was passed
  // over because of its failure and not because of its spelling.
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->sysVarChanged(L"tilemode", true); });
  EXPECT_EQ(cache->isSwitchedLayout(db), 1);
  ASSERT_EQ(zcdbOpenObject(obj, slope, ZcDb::kForRead), Zcad::eOk);
  obj->removeReactor(&counter);
  obj->close();
}

// Three parts that build on one drawing: names of layers and when a layer is made, kinds of
// objects and selections by kind, and the connection between a labelled object and its label.
TEST_F(SitePlanModule, ObjectManagerLayersKindsAndLabelConnections) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  // Counts the layers now, so that the checks can tell a layer that was made from one that was
  // found.
  auto layerCount = [db] {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db->getLayerTable(table, ZcDb::kForRead), Zcad::eOk);
    const int n = table->recordIds(false).length();
    table->close();
    return n;
  };
  const int before = layerCount();
  // Each "*" becomes the third argument and each "#" the fourth: P, a#, Q, b, R, a#. The "#" that
  // came in with "a#" is not replaced again; doing one mark after the other over the whole text
  // would give "PabQbRab".
  const ZcDbObjectId made = Objects().objectLayerId(KxTc::kObjectGeneralLabelNote, CString(L"P*Q#R*"), CString(L"a#"),
                                                    CString(L"b"), db);
  EXPECT_EQ(kxstGetLayerName(made), CString(L"Pa#QbRa#"));  // marks inside replacements stay
  // Another kind of object but the same name: the layer is found by its name and not made a second
  // time, so the count below has grown by 1.
  EXPECT_EQ(Objects().objectLayerId(KxTc::kObjectSlope2d, CString(L"P*Q#R*"), CString(L"a#"), CString(L"b"), db),
            made);
  EXPECT_EQ(layerCount(), before + 1);
  // A name without marks is taken as it is and the two replacements go unused. This makes the
  // second new layer.
  EXPECT_EQ(kxstGetLayerName(Objects().objectLayerId(KxTc::kObjectNone, CString(L"Plain"), CString(L"x"),
                                                     CString(L"y"), db)),
            CString(L"Plain"));
  // Names the drawing refuses as layer names make nothing and answer layer "0".
  for (const wchar_t* bad : {L"A<*", L"*", L"a|*", L"Q?*"}) {
    // The "*" is replaced by an empty text here, which leaves "A<", an empty name, "a|" and "Q?".
    // The names are judged after the replacement, not before.
    EXPECT_EQ(kxstGetLayerName(Objects().objectLayerId(KxTc::kObjectNone, CString(bad), CString(), CString(L"1"), db)),
              CString(L"0"))
        << bad;
  }
  // The two are "Pa#QbRa#" and "Plain". None of the four refused names has left a layer behind.
  EXPECT_EQ(layerCount(), before + 2);
  // The short form takes the layer name from the settings of the current drawing and makes the
  // layer if needed. Asked again, it gives the same id. The general label kind stands for a group
  // of kinds and gets layer "0".
  const ZcDbObjectId lines = Objects().objectLayerId(KxTc::kObjectTableEntityLine);
  EXPECT_EQ(kxstGetLayerName(lines), CString(L"A_ОБЩИЕ_ВЕДОМОСТИ_ЛИНЕЙНЫЕ_ОБЪЕКТЫ"));
  EXPECT_EQ(Objects().objectLayerId(KxTc::kObjectTableEntityLine), lines);
  EXPECT_EQ(kxstGetLayerName(Objects().objectLayerId(KxTc::kObjectGeneralLabel)), CString(L"0"));
  Objects().setObjectLayer(KxTc::kObjectSlope2d, CString(L"ОТКОСЫ"), db);
  EXPECT_EQ(Objects().objectLayer(KxTc::kObjectSlope2d, db), CString(L"ОТКОСЫ"));
  // The number 14 is no kind of object: the setter drops the name, and the getter answers "0" and
  // not "X".
  Objects().setObjectLayer(static_cast<KxTc::ObjectType>(14), CString(L"X"), db);
  EXPECT_EQ(Objects().objectLayer(static_cast<KxTc::ObjectType>(14), db), CString(L"0"));

  // Kinds by exact class; selections by kind.
  const ZcDbObjectId line =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)));
  auto* entityLabel = new KxDbGeneralLabelEntity();
  entityLabel->setLabeledObject(line);
  const ZcDbObjectId labelId = kxp::testing::AppendToModelSpace(db, entityLabel);
  const ZcDbObjectId noteId = kxp::testing::AppendToModelSpace(db, new KxDbGeneralLabelNote());
  // The parent class of the general labels, put in to show that it gets no kind itself and is not
  // collected with them below.
  const ZcDbObjectId plainLabel = kxp::testing::AppendToModelSpace(db, new KxDbLabel());
  EXPECT_EQ(Objects().objectType(labelId), KxTc::kObjectGeneralLabelEntity);
  EXPECT_EQ(Objects().objectType(noteId), KxTc::kObjectGeneralLabelNote);
  EXPECT_EQ(Objects().objectType(plainLabel), KxTc::kObjectNone);
  EXPECT_EQ(Objects().objectType(line), KxTc::kObjectNone);
  ZcDbObjectIdArray ids;
  // The array is filled beforehand on purpose: even for an unknown kind the call must empty it, so
  // a caller never goes on with ids from an earlier question.
  ids.append(line);
  EXPECT_EQ(Objects().getObjectArray(static_cast<KxTc::ObjectType>(14), ids, db), 0);
  EXPECT_TRUE(ids.isEmpty());
  // The group kind collects the label of the object and the note, which makes 2. The plain label
  // is left out. The answer itself is a flag, 1 for something found and 0 for nothing, not the
  // number of ids.
  EXPECT_EQ(Objects().getObjectArray(KxTc::kObjectGeneralLabel, ids, db), 1);
  EXPECT_EQ(ids.length(), 2);
  EXPECT_EQ(Objects().getObjectArray(KxTc::kObjectSlope2d, ids, db), 0);
  EXPECT_EQ(Objects().isNameExists(KxTc::kObjectGeneralLabel, CString(L"x"), db), 0);
  // There is nothing to compare afterwards; the call has to get through the labels without a stop.
  Objects().updateObjects(KxTc::kObjectGeneralLabel, db);

  // The labelled line lists its label once, however often the connection
  // is made, and carries the module's reactor.
  Objects().createLabelConnection();
  Objects().createLabelConnection();
  ZcDbObjectIdArray labels;
  EXPECT_EQ(kxstLabelGetConnectedIdArray(CString(L"GENERAL_LABEL"), line, labels), 1);
  ASSERT_EQ(labels.length(), 1);
  EXPECT_EQ(labels[0], labelId);
  ZcDbObject* opened = nullptr;
  ASSERT_EQ(zcdbOpenObject(opened, line, ZcDb::kForRead), Zcad::eOk);
  // The list is taken as a copy, so the line can be closed before the reactors are counted.
  const std::vector<ZcDbObjectReactor*> reactors = opened->getTransientReactors();
  opened->close();
  // Counts this one reactor and not the length of the list, because other reactors on the line are
  // none of this test's business. After two calls it must be there exactly once.
  EXPECT_EQ(std::count(reactors.begin(), reactors.end(), Objects().generalLabelReactor()), 1);
  // Drawings of version 37 on keep their references: nothing to rebuild.
  Objects().createStyleReferences();
}

// The message for a loaded drawing can come more than once for the same drawing. The test sends it
// three times and expects the entity to have as many reactors after the third as after the first.
TEST_F(SitePlanModule, ConnectingTheDataAgainAddsNoSecondReactor) {
  ZcApDocument* doc = tctest::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  KxStSemanticDataManager* semantic = kxstSemanticDataManager();
  const ZcDbObjectId registry = semantic->semanticDataRegistry(db);
  ASSERT_FALSE(registry.isNull());  // made through the default-objects hook
  // The set gives the property its number, which is read while the set is open and used after it
  // is closed to give the line a value.
  int number = -1;
  {
    KxDbDataPropertySet* set = nullptr;
    ASSERT_EQ(zcdbOpenObject(set, registry, ZcDb::kForWrite), Zcad::eOk);
    KxRsDataProperty* p = KxDbDataPropertySet::createProperty(KxSt::kDataPropertyInteger, CString(L"Высота"), set);
    ASSERT_NE(p, nullptr);
    number = p->number();
    set->updateStorage();
    set->close();
  }
  const ZcDbObjectId line =
      kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0)));
  // Without a value the semantic data would have no reason to follow the line, and there would be
  // no reactor to count.
  ASSERT_EQ(semantic->objectAppendProperty(line, number, db), 1);
  auto reactorCount = [line] {
    ZcDbObject* obj = nullptr;
    EXPECT_EQ(zcdbOpenObject(obj, line, ZcDb::kForRead), Zcad::eOk);
    const std::size_t n = obj->getTransientReactors().size();
    obj->close();
    return n;
  };
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  // The line was added after the drawing had opened, so the connecting at load did not meet it.
  // The first call by hand therefore sets the number that the later ones are compared with.
  app->OnkLoadDwgMsg();
  const std::size_t once = reactorCount();
  // Rules out that the comparison below holds because there is no reactor at all.
  EXPECT_GE(once, 1u);
  app->OnkLoadDwgMsg();
  app->OnkLoadDwgMsg();
  EXPECT_EQ(reactorCount(), once);
}

// The stops of the host while a drawing opens (the host turns an exception
// that leaves a module's handler into an error answer: they are noted first).
std::vector<std::string> g_stops;

// A drawing whose data folder holds an object of another class (a damaged
// drawing, or one another program wrote), saved, read back and opened: the
// module tells so on one line, where the data managers it connects would
// stop the host on the folder. Only the managers that open the folder are
// left unconnected: with the quantity folder damaged, an entity carrying a
// semantic value still takes its record with it when erased.
TEST_F(SitePlanModule, ADataFolderHoldingAnObjectOfAnotherClassIsToldAtLoadNotAStop) {
  // Makes one sound drawing with a tagged line and keeps it as bytes. For each of the three
  // folders a fresh copy is then damaged, written, read again and opened, so that no case sees the
  // damage of another.
  ZcDbDatabase* first = tctest::OpenDrawing()->database();
  KxStSemanticDataManager* semantic = kxstSemanticDataManager();
  int number = -1;
  {
    KxDbDataPropertySet* set = nullptr;
    ASSERT_EQ(zcdbOpenObject(set, semantic->semanticDataRegistry(first), ZcDb::kForWrite), Zcad::eOk);
    KxRsDataProperty* p = KxDbDataPropertySet::createProperty(KxSt::kDataPropertyInteger, CString(L"Высота"), set);
    ASSERT_NE(p, nullptr);
    number = p->number();
    set->updateStorage();
    set->close();
  }
  // The handle is kept and not the id: an id belongs to one database in memory, while the handle
  // is saved with the drawing and finds the line again in each copy.
  const ZcDbHandle tagged =
      kxp::testing::AppendToModelSpace(first, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0))).handle();
  {
    ZcDbObjectId line;
    ASSERT_EQ(first->getZcDbObjectId(line, false, tagged), Zcad::eOk);
    ASSERT_EQ(semantic->objectAppendProperty(line, number, first), 1);
  }
  std::vector<std::uint8_t> intact;
  ASSERT_EQ(kxp::WriteDrawingBytes(*first, intact), Zcad::eOk);
  struct Case {
    const wchar_t* key;
    bool semanticFollowed;  // the semantic data follow erased entities
  };
  for (const Case& c : {Case{L"General", false}, Case{L"General_Semantic_Data", false},
                        Case{L"General_Quantity_Data", true}}) {
    const wchar_t* key = c.key;
    SCOPED_TRACE(kxp::WideToUtf8(key));
    // An empty database for reading into. The copy is not opened as a document, so the module does
    // not react to it while it is being damaged.
    auto copy = std::make_unique<ZcDbDatabase>(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(*copy, intact.data(), intact.size()), Zcad::eOk);
    const ZcDbObjectId styles = kxstGetStylesRoot(copy.get());
    // The folder "General" hangs directly under the styles root. The other two are entries of
    // "General", so their parent has to be looked up first.
    const ZcDbObjectId parentId = std::wstring(key) == L"General" ? styles : kxst::treeEntry(styles, L"General");
    // Makes sure that the key exists before the record is put under it; otherwise the test would
    // add an entry where it means to replace one.
    ASSERT_FALSE(kxst::treeEntry(parentId, key).isNull());
    auto* record = new ZcDbXrecord();
    ZcDbObjectId recordId;
    ASSERT_EQ(copy->addZcDbObject(recordId, record), Zcad::eOk);
    record->close();
    KxDbTreeNode* parent = nullptr;
    ASSERT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForWrite), Zcad::eOk);
    parent->setAt(CString(key), recordId, true);
    parent->close();
    std::vector<std::uint8_t> damaged;
    // Written and read once more, so that the wrong object reaches the module the way it would
    // come from a file.
    ASSERT_EQ(kxp::WriteDrawingBytes(*copy, damaged), Zcad::eOk);
    auto opened = std::make_unique<ZcDbDatabase>(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(*opened, damaged.data(), damaged.size()), Zcad::eOk);

    g_stops.clear();
    std::wstring said;
    const auto sink = kxp::SetCommandLineSink([&said](const std::wstring& text) { said += text; });
    // The hook writes the message down and throws, which leaves the stopping call without ending
    // the test program. The list is what counts afterwards, since the exception may not get as far
    // as the test.
    const kxp::AbortHook hook = kxp::SetAbortHook([](const CString& m) {
      g_stops.push_back(kxp::WideToUtf8(m.GetString()));
      throw kxp::AbortCalled(m);
    });
    ZcDbDatabase* db = tctest::OpenDrawing(std::move(opened))->database();
    // Both hooks are put back right after the opening and before the first check. The sink refers
    // to a local text of this round and must not outlive it when a check leaves the test early.
    kxp::SetAbortHook(hook);
    kxp::SetCommandLineSink(sink);
    // The message after the check is put together only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(g_stops.empty()) << g_stops.front();
    const std::string line = kxp::WideToUtf8(said);
    // One line break in all, even when the damaged folder keeps more than one manager from being
    // connected.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    // The text is compared up to the handle, whose value depends on the drawing, and then again
    // from behind it.
    EXPECT_NE(line.find("KxSitePlanModel: the drawing is damaged: its folder \"" + kxp::WideToUtf8(key) +
                        "\" (handle "),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("holds an object of another class (AcDbXrecord)"), std::string::npos) << line;
    // With the quantity folder damaged the semantic data must still be connected. The erased line
    // shows it: only a manager that follows the line takes its value away with it.
    if (c.semanticFollowed) {
      ZcDbObjectId entity;
      ASSERT_EQ(db->getZcDbObjectId(entity, false, tagged), Zcad::eOk);
      ZcDbObjectIdArray users;
      semantic->getPropertyObjectIdArray(number, users, db);
      // The line has to be listed before it is erased, otherwise its absence below would prove
      // nothing.
      ASSERT_TRUE(users.contains(entity));
      ZcDbEntity* erased = nullptr;
      ASSERT_EQ(zcdbOpenObject(erased, entity, ZcDb::kForWrite), Zcad::eOk);
      ASSERT_EQ(erased->erase(), Zcad::eOk);
      erased->close();
      // Emptied so that the line cannot be left over from the first question.
      users.setLogicalLength(0);
      semantic->getPropertyObjectIdArray(number, users, db);
      EXPECT_FALSE(users.contains(entity));
    }
  }
}

// --- rules, signs, trees and settings in files ---

struct Snapshot {
  std::vector<std::wstring> rules;  // name, views, line colour of view 1 line 0
  std::vector<std::wstring> signs;
  // The numbers start with -1, or 0 for settingsBase, and keep that when the part cannot be read.
  // A lost part therefore shows as a difference and not as a random value.
  long general = -1, topoplan = -1;
  int distanceOn = -1;
  int maxElements = -1;
  bool linked = false;
  int useStation = -1;
  int settingsBase = 0;
};

// Collects what the drawing holds, partly through the rule cache and partly straight from the
// dictionaries. It checks nothing itself: missing parts keep their starting values, so the test
// has to check the first snapshot before it compares others with it.
Snapshot Take(ZcDbDatabase* db) {
  Snapshot s;
  KxTcObDataCache* cache = kxtcGetObjectApp()->dataCache();
  CStringArray names;
  cache->getRuleList(names, db);
  for (int i = 0; i < names.GetSize(); ++i) {
    ZcDbObjectId id;
    CTpDataRule* rule = nullptr;
    // A name that leads to no id or to no rule is left out. The list then gets shorter, which the
    // comparison notices.
    if (cache->getRuleID(names[i].GetString(), id, db) == 0 || cache->GetDataRule(rule, id, db) == 0) continue;
    s.rules.push_back(std::wstring(rule->GetName().GetString()) + L"/" + std::to_wstring(rule->GetCountView()));
    ZcDbObjectId lt;
    // One rule with a line type is enough; which one it was is not kept.
    if (cache->getLineTypeIdByRuleId(lt, id, db) != 0) s.linked = true;
  }
  ZcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) == Zcad::eOk) {
    ZcDbObjectId topo, signs;
    ZcDbDictionary* t = nullptr;
    if (nod->getAt(L"Topo", topo) == Zcad::eOk && zcdbOpenObject(t, topo, ZcDb::kForRead) == Zcad::eOk) {
      if (t->getAt(L"Sign", signs) == Zcad::eOk) {
        ZcDbDictionary* d = nullptr;
        if (zcdbOpenObject(d, signs, ZcDb::kForRead) == Zcad::eOk) {
          // The two signs are asked for by key and in a fixed order, so the list does not depend
          // on the order the dictionary gives after reading a file.
          for (const wchar_t* key : {L"Столб", L"Колодец"}) {
            ZcDbObjectId id;
            CTpDataTrait* sign = nullptr;
            if (d->getAt(key, id) == Zcad::eOk && cache->GetDataTrait(sign, id, db) == 1)
              s.signs.push_back(std::wstring(sign->GetName().GetString()) + L"/" +
                                std::to_wstring(sign->GetCountCommand()));
          }
          d->close();
        }
      }
      t->close();
    }
    ZcDbObjectId base;
    ZcDbObject* obj = nullptr;
    // Opened as a plain object, so that one of the wrong class opens too. It then shows as -1,
    // apart from 0 for an object that is missing.
    if (nod->getAt(L"KX_SETTINGS_BASE", base) == Zcad::eOk && zcdbOpenObject(obj, base, ZcDb::kForRead) == Zcad::eOk) {
      s.settingsBase = obj->isA() == KxDbSettingsBase::desc() ? 1 : -1;
      obj->close();
    }
    nod->close();
  }
  s.general = Data(Styles().rootGeneral(db));
  s.topoplan = Data(Styles().rootTopoplan(db));
  s.distanceOn = cache->isGraphOptimizeByDistance(db);
  s.maxElements = cache->getMaxElements(db);
  KxDbSettingsGeneral* settings = nullptr;
  if (zcdbOpenObject(settings, Styles().settingsGeneral(db), ZcDb::kForRead) == Zcad::eOk) {
    s.useStation = settings->useStationFormatForDistance();
    settings->close();
  }
  return s;
}

// Compares member by member, and the order of the lists counts. A member added to Snapshot has to
// be added here as well, or its loss in a file goes unnoticed.
bool operator==(const Snapshot& a, const Snapshot& b) {
  return a.rules == b.rules && a.signs == b.signs && a.general == b.general && a.topoplan == b.topoplan &&
         a.distanceOn == b.distanceOn && a.maxElements == b.maxElements && a.linked == b.linked &&
         a.useStation == b.useStation && a.settingsBase == b.settingsBase;
}

// Fills a drawing by hand with signs, rules and settings, takes a snapshot, and expects the same
// snapshot after the drawing has gone through the native format and through DXF.
TEST_F(SitePlanModule, RulesSignsTreesAndSettingsSurviveSaveAndDxf) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId nod = db->namedObjectsDictionaryId();
  const ZcDbObjectId topo = tctest::SubDictionary(nod, L"Topo");
  const ZcDbObjectId ruleDict = tctest::SubDictionary(topo, L"Rule");
  const ZcDbObjectId signDict = tctest::SubDictionary(topo, L"Sign");
  CTpDataTrait post;
  post.SetName(CString(L"Столб"));
  ZcArray<double> circle;
  circle.append(0), circle.append(0), circle.append(0.5);
  post.AddCommand(14, circle);
  // The id is kept because the rule below refers to the sign both by name and by id. The sign
  // therefore has to be in the drawing before the rule is made.
  const ZcDbObjectId postId = tctest::AddEntry(signDict, L"Столб", new KxDbTrait(&post));
  CTpDataTrait well;
  well.SetName(CString(L"Колодец"));
  tctest::AddEntry(signDict, L"Колодец", new KxDbTrait(&well));
  CTpDataRule fence;
  fence.SetName(CString(L"Забор"));
  auto* view = new CTpDataRuleView();
  CTpDataRuleSign* element = new CTpDataRuleSign(CString(L"Столб"), 1.0, 0, 0, 0, 1);
  element->SetID(postId);
  view->GetLine(0)->AddSubObject(element);
  view->GetLine(0)->SetColorIndex(3);
  fence.SetView(1, view);
  auto* fenceObject = new KxDbRule(&fence);
  ZcDbLinetypeTable* linetypes = nullptr;
  ASSERT_EQ(db->getLinetypeTable(linetypes, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId continuous;
  linetypes->getAt(L"Continuous", continuous);
  linetypes->close();
  // This rule gets a line type and the second one none, so the files carry both sorts. The
  // snapshot's "linked" comes from this line.
  fenceObject->setLinetypeId(continuous);
  tctest::AddEntry(ruleDict, L"1", fenceObject);
  CTpDataRule edge;
  edge.SetName(CString(L"Бровка"));
  tctest::AddEntry(ruleDict, L"2", new KxDbRule(&edge));
  // The line settings record, and a settings object of the styles module
  // whose DXF name differs from the general settings' only in case.
  ZcDbObjectId geoline = tctest::SubDictionary(nod, L"Geoline");
  auto* record = new ZcDbXrecord();
  // The list goes in pairs, a name under code 1 and its number under code 90, and ends with 0. The
  // cache must read bUseDistMin as 1 and nCountSubObj as 321, which are the two values checked in
  // the snapshot below.
  resbuf* list = zcutBuildList(1, L"version", 90, 2, 1, L"bUseDistMin", 90, 1, 1, L"nCountSubObj", 90, 321, 0);
  record->setFromRbChain(list);
  zcutRelRb(list);
  tctest::AddEntry(geoline, L"Setting", record);
  tctest::AddEntry(nod, L"KX_SETTINGS_BASE", new KxDbSettingsBase());
  KxDbSettingsGeneral* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, Styles().settingsGeneral(db), ZcDb::kForWrite), Zcad::eOk);
  settings->setUseStationFormatForDistance(1);
  settings->close();
  // The cache was filled when the drawing opened, before these entries existed. Without loading it
  // again the snapshot would lack the rules and the 321.
  kxtcGetObjectApp()->dataCache()->LoadData(db);
  const Snapshot made = Take(db);
  // The first snapshot is checked by itself before anything is saved. Otherwise two snapshots that
  // are equally empty would pass for a successful round trip.
  ASSERT_EQ(made.rules.size(), 2u);
  // Behind the slash stands the number of drawing commands: one circle for the post and none for
  // the well.
  ASSERT_EQ(made.signs, (std::vector<std::wstring>{L"Столб/1", L"Колодец/0"}));
  EXPECT_TRUE(made.linked);
  EXPECT_EQ(made.distanceOn, 1);
  EXPECT_EQ(made.maxElements, 321);
  EXPECT_EQ(made.general, 3);
  EXPECT_EQ(made.useStation, 1);
  EXPECT_EQ(made.settingsBase, 1);

  // The process number keeps test programs that run at the same time out of one another's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kxtc-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::wstring native = (dir / "topo.kxd").wstring(), dxf = (dir / "topo.dxf").wstring();
  ASSERT_EQ(db->saveAs(native.c_str()), Zcad::eOk);
  ASSERT_EQ(db->dxfOut(dxf.c_str()), Zcad::eOk);
  for (const std::wstring& file : {native, dxf}) {
    auto read = std::make_unique<ZcDbDatabase>(false, true);
    // The file name decides which reader is used. Both read into an empty database, so nothing in
    // it comes from a new drawing's defaults.
    ASSERT_EQ(file == dxf ? read->dxfIn(file.c_str()) : read->readDwgFile(file.c_str()), Zcad::eOk);
    ZcDbDatabase* back = tctest::OpenDrawing(std::move(read))->database();  // loaded like the host loads it
    EXPECT_TRUE(Take(back) == made) << std::string(file.begin(), file.end());
    // The general settings object came back as itself, not as the styles
    // module's settings.
    ZcDbObject* obj = nullptr;
    // Opened as a plain object, because asking for the expected class would fail without telling
    // which class has come back.
    ASSERT_EQ(zcdbOpenObject(obj, Styles().settingsGeneral(back), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(obj->isA(), KxDbSettingsGeneral::desc());
    obj->close();
    ASSERT_EQ(zcdbOpenObject(obj, Styles().settingsTopoplan(back), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(obj->isA(), KxDbSettingsTopoplan::desc());
    obj->close();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A drawing of a later version read from a file keeps no trees of this
// system: the lookups that outside modules make on it answer null instead of
// stopping the host.
TEST_F(SitePlanModule, LookupsOnALaterDrawingReadFromAFileAnswerNull) {
  // The folder name has a part of its own besides the process number, so it does not meet the
  // folder of the save test.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kxtc-later-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::wstring file = (dir / "later.kxd").wstring();
  // The drawing lives until the end of this statement, which is long enough to write it. What is
  // read below shares nothing with it but the file.
  ASSERT_EQ(RefusedDrawing()->saveAs(file.c_str()), Zcad::eOk);
  auto read = std::make_unique<ZcDbDatabase>(false, true);
  ASSERT_EQ(read->readDwgFile(file.c_str()), Zcad::eOk);
  ZcApDocument* doc = tctest::OpenDrawing(std::move(read));
  ZcDbDatabase* db = doc->database();
  // The version record has to survive the file; if it were lost, the drawing would be accepted and
  // the lookups below would find trees.
  ASSERT_EQ(kxstIsDrawingValid(doc), 0);
  for (int type : {21, 35, 41, 52, 120}) {
    const auto t = static_cast<KxTc::StyleType>(type);
    EXPECT_TRUE(Styles().styleRoot(t, db).isNull()) << type;
    EXPECT_TRUE(Styles().styleStandard(t, db).isNull()) << type;
    EXPECT_TRUE(Styles().styleByName(t, CString(L"Стандартный"), db).isNull()) << type;
    EXPECT_TRUE(Styles().styleExpressionStorage(t, db).isNull()) << type;
    EXPECT_TRUE(Styles().styleDefault(t, db).isNull()) << type;
  }
  // Its general settings cannot be opened: plain distances, no stop.
  EXPECT_EQ(kxtcUseStationFormatForDistance(), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A drawing with a connected general label closes before the module
// unloads: the label reactor lets go of the drawing's objects when it goes,
// so the unload opens none of them (under the address sanitizer, holding on
// to them shows as a use of freed memory).
TEST_F(SitePlanModule, ClosingADrawingLeavesTheLabelReactorNoObjectOfIt) {
  // There is no check at the end: the test is passed when the fixture's unload gets through. What
  // matters is the order, with the drawing closed first and the module unloaded after it.
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId line = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(9, 0, 0)));
  auto* label = new KxDbGeneralLabelEntity();
  label->setLabeledObject(line);
  kxp::testing::AppendToModelSpace(db, label);
  // Puts the label reactor on the line, which is the tie that closing the drawing has to undo.
  // Without this call the reactor would hold nothing and the test would show nothing.
  Objects().createLabelConnection();
  // Closed here by hand while the module is still loaded, so that the reactor gets the notice that
  // its objects are going.
  tctest::CloseDrawings();
  // The fixture unloads the module next.
}

}  // namespace
