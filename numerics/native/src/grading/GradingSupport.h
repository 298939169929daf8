// Shared pieces of the grading routines: buffer layouts, polyline buffers
// split at their end triples, border rings from links, and a triangulated
// surface that answers which triangle holds a plan point and its height.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kxgrade {

constexpr double kOpenEnd = -999999.0;
constexpr double kClosedEnd = -999998.0;
// Counts above this are refused before anything is allocated.
constexpr int kMaxCount = 50000000;

struct Layout {
  int vpp = 3, ix = 1, iy = 2, iz = 3;
};

inline bool readLayout(const int* vpp, const int* ix, const int* iy, const int* iz, Layout& l) {
  if (!vpp || !ix || !iy || !iz) return false;
  l = {*vpp, *ix, *iy, *iz};
  if (l.vpp < 2 || l.vpp > 64) return false;
  if (l.ix < 1 || l.ix > l.vpp || l.iy < 1 || l.iy > l.vpp || l.ix == l.iy) return false;
  return l.iz >= 0 && l.iz <= l.vpp;
}

inline double at(const double* buf, const Layout& l, int i, int place) {
  return place > 0 ? buf[static_cast<std::int64_t>(i) * l.vpp + place - 1] : 0.0;
}

struct P3 {
  double x = 0, y = 0, z = 0;
};

// 1 closed end triple, 2 open end triple, 0 a point.
inline int endKind(double x, double y, double z) {
  if (x == kClosedEnd && y == kClosedEnd && z == kClosedEnd) return 1;
  if (x == kOpenEnd && y == kOpenEnd && z == kOpenEnd) return 2;
  return 0;
}

struct Line {
  std::vector<P3> pts;
  std::vector<int> place;  // 0-based place of each point in its buffer
  bool closed = false;
};

// The polylines of a triple buffer of n triples; false for a non-finite point.
inline bool splitLines(const double* buf, int n, std::vector<Line>& out) {
  Line cur;
  for (int i = 0; i <= n; ++i) {
    const int kind = i < n ? endKind(buf[3 * i], buf[3 * i + 1], buf[3 * i + 2]) : 2;
    if (kind == 0) {
      const P3 p{buf[3 * i], buf[3 * i + 1], buf[3 * i + 2]};
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
      cur.pts.push_back(p);
      cur.place.push_back(i);
      continue;
    }
    if (!cur.pts.empty()) {
      cur.closed = kind == 1;
      out.push_back(cur);
    }
    cur = Line();
  }
  return true;
}

inline double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Shoelace area of a plan ring (counter-clockwise positive).
inline double ringArea(const std::vector<P3>& r) {
  double a = 0;
  for (size_t k = 0; k < r.size(); ++k) {
    const P3& p = r[k];
    const P3& q = r[(k + 1) % r.size()];
    a += cross(p.x, p.y, q.x, q.y);
  }
  return 0.5 * a;
}

inline bool insideRing(const std::vector<P3>& r, double px, double py) {
  bool in = false;
  for (size_t k = 0; k < r.size(); ++k) {
    const P3& a = r[k];
    const P3& b = r[(k + 1) % r.size()];
    if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  }
  return in;
}

// Checks 1-based triangle records against the point count and the links against the triangle
// count and each other (a link must be returned across the same edge).
inline bool validTriangles(const int* tris, const int* links, int nt, int np) {
  for (std::int64_t i = 0; i < 3LL * nt; ++i)
    if (tris[i] < 1 || tris[i] > np) return false;
  if (!links) return true;
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      const int o = links[3 * t + k];
      if (o < 0 || o > nt || o == t + 1) return false;
      if (o == 0) continue;
      const int a = tris[3 * t + k], b = tris[3 * t + (k + 1) % 3];
      bool back = false;
      for (int m = 0; m < 3; ++m)
        if (links[3 * (o - 1) + m] == t + 1 && tris[3 * (o - 1) + m] == b && tris[3 * (o - 1) + (m + 1) % 3] == a)
          back = true;
      if (!back) return false;
    }
  return true;
}

// Border rings of valid 1-based triangles with links: each ring closed by its first number, rings
// separated by 0. A border vertex met twice (two rings touching) starts a new ring there.
std::vector<int> borderRings(const int* tris, const int* links, int nt);

// A triangulated surface in plan with a bucket grid over its triangles.
class Mesh {
public:
  std::vector<P3> pts;
  std::vector<std::array<int, 3>> tris;  // 0-based, counter-clockwise

  // Builds the grid; call after filling pts and tris.
  void index();
  // The triangle holding (x, y) (borders within eps included), -1 none; the barycentric weights.
  int locate(double x, double y, double w[3], double eps = 1e-9) const;
  // Height of the surface at (x, y); false outside.
  bool zAt(double x, double y, double& z) const;
  // Triangles whose boxes meet the box [x0, x1] x [y0, y1].
  void candidates(double x0, double y0, double x1, double y1, std::vector<int>& out) const;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;

private:
  int cellX(double x) const;
  int cellY(double y) const;
  double mCell = 1;
  int mNx = 1, mNy = 1;
  std::vector<std::vector<int>> mCells;
  mutable std::vector<int> mStamp;
  mutable int mEpoch = 0;
};

}  // namespace kxgrade
