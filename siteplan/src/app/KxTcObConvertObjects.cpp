// The conversion of legacy 2D parametric polylines into rule-driven 3D
// polylines, run once per drawing load while undo recording is off.
#include "KxTcObConvertObjects.h"

#include "KxDb3dPolylineParam.h"
#include "KxDbPolylineParam.h"
#include "KxTcAppInternal.h"
#include "KxTcObDataCache.h"

#include <appearance/KxStObjectTree.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Resbuf.h>
#include <ed/StatusBar.h>

namespace {

// Converts the entity of an id: opened for read, converted, closed. Entities
// that cannot be opened are skipped.
bool convertLegacyById(KxTcObConvertObjects& converter, const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk || obj == nullptr) return false;
  ZcDbEntity* entity = ZcDbEntity::cast(obj);
  if (entity == nullptr) {
    obj->close();
    return false;
  }
  converter.convert(entity);
  entity->close();
  return true;
}

// The host's model-space and paper-space records (other paper-space layouts
// are stepped through as blocks).
bool convertIsSpaceBlock(const ZcDbBlockTableRecord& block) {
  CString name;
  if (block.getName(name) != Zcad::eOk) return false;
  return name.CompareNoCase(ZcDbBlockTableRecord::kModelSpace) == 0 ||
         name.CompareNoCase(ZcDbBlockTableRecord::kPaperSpace) == 0;
}

}  // namespace

int KxTcObConvertObjects::convert() {
  ZcDbDatabase* db = kxtc::workingDatabase();
  // With no working drawing (no document open) there is no block table to
  // step through: reading it would dereference a null drawing.
  if (db == nullptr) return Zcad::eNoDatabase;
  ZcDbBlockTable* table = nullptr;
  const Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk || table == nullptr) return es != Zcad::eOk ? es : Zcad::eNullObjectPointer;
  // Every block record but model and paper space: their ids first, since a
  // conversion changes the block it steps through.
  ZcDbObjectIdArray blocks;
  ZcDbBlockTableIterator* it = nullptr;
  if (table->newIterator(it) == Zcad::eOk && it != nullptr) {
    for (; !it->done(); it->step()) {
      ZcDbObjectId id;
      if (it->getRecordId(id) == Zcad::eOk) blocks.append(id);
    }
    delete it;
  }
  table->close();
  for (int i = 0; i < blocks.length(); ++i) {
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, blocks[i], ZcDb::kForRead) != Zcad::eOk) continue;
    ZcDbBlockTableRecord* block = ZcDbBlockTableRecord::cast(obj);
    ZcDbObjectIdArray entities;
    if (block != nullptr && !convertIsSpaceBlock(*block)) entities = block->entityIds();
    obj->close();
    for (int k = 0; k < entities.length(); ++k) convertLegacyById(*this, entities[k]);
  }
  // The drawing's spaces: every legacy polyline selected at once.
  ZcDbObjectIdArray selected;
  kxst::selectByDxfNames({L"KxDbPolylineParam"}, selected);
  if (!selected.isEmpty()) {
    zcedSetStatusBarProgressMeter(L"Converting objects...", 0, selected.length());
    for (int i = 0; i < selected.length(); ++i)
      if (convertLegacyById(*this, selected[i])) zcedSetStatusBarProgressMeterPos(i);
    zcedRestoreStatusBar();
  }
  return 0;
}

int KxTcObConvertObjects::convert(ZcDbEntity*& entity) {
  KxDbPolylineParam* legacy = KxDbPolylineParam::cast(entity);
  if (legacy == nullptr) return Zcad::eInvalidInput;
  // An entity that cannot be opened for write is left as it is; the status
  // is 0 for every legacy polyline, converted or not.
  if (legacy->upgradeOpen() != Zcad::eOk) return 0;

  auto* fresh = new KxDb3dPolylineParam();
  fresh->setPropertiesFrom(legacy, true);
  const unsigned int count = legacy->numVerts();
  for (unsigned int i = 0; i < count; ++i) {
    ZcGePoint3d point;
    double bulge = 0.0;
    legacy->getPointAt(i, point);  // world point: the elevation is kept
    legacy->getBulgeAt(i, bulge);
    fresh->addVertexAt(static_cast<int>(i), point, bulge);
  }
  fresh->setClosed(legacy->isClosed() ? 1 : 0);
  const ZcGeVector3d normal = legacy->normal();
  if (!normal.isZeroLength()) fresh->setNormal(normal);

  // The rule, and its line type when the drawing's cache links one to it.
  fresh->setRuleId(legacy->getRuleId());
  fresh->setGraphView(legacy->getGraphView());
  if (legacy->getUserWidth() >= 0.0) fresh->setUserWidth(legacy->getUserWidth());
  if (legacy->getJustification() <= 3)
    fresh->setJustification(static_cast<KxDb3dPolylineParam::Justify>(legacy->getJustification()));

  // The new polyline takes the legacy one's identity, extended data and
  // extension dictionary; the legacy object leaves the drawing.
  if (legacy->handOverTo(fresh, true, true) != Zcad::eObjectToBeDeleted) {
    delete fresh;  // the legacy entity stays as it was
    return 0;
  }
  delete legacy;
  entity = fresh;
  return 0;
}
