// Contours through triangulated surfaces: link records, the level index,
// triangle-by-triangle cuts and traced contour lines.
#include <native/NativeTriangulation.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// Builds neighbour links for a triangle list, orders points by height, and cuts contour lines from
// the surface either one triangle at a time or as connected lines. Tracing relies on the links:
// slot k of a triangle names the neighbour across the edge from corner k to the next corner, which
// is how KX_J_TS1 fills them and how traceLevel follows them. Point, triangle and link numbers in
// the caller's arrays are 1-based with 0 meaning none, while the loops count triangles from 0. The
// exported functions keep no state between calls and report failure through their return codes.
struct ContoursLayout {
  int vpp = 0, ix = 0, iy = 0, iz = 0;
};

// Offsets are 1-based positions within a point record of vpp doubles and must differ from each
// other. The function may already have filled l when it returns false, so l is usable only after
// true.
bool readLayout(const int* vpp, const int* ix, const int* iy, const int* iz, ContoursLayout& l) {
  if (!vpp || !ix || !iy || !iz) return false;
  l = {*vpp, *ix, *iy, *iz};
  if (l.vpp < 3 || l.vpp > 64) return false;
  if (l.ix < 1 || l.ix > l.vpp || l.iy < 1 || l.iy > l.vpp || l.iz < 1 || l.iz > l.vpp) return false;
  return l.ix != l.iy && l.ix != l.iz && l.iy != l.iz;
}

// A view that does not own the coordinates. With vpp 4 and iz 3, the height of point 2 is c[1 * 4
// + 3 - 1] = c[6]; the product is widened to 64 bits before it can overflow an int.
struct Pts {
  const double* c;
  ContoursLayout l;
  // num is 1-based.
  double x(int num) const { return c[static_cast<std::int64_t>(num - 1) * l.vpp + l.ix - 1]; }
  double y(int num) const { return c[static_cast<std::int64_t>(num - 1) * l.vpp + l.iy - 1]; }
  double z(int num) const { return c[static_cast<std::int64_t>(num - 1) * l.vpp + l.iz - 1]; }
};

// Gives both directions of an edge the same key: (7, 3) and (3, 7) both put 3 in the upper half
// and 7 in the lower.
std::uint64_t edgeKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// The contour tracer of ISO_2SD / ISO_2SU.
int traceLevel(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol, int* triangles,
               int* links, int* triangleCount, double* records, int* capacity, bool checkLinks) {
  // Results: -1 for unusable arguments, -2 for a one-sided link, -3 when records is full,
  // otherwise the number of records written, which is 0 if the level cuts nothing.
  ContoursLayout l;
  if (!readLayout(vpp, ix, iy, iz, l) || !points || !level || !triangles || !links || !triangleCount || !records ||
      !capacity)
    return -1;
  const int nt = *triangleCount, cap = *capacity;
  if (nt < 0 || cap < 0 || !std::isfinite(*level)) return -1;
  const double lv = *level, eps = (tol && std::isfinite(*tol) && *tol > 0) ? *tol : 0.0;
  for (int i = 0; i < 3 * nt; ++i) {
    if (triangles[i] < 1) return -1;
    if (links[i] < 0 || links[i] > nt) return -1;
  }
  // A link passes if any slot of the neighbour points back; whether both slots describe the same
  // edge is left to follow.
  if (checkLinks) {
    for (int t = 0; t < nt; ++t)
      for (int k = 0; k < 3; ++k) {
        const int u = links[3 * t + k];
        if (u == 0) continue;
        bool back = false;
        for (int j = 0; j < 3; ++j) back = back || links[3 * (u - 1) + j] == t + 1;
        if (!back) return -2;
      }
  }
  const Pts p{points, l};
  auto above = [&](int num) { return p.z(num) >= lv - eps; };
  // Per triangle: the down-crossing edge (from an upper vertex to a lower one, counter-clockwise) is
  // where the contour enters, the up-crossing edge where it leaves; higher ground stays on the left.
  std::vector<int> entry(static_cast<size_t>(nt), -1), exitEdge(static_cast<size_t>(nt), -1);
  for (int t = 0; t < nt; ++t) {
    const int* v = &triangles[3 * t];
    for (int k = 0; k < 3; ++k) {
      const bool a = above(v[k]), b = above(v[(k + 1) % 3]);
      if (a && !b) entry[t] = k;
      if (!a && b) exitEdge[t] = k;
    }
  }
  auto crossing = [&](int t, int k, double& x, double& y) {
    int a = triangles[3 * t + k], b = triangles[3 * t + (k + 1) % 3];
    if (a > b) std::swap(a, b);  // the same point from both sides of the edge
    const double za = p.z(a), zb = p.z(b);
    double w = (zb != za) ? (lv - za) / (zb - za) : 0.5;
    // A NaN height counts as below the level and makes w NaN, which clamp would pass through, so
    // the midpoint is used.
    if (!std::isfinite(w)) w = 0.5;
    // The tolerance lets a corner slightly below the level count as above. At level 10 with eps
    // 0.1, ends of 9.95 and 8 give a w of about -0.026, and clamping puts the point on the first
    // end instead of off the edge.
    w = std::clamp(w, 0.0, 1.0);
    x = p.x(a) + w * (p.x(b) - p.x(a));
    y = p.y(a) + w * (p.y(b) - p.y(a));
  };
  // The triangle the contour goes on to from t, -1 when it ends there.
  auto follow = [&](int t) {
    // Needs a triangle that the level cuts, since exitEdge[t] is used as an index without a test.
    const int u = links[3 * t + exitEdge[t]] - 1;
    if (u < 0 || entry[u] < 0) return -1;
    const int a = triangles[3 * t + exitEdge[t]], b = triangles[3 * t + (exitEdge[t] + 1) % 3];
    const int c = triangles[3 * u + entry[u]], d = triangles[3 * u + (entry[u] + 1) % 3];
    // Neighbours with the same orientation run along their shared edge in opposite directions, so
    // the exit edge must equal the entry edge reversed. Otherwise the contour ends here.
    return (a == d && b == c) ? u : -1;
  };
  std::vector<int> previous(static_cast<size_t>(nt), -1);
  for (int t = 0; t < nt; ++t)
    if (entry[t] >= 0) {
      const int u = follow(t);
      if (u >= 0) previous[u] = t;
    }
  std::vector<char> done(static_cast<size_t>(nt), 0);
  int written = 0;
  // Capacity counts pairs of doubles, so records must hold 2 * cap values.
  auto put = [&](double a, double b) {
    if (written >= cap) return false;
    records[2 * written] = a;
    records[2 * written + 1] = b;
    ++written;
    return true;
  };
  // Writes a header pair, then the points; the header's second value stays 0 until the count is
  // known. An open line through 3 triangles takes 5 records: the header, 3 entry points and the
  // last exit. A closed loop through 3 takes 4, as its first point is not repeated.
  auto emit = [&](int start, bool closed) {
    const int header = written;
    if (!put(closed ? -999998.0 : -999997.0, 0.0)) return false;
    int count = 0, t = start, last = start;
    double x, y;
    while (t >= 0 && !done[t]) {
      done[t] = 1;
      crossing(t, entry[t], x, y);
      if (!put(x, y)) return false;
      ++count;
      last = t;
      t = follow(t);
    }
    if (!closed) {
      crossing(last, exitEdge[last], x, y);
      if (!put(x, y)) return false;
      ++count;
    }
    records[2 * header + 1] = count;
    return true;
  };
  // Open contours first (they start where nothing leads in), then the closed loops.
  for (int t = 0; t < nt; ++t)
    if (entry[t] >= 0 && previous[t] < 0 && !done[t])
      if (!emit(t, false)) return -3;
  // Whatever is still unvisited has a predecessor throughout, so it lies on a loop and any of its
  // triangles can start it. Running this pass first would begin open lines midway and mark them
  // closed.
  for (int t = 0; t < nt; ++t)
    if (entry[t] >= 0 && !done[t])
      if (!emit(t, true)) return -3;
  return written;
}

}  // namespace

extern "C" {

int KX_J_TS1(int* triangles, int* triangleCount, int* pointCount, int* links, int* /*work*/, int* capacity) {
  if (!triangles || !triangleCount || !pointCount || !links || !capacity) return 1;
  const int nt = *triangleCount, np = *pointCount;
  if (nt < 0 || np < 0) return 1;
  if (nt > *capacity) return 3;
  for (int i = 0; i < 3 * nt; ++i)
    if (triangles[i] < 1 || triangles[i] > np) return 1;
  std::unordered_map<std::uint64_t, int> firstSide;
  firstSide.reserve(static_cast<size_t>(nt) * 2);
  std::fill(links, links + 3 * static_cast<std::int64_t>(nt), 0);
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      const std::uint64_t key = edgeKey(triangles[3 * t + k], triangles[3 * t + (k + 1) % 3]);
      // The map value is the slot 3 * t + k of the edge's first use, from which other / 3 + 1
      // recovers the triangle number: slot 5 belongs to triangle 2.
      auto [it, fresh] = firstSide.emplace(key, 3 * t + k);
      if (fresh) continue;
      const int other = it->second;
      if (other < 0) continue;  // a third triangle on one edge: left unlinked
      if (links[other] == 0 && links[3 * t + k] == 0) {
        links[other] = t + 1;
        links[3 * t + k] = other / 3 + 1;
      }
      // Marks the edge as used up; the first two triangles keep their link when a third shares the
      // edge.
      it->second = -1;
    }
  return 0;
}

int KX_ISO_TRZ(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
               double* z3, double* interval, int* segmentCount, double* segments, int* capacity) {
  const double* in[] = {x1, y1, z1, x2, y2, z2, x3, y3, z3, interval};
  for (const double* v : in)
    if (!v || !std::isfinite(*v)) return 1;
  if (!segmentCount || !segments || !capacity || *capacity < 0 || !(*interval > 0)) return 1;
  const double xs[3] = {*x1, *x2, *x3}, ys[3] = {*y1, *y2, *y3}, zs[3] = {*z1, *z2, *z3};
  const double zmin = std::min({zs[0], zs[1], zs[2]}), zmax = std::max({zs[0], zs[1], zs[2]});
  const double h = *interval;
  // Levels are whole multiples of the interval: heights 3 to 11 with interval 5 give k = 1 and 2,
  // hence levels 5 and 10.
  const double firstK = std::ceil(zmin / h), lastK = std::floor(zmax / h);
  if (lastK - firstK > 1e7) return 3;
  int count = 0;
  for (double k = firstK; k <= lastK; k += 1.0) {
    // Multiplying rather than adding up h gives triangles with the same interval identical levels,
    // whatever their first k.
    const double lv = k * h;
    double pts[2][2];
    int found = 0;
    for (int e = 0; e < 3 && found < 2; ++e) {
      const int a = e, b = (e + 1) % 3;
      // A corner exactly at the level counts as above, so a level meets either no edges or two. An
      // edge lying on the level is therefore drawn by a triangle below it but not by one above it,
      // and a flat triangle draws nothing.
      if ((zs[a] >= lv) == (zs[b] >= lv)) continue;
      const double w = (lv - zs[a]) / (zs[b] - zs[a]);
      pts[found][0] = xs[a] + w * (xs[b] - xs[a]);
      pts[found][1] = ys[a] + w * (ys[b] - ys[a]);
      ++found;
    }
    if (found < 2) continue;
    if (pts[0][0] == pts[1][0] && pts[0][1] == pts[1][1]) continue;  // the level only touches a vertex
    // On this return segmentCount is left unset, although earlier segments are already in the
    // buffer.
    if (count >= *capacity) return 3;
    double* s = segments + 6 * static_cast<std::int64_t>(count);
    s[0] = pts[0][0];
    s[1] = pts[0][1];
    s[2] = lv;
    s[3] = pts[1][0];
    s[4] = pts[1][1];
    s[5] = lv;
    ++count;
  }
  *segmentCount = count;
  return 0;
}

int KX_JI_NDX(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, signed char* flags, int* index1,
              int* capacity, int* index2, double* info) {
  ContoursLayout l;
  if (!readLayout(vpp, ix, iy, iz, l) || !points || !pointCount || !flags || !index1 || !capacity || !index2 || !info)
    return 1;
  const int n = *pointCount;
  if (n < 0) return 1;
  if (n > *capacity) return 3;
  const Pts p{points, l};
  std::vector<int> order;
  double minZ = 0, maxZ = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 1; i <= n; ++i) {
    const bool ok = std::isfinite(p.x(i)) && std::isfinite(p.y(i)) && std::isfinite(p.z(i));
    // Non-finite points are flagged and kept out of order, because a NaN would break the
    // comparison the sort depends on.
    flags[i - 1] = ok ? 0 : 1;
    if (!ok) continue;
    if (order.empty()) {
      minZ = maxZ = p.z(i);
      minX = maxX = p.x(i);
      minY = maxY = p.y(i);
    }
    minZ = std::min(minZ, p.z(i));
    maxZ = std::max(maxZ, p.z(i));
    minX = std::min(minX, p.x(i));
    maxX = std::max(maxX, p.x(i));
    minY = std::min(minY, p.y(i));
    maxY = std::max(maxY, p.y(i));
    order.push_back(i);
  }
  // Also reached for zero points. The flags are written by now, but the index arrays and info are
  // untouched.
  if (order.empty()) return 4;
  // Points of equal height keep ascending point numbers.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return p.z(a) < p.z(b); });
  std::fill(index1, index1 + n, 0);
  std::fill(index2, index2 + n, 0);
  for (size_t r = 0; r < order.size(); ++r) {
    index1[r] = order[r];
    // index2 is the inverse of index1. Heights 5, 1, 3 give index1 = 2, 3, 1 and index2 = 3, 1, 2;
    // a flagged point keeps rank 0, and the unused tail of index1 stays 0.
    index2[order[r] - 1] = static_cast<int>(r) + 1;
  }
  // The caller must provide 20 doubles; the slots not assigned below stay zero.
  std::fill(info, info + 20, 0.0);
  info[0] = minZ;
  info[1] = maxZ;
  info[2] = minX;
  info[3] = minY;
  info[4] = maxX;
  info[5] = maxY;
  info[6] = static_cast<double>(order.size());
  // Levels are compared with the heights to a few units of the last place of the data.
  const double magnitude = std::max({std::fabs(minZ), std::fabs(maxZ), 1.0});
  // Scales with the largest absolute height but never drops below 1e-12: heights up to 2500 give
  // 2.5e-9.
  info[9] = magnitude * 1e-12;
  return 0;
}

int KX_ISO_2SD(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol, int* triangles,
               int* links, int* triangleCount, double* records, int* capacity) {
  // Requires links to be mutual, so this entry point can return -2.
  return traceLevel(points, vpp, ix, iy, iz, level, tol, triangles, links, triangleCount, records, capacity, true);
}

int KX_ISO_2SU(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol, int* triangles,
               int* links, int* triangleCount, double* records, int* capacity) {
  // Skips the mutual-link test; link ranges are still checked, and a link whose edges do not match
  // simply ends the line.
  return traceLevel(points, vpp, ix, iy, iz, level, tol, triangles, links, triangleCount, records, capacity, false);
}

}  // extern "C"
