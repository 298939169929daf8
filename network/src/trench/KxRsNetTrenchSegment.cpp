#include "KxRsNetTrenchSegment.h"

double KxRsNetTrenchSegment::minBottomWidthByParams(double d, int laying, int joint) {
  if ((joint == kJoint1 || joint == kJoint2) && laying != kPilling4) return d;
  switch (laying) {
    case kPilling0:
      if (joint != kJoint0) return d;
      if (d < 0.4) return 0.7;
      return d <= 0.7 ? d + 0.3 : 1.5 * d;
    case kPilling1:
      // The diameter is in metres: the limit is 219 mm.
      return joint == kJoint0 && d < 0.219 ? d + 0.2 : d;
    case kPilling2:
      return joint == kJoint0 ? 2.2 * d : d;
    case kPilling3:
      return joint == kJoint0 ? 1.5 * d : d;
    case kPilling4: {
      if (joint < kJoint0 || joint > kJoint2) return d;
      const double small[3] = {0.5, 0.6, 0.8};
      const double large[3] = {0.8, 1.0, 1.2};
      if (d <= 0.5) return d + small[joint];
      if (d <= 1.6) return d + large[joint];
      if (d <= 3.5) return d + 1.4;
      return d;
    }
    default:
      return d;
  }
}
