// What the framework's collection classes share: the iteration position
// type, element comparison and the CObject forward declaration.
#pragma once

#include <mfc/WinTypes.h>

#include <cstddef>

class CObject;

// An opaque iteration position of a list or map; null means "none".
struct __POSITION {};
typedef __POSITION* POSITION;

// The position a map answers before its first element.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<INT_PTR>(-1)))

// Element equality used by CList::Find and CMap's key lookup; specialise it
// for element types without operator==.
template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}
