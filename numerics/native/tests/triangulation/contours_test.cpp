// Contours through triangulated surfaces: triangle cuts, links, and traced
// contour lines checked against the surface they cut (a paraboloid whose
// level curves are circles of known radius).
#include <gtest/gtest.h>
#include <native/NativeTriangulation.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {


TEST(NativeContours, TriangleCutsLieOnThePlaneAtTheirLevel) {
  // Plane z = 0.5 x + 0.25 y + 0.3 over a triangle.
  auto plane = [](double x, double y) { return 0.5 * x + 0.25 * y + 0.3; };
  double x1 = 0, y1 = 0, x2 = 20, y2 = 0, x3 = 4, y3 = 16;
  double z1 = plane(x1, y1), z2 = plane(x2, y2), z3 = plane(x3, y3);
  double h = 1.0;
  int count = -1, cap = 100;
  // The capacity counts segments, not doubles: each one takes six values, x, y, z of one end and
  // then of the other.
  std::vector<double> seg(6 * cap);
  ASSERT_EQ(KX_ISO_TRZ(&x1, &y1, &z1, &x2, &y2, &z2, &x3, &y3, &z3, &h, &count, seg.data(), &cap), 0);
  // z from 0.3 to 10.3: levels 1 .. 10.
  ASSERT_EQ(count, 10);
  // Segments come in rising order, so segment i lies at level i + 1. Putting its ends back into
  // the plane equation checks x and y without relying on the routine's own interpolation.
  for (int i = 0; i < count; ++i) {
    const double* s = &seg[6 * i];
    EXPECT_DOUBLE_EQ(s[2], i + 1.0);
    EXPECT_NEAR(plane(s[0], s[1]), s[2], 1e-12);
    EXPECT_NEAR(plane(s[3], s[4]), s[5], 1e-12);
  }
  // Flat triangle: nothing; capacity too small: 3; bad interval: 1.
  double f = 2.0;
  // The height 2.0 is itself a multiple of the interval, so the whole triangle lies on a level.
  // That case must give no segments and status 0, not an error.
  EXPECT_EQ(KX_ISO_TRZ(&x1, &y1, &f, &x2, &y2, &f, &x3, &y3, &f, &h, &count, seg.data(), &cap), 0);
  EXPECT_EQ(count, 0);
  int small = 3;
  EXPECT_EQ(KX_ISO_TRZ(&x1, &y1, &z1, &x2, &y2, &z2, &x3, &y3, &z3, &h, &count, seg.data(), &small), 3);
  double zero = 0.0;
  EXPECT_EQ(KX_ISO_TRZ(&x1, &y1, &z1, &x2, &y2, &z2, &x3, &y3, &z3, &zero, &count, seg.data(), &cap), 1);
}

// Buffers shared by the tests below: pts holds x, y, z per point, tris three point numbers per
// triangle counted from 1, and links three entries per triangle. The vectors are larger than their
// content, so loops must run to n and nt, not to size().
struct Surface {
  std::vector<double> pts;
  std::vector<int> tris, links;
  int n = 0, nt = 0;
};

// A paraboloid z = 12.7 - 12.4 (x^2 + y^2) / 200 on a grid: 12.7 at the centre, 0.3 at the corners.
Surface paraboloid() {
  Surface s;
  // The order matters to a later test: i is the outer loop, so the first point is the corner (-10,
  // -10). The grid has 21 x 21 = 441 points.
  for (int i = -10; i <= 10; ++i)
    for (int j = -10; j <= 10; ++j)
      s.pts.insert(s.pts.end(), {double(i), double(j), 12.7 - 12.4 * (i * i + j * j) / 200.0});
  // The count has to be taken before the resize below, which pads pts with unused zero points up
  // to the capacity.
  s.n = static_cast<int>(s.pts.size() / 3);
  int cap = s.n * 5 + 1000, tcap = 10 * cap, vpp = 3, ix = 1, iy = 2, iz = 3, ns = 0, cc = 0, ccap = cap;
  s.pts.resize(3 * cap);
  std::vector<signed char> flags(cap);
  std::vector<int> chain(cap), w(cap);
  std::vector<double> info(20);
  s.tris.assign(3 * tcap, 0);
  s.links.assign(3 * tcap, 0);
  double tol = 1e-5, maxEdge = -1;
  // A fatal ASSERT cannot be used in a function that returns a value, so a failed triangulation is
  // only recorded here and the caller carries on with whatever was filled in.
  EXPECT_EQ(KX_JZ_TRI(s.pts.data(), &vpp, &ix, &iy, &iz, &s.n, &cap, flags.data(), nullptr, &ns, chain.data(), &cc,
                      &ccap, w.data(), &cap, w.data(), info.data(), &tol, &maxEdge, s.tris.data(), s.links.data(),
                      &s.nt, &tcap, w.data()),
            0);
  return s;
}

TEST(NativeContours, LinkRecordsAgreeWithTheTriangulation) {
  Surface s = paraboloid();
  // 20 x 20 cells with two triangles each.
  ASSERT_EQ(s.nt, 800);
  // The -5 filling makes an entry that the routine leaves unwritten stand out in the comparison
  // with s.links.
  std::vector<int> links(3 * s.nt, -5), work(s.nt);
  int cap = s.nt;
  ASSERT_EQ(KX_J_TS1(s.tris.data(), &s.nt, &s.n, links.data(), work.data(), &cap), 0);
  for (int i = 0; i < 3 * s.nt; ++i) ASSERT_EQ(links[i], s.links[i]) << i;
  int smallCap = 10;
  EXPECT_EQ(KX_J_TS1(s.tris.data(), &s.nt, &s.n, links.data(), work.data(), &smallCap), 3);
  // With only 5 points declared, triangles that name higher point numbers are out of range, which
  // is status 1 and not the capacity status 3.
  int fewPoints = 5;
  EXPECT_EQ(KX_J_TS1(s.tris.data(), &s.nt, &fewPoints, links.data(), work.data(), &cap), 1);
}

TEST(NativeContours, LevelCurvesOfAParaboloid) {
  Surface s = paraboloid();
  int vpp = 3, ix = 1, iy = 2, iz = 3, cap = 2 * (5 * s.nt + 1000);
  std::vector<signed char> flags(s.n);
  std::vector<int> i1(s.n), i2(s.n);
  std::vector<double> info(20), rec(2 * cap);
  int pcap = s.n;
  ASSERT_EQ(KX_JI_NDX(s.pts.data(), &vpp, &ix, &iy, &iz, &s.n, flags.data(), i1.data(), &pcap, i2.data(), info.data()),
            0);
  EXPECT_NEAR(info[0], 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(info[1], 12.7);
  // i1 lists point numbers from 1 by rising height, hence the - 1. The four corners tie for the
  // lowest place, so the check compares heights and not a particular point number.
  EXPECT_EQ(s.pts[3 * (i1[0] - 1) + 2], info[0]);
  EXPECT_EQ(s.pts[3 * (i1[s.n - 1] - 1) + 2], 12.7);
  double tol = info[9];
  for (int level = 1; level <= 12; ++level) {
    double lv = level;
    // Level 1 goes through KX_ISO_2SD and the others through KX_ISO_2SU; both take the same
    // arguments and must pass the same checks.
    const int r = (level == 1 ? KX_ISO_2SD : KX_ISO_2SU)(s.pts.data(), &vpp, &ix, &iy, &iz, &lv, &tol, s.tris.data(),
                                                         s.links.data(), &s.nt, rec.data(), &cap);
    ASSERT_GT(r, 1) << level;
    int closed = 0, open = 0;
    // The result is a run of pairs: a header with a marker and a vertex count, then that many x, y
    // pairs. A line of 8 vertices therefore moves k on by 9.
    for (int k = 0; k < r;) {
      const int head = static_cast<int>(rec[2 * k]), count = static_cast<int>(rec[2 * k + 1]);
      ASSERT_TRUE(head == -999998 || head == -999997);
      // Has to stay fatal and ahead of the vertex loop, since a wrong count would make that loop
      // read past the records returned.
      ASSERT_LE(k + 1 + count, r);
      double area = 0;
      for (int v = 0; v < count; ++v) {
        const double x = rec[2 * (k + 1 + v)], y = rec[2 * (k + 1 + v) + 1];
        const double xn = rec[2 * (k + 1 + (v + 1) % count)], yn = rec[2 * (k + 1 + (v + 1) % count) + 1];
        // Shoelace sum; the modulo above joins the last vertex back to the first. The value has a
        // meaning for closed lines only and is ignored for open ones.
        area += 0.5 * (x * yn - xn * y);
        // Every vertex is in the square.
        EXPECT_LE(std::fabs(x), 10.0 + 1e-12);
        EXPECT_LE(std::fabs(y), 10.0 + 1e-12);
      }
      if (head == -999998) {
        ++closed;
        // Level curve: circle of r^2 = (12.7 - L) * 200 / 12.4; higher ground on the left means
        // counter-clockwise around the summit (positive area).
        const double rr = (12.7 - level) * 200.0 / 12.4;
        // The traced line is a polygon cut through flat triangles, not a true circle, hence the 6
        // percent margin. At level 12 the expected r^2 is 0.7 * 200 / 12.4, about 11.3, so the
        // radius is just 3.4 grid cells.
        EXPECT_NEAR(area, std::numbers::pi * rr, 0.06 * std::numbers::pi * rr) << level;
      } else {
        ++open;
      }
      k += 1 + count;
    }
    // The circle stays inside the square from level 7 up (r = 9.6 at 6.5 touches the sides' midpoints).
    if (level >= 7) {
      EXPECT_EQ(closed, 1) << level;
      EXPECT_EQ(open, 0) << level;
    } else {
      // At level 6 r^2 is about 108, so r is about 10.4: the circle leaves through all four sides
      // and one arc remains near each corner. Level 1 still has four, as its r of about 13.7 is
      // short of the corner distance 14.14.
      EXPECT_EQ(closed, 0) << level;
      EXPECT_EQ(open, 4) << level;
    }
  }
  // Capacity too small and a broken link.
  double lv = 5;
  int tiny = 3;
  EXPECT_EQ(
      KX_ISO_2SU(s.pts.data(), &vpp, &ix, &iy, &iz, &lv, &tol, s.tris.data(), s.links.data(), &s.nt, rec.data(), &tiny),
      -3);
  std::vector<int> broken = s.links;
  // Either branch changes the entry, whatever it held. KX_ISO_2SD must report the damaged link as
  // -2, while KX_ISO_2SU must still return a count for the same records.
  broken[0] = broken[0] == 0 ? 5 : 0;
  EXPECT_EQ(
      KX_ISO_2SD(s.pts.data(), &vpp, &ix, &iy, &iz, &lv, &tol, s.tris.data(), broken.data(), &s.nt, rec.data(), &cap),
      -2);
  EXPECT_GE(
      KX_ISO_2SU(s.pts.data(), &vpp, &ix, &iy, &iz, &lv, &tol, s.tris.data(), broken.data(), &s.nt, rec.data(), &cap),
      0);
}

TEST(NativeContours, BoundaryClipKeepsTheInside) {
  Surface s = paraboloid();
  // A closed square boundary [-5, 5]^2 (its corners are grid points, so the cut follows edges).
  const double S = -999998.0;
  // Eight triples, markers included, which is what nb counts. The two-point run after the first
  // marker reaches beyond the square, yet the triangles expected to remain are those of the square
  // alone.
  std::vector<double> b{-5, -5, 0, 5,  -5, 0, 5, 5, 0, -5,        5,         0,
                        S,  S,  S, -9, -9, 0, 9, 9, 0, -999999.0, -999999.0, -999999.0};
  int nb = 8, vpp = 3, ix = 1, iy = 2, iz = 3, pcap = s.n, tcap = 3 * s.nt, cc = 0, ccap = 400, lc = 0, lcap = 100;
  std::vector<signed char> flags(s.n);
  std::vector<int> chain(ccap), list(lcap), work(tcap);
  double tol = 0.001;
  ASSERT_EQ(
      KX_IV_STR(s.tris.data(), s.links.data(), &s.nt, &tcap, s.pts.data(), &vpp, &ix, &iy, &iz, &s.n, &pcap,
                chain.data(), &cc, &ccap, &tol, flags.data(), b.data(), &nb, list.data(), &lc, &lcap, work.data()),
      0);
  EXPECT_EQ(s.nt, 200);  // 10 x 10 cells
  EXPECT_EQ(lc, 4 + 1 + 2);
  // The border ring: 40 edges around the square, closed.
  EXPECT_EQ(cc, 41);
  std::vector<int> links(3 * s.nt), w(s.nt);
  int cap = s.nt;
  // Clipping removes triangles, so the surviving links must refer to the new numbering. Rebuilding
  // them from the remaining triangles proves that they do.
  ASSERT_EQ(KX_J_TS1(s.tris.data(), &s.nt, &s.n, links.data(), w.data(), &cap), 0);
  for (int i = 0; i < 3 * s.nt; ++i) ASSERT_EQ(links[i], s.links[i]);
  EXPECT_EQ(flags[0], 1);  // the corner (-10, -10) is no longer used
}

TEST(NativeContours, FuzzedRecordsGiveAStatus) {
  Surface s = paraboloid();
  std::mt19937 gen(1);
  std::uniform_int_distribution<int> idx(0, 3 * s.nt - 1), val(-3, s.nt + 3);
  int vpp = 3, ix = 1, iy = 2, iz = 3, cap = 5000;
  std::vector<double> rec(2 * cap);
  double tol = 1e-9;
  for (int round = 0; round < 300; ++round) {
    // Fresh copies keep the damage of one round from piling up in the next.
    std::vector<int> tris = s.tris, links = s.links;
    for (int k = 0; k < 5; ++k) {
      links[idx(gen)] = val(gen);
      // The remainder keeps the sign of val, so corners range from -3 to s.n - 1 and include the
      // invalid 0 and negative numbers.
      if (round % 3 == 0) tris[idx(gen)] = val(gen) % s.n;
    }
    double lv = 1 + round % 12;
    const int r =
        KX_ISO_2SU(s.pts.data(), &vpp, &ix, &iy, &iz, &lv, &tol, tris.data(), links.data(), &s.nt, rec.data(), &cap);
    // Damaged links have no right answer to compare with; what counts is that tracing ends and
    // returns a count within capacity or -1.
    EXPECT_TRUE(r >= -1 && r <= cap) << r;
    int lcap = s.nt, np = s.n;
    std::vector<int> w(s.nt);
    const int t = KX_J_TS1(tris.data(), &s.nt, &np, links.data(), w.data(), &lcap);
    EXPECT_TRUE(t == 0 || t == 1);
  }
}

}  // namespace

namespace {

TEST(NativeContours, FuzzedBoundariesGiveAStatus) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(-12, 12);
  std::uniform_int_distribution<int> count(0, 8), kind(0, 4);
  for (int round = 0; round < 150; ++round) {
    // The clip rewrites the triangles, links and counts in place, so each round needs a new
    // surface.
    Surface s = paraboloid();
    std::vector<double> b;
    const int rings = 1 + round % 3;
    for (int r = 0; r < rings; ++r) {
      // Zero is possible, which leaves a ring made of its separator alone. Coordinates reach 12,
      // so boundaries also run outside the surface, which ends at 10.
      const int m = count(gen);
      for (int k = 0; k < m; ++k) {
        double x = u(gen), y = u(gen);
        switch (kind(gen)) {
          case 0:
            y = x;
            break;  // collinear runs
          case 1:
            x = std::round(x);
            y = std::round(y);
            break;  // on grid points
          case 2:
            if (k == 2) x = std::nan("");
            break;
          default:
            break;
        }
        b.insert(b.end(), {x, y, 0.0});
      }
      const double sep = (r % 2 == 0) ? -999998.0 : -999999.0;
      b.insert(b.end(), {sep, sep, sep});
    }
    // Unlike s.n, the size of pts includes the spare room made in paraboloid(), so the clip is
    // given space for points beyond the grid.
    int nb = static_cast<int>(b.size() / 3), vpp = 3, ix = 1, iy = 2, iz = 3, pcap = static_cast<int>(s.pts.size() / 3);
    int tcap = static_cast<int>(s.tris.size() / 3), cc = 0, ccap = 4000, lc = 0, lcap = 1000;
    std::vector<signed char> flags(pcap);
    std::vector<int> chain(ccap), list(lcap), work(tcap);
    double tol = 0.001;
    const int st =
        KX_IV_STR(s.tris.data(), s.links.data(), &s.nt, &tcap, s.pts.data(), &vpp, &ix, &iy, &iz, &s.n, &pcap,
                  chain.data(), &cc, &ccap, &tol, flags.data(), b.data(), &nb, list.data(), &lc, &lcap, work.data());
    ASSERT_TRUE(st == 0 || st == 1 || st == 3 || st == 5) << st;
    if (st != 0) continue;
    for (int i = 0; i < 3 * s.nt; ++i) {
      ASSERT_GE(s.tris[i], 1);
      ASSERT_LE(s.tris[i], s.n);
    }
    // The extra elements keep both vectors from being empty when the boundary leaves no triangles.
    std::vector<int> links(3 * s.nt + 3), w(s.nt + 1);
    int cap = s.nt;
    ASSERT_EQ(KX_J_TS1(s.tris.data(), &s.nt, &s.n, links.data(), w.data(), &cap), 0);
    for (int i = 0; i < 3 * s.nt; ++i) ASSERT_EQ(links[i], s.links[i]);
  }
}

}  // namespace
