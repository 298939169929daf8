// The module's guard against rule line types on ordinary entities and layers.
#include "KxTcObEventLineType.h"

#include "KxTcModuleState.h"

#include <db/Entity.h>
#include <db/LayerTableRecord.h>
#include <rx/ZcRxClass.h>

#include <cwchar>

namespace {

// Rule-driven polylines (and classes derived from them) are the rules' own.
bool evIsRuleDriven(const ZcDbObject* obj) {
  // Starts at the object's own class and climbs through myParent() until the name matches or the
  // root is passed. A null object leaves the loop unentered, so the answer is false.
  for (ZcRxClass* cls = obj != nullptr ? obj->isA() : nullptr; cls != nullptr; cls = cls->myParent())
    if (cls->name() != nullptr && std::wcscmp(cls->name(), L"KxDb3dPolylineParam") == 0) return true;
  return false;
}

}  // namespace

void KxTcObEventLineType::eventEntityLineTypeChanged(ZcDbObjectId entityId, ZcDbObjectId oldLinetype,
                                                     ZcDbDatabase* db) {
  if (kxtc::objectEnableSwitch() != 0) return;
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, entityId, ZcDb::kForWrite) != Zcad::eOk || entity == nullptr) return;
  // A change is set back when exactly one of the two line types belongs to a rule: ordinary to
  // rule and rule to ordinary are reverted, rule to rule and ordinary to ordinary stay.
  if (!evIsRuleDriven(entity) &&
      kxtc::isRuleLinetype(entity->linetypeId(), db) != kxtc::isRuleLinetype(oldLinetype, db))
    entity->setLinetype(oldLinetype, true);
  entity->close();
}

void KxTcObEventLineType::eventLayerLinetypeChanged(ZcDbObjectId layerId, ZcDbObjectId oldLinetype,
                                                    ZcDbDatabase* db) {
  ZcDbLayerTableRecord* layer = nullptr;
  if (zcdbOpenObject(layer, layerId, ZcDb::kForWrite) != Zcad::eOk || layer == nullptr) return;
  // Only the new line type is tested, so a layer may leave a rule line type but not take one.
  if (kxtc::isRuleLinetype(layer->linetypeObjectId(), db)) layer->setLinetypeObjectId(oldLinetype);
  layer->close();
}
