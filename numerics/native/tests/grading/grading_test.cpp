// Grading routines of the native library, checked against independent
// geometry: areas by the shoelace formula, heights of planes evaluated
// directly, crossing points lying on both lines, grades measured between the
// footprint and its daylight points.
#include <gtest/gtest.h>
#include <native/NativeGrading.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr double E = -999999.0;  // open end
constexpr double C = -999998.0;  // closed end

// A grid surface over [0, w] x [0, h] with z = f(x, y): 1-based triangles (counter-clockwise) and links.
struct Grid {
  std::vector<double> pts;
  std::vector<int> tris, links;
  int np = 0, nt = 0;
};

void linkUp(Grid& g) {
  std::map<std::pair<int, int>, int> edge;  // directed edge -> triangle
  for (int t = 0; t < g.nt; ++t)
    for (int k = 0; k < 3; ++k) edge[{g.tris[3 * t + k], g.tris[3 * t + (k + 1) % 3]}] = t + 1;
  g.links.assign(3 * g.nt, 0);
  for (int t = 0; t < g.nt; ++t)
    for (int k = 0; k < 3; ++k) {
      auto it = edge.find({g.tris[3 * t + (k + 1) % 3], g.tris[3 * t + k]});
      g.links[3 * t + k] = it == edge.end() ? 0 : it->second;
    }
}

Grid grid(int nx, int ny, double step, const std::function<double(double, double)>& f, double x0 = 0, double y0 = 0) {
  Grid g;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double x = x0 + i * step, y = y0 + j * step;
      g.pts.insert(g.pts.end(), {x, y, f(x, y)});
    }
  g.np = (nx + 1) * (ny + 1);
  auto id = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      g.tris.insert(g.tris.end(), {id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      g.tris.insert(g.tris.end(), {id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  g.nt = 2 * nx * ny;
  linkUp(g);
  return g;
}

double triArea(const double* p, const int* t) {
  const double* a = p + 3 * (t[0] - 1);
  const double* b = p + 3 * (t[1] - 1);
  const double* c = p + 3 * (t[2] - 1);
  return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

bool hasEdge(const std::vector<int>& tris, int nt, int a, int b) {
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      const int u = tris[3 * t + k], v = tris[3 * t + (k + 1) % 3];
      if ((u == a && v == b) || (u == b && v == a)) return true;
    }
  return false;
}

// Number of the result point at (x, y), 0 when none.
int pointAt(const std::vector<double>& pts, int n, double x, double y) {
  for (int i = 0; i < n; ++i)
    if (std::fabs(pts[3 * i] - x) < 1e-9 && std::fabs(pts[3 * i + 1] - y) < 1e-9) return i + 1;
  return 0;
}

struct GradingTin {
  int status = -1, np = 0, nt = 0, runCount = 0;
  std::vector<double> pts;
  std::vector<int> tris, links, runs;
};

GradingTin trs4t(std::vector<double> g1, std::vector<double> g2, std::vector<double> g3) {
  GradingTin r;
  int N = 2000, c1 = int(g1.size() / 3), c2 = int(g2.size() / 3), c3 = int(g3.size() / 3);
  g1.resize(3 * N);
  g2.resize(3 * N);
  g3.resize(3 * N);
  r.pts.assign(3 * N, 0);
  r.tris.assign(3 * N, 0);
  r.links.assign(3 * N, 0);
  r.runs.assign(N, 0);
  std::vector<int> e1(N), e2(N), e3(N), e5(N);
  int vpp = 3, ix = 1, iy = 2, iz = 3, n1 = 0, n2 = 0, n3 = 0;
  double tol = 1e-5;
  r.status = KX_J_TRS4T(g1.data(), &c1, g2.data(), &c2, g3.data(), &c3, &tol, r.pts.data(), &vpp, &ix, &iy, &iz, &r.np,
                        &N, e1.data(), &n1, &N, e2.data(), &n2, &N, e3.data(), &n3, &N, r.tris.data(), r.links.data(),
                        &r.nt, &N, r.runs.data(), &r.runCount, &N, e5.data());
  return r;
}

TEST(GradingTriangulation, OutlineBoundsAndBreakLinesAreEdges) {
  // An L-shaped outline (area 7), a break line in it and three one-point lines.
  const std::vector<double> outline{0, 0, 1, 4, 0, 1, 4, 1, 1, 1, 1, 1, 1, 4, 1, 0, 4, 1, E, E, E};
  const std::vector<double> breakLine{0.2, 0.3, 2, 3.8, 0.7, 2, E, E, E};
  const std::vector<double> loose{0.5, 2, 3, E, E, E, 0.5, 3, 4, E, E, E, 3, 0.5, 5, E, E, E};
  const GradingTin t = trs4t(outline, breakLine, loose);
  ASSERT_EQ(t.status, 0);
  double area = 0;
  for (int i = 0; i < t.nt; ++i) {
    const double a = triArea(t.pts.data(), &t.tris[3 * i]);
    EXPECT_GT(a, 0);
    area += a;
  }
  EXPECT_NEAR(area, 7.0, 1e-12);
  EXPECT_EQ(t.np, 6 + 2 + 3);  // every point once, no crossings
  EXPECT_TRUE(hasEdge(t.tris, t.nt, pointAt(t.pts, t.np, 0.2, 0.3), pointAt(t.pts, t.np, 3.8, 0.7)));
  EXPECT_EQ(t.pts[3 * (pointAt(t.pts, t.np, 3, 0.5) - 1) + 2], 5.0);
  // Links are symmetric: the boundary routine accepts them, and its ring has the outline's area.
  std::vector<int> tris = t.tris, links = t.links, list(100), work(200);
  int nt = t.nt, count = 0, cap = 100;
  ASSERT_EQ(KX_J_LIMMI(tris.data(), links.data(), &nt, list.data(), &count, &cap, work.data()), 0);
  ASSERT_EQ(count, 7);  // six corners, closed by the first
  EXPECT_EQ(list[0], list[6]);
  double ringArea = 0;
  for (int k = 0; k + 1 < count; ++k) {
    const double* a = &t.pts[3 * (list[k] - 1)];
    const double* b = &t.pts[3 * (list[k + 1] - 1)];
    ringArea += 0.5 * (a[0] * b[1] - a[1] * b[0]);
  }
  EXPECT_NEAR(ringArea, 7.0, 1e-12);
}

TEST(GradingTriangulation, CrossingBreakLinesGetAVertexAndNearPointsReportMerged) {
  // Two crossing break lines in a square: the crossing is a new vertex on both lines.
  const std::vector<double> outline{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, E, E, E};
  const GradingTin t = trs4t(outline, {1, 1, 0, 9, 9, 8, E, E, E}, {1, 9, 4, 9, 1, 4, E, E, E});
  ASSERT_EQ(t.status, 0);
  const int x = pointAt(t.pts, t.np, 5, 5);
  ASSERT_GT(x, 0);
  EXPECT_NEAR(t.pts[3 * (x - 1) + 2], 4.0, 1e-9);  // z along the earlier line (0 -> 8)
  EXPECT_TRUE(hasEdge(t.tris, t.nt, pointAt(t.pts, t.np, 1, 1), x));
  EXPECT_TRUE(hasEdge(t.tris, t.nt, x, pointAt(t.pts, t.np, 9, 1)));
  // A point within the tolerance of another, not equal to it: done, reported as -5.
  EXPECT_EQ(trs4t(outline, {5, 5, 1, E, E, E}, {5.000001, 5, 1, E, E, E}).status, -5);
  EXPECT_EQ(trs4t({0, 0, 0, 1, 0, 0, E, E, E}, {}, {}).status, 4);
}

TEST(GradingTriangulation, LoosePointsFormAddsNoBreakLines) {
  // A long third-group segment passing between two close points: kept as an edge when the third
  // group is break lines (mode 0), not in the plain Delaunay triangulation of loose points (mode 1).
  std::vector<double> g1{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, E, E, E};
  std::vector<double> g2{2, 2.3, 0, E, E, E, 2, 1.7, 0, E, E, E}, g3{0.5, 2, 0, 3.5, 2, 0, E, E, E};
  int N = 500, c1 = 5, c2 = 4, c3 = 3, vpp = 3, ix = 1, iy = 2, iz = 3, n1 = 0, n2 = 0, n3 = 0, n4 = 0;
  g1.resize(3 * N), g2.resize(3 * N), g3.resize(3 * N);
  std::vector<double> pts(3 * N);
  std::vector<int> tris(3 * N), links(3 * N), e1(N), e2(N), e3(N), e4(N), e5(N);
  double tol = 1e-5;
  for (int mode : {0, 1}) {
    int np = 0, nt = 0;
    ASSERT_EQ(KX_J_TRS4S(g1.data(), &c1, g2.data(), &c2, g3.data(), &c3, &tol, pts.data(), &vpp, &ix, &iy, &iz, &np,
                         &N, e1.data(), &n1, &N, e2.data(), &n2, &N, e3.data(), &n3, &N, tris.data(), links.data(), &nt,
                         &N, e4.data(), &n4, &N, e5.data(), &mode),
              0);
    EXPECT_EQ(np, 8);
    // 8 points, 4 on the border: 2 * 8 - 2 - 4 = 10 triangles either way; the difference is the edges.
    EXPECT_EQ(nt, 10);
    EXPECT_EQ(hasEdge(tris, nt, pointAt(pts, np, 0.5, 2), pointAt(pts, np, 3.5, 2)), mode == 0);
  }
}

TEST(GradingTriangulation, InsideAnOutlineWithBorderRuns) {
  std::vector<double> outline{0, 0, 0, 6, 0, 0, 6, 6, 0, 0, 6, 0};
  std::vector<double> second{3, 3, 2, E, E, E};
  int N = 500, c1 = 4, c2 = 2, vpp = 3, ix = 1, iy = 2, iz = 3, np = 0, nt = 0, runCount = 0, n1 = 0, n2 = 0;
  outline.resize(3 * N);
  second.resize(3 * N);
  std::vector<double> pts(3 * N);
  std::vector<int> tris(3 * N), links(3 * N), runs(N), e1(N), e2(N), e3(N);
  double maxEdge = 0;
  ASSERT_EQ(KX_J_TRS5T(outline.data(), &c1, second.data(), &c2, &maxEdge, pts.data(), &vpp, &ix, &iy, &iz, &np, &N,
                       e1.data(), &n1, &N, e2.data(), &n2, &N, tris.data(), links.data(), &nt, &N, runs.data(),
                       &runCount, &N, e3.data()),
            0);
  EXPECT_EQ(nt, 4);  // a centre point in a square: four triangles (Euler: 2n - 2 - h = 10 - 2 - 4)
  ASSERT_EQ(runCount, 5);
  EXPECT_EQ(runs[0], runs[4]);
  c1 = 2;
  EXPECT_EQ(KX_J_TRS5T(outline.data(), &c1, second.data(), &c2, &maxEdge, pts.data(), &vpp, &ix, &iy, &iz, &np, &N,
                       e1.data(), &n1, &N, e2.data(), &n2, &N, tris.data(), links.data(), &nt, &N, runs.data(),
                       &runCount, &N, e3.data()),
            4);
}

TEST(GradingBoundary, HolesRunClockwiseAndBadLinksAreRefused) {
  // A 3 x 3 grid without its middle cell: outer ring counter-clockwise (area 9), hole clockwise (-1).
  Grid g = grid(3, 3, 1.0, [](double, double) { return 0.0; });
  std::vector<int> tris, links;
  for (int t = 0; t < g.nt; ++t)
    if (t / 2 != 4) tris.insert(tris.end(), &g.tris[3 * t], &g.tris[3 * t] + 3);
  g.tris = tris;
  g.nt = int(tris.size() / 3);
  linkUp(g);
  std::vector<int> list(200), work(400);
  int count = 0, cap = 200;
  ASSERT_EQ(KX_J_LIMMI(g.tris.data(), g.links.data(), &g.nt, list.data(), &count, &cap, work.data()), 0);
  std::vector<double> areas{0};
  for (int k = 0; k + 1 < count; ++k) {
    if (list[k] == 0 || list[k + 1] == 0) {
      if (list[k] == 0) areas.push_back(0);
      continue;
    }
    const double* a = &g.pts[3 * (list[k] - 1)];
    const double* b = &g.pts[3 * (list[k + 1] - 1)];
    areas.back() += 0.5 * (a[0] * b[1] - a[1] * b[0]);
  }
  std::multiset<double> got(areas.begin(), areas.end());
  EXPECT_EQ(got, (std::multiset<double>{-1.0, 9.0}));
  cap = 3;
  EXPECT_EQ(KX_J_LIMMI(g.tris.data(), g.links.data(), &g.nt, list.data(), &count, &cap, work.data()), 3);
  cap = 200;
  g.links[0] = g.links[0] == 0 ? 5 : 0;  // a link that is not returned
  EXPECT_EQ(KX_J_LIMMI(g.tris.data(), g.links.data(), &g.nt, list.data(), &count, &cap, work.data()), 1);
}

TEST(GradingIntersect, SurfacesMeetWhereBothHaveTheSameHeight) {
  auto f1 = [](double x, double y) { return 0.3 * x + 0.1 * y; };
  auto f2 = [](double x, double y) { return 6.0 - 0.2 * x + 0.05 * y * y / 10; };
  Grid a = grid(10, 10, 2.0, f1);
  const Grid b = grid(7, 7, 3.0, f2, -0.5, -0.5);
  int P = 5000, vpp = 3, ix = 1, iy = 2, iz = 3, np = a.np, count = 0;
  a.pts.resize(3 * P);
  std::vector<int> list(P), work(2 * P), t2 = b.tris;
  std::vector<double> p2 = b.pts;
  int nt1 = a.nt, nt2 = b.nt;
  double tol = 1e-7;
  ASSERT_EQ(KX_J_CRTR4(a.pts.data(), &vpp, &ix, &iy, &iz, &np, &P, a.tris.data(), &nt1, p2.data(), &vpp, &ix, &iy, &iz,
                       t2.data(), &nt2, list.data(), &count, &P, work.data(), &tol),
            0);
  ASSERT_GT(count, 2);
  int runs = 1;
  double minY = 1e9, maxY = -1e9;
  for (int k = 0; k < count; ++k) {
    if (list[k] == 0) {
      ++runs;
      continue;
    }
    ASSERT_GT(list[k], a.np);  // the meeting points are appended
    const double* p = &a.pts[3 * (list[k] - 1)];
    EXPECT_NEAR(p[2], f1(p[0], p[1]), 1e-9);
    // The second surface is linear only per triangle: compare with its plane there.
    EXPECT_NEAR(p[2], f2(p[0], p[1]), 0.05);
    minY = std::min(minY, p[1]);
    maxY = std::max(maxY, p[1]);
  }
  EXPECT_EQ(runs, 1);  // one connected line across the overlap
  EXPECT_NEAR(minY, 0.0, 1e-9);
  EXPECT_NEAR(maxY, 20.0, 1e-9);
}

TEST(GradingIntersect, PolylineDrapedOverAndPiercingAPlane) {
  auto f = [](double x, double y) { return 1.0 + 0.5 * x - 0.25 * y; };
  Grid g = grid(4, 4, 2.5, f);
  // From outside the surface across it, rising from z 0 to 10 (it pierces the plane once).
  std::vector<double> line{-5, 5, 0, 15, 5, 10, E, E, E};
  int L = 500, vpp = 3, ix = 1, iy = 2, iz = 3, np = g.np, nt = g.nt, nl = 2, n1 = 0, n2 = 0, n3 = 0, bc = 0;
  std::vector<double> r1(3 * L), r2(3 * L), r3(3 * L), vals(L);
  std::vector<int> boundary(L), i1(L), i2(L);
  ASSERT_EQ(KX_JV_PRZZ(g.tris.data(), g.links.data(), &nt, g.pts.data(), &vpp, &ix, &iy, &iz, &np, &L, boundary.data(),
                       &bc, line.data(), &nl, i1.data(), i2.data(), vals.data(), r1.data(), &n1, &L, r2.data(), &n2, &L,
                       r3.data(), &n3, &L),
            0);
  // Result 1: on the plane, from x 0 to 10 (the surface's extent), split at each crossed edge.
  ASSERT_GE(n1, 3);
  EXPECT_DOUBLE_EQ(r1[0], 0.0);
  for (int i = 0; i + 1 < n1; ++i) EXPECT_NEAR(r1[3 * i + 2], f(r1[3 * i], r1[3 * i + 1]), 1e-12);
  EXPECT_DOUBLE_EQ(r1[3 * (n1 - 2)], 10.0);
  EXPECT_EQ(r1[3 * (n1 - 1)], E);
  // Result 2: the same plan course at the line's own heights.
  for (int i = 0; i + 1 < n2; ++i) EXPECT_NEAR(r2[3 * i + 2], (r2[3 * i] + 5) / 2, 1e-12);
  // Result 3: the line stays above the plane, so it pierces nothing; a steeper one does.
  EXPECT_EQ(n3, 0);
  std::vector<double> steep{0, 5, -5, 10, 5, 25, E, E, E};  // z = 3x - 5; plane 1 + x/2 - 1.25: x = 1.9
  ASSERT_EQ(KX_JV_PRZZ(g.tris.data(), g.links.data(), &nt, g.pts.data(), &vpp, &ix, &iy, &iz, &np, &L, boundary.data(),
                       &bc, steep.data(), &nl, i1.data(), i2.data(), vals.data(), r1.data(), &n1, &L, r2.data(), &n2,
                       &L, r3.data(), &n3, &L),
            0);
  ASSERT_EQ(n3, 2);
  EXPECT_NEAR(r3[0], 1.9, 1e-12);
  EXPECT_NEAR(r3[2], f(r3[0], r3[1]), 1e-12);
}

TEST(GradingIntersect, ProfileRecordsCarryStationsAlongThePolyline) {
  auto f = [](double x, double y) { return 1.0 + 0.5 * x - 0.25 * y; };
  Grid g = grid(4, 4, 2.5, f);
  std::vector<double> line{-5, 5, 0, 15, 5, 0};
  int L = 500, vpp = 3, ix = 1, iy = 2, iz = 3, nl = 2, closed = 0, count = 0, bc = 0;
  std::vector<signed char> flags(L);
  std::vector<double> rec(4 * L);
  ASSERT_EQ(KX_JV_PRFM(g.tris.data(), g.links.data(), &g.nt, g.pts.data(), &vpp, &ix, &iy, &iz, &g.np, &L, nullptr, &bc,
                       nullptr, nullptr, line.data(), &nl, &closed, flags.data(), &count, &L, rec.data()),
            0);
  ASSERT_GE(count, 2);
  EXPECT_DOUBLE_EQ(rec[0], 5.0);  // the surface starts 5 along the line
  EXPECT_DOUBLE_EQ(rec[4 * (count - 1)], 15.0);
  for (int i = 0; i < count; ++i) {
    EXPECT_DOUBLE_EQ(rec[4 * i], rec[4 * i + 1] + 5.0);
    EXPECT_NEAR(rec[4 * i + 3], f(rec[4 * i + 1], rec[4 * i + 2]), 1e-12);
    EXPECT_EQ(flags[i], i + 1 == count ? 0 : 1);
  }
  int small = 1;
  EXPECT_EQ(KX_JV_PRFM(g.tris.data(), g.links.data(), &g.nt, g.pts.data(), &vpp, &ix, &iy, &iz, &g.np, &L, nullptr, &bc,
                       nullptr, nullptr, line.data(), &nl, &closed, flags.data(), &count, &small, rec.data()),
            3);
}

// Shoelace area of a run of 1-based numbers closed by its first.
double runArea(const std::vector<double>& pts, const std::vector<int>& list, int count) {
  double a = 0;
  for (int k = 0; k + 1 < count; ++k) {
    const double* p = &pts[3 * (list[k] - 1)];
    const double* q = &pts[3 * (list[k + 1] - 1)];
    a += 0.5 * (p[0] * q[1] - p[1] * q[0]);
  }
  return a;
}

bool selfCrossing(const std::vector<double>& pts, const std::vector<int>& list, int count) {
  auto P = [&](int k) { return &pts[3 * (list[k] - 1)]; };
  auto orient = [](const double* a, const double* b, const double* c) {
    const double v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    return (v > 1e-12) - (v < -1e-12);
  };
  const int segs = count - 1;
  for (int i = 0; i < segs; ++i)
    for (int j = i + 2; j < segs; ++j) {
      if (i == 0 && j == segs - 1 && list[0] == list[count - 1]) continue;
      if (orient(P(i), P(i + 1), P(j)) * orient(P(i), P(i + 1), P(j + 1)) < 0 &&
          orient(P(j), P(j + 1), P(i)) * orient(P(j), P(j + 1), P(i + 1)) < 0)
        return true;
    }
  return false;
}

TEST(GradingLoops, RingLosesItsLoopAndKeepsTheOuterArea) {
  // A 10 x 10 square whose right side makes a loop: (10,4) -> (12,7) -> (12,4) -> (10,7).
  std::vector<double> pts{0, 0, 0, 10, 0, 0, 10, 4, 0, 12, 7, 0, 12, 4, 0, 10, 7, 0, 10, 10, 0, 0, 10, 0};
  const int n = 8;
  int M = 200, vpp = 3, ix = 1, iy = 2, iz = 3, np = n, count = n + 1, mode = 0;
  pts.resize(3 * M);
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8, 1};
  list.resize(M);
  ASSERT_EQ(KX_J_DLOO6(pts.data(), &vpp, &ix, &iy, &iz, &np, &M, list.data(), &count, &M, &mode), 0);
  EXPECT_EQ(list[0], list[count - 1]);
  EXPECT_FALSE(selfCrossing(pts, list, count));
  // The loop (10,4)-(12,7)-(12,4)-(10,7) crosses at (11, 5.5): the ring keeps the square plus
  // the triangle (10,4)-(11,5.5)-(10,7) bulging out: area 100 + 1.5.
  EXPECT_NEAR(runArea(pts, list, count), 101.5, 1e-9);
  EXPECT_EQ(np, n + 1);
  EXPECT_DOUBLE_EQ(pts[3 * n], 11.0);
  EXPECT_DOUBLE_EQ(pts[3 * n + 1], 5.5);
}

TEST(GradingLoops, OpenChainDropsTheLoopBetweenTheCrossingSegments) {
  std::vector<double> pts{0, 0, 0, 4, 0, 4, 4, 2, 4, 2, 2, 2, 2, -2, 2, 6, -2, 6};
  int M = 100, vpp = 3, ix = 1, iy = 2, iz = 3, np = 6, count = 6, mode = 0;
  pts.resize(3 * M);
  std::vector<int> list{1, 2, 3, 4, 5, 6};
  list.resize(M);
  ASSERT_EQ(KX_J_DLOO6(pts.data(), &vpp, &ix, &iy, &iz, &np, &M, list.data(), &count, &M, &mode), 0);
  // Segment 4-5 crosses 1-2 at (2, 0): the chain becomes 1, X, 5, 6.
  ASSERT_EQ(count, 4);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[2], 5);
  EXPECT_EQ(list[3], 6);
  EXPECT_DOUBLE_EQ(pts[3 * (list[1] - 1)], 2.0);
  EXPECT_DOUBLE_EQ(pts[3 * (list[1] - 1) + 1], 0.0);
  EXPECT_DOUBLE_EQ(pts[3 * (list[1] - 1) + 2], 2.0);  // z along the first crossed segment
}

TEST(GradingLines, CrossingsOfAPolylineWithALine) {
  // A closed 4 x 4 square; the line y = x crosses it at two corners; y = 1 at two sides.
  std::vector<double> sq{0, 0, 1, 4, 0, 2, 4, 4, 3, 0, 4, 4};
  int vpp = 3, ix = 1, iy = 2, iz = 3, n = 4, option = 1, count = 0, cap = 10;
  std::vector<double> res(30);
  double x1 = -1, y1 = 1, x2 = 0, y2 = 1, value = 0;
  ASSERT_EQ(KX_JM_LINP(sq.data(), &vpp, &ix, &iy, &iz, &n, &x1, &y1, &x2, &y2, &option, res.data(), &count, &cap,
                       &value),
            0);
  ASSERT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(res[0], 0.0);  // the closing side first along the line
  EXPECT_DOUBLE_EQ(res[2], 1.75);  // z from 4 (at y 4) to 1 (at y 0) at y 1
  EXPECT_DOUBLE_EQ(res[3], 4.0);
  EXPECT_DOUBLE_EQ(res[5], 2.25);
  option = 0;  // open: the closing side is not there
  ASSERT_EQ(KX_JM_LINP(sq.data(), &vpp, &ix, &iy, &iz, &n, &x1, &y1, &x2, &y2, &option, res.data(), &count, &cap,
                       &value),
            0);
  EXPECT_EQ(count, 1);
  x1 = 0, y1 = 0, x2 = 1, y2 = 1, option = 1;
  ASSERT_EQ(KX_JM_LINP(sq.data(), &vpp, &ix, &iy, &iz, &n, &x1, &y1, &x2, &y2, &option, res.data(), &count, &cap,
                       &value),
            0);
  EXPECT_EQ(count, 2);  // the corners count once each
  x2 = x1, y2 = y1;
  EXPECT_EQ(KX_JM_LINP(sq.data(), &vpp, &ix, &iy, &iz, &n, &x1, &y1, &x2, &y2, &option, res.data(), &count, &cap,
                       &value),
            1);
}

TEST(GradingLines, CrossingsWithArcSegmentsLieOnTheirCircles) {
  // A half circle of radius 5 about (5, 0) from (0, 0) to (10, 0), counter-clockwise (bulge -1
  // runs clockwise, over the top), then a straight leg down to (10, -5).
  std::vector<double> v{0, 0, -1, 10, 0, 0, 10, -5, 0};
  int vpp = 3, ix = 1, iy = 2, ib = 3, n = 3, count = 0, cap = 10;
  std::vector<double> res(30);
  double x1 = 0, y1 = 3, x2 = 1, y2 = 3;  // y = 3 meets the top half at x = 1 and 9
  ASSERT_EQ(KX_JM_LJNP(v.data(), &vpp, &ix, &iy, &ib, &n, &x1, &y1, &x2, &y2, res.data(), &count, &cap), 0);
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(res[0], 1.0, 1e-12);
  EXPECT_NEAR(res[3], 9.0, 1e-12);
  y1 = y2 = -3;  // below: the arc is not there, the leg is
  ASSERT_EQ(KX_JM_LJNP(v.data(), &vpp, &ix, &iy, &ib, &n, &x1, &y1, &x2, &y2, res.data(), &count, &cap), 0);
  ASSERT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(res[0], 10.0);
  v[2] = 1;  // the other way round, under the chord
  ASSERT_EQ(KX_JM_LJNP(v.data(), &vpp, &ix, &iy, &ib, &n, &x1, &y1, &x2, &y2, res.data(), &count, &cap), 0);
  EXPECT_EQ(count, 3);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(std::hypot(res[3 * i] - 5, res[3 * i + 1]), 5.0, 1e-12);
}

TEST(GradingLines, CrossingsOfTwoLinesAndAPolygonCutBySections) {
  std::vector<double> l1{0, 0, 0, 10, 0, 0, 10, 10, 0}, l2{5, -5, 0, 5, 5, 0, 15, 5, 0};
  int c1 = 3, c2 = 3, count = 0, cap = 10;
  std::vector<double> rec(50);
  ASSERT_EQ(KX_IG_PR1(l1.data(), &c1, l2.data(), &c2, rec.data(), &count, &cap), 0);
  ASSERT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(rec[0], 5.0);  // (5, 0) at 5 along line 1
  EXPECT_DOUBLE_EQ(rec[1], 5.0);
  EXPECT_DOUBLE_EQ(rec[2], 0.0);
  EXPECT_DOUBLE_EQ(rec[5], 15.0);  // (10, 5) at 10 + 5
  EXPECT_DOUBLE_EQ(rec[6], 10.0);
  EXPECT_DOUBLE_EQ(rec[7], 5.0);
  // Collinear overlap: one record with both ends.
  std::vector<double> l3{2, 0, 0, 20, 0, 0};
  c2 = 2;
  ASSERT_EQ(KX_IG_PR1(l1.data(), &c1, l3.data(), &c2, rec.data(), &count, &cap), 0);
  ASSERT_GE(count, 1);
  EXPECT_DOUBLE_EQ(rec[0], 2.0);
  EXPECT_DOUBLE_EQ(rec[3], 10.0);

  // A square cut by a horizontal section through it and a vertical one that stops inside.
  std::vector<double> poly{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
  std::vector<double> s1{-1, 1, 0, 5, 1, 0}, s2{2, 5, 0, 2, 2, 0};
  int vpp = 3, ix = 1, iy = 2, iz = 3, np = 4, pcap = 20, n1 = 2, n2 = 2, rc = 0, lc1 = 0, lc2 = 0, pc = 0, lcap = 20;
  poly.resize(60);
  std::vector<int> a(20), b(20), pairs(40);
  ASSERT_EQ(KX_IG_PR2(poly.data(), &vpp, &ix, &iy, &iz, &np, &pcap, s1.data(), &n1, s2.data(), &n2, rec.data(), &rc,
                      a.data(), &lc1, &lcap, b.data(), &lc2, &lcap, pairs.data(), &pc, &lcap),
            0);
  ASSERT_EQ(np, 7);  // three crossing points inserted
  ASSERT_EQ(lc1, 2);
  EXPECT_DOUBLE_EQ(poly[3 * (a[0] - 1)], 0.0);  // along s1: the left side first
  EXPECT_DOUBLE_EQ(poly[3 * (a[0] - 1) + 1], 1.0);
  EXPECT_DOUBLE_EQ(poly[3 * (a[1] - 1)], 4.0);
  ASSERT_EQ(lc2, 1);
  EXPECT_DOUBLE_EQ(poly[3 * (b[0] - 1) + 1], 4.0);
  ASSERT_EQ(pc, 1);  // only s1 passes through; s2 stops inside
  EXPECT_EQ(pairs[0], a[0]);
  EXPECT_EQ(pairs[1], a[1]);
}

// Footprint outputs of the two grade routines.
struct Graded {
  int status = -1, np = 0, topo = 0, pairA = 0, posA = 0, pairB = 0, posB = 0, numA = 0, numB = 0;
  std::vector<double> pts = std::vector<double>(3000), reals = std::vector<double>(1000);
  std::vector<int> ints = std::vector<int>(1000), pairsA = std::vector<int>(2000), positionsA = std::vector<int>(1000),
                   pairsB = std::vector<int>(2000), positionsB = std::vector<int>(1000),
                   numbersA = std::vector<int>(1000), numbersB = std::vector<int>(1000);
  std::vector<signed char> codesA = std::vector<signed char>(1000), codesB = std::vector<signed char>(1000);
};

Graded gradeLevel(std::vector<double> fp, std::vector<signed char> codes, double grade, double level) {
  Graded g;
  int n = int(fp.size() / 6), cap = 1000;
  g.status = KX_JS_D03W(g.pts.data(), &g.np, &cap, fp.data(), &n, codes.data(), g.reals.data(), g.ints.data(), &g.topo,
                        g.pairsA.data(), &g.pairA, &cap, g.positionsA.data(), &g.posA, &cap, g.codesA.data(),
                        g.pairsB.data(), &g.pairB, &cap, g.positionsB.data(), &g.posB, &cap, g.codesB.data(), &grade,
                        &level);
  return g;
}

Graded gradeSurface(std::vector<double> fp, std::vector<signed char> codes, Grid ground) {
  Graded g;
  int n = int(fp.size() / 6), cap = 1000, vpp = 3, ix = 1, iy = 2, iz = 3;
  g.status = KX_JS_D02W(g.pts.data(), &g.np, &cap, fp.data(), &n, codes.data(), g.reals.data(), g.ints.data(), &g.topo,
                        g.pairsA.data(), &g.pairA, &cap, g.positionsA.data(), &g.posA, &cap, g.codesA.data(),
                        g.numbersA.data(), &g.numA, &cap, g.pairsB.data(), &g.pairB, &cap, g.positionsB.data(),
                        &g.posB, &cap, g.codesB.data(), g.numbersB.data(), &g.numB, &cap, ground.pts.data(), &vpp, &ix,
                        &iy, &iz, &ground.np, ground.tris.data(), ground.links.data(), &ground.nt);
  return g;
}

// Plan distance from p to the line through a, b.
double lineDistance(const double* p, const double* a, const double* b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  return std::fabs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / std::hypot(dx, dy);
}

TEST(GradingFootprint, FillDownToALevelAtTheGivenGrade) {
  // A 10 x 10 pad at z 10 over the level 0; fill grade 0.5 (1 vertical on 2 horizontal).
  std::vector<double> fp;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
    fp.insert(fp.end(), {x, y, 10.0, 0.0, 0.5, 0.0});
  const Graded g = gradeLevel(fp, {1, 2, 3, -1}, 0.25, 0.0);
  ASSERT_EQ(g.status, 0);
  ASSERT_EQ(g.np, 8);
  for (int i = 0; i < 4; ++i) {
    const double* f = &g.pts[3 * i];
    const double* d = &g.pts[3 * (4 + i)];
    EXPECT_EQ(g.ints[i], -1);
    EXPECT_DOUBLE_EQ(d[2], 0.0);
    EXPECT_NEAR(g.reals[i], 20.0, 1e-9);
    // The daylight point lies 20 from both sides meeting at the vertex: slope 10 / 20 = the grade.
    const double* prev = &g.pts[3 * ((i + 3) % 4)];
    const double* next = &g.pts[3 * ((i + 1) % 4)];
    EXPECT_NEAR((f[2] - d[2]) / lineDistance(d, prev, f), 0.5, 1e-12);
    EXPECT_NEAR((f[2] - d[2]) / lineDistance(d, f, next), 0.5, 1e-12);
  }
  // Four grade faces (vertex, next, next's daylight, daylight) and the closed daylight line.
  ASSERT_EQ(g.pairA, 4);
  EXPECT_EQ(std::vector<int>(g.positionsA.begin(), g.positionsA.begin() + 4), (std::vector<int>{1, 2, 6, 5}));
  EXPECT_EQ(g.codesA[3], 1);
  ASSERT_EQ(g.pairB, 1);
  EXPECT_EQ(g.posB, 5);
  EXPECT_EQ(g.positionsB[0], g.positionsB[4]);
  EXPECT_EQ(g.codesB[3], -1);
  // A vertex without grades takes the default grade; cutting up to a higher level.
  fp[3] = fp[4] = 0;
  const Graded up = gradeLevel(fp, {0, 0, 0, 0}, 0.25, 15.0);
  ASSERT_EQ(up.status, 0);
  EXPECT_EQ(up.ints[0], 1);
  EXPECT_NEAR(up.reals[0], 20.0, 1e-9);  // 5 up at 0.25
  EXPECT_EQ(gradeLevel({0, 0, 1, 1, 1, 0}, {0}, 1, 0).status, 4);
}

TEST(GradingFootprint, DaylightLiesOnATiltedGroundAtTheGrade) {
  auto ground = [](double x, double y) { return 2.0 + 0.1 * x + 0.05 * y; };
  const Grid g = grid(30, 30, 5.0, ground, -75, -75);
  // A triangle pad at z 8 with cut grade 1 and fill grade 0.5, near the middle.
  std::vector<double> fp{-10, -10, 8, 1, 0.5, 0, 10, -10, 8, 1, 0.5, 0, 0, 10, 8, 1, 0.5, 0};
  const Graded r = gradeSurface(fp, {0, 0, 0}, g);
  ASSERT_EQ(r.status, 0);
  for (int i = 0; i < 3; ++i) {
    const double* f = &r.pts[3 * i];
    const double* d = &r.pts[3 * (3 + i)];
    EXPECT_NEAR(d[2], ground(d[0], d[1]), 1e-9) << i;
    const double grade = ground(f[0], f[1]) > f[2] ? 1.0 : 0.5;
    EXPECT_EQ(r.ints[i], ground(f[0], f[1]) > f[2] ? 1 : -1);
    const double* next = &r.pts[3 * ((i + 1) % 3)];
    EXPECT_NEAR(std::fabs(d[2] - f[2]) / lineDistance(d, f, next), grade, 1e-9) << i;
  }
  EXPECT_EQ(r.numB, 1);
  EXPECT_EQ(r.numbersB[0], 3);
  // A limit shorter than the way to the ground: not reached, the grade line ends at the limit.
  for (int i = 0; i < 3; ++i) fp[6 * i + 5] = 0.5;
  const Graded lim = gradeSurface(fp, {0, 0, 0}, g);
  ASSERT_EQ(lim.status, 0);
  EXPECT_EQ(lim.ints[0], 2);
  EXPECT_DOUBLE_EQ(lim.reals[0], 0.5);
}

// Corrupted inputs: every routine that reads triangles answers a clear status, never crashes.
TEST(GradingRobustness, CorruptedTrianglesAndCountsGiveAStatus) {
  std::mt19937 rng(7);
  const Grid base = grid(4, 4, 1.0, [](double x, double y) { return x * y; });
  for (int round = 0; round < 400; ++round) {
    Grid g = base;
    const int hits = 1 + int(rng() % 3);
    for (int h = 0; h < hits; ++h) {
      const int what = int(rng() % 3);
      const int k = int(rng() % g.tris.size());
      const int value = int(rng() % 60) - 20;
      if (what == 0) g.tris[k] = value;
      else if (what == 1) g.links[k] = value;
      else g.nt = value;
    }
    const int nt = std::clamp(g.nt, -5, base.nt);
    g.nt = nt;
    std::vector<int> list(500), work(1000);
    int count = 0, cap = 500;
    const int s1 = KX_J_LIMMI(g.tris.data(), g.links.data(), &g.nt, list.data(), &count, &cap, work.data());
    EXPECT_TRUE(s1 == 0 || s1 == 1 || s1 == 3) << s1;
    const Graded r = gradeSurface({1, 1, 5, 1, 1, 0, 2, 1, 5, 1, 1, 0, 2, 2, 5, 1, 1, 0}, {0, 0, 0}, g);
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
    std::vector<double> line{-1, 0.5, 0, 5, 3.5, 9, E, E, E};
    int L = 500, vpp = 3, ix = 1, iy = 2, iz = 3, nl = 3, n1 = 0, n2 = 0, n3 = 0, bc = 0;
    std::vector<double> r1(3 * L), r2(3 * L), r3(3 * L), vals(L);
    std::vector<int> i1(L), i2(L);
    const int s3 = KX_JV_PRZZ(g.tris.data(), g.links.data(), &g.nt, g.pts.data(), &vpp, &ix, &iy, &iz, &g.np, &L,
                              list.data(), &bc, line.data(), &nl, i1.data(), i2.data(), vals.data(), r1.data(), &n1, &L,
                              r2.data(), &n2, &L, r3.data(), &n3, &L);
    EXPECT_TRUE(s3 == 0 || s3 == 1) << s3;
  }
  // Null pointers and counts beyond capacities.
  int vpp = 3, ix = 1, iy = 2, iz = 3, np = 4, cap = 2, count = 0, mode = 0;
  std::vector<double> pts(12);
  std::vector<int> list{1, 2, 3, 4};
  EXPECT_EQ(KX_J_DLOO6(pts.data(), &vpp, &ix, &iy, &iz, &np, &cap, list.data(), &count, &cap, &mode), 1);
  EXPECT_EQ(KX_J_DLOO6(nullptr, &vpp, &ix, &iy, &iz, &np, &cap, list.data(), &count, &cap, &mode), 1);
  EXPECT_EQ(KX_J_LIMMI(nullptr, nullptr, &np, nullptr, &count, &cap, nullptr), 1);
  double nan = std::nan("");
  std::vector<double> bad{0, 0, nan, 1, 1, 1};
  int two = 2, rc = 0, rcap = 5;
  std::vector<double> rec(25);
  EXPECT_EQ(KX_IG_PR1(bad.data(), &two, bad.data(), &two, rec.data(), &rc, &rcap), 1);
}

}  // namespace
