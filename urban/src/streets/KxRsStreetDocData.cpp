/*
 * Keeps the street bookkeeping of the current document: a registry of street ids, a queue of
 * streets to update and the flags on creation, update and reload. The functions that add, erase,
 * count or set flags reach the data through kxcvStreetDocData, which builds the document data
 * manager when there is none yet and gives null when no document is current. In that case changes
 * are dropped and queries answer 0 or the null id. The registry tests an id before taking it; the
 * queue takes what it is given, duplicates included.
 */
#include "KxRsStreetDocData.h"

#include "KxDbStreet.h"
#include "KxDbStreet3D.h"

#include <ap/DataManager.h>
#include <ap/DocManager.h>
#include <ge/GeTol.h>

#include <memory>

namespace {

std::unique_ptr<ZcApDataManager<KxRsStreetDocData>>& StreetDocManager() {
  static std::unique_ptr<ZcApDataManager<KxRsStreetDocData>> manager;
  return manager;
}

// Whether the id may stand in the registry (Algorithms of the registry):
// plan streets need two own vertices apart in plan.
bool StreetRegistrable(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  // An object that cannot be opened is accepted, so an id is turned down only on what its opened
  // object shows.
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return true;
  bool ok = false;
  if (KxDbStreet* street = KxDbStreet::cast(obj)) {
    int count = street->vertexCount();
    // The vertex of an extended end is not counted: three vertices with an extended end count as
    // two, and the distance between the first two then decides. With three or more counted
    // vertices no distance is measured.
    if (street->getEndExtended()) --count;
    if (count >= 2) {
      ok = true;
      if (count == 2) {
        const ZcGePoint3d a = street->vertexAt(0)->getVertex();
        const ZcGePoint3d b = street->vertexAt(1)->getVertex();
        ok = a.distanceTo(b) >= ZcGeContext::gTol.equalPoint();
      }
    }
  } else if (KxDbStreet3D::cast(obj) != nullptr) {
    ok = true;
  }
  obj->close();
  return ok;
}

}  // namespace

KxRsStreetDocData* kxcvStreetDocData() {
  if (zcDocManager == nullptr || zcDocManager->curDocument() == nullptr) return nullptr;
  auto& manager = StreetDocManager();
  if (!manager) manager = std::make_unique<ZcApDataManager<KxRsStreetDocData>>();
  return &manager->docData();
}

void kxcvCreateStreetDocData() {
  auto& manager = StreetDocManager();
  if (!manager && zcDocManager != nullptr) manager = std::make_unique<ZcApDataManager<KxRsStreetDocData>>();
}

// Pointers handed out by kxcvStreetDocData must not be used after this; the next call to it builds
// a new manager.
void kxcvReleaseStreetDocData() { StreetDocManager().reset(); }

void addAllStreetId(ZcDbObjectId id) {
  KxRsStreetDocData* data = kxcvStreetDocData();
  if (data == nullptr || data->allStreetIds.contains(id)) return;
  if (!StreetRegistrable(id)) return;
  data->allStreetIds.append(id);
}

void eraseAllStreetIdAt(ZcDbObjectId id) {
  KxRsStreetDocData* data = kxcvStreetDocData();
  int at = -1;
  // addAllStreetId keeps the registry free of duplicates, so removing one match is enough.
  if (data != nullptr && data->allStreetIds.find(id, at)) data->allStreetIds.removeAt(at);
}

void eraseAllStreetId() {
  if (KxRsStreetDocData* data = kxcvStreetDocData()) data->allStreetIds.removeAll();
}

void addStreetIdsToUpdate(ZcDbObjectId id) {
  if (KxRsStreetDocData* data = kxcvStreetDocData()) data->streetIdsToUpdate.append(id);
}

void eraseStreetIdsToUpdateAll() {
  if (KxRsStreetDocData* data = kxcvStreetDocData()) data->streetIdsToUpdate.removeAll();
}

ZcDbObjectId getStreetIdsToUpdateAt(int i) {
  KxRsStreetDocData* data = kxcvStreetDocData();
  // An index outside the queue would read beyond the array and could stop
  // the host: it answers the null id.
  if (data == nullptr || i < 0 || i >= data->streetIdsToUpdate.length()) return ZcDbObjectId::kNull;
  return data->streetIdsToUpdate[i];
}

int getStreetIdsToUpdateNum() {
  KxRsStreetDocData* data = kxcvStreetDocData();
  return data != nullptr ? data->streetIdsToUpdate.length() : 0;
}

void setCreationProcess(int value) {
  if (KxRsStreetDocData* data = kxcvStreetDocData()) data->creationInProcess = value;
}

int CreationIsInProcess() {
  KxRsStreetDocData* data = kxcvStreetDocData();
  return data != nullptr ? data->creationInProcess : 0;
}

// Sets the flag and hands back its former value, so a caller that only wants to read it has to
// write that value back.
int NeedStreetsToUpdate(int value) {
  KxRsStreetDocData* data = kxcvStreetDocData();
  if (data == nullptr) return 0;
  const int old = data->needStreetsToUpdate;
  data->needStreetsToUpdate = value;
  return old;
}

int NeedStreetsToReload(int value) {
  KxRsStreetDocData* data = kxcvStreetDocData();
  if (data == nullptr) return 0;
  const int old = data->needStreetsToReload;
  data->needStreetsToReload = value;
  return old;
}

// Empties both id lists but leaves the flags as they are.
void EraseAll() {
  if (KxRsStreetDocData* data = kxcvStreetDocData()) {
    data->allStreetIds.removeAll();
    data->streetIdsToUpdate.removeAll();
  }
}
