// KxGeIntersection: where a polyline given as a list of 3D points crosses a
// drawing entity (line, arc, circle, 2D or 3D polyline), optionally with the
// entity extended and optionally seen along the normal of a plane; and the
// crossings of two lightweight polylines, or of one and a 2D segment.
//
// The point list is read as its consecutive segments (point i to point i+1);
// fewer than two points contribute nothing. Every function appends to the
// caller's array and never empties it; points are not merged, so a crossing
// at a vertex shared by two segments is reported for each of them. Only the
// extension values kExtendArg and kExtendBoth extend anything, and what they
// extend is the drawing entity.
#pragma once

#include <db/EntityEnums.h>
#include <ge/GeArrays.h>
#include <rx/ErrorStatus.h>

class ZcDbArc;
class ZcDbCircle;
class ZcDbLine;
class ZcDbPolyline;
class ZcDb2dPolyline;
class ZcDb3dPolyline;
class ZcGeCircArc3d;
class ZcGeLine3d;
class ZcGeLineSeg2d;
class ZcGeLineSeg3d;
class ZcGePlane;
class ZcGeVector3d;

class KxGeIntersection {
public:
  // Each segment with an unbounded line.
  static Zcad::ErrorStatus intLine(const ZcGePoint3dArray& points, const ZcGeLine3d& line, ZcGePoint3dArray& out);
  // The line from its start to its end point.
  static Zcad::ErrorStatus intLine(const ZcGePoint3dArray& points, const ZcDbLine* line, ZcDb::Intersect extend,
                                   const ZcGePlane* plane, ZcGePoint3dArray& out);
  // Each segment with the segment (its unbounded line when extended); with a
  // plane the points lie on the point list.
  static Zcad::ErrorStatus intLine(const ZcGePoint3dArray& points, const ZcGeLineSeg3d& segment,
                                   ZcDb::Intersect extend, const ZcGePlane* plane, ZcGePoint3dArray& out);
  static Zcad::ErrorStatus intArc(const ZcGePoint3dArray& points, const ZcDbArc* arc, ZcDb::Intersect extend,
                                  const ZcGePlane* plane, ZcGePoint3dArray& out);
  // Each segment with the arc (its full circle when extended); the points
  // lie on the arc.
  static Zcad::ErrorStatus intArc(const ZcGePoint3dArray& points, const ZcGeCircArc3d& arc, ZcDb::Intersect extend,
                                  const ZcGePlane* plane, ZcGePoint3dArray& out);
  static Zcad::ErrorStatus intCircle(const ZcGePoint3dArray& points, const ZcDbCircle* circle, ZcDb::Intersect extend,
                                     const ZcGePlane* plane, ZcGePoint3dArray& out);
  // The extension is ignored: a circle has nothing to extend.
  static Zcad::ErrorStatus intCircle(const ZcGePoint3dArray& points, const ZcGeCircArc3d& circle,
                                     ZcDb::Intersect extend, const ZcGePlane* plane, ZcGePoint3dArray& out);
  // Segment by segment (only the last one extended), or through the spline
  // of a spline-fit polyline. eInvalidInput for an unknown polyline type.
  static Zcad::ErrorStatus intPline(const ZcGePoint3dArray& points, ZcDb2dPolyline* polyline, ZcDb::Intersect extend,
                                    const ZcGePlane* plane, ZcGePoint3dArray& out);
  static Zcad::ErrorStatus intPline(const ZcGePoint3dArray& points, ZcDb3dPolyline* polyline, ZcDb::Intersect extend,
                                    const ZcGePlane* plane, ZcGePoint3dArray& out);
  // Every segment of a with every segment of b, at z = 0. eOk when the output
  // holds points afterwards, else status 1.
  static Zcad::ErrorStatus intPline(ZcDbPolyline* a, ZcDbPolyline* b, ZcGePoint3dArray& out);
  static Zcad::ErrorStatus intPline(ZcDbPolyline* polyline, const ZcGeLineSeg2d& segment, ZcGePoint3dArray& out);

protected:
  KxGeIntersection() = default;
  ~KxGeIntersection() = default;

  // Vertex positions (in the polyline's coordinate system) and bulges, in
  // vertex order.
  static Zcad::ErrorStatus util_scanPline(ZcDb2dPolyline* polyline, ZcGePoint3dArray& vertices,
                                          ZcGeDoubleArray& bulges);
  static Zcad::ErrorStatus util_scanPline(ZcDb3dPolyline* polyline, ZcGePoint3dArray& vertices);
  // The arc of a bulged segment of a polyline with the given normal (start
  // and end in its coordinate system); the arc is in world coordinates.
  static Zcad::ErrorStatus util_makeArc(const ZcGePoint3d& start, const ZcGePoint3d& end, double bulge,
                                        const ZcGeVector3d& normal, ZcGeCircArc3d& arc);
};
