/*
 * Splits points by the sign of their offset into two lists, each kept sorted from the outermost
 * point inwards while inserting: offsets -3, 2, -7, 5, 0 give left -7, -3 and right 5, 2, 0.
 */
#include "KxCrPointsBySide.h"

#include "KxRsCorridorElements.h"

namespace kxcr {

void sortPointsBySide(const ZcArray<KxRsCorridorPoint*>& points, ZcArray<KxRsCorridorPoint*>& left,
                      ZcArray<KxRsCorridorPoint*>& right) {
  for (KxRsCorridorPoint* p : points) {
    const double offset = p->offset();
    if (offset < 0.0) {
      int at = 0;
      while (at < left.length() && left[at]->offset() < offset) ++at;
      if (at < left.length() && left[at]->offset() == offset && left[at]->elevation() == p->elevation()) continue;
      left.insertAt(at, p);
    } else {
      int at = 0;
      while (at < right.length() && right[at]->offset() >= offset) ++at;
      right.insertAt(at, p);
    }
  }
}

}  // namespace kxcr
