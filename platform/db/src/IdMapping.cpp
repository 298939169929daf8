// The id map of clones.
#include <db/IdMapping.h>

// Maps a key id to its whole pair: assign overwrites an earlier pair of the same key, and compute
// fills a pair from its key or leaves it alone when the key is unknown.
Zcad::ErrorStatus ZcDbIdMapping::assign(const ZcDbIdPair& pair) {
  if (pair.key().isNull()) return Zcad::eNullObjectId;
  mPairs[pair.key()] = pair;
  return Zcad::eOk;
}

bool ZcDbIdMapping::compute(ZcDbIdPair& pair) const {
  auto it = mPairs.find(pair.key());
  if (it == mPairs.end()) return false;
  pair = it->second;
  return true;
}

bool ZcDbIdMapping::del(ZcDbObjectId key) { return mPairs.erase(key) > 0; }
