// Point lists cleaned and thinned, curves sampled into polylines, frames
// around texts and polygons covered with triangular faces. Entities made here
// are not in any drawing and belong to the caller.
#pragma once

#include <ge/GeArrays.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

class ZcDbEntity;
class ZcDbFace;
class ZcDbPolyline;

// Removes every later point with the same X and Y as an earlier one (Z is
// not looked at).
void kxutReductPoint3dArray(ZcArray<ZcGePoint3d>& points);
// Removes points that repeat an earlier one in every coordinate; the first
// of each group stays, the order is kept. 0 for fewer than two points
// (nothing done), else 1.
int kxutRemoveDuplicatesPoints3D(ZcArray<ZcGePoint3d>& points);
int kxutRemoveDuplicatesPoints2D(ZcArray<ZcGePoint2d>& points);
// Thins a run of points: a point closer than minDist to the one before, or
// where the direction turns by at most minAngle radians, goes. A run whose
// first point equals its last is handled as a ring. 0 (output empty) for
// fewer than three points or both limits not positive, else 1.
int kxutWeedPointsByLineSeg(const ZcArray<ZcGePoint3d>& in, ZcArray<ZcGePoint3d>& out, double minDist,
                            double minAngle);
// Samples a spline, ellipse, circle or arc every `step` along it (with
// evenStep, the nearest step that divides each span evenly) into a new
// lightweight polyline (all points at one Z) or 3D polyline. 0 for any other
// entity or a step that is not positive.
int kxutObjectWeeding(ZcDbEntity* curve, ZcDbEntity** result, double step, int evenStep);
// The four corners of the frame around a text or multiline text with the
// margins; 0 (out untouched) for other entities.
int kxutGetBoundingPoints(ZcDbEntity* text, ZcArray<ZcGePoint3d>& out, double marginX, double marginY);
// Covers the area of the polyline with triangular faces (appended); with
// hideInner the edges inside the area are invisible. 0 when no triangle
// results.
int kxutTriangByPolyline(ZcDbPolyline* boundary, ZcArray<ZcDbFace*>& faces, int hideInner);
