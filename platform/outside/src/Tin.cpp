#include <outside/Tin.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace kxp {
namespace {

constexpr double kTinSame = 1e-9;

double Orient(const TinPoint& a, const TinPoint& b, const TinPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// True when d lies strictly inside the circle through a, b, c (counter-clockwise).
bool InCircle(const TinPoint& a, const TinPoint& b, const TinPoint& c, const TinPoint& d) {
  const double ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y, cx = c.x - d.x, cy = c.y - d.y;
  const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                     (cx * cx + cy * cy) * (ax * by - bx * ay);
  return det > 0;
}

}  // namespace

bool Tin::build(const std::vector<TinPoint>& input) {
  m_points.clear();
  m_triangles.clear();
  // Plan duplicates are kept once, the first of them.
  std::vector<TinPoint> pts;
  {
    std::vector<TinPoint> sorted = input;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TinPoint& a, const TinPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    for (const TinPoint& p : sorted) {
      bool dup = false;
      for (auto it = pts.rbegin(); it != pts.rend() && p.x - it->x <= kTinSame; ++it)
        if (std::abs(p.y - it->y) <= kTinSame) dup = true;
      if (!dup && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) pts.push_back(p);
    }
  }
  if (pts.size() < 3) return false;
  bool spread = false;
  for (std::size_t i = 2; i < pts.size() && !spread; ++i) spread = std::abs(Orient(pts[0], pts[1], pts[i])) > kTinSame;
  if (!spread) return false;

  double minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
  for (const TinPoint& p : pts) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Far enough that no circle through a super vertex cuts the hull of the
  // points short (near-collinear hull chains need it).
  const double span = (std::max(maxX - minX, maxY - minY) + 1) * 1e5;
  const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  const int n = static_cast<int>(pts.size());
  std::vector<TinPoint> all = pts;
  all.push_back({cx - span, cy - span, 0});
  all.push_back({cx + span, cy - span, 0});
  all.push_back({cx, cy + span, 0});
  std::vector<std::array<int, 3>> tris{{n, n + 1, n + 2}};
  for (int i = 0; i < n; ++i) {
    const TinPoint& p = all[static_cast<std::size_t>(i)];
    std::vector<std::array<int, 3>> kept;
    std::map<std::pair<int, int>, int> edges;  // boundary of the cavity
    for (const auto& t : tris) {
      if (InCircle(all[t[0]], all[t[1]], all[t[2]], p)) {
        for (int k = 0; k < 3; ++k) {
          const int a = t[k], b = t[(k + 1) % 3];
          ++edges[{std::min(a, b), std::max(a, b)}];
        }
      } else {
        kept.push_back(t);
      }
    }
    for (const auto& t : tris) {
      if (!InCircle(all[t[0]], all[t[1]], all[t[2]], p)) continue;
      for (int k = 0; k < 3; ++k) {
        const int a = t[k], b = t[(k + 1) % 3];
        if (edges[{std::min(a, b), std::max(a, b)}] == 1) kept.push_back({a, b, i});
      }
    }
    tris.swap(kept);
  }
  for (const auto& t : tris) {
    if (t[0] >= n || t[1] >= n || t[2] >= n) continue;
    if (std::abs(Orient(all[t[0]], all[t[1]], all[t[2]])) <= 0) continue;
    m_triangles.push_back(t);
  }
  m_points = std::move(pts);
  return !m_triangles.empty();
}

bool Tin::elevationAt(double x, double y, double& z) const {
  const TinPoint q{x, y, 0};
  for (const auto& t : m_triangles) {
    const TinPoint &a = m_points[t[0]], &b = m_points[t[1]], &c = m_points[t[2]];
    const double area = Orient(a, b, c);
    const double wa = Orient(b, c, q) / area, wb = Orient(c, a, q) / area, wc = Orient(a, b, q) / area;
    const double eps = -1e-12;
    if (wa < eps || wb < eps || wc < eps) continue;
    z = wa * a.z + wb * b.z + wc * c.z;
    return true;
  }
  return false;
}

std::vector<TinSectionPoint> Tin::sectionAlong(const std::vector<std::array<double, 2>>& path) const {
  std::vector<TinSectionPoint> out;
  std::set<std::pair<int, int>> edges;
  for (const auto& t : m_triangles)
    for (int k = 0; k < 3; ++k) edges.insert({std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3])});
  double along = 0;
  for (std::size_t s = 0; s < path.size(); ++s) {
    const double px = path[s][0], py = path[s][1];
    double z = 0;
    if (elevationAt(px, py, z)) out.push_back({along, px, py, z});
    if (s + 1 == path.size()) break;
    const double dx = path[s + 1][0] - px, dy = path[s + 1][1] - py;
    const double length = std::hypot(dx, dy);
    for (const auto& [i, j] : edges) {
      const TinPoint &a = m_points[static_cast<std::size_t>(i)], &b = m_points[static_cast<std::size_t>(j)];
      const double ex = b.x - a.x, ey = b.y - a.y;
      const double denom = dx * ey - dy * ex;
      if (std::abs(denom) < 1e-15) continue;  // parallel: its ends are met by the other edges
      const double t = ((a.x - px) * ey - (a.y - py) * ex) / denom;
      const double u = ((a.x - px) * dy - (a.y - py) * dx) / denom;
      if (t <= 0 || t >= 1 || u < 0 || u > 1) continue;
      out.push_back({along + t * length, px + t * dx, py + t * dy, a.z + u * (b.z - a.z)});
    }
    along += length;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const TinSectionPoint& a, const TinSectionPoint& b) { return a.distance < b.distance; });
  std::vector<TinSectionPoint> unique;
  for (const TinSectionPoint& p : out)
    if (unique.empty() || p.distance - unique.back().distance > kTinSame) unique.push_back(p);
  return unique;
}

}  // namespace kxp
