// A body vertex for the tests: a well of plan radius r whose pipes meet its
// rim where the straight spans cross the circle.
#pragma once

#include "KxDbNet.h"
#include "KxDbVertex.h"
#include "KxNtHooks.h"

#include <cmath>

namespace nttest {

class TestWell : public KxDbVertex {
public:
  static inline double radius = 1.0;
  explicit TestWell(KxDbNet* net) : KxDbVertex(net) {}
  TypeVertex typeVertex() const override { return kShaft; }
  int isKindOf(TypeVertex type) const override { return type == kShaft || type == kConnector || type == kVertex; }
  int isBreakEntity() const override { return 1; }
  int isPointInside(ZcGePoint2d p) override { return p.distanceTo(coordinate2d()) < radius ? 1 : 0; }
  int getIntersectPoint(ZcGePoint2d, ZcGePoint2d, double, ZcArray<ZcGePoint2d>&) override { return 0; }
  // Towards the previous vertex (0) or the next (1), radius away.
  ZcGePoint3d pointConnectSegment(int segment) override {
    const ZcGePoint3d c = coordinate3d();
    int index = -1;
    ownerNet()->getVertexIndex(id(), index);
    const int other = segment == 0 ? index - 1 : index + 1;
    if (other < 0 || other >= ownerNet()->numVerts()) return c;
    ZcGePoint3d o;
    ownerNet()->getPointAt(other, o);
    ZcGeVector3d d(o.x - c.x, o.y - c.y, 0.0);
    if (d.length() <= 0.0) return c;
    d = d.normal() * radius;
    return ZcGePoint3d(c.x + d.x, c.y + d.y, c.z);
  }
  static KxDbVertex* make(KxDbNet* net) { return new TestWell(net); }
};

// Installs the test well for the life of the object, then restores the
// module's own maker.
struct WellKind {
  KxNtVertexMakeFunc saved;
  WellKind() : saved(kxnt::vertexMaker(KxDbVertex::kShaft)) { kxnt::setVertexMaker(KxDbVertex::kShaft, &TestWell::make); }
  ~WellKind() { kxnt::setVertexMaker(KxDbVertex::kShaft, saved); }
};

// Turns the listed vertices of a net into test wells.
inline void MakeWells(KxDbNet& net, std::initializer_list<int> indexes) {
  for (int i : indexes) net.changeTypeVertex(i, KxDbVertex::kShaft);
}

}  // namespace nttest
