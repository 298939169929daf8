// The street's grip bookkeeping and dimension text rotation, reached by the tests.
#pragma once

#include "KxDbStreet.h"

struct KxDbStreetGripAccess {
  static int recordCount(const KxDbStreet& s) { return s.gripRecordCount(); }
  static double textRotation(const ZcGePoint3d& p1, const ZcGePoint3d& p2) {
    return KxDbStreet::segmentDimTextRotation(p1, p2);
  }
};
