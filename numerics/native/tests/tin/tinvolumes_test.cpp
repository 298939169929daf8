// Volumes between two surfaces against analytic solids, a second method (the
// level volumes of the library's own J_ADTR, a different code path) and the
// grid estimate; height matrices and their triangulation as a round trip.
#include <gtest/gtest.h>
#include <native/NativeMarks.h>
#include <native/NativeTinMeasures.h>
#include <native/NativeTinVolumes.h>

#include "TinTestUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kxtin::Tin;

// Volumes between two surfaces are checked against hand integrals, against volumes over a level
// and against a grid estimate; height matrices are then sampled from a surface and turned back
// into triangles. The wrappers mtr2, mtr5 and mtr7 take their input by value, size the buffers,
// make one native call and return its status with the results. Differences are first surface minus
// second, positive being cut. Ranges count from 1, and 0 for both ends means everything. Some
// buffers carry a spare entry with a marker value, which shows a write past the end.
struct Vol {
  int status = -1, counted1 = 0, pieces = 0, largest = 0, uncovered1 = 0, counted2 = 0, above = 0, below = 0,
      mixed = 0, uncovered2 = 0;
  double cut = 0, fill = 0, overlap = 0, cutArea = 0, fillArea = 0, area1 = 0, area2 = 0, maxDiff = 0;
  std::vector<int> classes;
};

// The routines take the point layout by address, so the tests share these variables: three values
// per point, with x, y and z in places 1, 2 and 3. They are not const, and a changed value would
// affect the tests that run afterwards.
int TinvolumesV3 = 3, TinvolumesI1 = 1, TinvolumesI2 = 2, TinvolumesI3 = 3;

// The ranges are triangle numbers of each surface. With swap set to 1 the two surfaces trade roles
// in the difference, so cut and fill change places.
Vol mtr2(Tin a, Tin b, int swap = 0, int first1 = 0, int last1 = 0, int first2 = 0, int last2 = 0) {
  Vol v;
  // One class per triangle of the first surface plus a spare at the end. The marker -7 differs
  // from the classes the tests look for.
  v.classes.assign(a.nt + 1, -7);
  int w = 0;
  v.status = KX_JN_MTR2(a.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &a.np, a.tris.data(), a.links.data(), &a.nt, &first1, &last1,
                        &v.counted1, &v.pieces, &v.largest, &v.uncovered1, &w, b.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &b.np,
                        b.tris.data(), b.links.data(), &b.nt, &first2, &last2, &v.counted2, v.classes.data(), &v.above,
                        &v.below, &v.mixed, &v.uncovered2, &swap, &v.cut, &v.fill, &v.overlap, &v.cutArea,
                        &v.fillArea, &v.area1, &v.area2, &v.maxDiff);
  return v;
}

TEST(TinVolume, PrismOverASquareMatchesTheIntegral) {
  // z1 = 5 + x over [0, 4]^2, z2 = 3 + 0.5 y over [0.5, 3.5]^2 (another grid): the overlap is
  // [0.5, 3.5]^2 and d = 2 + x - 0.5 y > 0 there: cut = 9 * (2 + 2 - 1) = 27.
  const Tin a = kxtin::grid(4, 4, 0, 0, 1, 1, [](double x, double) { return 5 + x; });
  const Tin b = kxtin::grid(4, 3, 0.5, 0.5, 0.75, 1.0, [](double, double y) { return 3 + 0.5 * y; }, true);
  const Vol v = mtr2(a, b);
  ASSERT_EQ(v.status, 0);
  EXPECT_NEAR(v.cut, 27.0, 1e-10);
  EXPECT_EQ(v.fill, 0.0);
  EXPECT_NEAR(v.overlap, 9.0, 1e-10);
  EXPECT_NEAR(v.cutArea, 9.0, 1e-10);
  EXPECT_NEAR(v.area1, 16.0, 1e-12);
  EXPECT_NEAR(v.area2, 9.0, 1e-12);
  // The outer halves of the cells at (3, 0) and (0, 3) only touch b's corner; the 8
  // triangles of the inner 2 x 2 cells lie wholly over b.
  EXPECT_EQ(v.counted1, a.nt - 2);
  // Uncovered means not wholly over the other surface, so partly covered triangles appear in both
  // this count and counted1: 24 here against 30 there.
  EXPECT_EQ(v.uncovered1, a.nt - 8);
  EXPECT_EQ(v.uncovered2, 0);
  EXPECT_EQ(v.counted2, b.nt);
  EXPECT_EQ(v.above, a.nt - 2);
  // The largest difference is at the corner x = 3.5, y = 0.5 of the overlap: 2 + 3.5 - 0.25 =
  // 5.25.
  EXPECT_NEAR(v.maxDiff, 2 + 3.5 - 0.25, 1e-12);
  EXPECT_GT(v.largest, 0);
  EXPECT_EQ(std::count(v.classes.begin(), v.classes.end(), 1), a.nt - 2);
  // Class 0 marks triangles that take no part, here the two touching ones.
  EXPECT_EQ(std::count(v.classes.begin(), v.classes.end(), 0), 2);
  EXPECT_EQ(v.classes[a.nt], -7) << "no write beyond the list";
}

TEST(TinVolume, SignChangeSplitsCutFillAndCentres) {
  // z1 = x, z2 = 2 over [0, 4]^2: cut = fill = 8, their centres at x = 10/3 and 2/3, y = 2.
  const Tin a = kxtin::grid(3, 3, 0, 0, 4.0 / 3, 4.0 / 3, [](double x, double) { return x; });
  const Tin b = kxtin::grid(2, 5, 0, 0, 2, 0.8, [](double, double) { return 2.0; }, true);
  const Vol v = mtr2(a, b);
  ASSERT_EQ(v.status, 0);
  EXPECT_NEAR(v.cut, 8, 1e-10);
  EXPECT_NEAR(v.fill, 8, 1e-10);
  EXPECT_NEAR(v.cutArea, 8, 1e-10);
  EXPECT_NEAR(v.fillArea, 8, 1e-10);
  EXPECT_GT(v.mixed, 0) << "the middle column of cells straddles x = 2";
  // The same surfaces with the roles traded must give mirrored results, including the counts of
  // triangles above and below.
  const Vol s = mtr2(a, b, 1);
  EXPECT_NEAR(s.cut, v.fill, 1e-12);
  EXPECT_EQ(s.above, v.below);

  Tin ac = a, bc = b;
  int w = 0, f = 0, l = 0, c1, pc, lg, un, c2;
  double cx, cy, fx, fy, cut, fill;
  ASSERT_EQ(KX_IN_MTR3(ac.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &ac.np, ac.tris.data(), ac.links.data(), &ac.nt, &f, &l, &c1,
                       &pc, &lg, &un, &w, bc.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &bc.np, bc.tris.data(), bc.links.data(),
                       &bc.nt, &f, &l, &c2, &cx, &cy, &fx, &fy, &cut, &fill),
            0);
  // The centre is weighted by depth. The cut area alone, from x = 2 to 4, has its middle at 3, but
  // the wedge deepens towards x = 4 and its centre moves to 2 + 2 * 2 / 3 = 10/3.
  EXPECT_NEAR(cx, 10.0 / 3, 1e-10);
  EXPECT_NEAR(cy, 2.0, 1e-10);
  // The fill wedge is deepest at x = 0, which pulls its centre from 1 to 2/3.
  EXPECT_NEAR(fx, 2.0 / 3, 1e-10);
  EXPECT_NEAR(fy, 2.0, 1e-10);
  EXPECT_NEAR(cut, 8, 1e-10);
}

TEST(TinVolume, BentSurfaceAgainstALevelAgreesWithTheLevelVolumes) {
  // Against a flat design the overlay must give what J_ADTR computes against the level.
  Tin a = kxtin::grid(5, 4, 0, 0, 1, 1, [](double x, double y) { return x * x + y * y - 0.7 * x * y; });
  // The flat design reaches from -1 to 7 both ways, so it covers the whole first surface and the
  // overlap is that surface's full 5 by 4 area.
  const Tin b = kxtin::grid(2, 2, -1, -1, 4, 4, [](double, double) { return 8.0; });
  const Vol v = mtr2(a, b);
  ASSERT_EQ(v.status, 0);
  int skip = -99, counted = 0, crossing = 0;
  double level = 8, cut = 0, fill = 0, area = 0;
  ASSERT_EQ(KX_J_ADTR(a.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &a.np, a.tris.data(), nullptr, &level, &a.nt, &skip, &counted,
                      &crossing, &cut, &fill, &area),
            0);
  EXPECT_NEAR(v.cut, cut, 1e-9);
  EXPECT_NEAR(v.fill, fill, 1e-9);
  // The level has to cut through the surface, or agreement on one of the two volumes would be
  // trivial.
  EXPECT_GT(cut, 1);
  EXPECT_GT(fill, 1);

  // Raising the design by dz moves cut - fill by exactly overlap * dz (IN_MTR2), and
  // IN_MTR1 equals MTR2 without the shift.
  Tin bb = b;
  int w = 0, f = 0, l = 0, c1, pc, lg, un, c2;
  double shift = 0.75, c, fl, ov, ca, fa, a1;
  ASSERT_EQ(KX_IN_MTR2(a.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &a.np, a.tris.data(), a.links.data(), &a.nt, &f, &l, &c1, &pc,
                       &lg, &un, &w, bb.pts.data(), &shift, &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &bb.np, bb.tris.data(), bb.links.data(),
                       &bb.nt, &f, &l, &c2, &c, &fl, &ov, &ca, &fa, &a1),
            0);
  // The net volume changes by 20 * 0.75 = 15 downwards. Cut and fill taken singly have no such
  // simple rule, because the line between them moves with the shift.
  EXPECT_NEAR((c - fl) - (v.cut - v.fill), -ov * shift, 1e-9);
  EXPECT_NEAR(ov, 20.0, 1e-12);
  ASSERT_EQ(KX_IN_MTR1(a.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &a.np, a.tris.data(), a.links.data(), &a.nt, &f, &l, &c1, &pc,
                       &lg, &un, &w, bb.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &bb.np, bb.tris.data(), bb.links.data(), &bb.nt,
                       &f, &l, &c2, &c, &fl, &ov, &ca, &fa, &a1),
            0);
  EXPECT_NEAR(c, v.cut, 1e-12);
  // The surfaces meet only along lines, which have no area, so the cut and fill areas together
  // make up the overlap.
  EXPECT_NEAR(ca + fa, ov, 1e-9);
}

TEST(TinVolume, GridMethodIsExactForLinearDifferencesOnWholeCellsAndConverges) {
  const Tin a = kxtin::grid(4, 4, 0, 0, 1, 1, [](double x, double) { return 5 + x; });
  const Tin b = kxtin::grid(4, 3, 0.5, 0.5, 0.75, 1.0, [](double, double y) { return 3 + 0.5 * y; }, true);
  // Copies are made for each call, so runs with different steps start from the same surfaces.
  auto grid = [&](double step, double& cut, double& fill, int& cells) {
    Tin aa = a, bb = b;
    int w = 0, f = 0, l = 0, c1, pc, lg, un, cols, rows;
    double area, ox, oy, md;
    return KX_JN_MTR3(aa.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &aa.np, aa.tris.data(), aa.links.data(), &aa.nt, &f, &l, &c1,
                      &pc, &lg, &un, &w, bb.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &bb.np, bb.tris.data(), bb.links.data(),
                      &bb.nt, &f, &l, &cols, &rows, &cells, &step, &cut, &fill, &area, &ox, &oy, &md);
  };
  double cut, fill;
  int cells;
  ASSERT_EQ(grid(0.5, cut, fill, cells), 0);
  // The overlap is 3 by 3, so a step of 0.5 gives 6 by 6 whole cells with none cut by the edge.
  EXPECT_EQ(cells, 36);
  EXPECT_NEAR(cut, 27.0, 1e-10);
  // A sign change: z1 = x, z2 = 2; the error shrinks with the step.
  const Tin a2 = kxtin::grid(3, 3, 0, 0, 4.0 / 3, 4.0 / 3, [](double x, double) { return x; });
  const Tin b2 = kxtin::grid(2, 5, 0, 0, 2, 0.8, [](double, double) { return 2.0; }, true);
  // Starts far above any real error so that the first step passes and sets the mark for the next.
  double prevErr = 1e9;
  // None of these steps divides the side of 4 or the distance 2 to the sign change evenly. Partly
  // filled cells therefore remain, and there is an error left to shrink.
  for (double step : {0.3, 0.07, 0.013}) {
    Tin aa = a2, bb = b2;
    int w = 0, f = 0, l = 0, c1, pc, lg, un, cols, rows, n;
    double c, fl, area, ox, oy, md, s = step;
    ASSERT_EQ(KX_JN_MTR3(aa.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &aa.np, aa.tris.data(), aa.links.data(), &aa.nt, &f, &l,
                         &c1, &pc, &lg, &un, &w, bb.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &bb.np, bb.tris.data(),
                         bb.links.data(), &bb.nt, &f, &l, &cols, &rows, &n, &s, &c, &fl, &area, &ox, &oy, &md),
              0);
    // Both volumes and the area enter the error, so opposite mistakes in cut and fill cannot
    // cancel.
    const double err = std::fabs(c - 8) + std::fabs(fl - 8) + std::fabs(area - 16);
    EXPECT_LT(err, prevErr);
    prevErr = err;
  }
  EXPECT_LT(prevErr, 0.3);
  // Over a 3 by 3 overlap this asks for about 9 * 10^18 cells, far more than an int can count, so
  // it must be refused before any such count is stored or walked.
  double tiny = 1e-9;
  Tin aa = a, bb = b;
  int w = 0, f = 0, l = 0, c1, pc, lg, un, cols, rows, n;
  double c, fl, area, ox, oy, md;
  EXPECT_EQ(KX_JN_MTR3(aa.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &aa.np, aa.tris.data(), aa.links.data(), &aa.nt, &f, &l, &c1,
                       &pc, &lg, &un, &w, bb.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &bb.np, bb.tris.data(), bb.links.data(),
                       &bb.nt, &f, &l, &cols, &rows, &n, &tiny, &c, &fl, &area, &ox, &oy, &md),
            1)
      << "more than 10^7 cells";
}

TEST(TinVolume, RangesAndBadInput) {
  const Tin a = kxtin::grid(4, 4, 0, 0, 1, 1, [](double x, double) { return 5 + x; });
  const Tin b = kxtin::grid(4, 4, 0, 0, 1, 1, [](double, double) { return 5.0; });
  // Only the first row of cells of a (triangles 1 to 8): x from 0 to 4, y from 0 to 1.
  const Vol r = mtr2(a, b, 0, 1, 8);
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.area1, 4.0, 1e-12);
  EXPECT_NEAR(r.cut, 8.0, 1e-10);
  // Index 8 is triangle 9, the first one past the range.
  EXPECT_EQ(r.classes[8], 0) << "outside the range";
  // A range that ends before it starts is an argument error, as is an end past the 32 triangles
  // below.
  EXPECT_EQ(mtr2(a, b, 0, 5, 3).status, 1);
  EXPECT_EQ(mtr2(a, b, 0, 1, 99).status, 1);
  Tin bad = b;
  // The grid has 25 points, so 26 is the first number outside it.
  bad.tris[7] = 26;
  EXPECT_EQ(mtr2(a, bad).status, 2);
  Tin inf = b;
  // This is a height rather than a plan coordinate; it must be finite too, and gives status 1.
  inf.pts[2] = INFINITY;
  EXPECT_EQ(mtr2(a, inf).status, 1);
}

struct Matrix {
  int status = -1, on = 0, off = 0, lowest = 0, highest = 0;
  std::vector<double> m;
  std::vector<int> flags, tri;
};

// The grid values are the first node's x and y, then the spacing in x and y. A negative cap stands
// for exactly cols * rows; a smaller one can be passed to provoke status 3.
Matrix mtr5(Tin t, int cols, int rows, std::vector<double> grid, int mode = 0, int cap = -1) {
  Matrix r;
  if (cap < 0) cap = cols * rows;
  // One entry more than the matrix needs is allocated, and the marker 7 in it must survive the
  // call.
  r.m.assign(cols * rows + 1, 7.0), r.flags.assign(cols * rows + 1, 7), r.tri.assign(cols * rows + 1, 7);
  int f = 0, l = 0, w = 0;
  r.status = KX_JN_MTR5(t.pts.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &t.np, t.tris.data(), t.links.data(), &t.nt, &f, &l, &cols,
                        &rows, &cap, &r.on, &r.off, grid.data(), &mode, &r.lowest, &r.highest, r.tri.data(), &w, &w,
                        r.m.data(), r.flags.data());
  return r;
}

struct Mesh {
  int status = -1, np = 0, nt = 0, skipped = 0, half = 0, border = 0;
  std::vector<double> pts;
  std::vector<int> tris, links, nodes;
};

// The window gives first and last column, then first and last row. The returned triangle and link
// lists keep the length of the capacity, so callers must go by nt rather than by their size.
Mesh mtr7(std::vector<double> m, std::vector<int> flags, int cols, int rows, std::vector<double> grid, int diag = 0,
          std::vector<int> window = {0, 0, 0, 0}, int tcap = 1000) {
  Mesh r;
  // There is one point per node at most, so this capacity is enough for any matrix; only the
  // triangle capacity can run short.
  int pcap = cols * rows, w = 0;
  r.pts.assign(3 * pcap, 0.0), r.tris.assign(3 * tcap, 0), r.links.assign(3 * tcap, 0), r.nodes.assign(pcap, 0);
  r.status = KX_JN_MTR7(m.data(), &cols, &rows, flags.data(), &diag, &window[0], &window[1], &window[2], &window[3],
                        &r.skipped, &r.half, grid.data(), &TinvolumesV3, &TinvolumesI1, &TinvolumesI2, &TinvolumesI3, &pcap, &r.np, r.pts.data(), r.tris.data(),
                        r.links.data(), &r.nt, &tcap, r.nodes.data(), &r.border, &w, &w);
  return r;
}

TEST(TinMatrix, SamplesHeightsAndSlopes) {
  const Tin t = kxtin::grid(4, 3, 0, 0, 1, 1, [](double x, double y) { return 2 + 0.5 * x - 0.25 * y; });
  const Matrix h = mtr5(t, 6, 5, {-0.5, -0.5, 1.0, 1.0});
  ASSERT_EQ(h.status, 0);
  // Columns at x = 0.5 to 3.5 and rows at y = 0.5 to 2.5 fall on the surface, which makes 4 by 3
  // nodes.
  EXPECT_EQ(h.on, 4 * 3);
  EXPECT_EQ(h.off, 30 - 12);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 6; ++i) {
      // The matrix is stored row by row with x running fastest.
      const int k = j * 6 + i;
      const double x = -0.5 + i, y = -0.5 + j;
      const bool inside = x > 0 && x < 4 && y > 0 && y < 3;
      ASSERT_EQ(h.flags[k], inside ? 1 : 0) << k;
      if (inside) {
        EXPECT_NEAR(h.m[k], 2 + 0.5 * x - 0.25 * y, 1e-12);
        EXPECT_GT(h.tri[k], 0);
      } else {
        // Nodes off the surface get a fixed marker height, so the flag or this value must be
        // checked before a height is used.
        EXPECT_EQ(h.m[k], kxn::kNoValue);
        EXPECT_EQ(h.tri[k], 0);
      }
    }
  // Node numbers count from 1. Row 3, column 1 gives 3 * 6 + 1 + 1 = 20, with a height of 2 + 0.25
  // - 0.625 = 1.625.
  EXPECT_EQ(h.lowest, 3 * 6 + 1 + 1) << "x = 0.5, y = 2.5";
  EXPECT_EQ(h.highest, 1 * 6 + 4 + 1) << "x = 3.5, y = 0.5";
  EXPECT_EQ(h.m[30], 7.0) << "no write beyond the matrix";
  const Matrix s = mtr5(t, 3, 2, {0.5, 0.5, 1.0, 1.0}, 1);
  ASSERT_EQ(s.status, 0);
  // In mode 1 the values are slopes: the steepest rise of this plane is about 0.559 at any node.
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s.m[k], std::hypot(0.5, 0.25), 1e-12);
  EXPECT_EQ(mtr5(t, 3, 2, {0, 0, 1, 1}, 0, 5).status, 3);
  EXPECT_EQ(mtr5(t, 3, 2, {0, 0, 0, 1}).status, 1);
  EXPECT_EQ(mtr5(t, 3, 2, {0, 0, 1, 1}, 2).status, 1);
}

TEST(TinMatrix, TriangulationRoundTripKeepsHeightsAndEuler) {
  const Tin t = kxtin::grid(5, 4, 10, 20, 2, 1.5, [](double x, double y) { return std::cos(x) * y; });
  // The nodes coincide with the grid points of the surface, so sampling should return the original
  // heights. Nodes on the outer border count as on the surface, hence all 30.
  const Matrix h = mtr5(t, 6, 5, {10, 20, 2, 1.5});
  ASSERT_EQ(h.status, 0);
  ASSERT_EQ(h.on, 30);
  const Mesh m = mtr7(h.m, h.flags, 6, 5, {10, 20, 2, 1.5});
  ASSERT_EQ(m.status, 0);
  EXPECT_EQ(m.np, 30);
  EXPECT_EQ(m.nt, 2 * 5 * 4);
  // Border edges: five cells along and four up, each counted on two sides, give 18.
  EXPECT_EQ(m.border, 2 * (5 + 4));
  EXPECT_TRUE(kxtin::linksConsistent(m.tris, m.links, m.nt));
  EXPECT_TRUE(kxtin::allCounterClockwise(m.pts, m.tris, m.nt));
  // The mesh is one piece without holes: 30 points, (3 * 40 + 18) / 2 = 69 edges and 40 triangles,
  // so 30 - 69 + 40 = 1.
  EXPECT_EQ(kxtin::eulerCharacteristic(m.tris, m.links, m.nt), 1);
  EXPECT_NEAR(kxtin::planArea(m.pts, m.tris, m.nt), 10 * 6, 1e-9);
  for (int k = 0; k < 30; ++k) {
    EXPECT_DOUBLE_EQ(m.pts[3 * k], t.pts[3 * k]);
    EXPECT_DOUBLE_EQ(m.pts[3 * k + 1], t.pts[3 * k + 1]);
    EXPECT_NEAR(m.pts[3 * k + 2], t.pts[3 * k + 2], 1e-12);
    EXPECT_EQ(m.nodes[k], k + 1);
  }
  // Sampling the rebuilt surface again gives the same matrix.
  Tin back;
  back.pts = m.pts, back.tris = m.tris, back.links = m.links, back.np = m.np, back.nt = m.nt;
  // Cuts the lists down from the capacity of 1000 triangles to the 40 in use.
  back.tris.resize(3 * m.nt), back.links.resize(3 * m.nt);
  const Matrix again = mtr5(back, 6, 5, {10, 20, 2, 1.5});
  // The samples fall on the mesh points, so this holds whichever diagonals the triangulation
  // chose.
  for (int k = 0; k < 30; ++k) EXPECT_NEAR(again.m[k], h.m[k], 1e-12);
}

TEST(TinMatrix, DiagonalsHalfCellsAndWindows) {
  // One cell with a high corner at (1, 1): mode 0 takes the diagonal between the equal corners.
  const std::vector<double> cell{0, 0, 0, 10};
  const std::vector<int> on(4, 1);
  // Mode 1 forces the diagonal from (0, 0) to (1, 1) and mode 2 the other one. Mode 0 compares the
  // height steps, here 10 against 0, and ends up with the same cut as mode 2.
  for (int diag : {0, 1, 2}) {
    const Mesh m = mtr7(cell, on, 2, 2, {0, 0, 1, 1}, diag);
    ASSERT_EQ(m.status, 0);
    ASSERT_EQ(m.nt, 2);
    // Points in node order: (0, 0) 1, (1, 0) 2, (0, 1) 3, (1, 1) 4.
    const bool mainDiagonal = (m.tris[0] == 1 && m.tris[1] == 2 && m.tris[2] == 4);
    EXPECT_EQ(mainDiagonal, diag == 1) << diag;
  }
  // A 3 x 3 matrix with its centre missing: only the corner halves of the four cells.
  std::vector<double> m9(9, 1.0);
  std::vector<int> f9(9, 1);
  f9[4] = 0;
  const Mesh holes = mtr7(m9, f9, 3, 3, {0, 0, 1, 1});
  ASSERT_EQ(holes.status, 0);
  EXPECT_EQ(holes.np, 8);
  EXPECT_EQ(holes.nt, 4);
  // Each of the four cells lacks one corner and keeps a single triangle, so all four count as
  // half.
  EXPECT_EQ(holes.half, 4);
  EXPECT_EQ(holes.skipped, 1);
  // A node without a height gets no point, and 0 says so. Points are numbered without gaps, so
  // later nodes have a point number lower than their node number.
  EXPECT_EQ(holes.nodes[4], 0);
  EXPECT_TRUE(kxtin::allCounterClockwise(holes.pts, holes.tris, holes.nt));
  // A window of the first two columns.
  const Mesh win = mtr7(m9, std::vector<int>(9, 1), 3, 3, {0, 0, 1, 1}, 0, {1, 2, 0, 0});
  ASSERT_EQ(win.status, 0);
  EXPECT_EQ(win.np, 6);
  EXPECT_EQ(win.nt, 4);
  // The four half cells need 4 triangles, and room for 3 is refused.
  EXPECT_EQ(mtr7(m9, f9, 3, 3, {0, 0, 1, 1}, 0, {0, 0, 0, 0}, 3).status, 3);
  EXPECT_EQ(mtr7(m9, f9, 3, 3, {0, 0, 1, 1}, 0, {2, 1, 0, 0}).status, 1);
  // Negative spacing is an argument error, just like a window whose last column comes before its
  // first.
  EXPECT_EQ(mtr7(m9, f9, 3, 3, {0, 0, -1, 1}).status, 1);
}

}  // namespace
