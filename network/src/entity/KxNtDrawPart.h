// One part of the net's line between two wells, as both the plan and the
// space drawing cut it: the net's segments from vertex `from` to vertex `to`
// as a polyline, and the working indices of the part's first and last
// vertex, moved one inwards where the part does not begin (end) on the
// net's own vertex.
#pragma once

#include "KxDbNet.h"
#include "KxNtWorkingIndex.h"

#include <dbent/Polyline.h>
#include <primitives/KxDb3dPolyline.h>

#include <rx/ZcArray.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

// What the steps of the plan and the space drawing of a net share: the
// net's vertex count, the output and line-type scales, the inscriptions
// drawn, the working polyline with its index, the part bounds, and the parts
// between wells with their working start and end.
struct KxNtDrawParts {
  KxNtDrawParts() : working(1.0, 0.0) {}
  int n = 0;
  double os = 1.0;
  double ls = 1.0;
  ZcArray<double> inscriptions;
  KxDb3dPolyline working;
  std::optional<KxNtWorkingIndex> index;
  ZcArray<int> bounds;
  int parts = 0;
  std::vector<std::unique_ptr<KxDb3dPolyline>> partLines;
  std::vector<int> partStart, partEnd;
};

// The working drawing's text style of that name that is no shape file: its
// id, slant and width factor; false when there is none.
bool KxNtNetTextStyle(const CString& name, ZcDbObjectId& id, double& oblique, double& width);
// The length an inscription cuts out of the net's line: the extent of the
// text measured in the net's style, plus 0.3.
double KxNtInscriptionGap(const CString& text, const ZcDbObjectId& style, double height, double oblique, double width,
                          int colorIndex);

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

// The parts between the wells of a net from its part bounds, which the net
// has put into `parts.bounds` (see KxNtBuildDrawPart); the working index of
// `parts` is set.
inline void KxNtBuildDrawParts(const KxDbNet& net, const ZcDbPolyline& plan, KxNtDrawParts& parts) {
  parts.parts = parts.bounds.length() - 1;
  for (int k = 0; k < parts.parts; ++k) {
    parts.partLines.push_back(std::make_unique<KxDb3dPolyline>(1.0, 0.0));
    int s = 0, e = 0;
    KxNtBuildDrawPart(net, plan, *parts.index, parts.bounds[k], parts.bounds[k + 1], *parts.partLines.back(), s, e);
    parts.partStart.push_back(s);
    parts.partEnd.push_back(e);
  }
}
