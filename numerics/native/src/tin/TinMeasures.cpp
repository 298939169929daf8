// Cut and fill volumes of a surface against a level or a sloping plane; a
// profile with its station offset and height range.
#include <native/NativeGrading.h>
#include <native/NativeTinMeasures.h>

#include "ClipCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace kxn::clip;

namespace {

// A corner in plan with its height above or below the reference level or plane, not its elevation.
// Both cut and fill routines build two sets per triangle, one with h and one with -h, so
// positiveIntegral serves for the cut and for the fill.
struct HPoint {
  V2 p;
  double h;
};

// Integral of max(h, 0) over a triangle on which h is linear: the part where
// h >= 0 is cut off (a triangle or a quadrilateral) and, h being linear, each
// triangle of its fan contributes its area times the mean h of its corners.
double positiveIntegral(const HPoint (&t)[3]) {
  // With corner heights 3, -1, -1 on a triangle of area 8, the polygon is the first corner and two
  // crossings. Its area is 0.75 * 0.75 * 8 = 4.5 and its mean height 1, so the result is 4.5.
  std::vector<HPoint> poly;
  for (int i = 0; i < 3; ++i) {
    const HPoint& a = t[i];
    const HPoint& b = t[(i + 1) % 3];
    if (a.h >= 0.0) poly.push_back(a);
    if ((a.h >= 0.0) != (b.h >= 0.0)) {
      // The signs differ here, so the divisor cannot be zero and s stays within 0 and 1. Heights 3
      // and -1 give s = 0.75, three quarters of the way from a to b.
      const double s = a.h / (a.h - b.h);
      poly.push_back({a.p + s * (b.p - a.p), 0.0});
    }
  }
  double v = 0.0;
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    // A triangle cut by a straight line stays convex, so the fan from poly[0] covers it without
    // overlap, and the absolute value makes the winding irrelevant.
    const double area = 0.5 * std::fabs(cross(poly[i].p - poly[0].p, poly[i + 1].p - poly[0].p));
    v += area * (poly[0].h + poly[i].h + poly[i + 1].h) / 3.0;
  }
  return v;
}

}  // namespace

// Volumes against a level: cut above it, fill below it, both as positive numbers, so cut minus
// fill is the net volume. With no triangles, or with all of them skipped, the results are zero and
// the status is still kOk.
int KX_J_ADTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
              signed char* marks, double* level, int* triangleCount, int* skipMark, int* counted, int* crossing,
              double* cut, double* fill, double* planArea) {
  ClipLayout lay;
  if (!points || !pointCount || *pointCount < 0 || !triangles || !level || !std::isfinite(*level) ||
      !triangleCount || *triangleCount < 0 || !skipMark || !counted || !crossing || !cut || !fill || !planArea ||
      !readLayout(vpp, ix, iy, iz, lay) || lay.iz <= 0)
    return kInvalid;
  const PointBuffer pts(points, lay, *pointCount, *pointCount);
  const int n = *triangleCount;
  // Numbers are checked for the whole list, skipped triangles included, before anything is
  // measured. A bad one therefore leaves the outputs untouched.
  for (std::int64_t k = 0; k < 3LL * n; ++k)
    if (!pts.valid(triangles[k])) return kBadNumber;
  double up = 0.0, down = 0.0, area = 0.0;
  int used = 0, cutThrough = 0;
  for (int t = 0; t < n; ++t) {
    // Without marks no triangle is skipped. A skipped one adds nothing to the counts, the volumes
    // or the plan area.
    if (marks && marks[t] == *skipMark) continue;
    HPoint above[3], below[3];
    bool anyAbove = false, anyBelow = false;
    for (int k = 0; k < 3; ++k) {
      const int number = triangles[3 * t + k];
      const double h = pts.z(number) - *level;
      above[k] = {pts.xy(number), h};
      below[k] = {pts.xy(number), -h};
      // The comparisons are strict, so a triangle that only touches the level with a corner or an
      // edge is not counted as crossing it.
      anyAbove = anyAbove || h > 0.0;
      anyBelow = anyBelow || h < 0.0;
    }
    ++used;
    if (anyAbove && anyBelow) ++cutThrough;
    up += positiveIntegral(above);
    down += positiveIntegral(below);
    area += 0.5 * std::fabs(cross(above[1].p - above[0].p, above[2].p - above[0].p));
  }
  *counted = used;
  *crossing = cutThrough;
  *cut = up;
  *fill = down;
  *planArea = area;
  return kOk;
}

int KX_J_ADTR2(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, double* plane,
               int* triangleCount, int* first, int* last, int* counted, int* crossing, int* above, int* below,
               int* largest, double* cut, double* fill, double* planArea, double* surfaceArea) {
  ClipLayout lay;
  if (!points || !pointCount || *pointCount < 0 || !triangles || !plane || !triangleCount || *triangleCount < 0 ||
      !first || !last || !counted || !crossing || !above || !below || !largest || !cut || !fill || !planArea ||
      !surfaceArea || !readLayout(vpp, ix, iy, iz, lay) || lay.iz <= 0)
    return kInvalid;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(plane[k])) return kInvalid;
  // Only the pair 0, 0 selects the whole list; 0 with another number is refused. For an empty list
  // the pair becomes 1, 0 and the loops below do not run.
  int lo = *first, hi = *last;
  if (lo == 0 && hi == 0) {
    lo = 1;
    hi = *triangleCount;
  } else if (lo < 1 || hi < lo || hi > *triangleCount) {
    return kInvalid;
  }
  const PointBuffer pts(points, lay, *pointCount, *pointCount);
  // Triangle numbers are 1-based, so first 3 and last 4 check entries 6 to 11. Triangles outside
  // the range may hold bad numbers without failing the call.
  for (std::int64_t k = 3LL * (lo - 1); k < 3LL * hi; ++k)
    if (!pts.valid(triangles[k])) return kBadNumber;
  double up = 0.0, down = 0.0, area = 0.0, area3 = 0.0, best = 0.0;
  int used = 0, through = 0, wholeAbove = 0, wholeBelow = 0, bestTriangle = 0;
  for (int t = lo; t <= hi; ++t) {
    HPoint pos[3], neg[3];
    double xyz[3][3];
    bool anyAbove = false, anyBelow = false;
    for (int k = 0; k < 3; ++k) {
      const int number = triangles[3 * (t - 1) + k];
      const V2 p = pts.xy(number);
      // The plane is z = plane[0] + plane[1] * x + plane[2] * y. With 10, 0.5, 0 a point at x = 4,
      // z = 13 has h = 1.
      const double h = pts.z(number) - (plane[0] + plane[1] * p.x + plane[2] * p.y);
      pos[k] = {p, h};
      neg[k] = {p, -h};
      xyz[k][0] = p.x;
      xyz[k][1] = p.y;
      xyz[k][2] = pts.z(number);
      anyAbove = anyAbove || h > 0.0;
      anyBelow = anyBelow || h < 0.0;
    }
    ++used;
    // Each measured triangle falls in exactly one of the three classes. One lying wholly in the
    // plane has neither flag set and counts as above.
    if (anyAbove && anyBelow)
      ++through;
    else if (!anyBelow)
      ++wholeAbove;
    else
      ++wholeBelow;
    const double c = positiveIntegral(pos);
    // The strict test keeps the earliest triangle on a tie, and leaves 0 when no triangle has any
    // cut. The number refers to the full list, not to the range.
    if (c > best) {
      best = c;
      bestTriangle = t;
    }
    up += c;
    down += positiveIntegral(neg);
    area += 0.5 * std::fabs(cross(pos[1].p - pos[0].p, pos[2].p - pos[0].p));
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = xyz[1][k] - xyz[0][k];
      v[k] = xyz[2][k] - xyz[0][k];
    }
    // Half the length of the cross product, taken from elevations rather than from h. Edges (4, 0,
    // 3) and (0, 2, 0) give (-6, 0, 8), hence 5 against a plan area of 4.
    area3 += 0.5 * std::sqrt(std::pow(u[1] * v[2] - u[2] * v[1], 2) + std::pow(u[2] * v[0] - u[0] * v[2], 2) +
                             std::pow(u[0] * v[1] - u[1] * v[0], 2));
  }
  *counted = used;
  *crossing = through;
  *above = wholeAbove;
  *below = wholeBelow;
  *largest = bestTriangle;
  *cut = up;
  *fill = down;
  *planArea = area;
  *surfaceArea = area3;
  return kOk;
}

// KX_JV_PRFM fills the records and flags; this routine then shifts the stations in place and
// gathers the run count and height range from what was written.
int KX_JV_PRFC(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* triangles,
               int* links, int* triangleCount, int* boundary, int* boundaryCount, double* polyline,
               int* polylineCount, int* closed, double* records, int* recordCap, double* startStation,
               signed char* flags, int* recordCount, int* runCount, double* minZ, double* maxZ) {
  if (!startStation || !std::isfinite(*startStation) || !runCount || !minZ || !maxZ || !recordCount) return kInvalid;
  int unused1 = 0, unused2 = 0;
  const int st = KX_JV_PRFM(triangles, links, triangleCount, points, vpp, ix, iy, iz, pointCount, pointCap, boundary,
                            boundaryCount, &unused1, &unused2, polyline, polylineCount, closed, flags, recordCount,
                            recordCap, records);
  // A full buffer is not a failure here: the records that fitted are still finished below, and
  // kFull is handed back at the end.
  if (st != kOk && st != kFull) return st;
  // The count is held to the buffer's capacity, so a count of 120 with room for 100 treats 100
  // records. A null capacity treats none.
  const int n = std::clamp(*recordCount, 0, recordCap ? std::max(*recordCap, 0) : 0);
  if (n > 0 && (!records || !flags)) return kInvalid;
  int runs = 0;
  double lo = 0.0, hi = 0.0;
  for (int r = 0; r < n; ++r) {
    double* rec = records + 4LL * r;
    rec[0] += *startStation;
    if (flags[r] == 0) ++runs;
    // The first record seeds both limits, otherwise the initial 0 would enter the range. With no
    // records both stay 0.
    lo = r == 0 ? rec[3] : std::min(lo, rec[3]);
    hi = r == 0 ? rec[3] : std::max(hi, rec[3]);
  }
  *runCount = runs;
  *minZ = lo;
  *maxZ = hi;
  return st;
}
