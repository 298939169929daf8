// Union and differences of regions. Oracles: inclusion-exclusion against the
// intersection routine (|A u B| = |A| + |B| - |A n B|, |A - B| = |A| - |A n B|,
// |A xor B| = |A u B| - |A n B|), exact areas of simple figures, sampling of
// the point location, and hole counts of figures drawn by hand.
#include <native/NativeClip.h>
#include <native/NativeRegions.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Builds point lists in a shared coordinate buffer, passes them to the union, difference and
// intersection routines, and measures the rings that come back. RegionsWork owns the buffer and
// hands out point numbers, run picks the routine by mode, and finish turns the returned numbers
// into signed areas and hole counts. The input lists must be added before a run, because a run may
// append crossing points and raise the count. Several runs can share one RegionsWork, since lists
// refer to points by number. The expected figures come from hand-worked cases, area identities and
// sampling.
struct RegionsP {
  double x, y, z = 0;
};
using Poly = std::vector<RegionsP>;

// Point numbers start at 1, so point n begins at coords[(n - 1) * 3]. The fields are not const
// because the routines take them by pointer. The capacity must cover the input points and the
// crossings that later runs append.
struct RegionsWork {
  int vpp = 3, ix = 1, iy = 2, iz = 3;
  int capacity = 0;
  int count = 0;
  std::vector<double> coords;
  explicit RegionsWork(int cap) : capacity(cap), coords(static_cast<size_t>(cap) * 3, 0.0) {}
  // Returns a closed list: four points added to an empty buffer give 1, 2, 3, 4, 1.
  std::vector<int> add(const Poly& pts) {
    std::vector<int> list;
    const int first = count + 1;
    for (const RegionsP& p : pts) {
      double* q = &coords[static_cast<size_t>(count) * vpp];
      q[0] = p.x;
      q[1] = p.y;
      q[2] = p.z;
      list.push_back(++count);
    }
    list.push_back(first);
    return list;
  }
  // Several rings as one contour list.
  std::vector<int> addRegion(const std::vector<Poly>& rings) {
    std::vector<int> list;
    for (const Poly& r : rings) {
      // A zero separates rings, so a square with one hole becomes 1 2 3 4 1 0 5 6 7 8 5.
      if (!list.empty()) list.push_back(0);
      const auto one = add(r);
      list.insert(list.end(), one.begin(), one.end());
    }
    return list;
  }
  RegionsP at(int n) const { return {coords[(n - 1) * 3], coords[(n - 1) * 3 + 1], coords[(n - 1) * 3 + 2]}; }
};

// Splits a contour list at its separators. The count bounds the loop, not the list size, because
// the result buffer is longer than what was written. Empty runs are dropped, so repeated or
// trailing separators add no ring.
std::vector<std::vector<int>> regionsRuns(const std::vector<int>& list, int count) {
  std::vector<std::vector<int>> out;
  std::vector<int> cur;
  for (int i = 0; i < count; ++i) {
    if (list[i] <= 0) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(list[i]);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Shoelace sum, positive for a counter-clockwise ring. It relies on the ring repeating its first
// number, which supplies the closing edge: the unit square gives terms 0, 1, 1, 0 and so area 1.
double ringArea(const RegionsWork& w, const std::vector<int>& ring) {
  double a = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i)
    a += w.at(ring[i]).x * w.at(ring[i + 1]).y - w.at(ring[i + 1]).x * w.at(ring[i]).y;
  return a / 2;
}

// The -1 defaults tell a value that was not written from a genuine zero. An intersection leaves
// ringOut and holeOut at -1, as its routine is not given them.
struct Result {
  int status = -1;
  double area = 0;  // signed sum: holes count negative
  int rings = 0, holes = 0, ringOut = -1, holeOut = -1;
  std::vector<int> list, pairs;
  int count = 0;
};

Result finish(RegionsWork& w, Result r) {
  for (const auto& ring : regionsRuns(r.list, r.count)) {
    EXPECT_EQ(ring.front(), ring.back()) << "rings repeat their first number";
    const double a = ringArea(w, ring);
    r.area += a;
    ++r.rings;
    // Holes are counted from the winding of the returned rings, independently of the count the
    // routine reports, so the two can be compared.
    if (a < 0) ++r.holes;
  }
  return r;
}

// mode 0: union; 1, 2, 3: differences; 9: intersection.
Result run(RegionsWork& w, std::vector<int> a, std::vector<int> b, int mode, double tol = 1e-7) {
  // The lists arrive by value because the routines take non-const pointers and the tests reuse the
  // same lists for the next mode.
  Result r;
  int ac = static_cast<int>(a.size()), bc = static_cast<int>(b.size()), acap = ac, bcap = bc;
  int cap = 4000, pairCap = 4000;
  r.list.assign(cap, 0);
  // Two integers for each pair, hence twice the pair capacity.
  r.pairs.assign(2 * pairCap, 0);
  if (mode == 0) {
    r.status = KX_JJ_CR5R(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, a.data(), &ac, &acap,
                          b.data(), &bc, &bcap, &tol, r.list.data(), &r.count, &cap, r.pairs.data(), &pairCap,
                          &r.holeOut);
  } else if (mode == 9) {
    r.status = KX_JJ_CR1S(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.count, &w.capacity, a.data(), &ac, &acap,
                          b.data(), &bc, &bcap, r.list.data(), &r.count, &cap, &tol, r.pairs.data(), &pairCap);
  } else {
    r.status = KX_JJ_CR5P(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, a.data(), &ac, &acap,
                          b.data(), &bc, &bcap, &tol, r.list.data(), &r.count, &cap, r.pairs.data(), &pairCap, &mode,
                          &r.ringOut, &r.holeOut);
  }
  return finish(w, r);
}

Poly rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
// Reversing the points flips the winding, which lets a case show that input direction does not
// change the areas.
Poly clockwise(Poly p) { return Poly(p.rbegin(), p.rend()); }

// Expected values worked out by hand. For the overlapping squares the shared part is 5 x 5 = 25,
// so the union is 100 + 100 - 25 = 175 and each difference is 75.
struct Case {
  const char* name;
  std::vector<Poly> a, b;
  double unionArea, aMinusB, bMinusA;
  int unionHoles, aMinusBHoles;
};

TEST(NativeRegions, ExactAreasAndInclusionExclusion) {
  const std::vector<Case> cases = {
      {"overlapping squares", {rect(0, 0, 10, 10)}, {rect(5, 5, 15, 15)}, 175, 75, 75, 0, 0},
      {"disjoint", {rect(0, 0, 1, 1)}, {rect(5, 5, 7, 7)}, 5, 1, 4, 0, 0},
      {"nested: difference gets a hole", {rect(0, 0, 10, 10)}, {rect(2, 2, 4, 4)}, 100, 96, 0, 0, 1},
      {"identical", {rect(0, 0, 4, 4)}, {clockwise(rect(0, 0, 4, 4))}, 16, 0, 0, 0, 0},
      {"sharing an edge", {rect(0, 0, 4, 4)}, {rect(4, 0, 8, 4)}, 32, 16, 16, 0, 0},
      {"sharing part of an edge", {rect(0, 0, 4, 4)}, {rect(4, 2, 6, 6)}, 24, 16, 8, 0, 0},
      {"touching at a corner", {rect(0, 0, 2, 2)}, {rect(2, 2, 5, 5)}, 13, 4, 9, 0, 0},
      {"cross", {rect(0, 4, 12, 8)}, {rect(4, 0, 8, 12)}, 80, 32, 32, 0, 0},
      {"square with a hole against a bar", {rect(0, 0, 10, 10), rect(3, 3, 7, 7)}, {rect(-1, 4, 11, 6)}, 96, 72, 12,
       2, 0},
      {"U closed by a bar makes a hole", {{{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}}},
       {rect(-1, 7, 10, 10)}, 84, 51, 21, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One buffer serves all five runs of a case, so it must also hold the crossings that each run
    // adds.
    RegionsWork w(2000);
    const auto a = w.addRegion(c.a), b = w.addRegion(c.b);
    const Result inter = run(w, a, b, 9), uni = run(w, a, b, 0), amb = run(w, a, b, 1), bma = run(w, a, b, 2),
                 sym = run(w, a, b, 3);
    ASSERT_EQ(uni.status, 0);
    ASSERT_EQ(amb.status, 0);
    ASSERT_EQ(bma.status, 0);
    ASSERT_EQ(sym.status, 0);
    EXPECT_NEAR(uni.area, c.unionArea, 1e-9);
    EXPECT_NEAR(amb.area, c.aMinusB, 1e-9);
    EXPECT_NEAR(bma.area, c.bMinusA, 1e-9);
    // The two one-sided differences do not overlap, so the symmetric difference has the sum of
    // their areas.
    EXPECT_NEAR(sym.area, c.aMinusB + c.bMinusA, 1e-9);
    // The parts fit together: A = (A - B) + (A n B), A u B = A - B + B - A + A n B.
    EXPECT_NEAR(uni.area, amb.area + bma.area + inter.area, 1e-9);
    EXPECT_EQ(uni.holes, c.unionHoles);
    // The count seen in the rings and the count reported by the routine must both match the figure
    // drawn by hand.
    EXPECT_EQ(uni.holeOut, c.unionHoles);
    EXPECT_EQ(amb.holes, c.aMinusBHoles);
    EXPECT_EQ(amb.holeOut, c.aMinusBHoles);
    EXPECT_EQ(amb.ringOut, amb.rings);
  }
}

// Random star polygons: areas obey inclusion-exclusion with the intersection
// routine and match sampling of the point location.
TEST(NativeRegions, RandomStarsObeyInclusionExclusionAndSampling) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  // The angles rise evenly and the radius stays between 2 and 7, so the ring runs
  // counter-clockwise around its centre and does not cross itself.
  auto star = [&](double cx, double cy, int n) {
    Poly pts;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * 3.14159265358979 * i / n, r = 2 + 5 * u(rng);
      pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return pts;
  };
  // Even-odd test with a ray towards larger x. Comparing with > on both ends counts a vertex at
  // height y for one of its edges, and it also rules out horizontal edges before the division.
  auto inside = [](const Poly& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
      if ((poly[i].y > y) != (poly[j].y > y) &&
          x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
        in = !in;
    return in;
  };
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE(trial);
    RegionsWork w(2000);
    const Poly pa = star(0, 0, 11), pb = star(2 * u(rng), 2 * u(rng), 8);
    const auto a = w.add(pa), b = w.add(pb);
    // Intersecting a star with itself gives its own area.
    const double areaA = run(w, a, a, 9).area, areaB = run(w, b, b, 9).area;
    const Result inter = run(w, a, b, 9), uni = run(w, a, b, 0), amb = run(w, a, b, 1), sym = run(w, a, b, 3);
    ASSERT_EQ(uni.status, 0);
    EXPECT_NEAR(uni.area, areaA + areaB - inter.area, 1e-7);
    EXPECT_NEAR(amb.area, areaA - inter.area, 1e-7);
    EXPECT_NEAR(sym.area, uni.area - inter.area, 1e-7);
    int hitsU = 0, hitsD = 0;
    const int n = 160;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Samples lie at cell midpoints, the first at x = -7.95. Each hit stands for 256 / 25600 =
        // 0.01 of area, and the wide tolerances absorb the error of cells cut by an edge.
        const double x = -8 + 16.0 * (i + 0.5) / n, y = -8 + 16.0 * (j + 0.5) / n;
        const bool ia = inside(pa, x, y), ib = inside(pb, x, y);
        hitsU += ia || ib;
        hitsD += ia && !ib;
      }
    const double cell = 256.0 / (n * n);
    EXPECT_NEAR(uni.area, hitsU * cell, 0.02 * uni.area + 0.3);
    EXPECT_NEAR(amb.area, hitsD * cell, 0.03 * uni.area + 0.3);
  }
}

TEST(NativeRegions, ResultPointsAndTheirOrigins) {
  RegionsWork w(100);
  // On this list z equals x along the two horizontal edges and is 10 along the right one, while
  // the second list lies at z 0. The height of a crossing therefore shows which list it was taken
  // from.
  auto a = w.add({{0, 0, 0}, {10, 0, 10}, {10, 10, 10}, {0, 10, 0}});
  auto b = w.add(rect(5, -5, 15, 5));
  // Numbers 1 to 4 belong to the first list, 5 to 8 to the second, and anything above 8 is a
  // crossing.
  const int before = w.count;
  const Result uni = run(w, a, b, 0);
  ASSERT_EQ(uni.status, 0);
  // Two crossings appended: (10, 5) on the first list's edge at z 10 and (5, 0) at z 5.
  ASSERT_EQ(w.count, before + 2);
  for (int k = 0; k < uni.count; ++k) {
    const int from = uni.pairs[2 * k], number = uni.pairs[2 * k + 1];
    EXPECT_EQ(number, uni.list[k]);
    // Separators carry no origin to check.
    if (number == 0) continue;
    EXPECT_EQ(from, number > before ? 3 : number <= 4 ? 1 : 2);
  }
  for (int n = before + 1; n <= w.count; ++n) {
    const RegionsP p = w.at(n);
    EXPECT_NEAR(p.z, p.x, 1e-12) << "z interpolated along the first list's edge";
  }
}

TEST(NativeRegions, BadArgumentsGiveTheirStatus) {
  // Each call below spoils one argument and keeps the others usable, so the status can be traced
  // to that argument.
  RegionsWork w(100);
  auto a = w.add(rect(0, 0, 4, 4));
  auto b = w.add(rect(2, 2, 6, 6));
  auto flat = w.add({{0, 0}, {1, 1}, {2, 2}});
  // The counts are 5 because a square's list repeats its first number.
  int ac = 5, bc = 5, cap = 100, rc = 0, pairCap = 100, holes = 0, rings = 0, mode = 1;
  double tol = 1e-7;
  std::vector<int> out(100), pairs(200);
  auto uni = [&](int* first, int* firstCount) {
    return KX_JJ_CR5R(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, first, firstCount, &cap,
                      b.data(), &bc, &cap, &tol, out.data(), &rc, &cap, pairs.data(), &pairCap, &holes);
  };
  EXPECT_EQ(uni(nullptr, &ac), 1);
  int tooMany = 101;
  EXPECT_EQ(uni(a.data(), &tooMany), 1) << "count above capacity";
  // 99 is below the buffer capacity of 100 but above the 11 points added, so the limit under test
  // is the point count.
  std::vector<int> badNumber{1, 2, 99, 1};
  int four = 4;
  EXPECT_EQ(uni(badNumber.data(), &four), 2);
  EXPECT_EQ(uni(flat.data(), &four), 4) << "a chain that bounds no area";
  int badVpp = 0;
  EXPECT_EQ(KX_JJ_CR5R(w.coords.data(), &badVpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, a.data(), &ac, &cap,
                       b.data(), &bc, &cap, &tol, out.data(), &rc, &cap, pairs.data(), &pairCap, &holes),
            1);
  // The union of these squares has eight corners, nine numbers with the repeat, so four places
  // cannot hold it.
  int small = 4;
  EXPECT_EQ(KX_JJ_CR5R(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, a.data(), &ac, &cap,
                       b.data(), &bc, &cap, &tol, out.data(), &rc, &small, pairs.data(), &pairCap, &holes),
            3);
  EXPECT_EQ(rc, 4) << "cut at the capacity";
  for (int badMode : {0, 4, -1}) {
    mode = badMode;
    EXPECT_EQ(KX_JJ_CR5P(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, a.data(), &ac, &cap,
                         b.data(), &bc, &cap, &tol, out.data(), &rc, &cap, pairs.data(), &pairCap, &mode, &rings,
                         &holes),
              1);
  }
  // No room for the crossing points in the coordinate buffer.
  int fullCap = w.count;
  // The loop left mode at -1, which would give status 1 before the full buffer could be noticed.
  // The capacity now equals the point count, leaving no slot for a crossing.
  mode = 1;
  EXPECT_EQ(KX_JJ_CR5P(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &fullCap, a.data(), &ac, &cap,
                       b.data(), &bc, &cap, &tol, out.data(), &rc, &cap, pairs.data(), &pairCap, &mode, &rings,
                       &holes),
            3);
}

}  // namespace
