/*
 * Finds nets and network labels by kind, turning the kind into a DXF name for the host's selection
 * or reading it back from an object's class. These objects have no folder tree, so root gives the
 * null id.
 */
#include "KxNtObjectManager.h"

#include "KxDbNet.h"
#include "KxDbNetworkLabel.h"

#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <db/AdsNames.h>
#include <db/Entity.h>
#include <ed/EntityUpdate.h>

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

}  // namespace

int KxNtObjectManager::createDatabase(ZcDbDatabase*) { return 1; }

ZcDbObjectId KxNtObjectManager::root(ZcDbDatabase*) { return ZcDbObjectId::kNull; }

KxNt::ObjectType KxNtObjectManager::objectType(const ZcDbObjectId& id) {
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return KxNt::kObjectNone;
  KxNt::ObjectType type = KxNt::kObjectNone;
  // The exact class is compared, so an object of a derived class gives kObjectNone.
  if (object->isA() == KxDbNet::desc()) type = KxNt::kObjectNet;
  else if (object->isA() == KxDbNetworkLabel::desc()) type = KxNt::kObjectNetworkLabel;
  object->close();
  return type;
}

int KxNtObjectManager::getObjectArray(KxNt::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase*) {
  // Emptied first, so that ids from an earlier call do not survive an unknown kind.
  ids.setLogicalLength(0);
  const wchar_t* dxfName = DxfNameOf(type);
  if (dxfName == nullptr) return 0;
  kxst::selectByDxfName(dxfName, ids);
  return ids.isEmpty() ? 0 : 1;
}

void KxNtObjectManager::updateObjects(KxNt::ObjectType type, ZcDbDatabase*) {
  // An unknown kind leaves the array empty, and the redraw is then called with no ids.
  ZcDbObjectIdArray ids;
  if (const wchar_t* dxfName = DxfNameOf(type); dxfName != nullptr) kxst::selectByDxfName(dxfName, ids);
  // The ids come from the host's own selection: one it cannot name stops the host.
  kxst::redrawSelectedEntities(ids, L"KxNtObjectManager", __LINE__);
}
