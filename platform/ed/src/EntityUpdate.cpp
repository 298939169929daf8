// Entity regeneration and display update.
#include <ed/EntityUpdate.h>

#include <db/AdsNames.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

namespace {

struct Regeneration {
  ZcDbObjectId id;
  int calls = 0;
  std::wstring dump;
};

// Updates wait in pending, at most one per entity, until zcedUpdateDisplay moves them to shown.
// Both are guarded by DisplayMutex.
struct Display {
  std::vector<Regeneration> pending;
  // Keyed by the id's identity, never by its ordering: ordering ids reads
  // their database, and an entry may outlive the drawing it came from.
  std::map<std::intptr_t, kxp::ShownEntityGraphics> shown;
};

Display& TheDisplay() {
  static auto* d = new Display();
  return *d;
}

std::mutex& DisplayMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

int zcdbEntUpd(const ads_name ent) {
  ZcDbObjectId id;
  if (ent == nullptr || zcdbGetObjectId(id, ent) != Zcad::eOk || id.isNull()) return RTERROR;
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk || entity == nullptr) return RTERROR;
  kxp::RecordingDraw draw;
  draw.drawTopLevel(entity);
  // The entity is drawn and closed before the mutex is taken. The mutex is not recursive, so a
  // draw that asked for another update while it was held would deadlock.
  entity->close();
  Regeneration regen{id, static_cast<int>(draw.calls().size()), draw.dump()};
  std::lock_guard<std::mutex> lock(DisplayMutex());
  auto& pending = TheDisplay().pending;
  // A second update before the display is updated replaces the first.
  auto it = std::find_if(pending.begin(), pending.end(), [&](const Regeneration& r) { return r.id == id; });
  // The newer entry goes to the end: with A, B pending, updating A again gives B, A.
  if (it != pending.end()) pending.erase(it);
  pending.push_back(std::move(regen));
  return RTNORM;
}

Zcad::ErrorStatus applyCurDwgLayerTableChanges() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return Zcad::eNoDatabase;
  ZcDbBlockTable* blocks = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(blocks, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  // Ids are gathered first and the table and blocks closed again, so this function holds no
  // container open while zcdbEntUpd opens the entities. Only layout blocks count, and a block that
  // cannot be opened is skipped.
  ZcDbObjectIdArray entities;
  for (const ZcDbObjectId& blockId : blocks->recordIds()) {
    ZcDbBlockTableRecord* block = nullptr;
    if (zcdbOpenObject(block, blockId, ZcDb::kForRead) != Zcad::eOk) continue;
    if (block->isLayout()) entities.append(block->entityIds());
    block->close();
  }
  blocks->close();
  for (const ZcDbObjectId& id : entities) {
    ads_name name = {0, 0};
    if (zcdbGetZdsName(name, id) == Zcad::eOk) zcdbEntUpd(name);
  }
  return Zcad::eOk;
}

void zcedUpdateDisplay() {
  std::lock_guard<std::mutex> lock(DisplayMutex());
  Display& d = TheDisplay();
  for (Regeneration& r : d.pending) {
    kxp::ShownEntityGraphics& shown = d.shown[r.id.asOldId()];
    // Counts display updates rather than requests: two zcdbEntUpd calls on one entity before this
    // point add one.
    ++shown.regenerations;
    shown.calls = r.calls;
    shown.dump = std::move(r.dump);
  }
  d.pending.clear();
}

namespace kxp {

std::vector<ZcDbObjectId> PendingEntityUpdates() {
  std::lock_guard<std::mutex> lock(DisplayMutex());
  std::vector<ZcDbObjectId> ids;
  for (const Regeneration& r : TheDisplay().pending) ids.push_back(r.id);
  return ids;
}

ShownEntityGraphics ShownGraphics(const ZcDbObjectId& id) {
  std::lock_guard<std::mutex> lock(DisplayMutex());
  // find is used because operator[] would add an entry for an entity never shown. The result is a
  // copy, so it stays valid after the lock is released.
  auto it = TheDisplay().shown.find(id.asOldId());
  return it == TheDisplay().shown.end() ? ShownEntityGraphics{} : it->second;
}

void ResetEntityDisplay() {
  std::lock_guard<std::mutex> lock(DisplayMutex());
  // Both go together: leaving pending filled would bring old graphics back at the next
  // zcedUpdateDisplay.
  TheDisplay().pending.clear();
  TheDisplay().shown.clear();
}

}  // namespace kxp
