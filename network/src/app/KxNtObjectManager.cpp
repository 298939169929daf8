#include "KxNtObjectManager.h"

#include "KxDbNet.h"
#include "KxDbNetworkLabel.h"

#include <db/AdsNames.h>
#include <db/Resbuf.h>
#include <ed/EntityUpdate.h>
#include <ed/SelectionSet.h>
#include <toolkit/KxUtDatabase.h>

namespace {

const wchar_t* DxfNameOf(KxNt::ObjectType type) {
  switch (type) {
    case KxNt::kObjectNet:
      return L"KXDBNET";
    case KxNt::kObjectNetworkLabel:
      return L"KXDBNETWORKLABEL";
    default:
      return nullptr;
  }
}

void SelectByDxfName(const wchar_t* dxfName, ZcDbObjectIdArray& ids) {
  resbuf* filter = zcutBuildList(RTDXF0, dxfName, 0);
  ads_name set;
  if (zcedSSGet(L"_X", nullptr, nullptr, filter, set) == RTNORM) {
    ZcDbObjectIdArray found;
    kxdbAdsNameToObjectId(set, found);
    ids.append(found);
    zcedSSFree(set);
  }
  zcutRelRb(filter);
}

}  // namespace

int KxNtObjectManager::createDatabase(ZcDbDatabase*) { return 1; }

ZcDbObjectId KxNtObjectManager::root(ZcDbDatabase*) { return ZcDbObjectId::kNull; }

KxNt::ObjectType KxNtObjectManager::objectType(const ZcDbObjectId& id) {
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return KxNt::kObjectNone;
  KxNt::ObjectType type = KxNt::kObjectNone;
  if (object->isA() == KxDbNet::desc()) type = KxNt::kObjectNet;
  else if (object->isA() == KxDbNetworkLabel::desc()) type = KxNt::kObjectNetworkLabel;
  object->close();
  return type;
}

int KxNtObjectManager::getObjectArray(KxNt::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase*) {
  ids.setLogicalLength(0);
  const wchar_t* dxfName = DxfNameOf(type);
  if (dxfName == nullptr) return 0;
  SelectByDxfName(dxfName, ids);
  return ids.isEmpty() ? 0 : 1;
}

void KxNtObjectManager::updateObjects(KxNt::ObjectType type, ZcDbDatabase*) {
  ZcDbObjectIdArray ids;
  if (const wchar_t* dxfName = DxfNameOf(type); dxfName != nullptr) SelectByDxfName(dxfName, ids);
  for (int i = 0; i < ids.length(); ++i) {
    // An object a damaged drawing lacks is passed over.
    ads_name name;
    if (zcdbGetZdsName(name, ids[i]) != Zcad::eOk) continue;
    zcdbEntUpd(name);
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    entity->recordGraphicsModified(true);
    entity->close();
  }
  zcedUpdateDisplay();
}
