// The TIN of the surfaces stand-in: Delaunay triangles (no point inside a
// triangle's circumcircle), planes reproduced exactly, sections with a point
// at every edge crossed, and the named surfaces of the module.
#include <outside/Tin.h>

#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

double Plane(double x, double y) { return 100 + 0.02 * x - 0.05 * y; }

std::vector<kxp::TinPoint> RandomPlanePoints(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-50, 50);
  std::vector<kxp::TinPoint> pts;
  for (int i = 0; i < n; ++i) {
    const double x = u(rng), y = u(rng);
    pts.push_back({x, y, Plane(x, y)});
  }
  return pts;
}

TEST(Tin, DelaunayTrianglesCoverTheHull) {
  for (unsigned seed : {3u, 4u, 11u}) {
  SCOPED_TRACE(seed);
  kxp::Tin tin;
  const std::vector<kxp::TinPoint> pts = RandomPlanePoints(150, seed);
  ASSERT_TRUE(tin.build(pts));
  // Euler: a triangulation of n points with h on the hull has 2n - 2 - h triangles.
  const auto& p = tin.points();
  double area = 0;
  for (const auto& t : tin.triangles()) {
    const auto &a = p[t[0]], &b = p[t[1]], &c = p[t[2]];
    const double orient = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GT(orient, 0);
    area += orient / 2;
    // Empty circumcircle: no other point strictly inside.
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    const double ux = ((a.x * a.x + a.y * a.y) * (b.y - c.y) + (b.x * b.x + b.y * b.y) * (c.y - a.y) +
                       (c.x * c.x + c.y * c.y) * (a.y - b.y)) / d;
    const double uy = ((a.x * a.x + a.y * a.y) * (c.x - b.x) + (b.x * b.x + b.y * b.y) * (a.x - c.x) +
                       (c.x * c.x + c.y * c.y) * (b.x - a.x)) / d;
    const double r = std::hypot(a.x - ux, a.y - uy);
    for (const auto& q : p) EXPECT_GE(std::hypot(q.x - ux, q.y - uy), r * (1 - 1e-9));
  }
  // The triangles tile the convex hull: compare with the hull's area.
  std::vector<kxp::TinPoint> sorted = p;
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](const kxp::TinPoint& o, const kxp::TinPoint& a, const kxp::TinPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<kxp::TinPoint> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t start = hull.size();
    for (const auto& q : sorted) {
      while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), q) <= 0) hull.pop_back();
      hull.push_back(q);
    }
    hull.pop_back();
    std::reverse(sorted.begin(), sorted.end());
  }
  double hullArea = 0;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const auto& a = hull[i];
    const auto& b = hull[(i + 1) % hull.size()];
    hullArea += (a.x * b.y - b.x * a.y) / 2;
  }
  EXPECT_NEAR(area, hullArea, 1e-6 * hullArea);
  EXPECT_EQ(tin.triangles().size(), 2 * p.size() - 2 - hull.size());
  }
}

TEST(Tin, PlaneElevationsAndSections) {
  kxp::Tin tin;
  ASSERT_TRUE(tin.build(RandomPlanePoints(80, 5)));
  double z = 0;
  ASSERT_TRUE(tin.elevationAt(1.5, -2.5, z));
  EXPECT_NEAR(z, Plane(1.5, -2.5), 1e-9);
  EXPECT_FALSE(tin.elevationAt(500, 0, z));
  const auto section = tin.sectionAlong({{-20, -20}, {0, 10}, {25, 10}});
  ASSERT_GT(section.size(), 10u);
  for (std::size_t i = 0; i < section.size(); ++i) {
    EXPECT_NEAR(section[i].z, Plane(section[i].x, section[i].y), 1e-9);
    if (i > 0) {
      EXPECT_GT(section[i].distance, section[i - 1].distance);
    }
  }
  EXPECT_NEAR(section.front().distance, 0, 1e-12);
  EXPECT_NEAR(section.back().distance, std::hypot(20, 30) + 25, 1e-9);
}

TEST(Tin, PointsThatMakeNoSurface) {
  kxp::Tin tin;
  EXPECT_FALSE(tin.build({{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 4}}));
  EXPECT_FALSE(tin.build({{0, 0, 1}, {0, 0, 2}, {1, 0, 1}}));
  EXPECT_TRUE(tin.triangles().empty());
  ASSERT_TRUE(tin.build({{0, 0, 1}, {0, 0, 9}, {1, 0, 1}, {0, 1, 1}}));
  EXPECT_EQ(tin.triangles().size(), 1u);
}

// A regular grid of cols x rows squares, each cut into two triangles, on
// the plane.
kxp::Tin GridTin(int cols, int rows, double size) {
  std::vector<kxp::TinPoint> pts;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) pts.push_back({i * size, j * size, Plane(i * size, j * size)});
  std::vector<std::array<int, 3>> tris;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      const int a = j * (cols + 1) + i, b = a + 1, c = a + cols + 1, d = c + 1;
      tris.push_back({a, b, d});
      tris.push_back({a, d, c});
    }
  kxp::Tin tin;
  EXPECT_TRUE(tin.assign(std::move(pts), tris));
  return tin;
}

bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
  };
  const double o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
  const double o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
  return o1 * o2 <= 0 && o3 * o4 <= 0;
}

TEST(Tin, GridQueriesFindEveryTriangleASegmentCrosses) {
  kxp::Tin tin;
  ASSERT_TRUE(tin.build(RandomPlanePoints(300, 21)));
  const auto& p = tin.points();
  std::mt19937 rng(66);
  std::uniform_real_distribution<double> u(-60, 60);
  for (int round = 0; round < 200; ++round) {
    const double x0 = u(rng), y0 = u(rng), x1 = round % 7 == 0 ? x0 : u(rng), y1 = u(rng);
    const std::vector<int> near = tin.trianglesNear(x0, y0, x1, y1);
    // Every triangle with an edge the segment crosses (checked against all
    // triangles) is among those the grid offers.
    for (int i = 0; i < static_cast<int>(tin.triangles().size()); ++i) {
      const auto& t = tin.triangles()[static_cast<std::size_t>(i)];
      bool crossed = false;
      for (int k = 0; k < 3 && !crossed; ++k) {
        const auto &a = p[t[k]], &b = p[t[(k + 1) % 3]];
        crossed = SegmentsCross(x0, y0, x1, y1, a.x, a.y, b.x, b.y);
      }
      if (crossed) {
        EXPECT_TRUE(std::binary_search(near.begin(), near.end(), i)) << round << " " << i;
      }
    }
  }
}

TEST(Tin, ACutOfALargePlaneVisitsAboutTheSquareRootOfItsTriangles) {
  // 2 * 100 * 100 triangles; a cut across touches a few hundred.
  const kxp::Tin tin = GridTin(100, 100, 1.0);
  EXPECT_EQ(tin.triangles().size(), 20000u);
  const std::vector<int> near = tin.trianglesNear(-5, 3.3, 105, 97.1);
  EXPECT_LT(near.size(), 2000u);
  const auto section = tin.sectionAlong({{-5, 3.3}, {105, 97.1}});
  ASSERT_GT(section.size(), 200u);
  for (const auto& point : section) EXPECT_NEAR(point.z, Plane(point.x, point.y), 1e-9);
  double z = 0;
  ASSERT_TRUE(tin.elevationAt(37.25, 81.5, z));
  EXPECT_NEAR(z, Plane(37.25, 81.5), 1e-9);
  // The outline runs round the square counter-clockwise.
  const auto outline = tin.outline();
  EXPECT_EQ(outline.size(), 400u);
  double twiceArea = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const auto &a = outline[i], &b = outline[(i + 1) % outline.size()];
    twiceArea += a.x * b.y - b.x * a.y;
  }
  EXPECT_NEAR(twiceArea / 2, 100.0 * 100.0, 1e-6);
  // Bad triangles of an assigned triangulation are left out.
  kxp::Tin small;
  EXPECT_TRUE(small.assign({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{0, 1, 2}, {0, 1, 7}, {0, 0, 1}, {2, 1, 0}}));
  EXPECT_EQ(small.triangles().size(), 2u);
  EXPECT_FALSE(small.assign({{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}, {{0, 1, 2}}));
}

TEST(TerrainModule, NamedSurfacesThroughTheExports) {
  ASSERT_TRUE(zcrxLoadModule(L"KxTerrainModel20.zrx", false, false));
  using Create = int (*)(const wchar_t*, const double*, int);
  using Elevation = int (*)(const wchar_t*, double, double, double*);
  using Section = int (*)(const wchar_t*, const double*, int, double*, int);
  auto create = reinterpret_cast<Create>(zcrxDynamicLinker->getSymbolAddress(L"KxTerrainModel20.zrx", "kxtmSurfaceCreate"));
  auto elevation =
      reinterpret_cast<Elevation>(zcrxDynamicLinker->getSymbolAddress(L"KxTerrainModel20.zrx", "kxtmSurfaceElevation"));
  auto section = reinterpret_cast<Section>(zcrxDynamicLinker->getSymbolAddress(L"KxTerrainModel20.zrx", "kxtmSurfaceSection"));
  ASSERT_TRUE(create && elevation && section);
  const double square[] = {0, 0, 10, 10, 0, 20, 10, 10, 30, 0, 10, 20};
  EXPECT_EQ(create(L"Рельеф", square, 4), 2);
  double z = 0;
  EXPECT_EQ(elevation(L"Рельеф", 5, 5, &z), 1);
  EXPECT_EQ(elevation(L"Другой", 5, 5, &z), 0);
  const double path[] = {-1, 5, 11, 5};
  EXPECT_EQ(section(L"Рельеф", path, 2, nullptr, 0), -3);
  double out[12];
  ASSERT_EQ(section(L"Рельеф", path, 2, out, 3), 3);
  EXPECT_NEAR(out[0], 1, 1e-12);    // enters at x = 0
  EXPECT_NEAR(out[4], 6, 1e-12);    // the diagonal
  EXPECT_NEAR(out[11], 25, 1e-12);  // leaves at x = 10
  zcrxUnloadModule(L"KxTerrainModel20.zrx", false);
}

}  // namespace

// A cut that runs through a row of vertices lies along the edges between
// them up to rounding; such an edge must not be taken for a crossing (where
// two all but parallel lines meet is rounding noise), or the cut gains a
// point off the surface. The triangles round two such edges of a surveyed
// ground, and the cut of a sample line on a curve, exactly as met; a second
// method, the elevation at each cut point's plan position, checks them.
TEST(Tin, ACutAlongARowOfVerticesStaysOnTheSurface) {
  kxp::Tin tin;
  ASSERT_TRUE(tin.assign({
      {0x1.691b9e263ab7ep+6, -0x1.3ce9eb9e02f84p+3, 0x1.8cb57b131064ep+6},
      {0x1.6a38069023ce8p+6, -0x1.3e6528a2fa707p+4, 0x1.89d64d6ea577p+6},
      {0x1.6b546efa0ce53p+6, -0x1.de555b76f364dp+4, 0x1.8a49893cc7266p+6},
      {0x1.8fe6bb01d2423p+6, 0x1.7aecc95080b15p-1, 0x1.9196a32af75eep+6},
      {0x1.94562b2a300c9p+6, -0x1.26580ab805deap+3, 0x1.8c8f028cdc582p+6},
      {0x1.98c59b528dd7p+6, -0x1.322f710289e42p+4, 0x1.897b1676cf826p+6},
      {0x1.9d350b7aeba16p+6, -0x1.d132dca910d9p+4, 0x1.89a5539e558cp+6},
      {0x1.b7408e046bbd9p+6, 0x1.3e93031f23cbp+1, 0x1.926002c7d1b0bp+6},
      {0x1.c125f8a6f7b44p+6, -0x1.ccd11ae644bfp+2, 0x1.8d60109d7ae4ap+6},
      {0x1.cb0b634983abp+6, -0x1.0e3aedd706d9p+4, 0x1.89e2be821019dp+6}},
                         {{0, 1, 4}, {1, 2, 5}, {3, 0, 4}, {3, 4, 7}, {4, 1, 5}, {4, 5, 8}, {5, 2, 6}, {5, 6, 9}, {7, 4, 8}, {8, 5, 9}}));
  ASSERT_EQ(tin.triangles().size(), 10u);
  const auto section = tin.sectionAlong({{0x1.84d0229ce7c83p+6, 0x1.995ff36ad569bp+4},
                                         {0x1.9afd5366bcbc3p+6, -0x1.81b126d5cd5e9p+4}});
  // The vertices at 35, 45 and 55 m along the cut and the crossings on either side.
  ASSERT_GE(section.size(), 3u);
  for (const auto& p : section) {
    double z = 0;
    ASSERT_TRUE(tin.elevationAt(p.x, p.y, z)) << p.distance;
    EXPECT_NEAR(p.z, z, 1e-9) << p.distance;
  }
}
