// KXDEMOSITEPLANCURVETABLES: the setting-out tables of a topographic
// polyline (points along it at the default step and its segments) and the
// quantity tables of two materials on every topographic polyline, placed
// as host tables in the standard styles of the drawing's trees.
// KXDEMOSITEPLANOLDTREES turns a drawing's trees back into their first
// form (it wrote the fixture drawing of older trees); KXDEMOSITEPLANTREES
// reports the versions and contents of the trees as they are now.
#include "KxExampleSitePlanCurveTables.h"

#include "KxExampleSupport.h"

#include <KxDb3dPolylineParam.h>
#include <KxDbTableDataCurveEntityPointOn.h>
#include <KxDbTableDataCurveEntitySegment.h>
#include <KxDbTableDataQuantityDetailed.h>
#include <KxDbTableDataQuantitySummary.h>
#include <KxTcExports.h>
#include <KxTcStyleManager.h>

#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxRsQuantityValue.h>
#include <appearance/KxStQuantityDataManager.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <string>

namespace {

using kxexample::Say;

// The first topographic polyline of model space.
ZcDbObjectId CtFirstPolyline(ZcDbDatabase* db) {
  return kxexample::FirstInModelSpace(db, KxDb3dPolylineParam::desc());
}

// Appends a table to model space, builds its host tables; its rows, -1
// when it could not be placed.
int CtPlace(ZcDbDatabase* db, KxDbTableData* table) {
  ZcDbBlockTable* blocks = nullptr;
  if (db->getBlockTable(blocks) != Zcad::eOk) {
    delete table;
    return -1;
  }
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = blocks->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
  blocks->close();
  ZcDbObjectId id;
  if (es != Zcad::eOk || space->appendZcDbEntity(id, table) != Zcad::eOk) {
    if (es == Zcad::eOk) space->close();
    delete table;
    return -1;
  }
  space->close();
  const int rows = table->approximateItemCount();
  table->createAcadTable();
  table->close();
  return rows;
}

int CtEntries(ZcDbDatabase* db, KxTc::StyleType type) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, kxtcStyleManager()->styleRoot(type, db), ZcDb::kForRead) != Zcad::eOk) return 0;
  CStringArray keys;
  node->getKeyArray(keys, 0);
  node->close();
  return static_cast<int>(keys.GetSize());
}

// Two materials on every polyline: sand by the piece and kerb by length;
// then the tables of them by object and in sums. Their rows, or -1.
void CtQuantityTables(ZcDbDatabase* db, const ZcDbObjectIdArray& polylines, int& detailedRows, int& summaryRows) {
  detailedRows = summaryRows = -1;
  KxStQuantityDataManager* m = KxStQuantityDataManager::instance();
  KxDbQuantityDataRegistry* registry = nullptr;
  if (m == nullptr || zcdbOpenObject(registry, m->quantityDataRegistry(db), ZcDb::kForWrite) != Zcad::eOk) return;
  const int sand = KxDbQuantityDataRegistry::createQuantity(CString(L"Песок"), registry)->number();
  const int kerb = KxDbQuantityDataRegistry::createQuantity(CString(L"Бордюр"), registry)->number();
  registry->updateStorage();
  registry->close();
  for (int i = 0; i < polylines.length(); ++i) {
    for (int n : {sand, kerb}) m->objectAppendProperty(polylines[i], n, db);
    KxRsQuantityValue v;
    if (m->getValue(polylines[i], kerb, v, db) != 1) continue;
    v.setAttachType(KxSt::kQuantityAttachLength);
    m->setValue(polylines[i], CString(L"Бордюр"), v, 0, db);
  }
  KxTcStyleManager& styles = *kxtcStyleManager();
  auto* detailed = new KxDbTableDataQuantityDetailed();
  detailed->setMaterialTypes(ZcArray<int>{sand, kerb});
  detailed->setSourceObjectIdArray(polylines);
  detailed->setStyleId(styles.styleStandard(KxTc::kStyleGeneralTableQTODetailed, db));
  detailed->setPosition(ZcGePoint3d(-150, -120, 0));
  detailedRows = CtPlace(db, detailed);
  auto* summary = new KxDbTableDataQuantitySummary();
  summary->setMaterialTypes(ZcArray<int>{sand, kerb});
  summary->setSourceObjectIdArray(polylines);
  summary->setStyleId(styles.styleStandard(KxTc::kStyleGeneralTableQTOSummary, db));
  summary->setPosition(ZcGePoint3d(60, -120, 0));
  summaryRows = CtPlace(db, summary);
}

// Entries of a tree node by key, in order.
std::wstring CtKeys(const ZcDbObjectId& nodeId) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return L"-";
  CStringArray keys;
  node->getKeyArray(keys, 0);
  node->close();
  std::wstring out;
  for (int i = 0; i < keys.GetSize(); ++i) out += (i > 0 ? L", " : L"") + std::wstring(keys[i]);
  return out;
}

long CtData(const ZcDbObjectId& nodeId) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return -1;
  const long data = node->data();
  node->close();
  return data;
}

// Erases an object; a tree node with everything below it and its
// expression storage.
void CtErase(const ZcDbObjectId& id) {
  ZcDbObject* object = nullptr;
  if (id.isNull() || zcdbOpenObject(object, id, ZcDb::kForWrite) != Zcad::eOk) return;
  if (auto* node = KxDbTreeNode::cast(object)) {
    ZcDbObjectIdArray below;
    node->getObjectArray(below, 0);
    const ZcDbObjectId storage = node->expressionStorageId();
    node->removeAll();
    node->close();
    for (int i = 0; i < below.length(); ++i) CtErase(below[i]);
    CtErase(storage);
    if (zcdbOpenObject(object, id, ZcDb::kForWrite) != Zcad::eOk) return;
  }
  object->erase();
  object->close();
}

// Takes the entries out of a node and erases what they held.
void CtRemove(const ZcDbObjectId& nodeId, std::initializer_list<const wchar_t*> keys) {
  for (const wchar_t* key : keys) {
    KxDbTreeNode* node = nullptr;
    if (zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return;
    const ZcDbObjectId id = node->at(CString(key));
    node->remove(CString(key));
    node->close();
    CtErase(id);
  }
}

void CtSetData(const ZcDbObjectId& nodeId, long data, const wchar_t* caption) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return;
  node->setData(data);
  if (caption != nullptr) node->setCaption(CString(caption));
  node->close();
}

}  // namespace

void SitePlanOldTreesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxtcStyleManager() == nullptr) return;
  KxTcStyleManager& styles = *kxtcStyleManager();
  // The first release: the object-style and label branches only, no
  // settings; the topographic-plan tree with its standard slope style.
  CtRemove(styles.rootGeneral(db), {L"General_Table_Styles", L"General_Semantic_Data", L"General_Object_Data",
                                    L"General_Quantity_Data", L"General_Settings"});
  CtSetData(styles.rootGeneral(db), 0, nullptr);
  CtRemove(styles.styleRoot(KxTc::kStyleSlope2dStyles, db),
           {L"Неукрепленный", L"Укрепленный", L"Проектный", L"Добычного уступа"});
  CtRemove(styles.rootTopoplan(db), {L"Topoplan_Settings"});
  CtSetData(styles.rootTopoplan(db), 0, L"Топоплан");
  Say(L"Site-plan trees set back: general " + CtKeys(styles.rootGeneral(db)) + L"; topographic plan " +
      CtKeys(styles.rootTopoplan(db)) + L".");
}

void SitePlanTreesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxtcStyleManager() == nullptr) return;
  KxTcStyleManager& styles = *kxtcStyleManager();
  Say(L"Site-plan trees: general version " + std::to_wstring(CtData(styles.rootGeneral(db))) +
      L" (" + CtKeys(styles.rootGeneral(db)) + L"), tables " +
      CtKeys(styles.styleRoot(KxTc::kStyleGeneralTableStyles, db)) + L"; topographic plan version " +
      std::to_wstring(CtData(styles.rootTopoplan(db))) + L", slope styles " +
      CtKeys(styles.styleRoot(KxTc::kStyleSlope2dStyles, db)) + L".");
}

void SitePlanCurveTablesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId polyline = db != nullptr ? CtFirstPolyline(db) : ZcDbObjectId::kNull;
  if (polyline.isNull() || kxtcStyleManager() == nullptr) {
    Say(L"KXDEMOSITEPLANCURVETABLES: no topographic polyline in the drawing.");
    return;
  }
  KxTcStyleManager& styles = *kxtcStyleManager();
  auto* points = new KxDbTableDataCurveEntityPointOn();
  points->setCurveEntityId(polyline);
  points->setStyleId(styles.styleStandard(KxTc::kStyleGeneralTablePointOn, db));
  points->setPosition(ZcGePoint3d(-150, 60, 0));
  const int pointRows = CtPlace(db, points);
  auto* segments = new KxDbTableDataCurveEntitySegment();
  segments->setCurveEntityId(polyline);
  segments->setStyleId(styles.styleStandard(KxTc::kStyleGeneralTableSegment, db));
  segments->setPosition(ZcGePoint3d(60, 60, 0));
  const int segmentRows = CtPlace(db, segments);

  int labelStyles = 0;
  for (int type = KxTc::kStyleGeneralLabelNote; type <= KxTc::kStyleGeneralLabelPointOn; ++type)
    labelStyles += CtEntries(db, static_cast<KxTc::StyleType>(type));
  int tableStyles = 0;
  for (int type : {41, 42, 43, 44, 45, 46, 47, 48, 73, 74})
    tableStyles += CtEntries(db, static_cast<KxTc::StyleType>(type));
  int detailedRows = -1, summaryRows = -1;
  CtQuantityTables(db, kxexample::ModelSpaceEntities(db, KxDb3dPolylineParam::desc()), detailedRows, summaryRows);
  Say(L"Site-plan curve tables: points along the polyline " + std::to_wstring(pointRows) + L" rows, segments " +
      std::to_wstring(segmentRows) + L" rows; quantities by object " + std::to_wstring(detailedRows) +
      L" rows, in sums " + std::to_wstring(summaryRows) + L" rows; default styles: " +
      std::to_wstring(CtEntries(db, KxTc::kStyleSlope2dStyles)) + L" slope, " + std::to_wstring(labelStyles) +
      L" label, " + std::to_wstring(tableStyles) + L" table.");
}
