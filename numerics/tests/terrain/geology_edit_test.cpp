// KxGeGeology fragment editing: inserting and deleting over the library's own
// routines (the section still tiles its outline, refusals change nothing) and
// the wrapper contract (reject codes, result mapping, abort) through fakes.
#include "ArgsAt.h"
#include "BoundedMemory.h"

#include <gtest/gtest.h>
#include <native/NativeTable.h>
#include <numerics/KxGeGeology.h>
#include <rx/testing/AbortCapture.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>

namespace {

// Two holes at stations 0 and 20, tops 10 and bottoms 4; element 2 is
// missing in the second hole and pinches out between them.
struct TwoHoles {
  ZcArray<DescriptiveAdjectives> adj;
  ZcArray<ZcGePoint2d> pts;
  ZcArray<ContentsList> cols;
  ZcArray<int> ef, es;
  // Holds the code of the last construction step that ran: the borehole step's when it fails,
  // otherwise the section step's. Tests assert 0 here before they rely on the arrays, which are
  // filled only by the second step.
  int status = -99;

  TwoHoles() {
    // Five intervals give hole 1 the contacts 10, 8, 6 and 4 and hole 2 the contacts 10, 7 and 4.
    // Most expected coordinates in the tests follow from these, so a changed thickness here moves
    // the numbers asserted further down.
    ZcArray<BoreholeElementInfo> intervals;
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
    // The borehole step must come first: its adjectives, points and runs are the input of the
    // section step, which produces the arrays that the tests edit.
    status = KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, mouths, siteAdj, sitePts,
                                                                   siteCont, pf, ps);
    if (status == 0)
      status = KxGeGeology::math_CreateSectionDescriptiveAdjectives(siteAdj, sitePts, siteCont, numbers, adj, pts, cols,
                                                                    ef, es, colPts, pi, extra, 2);
  }

  // Sum of the stratum polygons' areas; the outline is 20 x 6.
  double tiledArea() {
    // Builds the polygons afresh from the current points and edges, so an edit that breaks the
    // edge network shows up in the sum even when the call that made it returned 0.
    ZcArray<int> nodes, l1, l2, values, list;
    ZcArray<ContentsList> polys;
    ZcArray<ZcGePoint2d> ls, le;
    EXPECT_LE(KxGeGeology::math_CreatePolygon(adj, pts, cols, ef, es, list, nodes, polys, l1, l2, ls, le, values), 1);
    double sum = 0;
    for (int p = 0; p < polys.length(); ++p) {
      // Runs and node numbers are both 1-based and a run includes its last entry, hence the two
      // subtractions when indexing. For a run of 4 to 6, i = 6 takes j = 4, which closes the ring.
      const ContentsList& c = polys[p];
      for (int i = c.firstEntry; i <= c.lastEntry; ++i) {
        const int j = i == c.lastEntry ? c.firstEntry : i + 1;
        const ZcGePoint2d a = pts[nodes[i - 1] - 1], b = pts[nodes[j - 1] - 1];
        // A shoelace term, positive for an anticlockwise ring and negative for a clockwise one.
        // The terms are not made absolute, so reaching 120 also needs the polygons to turn the
        // same way, besides leaving no gap or overlap in total.
        sum += 0.5 * (a.x * b.y - b.x * a.y);
      }
    }
    return sum;
  }

  // Compares coordinates exactly and in stored order, so a renumbered point or a reordered edge
  // counts as a change. The second ends are read by the length of the first ends because the two
  // arrays run in parallel.
  bool same(const TwoHoles& o) const {
    if (pts.length() != o.pts.length() || ef.length() != o.ef.length()) return false;
    for (int i = 0; i < pts.length(); ++i)
      if (!(pts[i] == o.pts[i])) return false;
    for (int i = 0; i < ef.length(); ++i)
      if (ef[i] != o.ef[i] || es[i] != o.es[i]) return false;
    return true;
  }
};

TEST(KxGeGeologyFragments, InsertAndDeleteKeepTheSectionTiled) {
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  ASSERT_NEAR(s.tiledArea(), 120, 1e-9);
  // The new fragment ends at one new point, (5, 10), and one existing point, (0, 8). That adds two
  // edges: the fragment itself, and one more because the ground edge is split in two at station 5.
  const int nP = s.pts.length(), nE = s.ef.length();
  // From the ground at station 5 to the first contact of the first hole, inside
  // element 1.
  ASSERT_EQ(KxGeGeology::math_InsertFragment(s.pts, s.cols, ZcGePoint2d(5, 10), ZcGePoint2d(0, 8), s.ef, s.es), 0);
  EXPECT_EQ(s.pts.length(), nP + 1);
  EXPECT_EQ(s.pts[nP], ZcGePoint2d(5, 10));
  EXPECT_EQ(s.ef.length(), nE + 2);
  EXPECT_EQ(s.es.length(), nE + 2);
  EXPECT_NEAR(s.tiledArea(), 120, 1e-9);
  // The fragment is picked by its midpoint: halfway from (5, 10) to (0, 8) is (2.5, 9).
  ASSERT_EQ(KxGeGeology::math_DeleteFragment(s.pts, s.cols, ZcGePoint2d(2.5, 9), s.ef, s.es), 0);
  EXPECT_EQ(s.ef.length(),
            nE + 1);  // the ground stays split at the unused end point
  EXPECT_NEAR(s.tiledArea(), 120, 1e-9);

  // The snapshot is taken once, after the insert and delete above, and every refused case is
  // compared with it. A case that changed something would therefore also fail the cases after it.
  const TwoHoles before = s;
  // The codes are the routine's own results shifted by the wrapper: -23, -26 and -27 are -20 less
  // 3, 6 and 7. The vertical at station 15 crosses the contact at y 7; its -35 is what the mapping
  // test below gets when the section check answers 5.
  struct Case {
    const char* what;
    bool insert;
    ZcGePoint2d a, b;
    int code;
  } cases[] = {
      {"insert: end off the edges", true, {-5, 0}, {5, 10}, -23},
      {"insert: end on a column segment", true, {0, 9}, {15, 10}, -26},
      {"insert: along the ground", true, {12, 10}, {15, 10}, -27},
      {"insert: across the contacts", true, {15, 10}, {15, 4}, -35},
      {"delete: nothing there", false, {-5, 0}, {}, -23},
      {"delete: a column segment", false, {0, 9}, {}, -26},
      {"delete: the ground", false, {15, 10}, {}, -27},
  };
  for (const Case& c : cases) {
    const int r = c.insert ? KxGeGeology::math_InsertFragment(s.pts, s.cols, c.a, c.b, s.ef, s.es)
                           : KxGeGeology::math_DeleteFragment(s.pts, s.cols, c.a, s.ef, s.es);
    EXPECT_EQ(r, c.code) << c.what;
    EXPECT_TRUE(s.same(before)) << c.what;
  }
}

// Results for the three fakes, set by a test before each call. The edit fakes touch neither arrays
// nor counts, so whatever a caller sees change comes from the wrapper alone.
int gResult21 = 0, gResult22 = 0, gResult24 = 0;
int fakeR21(double*, int*, int*, int*, int*, double*, double*, double*, double*, int*, int*, int*) { return gResult21; }
int fakeR22(double*, int*, int*, int*, double*, double*, int*, int*) { return gResult22; }
int fakeR24(double*, int*, int*, int*, int*, int*) { return gResult24; }
// Stands in for a routine that fails by exception instead of by result code.
int throwingR22(double*, int*, int*, int*, double*, double*, int*, int*) { throw std::runtime_error("boom"); }

TEST(KxGeGeologyFragments, RejectCodesAndResultMapping) {
  KxNativeTableScope scope;
  kxNative().KX_IG_R21 = &fakeR21;
  kxNative().KX_IG_R22 = &fakeR22;
  kxNative().KX_IG_R24 = &fakeR24;
  auto points = [](int n) {
    ZcArray<ZcGePoint2d> a;
    for (int i = 0; i < n; ++i) a.append(ZcGePoint2d(i, -i));
    return a;
  };
  auto contents = [](int n) {
    ZcArray<ContentsList> a;
    for (int i = 0; i < n; ++i) a.append(ContentsList{i + 1, 1, 1});
    return a;
  };
  auto ints = [](int n) {
    ZcArray<int> a;
    for (int i = 0; i < n; ++i) a.append(1 + i % 2);
    return a;
  };
  const ZcGePoint2d p(0, 0);
  // Each row is short in one count only, so the code names the check that fired: fewer than two
  // points gives -1, fewer than two contents -2 and fewer than two edges -3. Inserting and
  // deleting share these codes.
  struct Case {
    int nP, nC, nE, code;
  } rejects[] = {{1, 2, 2, -1}, {2, 1, 2, -2}, {2, 2, 1, -3}};
  for (const Case& c : rejects) {
    auto pts = points(c.nP);
    auto ef = ints(c.nE), es = ints(c.nE);
    EXPECT_EQ(KxGeGeology::math_InsertFragment(pts, contents(c.nC), p, p, ef, es), c.code);
    EXPECT_EQ(KxGeGeology::math_DeleteFragment(pts, contents(c.nC), p, ef, es), c.code);
  }
  // Inserting maps an edit result r to -20 - r and a check result c to -30 - c: edit -1 gives -19,
  // edit 4 gives -24, check 5 gives -35. Deleting maps the edit result the same way but hands the
  // check's result back unchanged, so -1 and 5 come out as they are.
  struct Mapping {
    int edit, check, insertCode, deleteCode;
  } mappings[] = {{-1, 0, -19, -19}, {0, -1, -29, -1}, {4, 0, -24, -24}, {0, 5, -35, 5}, {0, 0, 0, 0}};
  for (const Mapping& m : mappings) {
    gResult21 = gResult22 = m.edit, gResult24 = m.check;
    auto pts = points(3);
    auto ef = ints(2), es = ints(2);
    EXPECT_EQ(KxGeGeology::math_InsertFragment(pts, contents(2), p, p, ef, es), m.insertCode);
    EXPECT_EQ(KxGeGeology::math_DeleteFragment(pts, contents(2), p, ef, es), m.deleteCode);
    // These lengths hold for the successful row too, because the fakes leave the counts as they
    // were handed in and a rebuild from them gives the same three points and two edges.
    EXPECT_EQ(pts.length(), 3);
    EXPECT_EQ(ef.length(), 2);
  }
  // An exception from the routine must end in the abort report that names the class, and the
  // caller's points must still be there afterwards.
  kxNative().KX_IG_R22 = &throwingR22;
  auto pts = points(3);
  auto ef = ints(2), es = ints(2);
  EXPECT_ZCRX_ABORT(KxGeGeology::math_DeleteFragment(pts, contents(2), p, ef, es), L"KxGeGeology");
  EXPECT_EQ(pts.length(), 3);
}

// The section's edges as a node list of two-point chains.
ZcArray<int> pairList(const ZcArray<int>& ef, const ZcArray<int>& es) {
  ZcArray<int> out;
  for (int e = 0; e < ef.length(); ++e) {
    if (e > 0) out.append(0);
    out.append(ef[e] < 0 ? -ef[e] : ef[e]), out.append(es[e]);
  }
  return out;
}

// Edges of a node list: consecutive non-zero entries, as sorted pairs.
std::set<std::pair<int, int>> edgesOf(const ZcArray<int>& nodes) {
  std::set<std::pair<int, int>> out;
  for (int i = 0; i + 1 < nodes.length(); ++i)
    if (nodes[i] != 0 && nodes[i + 1] != 0)
      out.insert({std::min(nodes[i], nodes[i + 1]), std::max(nodes[i], nodes[i + 1])});
  return out;
}

// Runs the same insert through both overloads on two copies of the section, then moves and deletes
// through the node list form alone. Edge sets are compared instead of the lists, because one
// network can be written as different chains.
TEST(KxGeGeologyFragments, NodeListFormsEditLikeTheEdgeForms) {
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  TwoHoles byEdges = s;
  ZcArray<int> nodes = pairList(s.ef, s.es);
  ZcArray<ContentsList> contents;
  ASSERT_EQ(KxGeGeology::math_InsertFragment(s.pts, s.cols, ZcGePoint2d(5, 10), ZcGePoint2d(0, 8), nodes, contents), 0);
  ASSERT_EQ(KxGeGeology::math_InsertFragment(byEdges.pts, byEdges.cols, ZcGePoint2d(5, 10), ZcGePoint2d(0, 8),
                                             byEdges.ef, byEdges.es),
            0);
  EXPECT_EQ(s.pts.length(), byEdges.pts.length());
  EXPECT_EQ(edgesOf(nodes), edgesOf(pairList(byEdges.ef, byEdges.es)));
  ASSERT_GE(contents.length(), 1);
  // The last run must end on the last node entry, which ties the rebuilt contents to the rebuilt
  // list; entries are counted from 1, so the end equals the length.
  EXPECT_EQ(contents[contents.length() - 1].lastEntry, nodes.length());
  ASSERT_EQ(KxGeGeology::math_MoveSectionPoint(s.pts, s.cols, ZcGePoint2d(0, 8), ZcGePoint2d(0, 7.5), nodes, contents),
            0);
  EXPECT_EQ(s.pts[1], ZcGePoint2d(0, 7.5));
  // The move above took the fragment's lower end from (0, 8) to (0, 7.5), so its midpoint is now
  // (2.5, 8.75) and not the (2.5, 9) of the edge form test.
  ASSERT_EQ(KxGeGeology::math_DeleteFragment(s.pts, s.cols, ZcGePoint2d(2.5, 8.75), nodes, contents), 0);
  EXPECT_EQ(edgesOf(nodes).size(), size_t(byEdges.ef.length() - 1));
  // Refused: nothing changes.
  const ZcArray<int> before = nodes;
  // The same refusal as deleting the ground in the edge form, which gives -27 there. The node list
  // form has one more conversion step in front, so its edit codes start ten lower: -30 - 7 = -37.
  EXPECT_EQ(KxGeGeology::math_DeleteFragment(s.pts, s.cols, ZcGePoint2d(15, 10), nodes, contents), -37);
  EXPECT_EQ(nodes.length(), before.length());
}

int gL21 = 0, gL22 = 0;
// Reports a single edge, so the step after it always has something to work on, and returns
// whatever result the test has set.
int fakeL21(int*, int*, int*, int* nEdges, int*) {
  *nEdges = 1;
  return gL21;
}
int fakeL22(double*, int*, int*, int* nodes, int* nNodes, int*, int*, int*, int*, int* nContents, int*) {
  // Writes one node and no contents. Both counts differ from what the caller holds, so the lengths
  // tell whether the caller's arrays were replaced.
  nodes[0] = 7;
  *nNodes = 1, *nContents = 0;
  return gL22;
}

TEST(KxGeGeologyFragments, NodeListResultMappingAndPartialUpdate) {
  KxNativeTableScope scope;
  kxNative().KX_IG_L21 = &fakeL21;
  kxNative().KX_IG_L22 = &fakeL22;
  kxNative().KX_IG_R21 = &fakeR21;
  // The three steps run in the order of the columns and each has its own base: a result of -1
  // becomes -19 from the first, -29 from the second and -39 from the third, that is -20, -30 and
  // -40 less the result.
  struct Case {
    int l21, r21, l22, code;
  } cases[] = {{-1, 0, 0, -19}, {0, -1, 0, -29}, {0, 0, -1, -39}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    gL21 = c.l21, gResult21 = c.r21, gL22 = c.l22;
    ZcArray<ZcGePoint2d> pts;
    pts.append(ZcGePoint2d(1, 1)), pts.append(ZcGePoint2d(2, 2)), pts.append(ZcGePoint2d(3, 3));
    ZcArray<ContentsList> cols, contents;
    cols.append(ContentsList{1, 1, 1}), cols.append(ContentsList{2, 2, 2});
    contents.append(ContentsList{9, 9, 9});
    ZcArray<int> nodes;
    nodes.append(1), nodes.append(2);
    const ZcGePoint2d p(0, 0);
    EXPECT_EQ(KxGeGeology::math_InsertFragment(pts, cols, p, p, nodes, contents), c.code);
    // The caller's node list and contents are replaced only when all three steps return 0. After a
    // failure in any of them the two nodes and the one content entry are still the caller's.
    EXPECT_EQ(nodes.length(), c.code == 0 ? 1 : 2);
    EXPECT_EQ(contents.length(), c.code == 0 ? 0 : 1);
  }
  gL21 = 0;
  ZcArray<ZcGePoint2d> pts;
  pts.append(ZcGePoint2d(1, 1));
  ZcArray<ContentsList> cols, contents;
  ZcArray<int> nodes;
  // One point is refused with -1 although the columns and nodes are empty as well, so the point
  // count is tested first.
  EXPECT_EQ(KxGeGeology::math_DeleteFragment(pts, cols, ZcGePoint2d(0, 0), nodes, contents), -1);
}

TEST(KxGeGeologyFragments, RenamingAnElementChangesOnlyItsPolygonsAndLines) {
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  ZcArray<int> nodes, l1, l2, values, list;
  ZcArray<ContentsList> polys;
  ZcArray<ZcGePoint2d> ls, le;
  ASSERT_LE(
      KxGeGeology::math_CreatePolygon(s.adj, s.pts, s.cols, s.ef, s.es, list, nodes, polys, l1, l2, ls, le, values), 1);
  // Drops the lines made by the polygon step and puts in two known ones, valued 1 and 2, so that
  // renaming element 1 must change exactly the first value. The three arrays are parallel and have
  // to be emptied and filled together.
  ls.setLogicalLength(0), le.setLogicalLength(0), values.setLogicalLength(0);
  ls.append(ZcGePoint2d(0, 8)), le.append(ZcGePoint2d(20, 7)), values.append(1);
  ls.append(ZcGePoint2d(0, 6)), le.append(ZcGePoint2d(10, 7)), values.append(2);
  const ZcArray<ContentsList> before = polys;
  int element = 0, top = 0;
  ASSERT_EQ(KxGeGeology::math_getElementByPoint(s.pts, nodes, polys, ZcGePoint2d(5, 9.5), list, element), 0);
  ASSERT_EQ(element, 1);
  ASSERT_EQ(KxGeGeology::math_RenameElement(s.pts, s.cols, nodes, polys, 1, 5, ls, le, values), 0);
  ASSERT_EQ(polys.length(), before.length());
  // Only the key of a polygon may change. The runs must stay, because they index the node list,
  // which the rename does not rebuild.
  for (int p = 0; p < polys.length(); ++p) {
    EXPECT_EQ(polys[p].key, before[p].key == 1 ? 5 : before[p].key);
    EXPECT_EQ(polys[p].firstEntry, before[p].firstEntry);
    EXPECT_EQ(polys[p].lastEntry, before[p].lastEntry);
  }
  ASSERT_EQ(KxGeGeology::math_getElementByPoint(s.pts, nodes, polys, ZcGePoint2d(5, 9.5), list, top), 0);
  EXPECT_EQ(top, 5);
  ASSERT_EQ(values.length(), 2);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(le[0], ZcGePoint2d(20, 7));
  // Refusals keep everything as it was.
  const ZcArray<ContentsList> renamed = polys;
  // Element 1 no longer exists after the rename above, which gives 3. Renaming to element 0 gives
  // 1, and a section without polygons gives -1 further down.
  EXPECT_EQ(KxGeGeology::math_RenameElement(s.pts, s.cols, nodes, polys, 1, 6, ls, le, values), 3);
  EXPECT_EQ(KxGeGeology::math_RenameElement(s.pts, s.cols, nodes, polys, 5, 0, ls, le, values), 1);
  for (int p = 0; p < polys.length(); ++p) EXPECT_EQ(polys[p].key, renamed[p].key);
  EXPECT_EQ(values[0], 5);
  ZcArray<ContentsList> none;
  EXPECT_EQ(KxGeGeology::math_RenameElement(s.pts, s.cols, nodes, none, 1, 2, ls, le, values), -1);
}

// Returns a failure while also reporting fewer polygons and no lines, so that the test can see
// whether the counts are followed in spite of the result.
int fakeR26(double*, int*, int*, int*, int* polys, int* nPoly, int*, int*, int* nLines, double*, int*) {
  polys[0] = 42;
  *nPoly = 1, *nLines = 0;
  return 7;
}

// Unlike the edits above, this operation replaces the caller's polygons and lines from the
// routine's counts whatever the result: two polygons become one and the single line disappears,
// though the call returns 7. The empty points, columns and nodes do not stop the call.
TEST(KxGeGeologyFragments, RenameRebuildsFromTheCountsEvenOnFailure) {
  KxNativeTableScope scope;
  kxNative().KX_IG_R26 = &fakeR26;
  ZcArray<ZcGePoint2d> pts, ls, le;
  ZcArray<ContentsList> cols, polys;
  ZcArray<int> nodes, values;
  polys.append(ContentsList{1, 1, 2}), polys.append(ContentsList{2, 3, 4});
  ls.append(ZcGePoint2d(1, 1)), le.append(ZcGePoint2d(2, 2)), values.append(1);
  EXPECT_EQ(KxGeGeology::math_RenameElement(pts, cols, nodes, polys, 1, 2, ls, le, values), 7);
  ASSERT_EQ(polys.length(), 1);
  EXPECT_EQ(polys[0].key, 42);
  EXPECT_EQ(ls.length(), 0);
  EXPECT_EQ(le.length(), 0);
  EXPECT_EQ(values.length(), 0);
}

TEST(KxGeGeologyFragments, RenamingByPointChangesThePolygonThere) {
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  ZcArray<int> nodes, l1, l2, values, list;
  ZcArray<ContentsList> polys;
  ZcArray<ZcGePoint2d> ls, le;
  ASSERT_LE(
      KxGeGeology::math_CreatePolygon(s.adj, s.pts, s.cols, s.ef, s.es, list, nodes, polys, l1, l2, ls, le, values), 1);
  int former = 0, at = 0;
  // At station 5 the contact over the bottom stratum lies at 6.5, halfway between 6 at the hole
  // and 7 at the pinch, so y 4.5 is inside element 3. The query at station 15 then shows that the
  // whole polygon was renamed and not just a part near the point.
  ASSERT_EQ(KxGeGeology::math_RenameElementByPoint(s.pts, s.cols, nodes, ZcGePoint2d(5, 4.5), polys, 9, former, ls, le,
                                                   values),
            0);
  EXPECT_EQ(former, 3);  // the bottom stratum
  ASSERT_EQ(KxGeGeology::math_getElementByPoint(s.pts, nodes, polys, ZcGePoint2d(15, 4.5), list, at), 0);
  EXPECT_EQ(at, 9);
  ASSERT_EQ(KxGeGeology::math_getElementByPoint(s.pts, nodes, polys, ZcGePoint2d(5, 9.5), list, at), 0);
  EXPECT_EQ(at, 1);
  former = -1;
  // A point in no polygon gives 3, and the former element then comes back as the new number passed
  // in, 4, not as the -1 set before the call. Callers must test the result before using it.
  EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(s.pts, s.cols, nodes, ZcGePoint2d(50, 50), polys, 4, former, ls, le,
                                                   values),
            3);
  EXPECT_EQ(former, 4);
  ZcArray<int> bad = nodes;
  bad[0] = 1 << 30;  // past the point buffer
  former = -1;
  EXPECT_EQ(
      KxGeGeology::math_RenameElementByPoint(s.pts, s.cols, bad, ZcGePoint2d(5, 4.5), polys, 4, former, ls, le, values),
      1);
  EXPECT_EQ(former, 4);  // the out int is written whatever the result
  // A polygon run that ends one entry past the node list gets 1 here. The fragment description
  // tested near the end of the file is more lenient and lets such a run through to its routine.
  ZcArray<ContentsList> runs = polys;
  runs[0].lastEntry = nodes.length() + 1;
  EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(s.pts, s.cols, nodes, ZcGePoint2d(5, 4.5), runs, 4, former, ls, le,
                                                   values),
            1);
}

// The grip editing of a pinch point: its admissible path from the fragment
// description, the point of that path closest to the drag, the slide there.
TEST(KxGeGeologyNodes, GripDragSlidesThePinchPointAlongItsPath) {
  // Follows the order an interactive drag needs: polygons, then the fragment description made from
  // them, then the admissible path, then the slide. Each step consumes the output of the one
  // before.
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  ZcArray<int> nodes, l1, l2, values, list, description;
  ZcArray<ContentsList> polys;
  ZcArray<ZcGePoint2d> ls, le;
  ASSERT_LE(KxGeGeology::math_CreatePolygon(s.adj, s.pts, s.cols, s.ef, s.es, list, nodes, polys, l1, l2, ls, le,
                                            values),
            1);
  ASSERT_EQ(KxGeGeology::math_getFragmentDescription(nodes, polys, s.ef, s.es, description), 0);
  // Element 2 of the first hole (y 8 to 6) pinches out at station 10, y 7.
  int pinch = -1;
  for (int p = 0; p < s.pts.length(); ++p)
    if (s.pts[p] == ZcGePoint2d(10, 7)) pinch = p;
  ASSERT_GE(pinch, 0);
  ZcArray<int> path, second;
  // The path comes back as 1-based point numbers that may carry a sign, so they are read through
  // their absolute value below. The pinch point is the middle of three entries, with one neighbour
  // on either side, and also the first entry of the second list.
  ASSERT_EQ(KxGeGeology::math_getAdmissibleMovementPolyline(s.pts, s.cols, s.ef, s.es, description, s.pts[pinch], path,
                                                            second, 1.0, 1),
            0);
  ASSERT_EQ(path.length(), 3);
  EXPECT_EQ(path[1], pinch + 1);
  ASSERT_GE(second.length(), 1);
  EXPECT_EQ(second[0], pinch + 1);
  // The drag towards (13, 7.3): the closest point of the path is (13, 7) on
  // the contact to the second hole.
  auto closest = [&](ZcGePoint2d d) {
    ZcGePoint2d best;
    double dist = 1e300;
    for (int i = 0; i + 1 < path.length(); ++i) {
      const ZcGePoint2d a = s.pts[std::abs(path[i]) - 1], b = s.pts[std::abs(path[i + 1]) - 1];
      // Projects the drag onto a piece of the path and clamps it to the piece's ends. For (13,
      // 7.3) on the piece from (10, 7) to (20, 7), t = (3 x 10) / 100 = 0.3, which gives (13, 7).
      // On the other piece t passes 1 and the nearest point is the pinch itself, about 3 away.
      const double t = std::clamp(((d.x - a.x) * (b.x - a.x) + (d.y - a.y) * (b.y - a.y)) /
                                      ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)),
                                  0.0, 1.0);
      const ZcGePoint2d c(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
      if (std::hypot(c.x - d.x, c.y - d.y) < dist) dist = std::hypot(c.x - d.x, c.y - d.y), best = c;
    }
    return best;
  };
  const ZcGePoint2d target = closest(ZcGePoint2d(13, 7.3));
  EXPECT_NEAR(target.x, 13, 1e-12);
  EXPECT_NEAR(target.y, 7, 1e-12);
  const int nP = s.pts.length(), nE = s.ef.length();
  // A slide moves an existing node, so the numbers of points and edges stay the same, and the
  // strata on both sides follow because they share the moved point.
  ASSERT_EQ(KxGeGeology::math_SlideNode(s.pts, s.cols, s.ef, s.es, path, second, target), 0);
  EXPECT_EQ(s.pts[pinch], target);
  EXPECT_EQ(s.pts.length(), nP);
  EXPECT_EQ(s.ef.length(), nE);
  EXPECT_NEAR(s.tiledArea(), 120, 1e-9);
  // Dragged past the path's end: the closest point is the end, which the node
  // may not reach; nothing changes.
  const TwoHoles before = s;
  // Clamping turns the drag to (40, 7) into the end of the path, (20, 7), which is a contact of
  // the second hole. Moving the pinch onto it is refused with 3.
  EXPECT_EQ(KxGeGeology::math_SlideNode(s.pts, s.cols, s.ef, s.es, path, second, closest(ZcGePoint2d(40, 7))), 3);
  EXPECT_TRUE(s.same(before));
}

TEST(KxGeGeologyNodes, SplitAndTwoPointMoveOverTheLibrary) {
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  int pinch = -1;
  for (int p = 0; p < s.pts.length(); ++p)
    if (s.pts[p] == ZcGePoint2d(10, 7)) pinch = p;
  ASSERT_GE(pinch, 0);
  // The pinch point's neighbours in the first hole move to a new point at (5, 7).
  ZcArray<int> left;
  // Collects the far ends of the edges that meet at the pinch and keeps those at station 0, which
  // are the contacts at 8 and 6. The first number of an edge may be negative, so its sign is
  // dropped; the list holds 1-based numbers, hence the + 1.
  for (int e = 0; e < s.ef.length(); ++e) {
    const int a = std::abs(s.ef[e]) - 1, b = s.es[e] - 1, other = a == pinch ? b : b == pinch ? a : -1;
    if (other >= 0 && s.pts[other].x == 0) left.append(other + 1);
  }
  ASSERT_EQ(left.length(), 2);
  const int nP = s.pts.length(), nE = s.ef.length();
  // The two listed edges are moved over to the new point and one new edge joins it to the old
  // pinch, so the section gains one point and only one edge.
  ASSERT_EQ(KxGeGeology::math_SplitNode(s.pts, s.cols, s.ef, s.es, left, pinch + 1, ZcGePoint2d(5, 7)), 0);
  EXPECT_EQ(s.pts.length(), nP + 1);
  EXPECT_EQ(s.pts[nP], ZcGePoint2d(5, 7));
  EXPECT_EQ(s.ef.length(), nE + 1);
  EXPECT_NEAR(s.tiledArea(), 120, 1e-9);
  const TwoHoles before = s;
  // The same split again is refused with 7: after the first one the listed points are no longer
  // neighbours of the pinch.
  EXPECT_EQ(KxGeGeology::math_SplitNode(s.pts, s.cols, s.ef, s.es, left, pinch + 1, ZcGePoint2d(5, 7)), 7);
  EXPECT_TRUE(s.same(before));
  // Both new points at once, picked a little off; the caller's four points
  // say what moved where.
  ZcGePoint2d f1(5, 7.0000001), t1(4, 7.2), f2(10, 7), t2(12, 7);
  ASSERT_EQ(KxGeGeology::math_MoveSectionPoint(s.pts, s.cols, s.ef, s.es, f1, t1, f2, t2, 0.01), 0);
  EXPECT_EQ(f1, ZcGePoint2d(5, 7));
  EXPECT_EQ(s.pts[nP], ZcGePoint2d(4, 7.2));
  EXPECT_EQ(s.pts[pinch], ZcGePoint2d(12, 7));
  EXPECT_NEAR(s.tiledArea(), 120, 1e-9);
}

// Slots 0 to 4 serve the fakes of R13, R16, R18, R19 and R15, slot 5 the section check and slot 6
// R32. The polygon test further down reuses slots 0 to 3 for its own four fakes, so a test has to
// set the slots it relies on.
int gR[8];  // results of the fakes, by routine
// Raised by the fakes of R13, R16, R18 and R15 only. The fakes of R19, R32 and the check do not
// count, so this number says nothing about whether they were reached.
int gCalls = 0;
int fakeR13(double*, int* nPts, int*, int*, int*, int*, int*, int*, double* x1, double*, double*, double*, double*,
            double*, double*, double* y4, double*) {
  // Changes the first and last of the eight coordinates and the point count, so a test can tell
  // apart what is written straight to the caller's points and what goes through buffers that are
  // copied back only on success.
  ++gCalls;
  *x1 = 111, *y4 = 444, *nPts = 2;
  return gR[0];
}
int fakeR16(double*, int* nPts, int*, int*, int*, int*, int*, int*, int*, int*, int*, double*, double*) {
  ++gCalls;
  *nPts = 2;
  return gR[1];
}
int fakeR18(double*, int* nPts, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, double*, double*) {
  ++gCalls;
  *nPts = 2;
  return gR[2];
}
int fakeR19(double*, int*, int*, int*, int*, int*, int*, double*, double*, double*, int* path, int* nPath, int*,
            int* second, int* nSecond, int*, int*) {
  // The negative first entry is there to show that signs in a path reach the caller unchanged.
  path[0] = -4, path[1] = 5, *nPath = 2, second[0] = 5, *nSecond = 1;
  return gR[3];
}
int fakeR15(double*, int*, int*, int*, int*, int*, double*, double*, double*, double*, int* list, int* nList, int*,
            int* v) {
  ++gCalls;
  list[0] = 9, *nList = 1, *v = 77;
  return gR[4];
}
int fakeCheck(double*, int*, int*, int*, int*, int*) { return gR[5]; }
int fakeR32(int*, double*, int* nPts, int*, int*, int*, int*, int*, double*, int* edges, int* nEdges, int*) {
  EXPECT_EQ(*nEdges, 0);  // the caller's edges are not read
  edges[0] = 1, edges[1] = 2, *nEdges = 1, *nPts = 2;
  return gR[6];
}
int fakeR16Throws(double*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, double*, double*) {
  throw std::runtime_error("boom");
}

// Builds parallel inputs of one length. Tests take single arrays from fixtures of different
// lengths, so that exactly one argument of a call is too short.
struct Arrays {
  ZcArray<ZcGePoint2d> pts;
  ZcArray<ContentsList> cols;
  ZcArray<int> ef, es, list;
  explicit Arrays(int n = 3) {
    for (int i = 0; i < n; ++i) {
      pts.append(ZcGePoint2d(i, -i)), cols.append(ContentsList{i + 1, 1, 1});
      ef.append(1), es.append(2), list.append(i + 1);
    }
  }
};

TEST(KxGeGeologyNodes, RejectCodesAndResultMapping) {
  KxNativeTableScope scope;
  kxNative().KX_IG_R13 = &fakeR13;
  kxNative().KX_IG_R16 = &fakeR16;
  kxNative().KX_IG_R18 = &fakeR18;
  kxNative().KX_IG_R19 = &fakeR19;
  kxNative().KX_IG_R15 = &fakeR15;
  kxNative().KX_IG_R24 = &fakeCheck;
  kxNative().KX_IG_R32 = &fakeR32;
  const ZcGePoint2d p(0, 0);
  ZcGePoint2d a(1, 1), b(2, 2), c(3, 3), d(4, 4);
  // The four-point move has its own reject codes.
  struct Reject {
    int nP, nC, nE, code;
  } four[] = {{1, 2, 2, -11}, {2, 1, 2, -12}, {2, 2, 1, -13}};
  for (const Reject& r : four) {
    Arrays x(3), y(r.nP), z(r.nC), w(r.nE);
    EXPECT_EQ(KxGeGeology::math_MoveSectionPoint(y.pts, z.cols, w.ef, w.es, a, b, c, d, 0), r.code);
  }
  EXPECT_EQ(gCalls, 0);
  // The routine gets the caller's own points; arrays only on 0.
  for (int result : {4, 0}) {
    // The four picked points are the caller's own variables, so their new values 111 and 444 are
    // visible even after a failure with 4. The section arrays are copied back only on 0, when the
    // fake's count of 2 replaces the 3 points.
    gR[0] = result;
    Arrays x;
    // Both points were overwritten in the previous pass and must be reset, or the checks below
    // would pass on old values.
    a = ZcGePoint2d(1, 1), d = ZcGePoint2d(4, 4);
    EXPECT_EQ(KxGeGeology::math_MoveSectionPoint(x.pts, x.cols, x.ef, x.es, a, b, c, d, 0), result);
    EXPECT_EQ(a.x, 111);
    EXPECT_EQ(d.y, 444);
    EXPECT_EQ(x.pts.length(), result == 0 ? 2 : 3);
  }
  // Split: -4 for a list of one; the first routine's and the check's codes unchanged.
  {
    Arrays x, one(1);
    EXPECT_EQ(KxGeGeology::math_SplitNode(x.pts, x.cols, x.ef, x.es, one.list, 1, p), -4);
  }
  // Splitting hands both results back without an offset, unlike the fragment edits. The fake
  // always reports two points, so a length of 3 after the check's 5 shows that the arrays are not
  // touched until the check has passed as well.
  struct Pair {
    int first, check, code;
  } pairs[] = {{7, 0, 7}, {0, 5, 5}, {0, 0, 0}};
  for (const Pair& r : pairs) {
    gR[1] = r.first, gR[5] = r.check;
    Arrays x;
    EXPECT_EQ(KxGeGeology::math_SplitNode(x.pts, x.cols, x.ef, x.es, x.list, 1, p), r.code);
    EXPECT_EQ(x.pts.length(), r.code == 0 ? 2 : 3);
  }
  // Slide: an empty second list is refused, one entry calls the routine.
  {
    // The two lists have different minimum lengths: the path needs two entries (-4), the second
    // list only one (-5). The counter is cleared here because the splits above have raised it.
    Arrays x, none(0), one(1);
    gCalls = 0;
    EXPECT_EQ(KxGeGeology::math_SlideNode(x.pts, x.cols, x.ef, x.es, x.list, none.list, p), -5);
    EXPECT_EQ(KxGeGeology::math_SlideNode(x.pts, x.cols, x.ef, x.es, one.list, one.list, p), -4);
    EXPECT_EQ(gCalls, 0);
    gR[2] = 9;
    EXPECT_EQ(KxGeGeology::math_SlideNode(x.pts, x.cols, x.ef, x.es, x.list, one.list, p), 9);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(x.pts.length(), 3);
    // The check's slot still holds the 0 left by the last split case, so the slide can succeed
    // here; changing the order of those cases would affect this one.
    gR[2] = 0;
    EXPECT_EQ(KxGeGeology::math_SlideNode(x.pts, x.cols, x.ef, x.es, x.list, one.list, p), 0);
    EXPECT_EQ(x.pts.length(), 2);
  }
  // The admissible path: rebuilt on 0 only; -4 for a short description.
  for (int result : {3, 0}) {
    gR[3] = result;
    Arrays x, one(1);
    ZcArray<int> path, second;
    // The entry 42 marks the caller's old content. It must survive both the refusal with -4 and
    // the routine's failure with 3, and must be gone after a success.
    path.append(42);
    EXPECT_EQ(KxGeGeology::math_getAdmissibleMovementPolyline(x.pts, x.cols, x.ef, x.es, one.list, p, path, second, 1,
                                                              1),
              -4);
    EXPECT_EQ(KxGeGeology::math_getAdmissibleMovementPolyline(x.pts, x.cols, x.ef, x.es, x.list, p, path, second, 1,
                                                              1),
              result);
    EXPECT_EQ(path.length(), result == 0 ? 2 : 1);
    EXPECT_EQ(path[0], result == 0 ? -4 : 42);
  }
  // The oriented path: the int is written back only when the check passes
  // too; a refused path ends before the check.
  struct Oriented {
    int r15, check, code, value;
  } oriented[] = {{3, 0, 3, 5}, {0, 5, 5, 5}, {0, 0, 0, 77}};
  // This overload set differs from the one above only in the case of one letter, Get against get,
  // and takes two points. The routine's 77 is held back until the check has passed: with results 0
  // and 5 the caller keeps its 5 and an empty list.
  for (const Oriented& r : oriented) {
    gR[4] = r.r15, gR[5] = r.check;
    Arrays x;
    ZcArray<int> list;
    int v = 5;
    EXPECT_EQ(KxGeGeology::math_GetAdmissibleMovementPolyline(x.pts, x.cols, x.ef, x.es, p, p, list, v), r.code);
    EXPECT_EQ(v, r.value);
    EXPECT_EQ(list.length(), r.code == 0 ? 1 : 0);
  }
  // Auto pinching: rejects in order, then edges written from nothing.
  {
    // The counts are tested in the order adjectives, points, columns. Edges have no reject code,
    // since they are purely an output here: the three edges in x are replaced by the single one
    // the fake writes.
    ZcArray<DescriptiveAdjectives> adj2, adj1;
    adj2.append(DescriptiveAdjectives{}), adj2.append(DescriptiveAdjectives{}), adj1.append(DescriptiveAdjectives{});
    Arrays x, one(1);
    EXPECT_EQ(KxGeGeology::math_AutoPinchingOut(adj1, x.pts, x.cols, x.ef, x.es, 0, 0, 0), -1);
    EXPECT_EQ(KxGeGeology::math_AutoPinchingOut(adj2, one.pts, x.cols, x.ef, x.es, 0, 0, 0), -2);
    EXPECT_EQ(KxGeGeology::math_AutoPinchingOut(adj2, x.pts, one.cols, x.ef, x.es, 0, 0, 0), -3);
    gR[6] = 0;
    EXPECT_EQ(KxGeGeology::math_AutoPinchingOut(adj2, x.pts, x.cols, x.ef, x.es, 0, 0, 0), 0);
    ASSERT_EQ(x.ef.length(), 1);
    EXPECT_EQ(x.es[0], 2);
    EXPECT_EQ(x.pts.length(), 2);
  }
  // Throws from the first of the two steps, so the points must still number three after the abort.
  kxNative().KX_IG_R16 = &fakeR16Throws;
  Arrays x;
  EXPECT_ZCRX_ABORT(KxGeGeology::math_SplitNode(x.pts, x.cols, x.ef, x.es, x.list, 1, p), L"KxGeGeology");
  EXPECT_EQ(x.pts.length(), 3);
}

int fakeL38(int*, double*, int*, int*, double*, int*, int* polys, int* nPoly) {
  // One polygon with an unmistakable key: a caller that held two polygons shows by both length and
  // key whether it took this output.
  polys[0] = 77, *nPoly = 1;
  return gR[0];
}
int fakeL36(int*, double*, double*, int*, int*, int*, int* nodes, int* nNodes, int*, int* polys, int* nPoly, int*, int*,
            int*, int*, int*, int*, int*) {
  nodes[0] = 3, *nNodes = 1, polys[0] = 8, polys[1] = 1, polys[2] = 1, *nPoly = 1;
  return gR[1];
}
int fakeH5(int*, double*, int*, int*, int*, int*, double*, double*, double*, double* pts, int* ints, int* nOut, int*,
           int* edges, int* nEdges, int*) {
  pts[0] = 5, ints[0] = 3, *nOut = 1, edges[0] = -1, edges[1] = 2, *nEdges = 1;
  return gR[2];
}
int fakeR25Q(int* adj, double*, int*, int*, int*, int* polys, int* nPoly, double*, double*, int* v, int* list,
             int* nList, int*, int*, int* nLines, double*, int*, int*) {
  // An adjective is five ints in the buffer, so index 2 is the contact of the first one. The value
  // 5005 means element 5 above and element 5 below, as a contact is the upper element times 1000
  // plus the lower.
  adj[2] = 5005, polys[0] = 6, *nPoly = 1, list[0] = 1, *nList = 1, *v = 4, *nLines = 0;
  return gR[3];
}

TEST(KxGeGeologyNodes, PolygonOperationsRejectAndRebuildByTheirRules) {
  KxNativeTableScope scope;
  kxNative().KX_IG_L38 = &fakeL38;
  kxNative().KX_IG_L36 = &fakeL36;
  kxNative().KX_IG_H5 = &fakeH5;
  kxNative().KX_IG_R25Q = &fakeR25Q;
  // Contact 1002 stands for element 1 over element 2: 1 x 1000 + 2.
  auto adjectives = [](int n) {
    ZcArray<DescriptiveAdjectives> a;
    for (int i = 0; i < n; ++i) a.append(DescriptiveAdjectives{1, 0, 1002, 0, 0});
    return a;
  };
  auto polygons = [](int n) {
    ZcArray<ContentsList> a;
    for (int i = 0; i < n; ++i) a.append(ContentsList{i + 1, 1, 1});
    return a;
  };
  Arrays x, one(1), none(0);
  // Correcting: reject codes in order; -1 rebuilds, 1 leaves the contents.
  struct Reject {
    int nA, nP, nC, nQ, nN, nY, code;
  } rejects[] = {{1, 2, 2, 2, 1, 1, -1}, {2, 1, 2, 2, 1, 1, -2}, {2, 2, 1, 2, 1, 1, -3},
                 {2, 2, 2, 1, 1, 1, -4}, {2, 2, 2, 2, 0, 1, -5}, {2, 2, 2, 2, 1, 0, -6}};
  for (const Reject& r : rejects) {
    Arrays p(r.nP), c(r.nC), q(r.nQ), n(r.nN);
    ZcArray<ContentsList> polys = polygons(r.nY);
    EXPECT_EQ(KxGeGeology::math_correctPolygon(adjectives(r.nA), p.pts, c.cols, q.pts, n.list, polys), r.code);
  }
  // The polygons are rebuilt for 0 and also for a negative result, and only a positive one keeps
  // the caller's two. A caller that gets -1 is therefore already holding new polygons.
  for (int result : {1, -1, 0}) {
    gR[0] = result;
    ZcArray<ContentsList> polys = polygons(2);
    EXPECT_EQ(KxGeGeology::math_correctPolygon(adjectives(2), x.pts, x.cols, x.pts, one.list, polys), result);
    EXPECT_EQ(polys.length(), result > 0 ? 2 : 1);
    EXPECT_EQ(polys[0].key, result > 0 ? 1 : 77);
  }
  // Layout polygons: four reject codes; a negative result rebuilds.
  for (int result : {2, -1}) {
    // With a result of -1 the routine's code equals the first reject code, but the arrays differ:
    // the rejects leave them empty, while the routine's -1 fills them with one node and one
    // polygon.
    gR[1] = result;
    ZcArray<int> nodes;
    ZcArray<ContentsList> polys;
    EXPECT_EQ(KxGeGeology::math_CreatePolygonLayoutMode(one.list, x.pts, x.pts, x.ef, x.es, nodes, polys), -1);
    EXPECT_EQ(KxGeGeology::math_CreatePolygonLayoutMode(x.list, one.pts, x.pts, x.ef, x.es, nodes, polys), -2);
    EXPECT_EQ(KxGeGeology::math_CreatePolygonLayoutMode(x.list, x.pts, one.pts, x.ef, x.es, nodes, polys), -3);
    EXPECT_EQ(KxGeGeology::math_CreatePolygonLayoutMode(x.list, x.pts, x.pts, one.ef, one.es, nodes, polys), -4);
    EXPECT_EQ(KxGeGeology::math_CreatePolygonLayoutMode(x.list, x.pts, x.pts, x.ef, x.es, nodes, polys), result);
    EXPECT_EQ(nodes.length(), result > 0 ? 0 : 1);
    EXPECT_EQ(polys.length(), result > 0 ? 0 : 1);
  }
  // Section with a column: three reject codes; the outputs only on 0, the
  // sign of an edge's first number handed back.
  for (int result : {3, 0}) {
    // The outputs are separate arrays, so the input section is never overwritten; they stay empty
    // unless the result is 0. The first edge number must come back as -1 with its sign, because
    // the sign is part of the edge.
    gR[2] = result;
    ZcArray<ZcGePoint2d> pts;
    ZcArray<int> ints, ef, es;
    EXPECT_EQ(KxGeGeology::math_CreateSectionWithColumn(adjectives(2), one.pts, x.cols, x.ef, x.es, 1, 0, 0, pts, ints,
                                                        ef, es),
              -1);
    EXPECT_EQ(KxGeGeology::math_CreateSectionWithColumn(adjectives(2), x.pts, one.cols, x.ef, x.es, 1, 0, 0, pts, ints,
                                                        ef, es),
              -2);
    EXPECT_EQ(KxGeGeology::math_CreateSectionWithColumn(adjectives(2), x.pts, x.cols, one.ef, one.es, 1, 0, 0, pts,
                                                        ints, ef, es),
              -3);
    EXPECT_EQ(KxGeGeology::math_CreateSectionWithColumn(adjectives(2), x.pts, x.cols, x.ef, x.es, 1, 0, 0, pts, ints,
                                                        ef, es),
              result);
    EXPECT_EQ(pts.length(), result == 0 ? 1 : 0);
    if (result == 0) {
      EXPECT_EQ(ints[0], 3);
      EXPECT_EQ(ef[0], -1);
    }
  }
  // Renaming with the adjectives: five reject codes; on 0 the adjectives keep
  // their number and the rest follows the counts; otherwise nothing changes.
  for (int result : {3, 0}) {
    // On failure this overload leaves the former element at -1, whereas the one without adjectives
    // writes it whatever the result. The adjectives are updated in place and keep their count of
    // 3, while polygons, renamed entries and lines take the counts of the routine.
    gR[3] = result;
    ZcArray<DescriptiveAdjectives> adj = adjectives(3);
    ZcArray<ContentsList> polys = polygons(2);
    ZcArray<int> renamed;
    ZcArray<ZcGePoint2d> ls, le;
    ZcArray<int> values;
    ls.append(ZcGePoint2d(0, 0)), le.append(ZcGePoint2d(1, 1)), values.append(1);
    int former = -1;
    const ZcGePoint2d at(0, 0);
    ZcArray<DescriptiveAdjectives> adj1 = adjectives(1);
    ZcArray<ContentsList> polys0;
    EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(adj1, x.pts, x.cols, one.list, polys, at, 4, former, renamed, ls,
                                                     le, values, 0),
              -1);
    EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(adj, one.pts, x.cols, one.list, polys, at, 4, former, renamed, ls,
                                                     le, values, 0),
              -2);
    EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(adj, x.pts, one.cols, one.list, polys, at, 4, former, renamed, ls,
                                                     le, values, 0),
              -3);
    EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(adj, x.pts, x.cols, none.list, polys, at, 4, former, renamed, ls,
                                                     le, values, 0),
              -4);
    EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(adj, x.pts, x.cols, one.list, polys0, at, 4, former, renamed, ls,
                                                     le, values, 0),
              -5);
    EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(adj, x.pts, x.cols, one.list, polys, at, 4, former, renamed, ls,
                                                     le, values, 0),
              result);
    EXPECT_EQ(adj.length(), 3);
    EXPECT_EQ(adj[0].contact, result == 0 ? 5005 : 1002);
    EXPECT_EQ(former, result == 0 ? 4 : -1);
    EXPECT_EQ(polys.length(), result == 0 ? 1 : 2);
    EXPECT_EQ(renamed.length(), result == 0 ? 1 : 0);
    EXPECT_EQ(values.length(), result == 0 ? 0 : 1);
  }
}

// The polygon routines trust node numbers and runs; the operations check
// them first. Corrupted inputs get 1 and change nothing.
TEST(KxGeGeologyNodes, CorruptPolygonInputsAreRefusedBeforeTheRoutines) {
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  ZcArray<int> nodes0, l1, l2, values, list;
  ZcArray<ContentsList> polys0;
  ZcArray<ZcGePoint2d> ls, le;
  ASSERT_LE(KxGeGeology::math_CreatePolygon(s.adj, s.pts, s.cols, s.ef, s.es, list, nodes0, polys0, l1, l2, ls, le,
                                            values),
            1);
  // Both label points lie far outside the 20 x 6 section, so no polygon contains a label.
  ZcArray<ZcGePoint2d> far;
  far.append(ZcGePoint2d(1e9, 1e9)), far.append(ZcGePoint2d(1e9, 1e9));
  // The fixed seed makes the 300 corruptions the same on every run, so a failure can be repeated.
  std::mt19937 rng(5);
  int refused = 0;
  for (int it = 0; it < 300; ++it) {
    ZcArray<int> nodes = nodes0;
    ZcArray<ContentsList> polys = polys0, cols = s.cols;
    // Draws from -100 to 99, which covers negative numbers, zero, valid numbers and ones too
    // large. Some draws are harmless, so a refusal cannot be demanded in each round, only counted.
    const int v = int(rng() % 200) - 100;
    // Corrupts one field per round, in turn: a node, the start of a polygon run, its end, or the
    // end of a column run, 75 rounds each.
    switch (it % 4) {
      case 0: nodes[rng() % nodes.length()] = v; break;
      case 1: polys[rng() % polys.length()].firstEntry = v; break;
      case 2: polys[rng() % polys.length()].lastEntry = v; break;
      default: cols[rng() % cols.length()].lastEntry = v; break;
    }
    // Copied after the corruption, since a refusal has to leave the corrupted input as it is, not
    // repair it.
    const ZcArray<ContentsList> before = polys;
    ZcArray<DescriptiveAdjectives> adj = s.adj;
    const int r1 = KxGeGeology::math_correctPolygon(s.adj, s.pts, cols, far, nodes, polys);
    int former = -1;
    ZcArray<int> renamed;
    const int r2 = KxGeGeology::math_RenameElementByPoint(adj, s.pts, cols, nodes, polys, ZcGePoint2d(5, 9), 4, former,
                                                          renamed, ls, le, values, 0);
    // Only known results may appear: 1 for a refusal, 0 or -1 from correcting, 0 or 3 from
    // renaming. Anything else would mean that bad numbers got through and produced an unexpected
    // outcome.
    EXPECT_TRUE(r1 == 1 || r1 == 0 || r1 == -1) << r1;
    EXPECT_TRUE(r2 == 1 || r2 == 0 || r2 == 3) << r2;
    // The comparison is made only when both calls refuse. The second call gets the polygons left
    // by the first, so after one accepted call a changed key would prove nothing.
    if (r1 == 1 && r2 == 1) {
      ++refused;
      for (int p = 0; p < polys.length(); ++p) EXPECT_EQ(polys[p].key, before[p].key);
      for (int i = 0; i < adj.length(); ++i) EXPECT_EQ(adj[i].contact, s.adj[i].contact);
      EXPECT_EQ(former, -1);
    }
  }
  // Guards against a test that passes because nothing was ever refused and the checks inside the
  // loop never ran.
  EXPECT_GT(refused, 100);
}

// The same signed shoelace sum as the fixture's, but over nodes and polygons that are passed in,
// so it can measure a result that did not come from the fixture's own polygon step.
double areaOf(const ZcArray<ZcGePoint2d>& pts, const ZcArray<int>& nodes, const ZcArray<ContentsList>& polys) {
  double sum = 0;
  for (int p = 0; p < polys.length(); ++p)
    for (int i = polys[p].firstEntry; i <= polys[p].lastEntry; ++i) {
      const int j = i == polys[p].lastEntry ? polys[p].firstEntry : i + 1;
      const ZcGePoint2d a = pts[nodes[i - 1] - 1], b = pts[nodes[j - 1] - 1];
      sum += 0.5 * (a.x * b.y - b.x * a.y);
    }
  return sum;
}

// Rebuilding, cutting a new column and tracing the layout over the library:
// each result still covers the 20 x 6 section exactly.
TEST(KxGeGeologyNodes, RebuiltCutAndLayoutSectionsCoverTheSection) {
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  std::set<std::pair<int, int>> built;
  for (int e = 0; e < s.ef.length(); ++e) built.insert({std::min(s.ef[e], s.es[e]), std::max(s.ef[e], s.es[e])});
  // Keeps the points and columns and drops the edges, so the rebuilt network can only come from
  // the routine. Edges are compared as sets of ordered pairs because the routine may list them in
  // another order or direction.
  TwoHoles again = s;
  again.ef.setLogicalLength(0), again.es.setLogicalLength(0);
  ASSERT_EQ(KxGeGeology::math_AutoPinchingOut(again.adj, again.pts, again.cols, again.ef, again.es, 1, 0, 0.5), 0);
  std::set<std::pair<int, int>> rebuilt;
  for (int e = 0; e < again.ef.length(); ++e)
    rebuilt.insert({std::min(again.ef[e], again.es[e]), std::max(again.ef[e], again.es[e])});
  EXPECT_EQ(rebuilt, built);  // a pinch at half the strip is the construction's

  TwoHoles cut = s;
  ZcArray<ZcGePoint2d> pts;
  ZcArray<int> ints, ef, es;
  ASSERT_EQ(KxGeGeology::math_CreateSectionWithColumn(s.adj, s.pts, s.cols, s.ef, s.es, 5, 0, 1, pts, ints, ef, es), 0);
  ASSERT_GT(pts.length(), s.pts.length());
  // The new column's points follow the old ones, so its run goes from the old length + 1 to the
  // new length. The run has to be appended by hand, because the call returns points, numbers and
  // edges but no columns, and the polygon step behind the area needs it.
  cut.pts = pts, cut.ef = ef, cut.es = es;
  cut.cols.append(ContentsList{3, s.pts.length() + 1, pts.length()});
  EXPECT_EQ(pts[s.pts.length()], ZcGePoint2d(5, 10));  // the new column starts on the ground
  EXPECT_EQ(pts[pts.length() - 1], ZcGePoint2d(5, 4));
  EXPECT_EQ(ints[pts.length() - 1], 3);
  EXPECT_NEAR(cut.tiledArea(), 120, 1e-9);

  ZcArray<int> labels, nodes;
  ZcArray<ZcGePoint2d> labelPoints;
  ZcArray<ContentsList> polys;
  // Labels are given for elements 1 and 3 only, above and below the contact at y 7. The lens of
  // element 2 ends at station 10 and gets none, so its polygon keeps key 0 and the call returns -1
  // with the arrays filled. The lens has an area of 10: the labelled polygons alone would give
  // 110, so 120 needs all three.
  labels.append(1), labels.append(3);
  labelPoints.append(ZcGePoint2d(15, 9)), labelPoints.append(ZcGePoint2d(15, 5));
  EXPECT_EQ(KxGeGeology::math_CreatePolygonLayoutMode(labels, s.pts, labelPoints, s.ef, s.es, nodes, polys), -1);
  EXPECT_NEAR(areaOf(s.pts, nodes, polys), 120, 1e-9);
  int labelled = 0;
  for (int p = 0; p < polys.length(); ++p) labelled += polys[p].key != 0;
  EXPECT_EQ(labelled, 2);
}

// What the polygon-routine fakes saw.
struct PolygonSeen {
  // Starting values that no fake writes: a capacity of -1 means the routine was not called, and
  // labels of -7 cannot be mistaken for the zeros the test expects to read.
  int calls = 0, capacity = -1;
  double label[2] = {-7, -7};
};
// The fakes below are lambdas turned into plain function pointers, which cannot capture anything,
// so they reach their record through this function. Tests reset it before the calls they count.
PolygonSeen& polygonSeen() {
  static PolygonSeen s;
  return s;
}
ZcArray<ZcGePoint2d> stationsAlong(int n) {
  ZcArray<ZcGePoint2d> a;
  for (int i = 0; i < n; ++i) a.append(ZcGePoint2d(i, -i));
  return a;
}
// Gives every entry the same run, numbered from 1 by key, which is enough where only the limits of
// a run matter.
ZcArray<ContentsList> runsOf(int n, int first, int last) {
  ZcArray<ContentsList> a;
  for (int i = 0; i < n; ++i) a.append(ContentsList{i + 1, first, last});
  return a;
}
ZcArray<int> intsOf(std::initializer_list<int> v) {
  ZcArray<int> a;
  for (int x : v) a.append(x);
  return a;
}
ZcArray<DescriptiveAdjectives> blankAdjectives(int n) {
  ZcArray<DescriptiveAdjectives> a;
  for (int i = 0; i < n; ++i) a.append(DescriptiveAdjectives{});
  return a;
}

// The polygon routines read nodes from a point buffer of N points: node
// numbers past the given points but inside N are handed over (they name the
// buffer's zero fill), and so are label points missing for some polygons
// (zeros, as the buffer was filled). Only numbers past N are refused (1).
TEST(KxGeGeologyNodes, NodesInsideTheBufferReachThePolygonRoutines) {
  KxNativeTableScope scope;
  // Arguments are picked by position from 0, so 4 is the label point buffer. Two doubles make a
  // point, so entries 4 and 5 are x and y of the third label, the first one the caller did not
  // supply.
  kxNative().KX_IG_L38 = [](auto*... a) -> int {
    KX_ARGS;
    ++polygonSeen().calls;
    polygonSeen().label[0] = KX_ARG(4)[4], polygonSeen().label[1] = KX_ARG(4)[5];
    return -1;
  };
  kxNative().KX_IG_IG2 = [](auto*... a) -> int {
    KX_ARGS;
    ++polygonSeen().calls;
    *KX_ARG(6) = 4;
    return 3;
  };
  kxNative().KX_IG_R27 = [](auto*...) -> int { return ++polygonSeen().calls, 0; };
  kxNative().KX_IG_R25Q = [](auto*...) -> int { return ++polygonSeen().calls, 0; };
  // Three polygons, two label points: the third label reads (0, 0).
  polygonSeen() = PolygonSeen();
  ZcArray<ContentsList> polys = runsOf(3, 1, 2);
  EXPECT_EQ(KxGeGeology::math_correctPolygon(blankAdjectives(2), stationsAlong(3), runsOf(2, 1, 2), stationsAlong(2),
                                             intsOf({1, 2}), polys),
            -1);
  EXPECT_EQ(polygonSeen().label[0], 0.0);
  EXPECT_EQ(polygonSeen().label[1], 0.0);
  // Node 7 of a section of 2 points, inside every operation's N.
  polygonSeen() = PolygonSeen();
  // One polygon with a single node whose number, 7, is beyond the two points given. The call must
  // still reach the routine and return its -1.
  polys = runsOf(1, 1, 1);
  EXPECT_EQ(KxGeGeology::math_correctPolygon(blankAdjectives(2), stationsAlong(2), runsOf(2, 1, 2), stationsAlong(2),
                                             intsOf({7}), polys),
            -1);
  ZcGePoint2d at(0.5, 0.5);
  int first = -1, second = -1;
  // The element found by the routine is handed back along with its result of 3, so the output is
  // written even when the result is not 0.
  EXPECT_EQ(KxGeGeology::math_getElementByPoint(stationsAlong(2), intsOf({1, 2, 7}), runsOf(1, 1, 3), at, first,
                                                second),
            3);
  EXPECT_EQ(first, 4);
  ZcArray<ZcGePoint2d> ls, le;
  ZcArray<int> values, renamed;
  int former = -1;
  polys = runsOf(1, 1, 3);
  EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(stationsAlong(2), runsOf(2, 1, 2), intsOf({1, 2, 7}), at, polys, 4,
                                                   former, ls, le, values),
            0);
  // Here the column runs also go past the given points, from 1 to 7 with two points, and are
  // accepted just like node 7.
  ZcArray<DescriptiveAdjectives> adjectives = blankAdjectives(2);
  EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(adjectives, stationsAlong(2), runsOf(2, 1, 7), intsOf({1, 2, 7}),
                                                   polys, at, 4, former, renamed, ls, le, values, 0),
            0);
  // One call from each of the four operations since the last reset; the count must not move in the
  // refusal that follows.
  EXPECT_EQ(polygonSeen().calls, 4);
  // Past the buffer: refused before the routine.
  EXPECT_EQ(KxGeGeology::math_getElementByPoint(stationsAlong(2), intsOf({1, 2, 1 << 30}), runsOf(1, 1, 3), at, first,
                                                second),
            1);
  EXPECT_EQ(polygonSeen().calls, 4);
}

// The fragment description reads polygon runs from a node buffer of N =
// 2 (nodes + polygons + edges) + 1000 entries, the borehole stations column
// runs from a point buffer of N = 2 (points + columns) + 1000: a run past the
// entries given but inside N, or a backward one, reaches the routine; a run
// starting below 1 or ending past N is refused (1) before it.
TEST(KxGeGeologyNodes, QueryRunsInsideTheBufferReachTheRoutines) {
  KxNativeTableScope scope;
  kxNative().KX_IG_L37 = [](auto*...) -> int { return ++polygonSeen().calls, 0; };
  kxNative().KX_IG_H8 = [](auto*...) -> int { return ++polygonSeen().calls, 0; };
  // Two nodes, two polygons and two edges give 2 x 6 + 1000 = 1012; two points and two columns
  // give 2 x 4 + 1000 = 1008. A run ending at 1009 is therefore accepted by the first query and
  // refused by the second, which shows that each uses its own limit.
  const int fragmentN = 2 * (2 + 2 + 2) + 1000, stationN = 2 * (2 + 2) + 1000;
  struct Case {
    int first, last, fragmentResult, stationResult;
  } cases[] = {{1, 3, 0, 0},  {2, 1, 0, 0},  {1, stationN, 0, 0}, {1, stationN + 1, 0, 1},
               {1, fragmentN + 1, 1, 1}, {0, 1, 1, 1}};
  for (const Case& c : cases) {
    // The first run is valid and the second carries the case, so the limits must be tested for
    // every run and not just the first.
    ZcArray<ContentsList> runs = runsOf(1, 1, 2);
    runs.append(ContentsList{2, c.first, c.last});
    polygonSeen() = PolygonSeen();
    ZcArray<int> description;
    EXPECT_EQ(KxGeGeology::math_getFragmentDescription(intsOf({1, 2}), runs, intsOf({1, 2}), intsOf({2, 1}),
                                                       description),
              c.fragmentResult)
        << c.first << ".." << c.last;
    EXPECT_EQ(polygonSeen().calls, c.fragmentResult == 0 ? 1 : 0);
    polygonSeen() = PolygonSeen();
    ZcArray<ZcGePoint2d> stations;
    EXPECT_EQ(KxGeGeology::math_SectionBoreholeStation(stationsAlong(2), runs, stations), c.stationResult)
        << c.first << ".." << c.last;
    EXPECT_EQ(polygonSeen().calls, c.stationResult == 0 ? 1 : 0);
  }
}

// The borehole adjectives take a capacity of 2 x intervals x boreholes + 1000,
// a product, however large; one past an int (65,536 x 32,768) fails the call
// (-10) before the routine instead of wrapping to a capacity smaller than the
// intervals copied into its buffers.
TEST(KxGeGeologyNodes, BoreholeAdjectiveCapacity) {
  KxNativeTableScope scope;
  kxNative().KX_IG_H1 = [](auto*... a) -> int {
    KX_ARGS;
    // Position 9 is the capacity passed for the adjectives. The fake returns 7 so that a call that
    // reached it cannot be confused with the wrapper's -10.
    polygonSeen().capacity = *KX_ARG(9);
    return 7;
  };
  // For 3 intervals and 2 boreholes the capacity is 2 x 3 x 2 + 1000 = 1012. In the last row 2 x
  // 65,536 x 32,768 is 2 to the power 32, which in 32 bits would wrap to 0 and leave 1000 entries
  // for 65,536 intervals.
  struct Case {
    int intervals, boreholes, capacity;
  } cases[] = {{3, 2, 1012}, {1100, 1000, 2201000}, {8400, 4200, 2 * 8400 * 4200 + 1000}, {65536, 32768, -1}};  // -1: not called
  for (const Case& c : cases) {
    polygonSeen() = PolygonSeen();
    ZcArray<BoreholeElementInfo> intervals;
    for (int i = 0; i < c.intervals; ++i) intervals.append(BoreholeElementInfo{1, 0, 1, 1.0});
    ZcArray<int> numbers;
    ZcArray<ZcGePoint3d> mouths;
    for (int b = 0; b < c.boreholes; ++b) numbers.append(b + 1), mouths.append(ZcGePoint3d(b, 0, 0));
    ZcArray<DescriptiveAdjectives> adjectives;
    ZcArray<ZcGePoint3d> points;
    ZcArray<ContentsList> contents;
    ZcArray<int> firsts, seconds;
    EXPECT_EQ(KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, mouths, adjectives, points,
                                                                    contents, firsts, seconds),
              c.capacity > 0 ? 7 : -10);
    EXPECT_EQ(polygonSeen().capacity, c.capacity) << c.intervals << " x " << c.boreholes;
  }
}

// Buffers memory cannot give (4,000 intervals by 4,000 boreholes: 32 million
// entries, gigabytes) fail the call with -10 instead of ending the host with
// the allocation's exception (a child with a capped address space).
TEST(KxGeGeologyNodes, BoreholeBuffersMemoryCannotGiveFailTheCall) {
  // The inputs are built before the limit applies, so that only the call itself, with the outputs
  // it fills, has to live within it.
  ZcArray<BoreholeElementInfo> intervals;
  for (int i = 0; i < 4000; ++i) intervals.append(BoreholeElementInfo{1, 0, 1, 1.0});
  ZcArray<int> numbers;
  ZcArray<ZcGePoint3d> mouths;
  for (int b = 0; b < 4000; ++b) numbers.append(b + 1), mouths.append(ZcGePoint3d(b, 0, 0));
  // The limit is 268,435,456 bytes. At 32,001,000 entries a buffer of three doubles per point
  // alone needs about 768 million, so the allocation has to fail well before the routine could
  // run.
  EXPECT_WITHIN_MEMORY(1LL << 28, [&] {
    ZcArray<DescriptiveAdjectives> adjectives;
    ZcArray<ZcGePoint3d> points;
    ZcArray<ContentsList> contents;
    ZcArray<int> firsts, seconds;
    return KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, mouths, adjectives, points,
                                                                 contents, firsts, seconds) == -10;
  });
}

}  // namespace
