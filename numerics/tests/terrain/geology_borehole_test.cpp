// KxGeGeology borehole adjectives: the contacts of a site against a plain walk
// over its boreholes, and the buffers the routine is handed (zero over the
// whole capacity on every call, whatever an earlier call wrote into them).
#include <numerics/KxGeGeology.h>

#include <native/NativeTable.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace borehole_adjectives_test {

struct Interval {
  int borehole, element;
  double thickness;
};
struct Site {
  const char* name;
  std::vector<Interval> intervals;
  std::vector<int> numbers;
  std::vector<ZcGePoint3d> mouths;
};

struct Outputs {
  ZcArray<DescriptiveAdjectives> adjectives;
  ZcArray<ZcGePoint3d> points;
  ZcArray<ContentsList> contents;
  ZcArray<int> firsts, seconds;
};

// Outputs filled with entries no call writes, to show what a call replaces.
Outputs stale() {
  Outputs o;
  o.adjectives.append(DescriptiveAdjectives{-7, -7, -7, -7, -7});
  o.points.append(ZcGePoint3d(-7, -7, -7));
  o.contents.append(ContentsList{-7, -7, -7});
  o.firsts.append(-7), o.seconds.append(-7), o.seconds.append(-7);
  return o;
}

int run(const Site& s, Outputs& o) {
  ZcArray<BoreholeElementInfo> intervals;
  for (const Interval& i : s.intervals) intervals.append(BoreholeElementInfo{i.borehole, 0, i.element, i.thickness});
  ZcArray<int> numbers;
  for (int n : s.numbers) numbers.append(n);
  ZcArray<ZcGePoint3d> mouths;
  for (const ZcGePoint3d& p : s.mouths) mouths.append(p);
  return KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(intervals, numbers, mouths, o.adjectives, o.points,
                                                               o.contents, o.firsts, o.seconds);
}

// The contacts walked down each borehole in list order: a borehole's intervals
// of positive thickness in the order given, a contact above the first, between
// each two and below the last (element above * 1000 + element below), each at
// the mouth's depth less the thicknesses above it; one run of contacts per
// borehole that has any; a pair for every two neighbours in the list.
Outputs walk(const Site& s) {
  Outputs o;
  for (size_t k = 0; k < s.numbers.size(); ++k) {
    std::vector<Interval> down;
    for (const Interval& i : s.intervals)
      if (i.borehole == s.numbers[k] && i.thickness > 0) down.push_back(i);
    if (down.empty()) continue;
    const int first = o.adjectives.length() + 1;
    double z = s.mouths[k].z;
    for (size_t j = 0; j <= down.size(); ++j) {
      const int above = j > 0 ? down[j - 1].element : 0, below = j < down.size() ? down[j].element : 0;
      o.adjectives.append(DescriptiveAdjectives{s.numbers[k], int(j), above * 1000 + below, int(k) + 1, 0});
      o.points.append(ZcGePoint3d(s.mouths[k].x, s.mouths[k].y, z));
      if (j < down.size()) z -= down[j].thickness;
    }
    o.contents.append(ContentsList{s.numbers[k], first, o.adjectives.length()});
  }
  for (size_t k = 0; k + 1 < s.numbers.size(); ++k) o.firsts.append(s.numbers[k]), o.seconds.append(s.numbers[k + 1]);
  return o;
}

void expectSame(const Outputs& got, const Outputs& want, const std::string& what) {
  ASSERT_EQ(got.adjectives.length(), want.adjectives.length()) << what;
  ASSERT_EQ(got.points.length(), want.points.length()) << what;
  for (int i = 0; i < want.adjectives.length(); ++i) {
    const DescriptiveAdjectives &g = got.adjectives[i], &w = want.adjectives[i];
    EXPECT_TRUE(g.borehole == w.borehole && g.second == w.second && g.contact == w.contact &&
                g.fourth == w.fourth && g.fifth == w.fifth)
        << what << " adjective " << i;
    EXPECT_EQ(got.points[i], want.points[i]) << what << " point " << i;
  }
  ASSERT_EQ(got.contents.length(), want.contents.length()) << what;
  for (int i = 0; i < want.contents.length(); ++i) {
    const ContentsList &g = got.contents[i], &w = want.contents[i];
    EXPECT_TRUE(g.key == w.key && g.firstEntry == w.firstEntry && g.lastEntry == w.lastEntry) << what << " run " << i;
  }
  EXPECT_TRUE(got.firsts == want.firsts) << what;
  EXPECT_TRUE(got.seconds == want.seconds) << what;
}

// The shape of the site benchmark: boreholes of eight intervals over four
// elements, thicknesses cycling; capacities of 2 x 8n x n + 1000.
Site layered(int boreholes) {
  Site s{"layered", {}, {}, {}};
  for (int b = 0; b < boreholes; ++b) {
    s.numbers.push_back(b + 1);
    s.mouths.push_back(ZcGePoint3d(20.0 * b, 0, 100.0 + 0.5 * (b % 3)));
    for (int i = 0; i < 8; ++i) s.intervals.push_back({b + 1, i % 4 + 1, 0.5 + 0.25 * ((b + i) % 5)});
  }
  return s;
}

TEST(KxGeGeologyBoreholeAdjectives, SitesGiveTheContactsOfAWalkDownEachBorehole) {
  std::vector<Site> sites = {
      {"two boreholes", {{1, 1, 2}, {1, 2, 3}, {2, 1, 4}}, {1, 2}, {{0, 0, 10}, {5, 5, 9}}},
      // Interval counts 3, 1, 0 and 2; intervals listed out of borehole order;
      // the list runs 4, 1, 3, 2.
      {"differing counts",
       {{2, 3, 1.5}, {4, 2, 2}, {1, 1, 1}, {4, 1, 0.5}, {1, 2, 2}, {1, 3, 0.25}},
       {4, 1, 3, 2},
       {{30, 0, 5}, {0, 0, 7}, {20, 1, 6}, {10, 2, 8}}},
      // Zero thicknesses leave no contact; a borehole with only those has no run;
      // element 0 (not in the site's list) still makes contacts.
      {"empty intervals",
       {{1, 1, 0}, {1, 0, 2}, {1, 2, 0}, {1, 999, 1}, {2, 5, 0}},
       {1, 2, 3},
       {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}},
      // Borehole numbers the intervals name but the list does not, and the other way round.
      {"unlisted numbers", {{9, 1, 1}, {1, 1, 1}, {7, 2, 3}}, {1, 7, 8}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}},
      layered(3),
      layered(400),  // a capacity of 2.6 million entries
  };
  for (const Site& s : sites) {
    Outputs got = stale();
    ASSERT_EQ(run(s, got), 0) << s.name;
    expectSame(got, walk(s), s.name);
    // Called again on the same outputs: the same result replaces the first.
    ASSERT_EQ(run(s, got), 0) << s.name;
    expectSame(got, walk(s), std::string(s.name) + ", again");
  }
}

// Sites refused before or by the routine leave the outputs as they were, and a
// refusal does not disturb the next call.
TEST(KxGeGeologyBoreholeAdjectives, RefusedSitesLeaveTheOutputsAlone) {
  const ZcGePoint3d o(0, 0, 0);
  struct Case {
    Site site;
    int result;
  } cases[] = {
      {{"no boreholes", {{1, 1, 1}, {1, 2, 1}}, {}, {}}, -2},
      {{"one borehole", {{1, 1, 1}, {1, 2, 1}}, {1}, {o}}, -2},
      {{"one interval", {{1, 1, 1}}, {1, 2}, {o, o}}, -1},
      {{"no intervals", {}, {1, 2}, {o, o}}, -1},
      {{"negative thickness", {{1, 1, 1}, {2, 1, -1}}, {1, 2}, {o, o}}, 1},
      {{"element past 999", {{1, 1, 1}, {2, 1000, 1}}, {1, 2}, {o, o}}, 1},
  };
  const Site good = layered(2);
  for (const Case& c : cases) {
    Outputs got = stale();
    EXPECT_EQ(run(c.site, got), c.result) << c.site.name;
    expectSame(got, stale(), c.site.name);
    ASSERT_EQ(run(good, got), 0) << c.site.name;
    expectSame(got, walk(good), std::string("after ") + c.site.name);
  }
}

// The routine is handed buffers of the whole capacity holding the site and
// zeros everywhere else, on every call, though an earlier call filled every
// entry of its buffers; it may fill and report them all.
struct Seen {
  int calls = 0, capacity = 0;
  long long nonZero = 0;  // entries past the site's that were not zero
};
Seen& seen() {
  static Seen s;
  return s;
}

template <class T>
long long nonZeroFrom(const T* buf, long long from, long long to) {
  long long n = 0;
  for (long long i = from; i < to; ++i) n += buf[i] != 0;
  return n;
}
template <class T>
void fill(T* buf, long long count, T value) {
  for (long long i = 0; i < count; ++i) buf[i] = value;
}

int fillingH1(int* info, double* thickness, int* nInfo, int* boreholes, double* mouths, int* nBore, int* adj,
              double* pts, int* nAdj, int* capA, int* cont, int* nCont, int* capC, int* pairs, int* nPairs,
              int* capP) {
  Seen& s = seen();
  ++s.calls;
  const long long n = *capA, nI = *nInfo, nB = *nBore;
  s.capacity = *capA;
  s.nonZero += nonZeroFrom(info, 3 * nI, 3 * n) + nonZeroFrom(thickness, nI, n) + nonZeroFrom(boreholes, nB, n) +
               nonZeroFrom(mouths, 3 * nB, 3 * n) + nonZeroFrom(adj, 0, 5 * n) + nonZeroFrom(pts, 0, 3 * n) +
               nonZeroFrom(cont, 0, 3 * n) + nonZeroFrom(pairs, 0, 2 * n);
  fill(info, 3 * n, 5), fill(thickness, n, 5.0), fill(boreholes, n, 5), fill(mouths, 3 * n, 5.0);
  fill(adj, 5 * n, 6), fill(pts, 3 * n, 6.0), fill(cont, 3 * n, 6), fill(pairs, 2 * n, 6);
  adj[5 * n - 3] = 4004, pts[3 * n - 1] = -4.5, cont[3 * n - 1] = 44, pairs[2 * n - 1] = 444;
  *nAdj = *capA, *nCont = *capC, *nPairs = *capP;
  return 0;
}

TEST(KxGeGeologyBoreholeAdjectives, RoutineGetsZeroedBuffersOfTheWholeCapacityEveryCall) {
  KxNativeTableScope scope;
  kxNative().KX_IG_H1 = &fillingH1;
  const Site small = layered(2), large = layered(120);  // capacities 1,064 and 231,400
  for (const Site* s : {&small, &large, &small, &large, &large}) {
    seen() = Seen();
    Outputs got;
    ASSERT_EQ(run(*s, got), 0);
    ASSERT_EQ(seen().calls, 1);
    const int n = seen().capacity;
    EXPECT_EQ(n, 2 * 8 * int(s->numbers.size()) * int(s->numbers.size()) + 1000);
    EXPECT_EQ(seen().nonZero, 0) << n;
    ASSERT_EQ(got.adjectives.length(), n);
    ASSERT_EQ(got.contents.length(), n);
    ASSERT_EQ(got.firsts.length(), n);
    EXPECT_EQ(got.adjectives[0].contact, 6);
    EXPECT_EQ(got.adjectives[n - 1].contact, 4004);
    EXPECT_EQ(got.points[n - 1], ZcGePoint3d(6, 6, -4.5));
    EXPECT_EQ(got.contents[n - 1].lastEntry, 44);
    EXPECT_EQ(got.seconds[n - 1], 444);
  }
}

}  // namespace borehole_adjectives_test
