// Elements of the stratum polygons: correcting them from the borehole
// contacts and renaming the polygon at a point together with the contacts
// and lines that belong to it.
#include <native/NativeGeology.h>

#include "GeologyGraph.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace kxgeo;

namespace {

// A polygon as its loop of 0-based point numbers.
std::vector<int> loopOf(const int* nodes, const int* polys, int p) {
  std::vector<int> out;
  for (int i = polys[3 * p + 1]; i <= polys[3 * p + 2]; ++i) out.push_back(nodes[i - 1] - 1);
  return out;
}

Pt at(const double* pts, int p) { return {pts[2 * p], pts[2 * p + 1]}; }

// Whether t lies inside the loop; `border` says how the border counts.
bool holds(const double* pts, const std::vector<int>& loop, Pt t, bool border) {
  bool in = false;
  const size_t n = loop.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Pt a = at(pts, loop[i]), b = at(pts, loop[j]);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (std::abs(cross(a, b, t)) <= 1e-9 * std::max(1.0, len * len) && t.x >= std::min(a.x, b.x) &&
        t.x <= std::max(a.x, b.x) && t.y >= std::min(a.y, b.y) && t.y <= std::max(a.y, b.y))
      return border;
    if ((a.y > t.y) != (b.y > t.y) && t.x < (b.x - a.x) * (t.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The upper contact of the column segment a-b (0-based), -1 when a-b is no
// column segment. Column runs go from the top down.
int upperContact(const std::vector<std::pair<int, int>>& runs, int a, int b) {
  const int lo = std::min(a, b), hi = std::max(a, b);
  if (hi != lo + 1) return -1;
  for (auto [f, l] : runs)
    if (lo >= f && hi <= l) return lo;
  return -1;
}

bool readRuns(const int* cols, int nCols, std::vector<std::pair<int, int>>& runs) {
  for (int c = 0; c < nCols; ++c) {
    const int f = cols[3 * c + 1], l = cols[3 * c + 2];
    if (f < 1 || l < f) return false;
    runs.emplace_back(f - 1, l - 1);
  }
  return true;
}

}  // namespace

extern "C" int KX_IG_L38(int* adj, double* pts, int* cols, int* nCols, double* labelPts, int* nodes, int* polys,
                         int* nPoly) {
  if (!adj || !pts || !cols || !labelPts || !nodes || !polys || !validCount(nCols) || !validCount(nPoly))
    return kInvalid;
  std::vector<std::pair<int, int>> runs;
  if (!readRuns(cols, *nCols, runs)) return kInvalid;
  const int n = *nPoly;
  std::vector<std::vector<int>> loops(n);
  for (int p = 0; p < n; ++p) {
    if (polys[3 * p + 1] < 1 || polys[3 * p + 2] < polys[3 * p + 1]) return kInvalid;
    loops[p] = loopOf(nodes, polys, p);
  }
  // Which polygons lie on either side of every edge.
  std::map<std::pair<int, int>, std::vector<int>> sides;
  std::map<int, std::vector<int>> around;
  std::vector<int> element(n, 0);
  std::vector<char> fixed(n, 0);
  for (int p = 0; p < n; ++p) {
    const std::vector<int>& loop = loops[p];
    for (size_t i = 0; i < loop.size(); ++i) {
      const int a = loop[i], b = loop[(i + 1) % loop.size()];
      auto& side = sides[{std::min(a, b), std::max(a, b)}];
      if (side.empty()) around[a].push_back(b), around[b].push_back(a);
      side.push_back(p);
      const int upper = upperContact(runs, a, b);
      if (upper >= 0 && !fixed[p]) element[p] = std::max(0, adj[5 * upper + 2]) % 1000, fixed[p] = 1;
    }
  }
  // A column interval inside a polygon (strata merge across their columns)
  // names its element too.
  for (auto [f, l] : runs)
    for (int i = f; i < l; ++i) {
      const Pt mid{0.5 * (pts[2 * i] + pts[2 * i + 2]), 0.5 * (pts[2 * i + 1] + pts[2 * i + 3])};
      for (int p = 0; p < n; ++p)
        if (!fixed[p] && holds(pts, loops[p], mid, false)) element[p] = std::max(0, adj[5 * i + 2]) % 1000, fixed[p] = 1;
    }
  for (int p = 0; p < n; ++p) {
    const Pt label{labelPts[2 * p], labelPts[2 * p + 1]};
    if (isFin(label.x) && isFin(label.y) && holds(pts, loops[p], label, false)) element[p] = polys[3 * p], fixed[p] = 2;
  }
  // The straight line through a-b over the polygons' edges: a contact when
  // somewhere along it two polygons of different known elements meet.
  auto contact = [&](int a, int b) {
    std::vector<std::pair<int, int>> line{{a, b}};
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}})
      for (size_t guard = 0; guard < sides.size(); ++guard) {
        const Pt u = at(pts, from), v = at(pts, to);
        int next = -1;
        for (int w : around[to]) {
          const Pt q = at(pts, w);
          const double dx1 = v.x - u.x, dy1 = v.y - u.y, dx2 = q.x - v.x, dy2 = q.y - v.y;
          if (dx1 * dx2 + dy1 * dy2 > 0 &&
              std::abs(dx1 * dy2 - dy1 * dx2) <= 1e-9 * std::hypot(dx1, dy1) * std::hypot(dx2, dy2))
            next = w;
        }
        if (next < 0 || next == a || next == b) break;
        line.emplace_back(to, next);
        from = to, to = next;
      }
    for (auto [u, v] : line) {
      const std::vector<int>& side = sides[{std::min(u, v), std::max(u, v)}];
      for (int p : side)
        for (int q : side)
          if (fixed[p] && fixed[q] && element[p] != element[q]) return true;
    }
    return false;
  };
  // The others from their neighbours: across an edge that is no contact
  // first, else across the longest shared border.
  for (int pass = 0; pass < 2; ++pass)
    for (bool changed = true; changed;) {
      changed = false;
      for (int p = 0; p < n; ++p) {
        if (fixed[p]) continue;
        double bestLength = 0;
        int best = -1;
        const std::vector<int>& loop = loops[p];
        for (size_t i = 0; i < loop.size(); ++i) {
          const int a = loop[i], b = loop[(i + 1) % loop.size()];
          const double length = std::hypot(pts[2 * a] - pts[2 * b], pts[2 * a + 1] - pts[2 * b + 1]);
          for (int q : sides[{std::min(a, b), std::max(a, b)}])
            if (q != p && fixed[q] && length > bestLength && (pass == 1 || !contact(a, b))) bestLength = length, best = q;
        }
        if (best >= 0) element[p] = element[best], fixed[p] = 3, changed = true;
      }
    }
  int result = 0;
  for (int p = 0; p < n; ++p)
    if (fixed[p] && polys[3 * p] != element[p]) polys[3 * p] = element[p], result = -1;
  return result;
}

extern "C" int KX_IG_R25Q(int* adj, double* pts, int* cols, int* nCols, int* nodes, int* polys, int* nPoly, double* x,
                          double* y, int* v, int* list, int* nList, int* /*w1*/, int* /*w2*/, int* nLines,
                          double* lines, int* values, int* scope) {
  if (!adj || !pts || !cols || !nodes || !polys || !x || !y || !v || !list || !nList || !scope || !validCount(nCols) ||
      !validCount(nPoly) || !isFin(*x) || !isFin(*y) || *v < 1 || *v > 999 || (*scope != 0 && *scope != 1))
    return kInvalid;
  if (nLines && *nLines > 0 && (!validCount(nLines) || !lines || !values)) return kInvalid;
  std::vector<std::pair<int, int>> runs;
  if (!readRuns(cols, *nCols, runs)) return kInvalid;
  const int n = *nPoly;
  std::vector<std::vector<int>> loops(n);
  int picked = -1;
  for (int p = 0; p < n; ++p) {
    if (polys[3 * p + 1] < 1 || polys[3 * p + 2] < polys[3 * p + 1]) return kInvalid;
    loops[p] = loopOf(nodes, polys, p);
    if (picked < 0 && holds(pts, loops[p], {*x, *y}, true)) picked = p;
  }
  if (picked < 0) return kNotFound;
  const int former = polys[3 * picked], to = *v;
  std::vector<int> renamed;
  for (int p = 0; p < n; ++p)
    if (p == picked || (*scope == 1 && polys[3 * p] == former)) renamed.push_back(p);
  for (int p : renamed) {
    polys[3 * p] = to;
    // The column segments on its border: the element below the upper
    // contact and above the lower one is the polygon's.
    const std::vector<int>& loop = loops[p];
    for (size_t i = 0; i < loop.size(); ++i) {
      const int upper = upperContact(runs, loop[i], loop[(i + 1) % loop.size()]);
      if (upper < 0) continue;
      int* top = adj + 5 * upper + 2;
      int* bottom = adj + 5 * (upper + 1) + 2;
      if (*top >= 0 && *top % 1000 == former) *top = *top / 1000 * 1000 + to % 1000;
      if (*bottom >= 0 && *bottom / 1000 == former) *bottom = (to % 1000) * 1000 + *bottom % 1000;
    }
  }
  for (int l = 0; nLines && l < *nLines; ++l) {
    if (values[l] != former) continue;
    const Pt mid{0.5 * (lines[4 * l] + lines[4 * l + 2]), 0.5 * (lines[4 * l + 1] + lines[4 * l + 3])};
    for (int p : renamed)
      if (holds(pts, loops[p], mid, true)) {
        values[l] = to;
        break;
      }
  }
  for (size_t i = 0; i < renamed.size(); ++i) list[i] = renamed[i] + 1;
  *nList = int(renamed.size());
  *v = former;
  return kOk;
}
