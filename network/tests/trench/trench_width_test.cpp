// The bottom width of a trench by pipe laying method and joint kind, and
// the work zone that follows from it.
#include "KxDbNetTrench.h"
#include "KxRsNetTrenchSegment.h"

#include <gtest/gtest.h>

namespace {

TEST(TrenchBottomWidth, ByLayingMethodAndJoint) {
  struct Case {
    double diameter;
    int laying;
    int joint;
    double width;
  };
  const Case cases[] = {
      {0.3, 0, 0, 0.7},  {0.4, 0, 0, 0.7},   {0.5, 0, 0, 0.8},  {0.7, 0, 0, 1.0},  {1.0, 0, 0, 1.5},
      {0.3, 0, 3, 0.3},  {0.2, 1, 0, 0.4},   {0.5, 1, 0, 0.7},  {218.0, 1, 0, 218.2}, {219.0, 1, 0, 219.0},
      {0.2, 1, 3, 0.2},
      {0.5, 2, 0, 1.1},  {0.5, 2, 3, 0.5},   {0.4, 3, 0, 0.6},  {0.4, 3, 3, 0.4},
      {0.5, 4, 0, 1.0},  {1.0, 4, 0, 1.8},   {0.5, 4, 1, 1.1},  {1.0, 4, 1, 2.0},  {0.4, 4, 2, 1.2},
      {1.6, 4, 2, 2.8},  {2.0, 4, 0, 3.4},   {3.5, 4, 1, 4.9},  {4.0, 4, 1, 4.0},  {1.0, 4, 3, 1.0},
      {0.3, 5, 0, 0.3},  {0.3, 7, 0, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "D " << c.diameter << " laying " << c.laying << " joint " << c.joint);
    EXPECT_NEAR(KxRsNetTrenchSegment::minBottomWidthByParams(c.diameter, c.laying, c.joint), c.width, 1e-12);
  }
  // Joints 1 and 2 keep the width at the diameter for every laying but 4.
  for (int laying : {0, 1, 2, 3, 5})
    for (int joint : {1, 2}) EXPECT_DOUBLE_EQ(KxRsNetTrenchSegment::minBottomWidthByParams(0.3, laying, joint), 0.3);
}

// Choosing the laying method gives every pipe the work zone of its joint
// kind: half of what the least bottom width exceeds the diameter by.
TEST(TrenchBottomWidth, WorkZoneIsHalfTheExcess) {
  struct Case {
    double diameter;
    int laying;
    int joint;
    double zone;
  };
  const Case cases[] = {{0.3, 0, 0, 0.2}, {0.5, 0, 0, 0.15}, {1.0, 0, 0, 0.25}, {1.0, 4, 1, 0.5}, {4.0, 4, 1, 0.0}};
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  for (const Case& c : cases) {
    KxRsNetTrenchSegment::KxRsNetTrenchSegmentParams* r = s->addParams();
    r->setPipeDiameter(c.diameter);
    r->setJointConnection(c.joint);
    r->setWorkZone(9.0);
  }
  for (const Case& c : cases) {
    s->setPipePilling(c.laying);
    const int i = static_cast<int>(&c - cases);
    EXPECT_NEAR(s->workZone(i), c.zone, 1e-12) << c.diameter << " " << c.laying << " " << c.joint;
  }
}

}  // namespace
