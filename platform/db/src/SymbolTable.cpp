// The generic symbol table, its records and its iterator.
#include <db/SymbolTable.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/IdMapping.h>
#include <db/MemoryDwgFiler.h>
#include <db/Resbuf.h>
#include <db/SymbolNames.h>

#include "SymbolTableInternal.h"

ZCRX_DEFINE_HOST_MEMBERS(ZcDbSymbolTable, L"AcDbSymbolTable", ZcDbObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcDbSymbolTableRecord, L"AcDbSymbolTableRecord", ZcDbObject)

namespace kxp {

namespace {
// The readers accept these versions and lower ones; a higher number makes them return eMakeMeProxy
// before reading any further field of this class.
constexpr std::uint32_t kTableVersion = 1;
constexpr std::uint32_t kRecordVersion = 1;
// The flag bits that mDependencyFlags keeps when a record is read: isDependent tests 16 and
// isResolved tests 32.
constexpr std::int16_t kDependentBits = 16 | 32;
// The kind of a table's partial undo record: records were appended after the
// number of records it holds.
constexpr std::uint32_t kUndoAppend = 1;

// A set of ids of live objects (never null) by their slots: open addressing
// in one array that doubles when half full, so the members of a large table
// are found without a node per member.
class RecordIdSet {
public:
  // Whether the id was not yet a member (it is one now).
  bool insert(const ZcDbObjectId& id) {
    // Growing first keeps at least half the slots empty, so the probe in place() is sure to meet a
    // null slot and end. The first insert makes 32 slots; the 17th member, as 17 * 2 > 32, doubles
    // them to 64.
    if ((mCount + 1) * 2 > mSlots.size()) grow();
    if (!place(id.stub())) return false;
    ++mCount;
    return true;
  }

private:
  // Linear probing from a hashed start. The mask stands in for a modulo only because the size is a
  // power of two (32, then doubled), and a null slot means free, so a null key must not be passed
  // in.
  bool place(const void* key) {
    const std::size_t mask = mSlots.size() - 1;
    const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(key) >> 4;
    std::size_t i = static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15ull) & mask;
    while (mSlots[i] != nullptr) {
      if (mSlots[i] == key) return false;
      i = (i + 1) & mask;
    }
    mSlots[i] = key;
    return true;
  }
  // A key's slot depends on the mask, so each key is placed again in the larger array. The members
  // stay the same, hence mCount is not touched.
  void grow() {
    std::vector<const void*> old(mSlots.empty() ? 32 : mSlots.size() * 2, nullptr);
    old.swap(mSlots);
    for (const void* key : old)
      if (key != nullptr) place(key);
  }

  std::vector<const void*> mSlots;
  std::size_t mCount = 0;
};

// Only a star and one ASCII letter ask for a generated name: "*U" does, while "*U1" is already a
// full name and "*" alone is nothing special.
bool isAnonymousRequest(const wchar_t* name) {
  return name != nullptr && name[0] == L'*' && name[1] != 0 && name[2] == 0 &&
         ((name[1] >= L'A' && name[1] <= L'Z') || (name[1] >= L'a' && name[1] <= L'z'));
}
}  // namespace

ZcDbObjectId RbId(const resbuf& rb) {
  ZcDbObjectId id;
  zcdbGetObjectId(id, rb.resval.rlname);
  return id;
}

CString SymbolRecordName(ZcDbObjectId recordId) {
  const ZcDbSymbolTableRecord* rec = Peek<ZcDbSymbolTableRecord>(recordId);
  return rec ? rec->mName : CString();
}

// Finds live records only; an id that is not a table's gives a null id, like a name that is not
// there.
ZcDbObjectId FindSymbolRecord(ZcDbObjectId tableId, const wchar_t* name) {
  const ZcDbSymbolTable* table = Peek<ZcDbSymbolTable>(tableId);
  return table ? table->lookUp(name) : ZcDbObjectId();
}

namespace {
// A depth rather than a flag, so that the end of an inner scope doesn't switch off an outer one;
// each thread counts its own scopes.
thread_local int gFileNamesDepth = 0;
}  // namespace

FileNamesScope::FileNamesScope() { ++gFileNamesDepth; }
FileNamesScope::~FileNamesScope() { --gFileNamesDepth; }
bool AcceptingFileNames() { return gFileNamesDepth > 0; }

// The lenient rule for names read from files: not empty, not longer than kMaxSymbolNameLength and
// free of control characters. Punctuation passes, so "A<B" is accepted here. A name of exactly the
// maximum length still passes.
Zcad::ErrorStatus FileSymbolNameValid(const wchar_t* name) {
  if (name == nullptr || *name == 0) return Zcad::eInvalidSymbolTableName;
  if (std::wcslen(name) > static_cast<std::size_t>(kMaxSymbolNameLength)) return Zcad::eInvalidSymbolTableName;
  for (const wchar_t* p = name; *p; ++p)
    if (*p < 0x20 || *p == 0x7F) return Zcad::eInvalidSymbolTableName;
  return Zcad::eOk;
}

Zcad::ErrorStatus SymbolNameValid(const wchar_t* name, bool pipeAllowed) {
  return AcceptingFileNames() ? FileSymbolNameValid(name) : zcdbSNValid(name, pipeAllowed);
}

}  // namespace kxp

namespace kxp {

namespace {

// The naming rules of a record's kind, reached from outside the record
// classes: a pointer to a protected member formed through a derived class
// calls the record's own (virtual) rule.
class SymbolRecordRules : public ZcDbSymbolTableRecord {
public:
  static bool nameAccepted(const ZcDbSymbolTableRecord* rec, const wchar_t* name) {
    const auto rule = &SymbolRecordRules::validateName;
    return (rec->*rule)(name) == Zcad::eOk;
  }
  static bool nameShared(const ZcDbSymbolTableRecord* rec, const wchar_t* name) {
    const auto rule = &SymbolRecordRules::allowsSharedName;
    return (rec->*rule)(name);
  }
};

}  // namespace

// Reports the first fault in list order and returns false, or true if there is none. Checks of
// single records run during the walk; shared names can be found only after it, once the gathered
// names are sorted.
bool SymbolRecordsAreSound(const ZcDbSymbolTable* table, std::wstring* why) {
  // The drawing came from a file: names that other programs' drawings hold
  // (and a DXF read kept) are as acceptable here as when that file was read.
  const FileNamesScope fileNames;
  const ZcRxClass* kind = table->recordDesc();
  // Always returns false, so a caller can return its result directly. The text is put together
  // only if the caller asked for it, and reads like: record 2F "Walls" of the ... table: its name
  // is not valid.
  auto fault = [why, kind](const ZcDbObjectId& id, const ZcDbSymbolTableRecord* rec, const wchar_t* what) {
    if (why == nullptr) return false;
    wchar_t handle[17] = {};
    id.handle().getIntoAsciiBuffer(handle);
    std::wstring label = L"record " + std::wstring(handle);
    if (rec != nullptr) {
      ReadableScope readable(rec);
      if (rec->getName() != nullptr) label += L" \"" + std::wstring(rec->getName()) + L"\"";
    }
    *why = label + L" of the " + (kind != nullptr ? std::wstring(kind->name()) : std::wstring(L"symbol")) +
           L" table: " + what;
    return false;
  };
  // The records in list order; the first that fails a check of its own ends
  // the walk. The folded names of the live records that share none are
  // gathered with their places and sorted (by hash, then name, then place):
  // a record whose name an earlier one has follows that one. Sorting keeps
  // the cost per record flat in large tables, where a set of as many names
  // would scatter its nodes over memory.
  const ZcDbObjectIdArray ids = table->recordIds(true);
  struct NamedRecord {
    std::size_t hash;
    int at;
    CString folded;
  };
  std::vector<NamedRecord> named;
  named.reserve(static_cast<std::size_t>(ids.length()));
  int failedAt = -1;
  const wchar_t* failure = nullptr;
  for (int i = 0; i < ids.length() && failedAt < 0; ++i) {
    const ZcDbObjectId& id = ids[i];
    const ZcDbSymbolTableRecord* rec = Peek<ZcDbSymbolTableRecord>(id);
    if (rec == nullptr) failure = L"not a record of a table";
    else if (kind == nullptr || !rec->isKindOf(kind)) failure = L"a record of another kind";
    else if (rec->ownerId() != table->objectId()) failure = L"owned by another object than its table";
    if (failure != nullptr) {
      failedAt = i;
      break;
    }
    // getName asserts that the record is readable, and the scope provides that for a record that
    // was only peeked at.
    ReadableScope readable(rec);
    const wchar_t* name = rec->getName();
    if (!SymbolRecordRules::nameAccepted(rec, name)) {
      failure = L"its name is not valid";
      failedAt = i;
      break;
    }
    // Erased records and names that may be shared can't clash, so they skip the duplicate check;
    // the checks above still applied to them.
    if (id.isErased() || SymbolRecordRules::nameShared(rec, name)) continue;
    CString folded = ZcDbSymbolTableRecord::foldName(name);
    const std::size_t hash = std::hash<std::wstring_view>()(folded.View());
    named.push_back(NamedRecord{hash, i, std::move(folded)});
  }
  // Comparing hashes first spares most string compares. Equal names end up side by side with their
  // places rising, which the pass below relies on.
  std::sort(named.begin(), named.end(), [](const NamedRecord& a, const NamedRecord& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    const int byName = a.folded.View().compare(b.folded.View());
    return byName != 0 ? byName < 0 : a.at < b.at;
  });
  int sharedAt = -1;
  // Each entry equal to its neighbour before it repeats an earlier record. If one name stands at
  // places 2, 5 and 7, the pass sees 5 and 7 and keeps 5, the first record that repeats another.
  for (std::size_t k = 1; k < named.size(); ++k) {
    if (named[k].hash != named[k - 1].hash || named[k].folded.View() != named[k - 1].folded.View()) continue;
    if (sharedAt < 0 || named[k].at < sharedAt) sharedAt = named[k].at;
  }
  // Names were gathered only from records before failedAt, so a shared name is the earlier fault
  // and has to be reported first.
  if (sharedAt >= 0) {
    const ZcDbObjectId& id = ids[sharedAt];
    return fault(id, Peek<ZcDbSymbolTableRecord>(id), L"another record has its name");
  }
  if (failedAt >= 0) {
    const ZcDbObjectId& id = ids[failedAt];
    return fault(id, Peek<ZcDbSymbolTableRecord>(id), failure);
  }
  return true;
}

}  // namespace kxp

// --- iterator ---

ZcDbSymbolTableIterator::~ZcDbSymbolTableIterator() = default;

void ZcDbSymbolTableIterator::reset(const ZcDbObjectIdArray& ids, bool atBeginning, bool skipDeleted) {
  mIds = ids;
  start(atBeginning, skipDeleted);
}

// May run off either end and leave mPos at -1 or at the length; done() takes both as the end.
void ZcDbSymbolTableIterator::skipErased(bool goForward) {
  while (!done() && mIds[mPos].isErased()) mPos += goForward ? 1 : -1;
}

// An empty list is done at once from either side: mPos is 0 with a length of 0, or -1.
void ZcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
  mSkipDeleted = skipDeleted;
  mPos = atBeginning ? 0 : mIds.length() - 1;
  if (skipDeleted) skipErased(atBeginning);
}

bool ZcDbSymbolTableIterator::done() const { return mPos < 0 || mPos >= mIds.length(); }

// An iterator that has run off the list stays there, as stepping back does not bring it in again;
// start or seek does. The skipDeleted passed here decides, not the one given to start.
void ZcDbSymbolTableIterator::step(bool goForward, bool skipDeleted) {
  if (done()) return;
  mPos += goForward ? 1 : -1;
  if (skipDeleted) skipErased(goForward);
}

Zcad::ErrorStatus ZcDbSymbolTableIterator::getRecordId(ZcDbObjectId& id) const {
  id.setNull();
  if (done()) return Zcad::eIteratorDone;
  id = mIds[mPos];
  return Zcad::eOk;
}

// On success the record is open in the given mode, and the caller has to close it. The pointer is
// null when the iterator is done.
Zcad::ErrorStatus ZcDbSymbolTableIterator::getRecord(ZcDbSymbolTableRecord*& pRecord, ZcDb::OpenMode mode,
                                                     bool openErasedRec) const {
  pRecord = nullptr;
  ZcDbObjectId id;
  Zcad::ErrorStatus es = getRecordId(id);
  if (es != Zcad::eOk) return es;
  return zcdbOpenObject(pRecord, id, mode, openErasedRec);
}

// Moves to the id even if its record is erased. An id that is not in the list leaves the position
// as it was.
Zcad::ErrorStatus ZcDbSymbolTableIterator::seek(ZcDbObjectId id) {
  const int i = mIds.find(id);
  if (i < 0) return Zcad::eInvalidInput;
  mPos = i;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSymbolTableIterator::seek(const ZcDbSymbolTableRecord* pRecord) {
  if (pRecord == nullptr) return Zcad::eNullObjectPointer;
  return seek(pRecord->objectId());
}

// --- table ---

ZcDbSymbolTable::ZcDbSymbolTable() = default;
ZcDbSymbolTable::~ZcDbSymbolTable() = default;

// Builds the index when it is first needed or after it was marked stale. Erased records are
// indexed too, and look-ups test isErased themselves, so erasing a record or bringing it back
// leaves the index valid. Ids under one folded name stand in list order.
kxp::SymbolIndex& ZcDbSymbolTable::index() const {
  if (!mpIndex) mpIndex = std::make_unique<kxp::SymbolIndex>();
  kxp::SymbolIndex& idx = *mpIndex;
  if (idx.valid) return idx;
  idx.byName.clear();
  // The hints are worth no more than the index they were found with, so numbering starts again
  // from 1.
  idx.nextNumber.clear();
  for (const ZcDbObjectId& id : mIds) {
    const ZcDbSymbolTableRecord* rec = kxp::Peek<ZcDbSymbolTableRecord>(id);
    if (rec == nullptr) continue;
    idx.byName[std::wstring(ZcDbSymbolTableRecord::foldName(rec->mName).View())].push_back(id);
  }
  idx.valid = true;
  return idx;
}

// Only marks the index. The rebuild waits for the next look-up, so a run of many renames costs one
// rebuild.
void ZcDbSymbolTable::invalidateIndex() {
  if (mpIndex) mpIndex->valid = false;
}

// A live record wins over erased ones of the same name, whatever their order. If all are erased
// and includeErased is set, the last one in the list is returned.
ZcDbObjectId ZcDbSymbolTable::lookUp(const wchar_t* name, bool includeErased) const {
  if (name == nullptr) return ZcDbObjectId();
  const kxp::SymbolIndex& idx = index();
  auto it = idx.byName.find(std::wstring(ZcDbSymbolTableRecord::foldName(name).View()));
  if (it == idx.byName.end()) return ZcDbObjectId();
  ZcDbObjectId erased;
  for (const ZcDbObjectId& id : it->second) {
    if (!id.isErased()) return id;
    erased = id;
  }
  return includeErased ? erased : ZcDbObjectId();
}

// The id in except is passed over, so that a record being renamed doesn't clash with itself; a
// null id excepts none.
ZcDbObjectId ZcDbSymbolTable::findLive(const wchar_t* name, ZcDbObjectId except) const {
  if (name == nullptr) return ZcDbObjectId();
  const kxp::SymbolIndex& idx = index();
  auto it = idx.byName.find(std::wstring(ZcDbSymbolTableRecord::foldName(name).View()));
  if (it == idx.byName.end()) return ZcDbObjectId();
  for (const ZcDbObjectId& id : it->second)
    if (id != except && !id.isErased()) return id;
  return ZcDbObjectId();
}

// Appends the smallest free number at or after the hint; erased records' names count as taken.
// With "*U1" live and "*U2" erased, "*U" gives "*U3". The name is not reserved: a second call
// before a record takes it returns the same one.
CString ZcDbSymbolTable::uniqueName(const wchar_t* prefix) const {
  const CString base(prefix ? prefix : L"");
  // Numbers below the hint were taken when it was set; names given since
  // then are in the index, so probing from the hint stays correct.
  kxp::SymbolIndex& idx = index();
  // This reference points into nextNumber. The look-ups in the loop call index() again, but it is
  // valid by now and returns early, so the map is not cleared beneath the reference.
  int& hint = idx.nextNumber[std::wstring(ZcDbSymbolTableRecord::foldName(base).View())];
  for (int n = hint < 1 ? 1 : hint;; ++n) {
    CString candidate;
    candidate.Format(L"%s%d", base.GetString(), n);
    if (lookUp(candidate, true).isNull()) {
      hint = n;
      return candidate;
    }
  }
}

Zcad::ErrorStatus ZcDbSymbolTable::getAt(const wchar_t* entryName, ZcDbObjectId& recordId,
                                         bool getErasedRecord) const {
  assertReadEnabled();
  recordId.setNull();
  if (entryName == nullptr) return Zcad::eInvalidInput;
  recordId = lookUp(entryName, getErasedRecord);
  return recordId.isNull() ? Zcad::eKeyNotFound : Zcad::eOk;
}

// A name that only an erased record has is found just when openErasedRec is set. The caller closes
// the record it gets.
Zcad::ErrorStatus ZcDbSymbolTable::getAt(const wchar_t* entryName, ZcDbSymbolTableRecord*& pRec,
                                         ZcDb::OpenMode openMode, bool openErasedRec) const {
  pRec = nullptr;
  ZcDbObjectId id;
  Zcad::ErrorStatus es = getAt(entryName, id, openErasedRec);
  if (es != Zcad::eOk) return es;
  return zcdbOpenObject(pRec, id, openMode, openErasedRec);
}

bool ZcDbSymbolTable::has(const wchar_t* name) const {
  assertReadEnabled();
  return !lookUp(name).isNull();
}

bool ZcDbSymbolTable::has(ZcDbObjectId id) const {
  assertReadEnabled();
  return !id.isNull() && !id.isErased() && mIds.contains(id);
}

Zcad::ErrorStatus ZcDbSymbolTable::add(ZcDbSymbolTableRecord* pRecord) {
  ZcDbObjectId id;
  return add(id, pRecord);
}

// Puts a record that is in no database yet into the table's database and at the end of its list.
// All refusals come before fileAppendUndo, so a refused record files no undo and keeps its name.
Zcad::ErrorStatus ZcDbSymbolTable::add(ZcDbObjectId& recordId, ZcDbSymbolTableRecord* pRecord) {
  recordId.setNull();
  if (pRecord == nullptr) return Zcad::eNullObjectPointer;
  if (pRecord->isDatabaseResident()) return Zcad::eAlreadyInDb;
  if (!pRecord->isKindOf(recordDesc())) return Zcad::eWrongObjectType;
  ZcDbDatabase* db = database();
  if (db == nullptr) return Zcad::eNoDatabase;
  CString name = pRecord->mName;
  // A request such as "*U" turns into the next free "*U" name before validation, so that the final
  // name is the one checked.
  if (pRecord->acceptsAnonymousNames() && kxp::isAnonymousRequest(name)) name = uniqueName(name);
  if (pRecord->validateName(name) != Zcad::eOk) return Zcad::eInvalidSymbolTableName;
  // Only live records block a name; that of an erased record can be used again.
  if (!pRecord->allowsSharedName(name) && !findLive(name, ZcDbObjectId()).isNull())
    return Zcad::eDuplicateRecordName;
  fileAppendUndo(true);
  if (name != pRecord->mName) {
    pRecord->mName = name;
    pRecord->nameChanged();
  }
  Zcad::ErrorStatus es = db->addZcDbObject(recordId, pRecord);
  if (es != Zcad::eOk) return es;
  // The owner is set before addedToDatabase, so the record can find its table through ownerTable
  // from within that call.
  pRecord->setOwnerId(objectId());
  pRecord->addedToDatabase(db);
  mIds.append(recordId);
  kxp::SymbolIndex& idx = index();
  idx.byName[std::wstring(ZcDbSymbolTableRecord::foldName(name).View())].push_back(recordId);
  return Zcad::eOk;
}

// Files the list's length as a partial undo record in place of the whole list, so adding to a
// large table stays cheap. It must run before the id is appended, since the length filed is the
// one undo returns to. A null filer means there is nothing to file.
void ZcDbSymbolTable::fileAppendUndo(bool recordModified) {
  assertWriteEnabled(false, recordModified);
  ZcDbDwgFiler* filer = undoFiler();
  if (filer == nullptr) return;
  // The class comes first because applyPartialUndo tells by it whose record this is; the kind and
  // count then follow in the order they are read there.
  filer->writeAddress(ZcDbSymbolTable::desc());
  filer->writeUInt32(kxp::kUndoAppend);
  filer->writeUInt32(static_cast<std::uint32_t>(mIds.length()));
  // Asking again ends the record here, so that it comes before what the new
  // record files when it joins the database (its creation), in the order a
  // state of the whole table taken at this point would have.
  undoFiler();
}

// Cuts the list back to the filed length: with five records and a count of 3, the last two go.
// Records of other classes pass to the base class, and a count above the present length is refused
// before anything changes.
Zcad::ErrorStatus ZcDbSymbolTable::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != ZcDbSymbolTable::desc()) return ZcDbObject::applyPartialUndo(filer, classObj);
  std::uint32_t kind = 0, count = 0;
  filer->readUInt32(&kind);
  filer->readUInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Records are undone newest first, so the list is as the append left it:
  // the records before it, then those it appended.
  if (kind != kxp::kUndoAppend || count > static_cast<std::uint32_t>(mIds.length())) return Zcad::eInvalidInput;
  assertWriteEnabled(false, true);
  const int keep = static_cast<int>(count);
  if (mpIndex && mpIndex->valid) {
    // Each record taken out is the last of its name in the index; an index
    // that says otherwise is built again at the next look-up.
    kxp::SymbolIndex& idx = *mpIndex;
    // Runs from the end down, so that among records of one name the newest is met first and should
    // be the last in its index entry. With length 5 and keep 3 it visits places 4 and 3.
    for (int i = mIds.length(); i-- > keep;) {
      const ZcDbSymbolTableRecord* rec = kxp::Peek<ZcDbSymbolTableRecord>(mIds[i]);
      if (rec == nullptr) continue;  // never indexed
      auto it = idx.byName.find(std::wstring(ZcDbSymbolTableRecord::foldName(rec->mName).View()));
      if (it == idx.byName.end() || it->second.empty() || it->second.back() != mIds[i]) {
        idx.valid = false;
        break;
      }
      it->second.pop_back();
      // Without this, names that no record has any more would pile up as empty entries.
      if (it->second.empty()) idx.byName.erase(it);
    }
    // uniqueName starts again from the smallest free number, as after the
    // table's whole state is read back.
    idx.nextNumber.clear();
  }
  mIds.setLogicalLength(keep);
  return Zcad::eOk;
}

void ZcDbSymbolTable::fillIterator(ZcDbSymbolTableIterator& it, bool atBeginning, bool skipDeleted) const {
  it.reset(mIds, atBeginning, skipDeleted);
}

// The iterator is allocated here and belongs to the caller, who has to delete it.
Zcad::ErrorStatus ZcDbSymbolTable::newIterator(ZcDbSymbolTableIterator*& pIterator, bool atBeginning,
                                               bool skipDeleted) const {
  assertReadEnabled();
  pIterator = new ZcDbSymbolTableIterator();
  fillIterator(*pIterator, atBeginning, skipDeleted);
  return Zcad::eOk;
}

ZcDbObjectIdArray ZcDbSymbolTable::recordIds(bool includeErased) const {
  ZcDbObjectIdArray ids;
  for (const ZcDbObjectId& id : mIds)
    if (includeErased || !id.isErased()) ids.append(id);
  return ids;
}

// Walks the whole list and builds an array on each call, so it is best kept out of loop
// conditions.
int ZcDbSymbolTable::numRecords(bool includeErased) const { return recordIds(includeErased).length(); }

// Bringing a table back is passed on; erasing goes through only while this object or its database
// is undoing, and is refused otherwise.
Zcad::ErrorStatus ZcDbSymbolTable::subErase(bool erasing) {
  // A table goes only with its database.
  if (erasing && !isUndoing()) {
    ZcDbDatabase* db = database();
    if (db == nullptr || !db->undoController().isUndoing()) return Zcad::eCannotBeErasedByCaller;
  }
  return ZcDbObject::subErase(erasing);
}

Zcad::ErrorStatus ZcDbSymbolTable::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kxp::kTableVersion);
  // A drawing file holds no erased record, so its list names none.
  const bool liveOnly = filer->filerType() == ZcDb::kFileFiler;
  std::uint32_t count = 0;
  // Counts by the same test as the writing loop below, because the reader takes exactly this many
  // ids. Of three records with one erased, a file gets the count 2 and two ids; other filers get 3
  // and all three.
  for (const ZcDbObjectId& id : mIds) count += liveOnly && id.isErased() ? 0 : 1;
  filer->writeUInt32(count);
  for (const ZcDbObjectId& id : mIds) {
    if (!(liveOnly && id.isErased())) filer->writeHardOwnershipId(id);
  }
  return filer->filerStatus();
}

// The ids go to a local list that replaces mIds only after all of them were read without error, so
// a failed read leaves the old list in place.
Zcad::ErrorStatus ZcDbSymbolTable::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0, count = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > kxp::kTableVersion) return Zcad::eMakeMeProxy;
  filer->readUInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A damaged count is refused before the loop, and the error is set on the filer so that later
  // reads see it too.
  if (count > kxp::kMaxStreamRecords) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  // A record listed twice is kept once; the ids seen are hashed, so a table
  // of many records reads in time linear in their number.
  ZcDbObjectIdArray ids;
  kxp::RecordIdSet seen;
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    ZcDbHardOwnershipId id;
    filer->readHardOwnershipId(&id);
    // Null ids are dropped, also because the set uses null to mark its free slots.
    if (!id.isNull() && seen.insert(id)) ids.append(id);
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  mIds = ids;
  invalidateIndex();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSymbolTable::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbSymbolTable");
  // The field holds 16 bits, so the count stops at 32767: a table of 40000 records writes 32767.
  // Erased records are counted too.
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(std::min(mIds.length(), 32767)));
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbSymbolTable::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbSymbolTable"))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", L"AcDbSymbolTable");
  // The count is informative only; the records are added as the reader reads
  // them (add). Anything up to the end of the object is skipped.
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
  }
  // Running into the end of the data is the normal way out of the loop, not an error.
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  return filer->filerStatus();
}

// --- record ---

ZcDbSymbolTableRecord::ZcDbSymbolTableRecord() = default;
ZcDbSymbolTableRecord::~ZcDbSymbolTableRecord() = default;

// Tables fold names as dictionaries fold keys. Two names that fold alike are the same name, so
// names have to be compared folded and never as stored.
CString ZcDbSymbolTableRecord::foldName(const wchar_t* name) { return ZcDbDictionary::foldKey(name); }

// Points into the record's own string, so the pointer must not be freed or kept past a change of
// the name.
Zcad::ErrorStatus ZcDbSymbolTableRecord::getName(const wchar_t*& pName) const {
  assertReadEnabled();
  pName = mName.GetString();
  return Zcad::eOk;
}

// Hands out a new string that the caller has to free.
Zcad::ErrorStatus ZcDbSymbolTableRecord::getName(wchar_t*& pName) const {
  assertReadEnabled();
  pName = zcutNewString(mName.GetString());
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSymbolTableRecord::getName(CString& name) const {
  assertReadEnabled();
  name = mName;
  return Zcad::eOk;
}

const wchar_t* ZcDbSymbolTableRecord::getName() const {
  assertReadEnabled();
  return mName.GetString();
}

// Null for a record that is not in a database; callers take that as having no index to mark stale
// and no names to clash with.
ZcDbSymbolTable* ZcDbSymbolTableRecord::ownerTable() const {
  if (!isDatabaseResident()) return nullptr;
  return kxp::Peek<ZcDbSymbolTable>(ownerId());
}

// isDependent judges the flags and the name the record has now, not the one passed in. A plain
// record therefore can't be given its first name with a '|' through this rule, while one already
// dependent may keep such names.
Zcad::ErrorStatus ZcDbSymbolTableRecord::validateName(const wchar_t* name) const {
  return kxp::SymbolNameValid(name, isDependent());
}

// Outside a table only the form of the name is checked; clashes and requests such as "*U" are
// dealt with when add takes the record in.
Zcad::ErrorStatus ZcDbSymbolTableRecord::setName(const wchar_t* pName) {
  if (pName == nullptr) return Zcad::eInvalidSymbolTableName;
  CString name(pName);
  ZcDbSymbolTable* table = ownerTable();
  if (table != nullptr) {
    // A dependent record may change only to a name that folds the same, which alters its spelling
    // but not its identity.
    if (!isRenamable() && foldName(name) != foldName(mName)) return Zcad::eIllegalReplacement;
    if (acceptsAnonymousNames() && kxp::isAnonymousRequest(name)) name = table->uniqueName(name);
  }
  if (validateName(name) != Zcad::eOk) return Zcad::eInvalidSymbolTableName;
  if (table != nullptr && !allowsSharedName(name) && !table->findLive(name, objectId()).isNull())
    return Zcad::eDuplicateRecordName;
  // Comes after every check, so a refused name leaves no trace, and before the change, so that
  // undo can file the old name.
  assertWriteEnabled();
  mName = name;
  nameChanged();
  if (table != nullptr) table->invalidateIndex();
  return Zcad::eOk;
}

// Checks neither form nor clashes nor whether the record may be renamed; the caller answers for
// all three. Null becomes an empty name.
void ZcDbSymbolTableRecord::setNameUnchecked(const wchar_t* name) {
  assertWriteEnabled();
  mName = name ? name : L"";
  nameChanged();
  if (ZcDbSymbolTable* table = ownerTable()) table->invalidateIndex();
}

// Either sign is enough: the flag bit, or a '|' in the name when the flag is not set.
bool ZcDbSymbolTableRecord::isDependent() const {
  assertReadEnabled();
  return (mDependencyFlags & 16) != 0 || mName.Find(L'|') >= 0;
}

bool ZcDbSymbolTableRecord::isResolved() const {
  assertReadEnabled();
  return (mDependencyFlags & 32) != 0;
}

bool ZcDbSymbolTableRecord::isRenamable() const { return !isDependent(); }

ZcDbObjectId ZcDbSymbolTableRecord::counterpartIn(const ZcDbSymbolTable* table) const {
  return table->lookUp(mName);
}

// The same rule as the table's subErase: bringing back is fine, erasing only during an undo of
// this object or of its database.
Zcad::ErrorStatus ZcDbSymbolTableRecord::refuseEraseUnlessUndoing(bool erasing) const {
  if (!erasing || isUndoing()) return Zcad::eOk;
  ZcDbDatabase* db = database();
  if (db != nullptr && db->undoController().isUndoing()) return Zcad::eOk;
  return Zcad::eCannotBeErasedByCaller;
}

Zcad::ErrorStatus ZcDbSymbolTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kxp::kRecordVersion);
  filer->writeString(mName);
  filer->writeInt16(mDependencyFlags);
  return filer->filerStatus();
}

// Name and flags are read into locals and stored together once both arrived, so a failed read
// changes neither. The name is not validated here; SymbolRecordsAreSound does that for a whole
// table.
Zcad::ErrorStatus ZcDbSymbolTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > kxp::kRecordVersion) return Zcad::eMakeMeProxy;
  CString name;
  std::int16_t flags = 0;
  filer->readString(name);
  filer->readInt16(&flags);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  mName = name;
  mDependencyFlags = static_cast<std::int16_t>(flags & kxp::kDependentBits);
  nameChanged();
  // Only a record already in a table can make an index stale: its own
  // table's, so a drawing's records read one after another with look-ups in
  // other tables between them make no index be built again.
  if (ZcDbSymbolTable* table = ownerTable()) table->invalidateIndex();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSymbolTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbSymbolTableRecord");
  return filer->filerStatus();
}

// Both sets of flags share one number, which dxfInCommon splits again. Own flags of 4 with
// dependency bits 48 are written as 52; reading 52 gives 52 & 48 = 48 and the remaining 4.
Zcad::ErrorStatus ZcDbSymbolTableRecord::dxfOutNameAndFlags(ZcDbDxfFiler* filer) const {
  filer->writeString(ZcDb::kDxfSymTableRecName, mName);
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(dxfFlags() | mDependencyFlags));
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbSymbolTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbSymbolTableRecord"))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", L"AcDbSymbolTableRecord");
  return filer->filerStatus();
}

// The qualified call keeps to this class's dxfInFields. A virtual call would reach an override,
// and one that starts with dxfInBegin would then call itself without end.
Zcad::ErrorStatus ZcDbSymbolTableRecord::dxfInBegin(ZcDbDxfFiler* filer, const wchar_t* subclass) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  if (!filer->atSubclassData(subclass))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", subclass);
  return Zcad::eOk;
}

// Takes the name and flag groups and returns false for others, which leaves them to the caller.
// The name is stored unchecked until dxfInEnd.
bool ZcDbSymbolTableRecord::dxfInCommon(const resbuf& rb) {
  if (rb.restype == ZcDb::kDxfSymTableRecName) {
    mName = kxp::RbString(rb);
    return true;
  }
  if (rb.restype == ZcDb::kDxfInt16) {
    mDependencyFlags = static_cast<std::int16_t>(rb.resval.rint & kxp::kDependentBits);
    setDxfFlags(static_cast<std::int16_t>(rb.resval.rint & ~kxp::kDependentBits));
    return true;
  }
  return false;
}

Zcad::ErrorStatus ZcDbSymbolTableRecord::dxfInEnd(ZcDbDxfFiler* filer) {
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Checked only now because the rule depends on the dependency flags as well, and the name and
  // flag groups may come in either order.
  if (validateName(mName) != Zcad::eOk)
    return filer->setError(Zcad::eInvalidSymbolTableName, L"\nError: invalid symbol name \"%s\"", mName.GetString());
  nameChanged();
  if (ZcDbSymbolTable* table = ownerTable()) table->invalidateIndex();
  return Zcad::eOk;
}

// Clones the record into another database, where a record of the same name may already stand. If
// one does, the map points to it and no new record is made; if not, the clone joins the
// destination table. pClonedObject stays null in the first case and when the record was already
// cloned.
Zcad::ErrorStatus ZcDbSymbolTableRecord::wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                                     ZcDbIdMapping& idMap, bool isPrimary) const {
  pClonedObject = nullptr;
  assertReadEnabled();
  ZcDbIdPair known(objectId(), ZcDbObjectId(), false);
  if (idMap.compute(known) && known.isCloned()) return Zcad::eOk;
  ZcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  // Without a destination in the map, the new owner's database is used.
  if (dest == nullptr) {
    const ZcDbObject* owner = ZcDbObject::cast(pOwnerObject);
    dest = owner ? owner->database() : nullptr;
  }
  ZcDbSymbolTable* destTable = dest ? kxp::Peek<ZcDbSymbolTable>(tableIdIn(dest)) : nullptr;
  if (dest == nullptr || dest == database() || destTable == nullptr)
    return ZcDbObject::wblockClone(pOwnerObject, pClonedObject, idMap, isPrimary);

  // Matching goes by name among live records, so an erased namesake in the destination doesn't
  // stop a new clone.
  const ZcDbObjectId existing = counterpartIn(destTable);
  if (!existing.isNull()) {
    if (idMap.duplicateRecordCloning() == ZcDb::kDrcReplace) {
      // What the record points at comes along, then its data replaces the
      // destination record's (identity and name stay).
      kxp::MemoryDwgFiler out(ZcDb::kWblockCloneFiler, database());
      // Filed out only to collect the hard pointers; the data itself moves with copyFrom below.
      kxp::DatabaseAccess::fileOut(this, &out);
      // Mapped before the referenced objects are cloned, so that one pointing back to this record
      // finds it done and the recursion ends.
      idMap.assign(ZcDbIdPair(objectId(), existing, true, isPrimary, true));
      for (const ZcDbObjectId& ref : out.hardPointerIdsWritten()) {
        ZcDbObject* obj = nullptr;
        if (zcdbOpenObject(obj, ref, ZcDb::kForRead) != Zcad::eOk) continue;
        ZcDbObject* clone = nullptr;
        obj->wblockClone(nullptr, clone, idMap, false);
        obj->close();
        // A clone comes back open, so it is closed here; a reference already cloned gives none.
        if (clone) clone->close();
      }
      ZcDbObject* target = nullptr;
      if (zcdbOpenObject(target, existing, ZcDb::kForWrite) == Zcad::eOk) {
        target->copyFrom(this);
        target->close();
      }
    } else {
      // In every mode but replace the destination's record is kept as it is, and references to
      // this one are led to it.
      idMap.assign(ZcDbIdPair(objectId(), existing, true, isPrimary, true));
    }
    return Zcad::eOk;
  }

  ZcDbObject* tableOpen = nullptr;
  // Opening fails if the caller already holds the table open. The flag records who opened it, so
  // that only a table opened here is closed again.
  const bool opened = zcdbOpenObject(tableOpen, destTable->objectId(), ZcDb::kForWrite) == Zcad::eOk;
  // The append is filed for undo before the clone joins the database, also
  // when the caller holds the table open for write.
  if (destTable->isWriteEnabled()) destTable->fileAppendUndo(false);
  // destTable is passed as the owner in place of pOwnerObject, so the clone lands in the table of
  // its own kind.
  Zcad::ErrorStatus es = ZcDbObject::wblockClone(destTable, pClonedObject, idMap, isPrimary);
  if (es == Zcad::eOk && pClonedObject != nullptr) {
    // fileAppendUndo was told not to mark the table as modified, since no clone was certain yet;
    // now that there is one, it is marked.
    if (opened) destTable->assertWriteEnabled(false, true);
    destTable->mIds.append(pClonedObject->objectId());
    // Marked stale rather than extended, so the clone is indexed under whatever name it has at the
    // next look-up.
    destTable->invalidateIndex();
  }
  if (opened) tableOpen->close();
  return es;
}
