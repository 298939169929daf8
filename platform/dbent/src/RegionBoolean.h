// Boolean operations on plane areas bounded by closed chains of lines and
// arcs (private to the component; the region's booleans use it).
//
// An area is a set of loops: outer boundaries and holes that do not cross
// one another (a point is in the area when an odd number of loops surround
// it). The operands' boundaries may cross and overlap. Every segment of one
// operand is split where the other's boundary meets it; each piece is kept
// or dropped by where its middle lies (inside or outside the other operand,
// or on its boundary running the same or the opposite way), and the kept
// pieces are chained into the loops of the result.
#pragma once

#include <vector>

#include "BulgeGeom.h"

namespace kxp::ent {

enum class AreaOp { kUnite, kIntersect, kSubtract };

struct AreaLoop {
  std::vector<BulgeSeg> segs;  // closed: each segment ends where the next starts
  bool hole = false;
};

// The loops of a op b. tol: the distance under which points are the same.
// False when the kept pieces do not close into loops (a boundary the
// splitting could not resolve); out is then empty.
bool CombineAreas(const std::vector<AreaLoop>& a, const std::vector<AreaLoop>& b, AreaOp op, double tol,
                  std::vector<AreaLoop>& out);

// Whether p lies inside the area (odd number of surrounding loops); points
// on a boundary count as either.
bool AreaContains(const std::vector<AreaLoop>& area, const ZcGePoint2d& p);

}  // namespace kxp::ent
