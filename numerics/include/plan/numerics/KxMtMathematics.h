// KxMtMathematics: clipping and point location in plan.
//
// Clips a 3D polyline by a closed contour, clips one closed contour by
// another, tells where a point lies against a closed contour, clips a segment
// to a box, clips 2D polylines by a polygon, and numbers the shared vertices
// of a set of polygons. The pieces it creates (new ZcGePolyline3d or
// ZcGePolyline2d objects in a pointer array that is emptied first, without
// deleting what it held) belong to the caller.
#pragma once

#include <ge/BoundBlock2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <rx/ZcArray.h>

class KxMtMathematics {
public:
  // The working tolerance is 0.0001.
  KxMtMathematics();
  ~KxMtMathematics();

  // The parts of object inside the closed contour (in plan), with the
  // object's z. 0 done; 1 contour of 2 fit points or fewer; 2 object of
  // fewer than 2; 3 nothing left; -10 / -11 the contour's / object's list
  // was refused; -20 the contour bounds no area; -30 the clipping failed.
  int kxmtClippingObject(const ZcGePolyline3d& contour, const ZcGePolyline3d& object, ZcArray<void*>& pieces);
  // The contours of the region common to the closed first and second, in
  // plan (z = 0). 0 done; 1 / 2 first / second of 2 fit points or fewer;
  // 3 no common region; -10 / -11 a list refused; -20 the clipping failed.
  int kxmtClippingContour(const ZcGePolyline3d& first, const ZcGePolyline3d& second, ZcArray<void*>& contours);
  // location: 0 outside, 1 inside, 2 on the contour (written on success
  // only). 0 done; 1 contour of 2 fit points or fewer; -10 the list was
  // refused; -20 no answer.
  int kxmtPointLocationContour(const ZcGePolyline3d& contour, const ZcGePoint3d& point, int& location);

  // Replaces the segment by its part inside the box (x and y; z untouched)
  // and returns 1; 0 when nothing of it is inside (the points unchanged).
  static int kxmtClipLine(const ZcGeBoundBlock2d& box, ZcGePoint3d& start, ZcGePoint3d& end);
  // The parts of the polyline inside (inside true) or outside the polygon,
  // as new ZcGePolyline2d objects. 1 done, 0 otherwise.
  static int kxmtClipPlines(const ZcArray<ZcGePoint2d>& polygon, const ZcArray<ZcGePoint2d>& polyline,
                            ZcArray<void*>& pieces, bool inside);
  static int kxmtClipPlines(const ZcGePolyline2d& polygon, const ZcGePolyline2d& polyline, ZcArray<void*>& pieces,
                            bool inside);
  // Appends the distinct vertices (in plan, within tolerance) of the
  // polygons to points and, per polygon, the indexes of its vertices into
  // points followed by INT_MIN to indexes.
  static void kxmtGetCartogramPolygonsTopologyIndexes(const ZcArray<ZcGePolyline3d>& polygons,
                                                       ZcArray<ZcGePoint3d>& points, ZcArray<int>& indexes,
                                                       double tolerance);

private:
  double mTolerance;
};
