// The base of every object that lives in a drawing database.
//
// Open and close. An object in a database is used only while open: for read
// (many readers at once, up to kMaxReaders), for write (one writer, no
// readers) or for notify (while a notification is sent to it). zcdbOpenObject
// opens by id and answers the host's statuses (eNullObjectId, eWasErased,
// ePermanentlyErased, eWasOpenForRead, eWasOpenForWrite, eWasOpenForNotify,
// eAtMaxReaders, ...); close() ends one open. An object that is not in a
// database is always readable and writable; close() does nothing for it.
//
// Reading a field asserts read access (assertReadEnabled), changing one asserts
// write access (assertWriteEnabled): a change without a write open is a fatal
// error that goes through the host's abort hook.
//
// Notifications, in order:
//  - opening (or upgrading) for write: the database reactors'
//    objectOpenedForModify, then the object's transient reactors and its
//    persistent reactors' openedForModify, before the object changes. While
//    they run the object is open for read for them, so a reactor may read it
//    or open it for read itself; it becomes writable when they return.
//  - erase / unerase: erased (object reactors), objectErased (database).
//  - close after a change: modified (object reactors), objectModified
//    (database), then objectClosed (object reactors).
// Reactors may open other objects, also for write, while they are notified.
//
// Filing: dwgOutFields/dwgInFields of this class file the owner (soft
// pointer), the persistent reactors (soft pointers), the extension dictionary
// (hard ownership) and the extended data; a derived class files its base
// first, then its own fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class CString;
class ZcDbDatabase;
class ZcDbDwgFiler;
class ZcDbDxfFiler;
class ZcDbIdMapping;
class ZcDbObjectReactor;
struct resbuf;

namespace kxp {
struct DbStub;
struct OpenUndoLog;
class UndoController;
class DatabaseAccess;
}

class ZcDbObject : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbObject);

  // Objects live in slabs of cells of their size (ObjectPool.cpp), not one
  // heap block each.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // Most readers one object may have at once.
  static constexpr int kMaxReaders = 256;

  ~ZcDbObject() override;

  // --- identity ---
  ZcDbObjectId objectId() const;
  ZcDbObjectId ownerId() const;
  virtual Zcad::ErrorStatus setOwnerId(ZcDbObjectId ownerId);
  ZcDbDatabase* database() const;
  ZcDbHandle handle() const { return objectId().handle(); }
  void getDbHandle(ZcDbHandle& handle) const { handle = objectId().handle(); }
  bool isDatabaseResident() const { return mpStub != nullptr; }

  // --- open state ---
  Zcad::ErrorStatus close();
  // Ends a write open without keeping the changes: the object's state at the
  // open comes back (the whole state taken at its first change, then the
  // partial undo records filed before that, newest first).
  Zcad::ErrorStatus cancel();
  Zcad::ErrorStatus upgradeOpen();
  Zcad::ErrorStatus downgradeOpen();
  Zcad::ErrorStatus upgradeFromNotify(bool& wasWritable);
  Zcad::ErrorStatus downgradeToNotify(bool wasWritable);
  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNotifyEnabled() const;
  bool isNotifying() const { return isNotifyEnabled(); }
  // Added to the database and not yet closed for the first time.
  bool isNewObject() const;
  // Changed since it was opened for write.
  bool isModified() const;
  bool isModifiedXData() const;
  bool isUndoing() const;
  bool isReallyClosing() const { return true; }
  int numReaders() const { return mReaders; }

  void assertReadEnabled() const;
  // With autoUndo, the first such check of a write open files the whole
  // object (for cancel() and, while the database records undo, for the undo
  // group that holds no state of it yet) before the caller changes it.
  // Without it nothing is filed: the caller files a partial undo record
  // (undoFiler()) of what it is about to change.
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  // Partial undo. After assertWriteEnabled(false, ...), an object that is
  // about to change one part of itself writes into this filer (kind
  // kUndoFiler) a record of that part: first its class (writeAddress(desc())),
  // then whatever applyPartialUndo of that class needs to put the part back.
  // One record per call; the record ends at the next call, at the next
  // whole-state check, and at the end of the open. Null when no record is
  // needed (not open for write, new, being undone, or already covered by a
  // whole state of the open and of the undo group).
  ZcDbDwgFiler* undoFiler();
  // Puts back one partial undo record, the class read from its start given
  // as classObj: a class answers its own records and hands the others to its
  // base. Called with the object open for write and isUndoing() true, by
  // cancel() and by the undo of a group, newest record first. This class
  // files no records: eNotImplemented for its own, eWrongObjectType for a
  // class it does not know.
  virtual Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj);
  // Counts the write checks (assertWriteEnabled) and restorations (cancel):
  // unchanged, the object is as it was when it was read, so data derived
  // from it and kept aside is still good.
  std::uint32_t writeSerial() const { return mWriteSerial; }
  void assertNotifyEnabled() const;

  // --- erase ---
  Zcad::ErrorStatus erase(bool erasing = true);
  bool isErased() const;
  bool isErasing() const;

  // --- filing ---
  Zcad::ErrorStatus dwgIn(ZcDbDwgFiler* filer);
  Zcad::ErrorStatus dwgOut(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dxfIn(ZcDbDxfFiler* filer);
  Zcad::ErrorStatus dxfOut(ZcDbDxfFiler* filer) const;
  virtual Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer);
  virtual Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const;

  // --- copying ---
  // A new object of the same class with the same filed state (copy filer);
  // not in a database. Null when the class cannot be created.
  ZcRxObject* clone() const override;
  // Copies the filed state of another object of the same class (or of a class
  // derived from it): eNotThatKindOfClass otherwise.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  // Clones this object into the database of pOwnerObject (or its own),
  // owned by pOwnerObject, with everything it owns; records the pair in idMap.
  // pClonedObject is the new object, open for write (null when this object
  // was cloned already). The caller closes it.
  virtual Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                      bool isPrimary = true) const;
  // As deepClone, into idMap's destination database; objects this one refers
  // to by hard pointer are cloned too.
  virtual Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                        bool isPrimary = true) const;

  // --- identity hand-over ---
  // Gives this object's identity to newObject, which is not in a database:
  // newObject takes the id and handle, the owner, the persistent and
  // transient reactors, and, when asked, the extended data (keepXData) and
  // the extension dictionary (keepExtDict; otherwise the dictionary is
  // erased, since nothing would own it). This object must be open for
  // write; newObject takes its place open for write, and this object leaves
  // the database. Answers eObjectToBeDeleted: the caller deletes this
  // object and closes newObject. Refusals change nothing: eInvalidInput
  // (null or this object), eNotInDatabase, eAlreadyInDb (newObject is in a
  // database), eNotOpenForWrite, eInvalidContext while the database records
  // undo (its record of this object holds the old class's state).
  Zcad::ErrorStatus handOverTo(ZcDbObject* newObject, bool keepXData = true, bool keepExtDict = true);

  // --- exchanging identities ---
  // Exchanges ids with another object of the same database: each object
  // takes the other's id and handle, with the owner and the persistent
  // reactors that go with them, so that every reference to the one (by id or
  // handle) now reaches the other. Extended data and extension dictionaries
  // stay with the objects unless swapXData or swapExtDict moves them with
  // the ids; a dictionary that stays is given its object's new id as owner.
  // This object must be open for write; the other is opened for write here
  // when the caller has not done so. Refusals change nothing: eInvalidInput
  // (null id or this object's), eNotInDatabase, eWrongDatabase (the other
  // lies in another database), eNotOpenForWrite, eWasErased (either object
  // erased), or the other object's open status.
  Zcad::ErrorStatus swapIdWith(ZcDbObjectId otherId, bool swapXData = false, bool swapExtDict = false);

  // --- extension dictionary ---
  ZcDbObjectId extensionDictionary() const;
  Zcad::ErrorStatus createExtensionDictionary();
  // Erases the extension dictionary when it is empty; eContainerNotEmpty
  // otherwise.
  Zcad::ErrorStatus releaseExtensionDictionary();

  // --- extended data ---
  // A copy of the extended data of one application (1001 item first), or of
  // all applications for a null name; null when there is none. The caller
  // releases it with zcutRelRb.
  virtual resbuf* xData(const wchar_t* regappName = nullptr) const;
  // Replaces the data of every application named (1001) in the chain; an
  // application item alone removes that application's data. For an object in
  // a database every name must be registered in the database's application
  // table (eRegappIdNotFound). Only extended-data group codes (1000-1071) are
  // accepted (eInvalidResBuf); at most 16383 bytes (eXdataSizeExceeded).
  virtual Zcad::ErrorStatus setXData(const resbuf* xdata);
  // Registered application names that have data on the object.
  Zcad::ErrorStatus xDataApplications(std::vector<CString>& names) const;

  // --- reactors ---
  void addReactor(ZcDbObjectReactor* reactor) const;
  void removeReactor(ZcDbObjectReactor* reactor) const;
  virtual void addPersistentReactor(ZcDbObjectId objId);
  virtual Zcad::ErrorStatus removePersistentReactor(ZcDbObjectId objId);
  bool hasPersistentReactor(ZcDbObjectId objId) const;
  ZcDbObjectIdArray getPersistentReactors() const;
  std::vector<ZcDbObjectReactor*> getTransientReactors() const;

  // Notifications this object receives as a persistent reactor of dbObj.
  virtual void cancelled(const ZcDbObject* dbObj);
  virtual void copied(const ZcDbObject* dbObj, const ZcDbObject* newObj);
  virtual void erased(const ZcDbObject* dbObj, bool erasing = true);
  virtual void goodbye(const ZcDbObject* dbObj);
  virtual void openedForModify(const ZcDbObject* dbObj);
  virtual void modified(const ZcDbObject* dbObj);
  virtual void modifiedXData(const ZcDbObject* dbObj);
  virtual void unappended(const ZcDbObject* dbObj);
  virtual void reappended(const ZcDbObject* dbObj);
  virtual void objectClosed(const ZcDbObjectId objId);

  // Sends "modified" to reactors at the next close even when nothing was
  // written (used by code that changes state outside the filed fields).
  void recordGraphicsModified(bool setModified = true);

protected:
  ZcDbObject();

  // Called by erase() before the erase flag changes; a failure cancels it.
  // This class erases or unerases the extension dictionary with the object.
  virtual Zcad::ErrorStatus subErase(bool erasing);
  // Called by close() (write opens) before the notifications.
  virtual Zcad::ErrorStatus subClose();
  // Called when the object is opened (before the open completes).
  virtual Zcad::ErrorStatus subOpen(ZcDb::OpenMode mode);

private:
  friend class ZcDbDatabase;
  friend class kxp::UndoController;
  friend class kxp::DatabaseAccess;

  enum Flags : std::uint16_t {
    kWriter = 1 << 0,
    kNew = 1 << 1,
    kModified = 1 << 2,
    kModifiedXData = 1 << 3,
    kErasing = 1 << 4,
    kUndoing = 1 << 5,
    kWriteFromNotify = 1 << 6,
    kUndoRecorded = 1 << 7,
    kNotifyingModify = 1 << 8,
    kOwnErased = 1 << 9,  // erased flag of an object not in a database
    // Opened for write by a caller (not made writable for a moment by the
    // database's own filing): such an open keeps what cancel() needs.
    kWriteOpen = 1 << 10
  };
  bool flag(Flags f) const { return (mFlags & f) != 0; }
  void setFlag(Flags f, bool on) {
    if (on) mFlags = static_cast<std::uint16_t>(mFlags | f);
    else mFlags = static_cast<std::uint16_t>(mFlags & ~f);
  }
  Zcad::ErrorStatus openFor(ZcDb::OpenMode mode);
  Zcad::ErrorStatus beginWrite();
  void notifyOpenedForModify();
  void notifyModifiedAndClosed();
  void recordUndoIfNeeded();
  // The record of the current write open, made when missing.
  kxp::OpenUndoLog& openLog();
  void takeSnapshot();
  // Ends the partial undo record being written: kept for cancel() while the
  // open holds no whole state, and given to the undo group.
  void sealPartialUndo();
  // Puts back the state at the open (cancel).
  void restoreOpenState();
  void dropSnapshot();
  template <class F>
  void notifyReactors(F f) const;
  Zcad::ErrorStatus cloneInto(ZcDbObject* pOwnerObject, ZcDbDatabase* destDb, ZcDbObject*& pClonedObject,
                              ZcDbIdMapping& idMap, bool isPrimary, bool wblock) const;

  // What few objects have, kept apart and made when first set: a large
  // drawing holds millions of objects, most without any of it.
  struct Extra {
    ZcDbObjectId extDictId;
    resbuf* pXData = nullptr;
    // What the current write open keeps to take itself back: the whole
    // filed state and the partial undo records (used by cancel() and the
    // undo record).
    kxp::OpenUndoLog* pOpenLog = nullptr;
    ZcDbObjectIdArray* pPersistentReactors = nullptr;
    std::vector<ZcDbObjectReactor*>* pTransientReactors = nullptr;
  };
  // The block to read (an empty one when the object has none) and the block
  // to change (made when missing).
  const Extra& extra() const;
  Extra& extraForWrite() const;
  // Sets the extension dictionary without making the block for a null id.
  void setExtDictField(ZcDbObjectId id);

  kxp::DbStub* mpStub = nullptr;
  ZcDbObjectId mOwnerId;
  mutable Extra* mpExtra = nullptr;
  std::uint16_t mReaders = 0;
  std::uint16_t mFlags = 0;
  std::uint8_t mNotifyCount = 0;
  std::uint32_t mWriteSerial = 0;
};

// Opens the object of id in the given mode. eNullObjectId for a null id,
// eUnknownHandle for an id without an object, eWasErased for an erased object
// (unless openErased), ePermanentlyErased for an object whose creation was
// undone, and the open-state statuses of ZcDbObject.
Zcad::ErrorStatus zcdbOpenZcDbObject(ZcDbObject*& obj, ZcDbObjectId id, ZcDb::OpenMode mode, bool openErased = false);

class ZcDbEntity;
namespace kxp {
// eOnLockedLayer when id is an entity on a locked layer (the entity opens
// for write refuse it); eOk otherwise, also when it cannot be told.
Zcad::ErrorStatus EntityLayerLockStatus(ZcDbObjectId id);
}  // namespace kxp

// Typed open: eNotThatKindOfClass (and nothing left open) when the object is
// not a T. For entity types, an open for write of an entity on a locked
// layer fails with eOnLockedLayer (zcdbOpenZcDbObject does not check that).
template <class T>
Zcad::ErrorStatus zcdbOpenObject(T*& obj, ZcDbObjectId id, ZcDb::OpenMode mode, bool openErased = false) {
  obj = nullptr;
  if constexpr (std::is_base_of_v<ZcDbEntity, T>) {
    if (mode == ZcDb::kForWrite) {
      if (Zcad::ErrorStatus lock = kxp::EntityLayerLockStatus(id); lock != Zcad::eOk) return lock;
    }
  }
  ZcDbObject* p = nullptr;
  Zcad::ErrorStatus es = zcdbOpenZcDbObject(p, id, mode, openErased);
  if (es != Zcad::eOk) return es;
  T* typed = T::cast(p);
  if (typed == nullptr) {
    p->close();
    return Zcad::eNotThatKindOfClass;
  }
  obj = typed;
  return Zcad::eOk;
}

inline Zcad::ErrorStatus zcdbOpenObject(ZcDbObject*& obj, ZcDbObjectId id, ZcDb::OpenMode mode,
                                        bool openErased = false) {
  return zcdbOpenZcDbObject(obj, id, mode, openErased);
}
