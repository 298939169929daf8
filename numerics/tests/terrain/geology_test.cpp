// KxGeGeology: the construction operations end to end over the library's own
// routines, and the wrapper contract (reject codes, capacities, success rules,
// untouched outputs, abort on a throwing routine) through fakes in the table.
#include <numerics/KxGeGeology.h>

#include <native/NativeTable.h>
#include <rx/testing/AbortCapture.h>

#include "RecordingFake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// The run lists (element, thickness) pairs from the mouth downward. Thicknesses subtract from the
// mouth's z, so the first hole has contacts at 100, 98, 95 and 91.
struct Hole {
  ZcGePoint3d mouth;
  std::vector<std::pair<int, double>> run;
};

// Element 2 missing in the middle hole; the section line bends at it.
const std::vector<Hole> kSite = {
    {{0, 0, 100}, {{1, 2}, {2, 3}, {3, 4}}},
    {{30, 40, 98}, {{1, 3}, {3, 5}}},
    {{80, 40, 101}, {{1, 2}, {2, 2}, {3, 3}}},
};

// Signed area of one polygon by the cross-product sum, positive for counter-clockwise nodes. Two
// 1-based levels are resolved here: firstEntry to lastEntry (inclusive) are positions in nodes,
// and each node is a point number, hence the two subtractions of 1.
double shoelace(const ZcArray<ZcGePoint2d>& pts, const ZcArray<int>& nodes, const ContentsList& c) {
  double a = 0;
  for (int i = c.firstEntry; i <= c.lastEntry; ++i) {
    // The last entry pairs with the first, which closes the ring; the node list does not repeat
    // its start.
    const int j = i == c.lastEntry ? c.firstEntry : i + 1;
    const ZcGePoint2d p = pts[nodes[i - 1] - 1], q = pts[nodes[j - 1] - 1];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5 * a;
}

// A site of 4,200 boreholes with two intervals each: every borehole gets its three contacts
// and the pairs of neighbours through the capacity of intervals times boreholes (70 million
// entries, gigabytes of buffers that take memory only where the routine writes).
TEST(KxGeGeologyConstruction, LargeSiteGetsEveryBoreholesContacts) {
  // With 8,400 intervals the capacity is 2 * 8,400 * 4,200 + 1,000, about 70.6 million, the same
  // formula the contract test checks on small counts. Reducing n would stop this test from
  // covering the large buffers.
  const int n = 4200;
  ZcArray<BoreholeElementInfo> intervals;
  ZcArray<int> numbers;
  ZcArray<ZcGePoint3d> mouths;
  for (int b = 1; b <= n; ++b) {
    numbers.append(b);
    // The mouths stand in one straight row 10 apart, so the expected neighbour pairs form a chain
    // of n - 1 links.
    mouths.append(ZcGePoint3d(10.0 * b, 0, 100));
    for (int e = 1; e <= 2; ++e) {
      BoreholeElementInfo i;
      i.borehole = b, i.element = e, i.thickness = 1.5 * e;
      intervals.append(i);
    }
  }
  ZcArray<DescriptiveAdjectives> adj;
  ZcArray<ZcGePoint3d> pts;
  ZcArray<ContentsList> cont;
  ZcArray<int> pf, ps;
  ASSERT_EQ(KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, mouths, adj, pts, cont, pf, ps),
            0);
  // Two intervals give three contacts: top, the boundary between them, and bottom. The lengths are
  // asserted before the indexed checks below, which would otherwise read past the end.
  ASSERT_EQ(adj.length(), 3 * n);
  ASSERT_EQ(cont.length(), n);
  EXPECT_EQ(pf.length(), n - 1);
  // Contacts lie borehole by borehole, so the last hole occupies indexes 3n - 3 to 3n - 1 and this
  // is its middle one. A contact code is the element above times 1000 plus the element below: 1
  // over 2 gives 1002.
  EXPECT_EQ(adj[3 * n - 2].contact, 1002);
  EXPECT_DOUBLE_EQ(pts[3 * n - 1].z, 100 - 1.5 - 3.0);  // the last borehole's bottom
}

// Runs the operations as a chain, each feeding the next: site contacts, section along the holes,
// fit to a profile, extrapolation, polygons, and then the queries on the result. The order matters
// because the fit and the extrapolation work on pts, ef and es in place, and the polygons are
// built from what they leave.
TEST(KxGeGeologyConstruction, SiteToPolygonsTilesTheExtrapolatedSection) {
  ZcArray<BoreholeElementInfo> intervals;
  ZcArray<int> numbers;
  ZcArray<ZcGePoint3d> mouths;
  for (int b = 0; b < int(kSite.size()); ++b) {
    numbers.append(b + 1);
    mouths.append(kSite[b].mouth);
    for (auto [e, t] : kSite[b].run) {
      BoreholeElementInfo i;
      i.borehole = b + 1, i.element = e, i.thickness = t;
      intervals.append(i);
    }
  }
  ZcArray<DescriptiveAdjectives> siteAdj;
  ZcArray<ZcGePoint3d> sitePts;
  ZcArray<ContentsList> siteCont;
  ZcArray<int> pf, ps;
  ASSERT_EQ(KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, mouths, siteAdj, sitePts,
                                                                  siteCont, pf, ps),
            0);
  // Each hole contributes one contact more than it has intervals: 3, 2 and 3 intervals become 4, 3
  // and 4 contacts.
  ASSERT_EQ(siteAdj.length(), 4 + 3 + 4);
  EXPECT_EQ(siteAdj[1].contact, 1002);  // element 1 above, 2 below

  ZcArray<DescriptiveAdjectives> adj;
  ZcArray<ZcGePoint2d> pts, colPts;
  ZcArray<ContentsList> cols;
  ZcArray<int> ef, es, ptInts, extra;
  ASSERT_EQ(KxGeGeology::math_CreateSectionDescriptiveAdjectives(siteAdj, sitePts, siteCont, numbers, adj, pts, cols,
                                                                 ef, es, colPts, ptInts, extra, 2),
            0);
  ASSERT_EQ(cols.length(), 3);
  // Section x is the plan distance accumulated from hole to hole, and y is the elevation. From (0,
  // 0) to (30, 40) is 50; the next hole lies 50 further along x, so it stands at station 100.
  EXPECT_EQ(colPts[1], ZcGePoint2d(50, 98));  // station 50 after a plan distance of 50
  EXPECT_EQ(colPts[2], ZcGePoint2d(100, 101));

  // Tops where the columns stand and no profile: nothing moves.
  ZcArray<ZcGePoint2d> tops(colPts), profile;
  // Copied before the fit, which takes pts as an in/out array, so that an unwanted shift of any
  // point shows in the comparison.
  const ZcArray<ZcGePoint2d> unfitted(pts);
  ZcArray<int> fitted;
  ASSERT_EQ(KxGeGeology::math_RecalculateSectionByProfile(pts, cols, ef, es, fitted, tops, profile, 1.0), 0);
  EXPECT_EQ(fitted.length(), 0);
  EXPECT_TRUE(pts == unfitted);
  // Extends the section in place by 10 on the left and 5 on the right, so its ends move from
  // stations 0 and 100 to -10 and 105. The outline, border and probe checks below depend on this.
  ASSERT_EQ(KxGeGeology::math_ExtrapolateSection(pts, cols, ef, es, 10, 5, 2), 0);

  ZcArray<int> nodes, l1, l2, lineValues, intList;
  ZcArray<ContentsList> polys;
  ZcArray<ZcGePoint2d> ls, le;
  // This operation succeeds with any result up to 1, unlike its neighbours here that must return
  // 0, hence the comparison with LE.
  ASSERT_LE(KxGeGeology::math_CreatePolygon(adj, pts, cols, ef, es, intList, nodes, polys, l1, l2, ls, le, lineValues),
            1);
  // Outline: tops 100, 98, 101 and bottoms 91, 90, 94 at stations 0, 50, 100,
  // flat 10 to the left and 5 to the right.
  const double outline = 10 * 9 + 25 * (9 + 8) + 25 * (8 + 7) + 5 * 7;
  // The expected outline is a sum of trapezoids between stations: 90 + 425 + 375 + 35 = 925. A gap
  // between polygons would make the sum smaller and an overlap would make it larger.
  double sum = 0;
  for (int p = 0; p < polys.length(); ++p) {
    const double a = shoelace(pts, nodes, polys[p]);
    // Each area must be positive by itself; otherwise a polygon running the other way round could
    // cancel an overlap and the total would still match.
    EXPECT_GT(a, 0);
    EXPECT_GE(polys[p].key, 1);
    EXPECT_LE(polys[p].key, 3);
    sum += a;
  }
  EXPECT_NEAR(sum, outline, 1e-9);
  ZcArray<int> upper, lower;
  ASSERT_EQ(KxGeGeology::math_GetSectionBorder(pts, ef, es, upper, lower), 0);
  ASSERT_GE(upper.length(), 2);
  // The border lists hold 1-based point numbers running from left to right, so the first and last
  // entries are the extrapolated ends. The outer columns keep their elevations: 100 and 91 on the
  // left, 101 and 94 on the right.
  EXPECT_EQ(pts[upper[0] - 1], ZcGePoint2d(-10, 100));
  EXPECT_EQ(pts[upper.last() - 1], ZcGePoint2d(105, 101));
  EXPECT_EQ(pts[lower[0] - 1], ZcGePoint2d(-10, 91));
  EXPECT_EQ(pts[lower.last() - 1], ZcGePoint2d(105, 94));
  // Element lookup: the stratum between the contacts of the middle hole.
  struct Probe {
    // The expected element follows from the contact elevations. At the middle hole 96.5 lies
    // between 98 and 95, so it is element 1, and 92 lies below 95, so it is 3. The points at -5
    // and 104 fall in the extrapolated strips, and 200 is beyond the right end at 105, which gives
    // 0.
    double x, y;
    int element;
  } probes[] = {{50.01, 96.5, 1}, {49.99, 92, 3}, {20, 95.9, 2}, {-5, 99, 1}, {104, 95, 3}, {200, 95, 0}};
  for (const Probe& p : probes) {
    ZcArray<int> found;
    // Starts at a value that is no element number, so the probe outside the section proves that 0
    // is really written on a miss.
    int value = -7;
    ZcGePoint2d at(p.x, p.y);
    // A miss is not an error: the call returns 0 with an empty list and element 0. The list form
    // and the single-number form must agree on the element.
    EXPECT_EQ(KxGeGeology::math_getElementByPoint(pts, nodes, polys, at, found, value), 0);
    EXPECT_EQ(value, p.element) << p.x << "," << p.y;
    EXPECT_EQ(found.length(), p.element ? 1 : 0);
    int number = -1, element = -1;
    EXPECT_EQ(KxGeGeology::math_getElementByPoint(pts, nodes, polys, at, number, element), 0);
    EXPECT_EQ(element, p.element);
    if (p.element) {
      // The polygon number is 1-based and means something only on a hit, so it is used as an index
      // only then.
      EXPECT_EQ(polys[number - 1].key, p.element);
    }
  }
  {
    // A node past the point buffer is refused; one past the points but inside
    // the buffer names its zero fill and is handed over.
    ZcArray<int> badNodes = nodes;
    // The damage is done to a copy, because the checks further down still need the real node list.
    badNodes[0] = 1 << 30;
    int number = -1, element = -1;
    ZcGePoint2d at(1, 1);
    EXPECT_EQ(KxGeGeology::math_getElementByPoint(pts, badNodes, polys, at, number, element), 1);
    // The refusal also resets the polygon number from -1 to 0, so a caller that skips the return
    // code is not left with its old value.
    EXPECT_EQ(number, 0);
  }
  // Fragment description: every polygon side is counted once per polygon, and
  // the section border (top, bottom, three contact segments on each outer
  // side) is met by one polygon only.
  ZcArray<int> fragments;
  // The result runs parallel to ef and es: entry e is the number of polygons that use edge e.
  ASSERT_EQ(KxGeGeology::math_getFragmentDescription(nodes, polys, ef, es, fragments), 0);
  ASSERT_EQ(fragments.length(), ef.length());
  int onBorder = 0, uses = 0;
  for (int e = 0; e < ef.length(); ++e) onBorder += fragments[e] == 1, uses += fragments[e];
  // A closed polygon has as many sides as nodes, so the uses summed over the edges must equal the
  // length of the node list shared by the polygons.
  EXPECT_EQ(uses, nodes.length());
  // A line through k points has k - 1 segments, which gives the top and bottom terms. Each outer
  // side carries four contacts and so three segments.
  EXPECT_EQ(onBorder, upper.length() - 1 + lower.length() - 1 + 3 + 3);
  // Stations: the column tops; contacts: the inner contacts of the columns.
  ZcArray<ZcGePoint2d> stations;
  ASSERT_EQ(KxGeGeology::math_SectionBoreholeStation(pts, cols, stations), 0);
  ASSERT_EQ(stations.length(), 3);
  EXPECT_EQ(stations[2], ZcGePoint2d(100, 101));
  ZcArray<int> contacts;
  ASSERT_EQ(KxGeGeology::math_SectionContactPoint(adj, cols, contacts), 0);
  // The top and bottom of each column are left out: 4 - 2, 3 - 2 and 4 - 2 contacts remain.
  EXPECT_EQ(contacts.length(), 2 + 1 + 2);
  for (int i = 0; i < contacts.length(); ++i) {
    // Splitting the code gives the element above (quotient) and below (remainder). Both are
    // nonzero at an inner contact, so a column top or bottom in the list would fail one of the two
    // checks.
    EXPECT_GT(adj[contacts[i] - 1].contact / 1000, 0);
    EXPECT_GT(adj[contacts[i] - 1].contact % 1000, 0);
  }
  // Element 1 is present everywhere and stays one stratum; 2 pinches out on
  // both sides of the middle hole.
  int ones = 0, twos = 0;
  // Key is the element of the polygon. One polygon of element 1 means that the columns do not cut
  // a stratum into pieces.
  for (int p = 0; p < polys.length(); ++p) ones += polys[p].key == 1, twos += polys[p].key == 2;
  EXPECT_EQ(ones, 1);
  EXPECT_EQ(twos, 2);
}

// Edits a small section and rebuilds its polygons after the move: the total area must stay the
// same, since an inner contact only shifts area between neighbouring strata. Edits that would
// break the layering must come back with their own code and leave the points alone.
TEST(KxGeGeologyEditing, MovingAContactKeepsTheSubdivisionValid) {
  // Two holes, element 2 missing in the second: its wedge ends at (10, y).
  ZcArray<DescriptiveAdjectives> adj;
  ZcArray<ZcGePoint2d> pts;
  ZcArray<ContentsList> cols;
  ZcArray<int> ef, es;
  {
    ZcArray<BoreholeElementInfo> intervals;
    // Parallel arrays, one position per interval. From mouths at 10 the first hole gets contacts
    // at 10, 8, 6 and 4 and the second at 10, 7 and 4.
    const int bh[] = {1, 1, 1, 2, 2}, el[] = {1, 2, 3, 1, 3};
    const double th[] = {2, 2, 2, 3, 3};
    for (int i = 0; i < 5; ++i) {
      BoreholeElementInfo r;
      r.borehole = bh[i], r.element = el[i], r.thickness = th[i];
      intervals.append(r);
    }
    ZcArray<ZcGePoint3d> mouths, sitePts;
    mouths.append(ZcGePoint3d(0, 0, 10)), mouths.append(ZcGePoint3d(20, 0, 10));
    ZcArray<int> numbers, pf, ps, pi, extra;
    numbers.append(1), numbers.append(2);
    ZcArray<DescriptiveAdjectives> siteAdj;
    ZcArray<ContentsList> siteCont;
    ZcArray<ZcGePoint2d> colPts;
    ASSERT_EQ(KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, mouths, siteAdj, sitePts,
                                                                    siteCont, pf, ps),
              0);
    ASSERT_EQ(KxGeGeology::math_CreateSectionDescriptiveAdjectives(siteAdj, sitePts, siteCont, numbers, adj, pts, cols,
                                                                   ef, es, colPts, pi, extra, 2),
              0);
  }
  // Rebuilds the polygons from the current state of the section at every call, into fresh arrays,
  // so a later call measures the edited points and not an earlier result.
  auto total = [&]() {
    ZcArray<int> nodes, l1, l2, values, list;
    ZcArray<ContentsList> polys;
    ZcArray<ZcGePoint2d> ls, le;
    EXPECT_LE(KxGeGeology::math_CreatePolygon(adj, pts, cols, ef, es, list, nodes, polys, l1, l2, ls, le, values), 1);
    double sum = 0;
    for (int p = 0; p < polys.length(); ++p) sum += shoelace(pts, nodes, polys[p]);
    return sum;
  };
  const double outline = 20 * 6;  // tops 10, bottoms 4 in both holes
  EXPECT_NEAR(total(), outline, 1e-9);
  // The contact 1/2 of the first hole moves down within its column (x stays).
  ASSERT_EQ(KxGeGeology::math_MoveSectionPoint(pts, cols, ZcGePoint2d(0, 8), ZcGePoint2d(3, 7.5), ef, es), 0);
  // The target was (3, 7.5): its elevation is taken and its x of 3 is dropped, because a contact
  // stays on the station of its column.
  EXPECT_EQ(pts[1], ZcGePoint2d(0, 7.5));
  EXPECT_NEAR(total(), outline, 1e-9);
  // Refused edits leave every array as it was.
  const ZcArray<ZcGePoint2d> before = pts;
  // The rows run in sequence on the section as already edited, which is why the second one picks
  // up the contact at 7.5 and not at 8. The code in the third row also shows that a point was
  // found at (10, 7), as a missing point would give -23.
  struct Case {
    ZcGePoint2d from, to;
    int code;
  } cases[] = {
      {{5, 5}, {6, 6}, -23},        // no point there
      {{0, 7.5}, {0, 5}, -24},      // below the next contact of its column
      {{10, 7}, {30, 7}, -35},    // the pinch point dragged across the second hole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KxGeGeology::math_MoveSectionPoint(pts, cols, c.from, c.to, ef, es), c.code) << c.to.x;
    for (int i = 0; i < pts.length(); ++i) EXPECT_EQ(pts[i], before[i]);
  }
}

// Fakes: count calls, record the capacity, return a chosen result and leave
// one entry in every count.
int gGeologyCalls = 0, gCapacity = 0, gResult = 0;

// Stands in for the routine behind the borehole contacts. The third integer of an adjective record
// is its contact, so writing adj[2] must come back as adj[0].contact.
int fakeH1(int*, double*, int*, int*, double*, int*, int* adj, double*, int* nAdj, int* capA, int*, int* nCont, int*,
           int*, int* nPairs, int*) {
  ++gGeologyCalls;
  gCapacity = *capA;
  adj[2] = 3002;
  *nAdj = 1, *nCont = 1, *nPairs = 1;
  return gResult;
}

int fakeG3GG(int*, double*, int*, int*, int*, int*, int* adj, double*, int* nAdj, int* nPts, int* capP, int*,
             int* nCols, int*, int*, int*, int* nEdges, int*, int*, double*, int*, int*, int*, int*, int*) {
  ++gGeologyCalls;
  gCapacity = *capP;
  adj[2] = 7000;
  *nAdj = 1, *nPts = 1, *nCols = 1, *nEdges = 1;
  return gResult;
}

// Reports no lines but one entry in each of the other counts, so a rebuilt output has length 1 and
// differs from the 7 nodes the test starts with.
int fakeL35Q(int*, double*, int*, int*, int*, int*, int* capE, int*, int*, int*, int*, int* nNodes, int*, int*,
             int* nPoly, int*, int*, int* n1, int*, int*, int* n2, int*, int* nLines, double*, int*) {
  ++gGeologyCalls;
  gCapacity = *capE;
  *nNodes = 1, *nPoly = 1, *n1 = 1, *n2 = 1, *nLines = 0;
  return gResult;
}

// Throws before touching any argument, so the test sees purely how the wrapper treats an exception
// from a routine.
int throwingH4(double*, int*, int*, int*, int*, int*, int*, int*, double*, double*, int*) {
  throw std::runtime_error("boom");
}

// Records with zeroed fields; the contract tests use them for their number, which is what the
// wrapper's input checks look at.
ZcArray<DescriptiveAdjectives> adjectives(int n) {
  ZcArray<DescriptiveAdjectives> a;
  for (int i = 0; i < n; ++i) a.append(DescriptiveAdjectives{});
  return a;
}
// The numbers 1 to n, which serve as valid 1-based references as well as a filler of known length.
ZcArray<int> ints(int n) {
  ZcArray<int> a;
  for (int i = 0; i < n; ++i) a.append(i + 1);
  return a;
}

TEST(KxGeGeologyContract, BoreholeAdjectivesRejectsCapacityAndSuccessRule) {
  KxNativeTableScope scope;
  kxNative().KX_IG_H1 = &fakeH1;
  ZcArray<BoreholeElementInfo> three, one;
  for (int i = 0; i < 3; ++i) three.append(BoreholeElementInfo{});
  one.append(BoreholeElementInfo{});
  ZcArray<ZcGePoint3d> mouths, pts;
  // The outputs start with 4 and 5 entries, lengths the fake cannot produce, so both an untouched
  // array and a rebuilt one can be recognised.
  ZcArray<DescriptiveAdjectives> adj = adjectives(4);
  ZcArray<ContentsList> cont;
  ZcArray<int> pf = ints(5), ps;
  // The first three rows are rejected before the routine runs: too few intervals give -1, too few
  // boreholes -2, and with both wrong the interval check wins. The last row returns -1 from the
  // routine itself, and the call count of 1 is what tells it from the reject with the same code.
  struct Case {
    const ZcArray<BoreholeElementInfo>* intervals;
    int boreholes, result, expected, calls;
  } cases[] = {{&one, 2, 0, -1, 0}, {&three, 1, 0, -2, 0}, {&one, 1, 0, -1, 0}, {&three, 2, 5, 5, 1},
               {&three, 2, -1, -1, 1}};
  for (const Case& c : cases) {
    // Both globals are shared by the fakes and outlive a row, so they are set again before each
    // call.
    gGeologyCalls = 0, gResult = c.result;
    EXPECT_EQ(KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(*c.intervals, ints(c.boreholes), mouths, adj, pts,
                                                                    cont, pf, ps),
              c.expected);
    EXPECT_EQ(gGeologyCalls, c.calls);
    EXPECT_EQ(adj.length(), 4);  // untouched on every failure
    EXPECT_EQ(pf.length(), 5);
  }
  // For this operation 0 is the success result: 5 and -1 above left the outputs alone, and the
  // same input now rebuilds them with the fake's single entries.
  gResult = 0;
  ASSERT_EQ(KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(three, ints(2), mouths, adj, pts, cont, pf, ps), 0);
  EXPECT_EQ(gCapacity, 1012);  // 2 * 3 * 2 + 1000
  ASSERT_EQ(adj.length(), 1);
  EXPECT_EQ(adj[0].contact, 3002);
  EXPECT_EQ(pts.length(), 1);
  EXPECT_EQ(pf.length(), 1);
}

// The same code can mean different things per operation. Here too few adjectives give -2 without a
// call, while -1 comes from the routine and counts as success, so the outputs are rebuilt.
TEST(KxGeGeologyContract, SectionAdjectivesAcceptsMinusOneAndHasNoMinusOneReject) {
  KxNativeTableScope scope;
  kxNative().KX_IG_G3GG = &fakeG3GG;
  ZcArray<ZcGePoint3d> sitePts;
  ZcArray<ContentsList> siteCont, cols;
  ZcArray<DescriptiveAdjectives> out = adjectives(3);
  ZcArray<ZcGePoint2d> pts, colPts;
  ZcArray<int> ef, es, pi, extra;
  gGeologyCalls = 0;
  EXPECT_EQ(KxGeGeology::math_CreateSectionDescriptiveAdjectives(adjectives(1), sitePts, siteCont, ints(4), out, pts,
                                                                 cols, ef, es, colPts, pi, extra, 2),
            -2);
  EXPECT_EQ(gGeologyCalls, 0);
  // A positive result is a failure: it is passed on and out keeps its 3 entries. The routine did
  // run, which is why the capacity can be read afterwards.
  gResult = 3;
  EXPECT_EQ(KxGeGeology::math_CreateSectionDescriptiveAdjectives(adjectives(10), sitePts, siteCont, ints(4), out, pts,
                                                                 cols, ef, es, colPts, pi, extra, 2),
            3);
  EXPECT_EQ(out.length(), 3);
  EXPECT_EQ(gCapacity, 1028);  // 2 * (10 + 4) + 1000
  gResult = -1;
  // The borehole list is empty on purpose. The call still reaches the routine, as the rebuilt out
  // with contact 7000 proves, so this -1 is the routine's result and not a reject.
  EXPECT_EQ(KxGeGeology::math_CreateSectionDescriptiveAdjectives(adjectives(10), sitePts, siteCont, ZcArray<int>(), out,
                                                                 pts, cols, ef, es, colPts, pi, extra, 2),
            -1);
  ASSERT_EQ(out.length(), 1);
  EXPECT_EQ(out[0].contact, 7000);
  EXPECT_EQ(ef.length(), 1);
  EXPECT_EQ(colPts.length(), 1);
  EXPECT_EQ(pi.length(), 1);
}

TEST(KxGeGeologyContract, PolygonSuccessIsAtMostOne) {
  KxNativeTableScope scope;
  kxNative().KX_IG_L35Q = &fakeL35Q;
  ZcArray<ZcGePoint2d> pts, ls, le;
  ZcArray<ContentsList> cols, polys;
  ZcArray<int> nodes = ints(7), l1, l2, values, list;
  gGeologyCalls = 0;
  // One adjective gives -1, and enough adjectives with a single edge give -2. Neither call reaches
  // the routine.
  EXPECT_EQ(KxGeGeology::math_CreatePolygon(adjectives(1), pts, cols, ints(2), ints(2), list, nodes, polys, l1, l2, ls,
                                            le, values),
            -1);
  EXPECT_EQ(KxGeGeology::math_CreatePolygon(adjectives(2), pts, cols, ints(1), ints(1), list, nodes, polys, l1, l2, ls,
                                            le, values),
            -2);
  EXPECT_EQ(gGeologyCalls, 0);
  for (int r : {2, 1, -3}) {
    // Refilled in each round because a successful round shrinks the list to 1, which would hide
    // whether the next one touched it. Of the three results 2 is the failure; 1 and -3 both
    // rebuild.
    nodes = ints(7);
    gResult = r;
    EXPECT_EQ(KxGeGeology::math_CreatePolygon(adjectives(2), pts, cols, ints(2), ints(2), list, nodes, polys, l1, l2,
                                              ls, le, values),
              r);
    EXPECT_EQ(nodes.length(), r > 1 ? 7 : 1) << r;
  }
  // Works out to 2 * 4 + 1000 = 1008, recorded by the last call of the loop.
  EXPECT_EQ(gCapacity, 2 * (0 + 0 + 2 + 2) + 1000);
}

// Fills in the first upper node but no lower one, so the test can check the value of up[0] and
// just the length of down.
int fakeH6(double*, int*, int*, int*, int* up, int* nUp, int*, int*, int* nDown, int*) {
  ++gGeologyCalls;
  up[0] = 4;
  *nUp = 1, *nDown = 1;
  return gResult;
}

// One point gives -1 and one edge gives -2, both without a call. After a call a positive result
// leaves the lists at 3 entries, while a negative one is passed on and still replaces them.
TEST(KxGeGeologyContract, BorderRebuildsOnZeroOrNegative) {
  KxNativeTableScope scope;
  kxNative().KX_IG_H6 = &fakeH6;
  ZcArray<ZcGePoint2d> one, two;
  one.append(ZcGePoint2d());
  two.append(ZcGePoint2d()), two.append(ZcGePoint2d(1, 0));
  ZcArray<int> up = ints(3), down = ints(3);
  gGeologyCalls = 0;
  EXPECT_EQ(KxGeGeology::math_GetSectionBorder(one, ints(2), ints(2), up, down), -1);
  EXPECT_EQ(KxGeGeology::math_GetSectionBorder(two, ints(1), ints(1), up, down), -2);
  EXPECT_EQ(gGeologyCalls, 0);
  gResult = 2;
  EXPECT_EQ(KxGeGeology::math_GetSectionBorder(two, ints(2), ints(2), up, down), 2);
  EXPECT_EQ(up.length(), 3);
  gResult = -3;
  EXPECT_EQ(KxGeGeology::math_GetSectionBorder(two, ints(2), ints(2), up, down), -3);
  ASSERT_EQ(up.length(), 1);
  EXPECT_EQ(up[0], 4);
  EXPECT_EQ(down.length(), 1);
}

// An exception must not leave the wrapper: it ends in an abort whose text names KxGeGeology. The
// point array still has its two entries afterwards, so nothing was half written back.
TEST(KxGeGeologyContract, ThrowingRoutineAbortsNamingTheUnit) {
  KxNativeTableScope scope;
  kxNative().KX_IG_H4 = &throwingH4;
  ZcArray<ZcGePoint2d> pts;
  pts.append(ZcGePoint2d(0, 0));
  pts.append(ZcGePoint2d(0, -1));
  ZcArray<ContentsList> cols;
  ZcArray<int> ef = ints(1), es = ints(1);
  EXPECT_ZCRX_ABORT(KxGeGeology::math_ExtrapolateSection(pts, cols, ef, es, 1, 1, 2), L"KxGeGeology");
  EXPECT_EQ(pts.length(), 2);
}

// Every routine receives its arguments in the documented order: the counts, the capacity N of the
// operation, the by-value parameters and the zeroed out counts at their places. The recording fake
// keeps the first value behind every pointer; a routine that runs after it (the validity check)
// answers 0 without recording.
int okCheck(double*, int*, int*, int*, int*, int*) { return 0; }

// A table-driven check of the argument lists. Each row installs the recorder in one table slot,
// makes one call and names the values expected at zero-based argument positions. The inputs are
// chosen so that their first values and counts differ where possible, which makes swapped
// arguments visible.
TEST(KxGeGeologyContract, EveryRoutineGetsItsArgumentsInOrder) {
  KxNativeTableScope scope;
  // Installed for the whole test, so that the check after an edit does not judge the values which
  // the recorder writes into the arrays.
  kxNative().KX_IG_R24 = &okCheck;
  ZcArray<ZcGePoint2d> pts, two, line;
  // Coordinates of opposite sign make an exchange of x and y visible in the recorded values.
  for (int i = 1; i <= 3; ++i) pts.append(ZcGePoint2d(i, -i));
  two.append(ZcGePoint2d(7, 8)), two.append(ZcGePoint2d(9, 10));
  line.append(ZcGePoint2d(4, 5));
  ZcGePoint2d f1, t1, f2, t2, at(1.5, -1.5);
  ZcArray<ContentsList> cols, poly;
  cols.append(ContentsList{1, 1, 1}), cols.append(ContentsList{2, 2, 3});
  poly.append(ContentsList{1, 1, 2});
  ZcArray<DescriptiveAdjectives> adj = adjectives(2);
  // Borehole is the first integer of the record, so rows that hand over adj expect 5 at that
  // argument. In the same way 6 and 2.5 below mark the interval integers and the thicknesses in
  // the H1 row.
  adj[0].borehole = 5;
  ZcArray<BoreholeElementInfo> intervals;
  for (int i = 0; i < 3; ++i) intervals.append(BoreholeElementInfo{6, 0, 1, 2.5});
  ZcArray<ZcGePoint3d> mouths, pts3;
  const ZcArray<int> two1 = ints(2), one1 = ints(1), three1 = ints(3);
  ZcArray<int> ef, es, outs, outs2, values;
  ZcArray<DescriptiveAdjectives> adjOut;
  ZcArray<ContentsList> contOut;
  ZcArray<ZcGePoint2d> ptsOut, ptsOut2, ls, le;
  // Restores what the calls may overwrite, because the recorder writes through the pointers it
  // gets. The edges are rebuilt as 1-2 and 2-3 over three points. Without this the expected values
  // of a row would depend on the rows before it.
  auto fresh = [&]() {
    pts.setLogicalLength(3);
    for (int i = 1; i <= 3; ++i) pts[i - 1] = ZcGePoint2d(i, -i);
    ef = ints(2), es = ints(2);
    es[0] = 2, es[1] = 3;
    ls = line, le = line, values = ints(1);
    poly.setLogicalLength(0);
    poly.append(ContentsList{1, 1, 2});
    f1.set(1, -1), t1.set(1, -1.5), f2.set(2, -2), t2.set(2, -2.5);
  };
  int a = 0, b = 0;
  // The call is a deferred function so that installing the fake and the operation both happen
  // after fresh() and the recorder's reset. The total number of arguments is checked too, which
  // catches an extra or missing one that no listed position would show.
  struct Row {
    const char* name;
    std::function<int()> call;
    std::vector<std::pair<int, double>> expect;  // argument index, value handed over
    size_t arguments;
  } rows[] = {
      {"H1",
       [&] {
         // Three intervals and two boreholes give 2 * 3 * 2 + 1000 = 1012. It is expected three
         // times, each time right after a zeroed out count: 8 and 9, 11 and 12, 14 and 15.
         kxNative().KX_IG_H1 = &rec::fake<1>;
         return KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, ints(2), mouths, adjOut, pts3, contOut,
                                                                      outs, outs2);
       },
       {{0, 6}, {1, 2.5}, {2, 3}, {5, 2}, {8, 0}, {9, 1012}, {11, 0}, {12, 1012}, {14, 0}, {15, 1012}},
       16},
      {"G3GG",
       [&] {
         // Two adjectives and three boreholes give 2 * (2 + 3) + 1000 = 1010.
         kxNative().KX_IG_G3GG = &rec::fake<2>;
         ZcArray<ContentsList> siteCont;
         siteCont.append(ContentsList{});
         return KxGeGeology::math_CreateSectionDescriptiveAdjectives(adj, pts3, siteCont, three1, adjOut, ptsOut,
                                                                     contOut, ef, es, ptsOut2, outs, one1, 4);
       },
       {{0, 5}, {3, 1}, {5, 3}, {8, 0}, {9, 0}, {10, 1010}, {12, 0}, {13, 1010}, {16, 0}, {17, 1010}, {18, 4},
        {24, 1}},
       25},
      {"H7Q",
       [&] {
         kxNative().KX_IG_H7Q = &rec::fake<3>;
         // The tops start with 4 and the profile with 7, so arguments 8 and 9 show that the two
         // point lists are not exchanged.
         return KxGeGeology::math_RecalculateSectionByProfile(pts, cols, ef, es, outs, line, two, 1.5);
       },
       {{0, 1}, {1, 3}, {2, 1020}, {4, 2}, {6, 2}, {7, 1020}, {8, 4}, {9, 7}, {10, 2}, {11, 1.5}, {13, 1020},
        {15, 1020}, {17, 1020}, {19, 0}, {20, 1020}},
       21},
      {"H4",
       [&] {
         // Three points, two columns and two edges match the expected capacity: 2 * (3 + 2 + 2) +
         // 1000 = 1014. It appears behind the point count and again behind the edge count, the two
         // arrays that extrapolation can lengthen.
         kxNative().KX_IG_H4 = &rec::fake<4>;
         return KxGeGeology::math_ExtrapolateSection(pts, cols, ef, es, 10, 5, 2);
       },
       {{1, 3}, {2, 1014}, {4, 2}, {6, 2}, {7, 1014}, {8, 10}, {9, 5}, {10, 2}},
       11},
      {"L35Q",
       [&] {
         kxNative().KX_IG_L35Q = &rec::fake<5>;
         // The separating lines go in as well as out: argument 22 is their number, 1, and argument
         // 23 starts with the 4 of the point (4, 5).
         return KxGeGeology::math_CreatePolygon(adj, pts, cols, ef, es, one1, outs, contOut, outs2, values, ls, le,
                                                values);
       },
       {{3, 2}, {5, 2}, {6, 1012}, {8, 1}, {9, 1012}, {11, 0}, {12, 1012}, {14, 0}, {15, 1012}, {17, 0}, {18, 1012},
        {20, 0}, {21, 1012}, {22, 1}, {23, 4}},
       25},
      {"L36",
       [&] {
         kxNative().KX_IG_L36 = &rec::fake<6>;
         return KxGeGeology::math_CreatePolygonLayoutMode(two1, pts, two, ef, es, outs, contOut);
       },
       {{1, 1}, {2, 7}, {3, 2}, {5, 2}, {7, 0}, {8, 1018}, {10, 0}, {11, 1018}, {13, 1018}, {15, 1018}, {17, 1018}},
       18},
      {"H5",
       [&] {
         kxNative().KX_IG_H5 = &rec::fake<7>;
         return KxGeGeology::math_CreateSectionWithColumn(adj, pts, cols, ef, es, 7, 0.5, 0.25, ptsOut, outs, outs2,
                                                          values);
       },
       {{3, 2}, {5, 2}, {6, 7}, {7, 0.5}, {8, 0.25}, {11, 0}, {12, 1014}, {14, 0}, {15, 1014}},
       16},
      {"R21",
       [&] {
         kxNative().KX_IG_R21 = &rec::fake<8>;
         // Points passed by value are spread into single coordinates, so from (1, -1) and to (1,
         // -1.5) fill arguments 5 to 8.
         return KxGeGeology::math_InsertFragment(pts, cols, f1, t1, ef, es);
       },
       {{1, 3}, {2, 1014}, {4, 2}, {5, 1}, {6, -1}, {7, 1}, {8, -1.5}, {10, 2}, {11, 1014}},
       12},
      {"R22",
       [&] {
         kxNative().KX_IG_R22 = &rec::fake<9>;
         return KxGeGeology::math_DeleteFragment(pts, cols, at, ef, es);
       },
       {{1, 3}, {3, 2}, {4, 1.5}, {5, -1.5}, {7, 2}},
       8},
      {"R23S",
       [&] {
         kxNative().KX_IG_R23S = &rec::fake<10>;
         return KxGeGeology::math_MoveSectionPoint(pts, cols, f1, t1, ef, es);
       },
       {{1, 3}, {3, 2}, {4, 1}, {5, -1}, {6, 1}, {7, -1.5}, {9, 2}, {10, 1014}},
       11},
      {"R13",
       [&] {
         kxNative().KX_IG_R13 = &rec::fake<11>;
         // This overload takes the edges before the points, the other way round from the two-point
         // move above, and the routine receives them in that order as well.
         return KxGeGeology::math_MoveSectionPoint(pts, cols, ef, es, f1, t1, f2, t2, 0.75);
       },
       {{1, 3}, {2, 1014}, {4, 2}, {6, 2}, {7, 1014}, {8, 1}, {9, -1}, {10, 1}, {11, -1.5}, {12, 2}, {13, -2},
        {14, 2}, {15, -2.5}, {16, 0.75}},
       17},
      {"R16",
       [&] {
         kxNative().KX_IG_R16 = &rec::fake<12>;
         // The node list adds its two entries to the sizes: 2 * (3 + 2 + 2 + 2) + 1000 = 1018,
         // where the edits without a list expect 1014.
         return KxGeGeology::math_SplitNode(pts, cols, ef, es, two1, 2, at);
       },
       {{1, 3}, {2, 1018}, {4, 2}, {6, 2}, {7, 1018}, {8, 1}, {9, 2}, {10, 2}, {11, 1.5}, {12, -1.5}},
       13},
      {"R18",
       [&] {
         kxNative().KX_IG_R18 = &rec::fake<13>;
         return KxGeGeology::math_SlideNode(pts, cols, ef, es, two1, one1, at);
       },
       {{1, 3}, {2, 1020}, {4, 2}, {6, 2}, {7, 1020}, {9, 2}, {11, 1}, {12, 1.5}, {13, -1.5}},
       14},
      {"R19",
       [&] {
         kxNative().KX_IG_R19 = &rec::fake<14>;
         // The last two parameters are separated on the way: 1.0 arrives at argument 9, before the
         // outputs, and 2 at argument 16, after them.
         return KxGeGeology::math_getAdmissibleMovementPolyline(pts, cols, ef, es, two1, at, outs, outs2, 1.0, 2);
       },
       {{1, 3}, {3, 2}, {5, 1}, {6, 2}, {7, 1.5}, {8, -1.5}, {9, 1}, {11, 0}, {12, 1018}, {14, 0}, {15, 1018},
        {16, 2}},
       17},
      {"R15",
       [&] {
         kxNative().KX_IG_R15 = &rec::fake<15>;
         // The integer is in/out and a is shared by several rows, so it is set here to the 3
         // expected at argument 13.
         a = 3;
         return KxGeGeology::math_GetAdmissibleMovementPolyline(pts, cols, ef, es, f1, t2, outs, a);
       },
       {{1, 3}, {3, 2}, {5, 2}, {6, 1}, {7, -1}, {8, 2}, {9, -2.5}, {11, 0}, {12, 1014}, {13, 3}},
       14},
      {"R32",
       [&] {
         kxNative().KX_IG_R32 = &rec::fake<16>;
         return KxGeGeology::math_AutoPinchingOut(adj, pts, cols, ef, es, 1, 0, 0.4);
       },
       {{0, 5}, {2, 3}, {3, 1014}, {5, 2}, {6, 1}, {7, 0}, {8, 0.4}, {10, 0}, {11, 1014}},
       12},
      {"L38",
       [&] {
         kxNative().KX_IG_L38 = &rec::fake<17>;
         return KxGeGeology::math_correctPolygon(adj, pts, cols, two, two1, poly);
       },
       {{0, 5}, {3, 2}, {4, 7}, {5, 1}, {7, 1}},
       8},
      {"R25Q",
       [&] {
         kxNative().KX_IG_R25Q = &rec::fake<18>;
         // The assignment copies adj and hands over the copy, so the recorder's writes do not
         // reach adj. The H9 row further down still expects its borehole 5.
         return KxGeGeology::math_RenameElementByPoint(adjOut = adj, pts, cols, two1, poly, at, 6, a, outs, ls, le,
                                                       values, 1);
       },
       {{3, 2}, {6, 1}, {7, 1.5}, {8, -1.5}, {9, 6}, {11, 0}, {14, 1}, {15, 4}, {17, 1}},
       18},
      {"R27",
       [&] {
         kxNative().KX_IG_R27 = &rec::fake<19>;
         return KxGeGeology::math_RenameElementByPoint(pts, cols, two1, at, poly, 6, a, ls, le, values);
       },
       {{2, 2}, {5, 1}, {6, 1.5}, {7, -1.5}, {8, 6}, {9, 1}, {10, 4}},
       12},
      {"R26",
       [&] {
         kxNative().KX_IG_R26 = &rec::fake<20>;
         ZcArray<int> nodes = two1;
         return KxGeGeology::math_RenameElement(pts, cols, nodes, poly, 2, 8, ls, le, values);
       },
       {{2, 2}, {5, 1}, {6, 2}, {7, 8}, {8, 1}, {9, 4}},
       11},
      {"IG2",
       [&] {
         kxNative().KX_IG_IG2 = &rec::fake<21>;
         // Both out numbers must arrive as 0 whatever a and b held before, so a routine that
         // leaves them alone reports no polygon and no element.
         return KxGeGeology::math_getElementByPoint(pts, two1, poly, at, a, b);
       },
       {{3, 1}, {4, 1.5}, {5, -1.5}, {6, 0}, {7, 0}},
       8},
      {"IG3",
       [&] {
         kxNative().KX_IG_IG3 = &rec::fake<22>;
         return KxGeGeology::math_getElementByPoint(pts, two1, poly, at, outs, a);
       },
       {{3, 1}, {4, 1.5}, {5, -1.5}, {7, 0}, {9, 0}},
       10},
      {"L37",
       [&] {
         kxNative().KX_IG_L37 = &rec::fake<23>;
         ZcArray<ContentsList> polys = poly;
         // A second polygon raises the count expected at argument 2 to 2; the shared poly has one
         // entry.
         polys.append(ContentsList{2, 2, 2});
         return KxGeGeology::math_getFragmentDescription(two1, polys, ef, es, outs);
       },
       {{2, 2}, {4, 2}},
       6},
      {"H6",
       [&] {
         kxNative().KX_IG_H6 = &rec::fake<24>;
         return KxGeGeology::math_GetSectionBorder(pts, ef, es, outs, outs2);
       },
       {{2, 2}, {5, 0}, {6, 1010}, {8, 0}, {9, 1010}},
       10},
      {"H8",
       [&] {
         kxNative().KX_IG_H8 = &rec::fake<25>;
         return KxGeGeology::math_SectionBoreholeStation(pts, cols, ptsOut);
       },
       {{0, 1}, {2, 2}},
       4},
      {"H9",
       [&] {
         kxNative().KX_IG_H9 = &rec::fake<26>;
         return KxGeGeology::math_SectionContactPoint(adj, cols, outs);
       },
       {{0, 5}, {1, 2}, {3, 2}, {5, 0}},
       6},
  };
  for (const Row& row : rows) {
    fresh();
    rec::reset();
    EXPECT_EQ(row.call(), 0) << row.name;
    const rec::Record& r = rec::record();
    ASSERT_EQ(r.calls, 1) << row.name;
    // Must stop the test on a mismatch, since the next line indexes the recorded values by
    // position.
    ASSERT_EQ(r.in.size(), row.arguments) << row.name;
    for (auto [i, v] : row.expect) EXPECT_EQ(r.in[i], v) << row.name << " argument " << i;
  }
  // The four-point move hands over the caller's own points: the routine's writes land in them.
  fresh();
  rec::reset();
  kxNative().KX_IG_R13 = &rec::fake<11>;
  ASSERT_EQ(KxGeGeology::math_MoveSectionPoint(pts, cols, ef, es, f1, t1, f2, t2, 0.75), 0);
  // The recorder writes 100 plus the argument index. The first point occupies arguments 8 and 9
  // and the last one 14 and 15, so these values prove that the writes land in the caller's points
  // without a copy in between.
  EXPECT_EQ(f1, ZcGePoint2d(108, 109));
  EXPECT_EQ(t2, ZcGePoint2d(114, 115));
  // The in/out int goes back only on success; the out value of the list form always.
  rec::reset();
  // Makes the fakes return 4, a failure. The slots still hold the recorders installed by the R15
  // and IG3 rows, so these calls have to stay after the loop.
  rec::record().status = 4;
  a = 3;
  EXPECT_EQ(KxGeGeology::math_GetAdmissibleMovementPolyline(pts, cols, ef, es, f1, t2, outs, a), 4);
  EXPECT_EQ(a, 3);
  a = -1;
  EXPECT_EQ(KxGeGeology::math_getElementByPoint(pts, two1, poly, at, outs, a), 4);
  // Argument 9 of the list form is the out value, so the recorder's 109 arrives in a although the
  // call failed, while the in/out integer above kept its 3.
  EXPECT_EQ(a, 109);
}

}  // namespace
