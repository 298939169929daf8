// Arc constructions of the polyline jigs: an arc from a chord and a tangent,
// a bulge or a radius, and the bulge of an arc (tan of a quarter of the
// included angle, negative for a clockwise arc seen from +Z). Arcs lie in a
// plane parallel to XY; perp(d) is d turned a quarter turn counter-clockwise.
// A false result leaves the output arc as it was.
#pragma once

#include <ge/CircArc3d.h>
#include <ge/Curve3d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

namespace kxut {

// The bulge of a circular arc curve; 0 for any other curve. Always true.
bool ArcBulgeOfCurve(const ZcGeCurve3d& curve, double& bulge);
// The arc leaving the chord's start along the tangent and ending at the
// chord's end; false for a zero tangent or chord or a tangent along the chord.
bool ArcByTangent(ZcGeCircArc3d& arc, const ZcGeVector3d& tangent, const ZcGeLineSeg3d& chord);
// The arc over the chord with the bulge; false for a bulge of 0 (a straight
// segment has no arc) and for a zero chord.
bool ArcByBulge(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, double bulge);
// The arc of at most a half circle over the chord with the signed radius:
// counter-clockwise passing right of the chord for a positive radius,
// clockwise passing left for a negative one. False for a zero radius or
// chord, or a chord longer than the diameter.
bool ArcByRadius(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, double radius);

// Bulge of the arc through three points (z of the start); 0 when the points
// give no arc.
double BulgeOf3Points(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end);
// Bulge of the tangent arc from start to end; false (bulge untouched) when
// there is none.
bool BulgeByTangent(const ZcGeVector3d& tangent, const ZcGePoint3d& start, const ZcGePoint3d& end, double& bulge);
// The direction of travel of an arc at its end / start (unit).
ZcGeVector3d ArcEndDirection(const ZcGeCircArc3d& arc);
ZcGeVector3d ArcStartDirection(const ZcGeCircArc3d& arc);
// d turned a quarter turn counter-clockwise in XY.
ZcGeVector3d Perp(const ZcGeVector3d& d);

}  // namespace kxut
