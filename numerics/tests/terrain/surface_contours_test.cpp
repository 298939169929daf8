// KxMtSurface: rebuilding a surface from points, structure lines and
// boundaries, and its contours, checked against the surface's own geometry.
#include <gtest/gtest.h>
#include <numerics/KxMtSurface.h>

#include "ArgsAt.h"
#include "BoundedMemory.h"

#include <native/NativeTable.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

struct Tin {
  ZcArray<ZcGePoint3d> pts;
  ZcArray<int> v0, v1, v2, l0, l1, l2;
};

// A paraboloid 12.7 - 12.4 (x^2 + y^2) / 200 on a grid over [-10, 10]^2: z from 0.3 to 12.7.
ZcArray<ZcGePoint3d> paraboloidPoints() {
  ZcArray<ZcGePoint3d> pts;
  for (int i = -10; i <= 10; ++i)
    for (int j = -10; j <= 10; ++j) pts.append(ZcGePoint3d(i, j, 12.7 - 12.4 * (i * i + j * j) / 200.0));
  return pts;
}

Tin rebuild(const ZcArray<ZcGePoint3d>& pts, const ZcArray<ZcGePolyline3d*>& boundaries = ZcArray<ZcGePolyline3d*>(),
            const ZcArray<ZcGePolyline3d*>& lines = ZcArray<ZcGePolyline3d*>(), int* result = nullptr) {
  Tin t;
  const int r = KxMtSurface::rebuildSurfase(pts, boundaries, lines, t.pts, t.v0, t.v1, t.v2, t.l0, t.l1, t.l2);
  if (result) *result = r;
  return t;
}

void freeAll(ZcArray<void*>& a) {
  for (int i = 0; i < a.length(); ++i) delete static_cast<ZcGePolyline3d*>(a[i]);
  a.setLogicalLength(0);
}

TEST(KxMtSurface, RebuildGivesATriangulationWithSymmetricLinks) {
  int r = 0;
  Tin t = rebuild(paraboloidPoints(), ZcArray<ZcGePolyline3d*>(), ZcArray<ZcGePolyline3d*>(), &r);
  ASSERT_EQ(r, 1);
  ASSERT_EQ(t.pts.length(), 441);
  ASSERT_EQ(t.v0.length(), 800);
  const ZcArray<int>* v[3] = {&t.v0, &t.v1, &t.v2};
  const ZcArray<int>* l[3] = {&t.l0, &t.l1, &t.l2};
  for (int f = 0; f < t.v0.length(); ++f)
    for (int k = 0; k < 3; ++k) {
      const int a = (*v[k])[f], b = (*v[(k + 1) % 3])[f], g = (*l[k])[f];
      if (g < 0) continue;
      // The neighbour has the same edge the other way round and links back.
      bool back = false;
      for (int j = 0; j < 3; ++j)
        if ((*v[j])[g] == b && (*v[(j + 1) % 3])[g] == a) back = (*l[j])[g] == f;
      EXPECT_TRUE(back) << f << " " << k;
    }
}

TEST(KxMtSurface, StructureLinesAndBoundaries) {
  ZcArray<ZcGePoint3d> pts = paraboloidPoints();
  // A structure line across the cells (off the grid diagonals) and a closed boundary.
  ZcGePoint3dArray linePts;
  linePts.append(ZcGePoint3d(-7.5, -3.2, 5));
  linePts.append(ZcGePoint3d(6.3, 4.1, 6));
  linePts.append(ZcGePoint3d(8.7, -6.6, 7));
  ZcGePolyline3d line(linePts);
  ZcGePoint3dArray bPts;
  for (auto [x, y] : {std::pair{-8.0, -8.0}, {8.0, -8.0}, {8.0, 8.0}, {-8.0, 8.0}, {-8.0, -8.0}})
    bPts.append(ZcGePoint3d(x, y, 0));
  ZcGePolyline3d boundary(bPts);
  ZcArray<ZcGePolyline3d*> lines, boundaries;
  lines.append(&line);
  lines.append(nullptr);
  boundaries.append(&boundary);
  int r = 0;
  Tin t = rebuild(pts, boundaries, lines, &r);
  ASSERT_EQ(r, 1);
  // Every triangle lies inside the boundary square.
  double area = 0;
  for (int f = 0; f < t.v0.length(); ++f) {
    const ZcGePoint3d a = t.pts[t.v0[f]], b = t.pts[t.v1[f]], c = t.pts[t.v2[f]];
    for (const ZcGePoint3d& p : {a, b, c}) {
      EXPECT_LE(std::fabs(p.x), 8.0 + 1e-9);
      EXPECT_LE(std::fabs(p.y), 8.0 + 1e-9);
    }
    area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  }
  EXPECT_NEAR(area, 256.0, 1e-9);  // the triangles tile the square
  // The structure line's segments are covered by triangle edges.
  auto covered = [&](ZcGePoint3d s, ZcGePoint3d e) {
    double sum = 0;
    std::set<std::pair<int, int>> seen;
    const double len = std::hypot(e.x - s.x, e.y - s.y);
    auto on = [&](const ZcGePoint3d& p) {
      return std::fabs((e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x)) / len < 1e-9 &&
             std::fmin(s.x, e.x) - 1e-9 <= p.x && p.x <= std::fmax(s.x, e.x) + 1e-9;
    };
    const ZcArray<int>* v[3] = {&t.v0, &t.v1, &t.v2};
    for (int f = 0; f < t.v0.length(); ++f)
      for (int k = 0; k < 3; ++k) {
        int a = (*v[k])[f], b = (*v[(k + 1) % 3])[f];
        if (a > b) std::swap(a, b);
        if (!seen.insert({a, b}).second) continue;
        if (on(t.pts[a]) && on(t.pts[b])) sum += std::hypot(t.pts[a].x - t.pts[b].x, t.pts[a].y - t.pts[b].y);
      }
    return sum;
  };
  EXPECT_NEAR(covered(linePts[0], linePts[1]), linePts[0].distanceTo(ZcGePoint3d(6.3, 4.1, 5)), 1e-9);
  // Structure lines of 2 fit points in all are ignored: their points are not even added.
  ZcGePoint3dArray two;
  two.append(ZcGePoint3d(0.5, 0.5, 0));
  two.append(ZcGePoint3d(1.5, 0.2, 0));
  ZcGePolyline3d shortLine(two);
  ZcArray<ZcGePolyline3d*> shortLines;
  shortLines.append(&shortLine);
  Tin s = rebuild(pts, ZcArray<ZcGePolyline3d*>(), shortLines, &r);
  ASSERT_EQ(r, 1);
  EXPECT_EQ(s.pts.length(), 441);
  // Too few points: 0, outputs untouched.
  ZcArray<ZcGePoint3d> few;
  few.append(ZcGePoint3d(0, 0, 0));
  few.append(ZcGePoint3d(1, 0, 0));
  Tin f;
  const ZcArray<ZcGePolyline3d*> none;
  f.v0.append(77);
  EXPECT_EQ(KxMtSurface::rebuildSurfase(few, none, none, f.pts, f.v0, f.v1, f.v2, f.l0, f.l1, f.l2), 0);
  EXPECT_EQ(f.v0.length(), 1);
  // Collinear points: no triangle, 0.
  ZcArray<ZcGePoint3d> col;
  for (int i = 0; i < 10; ++i) col.append(ZcGePoint3d(i, 2 * i, 0));
  EXPECT_EQ(KxMtSurface::rebuildSurfase(col, none, none, f.pts, f.v0, f.v1, f.v2, f.l0, f.l1, f.l2), 0);
}

TEST(KxMtSurface, ContoursFromZeroPointThreeToTwelvePointSeven) {
  Tin t = rebuild(paraboloidPoints());
  ZcArray<void*> contours, index;
  ASSERT_EQ(KxMtSurface::buildNoSmoothContours(t.pts, t.v0, t.v1, t.v2, contours, index, 1.0, 5.0), 1);
  std::multiset<double> ordinaryLevels, indexLevels;
  auto check = [](ZcArray<void*>& a, std::multiset<double>& levels) {
    for (int i = 0; i < a.length(); ++i) {
      auto* pl = static_cast<ZcGePolyline3d*>(a[i]);
      ASSERT_GT(pl->numFitPoints(), 2);
      const double z = pl->fitPointAt(0).z;
      for (int k = 0; k < pl->numFitPoints(); ++k) EXPECT_EQ(pl->fitPointAt(k).z, z);
      levels.insert(z);
      const bool closed = pl->fitPointAt(0).isEqualTo(pl->fitPointAt(pl->numFitPoints() - 1));
      // Closed exactly for the levels whose circle stays inside the square.
      EXPECT_EQ(closed, z >= 7.0) << z;
      if (closed) {
        // Closure and size: radius^2 = (12.7 - z) * 200 / 12.4 at every vertex (vertices lie on grid
        // edges, where the surface is linear, so within the chord error of one cell).
        const double r = std::sqrt((12.7 - z) * 200.0 / 12.4);
        for (int k = 0; k < pl->numFitPoints(); ++k) {
          const ZcGePoint3d p = pl->fitPointAt(k);
          EXPECT_NEAR(std::hypot(p.x, p.y), r, 0.35) << z;
        }
      }
    }
  };
  check(contours, ordinaryLevels);
  check(index, indexLevels);
  EXPECT_EQ(indexLevels, (std::multiset<double>{5, 5, 5, 5, 10}));
  // Level 1 only cuts the corner cells: an open contour there has 2 or 3 vertices depending on
  // the cell's diagonal, and one of 2 vertices is dropped. From level 2 on there are 4 open
  // arcs up to level 6 and one closed circle above.
  const size_t atOne = ordinaryLevels.count(1.0);
  EXPECT_LE(atOne, 4u);
  ordinaryLevels.erase(1.0);
  std::multiset<double> expected;
  for (int level = 2; level <= 12; ++level) {
    if (level % 5 == 0) continue;
    for (int k = 0; k < (level <= 6 ? 4 : 1); ++k) expected.insert(level);
  }
  EXPECT_EQ(ordinaryLevels, expected);
  freeAll(contours);
  freeAll(index);

  // Interval 0: multiples of the index interval only, all index contours.
  ASSERT_EQ(KxMtSurface::buildNoSmoothContours(t.pts, t.v0, t.v1, t.v2, contours, index, 0.0, 5.0), 1);
  EXPECT_EQ(contours.length(), 0);
  EXPECT_EQ(index.length(), 5);
  freeAll(index);
  // Both 0: 0 and the arrays as they were.
  int marker = 0;
  contours.append(&marker);
  EXPECT_EQ(KxMtSurface::buildNoSmoothContours(t.pts, t.v0, t.v1, t.v2, contours, index, 0.0, 0.0), 0);
  EXPECT_EQ(contours.length(), 1);
  contours.setLogicalLength(0);
  // Triangles that index past the point buffer (2n + 2000 points) are refused.
  ZcArray<int> bad = t.v0;
  bad[3] = 2 * t.pts.length() + 2000;
  EXPECT_EQ(KxMtSurface::buildNoSmoothContours(t.pts, bad, t.v1, t.v2, contours, index, 1.0, 5.0), 0);
}

TEST(KxMtSurface, LevelsAccumulateInSixDecimals) {
  // A plane z = x / 10 + 0.05 over [0, 30]: z from 0.05 to 3.05; levels 0.1, 0.2, ..., 3.0.
  ZcArray<ZcGePoint3d> pts;
  for (int i = 0; i <= 30; ++i)
    for (int j = 0; j <= 2; ++j) pts.append(ZcGePoint3d(i, j, i / 10.0 + 0.05));
  Tin t = rebuild(pts);
  ZcArray<void*> contours, index;
  ASSERT_EQ(KxMtSurface::buildNoSmoothContours(t.pts, t.v0, t.v1, t.v2, contours, index, 0.1, 0.0), 1);
  EXPECT_EQ(index.length(), 0);
  ASSERT_EQ(contours.length(), 30);
  bool sawThree = false;
  for (int i = 0; i < contours.length(); ++i) {
    auto* pl = static_cast<ZcGePolyline3d*>(contours[i]);
    if (pl->fitPointAt(0).z == 3.0) sawThree = true;
    // On the plane: x = 10 (z - 0.05).
    EXPECT_NEAR(pl->fitPointAt(0).x, 10 * (pl->fitPointAt(0).z - 0.05), 1e-9);
  }
  EXPECT_TRUE(sawThree);
  freeAll(contours);
}

TEST(KxMtSurface, PreviewSegments) {
  Tin t = rebuild(paraboloidPoints());
  ZcArray<ZcGePoint3d> starts, ends;
  starts.append(ZcGePoint3d(1, 2, 3));
  ASSERT_EQ(KxMtSurface::buildContourPreview(t.pts, t.v0, t.v1, t.v2, 1.0, starts, ends), 1);
  ASSERT_EQ(starts.length(), ends.length());
  ASSERT_GT(starts.length(), 100);
  for (int i = 0; i < starts.length(); ++i) {
    EXPECT_EQ(starts[i].z, std::round(starts[i].z));
    EXPECT_EQ(starts[i].z, ends[i].z);
    EXPECT_FALSE(starts[i].isEqualTo(ends[i]));
  }
  // A flat surface: no segment, still done.
  ZcArray<ZcGePoint3d> flat;
  flat.append(ZcGePoint3d(0, 0, 2));
  flat.append(ZcGePoint3d(1, 0, 2));
  flat.append(ZcGePoint3d(0, 1, 2));
  ZcArray<int> a, b, c;
  a.append(0);
  b.append(1);
  c.append(2);
  EXPECT_EQ(KxMtSurface::buildContourPreview(flat, a, b, c, 0.5, starts, ends), 1);
  EXPECT_EQ(starts.length(), 0);
  // Fewer than 3 points: 0 with both arrays emptied.
  starts.append(ZcGePoint3d());
  flat.setLogicalLength(2);
  EXPECT_EQ(KxMtSurface::buildContourPreview(flat, a, b, c, 0.5, starts, ends), 0);
  EXPECT_EQ(starts.length(), 0);
}

}  // namespace

namespace {

TEST(KxMtSurface, FuzzedInputsEndWithAResult) {
  std::mt19937 gen(29);
  std::uniform_real_distribution<double> u(-50, 50);
  std::uniform_int_distribution<int> count(0, 30), small(0, 6);
  for (int round = 0; round < 120; ++round) {
    ZcArray<ZcGePoint3d> pts;
    const int n = count(gen);
    for (int i = 0; i < n; ++i) {
      double x = u(gen), y = u(gen);
      if (round % 4 == 1) y = 0.5 * x;             // collinear sets
      if (round % 4 == 2) x = std::round(x / 10);  // many duplicates
      pts.append(ZcGePoint3d(x, y, u(gen)));
    }
    std::vector<ZcGePolyline3d> owned;
    owned.reserve(6);
    ZcArray<ZcGePolyline3d*> lines, bounds;
    for (int l = 0; l < 3; ++l) {
      ZcGePoint3dArray lp;
      const int m = small(gen);
      for (int k = 0; k < m; ++k) lp.append(ZcGePoint3d(u(gen), u(gen), u(gen)));
      if (l == 2 && m > 0) lp.append(lp[0]);  // a closed one
      owned.emplace_back(lp);
    }
    for (int l = 0; l < 3; ++l) (l % 2 == 0 ? lines : bounds).append(&owned[static_cast<size_t>(l)]);
    bounds.append(nullptr);
    Tin t;
    const int r = KxMtSurface::rebuildSurfase(pts, bounds, lines, t.pts, t.v0, t.v1, t.v2, t.l0, t.l1, t.l2);
    ASSERT_TRUE(r == 0 || r == 1);
    if (r == 0) continue;
    for (int f = 0; f < t.v0.length(); ++f)
      for (int idx : {t.v0[f], t.v1[f], t.v2[f]}) {
        ASSERT_GE(idx, 0);
        ASSERT_LT(idx, t.pts.length());
      }
    ZcArray<void*> contours, index;
    EXPECT_EQ(KxMtSurface::buildNoSmoothContours(t.pts, t.v0, t.v1, t.v2, contours, index, 7.0, 21.0),
              t.pts.length() > 2 ? 1 : 0);
    freeAll(contours);
    freeAll(index);
  }
}

}  // namespace

namespace {

// One triangle (0,0,0), (1,0,0), (0,1,top) and what the fakes saw of it.
struct ContourSeen {
  long levels = 0;
  int capacity = -1, calls = 0, firstVertex = 0;
};
ContourSeen& contourSeen() {
  static ContourSeen s;
  return s;
}
ZcArray<ZcGePoint3d> oneTriangle(double top) {
  ZcArray<ZcGePoint3d> pts;
  pts.append(ZcGePoint3d(0, 0, 0)), pts.append(ZcGePoint3d(1, 0, 0)), pts.append(ZcGePoint3d(0, 1, top));
  return pts;
}
ZcArray<int> indexes(int v) {
  ZcArray<int> a;
  a.append(v);
  return a;
}

// Every level from the first to the last is cut, however many there are: a
// million levels and more (interval 1e-5 over 10.5) end with 1.
TEST(KxMtSurface, EveryLevelIsCutHoweverMany) {
  KxNativeTableScope scope;
  contourSeen() = ContourSeen();
  kxNative().KX_J_TS1 = [](auto*...) -> int { return 0; };
  kxNative().KX_JI_NDX = [](auto*...) -> int { return 0; };
  kxNative().KX_ISO_2SD = [](auto*...) -> int { return ++contourSeen().levels, 0; };
  kxNative().KX_ISO_2SU = [](auto*...) -> int { return ++contourSeen().levels, 0; };
  ZcArray<void*> contours, index;
  EXPECT_EQ(KxMtSurface::buildNoSmoothContours(oneTriangle(10.5), indexes(0), indexes(1), indexes(2), contours, index, 1e-5, 0.0), 1);
  EXPECT_EQ(contourSeen().levels, 1050001);
}

// The triangles go to the routines as 1-based records over a point buffer of
// 2n + 2000 points: an index past the given points but inside the buffer is
// handed over (it names the buffer's zero fill); one past the buffer is not.
TEST(KxMtSurface, TriangleIndexesInsideThePointBufferAreHandedOver) {
  KxNativeTableScope scope;
  kxNative().KX_J_TS1 = [](auto*... a) -> int {
    KX_ARGS;
    contourSeen().firstVertex = KX_ARG(0)[0];
    return 0;
  };
  kxNative().KX_JI_NDX = [](auto*...) -> int { return 0; };
  kxNative().KX_ISO_2SD = [](auto*...) -> int { return 0; };
  kxNative().KX_ISO_2SU = [](auto*...) -> int { return 0; };
  ZcArray<void*> contours, index;
  contourSeen() = ContourSeen();
  EXPECT_EQ(KxMtSurface::buildNoSmoothContours(oneTriangle(3), indexes(3), indexes(1), indexes(2), contours, index, 1.0, 0.0), 1);
  EXPECT_EQ(contourSeen().firstVertex, 4);
  contourSeen() = ContourSeen();
  EXPECT_EQ(KxMtSurface::buildNoSmoothContours(oneTriangle(3), indexes(2 * 3 + 2000), indexes(1), indexes(2), contours, index, 1.0,
                                               0.0),
            0);
  EXPECT_EQ(contourSeen().firstVertex, 0);
}

int recordPreviewCapacity(double*, double*, double*, double*, double*, double*, double*, double*, double*, double*,
                   int* count, double*, int* capacity) {
  ++contourSeen().calls;
  contourSeen().capacity = *capacity;
  *count = 0;
  return 0;
}

// The preview's capacity per triangle is trunc((zmax - zmin) / interval) + 10
// segments. Where that is below 0 (a negative interval over a tall triangle)
// or beyond an int, no buffer has that size (its length would wrap and the
// allocation end the host): the triangle contributes nothing.
TEST(KxMtSurface, PreviewCapacityPerTriangle) {
  KxNativeTableScope scope;
  kxNative().KX_ISO_TRZ = &recordPreviewCapacity;
  struct Case {
    double top, interval;
    int calls, capacity;
  } cases[] = {{0, 0.5, 1, 10}, {3, 1, 1, 13}, {3, -1, 1, 7}, {3, -0.1, 0, -1}, {3, 1e-12, 0, -1}};
  for (const Case& c : cases) {
    contourSeen() = ContourSeen();
    ZcArray<ZcGePoint3d> starts, ends;
    EXPECT_EQ(KxMtSurface::buildContourPreview(oneTriangle(c.top), indexes(0), indexes(1), indexes(2), c.interval, starts, ends), 1);
    EXPECT_EQ(contourSeen().calls, c.calls) << c.interval;
    EXPECT_EQ(contourSeen().capacity, c.capacity) << c.interval;
  }
}

// A capacity memory cannot give (3e8 segments) skips the triangle rather than
// end the host with the allocation's exception (a child with a capped address
// space).
TEST(KxMtSurface, PreviewRoomMemoryCannotGiveSkipsTheTriangle) {
  EXPECT_WITHIN_MEMORY(1LL << 30, [] {
    KxNativeTableScope scope;
    kxNative().KX_ISO_TRZ = &recordPreviewCapacity;
    contourSeen() = ContourSeen();
    ZcArray<ZcGePoint3d> starts, ends;
    return KxMtSurface::buildContourPreview(oneTriangle(3), indexes(0), indexes(1), indexes(2), 1e-8, starts, ends) == 1 &&
           contourSeen().calls == 0;
  });
}

// Counts the triangulation reports beyond the buffers it was given: the
// rebuild fails (0) with the outputs untouched instead of reading past the
// buffers and reporting a surface. A negative point count reads nothing: the
// surface has its triangles and no point.
TEST(KxMtSurface, RebuildFailsOnCountsBeyondTheBuffers) {
  KxNativeTableScope scope;
  struct Case {
    int points, triangles;
  } cases[] = {{3, 1}, {3, (3 * 10 + 2000) * 10 + 1}, {3 * 10 + 2001, 1}, {-1, 1}};
  static Case current;
  kxNative().KX_JZ_TRI = [](auto*... a) -> int {
    KX_ARGS;
    *KX_ARG(5) = current.points;
    *KX_ARG(21) = current.triangles;
    int* t = KX_ARG(19);
    t[0] = 1, t[1] = 2, t[2] = 3;
    return 0;
  };
  for (const Case& c : cases) {
    current = c;
    Tin t;
    t.pts.append(ZcGePoint3d(7, 7, 7));
    const int r = KxMtSurface::rebuildSurfase(oneTriangle(1), ZcArray<ZcGePolyline3d*>(), ZcArray<ZcGePolyline3d*>(),
                                              t.pts, t.v0, t.v1, t.v2, t.l0, t.l1, t.l2);
    const bool fits = c.points <= 3 * 10 + 2000 && c.triangles <= (3 * 10 + 2000) * 10;
    EXPECT_EQ(r, fits ? 1 : 0) << c.points << " " << c.triangles;
    EXPECT_EQ(t.pts.length(), fits ? std::max(c.points, 0) : 1);  // a negative count reads no point
    EXPECT_EQ(t.v0.length(), fits ? c.triangles : 0);
  }
}

// Points past the triangle capacity an int can count (100 (n + nB + nS) +
// 20000 > INT_MAX, from 21,474,637 points) fail the rebuild without calling
// the routine, instead of a wrapped negative capacity sizing buffers whose
// impossible length ends the host. Below that, buffers memory cannot give fail
// the rebuild (0) too. Many references to one boundary make the counts
// without the points' memory; a child with a capped address space runs both.
TEST(KxMtSurface, RebuildCapacitiesBeyondAnIntOrMemoryFail) {
  KxNativeTableScope scope;
  static int calls;
  calls = 0;
  kxNative().KX_JZ_TRI = [](auto*...) -> int {
    ++calls;
    return 0;
  };
  ZcGePoint3dArray fit;
  for (int i = 0; i < 1000; ++i) fit.append(ZcGePoint3d(i, i % 7, 0));
  ZcGePolyline3d boundary(fit);
  struct Case {
    int references, points;
  } cases[] = {{21474, 637}, {20000, 0}};  // 21,474,637 points (the first past an int), then 2e7
  for (const Case& c : cases) {
    EXPECT_WITHIN_MEMORY(1LL << 30, [&] {
      ZcArray<ZcGePolyline3d*> boundaries;
      for (int i = 0; i < c.references; ++i) boundaries.append(&boundary);
      ZcArray<ZcGePoint3d> pts;
      for (int i = 0; i < c.points; ++i) pts.append(ZcGePoint3d(i, 0, 0));
      Tin t;
      return KxMtSurface::rebuildSurfase(pts, boundaries, ZcArray<ZcGePolyline3d*>(), t.pts, t.v0, t.v1, t.v2, t.l0,
                                         t.l1, t.l2) == 0 &&
             calls == 0 && t.pts.length() == 0;
    });
  }
}

}  // namespace
