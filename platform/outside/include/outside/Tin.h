// A triangulated surface (TIN) from scattered points: the Delaunay
// triangulation of their plan positions (Bowyer-Watson), the elevation at a
// plan point by the plane of the triangle that holds it, and the section
// along a plan polyline with a point wherever the polyline crosses a
// triangle edge. The stand-in of the product's surfaces module builds its
// named surfaces on it.
#pragma once

#include <array>
#include <vector>

namespace kxp {

struct TinPoint {
  double x = 0, y = 0, z = 0;
};

// A point of a section: its distance along the polyline and its place.
struct TinSectionPoint {
  double distance = 0, x = 0, y = 0, z = 0;
};

class Tin {
public:
  // Triangulates the points (plan duplicates closer than 1e-9 are kept
  // once). False, and an empty surface, when fewer than three points are
  // left or they all lie on one line.
  bool build(const std::vector<TinPoint>& points);
  const std::vector<TinPoint>& points() const { return m_points; }
  const std::vector<std::array<int, 3>>& triangles() const { return m_triangles; }
  // False outside the surface.
  bool elevationAt(double x, double y, double& z) const;
  // The section along a plan polyline: its vertices that lie on the
  // surface and a point at every triangle edge crossed, in order along it.
  std::vector<TinSectionPoint> sectionAlong(const std::vector<std::array<double, 2>>& path) const;

private:
  std::vector<TinPoint> m_points;
  std::vector<std::array<int, 3>> m_triangles;
};

}  // namespace kxp
