#include "KxCvObjectManager.h"

#include "KxCvFail.h"
#include "KxCvStyleManager.h"
#include "KxCvTreeEntry.h"
#include "KxDbSettingsCivil.h"

#include <appearance/KxDbTableData.h>
#include <appearance/KxStDrawing.h>
#include <db/AdsDefs.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <db/SymbolNames.h>
#include <ed/EntityUpdate.h>
#include <ed/SelectionSet.h>
#include <toolkit/KxUtDatabase.h>

#include <memory>

namespace {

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

// The layer of the name in the database's layer table, made with the
// host's defaults when missing; null when it cannot be made.
ZcDbObjectId CivilLayerOf(const CString& name, ZcDbDatabase* db) {
  return kxdbLayerIdOrNew(db, name.GetString());
}

ZcDbObjectId CivilLayerZero(ZcDbDatabase* db) {
  ZcDbLayerTable* table = nullptr;
  ZcDbObjectId id;
  if (db == nullptr || db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(L"0", id);
  table->close();
  return id;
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
  if (id.isNull() || zcdbOpenObject(settings, id, ZcDb::kForWrite) != Zcad::eOk) return;
  settings->setLayerName(type, name);
  settings->close();
}

ZcDbObjectId KxCvObjectManager::objectLayerId(KxCv::ObjectType, const CString& pattern, const CString& starText,
                                              const CString& hashText, ZcDbDatabase* db,
                                              Zcad::ErrorStatus* status) const {
  // One pass over the pattern: marks inside the replacements stay as they are.
  CString name;
  for (int i = 0; i < pattern.GetLength(); ++i) {
    const wchar_t c = pattern[i];
    if (c == L'*') name += starText;
    else if (c == L'#') name += hashText;
    else name += c;
  }
  // The name comes from the caller's pieces: only a valid symbol name makes
  // a layer.
  if (zcdbSNValid(name.GetString(), false) != Zcad::eOk) {
    if (status != nullptr) *status = Zcad::eInvalidInput;
    return CivilLayerZero(db);
  }
  const ZcDbObjectId id = CivilLayerOf(name, db);
  if (status != nullptr) *status = id.isNull() ? Zcad::eInvalidInput : Zcad::eOk;
  return id.isNull() ? CivilLayerZero(db) : id;
}

ZcDbObjectId KxCvObjectManager::objectLayerId(KxCv::ObjectType type) const {
  ZcDbDatabase* db = CivilWorkingDatabase();
  CString name = objectLayer(type, db);
  if (name.IsEmpty() || zcdbSNValid(name.GetString(), false) != Zcad::eOk) name = L"0";
  const ZcDbObjectId id = CivilLayerOf(name, db);
  return id.isNull() ? CivilLayerZero(db) : id;
}

int KxCvObjectManager::objectType(const ZcDbObjectId& id) const {
  ZcDbObject* obj = nullptr;
  if (!id.isNull() && zcdbOpenObject(obj, id, ZcDb::kForRead) == Zcad::eOk) obj->close();
  return -1;
}

int KxCvObjectManager::getObjectArray(KxCv::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase*) const {
  ids.setLogicalLength(0);
  const wchar_t* dxf = CivilDxfName(type);
  if (dxf == nullptr) return 0;
  resbuf* filter = zcutBuildList(RTDXF0, dxf, 0);
  if (filter == nullptr) return 0;
  ads_name set;
  if (zcedSSGet(L"_X", nullptr, nullptr, filter, set) == RTNORM) {
    kxdbAdsNameToObjectId(set, ids);
    zcedSSFree(set);
  }
  zcutRelRb(filter);
  return ids.isEmpty() ? 0 : 1;
}

void KxCvObjectManager::updateObjects(KxCv::ObjectType type, ZcDbDatabase* db) const {
  if (!IsCivilScheduleKind(type)) return;
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, db);
  for (const ZcDbObjectId& id : ids) {
    ads_name name;
    if (zcdbGetZdsName(name, id) == Zcad::eOk) zcdbEntUpd(name);
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    entity->recordGraphicsModified(true);
    entity->close();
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
    const bool same = table->name().CompareNoCase(name.GetString()) == 0;
    table->close();
    if (same) return 1;
  }
  return 0;
}
