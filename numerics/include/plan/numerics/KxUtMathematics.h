// KxUtMathematics: static functions over point arrays. Searching a point in
// an array, marking and removing coincident points, perpendicular feet on a
// plan arc or segment, ordering points along a path, and the centre of mass
// of a plan polygon. 1 means done, 0 not done, unless said otherwise.
#pragma once

#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

class KxUtMathematics {
public:
  KxUtMathematics();
  ~KxUtMathematics();

  // found receives the 1-based number of the first point of the array
  // within tolerance of point in plan (and, in 3D with tolerance2 > 0,
  // within tolerance2 in z), 0 when there is none. 0 for an empty array.
  static int findPoint(const ZcArray<ZcGePoint2d>& points, const ZcGePoint2d& point, int& found, double tolerance);
  static int findPoint(const ZcArray<ZcGePoint3d>& points, const ZcGePoint3d& point, int& found, double tolerance,
                       double tolerance2);

  // marks gets one entry per point: value for a point that coincides in
  // plan with an earlier one kept, 0 for the others; count the number of
  // such points. 0 for fewer than 2 points.
  static int markDuplicatesPoints3D(const ZcArray<ZcGePoint3d>& points, ZcArray<int>& marks, int& count, int value,
                                    double tolerance);
  static int markDuplicatesPoints2D(const ZcArray<ZcGePoint2d>& points, ZcArray<int>& marks, int& count, int value,
                                    double tolerance);
  // Removes the points whose mark (one per point) equals value.
  static int removeDuplicatesPoints3D(ZcArray<ZcGePoint3d>& points, const ZcArray<int>& marks, int value);
  static int removeDuplicatesPoints2D(ZcArray<ZcGePoint2d>& points, const ZcArray<int>& marks, int value);
  // Marks and removes coincident points at once; the others keep their order.
  static int removeDuplicatesPoints3D(ZcArray<ZcGePoint3d>& points, int& count, double tolerance);
  static int removeDuplicatesPoints2D(ZcArray<ZcGePoint2d>& points, int& count, double tolerance);

  // The perpendicular foot of point on the arc or segment and its signed
  // distance (positive when the point lies to the right of the direction of
  // travel): 1 when a foot lies on it (foot set); another result of the
  // routine otherwise (0 none, 2 the arc's centre, -1 invalid), foot untouched.
  static int getNormalPoint(const ZcGeCircArc2d& arc, const ZcGePoint2d& point, ZcGePoint2d& foot, double& distance);
  static int getNormalPoint(const ZcGeLineSeg2d& segment, const ZcGePoint2d& point, ZcGePoint2d& foot,
                            double& distance);

  // The points in path order from the start point (each next point the
  // nearest one left; a point with a negative code is left out, one within
  // tolerance of the point before it merged), with the distance along the
  // path for each. codes: one per point. 0 for no points or a failure.
  static int sortPolyline(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& codes, const ZcGePoint3d& start,
                          ZcArray<ZcGePoint2d>& sorted, ZcArray<double>& values, double tolerance);

  // Centre of mass of the polygon's area (of its boundary when it has no
  // area); (-1e20, -1e20) for fewer than 2 points.
  static ZcGePoint2d getCoordinatesCentreMass(const ZcArray<ZcGePoint2d>& polygon);
  static ZcGePoint2d getCoordinatesCentreMass(const ZcArray<ZcGePoint3d>& polygon);
};
