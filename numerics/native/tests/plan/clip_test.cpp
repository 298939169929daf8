// Clipping and point location of the native library. Oracles: lengths of the
// pieces add up to the original, every piece lies on its side of the
// boundary, intersection areas against exact values and against sampling.
#include <native/NativeClip.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Checks the native clipping calls on points kept in one flat coordinate buffer, with rings and
// lines given as lists of point numbers that start at 1. The calls may append cut points to that
// buffer and write or rewrite the lists, so a result has to be read through the same Work that
// went into the call. In the lists a 0 parts one piece from the next; the helpers split them there
// and then measure length or signed area. Point location is itself used as an oracle for the
// clipping tests.
struct P {
  double x, y, z = 0;
};

// A coordinate buffer with its lists, laid out as the wrappers lay them.
struct Work {
  // The places count from 1 within a point's vpp values, hence the "- 1" at each access. An iz of
  // 0 means the points carry no z.
  int vpp = 3, ix = 1, iy = 2, iz = 3;
  // Counted in points, not doubles: a capacity of 14 with 2 values per point gives 28 doubles.
  int capacity = 0;
  int count = 0;
  std::vector<double> coords;
  explicit Work(int cap, int valuesPerPoint = 3, int zPlace = 3)
      : vpp(valuesPerPoint), iz(zPlace), capacity(cap), coords(static_cast<size_t>(cap) * valuesPerPoint, 0.0) {}
  // Adds the points and returns their numbers (closed: the first number again at the end).
  std::vector<int> add(const std::vector<P>& pts, bool closed) {
    // Numbers go on from the points already there: after a square of four, the next shape starts
    // at 5. Nothing here checks the capacity, so the Work must be made large enough for its input.
    std::vector<int> list;
    const int first = count + 1;
    for (const P& p : pts) {
      double* q = &coords[static_cast<size_t>(count) * vpp];
      q[ix - 1] = p.x;
      q[iy - 1] = p.y;
      // Without this test an iz of 0 would write one place before the point's own values.
      if (iz > 0) q[iz - 1] = p.z;
      list.push_back(++count);
    }
    if (closed) list.push_back(first);
    return list;
  }
  // Takes a point number from 1 up; a list's 0 separator must be taken out first, as runs() does.
  P at(int n) const {
    const double* q = &coords[static_cast<size_t>(n - 1) * vpp];
    return {q[ix - 1], q[iy - 1], iz > 0 ? q[iz - 1] : 0.0};
  }
};

// Splits the first count entries at every number of 0 or less and drops empty runs, so leading,
// trailing or doubled separators do no harm: {1, 2, 0, 0, 5, 6} gives {1, 2} and {5, 6}. Entries
// past count are leftover storage and are not read.
std::vector<std::vector<int>> runs(const std::vector<int>& list, int count) {
  std::vector<std::vector<int>> out(1);
  for (int i = 0; i < count; ++i) {
    if (list[i] <= 0) {
      out.emplace_back();
    } else {
      out.back().push_back(list[i]);
    }
  }
  std::vector<std::vector<int>> nonEmpty;
  for (auto& r : out)
    if (!r.empty()) nonEmpty.push_back(r);
  return nonEmpty;
}

// Leaves z out, so a vertical step adds nothing; a run of one point has length 0.
double planLength(const Work& w, const std::vector<int>& run) {
  double l = 0;
  for (size_t i = 1; i < run.size(); ++i) l += std::hypot(w.at(run[i]).x - w.at(run[i - 1]).x, w.at(run[i]).y - w.at(run[i - 1]).y);
  return l;
}

// Shoelace sum, positive for a counter-clockwise ring. It does not wrap round, so the ring must
// repeat its first number at the end or the closing edge is lost.
double area(const Work& w, const std::vector<int>& ring) {
  double a = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) a += w.at(ring[i]).x * w.at(ring[i + 1]).y - w.at(ring[i + 1]).x * w.at(ring[i]).y;
  return a / 2;
}

// Gives 0 for outside, 1 for inside, 2 for on the boundary within tol and 3 when the list makes no
// ring. The contour is taken by value, so the call works on a copy and the caller's list stays as
// it was.
int locate(Work& w, std::vector<int> contour, P p, double tol = 1e-9) {
  int n = static_cast<int>(contour.size());
  return KX_MM_KKKA(contour.data(), &n, w.coords.data(), &w.vpp, &w.ix, &w.iy, &p.x, &p.y, &tol);
}

// The runs hold point numbers, which mean something only together with the Work that was split.
struct SplitResult {
  int status;
  std::vector<std::vector<int>> inside, outside;
};

// The two input lists are copies, but w is shared: the cut points are added to it, and the
// returned runs refer to them.
SplitResult clp3(Work& w, std::vector<int> polygon, std::vector<int> polyline, int listCap) {
  // Four extra entries behind each list hold -777, which is no point number, so a write past
  // listCap shows up.
  std::vector<int> in(listCap + 4, -777), out(listCap + 4, -777);
  int pc = static_cast<int>(polygon.size()), lc = static_cast<int>(polyline.size());
  int inCount = 0, outCount = 0;
  SplitResult r;
  r.status = KX_J_CLP3(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, polygon.data(), &pc,
                       polyline.data(), &lc, in.data(), &inCount, &listCap, out.data(), &outCount, &listCap);
  for (int i = listCap; i < listCap + 4; ++i) {
    // EXPECT and not ASSERT, since a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(in[i], -777) << "written past the inside list's capacity";
    EXPECT_EQ(out[i], -777) << "written past the outside list's capacity";
  }
  r.inside = runs(in, inCount);
  r.outside = runs(out, outCount);
  return r;
}

const std::vector<P> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// A U shape: the notch x 3..7, y 4..10 is outside.
const std::vector<P> kU{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 4}, {3, 4}, {3, 10}, {0, 10}};

TEST(NativeClip, PiecesAddUpAndLieOnTheirSide) {
  std::mt19937 rng(7);
  // Reaches 5 beyond the 10 wide shapes on every side, so random lines pass in and out of them.
  std::uniform_real_distribution<double> coord(-5, 15);
  for (const auto& shape : {kSquare, kU}) {
    for (int trial = 0; trial < 40; ++trial) {
      Work w(4000, 2, 0);
      const auto polygon = w.add(shape, true);
      std::vector<P> line;
      for (int i = 0; i < 8; ++i) line.push_back({coord(rng), coord(rng)});
      // Runs along an edge and through a vertex too.
      if (trial % 5 == 0) line = {{-2, 0}, {12, 0}, {10, 10}, {5, 5}};
      const auto polyline = w.add(line, false);
      const double total = planLength(w, polyline);
      const SplitResult r = clp3(w, polygon, polyline, 4000);
      ASSERT_EQ(r.status, 0);
      double sum = 0;
      for (const auto& run : r.inside) {
        sum += planLength(w, run);
        for (size_t i = 1; i < run.size(); ++i) {
          const P a = w.at(run[i - 1]), b = w.at(run[i]);
          // The middle of each step is tested because the ends of a piece may lie on the boundary.
          // Anything but 0 passes, so a stretch along an edge, where locate gives 2, belongs to
          // the inside.
          EXPECT_NE(locate(w, polygon, {(a.x + b.x) / 2, (a.y + b.y) / 2}), 0) << "inside piece outside";
        }
      }
      for (const auto& run : r.outside) {
        sum += planLength(w, run);
        for (size_t i = 1; i < run.size(); ++i) {
          const P a = w.at(run[i - 1]), b = w.at(run[i]);
          // Stricter than the inside check: an edge stretch reported as outside would give 2 and
          // fail.
          EXPECT_EQ(locate(w, polygon, {(a.x + b.x) / 2, (a.y + b.y) / 2}), 0) << "outside piece inside";
        }
      }
      // Catches lost and doubled stretches alike. The line along the bottom edge, for one, splits
      // into 2 outside, 10 on the edge and 2 outside.
      EXPECT_NEAR(sum, total, 1e-9 * total);
    }
  }
}

TEST(NativeClip, ObjectClipKeepsInsideWithInterpolatedZ) {
  Work w(2000);
  auto contour = w.add(kU, true);
  // Crosses the U's two arms and the notch, rising in z from 0 to 12.
  auto object = w.add({{-1, 6, 0}, {11, 6, 12}}, false);
  // The counts are taken before the resize below, after which size() would give the storage and
  // not the used length.
  int cc = static_cast<int>(contour.size()), oc = static_cast<int>(object.size());
  // The lists are changed in place and may grow, so their storage must match the capacity of 2000
  // passed with them.
  contour.resize(2000);
  object.resize(2000);
  int cap = 2000;
  double tol = 1e-4;
  // One flag per point of the buffer's capacity, found by point number less one.
  std::vector<signed char> flags(2000, 0);
  // The contour is cleaned, then oriented, then used for clipping; cc carries the cleaned count on
  // to the next calls.
  ASSERT_EQ(KX_JJ_CRLI(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, contour.data(), &cc, &cap, &tol), 0);
  ASSERT_EQ(KX_JJ_CRI(w.coords.data(), &w.vpp, &w.ix, &w.iy, contour.data(), &cc), 0);
  ASSERT_EQ(KX_J_STRL(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, flags.data(), &tol,
                      contour.data(), &cc, &cap, object.data(), &oc, &cap),
            0);
  const auto pieces = runs(object, oc);
  ASSERT_EQ(pieces.size(), 2u);  // x 0..3 and 7..10
  const double expectX[2][2] = {{0, 3}, {7, 10}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(pieces[i].size(), 2u);
    const P a = w.at(pieces[i][0]), b = w.at(pieces[i][1]);
    EXPECT_NEAR(a.x, expectX[i][0], 1e-9);
    EXPECT_NEAR(b.x, expectX[i][1], 1e-9);
    // The cut at x = 3 is a new point, so its z of 4 can come only from interpolation.
    EXPECT_NEAR(a.z, a.x + 1, 1e-9);  // z = x + 1 along the line
    EXPECT_NEAR(b.z, b.x + 1, 1e-9);
  }
  EXPECT_EQ(flags[object[0] - 1], 0);
}

TEST(NativeClip, RegionIntersectionAreas) {
  // The text in what goes into the trace, so a failure names its case.
  struct Case {
    const char* what;
    std::vector<P> first, second;
    double area;
  };
  const std::vector<P> shifted{{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  const std::vector<P> inner{{2, 2}, {4, 2}, {4, 4}, {2, 4}};
  const std::vector<P> beside{{10, 0}, {20, 0}, {20, 10}, {10, 10}};
  const std::vector<P> band{{-1, 5}, {11, 5}, {11, 8}, {-1, 8}};
  // The same square run the other way. As area() is signed, expecting +100 also demands a
  // counter-clockwise result from rings of opposite direction.
  std::vector<P> clockwiseSquare(kSquare.rbegin(), kSquare.rend());
  const Case cases[] = {
      {"overlapping squares", kSquare, shifted, 25},
      {"nested", kSquare, inner, 4},
      {"identical", kSquare, clockwiseSquare, 100},
      {"touching along an edge", kSquare, beside, 0},
      {"band across the U", kU, band, 18},  // two pieces of 3 x 3
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Work w(2000, 3, 0);
    // The first ring repeats its first number and the second does not, so both forms are put to
    // the call.
    auto a = w.add(k.first, true), b = w.add(k.second, false);
    int ac = static_cast<int>(a.size()), bc = static_cast<int>(b.size());
    int cap = 2000, rc = 0, pairCap = 2000;
    double tol = 1e-4;
    // Room for two ints per pair: 4000 for a pairCap of 2000.
    std::vector<int> result(2000, 0), pairs(4000, 0);
    ASSERT_EQ(KX_JJ_CR1S(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.count, &w.capacity, a.data(), &ac, &cap, b.data(),
                         &bc, &cap, result.data(), &rc, &cap, &tol, pairs.data(), &pairCap),
              0);
    double total = 0;
    for (const auto& ring : runs(result, rc)) {
      EXPECT_EQ(ring.front(), ring.back()) << "rings repeat their first number";
      // The areas are added with their signs, so a piece running the wrong way would lower the
      // total instead of passing unseen.
      total += area(w, ring);
    }
    EXPECT_NEAR(total, k.area, 1e-9);
  }
}

// Random convex-ish polygons against each other: the area of the result
// matches the fraction of sample points inside both.
TEST(NativeClip, RegionIntersectionMatchesSampling) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  // Sets n corners at even angles with radii from 3 to 7. The angle always grows and its steps
  // stay well under half a turn, so the ring is counter-clockwise and never crosses itself, though
  // it may have dents.
  auto star = [&](double cx, double cy, int n) {
    std::vector<P> pts;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * 3.14159265358979 * i / n, r = 3 + 4 * u(rng);
      pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
  };
  for (int trial = 0; trial < 6; ++trial) {
    Work w(20000, 3, 0);
    auto a = w.add(star(0, 0, 9), true), b = w.add(star(2, 1, 7), true);
    int ac = static_cast<int>(a.size()), bc = static_cast<int>(b.size());
    int cap = 20000, rc = 0, pairCap = 20000;
    double tol = 1e-6;
    std::vector<int> result(20000, 0), pairs(40000, 0);
    ASSERT_EQ(KX_JJ_CR1S(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.count, &w.capacity, a.data(), &ac, &cap, b.data(),
                         &bc, &cap, result.data(), &rc, &cap, &tol, pairs.data(), &pairCap),
              0);
    double total = 0;
    for (const auto& ring : runs(result, rc)) total += area(w, ring);
    int hits = 0;
    const int samples = 200;
    for (int i = 0; i < samples; ++i)
      for (int j = 0; j < samples; ++j) {
        // Middles of 200 x 200 cells over the square from -8 to 8. The first star reaches at most
        // 7 from the origin, so the whole intersection lies within the sampled square even where
        // the second star sticks out.
        const P p{-8 + 16.0 * (i + 0.5) / samples, -8 + 16.0 * (j + 0.5) / samples};
        if (locate(w, a, p) == 1 && locate(w, b, p) == 1) ++hits;
      }
    // The square's area is 16 x 16 = 256, so one hit stands for 256 / 40000 = 0.0064.
    const double sampled = 256.0 * hits / (samples * samples);
    // Keeps the comparison from passing on an intersection that is empty or tiny.
    EXPECT_GT(sampled, 10.0);
    // Sampling is coarse along the edges, hence the wide margin: at an area of 20 it is 0.7.
    EXPECT_NEAR(total, sampled, 0.02 * sampled + 0.3);
  }
}

TEST(NativeClip, PointLocation) {
  Work w(100, 3, 0);
  auto ring = w.add(kSquare, true);
  auto hole = w.add({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, true);
  std::vector<int> both = ring;
  // The 0 parts the two rings of one contour. Both run counter-clockwise, so the hole must be told
  // by its nesting and not by its direction.
  both.push_back(0);
  both.insert(both.end(), hole.begin(), hole.end());
  EXPECT_EQ(locate(w, ring, {5, 5}), 1);
  EXPECT_EQ(locate(w, ring, {5, 0}), 2);
  EXPECT_EQ(locate(w, ring, {10, 10}), 2);
  EXPECT_EQ(locate(w, ring, {11, 5}), 0);
  EXPECT_EQ(locate(w, both, {5, 5}), 0) << "inside the hole";
  EXPECT_EQ(locate(w, both, {2, 2}), 1);
  EXPECT_EQ(locate(w, both, {4, 5}), 2);
  EXPECT_EQ(locate(w, {1, 2}, {0, 0}), 3) << "no ring";
}

TEST(NativeClip, ListCleaningAndOrientation) {
  Work w(100);
  // A clockwise ring with a repeated point and its last point on its first.
  auto list = w.add({{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, false);
  list.push_back(1);
  // The capacity is exactly the count, so cleaning has to manage without spare room.
  int count = static_cast<int>(list.size()), cap = count;
  double tol = 1e-9;
  ASSERT_EQ(KX_JJ_CRLI(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, list.data(), &count, &cap, &tol), 0);
  // Number 3 goes as a repeat of 2, and 6 because it lies on the closing point 1.
  EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + count), (std::vector<int>{1, 2, 4, 5, 1}));
  ASSERT_EQ(KX_JJ_CRI(w.coords.data(), &w.vpp, &w.ix, &w.iy, list.data(), &count), 0);
  // Turned counter-clockwise with the same number still first and last.
  EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + count), (std::vector<int>{1, 5, 4, 2, 1}));
  // A number past the points, a count past the capacity.
  std::vector<int> bad{1, 2, 99};
  int n = 3, c3 = 3;
  // The count of 3 fits, so it is the number 99 that is refused, with status 2.
  EXPECT_EQ(KX_JJ_CRLI(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, bad.data(), &n, &c3, &tol), 2);
  int c2 = 2;
  // Now 3 entries exceed a capacity of 2, which gives status 1 even for a list with a bad number.
  EXPECT_EQ(KX_JJ_CRLI(w.coords.data(), &w.vpp, &w.ix, &w.iy, &w.iz, &w.count, &w.capacity, bad.data(), &n, &c2, &tol), 1);
  // A vertical step keeps both points in 3D.
  Work v(10);
  // The first two points share their plan position and differ by 5 in z. With iz set they are not
  // repeats, so all three stay.
  auto step = v.add({{0, 0, 0}, {0, 0, 5}, {1, 0, 5}}, false);
  int sc = 3, scap = 3;
  ASSERT_EQ(KX_JJ_CRLI(v.coords.data(), &v.vpp, &v.ix, &v.iy, &v.iz, &v.count, &v.capacity, step.data(), &sc, &scap, &tol), 0);
  EXPECT_EQ(sc, 3);
  // A ring with no area.
  Work f(10, 3, 0);
  // The ring goes out and back along one line, so its signed area is 0 and it has no direction to
  // put right; the status is 4.
  auto flat = f.add({{0, 0}, {1, 0}, {2, 0}}, true);
  int fc = static_cast<int>(flat.size());
  EXPECT_EQ(KX_JJ_CRI(f.coords.data(), &f.vpp, &f.ix, &f.iy, flat.data(), &fc), 4);
}

TEST(NativeClip, CapacitiesAreKept) {
  // Many crossings: the coordinate buffer fills up first.
  Work w(14, 2, 0);
  auto polygon = w.add(kSquare, true);
  auto zigzag = w.add({{-1, 1}, {11, 2}, {-1, 3}, {11, 4}, {-1, 5}, {11, 6}}, false);
  const int before = w.count;
  const SplitResult r = clp3(w, polygon, zigzag, 100);
  EXPECT_EQ(r.status, 3);
  EXPECT_LE(w.count, w.capacity);
  // Points added before the buffer filled up stay counted in spite of the failing status.
  EXPECT_GT(w.count, before);
  // Room for the points but not the lists.
  Work v(100, 2, 0);
  polygon = v.add(kSquare, true);
  zigzag = v.add({{-1, 1}, {11, 2}, {-1, 3}, {11, 4}, {-1, 5}, {11, 6}}, false);
  // Five inside pieces need at least ten numbers, twice what the list holds; clp3's guard entries
  // check that nothing is written beyond it.
  EXPECT_EQ(clp3(v, polygon, zigzag, 5).status, 3);
}

TEST(NativeClip, SegmentToBox) {
  struct Case {
    const char* what;
    double s[2], e[2];
    int visible;
    double cs[2], ce[2];
  };
  // Meeting the box in a single corner point counts as not visible, while a segment that is itself
  // a point inside is visible. Zero length alone therefore does not decide it.
  const Case cases[] = {
      {"inside", {1, 1}, {9, 2}, 1, {1, 1}, {9, 2}},
      {"crossing", {-5, 5}, {15, 5}, 1, {0, 5}, {10, 5}},
      {"diagonal in", {-2, -2}, {5, 5}, 1, {0, 0}, {5, 5}},
      {"outside", {-5, -5}, {-1, 20}, 0, {0, 0}, {0, 0}},
      {"touching a corner", {-1, 1}, {1, -1}, 0, {0, 0}, {0, 0}},
      {"along an edge", {-3, 10}, {4, 10}, 1, {0, 10}, {4, 10}},
      {"a point inside", {3, 3}, {3, 3}, 1, {3, 3}, {3, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    double xmin = 0, ymin = 0, xmax = 10, ymax = 10;
    double sx = k.s[0], sy = k.s[1], ex = k.e[0], ey = k.e[1];
    // Preset to -1, which is neither answer, so a visibility flag left unwritten fails the check.
    int c0 = -1, vis = -1, c1 = -1;
    double t0, t1, vl, len, csx, csy, cex, cey, l0, l1, l2, l3;
    ASSERT_EQ(KX_J_CLP1(&xmin, &ymin, &xmax, &ymax, &sx, &sy, &ex, &ey, &c0, &t0, &t1, &vl, &len, &vis, &csx, &csy,
                        &cex, &cey, &c1, &l0, &l1, &l2, &l3),
              0);
    EXPECT_EQ(vis, k.visible);
    // For a hidden segment the clipped ends are not compared, and the zeros in the table's last
    // columns have no meaning.
    if (vis) {
      EXPECT_NEAR(csx, k.cs[0], 1e-12);
      EXPECT_NEAR(csy, k.cs[1], 1e-12);
      EXPECT_NEAR(cex, k.ce[0], 1e-12);
      EXPECT_NEAR(cey, k.ce[1], 1e-12);
      // vl is the length of the visible part, not of the whole segment: 10 for the crossing case,
      // whose segment is 20 long.
      EXPECT_NEAR(vl, std::hypot(cex - csx, cey - csy), 1e-12);
    }
  }
  // An inverted box is refused.
  double xmin = 10, ymin = 0, xmax = 0, ymax = 10, s = 1, e = 2;
  int i0, i1, i2;
  // Twelve separate places, one for each double the call returns, so no two outputs share storage.
  double d[12];
  EXPECT_EQ(KX_J_CLP1(&xmin, &ymin, &xmax, &ymax, &s, &s, &e, &e, &i0, &d[0], &d[1], &d[2], &d[3], &i1, &d[4], &d[5],
                      &d[6], &d[7], &i2, &d[8], &d[9], &d[10], &d[11]),
            1);
}

}  // namespace
