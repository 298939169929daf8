/*
 * Finds where a section polyline, taken as straight segments between its fit points, is met by a
 * vertical, a ray or a bounded segment. The queries scan the points from first to last and keep no
 * state between calls. The bounded query is the nearest-hit ray query with a check that the hit
 * lies within the segment.
 */
#include "KxCrSectionPolyline.h"

#include <appearance/KxStNoValue.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Polyline2d.h>
#include <ge/Vector2d.h>

namespace kxcr {

double getPolyElevationAt(const ZcGePolyline2d& section, double offset) {
  const int n = section.numFitPoints();
  if (n < 2 || offset < section.fitPointAt(0).x || offset > section.fitPointAt(n - 1).x) return KxSt::kNoValueAbove;
  // Looks for the first point at or past the offset, which needs x to grow along the section. For
  // (0,10), (10,12), (20,8) and offset 15, i stops at 2 and the segment from (10,12) to (20,8)
  // gives 10.
  int i = 1;
  while (i < n - 1 && section.fitPointAt(i).x < offset) ++i;
  const ZcGeLineSeg2d segment(section.fitPointAt(i - 1), section.fitPointAt(i));
  const ZcGeLine2d vertical(ZcGePoint2d(offset, 0.0), ZcGePoint2d(offset, 1.0));
  ZcGePoint2d crossing;
  return segment.intersectWith(vertical, crossing) ? crossing.y : KxSt::kNoValueAbove;
}

int getIntersPointPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start, const ZcGeVector2d& direction,
                          ZcGePoint2d& crossing) {
  const ZcGeRay2d ray(start, direction);
  bool found = false;
  ZcGePoint2d best;
  for (int i = 1; i < section.numFitPoints(); ++i) {
    const ZcGeLineSeg2d segment(section.fitPointAt(i - 1), section.fitPointAt(i));
    ZcGePoint2d at;
    if (!segment.intersectWith(ray, at)) continue;
    if (!found || start.distanceTo(at) < start.distanceTo(best)) best = at;
    found = true;
  }
  if (found) crossing = best;
  return found ? 1 : 0;
}

int getIntersPointPolyLineSeg(const ZcGePolyline2d& section, const ZcGePoint2d& from, const ZcGePoint2d& to,
                              ZcGePoint2d& crossing) {
  if (!getIntersPointPolyRay(section, from, to - from, crossing)) return 0;
  // The crossing is written even when the answer is 0: from (0,0) to (0,5) with the nearest hit at
  // (0,8), it holds (0,8).
  return ZcGeLineSeg2d(from, to).isOn(crossing) ? 1 : 0;
}

int getIntersPointsPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start, const ZcGeVector2d& direction,
                           ZcArray<ZcGePoint2d>& crossings) {
  crossings.setLogicalLength(0);
  const ZcGeRay2d ray(start, direction);
  for (int i = 1; i < section.numFitPoints(); ++i) {
    const ZcGeLineSeg2d segment(section.fitPointAt(i - 1), section.fitPointAt(i));
    ZcGePoint2d at;
    // Hits come in section order, not by distance, and a ray through an inner vertex can give that
    // point twice.
    if (segment.intersectWith(ray, at)) crossings.append(at);
  }
  return crossings.isEmpty() ? 0 : 1;
}

}  // namespace kxcr
