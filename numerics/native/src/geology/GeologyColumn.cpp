// A section with one more column: the vertical line at a station cut into
// the section's edges, its crossings joined as a new column from the top of
// the section to its bottom.
#include <native/NativeGeology.h>

#include "GeologyGraph.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace kxgeo;

extern "C" int KX_IG_H5(int* adj, double* pts, int* cols, int* nCols, int* edges, int* nEdges, double* x, double* tol,
                        double* spacing, double* outPts, int* outInts, int* nOut, int* capO, int* outEdges,
                        int* nOutEdges, int* capOE) {
  if (!adj || !pts || !cols || !edges || !x || !tol || !spacing || !outPts || !outInts || !nOut || !outEdges ||
      !nOutEdges || !validCount(nCols) || !validCount(nEdges, 1) || !validCount(capO, 1) || !validCount(capOE) ||
      *nEdges > *capOE || *nCols > *capO || !isFin(*x) || !isFin(*tol) || !isFin(*spacing))
    return kInvalid;
  // The points are those the edges and columns number (the buffer holds
  // *capO of them).
  int np = 0;
  for (int e = 0; e < 2 * *nEdges; ++e) {
    const int v = edges[e] == INT_MIN ? 0 : std::abs(edges[e]);
    if (v < 1 || v > *capO) return kInvalid;
    np = std::max(np, v);
  }
  for (int c = 0; c < *nCols; ++c) {
    if (cols[3 * c + 2] < 1 || cols[3 * c + 2] > *capO) return kInvalid;
    np = std::max(np, cols[3 * c + 2]);
  }
  EditGraph g;
  if (!g.read(pts, np, cols, *nCols, edges, *nEdges)) return kInvalid;
  const double near = *tol > 0 ? *tol : g.tol;
  const std::vector<int> deg = g.degrees();
  for (int p = 0; p < np; ++p)
    if (deg[p] > 0 && std::abs(g.pts[p].x - *x) <= near) return kBadFragment;
  for (auto [f, l] : g.runs)
    if (std::abs(g.pts[f].x - *x) <= std::max(near, *spacing)) return kBadFragment;
  // Crossings, top to bottom.
  std::vector<std::pair<double, int>> hits;  // elevation, edge
  for (size_t e = 0; e < g.edges.size(); ++e) {
    const Pt a = g.pts[g.edges[e].first], b = g.pts[g.edges[e].second];
    if (std::min(a.x, b.x) < *x && *x < std::max(a.x, b.x))
      hits.emplace_back(a.y + (b.y - a.y) * (*x - a.x) / (b.x - a.x), int(e));
  }
  if (hits.size() < 2) return kNotFound;
  std::sort(hits.begin(), hits.end(), [](auto& u, auto& v) { return u.first > v.first; });
  for (size_t i = 0; i + 1 < hits.size(); ++i)
    if (!(hits[i].first - hits[i + 1].first > near)) return kBadFragment;  // edges meet on the station
  const int k = int(hits.size()), ne = *nEdges;
  if (np + k > *capO || ne + 2 * k - 1 > *capOE) return kFull;
  for (int p = 0; p < np; ++p) {
    outPts[2 * p] = g.pts[p].x, outPts[2 * p + 1] = g.pts[p].y;
    outInts[p] = g.columnOf[p];
  }
  for (int e = 0; e < ne; ++e) outEdges[2 * e] = edges[2 * e], outEdges[2 * e + 1] = edges[2 * e + 1];
  int m = ne;
  for (int i = 0; i < k; ++i) {
    const int w = np + i, e = hits[i].second;
    outPts[2 * w] = *x, outPts[2 * w + 1] = hits[i].first;
    outInts[w] = *nCols + 1;
    // The crossed edge ends at the new point; its far half is a new edge
    // with the same mark.
    const int second = outEdges[2 * e + 1];
    outEdges[2 * e + 1] = w + 1;
    outEdges[2 * m] = outEdges[2 * e] < 0 ? -(w + 1) : w + 1, outEdges[2 * m + 1] = second;
    ++m;
    if (i > 0) outEdges[2 * m] = w, outEdges[2 * m + 1] = w + 1, ++m;
  }
  *nOut = np + k, *nOutEdges = m;
  return kOk;
}
