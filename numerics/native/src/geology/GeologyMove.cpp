// Moving nodes of a geological section: the path along which a node may
// slide (its straightest pass through the node, or its column), sliding it
// there, moving two nodes at once and splitting a node in two. Every routine
// decides before it writes, so a refusal leaves the buffers as they were, and
// each checks that the edges it moved cross nothing.
#include <native/NativeGeology.h>

#include "GeologyGraph.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace kxgeo;

namespace {

// Column neighbours of a column point: above (-1 at the top), below (-1 at
// the bottom).
std::pair<int, int> columnNeighbours(const EditGraph& g, int p) {
  const auto [f, l] = g.runs[g.columnOf[p] - 1];
  return {p > f ? p - 1 : -1, p < l ? p + 1 : -1};
}

Pt unit(Pt from, Pt to) {
  const double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
  return len > 0 ? Pt{dx / len, dy / len} : Pt{0, 0};
}

// The pair of candidates through which the node passes most straightly; with
// a direction, the candidate that leads most along it and the one most
// opposite to that. Returns false with fewer than two candidates.
bool straightestPair(const EditGraph& g, int node, const std::vector<int>& cand, const Pt* direction, int& back,
                     int& ahead) {
  if (cand.size() < 2) return false;
  const Pt o = g.pts[node];
  auto dot = [&](int a, int b) {
    const Pt u = unit(o, g.pts[a]), v = unit(o, g.pts[b]);
    return u.x * v.x + u.y * v.y;
  };
  if (direction) {
    double best = -2;
    for (int c : cand) {
      const Pt u = unit(o, g.pts[c]);
      const double d = u.x * direction->x + u.y * direction->y;
      if (d > best) best = d, ahead = c;
    }
    best = 2;
    for (int c : cand)
      if (c != ahead && dot(c, ahead) < best) best = dot(c, ahead), back = c;
    return true;
  }
  double best = 2;
  for (size_t i = 0; i < cand.size(); ++i)
    for (size_t j = i + 1; j < cand.size(); ++j)
      if (dot(cand[i], cand[j]) < best) best = dot(cand[i], cand[j]), back = cand[i], ahead = cand[j];
  if (g.pts[back].x > g.pts[ahead].x) std::swap(back, ahead);  // left to right
  return true;
}

// The path of a node as signed 1-based numbers: the ends are negative (the
// node stays strictly between them), the node itself positive.
std::vector<int> pathThrough(int back, int node, int ahead) {
  std::vector<int> out;
  if (back >= 0) out.push_back(-(back + 1));
  out.push_back(node + 1);
  if (ahead >= 0) out.push_back(-(ahead + 1));
  return out;
}

// A column point moves along its column, between its neighbours there.
std::vector<int> columnPath(const EditGraph& g, int node, const Pt* direction) {
  auto [above, below] = columnNeighbours(g, node);
  if (direction && direction->y < 0) return pathThrough(above, node, below);
  if (direction) return pathThrough(below, node, above);
  return pathThrough(above, node, below);
}

// Positions of the points once `moved` have their new places.
bool columnOrderKept(const EditGraph& g, const std::vector<Pt>& pts) {
  for (auto [f, l] : g.runs)
    for (int i = f; i < l; ++i)
      if (!(pts[i].y > pts[i + 1].y)) return false;
  return true;
}

// Whether the point of a polyline through `path` closest to t lies within
// tol of t, and that not at a negative (excluded) vertex.
bool onPath(const EditGraph& g, const int* path, int n, Pt t) {
  double best = 1e300;
  for (int i = 0; i + 1 < n; ++i) {
    const Pt a = g.pts[std::abs(path[i]) - 1], b = g.pts[std::abs(path[i + 1]) - 1];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double s = len2 > 0 ? std::clamp(((t.x - a.x) * dx + (t.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(a.x + s * dx - t.x, a.y + s * dy - t.y));
  }
  if (!(best <= g.tol)) return false;
  for (int i = 0; i < n; ++i) {
    const Pt v = g.pts[std::abs(path[i]) - 1];
    if (path[i] < 0 && std::hypot(v.x - t.x, v.y - t.y) <= g.tol) return false;
  }
  return true;
}

// Whether t lands on a point other than `self` that carries an edge.
bool landsOnPoint(const EditGraph& g, const std::vector<int>& deg, Pt t, int self, int other = -1) {
  for (size_t i = 0; i < g.pts.size(); ++i)
    if (int(i) != self && int(i) != other && deg[i] > 0 && std::hypot(g.pts[i].x - t.x, g.pts[i].y - t.y) <= g.tol)
      return true;
  return false;
}

}  // namespace

extern "C" int KX_IG_R19(double* pts, int* nPts, int* cols, int* nCols, int* edges, int* desc, int* nEdges, double* x,
                         double* y, double* radius, int* path, int* nPath, int* capPath, int* second, int* nSecond,
                         int* capSecond, int* mode) {
  if (!desc || !x || !y || !radius || !path || !nPath || !second || !nSecond || !mode || !validCount(capPath) ||
      !validCount(capSecond) || !isFin(*x) || !isFin(*y) || !isFin(*radius) || (*mode != 1 && *mode != 2))
    return kInvalid;
  EditGraph g;
  if (!readGraph(g, pts, nPts, cols, nCols, edges, nEdges)) return kInvalid;
  const int node = g.nearestPoint({*x, *y}, *radius);
  if (node < 0) return kNotFound;
  std::vector<int> route;
  if (g.onColumn(node)) {
    route = columnPath(g, node, nullptr);
  } else {
    // Mode 1 follows contacts and the border only, mode 2 any edge.
    std::vector<int> cand;
    for (int e = 0; e < *nEdges; ++e) {
      const auto [a, b] = g.edges[e];
      if (a == b || (a != node && b != node)) continue;
      if (*mode == 1 && desc[e] == 0) continue;
      cand.push_back(a == node ? b : a);
    }
    int back = -1, ahead = -1;
    if (!straightestPair(g, node, cand, nullptr, back, ahead)) return kNotFound;
    route = pathThrough(back, node, ahead);
  }
  if (route.size() < 2) return kNotFound;
  std::vector<int> around = g.neighbours()[node];
  std::sort(around.begin(), around.end());
  around.erase(std::unique(around.begin(), around.end()), around.end());
  if (int(route.size()) > *capPath || int(around.size()) + 1 > *capSecond) return kFull;
  std::copy(route.begin(), route.end(), path);
  *nPath = int(route.size());
  second[0] = node + 1;
  for (size_t i = 0; i < around.size(); ++i) second[i + 1] = around[i] + 1;
  *nSecond = int(around.size()) + 1;
  return kOk;
}

extern "C" int KX_IG_R18(double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges, int* capE,
                         int* path, int* nPath, int* second, int* nSecond, double* tx, double* ty) {
  if (!path || !second || !tx || !ty || !validCount(capP) || !validCount(capE) || !validCount(nPath, 2) ||
      !validCount(nSecond, 1) || !isFin(*tx) || !isFin(*ty))
    return kInvalid;
  EditGraph g;
  if (!readGraph(g, pts, nPts, cols, nCols, edges, nEdges) || *nPts > *capP || *nEdges > *capE) return kInvalid;
  const int n = int(g.pts.size());
  for (int i = 0; i < *nPath; ++i)
    if (path[i] == 0 || path[i] == INT_MIN || std::abs(path[i]) > n) return kInvalid;
  for (int i = 0; i < *nSecond; ++i)
    if (second[i] < 1 || second[i] > n) return kInvalid;
  const int node = second[0] - 1;
  const std::vector<int> deg = g.degrees();
  if (deg[node] == 0) return kInvalid;
  if (*nSecond > 1) {  // the neighbours the path was made for must still be the node's
    std::vector<int> now = g.neighbours()[node];
    std::set<int> had;
    for (int i = 1; i < *nSecond; ++i) had.insert(second[i] - 1);
    if (std::set<int>(now.begin(), now.end()) != had) return kStale;
  }
  Pt t{*tx, *ty};
  if (!onPath(g, path, *nPath, t)) return kNotFound;
  if (landsOnPoint(g, deg, t, node)) return kBadFragment;
  if (g.onColumn(node)) {
    if (std::abs(t.x - g.pts[node].x) > g.tol) return kColumnOrder;
    t.x = g.pts[node].x;  // a contact keeps its station
  }
  std::vector<Pt> moved = g.pts;
  moved[node] = t;
  if (!columnOrderKept(g, moved)) return kColumnOrder;
  if (movedEdgesConflict(moved, g.edges, {node})) return kCrossing;
  pts[2 * node] = t.x, pts[2 * node + 1] = t.y;
  return kOk;
}

extern "C" int KX_IG_R15(double* pts, int* nPts, int* cols, int* nCols, int* edges, int* nEdges, double* x1, double* y1,
                         double* x2, double* y2, int* list, int* nList, int* cap, int* v) {
  if (!x1 || !y1 || !x2 || !y2 || !list || !nList || !v || !validCount(cap) || !isFin(*x1) || !isFin(*y1) ||
      !isFin(*x2) || !isFin(*y2))
    return kInvalid;
  EditGraph g;
  if (!readGraph(g, pts, nPts, cols, nCols, edges, nEdges)) return kInvalid;
  const int node = g.nearestPoint({*x1, *y1});
  if (node < 0 || (*v > 0 && *v != node + 1)) return kNotFound;
  const Pt along{*x2 - *x1, *y2 - *y1};
  const double len = std::hypot(along.x, along.y);
  const Pt dir{len > 0 ? along.x / len : 0, len > 0 ? along.y / len : 0};
  const Pt* direction = len > g.tol ? &dir : nullptr;
  std::vector<int> route;
  if (g.onColumn(node)) {
    route = columnPath(g, node, direction);
  } else {
    std::vector<int> cand = g.neighbours()[node];
    int back = -1, ahead = -1;
    if (!straightestPair(g, node, cand, direction, back, ahead)) return kNotFound;
    route = pathThrough(back, node, ahead);
  }
  if (route.size() < 2) return kNotFound;
  if (int(route.size()) > *cap) return kFull;
  std::copy(route.begin(), route.end(), list);
  *nList = int(route.size());
  *v = node + 1;
  return kOk;
}

extern "C" int KX_IG_R16(double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges, int* capE,
                         int* list, int* nList, int* node, double* x, double* y) {
  if (!list || !node || !x || !y || !validCount(capP) || !validCount(capE) || !validCount(nList, 1) || !isFin(*x) ||
      !isFin(*y))
    return kInvalid;
  EditGraph g;
  if (!readGraph(g, pts, nPts, cols, nCols, edges, nEdges) || *nPts > *capP || *nEdges > *capE) return kInvalid;
  const int n = int(g.pts.size()), v = *node - 1;
  if (v < 0 || v >= n) return kInvalid;
  const std::vector<std::vector<int>> nb = g.neighbours();
  std::set<int> moving;
  for (int i = 0; i < *nList; ++i) {
    const int m = list[i] - 1;
    if (m < 0 || m >= n) return kInvalid;
    if (std::find(nb[v].begin(), nb[v].end(), m) == nb[v].end() || !moving.insert(m).second) return kBadFragment;
  }
  // The node keeps at least one neighbour besides the new point.
  if (moving.size() >= nb[v].size()) return kBadFragment;
  for (int m : moving)
    if (g.columnEdges.count(EditGraph::key(v, m))) return kColumnEdge;
  // The moving neighbours must follow each other around the node, or the
  // new edge could not separate them from the others.
  const std::vector<int> ring = aroundPoint(g, v, nb[v]);
  int starts = 0;
  for (size_t i = 0; i < ring.size(); ++i)
    starts += moving.count(ring[i]) && !moving.count(ring[(i + ring.size() - 1) % ring.size()]);
  if (starts != 1) return kBadFragment;
  const Pt t{*x, *y};
  if (landsOnPoint(g, g.degrees(), t, -1)) return kBadFragment;
  if (*nPts + 1 > *capP || *nEdges + 1 > *capE) return kFull;
  const int w = n;  // the new point
  std::vector<Pt> trial = g.pts;
  trial.push_back(t);
  std::vector<std::pair<int, int>> es = g.edges;
  for (auto& [a, b] : es) {
    if (a == v && moving.count(b)) a = w;
    if (b == v && moving.count(a)) b = w;
  }
  es.emplace_back(v, w);
  if (movedEdgesConflict(trial, es, {w})) return kCrossing;
  pts[2 * w] = t.x, pts[2 * w + 1] = t.y;
  for (int e = 0; e < *nEdges; ++e) {
    const bool negative = edges[2 * e] < 0;
    if (es[e].first != g.edges[e].first) edges[2 * e] = negative ? -(w + 1) : w + 1;
    if (es[e].second != g.edges[e].second) edges[2 * e + 1] = w + 1;
  }
  edges[2 * *nEdges] = v + 1, edges[2 * *nEdges + 1] = w + 1;
  ++*nEdges, ++*nPts;
  return kOk;
}

extern "C" int KX_IG_R13(double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges, int* capE,
                         double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, double* x4, double* y4,
                         double* radius) {
  double* c[] = {x1, y1, x2, y2, x3, y3, x4, y4, radius};
  for (double* p : c)
    if (!p || !isFin(*p)) return kInvalid;
  if (!validCount(capP) || !validCount(capE)) return kInvalid;
  EditGraph g;
  if (!readGraph(g, pts, nPts, cols, nCols, edges, nEdges) || *nPts > *capP || *nEdges > *capE) return kInvalid;
  const int a = g.nearestPoint({*x1, *y1}, *radius), b = g.nearestPoint({*x3, *y3}, *radius);
  if (a < 0 || b < 0) return kNotFound;
  if (a == b) return kBadFragment;
  Pt ta{*x2, *y2}, tb{*x4, *y4};
  if (g.onColumn(a)) ta.x = g.pts[a].x;  // contacts keep their stations
  if (g.onColumn(b)) tb.x = g.pts[b].x;
  const std::vector<int> deg = g.degrees();
  if (landsOnPoint(g, deg, ta, a, b) || landsOnPoint(g, deg, tb, a, b) ||
      std::hypot(ta.x - tb.x, ta.y - tb.y) <= g.tol)
    return kBadFragment;
  std::vector<Pt> trial = g.pts;
  trial[a] = ta, trial[b] = tb;
  if (!columnOrderKept(g, trial)) return kColumnOrder;
  if (movedEdgesConflict(trial, g.edges, {a, b})) return kCrossing;
  // The caller learns which points moved and where they went.
  *x1 = g.pts[a].x, *y1 = g.pts[a].y, *x2 = ta.x, *y2 = ta.y;
  *x3 = g.pts[b].x, *y3 = g.pts[b].y, *x4 = tb.x, *y4 = tb.y;
  pts[2 * a] = ta.x, pts[2 * a + 1] = ta.y, pts[2 * b] = tb.x, pts[2 * b + 1] = tb.y;
  return kOk;
}
