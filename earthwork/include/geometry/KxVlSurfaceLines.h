// Lines across a cross section and the regions between two of them.
// A line is a list of (offset, elevation) points ordered by increasing
// offset; a region is a closed ring (its last point repeats its first).
// The operations work on temporary lightweight polylines of the host and
// use its intersection, splitting and curve queries.
#pragma once

#include <appearance/KxStNoValue.h>
#include <ge/GeArrays.h>

class ZcDbPolyline;

namespace kxvl {

using LineList = ZcArray<ZcGePoint2dArray>;

// What elevationAt answers where a line has no elevation.
constexpr double kNoElevation = KxSt::kNoValueAbove;

// Joins two lines. Lines that do not overlap in offset are appended to
// result apart (0), or as one line when the second starts where the first
// ends (1 when they share that point, 0 with a vertical step between the two
// ends). Overlapping lines give one line (1): the upper (upper != 0) or the
// lower envelope over the common range, each line alone outside it; the
// regions between them over the common range go to below (where the first
// line lies below the second) or above (where it lies above), either list
// may be null.
int joinSurfacePolyline(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second, LineList& result,
                        int upper, LineList* below, LineList* above);

// Cuts a polyline at an offset into two new polylines owned by the caller;
// a part that does not exist is an empty polyline.
void trimPolyAt(ZcDbPolyline* polyline, double x, ZcDbPolyline*& left, ZcDbPolyline*& right);

// The elevation of the polyline at an offset (the first crossing the host
// reports), or kNoElevation.
double elevationAt(ZcDbPolyline* polyline, double x);

}  // namespace kxvl
