// Search structures of a polyline: cumulative lengths and a box tree over the
// segments. Built on first use, dropped on every edit.
#pragma once

#include "CurveKit.h"

namespace kxp {

template <int D> struct PolylineIndex {
  std::vector<double> cumLength;  // cumLength[i] = length from fit point 0 to fit point i
  bool hasTree = false;
  BoxTree<D> tree;
};

}  // namespace kxp
