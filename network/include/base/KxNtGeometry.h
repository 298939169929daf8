// Plan geometry helpers of the network module: the vertex-preserving offset
// of a polyline, the bulge of the arc through three points and the split of
// an arc into two bulges.
#pragma once

class ZcDbEntity;
class ZcGeCircArc2d;
class ZcGePoint2d;
class ZcGePoint3d;

// A new polyline with one vertex per vertex of `entity` (a host polyline, or
// a KxDb3dPolyline whose plan polyline is offset and whose elevations are
// kept), every span moved `distance` to its side and joined to the next at
// their (extended) crossing; null for any other entity, fewer than two
// vertices or a span that does not offset or cross. The caller owns it.
ZcDbEntity* kxobGetOffsetPoly(const ZcDbEntity* entity, double distance);

// The bulge of the arc through three points: |tan(sweep / 4)|, positive for
// an arc turning counter-clockwise seen from +Z, negative otherwise; 0 when
// the points make no arc.
void kxobGetBulgeFrom3Point(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3, double& bulge);

// The bulges of the two pieces of `arc` split at `point`.
void kxobSplitArc(const ZcGeCircArc2d& arc, const ZcGePoint2d& point, double& first, double& second);
