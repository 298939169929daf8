// Triangulation of points, nearest triangles, border trimming, level
// crossings and triangle figures.
#include <native/NativeTinTools.h>

#include <deque>

#include "GradingSupport.h"
#include "TriangulationCore.h"

namespace {

using kxgrade::cross;
using kxgrade::Layout;
using kxgrade::P3;

// Zero passes, so empty input is accepted and each caller has to cope with it; a null pointer, a
// negative count or one above kMaxCount fails.
bool tinSurfaceToolsCountOk(const int* n) { return n && *n >= 0 && *n <= kxgrade::kMaxCount; }

// Numbers are 1-based while rows passed to at() count from 0, hence number - 1. Callers that
// cannot do without a height test l.iz == 0 first, because readLayout also accepts a layout
// without that column.
P3 pointOf(const double* p, const Layout& l, int number) {
  return {kxgrade::at(p, l, number - 1, l.ix), kxgrade::at(p, l, number - 1, l.iy),
          kxgrade::at(p, l, number - 1, l.iz)};
}

// Checks that every corner number lies in 1..np, so pointOf stays within the point array. The
// 64-bit counter keeps 3 * nt from overflowing for large nt; nt = 0 passes.
bool trianglesOk(const int* tris, int nt, int np) {
  for (std::int64_t i = 0; i < 3LL * nt; ++i)
    if (tris[i] < 1 || tris[i] > np) return false;
  return true;
}

// Delaunay triangulation of the points: status, triangles and links 1-based in input numbering.
int delaunay(double* points, const Layout& l, int n, signed char* flags, double tol, double maxEdge, int* triangles,
             int* links, int* triangleCount, const int* triangleCap, int* border, int* borderCount,
             const int* borderCap) {
  // A tolerance that is negative or not finite falls back to 0 instead of failing the call.
  kxn::Triangulation tri(std::isfinite(tol) && tol > 0 ? tol : 0.0);
  // vertex[i] holds what addPoint returned for input point i + 1. A negative entry means the point
  // was not taken, and it ends up as flag 2.
  std::vector<int> vertex(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    const P3 p = pointOf(points, l, i + 1);
    vertex[i] = tri.addPoint(p.x, p.y, p.z);
  }
  const int status = tri.build();
  // kInvalid is not passed on as an error: out stays empty, so the call succeeds with no triangles
  // and the flags are still filled. Other non-zero codes return before any output is written.
  if (status != 0 && status != kxn::Triangulation::kInvalid) return status;
  std::vector<kxn::Triangulation::Tri> out;
  if (status == 0) {
    tri.finish(maxEdge > 0 ? maxEdge : 0.0);
    out = tri.compact();
  }
  // Both capacity tests, here and for the border below, come before the first copy, so code 3
  // leaves the caller's arrays and counts as they were.
  if (static_cast<int>(out.size()) > *triangleCap) return 3;
  // Input points keep their numbers (the triangulation adds none without constraints).
  std::vector<int> number(static_cast<size_t>(tri.vertexCount()), 0);
  // Only a vertex that is its own merge target gets an input number, so triangles name the
  // surviving point of a merged group and not its duplicates.
  for (int i = 0; i < n; ++i)
    if (vertex[i] >= 0 && tri.mergedInto(vertex[i]) == vertex[i]) number[vertex[i]] = i + 1;
  std::vector<int> t3, l3;
  for (const auto& t : out)
    for (int k = 0; k < 3; ++k) {
      t3.push_back(number[t.v[k]]);
      // Link k must belong to the edge from corner k to corner k + 1, as trim reads it. For k = 0
      // the entry taken is n[2], which has the index of the corner opposite that edge.
      const int across = t.n[(k + 2) % 3];
      // Links are 1-based like the triangles, which leaves 0 free to mean that the edge lies on
      // the border.
      l3.push_back(across >= 0 ? across + 1 : 0);
    }
  std::vector<int> ring = kxgrade::borderRings(t3.data(), l3.data(), static_cast<int>(out.size()));
  // The border is optional: if one of the three pointers is null the rings are not handed over,
  // and the call still succeeds.
  if (border && borderCount && borderCap) {
    if (static_cast<int>(ring.size()) > *borderCap) return 3;
    std::copy(ring.begin(), ring.end(), border);
    *borderCount = static_cast<int>(ring.size());
  }
  std::copy(t3.begin(), t3.end(), triangles);
  std::copy(l3.begin(), l3.end(), links);
  *triangleCount = static_cast<int>(out.size());
  // Flag 2 marks a point that was not taken, 1 a point merged into another, 0 a point used under
  // its own number. The test for a negative vertex must come first, since mergedInto is only asked
  // about real ones.
  if (flags)
    for (int i = 0; i < n; ++i) flags[i] = vertex[i] < 0 ? 2 : (tri.mergedInto(vertex[i]) != vertex[i] ? 1 : 0);
  return 0;
}

// Distance in space from q to the triangle abc.
double pointTriangle(const P3& q, const P3& a, const P3& b, const P3& c) {
  auto sub = [](const P3& u, const P3& v) { return P3{u.x - v.x, u.y - v.y, u.z - v.z}; };
  auto dot = [](const P3& u, const P3& v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
  auto crossP = [](const P3& u, const P3& v) {
    return P3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  };
  // Distance from q to a segment: the foot is the projection clamped to the two ends. A segment of
  // zero length uses t = 0, its start point, which avoids dividing by zero.
  auto segment = [&](const P3& u, const P3& v) {
    const P3 d = sub(v, u);
    const double dd = dot(d, d);
    const double t = dd > 0 ? std::clamp(dot(sub(q, u), d) / dd, 0.0, 1.0) : 0.0;
    const P3 f{u.x + t * d.x, u.y + t * d.y, u.z + t * d.z};
    return std::sqrt(dot(sub(q, f), sub(q, f)));
  };
  // The normal is left unscaled, its length being twice the triangle's area. It is zero when the
  // corners are in one line, and then only the edge distances below apply.
  const P3 n = crossP(sub(b, a), sub(c, a));
  const double nn = dot(n, n);
  if (nn > 0) {
    // Inside the prism over the triangle: the distance to its plane.
    const P3 e0 = crossP(sub(b, a), sub(q, a)), e1 = crossP(sub(c, b), sub(q, b)), e2 = crossP(sub(a, c), sub(q, c));
    // Each edge product points the same way as n when q projects inside, whichever way the
    // triangle winds. Dividing by the length of n gives the distance: for (0,0,0), (4,0,0),
    // (0,4,0) and q = (1,1,5), n is (0,0,16) and 80 / 16 = 5.
    if (dot(e0, n) >= 0 && dot(e1, n) >= 0 && dot(e2, n) >= 0) return std::fabs(dot(sub(q, a), n)) / std::sqrt(nn);
  }
  // Outside the prism the nearest point of the triangle lies on its outline, so the smallest of
  // the three segment distances is the answer.
  return std::min({segment(a, b), segment(b, c), segment(c, a)});
}

// Border trimming shared by RTR6 and RTR7; test(t, k) says whether triangle t with border edge k goes.
template <class Test>
int trim(int* triangles, int* links, int* triangleCount, int* removed, Test test) {
  const int nt = *triangleCount;
  std::vector<char> gone(static_cast<size_t>(nt), 0);
  std::deque<int> queue;
  // Every triangle is queued once to begin with; inner ones simply fail the border condition until
  // a neighbour goes.
  for (int t = 0; t < nt; ++t) queue.push_back(t);
  int count = 0;
  while (!queue.empty()) {
    const int t = queue.front();
    queue.pop_front();
    // A triangle can be queued several times, by the first fill and by each dropped neighbour, so
    // one that is already gone must not be counted again.
    if (gone[t]) continue;
    bool drop = false;
    for (int k = 0; k < 3 && !drop; ++k) {
      const int o = links[3 * t + k];
      // Only edges without a living neighbour are tested, so trimming works inwards from the
      // border and never opens a hole in the middle of the surface.
      if ((o == 0 || gone[o - 1]) && test(t, k)) drop = true;
    }
    if (!drop) continue;
    gone[t] = 1;
    ++count;
    // Dropping t turns its edges into border edges of the remaining neighbours, which therefore
    // need another look. The loop ends because a triangle is dropped at most once and then queues
    // at most three others.
    for (int k = 0; k < 3; ++k)
      if (links[3 * t + k] > 0 && !gone[links[3 * t + k] - 1]) queue.push_back(links[3 * t + k] - 1);
  }
  // Compact and renumber the links.
  std::vector<int> id(static_cast<size_t>(nt), 0);
  int kept = 0;
  // Kept triangles get new 1-based numbers in their old order; dropped ones keep id 0, which as a
  // link already means border.
  for (int t = 0; t < nt; ++t)
    if (!gone[t]) id[t] = ++kept;
  for (int t = 0; t < nt; ++t) {
    if (gone[t]) continue;
    // The target row never lies beyond the row being read, so compacting in place overwrites
    // nothing that is still needed.
    const int to = id[t] - 1;
    for (int k = 0; k < 3; ++k) {
      const int o = links[3 * t + k];
      triangles[3 * to + k] = triangles[3 * t + k];
      // With three triangles of which the first is dropped, id is {0, 1, 2}: a link to 3 becomes 2
      // and a link to 1 becomes 0.
      links[3 * to + k] = o > 0 ? id[o - 1] : 0;
    }
  }
  *triangleCount = kept;
  *removed = count;
  return 0;
}

// Checks the arguments and runs trim with the test chosen by mode: 0 drops on the plan length of
// the border edge, 1 on plan area, other values on the smallest plan angle in degrees. Heights
// play no part. Triangles, links and their count are rewritten in place.
int trimWith(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
             int* triangleCount, int* removed, double value, int mode) {
  Layout l;
  if (!points || !kxgrade::readLayout(vpp, ix, iy, iz, l) || !tinSurfaceToolsCountOk(pointCount) || !triangles || !links ||
      !tinSurfaceToolsCountOk(triangleCount) || !removed || !std::isfinite(value))
    return 1;
  // The corner numbers are checked first, so validTriangles runs only on triangles whose points
  // exist.
  if (!trianglesOk(triangles, *triangleCount, *pointCount) ||
      !kxgrade::validTriangles(triangles, links, *triangleCount, *pointCount))
    return 1;
  // Reads the caller's triangle array directly. This works because trim moves rows only after the
  // last test has been made.
  auto P = [&](int t, int k) { return pointOf(points, l, triangles[3 * t + k]); };
  return trim(triangles, links, triangleCount, removed, [&](int t, int k) {
    const P3 a = P(t, k), b = P(t, (k + 1) % 3), c = P(t, (k + 2) % 3);
    // The comparisons are strict, so a triangle exactly at the limit stays. Mode 0 looks at edge k
    // alone; the other modes judge the whole triangle, and k merely rotates its corners.
    if (mode == 0) return std::hypot(b.x - a.x, b.y - a.y) > value;
    if (mode == 1) return 0.5 * std::fabs(cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y)) < value;
    // Smallest angle of the triangle, degrees.
    const P3 v[3] = {a, b, c};
    double smallest = 180;
    for (int i = 0; i < 3; ++i) {
      const P3& o = v[i];
      const P3& p = v[(i + 1) % 3];
      const P3& q = v[(i + 2) % 3];
      // atan2 of the absolute cross product and the dot product gives 0 to 180 degrees for either
      // winding, and 0 when corners coincide. Corners (0,0), (4,0), (0,4) give 90, 45 and 45, so a
      // limit of 50 drops the triangle and 40 keeps it.
      const double ang = std::atan2(std::fabs(cross(p.x - o.x, p.y - o.y, q.x - o.x, q.y - o.y)),
                                    (p.x - o.x) * (q.x - o.x) + (p.y - o.y) * (q.y - o.y));
      smallest = std::min(smallest, ang * 180.0 / std::acos(-1.0));
    }
    return smallest < value;
  });
}

// The defaults matter for a triangle of zero area: figures cannot scale its normal and leaves (0,
// 0, 1) in place.
struct Figures {
  double nx = 0, ny = 0, nz = 1, slope = 0, aspect = 0, planArea = 0, area = 0, zMin = 0, zMax = 0;
  int orientation = 0;
};

// Takes everything from the cross product of the two edges leaving a. For (0,0,0), (4,0,4),
// (0,4,0) it is (-16, 0, 16): plan area 8, area about 11.31, slope 16 / 16 = 1 and aspect pi,
// downhill towards negative x.
Figures figures(const P3& a, const P3& b, const P3& c) {
  Figures f;
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  // The winding must be read before the normal is turned upwards below, since afterwards nz is no
  // longer negative. 1 is counterclockwise in plan, -1 clockwise, 0 without plan area.
  f.orientation = nz > 0 ? 1 : (nz < 0 ? -1 : 0);
  f.planArea = 0.5 * std::fabs(nz);
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  f.area = 0.5 * len;
  if (nz < 0) nx = -nx, ny = -ny, nz = -nz;
  if (len > 0) {
    f.nx = nx / len;
    f.ny = ny / len;
    f.nz = nz / len;
  }
  // Slope is rise over run, not an angle. A vertical or collapsed triangle has no run and gets
  // 1e20 instead of a division by zero.
  f.slope = nz > 0 ? std::hypot(nx, ny) / nz : 1e20;
  f.aspect = std::atan2(f.ny, f.nx);  // the upward normal leans downhill
  f.zMin = std::min({a.z, b.z, c.z});
  f.zMax = std::max({a.z, b.z, c.z});
  return f;
}

// Volume between the plane of a triangle and the level, split into the parts above and below
// (exact for a linear height over the triangle).
void volumes(P3 a, P3 b, P3 c, double level, double& above, double& below) {
  const double A = 0.5 * std::fabs(cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y));
  // Working with heights relative to the level reduces the split to the signs of three numbers.
  double h[3] = {a.z - level, b.z - level, c.z - level};
  const int pos = (h[0] > 0) + (h[1] > 0) + (h[2] > 0);
  const int neg = (h[0] < 0) + (h[1] < 0) + (h[2] < 0);
  // The level does not cut through the triangle, so the whole prism, plan area times mean height,
  // goes to one side. Corners exactly on the level count for neither sign.
  if (neg == 0 || pos == 0) {
    const double v = A * (h[0] + h[1] + h[2]) / 3.0;
    (v >= 0 ? above : below) += std::fabs(v);
    return;
  }
  // One vertex alone on its side: the small tetra-like part over it is A * h^3 / ((h - h1)(h - h2)) / 3.
  const int lone = pos == 1 ? (h[0] > 0 ? 0 : h[1] > 0 ? 1 : 2) : (h[0] < 0 ? 0 : h[1] < 0 ? 1 : 2);
  const double hl = h[lone], h1 = h[(lone + 1) % 3], h2 = h[(lone + 2) % 3];
  // Neither factor can be zero, because the other two corners lie on the level or on the opposite
  // side of it. With A = 4 and heights 3, -3, -3 the part is 4 * 27 / 36 / 3 = 1.
  const double part = A * hl * hl * hl / ((hl - h1) * (hl - h2)) / 3.0;
  const double total = A * (h[0] + h[1] + h[2]) / 3.0;  // signed: part + (rest of the other sign)
  // Continuing those numbers, total is -4 and rest is 1 - (-4) = 5, so 1 is added above and 5
  // below, and their difference is again the signed total.
  const double rest = part - total;
  // The lone corner's sign decides which sum receives the small part. Both sums are added to, not
  // set, so the caller must start them at zero.
  if (hl > 0) {
    above += std::fabs(part);
    below += std::fabs(rest);
  } else {
    below += std::fabs(part);
    above += std::fabs(rest);
  }
}

}  // namespace

extern "C" {

// Triangulates without an edge limit. Returns 1 for bad arguments, 3 when a capacity is too small,
// otherwise the status of the triangulation. The flags are required here, while the border
// pointers may be null.
int KX_J_TRP(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, signed char* flags, int* triangles,
             int* links, int* triangleCount, int* triangleCap, int* border, int* borderCount, int* borderCap, int*,
             double* tol) {
  Layout l;
  if (!points || !kxgrade::readLayout(vpp, ix, iy, iz, l) || !tinSurfaceToolsCountOk(count) || !flags || !triangles || !links ||
      !triangleCount || !tinSurfaceToolsCountOk(triangleCap) || !tol)
    return 1;
  return delaunay(points, l, *count, flags, *tol, 0.0, triangles, links, triangleCount, triangleCap, border,
                  borderCount, borderCap);
}

// Same as KX_J_TRP for points without heights: the height column is passed as 0.
int KX_J_TRP2(double* points, int* vpp, int* ix, int* iy, int* count, signed char* flags, int* triangles, int* links,
              int* triangleCount, int* triangleCap, int* border, int* borderCount, int* borderCap, int* work,
              double* tol) {
  int zero = 0;
  return KX_J_TRP(points, vpp, ix, iy, &zero, count, flags, triangles, links, triangleCount, triangleCap, border,
                  borderCount, borderCap, work, tol);
}

// Variant with an edge limit, zero tolerance and neither flags nor border. A limit of zero or less
// is accepted and handed on as 0.
int KX_JZ_TRIG(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, int*, double* maxEdge, int* triangles,
               int* links, int* triangleCount, int* triangleCap, int*) {
  Layout l;
  if (!points || !kxgrade::readLayout(vpp, ix, iy, iz, l) || !tinSurfaceToolsCountOk(count) || !maxEdge || !std::isfinite(*maxEdge) ||
      !triangles || !links || !triangleCount || !tinSurfaceToolsCountOk(triangleCap))
    return 1;
  return delaunay(points, l, *count, nullptr, 0.0, *maxEdge, triangles, links, triangleCount, triangleCap, nullptr,
                  nullptr, nullptr);
}

// Measures the distance in space to every triangle and keeps the smallest. No point count is
// passed, so corner numbers are only checked against kMaxCount and the caller must make sure those
// points exist.
int KX_IX_D3TR(double* point, int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy, int* iz,
               int* number, double* distance) {
  Layout l;
  if (!point || !triangles || !tinSurfaceToolsCountOk(triangleCount) || !points || !kxgrade::readLayout(vpp, ix, iy, iz, l) ||
      l.iz == 0 || !number || !distance)
    return 1;
  for (std::int64_t i = 0; i < 3LL * *triangleCount; ++i)
    if (triangles[i] < 1 || triangles[i] > kxgrade::kMaxCount) return 1;
  const P3 q{point[0], point[1], point[2]};
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return 1;
  double best = HUGE_VAL;
  int at = 0;
  for (int t = 0; t < *triangleCount; ++t) {
    const int* v = triangles + 3 * t;
    const double d = pointTriangle(q, pointOf(points, l, v[0]), pointOf(points, l, v[1]), pointOf(points, l, v[2]));
    // The strict comparison lets the lowest triangle number win a tie, for example when the
    // nearest spot lies on a shared edge. Without triangles the number stays 0 and the distance is
    // reported as 0, so read the number first.
    if (d < best) {
      best = d;
      at = t + 1;
    }
  }
  *number = at;
  *distance = at ? best : 0.0;
  return 0;
}

// Plan version of the search. Inside a triangle the distance and edge are 0 and inside is 1;
// otherwise edge is the nearest side, 1 to 3. The vertex is a point number from the input, not a
// corner index.
int KX_IX_D2TR(double* point, int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
               int* number, int* edge, int* vertex, int* inside, double* distance) {
  Layout l;
  int zero = 0;
  if (!point || !triangles || !tinSurfaceToolsCountOk(triangleCount) || !points || !kxgrade::readLayout(vpp, ix, iy, &zero, l) ||
      !number || !edge || !vertex || !inside || !distance || !std::isfinite(point[0]) || !std::isfinite(point[1]))
    return 1;
  for (std::int64_t i = 0; i < 3LL * *triangleCount; ++i)
    if (triangles[i] < 1 || triangles[i] > kxgrade::kMaxCount) return 1;
  const double px = point[0], py = point[1];
  double best = HUGE_VAL;
  *number = *edge = *vertex = *inside = 0;
  *distance = 0;
  for (int t = 0; t < *triangleCount; ++t) {
    const int* v = triangles + 3 * t;
    P3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = pointOf(points, l, v[k]);
    double s[3], de[3];
    for (int k = 0; k < 3; ++k) {
      const P3& a = p[k];
      const P3& b = p[(k + 1) % 3];
      s[k] = cross(b.x - a.x, b.y - a.y, px - a.x, py - a.y);
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      const double w = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
      de[k] = std::hypot(a.x + w * dx - px, a.y + w * dy - py);
    }
    // Three side values of the same sign mean inside, for either winding; zeros count as inside,
    // so a point on an edge belongs to the triangle.
    const bool in = (s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0);
    const int k = static_cast<int>(std::min_element(de, de + 3) - de);
    const double d = in ? 0.0 : de[k];
    if (d < best) {
      best = d;
      *number = t + 1;
      *inside = in ? 1 : 0;
      *edge = in ? 0 : k + 1;
      // The nearest corner is chosen by plan distance whether the point is inside or not, and the
      // lower corner index wins a tie.
      int near = 0;
      for (int m = 1; m < 3; ++m)
        if (std::hypot(p[m].x - px, p[m].y - py) < std::hypot(p[near].x - px, p[near].y - py)) near = m;
      *vertex = v[near];
      *distance = d;
      // No later triangle can beat a distance of 0, so the first one containing the point is
      // final.
      if (in) break;
    }
  }
  return 0;
}

// Edge length trimming alone: mode 0 of trimWith.
int KX_J_RTR6(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
              int* triangleCount, int* removed, double* maxEdge) {
  if (!maxEdge) return 1;
  return trimWith(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, removed, *maxEdge, 0);
}

// The mode has to be checked here, because trimWith would treat any value other than 0 and 1 as
// the angle test.
int KX_J_RTR7(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
              int* triangleCount, int* removed, double* value, int* mode) {
  if (!value || !mode || *mode < 0 || *mode > 2) return 1;
  return trimWith(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, removed, *value, *mode);
}

// Finds where a polyline of packed x, y, z triples crosses the level. Segments are numbered from 1
// in line order; direction is 1 where the line rises through the level and -1 where it falls.
int KX_ISO_X3(double* points, int* count, double* level, int* found, int* capacity, double* xs, double* ys,
              int* segments, int* directions) {
  if (!points || !tinSurfaceToolsCountOk(count) || !level || !std::isfinite(*level) || !found || !capacity || *capacity < 0 || !xs ||
      !ys || !segments || !directions)
    return 1;
  const int n = *count;
  for (int i = 0; i < 3 * n; ++i)
    if (!std::isfinite(points[i])) return 1;
  struct Hit {
    double x, y;
    int seg, dir;
  };
  std::vector<Hit> hits;
  for (int i = 0; i + 1 < n; ++i) {
    const double* a = points + 3 * i;
    const double* b = points + 3 * (i + 1);
    // A segment lying entirely on the level has ha and hb both zero and yields no hit.
    const double ha = a[2] - *level, hb = b[2] - *level;
    // A vertex on the level belongs to the segment that starts there (the last vertex to its own).
    if (ha == 0 && hb != 0) {
      hits.push_back({a[0], a[1], i + 1, hb > 0 ? 1 : -1});
    } else if ((ha < 0 && hb > 0) || (ha > 0 && hb < 0)) {
      // The heights have opposite signs here, so the divisor is not zero. Heights 10 and 14 with
      // level 11 give ha = -1, hb = 3 and t = -1 / -4 = 0.25.
      const double t = ha / (ha - hb);
      hits.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), i + 1, hb > 0 ? 1 : -1});
    }
  }
  // Hits are collected first, so a capacity that is too small returns 3 without touching the
  // output arrays or the found count.
  if (static_cast<int>(hits.size()) > *capacity) return 3;
  for (size_t k = 0; k < hits.size(); ++k) {
    xs[k] = hits[k].x;
    ys[k] = hits[k].y;
    segments[k] = hits[k].seg;
    directions[k] = hits[k].dir;
  }
  *found = static_cast<int>(hits.size());
  return 0;
}

int KX_J_GRTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, double* nx,
              double* ny, double* nz, double* slope, double* aspect, double* planArea, double* area, double* zMin,
              double* zMax, int* triangleCount, int* number, int* orientation) {
  Layout l;
  // The order of this table must match the values array below, since results are stored by index.
  double* const out[9] = {nx, ny, nz, slope, aspect, planArea, area, zMin, zMax};
  if (!points || !kxgrade::readLayout(vpp, ix, iy, iz, l) || l.iz == 0 || !tinSurfaceToolsCountOk(pointCount) || !triangles ||
      !tinSurfaceToolsCountOk(triangleCount) || !number || !orientation)
    return 1;
  for (double* p : out)
    if (!p) return 1;
  const int k = *number;
  // Only the requested triangle is checked, which keeps the cost of a call independent of the size
  // of the surface.
  if (k < 1 || k > *triangleCount || !trianglesOk(triangles + 3 * (k - 1), 1, *pointCount)) return 1;
  const int* v = triangles + 3 * (k - 1);
  const Figures f = figures(pointOf(points, l, v[0]), pointOf(points, l, v[1]), pointOf(points, l, v[2]));
  const double values[9] = {f.nx, f.ny, f.nz, f.slope, f.aspect, f.planArea, f.area, f.zMin, f.zMax};
  for (int i = 0; i < 9; ++i) *out[i] = values[i];
  *orientation = f.orientation;
  return 0;
}

// Sums the figures of triangles first to last, both included, and splits the volume against the
// level. Only the corners inside that range are checked.
int KX_J_TRGR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, double* level,
              double* planArea, double* area, double* above, double* below, double* zMin, double* zMax,
              double* meanSlope, double* maxSlope, int* triangleCount, int* first, int* last) {
  Layout l;
  double* const out[8] = {planArea, area, above, below, zMin, zMax, meanSlope, maxSlope};
  if (!points || !kxgrade::readLayout(vpp, ix, iy, iz, l) || l.iz == 0 || !tinSurfaceToolsCountOk(pointCount) || !triangles ||
      !level || !std::isfinite(*level) || !tinSurfaceToolsCountOk(triangleCount) || !first || !last)
    return 1;
  for (double* p : out)
    if (!p) return 1;
  // A last of 0 means up to the end: with 10 triangles and first = 3 the range is 3 to 10. An
  // empty surface fails the range test below, so lo and hi always receive real heights.
  const int from = *first, to = *last == 0 ? *triangleCount : *last;
  if (from < 1 || to < from || to > *triangleCount) return 1;
  if (!trianglesOk(triangles + 3 * (from - 1), to - from + 1, *pointCount)) return 1;
  double pa = 0, a = 0, up = 0, down = 0, lo = HUGE_VAL, hi = -HUGE_VAL, weighted = 0, steepest = 0;
  for (int t = from - 1; t < to; ++t) {
    const int* v = triangles + 3 * t;
    const P3 p0 = pointOf(points, l, v[0]), p1 = pointOf(points, l, v[1]), p2 = pointOf(points, l, v[2]);
    const Figures f = figures(p0, p1, p2);
    pa += f.planArea;
    a += f.area;
    lo = std::min(lo, f.zMin);
    hi = std::max(hi, f.zMax);
    // Triangles without plan area still count for surface area and height limits. They are kept
    // out of the slopes because their 1e20 would swamp the mean and the maximum.
    if (f.planArea > 0) {
      weighted += f.slope * f.planArea;
      steepest = std::max(steepest, f.slope);
      volumes(p0, p1, p2, *level, up, down);
    }
  }
  // The mean slope is weighted by plan area: areas 2 and 6 with slopes 1 and 0.2 give (2 + 1.2) /
  // 8 = 0.4. If all triangles are vertical, it is 0.
  const double values[8] = {pa, a, up, down, lo, hi, pa > 0 ? weighted / pa : 0.0, steepest};
  for (int i = 0; i < 8; ++i) *out[i] = values[i];
  return 0;
}

}  // extern "C"
