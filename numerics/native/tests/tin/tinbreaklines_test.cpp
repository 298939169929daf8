// Edge flips, break lines and boundaries on an existing triangulation, checked
// by geometric identities: the empty-circle property (long double
// determinants), Euler's count, symmetric links, plan areas by the shoelace
// formula, break lines present as chains of edges along them, heights along
// the lines; and a mutation run over the inputs (no crash, a clear status,
// nothing changed on failure).
#include <gtest/gtest.h>
#include <native/NativeTinBreaklines.h>

#include "TinTestUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

using kxtin::Tin;

// Every scalar goes to the native calls by address, so these need to be named variables. Together
// they describe the point layout: three doubles per point, with x, y and z in the one-based
// columns 1, 2 and 3.
int V3 = 3, I1 = 1, I2 = 2, I3 = 3;

// A grid with every point moved a little (deterministically): the lower-left diagonals
// are then far from Delaunay in places.
Tin jittered(int n, std::uint64_t seed) {
  // The heights are fixed here, before the points move, so a moved point keeps the z of its old
  // place and the surface is no longer exactly x + 2y.
  Tin t = kxtin::grid(n, n, 0, 0, 1, 1, [](double x, double y) { return x + 2 * y; });
  kxtin::Lcg r(seed);
  for (int i = 0; i < t.np; ++i) {
    // A row holds n + 1 points, so the quotient is the row and the remainder the column. With n =
    // 7, i = 10 is column 2 of row 1.
    const int gi = i % (n + 1), gj = i / (n + 1);
    // Border points stay put, so the outline remains the n by n square and its area and border are
    // known in advance.
    if (gi == 0 || gj == 0 || gi == n || gj == n) continue;
    // The shift is at most 0.35 of a cell in either direction: (0 - 500) * 0.0007 = -0.35.
    t.pts[3 * i] += (r.below(1000) - 500) * 0.0007;
    t.pts[3 * i + 1] += (r.below(1000) - 500) * 0.0007;
  }
  return t;
}

// Results of one flip call. The status starts at -1, which differs from success (0), so a call
// that never wrote it cannot pass for a good one.
struct Flip {
  int status = -1, flipped = 0, checked = 0, logCount = 0, kept = 0, steps = 0;
  double before = 0, after = 0;
  std::vector<int> log;
};

// Flips edges of t in place. Mode 0 runs over the mesh until it is Delaunay, and mode 1 flips the
// one edge shared by triangles tri and nb. cons holds pairs of point numbers that must stay edges,
// seeds holds triangle numbers, and all of these are one-based. The vectors are copies, so the
// call works on its own arrays.
Flip flp2(Tin& t, int mode, std::vector<int> cons = {}, std::vector<int> seeds = {}, int tri = 0, int nb = 0,
          int logCap = 1000, double minArea = 0) {
  Flip f;
  // A log entry is a pair of end points. One pair more than logCap is allotted and zeroed, so a
  // write beyond the stated capacity shows up as a nonzero value.
  f.log.assign(2 * logCap + 2, 0);
  int cc = static_cast<int>(cons.size() / 2), sc = static_cast<int>(seeds.size()), maxSteps = 0, w = 0;
  f.status = KX_JJ_FLP2(t.pts.data(), &minArea, &f.before, &f.after, &V3, &I1, &I2, &I3, &t.np, t.tris.data(),
                        t.links.data(), &t.nt, cons.data(), &cc, seeds.data(), &sc, &mode, &tri, &nb, &maxSteps,
                        &f.flipped, &f.checked, f.log.data(), &logCap, &f.logCount, &f.kept, &f.steps, &w);
  return f;
}

TEST(TinFlip, LawsonFlipsReachDelaunayAndKeepTheMeshValid) {
  Tin t = jittered(7, 11);
  // Without a bad edge at the start, every check below would pass on a call that does nothing.
  ASSERT_GT(kxtin::nonDelaunayEdges(t.pts, t.tris, t.links, t.nt), 0);
  const double area = kxtin::planArea(t.pts, t.tris, t.nt);
  const Flip f = flp2(t, 0);
  ASSERT_EQ(f.status, 0);
  EXPECT_GT(f.flipped, 0);
  // This equality holds only while the flips fit into the default log of 1000 pairs; beyond that
  // the log is cut and the count stays behind.
  EXPECT_EQ(f.logCount, f.flipped);
  EXPECT_EQ(kxtin::nonDelaunayEdges(t.pts, t.tris, t.links, t.nt), 0);
  EXPECT_TRUE(kxtin::linksConsistent(t.tris, t.links, t.nt));
  EXPECT_TRUE(kxtin::allCounterClockwise(t.pts, t.tris, t.nt));
  // Points minus edges plus triangles is 1 for a mesh without holes. The 7 by 7 grid has 64 - 161
  // + 98 = 1, and a flip swaps one edge for another, so the count must not move.
  EXPECT_EQ(kxtin::eulerCharacteristic(t.tris, t.links, t.nt), 1);
  EXPECT_NEAR(kxtin::planArea(t.pts, t.tris, t.nt), area, 1e-9);
  EXPECT_GE(f.after, f.before) << "Delaunay maximises the smallest angle";
  // Each logged diagonal is an edge now (unless flipped again later: check the last).
  const int a = f.log[2 * (f.logCount - 1)], b = f.log[2 * (f.logCount - 1) + 1];
  bool found = false;
  // An inner edge runs a to b in one of its triangles and b to a in the other, so searching for
  // one direction is enough.
  for (int s = 0; s < t.nt; ++s)
    for (int k = 0; k < 3; ++k)
      if (t.tris[3 * s + k] == a && t.tris[3 * s + (k + 1) % 3] == b) found = true;
  EXPECT_TRUE(found);
  // A second run has nothing to do.
  const Flip again = flp2(t, 0);
  // Flipping on would mean that the stopping test and the flip test disagree, for instance on four
  // points of one circle.
  EXPECT_EQ(again.flipped, 0);
}

TEST(TinFlip, ConstraintsStayAndSingleFlipsRoundTrip) {
  Tin t = jittered(5, 3);
  // Find a non-Delaunay edge and hold it.
  std::vector<int> cons;
  // Both loops also stop on a filled cons, so the first bad edge found is the one that is held.
  for (int s = 0; s < t.nt && cons.empty(); ++s)
    for (int k = 0; k < 3 && cons.empty(); ++k) {
      // Link k of a triangle belongs to the edge from corner k to corner k + 1. It holds the
      // one-based number of the neighbour, or 0 on the border, hence the o - 1 in the index below.
      const int o = t.links[3 * s + k];
      if (o == 0) continue;
      const int a = t.tris[3 * s + k], b = t.tris[3 * s + (k + 1) % 3], c = t.tris[3 * s + (k + 2) % 3];
      int d = 0;
      // The neighbour shares a and b, so its remaining corner is the point opposite the edge.
      for (int m = 0; m < 3; ++m)
        if (t.tris[3 * (o - 1) + m] != a && t.tris[3 * (o - 1) + m] != b) d = t.tris[3 * (o - 1) + m];
      // The edge is not Delaunay when d lies inside the circle through a, b and c. That is what
      // makes it a fair test: mode 0 would flip it if it were free.
      if (kxtin::strictlyInCircle(t.x(a), t.y(a), t.x(b), t.y(b), t.x(c), t.y(c), t.x(d), t.y(d))) cons = {a, b};
    }
  ASSERT_FALSE(cons.empty());
  // The flips work in place, so they get a copy.
  Tin held = t;
  const Flip f = flp2(held, 0, cons);
  ASSERT_EQ(f.status, 0);
  EXPECT_EQ(f.kept, 1);
  // The helper looks edges up with the smaller point number first, whichever way the triangle ran.
  const std::set<std::pair<int, int>> keep{{std::min(cons[0], cons[1]), std::max(cons[0], cons[1])}};
  EXPECT_EQ(kxtin::nonDelaunayEdges(held.pts, held.tris, held.links, held.nt, keep), 0);
  EXPECT_EQ(kxtin::nonDelaunayEdges(held.pts, held.tris, held.links, held.nt), 2) << "seen from both sides";

  // One forced flip and back: the same set of triangles.
  Tin g = kxtin::grid(2, 2, 0, 0, 1, 1, [](double, double) { return 0.0; });
  const Tin orig = g;
  // The first cell has corners 1, 2, 4 and 5 with the diagonal 1-5, and the flip turns it into
  // 2-4.
  ASSERT_EQ(flp2(g, 1, {}, {}, 1, 2).status, 0) << "triangles 1 and 2 share the diagonal of the first cell";
  EXPECT_TRUE(kxtin::linksConsistent(g.tris, g.links, g.nt));
  EXPECT_NE(g.tris, orig.tris);
  ASSERT_EQ(flp2(g, 1, {}, {}, 1, 2).status, 0);
  // Flipping back may leave the two triangles in each other's slots or starting at another corner.
  // Comparing sets of corner sets ignores both.
  auto canon = [](const Tin& x) {
    std::set<std::set<int>> s;
    for (int k = 0; k < x.nt; ++k) s.insert({x.tris[3 * k], x.tris[3 * k + 1], x.tris[3 * k + 2]});
    return s;
  };
  EXPECT_EQ(canon(g), canon(orig));
  // The 2 by 2 grid has 8 triangles. Number 8 exists but does not touch triangle 1, which gives
  // status 4, while number 9 below does not exist and gives status 2.
  EXPECT_EQ(flp2(g, 1, {}, {}, 1, 8).status, 4) << "not adjacent";
  // After two flips the diagonal is 1-5 again, so this constraint names exactly the edge to be
  // flipped.
  EXPECT_EQ(flp2(g, 1, {1, 5}, {}, 1, 2).status, 4) << "a constraint";
  EXPECT_EQ(flp2(g, 1, {}, {}, 1, 9).status, 2);
  // A fan of two triangles over a concave quadrilateral does not flip.
  Tin concave;
  // Point 3 at (0.5, 0.5) lies on the near side of the line from point 2 to point 4, where x + y =
  // 2. The quadrilateral is therefore reflex there, and the new diagonal 2-4 would run outside it.
  concave.pts = {0, 0, 0, 2, 0, 0, 0.5, 0.5, 0, 0, 2, 0};
  concave.np = 4;
  concave.tris = {1, 2, 3, 1, 3, 4};
  concave.nt = 2;
  concave.links = kxtin::linksOf(concave.tris);
  EXPECT_EQ(flp2(concave, 1, {}, {}, 1, 2).status, 4);
  // The log is cut at its capacity.
  Tin j = jittered(7, 11);
  // A full log is no failure: flipping goes on to the end, so flipped exceeds logCount.
  const Flip cut = flp2(j, 0, {}, {}, 0, 0, 2);
  ASSERT_EQ(cut.status, 0);
  EXPECT_EQ(cut.logCount, 2);
  EXPECT_GT(cut.flipped, 2);
  // Two pairs fill entries 0 to 3, so entry 4 is the first one past the capacity.
  EXPECT_EQ(cut.log[4], 0);
}

// A buffer with room to grow.
struct Grown {
  std::vector<double> pts;
  std::vector<int> tris, links, edges, chain;
  int np = 0, nt = 0, pcap = 0, tcap = 0, ecap = 0, ec = 0, ccap = 0, cc = 0;
  // Capacities count items, not array entries. An added point makes two more triangles inside the
  // mesh or one on its border, so three per extra point leaves slack. The default of 200 gives
  // room for 600 more triangles, 800 constraint edges and 1700 chain entries.
  explicit Grown(const Tin& t, int extra = 200) {
    pcap = t.np + extra, tcap = t.nt + 3 * extra, ecap = 4 * extra, ccap = 8 * extra + 100;
    // The tail is zeroed, which lets the failure tests compare whole buffers, including the part
    // not in use.
    pts = t.pts, pts.resize(3 * pcap, 0.0);
    tris = t.tris, tris.resize(3 * tcap, 0);
    links = t.links, links.resize(3 * tcap, 0);
    edges.assign(2 * ecap, 0), chain.assign(ccap, 0);
    np = t.np, nt = t.nt;
  }
  // T and L cut the buffers to the nt triangles in use. The mesh helpers would otherwise be handed
  // the zeroed tail as well.
  std::vector<int> T() const { return {tris.begin(), tris.begin() + 3 * nt}; }
  std::vector<int> L() const { return {links.begin(), links.begin() + 3 * nt}; }
  // The constraint edges with the smaller number first and without repeats, as the Delaunay helper
  // and the length sum need them.
  std::set<std::pair<int, int>> constraintSet() const {
    std::set<std::pair<int, int>> s;
    for (int k = 0; k < ec; ++k) s.insert({std::min(edges[2 * k], edges[2 * k + 1]), std::max(edges[2 * k], edges[2 * k + 1])});
    return s;
  }
  double X(int n) const { return pts[3 * (n - 1)]; }
  double Y(int n) const { return pts[3 * (n - 1) + 1]; }
  double Z(int n) const { return pts[3 * (n - 1) + 2]; }
  // Looks for the edge in the direction a to b only. A border edge has just one triangle and so
  // one direction, which means a caller who doesn't know the direction has to ask both ways.
  bool isEdge(int a, int b) const {
    for (int s = 0; s < nt; ++s)
      for (int k = 0; k < 3; ++k)
        if (tris[3 * s + k] == a && tris[3 * s + (k + 1) % 3] == b) return true;
    return false;
  }
};

// Builds the point list the calls read: runs of x, y, z records, each ended by a record of marker
// values. Used as a boundary, a run ended by line() closes into a ring, and one ended by open()
// stays an open cut.
struct Lines {
  std::vector<double> buf;
  void line(std::initializer_list<double> xyz) {
    buf.insert(buf.end(), xyz);
    buf.insert(buf.end(), {-999998, -999998, -999998});
  }
  void open(std::initializer_list<double> xyz) {
    buf.insert(buf.end(), xyz);
    buf.insert(buf.end(), {-999999, -999999, -999999});
  }
  // The end markers are counted too, so the results per record have entries for them: a line of
  // three points fills indices 0 to 2 and its marker index 3.
  int count() const { return static_cast<int>(buf.size() / 3); }
};

struct Br10 {
  int status = -1, added = 0, crossings = 0, outside = 0, flipped = 0, steps = 0;
  std::vector<signed char> flags;
  std::vector<int> numbers;
};

// Forces the lines into g as edges and updates the mesh, the constraint list and the border chain
// in place. The edges already in g go in as constraints, so calls can follow one another. liz is
// the column of the line heights, and 0 means that the lines have none.
Br10 br10(Grown& g, Lines ls, int zMode = 0, int liz = 3, double tol = 1e-9) {
  Br10 r;
  int n = ls.count(), maxSteps = 0, w = 0;
  // The fillers 9 and -1 are values the tests never expect, so an entry left unwritten is noticed.
  // One entry is spare.
  r.flags.assign(n + 1, 9), r.numbers.assign(n + 1, -1);
  r.status = KX_JJ_BR10(g.pts.data(), &V3, &I1, &I2, &I3, &g.np, &g.pcap, g.tris.data(), g.links.data(), &g.nt, &g.tcap,
                        g.edges.data(), &g.ec, &g.ecap, ls.buf.data(), &V3, &I1, &I2, &liz, &n, &zMode,
                        r.flags.data(), &r.added, &r.crossings, &r.outside, &r.flipped, r.numbers.data(),
                        g.chain.data(), &g.cc, &g.ccap, &maxSteps, &tol, &r.steps, &w, &w);
  return r;
}

// Checks that the constraint edges cover the segment p -> q: each lies on it, and their
// lengths add up to its length.
double coveredLength(const Grown& g, double px, double py, double qx, double qy) {
  double len = 0;
  const double L = std::hypot(qx - px, qy - py);
  // The set counts an edge once even if it is listed twice; a repeat would make the sum too long.
  for (const auto& [a, b] : g.constraintSet()) {
    // The cross product divided by the length of the base is the distance from the line. The
    // projections below give the place along it, 0 at p and 1 at q.
    const double da = std::fabs(kxtin::orient(px, py, qx, qy, g.X(a), g.Y(a))) / L;
    const double db = std::fabs(kxtin::orient(px, py, qx, qy, g.X(b), g.Y(b))) / L;
    const double ta = ((g.X(a) - px) * (qx - px) + (g.Y(a) - py) * (qy - py)) / (L * L);
    const double tb = ((g.X(b) - px) * (qx - px) + (g.Y(b) - py) * (qy - py)) / (L * L);
    // Both ends have to lie on the segment. An edge that only crosses it or sticks out past an end
    // adds nothing, so a gap shows as a shortfall in length.
    if (da < 1e-9 && db < 1e-9 && ta > -1e-9 && ta < 1 + 1e-9 && tb > -1e-9 && tb < 1 + 1e-9)
      len += std::hypot(g.X(a) - g.X(b), g.Y(a) - g.Y(b));
  }
  return len;
}

// The conditions every finished mesh must meet. Euler's count is 1 for a mesh in one piece without
// holes, and each hole lowers it by one. Constraint edges are exempt from the circle test, since a
// forced edge may break it.
void expectValid(const Grown& g, int euler = 1) {
  EXPECT_TRUE(kxtin::linksConsistent(g.T(), g.L(), g.nt));
  EXPECT_TRUE(kxtin::allCounterClockwise(g.pts, g.T(), g.nt));
  EXPECT_EQ(kxtin::eulerCharacteristic(g.T(), g.L(), g.nt), euler);
  EXPECT_EQ(kxtin::nonDelaunayEdges(g.pts, g.T(), g.L(), g.nt, g.constraintSet()), 0) << "constrained Delaunay";
}

TEST(TinBreakline, LineBecomesAChainOfEdgesWithItsHeights) {
  const Tin t = kxtin::grid(5, 5, 0, 0, 1, 1, [](double x, double y) { return x + y; });
  Grown g(t);
  Lines ls;
  // The middle point is the end of one segment and the start of the next, and no point falls on a
  // grid point, so all three must be added.
  ls.line({0.3, 0.2, 100, 3.7, 3.1, 120, 4.6, 0.4, 90});
  const Br10 r = br10(g, ls);
  ASSERT_EQ(r.status, 0);
  expectValid(g);
  EXPECT_NEAR(kxtin::planArea(g.pts, g.T(), g.nt), 25.0, 1e-9);
  EXPECT_EQ(r.outside, 0);
  EXPECT_EQ(r.added, 3 + r.crossings);
  // The first segment alone crosses the grid lines x = 1, 2, 3 and y = 1, 2, 3, before any
  // diagonals and the second segment.
  EXPECT_GT(r.crossings, 6);
  EXPECT_EQ(g.np, t.np + r.added);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r.flags[k], 0);
  // Flag 0 is a point newly added, and 3 is the end marker of the line.
  EXPECT_EQ(r.flags[3], 3);
  EXPECT_NEAR(coveredLength(g, 0.3, 0.2, 3.7, 3.1), std::hypot(3.4, 2.9), 1e-9);
  EXPECT_NEAR(coveredLength(g, 3.7, 3.1, 4.6, 0.4), std::hypot(0.9, 2.7), 1e-9);
  // Heights along the first segment run linearly from 100 to 120.
  for (int n = t.np + 1; n <= g.np; ++n) {
    // The projection on the first segment, as a fraction of its length. A point halfway, at f =
    // 0.5, must have height 110.
    const double f = ((g.X(n) - 0.3) * 3.4 + (g.Y(n) - 0.2) * 2.9) / (3.4 * 3.4 + 2.9 * 2.9);
    // This picks out the points of the first segment; those of the second run from 120 down to 90
    // and would fail the formula.
    if (std::fabs(kxtin::orient(0.3, 0.2, 3.7, 3.1, g.X(n), g.Y(n))) < 1e-9 && f >= 0 && f <= 1) {
      EXPECT_NEAR(g.Z(n), 100 + 20 * f, 1e-9);
    }
  }
  EXPECT_EQ(g.Z(r.numbers[1]), 120);
  // The border chain is one ring around the square: 20 border edges.
  EXPECT_EQ(g.cc, 21);
  EXPECT_EQ(g.chain[0], g.chain[20]);
}

TEST(TinBreakline, DrapedLinesLeaveAPlaneAlone) {
  const Tin t = kxtin::grid(4, 4, 0, 0, 1, 1, [](double x, double y) { return 3 + 0.5 * x - y; });
  for (int mode : {0, 1}) {
    Grown g(t);
    Lines ls;
    ls.line({0.5, 0.5, 999, 3.5, 2.5, 999});
    // Two ways of draping: mode 0 without a height column, and mode 1 with one whose values are
    // ignored. Had the 999 been used in either, the check below would be off by far.
    const Br10 r = br10(g, ls, mode, mode == 0 ? 0 : 3);
    ASSERT_EQ(r.status, 0);
    expectValid(g);
    for (int n = 1; n <= g.np; ++n) EXPECT_NEAR(g.Z(n), 3 + 0.5 * g.X(n) - g.Y(n), 1e-12) << n;
  }
}

TEST(TinBreakline, ExistingPointsTakeTheLineHeightOnlyWhenAsked) {
  const Tin t = kxtin::grid(4, 4, 0, 0, 1, 1, [](double, double) { return 1.0; });
  for (int mode : {0, 2}) {
    Grown g(t);
    Lines ls;
    // Five points to a row put (2, 2) at 2 * 5 + 2 + 1 = 13.
    ls.line({0.5, 0.5, 7, 2, 2, 9, 3.5, 2.5, 7});  // the middle point is grid point 13
    const Br10 r = br10(g, ls, mode);
    ASSERT_EQ(r.status, 0);
    // Flag 1 means that the line's point fell on an existing one, whose number is returned in
    // place of a new one.
    EXPECT_EQ(r.flags[1], 1);
    EXPECT_EQ(r.numbers[1], 13);
    EXPECT_EQ(g.Z(13), mode == 2 ? 9.0 : 1.0);
    expectValid(g);
  }
}

TEST(TinBreakline, CrossingLinesShareAPointAndOutsidePointsAreLeftOut) {
  const Tin t = kxtin::grid(4, 4, 0, 0, 1, 1, [](double, double) { return 0.0; });
  Grown g(t);
  Lines ls;
  ls.line({0.2, 0.3, 0, 3.9, 3.4, 0});
  ls.line({0.1, 3.5, 0, 3.8, 0.7, 0});
  // The middle point (6, 6) lies outside the 4 by 4 square. Two records and a marker for each
  // earlier line put it at index 7.
  ls.line({2.5, 2.5, 0, 6, 6, 0, 2.5, 3.5, 0});
  const Br10 r = br10(g, ls);
  ASSERT_EQ(r.status, 0);
  expectValid(g);
  EXPECT_EQ(r.outside, 1);
  EXPECT_EQ(r.flags[7], 2);
  // A point left out has no mesh point, and number 0 says so, as numbers start at 1.
  EXPECT_EQ(r.numbers[7], 0);
  EXPECT_NEAR(coveredLength(g, 0.2, 0.3, 3.9, 3.4), std::hypot(3.7, 3.1), 1e-9);
  EXPECT_NEAR(coveredLength(g, 0.1, 3.5, 3.8, 0.7), std::hypot(3.7, 2.8), 1e-9);
  // The two first lines cross at one point of the mesh lying on both.
  int shared = 0;
  for (int n = t.np + 1; n <= g.np; ++n)
    if (std::fabs(kxtin::orient(0.2, 0.3, 3.9, 3.4, g.X(n), g.Y(n))) < 1e-9 &&
        std::fabs(kxtin::orient(0.1, 3.5, 3.8, 0.7, g.X(n), g.Y(n))) < 1e-9)
      ++shared;
  // Two points here would mean that the second line did not meet the edges of the first but laid
  // its own point beside them.
  EXPECT_EQ(shared, 1);
  // A second call keeps the constraints handed in.
  const int before = g.ec;
  Lines more;
  more.line({0.5, 3.9, 0, 3.5, 3.9, 0});
  ASSERT_EQ(br10(g, more).status, 0);
  EXPECT_GT(g.ec, before);
  // The new line must not flip away or break up the earlier one.
  EXPECT_NEAR(coveredLength(g, 0.2, 0.3, 3.9, 3.4), std::hypot(3.7, 3.1), 1e-9);
}

TEST(TinBreakline, RandomLinesOnAJitteredMesh) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Tin t = jittered(10, seed);
    ASSERT_EQ(flp2(t, 0).status, 0);
    // Six long lines cross many edges of a 10 by 10 mesh and one another, so more room is given
    // than usual.
    Grown g(t, 600);
    kxtin::Lcg r(seed * 31);
    Lines ls;
    std::vector<std::array<double, 4>> segs;
    for (int k = 0; k < 6; ++k) {
      // Coordinates run from 0.05 to 9.949, inside the square of side 10, so no end point is left
      // out and each segment must be covered in full.
      const double ax = 0.05 + r.below(9900) * 0.001, ay = 0.05 + r.below(9900) * 0.001;
      const double bx = 0.05 + r.below(9900) * 0.001, by = 0.05 + r.below(9900) * 0.001;
      ls.line({ax, ay, 1.0 * k, bx, by, 2.0 * k});
      segs.push_back({ax, ay, bx, by});
    }
    const Br10 res = br10(g, ls);
    ASSERT_EQ(res.status, 0);
    expectValid(g);
    EXPECT_NEAR(kxtin::planArea(g.pts, g.T(), g.nt), 100.0, 1e-9);
    for (const auto& sg : segs)
      EXPECT_NEAR(coveredLength(g, sg[0], sg[1], sg[2], sg[3]), std::hypot(sg[2] - sg[0], sg[3] - sg[1]), 1e-7);
  }
}

TEST(TinBreakline, CapacityAndBadInputChangeNothing) {
  const Tin t = kxtin::grid(3, 3, 0, 0, 1, 1, [](double, double) { return 0.0; });
  Lines ls;
  ls.line({0.2, 0.3, 0, 2.9, 2.4, 0});
  Grown g(t, 2);  // room for two more points only
  const Grown copy = g;
  // The two end points alone use up the room, and the first crossing no longer fits.
  EXPECT_EQ(br10(g, ls).status, 3);
  EXPECT_EQ(g.pts, copy.pts);
  EXPECT_EQ(g.tris, copy.tris);
  EXPECT_EQ(g.np, copy.np);
  EXPECT_EQ(g.nt, copy.nt);
  Grown h(t);
  h.links[0] = 5;
  EXPECT_EQ(br10(h, ls).status, 1) << "links that do not match";
  Grown cw(t);
  std::swap(cw.tris[1], cw.tris[2]);
  // The links are rebuilt after the swap so that the winding is the only thing wrong; otherwise
  // the link check could give the same status.
  cw.links = kxtin::linksOf(std::vector<int>(cw.tris.begin(), cw.tris.begin() + 3 * cw.nt));
  // Only the triangles in use were linked, so the array is brought back to its full capacity.
  cw.links.resize(3 * cw.tcap, 0);
  EXPECT_EQ(br10(cw, ls).status, 1) << "a clockwise triangle";
  Lines nan;
  nan.line({0.2, NAN, 0, 1, 1, 0});
  Grown k(t);
  EXPECT_EQ(br10(k, nan).status, 1);
  Grown e(t);
  // Point 99 would fit the buffer of 216 points, but the mesh has only 16. The limit is the count
  // in use, not the capacity.
  e.ec = 1, e.edges[0] = 1, e.edges[1] = 99;
  EXPECT_EQ(br10(e, ls).status, 2);
}

// Unlike the flags of the break line results, pointFlags has an entry per mesh point, while
// numbers still goes by line record.
struct Br01 {
  int status = -1, added = 0, crossings = 0, removed = 0, steps = 0;
  std::vector<signed char> pointFlags;
  std::vector<int> numbers;
};

// Mode 0 keeps what lies inside the ring, and mode 1 cuts it out.
Br01 br01(Grown& g, Lines ls, int mode = 0) {
  Br01 r;
  int n = ls.count(), maxSteps = 0, w = 0;
  double tol = 1e-9;
  r.pointFlags.assign(g.pcap, 9), r.numbers.assign(n + 1, -1);
  r.status = KX_JJ_BR01(g.pts.data(), &V3, &I1, &I2, &I3, &g.np, &g.pcap, g.tris.data(), g.links.data(), &g.nt, &g.tcap,
                        g.edges.data(), &g.ec, &g.ecap, ls.buf.data(), &V3, &I1, &I2, &I3, &n, &mode,
                        r.pointFlags.data(), &r.added, &r.crossings, &r.removed, r.numbers.data(), g.chain.data(),
                        &g.cc, &g.ccap, &maxSteps, &tol, &r.steps, &w, &w);
  return r;
}

// The index wraps from the last point to the first, so the ring is given without repeating its
// start. The result is positive for a counterclockwise ring.
double shoelace(const std::vector<double>& xy) {
  double s = 0;
  const size_t n = xy.size() / 2;
  for (size_t i = 0; i < n; ++i) s += xy[2 * i] * xy[2 * ((i + 1) % n) + 1] - xy[2 * ((i + 1) % n)] * xy[2 * i + 1];
  return 0.5 * s;
}

TEST(TinBoundary, ClipKeepsTheRegionOfTheRing) {
  const Tin t = kxtin::grid(6, 6, 0, 0, 1, 1, [](double x, double y) { return x * y; });
  // The ring is concave at (2.9, 3.2), so clipping to its hull would give too large an area. Its
  // own area is 28.58 / 2 = 14.29.
  const std::vector<double> ring{0.7, 0.4, 5.2, 1.1, 4.6, 5.3, 2.9, 3.2, 0.9, 4.8};
  Lines ls;
  ls.line({0.7, 0.4, 0, 5.2, 1.1, 0, 4.6, 5.3, 0, 2.9, 3.2, 0, 0.9, 4.8, 0});
  Grown g(t);
  const Br01 r = br01(g, ls);
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(kxtin::planArea(g.pts, g.T(), g.nt), shoelace(ring), 1e-9);
  expectValid(g);
  // Every kept point lies on the surface it was draped on (z = x y at the grid points, and
  // on the old triangles' planes for the new ones: check the grid ones).
  for (int n = 1; n <= t.np; ++n)
    if (!r.pointFlags[n - 1]) {
      EXPECT_DOUBLE_EQ(g.Z(n), g.X(n) * g.Y(n));
    }
  int unused = 0;
  for (int n = 1; n <= g.np; ++n) unused += r.pointFlags[n - 1];
  EXPECT_GT(unused, 5);
  EXPECT_GT(r.removed, 0);
  // The border ring runs through the ring's points.
  std::set<int> border(g.chain.begin(), g.chain.begin() + g.cc);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(border.count(r.numbers[k])) << k;

  // An open boundary is forced in as edges and bounds nothing.
  Lines open;
  open.open({0.5, 5.5, 0, 5.5, 0.5, 0});
  Grown o(t);
  const Br01 cut = br01(o, open);
  ASSERT_EQ(cut.status, 0);
  EXPECT_EQ(cut.removed, 0);
  EXPECT_NEAR(kxtin::planArea(o.pts, o.T(), o.nt), 36.0, 1e-9);
  EXPECT_NEAR(coveredLength(o, 0.5, 5.5, 5.5, 0.5), 5 * std::sqrt(2.0), 1e-9);

  // Mode 1 cuts the ring out as a hole: Euler's count drops by one.
  Grown h(t);
  const Br01 hole = br01(h, ls, 1);
  ASSERT_EQ(hole.status, 0);
  // The complement of the clipped part: 36 - 14.29 = 21.71. Both modes together account for the
  // whole square.
  EXPECT_NEAR(kxtin::planArea(h.pts, h.T(), h.nt), 36 - shoelace(ring), 1e-9);
  expectValid(h, 0);
}

TEST(TinBoundary, BreakLinesAndBoundariesTogetherInEitherOrder) {
  const Tin t = kxtin::grid(5, 5, 0, 0, 1, 1, [](double x, double) { return x; });
  Lines lines;
  // Its height of 50 must not turn up in the result, since the only segment has an end outside and
  // is not put in.
  lines.line({-1, 2.5, 50, 4.5, 2.5, 50});  // starts outside the mesh
  lines.line({1.5, 1.5, 40, 3.5, 3.5, 40});
  Lines bounds;
  bounds.line({1, 1, 0, 4, 1, 0, 4, 4, 0, 1, 4, 0});
  for (bool boundariesFirst : {false, true}) {
    SCOPED_TRACE(boundariesFirst);
    Grown g(t);
    int lc = lines.count(), bc = bounds.count(), zMode = 0, mode = 0, maxSteps = 0, steps = 0;
    // The -1 values belong to outputs that only the second call has, so the checks below can tell
    // that it wrote them.
    int la = 0, lcr = 0, lo = 0, fl = 0, clipped = -1, ba = 0, bcr = 0, bo = 0, removed = 0, unused = 0, rings = 0,
        skipped = 0, bflips = -1, w = 0;
    std::vector<int> ln(lc), lf(lc), bn(bc), bf(bc);
    std::vector<signed char> pf(g.pcap);
    std::vector<double> info(10), lb = lines.buf, bb = bounds.buf;
    double tol = 1e-9;
    int status;
    // The order decides what counts as outside. Lines first are judged against the full 5 by 5
    // mesh, boundaries first against the clipped square from 1 to 4.
    if (!boundariesFirst) {
      status = KX_JJ_BR30(g.pts.data(), &V3, &I1, &I2, &I3, &g.np, &g.pcap, pf.data(), g.tris.data(), g.links.data(),
                          &g.nt, &g.tcap, g.chain.data(), &g.cc, &g.ccap, lb.data(), &V3, &I1, &I2, &I3, &lc, &zMode,
                          g.edges.data(), &g.ec, &g.ecap, ln.data(), &la, &lcr, &lo, &fl, bb.data(), &V3, &I1, &I2,
                          &I3, &bc, &tol, &mode, bn.data(), bf.data(), &ba, &bcr, &bo, &removed, &unused, &rings,
                          lf.data(), &skipped, &w, &w, info.data(), &maxSteps, &steps);
    } else {
      status = KX_JJ_BR03(g.pts.data(), &V3, &I1, &I2, &I3, &g.np, &g.pcap, pf.data(), g.tris.data(), g.links.data(),
                          &g.nt, &g.tcap, g.chain.data(), &g.cc, &g.ccap, lb.data(), &V3, &I1, &I2, &I3, &lc, &zMode,
                          g.edges.data(), &g.ec, &g.ecap, ln.data(), &la, &lcr, &lo, &fl, &clipped, bb.data(), &V3,
                          &I1, &I2, &I3, &bc, &tol, &mode, bn.data(), bf.data(), &ba, &bcr, &bo, &removed, &unused,
                          &rings, lf.data(), &skipped, &w, &w, info.data(), &maxSteps, &steps, &bflips);
    }
    ASSERT_EQ(status, 0);
    expectValid(g);
    EXPECT_NEAR(kxtin::planArea(g.pts, g.T(), g.nt), 9.0, 1e-9);
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(lo, boundariesFirst ? 2 : 1) << "boundaries first: the end at x = 4.5 lies off the clipped mesh";
    EXPECT_EQ(lf[0], 2);
    // The count is one in both orders, whether one end of that segment lies outside or both do.
    EXPECT_EQ(skipped, 1);
    EXPECT_NEAR(coveredLength(g, 1.5, 1.5, 3.5, 3.5), std::hypot(2, 2), 1e-9);
    EXPECT_EQ(info[1], g.nt);
    EXPECT_EQ(info[2], g.ec);
    EXPECT_DOUBLE_EQ(info[4], 1.0);
    EXPECT_DOUBLE_EQ(info[7], 4.0);
    // The mesh itself reaches only z = x = 4 within the clipped square, and the line at 50 was
    // skipped.
    EXPECT_DOUBLE_EQ(info[9], 40.0) << "the line's height is the highest";
    if (boundariesFirst) {
      EXPECT_EQ(clipped, 0);
      EXPECT_GE(bflips, 0);
    }
    // Every listed constraint is an edge of the result.
    for (int k = 0; k < g.ec; ++k)
      EXPECT_TRUE(g.isEdge(g.edges[2 * k], g.edges[2 * k + 1]) || g.isEdge(g.edges[2 * k + 1], g.edges[2 * k]));
  }
}

TEST(TinBreakline, MutatedInputsGiveAClearStatusAndNeverCrash) {
  const Tin t = jittered(4, 5);
  kxtin::Lcg rng(2026);
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    // A fresh mesh each round, so the damage of one round does not carry over to the next.
    Grown g(t, 60);
    Lines ls;
    ls.line({0.3, 0.2, 1, 3.7, 3.1, 2, 1.0, 3.5, 3});
    ls.open({0.5, 2.5, 0, 3.5, 0.5, 0});
    const int mutations = 1 + rng.below(3);
    for (int m = 0; m < mutations; ++m) {
      switch (rng.below(6)) {
        // With 25 points the new corner number runs from -12 to 62, so it can be negative, zero,
        // valid or too large.
        case 0: g.tris[rng.below(3 * g.nt)] = rng.below(3 * g.np) - g.np / 2; break;
        case 1: g.links[rng.below(3 * g.nt)] = rng.below(2 * g.nt) - 2; break;
        case 2: g.pts[rng.below(3 * g.np)] = std::vector<double>{NAN, INFINITY, 1e300, -0.0, 7.5}[rng.below(5)]; break;
        // A marker value written in the middle can split a line, and a marker overwritten at the
        // end can leave a run unfinished.
        case 3: ls.buf[rng.below(static_cast<int>(ls.buf.size()))] =
                    std::vector<double>{NAN, -999998, -999999, 1e12, 2.0}[rng.below(5)];
                break;
        // A smaller count leaves links that point past the last triangle, and it can be 0.
        case 4: g.nt = rng.below(g.nt + 1); break;
        default: g.ec = rng.below(3), g.edges[rng.below(6)] = rng.below(40) - 5; break;
      }
    }
    const Grown before = g;
    const int st = rng.below(2) == 0 ? br10(g, ls).status : br01(g, ls, rng.below(2)).status;
    // Status 4, the refusal of a flip, is not an answer these two calls may give.
    ASSERT_TRUE(st == 0 || st == 1 || st == 2 || st == 3 || st == 5) << st;
    if (st != 0) {
      // Bitwise: a NaN put in must come back as it was.
      EXPECT_EQ(std::memcmp(g.pts.data(), before.pts.data(), g.pts.size() * sizeof(double)), 0);
      EXPECT_EQ(g.tris, before.tris);
      EXPECT_EQ(g.links, before.links);
    } else {
      ++accepted;
      // Some changes are harmless, such as a new height, so success is allowed, but then the mesh
      // must be sound.
      EXPECT_TRUE(kxtin::linksConsistent(g.T(), g.L(), g.nt));
      EXPECT_TRUE(kxtin::allCounterClockwise(g.pts, g.T(), g.nt));
    }
    Tin f = t;
    // The flips get their own copy of the unchanged mesh, and about half the rounds leave each
    // array as it is, so both good and damaged meshes are tried.
    if (rng.below(2)) f.links[rng.below(3 * f.nt)] = rng.below(f.nt + 3) - 1;
    if (rng.below(2)) f.tris[rng.below(3 * f.nt)] = rng.below(f.np + 3) - 1;
    const int fs = flp2(f, rng.below(3), {}, {rng.below(f.nt + 2) - 1}, rng.below(f.nt + 2), rng.below(f.nt + 2)).status;
    ASSERT_TRUE(fs >= 0 && fs <= 5) << fs;
  }
  // Guards the test itself: if nearly every round were refused, the checks on accepted meshes
  // would hardly run.
  EXPECT_GT(accepted, 20);
}

}  // namespace
