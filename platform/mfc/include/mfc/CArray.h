// CArray and the framework's named arrays (CStringArray, CPtrArray,
// CObArray, CDWordArray, CUIntArray, CByteArray, CWordArray) plus
// CTypedPtrArray.
//
// Growth follows the framework: SetSize(n, nGrowBy) keeps nGrowBy as the
// minimum number of extra slots to allocate; with the default (0) the array
// grows by max(4, min(1024, size / 8)). New elements are value-initialised
// (numbers and pointers start at zero). An index outside the array throws
// std::out_of_range; a negative size throws std::invalid_argument.
#pragma once

#include <mfc/CString.h>
#include <mfc/CollectionBase.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Holds a growable array in one block of raw memory, where the first m_nSize slots are live
// objects and the rest, up to m_nMaxSize, are unconstructed. SetSize is the centre: it constructs,
// destroys or reallocates, and SetAtGrow, Add, Append, Copy and InsertAt rely on it for room
// before they assign into the slots. Growing past m_nMaxSize moves the elements to a new block, so
// pointers and references into the array do not survive it. The named arrays fix the element type,
// and CTypedPtrArray adds casts on the way in and out.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  using BASE_TYPE = TYPE;
  using BASE_ARG_TYPE = ARG_TYPE;

  CArray() noexcept = default;
  CArray(const CArray& src) { Copy(src); }
  // Swapping with the still empty new array leaves src empty and with a grow step of 0; the
  // elements keep their addresses.
  CArray(CArray&& src) noexcept { swap(src); }
  CArray& operator=(const CArray& src) {
    if (this != &src) Copy(src);
    return *this;
  }
  CArray& operator=(CArray&& src) noexcept {
    if (this != &src) {
      // tmp takes over src's block, then receives this array's old elements and destroys them at
      // the end of the scope.
      CArray tmp(std::move(src));
      swap(tmp);
    }
    return *this;
  }
  ~CArray() { release(); }

  INT_PTR GetSize() const noexcept { return m_nSize; }
  INT_PTR GetCount() const noexcept { return m_nSize; }
  BOOL IsEmpty() const noexcept { return m_nSize == 0; }
  // Gives -1 for an empty array, so a loop running up to and including it does nothing.
  INT_PTR GetUpperBound() const noexcept { return m_nSize - 1; }

  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nNewSize < 0) throw std::invalid_argument("CArray::SetSize: negative size");
    // The default of -1 keeps the step set earlier, which is why the growing methods can call
    // SetSize without losing it.
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
      // Length 0 gives the block back, but m_nGrowBy survives for the next allocation.
      release();
      return;
    }
    // The block is large enough, so nothing moves. At most one of the two loops runs: the first
    // builds new slots, the second destroys surplus ones.
    if (nNewSize <= m_nMaxSize) {
      for (INT_PTR i = m_nSize; i < nNewSize; ++i) ::new (static_cast<void*>(m_pData + i)) TYPE();
      for (INT_PTR i = nNewSize; i < m_nSize; ++i) m_pData[i].~TYPE();
      m_nSize = nNewSize;
      return;
    }
    INT_PTR newMax;
    if (!m_pData) {
      // A first allocation gets no default slack: one Add on a fresh array allocates 1 slot.
      newMax = std::max(nNewSize, m_nGrowBy);
    } else {
      INT_PTR grow = m_nGrowBy;
      // With size and capacity 100 the step is 100 / 8 = 12, so one Add makes the capacity 112.
      // With 8 elements 8 / 8 = 1 is raised to 4.
      if (grow == 0) grow = std::min<INT_PTR>(1024, std::max<INT_PTR>(4, m_nSize / 8));
      newMax = nNewSize < m_nMaxSize + grow ? m_nMaxSize + grow : nNewSize;
    }
    TYPE* data = allocate(newMax);
    // Counts the objects built in the new block across both loops, so that the handler destroys
    // exactly those.
    INT_PTR built = 0;
    try {
      // Copies instead of moving when a copyable TYPE has a move that may throw, so that a failure
      // leaves the old elements intact.
      for (; built < m_nSize; ++built) ::new (static_cast<void*>(data + built)) TYPE(std::move_if_noexcept(m_pData[built]));
      for (; built < nNewSize; ++built) ::new (static_cast<void*>(data + built)) TYPE();
    } catch (...) {
      std::destroy(data, data + built);
      ::operator delete(data);
      throw;
    }
    // The old block goes only after every new element exists; until here the members still
    // describe the old array.
    std::destroy(m_pData, m_pData + m_nSize);
    ::operator delete(m_pData);
    m_pData = data;
    m_nSize = nNewSize;
    m_nMaxSize = newMax;
  }

  // Shrinks the block to exactly m_nSize slots. The elements move to a new block unless there was
  // no spare room.
  void FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    if (m_nSize == 0) {
      release();
      return;
    }
    TYPE* data = allocate(m_nSize);
    std::uninitialized_move(m_pData, m_pData + m_nSize, data);
    std::destroy(m_pData, m_pData + m_nSize);
    ::operator delete(m_pData);
    m_pData = data;
    m_nMaxSize = m_nSize;
  }

  void RemoveAll() { release(); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[checked(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_pData[checked(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[checked(nIndex)] = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_pData[checked(nIndex)]; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_pData[checked(nIndex)]; }
  const TYPE& operator[](INT_PTR nIndex) const { return m_pData[checked(nIndex)]; }
  TYPE& operator[](INT_PTR nIndex) { return m_pData[checked(nIndex)]; }
  const TYPE* GetData() const noexcept { return m_pData; }
  TYPE* GetData() noexcept { return m_pData; }

  // Sets element nIndex, growing the array when nIndex is past its end.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) throw std::out_of_range("CArray::SetAtGrow: negative index");
    if (nIndex >= m_nSize) {
      // SetSize may free the block newElement lives in, so the value is saved first.
      TYPE value(newElement);  // newElement may refer into this array
      // Slots between the old end and nIndex are value-initialised: index 5 on an array of 2 gives
      // length 6, with slots 2 to 4 filled that way.
      SetSize(nIndex + 1, -1);
      m_pData[nIndex] = std::move(value);
    } else {
      m_pData[nIndex] = newElement;
    }
  }

  INT_PTR Add(ARG_TYPE newElement) {
    INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }

  // Appends a copy of src; answers the index of the first appended element.
  INT_PTR Append(const CArray& src) {
    INT_PTR nOldSize = m_nSize;
    if (&src == this) {
      // Resizing would change both the length and the block of the source, so appending an array
      // to itself works from a copy.
      CArray copy(src);
      return Append(copy);
    }
    SetSize(m_nSize + src.m_nSize);
    std::copy(src.m_pData, src.m_pData + src.m_nSize, m_pData + nOldSize);
    return nOldSize;
  }

  // Assigns over existing elements and reuses the block when it is large enough. The grow step of
  // src is not taken over.
  void Copy(const CArray& src) {
    if (&src == this) return;
    SetSize(src.m_nSize);
    std::copy(src.m_pData, src.m_pData + src.m_nSize, m_pData);
  }

  // Inserts nCount copies at nIndex; an index past the end grows the array.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0) throw std::out_of_range("CArray::InsertAt: negative index or count");
    if (nCount == 0) return;
    TYPE value(newElement);  // newElement may refer into this array
    if (nIndex >= m_nSize) {
      // With 3 elements, inserting 2 at index 5 gives length 7: slots 3 and 4 are
      // value-initialised, 5 and 6 receive the value.
      SetSize(nIndex + nCount, -1);
    } else {
      INT_PTR nOldSize = m_nSize;
      SetSize(m_nSize + nCount, -1);
      // Runs from the back because the ranges may overlap. Inserting 2 at index 1 of 5 elements
      // moves slots 1 to 4 to 3 to 6, then slots 1 and 2 are filled.
      std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
    }
    std::fill(m_pData + nIndex, m_pData + nIndex + nCount, value);
  }

  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray) throw std::invalid_argument("CArray::InsertAt: null array");
    if (nStartIndex < 0) throw std::out_of_range("CArray::InsertAt: negative index");
    if (pNewArray->GetSize() == 0) return;
    // The copy lets pNewArray be this array.
    CArray copy(*pNewArray);
    // Opens the gap by filling it with the first element; the copy below then writes the real
    // values over it.
    InsertAt(nStartIndex, copy.m_pData[0], copy.GetSize());
    std::copy(copy.m_pData, copy.m_pData + copy.m_nSize, m_pData + nStartIndex);
  }

  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    // Comparing nCount with m_nSize - nIndex avoids overflow in nIndex + nCount. An index equal to
    // the size passes only with a count of 0.
    if (nIndex < 0 || nCount < 0 || nIndex > m_nSize || nCount > m_nSize - nIndex)
      throw std::out_of_range("CArray::RemoveAt: range outside the array");
    if (nCount == 0) return;
    // Removing 2 at index 1 of 5 moves slots 3 and 4 to 1 and 2, then destroys slots 3 and 4. The
    // capacity stays.
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    std::destroy(m_pData + m_nSize - nCount, m_pData + m_nSize);
    m_nSize -= nCount;
  }

  // Range-for support.
  TYPE* begin() noexcept { return m_pData; }
  TYPE* end() noexcept { return m_pData + m_nSize; }
  const TYPE* begin() const noexcept { return m_pData; }
  const TYPE* end() const noexcept { return m_pData + m_nSize; }

 protected:
  // Null exactly when m_nMaxSize is 0.
  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;

 private:
  // Returns storage without constructing anything. The limit keeps the byte count from
  // overflowing.
  static TYPE* allocate(INT_PTR n) {
    if (n < 0 || static_cast<std::size_t>(n) > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(TYPE))
      throw std::bad_alloc();
    return static_cast<TYPE*>(::operator new(static_cast<std::size_t>(n) * sizeof(TYPE)));
  }
  INT_PTR checked(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize) throw std::out_of_range("CArray: index outside the array");
    return nIndex;
  }
  void release() noexcept {
    std::destroy(m_pData, m_pData + m_nSize);
    ::operator delete(m_pData);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  }
  void swap(CArray& o) noexcept {
    std::swap(m_pData, o.m_pData);
    std::swap(m_nSize, o.m_nSize);
    std::swap(m_nMaxSize, o.m_nMaxSize);
    std::swap(m_nGrowBy, o.m_nGrowBy);
  }
};

class CStringArray : public CArray<CString, const CString&> {
 public:
  using CArray::CArray;
};
// Stores bare pointers: removing an element or destroying the array does not delete what it points
// to.
class CPtrArray : public CArray<void*, void*> {
 public:
  using CArray::CArray;
};
// Does not own its objects; the caller deletes them.
class CObArray : public CArray<CObject*, CObject*> {
 public:
  using CArray::CArray;
};
class CDWordArray : public CArray<DWORD, DWORD> {
 public:
  using CArray::CArray;
};
class CUIntArray : public CArray<UINT, UINT> {
 public:
  using CArray::CArray;
};
class CByteArray : public CArray<BYTE, BYTE> {
 public:
  using CArray::CArray;
};
class CWordArray : public CArray<WORD, WORD> {
 public:
  using CArray::CArray;
};

// An array of TYPE pointers stored in a CPtrArray or CObArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  using BASE_CLASS::BASE_CLASS;

  TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
  // Returns the stored slot itself viewed as TYPE, so assigning to the result changes the array.
  // TYPE must therefore be a pointer of the same size as the base's element.
  TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::operator[](nIndex)); }
};
