// Start-up and shut-down of KxProfileModel20 through the host's loader, and
// the style tree it builds in every drawing.
#include "KxDbProfile.h"
#include "KxDbProfileLabelSet.h"
#include "KxRsProfileGenerator.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxDbProfileViewLabel.h"
#include "KxPfExports.h"
#include "KxDbProfileView.h"
#include "KxPfObjectsApp.h"

#include <KxAgExports.h>
#include <KxDbAlignment.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtTextHeight.h>
#include <KxAgObjectManager.h>
#include <KxAgObjectsApp.h>
#include "KxRsProfileViewBand.h"
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStDrawing.h>
#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <dbent/Line.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using namespace KxPf;

class ProfileModule : public pfkit::ModuleTest {
protected:
  // The open drawings can hold objects of the module's classes, so they are closed before the base
  // fixture takes down what it set up.
  void TearDown() override {
    kxp::testing::CloseDrawings();
    pfkit::ModuleTest::TearDown();
  }
  ZcDbDatabase* OpenDrawing() {
    return kxp::testing::OpenDrawing()->database();
  }
  // The manager is dereferenced unchecked, so this may be called only while the module is loaded.
  KxPfStyleManager& styles() { return *kxpfStyleManager(); }
};

TEST_F(ProfileModule, LoadsAfterAlignmentsAndRegistersItsClasses) {
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxAlignmentModel20.zrx"));
  KxPfObjectsApp* app = kxpfGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->GetModuleName(), L"KxProfileModel");
  // The first result is dropped on purpose: the second call must still give a single entry, which
  // shows that asking again does not add the dependency to the list twice.
  app->GetModuleDependencies();
  const CStringArray& deps = app->GetModuleDependencies();
  ASSERT_EQ(deps.GetSize(), 1);
  EXPECT_EQ(deps[0], CString(L"KxAlignmentModel"));
  struct Expected {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
  };
  for (const Expected& e : {Expected{L"KxDbProfile", L"KxDbStyleEntity", L"KXDBPROFILE"},
                            Expected{L"KxDbProfileStyle", L"KxDbObjectStyle", L"KXDBPROFILESTYLE"},
                            Expected{L"KxDbProfileLabelSet", L"KxDbLabelSet", L"KXDBPROFILELABELSET"},
                            Expected{L"KxDbProfileStationDataSet", L"KxDbStationDataSet", L"KXDBPROFILESTATIONDATASET"},
                            Expected{L"KxDbProfileView", L"KxDbBaseView", L"KXDBPROFILEVIEW"},
                            Expected{L"KxDbSettingsProfile", L"KxDbSettings", L"KXDBSETTINGSPROFILE"},
                            Expected{L"KxDbProfileEntity", L"KxDbStyleCurve", L""},
                            Expected{L"KxDbProfileEntityCurve", L"KxDbStyleCurve", L"KXDBPROFILEENTITYCURVE"},
                            Expected{L"KxDbProfileEntityCurveCircular", L"KxDbProfileEntity",
                                     L"KxDbProfileEntityCurveCircular"},
                            Expected{L"KxDbTableDataProfileStationData", L"KxDbTableData",
                                     L"KXDBTABLEDATAPROFILESTATIONDATA"}}) {
    SCOPED_TRACE(e.name);
    // Classes are looked up by name in the runtime's registry. The same lookup works after the
    // module is unloaded, when its own static descriptors can no longer be touched.
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->parentName(), e.parent);
    // A class without a DXF name may report null; it is read as the empty text, which is what the
    // KxDbProfileEntity row expects.
    EXPECT_STREQ(cls->dxfName() != nullptr ? cls->dxfName() : L"", e.dxf);
  }
  EXPECT_TRUE(zcrxServiceIsRegistered(L"KxProfileModelService"));
  // The hooks answer nothing while none is installed.
  ZcGePoint2d lower(1, 2), upper(3, 4);
  // Besides answering 0, the call must leave the caller's point as it was, so lower is compared
  // with its starting value.
  EXPECT_EQ(app->geologySectionBorder(ZcDbObjectId::kNull, lower, upper), 0);
  EXPECT_TRUE(lower.isEqualTo(ZcGePoint2d(1, 2)));
  EXPECT_EQ(app->geologyElementName(ZcDbObjectId::kNull, lower, nullptr), CString());
  EXPECT_TRUE(app->geologyProfileByView(ZcDbObjectId::kNull).isNull());

  // From here on app and deps refer to things of an unloaded module. The remaining checks use only
  // the alignment module's object and the host's registries.
  zcrxUnloadModule(L"KxProfileModel20.zrx", false);
  // The alignment module's six profile slots are empty again.
  KxAgObjectsApp* alignments = kxagGetApp();
  // Unloading the profile module must not take the alignment module with it; its object is needed
  // to look at the slots.
  ASSERT_NE(alignments, nullptr);
  EXPECT_EQ(alignments->m_pProfileDataAtStation, nullptr);
  EXPECT_EQ(alignments->m_pProfileSegmentAtStation, nullptr);
  EXPECT_EQ(alignments->m_pProfileDataVGP, nullptr);
  EXPECT_EQ(alignments->m_pProfileDataExtremum, nullptr);
  EXPECT_EQ(alignments->m_pProfileDataPVI, nullptr);
  EXPECT_EQ(alignments->m_pProfileErrorData, nullptr);
  EXPECT_EQ(kxp::rxFindClass(L"KxDbProfile"), nullptr);
  EXPECT_EQ(kxp::rxFindClass(L"KxDbProfileEntityCurve"), nullptr);
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxProfileModelService"));
}

TEST_F(ProfileModule, DrawingGetsTheStyleTree) {
  ZcDbDatabase* db = OpenDrawing();
  // The load handler is called directly, as if the host had sent its message, and builds the tree
  // in the drawing just opened.
  kxpfGetApp()->OnkLoadDwgMsg();
  const ZcDbObjectId profileRoot = styles().profileRoot(db);
  ASSERT_FALSE(profileRoot.isNull());
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, profileRoot, ZcDb::kForRead), Zcad::eOk);
  // The "Profile" node keeps the style version in its data value, so a drawing tells by itself
  // which layout it holds.
  EXPECT_EQ(node->data(), KxPfStyleManager::kCurrentStyleVersion);
  node->close();
  // Every node of the 28 kinds is where its kind says and tells its kind.
  const int nodeKinds[] = {10, 20, 30, 31, 32, 33, 34, 35, 36, 37, 38, 40, 41, 42,
                           43, 50, 60, 70, 80, 81, 82, 90, 91, 92, 93, 94, 95, 96};
  for (int t : nodeKinds) {
    SCOPED_TRACE(t);
    const ZcDbObjectId id = styles().styleRoot(static_cast<StyleType>(t), db);
    ASSERT_FALSE(id.isNull());
    // The table-styles folder, kind 40, is the exception: its node is found by kind, but asking
    // that node for its kind gives the unknown one.
    EXPECT_EQ(styles().styleType(id), t == 40 ? kStyleUnknown : static_cast<StyleType>(t));
    // Kinds that are not multiples of ten hold styles, and so do 20, 50 and 70. For example, 33
    // has a standard style and 30, a mere grouping node, is not asked for one.
    const bool leaf = t % 10 != 0;
    if (leaf || t == 20 || t == 50 || t == 70) {
      const ZcDbObjectId standard = styles().styleStandard(static_cast<StyleType>(t), db);
      ASSERT_FALSE(standard.isNull());
      EXPECT_EQ(styles().styleType(standard), static_cast<StyleType>(t));
    }
    // Expressions belong to the label kinds 32 to 38, 81 and 82 and to the tables 42 and 43.
    // Comparing isNull with !storage checks both directions: a kind such as 31 or 41 must have no
    // storage at all.
    const bool storage = (t >= 32 && t <= 38) || t == 42 || t == 43 || t == 81 || t == 82;
    EXPECT_EQ(styles().styleExpressionStorage(static_cast<StyleType>(t), db).isNull(), !storage);
    if (storage) {
      // A storage object must lead back to the kind it was fetched for, just as a style does.
      EXPECT_EQ(styles().styleType(styles().styleExpressionStorage(static_cast<StyleType>(t), db)),
                static_cast<StyleType>(t));
    }
  }
  // The standard label set labels PVIs and tangents with the standard
  // label styles of their kinds.
  KxDbProfileLabelSet* labelSet = nullptr;
  ASSERT_EQ(zcdbOpenObject(labelSet, styles().styleStandard(kStyleProfileLabelSet, db), ZcDb::kForRead), Zcad::eOk);
  // The exact count guards the two reads below and fails if a further default item appears in the
  // set.
  ASSERT_EQ(labelSet->count(), 2);
  EXPECT_EQ(labelSet->at(0)->generatorType(), KxRsProfileGenerator::kPVI);
  EXPECT_EQ(labelSet->at(0)->styleId(), styles().styleStandard(static_cast<StyleType>(33), db));
  EXPECT_EQ(labelSet->at(1)->generatorType(), KxRsProfileGenerator::kTangent);
  EXPECT_EQ(labelSet->at(1)->styleId(), styles().styleStandard(static_cast<StyleType>(34), db));
  labelSet->close();
  // 45 lies between existing kinds but is not one, so the lookup must answer null and not a
  // neighbouring node.
  EXPECT_TRUE(styles().styleRoot(static_cast<StyleType>(45), db).isNull());
  EXPECT_FALSE(styles().settings(db).isNull());
  EXPECT_EQ(KxPfStyleManager::styleHelpTheme(kStyleViewLabelDepth), CString());
  EXPECT_EQ(KxPfStyleManager::styleHelpTheme(kStyleProfileTableElevation), CString());
  EXPECT_EQ(KxPfStyleManager::styleTypeString(kStyleProfileTableFolder), CString(L"Неизвестный стиль"));
  // A profile style is kind 20 wherever it is filed; an id that cannot be
  // opened is 0.
  auto* loose = new KxDbProfileStyle();
  ZcDbObjectId looseId;
  ASSERT_EQ(db->addZcDbObject(looseId, loose), Zcad::eOk);
  loose->close();
  EXPECT_EQ(styles().styleType(looseId), kStyleProfileObject);
  EXPECT_EQ(styles().styleType(ZcDbObjectId::kNull), kStyleUnknown);
  // A second load changes nothing.
  EXPECT_EQ(styles().createDatabase(db), 1);
  // A per-view record without a style of its own takes the standard style.
  auto* profile = new KxDbProfile();
  ZcDbObjectId profileId;
  ASSERT_EQ(db->addZcDbObject(profileId, profile), Zcad::eOk);
  // Any id that is not null serves to create a per-view record, so the loose style's id stands in
  // for a view's here.
  profile->viewAppend(looseId);
  EXPECT_EQ(profile->overrideAt(0)->styleId(), styles().styleStandard(kStyleProfileObject, db));
  // style() returns an opened object, so the caller has to close it. The profile stays open until
  // the end because the record is reached through it.
  KxDbProfileStyle* style = profile->overrideAt(0)->style();
  ASSERT_NE(style, nullptr);
  style->close();
  profile->close();
}

// A view label's style offers the expressions stored for its style type in
// the working drawing, and none without one.
TEST_F(ProfileModule, ViewLabelStylesTakeTheirTypesExpressions) {
  ZcDbDatabase* db = OpenDrawing();
  ASSERT_EQ(styles().createDatabase(db), 1);
  KxDbExpressionStorage* storage = nullptr;
  ASSERT_EQ(zcdbOpenObject(storage, styles().styleExpressionStorage(kStyleViewLabelDepth, db), ZcDb::kForWrite),
            Zcad::eOk);
  // The expression goes into the depth kind's storage only, so the counts 1 and 0 below show that
  // each connect function picks the storage of its own kind. The storage is closed first, since it
  // was open for write.
  ASSERT_NE(storage->append(CString(L"Двойной уклон")), nullptr);
  storage->close();
  KxStFeatureData twoPoint, point;
  KxDbProfileViewLabel::connectToLabelDataStyleDepth(twoPoint);
  KxDbProfileViewLabel::connectToLabelStyleDataStationElevation(point);
  ASSERT_NE(twoPoint.expressionStorage(), nullptr);
  EXPECT_EQ(twoPoint.expressionStorage()->count(), 1);
  ASSERT_NE(point.expressionStorage(), nullptr);
  EXPECT_EQ(point.expressionStorage()->count(), 0);
  // The connect functions take no database and go by the working one. With none set there is
  // nowhere to look, and the pointer must stay null.
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  KxStFeatureData none;
  KxDbProfileViewLabel::connectToLabelDataStyleDepth(none);
  EXPECT_EQ(none.expressionStorage(), nullptr);
}

// A point label names the geology element that the module's geology hook
// finds at its station and elevation; the empty text without a hook.
TEST_F(ProfileModule, PointLabelNamesTheGeologyElement) {
  // The view and the label live on the stack and never enter a drawing; initLabelDraw gets the
  // view directly, so no id has to be opened.
  KxDbProfileView view;
  view.setStationElevation(0, 0, 500, 50);
  KxDbProfileViewLabel label(ZcDbObjectId(), ZcDbObjectId(), ZcGePoint2d(120, 17.5), ZcDbObjectId());
  // layout_FeatureGetValue is static and is told neither the label nor the view. It depends on
  // initLabelDraw having made them current, so each request sits between that call and the
  // matching endLabelDraw.
  const auto element = [&] {
    label.initLabelDraw(nullptr, &view);
    COleVariant value;
    const int given = KxDbProfileViewLabel::layout_FeatureGetValue(CString(L"Номер ИГЭ"), value, nullptr);
    label.endLabelDraw(nullptr, &view);
    return given != 0 ? CString(V_BSTR(&value)) : CString(L"<none>");
  };
  EXPECT_EQ(element(), CString());
  // The hook writes the point it receives into its answer, so the text proves what was passed: x
  // is the station 120.0 and y the elevation 17.5.
  kxpfSetProfileGetGeologyElementNameFunc([](const ZcDbObjectId&, const ZcGePoint2d& p, ZcDbObject*) {
    CString text;
    text.Format(L"ИГЭ %.1f/%.1f", p.x, p.y);
    return text;
  });
  EXPECT_EQ(element(), CString(L"ИГЭ 120.0/17.5"));
  // The hook is set for the whole module and would outlast this test, so it is taken out again.
  kxpfSetProfileGetGeologyElementNameFunc(nullptr);
}

TEST_F(ProfileModule, LegacyRootsMoveUnderTheModuleRoot) {
  ZcDbDatabase* db = OpenDrawing();
  ASSERT_EQ(styles().createDatabase(db), 1);
  // The older layout: "Profile" directly under the styles root.
  const ZcDbObjectId profileRoot = styles().profileRoot(db);
  ASSERT_FALSE(profileRoot.isNull());
  KxDbTreeNode* module = nullptr;
  ASSERT_EQ(zcdbOpenObject(module, styles().root(db), ZcDb::kForWrite), Zcad::eOk);
  // Removing the key only unlinks the node. The object stays in the drawing under the same id,
  // which lets the lines below file it at the older place.
  module->remove(CString(L"Profile"));
  module->close();
  KxDbTreeNode* stylesRoot = nullptr;
  ASSERT_EQ(zcdbOpenObject(stylesRoot, kxstGetStylesRoot(db), ZcDb::kForWrite), Zcad::eOk);
  stylesRoot->setAt(CString(L"Profile"), profileRoot, true);
  stylesRoot->close();
  // The lookup goes through the module root, so a node at the older place is not found. This
  // confirms that the old layout was really set up before the upgrade is tried.
  ASSERT_TRUE(styles().profileRoot(db).isNull());

  ASSERT_EQ(styles().createDatabase(db), 1);
  // The same id as before shows that the old node was moved together with the styles under it, and
  // not replaced by a freshly built one.
  EXPECT_EQ(styles().profileRoot(db), profileRoot);
  EXPECT_FALSE(styles().styleStandard(kStyleProfileObject, db).isNull());
  ASSERT_EQ(zcdbOpenObject(stylesRoot, kxstGetStylesRoot(db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_FALSE(stylesRoot->isKeyExist(CString(L"Profile")));
  stylesRoot->close();
}

// The nodes of the tree in the order they were filed, with their captions,
// sort flags and data; the kinds' type texts and help topics.
TEST_F(ProfileModule, TreeNodesKindTextsAndHelpTopics) {
  ZcDbDatabase* db = OpenDrawing();
  ASSERT_EQ(styles().createDatabase(db), 1);
  // One expected node. An empty children list means that the node's content is not compared,
  // because such a node holds styles and not further grouping nodes.
  struct Node {
    int kind;
    const wchar_t* key;
    const wchar_t* caption;
    int sort;
    std::vector<const wchar_t*> children;  // keys in filing order (grouping nodes)
  };
  // The children stand in filing order, not in the order of their kinds: Profile_Table_Elevation
  // (42) comes before Profile_Table_Entity (41). The sort flag is 1 for nodes that hold styles and
  // 0 for grouping nodes, whose order is fixed by the filing.
  const Node nodes[] = {
      {10, L"Profile", L"Профиль", 0,
       {L"Profile_Object_Styles", L"Profile_Label_Styles", L"Profile_Table_Styles", L"Profile_Station_Data_Set",
        L"Profile_Settings"}},
      {20, L"Profile_Object_Styles", L"Стили профиля", 1, {}},
      {30, L"Profile_Label_Styles", L"Стили подписей", 0,
       {L"Profile_Label_Set", L"Profile_Label_Station", L"Profile_Label_PVI", L"Profile_Label_Tangent",
        L"Profile_Label_Curve", L"Profile_Label_HGP", L"Profile_Label_VGP", L"Profile_Label_StationData"}},
      {31, L"Profile_Label_Set", L"Наборы подписей", 1, {}},
      {32, L"Profile_Label_Station", L"Пикет", 1, {}},
      {33, L"Profile_Label_PVI", L"Точка перелома", 1, {}},
      {34, L"Profile_Label_Tangent", L"Прямая", 1, {}},
      {35, L"Profile_Label_Curve", L"Вертикальная кривая", 1, {}},
      {36, L"Profile_Label_HGP", L"Точка горизонтальной геометрии", 1, {}},
      {37, L"Profile_Label_VGP", L"Точка вертикальной геометрии", 1, {}},
      {38, L"Profile_Label_StationData", L"Пикетажные данные", 1, {}},
      {40, L"Profile_Table_Styles", L"Стили ведомостей", 0,
       {L"Profile_Table_Elevation", L"Profile_Table_Entity", L"Profile_Table_StationData"}},
      {41, L"Profile_Table_Entity", L"Элементы профиля", 1, {}},
      {42, L"Profile_Table_Elevation", L"Отметки профиля", 1, {}},
      {43, L"Profile_Table_StationData", L"Пикетажные данные", 1, {}},
      {50, L"Profile_Station_Data_Set", L"Пикетажные данные", 1, {}},
      {60, L"View", L"Окно профиля", 0, {L"View_Object_Styles", L"View_Label_Styles", L"View_Band_Styles"}},
      {70, L"View_Object_Styles", L"Стили окна профиля", 1, {}},
      {80, L"View_Label_Styles", L"Стили подписей", 0, {L"View_Label_StationElevation", L"View_Label_Depth"}},
      {81, L"View_Label_StationElevation", L"Пикет - отметка", 1, {}},
      {82, L"View_Label_Depth", L"Две точки", 1, {}},
      {90, L"View_Band_Styles", L"Стили полосок", 0,
       {L"View_Band_Set", L"View_Band_Profile", L"View_Band_VG", L"View_Band_HG", L"View_Band_SD",
        L"View_Band_Error"}},
      {91, L"View_Band_Set", L"Набор полосок", 1, {}},
      {92, L"View_Band_Profile", L"Данные профиля", 1, {}},
      {93, L"View_Band_VG", L"Вертикальная геометрия", 1, {}},
      {94, L"View_Band_HG", L"Горизонтальная геометрия", 1, {}},
      {95, L"View_Band_SD", L"Пикетажные данные", 1, {}},
      {96, L"View_Band_Error", L"Контроль нарушений", 1, {}},
  };
  for (const Node& n : nodes) {
    SCOPED_TRACE(n.kind);
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, styles().styleRoot(static_cast<StyleType>(n.kind), db), ZcDb::kForRead),
              Zcad::eOk);
    EXPECT_EQ(node->key(), CString(n.key));
    EXPECT_EQ(node->caption(), CString(n.caption));
    EXPECT_EQ(node->needSort(), n.sort);
    // Only the "Profile" node carries a data value, the style version 3; raising the version means
    // changing this number too.
    EXPECT_EQ(node->data(), n.kind == 10 ? 3 : 0);
    if (!n.children.empty()) {
      // The count must be exact, so a new child has to be entered in the table above as well; it
      // also keeps the index into n.children in range.
      ASSERT_EQ(node->count(), static_cast<int>(n.children.size()));
      for (int i = 0; i < node->count(); ++i) {
        CString key;
        ZcDbObjectId id;
        node->at(i, key, id);
        EXPECT_EQ(key, CString(n.children[i]));
      }
    }
    node->close();
  }
  // Kind: type text, help topic.
  const std::tuple<int, const wchar_t*, const wchar_t*> texts[] = {
      {10, L"Неизвестный стиль", L""},
      {20, L"Стиль профиля", L"cug_profiles28.htm"},
      {30, L"Неизвестный стиль", L""},
      {31, L"Набор подписей профиля", L"cug_profiles46.htm"},
      {32, L"Стиль подписей профиля - Пикет", L"cug_profiles49.htm"},
      {33, L"Стиль подписей профиля - Точка перелома", L"cug_profiles49.htm"},
      {34, L"Стиль подписей профиля - Прямая", L"cug_profiles49.htm"},
      {35, L"Стиль подписей профиля - Вертикальная кривая", L"cug_profiles49.htm"},
      {36, L"Стиль подписей профиля - Точка горизонтальной геометрии", L"cug_profiles49.htm"},
      {37, L"Стиль подписей профиля - Точка вертикальной геометрии", L"cug_profiles49.htm"},
      {38, L"Стиль подписей профиля - Пикетажные данные", L"cug_profiles49.htm"},
      {40, L"Неизвестный стиль", L""},
      {41, L"Стиль ведомостей профиля - Элементы профиля", L""},
      {42, L"Стиль ведомостей профиля - Отметки профиля", L""},
      {43, L"Стиль ведомостей профиля - Пикетажные данные", L""},
      {50, L"Набор пикетажных данных профиля", L"set_pd.htm"},
      {60, L"Неизвестный стиль", L""},
      {70, L"Стиль окна профиля", L"cug_profiles37.htm"},
      {80, L"Неизвестный стиль", L""},
      {81, L"Стиль подписей окна профиля - Пикет - отметка", L"cug_profiles56.htm"},
      {82, L"Стиль подписей окна профиля - Две точки", L""},
      {90, L"Неизвестный стиль", L""},
      {91, L"Набор полосок окна профиля", L"cug_profiles71.htm"},
      {92, L"Стиль полоски окна профиля - Данные профиля", L"prof_dat.htm"},
      {93, L"Стиль полоски окна профиля - Вертикальная геометрия", L"prof_vert.htm"},
      {94, L"Стиль полоски окна профиля - Горизонтальная геометрия", L"prof_gor.htm"},
      {95, L"Стиль полоски окна профиля - Пикетажные данные", L"pol_pic_data.htm"},
      {96, L"Стиль полоски окна профиля - Контроль нарушений", L"prof_error.htm"},
      {0, L"Неизвестный стиль", L""},
      {45, L"Неизвестный стиль", L""},
  };
  // Both functions are static and need no drawing. The table also has 0 and 45, which are no
  // kinds: they get the unknown-style text and an empty topic, the same answer as the grouping
  // nodes.
  for (const auto& [kind, text, help] : texts) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(KxPfStyleManager::styleTypeString(static_cast<StyleType>(kind)), CString(text));
    EXPECT_EQ(KxPfStyleManager::styleHelpTheme(static_cast<StyleType>(kind)), CString(help));
  }
}

// A label style nested in another object has the kind of that object; a
// style whose owner is no node of the tree has none.
TEST_F(ProfileModule, StyleTypeOfNestedAndLooseStyles) {
  ZcDbDatabase* db = OpenDrawing();
  ASSERT_EQ(styles().createDatabase(db), 1);
  auto* inner = new KxDbLabelStyle();
  ZcDbObjectId innerId;
  ASSERT_EQ(db->addZcDbObject(innerId, inner), Zcad::eOk);
  // The new owner is itself a style and not a tree node, so the kind can be found only by going
  // from the inner style through its owner to the place where that one is filed.
  inner->setOwnerId(styles().styleStandard(kStyleProfileLabelCurve, db));
  inner->close();
  EXPECT_EQ(styles().styleType(innerId), kStyleProfileLabelCurve);
  auto* loose = new KxDbLabelStyle();
  ZcDbObjectId looseId;
  ASSERT_EQ(db->addZcDbObject(looseId, loose), Zcad::eOk);
  loose->close();
  // A label style's class does not tell its kind, since many kinds share it. Without an owner in
  // the tree the answer is unknown, unlike a loose profile style, whose class is enough.
  EXPECT_EQ(styles().styleType(looseId), kStyleUnknown);
  // Filed in the table-styles node itself (kind 40, told by no key): none.
  auto* table = new KxDbLabelStyle();
  ZcDbObjectId tableId;
  ASSERT_EQ(db->addZcDbObject(tableId, table), Zcad::eOk);
  table->setOwnerId(styles().styleRoot(kStyleProfileTableFolder, db));
  table->close();
  EXPECT_EQ(styles().styleType(tableId), kStyleUnknown);
}

// A drawing whose styles root lacks the alignments module root gets no
// profile tree, and every lookup in it answers null.
TEST_F(ProfileModule, DrawingWithoutModuleRootGetsNoTree) {
  ZcDbDatabase* db = OpenDrawing();
  KxDbTreeNode* stylesRoot = nullptr;
  ASSERT_EQ(zcdbOpenObject(stylesRoot, kxstGetStylesRoot(db), ZcDb::kForWrite), Zcad::eOk);
  ZcDbObjectId moduleId;
  // at() answers 0 for a missing key, so the removal is tried only when the module root exists and
  // the test works from either starting state.
  if (stylesRoot->at(CString(L"Alignments_Root"), moduleId) != 0) stylesRoot->remove(CString(L"Alignments_Root"));
  stylesRoot->close();
  // 0 is the refusal: with no module root to hang the profile tree on, none is built, and the
  // lookups below must answer null without failing.
  EXPECT_EQ(styles().createDatabase(db), 0);
  // The kinds are taken from different branches: the profile root, a table style and a view band
  // style.
  for (StyleType t : {kStyleProfileRoot, kStyleProfileTableEntity, kStyleViewBandVG}) {
    EXPECT_TRUE(styles().styleRoot(t, db).isNull());
    EXPECT_TRUE(styles().styleStandard(t, db).isNull());
    EXPECT_TRUE(styles().styleDefault(t, db).isNull());
    EXPECT_TRUE(styles().styleExpressionStorage(t, db).isNull());
  }
  EXPECT_TRUE(styles().settings(db).isNull());
}

// A profile of the drawing (model space), closed; its id.
ZcDbObjectId PfAddProfile(const ZcDbObjectId& alignmentId, KxPf::ProfileType type = kProfileByPVI,
                          const ZcDbObjectId& source = ZcDbObjectId::kNull) {
  // The alignment, the type and the source are set before the profile enters the drawing. These
  // links point one way only; a test that needs the alignment or the source to list the profile
  // appends it there itself.
  auto* profile = new KxDbProfile();
  profile->setAlignmentId(alignmentId);
  profile->setProfileType(type);
  profile->setProfileSourceId(source);
  profile->pviAppend(0, 10);
  profile->pviAppend(100, 12);
  ZcDbObjectId id;
  EXPECT_EQ(kxdbAppendEntityWithID(profile, id, 1), 0);
  profile->close();
  return id;
}

int PfAlignmentProfiles(const ZcDbObjectId& alignmentId) {
  KxDbAlignment* alignment = nullptr;
  // -1 cannot be a real count, so an alignment that fails to open makes the caller's comparison
  // fail.
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) return -1;
  const int n = alignment->profileCount();
  alignment->close();
  return n;
}

bool PfIsErased(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  // The last argument lets an erased object be opened, without which its state could not be read.
  // An id that does not open even so gives false, so a true answer means that the object exists
  // and is erased.
  if (zcdbOpenObject(obj, id, ZcDb::kForRead, true) != Zcad::eOk) return false;
  const bool erased = obj->isErased();
  obj->close();
  return erased;
}

TEST_F(ProfileModule, ErasingTakesTheProfileOutOfItsLinks) {
  OpenDrawing();
  auto* alignment = new KxDbAlignment();
  ZcDbObjectId alignmentId;
  ASSERT_EQ(kxdbAppendEntityWithID(alignment, alignmentId, 1), 0);
  alignment->close();
  const ZcDbObjectId source = PfAddProfile(alignmentId);
  const ZcDbObjectId offset1 = PfAddProfile(alignmentId, kProfileOffset, source);
  const ZcDbObjectId offset2 = PfAddProfile(alignmentId, kProfileOffset, source);
  ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite), Zcad::eOk);
  // The reverse links are made by hand here and below: the alignment lists all three profiles and
  // the source lists both offsets. Erasing has to undo exactly these entries.
  for (const ZcDbObjectId& id : {source, offset1, offset2}) alignment->profileAppend(id);
  alignment->close();
  KxDbProfile* profile = nullptr;
  ASSERT_EQ(zcdbOpenObject(profile, source, ZcDb::kForWrite), Zcad::eOk);
  profile->profileOffsetAppend(offset1);
  profile->profileOffsetAppend(offset2);
  profile->close();
  ASSERT_EQ(PfAlignmentProfiles(alignmentId), 3);

  // One dependent: only its own id leaves the source's list.
  ASSERT_EQ(zcdbOpenObject(profile, offset1, ZcDb::kForWrite), Zcad::eOk);
  // Erasing the offset touches two other objects: the alignment goes from 3 profiles to 2, and the
  // source's list from two offsets to offset2 alone. Neither may be open here, as both have to be
  // changed.
  ASSERT_EQ(profile->erase(), Zcad::eOk);
  profile->close();
  EXPECT_EQ(PfAlignmentProfiles(alignmentId), 2);
  ASSERT_EQ(zcdbOpenObject(profile, source, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(profile->profileOffsetCount(), 1);
  EXPECT_EQ(profile->profileOffsetAt(0), offset2);
  profile->close();

  // The source takes its remaining dependent with it.
  ASSERT_EQ(zcdbOpenObject(profile, source, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(profile->erase(), Zcad::eOk);
  profile->close();
  EXPECT_TRUE(PfIsErased(offset2));
  // The alignment's count falls by one, from 2 to 1, in this step.
  EXPECT_EQ(PfAlignmentProfiles(alignmentId), 1);

  // Unerasing runs the same steps: the profile leaves its alignment again.
  ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite), Zcad::eOk);
  // The id is put back by hand, making the count 2, so that its removal by the unerase can be
  // seen: the count is 1 again afterwards.
  alignment->profileAppend(offset1);
  alignment->close();
  // The profile is erased at this point, so it opens only with the last argument set; erase(false)
  // then brings it back.
  ASSERT_EQ(zcdbOpenObject(profile, offset1, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(profile->erase(false), Zcad::eOk);
  profile->close();
  EXPECT_FALSE(PfIsErased(offset1));
  EXPECT_EQ(PfAlignmentProfiles(alignmentId), 1);

  // Unerasing the source: its erased dependent does not open for write and
  // stays erased.
  ASSERT_EQ(zcdbOpenObject(profile, source, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(profile->erase(false), Zcad::eOk);
  profile->close();
  EXPECT_FALSE(PfIsErased(source));
  EXPECT_TRUE(PfIsErased(offset2));
}

// Both dependent lists take duplicates; removing by id takes out the first
// equal entry only, removing by position ignores a position outside.
TEST_F(ProfileModule, DependentListsRemoveTheFirstEqualEntry) {
  OpenDrawing();
  auto* alignment = new KxDbAlignment();
  ZcDbObjectId alignmentId;
  ASSERT_EQ(kxdbAppendEntityWithID(alignment, alignmentId, 1), 0);
  alignment->close();
  const ZcDbObjectId a = PfAddProfile(alignmentId), b = PfAddProfile(alignmentId), c = PfAddProfile(alignmentId);
  using Append = void (KxDbProfile::*)(const ZcDbObjectId&);
  using RemoveId = void (KxDbProfile::*)(const ZcDbObjectId&);
  using RemoveAt = void (KxDbProfile::*)(int);
  using Count = int (KxDbProfile::*)() const;
  using At = ZcDbObjectId (KxDbProfile::*)(int) const;
  // The two lists have the same set of methods, so one run of steps covers both through member
  // pointers. The remove methods are overloaded, and the member's type, id or int, picks the right
  // one.
  struct Lists {
    Append append;
    RemoveId removeId;
    RemoveAt removeAt;
    Count count;
    At at;
  } lists[] = {{&KxDbProfile::profileSuperimposedAppend, &KxDbProfile::profileSuperimposedRemove,
                &KxDbProfile::profileSuperimposedRemove, &KxDbProfile::profileSuperimposedCount,
                &KxDbProfile::profileSuperimposedAt},
               {&KxDbProfile::profileOffsetAppend, &KxDbProfile::profileOffsetRemove,
                &KxDbProfile::profileOffsetRemove, &KxDbProfile::profileOffsetCount, &KxDbProfile::profileOffsetAt}};
  for (const Lists& l : lists) {
    KxDbProfile p;
    // The list starts as a, b, a. Removing a by id leaves b, a; removing c, which is not there,
    // and the positions 2 and -1 changes nothing; removing position 0 leaves a.
    for (const ZcDbObjectId& id : {a, b, a}) (p.*l.append)(id);
    (p.*l.removeId)(a);
    ASSERT_EQ((p.*l.count)(), 2);
    EXPECT_EQ((p.*l.at)(0), b);
    EXPECT_EQ((p.*l.at)(1), a);
    (p.*l.removeId)(c);
    (p.*l.removeAt)(2);
    (p.*l.removeAt)(-1);
    EXPECT_EQ((p.*l.count)(), 2);
    (p.*l.removeAt)(0);
    ASSERT_EQ((p.*l.count)(), 1);
    EXPECT_EQ((p.*l.at)(0), a);
  }
}

// Counts the modifications of profile views.
class PmViewModifiedCounter : public ZcDbDatabaseReactor {
public:
  void objectModified(const ZcDbDatabase*, const ZcDbObject* object) override {
    // The cast gives null for objects of other classes, so a changed style or alignment does not
    // add to the count.
    if (object != nullptr && KxDbProfileView::cast(object) != nullptr) ++count;
  }
  int count = 0;
};

// A band style that a view's band refers to redraws the profile views of
// its drawing when it changes; a style no band refers to redraws nothing.
TEST_F(ProfileModule, BandStyleChangeRedrawsTheProfileViews) {
  ZcDbDatabase* db = OpenDrawing();
  const GUID project = {0x5a3c1e77, 0x2b40, 0x4c19, {0x9d, 0x61, 0x0e, 0x8f, 0x43, 0x72, 0xa6, 0xb5}};
  kxutSetProjectData(1, project);
  // The project data is a global setting, so a guard resets it when the scope ends, also when a
  // failed ASSERT leaves the test early.
  struct ProjectOff {
    ~ProjectOff() { kxutSetProjectData(0, GUID_NULL); }
  } projectOff;
  ASSERT_EQ(kxagObjectManager()->createDatabase(db), 1);
  auto* alignment = new KxDbAlignment();
  alignment->setNumber(4);
  ZcDbObjectId alignmentId;
  ASSERT_EQ(kxdbAppendEntityWithID(alignment, alignmentId, 1), 0);
  alignment->close();

  ZcDbObjectId usedId, unusedId, viewId;
  // The two styles are alike; only usedId is given to a band below, so a difference in the counts
  // can come from that reference alone.
  for (ZcDbObjectId* id : {&usedId, &unusedId}) {
    auto* style = new KxDbProfileViewBandStyleVG();
    ASSERT_EQ(db->addZcDbObject(*id, style), Zcad::eOk);
    style->close();
  }
  auto* view = new KxDbProfileView();
  view->setStationElevation(0, 0, 600, 20);
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kVerticalGeometry);
  band->setStyle(usedId);
  view->bandSet().append(band, KxRsProfileViewBand::kBottom);
  ASSERT_EQ(kxdbAppendEntityWithID(view, viewId, 1), 0);
  view->close();
  ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite), Zcad::eOk);
  // The view is appended only if the alignment has none yet, so it is listed once whether or not
  // joining the drawing already linked it.
  if (alignment->viewCount() == 0) alignment->viewAppend(viewId);
  alignment->close();

  PmViewModifiedCounter counter;
  // The reactor is added after the set-up, so that building the view is not counted. The drawing
  // keeps a plain pointer to this stack object, so it has to be removed before the test ends.
  db->addReactor(&counter);
  auto update = [&](const ZcDbObjectId& styleId) {
    // The count starts from zero on each call, so each result stands for one style's update alone.
    // The style itself is opened just for read; referenceUpdate passes the change on to the
    // objects that use it.
    counter.count = 0;
    KxDbStyleObject* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
    style->referenceUpdate();
    style->close();
    return counter.count;
  };
  // Exactly 1 means that the view was modified once, not once for each path by which it can be
  // reached.
  EXPECT_EQ(update(usedId), 1);
  EXPECT_EQ(update(unusedId), 0);
  db->removeReactor(&counter);
}

}  // namespace

namespace {

// The placement converter the module installs for station-elevation and
// grade placements: a round trip through the view's own (unbroken) mapping,
// and nothing for points outside the view, other entities or other kinds.
TEST_F(ProfileModule, PlacementConverterOfProfileViews) {
  for (KxSt::PlacementType type : {KxSt::kPlacementStationElevation, KxSt::kPlacementGradeSE})
    EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(type), &KxPfObjectsApp::convertProfileViewPlacementLocation);
  // The last argument gives the direction: 1 turns the placement into a drawing point, 0 turns a
  // drawing point into the placement's values. The result is 1 when converted and 0 when refused.
  const auto convert = &KxPfObjectsApp::convertProfileViewPlacementLocation;
  KxDbProfileView view;
  // The box runs from station 100 to 500 and from elevation 20 to 60; the points below are chosen
  // to lie inside or outside it.
  view.setStationElevation(100, 20, 500, 60);
  view.setScaleVertical(10.0);
  KxStPlacement anchor = KxStPlacement::newStationElevation(250, 35, nullptr);
  // The odd starting value (-7, -7) shows whether the converter wrote to the point.
  ZcGePoint2d location(-7, -7);
  ASSERT_EQ(convert(&view, anchor, location, 1), 1);
  const ZcGePoint3d expected = view.transToAcad(250, 35, 0);
  EXPECT_NEAR(location.x, expected.x, 1e-9);
  EXPECT_NEAR(location.y, expected.y, 1e-9);
  // The elevation step of 1 is 10 drawing units in a view of vertical scale 10.
  ZcGePoint2d above;
  KxStPlacement higher = KxStPlacement::newStationElevation(250, 36, nullptr);
  ASSERT_EQ(convert(&view, higher, above, 1), 1);
  EXPECT_NEAR(above.y - location.y, 10.0, 1e-9);

  // Back: a dragged drawing point gives the anchor's station and elevation.
  KxStPlacement moved = KxStPlacement::newStationElevation(0, 0, nullptr);
  // Five drawing units up at a vertical scale of 10 are 0.5 in elevation, so 35 becomes 35.5 while
  // the station stays 250.
  ZcGePoint2d dragged(location.x, location.y + 5.0);
  ASSERT_EQ(convert(&view, moved, dragged, 0), 1);
  EXPECT_NEAR(moved.station(), 250, 1e-9);
  EXPECT_NEAR(moved.elevation(), 35.5, 1e-9);

  // Outside the view's box either way: 0, nothing changed.
  KxStPlacement outside = KxStPlacement::newStationElevation(600, 35, nullptr);
  ZcGePoint2d untouched(-7, -7);
  EXPECT_EQ(convert(&view, outside, untouched, 1), 0);
  EXPECT_TRUE(untouched.isEqualTo(ZcGePoint2d(-7, -7)));
  KxStPlacement kept = KxStPlacement::newStationElevation(250, 35, nullptr);
  // The point is moved 10000 drawing units to the left, which puts its station far before 100. The
  // placement must keep 250 and 35, not take over a partial result.
  ZcGePoint2d far(expected.x - 1e4, expected.y);
  EXPECT_EQ(convert(&view, kept, far, 0), 0);
  EXPECT_EQ(kept.station(), 250.0);
  EXPECT_EQ(kept.elevation(), 35.0);

  // Another kind of placement, or an entity that is not a profile view.
  KxStPlacement other = KxStPlacement::newStationOffset(250, 3, nullptr);
  // The point 250, 3 is of the station-offset kind, so the kind itself must stop the conversion
  // before its numbers are looked at.
  EXPECT_EQ(convert(&view, other, untouched, 1), 0);
  KxDbProfile profile;
  EXPECT_EQ(convert(&profile, anchor, untouched, 1), 0);
  EXPECT_TRUE(untouched.isEqualTo(ZcGePoint2d(-7, -7)));

  // A view broken by faults still converts through its unbroken mapping and
  // its unbroken station-elevation box, both ways.
  view.defaultFaultNew(ZcDbObjectId::kNull);
  view.faultNew(200, 40, ZcDbObjectId::kNull, ZcDbObjectId::kNull);
  // The parts take effect only once faults are switched on, so this has to come before the two
  // mappings are compared.
  view.setUseFaults(1);
  const ZcGePoint3d plain = view.transToAcad(250, 45, 0);
  // The last argument of transToAcad selects the mapping with faults. If both gave the same point,
  // the checks below could not tell which of them the converter uses, so the test stops here in
  // that case.
  ASSERT_FALSE(plain.isEqualTo(view.transToAcad(250, 45, 1)));
  KxStPlacement onPart = KxStPlacement::newStationElevation(250, 45, nullptr);
  ASSERT_EQ(convert(&view, onPart, location, 1), 1);
  EXPECT_TRUE(ZcGePoint3d(location.x, location.y, 0).isEqualTo(plain));
  KxStPlacement back = KxStPlacement::newStationElevation(0, 0, nullptr);
  ASSERT_EQ(convert(&view, back, location, 0), 1);
  EXPECT_NEAR(back.station(), 250, 1e-9);
  EXPECT_NEAR(back.elevation(), 45, 1e-9);
  // 70 lies above the box's 60, though the part from 200 shows it; 30 lies
  // in the box.
  KxStPlacement high = KxStPlacement::newStationElevation(250, 70, nullptr);
  EXPECT_EQ(convert(&view, high, location, 1), 0);
  KxStPlacement low = KxStPlacement::newStationElevation(250, 30, nullptr);
  EXPECT_EQ(convert(&view, low, location, 1), 1);
}

// Unloading the module while a drawing is open: the drawing no longer
// holds the deleted reactor, so editing it afterwards calls nothing of the
// module.
TEST_F(ProfileModule, UnloadWithADrawingOpenLeavesTheDrawingEditable) {
  ZcDbDatabase* db = OpenDrawing();
  // The message is broadcast as the host does when a drawing loads, which is what attaches the
  // module's reactor.
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  // Without a reactor there would be nothing to detach and the test would pass without showing
  // anything.
  ASSERT_NE(kxpfGetApp()->reactor, nullptr);
  zcrxUnloadModule(L"KxProfileModel20.zrx", false);
  ASSERT_FALSE(zcrxAppIsLoaded(L"KxProfileModel20.zrx"));
  // Appending, changing and erasing the line make the drawing notify its reactors. A pointer left
  // to the deleted one would be called here, so reaching the end without a crash is the actual
  // check.
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, line);
  ZcDbLine* edited = nullptr;
  ASSERT_EQ(zcdbOpenObject(edited, id, ZcDb::kForWrite), Zcad::eOk);
  edited->setEndPoint(ZcGePoint3d(20, 0, 0));
  edited->erase();
  edited->close();
}

}  // namespace
