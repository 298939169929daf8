// Constrained Delaunay triangulation of the native library, checked against
// geometric identities: the empty-circle property (by a determinant in long
// double, independent of the library's predicates), Euler's count, symmetric
// neighbour links, and structure lines present as edges.
#include <gtest/gtest.h>
#include <native/NativeTriangulation.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

struct TriangulationResult {
  int status = -1;
  int pointCount = 0;
  std::vector<double> points;
  std::vector<int> tris, links, chain;
  std::vector<signed char> flags;
  int triCount = 0, chainCount = 0;
  std::vector<double> info = std::vector<double>(20, 0.0);
};

TriangulationResult triangulate(std::vector<double> pts, std::vector<double> structure = {}, double maxEdge = -1.0) {
  TriangulationResult r;
  int n = static_cast<int>(pts.size() / 3);
  int cap = 5 * n + 1000;
  r.points = pts;
  r.points.resize(static_cast<size_t>(cap) * 3, 0.0);
  r.pointCount = n;
  r.flags.assign(cap, 0);
  int ns = static_cast<int>(structure.size() / 3);
  int vpp = 3, ix = 1, iy = 2, iz = 3, chainCap = 4 * cap, tcap = 10 * cap;
  r.chain.assign(chainCap, 0);
  std::vector<int> w2(cap), w3(cap), w4(2 * cap);
  r.tris.assign(3 * tcap, 0);
  r.links.assign(3 * tcap, 0);
  double tol = 1e-5;
  r.status = KX_JZ_TRI(r.points.data(), &vpp, &ix, &iy, &iz, &r.pointCount, &cap, r.flags.data(),
                       structure.empty() ? nullptr : structure.data(), &ns, r.chain.data(), &r.chainCount, &chainCap,
                       w2.data(), &cap, w3.data(), r.info.data(), &tol, &maxEdge, r.tris.data(), r.links.data(),
                       &r.triCount, &tcap, w4.data());
  return r;
}

double X(const TriangulationResult& r, int num) { return r.points[3 * (num - 1)]; }
double Y(const TriangulationResult& r, int num) { return r.points[3 * (num - 1) + 1]; }

// In-circle determinant in long double relative to the circle's size: > eps strictly inside.
bool strictlyInside(const TriangulationResult& r, int a, int b, int c, int d) {
  long double ax = X(r, a) - X(r, d), ay = Y(r, a) - Y(r, d);
  long double bx = X(r, b) - X(r, d), by = Y(r, b) - Y(r, d);
  long double cx = X(r, c) - X(r, d), cy = Y(r, c) - Y(r, d);
  long double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                    (cx * cx + cy * cy) * (ax * by - bx * ay);
  long double scale = (ax * ax + ay * ay + bx * bx + by * by + cx * cx + cy * cy);
  return det > 1e-9L * scale * scale;
}

// Checks orientation, link symmetry and Euler's count; returns the undirected edge set.
std::set<std::pair<int, int>> checkMesh(const TriangulationResult& r) {
  std::set<std::pair<int, int>> edges;
  std::map<std::pair<int, int>, int> directed;
  std::set<int> used;
  for (int t = 0; t < r.triCount; ++t) {
    const int* v = &r.tris[3 * t];
    double area =
        (X(r, v[1]) - X(r, v[0])) * (Y(r, v[2]) - Y(r, v[0])) - (Y(r, v[1]) - Y(r, v[0])) * (X(r, v[2]) - X(r, v[0]));
    EXPECT_GT(area, 0.0) << "triangle " << t;
    for (int k = 0; k < 3; ++k) {
      int a = v[k], b = v[(k + 1) % 3];
      used.insert(a);
      edges.insert({std::min(a, b), std::max(a, b)});
      EXPECT_EQ(directed.count({a, b}), 0u) << "edge used twice in one direction";
      directed[{a, b}] = t;
    }
  }
  int border = 0;
  for (int t = 0; t < r.triCount; ++t) {
    const int* v = &r.tris[3 * t];
    for (int k = 0; k < 3; ++k) {
      int a = v[k], b = v[(k + 1) % 3];
      auto it = directed.find({b, a});
      int link = r.links[3 * t + k];
      if (it == directed.end()) {
        EXPECT_EQ(link, 0);
        ++border;
      } else {
        EXPECT_EQ(link, it->second + 1);
      }
    }
  }
  // Euler for a triangulated disc: T = 2V - B - 2 with B border vertices (= border edges).
  EXPECT_EQ(r.triCount, 2 * static_cast<int>(used.size()) - border - 2);
  return edges;
}

TEST(NativeTriangulation, RandomPointsAreDelaunay) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0.0, 100.0);
  std::vector<double> pts;
  for (int i = 0; i < 300; ++i) pts.insert(pts.end(), {u(gen), u(gen), u(gen)});
  TriangulationResult r = triangulate(pts);
  ASSERT_EQ(r.status, 0);
  ASSERT_GT(r.triCount, 0);
  checkMesh(r);
  for (int t = 0; t < r.triCount; ++t)
    for (int d = 1; d <= r.pointCount; ++d) {
      const int* v = &r.tris[3 * t];
      if (d == v[0] || d == v[1] || d == v[2]) continue;
      ASSERT_FALSE(strictlyInside(r, v[0], v[1], v[2], d)) << "triangle " << t << " point " << d;
    }
  // The border chain is one closed ring of the convex hull's points.
  ASSERT_GT(r.chainCount, 3);
  EXPECT_EQ(r.chain[0], r.chain[r.chainCount - 1]);
  EXPECT_EQ(r.info[1], r.triCount);
  EXPECT_DOUBLE_EQ(r.info[9], 1e-5);
}

TEST(NativeTriangulation, GridWithCocircularPointsAndDuplicates) {
  // A 6 x 6 grid: every cell is co-circular; plus duplicates within the tolerance.
  std::vector<double> pts;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) pts.insert(pts.end(), {double(i), double(j), double(i + j)});
  pts.insert(pts.end(), {2.000001, 3.0, 9.0, 0.0, 0.0, 5.0});
  TriangulationResult r = triangulate(pts);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.triCount, 50);  // 25 cells, two triangles each
  EXPECT_EQ(r.flags[36], 1);
  EXPECT_EQ(r.flags[37], 1);
  EXPECT_EQ(r.flags[0], 0);
  checkMesh(r);
}

TEST(NativeTriangulation, StructureLinesBecomeEdges) {
  // Random points plus a long diagonal zig-zag line and a second line crossing it.
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(0.0, 100.0);
  std::vector<double> pts;
  for (int i = 0; i < 200; ++i) pts.insert(pts.end(), {u(gen), u(gen), 1.0});
  const double S = -999998.0;
  std::vector<double> line{5, 5, 10, 50, 60, 20, 95, 90, 30, S, S, S, 5, 95, 0, 95, 5, 40, S, S, S};
  TriangulationResult r = triangulate(pts, line);
  ASSERT_EQ(r.status, 0);
  auto edges = checkMesh(r);
  // Structure points not among the points were appended; the crossing of the two lines added
  // a point: 5 structure points + 1 crossing.
  EXPECT_EQ(r.pointCount, 200 + 5 + 1);
  // Every structure segment is covered by edges along it (split at the crossing).
  auto onSegment = [&](int p, double ax, double ay, double bx, double by) {
    double cr = (bx - ax) * (Y(r, p) - ay) - (by - ay) * (X(r, p) - ax);
    double len = std::hypot(bx - ax, by - ay);
    double t = ((X(r, p) - ax) * (bx - ax) + (Y(r, p) - ay) * (by - ay)) / (len * len);
    return std::fabs(cr) / len < 1e-7 && t > -1e-9 && t < 1 + 1e-9;
  };
  auto covered = [&](double ax, double ay, double bx, double by) {
    double sum = 0;
    for (auto [a, b] : edges)
      if (onSegment(a, ax, ay, bx, by) && onSegment(b, ax, ay, bx, by))
        sum += std::hypot(X(r, a) - X(r, b), Y(r, a) - Y(r, b));
    return sum;
  };
  EXPECT_NEAR(covered(5, 5, 50, 60), std::hypot(45, 55), 1e-6);
  EXPECT_NEAR(covered(50, 60, 95, 90), std::hypot(45, 30), 1e-6);
  EXPECT_NEAR(covered(5, 95, 95, 5), std::hypot(90, 90), 1e-6);
  // The crossing point's z is interpolated along the earlier line (z from 10 to 20 on the
  // first segment; (5 + 45t) + (5 + 55t) = 100 gives t = 0.9).
  const double* p = &r.points[3 * 205];
  EXPECT_NEAR(p[0], 45.5, 1e-9);
  EXPECT_NEAR(p[1], 54.5, 1e-9);
  EXPECT_NEAR(p[2], 19.0, 1e-9);
}

TEST(NativeTriangulation, DegenerateSetsGiveAStatusAndNoCrash) {
  // All collinear: no triangle, status 0.
  std::vector<double> line;
  for (int i = 0; i < 20; ++i) line.insert(line.end(), {double(i), 2.0 * i, 0.0});
  TriangulationResult r = triangulate(line);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.triCount, 0);
  // One point, all the same point, nothing at all.
  EXPECT_EQ(triangulate({1, 1, 1}).triCount, 0);
  EXPECT_EQ(triangulate({1, 1, 1, 1, 1, 1, 1, 1, 1}).triCount, 0);
  EXPECT_EQ(triangulate({}).triCount, 0);
  // Huge coordinates with tiny differences still triangulate exactly.
  std::vector<double> huge{1e15, 1e15,     0,        1e15 + 1, 1e15,       0,          1e15, 1e15 + 1,
                           0,    1e15 + 1, 1e15 + 1, 0,        1e15 + 0.5, 1e15 + 0.5, 0};
  TriangulationResult h = triangulate(huge);
  ASSERT_EQ(h.status, 0);
  EXPECT_EQ(h.triCount, 4);
  checkMesh(h);
  // Random fuzz: clustered, collinear, duplicated, NaN; every call ends with a status.
  std::mt19937 gen(3);
  for (int round = 0; round < 200; ++round) {
    std::uniform_int_distribution<int> count(0, 40), kind(0, 5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> pts, st;
    const int n = count(gen);
    for (int i = 0; i < n; ++i) {
      double x = u(gen), y = u(gen);
      switch (kind(gen)) {
        case 0:
          y = 0.5 * x;
          break;
        case 1:
          x = std::round(x * 3);
          y = std::round(y * 3);
          break;
        case 2:
          x *= 1e12;
          y *= 1e12;
          break;
        case 3:
          if (i % 7 == 0) x = std::nan("");
          break;
        default:
          break;
      }
      pts.insert(pts.end(), {x, y, u(gen)});
      if (i % 3 == 0) st.insert(st.end(), {x, y, 0.0});
      if (i % 11 == 10) st.insert(st.end(), {-999998.0, -999998.0, -999998.0});
    }
    TriangulationResult f = triangulate(pts, st);
    EXPECT_TRUE(f.status == 0 || f.status == 3 || f.status == 5) << f.status;
    if (f.status == 0) {
      for (int t = 0; t < 3 * f.triCount; ++t) {
        ASSERT_GE(f.tris[t], 1);
        ASSERT_LE(f.tris[t], f.pointCount);
      }
    }
  }
}

TEST(NativeTriangulation, InvalidArgumentsAreRefused) {
  std::vector<double> pts{0, 0, 0, 1, 0, 0, 0, 1, 0};
  int vpp = 3, ix = 1, iy = 2, iz = 3, n = 3, cap = 2, tcap = 10, cnt = 0, ns = 0;
  std::vector<signed char> flags(10);
  std::vector<int> tris(30), links(30);
  double tol = 1e-5, maxEdge = -1;
  // Capacity below the count.
  EXPECT_EQ(
      KX_JZ_TRI(pts.data(), &vpp, &ix, &iy, &iz, &n, &cap, flags.data(), nullptr, &ns, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, &tol, &maxEdge, tris.data(), links.data(), &cnt, &tcap, nullptr),
      1);
  cap = 3;
  ix = 4;
  EXPECT_EQ(
      KX_JZ_TRI(pts.data(), &vpp, &ix, &iy, &iz, &n, &cap, flags.data(), nullptr, &ns, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, &tol, &maxEdge, tris.data(), links.data(), &cnt, &tcap, nullptr),
      1);
  ix = 1;
  tcap = 0;  // one triangle does not fit
  EXPECT_EQ(
      KX_JZ_TRI(pts.data(), &vpp, &ix, &iy, &iz, &n, &cap, flags.data(), nullptr, &ns, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, &tol, &maxEdge, tris.data(), links.data(), &cnt, &tcap, nullptr),
      3);
  tcap = 10;
  EXPECT_EQ(
      KX_JZ_TRI(pts.data(), &vpp, &ix, &iy, &iz, &n, &cap, flags.data(), nullptr, &ns, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, &tol, &maxEdge, tris.data(), links.data(), &cnt, &tcap, nullptr),
      0);
  EXPECT_EQ(cnt, 1);
}

}  // namespace

namespace {

TEST(NativeTriangulation, LargeSetWithManyCrossingLines) {
  std::mt19937 gen(21);
  std::uniform_real_distribution<double> u(0.0, 1000.0);
  std::vector<double> pts, st;
  for (int i = 0; i < 20000; ++i) pts.insert(pts.end(), {u(gen), u(gen), u(gen)});
  for (int line = 0; line < 40; ++line) {
    for (int k = 0; k < 4; ++k) st.insert(st.end(), {u(gen), u(gen), 0.0});
    st.insert(st.end(), {-999998.0, -999998.0, -999998.0});
  }
  TriangulationResult r = triangulate(pts, st);
  ASSERT_EQ(r.status, 0);
  EXPECT_GT(r.pointCount, 20000 + 160);  // the lines cross each other
  checkMesh(r);
}

}  // namespace

namespace {

TEST(NativeTriangulation, ClosedOutlineBoundsTheAreaInModeMinus10) {
  // A comb-shaped (concave) polygon given once as points and once as a structure line that is not
  // closed explicitly.
  std::vector<double> outline{0, 0, 0, 10, 0, 0, 10, 6, 0, 8, 6, 0, 8, 2, 0, 6, 2, 0,
                              6, 6, 0, 4,  6, 0, 4,  2, 0, 2, 2, 0, 2, 6, 0, 0, 6, 0};
  std::vector<double> line = outline;
  line.insert(line.end(), {-999998.0, -999998.0, -999998.0});
  TriangulationResult r = triangulate(outline, line, -10.0);
  ASSERT_EQ(r.status, 0);
  // Shoelace area of the outline: 10 x 6 minus three 2 x 4 notches... two notches: 60 - 2 * 8 = 44.
  double area = 0;
  for (int t = 0; t < r.triCount; ++t) {
    const int* v = &r.tris[3 * t];
    area += 0.5 * ((X(r, v[1]) - X(r, v[0])) * (Y(r, v[2]) - Y(r, v[0])) -
                   (Y(r, v[1]) - Y(r, v[0])) * (X(r, v[2]) - X(r, v[0])));
  }
  EXPECT_DOUBLE_EQ(area, 44.0);
  EXPECT_EQ(r.triCount, 12 - 2);
  checkMesh(r);
  // Without the mode the hull is filled: the rectangle's 60.
  TriangulationResult hull = triangulate(outline, line, -1.0);
  double hullArea = 0;
  for (int t = 0; t < hull.triCount; ++t) {
    const int* v = &hull.tris[3 * t];
    hullArea += 0.5 * ((X(hull, v[1]) - X(hull, v[0])) * (Y(hull, v[2]) - Y(hull, v[0])) -
                       (Y(hull, v[1]) - Y(hull, v[0])) * (X(hull, v[2]) - X(hull, v[0])));
  }
  EXPECT_DOUBLE_EQ(hullArea, 60.0);
}

}  // namespace
