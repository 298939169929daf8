// Test kit of the alignments module, for its own tests and the tests of the
// modules above it: plans built element by element, each element continuing
// the plan's end tangentially. Header-only; uses the base modules only.
#pragma once

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>

#include <gtest/gtest.h>

#include <cmath>

namespace agkit {

// A tangent of `length` on from the plan's end.
inline void AddTangent(KxRsAlignmentPlan& plan, double length) {
  const ZcGePoint2d s = plan.endPoint();
  const double d = plan.endDirection();
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(s, s + ZcGeVector2d(std::cos(d), std::sin(d)) * length)), 1);
}

// A circular curve of `radius` turning `sweep` radians from the plan's
// end; sweep > 0 turns left.
inline void AddCurve(KxRsAlignmentPlan& plan, double radius, double sweep) {
  const ZcGePoint2d s = plan.endPoint();
  const double d = plan.endDirection();
  const double sense = sweep > 0 ? 1.0 : -1.0;
  const ZcGeVector2d left(-std::sin(d), std::cos(d));
  const ZcGePoint2d c = s + left * (sense * radius);
  ZcGePoint2d e = s;
  e.rotateBy(sweep, c);
  ASSERT_EQ(plan.append(new KxRsPlanEntityCurve(s, c, e, sweep < 0 ? 1 : 0)), 1);
}

// A spiral from radius r0 to r1 (1e20 straight); left turns have negative
// radii.
inline void AddSpiral(KxRsAlignmentPlan& plan, double r0, double r1, double length, bool left) {
  ASSERT_EQ(plan.append(new KxRsPlanEntitySpiral(plan.endPoint(), left ? -std::fabs(r0) : std::fabs(r0),
                                                 plan.endDirection(), r1, length, 0)),
            1);
}

// Empties the plan and starts it with a tangent of `length` from `p` in
// the direction (radians from +X).
inline void StartAt(KxRsAlignmentPlan& plan, const ZcGePoint2d& p, double direction, double length) {
  plan.removeAll();
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(
                p, p + ZcGeVector2d(std::cos(direction), std::sin(direction)) * length)),
            1);
}

// Tangent 100, spiral 40 into a left curve of radius 200 (sweep 0.5),
// spiral 40 out, tangent 120: about 420 long.
inline void RoadPlan(KxRsAlignmentPlan& plan, const ZcGePoint2d& origin = ZcGePoint2d(0, 0)) {
  StartAt(plan, origin, 0.0, 100);
  AddSpiral(plan, 1e20, 200, 40, true);
  AddCurve(plan, 200, 0.5);
  AddSpiral(plan, 200, 1e20, 40, true);
  AddTangent(plan, 120);
}

}  // namespace agkit
