// Cut and fill volumes and the offset profile. Oracles: integrals of a plane
// worked by hand, cut - fill equal to the mean height difference times the
// area (a second method), and a profile whose heights equal the plane's.
#include <native/NativeTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The square [0, 2] x [0, 2] around its centre in four triangles, z = f(x, y).
struct Square {
  std::vector<double> pts;
  // Corners are one-based and counterclockwise, with the centre as point 5 last. In order these
  // are the bottom, right, top and left triangles, each of area 1.
  std::vector<int> tris{1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 1, 5};
  std::vector<int> links = std::vector<int>(12, 0);
  int vpp = 3, ix = 1, iy = 2, iz = 3, count = 5, cap = 5, triCount = 4;
  template <class F>
  explicit Square(F f) {
    // The first element is spelled out as a pair so that the type of the list can be deduced for
    // the rest.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}, {1.0, 1.0}})
      pts.insert(pts.end(), {x, y, f(x, y)});
    std::vector<int> work(100);
    int linkCap = 4;
    // Fills the links from the triangles, which the profile calls need. EXPECT is used because
    // ASSERT returns from the function and cannot stand in a constructor.
    EXPECT_EQ(KX_J_TS1(tris.data(), &triCount, &count, links.data(), work.data(), &linkCap), 0);
  }
};

// All fields start at -1, which no successful call returns, so an output left unwritten fails its
// check.
struct Volumes {
  int status = -1, counted = -1, crossing = -1;
  double cut = -1, fill = -1, area = -1;
};

// Compares the surface with the level plane z = level. With marks given, a triangle whose mark
// equals skip is left out; a null pointer counts them all.
Volumes volumes(Square& s, double level, signed char* marks = nullptr, int skip = 1) {
  Volumes v;
  v.status = KX_J_ADTR(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.count, s.tris.data(), marks, &level, &s.triCount,
                       &skip, &v.counted, &v.crossing, &v.cut, &v.fill, &v.area);
  return v;
}

TEST(NativeTinMeasures, CutAndFillOfAPlane) {
  Square s([](double x, double) { return x; });
  struct Row {
    double level, cut, fill;
    int crossing;
  };
  // Cut = 2 * integral of (x - level)+ over [0, 2], fill likewise below.
  for (const Row& r : {Row{1.0, 1.0, 1.0, 2}, Row{0.5, 2.25, 0.25, 3}, Row{-1.0, 8.0, 0.0, 0}, Row{2.0, 0.0, 4.0, 0}}) {
    SCOPED_TRACE(r.level);
    const Volumes v = volumes(s, r.level);
    ASSERT_EQ(v.status, 0);
    EXPECT_NEAR(v.cut, r.cut, 1e-12);
    EXPECT_NEAR(v.fill, r.fill, 1e-12);
    EXPECT_NEAR(v.area, 4.0, 1e-12);
    EXPECT_EQ(v.counted, 4);
    EXPECT_EQ(v.crossing, r.crossing);
  }
  signed char marks[4] = {0, 7, 0, 0};
  const Volumes part = volumes(s, 1.0, marks, 7);
  EXPECT_EQ(part.counted, 3);
  EXPECT_NEAR(part.area, 3.0, 1e-12);
  // The right-hand triangle stands 1, 1 and 0 above the level, a mean of 2/3 over area 1. Taken
  // from the full cut of 1, that leaves 1/3.
  EXPECT_NEAR(part.cut, 1.0 / 3.0, 1e-12) << "the right-hand triangle (cut 2/3) is left out";
}

TEST(NativeTinMeasures, CutMinusFillIsTheMeanHeightTimesTheArea) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-3, 3);
  for (int trial = 0; trial < 10; ++trial) {
    // The function ignores the position and is called once per point, so each corner gets its own
    // random height.
    Square s([&](double, double) { return u(rng); });
    const double level = u(rng);
    const Volumes v = volumes(s, level);
    ASSERT_EQ(v.status, 0);
    double mean = 0;
    for (int t = 0; t < 4; ++t)
      for (int k = 0; k < 3; ++k) mean += (s.pts[3 * (s.tris[3 * t + k] - 1) + 2] - level) / 3.0;  // area 1 each
    EXPECT_NEAR(v.cut - v.fill, mean, 1e-12);
    EXPECT_GE(v.cut, 0);
    EXPECT_GE(v.fill, 0);
  }
}

TEST(NativeTinMeasures, VolumeArgumentErrors) {
  Square s([](double x, double) { return x; });
  EXPECT_EQ(volumes(s, std::nan("")).status, 1);
  s.iz = 0;
  EXPECT_EQ(volumes(s, 0).status, 1) << "no z";
  s.iz = 3;
  // There are only 5 points, so corner 9 is out of range. That has its own status, apart from the
  // bad arguments.
  s.tris[4] = 9;
  EXPECT_EQ(volumes(s, 0).status, 2);
  // Puts the corner back, so that the negative count is the only error left.
  s.tris[4] = 3;
  s.triCount = -1;
  EXPECT_EQ(volumes(s, 0).status, 1);
}

struct SlopeVolumes {
  int status = -1, counted = -1, crossing = -1, above = -1, below = -1, largest = -1;
  double cut = -1, fill = -1, area = -1, area3 = -1;
};

// Compares with the plane z = plane[0] + plane[1] * x, the third coefficient being 0 in these
// tests. first and last are one-based and inclusive, and 0 for both takes all the triangles.
SlopeVolumes slopeVolumes(Square& s, std::vector<double> plane, int first = 0, int last = 0) {
  SlopeVolumes v;
  v.status = KX_J_ADTR2(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.count, s.tris.data(), plane.data(), &s.triCount,
                        &first, &last, &v.counted, &v.crossing, &v.above, &v.below, &v.largest, &v.cut, &v.fill,
                        &v.area, &v.area3);
  return v;
}

TEST(NativeTinMeasures, VolumesAgainstASlopingPlane) {
  Square s([](double x, double) { return x; });
  // A parallel plane one below: a slab of height 1; surface area of z = x is sqrt 2 per plan unit.
  SlopeVolumes v = slopeVolumes(s, {-1, 1, 0});
  ASSERT_EQ(v.status, 0);
  EXPECT_NEAR(v.cut, 4.0, 1e-12);
  EXPECT_NEAR(v.fill, 0.0, 1e-12);
  EXPECT_NEAR(v.area, 4.0, 1e-12);
  EXPECT_NEAR(v.area3, 4.0 * std::sqrt(2.0), 1e-12);
  EXPECT_EQ(v.above, 4);
  // z = 2 - x: the difference 2x - 2 is cut right of x = 1 and fill left of it, 2 each.
  v = slopeVolumes(s, {2, -1, 0});
  EXPECT_NEAR(v.cut, 2.0, 1e-12);
  EXPECT_NEAR(v.fill, 2.0, 1e-12);
  EXPECT_EQ(v.crossing, 2);
  EXPECT_EQ(v.above + v.below + v.crossing, 4);
  // Its corners differ by 2, 2 and 0, a cut of 4/3. The bottom and top triangles add 1/3 each,
  // which makes up the total of 2.
  EXPECT_EQ(v.largest, 2) << "the right-hand triangle holds the largest cut";
  // A level plane agrees with the level routine.
  const Volumes flat = volumes(s, 0.5);
  v = slopeVolumes(s, {0.5, 0, 0});
  EXPECT_NEAR(v.cut, flat.cut, 1e-12);
  EXPECT_NEAR(v.fill, flat.fill, 1e-12);
  // A range: the second triangle only.
  v = slopeVolumes(s, {0, 0, 0}, 2, 2);
  EXPECT_EQ(v.counted, 1);
  // Corner heights 2, 2 and 1 over the plane z = 0 give a mean of 5/3 over area 1.
  EXPECT_NEAR(v.cut, 1.0 * 5.0 / 3.0, 1e-12);
  // A zero start with a nonzero end, a reversed range, an end past the fourth triangle and a
  // negative start are all refused.
  for (auto [first, last] : {std::pair{0, 2}, {3, 2}, {1, 5}, {-1, 1}})
    EXPECT_EQ(slopeVolumes(s, {0, 0, 0}, first, last).status, 1) << first << ".." << last;
  EXPECT_EQ(slopeVolumes(s, {0, std::nan(""), 0}).status, 1);
}

// A record is four doubles: station, x, y and z. The arrays hold 100 records, so the capacity
// passed to the call must not exceed that.
struct Sampled {
  int status = -1, count = 0, on = -1;
  double length = -1;
  std::vector<double> recs = std::vector<double>(400);
  std::vector<signed char> flags = std::vector<signed char>(100, -1);
};

Sampled sample(Square& s, std::vector<double> xy, double interval, int closed = 0, int cap = 100) {
  Sampled r;
  int n = static_cast<int>(xy.size() / 2);
  // Stations count from here, so a record's station is 100 plus its distance along the line.
  double start = 100;
  r.status = KX_NJ_PRF2(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.count, s.tris.data(), s.links.data(),
                        &s.triCount, xy.data(), &n, &interval, &closed, &cap, r.recs.data(), &start, r.flags.data(),
                        &r.count, &r.on, &r.length);
  return r;
}

TEST(NativeTinMeasures, SampledProfileOverAPlane) {
  Square s([](double x, double) { return x; });
  struct Row {
    double interval;
    std::vector<double> x;
    std::vector<int> on;
  };
  // The line y = 1 from x = -1 to 3 crosses the square between x = 0 and 2.
  for (const Row& row : {Row{1.0, {-1, 0, 1, 2, 3}, {0, 1, 1, 1, 0}}, Row{1.5, {-1, 0.5, 2, 3}, {0, 1, 1, 0}}}) {
    SCOPED_TRACE(row.interval);
    const Sampled r = sample(s, {-1, 1, 3, 1}, row.interval);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.count, static_cast<int>(row.x.size()));
    EXPECT_DOUBLE_EQ(r.length, 4.0);
    for (int k = 0; k < r.count; ++k) {
      EXPECT_NEAR(r.recs[4 * k + 1], row.x[k], 1e-12);
      EXPECT_NEAR(r.recs[4 * k], 100 + row.x[k] + 1, 1e-12);
      EXPECT_EQ(r.flags[k], row.on[k]);
      // A record off the mesh has z = 0, which is also a height on the mesh at x = 0, so only the
      // flag tells the two apart.
      EXPECT_NEAR(r.recs[4 * k + 3], row.on[k] ? row.x[k] : 0.0, 1e-12) << "z of the plane z = x";
    }
  }
  // A closed ring whose vertices fall on the interval's multiples: one record each, no repeats.
  const Sampled ring = sample(s, {0.5, 0.5, 1.5, 0.5, 1.5, 1.5, 0.5, 1.5}, 1.0, 1);
  ASSERT_EQ(ring.status, 0);
  // The perimeter is 4, so the distances are 0 to 4, and the fifth record is the start point again
  // at station 104.
  EXPECT_EQ(ring.count, 5);
  EXPECT_EQ(ring.on, 5);
  EXPECT_DOUBLE_EQ(ring.recs[4 * 4], 104.0);
  // Errors and a full buffer.
  EXPECT_EQ(sample(s, {-1, 1, 3, 1}, 0.0).status, 1);
  EXPECT_EQ(sample(s, {-1, 1}, 1.0).status, 1);
  // A length of 4 would ask for about 4e12 records, which is refused as a bad argument, not as a
  // full buffer.
  EXPECT_EQ(sample(s, {-1, 1, 3, 1}, 1e-12).status, 1) << "too many samples";
  const Sampled cut = sample(s, {-1, 1, 3, 1}, 1.0, 0, 2);
  EXPECT_EQ(cut.status, 3);
  // A full buffer still delivers the records that fit.
  EXPECT_EQ(cut.count, 2);
  s.tris[0] = 6;
  EXPECT_EQ(sample(s, {-1, 1, 3, 1}, 1.0).status, 2);
}

TEST(NativeTinMeasures, ProfileWithStartStationRunsAndHeightRange) {
  Square s([](double x, double) { return x; });
  // Here a line point has three values, unlike the x, y pairs of the sampled profile.
  std::vector<double> line{-1, 1, 0, 3, 1, 0};
  int lineCount = 2, closed = 0, recCap = 50, recCount = 0, runs = -1;
  std::vector<double> recs(4 * recCap);
  std::vector<signed char> flags(recCap);
  int boundary = 0, boundaryCount = 0;
  double start = 100, lo = -1, hi = -1;
  ASSERT_EQ(KX_JV_PRFC(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.count, &s.cap, s.tris.data(), s.links.data(),
                       &s.triCount, &boundary, &boundaryCount, line.data(), &lineCount, &closed, recs.data(), &recCap,
                       &start, flags.data(), &recCount, &runs, &lo, &hi),
            0);
  ASSERT_GE(recCount, 2);
  // The line enters and leaves the square once, so it has one unbroken stretch on the mesh, with
  // heights from 0 to 2.
  EXPECT_EQ(runs, 1);
  EXPECT_NEAR(lo, 0.0, 1e-12);
  EXPECT_NEAR(hi, 2.0, 1e-12);
  for (int r = 0; r < recCount; ++r) {
    const double* rec = &recs[4 * r];
    EXPECT_NEAR(rec[0], 100 + rec[1] + 1, 1e-9) << "station from the line's start plus the offset";
    // This must hold for every record, so none may stand at the line's ends, x = -1 and x = 3,
    // with a filler height of 0.
    EXPECT_NEAR(rec[3], rec[1], 1e-9) << "z of the plane z = x";
  }
  double bad = std::nan("");
  EXPECT_EQ(KX_JV_PRFC(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.count, &s.cap, s.tris.data(), s.links.data(),
                       &s.triCount, &boundary, &boundaryCount, line.data(), &lineCount, &closed, recs.data(), &recCap,
                       &bad, flags.data(), &recCount, &runs, &lo, &hi),
            1);
  // A missing triangle array is answered with the same status as the NaN start station above.
  EXPECT_EQ(KX_JV_PRFC(s.pts.data(), &s.vpp, &s.ix, &s.iy, &s.iz, &s.count, &s.cap, nullptr, s.links.data(),
                       &s.triCount, &boundary, &boundaryCount, line.data(), &lineCount, &closed, recs.data(), &recCap,
                       &start, flags.data(), &recCount, &runs, &lo, &hi),
            1);
}

}  // namespace
