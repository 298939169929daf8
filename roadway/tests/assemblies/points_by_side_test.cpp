// Coded points split by side, from the edges towards the alignment,
// through the class the outside modules call.
#include "RoadwayTestSupport.h"

#include "KxCrUtilities.h"
#include "KxRsCorridorElements.h"

#include <memory>
#include <vector>

TEST(PointsBySide, PointsBySideFromTheEdgesInwards) {
  std::vector<std::unique_ptr<KxRsCorridorPoint>> owned;
  ZcArray<KxRsCorridorPoint*> points;
  auto add = [&](double offset, double elevation) {
    owned.push_back(std::make_unique<KxRsCorridorPoint>());
    owned.back()->set(offset, elevation);
    points.append(owned.back().get());
    return owned.back().get();
  };
  for (double offset : {2.0, -1.0, 5.0, -3.0, 0.0}) add(offset, 0.0);
  ZcArray<KxRsCorridorPoint*> left, right;
  KxCrUtilities::sortPointsBySide(points, left, right);
  auto offsets = [](const ZcArray<KxRsCorridorPoint*>& list) {
    std::vector<double> out;
    for (auto* p : list) out.push_back(p->offset());
    return out;
  };
  EXPECT_EQ(offsets(left), (std::vector<double>{-3, -1}));
  EXPECT_EQ(offsets(right), (std::vector<double>{5, 2, 0}));

  // At -1 again: the same elevation is left out, another goes first; on the
  // right an equal offset goes after the ones there.
  points.setLogicalLength(0);
  add(-1.0, 0.0);
  KxRsCorridorPoint* higher = add(-1.0, 4.0);
  KxRsCorridorPoint* secondTwo = add(2.0, 0.0);
  KxCrUtilities::sortPointsBySide(points, left, right);
  ASSERT_EQ(left.length(), 3);
  EXPECT_EQ(left[1], higher);
  EXPECT_EQ(offsets(right), (std::vector<double>{5, 2, 2, 0}));
  EXPECT_EQ(right[2], secondTwo);
}
