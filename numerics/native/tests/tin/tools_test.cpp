// Clothoid helpers checked against an independent Simpson evaluation and
// plane identities; the small list, triangle and polyline tools by worked
// values.
#include <gtest/gtest.h>
#include <native/NativeClothoidTools.h>
#include <native/NativeClip.h>
#include <native/NativeGrading.h>
#include <native/NativeMarks.h>
#include <native/NativeTinTools.h>

#include <cmath>
#include <vector>

#include "NativeTestUtil.h"

namespace {

using kxntest::Clo;

// Clothoid from straight to a right-hand radius 100 over 50, starting at (10, 20) heading +x.
Clo entry() { return Clo(1e20, 100.0, 50.0, 10.0, 20.0, 1.0, 0.0, 0.0); }

struct Eval {
  int status;
  double x, y, dx, dy, radius, angle, curvature;
};
Eval at(Clo c, double s, int mode = 0, int extend = 0) {
  Eval e{};
  e.status = KX_JZ_CLO3(KXT_V8(c), &mode, &extend, &s, &e.x, &e.y, &e.dx, &e.dy, &e.radius, &e.angle, &e.curvature);
  return e;
}

TEST(ClothoidTools, PointsAgreeWithSimpsonAndCurvatureGrowsLinearly) {
  for (double s : {0.0, 12.5, 30.0, 50.0}) {
    const Eval e = at(entry(), s);
    ASSERT_EQ(e.status, 0);
    const kxntest::Pt q = kxntest::simpsonPoint(entry(), s);
    EXPECT_NEAR(e.x, q.x, 1e-9);
    EXPECT_NEAR(e.y, q.y, 1e-9);
    EXPECT_NEAR(e.curvature, kxntest::curvature(entry(), s), 1e-15);
    EXPECT_NEAR(std::hypot(e.dx, e.dy), 1.0, 1e-15);
  }
  EXPECT_EQ(at(entry(), 60.0).status, 2);
  EXPECT_EQ(at(entry(), 60.0, 0, 1).status, 0);
  Clo bad = entry();
  bad.v[2] = -1;
  EXPECT_EQ(at(bad, 1.0).status, 1);
  // The offset curve: 2 to the right of the base curve at the same base distance.
  Clo off = entry();
  off.v[7] = 2.0;
  const Eval b = at(entry(), 20.0), o = at(off, 20.0, 0);
  EXPECT_NEAR(std::hypot(o.x - b.x, o.y - b.y), 0.0, 1e-12);  // mode 0: the base curve
  double s = 20.0, x, y, dx, dy, r, a, k;
  int mode = 0, ext = 0;
  ASSERT_EQ(KX_JZ_CLO3(KXT_V8(off), &mode, &ext, &s, &x, &y, &dx, &dy, &r, &a, &k), 0);
  mode = 1;
  double ox, oy;
  ASSERT_EQ(KX_JZ_CLO3(KXT_V8(off), &mode, &ext, &s, &ox, &oy, &dx, &dy, &r, &a, &k), 0);
  EXPECT_LT(std::fabs(std::hypot(ox - x, oy - y) - 2.0), 0.05);  // near the same place, 2 across
}

TEST(ClothoidTools, FootCirclesAndLinesMeetTheCurve) {
  Clo c = entry();
  const Eval p = at(c, 20.0);
  // 3 to the right of the curve at s 20.
  double px = p.x + 3 * p.dy, py = p.y - 3 * p.dx, tol = 1e-9;
  int mode = 0, found = 0, side = 0;
  double s, x, y, dx, dy, dist, r, a;
  ASSERT_EQ(KX_JZ_CL3S(KXT_V8(c), &tol, &mode, &px, &py, &found, &side, &s, &x, &y, &dx, &dy, &dist, &r, &a), 0);
  EXPECT_NEAR(s, 20.0, 1e-9);
  EXPECT_NEAR(dist, 3.0, 1e-9);
  EXPECT_EQ(side, 1);
  EXPECT_EQ(found, 1);

  // The circle of radius 25 about the start meets the curve once, at distance 25 from it.
  double rad = 25, cx = 10, cy = 20, xs[8];
  int count = 0, cap = 4;
  ASSERT_EQ(KX_JZ_CLO3D(KXT_V8(c), &rad, &mode, &cx, &cy, &count, &cap, &xs[0], &xs[1], &xs[2], &xs[3], &xs[4],
                        &xs[5], &xs[6], &xs[7]),
            0);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(std::hypot(xs[0] - cx, xs[1] - cy), 25.0, 1e-9);
  px = xs[0], py = xs[1];
  ASSERT_EQ(KX_JZ_CL3S(KXT_V8(c), &tol, &mode, &px, &py, &found, &side, &s, &x, &y, &dx, &dy, &dist, &r, &a), 0);
  EXPECT_NEAR(dist, 0.0, 1e-9);
  EXPECT_EQ(side, 0);

  // The vertical line x = 40 crosses it once; as a segment above the curve, not at all.
  double lx1 = 40, ly1 = -100, lx2 = 40, ly2 = 100, seg = 0;
  ASSERT_EQ(KX_JZ_CLO4(KXT_V8(c), &lx1, &ly1, &lx2, &ly2, &tol, &seg, &count, &cap, &xs[0], &xs[1], &xs[2], &xs[3],
                       &xs[4], &xs[5], &xs[6], &xs[7]),
            0);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(xs[0], 40.0, 1e-9);
  px = xs[0], py = xs[1];
  ASSERT_EQ(KX_JZ_CL3S(KXT_V8(c), &tol, &mode, &px, &py, &found, &side, &s, &x, &y, &dx, &dy, &dist, &r, &a), 0);
  EXPECT_NEAR(dist, 0.0, 1e-9);
  ly1 = 50, seg = 1;
  ASSERT_EQ(KX_JZ_CLO4(KXT_V8(c), &lx1, &ly1, &lx2, &ly2, &tol, &seg, &count, &cap, &xs[0], &xs[1], &xs[2], &xs[3],
                       &xs[4], &xs[5], &xs[6], &xs[7]),
            0);
  EXPECT_EQ(count, 0);
  lx2 = lx1, ly2 = ly1;
  EXPECT_EQ(KX_JZ_CLO4(KXT_V8(c), &lx1, &ly1, &lx2, &ly2, &tol, &seg, &count, &cap, &xs[0], &xs[1], &xs[2], &xs[3],
                       &xs[4], &xs[5], &xs[6], &xs[7]),
            1);
}

TEST(ClothoidTools, ElementValuesOfAnEntrySpiral) {
  double r1 = 1e20, r2 = 100, L = 50, v[13];
  ASSERT_EQ(KX_J_CLPA1(&r1, &r2, &L, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                       &v[11], &v[12]),
            0);
  const double A = v[0], tau = v[1], X = v[2], Y = v[3], xm = v[6], ym = v[7], p = v[8];
  EXPECT_NEAR(A * A, r2 * L, 1e-9);
  EXPECT_NEAR(tau, L / (2 * r2), 1e-15);
  // Left-turning entry spiral from the origin: mirror of the Simpson evaluation of a right-hand one.
  const kxntest::Pt q = kxntest::simpsonPoint(Clo(1e20, 100.0, 50.0, 0, 0, 1, 0), 50.0);
  EXPECT_NEAR(X, q.x, 1e-9);
  EXPECT_NEAR(Y, -q.y, 1e-9);
  EXPECT_NEAR(xm, X - r2 * std::sin(tau), 1e-12);
  EXPECT_NEAR(p, ym - r2, 1e-12);
  // The classic shift series L^2 / 24R - L^4 / 2688R^3 (next term about 3e-6 here).
  EXPECT_NEAR(p, L * L / (24 * r2) - std::pow(L, 4) / (2688 * std::pow(r2, 3)), 1e-5);
  EXPECT_NEAR(v[9] + v[10] * std::cos(tau), X, 1e-9);  // long tangent + short tangent's projection
  EXPECT_NEAR(v[11], std::hypot(X, Y), 1e-12);
  L = 0;
  EXPECT_EQ(KX_J_CLPA1(&r1, &r2, &L, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                       &v[11], &v[12]),
            1);
}

TEST(TinTools, ListsAndTriangleRecords) {
  struct Case {
    std::vector<int> in, out;
  };
  for (const Case& c : {Case{{1, 2, 3, 4, 2, 5}, {1, 2, 5}}, Case{{1, 2, 3, 1}, {1, 2, 3, 1}},
                        Case{{1, 2, 1, 3, 0, 4, 5, 4}, {1, 3, 0, 4}}}) {
    std::vector<int> l = c.in;
    int n = int(l.size());
    ASSERT_EQ(KX_J_DLOO(l.data(), &n), 0);
    EXPECT_EQ(std::vector<int>(l.begin(), l.begin() + n), c.out);
  }
  std::vector<int> tris{1, 2, 3, 2, 2, 4};
  int nt = 2, np = 4;
  EXPECT_EQ(KX_J_TS2(tris.data(), &nt, &np), 2);
  np = 2;
  EXPECT_EQ(KX_J_TS2(tris.data(), &nt, &np), 1);

  // A unit square in two triangles, the second clockwise.
  std::vector<double> pts{0, 0, 1, 0, 1, 1, 0, 1};
  int vpp = 2, ix = 1, iy = 2, swapped = 0;
  tris = {1, 2, 3, 1, 4, 3};
  ASSERT_EQ(KX_J_TS6(pts.data(), &vpp, &ix, &iy, tris.data(), &nt, &swapped), 0);
  EXPECT_EQ(swapped, 1);
  EXPECT_EQ(tris, (std::vector<int>{1, 2, 3, 1, 3, 4}));
  int number = 0;
  double px = 0.2, py = 0.7;
  ASSERT_EQ(KX_JZ_NTR(pts.data(), &vpp, &ix, &iy, tris.data(), &nt, &number, &px, &py), 0);
  EXPECT_EQ(number, 2);
  px = 2;
  ASSERT_EQ(KX_JZ_NTR(pts.data(), &vpp, &ix, &iy, tris.data(), &nt, &number, &px, &py), 0);
  EXPECT_EQ(number, 0);
  std::vector<int> links{0, 0, 2, 1, 0, 0};
  int a = 3, b = 1, t = 0, e = 0, nb = 0;
  ASSERT_EQ(KX_IX_D2LI(tris.data(), links.data(), &nt, &a, &b, &t, &e, &nb), 0);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(e, 3);
  EXPECT_EQ(nb, 2);
  b = 4, a = 2;
  EXPECT_EQ(KX_IX_D2LI(tris.data(), links.data(), &nt, &a, &b, &t, &e, &nb), 2);
  // Moving point 3 across the diagonal folds triangle 1; moving it outwards does not.
  double x = -1, y = -1;
  np = 4;
  int k = 3;
  EXPECT_EQ(KX_J_MOVTR(pts.data(), &vpp, &ix, &iy, &np, tris.data(), &nt, &k, &x, &y), 2);
  EXPECT_EQ(pts[4], 1.0);
  x = 2, y = 2;
  EXPECT_EQ(KX_J_MOVTR(pts.data(), &vpp, &ix, &iy, &np, tris.data(), &nt, &k, &x, &y), 0);
  EXPECT_EQ(pts[4], 2.0);
  // Deleting triangle 1: triangle 2 takes its place, its link to 1 becomes 0.
  k = 1;
  ASSERT_EQ(KX_J_DETR1(tris.data(), links.data(), &nt, &k), 0);
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(std::vector<int>(tris.begin(), tris.begin() + 3), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(links[0], 0);
  // A degenerate triangle goes.
  std::vector<double> line{0, 0, 1, 1, 2, 2, 0, 1};
  std::vector<int> t3{1, 2, 3, 1, 2, 4};
  nt = 2;
  EXPECT_EQ(KX_J_RTR1(line.data(), &vpp, &ix, &iy, t3.data(), &nt), 1);
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(t3[2], 4);
  // Collinear middle points of a ring go.
  std::vector<double> sq{0, 0, 1, 0, 2, 0, 2, 2, 0, 2, 0, 1};
  std::vector<int> ring{1, 2, 3, 4, 5, 6, 1};
  int rc = 7;
  ASSERT_EQ(KX_JJ_CRT3(sq.data(), &vpp, &ix, &iy, ring.data(), &rc), 0);
  EXPECT_EQ(std::vector<int>(ring.begin(), ring.begin() + rc), (std::vector<int>{1, 3, 4, 5, 1}));
}

TEST(TinTools, HeightsOnASurface) {
  // Two triangles of the plane z = 1 + 2x + 3y.
  std::vector<double> pts{0, 0, 1, 1, 0, 3, 1, 1, 6, 0, 1, 4};
  std::vector<int> tris{1, 2, 3, 1, 3, 4};
  int nt = 2, vpp = 3, ix = 1, iy = 2, iz = 3, inside = -1;
  double px = 0.25, py = 0.5;
  EXPECT_DOUBLE_EQ(KX_ZJ_TR(tris.data(), &nt, pts.data(), &vpp, &ix, &iy, &iz, &px, &py), 1 + 0.5 + 1.5);
  EXPECT_DOUBLE_EQ(KX_ZH_TR(tris.data(), pts.data(), &vpp, &ix, &iy, &iz, &px, &py, &inside), 3.0);
  EXPECT_EQ(inside, 0);  // on the plane of triangle 1 but in triangle 2
  px = 5;
  EXPECT_EQ(KX_ZJ_TR(tris.data(), &nt, pts.data(), &vpp, &ix, &iy, &iz, &px, &py), kxn::kNoValue);
  EXPECT_EQ(KX_ZJ_TR(nullptr, &nt, pts.data(), &vpp, &ix, &iy, &iz, &px, &py), kxn::kNoValue);
  double plan = 0, full = 0;
  int n = 3;
  std::vector<double> l{0, 0, 0, 3, 4, 0, 3, 4, 12};
  ASSERT_EQ(KX_JV_SS(l.data(), &vpp, &ix, &iy, &iz, &n, &plan, &full), 0);
  EXPECT_DOUBLE_EQ(plan, 5.0);
  EXPECT_DOUBLE_EQ(full, 17.0);
}

TEST(TinTools, PlanPolylines) {
  std::vector<double> l{0, 0, 10, 0, 10, 10};
  int n = 3, seg = 0, ext = 0;
  double px = 4, py = 3, st = 0, off = 0, fx, fy;
  ASSERT_EQ(KX_NN_XYW(l.data(), &n, &px, &py, &st, &off), 0);
  EXPECT_DOUBLE_EQ(st, 4.0);
  EXPECT_DOUBLE_EQ(off, -3.0);  // left of the direction of travel
  ASSERT_EQ(KX_NJ_MC(l.data(), &n, &px, &py, &seg, &fx, &fy), 0);
  EXPECT_EQ(seg, 1);
  EXPECT_DOUBLE_EQ(fx, 4.0);
  double s = 15, x, y, dx, dy, len, area;
  ASSERT_EQ(KX_NJ_LC(l.data(), &n, &s, &ext, &x, &y), 0);
  EXPECT_DOUBLE_EQ(x, 10.0);
  EXPECT_DOUBLE_EQ(y, 5.0);
  s = 25;
  EXPECT_EQ(KX_NJ_LC(l.data(), &n, &s, &ext, &x, &y), 2);
  ext = 1;
  ASSERT_EQ(KX_NJ_LC(l.data(), &n, &s, &ext, &x, &y), 0);
  EXPECT_DOUBLE_EQ(y, 15.0);
  s = 15, off = 2;
  ASSERT_EQ(KX_NJ_MC1(l.data(), &n, &s, &off, &x, &y, &dx, &dy, &len), 0);
  EXPECT_DOUBLE_EQ(x, 12.0);  // 2 to the right of a northward leg
  EXPECT_DOUBLE_EQ(len, 20.0);
  ASSERT_EQ(KX_NJ_OSJ(l.data(), &n, &len, &area), 0);
  EXPECT_DOUBLE_EQ(area, 50.0);
  // Simplification: a zigzag within 0.1 of its chord becomes the chord.
  std::vector<double> z{0, 0, 1, 0.05, 2, -0.05, 3, 0.08, 4, 0, 5, 3};
  int zn = 6, closed = 0;
  double tol = 0.1;
  ASSERT_EQ(KX_JJ_GEN0(z.data(), &zn, &closed, &tol), 0);
  ASSERT_EQ(zn, 3);
  EXPECT_EQ(z[2], 4.0);
  EXPECT_EQ(z[4], 5.0);
  tol = -1;
  EXPECT_EQ(KX_JJ_GEN0(z.data(), &zn, &closed, &tol), 1);
}


// In-circle determinant in long double, independent of the library's predicates.
long double inCircle(const double* a, const double* b, const double* c, const double* d) {
  const long double ax = a[0] - d[0], ay = a[1] - d[1], bx = b[0] - d[0], by = b[1] - d[1], cx = c[0] - d[0],
                    cy = c[1] - d[1];
  return (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
         (cx * cx + cy * cy) * (ax * by - bx * ay);
}

TEST(TinSurfaceTools, DelaunayOfPointsHasEmptyCirclesAndEulersCount) {
  std::vector<double> pts;
  unsigned seed = 12345;
  auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) % 10007 / 100.0; };
  const int n = 60;
  for (int i = 0; i < n; ++i) pts.insert(pts.end(), {rnd(), rnd(), rnd()});
  pts.insert(pts.end(), {pts[0] + 1e-9, pts[1], 7.0});  // a repeat within the tolerance
  int vpp = 3, ix = 1, iy = 2, iz = 3, count = n + 1, nt = 0, cap = 1000, bc = 0, bcap = 1000;
  std::vector<signed char> flags(count);
  std::vector<int> tris(3000), links(3000), border(1000), work(10);
  double tol = 1e-6;
  ASSERT_EQ(KX_J_TRP(pts.data(), &vpp, &ix, &iy, &iz, &count, flags.data(), tris.data(), links.data(), &nt, &cap,
                     border.data(), &bc, &bcap, work.data(), &tol),
            0);
  EXPECT_EQ(flags[n], 1);
  const int hull = bc - 1;
  EXPECT_EQ(nt, 2 * n - 2 - hull);
  for (int t = 0; t < nt; ++t)
    for (int p = 1; p <= n; ++p) {
      const int* v = &tris[3 * t];
      if (p == v[0] || p == v[1] || p == v[2]) continue;
      EXPECT_LE(inCircle(&pts[3 * (v[0] - 1)], &pts[3 * (v[1] - 1)], &pts[3 * (v[2] - 1)], &pts[3 * (p - 1)]), 1e-9L);
    }
  // The plan-only form gives the same count; a longest edge of 0.5 keeps nothing of this spread.
  vpp = 3;
  int nt2 = 0;
  ASSERT_EQ(KX_J_TRP2(pts.data(), &vpp, &ix, &iy, &count, flags.data(), tris.data(), links.data(), &nt2, &cap,
                      border.data(), &bc, &bcap, work.data(), &tol),
            0);
  EXPECT_EQ(nt2, nt);
  double maxEdge = 0.5;
  ASSERT_EQ(KX_JZ_TRIG(pts.data(), &vpp, &ix, &iy, &iz, &count, &cap, &maxEdge, tris.data(), links.data(), &nt2,
                       &cap, work.data()),
            0);
  EXPECT_EQ(nt2, 0);
  cap = 3;
  EXPECT_EQ(KX_J_TRP(pts.data(), &vpp, &ix, &iy, &iz, &count, flags.data(), tris.data(), links.data(), &nt, &cap,
                     border.data(), &bc, &bcap, work.data(), &tol),
            3);
}

TEST(TinSurfaceTools, NearestTrianglesTrimmingAndLevelCrossings) {
  // A row of three unit squares (six triangles) and a far point joined by two long thin triangles.
  std::vector<double> pts{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 1, 0, 1.5, -10, 0};
  std::vector<int> tris{1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 4, 8, 3, 8, 7, 1, 9, 2, 2, 9, 3, 3, 9, 4};
  int nt = 9, np = 9, vpp = 3, ix = 1, iy = 2, iz = 3, removed = 0;
  std::vector<int> links(27);
  {
    // Links from the shared edges.
    for (int t = 0; t < nt; ++t)
      for (int k = 0; k < 3; ++k)
        for (int u = 0; u < nt; ++u)
          for (int m = 0; m < 3; ++m)
            if (tris[3 * u + m] == tris[3 * t + (k + 1) % 3] && tris[3 * u + (m + 1) % 3] == tris[3 * t + k])
              links[3 * t + k] = u + 1;
  }
  double q3[3] = {0.75, 0.25, 2.0}, d = 0;
  int number = 0, edge = 0, vertex = 0, inside = 0;
  ASSERT_EQ(KX_IX_D3TR(q3, tris.data(), &nt, pts.data(), &vpp, &ix, &iy, &iz, &number, &d), 0);
  EXPECT_EQ(number, 1);
  EXPECT_DOUBLE_EQ(d, 2.0);
  double q2[2] = {4, 0.5};
  ASSERT_EQ(KX_IX_D2TR(q2, tris.data(), &nt, pts.data(), &vpp, &ix, &iy, &number, &edge, &vertex, &inside, &d), 0);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(edge, 2);  // 4 -> 8, the right side
  EXPECT_EQ(inside, 0);
  EXPECT_DOUBLE_EQ(d, 1.0);
  // Trimming at 2: the three long triangles to the far point go, the squares stay with valid links.
  double maxEdge = 2;
  std::vector<int> t2 = tris, l2 = links;
  int nt2 = nt;
  ASSERT_EQ(KX_J_RTR6(pts.data(), &vpp, &ix, &iy, &iz, &np, t2.data(), l2.data(), &nt2, &removed, &maxEdge), 0);
  EXPECT_EQ(removed, 3);
  EXPECT_EQ(nt2, 6);
  std::vector<int> ring(50), work(100);
  int rc = 0, rcap = 50;
  EXPECT_EQ(KX_J_LIMMI(t2.data(), l2.data(), &nt2, ring.data(), &rc, &rcap, work.data()), 0);
  EXPECT_EQ(rc, 9);  // eight border points, closed
  // By area: every border triangle of the row has area 0.5, so below 0.6 they all go, layer by layer.
  double value = 0.6;
  int mode = 1;
  t2 = tris, l2 = links, nt2 = nt;
  ASSERT_EQ(KX_J_RTR7(pts.data(), &vpp, &ix, &iy, &iz, &np, t2.data(), l2.data(), &nt2, &removed, &value, &mode), 0);
  EXPECT_EQ(nt2, 3);  // the big triangles to the far point stay
  // A profile up to 10 and back: level 5 is crossed rising, then falling.
  std::vector<double> prof{0, 0, 0, 10, 0, 10, 20, 0, 0};
  int n = 3, found = 0, fcap = 4, segs[4], dirs[4];
  double level = 5, xs[4], ys[4];
  ASSERT_EQ(KX_ISO_X3(prof.data(), &n, &level, &found, &fcap, xs, ys, segs, dirs), 0);
  ASSERT_EQ(found, 2);
  EXPECT_DOUBLE_EQ(xs[0], 5.0);
  EXPECT_EQ(dirs[0], 1);
  EXPECT_DOUBLE_EQ(xs[1], 15.0);
  EXPECT_EQ(segs[1], 2);
  EXPECT_EQ(dirs[1], -1);
}

TEST(TinSurfaceTools, TriangleFiguresAndVolumesAgainstALevel) {
  // The plane z = x over the unit square.
  std::vector<double> pts{0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0};
  std::vector<int> tris{1, 2, 3, 1, 3, 4};
  int vpp = 3, ix = 1, iy = 2, iz = 3, np = 4, nt = 2, k = 1, orient = 0;
  double f[9];
  ASSERT_EQ(KX_J_GRTR(pts.data(), &vpp, &ix, &iy, &iz, &np, tris.data(), &f[0], &f[1], &f[2], &f[3], &f[4], &f[5],
                      &f[6], &f[7], &f[8], &nt, &k, &orient),
            0);
  EXPECT_EQ(orient, 1);
  EXPECT_DOUBLE_EQ(f[3], 1.0);                                  // slope 1
  EXPECT_NEAR(f[4], std::acos(-1.0), 1e-15);                     // downhill towards -x
  EXPECT_DOUBLE_EQ(f[5], 0.5);                                   // plan area
  EXPECT_NEAR(f[6], 0.5 * std::sqrt(2.0), 1e-15);               // area
  double level = 0.5, g[8];
  int first = 1, last = 0;
  ASSERT_EQ(KX_J_TRGR(pts.data(), &vpp, &ix, &iy, &iz, &np, tris.data(), &level, &g[0], &g[1], &g[2], &g[3], &g[4],
                      &g[5], &g[6], &g[7], &nt, &first, &last),
            0);
  EXPECT_DOUBLE_EQ(g[0], 1.0);
  EXPECT_NEAR(g[2], 0.125, 1e-15);  // the integral of (x - 0.5) over x > 0.5
  EXPECT_NEAR(g[3], 0.125, 1e-15);
  EXPECT_DOUBLE_EQ(g[6], 1.0);
  k = 3;
  EXPECT_EQ(KX_J_GRTR(pts.data(), &vpp, &ix, &iy, &iz, &np, tris.data(), &f[0], &f[1], &f[2], &f[3], &f[4], &f[5],
                      &f[6], &f[7], &f[8], &nt, &k, &orient),
            1);
}


TEST(TinWalkTools, BorderWalksRaysAndTriangleContours) {
  // The unit square of two triangles; border from the point of least x: 1 (0, 0).
  std::vector<double> pts{1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  std::vector<int> tris{4, 1, 2, 4, 2, 3}, links{0, 0, 2, 1, 0, 0};
  int vpp = 3, ix = 1, iy = 2, iz = 3, np = 4, nt = 2, count = 0, cap = 10;
  std::vector<int> list(10), onBorder(4);
  ASSERT_EQ(KX_J_LMPT(pts.data(), &vpp, &ix, &iy, &iz, &np, tris.data(), links.data(), &nt, list.data(), &count, &cap,
                      onBorder.data()),
            0);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(list[0], 4);
  EXPECT_EQ(list[4], 4);
  EXPECT_EQ(onBorder, (std::vector<int>{1, 1, 1, 1}));
  // The ray from the centre of triangle 1 going +x leaves it through edge 1 -> 2 (x = 1).
  double x1 = 0.7, y1 = 0.2, x2 = 1.7, y2 = 0.2, tol = 0, ox, oy, t;
  EXPECT_EQ(KX_J_G1OUT(&x1, &y1, &x2, &y2, &tol, pts.data(), &vpp, &ix, &iy, tris.data(), &ox, &oy, &t), 2);
  EXPECT_DOUBLE_EQ(ox, 1.0);
  EXPECT_NEAR(t, 0.3, 1e-15);
  y1 = y2 = 5;
  EXPECT_EQ(KX_J_G1OUT(&x1, &y1, &x2, &y2, &tol, pts.data(), &vpp, &ix, &iy, tris.data(), &ox, &oy, &t), 0);
  // Walking from triangle 1 to the point (0.1, 0.8) crosses one link.
  int start = 1, maxSteps = 0, number = 0, steps = 0;
  double q[2] = {0.1, 0.8};
  ASSERT_EQ(KX_IX_TRD2(tris.data(), links.data(), &nt, &start, &maxSteps, pts.data(), &vpp, &ix, &iy, &number, q,
                       &steps),
            0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(steps, 1);
  q[0] = 3;
  ASSERT_EQ(KX_IX_TRD2(tris.data(), links.data(), &nt, &start, &maxSteps, pts.data(), &vpp, &ix, &iy, &number, q,
                       &steps),
            0);
  EXPECT_EQ(number, 0);
  // Contour of the plane z = x at 0.25: the vertical segment x = 0.25, higher ground (east) on its left.
  double v[10] = {0, 0, 0, 1, 0, 1, 0, 1, 0, 0.25}, o[8];
  ASSERT_EQ(KX_ISO_TR4(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &o[0], &o[1], &o[2], &o[3],
                       &o[4], &o[5], &o[6], &o[7]),
            0);
  EXPECT_EQ(o[7], 2.0);
  EXPECT_DOUBLE_EQ(o[0], 0.25);
  EXPECT_DOUBLE_EQ(o[2], 0.25);
  EXPECT_GT(o[1], o[3]);  // running south: east is on its left
  EXPECT_DOUBLE_EQ(o[4], -1.0);  // downhill west
  EXPECT_DOUBLE_EQ(o[6], 1.0);
  v[9] = 0;  // only the vertices at 0 touch: no segment
  ASSERT_EQ(KX_ISO_TR4(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &o[0], &o[1], &o[2], &o[3],
                       &o[4], &o[5], &o[6], &o[7]),
            0);
  EXPECT_EQ(o[7], 0.0);
}

TEST(TinWalkTools, ChainCrossingsAreInsertedOnce) {
  // A horizontal chain 1-2 and a zigzag 3-4-5 crossing it twice; a figure eight 6-7-8-9 crossing itself.
  std::vector<double> c{0, 0, 0, 10, 0, 10, 2, -1, 0, 4, 1, 0, 6, -1, 0,  //
                        0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0};
  c.resize(3 * 40);
  int vpp = 3, ix = 1, iy = 2, iz = 3, np = 9, cap = 40, rc = 0;
  std::vector<int> l1{1, 2}, l2{3, 4, 5}, res(40);
  int n1 = 2, n2 = 3;
  double tol = 1e-9;
  ASSERT_EQ(KX_JJ_SLI(c.data(), &vpp, &ix, &iy, &iz, &np, &cap, l1.data(), &n1, l2.data(), &n2, res.data(), &rc, &tol),
            0);
  ASSERT_EQ(rc, 2);
  EXPECT_EQ(np, 11);
  EXPECT_DOUBLE_EQ(c[3 * (res[0] - 1)], 3.0);
  EXPECT_DOUBLE_EQ(c[3 * (res[0] - 1) + 2], 3.0);  // z along the first chain
  EXPECT_DOUBLE_EQ(c[3 * (res[1] - 1)], 5.0);
  std::vector<int> fig{6, 7, 8, 9};
  fig.resize(20);
  int fc = 4, lcap = 20;
  ASSERT_EQ(KX_JJ_SLJ(c.data(), &vpp, &ix, &iy, &iz, &np, &cap, fig.data(), &fc, &lcap, &tol), 0);
  ASSERT_EQ(fc, 6);  // the crossing (1, 1) on both crossing segments
  EXPECT_EQ(fig[1], 12);
  EXPECT_EQ(fig[4], 12);
  EXPECT_DOUBLE_EQ(c[3 * 11], 1.0);
  EXPECT_DOUBLE_EQ(c[3 * 11 + 1], 1.0);
}


TEST(TinEditTools, AddedPointsKeepTheTriangulationDelaunay) {
  std::vector<double> pts;
  unsigned seed = 99;
  auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) % 10007 / 100.0; };
  const int n = 40;
  for (int i = 0; i < n; ++i) pts.insert(pts.end(), {rnd(), rnd(), 0.0});
  // Two more: one inside, one on the edge between the first triangle's first two vertices.
  pts.resize(3 * (n + 3));
  int vpp = 3, ix = 1, iy = 2, iz = 3, count = n, nt = 0, cap = 1000, bc = 0, bcap = 1000, pcap = n + 3;
  std::vector<signed char> flags(n + 3);
  std::vector<int> tris(3000), links(3000), border(1000), work(10);
  double tol = 0;
  ASSERT_EQ(KX_J_TRP(pts.data(), &vpp, &ix, &iy, &iz, &count, flags.data(), tris.data(), links.data(), &nt, &cap,
                     border.data(), &bc, &bcap, work.data(), &tol),
            0);
  auto delaunayOk = [&](int upTo) {
    for (int t = 0; t < nt; ++t)
      for (int p = 1; p <= upTo; ++p) {
        const int* v = &tris[3 * t];
        if (p == v[0] || p == v[1] || p == v[2]) continue;
        if (inCircle(&pts[3 * (v[0] - 1)], &pts[3 * (v[1] - 1)], &pts[3 * (v[2] - 1)], &pts[3 * (p - 1)]) > 1e-9L)
          return false;
      }
    return true;
  };
  auto linksOk = [&] {
    std::vector<int> ring(1000), w(2000);
    int rc = 0, rcap = 1000;
    return KX_J_LIMMI(tris.data(), links.data(), &nt, ring.data(), &rc, &rcap, w.data()) == 0;
  };
  // Inside: the centroid of triangle 1.
  for (int k = 0; k < 2; ++k) pts[3 * n + k] = (pts[3 * (tris[0] - 1) + k] + pts[3 * (tris[1] - 1) + k] +
                                                pts[3 * (tris[2] - 1) + k]) / 3.0;
  count = n + 1;
  const int before = nt;
  ASSERT_EQ(KX_J_ADDTR(pts.data(), &vpp, &ix, &iy, &iz, &count, &pcap, tris.data(), links.data(), &nt, &cap,
                       flags.data()),
            0);
  EXPECT_EQ(flags[n], 0);
  EXPECT_EQ(nt, before + 2);
  EXPECT_TRUE(linksOk());
  EXPECT_TRUE(delaunayOk(n + 1));
  // On an inner edge (a shared one): four triangles where two were.
  int t = 0, k = 0;
  while (links[3 * t + k] == 0) {
    if (++k == 3) k = 0, ++t;
  }
  const int a = tris[3 * t + k], b = tris[3 * t + (k + 1) % 3];
  pts[3 * (n + 1)] = 0.5 * (pts[3 * (a - 1)] + pts[3 * (b - 1)]);
  pts[3 * (n + 1) + 1] = 0.5 * (pts[3 * (a - 1) + 1] + pts[3 * (b - 1) + 1]);
  count = n + 2;
  ASSERT_EQ(KX_J_ADDTR(pts.data(), &vpp, &ix, &iy, &iz, &count, &pcap, tris.data(), links.data(), &nt, &cap,
                       flags.data()),
            0);
  // The midpoint may not lie exactly on the edge after rounding: either way two more triangles.
  EXPECT_EQ(nt, before + 4);
  EXPECT_TRUE(linksOk());
  EXPECT_TRUE(delaunayOk(n + 2));
  // A third point outside, then on a vertex: flagged, nothing changes.
  count = n + 3;
  pts[3 * (n + 2)] = -50;
  ASSERT_EQ(KX_J_ADDTR(pts.data(), &vpp, &ix, &iy, &iz, &count, &pcap, tris.data(), links.data(), &nt, &cap,
                       flags.data()),
            0);
  EXPECT_EQ(flags[n + 2], 2);
  pts[3 * (n + 2)] = pts[0], pts[3 * (n + 2) + 1] = pts[1];
  ASSERT_EQ(KX_J_ADDTR(pts.data(), &vpp, &ix, &iy, &iz, &count, &pcap, tris.data(), links.data(), &nt, &cap,
                       flags.data()),
            0);
  EXPECT_EQ(flags[n + 2], 1);
  EXPECT_EQ(nt, before + 4);
}

TEST(TinEditTools, FlipsTurnTheDiagonalOfAConvexPair) {
  // A kite: the diagonal 1-3 is not Delaunay (4 lies inside the circle of 1, 2, 3).
  std::vector<double> pts{0, 0, 2, -1, 4, 0, 2, 0.5};
  std::vector<int> tris{1, 2, 3, 1, 3, 4}, links{0, 0, 2, 1, 0, 0};
  int nt = 2, vpp = 2, ix = 1, iy = 2, np = 4, t = 1, edge = 3, force = 0, flipped = 0, other = 0;
  ASSERT_EQ(KX_JI_FLPG(tris.data(), links.data(), &nt, pts.data(), &vpp, &ix, &iy, &np, &t, &edge, &force, &flipped,
                       &other),
            0);
  EXPECT_EQ(flipped, 1);
  EXPECT_EQ(other, 2);
  // Now the diagonal is 2-4 and Delaunay: a second plain flip does nothing.
  bool has24 = false;
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 3; ++k) {
      const int u = tris[3 * s + k], v = tris[3 * s + (k + 1) % 3];
      if ((u == 2 && v == 4) || (u == 4 && v == 2)) {
        has24 = true;
        t = s + 1, edge = k + 1;
      }
    }
  ASSERT_TRUE(has24);
  ASSERT_EQ(KX_JI_FLPG(tris.data(), links.data(), &nt, pts.data(), &vpp, &ix, &iy, &np, &t, &edge, &force, &flipped,
                       &other),
            0);
  EXPECT_EQ(flipped, 0);
  t = 1, edge = 1;
  while (links[3 * (t - 1) + edge - 1] != 0) ++edge;
  EXPECT_EQ(KX_JI_FLPG(tris.data(), links.data(), &nt, pts.data(), &vpp, &ix, &iy, &np, &t, &edge, &force, &flipped,
                       &other),
            2);
}


TEST(TinEditTools, RemovedPointsLeaveADelaunayTriangulation) {
  std::vector<double> pts;
  unsigned seed = 7;
  auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) % 10007 / 100.0; };
  const int n = 50;
  for (int i = 0; i < n; ++i) pts.insert(pts.end(), {rnd(), rnd(), 0.0});
  int vpp = 3, ix = 1, iy = 2, iz = 3, count = n, nt = 0, cap = 1000, bc = 0, bcap = 1000, removed = 0, added = 0;
  std::vector<signed char> flags(n);
  std::vector<int> tris(3000), links(3000), border(1000), work(10);
  double tol = 0;
  ASSERT_EQ(KX_J_TRP(pts.data(), &vpp, &ix, &iy, &iz, &count, flags.data(), tris.data(), links.data(), &nt, &cap,
                     border.data(), &bc, &bcap, work.data(), &tol),
            0);
  std::vector<char> onBorder(n + 1, 0);
  for (int i = 0; i < bc; ++i) onBorder[border[i]] = 1;
  std::vector<char> gone(n + 1, 0);
  int inner = 0;
  auto remove = [&](int p) {
    const int before = nt;
    ASSERT_EQ(KX_J_DEPTR(pts.data(), &vpp, &ix, &iy, &iz, &count, tris.data(), links.data(), &nt, &cap, &p,
                         work.data(), &cap, &removed, &added),
              0)
        << p;
    gone[p] = 1;
    EXPECT_EQ(nt, before - removed + added);
    std::vector<int> ring(1000), w(2000);
    int rc = 0, rcap = 1000;
    ASSERT_EQ(KX_J_LIMMI(tris.data(), links.data(), &nt, ring.data(), &rc, &rcap, w.data()), 0) << p;
    for (int t = 0; t < nt; ++t) ASSERT_TRUE(tris[3 * t] != p && tris[3 * t + 1] != p && tris[3 * t + 2] != p);
  };
  // Ten inner points: two triangles fewer each time, and every circle stays empty.
  for (int p = 1; p <= n && inner < 10; ++p) {
    if (onBorder[p]) continue;
    remove(p);
    EXPECT_EQ(added, removed - 2);
    ++inner;
    for (int t = 0; t < nt; ++t) {
      const int* v = &tris[3 * t];
      for (int q = 1; q <= n; ++q) {
        if (gone[q] || q == v[0] || q == v[1] || q == v[2]) continue;
        EXPECT_LE(inCircle(&pts[3 * (v[0] - 1)], &pts[3 * (v[1] - 1)], &pts[3 * (v[2] - 1)], &pts[3 * (q - 1)]),
                  1e-9L);
      }
    }
  }
  // A border point only loses its triangles.
  remove(border[0]);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(inner, 10);
  int p = border[0];
  EXPECT_EQ(KX_J_DEPTR(pts.data(), &vpp, &ix, &iy, &iz, &count, tris.data(), links.data(), &nt, &cap, &p, work.data(),
                       &cap, &removed, &added),
            2);
}


TEST(TinWalkTools, ContoursOfOneTriangleAtEveryLevel) {
  // z = 2y over (0,0) (4,0) (0,4): levels 1 to 7 cut it at y = k / 2; 0 and 8 only touch vertices.
  double v[10] = {0, 0, 0, 4, 0, 0, 0, 4, 8, 1}, seg[40];
  int cap = 10, count = 0, levels[10], every = 5, flags[10], lo = 0, hi = 0, dir = 0, touched = 0;
  ASSERT_EQ(KX_ISO_TR2(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &cap, seg, &count, levels,
                       &every, flags, &lo, &hi, &dir, &touched),
            0);
  ASSERT_EQ(count, 7);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 8);
  EXPECT_EQ(touched, 2);
  for (int i = 0; i < count; ++i) {
    EXPECT_DOUBLE_EQ(seg[4 * i + 1], levels[i] / 2.0);
    EXPECT_DOUBLE_EQ(seg[4 * i + 3], levels[i] / 2.0);
    EXPECT_LT(seg[4 * i], seg[4 * i + 2]);  // running east: uphill (north) on the left
    EXPECT_EQ(flags[i], levels[i] == 5 ? 1 : 0);
  }
  cap = 6;
  EXPECT_EQ(KX_ISO_TR2(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &cap, seg, &count, levels,
                       &every, flags, &lo, &hi, &dir, &touched),
            3);
}


TEST(TinRegionTools, PointsSortedByARegionAndRingsNested) {
  // An outer square 0..10 (clockwise as given), a hole 2..8 (counter-clockwise as given) and an island 4..6.
  std::vector<double> c{0, 0, 0, 10, 10, 10, 10, 0, 2, 2, 8, 2, 8, 8, 2, 8, 4, 4, 6, 4, 6, 6, 4, 6,
                        1, 1, 3, 3, 5, 5, 0, 5, 20, 20};
  std::vector<int> list{1, 2, 3, 4, 1, 0, 5, 6, 7, 8, 5, 0, 9, 10, 11, 12, 9};
  int vpp = 2, ix = 1, iy = 2, np = 17, cc = 17;
  std::vector<int> depths(5), parents(5);
  int rc = 0, cap = 5, orient = 1, outer = 0;
  double tol = 1e-9;
  ASSERT_EQ(KX_JJ_CR29(c.data(), &vpp, &ix, &iy, list.data(), &cc, depths.data(), parents.data(), &rc, &cap, &orient,
                       &outer, &tol),
            0);
  ASSERT_EQ(rc, 3);
  EXPECT_EQ(std::vector<int>(depths.begin(), depths.begin() + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(std::vector<int>(parents.begin(), parents.begin() + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(outer, 1);
  // Oriented: depth 0 and 2 counter-clockwise, the hole clockwise (signed shoelace areas).
  std::vector<double> areas{0};
  for (int k = 0; k + 1 < cc; ++k) {
    if (list[k + 1] == 0) continue;
    if (list[k] == 0) {
      areas.push_back(0);
      continue;
    }
    const double* a = &c[2 * (list[k] - 1)];
    const double* b = &c[2 * (list[k + 1] - 1)];
    areas.back() += 0.5 * (a[0] * b[1] - a[1] * b[0]);
  }
  EXPECT_EQ(areas, (std::vector<double>{100, -36, 4}));
  // Points 13 (1,1) inside, 14 (3,3) in the hole, 15 (5,5) on the island, 16 (0,5) on the border, 17 outside.
  std::vector<signed char> flags(np);
  std::vector<int> pl{13, 14, 15, 16, 17}, in(10), out(10);
  int pc = 5, ic = 0, icap = 10, oc = 0, ocap = 10, on = 0, rings = 0;
  ASSERT_EQ(KX_J_STRP(c.data(), &vpp, &ix, &iy, &np, flags.data(), list.data(), &cc, pl.data(), &pc, in.data(), &ic,
                      &icap, out.data(), &oc, &ocap, &on, &rings, &tol),
            0);
  EXPECT_EQ(std::vector<int>(in.begin(), in.begin() + ic), (std::vector<int>{13, 15, 16}));
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + oc), (std::vector<int>{14, 17}));
  EXPECT_EQ(on, 1);
  EXPECT_EQ(rings, 3);
  EXPECT_EQ(flags[15], 2);
  icap = 1;
  EXPECT_EQ(KX_J_STRP(c.data(), &vpp, &ix, &iy, &np, flags.data(), list.data(), &cc, pl.data(), &pc, in.data(), &ic,
                      &icap, out.data(), &oc, &ocap, &on, &rings, &tol),
            3);
}

}  // namespace
