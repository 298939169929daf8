// KXDEMOALIGNMENTTABLES: works on the first alignment of the current drawing
// (the PI alignment of KXDEMOALIGNMENTPI). It places points at 5 m to either
// side of it every 100 m (and a few farther off, which are not listed), then
// the PI table, the setting-out table, the plan elements table and the table
// of objects along it, each with its default style, as host tables below the
// plan; it reports the rows of each.
#include "KxExampleAlignmentTables.h"

#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgStyleManager.h>
#include <KxDbAlignment.h>
#include <KxDbTableDataAlignmentAlongPoint.h>
#include <KxDbTableDataAlignmentEntity.h>
#include <KxDbTableDataAlignmentPI.h>
#include <KxDbTableDataAlignmentSegment.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Point.h>
#include <numerics/KxMtNoValue.h>
#include <rx/ModuleLoader.h>

#include <algorithm>
#include <string>

namespace {

// Samples the plan of one alignment into points beside it, then builds four tables that refer to
// that alignment by id and reports a row count for each. The command reads the geometry first and
// closes the alignment before anything is added to model space. TablesAppend takes over a new
// entity and gives back its id; TablesPlace builds on it to fill, append and reopen a table.
void SayTables(const std::wstring& text) { kxp::HostMessage(text); }

// Owns the entity from the call on: it is deleted on failure and closed on success, so a caller
// may use only the returned id afterwards. A null id means nothing was added.
ZcDbObjectId TablesAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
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
    // The space is open only if getAt succeeded, so it is closed here only when the append was
    // what failed.
    if (es == Zcad::eOk) space->close();
    delete entity;
    return ZcDbObjectId::kNull;
  }
  space->close();
  entity->close();
  return id;
}

// Gives the approximate item count, or -1 when the table could not be appended or reopened. The
// append closes the pointer passed in, so the properties are set before it and the table is opened
// again by id.
template <class Table>
int TablesPlace(ZcDbDatabase* db, Table* table, const ZcDbObjectId& alignment, KxAg::StyleType style,
                const ZcGePoint3d& at) {
  table->setAlignmentId(alignment);
  table->setStyleId(kxagStyleManager()->styleStandard(style, db));
  table->setPosition(at);
  const ZcDbObjectId id = TablesAppend(db, table);
  Table* opened = nullptr;
  if (id.isNull() || zcdbOpenObject(opened, id, ZcDb::kForWrite) != Zcad::eOk) return -1;
  const int rows = opened->approximateItemCount();
  opened->createAcadTable();
  opened->close();
  return rows;
}

}  // namespace

void AlignmentTablesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId id = db != nullptr ? kxexample::FirstInModelSpace(db, KxDbAlignment::desc()) : ZcDbObjectId();
  KxDbAlignment* alignment = nullptr;
  if (id.isNull() || zcdbOpenObject(alignment, id, ZcDb::kForRead) != Zcad::eOk) {
    SayTables(L"KXDEMOALIGNMENTTABLES: no alignment in the drawing.");
    return;
  }
  const double length = alignment->plan().length();
  ZcArray<ZcGePoint2d> places;
  double minY = 1e300, minX = 1e300;
  // Distances are counted from the start station: a plan 320 m long gives 50, 150 and 250, so at
  // most nine places with three offsets each. A place the plan cannot locate comes back as
  // kNoValue and is left out of the bounds too.
  for (double s = 50.0; s < length; s += 100.0) {
    for (double offset : {-5.0, 5.0, 25.0}) {
      const ZcGePoint2d p = alignment->plan().pointLocation(alignment->plan().startStation() + s, offset);
      if (p.x == kxmt::kNoValue) continue;
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      places.append(p);
    }
  }
  alignment->close();
  ZcDbObjectIdArray points;
  for (int i = 0; i < places.length(); ++i)
    points.append(TablesAppend(db, new ZcDbPoint(ZcGePoint3d(places[i].x, places[i].y, 0))));
  // The bound still at its starting value means no place was found, and the tables then go by the
  // origin.
  if (minX > 1e299) minX = minY = 0.0;
  const double y = minY - 60.0;
  const int pi = TablesPlace(db, new KxDbTableDataAlignmentPI(), id, KxAg::kStyleTablePI, ZcGePoint3d(minX, y, 0));
  const int settingOut =
      TablesPlace(db, new KxDbTableDataAlignmentEntity(), id, KxAg::kStyleTableEntity, ZcGePoint3d(minX + 150, y, 0));
  const int elements = TablesPlace(db, new KxDbTableDataAlignmentSegment(), id, KxAg::kStyleTableSegment,
                                   ZcGePoint3d(minX + 300, y, 0));
  // The source points must be handed over here, while the table is still open and not yet given to
  // TablesPlace.
  auto* along = new KxDbTableDataAlignmentAlongPoint();
  along->setSourceObjectIdArray(points);
  const int objects = TablesPlace(db, along, id, KxAg::kStyleTableAlongPoint, ZcGePoint3d(minX + 450, y, 0));
  SayTables(L"KXDEMOALIGNMENTTABLES: PI rows " + std::to_wstring(pi) + L", setting-out rows " +
            std::to_wstring(settingOut) + L", plan element rows " + std::to_wstring(elements) +
            L", objects along " + std::to_wstring(objects) + L" of " + std::to_wstring(points.length()) + L".");
}
