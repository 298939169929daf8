// Grade surfaces projected from a footprint to a triangulated ground or to
// a level plane.
#include <native/NativeGrading.h>

#include <functional>

#include "GradingSupport.h"

namespace {

using kxgrade::cross;
using kxgrade::Mesh;
using kxgrade::P3;

// One footprint vertex as read from six doubles: x, y, z, then cut, fill and limit. Both grades
// are height change per unit of d, and limit is the largest d to search; zero or less means the
// ground's own reach is used.
struct Vertex {
  P3 p;
  double cut = 0, fill = 0, limit = 0;
  signed char code = 0;
};

// Where the grade line from one vertex ends. For type 2 the point is the last place tested, or the
// vertex itself if there is no ground under it, so p holds usable coordinates for every type.
struct Daylight {
  P3 p;
  double d = 0;
  int type = 0;  // 1 cut, -1 fill, 0 on the ground, 2 not reached
};

// The ground along the ray from v in plan direction m (per unit of d): the pieces of d over which
// the ground is one plane, and the ground height at a point. A level plane is one piece.
struct Ground {
  // Returns false where there is no ground, and z must not be used then.
  std::function<bool(double x, double y, double& z)> height;
  // Appends break distances in any order, duplicates allowed; march sorts them and adds 0 and dmax
  // itself.
  std::function<void(const P3& v, double mx, double my, double dmax, std::vector<double>& breaks)> pieces;
  double reach = 0;  // a distance that surely leaves the ground
};

Daylight march(const Vertex& v, double mx, double my, const Ground& g) {
  Daylight out;
  out.p = v.p;
  double g0;
  if (!g.height(v.p.x, v.p.y, g0)) {
    out.type = 2;
    return out;
  }
  // Exactly on the ground: type 0 and d = 0 stand from the defaults.
  if (g0 == v.p.z) return out;
  const int sense = g0 > v.p.z ? 1 : -1;
  const double grade = sense > 0 ? v.cut : v.fill;
  const double dmax = v.limit > 0 ? v.limit : g.reach;
  auto line = [&](double d) { return v.p.z + sense * grade * d; };
  std::vector<double> ds;
  g.pieces(v.p, mx, my, dmax, ds);
  ds.push_back(0.0);
  ds.push_back(dmax);
  std::sort(ds.begin(), ds.end());
  // An edge shared by two triangles gives the same break twice, which would make a piece of zero
  // length.
  ds.erase(std::unique(ds.begin(), ds.end()), ds.end());
  double last = 0;
  for (size_t i = 0; i + 1 < ds.size(); ++i) {
    const double d0 = ds[i], d1 = ds[i + 1];
    if (d0 < 0 || d1 > dmax) continue;
    // The middle decides whether the piece has ground at all, since its ends lie on triangle edges
    // where rounding can go either way. The first piece without ground ends the search, even if
    // ground resumes further on.
    const double mid = 0.5 * (d0 + d1);
    double gm;
    if (!g.height(v.p.x + mx * mid, v.p.y + my * mid, gm)) break;
    // The ground is linear over the piece: its heights at the ends from the plane at the middle.
    double ga, gb;
    if (!g.height(v.p.x + mx * d0, v.p.y + my * d0, ga)) ga = gm;
    if (!g.height(v.p.x + mx * d1, v.p.y + my * d1, gb)) gb = gm;
    // Gap between ground and line, signed so that it is positive until the line reaches the
    // ground, in cut and in fill alike.
    const double fa = sense * (ga - line(d0)), fb = sense * (gb - line(d1));
    last = d1;
    if (fa > 0 && fb > 0) continue;
    // Linear crossing of the gap. From z = 10 with cut 0.5, level ground at 16 and a limit of 20,
    // fa = 6 and fb = -4, so t = 0.6 and d = 12. A gap already closed at the start of the piece,
    // as at a step in the ground, gives t = 0. Otherwise fa > 0 and fb <= 0, so the divisor is
    // positive.
    const double t = fa <= 0 ? 0.0 : fa / (fa - fb);
    const double d = d0 + (d1 - d0) * t;
    out.d = d;
    out.p = {v.p.x + mx * d, v.p.y + my * d, line(d)};
    out.type = sense;
    return out;
  }
  // Not reached: the point stays on the grade line at the end of the last piece that had ground.
  out.d = last;
  out.p = {v.p.x + mx * last, v.p.y + my * last, line(last)};
  out.type = 2;
  return out;
}

// The caller's buffers. Set A holds one four-sided face per footprint edge, set B the single
// daylight line. Each code array runs parallel to its pos array and shares its capacity. topoReals
// and topoInts come without a capacity, so they must have room for one entry per footprint vertex.
struct Outputs {
  double* points;
  int* pointCount;
  int* pointCap;
  double* topoReals;
  int* topoInts;
  int* topoCount;
  int *pairsA, *pairCountA, *pairCapA, *posA, *posCountA, *posCapA;
  signed char* codesA;
  int *numbersA, *numberCountA, *numberCapA;
  int *pairsB, *pairCountB, *pairCapB, *posB, *posCountB, *posCapB;
  signed char* codesB;
  int *numbersB, *numberCountB, *numberCapB;
};

// The number arrays are required only when numbers is set; the level-plane entry passes null for
// them.
bool outputsValid(const Outputs& o, bool numbers) {
  if (!o.points || !o.pointCount || !o.pointCap || !o.topoReals || !o.topoInts || !o.topoCount || !o.pairsA ||
      !o.pairCountA || !o.pairCapA || !o.posA || !o.posCountA || !o.posCapA || !o.codesA || !o.pairsB ||
      !o.pairCountB || !o.pairCapB || !o.posB || !o.posCountB || !o.posCapB || !o.codesB)
    return false;
  return !numbers || (o.numbersA && o.numberCountA && o.numberCapA && o.numbersB && o.numberCountB && o.numberCapB);
}

// The sign test comes first because a negative capacity cast to size_t would look huge.
bool fits(const int* cap, size_t n) { return *cap >= 0 && n <= static_cast<size_t>(*cap); }

// Reads the footprint, grades it against the ground and writes every output. Status 0, 1, 3, 4.
int grade(const double* values, const int* vertexCount, const signed char* codes, const Ground& ground,
          double defaultGrade, const Outputs& o, bool numbers) {
  if (!values || !vertexCount || !codes || !outputsValid(o, numbers)) return 1;
  int n = *vertexCount;
  if (n < 0 || n > kxgrade::kMaxCount) return 1;
  if (n < 2) return 4;
  std::vector<Vertex> fp(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double* v = values + 6LL * i;
    for (int k = 0; k < 6; ++k)
      if (!std::isfinite(v[k])) return 1;
    fp[i].p = {v[0], v[1], v[2]};
    fp[i].cut = std::fabs(v[3]);
    fp[i].fill = std::fabs(v[4]);
    fp[i].limit = v[5];
    // The default applies only when both grades are zero. A single zero is kept and gives a
    // horizontal line on that side.
    if (fp[i].cut == 0 && fp[i].fill == 0) fp[i].cut = fp[i].fill = std::fabs(defaultGrade);
    fp[i].code = codes[i];
  }
  // Drops a closing vertex that repeats the first in plan; its z, grades and code go with it. This
  // must precede the building of plan, or the ring would gain an edge of zero length.
  if (n >= 4 && fp.front().p.x == fp.back().p.x && fp.front().p.y == fp.back().p.y) {
    fp.pop_back();
    --n;
  }
  // Three or more remaining vertices are closed into a ring, whether or not the input repeated the
  // first one. Two vertices stay an open line, graded on its left side only.
  const bool ring = n >= 3;
  std::vector<P3> plan;
  for (const auto& v : fp) plan.push_back(v.p);
  // Outward normal of each edge: right of travel for a counter-clockwise ring, else left.
  const double turn = ring && kxgrade::ringArea(plan) > 0 ? -1.0 : 1.0;
  const int edges = ring ? n : n - 1;
  std::vector<std::pair<double, double>> normal(static_cast<size_t>(edges), {0.0, 0.0});
  // normal = turn * left normal; left normal of (ex, ey) is (-ey, ex).
  for (int k = 0; k < edges; ++k) {
    const P3& a = plan[k];
    const P3& b = plan[(k + 1) % n];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // For the edge (0,0) to (10,0) of a counter-clockwise ring, turn is -1 and the normal is
    // (0,-1), away from the interior. An edge of zero length keeps (0,0) as a mark for the corner
    // step below.
    normal[k] = len > 0 ? std::make_pair(-turn * (b.y - a.y) / len, turn * (b.x - a.x) / len) : normal[k];
  }
  std::vector<Daylight> day(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const bool hasPrev = ring || i > 0, hasNext = ring || i < n - 1;
    // An end of an open line has one edge, so both normals are the same and the ray leaves at a
    // right angle.
    std::pair<double, double> n1 = hasPrev ? normal[(i + edges - 1) % edges] : normal[i];
    std::pair<double, double> n2 = hasNext ? normal[i % edges] : n1;
    // Next to an edge of zero length, the normal of the other edge serves for both.
    if (n1.first == 0 && n1.second == 0) n1 = n2;
    if (n2.first == 0 && n2.second == 0) n2 = n1;
    // The mitre: every point v + d m lies at distance d from both edge lines.
    const double denom = std::max(1.0 + n1.first * n2.first + n1.second * n2.second, 0.05);
    // Normals (1,0) and (0,1) give m = (1,1), so at a right-angled corner the point moves about
    // 1.41 d in plan.
    const double mx = (n1.first + n2.first) / denom, my = (n1.second + n2.second) / denom;
    day[i] = march(fp[i], mx, my, ground);
  }
  // Result points: footprint, then daylight.
  const size_t np = 2 * static_cast<size_t>(n);
  std::vector<int> pairsA, posA, numA, pairsB, posB;
  std::vector<signed char> codesA, codesB;
  for (int k = 0; k < edges; ++k) {
    const int k2 = (k + 1) % n;
    // Each pair is the first and last position of a face in posA, 1-based and inclusive: 1,4 then
    // 5,8.
    pairsA.push_back(static_cast<int>(posA.size()) + 1);
    // Along the footprint edge, then back along the daylight. In a ring of four, the last face is
    // 4, 1, 5, 8.
    for (int num : {k + 1, k2 + 1, n + k2 + 1, n + k + 1}) {
      posA.push_back(num);
      // A daylight point takes the code of its footprint vertex, since the two numbers differ by
      // n.
      codesA.push_back(fp[(num - 1) % n].code);
    }
    pairsA.push_back(static_cast<int>(posA.size()));
    const int a = day[k].type, b = day[k2].type;
    // 1 or -1 if both ends of the face are cut or both are fill, otherwise 0.
    numA.push_back((a == 1 || a == -1) && a == b ? a : 0);
  }
  pairsB.push_back(1);
  // A ring repeats its first daylight point to close the line: for n = 4 it is 5, 6, 7, 8, 5.
  for (int i = 0; i <= (ring ? n : n - 1); ++i) {
    posB.push_back(n + (i % n) + 1);
    codesB.push_back(fp[i % n].code);
  }
  pairsB.push_back(static_cast<int>(posB.size()));
  int found = 0;
  for (const auto& d : day)
    if (d.type != 2) ++found;
  // The number for set B is how many vertices found daylight, counting those already on the
  // ground.
  std::vector<int> numB{found};

  // All capacities are tested before the first write. Those for points and pairs count whole
  // points and pairs, not array elements.
  if (!fits(o.pointCap, np) || !fits(o.pairCapA, pairsA.size() / 2) || !fits(o.posCapA, posA.size()) ||
      !fits(o.pairCapB, pairsB.size() / 2) || !fits(o.posCapB, posB.size()))
    return 3;
  if (numbers && (!fits(o.numberCapA, numA.size()) || !fits(o.numberCapB, numB.size()))) return 3;
  for (int i = 0; i < n; ++i) {
    const P3& f = fp[i].p;
    const P3& d = day[i].p;
    o.points[3 * i] = f.x;
    o.points[3 * i + 1] = f.y;
    o.points[3 * i + 2] = f.z;
    o.points[3 * (n + i)] = d.x;
    o.points[3 * (n + i) + 1] = d.y;
    o.points[3 * (n + i) + 2] = d.z;
    o.topoInts[i] = day[i].type;
    o.topoReals[i] = day[i].d;
  }
  *o.pointCount = static_cast<int>(np);
  *o.topoCount = n;
  std::copy(pairsA.begin(), pairsA.end(), o.pairsA);
  *o.pairCountA = static_cast<int>(pairsA.size() / 2);
  std::copy(posA.begin(), posA.end(), o.posA);
  std::copy(codesA.begin(), codesA.end(), o.codesA);
  *o.posCountA = static_cast<int>(posA.size());
  std::copy(pairsB.begin(), pairsB.end(), o.pairsB);
  *o.pairCountB = static_cast<int>(pairsB.size() / 2);
  std::copy(posB.begin(), posB.end(), o.posB);
  std::copy(codesB.begin(), codesB.end(), o.codesB);
  *o.posCountB = static_cast<int>(posB.size());
  if (numbers) {
    std::copy(numA.begin(), numA.end(), o.numbersA);
    *o.numberCountA = static_cast<int>(numA.size());
    std::copy(numB.begin(), numB.end(), o.numbersB);
    *o.numberCountB = static_cast<int>(numB.size());
  }
  return 0;
}

}  // namespace

extern "C" {

// Grades a footprint against a triangulated surface. The surface needs a z column, finite
// coordinates and 1-based triangle corners within the point count, otherwise the status is 1. The
// default grade is 0, so a vertex with no grades of its own gets a horizontal line.
int KX_JS_D02W(double* points, int* pointCount, int* pointCap, double* footprint, int* vertexCount,
               signed char* codes, double* topoReals, int* topoInts, int* topoCount, int* pairsA, int* pairCountA,
               int* pairCapA, int* posA, int* posCountA, int* posCapA, signed char* codesA, int* numbersA,
               int* numberCountA, int* numberCapA, int* pairsB, int* pairCountB, int* pairCapB, int* posB,
               int* posCountB, int* posCapB, signed char* codesB, int* numbersB, int* numberCountB,
               int* numberCapB, double* surfacePoints, int* vpp, int* ix, int* iy, int* iz,
               int* surfacePointCount, int* triangles, int*, int* triangleCount) {
  kxgrade::Layout l;
  if (!kxgrade::readLayout(vpp, ix, iy, iz, l) || l.iz == 0 || !surfacePoints || !surfacePointCount ||
      !triangles || !triangleCount)
    return 1;
  const int np = *surfacePointCount, nt = *triangleCount;
  if (np < 0 || nt < 0 || np > kxgrade::kMaxCount || nt > kxgrade::kMaxCount) return 1;
  Mesh m;
  m.pts.resize(static_cast<size_t>(np));
  for (int i = 0; i < np; ++i) {
    m.pts[i] = {kxgrade::at(surfacePoints, l, i, l.ix), kxgrade::at(surfacePoints, l, i, l.iy),
                kxgrade::at(surfacePoints, l, i, l.iz)};
    if (!std::isfinite(m.pts[i].x) || !std::isfinite(m.pts[i].y) || !std::isfinite(m.pts[i].z)) return 1;
  }
  m.tris.resize(static_cast<size_t>(nt));
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      const int v = triangles[3 * t + k];
      if (v < 1 || v > np) return 1;
      m.tris[t][k] = v - 1;
    }
  // Comes after the points and triangles are complete and before the height and candidate queries
  // and the extents used below.
  m.index();
  Ground g;
  // The lambdas hold m and cand by reference, so both must outlive g.
  g.height = [&](double x, double y, double& z) { return m.zAt(x, y, z); };
  std::vector<int> cand;
  g.pieces = [&](const P3& v, double mx, double my, double dmax, std::vector<double>& out) {
    const double ex = v.x + mx * dmax, ey = v.y + my * dmax;
    // Only triangles near the plan box of the whole ray, from v to its end at dmax, are tested.
    m.candidates(std::min(v.x, ex), std::min(v.y, ey), std::max(v.x, ex), std::max(v.y, ey), cand);
    for (int t : cand)
      for (int k = 0; k < 3; ++k) {
        const P3& a = m.pts[m.tris[t][k]];
        const P3& b = m.pts[m.tris[t][(k + 1) % 3]];
        const double den = cross(mx, my, b.x - a.x, b.y - a.y);
        // An edge parallel to the ray adds no break. This also covers m = (0,0).
        if (den == 0) continue;
        // Solves v + d m = a + w (b - a). With v at the origin, m = (1,0) and an edge from (4,-1)
        // to (4,3), den is 4, d is 4 and w is 0.25. A w outside 0 to 1 misses the edge.
        const double d = cross(a.x - v.x, a.y - v.y, b.x - a.x, b.y - a.y) / den;
        const double w = cross(a.x - v.x, a.y - v.y, mx, my) / den;
        if (d > 0 && d < dmax && w >= 0 && w <= 1) out.push_back(d);
      }
  };
  // The diagonal of the plan extents plus 1, so a ray that starts inside them and has m of length
  // 1 or more ends outside.
  g.reach = std::hypot(m.maxX - m.minX, m.maxY - m.minY) + 1.0;
  const Outputs o{points, pointCount, pointCap, topoReals, topoInts, topoCount, pairsA, pairCountA, pairCapA,
                  posA, posCountA, posCapA, codesA, numbersA, numberCountA, numberCapA, pairsB, pairCountB,
                  pairCapB, posB, posCountB, posCapB, codesB, numbersB, numberCountB, numberCapB};
  return grade(footprint, vertexCount, codes, g, 0.0, o, true);
}

// Grades a footprint to a horizontal plane at elevation. gradeValue serves the vertices whose cut
// and fill are both zero, and its sign is ignored. Set A gets no cut or fill numbers here.
int KX_JS_D03W(double* points, int* pointCount, int* pointCap, double* footprint, int* vertexCount,
               signed char* codes, double* topoReals, int* topoInts, int* topoCount, int* pairsA, int* pairCountA,
               int* pairCapA, int* posA, int* posCountA, int* posCapA, signed char* codesA, int* pairsB,
               int* pairCountB, int* pairCapB, int* posB, int* posCountB, int* posCapB, signed char* codesB,
               double* gradeValue, double* elevation) {
  if (!gradeValue || !elevation || !std::isfinite(*gradeValue) || !std::isfinite(*elevation)) return 1;
  const double level = *elevation;
  Ground g;
  g.height = [level](double, double, double& z) {
    z = level;
    return true;
  };
  // A plane has no breaks, so march solves the whole range from 0 to dmax as one piece.
  g.pieces = [](const P3&, double, double, double, std::vector<double>&) {};
  // Far enough for any grade the footprint can carry to reach the level.
  g.reach = 1e12;
  const Outputs o{points, pointCount, pointCap, topoReals, topoInts, topoCount, pairsA, pairCountA, pairCapA,
                  posA, posCountA, posCapA, codesA, nullptr, nullptr, nullptr, pairsB, pairCountB,
                  pairCapB, posB, posCountB, posCapB, codesB, nullptr, nullptr, nullptr};
  return grade(footprint, vertexCount, codes, g, *gradeValue, o, false);
}

}  // extern "C"
