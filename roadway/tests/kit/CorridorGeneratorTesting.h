// The tests' view of the corridor label generator's class-wide side: its
// layout data and the callbacks the label layout asks.
#pragma once

#include "KxRsCorridorGenerator.h"

struct KxRsCorridorGeneratorTesting {
  using LayoutData = KxRsCorridorGenerator::LayoutData;
  static LayoutData& data() { return KxRsCorridorGenerator::layout_data; }
  static int value(const CString& name, COleVariant& value) {
    return KxRsCorridorGenerator::layout_FeatureGetValue(name, value, nullptr);
  }
  static int location(unsigned long id, ZcGePoint2d& point) {
    return KxRsCorridorGenerator::layout_FeatureGetLocation(id, point, nullptr);
  }
  static int direction(ZcGeVector2d& direction) { return KxRsCorridorGenerator::layout_FeatureGetDirection(direction); }
};
