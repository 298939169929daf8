// Fitting of heavy polylines (private to the component): the curve fit of a
// 2D polyline (a pair of tangent arcs between each two given vertices) and
// the points of a uniform B-spline over a control frame.
#pragma once

#include <cstddef>
#include <vector>

#include <ge/Point2d.h>
#include <ge/Point3d.h>

namespace kxp::ent {

struct FitVertex {
  ZcGePoint2d pt;
  double bulge = 0.0;
  bool generated = false;  // the joint of an arc pair
  std::size_t source = 0;  // the given vertex it starts from
};

// The curve fit of a chain: each given vertex gets a tangent (the direction
// from its previous to its next vertex; at the ends of an open chain the
// chord mirrored about the neighbour's tangent), and between two vertices a
// biarc (two arcs meeting tangentially at the joint) runs from one tangent
// to the other. The result lists the given vertices with the joints between
// them; an open chain ends with its last vertex (bulge 0).
void CurveFitChain(const std::vector<ZcGePoint2d>& pts, bool closed, std::vector<FitVertex>& out);

// The points of the uniform B-spline of the degree over the control points,
// segs points per span (clamped to the end points when open, periodic when
// closed; a closed result repeats its first point at the end).
void BSplineSamples(const std::vector<ZcGePoint3d>& ctl, int degree, bool closed, int segs,
                    std::vector<ZcGePoint3d>& out);

// The segments per span of existing spline samples (fitCount points over
// ctlCount control points of the degree), or fallback when they do not fit.
int SegsPerSpan(int fitCount, int ctlCount, int degree, bool closed, int fallback);

}  // namespace kxp::ent
