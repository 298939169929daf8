// Shared pieces of the section, volume and break-line routines: reading a
// triangulated surface from the caller's buffers without trusting a count or
// a number, and sampling a surface along a plan segment at every place where
// it bends.
#pragma once

#include "GradingSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kxpair {

enum Status { kOk = 0, kInvalid = 1, kRange = 2, kCapacity = 3, kNotConvex = 4, kBudget = 5 };

inline bool countOk(const int* n, int minimum = 0) {
  return n && *n >= minimum && *n <= kxgrade::kMaxCount;
}

// A surface read from the caller's buffers: all points (0-based), the
// triangles (0-based point numbers) and, per triangle, its number in the
// caller's list (1-based).
struct Surface {
  kxgrade::Mesh mesh;
  std::vector<int> number;
};

// Reads points and triangles; triangles outside [first, last] (1-based, last
// 0: to the end) are left out. needZ requires a z place. Status kOk, kInvalid,
// kRange.
inline int readSurface(const double* points, const int* vpp, const int* ix, const int* iy, const int* iz,
                       const int* pointCount, const int* triangles, const int* links, const int* triangleCount,
                       bool needZ, Surface& s, int first = 0, int last = 0) {
  kxgrade::Layout l;
  if (!points || !triangles || !countOk(pointCount) || !countOk(triangleCount) ||
      !kxgrade::readLayout(vpp, ix, iy, iz, l))
    return kInvalid;
  if (needZ && l.iz == 0) return kInvalid;
  const int np = *pointCount, nt = *triangleCount;
  if (first < 0 || last < 0 || (last > 0 && (last > nt || first > last)) || first > nt) return kInvalid;
  if (!kxgrade::validTriangles(triangles, links, nt, np)) return kRange;
  s.mesh.pts.resize(static_cast<size_t>(np));
  for (int i = 0; i < np; ++i) {
    kxgrade::P3& p = s.mesh.pts[static_cast<size_t>(i)];
    p.x = kxgrade::at(points, l, i, l.ix);
    p.y = kxgrade::at(points, l, i, l.iy);
    p.z = kxgrade::at(points, l, i, l.iz);
  }
  const int lo = first > 0 ? first - 1 : 0, hi = last > 0 ? last : nt;
  for (int t = lo; t < hi; ++t) {
    std::array<int, 3> v{triangles[3 * t] - 1, triangles[3 * t + 1] - 1, triangles[3 * t + 2] - 1};
    for (int k : v) {
      const kxgrade::P3& p = s.mesh.pts[static_cast<size_t>(k)];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || std::fabs(p.x) > 1e100 ||
          std::fabs(p.y) > 1e100)
        return kInvalid;
    }
    s.mesh.tris.push_back(v);
    s.number.push_back(t + 1);
  }
  s.mesh.index();
  return kOk;
}

// The triangles whose boxes meet a box, with the box first cut to the mesh's
// own box (so the bucket arithmetic never sees far-away coordinates).
inline void candidatesIn(const kxgrade::Mesh& m, double x0, double y0, double x1, double y1, std::vector<int>& out) {
  out.clear();
  if (m.tris.empty() || x1 < m.minX || x0 > m.maxX || y1 < m.minY || y0 > m.maxY) return;
  m.candidates(std::max(x0, m.minX), std::max(y0, m.minY), std::min(x1, m.maxX), std::min(y1, m.maxY), out);
}

struct Vec {
  double x = 0, y = 0;
};

inline bool finitePoint(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= 1e100 && std::fabs(y) <= 1e100;
}

// Parameters t in [0, 1] along a -> b where the segment meets an edge of a
// triangle of the surface (crossings, touches, edges lying along it). Not
// sorted, not unique.
inline void breaksAlong(const Surface& s, Vec a, Vec b, std::vector<double>& ts) {
  std::vector<int> cand;
  candidatesIn(s.mesh, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), cand);
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return;
  for (int t : cand) {
    for (int k = 0; k < 3; ++k) {
      const kxgrade::P3& u = s.mesh.pts[static_cast<size_t>(s.mesh.tris[static_cast<size_t>(t)][k])];
      const kxgrade::P3& v = s.mesh.pts[static_cast<size_t>(s.mesh.tris[static_cast<size_t>(t)][(k + 1) % 3])];
      const double ex = v.x - u.x, ey = v.y - u.y;
      const double den = dx * ey - dy * ex;
      const double wx = u.x - a.x, wy = u.y - a.y;
      const double scale = std::sqrt(len2 * (ex * ex + ey * ey));
      if (std::fabs(den) <= 1e-14 * scale) {
        // Parallel: an edge along the segment adds its two ends.
        if (std::fabs(wx * dy - wy * dx) <= 1e-12 * std::sqrt(len2) * (std::sqrt(wx * wx + wy * wy) + 1.0)) {
          for (const kxgrade::P3* q : {&u, &v}) {
            const double tq = ((q->x - a.x) * dx + (q->y - a.y) * dy) / len2;
            if (tq > 0 && tq < 1) ts.push_back(tq);
          }
        }
        continue;
      }
      const double t1 = (wx * ey - wy * ex) / den;  // along a -> b
      const double s1 = (wx * dy - wy * dx) / den;  // along u -> v
      if (t1 > 0 && t1 < 1 && s1 >= -1e-12 && s1 <= 1 + 1e-12) ts.push_back(t1);
    }
  }
}

// Sorts the parameters and merges those closer than a relative 1e-11.
inline void uniqueBreaks(std::vector<double>& ts) {
  ts.push_back(0.0);
  ts.push_back(1.0);
  std::sort(ts.begin(), ts.end());
  std::vector<double> out;
  for (double t : ts) {
    if (t < 0 || t > 1) continue;
    if (!out.empty() && t - out.back() <= 1e-11) {
      if (t == 1.0) out.back() = 1.0;
      continue;
    }
    out.push_back(t);
  }
  ts.swap(out);
}

// A point of a surface: whether it lies on it, its height, the triangle (index
// into the surface) and whether it is one of the triangle's vertices.
struct Sample {
  bool on = false;
  double z = 0;
  int tri = -1;
  bool vertex = false;
};

inline Sample sampleAt(const Surface& s, double x, double y) {
  Sample r;
  double w[3];
  const int t = s.mesh.locate(x, y, w, 1e-9);
  if (t < 0) return r;
  const auto& tr = s.mesh.tris[static_cast<size_t>(t)];
  r.on = true;
  r.tri = t;
  r.z = w[0] * s.mesh.pts[static_cast<size_t>(tr[0])].z + w[1] * s.mesh.pts[static_cast<size_t>(tr[1])].z +
        w[2] * s.mesh.pts[static_cast<size_t>(tr[2])].z;
  for (int k = 0; k < 3; ++k)
    if (w[k] >= 1 - 1e-9) r.vertex = true;
  return r;
}

inline double orientD(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

}  // namespace kxpair
