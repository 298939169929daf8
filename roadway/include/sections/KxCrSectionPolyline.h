// Queries on section polylines: 2D polylines whose fit points are (offset,
// elevation), offsets ascending.
#pragma once

#include <rx/ZcArray.h>

class ZcGePoint2d;
class ZcGePolyline2d;
class ZcGeVector2d;

namespace kxcr {

// The elevation at an offset; 1e20 outside the fit points, with fewer
// than two, or on a vertical segment.
double getPolyElevationAt(const ZcGePolyline2d& section, double offset);
// The crossing of the ray nearest its start; 1 when there is one (the
// output is untouched otherwise).
int getIntersPointPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start, const ZcGeVector2d& direction,
                          ZcGePoint2d& crossing);
// The nearest crossing along from→to (written whenever there is one); 1
// when it lies between the two points.
int getIntersPointPolyLineSeg(const ZcGePolyline2d& section, const ZcGePoint2d& from, const ZcGePoint2d& to,
                              ZcGePoint2d& crossing);
// Every segment's crossing with the ray, in segment order (a crossing at
// a shared vertex once per segment); 1 when there is any.
int getIntersPointsPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start, const ZcGeVector2d& direction,
                           ZcArray<ZcGePoint2d>& crossings);

}  // namespace kxcr
