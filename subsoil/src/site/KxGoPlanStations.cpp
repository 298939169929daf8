// Station look-ups along a plan of straight pieces through a box tree.
#include "KxGoPlanStations.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntity.h>

#include <algorithm>
#include <cmath>

namespace {

// Finds the station and offset of a plan point through a tree of bounding boxes, so that far
// pieces need not be measured. The constructor gathers pieces, start stations and boxes in plan
// order, and build sorts their indices in m_order into a binary tree whose leaves hold at most
// kLeafSize pieces. stationOffset walks the tree, nearer child first, and skips boxes that cannot
// beat the best offset so far. A plan with a piece that is not straight or not finite is not
// indexed, and questions go to the plan itself. The pieces are borrowed pointers, so the plan must
// outlive this object unchanged.
constexpr int kLeafSize = 4;

bool finitePoint(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

KxGoPlanStations::KxGoPlanStations(const KxRsAlignmentPlan& plan) : m_plan(plan) {
  const int n = plan.count();
  if (n <= 0) return;
  m_pieces.reserve(static_cast<std::size_t>(n));
  m_starts.reserve(static_cast<std::size_t>(n));
  m_boxes.reserve(static_cast<std::size_t>(n));
  // The running sum of the lengths in plan order, as the plan adds them.
  double start = 0.0;
  for (int i = 0; i < n; ++i) {
    const KxRsPlanEntity* e = plan.at(i);
    // Leaving here keeps m_indexed unset although the vectors are partly filled; stationOffset
    // tests that flag before it touches them.
    if (e == nullptr || e->type() != KxSt::kPlanEntityTangent) return;
    const ZcGePoint2d a = e->startPoint(0), b = e->endPoint(0);
    if (!finitePoint(a) || !finitePoint(b)) return;
    m_pieces.push_back(e);
    m_starts.push_back(start);
    m_boxes.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    start += e->length(0);
  }
  m_order.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) m_order[static_cast<std::size_t>(i)] = i;
  // An estimate, not a limit: 100 pieces reserve 52 nodes, while halving them down to leaves makes
  // 63.
  m_nodes.reserve(static_cast<std::size_t>(2 * n / kLeafSize + 2));
  build(0, n);
  m_indexed = true;
}

// A node over m_order[first, last): split at the middle of the longer side
// of the box of the pieces' centres.
int KxGoPlanStations::build(int first, int last) {
  Node node;
  node.box = m_boxes[static_cast<std::size_t>(m_order[static_cast<std::size_t>(first)])];
  double cx0 = 1e300, cy0 = 1e300, cx1 = -1e300, cy1 = -1e300;
  for (int k = first; k < last; ++k) {
    const Box& b = m_boxes[static_cast<std::size_t>(m_order[static_cast<std::size_t>(k)])];
    node.box.minX = std::min(node.box.minX, b.minX);
    node.box.minY = std::min(node.box.minY, b.minY);
    node.box.maxX = std::max(node.box.maxX, b.maxX);
    node.box.maxY = std::max(node.box.maxY, b.maxY);
    const double cx = (b.minX + b.maxX) / 2.0, cy = (b.minY + b.maxY) / 2.0;
    cx0 = std::min(cx0, cx);
    cx1 = std::max(cx1, cx);
    cy0 = std::min(cy0, cy);
    cy1 = std::max(cy1, cy);
  }
  // The node is addressed by index, because the recursive calls push more nodes and may move the
  // storage under a reference.
  const int at = static_cast<int>(m_nodes.size());
  m_nodes.push_back(node);
  if (last - first <= kLeafSize) {
    m_nodes[static_cast<std::size_t>(at)].first = first;
    m_nodes[static_cast<std::size_t>(at)].last = last;
    return at;
  }
  const bool alongX = cx1 - cx0 >= cy1 - cy0;
  // Ten pieces split into five and five. More than kLeafSize pieces remain here, so neither half
  // is empty, which the read of m_order[first] above relies on.
  const int middle = first + (last - first) / 2;
  // Only the split has to hold, so a partial sort is enough. The sums are twice the centres, and
  // equal centres are ordered by piece index.
  std::nth_element(m_order.begin() + first, m_order.begin() + middle, m_order.begin() + last, [&](int a, int b) {
    const Box& p = m_boxes[static_cast<std::size_t>(a)];
    const Box& q = m_boxes[static_cast<std::size_t>(b)];
    const double u = alongX ? p.minX + p.maxX : p.minY + p.maxY;
    const double v = alongX ? q.minX + q.maxX : q.minY + q.maxY;
    return u != v ? u < v : a < b;
  });
  const int left = build(first, middle);
  const int right = build(middle, last);
  m_nodes[static_cast<std::size_t>(at)].left = left;
  m_nodes[static_cast<std::size_t>(at)].right = right;
  return at;
}

double KxGoPlanStations::distanceTo(const Box& box, const ZcGePoint2d& p) {
  // Zero between the sides, otherwise the gap to the nearer one: for a box from 0 to 10, x = 13
  // gives max(-13, 0, 3) = 3.
  const double dx = std::max({box.minX - p.x, 0.0, p.x - box.maxX});
  const double dy = std::max({box.minY - p.y, 0.0, p.y - box.maxY});
  return std::hypot(dx, dy);
}

ZcGePoint2d KxGoPlanStations::stationOffset(const ZcGePoint2d& point) const {
  if (!m_indexed || !finitePoint(point)) return m_plan.stationOffset(point);
  // A valid answer of a piece has its foot on the piece, so its offset is
  // at least the distance to the piece's box; the margin covers rounding.
  const double reach = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(m_nodes[0].box.minX),
                                 std::fabs(m_nodes[0].box.maxX), std::fabs(m_nodes[0].box.minY),
                                 std::fabs(m_nodes[0].box.maxY), 1.0});
  // Grows with the coordinates, as rounding does: a reach of 1,000,000 gives a margin of 0.001.
  const double margin = 1e-9 * reach;
  int best = -1;
  double bestAbs = 0.0;
  ZcGePoint2d bestSo;
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const Node& node = m_nodes[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    if (best >= 0 && distanceTo(node.box, point) - margin > bestAbs) continue;
    if (node.left < 0) {
      for (int k = node.first; k < node.last; ++k) {
        const int i = m_order[static_cast<std::size_t>(k)];
        if (best >= 0 && distanceTo(m_boxes[static_cast<std::size_t>(i)], point) - margin > bestAbs) continue;
        const ZcGePoint2d so = m_pieces[static_cast<std::size_t>(i)]->stationOffset(point);
        if (kxp::isInvalidPoint(so)) continue;
        const double a = std::fabs(so.y);
        // Equal offsets go to the piece that comes first in the plan, since the tree visits pieces
        // in another order.
        if (best < 0 || a < bestAbs || (a == bestAbs && i < best)) {
          best = i;
          bestAbs = a;
          bestSo = so;
        }
      }
      continue;
    }
    // The nearer child is looked at first: pushed last.
    const Node& l = m_nodes[static_cast<std::size_t>(node.left)];
    const Node& r = m_nodes[static_cast<std::size_t>(node.right)];
    if (distanceTo(l.box, point) <= distanceTo(r.box, point)) {
      stack.push_back(node.right);
      stack.push_back(node.left);
    } else {
      stack.push_back(node.left);
      stack.push_back(node.right);
    }
  }
  if (best < 0) return kxp::kInvalidPlanPoint;
  // A piece measures from its own start: 5 along a piece that starts at 120 gives station 125. The
  // offset keeps its sign.
  return ZcGePoint2d(bestSo.x + m_starts[static_cast<std::size_t>(best)], bestSo.y);
}
