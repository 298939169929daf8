// The built-in default styles of the module's trees in a new drawing, the
// routines that make them on request, and the upgrade of older trees
// (drawings made here with the trees of earlier versions).
#include "KxDbSettingsGeneral.h"
#include "KxDbSlope2dStyle.h"
#include "KxTcStyleManager.h"

#include "SitePlanTestSupport.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStDrawing.h>

#include <ap/DocManager.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using KxTc::StyleType;

// The manager keeps no state: any instance answers for the drawing given.
KxTcStyleManager& DsStyles() {
  static KxTcStyleManager manager;
  return manager;
}

// The manager's protected and default routines, reached the way the
// module's own code reaches them.
struct DsManager : KxTcStyleManager {
  using KxTcStyleManager::fixDatabaseOldStylesGeneral;
  using KxTcStyleManager::fixDatabaseOldStylesTopoplan;
};

std::vector<std::wstring> DsKeys(const ZcDbObjectId& nodeId) {
  std::vector<std::wstring> out;
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return out;
  CStringArray keys;
  node->getKeyArray(keys, 0);
  node->close();
  for (int i = 0; i < keys.GetSize(); ++i) out.emplace_back(keys[i].GetString());
  return out;
}

long DsData(const ZcDbObjectId& nodeId) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return -1;
  const long data = node->data();
  node->close();
  return data;
}

// Every entry id below a node, by key path: what a second run must keep.
void DsSnapshot(const ZcDbObjectId& nodeId, const std::wstring& path, std::map<std::wstring, ZcDbObjectId>& out) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return;
  CStringArray keys;
  node->getKeyArray(keys, 0);
  std::vector<std::pair<std::wstring, ZcDbObjectId>> children;
  for (int i = 0; i < keys.GetSize(); ++i) children.emplace_back(path + L"/" + keys[i].GetString(), node->at(keys[i]));
  out[path + L"#storage"] = node->expressionStorageId();
  node->close();
  for (const auto& [key, id] : children) {
    out[key] = id;
    if (id.objectClass() == KxDbTreeNode::desc()) DsSnapshot(id, key, out);
  }
}

int DsColumns(const ZcDbObjectId& styleId) {
  KxDbTableStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk) return -1;
  const int n = style->count();
  style->close();
  return n;
}

std::vector<std::wstring> DsTexts(const ZcDbObjectId& styleId) {
  std::vector<std::wstring> out;
  KxDbLabelStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk) return out;
  for (int i = 0; i < style->layout().count(); ++i)
    if (KxRsLabelEntityText* text = style->layout().at(i)->asText())
      out.emplace_back(text->contents().value().GetString());
  style->close();
  return out;
}

int DsVolumeExpressions(const ZcDbObjectId& storageId) {
  KxDbExpressionStorage* storage = nullptr;
  if (zcdbOpenObject(storage, storageId, ZcDb::kForRead) != Zcad::eOk) return -1;
  int n = 0;
  for (int i = 0; i < storage->count(); ++i)
    if (storage->at(i)->name().CompareNoCase(L"_Объем") == 0 || storage->at(i)->name().CompareNoCase(L"Объем") == 0)
      ++n;
  storage->close();
  return n;
}

class DefaultStyles : public tctest::ModuleFixture {};

TEST_F(DefaultStyles, NewDrawingHoldsEveryDefaultStyle) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  // Five slope styles: the standard one and four with slope types 0..3 in
  // the order of their names.
  EXPECT_EQ(DsKeys(DsStyles().styleRoot(KxTc::kStyleSlope2dStyles, db)).size(), 5u);
  const wchar_t* slopes[] = {L"Неукрепленный", L"Укрепленный", L"Проектный", L"Добычного уступа"};
  for (int i = 0; i < 4; ++i) {
    KxDbSlope2dStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, DsStyles().styleByName(KxTc::kStyleSlope2dStyles, CString(slopes[i]), db),
                             ZcDb::kForRead),
              Zcad::eOk);
    EXPECT_EQ(static_cast<int>(style->slopeType()), i) << i;
    EXPECT_EQ(style->typeString(), CString(L"Стиль 2D откоса"));
    EXPECT_EQ(style->createdName(), CString(L"ARDENTO"));
    style->close();
  }
  // Six label styles and ten table kinds (nine nodes: 48 has none), each a
  // stamped "Стандартный" with its kind's type string and columns.
  const struct {
    int type;
    int columns;  // -1: a label style
  } kinds[] = {{31, -1}, {32, -1}, {33, -1}, {34, -1}, {35, -1}, {36, -1}, {41, 6},  {42, 0},
               {43, 0},  {44, 0},  {45, 0},  {46, 6},  {47, 6},  {73, 12}, {74, 11}};
  for (const auto& k : kinds) {
    const auto type = static_cast<StyleType>(k.type);
    const ZcDbObjectId id = DsStyles().styleStandard(type, db);
    ASSERT_FALSE(id.isNull()) << k.type;
    KxDbStyleObject* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(style->typeString(), KxTcStyleManager().styleTypeString(type)) << k.type;
    EXPECT_EQ(style->createdName(), CString(L"ARDENTO")) << k.type;
    style->close();
    if (k.columns > 0) {
      EXPECT_EQ(DsColumns(id), k.columns) << k.type;
    }
    EXPECT_EQ(DsStyles().styleDefault(type, db), id) << k.type;
  }
  EXPECT_FALSE(DsStyles().styleStandard(KxTc::kStyleGeneralObjectMarker, db).isNull());
  EXPECT_FALSE(DsStyles().styleRoot(KxTc::kStyleGeneralSemanticDataRegistry, db).isNull());
  EXPECT_FALSE(DsStyles().styleRoot(KxTc::kStyleGeneralQuantityDataRegistry, db).isNull());
  EXPECT_EQ(DsKeys(DsStyles().styleRoot(KxTc::kStyleGeneralObjectData, db)),
            (std::vector<std::wstring>{L"Набор объектных данных"}));

  // The label texts read as the kinds ask.
  EXPECT_EQ(DsTexts(DsStyles().styleStandard(KxTc::kStyleGeneralLabelNote, db)),
            (std::vector<std::wstring>{L"Заметка"}));
  const auto curve = DsTexts(DsStyles().styleStandard(KxTc::kStyleGeneralLabelCurve, db));
  ASSERT_EQ(curve.size(), 2u);
  EXPECT_EQ(curve[0].rfind(L"Y-", 0), 0u);
  EXPECT_NE(curve[0].find(L" P-"), std::wstring::npos);
  EXPECT_EQ(curve[1].rfind(L"K-", 0), 0u);
  const auto so = DsTexts(DsStyles().styleStandard(KxTc::kStyleGeneralLabelSO, db));
  ASSERT_EQ(so.size(), 1u);
  EXPECT_EQ(so[0].rfind(L"ПИКЕТ: ", 0), 0u);
  EXPECT_NE(so[0].find(L"\nСМЕЩЕНИЕ: "), std::wstring::npos);
  // The point-on label has its tick line before its text.
  KxDbLabelStyle* pointOn = nullptr;
  ASSERT_EQ(zcdbOpenObject(pointOn, DsStyles().styleStandard(KxTc::kStyleGeneralLabelPointOn, db), ZcDb::kForRead),
            Zcad::eOk);
  ASSERT_EQ(pointOn->layout().count(), 2);
  EXPECT_NE(pointOn->layout().at(0)->asLine(), nullptr);
  EXPECT_EQ(pointOn->layout().allowCurvedText(), 1);
  pointOn->close();
}

// A slope style keeps its owner over a record's round trip (the tree node
// that holds it), and damaged records are read with a status.
TEST_F(DefaultStyles, SlopeStyleRecordKeepsItsOwnerAndFailsCleanly) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId id = DsStyles().styleByName(KxTc::kStyleSlope2dStyles, CString(L"Проектный"), db);
  KxDbSlope2dStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId owner = style->ownerId();
  EXPECT_EQ(owner, DsStyles().styleRoot(KxTc::kStyleSlope2dStyles, db));
  const auto good = tctest::Filed(*style, db);
  style->close();

  KxDbSlope2dStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(back.ownerId(), owner);
  EXPECT_EQ(back.slopeType(), KxDbSlope2d::kDesign);
  EXPECT_EQ(tctest::Filed(back, db), good);

  const auto counts = tctest::Mutate(good, 400, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbSlope2dStyle probe;
    return kxp::testing::readBytesInto(probe, bytes, ZcDb::kCopyFiler, db);
  });
  EXPECT_GT(counts.second, 0);
}

TEST_F(DefaultStyles, RoutinesMakeOnlyWhatIsMissing) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  KxTcStyleManager& m = DsStyles();
  // Two more line-object styles leave one volume expression in the node.
  const ZcDbObjectId a = m.createDefault(KxTc::kStyleGeneralTableEntityLine, CString(L"Первый"), db);
  const ZcDbObjectId b = m.createDefault(KxTc::kStyleGeneralTableEntityLine, CString(L"Второй"), db);
  EXPECT_FALSE(a.isNull());
  EXPECT_FALSE(b.isNull());
  EXPECT_NE(a, b);
  EXPECT_EQ(DsKeys(m.styleRoot(KxTc::kStyleGeneralTableEntityLine, db)).size(), 3u);
  EXPECT_EQ(DsVolumeExpressions(m.styleExpressionStorage(KxTc::kStyleGeneralTableEntityLine, db)), 1);
  EXPECT_EQ(DsVolumeExpressions(m.styleExpressionStorage(KxTc::kStyleGeneralTableEntityArea, db)), 1);
  EXPECT_EQ(DsVolumeExpressions(m.styleExpressionStorage(KxTc::kStyleGeneralTableEntityPoint, db)), 0);

  // A taken name: null, and the node keeps its storage.
  const ZcDbObjectId storage = m.styleExpressionStorage(KxTc::kStyleGeneralLabelCurve, db);
  EXPECT_FALSE(storage.isNull());
  EXPECT_TRUE(m.createDefaultGeneralLabelStyleCurve(CString(L"Стандартный"), db).isNull());
  EXPECT_TRUE(m.createDefault(KxTc::kStyleGeneralTableEntityPoint, CString(L"стандартный"), db).isNull());
  EXPECT_EQ(m.styleExpressionStorage(KxTc::kStyleGeneralLabelCurve, db), storage);
  // An existing additional slope style is never replaced.
  const ZcDbObjectId design = m.styleByName(KxTc::kStyleSlope2dStyles, CString(L"Проектный"), db);
  m.createAdditionalSlope2dObjectStyles(db);
  EXPECT_EQ(m.styleByName(KxTc::kStyleSlope2dStyles, CString(L"Проектный"), db), design);
  EXPECT_EQ(DsKeys(m.styleRoot(KxTc::kStyleSlope2dStyles, db)).size(), 5u);
  // A slope style asked for by name is one plain style with the class's
  // defaults, whatever the name; a taken name makes nothing.
  EXPECT_TRUE(m.createDefault(KxTc::kStyleSlope2dStyles, CString(L"Проектный"), db).isNull());
  const ZcDbObjectId mine = m.createDefault(KxTc::kStyleSlope2dStyles, CString(L"Мой откос"), db);
  KxDbSlope2dStyle* mineStyle = nullptr;
  ASSERT_EQ(zcdbOpenObject(mineStyle, mine, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(mineStyle->slopeType(), KxDbSlope2dStyle().slopeType());
  EXPECT_EQ(mineStyle->typeString(), CString(L"Стиль 2D откоса"));
  mineStyle->close();
  EXPECT_EQ(DsKeys(m.styleRoot(KxTc::kStyleSlope2dStyles, db)).size(), 6u);

  // Loose styles: typed and stamped, null for types without one.
  std::unique_ptr<KxDbTableStyle> intersection(
      KxTcStyleManager::createDefaultTableStyle(KxTc::kStyleGeneralTableIntersection, CString(L"X")));
  ASSERT_NE(intersection, nullptr);
  EXPECT_EQ(intersection->count(), 0);
  EXPECT_EQ(intersection->createdName(), CString(L"ARDENTO"));
  EXPECT_EQ(KxTcStyleManager::createDefaultTableStyle(KxTc::kStyleGeneralLabelSO, CString(L"X")), nullptr);
  EXPECT_EQ(KxTcStyleManager::createDefaultLabelStyle(KxTc::kStyleGeneralTableEntityPoint, CString(L"X")), nullptr);
  std::unique_ptr<KxDbLabelStyle> two(
      KxTcStyleManager::createDefaultLabelStyle(KxTc::kStyleGeneralLabelTwoPoints, CString(L"X")));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->layout().useScale().value(), 1);
  EXPECT_EQ(two->layout().count(), 2);
  std::unique_ptr<KxDbTableStyle> segments(
      KxTcStyleManager::createDefaultTableStyle(KxTc::kStyleGeneralTableSegment, CString(L"S")));
  ASSERT_EQ(segments->arrayMultiContentName().GetSize(), 2);
  EXPECT_EQ(segments->arrayMultiContentName()[1], CString(L"Кривая"));
  // The radius has no straight content.
  EXPECT_TRUE(segments->at(3)->arrayMultiContentValue()[0].IsEmpty());
  EXPECT_FALSE(segments->at(3)->arrayMultiContentValue()[1].IsEmpty());
  std::unique_ptr<KxDbTableStyle> points(
      KxTcStyleManager::createDefaultTableStyle(KxTc::kStyleGeneralTablePointOn, CString(L"P")));
  EXPECT_EQ(points->count(), 6);
  EXPECT_EQ(points->at(1)->headerText(), CString(L"Расстояние"));
}

// --- old trees ---

ZcDbObjectId DsNode(const ZcDbObjectId& parentId, const wchar_t* key, const wchar_t* caption, long data = 0) {
  KxDbTreeNode* parent = nullptr;
  EXPECT_EQ(zcdbOpenObject(parent, parentId, ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId id = parent->create(CString(key), CString(caption), data, 1, -1);
  parent->close();
  return id;
}

ZcDbObjectId DsEnterStyle(const ZcDbObjectId& nodeId, const wchar_t* name, KxDbStyleObject* style, ZcDbDatabase* db) {
  style->setName(CString(name));
  ZcDbObjectId id;
  EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
  style->close();
  KxDbTreeNode* node = nullptr;
  EXPECT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForWrite), Zcad::eOk);
  node->setAt(CString(name), id, true);
  node->close();
  return id;
}

// A drawing with trees of an earlier version: "General" at `version` with
// what that version held (no settings), "Topoplan" at version 0 with a
// standard slope style and a user's "Проектный"; an optional own standard
// point table style stands for a user's edit.
struct OldDrawing {
  std::unique_ptr<ZcDbDatabase> db = std::make_unique<ZcDbDatabase>(true);
  ZcDbObjectId ownPointStyle;
  ZcDbObjectId ownDesignSlope;
};

// The drawing being repaired is the working one while it lives, as it is
// whenever the module repairs a drawing: new settings look their default
// styles up there.
struct WorkingDrawing {
  explicit WorkingDrawing(ZcDbDatabase* db) : previous(zcdbHostApplicationServices()->workingDatabase()) {
    zcdbHostApplicationServices()->setWorkingDatabase(db);
  }
  ~WorkingDrawing() { zcdbHostApplicationServices()->setWorkingDatabase(previous); }
  ZcDbDatabase* previous;
};

OldDrawing MakeOldDrawing(long version, bool ownPointStyle) {
  OldDrawing d;
  ZcDbDatabase* db = d.db.get();
  // The product's version record and "Styles" root, as the styles module
  // of that release made them (a drawing without the record loses its trees).
  const ZcDbObjectId product = tctest::SubDictionary(db->namedObjectsDictionaryId(), L"ARDENTA");
  auto* versionRecord = new ZcDbXrecord();
  resbuf* chain = zcutBuildList(90, 30, 0);
  versionRecord->setFromRbChain(chain);
  zcutRelRb(chain);
  tctest::AddEntry(product, L"DRAWING_VERSION", versionRecord);
  tctest::AddEntry(product, L"Styles", new KxDbTreeNode(CString(L"Styles"), 0));
  const ZcDbObjectId styles = kxstGetStylesRoot(db);
  const ZcDbObjectId general = DsNode(styles, L"General", L"ОБЩЕЕ", version);
  const ZcDbObjectId objects = DsNode(general, L"General_Object_Styles", L"Мультицелевые стили");
  DsNode(objects, L"General_Object_Marker", L"Стили маркера");
  const ZcDbObjectId labels = DsNode(general, L"General_Label_Styles", L"Стили общих подписей");
  for (const wchar_t* key : {L"General_Label_Note", L"General_Label_Two_Points", L"General_Label_Tangent",
                             L"General_Label_Curve", L"General_Label_SO", L"General_Label_Point_On"})
    DsNode(labels, key, key);
  if (version >= 1 || ownPointStyle) {
    const ZcDbObjectId tables = DsNode(general, L"General_Table_Styles", L"Стили общих ведомостей");
    const ZcDbObjectId point = DsNode(tables, L"General_Table_Entity_Point", L"Точечные объекты");
    if (ownPointStyle) d.ownPointStyle = DsEnterStyle(point, L"Стандартный", new KxDbTableStyle(), db);
    if (version >= 1)
      for (const wchar_t* key : {L"General_Table_Entity_Line", L"General_Table_Entity_Area",
                                 L"General_Table_Entity_Summary", L"General_Table_Layer_Summary",
                                 L"General_Table_Segment", L"General_Table_Point_On"})
        if (version >= 2 || std::wstring(key) != L"General_Table_Layer_Summary") DsNode(tables, key, key);
  }
  const ZcDbObjectId topoplan = DsNode(styles, L"Topoplan", L"Топоплан", 0);
  const ZcDbObjectId slopeRoot = DsNode(topoplan, L"Slope2d_Root", L"2D откосы");
  const ZcDbObjectId slopes = DsNode(slopeRoot, L"Slope2d_Styles", L"Стили 2D откосов");
  DsEnterStyle(slopes, L"Стандартный", new KxDbSlope2dStyle(), db);
  auto* design = new KxDbSlope2dStyle();
  design->setSlopeType(KxDbSlope2d::kMiningBench);
  d.ownDesignSlope = DsEnterStyle(slopes, L"Проектный", design, db);
  return d;
}

TEST_F(DefaultStyles, OldTreesOpenUpgradedAndASecondRunChangesNothing) {
  OldDrawing old = MakeOldDrawing(0, true);
  const ZcDbObjectId ownPoint = old.ownPointStyle;
  const ZcDbObjectId ownDesign = old.ownDesignSlope;
  ZcDbDatabase* db = tctest::OpenDrawing(std::move(old.db))->database();
  KxTcStyleManager& m = DsStyles();

  EXPECT_EQ(DsData(m.rootGeneral(db)), 3);
  EXPECT_EQ(DsData(m.rootTopoplan(db)), 1);
  EXPECT_EQ(DsKeys(m.styleRoot(KxTc::kStyleGeneralTableStyles, db)),
            (std::vector<std::wstring>{L"General_Table_Entity_Point", L"General_Table_Entity_Line",
                                       L"General_Table_Entity_Area", L"General_Table_Entity_Summary",
                                       L"General_Table_QTO_Detailed", L"General_Table_QTO_Summary",
                                       L"General_Table_Layer_Summary", L"General_Table_Segment",
                                       L"General_Table_Point_On"}));
  // The user's point style stays; every other kind gets its standard style.
  EXPECT_EQ(m.styleStandard(KxTc::kStyleGeneralTableEntityPoint, db), ownPoint);
  EXPECT_EQ(DsColumns(ownPoint), 0);
  for (int type : {42, 43, 44, 45, 46, 47, 73, 74})
    EXPECT_FALSE(m.styleStandard(static_cast<StyleType>(type), db).isNull()) << type;
  EXPECT_EQ(DsVolumeExpressions(m.styleExpressionStorage(KxTc::kStyleGeneralTableEntityArea, db)), 1);
  EXPECT_FALSE(m.styleExpressionStorage(KxTc::kStyleGeneralTableQTODetailed, db).isNull());
  EXPECT_FALSE(m.styleRoot(KxTc::kStyleGeneralSemanticDataRegistry, db).isNull());
  EXPECT_FALSE(m.styleRoot(KxTc::kStyleGeneralSemanticDataGroup, db).isNull());
  EXPECT_FALSE(m.styleRoot(KxTc::kStyleGeneralQuantityDataRegistry, db).isNull());
  EXPECT_FALSE(m.styleRoot(KxTc::kStyleGeneralQuantityDataGroup, db).isNull());
  EXPECT_FALSE(m.settingsGeneral(db).isNull());
  EXPECT_FALSE(m.settingsTopoplan(db).isNull());
  // The settings name the standard styles the upgraded tree holds.
  EXPECT_EQ(m.styleDefault(KxTc::kStyleGeneralTableQTOSummary, db),
            m.styleStandard(KxTc::kStyleGeneralTableQTOSummary, db));

  // The topographic-plan tree: its caption, the missing slope styles, the
  // user's "Проектный" unchanged.
  KxDbTreeNode* topo = nullptr;
  ASSERT_EQ(zcdbOpenObject(topo, m.rootTopoplan(db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(topo->caption(), CString(L"ТОПОПЛАН"));
  topo->close();
  EXPECT_EQ(DsKeys(m.styleRoot(KxTc::kStyleSlope2dStyles, db)).size(), 5u);
  EXPECT_EQ(m.styleByName(KxTc::kStyleSlope2dStyles, CString(L"Проектный"), db), ownDesign);
  KxDbSlope2dStyle* design = nullptr;
  ASSERT_EQ(zcdbOpenObject(design, ownDesign, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(design->slopeType(), KxDbSlope2d::kMiningBench);
  design->close();

  // A second run (the next load) keeps every entry and storage.
  std::map<std::wstring, ZcDbObjectId> before;
  std::map<std::wstring, ZcDbObjectId> after;
  DsSnapshot(kxstGetStylesRoot(db), L"", before);
  EXPECT_EQ(m.createDatabase(db), 1);
  DsSnapshot(kxstGetStylesRoot(db), L"", after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(DsData(m.rootGeneral(db)), 3);
}

TEST_F(DefaultStyles, EachOlderVersionGainsWhatItLacked) {
  // Version 1 lacks the layer summary and the quantity branch; version 2
  // only the latter. Neither has settings yet.
  const std::vector<std::wstring> tables = {
      L"General_Table_Entity_Point",   L"General_Table_Entity_Line", L"General_Table_Entity_Area",
      L"General_Table_Entity_Summary", L"General_Table_QTO_Detailed", L"General_Table_QTO_Summary",
      L"General_Table_Layer_Summary",  L"General_Table_Segment",     L"General_Table_Point_On"};
  const struct {
    long version;
  } cases[] = {{1}, {2}};
  for (const auto& c : cases) {
    OldDrawing old = MakeOldDrawing(c.version, false);
    ZcDbDatabase* db = old.db.get();
    const WorkingDrawing working(db);
    DsManager m;
    EXPECT_EQ(m.fixDatabaseOldStylesGeneral(db, m.rootGeneral(db)), 1) << c.version;
    EXPECT_EQ(DsKeys(m.styleRoot(KxTc::kStyleGeneralTableStyles, db)), tables) << c.version;
    EXPECT_FALSE(m.settingsGeneral(db).isNull()) << c.version;
    EXPECT_FALSE(m.styleRoot(KxTc::kStyleGeneralQuantityDataGroup, db).isNull()) << c.version;
    EXPECT_EQ(DsData(m.rootGeneral(db)), 3) << c.version;
    // A version-1 tree had its semantic branch; none is added here.
    EXPECT_TRUE(m.styleRoot(KxTc::kStyleGeneralSemanticData, db).isNull()) << c.version;
    EXPECT_EQ(m.fixDatabaseOldStylesTopoplan(db, m.rootTopoplan(db)), 1);
    EXPECT_EQ(DsData(m.rootTopoplan(db)), 1);
  }
  EXPECT_EQ(DsManager().fixDatabaseOldStylesGeneral(nullptr, ZcDbObjectId::kNull), 0);
}

// A table node held open elsewhere stops the repair of a version-0 tree
// after its first step: the version stays 0 and nothing after that step is
// made (no table styles, semantic branch or settings). The next run, with
// the node free, finishes the tree from where it stopped.
TEST_F(DefaultStyles, ARepairStoppedAtANodeThatCannotOpenIsFinishedByTheNextRun) {
  OldDrawing old = MakeOldDrawing(0, true);
  ZcDbDatabase* db = old.db.get();
  const WorkingDrawing working(db);
  DsManager m;
  const ZcDbObjectId tablesId = m.styleRoot(KxTc::kStyleGeneralTableStyles, db);
  KxDbTreeNode* held = nullptr;
  ASSERT_EQ(zcdbOpenObject(held, tablesId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(m.fixDatabaseOldStylesGeneral(db, m.rootGeneral(db)), 0);
  held->close();
  EXPECT_EQ(DsData(m.rootGeneral(db)), 0);
  EXPECT_EQ(DsKeys(tablesId), (std::vector<std::wstring>{L"General_Table_Entity_Point"}));
  EXPECT_TRUE(m.styleRoot(KxTc::kStyleGeneralSemanticData, db).isNull());
  EXPECT_TRUE(m.settingsGeneral(db).isNull());

  EXPECT_EQ(m.fixDatabaseOldStylesGeneral(db, m.rootGeneral(db)), 1);
  EXPECT_EQ(DsData(m.rootGeneral(db)), 3);
  EXPECT_EQ(DsKeys(tablesId),
            (std::vector<std::wstring>{L"General_Table_Entity_Point", L"General_Table_Entity_Line",
                                       L"General_Table_Entity_Area", L"General_Table_Entity_Summary",
                                       L"General_Table_QTO_Detailed", L"General_Table_QTO_Summary",
                                       L"General_Table_Layer_Summary", L"General_Table_Segment",
                                       L"General_Table_Point_On"}));
  EXPECT_EQ(m.styleStandard(KxTc::kStyleGeneralTableEntityPoint, db), old.ownPointStyle);
  EXPECT_FALSE(m.styleStandard(KxTc::kStyleGeneralTableSegment, db).isNull());
  EXPECT_FALSE(m.styleRoot(KxTc::kStyleGeneralSemanticDataGroup, db).isNull());
  EXPECT_FALSE(m.settingsGeneral(db).isNull());
}

}  // namespace

namespace {

// The registries and the property set belong to the drawing whose tree is
// built: made in the working drawing, another drawing's tree would lack them.
TEST_F(DefaultStyles, TreeOfADrawingOtherThanTheWorkingOneHoldsItsOwnRegistries) {
  ZcApDocument* otherDoc = tctest::OpenDrawing();
  ZcDbDatabase* other = otherDoc->database();
  ZcDbDatabase* working = tctest::OpenDrawing()->database();
  ASSERT_NE(other, working);
  ASSERT_EQ(zcdbHostApplicationServices()->workingDatabase(), working);
  // The other drawing loses its general tree and has it built anew.
  ASSERT_EQ(zcDocManager->lockDocument(otherDoc, ZcAp::kWrite), Zcad::eOk);
  KxDbTreeNode* styles = nullptr;
  ASSERT_EQ(zcdbOpenObject(styles, kxstGetStylesRoot(other), ZcDb::kForWrite), Zcad::eOk);
  styles->remove(CString(KxTcStyleManager::kNodeKey_General_Root));
  styles->close();
  ASSERT_TRUE(DsStyles().rootGeneral(other).isNull());
  ASSERT_EQ(DsStyles().createDatabaseGeneral(other), 1);
  zcDocManager->unlockDocument(otherDoc);
  for (StyleType type : {KxTc::kStyleGeneralSemanticDataRegistry, KxTc::kStyleGeneralQuantityDataRegistry}) {
    const ZcDbObjectId own = DsStyles().styleRoot(type, other);
    ASSERT_FALSE(own.isNull()) << type;
    EXPECT_EQ(own.database(), other) << type;
    EXPECT_NE(own, DsStyles().styleRoot(type, working)) << type;
  }
  EXPECT_EQ(DsKeys(DsStyles().styleRoot(KxTc::kStyleGeneralObjectData, other)),
            (std::vector<std::wstring>{L"Набор объектных данных"}));
}

}  // namespace
