// CMap: the framework's chained hash map, plus the named maps
// (CMapStringToString, CMapStringToPtr, CMapStringToOb, CMapPtrToPtr,
// CMapPtrToWord, CMapWordToPtr, CMapWordToOb) and CTypedPtrMap.
//
// As in the framework the bucket table has a fixed size (17 unless
// InitHashTable sets another) and iteration runs in bucket order; code must
// not rely on that order. InitHashTable on a non-empty map re-buckets the
// existing elements. Keys hash with HashKey<ARG_KEY>, which can be
// specialised for a key type; keys compare with CompareElements.
#pragma once

#include <mfc/CString.h>
#include <mfc/CollectionBase.h>

#include <cstdint>
#include <cwchar>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace kxp {
// Stores key and value pairs in chains hanging from a table of buckets, choosing the bucket by the
// key's hash modulo the table size. HashKey picks a hashing method from the key type at compile
// time, and find, operator[] and RemoveKey use it to reach a chain, which they search with
// CompareElements. Each node keeps its full hash, so iteration and re-bucketing do not hash again.
// The table is allocated at the first insertion or by InitHashTable and is released by RemoveAll.
// The named maps fix the types, and CTypedPtrMap adds casts.
inline UINT HashWide(const wchar_t* key, std::size_t n) noexcept {
  UINT nHash = 0;
  // Multiplies by 33 and adds the character, wrapping on overflow: L"ab" gives 97 * 33 + 98 =
  // 3299, which is bucket 1 of 17.
  for (std::size_t i = 0; i < n; ++i) nHash = (nHash << 5) + nHash + static_cast<UINT>(key[i]);
  return nHash;
}
}  // namespace kxp

// Equal keys must give equal hashes, or a lookup searches the wrong chain. Character pointers are
// hashed by their text, other pointers by address.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
  if constexpr (std::is_same_v<K, CString>) {
    return kxp::HashWide(key.GetString(), static_cast<std::size_t>(key.GetLength()));
  } else if constexpr (std::is_same_v<K, const wchar_t*> || std::is_same_v<K, wchar_t*>) {
    return key ? kxp::HashWide(key, std::wcslen(key)) : 0u;
  } else if constexpr (std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
    UINT nHash = 0;
    if (key)
      for (const char* p = key; *p; ++p) nHash = (nHash << 5) + nHash + static_cast<unsigned char>(*p);
    return nHash;
  } else if constexpr (std::is_pointer_v<K>) {
    // Aligned addresses share their low bits, so these are dropped: 0x1000 and 0x1010 become 0x100
    // and 0x101.
    return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
  } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
    // A multiplicative congruential step over the low 32 bits, mixed with the
    // high ones for wide keys.
    auto v = static_cast<unsigned long long>(key);
    // Masking to 31 bits keeps x non-negative, as the division below expects.
    long x = static_cast<long>(static_cast<std::uint32_t>(v ^ (v >> 32)) & 0x7FFFFFFF);
    // Computes 16807 * x modulo 2147483647 without exceeding 32 bits, using 2147483647 = 16807 *
    // 127773 + 2836. For x = 127773, q is 1 and r is 0, so h is -2836 and is corrected to
    // 2147480811.
    long q = x / 127773, r = x % 127773;
    long h = 16807 * r - 2836 * q;
    if (h < 0) h += 2147483647;
    return static_cast<UINT>(h);
  } else {
    return static_cast<UINT>(std::hash<K>()(key));
  }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
 public:
  using BASE_KEY = KEY;
  using BASE_ARG_KEY = ARG_KEY;
  using BASE_VALUE = VALUE;
  using BASE_ARG_VALUE = ARG_VALUE;

  // A key and its value, as PLookup and PGetFirstAssoc answer them.
  class CPair {
   public:
    // Constant because a changed key would sit in the wrong bucket.
    const KEY key;
    VALUE value;

   protected:
    // Protected, so a plain CPair cannot be created by callers; the casts in PGetNextAssoc depend
    // on pairs being CAssoc nodes.
    explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
  };

 protected:
  class CAssoc : public CPair {
   public:
    CAssoc(ARG_KEY keyval, UINT hash) : CPair(keyval), nHashValue(hash) {}
    CAssoc* pNext = nullptr;
    UINT nHashValue;  // full hash of the key
  };

 public:
  explicit CMap(INT_PTR nBlockSize = 10) noexcept { (void)nBlockSize; }
  // The delegated constructor has finished before copying starts, so the destructor cleans up if
  // copyFrom throws.
  CMap(const CMap& src) : CMap() { copyFrom(src); }
  CMap(CMap&& src) noexcept { swap(src); }
  CMap& operator=(const CMap& src) {
    if (this != &src) {
      CMap tmp(src);
      swap(tmp);
    }
    return *this;
  }
  CMap& operator=(CMap&& src) noexcept {
    if (this != &src) {
      CMap tmp(std::move(src));
      swap(tmp);
    }
    return *this;
  }
  ~CMap() {
    RemoveAll();
  }

  INT_PTR GetCount() const noexcept { return m_nCount; }
  INT_PTR GetSize() const noexcept { return m_nCount; }
  BOOL IsEmpty() const noexcept { return m_nCount == 0; }

  // rValue is left untouched when the key is absent.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    CAssoc* a = find(key);
    if (!a) return FALSE;
    rValue = a->value;
    return TRUE;
  }
  const CPair* PLookup(ARG_KEY key) const { return find(key); }
  CPair* PLookup(ARG_KEY key) { return find(key); }

  // The value of key, inserting a value-initialised one when absent.
  VALUE& operator[](ARG_KEY key) {
    if (CAssoc* a = find(key)) return a->value;
    // Has to happen before a bucket is chosen, since a new or emptied map has no table.
    if (!m_pHashTable) InitHashTable(m_nHashTableSize, TRUE);
    UINT h = HashKey<ARG_KEY>(key);
    // Created before the chain is touched, so an exception here leaves the elements as they were.
    CAssoc* a = new CAssoc(key, h);
    CAssoc*& bucket = m_pHashTable[h % m_nHashTableSize];
    // New nodes go to the front of their chain. Existing nodes do not move, so references to their
    // values stay valid.
    a->pNext = bucket;
    bucket = a;
    ++m_nCount;
    return a->value;
  }
  // Replaces the value of an existing key without changing the count; a new key gets a
  // value-initialised value first, then the assignment.
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  BOOL RemoveKey(ARG_KEY key) {
    if (!m_pHashTable) return FALSE;
    // link points at the pointer that leads to the current node, either the bucket or the previous
    // pNext, so removing the first node needs no special case.
    CAssoc** link = &m_pHashTable[HashKey<ARG_KEY>(key) % m_nHashTableSize];
    for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
      if (CompareElements(&a->key, &key)) {
        *link = a->pNext;
        delete a;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }

  void RemoveAll() noexcept {
    if (m_pHashTable) {
      for (UINT b = 0; b < m_nHashTableSize; ++b) {
        CAssoc* a = m_pHashTable[b];
        while (a) {
          CAssoc* next = a->pNext;
          delete a;
          a = next;
        }
      }
      delete[] m_pHashTable;
      // The table size is kept, so the next insertion allocates the same number of buckets.
      m_pHashTable = nullptr;
    }
    m_nCount = 0;
  }

  // Iteration: pos = GetStartPosition(); while (pos) GetNextAssoc(pos, k, v);
  POSITION GetStartPosition() const noexcept { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    if (!rNextPosition) throw std::invalid_argument("CMap::GetNextAssoc: null POSITION");
    CAssoc* a = rNextPosition == BEFORE_START_POSITION ? first() : reinterpret_cast<CAssoc*>(rNextPosition);
    if (!a) throw std::invalid_argument("CMap::GetNextAssoc: the map is empty");
    // The position moves on before the key and value are copied out, so the caller may remove the
    // returned key and continue.
    rNextPosition = reinterpret_cast<POSITION>(next(a));
    rKey = a->key;
    rValue = a->value;
  }
  const CPair* PGetFirstAssoc() const { return first(); }
  CPair* PGetFirstAssoc() { return first(); }
  // pAssoc must be a pair obtained from this map and still in it, because its links are read.
  // Fetch the next pair before removing the current one.
  const CPair* PGetNextAssoc(const CPair* pAssoc) const { return pAssoc ? next(static_cast<const CAssoc*>(pAssoc)) : nullptr; }
  CPair* PGetNextAssoc(const CPair* pAssoc) { return pAssoc ? next(static_cast<const CAssoc*>(pAssoc)) : nullptr; }

  UINT GetHashTableSize() const noexcept { return m_nHashTableSize; }
  // Sets the number of buckets (best a prime somewhat above the expected
  // count). Existing elements are re-bucketed.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    // At least one bucket is needed, as the size is used as a divisor.
    if (hashSize == 0) hashSize = 1;
    CAssoc** old = m_pHashTable;
    UINT oldSize = m_nHashTableSize;
    m_pHashTable = nullptr;
    m_nHashTableSize = hashSize;
    // An existing table forces the allocation even when bAllocNow is false, because its nodes need
    // new buckets. Otherwise false just records the size for later.
    if (bAllocNow || old) m_pHashTable = new CAssoc*[hashSize]();
    if (old) {
      for (UINT b = 0; b < oldSize; ++b) {
        CAssoc* a = old[b];
        while (a) {
          // Saved first, since relinking overwrites pNext. The nodes are reused, so pointers to
          // pairs remain valid.
          CAssoc* nextA = a->pNext;
          CAssoc*& bucket = m_pHashTable[a->nHashValue % hashSize];
          a->pNext = bucket;
          bucket = a;
          a = nextA;
        }
      }
      delete[] old;
    }
  }

 protected:
  CAssoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;

 private:
  CAssoc* find(ARG_KEY key) const {
    if (!m_pHashTable) return nullptr;
    for (CAssoc* a = m_pHashTable[HashKey<ARG_KEY>(key) % m_nHashTableSize]; a; a = a->pNext)
      if (CompareElements(&a->key, &key)) return a;
    return nullptr;
  }
  CAssoc* first() const noexcept {
    if (!m_pHashTable) return nullptr;
    for (UINT b = 0; b < m_nHashTableSize; ++b)
      if (m_pHashTable[b]) return m_pHashTable[b];
    return nullptr;
  }
  CAssoc* next(const CAssoc* a) const noexcept {
    if (a->pNext) return a->pNext;
    // Continues with the bucket after the node's own: hash 3299 in 17 buckets is bucket 1, so the
    // scan starts at 2.
    for (UINT b = a->nHashValue % m_nHashTableSize + 1; b < m_nHashTableSize; ++b)
      if (m_pHashTable[b]) return m_pHashTable[b];
    return nullptr;
  }
  void copyFrom(const CMap& src) {
    InitHashTable(src.m_nHashTableSize, TRUE);
    // Inserting at the front reverses each chain, so a copy can iterate in a different order from
    // src.
    for (const CAssoc* a = src.first(); a; a = src.next(a)) SetAt(a->key, a->value);
  }
  void swap(CMap& o) noexcept {
    std::swap(m_pHashTable, o.m_pHashTable);
    std::swap(m_nHashTableSize, o.m_nHashTableSize);
    std::swap(m_nCount, o.m_nCount);
  }
};

// Callers pass LPCWSTR, while the map stores its own CString copies of key and value.
class CMapStringToString : public CMap<CString, LPCWSTR, CString, LPCWSTR> {
 public:
  using CMap::CMap;
};
class CMapStringToPtr : public CMap<CString, LPCWSTR, void*, void*> {
 public:
  using CMap::CMap;
};
// The map does not delete the objects it points to.
class CMapStringToOb : public CMap<CString, LPCWSTR, CObject*, CObject*> {
 public:
  using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
 public:
  using CMap::CMap;
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
 public:
  using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
 public:
  using CMap::CMap;
};
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
 public:
  using CMap::CMap;
};

// A map with TYPE-pointer values (and typed keys) over one of the named maps.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
 public:
  using BASE_CLASS::BASE_CLASS;

  BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const {
    // The base writes its own value type, so a temporary receives it and is cast only after a hit.
    typename BASE_CLASS::BASE_VALUE v{};
    if (!BASE_CLASS::Lookup(key, v)) return FALSE;
    rValue = (VALUE)v;
    return TRUE;
  }
  VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) {
    // Refers to the stored slot itself, so VALUE must be a pointer of the same size as the base's
    // value. As in the base, an absent key is inserted.
    return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key));
  }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    typename BASE_CLASS::BASE_KEY k{};
    typename BASE_CLASS::BASE_VALUE v{};
    BASE_CLASS::GetNextAssoc(rPosition, k, v);
    rKey = (KEY)k;
    rValue = (VALUE)v;
  }
};
