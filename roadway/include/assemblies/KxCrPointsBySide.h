// Coded points split by the side of the alignment they lie on.
#pragma once

#include <rx/ZcArray.h>

class KxRsCorridorPoint;

namespace kxcr {

// Splits points by side, without emptying the lists: left (offset below
// 0) from the leftmost towards the alignment, a point equal in offset and
// elevation to one there left out; right from the rightmost towards the
// alignment, after the points of equal offset. The lists hold the given
// objects.
void sortPointsBySide(const ZcArray<KxRsCorridorPoint*>& points, ZcArray<KxRsCorridorPoint*>& left,
                      ZcArray<KxRsCorridorPoint*>& right);

}  // namespace kxcr
