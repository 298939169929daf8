// KxGeAlignment: static operations that help build an alignment from
// surveyed points. The class holds no data. Each operation copies host
// arrays into flat buffers, calls one routine of the native mathematics
// library and rebuilds host arrays.
//
// Index pairs travel as 2D points and index triples as 3D points whose
// coordinates carry integers (truncated toward zero on the way in); point
// numbers count from 1. A piece is a ZcGePolyline2d through three points
// (start, middle, end); pieces appended to an output array belong to the
// caller.
#pragma once

#include <ge/CircArc2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <rx/ZcArray.h>

class KxGeAlignment {
public:
  KxGeAlignment();
  ~KxGeAlignment();

  // The length of the line through the three-point records (a[i], b[i],
  // c[i]): code 1 an arc through them, other codes the polyline; value: the
  // tolerance within which three points count as straight. 1, or 0 when the
  // four arrays differ in length (length not written) or the routine threw.
  static int service_getAlignmentLength(const ZcArray<ZcGePoint2d>& a, const ZcArray<ZcGePoint2d>& b,
                                        const ZcArray<ZcGePoint2d>& c, const ZcArray<int>& codes, double& length,
                                        double value);
  // Orders the points along the line they form, starting nearest the origin
  // (its z unused); d1: the distance within which a point duplicates one
  // already taken (dropped), d3: a step longer than this is a gap, d2: a
  // turn of more than d2 radians is a corner. first: the points in order,
  // second: (chainage, distance to the next point), outCodes: the codes as
  // magnitudes, flags: 1 at the first point after a gap, 2 at a corner
  // (the first point of each code only). 1 on success, 0 when there are no
  // points (outputs untouched), fewer codes than points, or a routine
  // failed (outputs as filled so far).
  static int sortAlignmentPoints(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& codes,
                                 const ZcGePoint3d& origin, ZcArray<ZcGePoint2d>& first, ZcArray<ZcGePoint2d>& second,
                                 ZcArray<int>& outCodes, ZcArray<int>& flags, double d1, double d2, double d3);
  // One piece per index pair (i, j) of the polyline's fit points: from
  // point i through the point of the run farthest from the chord to point
  // j; value: the tolerance within which a run counts as straight (middle
  // = the chord's middle). The output is emptied (its pieces not deleted).
  // 1, or 0 for fewer than two fit points, a bad pair or a failure.
  static int getSpiralAlignment(const ZcGePolyline2d& polyline, const ZcArray<ZcGePoint2d>& pairs,
                                ZcArray<void*>& pieces, double value);
  // The circular curve in the corner P1 -> P2 -> P3: radius u (or, when
  // u <= 0, tangent length v), held within w1..w2 (0: no limit), w3 the
  // smallest deflection counted as a corner. r1, r2 receive the radius and
  // tangent length used. The routine's status: 0 built, 2 built with the
  // radius held to its limits (arc set in both cases), 1 nothing built (arc
  // untouched); -10 after the routine threw.
  static int filletTangentAlignment(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGePoint2d& P3, double u,
                                    double v, ZcGeCircArc2d& arc, double& r1, double& r2, double w1, double w2,
                                    double w3);
  // The preliminary alignment: pieces built for the runs of pairs1, the
  // given pieces1 for pairs2 and pieces2 for pairs3 (null pieces skipped),
  // sorted by their start number into pieces, with a triple (start, end,
  // kind 1/2/3) each. The routine's status (0 success), 0 for fewer than two
  // points (outputs untouched); -10 after the routine threw.
  static int createPreviouslyAlignment(const ZcArray<ZcGePoint2d>& points, const ZcArray<ZcGePoint2d>& pairs1,
                                       const ZcArray<ZcGePoint2d>& pairs2, const ZcArray<void*>& pieces1,
                                       const ZcArray<ZcGePoint2d>& pairs3, const ZcArray<void*>& pieces2,
                                       ZcArray<ZcGePoint3d>& triples, ZcArray<void*>& pieces, double value);
  // Puts every piece's ends on the points its triple names and merges a
  // straight piece into the straight piece it continues. On success (0) the
  // caller's polylines are deleted and replaced by new ones; otherwise the
  // routine's status with both arrays unchanged; 0 for fewer than two
  // points; -10 after the routine threw.
  static int attachmentFragmentsPreviouslyAlignment(const ZcArray<ZcGePoint2d>& points,
                                                    ZcArray<ZcGePoint3d>& triples, ZcArray<void*>& pieces,
                                                    double value);
};
