// Helpers of the triangulated-surface tests, written independently of the
// library: regular grid triangulations with links, evaluation of a
// piecewise-linear surface, and checks of links, Euler's count and the
// empty-circle property (long double determinants).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace kxtin {

struct Tin {
  std::vector<double> pts;  // x, y, z triples
  std::vector<int> tris, links;
  int np = 0, nt = 0;
  double x(int n) const { return pts[3 * (n - 1)]; }
  double y(int n) const { return pts[3 * (n - 1) + 1]; }
  double z(int n) const { return pts[3 * (n - 1) + 2]; }
};

// Links from shared edges of 1-based counter-clockwise triangles.
inline std::vector<int> linksOf(const std::vector<int>& tris) {
  std::map<std::pair<int, int>, int> owner;
  const size_t nt = tris.size() / 3;
  for (size_t t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) owner[{tris[3 * t + k], tris[3 * t + (k + 1) % 3]}] = static_cast<int>(t) + 1;
  std::vector<int> links(tris.size(), 0);
  for (size_t t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      auto it = owner.find({tris[3 * t + (k + 1) % 3], tris[3 * t + k]});
      links[3 * t + k] = it == owner.end() ? 0 : it->second;
    }
  return links;
}

// A grid of (nx + 1) x (ny + 1) points from (x0, y0) with steps hx, hy, z = f(x, y);
// each cell split by the diagonal from its lower left corner (flip: the other one).
inline Tin grid(int nx, int ny, double x0, double y0, double hx, double hy, const std::function<double(double, double)>& f,
                bool flip = false) {
  Tin t;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double x = x0 + i * hx, y = y0 + j * hy;
      t.pts.insert(t.pts.end(), {x, y, f(x, y)});
    }
  t.np = (nx + 1) * (ny + 1);
  auto id = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
      if (!flip)
        t.tris.insert(t.tris.end(), {a, b, c, a, c, d});
      else
        t.tris.insert(t.tris.end(), {a, b, d, b, c, d});
    }
  t.nt = static_cast<int>(t.tris.size() / 3);
  t.links = linksOf(t.tris);
  return t;
}

inline double orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Height of the piecewise-linear surface at (x, y); false outside.
inline bool heightAt(const Tin& t, double x, double y, double& z, double eps = 1e-9) {
  for (int s = 0; s < t.nt; ++s) {
    const int a = t.tris[3 * s], b = t.tris[3 * s + 1], c = t.tris[3 * s + 2];
    const double d = orient(t.x(a), t.y(a), t.x(b), t.y(b), t.x(c), t.y(c));
    if (d == 0) continue;
    const double wa = orient(x, y, t.x(b), t.y(b), t.x(c), t.y(c)) / d;
    const double wb = orient(t.x(a), t.y(a), x, y, t.x(c), t.y(c)) / d;
    const double wc = 1 - wa - wb;
    if (wa >= -eps && wb >= -eps && wc >= -eps) {
      z = wa * t.z(a) + wb * t.z(b) + wc * t.z(c);
      return true;
    }
  }
  return false;
}

// Links symmetric and matching the shared edges.
inline bool linksConsistent(const std::vector<int>& tris, const std::vector<int>& links, int nt) {
  std::vector<int> want = linksOf(std::vector<int>(tris.begin(), tris.begin() + 3 * nt));
  return std::equal(want.begin(), want.end(), links.begin());
}

// Euler's count of a triangulation of a region with `holes` holes and one piece:
// V - E + F = 1 - holes, with E from the links.
inline int eulerCharacteristic(const std::vector<int>& tris, const std::vector<int>& links, int nt) {
  std::set<int> used(tris.begin(), tris.begin() + 3 * nt);
  int border = 0;
  for (int i = 0; i < 3 * nt; ++i) border += links[i] == 0;
  const int edges = (3 * nt + border) / 2;
  return static_cast<int>(used.size()) - edges + nt;
}

inline bool strictlyInCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const long double adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
  const long double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                          (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                          (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  const long double scale = adx * adx + ady * ady + bdx * bdx + bdy * bdy + cdx * cdx + cdy * cdy;
  return det > 1e-9L * scale * scale;
}

// Edges (unordered point pairs) that fail the empty-circle test, leaving out `keep`.
inline int nonDelaunayEdges(const std::vector<double>& pts, const std::vector<int>& tris, const std::vector<int>& links,
                            int nt, const std::set<std::pair<int, int>>& keep = {}) {
  auto X = [&](int n) { return pts[3 * (n - 1)]; };
  auto Y = [&](int n) { return pts[3 * (n - 1) + 1]; };
  int bad = 0;
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      const int o = links[3 * t + k];
      if (o == 0) continue;
      const int a = tris[3 * t + k], b = tris[3 * t + (k + 1) % 3], c = tris[3 * t + (k + 2) % 3];
      if (keep.count({std::min(a, b), std::max(a, b)})) continue;
      int d = 0;
      for (int m = 0; m < 3; ++m)
        if (tris[3 * (o - 1) + m] != a && tris[3 * (o - 1) + m] != b) d = tris[3 * (o - 1) + m];
      if (strictlyInCircle(X(a), Y(a), X(b), Y(b), X(c), Y(c), X(d), Y(d))) ++bad;
    }
  return bad;
}

inline double planArea(const std::vector<double>& pts, const std::vector<int>& tris, int nt) {
  double s = 0;
  for (int t = 0; t < nt; ++t) {
    const double* a = &pts[3 * (tris[3 * t] - 1)];
    const double* b = &pts[3 * (tris[3 * t + 1] - 1)];
    const double* c = &pts[3 * (tris[3 * t + 2] - 1)];
    s += 0.5 * orient(a[0], a[1], b[0], b[1], c[0], c[1]);
  }
  return s;
}

inline bool allCounterClockwise(const std::vector<double>& pts, const std::vector<int>& tris, int nt) {
  for (int t = 0; t < nt; ++t) {
    const double* a = &pts[3 * (tris[3 * t] - 1)];
    const double* b = &pts[3 * (tris[3 * t + 1] - 1)];
    const double* c = &pts[3 * (tris[3 * t + 2] - 1)];
    if (orient(a[0], a[1], b[0], b[1], c[0], c[1]) <= 0) return false;
  }
  return true;
}

// A deterministic generator for the mutation tests.
struct Lcg {
  std::uint64_t s;
  explicit Lcg(std::uint64_t seed) : s(seed) {}
  std::uint32_t next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(s >> 33);
  }
  int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint32_t>(n)) : 0; }
};

}  // namespace kxtin
