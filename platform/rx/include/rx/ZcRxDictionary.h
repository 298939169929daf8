// A dictionary of run-time objects keyed by text, and its iterator.
//
// Keys are compared exactly, or ignoring case (ASCII, Latin, Greek, Cyrillic)
// when the dictionary is made so. Every entry also gets a number, its id,
// fixed for the life of the entry. Iteration runs in key order
// (ZcRx::kDictSorted) or in the order the entries were added
// (ZcRx::kDictCollated). An iterator stays valid while the dictionary changes:
// it moves on from the entry it stands on, wherever that is now, and skips
// removed entries.
//
// Ownership: the dictionary owns its objects while they are in it and deletes
// them when it is deleted (unless made with deleteObjects false). atPut hands
// back the object it replaces and remove the object it removes: the caller
// owns those.
#pragma once

#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ZcRx {
enum DictIterType { kDictSorted = 0, kDictCollated = 1 };
}  // namespace ZcRx

// A forward iterator over run-time objects.
class ZcRxIterator : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcRxIterator);
  virtual bool done() const = 0;
  // Moves to the next element; false when there is none.
  virtual bool next() = 0;
  // The current element; null when done.
  virtual ZcRxObject* object() const = 0;
};

class ZcRxDictionary;

class ZcRxDictionaryIterator : public ZcRxIterator {
public:
  ZCRX_DECLARE_MEMBERS(ZcRxDictionaryIterator);
  ~ZcRxDictionaryIterator() override;
  bool done() const override;
  bool next() override;
  ZcRxObject* object() const override;
  // The current key; empty when done.
  const wchar_t* key() const;
  // The current entry's id; 0xFFFFFFFF when done.
  std::uint32_t id() const;

private:
  friend class ZcRxDictionary;
  ZcRxDictionaryIterator(const ZcRxDictionary* dict, ZcRx::DictIterType type);
  void settle();

  const ZcRxDictionary* mDict;
  ZcRx::DictIterType mType;
  std::shared_ptr<bool> mDictAlive;
  std::wstring mKey;        // current position in key order
  std::uint32_t mId = 0;    // current position in insertion order
  bool mDone = false;
  bool mStarted = false;
};

class ZcRxDictionary : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcRxDictionary);

  explicit ZcRxDictionary(bool ignoreCase = false, bool deleteObjects = true);
  ~ZcRxDictionary() override;
  ZcRxDictionary(const ZcRxDictionary&) = delete;
  ZcRxDictionary& operator=(const ZcRxDictionary&) = delete;

  // The object stored under key; null when there is none (or key is null).
  ZcRxObject* at(const wchar_t* key) const;
  // The object of the entry with that id; null when there is none.
  ZcRxObject* at(std::uint32_t id) const;
  // Stores obj under key and returns the object it replaced (null when the key
  // was new). A null key or object stores nothing and returns null. When
  // retId is given it receives the entry's id (0xFFFFFFFF when nothing was
  // stored). Replacing keeps the entry's id and its place in insertion order.
  ZcRxObject* atPut(const wchar_t* key, ZcRxObject* obj, std::uint32_t* retId = nullptr);
  // Removes the entry and returns its object (the caller owns it); null when
  // the key is not there.
  ZcRxObject* remove(const wchar_t* key);
  ZcRxObject* remove(std::uint32_t id);
  bool has(const wchar_t* key) const;
  bool has(std::uint32_t id) const;
  // The key of the entry with that id; null when there is none.
  const wchar_t* keyAt(std::uint32_t id) const;
  // The id of the entry under key; 0xFFFFFFFF when there is none.
  std::uint32_t idAt(const wchar_t* key) const;
  std::uint32_t numEntries() const { return static_cast<std::uint32_t>(mByKey.size()); }
  bool isCaseSensitive() const { return !mIgnoreCase; }
  bool deletesObjects() const { return mDeleteObjects; }

  // A new iterator; the caller deletes it.
  ZcRxDictionaryIterator* newIterator(ZcRx::DictIterType type = ZcRx::kDictSorted) const;

private:
  friend class ZcRxDictionaryIterator;
  struct KeyLess {
    bool ignoreCase;
    bool operator()(const std::wstring& a, const std::wstring& b) const;
  };
  struct Entry {
    std::uint32_t id;
    ZcRxObject* object;
  };

  bool mIgnoreCase;
  bool mDeleteObjects;
  std::uint32_t mNextId = 0;
  std::map<std::wstring, Entry, KeyLess> mByKey;
  std::map<std::uint32_t, std::wstring> mById;   // insertion order
  std::shared_ptr<bool> mAlive;                  // lets iterators outliving the dictionary stop
};
