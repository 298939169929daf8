// The drawing database: id table, header variables, reactors, clones.
#include <db/Database.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include <db/DatabaseReactor.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/IdMapping.h>
#include <db/LineWeights.h>
#include <db/MemoryDwgFiler.h>
#include <db/ObjectReactor.h>
#include <db/RegAppTable.h>
#include <db/RegAppTableRecord.h>

#include "DbInternal.h"
#include "ObjectPool.h"

// Keeps a drawing database: a hash table from handles to stubs, the objects the stubs point to,
// the header variables and the reactors told of changes. An object enters through an add call that
// ties it to a stub, and ids made from that stub lead back to it. Clone calls copy objects first
// and translate the references between them in a second pass over the same id map. Header setters
// share one path that notifies, records undo, assigns and notifies again. A registry of live
// databases turns serial numbers and old integer ids back into pointers.
ZCRX_DEFINE_HOST_MEMBERS(ZcDbDatabase, L"AcDbDatabase", ZcRxObject)

namespace kxp {

namespace {

// The mutex guards both the map and the counter. Serial numbers count up from 1 and are not reused
// when a database goes, so an old number finds nothing instead of a newer database.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::uint32_t, ZcDbDatabase*> live;
  std::uint32_t next = 1;
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives every database
  return *r;
}

DatabaseContentHook gContentHook = nullptr;

}  // namespace

// Gives back the previous hook so that the caller can restore it. A null hook means that default
// drawings get no further content.
DatabaseContentHook SetDatabaseContentHook(DatabaseContentHook hook) {
  DatabaseContentHook old = gContentHook;
  gContentHook = hook;
  return old;
}

DatabaseImpl::DatabaseImpl(ZcDbDatabase& db) : self(db) {}

std::size_t StubTable::slotOf(std::uint64_t handle) const {
  // Handles are mostly consecutive and mostly looked up in order: runs of
  // 16 handles keep neighbouring entries (two cache lines), and the runs are
  // spread over the index by Fibonacci hashing.
  const std::uint64_t run = (handle >> 4) * 0x9E3779B97F4A7C15ull;
  // Handles 0x20 to 0x2F all belong to run 2 and take 16 neighbouring slots, the low four bits
  // choosing the place in the run. The mask works only for a size that is a power of two, and the
  // index must not be empty; reserve and findOrAdd begin at 64 and double.
  return static_cast<std::size_t>(((run >> 32) << 4) | (handle & 15)) & (mIndex.size() - 1);
}

StubTable::Index::Index(std::size_t n) {
  // Without this test the byte count could wrap round and a small block would pass for a large
  // index.
  if (n > static_cast<std::size_t>(-1) / sizeof(DbStub*)) throw std::bad_alloc();
  mData = static_cast<DbStub**>(AllocateZeroedBigPages(n * sizeof(DbStub*), mMapped));
  // A block that was not got in the way its size calls for is given back and counts as a failed
  // allocation, so in a finished Index mMapped agrees with the size.
  if (mData == nullptr || mMapped != (n * sizeof(DbStub*) >= kBigPagesFrom)) {
    FreeBigPages(mData, n * sizeof(DbStub*), mMapped);
    throw std::bad_alloc();
  }
  mSize = n;
  // A large index is touched all over from the start: its pages are had
  // ahead where a thread does that (their contents stay zero).
  if (mMapped) PopulateAhead(mData, n * sizeof(DbStub*));
}

StubTable::Index::~Index() {
  if (mData != nullptr) FreeBigPages(mData, mSize * sizeof(DbStub*), mMapped);
}

// The new index is allocated before the swap, so a failed allocation leaves the table as it was.
// After the swap `old` holds the previous slots and frees them on return. Only the pointers are
// placed anew: the stubs keep their addresses, which ids rely on.
void StubTable::rehash(std::size_t capacity) {
  Index old(capacity);
  old.swap(mIndex);
  for (DbStub* s : old) {
    if (s == nullptr) continue;
    // The swap has been done, so slotOf already works with the new size. The old entries have
    // distinct handles, and the probe needs to look only for an empty slot.
    std::size_t i = slotOf(s->handle.value());
    while (mIndex[i] != nullptr) i = (i + 1) & (mIndex.size() - 1);
    mIndex[i] = s;
  }
}

// Keeps the index at most half full and does not shrink it: reserve(100) on an empty table goes
// from 64 over 128 to 256, the first size not below 200. The count is remembered for the size of
// the next block of stubs.
void StubTable::reserve(std::size_t n) {
  if (n > mReserved) mReserved = n;
  std::size_t capacity = mIndex.empty() ? 64 : mIndex.size();
  while (capacity < 2 * n) capacity *= 2;
  if (capacity != mIndex.size()) rehash(capacity);
}

// A known handle gives its existing stub; use findOrAdd where the caller must tell the two cases
// apart.
DbStub* StubTable::add(std::uint64_t handle) {
  bool added = false;
  return findOrAdd(handle, added);
}

DbStub* StubTable::findOrAdd(std::uint64_t handle, bool& added) {
  added = false;
  // Grows before the slot is computed, since the slot depends on the size. At least half the slots
  // stay empty, which is what ends the probing loops here and in find: with 64 slots, the 33rd
  // stub takes the index to 128.
  if (mIndex.empty() || 2 * (mCount + 1) > mIndex.size()) rehash(mIndex.empty() ? 64 : 2 * mIndex.size());
  std::size_t i = slotOf(handle);
  for (; mIndex[i] != nullptr; i = (i + 1) & (mIndex.size() - 1))
    if (mIndex[i]->handle.value() == handle) return mIndex[i];
  // A block is filled up to its capacity and then left alone. Letting its vector grow would move
  // the stubs, while the index and the ids hold their addresses.
  if (mBlocks.empty() || mBlocks.back().slots.size() == mBlocks.back().slots.capacity()) {
    // A reserved count gets its slots in one block.
    const std::size_t size = std::max(kBlockSlots, mReserved > mCount ? mReserved - mCount : 0);
    mBlocks.emplace_back();
    mBlocks.back().slots.reserve(size);
    // A large block (a drawing read) is filled from its start.
    if (size > kBlockSlots) PopulateAhead(mBlocks.back().slots.data(), size * sizeof(DbStub));
  }
  DbStub* stub = &mBlocks.back().slots.emplace_back();
  stub->handle = ZcDbHandle(handle);
  mIndex[i] = stub;
  ++mCount;
  added = true;
  return stub;
}

// Probes in the same order as findOrAdd. An empty slot ends the search, because a stub with this
// handle would have been put there at the latest; s is then null and is returned as "not found".
DbStub* StubTable::find(std::uint64_t handle) const {
  if (mIndex.empty()) return nullptr;
  for (std::size_t i = slotOf(handle);; i = (i + 1) & (mIndex.size() - 1)) {
    DbStub* s = mIndex[i];
    if (s == nullptr || s->handle.value() == handle) return s;
  }
}

// Compares the address as a number and does not read through it, so p may be anything. An address
// inside a stub fails the remainder test, and one in the reserved but unfilled part of a block
// fails the size test.
bool StubTable::holds(std::uintptr_t p) const {
  for (const Block& b : mBlocks) {
    if (b.slots.empty()) continue;
    const auto first = reinterpret_cast<std::uintptr_t>(b.slots.data());
    if (p < first) continue;
    const std::uintptr_t at = p - first;
    if (at % sizeof(DbStub) == 0 && at / sizeof(DbStub) < b.slots.size()) return true;
  }
  return false;
}

// Frees the stubs themselves, so ids that still point to them must not be used afterwards. The old
// index goes with the temporary it is swapped into.
void StubTable::clear() {
  mBlocks.clear();
  Index().swap(mIndex);
  mCount = 0;
  mReserved = 0;
}

// A stub that exists is returned untouched. For a new one the seed is kept above its handle: with
// the seed at 0x40, a new handle 0x50 moves it to 0x51, and a new handle 0x30 leaves it.
DbStub* DatabaseImpl::findOrNewStub(std::uint64_t handle) {
  bool added = false;
  DbStub* stub = stubs.findOrAdd(handle, added);
  if (added) {
    stub->db = &self;
    if (handle >= handseed) handseed = handle + 1;
  }
  return stub;
}

// The callers in this file first look the handle up or take the seed, so the stub is normally new.
// Raising the seed here is what keeps the next automatic handle free.
DbStub* DatabaseImpl::newStub(std::uint64_t handle) {
  DbStub* stub = stubs.add(handle);
  stub->db = &self;
  if (handle >= handseed) handseed = handle + 1;
  return stub;
}

DbStub* DatabaseImpl::find(std::uint64_t handle) const { return stubs.find(handle); }

}  // namespace kxp

using kxp::DatabaseAccess;
using kxp::DbStub;

// The database enters the registry and gets its undo controller in either case. Without
// buildDefaultDrawing it stops there: no dictionary or table is made, and the caller has to supply
// them and set their roots.
ZcDbDatabase::ZcDbDatabase(bool buildDefaultDrawing, bool /*noDocument*/)
    : mImpl(std::make_unique<kxp::DatabaseImpl>(*this)) {
  {
    auto& r = kxp::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    mImpl->serial = r.next++;
    r.live[mImpl->serial] = this;
  }
  mImpl->undo = std::make_unique<kxp::UndoController>(*this);
  if (!buildDefaultDrawing) return;

  // Recording is off while the default content is made, and the controller is cleared before
  // recording starts again. Otherwise an undo could take away the dictionary and table the
  // database starts with.
  mImpl->undoRecording = false;
  auto* nod = new ZcDbDictionary();
  ZcDbObjectId nodId;
  addZcDbObject(nodId, nod);
  nod->close();
  setRootId(kxp::DbRoot::kNamedObjectsDictionary, nodId);

  auto* regApps = new ZcDbRegAppTable();
  ZcDbObjectId regAppsId;
  addZcDbObject(regAppsId, regApps);
  auto* acad = new ZcDbRegAppTableRecord();
  acad->setName(L"ACAD");
  regApps->add(acad);
  acad->close();
  regApps->close();
  setRootId(kxp::DbRoot::kRegAppTable, regAppsId);

  // Runs after both roots are set, so the hook can already open the named objects dictionary and
  // the RegApp table.
  if (kxp::gContentHook) kxp::gContentHook(*this);
  mImpl->undo->clear();
  mImpl->undoRecording = true;
}

ZcDbDatabase::~ZcDbDatabase() {
  {
    auto& r = kxp::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Leaves the registry first, so that from here on neither a serial number nor an old id leads
    // to a database that is being taken down.
    r.live.erase(mImpl->serial);
  }
  // Reactors are told while the objects and stubs still exist; the database does not delete the
  // reactors.
  DatabaseAccess::forEachDbReactor(this, [this](ZcDbDatabaseReactor* r) { r->goodbye(this); });
  if (zcdbHostApplicationServices()->workingDatabase() == this)
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  mImpl->destroying = true;
  mImpl->undo.reset();
  // Objects go in handle order; each hears goodbye from its reactors first.
  std::vector<DbStub*> order;
  order.reserve(mImpl->stubs.size());
  for (DbStub* s : mImpl->stubs) order.push_back(s);
  std::sort(order.begin(), order.end(), [](DbStub* a, DbStub* b) { return a->handle < b->handle; });
  // All goodbyes are sent before the first object is deleted, so a reactor that hears one can
  // still reach the other objects.
  for (DbStub* s : order) {
    if (s->object == nullptr) continue;
    for (ZcDbObjectReactor* r : s->object->getTransientReactors()) r->goodbye(s->object);
  }
  for (DbStub* s : order) {
    ZcDbObject* obj = s->object;
    // The stub is emptied and the object detached before the delete, so an id followed during the
    // destructor finds no object instead of one half destroyed.
    s->object = nullptr;
    if (obj) {
      DatabaseAccess::attach(obj, nullptr);
      delete obj;
    }
  }
  // The stubs go last, because the loops above and any ids used by object destructors still need
  // them.
  mImpl->stubs.clear();
}

std::uint32_t ZcDbDatabase::serialNumber() const { return mImpl->serial; }

ZcDbDatabase* ZcDbDatabase::fromSerialNumber(std::uint32_t serial) {
  auto& r = kxp::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.live.find(serial);
  return it == r.live.end() ? nullptr : it->second;
}

// Takes an integer that may be stale. It is treated as a stub only after a live database has
// confirmed that the address is one of its own. The id stays null for 0, for an unknown address,
// and for a stub that has no object or is erased or unappended.
ZcDbObjectId& ZcDbObjectId::setFromOldId(std::intptr_t oldId) {
  setNull();
  if (oldId == 0) return *this;
  const auto p = static_cast<std::uintptr_t>(oldId);
  auto& r = kxp::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& entry : r.live) {
    if (!entry.second->impl().stubs.holds(p)) continue;
    auto* stub = reinterpret_cast<kxp::DbStub*>(p);
    if (stub->object != nullptr && !stub->erased && !stub->unappended) mpStub = stub;
    break;
  }
  return *this;
}

Zcad::ErrorStatus ZcDbDatabase::addZcDbObject(ZcDbObject* obj) {
  ZcDbObjectId id;
  return addZcDbObject(id, obj);
}

Zcad::ErrorStatus ZcDbDatabase::addZcDbObject(ZcDbObjectId& objId, ZcDbObject* obj) {
  if (obj == nullptr) return Zcad::eNullObjectPointer;
  if (obj->isDatabaseResident()) return Zcad::eAlreadyInDb;
  std::uint64_t handle = mImpl->handseed;
  // nextHandle is a request for one object only: it is used if no stub has that handle and dropped
  // otherwise. It is reset either way, so the following object takes its handle from the seed
  // again.
  if (mImpl->nextHandle != 0) {
    if (mImpl->find(mImpl->nextHandle) == nullptr) handle = mImpl->nextHandle;
    mImpl->nextHandle = 0;
  }
  const std::uint64_t seed = mImpl->handseed;
  DbStub* stub = mImpl->newStub(handle);
  mImpl->handseed = std::max(mImpl->handseed, seed);
  stub->object = obj;
  DatabaseAccess::attach(obj, stub);
  DatabaseAccess::setNew(obj, true);
  // The new object is left open for write. The caller has to close it, as the constructor does
  // with the dictionary.
  DatabaseAccess::setWriter(obj, true);
  objId = ZcDbObjectId::fromStub(stub);
  // Undo needs the finished id, so this comes after the stub is tied to the object. Objects added
  // while an undo runs are not recorded, or undoing would create new steps. Reactors are told
  // last, when everything is in place.
  if (undoRecording() && !mImpl->undo->isUndoing()) mImpl->undo->recordNewObject(objId);
  DatabaseAccess::forEachDbReactor(this, [this, obj](ZcDbDatabaseReactor* r) { r->objectAppended(this, obj); });
  return Zcad::eOk;
}

// Unlike addZcDbObject, this does not mark the object new, open it for write, record undo or tell
// reactors. A stub that has no object yet is filled, so ids handed out for that handle earlier now
// reach the object.
Zcad::ErrorStatus ZcDbDatabase::addZcDbObjectWithHandle(ZcDbObjectId& objId, ZcDbObject* obj,
                                                       const ZcDbHandle& handle) {
  if (obj == nullptr) return Zcad::eNullObjectPointer;
  if (obj->isDatabaseResident()) return Zcad::eAlreadyInDb;
  if (handle.isNull()) return Zcad::eNullHandle;
  DbStub* stub = mImpl->find(handle.value());
  if (stub != nullptr && stub->object != nullptr) return Zcad::eHandleInUse;
  if (stub == nullptr) stub = mImpl->newStub(handle.value());
  stub->object = obj;
  DatabaseAccess::attach(obj, stub);
  objId = ZcDbObjectId::fromStub(stub);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDatabase::getZcDbObjectId(ZcDbObjectId& retId, bool createIfNotFound, const ZcDbHandle& handle,
                                                std::uint32_t /*xRefId*/) {
  retId.setNull();
  if (handle.isNull()) return Zcad::eNullHandle;
  DbStub* stub = mImpl->find(handle.value());
  if (stub == nullptr) {
    if (!createIfNotFound) return Zcad::eUnknownHandle;
    // The new stub has no object yet. This lets a reference be held before its object arrives
    // through addZcDbObjectWithHandle.
    stub = mImpl->newStub(handle.value());
  }
  retId = ZcDbObjectId::fromStub(stub);
  return Zcad::eOk;
}

ZcDbHandle ZcDbDatabase::handseed() const { return ZcDbHandle(mImpl->handseed); }

Zcad::ErrorStatus ZcDbDatabase::setHandseed(const ZcDbHandle& seed) {
  // The seed may stay or rise. A lower one could give a new object a handle that is already taken.
  if (seed.value() < mImpl->handseed) return Zcad::eInvalidInput;
  mImpl->handseed = seed.value();
  return Zcad::eOk;
}

// Counts the stubs that hold an object, erased ones included; stubs made only for a reference are
// left out.
std::int32_t ZcDbDatabase::approxNumObjects() const {
  std::int32_t n = 0;
  for (const DbStub* s : mImpl->stubs)
    if (s->object) ++n;
  return n;
}

ZcDbObjectIdArray ZcDbDatabase::allObjectIds(bool includeErased) const {
  std::vector<DbStub*> order;
  for (DbStub* s : mImpl->stubs) {
    if (s->object == nullptr) continue;
    if (!includeErased && (s->erased || s->unappended)) continue;
    order.push_back(s);
  }
  // Sorted by handle, so that the result does not depend on how the table stores its stubs.
  std::sort(order.begin(), order.end(), [](DbStub* a, DbStub* b) { return a->handle < b->handle; });
  ZcDbObjectIdArray ids(static_cast<int>(order.size()));
  for (DbStub* s : order) ids.append(ZcDbObjectId::fromStub(s));
  return ids;
}

// Finds references by filing each object that is not erased into memory and asking the filer which
// hard ids were written. The results are added to counts, so the caller must provide ids.length()
// entries and set them to a starting value.
Zcad::ErrorStatus ZcDbDatabase::countHardReferences(const ZcDbObjectIdArray& ids, std::uint32_t* counts) {
  if (counts == nullptr) return Zcad::eNullObjectPointer;
  std::unordered_map<ZcDbObjectId, int> index;
  // A repeated id keeps only its last position: for A, B, A the references to A are counted in
  // entry 2 and entry 0 is not touched.
  for (int i = 0; i < ids.length(); ++i) index[ids[i]] = i;
  for (const ZcDbObjectId& id : allObjectIds(false)) {
    kxp::MemoryDwgFiler filer(ZcDb::kIdFiler, this);
    DatabaseAccess::fileOut(id.stub()->object, &filer);
    for (const ZcDbObjectId& ref : filer.hardReferenceIdsWritten()) {
      auto it = index.find(ref);
      if (it != index.end()) ++counts[it->second];
    }
  }
  return Zcad::eOk;
}

ZcDbObjectId ZcDbDatabase::rootId(kxp::DbRoot root) const {
  const int i = static_cast<int>(root);
  if (i < 0 || i >= static_cast<int>(kxp::DbRoot::kCount)) return ZcDbObjectId();
  return mImpl->roots[i];
}

// A root outside the array is ignored without an error, and rootId gives a null id for it.
void ZcDbDatabase::setRootId(kxp::DbRoot root, ZcDbObjectId id) {
  const int i = static_cast<int>(root);
  if (i < 0 || i >= static_cast<int>(kxp::DbRoot::kCount)) return;
  mImpl->roots[i] = id;
}

ZcDbObjectId ZcDbDatabase::namedObjectsDictionaryId() const { return rootId(kxp::DbRoot::kNamedObjectsDictionary); }

Zcad::ErrorStatus ZcDbDatabase::getNamedObjectsDictionary(ZcDbDictionary*& dict, ZcDb::OpenMode mode) {
  return zcdbOpenObject(dict, namedObjectsDictionaryId(), mode);
}

ZcDbObjectId ZcDbDatabase::regAppTableId() const { return rootId(kxp::DbRoot::kRegAppTable); }

Zcad::ErrorStatus ZcDbDatabase::getRegAppTable(ZcDbRegAppTable*& table, ZcDb::OpenMode mode) {
  return zcdbOpenObject(table, regAppTableId(), mode);
}

// The text belongs to the database; the pointer is good only until the name is set again or the
// database goes.
Zcad::ErrorStatus ZcDbDatabase::getFilename(const wchar_t*& fileName) const {
  fileName = mImpl->fileName.GetString();
  return Zcad::eOk;
}
const wchar_t* ZcDbDatabase::filename() const { return mImpl->fileName.GetString(); }
void ZcDbDatabase::setFilename(const wchar_t* fileName) { mImpl->fileName = fileName ? fileName : L""; }

bool ZcDbDatabase::undoRecording() const { return mImpl->undoRecording; }
void ZcDbDatabase::disableUndoRecording(bool disable) { mImpl->undoRecording = !disable; }
kxp::UndoController& ZcDbDatabase::undoController() { return *mImpl->undo; }

void ZcDbDatabase::addReactor(ZcDbDatabaseReactor* reactor) const {
  if (reactor == nullptr) return;
  auto& v = mImpl->reactors;
  // A reactor is held once however often it is added, so it hears each event once and one removal
  // is enough.
  if (std::find(v.begin(), v.end(), reactor) == v.end()) v.push_back(reactor);
}

void ZcDbDatabase::removeReactor(ZcDbDatabaseReactor* reactor) const {
  auto& v = mImpl->reactors;
  v.erase(std::remove(v.begin(), v.end(), reactor), v.end());
}

// --- clones ---

Zcad::ErrorStatus ZcDbDatabase::deepCloneObjects(const ZcDbObjectIdArray& objectIds, const ZcDbObjectId& owner,
                                                 ZcDbIdMapping& idMap, bool deferXlation) {
  ZcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  // Databases already set in the map are kept; this one is filled in only where there is none.
  if (dest == nullptr) idMap.setDestDb(this);
  ZcDbDatabase* orig = nullptr;
  idMap.origDb(orig);
  if (orig == nullptr) idMap.setOrigDb(this);
  ZcDbObject* ownerObj = (owner.stub() && owner.database() == this) ? owner.stub()->object : nullptr;
  if (ownerObj == nullptr) return Zcad::eInvalidOwnerObject;
  // All ids are checked before the first clone, so a foreign id ends the call with nothing copied.
  // Later failures do not stop the loop: the remaining objects are still cloned and the last error
  // is returned.
  for (const ZcDbObjectId& id : objectIds) {
    if (id.database() != this) return Zcad::eWrongDatabase;
  }
  Zcad::ErrorStatus result = Zcad::eOk;
  for (const ZcDbObjectId& id : objectIds) {
    ZcDbObject* src = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(src, id, ZcDb::kForRead);
    if (es != Zcad::eOk) {
      result = es;
      continue;
    }
    ZcDbObject* clone = nullptr;
    es = src->deepClone(ownerObj, clone, idMap, true);
    src->close();
    if (clone) clone->close();
    if (es != Zcad::eOk) result = es;
  }
  // References are translated only when all clones exist, since one clone may refer to another
  // made after it. With deferXlation the caller must run translateClonedIds on the map later. An
  // error from cloning takes precedence over one from translation.
  if (!deferXlation) {
    Zcad::ErrorStatus es = translateClonedIds(idMap);
    if (result == Zcad::eOk) result = es;
  }
  return result;
}

Zcad::ErrorStatus ZcDbDatabase::wblockCloneObjects(const ZcDbObjectIdArray& objectIds, const ZcDbObjectId& owner,
                                                   ZcDbIdMapping& idMap, ZcDb::DuplicateRecordCloning drc,
                                                   bool deferXlation) {
  // Called on the receiving database, so this one is always the destination and the ids normally
  // come from another. The context set here makes translateClonedIds use its wblock mode.
  idMap.setDestDb(this);
  idMap.setDuplicateRecordCloning(drc);
  idMap.setDeepCloneContext(ZcDb::kDcWblkObjects);
  ZcDbObject* ownerObj = (owner.stub() && owner.database() == this) ? owner.stub()->object : nullptr;
  if (ownerObj == nullptr) return Zcad::eInvalidOwnerObject;
  Zcad::ErrorStatus result = Zcad::eOk;
  for (const ZcDbObjectId& id : objectIds) {
    if (id.database() == nullptr) continue;
    ZcDbDatabase* orig = nullptr;
    idMap.origDb(orig);
    // If the map has no origin, the database of the first id that is not null becomes it.
    if (orig == nullptr) idMap.setOrigDb(id.database());
    ZcDbObject* src = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(src, id, ZcDb::kForRead);
    if (es != Zcad::eOk) {
      result = es;
      continue;
    }
    ZcDbObject* clone = nullptr;
    es = src->wblockClone(ownerObj, clone, idMap, true);
    src->close();
    if (clone) clone->close();
    if (es != Zcad::eOk) result = es;
  }
  if (!deferXlation) {
    Zcad::ErrorStatus es = translateClonedIds(idMap);
    if (result == Zcad::eOk) result = es;
  }
  return result;
}

// Writes each clone to memory and reads it back into the same object through a filer that has the
// id map. In this way references are replaced by the object's own filing code, and fileOut and
// fileIn must match for every class that can be cloned.
Zcad::ErrorStatus ZcDbDatabase::translateClonedIds(ZcDbIdMapping& idMap) {
  const bool wblock = idMap.deepCloneContext() == ZcDb::kDcWblock ||
                      idMap.deepCloneContext() == ZcDb::kDcWblkObjects;
  Zcad::ErrorStatus result = Zcad::eOk;
  for (const auto& kv : idMap.pairs()) {
    const ZcDbIdPair& pair = kv.second;
    // A pair that was not cloned only names a target for references; that object must not be
    // rewritten.
    if (!pair.isCloned() || pair.value().stub() == nullptr) continue;
    ZcDbObject* clone = pair.value().stub()->object;
    if (clone == nullptr) continue;
    kxp::MemoryDwgFiler out(ZcDb::kIdXlateFiler, this);
    DatabaseAccess::fileOut(clone, &out);
    kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kIdXlateFiler, this);
    in.setIdMapping(&idMap, wblock);
    Zcad::ErrorStatus es = DatabaseAccess::fileIn(clone, &in);
    // The first error is kept, and the other clones are still translated.
    if (es != Zcad::eOk && result == Zcad::eOk) result = es;
  }
  return result;
}

// --- header ---

namespace {

// The order matters: reactors are first told while the old value can still be read, recordHeader
// runs before the assignment for the same reason, and the second notice comes when the new value
// is in place. Changes made by an undo are not recorded. Values are not checked here, so limits
// are up to the setter, and an equal value is notified too.
template <class T>
Zcad::ErrorStatus setHeaderValue(ZcDbDatabase* db, const wchar_t* name, T& field, const T& value) {
  DatabaseAccess::forEachDbReactor(db, [db, name](ZcDbDatabaseReactor* r) { r->headerSysVarWillChange(db, name); });
  if (db->undoRecording() && !db->undoController().isUndoing()) db->undoController().recordHeader();
  field = value;
  DatabaseAccess::forEachDbReactor(db, [db, name](ZcDbDatabaseReactor* r) { r->headerSysVarChanged(db, name, true); });
  return Zcad::eOk;
}

}  // namespace

// Defines a getter and a setter for a variable without limits; those that need a check are written
// out below. TYPE must be the exact type of FIELD, because setHeaderValue deduces one T from both.
// NAME is what reactors see and can differ from the field, as CTABLESTYLE does.
#define KXP_HEADER(GET, SET, TYPE, FIELD, NAME)                                      \
  TYPE ZcDbDatabase::GET() const { return mImpl->header.FIELD; }                    \
  Zcad::ErrorStatus ZcDbDatabase::SET(TYPE v) { return setHeaderValue(this, NAME, mImpl->header.FIELD, v); }

ZcCmColor ZcDbDatabase::cecolor() const { return mImpl->header.cecolor; }
Zcad::ErrorStatus ZcDbDatabase::setCecolor(const ZcCmColor& c) { return setHeaderValue(this, L"CECOLOR", mImpl->header.cecolor, c); }
KXP_HEADER(clayer, setClayer, ZcDbObjectId, clayer, L"CLAYER")
KXP_HEADER(celtype, setCeltype, ZcDbObjectId, celtype, L"CELTYPE")
KXP_HEADER(textstyle, setTextstyle, ZcDbObjectId, textstyle, L"TEXTSTYLE")
KXP_HEADER(dimstyle, setDimstyle, ZcDbObjectId, dimstyle, L"DIMSTYLE")
KXP_HEADER(tablestyle, setTablestyle, ZcDbObjectId, tablestyle, L"CTABLESTYLE")
KXP_HEADER(celtscale, setCeltscale, double, celtscale, L"CELTSCALE")
KXP_HEADER(ltscale, setLtscale, double, ltscale, L"LTSCALE")
KXP_HEADER(angbase, setAngbase, double, angbase, L"ANGBASE")
KXP_HEADER(angdir, setAngdir, bool, angdir, L"ANGDIR")
KXP_HEADER(tilemode, setTilemode, bool, tilemode, L"TILEMODE")
KXP_HEADER(pdsize, setPdsize, double, pdsize, L"PDSIZE")
KXP_HEADER(textsize, setTextsize, double, textsize, L"TEXTSIZE")
KXP_HEADER(elevation, setElevation, double, elevation, L"ELEVATION")
KXP_HEADER(thickness, setThickness, double, thickness, L"THICKNESS")
KXP_HEADER(orthomode, setOrthomode, bool, orthomode, L"ORTHOMODE")
KXP_HEADER(fillmode, setFillmode, bool, fillmode, L"FILLMODE")
KXP_HEADER(plinewid, setPlinewid, double, plinewid, L"PLINEWID")
KXP_HEADER(measurement, setMeasurement, bool, measurement, L"MEASUREMENT")
KXP_HEADER(lineWeightDisplay, setLineWeightDisplay, bool, lwdisplay, L"LWDISPLAY")

ZcDb::LineWeight ZcDbDatabase::celweight() const { return static_cast<ZcDb::LineWeight>(mImpl->header.celweight); }
Zcad::ErrorStatus ZcDbDatabase::setCelweight(ZcDb::LineWeight w) {
  if (!kxp::IsAssignableLineWeight(w)) return Zcad::eInvalidInput;
  // Copied to the field's own integer type first, since setHeaderValue would not accept an enum
  // beside an integer field.
  std::int32_t v = w;
  return setHeaderValue(this, L"CELWEIGHT", mImpl->header.celweight, v);
}

std::int16_t ZcDbDatabase::luprec() const { return mImpl->header.luprec; }
Zcad::ErrorStatus ZcDbDatabase::setLuprec(std::int16_t v) {
  // dwgInHeader repeats this limit and those of the setters below; the two places must be changed
  // together, or a value that can be set could not be read back.
  if (v < 0 || v > 8) return Zcad::eOutOfRange;
  return setHeaderValue(this, L"LUPREC", mImpl->header.luprec, v);
}
std::int16_t ZcDbDatabase::lunits() const { return mImpl->header.lunits; }
Zcad::ErrorStatus ZcDbDatabase::setLunits(std::int16_t v) {
  if (v < 1 || v > 5) return Zcad::eOutOfRange;
  return setHeaderValue(this, L"LUNITS", mImpl->header.lunits, v);
}
std::int16_t ZcDbDatabase::aunits() const { return mImpl->header.aunits; }
Zcad::ErrorStatus ZcDbDatabase::setAunits(std::int16_t v) {
  if (v < 0 || v > 4) return Zcad::eOutOfRange;
  return setHeaderValue(this, L"AUNITS", mImpl->header.aunits, v);
}
std::int16_t ZcDbDatabase::auprec() const { return mImpl->header.auprec; }
Zcad::ErrorStatus ZcDbDatabase::setAuprec(std::int16_t v) {
  if (v < 0 || v > 8) return Zcad::eOutOfRange;
  return setHeaderValue(this, L"AUPREC", mImpl->header.auprec, v);
}
std::int16_t ZcDbDatabase::isolines() const { return mImpl->header.isolines; }
Zcad::ErrorStatus ZcDbDatabase::setIsolines(std::int16_t v) {
  if (v < 0 || v > 2047) return Zcad::eOutOfRange;
  return setHeaderValue(this, L"ISOLINES", mImpl->header.isolines, v);
}
ZcDb::UnitsValue ZcDbDatabase::insunits() const { return static_cast<ZcDb::UnitsValue>(mImpl->header.insunits); }
Zcad::ErrorStatus ZcDbDatabase::setInsunits(ZcDb::UnitsValue u) {
  if (u < ZcDb::kUnitsUndefined || u > ZcDb::kUnitsMax) return Zcad::eOutOfRange;
  std::int32_t v = u;
  return setHeaderValue(this, L"INSUNITS", mImpl->header.insunits, v);
}
std::int16_t ZcDbDatabase::pdmode() const { return mImpl->header.pdmode; }
Zcad::ErrorStatus ZcDbDatabase::setPdmode(std::int16_t v) { return setHeaderValue(this, L"PDMODE", mImpl->header.pdmode, v); }

ZcGePoint3d ZcDbDatabase::ucsorg() const { return mImpl->header.ucsorg; }
ZcGeVector3d ZcDbDatabase::ucsxdir() const { return mImpl->header.ucsxdir; }
ZcGeVector3d ZcDbDatabase::ucsydir() const { return mImpl->header.ucsydir; }
Zcad::ErrorStatus ZcDbDatabase::setUcs(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis,
                                       const ZcGeVector3d& yAxis) {
  // Tested before the first assignment, so a bad axis leaves all three variables unchanged. The
  // axes are brought to length 1 but not made perpendicular: (1,0,0) and (3,4,0) are stored as
  // (1,0,0) and (0.6,0.8,0).
  if (xAxis.length() == 0.0 || yAxis.length() == 0.0 || xAxis.isParallelTo(yAxis)) return Zcad::eInvalidInput;
  setHeaderValue(this, L"UCSORG", mImpl->header.ucsorg, origin);
  setHeaderValue(this, L"UCSXDIR", mImpl->header.ucsxdir, xAxis.normal());
  return setHeaderValue(this, L"UCSYDIR", mImpl->header.ucsydir, yAxis.normal());
}
ZcGePoint3d ZcDbDatabase::extmin() const { return mImpl->header.extmin; }
ZcGePoint3d ZcDbDatabase::extmax() const { return mImpl->header.extmax; }
Zcad::ErrorStatus ZcDbDatabase::setExtmin(const ZcGePoint3d& p) { return setHeaderValue(this, L"EXTMIN", mImpl->header.extmin, p); }
Zcad::ErrorStatus ZcDbDatabase::setExtmax(const ZcGePoint3d& p) { return setHeaderValue(this, L"EXTMAX", mImpl->header.extmax, p); }
ZcGePoint2d ZcDbDatabase::limmin() const { return mImpl->header.limmin; }
ZcGePoint2d ZcDbDatabase::limmax() const { return mImpl->header.limmax; }
Zcad::ErrorStatus ZcDbDatabase::setLimmin(const ZcGePoint2d& p) { return setHeaderValue(this, L"LIMMIN", mImpl->header.limmin, p); }
Zcad::ErrorStatus ZcDbDatabase::setLimmax(const ZcGePoint2d& p) { return setHeaderValue(this, L"LIMMAX", mImpl->header.limmax, p); }

// Knows the widths only; the negative special values are refused here and handled by
// IsAssignableLineWeight.
bool ZcDbDatabase::isValidLineWeight(int weight) {
  static const int kValid[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140,
                               158, 200, 211};
  for (int v : kValid)
    if (v == weight) return true;
  return false;
}

int kxp::NearestLineWeight(int width) {
  int best = ZcDb::kLnWt000;
  for (int c = 0; c <= ZcDb::kLnWt211; ++c) {
    if (!ZcDbDatabase::isValidLineWeight(c)) continue;
    // With <= the larger width wins a tie: 7 lies 2 from both 5 and 9 and gives 9. A negative
    // width gives 0, and one above 211 gives 211.
    if (std::abs(c - width) <= std::abs(best - width)) best = c;
  }
  return best;
}

bool kxp::IsAssignableLineWeight(int weight) {
  // The three negative values first: by layer, the most common, then needs
  // no search of the widths.
  if (weight < 0)
    return weight == ZcDb::kLnWtByLayer || weight == ZcDb::kLnWtByBlock || weight == ZcDb::kLnWtByLwDefault;
  return ZcDbDatabase::isValidLineWeight(weight);
}

namespace {
// Must go up whenever a field is added to the stream, and dwgInHeader must then read that field
// only from the new version on.
constexpr std::uint32_t kHeaderVersion = 3;
}

// The order and types of these writes are the format, and dwgInHeader has to read them in exactly
// the same way. New fields go at the end, so that streams of lower versions can still be read.
Zcad::ErrorStatus ZcDbDatabase::dwgOutHeader(ZcDbDwgFiler* f) const {
  const kxp::DbHeader& h = mImpl->header;
  f->writeUInt32(kHeaderVersion);
  h.cecolor.dwgOut(f);
  f->writeHardPointerId(h.clayer);
  f->writeHardPointerId(h.celtype);
  f->writeHardPointerId(h.textstyle);
  f->writeHardPointerId(h.dimstyle);
  f->writeHardPointerId(h.tablestyle);
  f->writeInt32(h.celweight);
  f->writeDouble(h.celtscale);
  f->writeDouble(h.ltscale);
  f->writeInt16(h.luprec);
  f->writeInt16(h.lunits);
  f->writeInt16(h.aunits);
  f->writeInt16(h.auprec);
  f->writeDouble(h.angbase);
  f->writeBool(h.angdir);
  f->writeBool(h.tilemode);
  f->writeInt32(h.insunits);
  f->writeInt16(h.pdmode);
  f->writeDouble(h.pdsize);
  f->writeDouble(h.textsize);
  f->writeDouble(h.elevation);
  f->writeDouble(h.thickness);
  f->writeDouble(h.plinewid);
  f->writeBool(h.orthomode);
  f->writeBool(h.fillmode);
  f->writeBool(h.measurement);
  f->writeBool(h.lwdisplay);
  f->writePoint3d(h.ucsorg);
  f->writeVector3d(h.ucsxdir);
  f->writeVector3d(h.ucsydir);
  f->writePoint3d(h.extmin);
  f->writePoint3d(h.extmax);
  f->writePoint2d(h.limmin);
  f->writePoint2d(h.limmax);
  // Stands apart from the colour because only streams from version 2 on carry it.
  f->writeUInt8(h.cecolor.indexBesideRGB());
  f->writeInt16(h.isolines);
  return f->filerStatus();
}

Zcad::ErrorStatus ZcDbDatabase::dwgInHeader(ZcDbDwgFiler* f) {
  std::uint32_t version = 0;
  f->readUInt32(&version);
  if (f->filerStatus() != Zcad::eOk) return f->filerStatus();
  // A stream of a higher version may hold fields unknown here, so it is refused before anything
  // else is read.
  if (version > kHeaderVersion) return Zcad::eMakeMeProxy;
  // Everything is read into a local header, and the database's own is replaced only after the last
  // check, so a failed read changes nothing. Fields absent from the stream keep the values of a
  // new DbHeader.
  kxp::DbHeader h;
  h.cecolor.dwgIn(f);
  ZcDbHardPointerId id;
  f->readHardPointerId(&id); h.clayer = id;
  f->readHardPointerId(&id); h.celtype = id;
  f->readHardPointerId(&id); h.textstyle = id;
  f->readHardPointerId(&id); h.dimstyle = id;
  f->readHardPointerId(&id); h.tablestyle = id;
  f->readInt32(&h.celweight);
  f->readDouble(&h.celtscale);
  f->readDouble(&h.ltscale);
  f->readInt16(&h.luprec);
  f->readInt16(&h.lunits);
  f->readInt16(&h.aunits);
  f->readInt16(&h.auprec);
  f->readDouble(&h.angbase);
  f->readBool(&h.angdir);
  f->readBool(&h.tilemode);
  f->readInt32(&h.insunits);
  f->readInt16(&h.pdmode);
  f->readDouble(&h.pdsize);
  f->readDouble(&h.textsize);
  f->readDouble(&h.elevation);
  f->readDouble(&h.thickness);
  f->readDouble(&h.plinewid);
  f->readBool(&h.orthomode);
  f->readBool(&h.fillmode);
  f->readBool(&h.measurement);
  f->readBool(&h.lwdisplay);
  f->readPoint3d(&h.ucsorg);
  f->readVector3d(&h.ucsxdir);
  f->readVector3d(&h.ucsydir);
  f->readPoint3d(&h.extmin);
  f->readPoint3d(&h.extmax);
  f->readPoint2d(&h.limmin);
  f->readPoint2d(&h.limmax);
  std::uint8_t index = 0;
  if (version >= 2) f->readUInt8(&index);
  // Headers filed before version 3 have no ISOLINES: the default stays.
  if (version >= 3) f->readInt16(&h.isolines);
  if (f->filerStatus() != Zcad::eOk) return f->filerStatus();
  // An index of 0 means that there is none, which is also what a version 1 stream leaves here.
  if (index != 0 && h.cecolor.setIndexBesideRGB(index) != Zcad::eOk) return Zcad::eInvalidInput;
  // Values outside their ranges are not taken from a stream.
  if (h.luprec < 0 || h.luprec > 8 || h.lunits < 1 || h.lunits > 5 || h.aunits < 0 || h.aunits > 4 ||
      h.auprec < 0 || h.auprec > 8 || h.insunits < 0 || h.insunits > ZcDb::kUnitsMax || h.isolines < 0 ||
      h.isolines > 2047)
    return Zcad::eInvalidInput;
  // Replaces the whole header at once; unlike the setters, this tells no reactors and records no
  // undo.
  mImpl->header = h;
  return Zcad::eOk;
}
