// Test kit of the alignments module, for its own tests and the tests of the
// modules above it: straight and curved alignments (plans from
// AlignmentPlans.h). Header-only.
#pragma once

#include <AlignmentPlans.h>
#include <KxDbAlignment.h>

namespace agkit {

// --- alignments (new objects, in no database) ---

// A straight alignment from `from` to `to`: one tangent, its PI records
// made from the plan.
inline KxDbAlignment* StraightAlignment(const ZcGePoint2d& from, const ZcGePoint2d& to) {
  auto* alignment = new KxDbAlignment();
  EXPECT_EQ(alignment->plan().append(new KxRsPlanEntityTangent(from, to)), 1);
  alignment->updateInfoPI(0);
  return alignment;
}

// A straight alignment along +X from the origin, `length` long.
inline KxDbAlignment* StraightAlignment(double length) {
  return StraightAlignment(ZcGePoint2d(0, 0), ZcGePoint2d(length, 0));
}

// A tangent of `tangent` along +X from the origin, then a circular curve
// of `radius` and arc length `curve`, turning left when `left` is set;
// its PI records made from the plan.
inline KxDbAlignment* CurvedAlignment(double tangent, double radius, double curve, bool left = true) {
  auto* alignment = new KxDbAlignment();
  StartAt(alignment->plan(), ZcGePoint2d(0, 0), 0.0, tangent);
  AddCurve(alignment->plan(), radius, (left ? 1.0 : -1.0) * curve / radius);
  alignment->updateInfoPI(0);
  return alignment;
}

}  // namespace agkit
