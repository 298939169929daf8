// Triangulations from groups of polylines and the border rings of a
// triangulation, over the constrained Delaunay kernel.
#include <native/NativeGrading.h>

#include <cstdint>

#include "GradingSupport.h"
#include "TriangulationCore.h"

namespace {

using kxgrade::Line;
using kxgrade::P3;

// Builds constrained triangulations from polyline buffers and writes points, triangles, links,
// input numbering and border rings into the caller's arrays. The entry points check their
// arguments and read the polylines, buildTin fills a GradingTin, and writeTin and writeList copy
// it out. All numbers handed out are 1-based, with 0 for no neighbour, an unused input point or a
// ring separator. Bad arguments give 1, a capacity too small for the triangulation gives 3, and -5
// marks a finished result in which some input point was moved.
struct GradingTin {
  std::vector<P3> pts;           // used vertices in output order
  std::vector<int> tris, links;  // 1-based
  std::vector<int> numberOfInput;  // per input point of every line, its 1-based number (0: not used)
  bool snapped = false;
};

// Triangulates the points of all lines; lines flagged as breaks become constraints, the outline
// (closed implicitly) bounds the area. Status as the routines report it (0, 3, 4, 5).
int buildTin(const std::vector<Line>& lines, const std::vector<char>& isBreak, const std::vector<P3>& outline,
             double tol, double maxEdge, int pointCap, GradingTin& out) {
  kxn::Triangulation tri(std::isfinite(tol) && tol > 0 ? tol : 0.0);
  std::vector<std::vector<int>> vert(lines.size());
  std::vector<int> outlineVert;
  int total = 0;
  // The outline points go in before those of the lines, the same order in which numberOfInput is
  // filled below.
  for (const P3& p : outline) outlineVert.push_back(tri.addPoint(p.x, p.y, p.z));
  for (size_t i = 0; i < lines.size(); ++i)
    for (const P3& p : lines[i].pts) {
      vert[i].push_back(tri.addPoint(p.x, p.y, p.z));
      ++total;
    }
  int status = tri.build();
  if (status == kxn::Triangulation::kInvalid) return 4;
  if (status != 0) return status;
  const int user = total + static_cast<int>(outline.size());
  int distinct = 0;
  for (int v = 0; v < user; ++v)
    if (tri.mergedInto(v) == v) ++distinct;
  if (distinct < 3) return 4;
  const int room = pointCap + user;
  // Constrains the edge between two input points after replacing each by the vertex it was merged
  // into. Points that were not added, or that merged into one vertex, leave no edge to insert, so
  // this counts as success.
  auto force = [&](int a, int b) {
    if (a < 0 || b < 0) return 0;
    a = tri.mergedInto(a);
    b = tri.mergedInto(b);
    return a == b ? 0 : tri.insertConstraint(a, b, room);
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!isBreak[i]) continue;
    const auto& v = vert[i];
    for (size_t k = 0; k + 1 < v.size(); ++k)
      if ((status = force(v[k], v[k + 1])) != 0) return status;
    // The closing edge needs at least three points; with two it would only repeat the edge already
    // inserted. If the last point merged with the first, force does nothing.
    if (lines[i].closed && v.size() >= 3)
      if ((status = force(v.back(), v.front())) != 0) return status;
  }
  // An outline with fewer than three points or zero area encloses nothing, so it neither adds
  // constraints nor cuts triangles away. Its points still take part as vertices.
  const bool bounded = outline.size() >= 3 && std::fabs(kxgrade::ringArea(outline)) > 0;
  if (bounded)
    for (size_t k = 0; k < outlineVert.size(); ++k)
      if ((status = force(outlineVert[k], outlineVert[(k + 1) % outlineVert.size()])) != 0) return status;
  tri.finish(maxEdge > 0 ? maxEdge : 0.0);
  if (bounded) tri.keepIf([&](double x, double y) { return kxgrade::insideRing(outline, x, y); });
  // Has to come after keepIf, so that the triangles numbered and linked below are those left
  // inside the outline.
  const auto kept = tri.compact();

  // Number the used vertices in vertex order: input points first-seen, then crossings.
  const int nv = tri.vertexCount();
  // 0 means unused and -1 means used but not yet numbered. If the kept triangles use vertices 0, 2
  // and 3 of five, the array ends as 1, 0, 2, 3, 0.
  std::vector<int> number(static_cast<size_t>(nv), 0);
  for (const auto& t : kept)
    for (int k = 0; k < 3; ++k) number[t.v[k]] = -1;
  for (int v = 0; v < nv; ++v)
    if (number[v] == -1) {
      number[v] = static_cast<int>(out.pts.size()) + 1;
      out.pts.push_back({tri.x(v), tri.y(v), tri.z(v)});
    }
  for (const auto& t : kept)
    for (int k = 0; k < 3; ++k) {
      out.tris.push_back(number[t.v[k]]);
      const int across = t.n[(k + 2) % 3];  // the edge v[k] -> v[k+1] is opposite v[k+2]
      // Turns the 0-based neighbour into a 1-based link, with 0 for a border edge, which is the
      // form borderRings reads.
      out.links.push_back(across >= 0 ? across + 1 : 0);
    }
  // A point merged into another reports the number of the vertex that replaced it, so several
  // input points can share one number.
  for (size_t k = 0; k < outline.size(); ++k) {
    const int m = outlineVert[k] < 0 ? -1 : tri.mergedInto(outlineVert[k]);
    out.numberOfInput.push_back(m < 0 ? 0 : number[m]);
  }
  for (size_t l = 0; l < lines.size(); ++l)
    for (size_t k = 0; k < lines[l].pts.size(); ++k) {
      const int v = vert[l][k];
      const int m = v < 0 ? -1 : tri.mergedInto(v);
      out.numberOfInput.push_back(m < 0 ? 0 : number[m]);
      // Only a merge that changed the plan position counts: an exact duplicate in x and y does not
      // set the flag, even if its height differs. Outline points are not tested here.
      if (m >= 0 && m != v && (tri.x(m) != lines[l].pts[k].x || tri.y(m) != lines[l].pts[k].y)) out.snapped = true;
    }
  return 0;
}

// A null or negative capacity fits nothing, not even an empty result.
bool gradingTriangulationFits(const int* cap, size_t n) { return cap && *cap >= 0 && n <= static_cast<size_t>(*cap); }

// Writes a triangulation's points and triangles; 3 when a capacity is too small.
int writeTin(const GradingTin& t, double* points, const kxgrade::Layout& l, int* pointCount, int* pointCap, int* triangles,
             int* links, int* triangleCount, int* triangleCap) {
  // Both capacities are tested before the first write, so a 3 leaves the caller's arrays and
  // counts as they were. The triangle capacity counts triangles, so both integer arrays need three
  // places for each.
  if (!gradingTriangulationFits(pointCap, t.pts.size()) || !gradingTriangulationFits(triangleCap, t.tris.size() / 3)) return 3;
  for (size_t i = 0; i < t.pts.size(); ++i) {
    double* p = points + static_cast<std::int64_t>(i) * l.vpp;
    // Clears the whole record first, so places other than x, y and z hold 0. The layout places are
    // 1-based, and iz 0 means that no height is stored.
    std::fill(p, p + l.vpp, 0.0);
    p[l.ix - 1] = t.pts[i].x;
    p[l.iy - 1] = t.pts[i].y;
    if (l.iz > 0) p[l.iz - 1] = t.pts[i].z;
  }
  *pointCount = static_cast<int>(t.pts.size());
  std::copy(t.tris.begin(), t.tris.end(), triangles);
  std::copy(t.links.begin(), t.links.end(), links);
  *triangleCount = static_cast<int>(t.tris.size() / 3);
  return 0;
}

// A list that is absent or too small does not fail the call: its count becomes 0 and the
// triangulation already written stays valid.
void writeList(const std::vector<int>& v, int* list, int* count, const int* cap) {
  if (!list || !count || !gradingTriangulationFits(cap, v.size())) {
    if (count) *count = 0;
    return;
  }
  std::copy(v.begin(), v.end(), list);
  *count = static_cast<int>(v.size());
}

// The count is in triples, end triples included. It is required even for an empty group, while the
// buffer may be null when the count is 0. Lines are appended to out, so two groups can be read
// into one vector.
bool readGroup(const double* buf, const int* count, std::vector<Line>& out) {
  if (!count || *count < 0 || *count > kxgrade::kMaxCount) return false;
  if (*count > 0 && !buf) return false;
  return kxgrade::splitLines(buf, *count, out);
}

}  // namespace

extern "C" {

// The first polyline of the outline group bounds the area and its other polylines only add points.
// The second group always supplies constraints; the third does so only when mode is 0.
int KX_J_TRS4S(double* outline, int* outlineCount, double* second, int* secondCount, double* third, int* thirdCount,
               double* tol, double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
               int* extra1, int* extra1Count, int* extra1Cap, int*, int*, int*, int*, int*, int*, int* triangles,
               int* links, int* triangleCount, int* triangleCap, int* extra4, int* extra4Count, int* extra4Cap,
               int*, int* mode) {
  kxgrade::Layout l;
  if (!kxgrade::readLayout(vpp, ix, iy, iz, l) || !tol || !points || !pointCount || !pointCap || !triangles ||
      !links || !triangleCount || !triangleCap)
    return 1;
  if (!mode) return 1;
  std::vector<Line> g1, lines;
  if (!readGroup(outline, outlineCount, g1) || !readGroup(second, secondCount, lines)) return 1;
  // Must be taken between the two reads, while lines holds only the second group. With two
  // polylines there, three in the third group and a nonzero mode, the limit is 2 and the last
  // three add points only.
  const size_t breakLines = *mode == 0 ? SIZE_MAX : lines.size();
  if (!readGroup(third, thirdCount, lines)) return 1;
  std::vector<P3> ring;
  if (!g1.empty()) ring = g1.front().pts;
  // Drops a repeated closing point, compared in plan only, because buildTin closes the ring
  // itself. The dropped point therefore has no entry in extra list 1.
  if (ring.size() >= 2 && ring.front().x == ring.back().x && ring.front().y == ring.back().y) ring.pop_back();
  // The outline's own points are vertices too; the other outline polylines add their points.
  std::vector<Line> all(g1.begin() + (g1.empty() ? 0 : 1), g1.end());
  std::vector<char> isBreak(all.size(), 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    all.push_back(lines[i]);
    isBreak.push_back(i < breakLines ? 1 : 0);
  }
  GradingTin t;
  const int status = buildTin(all, isBreak, ring, *tol, 0.0, *pointCap, t);
  if (status != 0) return status;
  if (writeTin(t, points, l, pointCount, pointCap, triangles, links, triangleCount, triangleCap) != 0) return 3;
  // Extra list 1: the result number of every input point, groups in order.
  writeList(t.numberOfInput, extra1, extra1Count, extra1Cap);
  // Reads the triangle count that writeTin has just stored, so it has to follow that call.
  writeList(kxgrade::borderRings(t.tris.data(), t.links.data(), *triangleCount), extra4, extra4Count, extra4Cap);
  return t.snapped ? -5 : 0;
}

// Runs KX_J_TRS4S with mode 0, so every polyline of the second and third groups becomes a
// constraint. The extra2, extra3 and extra5 arguments are passed on, but the callee leaves them
// untouched.
int KX_J_TRS4T(double* outline, int* outlineCount, double* second, int* secondCount, double* third, int* thirdCount,
               double* tol, double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
               int* extra1, int* extra1Count, int* extra1Cap, int* extra2, int* extra2Count, int* extra2Cap,
               int* extra3, int* extra3Count, int* extra3Cap, int* triangles, int* links, int* triangleCount,
               int* triangleCap, int* extra4, int* extra4Count, int* extra4Cap, int* extra5) {
  int breaks = 0;
  return KX_J_TRS4S(outline, outlineCount, second, secondCount, third, thirdCount, tol, points, vpp, ix, iy, iz,
                    pointCount, pointCap, extra1, extra1Count, extra1Cap, extra2, extra2Count, extra2Cap, extra3,
                    extra3Count, extra3Cap, triangles, links, triangleCount, triangleCap, extra4, extra4Count,
                    extra4Cap, extra5, &breaks);
}

// Triangulates inside one required outline, with every polyline of the second group as a
// constraint and maxEdge handed to the refinement step. Unlike KX_J_TRS4S, it treats the border
// list as a required result, so a short runs array fails the call.
int KX_J_TRS5T(double* outline, int* outlineCount, double* second, int* secondCount, double* maxEdge, double* points,
               int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* extra1, int* extra1Count,
               int* extra1Cap, int*, int*, int*, int* triangles, int* links, int* triangleCount, int* triangleCap,
               int* runs, int* runCount, int* runCap, int*) {
  kxgrade::Layout l;
  if (!kxgrade::readLayout(vpp, ix, iy, iz, l) || !outline || !outlineCount || !maxEdge || !points || !pointCount ||
      !pointCap || !triangles || !links || !triangleCount || !triangleCap || !runs || !runCount || !runCap)
    return 1;
  if (*outlineCount < 0 || *outlineCount > kxgrade::kMaxCount || !std::isfinite(*maxEdge)) return 1;
  std::vector<P3> ring;
  for (int i = 0; i < *outlineCount; ++i) {
    const P3 p{outline[3 * i], outline[3 * i + 1], outline[3 * i + 2]};
    // Only the points before the first end triple form the outline. The test precedes the push so
    // that the marker values never become coordinates.
    if (kxgrade::endKind(p.x, p.y, p.z) != 0) break;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return 1;
    ring.push_back(p);
  }
  if (ring.size() >= 2 && ring.front().x == ring.back().x && ring.front().y == ring.back().y) ring.pop_back();
  // Counted after the closing point is dropped: a buffer holding A, B, A leaves two points and
  // returns 4.
  if (ring.size() < 3) return 4;
  std::vector<Line> lines;
  if (!readGroup(second, secondCount, lines)) return 1;
  std::vector<char> isBreak(lines.size(), 1);
  GradingTin t;
  const int status = buildTin(lines, isBreak, ring, 1e-5, *maxEdge, *pointCap, t);
  if (status != 0) return status;
  const std::vector<int> border =
      kxgrade::borderRings(t.tris.data(), t.links.data(), static_cast<int>(t.tris.size() / 3));
  // Tested before writeTin so that a 3 for any of the three capacities leaves every output
  // untouched.
  if (!gradingTriangulationFits(runCap, border.size())) return 3;
  if (writeTin(t, points, l, pointCount, pointCap, triangles, links, triangleCount, triangleCap) != 0) return 3;
  std::copy(border.begin(), border.end(), runs);
  *runCount = static_cast<int>(border.size());
  writeList(t.numberOfInput, extra1, extra1Count, extra1Cap);
  return t.snapped ? -5 : 0;
}

// Lists the border rings of a triangulation the caller already has. Zero triangles are valid and
// give an empty list with count 0.
int KX_J_LIMMI(int* triangles, int* links, int* triangleCount, int* list, int* count, int* capacity, int*) {
  if (!triangles || !links || !triangleCount || !list || !count || !capacity) return 1;
  const int nt = *triangleCount;
  if (nt < 0 || nt > kxgrade::kMaxCount || *capacity < 0) return 1;
  // No point count is passed in, so the largest number found serves as the upper limit. The check
  // that follows then rejects numbers below 1 and links that are out of range or not returned
  // across the same edge.
  int maxPoint = 0;
  for (std::int64_t i = 0; i < 3LL * nt; ++i) maxPoint = std::max(maxPoint, triangles[i]);
  if (!kxgrade::validTriangles(triangles, links, nt, maxPoint)) return 1;
  const std::vector<int> rings = kxgrade::borderRings(triangles, links, nt);
  if (!gradingTriangulationFits(capacity, rings.size())) return 3;
  std::copy(rings.begin(), rings.end(), list);
  *count = static_cast<int>(rings.size());
  return 0;
}

}  // extern "C"
