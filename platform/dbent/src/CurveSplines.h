// Exact splines of curves made of lines and arcs, and of uniform B-spline
// frames (private to the component). Used by the polylines' getSpline and by
// their projections along directions that turn arcs into ellipses.
#pragma once

#include <vector>

#include <ge/Matrix3d.h>
#include <rx/ErrorStatus.h>
#include <ge/Point3d.h>

#include "BulgeGeom.h"

class ZcDbEntity;
class ZcDbSpline;

namespace kxp::ent {

// A new spline tracing a chain of bulge segments exactly. The segments are
// plane coordinates mapped to world by toWorld (any affine map: the image of
// a NURBS under an affine map is the NURBS of the mapped control points).
// Segment i runs over the spline parameters [i, i + 1], so vertex i is the
// point at parameter i. A chain of straight segments gives a degree-1
// spline through the vertices; a chain with arcs a rational degree-2 spline
// (each arc in pieces of at most a quarter turn, exact circular arcs; lines
// with their middle control point halfway). Properties come from props.
// Null when the chain is empty.
ZcDbSpline* SplineFromBulgeChain(const std::vector<BulgeSeg>& segs, bool closed, const ZcGeMatrix3d& toWorld,
                                 const ZcDbEntity* props);

// A new degree-1 spline through the points (parameter i at point i); a
// closed one runs back to the first point. Null for fewer than two points.
ZcDbSpline* SplineThroughPoints(const std::vector<ZcGePoint3d>& pts, bool closed, const ZcDbEntity* props);

// A new spline equal to the uniform B-spline of the degree over the control
// frame, as BSplineSamples samples it (clamped when open, periodic when
// closed). Null for fewer than two control points.
ZcDbSpline* SplineOfUniformFrame(const std::vector<ZcGePoint3d>& ctl, int degree, bool closed,
                                 const ZcDbEntity* props);

}  // namespace kxp::ent

class ZcGeCurve3d;
class ZcGeNurbCurve3d;
class ZcGeVector3d;

namespace kxp::ent {

// The relative tolerance of offsets made as splines: every point of the
// offset spline lies at the offset distance from the curve within this
// fraction of the curve's size (plus the offset distance).
constexpr double kOffsetSplineTol = 1e-7;

// A new spline at dist from the planar curve over its interval, to the right
// of the travel direction seen from normal (c'(t) x normal). The spline is a
// cubic through points of the exact offset, refined until the offset of the
// curve at the middle of every piece lies within kOffsetSplineTol; closed
// curves give a closed spline with a smooth joint. Where the offset turns
// back (the distance passes a radius of curvature on the inner side) it
// crosses itself on either side of the stretch: the swallowtail between the
// crossings is cut off and the pieces meet in a corner. eInvalidInput when
// the swallowtails run into each other (the offset collapses), an open
// curve's end turns back, or the curve has a point of zero speed.
Zcad::ErrorStatus OffsetCurveAsSpline(const ZcGeCurve3d& curve, const ZcGeVector3d& normal, double dist,
                                      bool closed, const ZcDbEntity* props, ZcDbSpline*& out);

// Extends a clamped NURBS along the polynomial (rational) continuation of
// its end span: the end at newParam when newParam lies beyond the end, the
// start when it lies before the start. The old part keeps its shape and
// parameters. False when newParam lies inside the range or the curve is not
// clamped at that end.
bool ExtendNurbs(ZcGeNurbCurve3d& curve, double newParam);

// The parameter on the continuation of the end span (atStart: the start
// span) of the point closest to p, searched up to reach times the span's
// own parameter length beyond the end; the distance to p is returned in dist.
double ContinuationParamOf(const ZcGeNurbCurve3d& curve, bool atStart, const ZcGePoint3d& p, double& dist);

}  // namespace kxp::ent
