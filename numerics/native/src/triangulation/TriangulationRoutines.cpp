// The triangulation routines of the native library over the kernel in
// TriangulationCore.
#include <native/NativeTriangulation.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "TriangulationCore.h"

namespace {

// Where the coordinates sit in a point record: vpp is the number of doubles per record, and ix,
// iy, iz are 1-based places in it. An iz of 0 means the records carry no height.
struct TriangulationLayout {
  int vpp = 0, ix = 0, iy = 0, iz = 0;
};

// Copies the four numbers into l and accepts them only when every later buffer access stays inside
// a record: 2 to 64 doubles, x and y at two different places, z optional. l is already overwritten
// when a range check fails, so callers must not use it after false.
bool triangulationRoutinesReadLayout(const int* vpp, const int* ix, const int* iy, const int* iz, TriangulationLayout& l) {
  if (!vpp || !ix || !iy || !iz) return false;
  l = {*vpp, *ix, *iy, *iz};
  if (l.vpp < 2 || l.vpp > 64) return false;
  if (l.ix < 1 || l.ix > l.vpp || l.iy < 1 || l.iy > l.vpp || l.ix == l.iy) return false;
  return l.iz >= 0 && l.iz <= l.vpp;
}

// Reads one coordinate of the 0-based record i. With vpp 3, record 2 and place 3 the index is 2 *
// 3 + 3 - 1 = 8. The product is formed in 64 bits so that large buffers don't overflow an int, and
// place 0 reads as 0.0, which is how a missing z becomes height zero.
double triangulationRoutinesAt(const double* buf, const TriangulationLayout& l, int i, int place) {
  return place > 0 ? buf[static_cast<std::int64_t>(i) * l.vpp + place - 1] : 0.0;
}

// -999998 / -999999 in every coordinate: a line separator.
int separatorKind(const double* buf, const TriangulationLayout& l, int i) {
  // Returns 1 for the -999998 mark, 2 for the -999999 mark and 0 for an ordinary point. KX_JZ_TRI
  // treats both marks alike, while KX_IV_STR takes mark 1 as the end of a closed line.
  const double x = triangulationRoutinesAt(buf, l, i, l.ix), y = triangulationRoutinesAt(buf, l, i, l.iy);
  // Without a z column x stands in for it, so the test rests on x and y alone.
  const double z = l.iz > 0 ? triangulationRoutinesAt(buf, l, i, l.iz) : x;
  if (x == -999998.0 && y == -999998.0 && z == -999998.0) return 1;
  if (x == -999999.0 && y == -999999.0 && z == -999999.0) return 2;
  return 0;
}

// The border rings of 1-based triangle records with their links (a border edge has link 0):
// 1-based point numbers, each ring closed by its first number, rings separated by 0.
std::vector<int> borderRings(const int* triangles, const int* links, int count) {
  // Maps the start of each border edge to its end. Edge k runs from corner k to corner k + 1 and
  // owns link k, so a single triangle 1 2 3 with links 0 0 0 gives 1->2, 2->3, 3->1 and the ring 1
  // 2 3 1.
  std::map<int, int> nextOf;
  for (int t = 0; t < count; ++t)
    for (int k = 0; k < 3; ++k)
      if (links[3 * t + k] == 0) nextOf[triangles[3 * t + k]] = triangles[3 * t + (k + 1) % 3];
  std::vector<int> ring;
  std::map<int, bool> used;
  // The map is walked in ascending order, so a ring begins at the lowest number that no earlier
  // ring has visited.
  for (const auto& entry : nextOf) {
    const int start = entry.first;
    if (used[start]) continue;
    if (!ring.empty()) ring.push_back(0);
    int v = start;
    // The guard ends the walk even if the links never lead back to start; a proper ring closes
    // within nextOf.size() steps.
    for (size_t guard = 0; guard <= nextOf.size(); ++guard) {
      used[v] = true;
      ring.push_back(v);
      auto it = nextOf.find(v);
      if (it == nextOf.end()) break;
      v = it->second;
      if (v == start) {
        ring.push_back(v);
        break;
      }
    }
  }
  return ring;
}

}  // namespace

extern "C" {

// Triangulates the input points together with the structure lines and writes the mesh back into
// the caller's arrays, appending new points behind the input ones. Returns 0 on success, 1 for bad
// arguments, and otherwise the kernel's status or 3 when a result doesn't fit. The error returns
// all come before the first write to the caller's arrays. structure, chainCount, info and maxEdge
// may be null, which switches off what they stand for.
int KX_JZ_TRI(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, signed char* flags,
              double* structure, int* structureCount, int* chain, int* chainCount, int* chainCap, int* /*work2*/,
              int* /*work2Cap*/, int* /*work3*/, double* info, double* tol, double* maxEdge, int* triangles, int* links,
              int* triangleCount, int* triangleCap, int* /*work4*/) {
  TriangulationLayout l;
  if (!triangulationRoutinesReadLayout(vpp, ix, iy, iz, l) || !points || !pointCount || !pointCap || !flags || !triangles || !links ||
      !triangleCount || !triangleCap || !tol)
    return 1;
  const int n = *pointCount, cap = *pointCap;
  if (n < 0 || cap < n || *triangleCap < 0) return 1;
  const int ns = (structure && structureCount) ? *structureCount : 0;
  if (ns < 0) return 1;
  // The chain arguments matter only when chainCount is given; a null chainCount means no border
  // chain is wanted.
  if (chainCount && (!chain || !chainCap || *chainCap < 0)) return 1;

  kxn::Triangulation tri(std::isfinite(*tol) ? *tol : 0.0);
  // Triangulation vertex of each input point (-1 not finite) and of each structure point.
  std::vector<int> vertexOf(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    vertexOf[i] = tri.addPoint(triangulationRoutinesAt(points, l, i, l.ix), triangulationRoutinesAt(points, l, i, l.iy), triangulationRoutinesAt(points, l, i, l.iz));
  }
  std::vector<int> structVertex(static_cast<size_t>(ns), -1);
  int segments = 0;
  for (int i = 0; i < ns; ++i) {
    // Separators keep -1 in structVertex. The segment loop skips any pair containing -1, which is
    // what stops a constraint from joining the end of one line to the start of the next.
    if (separatorKind(structure, l, i) != 0) continue;
    structVertex[i] = tri.addPoint(triangulationRoutinesAt(structure, l, i, l.ix), triangulationRoutinesAt(structure, l, i, l.iy), triangulationRoutinesAt(structure, l, i, l.iz));
  }
  int status = tri.build();
  // This early exit reports success and leaves points, pointCount and info as they were.
  if (status == kxn::Triangulation::kInvalid) {
    // No finite point: an empty result.
    *triangleCount = 0;
    if (chainCount) *chainCount = 0;
    for (int i = 0; i < n; ++i) flags[i] = 2;
    return 0;
  }
  if (status != 0) return status;
  // Structure lines: consecutive points of a line become constraint segments.
  for (int i = 0; i + 1 < ns; ++i) {
    if (structVertex[i] < 0 || structVertex[i + 1] < 0) continue;
    // Constraints must run between surviving vertices, so both ends go through mergedInto, which
    // is meaningful only after build(). Two neighbours merged into one vertex leave no segment to
    // insert or count.
    const int a = tri.mergedInto(structVertex[i]), b = tri.mergedInto(structVertex[i + 1]);
    if (a == b) continue;
    // The bound only limits the growth of the triangulation while it works; whether the points fit
    // the caller's buffer is decided later by comparing next with cap.
    status = tri.insertConstraint(a, b, cap + n + ns);
    if (status != 0) return status;
    ++segments;
  }
  // Mode -10: every structure line (closed implicitly) bounds the area to keep.
  const double mode = (maxEdge && std::isfinite(*maxEdge)) ? *maxEdge : 0.0;
  // maxEdge has two uses: a positive value is the longest edge to keep, and exactly -10 selects
  // bounding by the structure lines. Other values, including a non-finite one, set no limit.
  const bool bounding = mode == -10.0;
  std::vector<std::vector<int>> rings;
  if (bounding) {
    std::vector<int> line;
    // The extra step at i == ns acts as a closing separator, so a last line without one is still
    // processed.
    for (int i = 0; i <= ns; ++i) {
      if (i < ns && separatorKind(structure, l, i) == 0) {
        if (structVertex[i] >= 0) line.push_back(tri.mergedInto(structVertex[i]));
        continue;
      }
      if (line.size() >= 3) {
        if (line.front() != line.back()) {
          status = tri.insertConstraint(line.back(), line.front(), cap + n + ns);
          if (status != 0) return status;
          ++segments;
        } else {
          line.pop_back();
        }
        rings.push_back(line);
      }
      line.clear();
    }
  }
  // Runs after the last constraint, because it removes the triangles around the enclosing triangle
  // that the insertions work within.
  tri.finish(mode > 0 ? mode : 0.0);
  if (bounding) {
    tri.keepIf([&](double px, double py) {
      bool inside = false;
      for (const auto& r : rings)
        for (size_t k = 0; k < r.size(); ++k) {
          const double ax = tri.x(r[k]), ay = tri.y(r[k]);
          const double bx = tri.x(r[(k + 1) % r.size()]), by = tri.y(r[(k + 1) % r.size()]);
          // Even-odd test with a ray towards greater x, one flag shared by all rings, so a ring
          // inside another cuts a hole. The first condition counts a vertex at the ray's height
          // for one side only and skips horizontal edges, so by - ay is never zero in the
          // division. For the square (0,0) (4,0) (4,4) (0,4) and the point (1,1), only the edge at
          // x = 4 toggles, giving inside.
          if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay)) inside = !inside;
        }
      return inside;
    });
  }
  const std::vector<kxn::Triangulation::Tri> out = tri.compact();

  // Output numbering: input points keep theirs; kept structure points and crossing points follow.
  const int total = tri.vertexCount();
  // Maps a triangulation vertex to its 1-based output number; 0 means not yet assigned.
  std::vector<int> number(static_cast<size_t>(total), 0);
  int next = n;
  for (int v = 0; v < total; ++v) {
    if (v < n) {
      number[v] = v + 1;
    } else if (v < n + ns && tri.mergedInto(v) != v) {
      number[v] = 0;  // resolved below through its target
    } else {
      number[v] = ++next;
    }
  }
  // A merge target is an earlier point, so going upwards its number is already final when it is
  // copied.
  for (int v = n; v < total; ++v)
    if (number[v] == 0) number[v] = number[tri.mergedInto(v)];
  // Input points merged into an earlier one point at it too (only for flags).
  if (next > cap) return 3;
  // This limit and the one above are tested before anything is written, so a return of 3 leaves
  // the caller's buffers intact.
  if (static_cast<int>(out.size()) > *triangleCap) return 3;

  // Output records, then the border chain from them.
  std::vector<int> outTris(3 * out.size()), outLinks(3 * out.size());
  for (size_t t = 0; t < out.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      outTris[3 * t + k] = number[out[t].v[k]];
      const int across = out[t].n[(k + 2) % 3];  // edge v[k] -> v[k+1] is opposite v[k+2]
      // Neighbours become 1-based so that 0 is free to mean a border edge, which borderRings
      // relies on.
      outLinks[3 * t + k] = across >= 0 ? across + 1 : 0;
    }
  std::vector<int> ring;
  if (chainCount) {
    ring = borderRings(outTris.data(), outLinks.data(), static_cast<int>(out.size()));
    if (static_cast<int>(ring.size()) > *chainCap) ring.clear();  // reported as not given (count 0)
  }

  // Everything fits: write the results.
  for (int v = n; v < total; ++v) {
    // Input points keep their own records, and a merged structure point has none of its own: its
    // target's record serves both.
    if (number[v] <= n || (v < n + ns && tri.mergedInto(v) != v)) continue;
    double* p = points + static_cast<std::int64_t>(number[v] - 1) * l.vpp;
    // Columns other than x, y and z have no source for a new point and are set to zero.
    std::fill(p, p + l.vpp, 0.0);
    p[l.ix - 1] = tri.x(v);
    p[l.iy - 1] = tri.y(v);
    if (l.iz > 0) p[l.iz - 1] = tri.z(v);
  }
  // One flag per input point: 0 kept, 1 merged into an earlier point, 2 not finite. Appended
  // points get no flag here.
  for (int i = 0; i < n; ++i) flags[i] = vertexOf[i] < 0 ? 2 : (tri.mergedInto(vertexOf[i]) != vertexOf[i] ? 1 : 0);
  *pointCount = next;
  std::copy(outTris.begin(), outTris.end(), triangles);
  std::copy(outLinks.begin(), outLinks.end(), links);
  *triangleCount = static_cast<int>(out.size());
  if (chainCount) {
    std::copy(ring.begin(), ring.end(), chain);
    *chainCount = static_cast<int>(ring.size());
  }
  if (info) {
    // info must have room for 20 doubles; the entries not set below stay zero.
    std::fill(info, info + 20, 0.0);
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300, minZ = 1e300, maxZ = -1e300;
    int used = 0;
    // Neighbouring triangles share corners, so each vertex is marked once seen to keep used a
    // count of distinct vertices.
    std::vector<char> seen(static_cast<size_t>(total), 0);
    for (const auto& t : out)
      for (int k = 0; k < 3; ++k) {
        const int v = t.v[k];
        if (seen[v]) continue;
        seen[v] = 1;
        ++used;
        minX = std::min(minX, tri.x(v));
        maxX = std::max(maxX, tri.x(v));
        minY = std::min(minY, tri.y(v));
        maxY = std::max(maxY, tri.y(v));
        minZ = std::min(minZ, tri.z(v));
        maxZ = std::max(maxZ, tri.z(v));
      }
    info[0] = used;
    info[1] = static_cast<double>(out.size());
    // Counts the segments handed to the kernel, including the closing ones added in bounding mode,
    // not the pieces that crossings split them into.
    info[2] = segments;
    info[3] = next - n;
    // With no triangle left the extents would still hold their 1e300 start values, so they are
    // reported as zero.
    if (used > 0) {
      info[4] = minX;
      info[5] = minY;
      info[6] = maxX;
      info[7] = maxY;
      info[8] = minZ;
      info[10] = maxZ;
    }
    info[9] = std::isfinite(*tol) ? *tol : 0.0;
  }
  return 0;
}

// Cuts an existing triangle mesh to the closed rings of a boundary buffer. It rebuilds the mesh in
// the kernel, adds the boundary as constraints, drops the triangles outside and writes the rest
// back under the old point numbers. The return codes match KX_JZ_TRI. The boundary list is written
// early, so it may be filled even when a later step fails.
int KX_IV_STR(int* triangles, int* links, int* triangleCount, int* triangleCap, double* points, int* vpp, int* ix,
              int* iy, int* iz, int* pointCount, int* pointCap, int* chain, int* chainCount, int* chainCap, double* tol,
              signed char* flags, double* boundary, int* boundaryCount, int* boundaryList, int* boundaryListCount,
              int* boundaryCap, int* /*work*/) {
  TriangulationLayout l;
  if (!triangulationRoutinesReadLayout(vpp, ix, iy, iz, l) || !triangles || !links || !triangleCount || !triangleCap || !points ||
      !pointCount || !pointCap || !flags)
    return 1;
  const int nt = *triangleCount, np = *pointCount;
  if (nt < 0 || np < 0 || nt > *triangleCap || np > *pointCap) return 1;
  // Corners are used as indices from here on without further checks. The incoming links are only
  // range-checked; the output links come from the rebuilt triangulation.
  for (int i = 0; i < 3 * nt; ++i)
    if (triangles[i] < 1 || triangles[i] > np || links[i] < 0 || links[i] > nt) return 1;
  const int nb = (boundary && boundaryCount) ? *boundaryCount : 0;
  if (nb < 0) return 1;
  const double eps = (tol && std::isfinite(*tol) && *tol > 0) ? *tol : 0.0;

  // Closed rings of the boundary buffer (an open boundary bounds nothing).
  std::vector<std::vector<int>> rings;  // 0-based places in the boundary buffer
  std::vector<int> list;
  std::vector<int> current;
  // The step at i == nb counts as mark 2, so a last line without a separator is listed but never
  // becomes a ring. Three points, a -999998 mark and then two more points give the list 1 2 3 0 5
  // 6 and one ring, places 0 1 2.
  for (int i = 0; i <= nb; ++i) {
    const int kind = i < nb ? separatorKind(boundary, l, i) : 2;
    if (kind == 0) {
      const double x = triangulationRoutinesAt(boundary, l, i, l.ix), y = triangulationRoutinesAt(boundary, l, i, l.iy);
      if (std::isfinite(x) && std::isfinite(y)) current.push_back(i);
      continue;
    }
    if (!current.empty()) {
      if (!list.empty()) list.push_back(0);
      for (int v : current) list.push_back(v + 1);
      if (kind == 1 && current.size() >= 3) rings.push_back(current);
    }
    current.clear();
  }
  if (boundaryList && boundaryListCount && boundaryCap) {
    if (static_cast<int>(list.size()) > *boundaryCap) return 3;
    std::copy(list.begin(), list.end(), boundaryList);
    *boundaryListCount = static_cast<int>(list.size());
  }
  // Without a closed ring there is nothing to cut, and the mesh stays as it came.
  if (rings.empty()) return 0;

  // Inside the region of the closed rings (even-odd), or within the tolerance of a ring.
  auto keep = [&](double px, double py) {
    bool inside = false;
    for (const auto& r : rings)
      for (size_t k = 0; k < r.size(); ++k) {
        const double ax = triangulationRoutinesAt(boundary, l, r[k], l.ix), ay = triangulationRoutinesAt(boundary, l, r[k], l.iy);
        const double bx = triangulationRoutinesAt(boundary, l, r[(k + 1) % r.size()], l.ix);
        const double by = triangulationRoutinesAt(boundary, l, r[(k + 1) % r.size()], l.iy);
        if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay)) inside = !inside;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // Position along the edge of the point nearest to (px, py); the clamp keeps it between the
        // ends. For the edge (0,0)-(4,0) and the point (5,0), w is 20 / 16 = 1.25, cut to 1, so
        // the distance is 1. A zero-length edge uses w = 0 and measures to its single point.
        double w = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
        w = std::clamp(w, 0.0, 1.0);
        if (std::hypot(ax + w * dx - px, ay + w * dy - py) <= eps) return true;
      }
    return inside;
  };

  // Rebuild the mesh with its own edges kept as constraints, force the boundary segments in (a
  // crossing with a triangle edge gets a point at the surface's height there), then drop what
  // lies outside the region.
  kxn::Triangulation tri(0.0);
  // The two tables are inverse to each other: vertexOfPoint is indexed by point number - 1,
  // pointOfVertex by vertex number. The second needs one entry pushed per successful addPoint, in
  // the same order. Points that no triangle uses are left out and stay -1.
  std::vector<int> vertexOfPoint(static_cast<size_t>(np), -1), pointOfVertex;
  for (int i = 0; i < 3 * nt; ++i) {
    const int num = triangles[i];
    if (vertexOfPoint[num - 1] >= 0) continue;
    const int v =
        tri.addPoint(triangulationRoutinesAt(points, l, num - 1, l.ix), triangulationRoutinesAt(points, l, num - 1, l.iy), triangulationRoutinesAt(points, l, num - 1, l.iz));
    if (v < 0) return 1;
    vertexOfPoint[num - 1] = v;
    pointOfVertex.push_back(num);
  }
  // Boundary points: the mesh point within the tolerance (a grid lookup), else a new vertex.
  const double cell = std::max(eps, 1e-9);
  std::map<std::pair<long long, long long>, std::vector<int>> grid;
  // The clamp comes before the cast because converting a double beyond the range of long long is
  // undefined; 4e18 also leaves room for the +1 and -1 steps of the search.
  auto cellOf = [&](double v) { return static_cast<long long>(std::floor(std::clamp(v / cell, -4e18, 4e18))); };
  for (int num = 1; num <= np; ++num)
    if (vertexOfPoint[num - 1] >= 0)
      grid[{cellOf(triangulationRoutinesAt(points, l, num - 1, l.ix)), cellOf(triangulationRoutinesAt(points, l, num - 1, l.iy))}].push_back(num);
  std::vector<std::vector<int>> ringVertices;
  for (const auto& r : rings) {
    std::vector<int> rv;
    for (int place : r) {
      const double x = triangulationRoutinesAt(boundary, l, place, l.ix), y = triangulationRoutinesAt(boundary, l, place, l.iy);
      // Takes the first mesh point found within eps, not the nearest. With eps 0.5, x = 1.2 falls
      // in cell 2 and a mesh point at 0.9 in cell 1, which the step dx = -1 reaches.
      int found = -1;
      for (long long dx = -1; dx <= 1 && found < 0; ++dx)
        for (long long dy = -1; dy <= 1 && found < 0; ++dy) {
          auto it = grid.find({cellOf(x) + dx, cellOf(y) + dy});
          if (it == grid.end()) continue;
          for (int num : it->second)
            if (std::hypot(triangulationRoutinesAt(points, l, num - 1, l.ix) - x, triangulationRoutinesAt(points, l, num - 1, l.iy) - y) <= eps) {
              found = vertexOfPoint[num - 1];
              break;
            }
        }
      if (found < 0) {
        found = tri.addPoint(x, y, triangulationRoutinesAt(boundary, l, place, l.iz));
        if (found < 0) return 1;
        pointOfVertex.push_back(0);  // numbered when written
      }
      rv.push_back(found);
    }
    ringVertices.push_back(rv);
  }
  int status = tri.build();
  if (status != 0) return status;
  // The kernel may add as many vertices as points has free records. With a capacity of 100, 80
  // points and 50 vertices the limit is 70. New boundary points need records too, so next is still
  // checked against the capacity afterwards.
  const int room = *pointCap - np + tri.vertexCount();
  // The mesh edges must go in before the boundary: a crossing takes its height from the earlier
  // constraint, here the surface. An edge shared by two triangles comes up twice.
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      status = tri.insertConstraint(vertexOfPoint[triangles[3 * t + k] - 1],
                                    vertexOfPoint[triangles[3 * t + (k + 1) % 3] - 1], room);
      if (status != 0) return status;
    }
  for (const auto& rv : ringVertices)
    for (size_t k = 0; k < rv.size(); ++k) {
      status = tri.insertConstraint(rv[k], rv[(k + 1) % rv.size()], room);
      if (status != 0) return status;
    }
  tri.finish(0.0);
  tri.keepIf([&](double px, double py) { return keep(px, py); });
  const std::vector<kxn::Triangulation::Tri> out = tri.compact();
  // Point numbers: mesh points keep theirs, new points (crossings, boundary points) follow.
  const int total = tri.vertexCount();
  std::vector<int> number(static_cast<size_t>(total), 0);
  int next = np;
  for (int v = 0; v < total; ++v) {
    // Vertices past the end of pointOfVertex were made at crossings and have no merge entry to
    // look up, so they stand for themselves.
    const int merged = v < static_cast<int>(pointOfVertex.size()) ? tri.mergedInto(v) : v;
    if (merged != v) continue;
    // Mesh points return to their old number and new ones count on from np, so with 80 points the
    // first new one is 81. A new vertex gets a number even if no kept triangle uses it.
    number[v] = (v < static_cast<int>(pointOfVertex.size()) && pointOfVertex[v] > 0) ? pointOfVertex[v] : ++next;
  }
  for (int v = 0; v < static_cast<int>(pointOfVertex.size()); ++v)
    if (tri.mergedInto(v) != v) number[v] = number[tri.mergedInto(v)];
  if (next > *pointCap) return 3;
  if (static_cast<int>(out.size()) > *triangleCap) return 3;
  const int kept = static_cast<int>(out.size());
  std::vector<int> outTris(3 * out.size()), outLinks(3 * out.size());
  for (size_t t = 0; t < out.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      outTris[3 * t + k] = number[out[t].v[k]];
      const int across = out[t].n[(k + 2) % 3];
      outLinks[3 * t + k] = across >= 0 ? across + 1 : 0;
    }
  std::vector<int> ring;
  if (chain && chainCount && chainCap) {
    ring = borderRings(outTris.data(), outLinks.data(), kept);
    if (static_cast<int>(ring.size()) > *chainCap) ring.clear();  // reported as not given (count 0)
    std::copy(ring.begin(), ring.end(), chain);
    *chainCount = static_cast<int>(ring.size());
  }
  for (int v = 0; v < total; ++v) {
    // Records of existing points are not touched, so their other columns survive.
    if (number[v] <= np) continue;
    if (v < static_cast<int>(pointOfVertex.size()) && tri.mergedInto(v) != v) continue;
    double* p = points + static_cast<std::int64_t>(number[v] - 1) * l.vpp;
    std::fill(p, p + l.vpp, 0.0);
    p[l.ix - 1] = tri.x(v);
    p[l.iy - 1] = tri.y(v);
    if (l.iz > 0) p[l.iz - 1] = tri.z(v);
  }
  *pointCount = next;
  std::copy(outTris.begin(), outTris.end(), triangles);
  std::copy(outLinks.begin(), outLinks.end(), links);
  *triangleCount = kept;
  // Here a flag tells whether a point is in use: 0 when a kept triangle has it as a corner, else
  // 1. It covers the new points too, so flags needs room for next entries, not just the incoming
  // count.
  std::fill(flags, flags + next, static_cast<signed char>(1));
  for (int v : outTris) flags[v - 1] = 0;
  return 0;
}

}  // extern "C"
