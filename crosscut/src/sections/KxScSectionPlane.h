// Geometry of cross sections in their own plane (x offset, y elevation):
// polylines as point lists in ascending offset (vertical steps allowed),
// the first crossing of a vertical line, and the cut and fill regions
// between two sections. Private to the sections area.
#pragma once

#include <ge/Point2d.h>

#include <vector>

namespace kxsc::plane {

using Points = std::vector<ZcGePoint2d>;

// Points closer than this are one point.
inline constexpr double kTol = 1e-10;

// The first point, in the polyline's order, where the vertical line at `x`
// meets it; false when it does not (always for a single point). `segment`
// gets the index of the segment met.
bool verticalHit(const Points& poly, double x, double& y, int* segment = nullptr);

// One region between two sections: its closed outline and its area.
struct Region {
  Points outline;
  double area = 0.0;
  bool fill = false;
};

// The regions between `a` (this section) and `b` (the other one) over their
// common offsets: fill where `a` lies above `b`, cut where below. False when
// the sections cannot be compared (empty, no common offsets). The two lists
// are used as working space (points are carried from one to the other).
// Without `outlines` the regions carry their area and kind only.
bool cutFill(Points& a, Points& b, std::vector<Region>& regions, bool outlines = true);

}  // namespace kxsc::plane
