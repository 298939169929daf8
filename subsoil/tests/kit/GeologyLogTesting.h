// Test access to what a borehole log keeps of its latest draw: the start and
// end points of its marked segments (entry m-1 belongs to marker m).
#pragma once

#include "KxDbGeologyBoreholeView.h"

struct KxGoLogTesting {
  static const ZcArray<ZcGePoint2d>& starts(const KxDbGeologyBoreholeView& log) { return log.m_starts; }
  static const ZcArray<ZcGePoint2d>& ends(const KxDbGeologyBoreholeView& log) { return log.m_ends; }
};
