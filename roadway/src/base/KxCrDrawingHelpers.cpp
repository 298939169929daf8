/*
 * Looks up a layer id by name and zooms the view to one entity.
 */
#include "KxCrDrawingHelpers.h"

#include <appearance/KxStObjectTree.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/Extents.h>
#include <db/LayerTable.h>
#include <ge/Point3d.h>
#include <toolkit/KxUtAcadX.h>

namespace kxcr {

ZcDbObjectId getLayerId(const CString& name, int create, ZcDbDatabase* db) {
  if (create) return kxst::layerIdOrNew(name, db);
  ZcDbObjectId id;
  ZcDbLayerTable* table = nullptr;
  if (db == nullptr || db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(name, id);
  table->close();
  return id;
}

void zoomObject(const ZcDbObjectId& id) {
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbExtents extents;
  const bool has = entity->getGeomExtents(extents) == Zcad::eOk;
  // Only the copied extents are needed from here on, so the entity is closed before the view
  // changes.
  entity->close();
  if (!has) return;
  ZcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
  // A point-like entity has no size to frame.
  if (low.isEqualTo(high)) return;
  // A tenth of the size goes on each side: x from 0 to 100 becomes -10 to 110.
  const double dx = (high.x - low.x) / 10.0, dy = (high.y - low.y) / 10.0;
  low.x -= dx;
  low.y -= dy;
  high.x += dx;
  high.y += dy;
  KxUtAcadX().ZoomWindow(low, high);
}

}  // namespace kxcr
