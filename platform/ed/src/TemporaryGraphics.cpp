/*
 * Keeps the graphics that live beside a drawing rather than in it: loose vectors grouped by
 * database serial number, and the ids of highlighted entities. zcedGrDraw converts its end points
 * to world coordinates before storing them, so a later UCS change does not move them, and
 * TemporaryVectors hands a copy to whoever paints. Highlight state takes another path: zcedRedraw
 * only tells the entity to highlight itself, and the hook installed during static initialisation
 * records the id that IsHighlighted looks up. Both stores share one mutex, which is held only
 * around the store access itself. zcedVports stands apart and describes the viewports as a resbuf
 * list.
 */
#include <ed/TemporaryGraphics.h>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/Resbuf.h>
#include <db/ViewportTable.h>
#include <db/HostApplicationServices.h>
#include <ed/Ucs.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>

namespace {

ZcDbDatabase* TemporaryGraphicsWorkingDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Vectors per database serial number (never reused, so a destroyed
// drawing's vectors are never shown on another).
std::map<std::uint32_t, std::vector<kxp::TemporaryVector>>& TemporaryStore() {
  // Allocated once and never deleted, so the map is still usable while other static objects are
  // being destroyed. Hold TemporaryStoreMutex for as long as the returned reference is in use.
  static auto* store = new std::map<std::uint32_t, std::vector<kxp::TemporaryVector>>();
  return *store;
}

std::mutex& TemporaryStoreMutex() {
  static std::mutex m;
  return m;
}

// Highlighted entities, by id.
std::set<ZcDbObjectId>& Highlighted() {
  static auto* ids = new std::set<ZcDbObjectId>();
  return *ids;
}

// The subentity path is ignored, so highlighting one part marks the whole entity. Nothing is
// counted either: one "off" undoes several "on" calls.
Zcad::ErrorStatus TrackHighlight(const ZcDbEntity* entity, const ZcDbFullSubentPath&, bool, bool on) {
  if (entity == nullptr || entity->objectId().isNull()) return Zcad::eOk;
  std::lock_guard<std::mutex> lock(TemporaryStoreMutex());
  if (on) Highlighted().insert(entity->objectId());
  else Highlighted().erase(entity->objectId());
  return Zcad::eOk;
}

// The editor shows highlighting: it keeps track of it from the start.
const bool kHighlightTracked = [] {
  // The hook can only be probed by setting it. If one was already there it is put back, and
  // TrackHighlight then receives no calls through it.
  if (kxp::EntityHighlightHook previous = kxp::SetEntityHighlightHook(&TrackHighlight); previous != nullptr) {
    kxp::SetEntityHighlightHook(previous);  // someone else draws highlights: leave theirs
  }
  return true;
}();

// Adds RTLB, the number, the lower and upper corner and RTLE. The caller keeps head and tail
// between calls, which chains several groups into one list.
void AppendGroup(resbuf*& head, resbuf*& tail, short number, const ZcGePoint2d& lo, const ZcGePoint2d& hi) {
  auto add = [&](resbuf* rb) {
    if (head == nullptr) head = rb;
    else tail->rbnext = rb;
    tail = rb;
  };
  add(zcutNewRb(RTLB));
  resbuf* n = zcutNewRb(RTSHORT);
  n->resval.rint = number;
  add(n);
  for (const ZcGePoint2d& p : {lo, hi}) {
    resbuf* rb = zcutNewRb(RTPOINT);
    rb->resval.rpoint[0] = p.x;
    rb->resval.rpoint[1] = p.y;
    rb->resval.rpoint[2] = 0.0;
    add(rb);
  }
  add(zcutNewRb(RTLE));
}

}  // namespace

int zcedGrDraw(const ads_point from, const ads_point to, int color, int hl) {
  ZcDbDatabase* db = TemporaryGraphicsWorkingDb();
  if (db == nullptr || from == nullptr || to == nullptr) return RTERROR;
  ads_point a{from[0], from[1], from[2]}, b{to[0], to[1], to[2]}, wa, wb;
  // The false argument means a point, so the UCS origin is added as well as its axes.
  zcdbUcs2Wcs(a, wa, false);
  zcdbUcs2Wcs(b, wb, false);
  kxp::TemporaryVector v;
  v.from = ZcGePoint3d(wa[0], wa[1], wa[2]);
  v.to = ZcGePoint3d(wb[0], wb[1], wb[2]);
  v.color = color;
  v.highlighted = hl != 0;
  std::lock_guard<std::mutex> lock(TemporaryStoreMutex());
  TemporaryStore()[db->serialNumber()].push_back(v);
  return RTNORM;
}

int zcedRedraw(const ads_name ent, int mode) {
  // An entity name of two zeros counts as no entity, the same as a null pointer.
  const bool wholeView = ent == nullptr || (ent[0] == 0 && ent[1] == 0);
  if (wholeView) {
    if (mode == 0) kxp::ClearTemporaryVectors();
    return RTNORM;
  }
  // Other modes succeed before the name is resolved, so an invalid entity name goes unreported for
  // them.
  if (mode != 3 && mode != 4) return RTNORM;
  ZcDbObjectId id;
  ZcDbEntity* entity = nullptr;
  if (zcdbGetObjectId(id, ent) != Zcad::eOk || zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk ||
      entity == nullptr) {
    return RTERROR;
  }
  // The store mutex must not be held here: TrackHighlight locks it, and a std::mutex cannot be
  // locked twice by one thread.
  if (mode == 3) entity->highlight();
  else entity->unhighlight();
  entity->close();
  return RTNORM;
}

int zcedVports(resbuf** vlist) {
  if (vlist == nullptr) return RTERROR;
  *vlist = nullptr;
  ZcDbDatabase* db = TemporaryGraphicsWorkingDb();
  if (db == nullptr) return RTERROR;
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  // With tilemode off, one group numbered 1 covers the whole unit square.
  if (!db->tilemode()) {
    AppendGroup(head, tail, 1, ZcGePoint2d(0.0, 0.0), ZcGePoint2d(1.0, 1.0));
  } else {
    // Numbers follow table order from 2, so three matching records become 2, 3 and 4.
    short number = 2;
    ZcDbViewportTable* table = nullptr;
    if (db->getViewportTable(table, ZcDb::kForRead) == Zcad::eOk) {
      ZcDbViewportTableIterator* it = nullptr;
      if (table->newIterator(it) == Zcad::eOk) {
        for (; !it->done(); it->step()) {
          ZcDbViewportTableRecord* rec = nullptr;
          if (it->getRecord(rec, ZcDb::kForRead) != Zcad::eOk) continue;
          const wchar_t* name = nullptr;
          // Several records may carry this name, one for each tile, so the loop goes on after a
          // match.
          if (rec->getName(name) == Zcad::eOk && name != nullptr && std::wstring(name) == L"*Active") {
            AppendGroup(head, tail, number++, rec->lowerLeftCorner(), rec->upperRightCorner());
          }
          rec->close();
        }
        delete it;
      }
      table->close();
    }
    // Also reached when the table cannot be opened or iterated, so a successful call has at least
    // one group.
    if (head == nullptr) AppendGroup(head, tail, 2, ZcGePoint2d(0.0, 0.0), ZcGePoint2d(1.0, 1.0));
  }
  *vlist = head;
  return RTNORM;
}

int zcedRegen() {
  kxp::ClearTemporaryVectors();
  return RTNORM;
}

namespace kxp {

std::vector<TemporaryVector> TemporaryVectors(const ZcDbDatabase* db) {
  if (db == nullptr) db = TemporaryGraphicsWorkingDb();
  if (db == nullptr) return {};
  std::lock_guard<std::mutex> lock(TemporaryStoreMutex());
  // find is used because operator[] would add an empty entry for a database that is merely being
  // read.
  auto it = TemporaryStore().find(db->serialNumber());
  return it == TemporaryStore().end() ? std::vector<TemporaryVector>{} : it->second;
}

bool IsHighlighted(const ZcDbObjectId& id) {
  std::lock_guard<std::mutex> lock(TemporaryStoreMutex());
  return Highlighted().count(id) != 0;
}

void ClearTemporaryVectors(const ZcDbDatabase* db) {
  if (db == nullptr) db = TemporaryGraphicsWorkingDb();
  if (db == nullptr) return;
  std::lock_guard<std::mutex> lock(TemporaryStoreMutex());
  // Only this database's vectors go. Highlighted ids stay until the hook reports them off.
  TemporaryStore().erase(db->serialNumber());
}

}  // namespace kxp
