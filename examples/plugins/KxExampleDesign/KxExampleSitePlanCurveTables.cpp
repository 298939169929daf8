// KXDEMOSITEPLANCURVETABLES: the setting-out tables of a topographic
// polyline (points along it at the default step and its segments), placed
// as host tables in the standard styles of the drawing's trees.
#include "KxExampleSitePlanCurveTables.h"

#include "KxExampleSupport.h"

#include <KxDb3dPolylineParam.h>
#include <KxDbTableDataCurveEntityPointOn.h>
#include <KxDbTableDataCurveEntitySegment.h>
#include <KxTcExports.h>
#include <KxTcStyleManager.h>

#include <appearance/KxDbTreeNode.h>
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

}  // namespace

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
  Say(L"Site-plan curve tables: points along the polyline " + std::to_wstring(pointRows) + L" rows, segments " +
      std::to_wstring(segmentRows) + L" rows; default styles: " +
      std::to_wstring(CtEntries(db, KxTc::kStyleSlope2dStyles)) + L" slope, " + std::to_wstring(labelStyles) +
      L" label, " + std::to_wstring(tableStyles) + L" table.");
}
