// ZcDbObject: identity, the open/close protocol, erase, notifications,
// filing of the base fields, copies and clones, extension dictionaries and
// extended data.
#include <db/Object.h>

#include <db/WriteOpenGuard.h>

#include <algorithm>
#include <cstring>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/DxfReaderFiler.h>
#include <db/SymbolTable.h>
#include <db/IdMapping.h>
#include <db/MemoryDwgFiler.h>
#include <db/ObjectReactor.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <rx/Abort.h>
#include <rx/ZcRxClass.h>

#include "DbInternal.h"

ZCRX_DEFINE_HOST_MEMBERS(ZcDbObject, L"AcDbObject", ZcRxObject)

using kxp::DatabaseAccess;

namespace kxp {

// Reports a broken open-state rule through zcrx_abort with file, line and status text. Only the
// part after the last '/' is shown, so "db/src/Object.cpp" appears as "Object.cpp"; a path without
// a slash is shown whole.
void FatalStatus(const char* file, int line, Zcad::ErrorStatus status) {
  const char* base = std::strrchr(file, '/');
  zcrx_abort(L"!%S@%d: %s", base ? base + 1 : file, line, zcadErrorStatusText(status));
}

// Files the fields even when the object is not open. A reader is counted for the length of the
// call, because dwgOutFields starts with a read assertion, and is taken back afterwards so that
// the open state is as it was found.
Zcad::ErrorStatus DatabaseAccess::fileOut(const ZcDbObject* obj, ZcDbDwgFiler* filer) {
  ZcDbObject* o = const_cast<ZcDbObject*>(obj);
  const bool readable = o->isReadEnabled();
  if (!readable) ++o->mReaders;
  Zcad::ErrorStatus es = o->dwgOutFields(filer);
  if (!readable) --o->mReaders;
  return es;
}

// The counterpart for reading borrows the writer flag when the object is not open for write.
// dwgInFields marks the object modified on the way, and clearing that mark keeps a load from
// passing for a change; an object already writable keeps the mark.
Zcad::ErrorStatus DatabaseAccess::fileIn(ZcDbObject* obj, ZcDbDwgFiler* filer) {
  const bool writable = obj->isWriteEnabled();
  if (!writable) obj->setFlag(ZcDbObject::kWriter, true);
  Zcad::ErrorStatus es = obj->dwgInFields(filer);
  if (!writable) {
    obj->setFlag(ZcDbObject::kWriter, false);
    obj->setFlag(ZcDbObject::kModified, false);
  }
  return es;
}

}  // namespace kxp

ZcDbObject::ZcDbObject() = default;

ZcDbObject::~ZcDbObject() {
  // The stub is cleared only if it still names this object. The stub itself stays, so a later open
  // through the id finds a null object and returns ePermanentlyErased.
  if (mpStub != nullptr && mpStub->object == this) mpStub->object = nullptr;
  if (mpExtra != nullptr) {
    zcutRelRb(mpExtra->pXData);
    delete mpExtra->pOpenLog;
    delete mpExtra->pPersistentReactors;
    delete mpExtra->pTransientReactors;
    delete mpExtra;
  }
}

// Optional fields live in a block of their own. Without one, readers get a shared empty block and
// need neither a null check nor an allocation. Writers must go through extraForWrite, since the
// shared block stands in for many objects at once.
const ZcDbObject::Extra& ZcDbObject::extra() const {
  static const Extra none;
  return mpExtra != nullptr ? *mpExtra : none;
}

ZcDbObject::Extra& ZcDbObject::extraForWrite() const {
  if (mpExtra == nullptr) mpExtra = new Extra();
  return *mpExtra;
}

// Storing a null id in an object without the extra block would allocate the block for nothing, so
// that case does nothing.
void ZcDbObject::setExtDictField(ZcDbObjectId id) {
  if (!id.isNull() || mpExtra != nullptr) extraForWrite().extDictId = id;
}

ZcDbObjectId ZcDbObject::objectId() const { return ZcDbObjectId::fromStub(mpStub); }
ZcDbObjectId ZcDbObject::ownerId() const { return mOwnerId; }

Zcad::ErrorStatus ZcDbObject::setOwnerId(ZcDbObjectId ownerId) {
  assertWriteEnabled();
  mOwnerId = ownerId;
  return Zcad::eOk;
}

ZcDbDatabase* ZcDbObject::database() const { return mpStub ? mpStub->db : nullptr; }

// An object without a stub is outside the database and needs no open. Otherwise a reader, write
// access or a notify open makes it readable, while isWriteEnabled accepts write access alone.
bool ZcDbObject::isReadEnabled() const {
  return mpStub == nullptr || mReaders > 0 || flag(kWriter) || flag(kWriteFromNotify) || mNotifyCount > 0;
}
bool ZcDbObject::isWriteEnabled() const { return mpStub == nullptr || flag(kWriter) || flag(kWriteFromNotify); }
bool ZcDbObject::isNotifyEnabled() const { return mNotifyCount > 0; }
bool ZcDbObject::isNewObject() const { return flag(kNew); }
bool ZcDbObject::isModified() const { return flag(kModified); }
bool ZcDbObject::isModifiedXData() const { return flag(kModifiedXData); }
bool ZcDbObject::isUndoing() const { return flag(kUndoing); }
bool ZcDbObject::isErasing() const { return flag(kErasing); }
// Inside a database the stub holds the erase state, and an unappended stub counts as erased too;
// erase(false) clears both marks. Without a stub the object's own flag answers.
bool ZcDbObject::isErased() const {
  if (mpStub == nullptr) return flag(kOwnErased);
  return mpStub->erased || mpStub->unappended;
}

void ZcDbObject::assertReadEnabled() const {
  if (!isReadEnabled()) kxp::FatalStatus(__FILE__, __LINE__, Zcad::eNotOpenForRead);
}

// A method that changes the object calls this before it alters anything, because with autoUndo the
// state is filed as it stands at this moment, for cancel and for undo. Called after the change, it
// would file the new state. recordModified decides whether close will tell the reactors of a
// change.
void ZcDbObject::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (!isWriteEnabled()) kxp::FatalStatus(__FILE__, __LINE__, Zcad::eNotOpenForWrite);
  ++mWriteSerial;
  if (recordModified) setFlag(kModified, true);
  if (autoUndo) {
    // The state before this change, after the partial changes made so far.
    sealPartialUndo();
    takeSnapshot();
    recordUndoIfNeeded();
  }
}

void ZcDbObject::assertNotifyEnabled() const {
  if (!isNotifyEnabled()) kxp::FatalStatus(__FILE__, __LINE__, Zcad::eInvalidOpenState);
}

// --- reactors ---

template <class F>
void ZcDbObject::notifyReactors(F f) const {
  if (extra().pTransientReactors != nullptr) {
    // The list is copied because a callback may add or remove reactors. Before each call the live
    // list is searched again, so a reactor removed by an earlier callback is not called, and one
    // added during the round waits for the next notification.
    std::vector<ZcDbObjectReactor*> copy = *extra().pTransientReactors;
    for (ZcDbObjectReactor* r : copy) {
      if (extra().pTransientReactors == nullptr) break;
      auto& live = *extra().pTransientReactors;
      if (std::find(live.begin(), live.end(), r) != live.end()) f.transient(r);
    }
  }
  if (extra().pPersistentReactors != nullptr) {
    ZcDbObjectIdArray ids = *extra().pPersistentReactors;
    for (const ZcDbObjectId& id : ids) {
      ZcDbObject* reactor = nullptr;
      if (zcdbOpenZcDbObject(reactor, id, ZcDb::kForNotify) != Zcad::eOk) continue;
      f.persistent(reactor);
      // The notify open made above is given back directly and not with close(), which would send
      // objectClosed and, for a reactor that is also open for write, would end that write instead.
      // The test covers a callback that has already given the open back.
      if (reactor->mNotifyCount > 0) --reactor->mNotifyCount;
    }
  }
}

namespace {
// Builds the pair of calls notifyReactors makes for one notification.
template <class T, class P>
struct Notify {
  T transient;
  P persistent;
};
template <class T, class P>
Notify<T, P> makeNotify(T t, P p) {
  return Notify<T, P>{t, p};
}
}  // namespace

void ZcDbObject::addReactor(ZcDbObjectReactor* reactor) const {
  if (reactor == nullptr) return;
  if (extra().pTransientReactors == nullptr) extraForWrite().pTransientReactors = new std::vector<ZcDbObjectReactor*>();
  auto& v = *extra().pTransientReactors;
  if (std::find(v.begin(), v.end(), reactor) == v.end()) v.push_back(reactor);
}

void ZcDbObject::removeReactor(ZcDbObjectReactor* reactor) const {
  if (extra().pTransientReactors == nullptr) return;
  auto& v = *extra().pTransientReactors;
  v.erase(std::remove(v.begin(), v.end(), reactor), v.end());
}

std::vector<ZcDbObjectReactor*> ZcDbObject::getTransientReactors() const {
  return extra().pTransientReactors ? *extra().pTransientReactors : std::vector<ZcDbObjectReactor*>();
}

// Null is ignored, and an id already listed is not added again. The write check comes first, so
// even such a call needs the object open for write.
void ZcDbObject::addPersistentReactor(ZcDbObjectId objId) {
  assertWriteEnabled();
  if (objId.isNull()) return;
  if (extra().pPersistentReactors == nullptr) extraForWrite().pPersistentReactors = new ZcDbObjectIdArray();
  if (!extra().pPersistentReactors->contains(objId)) extra().pPersistentReactors->append(objId);
}

Zcad::ErrorStatus ZcDbObject::removePersistentReactor(ZcDbObjectId objId) {
  assertWriteEnabled();
  if (extra().pPersistentReactors == nullptr || !extra().pPersistentReactors->remove(objId)) return Zcad::eKeyNotFound;
  return Zcad::eOk;
}

bool ZcDbObject::hasPersistentReactor(ZcDbObjectId objId) const {
  assertReadEnabled();
  return extra().pPersistentReactors != nullptr && extra().pPersistentReactors->contains(objId);
}

ZcDbObjectIdArray ZcDbObject::getPersistentReactors() const {
  assertReadEnabled();
  return extra().pPersistentReactors ? *extra().pPersistentReactors : ZcDbObjectIdArray();
}

void ZcDbObject::cancelled(const ZcDbObject*) {}
void ZcDbObject::copied(const ZcDbObject*, const ZcDbObject*) {}
void ZcDbObject::erased(const ZcDbObject*, bool) {}
void ZcDbObject::goodbye(const ZcDbObject*) {}
void ZcDbObject::openedForModify(const ZcDbObject*) {}
void ZcDbObject::modified(const ZcDbObject*) {}
void ZcDbObject::modifiedXData(const ZcDbObject*) {}
void ZcDbObject::unappended(const ZcDbObject*) {}
void ZcDbObject::reappended(const ZcDbObject*) {}
void ZcDbObject::objectClosed(const ZcDbObjectId) {}

void ZcDbObject::recordGraphicsModified(bool setModified) {
  if (setModified && isWriteEnabled()) setFlag(kModified, true);
}

// --- open and close ---

Zcad::ErrorStatus ZcDbObject::subOpen(ZcDb::OpenMode) { return Zcad::eOk; }
Zcad::ErrorStatus ZcDbObject::subClose() { return Zcad::eOk; }

// An object has many readers or one writer. Notify opens are admitted beside either, but a new
// write open is refused while one is held. For write, the guard and subOpen are asked before
// beginWrite, so their refusal comes before any reactor has heard of the open.
Zcad::ErrorStatus ZcDbObject::openFor(ZcDb::OpenMode mode) {
  switch (mode) {
    case ZcDb::kForRead:
      if (flag(kWriter)) return Zcad::eWasOpenForWrite;
      if (mReaders >= kMaxReaders) return Zcad::eAtMaxReaders;
      if (Zcad::ErrorStatus es = subOpen(mode); es != Zcad::eOk) return es;
      ++mReaders;
      return Zcad::eOk;
    case ZcDb::kForWrite:
      if (flag(kWriter) || flag(kWriteFromNotify)) return Zcad::eWasOpenForWrite;
      if (mReaders > 0) return Zcad::eWasOpenForRead;
      if (mNotifyCount > 0) return Zcad::eWasOpenForNotify;
      if (Zcad::ErrorStatus es = kxp::CheckWriteOpen(database()); es != Zcad::eOk) return es;
      if (Zcad::ErrorStatus es = subOpen(mode); es != Zcad::eOk) return es;
      return beginWrite();
    case ZcDb::kForNotify:
      if (mNotifyCount == 255) return Zcad::eAtMaxReaders;
      ++mNotifyCount;
      return Zcad::eOk;
  }
  return Zcad::eInvalidInput;
}

void ZcDbObject::notifyOpenedForModify() {
  ZcDbDatabase* db = database();
  DatabaseAccess::forEachDbReactor(db, [db, this](ZcDbDatabaseReactor* r) { r->objectOpenedForModify(db, this); });
  notifyReactors(makeNotify([this](ZcDbObjectReactor* r) { r->openedForModify(this); },
                            [this](ZcDbObject* r) { r->openedForModify(this); }));
}

Zcad::ErrorStatus ZcDbObject::beginWrite() {
  // Readable (not writable) while the reactors hear about it, so they may
  // read it and open it for read, but not for write.
  ++mReaders;
  setFlag(kNotifyingModify, true);
  notifyOpenedForModify();
  setFlag(kNotifyingModify, false);
  --mReaders;
  // The reactors just called may have opened the object themselves, so its state is tested again.
  // A reader that one of them left open makes the write open fail here.
  if (flag(kWriter)) return Zcad::eWasOpenForWrite;
  if (mReaders > 0) return Zcad::eWasOpenForRead;
  // fileIn also borrows kWriter, so kWriteOpen is what marks a real write open, and takeSnapshot
  // and the partial records test that flag. The modified flags start cleared so that close reports
  // only changes made during this open.
  setFlag(kWriter, true);
  setFlag(kWriteOpen, true);
  setFlag(kModified, false);
  setFlag(kModifiedXData, false);
  // A class that files its changes by part files nothing yet: the first
  // change files what it needs (a whole state or a partial record). Any other
  // class is filed whole now, before anything can change it.
  if (!filesChangesByPart()) {
    takeSnapshot();
    recordUndoIfNeeded();
  }
  return Zcad::eOk;
}

// By default a write open files the whole object at once. A class that returns true takes on the
// duty of filing each change before making it, through undoFiler or through assertWriteEnabled
// with autoUndo; otherwise cancel could not bring the old values back.
bool ZcDbObject::filesChangesByPart() const { return false; }

kxp::OpenUndoLog& ZcDbObject::openLog() {
  Extra& e = extraForWrite();
  if (e.pOpenLog == nullptr) e.pOpenLog = new kxp::OpenUndoLog(database());
  return *e.pOpenLog;
}

// Files the object in full for cancel, at most once per write open. A new object is left out, as
// it has no earlier state, and so is one being restored, whose fields are just being put back.
void ZcDbObject::takeSnapshot() {
  if (mpStub == nullptr || !flag(kWriteOpen) || flag(kNew) || flag(kUndoing)) return;
  if (mpExtra != nullptr && mpExtra->pOpenLog != nullptr && mpExtra->pOpenLog->hasWhole) return;
  kxp::OpenUndoLog& log = openLog();
  kxp::MemoryDwgFiler filer(ZcDb::kUndoFiler, database());
  // The erase mark lives in the stub and not among the fields, so it is written ahead of them.
  // restoreOpenState reads the two in the same order.
  filer.writeBool(isErased());
  dwgOutFields(&filer);
  log.whole = std::move(filer.buffer());
  log.hasWhole = true;
}

// Gives a filer for the record of one partial change, or null when nobody needs it. Cancel needs
// it until a whole state has been filed, the undo group as long as the controller wants partial
// records. The caller writes what is needed to take its change back; the record ends at the next
// sealPartialUndo, after which the pointer must not be used.
ZcDbDwgFiler* ZcDbObject::undoFiler() {
  if (mpStub == nullptr || flag(kNew) || flag(kUndoing) || !isWriteEnabled()) return nullptr;
  const kxp::OpenUndoLog* log = mpExtra != nullptr ? mpExtra->pOpenLog : nullptr;
  const bool forCancel = flag(kWriteOpen) && (log == nullptr || !log->hasWhole);
  ZcDbDatabase* db = database();
  const bool forGroup = db != nullptr && db->undoRecording() && db->undoController().wantsPartial(objectId());
  if (!forCancel && !forGroup) return nullptr;
  sealPartialUndo();
  kxp::OpenUndoLog& open = openLog();
  open.pending.clear();
  open.pendingOpen = true;
  return &open.pending;
}

// Ends the pending record and stores it; with nothing pending, or with an empty record, nothing is
// stored, so callers need not test first. For cancel the records lie one after another in a single
// buffer with their end offsets beside it: records of 10 and 6 bytes give the ends 10 and 16.
void ZcDbObject::sealPartialUndo() {
  kxp::OpenUndoLog* log = mpExtra != nullptr ? mpExtra->pOpenLog : nullptr;
  if (log == nullptr || !log->pendingOpen) return;
  log->pendingOpen = false;
  const std::uint8_t* bytes = log->pending.data();
  const std::size_t size = log->pending.size();
  if (size == 0) return;
  // Once a whole state is held, cancel can do without later records, because restoring that state
  // covers their changes. The undo group may still receive them below.
  if (flag(kWriteOpen) && !log->hasWhole) {
    log->partials.insert(log->partials.end(), bytes, bytes + size);
    log->partialEnds.push_back(log->partials.size());
  }
  ZcDbDatabase* db = database();
  if (db != nullptr && db->undoRecording() && !flag(kUndoing))
    db->undoController().recordPartial(this, bytes, size, flag(kWriteOpen) ? &log->mark : nullptr);
}

Zcad::ErrorStatus ZcDbObject::applyPartialUndo(ZcDbDwgFiler*, ZcRxClass* classObj) {
  return classObj == ZcDbObject::desc() ? Zcad::eNotImplemented : Zcad::eWrongObjectType;
}

void ZcDbObject::restoreOpenState() {
  kxp::OpenUndoLog* log = mpExtra != nullptr ? mpExtra->pOpenLog : nullptr;
  if (log == nullptr) return;
  // The flag keeps the restoring itself from filing snapshots or undo records.
  setFlag(kUndoing, true);
  // The whole state brings back its time; the partial records kept are all
  // older than it and are undone after it, newest first.
  if (log->hasWhole) {
    kxp::MemoryDwgFiler filer(log->whole.data(), log->whole.size(), ZcDb::kUndoFiler, database(),
                              kxp::MemoryDwgFiler::Storage::kView);
    bool wasErased = false;
    filer.readBool(&wasErased);
    dwgInFields(&filer);
    mpStub->erased = wasErased;
  }
  // With the ends 10 and 16, the loop first applies the 6 bytes from offset 10 and then the 10
  // bytes from offset 0. A record fits the state right after its own change, so the later changes
  // have to be gone before it is applied.
  for (std::size_t i = log->partialEnds.size(); i-- > 0;) {
    const std::size_t begin = i == 0 ? 0 : log->partialEnds[i - 1];
    kxp::ApplyPartialRecord(this, log->partials.data() + begin, log->partialEnds[i] - begin, database());
  }
  setFlag(kUndoing, false);
  ZcDbDatabase* db = database();
  // The records this open gave to the undo group describe changes that have just been taken back,
  // so they are removed from the mark onwards.
  if (log->mark.set && db != nullptr) db->undoController().dropRecordsSince(objectId(), log->mark);
}

void ZcDbObject::dropSnapshot() {
  if (mpExtra == nullptr) return;
  delete mpExtra->pOpenLog;
  mpExtra->pOpenLog = nullptr;
  // Most objects hold nothing else: the block goes with the snapshot.
  if (mpExtra->extDictId.isNull() && mpExtra->pXData == nullptr && mpExtra->pPersistentReactors == nullptr &&
      mpExtra->pTransientReactors == nullptr) {
    delete mpExtra;
    mpExtra = nullptr;
  }
}

// Hands the object's state to the undo group. Nothing is recorded outside a database, while undo
// is not recording, or while an undo is being carried out, since its changes are not new ones.
void ZcDbObject::recordUndoIfNeeded() {
  ZcDbDatabase* db = database();
  if (db == nullptr || !db->undoRecording() || flag(kUndoing)) return;
  kxp::UndoController& undo = db->undoController();
  if (undo.isUndoing()) return;
  // A write open notes where its records start, so that a cancel takes them
  // out again.
  undo.recordObjectState(this, flag(kWriteOpen) && !flag(kNew) ? &openLog().mark : nullptr);
}

// Both callers have already cleared the writer flag, so the extra reader is what lets the reactors
// read the object. A change of extended data is announced first and is followed by the general
// modified notice.
void ZcDbObject::notifyModifiedAndClosed() {
  ZcDbDatabase* db = database();
  const bool xdata = flag(kModifiedXData);
  ++mReaders;  // readable for the reactors
  if (xdata)
    notifyReactors(makeNotify([this](ZcDbObjectReactor* r) { r->modifiedXData(this); },
                              [this](ZcDbObject* r) { r->modifiedXData(this); }));
  notifyReactors(makeNotify([this](ZcDbObjectReactor* r) { r->modified(this); },
                            [this](ZcDbObject* r) { r->modified(this); }));
  DatabaseAccess::forEachDbReactor(db, [db, this](ZcDbDatabaseReactor* r) { r->objectModified(db, this); });
  --mReaders;
}

// Gives back one open. If several kinds are held, the writer goes first, then a reader, then a
// notify open. An object that is not open gives eNotOpenForRead, and one outside the database
// needs no close.
Zcad::ErrorStatus ZcDbObject::close() {
  if (mpStub == nullptr) return Zcad::eOk;
  const ZcDbObjectId id = objectId();
  if (flag(kWriter)) {
    subClose();
    sealPartialUndo();
    // Both values are read before the flags are cleared, because the decision to notify comes
    // after that. The close that ends an object's time as new sends no modified notice.
    const bool wasNew = flag(kNew);
    const bool changed = flag(kModified) || flag(kModifiedXData);
    setFlag(kWriter, false);
    setFlag(kWriteOpen, false);
    setFlag(kNew, false);
    dropSnapshot();
    if (changed && !wasNew) notifyModifiedAndClosed();
    setFlag(kModified, false);
    setFlag(kModifiedXData, false);
  } else if (mReaders > 0) {
    --mReaders;
  } else if (mNotifyCount > 0) {
    --mNotifyCount;
  } else {
    return Zcad::eNotOpenForRead;
  }
  if (extra().pTransientReactors != nullptr) {
    std::vector<ZcDbObjectReactor*> copy = *extra().pTransientReactors;
    for (ZcDbObjectReactor* r : copy) r->objectClosed(id);
  }
  return Zcad::eOk;
}

// The state is restored while the writer flag is still set, since dwgInFields asserts write
// access, and before dropSnapshot deletes the log it is restored from. Cancelling a read or notify
// open is the same as closing it.
Zcad::ErrorStatus ZcDbObject::cancel() {
  if (mpStub == nullptr) return Zcad::eOk;
  if (!flag(kWriter)) return close();
  ++mWriteSerial;
  sealPartialUndo();
  restoreOpenState();
  setFlag(kWriter, false);
  setFlag(kWriteOpen, false);
  setFlag(kNew, false);
  setFlag(kModified, false);
  setFlag(kModifiedXData, false);
  dropSnapshot();
  notifyReactors(makeNotify([this](ZcDbObjectReactor* r) { r->cancelled(this); },
                            [this](ZcDbObject* r) { r->cancelled(this); }));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbObject::upgradeOpen() {
  if (mpStub == nullptr) return Zcad::eOk;
  if (flag(kWriter)) return Zcad::eWasOpenForWrite;
  if (mReaders == 0) return mNotifyCount > 0 ? Zcad::eWasOpenForNotify : Zcad::eNotOpenForRead;
  // Only a sole reader may upgrade; any other reader would see the object change while it reads.
  if (mReaders > 1) return Zcad::eHadMultipleReaders;
  if (mNotifyCount > 0) return Zcad::eWasNotifying;
  if (Zcad::ErrorStatus es = kxp::CheckWriteOpen(database()); es != Zcad::eOk) return es;
  // The caller's own reader has to go first, because beginWrite refuses an object that has
  // readers. It is put back below if the write open fails.
  --mReaders;
  Zcad::ErrorStatus es = beginWrite();
  if (es != Zcad::eOk) ++mReaders;  // stays open for read
  return es;
}

// Ends the write access as close does and tells the reactors of a change, but the object stays
// open with one reader, so objectClosed is not sent.
Zcad::ErrorStatus ZcDbObject::downgradeOpen() {
  if (mpStub == nullptr) return Zcad::eOk;
  if (!flag(kWriter)) return Zcad::eWasNotOpenForWrite;
  sealPartialUndo();
  const bool wasNew = flag(kNew);
  const bool changed = flag(kModified) || flag(kModifiedXData);
  setFlag(kWriter, false);
  setFlag(kWriteOpen, false);
  setFlag(kNew, false);
  dropSnapshot();
  ++mReaders;
  if (changed && !wasNew) {
    --mReaders;
    notifyModifiedAndClosed();
    ++mReaders;
  }
  setFlag(kModified, false);
  setFlag(kModifiedXData, false);
  return Zcad::eOk;
}

// Lets an object that is open for notify change itself for a while. wasWritable must be passed on
// unchanged to downgradeToNotify: true means the write access existed before this call, so it is
// not taken away there.
Zcad::ErrorStatus ZcDbObject::upgradeFromNotify(bool& wasWritable) {
  wasWritable = isWriteEnabled();
  if (mpStub == nullptr || wasWritable) return Zcad::eOk;
  if (mNotifyCount == 0) return Zcad::eInvalidOpenState;
  if (mReaders > 0) return Zcad::eWasOpenForRead;
  setFlag(kWriteFromNotify, true);
  recordUndoIfNeeded();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbObject::downgradeToNotify(bool wasWritable) {
  if (mpStub == nullptr || wasWritable) return Zcad::eOk;
  if (!flag(kWriteFromNotify)) return Zcad::eWasNotOpenForWrite;
  setFlag(kWriteFromNotify, false);
  return Zcad::eOk;
}

// The tests go from the id inwards: a null id, a missing or closing database, a deleted object,
// then an erased one, which openErased lets through. On each failure obj is null; on success the
// caller has to close the object.
Zcad::ErrorStatus zcdbOpenZcDbObject(ZcDbObject*& obj, ZcDbObjectId id, ZcDb::OpenMode mode, bool openErased) {
  obj = nullptr;
  kxp::DbStub* stub = id.stub();
  if (stub == nullptr) return Zcad::eNullObjectId;
  if (stub->db == nullptr || stub->db->impl().destroying) return Zcad::eNoDatabase;
  if (stub->object == nullptr) return Zcad::ePermanentlyErased;
  if ((stub->erased || stub->unappended) && !openErased) return Zcad::eWasErased;
  Zcad::ErrorStatus es = DatabaseAccess::openFor(stub->object, mode);
  if (es != Zcad::eOk) return es;
  obj = stub->object;
  return Zcad::eOk;
}

// --- identity hand-over ---

Zcad::ErrorStatus ZcDbObject::handOverTo(ZcDbObject* newObject, bool keepXData, bool keepExtDict) {
  // newObject takes over the stub, owner and reactors, and so the id. It must be outside the
  // database and this object open for write, and the call is refused while undo is recording.
  // Success is reported as eObjectToBeDeleted, not eOk: the caller then deletes this object.
  if (newObject == nullptr || newObject == this) return Zcad::eInvalidInput;
  if (mpStub == nullptr) return Zcad::eNotInDatabase;
  if (newObject->mpStub != nullptr) return Zcad::eAlreadyInDb;
  if (!flag(kWriter)) return Zcad::eNotOpenForWrite;
  ZcDbDatabase* db = database();
  if (db != nullptr && db->undoRecording() && !db->undoController().isUndoing()) return Zcad::eInvalidContext;

  kxp::DbStub* stub = mpStub;
  newObject->mpStub = stub;
  stub->object = newObject;
  newObject->mOwnerId = mOwnerId;
  if (mpExtra != nullptr || newObject->mpExtra != nullptr) {
    Extra& mine = extraForWrite();
    Extra& its = newObject->extraForWrite();
    // The swap brings newObject's own list over to this side, where it is deleted, so only the
    // reactors registered with the old identity go on.
    std::swap(its.pPersistentReactors, mine.pPersistentReactors);
    delete mine.pPersistentReactors;
    mine.pPersistentReactors = nullptr;
    if (mine.pTransientReactors != nullptr) {
      // addReactor skips a reactor that the new object already has, so none ends up listed twice.
      for (ZcDbObjectReactor* r : *mine.pTransientReactors) newObject->addReactor(r);
      delete mine.pTransientReactors;
      mine.pTransientReactors = nullptr;
    }
    if (keepXData) {
      zcutRelRb(its.pXData);
      its.pXData = mine.pXData;
      // The chain changes hands without being copied. Clearing the pointer keeps the destructor of
      // this object from releasing it a second time.
      mine.pXData = nullptr;
    }
  }
  const ZcDbObjectId extDict = extra().extDictId;
  if (mpExtra != nullptr) mpExtra->extDictId = ZcDbObjectId::kNull;
  // Open for write in the old object's place; changed, so that the close
  // tells the reactors.
  newObject->mReaders = 0;
  newObject->mFlags = 0;
  newObject->setFlag(kWriter, true);
  newObject->setFlag(kModified, true);
  if (keepExtDict) {
    if (!extDict.isNull() || newObject->mpExtra != nullptr) newObject->extraForWrite().extDictId = extDict;
  } else if (!extDict.isNull()) {
    ZcDbObject* dict = nullptr;
    if (zcdbOpenZcDbObject(dict, extDict, ZcDb::kForWrite, true) == Zcad::eOk) {
      if (!dict->isErased()) dict->erase(true);
      dict->close();
    }
  }

  // This object is out of the database; the caller deletes it.
  mpStub = nullptr;
  mOwnerId = ZcDbObjectId::kNull;
  mReaders = 0;
  mFlags = 0;
  mNotifyCount = 0;
  dropSnapshot();
  return Zcad::eObjectToBeDeleted;
}

// --- exchanging identities ---

void DatabaseAccess::exchangeSlots(ZcDbObject* a, ZcDbObject* b) {
  // Owner and persistent reactors belong to the id, not to the object, so they are swapped along
  // with the stubs. Afterwards each id has the same owner and reactors as before, but stands for
  // the other object.
  kxp::DbStub* sa = a->mpStub;
  kxp::DbStub* sb = b->mpStub;
  sa->object = b;
  sb->object = a;
  a->mpStub = sb;
  b->mpStub = sa;
  std::swap(a->mOwnerId, b->mOwnerId);
  if (a->mpExtra != nullptr || b->mpExtra != nullptr)
    std::swap(a->extraForWrite().pPersistentReactors, b->extraForWrite().pPersistentReactors);
  // The erase state stays with each object.
  std::swap(sa->erased, sb->erased);
  std::swap(sa->unappended, sb->unappended);
}

// Exchanges the ids of two unerased objects of one database. This object must already be writable;
// the other is opened for write here if needed, and only then closed again at the end.
Zcad::ErrorStatus ZcDbObject::swapIdWith(ZcDbObjectId otherId, bool swapXData, bool swapExtDict) {
  if (otherId.isNull() || otherId == objectId()) return Zcad::eInvalidInput;
  if (mpStub == nullptr) return Zcad::eNotInDatabase;
  if (otherId.database() != database()) return Zcad::eWrongDatabase;
  if (!isWriteEnabled()) return Zcad::eNotOpenForWrite;
  if (isErased() || otherId.isErased()) return Zcad::eWasErased;
  ZcDbObject* other = otherId.stub() != nullptr ? otherId.stub()->object : nullptr;
  if (other == nullptr) return Zcad::ePermanentlyErased;
  const bool openedHere = !other->isWriteEnabled();
  if (openedHere) {
    const Zcad::ErrorStatus es = zcdbOpenZcDbObject(other, otherId, ZcDb::kForWrite);
    if (es != Zcad::eOk) return es;
  }
  // Kept now because after the exchange objectId() gives the other id.
  const ZcDbObjectId myId = objectId();
  ZcDbDatabase* db = database();
  if (db != nullptr && db->undoRecording() && !db->undoController().isUndoing())
    db->undoController().recordIdSwap(myId, otherId);

  DatabaseAccess::exchangeSlots(this, other);
  // When neither object has an extra block there is nothing to swap, and extraForWrite would
  // allocate two blocks for nothing.
  const bool extras = mpExtra != nullptr || other->mpExtra != nullptr;
  if (swapXData && extras) std::swap(extraForWrite().pXData, other->extraForWrite().pXData);
  if (swapExtDict) {
    if (extras) std::swap(extraForWrite().extDictId, other->extraForWrite().extDictId);
  } else {
    // Each dictionary stays with its object, whose id changed.
    for (ZcDbObject* obj : {static_cast<ZcDbObject*>(this), other}) {
      if (obj->extra().extDictId.isNull()) continue;
      ZcDbObject* dict = nullptr;
      if (zcdbOpenZcDbObject(dict, obj->extra().extDictId, ZcDb::kForWrite, true) == Zcad::eOk) {
        dict->setOwnerId(obj->objectId());
        dict->close();
      }
    }
  }
  setFlag(kModified, true);
  other->setFlag(kModified, true);
  if (openedHere) other->close();
  return Zcad::eOk;
}

// --- erase ---

Zcad::ErrorStatus ZcDbObject::subErase(bool erasing) {
  // The extension dictionary follows its object into and out of erasure. It is opened with
  // openErased set, since erase(false) could not reach it otherwise, and is left alone if it is
  // already in the wanted state.
  if (isUndoing() || extra().extDictId.isNull()) return Zcad::eOk;
  ZcDbObject* dict = nullptr;
  if (zcdbOpenZcDbObject(dict, extra().extDictId, ZcDb::kForWrite, true) == Zcad::eOk) {
    if (dict->isErased() != erasing) dict->erase(erasing);
    dict->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbObject::erase(bool erasing) {
  if (mpStub == nullptr) return Zcad::eNotInDatabase;
  if (!isWriteEnabled()) return Zcad::eNotOpenForWrite;
  // Asking for the state the object already has is an error, eWasErased or eWasNotErased, and no
  // reactor is called.
  if (erasing == isErased()) return erasing ? Zcad::eWasErased : Zcad::eWasNotErased;
  setFlag(kErasing, true);
  // An override can refuse the erase by returning an error; by then the erase mark of this object
  // has not changed and no reactor has been told. isErasing() is true only during this call.
  Zcad::ErrorStatus es = subErase(erasing);
  setFlag(kErasing, false);
  if (es != Zcad::eOk) return es;
  // This has to come before the mark changes, so that a snapshot taken here still holds the old
  // erase state for cancel.
  assertWriteEnabled(true, true);
  mpStub->erased = erasing;
  if (!erasing) mpStub->unappended = false;
  notifyReactors(makeNotify([this, erasing](ZcDbObjectReactor* r) { r->erased(this, erasing); },
                            [this, erasing](ZcDbObject* r) { r->erased(this, erasing); }));
  ZcDbDatabase* db = database();
  DatabaseAccess::forEachDbReactor(db, [db, this, erasing](ZcDbDatabaseReactor* r) { r->objectErased(db, this, erasing); });
  return Zcad::eOk;
}

// --- filing ---

namespace {
// That is 1048576. A larger count is taken for damaged data and refused before dwgInFields starts
// reading ids.
constexpr std::uint32_t kMaxPersistentReactors = 1u << 20;

// Whether a persistent reactor goes into a file: a file holds no erased
// object and reads a null reactor as none, so a null or erased one is left
// out (written null, the list would shrink at the next save). Other filers
// (undo, copies) keep the list as it is.
template <class Filer>
bool filedReactor(Filer* filer, const ZcDbObjectId& id) {
  return filer->filerType() != ZcDb::kFileFiler || (!id.isNull() && !id.isErased());
}
}

// dwgInFields reads these fields in the same order, so a change here needs the same change there.
// The owner goes out as a soft pointer and the dictionary as a hard ownership id, which is why
// cloneInto follows the dictionary but not the owner.
Zcad::ErrorStatus ZcDbObject::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeSoftPointerId(mOwnerId);
  const ZcDbObjectIdArray* reactors = extra().pPersistentReactors;
  const int n = reactors ? reactors->length() : 0;
  int kept = 0;
  // The count stands before the list, so the ids that will be written have to be counted first. Of
  // three reactors with one erased, a file gets the count 2 and two ids, while an undo filer gets
  // all three.
  for (int i = 0; i < n; ++i) kept += filedReactor(filer, (*reactors)[i]) ? 1 : 0;
  filer->writeUInt32(static_cast<std::uint32_t>(kept));
  for (int i = 0; i < n; ++i)
    if (filedReactor(filer, (*reactors)[i])) filer->writeSoftPointerId((*reactors)[i]);
  filer->writeHardOwnershipId(extra().extDictId);
  kxp::WriteResbufChain(filer, extra().pXData);
  return filer->filerStatus();
}

// Everything is read into locals and taken over only if the whole read succeeded, so a failed read
// leaves the owner, reactors, dictionary and extended data as they were. A chain read in part is
// released.
Zcad::ErrorStatus ZcDbObject::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled(false, true);
  ZcDbSoftPointerId owner;
  filer->readSoftPointerId(&owner);
  std::uint32_t n = 0;
  filer->readUInt32(&n);
  if (n > kMaxPersistentReactors) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  ZcDbObjectIdArray reactors;
  for (std::uint32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
    ZcDbSoftPointerId id;
    filer->readSoftPointerId(&id);
    if (!id.isNull()) reactors.append(id);
  }
  ZcDbHardOwnershipId extDict;
  filer->readHardOwnershipId(&extDict);
  resbuf* xdata = nullptr;
  kxp::ReadResbufChain(filer, xdata);
  if (filer->filerStatus() != Zcad::eOk) {
    zcutRelRb(xdata);
    return filer->filerStatus();
  }
  mOwnerId = owner;
  if (reactors.isEmpty()) {
    if (mpExtra != nullptr) {
      delete mpExtra->pPersistentReactors;
      mpExtra->pPersistentReactors = nullptr;
    }
  } else {
    if (extra().pPersistentReactors == nullptr) extraForWrite().pPersistentReactors = new ZcDbObjectIdArray();
    *extra().pPersistentReactors = reactors;
  }
  setExtDictField(extDict);
  zcutRelRb(extra().pXData);
  // The old chain has just been released, so the pointer must be overwritten whenever the block
  // exists, even with null; otherwise it would point at freed memory.
  if (xdata != nullptr || mpExtra != nullptr) extraForWrite().pXData = xdata;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbObject::dwgIn(ZcDbDwgFiler* filer) { return dwgInFields(filer); }
Zcad::ErrorStatus ZcDbObject::dwgOut(ZcDbDwgFiler* filer) const { return dwgOutFields(filer); }

Zcad::ErrorStatus ZcDbObject::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  filer->writeZcDbHandle(ZcDb::kDxfHandle, handle());
  const ZcDbObjectIdArray* reactors = extra().pPersistentReactors;
  if (reactors != nullptr &&
      std::any_of(reactors->begin(), reactors->end(), [filer](const ZcDbObjectId& id) { return filedReactor(filer, id); })) {
    filer->writeString(ZcDb::kDxfControlString, L"{ACAD_REACTORS");
    for (const ZcDbObjectId& id : *reactors)
      if (filedReactor(filer, id)) filer->writeObjectId(ZcDb::kDxfSoftPointerId, id);
    filer->writeString(ZcDb::kDxfControlString, L"}");
  }
  if (!extra().extDictId.isNull()) {
    filer->writeString(ZcDb::kDxfControlString, L"{ACAD_XDICTIONARY");
    filer->writeObjectId(ZcDb::kDxfHardOwnershipId, extra().extDictId);
    filer->writeString(ZcDb::kDxfControlString, L"}");
  }
  // An object no record owns (another program's file may hold such a
  // record, which no dictionary lists) goes into a DXF file as it came,
  // without an owner group: readers take a null owner of any record but
  // the root dictionary and the tables for a broken one and delete the
  // record.
  const bool root = (database() != nullptr && objectId() == database()->namedObjectsDictionaryId()) ||
                    isKindOf(ZcDbSymbolTable::desc());
  // (An erased owner is written null: the file defines no erased object.)
  const bool ownerNull = mOwnerId.isNull() || mOwnerId.isErased() || mOwnerId.handle().isNull();
  if (!ownerNull || root || filer->filerType() != ZcDb::kFileFiler)
    filer->writeObjectId(ZcDb::kDxfSoftPointerId, mOwnerId);
  return filer->filerStatus();
}

namespace {
ZcDbObjectId idOfItem(const resbuf& rb) {
  ZcDbObjectId id;
  zcdbGetObjectId(id, rb.resval.rlname);
  return id;
}
}  // namespace

// Takes items until one that is not part of the base data and pushes that one back for the next
// reader. The first soft pointer outside a group is the owner; a second one ends the loop. Handles
// are passed over.
Zcad::ErrorStatus ZcDbObject::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled(false, true);
  resbuf rb;
  ZcDbObjectIdArray reactors;
  ZcDbObjectId extDict, owner;
  bool ownerSeen = false;
  while (filer->readItem(&rb) == Zcad::eOk) {
    if (rb.restype == ZcDb::kDxfHandle) continue;
    if (rb.restype == ZcDb::kDxfControlString) {
      const bool reactorsGroup = rb.resval.rstring && std::wcscmp(rb.resval.rstring, L"{ACAD_REACTORS") == 0;
      const bool xdictGroup = rb.resval.rstring && std::wcscmp(rb.resval.rstring, L"{ACAD_XDICTIONARY") == 0;
      // Runs up to the next control string, which closes the group, so the items of a group with
      // another name are read and ignored.
      while (filer->readItem(&rb) == Zcad::eOk && rb.restype != ZcDb::kDxfControlString) {
        if (reactorsGroup && rb.restype == ZcDb::kDxfSoftPointerId) {
          // A reactor that names no object of the file is left out, as the
          // native file leaves out a null reactor: kept here as null it was
          // written "330 0" and dropped at the next save of the native file.
          const ZcDbObjectId reactor = idOfItem(rb);
          if (!reactor.isNull()) reactors.append(reactor);
          else if (auto* reader = dynamic_cast<kxp::DxfReaderFiler*>(filer);
                   reader != nullptr && !reader->danglingHandle().isNull()) {
            wchar_t handle[17] = {};
            reader->danglingHandle().getIntoAsciiBuffer(handle, 17);
            reader->addNote(std::wstring(L"reactor ") + handle + L" names no object of the file; left out");
          }
        }
        if (xdictGroup && rb.restype == ZcDb::kDxfHardOwnershipId) extDict = idOfItem(rb);
      }
      continue;
    }
    if (rb.restype == ZcDb::kDxfSoftPointerId && !ownerSeen) {
      owner = idOfItem(rb);
      ownerSeen = true;
      continue;
    }
    filer->pushBackItem();
    break;
  }
  if (filer->filerStatus() != Zcad::eOk && filer->filerStatus() != Zcad::eEndOfFile) return filer->filerStatus();
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  mOwnerId = owner;
  setExtDictField(extDict);
  if (!reactors.isEmpty()) {
    if (extra().pPersistentReactors == nullptr) extraForWrite().pPersistentReactors = new ZcDbObjectIdArray();
    *extra().pPersistentReactors = reactors;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbObject::dxfOut(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  if (extra().pXData != nullptr) {
    filer->writeXDataStart();
    for (const resbuf* rb = extra().pXData; rb; rb = rb->rbnext) filer->writeItem(*rb);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbObject::dxfIn(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  resbuf rb;
  while (filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    if (rb.restype < 1000) continue;  // the -3 sentinel
    resbuf* c = kxp::copyResbuf(&rb);
    if (tail) tail->rbnext = c;
    else head = c;
    tail = c;
    // Collects the items of one application. The name of the next one is pushed back so that the
    // outer loop can start its segment, and a code below 1000 is pushed back as well because it is
    // no extended data.
    while (filer->readItem(&rb) == Zcad::eOk) {
      if (rb.restype < 1000 || rb.restype == ZcDb::kDxfRegAppName) {
        filer->pushBackItem();
        break;
      }
      c = kxp::copyResbuf(&rb);
      tail->rbnext = c;
      tail = c;
    }
  }
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  if (head != nullptr) {
    zcutRelRb(extra().pXData);
    extraForWrite().pXData = head;
  }
  return filer->filerStatus();
}

// --- copies and clones ---

ZcRxObject* ZcDbObject::clone() const {
  // Creates an object of the same runtime class and passes the fields through a memory filer, so a
  // subclass needs only its filing methods to be cloned. The caller owns the result. Null comes
  // back if the class cannot create an object or the fields cannot be read.
  ZcRxClass* cls = isA();
  ZcRxObject* raw = cls ? cls->create() : nullptr;
  ZcDbObject* copy = ZcDbObject::cast(raw);
  if (copy == nullptr) {
    delete raw;
    return nullptr;
  }
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, database());
  DatabaseAccess::fileOut(this, &out);
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kCopyFiler, database());
  if (copy->dwgInFields(&in) != Zcad::eOk) {
    delete copy;
    return nullptr;
  }
  // A copy outside the database owns nothing of the original.
  copy->mOwnerId.setNull();
  if (copy->mpExtra != nullptr) copy->mpExtra->extDictId.setNull();
  return copy;
}

Zcad::ErrorStatus ZcDbObject::copyFrom(const ZcRxObject* other) {
  const ZcDbObject* src = ZcDbObject::cast(other);
  // The source must be of this object's class or of one derived from it, so that it writes at
  // least the fields this object reads.
  if (src == nullptr || !src->isKindOf(isA())) return Zcad::eNotThatKindOfClass;
  if (src == this) return Zcad::eOk;
  assertWriteEnabled();
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, src->database());
  DatabaseAccess::fileOut(src, &out);
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kCopyFiler, src->database());
  // Identity stays: owner, extension dictionary and persistent reactors.
  const ZcDbObjectId owner = mOwnerId;
  const ZcDbObjectId extDict = extra().extDictId;
  ZcDbObjectIdArray* reactors = extra().pPersistentReactors;
  // Detached so that dwgInFields cannot overwrite the list. The read may build another one from
  // the source, which is deleted below before the kept list returns. Owner, dictionary and
  // reactors are put back even if the read fails.
  if (mpExtra != nullptr) mpExtra->pPersistentReactors = nullptr;
  Zcad::ErrorStatus es = dwgInFields(&in);
  mOwnerId = owner;
  setExtDictField(extDict);
  if (mpExtra != nullptr) {
    delete mpExtra->pPersistentReactors;
    mpExtra->pPersistentReactors = reactors;
  } else if (reactors != nullptr) {
    extraForWrite().pPersistentReactors = reactors;
  }
  return es;
}

Zcad::ErrorStatus ZcDbObject::deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                        bool isPrimary) const {
  ZcDbDatabase* dest = pOwnerObject ? pOwnerObject->database() : database();
  return cloneInto(pOwnerObject, dest, pClonedObject, idMap, isPrimary, false);
}

Zcad::ErrorStatus ZcDbObject::wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                          bool isPrimary) const {
  ZcDbObject* owner = ZcDbObject::cast(pOwnerObject);
  ZcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  if (dest == nullptr && owner) dest = owner->database();
  return cloneInto(owner, dest, pClonedObject, idMap, isPrimary, true);
}

Zcad::ErrorStatus ZcDbObject::cloneInto(ZcDbObject* pOwnerObject, ZcDbDatabase* destDb, ZcDbObject*& pClonedObject,
                                        ZcDbIdMapping& idMap, bool isPrimary, bool wblock) const {
  pClonedObject = nullptr;
  assertReadEnabled();
  if (destDb == nullptr) return Zcad::eNoDatabase;
  ZcDbIdPair existing(objectId(), ZcDbObjectId(), false);
  // An object that the map already lists as cloned gives eOk with a null pClonedObject, so callers
  // must test the pointer and not just the status.
  if (idMap.compute(existing) && existing.isCloned()) return Zcad::eOk;

  ZcRxClass* cls = isA();
  ZcRxObject* raw = cls ? cls->create() : nullptr;
  ZcDbObject* copy = ZcDbObject::cast(raw);
  if (copy == nullptr) {
    delete raw;
    return Zcad::eNotApplicable;
  }
  // The filer also collects the ids written through it. That is how the objects to be cloned along
  // are found below, without each class having to list them.
  kxp::MemoryDwgFiler out(wblock ? ZcDb::kWblockCloneFiler : ZcDb::kDeepCloneFiler, database());
  DatabaseAccess::fileOut(this, &out);
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), out.filerType(), database());
  Zcad::ErrorStatus es = copy->dwgInFields(&in);
  if (es != Zcad::eOk) {
    delete copy;
    return es;
  }
  ZcDbObjectId cloneId;
  // Until this succeeds the copy belongs to no database, so on failure it is deleted here.
  es = destDb->addZcDbObject(cloneId, copy);
  if (es != Zcad::eOk) {
    delete copy;
    return es;
  }
  if (pOwnerObject != nullptr) copy->mOwnerId = pOwnerObject->objectId();
  // The pair is entered before the owned objects are followed. One that refers back to this object
  // then finds it already cloned, which keeps a cycle from recursing without end.
  idMap.assign(ZcDbIdPair(objectId(), cloneId, true, isPrimary, pOwnerObject != nullptr));
  notifyReactors(makeNotify([this, copy](ZcDbObjectReactor* r) { r->copied(this, copy); },
                            [this, copy](ZcDbObject* r) { r->copied(this, copy); }));

  // What this object owns is cloned with it, owned by the clone.
  std::vector<ZcDbObjectId> follow = out.ownershipIdsWritten();
  // A deep clone follows ownership alone; a wblock clone also follows hard pointers, so that the
  // objects referred to in that way come along into the destination.
  if (wblock) {
    for (const ZcDbObjectId& id : out.hardPointerIdsWritten()) follow.push_back(id);
  }
  for (const ZcDbObjectId& id : follow) {
    ZcDbIdPair pair(id, ZcDbObjectId(), false);
    if (idMap.compute(pair) && pair.isCloned()) continue;
    ZcDbObject* child = nullptr;
    if (zcdbOpenZcDbObject(child, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // An id reached through a hard pointer may have another owner. Such an object is cloned
    // without an owner, and only a real child gets the clone as its owner.
    const bool owned = child->ownerId() == objectId();
    ZcDbObject* childClone = nullptr;
    if (wblock) child->wblockClone(owned ? copy : nullptr, childClone, idMap, false);
    else child->deepClone(owned ? copy : nullptr, childClone, idMap, false);
    child->close();
    // The clones of followed objects are closed here, while the clone handed back through
    // pClonedObject is left for the caller to close.
    if (childClone) childClone->close();
  }
  pClonedObject = copy;
  return Zcad::eOk;
}

// --- extension dictionary ---

ZcDbObjectId ZcDbObject::extensionDictionary() const { return extra().extDictId; }

Zcad::ErrorStatus ZcDbObject::createExtensionDictionary() {
  if (mpStub == nullptr) return Zcad::eNotInDatabase;
  // An erased dictionary does not count as present; its id is replaced by that of a new one.
  if (!extra().extDictId.isNull() && !extra().extDictId.isErased()) return Zcad::eAlreadyInDb;
  assertWriteEnabled();
  auto* dict = new ZcDbDictionary();
  ZcDbObjectId id;
  Zcad::ErrorStatus es = database()->addZcDbObject(id, dict);
  if (es != Zcad::eOk) {
    delete dict;
    return es;
  }
  dict->setOwnerId(objectId());
  dict->close();
  extraForWrite().extDictId = id;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbObject::releaseExtensionDictionary() {
  if (extra().extDictId.isNull()) return Zcad::eOk;
  assertWriteEnabled();
  ZcDbDictionary* dict = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(dict, extra().extDictId, ZcDb::kForWrite, true);
  if (es != Zcad::eOk) return es;
  // A dictionary that still has entries is refused and left as it is, so callers have to empty it
  // first.
  if (dict->numEntries() > 0) {
    dict->close();
    return Zcad::eContainerNotEmpty;
  }
  if (!dict->isErased()) dict->erase();
  dict->close();
  extraForWrite().extDictId.setNull();
  return Zcad::eOk;
}

// --- extended data ---

namespace {

// Case is ignored, so "Abc" and "ABC" name the same application.
bool sameApp(const resbuf* rb, const wchar_t* name) {
  return rb->restype == ZcDb::kDxfRegAppName && rb->resval.rstring != nullptr &&
         CString(rb->resval.rstring).CompareNoCase(name) == 0;
}

// Splits a chain into its application segments (each starting with 1001).
std::vector<resbuf*> segments(resbuf* chain) {
  std::vector<resbuf*> out;
  for (resbuf* rb = chain; rb; rb = rb->rbnext)
    if (rb->restype == ZcDb::kDxfRegAppName) out.push_back(rb);
  return out;
}

// Adds 2 bytes for each item's code to the size of its value. A name of three characters takes 2 +
// 2 + 6 = 10 and a 16-bit integer 2 + 2 = 4, so the two together make 14.
std::size_t xdataSize(const resbuf* chain) {
  std::size_t n = 0;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    n += 2;
    switch (kxp::resbufKind(rb->restype)) {
      case kxp::ResbufKind::kString: n += 2 + 2 * (rb->resval.rstring ? std::wcslen(rb->resval.rstring) : 0); break;
      case kxp::ResbufKind::kPoint: n += 24; break;
      case kxp::ResbufKind::kBinary: n += 1 + static_cast<std::size_t>(std::max<short>(0, rb->resval.rbinary.clen)); break;
      case kxp::ResbufKind::kInt16: n += 2; break;
      default: n += 8; break;
    }
  }
  return n;
}

constexpr std::size_t kMaxXDataBytes = 16383;

}  // namespace

// Returns a copy that the caller has to release. A null name gives the whole chain; a name gives
// its segment, up to the next application name, or null if there is none.
resbuf* ZcDbObject::xData(const wchar_t* regappName) const {
  assertReadEnabled();
  if (regappName == nullptr) return kxp::copyResbufChain(extra().pXData);
  for (const resbuf* rb = extra().pXData; rb; rb = rb->rbnext) {
    if (!sameApp(rb, regappName)) continue;
    resbuf* head = kxp::copyResbuf(rb);
    resbuf* tail = head;
    for (const resbuf* it = rb->rbnext; it && it->restype != ZcDb::kDxfRegAppName; it = it->rbnext) {
      tail->rbnext = kxp::copyResbuf(it);
      tail = tail->rbnext;
    }
    return head;
  }
  return nullptr;
}

// Merges by application: with A and B stored, passing B and C leaves A, the new B and C. A name
// without values removes that application, and a null chain changes nothing. The checks come
// before the write assertion, so a refused call leaves the object as it was.
Zcad::ErrorStatus ZcDbObject::setXData(const resbuf* xdata) {
  if (xdata == nullptr) return Zcad::eOk;
  if (xdata->restype != ZcDb::kDxfRegAppName || xdata->resval.rstring == nullptr) return Zcad::eInvalidResBuf;
  ZcDbDatabase* db = database();
  for (const resbuf* rb = xdata; rb; rb = rb->rbnext) {
    if (rb->restype < 1000 || rb->restype > ZcDb::kDxfXdMax || kxp::resbufKind(rb->restype) == kxp::ResbufKind::kUnknown)
      return Zcad::eInvalidResBuf;
    if (rb->restype != ZcDb::kDxfRegAppName) continue;
    if (rb->resval.rstring == nullptr) return Zcad::eInvalidResBuf;
    if (db != nullptr) {
      ZcDbRegAppTable* table = nullptr;
      if (db->getRegAppTable(table, ZcDb::kForRead) != Zcad::eOk) return Zcad::eRegappIdNotFound;
      const bool known = table->has(rb->resval.rstring);
      table->close();
      if (!known) return Zcad::eRegappIdNotFound;
    }
  }
  // New chain: the old segments of applications not named, then the new ones.
  resbuf* incoming = kxp::copyResbufChain(xdata);
  std::vector<resbuf*> newSegs = segments(incoming);
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  // Copies one segment to the end of the new chain. The stored chain stays whole until the size
  // check has passed.
  auto appendSegment = [&](const resbuf* start) {
    for (const resbuf* it = start; it; it = it->rbnext) {
      if (it != start && it->restype == ZcDb::kDxfRegAppName) break;
      resbuf* c = kxp::copyResbuf(it);
      if (tail) tail->rbnext = c;
      else head = c;
      tail = c;
    }
  };
  for (resbuf* seg : segments(extra().pXData)) {
    bool replaced = false;
    for (resbuf* n : newSegs)
      if (sameApp(seg, n->resval.rstring)) replaced = true;
    if (!replaced) appendSegment(seg);
  }
  for (resbuf* seg : newSegs) {
    if (seg->rbnext == nullptr || seg->rbnext->restype == ZcDb::kDxfRegAppName) continue;  // name alone: removal
    appendSegment(seg);
  }
  zcutRelRb(incoming);
  if (xdataSize(head) > kMaxXDataBytes) {
    zcutRelRb(head);
    return Zcad::eXdataSizeExceeded;
  }
  // This must come before the old chain is released, because it may file that chain for cancel and
  // undo.
  assertWriteEnabled();
  setFlag(kModifiedXData, true);
  zcutRelRb(extra().pXData);
  if (head != nullptr || mpExtra != nullptr) extraForWrite().pXData = head;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbObject::xDataApplications(std::vector<CString>& names) const {
  assertReadEnabled();
  names.clear();
  for (const resbuf* rb = extra().pXData; rb; rb = rb->rbnext)
    if (rb->restype == ZcDb::kDxfRegAppName && rb->resval.rstring) names.emplace_back(rb->resval.rstring);
  return Zcad::eOk;
}
