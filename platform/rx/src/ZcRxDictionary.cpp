/*
 * Stores objects under text keys and numeric ids at once: one map leads from key to id and object,
 * the other from id back to key. Lookup by id goes through the key, so each entry holds its object
 * pointer in one place, and every insert or removal has to touch both maps. New entries take
 * rising ids, so the id map also gives insertion order. Iterators remember a key and an id instead
 * of a map position, and they share a flag with the dictionary that its destructor turns false.
 */
#include <rx/ZcRxDictionary.h>

#include <mfc/CString.h>

#include <utility>
#include <vector>

ZCRX_DEFINE_HOST_MEMBERS(ZcRxIterator, L"AcRxIterator", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcRxDictionaryIterator, L"AcRxDictionaryIterator", ZcRxIterator)
ZCRX_DEFINE_HOST_MEMBERS(ZcRxDictionary, L"AcRxDictionary", ZcRxObject)

namespace {
// Answer for a missing key or a finished iterator. atPut writes it before checking its arguments,
// so a refused put never leaves an old id in retId.
constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
}

// --- ZcRxDictionary ---

bool ZcRxDictionary::KeyLess::operator()(const std::wstring& a, const std::wstring& b) const {
  // Keys that differ only in case count as equivalent here, so they share one entry and one id.
  if (ignoreCase) return kxp::CompareNoCase(a.data(), a.size(), b.data(), b.size()) < 0;
  return a < b;
}

ZcRxDictionary::ZcRxDictionary(bool ignoreCase, bool deleteObjects)
    : mIgnoreCase(ignoreCase),
      mDeleteObjects(deleteObjects),
      mByKey(KeyLess{ignoreCase}),
      mAlive(std::make_shared<bool>(true)) {}

ZcRxDictionary::~ZcRxDictionary() {
  *mAlive = false;
  if (!mDeleteObjects) return;
  // Pointers are copied out and both maps emptied before the first delete, so an object whose
  // destructor calls back into the dictionary finds it empty and not half destroyed.
  std::vector<ZcRxObject*> objects;
  objects.reserve(mByKey.size());
  for (auto& [key, entry] : mByKey) objects.push_back(entry.object);
  mByKey.clear();
  mById.clear();
  for (ZcRxObject* obj : objects) delete obj;
}

ZcRxObject* ZcRxDictionary::at(const wchar_t* key) const {
  if (key == nullptr) return nullptr;
  auto found = mByKey.find(key);
  return found != mByKey.end() ? found->second.object : nullptr;
}

ZcRxObject* ZcRxDictionary::at(std::uint32_t id) const {
  auto found = mById.find(id);
  return found != mById.end() ? at(found->second.c_str()) : nullptr;
}

ZcRxObject* ZcRxDictionary::atPut(const wchar_t* key, ZcRxObject* obj, std::uint32_t* retId) {
  if (retId != nullptr) *retId = kNoId;
  if (key == nullptr || obj == nullptr) return nullptr;
  auto found = mByKey.find(key);
  if (found != mByKey.end()) {
    ZcRxObject* previous = found->second.object;
    // Only the pointer changes. The id and the first spelling of the key stay, so the entry keeps
    // its place in both iteration orders.
    found->second.object = obj;
    if (retId != nullptr) *retId = found->second.id;
    // Putting the same object again replaces nothing the caller could free.
    return previous == obj ? nullptr : previous;
  }
  // remove does not give ids back, so a key that is removed and put again moves to the end of the
  // collated order.
  const std::uint32_t id = mNextId++;
  mByKey.emplace(key, Entry{id, obj});
  mById.emplace(id, key);
  if (retId != nullptr) *retId = id;
  return nullptr;
}

ZcRxObject* ZcRxDictionary::remove(const wchar_t* key) {
  if (key == nullptr) return nullptr;
  auto found = mByKey.find(key);
  if (found == mByKey.end()) return nullptr;
  ZcRxObject* removed = found->second.object;
  // The id is read through found, so this must come before the entry itself is erased.
  mById.erase(found->second.id);
  mByKey.erase(found);
  return removed;
}

ZcRxObject* ZcRxDictionary::remove(std::uint32_t id) {
  auto found = mById.find(id);
  if (found == mById.end()) return nullptr;
  // A copy, because remove(key) erases the mById entry that owns this string.
  const std::wstring key = found->second;
  return remove(key.c_str());
}

bool ZcRxDictionary::has(const wchar_t* key) const { return key != nullptr && mByKey.count(key) != 0; }

bool ZcRxDictionary::has(std::uint32_t id) const { return mById.count(id) != 0; }

const wchar_t* ZcRxDictionary::keyAt(std::uint32_t id) const {
  auto found = mById.find(id);
  return found != mById.end() ? found->second.c_str() : nullptr;
}

std::uint32_t ZcRxDictionary::idAt(const wchar_t* key) const {
  if (key == nullptr) return kNoId;
  auto found = mByKey.find(key);
  return found != mByKey.end() ? found->second.id : kNoId;
}

ZcRxDictionaryIterator* ZcRxDictionary::newIterator(ZcRx::DictIterType type) const {
  return new ZcRxDictionaryIterator(this, type);
}

// --- ZcRxDictionaryIterator ---

ZcRxDictionaryIterator::ZcRxDictionaryIterator(const ZcRxDictionary* dict, ZcRx::DictIterType type)
    : mDict(dict), mType(type), mDictAlive(dict->mAlive) {
  // A new iterator already stands on the first entry, so loops test done() before they call
  // next().
  settle();
}

ZcRxDictionaryIterator::~ZcRxDictionaryIterator() = default;

// Moves to the first entry (before the first step) or to the entry after the
// current position; the current entry need not exist any more.
void ZcRxDictionaryIterator::settle() {
  // The flag is tested before mDict is touched, since the dictionary may already be destroyed.
  if (mDone || !*mDictAlive) {
    mDone = true;
    return;
  }
  if (mType == ZcRx::kDictCollated) {
    // upper_bound needs no entry at the old position: with ids 1, 2, 3 and 2 removed while
    // current, it goes from 2 to 3.
    auto it = mStarted ? mDict->mById.upper_bound(mId) : mDict->mById.begin();
    mStarted = true;
    if (it == mDict->mById.end()) {
      mDone = true;
      return;
    }
    mId = it->first;
    mKey = it->second;
  } else {
    auto it = mStarted ? mDict->mByKey.upper_bound(mKey) : mDict->mByKey.begin();
    mStarted = true;
    if (it == mDict->mByKey.end()) {
      mDone = true;
      return;
    }
    mKey = it->first;
    mId = it->second.id;
  }
}

bool ZcRxDictionaryIterator::done() const { return mDone || !*mDictAlive; }

bool ZcRxDictionaryIterator::next() {
  settle();
  return !done();
}

ZcRxObject* ZcRxDictionaryIterator::object() const {
  if (done()) return nullptr;
  // Looked up live: a replaced entry shows its new object, a removed one null.
  if (mType == ZcRx::kDictCollated) return mDict->at(mId);
  return mDict->at(mKey.c_str());
}

const wchar_t* ZcRxDictionaryIterator::key() const { return done() ? L"" : mKey.c_str(); }

std::uint32_t ZcRxDictionaryIterator::id() const { return done() ? kNoId : mId; }
