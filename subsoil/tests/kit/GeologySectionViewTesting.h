// Test access to the parts of a geology section view that no operation
// hands out: the segments of the latest draw and the grip records.
#pragma once

#include "KxDbGeologySectionView.h"

struct KxDbGeologySectionViewTesting {
  static const ZcArray<ZcGePoint2d>& starts(const KxDbGeologySectionView& view) { return view.m_starts; }
  static const ZcArray<ZcGePoint2d>& ends(const KxDbGeologySectionView& view) { return view.m_ends; }
  static int gripRecords(const KxDbGeologySectionView& view) { return view.m_gripRecords.length(); }
  static int subentGripRecords(const KxDbGeologySectionView& view) { return view.m_subentGripRecords.length(); }
};

#include "KxDbGeologySectionViewStyle.h"

// Test access to the view style's tick and scale helpers.
struct KxDbGeologySectionViewStyleTesting {
  static constexpr int kMaxTicks = KxDbGeologySectionViewStyle::kMaxTicks;
  static ZcArray<double> tickValues(double r0, double r1, double interval) {
    return KxDbGeologySectionViewStyle::tickValues(r0, r1, interval);
  }
  static int scaleNumber(double scale) { return KxDbGeologySectionViewStyle::scaleNumber(scale); }
};
