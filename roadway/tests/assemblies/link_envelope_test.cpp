// The upper and lower line across corridor links: worked cases and random
// link sets checked against sampling every link at many offsets.
#include "KxCrLinkEnvelope.h"
#include "KxRsCorridorElements.h"
#include "KxDbRedSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kEnvT = 0.001;

// Source links over points the fixture owns.
struct EnvSource {
  std::vector<std::unique_ptr<KxRsCorridorPoint>> points;
  std::vector<std::unique_ptr<KxRsCorridorLink>> owned;
  ZcArray<KxRsCorridorLink*> links;

  KxRsCorridorPoint* point(double x, double y) {
    points.push_back(std::make_unique<KxRsCorridorPoint>());
    points.back()->set(x, y, 100.0);
    return points.back().get();
  }
  KxRsCorridorLink* link(KxRsCorridorPoint* a, KxRsCorridorPoint* b) {
    owned.push_back(std::make_unique<KxRsCorridorLink>());
    owned.back()->setStartPoint(a);
    owned.back()->setEndPoint(b);
    owned.back()->addCode(CString(L"Top"));
    links.append(owned.back().get());
    return owned.back().get();
  }
  KxRsCorridorLink* link(double x0, double y0, double x1, double y1) { return link(point(x0, y0), point(x1, y1)); }
};

struct EnvResult {
  ZcArray<KxRsCorridorLink*> links;
  ZcArray<KxRsCorridorPoint*> points;
  ~EnvResult() {
    for (auto* l : links) delete l;
    for (auto* p : points) delete p;
  }
};

struct EnvSeg {
  double x0, y0, x1, y1;
};

std::vector<EnvSeg> Segs(const ZcArray<KxRsCorridorLink*>& links) {
  std::vector<EnvSeg> out;
  for (auto* l : links)
    out.push_back({l->startPoint()->offset(), l->startPoint()->elevation(), l->endPoint()->offset(),
                   l->endPoint()->elevation()});
  return out;
}

void ExpectSegs(const std::vector<EnvSeg>& got, const std::vector<EnvSeg>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x0, want[i].x0, 1e-9) << "link " << i;
    EXPECT_NEAR(got[i].y0, want[i].y0, 1e-9) << "link " << i;
    EXPECT_NEAR(got[i].x1, want[i].x1, 1e-9) << "link " << i;
    EXPECT_NEAR(got[i].y1, want[i].y1, 1e-9) << "link " << i;
  }
}

}  // namespace

TEST(LinkEnvelope, WorkedCases) {
  const double T = kEnvT;
  struct Case {
    const char* name;
    std::vector<EnvSeg> links;
    int top;
    std::vector<EnvSeg> want;
  };
  const std::vector<Case> cases = {
      {"overlap keeps the higher link, cuts the other", {{0, 0, 10, 0}, {15, 1, 5, 1}}, 1,
       {{0, 0, 5 - T, 0}, {5, 1, 15, 1}}},
      {"lower envelope keeps the lower link", {{0, 0, 10, 0}, {5, 1, 15, 1}}, 0, {{0, 0, 10, 0}, {10 + T, 1, 15, 1}}},
      {"a longer lower link is split around a short higher one", {{0, 0, 10, 0}, {4, 1, 6, 1}}, 1,
       {{0, 0, 4 - T, 0}, {4, 1, 6, 1}, {6 + T, 0, 10, 0}}},
      {"a lower link under a longer higher one is dropped", {{0, 1, 10, 1}, {2, 0, 8, 0}}, 1, {{0, 1, 10, 1}}},
      {"identical links collapse", {{0, 0, 10, 1}, {0, 0, 10, 1}}, 1, {{0, 0, 10, 1}}},
      {"crossing links, upper", {{0, 0, 10, 10}, {0, 10, 10, 0}}, 1, {{0, 10, 5, 5}, {5, 5, 10, 10}}},
      {"crossing links, lower", {{0, 0, 10, 10}, {0, 10, 10, 0}}, 0, {{0, 0, 5, 5}, {5, 5, 10, 0}}},
      // Their lines cross at the shared end only up to rounding.
      {"links meeting at their ends leave no sliver", {{2.0, 200.07, 5.5, 200.14}, {4.0, 200.08, 5.5, 200.14}}, 1,
       {{2.0, 200.07, 5.5, 200.14}}},
      {"a lone vertical link leans left on top", {{3, 0, 3, 2}}, 1, {{3 - T, 0, 3, 2}}},
      {"a lone vertical link leans right below", {{3, 2, 3, 0}}, 0, {{3, 0, 3 + T, 2}}},
      {"a hidden vertical link is dropped", {{0, 5, 10, 5}, {4, 1, 4, 3}}, 1, {{0, 5, 10, 5}}},
      // Met by the line on both sides, the vertical link goes; the line
      // goes on past it to the end of the link it stood on.
      {"a vertical link standing on the line is bridged", {{0, 0, 10, 0}, {4, 0, 4, 3}}, 1,
       {{0, 0, 4, 0}, {4, 0, 10, 0}}},
      {"a vertical link standing on the line is bridged, below", {{0, 3, 10, 3}, {4, 0, 4, 3}}, 0,
       {{0, 3, 4, 3}, {4, 3, 10, 3}}},
      // The rest of the long low link, put after the short high one, comes
      // after a link that starts left of it: the two change places, and the
      // rest goes on from where that link ends.
      {"a rest put after a winner goes back into start order", {{0, 0, 10, 0}, {2, 5, 4, 5}, {3, 1, 5, 1}}, 1,
       {{0, 0, 2 - T, 0}, {2, 5, 4, 5}, {4 + T, 1, 5, 1}, {5 + T, 0, 10, 0}}},
      // A vertical link hanging from the line, next to another vertical
      // link, leans sideways rather than along its vertical neighbour.
      {"a vertical link next to a vertical one leans sideways", {{0, 5, 8, 5}, {8, 1, 8, 2}, {9, 3, 9, 0}}, 1,
       {{0, 5, 8, 5}, {8, 5, 8 + T, 1}, {9, 3, 9 + T, 0}}},
      // Below, a vertical link hanging on the end of the link before it,
      // with a vertical neighbour after it, leans on towards that neighbour,
      // not back over the link it hangs on.
      {"a hanging vertical link next to a vertical one leans away from its link, below",
       {{3.5, 9.16636, 19.5, 3.31598}, {19.5, 8.47208, 19.5, 6.67247}, {20, 2.88744, 20, 7.24098}}, 0,
       {{3.5, 9.16636, 19.5, 3.31598}, {19.5, 3.31598, 19.5 + T, 8.47208}, {20, 2.88744, 20 + T, 7.24098}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvSource src;
    for (const EnvSeg& s : c.links) src.link(s.x0, s.y0, s.x1, s.y1);
    EnvResult out;
    KxCrLinkEnvelope::build(src.links, out.links, out.points, c.top, T);
    // A spike's right side runs right to left after the tilt; compare the
    // ends as left to right.
    ExpectSegs(Segs(out.links), c.want);
  }
}

TEST(LinkEnvelope, WorksOnCopiesAndKeepsSharedPointsShared) {
  EnvSource src;
  KxRsCorridorPoint* a = src.point(0, 0);
  KxRsCorridorPoint* b = src.point(5, 1);
  KxRsCorridorPoint* c = src.point(10, 0);
  src.link(a, b);
  src.link(b, c);
  EnvResult out;
  out.points.append(new KxRsCorridorPoint);  // what the caller had stays
  KxCrLinkEnvelope::build(src.links, out.links, out.points, 1, kEnvT);
  ASSERT_EQ(out.links.length(), 2);
  EXPECT_EQ(out.points.length(), 4);
  EXPECT_EQ(out.links[0]->endPoint(), out.links[1]->startPoint());
  EXPECT_EQ(out.links[0]->codeAt(0), CString(L"Top"));
  for (auto* l : out.links) {
    EXPECT_NE(l, src.links[0]);
    EXPECT_NE(l->startPoint(), a);
    EXPECT_NE(l->endPoint(), b);
  }
  out.links[0]->endPoint()->set(7, 7);
  EXPECT_EQ(b->offset(), 5.0);
  EXPECT_EQ(src.links[0]->endPoint(), b);
  EXPECT_EQ(KxCrLinkEnvelope::isPointUnique(out.links[0]->endPoint(), out.links), 0);
  EXPECT_EQ(KxCrLinkEnvelope::isPointUnique(out.links[0]->startPoint(), out.links), 1);

  EnvResult none;
  KxCrLinkEnvelope::build(ZcArray<KxRsCorridorLink*>(), none.links, none.points, 1, kEnvT);
  EXPECT_TRUE(none.links.isEmpty());
  EXPECT_TRUE(none.points.isEmpty());
}

// Random sets on a grid of offsets (with vertical links, shared points and
// repeated links): the line runs left to right without overlap or vertical
// link, and away from the link ends it is, at every sampled offset, the
// highest (lowest) of the links there, given by exactly one link.
TEST(LinkEnvelope, MatchesSamplingOfRandomLinkSets) {
  std::mt19937 rng(69);
  std::uniform_int_distribution<int> gridX(0, 20);
  std::uniform_real_distribution<double> elevation(0.0, 10.0);
  std::uniform_int_distribution<int> pick(0, 9);
  const double T = kEnvT;
  for (int set = 0; set < 300; ++set) {
    EnvSource src;
    const int n = 1 + set % 12;
    for (int i = 0; i < n; ++i) {
      const int kind = pick(rng);
      if (kind == 0 && !src.links.isEmpty()) {  // a repeat
        KxRsCorridorLink* l = src.links[static_cast<int>(rng() % src.links.length())];
        src.link(l->startPoint(), l->endPoint());
      } else if (kind == 1 && !src.links.isEmpty()) {  // continues from a point
        KxRsCorridorLink* l = src.links.last();
        // Drawn one by one: the order of a call's arguments is the
        // compiler's, and the sets must not depend on it.
        const double e = elevation(rng);
        const double x = 0.5 * gridX(rng);
        src.link(l->endPoint(), src.point(x, e));
      } else if (kind == 2) {  // vertical
        const double x = 0.5 * gridX(rng);
        const double e1 = elevation(rng);
        const double e0 = elevation(rng);
        src.link(x, e0, x, e1);
      } else {
        const double e1 = elevation(rng);
        const double x1 = 0.5 * gridX(rng);
        const double e0 = elevation(rng);
        const double x0 = 0.5 * gridX(rng);
        src.link(x0, e0, x1, e1);
      }
    }
    std::vector<double> ends;
    for (auto* l : src.links) {
      ends.push_back(l->startPoint()->offset());
      ends.push_back(l->endPoint()->offset());
    }
    for (int top = 0; top <= 1; ++top) {
      SCOPED_TRACE(testing::Message() << "set " << set << (top ? " top" : " bottom"));
      EnvResult out;
      KxCrLinkEnvelope::build(src.links, out.links, out.points, top, T);
      const std::vector<EnvSeg> segs = Segs(out.links);
      for (size_t i = 0; i < segs.size(); ++i) {
        EXPECT_LT(segs[i].x0, segs[i].x1) << "link " << i;
        if (i > 0) {
          EXPECT_LE(segs[i - 1].x1, segs[i].x0 + 1e-9) << "link " << i;
        }
      }
      for (int k = 0; k <= 1000; ++k) {
        const double x = -0.05 + 10.1 * k / 1000.0;
        if (std::any_of(ends.begin(), ends.end(), [&](double e) { return std::fabs(e - x) <= 2 * T; })) continue;
        bool any = false;
        double best = 0.0;
        for (auto* l : src.links) {
          const double x0 = l->startPoint()->offset(), x1 = l->endPoint()->offset();
          if (x0 == x1 || x < std::min(x0, x1) || x > std::max(x0, x1)) continue;
          const double y = l->startPoint()->elevation() +
                           (l->endPoint()->elevation() - l->startPoint()->elevation()) * (x - x0) / (x1 - x0);
          if (!any || (top ? y > best : y < best)) best = y;
          any = true;
        }
        int covering = 0;
        double got = 0.0;
        for (const EnvSeg& s : segs)
          if (x > s.x0 && x < s.x1) {
            ++covering;
            got = s.y0 + (s.y1 - s.y0) * (x - s.x0) / (s.x1 - s.x0);
          }
        ASSERT_EQ(covering, any ? 1 : 0) << "at " << x;
        if (any) {
          ASSERT_NEAR(got, best, 1e-7) << "at " << x;
        }
      }
    }
  }
}

namespace {

// Links the steps may delete: the list owns them, the fixture the points.
struct EnvSteps {
  std::vector<std::unique_ptr<KxRsCorridorPoint>> points;
  ZcArray<KxRsCorridorLink*> links;
  ~EnvSteps() {
    for (auto* l : links) delete l;
  }
  KxRsCorridorPoint* point(double x, double y) {
    points.push_back(std::make_unique<KxRsCorridorPoint>());
    points.back()->set(x, y, 0.0);
    return points.back().get();
  }
  KxRsCorridorLink* link(KxRsCorridorPoint* a, KxRsCorridorPoint* b) {
    auto* l = new KxRsCorridorLink();
    l->setStartPoint(a);
    l->setEndPoint(b);
    links.append(l);
    return l;
  }
  KxRsCorridorLink* link(double x0, double y0, double x1, double y1) { return link(point(x0, y0), point(x1, y1)); }
};

}  // namespace

TEST(LinkEnvelopeSteps, SortByMinOffsetOrdersStartsAndSettlesLinksFromOnePoint) {
  struct Case {
    const char* name;
    std::vector<EnvSeg> links;
    int top;
    std::vector<EnvSeg> want;
  };
  const Case cases[] = {
      {"by start offset", {{5, 0, 6, 0}, {0, 0, 1, 0}, {3, 0, 4, 0}}, 1, {{0, 0, 1, 0}, {3, 0, 4, 0}, {5, 0, 6, 0}}},
      // From one point the lower one gives way first in top mode, the upper
      // one in bottom mode.
      {"rising and falling, top", {{0, 0, 10, 1}, {0, 0, 10, -1}}, 1, {{0, 0, 10, -1}, {0, 0, 10, 1}}},
      {"rising and falling, bottom", {{0, 0, 10, 1}, {0, 0, 10, -1}}, 0, {{0, 0, 10, 1}, {0, 0, 10, -1}}},
      // Starts closer than the tolerance are one place.
      {"within tolerance", {{0.0005, 0, 10, 1}, {0, 0, 10, -1}}, 1, {{0, 0, 10, -1}, {0.0005, 0, 10, 1}}},
      {"identical", {{0, 0, 5, 5}, {0, 0, 5, 5}}, 1, {{0, 0, 5, 5}}},
      // Overlapping from one point: the longer one starts where the shorter ends.
      {"overlapping", {{0, 0, 10, 10}, {0, 0, 5, 5}}, 1, {{5, 5, 10, 10}, {0, 0, 5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvSteps s;
    for (const EnvSeg& g : c.links) s.link(g.x0, g.y0, g.x1, g.y1);
    KxCrLinkEnvelope::sortLinksByMinOffset(s.links, c.top, kEnvT);
    ExpectSegs(Segs(s.links), c.want);
  }
}

TEST(LinkEnvelopeSteps, SortByElevationMergesHangsAndDropsVerticalLinks) {
  {
    // A vertical run at one offset becomes its first link reaching the top.
    EnvSteps s;
    s.link(5, 0, 5, 2);
    s.link(5, 1, 5, 3);
    KxCrLinkEnvelope::sortLinksByElevation(s.links, 1);
    ExpectSegs(Segs(s.links), {{5, 3, 5, 0}});
  }
  {
    // Bottom mode: oriented from the lower end, the run reaches the bottom.
    EnvSteps s;
    s.link(5, 0, 5, 2);
    s.link(5, 2, 5, -1);
    KxCrLinkEnvelope::sortLinksByElevation(s.links, 0);
    ExpectSegs(Segs(s.links), {{5, -1, 5, 2}});
  }
  {
    // Met by both neighbours at its offset, the vertical link goes.
    EnvSteps s;
    s.link(0, 0, 5, 0);
    s.link(5, 1, 5, 4);
    s.link(5, 2, 10, 2);
    KxCrLinkEnvelope::sortLinksByElevation(s.links, 1);
    ExpectSegs(Segs(s.links), {{0, 0, 5, 0}, {5, 2, 10, 2}});
  }
  {
    // Met on the left only: it hangs on the left link's end point.
    EnvSteps s;
    KxRsCorridorLink* left = s.link(0, 0, 5, 0);
    s.link(5, 1, 5, 4);
    s.link(7, 0, 9, 0);
    KxCrLinkEnvelope::sortLinksByElevation(s.links, 1);
    ExpectSegs(Segs(s.links), {{0, 0, 5, 0}, {5, 4, 5, 0}, {7, 0, 9, 0}});
    EXPECT_EQ(s.links[1]->endPoint(), left->endPoint());
  }
  {
    // The last link is not hung on anything.
    EnvSteps s;
    s.link(0, 0, 5, 0);
    s.link(5, 0, 5, 3);
    KxCrLinkEnvelope::sortLinksByElevation(s.links, 1);
    ExpectSegs(Segs(s.links), {{0, 0, 5, 0}, {5, 3, 5, 0}});
  }
}

namespace {

// The design section's own names of the steps.
struct EnvStepSection : KxDbRedSection {
  using KxDbRedSection::changeLinkPointsByMinOffset;
  using KxDbRedSection::isPointUnique;
  using KxDbRedSection::removeVerticalPoints;
  using KxDbRedSection::sortLinksByElevation;
  using KxDbRedSection::sortLinksByMinOffset;
  using KxDbRedSection::truncLinksByElevation;
};

}  // namespace

// The steps run in order on two crossing links give the upper line.
TEST(LinkEnvelopeSteps, TheDesignSectionsStepsBuildTheUpperLine) {
  EnvStepSection section;
  EnvSteps s;
  KxRsCorridorPoint* shared = s.point(10, 0);
  s.link(s.point(0, 0), shared);
  s.link(s.point(10, 10), s.point(0, 10));  // drawn right to left
  s.link(shared, s.point(20, 0));
  EXPECT_EQ(section.isPointUnique(shared, s.links), 0);
  EXPECT_EQ(section.isPointUnique(s.links[1]->startPoint(), s.links), 1);
  ZcArray<KxRsCorridorPoint*> made;
  section.changeLinkPointsByMinOffset(s.links, 1);
  section.sortLinksByMinOffset(s.links, 1);
  section.truncLinksByElevation(s.links, made, 1);
  section.sortLinksByElevation(s.links, 1);
  section.removeVerticalPoints(s.links, 1);
  // Over 0..10 the upper link wins; from 10 on the lower one continues, and
  // below the step at 10 its start moves on along it by the tolerance.
  ASSERT_EQ(s.links.length(), 2);
  EXPECT_NEAR(s.links[0]->startPoint()->offset(), 0, 1e-9);
  EXPECT_NEAR(s.links[0]->startPoint()->elevation(), 10, 1e-9);
  EXPECT_NEAR(s.links[1]->endPoint()->offset(), 20, 1e-9);
  EXPECT_NEAR(s.links[1]->endPoint()->elevation(), 0, 1e-9);
  EXPECT_NEAR(s.links[0]->endPoint()->offset(), 10, 1e-12);
  EXPECT_NEAR(s.links[1]->startPoint()->offset(), 10 + KxCrLinkEnvelope::tolerance(), 1e-12);
  for (auto* p : made) delete p;
}
