// A triangulated surface (TIN) from scattered points: the Delaunay
// triangulation of their plan positions (Bowyer-Watson), the elevation at a
// plan point by the plane of the triangle that holds it, and the section
// along a plan polyline with a point wherever the polyline crosses a
// triangle edge. The stand-in of the product's surfaces module builds its
// named surfaces on it.
//
// A bucket grid over the plan (about one triangle per cell, each triangle
// listed in the cells its bounding box touches) lets a query visit only the
// triangles near it: a point looks in its cell, a section walks the cells
// its segments cross, so a cut across a surface of n triangles costs about
// the square root of n, not n.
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
  // Takes a triangulation made elsewhere (a regular grid, say): triangles of
  // three distinct point indices in range with a non-zero plan area are
  // kept. False, and an empty surface, when none is left.
  bool assign(std::vector<TinPoint> points, const std::vector<std::array<int, 3>>& triangles);
  const std::vector<TinPoint>& points() const { return m_points; }
  const std::vector<std::array<int, 3>>& triangles() const { return m_triangles; }
  // False outside the surface.
  bool elevationAt(double x, double y, double& z) const;
  // The section along a plan polyline: its vertices that lie on the
  // surface and a point at every triangle edge crossed, in order along it.
  std::vector<TinSectionPoint> sectionAlong(const std::vector<std::array<double, 2>>& path) const;

  // The outer outline of the triangles: the edges of only one triangle
  // chained counter-clockwise, the first vertex not repeated; the longest
  // loop when the surface has holes or pieces. Empty without triangles.
  std::vector<TinPoint> outline() const;

  // The triangles whose bounding box touches the cells a plan segment
  // crosses (each once), for tests and measurements.
  std::vector<int> trianglesNear(double x0, double y0, double x1, double y1) const;

private:
  void index();
  int cellX(double x) const;
  int cellY(double y) const;

  std::vector<TinPoint> m_points;
  std::vector<std::array<int, 3>> m_triangles;
  // The grid: origin, cell size, cells in x and y; cell c lists the
  // triangles m_cellTriangles[m_cellStart[c] .. m_cellStart[c + 1]).
  double m_originX = 0, m_originY = 0, m_cell = 1;
  int m_nx = 0, m_ny = 0;
  std::vector<int> m_cellStart;
  std::vector<int> m_cellTriangles;
};

}  // namespace kxp
