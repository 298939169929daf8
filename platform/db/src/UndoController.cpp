// The undo record of a database.
#include <db/UndoController.h>

#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/MemoryDwgFiler.h>
#include <db/Object.h>
#include <db/ObjectReactor.h>

#include <algorithm>

#include <rx/ZcRxClass.h>

#include "DbInternal.h"

namespace kxp {

// Logs changes to one database in groups and takes back the newest group on request. Explicit
// groups nest by a depth count; changes made outside them collect in an implicit group that stays
// open until the next explicit one starts. Recorders add whole object states, partial changes,
// creations, id swaps and the header to the current group, and undoing replays that group
// backwards. A flag held during the replay keeps the recorders from logging the undo itself.
UndoController::UndoController(ZcDbDatabase& db) : mDb(db) {}
UndoController::~UndoController() = default;

// Nested calls join the outermost group: start, start, end, end takes the depth through 1, 2, 1, 0
// and makes one group.
void UndoController::startUndoGroup() {
  if (mDepth == 0) {
    if (!mGroups.empty() && mGroups.back().implicit && mGroups.back().records.empty()) mGroups.pop_back();
    // Without this, an explicit group that ends empty and is dropped would leave the older
    // implicit group last and still open, and later changes would join it.
    if (!mGroups.empty()) mGroups.back().implicit = false;  // closes an implicit group
    newGroup();
  }
  ++mDepth;
}

void UndoController::endUndoGroup() {
  if (mDepth == 0) return;
  if (--mDepth == 0 && !mGroups.empty() && mGroups.back().records.empty()) mGroups.pop_back();
}

int UndoController::numGroups() const { return static_cast<int>(mGroups.size()); }

// The serial counter is not reset, so a mark taken earlier cannot match the serial of a later
// group.
void UndoController::clear() {
  mGroups.clear();
  mDepth = 0;
}

UndoController::Group& UndoController::newGroup() {
  mGroups.emplace_back();
  mGroups.back().serial = mNextGroupSerial++;
  return mGroups.back();
}

// A depth above 0 means startUndoGroup has pushed a group, so back() is valid. Otherwise an open
// implicit group is continued or a new one made.
UndoController::Group& UndoController::currentGroup() {
  if (mDepth > 0) return mGroups.back();
  if (mGroups.empty() || !mGroups.back().implicit) newGroup().implicit = true;
  return mGroups.back();
}

namespace {
// The first record sets the mark and later ones leave it, so it points at the start of everything
// logged under it.
void SetMark(UndoController::RecordMark* mark, std::uint64_t group, std::size_t index) {
  if (mark == nullptr || mark->set) return;
  mark->set = true;
  mark->group = group;
  mark->index = index;
}
}  // namespace

// Answers for whole states and creations; an object with nothing but partial records in the group
// gives false.
bool UndoController::isRecordedInGroup(ZcDbObjectId id) const {
  if (mGroups.empty()) return false;
  const Group& g = mGroups.back();
  if (mDepth == 0 && !g.implicit) return false;
  return g.recorded.count(id) > 0;
}

void UndoController::recordObjectState(ZcDbObject* obj, RecordMark* mark) {
  if (mUndoing || obj == nullptr || !obj->isDatabaseResident()) return;
  const ZcDbObjectId id = obj->objectId();
  Group& g = currentGroup();
  // The first state in a group is the one undo must return to, so later calls for the same object
  // add nothing.
  if (!g.recorded.insert(id).second) return;
  Record r{Record::kState, id, obj->isErased(), {}, {}};
  const std::vector<std::uint8_t>* snap = DatabaseAccess::snapshot(obj);
  // Byte 0 of a snapshot is the erased flag and the rest is the filed state. Without a snapshot
  // the object is filed as it is now, so the call must come before the change.
  if (snap != nullptr && !snap->empty()) {
    r.erased = (*snap)[0] != 0;
    r.bytes.assign(snap->begin() + 1, snap->end());
  } else {
    MemoryDwgFiler filer(ZcDb::kUndoFiler, &mDb);
    DatabaseAccess::fileOut(obj, &filer);
    r.bytes = std::move(filer.buffer());
  }
  g.records.push_back(std::move(r));
  SetMark(mark, g.serial, g.records.size() - 1);
}

bool UndoController::wantsPartial(ZcDbObjectId id) const {
  if (mUndoing) return false;
  if (mGroups.empty()) return true;
  const Group& g = mGroups.back();
  if (mDepth == 0 && !g.implicit) return true;  // a new implicit group would take it
  return g.recorded.count(id) == 0;
}

// The id is not put in the recorded set, so several partial records can pile up, and a whole state
// can still follow them.
void UndoController::recordPartial(ZcDbObject* obj, const std::uint8_t* bytes, std::size_t size, RecordMark* mark) {
  if (mUndoing || obj == nullptr || !obj->isDatabaseResident() || size == 0) return;
  const ZcDbObjectId id = obj->objectId();
  Group& g = currentGroup();
  if (g.recorded.count(id) > 0) return;  // a whole state (or its creation) covers it
  g.records.push_back(Record{Record::kPartial, id, false, std::vector<std::uint8_t>(bytes, bytes + size), {}});
  SetMark(mark, g.serial, g.records.size() - 1);
}

void UndoController::dropRecordsSince(ZcDbObjectId id, const RecordMark& mark) {
  if (!mark.set) return;
  for (auto git = mGroups.rbegin(); git != mGroups.rend() && git->serial >= mark.group; ++git) {
    Group& g = *git;
    // In the marked group the search starts at the mark, in newer groups at 0. With a mark of 3
    // and 7 records, 3 to 6 are looked at.
    const std::size_t from = g.serial == mark.group ? std::min(mark.index, g.records.size()) : 0;
    bool droppedState = false;
    auto keep = std::remove_if(g.records.begin() + static_cast<std::ptrdiff_t>(from), g.records.end(), [&](const Record& r) {
      const bool drop = r.id == id && (r.kind == Record::kState || r.kind == Record::kPartial);
      droppedState = droppedState || (drop && r.kind == Record::kState);
      return drop;
    });
    g.records.erase(keep, g.records.end());
    // With its whole state gone, the object must be free to be recorded again at its next change.
    if (droppedState) g.recorded.erase(id);
  }
}

// Undoing a creation takes the object out altogether, so marking the id as recorded spares later
// states of it in this group.
void UndoController::recordNewObject(ZcDbObjectId id) {
  if (mUndoing) return;
  Group& g = currentGroup();
  g.recorded.insert(id);
  g.records.push_back(Record{Record::kNew, id, false, {}, {}});
}

void UndoController::recordIdSwap(ZcDbObjectId a, ZcDbObjectId b) {
  if (mUndoing) return;
  currentGroup().records.push_back(Record{Record::kSwap, a, false, {}, b});
}

void UndoController::recordHeader() {
  if (mUndoing) return;
  Group& g = currentGroup();
  if (g.headerRecorded) return;
  g.headerRecorded = true;
  MemoryDwgFiler filer(ZcDb::kUndoFiler, &mDb);
  mDb.dwgOutHeader(&filer);
  g.records.push_back(Record{Record::kHeader, ZcDbObjectId(), false, std::move(filer.buffer()), {}});
}

bool UndoController::undoLastGroup() {
  if (mUndoing) return false;
  mDepth = 0;
  while (!mGroups.empty() && mGroups.back().records.empty()) mGroups.pop_back();
  if (mGroups.empty()) return false;
  Group group = std::move(mGroups.back());
  mGroups.pop_back();
  undoGroup(group);
  return true;
}

void UndoController::undoGroup(Group& group) {
  mUndoing = true;
  // Newest first, because each record fits the state that the records before it had left.
  for (auto it = group.records.rbegin(); it != group.records.rend(); ++it) {
    Record& r = *it;
    if (r.kind == Record::kHeader) {
      MemoryDwgFiler filer(r.bytes.data(), r.bytes.size(), ZcDb::kUndoFiler, &mDb);
      mDb.dwgInHeader(&filer);
      continue;
    }
    if (r.kind == Record::kSwap) {
      ZcDbObject* a = nullptr;
      ZcDbObject* b = nullptr;
      if (zcdbOpenZcDbObject(a, r.id, ZcDb::kForWrite, true) == Zcad::eOk) {
        if (zcdbOpenZcDbObject(b, r.otherId, ZcDb::kForWrite, true) == Zcad::eOk) {
          DatabaseAccess::exchangeSlots(a, b);
          b->close();
        }
        a->close();
      }
      continue;
    }
    ZcDbObject* obj = nullptr;
    if (zcdbOpenZcDbObject(obj, r.id, ZcDb::kForWrite, true) != Zcad::eOk) continue;
    DatabaseAccess::setUndoing(obj, true);
    if (r.kind == Record::kPartial) {
      ApplyPartialRecord(obj, r.bytes.data(), r.bytes.size(), &mDb);
      DatabaseAccess::setModified(obj, true);
    } else if (r.kind == Record::kNew) {
      // The object leaves the drawing again.
      ZcDbDatabase* db = &mDb;
      DatabaseAccess::forEachDbReactor(db, [db, obj](ZcDbDatabaseReactor* x) { x->objectUnAppended(db, obj); });
      for (ZcDbObjectReactor* x : obj->getTransientReactors()) x->unappended(obj);
      DbStub* stub = DatabaseAccess::stub(obj);
      stub->unappended = true;
      stub->erased = true;
    } else {
      MemoryDwgFiler filer(r.bytes.data(), r.bytes.size(), ZcDb::kUndoFiler, &mDb);
      obj->dwgInFields(&filer);
      if (obj->isErased() != r.erased) {
        DbStub* stub = DatabaseAccess::stub(obj);
        // An object that comes back from erasure must lose this mark too, and before erase(false)
        // runs.
        if (!r.erased) stub->unappended = false;
        obj->erase(r.erased);
      }
      DatabaseAccess::setModified(obj, true);
    }
    obj->close();
    // Cleared after close(), so that the work of closing still sees the object as being undone.
    DatabaseAccess::setUndoing(obj, false);
  }
  mUndoing = false;
}

}  // namespace kxp
