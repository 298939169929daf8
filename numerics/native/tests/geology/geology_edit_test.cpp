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

constexpr int kCap = 4000;

struct Hole {
  double x, y, z;
  std::vector<std::pair<int, double>> run;  // element, thickness, top down
};

struct Section {
  int status = -99;
  std::vector<int> adj, cols, edges, nodes, polys;
  std::vector<double> pts;
  int nPts = 0, nCols = 0, nEdges = 0, nPoly = 0;
};

void polygons(Section& s) {
  int cap = kCap, nNodes = 0, n1 = 0, n2 = 0, nList = 0, nLines = 0;
  std::vector<int> l1(kCap), l2(kCap), list(kCap), values(kCap);
  std::vector<double> lines(4 * kCap);
  s.nodes.assign(kCap, 0), s.polys.assign(3 * kCap, 0);
  s.status = KX_IG_L35Q(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap,
                        list.data(), &nList, &cap, s.nodes.data(), &nNodes, &cap, s.polys.data(), &s.nPoly, &cap,
                        l1.data(), &n1, &cap, l2.data(), &n2, &cap, &nLines, lines.data(), values.data());
}

Section build(const std::vector<Hole>& holes, double left, double right) {
  Section s;
  std::vector<int> info(3 * kCap, 0), numbers(kCap, 0);
  std::vector<double> thick(kCap, 0), mouths(3 * kCap, 0);
  int nI = 0, nB = int(holes.size());
  for (int b = 0; b < nB; ++b) {
    numbers[b] = b + 1;
    mouths[3 * b] = holes[b].x, mouths[3 * b + 1] = holes[b].y, mouths[3 * b + 2] = holes[b].z;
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

std::vector<XY> polygon(const Section& s, int p) {
  std::vector<XY> out;
  for (int i = s.polys[3 * p + 1]; i <= s.polys[3 * p + 2]; ++i) {
    const int n = s.nodes[i - 1] - 1;
    out.push_back({s.pts[2 * n], s.pts[2 * n + 1]});
  }
  return out;
}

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
    if ((a.y > t.y) != (b.y > t.y) && t.x < (b.x - a.x) * (t.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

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
const double kX[] = {-10, 0, 50, 100, 105}, kTop[] = {100, 100, 98, 101, 101}, kBottom[] = {91, 91, 90, 93, 93};

double outlineY(const double* y, double t) {
  for (int i = 0; i < 4; ++i)
    if (t >= kX[i] && t <= kX[i + 1]) return y[i] + (y[i + 1] - y[i]) * (t - kX[i]) / (kX[i + 1] - kX[i]);
  return NAN;
}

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

int insert(Section& s, XY a, XY b) {
  int capP = kCap, capE = kCap;
  return KX_IG_R21(s.pts.data(), &s.nPts, &capP, s.cols.data(), &s.nCols, &a.x, &a.y, &b.x, &b.y, s.edges.data(),
                   &s.nEdges, &capE);
}

int erase(Section& s, XY a) {
  return KX_IG_R22(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, &a.x, &a.y, s.edges.data(), &s.nEdges);
}

XY pointOf(const Section& s, int p) { return {s.pts[2 * p], s.pts[2 * p + 1]}; }
XY alongEdge(const Section& s, int e, double t) {
  const XY a = pointOf(s, std::abs(s.edges[2 * e]) - 1), b = pointOf(s, s.edges[2 * e + 1] - 1);
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}
int edgeAt(const Section& s, XY a,
           XY b) {  // edge joining the points at a and b, -1 none
  for (int e = 0; e < s.nEdges; ++e) {
    const XY p = alongEdge(s, e, 0), q = alongEdge(s, e, 1);
    auto same = [](XY u, XY v) { return std::hypot(u.x - v.x, u.y - v.y) < 1e-9; };
    if ((same(p, a) && same(q, b)) || (same(p, b) && same(q, a))) return e;
  }
  return -1;
}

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
  return reached == used ? s.nEdges - used + 1 : -1;
}

std::vector<std::vector<int>> neighbours(const Section& s) {
  std::vector<std::vector<int>> out(s.nPts);
  for (int e = 0; e < s.nEdges; ++e) {
    const int a = std::abs(s.edges[2 * e]) - 1, b = s.edges[2 * e + 1] - 1;
    out[a].push_back(b), out[b].push_back(a);
  }
  return out;
}

bool onColumn(const Section& s, int p) {
  for (int c = 0; c < s.nCols; ++c)
    if (p + 1 >= s.cols[3 * c + 1] && p + 1 <= s.cols[3 * c + 2]) return true;
  return false;
}

// Strictly inside the outline of kSite (extrapolated by 10 and 5).
bool interior(const Section& s, int p) {
  const XY v = pointOf(s, p);
  return v.x > -10 + 1e-6 && v.x < 105 - 1e-6 && v.y < outlineY(kTop, v.x) - 1e-6 && v.y > outlineY(kBottom, v.x) + 1e-6;
}

// One int per edge from the polygons: 2 contact, 1 border, 0 inside a stratum.
std::vector<int> description(Section s) {
  polygons(s);
  std::vector<int> out(kCap, 0);
  KX_IG_L37(s.nodes.data(), s.polys.data(), &s.nPoly, s.edges.data(), &s.nEdges, out.data());
  return out;
}

int admissible(const Section& s, XY node, int mode, std::vector<int>& path, std::vector<int>& second) {
  std::vector<int> desc = description(s);
  Section t = s;
  path.assign(kCap, 0), second.assign(kCap, 0);
  int nPath = 0, nSecond = 0, cap = kCap;
  double radius = 0;
  const int r = KX_IG_R19(t.pts.data(), &t.nPts, t.cols.data(), &t.nCols, t.edges.data(), desc.data(), &t.nEdges,
                          &node.x, &node.y, &radius, path.data(), &nPath, &cap, second.data(), &nSecond, &cap, &mode);
  path.resize(r == 0 ? nPath : 0), second.resize(r == 0 ? nSecond : 0);
  return r;
}

int slide(Section& s, std::vector<int> path, std::vector<int> second, XY t) {
  int cap = kCap, nPath = int(path.size()), nSecond = int(second.size());
  return KX_IG_R18(s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap, path.data(),
                   &nPath, second.data(), &nSecond, &t.x, &t.y);
}

int split(Section& s, int node, std::vector<int> moving, XY t) {
  int cap = kCap, n = int(moving.size()), v = node + 1;
  for (int& m : moving) ++m;
  return KX_IG_R16(s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap,
                   moving.data(), &n, &v, &t.x, &t.y);
}

int moveTwo(Section& s, XY& f1, XY& t1, XY& f2, XY& t2, double radius = 0) {
  int cap = kCap;
  return KX_IG_R13(s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap, &f1.x,
                   &f1.y, &t1.x, &t1.y, &f2.x, &f2.y, &t2.x, &t2.y, &radius);
}

int check(Section& s) {
  return KX_IG_R24(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges);
}

// Neighbours of p in counter-clockwise order.
std::vector<int> ring(const Section& s, int p) {
  std::vector<int> out = neighbours(s)[p];
  const XY o = pointOf(s, p);
  std::sort(out.begin(), out.end(), [&](int a, int b) {
    return std::atan2(pointOf(s, a).y - o.y, pointOf(s, a).x - o.x) <
           std::atan2(pointOf(s, b).y - o.y, pointOf(s, b).x - o.x);
  });
  return out;
}

// Elements on a fixed grid over the outline: the section's map of strata.
std::vector<std::vector<int>> elementMap(const Section& s) {
  std::vector<std::vector<int>> out;
  for (double x = -9.73; x < 105; x += 2.31)
    for (double f = 0.037; f < 1; f += 0.083)
      out.push_back(elementsAt(s, {x, outlineY(kBottom, x) + f * (outlineY(kTop, x) - outlineY(kBottom, x))}));
  return out;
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
  std::sort(areas.begin(), areas.end());
  // From the ground at station 25 (y 99) straight down to the base (y 90.5): it
  // crosses every contact of the first strip, so it must be refused as crossing
  // edges.
  EXPECT_EQ(insert(s, {25, 99}, {25, 90.5}), 0);
  EXPECT_EQ(KX_IG_R24(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges), 5);
  s = build(kSite, 10, 5);
  // Inside the top stratum of the left extrapolation: from the ground at -5
  // down to the first contact.
  const int nPts = s.nPts, nEdges = s.nEdges;
  ASSERT_EQ(insert(s, {-5, 100}, {-5, 98}), 0);
  EXPECT_EQ(s.nPts, nPts + 2);  // both ends split an edge
  EXPECT_EQ(s.nEdges, nEdges + 3);
  ASSERT_EQ(KX_IG_R24(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges), 0);
  polygons(s);
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(eulerFaces(s), faces + 1);
  expectTiling(s, rng);
  ASSERT_EQ(erase(s, {-5, 99}), 0);
  EXPECT_EQ(eulerFaces(s), faces);
  polygons(s);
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
  XY a{-5, 100}, b{-5, 98};
  int capE = kCap;
  EXPECT_EQ(KX_IG_R21(s.pts.data(), &s.nPts, &small, s.cols.data(), &s.nCols, &a.x, &a.y, &b.x, &b.y, s.edges.data(),
                      &s.nEdges, &capE),
            2);
  EXPECT_TRUE(sameBuffers(s, s0));
}

// Random inserts, deletes, slides, splits and two-point moves: every accepted
// edit leaves a valid subdivision that tiles the outline; inserting and
// deleting change the face count by one, the node edits keep it; refusals
// leave the buffers as they were.
TEST(NativeGeologyEdit, RandomEditsKeepATilingAndTheFaceCount) {
  Section s = build(kSite, 10, 5);
  ASSERT_EQ(s.status, 0);
  std::mt19937 rng(15);
  std::uniform_real_distribution<double> u(0, 1);
  int done[5] = {}, refused = 0;
  for (int it = 0; it < 500; ++it) {
    Section t = s;
    const int op = int(rng() % 8) < 3 ? 0 : int(rng() % 5);
    // Nodes inside the outline, off the columns: those the node edits may move
    // without changing the outline.
    std::vector<int> free;
    for (int p = 0; p < s.nPts; ++p)
      if (!neighbours(s)[p].empty() && interior(s, p) && !onColumn(s, p)) free.push_back(p);
    int r = 0, faces = 0;
    if (op == 0) {
      auto end = [&]() {
        const int e = int(rng() % s.nEdges);
        return rng() % 2 ? alongEdge(s, e, rng() % 2) : alongEdge(s, e, 0.1 + 0.8 * u(rng));
      };
      r = insert(t, end(), end()), faces = 1;
    } else if (op == 1) {
      r = erase(t, alongEdge(s, int(rng() % s.nEdges), 0.2 + 0.6 * u(rng))), faces = -1;
    } else if (free.empty()) {
      continue;
    } else if (op == 2) {
      const int p = free[rng() % free.size()];
      std::vector<int> path, second;
      const int mode = 1 + int(rng() % 2);
      r = admissible(s, pointOf(s, p), mode, path, second);
      if (r == 3) continue;  // no straight pass through the node
      ASSERT_EQ(r, 0);
      ASSERT_GE(path.size(), 2u);
      const int k = int(rng() % (path.size() - 1));
      const XY a = pointOf(s, std::abs(path[k]) - 1), b = pointOf(s, std::abs(path[k + 1]) - 1);
      const double w = 0.05 + 0.9 * u(rng);
      r = slide(t, path, second, {a.x + w * (b.x - a.x), a.y + w * (b.y - a.y)});
    } else if (op == 3) {
      const int p = free[rng() % free.size()];
      const std::vector<int> around = ring(s, p);
      if (around.size() < 3) continue;
      const size_t first = rng() % around.size(), count = 2 + rng() % (around.size() - 2);
      std::vector<int> moving;
      XY mean{0, 0};
      for (size_t i = 0; i < count; ++i) {
        const int m = around[(first + i) % around.size()];
        moving.push_back(m), mean.x += pointOf(s, m).x / count, mean.y += pointOf(s, m).y / count;
      }
      const XY o = pointOf(s, p);
      const double w = 0.1 + 0.4 * u(rng);
      r = split(t, p, moving, {o.x + w * (mean.x - o.x), o.y + w * (mean.y - o.y)});
      if (r == 6) continue;  // a column segment in the group
    } else {
      const int p = free[rng() % free.size()], q = int(rng() % s.nPts);
      if (p == q || neighbours(s)[q].empty() || !interior(s, q)) continue;
      XY f1 = pointOf(s, p), f2 = pointOf(s, q), t1{f1.x + 2 * (u(rng) - 0.5), f1.y + u(rng) - 0.5},
         t2{f2.x + 2 * (u(rng) - 0.5), f2.y + u(rng) - 0.5};
      r = moveTwo(t, f1, t1, f2, t2);
    }
    ASSERT_TRUE(r == 0 || r == 4 || r == 5 || r == 6 || r == 7 || r == 8) << r << " in edit " << op;
    if (r != 0) {
      EXPECT_TRUE(sameBuffers(t, s)) << "edit " << op;
      ++refused;
      continue;
    }
    if (check(t) != 0) {
      ASSERT_LT(op, 2) << "node edits check their own crossings";
      ++refused;
      continue;
    }
    polygons(t);
    ASSERT_EQ(t.status, 0);
    SCOPED_TRACE(it);
    EXPECT_EQ(eulerFaces(t), eulerFaces(s) + faces) << "edit " << op;
    expectTiling(t, rng);
    ++done[op];
    s = t;
  }
  for (int op = 0; op < 5; ++op) EXPECT_GT(done[op], 3) << "edit " << op;
  EXPECT_GT(refused, 10);
}

TEST(NativeGeologyEdit, CorruptBuffersGetAStatusNeverACrash) {
  std::mt19937 rng(99);
  const Section s0 = build(kSite, 10, 5);
  ASSERT_EQ(s0.status, 0);
  for (int it = 0; it < 300; ++it) {
    Section s = s0;
    switch (it % 4) {
      case 0:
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
        s.pts[rng() % (2 * s.nPts)] = it % 8 == 3 ? NAN : 1e300;
        break;
    }
    const int r1 = insert(s, alongEdge(s0, int(rng() % s0.nEdges), 0.5), alongEdge(s0, int(rng() % s0.nEdges), 0.3));
    EXPECT_TRUE(r1 >= 0 && r1 <= 8) << r1;
    const int r2 = erase(s, alongEdge(s0, int(rng() % s0.nEdges), 0.5));
    EXPECT_TRUE(r2 >= 0 && r2 <= 8) << r2;
    // The node edits and the rebuilding routines on the same corrupt buffers.
    const XY node = pointOf(s0, int(rng() % s0.nPts)), near = {node.x + 0.5, node.y - 0.1};
    std::vector<int> path{-int(rng() % 5000), int(rng() % 60), -3}, second{int(rng() % 60) - 2};
    std::vector<int> desc(kCap, 1), outPath(kCap), outSecond(kCap);
    int cap = kCap, nPath = 0, nSecond = 0, mode = 1 + it % 3, placement = it % 3, keep = it % 2;
    double radius = 0, fraction = 0.3;
    XY a = node, b = near, c = pointOf(s0, 1), d{c.x, c.y - 0.2};
    const int results[] = {
        KX_IG_R19(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, s.edges.data(), desc.data(), &s.nEdges, &a.x, &a.y,
                  &radius, outPath.data(), &nPath, &cap, outSecond.data(), &nSecond, &cap, &mode),
        slide(s, path, second, near),
        split(s, int(rng() % 60) - 2, {int(rng() % 60) - 2, int(rng() % 60)}, near),
        moveTwo(s, a, b, c, d),
        KX_IG_R32(s.adj.data(), s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, &placement, &keep, &fraction,
                  s.edges.data(), &s.nEdges, &cap),
    };
    for (int r : results) EXPECT_TRUE(r >= 0 && r <= 9) << r;
    std::vector<int> labels(kCap, 1), nodes(kCap), polys(3 * kCap), ints(kCap), outEdges(2 * kCap), w(3 * kCap);
    std::vector<double> labelPts(2 * kCap, 1), out(2 * kCap);
    int nLabels = it % 5, nNodes = 0, nPoly = 0, nOut = 0, nOutE = 0;
    double x = node.x + 0.3, tol = 0, spacing = 0;
    const int r3 = KX_IG_L36(labels.data(), s.pts.data(), labelPts.data(), &nLabels, s.edges.data(), &s.nEdges,
                             nodes.data(), &nNodes, &cap, polys.data(), &nPoly, &cap, w.data(), &cap, w.data(), &cap,
                             w.data(), &cap);
    EXPECT_TRUE(r3 >= -1 && r3 <= 5) << r3;
    const int r4 = KX_IG_H5(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &x, &tol,
                            &spacing, out.data(), ints.data(), &nOut, &cap, outEdges.data(), &nOutE, &cap);
    EXPECT_TRUE(r4 >= 0 && r4 <= 7) << r4;
  }
  int one = 1;
  double x = 0;
  EXPECT_EQ(KX_IG_R22(nullptr, &one, nullptr, &one, &x, &x, nullptr, &one), 1);
}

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
  for (int e = 0; e < s.nEdges; ++e) ++degree[std::abs(s.edges[2 * e])], ++degree[s.edges[2 * e + 1]];
  for (int c = 0; c < nCont; ++c) {
    const int f = contents[3 * c + 1], l = contents[3 * c + 2];
    ASSERT_LT(f, l);
    for (int i = f; i <= l; ++i) EXPECT_NE(nodes[i - 1], 0);
    for (int i = f + 1; i < l; ++i) EXPECT_EQ(degree[nodes[i - 1]], 2);
    if (c + 1 < nCont) {
      EXPECT_EQ(contents[3 * (c + 1) + 1], l + 2);
    }
  }
  ASSERT_EQ(KX_IG_L21(nodes.data(), &nNodes, edges.data(), &nE, &cap), 0);
  EXPECT_EQ(nE, s.nEdges);
  EXPECT_EQ(edgeSet(edges.data(), nE), edgeSet(s.edges.data(), s.nEdges));
  // Too little room, and bad entries.
  int small = 3;
  EXPECT_EQ(KX_IG_L21(nodes.data(), &nNodes, edges.data(), &nE, &small), 2);
  EXPECT_EQ(KX_IG_L22(s.pts.data(), s.edges.data(), &s.nEdges, nodes.data(), &nNodes, &small, work.data(), &cap,
                      contents.data(), &nCont, &cap),
            2);
  nodes[2] = -4;
  EXPECT_EQ(KX_IG_L21(nodes.data(), &nNodes, edges.data(), &nE, &cap), 1);
  s.edges[3] = 0;
  EXPECT_EQ(KX_IG_L22(s.pts.data(), s.edges.data(), &s.nEdges, nodes.data(), &nNodes, &cap, work.data(), &cap,
                      contents.data(), &nCont, &cap),
            1);
  s.edges[3] = 1 << 30;
  EXPECT_EQ(KX_IG_L22(s.pts.data(), s.edges.data(), &s.nEdges, nodes.data(), &nNodes, &cap, work.data(), &cap,
                      contents.data(), &nCont, &cap),
            1);
}

// A fragment inside a stratum changes no element: the faces it cuts off keep
// the element of the stratum even when they touch no column (here in the
// extrapolation, bounded only by the outer side, the ground, a contact and
// the fragment).
TEST(NativeGeologyEdit, FaceCutOffFromAColumnKeepsItsStratum) {
  const Section s0 = build(kSite, 10, 5);
  ASSERT_EQ(s0.status, 0);
  const auto before = elementMap(s0);
  for (bool marks : {true, false}) {
    Section s = s0;
    ASSERT_EQ(insert(s, {-8, 100}, {-6, 98}), 0);
    ASSERT_EQ(insert(s, {-4, 98}, {-3, 95}), 0);  // and a cut corner in the second stratum
    if (!marks)  // as after a round trip through a node list
      for (int e = 0; e < s.nEdges; ++e) s.edges[2 * e] = std::abs(s.edges[2 * e]);
    polygons(s);
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(elementsAt(s, {-9.5, 99.8}), std::vector<int>{1}) << marks;
    EXPECT_EQ(elementsAt(s, {-3.9, 97.8}), std::vector<int>{2}) << marks;
    EXPECT_EQ(elementMap(s), before) << marks;
  }
}

TEST(NativeGeologyEdit, RandomFragmentsChangeNoElement) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> u(0, 1);
  Section s = build(kSite, 10, 5);
  ASSERT_EQ(s.status, 0);
  const auto before = elementMap(s);
  int accepted = 0;
  for (int it = 0; it < 600 && accepted < 40; ++it) {
    Section t = s;
    auto end = [&]() { return alongEdge(s, int(rng() % s.nEdges), rng() % 3 ? 0.1 + 0.8 * u(rng) : rng() % 2); };
    if (insert(t, end(), end()) != 0 || check(t) != 0) continue;
    polygons(t);
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(elementMap(t), before) << "fragment " << accepted;
    s = t, ++accepted;
  }
  EXPECT_GT(accepted, 20);
}

// The left strip of kSite (stations 0 to 50): element 2 of the first hole
// pinches out at station 25 between the contacts 1/2 and 2/3 (y 98 and 95
// at station 0) and the contact 1/3 of the middle hole (y 95 at station 50).
int pinchOfLeftStrip(const Section& s) {
  for (int p = 0; p < s.nPts; ++p)
    if (pointOf(s, p).x == 25 && interior(s, p)) return p;
  return -1;
}

TEST(NativeGeologyEdit, AdmissiblePathRunsStraightThroughTheNodeAndSlidingStaysOnIt) {
  const Section s0 = build(kSite, 10, 5);
  ASSERT_EQ(s0.status, 0);
  const int c = pinchOfLeftStrip(s0);
  ASSERT_GE(c, 0);
  const XY at = pointOf(s0, c);
  for (int mode : {1, 2}) {
    std::vector<int> path, second;
    ASSERT_EQ(admissible(s0, at, mode, path, second), 0);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[1], c + 1);
    EXPECT_LT(path[0], 0);
    EXPECT_LT(path[2], 0);
    // The pair of neighbours with the widest angle at the node (brute force).
    const std::vector<int> nb = neighbours(s0)[c];
    double widest = 2;
    auto cosAt = [&](int a, int b) {
      const XY o = pointOf(s0, c), p = pointOf(s0, a), q = pointOf(s0, b);
      return ((p.x - o.x) * (q.x - o.x) + (p.y - o.y) * (q.y - o.y)) /
             (std::hypot(p.x - o.x, p.y - o.y) * std::hypot(q.x - o.x, q.y - o.y));
    };
    for (int a : nb)
      for (int b : nb)
        if (a != b) widest = std::min(widest, cosAt(a, b));
    EXPECT_NEAR(cosAt(-path[0] - 1, -path[2] - 1), widest, 1e-12);
    std::vector<int> expected{c + 1};
    std::vector<int> sorted = nb;
    std::sort(sorted.begin(), sorted.end());
    for (int n : sorted) expected.push_back(n + 1);
    EXPECT_EQ(second, expected);

    // Slide a third of the way towards the far end: the node lands there
    // and nothing else moves; the section still tiles.
    Section s = s0;
    const XY end = pointOf(s0, -path[2] - 1), target{at.x + (end.x - at.x) / 3, at.y + (end.y - at.y) / 3};
    ASSERT_EQ(slide(s, path, second, target), 0);
    EXPECT_DOUBLE_EQ(pointOf(s, c).x, target.x);
    EXPECT_DOUBLE_EQ(pointOf(s, c).y, target.y);
    for (int p = 0; p < s.nPts; ++p)
      if (p != c) {
        EXPECT_TRUE(pointOf(s, p).x == pointOf(s0, p).x && pointOf(s, p).y == pointOf(s0, p).y);
      }
    EXPECT_EQ(check(s), 0);
    polygons(s);
    std::mt19937 rng(4);
    expectTiling(s, rng);
    EXPECT_EQ(eulerFaces(s), eulerFaces(s0));

    struct Case {
      const char* what;
      XY target;
      std::vector<int> second;
      int code;
    } refusals[] = {
        {"target off the path", {at.x, at.y + 0.5}, second, 3},
        {"target on an end", end, second, 3},
        {"neighbours changed", target, {c + 1, 1}, 9},
        {"node number out of range", target, {s0.nPts + 1}, 1},
    };
    for (const Case& r : refusals) {
      Section t = s0;
      EXPECT_EQ(slide(t, path, r.second, r.target), r.code) << r.what;
      EXPECT_TRUE(sameBuffers(t, s0)) << r.what;
    }
  }
  // A contact of a column runs along its column, between its neighbours.
  std::vector<int> path, second;
  ASSERT_EQ(admissible(s0, {0, 98}, 1, path, second), 0);
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(pointOf(s0, -path[0] - 1).y, 100);
  EXPECT_EQ(pointOf(s0, path[1] - 1).y, 98);
  EXPECT_EQ(pointOf(s0, -path[2] - 1).y, 95);
  Section s = s0;
  ASSERT_EQ(slide(s, path, second, {0, 96.5}), 0);
  EXPECT_EQ(pointOf(s, path[1] - 1).y, 96.5);
  EXPECT_EQ(slide(s, path, second, {0, 94}), 3);  // beyond the next contact: off the path
  // No node there; a mode that does not exist.
  EXPECT_EQ(admissible(s0, {-3, 95.5}, 1, path, second), 3);
  EXPECT_EQ(admissible(s0, at, 3, path, second), 1);
}

TEST(NativeGeologyEdit, SplittingANodeKeepsTheFacesAndRefusesBadGroups) {
  const Section s0 = build(kSite, 10, 5);
  ASSERT_EQ(s0.status, 0);
  const int c = pinchOfLeftStrip(s0);
  ASSERT_GE(c, 0);
  // The pinch point's neighbours: two contacts of the first hole (station 0)
  // and one of the middle hole (station 50).
  const std::vector<int> around = ring(s0, c);
  ASSERT_EQ(around.size(), 3u);
  std::vector<int> left;
  for (int n : around)
    if (pointOf(s0, n).x == 0) left.push_back(n);
  ASSERT_EQ(left.size(), 2u);
  Section s = s0;
  ASSERT_EQ(split(s, c, left, {15, 96}), 0);
  EXPECT_EQ(s.nPts, s0.nPts + 1);
  EXPECT_EQ(s.nEdges, s0.nEdges + 1);
  EXPECT_EQ(check(s), 0);
  EXPECT_EQ(eulerFaces(s), eulerFaces(s0));
  const std::vector<int> now = neighbours(s)[s.nPts - 1];
  EXPECT_EQ(std::set<int>(now.begin(), now.end()), (std::set<int>{left[0], left[1], c}));
  polygons(s);
  std::mt19937 rng(5);
  expectTiling(s, rng);
  // The wedge of element 2 now ends at the new point.
  EXPECT_EQ(elementsAt(s, {10, 96.5}), std::vector<int>{2});
  EXPECT_EQ(elementsAt(s, {20, 96}), std::vector<int>{1});

  // A column point whose column segment would move; a group that is not
  // consecutive around the node; every neighbour; no neighbour; the new point
  // on an old one; and one that makes the moved edges cross.
  const int top = 0;  // the first hole's top: ground, column segment and pinch edges
  const std::vector<int> topRing = ring(s0, top);
  struct Case {
    const char* what;
    int node;
    std::vector<int> moving;
    XY at;
    int code;
  } refusals[] = {
      {"column segment", top, {topRing[0], topRing[1]}, {-1, 99}, 6},
      {"every neighbour", c, around, {20, 96}, 7},
      {"not a neighbour", c, {left[0], top == left[0] ? 1 : top}, {20, 96}, 7},
      {"on a point", c, left, pointOf(s0, around[0]), 7},
      {"crossing", c, left, {25, 99}, 5},
  };
  for (const Case& r : refusals) {
    Section t = s0;
    EXPECT_EQ(split(t, r.node, r.moving, r.at), r.code) << r.what;
    EXPECT_TRUE(sameBuffers(t, s0)) << r.what;
  }
  // A node with four neighbours: the two across from each other are no group.
  Section t = s0;
  ASSERT_EQ(insert(t, {-5, 100}, {-5, 98}), 0);
  const int splitPoint = t.nPts - 2;  // on the ground, now with three edges
  ASSERT_EQ(insert(t, {-5, 100}, {-8, 98}), 0);
  const std::vector<int> four = ring(t, splitPoint);
  ASSERT_EQ(four.size(), 4u);
  const Section t0 = t;
  EXPECT_EQ(split(t, splitPoint, {four[0], four[2]}, {-5, 99.5}), 7);
  EXPECT_TRUE(sameBuffers(t, t0));
}

TEST(NativeGeologyEdit, MovingTwoPointsReportsWhatMoved) {
  const Section s0 = build(kSite, 10, 5);
  ASSERT_EQ(s0.status, 0);
  const int c = pinchOfLeftStrip(s0);
  const XY at = pointOf(s0, c);
  // Picked near the points; the contact keeps its station.
  XY f1{at.x + 1e-7, at.y}, t1{at.x + 2, at.y - 0.2}, f2{0, 98 + 1e-7}, t2{3, 97};
  Section s = s0;
  ASSERT_EQ(moveTwo(s, f1, t1, f2, t2), 0);
  EXPECT_EQ(f1.x, at.x);
  EXPECT_EQ(f1.y, at.y);
  EXPECT_EQ(f2.y, 98);
  EXPECT_EQ(t2.x, 0);
  EXPECT_EQ(t2.y, 97);
  EXPECT_EQ(pointOf(s, c).x, at.x + 2);
  EXPECT_EQ(check(s), 0);
  polygons(s);
  std::mt19937 rng(6);
  expectTiling(s, rng);
  struct Case {
    const char* what;
    XY f1, t1, f2, t2;
    int code;
  } refusals[] = {
      {"one point twice", at, {26, 96}, at, {27, 96}, 7},
      {"nothing there", {26, 96}, {27, 96}, at, {24, 96}, 3},
      {"column order", {0, 98}, {0, 94}, at, {24, 96}, 4},
      {"crossing", at, {25, 99.5}, {50, 95}, {50, 94.5}, 5},
      {"onto another point", at, {0, 95}, {0, 98}, {0, 97}, 7},
  };
  for (Case r : refusals) {
    Section t = s0;
    const Case given = r;
    EXPECT_EQ(moveTwo(t, r.f1, r.t1, r.f2, r.t2), r.code) << r.what;
    EXPECT_TRUE(sameBuffers(t, s0)) << r.what;
    EXPECT_EQ(r.t1.x, given.t1.x) << r.what;  // the points are rewritten only on success
  }
}

// Each element stays between its contacts: just beside every column, at the
// middle of each interval, lies the interval's element.
void expectElementsBesideColumns(const Section& s) {
  const double stations[] = {0, 50, 100};
  for (size_t b = 0; b < kSite.size(); ++b) {
    double z = kSite[b].z;
    for (auto [e, t] : kSite[b].run) {
      for (double dx : {-0.01, 0.01})
        EXPECT_EQ(elementsAt(s, {stations[b] + dx, z - 0.5 * t}), std::vector<int>{e}) << "hole " << b << " element " << e;
      z -= t;
    }
  }
}

// Slides, splits and two-point moves of the inner nodes, one after another:
// the faces stay (Euler's count), the section tiles and every element stays
// between its contacts.
TEST(NativeGeologyEdit, NodeEditsKeepEveryElementBetweenItsContacts) {
  Section s = build(kSite, 10, 5);
  ASSERT_EQ(s.status, 0);
  const int faces = eulerFaces(s);
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> u(0, 1);
  int accepted = 0;
  for (int it = 0; it < 300; ++it) {
    std::vector<int> free;
    for (int p = 0; p < s.nPts; ++p)
      if (!neighbours(s)[p].empty() && interior(s, p) && !onColumn(s, p)) free.push_back(p);
    ASSERT_FALSE(free.empty());
    const int p = free[rng() % free.size()];
    const XY o = pointOf(s, p);
    Section t = s;
    int r = 0;
    switch (it % 3) {
      case 0: {
        std::vector<int> path, second;
        if (admissible(s, o, 2, path, second) != 0) continue;
        const XY end = pointOf(s, std::abs(path[rng() % 2 ? 0 : path.size() - 1]) - 1);
        const double w = 0.9 * u(rng);
        r = slide(t, path, second, {o.x + w * (end.x - o.x), o.y + w * (end.y - o.y)});
        break;
      }
      case 1: {
        const std::vector<int> around = ring(s, p);
        if (around.size() < 3) continue;
        const size_t first = rng() % around.size();
        std::vector<int> moving{around[first], around[(first + 1) % around.size()]};
        const XY m{0.5 * (pointOf(s, moving[0]).x + pointOf(s, moving[1]).x),
                   0.5 * (pointOf(s, moving[0]).y + pointOf(s, moving[1]).y)};
        const double w = 0.1 + 0.3 * u(rng);
        r = split(t, p, moving, {o.x + w * (m.x - o.x), o.y + w * (m.y - o.y)});
        break;
      }
      default: {
        const int q = free[rng() % free.size()];
        XY f1 = o, t1{o.x + 4 * (u(rng) - 0.5), o.y + 2 * (u(rng) - 0.5)}, f2 = pointOf(s, q),
           t2{f2.x + 4 * (u(rng) - 0.5), f2.y + 2 * (u(rng) - 0.5)};
        if (q == p) continue;
        r = moveTwo(t, f1, t1, f2, t2);
      }
    }
    ASSERT_TRUE(r == 0 || r == 4 || r == 5 || r == 6 || r == 7) << r;
    if (r != 0) {
      EXPECT_TRUE(sameBuffers(t, s));
      continue;
    }
    ASSERT_EQ(check(t), 0);
    polygons(t);
    ASSERT_EQ(t.status, 0);
    SCOPED_TRACE(it);
    EXPECT_EQ(eulerFaces(t), faces);
    expectTiling(t, rng);
    expectElementsBesideColumns(t);
    s = t, ++accepted;
  }
  EXPECT_GT(accepted, 60);
}

// The path oriented by a drag: the neighbour most along the drag ahead, the
// one most opposite to it behind; the caller may insist on the node.
TEST(NativeGeologyEdit, OrientedPathFollowsTheDragDirection) {
  Section s = build(kSite, 10, 5);
  ASSERT_EQ(s.status, 0);
  const int c = pinchOfLeftStrip(s);
  ASSERT_GE(c, 0);
  const XY at = pointOf(s, c);
  auto oriented = [&](XY towards, int& v, std::vector<int>& list) {
    list.assign(kCap, 0);
    int n = 0, cap = kCap;
    XY from = at;
    const int r = KX_IG_R15(s.pts.data(), &s.nPts, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &from.x, &from.y,
                            &towards.x, &towards.y, list.data(), &n, &cap, &v);
    list.resize(r == 0 ? n : 0);
    return r;
  };
  struct Case {
    XY towards;
    XY ahead;
  } cases[] = {{{40, 95.5}, {50, 95}}, {{10, 98}, {0, 98}}, {{10, 95}, {0, 95}}};
  for (const Case& k : cases) {
    int v = 0;
    std::vector<int> list;
    ASSERT_EQ(oriented(k.towards, v, list), 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(v, c + 1);
    EXPECT_EQ(list[1], c + 1);
    const XY ahead = pointOf(s, -list[2] - 1), behind = pointOf(s, -list[0] - 1);
    EXPECT_EQ(ahead.x, k.ahead.x);
    EXPECT_EQ(ahead.y, k.ahead.y);
    // Behind: the most opposite to the one ahead.
    const double dot = (ahead.x - at.x) * (behind.x - at.x) + (ahead.y - at.y) * (behind.y - at.y);
    const std::vector<int> around = neighbours(s)[c];
    for (int n : around) {
      const XY q = pointOf(s, n);
      if (n == -list[2] - 1) continue;
      EXPECT_LE(dot / std::hypot(behind.x - at.x, behind.y - at.y),
                ((ahead.x - at.x) * (q.x - at.x) + (ahead.y - at.y) * (q.y - at.y)) / std::hypot(q.x - at.x, q.y - at.y) +
                    1e-12);
    }
  }
  int v = c + 2;  // another node expected
  std::vector<int> list;
  EXPECT_EQ(oriented({40, 95.5}, v, list), 3);
  EXPECT_EQ(v, c + 2);
}

}  // namespace
