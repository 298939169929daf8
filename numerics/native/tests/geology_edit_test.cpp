// Inserting and deleting fragments of a geological section: every accepted
// edit keeps a tiling of the section, refusals leave the buffers untouched.
#include <gtest/gtest.h>
#include <native/NativeGeology.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

// Capacities are counted in rows, not in array elements: a buffer with two ints per row is
// allocated as 2 * kCap. Passing kCap with a shorter vector would allow writes past its end.
constexpr int kCap = 4000;

// Thicknesses are stacked downwards from z, so the first site hole with z 100 and thicknesses 2,
// 3, 4 has contacts at 98 and 95 and its base at 91.
struct Hole {
  double x, y, z;
  std::vector<std::pair<int, double>> run;  // element, thickness, top down
};

// Flat buffers in the layout of the KX_IG calls. pts holds x, y pairs. edges holds pairs of point
// numbers counted from 1, of which the first may carry a minus sign, so readers take its absolute
// value. polys holds triples of element, first and last position in nodes, also counted from 1 and
// inclusive. The status of -99 stands until a call stores its own result.
struct Section {
  int status = -99;
  std::vector<int> adj, cols, edges, nodes, polys;
  std::vector<double> pts;
  int nPts = 0, nCols = 0, nEdges = 0, nPoly = 0;
};

// Derives nodes and polys from the current points, columns and edges. insert and erase change only
// the edge graph, so this must run again after an accepted edit before polygon() or expectTiling()
// is used.
void polygons(Section& s) {
  int cap = kCap, nNodes = 0, n1 = 0, n2 = 0, nList = 0, nLines = 0;
  std::vector<int> l1(kCap), l2(kCap), list(kCap), values(kCap);
  std::vector<double> lines(4 * kCap);
  s.nodes.assign(kCap, 0), s.polys.assign(3 * kCap, 0);
  s.status = KX_IG_L35Q(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap,
                        list.data(), &nList, &cap, s.nodes.data(), &nNodes, &cap, s.polys.data(), &s.nPoly, &cap,
                        l1.data(), &n1, &cap, l2.data(), &n2, &cap, &nLines, lines.data(), values.data());
}

// Chains three library stages, each feeding the next: H1 turns the hole runs into spatial
// contacts, G3GG projects them to a section with points and edges, and H4 extends it by left and
// right. polygons() comes last because it needs the finished edges. A stage that fails ends the
// chain with its code in status, so callers check that before reading anything else.
Section build(const std::vector<Hole>& holes, double left, double right) {
  Section s;
  std::vector<int> info(3 * kCap, 0), numbers(kCap, 0);
  std::vector<double> thick(kCap, 0), mouths(3 * kCap, 0);
  int nI = 0, nB = int(holes.size());
  for (int b = 0; b < nB; ++b) {
    numbers[b] = b + 1;
    mouths[3 * b] = holes[b].x, mouths[3 * b + 1] = holes[b].y, mouths[3 * b + 2] = holes[b].z;
    // nI is the row for both info writes and advances only in the last assignment; the comma
    // operator guarantees that order.
    for (auto [e, t] : holes[b].run) info[3 * nI] = b + 1, info[3 * nI + 2] = e, thick[nI++] = t;
  }
  std::vector<int> sAdj(5 * kCap, 0), sCont(3 * kCap, 0), pairs(2 * kCap, 0);
  std::vector<double> sPts(3 * kCap, 0);
  int nA = 0, nC = 0, nPr = 0, cap = kCap;
  s.status = KX_IG_H1(info.data(), thick.data(), &nI, numbers.data(), mouths.data(), &nB, sAdj.data(), sPts.data(), &nA,
                      &cap, sCont.data(), &nC, &cap, pairs.data(), &nPr, &cap);
  if (s.status != 0) return s;
  s.adj.assign(5 * kCap, 0), s.pts.assign(2 * kCap, 0), s.cols.assign(3 * kCap, 0), s.edges.assign(2 * kCap, 0);
  std::vector<int> work(4 * kCap, 0), ptInts(kCap, 0);
  std::vector<double> colPts(2 * kCap, 0);
  int nAdj = 0, mode = 2, nX = 0;
  s.status = KX_IG_G3GG(sAdj.data(), sPts.data(), sCont.data(), &nC, numbers.data(), &nB, s.adj.data(), s.pts.data(),
                        &nAdj, &s.nPts, &cap, s.cols.data(), &s.nCols, &cap, s.edges.data(), work.data(), &s.nEdges,
                        &cap, &mode, colPts.data(), ptInts.data(), work.data(), work.data(), work.data(), &nX);
  if (s.status != 0) return s;
  s.status = KX_IG_H4(s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap, &left,
                      &right, &mode);
  if (s.status == 0) polygons(s);
  return s;
}

struct XY {
  double x, y;
};

// Both the positions in nodes and the point numbers stored there count from 1, hence the two
// subtractions. The closing point is not repeated; area() and inside() wrap round themselves.
std::vector<XY> polygon(const Section& s, int p) {
  std::vector<XY> out;
  for (int i = s.polys[3 * p + 1]; i <= s.polys[3 * p + 2]; ++i) {
    const int n = s.nodes[i - 1] - 1;
    out.push_back({s.pts[2 * n], s.pts[2 * n + 1]});
  }
  return out;
}

// Shoelace sum, signed by direction: the unit square gives 1 counterclockwise and -1 clockwise.
// expectTiling relies on the sign to catch reversed polygons as well as empty ones.
double area(const std::vector<XY>& poly) {
  double a = 0;
  for (size_t i = 0; i < poly.size(); ++i)
    a += poly[i].x * poly[(i + 1) % poly.size()].y - poly[(i + 1) % poly.size()].x * poly[i].y;
  return 0.5 * a;
}

bool inside(const std::vector<XY>& poly, XY t) {  // crossing number
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const XY a = poly[i], b = poly[j];
    // The half-open comparison of y counts a vertex at the height of t for one side only, and it
    // skips horizontal edges, so the division never sees b.y equal to a.y.
    if ((a.y > t.y) != (b.y > t.y) && t.x < (b.x - a.x) * (t.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Returns one entry per polygon containing t, even when two share an element, so a size of 0 means
// a gap and a size of 2 an overlap.
std::vector<int> elementsAt(const Section& s, XY t) {
  std::vector<int> out;
  for (int p = 0; p < s.nPoly; ++p)
    if (inside(polygon(s, p), t)) out.push_back(s.polys[3 * p]);
  return out;
}

// Holes at stations 0, 50 and 100 (tops 100, 98, 101), extrapolated by 10 and
// 5: the outline is ground and base through the column ends, flat outside.
const std::vector<Hole> kSite = {
    {0, 0, 100, {{1, 2}, {2, 3}, {3, 4}}},
    {30, 40, 98, {{1, 3}, {3, 5}}},
    {80, 40, 101, {{4, 1}, {1, 2}, {2, 2}, {3, 3}}},
};
// Worked out by hand from kSite, independently of the library. The holes lie 50 apart in plan, as
// (0,0) to (30,40) is a 3-4-5 triangle; the bases are 100 - 9, 98 - 8 and 101 - 8. Changing kSite
// or the extrapolation widths means changing these arrays too.
const double kX[] = {-10, 0, 50, 100, 105}, kTop[] = {100, 100, 98, 101, 101}, kBottom[] = {91, 91, 90, 93, 93};

// Linear interpolation between stations: at 25 the ground is 100 - 2 * 25 / 50 = 99 and the base
// 90.5. Outside -10 to 105 the result is NAN.
double outlineY(const double* y, double t) {
  for (int i = 0; i < 4; ++i)
    if (t >= kX[i] && t <= kX[i + 1]) return y[i] + (y[i + 1] - y[i]) * (t - kX[i]) / (kX[i + 1] - kX[i]);
  return NAN;
}

// Trapezoids between neighbouring stations: 90 + 425 + 400 + 40 = 955.
double outlineArea() {
  double a = 0;
  for (int i = 0; i < 4; ++i) a += 0.5 * (kX[i + 1] - kX[i]) * (kTop[i] - kBottom[i] + kTop[i + 1] - kBottom[i + 1]);
  return a;
}

XY sample(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  const double x = -10 + 115 * u(rng);
  return {x, outlineY(kBottom, x) + (outlineY(kTop, x) - outlineY(kBottom, x)) * u(rng)};
}

// Two checks that complement each other: the area sum alone would miss an overlap that makes up
// for a gap, while the sampled points alone could miss a thin sliver. It draws from the caller's
// rng, so changing the number of samples also changes the edits that follow in the random test.
void expectTiling(const Section& s, std::mt19937& rng) {
  double sum = 0;
  for (int p = 0; p < s.nPoly; ++p) {
    const double a = area(polygon(s, p));
    EXPECT_GT(a, 0) << "polygon " << p;
    sum += a;
  }
  EXPECT_NEAR(sum, outlineArea(), 1e-6 * outlineArea());
  for (int k = 0; k < 60; ++k) {
    const XY t = sample(rng);
    EXPECT_EQ(elementsAt(s, t).size(), 1u) << t.x << "," << t.y;
  }
}

// Edits s in place and returns the library code, 0 when accepted. Acceptance does not rule out
// crossing edges; that takes a separate KX_IG_R24 call on the result.
int insert(Section& s, XY a, XY b) {
  int capP = kCap, capE = kCap;
  return KX_IG_R21(s.pts.data(), &s.nPts, &capP, s.cols.data(), &s.nCols, &a.x, &a.y, &b.x, &b.y, s.edges.data(),
                   &s.nEdges, &capE);
}

// Picks the edge to delete by a point lying on it, not by an edge number.
int erase(Section& s, XY a) {
  return KX_IG_R22(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, &a.x, &a.y, s.edges.data(), &s.nEdges);
}

XY pointOf(const Section& s, int p) { return {s.pts[2 * p], s.pts[2 * p + 1]}; }
XY alongEdge(const Section& s, int e, double t) {
  const XY a = pointOf(s, std::abs(s.edges[2 * e]) - 1), b = pointOf(s, s.edges[2 * e + 1] - 1);
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}
// Compares coordinates rather than point numbers and accepts either direction.
int edgeAt(const Section& s, XY a,
           XY b) {  // edge joining the points at a and b, -1 none
  for (int e = 0; e < s.nEdges; ++e) {
    const XY p = alongEdge(s, e, 0), q = alongEdge(s, e, 1);
    auto same = [](XY u, XY v) { return std::hypot(u.x - v.x, u.y - v.y) < 1e-9; };
    if ((same(p, a) && same(q, b)) || (same(p, b) && same(q, a))) return e;
  }
  return -1;
}

// Compares the whole allocated vectors, including the part beyond the counts, so a refused edit
// that scribbled into spare room is noticed as well.
bool sameBuffers(const Section& a, const Section& b) {
  return a.nPts == b.nPts && a.nEdges == b.nEdges && a.pts == b.pts && a.edges == b.edges;
}

// Bounded faces of the edge graph by Euler's formula (E - V + 1 for a connected
// plane graph), or -1 when the graph falls apart or has a dangling point.
int eulerFaces(const Section& s) {
  std::vector<std::vector<int>> next(s.nPts);
  for (int e = 0; e < s.nEdges; ++e) {
    const int a = std::abs(s.edges[2 * e]) - 1, b = s.edges[2 * e + 1] - 1;
    next[a].push_back(b), next[b].push_back(a);
  }
  int used = 0, start = -1;
  for (int p = 0; p < s.nPts; ++p) {
    // A point without edges is not counted in V; otherwise it would lower the face count and look
    // like a separate piece.
    if (next[p].empty()) continue;
    if (next[p].size() == 1) return -1;
    ++used, start = p;
  }
  std::vector<char> seen(s.nPts, 0);
  std::vector<int> todo{start};
  int reached = 0;
  seen[start] = 1;
  while (!todo.empty()) {
    const int p = todo.back();
    todo.pop_back();
    ++reached;
    for (int q : next[p])
      if (!seen[q]) seen[q] = 1, todo.push_back(q);
  }
  // Four edges round four points give 4 - 4 + 1 = 1 face.
  return reached == used ? s.nEdges - used + 1 : -1;
}

TEST(NativeGeologyEdit, FragmentAcrossAStratumSplitsItAndDeletingItMergesBack) {
  Section s = build(kSite, 10, 5);
  ASSERT_EQ(s.status, 0);
  std::mt19937 rng(1);
  expectTiling(s, rng);
  const int before = s.nPoly, faces = eulerFaces(s);
  ASSERT_GT(faces, 0);
  std::vector<double> areas;
  for (int p = 0; p < s.nPoly; ++p) areas.push_back(area(polygon(s, p)));
  // Sorted because an edit may renumber the polygons; only the set of areas has to come back.
  std::sort(areas.begin(), areas.end());
  // From the ground at station 25 (y 99) straight down to the base (y 90.5): it
  // crosses every contact of the first strip, so it must be refused as crossing
  // edges.
  EXPECT_EQ(insert(s, {25, 99}, {25, 90.5}), 0);
  // The insert itself answered 0; the crossing shows only in this check of the edited graph, as
  // code 5.
  EXPECT_EQ(KX_IG_R24(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges), 5);
  // The accepted insert has already altered s, so the test starts again from a fresh section.
  s = build(kSite, 10, 5);
  // Inside the top stratum of the left extrapolation: from the ground at -5
  // down to the first contact.
  const int nPts = s.nPts, nEdges = s.nEdges;
  // The first stratum of the left hole is 2 thick and runs on flat to the left, so y 98 lies on
  // its lower contact.
  ASSERT_EQ(insert(s, {-5, 100}, {-5, 98}), 0);
  EXPECT_EQ(s.nPts, nPts + 2);  // both ends split an edge
  // Each split turns one edge into two, and the fragment itself is the third. With two more
  // points, Euler's formula then yields exactly one more face.
  EXPECT_EQ(s.nEdges, nEdges + 3);
  ASSERT_EQ(KX_IG_R24(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges), 0);
  polygons(s);
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(eulerFaces(s), faces + 1);
  expectTiling(s, rng);
  ASSERT_EQ(erase(s, {-5, 99}), 0);
  // Needs only the edges, so it can be checked before polygons() refreshes the rest.
  EXPECT_EQ(eulerFaces(s), faces);
  polygons(s);
  // Must stop the test on a mismatch, since the loop below indexes both area lists up to before.
  ASSERT_EQ(s.nPoly, before);
  std::vector<double> again;
  for (int p = 0; p < s.nPoly; ++p) again.push_back(area(polygon(s, p)));
  std::sort(again.begin(), again.end());
  for (int p = 0; p < before; ++p) EXPECT_NEAR(again[p], areas[p], 1e-9);
}

TEST(NativeGeologyEdit, RefusalsReturnTheirCodeAndChangeNothing) {
  const Section s0 = build(kSite, 10, 5);
  ASSERT_EQ(s0.status, 0);
  struct Case {
    const char* what;
    XY a, b;
    int code;
  };
  // The points follow from kSite: at station -5 the contacts are at 98 and 95, so y 95.5 lies on
  // none, and (0, 99) is inside the first column's top segment. The corner to corner line is at
  // about 100.5 over station 50, where the ground is only 98.
  const Case inserts[] = {
      {"end in no point or edge", {-5, 95.5}, {-5, 98}, 3},
      {"end on a column segment", {0, 99}, {-5, 100}, 6},
      {"both ends one point", {0, 100}, {0, 100}, 7},
      {"along one edge", {-8, 100}, {-2, 100}, 7},
      {"over the outside, corner to corner", {-10, 100}, {105, 101}, 8},
  };
  for (const Case& c : inserts) {
    Section s = s0;
    EXPECT_EQ(insert(s, c.a, c.b), c.code) << c.what;
    EXPECT_TRUE(sameBuffers(s, s0)) << c.what;
  }
  // Two column points already joined by an edge: the ground from station 0
  // to 50.
  {
    Section s = s0;
    // Confirms the premise first: without this edge the code 7 below would prove something else.
    ASSERT_GE(edgeAt(s, {0, 100}, {50, 98}), 0);
    EXPECT_EQ(insert(s, {0, 100}, {50, 98}), 7);
  }
  const Case deletes[] = {
      {"nothing there", {-5, 95.5}, {}, 3}, {"a column segment", {0, 99}, {}, 6}, {"the ground", {25, 99}, {}, 7},
      {"an outer side", {-10, 95}, {}, 7},  {"the base", {-5, 91}, {}, 7},
  };
  for (const Case& c : deletes) {
    Section s = s0;
    EXPECT_EQ(erase(s, c.a), c.code) << c.what;
    EXPECT_TRUE(sameBuffers(s, s0)) << c.what;
  }
  Section s = s0;
  int small = s.nPts;  // no room for the split points
  // The first test has this same fragment accepted with full capacity, so the code 2 comes from
  // the point limit alone.
  XY a{-5, 100}, b{-5, 98};
  int capE = kCap;
  EXPECT_EQ(KX_IG_R21(s.pts.data(), &s.nPts, &small, s.cols.data(), &s.nCols, &a.x, &a.y, &b.x, &b.y, s.edges.data(),
                      &s.nEdges, &capE),
            2);
  EXPECT_TRUE(sameBuffers(s, s0));
}

TEST(NativeGeologyEdit, RandomEditsKeepATilingAndChangeTheFaceCountByOne) {
  Section s = build(kSite, 10, 5);
  ASSERT_EQ(s.status, 0);
  std::mt19937 rng(15);
  std::uniform_real_distribution<double> u(0, 1);
  int inserted = 0, deleted = 0, refused = 0;
  for (int it = 0; it < 300; ++it) {
    // Edits are tried on a copy; s moves on only after all checks, so a refused or crossing edit
    // is dropped whole.
    Section t = s;
    const bool doInsert = rng() % 3 != 0;
    int r;
    if (doInsert) {
      // Half of the ends fall on existing points and half inside an edge, between 0.1 and 0.9 of
      // its length, so both joining and splitting are exercised.
      auto end = [&]() {
        const int e = int(rng() % s.nEdges);
        return rng() % 2 ? alongEdge(s, e, rng() % 2) : alongEdge(s, e, 0.1 + 0.8 * u(rng));
      };
      r = insert(t, end(), end());
    } else {
      r = erase(t, alongEdge(s, int(rng() % s.nEdges), 0.2 + 0.6 * u(rng)));
    }
    // Code 3 is not allowed here, because the ends are taken from existing edges and must
    // therefore be found.
    ASSERT_TRUE(r == 0 || r == 6 || r == 7 || r == 8) << r;
    if (r != 0) {
      EXPECT_TRUE(sameBuffers(t, s));
      ++refused;
      continue;
    }
    // An insert that was accepted but crosses other edges counts as refused, and t is discarded.
    if (KX_IG_R24(t.pts.data(), &t.nPts, t.cols.data(), &t.nCols, t.edges.data(), &t.nEdges) != 0) {
      ++refused;
      continue;
    }
    polygons(t);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(eulerFaces(t), eulerFaces(s) + (doInsert ? 1 : -1)) << "edit " << it;
    SCOPED_TRACE(it);
    expectTiling(t, rng);
    (doInsert ? inserted : deleted)++;
    s = t;
  }
  // Lower bounds on the counts keep the test from passing with nearly all edits refused.
  EXPECT_GT(inserted, 10);
  EXPECT_GT(deleted, 3);
  EXPECT_GT(refused, 10);
}

TEST(NativeGeologyEdit, CorruptBuffersGetAStatusNeverACrash) {
  std::mt19937 rng(99);
  const Section s0 = build(kSite, 10, 5);
  ASSERT_EQ(s0.status, 0);
  for (int it = 0; it < 300; ++it) {
    Section s = s0;
    // Cycles through four kinds of damage: an edge end, a column entry, the counts, and a
    // coordinate.
    switch (it % 4) {
      case 0:
        // The cast can give a negative number, so the remainder spans -19999 to 19999 and the
        // stored value -29999 to 9999: zero, negative and far too large point numbers all occur.
        s.edges[rng() % (2 * s.nEdges)] = int(rng()) % 20000 - 10000;
        break;
      case 1:
        s.cols[rng() % (3 * s.nCols)] = int(rng()) % 9000 - 100;
        break;
      case 2:
        s.nEdges = int(rng()) % 3 == 0 ? -5 : s.nEdges;
        s.nPts = int(rng() % 3000) - 100;
        break;
      default:
        // This case sees it % 8 as 3 or 7, so NAN and 1e300 alternate.
        s.pts[rng() % (2 * s.nPts)] = it % 8 == 3 ? NAN : 1e300;
        break;
    }
    // The positions come from the intact s0, so only the buffers are bad. The erase below then
    // runs on whatever this call left behind.
    const int r1 = insert(s, alongEdge(s0, int(rng() % s0.nEdges), 0.5), alongEdge(s0, int(rng() % s0.nEdges), 0.3));
    EXPECT_TRUE(r1 >= 0 && r1 <= 8) << r1;
    const int r2 = erase(s, alongEdge(s0, int(rng() % s0.nEdges), 0.5));
    EXPECT_TRUE(r2 >= 0 && r2 <= 8) << r2;
  }
  int one = 1;
  double x = 0;
  EXPECT_EQ(KX_IG_R22(nullptr, &one, nullptr, &one, &x, &x, nullptr, &one), 1);
}

// Drops sign and direction so that edges compare as unordered pairs. Duplicates collapse, which is
// why the caller compares the edge counts as well.
std::set<std::pair<int, int>> edgeSet(const int* edges, int n) {
  std::set<std::pair<int, int>> out;
  for (int e = 0; e < n; ++e) {
    const int a = std::abs(edges[2 * e]), b = edges[2 * e + 1];
    out.insert({std::min(a, b), std::max(a, b)});
  }
  return out;
}

TEST(NativeGeologyEdit, NodeListsAndEdgesConvertBothWays) {
  Section s = build(kSite, 10, 5);
  ASSERT_EQ(s.status, 0);
  ASSERT_EQ(insert(s, {-5, 100}, {-5, 98}),
            0);  // a chain through two points of two edges each
  std::vector<int> nodes(kCap), work(kCap), contents(3 * kCap), edges(2 * kCap);
  int nNodes = 0, nCont = 0, cap = kCap, nE = 0;
  ASSERT_EQ(KX_IG_L22(s.pts.data(), s.edges.data(), &s.nEdges, nodes.data(), &nNodes, &cap, work.data(), &cap,
                      contents.data(), &nCont, &cap),
            0);
  // Every chain's run holds no zero, the runs are separated by single zeros,
  // and only points on a column or with other than two edges end a chain.
  std::vector<int> degree(s.nPts + 1, 0);
  // Indexed directly by point number, so slot 0 stays unused and the vector has nPts + 1 entries.
  for (int e = 0; e < s.nEdges; ++e) ++degree[std::abs(s.edges[2 * e])], ++degree[s.edges[2 * e + 1]];
  for (int c = 0; c < nCont; ++c) {
    const int f = contents[3 * c + 1], l = contents[3 * c + 2];
    // A chain has at least two points, that is, one edge.
    ASSERT_LT(f, l);
    for (int i = f; i <= l; ++i) EXPECT_NE(nodes[i - 1], 0);
    for (int i = f + 1; i < l; ++i) EXPECT_EQ(degree[nodes[i - 1]], 2);
    if (c + 1 < nCont) {
      // A run at positions 1 to 3 is followed by its zero at 4, so the next one starts at 5.
      EXPECT_EQ(contents[3 * (c + 1) + 1], l + 2);
    }
  }
  // The round trip: the chains must give back the same edges, though their order and direction may
  // differ.
  ASSERT_EQ(KX_IG_L21(nodes.data(), &nNodes, edges.data(), &nE, &cap), 0);
  EXPECT_EQ(nE, s.nEdges);
  EXPECT_EQ(edgeSet(edges.data(), nE), edgeSet(s.edges.data(), s.nEdges));
  // Too little room, and bad entries.
  int small = 3;
  EXPECT_EQ(KX_IG_L21(nodes.data(), &nNodes, edges.data(), &nE, &small), 2);
  EXPECT_EQ(KX_IG_L22(s.pts.data(), s.edges.data(), &s.nEdges, nodes.data(), &nNodes, &small, work.data(), &cap,
                      contents.data(), &nCont, &cap),
            2);
  // The damage is done last, because nodes and s.edges are unusable for the round trip afterwards.
  nodes[2] = -4;
  EXPECT_EQ(KX_IG_L21(nodes.data(), &nNodes, edges.data(), &nE, &cap), 1);
  s.edges[3] = 0;
  EXPECT_EQ(KX_IG_L22(s.pts.data(), s.edges.data(), &s.nEdges, nodes.data(), &nNodes, &cap, work.data(), &cap,
                      contents.data(), &nCont, &cap),
            1);
  // KX_IG_L22 is given no point count, so this tries a number far beyond the size of the buffers
  // used here.
  s.edges[3] = 1 << 30;
  EXPECT_EQ(KX_IG_L22(s.pts.data(), s.edges.data(), &s.nEdges, nodes.data(), &nNodes, &cap, work.data(), &cap,
                      contents.data(), &nCont, &cap),
            1);
}

}  // namespace
