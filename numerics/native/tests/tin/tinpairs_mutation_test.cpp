// Deterministic mutation runs over the section, volume, matrix and combined
// break-line routines: corrupted point numbers, links, coordinates, ranges,
// line buffers and grids give a clear status, never a crash or a hang, and a
// failed break-line call leaves the caller's buffers as they were.
#include <gtest/gtest.h>
#include <native/NativeTinBreaklines.h>
#include <native/NativeTinSections.h>
#include <native/NativeTinVolumes.h>

#include "TinTestUtil.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kxtin::Lcg;
using kxtin::Tin;

// Seeded random draws damage copies of small intact surfaces and the arguments that go with them,
// and the damaged data is then passed to the native routines. A round passes when the status stays
// in the expected set; where status 0 promises more, such as non-negative volumes or matching
// links, that is checked too. One generator per test supplies its draws in sequence, so adding,
// removing or reordering a draw changes the cases that follow it. Output buffers are at least as
// large as the capacities announced, which lets the capacities be drawn freely. kOdd is the shared
// pool of awkward coordinates.
const std::vector<double> kOdd{NAN, INFINITY, -INFINITY, 1e300, -1e300, 0.0, -0.0, 2.5, -999998, 1e-300, 1e12, -3e40, 9e99};

// Applies one kind of damage to the surface in place. Repeated calls add up, and later draws use
// the triangle count as an earlier call left it.
void corrupt(Tin& t, Lcg& r) {
  switch (r.below(4)) {
    // Point numbers run from 1 to np. The draw covers -np to 2 * np - 1, so about a third of the
    // results are valid numbers and the rest fall on either side.
    case 0: t.tris[r.below(3 * t.nt)] = r.below(3 * t.np) - t.np; break;
    // The range -3 to 2 * nt - 4 mixes negative links, border zeros, wrong neighbours and
    // triangles past the end.
    case 1: t.links[r.below(3 * t.nt)] = r.below(2 * t.nt) - 3; break;
    case 2: t.pts[r.below(3 * t.np)] = kOdd[r.below(static_cast<int>(kOdd.size()))]; break;
    // The count shrinks but the arrays keep their length, so remaining links can name triangles
    // beyond the new nt.
    default: t.nt = r.below(t.nt + 1); break;
  }
}

TEST(TinPairMutation, SectionsAndVolumes) {
  const Tin base1 = kxtin::grid(4, 3, 0, 0, 1, 1, [](double x, double y) { return x - y; });
  const Tin base2 = kxtin::grid(3, 3, 0.2, -0.1, 1.3, 1.2, [](double x, double y) { return 0.5 * x * y; }, true);
  Lcg r(77);
  int vpp = 3, ix = 1, iy = 2, iz = 3, w = 0;
  for (int round = 0; round < 600; ++round) {
    // Fresh copies each round keep damage from piling up across rounds.
    Tin a = base1, b = base2;
    // One to three changes are made, and a coin toss for each decides which surface takes it.
    for (int m = 1 + r.below(3); m > 0; --m) corrupt(r.below(2) ? a : b, r);
    int lvpp = vpp, lix = ix, liy = iy, liz = iz;
    // A wrong layout (never wider than the buffers really are).
    if (r.below(8) == 0) lvpp = r.below(4) - 1;
    // Gives -2 to 4, so with three values per point both sides of the valid 1 to 3 occur. The
    // altered layout goes with the first surface; b keeps the true one.
    if (r.below(8) == 0) lix = r.below(7) - 2;
    if (r.below(8) == 0) liz = 0;
    // J_SECR along two extra points of a's buffer (numbers possibly corrupted).
    Tin s = a;
    s.pts.insert(s.pts.end(), {0.3, 0.4, 0, 3.5, 2.2, 0});
    int np = s.np + 2;
    // The two appended points have the highest numbers. With 20 grid points np is 22, and the line
    // is 21, 22.
    std::vector<int> line{np - 1, np};
    // For np = 22 the draw gives -2 to 23, which reaches zero, negatives and one number past the
    // end.
    if (r.below(4) == 0) line[r.below(2)] = r.below(np + 4) - 2;
    int lc = 2, closed = r.below(2), cap = r.below(60), count, runs, on;
    std::vector<int> seg(64), tri(64), kind(64);
    std::vector<double> rec(4 * 64);
    int st = KX_J_SECR(s.pts.data(), &lvpp, &lix, &liy, &liz, &np, s.tris.data(), s.links.data(), &s.nt, line.data(),
                       &lc, &closed, &cap, &count, seg.data(), tri.data(), &runs, &on, &w, rec.data(), kind.data());
    ASSERT_TRUE(st >= 0 && st <= 3) << st;

    // The three vertices lie outside both undamaged surfaces, so the line has to enter and leave
    // them.
    std::vector<double> xy{-0.5, 1.5, 4.5, 1.7, 2.0, 3.9};
    if (r.below(4) == 0) xy[r.below(6)] = kOdd[r.below(static_cast<int>(kOdd.size()))];
    int n = 3, pcap = r.below(6), pc, cr, both, fb, lb, dc, df, o1, o2, r1, r2;
    std::vector<int> flags(64), pf(8), pl(8), ps(8);
    std::vector<double> rec5(5 * 64);
    double cut, fill;
    // Capacities stay below the 64 records allocated, and pcap stays below the 8 piece entries, so
    // a short capacity can be reported without the buffers being short.
    cap = r.below(64);
    st = KX_JJ_SECA(a.pts.data(), &lvpp, &lix, &liy, &liz, &a.np, a.tris.data(), a.links.data(), &a.nt, &o1, &r1, &w,
                    b.pts.data(), &vpp, &ix, &iy, &iz, &b.np, b.tris.data(), b.links.data(), &b.nt, &o2, &r2, &w,
                    xy.data(), &n, &closed, &cap, &count, seg.data(), flags.data(), &cr, &pcap, &pc, rec5.data(),
                    pf.data(), pl.data(), ps.data(), &both, &fb, &lb, &dc, &df, &w, &w, &cut, &fill);
    ASSERT_TRUE(st >= 0 && st <= 3) << st;
    // A NaN area fails these comparisons as well, so bad coordinates that slip through to the
    // result are noticed.
    if (st == 0) {
      EXPECT_GE(cut, 0);
      EXPECT_GE(fill, 0);
    }

    // Zero for both ends selects the whole surface. Otherwise each end is drawn on its own from -3
    // to 26, giving reversed ranges and ends past the 24 triangles.
    int f1 = r.below(4) == 0 ? r.below(30) - 3 : 0, l1 = r.below(4) == 0 ? r.below(30) - 3 : 0, f2 = 0, l2 = 0;
    int c1, pieces, largest, un1, c2, above, below, mixed, un2, swap = r.below(2);
    std::vector<int> classes(a.nt + 1);
    double ov, ca, fa, a1, a2, md;
    st = KX_JN_MTR2(a.pts.data(), &lvpp, &lix, &liy, &liz, &a.np, a.tris.data(), a.links.data(), &a.nt, &f1, &l1, &c1,
                    &pieces, &largest, &un1, &w, b.pts.data(), &vpp, &ix, &iy, &iz, &b.np, b.tris.data(),
                    b.links.data(), &b.nt, &f2, &l2, &c2, classes.data(), &above, &below, &mixed, &un2, &swap, &cut,
                    &fill, &ov, &ca, &fa, &a1, &a2, &md);
    ASSERT_TRUE(st >= 0 && st <= 2) << st;
    // A step of 1e-6 over roughly 4 by 3 units would need about 10^13 cells. The routine has to
    // refuse such a count up front, or this loop would appear to hang.
    double step = std::vector<double>{0.25, 0.0, -1.0, NAN, 1e-6, 3.0}[r.below(6)], ox, oy, area;
    int cols, rows, cells;
    st = KX_JN_MTR3(a.pts.data(), &lvpp, &lix, &liy, &liz, &a.np, a.tris.data(), a.links.data(), &a.nt, &f1, &l1, &c1,
                    &pieces, &largest, &un1, &w, b.pts.data(), &vpp, &ix, &iy, &iz, &b.np, b.tris.data(),
                    b.links.data(), &b.nt, &f2, &l2, &cols, &rows, &cells, &step, &cut, &fill, &area, &ox, &oy, &md);
    ASSERT_TRUE(st >= 0 && st <= 2) << st;
    double shift = r.below(5) == 0 ? NAN : 0.5;
    st = KX_IN_MTR2(a.pts.data(), &lvpp, &lix, &liy, &liz, &a.np, a.tris.data(), a.links.data(), &a.nt, &f1, &l1, &c1,
                    &pieces, &largest, &un1, &w, b.pts.data(), &shift, &vpp, &ix, &iy, &iz, &b.np, b.tris.data(),
                    b.links.data(), &b.nt, &f2, &l2, &c2, &cut, &fill, &ov, &ca, &fa, &a1);
    ASSERT_TRUE(st >= 0 && st <= 2) << st;
  }
}

TEST(TinPairMutation, Matrices) {
  const Tin base = kxtin::grid(4, 4, 0, 0, 1, 1, [](double x, double y) { return x + y; });
  Lcg r(5);
  int vpp = 3, ix = 1, iy = 2, iz = 3, w = 0;
  for (int round = 0; round < 400; ++round) {
    Tin t = base;
    corrupt(t, r);
    // At most 6 by 6 nodes are requested, which is exactly the 36 entries allocated. Zero columns
    // or rows are drawn too.
    int cols = r.below(7), rows = r.below(7), cap = 36, f = r.below(5) == 0 ? r.below(40) - 3 : 0, l = 0, on, off;
    int mode = r.below(3), lo, hi;
    std::vector<double> grid{-0.5, -0.5, 0.9, 0.8};
    if (r.below(4) == 0) grid[r.below(4)] = kOdd[r.below(static_cast<int>(kOdd.size()))];
    std::vector<double> m(36);
    std::vector<int> flags(36), tri(36);
    int st = KX_JN_MTR5(t.pts.data(), &vpp, &ix, &iy, &iz, &t.np, t.tris.data(), t.links.data(), &t.nt, &f, &l, &cols,
                        &rows, &cap, &on, &off, grid.data(), &mode, &lo, &hi, tri.data(), &w, &w, m.data(),
                        flags.data());
    ASSERT_TRUE(st >= 0 && st <= 3) << st;
    // The sampled matrix is spoiled before it is triangulated, whether or not the sampling
    // succeeded. Flags can become -1, and a node flagged as present can hold a NaN or infinite
    // height.
    for (int k = 0; k < 36; ++k) {
      if (r.below(6) == 0) m[k] = kOdd[r.below(static_cast<int>(kOdd.size()))];
      if (r.below(6) == 0) flags[k] = r.below(3) - 1;
    }
    // The new size is independent of the one sampled, so heights may be read in a different row
    // length. It still needs no more than 36 nodes.
    cols = r.below(7), rows = r.below(7);
    // The diagonal mode runs from -1 to 2, where 0 to 2 are the accepted ones. A full 6 by 6
    // matrix needs 50 triangles, so a tcap of 0 to 79 falls on both sides of the need.
    int diag = r.below(4) - 1, fc = r.below(8) - 1, lc = r.below(8) - 1, fr = 0, lr = 0, skipped, half, pcap = 36, np,
        tcap = r.below(80), nt, border;
    std::vector<double> pts(3 * 36);
    std::vector<int> tris(3 * 80), links(3 * 80), nodes(36);
    st = KX_JN_MTR7(m.data(), &cols, &rows, flags.data(), &diag, &fc, &lc, &fr, &lr, &skipped, &half, grid.data(), &vpp,
                    &ix, &iy, &iz, &pcap, &np, pts.data(), tris.data(), links.data(), &nt, &tcap, nodes.data(),
                    &border, &w, &w);
    ASSERT_TRUE(st >= 0 && st <= 3) << st;
    if (st == 0) {
      EXPECT_TRUE(kxtin::linksConsistent(tris, links, nt));
    }
  }
}

TEST(TinPairMutation, CombinedBreaklinesAndBoundaries) {
  const Tin base = kxtin::grid(4, 4, 0, 0, 1, 1, [](double x, double) { return x; });
  Lcg r(99);
  int vpp = 3, ix = 1, iy = 2, iz = 3, w = 0;
  int accepted = 0;
  for (int round = 0; round < 300; ++round) {
    Tin t = base;
    if (r.below(2)) corrupt(t, r);
    const int extra = 40;
    // Mostly enough room; now and then too little.
    int pcap = t.np + (r.below(4) ? extra : r.below(extra)), tcap = t.nt + (r.below(4) ? 3 * extra : r.below(3 * extra)),
        ecap = r.below(4) ? 80 : r.below(80), ec = 0, ccap = r.below(4) ? 100 : r.below(100);
    std::vector<double> pts = t.pts;
    // The arrays get the full headroom even when a smaller capacity was drawn above, so the
    // announced limit is what the routine must respect.
    pts.resize(3 * (t.np + extra), 0.0);
    std::vector<int> tris = t.tris, links = t.links, edges(160), chain(100);
    tris.resize(3 * (t.nt + 3 * extra), 0), links.resize(3 * (t.nt + 3 * extra), 0);
    // The first two and last two points are the diagonals of the square from 0.5 to 3.5. They
    // cross at (2, 2), a grid point, and run through other grid points on the way.
    std::vector<double> lines{0.5, 0.5, 9, 3.5, 3.5, 9, -999998, -999998, -999998, 0.5, 3.5, 9, 3.5, 0.5, 9};
    std::vector<double> bounds{0.2, 0.2, 0, 3.8, 0.3, 0, 3.7, 3.9, 0, 0.1, 3.6, 0};
    if (r.below(3) == 0) lines[r.below(15)] = kOdd[r.below(static_cast<int>(kOdd.size()))];
    if (r.below(3) == 0) bounds[r.below(12)] = kOdd[r.below(static_cast<int>(kOdd.size()))];
    int lc = 5, bc = 4, zMode = r.below(8) ? r.below(3) : 3, mode = r.below(8) ? r.below(2) : 2, np = t.np, nt = t.nt;
    int ln[5], lf[5], bn[4], bf[4], la, lcr, lo, fl, cl, ba, bcr, bo, removed, unused, rings, skipped, maxSteps = 0,
        steps, bfl, cc = 0;
    std::vector<signed char> pf(t.np + extra);
    std::vector<double> info(10);
    double tol = r.below(4) ? 1e-9 : std::vector<double>{0.0, -1.0, NAN, 0.3}[r.below(4)];
    // Taken after the resize, so the spare room behind the surface is compared as well.
    const std::vector<double> ptsBefore = pts;
    const std::vector<int> trisBefore = tris;
    int st;
    // Both entry points get the same input here; the second one returns two more values, cl and
    // bfl.
    if (r.below(2)) {
      st = KX_JJ_BR30(pts.data(), &vpp, &ix, &iy, &iz, &np, &pcap, pf.data(), tris.data(), links.data(), &nt, &tcap,
                      chain.data(), &cc, &ccap, lines.data(), &vpp, &ix, &iy, &iz, &lc, &zMode, edges.data(), &ec,
                      &ecap, ln, &la, &lcr, &lo, &fl, bounds.data(), &vpp, &ix, &iy, &iz, &bc, &tol, &mode, bn, bf,
                      &ba, &bcr, &bo, &removed, &unused, &rings, lf, &skipped, &w, &w, info.data(), &maxSteps, &steps);
    } else {
      st = KX_JJ_BR03(pts.data(), &vpp, &ix, &iy, &iz, &np, &pcap, pf.data(), tris.data(), links.data(), &nt, &tcap,
                      chain.data(), &cc, &ccap, lines.data(), &vpp, &ix, &iy, &iz, &lc, &zMode, edges.data(), &ec,
                      &ecap, ln, &la, &lcr, &lo, &fl, &cl, bounds.data(), &vpp, &ix, &iy, &iz, &bc, &tol, &mode, bn,
                      bf, &ba, &bcr, &bo, &removed, &unused, &rings, lf, &skipped, &w, &w, info.data(), &maxSteps,
                      &steps, &bfl);
    }
    ASSERT_TRUE(st == 0 || st == 1 || st == 2 || st == 3 || st == 5) << st;
    if (st != 0) {
      // A byte comparison is needed because damaged points can hold NaN, which never equals
      // itself. It also tells 0.0 from -0.0.
      EXPECT_EQ(std::memcmp(pts.data(), ptsBefore.data(), pts.size() * sizeof(double)), 0);
      EXPECT_EQ(tris, trisBefore);
    } else {
      ++accepted;
      EXPECT_TRUE(kxtin::linksConsistent(tris, links, nt));
    }
  }
  // Without this the test could pass by refusing every round, and the success checks would never
  // run.
  EXPECT_GT(accepted, 10);
}

}  // namespace
