// One part of the net's line between two wells, as both the plan and the
// space drawing cut it: the net's segments from vertex `from` to vertex `to`
// as a polyline, and the working indices of the part's first and last
// vertex, moved one inwards where the part does not begin (end) on the
// net's own vertex.
#pragma once

#include "KxDbNet.h"
#include "KxNtWorkingIndex.h"

#include <db/entities/Polyline.h>
#include <primitives/KxDb3dPolyline.h>

#include <cmath>

inline void KxNtBuildDrawPart(const KxDbNet& net, const ZcDbPolyline& plan, const KxNtWorkingIndex& index, int from,
                              int to, KxDb3dPolyline& part, int& s, int& e) {
  constexpr double kPartTol = 1e-10;
  ZcGePoint3d a, b;
  double bulge = 0.0;
  for (int j = from; j < to; ++j) {
    if (net.getSegment(j, a, b, bulge) == 0) break;
    part.addVertexAt(part.numVerts(), a, bulge);
  }
  if (to > from) part.addVertexAt(part.numVerts(), b, 0.0);
  s = index.centre(from);
  e = index.centre(to);
  ZcGePoint2d vs, ve;
  plan.getPointAt(static_cast<unsigned int>(from), vs);
  plan.getPointAt(static_cast<unsigned int>(to), ve);
  if (part.numVerts() >= 2) {
    ZcGePoint3d ps, pe;
    part.getPointAt(0, ps);
    part.getPointAt(part.numVerts() - 1, pe);
    if (std::hypot(ps.x - vs.x, ps.y - vs.y) > kPartTol) ++s;
    if (std::hypot(pe.x - ve.x, pe.y - ve.y) > kPartTol) --e;
  }
}
