// Free names among the names of a list, folder or container: the name itself
// when it is free, else the name with a number in parentheses appended,
// "name (1)", "name (2)", ..., the first that is free. What counts as taken
// (letter case, which list) is the caller's predicate; the highest number
// tried is the caller's too, as each kind of list has its own.
#pragma once

#include <mfc/CString.h>

#include <limits>
#include <optional>

namespace kxbs {

// A highest number that no list reaches: the search ends at the first free
// name.
inline constexpr int kNoNameSuffixLimit = std::numeric_limits<int>::max();

// "name (n)".
inline CString numberedName(const CString& name, int n) {
  CString numbered;
  numbered.Format(L"%s (%d)", name.GetString(), n);
  return numbered;
}

// The first of "name (1)" ... "name (lastSuffix)" for which `taken` is false;
// none when all are taken.
template <class Taken>
std::optional<CString> firstFreeNumberedName(const CString& name, Taken taken, int lastSuffix) {
  for (int n = 1; n <= lastSuffix; ++n) {
    CString candidate = numberedName(name, n);
    if (!taken(candidate)) return candidate;
    if (n == lastSuffix) break;  // the limit may be the largest int
  }
  return std::nullopt;
}

// `name` when `taken(name)` is false, else the first free of "name (1)" ...
// "name (lastSuffix)"; "name (lastSuffix)" when all of them are taken.
template <class Taken>
CString uniqueName(const CString& name, Taken taken, int lastSuffix) {
  if (!taken(name)) return name;
  if (std::optional<CString> free = firstFreeNumberedName(name, taken, lastSuffix)) return *free;
  return numberedName(name, lastSuffix);
}

}  // namespace kxbs
