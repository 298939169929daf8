// An alignment of known geometry for the table tests: start - PI - end,
// one circular curve at the PI.
#pragma once

#include "KxDbAlignment.h"
#include "KxMtAlignment.h"

#include "AlignmentTestSupport.h"

#include <dbent/Polyline.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>

namespace agkit {

// The first leg runs 100 m east to the PI, the second `secondLeg` long,
// turned by `turn` (positive: to the left); the alignment is appended to
// the working drawing's model space.
inline ZcDbObjectId AddTableAlignment(double turn, double radius, double secondLeg = 100.0) {
  const ZcGePoint2d start(0, 0), pi(100, 0);
  const ZcGePoint2d end = pi + ZcGeVector2d(std::cos(turn), std::sin(turn)) * secondLeg;
  ZcDbPolyline polyline;
  polyline.addVertexAt(0, start);
  polyline.addVertexAt(1, pi);
  polyline.addVertexAt(2, end);
  KxMtAlignment mt;
  KxMtAlignment::VertexSmooth v;
  v.vertex = 1;
  v.curveRadius = radius;
  mt.getVertexes().append(v);
  EXPECT_TRUE(mt.setPolyline(&polyline));
  auto* alignment = new KxDbAlignment();
  mt.savePlan(alignment->plan());
  ZcDbObjectId id;
  EXPECT_EQ(kxdbAppendEntityWithID(alignment, id, 1), Zcad::eOk);
  alignment->close();
  return id;
}

}  // namespace agkit
