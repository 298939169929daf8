// Border points, ray exits and walks through triangles, the contour of one
// triangle, and crossings of point-number chains.
#include <native/NativeTinTools.h>

#include "GradingSupport.h"

namespace {

using kxgrade::cross;
using kxgrade::Layout;
using kxgrade::P3;

// Accepts zero; a null, negative or too large count fails.
bool tinWalkToolsCountOk(const int* n) { return n && *n >= 0 && *n <= kxgrade::kMaxCount; }

// Point numbers start at 1. Without a z position in the layout the height is 0.
P3 tinWalkToolsPointOf(const double* p, const Layout& l, int number) {
  return {kxgrade::at(p, l, number - 1, l.ix), kxgrade::at(p, l, number - 1, l.iy),
          l.iz > 0 ? kxgrade::at(p, l, number - 1, l.iz) : 0.0};
}

// For routines that work in plan only: z position 0 stands for no height.
bool tinWalkToolsLayout2(int* vpp, int* ix, int* iy, Layout& l) {
  int zero = 0;
  return kxgrade::readLayout(vpp, ix, iy, &zero, l);
}

// Runs of a point-number list (entries <= 0 separate them); false for a number out of range.
bool readRuns(const int* list, int count, int np, std::vector<std::vector<int>>& runs) {
  std::vector<int> run;
  // The extra pass at i == count closes a last run that no separator follows. The list 3 5 0 0 7
  // gives the runs 3 5 and 7.
  for (int i = 0; i <= count; ++i) {
    if (i < count && list[i] > 0) {
      // Refusing the number here lets the callers look up points of the runs without testing
      // again. runs may already hold the earlier runs at this point.
      if (list[i] > np) return false;
      run.push_back(list[i]);
      continue;
    }
    // Leading or repeated separators add no empty run. A run of one point is kept although it has
    // no segment.
    if (!run.empty()) runs.push_back(run);
    run.clear();
  }
  return true;
}

// One crossing found by KX_JJ_SLI. run, seg and u together give its place along the first set and
// serve as the sort key.
struct Crossing {
  int run, seg;  // in the first set
  double u;      // along that segment
  P3 p;
  int number = 0;
};

// Proper or touching crossings of segment a-b with c-d; u on a-b, v on c-d.
bool segCross(const P3& a, const P3& b, const P3& c, const P3& d, double& u, double& v) {
  // Solves a + u r = c + v s. For (0,0)-(4,0) and (1,-1)-(1,3), den is 16 and both u and v are
  // 0.25.
  const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  const double den = cross(rx, ry, sx, sy);
  // Parallel segments give no crossing, even if they lie on top of each other. u and v are not set
  // then.
  if (den == 0) return false;
  u = cross(c.x - a.x, c.y - a.y, sx, sy) / den;
  v = cross(c.x - a.x, c.y - a.y, rx, ry) / den;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// Point buffer that reuses an end point within tol and appends new points.
struct TinWalkToolsPoints {
  // New points wait in added until flush(), so a caller that runs out of room leaves the buffer as
  // it was.
  double* buf;
  Layout l;
  int count, cap;
  std::vector<P3> added;
  int numberFor(const P3& p, int a, int b, int c, int d, double tol) {
    // The end points are tried in the order a to d, and the first within tol wins, not the
    // nearest. Distances are measured in plan; a reused point keeps its own position and height.
    for (int n : {a, b, c, d}) {
      const P3 q = tinWalkToolsPointOf(buf, l, n);
      if (std::hypot(q.x - p.x, q.y - p.y) <= tol) return n;
    }
    // Several segments crossing at one place share one number this way. New numbers follow the
    // existing points: with count 10 the second added point is 12.
    for (size_t i = 0; i < added.size(); ++i)
      if (std::hypot(added[i].x - p.x, added[i].y - p.y) <= tol) return count + static_cast<int>(i) + 1;
    added.push_back(p);
    return count + static_cast<int>(added.size());
  }
  bool flush() {
    // Tested before the first write, so a failure changes nothing in the buffer.
    if (count + static_cast<std::int64_t>(added.size()) > cap) return false;
    for (size_t i = 0; i < added.size(); ++i) {
      double* q = buf + (static_cast<std::int64_t>(count) + static_cast<std::int64_t>(i)) * l.vpp;
      // Values of the point other than its coordinates start at 0 instead of what the buffer held.
      std::fill(q, q + l.vpp, 0.0);
      q[l.ix - 1] = added[i].x;
      q[l.iy - 1] = added[i].y;
      if (l.iz > 0) q[l.iz - 1] = added[i].z;
    }
    // added isn't emptied, so flush() belongs at the end, once per buffer.
    count += static_cast<int>(added.size());
    return true;
  }
};

// Shared entry check of the chain routines. It also fills the layout, which has to be valid before
// the points can be read for the finite test.
bool coordsOk(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, Layout& l) {
  if (!coords || !kxgrade::readLayout(vpp, ix, iy, iz, l) || !tinWalkToolsCountOk(pointCount) || !tinWalkToolsCountOk(pointCap) ||
      *pointCount > *pointCap)
    return false;
  for (int i = 1; i <= *pointCount; ++i) {
    const P3 p = tinWalkToolsPointOf(coords, l, i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

}  // namespace

extern "C" {

// Lists the border rings of a triangulation. Each ring starts at its leftmost point, repeats that
// point at its end and is separated from the next by a 0, so the order doesn't depend on where the
// ring search began. Returns 1 for bad input and 3 when the list is too short.
int KX_J_LMPT(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
              int* triangleCount, int* list, int* count, int* capacity, int* onBorder) {
  Layout l;
  if (!points || !kxgrade::readLayout(vpp, ix, iy, iz, l) || !tinWalkToolsCountOk(pointCount) || !triangles || !links ||
      !tinWalkToolsCountOk(triangleCount) || !list || !count || !tinWalkToolsCountOk(capacity) || !onBorder)
    return 1;
  if (!kxgrade::validTriangles(triangles, links, *triangleCount, *pointCount)) return 1;
  const std::vector<int> rings = kxgrade::borderRings(triangles, links, *triangleCount);
  std::vector<std::vector<int>> runs;
  readRuns(rings.data(), static_cast<int>(rings.size()), *pointCount, runs);
  std::vector<int> out;
  for (auto run : runs) {
    // The repeated closing point has to go before the rotation, or it would end up in the middle
    // of the ring.
    if (run.size() >= 2 && run.front() == run.back()) run.pop_back();
    size_t best = 0;
    for (size_t k = 1; k < run.size(); ++k) {
      const P3 a = tinWalkToolsPointOf(points, l, run[k]), b = tinWalkToolsPointOf(points, l, run[best]);
      // Among points with equal x the one with the smallest y is the start.
      if (a.x < b.x || (a.x == b.x && a.y < b.y)) best = k;
    }
    // Rotating keeps the direction of the ring. With point 2 leftmost, 4 7 2 9 becomes 2 9 4 7 and
    // is closed with 2.
    std::rotate(run.begin(), run.begin() + static_cast<long>(best), run.end());
    if (!out.empty()) out.push_back(0);
    out.insert(out.end(), run.begin(), run.end());
    out.push_back(run.front());
  }
  // Closing points and separators need room too. The caller's arrays are written only after this
  // test.
  if (static_cast<int>(out.size()) > *capacity) return 3;
  std::copy(out.begin(), out.end(), list);
  *count = static_cast<int>(out.size());
  std::fill(onBorder, onBorder + *pointCount, 0);
  for (int v : out)
    if (v > 0) onBorder[v - 1] = 1;
  return 0;
}

// Finds where the ray from point 1 through point 2 leaves a triangle. Returns the edge 1 to 3, 0
// if the ray misses, or -1 for bad input. t is measured in lengths of the given direction, so 1 is
// point 2 itself.
int KX_J_G1OUT(double* x1, double* y1, double* x2, double* y2, double* tol, double* points, int* vpp, int* ix, int* iy,
               int* triangle, double* ox, double* oy, double* t) {
  Layout l;
  if (!x1 || !y1 || !x2 || !y2 || !tol || !points || !tinWalkToolsLayout2(vpp, ix, iy, l) || !triangle || !ox || !oy || !t)
    return -1;
  const double dx = *x2 - *x1, dy = *y2 - *y1;
  if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0) || !std::isfinite(*tol)) return -1;
  for (int k = 0; k < 3; ++k)
    if (triangle[k] < 1 || triangle[k] > kxgrade::kMaxCount) return -1;
  int edge = 0;
  double bestU = -HUGE_VAL;
  for (int k = 0; k < 3; ++k) {
    const P3 a = tinWalkToolsPointOf(points, l, triangle[k]), b = tinWalkToolsPointOf(points, l, triangle[(k + 1) % 3]);
    const double ex = b.x - a.x, ey = b.y - a.y, den = cross(dx, dy, ex, ey);
    // An edge parallel to the ray is skipped; the ray can still meet its ends through the other
    // two edges.
    if (den == 0) continue;
    // u runs along the ray and v along the edge. In the triangle (0,0), (4,0), (0,4) a ray from
    // (1,1) through (2,1) meets edge 2 with u = 2 and v = 0.25, at (3,1).
    const double u = cross(a.x - *x1, a.y - *y1, ex, ey) / den;
    const double v = cross(a.x - *x1, a.y - *y1, dx, dy) / den;
    // The tolerance applies to the parameters, not to a distance. It keeps a ray through a corner
    // from slipping between two edges through rounding.
    if (v < -std::fabs(*tol) || v > 1 + std::fabs(*tol) || u < -std::fabs(*tol)) continue;
    // The largest u is the way out; the way in has a smaller one. If two edges meet the ray
    // equally far at a corner, the first is kept.
    if (u > bestU) {
      bestU = u;
      edge = k + 1;
    }
  }
  if (edge == 0) return 0;
  *t = bestU;
  *ox = *x1 + bestU * dx;
  *oy = *y1 + bestU * dy;
  return edge;
}

// Walks from the start triangle towards a point, each time over the edge that the point lies
// farthest outside of. The triangles must be counter-clockwise. Returns 0 when the walk ends and 5
// when the step budget runs out, in which case number isn't set.
int KX_IX_TRD2(int* triangles, int* links, int* triangleCount, int* start, int* maxSteps, double* points, int* vpp,
               int* ix, int* iy, int* number, double* point, int* steps) {
  Layout l;
  if (!triangles || !links || !tinWalkToolsCountOk(triangleCount) || !start || !maxSteps || !points || !tinWalkToolsLayout2(vpp, ix, iy, l) ||
      !number || !point || !steps || !std::isfinite(point[0]) || !std::isfinite(point[1]))
    return 1;
  const int nt = *triangleCount;
  if (*start < 1 || *start > nt) return 1;
  // All entries are checked beforehand because the walk uses them as indexes.
  for (std::int64_t i = 0; i < 3LL * nt; ++i)
    if (triangles[i] < 1 || triangles[i] > kxgrade::kMaxCount || links[i] < 0 || links[i] > nt) return 1;
  const int budget = *maxSteps > 0 ? *maxSteps : 3 * nt + 3;
  int t = *start - 1;
  for (int step = 0; step <= budget; ++step) {
    *steps = step;
    int across = -1;
    // Starting at 0 means only edges with the point strictly on their right count, so a point on
    // an edge belongs to the current triangle. For (0,0), (4,0), (0,4) and the point (5,1) the
    // values are 4, -8 and 20, and the walk crosses the second edge.
    double worst = 0;
    for (int k = 0; k < 3; ++k) {
      const P3 a = tinWalkToolsPointOf(points, l, triangles[3 * t + k]), b = tinWalkToolsPointOf(points, l, triangles[3 * t + (k + 1) % 3]);
      const double s = cross(b.x - a.x, b.y - a.y, point[0] - a.x, point[1] - a.y);
      if (s < worst) {
        worst = s;
        across = k;
      }
    }
    if (across < 0) {
      *number = t + 1;
      return 0;
    }
    // Link k must be the neighbour over the edge from corner k to corner k + 1. A link of 0 is the
    // border: the walk ends there with number 0 and status 0.
    const int next = links[3 * t + across];
    if (next == 0) {
      *number = 0;
      return 0;
    }
    t = next - 1;
  }
  return 5;
}

// Cuts one triangle with a horizontal level. Slope and downhill direction are returned even when
// the level misses; the end points are written only when count is 2.
int KX_ISO_TR4(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
               double* z3, double* level, double* ax, double* ay, double* bx, double* by, double* gx, double* gy,
               double* slope, double* count) {
  double* const in[10] = {x1, y1, z1, x2, y2, z2, x3, y3, z3, level};
  double* const out[8] = {ax, ay, bx, by, gx, gy, slope, count};
  for (double* p : in)
    if (!p || !std::isfinite(*p)) return 1;
  for (double* p : out)
    if (!p) return 1;
  P3 v[3] = {{*x1, *y1, *z1}, {*x2, *y2, *z2}, {*x3, *y3, *z3}};
  double area2 = cross(v[1].x - v[0].x, v[1].y - v[0].y, v[2].x - v[0].x, v[2].y - v[0].y);
  if (area2 == 0) return 1;
  // The heights move with the vertices, so the plane stays the same and the divisor below becomes
  // positive.
  if (area2 < 0) std::swap(v[1], v[2]), area2 = -area2;
  // Gradient of the plane: z = z0 + gx (x - x0) + gy (y - y0).
  const double ux = v[1].x - v[0].x, uy = v[1].y - v[0].y, uz = v[1].z - v[0].z;
  const double wx = v[2].x - v[0].x, wy = v[2].y - v[0].y, wz = v[2].z - v[0].z;
  // For (0,0,0), (4,0,4), (0,4,0) the gradient is (1, 0). The returned direction is its unit
  // vector turned round, here (-1, 0), and 0, 0 for a level triangle.
  const double ggx = (uz * wy - wz * uy) / area2, ggy = (wz * ux - uz * wx) / area2;
  const double g = std::hypot(ggx, ggy);
  *slope = g;
  *gx = g > 0 ? -ggx / g : 0.0;
  *gy = g > 0 ? -ggy / g : 0.0;
  *count = 0;
  // A vertex on the level counts as above it, so a touching vertex adds no segment.
  std::vector<P3> hits;
  for (int k = 0; k < 3; ++k) {
    const P3& a = v[k];
    const P3& b = v[(k + 1) % 3];
    const bool aboveA = a.z >= *level, aboveB = b.z >= *level;
    // Ends on different sides have different heights, so the division below can't be by zero. An
    // edge lying on the level is returned for a triangle below it but not for one above it, so two
    // such neighbours give it once.
    if (aboveA == aboveB) continue;
    const double t = (*level - a.z) / (b.z - a.z);
    hits.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), *level});
  }
  // Both crossings at one vertex: the level only touches the triangle there.
  if (hits.size() != 2 || (hits[0].x == hits[1].x && hits[0].y == hits[1].y)) return 0;
  // Higher ground on the left of a -> b: the gradient points left of the direction.
  P3 a = hits[0], b = hits[1];
  // In the example above, level 2 crosses at (2,0) and (2,2). The cross product is -2, so the ends
  // are swapped and the segment runs from (2,2) to (2,0), with the higher ground on its left.
  if (cross(b.x - a.x, b.y - a.y, ggx, ggy) < 0) std::swap(a, b);
  *ax = a.x;
  *ay = a.y;
  *bx = b.x;
  *by = b.y;
  *count = 2;
  return 0;
}

// Finds the crossings of two sets of chains and returns their point numbers in the order met along
// the first set. Points that don't exist yet are appended to coords. On status 3 neither coords
// nor result has been changed.
int KX_JJ_SLI(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* list1,
              int* count1, int* list2, int* count2, int* result, int* resultCount, double* tol) {
  Layout l;
  if (!coordsOk(coords, vpp, ix, iy, iz, pointCount, pointCap, l) || !list1 || !tinWalkToolsCountOk(count1) || !list2 ||
      !tinWalkToolsCountOk(count2) || !result || !resultCount || !tol || !std::isfinite(*tol))
    return 1;
  std::vector<std::vector<int>> runs1, runs2;
  if (!readRuns(list1, *count1, *pointCount, runs1) || !readRuns(list2, *count2, *pointCount, runs2)) return 1;
  TinWalkToolsPoints pts{coords, l, *pointCount, *pointCap, {}};
  std::vector<Crossing> found;
  for (size_t r = 0; r < runs1.size(); ++r)
    for (size_t i = 0; i + 1 < runs1[r].size(); ++i) {
      const int na = runs1[r][i], nb = runs1[r][i + 1];
      const P3 a = tinWalkToolsPointOf(coords, l, na), b = tinWalkToolsPointOf(coords, l, nb);
      for (const auto& run2 : runs2)
        for (size_t j = 0; j + 1 < run2.size(); ++j) {
          double u, v;
          if (!segCross(a, b, tinWalkToolsPointOf(coords, l, run2[j]), tinWalkToolsPointOf(coords, l, run2[j + 1]), u, v)) continue;
          // The height is interpolated on the segment of the first set; that of the second set has
          // no influence.
          const P3 p{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
          Crossing c{static_cast<int>(r), static_cast<int>(i), u, p};
          c.number = pts.numberFor(p, na, nb, run2[j], run2[j + 1], std::fabs(*tol));
          found.push_back(c);
        }
    }
  // Crossings are found in the order of the second set, so they have to be sorted by chain,
  // segment and position.
  std::sort(found.begin(), found.end(), [](const Crossing& a, const Crossing& b) {
    return a.run != b.run ? a.run < b.run : (a.seg != b.seg ? a.seg < b.seg : a.u < b.u);
  });
  std::vector<int> out;
  // A crossing at an inner chain point is found on both segments that meet there, with u = 1 and u
  // = 0. After sorting the two are neighbours and one is dropped; a later return to the same point
  // is kept.
  for (const Crossing& c : found)
    if (out.empty() || out.back() != c.number) out.push_back(c.number);
  // The result list is limited by pointCap. Its length is tested first, because flush() already
  // writes to the buffer.
  if (static_cast<int>(out.size()) > *pointCap || !pts.flush()) return 3;
  std::copy(out.begin(), out.end(), result);
  *resultCount = static_cast<int>(out.size());
  *pointCount = pts.count;
  return 0;
}

// Inserts the crossings of a set of chains, with themselves and with each other, into the chains
// as points. The list is rewritten in place, so listCap must leave room for the added numbers.
int KX_JJ_SLJ(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* list, int* count,
              int* listCap, double* tol) {
  Layout l;
  if (!coordsOk(coords, vpp, ix, iy, iz, pointCount, pointCap, l) || !list || !tinWalkToolsCountOk(count) || !tinWalkToolsCountOk(listCap) ||
      *count > *listCap || !tol || !std::isfinite(*tol))
    return 1;
  std::vector<std::vector<int>> runs;
  if (!readRuns(list, *count, *pointCount, runs)) return 1;
  TinWalkToolsPoints pts{coords, l, *pointCount, *pointCap, {}};
  // Per segment (run, index): the crossing points with their parameters.
  std::vector<std::vector<std::vector<std::pair<double, int>>>> on(runs.size());
  // One slot per point rather than per segment. The slot of the last point stays empty and lets
  // the output loop treat all points alike.
  for (size_t r = 0; r < runs.size(); ++r) on[r].resize(runs[r].size());
  // Each pair of segments is visited once: later chains in full, and within the same chain from i
  // + 2 on, because neighbouring segments share a point.
  for (size_t r = 0; r < runs.size(); ++r)
    for (size_t i = 0; i + 1 < runs[r].size(); ++i)
      for (size_t s = r; s < runs.size(); ++s)
        for (size_t j = (s == r ? i + 2 : 0); j + 1 < runs[s].size(); ++j) {
          const int na = runs[r][i], nb = runs[r][i + 1], nc = runs[s][j], nd = runs[s][j + 1];
          if (na == nc || na == nd || nb == nc || nb == nd) continue;  // segments sharing a point
          const P3 a = tinWalkToolsPointOf(coords, l, na), b = tinWalkToolsPointOf(coords, l, nb);
          double u, v;
          if (!segCross(a, b, tinWalkToolsPointOf(coords, l, nc), tinWalkToolsPointOf(coords, l, nd), u, v)) continue;
          const P3 p{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
          const int number = pts.numberFor(p, na, nb, nc, nd, std::fabs(*tol));
          // Both segments get the point, each with its own parameter, so that both chains pass
          // through it afterwards.
          on[r][i].push_back({u, number});
          on[s][j].push_back({v, number});
        }
  std::vector<int> out;
  for (size_t r = 0; r < runs.size(); ++r) {
    // Chains are separated by a single 0, even if the input had several or began with one.
    if (!out.empty()) out.push_back(0);
    for (size_t i = 0; i < runs[r].size(); ++i) {
      out.push_back(runs[r][i]);
      auto& hits = on[r][i];
      // Sorts by the position along the segment. Crossings 8 at 0.7 and 9 at 0.3 between points 1
      // and 2 give 1 9 8 2.
      std::sort(hits.begin(), hits.end());
      // A crossing that reused an end point of this segment is already in the chain and must not
      // be inserted again.
      for (const auto& h : hits)
        if (h.second != out.back() && (i + 1 >= runs[r].size() || h.second != runs[r][i + 1])) out.push_back(h.second);
    }
  }
  if (static_cast<int>(out.size()) > *listCap || !pts.flush()) return 3;
  std::copy(out.begin(), out.end(), list);
  *count = static_cast<int>(out.size());
  *pointCount = pts.count;
  return 0;
}

}  // extern "C"

extern "C" {

// Contours one triangle at all multiples of the interval between its lowest and highest point, by
// calling KX_ISO_TR4 for each level. Levels are returned as multiples k, not as heights.
int KX_ISO_TR2(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
               double* z3, double* interval, int* capacity, double* segments, int* count, int* levels,
               int* indexEvery, int* indexFlags, int* lowest, int* highest, int* direction, int* touched) {
  if (!interval || !std::isfinite(*interval) || *interval <= 0 || !capacity || *capacity < 0 || !segments || !count ||
      !levels || !indexEvery || !indexFlags || !lowest || !highest || !direction || !touched || !z1 || !z2 || !z3)
    return 1;
  const double zlo = std::min({*z1, *z2, *z3}), zhi = std::max({*z1, *z2, *z3});
  if (!std::isfinite(zlo) || !std::isfinite(zhi)) return 1;
  // Heights from 101.2 to 104.9 with interval 2 give k = 51 to 52, that is levels 102 and 104. If
  // no multiple lies in between, klo is greater than khi, the loop doesn't run and lowest is
  // returned above highest.
  const double klo = std::ceil(zlo / *interval), khi = std::floor(zhi / *interval);
  // Bounds the work and keeps k within an int for the conversions below.
  if (khi - klo > 1e6 || std::fabs(klo) > 2e9 || std::fabs(khi) > 2e9) return 1;
  // Segments are collected first, so a capacity that is too small leaves the output arrays
  // unwritten.
  struct Seg {
    double v[4];
    int k;
  };
  std::vector<Seg> out;
  int touchedLevels = 0;
  // Each level is computed from k instead of adding the interval repeatedly, which would pile up
  // rounding errors.
  for (double k = klo; k <= khi; k += 1) {
    double level = k * *interval, o[8];
    const int status = KX_ISO_TR4(x1, y1, z1, x2, y2, z2, x3, y3, z3, &level, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5],
                                  &o[6], &o[7]);
    if (status != 0) return status;
    // The level touches the triangle without giving a segment, for example at its highest vertex.
    if (o[7] != 2) {
      ++touchedLevels;
      continue;
    }
    Seg s{{o[0], o[1], o[2], o[3]}, static_cast<int>(k)};
    // KX_ISO_TR4 puts the higher ground on the left; a nonzero direction reverses the segment and
    // puts it on the right.
    if (*direction) std::swap(s.v[0], s.v[2]), std::swap(s.v[1], s.v[3]);
    out.push_back(s);
  }
  if (static_cast<int>(out.size()) > *capacity) return 3;
  for (size_t i = 0; i < out.size(); ++i) {
    std::copy(out[i].v, out[i].v + 4, segments + 4 * i);
    levels[i] = out[i].k;
    // With indexEvery 5 the multiples 50 and -10 are flagged and 51 is not. 0 or less flags none.
    indexFlags[i] = *indexEvery > 0 && out[i].k % *indexEvery == 0 ? 1 : 0;
  }
  *count = static_cast<int>(out.size());
  *lowest = static_cast<int>(klo);
  *highest = static_cast<int>(khi);
  *touched = touchedLevels;
  return 0;
}

}  // extern "C"
