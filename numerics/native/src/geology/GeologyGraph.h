// The section's point-and-edge graph as the editing routines read it from
// their buffers: every count and number checked, 0-based inside.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace kxgeo {

constexpr int kOk = 0;
constexpr int kInvalid = 1;
constexpr int kFull = 2;
constexpr int kNotFound = 3;
constexpr int kColumnOrder = 4;
constexpr int kCrossing = 5;
constexpr int kColumnEdge = 6;
constexpr int kBadFragment = 7;
constexpr int kOutside = 8;
constexpr int kStale = 9;
constexpr int kMaxCount = 1 << 26;

inline bool validCount(const int* n, int lo = 0) { return n && *n >= lo && *n <= kMaxCount; }
inline bool isFin(double v) { return std::isfinite(v); }

struct Pt {
  double x, y;
};

inline double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

struct EditGraph {
  std::vector<Pt> pts;
  std::vector<std::pair<int, int>> edges;     // as stored: (|first| - 1, second - 1)
  std::set<std::pair<int, int>> columnEdges;  // (min, max) of consecutive column points
  std::vector<int> columnOf;                  // 1-based column of every point, 0 = none
  std::vector<std::pair<int, int>> runs;      // every column's first and last point
  double tol = 0;

  static std::pair<int, int> key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }
  bool isColumnEdge(int e) const { return columnEdges.count(key(edges[e].first, edges[e].second)) > 0; }
  bool onColumn(int p) const { return columnOf[p] != 0; }

  bool read(const double* p, int nPts, const int* cols, int nCols, const int* e, int nEdges) {
    pts.resize(nPts);
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < nPts; ++i) {
      pts[i] = {p[2 * i], p[2 * i + 1]};
      if (!isFin(pts[i].x) || !isFin(pts[i].y)) return false;
      lo = std::min({lo, pts[i].x, pts[i].y}), hi = std::max({hi, pts[i].x, pts[i].y});
    }
    tol = 1e-6 * std::max(1.0, nPts > 0 ? hi - lo : 1.0);
    columnOf.assign(nPts, 0);
    for (int c = 0; c < nCols; ++c) {
      const int f = cols[3 * c + 1], l = cols[3 * c + 2];
      if (f < 1 || l < f || l > nPts) return false;
      runs.emplace_back(f - 1, l - 1);
      for (int i = f - 1; i < l; ++i) {
        columnOf[i] = c + 1;
        if (i + 1 < l) columnEdges.insert({i, i + 1});
      }
    }
    edges.resize(nEdges);
    for (int i = 0; i < nEdges; ++i) {
      const int a = e[2 * i] == INT_MIN ? 0 : std::abs(e[2 * i]), b = e[2 * i + 1];
      if (a < 1 || b < 1 || a > nPts || b > nPts) return false;
      edges[i] = {a - 1, b - 1};
    }
    return true;
  }

  // Distance from t to edge i and the parameter of the closest point.
  double distance(int i, Pt t, double* param) const {
    const Pt a = pts[edges[i].first], b = pts[edges[i].second];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double s = len2 > 0 ? ((t.x - a.x) * dx + (t.y - a.y) * dy) / len2 : 0;
    s = std::clamp(s, 0.0, 1.0);
    if (param) *param = s;
    return std::hypot(a.x + s * dx - t.x, a.y + s * dy - t.y);
  }

  std::vector<int> degrees() const {
    std::vector<int> d(pts.size(), 0);
    for (auto [a, b] : edges) ++d[a], ++d[b];
    return d;
  }

  // Neighbours of every point (one entry per edge).
  std::vector<std::vector<int>> neighbours() const {
    std::vector<std::vector<int>> out(pts.size());
    for (auto [a, b] : edges)
      if (a != b) out[a].push_back(b), out[b].push_back(a);
    return out;
  }

  // The nearest point that carries an edge within `radius` (points left by a
  // deletion carry none).
  int nearestPoint(Pt t, double radius = -1) const {
    const std::vector<int> deg = degrees();
    int at = -1;
    double best = radius > 0 ? radius : tol;
    for (size_t i = 0; i < pts.size(); ++i) {
      if (deg[i] == 0) continue;
      const double d = std::hypot(pts[i].x - t.x, pts[i].y - t.y);
      if (d <= best) best = d, at = int(i);
    }
    return at;
  }

  int nearestEdge(Pt t) const {
    int at = -1;
    double best = tol;
    for (size_t i = 0; i < edges.size(); ++i) {
      const double d = distance(int(i), t, nullptr);
      if (d <= best) best = d, at = int(i);
    }
    return at;
  }

  // The section is monotone along the stations (vertical columns, strips
  // between them), so a point lies inside it when some non-vertical edge
  // passes strictly above it and some strictly below it at its station.
  bool inside(Pt t) const {
    bool above = false, below = false;
    for (auto [i, j] : edges) {
      Pt a = pts[i], b = pts[j];
      if (a.x == b.x || t.x < std::min(a.x, b.x) || t.x > std::max(a.x, b.x)) continue;
      const double y = a.y + (b.y - a.y) * (t.x - a.x) / (b.x - a.x);
      above |= y > t.y, below |= y < t.y;
    }
    return above && below;
  }
};

inline bool readGraph(EditGraph& g, const double* pts, const int* nPts, const int* cols, const int* nCols,
                      const int* edges, const int* nEdges) {
  if (!pts || !cols || !edges || !validCount(nPts, 1) || !validCount(nCols) || !validCount(nEdges)) return false;
  return g.read(pts, *nPts, cols, *nCols, edges, *nEdges);
}

// Whether edges (a, b) and (c, d) of a plane drawing conflict: a proper
// crossing, an end of one touching the other, or two edges from one point
// overlapping. Edges sharing an end point otherwise do not conflict.
inline bool conflict(const std::vector<Pt>& pts, std::pair<int, int> e1, std::pair<int, int> e2) {
  auto sign = [](double v) { return (v > 0) - (v < 0); };
  auto within = [](Pt a, Pt b, Pt c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
  };
  auto [a, b] = e1;
  auto [c, d] = e2;
  if (EditGraph::key(a, b) == EditGraph::key(c, d)) return true;
  const Pt A = pts[a], B = pts[b], C = pts[c], D = pts[d];
  if (a == c || a == d || b == c || b == d) {
    const int s = (a == c || a == d) ? a : b;
    const int u = s == a ? b : a, v = s == c ? d : c;
    const Pt S = pts[s], U = pts[u], V = pts[v];
    return sign(cross(S, U, V)) == 0 && (U.x - S.x) * (V.x - S.x) + (U.y - S.y) * (V.y - S.y) > 0;
  }
  const int o1 = sign(cross(A, B, C)), o2 = sign(cross(A, B, D)), o3 = sign(cross(C, D, A)), o4 = sign(cross(C, D, B));
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && within(A, B, C)) || (o2 == 0 && within(A, B, D)) || (o3 == 0 && within(C, D, A)) ||
         (o4 == 0 && within(C, D, B));
}

// Whether any edge touching one of `moved` conflicts with another edge, or
// any edge has collapsed to a point.
inline bool movedEdgesConflict(const std::vector<Pt>& pts, const std::vector<std::pair<int, int>>& edges,
                               const std::vector<int>& moved) {
  std::vector<char> isMoved(pts.size(), 0);
  for (int p : moved) isMoved[p] = 1;
  for (size_t i = 0; i < edges.size(); ++i) {
    const auto [a, b] = edges[i];
    if (!isMoved[a] && !isMoved[b]) continue;
    if (a == b || (pts[a].x == pts[b].x && pts[a].y == pts[b].y)) return true;
    for (size_t j = 0; j < edges.size(); ++j)
      if (j != i && conflict(pts, edges[i], edges[j])) return true;
  }
  return false;
}

// Neighbours of p sorted counter-clockwise by direction.
inline std::vector<int> aroundPoint(const EditGraph& g, int p, const std::vector<int>& nbrs) {
  std::vector<int> out = nbrs;
  const Pt o = g.pts[p];
  std::sort(out.begin(), out.end(), [&](int a, int b) {
    return std::atan2(g.pts[a].y - o.y, g.pts[a].x - o.x) < std::atan2(g.pts[b].y - o.y, g.pts[b].x - o.x);
  });
  return out;
}

}  // namespace kxgeo
