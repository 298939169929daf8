// Arc segments described by bulges: bulge = tan(theta / 4) with theta the
// included angle, positive when the arc runs counter-clockwise seen from +Z.
// Conversions between bulges, three-point arcs and arc curves, splitting an
// arc at a point, subdividing a curve by chord height and drawing an
// elliptical arc.
#pragma once

#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/GeArrays.h>
#include <ge/LinearEnt3d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbCurve;
class ZcGeCurve3d;
class ZcGiWorldDraw;

// Bulge of the arc from start through middle to end, in plan (z ignored).
// Degenerate inputs: start = middle gives -1; start = end or middle = end
// gives +1; collinear points (within 1e-4) give 0.
void kxutGetBulgeFrom3Point(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end,
                            double& bulge);
// Bulge of a circular arc curve (negative for a normal with z < 0); 0 for
// any other curve. Always true.
bool kxutGetBulgeFromCurve3d(const ZcGeCurve3d* curve, double& bulge);
// The arc over the chord with the bulge (normal +Z or -Z). False, arc
// untouched, for a zero-length chord with a non-zero bulge.
bool kxutGetArcByBulge(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, const double& bulge);
// The arc that leaves the chord's start along the tangent and ends at the
// chord's end. False for a zero tangent or chord, or a tangent along the chord.
bool kxutGetArcByTangent(ZcGeCircArc3d& arc, const ZcGeVector3d& tangent, const ZcGeLineSeg3d& chord);
// The bulges of the two parts of the arc split at the point.
void kxutSplitArc(const ZcGeCircArc2d& arc, const ZcGePoint2d& point, double& bulge1, double& bulge2);
// Appends to `points` a subdivision of the curve whose chords deviate from
// it by `chordHeight` (start and end included). `unused` has no effect. A
// height that is not positive gives the start and end points only.
void kxutGetPointsByChordHeight(ZcDbCurve* curve, double chordHeight, ZcGePoint2dArray& points, int unused);
// Draws the elliptical arc with the radii along X and Y between the angles
// (radians) through a temporary ellipse; nothing for a zero radius.
void kxutDrawEllipticalArc(ZcGiWorldDraw* draw, const ZcGePoint3d& center, double radiusX, double radiusY,
                           double startAngle, double endAngle);
