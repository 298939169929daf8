// Editing of a geological section's point-and-edge graph: inserting and
// deleting fragments. A fragment is a chain of edges between branch points
// (points with other than two edges, or column points); inserting one splits a
// face in two, deleting one merges the two faces on its sides. Both routines
// decide everything before writing, so a refusal leaves the buffers as they
// were; the crossing check of the result is KX_IG_R24's.
#include <native/NativeGeology.h>

#include "GeologyGraph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace kxgeo;

extern "C" int KX_IG_R21(double* pts, int* nPts, int* capP, int* cols, int* nCols, double* x1, double* y1, double* x2,
                         double* y2, int* edges, int* nEdges, int* capE) {
  if (!x1 || !y1 || !x2 || !y2 || !validCount(capP) || !validCount(capE) || !isFin(*x1) || !isFin(*y1) || !isFin(*x2) ||
      !isFin(*y2))
    return kInvalid;
  EditGraph g;
  if (!readGraph(g, pts, nPts, cols, nCols, edges, nEdges) || *nPts > *capP || *nEdges > *capE) return kInvalid;
  // Each end is an existing point or a point inside an edge that is not a
  // column segment.
  struct End {
    Pt at;
    int point = -1, edge = -1;
  } ends[2] = {{{*x1, *y1}}, {{*x2, *y2}}};
  for (End& e : ends) {
    e.point = g.nearestPoint(e.at);
    if (e.point >= 0) {
      e.at = g.pts[e.point];
      continue;
    }
    e.edge = g.nearestEdge(e.at);
    if (e.edge < 0) return kNotFound;
    if (g.isColumnEdge(e.edge)) return kColumnEdge;
    // The split point lies on the edge, so that the edge's halves stay on
    // one straight line.
    double s = 0;
    g.distance(e.edge, e.at, &s);
    const Pt a = g.pts[g.edges[e.edge].first], b = g.pts[g.edges[e.edge].second];
    e.at = {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
  }
  if (ends[0].point >= 0 && ends[0].point == ends[1].point) return kBadFragment;
  if (ends[0].edge >= 0 && ends[0].edge == ends[1].edge) return kBadFragment;  // would lie along that edge
  for (int k = 0; k < 2; ++k)                                                  // a point and an edge it ends
    if (ends[k].point >= 0 && ends[1 - k].edge >= 0 &&
        (g.edges[ends[1 - k].edge].first == ends[k].point || g.edges[ends[1 - k].edge].second == ends[k].point))
      return kBadFragment;
  if (ends[0].point >= 0 && ends[1].point >= 0)
    for (auto [a, b] : g.edges)
      if (EditGraph::key(a, b) == EditGraph::key(ends[0].point, ends[1].point)) return kBadFragment;
  const Pt mid{0.5 * (ends[0].at.x + ends[1].at.x), 0.5 * (ends[0].at.y + ends[1].at.y)};
  if (!g.inside(mid)) return kOutside;
  const int newPts = (ends[0].edge >= 0) + (ends[1].edge >= 0);
  if (*nPts + newPts > *capP || *nEdges + newPts + 1 > *capE) return kFull;
  // Write: split the edges at the new points, then join the two ends.
  int joined[2];
  for (int k = 0; k < 2; ++k) {
    if (ends[k].point >= 0) {
      joined[k] = ends[k].point + 1;
      continue;
    }
    const int n = ++*nPts, e = ends[k].edge;
    pts[2 * (n - 1)] = ends[k].at.x, pts[2 * (n - 1) + 1] = ends[k].at.y;
    // Both halves keep the split edge's mark (the sign of its first number).
    const int second = edges[2 * e + 1];
    edges[2 * e + 1] = n;
    edges[2 * *nEdges] = edges[2 * e] < 0 ? -n : n, edges[2 * *nEdges + 1] = second;
    ++*nEdges;
    joined[k] = n;
  }
  // The fragment lies inside one stratum: marked as no contact.
  edges[2 * *nEdges] = -joined[0], edges[2 * *nEdges + 1] = joined[1];
  ++*nEdges;
  return kOk;
}

extern "C" int KX_IG_R22(double* pts, int* nPts, int* cols, int* nCols, double* x, double* y, int* edges, int* nEdges) {
  if (!x || !y || !isFin(*x) || !isFin(*y)) return kInvalid;
  EditGraph g;
  if (!readGraph(g, pts, nPts, cols, nCols, edges, nEdges)) return kInvalid;
  const int picked = g.nearestEdge({*x, *y});
  if (picked < 0) return kNotFound;
  // The fragment: the chain through the picked edge, continued over points
  // that carry exactly two edges and lie on no column.
  const std::vector<int> deg = g.degrees();
  std::vector<std::vector<int>> at(g.pts.size());
  for (size_t i = 0; i < g.edges.size(); ++i)
    at[g.edges[i].first].push_back(int(i)), at[g.edges[i].second].push_back(int(i));
  std::set<int> chain{picked};
  std::vector<int> stops;
  for (int side = 0; side < 2; ++side) {
    int e = picked, p = side == 0 ? g.edges[picked].first : g.edges[picked].second;
    while (deg[p] == 2 && !g.onColumn(p)) {
      const int next = at[p][0] == e ? at[p][1] : at[p][0];
      if (!chain.insert(next).second) break;  // a closed loop
      e = next;
      p = g.edges[e].first == p ? g.edges[e].second : g.edges[e].first;
    }
    stops.push_back(p);
  }
  for (int e : chain) {
    if (g.isColumnEdge(e)) return kColumnEdge;
    // Both sides of every edge must be section: the border stays.
    const Pt a = g.pts[g.edges[e].first], b = g.pts[g.edges[e].second];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len == 0) continue;
    const double eps = 1e-3 * len, nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
    const Pt m{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
    if (!g.inside({m.x + eps * nx, m.y + eps * ny}) || !g.inside({m.x - eps * nx, m.y - eps * ny})) return kBadFragment;
  }
  // The chain's end points must keep two edges, or the result would dangle.
  std::map<int, int> lost;
  for (int e : chain) ++lost[g.edges[e].first], ++lost[g.edges[e].second];
  for (int p : stops)
    if (deg[p] - lost[p] == 1) return kBadFragment;
  int w = 0;
  for (int e = 0; e < *nEdges; ++e) {
    if (chain.count(e)) continue;
    edges[2 * w] = edges[2 * e], edges[2 * w + 1] = edges[2 * e + 1];
    ++w;
  }
  for (int e = w; e < *nEdges; ++e) edges[2 * e] = edges[2 * e + 1] = 0;
  *nEdges = w;
  return kOk;
}

// Node lists: chains of point numbers separated by single zeros; every two
// consecutive numbers of a chain are an edge.
extern "C" int KX_IG_L21(int* nodes, int* nNodes, int* edges, int* nEdges, int* cap) {
  if (!nodes || !edges || !nEdges || !validCount(nNodes) || !validCount(cap)) return kInvalid;
  int n = 0;
  for (int i = 0; i + 1 < *nNodes; ++i) {
    const int a = nodes[i], b = nodes[i + 1];
    if (a < 0 || b < 0) return kInvalid;
    if (a == 0 || b == 0) continue;
    if (n >= *cap) return kFull;
    edges[2 * n] = a, edges[2 * n + 1] = b;
    ++n;
  }
  *nEdges = n;
  return kOk;
}

// Edges to a node list: the maximal chains through points with two edges
// (closed loops as one chain ending at its start), each chain a contents
// entry (key = its 1-based number) over its run of the node list.
extern "C" int KX_IG_L22(double* pts, int* edges, int* nEdges, int* nodes, int* nNodes, int* capN, int* work, int* capW,
                         int* contents, int* nContents, int* capC) {
  (void)pts;
  if (!edges || !nodes || !nNodes || !work || !contents || !nContents || !validCount(nEdges) || !validCount(capN) ||
      !validCount(capW) || !validCount(capC))
    return kInvalid;
  int maxPoint = 0;
  for (int e = 0; e < *nEdges; ++e) {
    const int a = edges[2 * e] == INT_MIN ? 0 : std::abs(edges[2 * e]), b = edges[2 * e + 1];
    if (a < 1 || b < 1 || a > kMaxCount || b > kMaxCount) return kInvalid;
    maxPoint = std::max({maxPoint, a, b});
  }
  if (maxPoint > *capW) return kFull;
  std::vector<std::vector<int>> at(maxPoint + 1);
  for (int e = 0; e < *nEdges; ++e) at[std::abs(edges[2 * e])].push_back(e), at[edges[2 * e + 1]].push_back(e);
  std::vector<char> used(*nEdges, 0);
  int n = 0, c = 0;
  auto other = [&](int e, int p) { return std::abs(edges[2 * e]) == p ? edges[2 * e + 1] : std::abs(edges[2 * e]); };
  auto put = [&](int v) {
    if (n >= *capN) return false;
    nodes[n++] = v;
    return true;
  };
  // Chains start at branch points first, then whatever is left are loops.
  for (int pass = 0; pass < 2; ++pass)
    for (int p = 1; p <= maxPoint; ++p) {
      if (pass == 0 && at[p].size() == 2) continue;
      for (int e0 : at[p]) {
        if (used[e0]) continue;
        if (c >= *capC) return kFull;
        if (c > 0 && !put(0)) return kFull;
        const int first = n + 1;
        if (!put(p)) return kFull;
        int e = e0, q = p;
        while (true) {
          used[e] = 1;
          q = other(e, q);
          if (!put(q)) return kFull;
          if (at[q].size() != 2 || q == p) break;
          e = used[at[q][0]] ? at[q][1] : at[q][0];
          if (used[e]) break;
        }
        contents[3 * c] = c + 1, contents[3 * c + 1] = first, contents[3 * c + 2] = n;
        ++c;
      }
    }
  *nNodes = n, *nContents = c;
  return kOk;
}

// Renames an element: every polygon whose element is `from` and every line
// whose value is `from` get `to`. 1 invalid input (counts, element numbers
// not positive), 3 no polygon holds `from`.
extern "C" int KX_IG_R26(double* pts, int* cols, int* nCols, int* nodes, int* polys, int* nPoly, int* from, int* to,
                         int* nLines, double* lines, int* values) {
  (void)pts, (void)cols, (void)nCols, (void)nodes, (void)lines;
  if (!polys || !from || !to || !validCount(nPoly) || *from < 1 || *to < 1) return kInvalid;
  if (nLines && *nLines > 0 && (!validCount(nLines) || !values)) return kInvalid;
  int renamed = 0;
  for (int p = 0; p < *nPoly; ++p)
    if (polys[3 * p] == *from) polys[3 * p] = *to, ++renamed;
  if (renamed == 0) return kNotFound;
  for (int l = 0; nLines && l < *nLines; ++l)
    if (values[l] == *from) values[l] = *to;
  return kOk;
}

// Gives the polygon at (x, y) the element *v and leaves its former element
// in *v; the first polygon holding the point (border included) counts. The
// caller guarantees node numbers within its points and polygon runs within
// its node list. Lines are carried unchanged. 1 invalid input, 3 no polygon.
extern "C" int KX_IG_R27(double* pts, int* cols, int* nCols, int* nodes, int* polys, int* nPoly, double* x, double* y,
                         int* v, int* nLines, double* lines, int* values) {
  (void)cols, (void)nCols, (void)nLines, (void)lines, (void)values;
  if (!pts || !nodes || !polys || !x || !y || !v || !validCount(nPoly) || !isFin(*x) || !isFin(*y) || *v < 1)
    return kInvalid;
  const Pt t{*x, *y};
  for (int p = 0; p < *nPoly; ++p) {
    const int f = polys[3 * p + 1], l = polys[3 * p + 2];
    if (f < 1 || l < f) return kInvalid;
    bool in = false, onBorder = false;
    for (int i = f, j = l; i <= l; j = i++) {
      const Pt a{pts[2 * (nodes[i - 1] - 1)], pts[2 * (nodes[i - 1] - 1) + 1]};
      const Pt b{pts[2 * (nodes[j - 1] - 1)], pts[2 * (nodes[j - 1] - 1) + 1]};
      const double cr = (b.x - a.x) * (t.y - a.y) - (b.y - a.y) * (t.x - a.x);
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      if (std::abs(cr) <= 1e-9 * std::max(1.0, len * len) && t.x >= std::min(a.x, b.x) && t.x <= std::max(a.x, b.x) &&
          t.y >= std::min(a.y, b.y) && t.y <= std::max(a.y, b.y))
        onBorder = true;
      if ((a.y > t.y) != (b.y > t.y) && t.x < (b.x - a.x) * (t.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    if (in || onBorder) {
      std::swap(polys[3 * p], *v);
      return kOk;
    }
  }
  return kNotFound;
}
