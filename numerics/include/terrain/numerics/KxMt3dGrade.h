// KxMt3dGrade: grading mathematics over 3D polylines and triangulated
// surfaces. Every operation copies its inputs into flat buffers sized once
// per call, calls the native grading routines and rebuilds surface records or
// new host geometry (owned by the caller) from what they return. Operations
// answer 1 for success and 0 for failure; a failure leaves the outputs as
// they were unless an operation says it empties one first.
//
// Footprint records: FootprintData is one footprint vertex (six values: x,
// y, z, cut grade, fill grade, longest plan distance with 0 for none; and a
// code byte carried to its points); FootprintTopology one entry per vertex
// (int 1 cut, -1 fill, 0 on the ground, 2 not reached; real the plan
// distance to the daylight point); GradePolygonData one grade polygon as
// 0-based indexes into the result points with a code per vertex.
#pragma once

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline3d.h>
#include <rx/ZcArray.h>

class KxGeSurface;
class ZcDbPolyline;
class ZcDbXline;

struct FootprintData {
  double values[6] = {0, 0, 0, 0, 0, 0};
  char code = 0;
};

struct FootprintTopology {
  int intValue = 0;
  double realValue = 0.0;
};

struct GradePolygonData {
  int number = 0;
  int firstPosition = 0;
  int lastPosition = 0;
  ZcArray<int> vertexIndexes;
  ZcArray<int> vertexCodes;

  GradePolygonData() : vertexIndexes(0, 8), vertexCodes(0, 8) {}
  GradePolygonData(const GradePolygonData& o)
      : number(o.number),
        firstPosition(o.firstPosition),
        lastPosition(o.lastPosition),
        vertexIndexes(o.vertexIndexes),
        vertexCodes(o.vertexCodes) {}
  GradePolygonData& operator=(const GradePolygonData& o) {
    number = o.number;
    firstPosition = o.firstPosition;
    lastPosition = o.lastPosition;
    if (&vertexIndexes != &o.vertexIndexes) vertexIndexes = o.vertexIndexes;
    if (&vertexCodes != &o.vertexCodes) vertexCodes = o.vertexCodes;
    return *this;
  }
  ~GradePolygonData() = default;
};

using KxFootprintArray = ZcArray<FootprintData, ZcArrayObjectCopyReallocator<FootprintData>>;
using KxGradePolygonArray = ZcArray<GradePolygonData, ZcArrayObjectCopyReallocator<GradePolygonData>>;

class KxMt3dGrade {
public:
  KxMt3dGrade() = default;
  virtual ~KxMt3dGrade();

  // Surface from polylines: `first` (-1: 0) is the outline, `second` (-1:
  // the last) a break line, every other entry a break line too. Fewer than
  // 2 entries: 0. A triangulation without triangles succeeds unchanged.
  static int kxutCreateSurfaceFromPolylines(const ZcArray<void*>& polylines, KxGeSurface& surface, int first,
                                            int second);
  // Surface from polylines: `outline` (-1: 0) bounds it; entries listed in
  // `listed` form the second group, the others the third. Merged near
  // points fail this overload.
  static int kxutCreateSurfaceFromPolylines(const ZcArray<void*>& polylines, KxGeSurface& surface,
                                            const ZcArray<int>& listed, int outline);
  // Surface inside `boundary` with the polylines as break lines; `param` > 0
  // also drops triangles with a plan edge longer than it. `contours` is
  // refilled with the surface's border rings as new polylines.
  static int kxutCreateSurfaceFromPolylines(const ZcGePolyline3d* boundary, const ZcArray<void*>& polylines,
                                            KxGeSurface& surface, ZcArray<void*>& contours, double param);
  // The border rings of the surface as new closed polylines appended to
  // `boundaries`.
  static int kxutGetSurfaceBoundaries(const KxGeSurface& surface, ZcArray<void*>& boundaries);
  static double GetMaxElevation(const KxGeSurface& surface);
  static double GetMinElevation(const KxGeSurface& surface);

  // The lines where two surfaces meet (`polylines` emptied first).
  static int kxutSurfaceIntersectWithSurface(const KxGeSurface& surface1, const KxGeSurface& surface2,
                                             ZcArray<void*>& polylines);
  // A polyline against a surface (`polylines` emptied first): `second` 0 its
  // plan course draped on the surface, otherwise its parts over the surface
  // at its own heights.
  static int kxutSurfaceIntersectWithPolyline(const KxGeSurface& surface, const ZcGePolyline3d& polyline, int second,
                                              ZcArray<void*>& polylines);
  // Removes the loops of the polyline; `mode` 0 keeps the larger piece of a
  // closed polyline, other values the piece turning as the whole does.
  static int kxutRemoveLoops(ZcGePolyline3d& polyline, int mode);
  // Crossings of a plan polyline with a construction line, ordered along the
  // line. `option` bit 0 closes the polyline, bit 1 keeps only crossings
  // ahead of the base point; `value` merges crossings closer than it.
  static int kxutGetIntersPointsPolyXLine(ZcDbPolyline* polyline, ZcDbXline* xline, ZcArray<ZcGePoint3d>& points,
                                          int withZ, int option, double value);
  static int kxutGetIntersPointsPolyArcXLine(ZcDbPolyline* polyline, ZcDbXline* xline,
                                             ZcArray<ZcGePoint3d>& points);
  // Plan crossings of two lines: per crossing the distance along line1 from
  // its start (`values`) and where the shared piece begins and ends (equal
  // points for a single crossing). Appends.
  static int math_intersectElevation(const ZcArray<ZcGePoint3d>& line1, const ZcArray<ZcGePoint3d>& line2,
                                     ZcArray<ZcGePoint2d>& firstPoints, ZcArray<ZcGePoint2d>& secondPoints,
                                     ZcArray<double>& values);
  // Cuts `polygon` with two section lines: their crossings with its border
  // are inserted into it; list1/list2 the 1-based polygon numbers of the
  // crossings of line1/line2 in order along each line; the pairs (0-based)
  // the entry and exit of every piece of a line inside the polygon.
  static int math_getPolygonWithSection(ZcArray<ZcGePoint3d>& polygon, const ZcArray<ZcGePoint3d>& line1,
                                        const ZcArray<ZcGePoint3d>& line2, const ZcArray<ZcGePoint2d>& firstPoints,
                                        const ZcArray<ZcGePoint2d>& secondPoints, const ZcArray<double>& values,
                                        ZcArray<int>& list1, ZcArray<int>& list2, ZcArray<int>& pairFirst,
                                        ZcArray<int>& pairSecond);

  // Grade surface of a footprint against a surface: points (footprint, then
  // daylight points), topology per vertex, grade faces (A), daylight line
  // (B), per face 1 cut / -1 fill / 0 mixed (numbersA), daylight points
  // found (numbersB).
  static int math_CreateGradeSurface(const KxGeSurface& surface, const KxFootprintArray& footprints,
                                     ZcArray<ZcGePoint3d>& points, ZcArray<FootprintTopology>& topology,
                                     KxGradePolygonArray& polygonsA, ZcArray<int>& numbersA,
                                     KxGradePolygonArray& polygonsB, ZcArray<int>& numbersB);
  // The same against the level z = param1; param2 is the grade of vertices
  // that carry none.
  static int math_CreateGradeElevation(const KxFootprintArray& footprints, double param1, double param2,
                                       ZcArray<ZcGePoint3d>& points, ZcArray<FootprintTopology>& topology,
                                       KxGradePolygonArray& polygonsA, KxGradePolygonArray& polygonsB);
};
