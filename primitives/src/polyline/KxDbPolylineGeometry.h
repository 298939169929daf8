// Plan geometry shared by the design polyline's records, solvers and grip
// editing: intersections of circles and unbounded lines (in the x-y plane,
// results at z = 0), bulges and the arc helpers. Private to the module.
#pragma once

#include <ge/GeArrays.h>
#include <ge/GeTol.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

#include <initializer_list>
#include <vector>

class ZcDbArc;

namespace kxp::dpl {

// The host's global point tolerance.
double tol();
// The point tolerance widened to the rounding of values of the given size:
// at survey coordinates (millions of units) a constructed centre or distance
// is off by more than the bare point tolerance, so a test with it alone would
// refuse what fits. Near the origin it is the point tolerance.
double roundingTol(std::initializer_list<double> sizes);
double roundingTol(std::initializer_list<ZcGePoint3d> points);
// Plan points and vectors (z dropped).
ZcGePoint3d flat(const ZcGePoint3d& p);
ZcGeVector3d flat(const ZcGeVector3d& v);
bool samePoint(const ZcGePoint3d& a, const ZcGePoint3d& b);
double planDist(const ZcGePoint3d& a, const ZcGePoint3d& b);
// Bulge of the arc from a through m to c (the toolkit's three-point bulge).
double bulge3(const ZcGePoint3d& a, const ZcGePoint3d& m, const ZcGePoint3d& c);
// Circle through three points in plan, its centre at the height of the
// first point (points at one height keep it); false when they are collinear.
bool circle3(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c, ZcGePoint3d& center, double& radius);
// Intersections: 0, 1 (touching) or 2 points, in a fixed order.
std::vector<ZcGePoint3d> circleCircle(const ZcGePoint3d& c1, double r1, const ZcGePoint3d& c2, double r2);
// The unbounded line through p along d with the circle; ordered along d.
std::vector<ZcGePoint3d> lineCircle(const ZcGePoint3d& p, const ZcGeVector3d& d, const ZcGePoint3d& c, double r);
// Two unbounded lines; false when parallel.
bool lineLine(const ZcGePoint3d& p1, const ZcGeVector3d& d1, const ZcGePoint3d& p2, const ZcGeVector3d& d2,
              ZcGePoint3d& x);
// Foot of p on the unbounded line through a along d.
ZcGePoint3d foot(const ZcGePoint3d& p, const ZcGePoint3d& a, const ZcGeVector3d& d);
// The vector turned about Z.
ZcGeVector3d turnZ(const ZcGeVector3d& v, double angle);
// The perpendicular of a vector in plan (turned +90 degrees).
ZcGeVector3d perp(const ZcGeVector3d& v);
ZcGeVector3d unit(const ZcGeVector3d& v);
bool codirectional(const ZcGeVector3d& a, const ZcGeVector3d& b);
// The same test with the vector tolerance widened to at least `slack` (an
// angle): the tangent of a small arc built at survey coordinates turns by
// the rounding of its centre over its radius.
bool codirectional(const ZcGeVector3d& a, const ZcGeVector3d& b, double slack);
// Angle of a vector in the plane of the current UCS normal.
double ucsAngle(const ZcGeVector3d& v);
// True when p lies on the arc from a through m to e (plan, tolerance).
bool onArc(const ZcGePoint3d& a, const ZcGePoint3d& m, const ZcGePoint3d& e, const ZcGePoint3d& p);
// The arc's point at the mean of its start and end parameters.
ZcGePoint3d arcMidPoint(const ZcDbArc& arc);

// The host arc through three points, from p1 to p3 (its own direction is
// always counter-clockwise, so a clockwise triple runs from p3 to p1); left
// unchanged for collinear points.
void threePointArc(ZcDbArc& arc, const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3);
// The host arc from p1 to p2 tangent to `tangent` at p1 (atFirst) or at p2;
// false, arc unchanged, when the construction has no solution.
bool tangentArc(ZcDbArc& arc, const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGeVector3d& tangent, int atFirst);

}  // namespace kxp::dpl
