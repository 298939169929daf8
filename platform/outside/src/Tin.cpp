/*
 * Builds a triangulated surface and answers plan queries on it. build makes the triangles and
 * assign accepts given ones; when they succeed, both store counter-clockwise triangles with their
 * points and have index() lay the bucket grid over them. elevationAt and sectionAlong take
 * candidate triangles from trianglesNear, which reads that grid, and then test them exactly;
 * outline works from the triangles alone. The grid holds triangle indices, so code that changes
 * the points or triangles must call index() again before the next query.
 */
#include <outside/Tin.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace kxp {
namespace {

constexpr double kTinSame = 1e-9;

// Twice the signed area of a, b, c: positive when they turn counter-clockwise, zero when they lie
// on one line. (0,0), (4,0), (0,4) give 16.
double Orient(const TinPoint& a, const TinPoint& b, const TinPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// True when d lies strictly inside the circle through a, b, c (counter-clockwise).
bool InCircle(const TinPoint& a, const TinPoint& b, const TinPoint& c, const TinPoint& d) {
  // Coordinates are taken relative to d. For a (1,0), b (0,1), c (-1,0) and d at the origin the
  // determinant is 2, so d is inside. A point exactly on the circle gives 0 and counts as outside;
  // with clockwise corners the sign would turn round.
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
      // The kept points are sorted by x, so the backward scan can stop at the first one more than
      // kTinSame to the left.
      for (auto it = pts.rbegin(); it != pts.rend() && p.x - it->x <= kTinSame; ++it)
        if (std::abs(p.y - it->y) <= kTinSame) dup = true;
      if (!dup && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) pts.push_back(p);
    }
  }
  if (pts.size() < 3) return false;
  bool spread = false;
  // The first two points differ after the duplicate pass and so define a line; one point off it is
  // enough to make a triangle possible.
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
  // The three super vertices get indices n, n + 1 and n + 2, behind the real points, so the real
  // indices stay valid once the super vertices are dropped. For points spread over 100 by 50, span
  // is 101 * 1e5 = 10,100,000.
  std::vector<TinPoint> all = pts;
  all.push_back({cx - span, cy - span, 0});
  all.push_back({cx + span, cy - span, 0});
  all.push_back({cx, cy + span, 0});
  std::vector<std::array<int, 3>> tris{{n, n + 1, n + 2}};
  // Each point removes the triangles whose circle holds it, and the cavity left behind is closed
  // with new triangles that meet at the point.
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
    // An edge counted twice lies between two removed triangles and disappears; one counted once
    // bounds the cavity. It is taken in its old direction a to b, with the new point on its left,
    // so the new triangle is counter-clockwise too, as InCircle needs in the next round.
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
    // Triangles that still use a super vertex lie outside the real surface.
    if (t[0] >= n || t[1] >= n || t[2] >= n) continue;
    if (std::abs(Orient(all[t[0]], all[t[1]], all[t[2]])) <= 0) continue;
    m_triangles.push_back(t);
  }
  // The triangle indices refer to this sorted list without duplicates, not to the caller's order,
  // so callers must use points() to resolve them.
  m_points = std::move(pts);
  index();
  return !m_triangles.empty();
}

bool Tin::assign(std::vector<TinPoint> points, const std::vector<std::array<int, 3>>& triangles) {
  m_points.clear();
  m_triangles.clear();
  const int n = static_cast<int>(points.size());
  // One coordinate that is not finite rejects the whole input, even if no triangle uses the point;
  // unusable triangles are merely skipped below.
  for (const TinPoint& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  for (const auto& t : triangles) {
    if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= n || t[1] >= n || t[2] >= n) continue;
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
    const double area = Orient(points[static_cast<std::size_t>(t[0])], points[static_cast<std::size_t>(t[1])],
                               points[static_cast<std::size_t>(t[2])]);
    if (std::abs(area) <= 0) continue;
    // Counter-clockwise, as the triangulation makes them.
    m_triangles.push_back(area > 0 ? t : std::array<int, 3>{t[0], t[2], t[1]});
  }
  if (m_triangles.empty()) return false;
  m_points = std::move(points);
  index();
  return true;
}

void Tin::index() {
  m_cellStart.clear();
  m_cellTriangles.clear();
  m_nx = m_ny = 0;
  if (m_triangles.empty()) return;
  double minX = m_points[0].x, maxX = minX, minY = m_points[0].y, maxY = minY;
  for (const TinPoint& p : m_points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // The lower bound keeps both sides, and so the cell size, above zero, since the cell size is a
  // divisor from here on.
  const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
  // About one triangle per cell, at most 4096 cells a side.
  m_cell = std::sqrt(w * h / static_cast<double>(m_triangles.size()));
  m_cell = std::max({m_cell, w / 4096.0, h / 4096.0});
  m_originX = minX, m_originY = minY;
  // A surface of 100 by 50 with 200 triangles gets a cell of sqrt(5000 / 200) = 5, and so 20 by 10
  // cells.
  m_nx = std::max(1, static_cast<int>(std::ceil(w / m_cell)));
  m_ny = std::max(1, static_cast<int>(std::ceil(h / m_cell)));
  const std::size_t cells = static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny);
  // Counts are stored one place to the right, so that the running sum turns them into start
  // offsets: cells with 2, 0 and 3 triangles give 0, 2, 2, 5. The last entry is the total and also
  // the end of the last cell.
  std::vector<int> counts(cells + 1, 0);
  auto box = [&](const std::array<int, 3>& t, int& x0, int& y0, int& x1, int& y1) {
    const TinPoint &a = m_points[t[0]], &b = m_points[t[1]], &c = m_points[t[2]];
    x0 = cellX(std::min({a.x, b.x, c.x})), x1 = cellX(std::max({a.x, b.x, c.x}));
    y0 = cellY(std::min({a.y, b.y, c.y})), y1 = cellY(std::max({a.y, b.y, c.y}));
  };
  for (const auto& t : m_triangles) {
    int x0, y0, x1, y1;
    box(t, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++counts[static_cast<std::size_t>(y) * m_nx + x + 1];
  }
  for (std::size_t c = 1; c <= cells; ++c) counts[c] += counts[c - 1];
  m_cellStart = counts;
  m_cellTriangles.assign(static_cast<std::size_t>(counts[cells]), 0);
  // A moving write position for each cell, kept apart so that m_cellStart still holds the starts.
  // This pass must use the same box as the counting pass, or the lists would overrun each other.
  std::vector<int> fill(counts.begin(), counts.end() - 1);
  for (int i = 0; i < static_cast<int>(m_triangles.size()); ++i) {
    int x0, y0, x1, y1;
    box(m_triangles[static_cast<std::size_t>(i)], x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) m_cellTriangles[static_cast<std::size_t>(fill[static_cast<std::size_t>(y) * m_nx + x]++)] = i;
  }
}

// Clamping puts the far border, where the quotient can equal m_nx, into the last column. Positions
// outside the grid land in a border cell as well, so the callers' exact tests must reject them.
int Tin::cellX(double x) const {
  return std::clamp(static_cast<int>(std::floor((x - m_originX) / m_cell)), 0, m_nx - 1);
}
int Tin::cellY(double y) const {
  return std::clamp(static_cast<int>(std::floor((y - m_originY) / m_cell)), 0, m_ny - 1);
}

std::vector<int> Tin::trianglesNear(double x0, double y0, double x1, double y1) const {
  std::vector<int> found;
  // Must come before cellX and cellY, whose clamp needs at least one column and one row.
  if (m_nx == 0) return found;
  std::vector<int> cells;
  // The cells of the segment's walk: every cell whose square the segment
  // meets, found column by column (within a column the segment spans an
  // interval of rows), padded by one cell against rounding at cell borders.
  const double dx = x1 - x0, dy = y1 - y0;
  const double segMinX = std::min(x0, x1), segMaxX = std::max(x0, x1);
  const int cx0 = cellX(segMinX), cx1 = cellX(segMaxX);
  for (int cx = cx0; cx <= cx1; ++cx) {
    // The segment's rows within this column (all of it when vertical).
    double ya = std::min(y0, y1), yb = std::max(y0, y1);
    // With dx zero, which includes the single point elevationAt asks for, there is nothing to
    // interpolate. A point then visits at most 3 by 3 cells.
    if (dx != 0) {
      // With origin 0 and cell 5, the segment (0,0) to (20,10) spans y 2.5 to 5 in column 1, that
      // is rows 0 and 1, padded to rows 0 to 2.
      const double left = std::max(segMinX, m_originX + cx * m_cell);
      const double right = std::min(segMaxX, m_originX + (cx + 1) * m_cell);
      const double ya0 = y0 + (left - x0) / dx * dy, yb0 = y0 + (right - x0) / dx * dy;
      ya = std::min(ya0, yb0), yb = std::max(ya0, yb0);
      if (cx == cx0 || cx == cx1) ya = std::min(ya, cx == cx0 ? (x0 < x1 ? y0 : y1) : (x0 < x1 ? y1 : y0)),
                                  yb = std::max(yb, cx == cx0 ? (x0 < x1 ? y0 : y1) : (x0 < x1 ? y1 : y0));
    }
    const int rowA = std::max(0, cellY(ya) - 1), rowB = std::min(m_ny - 1, cellY(yb) + 1);
    for (int cy = rowA; cy <= rowB; ++cy)
      for (int x = std::max(0, cx - 1); x <= std::min(m_nx - 1, cx + 1); ++x) cells.push_back(cy * m_nx + x);
  }
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  for (int c : cells)
    for (int k = m_cellStart[static_cast<std::size_t>(c)]; k < m_cellStart[static_cast<std::size_t>(c) + 1]; ++k)
      found.push_back(m_cellTriangles[static_cast<std::size_t>(k)]);
  // A triangle is listed in each cell its box touches, so it can turn up repeatedly. The sorted
  // order also makes elevationAt try lower indices first.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<TinPoint> Tin::outline() const {
  // Directed edges of the counter-clockwise triangles; an edge whose
  // reverse is missing lies on the outline.
  std::set<std::pair<int, int>> directed;
  for (const auto& t : m_triangles)
    for (int k = 0; k < 3; ++k) directed.insert({t[k], t[(k + 1) % 3]});
  // Triangles {0,1,2} and {0,2,3} share the edge 0-2 in both directions, so it drops out and the
  // chain 0, 1, 2, 3 remains.
  std::map<int, int> next;
  for (const auto& [a, b] : directed)
    if (!directed.count({b, a})) next[a] = b;
  std::vector<int> best;
  std::set<int> seen;
  for (const auto& [start, unused] : next) {
    if (seen.count(start)) continue;
    std::vector<int> loop;
    int at = start;
    // seen is shared by all loops, so the walk ends when it returns to its start or reaches a
    // vertex already used.
    while (!seen.count(at)) {
      seen.insert(at);
      loop.push_back(at);
      const auto it = next.find(at);
      if (it == next.end()) break;
      at = it->second;
    }
    // Loops are compared by number of vertices, not by length in plan; on a tie the earlier one
    // stays.
    if (loop.size() > best.size()) best = loop;
  }
  std::vector<TinPoint> out;
  for (int i : best) out.push_back(m_points[static_cast<std::size_t>(i)]);
  return out;
}

bool Tin::elevationAt(double x, double y, double& z) const {
  const TinPoint q{x, y, 0};
  for (int i : trianglesNear(x, y, x, y)) {
    const auto& t = m_triangles[static_cast<std::size_t>(i)];
    const TinPoint &a = m_points[t[0]], &b = m_points[t[1]], &c = m_points[t[2]];
    // Cannot be zero, because build and assign drop triangles without area; the divisions below
    // depend on that.
    const double area = Orient(a, b, c);
    // The weights are the shares of the area opposite each corner and sum to 1. For (0,0,10),
    // (4,0,20), (0,4,30) and the point (1,1) they are 0.5, 0.25 and 0.25, which gives z = 17.5.
    const double wa = Orient(b, c, q) / area, wb = Orient(c, a, q) / area, wc = Orient(a, b, q) / area;
    // The small negative limit keeps rounding from losing points on an edge or corner. z is left
    // untouched when no triangle accepts the point.
    const double eps = -1e-12;
    if (wa < eps || wb < eps || wc < eps) continue;
    z = wa * a.z + wb * b.z + wc * c.z;
    return true;
  }
  return false;
}

std::vector<TinSectionPoint> Tin::sectionAlong(const std::vector<std::array<double, 2>>& path) const {
  std::vector<TinSectionPoint> out;
  // Length of the finished segments. Stretches off the surface yield no points but still count, so
  // distances remain those of the whole path.
  double along = 0;
  for (std::size_t s = 0; s < path.size(); ++s) {
    const double px = path[s][0], py = path[s][1];
    double z = 0;
    if (elevationAt(px, py, z)) out.push_back({along, px, py, z});
    if (s + 1 == path.size()) break;
    const double dx = path[s + 1][0] - px, dy = path[s + 1][1] - py;
    const double length = std::hypot(dx, dy);
    // The edges of the triangles near the segment, each once.
    std::vector<std::pair<int, int>> edges;
    for (int index : trianglesNear(px, py, path[s + 1][0], path[s + 1][1])) {
      const auto& t = m_triangles[static_cast<std::size_t>(index)];
      for (int k = 0; k < 3; ++k) edges.push_back({std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3])});
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (const auto& [i, j] : edges) {
      const TinPoint &a = m_points[static_cast<std::size_t>(i)], &b = m_points[static_cast<std::size_t>(j)];
      const double ex = b.x - a.x, ey = b.y - a.y;
      const double denom = dx * ey - dy * ex;
      // Parallel, or along the cut up to rounding (where two such lines meet
      // is noise, and a point there would lie off the surface): its ends are
      // met by the other edges.
      if (std::abs(denom) <= 1e-12 * length * std::hypot(ex, ey)) continue;
      // t is the place along the segment and u along the edge. The segment (0,0) to (10,0) and the
      // edge (4,-2,10) to (4,2,20) give denom 40, t 0.4 and u 0.5: a point 4 along with z 15. A
      // segment of zero length never gets here, as its denom is 0.
      const double t = ((a.x - px) * ey - (a.y - py) * ex) / denom;
      const double u = ((a.x - px) * dy - (a.y - py) * dx) / denom;
      // The segment's ends are left out because elevationAt handles the path's vertices. The
      // edge's ends are included, so a cut through a triangle corner is not lost.
      if (t <= 0 || t >= 1 || u < 0 || u > 1) continue;
      out.push_back({along + t * length, px + t * dx, py + t * dy, a.z + u * (b.z - a.z)});
    }
    along += length;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const TinSectionPoint& a, const TinSectionPoint& b) { return a.distance < b.distance; });
  std::vector<TinSectionPoint> unique;
  // A cut through a corner is found once for each edge that meets there, and a repeated path
  // vertex has the same distance twice; the first of such a group is kept.
  for (const TinSectionPoint& p : out)
    if (unique.empty() || p.distance - unique.back().distance > kTinSame) unique.push_back(p);
  return unique;
}

}  // namespace kxp
