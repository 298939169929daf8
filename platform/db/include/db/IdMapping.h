// The id map of a deep or wblock clone: source id -> clone id, with the
// host's flags per pair.
#pragma once

#include <map>

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <rx/ZcRxObject.h>

// Stores the pairs of a clone in a std::map sorted by source id, together with the source and
// destination databases and two clone settings. A lookup uses one pair object both ways: the
// caller sets its key, and compute fills in the rest. The iterator walks that same map without
// copying it, so the mapping must outlive the iterator. A pair fetched through getMap is a copy,
// and edits to it have to go back through assign.
class ZcDbIdPair {
public:
  ZcDbIdPair() = default;
  ZcDbIdPair(ZcDbObjectId key, ZcDbObjectId value, bool isCloned, bool isPrimary = false, bool isOwnerXlated = true)
      : mKey(key), mValue(value), mIsCloned(isCloned), mIsPrimary(isPrimary), mIsOwnerXlated(isOwnerXlated) {}

  ZcDbObjectId key() const { return mKey; }
  ZcDbObjectId value() const { return mValue; }
  bool isCloned() const { return mIsCloned; }
  bool isPrimary() const { return mIsPrimary; }
  bool isOwnerXlated() const { return mIsOwnerXlated; }
  void setKey(ZcDbObjectId id) { mKey = id; }
  void setValue(ZcDbObjectId id) { mValue = id; }
  void setIsCloned(bool v) { mIsCloned = v; }
  void setIsPrimary(bool v) { mIsPrimary = v; }
  void setIsOwnerXlated(bool v) { mIsOwnerXlated = v; }

private:
  ZcDbObjectId mKey;
  ZcDbObjectId mValue;
  bool mIsCloned = false;
  bool mIsPrimary = false;
  // Starts true, unlike the other two flags, in a default pair as well as in the constructor's
  // default argument.
  bool mIsOwnerXlated = true;
};

class ZcDbIdMappingIter;

class ZcDbIdMapping : public ZcRxObject {
public:
  ZcDbIdMapping() = default;

  // Adds or replaces the pair of pair.key().
  Zcad::ErrorStatus assign(const ZcDbIdPair& pair);
  // Fills pair (by its key); false when the key is not mapped.
  bool compute(ZcDbIdPair& pair) const;
  bool del(ZcDbObjectId key);
  int numPairs() const { return static_cast<int>(mPairs.size()); }

  // Returns eOk even when no database has been set, so callers must test db for null rather than
  // rely on the status.
  Zcad::ErrorStatus destDb(ZcDbDatabase*& db) const { db = mpDest; return Zcad::eOk; }
  Zcad::ErrorStatus setDestDb(ZcDbDatabase* db) { mpDest = db; return Zcad::eOk; }
  Zcad::ErrorStatus origDb(ZcDbDatabase*& db) const { db = mpOrig; return Zcad::eOk; }
  void setOrigDb(ZcDbDatabase* db) { mpOrig = db; }
  ZcDb::DeepCloneType deepCloneContext() const { return mContext; }
  void setDeepCloneContext(ZcDb::DeepCloneType t) { mContext = t; }
  ZcDb::DuplicateRecordCloning duplicateRecordCloning() const { return mDrc; }
  void setDuplicateRecordCloning(ZcDb::DuplicateRecordCloning drc) { mDrc = drc; }

  // Pairs in source-id order.
  const std::map<ZcDbObjectId, ZcDbIdPair>& pairs() const { return mPairs; }

private:
  std::map<ZcDbObjectId, ZcDbIdPair> mPairs;
  // Both database pointers are plain references: destroying the mapping does not delete them.
  ZcDbDatabase* mpDest = nullptr;
  ZcDbDatabase* mpOrig = nullptr;
  ZcDb::DeepCloneType mContext = ZcDb::kDcCopy;
  ZcDb::DuplicateRecordCloning mDrc = ZcDb::kDrcIgnore;
};

// Walks the pairs of a map in source-id order.
class ZcDbIdMappingIter {
public:
  explicit ZcDbIdMappingIter(const ZcDbIdMapping& map) : mpMap(&map), mIt(map.pairs().begin()) {}
  Zcad::ErrorStatus iterateOn(const ZcDbIdMapping& map) { mpMap = &map; mIt = map.pairs().begin(); return Zcad::eOk; }
  void start() { mIt = mpMap->pairs().begin(); }
  bool done() const { return mIt == mpMap->pairs().end(); }
  // Stepping past end() would be undefined, hence the guard. With two pairs, the first call
  // returns true, the second false, and later calls stay false.
  bool next() { if (!done()) ++mIt; return !done(); }
  // At the end, pair keeps its old contents.
  bool getMap(ZcDbIdPair& pair) const { if (done()) return false; pair = mIt->second; return true; }

private:
  const ZcDbIdMapping* mpMap;
  std::map<ZcDbObjectId, ZcDbIdPair>::const_iterator mIt;
};
