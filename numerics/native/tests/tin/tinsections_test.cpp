// Sections of surfaces along a polyline: every record lies on the surface, the
// section is exact between records (no bend missed), and the cut and fill
// areas between two sections match closed forms and a fine independent
// integration.
#include <gtest/gtest.h>
#include <native/NativeTinSections.h>

#include "TinTestUtil.h"

#include <cmath>
#include <vector>

namespace {

using kxtin::Tin;

// Sections are computed through two wrappers, secr for one surface and seca for a pair, and
// compared with the test helper's own height lookup and with areas worked out by hand. secr
// appends the line's points to its copy of the surface, because that routine takes the line as
// point numbers; seca passes plain plan coordinates. A single section's record is distance, x, y
// and height, while a pair's record has five values ending in the two heights. Record, triangle
// and point numbers in the results count from 1, so the tests subtract 1 before indexing.
struct TinsectionsSection {
  int status = -1, count = 0, runs = 0, on = 0;
  std::vector<double> rec;
  std::vector<int> seg, tri, kind;
};

// Section of t along the plan points xy (appended to the buffer as extra points).
TinsectionsSection secr(Tin t, const std::vector<double>& xy, int closed = 0, int cap = 400) {
  // The surface arrives by value, so appending points here leaves the caller's copy alone.
  std::vector<int> line;
  for (size_t i = 0; i < xy.size(); i += 2) {
    // No triangle uses these points, so their height of 0 does not shape the surface.
    t.pts.insert(t.pts.end(), {xy[i], xy[i + 1], 0.0});
    // np is raised first, which makes the stored number the 1-based number of the point just
    // appended.
    line.push_back(++t.np);
  }
  TinsectionsSection s;
  // Zero filling gives unwritten entries a known value, and one spare record is kept behind the
  // announced capacity.
  s.rec.assign(4 * static_cast<size_t>(cap) + 4, 0.0);
  s.seg.assign(cap + 1, 0), s.tri.assign(cap + 1, 0), s.kind.assign(cap + 1, 0);
  int vpp = 3, ix = 1, iy = 2, iz = 3, lc = static_cast<int>(line.size()), work = 0;
  s.status = KX_J_SECR(t.pts.data(), &vpp, &ix, &iy, &iz, &t.np, t.tris.data(), t.links.data(), &t.nt, line.data(),
                       &lc, &closed, &cap, &s.count, s.seg.data(), s.tri.data(), &s.runs, &s.on, &work, s.rec.data(),
                       s.kind.data());
  return s;
}

// A curved function gives neighbouring triangles different slopes, so a section crossing their
// edges has real bends to miss. For example bowl(2, 1) = 4 + 0.5 - 2 = 2.5.
double bowl(double x, double y) { return x * x + 0.5 * y * y - x * y; }

TEST(TinSection, RecordsLieOnTheSurfaceAndTheSectionIsExactBetweenThem) {
  const Tin t = kxtin::grid(5, 4, 0, 0, 1, 1, bowl);
  const std::vector<double> line{0.3, 0.2, 4.6, 3.1, 1.2, 3.9};
  const TinsectionsSection s = secr(t, line);
  ASSERT_EQ(s.status, 0);
  ASSERT_GT(s.count, 10);
  EXPECT_EQ(s.runs, 1);
  EXPECT_EQ(s.on, s.count);
  // The two legs are about 5.187 and 3.493 long, so the last record should stand at about 8.679.
  const double len1 = std::hypot(4.3, 2.9), len2 = std::hypot(3.4, 0.8);
  EXPECT_NEAR(s.rec[4 * (s.count - 1)], len1 + len2, 1e-12);
  EXPECT_EQ(s.kind[0], 1);
  EXPECT_EQ(s.kind[s.count - 1], 1);
  for (int i = 0; i < s.count; ++i) {
    const double* r = &s.rec[4 * i];
    double z = 0;
    ASSERT_TRUE(kxtin::heightAt(t, r[1], r[2], z));
    EXPECT_NEAR(r[3], z, 1e-9) << i;
    // The last record starts no stretch, so the checks below, which concern the piece up to the
    // next record, do not apply to it.
    if (i + 1 == s.count) break;
    const double* q = r + 4;
    // Strict order also rules out a doubled record at the corner of the line.
    ASSERT_LT(r[0], q[0]);
    // If the record at the corner were left out, the straight distance between its neighbours
    // would be shorter than the distance along the line, and this would fail.
    EXPECT_NEAR(q[0] - r[0], std::hypot(q[1] - r[1], q[2] - r[2]), 1e-9);
    // Between two records the surface is one plane: the chord's quarter points lie on it.
    for (double f : {0.25, 0.5, 0.75}) {
      double zm = 0;
      ASSERT_TRUE(kxtin::heightAt(t, r[1] + f * (q[1] - r[1]), r[2] + f * (q[2] - r[2]), zm));
      EXPECT_NEAR(zm, r[3] + f * (q[3] - r[3]), 1e-9) << i;
    }
    EXPECT_GT(s.tri[i], 0);
    // A record belongs to the segment that starts at it, so the one at the corner already counts
    // as segment 2. The margin keeps rounding in its distance from putting it in segment 1.
    EXPECT_EQ(s.seg[i], r[0] < len1 - 1e-9 ? 1 : 2);
  }
}

TEST(TinSection, OffTheSurfaceAndClosedLines) {
  const Tin t = kxtin::grid(2, 2, 0, 0, 1, 1, [](double x, double) { return 3 + x; });
  // In, out over the gap x in (2, 3), no surface there: two runs.
  Tin two = t;
  const Tin right = kxtin::grid(2, 2, 3, 0, 1, 1, [](double x, double) { return 3 + x; });
  // The second surface's point numbers are shifted by the first one's point count, so this must
  // happen before np grows.
  for (int v : right.tris) two.tris.push_back(v + two.np);
  two.pts.insert(two.pts.end(), right.pts.begin(), right.pts.end());
  two.np += right.np, two.nt += right.nt;
  // Links are rebuilt for the joined list, since those of the second surface count its own
  // triangles from 1.
  two.links = kxtin::linksOf(two.tris);
  const TinsectionsSection s = secr(two, {0.5, 0.5, 4.5, 0.5});
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.runs, 2);
  int offRecords = 0;
  for (int i = 0; i < s.count; ++i) {
    // Kind 0 means there is no surface at the record, and its height is then 0. None is expected
    // here, because the records at x = 2 and x = 3 still touch a border.
    if (s.kind[i] == 0) {
      ++offRecords;
      EXPECT_EQ(s.rec[4 * i + 3], 0.0);
    } else {
      EXPECT_NEAR(s.rec[4 * i + 3], 3 + s.rec[4 * i + 1], 1e-12);
    }
  }
  EXPECT_EQ(offRecords, 0) << "the gap's ends lie on the two borders";
  // The record at x = 2 starts the stretch over the gap: no triangle there.
  for (int i = 0; i < s.count; ++i) {
    if (std::fabs(s.rec[4 * i + 1] - 2.0) < 1e-12) {
      EXPECT_EQ(s.tri[i], 0);
    }
  }

  // A closed triangle of a line runs back to its start.
  const TinsectionsSection c = secr(t, {0.5, 0.5, 1.5, 0.5, 1.5, 1.5}, 1);
  ASSERT_EQ(c.status, 0);
  EXPECT_NEAR(c.rec[4 * (c.count - 1)], 2 + std::sqrt(2.0), 1e-12);
  EXPECT_EQ(c.seg[c.count - 2], 3);
}

TEST(TinSection, StatusesAndCapacity) {
  const Tin t = kxtin::grid(3, 3, 0, 0, 1, 1, bowl);
  const TinsectionsSection full = secr(t, {0.1, 0.1, 2.9, 2.7});
  ASSERT_EQ(full.status, 0);
  // One record too few is enough to be refused, and the count returned is the size to allocate for
  // a second call.
  const TinsectionsSection small = secr(t, {0.1, 0.1, 2.9, 2.7}, 0, full.count - 1);
  EXPECT_EQ(small.status, 3);
  EXPECT_EQ(small.count, full.count) << "the count needed";
  EXPECT_EQ(small.rec[0], 0.0) << "nothing written";

  Tin bad = t;
  // The grid has 16 points and secr adds 2, so 99 is outside the point list. Damaged structure
  // gives status 2, while unusable values give 1.
  bad.tris[4] = 99;
  EXPECT_EQ(secr(bad, {0.1, 0.1, 1, 1}).status, 2);
  Tin badLink = t;
  // Whatever the correct link is, this makes it wrong: a border becomes triangle 2, and a
  // neighbour becomes a border. The two sides of the edge then disagree.
  badLink.links[0] = badLink.links[0] == 0 ? 2 : 0;
  EXPECT_EQ(secr(badLink, {0.1, 0.1, 1, 1}).status, 2);
  Tin nan = t;
  nan.pts[0] = NAN;
  EXPECT_EQ(secr(nan, {0.1, 0.1, 1, 1}).status, 1);
  EXPECT_EQ(secr(t, {0.1, 0.1}).status, 1) << "one point is no line";
}

// The areas start at -1, which no valid result can be, so a call that leaves them unset is
// noticed. For the record numbers, 0 means there is no such record.
struct Pair {
  int status = -1, count = 0, pieces = 0, crossings = 0, on1 = 0, on2 = 0, runs1 = 0, runs2 = 0, both = 0;
  int firstBoth = 0, lastBoth = 0, deepestCut = 0, deepestFill = 0;
  double cut = -1, fill = -1;
  std::vector<double> rec;
  std::vector<int> seg, flags, pf, pl, ps;
};

// The second surface is passed without links, so the tests also cover the case where that argument
// is null. The fixed capacities are generous, so no test here expects status 3.
Pair seca(Tin a, Tin b, std::vector<double> xy, int closed = 0) {
  Pair p;
  const int cap = 600, pcap = 50;
  p.rec.assign(5 * cap, 0.0);
  p.seg.assign(cap, 0), p.flags.assign(cap, 0), p.pf.assign(pcap, 0), p.pl.assign(pcap, 0), p.ps.assign(pcap, 0);
  int vpp = 3, ix = 1, iy = 2, iz = 3, w = 0, n = static_cast<int>(xy.size() / 2), rc = cap, pc = pcap;
  p.status = KX_JJ_SECA(a.pts.data(), &vpp, &ix, &iy, &iz, &a.np, a.tris.data(), a.links.data(), &a.nt, &p.on1,
                        &p.runs1, &w, b.pts.data(), &vpp, &ix, &iy, &iz, &b.np, b.tris.data(), nullptr, &b.nt, &p.on2,
                        &p.runs2, &w, xy.data(), &n, &closed, &rc, &p.count, p.seg.data(), p.flags.data(),
                        &p.crossings, &pc, &p.pieces, p.rec.data(), p.pf.data(), p.pl.data(), p.ps.data(), &p.both,
                        &p.firstBoth, &p.lastBoth, &p.deepestCut, &p.deepestFill, &w, &w, &p.cut, &p.fill);
  return p;
}

TEST(TinSectionPair, TwoPlanesGiveTheClosedFormAreas) {
  // Ground z1 = 10 + 0.5 x, design z2 = 11.3 - 0.4 x: d = 0.9 x - 1.3, zero at x0 = 13/9.
  const Tin g = kxtin::grid(4, 4, 0, 0, 1, 1, [](double x, double) { return 10 + 0.5 * x; });
  const Tin d = kxtin::grid(3, 3, 0, 0, 4.0 / 3, 4.0 / 3, [](double x, double) { return 11.3 - 0.4 * x; }, true);
  // At the ends d is -1.12 and 2.03, so the triangles below and above zero have areas of about
  // 0.697 and 2.289. The first surface lying higher counts as cut.
  const Pair p = seca(g, d, {0.2, 2.3, 3.7, 2.3});
  ASSERT_EQ(p.status, 0);
  const double x0 = 13.0 / 9.0;
  auto dd = [](double x) { return 0.9 * x - 1.3; };
  EXPECT_NEAR(p.fill, 0.5 * (x0 - 0.2) * -dd(0.2), 1e-12);
  EXPECT_NEAR(p.cut, 0.5 * (3.7 - x0) * dd(3.7), 1e-12);
  ASSERT_EQ(p.pieces, 2);
  // Piece signs follow z1 - z2: -1 is fill and 1 is cut.
  EXPECT_EQ(p.ps[0], -1);
  EXPECT_EQ(p.ps[1], 1);
  EXPECT_EQ(p.pl[0], p.pf[1]) << "the pieces meet at the crossing record";
  EXPECT_NEAR(p.rec[5 * (p.pl[0] - 1) + 1], x0, 1e-12);
  EXPECT_EQ(p.crossings, 1);
  EXPECT_EQ(p.both, p.count);
  EXPECT_EQ(p.firstBoth, 1);
  EXPECT_EQ(p.lastBoth, p.count);
  // The difference grows steadily along the line, so its extremes are at the two end records.
  EXPECT_EQ(p.deepestCut, p.count);
  EXPECT_EQ(p.deepestFill, 1);
  for (int i = 0; i < p.count; ++i) {
    const double* r = &p.rec[5 * i];
    EXPECT_NEAR(r[3], 10 + 0.5 * r[1], 1e-12);
    EXPECT_NEAR(r[4], 11.3 - 0.4 * r[1], 1e-12);
    // A flag of 3 says both surfaces are present; 1 says just the first is.
    EXPECT_EQ(p.flags[i], 3);
  }
}

TEST(TinSectionPair, AreasMatchAFineIntegrationOfTwoBentSurfaces) {
  const Tin g = kxtin::grid(6, 5, 0, 0, 1, 1, [](double x, double y) { return std::sin(x) + 0.3 * y * y; });
  // This surface extends beyond the other on all sides, so the whole line lies on both.
  const Tin d = kxtin::grid(4, 4, -0.5, -0.3, 1.7, 1.4, [](double x, double y) { return 0.8 + 0.1 * x * y; });
  const std::vector<double> xy{0.4, 0.3, 5.5, 4.2, 1.0, 4.6};
  const Pair p = seca(g, d, xy);
  ASSERT_EQ(p.status, 0);
  // Trapezoid sums over 40000 samples per segment, evaluated by the test's own lookup.
  double cut = 0, fill = 0;
  // The line has three points, so s takes the values 0 and 2, one for each segment.
  for (size_t s = 0; s + 3 < xy.size(); s += 2) {
    const double ax = xy[s], ay = xy[s + 1], bx = xy[s + 2], by = xy[s + 3];
    const int n = 40000;
    const double h = std::hypot(bx - ax, by - ay) / n;
    double prev = 0;
    bool have = false;
    for (int i = 0; i <= n; ++i) {
      const double f = static_cast<double>(i) / n;
      double z1, z2;
      // The second height is looked up only when the first exists, so z1 and z2 are used below
      // only when both were set.
      const bool on = kxtin::heightAt(g, ax + f * (bx - ax), ay + f * (by - ay), z1) &&
                      kxtin::heightAt(d, ax + f * (bx - ax), ay + f * (by - ay), z2);
      // A strip needs a valid sample at both ends; after a gap the first sample only sets prev.
      if (on && have) {
        const double v = z1 - z2;
        // A strip that straddles zero goes entirely to the side of its net sign. With strips about
        // 1.6e-4 wide, that error is far below the tolerance of 1e-6.
        const double m = 0.5 * (prev + v) * h;
        (m > 0 ? cut : fill) += std::fabs(m);
      }
      if (on) prev = z1 - z2;
      have = on;
    }
  }
  EXPECT_NEAR(p.cut, cut, 1e-6);
  EXPECT_NEAR(p.fill, fill, 1e-6);
  // Both kinds of area must really occur, or the comparison would say nothing about splitting at
  // sign changes.
  EXPECT_GT(p.cut, 0.1);
  EXPECT_GT(p.fill, 0.1);
  // Piece signs alternate only across crossings; each piece's records keep its sign.
  for (int k = 0; k < p.pieces; ++k)
    for (int i = p.pf[k]; i <= p.pl[k]; ++i) EXPECT_GE(p.ps[k] * (p.rec[5 * (i - 1) + 3] - p.rec[5 * (i - 1) + 4]), -1e-12);
}

TEST(TinSectionPair, PartialCoverCountsOnlyWhereBothExist) {
  const Tin g = kxtin::grid(4, 2, 0, 0, 1, 1, [](double, double) { return 5.0; });
  // The design covers x from 2 to 4, so the line has only the ground under it for its first 1.5
  // units.
  const Tin d = kxtin::grid(2, 2, 2, 0, 1, 1, [](double, double) { return 3.0; });
  const Pair p = seca(g, d, {0.5, 1.5, 3.5, 1.5});
  ASSERT_EQ(p.status, 0);
  EXPECT_NEAR(p.cut, 2.0 * 1.5, 1e-12) << "depth 2 from x = 2 to 3.5";
  EXPECT_EQ(p.fill, 0.0);
  EXPECT_EQ(p.on1, p.count);
  EXPECT_LT(p.on2, p.count);
  EXPECT_EQ(p.flags[0], 1);
  EXPECT_EQ(p.flags[p.count - 1], 3);
  EXPECT_NEAR(p.rec[5 * (p.firstBoth - 1) + 1], 2.0, 1e-12);
  EXPECT_EQ(p.runs1, 1);
  EXPECT_EQ(p.runs2, 1);
  EXPECT_EQ(p.deepestFill, 0);

  std::vector<double> nanLine{0.5, NAN, 3, 1};
  EXPECT_EQ(seca(g, d, nanLine).status, 1);
  Tin bad = d;
  // Point numbers start at 1, so a corner of 0 is invalid structure.
  bad.tris[0] = 0;
  EXPECT_EQ(seca(g, bad, {0.5, 1.5, 3.5, 1.5}).status, 2);
}

}  // namespace
