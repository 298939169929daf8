// Internals shared by the database sources: the id slots, the database's
// private state and the access object/database code uses to reach each
// other's private parts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BigPages.h"

#include <db/CmColor.h>
#include <db/Database.h>
#include <db/Handle.h>
#include <db/MemoryDwgFiler.h>
#include <db/Object.h>
#include <db/UndoController.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class ZcDbDatabaseReactor;

namespace kxp {

// The slot of one handle in one database.
struct DbStub {
  ZcDbDatabase* db = nullptr;
  ZcDbHandle handle;
  ZcDbObject* object = nullptr;  // owned by the database
  bool erased = false;
  bool unappended = false;  // creation undone
  // Scratch mark of a walk over the drawing (the drawing check), compared
  // with the walk's own number, so no walk needs to clear it.
  std::uint32_t walkMark = 0;
};

// A number for a walk over a drawing's slots that no earlier walk used.
std::uint32_t NewWalkMark();

// The slots of one database: kept in blocks (one allocation per block, not
// per slot; a slot never moves) in the order they were made, and found by
// handle through an open-addressed index. Slots are only ever added; clear()
// drops them all.
class StubTable {
public:
  StubTable() = default;
  StubTable(const StubTable&) = delete;
  StubTable& operator=(const StubTable&) = delete;

  // A new slot for a handle that has none.
  DbStub* add(std::uint64_t handle);
  DbStub* find(std::uint64_t handle) const;
  // The slot of a handle, made when it has none (added tells which).
  DbStub* findOrAdd(std::uint64_t handle, bool& added);
  // Room for n slots in all (one block for the next ones, and the index).
  void reserve(std::size_t n);
  void clear();
  std::size_t size() const { return mCount; }
  bool empty() const { return mCount == 0; }
  // Whether `p` is the address of one of the table's slots (compared as an
  // address only; nothing behind it is read).
  bool holds(std::uintptr_t p) const;

  // The slots in the order they were made.
  class const_iterator;
  const_iterator begin() const;
  const_iterator end() const;

private:
  struct Block {
    std::vector<DbStub, BigPageAllocator<DbStub>> slots;  // never beyond its first room
  };
  static constexpr std::size_t kBlockSlots = 1024;
  std::size_t slotOf(std::uint64_t handle) const;
  void rehash(std::size_t capacity);

  std::vector<Block> mBlocks;
  std::size_t mCount = 0;
  std::size_t mReserved = 0;
  // Entries that start null without being written where the system gives
  // zero pages (a large index is mostly memory the process never had).
  class Index {
  public:
    Index() = default;
    explicit Index(std::size_t n);
    ~Index();
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;
    void swap(Index& o) noexcept {
      std::swap(mData, o.mData);
      std::swap(mSize, o.mSize);
      std::swap(mMapped, o.mMapped);
    }
    bool empty() const { return mSize == 0; }
    std::size_t size() const { return mSize; }
    DbStub*& operator[](std::size_t i) { return mData[i]; }
    DbStub* operator[](std::size_t i) const { return mData[i]; }
    DbStub** begin() { return mData; }
    DbStub** end() { return mData + mSize; }

  private:
    DbStub** mData = nullptr;
    std::size_t mSize = 0;
    bool mMapped = false;
  };
  // Power-of-two sized, at most half full; null marks a free entry.
  Index mIndex;

public:
  class const_iterator {
  public:
    const_iterator(const StubTable* t, std::size_t block, std::size_t at) : mT(t), mBlock(block), mAt(at) { settle(); }
    DbStub* operator*() const { return const_cast<DbStub*>(&mT->mBlocks[mBlock].slots[mAt]); }
    const_iterator& operator++() {
      ++mAt;
      settle();
      return *this;
    }
    bool operator!=(const const_iterator& o) const { return mBlock != o.mBlock || mAt != o.mAt; }

  private:
    void settle() {
      while (mBlock < mT->mBlocks.size() && mAt >= mT->mBlocks[mBlock].slots.size()) {
        ++mBlock;
        mAt = 0;
      }
    }
    const StubTable* mT;
    std::size_t mBlock, mAt;
  };
};

inline StubTable::const_iterator StubTable::begin() const { return const_iterator(this, 0, 0); }
inline StubTable::const_iterator StubTable::end() const { return const_iterator(this, mBlocks.size(), 0); }

struct DbHeader {
  ZcCmColor cecolor;
  ZcDbObjectId clayer, celtype, textstyle, dimstyle, tablestyle;
  std::int32_t celweight = ZcDb::kLnWtByLayer;
  double celtscale = 1.0, ltscale = 1.0;
  std::int16_t luprec = 4, lunits = 2, aunits = 0, auprec = 0;
  double angbase = 0.0;
  bool angdir = false, tilemode = true;
  std::int32_t insunits = ZcDb::kUnitsMillimeters;
  std::int16_t pdmode = 0;
  // Lines per surface that curved solids are drawn with (0..2047).
  std::int16_t isolines = 4;
  double pdsize = 0.0, textsize = 2.5, elevation = 0.0, thickness = 0.0, plinewid = 0.0;
  bool orthomode = false, fillmode = true, measurement = true, lwdisplay = false;
  ZcGePoint3d ucsorg;
  ZcGeVector3d ucsxdir{1.0, 0.0, 0.0}, ucsydir{0.0, 1.0, 0.0};
  ZcGePoint3d extmin{1e20, 1e20, 1e20}, extmax{-1e20, -1e20, -1e20};
  ZcGePoint2d limmin{0.0, 0.0}, limmax{420.0, 297.0};
};

struct DatabaseImpl {
  explicit DatabaseImpl(ZcDbDatabase& db);

  ZcDbDatabase& self;
  std::uint32_t serial = 0;
  StubTable stubs;
  std::uint64_t handseed = 1;
  // A handle the next addZcDbObject gives when it is free (0: none); the
  // file readers use it to keep the handles of objects that their owners
  // add to the database.
  std::uint64_t nextHandle = 0;
  ZcDbObjectId roots[static_cast<int>(DbRoot::kCount)];
  DbHeader header;
  // The current dimension variables (made on first use).
  std::unique_ptr<ZcDbDimStyleTableRecord> dimVars;
  CString fileName;
  bool undoRecording = true;
  std::unique_ptr<UndoController> undo;
  mutable std::vector<ZcDbDatabaseReactor*> reactors;
  bool destroying = false;

  DbStub* newStub(std::uint64_t handle);
  DbStub* find(std::uint64_t handle) const;
  // find(handle), else newStub(handle), with one lookup.
  DbStub* findOrNewStub(std::uint64_t handle);
};

// What one write open of an object keeps to take itself back (cancel): the
// whole filed state, taken at the first change that asks for it (first byte:
// the erase state), and the partial undo records filed before it, one after
// another (a whole state restores everything up to its time, so records after
// it are not kept). The record being written, and where the open's records
// start in the undo record, so that a cancel takes them out again.
struct OpenUndoLog {
  explicit OpenUndoLog(ZcDbDatabase* db) : pending(ZcDb::kUndoFiler, db) {}
  bool hasWhole = false;
  std::vector<std::uint8_t> whole;
  std::vector<std::uint8_t> partials;
  std::vector<std::size_t> partialEnds;
  MemoryDwgFiler pending;
  bool pendingOpen = false;
  UndoController::RecordMark mark;
};

// Hands one partial undo record (the class that wrote it first, then its
// data) to the object's applyPartialUndo: cancel() and the undo of a group
// both put records back this way.
inline Zcad::ErrorStatus ApplyPartialRecord(ZcDbObject* obj, const std::uint8_t* bytes, std::size_t size,
                                            ZcDbDatabase* db) {
  MemoryDwgFiler filer(bytes, size, ZcDb::kUndoFiler, db, MemoryDwgFiler::Storage::kView);
  void* cls = nullptr;
  filer.readAddress(&cls);
  return obj->applyPartialUndo(&filer, static_cast<ZcRxClass*>(cls));
}

// Private access between the database and its objects.
class DatabaseAccess {
public:
  static DbStub* stub(const ZcDbObject* obj) { return obj->mpStub; }
  static void attach(ZcDbObject* obj, DbStub* stub) { obj->mpStub = stub; }
  static void setOwnerRaw(ZcDbObject* obj, ZcDbObjectId owner) { obj->mOwnerId = owner; }
  static void setNew(ZcDbObject* obj, bool on) { obj->setFlag(ZcDbObject::kNew, on); }
  static void setWriter(ZcDbObject* obj, bool on) { obj->setFlag(ZcDbObject::kWriter, on); }
  static void setUndoing(ZcDbObject* obj, bool on) { obj->setFlag(ZcDbObject::kUndoing, on); }
  static void setModified(ZcDbObject* obj, bool on) { obj->setFlag(ZcDbObject::kModified, on); }
  static void setUndoRecorded(ZcDbObject* obj, bool on) { obj->setFlag(ZcDbObject::kUndoRecorded, on); }
  static bool undoRecorded(const ZcDbObject* obj) { return obj->flag(ZcDbObject::kUndoRecorded); }
  // The whole state the current write open took; null when it took none.
  static const std::vector<std::uint8_t>* snapshot(const ZcDbObject* obj) {
    const OpenUndoLog* log = obj->extra().pOpenLog;
    return log != nullptr && log->hasWhole ? &log->whole : nullptr;
  }
  static Zcad::ErrorStatus openFor(ZcDbObject* obj, ZcDb::OpenMode mode) { return obj->openFor(mode); }
  // Two objects of one database exchange their slots (id and handle), with
  // the owners and persistent reactors that go with the ids; each object
  // keeps its erase state.
  static void exchangeSlots(ZcDbObject* a, ZcDbObject* b);
  // Files an object out (or in) whatever its open state, without
  // notifications: the database's own walks (counting references, undo,
  // clone id translation).
  static Zcad::ErrorStatus fileOut(const ZcDbObject* obj, ZcDbDwgFiler* filer);
  static Zcad::ErrorStatus fileIn(ZcDbObject* obj, ZcDbDwgFiler* filer);
  // Makes an object readable without an open (no notifications) for the
  // database's own checks, and undoes that.
  static void addReader(const ZcDbObject* obj) { ++const_cast<ZcDbObject*>(obj)->mReaders; }
  static void removeReader(const ZcDbObject* obj) { --const_cast<ZcDbObject*>(obj)->mReaders; }
  // Notifies database reactors (a copy of the list, so reactors may remove
  // themselves while notified).
  template <class F>
  static void forEachDbReactor(const ZcDbDatabase* db, F f);
};

// An object readable for the time of a scope (see DatabaseAccess::addReader);
// null is allowed.
class ReadableScope {
public:
  explicit ReadableScope(const ZcDbObject* obj) : mObj(obj) {
    if (mObj != nullptr) DatabaseAccess::addReader(mObj);
  }
  ~ReadableScope() {
    if (mObj != nullptr) DatabaseAccess::removeReader(mObj);
  }
  ReadableScope(const ReadableScope&) = delete;
  ReadableScope& operator=(const ReadableScope&) = delete;

private:
  const ZcDbObject* mObj;
};

template <class F>
void DatabaseAccess::forEachDbReactor(const ZcDbDatabase* db, F f) {
  if (db == nullptr) return;
  std::vector<ZcDbDatabaseReactor*> copy = db->impl().reactors;
  for (ZcDbDatabaseReactor* r : copy) {
    const auto& live = db->impl().reactors;
    bool still = false;
    for (ZcDbDatabaseReactor* x : live)
      if (x == r) { still = true; break; }
    if (still) f(r);
  }
}

// The two passes with which the file writers file an object of any size in
// bounded memory. FileOutCounted files `obj` into `f` (cleared first) with
// a buffer limit of `limit`: up to the limit the bytes are held; past it
// they are only counted (f.overLimit()), unless the filing wrote back over
// earlier bytes, when it is filed again and held whole. FileOutAgainInto
// then files it again straight into `sink`: the same bytes, as filing is
// deterministic, so a count other than `size` fails the write.
inline Zcad::ErrorStatus FileOutCounted(const ZcDbObject* obj, MemoryDwgFiler& f, std::size_t limit) {
  f.clear();
  f.setBufferLimit(limit);
  Zcad::ErrorStatus es = DatabaseAccess::fileOut(obj, &f);
  if (es == Zcad::eOk) es = f.filerStatus();
  if (es == Zcad::eOk && f.overLimit() && !f.appendedOnly()) {
    f.setBufferLimit(static_cast<std::size_t>(-1));
    f.clear();
    es = DatabaseAccess::fileOut(obj, &f);
    if (es == Zcad::eOk) es = f.filerStatus();
    f.setBufferLimit(limit);
  }
  return es;
}
inline Zcad::ErrorStatus FileOutAgainInto(const ZcDbObject* obj, MemoryDwgFiler& f, MemoryDwgFiler::ByteSink& sink,
                                          std::size_t size) {
  f.passTo(&sink);
  Zcad::ErrorStatus es = DatabaseAccess::fileOut(obj, &f);
  if (es == Zcad::eOk) es = f.filerStatus();
  if (es == Zcad::eOk && f.size() != size) es = Zcad::eFilerError;
  return es;
}

// Fatal error for a broken open-state rule: "!file@line: status".
[[noreturn]] void FatalStatus(const char* file, int line, Zcad::ErrorStatus status);

// Resbuf chains through a DWG filer: UInt32 count, then per item Int16 type
// and the value in the form of its kind. Reading checks the count against
// what the stream can hold.
Zcad::ErrorStatus WriteResbufChain(ZcDbDwgFiler* filer, const resbuf* chain);
Zcad::ErrorStatus ReadResbufChain(ZcDbDwgFiler* filer, resbuf*& chain);

// Drawing files held open by databases with a sharing mode (readDwgFile).
// True when a live database other than `db` holds `path` in a mode that
// denies writing (forWrite) or reading (else).
bool FileHeldAgainst(const wchar_t* path, const ZcDbDatabase* db, bool forWrite);

// The header variables a DXF file gave beyond those the database holds, kept
// as read in an xrecord of the named-objects dictionary under this key (so
// the native file keeps them as any xrecord, and readers of either age take
// it). The chain: per variable its name (3), then per group its code (70)
// and its value text (1). DXF files carry them in their header instead: the
// DXF writer leaves the entry and the xrecord out.
constexpr const wchar_t* kDxfHeaderVariablesKey = L"KX_DXF_HEADER_VARIABLES";

}  // namespace kxp
