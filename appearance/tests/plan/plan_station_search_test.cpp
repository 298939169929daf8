// The station of a point, against a second method that asks every element in
// order and keeps the first of the smallest absolute offsets: random plans of
// tangents, curves and clothoids, points near and far, off the ends and on
// exact ties, and the answers after every kind of change of the plan or of
// one of its elements (no answer of the old shape may survive an edit).
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>

#include <db/MemoryDwgFiler.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/Polyline2d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

bool ssInvalid(const ZcGePoint2d& p) { return p.x == KxSt::kNoValue && p.y == KxSt::kNoValue; }

// The second method: every element asked in order, a later answer taken only
// when its absolute offset is strictly smaller.
ZcGePoint2d ssScan(const KxRsAlignmentPlan& plan, const ZcGePoint2d& p) {
  ZcGePoint2d best(KxSt::kNoValue, KxSt::kNoValue);
  bool found = false;
  double bestAbs = 0.0, start = 0.0;
  for (int i = 0; i < plan.count(); ++i) {
    const ZcGePoint2d so = plan.at(i)->stationOffset(p);
    if (!ssInvalid(so) && (!found || std::fabs(so.y) < bestAbs)) {
      found = true;
      bestAbs = std::fabs(so.y);
      best.set(so.x + start, so.y);
    }
    start += plan.at(i)->length(0);
  }
  return best;
}

// Both parts equal to the last bit.
::testing::AssertionResult ssSameAnswer(const KxRsAlignmentPlan& plan, const ZcGePoint2d& p) {
  const ZcGePoint2d got = plan.stationOffset(p), want = ssScan(plan, p);
  if (got.x == want.x && got.y == want.y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "point (" << p.x << ", " << p.y << "): plan (" << got.x << ", " << got.y
                                       << "), scan (" << want.x << ", " << want.y << ")";
}

void ssAddTangent(KxRsAlignmentPlan& plan, double length) {
  const ZcGePoint2d s = plan.endPoint();
  const double d = plan.endDirection();
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(s, s + ZcGeVector2d(std::cos(d), std::sin(d)) * length)), 1);
}

void ssAddCurve(KxRsAlignmentPlan& plan, double radius, double sweep) {
  const ZcGePoint2d s = plan.endPoint();
  const double d = plan.endDirection();
  const ZcGeVector2d left(-std::sin(d), std::cos(d));
  const ZcGePoint2d c = s + left * ((sweep > 0 ? 1.0 : -1.0) * radius);
  ZcGePoint2d e = s;
  e.rotateBy(sweep, c);
  ASSERT_EQ(plan.append(new KxRsPlanEntityCurve(s, c, e, sweep < 0 ? 1 : 0)), 1);
}

void ssAddSpiral(KxRsAlignmentPlan& plan, double r0, double r1, double length, bool left) {
  ASSERT_EQ(plan.append(new KxRsPlanEntitySpiral(plan.endPoint(), left ? -std::fabs(r0) : std::fabs(r0),
                                                 plan.endDirection(), r1, length, 0)),
            1);
}

// A winding chain of tangents, curves and spiral-curve-spiral groups that
// turns either way and comes back near itself.
KxRsAlignmentPlan ssRandomPlan(std::mt19937& rng, int groups) {
  std::uniform_real_distribution<double> tangent(2.0, 150.0), radius(30.0, 500.0), sweep(0.2, 2.5),
      spiral(10.0, 60.0), unit(0.0, 1.0);
  KxRsAlignmentPlan plan;
  const ZcGePoint2d p(unit(rng) * 1000 - 500, unit(rng) * 1000 + 3000);
  const double d = unit(rng) * 6.0;
  plan.append(new KxRsPlanEntityTangent(p, p + ZcGeVector2d(std::cos(d), std::sin(d)) * tangent(rng)));
  for (int g = 0; g < groups; ++g) {
    const bool left = unit(rng) < 0.5;
    const double r = radius(rng);
    const double kind = unit(rng);
    if (kind < 0.4) {
      ssAddCurve(plan, r, left ? sweep(rng) : -sweep(rng));
    } else if (kind < 0.8) {
      ssAddSpiral(plan, 1e20, r, spiral(rng), left);
      ssAddCurve(plan, r, left ? sweep(rng) * 0.5 : -sweep(rng) * 0.5);
      ssAddSpiral(plan, r, 1e20, spiral(rng), left);
    } else if (g % 5 == 0) {
      // A break between two tangents: it answers no point but has its place.
      EXPECT_EQ(plan.append(new KxRsPlanEntityBreak(plan.endPoint(), plan.endDirection(), plan.endDirection())), 1);
    }
    ssAddTangent(plan, tangent(rng));
  }
  return plan;
}

// Points of every kind around a plan: near it, far away, off both ends along
// and across the end directions, at element ends and near curve centres.
std::vector<ZcGePoint2d> ssProbePoints(const KxRsAlignmentPlan& plan, std::mt19937& rng, int count) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<ZcGePoint2d> points;
  const ZcGePoint2d a = plan.startPoint(), b = plan.endPoint();
  double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  for (int i = 0; i < plan.count(); ++i) {
    const ZcGePoint2d q = plan.at(i)->startPoint(0);
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  const double w = x1 - x0 + 100, h = y1 - y0 + 100;
  for (int k = 0; k < count; ++k) {
    switch (k % 6) {
      case 0: {
        const double s = unit(rng) * plan.length();
        points.push_back(plan.pointLocation(s, (unit(rng) - 0.5) * 60.0));
        break;
      }
      case 1: points.emplace_back(x0 - w + unit(rng) * 3 * w, y0 - h + unit(rng) * 3 * h); break;
      case 2: {
        const bool atStart = unit(rng) < 0.5;
        const double d = atStart ? plan.startDirection() + std::numbers::pi : plan.endDirection();
        const ZcGePoint2d e = atStart ? a : b;
        const ZcGeVector2d along(std::cos(d), std::sin(d)), across(-along.y, along.x);
        points.push_back(e + along * (unit(rng) * 200.0) + across * ((unit(rng) - 0.5) * 100.0));
        break;
      }
      case 3: {
        const KxRsPlanEntity* e = plan.at(static_cast<int>(unit(rng) * plan.count()) % plan.count());
        const ZcGePoint2d q = e->startPoint(0);
        const double d = e->startDirection(0) + std::numbers::pi / 2;
        const double o = k % 12 == 3 ? 0.0 : (unit(rng) - 0.5) * 40.0;
        points.push_back(q + ZcGeVector2d(std::cos(d), std::sin(d)) * o);
        break;
      }
      case 4: {
        const KxRsPlanEntity* e = plan.at(static_cast<int>(unit(rng) * plan.count()) % plan.count());
        if (const KxRsPlanEntityCurve* c = e->asCurve()) {
          points.push_back(c->curve().center() + ZcGeVector2d(unit(rng) - 0.5, unit(rng) - 0.5) * 2.0);
        } else {
          points.push_back(e->endPoint(0));
        }
        break;
      }
      default: points.emplace_back(x0 + unit(rng) * (x1 - x0), y0 + unit(rng) * (y1 - y0)); break;
    }
  }
  return points;
}

// A change of a plan, by name, for the tables of edits.
struct ssEdit {
  std::string name;
  std::function<void(KxRsAlignmentPlan&)> apply;
};

KxRsPlanEntity* ssFirstOf(KxRsAlignmentPlan& plan, KxSt::PlanEntityType type) {
  for (int i = 0; i < plan.count(); ++i)
    if (plan.at(i)->type() == type) return plan.at(i);
  return nullptr;
}

std::vector<std::uint8_t> ssFiled(const KxRsAlignmentPlan& plan) {
  kxp::MemoryDwgFiler out;
  EXPECT_EQ(plan.dwgOutFields(&out), Zcad::eOk);
  return out.buffer();
}

}  // namespace

TEST(AlignmentPlanStationSearch, TreeAnswersAsEveryElementAskedInOrder) {
  std::mt19937 rng(2026);
  int answered = 0, none = 0;
  for (int round = 0; round < 10; ++round) {
    const KxRsAlignmentPlan plan = ssRandomPlan(rng, 3 + round * round * 3);
    for (const ZcGePoint2d& p : ssProbePoints(plan, rng, 600)) {
      ASSERT_TRUE(ssSameAnswer(plan, p)) << "round " << round << ", " << plan.count() << " elements";
      (ssInvalid(plan.stationOffset(p)) ? none : answered) += 1;
    }
  }
  // Both outcomes are reached: points with a station and points with none.
  EXPECT_GT(answered, 3000);
  EXPECT_GT(none, 50);
  // An empty plan and a point that is not finite.
  const KxRsAlignmentPlan empty;
  EXPECT_TRUE(ssInvalid(empty.stationOffset(ZcGePoint2d(1, 2))));
  const KxRsAlignmentPlan plan = ssRandomPlan(rng, 20);
  EXPECT_TRUE(ssSameAnswer(plan, ZcGePoint2d(std::nan(""), 3000)));
  EXPECT_TRUE(ssSameAnswer(plan, ZcGePoint2d(HUGE_VAL, 3000)));
}

TEST(AlignmentPlanStationSearch, ExactTiesGoToTheLowerIndex) {
  // A serpentine of parallel legs 20 apart, joined by half circles: a point
  // on the line midway between two legs is exactly 10 from both, and the
  // earlier leg gives the answer.
  // Exact coordinates, so that both distances are exactly 10.
  KxRsAlignmentPlan plan;
  constexpr int kLegs = 60;
  for (int leg = 0; leg < kLegs; ++leg) {
    const double y = 20.0 * leg;
    const bool east = leg % 2 == 0;
    if (leg > 0) {
      // Half circles turning left at x = 400 and right at x = 0.
      const double x = east ? 0.0 : 400.0;
      ASSERT_EQ(plan.append(new KxRsPlanEntityCurve(ZcGePoint2d(x, y - 20.0), ZcGePoint2d(x, y - 10.0),
                                                    ZcGePoint2d(x, y), east ? 1 : 0)),
                1);
    }
    ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(east ? 0.0 : 400.0, y),
                                                    ZcGePoint2d(east ? 400.0 : 0.0, y))),
              1);
  }
  ASSERT_EQ(plan.count(), 2 * kLegs - 1);
  std::vector<double> legStart(kLegs);
  double s = 0.0;
  for (int i = 0; i < plan.count(); ++i) {
    if (i % 2 == 0) legStart[i / 2] = s;
    s += plan.at(i)->length(0);
  }
  for (int leg = 0; leg + 1 < kLegs; ++leg) {
    for (const double x : {40.0, 125.0, 200.0, 333.0}) {
      const ZcGePoint2d p(x, 20.0 * leg + 10.0);
      ASSERT_TRUE(ssSameAnswer(plan, p));
      const ZcGePoint2d so = plan.stationOffset(p);
      // The earlier leg runs +x on even legs and -x on odd ones.
      EXPECT_EQ(so.x, legStart[leg] + (leg % 2 == 0 ? x : 400.0 - x)) << "leg " << leg << " x " << x;
      EXPECT_EQ(std::fabs(so.y), 10.0);
    }
  }
}

// Plans made of polylines, as a section line makes its own: lines that fold
// back over themselves (equal offsets to pieces far apart in plan order),
// pieces of no length, far from the origin, an arc among straight pieces and
// no pieces; asked at the vertices and just beside them, at random and on the
// grid of whole numbers, where folded pieces give equal offsets.
TEST(AlignmentPlanStationSearch, PolylinePlansAnswerAsTheScan) {
  const auto through = [](KxRsAlignmentPlan& plan, const std::vector<ZcGePoint2d>& points) {
    ZcGePoint2dArray list;
    for (const ZcGePoint2d& p : points) list.append(p);
    plan.append(ZcGePolyline2d(list));
  };
  const auto meander = [](int n, double dx, double dy) {
    std::vector<ZcGePoint2d> points;
    for (int i = 0; i < n; ++i)
      points.emplace_back(dx + 20.0 * i, dy + 7.0 * std::sin(i * 0.9) + (i % 3 == 0 ? 4.0 : 0.0));
    return points;
  };
  struct PlanCase {
    const char* name;
    std::function<void(KxRsAlignmentPlan&)> build;
  };
  const std::vector<PlanCase> cases = {
      {"a meander of 300 pieces", [&](KxRsAlignmentPlan& p) { through(p, meander(301, 0, 0)); }},
      {"the same far from the origin", [&](KxRsAlignmentPlan& p) { through(p, meander(301, 7.3e6, 4.1e6)); }},
      {"a line that runs back over itself",
       [&](KxRsAlignmentPlan& p) { through(p, {{0, 0}, {10, 0}, {20, 0}, {5, 0}, {5, 5}, {5, -5}, {30, 0}}); }},
      {"a square walked twice",
       [&](KxRsAlignmentPlan& p) {
         through(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
       }},
      {"pieces of no length", [&](KxRsAlignmentPlan& p) { through(p, {{0, 0}, {0, 0}, {4, 3}, {4, 3}, {8, 0}, {8, 0}}); }},
      {"a single piece", [&](KxRsAlignmentPlan& p) { through(p, {{-3, 1}, {12, 9}}); }},
      {"an arc among the pieces",
       [](KxRsAlignmentPlan& p) {
         ZcDbPolyline line;
         line.addVertexAt(0, ZcGePoint2d(0, 0));
         line.addVertexAt(1, ZcGePoint2d(10, 0), 0.4);
         line.addVertexAt(2, ZcGePoint2d(20, 0));
         line.addVertexAt(3, ZcGePoint2d(30, 5));
         p.append(&line);
       }},
      {"no pieces", [](KxRsAlignmentPlan&) {}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    KxRsAlignmentPlan plan;
    c.build(plan);
    std::vector<ZcGePoint2d> points;
    double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    for (int i = 0; i < plan.count(); ++i) {
      for (const ZcGePoint2d& v : {plan.at(i)->startPoint(0), plan.at(i)->endPoint(0)}) {
        if (points.empty()) x0 = x1 = v.x, y0 = y1 = v.y;
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        points.push_back(v);
        points.emplace_back(v.x + 1e-7, v.y - 1e-7);
      }
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int k = 0; k < 400; ++k) {
      const double w = x1 - x0 + 20.0, h = y1 - y0 + 20.0;
      points.emplace_back(x0 - 10.0 + w * u(random), y0 - 10.0 + h * u(random));
    }
    for (double x = std::floor(x0) - 2; x <= std::min(x1, x0 + 40) + 2; x += 1.0)
      for (double y = std::floor(y0) - 2; y <= std::min(y1, y0 + 12) + 2; y += 1.0) points.emplace_back(x, y);
    points.emplace_back(x0 - 1e4, y0 + 3e3);
    for (const ZcGePoint2d& p : points) ASSERT_TRUE(ssSameAnswer(plan, p));
  }
  // Worked values on the line that runs back over itself, (0, 0) to (20, 0)
  // and back to (5, 0): a point on the doubled part takes the first piece.
  KxRsAlignmentPlan plan;
  through(plan, {{0, 0}, {10, 0}, {20, 0}, {5, 0}});
  EXPECT_NEAR(plan.stationOffset(ZcGePoint2d(15, 0)).x, 15.0, 1e-12);
  EXPECT_NEAR(plan.stationOffset(ZcGePoint2d(7, 0)).x, 7.0, 1e-12);
  EXPECT_NEAR(std::fabs(plan.stationOffset(ZcGePoint2d(7, 2)).y), 2.0, 1e-12);
}

TEST(AlignmentPlanStationSearch, AnswersFollowEveryChange) {
  // A first query is made, the plan or one of its elements is
  // changed, and the answers are again those of the scan of the new shape.
  const std::vector<ssEdit> edits = {
      {"tangent start point", [&](KxRsAlignmentPlan& p) {
         p.at(0)->asTangent()->setStartPoint(p.at(0)->startPoint(0) + ZcGeVector2d(-300, 250));
       }},
      {"tangent set", [&](KxRsAlignmentPlan& p) {
         KxRsPlanEntityTangent* t = p.last()->asTangent();
         t->set(t->startPoint(0), t->endPoint(0) + ZcGeVector2d(500, -400));
       }},
      {"curve radius", [&](KxRsAlignmentPlan& p) {
         ssFirstOf(p, KxSt::kPlanEntityCurve)->asCurve()->setRadius(900.0);
       }},
      {"curve turned the other way", [&](KxRsAlignmentPlan& p) {
         KxRsPlanEntityCurve* c = ssFirstOf(p, KxSt::kPlanEntityCurve)->asCurve();
         c->setClockWise(c->isClockWise() ? 0 : 1);
       }},
      {"curve set from an arc", [&](KxRsAlignmentPlan& p) {
         ssFirstOf(p, KxSt::kPlanEntityCurve)->asCurve()->set(ZcGeCircArc2d(p.startPoint(), 250.0, 0.5, 4.0));
       }},
      {"curve assigned", [&](KxRsAlignmentPlan& p) {
         const KxRsPlanEntityCurve other(p.endPoint(), 120.0, 1.0, 2.5, 0);
         *ssFirstOf(p, KxSt::kPlanEntityCurve)->asCurve() = other;
       }},
      {"spiral length", [&](KxRsAlignmentPlan& p) {
         ssFirstOf(p, KxSt::kPlanEntitySpiral)->asSpiral()->setBaseLength(400.0);
       }},
      {"spiral start angle", [&](KxRsAlignmentPlan& p) {
         KxRsPlanEntitySpiral* s = ssFirstOf(p, KxSt::kPlanEntitySpiral)->asSpiral();
         s->setStartAngle(s->startAngle() + 1.5);
       }},
      {"spiral base point", [&](KxRsAlignmentPlan& p) {
         ssFirstOf(p, KxSt::kPlanEntitySpiral)->asSpiral()->setBasePoint(p.startPoint() + ZcGeVector2d(-50, 600));
       }},
      {"element moved", [&](KxRsAlignmentPlan& p) { p.at(p.count() / 2)->move(ZcGeVector2d(700, 300)); }},
      {"element rotated", [&](KxRsAlignmentPlan& p) { p.at(1)->rotateBy(2.0, p.endPoint()); }},
      {"element flipped", [&](KxRsAlignmentPlan& p) { p.at(p.count() / 3)->flip(); }},
      {"plan moved", [&](KxRsAlignmentPlan& p) { p.move(ZcGeVector2d(-40, 35)); }},
      {"plan rotated", [&](KxRsAlignmentPlan& p) { p.rotateBy(0.7, ZcGePoint2d(0, 0)); }},
      {"first removed", [&](KxRsAlignmentPlan& p) { p.removeFirst(); }},
      {"last removed", [&](KxRsAlignmentPlan& p) { p.removeLast(); }},
      {"middle removed", [&](KxRsAlignmentPlan& p) { p.removeAt(p.count() / 2); }},
      {"tangent appended", [&](KxRsAlignmentPlan& p) { ssAddTangent(p, 900.0); }},
      {"polyline appended", [&](KxRsAlignmentPlan& p) {
         ZcGePoint2dArray pts;
         pts.append(p.endPoint());
         pts.append(p.endPoint() + ZcGeVector2d(0, 800));
         pts.append(p.endPoint() + ZcGeVector2d(-900, 800));
         EXPECT_EQ(p.append(ZcGePolyline2d(pts)), 1);
       }},
      {"cleared and rebuilt", [&](KxRsAlignmentPlan& p) {
         const ZcGePoint2d at = p.endPoint();
         p.removeAll();
         p.append(new KxRsPlanEntityTangent(at, at + ZcGeVector2d(300, 300)));
       }},
      {"assigned another plan", [&](KxRsAlignmentPlan& p) {
         std::mt19937 other(99);
         p = ssRandomPlan(other, 15);
       }},
      {"read from a file", [&](KxRsAlignmentPlan& p) {
         std::mt19937 other(98);
         const std::vector<std::uint8_t> bytes = ssFiled(ssRandomPlan(other, 12));
         kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
         EXPECT_EQ(p.dwgInFields(&in), Zcad::eOk);
       }},
  };
  std::mt19937 rng(5);
  for (const ssEdit& edit : edits) {
    std::mt19937 shape(17);
    KxRsAlignmentPlan plan = ssRandomPlan(shape, 25);
    const std::vector<ZcGePoint2d> before = ssProbePoints(plan, rng, 60);
    for (const ZcGePoint2d& p : before) ASSERT_TRUE(ssSameAnswer(plan, p)) << edit.name << " (before)";
    const KxRsAlignmentPlan copy(plan);
    edit.apply(plan);
    int changed = 0;
    std::vector<ZcGePoint2d> probes = ssProbePoints(plan, rng, 240);
    // Beside the middle of every element, the changed one among them.
    for (int i = 0; i < plan.count(); ++i) {
      const ZcGePoint2d q = plan.at(i)->pointLocation(plan.at(i)->length(0) / 2, 3.0);
      if (!ssInvalid(q)) probes.push_back(q);
    }
    probes.insert(probes.end(), before.begin(), before.end());
    for (const ZcGePoint2d& p : probes) {
      ASSERT_TRUE(ssSameAnswer(plan, p)) << edit.name;
      ASSERT_TRUE(ssSameAnswer(copy, p)) << edit.name << " (the copy made before)";
      const ZcGePoint2d a = plan.stationOffset(p), b = copy.stationOffset(p);
      if (a.x != b.x || a.y != b.y) ++changed;
    }
    // The edit does change answers, so that a stale answer would be seen.
    EXPECT_GT(changed, 0) << edit.name;
  }
}

namespace {

// The second method for the station queries: the element lengths summed from
// the first element, the first element whose end lies above the station.
struct WalkAnswer {
  int index = -1;
  double start = 0.0;
};
WalkAnswer ssWalk(const KxRsAlignmentPlan& plan, double station) {
  WalkAnswer w;
  for (int i = 0; i < plan.count(); ++i) {
    const double len = plan.at(i)->length(0);
    if (station < w.start + len) {
      w.index = i;
      return w;
    }
    w.start += len;
  }
  return w;
}

bool ssSameBits(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Stations at and beside every joint (one ulp either way), inside every
// element, before the start, at, just past and beyond the end, not a number.
std::vector<double> ssStations(const KxRsAlignmentPlan& plan) {
  std::vector<double> stations = {-1.0, -0.0, 0.0, std::nan(""), HUGE_VAL, -HUGE_VAL};
  double s = 0.0;
  for (int i = 0; i < plan.count(); ++i) {
    const double len = plan.at(i)->length(0);
    for (const double q : {s, std::nextafter(s, -HUGE_VAL), std::nextafter(s, HUGE_VAL), s + len * 0.37})
      stations.push_back(q);
    s += len;
  }
  for (const double q : {s, std::nextafter(s, -HUGE_VAL), std::nextafter(s, HUGE_VAL), s + 1e-11, s + 1.0})
    stations.push_back(q);
  return stations;
}

// Every station query of the plan against the walk, to the last bit.
::testing::AssertionResult ssStationsAsWalked(const KxRsAlignmentPlan& plan) {
  double total = 0.0;
  for (int i = 0; i < plan.count(); ++i) total += plan.at(i)->length(0);
  if (!ssSameBits(plan.endStation(), total))
    return ::testing::AssertionFailure() << "end station " << plan.endStation() << ", walk " << total;
  for (const double st : ssStations(plan)) {
    const WalkAnswer w = ssWalk(plan, st);
    double rel = -7.0;
    const int got = plan.findEntity(st, &rel);
    int want = w.index;
    double wantRel = -7.0;
    if (st == KxSt::kNoValue) {
      want = -1;
    } else if (want >= 0) {
      wantRel = (st - w.start) / plan.at(want)->length(0);
    } else if (st == w.start) {
      want = plan.count() - 1;
      wantRel = 1.0;
    }
    if (got != want || !ssSameBits(rel, wantRel))
      return ::testing::AssertionFailure() << "station " << st << ": element " << got << " at " << rel << ", walk "
                                           << want << " at " << wantRel;
    if (w.index < 0 || plan.count() == 0) continue;
    const KxRsPlanEntity* e = plan.at(w.index);
    const ZcGePoint2d p = plan.pointLocation(st, 2.5), q = e->pointLocation(st - w.start, 2.5);
    if (!ssSameBits(p.x, q.x) || !ssSameBits(p.y, q.y))
      return ::testing::AssertionFailure() << "point at station " << st << " differs from the walk's element";
    if (!ssSameBits(plan.degree(st), e->degree(st - w.start)))
      return ::testing::AssertionFailure() << "degree at station " << st << " differs from the walk's element";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(AlignmentPlanStationing, StationQueriesAnswerAsTheWalkFromTheFirstElement) {
  std::mt19937 rng(31);
  for (int round = 0; round < 6; ++round) {
    const KxRsAlignmentPlan plan = ssRandomPlan(rng, 2 + round * round * 4);
    ASSERT_TRUE(ssStationsAsWalked(plan)) << "round " << round;
  }
  // A joint goes to the element after it, past any element of no length
  // there: tangent 0..100, break, tangent 100..150.
  KxRsAlignmentPlan plan;
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(0, 0, 100, 0)), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityBreak(ZcGePoint2d(100, 0), 0.0, 0.0)), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(100, 0, 150, 0)), 1);
  double rel = 0.0;
  EXPECT_EQ(plan.findEntity(100.0, &rel), 2);
  EXPECT_EQ(rel, 0.0);
  EXPECT_EQ(plan.findEntity(std::nextafter(100.0, 0.0), &rel), 0);
  EXPECT_EQ(plan.findEntity(150.0, &rel), 2);
  EXPECT_EQ(rel, 1.0);
  EXPECT_EQ(plan.findEntity(150.5, &rel), -1);
  EXPECT_EQ(plan.endStation(), 150.0);
  EXPECT_EQ(plan.isStationValid(150.0), 1);
  EXPECT_EQ(plan.isStationValid(std::nextafter(150.0, 200.0)), 0);
  // An empty plan has no element at any station and ends at 0.
  const KxRsAlignmentPlan empty;
  EXPECT_EQ(empty.findEntity(0.0), -1);
  EXPECT_EQ(empty.endStation(), 0.0);
  EXPECT_EQ(empty.isValid(), 0);
}

TEST(AlignmentPlanStationing, StationsFollowEveryChange) {
  // The stations are asked, the plan or one of its elements changes, and the
  // answers are again the walk's over the new lengths; the end station moves.
  std::vector<std::uint8_t> filedBefore;
  const std::vector<ssEdit> edits = {
      {"tangent appended", [&](KxRsAlignmentPlan& p) { ssAddTangent(p, 77.0); }},
      {"first removed", [&](KxRsAlignmentPlan& p) { p.removeFirst(); }},
      {"middle removed", [&](KxRsAlignmentPlan& p) { p.removeAt(p.count() / 2); }},
      {"last removed", [&](KxRsAlignmentPlan& p) { p.removeLast(); }},
      {"tangent inserted in the middle (the rest moved along and appended again)", [&](KxRsAlignmentPlan& p) {
         KxRsAlignmentPlan tail;
         const int from = p.count() / 2;
         for (int i = from; i < p.count(); ++i) tail.append(p.at(i)->clone());
         while (p.count() > from) p.removeLast();
         ssAddTangent(p, 50.0);
         tail.move(p.endPoint() - tail.startPoint());
         EXPECT_EQ(p.append(&tail), 1);
       }},
      {"tangent length", [&](KxRsAlignmentPlan& p) { p.at(0)->asTangent()->setLength(333.0, 2); }},
      {"curve radius", [&](KxRsAlignmentPlan& p) {
         ssFirstOf(p, KxSt::kPlanEntityCurve)->asCurve()->setRadius(900.0);
       }},
      {"spiral length", [&](KxRsAlignmentPlan& p) {
         ssFirstOf(p, KxSt::kPlanEntitySpiral)->asSpiral()->setBaseLength(400.0);
       }},
      {"spiral length made negative", [&](KxRsAlignmentPlan& p) {
         ssFirstOf(p, KxSt::kPlanEntitySpiral)->asSpiral()->setBaseLength(-60.0);
       }},
      {"curve assigned", [&](KxRsAlignmentPlan& p) {
         const KxRsPlanEntityCurve other(p.endPoint(), 120.0, 1.0, 2.5, 0);
         *ssFirstOf(p, KxSt::kPlanEntityCurve)->asCurve() = other;
       }},
      {"cleared and rebuilt", [&](KxRsAlignmentPlan& p) {
         p.removeAll();
         p.append(new KxRsPlanEntityTangent(0, 0, 30, 40));
       }},
      {"assigned another plan", [&](KxRsAlignmentPlan& p) {
         std::mt19937 other(99);
         p = ssRandomPlan(other, 15);
       }},
      {"undone (read back as it was filed before an append)", [&](KxRsAlignmentPlan& p) {
         filedBefore = ssFiled(p);
         ssAddTangent(p, 500.0);
         ASSERT_TRUE(ssStationsAsWalked(p));
         kxp::MemoryDwgFiler in(filedBefore.data(), filedBefore.size(), ZcDb::kCopyFiler, nullptr);
         EXPECT_EQ(p.dwgInFields(&in), Zcad::eOk);
       }},
  };
  for (const ssEdit& edit : edits) {
    std::mt19937 shape(23);
    KxRsAlignmentPlan plan = ssRandomPlan(shape, 20);
    ASSERT_TRUE(ssStationsAsWalked(plan)) << edit.name << " (before)";
    const double endBefore = plan.endStation();
    edit.apply(plan);
    ASSERT_TRUE(ssStationsAsWalked(plan)) << edit.name;
    if (edit.name.rfind("undone", 0) == 0) {
      EXPECT_EQ(plan.endStation(), endBefore) << edit.name;
    } else {
      EXPECT_NE(plan.endStation(), endBefore) << edit.name;
    }
  }
}
