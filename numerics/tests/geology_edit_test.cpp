// KxGeGeology fragment editing: inserting and deleting over the library's own
// routines (the section still tiles its outline, refusals change nothing) and
// the wrapper contract (reject codes, result mapping, abort) through fakes.
#include <gtest/gtest.h>
#include <native/NativeTable.h>
#include <numerics/KxGeGeology.h>
#include <rx/testing/AbortCapture.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// Two holes at stations 0 and 20, tops 10 and bottoms 4; element 2 is
// missing in the second hole and pinches out between them.
struct TwoHoles {
  // The section as the library's parallel arrays: points, columns and edges, where ef and es hold
  // the two end nodes of each edge. Node numbers count from 1, so node n is pts[n - 1].
  ZcArray<DescriptiveAdjectives> adj;
  ZcArray<ZcGePoint2d> pts;
  ZcArray<ContentsList> cols;
  ZcArray<int> ef, es;
  // Starts at a value no step is expected to return, so a status of 0 means both building steps
  // ran and succeeded. Each test asserts this first.
  int status = -99;

  // Builds the section in two steps, the single holes first and then the section through them. A
  // gtest ASSERT can't be used in a constructor, so the outcome is left in status for the test to
  // check.
  TwoHoles() {
    ZcArray<BoreholeElementInfo> intervals;
    // Thicknesses 2 + 2 + 2 and 3 + 3 both add up to 6, which takes each hole from 10 down to 4.
    // The contacts are at heights 8 and 6 in the first hole and at 7 in the second.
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
    status = KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, mouths, siteAdj, sitePts,
                                                                   siteCont, pf, ps);
    if (status == 0)
      status = KxGeGeology::math_CreateSectionDescriptiveAdjectives(siteAdj, sitePts, siteCont, numbers, adj, pts, cols,
                                                                    ef, es, colPts, pi, extra, 2);
  }

  // Sum of the stratum polygons' areas; the outline is 20 x 6.
  double tiledArea() {
    ZcArray<int> nodes, l1, l2, values, list;
    ZcArray<ContentsList> polys;
    ZcArray<ZcGePoint2d> ls, le;
    EXPECT_LE(KxGeGeology::math_CreatePolygon(adj, pts, cols, ef, es, list, nodes, polys, l1, l2, ls, le, values), 1);
    double sum = 0;
    for (int p = 0; p < polys.length(); ++p) {
      const ContentsList& c = polys[p];
      // firstEntry and lastEntry are an inclusive, 1-based range in nodes, and the nodes are
      // 1-based too, hence the two subtractions below.
      for (int i = c.firstEntry; i <= c.lastEntry; ++i) {
        // The last node joins back to the first, as the closing edge isn't stored in the list.
        const int j = i == c.lastEntry ? c.firstEntry : i + 1;
        const ZcGePoint2d a = pts[nodes[i - 1] - 1], b = pts[nodes[j - 1] - 1];
        sum += 0.5 * (a.x * b.y - b.x * a.y);
      }
    }
    return sum;
  }

  // Compares points and edges only, in order; the columns and adjectives are not looked at. The
  // length of es is taken to match that of ef.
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
  // The counts before the edit; nP is also the index at which a newly added point must appear.
  const int nP = s.pts.length(), nE = s.ef.length();
  // From the ground at station 5 to the first contact of the first hole, inside
  // element 1.
  ASSERT_EQ(KxGeGeology::math_InsertFragment(s.pts, s.cols, ZcGePoint2d(5, 10), ZcGePoint2d(0, 8), s.ef, s.es), 0);
  // One point is added because only (5, 10) is new; (0, 8) is already a contact of the first hole.
  // The edges grow by two: the ground edge is split at station 5, and the fragment itself is
  // added.
  EXPECT_EQ(s.pts.length(), nP + 1);
  EXPECT_EQ(s.pts[nP], ZcGePoint2d(5, 10));
  EXPECT_EQ(s.ef.length(), nE + 2);
  EXPECT_EQ(s.es.length(), nE + 2);
  EXPECT_NEAR(s.tiledArea(), 120, 1e-9);
  // A fragment is picked by a point on it, here the middle of the line from (5, 10) to (0, 8).
  ASSERT_EQ(KxGeGeology::math_DeleteFragment(s.pts, s.cols, ZcGePoint2d(2.5, 9), s.ef, s.es), 0);
  EXPECT_EQ(s.ef.length(),
            nE + 1);  // the ground stays split at the unused end point
  EXPECT_NEAR(s.tiledArea(), 120, 1e-9);

  // Snapshot for the refusals: since no case may change anything, all of them can run one after
  // another on the same section.
  const TwoHoles before = s;
  // A delete takes one point, so b is left empty there. The same reason for refusal gives the same
  // code in both operations; -35 comes from the check that follows an insertion.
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

// Results for the fakes below. They are globals because the table holds plain function pointers,
// which can't carry state. The fakes touch none of their arguments, so any change to the arrays
// would come from the wrapper.
int gResult21 = 0, gResult22 = 0, gResult24 = 0;
int fakeR21(double*, int*, int*, int*, int*, double*, double*, double*, double*, int*, int*, int*) { return gResult21; }
int fakeR22(double*, int*, int*, int*, double*, double*, int*, int*) { return gResult22; }
int fakeR24(double*, int*, int*, int*, int*, int*) { return gResult24; }
// Stands in for the delete routine to show that an exception ends in an abort and leaves the
// caller's arrays alone.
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
  // Alternates 1 and 2, which are valid node numbers for every point list of two or more used
  // here.
  auto ints = [](int n) {
    ZcArray<int> a;
    for (int i = 0; i < n; ++i) a.append(1 + i % 2);
    return a;
  };
  const ZcGePoint2d p(0, 0);
  struct Case {
    int nP, nC, nE, code;
  } rejects[] = {{1, 2, 2, -1}, {2, 1, 2, -2}, {2, 2, 1, -3}};
  for (const Case& c : rejects) {
    auto pts = points(c.nP);
    auto ef = ints(c.nE), es = ints(c.nE);
    EXPECT_EQ(KxGeGeology::math_InsertFragment(pts, contents(c.nC), p, p, ef, es), c.code);
    EXPECT_EQ(KxGeGeology::math_DeleteFragment(pts, contents(c.nC), p, ef, es), c.code);
  }
  // An edit result r other than 0 becomes -20 - r: 4 gives -24 and -1 gives -19. For an insertion,
  // a check result becomes -30 - r, so 5 gives -35 and -1 gives -29, while a deletion returns the
  // check's result unchanged.
  struct Mapping {
    int edit, check, insertCode, deleteCode;
  } mappings[] = {{-1, 0, -19, -19}, {0, -1, -29, -1}, {4, 0, -24, -24}, {0, 5, -35, 5}, {0, 0, 0, 0}};
  for (const Mapping& m : mappings) {
    // Insertion and deletion use different edit routines, so both fakes get the same result and
    // one row serves both calls.
    gResult21 = gResult22 = m.edit, gResult24 = m.check;
    auto pts = points(3);
    auto ef = ints(2), es = ints(2);
    EXPECT_EQ(KxGeGeology::math_InsertFragment(pts, contents(2), p, p, ef, es), m.insertCode);
    EXPECT_EQ(KxGeGeology::math_DeleteFragment(pts, contents(2), p, ef, es), m.deleteCode);
    EXPECT_EQ(pts.length(), 3);
    EXPECT_EQ(ef.length(), 2);
  }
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

TEST(KxGeGeologyFragments, NodeListFormsEditLikeTheEdgeForms) {
  TwoHoles s;
  ASSERT_EQ(s.status, 0);
  // A second section takes the same insertion through the edge arrays and serves as the reference
  // for the node list form.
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
  // The last run must end at the last node, so the runs and the rebuilt list belong together. The
  // assertion before it keeps the index from becoming -1.
  EXPECT_EQ(contents[contents.length() - 1].lastEntry, nodes.length());
  ASSERT_EQ(KxGeGeology::math_MoveSectionPoint(s.pts, s.cols, ZcGePoint2d(0, 8), ZcGePoint2d(0, 7.5), nodes, contents),
            0);
  EXPECT_EQ(s.pts[1], ZcGePoint2d(0, 7.5));
  // Moving the contact from height 8 to 7.5 moved the fragment with it, so its middle is now at
  // (10 + 7.5) / 2 = 8.75 instead of 9.
  ASSERT_EQ(KxGeGeology::math_DeleteFragment(s.pts, s.cols, ZcGePoint2d(2.5, 8.75), nodes, contents), 0);
  EXPECT_EQ(edgesOf(nodes).size(), size_t(byEdges.ef.length() - 1));
  // Refused: nothing changes.
  const ZcArray<int> before = nodes;
  // The ground refusal that is -27 in the edge form is -37 here: the edit is the second of three
  // steps in the node list form, so its result 7 is mapped as -30 - 7.
  EXPECT_EQ(KxGeGeology::math_DeleteFragment(s.pts, s.cols, ZcGePoint2d(15, 10), nodes, contents), -37);
  EXPECT_EQ(nodes.length(), before.length());
}

// Results for the two conversions around the edit: L21 turns the node list into edges before it,
// L22 turns the edges back into a node list after it.
int gL21 = 0, gL22 = 0;
int fakeL21(int*, int*, int*, int* nEdges, int*) {
  *nEdges = 1;
  return gL21;
}
int fakeL22(double*, int*, int*, int* nodes, int* nNodes, int*, int*, int*, int*, int* nContents, int*) {
  // The outputs are written even when the result is a failure, so the test can see whether the
  // wrapper takes them over regardless.
  nodes[0] = 7;
  *nNodes = 1, *nContents = 0;
  return gL22;
}

TEST(KxGeGeologyFragments, NodeListResultMappingAndPartialUpdate) {
  KxNativeTableScope scope;
  kxNative().KX_IG_L21 = &fakeL21;
  kxNative().KX_IG_L22 = &fakeL22;
  kxNative().KX_IG_R21 = &fakeR21;
  struct Case {
    // Each step has its own base: -20 for the conversion to edges, -30 for the edit and -40 for
    // the conversion back. A result of -1 therefore gives -19, -29 or -39 depending on the step
    // that failed.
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
    // On success the caller's two nodes are replaced by the fake's single one and the contents by
    // none. On failure both keep their old length, even in the third row, where L22 had already
    // written its outputs.
    EXPECT_EQ(nodes.length(), c.code == 0 ? 1 : 2);
    EXPECT_EQ(contents.length(), c.code == 0 ? 0 : 1);
  }
  gL21 = 0;
  ZcArray<ZcGePoint2d> pts;
  pts.append(ZcGePoint2d(1, 1));
  ZcArray<ContentsList> cols, contents;
  ZcArray<int> nodes;
  // One point is too few. The columns and nodes are empty as well, so the -1 also shows that the
  // points are checked first.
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
  // The lines from the polygon step are replaced by two known ones, one for element 1 and one for
  // element 2, so the effect of the renaming on them can be checked exactly.
  ls.setLogicalLength(0), le.setLogicalLength(0), values.setLogicalLength(0);
  ls.append(ZcGePoint2d(0, 8)), le.append(ZcGePoint2d(20, 7)), values.append(1);
  ls.append(ZcGePoint2d(0, 6)), le.append(ZcGePoint2d(10, 7)), values.append(2);
  const ZcArray<ContentsList> before = polys;
  int element = 0, top = 0;
  ASSERT_EQ(KxGeGeology::math_getElementByPoint(s.pts, nodes, polys, ZcGePoint2d(5, 9.5), list, element), 0);
  ASSERT_EQ(element, 1);
  ASSERT_EQ(KxGeGeology::math_RenameElement(s.pts, s.cols, nodes, polys, 1, 5, ls, le, values), 0);
  ASSERT_EQ(polys.length(), before.length());
  // Only the key may change, and only where it was 1. The ranges into nodes must stay, or the
  // polygons would point at other nodes.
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
  // Element 1 no longer exists after the first renaming, which gives 3. A new number of 0 gives 1,
  // and an empty polygon list gives -1.
  EXPECT_EQ(KxGeGeology::math_RenameElement(s.pts, s.cols, nodes, polys, 1, 6, ls, le, values), 3);
  EXPECT_EQ(KxGeGeology::math_RenameElement(s.pts, s.cols, nodes, polys, 5, 0, ls, le, values), 1);
  for (int p = 0; p < polys.length(); ++p) EXPECT_EQ(polys[p].key, renamed[p].key);
  EXPECT_EQ(values[0], 5);
  ZcArray<ContentsList> none;
  EXPECT_EQ(KxGeGeology::math_RenameElement(s.pts, s.cols, nodes, none, 1, 2, ls, le, values), -1);
}

// Shrinks the result to one polygon with key 42 and no lines, and still reports failure.
int fakeR26(double*, int*, int*, int*, int* polys, int* nPoly, int*, int*, int* nLines, double*, int*) {
  polys[0] = 42;
  *nPoly = 1, *nLines = 0;
  return 7;
}

TEST(KxGeGeologyFragments, RenameRebuildsFromTheCountsEvenOnFailure) {
  KxNativeTableScope scope;
  kxNative().KX_IG_R26 = &fakeR26;
  ZcArray<ZcGePoint2d> pts, ls, le;
  ZcArray<ContentsList> cols, polys;
  ZcArray<int> nodes, values;
  polys.append(ContentsList{1, 1, 2}), polys.append(ContentsList{2, 3, 4});
  ls.append(ZcGePoint2d(1, 1)), le.append(ZcGePoint2d(2, 2)), values.append(1);
  // The wrapper rebuilds its lists from the returned counts without looking at the result. That
  // refusals by the real routine change nothing is therefore the routine's doing, not the
  // wrapper's.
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
  // The point lies just above the base at height 4, so it picks the bottom stratum. The call finds
  // that polygon's element, returns it in former and renames it to 9.
  ASSERT_EQ(KxGeGeology::math_RenameElementByPoint(s.pts, s.cols, nodes, ZcGePoint2d(5, 4.5), polys, 9, former, ls, le,
                                                   values),
            0);
  EXPECT_EQ(former, 3);  // the bottom stratum
  // Looking up at station 15 shows that the new number holds for the stratum across the section,
  // not only near the point that was given.
  ASSERT_EQ(KxGeGeology::math_getElementByPoint(s.pts, nodes, polys, ZcGePoint2d(15, 4.5), list, at), 0);
  EXPECT_EQ(at, 9);
  ASSERT_EQ(KxGeGeology::math_getElementByPoint(s.pts, nodes, polys, ZcGePoint2d(5, 9.5), list, at), 0);
  EXPECT_EQ(at, 1);
  former = -1;
  EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(s.pts, s.cols, nodes, ZcGePoint2d(50, 50), polys, 4, former, ls, le,
                                                   values),
            3);
  // When no polygon contains the point, former comes back as the new number that was asked for,
  // not as the -1 it held. Callers must look at the result before using it.
  EXPECT_EQ(former, 4);
  ZcArray<int> bad = nodes;
  // One past the last valid node number, since nodes count from 1. The call must refuse it with 1
  // instead of reading beyond the points.
  bad[0] = s.pts.length() + 1;
  EXPECT_EQ(
      KxGeGeology::math_RenameElementByPoint(s.pts, s.cols, bad, ZcGePoint2d(5, 4.5), polys, 4, former, ls, le, values),
      1);
  ZcArray<ContentsList> runs = polys;
  // The same limit for the runs: lastEntry is inclusive and 1-based, so nodes.length() is the
  // highest value allowed.
  runs[0].lastEntry = nodes.length() + 1;
  EXPECT_EQ(KxGeGeology::math_RenameElementByPoint(s.pts, s.cols, nodes, ZcGePoint2d(5, 4.5), runs, 4, former, ls, le,
                                                   values),
            1);
}

}  // namespace
