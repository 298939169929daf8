#include "KxNtPlanSearch.h"

#include <ge/GeTol.h>
#include <ge/Point2d.h>
#include <ge/Vector3d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool Finite(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The polyline's "lies on the curve" tolerance near a point: the point
// tolerance, grown with the size of the coordinates.
double OnCurveTol(const ZcGePoint3d& p) {
  const double scale = std::max(std::fabs(p.x), std::max(std::fabs(p.y), std::fabs(p.z)));
  return std::max(ZcGeContext::gTol.equalPoint() * 10.0, scale * 1e-12);
}

}  // namespace

KxNtPlanSearch::KxNtPlanSearch(const ZcDbPolyline& plan) : m_plan(plan) {
  const ZcGeVector3d normal = plan.normal();
  const int verts = static_cast<int>(plan.numVerts());
  m_usable = verts >= 2 && !plan.isClosed() && normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0;
  if (!m_usable) return;
  m_segs = verts - 1;
  while (m_leaves < m_segs) m_leaves *= 2;
  m_boxes.assign(static_cast<std::size_t>(2 * m_leaves), Box{kInf, kInf, -kInf, -kInf});
  for (int i = 0; i < m_segs; ++i) {
    ZcGePoint2d a, b;
    double bulge = 0.0;
    plan.getPointAt(static_cast<unsigned int>(i), a);
    plan.getPointAt(static_cast<unsigned int>(i + 1), b);
    plan.getBulgeAt(static_cast<unsigned int>(i), bulge);
    const double chord = a.distanceTo(b);
    const double size = std::max(std::max(std::fabs(a.x), std::fabs(a.y)), std::max(std::fabs(b.x), std::fabs(b.y)));
    // An arc up to a half circle keeps within its height (chord * |bulge| /
    // 2) of the chord; a larger one within its diameter of either end. The
    // points computed on an arc stray from it by rounding in proportion to
    // its radius, which the margin takes in.
    double grow = 0.0, radius = 0.0;
    const double ab = std::fabs(bulge);
    if (ab > 0.0 && chord > 0.0) {
      radius = chord * (1.0 + ab * ab) / (4.0 * ab);
      grow = ab <= 1.0 ? chord * ab / 2.0 : 2.0 * radius;
    }
    grow += 1e-9 * (1.0 + size + chord + radius);
    if (!std::isfinite(grow)) grow = kInf;
    m_boxes[static_cast<std::size_t>(m_leaves + i)] =
        Box{std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow, std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow};
  }
  for (int k = m_leaves - 1; k >= 1; --k) {
    const Box& l = m_boxes[static_cast<std::size_t>(2 * k)];
    const Box& r = m_boxes[static_cast<std::size_t>(2 * k + 1)];
    m_boxes[static_cast<std::size_t>(k)] =
        Box{std::min(l.x0, r.x0), std::min(l.y0, r.y0), std::max(l.x1, r.x1), std::max(l.y1, r.y1)};
  }
}

double KxNtPlanSearch::boxDistance(const Box& box, double x, double y) {
  const double dx = std::max(std::max(box.x0 - x, x - box.x1), 0.0);
  const double dy = std::max(std::max(box.y0 - y, y - box.y1), 0.0);
  if (std::isinf(dx) || std::isinf(dy)) return kInf;
  // A plain root rather than hypot (the cost of a query): the distance is
  // only compared, and the boxes' margins take in the rounding. Beyond
  // 1e154 it overflows to infinity, which counts as out of reach.
  return std::sqrt(dx * dx + dy * dy);
}

void KxNtPlanSearch::near(double x, double y, double reach, std::vector<int>& found) const {
  found.clear();
  std::vector<int> stack{1};
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    if (!(boxDistance(m_boxes[static_cast<std::size_t>(k)], x, y) <= reach)) continue;
    if (k >= m_leaves) {
      found.push_back(k - m_leaves);
      continue;
    }
    // The left child is taken first: the segments come out in order.
    stack.push_back(2 * k + 1);
    stack.push_back(2 * k);
  }
}

void KxNtPlanSearch::loadSegment(ZcDbPolyline& single, int i) const {
  ZcGePoint2d a, b;
  double bulge = 0.0;
  m_plan.getPointAt(static_cast<unsigned int>(i), a);
  m_plan.getPointAt(static_cast<unsigned int>(i + 1), b);
  m_plan.getBulgeAt(static_cast<unsigned int>(i), bulge);
  if (single.numVerts() != 2) {
    single.reset(false, 0);
    single.setElevation(m_plan.elevation());
    single.addVertexAt(0, a, bulge);
    single.addVertexAt(1, b, 0.0);
    return;
  }
  single.setPointAt(0, a);
  single.setPointAt(1, b);
  single.setBulgeAt(0, bulge);
}

Zcad::ErrorStatus KxNtPlanSearch::paramAtPoint(const ZcGePoint3d& point, double& param) const {
  if (!m_usable || !Finite(point)) return m_plan.getParamAtPoint(point, param);
  // The polyline walks its segments in order and takes a segment within the
  // tolerance when it lies closer by more than a thousandth of the
  // tolerance than the one taken before. Segments farther than the
  // tolerance change nothing once the first segment within it is taken by
  // a clear margin, so only the near ones are walked here.
  const double tol = OnCurveTol(point);
  std::vector<int> found;
  near(point.x, point.y, 2.0 * tol, found);
  const ZcGePoint2d p(point.x, point.y);
  ZcDbPolyline single;
  double best = kInf, bestParam = 0.0;
  bool taken = false;
  for (const int i : found) {
    loadSegment(single, i);
    double t = 0.0;
    // Fails when the segment lies farther than the tolerance.
    if (single.getParamAtPoint(point, t) != Zcad::eOk) continue;
    ZcGePoint3d on;
    if (single.getPointAtParam(t, on) != Zcad::eOk) return m_plan.getParamAtPoint(point, param);
    const double d = ZcGePoint2d(on.x, on.y).distanceTo(p);
    if (!taken) {
      // Taken by a margin that does not depend on what came before it.
      if (d > 0.5 * tol) return m_plan.getParamAtPoint(point, param);
      taken = true;
      best = d;
      bestParam = i + t;
      continue;
    }
    const double bar = best - tol * 1e-3;
    // Too near the bar for this rounding to be sure of the polyline's: the
    // polyline decides.
    if (std::fabs(d - bar) <= tol * 1e-6) return m_plan.getParamAtPoint(point, param);
    if (d < bar) {
      best = d;
      bestParam = i + t;
    }
  }
  if (!taken) return Zcad::eInvalidInput;
  param = bestParam;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxNtPlanSearch::closestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve) const {
  if (!m_usable || !Finite(given)) return m_plan.getClosestPointTo(given, onCurve, false);
  // The first segment at the least distance: nodes are opened nearest
  // first, and one whose box lies beyond the best distance found (with a
  // margin for rounding) holds no better segment.
  const double x = given.x, y = given.y;
  const ZcGePoint2d p(x, y);
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  open.emplace(boxDistance(m_boxes[1], x, y), 1);
  ZcDbPolyline single;
  double best = kInf;
  int bestSeg = -1;
  ZcGePoint3d bestPoint;
  while (!open.empty()) {
    const auto [bound, k] = open.top();
    open.pop();
    if (bestSeg >= 0 && bound > best + 1e-9 * (1.0 + best)) break;
    if (k < m_leaves) {
      for (const int child : {2 * k, 2 * k + 1}) {
        const double d = boxDistance(m_boxes[static_cast<std::size_t>(child)], x, y);
        if (std::isfinite(d)) open.emplace(d, child);
      }
      continue;
    }
    const int i = k - m_leaves;
    loadSegment(single, i);
    ZcGePoint3d on;
    if (single.getClosestPointTo(given, on, false) != Zcad::eOk) return m_plan.getClosestPointTo(given, onCurve, false);
    const double d = ZcGePoint2d(on.x, on.y).distanceTo(p);
    if (d < best || (d == best && i < bestSeg)) {
      best = d;
      bestSeg = i;
      bestPoint = on;
    }
  }
  if (bestSeg < 0) return m_plan.getClosestPointTo(given, onCurve, false);
  onCurve = bestPoint;
  return Zcad::eOk;
}
