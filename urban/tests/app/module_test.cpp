// Start-up and shut-down of KxUrbanModel20 through the host's loader: its
// classes, service, reactor and records; the "Civil" branch and settings it
// prepares in every drawing; the managers, the exported functions, the
// fence refresh after a layout switch; the settings' record.
#include "KxCvDocData.h"
#include "KxCvExports.h"
#include "KxCvObjectManager.h"
#include "KxCvObjectsApp.h"
#include "KxCvStyleManager.h"
#include "KxDb3dFence.h"
#include "KxDbBuilding.h"
#include "KxDbStairs.h"
#include "KxDbStreet3D.h"
#include "KxDbSettingsCivil.h"
#include "KxDbStreet.h"
#include "KxDbTableDataCivilCommonPavement.h"
#include "KxRsStreetDocData.h"

#include "UrbanTestSupport.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelDraggedState.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/ObjectReactor.h>
#include <dbent/Line.h>
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <ed/SysVars.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <string>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <cstring>

// The number of values a settings object files: the count after the
// version that follows the host object's fields in its record.
static int FiledValueCount(const KxDbSettings& settings) {
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  settings.ZcDbObject::dwgOutFields(&base);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(settings);
  std::int32_t count = -1;
  if (bytes.size() >= base.size() + 8) std::memcpy(&count, bytes.data() + base.size() + 4, sizeof(count));
  return count;
}


// Reads whether the application object's editor reactor is attached.
struct KxCvObjectsAppTestAccess {
  static int reactorAttached(const KxCvObjectsApp& app) { return app.m_reactorAttached; }
};

// Reads the stored settings version of civil settings.
struct KxDbSettingsCivilTestAccess {
  static int saved(const KxDbSettingsCivil& s) { return s.m_savedSettingsVersion; }
};

namespace {

using M = KxCvStyleManager;
using cvtest::OpenDrawing;

KxCvStyleManager& Styles() { return *kxcvStyleManager(); }
KxCvObjectManager& Objects() { return *kxcvObjectManager(); }

long NodeData(const ZcDbObjectId& nodeId) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return -1;
  const long data = node->data();
  node->close();
  return data;
}

KxDbSettingsCivil* OpenSettings(ZcDbDatabase* db, ZcDb::OpenMode mode) {
  KxDbSettingsCivil* settings = nullptr;
  if (zcdbOpenObject(settings, Styles().settings(db), mode) != Zcad::eOk) return nullptr;
  return settings;
}

using UrbanModule = cvtest::ModuleFixture;

TEST_F(UrbanModule, ClassesServiceReactorAndRecordsComeAndGoWithTheModule) {
  struct Expected {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
    int proxy;
  };
  const Expected classes[] = {
      {L"KxDbStairs", L"KxDbEntity", L"KXDBSTAIRS", 3071},
      {L"KxDb3dFence", L"KxDb3dPolyline", L"KXDB3DFENCE", 3071},
      {L"KxDbBuilding", L"KxDbCurve", L"KXDBBUILDING", 3071},
      {L"KxDbStreet", L"KxDbCurve", L"KXDBSTREET", 3071},
      {L"KxDbStreet3D", L"KxDbCurve", L"KXDBSTREET3D", 3071},
      {L"KxDbSettingsCivil", L"KxDbSettings", L"KxDbSettingsCivil", 0},
      {L"KxDbTableDataCivilCommonPavement", L"KxDbTableData", L"KXDBTABLEDATACIVILCOMMONPAVEMENT", 3071},
      {L"KxDbTableDataCivilCommonArchitectural", L"KxDbTableData", L"KXDBTABLEDATACIVILCOMMONARCHITECTURAL", 3071},
      {L"KxDbTableDataCivilCommonLandscape", L"KxDbTableData", L"KXDBTABLEDATACIVILCOMMONLANDSCAPE", 3071},
  };
  ZcRxDictionary* dict = zcrxClassDictionary;
  int previous = -1;
  for (const Expected& e : classes) {
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    ASSERT_NE(cls, nullptr) << e.name;
    EXPECT_STREQ(cls->parentName(), e.parent) << e.name;
    EXPECT_STREQ(cls->dxfName(), e.dxf) << e.name;
    EXPECT_EQ(cls->proxyFlags(), e.proxy) << e.name;
    EXPECT_EQ(std::wstring(cls->appName()).find(L"\"KxUrbanModel"), 0u) << e.name;
    ZcRxObject* made = cls->create();
    ASSERT_NE(made, nullptr) << e.name;
    EXPECT_EQ(made->isA(), cls);
    delete made;
    const int id = static_cast<int>(dict->idAt(e.name));
    EXPECT_GT(id, previous) << e.name;
    previous = id;
  }
  EXPECT_EQ(std::wstring(KxDbStreet::desc()->appName()),
            L"\"KxUrbanModel\t\t\t\t\t\t |Product Desc:     Object of KxDbStreet\t\t\t\t\t\t |Company:          "
            L"АРДЕНТА\t\t\t\t\t\t |WEB Address:      www.ardenta.example\"");
  EXPECT_EQ(std::wstring(KxDbSettingsCivil::desc()->appName()),
            L"\"KxUrbanModel\t|Product Desc:     Установки модуля ГЕНПЛАН \t|Company:          АРДЕНТА\t|WEB "
            L"Address:      www.ardenta.example\"");
  EXPECT_TRUE(zcrxServiceIsRegistered(L"KxUrbanModelService"));
  KxCvObjectsApp* app = kxcvGetObjectApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->GetModuleName(), L"KxUrbanModel");
  ASSERT_EQ(app->GetModuleDependencies().GetSize(), 1);
  EXPECT_EQ(app->GetModuleDependencies()[0], CString(L"KxAppearance"));
  EXPECT_FALSE(app->IsModuleARX());
  EXPECT_EQ(KxCvObjectsAppTestAccess::reactorAttached(*app), 1);

  OpenDrawing();
  addStreetIdsToUpdate(ZcDbObjectId::kNull);
  ASSERT_NE(kxcvDocData(), nullptr);

  ASSERT_TRUE(zcrxUnloadModule(L"KxUrbanModel20.zrx", false));
  for (const Expected& e : classes) EXPECT_EQ(kxp::rxFindClass(e.name), nullptr) << e.name;
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxUrbanModelService"));
  EXPECT_EQ(KxCvObjectsAppTestAccess::reactorAttached(*app), 0);
  EXPECT_EQ(kxcvDocData(), nullptr);
  // The editor's notices reach no reactor of the module (a left-over one
  // would be a dangling pointer).
  resbuf tile;
  ASSERT_EQ(zcedGetVar(L"TILEMODE", &tile), RTNORM);
  EXPECT_EQ(zcedSetVar(L"TILEMODE", &tile), RTNORM);
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandEnded(L"REGEN"); });
}

TEST_F(UrbanModule, NewDrawingGetsTheCivilBranchAndSettings) {
  ZcDbDatabase* db = OpenDrawing()->database();
  const ZcDbObjectId civil = Styles().root(db);
  ASSERT_FALSE(civil.isNull());
  EXPECT_EQ(NodeData(civil), 1);
  EXPECT_FALSE(Styles().rootCommon(db).isNull());
  EXPECT_TRUE(Styles().styleRoot(KxCv::kStyleCommonObject, db).isNull());  // never made
  EXPECT_TRUE(Styles().styleRoot(KxCv::kStyleGradingRoot, db).isNull());
  EXPECT_TRUE(Styles().styleRoot(static_cast<KxCv::StyleType>(44), db).isNull());
  for (KxCv::StyleType type : {KxCv::kStyleTablePavement, KxCv::kStyleTableArchitectural, KxCv::kStyleTableLandscape}) {
    const ZcDbObjectId standard = Styles().styleStandard(type, db);
    ASSERT_FALSE(standard.isNull()) << type;
    EXPECT_EQ(Styles().styleType(standard), type);
    EXPECT_EQ(Styles().styleDefault(type, db), standard);
    EXPECT_EQ(Styles().styleByName(type, L"стандартный", db), standard);
    EXPECT_FALSE(Styles().styleExpressionStorage(type, db).isNull());
    KxDbTableStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, standard, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(style->count(), 5);
    EXPECT_EQ(style->typeString(), M::styleTypeString(type));
    style->close();
  }
  EXPECT_EQ(Styles().styleType(Styles().styleRoot(KxCv::kStyleCommonTable, db)), KxCv::kStyleCommonTable);
  EXPECT_EQ(Styles().styleType(civil), KxCv::kStyleCivilRoot);
  const ZcDbObjectId line = kxp::testing::AppendToModelSpace(db, new ZcDbLine());
  EXPECT_EQ(Styles().styleType(line), KxCv::kStyleUnknown);
  EXPECT_EQ(M::styleTypeString(KxCv::kStyleCivilRoot), CString(L"Неизвестный стиль"));
  EXPECT_EQ(M::styleTypeString(KxCv::kStyleTableLandscape),
            CString(L"Стиль общей ведомости генплана - Элементы озеленения"));
  EXPECT_EQ(M::styleHelpTheme(KxCv::kStyleTablePavement), CString(L".htm"));

  // The pavement storage holds the volume expression.
  KxDbExpressionStorage* storage = nullptr;
  ASSERT_EQ(zcdbOpenObject(storage, Styles().styleExpressionStorage(KxCv::kStyleTablePavement, db), ZcDb::kForRead),
            Zcad::eOk);
  EXPECT_EQ(storage->count(), 1);
  storage->close();

  KxDbSettingsCivil* settings = OpenSettings(db, ZcDb::kForRead);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->layerName(KxCv::kObjectTablePavement), CString(L"A_ГЕНПЛАН_ВЕДОМОСТИ_ТРОТУАРЫ_ДОРОЖКИ_И_ПЛОЩАДКИ"));
  EXPECT_EQ(settings->layerName(KxCv::kObjectTableLandscape)[0], L'A');  // Latin
  EXPECT_EQ(settings->layerName(static_cast<KxCv::ObjectType>(23)), CString(L"0"));
  EXPECT_EQ(settings->layerName(static_cast<KxCv::ObjectType>(0)), CString(L"0"));
  EXPECT_EQ(KxDbSettingsCivilTestAccess::saved(*settings), 1);
  EXPECT_EQ(settings->useStationFormatForDistance(), 0);
  settings->close();

  // A name that exists makes nothing, but the missing storage is made.
  const ZcDbObjectId node = Styles().styleRoot(KxCv::kStyleTableArchitectural, db);
  KxDbTreeNode* tree = nullptr;
  ASSERT_EQ(zcdbOpenObject(tree, node, ZcDb::kForWrite), Zcad::eOk);
  tree->setExpressionStorageId(ZcDbObjectId::kNull);
  tree->close();
  EXPECT_TRUE(Styles().createDefault(KxCv::kStyleTableArchitectural, L"Стандартный", db).isNull());
  EXPECT_FALSE(Styles().styleExpressionStorage(KxCv::kStyleTableArchitectural, db).isNull());
  EXPECT_FALSE(Styles().createDefault(KxCv::kStyleTableArchitectural, L"Второй", db).isNull());
  EXPECT_TRUE(Styles().createDefault(KxCv::kStyleCommonTable, L"Третий", db).isNull());
}

TEST_F(UrbanModule, ExistingBranchIsRepairedNotRebuilt) {
  ZcDbDatabase* db = OpenDrawing()->database();
  // Drop the settings and age them: the next load makes new ones.
  const ZcDbObjectId civil = Styles().root(db);
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, civil, ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Civil_Settings"));
  node->setData(0);
  node->close();
  EXPECT_TRUE(Styles().settings(db).isNull());
  const ZcDbObjectId standard = Styles().styleStandard(KxCv::kStyleTablePavement, db);
  kxcvGetObjectApp()->OnkLoadDwgMsg();
  EXPECT_FALSE(Styles().settings(db).isNull());
  EXPECT_EQ(NodeData(civil), 1);
  EXPECT_EQ(Styles().styleStandard(KxCv::kStyleTablePavement, db), standard);
  EXPECT_EQ(Styles().styleDefault(KxCv::kStyleTablePavement, db), standard);

  // Settings stored with version 0 come back as 1, other values kept.
  auto* aged = new KxDbSettingsCivil(db);
  aged->setLayerName(KxCv::kObjectTableArchitectural, L"Мой");
  EXPECT_EQ(KxDbSettingsCivilTestAccess::saved(*aged), 0);
  ZcDbObjectId agedId;
  ASSERT_EQ(db->addZcDbObject(agedId, aged), Zcad::eOk);
  aged->close();
  ASSERT_EQ(zcdbOpenObject(node, civil, ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Civil_Settings"));
  node->setAt(CString(L"Civil_Settings"), agedId, true);
  node->close();
  kxcvGetObjectApp()->OnkLoadDwgMsg();
  EXPECT_EQ(Styles().settings(db), agedId);
  KxDbSettingsCivil* settings = OpenSettings(db, ZcDb::kForRead);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(KxDbSettingsCivilTestAccess::saved(*settings), 1);
  EXPECT_EQ(settings->layerName(KxCv::kObjectTableArchitectural), CString(L"Мой"));
  EXPECT_TRUE(settings->layerName(KxCv::kObjectTablePavement).IsEmpty());
  settings->close();
}

TEST_F(UrbanModule, SettingsValuesAndRecord) {
  KxDbSettingsCivil s;
  EXPECT_EQ(FiledValueCount(s), 8);
  s.setStyleId(static_cast<KxCv::StyleType>(40), ZcDbObjectId::kNull);
  s.setLayerName(KxCv::kObjectTableLandscape, L"L");
  s.setLayerName(static_cast<KxCv::ObjectType>(23), L"X");
  s.setUseStationFormatForDistance(3);
  EXPECT_EQ(s.layerName(KxCv::kObjectTableLandscape), CString(L"L"));
  const std::vector<std::uint8_t> good = cvtest::Filed(s);
  KxDbSettingsCivil back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back.layerName(KxCv::kObjectTableLandscape), CString(L"L"));
  EXPECT_EQ(back.useStationFormatForDistance(), 3);
  EXPECT_EQ(cvtest::Filed(back), good);

  std::vector<std::uint8_t> newer = good;
  newer[newer.size() - 4] = 2;
  // The named values come before the version: a newer record is refused
  // with the values already read kept.
  KxDbSettingsCivil kept;
  EXPECT_EQ(kxp::testing::readBytesInto(kept, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(kept.layerName(KxCv::kObjectTableLandscape), CString(L"L"));
  EXPECT_EQ(kept.useStationFormatForDistance(), 3);
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 5u, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbSettingsCivil target;
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

TEST_F(UrbanModule, ObjectManagerLayersAndSchedules) {
  ZcDbDatabase* db = OpenDrawing()->database();
  EXPECT_TRUE(Objects().root(db).isNull());
  EXPECT_EQ(Objects().createDatabase(db), 1);
  EXPECT_EQ(Objects().objectType(ZcDbObjectId::kNull), -1);
  EXPECT_EQ(Objects().objectLayer(KxCv::kObjectTableLandscape, db),
            CString(L"A_ГЕНПЛАН_ВЕДОМОСТИ_ЭЛЕМЕНТЫ_ОЗЕЛЕНЕНИЯ"));
  EXPECT_EQ(Objects().objectLayer(static_cast<KxCv::ObjectType>(5), db), CString(L"0"));
  Objects().setObjectLayer(KxCv::kObjectTablePavement, L"Площадки", db);
  EXPECT_EQ(Objects().objectLayer(KxCv::kObjectTablePavement, db), CString(L"Площадки"));

  const ZcDbObjectId ab = Objects().objectLayerId(KxCv::kObjectTablePavement, L"*_#", L"A", L"B", db);
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId found, zero;
  EXPECT_EQ(table->getAt(L"A_B", found), Zcad::eOk);
  table->getAt(L"0", zero);
  table->close();
  EXPECT_EQ(ab, found);
  // A pattern that makes no valid name creates nothing.
  EXPECT_EQ(Objects().objectLayerId(KxCv::kObjectTablePavement, L"*|#", L"A", L"B", db), zero);
  const ZcDbObjectId pavements = Objects().objectLayerId(KxCv::kObjectTablePavement);
  EXPECT_NE(pavements, zero);

  ZcDbObjectIdArray ids;
  EXPECT_EQ(Objects().getObjectArray(KxCv::kObjectTablePavement, ids, db), 0);
  auto* schedule = new KxDbTableDataCivilCommonPavement();
  schedule->setName(L"Площадки двора");
  kxp::testing::AppendToModelSpace(db, schedule);
  EXPECT_EQ(Objects().getObjectArray(KxCv::kObjectTablePavement, ids, db), 1);
  EXPECT_EQ(ids.length(), 1);
  EXPECT_EQ(Objects().isNameExists(KxCv::kObjectTablePavement, L"площадки ДВОРА", db), 1);
  EXPECT_EQ(Objects().isNameExists(KxCv::kObjectTableLandscape, L"площадки двора", db), 0);
  EXPECT_EQ(Objects().getObjectArray(static_cast<KxCv::ObjectType>(7), ids, db), 0);
  Objects().updateObjects(KxCv::kObjectTablePavement, db);
}

TEST_F(UrbanModule, ExportedValueTexts) {
  ZcDbDatabase* db = OpenDrawing()->database();
  EXPECT_EQ(kxcvObjectsRoot(db), Objects().root(db));
  EXPECT_EQ(kxcvStylesRoot(KxCv::kStyleCivilRoot, db), Styles().root(db));
  for (int prompt : {0, 1}) {
    EXPECT_EQ(kxcvOffsetToString(KxSt::kNoValue, prompt), CString(L"?????"));
    EXPECT_EQ(kxcvStationToString(KxSt::kNoValue, prompt), CString(L"?????"));
    EXPECT_EQ(kxcvOffsetToString(2.5, prompt), kxcvDistanceToString(2.5, prompt));
    EXPECT_EQ(kxcvPoint2dToString(ZcGePoint2d(1, 2), prompt),
              L"X: " + kxcvCoordinateToString(1, prompt) + L", Y: " + kxcvCoordinateToString(2, prompt));
    EXPECT_EQ(kxcvPoint3dToString(ZcGePoint3d(1, 2, 3), prompt),
              L"X: " + kxcvCoordinateToString(1, prompt) + L", Y: " + kxcvCoordinateToString(2, prompt) + L", Z: " +
                  kxcvElevationToString(3, prompt));
  }
  EXPECT_EQ(kxcvIntegerToString(-42), CString(L"-42"));
  for (KxSt::ValueType type : {KxSt::kValueDistance, KxSt::kValueAngle, KxSt::kValueDouble}) {
    KxStValueDouble* value = kxcvSettingsValue(type)->asDouble();
    const KxSt::PrecisionType before = value->precision();
    const CString text = type == KxSt::kValueDistance ? kxcvDistanceToStringEx(1.23456789, 5)
                         : type == KxSt::kValueAngle  ? kxcvAngleToStringEx(1.23456789, 5)
                                                      : kxcvDoubleToStringEx(1.23456789, 5);
    EXPECT_EQ(value->precision(), before) << type;
    value->setPrecision(KxSt::kPrecision5);
    EXPECT_EQ(text, value->valueToPrompt(1.23456789)) << type;
    value->setPrecision(before);
  }
  // Stations in place of distances when the civil settings ask for it.
  EXPECT_EQ(kxcvStationToString(1234.5, 0), kxcvDistanceToString(1234.5, 0));
  KxDbSettingsCivil* settings = OpenSettings(db, ZcDb::kForWrite);
  ASSERT_NE(settings, nullptr);
  settings->setUseStationFormatForDistance(1);
  settings->close();
  EXPECT_EQ(kxcvUseStationFormatForDistance(), 1);
  EXPECT_NE(kxcvStationToString(1234.5, 0), kxcvDistanceToString(1234.5, 0));
}

TEST_F(UrbanModule, LabelStylesAreDraggable) {
  std::unique_ptr<KxDbLabelStyle> style(Styles().createDefaultLabelStyle(KxCv::kStyleTablePavement, L"Подпись"));
  EXPECT_EQ(style->name(), CString(L"Подпись"));
  EXPECT_TRUE(style->layout().useScale().value());
  EXPECT_TRUE(style->draggedState().canBeDragged().value());
  EXPECT_EQ(style->typeString(), M::styleTypeString(KxCv::kStyleTablePavement));
  std::unique_ptr<KxDbLabelStyle> none(Styles().createDefaultLabelStyleNone(L"Пусто"));
  EXPECT_EQ(none->name(), CString(L"Пусто"));
}

// Opens the fence's plan-view test.
struct ModOpenFence : KxDb3dFence {
  using KxDb3dFence::IsPlanView;
};

struct FenceCounter : ZcDbObjectReactor {
  int count = 0;
  void modified(const ZcDbObject*) override { ++count; }
};

TEST_F(UrbanModule, TileModeSwitchRefreshesFencesOnceAfterTheCommand) {
  ZcDbDatabase* db = OpenDrawing()->database();
  const ZcDbObjectId fence = kxp::testing::AppendToModelSpace(db, new KxDb3dFence());
  FenceCounter counter;
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, fence, ZcDb::kForRead), Zcad::eOk);
  obj->addReactor(&counter);
  obj->close();
  KxCvDocData* data = kxcvDocData();
  ASSERT_NE(data, nullptr);
  // A failed change sets nothing.
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->sysVarChanged(L"tilemode", false); });
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandEnded(L"LINE"); });
  EXPECT_EQ(counter.count, 0);
  resbuf tile;
  ASSERT_EQ(zcedGetVar(L"TILEMODE", &tile), RTNORM);
  ASSERT_EQ(zcedSetVar(L"TILEMODE", &tile), RTNORM);
  EXPECT_EQ(data->tileModeChanged, 1);
  EXPECT_TRUE(data->viewDirection.isUnitLength());
  // During the switch fences judge the plan view by the direction saved
  // before it, whatever the current view (here straight down).
  resbuf dir;
  ASSERT_EQ(zcedGetVar(L"VIEWDIR", &dir), RTNORM);
  ASSERT_GT(dir.resval.rpoint[2], 0.0);
  const ZcGeVector3d saved = data->viewDirection;
  data->viewDirection = ZcGeVector3d(1, -1, 1).normal();
  EXPECT_EQ(ModOpenFence().IsPlanView(nullptr), 0);
  data->viewDirection = ZcGeVector3d::kZAxis;
  EXPECT_EQ(ModOpenFence().IsPlanView(nullptr), 1);
  data->viewDirection = ZcGeVector3d(1, -1, 1).normal();
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandEnded(L"TILEMODE"); });
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(data->tileModeChanged, 0);
  EXPECT_EQ(ModOpenFence().IsPlanView(nullptr), 1);  // the current view again
  data->viewDirection = saved;
  kxp::NotifyEditorReactors([](ZcEditorReactor* r) { r->commandEnded(L"LINE"); });
  EXPECT_EQ(counter.count, 1);
  ASSERT_EQ(zcdbOpenObject(obj, fence, ZcDb::kForRead), Zcad::eOk);
  obj->removeReactor(&counter);
  obj->close();
}

// Loaded through the host's loader, the module brings up the styles module
// below it, so that a new drawing gets the "Civil" branch and settings.
// Listing only the primitives module would leave the styles module
// unstarted: every new drawing would be refused and left without them.
TEST_F(UrbanModule, LoadedAloneTheModuleStartsTheStylesModuleFirst) {
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxAppearance20.zrx"));
  ZcDbDatabase* db = OpenDrawing()->database();
  EXPECT_FALSE(Styles().settings(db).isNull());
  EXPECT_FALSE(Styles().styleStandard(KxCv::kStyleTablePavement, db).isNull());
}

// Nodes and objects that must exist stop the host when they do not open,
// naming the step; a lookup that merely finds nothing answers null.
TEST_F(UrbanModule, MissingNodesAndSettingsStopTheHost) {
  ZcDbDatabase* db = OpenDrawing()->database();
  // A node never made answers null; looking inside it stops the host.
  EXPECT_TRUE(Styles().styleRoot(KxCv::kStyleCommonObject, db).isNull());
  EXPECT_TRUE(Styles().styleRoot(KxCv::kStyleGradingRoot, db).isNull());
  EXPECT_ZCRX_ABORT(Styles().styleStandard(KxCv::kStyleCommonObject, db), L"!KxCvStyleManager@249: ");
  EXPECT_ZCRX_ABORT(Styles().styleByName(KxCv::kStyleCommonLabel, L"Стандартный", db), L"!KxCvStyleManager@260: ");
  EXPECT_ZCRX_ABORT(Styles().styleExpressionStorage(KxCv::kStyleGradingRoot, db), L"!KxCvStyleManager@269: ");
  EXPECT_EQ(Styles().styleByName(KxCv::kStyleTablePavement, L"стандартный", db),
            Styles().styleStandard(KxCv::kStyleTablePavement, db));

  // Without the table-styles node its three kinds stop the host.
  const ZcDbObjectId common = Styles().rootCommon(db);
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, common, ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Common_Table_Styles"));
  node->close();
  EXPECT_TRUE(Styles().styleRoot(KxCv::kStyleCommonTable, db).isNull());
  const struct {
    KxCv::StyleType type;
    const wchar_t* message;
  } kinds[] = {{KxCv::kStyleTablePavement, L"!KxCvStyleManager@220: "},
               {KxCv::kStyleTableArchitectural, L"!KxCvStyleManager@225: "},
               {KxCv::kStyleTableLandscape, L"!KxCvStyleManager@230: "}};
  for (const auto& k : kinds) EXPECT_ZCRX_ABORT(Styles().styleRoot(k.type, db), k.message);

  // Without the settings: the default style and the station switch stop it.
  const ZcDbObjectId civil = Styles().root(db);
  ASSERT_EQ(zcdbOpenObject(node, civil, ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Civil_Settings"));
  node->close();
  EXPECT_TRUE(Styles().styleDefault(KxCv::kStyleCommonTable, db).isNull());
  EXPECT_ZCRX_ABORT(Styles().styleDefault(KxCv::kStyleTablePavement, db), L"!KxCvStyleManager@289: ");
  EXPECT_ZCRX_ABORT(kxcvUseStationFormatForDistance(), L"!KxUrbanModel@256: ");
  EXPECT_ZCRX_ABORT(kxcvStationToString(12.0, 0), L"!KxUrbanModel@256: ");
  EXPECT_EQ(kxcvStationToString(KxSt::kNoValue, 0), CString(L"?????"));

  // Without the "Civil" branch the parents of the lower nodes stop it.
  ZcDbObjectId stylesRoot = kxstGetStylesRoot(db);
  ASSERT_EQ(zcdbOpenObject(node, stylesRoot, ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Civil"));
  node->close();
  EXPECT_TRUE(Styles().root(db).isNull());
  EXPECT_ZCRX_ABORT(Styles().styleRoot(KxCv::kStyleCommonObject, db), L"!KxCvStyleManager@203: ");
  EXPECT_ZCRX_ABORT(Styles().styleRoot(KxCv::kStyleCommonLabel, db), L"!KxCvStyleManager@209: ");
  EXPECT_ZCRX_ABORT(Styles().styleRoot(KxCv::kStyleCommonTable, db), L"!KxCvStyleManager@215: ");
  EXPECT_ZCRX_ABORT(Styles().styleRoot(KxCv::kStyleGradingRoot, db), L"!KxCvStyleManager@236: ");
}

// The type of a style comes from its owner: through an owning object that is
// no tree node to the node above it; an owner that does not open stops the
// host; an owner chain that loops (a damaged drawing) answers 0 where
// following it would never end.
TEST_F(UrbanModule, StyleTypeFollowsTheOwnerChain) {
  ZcDbDatabase* db = OpenDrawing()->database();
  const ZcDbObjectId pavementNode = Styles().styleRoot(KxCv::kStyleTablePavement, db);
  const ZcDbObjectId standard = Styles().styleStandard(KxCv::kStyleTablePavement, db);

  // A storage owned by the standard pavement style is of the pavement type.
  ZcDbObjectId nested;
  auto* inner = new KxDbExpressionStorage();
  ASSERT_EQ(db->addZcDbObject(nested, inner), Zcad::eOk);
  inner->setOwnerId(standard);
  inner->close();
  EXPECT_EQ(Styles().styleType(nested), KxCv::kStyleTablePavement);

  // The pavement node held open for write cannot be opened for read.
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, pavementNode, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_ZCRX_ABORT(Styles().styleType(standard), L"!KxCvStyleManager@311: ");
  EXPECT_ZCRX_ABORT(Styles().styleType(nested), L"!KxCvStyleManager@311: ");
  node->close();

  // A style and a storage owning each other, and a style owning itself.
  ZcDbObjectId a, b, self;
  auto* style = new KxDbTableStyle();
  auto* storage = new KxDbExpressionStorage();
  auto* alone = new KxDbTableStyle();
  ASSERT_EQ(db->addZcDbObject(a, style), Zcad::eOk);
  ASSERT_EQ(db->addZcDbObject(b, storage), Zcad::eOk);
  ASSERT_EQ(db->addZcDbObject(self, alone), Zcad::eOk);
  style->setOwnerId(b);
  storage->setOwnerId(a);
  alone->setOwnerId(self);
  style->close();
  storage->close();
  alone->close();
  EXPECT_EQ(Styles().styleType(a), KxCv::kStyleUnknown);
  EXPECT_EQ(Styles().styleType(b), KxCv::kStyleUnknown);
  EXPECT_EQ(Styles().styleType(self), KxCv::kStyleUnknown);
}

// Settings made for a drawing that is not the working one name that
// drawing's standard styles. Taken from the working drawing, they would
// refer to another drawing's objects.
TEST_F(UrbanModule, SettingsOfAnotherDrawingNameItsOwnStyles) {
  ZcDbDatabase* first = OpenDrawing()->database();
  ZcDbDatabase* second = OpenDrawing()->database();
  ASSERT_NE(first, second);
  // The second drawing loses its settings; the first is the working one
  // when the second's branch is repaired.
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, Styles().root(second), ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(L"Civil_Settings"));
  node->close();
  ZcDbHostApplicationServices* host = zcdbHostApplicationServices();
  ZcDbDatabase* before = host->workingDatabase();
  host->setWorkingDatabase(first);
  EXPECT_EQ(Styles().createDatabase(second), 1);
  host->setWorkingDatabase(before);
  const struct {
    KxCv::StyleType type;
  } kinds[] = {{KxCv::kStyleTablePavement}, {KxCv::kStyleTableArchitectural}, {KxCv::kStyleTableLandscape}};
  for (const auto& k : kinds) {
    const ZcDbObjectId own = Styles().styleStandard(k.type, second);
    ASSERT_FALSE(own.isNull());
    EXPECT_NE(own, Styles().styleStandard(k.type, first));
    EXPECT_EQ(Styles().styleDefault(k.type, second), own) << k.type;
  }
}

}  // namespace
