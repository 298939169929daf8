// Geological section routines: contacts, correlation with pinch-outs,
// extrapolation and the stratum polygons checked as a tiling of the section.
#include <gtest/gtest.h>
#include <native/NativeGeology.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

// One borehole: plan position x, y and mouth elevation z. The run holds thicknesses, not depths,
// so a contact's elevation comes from subtracting them from z in order.
struct GeologyHole {
  double x, y, z;
  std::vector<std::pair<int, double>> run;  // element, thickness, top down
};

// Numbers stored in these tables are 1-based. Per record: adj five ints, the third being the
// contact code; pts x, y; cols a number, the first and the last point; edges two points, the first
// possibly negative; polys the element, the first and the last position in nodes.
struct GeologySection {
  // Starts at a value the tests do not accept from a routine, so a section that was never run
  // cannot pass for a good one.
  int status = -99;
  std::vector<int> adj, cols, edges, nodes, polys;
  std::vector<double> pts;
  int nPts = 0, nCols = 0, nEdges = 0, nPoly = 0;
};

// One record capacity is shared by the tables. Each buffer is sized as this times its values per
// record, so raising it here keeps the buffers and the passed cap in step.
constexpr int kGeologyCap = 4000;

// A fit of the built section to borehole tops and a ground profile: column c
// of station x and top elevation y goes to the top (shift + stretch * x,
// y + lift + c); the profile runs through the tops and, between two of them,
// through `bends` stations where it bulges above their chord, by `bump` at
// mid-strip (a concave ground, which no edge of the section reaches).
struct GeologyFit {
  double shift = 0, stretch = 1, lift = 0, bump = 0;
  int bends = 0;
  unsigned seed = 1;
  std::vector<double> before, tops, profile;  // section points before the fit, tops, profile (x, y pairs)
  std::vector<int> placed;                    // the routine's out list
  int nBefore = 0;
};

// Runs contacts -> section -> (fit) -> extrapolation -> polygons, stopping at the first failure.
GeologySection geologyBuild(const std::vector<GeologyHole>& holes, double left = 0, double right = 0,
                            GeologyFit* fit = nullptr) {
  // The section is worked on in place from step to step. After an early return nPoly is still 0
  // and polys is empty, so callers must test status before they read polygons.
  GeologySection s;
  std::vector<int> info(3 * kGeologyCap, 0), numbers(kGeologyCap, 0);
  std::vector<double> thick(kGeologyCap, 0), mouths(3 * kGeologyCap, 0);
  int nI = 0, nB = int(holes.size());
  for (int b = 0; b < nB; ++b) {
    numbers[b] = b + 1;
    mouths[3 * b] = holes[b].x, mouths[3 * b + 1] = holes[b].y, mouths[3 * b + 2] = holes[b].z;
    // One row per interval: hole number, a slot left at 0, element. The first hole of kGeologySite
    // gives the rows 1,0,1 then 1,0,2 then 1,0,3 with thicknesses 2, 3, 4.
    for (auto [e, t] : holes[b].run) info[3 * nI] = b + 1, info[3 * nI + 2] = e, thick[nI++] = t;
  }
  std::vector<int> sAdj(5 * kGeologyCap, 0), sCont(3 * kGeologyCap, 0), pairs(2 * kGeologyCap, 0);
  std::vector<double> sPts(3 * kGeologyCap, 0);
  int nA = 0, nC = 0, nPr = 0, cap = kGeologyCap;
  s.status = KX_IG_H1(info.data(), thick.data(), &nI, numbers.data(), mouths.data(), &nB, sAdj.data(), sPts.data(),
                      &nA, &cap, sCont.data(), &nC, &cap, pairs.data(), &nPr, &cap);
  if (s.status != 0) return s;
  // From here on points have two coordinates, station and elevation, instead of the three of the
  // contact points in sPts.
  s.adj.assign(5 * kGeologyCap, 0), s.pts.assign(2 * kGeologyCap, 0), s.cols.assign(3 * kGeologyCap, 0), s.edges.assign(2 * kGeologyCap, 0);
  std::vector<int> work(4 * kGeologyCap, 0), ptInts(kGeologyCap, 0);
  std::vector<double> colPts(2 * kGeologyCap, 0);
  int nAdj = 0, mode = 2, nX = 0;
  s.status = KX_IG_G3GG(sAdj.data(), sPts.data(), sCont.data(), &nC, numbers.data(), &nB, s.adj.data(),
                        s.pts.data(), &nAdj, &s.nPts, &cap, s.cols.data(), &s.nCols, &cap, s.edges.data(),
                        work.data(), &s.nEdges, &cap, &mode, colPts.data(), ptInts.data(), work.data(), work.data(),
                        work.data(), &nX);
  if (s.status != 0) return s;
  if (fit != nullptr) {
    // The fit moves s.pts in place, so the old points are copied first. Tests compare depths below
    // the column tops against this copy.
    fit->before.assign(s.pts.begin(), s.pts.begin() + 2 * s.nPts), fit->nBefore = s.nPts;
    fit->tops.assign(2 * kGeologyCap, 0), fit->profile.clear();
    // The bends get their own generator, so they depend on fit->seed alone and not on how far the
    // calling test has drawn.
    std::mt19937 rng(fit->seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (int c = 0; c < s.nCols; ++c) {
      const int first = s.cols[3 * c + 1] - 1;
      // Tops must ascend in station or the fit refuses them, so stretch has to be positive; shift
      // may have either sign.
      fit->tops[2 * c] = fit->shift + fit->stretch * s.pts[2 * first];
      // The extra c moves neighbouring columns by different amounts. With lift 5, column 0 rises
      // by 5 and column 2 by 7, so the section is sheared and not just shifted.
      fit->tops[2 * c + 1] = s.pts[2 * first + 1] + fit->lift + c;
      if (c > 0) {
        const double x0 = fit->tops[2 * c - 2], y0 = fit->tops[2 * c - 1];
        const double x1 = fit->tops[2 * c], y1 = fit->tops[2 * c + 1];
        std::vector<double> at;
        // Fractions between 0.05 and 0.95 of the strip keep the bends clear of the column tops at
        // both ends.
        for (int k = 0; k < fit->bends; ++k) at.push_back(0.05 + 0.9 * u(rng));
        // The draws come unordered, while the profile is to run in ascending station.
        std::sort(at.begin(), at.end());
        for (double t : at) {
          // acos(-1) is pi, so the bulge is 0 at both tops and reaches the full bump at t = 0.5.
          const double bulge = fit->bump * std::sin(std::acos(-1.0) * t);
          fit->profile.insert(fit->profile.end(), {x0 + t * (x1 - x0), y0 + t * (y1 - y0) + bulge});
        }
      }
      // The top goes in after the bends of the strip to its left, which keeps the profile ordered
      // from left to right.
      fit->profile.insert(fit->profile.end(), {fit->tops[2 * c], fit->tops[2 * c + 1]});
    }
    // The profile points are counted before the copy below is padded to full capacity, so the
    // padding zeros are not taken for ground points.
    int nG = int(fit->profile.size()) / 2, nOut = 0;
    double tol = 1;
    std::vector<double> profile(fit->profile);
    profile.resize(2 * kGeologyCap, 0);
    std::vector<int> work(2 * kGeologyCap, 0), out(kGeologyCap, 0);
    s.status = KX_IG_H7Q(s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap,
                         fit->tops.data(), profile.data(), &nG, &tol, work.data(), &cap, work.data(), &cap,
                         work.data(), &cap, out.data(), &nOut, &cap);
    if (s.status != 0) return s;
    fit->placed.assign(out.begin(), out.begin() + nOut);
  }
  // Extrapolation follows the fit because the tops belong to the original columns only. The side
  // strips then continue the fitted end columns, and nPts grows by the added points.
  s.status = KX_IG_H4(s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap, &left,
                      &right, &mode);
  if (s.status != 0) return s;
  s.nodes.assign(kGeologyCap, 0), s.polys.assign(3 * kGeologyCap, 0);
  std::vector<int> l1(kGeologyCap), l2(kGeologyCap), list(kGeologyCap), values(kGeologyCap);
  std::vector<double> lines(4 * kGeologyCap);
  int nNodes = 0, n1 = 0, n2 = 0, nList = 0, nLines = 0;
  // The polygons are built last, from the final points and edges. This status is returned as it
  // is, so a failure here also reaches the caller.
  s.status = KX_IG_L35Q(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap,
                        list.data(), &nList, &cap, s.nodes.data(), &nNodes, &cap, s.polys.data(), &s.nPoly, &cap,
                        l1.data(), &n1, &cap, l2.data(), &n2, &cap, &nLines, lines.data(), values.data());
  return s;
}

struct GeologyXY {
  double x, y;
};

// Resolves two levels of 1-based numbers: polys gives an inclusive range of positions in nodes,
// and nodes gives point numbers. A row {2, 5, 8} is element 2 with four corners, read from
// nodes[4] to nodes[7].
std::vector<GeologyXY> geologyPolygon(const GeologySection& s, int p) {
  std::vector<GeologyXY> out;
  for (int i = s.polys[3 * p + 1]; i <= s.polys[3 * p + 2]; ++i) {
    const int n = s.nodes[i - 1] - 1;
    out.push_back({s.pts[2 * n], s.pts[2 * n + 1]});
  }
  return out;
}

// Shoelace sum, positive for a counterclockwise loop with y upwards and negative for a clockwise
// one. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1; an empty loop returns
// 0.
double geologyArea(const std::vector<GeologyXY>& poly) {
  double a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    // The modulo joins the last corner to the first, so loops are stored without repeating their
    // start.
    const GeologyXY p = poly[i], q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5 * a;
}

// Crossing-number test, independent of the routines' face walk.
bool geologyInside(const std::vector<GeologyXY>& poly, GeologyXY t) {
  bool in = false;
  // j trails i by one and starts at the last corner, which covers the closing edge. For an empty
  // polygon j wraps around, but the loop body never runs.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const GeologyXY a = poly[i], b = poly[j];
    // Comparing both ends with the same strict test counts a corner at the height of t for one of
    // its edges only when the loop passes through that height. It also skips horizontal edges, so
    // the division never has a zero denominator.
    if ((a.y > t.y) != (b.y > t.y) && t.x < (b.x - a.x) * (t.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Elements of the polygons containing t.
std::vector<int> geologyElementsAt(const GeologySection& s, GeologyXY t) {
  // The result is in polygon order and may repeat an element. One entry means the point is covered
  // once, none a gap, two an overlap. Polygon loops are rebuilt on each call, so the cost grows
  // with samples times polygons.
  std::vector<int> out;
  for (int p = 0; p < s.nPoly; ++p)
    if (geologyInside(geologyPolygon(s, p), t)) out.push_back(s.polys[3 * p]);
  return out;
}

// The section outline: ground through the column tops, base through the column
// bottoms, straight between columns and flat over the extrapolation.
struct GeologyOutline {
  // The three vectors run in parallel, with x ascending. interp and area rely on both.
  std::vector<double> x, top, bottom;
  double yTop(double t) const { return interp(top, t); }
  double yBottom(double t) const { return interp(bottom, t); }
  double interp(const std::vector<double>& y, double t) const {
    // The first strip containing t wins. At a station shared by two strips both give the same
    // value, so the choice does not matter.
    for (size_t i = 0; i + 1 < x.size(); ++i)
      if (t >= x[i] && t <= x[i + 1]) return y[i] + (y[i + 1] - y[i]) * (t - x[i]) / (x[i + 1] - x[i]);
    // Outside the outline the result is NaN, which makes a near-comparison fail instead of passing
    // on an invented elevation.
    return NAN;
  }
  double area() const {
    // Sums one trapezoid per strip. The first strip of kGeologySite is 50 wide with depths 9 and
    // 8, giving 0.5 * 50 * 17 = 425; the second adds 400.
    double a = 0;
    for (size_t i = 0; i + 1 < x.size(); ++i)
      a += 0.5 * (x[i + 1] - x[i]) * ((top[i] - bottom[i]) + (top[i + 1] - bottom[i + 1]));
    return a;
  }
};

// Derives the expected outline from the holes alone, without the tested routines, so it can serve
// as an independent reference for them.
GeologyOutline outline(const std::vector<GeologyHole>& holes, double left, double right) {
  GeologyOutline o;
  double st = 0;
  for (size_t b = 0; b < holes.size(); ++b) {
    // Stations are plan distances summed along the line of holes, not x values. In kGeologySite
    // the steps are hypot(30, 40) = 50 and 50, so the holes stand at 0, 50 and 100.
    if (b > 0) st += std::hypot(holes[b].x - holes[b - 1].x, holes[b].y - holes[b - 1].y);
    double depth = 0;
    for (auto [e, t] : holes[b].run) depth += t;
    o.x.push_back(st), o.top.push_back(holes[b].z), o.bottom.push_back(holes[b].z - depth);
  }
  // The left end is a copy of the first column moved outwards, so ground and base stay flat there.
  // A length of 0 adds nothing, which also avoids a strip of zero width in interp.
  if (left > 0) {
    o.x.insert(o.x.begin(), o.x.front() - left);
    o.top.insert(o.top.begin(), o.top.front());
    o.bottom.insert(o.bottom.begin(), o.bottom.front());
  }
  if (right > 0) o.x.push_back(o.x.back() + right), o.top.push_back(o.top.back()), o.bottom.push_back(o.bottom.back());
  return o;
}

// Tiling: polygon areas add up to the outline's area and random interior
// points lie in exactly one polygon.
void expectTiling(const GeologySection& s, const GeologyOutline& o, std::mt19937& rng, int samples = 300) {
  // Neither check is enough alone: an overlap can cancel a gap of the same size in the sum, and
  // sampling can miss a sliver. The rng is taken by reference, so successive calls try new points.
  double sum = 0;
  for (int p = 0; p < s.nPoly; ++p) {
    const double a = geologyArea(geologyPolygon(s, p));
    // A positive area also fixes the winding. A clockwise loop would fail here and would be
    // subtracted from the sum.
    EXPECT_GT(a, 0) << "polygon " << p;
    sum += a;
  }
  // The tolerance scales with the section and does not fall below 1e-6 for areas under 1.
  EXPECT_NEAR(sum, o.area(), 1e-6 * std::max(1.0, o.area()));
  std::uniform_real_distribution<double> u(0, 1);
  for (int k = 0; k < samples; ++k) {
    const double x = o.x.front() + (o.x.back() - o.x.front()) * u(rng);
    // The height is drawn between base and ground at this very station, so a sample falls inside
    // the outline even where both slope.
    const double y = o.yBottom(x) + (o.yTop(x) - o.yBottom(x)) * u(rng);
    EXPECT_EQ(geologyElementsAt(s, {x, y}).size(), 1u) << x << "," << y;
  }
}

// Three holes along a bent line: element 2 is missing in the middle hole, and
// element 4 lies on top only in the last one.
const std::vector<GeologyHole> kGeologySite = {
    {0, 0, 100, {{1, 2}, {2, 3}, {3, 4}}},
    {30, 40, 98, {{1, 3}, {3, 5}}},
    {80, 40, 101, {{4, 1}, {1, 2}, {2, 2}, {3, 3}}},
};

// Hand-made input with two holes whose numbers, 7 and 9, differ from their positions, so a mix-up
// of number and index would show.
TEST(NativeGeology, ContactsCarryTheElementsAboveAndBelow) {
  int info[] = {7, 0, 1, 7, 0, 5, 9, 0, 2};
  double thick[] = {2, 3, 4}, mouths[] = {0, 0, 10, 5, 0, 20};
  int numbers[] = {7, 9}, nI = 3, nB = 2, cap = 100, nA = 0, nC = 0, nP = 0;
  std::vector<int> adj(500), cont(300), pairs(200);
  std::vector<double> pts(300);
  ASSERT_EQ(KX_IG_H1(info, thick, &nI, numbers, mouths, &nB, adj.data(), pts.data(), &nA, &cap, cont.data(), &nC, &cap,
                     pairs.data(), &nP, &cap),
            0);
  // A hole with n intervals has n + 1 contacts, mouth and bottom included: 3 for hole 7 and 2 for
  // hole 9.
  ASSERT_EQ(nA, 5);
  // A contact code is 1000 times the element above plus the element below, with 0 for none.
  const int codes[] = {1, 1005, 5000, 2, 2000};  // none/1, 1/5, 5/none, none/2, 2/none
  // Elevations are the mouth less the thicknesses so far: 10, 10 - 2 = 8, 8 - 3 = 5, then 20 and
  // 20 - 4 = 16.
  const double z[] = {10, 8, 5, 20, 16};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(adj[5 * i + 2], codes[i]) << i;
    EXPECT_DOUBLE_EQ(pts[3 * i + 2], z[i]) << i;
  }
  EXPECT_EQ(adj[0], 7);
  // Index 15 is the first entry of row 3, the top contact of the second hole.
  EXPECT_EQ(adj[15], 9);
  ASSERT_EQ(nC, 2);
  // A column row is the hole number followed by its first and last contact, both 1-based and
  // inclusive.
  EXPECT_EQ((std::vector<int>(cont.begin(), cont.begin() + 6)), (std::vector<int>{7, 1, 3, 9, 4, 5}));
  EXPECT_EQ(nP, 1);
}

TEST(NativeGeology, SectionTilesAndKeepsElementsBetweenTheirContacts) {
  std::mt19937 rng(11);
  // The same checks run without and with side strips; in the first case the end columns are
  // themselves the border of the section.
  for (auto [left, right] : {std::pair{0.0, 0.0}, std::pair{10.0, 5.0}}) {
    const GeologySection s = geologyBuild(kGeologySite, left, right);
    ASSERT_EQ(s.status, 0);
    const GeologyOutline o = outline(kGeologySite, left, right);
    expectTiling(s, o, rng);
    // Each element between its contacts, just inside both sides of every column.
    double st = 0;
    for (size_t b = 0; b < kGeologySite.size(); ++b) {
      if (b > 0) st += std::hypot(kGeologySite[b].x - kGeologySite[b - 1].x, kGeologySite[b].y - kGeologySite[b - 1].y);
      double z = kGeologySite[b].z;
      for (auto [e, t] : kGeologySite[b].run) {
        // Polygon borders meet on the column itself, where the inside test is ambiguous, so the
        // probes stand 0.01 beside it at mid-thickness.
        for (double dx : {-0.01, 0.01}) {
          const GeologyXY probe{st + dx, z - 0.5 * t};
          // Without extrapolation, one of the two probes at each end column falls outside the
          // section and has no element to find.
          if (probe.x < o.x.front() || probe.x > o.x.back()) continue;
          EXPECT_EQ(geologyElementsAt(s, probe), std::vector<int>{e}) << "hole " << b << " element " << e;
        }
        z -= t;
      }
    }
  }
}

TEST(NativeGeology, MissingElementPinchesOutBetweenColumns) {
  const GeologySection s = geologyBuild(kGeologySite);
  ASSERT_EQ(s.status, 0);
  // Element 2 on both sides of the middle hole (station 50) ends in a wedge at
  // mid-station; element 4 (last hole only) ends on the ground at mid-station.
  std::vector<double> reach2, reach4;
  for (int p = 0; p < s.nPoly; ++p) {
    double lo = 1e9, hi = -1e9;
    for (GeologyXY v : geologyPolygon(s, p)) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    // The tip is the end away from the outer hole. A wedge lying wholly left of station 50 has it
    // at its largest x, the one on the right at its smallest.
    if (s.polys[3 * p] == 2) reach2.push_back(hi < 50 ? hi : lo);
    if (s.polys[3 * p] == 4) reach4.push_back(lo);
  }
  // The stations are the strip middles: (0 + 50) / 2 = 25 and (50 + 100) / 2 = 75.
  EXPECT_EQ(reach2, (std::vector<double>{25.0, 75.0}));
  EXPECT_EQ(reach4, (std::vector<double>{75.0}));
  // The middle hole runs from 98 down to 90, and element 2 may not show at any of the heights
  // tried along it.
  for (double y = 90.5; y < 98; y += 0.5) EXPECT_NE(geologyElementsAt(s, {50, y}), std::vector<int>{2});
}

TEST(NativeGeology, ExtrapolationContinuesOuterColumnsByTheLengths) {
  const GeologySection s = geologyBuild(kGeologySite, 10, 5);
  ASSERT_EQ(s.status, 0);
  double lo = 1e9, hi = -1e9;
  for (int p = 0; p < s.nPts; ++p) lo = std::min(lo, s.pts[2 * p]), hi = std::max(hi, s.pts[2 * p]);
  // Expected ends: the first station 0 less 10, and the last station 100 plus 5.
  EXPECT_DOUBLE_EQ(lo, -10);
  EXPECT_DOUBLE_EQ(hi, 105);
  // The probes use the end holes' own depths. In the first hole element 1 spans 100 to 98 and
  // element 3 spans 95 to 91; in the last, element 4 spans 101 to 100.
  EXPECT_EQ(geologyElementsAt(s, {-9.9, 99}), std::vector<int>{1});
  EXPECT_EQ(geologyElementsAt(s, {-9.9, 92}), std::vector<int>{3});
  EXPECT_EQ(geologyElementsAt(s, {104.9, 100.5}), std::vector<int>{4});
}

// The two lists hold 1-based point numbers and are both expected from left to right, so a caller
// who wants a closed loop has to reverse one of them.
TEST(NativeGeology, BorderFollowsGroundAndBaseFromLeftToRight) {
  GeologySection s = geologyBuild(kGeologySite, 10, 5);
  ASSERT_EQ(s.status, 0);
  const GeologyOutline o = outline(kGeologySite, 10, 5);
  int cap = kGeologyCap, nUp = 0, nDown = 0;
  std::vector<int> up(kGeologyCap), down(kGeologyCap), work(2 * kGeologyCap);
  ASSERT_EQ(KX_IG_H6(s.pts.data(), s.edges.data(), &s.nEdges, work.data(), up.data(), &nUp, &cap, down.data(), &nDown,
                     &cap),
            0);
  for (auto [list, n, top] : {std::tuple{&up, nUp, true}, std::tuple{&down, nDown, false}}) {
    ASSERT_GE(n, 2);
    double lastX = -1e9;
    for (int i = 0; i < n; ++i) {
      const int p = (*list)[i] - 1;
      const double x = s.pts[2 * p], y = s.pts[2 * p + 1];
      EXPECT_GE(x, lastX);
      EXPECT_NEAR(y, top ? o.yTop(x) : o.yBottom(x), 1e-9) << x;
      lastX = x;
    }
    // Both lists must start and end on the outer sides, otherwise the two borders would not close
    // around the section.
    EXPECT_DOUBLE_EQ(s.pts[2 * ((*list)[0] - 1)], -10);
    EXPECT_DOUBLE_EQ(s.pts[2 * ((*list)[n - 1] - 1)], 105);
  }
  // Corrupt numbers get a status.
  s.edges[3] = kGeologyCap + 5;
  EXPECT_EQ(KX_IG_H6(s.pts.data(), s.edges.data(), &s.nEdges, work.data(), up.data(), &nUp, &cap, down.data(), &nDown,
                     &cap),
            1);
}

// Polygons of a section already built (after edits).
void repolygon(GeologySection& s) {
  int cap = kGeologyCap, nNodes = 0, n1 = 0, n2 = 0, nList = 0, nLines = 0;
  std::vector<int> l1(kGeologyCap), l2(kGeologyCap), list(kGeologyCap), values(kGeologyCap);
  std::vector<double> lines(4 * kGeologyCap);
  s.nodes.assign(kGeologyCap, 0), s.polys.assign(3 * kGeologyCap, 0);
  s.status = KX_IG_L35Q(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap,
                        list.data(), &nList, &cap, s.nodes.data(), &nNodes, &cap, s.polys.data(), &s.nPoly, &cap,
                        l1.data(), &n1, &cap, l2.data(), &n2, &cap, &nLines, lines.data(), values.data());
}

// Random moves are applied one after another, each to the result of the last accepted one, so
// damage left by a move would surface in later rounds.
TEST(NativeGeology, AcceptedMovesKeepATilingOfTheBorder) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  GeologySection s = geologyBuild(kGeologySite, 10, 5);
  ASSERT_EQ(s.status, 0);
  int accepted = 0, refused = 0;
  for (int it = 0; it < 150; ++it) {
    const int p = int(rng() % s.nPts);
    // The outer sides stay straight, so that the upper and lower borders close the outline.
    double fx = s.pts[2 * p], fy = s.pts[2 * p + 1], tx = std::clamp(fx + 8 * u(rng), -9.9, 104.9),
           ty = fy + 3 * u(rng);
    // Points on the outer sides are left alone, and the clamp above to -9.9 and 104.9 keeps moved
    // points from reaching those sides.
    if (fx <= -10 || fx >= 105) continue;
    // The move is tried on a copy of the points. A refusal simply drops the copy, and s stays at
    // the last accepted state.
    std::vector<double> trial = s.pts;
    int capacity = kGeologyCap;
    int r = KX_IG_R23S(trial.data(), &s.nPts, s.cols.data(), &s.nCols, &fx, &fy, &tx, &ty, s.edges.data(), &s.nEdges,
                       &capacity);
    // The second routine looks at the moved points only if the move itself succeeded, and it can
    // still turn the move down.
    if (r == 0) r = KX_IG_R24(trial.data(), &s.nPts, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges);
    ASSERT_TRUE(r == 0 || r == 4 || r == 5) << r;
    if (r != 0) {
      ++refused;
      continue;
    }
    ++accepted;
    s.pts = trial;
    repolygon(s);
    ASSERT_EQ(s.status, 0);
    // The border loop (upper, then lower reversed) encloses what the polygons tile.
    int nUp = 0, nDown = 0;
    std::vector<int> up(kGeologyCap), down(kGeologyCap), work(2 * kGeologyCap);
    ASSERT_EQ(KX_IG_H6(s.pts.data(), s.edges.data(), &s.nEdges, work.data(), up.data(), &nUp, &capacity, down.data(),
                       &nDown, &capacity),
              0);
    std::vector<GeologyXY> border;
    // Taking the lower border backwards and then the upper one forwards gives a single closed
    // loop.
    for (int i = nDown - 1; i >= 0; --i) border.push_back({s.pts[2 * (down[i] - 1)], s.pts[2 * (down[i] - 1) + 1]});
    for (int i = 0; i < nUp; ++i) border.push_back({s.pts[2 * (up[i] - 1)], s.pts[2 * (up[i] - 1) + 1]});
    double sum = 0;
    for (int q = 0; q < s.nPoly; ++q) sum += geologyArea(geologyPolygon(s, q));
    // That loop runs clockwise, so its area comes out negative and the sign is turned before
    // comparing it with the counterclockwise polygons.
    EXPECT_NEAR(sum, -geologyArea(border), 1e-6) << "move " << it;
    for (int k = 0; k < 20; ++k) {
      // 0.5 + 0.5 * u maps -1..1 to 0..1, so samples cover stations -10 to 105 and heights 85 to
      // 105. Some lie outside the border, where no polygon may contain them.
      const GeologyXY t{-10 + 115 * (0.5 + 0.5 * u(rng)), 85 + 20 * (0.5 + 0.5 * u(rng))};
      EXPECT_EQ(geologyElementsAt(s, t).size(), geologyInside(border, t) ? 1u : 0u) << t.x << "," << t.y;
    }
  }
  // Both outcomes must occur often enough; otherwise the loop could pass with nearly all moves
  // refused or none.
  EXPECT_GT(accepted, 20);
  EXPECT_GT(refused, 5);
}

// The holes share no element, so nothing can be joined across the strip. The 2 and 3 intervals
// each make a polygon of their own, five in total, and they must still tile the section.
TEST(NativeGeology, UncorrelatedColumnsSplitAtMidStation) {
  const std::vector<GeologyHole> site = {{0, 0, 10, {{1, 2}, {2, 2}}}, {20, 0, 12, {{3, 5}, {4, 1}, {5, 1}}}};
  const GeologySection s = geologyBuild(site);
  ASSERT_EQ(s.status, 0);
  std::mt19937 rng(3);
  expectTiling(s, outline(site, 0, 0), rng);
  EXPECT_EQ(s.nPoly, 5);
}

// Two columns joined over a top point at mid-station: A (station 0) with its
// top 1 at 10 and point 2 at 6, B (station 10) with its top 3 at 12 and point
// 4 at 4, and point 5 at (5, 11) on the ground between them.
struct GeologyFitCase {
  // The arrays have room for ten points and ten edges, matching cap, so the fit can append to
  // them.
  double pts[20] = {0, 10, 0, 6, 10, 12, 10, 4, 5, 11};
  int cols[6] = {1, 1, 2, 2, 3, 4}, edges[20] = {1, 2, 3, 4, 1, 5, 5, 3, 2, 4};
  // nOut starts at -1, a value no count can have, so a test can tell that a refused call left it
  // unwritten.
  int nP = 5, nC = 2, nE = 5, cap = 10, nOut = -1, w[20] = {}, c = 0, out[10] = {};
  double tol = 1;
  // The routine changes points, edges and counts in place, so an instance serves one run; the
  // tests make a fresh one for each call. An empty profile is passed as zero points over a valid
  // buffer.
  int run(double* tops, std::vector<double> profile) {
    int nG = int(profile.size()) / 2;
    profile.resize(20, 0);
    return KX_IG_H7Q(pts, &nP, &cap, cols, &nC, edges, &nE, &cap, tops, profile.data(), &nG, &tol, w, &c, w, &c, w,
                     &c, out, &nOut, &cap);
  }
};

// Contacts keep their depth below the tops: point 2 goes from 6 to 6 + 10 = 16 and point 4 from 4
// to 4 + 6 = 10.
TEST(NativeGeology, ProfileFitStandsColumnsOnTheirTopsAndTheGroundOnTheProfile) {
  // Tops: A at (100, 20), B at (120, 18). Worked by hand: A is lifted by 10,
  // B by 6; point 5 at half the strip goes to station 110 lifted by 8, (110,
  // 19); the profile puts it at 21 and adds its bend (105, 25) between A's top
  // and point 5 as a new point 6.
  GeologyFitCase f;
  double tops[] = {100, 20, 120, 18};
  // Profile stations 95 and 125 lie beyond the two tops, and 100 and 120 coincide with them, so
  // only 105 and 110 can shape the ground.
  ASSERT_EQ(f.run(tops, {95, 20, 100, 20, 105, 25, 110, 21, 120, 18, 125, 18}), 0);
  ASSERT_EQ(f.nP, 6);
  const double want[] = {100, 20, 100, 16, 120, 18, 120, 10, 110, 21, 105, 25};
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(f.pts[i], want[i]) << i;
  ASSERT_EQ(f.nE, 6);
  // The new point splits edge 1-5: its slot becomes 1-6, and 6-5 is appended at the end. The
  // remaining edges keep their places.
  const int edges[] = {1, 2, 3, 4, 1, 6, 5, 3, 2, 4, 6, 5};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(f.edges[i], edges[i]) << i;
  ASSERT_EQ(f.nOut, 2);
  EXPECT_EQ(f.out[0], 5);
  EXPECT_EQ(f.out[1], 6);

  // Tops where the columns already stand and no profile: nothing moves.
  GeologyFitCase same;
  double here[] = {0, 10, 10, 12};
  ASSERT_EQ(same.run(here, {}), 0);
  // An untouched instance supplies the original coordinates; ten values are the five points.
  const GeologyFitCase start;
  EXPECT_EQ(std::vector<double>(same.pts, same.pts + 10), std::vector<double>(start.pts, start.pts + 10));
  EXPECT_EQ(same.nP, 5);
  EXPECT_EQ(same.nE, 5);
  EXPECT_EQ(same.nOut, 0);
}

TEST(NativeGeology, ProfileFitRefusesTopsOutOfOrderAndKeepsEdgesFromCrossing) {
  // Tops out of station order would fold the section: refused, nothing written.
  GeologyFitCase f;
  double reversed[] = {120, 20, 100, 18};
  EXPECT_EQ(f.run(reversed, {}), 1);
  EXPECT_EQ(f.nP, 5);
  EXPECT_DOUBLE_EQ(f.pts[0], 0);
  EXPECT_EQ(f.nOut, -1);
  // Two columns at the same station are refused as well, since the strip between them would have
  // no width.
  double same[] = {100, 20, 100, 18};
  EXPECT_EQ(GeologyFitCase().run(same, {}), 1);
  EXPECT_EQ(GeologyFitCase().run(nullptr, {}), 1);
  // A profile dipping under the contact 2-4 would drag point 5 and its bend
  // across it: the ground keeps its chord there.
  GeologyFitCase dip;
  // With these tops contact 2-4 runs from 16 down to 10, at height 14.5 at station 105 and 13 at
  // 110. The profile is at 5 in both places, below the contact.
  double tops[] = {100, 20, 120, 18};
  ASSERT_EQ(dip.run(tops, {100, 20, 105, 5, 110, 5, 120, 18}), 0);
  EXPECT_EQ(dip.nP, 5);
  // pts[9] is the elevation of point 5: 11 plus the mean lift of 8, exactly on the chord between
  // the tops.
  EXPECT_DOUBLE_EQ(dip.pts[9], 19);
  EXPECT_EQ(dip.nOut, 0);
}

TEST(NativeGeology, ProfileFitOfBuiltSectionsTilesUnderTheProfile) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  size_t placed = 0;
  for (int it = 0; it < 60; ++it) {
    std::vector<GeologyHole> site = kGeologySite;
    // Even rounds fit the known site. Odd rounds build 2 to 5 holes, 5 to 35 apart, with up to
    // five intervals from only four elements, so an element can recur within a hole.
    if (it % 2 == 1) {
      site.clear();
      double x = 0;
      for (int b = 0, nb = 2 + int(rng() % 4); b < nb; ++b, x += 5 + 30 * u(rng)) {
        GeologyHole h{x, 0, 50 + 10 * u(rng), {}};
        for (int e = 0, ne = 1 + int(rng() % 5); e < ne; ++e) h.run.push_back({1 + int(rng() % 4), 0.5 + 4 * u(rng)});
        site.push_back(h);
      }
    }
    GeologyFit fit;
    // The stretch lies between 0.5 and 1.5, so it never turns the order of the columns round.
    // Shift and lift may be negative.
    fit.shift = 200 * u(rng) - 100, fit.stretch = 0.5 + u(rng), fit.lift = 20 * u(rng) - 10;
    fit.bump = 6 * u(rng), fit.bends = int(rng() % 4), fit.seed = unsigned(it);
    // The lengths cycle with periods 3 and 4, so the mixes of side strips, including none at all,
    // repeat every 12 rounds.
    const double left = (it % 3) * 4.0, right = (it % 4) * 3.0;
    const GeologySection s = geologyBuild(site, left, right, &fit);
    SCOPED_TRACE(it);
    ASSERT_EQ(s.status, 0);
    // Every column ends on its top and keeps its depths below it.
    GeologyOutline o;
    for (int c = 0; c < s.nCols; ++c) {
      const int f = s.cols[3 * c + 1] - 1, l = s.cols[3 * c + 2] - 1;
      // Exact equality is wanted for the tops, as a column must stand on the given coordinates.
      // Depths below them come from arithmetic and get a tolerance.
      EXPECT_EQ(s.pts[2 * f], fit.tops[2 * c]);
      EXPECT_EQ(s.pts[2 * f + 1], fit.tops[2 * c + 1]);
      for (int i = f; i <= l; ++i) {
        EXPECT_EQ(s.pts[2 * i], fit.tops[2 * c]);
        EXPECT_NEAR(fit.tops[2 * c + 1] - s.pts[2 * i + 1], fit.before[2 * f + 1] - fit.before[2 * i + 1], 1e-9);
      }
      if (c > 0) {
        const double x0 = o.x.back(), b0 = o.bottom.back();
        const double x1 = fit.tops[2 * c], b1 = s.pts[2 * l + 1];
        // Builds the expected outline strip by strip. The strict bounds leave out the column tops,
        // which are added separately; the base below a bend is interpolated straight between the
        // two column bottoms.
        for (size_t g = 0; g + 1 < fit.profile.size(); g += 2)
          if (fit.profile[g] > x0 && fit.profile[g] < x1)
            o.x.push_back(fit.profile[g]), o.top.push_back(fit.profile[g + 1]),
                o.bottom.push_back(b0 + (b1 - b0) * (fit.profile[g] - x0) / (x1 - x0));
      }
      o.x.push_back(fit.tops[2 * c]), o.top.push_back(fit.tops[2 * c + 1]), o.bottom.push_back(s.pts[2 * l + 1]);
    }
    // Every placed point lies on the profile, and the ground follows it.
    GeologyOutline ground{o.x, o.top, o.top};
    for (int k : fit.placed) EXPECT_NEAR(s.pts[2 * (k - 1) + 1], ground.yTop(s.pts[2 * (k - 1)]), 1e-9) << k;
    // The side strips are added to the reference after the fitted part, in the same order as
    // geologyBuild extrapolates after the fit.
    if (left > 0) o.x.insert(o.x.begin(), o.x.front() - left), o.top.insert(o.top.begin(), o.top.front()),
                  o.bottom.insert(o.bottom.begin(), o.bottom.front());
    if (right > 0)
      o.x.push_back(o.x.back() + right), o.top.push_back(o.top.back()), o.bottom.push_back(o.bottom.back());
    expectTiling(s, o, rng, 60);
    placed += fit.placed.size();
  }
  // Guards against a fit that places next to nothing and would leave the checks on placed points
  // empty.
  EXPECT_GT(placed, 60u);
}

TEST(NativeGeology, BadInputGetsAStatusNeverACrash) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> u(0, 1);
  int ok = 0;
  for (int it = 0; it < 400; ++it) {
    std::vector<GeologyHole> site;
    const int nb = 2 + int(rng() % 5);
    double x = 0;
    for (int b = 0; b < nb; ++b) {
      GeologyHole h{x, 3 * u(rng), 50 + 10 * u(rng), {}};
      // In those rounds the third hole, if there is one, repeats the x of the second; their y
      // values are still drawn separately.
      x += (it % 7 == 0 && b == 1) ? 0 : 5 + 30 * u(rng);  // sometimes two holes at one place
      const int ne = 1 + int(rng() % 5);
      for (int e = 0; e < ne; ++e) {
        double t = 0.2 + 5 * u(rng);
        if (it % 11 == 0 && e == 0) t = NAN;
        // Comes after the NaN line and so overrides it: in a round divisible by both 11 and 13,
        // such as 143, the thicknesses are 0.
        if (it % 13 == 0) t = 0;
        h.run.push_back({1 + int(rng() % 4), t});
      }
      site.push_back(h);
    }
    const double left = (it % 3) * 4.0, right = (it % 2) * 6.0;
    const GeologySection s = geologyBuild(site, left, right);
    ASSERT_TRUE(s.status == 0 || s.status == 1 || s.status == 2) << s.status;
    // A refused round ends here, since only a section that was built has an outline to compare
    // with.
    if (s.status != 0) continue;
    ++ok;
    SCOPED_TRACE(it);
    expectTiling(s, outline(site, left, right), rng, 40);
  }
  // More than half of the 400 rounds must build, so refusing everything would not pass.
  EXPECT_GT(ok, 200);
  // Corrupted section buffers: indices and counts out of range.
  for (int it = 0; it < 300; ++it) {
    GeologySection s = geologyBuild(kGeologySite, 3, 3);
    ASSERT_EQ(s.status, 0);
    // One random edge end and one random column entry are spoiled per round. Some of the values
    // drawn may happen to be usable, which is why status 0 is accepted below.
    const int hit = int(rng() % (2 * s.nEdges));
    s.edges[hit] = int(rng() % 3) == 0 ? -100000 : int(rng()) % 20000 - 10000;
    s.cols[rng() % (3 * s.nCols)] = int(rng()) % 9000 - 100;
    int cap = kGeologyCap, nNodes = 0, n1 = 0, n2 = 0, nList = int(rng() % 3) - 1, nLines = 0;
    std::vector<int> nodes(kGeologyCap), polys(3 * kGeologyCap), l1(kGeologyCap), l2(kGeologyCap), list(kGeologyCap), values(kGeologyCap);
    std::vector<double> lines(4 * kGeologyCap);
    const int r = KX_IG_L35Q(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap,
                             list.data(), &nList, &cap, nodes.data(), &nNodes, &cap, polys.data(), &s.nPoly, &cap,
                             l1.data(), &n1, &cap, l2.data(), &n2, &cap, &nLines, lines.data(), values.data());
    EXPECT_TRUE(r == 0 || r == 1 || r == 2);
    double l = 1, rr = 1;
    int mode = 2;
    // The extrapolation runs on the same spoiled section, so it too has to answer with one of its
    // known codes.
    const int r2 = KX_IG_H4(s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &cap,
                            &l, &rr, &mode);
    EXPECT_TRUE(r2 == 0 || r2 == 1 || r2 == 2);
  }
  // Capacities too small for the output.
  int info[] = {1, 0, 1, 1, 0, 2, 2, 0, 1}, numbers[] = {1, 2}, nI = 3, nB = 2, small = 2, nA, nC, nP;
  double thick[] = {1, 1, 1}, mouths[] = {0, 0, 0, 1, 0, 0};
  std::vector<int> adj(100), cont(100), pairs(100);
  std::vector<double> pts(100);
  EXPECT_EQ(KX_IG_H1(info, thick, &nI, numbers, mouths, &nB, adj.data(), pts.data(), &nA, &small, cont.data(), &nC,
                     &small, pairs.data(), &nP, &small),
            2);
}

// Reduces the edges to unordered pairs, so two sections compare equal whatever the order,
// direction or sign in which their edges are stored. Repeated edges count once.
std::set<std::pair<int, int>> edgeSet(const GeologySection& s) {
  std::set<std::pair<int, int>> out;
  for (int e = 0; e < s.nEdges; ++e) {
    const int a = std::abs(s.edges[2 * e]), b = s.edges[2 * e + 1];
    out.insert({std::min(a, b), std::max(a, b)});
  }
  return out;
}

// Rewrites points and edges of s in place but not its polygons, so repolygon has to follow before
// any polygon is read. The settings are copies whose addresses satisfy the routine's pointer
// parameters.
int repinch(GeologySection& s, int placement, int keep, double fraction) {
  int cap = kGeologyCap;
  return KX_IG_R32(s.adj.data(), s.pts.data(), &s.nPts, &cap, s.cols.data(), &s.nCols, &placement, &keep, &fraction,
                   s.edges.data(), &s.nEdges, &cap);
}

// How far the strata of one element reach into the strips: per polygon of
// the element, its extreme station away from the column that holds it.
std::vector<double> reach(const GeologySection& s, int element, double middle) {
  std::vector<double> out;
  for (int p = 0; p < s.nPoly; ++p) {
    if (s.polys[3 * p] != element) continue;
    double lo = 1e9, hi = -1e9;
    for (GeologyXY v : geologyPolygon(s, p)) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    // A polygon wholly left of middle reports its right end, the others their left end. A middle
    // of 0 therefore selects the left end throughout a section that starts at station 0.
    out.push_back(hi < middle ? hi : lo);
  }
  // Sorting frees the comparison from the order in which the polygons were built.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(NativeGeology, AutoPinchingOutRebuildsTheCorrelationFromTheColumns) {
  const GeologySection plain = geologyBuild(kGeologySite);
  ASSERT_EQ(plain.status, 0);
  // From the columns and contacts alone, with the edges wiped: the section
  // of the construction again, extrapolated points dropped.
  GeologySection s = geologyBuild(kGeologySite, 10, 5);
  std::fill(s.edges.begin(), s.edges.end(), 0);
  s.nEdges = 0;
  ASSERT_EQ(repinch(s, 0, 0, 0), 0);
  ASSERT_EQ(s.nPts, plain.nPts);
  EXPECT_EQ(std::vector<double>(s.pts.begin(), s.pts.begin() + 2 * s.nPts),
            std::vector<double>(plain.pts.begin(), plain.pts.begin() + 2 * plain.nPts));
  EXPECT_EQ(edgeSet(s), edgeSet(plain));
  GeologySection kept = geologyBuild(kGeologySite, 10, 5);
  const int before = kept.nPts;
  ASSERT_EQ(repinch(kept, 0, 1, 0), 0);
  // 4, 3 and 5 are the contacts in the three holes with 3, 2 and 4 intervals; the remaining points
  // of the plain section are its pinch points. With keep at 1 the extrapolated points stay as
  // well.
  EXPECT_EQ(kept.nPts, before + (plain.nPts - 4 - 3 - 5));  // the pinch points appended

  // Pinch points a quarter of the strip from the column holding the element:
  // element 2 of the outer holes ends at 12.5 and 87.5, element 4 (on top of
  // the last hole) at 87.5 on the ground.
  GeologySection q = geologyBuild(kGeologySite);
  ASSERT_EQ(repinch(q, 1, 0, 0.25), 0);
  repolygon(q);
  ASSERT_EQ(q.status, 0);
  std::mt19937 rng(21);
  expectTiling(q, outline(kGeologySite, 0, 0), rng);
  // A quarter of a 50 wide strip is 12.5, measured from the outer holes: 0 + 12.5 and 100 - 12.5.
  EXPECT_EQ(reach(q, 2, 50), (std::vector<double>{12.5, 87.5}));
  EXPECT_EQ(reach(q, 4, 0), (std::vector<double>{87.5}));

  struct Case {
    const char* what;
    int placement, keep;
    double fraction;
    int capacity, code;
  } refusals[] = {
      {"fraction 0", 1, 0, 0, kGeologyCap, 1},     {"fraction 1", 1, 0, 1, kGeologyCap, 1}, {"keep 2", 0, 2, 0, kGeologyCap, 1},
      {"placement 2", 2, 0, 0.5, kGeologyCap, 1}, {"no room for the edges", 0, 0, 0, -1, 2},
  };
  for (const Case& c : refusals) {
    GeologySection t = geologyBuild(kGeologySite);
    const GeologySection t0 = t;
    // A capacity of -1 in the table stands for exactly the present number of points, which is
    // known only once the section is built.
    int placement = c.placement, keep = c.keep, cap = c.capacity < 0 ? t.nPts : c.capacity;
    double f = c.fraction;
    EXPECT_EQ(KX_IG_R32(t.adj.data(), t.pts.data(), &t.nPts, &cap, t.cols.data(), &t.nCols, &placement, &keep, &f,
                        t.edges.data(), &t.nEdges, &cap),
              c.code)
        << c.what;
    // A refusal must leave the section as it was, so a caller can go on using it without a backup.
    EXPECT_TRUE(t.pts == t0.pts && t.edges == t0.edges && t.nPts == t0.nPts && t.nEdges == t0.nEdges) << c.what;
  }
  GeologySection t = geologyBuild(kGeologySite);
  // These are the elevations of points 2 and 3, so the first column now reads 100, 95, 98.
  std::swap(t.pts[3], t.pts[5]);  // a column running upwards
  EXPECT_EQ(repinch(t, 0, 0, 0), 1);
}

TEST(NativeGeology, LayoutPolygonsAreTheFacesWithTheirLabels) {
  // A 10 x 6 rectangle cut at y = 3, its lower half cut at x = 5.
  double pts[] = {0, 0, 10, 0, 10, 6, 0, 6, 0, 3, 10, 3, 5, 3, 5, 0};
  // Eight points joined by ten edges in one connected graph enclose 10 - 8 + 1 = 3 faces.
  std::vector<int> edges = {1, 8, 8, 2, 2, 6, 6, 3, 3, 4, 4, 5, 5, 1, 5, 7, 7, 6, 7, 8};
  edges.resize(200);
  double labelPts[] = {2, 4.5, 2, 1, 8, 1};
  int labels[] = {7, 8, 9}, nLabels = 3, nEdges = 10, cap = 100, nNodes = 0, nPoly = 0, w[300] = {}, c = 100;
  std::vector<int> nodes(100), polys(300);
  // Captures by reference, so the changes to nLabels, edges and nEdges further down take effect on
  // the next call.
  auto run = [&]() {
    return KX_IG_L36(labels, pts, labelPts, &nLabels, edges.data(), &nEdges, nodes.data(), &nNodes, &cap, polys.data(),
                     &nPoly, &cap, w, &c, w, &c, w, &c);
  };
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(nPoly, 3);
  std::map<int, double> areaOf;
  for (int p = 0; p < nPoly; ++p) {
    std::vector<GeologyXY> loop;
    for (int i = polys[3 * p + 1]; i <= polys[3 * p + 2]; ++i) loop.push_back({pts[2 * (nodes[i - 1] - 1)], pts[2 * (nodes[i - 1] - 1) + 1]});
    areaOf[polys[3 * p]] = geologyArea(loop);
    // The labels are 7, 8 and 9, so subtracting 7 gives the index of the label point that has to
    // lie in this face.
    const int k = polys[3 * p] - 7;
    ASSERT_TRUE(k >= 0 && k < 3);
    EXPECT_TRUE(geologyInside(loop, {labelPts[2 * k], labelPts[2 * k + 1]}));
  }
  EXPECT_EQ(areaOf, (std::map<int, double>{{7, 30}, {8, 15}, {9, 15}}));
  nLabels = 2;  // the lower right face has no label
  // -1 reports the missing label but is not a refusal: the three faces are still delivered.
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(nPoly, 3);
  nLabels = 3;
  // The new edge from (0, 0) to (10, 6) passes through point 7 at (5, 3) without ending there, and
  // the expected answer is 5.
  edges[20] = 1, edges[21] = 3, nEdges = 11;  // a diagonal across everything
  EXPECT_EQ(run(), 5);
  edges[21] = 500;  // beyond the points' capacity
  EXPECT_EQ(run(), 1);
}

TEST(NativeGeology, ColumnAtAStationCutsEveryEdgeItCrosses) {
  GeologySection s = geologyBuild(kGeologySite, 10, 5);
  ASSERT_EQ(s.status, 0);
  const GeologyOutline o = outline(kGeologySite, 10, 5);
  int expected = 0;
  for (int e = 0; e < s.nEdges; ++e) {
    const double a = s.pts[2 * (std::abs(s.edges[2 * e]) - 1)], b = s.pts[2 * (s.edges[2 * e + 1] - 1)];
    // Strict comparisons count only edges with an end on either side of station 20, which leaves
    // out vertical ones. The column is expected to get one point for each.
    expected += std::min(a, b) < 20 && 20 < std::max(a, b);
  }
  std::vector<double> out(2 * kGeologyCap);
  std::vector<int> ints(kGeologyCap), outEdges(2 * kGeologyCap);
  int nOut = 0, nOutE = 0, cap = kGeologyCap;
  auto cut = [&](double x, double tol, double spacing) {
    return KX_IG_H5(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, s.edges.data(), &s.nEdges, &x, &tol, &spacing,
                    out.data(), ints.data(), &nOut, &cap, outEdges.data(), &nOutE, &cap);
  };
  ASSERT_EQ(cut(20, 0, 0), 0);
  const int k = nOut - s.nPts;
  ASSERT_EQ(k, expected);
  // Each of the k cut edges becomes two, which adds k, and k - 1 vertical edges join the new
  // points. With k = 4 that makes 7 more.
  EXPECT_EQ(nOutE, s.nEdges + 2 * k - 1);
  // New points follow the old ones, from the ground down to the base, so the first and the last
  // must lie on the outline.
  EXPECT_NEAR(out[2 * s.nPts + 1], o.yTop(20), 1e-9);
  EXPECT_NEAR(out[2 * (nOut - 1) + 1], o.yBottom(20), 1e-9);
  for (int i = s.nPts; i < nOut; ++i) {
    EXPECT_EQ(out[2 * i], 20);
    // The section has three columns, so points of the added one carry column number 4.
    EXPECT_EQ(ints[i], 4);
    if (i > s.nPts) {
      EXPECT_LT(out[2 * i + 1], out[2 * i - 1]);
    }
  }
  EXPECT_EQ(ints[0], 1);  // the first hole's top
  // The section with the new column: the same outline, the same strata.
  GeologySection t = s;
  std::copy(out.begin(), out.begin() + 2 * nOut, t.pts.begin());
  std::copy(outEdges.begin(), outEdges.begin() + 2 * nOutE, t.edges.begin());
  t.nPts = nOut, t.nEdges = nOutE;
  // The row for the new column needs its first and last point, 1-based: the first follows the old
  // points, the last is the final point. The counts are raised before repolygon reads them.
  t.cols[3 * t.nCols] = 9, t.cols[3 * t.nCols + 1] = s.nPts + 1, t.cols[3 * t.nCols + 2] = nOut, ++t.nCols;
  repolygon(t);
  ASSERT_EQ(t.status, 0);
  std::mt19937 rng(8);
  expectTiling(t, o, rng);
  // Compares both sections on a grid of stations and ten relative heights, so a stratum that
  // changed its element along the cut would show even though the tiling still holds.
  for (double x = -9.5; x < 105; x += 3.1)
    for (double f = 0.05; f < 1; f += 0.1) {
      const GeologyXY p{x, o.yBottom(x) + f * (o.yTop(x) - o.yBottom(x))};
      EXPECT_EQ(geologyElementsAt(t, p), geologyElementsAt(s, p)) << x << "," << p.y;
    }
  EXPECT_EQ(cut(25, 0, 0), 7);   // through the pinch point of the first strip
  EXPECT_EQ(cut(0, 0, 0), 7);    // on a column
  // Station 3 is only 3 away from the column at 0, less than the spacing of 5.
  EXPECT_EQ(cut(3, 0, 5), 7);    // closer than the spacing to a column
  EXPECT_EQ(cut(500, 0, 0), 3);  // beyond the section
}

// An interior point of polygon p (one that lies in no other polygon).
GeologyXY interiorOf(const GeologySection& s, int p) {
  const std::vector<GeologyXY> loop = geologyPolygon(s, p);
  double lo = 1e9, hi = -1e9, bottom = 1e9, top = -1e9;
  for (GeologyXY v : loop) lo = std::min(lo, v.x), hi = std::max(hi, v.x), bottom = std::min(bottom, v.y), top = std::max(top, v.y);
  for (int i = 1; i < 40; ++i)
    for (int j = 1; j < 40; ++j) {
      // The odd offsets 0.37 and 0.29 keep trial points away from the middle and other even
      // fractions of the box, where edges tend to run.
      const GeologyXY t{lo + (hi - lo) * (i + 0.37) / 40, bottom + (top - bottom) * (j + 0.29) / 40};
      if (geologyInside(loop, t) && geologyElementsAt(s, t).size() == 1) return t;
    }
  return {NAN, NAN};
}

// Label points are matched to polygons by position. The padding with NaN gives polygons without a
// label a point that lies in no polygon. The result is -1 if an element was changed and 0 if none
// was.
int correct(GeologySection& s, std::vector<double> labels) {
  labels.resize(2 * kGeologyCap, NAN);
  return KX_IG_L38(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, labels.data(), s.nodes.data(), s.polys.data(),
                   &s.nPoly);
}

TEST(NativeGeology, CorrectingPolygonsRestoresTheElementsOfTheContacts) {
  const GeologySection s0 = geologyBuild(kGeologySite, 10, 5);
  ASSERT_EQ(s0.status, 0);
  GeologySection s = s0;
  // Covers both a wrong element, 42, and missing ones, 0. The contacts in adj are intact, and the
  // elements have to come back from them.
  for (int p = 0; p < s.nPoly; ++p) s.polys[3 * p] = p == 0 ? 42 : 0;
  EXPECT_EQ(correct(s, {}), -1);
  EXPECT_EQ(s.polys, s0.polys);
  // The second run finds the elements already right, so it must report no change.
  EXPECT_EQ(correct(s, {}), 0);
  // A polygon whose own label point lies in it keeps its element.
  const GeologyXY in0 = interiorOf(s0, 0);
  s.polys[0] = 42, s.polys[3] = 0;
  EXPECT_EQ(correct(s, {in0.x, in0.y}), -1);
  EXPECT_EQ(s.polys[0], 42);
  EXPECT_EQ(s.polys[3], s0.polys[3]);
  // The faces of the graph (no merging, one without a column after a
  // fragment cut it off) get the elements of the stratum polygons.
  GeologySection f = s0;
  // The fragment runs from the ground at 100 to the contact at 98, right across element 1 in the
  // left side strip.
  double x1 = -8, y1 = 100, x2 = -6, y2 = 98;
  int cap = kGeologyCap;
  ASSERT_EQ(KX_IG_R21(f.pts.data(), &f.nPts, &cap, f.cols.data(), &f.nCols, &x1, &y1, &x2, &y2, f.edges.data(),
                      &f.nEdges, &cap),
            0);
  GeologySection strata = f;
  repolygon(strata);
  int nLabels = 0, nNodes = 0, w[10] = {}, c = 0;
  double none[2] = {0, 0};
  // Called without labels just to get the bare faces, hence the expected -1. It overwrites the
  // polygons of f, while strata keeps its own.
  ASSERT_EQ(KX_IG_L36(w, f.pts.data(), none, &nLabels, f.edges.data(), &f.nEdges, f.nodes.data(), &nNodes, &cap,
                      f.polys.data(), &f.nPoly, &cap, w, &c, w, &c, w, &c),
            -1);
  ASSERT_GT(f.nPoly, strata.nPoly);
  EXPECT_EQ(correct(f, {}), -1);
  for (int p = 0; p < f.nPoly; ++p) {
    const GeologyXY t = interiorOf(f, p);
    // A NaN point would lie in no polygon, so this stops the test with the polygon's number before
    // the comparison.
    ASSERT_FALSE(std::isnan(t.x)) << p;
    EXPECT_EQ(geologyElementsAt(strata, t), std::vector<int>{f.polys[3 * p]}) << t.x << "," << t.y;
  }
}

// v works both ways: the new element goes in and the old one comes out. list receives the renamed
// polygons, and values, one per line of four coordinates, is updated in place.
int renameAt(GeologySection& s, GeologyXY at, int& v, int scope, std::vector<int>& list, std::vector<double>& lines,
             std::vector<int>& values) {
  list.assign(kGeologyCap, 0);
  // The line count is read from values before the next statement pads the vectors to full
  // capacity; afterwards list and values are cut back to the returned counts.
  int nList = 0, nLines = int(values.size()), w[4] = {};
  lines.resize(4 * kGeologyCap), values.resize(kGeologyCap);
  const int r = KX_IG_R25Q(s.adj.data(), s.pts.data(), s.cols.data(), &s.nCols, s.nodes.data(), s.polys.data(),
                           &s.nPoly, &at.x, &at.y, &v, list.data(), &nList, w, w, &nLines, lines.data(), values.data(),
                           &scope);
  list.resize(nList), values.resize(nLines);
  return r;
}

TEST(NativeGeology, RenamingByPointCarriesTheContactsAlong) {
  const GeologySection s0 = geologyBuild(kGeologySite);
  ASSERT_EQ(s0.status, 0);
  // Element 2 makes two wedges, one from each outer hole.
  const GeologyXY left{5, 96.5}, right{95, 97};
  ASSERT_EQ(geologyElementsAt(s0, left), std::vector<int>{2});
  ASSERT_EQ(geologyElementsAt(s0, right), std::vector<int>{2});
  // Scope 0 renames only the polygon hit, scope 1 also the other polygon of the same element.
  for (int scope : {0, 1}) {
    GeologySection s = s0;
    int v = 9;
    std::vector<int> list;
    // Two short lines, one in each wedge, show which values follow the renaming: the second
    // changes only with scope 1.
    std::vector<double> lines = {4, 96.5, 6, 96.5, 94, 97, 96, 97};
    std::vector<int> values = {2, 2};
    ASSERT_EQ(renameAt(s, left, v, scope, list, lines, values), 0);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(list.size(), scope == 0 ? 1u : 2u);
    EXPECT_EQ(values, (std::vector<int>{9, scope == 0 ? 2 : 9}));
    // The contacts changed with the polygon: the strata rebuilt from them
    // carry the new element there.
    EXPECT_EQ(s.adj[5 * 1 + 2], 1009);  // the first hole's contact at 98
    EXPECT_EQ(s.adj[5 * 2 + 2], 9003);  // and at 95
    repolygon(s);
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(geologyElementsAt(s, left), std::vector<int>{9});
    EXPECT_EQ(geologyElementsAt(s, right), std::vector<int>{scope == 0 ? 2 : 9});
  }
  struct Case {
    const char* what;
    GeologyXY at;
    int v, scope, code;
  } refusals[] = {
      {"element 0", left, 0, 0, 1}, {"element 1000", left, 1000, 0, 1}, {"scope 2", left, 3, 2, 1},
      {"outside", {200, 0}, 3, 0, 3},
  };
  for (const Case& c : refusals) {
    GeologySection s = s0;
    int v = c.v;
    std::vector<int> list, values;
    std::vector<double> lines;
    EXPECT_EQ(renameAt(s, c.at, v, c.scope, list, lines, values), c.code) << c.what;
    // Contacts and polygons must both be untouched after a refusal; changing only one of them
    // would leave the two in disagreement.
    EXPECT_TRUE(s.adj == s0.adj && s.polys == s0.polys) << c.what;
  }
}

}  // namespace
