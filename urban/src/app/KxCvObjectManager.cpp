/*
 * Answers questions about the three civil schedule kinds: their layer, the tables of a kind, and
 * whether a table name is taken. Layer names live in the civil settings, reached through
 * KxCvStyleManager, and the layer methods open and close that object themselves. Tables are not
 * kept in a list: getObjectArray selects them by DXF name at each call, and updateObjects and
 * isNameExists work on its result. Other object types get a default, such as layer "0" or an empty
 * array.
 */
#include "KxCvObjectManager.h"

#include "KxCvStyleManager.h"
#include "KxCvTreeEntry.h"
#include "KxDbSettingsCivil.h"

#include <appearance/KxDbTableData.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <db/SymbolNames.h>
#include <ed/EntityUpdate.h>

#include <memory>

namespace {

// A range test: the three schedule types must stay next to each other in the enumeration, with
// pavement first and landscape last.
bool IsCivilScheduleKind(KxCv::ObjectType type) {
  return type >= KxCv::kObjectTablePavement && type <= KxCv::kObjectTableLandscape;
}

const wchar_t* CivilDxfName(KxCv::ObjectType type) {
  switch (type) {
    case KxCv::kObjectTablePavement: return L"KXDBTABLEDATACIVILCOMMONPAVEMENT";
    case KxCv::kObjectTableArchitectural: return L"KXDBTABLEDATACIVILCOMMONARCHITECTURAL";
    case KxCv::kObjectTableLandscape: return L"KXDBTABLEDATACIVILCOMMONLANDSCAPE";
    default: return nullptr;
  }
}

ZcDbDatabase* CivilWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

}  // namespace

KxCvObjectManager& KxCvObjectManager::instance() {
  static KxCvObjectManager manager;
  return manager;
}

KxCvObjectManager::~KxCvObjectManager() = default;

int KxCvObjectManager::createDatabase(ZcDbDatabase*) { return 1; }

ZcDbObjectId KxCvObjectManager::root(ZcDbDatabase* db) const {
  // The key is spelled so in every drawing.
  return db != nullptr ? kxcv::treeEntry(kxstGetObjectsRoot(db), L"Civli_Root") : ZcDbObjectId::kNull;
}

// The name "0" stands for another object type, for absent settings and for settings that do not
// open; the caller cannot tell these apart.
CString KxCvObjectManager::objectLayer(KxCv::ObjectType type, ZcDbDatabase* db) const {
  CString name(L"0");
  if (!IsCivilScheduleKind(type)) return name;
  KxDbSettingsCivil* settings = nullptr;
  const ZcDbObjectId id = KxCvStyleManager::instance().settings(db);
  if (!id.isNull() && zcdbOpenObject(settings, id, ZcDb::kForRead) == Zcad::eOk) {
    name = settings->layerName(type);
    settings->close();
  }
  return name;
}

void KxCvObjectManager::setObjectLayer(KxCv::ObjectType type, const CString& name, ZcDbDatabase* db) {
  if (!IsCivilScheduleKind(type)) return;
  KxDbSettingsCivil* settings = nullptr;
  const ZcDbObjectId id = KxCvStyleManager::instance().settings(db);
  // Without settings that open for write the new name is dropped silently.
  if (id.isNull() || zcdbOpenObject(settings, id, ZcDb::kForWrite) != Zcad::eOk) return;
  settings->setLayerName(type, name);
  settings->close();
}

ZcDbObjectId KxCvObjectManager::objectLayerId(KxCv::ObjectType, const CString& pattern, const CString& starText,
                                              const CString& hashText, ZcDbDatabase* db) const {
  return kxst::patternLayerId(pattern, starText, hashText, db, nullptr);
}

ZcDbObjectId KxCvObjectManager::objectLayerId(KxCv::ObjectType type) const {
  ZcDbDatabase* db = CivilWorkingDatabase();
  CString name = objectLayer(type, db);
  // The settings may hold an empty layer name, which is read as layer "0" before the lookup.
  if (name.IsEmpty()) name = L"0";
  return kxst::layerOrZero(name, db);
}

int KxCvObjectManager::objectType(const ZcDbObjectId& id) const {
  ZcDbObject* obj = nullptr;
  if (!id.isNull() && zcdbOpenObject(obj, id, ZcDb::kForRead) == Zcad::eOk) obj->close();
  return -1;
}

int KxCvObjectManager::getObjectArray(KxCv::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase*) const {
  // Emptied before the type is checked, so ids from an earlier call never remain, even when the
  // type has no DXF name.
  ids.setLogicalLength(0);
  const wchar_t* dxf = CivilDxfName(type);
  if (dxf == nullptr) return 0;
  kxst::selectByDxfName(dxf, ids);
  return ids.isEmpty() ? 0 : 1;
}

void KxCvObjectManager::updateObjects(KxCv::ObjectType type, ZcDbDatabase* db) const {
  if (!IsCivilScheduleKind(type)) return;
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, db);
  for (const ZcDbObjectId& id : ids) {
    ads_name name;
    if (const Zcad::ErrorStatus es = zcdbGetZdsName(name, id); es != Zcad::eOk)
      kxst::failStatus(L"KxCvObjectManager", 214, es);
    zcdbEntUpd(name);
    ZcDbEntity* table = nullptr;
    // A table that does not open for write is skipped and the others are still updated.
    if (zcdbOpenObject(table, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    // Nothing in the table itself changes, so its graphics must be marked as modified for it to be
    // drawn anew.
    table->recordGraphicsModified(true);
    table->close();
  }
  zcedUpdateDisplay();
}

int KxCvObjectManager::isNameExists(KxCv::ObjectType type, const CString& name, ZcDbDatabase* db) const {
  // The schedule's own name (its table name), not its style's.
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, db);
  for (const ZcDbObjectId& id : ids) {
    KxDbTableData* table = nullptr;
    if (zcdbOpenObject(table, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // Case is ignored: "Plan" and "PLAN" count as the same name. The result is kept in a variable
    // so that the table is closed before either way out.
    const bool same = table->name().CompareNoCase(name.GetString()) == 0;
    table->close();
    if (same) return 1;
  }
  return 0;
}
