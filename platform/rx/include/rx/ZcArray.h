// The host's dynamic array: a logical length inside a physical allocation that
// grows by a growth step. Indices are int, as the host's interface has them.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

// Moves elements with memcpy when that is valid for the type, else by move assignment.
template <class T>
class ZcArrayMemCopyReallocator {
public:
  // The destination slots must already be constructed and must not overlap the source, because
  // both branches write over live elements.
  static void reallocate(T* dst, T* src, int count) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      // The first allocation passes a null source with a count of 0, and memcpy may not be given a
      // null pointer even for zero bytes.
      if (count > 0) std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * count);
    } else {
      for (int i = 0; i < count; ++i) dst[i] = std::move(src[i]);
    }
  }
};

// Moves elements by copy assignment, for types that own resources.
template <class T>
class ZcArrayObjectCopyReallocator {
public:
  static void reallocate(T* dst, T* src, int count) {
    for (int i = 0; i < count; ++i) dst[i] = src[i];
  }
};

// R is consulted only when setPhysicalLength changes the block. Shifts in insertAt and removeAt
// use move assignment, and whole-array copies use copy assignment, whatever R is. T must be
// default-constructible, since spare slots hold live objects.
template <class T, class R = ZcArrayMemCopyReallocator<T>>
class ZcArray {
public:
  // Reserves room only: the logical length stays 0, so no index is valid until something is
  // appended or setLogicalLength is called.
  explicit ZcArray(int initPhysicalLength = 0, int initGrowLength = 8)
      : mGrowLen(initGrowLength > 0 ? initGrowLength : 8) {
    if (initPhysicalLength > 0) {
      mpArray = new T[initPhysicalLength]();
      mPhysicalLen = initPhysicalLength;
    }
  }
  // Braces prefer this constructor: ZcArray<int>{5} holds the one element 5, while ZcArray<int>(5)
  // is empty with room for five.
  ZcArray(std::initializer_list<T> values) : ZcArray(static_cast<int>(values.size())) {
    for (const T& v : values) append(v);
  }
  ZcArray(const ZcArray& other) : mGrowLen(other.mGrowLen) { copyFrom(other); }
  ZcArray(ZcArray&& other) noexcept
      : mpArray(other.mpArray), mPhysicalLen(other.mPhysicalLen), mLogicalLen(other.mLogicalLen),
        mGrowLen(other.mGrowLen) {
    // The source must give up the block, or both destructors would delete it. It stays usable as
    // an empty array with its own growth step.
    other.mpArray = nullptr;
    other.mPhysicalLen = other.mLogicalLen = 0;
  }
  ~ZcArray() { delete[] mpArray; }

  // Reuses the present block when the elements fit, so the physical length never shrinks here. The
  // growth step is not taken over, unlike in move assignment.
  ZcArray& operator=(const ZcArray& other) {
    if (this != &other) {
      if (mPhysicalLen < other.mLogicalLen) {
        delete[] mpArray;
        // The members are reset before copyFrom allocates, so if that throws, the array is empty
        // rather than pointing at the deleted block.
        mpArray = nullptr;
        mPhysicalLen = 0;
        mLogicalLen = 0;
        copyFrom(other);
        return *this;
      }
      for (int i = 0; i < other.mLogicalLen; ++i) mpArray[i] = other.mpArray[i];
      mLogicalLen = other.mLogicalLen;
    }
    return *this;
  }
  ZcArray& operator=(ZcArray&& other) noexcept {
    if (this != &other) {
      delete[] mpArray;
      mpArray = other.mpArray;
      mPhysicalLen = other.mPhysicalLen;
      mLogicalLen = other.mLogicalLen;
      mGrowLen = other.mGrowLen;
      other.mpArray = nullptr;
      other.mPhysicalLen = other.mLogicalLen = 0;
    }
    return *this;
  }
  // Only the elements in use count; arrays with different physical lengths or growth steps can be
  // equal.
  bool operator==(const ZcArray& other) const {
    if (mLogicalLen != other.mLogicalLen) return false;
    for (int i = 0; i < mLogicalLen; ++i)
      if (!(mpArray[i] == other.mpArray[i])) return false;
    return true;
  }
  bool operator!=(const ZcArray& other) const { return !(*this == other); }

  // Element access. Indices are checked in debug builds, as the host does.
  T& operator[](int i) { assert(isValid(i)); return mpArray[i]; }
  const T& operator[](int i) const { assert(isValid(i)); return mpArray[i]; }
  T& at(int i) { assert(isValid(i)); return mpArray[i]; }
  const T& at(int i) const { assert(isValid(i)); return mpArray[i]; }
  ZcArray& setAt(int i, const T& value) { assert(isValid(i)); mpArray[i] = value; return *this; }
  ZcArray& setAll(const T& value) { for (int i = 0; i < mLogicalLen; ++i) mpArray[i] = value; return *this; }
  T& first() { assert(!isEmpty()); return mpArray[0]; }
  const T& first() const { assert(!isEmpty()); return mpArray[0]; }
  T& last() { assert(!isEmpty()); return mpArray[mLogicalLen - 1]; }
  const T& last() const { assert(!isEmpty()); return mpArray[mLogicalLen - 1]; }

  // Appends and returns the index of the new element.
  int append(const T& value) {
    insertAt(mLogicalLen, value);
    return mLogicalLen - 1;
  }
  ZcArray& append(const ZcArray& other) {
    const int n = other.mLogicalLen;
    if (n == 0) return *this;
    const int newLen = mLogicalLen + n;
    if (newLen > mPhysicalLen) {
      if (&other == this) {
        ZcArray copy(other);
        return append(copy);
      }
      growTo(newLen);
    }
    // The length is raised only after the loop, so appending an array to itself within the present
    // block reads the old n elements and writes behind them.
    for (int i = 0; i < n; ++i) mpArray[mLogicalLen + i] = other.mpArray[i];
    mLogicalLen = newLen;
    return *this;
  }
  ZcArray& insertAt(int index, const T& value) {
    assert(index >= 0 && index <= mLogicalLen);
    const T copy = value;  // value may live in this array
    if (mLogicalLen >= mPhysicalLen) growTo(mLogicalLen + 1);
    // Runs from the back so each element is moved before its slot is overwritten. With length 3
    // and index 1, slot 2 goes to 3, then 1 to 2, which frees slot 1.
    for (int i = mLogicalLen; i > index; --i) mpArray[i] = std::move(mpArray[i - 1]);
    mpArray[index] = copy;
    ++mLogicalLen;
    return *this;
  }
  // The vacated last slot is not destroyed; it stays a constructed object beyond the logical
  // length until it is reused or the block goes.
  ZcArray& removeAt(int index) {
    assert(isValid(index));
    for (int i = index; i < mLogicalLen - 1; ++i) mpArray[i] = std::move(mpArray[i + 1]);
    --mLogicalLen;
    return *this;
  }
  bool remove(const T& value, int start = 0) {
    int i = 0;
    if (!find(value, i, start)) return false;
    removeAt(i);
    return true;
  }
  ZcArray& removeFirst() { return removeAt(0); }
  ZcArray& removeLast() { assert(!isEmpty()); --mLogicalLen; return *this; }
  // Keeps the block and the old element objects, so whatever they own is held until they are
  // overwritten or the block is deleted.
  ZcArray& removeAll() { mLogicalLen = 0; return *this; }
  // Both ends are included: removing 1 to 2 from five elements gives n = 2, moves slots 3 and 4
  // down to 1 and 2, and leaves length 3.
  ZcArray& removeSubArray(int startIndex, int endIndex) {
    assert(isValid(startIndex) && startIndex <= endIndex && endIndex < mLogicalLen);
    const int n = endIndex - startIndex + 1;
    for (int i = startIndex; i + n < mLogicalLen; ++i) mpArray[i] = std::move(mpArray[i + n]);
    mLogicalLen -= n;
    return *this;
  }

  bool contains(const T& value, int start = 0) const { int i = 0; return find(value, i, start); }
  // Leaves foundAt untouched when nothing matches, so test the result first. A negative start
  // searches from 0.
  bool find(const T& value, int& foundAt, int start = 0) const {
    for (int i = std::max(start, 0); i < mLogicalLen; ++i)
      if (mpArray[i] == value) { foundAt = i; return true; }
    return false;
  }
  int find(const T& value) const { int i = -1; return find(value, i, 0) ? i : -1; }
  int findFrom(const T& value, int start) const { int i = -1; return find(value, i, start) ? i : -1; }

  int length() const { return mLogicalLen; }
  int logicalLength() const { return mLogicalLen; }
  bool isEmpty() const { return mLogicalLen == 0; }
  ZcArray& setLogicalLength(int n) {
    assert(n >= 0);
    if (n > mPhysicalLen) growTo(n);
    // Slots past the old length may still hold removed elements, so they are reset to T() before
    // they become visible.
    for (int i = mLogicalLen; i < n; ++i) mpArray[i] = T();
    mLogicalLen = n;
    return *this;
  }
  int physicalLength() const { return mPhysicalLen; }
  // Sets the exact allocation. An n below the logical length cuts off the tail, and 0 frees the
  // block. Any change of size invalidates pointers and references to elements.
  ZcArray& setPhysicalLength(int n) {
    assert(n >= 0);
    if (n == mPhysicalLen) return *this;
    // The new block is obtained before the old one is deleted, so a failed allocation leaves the
    // array as it was.
    T* fresh = n > 0 ? new T[n]() : nullptr;
    const int keep = std::min(mLogicalLen, n);
    if (fresh) R::reallocate(fresh, mpArray, keep);
    delete[] mpArray;
    mpArray = fresh;
    mPhysicalLen = n;
    mLogicalLen = keep;
    return *this;
  }
  int growLength() const { return mGrowLen; }
  ZcArray& setGrowLength(int n) { if (n > 0) mGrowLen = n; return *this; }

  ZcArray& reverse() { std::reverse(mpArray, mpArray + mLogicalLen); return *this; }
  ZcArray& swap(int i1, int i2) { assert(isValid(i1) && isValid(i2)); std::swap(mpArray[i1], mpArray[i2]); return *this; }
  bool isValid(int i) const { return i >= 0 && i < mLogicalLen; }

  // Null while nothing is allocated. The pointer, like begin() and end(), is good only until the
  // block is replaced.
  T* asArrayPtr() { return mpArray; }
  const T* asArrayPtr() const { return mpArray; }
  T* begin() { return mpArray; }
  T* end() { return mpArray + mLogicalLen; }
  const T* begin() const { return mpArray; }
  const T* end() const { return mpArray + mLogicalLen; }

private:
  // Call only when mpArray is null, because the pointer is overwritten without a delete. The block
  // is sized to the other's logical length, so its spare room is not copied.
  void copyFrom(const ZcArray& other) {
    if (other.mLogicalLen > 0) {
      mpArray = new T[other.mLogicalLen]();
      mPhysicalLen = other.mLogicalLen;
      for (int i = 0; i < other.mLogicalLen; ++i) mpArray[i] = other.mpArray[i];
    }
    mLogicalLen = other.mLogicalLen;
  }
  // Grows by the growth step, or by half the current size for large arrays,
  // and at least to the requested length.
  void growTo(int minLen) {
    // With the default step of 8 the sizes run 0, 8, 16, 24, and then 36, since half of 24 exceeds
    // the step.
    int n = mPhysicalLen + std::max(mGrowLen, mPhysicalLen / 2);
    if (n < minLen) n = minLen;
    setPhysicalLength(n);
  }

  // Null exactly when mPhysicalLen is 0. Slots from mLogicalLen up to mPhysicalLen are constructed
  // but not part of the contents, and mLogicalLen never exceeds mPhysicalLen.
  T* mpArray = nullptr;
  int mPhysicalLen = 0;
  int mLogicalLen = 0;
  int mGrowLen = 8;
};

using ZcArrayInt = ZcArray<int>;
