// Point-set routines: search, coincident points, perpendicular feet, path
// ordering and centre of mass.
#include <native/NativePointSet.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <numeric>
#include <vector>

namespace {


// Offsets are 1-based within a point of vpp values; iz = 0 means there is no z.
struct PointSetLayout {
  int vpp = 0, ix = 0, iy = 0, iz = 0;
};

// The values are copied to out before they are checked, so out is meaningful only when the result
// is true. A null iz is read as no z.
bool pointSetRoutinesReadLayout(const int* vpp, const int* ix, const int* iy, const int* iz, PointSetLayout& out) {
  if (!vpp || !ix || !iy) return false;
  out = {*vpp, *ix, *iy, iz ? *iz : 0};
  if (out.vpp < 2 || out.vpp > 64) return false;
  if (out.ix < 1 || out.ix > out.vpp || out.iy < 1 || out.iy > out.vpp || out.ix == out.iy) return false;
  return out.iz >= 0 && out.iz <= out.vpp;
}

// Indices here are 0-based while the routines exchange 1-based point numbers, hence the `number -
// 1` at the calls. The product is formed in 64 bits so that large buffers do not overflow int.
struct PointSetRoutinesPoints {
  const double* c;
  PointSetLayout l;
  double x(int i) const { return c[static_cast<std::int64_t>(i) * l.vpp + l.ix - 1]; }
  double y(int i) const { return c[static_cast<std::int64_t>(i) * l.vpp + l.iy - 1]; }
  double z(int i) const { return l.iz > 0 ? c[static_cast<std::int64_t>(i) * l.vpp + l.iz - 1] : 0.0; }
  bool finite(int i) const { return std::isfinite(x(i)) && std::isfinite(y(i)); }
  // Sort key: non-finite coordinates sort last.
  double keyX(int i) const { return std::isfinite(x(i)) ? x(i) : std::numeric_limits<double>::infinity(); }
  double keyY(int i) const { return std::isfinite(y(i)) ? y(i) : std::numeric_limits<double>::infinity(); }
};

// The result is finite and never negative; 0 demands exact coincidence.
double tolOf(const double* tol) { return tol && std::isfinite(*tol) ? std::fabs(*tol) : 0.0; }

struct V2 {
  double x, y;
};
V2 sub(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
bool finite(V2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// Angle to turn counter-clockwise from a to b, brought from atan2's range into one that starts at
// 0: from (1, 0) to (0, -1) atan2 gives -pi/2, which becomes 3 pi/2.
double ccw(V2 a, V2 b) {
  double t = std::atan2(cross(a, b), dot(a, b));
  if (t < 0.0) t += 2.0 * std::numbers::pi;
  return t;
}

// Projects p onto the line and accepts the foot only between the ends. Returns 1 with the outputs
// set, 0 when the foot falls beyond an end, -1 for a segment without usable length; the outputs
// are untouched unless it returns 1. For s = (0, 0), e = (10, 0), p = (3, 4) the foot is (3, 0)
// and the distance -4, as p lies to the left.
int segmentFoot(V2 s, V2 e, V2 p, double* fx, double* fy, double* distance) {
  const V2 d = sub(e, s);
  const double len2 = dot(d, d);
  // Written as a negation so that NaN is refused as well; the second test catches a squared length
  // that overflowed.
  if (!(len2 > 0.0) || !std::isfinite(len2)) return -1;
  double t = dot(sub(p, s), d) / len2;
  const double slack = 1e-12;
  // The slack is a fraction of the segment's length and absorbs rounding at the ends; the clamp
  // below then puts such a foot exactly on the end.
  if (!(t >= -slack && t <= 1.0 + slack)) return 0;
  t = std::clamp(t, 0.0, 1.0);
  const V2 f{s.x + t * d.x, s.y + t * d.y};
  *fx = f.x;
  *fy = f.y;
  // Signed: positive when the point lies to the right of the direction s -> e.
  const double away = std::hypot(p.x - f.x, p.y - f.y);
  *distance = cross(d, sub(p, s)) > 0.0 ? -away : away;
  return 1;
}

}  // namespace

extern "C" {

// Leaves the coordinates in place and fills work, which needs room for n entries, with the point
// numbers in order of x, then y. KX_JJ_XSHT searches by this order.
int KX_MM_XSHT(double* coords, int* vpp, int* ix, int* iy, int* iz, int* n, double* tol, int* work) {
  PointSetLayout l;
  if (!coords || !n || *n < 0 || !work || !pointSetRoutinesReadLayout(vpp, ix, iy, iz, l)) return 1;
  const PointSetRoutinesPoints pts{coords, l};
  std::iota(work, work + *n, 1);
  // Infinite keys replace NaN because std::sort needs a consistent ordering, which NaN comparisons
  // would break. The final tie on the number makes the order of coincident points definite.
  std::sort(work, work + *n, [&](int a, int b) {
    const double ax = pts.keyX(a - 1), bx = pts.keyX(b - 1);
    if (ax != bx) return ax < bx;
    const double ay = pts.keyY(a - 1), by = pts.keyY(b - 1);
    if (ay != by) return ay < by;
    return a < b;
  });
  return 0;
}

// Finds the lowest-numbered point within tol of (x, y), or 0 when there is none. work must be in
// ascending x for the same coordinates, as KX_MM_XSHT leaves it; only the range of its entries is
// checked, not their order.
int KX_JJ_XSHT(double* coords, int* vpp, int* ix, int* iy, int* iz, int* n, double* tol, double* tol2, int* work,
               double* x, double* y, double* z) {
  PointSetLayout l;
  if (!coords || !n || *n < 0 || !work || !x || !y || !pointSetRoutinesReadLayout(vpp, ix, iy, iz, l)) return -1;
  const PointSetRoutinesPoints pts{coords, l};
  const int count = *n;
  for (int i = 0; i < count; ++i)
    if (work[i] < 1 || work[i] > count) return -1;
  if (!std::isfinite(*x) || !std::isfinite(*y)) return 0;
  const double t = tolOf(tol), tz = tolOf(tol2);
  // A tol2 of 0 switches the z test off; it does not ask for equal z.
  const bool checkZ = l.iz > 0 && tz > 0.0 && z && std::isfinite(*z);
  // First entry whose x is not below x - t.
  const int* first = std::lower_bound(work, work + count, *x - t,
                                      [&](int number, double value) { return pts.keyX(number - 1) < value; });
  int best = 0;
  // The keys ascend, so the scan can stop at the first x beyond the window.
  for (const int* it = first; it != work + count && pts.keyX(*it - 1) <= *x + t; ++it) {
    const int i = *it - 1;
    // The window is a band in x, so the true distance still has to be tested: with tolerance 1, a
    // point off by 0.9 in both directions lies in the band but 1.27 away.
    if (std::hypot(pts.x(i) - *x, pts.y(i) - *y) > t) continue;
    if (checkZ && !(std::fabs(pts.z(i) - *z) <= tz)) continue;
    // Entries come in order of x, not of number, so the whole window is scanned before the lowest
    // number is known.
    if (best == 0 || *it < best) best = *it;
  }
  return best;
}

// Marks each point that coincides with an earlier unmarked one by -9 and stores the lowest such
// point's number in work, 0 for the rest. Returns how many were marked.
int KX_II_DENT(double* coords, int* vpp, int* ix, int* iy, int* n, double* tol, signed char* marks, int* work) {
  PointSetLayout l;
  if (!coords || !n || *n < 0 || !marks || !work || !pointSetRoutinesReadLayout(vpp, ix, iy, nullptr, l)) return -1;
  const PointSetRoutinesPoints pts{coords, l};
  const double t = tolOf(tol);
  std::multimap<double, int> kept;  // x -> index of a point left unmarked
  int marked = 0;
  for (int i = 0; i < *n; ++i) {
    marks[i] = 0;
    work[i] = 0;
    // Non-finite points are neither marked nor offered as partners; a NaN key would also upset the
    // map's order.
    if (!pts.finite(i)) continue;
    const double px = pts.x(i), py = pts.y(i);
    for (auto it = kept.lower_bound(px - t); it != kept.end() && it->first <= px + t; ++it) {
      const int j = it->second;
      if (std::hypot(pts.x(j) - px, pts.y(j) - py) <= t && (work[i] == 0 || j + 1 < work[i])) work[i] = j + 1;
    }
    if (work[i] != 0) {
      marks[i] = -9;
      ++marked;
    } else {
      // Only unmarked points enter the map, so work never refers to a marked point and coincidence
      // does not chain: with tolerance 1 and x = 0, 0.8, 1.6 the second is marked, while the
      // third, 1.6 from the first, is kept.
      kept.emplace(px, i);
    }
  }
  return marked;
}

int KX_J_CLNT(double* coords, int* vpp, int* n, int* value, signed char* marks) {
  if (!coords || !vpp || *vpp < 1 || *vpp > 64 || !n || *n < 0 || !value || !marks) return -1;
  // Only the low byte counts, so -9 and 247 both select the marks set by KX_II_DENT.
  const signed char v = static_cast<signed char>(*value & 0xFF);
  const int w = *vpp;
  int out = 0;
  for (int i = 0; i < *n; ++i) {
    if (marks[i] == v) continue;
    // Until the first removal source and target are the same place, and nothing needs moving.
    // Afterwards the target lies before the source, so copying forwards is correct, and the mark
    // moves along with its point.
    if (out != i) {
      std::copy(coords + static_cast<std::int64_t>(i) * w, coords + static_cast<std::int64_t>(i + 1) * w,
                coords + static_cast<std::int64_t>(out) * w);
      marks[out] = marks[i];
    }
    ++out;
  }
  // Has to be computed before *n is overwritten. Values behind the new count are left as they
  // were.
  const int removed = *n - out;
  *n = out;
  return removed;
}

// The arc's centre lies on the chord's perpendicular bisector at
// (1 - b^2) / (4 b) times the chord length to the left of the chord
// (b = tan(sweep / 4)); its radius is chord (1 + b^2) / (4 |b|).
int KX_JCL_F46(double* sx, double* sy, double* ex, double* ey, double* bulge, double* px, double* py, double* fx,
               double* fy, double* distance) {
  // Returns 1 with the foot and distance set, 0 when no foot lies on the arc, 2 when the point is
  // at the centre, and -1 for unusable input.
  if (!sx || !sy || !ex || !ey || !bulge || !px || !py || !fx || !fy || !distance) return -1;
  const V2 s{*sx, *sy}, e{*ex, *ey}, p{*px, *py};
  const double b = *bulge;
  if (!finite(s) || !finite(e) || !finite(p) || !std::isfinite(b)) return -1;
  // A nearly flat arc is treated as its chord, since k and r below divide by b and would grow
  // without bound.
  if (std::fabs(b) < 1e-12) return segmentFoot(s, e, p, fx, fy, distance);
  const V2 chord = sub(e, s);
  const double len = std::hypot(chord.x, chord.y);
  if (!(len > 0.0)) return -1;
  const double k = (1.0 - b * b) / (4.0 * b);
  const V2 c{(s.x + e.x) / 2.0 - chord.y * k, (s.y + e.y) / 2.0 + chord.x * k};
  const double r = len * (1.0 + b * b) / (4.0 * std::fabs(b));
  const double sweep = 4.0 * std::atan(std::fabs(b));
  const V2 rel = sub(p, c);
  const double dp = std::hypot(rel.x, rel.y);
  // From the centre all points of the arc are equally far away and there is no direction to
  // project along.
  if (!(dp > 1e-14 * std::max(1.0, r))) return 2;
  const V2 u{rel.x / dp, rel.y / dp};
  const double slack = 1e-12;
  // The line through the centre and the point meets the circle twice; the near side is tried
  // first, then the opposite one. For the arc from (1, 0) to (-1, 0) with b = 1 the centre is (0,
  // 0) and r = 1: the point (0, 3) gets foot (0, 1) and distance 2, while (0, -3) gets the same
  // foot from the far side and distance -3 - 1 = -4.
  for (double side : {1.0, -1.0}) {
    const V2 f{c.x + side * r * u.x, c.y + side * r * u.y};
    // Angle from the start to the foot, in the arc's sense.
    const double ang = b > 0.0 ? ccw(sub(s, c), sub(f, c)) : ccw(sub(f, c), sub(s, c));
    // A foot at the start may come out just below a full turn through rounding, so the upper end
    // of the range is accepted too.
    const bool on = ang <= sweep + slack || ang >= 2.0 * std::numbers::pi - slack;
    if (!on || !finite(f)) continue;
    *fx = f.x;
    *fy = f.y;
    // Signed along the outward normal at the foot (side * u): outward is the
    // right of travel on a counter-clockwise arc, the left on a clockwise one.
    *distance = (b > 0.0 ? 1.0 : -1.0) * (side * dp - r);
    return 1;
  }
  return 0;
}

// Straight counterpart of KX_JCL_F46, with segmentFoot's results 1, 0 and -1 passed on.
int KX_JCL_F47(double* sx, double* sy, double* ex, double* ey, double* px, double* py, double* fx, double* fy,
               double* distance) {
  if (!sx || !sy || !ex || !ey || !px || !py || !fx || !fy || !distance) return -1;
  const V2 s{*sx, *sy}, e{*ex, *ey}, p{*px, *py};
  if (!finite(s) || !finite(e) || !finite(p)) return -1;
  return segmentFoot(s, e, p, fx, fy, distance);
}

// Orders points by always going on to the nearest one left, which takes time quadratic in their
// number. Each record is three doubles: x, y and, on return, the path length from the start. From
// (0, 0) with tolerance 0, the points (5, 0) and (2, 0) come back as (2, 0) with 2 and (5, 0) with
// 5.
int KX_NJ_SRTL(double* records, int* codes, int* n, double* startX, double* startY, double* tol) {
  if (!records || !codes || !n || *n < 0 || !startX || !startY) return 1;
  const V2 start{*startX, *startY};
  if (!finite(start)) return 1;
  const double t = tolOf(tol);
  struct Rec {
    double x, y;
    int code;
  };
  std::vector<Rec> left;
  for (int i = 0; i < *n; ++i) {
    const Rec r{records[3 * i], records[3 * i + 1], codes[i]};
    // Records with a negative code or non-finite coordinates are left out of the result.
    if (r.code >= 0 && std::isfinite(r.x) && std::isfinite(r.y)) left.push_back(r);
  }
  std::vector<Rec> path;
  std::vector<double> along;
  V2 at = start;
  double run = 0.0;
  std::vector<bool> taken(left.size(), false);
  for (size_t step = 0; step < left.size(); ++step) {
    size_t best = left.size();
    double bestD = 0.0;
    for (size_t i = 0; i < left.size(); ++i) {
      if (taken[i]) continue;
      const double d = std::hypot(left[i].x - at.x, left[i].y - at.y);
      // The strict comparison lets the earlier record win among equally near ones.
      if (best == left.size() || d < bestD) {
        best = i;
        bestD = d;
      }
    }
    taken[best] = true;
    // A merged point adds no length and does not move the current position, so later distances
    // still count from the point kept. The first point is exempt, even if it coincides with the
    // start.
    if (!path.empty() && bestD <= t) continue;  // merged into the point before it
    run += bestD;
    path.push_back(left[best]);
    along.push_back(run);
    at = {left[best].x, left[best].y};
  }
  // The path is never longer than the input, so it fits over the old records.
  for (size_t i = 0; i < path.size(); ++i) {
    records[3 * i] = path[i].x;
    records[3 * i + 1] = path[i].y;
    records[3 * i + 2] = along[i];
    codes[i] = path[i].code;
  }
  *n = static_cast<int>(path.size());
  return 0;
}

// Takes tightly packed x, y pairs. Returns 0 for the centre of the enclosed area, 1 for the
// fallback without area, -1 for invalid input.
int KX_MM_CMS(double* coords, int* count, double* cx, double* cy) {
  if (!coords || !count || *count < 1 || !cx || !cy) return -1;
  const int n = *count;
  for (int i = 0; i < 2 * n; ++i)
    if (!std::isfinite(coords[i])) return -1;
  // Relative to the first point, for precision far from the origin.
  const V2 o{coords[0], coords[1]};
  // The remainder wraps the index, so the last edge leads back to the first point.
  auto at = [&](int i) { return V2{coords[2 * (i % n)] - o.x, coords[2 * (i % n) + 1] - o.y}; };
  double a2 = 0.0, sx = 0.0, sy = 0.0, extent = 0.0;
  for (int i = 0; i < n; ++i) {
    const V2 p = at(i), q = at(i + 1);
    const double w = cross(p, q);
    a2 += w;
    sx += (p.x + q.x) * w;
    sy += (p.y + q.y) * w;
    extent = std::max(extent, std::hypot(p.x, p.y));
  }
  // The threshold scales with the squared extent, so it does not depend on units. a2 is twice the
  // signed area, and its sign cancels in the quotient, so either direction of travel works. For
  // (0, 0), (3, 0), (0, 3): a2 = 9, sx = 27, cx = 27 / 27 = 1.
  if (std::fabs(a2) > 1e-12 * extent * extent && extent > 0.0) {
    *cx = o.x + sx / (3.0 * a2);
    *cy = o.y + sy / (3.0 * a2);
    return 0;
  }
  // No area: the centre of the boundary's length, or the point itself.
  double len = 0.0, lx = 0.0, ly = 0.0;
  // Edge midpoints are weighted by edge length, the closing edge included; two points are thus
  // counted both ways and give their midpoint.
  for (int i = 0; i < n; ++i) {
    const V2 p = at(i), q = at(i + 1);
    const double l = std::hypot(q.x - p.x, q.y - p.y);
    len += l;
    lx += l * (p.x + q.x) / 2.0;
    ly += l * (p.y + q.y) / 2.0;
  }
  *cx = o.x + (len > 0.0 ? lx / len : 0.0);
  *cy = o.y + (len > 0.0 ? ly / len : 0.0);
  return 1;
}

}  // extern "C"
