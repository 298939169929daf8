// Dictionaries and their iterators.
#include <db/Dictionary.h>
#include <db/DictionaryIterator.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/AdsDefs.h>
#include <db/AdsNames.h>

#include "DbInternal.h"

// Keeps named references to objects in a map from an upper-cased key to the name as given and the
// object's id, so lookups ignore case while the spelling survives. Changes to entries also adjust
// the objects: setAt makes the dictionary their owner, remove ends that ownership, and erasing the
// dictionary erases what it owns. The DWG and DXF readers collect entries in a fresh map and swap
// it in at the end. Iterators walk a copy taken when they are made, so later changes do not reach
// them.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbDictionary, L"AcDbDictionary", ZcDbObject, L"DICTIONARY")

namespace {
// Written at the head of the DWG fields; dwgInFields declines anything higher.
constexpr std::uint32_t kDictionaryVersion = 1;
// 16777216 entries, the most that dwgInFields accepts before it starts reading them.
constexpr std::uint32_t kMaxEntries = 1u << 24;
}  // namespace

ZcDbDictionary::ZcDbDictionary() = default;
ZcDbDictionary::~ZcDbDictionary() = default;

// Every lookup or insertion by name must go through here, or the same name could miss its entry.
// L"Plans" and L"PLANS" both give L"PLANS"; null gives the empty key.
CString ZcDbDictionary::foldKey(const wchar_t* key) {
  CString k(key ? key : L"");
  k.MakeUpper();
  return k;
}

Zcad::ErrorStatus ZcDbDictionary::getAt(const wchar_t* entryName, ZcDbObjectId& entryId) const {
  assertReadEnabled();
  // Cleared first, so each failure leaves a null id. An entry whose object is erased is still
  // found, as only the map is consulted.
  entryId.setNull();
  if (entryName == nullptr) return Zcad::eInvalidKey;
  auto it = mEntries.find(foldKey(entryName));
  if (it == mEntries.end()) return Zcad::eKeyNotFound;
  entryId = it->second.id;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDictionary::getAt(const wchar_t* entryName, ZcDbObject*& entryObj, ZcDb::OpenMode mode,
                                        bool openErasedEntry) const {
  entryObj = nullptr;
  ZcDbObjectId id;
  Zcad::ErrorStatus es = getAt(entryName, id);
  if (es != Zcad::eOk) return es;
  // Whether an erased object may be opened is left to the caller's flag.
  return zcdbOpenZcDbObject(entryObj, id, mode, openErasedEntry);
}

Zcad::ErrorStatus ZcDbDictionary::nameAt(ZcDbObjectId objId, CString& name) const {
  assertReadEnabled();
  // A linear search in key order; if two names hold the same object, the first one is returned.
  for (const auto& kv : mEntries)
    if (kv.second.id == objId) {
      name = kv.second.name;
      return Zcad::eOk;
    }
  return Zcad::eKeyNotFound;
}

bool ZcDbDictionary::has(const wchar_t* entryName) const {
  assertReadEnabled();
  return entryName != nullptr && mEntries.count(foldKey(entryName)) > 0;
}

bool ZcDbDictionary::has(ZcDbObjectId objId) const {
  assertReadEnabled();
  for (const auto& kv : mEntries)
    if (kv.second.id == objId) return true;
  return false;
}

std::uint32_t ZcDbDictionary::numEntries() const {
  assertReadEnabled();
  // Entries of erased objects are counted too.
  return static_cast<std::uint32_t>(mEntries.size());
}

Zcad::ErrorStatus ZcDbDictionary::remove(const wchar_t* key) {
  ZcDbObjectId id;
  return remove(key, id);
}

Zcad::ErrorStatus ZcDbDictionary::remove(const wchar_t* key, ZcDbObjectId& returnId) {
  returnId.setNull();
  if (key == nullptr) return Zcad::eInvalidKey;
  auto it = mEntries.find(foldKey(key));
  if (it == mEntries.end()) return Zcad::eKeyNotFound;
  // Comes after the lookup, so a missing key is reported as such even when the dictionary is not
  // open for write.
  assertWriteEnabled();
  // The id must be taken before the erase, which destroys the entry.
  returnId = it->second.id;
  mEntries.erase(it);
  // The object stays, without an owner.
  ZcDbObject* obj = nullptr;
  if (zcdbOpenZcDbObject(obj, returnId, ZcDb::kForWrite, true) == Zcad::eOk) {
    // The owner is cleared only if it is still this dictionary; an object that has since gone to
    // another owner keeps it.
    if (obj->ownerId() == objectId()) obj->setOwnerId(ZcDbObjectId());
    obj->close();
  } else if (kxp::DbStub* stub = returnId.stub(); stub != nullptr && stub->object != nullptr &&
                                                  stub->object->ownerId() == objectId()) {
    // Open elsewhere: the owner is cleared through the slot all the same.
    kxp::DatabaseAccess::setOwnerRaw(stub->object, ZcDbObjectId());
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDictionary::remove(ZcDbObjectId objId) {
  assertReadEnabled();
  for (const auto& kv : mEntries)
    if (kv.second.id == objId) {
      // A copy is needed because the call below erases the entry this name lives in.
      const CString name = kv.second.name;
      return remove(name.GetString());
    }
  return Zcad::eKeyNotFound;
}

bool ZcDbDictionary::setName(const wchar_t* oldName, const wchar_t* newName) {
  if (oldName == nullptr || newName == nullptr || *newName == 0) return false;
  auto it = mEntries.find(foldKey(oldName));
  if (it == mEntries.end()) return false;
  const CString newKey = foldKey(newName);
  // Changing only the case is allowed, since the key stays the same: L"abc" may become L"ABC". A
  // key held by a different entry is refused.
  if (newKey != it->first && mEntries.count(newKey) > 0) return false;
  assertWriteEnabled();
  // Copied out before the erase, then put back under the new key with the same object id.
  Entry e = it->second;
  e.name = newName;
  mEntries.erase(it);
  mEntries[newKey] = e;
  return true;
}

Zcad::ErrorStatus ZcDbDictionary::setAt(const wchar_t* srchKey, ZcDbObject* newValue, ZcDbObjectId& retObjId) {
  retObjId.setNull();
  if (srchKey == nullptr || *srchKey == 0) return Zcad::eInvalidKey;
  if (newValue == nullptr) return Zcad::eNullObjectPointer;
  ZcDbDatabase* db = database();
  // An object that already lives in another database cannot be entered here.
  if (newValue->isDatabaseResident() && db != nullptr && newValue->database() != db) return Zcad::eWrongDatabase;
  assertWriteEnabled();
  // A new object joins this dictionary's database first, which gives it the id that the entry
  // stores. If that fails, the map is untouched.
  if (!newValue->isDatabaseResident()) {
    if (db == nullptr) return Zcad::eNoDatabase;
    Zcad::ErrorStatus es = db->addZcDbObject(retObjId, newValue);
    if (es != Zcad::eOk) return es;
    newValue->setOwnerId(objectId());
  } else {
    retObjId = newValue->objectId();
    // An object the caller already has open for write is changed directly, since it could not be
    // opened for write a second time.
    if (newValue->isWriteEnabled()) {
      newValue->setOwnerId(objectId());
    } else {
      ZcDbObject* w = nullptr;
      if (zcdbOpenZcDbObject(w, retObjId, ZcDb::kForWrite, true) == Zcad::eOk) {
        w->setOwnerId(objectId());
        w->close();
      } else {
        // Open elsewhere for read: the owner is set through the raw slot so
        // the entry and its owner never disagree.
        kxp::DatabaseAccess::setOwnerRaw(newValue, objectId());
      }
    }
  }
  const CString key = foldKey(srchKey);
  auto it = mEntries.find(key);
  // Setting the same object again erases nothing and merely updates the spelling of the name.
  // Without the id test, the object just entered would be erased.
  if (it != mEntries.end() && it->second.id != retObjId) {
    // Replacing an entry erases the object it held.
    ZcDbObject* old = nullptr;
    if (zcdbOpenZcDbObject(old, it->second.id, ZcDb::kForWrite) == Zcad::eOk) {
      old->erase();
      old->close();
    }
  }
  // The folded key is for finding the entry; the name as the caller wrote it is what nameAt, the
  // iterator and the filers give back.
  mEntries[key] = Entry{CString(srchKey), retObjId};
  return Zcad::eOk;
}

bool ZcDbDictionary::isTreatElementsAsHard() const {
  assertReadEnabled();
  return mHard;
}
void ZcDbDictionary::setTreatElementsAsHard(bool doIt) {
  assertWriteEnabled();
  // Decides whether the filers write the entries as hard or soft ownership references.
  mHard = doIt;
}
ZcDb::DuplicateRecordCloning ZcDbDictionary::mergeStyle() const {
  assertReadEnabled();
  return mMergeStyle;
}
void ZcDbDictionary::setMergeStyle(ZcDb::DuplicateRecordCloning style) {
  assertWriteEnabled();
  mMergeStyle = style;
}

ZcDbDictionaryIterator* ZcDbDictionary::newIterator() const {
  assertReadEnabled();
  // The caller owns the iterator and must delete it.
  return new ZcDbDictionaryIterator(*this);
}

Zcad::ErrorStatus ZcDbDictionary::subErase(bool erasing) {
  Zcad::ErrorStatus es = ZcDbObject::subErase(erasing);
  // While an undo is running, only the dictionary's own state changes here and the entries are
  // left alone.
  if (es != Zcad::eOk || isUndoing()) return es;
  // Entries go with their dictionary, as hard-owned objects do.
  for (const auto& kv : mEntries) {
    ZcDbObject* obj = nullptr;
    // Erased objects must be openable as well, because the same loop brings them back when erasing
    // is false.
    if (zcdbOpenZcDbObject(obj, kv.second.id, ZcDb::kForWrite, true) != Zcad::eOk) continue;
    // Objects that belong to another owner, or are already in the wanted state, are not touched.
    if (obj->ownerId() == objectId() && obj->isErased() != erasing) obj->erase(erasing);
    obj->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDictionary::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The order of these fields is the format: dwgInFields reads version, hardness, merge style and
  // count in the same sequence.
  filer->writeUInt32(kDictionaryVersion);
  filer->writeBool(mHard);
  filer->writeInt16(static_cast<std::int16_t>(mMergeStyle));
  // A drawing file holds no erased object, so its entry is left out.
  const bool liveOnly = filer->filerType() == ZcDb::kFileFiler;
  std::uint32_t count = 0;
  // The count goes before the entries, so this loop must apply the same filter as the writing
  // loop, or a reader would run past the end or stop short. With three entries, one of them
  // erased, a file gets 2 and other filers get 3.
  for (const auto& kv : mEntries) count += liveOnly && kv.second.id.isErased() ? 0 : 1;
  filer->writeUInt32(count);
  for (const auto& kv : mEntries) {
    if (liveOnly && kv.second.id.isErased()) continue;
    filer->writeString(kv.second.name);
    // The reader picks its matching call from the hardness flag written above.
    if (mHard) filer->writeHardOwnershipId(kv.second.id);
    else filer->writeSoftOwnershipId(kv.second.id);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDictionary::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Returned before any of the dictionary's own members change, so newer data is not read as if it
  // had this layout.
  if (version > kDictionaryVersion) return Zcad::eMakeMeProxy;
  bool hard = false;
  std::int16_t merge = 0;
  std::uint32_t count = 0;
  filer->readBool(&hard);
  filer->readInt16(&merge);
  filer->readUInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Tested before the loop, so a damaged count cannot drive millions of reads and the merge style
  // is a valid value when it is cast below.
  if (count > kMaxEntries || merge < ZcDb::kDrcNotApplicable || merge > ZcDb::kDrcUnmangleName) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  std::map<CString, Entry> entries;
  // The filer's status is part of the condition, so a stream that ends early stops the loop.
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    CString name;
    filer->readString(name);
    ZcDbObjectId id;
    if (hard) {
      ZcDbHardOwnershipId h;
      filer->readHardOwnershipId(&h);
      id = h;
    } else {
      ZcDbSoftOwnershipId s;
      filer->readSoftOwnershipId(&s);
      id = s;
    }
    // An entry whose object is not in this drawing is dropped.
    if (!id.isNull() && !name.IsEmpty()) entries[foldKey(name)] = Entry{name, id};
  }
  // The members are assigned only past this point; a failure partway keeps the old entries,
  // hardness and merge style.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  mHard = hard;
  mMergeStyle = static_cast<ZcDb::DuplicateRecordCloning>(merge);
  mEntries = std::move(entries);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDictionary::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbDictionary");
  // Written only when set; the reader starts from false, so a missing group means soft.
  if (mHard) filer->writeInt16(static_cast<ZcDb::DxfCode>(280), 1);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(281), static_cast<std::int16_t>(mMergeStyle));
  for (const auto& kv : mEntries) {
    // A DXF file defines no erased object: its entry is left out.
    if (filer->filerType() == ZcDb::kFileFiler && kv.second.id.isErased()) continue;
    // The header variables kept from a DXF file go back into its header.
    if (filer->filerType() == ZcDb::kFileFiler && kv.second.name == kxp::kDxfHeaderVariablesKey && database() &&
        objectId() == database()->namedObjectsDictionaryId())
      continue;
    // The name must come directly before its id, as dxfInFields pairs each id with the last name
    // seen.
    filer->writeString(static_cast<ZcDb::DxfCode>(3), kv.second.name);  // entry name
    filer->writeObjectId(mHard ? ZcDb::kDxfHardOwnershipId : ZcDb::kDxfSoftOwnershipId, kv.second.id);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDictionary::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbDictionary")) {
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", L"AcDbDictionary");
  }
  std::map<CString, Entry> entries;
  bool hard = false;
  // Stays in force when the object has no 281 group.
  int merge = ZcDb::kDrcIgnore;
  CString pendingName;
  bool havePending = false;
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    // The groups of a derived class follow their own marker.
    if (rb.restype == ZcDb::kDxfSubclass) {
      // The marker is handed back so that the derived class can find the start of its own data.
      filer->pushBackItem();
      break;
    }
    switch (rb.restype) {
      case 280: hard = rb.resval.rint != 0; break;
      case 281: merge = rb.resval.rint; break;
      case 3:
        pendingName = rb.resval.rstring ? rb.resval.rstring : L"";
        havePending = true;
        break;
      // Both ownership codes are accepted alike; hardness comes from group 280 alone, wherever it
      // stands among the groups.
      case 350:
      case 360:
        if (havePending && !pendingName.IsEmpty()) {
          ZcDbObjectId id;
          zcdbGetObjectId(id, rb.resval.rlname);
          // An id that does not resolve drops the entry, as in the DWG reader.
          if (!id.isNull()) entries[foldKey(pendingName)] = Entry{pendingName, id};
        }
        // The name is used up, so a second id without a name of its own is ignored.
        havePending = false;
        break;
      default: break;
    }
  }
  // Running out of data is a normal end for this loop and is not passed on as an error.
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  // An unknown merge style falls back to the default here, whereas dwgInFields fails on one.
  if (merge < ZcDb::kDrcNotApplicable || merge > ZcDb::kDrcUnmangleName) merge = ZcDb::kDrcIgnore;
  mHard = hard;
  mMergeStyle = static_cast<ZcDb::DuplicateRecordCloning>(merge);
  mEntries = std::move(entries);
  return filer->filerStatus();
}

// --- iterator ---

ZcDbDictionaryIterator::ZcDbDictionaryIterator(const ZcDbDictionary& dict) {
  // Names and ids are copied in key order, so the dictionary may be changed or closed while the
  // iterator is in use.
  mItems.reserve(dict.mEntries.size());
  for (const auto& kv : dict.mEntries) mItems.push_back(Item{kv.second.name, kv.second.id});
}

// The text belongs to the iterator and goes away with it; past the end the result is null.
const wchar_t* ZcDbDictionaryIterator::name() const { return done() ? nullptr : mItems[mPos].name.GetString(); }
ZcDbObjectId ZcDbDictionaryIterator::objectId() const { return done() ? ZcDbObjectId() : mItems[mPos].id; }
bool ZcDbDictionaryIterator::done() const { return mPos >= mItems.size(); }
// Tells whether there is a current item after the move: with two items, the first call gives true
// and the second false. Further calls stay at the end.
bool ZcDbDictionaryIterator::next() {
  if (!done()) ++mPos;
  return !done();
}
// If the object is not found, the position stays where it was.
bool ZcDbDictionaryIterator::setPosition(ZcDbObjectId objId) {
  for (std::size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i].id == objId) {
      mPos = i;
      return true;
    }
  return false;
}
Zcad::ErrorStatus ZcDbDictionaryIterator::getObject(ZcDbObject*& obj, ZcDb::OpenMode mode) {
  obj = nullptr;
  // Past the end there is no item to index, so this check must come before the open.
  if (done()) return Zcad::eIteratorDone;
  return zcdbOpenZcDbObject(obj, mItems[mPos].id, mode);
}
