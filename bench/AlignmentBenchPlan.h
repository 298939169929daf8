// A plan of n elements for the corridor benchmarks: tangents of 20 m and
// curves of radius 2000 turning left and right by turns.
#pragma once

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>

#include <cmath>

namespace kxbench {

// Appends elements after a first tangent from (0, 0) to (20, 0) until the
// plan holds n; each curve turns by `turn` radians.
inline void AppendZigzagPlan(KxRsAlignmentPlan& plan, int n, double turn) {
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(20, 0)));
  bool left = true;
  while (plan.count() < n) {
    const ZcGePoint2d s0 = plan.endPoint();
    const double d = plan.endDirection();
    KxRsPlanEntity* e = nullptr;
    if (plan.count() % 2 == 0) {
      e = new KxRsPlanEntityTangent(s0, s0 + ZcGeVector2d(std::cos(d), std::sin(d)) * 20.0);
    } else {
      const double sense = left ? 1.0 : -1.0;
      const ZcGePoint2d c = s0 + ZcGeVector2d(-std::sin(d), std::cos(d)) * (sense * 2000.0);
      ZcGePoint2d end = s0;
      end.rotateBy(sense * turn, c);
      e = new KxRsPlanEntityCurve(s0, c, end, left ? 0 : 1);
      left = !left;
    }
    if (!plan.append(e)) {
      delete e;
      break;
    }
  }
}

}  // namespace kxbench
