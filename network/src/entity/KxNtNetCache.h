// What a net derives from its parts for queries, kept between them: the
// working 3D polyline with the working index of every vertex centre and the
// search over its plan segments; and the place of every vertex id. The net
// drops them on every change of itself (KxDbNet::dropDerived and the write
// check count, writeSerial).
#pragma once

#include "KxNtPlanSearch.h"

#include <primitives/KxDb3dPolyline.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct KxNtWorkingCache {
  // The net's write check count when the polyline was built.
  std::uint32_t serial = 0;
  KxDb3dPolyline poly{1.0, 0.0};
  ZcArray<int> vertexFlags;
  // centre[k]: the working index of the centre of vertex k.
  std::vector<int> centre;
  // lastCentre[i]: the vertex whose centre is the last at or before working
  // index i (-1 before the first).
  std::vector<int> lastCentre;
  // Built on the first point query.
  std::unique_ptr<KxNtPlanSearch> search;

  const KxNtPlanSearch& planSearch() {
    if (search == nullptr) search = std::make_unique<KxNtPlanSearch>(*poly.polyline());
    return *search;
  }
};

struct KxNtNetCache {
  std::unique_ptr<KxNtWorkingCache> working;
  // (vertex id, index) for every vertex, in increasing order: the first
  // pair of an id holds its first index. Valid when idsKnown; until then the
  // first few look-ups after a change walk the vertex list (an edit that
  // asks once or twice does not pay for the table).
  bool idsKnown = false;
  int walks = 0;
  std::vector<std::pair<int, int>> idIndex;
};
