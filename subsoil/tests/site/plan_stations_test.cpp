// Station look-ups through the box tree of a plan's pieces answer exactly
// as the plan does when it asks every piece: on lines that fold back over
// themselves (equal offsets to pieces far apart in plan order), with pieces
// of no length, far from the origin, and on plans the tree does not take
// (arcs, no pieces).
#include "KxGoPlanStations.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <dbent/Polyline.h>
#include <ge/Polyline2d.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

struct PlanCase {
  const char* name;
  std::function<void(KxRsAlignmentPlan&)> build;
};

void Through(KxRsAlignmentPlan& plan, const std::vector<ZcGePoint2d>& points) {
  ZcGePoint2dArray list;
  for (const ZcGePoint2d& p : points) list.append(p);
  plan.append(ZcGePolyline2d(list));
}

std::vector<ZcGePoint2d> Meander(int n, double dx, double dy) {
  std::vector<ZcGePoint2d> points;
  for (int i = 0; i < n; ++i) points.emplace_back(dx + 20.0 * i, dy + 7.0 * std::sin(i * 0.9) + (i % 3 == 0 ? 4.0 : 0.0));
  return points;
}

const std::vector<PlanCase>& PlanCases() {
  static const std::vector<PlanCase> cases = {
      {"a meander of 300 pieces", [](KxRsAlignmentPlan& p) { Through(p, Meander(301, 0, 0)); }},
      {"the same far from the origin", [](KxRsAlignmentPlan& p) { Through(p, Meander(301, 7.3e6, 4.1e6)); }},
      {"a line that runs back over itself",
       [](KxRsAlignmentPlan& p) { Through(p, {{0, 0}, {10, 0}, {20, 0}, {5, 0}, {5, 5}, {5, -5}, {30, 0}}); }},
      {"a square walked twice",
       [](KxRsAlignmentPlan& p) {
         Through(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
       }},
      {"pieces of no length", [](KxRsAlignmentPlan& p) { Through(p, {{0, 0}, {0, 0}, {4, 3}, {4, 3}, {8, 0}, {8, 0}}); }},
      {"a single piece", [](KxRsAlignmentPlan& p) { Through(p, {{-3, 1}, {12, 9}}); }},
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
  return cases;
}

std::vector<ZcGePoint2d> AskedPoints(const KxRsAlignmentPlan& plan) {
  std::vector<ZcGePoint2d> points;
  double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  for (int i = 0; i < plan.count(); ++i) {
    for (const ZcGePoint2d& v : {plan.at(i)->startPoint(0), plan.at(i)->endPoint(0)}) {
      if (points.empty()) x0 = x1 = v.x, y0 = y1 = v.y;
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
      // The vertices and points just beside them.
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
  // On the grid of whole numbers, where folded pieces give equal offsets.
  for (double x = std::floor(x0) - 2; x <= std::min(x1, x0 + 40) + 2; x += 1.0)
    for (double y = std::floor(y0) - 2; y <= std::min(y1, y0 + 12) + 2; y += 1.0) points.emplace_back(x, y);
  points.emplace_back(x0 - 1e4, y0 + 3e3);
  return points;
}

TEST(PlanStations, AnswerAsThePlanAskingEveryPiece) {
  for (const PlanCase& c : PlanCases()) {
    SCOPED_TRACE(c.name);
    KxRsAlignmentPlan plan;
    c.build(plan);
    const KxGoPlanStations stations(plan);
    for (const ZcGePoint2d& p : AskedPoints(plan)) {
      const ZcGePoint2d a = stations.stationOffset(p), b = plan.stationOffset(p);
      ASSERT_TRUE(std::memcmp(&a, &b, sizeof a) == 0)
          << p.x << " " << p.y << ": " << a.x << " " << a.y << " vs " << b.x << " " << b.y;
    }
  }
}

// Worked values on the line that runs back over itself, (0, 0) to (20, 0)
// and back to (5, 0): a point on the doubled part takes the first piece.
TEST(PlanStations, TheFirstOfEqualPiecesAnswers) {
  KxRsAlignmentPlan plan;
  Through(plan, {{0, 0}, {10, 0}, {20, 0}, {5, 0}});
  const KxGoPlanStations stations(plan);
  EXPECT_NEAR(stations.stationOffset(ZcGePoint2d(15, 0)).x, 15.0, 1e-12);
  EXPECT_NEAR(stations.stationOffset(ZcGePoint2d(7, 0)).x, 7.0, 1e-12);
  EXPECT_NEAR(std::fabs(stations.stationOffset(ZcGePoint2d(7, 2)).y), 2.0, 1e-12);
}

}  // namespace
