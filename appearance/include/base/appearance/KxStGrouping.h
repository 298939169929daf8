// Dividing a set of numbers into groups: the group boundaries, ascending,
// from the smallest value to the largest.
//
// Methods: 0 equal intervals between the smallest and the largest value
// (n + 1 boundaries); 1 equal numbers of values per group (a boundary at
// every k-th sorted value, k = N / n, at least 1, the last at the largest
// value); 2 intervals spread about the mean by the square root of their
// number, clipped to the range of the values. Any other method gives no
// boundaries. Fewer than one group gives the smallest value alone.
#pragma once

#include <rx/ZcArray.h>

// The fifth letter of the name is the Cyrillic capital Es (U+0421): callers
// outside the system import it by this exact name.
void kxstСreateGroups(const ZcArray<double>& values, ZcArray<double>& bounds, int method, int groups);
