// Host polylines as plain point lists (weeded and densified for the system's
// calculations) and clipping of polylines and lines in the plane.
#pragma once

#include <ge/GeArrays.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

class ZcDbEntity;
class ZcGeBoundBlock2d;
class ZcGeClipBoundary2d;
class ZcGePolyline2d;

// The vertices of a lightweight polyline (replacing the array's contents), or
// the simple vertices of a 2D or 3D polyline (appended). Anything else, or
// null, does nothing.
void kxutLoadPoly(ZcDbEntity* polyline, ZcArray<ZcGePoint3d>& points);

// The polyline's points with the bulge of the segment that starts at each,
// appended to the two arrays. Weeding drops a point whose two neighbouring
// segments are together no longer than maxDistance, or turn by no more than
// `angle` degrees (points next to arcs stay); densifying splits straight
// segments longer than maxLineLength and replaces arcs by points whose
// chords are at most maxChord. A tolerance that is not positive (or a
// negative angle) does nothing at all. The counters receive the vertices
// read, the points removed and the points added.
void kxutConvertPoly(ZcDbEntity* polyline, ZcArray<ZcGePoint3d>& points, ZcGeDoubleArray& bulges, double maxDistance,
                     double angle, double maxLineLength, double maxChord, int* vertexCount, int* removedCount,
                     int* addedCount, int weedByDistance, int weedByAngle, int densifyLines, int densifyArcs);

// The pieces of the polyline inside the boundary (or outside it), appended to
// `pieces` as new polylines the caller owns. TRUE when the pieces were made
// (possibly none), FALSE when nothing is produced.
int kxutClipPolyline(const ZcGeClipBoundary2d& boundary, const ZcGePolyline2d& polyline,
                     ZcArray<ZcGePolyline2d*>& pieces, bool keepInside);

// Trims the segment to the box (X and Y replaced); 1 when part of it lies in
// the box, else 0.
int kxutClipLine(const ZcGeBoundBlock2d& box, ZcGePoint3d& start, ZcGePoint3d& end);
