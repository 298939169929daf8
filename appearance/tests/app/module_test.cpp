// Start-up and shut-down of KxAppearance20 through the host's loader, the
// drawing root it lays out at drawing load, the save message, and the
// drawing queries built on the root.
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelSet.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbStationDataSet.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDocumentManager.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStObjectDataManager.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStQuantityDataManager.h>
#include <appearance/KxStSemanticDataManager.h>
#include <appearance/KxStStylesApp.h>

#include <db/Dictionary.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <db/DxfFile.h>
#include <db/LayerTable.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <ge/GeTol.h>
#include <rx/SysRegistry.h>
#include <rx/testing/AbortCapture.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>

#include "AppearanceTestSupport.h"

#include <cmath>
#include <filesystem>

namespace {

using sttest::SendToModule;

class ModuleTest : public sttest::ModuleFixture {
protected:
  // The product dictionary of a database, open for write (null when missing).
  static ZcDbDictionary* Product(ZcDbDatabase* db, bool create = false) {
    ZcDbDictionary* nod = nullptr;
    EXPECT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
    ZcDbObject* obj = nullptr;
    ZcDbDictionary* product = nullptr;
    if (nod->getAt(L"ARDENTA", obj, ZcDb::kForWrite) == Zcad::eOk) {
      product = ZcDbDictionary::cast(obj);
    } else if (create) {
      product = new ZcDbDictionary();
      ZcDbObjectId id;
      EXPECT_EQ(nod->setAt(L"ARDENTA", product, id), Zcad::eOk);
    }
    nod->close();
    return product;
  }

  static void SetVersion(ZcDbDatabase* db, int version) {
    ZcDbDictionary* product = Product(db, true);
    ZcDbObject* obj = nullptr;
    ZcDbXrecord* rec = nullptr;
    if (product->getAt(L"DRAWING_VERSION", obj, ZcDb::kForWrite) == Zcad::eOk) {
      rec = ZcDbXrecord::cast(obj);
    } else {
      rec = new ZcDbXrecord();
      ZcDbObjectId id;
      product->setAt(L"DRAWING_VERSION", rec, id);
    }
    resbuf* chain = zcutBuildList(90, version, 0);
    rec->setFromRbChain(chain);
    zcutRelRb(chain);
    rec->close();
    product->close();
  }

  struct Node {
    CString caption;
    long data = -1;
    int count = -1;
  };
  static Node ReadNode(const ZcDbObjectId& id) {
    Node n;
    KxDbTreeNode* node = nullptr;
    if (zcdbOpenObject(node, id, ZcDb::kForRead) != Zcad::eOk) return n;
    n.caption = node->caption();
    n.data = node->data();
    n.count = node->count();
    node->close();
    return n;
  }

  // A style object of class T under `folder`, keyed `key`, named `name`.
  template <class T>
  static ZcDbObjectId AddStyle(ZcDbObjectId folder, const wchar_t* key, const wchar_t* name) {
    KxDbTreeNode* node = nullptr;
    EXPECT_EQ(zcdbOpenObject(node, folder, ZcDb::kForWrite), Zcad::eOk);
    auto* style = new T();
    style->setName(CString(name));
    ZcDbObjectId id;
    EXPECT_EQ(node->database()->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    node->setAt(CString(key), id, true);
    node->close();
    return id;
  }

  static std::vector<std::wstring> Keys(const ZcDbObjectId& id) {
    KxDbTreeNode* node = nullptr;
    std::vector<std::wstring> out;
    if (zcdbOpenObject(node, id, ZcDb::kForRead) != Zcad::eOk) return out;
    CStringArray keys;
    node->getKeyArray(keys, 0);
    node->close();
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.emplace_back(keys[i].GetString());
    return out;
  }
};

TEST_F(ModuleTest, LoadRegistersTheClassesAndUnloadRemovesThem) {
  struct Expected {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;  // empty: abstract
    int proxy;
  };
  const Expected classes[] = {
      {L"KxDbStyleCopyHelper", L"AcDbObject", L"KXDBSTYLECOPYHELPER", 1},
      {L"KxDbStyleObject", L"AcDbObject", L"", 0},
      {L"KxDbStyleEntity", L"KxDbEntity", L"", 0},
      {L"KxDbStyleCurve", L"KxDbCurve", L"", 0},
      {L"KxDbBaseView", L"KxDbStyleEntity", L"", 0},
      {L"KxDbLabeling", L"KxDbEntity", L"KXDBLABELING", 3071},
      {L"KxDbLabel", L"KxDbLabeling", L"KXDBLABEL", 0},
      {L"KxDbSettings", L"AcDbObject", L"KXDBSETTINGS", 3071},
      {L"KxDbSettingsBase", L"KxDbSettings", L"KXDBSETTINGSGENERAL", 3071},
      {L"KxDbStorageMap", L"AcDbObject", L"KXDBSTORAGEMAP", 3071},
      {L"KxDbTreeNode", L"AcDbObject", L"KXDBTREENODE", 1},
      {L"KxDbObjectStyle", L"KxDbStyleObject", L"", 0},
      {L"KxDbLabelSet", L"KxDbStyleObject", L"KXDBLABELSET", 3071},
      {L"KxDbLabelStyle", L"KxDbStyleObject", L"KXDBLABELSTYLE", 3071},
      {L"KxDbTableStyle", L"KxDbStyleObject", L"KXDBTABLESTYLE", 3071},
      {L"KxDbStationDataSet", L"KxDbStyleObject", L"KXDBSTATIONDATASET", 3071},
      {L"KxDbExpressionStorage", L"KxDbStyleObject", L"KXSDBEXPRESSIONSTORAGE", 1},
      {L"KxDbMarkerStyle", L"KxDbObjectStyle", L"KxDbMarkerStyle", 0},
      {L"KxDbTableData", L"KxDbStyleEntity", L"KXDBTABLEDATA", 3071},
      {L"KxDbStorage", L"KxDbStyleObject", L"KxDbStorage", 3071},
      {L"KxDbSemanticPropertyGroup", L"KxDbStyleObject", L"KXDBSEMANTICPROPERTYSET", 3071},
      {L"KxDbSemanticStorage", L"KxDbStorage", L"KXDBSEMANTICSTORAGE", 3071},
      {L"KxDbDataPropertySet", L"KxDbStyleObject", L"KXDBDATAPROPERTYSET", 3071},
      {L"KxDbDataStorage", L"KxDbStorage", L"KXDBDATASTORAGE", 3071},
      {L"KxDbQuantityDataRegistry", L"KxDbStyleObject", L"KXDBQUANTITYDATAREGISTRY", 3071},
      {L"KxDbQuantityStorage", L"KxDbStorage", L"KXDBQUANTITYSTORAGE", 3071},
      {L"KxDbQuantityDataGroup", L"KxDbStyleObject", L"KXDBQUANTITYDATAGROUP", 3071},
      {L"KxDbCurveDecorator", L"AcDbCurve", L"KXDBCURVEDECORATOR", 3071},
      {L"KxDbEntityDecorator", L"AcDbEntity", L"KXDBENTITYDECORATOR", 3071},
  };
  ASSERT_EQ(std::size(classes), 29u);
  ZcRxDictionary* dict = zcrxClassDictionary;
  int previous = -1;
  for (const Expected& e : classes) {
    ZcRxClass* cls = kxp::rxFindClass(e.name);
    ASSERT_NE(cls, nullptr) << e.name;
    EXPECT_STREQ(cls->parentName(), e.parent) << e.name;
    EXPECT_NE(cls->myParent(), nullptr) << e.name;
    EXPECT_STREQ(cls->dxfName(), e.dxf) << e.name;
    EXPECT_EQ(cls->proxyFlags(), e.proxy) << e.name;
    // Concrete classes can be made by the host when it reads a drawing.
    ZcRxObject* made = cls->create();
    EXPECT_EQ(made != nullptr, *e.dxf != L'\0') << e.name;
    if (made != nullptr) { EXPECT_EQ(made->isA(), cls);
    }
    delete made;
    // Registered in the order of the table.
    const int id = static_cast<int>(dict->idAt(e.name));
    EXPECT_GT(id, previous) << e.name;
    previous = id;
  }
  const std::wstring node = kxp::rxFindClass(L"KxDbTreeNode")->appName();
  EXPECT_EQ(node.find(L"\"KxAppearance|Product Desc:Узел дерева|Company:АРДЕНТА|WEB Address:"), 0u);
  EXPECT_NE(std::wstring(kxp::rxFindClass(L"KxDbStorage")->appName()).find(L"|ProductDesc:Базовое"), std::wstring::npos);
  EXPECT_NE(std::wstring(kxp::rxFindClass(L"KxDbLabel")->appName()).find(L"|Company:Ardenta|"), std::wstring::npos);
  EXPECT_EQ(std::wstring(kxp::rxFindClass(L"KxDbMarkerStyle")->appName()).find(L"\"KxRoadwayModel|"), 0u);
  EXPECT_NE(std::wstring(kxp::rxFindClass(L"KxDbCurveDecorator")->appName()).find(L"|Product Desc:Декоратор для AcDbCurve|"),
            std::wstring::npos);
  EXPECT_TRUE(zcrxServiceIsRegistered(L"KxAppearanceService"));

  ASSERT_TRUE(zcrxUnloadModule(L"KxAppearance20.zrx", false));
  for (const Expected& e : classes) EXPECT_EQ(kxp::rxFindClass(e.name), nullptr) << e.name;
  EXPECT_FALSE(zcrxServiceIsRegistered(L"KxAppearanceService"));
}

TEST_F(ModuleTest, ModuleIdentityAndProcessTolerance) {
  KxStStylesApp* app = kxstGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->GetModuleName(), L"KxAppearance");
  const CStringArray& deps = app->GetModuleDependencies();
  app->GetModuleDependencies();
  ASSERT_EQ(deps.GetSize(), 1);
  EXPECT_EQ(deps[0], CString(L"KxPrimitives"));
  EXPECT_TRUE(zcrxAppIsLoaded(L"KxPrimitives20.zrx"));
  EXPECT_FALSE(app->IsModuleARX());
  EXPECT_DOUBLE_EQ(ZcGeContext::gTol.equalPoint(), 1e-8);
  // Start-up installed the station/offset converter of labels on any curve.
  EXPECT_EQ(KxStPlacement::placementConvertLocationFunc(KxSt::kPlacementCurveSO),
            &KxStStylesApp::convertCurveStationOffsetLocation);
}

// The converter of placement type 14 on a line and on a polyline with a
// bend, both ways, and its refusals.
TEST_F(ModuleTest, CurveStationOffsetConverter) {
  auto convert = &KxStStylesApp::convertCurveStationOffsetLocation;

  ZcDbLine line(ZcGePoint3d(10, 20, 0), ZcGePoint3d(110, 20, 0));
  ZcDbPolyline bent;
  bent.addVertexAt(0, ZcGePoint2d(0, 0));
  bent.addVertexAt(1, ZcGePoint2d(300, 0));
  bent.addVertexAt(2, ZcGePoint2d(300, 200));
  struct Case {
    ZcDbEntity* curve;
    double station, offset;
    ZcGePoint2d onCurve;  // the point at the station, before the offset
    ZcGeVector2d side;    // unit normal of the curve there
  };
  const Case cases[] = {{&line, 30, 5, ZcGePoint2d(40, 20), ZcGeVector2d(0, 1)},
                        {&bent, 350, 6, ZcGePoint2d(300, 50), ZcGeVector2d(1, 0)}};
  for (const Case& c : cases) {
    KxStPlacement so = KxStPlacement::newCurveSO(c.station, c.offset, ZcGePoint2d(0, 0), nullptr);
    ZcGePoint2d at(KxSt::kNoValue, KxSt::kNoValue);
    // Any flag other than 0 computes the point.
    ASSERT_EQ(convert(c.curve, so, at, 2), 1);
    const ZcGeVector2d off = at - c.onCurve;
    EXPECT_NEAR(off.length(), c.offset, 1e-9);
    EXPECT_NEAR(std::fabs(off.dotProduct(c.side)), c.offset, 1e-9);

    KxStPlacement back = KxStPlacement::newCurveSO(0, 0, ZcGePoint2d(0, 0), nullptr);
    ZcGePoint2d from = at;
    ASSERT_EQ(convert(c.curve, back, from, 0), 1);
    EXPECT_NEAR(back.station(), c.station, 1e-9);
    EXPECT_NEAR(back.offset(), c.offset, 1e-9);
  }

  // Not a curve, or another placement type: 0 and nothing changes.
  ZcDbText notCurve(ZcGePoint3d(40, 20, 0), L"A", ZcDbObjectId::kNull, 2.5, 0.0);
  KxStPlacement so = KxStPlacement::newCurveSO(1, 2, ZcGePoint2d(0, 0), nullptr);
  KxStPlacement other = KxStPlacement::newStationOffset(1, 2, nullptr);
  ZcGePoint2d untouched(7, 8);
  EXPECT_EQ(convert(nullptr, so, untouched, 1), 0);
  EXPECT_EQ(convert(&notCurve, so, untouched, 1), 0);
  EXPECT_EQ(convert(&notCurve, so, untouched, 0), 0);
  EXPECT_EQ(convert(&line, other, untouched, 1), 0);
  EXPECT_EQ(convert(&line, other, untouched, 0), 0);
  EXPECT_EQ(untouched, ZcGePoint2d(7, 8));
  EXPECT_DOUBLE_EQ(so.station(), 1);
  EXPECT_DOUBLE_EQ(so.offset(), 2);
}

TEST_F(ModuleTest, NewDrawingGetsTheRootAndASecondLoadMakesNothingNew) {
  // A drawing made before the module loads has no root.
  ZcDbDatabase loose(true);
  EXPECT_TRUE(kxstGetObjectsRoot(&loose).isNull());
  EXPECT_TRUE(kxstGetStylesRoot(&loose).isNull());

  // The host sends the drawing-load message for a new document.
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  const ZcDbObjectId objects = kxstGetObjectsRoot(db), styles = kxstGetStylesRoot(db),
                     documents = kxstGetDocumentsRoot(db);
  ASSERT_FALSE(objects.isNull());
  ASSERT_FALSE(styles.isNull());
  ASSERT_FALSE(documents.isNull());
  EXPECT_EQ(kxstDrawingVersion(zcDocManager->curDocument()), 41);
  EXPECT_EQ(kxstIsDrawingValid(zcDocManager->curDocument()), 1);
  for (const auto& [id, caption] :
       {std::pair{objects, L"Objects"}, std::pair{styles, L"Styles"}, std::pair{documents, L"Documents"}}) {
    const Node n = ReadNode(id);
    EXPECT_EQ(n.caption, CString(caption));
    // The document tree's three module roots hang under "Documents".
    EXPECT_EQ(n.count, id == documents ? 3 : 0) << n.caption.GetString();
    // Every new node starts with data 0, "Styles" included.
    EXPECT_EQ(n.data, 0) << n.caption.GetString();
  }
  // The version record holds exactly one value.
  ZcDbDictionary* product = Product(db);
  ASSERT_NE(product, nullptr);
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(product->getAt(L"DRAWING_VERSION", obj, ZcDb::kForRead), Zcad::eOk);
  resbuf* chain = nullptr;
  ASSERT_EQ(ZcDbXrecord::cast(obj)->rbChain(&chain), Zcad::eOk);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->restype, 90);
  EXPECT_EQ(chain->resval.rlong, 41);
  EXPECT_EQ(chain->rbnext, nullptr);
  zcutRelRb(chain);
  obj->close();
  const std::uint32_t entries = product->numEntries();
  product->close();

  SendToModule(kLoadDwgMsg);
  EXPECT_EQ(kxstGetObjectsRoot(db), objects);
  EXPECT_EQ(kxstGetStylesRoot(db), styles);
  EXPECT_EQ(kxstGetDocumentsRoot(db), documents);
  product = Product(db);
  EXPECT_EQ(product->numEntries(), entries);
  product->close();
  // The load that finds the "Styles" node unmarked marks it as normalised.
  EXPECT_EQ(ReadNode(styles).data, 1);
}

TEST_F(ModuleTest, DrawingWithoutVersionRecordLosesItsTrees) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  SendToModule(kLoadDwgMsg);
  const ZcDbObjectId objects = kxstGetObjectsRoot(db), styles = kxstGetStylesRoot(db);
  AddStyle<KxDbStationDataSet>(styles, L"Kept", L"Kept");
  {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, objects, ZcDb::kForWrite), Zcad::eOk);
    node->create(CString(L"Module root"), CString(L"root"));
    node->close();
  }
  ZcDbDictionary* product = Product(db);
  const auto entriesBefore = product->numEntries();
  ZcDbObjectId removed;
  ASSERT_EQ(product->remove(L"DRAWING_VERSION", removed), Zcad::eOk);
  product->close();

  SendToModule(kLoadDwgMsg);
  EXPECT_EQ(kxstDrawingVersion(zcDocManager->curDocument()), 41);
  // "Objects" and "Styles" are replaced by new empty nodes; "Documents" stays.
  const ZcDbObjectId newObjects = kxstGetObjectsRoot(db), newStyles = kxstGetStylesRoot(db);
  EXPECT_NE(newObjects, objects);
  EXPECT_NE(newStyles, styles);
  EXPECT_EQ(ReadNode(newObjects).count, 0);
  EXPECT_EQ(ReadNode(newStyles).count, 0);
  // A new "Styles" node is marked as normalised only at the next load.
  EXPECT_EQ(ReadNode(newStyles).data, 0);
  SendToModule(kLoadDwgMsg);
  EXPECT_EQ(ReadNode(newStyles).data, 1);
  product = Product(db);
  EXPECT_EQ(product->numEntries(), entriesBefore);
  product->close();
}

TEST_F(ModuleTest, OldStyleTreesAreReKeyedOnceAndForeignRootsReplaced) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  SendToModule(kLoadDwgMsg);
  const ZcDbObjectId styles = kxstGetStylesRoot(db);
  ZcDbObjectId nested;
  {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, styles, ZcDb::kForWrite), Zcad::eOk);
    nested = node->create(CString(L"Folder"), CString(L"F"));
    node->setData(0);  // as an old drawing left it
    node->close();
  }
  const ZcDbObjectId top = AddStyle<KxDbStationDataSet>(styles, L"old key", L"Station set");
  AddStyle<KxDbLabelSet>(nested, L"old nested", L"Labels");
  AddStyle<KxDbExpressionStorage>(nested, L"keeps its key", L"Expressions");
  SendToModule(kLoadDwgMsg);
  EXPECT_EQ(Keys(styles), (std::vector<std::wstring>{L"Folder", L"Station set"}));
  EXPECT_EQ(Keys(nested), (std::vector<std::wstring>{L"Labels", L"keeps its key"}));
  EXPECT_EQ(ReadNode(styles).data, 1);
  // Done once: a later rename of the object alone is not followed.
  {
    KxDbStationDataSet* set = nullptr;
    ASSERT_EQ(zcdbOpenObject(set, top, ZcDb::kForWrite), Zcad::eOk);
    set->ZcDbObject::setOwnerId(ZcDbObjectId::kNull);  // detach so the entry stays
    set->setName(CString(L"Renamed"));
    set->close();
  }
  SendToModule(kLoadDwgMsg);
  EXPECT_EQ(Keys(styles), (std::vector<std::wstring>{L"Folder", L"Station set"}));

  // A "Styles" entry of another class gives way to a new empty node.
  ZcDbDictionary* product = Product(db);
  auto* foreign = new ZcDbDictionary();
  ZcDbObjectId foreignId;
  ASSERT_EQ(product->setAt(L"Styles", foreign, foreignId), Zcad::eOk);
  foreign->close();
  product->close();
  SendToModule(kLoadDwgMsg);
  const ZcDbObjectId replaced = kxstGetStylesRoot(db);
  EXPECT_NE(replaced, foreignId);
  const Node n = ReadNode(replaced);
  EXPECT_EQ(n.caption, CString(L"Styles"));
  EXPECT_EQ(n.count, 0);
}

TEST_F(ModuleTest, LegacyReactorEntriesAreRemoved) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  ZcDbDictionary* product = Product(db, true);
  auto* reactors = new ZcDbDictionary();
  ZcDbObjectId reactorsId;
  ASSERT_EQ(product->setAt(L"Reactors", reactors, reactorsId), Zcad::eOk);
  for (const wchar_t* key : {L"Profile_Reactor", L"Profile_View_Reactor", L"Other"}) {
    auto* rec = new ZcDbXrecord();
    ZcDbObjectId id;
    reactors->setAt(key, rec, id);
    rec->close();
  }
  reactors->close();
  product->close();
  SendToModule(kLoadDwgMsg);
  ZcDbDictionary* kept = nullptr;
  ASSERT_EQ(zcdbOpenObject(kept, reactorsId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(kept->numEntries(), 1u);
  EXPECT_TRUE(kept->has(L"Other"));
  kept->close();
}

TEST_F(ModuleTest, SaveRewritesTheVersionOfValidDrawingsOnly) {
  struct Case {
    int stored;
    int afterSave;
  };
  for (const Case& c : {Case{30, 41}, Case{0, 41}, Case{1, 1}, Case{42, 42}, Case{-5, -5}}) {
    ZcDbDatabase* db = sttest::OpenDrawing()->database();
    SetVersion(db, c.stored);
    EXPECT_EQ(kxstIsDrawingValid(zcDocManager->curDocument()), c.afterSave == 41 ? 1 : 0) << c.stored;
    SendToModule(kSaveMsg);
    EXPECT_EQ(kxstDrawingVersion(zcDocManager->curDocument()), c.afterSave) << c.stored;
    sttest::CloseDrawings();
  }
  // Without the record nothing is written.
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  ZcDbDictionary* product = Product(db);
  ZcDbObjectId removed;
  ASSERT_EQ(product->remove(L"DRAWING_VERSION", removed), Zcad::eOk);
  product->close();
  EXPECT_EQ(kxstIsDrawingValid(zcDocManager->curDocument()), 0);
  SendToModule(kSaveMsg);
  EXPECT_EQ(kxstDrawingVersion(zcDocManager->curDocument()), -1);
}

TEST_F(ModuleTest, DrawingFilesKeepTheRootAndItsStyles) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  SendToModule(kLoadDwgMsg);
  AddStyle<KxDbStationDataSet>(kxstGetStylesRoot(db), L"Set", L"Set");
  const std::wstring path = sttest::TempFile("root.dwg");
  ASSERT_EQ(db->saveAs(path.c_str()), Zcad::eOk);
  std::string dxf;
  ASSERT_EQ(kxp::WriteDxfText(*db, dxf), Zcad::eOk);
  const ZcDbHandle stylesHandle = kxstGetStylesRoot(db).handle();
  sttest::CloseDrawings();

  auto loaded = std::make_unique<ZcDbDatabase>(false, true);
  ASSERT_EQ(loaded->readDwgFile(path.c_str()), Zcad::eOk);
  std::filesystem::remove(path);
  ZcDbDatabase* reread = sttest::OpenDatabase(std::move(loaded))->database();
  SendToModule(kLoadDwgMsg);  // finds what is there
  const ZcDbObjectId styles = kxstGetStylesRoot(reread);
  EXPECT_EQ(styles.handle(), stylesHandle);
  EXPECT_EQ(Keys(styles), std::vector<std::wstring>{L"Set"});
  EXPECT_EQ(kxstGetObjectName(ReadNode(styles).count == 1 ? [&] {
              KxDbTreeNode* node = nullptr;
              zcdbOpenObject(node, styles, ZcDb::kForRead);
              const ZcDbObjectId id = node->at(0);
              node->close();
              return id;
            }()
                                                           : ZcDbObjectId::kNull),
            CString(L"Set"));
  EXPECT_EQ(kxstDrawingVersion(zcDocManager->curDocument()), 41);

  // DXF carries the root objects as the host's objects: the tree nodes come
  // back as tree nodes under their keys.
  auto fromDxf = std::make_unique<ZcDbDatabase>(false, true);
  ASSERT_EQ(kxp::ReadDxfText(*fromDxf, dxf), Zcad::eOk);
  ZcDbDatabase* dxfDb = sttest::OpenDatabase(std::move(fromDxf))->database();
  for (const ZcDbObjectId& id : {kxstGetObjectsRoot(dxfDb), kxstGetStylesRoot(dxfDb), kxstGetDocumentsRoot(dxfDb)}) {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(obj->isA(), KxDbTreeNode::desc());
    obj->close();
  }
  EXPECT_EQ(kxstDrawingVersion(zcDocManager->curDocument()), 41);
}

TEST_F(ModuleTest, DrawingQueries) {
  ZcApDocument* doc = sttest::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  SendToModule(kLoadDwgMsg);
  // A database no document shows maps to the current document.
  ZcDbDatabase loose(true);
  EXPECT_EQ(kxstGetDocument(&loose), doc);
  EXPECT_EQ(kxstGetDocument(db), doc);
  EXPECT_TRUE(kxstGetStylesRoot(&loose).isNull());

  for (const auto& [version, valid] : {std::pair{0, 1}, {2, 1}, {41, 1}, {1, 0}, {42, 0}, {-5, 0}}) {
    SetVersion(db, version);
    EXPECT_EQ(kxstIsDrawingValid(doc), valid) << version;
  }

  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId layer0;
  ASSERT_EQ(layers->getAt(L"0", layer0), Zcad::eOk);
  layers->close();
  EXPECT_EQ(kxstGetLayerName(layer0), CString(L"0"));
  EXPECT_EQ(kxstGetObjectName(layer0), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
  EXPECT_EQ(kxstIsErasedFromProject(layer0), 0);
  EXPECT_EQ(kxstIsErasedFromProject(ZcDbObjectId::kNull), 1);
  EXPECT_EQ(kxstIsDrawingOnlyObject(ZcDbObjectId::kNull), 1);
  // An old-style id value is held as it is.
  EXPECT_EQ(kxstObjectIdFromOldId(layer0.stub()), layer0);
  EXPECT_TRUE(kxstObjectIdFromOldId(nullptr).isNull());

  // Expression storages: exact classes only.
  const ZcDbObjectId styles = kxstGetStylesRoot(db);
  const ZcDbObjectId storage = AddStyle<KxDbExpressionStorage>(styles, L"Expr", L"Expr");
  const ZcDbObjectId labelStyle = AddStyle<KxDbLabelStyle>(styles, L"Label", L"Label");
  {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, styles, ZcDb::kForWrite), Zcad::eOk);
    node->setExpressionStorageId(storage);
    node->close();
  }
  EXPECT_EQ(kxstGetExpressionStorageId(styles), storage);
  EXPECT_EQ(kxstGetExpressionStorageId(labelStyle), storage);
  EXPECT_EQ(kxstGetExpressionStorageId(storage), storage);
  EXPECT_TRUE(kxstGetExpressionStorageId(layer0).isNull());
  EXPECT_EQ(kxstGetObjectName(labelStyle), CString(L"Label"));

  EXPECT_DOUBLE_EQ(kxstOutputScaleSize(2.0, 500.0), 1000.0);
  EXPECT_DOUBLE_EQ(kxstOutputScale(db), 1.0);
  EXPECT_EQ(kxstUpdateDrawingOnRegenAll(db), 0);
}

// The four manager accessors hand out one object each, the managers that
// the rest of the module works with, and these answer from the drawing.
TEST_F(ModuleTest, ManagerAccessorsAnswerTheRealManagers) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  SendToModule(kLoadDwgMsg);

  EXPECT_EQ(kxstDocumentManager(), kxstDocumentManager());
  EXPECT_EQ(kxstDocumentManager(), &KxStDocumentManager::instance());
  EXPECT_EQ(kxstObjectDataManager(), kxstObjectDataManager());
  EXPECT_EQ(kxstObjectDataManager(), KxStObjectDataManager::instance());
  EXPECT_EQ(kxstSemanticDataManager(), kxstSemanticDataManager());
  EXPECT_EQ(kxstSemanticDataManager(), KxStSemanticDataManager::instance());
  EXPECT_EQ(kxstQuantityDataManager(), kxstQuantityDataManager());
  EXPECT_EQ(kxstQuantityDataManager(), KxStQuantityDataManager::instance());

  // The load built the document tree below "Documents".
  const ZcDbObjectId general = kxstDocumentManager()->rootModuleGeneral(db);
  ASSERT_FALSE(general.isNull());
  KxDbTreeNode* documents = nullptr;
  ASSERT_EQ(zcdbOpenObject(documents, kxstGetDocumentsRoot(db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(documents->at(CString(L"module_general_root")), general);
  documents->close();

  // The data roots hang under "Styles" -> "General", which the data modules
  // make: none before, found by each manager after.
  EXPECT_TRUE(kxstObjectDataManager()->objectDataRoot(db).isNull());
  EXPECT_TRUE(kxstSemanticDataManager()->semanticDataRoot(db).isNull());
  EXPECT_TRUE(kxstQuantityDataManager()->quantityDataRoot(db).isNull());
  ZcDbObjectId objectData, semantic, quantity;
  {
    KxDbTreeNode* styles = nullptr;
    ASSERT_EQ(zcdbOpenObject(styles, kxstGetStylesRoot(db), ZcDb::kForWrite), Zcad::eOk);
    const ZcDbObjectId generalData = styles->create(CString(L"General"), CString(L"General"));
    styles->close();
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, generalData, ZcDb::kForWrite), Zcad::eOk);
    objectData = node->create(CString(L"General_Object_Data"), CString(L"Object data"));
    semantic = node->create(CString(L"General_Semantic_Data"), CString(L"Semantic data"));
    quantity = node->create(CString(L"General_Quantity_Data"), CString(L"Quantity data"));
    node->close();
  }
  EXPECT_EQ(kxstObjectDataManager()->objectDataRoot(db), objectData);
  EXPECT_EQ(kxstSemanticDataManager()->semanticDataRoot(db), semantic);
  EXPECT_EQ(kxstQuantityDataManager()->quantityDataRoot(db), quantity);
}

// A drawing whose "ARDENTA" entry is an object of another kind: the load
// puts a new product dictionary in its place and builds the root there,
// instead of working in a dictionary that is not there (a crash).
TEST_F(ModuleTest, AProductKeyOfAnotherKindIsReplacedByADictionary) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  ZcDbObjectId old;
  nod->remove(L"ARDENTA", old);
  auto* rec = new ZcDbXrecord();
  ZcDbObjectId recId;
  ASSERT_EQ(nod->setAt(L"ARDENTA", rec, recId), Zcad::eOk);
  rec->close();
  nod->close();
  SendToModule(kLoadDwgMsg);
  ZcDbDictionary* product = Product(db);
  ASSERT_NE(product, nullptr);
  EXPECT_NE(product->objectId(), recId);
  EXPECT_TRUE(product->has(L"DRAWING_VERSION"));
  product->close();
  EXPECT_EQ(ReadNode(kxstGetStylesRoot(db)).caption, CString(L"Styles"));
}

// Unloading the module while a drawing that holds its database reactor is
// open: the reactor is taken off the drawing before it is deleted, so a later
// append to that drawing calls no deleted reactor (a crash).
TEST_F(ModuleTest, UnloadWithAnOpenDrawingDetachesTheReactor) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  SendToModule(kLoadDwgMsg);
  ASSERT_TRUE(zcrxUnloadModule(L"KxAppearance20.zrx", false));
  auto* rec = new ZcDbXrecord();
  ZcDbObjectId id;
  EXPECT_EQ(db->addZcDbObject(id, rec), Zcad::eOk);
  rec->close();
  ASSERT_TRUE(zcrxLoadModule(L"KxAppearance20.zrx", false, false));
}

// The drawing version is the integer of the record's first value, whatever
// the integer's width; a first value that holds no integer (a text or a real)
// gives no version rather than one made up of its bytes.
TEST_F(ModuleTest, DrawingVersionOfEachKindOfFirstValue) {
  ZcApDocument* doc = sttest::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  SendToModule(kLoadDwgMsg);
  struct Case {
    resbuf* chain;
    int version;
    int valid;
  } cases[] = {
      {zcutBuildList(90, 41, 0), 41, 1},
      {zcutBuildList(70, 41, 0), 41, 1},
      {zcutBuildList(70, 1, 90, 2, 0), 1, 0},  // the first value counts
      {zcutBuildList(40, 41.0, 0), -1, 0},     // its bytes would read as version 0
      {zcutBuildList(1, L"41", 0), -1, 0},
  };
  for (Case& c : cases) {
    ZcDbDictionary* product = Product(db, true);
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(product->getAt(L"DRAWING_VERSION", obj, ZcDb::kForWrite), Zcad::eOk);
    ZcDbXrecord* rec = ZcDbXrecord::cast(obj);
    ASSERT_NE(rec, nullptr);
    rec->setFromRbChain(c.chain);
    zcutRelRb(c.chain);
    rec->close();
    product->close();
    EXPECT_EQ(kxstDrawingVersion(doc), c.version) << c.version;
    EXPECT_EQ(kxstIsDrawingValid(doc), c.valid) << c.version;
  }
}

// Layer and text style names of ids that do not open as such records (a
// damaged drawing naming records that are gone or of another kind) are
// empty: stopping the host over data read from a file would end the session.
TEST_F(ModuleTest, NamesOfRecordsThatDoNotOpenAreEmpty) {
  ZcDbDatabase* db = sttest::OpenDrawing()->database();
  SendToModule(kLoadDwgMsg);
  const ZcDbObjectId layer0 = db->layerZero();
  const ZcDbObjectId standard = db->textstyle();
  ASSERT_EQ(kxstGetLayerName(layer0), CString(L"0"));
  ASSERT_FALSE(kxstGetTextStyleName(standard).IsEmpty());
  CString layerName(L"x"), styleName(L"x");
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { layerName = kxstGetLayerName(standard); }).has_value());
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { styleName = kxstGetTextStyleName(layer0); }).has_value());
  EXPECT_TRUE(layerName.IsEmpty());
  EXPECT_TRUE(styleName.IsEmpty());
}

}  // namespace
