// The undo record of one database.
//
// While the database records undo (ZcDbDatabase::undoRecording), the first
// whole-state write check (assertWriteEnabled with autoUndo) of an object
// within an undo group files the object's state (its dwgOutFields through a
// filer of kind kUndoFiler, plus its erase state), the partial undo records
// an object files (ZcDbObject::undoFiler) are kept while the group holds no
// whole state of it, and every object added to the database within the group
// is noted as new. Undoing a group replays its records newest first: a filed
// state is restored (dwgInFields with the object open for write and
// isUndoing() true, then erase or unerase to the recorded erase state), a
// partial record is handed to the object's applyPartialUndo, and a new object
// is removed again (it is erased and reported as unappended). Header
// variables changed within the group are restored too. Undo itself records
// nothing. A cancelled write open takes its records out again.
//
// Groups: startUndoGroup / endUndoGroup bracket one step (a command); nested
// starts join the outer group. Changes made while no group is open collect in
// an implicit group that the next startUndoGroup or undoLastGroup closes.
// Redo is not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>

class ZcDbDatabase;
class ZcDbObject;

namespace kxp {

class UndoController {
public:
  explicit UndoController(ZcDbDatabase& db);
  ~UndoController();

  void startUndoGroup();
  void endUndoGroup();
  bool hasOpenGroup() const { return mDepth > 0; }
  // Number of groups that can be undone (an implicit group counts).
  int numGroups() const;
  // Undoes the newest group; false when there is nothing to undo.
  bool undoLastGroup();
  // Forgets every group.
  void clear();
  bool isUndoing() const { return mUndoing; }

  // Where the records of one write open start: the group (by its serial)
  // and the place in it of the first record.
  struct RecordMark {
    bool set = false;
    std::uint64_t group = 0;
    std::size_t index = 0;
  };

  // Recording hooks of the database and its objects. A mark that is not set
  // yet is set to the record made, if any.
  void recordObjectState(ZcDbObject* obj, RecordMark* mark = nullptr);
  // Keeps a partial undo record of obj (its bytes start with the class)
  // unless the current group holds a whole state of obj or obj is new in it.
  void recordPartial(ZcDbObject* obj, const std::uint8_t* bytes, std::size_t size, RecordMark* mark);
  // Whether a partial record of the object would be kept.
  bool wantsPartial(ZcDbObjectId id) const;
  // Forgets the states and partial records of the object made since the
  // mark (its write open was cancelled).
  void dropRecordsSince(ZcDbObjectId id, const RecordMark& mark);
  void recordNewObject(ZcDbObjectId id);
  void recordHeader();
  // Two objects exchanged their ids (ZcDbObject::swapIdWith); undone by
  // exchanging them back.
  void recordIdSwap(ZcDbObjectId a, ZcDbObjectId b);
  bool isRecordedInGroup(ZcDbObjectId id) const;

private:
  struct Record {
    enum Kind { kState, kNew, kHeader, kSwap, kPartial } kind;
    ZcDbObjectId id;
    bool erased = false;
    std::vector<std::uint8_t> bytes;
    ZcDbObjectId otherId;  // kSwap only
  };
  struct Group {
    std::vector<Record> records;
    // Looked up at every partial record an object files (wantsPartial),
    // never walked: hashed, so a change costs the same in a large group.
    std::unordered_set<ZcDbObjectId> recorded;
    bool headerRecorded = false;
    bool implicit = false;
    std::uint64_t serial = 0;
  };
  Group& currentGroup();
  Group& newGroup();
  void undoGroup(Group& group);

  ZcDbDatabase& mDb;
  std::vector<Group> mGroups;
  int mDepth = 0;
  bool mUndoing = false;
  std::uint64_t mNextGroupSerial = 1;
};

}  // namespace kxp
