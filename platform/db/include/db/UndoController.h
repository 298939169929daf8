// The undo record of one database.
//
// While the database records undo (ZcDbDatabase::undoRecording), the first
// write open of an object within an undo group files the object's state (its
// dwgOutFields through a filer of kind kUndoFiler, plus its erase state), and
// every object added to the database within the group is noted as new.
// Undoing a group restores, newest first, each filed state (dwgInFields with
// the object open for write and isUndoing() true, then erase or unerase to the
// recorded erase state) and removes each new object again (it is erased and
// reported as unappended). Header variables changed within the group are
// restored too. Undo itself records nothing.
//
// Groups: startUndoGroup / endUndoGroup bracket one step (a command); nested
// starts join the outer group. Changes made while no group is open collect in
// an implicit group that the next startUndoGroup or undoLastGroup closes.
// Redo is not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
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

  // Recording hooks of the database and its objects.
  void recordObjectState(ZcDbObject* obj);
  void recordNewObject(ZcDbObjectId id);
  void recordHeader();
  // Two objects exchanged their ids (ZcDbObject::swapIdWith); undone by
  // exchanging them back.
  void recordIdSwap(ZcDbObjectId a, ZcDbObjectId b);
  bool isRecordedInGroup(ZcDbObjectId id) const;

private:
  struct Record {
    enum Kind { kState, kNew, kHeader, kSwap } kind;
    ZcDbObjectId id;
    bool erased = false;
    std::vector<std::uint8_t> bytes;
    ZcDbObjectId otherId;  // kSwap only
  };
  struct Group {
    std::vector<Record> records;
    std::set<ZcDbObjectId> recorded;
    bool headerRecorded = false;
    bool implicit = false;
  };
  Group& currentGroup();
  void undoGroup(Group& group);

  ZcDbDatabase& mDb;
  std::vector<Group> mGroups;
  int mDepth = 0;
  bool mUndoing = false;
};

}  // namespace kxp
