// KXDEMOSITEPLANLABELS works on the drawing of KXDEMOTOPOLINES: with the
// standard label and table styles a new drawing gets, it labels a segment and a station/offset of
// the first topographic polyline, places a note, two survey points with a
// two-point label between them, connects the entity labels to their
// polyline through the module's object manager, and places the point
// schedule (the survey points), the line schedule (the polylines) and the
// layer summary (all of them) as host tables; it reports what it made.
// KXDEMOSITEPLANLABELSCHECK reports the labels of the drawing, how many
// the polyline lists and the segment label's length.
#include "KxExampleSitePlanLabels.h"

#include "KxExampleSupport.h"

#include <KxDb3dPolylineParam.h>
#include <KxDbGeneralLabelEntity.h>
#include <KxDbGeneralLabelNote.h>
#include <KxDbGeneralLabelTwoPoints.h>
#include <KxDbTableDataCommonEntityLine.h>
#include <KxDbTableDataCommonEntityPoint.h>
#include <KxDbTableDataCommonLayerSummary.h>
#include <KxTcExports.h>
#include <KxTcObjectManager.h>
#include <KxTcStyleManager.h>

#include <appearance/KxStXDataLinks.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>
#include <numerics/KxMtNoValue.h>
#include <primitives/KxDbPoint.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

ZcDbObjectId SpAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  ZcDbObjectId id;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
    delete entity;
    return id;
  }
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
  table->close();
  if (es != Zcad::eOk || space->appendZcDbEntity(id, entity) != Zcad::eOk) {
    if (es == Zcad::eOk) space->close();
    delete entity;
    return ZcDbObjectId::kNull;
  }
  space->close();
  entity->close();
  return id;
}

// The standard ("Стандартный") style of a kind in the drawing's trees.
ZcDbObjectId SpStandard(ZcDbDatabase* db, KxTc::StyleType type) {
  return kxtcStyleManager()->styleStandard(type, db);
}

template <class Table>
int SpPlaceTable(ZcDbDatabase* db, Table* table, const ZcDbObjectId& style, const ZcDbObjectIdArray& sources,
                 const ZcGePoint3d& at) {
  table->setSourceObjectIdArray(sources);
  table->setStyleId(style);
  table->setPosition(at);
  const ZcDbObjectId id = SpAppend(db, table);
  Table* opened = nullptr;
  if (id.isNull() || zcdbOpenObject(opened, id, ZcDb::kForWrite) != Zcad::eOk) return -1;
  const int rows = opened->approximateItemCount();
  opened->createAcadTable();
  opened->close();
  return rows;
}

}  // namespace

void SitePlanLabelsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectIdArray polylines =
      db != nullptr ? kxexample::ModelSpaceEntities(db, KxDb3dPolylineParam::desc()) : ZcDbObjectIdArray();
  if (polylines.isEmpty() || kxtcStyleManager() == nullptr) {
    Say(L"KXDEMOSITEPLANLABELS: no topographic polyline in the drawing.");
    return;
  }
  const ZcDbObjectId tangentStyle = SpStandard(db, KxTc::kStyleGeneralLabelTangent);
  const ZcDbObjectId curveStyle = SpStandard(db, KxTc::kStyleGeneralLabelCurve);
  const ZcDbObjectId soStyle = SpStandard(db, KxTc::kStyleGeneralLabelSO);
  const ZcDbObjectId noteStyle = SpStandard(db, KxTc::kStyleGeneralLabelNote);
  const ZcDbObjectId twoStyle = SpStandard(db, KxTc::kStyleGeneralLabelTwoPoints);
  const ZcDbObjectId polyline = polylines[0];
  const ZcDbObjectId segment = SpAppend(db, new KxDbGeneralLabelEntity(tangentStyle, curveStyle, 0.5, polyline));
  const ZcDbObjectId stationOffset = SpAppend(
      db, new KxDbGeneralLabelEntity(soStyle, ZcDbObjectId::kNull, 5.0, 2.0, ZcGePoint2d(0, 0), polyline));
  kxtcObjectManager()->createLabelConnection();

  // The note and two survey points with the label between them.
  SpAppend(db, new KxDbGeneralLabelNote(noteStyle, ZcDbObjectId::kNull, ZcGePoint3d(5, -10, 101.25)));
  ZcDbObjectIdArray points;
  for (const ZcGePoint3d& p : {ZcGePoint3d(0, -20, 100), ZcGePoint3d(30, -20, 101.5)}) {
    auto* survey = new KxDbPoint();
    survey->SetMarkerPosition(p);
    points.append(SpAppend(db, survey));
  }
  SpAppend(db, new KxDbGeneralLabelTwoPoints(twoStyle, ZcGePoint3d(0, -20, 100), ZcGePoint3d(30, -20, 101.5)));

  // The schedules of the drawing's objects.
  ZcDbObjectIdArray all(polylines);
  all.append(points);
  const int pointRows = SpPlaceTable(
      db, new KxDbTableDataCommonEntityPoint(), SpStandard(db, KxTc::kStyleGeneralTableEntityPoint),
      points, ZcGePoint3d(-150, -40, 0));
  const int lineRows = SpPlaceTable(
      db, new KxDbTableDataCommonEntityLine(), SpStandard(db, KxTc::kStyleGeneralTableEntityLine),
      polylines, ZcGePoint3d(60, -40, 0));
  const int layerRows = SpPlaceTable(
      db, new KxDbTableDataCommonLayerSummary(),
      SpStandard(db, KxTc::kStyleGeneralTableLayerSummary),
      all, ZcGePoint3d(-60, -40, 0));
  Say(L"Site-plan labels: a segment and a station/offset label on a topographic polyline (" +
      std::to_wstring(segment.isNull() || stationOffset.isNull() ? 0 : 2) +
      L" connected), a note, a two-point label between 2 survey points; point schedule " + std::to_wstring(pointRows) +
      L" rows, line schedule " + std::to_wstring(lineRows) + L" rows, layer summary " + std::to_wstring(layerRows) +
      L" rows.");
}

void SitePlanLabelsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  const ZcDbObjectIdArray labels = kxexample::ModelSpaceEntities(db, KxDbGeneralLabelEntity::desc());
  const ZcDbObjectIdArray polylines = kxexample::ModelSpaceEntities(db, KxDb3dPolylineParam::desc());
  ZcDbObjectIdArray listed;
  if (!polylines.isEmpty()) kxstLabelGetConnectedIdArray(CString(L"GENERAL_LABEL"), polylines[0], listed);
  // The segment label's length, as its label style shows it.
  double length = kxmt::kNoValue;
  KxDbGeneralLabelEntity* label = nullptr;
  ZcDbCurve* curve = nullptr;
  if (!labels.isEmpty() && zcdbOpenObject(label, labels[0], ZcDb::kForRead) == Zcad::eOk) {
    if (zcdbOpenObject(curve, label->labeledObject(), ZcDb::kForRead) == Zcad::eOk) {
      label->initLabelDraw(nullptr, curve);
      COleVariant value;
      if (KxDbGeneralLabelEntity::layout_FeatureGetValue(CString(L"Длина"), value, nullptr) != 0 &&
          value.vt == VT_R8)
        length = value.dblVal;
      label->endLabelDraw(nullptr, curve);
      curve->close();
    }
    label->close();
  }
  Say(L"Site-plan labels: " + std::to_wstring(labels.length()) + L" entity labels, " +
      std::to_wstring(listed.length()) + L" listed by their polyline, segment length " + Fixed(length) + L".");
}
