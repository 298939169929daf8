// Helpers shared by the vertex kinds' sources: the output scale of the
// working drawing and the two-point and closed polylines they draw.
#pragma once

#include "KxDbNet.h"

#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <ge/Point2d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxObServices.h>

#include <cmath>
#include <initializer_list>

namespace kxntkind {

inline double outputScale() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return kxobGetOutputScale(services != nullptr ? services->workingDatabase() : nullptr);
}

// The point turned by `angle` about `centre`.
inline ZcGePoint2d turned(const ZcGePoint2d& p, const ZcGePoint2d& centre, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double x = p.x - centre.x, y = p.y - centre.y;
  return ZcGePoint2d(centre.x + c * x - s * y, centre.y + s * x + c * y);
}

// A polyline through the points drawn as an entity with the colour index,
// the traits' layer and a constant width.
inline void drawPolyline(ZcGiWorldDraw* draw, std::initializer_list<ZcGePoint2d> points, bool closed, int colour,
                         double width) {
  ZcDbPolyline pl;
  unsigned int i = 0;
  for (const ZcGePoint2d& p : points) pl.addVertexAt(i++, p);
  pl.setClosed(closed);
  pl.setConstantWidth(width);
  pl.setColorIndex(static_cast<Adesk::UInt16>(colour));
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  if (!layer.isNull()) pl.setLayer(layer);
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colour));
  draw->geometry().draw(&pl);
}

}  // namespace kxntkind

// The turn (local index 0), size (1) and inscription (2) grip moves of the
// rectangular kinds (chamber, trestle support): the axis turns by the angle
// the turn grip swept about the plan point; the sides become twice the
// distances of the moved size grip from the plan point in the axis frame.
// False when the kind yields fewer than two grips.
int kxntMoveRectGrips(KxDbVertex& v, const ZcArray<int>& indices, const ZcGeVector3d& offset, ZcGeVector2d axis, void (*setAxis)(KxDbVertex&, const ZcGeVector2d&),
                      void (*setSize)(KxDbVertex&, double, double));
