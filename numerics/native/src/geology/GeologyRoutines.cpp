// Geological section routines: borehole contacts, section correlation with
// pinch-outs, extrapolation, profile fitting and face tracing.
#include <native/NativeGeology.h>

#include "GeologyGraph.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <unordered_map>
#include <vector>

namespace {

// Turns borehole intervals into contacts, joins neighbouring columns into a plane graph of points
// and edges, and walks that graph for the closed strata polygons. Contacts carry the code above *
// 1000 + below, and the column elements that steer the joining and the naming of cells are read
// from it. Joining rests on matchElements and joinColumns, polygon building on traceFaces, and the
// remaining entry points move, extend, check or query the same arrays. Caller buffers hold 1-based
// numbers and the working containers 0-based ones, so each routine converts on the way in and out.
// Counts are written last, on success.
constexpr int kGeologyRoutinesOk = 0;
constexpr int kGeologyRoutinesInvalid = 1;
constexpr int kGeologyRoutinesFull = 2;
// The largest multiplier used on an index is 5, and 5 * 2^26 = 335544320 still fits a 32-bit int,
// so index arithmetic on accepted counts does not overflow.
constexpr int kMaxCount = 1 << 26;  // no section comes near; keeps products in range

// A null pointer counts as a bad value, so callers need no separate null test for the counts they
// pass here. A lo of 1 refuses an empty input as well.
bool geologyRoutinesValidCount(const int* n, int lo = 0) { return n && *n >= lo && *n <= kMaxCount; }
bool geologyRoutinesIsFin(double v) { return std::isfinite(v); }

struct P2 {
  double x, y;
};

// One column's contacts as section point numbers (0-based) and its elements.
struct Column {
  // Borehole number as the caller knows it, not an index; the joining of columns does not use it.
  int key = 0;
  // Holds one entry more than elements: a column with m intervals has m + 1 contacts. joinColumns
  // relies on this when it uses m itself as the index of the lowest contact.
  std::vector<int> pts;       // contact points, top to bottom
  std::vector<int> elements;  // element of interval k (between pts[k] and pts[k+1])
};

// Longest common subsequence of two element sequences, as matched index pairs.
std::vector<std::pair<int, int>> matchElements(const std::vector<int>& a, const std::vector<int>& b) {
  const size_t m = a.size(), n = b.size();
  // d[i][j] is the length of the best match between the tails a[i..] and b[j..]. The extra row and
  // column stay 0, so reads at i + 1 and j + 1 need no bounds test, and filling from the end means
  // both are ready when needed.
  std::vector<std::vector<int>> d(m + 1, std::vector<int>(n + 1, 0));
  for (size_t i = m; i-- > 0;)
    for (size_t j = n; j-- > 0;)
      d[i][j] = a[i] == b[j] ? d[i + 1][j + 1] + 1 : std::max(d[i + 1][j], d[i][j + 1]);
  std::vector<std::pair<int, int>> out;
  size_t i = 0, j = 0;
  // Walks forward through the table to recover one best match. For a = {1, 2, 3} and b = {1, 3} it
  // takes (0, 0), skips the 2 because d[2][1] = 1 beats d[1][2] = 0, then takes (2, 1). The pairs
  // rise in both indices, so lines drawn from them do not cross.
  while (i < m && j < n) {
    if (a[i] == b[j]) {
      out.emplace_back(int(i), int(j));
      ++i, ++j;
    } else if (d[i + 1][j] >= d[i][j + 1]) {
      // A tie advances the first sequence: {1, 2} against {2, 1} yields the pair (1, 0), not (0,
      // 1). Swapping the two columns can therefore change which element is correlated.
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

// Plane graph under construction. A point's number is its index in pts, so points are appended and
// earlier numbers stay valid. The set drops repeated edges and gives them a sorted, repeatable
// output order.
struct Graph {
  std::vector<P2> pts;
  std::set<std::pair<int, int>> edges;  // 0-based, ordered (min, max)
  // edge(5, 2) and edge(2, 5) both store (2, 5), and an edge from a point to itself is dropped.
  void edge(int a, int b) {
    if (a != b) edges.insert({std::min(a, b), std::max(a, b)});
  }
  // Appending may move the storage of pts, so a reference to an element must not be kept across
  // this call. joinColumns looks coordinates up by index each time for that reason.
  int point(P2 p) {
    pts.push_back(p);
    return int(pts.size()) - 1;
  }
};

// Joins the strip between two neighbouring columns (see the header). A
// pinch point lies at the fraction f of the strip's width from the column
// that holds the pinched elements (mid-station when both sides hold some),
// between the means of the contacts it joins on either side.
void joinColumns(Graph& g, const Column& L, const Column& R, std::vector<int>& pinchPoints, double f = 0.5) {
  const auto matches = matchElements(L.elements, R.elements);
  const int m = int(L.elements.size()), n = int(R.elements.size());
  // Anchors: pairs of contact indices joined across the strip.
  std::vector<std::pair<int, int>> anchors{{0, 0}};
  // Each match adds the top and the bottom of its interval, so anchors taken two at a time
  // describe the gaps between matches. With {1, 2, 3} against {1, 3} the list is (0,0) (0,0) (1,1)
  // (2,1) (3,2) (3,2); the one gap that is not empty, (1,1) to (2,1), holds element 2 on the left.
  for (auto [i, j] : matches) {
    anchors.emplace_back(i, j);
    anchors.emplace_back(i + 1, j + 1);
  }
  anchors.emplace_back(m, n);
  std::set<std::pair<int, int>> replaced;
  const double xl = g.pts[L.pts[0]].x, xr = g.pts[R.pts[0]].x, xm = 0.5 * (xl + xr);
  auto lp = [&](int k) { return L.pts[k]; };
  auto rp = [&](int k) { return R.pts[k]; };
  auto midY = [&](std::pair<int, int> a) { return 0.5 * (g.pts[lp(a.first)].y + g.pts[rp(a.second)].y); };
  for (size_t k = 0; k + 1 < anchors.size(); k += 2) {
    const auto top = anchors[k], bot = anchors[k + 1];
    const int p = bot.first - top.first, q = bot.second - top.second;
    // Nothing lies between these two matched intervals, or between a match and the end of the
    // column; the shared contact stays an anchor and gets a straight edge in the last loop.
    if (p == 0 && q == 0) continue;
    // Contacts that bound a gap run to the pinch point instead, so their direct edge across the
    // strip must be left out later.
    replaced.insert(top);
    replaced.insert(bot);
    const bool atTop = top.first == 0 && top.second == 0;
    const bool atBottom = bot.first == m && bot.second == n;
    // A gap from the first to the last contacts means the columns have no element in common. The
    // strip is split by a vertical edge at mid-station, and the elements of each side end against
    // it.
    if (atTop && atBottom) {
      const int t = g.point({xm, midY(top)}), b = g.point({xm, midY(bot)});
      pinchPoints.push_back(t);
      pinchPoints.push_back(b);
      g.edge(t, b);
      g.edge(lp(0), t), g.edge(t, rp(0));
      g.edge(lp(m), b), g.edge(b, rp(n));
      // Inner contacts of the left column gather at the upper point and those of the right column
      // at the lower one. For {1, 2} on the left, element 1 becomes a triangle ending at t and
      // element 2 reaches the whole split edge.
      for (int i = 1; i < m; ++i) g.edge(lp(i), t);
      for (int j = 1; j < n; ++j) g.edge(rp(j), b);
      continue;
    }
    // With q == 0 only the left column holds elements, so f counts from the left; with p == 0 it
    // counts from the right. For stations 0 and 100 and f = 0.25 the point falls at 25 or 75, and
    // at 50 when both sides hold some.
    const double x = q == 0 ? xl + f * (xr - xl) : p == 0 ? xr - f * (xr - xl) : xm;
    // The same position as a share of the strip's width, for interpolating elevations. The
    // division needs xr != xl, which the callers ensure by refusing two columns at one station.
    const double s = (x - xl) / (xr - xl);
    auto at = [&](std::pair<int, int> a) { return (1 - s) * g.pts[lp(a.first)].y + s * g.pts[rp(a.second)].y; };
    double y = 0.5 * (at(top) + at(bot));
    // A gap at the top or bottom of the section puts the point on the straight line between the
    // two outer contacts, so the outline of the strip gets no dent there.
    if (atTop) y = at(top);
    if (atBottom) y = at(bot);
    const int c = g.point({x, y});
    pinchPoints.push_back(c);
    // The loops include both ends of the gap, so the bounding contacts and those between them meet
    // in c. A side without elements has top and bottom at the same contact and adds a single edge.
    for (int i = top.first; i <= bot.first; ++i) g.edge(lp(i), c);
    for (int j = top.second; j <= bot.second; ++j) g.edge(rp(j), c);
  }
  // Adjoining matches list the same anchor twice; the edge set keeps one copy.
  for (auto a : anchors)
    if (!replaced.count(a)) g.edge(lp(a.first), rp(a.second));
}

// Twice the signed area of the triangle o, a, b: positive when the turn is counter-clockwise, zero
// when the points are collinear.
double cross(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// A face of a plane graph: its loop of points, its half-edges and signed area.
struct Face {
  // Parallel to halves: halves[i] starts at loop[i] and ends at the next loop point. A point may
  // occur more than once where the walk goes in and out along a dangling edge.
  std::vector<int> loop;
  std::vector<std::pair<int, int>> halves;
  double area = 0;
  // 0 means that no element is known yet.
  int element = 0;
};

// Faces of the graph (0-based points, buffer of x, y): walks along half-edges,
// each face on the left, so bounded faces come out counter-clockwise and the
// outer one clockwise (negative area).
std::vector<Face> traceFaces(const std::set<std::pair<int, int>>& graph, const double* pts, int np) {
  auto P = [&](int i) { return P2{pts[2 * i], pts[2 * i + 1]}; };
  // Neighbours of each point, sorted below by direction. The walk depends on that order, and on
  // edges of non-zero length, since a point lying on its neighbour has no direction.
  std::vector<std::vector<int>> around(np);
  for (auto [a, b] : graph) around[a].push_back(b), around[b].push_back(a);
  for (int v = 0; v < np; ++v) {
    const P2 o = P(v);
    std::sort(around[v].begin(), around[v].end(), [&](int a, int b) {
      return std::atan2(P(a).y - o.y, P(a).x - o.x) < std::atan2(P(b).y - o.y, P(b).x - o.x);
    });
  }
  std::vector<Face> faces;
  // Each edge is walked once in either direction, and every direction belongs to exactly one face.
  // Starting from each unused half-edge therefore finds each face once.
  std::set<std::pair<int, int>> used;
  const size_t limit = 2 * graph.size() + 2;
  for (auto [ea, eb] : graph)
    for (auto start : {std::pair{ea, eb}, std::pair{eb, ea}}) {
      if (used.count(start)) continue;
      Face f;
      int u = start.first, v = start.second;
      while (!used.count({u, v}) && f.loop.size() < limit) {
        used.insert({u, v});
        f.loop.push_back(u);
        f.halves.push_back({u, v});
        // Next: the neighbour of v just before u in counter-clockwise order.
        const auto& ring = around[v];
        // Taking the entry before u turns as far left as possible. With neighbours south, east and
        // north in the ring and arrival from the south, the step from index 0 wraps to north, not
        // east. At a dead end the ring holds u alone and the walk returns along the same edge.
        const size_t at = size_t(std::find(ring.begin(), ring.end(), u) - ring.begin());
        const int w = ring[(at + ring.size() - 1) % ring.size()];
        u = v, v = w;
      }
      // Shoelace sum. Edges walked in both directions cancel out, so dangling edges and slits add
      // no area.
      for (size_t i = 0; i < f.loop.size(); ++i)
        f.area += cross({0, 0}, P(f.loop[i]), P(f.loop[(i + 1) % f.loop.size()]));
      f.area *= 0.5;
      faces.push_back(std::move(f));
    }
  return faces;
}

}  // namespace

// Builds each borehole's contacts by starting at the mouth elevation and subtracting thicknesses
// downwards, then lists consecutive boreholes as pairs. The three output counts are set only on
// success, so after a failure the buffers may be partly filled while the counts keep their old
// values.
extern "C" int KX_IG_H1(int* info, double* thickness, int* nInfo, int* boreholes, double* mouths, int* nBore,
                        int* outAdj, double* outPts, int* nAdj, int* capA, int* outCont, int* nCont, int* capC,
                        int* outPairs, int* nPairs, int* capP) {
  if (!info || !thickness || !boreholes || !mouths || !outAdj || !outPts || !nAdj || !outCont || !nCont ||
      !outPairs || !nPairs || !geologyRoutinesValidCount(nInfo) || !geologyRoutinesValidCount(nBore) || !capA ||
      *capA < 0 || !capC || *capC < 0 || !capP || *capP < 0)
    return kGeologyRoutinesInvalid;
  // The capacities may be any int (the caller's is a product of the counts): the entries are
  // counted and placed in 64 bits so that nothing wraps near the largest.
  long long adj = 0, cont = 0, pairs = 0;
  // Intervals of each borehole number, in input order: one pass over the intervals instead of
  // one per borehole.
  std::unordered_map<int, std::vector<int>> intervalsOf;
  for (int i = 0; i < *nInfo; ++i) intervalsOf[info[3 * i]].push_back(i);
  // Gives the loop below an empty list to refer to, so a borehole without intervals needs neither
  // a branch nor a copy of a vector.
  static const std::vector<int> kNoIntervals;
  for (int k = 0; k < *nBore; ++k) {
    const int number = boreholes[k];
    const double x = mouths[3 * k], y = mouths[3 * k + 1];
    double z = mouths[3 * k + 2];
    if (!geologyRoutinesIsFin(x) || !geologyRoutinesIsFin(y) || !geologyRoutinesIsFin(z)) return kGeologyRoutinesInvalid;
    std::vector<std::pair<int, double>> run;  // element, thickness
    const auto found = intervalsOf.find(number);
    for (int i : found == intervalsOf.end() ? kNoIntervals : found->second) {
      const int element = info[3 * i + 2];
      const double t = thickness[i];
      if (!geologyRoutinesIsFin(t) || t < 0 || element < 0 || element > 999) return kGeologyRoutinesInvalid;
      // A zero thickness would put two contacts at one elevation, which KX_IG_G3GG refuses as not
      // strictly downwards. The interval is still checked before it is left out.
      if (t > 0) run.emplace_back(element, t);
    }
    // Such a borehole gets no contacts and no entry in outCont, yet it still appears in the pairs
    // written at the end.
    if (run.empty()) continue;
    // A run of n intervals has n + 1 contacts. Testing before the column is written keeps half a
    // column out of the buffers.
    if (adj + static_cast<long long>(run.size()) + 1 > *capA || cont + 1 > *capC) return kGeologyRoutinesFull;
    const long long first = adj;
    for (size_t j = 0; j <= run.size(); ++j) {
      // Outside the column the element is 0. Elements 5 (2 thick) and 7 (3 thick) under a mouth at
      // 100 give contacts at 100, 98 and 95 with the codes 5, 5007 and 7000. Three digits per
      // element are why values above 999 are refused.
      const int above = j > 0 ? run[j - 1].first : 0, below = j < run.size() ? run[j].first : 0;
      int* a = outAdj + 5 * adj;
      a[0] = number, a[1] = int(j), a[2] = above * 1000 + below, a[3] = k + 1, a[4] = 0;
      outPts[3 * adj] = x, outPts[3 * adj + 1] = y, outPts[3 * adj + 2] = z;
      if (j < run.size()) z -= run[j].second;
      ++adj;
    }
    int* c = outCont + 3 * cont++;
    // adj has already moved past the last contact, so as a 1-based number it names that contact,
    // while first needs the + 1.
    c[0] = number, c[1] = int(first + 1), c[2] = int(adj);
  }
  // Pairs follow the order of the borehole list, not distance, so n boreholes give n - 1 pairs.
  for (int k = 0; k + 1 < *nBore; ++k) {
    if (pairs + 1 > *capP) return kGeologyRoutinesFull;
    outPairs[2 * pairs] = boreholes[k], outPairs[2 * pairs + 1] = boreholes[k + 1];
    ++pairs;
  }
  *nAdj = int(adj), *nCont = int(cont), *nPairs = int(pairs);
  return kGeologyRoutinesOk;
}

// Unrolls the listed boreholes into a vertical section: x becomes the distance along the list and
// y the elevation. Column points come first and pinch points after them, and the capacities are
// tested before the first output is written.
extern "C" int KX_IG_G3GG(int* siteAdj, double* sitePts, int* siteCont, int* nSiteCont, int* list, int* nList,
                          int* outAdj, double* outPts, int* nAdj, int* nPts, int* capP, int* outCols, int* nCols,
                          int* capC, int* outEdges, int* /*edgeWork*/, int* nEdges, int* capE, int* /*mode*/,
                          double* colPts, int* ptInts, int* /*work1*/, int* /*work2*/, int* /*extra*/,
                          int* /*nExtra*/) {
  if (!siteAdj || !sitePts || !siteCont || !list || !outAdj || !outPts || !nAdj || !nPts || !outCols || !nCols ||
      !outEdges || !nEdges || !colPts || !ptInts || !geologyRoutinesValidCount(nSiteCont) || !geologyRoutinesValidCount(nList) ||
      !geologyRoutinesValidCount(capP, 1) || !geologyRoutinesValidCount(capC) || !geologyRoutinesValidCount(capE))
    return kGeologyRoutinesInvalid;
  const int cap = *capP;  // the site buffers hold as many entries as the outputs
  Graph g;
  std::vector<Column> cols;
  // Indexed by point number, which works because the graph receives nothing but column points
  // until the columns are joined. The pointers refer to the caller's siteAdj and are copied from
  // at the end.
  std::vector<const int*> adjOf;  // site adjective of every column point
  double station = 0, px = 0, py = 0;
  for (int k = 0; k < *nList; ++k) {
    // The sign of a list entry is ignored, and the first site column with that number is used.
    const int number = std::abs(list[k]);
    const int* entry = nullptr;
    for (int c = 0; c < *nSiteCont && !entry; ++c)
      if (siteCont[3 * c] == number) entry = siteCont + 3 * c;
    if (!entry || number == 0) return kGeologyRoutinesInvalid;
    const int first = entry[1], last = entry[2];
    if (first < 1 || last <= first || last > cap) return kGeologyRoutinesInvalid;
    const double x = sitePts[3 * (first - 1)], y = sitePts[3 * (first - 1) + 1];
    if (!geologyRoutinesIsFin(x) || !geologyRoutinesIsFin(y)) return kGeologyRoutinesInvalid;
    if (k > 0) {
      const double d = std::hypot(x - px, y - py);
      if (!(d > 1e-9)) return kGeologyRoutinesInvalid;  // two columns at one station would overlap
      // Stations add up the plan distances between neighbours: mouths at (0, 0), (30, 40) and (30,
      // 100) stand at 0, 50 and 110.
      station += d;
    }
    px = x, py = y;
    Column col;
    col.key = number;
    double prevZ = 0;
    for (int i = first; i <= last; ++i) {
      const int* a = siteAdj + 5 * (i - 1);
      const double z = sitePts[3 * (i - 1) + 2];
      if (!geologyRoutinesIsFin(z) || (i > first && !(z < prevZ))) return kGeologyRoutinesInvalid;  // contacts strictly downwards
      // The lowest contact has no interval below it, so it adds a point but no element. For the
      // others the code's last three digits name the element below: 5007 gives 7.
      if (i < last) {
        const int below = a[2] % 1000;
        if (a[2] < 0) return kGeologyRoutinesInvalid;
        col.elements.push_back(below);
      }
      prevZ = z;
      col.pts.push_back(g.point({station, z}));
      adjOf.push_back(a);
    }
    for (size_t i = 0; i + 1 < col.pts.size(); ++i) g.edge(col.pts[i], col.pts[i + 1]);
    cols.push_back(std::move(col));
  }
  std::vector<int> pinch;
  // Joining waits until every column is in the graph. A pinch point added earlier would fall
  // between column numbers, and a column could no longer be given as a first and last point.
  for (size_t c = 0; c + 1 < cols.size(); ++c) joinColumns(g, cols[c], cols[c + 1], pinch);
  const int np = int(g.pts.size());
  if (np > cap || int(cols.size()) > *capC || int(g.edges.size()) > *capE) return kGeologyRoutinesFull;
  // 1-based column number of each point; pinch points keep 0, which tells the caller that they
  // stand on no borehole.
  std::vector<int> columnOf(np, 0);
  for (size_t c = 0; c < cols.size(); ++c)
    for (int p : cols[c].pts) columnOf[p] = int(c) + 1;
  for (int p = 0; p < np; ++p) {
    outPts[2 * p] = g.pts[p].x, outPts[2 * p + 1] = g.pts[p].y;
    int* a = outAdj + 5 * p;
    if (p < int(adjOf.size()))
      std::copy(adjOf[p], adjOf[p] + 5, a);
    else
      std::fill(a, a + 5, 0);
    ptInts[p] = columnOf[p];
  }
  for (size_t c = 0; c < cols.size(); ++c) {
    int* e = outCols + 3 * c;
    e[0] = cols[c].key, e[1] = cols[c].pts.front() + 1, e[2] = cols[c].pts.back() + 1;
    colPts[2 * c] = g.pts[cols[c].pts.front()].x, colPts[2 * c + 1] = g.pts[cols[c].pts.front()].y;
  }
  int e = 0;
  for (auto [a, b] : g.edges) outEdges[2 * e] = a + 1, outEdges[2 * e + 1] = b + 1, ++e;
  *nAdj = np, *nPts = np, *nCols = int(cols.size()), *nEdges = e;
  return kGeologyRoutinesOk;
}

namespace {

// Reads the columns as 0-based point runs, checked against the point count.
bool readColumns(const int* cols, int nCols, int nPts, std::vector<std::pair<int, int>>& out) {
  // One-point columns pass here, so a caller that needs an interval must check for it. On failure,
  // out may already hold the earlier columns.
  for (int c = 0; c < nCols; ++c) {
    const int f = cols[3 * c + 1], l = cols[3 * c + 2];
    if (f < 1 || l < f || l > nPts) return false;
    out.emplace_back(f - 1, l - 1);
  }
  return true;
}

bool readEdges(const int* edges, int nEdges, int nPts, std::vector<std::pair<int, int>>& out) {
  for (int e = 0; e < nEdges; ++e) {
    // A negative first number marks an edge; the mark is dropped here, and callers that need it
    // read the raw array. Entries keep their input order and count, so out[e] matches edges[2 *
    // e].
    const int a = std::abs(edges[2 * e]), b = edges[2 * e + 1];
    if (a < 1 || b < 1 || a > nPts || b > nPts) return false;
    out.emplace_back(a - 1, b - 1);
  }
  return true;
}

}  // namespace

namespace {

double groundFitOrient(P2 a, P2 b, P2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Whether the segments ab and cd meet (cross or touch).
bool groundFitSegmentsMeet(P2 a, P2 b, P2 c, P2 d) {
  const double o1 = groundFitOrient(c, d, a), o2 = groundFitOrient(c, d, b);
  const double o3 = groundFitOrient(a, b, c), o4 = groundFitOrient(a, b, d);
  // Both ends of each segment must lie strictly on opposite sides of the other. The remaining ways
  // to meet have an end exactly on the other segment, which the next step looks for.
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
  auto on = [](P2 p, P2 q, P2 r, double o) {
    return o == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return on(c, d, a, o1) || on(c, d, b, o2) || on(a, b, c, o3) || on(a, b, d, o4);
}

// Ground elevation at a station: the first profile segment that covers it.
bool groundFitElevation(const std::vector<P2>& profile, double x, double& y) {
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    const P2 a = profile[i], b = profile[i + 1];
    // Vertical pieces are skipped, as the interpolation would divide by zero. Where the profile
    // doubles back, the earliest piece in input order decides; without a covering piece y is left
    // as it was.
    if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x) || a.x == b.x) continue;
    y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    return true;
  }
  return false;
}

// Working copy of an edge with 0-based ends; the sign is kept apart so that the ends can be used
// as indices.
struct GroundFitEdge {
  int a, b;
  bool negative;  // the first number's sign, handed back unchanged
};

// Whether an edge (not one of the skipped ones) meets the segment pq anywhere
// but at an end it shares with it.
bool groundFitBlocked(const std::vector<P2>& pts, const std::vector<GroundFitEdge>& edges, int p, int q,
                      int skip = -1) {
  for (size_t e = 0; e < edges.size(); ++e) {
    const int a = edges[e].a, b = edges[e].b;
    // Edges ending at p or q touch the segment there by nature and would otherwise report a
    // conflict each time. skip names the edge that the tested pieces are going to replace.
    if (int(e) == skip || a == p || a == q || b == p || b == q) continue;
    if (groundFitSegmentsMeet(pts[p], pts[q], pts[a], pts[b])) return true;
  }
  return false;
}

// Whether nothing of the section lies above the point at its station.
bool groundFitOnTop(const std::vector<P2>& pts, const std::vector<GroundFitEdge>& edges, P2 at, int self = -1) {
  // The margin grows with the elevation, so rounding in the interpolated y does not make a point
  // count as covered by an edge it lies on.
  const double eps = 1e-9 * (1 + std::abs(at.y));
  for (const GroundFitEdge& e : edges) {
    // self leaves out the edges that end at the tested point, since they pass through it.
    if (e.a == self || e.b == self) continue;
    const P2 a = pts[e.a], b = pts[e.b];
    if (at.x < std::min(a.x, b.x) || at.x > std::max(a.x, b.x)) continue;
    // A vertical edge has no single elevation at its station, so its higher end counts.
    const double y = a.x == b.x ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (at.x - a.x) / (b.x - a.x);
    if (y > at.y + eps) return false;
  }
  return true;
}

}  // namespace

// Fits the section to new column tops and a ground profile in two steps: all points are shifted
// with the columns, then the upper border is bent onto the profile. The work is done on copies,
// and the caller's points, edges and counts are written only after every check has passed.
extern "C" int KX_IG_H7Q(double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges,
                         int* capE, double* tops, double* profile, int* nProfile, double* /*tolerance*/,
                         int*, int*, int*, int*, int*, int*, int* outList, int* nOut, int* capO) {
  if (!pts || !cols || !edges || !tops || !profile || !outList || !nOut || !geologyRoutinesValidCount(nPts) ||
      !geologyRoutinesValidCount(capP) || !geologyRoutinesValidCount(nCols) || !geologyRoutinesValidCount(nEdges) ||
      !geologyRoutinesValidCount(capE) || !geologyRoutinesValidCount(nProfile) || !geologyRoutinesValidCount(capO) ||
      *nPts > *capP || *nEdges > *capE || *nCols > *capP)
    return kGeologyRoutinesInvalid;
  const int np0 = *nPts;
  std::vector<std::pair<int, int>> runs, raw;
  if (!readColumns(cols, *nCols, np0, runs) || !readEdges(edges, *nEdges, np0, raw)) return kGeologyRoutinesInvalid;
  std::vector<P2> p(np0);
  for (int i = 0; i < np0; ++i) {
    p[i] = {pts[2 * i], pts[2 * i + 1]};
    if (!geologyRoutinesIsFin(p[i].x) || !geologyRoutinesIsFin(p[i].y)) return kGeologyRoutinesInvalid;
  }
  std::vector<P2> ground(std::min(*nProfile, *capP));
  for (size_t i = 0; i < ground.size(); ++i) {
    ground[i] = {profile[2 * i], profile[2 * i + 1]};
    if (!geologyRoutinesIsFin(ground[i].x) || !geologyRoutinesIsFin(ground[i].y)) return kGeologyRoutinesInvalid;
  }
  std::vector<GroundFitEdge> edgeList;
  for (int e = 0; e < *nEdges; ++e) edgeList.push_back({raw[e].first, raw[e].second, edges[2 * e] < 0});

  // Columns onto their tops: one top per column, in column order. Every
  // column moves to its top's station and is lifted or lowered so that its
  // first point stands on the top; the points between two columns follow
  // both linearly in station, those beyond the outer columns the nearest one.
  const int n = int(runs.size());
  std::vector<double> fromX(n), toX(n), lift(n);
  for (int k = 0; k < n; ++k) {
    const int first = runs[k].first;
    fromX[k] = p[first].x, toX[k] = tops[2 * k], lift[k] = tops[2 * k + 1] - p[first].y;
    if (!geologyRoutinesIsFin(toX[k]) || !geologyRoutinesIsFin(tops[2 * k + 1])) return kGeologyRoutinesInvalid;
    // Columns or tops out of station order would fold the section over.
    if (k > 0 && !(fromX[k] > fromX[k - 1] && toX[k] > toX[k - 1])) return kGeologyRoutinesInvalid;
  }
  if (n > 0) {
    for (P2& q : p) {
      // The last column at or before the point (the first when none is):
      // the stations rise, so a binary search finds it.
      const int k = int(std::upper_bound(fromX.begin() + 1, fromX.end(), q.x) - fromX.begin()) - 1;
      // A point on a column, left of the first or beyond the last moves rigidly with that one
      // column. Testing k == n - 1 here also keeps the k + 1 reads below within the arrays.
      if (q.x == fromX[k] || (k == 0 && q.x < fromX[0]) || k == n - 1) {
        q.x = toX[k] + (q.x - fromX[k]);
        q.y += lift[k];
      } else {
        // With columns moved from 0 and 100 to 0 and 120 and lifted by 2 and 4, a point at station
        // 25 has t = 0.25, moves to 30 and rises by 2.5.
        const double t = (q.x - fromX[k]) / (fromX[k + 1] - fromX[k]);
        q.x = toX[k] + t * (toX[k + 1] - toX[k]);
        q.y += lift[k] + t * (lift[k + 1] - lift[k]);
      }
    }
    // Adding the lift can miss the given top by a rounding error, so the first points are set to
    // the exact values.
    for (int k = 0; k < n; ++k) p[runs[k].first] = {toX[k], tops[2 * k + 1]};
  }

  // The ground line between the outer columns onto the profile: every point
  // of the section's upper border that lies on no column is set onto the
  // profile, and the profile's bends between two points of the upper border
  // become points of the border. A change that would make edges cross or
  // touch is not made.
  std::vector<int> placed;
  if (n >= 2 && ground.size() >= 2) {
    const double lo = toX[0], hi = toX[n - 1];
    std::vector<bool> onColumn(np0, false), withEdge(np0, false);
    for (auto [f, l] : runs)
      for (int i = f; i <= l; ++i) onColumn[i] = true;
    // Points that no edge uses are not part of the border and must not be pulled onto the profile.
    for (const GroundFitEdge& e : edgeList) withEdge[e.a] = withEdge[e.b] = true;
    for (int i = 0; i < np0; ++i) {
      double y = 0;
      if (onColumn[i] || !withEdge[i] || !(p[i].x > lo && p[i].x < hi)) continue;
      // A point below other parts of the section, outside the profile's range or already on the
      // profile stays where it is and is not reported as placed.
      if (!groundFitOnTop(p, edgeList, p[i], i) || !groundFitElevation(ground, p[i].x, y) || y == p[i].y) continue;
      const P2 was = p[i];
      p[i].y = y;
      // Lowering a point can bring it under another edge, and moving it swings each of its edges.
      // Both are tested with the point in its new place, and the old position is restored when
      // either fails.
      bool blocked = !groundFitOnTop(p, edgeList, p[i], i);
      for (const GroundFitEdge& e : edgeList)
        if (!blocked && (e.a == i || e.b == i)) blocked = groundFitBlocked(p, edgeList, e.a, e.b);
      if (blocked)
        p[i] = was;
      else
        placed.push_back(i);
    }
    // The count is fixed before the loop because pieces appended during it already follow the
    // profile's bends and need no second look.
    const size_t edgeCount = edgeList.size();
    for (size_t e = 0; e < edgeCount; ++e) {
      const int a = edgeList[e].a, b = edgeList[e].b;
      const P2 pa = p[a], pb = p[b];
      if (pa.x == pb.x || std::min(pa.x, pb.x) < lo || std::max(pa.x, pb.x) > hi) continue;
      const P2 mid{0.5 * (pa.x + pb.x), 0.5 * (pa.y + pb.y)};
      // The ends and the middle must be free of anything above them for the edge to count as upper
      // border. The middle matters where both ends are on top but another edge passes over the
      // span between them.
      if (!groundFitOnTop(p, edgeList, pa, a) || !groundFitOnTop(p, edgeList, pb, b) ||
          !groundFitOnTop(p, edgeList, mid, -1))
        continue;
      std::vector<P2> bends;
      for (const P2& g : ground)
        if (g.x > std::min(pa.x, pb.x) && g.x < std::max(pa.x, pb.x)) bends.push_back(g);
      if (bends.empty()) continue;
      const bool rightwards = pa.x < pb.x;
      // Bends are put in the order met when going from a to b, so the chain does not double back.
      std::stable_sort(bends.begin(), bends.end(),
                       [rightwards](P2 u, P2 v) { return rightwards ? u.x < v.x : u.x > v.x; });
      const size_t firstNew = p.size();
      // The bends join the point list before they are accepted, because the blocking test works on
      // point numbers. If a piece is blocked, the list is cut back to its former length.
      for (const P2& g : bends) p.push_back(g);
      std::vector<int> chain{a};
      for (size_t k = 0; k < bends.size(); ++k) chain.push_back(int(firstNew + k));
      chain.push_back(b);
      bool blocked = false;
      for (size_t k = 0; k + 1 < chain.size() && !blocked; ++k)
        blocked = groundFitBlocked(p, edgeList, chain[k], chain[k + 1], int(e));
      if (blocked) {
        p.resize(firstNew);
        continue;
      }
      const bool negative = edgeList[e].negative;
      // The first piece takes the old edge's place and the others go to the end with the same
      // sign. Edge 3-7 with bends 20 and 21 becomes 3-20 in place, with 20-21 and 21-7 appended.
      edgeList[e].b = chain[1];
      for (size_t k = 1; k + 1 < chain.size(); ++k) {
        edgeList.push_back({chain[k], chain[k + 1], negative});
        placed.push_back(chain[k]);
      }
    }
  }
  if (int(p.size()) > *capP || int(edgeList.size()) > *capE || int(placed.size()) > *capO)
    return kGeologyRoutinesFull;
  std::sort(placed.begin(), placed.end());
  for (size_t i = 0; i < p.size(); ++i) pts[2 * i] = p[i].x, pts[2 * i + 1] = p[i].y;
  for (size_t e = 0; e < edgeList.size(); ++e) {
    // Restores the sign that was set apart on reading, so marked edges stay marked, including the
    // pieces they were split into.
    edges[2 * e] = (edgeList[e].negative ? -1 : 1) * (edgeList[e].a + 1);
    edges[2 * e + 1] = edgeList[e].b + 1;
  }
  for (size_t i = 0; i < placed.size(); ++i) outList[i] = placed[i] + 1;
  *nPts = int(p.size()), *nEdges = int(edgeList.size()), *nOut = int(placed.size());
  return kGeologyRoutinesOk;
}

// Widens the section by copying the outermost columns sideways at unchanged elevations, so the
// strata run on horizontally. The copies are added as points and edges only; cols is not changed.
// An extension of zero or less does nothing on that side.
extern "C" int KX_IG_H4(double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges,
                        int* capE, double* left, double* right, int* /*mode*/) {
  if (!pts || !cols || !edges || !left || !right || !geologyRoutinesValidCount(nPts) || !geologyRoutinesValidCount(capP) ||
      !geologyRoutinesValidCount(nCols) || !geologyRoutinesValidCount(nEdges) || !geologyRoutinesValidCount(capE) || *nPts > *capP || *nEdges > *capE ||
      !geologyRoutinesIsFin(*left) || !geologyRoutinesIsFin(*right))
    return kGeologyRoutinesInvalid;
  std::vector<std::pair<int, int>> runs;
  if (!readColumns(cols, *nCols, *nPts, runs)) return kGeologyRoutinesInvalid;
  if (runs.empty()) return kGeologyRoutinesOk;
  auto station = [&](std::pair<int, int> r) { return pts[2 * r.first]; };
  auto lo = runs.front(), hi = runs.front();
  // Looks for the outer columns by station, since they may be listed in any order. A single column
  // serves as both.
  for (auto r : runs) {
    if (station(r) < station(lo)) lo = r;
    if (station(r) > station(hi)) hi = r;
  }
  int np = *nPts, ne = *nEdges;
  auto extend = [&](std::pair<int, int> r, double dx) {
    const int count = r.second - r.first + 1;
    if (np + count > *capP || ne + 2 * count > *capE) return false;
    for (int k = 0; k < count; ++k) {
      const int src = r.first + k, dst = np + k;
      pts[2 * dst] = pts[2 * src] + dx, pts[2 * dst + 1] = pts[2 * src + 1];
      // Three contacts give three horizontal edges and two vertical ones.
      edges[2 * ne] = src + 1, edges[2 * ne + 1] = dst + 1, ++ne;
      // dst is a 0-based index, so read as a 1-based number it names the previous copy; the edge
      // joins that copy to the new one.
      if (k > 0) edges[2 * ne] = dst, edges[2 * ne + 1] = dst + 1, ++ne;
    }
    np += count;
    return true;
  };
  // If the right side does not fit after the left was added, the counts are still the old ones, so
  // the added entries lie beyond them.
  if (*left > 0 && !extend(lo, -*left)) return kGeologyRoutinesFull;
  if (*right > 0 && !extend(hi, *right)) return kGeologyRoutinesFull;
  *nPts = np, *nEdges = ne;
  return kGeologyRoutinesOk;
}

// Turns the section's edges into strata polygons in two passes. The first traces the smallest
// cells and names them from the column segments and then from neighbours; the second removes edges
// between cells of one element and traces again.
extern "C" int KX_IG_L35Q(int* adj, double* pts, int* cols, int* nCols, int* edges, int* nEdges, int* capE,
                          int* /*list*/, int* nList, int* /*capL*/, int* outNodes, int* nNodes, int* capN,
                          int* outPoly, int* nPoly, int* capY, int* out1, int* n1, int* cap1, int* out2, int* n2,
                          int* cap2, int* nLines, double* /*lines*/, int* /*lineValues*/) {
  if (!adj || !pts || !cols || !edges || !outNodes || !nNodes || !outPoly || !nPoly || !out1 || !n1 || !out2 ||
      !n2 || !nLines || !geologyRoutinesValidCount(nCols) || !geologyRoutinesValidCount(nEdges) || !geologyRoutinesValidCount(capE, 1) ||
      !geologyRoutinesValidCount(nList) || !geologyRoutinesValidCount(capN) || !geologyRoutinesValidCount(capY) || !geologyRoutinesValidCount(cap1) || !geologyRoutinesValidCount(cap2) ||
      *nEdges > *capE)
    return kGeologyRoutinesInvalid;
  const int cap = *capE;  // every input buffer holds this many entries
  int np = 0;
  for (int e = 0; e < 2 * *nEdges; ++e) {
    const int v = std::abs(edges[e]);
    if (v < 1 || v > cap) return kGeologyRoutinesInvalid;
    np = std::max(np, v);
  }
  for (int p = 0; p < np; ++p)
    if (!geologyRoutinesIsFin(pts[2 * p]) || !geologyRoutinesIsFin(pts[2 * p + 1])) return kGeologyRoutinesInvalid;
  std::vector<std::pair<int, int>> raw, runs;
  if (!readEdges(edges, *nEdges, np, raw)) return kGeologyRoutinesInvalid;
  if (*nCols > cap || !readColumns(cols, *nCols, cap, runs)) return kGeologyRoutinesInvalid;
  // Zero-length edges are left out because they have no direction to sort by, and repeated ones
  // because each side of an edge must belong to a single face.
  std::set<std::pair<int, int>> und;
  for (auto [a, b] : raw)
    if (a != b && (pts[2 * a] != pts[2 * b] || pts[2 * a + 1] != pts[2 * b + 1]))
      und.insert({std::min(a, b), std::max(a, b)});
  // Element below the upper contact of every column segment.
  std::map<std::pair<int, int>, int> segElement;
  for (auto [f, l] : runs)
    for (int i = f; i < l; ++i)
      if (i + 1 < np) segElement[{i, i + 1}] = segElement[{i + 1, i}] = std::max(0, adj[5 * i + 2]) % 1000;
  // First pass: the cells between column segments, each with its element.
  std::vector<Face> cells = traceFaces(und, pts, np);
  // Maps each half-edge to the cell on its left, so the cell across edge a-b is found under (b,
  // a).
  std::map<std::pair<int, int>, int> cellOf;
  for (size_t c = 0; c < cells.size(); ++c) {
    for (auto h : cells[c].halves) {
      cellOf[h] = int(c);
      auto it = segElement.find(h);
      // The first column segment met along the loop names the cell. The outer face can get a name
      // this way too, which is why the later steps also test the area.
      if (it != segElement.end() && cells[c].element == 0) cells[c].element = it->second;
    }
  }
  // A cell that no column segment bounds (cut off by a fragment inserted
  // inside a stratum) takes the element of a neighbouring cell across an
  // edge that is no contact. Best evidence first: a fragment edge, marked by
  // a negative first number; then (marks are lost in node lists) an edge
  // whose straight line nowhere separates two different elements, as the
  // halves of a contact split by a fragment's end do; last the known
  // neighbour with which the cell shares the longest border.
  std::set<std::pair<int, int>> marked;
  for (int e = 0; e < *nEdges; ++e)
    if (edges[2 * e] < 0) marked.insert({std::min(raw[e].first, raw[e].second), std::max(raw[e].first, raw[e].second)});
  std::vector<std::vector<int>> around(np);
  for (auto [a, b] : und) around[a].push_back(b), around[b].push_back(a);
  auto P = [&](int i) { return P2{pts[2 * i], pts[2 * i + 1]}; };
  // The edges on the straight line through a-b, continued over points where
  // the line goes on.
  auto lineOf = [&](int a, int b) {
    std::vector<std::pair<int, int>> line{{a, b}};
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
      for (size_t guard = 0; guard < und.size(); ++guard) {
        const P2 u = P(from), v = P(to);
        int next = -1;
        for (int w : around[to]) {
          const P2 q = P(w);
          const double dx1 = v.x - u.x, dy1 = v.y - u.y, dx2 = q.x - v.x, dy2 = q.y - v.y;
          const double c = dx1 * dy2 - dy1 * dx2, d = dx1 * dx2 + dy1 * dy2;
          // Accepts a neighbour that goes on in the same direction: d > 0 rules out turning back,
          // and c compared with both lengths bounds the sine of the bend at 1e-9 whatever the
          // scale.
          if (d > 0 && std::abs(c) <= 1e-9 * std::hypot(dx1, dy1) * std::hypot(dx2, dy2)) next = w;
        }
        // Stops where the line ends or comes back to its start.
        if (next < 0 || next == a || next == b) break;
        line.emplace_back(to, next);
        from = to, to = next;
      }
    }
    return line;
  };
  auto isContact = [&](int a, int b) {
    for (auto [u, v] : lineOf(a, b)) {
      const auto i = cellOf.find({u, v}), j = cellOf.find({v, u});
      if (i == cellOf.end() || j == cellOf.end()) continue;
      const int e1 = cells[i->second].element, e2 = cells[j->second].element;
      if (e1 != 0 && e2 != 0 && e1 != e2) return true;
    }
    return false;
  };
  // Each pass repeats until nothing changes, so a name can travel through several unnamed cells
  // before weaker evidence is tried. Names given in one pass are kept in the next.
  for (int pass = 0; pass < 3; ++pass) {
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].element != 0 || !(cells[c].area > 1e-12)) continue;
        double bestLength = 0;
        int best = 0;
        for (auto [a, b] : cells[c].halves) {
          const auto across = cellOf.find({b, a});
          if (across == cellOf.end()) continue;
          const Face& d = cells[across->second];
          // Only bounded cells may pass on a name. The outer face has negative area and would
          // otherwise spread its element along the whole outline.
          if (d.element == 0 || !(d.area > 1e-12)) continue;
          if (pass == 0 && !marked.count({std::min(a, b), std::max(a, b)})) continue;
          if (pass == 1 && isContact(a, b)) continue;
          const double length = std::hypot(pts[2 * a] - pts[2 * b], pts[2 * a + 1] - pts[2 * b + 1]);
          // Lengths are compared edge by edge and not summed per neighbour; of equal lengths the
          // first one met wins.
          if (length > bestLength) bestLength = length, best = d.element;
        }
        if (best != 0) cells[c].element = best, changed = true;
      }
    }
  }
  // Second pass: cells of one element that share an edge become one stratum.
  // Edges are removed along a spanning forest of the cells only, so a stratum
  // that closes around another keeps one edge as a slit and its loop still
  // encloses exactly its own area.
  std::vector<int> group(cells.size());
  for (size_t c = 0; c < cells.size(); ++c) group[c] = int(c);
  // Union-find lookup that shortens the path as it goes, so repeated lookups stay cheap.
  auto root = [&](int c) {
    while (group[c] != c) c = group[c] = group[group[c]];
    return c;
  };
  std::set<std::pair<int, int>> merged;
  for (auto [a, b] : und) {
    const int c1 = cellOf[{a, b}], c2 = cellOf[{b, a}];
    const bool inner = cells[c1].area > 1e-12 && cells[c2].area > 1e-12;
    // The root test keeps an edge between cells that are already joined. If two cells of one
    // element enclose another stratum and share two edges, the first is removed and the second
    // stays as the slit.
    if (inner && cells[c1].element != 0 && cells[c1].element == cells[c2].element && root(c1) != root(c2)) {
      group[root(c1)] = root(c2);
      continue;
    }
    merged.insert({a, b});
  }
  int nodes = 0, polys = 0;
  for (Face& f : traceFaces(merged, pts, np)) {
    if (!(f.area > 1e-12)) continue;  // the outer boundary and slivers of zero area
    // The merged graph is a subset of the first one, so any of its half-edges still has an entry
    // in cellOf, and the cells merged into a face share one element.
    const int element = cells[cellOf[f.halves.front()]].element;
    if (nodes + int(f.loop.size()) > *capN || polys + 1 > *capY || polys + 1 > *cap1 || polys + 1 > *cap2)
      return kGeologyRoutinesFull;
    int* c = outPoly + 3 * polys;
    c[0] = element, c[1] = nodes + 1, c[2] = nodes + int(f.loop.size());
    for (int v : f.loop) outNodes[nodes++] = v + 1;
    // Area in thousandths, rounded: 12.3456 becomes 12346. The cap at 2e9 keeps large areas within
    // an int.
    out1[polys] = int(std::lround(std::min(f.area * 1000.0, 2e9)));
    out2[polys] = int(f.loop.size());
    ++polys;
  }
  *nNodes = nodes, *nPoly = polys, *n1 = polys, *n2 = polys;
  return kGeologyRoutinesOk;
}

// Finds the outer face and cuts its loop at the section's four corners into an upper and a lower
// line, both handed back from left to right.
extern "C" int KX_IG_H6(double* pts, int* edges, int* nEdges, int* /*work*/, int* upper, int* nUpper, int* capU,
                        int* lower, int* nLower, int* capL) {
  if (!pts || !edges || !upper || !nUpper || !lower || !nLower || !geologyRoutinesValidCount(nEdges) || !geologyRoutinesValidCount(capU, 1) ||
      !geologyRoutinesValidCount(capL, 1) || *nEdges > *capU)
    return kGeologyRoutinesInvalid;
  int np = 0;
  for (int e = 0; e < 2 * *nEdges; ++e) {
    const int v = std::abs(edges[e]);
    if (v < 1 || v > *capU) return kGeologyRoutinesInvalid;
    np = std::max(np, v);
  }
  for (int p = 0; p < np; ++p)
    if (!geologyRoutinesIsFin(pts[2 * p]) || !geologyRoutinesIsFin(pts[2 * p + 1])) return kGeologyRoutinesInvalid;
  std::set<std::pair<int, int>> graph;
  for (int e = 0; e < *nEdges; ++e) {
    const int a = std::abs(edges[2 * e]) - 1, b = edges[2 * e + 1] - 1;
    if (a != b && (pts[2 * a] != pts[2 * b] || pts[2 * a + 1] != pts[2 * b + 1]))
      graph.insert({std::min(a, b), std::max(a, b)});
  }
  // Without an edge there is no face, and faces.front() below needs one.
  if (graph.empty()) return kGeologyRoutinesInvalid;
  const std::vector<Face> faces = traceFaces(graph, pts, np);
  const Face* outer = &faces.front();
  // Bounded faces have positive area and the outer one negative, so the smallest signed area picks
  // the outer boundary.
  for (const Face& f : faces)
    if (f.area < outer->area) outer = &f;
  // The outer loop runs clockwise: along the top from left to right, then
  // along the bottom from right to left.
  const std::vector<int>& loop = outer->loop;
  const int n = int(loop.size());
  // Station decides first and elevation only on a tie, so on a vertical side the upper and the
  // lower end become separate corners.
  auto better = [&](int a, int b, bool left, bool top) {
    const double ax = pts[2 * a], bx = pts[2 * b], ay = pts[2 * a + 1], by = pts[2 * b + 1];
    if (ax != bx) return left ? ax < bx : ax > bx;
    return top ? ay > by : ay < by;
  };
  int topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
  for (int i = 1; i < n; ++i) {
    if (better(loop[i], loop[topLeft], true, true)) topLeft = i;
    if (better(loop[i], loop[topRight], false, true)) topRight = i;
    if (better(loop[i], loop[bottomRight], false, false)) bottomRight = i;
    if (better(loop[i], loop[bottomLeft], true, false)) bottomLeft = i;
  }
  std::vector<int> up, down;
  // The loop is a ring that may start anywhere, so the index wraps from the last entry to the
  // first.
  for (int i = topLeft;; i = (i + 1) % n) {
    up.push_back(loop[i] + 1);
    if (i == topRight || int(up.size()) > n) break;
  }
  for (int i = bottomRight;; i = (i + 1) % n) {
    down.push_back(loop[i] + 1);
    if (i == bottomLeft || int(down.size()) > n) break;
  }
  // The clockwise walk meets the bottom from right to left. For a rectangle 1 (0,10), 2 (50,10), 3
  // (50,0), 4 (0,0) this gives upper 1, 2 and lower 4, 3.
  std::reverse(down.begin(), down.end());
  if (int(up.size()) > *capU || int(down.size()) > *capL) return kGeologyRoutinesFull;
  std::copy(up.begin(), up.end(), upper);
  std::copy(down.begin(), down.end(), lower);
  *nUpper = int(up.size()), *nLower = int(down.size());
  return kGeologyRoutinesOk;
}

namespace {

// Polygons holding (x, y): crossing number, with points on a border counted in.
int polygonsAt(const double* pts, const int* nodes, const int* polys, int nPoly, double x, double y, int* list) {
  // Has two modes: with a list it collects the 1-based numbers of the holding polygons and returns
  // their count; without one it stops at the first and returns its number, or 0. A node number
  // below 1 gives -1, while a polygon with a bad node range is passed over.
  int found = 0;
  for (int p = 0; p < nPoly; ++p) {
    const int first = polys[3 * p + 1], last = polys[3 * p + 2];
    if (first < 1 || last < first) continue;
    bool in = false, onBorder = false;
    for (int i = first; i <= last && !onBorder; ++i) {
      const int a = nodes[i - 1] - 1, b = nodes[(i == last ? first : i + 1) - 1] - 1;
      if (a < 0 || b < 0) return -1;
      const double ax = pts[2 * a], ay = pts[2 * a + 1], bx = pts[2 * b], by = pts[2 * b + 1];
      const double len = std::hypot(bx - ax, by - ay);
      // Position of the nearest point along the edge, clamped to the ends below. A zero-length
      // edge uses its start, which avoids dividing by zero.
      const double t = len > 0 ? ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / (len * len) : 0;
      const double cx = ax + std::clamp(t, 0.0, 1.0) * (bx - ax), cy = ay + std::clamp(t, 0.0, 1.0) * (by - ay);
      if (std::hypot(x - cx, y - cy) <= 1e-9 * std::max(1.0, len)) onBorder = true;
      // Counting one end as above and the other as not above makes a ray through a corner count
      // once, and it skips horizontal edges, for which the division would fail.
      if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) in = !in;
    }
    if (in || onBorder) {
      if (list) list[found] = p + 1;
      ++found;
      if (!list) return p + 1;
    }
  }
  return list ? found : 0;
}

}  // namespace

// A point outside all polygons is no error: polygon and element both come back as 0.
extern "C" int KX_IG_IG2(double* pts, int* nodes, int* polys, int* nPoly, double* x, double* y, int* polygon,
                         int* element) {
  if (!pts || !nodes || !polys || !polygon || !element || !x || !y || !geologyRoutinesValidCount(nPoly) || !geologyRoutinesIsFin(*x) || !geologyRoutinesIsFin(*y))
    return kGeologyRoutinesInvalid;
  const int p = polygonsAt(pts, nodes, polys, *nPoly, *x, *y, nullptr);
  if (p < 0) return kGeologyRoutinesInvalid;
  *polygon = p, *element = p > 0 ? polys[3 * (p - 1)] : 0;
  return kGeologyRoutinesOk;
}

// A point on a shared border lies in several polygons, so list needs room for up to *nPoly
// numbers. The element returned is that of the first one found.
extern "C" int KX_IG_IG3(double* pts, int* nodes, int* polys, int* nPoly, double* x, double* y, int* list,
                         int* nList, int* /*work*/, int* element) {
  if (!pts || !nodes || !polys || !list || !nList || !element || !x || !y || !geologyRoutinesValidCount(nPoly) || !geologyRoutinesIsFin(*x) ||
      !geologyRoutinesIsFin(*y))
    return kGeologyRoutinesInvalid;
  const int n = polygonsAt(pts, nodes, polys, *nPoly, *x, *y, list);
  if (n < 0) return kGeologyRoutinesInvalid;
  *nList = n, *element = n > 0 ? polys[3 * (list[0] - 1)] : 0;
  return kGeologyRoutinesOk;
}

// Counts how often the polygon loops run along each edge, whatever the direction: 0 for an unused
// edge, 1 for an outer border, 2 for one with polygon on both sides. A slit is passed twice by its
// own loop and so also gives 2.
extern "C" int KX_IG_L37(int* nodes, int* polys, int* nPoly, int* edges, int* nEdges, int* out) {
  if (!nodes || !polys || !edges || !out || !geologyRoutinesValidCount(nPoly) || !geologyRoutinesValidCount(nEdges)) return kGeologyRoutinesInvalid;
  std::map<std::pair<int, int>, int> uses;
  for (int p = 0; p < *nPoly; ++p) {
    const int first = polys[3 * p + 1], last = polys[3 * p + 2];
    if (first < 1 || last < first) return kGeologyRoutinesInvalid;
    for (int i = first; i <= last; ++i) {
      const int a = nodes[i - 1], b = nodes[(i == last ? first : i + 1) - 1];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  for (int e = 0; e < *nEdges; ++e) {
    const int a = std::abs(edges[2 * e]), b = edges[2 * e + 1];
    const auto it = uses.find({std::min(a, b), std::max(a, b)});
    out[e] = it == uses.end() ? 0 : std::min(it->second, 2);
  }
  return kGeologyRoutinesOk;
}

// Returns the position of each column's first point, in the same pairwise layout that KX_IG_H7Q
// reads as its tops.
extern "C" int KX_IG_H8(double* pts, int* cols, int* nCols, double* out) {
  if (!pts || !cols || !out || !geologyRoutinesValidCount(nCols)) return kGeologyRoutinesInvalid;
  for (int c = 0; c < *nCols; ++c) {
    const int first = cols[3 * c + 1], last = cols[3 * c + 2];
    if (first < 1 || last < first) return kGeologyRoutinesInvalid;
    out[2 * c] = pts[2 * (first - 1)], out[2 * c + 1] = pts[2 * (first - 1) + 1];
  }
  return kGeologyRoutinesOk;
}

// Lists the contacts that separate two known elements. 5007 qualifies, while 5 (nothing above) and
// 7000 (nothing below) do not.
extern "C" int KX_IG_H9(int* adj, int* nAdj, int* cols, int* nCols, int* out, int* nOut) {
  if (!adj || !cols || !out || !nOut || !geologyRoutinesValidCount(nAdj) || !geologyRoutinesValidCount(nCols)) return kGeologyRoutinesInvalid;
  int n = 0;
  for (int c = 0; c < *nCols; ++c) {
    const int first = cols[3 * c + 1], last = cols[3 * c + 2];
    if (first < 1 || last < first || last > *nAdj) return kGeologyRoutinesInvalid;
    for (int i = first; i <= last; ++i) {
      const int code = adj[5 * (i - 1) + 2];
      if (code > 0 && code / 1000 > 0 && code % 1000 > 0) {
        // Columns that share contacts could list more entries than there are contacts, so the
        // output is bounded by *nAdj.
        if (n >= *nAdj) return kGeologyRoutinesFull;
        out[n++] = i;
      }
    }
  }
  *nOut = n;
  return kGeologyRoutinesOk;
}

// Moves the point nearest to the given position, after checking that it keeps its place in its
// column. Returns 3 when no point is close enough and 4 when a contact would pass or reach its
// neighbour; pts is unchanged in both cases.
extern "C" int KX_IG_R23S(double* pts, int* nPts, int* cols, int* nCols, double* fromX, double* fromY, double* toX,
                          double* toY, int* edges, int* nEdges, int* cap) {
  if (!pts || !cols || !edges || !fromX || !fromY || !toX || !toY || !geologyRoutinesValidCount(nPts, 1) || !geologyRoutinesValidCount(nCols) ||
      !geologyRoutinesValidCount(nEdges) || !geologyRoutinesValidCount(cap) || *nPts > *cap || !geologyRoutinesIsFin(*fromX) || !geologyRoutinesIsFin(*fromY) || !geologyRoutinesIsFin(*toX) ||
      !geologyRoutinesIsFin(*toY))
    return kGeologyRoutinesInvalid;
  std::vector<std::pair<int, int>> runs;
  if (!readColumns(cols, *nCols, *nPts, runs)) return kGeologyRoutinesInvalid;
  double lo = 1e300, hi = -1e300, best = 1e300;
  int at = -1;
  for (int p = 0; p < *nPts; ++p) {
    const double x = pts[2 * p], y = pts[2 * p + 1];
    if (!geologyRoutinesIsFin(x) || !geologyRoutinesIsFin(y)) return kGeologyRoutinesInvalid;
    // One range over both coordinates gives the scale for the pick tolerance: values from 0 to 500
    // allow a distance of 0.0005.
    lo = std::min({lo, x, y}), hi = std::max({hi, x, y});
    const double d = std::hypot(x - *fromX, y - *fromY);
    if (d < best) best = d, at = p;
  }
  if (at < 0 || best > 1e-6 * std::max(1.0, hi - lo)) return 3;
  double x = *toX;
  const double y = *toY;
  for (auto [f, l] : runs) {
    if (at < f || at > l) continue;
    x = pts[2 * at];  // a contact stays on its borehole
    // Column points run strictly downwards, and other routines refuse a column that does not, so
    // the new elevation must lie strictly between the contacts above and below.
    if ((at > f && !(y < pts[2 * (at - 1) + 1])) || (at < l && !(y > pts[2 * (at + 1) + 1]))) return 4;
  }
  pts[2 * at] = x, pts[2 * at + 1] = y;
  return kGeologyRoutinesOk;
}

// Compares every pair of edges and returns 5 at the first two that cross, touch or overlap
// anywhere but at a common end point. The work grows with the square of the edge count.
extern "C" int KX_IG_R24(double* pts, int* nPts, int* cols, int* nCols, int* edges, int* nEdges) {
  if (!pts || !cols || !edges || !geologyRoutinesValidCount(nPts) || !geologyRoutinesValidCount(nCols) || !geologyRoutinesValidCount(nEdges)) return kGeologyRoutinesInvalid;
  std::vector<std::pair<int, int>> es;
  if (!readEdges(edges, *nEdges, *nPts, es)) return kGeologyRoutinesInvalid;
  auto P = [&](int i) { return P2{pts[2 * i], pts[2 * i + 1]}; };
  auto sign = [](double v) { return (v > 0) - (v < 0); };
  auto onSegment = [&](P2 a, P2 b, P2 c) {  // c collinear with a-b: inside the segment's box
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
  };
  for (size_t i = 0; i < es.size(); ++i)
    for (size_t j = i + 1; j < es.size(); ++j) {
      auto [a, b] = es[i];
      auto [c, d] = es[j];
      const bool sharesEnd = a == c || a == d || b == c || b == d;
      const P2 A = P(a), B = P(b), C = P(c), D = P(d);
      const int o1 = sign(cross(A, B, C)), o2 = sign(cross(A, B, D)), o3 = sign(cross(C, D, A)),
                o4 = sign(cross(C, D, B));
      if (sharesEnd) {
        // Two edges from one point may only overlap when they are collinear and point the same way.
        const int shared = (a == c || a == d) ? a : b;
        const int u = shared == a ? b : a, v = (shared == c) ? d : c;
        const P2 S = P(shared), U = P(u), V = P(v);
        // Collinear with a positive dot product means both edges leave the shared point in the
        // same direction, so one covers the other. An edge listed twice is caught here as well.
        if (sign(cross(S, U, V)) == 0 && (U.x - S.x) * (V.x - S.x) + (U.y - S.y) * (V.y - S.y) > 0) return 5;
        continue;
      }
      if (o1 * o2 < 0 && o3 * o4 < 0) return 5;  // a proper crossing
      // Covers an end of one edge lying on the other, including collinear edges that overlap
      // without sharing a point number.
      if ((o1 == 0 && onSegment(A, B, C)) || (o2 == 0 && onSegment(A, B, D)) || (o3 == 0 && onSegment(C, D, A)) ||
          (o4 == 0 && onSegment(C, D, B)))
        return 5;
    }
  return kGeologyRoutinesOk;
}

// Correlates the section again from its columns and their contacts: the
// points up to the last column point keep their numbers (the points after
// them are dropped unless *keep is 1), pinch points are appended and the
// edges are written anew. *placement 0 puts every pinch point at
// mid-station, 1 at the fraction *fraction (0 < f < 1) of the strip's width
// from the column that holds the pinched elements. Columns are joined in the
// order of their stations; each runs strictly downwards.
extern "C" int KX_IG_R32(int* adj, double* pts, int* nPts, int* capP, int* cols, int* nCols, int* placement, int* keep,
                         double* fraction, int* edges, int* nEdges, int* capE) {
  if (!adj || !pts || !cols || !edges || !nEdges || !placement || !keep || !fraction || !geologyRoutinesValidCount(nPts) ||
      !geologyRoutinesValidCount(capP) || !geologyRoutinesValidCount(nCols, 1) || !geologyRoutinesValidCount(capE) || *nPts > *capP || (*keep != 0 && *keep != 1) ||
      (*placement != 0 && *placement != 1) || !geologyRoutinesIsFin(*fraction) ||
      (*placement == 1 && !(*fraction > 0 && *fraction < 1)))
    return kGeologyRoutinesInvalid;
  std::vector<std::pair<int, int>> runs;
  if (!readColumns(cols, *nCols, *nPts, runs)) return kGeologyRoutinesInvalid;
  Graph g;
  for (int p = 0; p < *nPts; ++p) {
    g.pts.push_back({pts[2 * p], pts[2 * p + 1]});
    if (!geologyRoutinesIsFin(g.pts.back().x) || !geologyRoutinesIsFin(g.pts.back().y)) return kGeologyRoutinesInvalid;
  }
  std::vector<Column> columns;
  // One past the highest point used by a column; the numbers of appended pinch points follow it
  // when the later points are dropped.
  int last = 0;
  std::vector<char> used(*nPts, 0);
  for (size_t c = 0; c < runs.size(); ++c) {
    Column col;
    col.key = cols[3 * c];
    // A single contact has no interval, so there would be no element to correlate.
    if (runs[c].second == runs[c].first) return kGeologyRoutinesInvalid;  // a column holds at least one interval
    for (int i = runs[c].first; i <= runs[c].second; ++i) {
      if (used[i]) return kGeologyRoutinesInvalid;  // columns may not share points
      used[i] = 1;
      if (i > runs[c].first && !(g.pts[i].y < g.pts[i - 1].y)) return kGeologyRoutinesInvalid;
      col.pts.push_back(i);
      if (i < runs[c].second) col.elements.push_back(std::max(0, adj[5 * i + 2]) % 1000);
    }
    last = std::max(last, runs[c].second + 1);
    columns.push_back(std::move(col));
  }
  std::sort(columns.begin(), columns.end(),
            [&](const Column& a, const Column& b) { return g.pts[a.pts[0]].x < g.pts[b.pts[0]].x; });
  // After sorting, equal stations stand side by side. They are refused because joinColumns divides
  // by the distance between the two columns.
  for (size_t c = 0; c + 1 < columns.size(); ++c)
    if (!(g.pts[columns[c + 1].pts[0]].x > g.pts[columns[c].pts[0]].x)) return kGeologyRoutinesInvalid;
  // Must come before joining, so that new pinch points take the freed numbers. Points below last
  // that belong to no column stay in place, but get no edges.
  if (*keep == 0) g.pts.resize(last);
  for (const Column& col : columns)
    for (size_t i = 0; i + 1 < col.pts.size(); ++i) g.edge(col.pts[i], col.pts[i + 1]);
  std::vector<int> pinch;
  const double f = *placement == 1 ? *fraction : 0.5;
  for (size_t c = 0; c + 1 < columns.size(); ++c) joinColumns(g, columns[c], columns[c + 1], pinch, f);
  if (int(g.pts.size()) > *capP || int(g.edges.size()) > *capE) return kGeologyRoutinesFull;
  for (size_t p = 0; p < g.pts.size(); ++p) pts[2 * p] = g.pts[p].x, pts[2 * p + 1] = g.pts[p].y;
  int e = 0;
  for (auto [a, b] : g.edges) edges[2 * e] = a + 1, edges[2 * e + 1] = b + 1, ++e;
  *nPts = int(g.pts.size()), *nEdges = e;
  return kGeologyRoutinesOk;
}

namespace {

// Crossing number with points on the border counted out.
bool strictlyInside(const std::vector<int>& loop, const double* pts, double x, double y) {
  bool in = false;
  const size_t n = loop.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double ax = pts[2 * loop[i]], ay = pts[2 * loop[i] + 1], bx = pts[2 * loop[j]], by = pts[2 * loop[j] + 1];
    const double len = std::hypot(bx - ax, by - ay);
    const double cr = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    // The border test comes first and ends the search, so a label on the line between two polygons
    // names neither of them.
    if (std::abs(cr) <= 1e-12 * std::max(1.0, len * len) && x >= std::min(ax, bx) && x <= std::max(ax, bx) &&
        y >= std::min(ay, by) && y <= std::max(ay, by))
      return false;
    if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) in = !in;
  }
  return in;
}

}  // namespace

// Builds polygons from bare edges and names each from a label point inside it, where KX_IG_L35Q
// takes the names from borehole columns. Returns 5 when two edges conflict, and -1 when at least
// one polygon has no name; in the latter case the output is complete.
extern "C" int KX_IG_L36(int* labels, double* pts, double* labelPts, int* nLabels, int* edges, int* nEdges, int* nodes,
                         int* nNodes, int* capN, int* polys, int* nPoly, int* capY, int*, int*, int*, int*, int*, int*) {
  if (!labels || !pts || !labelPts || !edges || !nodes || !nNodes || !polys || !nPoly || !geologyRoutinesValidCount(nLabels) ||
      !geologyRoutinesValidCount(nEdges, 1) || !geologyRoutinesValidCount(capN, 1) || !geologyRoutinesValidCount(capY) || *nLabels > *capN || *nEdges > *capN)
    return kGeologyRoutinesInvalid;
  int np = 0;
  for (int e = 0; e < 2 * *nEdges; ++e) {
    // The absolute value of INT_MIN does not fit an int, so it is turned into 0, which the next
    // test refuses.
    const int v = edges[e] == INT_MIN ? 0 : std::abs(edges[e]);
    if (v < 1 || v > *capN) return kGeologyRoutinesInvalid;
    np = std::max(np, v);
  }
  for (int p = 0; p < np; ++p)
    if (!geologyRoutinesIsFin(pts[2 * p]) || !geologyRoutinesIsFin(pts[2 * p + 1])) return kGeologyRoutinesInvalid;
  for (int i = 0; i < 2 * *nLabels; ++i)
    if (!geologyRoutinesIsFin(labelPts[i])) return kGeologyRoutinesInvalid;
  std::vector<std::pair<int, int>> raw;
  if (!readEdges(edges, *nEdges, np, raw)) return kGeologyRoutinesInvalid;
  std::set<std::pair<int, int>> graph;
  std::vector<kxgeo::Pt> at(np);
  for (int p = 0; p < np; ++p) at[p] = {pts[2 * p], pts[2 * p + 1]};
  for (auto [a, b] : raw)
    if (a != b && (at[a].x != at[b].x || at[a].y != at[b].y)) graph.insert({std::min(a, b), std::max(a, b)});
  const std::vector<std::pair<int, int>> list(graph.begin(), graph.end());
  // Face tracing expects edges that meet only at their end points, so each pair is checked before
  // the walk starts.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (kxgeo::conflict(at, list[i], list[j])) return 5;
  int nodesOut = 0, polysOut = 0, result = kGeologyRoutinesOk;
  for (const Face& f : traceFaces(graph, pts, np)) {
    if (!(f.area > 1e-12)) continue;
    int element = 0;
    // The first label in input order that lies inside and is not 0 wins; further labels in the
    // same polygon are ignored.
    for (int i = 0; i < *nLabels && element == 0; ++i)
      if (strictlyInside(f.loop, pts, labelPts[2 * i], labelPts[2 * i + 1])) element = labels[i];
    // The polygon is still written, with element 0, so the caller can see which ones lack a label.
    if (element == 0) result = -1;
    if (nodesOut + int(f.loop.size()) > *capN || polysOut + 1 > *capY) return kGeologyRoutinesFull;
    int* c = polys + 3 * polysOut++;
    c[0] = element, c[1] = nodesOut + 1, c[2] = nodesOut + int(f.loop.size());
    for (int v : f.loop) nodes[nodesOut++] = v + 1;
  }
  *nNodes = nodesOut, *nPoly = polysOut;
  return result;
}
