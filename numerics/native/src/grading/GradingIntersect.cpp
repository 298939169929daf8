// Intersections of triangulated surfaces with each other and with
// polylines.
#include <native/NativeGrading.h>

#include <map>
#include <set>

#include "GradingSupport.h"

namespace {

using kxgrade::Layout;
using kxgrade::Mesh;
using kxgrade::P3;

P3 sub(const P3& a, const P3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 crossP(const P3& a, const P3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(const P3& a, const P3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 lerp(const P3& a, const P3& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }

// The piece of triangle t cut by the plane (n, o): false when it does not reach the plane or lies in it.
bool cutByPlane(const P3 t[3], const P3& n, const P3& o, P3& s0, P3& s1) {
  // d holds signed distances from the plane, scaled by the length of n, since n is not normalised.
  // Values within rounding error, which grows with the vertex's distance from o, are set to
  // exactly 0 so that the sign tests below see the vertex as lying on the plane.
  double d[3];
  const double scale = std::sqrt(dot(n, n));
  for (int k = 0; k < 3; ++k) {
    d[k] = dot(n, sub(t[k], o));
    if (std::fabs(d[k]) <= 1e-12 * scale * (1.0 + std::sqrt(dot(sub(t[k], o), sub(t[k], o))))) d[k] = 0;
  }
  if ((d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0)) return false;
  if (d[0] == 0 && d[1] == 0 && d[2] == 0) return false;
  std::vector<P3> hits;
  // An edge counts as crossed only when its ends lie strictly on opposite sides, so a vertex on
  // the plane is recorded once, as a vertex. With d = 1, -1, -3 the first edge is cut at 1/2 and
  // the third at 3/4, giving two hits.
  for (int k = 0; k < 3; ++k) {
    const int m = (k + 1) % 3;
    if (d[k] == 0) hits.push_back(t[k]);
    if ((d[k] < 0 && d[m] > 0) || (d[k] > 0 && d[m] < 0)) hits.push_back(lerp(t[k], t[m], d[k] / (d[k] - d[m])));
  }
  if (hits.empty()) return false;
  // A triangle that touches the plane with a single vertex has one hit, so s0 and s1 coincide and
  // the piece has no length.
  s0 = hits.front();
  s1 = hits.back();
  return true;
}

// The segment two triangles share; false when they do not meet along a piece of line.
bool triTri(const P3 a[3], const P3 b[3], P3& p, P3& q) {
  const P3 na = crossP(sub(a[1], a[0]), sub(a[2], a[0]));
  const P3 nb = crossP(sub(b[1], b[0]), sub(b[2], b[0]));
  // A zero normal means a triangle without area, which defines no plane to cut with.
  if (dot(na, na) == 0 || dot(nb, nb) == 0) return false;
  P3 a0, a1, b0, b1;
  // Each triangle is cut by the other one's plane. Both pieces then lie on the line the two planes
  // share, which reduces the rest to comparing two intervals on that line.
  if (!cutByPlane(a, nb, b[0], a0, a1) || !cutByPlane(b, na, a[0], b0, b1)) return false;
  const P3 dir = crossP(na, nb);
  // Parallel planes share no single line, so coplanar overlaps are not reported either.
  if (dot(dir, dir) == 0) return false;
  // Positions along the shared line are dot products with dir. They are not distances, but they
  // order the points and their ratios are right.
  double ta0 = dot(dir, a0), ta1 = dot(dir, a1), tb0 = dot(dir, b0), tb1 = dot(dir, b1);
  // The end points of a must be swapped along with their parameters because p and q are
  // interpolated between them. For b only the interval matters.
  if (ta0 > ta1) {
    std::swap(ta0, ta1);
    std::swap(a0, a1);
  }
  if (tb0 > tb1) std::swap(tb0, tb1);
  // The shared segment is the overlap of the two intervals. With a on 2..10 and b on 4..12 it is
  // 4..10, so p lies at 1/4 of a's piece and q at its end. Triangles that touch in a single point
  // have hi equal to lo and are refused.
  const double lo = std::max(ta0, tb0), hi = std::min(ta1, tb1);
  if (!(hi > lo) || ta1 <= ta0) return false;
  p = lerp(a0, a1, (lo - ta0) / (ta1 - ta0));
  q = lerp(a0, a1, (hi - ta0) / (ta1 - ta0));
  return true;
}

// Copies a caller's buffers into a Mesh. Triangle corners arrive as 1-based point numbers and are
// stored 0-based; a number outside 1..np or a coordinate that is not finite makes the whole read
// fail. index() comes last, when points and triangles are in place.
bool readMesh(const double* pts, const Layout& l, int np, const int* tris, int nt, Mesh& m) {
  m.pts.resize(static_cast<size_t>(np));
  for (int i = 0; i < np; ++i) {
    m.pts[i] = {kxgrade::at(pts, l, i, l.ix), kxgrade::at(pts, l, i, l.iy), kxgrade::at(pts, l, i, l.iz)};
    if (!std::isfinite(m.pts[i].x) || !std::isfinite(m.pts[i].y) || !std::isfinite(m.pts[i].z)) return false;
  }
  m.tris.resize(static_cast<size_t>(nt));
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      const int v = tris[3 * t + k];
      if (v < 1 || v > np) return false;
      m.tris[t][k] = v - 1;
    }
  m.index();
  return true;
}

// Joins points closer than tol; ids in order of first appearance.
class PointPool {
public:
  // A tolerance of 0 or less is replaced by 1e-9, because cell() divides by it.
  explicit PointPool(double tol) : mTol(tol > 0 ? tol : 1e-9) {}
  // Returns the number of the first stored point found within tolerance, or stores p under a new
  // number. Cells are as wide as the tolerance, so a match in plan is at most one cell away: with
  // 0.1, x = 0.09 and x = 0.11 fall in cells 0 and 1 though they are 0.02 apart. Height is not
  // part of the key and is compared separately.
  int id(const P3& p) {
    const long long cx = cell(p.x), cy = cell(p.y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        auto it = mGrid.find({cx + dx, cy + dy});
        if (it == mGrid.end()) continue;
        for (int i : it->second) {
          const P3& o = pts[i];
          if (std::hypot(o.x - p.x, o.y - p.y) <= mTol && std::fabs(o.z - p.z) <= mTol) return i;
        }
      }
    pts.push_back(p);
    mGrid[{cx, cy}].push_back(static_cast<int>(pts.size()) - 1);
    return static_cast<int>(pts.size()) - 1;
  }
  std::vector<P3> pts;

private:
  // The clamp keeps the value inside the range of long long, with room for the neighbour offsets
  // of one cell.
  long long cell(double v) const { return static_cast<long long>(std::floor(std::clamp(v / mTol, -4e18, 4e18))); }
  double mTol;
  std::map<std::pair<long long, long long>, std::vector<int>> mGrid;
};

// Chains of an undirected edge set: open chains from the nodes that are not of degree 2 first,
// then the closed ones (repeating their first node).
std::vector<std::vector<int>> chains(const std::set<std::pair<int, int>>& edges, int nodes) {
  std::vector<std::vector<std::pair<int, int>>> adj(static_cast<size_t>(nodes));  // (other, edge id)
  int id = 0;
  for (const auto& e : edges) {
    adj[e.first].push_back({e.second, id});
    adj[e.second].push_back({e.first, id});
    ++id;
  }
  // Edges are marked as used, not nodes, so a junction can belong to several chains while each
  // edge goes into just one.
  std::vector<char> used(static_cast<size_t>(id), 0);
  std::vector<std::vector<int>> out;
  // Follows unused edges from start and stops at a dead end, at a node whose degree is not 2, or
  // on coming back to start. In the last case the chain ends with its first node again.
  auto walk = [&](int start) {
    std::vector<int> c{start};
    int v = start;
    for (;;) {
      bool moved = false;
      for (const auto& [w, e] : adj[v])
        if (!used[e]) {
          used[e] = 1;
          c.push_back(w);
          v = w;
          moved = true;
          break;
        }
      if (!moved || (adj[v].size() != 2 && v != start)) break;
      if (v == start) break;
    }
    out.push_back(c);
  };
  // The first pass starts at ends and junctions and takes one chain per unused edge there. What
  // remains for the second pass are rings whose nodes all have degree 2, so any node can start
  // them: edges 0-1, 0-2 and 1-2 give 0, 1, 2, 0.
  for (int pass = 0; pass < 2; ++pass)
    for (int v = 0; v < nodes; ++v) {
      if (pass == 0 && adj[v].size() == 2) continue;
      for (size_t k = 0; k < adj[v].size(); ++k)
        if (!used[adj[v][k].second]) walk(v);
    }
  return out;
}

}  // namespace

extern "C" {

// Appends the points of the intersection lines to the first surface's buffer and writes their
// numbers to list, with a 0 between chains. Returns 1 for unusable arguments and 3 when a buffer
// is too small; in both cases the caller's buffers and counts are left as they were.
int KX_J_CRTR4(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* pointCap1,
               int* triangles1, int* triangleCount1, double* points2, int* vpp2, int* ix2, int* iy2, int* iz2,
               int* triangles2, int* triangleCount2, int* list, int* listCount, int* listCap, int*, double* tol) {
  Layout l1, l2;
  if (!kxgrade::readLayout(vpp1, ix1, iy1, iz1, l1) || !kxgrade::readLayout(vpp2, ix2, iy2, iz2, l2) || !points1 ||
      !pointCount1 || !pointCap1 || !triangles1 || !triangleCount1 || !points2 || !triangles2 || !triangleCount2 ||
      !list || !listCount || !listCap || !tol || l1.iz == 0 || l2.iz == 0)
    return 1;
  const int np1 = *pointCount1, nt1 = *triangleCount1, nt2 = *triangleCount2;
  if (np1 < 0 || np1 > *pointCap1 || nt1 < 0 || nt2 < 0 || nt1 > kxgrade::kMaxCount || nt2 > kxgrade::kMaxCount ||
      *listCap < 0 || !std::isfinite(*tol))
    return 1;
  // No point count comes with the second surface: its extent is the highest number its triangles use.
  int np2 = 0;
  for (std::int64_t i = 0; i < 3LL * nt2; ++i) {
    if (triangles2[i] < 1 || triangles2[i] > kxgrade::kMaxCount) return 1;
    np2 = std::max(np2, triangles2[i]);
  }
  Mesh m1, m2;
  if (!readMesh(points1, l1, np1, triangles1, nt1, m1) || !readMesh(points2, l2, np2, triangles2, nt2, m2)) return 1;

  PointPool pool(*tol);
  std::set<std::pair<int, int>> edges;
  std::vector<int> cand;
  for (int t = 0; t < nt1; ++t) {
    const P3 a[3] = {m1.pts[m1.tris[t][0]], m1.pts[m1.tris[t][1]], m1.pts[m1.tris[t][2]]};
    const double x0 = std::min({a[0].x, a[1].x, a[2].x}), x1 = std::max({a[0].x, a[1].x, a[2].x});
    const double y0 = std::min({a[0].y, a[1].y, a[2].y}), y1 = std::max({a[0].y, a[1].y, a[2].y});
    // The plan box of the first triangle selects which triangles of the second surface get the
    // exact test.
    m2.candidates(x0, y0, x1, y1, cand);
    for (int u : cand) {
      const P3 b[3] = {m2.pts[m2.tris[u][0]], m2.pts[m2.tris[u][1]], m2.pts[m2.tris[u][2]]};
      P3 p, q;
      if (!triTri(a, b, p, q)) continue;
      const int i = pool.id(p), j = pool.id(q);
      // Ends joined to one point leave no edge. Storing the smaller number first lets the set drop
      // a segment found twice, for example where the intersection runs along an edge shared by two
      // triangles.
      if (i != j) edges.insert({std::min(i, j), std::max(i, j)});
    }
  }
  const auto lines = chains(edges, static_cast<int>(pool.pts.size()));
  std::vector<int> out;
  for (const auto& c : lines) {
    if (!out.empty()) out.push_back(0);
    // List numbers are 1-based and continue after the existing points: with np1 = 10, pool points
    // 0, 1 and 2 become 11, 12 and 13.
    for (int v : c) out.push_back(np1 + v + 1);
  }
  // Both capacities are tested before anything is written.
  if (np1 + static_cast<std::int64_t>(pool.pts.size()) > *pointCap1 || out.size() > static_cast<size_t>(*listCap))
    return 3;
  for (size_t i = 0; i < pool.pts.size(); ++i) {
    double* p = points1 + (static_cast<std::int64_t>(np1) + static_cast<std::int64_t>(i)) * l1.vpp;
    // Columns of a new point other than x, y and z are set to 0.
    std::fill(p, p + l1.vpp, 0.0);
    p[l1.ix - 1] = pool.pts[i].x;
    p[l1.iy - 1] = pool.pts[i].y;
    p[l1.iz - 1] = pool.pts[i].z;
  }
  *pointCount1 = np1 + static_cast<int>(pool.pts.size());
  std::copy(out.begin(), out.end(), list);
  *listCount = static_cast<int>(out.size());
  return 0;
}

// Drapes the first line of the polyline over the surface. result1 receives the course with surface
// heights, result2 the same course with the polyline's own heights, and result3 the points where
// the polyline pierces the surface. An open-end triple closes each run, and counts are in triples,
// end triples included.
int KX_JV_PRZZ(int* triangles, int*, int* triangleCount, double* points, int* vpp, int* ix, int* iy, int* iz,
               int* pointCount, int* pointCap, int*, int*, double* polyline, int* polylineCount, int*, int*, double*,
               double* result1, int* result1Count, int* result1Cap, double* result2, int* result2Count,
               int* result2Cap, double* result3, int* result3Count, int* result3Cap) {
  Layout l;
  if (!kxgrade::readLayout(vpp, ix, iy, iz, l) || !triangles || !triangleCount || !points || !pointCount ||
      !pointCap || !polyline || !polylineCount || !result1 || !result1Count || !result1Cap || !result2 ||
      !result2Count || !result2Cap || !result3 || !result3Count || !result3Cap)
    return 1;
  const int np = *pointCount, nt = *triangleCount, nl = *polylineCount;
  if (np < 0 || np > *pointCap || nt < 0 || nt > kxgrade::kMaxCount || nl < 0 || nl > kxgrade::kMaxCount) return 1;
  Mesh m;
  if (!readMesh(points, l, np, triangles, nt, m)) return 1;
  std::vector<kxgrade::Line> lines;
  if (!kxgrade::splitLines(polyline, nl, lines)) return 1;
  std::vector<P3> line = lines.empty() ? std::vector<P3>() : lines.front().pts;
  // Repeating the first point turns the closing side into an ordinary segment.
  if (!lines.empty() && lines.front().closed && line.size() >= 2) line.push_back(line.front());

  std::vector<double> r1, r2, r3;
  // Consecutive pieces share an end point, so a point equal to the last one stored is skipped.
  auto put = [](std::vector<double>& r, const P3& p) {
    const size_t n = r.size();
    if (n >= 3 && r[n - 3] == p.x && r[n - 2] == p.y && r[n - 1] == p.z) return;
    r.insert(r.end(), {p.x, p.y, p.z});
  };
  // An end triple is added only after a real point, so a stretch off the surface produces one
  // break however many pieces it has.
  auto end = [](std::vector<double>& r) {
    if (!r.empty() && r.back() != kxgrade::kOpenEnd) r.insert(r.end(), {kxgrade::kOpenEnd, kxgrade::kOpenEnd, kxgrade::kOpenEnd});
  };
  // Height of the triangle's plane at (x, y), from area weights. For corners (0,0,0), (1,0,10) and
  // (0,1,20) the point (0.25, 0.25) has weights 0.5, 0.25 and 0.25, giving 7.5. It also works for
  // a point slightly outside the triangle, as piece ends can be through rounding.
  auto planeZ = [&](int t, double x, double y) {
    const P3& a = m.pts[m.tris[t][0]];
    const P3& b = m.pts[m.tris[t][1]];
    const P3& c = m.pts[m.tris[t][2]];
    const double d = kxgrade::cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
    const double wa = kxgrade::cross(b.x - x, b.y - y, c.x - x, c.y - y) / d;
    const double wb = kxgrade::cross(c.x - x, c.y - y, a.x - x, a.y - y) / d;
    return wa * a.z + wb * b.z + (1 - wa - wb) * c.z;
  };
  std::vector<int> cand;
  for (size_t s = 0; s + 1 < line.size(); ++s) {
    const P3 p = line[s], q = line[s + 1];
    const double dx = q.x - p.x, dy = q.y - p.y;
    // ts collects the parameters at which the segment is split: its two ends and its crossings
    // with triangle edges.
    std::vector<double> ts{0.0, 1.0};
    m.candidates(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y), cand);
    for (int t : cand)
      for (int k = 0; k < 3; ++k) {
        const P3& a = m.pts[m.tris[t][k]];
        const P3& b = m.pts[m.tris[t][(k + 1) % 3]];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double den = kxgrade::cross(dx, dy, ex, ey);
        if (den == 0) continue;
        const double u = kxgrade::cross(a.x - p.x, a.y - p.y, ex, ey) / den;
        const double v = kxgrade::cross(a.x - p.x, a.y - p.y, dx, dy) / den;
        // The ends 0 and 1 are already in ts, so u must lie strictly between them. The edge range
        // includes both ends, so a course through a mesh vertex is still split there; the repeats
        // this gives are merged after sorting.
        if (u > 0 && u < 1 && v >= 0 && v <= 1) ts.push_back(u);
      }
    std::sort(ts.begin(), ts.end());
    ts.erase(std::unique(ts.begin(), ts.end(), [](double a, double b) { return b - a <= 1e-12; }), ts.end());
    for (size_t i = 0; i + 1 < ts.size(); ++i) {
      const P3 a = lerp(p, q, ts[i]), b = lerp(p, q, ts[i + 1]);
      double w[3];
      // No edge is crossed between two neighbouring split points, so the triangle under the middle
      // of the piece serves for the whole piece. Looking up an end point instead could return the
      // triangle next door.
      const int t = m.locate(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), w, 1e-12);
      if (t < 0) {
        end(r1);
        end(r2);
        continue;
      }
      const double za = planeZ(t, a.x, a.y), zb = planeZ(t, b.x, b.y);
      put(r1, {a.x, a.y, za});
      put(r1, {b.x, b.y, zb});
      put(r2, a);
      put(r2, b);
      // Piercing: the height difference changes sign inside the piece (or is 0 at its start).
      const double fa = a.z - za, fb = b.z - zb;
      if (fa == 0 && (i > 0 || s == 0)) {
        put(r3, a);
        end(r3);
      } else if ((fa < 0 && fb > 0) || (fa > 0 && fb < 0)) {
        // fa and fb are the polyline's heights above the surface at the two ends. Both vary
        // linearly over the piece, so 2 and -1 place the piercing at 2/3 of it. The end triple
        // that follows makes every piercing a run of its own, taking two triples of result3.
        put(r3, lerp(a, b, fa / (fa - fb)));
        end(r3);
      }
      // No piece follows the last one, so its end point is tested here.
      if (fb == 0 && i + 2 == ts.size() && s + 2 == line.size()) {
        put(r3, b);
        end(r3);
      }
    }
  }
  end(r1);
  end(r2);
  auto write = [](const std::vector<double>& r, double* buf, int* count, const int* cap) {
    if (r.size() / 3 > static_cast<size_t>(std::max(*cap, 0))) return false;
    std::copy(r.begin(), r.end(), buf);
    *count = static_cast<int>(r.size() / 3);
    return true;
  };
  // All three capacities are tested before the first copy, so a return of 3 leaves every result
  // buffer unchanged.
  if (r1.size() / 3 > static_cast<size_t>(std::max(*result1Cap, 0)) ||
      r2.size() / 3 > static_cast<size_t>(std::max(*result2Cap, 0)) ||
      r3.size() / 3 > static_cast<size_t>(std::max(*result3Cap, 0)))
    return 3;
  write(r1, result1, result1Count, result1Cap);
  write(r2, result2, result2Count, result2Cap);
  write(r3, result3, result3Count, result3Cap);
  return 0;
}

}  // extern "C"

extern "C" {

int KX_JV_PRZM(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy, int* iz,
               int* pointCount, int* pointCap, int* boundary, int* boundaryCount, double* polyline, int* polylineCount,
               int* list1, int* list2, double* result1, int* result1Count, int* result1Cap, double* result2,
               int* result2Count, int* result2Cap, double* result3, int* result3Count, int* result3Cap) {
  // The null pointer fills a parameter that KX_JV_PRZZ leaves unnamed and does not read; the other
  // arguments pass through in order.
  return KX_JV_PRZZ(triangles, links, triangleCount, points, vpp, ix, iy, iz, pointCount, pointCap, boundary,
                    boundaryCount, polyline, polylineCount, list1, list2, nullptr, result1, result1Count, result1Cap,
                    result2, result2Count, result2Cap, result3, result3Count, result3Cap);
}

// Writes the draped course as records of station, x, y and z with one flag per record: 1 when the
// course goes on to the next record, 0 at the end of a run. A run of three points, a gap and a run
// of two give 1, 1, 0, 1, 0.
int KX_JV_PRFM(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy, int* iz,
               int* pointCount, int* pointCap, int* boundary, int* boundaryCount, int*, int*, double* polyline,
               int* polylineCount, int* closed, signed char* flags, int* recordCount, int* recordCap,
               double* records) {
  if (!polyline || !polylineCount || !closed || !flags || !recordCount || !recordCap || !records || !pointCount ||
      *polylineCount < 0 || *polylineCount > kxgrade::kMaxCount || *recordCap < 0)
    return 1;
  // The polyline with its end triple, then the draped course from PRZZ.
  const int n = *polylineCount;
  std::vector<double> line(polyline, polyline + 3 * static_cast<size_t>(n));
  const double end = *closed ? kxgrade::kClosedEnd : kxgrade::kOpenEnd;
  line.insert(line.end(), {end, end, end});
  int nl = n + 1;
  // Room for every split: each segment meets at most every triangle edge.
  const std::int64_t room64 = 3LL * (triangleCount ? std::max(*triangleCount, 0) : 0) * (n + 1) + 4LL * n + 8;
  if (room64 > kxgrade::kMaxCount) return 1;
  int room = static_cast<int>(room64), n1 = 0, n2 = 0, n3 = 0;
  // KX_JV_PRZZ insists on all three result buffers, though only the first is read here. The one
  // room variable can serve as capacity for all of them because it is only read.
  std::vector<double> r1(3 * static_cast<size_t>(room)), r2(r1.size()), r3(r1.size());
  const int status = KX_JV_PRZZ(triangles, links, triangleCount, points, vpp, ix, iy, iz, pointCount, pointCap,
                                boundary, boundaryCount, line.data(), &nl, nullptr, nullptr, nullptr, r1.data(), &n1,
                                &room, r2.data(), &n2, &room, r3.data(), &n3, &room);
  if (status != 0) return status;
  // Stations run along the plan course of the whole polyline, gaps included: the station of a draped
  // point is its distance along the polyline, found by projecting onto the segment it lies on.
  std::vector<double> cum{0.0};
  std::vector<P3> v;
  for (int i = 0; i < n; ++i) v.push_back({polyline[3 * i], polyline[3 * i + 1], polyline[3 * i + 2]});
  if (*closed && n >= 2) v.push_back(v.front());
  for (size_t i = 0; i + 1 < v.size(); ++i) cum.push_back(cum.back() + std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y));
  // seg persists between calls of stationOf, so the search moves forward only. This relies on
  // points being passed in course order, and it lets a course that crosses itself get the later
  // station on its second visit.
  size_t seg = 0;
  auto stationOf = [&](double x, double y) {
    // Points come in order along the course: advance the segment while the point is not on it.
    for (; seg + 1 < v.size(); ++seg) {
      const double dx = v[seg + 1].x - v[seg].x, dy = v[seg + 1].y - v[seg].y, len = std::hypot(dx, dy);
      if (len == 0) continue;
      const double t = ((x - v[seg].x) * dx + (y - v[seg].y) * dy) / (len * len);
      const double off = std::fabs(kxgrade::cross(dx, dy, x - v[seg].x, y - v[seg].y)) / len;
      // A point belongs to a segment when it projects no further than its end and lies on its
      // line. For (0,0), (10,0), (10,5) the point (10,2) is 2 off the first segment and projects
      // to 0.4 of the second, so its station is 10 + 2 = 12.
      if (t <= 1 + 1e-12 && off <= 1e-9 * (1 + len)) return cum[seg] + std::clamp(t, 0.0, 1.0) * len;
    }
    // A point that matches no remaining segment gets the full length, and the search stays on the
    // last segment.
    seg = v.size() >= 2 ? v.size() - 2 : 0;
    return cum.back();
  };
  std::vector<double> out;
  std::vector<signed char> fl;
  for (int i = 0; i < n1; ++i) {
    const double x = r1[3 * i], y = r1[3 * i + 1], z = r1[3 * i + 2];
    if (kxgrade::endKind(x, y, z) == 2) {
      // An end triple yields no record; it only marks the point before it as the last of its run.
      if (!fl.empty()) fl.back() = 0;
      continue;
    }
    out.insert(out.end(), {stationOf(x, y), x, y, z});
    fl.push_back(1);
  }
  if (fl.size() > static_cast<size_t>(*recordCap)) return 3;
  std::copy(out.begin(), out.end(), records);
  std::copy(fl.begin(), fl.end(), flags);
  *recordCount = static_cast<int>(fl.size());
  return 0;
}

}  // extern "C"
