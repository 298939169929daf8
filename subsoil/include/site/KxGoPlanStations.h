// KxGoPlanStations: the station and offset of points along a plan of
// straight pieces, found through a tree of the pieces' boxes instead of
// asking every piece. The answer is the plan's own stationOffset to the
// bit: every piece that could be nearest is asked in the plan's way, the
// nearest valid one wins and the first of equals in plan order, and the
// station adds the lengths before it summed in plan order. A plan with any
// other kind of piece, or with coordinates that are not finite, is asked
// piece by piece as before. The plan must outlive the look-up and not
// change while it is used.
#pragma once

#include <ge/Point2d.h>

#include <vector>

class KxRsAlignmentPlan;
class KxRsPlanEntity;

class KxGoPlanStations {
public:
  explicit KxGoPlanStations(const KxRsAlignmentPlan& plan);

  ZcGePoint2d stationOffset(const ZcGePoint2d& point) const;

private:
  struct Box {
    double minX, minY, maxX, maxY;
  };
  struct Node {
    Box box;
    int left = -1, right = -1;  // children; -1 for a leaf
    int first = 0, last = 0;    // a leaf's range of m_order
  };
  int build(int first, int last);
  static double distanceTo(const Box& box, const ZcGePoint2d& p);

  const KxRsAlignmentPlan& m_plan;
  bool m_indexed = false;
  std::vector<const KxRsPlanEntity*> m_pieces;
  std::vector<double> m_starts;  // the station at the start of each piece
  std::vector<Box> m_boxes;
  std::vector<int> m_order;  // piece numbers, grouped by leaf
  std::vector<Node> m_nodes;
};
