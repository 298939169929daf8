// Start-up and shut-down of KxPrimitives20 through the host's loader, and the
// services and drawing settings that live in its application object.
#include <foundation/testing/DataManagerPeek.h>
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObClassText.h>
#include <primitives/KxObObjectsApp.h>
#include <primitives/KxObServices.h>
#include <primitives/KxObSettingsDrawing.h>

#include <db/HostApplicationServices.h>
#include <foundation/KxBsSettingsDictionary.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <toolkit/KxUtTextHeight.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>




namespace {

using ModuleTest = prtest::ModuleFixture;

TEST_F(ModuleTest, LoadRegistersTheBasesAndTheServiceAndUnloadRemovesThem) {
  struct Expected {
    const wchar_t* name;
    const wchar_t* parent;
  };
  // The parents are compared by registered name, which begins with Ac although the C++ types begin
  // with Zc.
  const Expected classes[] = {
      {L"KxGiWorldDraw", L"AcGiWorldDraw"}, {L"KxDbEntity", L"AcDbEntity"}, {L"KxDbCurve", L"AcDbCurve"}};
  for (const Expected& e : classes) {
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    ASSERT_NE(cls, nullptr) << e.name;
    EXPECT_STREQ(cls->parentName(), e.parent);
    ASSERT_NE(cls->myParent(), nullptr) << e.name;  // hierarchy rebuilt
    // The abstract classes cannot be made by the host.
    EXPECT_EQ(cls->create(), nullptr);
    EXPECT_EQ(cls->proxyFlags(), 0);
    EXPECT_STREQ(cls->dxfName(), L"");
  }
  // Follows the actual parent links, where the checks above compare the stored parent name.
  EXPECT_TRUE(KxDbCurve::desc()->isDerivedFrom(ZcDbCurve::desc()));
  // Registered in the order of the table: the dictionary keeps insertion order.
  ZcRxDictionary* dict = zcrxClassDictionary;
  ASSERT_NE(dict, nullptr);
  // A smaller id means an earlier entry, so the two comparisons together fix the order of all
  // three bases.
  EXPECT_LT(dict->idAt(L"KxGiWorldDraw"), dict->idAt(L"KxDbEntity"));
  EXPECT_LT(dict->idAt(L"KxDbEntity"), dict->idAt(L"KxDbCurve"));
  EXPECT_TRUE(zcrxServiceIsRegistered(L"KxPrimitivesService"));
  EXPECT_EQ(kxobIsEraseEnabled(), 0);

  ASSERT_TRUE(zcrxUnloadModule(L"KxPrimitives20.zrx", false));
  // The classes are looked up again by name, since class pointers taken before the unload must not
  // be used after it.
  for (const Expected& e : classes) EXPECT_EQ(kxp::rxFindClass(e.name), nullptr) << e.name;
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxPrimitivesService"));
  // The toolkit falls back to scale 1 once the provider is withdrawn.
  EXPECT_DOUBLE_EQ(kxutGetTxtHeightKoef(nullptr), 1.0);
}

TEST_F(ModuleTest, ConcreteClassesCarryTheirNamesVersionsAndApplicationTexts) {
  struct Expected {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
    const wchar_t* description;
    const wchar_t* separator;
  };
  // The three separators differ in the number of tabs and in a trailing blank. Each class must use
  // its own one throughout its text, so sixBlank and six are not interchangeable.
  const wchar_t* one = L"\t";
  const wchar_t* sixBlank = L"\t\t\t\t\t\t ";
  const wchar_t* six = L"\t\t\t\t\t\t";
  // The order of the rows is part of the test: the loop expects ids to rise from row to row. A new
  // class belongs at the place where it is registered.
  const Expected classes[] = {
      {L"KxDbPoint", L"KxDbEntity", L"KXDBPOINT", L"Object of KxDbPoint", one},
      {L"KxDb3dPolyline", L"KxDbCurve", L"KXDB3DPOLYLINE", L"Class for 3D polylines with arc", one},
      {L"KxDbLeader", L"KxDbEntity", L"KXDBLEADER", L"Object of KxDbLeader", sixBlank},
      {L"KxDbLine", L"KxDbCurve", L"KXDBLINE", L"Базовый примитив - Тангенс", six},
      {L"KxDbArc", L"KxDbCurve", L"KXDBARC", L"Базовый примитив - Кривая", one},
      {L"KxDbSpiral", L"KxDbCurve", L"KXDBSPIRAL", L"Базовый примитив - Спираль", six},
      {L"KxDbBreak", L"KxDbEntity", L"KXDBBREAK", L"Железнодорожный излом", six},
      {L"KxDbSwitch", L"KxDbEntity", L"KXDBSWITCH", L"Железнодорожная стрелка", sixBlank},
      {L"KxDbEntities", L"AcDbEntity", L"KXDBENTITIES", L"Object of KxDbEntities", six},
      {L"KxDbPolyline", L"KxDbCurve", L"KXDBPOLYLINE", L"Class for KxDbPolyline", sixBlank},
  };
  ZcRxDictionary* dict = zcrxClassDictionary;
  ASSERT_NE(dict, nullptr);
  // Starting from the last base makes the first row prove that the concrete classes come after the
  // bases.
  int previousId = static_cast<int>(dict->idAt(L"KxDbCurve"));
  for (const Expected& e : classes) {
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    ASSERT_NE(cls, nullptr) << e.name;
    EXPECT_STREQ(cls->parentName(), e.parent) << e.name;
    EXPECT_STREQ(cls->dxfName(), e.dxf) << e.name;
    int dwg = 0, maint = 0;
    cls->getClassVersion(dwg, maint);
    EXPECT_EQ(dwg, 33) << e.name;
    EXPECT_EQ(maint, 4) << e.name;
    EXPECT_EQ(cls->proxyFlags(), 3071) << e.name;
    // Registered in the order of the list, after the bases.
    EXPECT_LT(previousId, static_cast<int>(dict->idAt(e.name))) << e.name;
    previousId = static_cast<int>(dict->idAt(e.name));
    const std::wstring sep = e.separator;
    const std::wstring text = cls->appName();
    // The expected opening of the text, including its leading quote. The separator appears after
    // the module name and again after the description; what follows the company label is left
    // unchecked.
    const std::wstring head = L"\"KxPrimitives" + sep + L"|Product Desc:     " + e.description + sep + L"|Company:          ";
    // Compares only the first head.size() characters, so the result is 0 when the text starts with
    // head, whatever comes later.
    EXPECT_EQ(text.compare(0, head.size(), head), 0) << e.name;
    const std::size_t web = text.find(sep + L"|WEB Address:      ");
    EXPECT_NE(web, std::wstring::npos) << e.name;
    // The first tab after the head must be the one that starts the web address mark. A tab inside
    // the company part would be found earlier and fail the check.
    EXPECT_EQ(text.find(L'\t', head.size()), web) << e.name;  // the same separator, nothing else tabbed
    EXPECT_EQ(text.back(), L'"') << e.name;
    // The caller owns what create returns, so the pointer goes straight into a unique_ptr. Unlike
    // the abstract bases, these classes must yield an object.
    std::unique_ptr<ZcRxObject> made(cls->create());
    ASSERT_NE(made, nullptr) << e.name;
    EXPECT_EQ(made->isA(), cls) << e.name;
  }
}

TEST_F(ModuleTest, DependencyListIsRebuiltOnEveryCall) {
  KxObObjectsApp* app = kxobGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->GetModuleName(), L"KxPrimitives");
  // deps refers to the list itself and not to a copy, so it shows the state after the second call
  // below. If that call appended instead of rebuilding, the size would be 2.
  const CStringArray& deps = app->GetModuleDependencies();
  app->GetModuleDependencies();
  ASSERT_EQ(deps.GetSize(), 1);
  EXPECT_EQ(deps[0], CString(L"KxToolkit"));
  // The dependency is listed by its plain module name, while the loader knows it by its file name.
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxToolkit20.zrx"));
}

TEST_F(ModuleTest, OutputScaleReachesTheToolkitAndStaysInMemoryUntilSaved) {
  ZcApDocument* doc = prtest::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  EXPECT_DOUBLE_EQ(kxobGetOutputScale(db), 1.0);
  kxobSetOutputScale(2.5, db);
  EXPECT_DOUBLE_EQ(kxobGetOutputScale(db), 2.5);
  // The toolkit's text-height helpers scale through the installed provider.
  EXPECT_DOUBLE_EQ(kxutCalculateTxtHeightToDrw(2.0, db), 5.0);
  // The opposite direction divides by the scale: 5.0 / 2.5 = 2.0.
  EXPECT_DOUBLE_EQ(kxutCalculateTxtHeightToDlg(5.0, db), 2.0);
  // Nothing reached the drawing.
  KxBsSettingsDictionary store(db);
  // Opening with false does not create the section, so a failure here shows that setting the scale
  // wrote nothing to the drawing.
  EXPECT_NE(store.setSection(L"\\ARDENTA\\Common", false), Zcad::eOk);

  // The save message writes the working database's settings.
  kxobGetApp()->zcrxEntryPoint(kSaveMsg, nullptr);
  // A separate object bypasses the manager and its cached entry, so 2.5 can only have come from
  // the drawing.
  KxObSettingsDrawing reread(db);
  EXPECT_DOUBLE_EQ(reread.OutputScale, 2.5);
}

TEST_F(ModuleTest, SaveSkipsADrawingNobodyAskedFor) {
  ZcApDocument* doc = prtest::OpenDrawing();
  // Forget the entry made when the document opened, as for a drawing open
  // before the module loaded.
  kxobGetApp()->settingsManager->removeDocument(doc);
  // The handler is called directly here, where the scale test goes through the entry point.
  kxobGetApp()->OnkSaveMsg();
  KxBsSettingsDictionary store(doc->database());
  EXPECT_NE(store.setSection(L"\\ARDENTA\\Common", false), Zcad::eOk);
  // Saving must not create an entry as a side effect. The check uses data, because
  // kxobSettingsDrawing would add the missing entry itself.
  EXPECT_EQ(kxobGetApp()->settingsManager->data(doc->database()), nullptr);
}

TEST_F(ModuleTest, SettingsOfALooseDatabaseComeFromThatDatabase) {
  prtest::OpenDrawing();
  ZcDbDatabase loose(true);
  {
    // This object works on the database without the manager and is gone before the manager builds
    // its own, so the 4.0 below must travel through the stored section.
    KxObSettingsDrawing stored(&loose);
    stored.OutputScale = 4.0;
    stored.saveSettings();
  }
  KxObSettingsDrawing* settings = kxobSettingsDrawing(&loose);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->database(), &loose);
  EXPECT_DOUBLE_EQ(settings->OutputScale, 4.0);
  // The second request must return the same object; a fresh one would lose unsaved changes.
  EXPECT_EQ(kxobSettingsDrawing(&loose), settings);
  // Kept under no document: no open document has that database.
  KxBsDataManager<KxObSettingsDrawing>* manager = kxobGetApp()->settingsManager;
  // A new entry is expected at the end of the list, hence count - 1.
  EXPECT_EQ(DataManagerPeek::documentAt(*manager, DataManagerPeek::count(*manager) - 1), nullptr);
  EXPECT_EQ(DataManagerPeek::databaseAt(*manager, DataManagerPeek::count(*manager) - 1), &loose);
  manager->removeDocument(nullptr);  // the entry goes before the database does
  EXPECT_EQ(manager->data(&loose), nullptr);
}

TEST_F(ModuleTest, NullDatabaseHasItsOwnEntryLoadedFromTheWorkingDrawing) {
  ZcApDocument* doc = prtest::OpenDrawing();
  {
    // Written behind the manager's back: the document's own entry was made on opening and does not
    // see this 3.0, while an entry created later reads it.
    KxObSettingsDrawing stored(doc->database());
    stored.OutputScale = 3.0;
    stored.saveSettings();
  }
  KxObSettingsDrawing* own = kxobSettingsDrawing(doc->database());
  // The manager keeps null as a key of its own, while the settings constructor replaces null with
  // the working database. That gives a second object holding the same drawing's stored values.
  KxObSettingsDrawing* ofNull = kxobSettingsDrawing(nullptr);
  ASSERT_NE(ofNull, nullptr);
  EXPECT_NE(ofNull, own);
  EXPECT_DOUBLE_EQ(ofNull->OutputScale, 3.0);
  EXPECT_EQ(kxobSettingsDrawing(nullptr), ofNull);

  // Closing the document drops its settings unsaved.
  KxBsDataManager<KxObSettingsDrawing>* manager = kxobGetApp()->settingsManager;
  // Changes the entry in memory only; no save follows before the document closes.
  kxobSetOutputScale(9.0, doc->database());
  const int before = DataManagerPeek::count(*manager);
  // Taken before the close, because doc must not be used afterwards. Below it serves only as a
  // lookup key.
  ZcDbDatabase* db = doc->database();
  zcDocManager->closeDocument(doc);
  EXPECT_LT(DataManagerPeek::count(*manager), before);
  EXPECT_EQ(manager->data(db), nullptr);
}

TEST_F(ModuleTest, ModuleWideValues) {
  kxobSetEraseEnabled(1);
  EXPECT_EQ(kxobIsEraseEnabled(), 1);
  // Puts the flag back to 0, since it lives in the application object and not in this test.
  kxobSetEraseEnabled(0);
  CPtrArray* isolines = kxobGetPreviewIsolinesArray();
  ASSERT_NE(isolines, nullptr);
  // The service hands out the address of the application's own array, so a caller's changes are
  // seen by later callers.
  EXPECT_EQ(isolines, kxobGetPreviewIsolinesArray());
  EXPECT_EQ(isolines->GetSize(), 0);
  ZcCmColor red;
  red.setColorIndex(1);
  kxobSetPreviewIsolinesColor(red);
  EXPECT_EQ(kxobGetPreviewIsolinesColor().colorIndex(), 1);
  // Output multiplies and input divides: 2 * 500 = 1000 and 1000 / 500 = 2, so the pair undoes
  // itself for a scale other than zero.
  EXPECT_DOUBLE_EQ(kxobOutputScaleSize(2.0, 500.0), 1000.0);
  EXPECT_DOUBLE_EQ(kxobInputScaleSize(1000.0, 500.0), 2.0);
}

TEST_F(ModuleTest, PrecisionChangesOnlyWhenDifferent) {
  ZcApDocument* doc = prtest::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  // The precision goes straight into the database's LUPREC and not into the settings object, so no
  // save message is needed.
  kxobSetPrecision(5, db);
  EXPECT_EQ(kxobGetPrecision(db), 5);
  EXPECT_EQ(kxobGetPrecision(nullptr), 5);  // the working database
}

// The library mapped but never initialised, and no drawing open: there is no
// settings manager to look a database up in and no database to read LUPREC
// of. The services answer instead of dereferencing null: no settings object,
// scale 1, precision 2.
TEST(ServicesBeforeInit, AnswerWithoutManagerOrDatabase) {
  // These three are preconditions, hence ASSERT: with a manager or a working database present, the
  // calls below would take their normal paths.
  ASSERT_NE(kxobGetApp(), nullptr);
  ASSERT_EQ(kxobGetApp()->settingsManager, nullptr);
  ASSERT_EQ(zcdbHostApplicationServices()->workingDatabase(), nullptr);
  EXPECT_EQ(kxobSettingsDrawing(nullptr), nullptr);
  EXPECT_DOUBLE_EQ(kxobGetOutputScale(nullptr), 1.0);
  // Without a settings object the scale is dropped, so the next read still gives 1 and not 3.
  kxobSetOutputScale(3.0, nullptr);
  EXPECT_DOUBLE_EQ(kxobGetOutputScale(nullptr), 1.0);
  EXPECT_EQ(kxobGetPrecision(nullptr), 2);
  // Has no result to check; the test passes when the call returns without touching a database.
  kxobSetPrecision(5, nullptr);
}

TEST(ClassText, SeparatorsFollowTheClass) {
  const std::wstring one = kxobClassAppText(L"Object of KxDbPoint", KxObAppTextSeparator::kOneTab);
  EXPECT_EQ(one.front(), L'"');
  EXPECT_EQ(one.back(), L'"');
  // Position 0 means the text begins with this string, so quote, module name and separators are
  // checked together.
  EXPECT_EQ(one.find(L"\"KxPrimitives\t|Product Desc:     Object of KxDbPoint\t|Company:          "), 0u);
  EXPECT_NE(one.find(L"\t|WEB Address:      "), std::wstring::npos);
  // A one-letter description keeps the expected text short; here each separator is six tabs and a
  // blank.
  const std::wstring six = kxobClassAppText(L"X", KxObAppTextSeparator::kSixTabsBlank);
  EXPECT_EQ(six.find(L"\"KxPrimitives\t\t\t\t\t\t |Product Desc:     X\t\t\t\t\t\t |Company:"), 0u);
}

}  // namespace
