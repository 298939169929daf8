// The document tree of schedule tables: the nodes a new drawing gets, the
// upgrade of older trees, look-ups by document type, and the schedules
// filed in it by the database reactor and removed again when erased.
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDocumentManager.h>
#include <appearance/KxStDrawing.h>

#include <ed/EntityUpdate.h>

#include "TableTestSupport.h"
#include "AppearanceTestSupport.h"

#include <rx/Abort.h>
#include <rx/ZcRxClass.h>

#include <set>
#include <string>

namespace documenttest {

using tabletest::LineSchedule;

// A schedule of the alignment entity kind, found by its DXF name.
class AlignmentEntityTable : public LineSchedule {
public:
  ZCRX_DECLARE_MEMBERS(AlignmentEntityTable);
  AlignmentEntityTable() : LineSchedule(KxSt::kAlignmentTableEntity) {}
};
ZCRX_DXF_DEFINE_MEMBERS(AlignmentEntityTable, L"KxDbTableData", 33, 4, 0, L"KXDBTABLEDATAALIGNMENTENTITY",
                        L"test alignment entity table")

class DocumentManagerTest : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    sttest::SendToModule(kLoadDwgMsg);  // creates the tree, attaches the reactor
    kxp::ResetEntityDisplay();
    AlignmentEntityTable::rxInit();
    zcrxBuildClassHierarchy();
  }
  void TearDown() override {
    // The display keeps the ids it showed: they must not outlive the drawing.
    kxp::ResetEntityDisplay();
    sttest::CloseDrawings();
    if (ZcRxClass* cls = AlignmentEntityTable::desc(); cls != nullptr) deleteZcRxClass(cls);
    sttest::DrawingFixture::TearDown();
  }

  KxStDocumentManager& manager() { return KxStDocumentManager::instance(); }

  // Every tree node below `id` (at any depth), with its code as the manager
  // tells it.
  void Walk(const ZcDbObjectId& id, std::multiset<int>& codes) {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, id, ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectIdArray children;
    node->getObjectArray(children);
    node->close();
    for (const ZcDbObjectId& child : children) {
      ZcDbObject* obj = nullptr;
      if (zcdbOpenObject(obj, child, ZcDb::kForRead) != Zcad::eOk) continue;
      const bool isNode = obj->isA() == KxDbTreeNode::desc();
      obj->close();
      if (!isNode) continue;
      codes.insert(manager().documentType(child));
      Walk(child, codes);
    }
  }

  std::multiset<int> Codes() {
    std::multiset<int> codes;
    Walk(kxstGetDocumentsRoot(db), codes);
    return codes;
  }

  long Data(const ZcDbObjectId& id) {
    KxDbTreeNode* node = nullptr;
    EXPECT_EQ(zcdbOpenObject(node, id, ZcDb::kForRead), Zcad::eOk);
    const long data = node != nullptr ? node->data() : -1;
    if (node != nullptr) node->close();
    return data;
  }
  void SetData(const ZcDbObjectId& id, long data) {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, id, ZcDb::kForWrite), Zcad::eOk);
    node->setData(data);
    node->close();
  }
  void RemoveEntry(const ZcDbObjectId& parent, const wchar_t* key) {
    KxDbTreeNode* node = nullptr;
    ASSERT_EQ(zcdbOpenObject(node, parent, ZcDb::kForWrite), Zcad::eOk);
    const ZcDbObjectId child = node->at(CString(key));
    node->close();
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, child, ZcDb::kForWrite), Zcad::eOk);
    obj->erase();  // an owned child node leaves its parent with it
    obj->close();
  }
  CStringArray Keys(KxSt::DocumentType type) {
    CStringArray keys;
    KxDbTreeNode* node = nullptr;
    EXPECT_EQ(zcdbOpenObject(node, manager().root(type, db), ZcDb::kForRead), Zcad::eOk);
    if (node != nullptr) {
      node->getKeyArray(keys);
      node->close();
    }
    return keys;
  }

  ZcDbObjectId AddSchedule(const wchar_t* name, KxSt::DocumentType type = KxSt::kCommonTableEntityLine) {
    auto* schedule = new LineSchedule(type);
    schedule->setName(CString(name));
    return kxp::testing::AppendToModelSpace(db, schedule);
  }
};

// Every code of the tree but the intersection table, which is never made.
const std::multiset<int> kAllCodes = {100, 110, 111, 112, 113, 114, 115, 116, 120, 121, 122, 123,
                                      130, 131, 132, 133, 300, 310, 311, 312, 313, 314, 500, 510,
                                      511, 512, 513, 514, 515, 520, 521, 522, 523, 524};

TEST_F(DocumentManagerTest, NewDrawingGetsThe34NodesAndTreeVersions) {
  ASSERT_EQ(kAllCodes.size(), 34u);
  EXPECT_EQ(kxstDocumentManager(), &manager());
  EXPECT_EQ(Codes(), kAllCodes);
  EXPECT_EQ(Data(manager().rootModuleGeneral(db)), 3);
  EXPECT_EQ(Data(manager().rootModuleCivil(db)), 1);
  EXPECT_EQ(Data(manager().rootModuleAlignment(db)), 1);
  EXPECT_TRUE(manager().root(KxSt::kCurveEntityTableIntersection, db).isNull());
  EXPECT_TRUE(manager().root(static_cast<KxSt::DocumentType>(999), db).isNull());

  // Each node has the key, caption and sort flag of its row.
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, manager().root(KxSt::kAlignmentTablePI, db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(node->key(), CString(L"Alignment_Table_PI"));
  EXPECT_EQ(node->caption(), CString(L"Углы поворота"));
  EXPECT_EQ(node->needSort(), 1);
  node->close();
  ASSERT_EQ(zcdbOpenObject(node, manager().root(KxSt::kQuantityTakeoffTableDetailed, db), ZcDb::kForRead),
            Zcad::eOk);
  EXPECT_EQ(node->key(), CString(KxStDocumentManager::kNodeKey_QuantityTakeoff_Table_Detailed));
  EXPECT_EQ(node->caption(), CString(L"Детальная по объектам"));
  node->close();
  ASSERT_EQ(zcdbOpenObject(node, manager().rootProfile(db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(node->caption(), CString(L"Профиль"));
  EXPECT_EQ(node->needSort(), 0);
  node->close();

  // Running the creation again changes nothing.
  EXPECT_EQ(manager().createDatabase(db), 1);
  EXPECT_EQ(Codes(), kAllCodes);
}

TEST_F(DocumentManagerTest, OlderGeneralBranchesAreUpgraded) {
  const ZcDbObjectId general = manager().rootModuleGeneral(db);
  const std::multiset<int> quantity = {130, 131, 132, 133};
  auto without = [](std::multiset<int> codes, std::initializer_list<int> gone) {
    for (int code : gone) codes.erase(code);
    return codes;
  };

  // Tree version 1: no layer summary and no quantity branch.
  RemoveEntry(manager().root(KxSt::kCommonTables, db), L"Common_Table_LayerSummary");
  RemoveEntry(general, L"QuantityTakeoff_Root");
  SetData(general, 1);
  ASSERT_EQ(Codes(), without(kAllCodes, {116, 130, 131, 132, 133}));
  EXPECT_EQ(manager().createModuleGeneral(db), 1);
  EXPECT_EQ(Codes(), kAllCodes);
  EXPECT_EQ(Data(general), 3);

  // Tree version 2 gains the quantity branch only.
  RemoveEntry(manager().root(KxSt::kCommonTables, db), L"Common_Table_LayerSummary");
  RemoveEntry(general, L"QuantityTakeoff_Root");
  SetData(general, 2);
  EXPECT_EQ(manager().createModuleGeneral(db), 1);
  EXPECT_EQ(Codes(), without(kAllCodes, {116}));
  EXPECT_EQ(Data(general), 3);

  // Civil and alignment branches only have their versions rewritten.
  SetData(manager().rootModuleCivil(db), 0);
  EXPECT_EQ(manager().createModuleCivil(db), 1);
  EXPECT_EQ(Data(manager().rootModuleCivil(db)), 1);
  EXPECT_EQ(Codes(), without(kAllCodes, {116}));
}

TEST_F(DocumentManagerTest, DrawingWithoutTheTree) {
  ZcDbDatabase other(true);  // never loaded: no product dictionary
  EXPECT_TRUE(manager().rootModuleGeneral(&other).isNull());
  EXPECT_TRUE(manager().root(KxSt::kProfileTableEntity, &other).isNull());
  EXPECT_EQ(manager().createModuleGeneral(&other), 0);
  ZcDbObjectIdArray ids;
  EXPECT_EQ(manager().getDocumentArray(KxSt::kCommonTableEntityLine, ids, &other), 0);
  EXPECT_EQ(manager().isNameExist(KxSt::kCommonTableEntityLine, CString(L"A"), &other), 0);
  EXPECT_EQ(manager().nextName(KxSt::kCommonTableEntityLine, CString(L"A"), &other), CString(L"A (1)"));
}

// A damaged tree whose branch entry names an object of another kind has no
// nodes below that branch: look-ups, filing, erasing and redrawing schedules
// of those kinds go on without stopping the host.
TEST_F(DocumentManagerTest, BranchOfAnotherKindHoldsNoNodes) {
  const ZcDbObjectId branch = manager().root(KxSt::kCommonTables, db);
  ASSERT_FALSE(manager().root(KxSt::kCommonTableEntityLine, db).isNull());
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, branch, ZcDb::kForRead), Zcad::eOk);
  const CString key = node->key();
  const ZcDbObjectId parentId = node->ownerId();
  node->close();
  const ZcDbObjectId line = tabletest::AddLine(db, 1.0, L"0");
  ASSERT_EQ(zcdbOpenObject(node, parentId, ZcDb::kForWrite), Zcad::eOk);
  node->remove(key);
  node->setAtReference(key, line);
  const ZcDbObjectId held = node->at(key);
  node->close();
  ASSERT_EQ(held, line);

  const auto saved = kxp::SetAbortHook([](const CString& m) { throw kxp::AbortCalled(m); });
  ZcDbObjectId below;
  EXPECT_NO_THROW(below = manager().root(KxSt::kCommonTableEntityLine, db));
  ZcDbObjectId schedule;
  EXPECT_NO_THROW(schedule = AddSchedule(L"Трубы"));
  EXPECT_NO_THROW(manager().updateDocuments(KxSt::kCommonTableEntityLine, db));
  KxDbTableData* table = nullptr;
  ASSERT_EQ(zcdbOpenObject(table, schedule, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_NO_THROW(EXPECT_EQ(table->erase(), Zcad::eOk));
  table->close();
  kxp::SetAbortHook(saved);
  EXPECT_TRUE(below.isNull());
  ZcDbObjectIdArray ids;
  EXPECT_EQ(manager().getDocumentArray(KxSt::kCommonTableEntityLine, ids, db), 0);
}

TEST_F(DocumentManagerTest, DocumentTypeOfNodesAndSchedules) {
  EXPECT_EQ(manager().documentType(manager().root(KxSt::kCommonTables, db)), KxSt::kCommonTables);
  // A node whose key differs only in case from a known key is no document node.
  KxDbTreeNode* objects = nullptr;
  ASSERT_EQ(zcdbOpenObject(objects, kxstGetObjectsRoot(db), ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId lower = objects->create(CString(L"common_tables"), CString(L"x"));
  objects->close();
  EXPECT_EQ(manager().documentType(lower), KxSt::kDocumentNone);
  EXPECT_EQ(manager().documentType(AddSchedule(L"Линии", KxSt::kAlignmentTableSegment)),
            KxSt::kAlignmentTableSegment);
  EXPECT_EQ(manager().documentType(ZcDbObjectId::kNull), KxSt::kDocumentNone);
  EXPECT_EQ(manager().documentType(tabletest::AddLine(db, 1.0, L"0")), KxSt::kDocumentNone);
}

TEST_F(DocumentManagerTest, SchedulesAreFiledNamedAndRemoved) {
  const ZcDbObjectId a = AddSchedule(L"Трубы");
  const ZcDbObjectId b = AddSchedule(L"Трубы (1)");
  const ZcDbObjectId c = AddSchedule(L"Колодцы", KxSt::kCommonTableEntityPoint);
  const ZcDbObjectId stray = AddSchedule(L"Без узла", KxSt::kDocumentNone);  // filed nowhere

  ZcDbObjectIdArray ids;
  ASSERT_EQ(manager().getDocumentArray(KxSt::kCommonTableEntityLine, ids, db), 1);
  ASSERT_EQ(ids.length(), 2);
  EXPECT_EQ(ids[0], a);
  EXPECT_EQ(ids[1], b);
  EXPECT_EQ(manager().getDocumentArray(KxSt::kCommonTableEntityArea, ids, db), 0);
  EXPECT_EQ(ids.length(), 2);  // unchanged

  ZcDbObjectIdArray all;
  ASSERT_EQ(manager().getDocumentArray(all, db), 1);
  EXPECT_TRUE(all.contains(a) && all.contains(b) && all.contains(c));
  EXPECT_FALSE(all.contains(stray));

  EXPECT_EQ(manager().isNameExist(KxSt::kCommonTableEntityLine, CString(L"ТРУБЫ"), db), 1);
  EXPECT_EQ(manager().isNameExist(KxSt::kCommonTableEntityPoint, CString(L"Трубы"), db), 0);
  EXPECT_EQ(manager().nextName(KxSt::kCommonTableEntityLine, CString(L"Сети"), db), CString(L"Сети"));
  EXPECT_EQ(manager().nextName(KxSt::kCommonTableEntityLine, CString(L"трубы"), db), CString(L"трубы (2)"));

  // A new name reaches the tree only through renameTableData.
  KxDbTableData* table = nullptr;
  ASSERT_EQ(zcdbOpenObject(table, a, ZcDb::kForWrite), Zcad::eOk);
  table->setName(CString(L"Газопровод"));
  table->close();
  EXPECT_EQ(manager().isNameExist(KxSt::kCommonTableEntityLine, CString(L"Газопровод"), db), 0);
  manager().renameTableData(KxSt::kCommonTableEntityLine, CString(L"Трубы"), CString(L"Газопровод"), db);
  EXPECT_EQ(manager().isNameExist(KxSt::kCommonTableEntityLine, CString(L"Газопровод"), db), 1);

  // Erasing removes the entry.
  ASSERT_EQ(zcdbOpenObject(table, a, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(table->erase(), Zcad::eOk);
  table->close();
  const CStringArray keys = Keys(KxSt::kCommonTableEntityLine);
  ASSERT_EQ(keys.GetSize(), 1);
  EXPECT_EQ(keys[0], CString(L"Трубы (1)"));

  manager().updateDocuments(KxSt::kCommonTableEntityLine, db);  // redraws without trouble

  // A second schedule of a listed name takes over the entry.
  const ZcDbObjectId d = AddSchedule(L"Трубы (1)");
  ids.setLogicalLength(0);
  manager().getDocumentArray(KxSt::kCommonTableEntityLine, ids, db);
  EXPECT_EQ(ids, ZcDbObjectIdArray{d});

  EXPECT_EQ(manager().getDocumentArrayBySSGet(KxSt::kAlignmentTablePI, all), 0);
  EXPECT_TRUE(all.isEmpty());
  EXPECT_EQ(manager().getDocumentArrayBySSGet(KxSt::kAlignmentTableEntity, all), 0);
  auto* along = new AlignmentEntityTable();
  along->setName(CString(L"Разбивка"));
  const ZcDbObjectId alongId = kxp::testing::AppendToModelSpace(db, along);
  EXPECT_EQ(manager().getDocumentArrayBySSGet(KxSt::kAlignmentTableEntity, all), 1);
  EXPECT_EQ(all, ZcDbObjectIdArray{alongId});
  EXPECT_TRUE(manager().isNameExist(KxSt::kAlignmentTableEntity, CString(L"Разбивка"), db));
}

}  // namespace documenttest
