// The form a PVI's parabola takes in the record: three points evenly spaced
// in station, from which a reader makes the parabola again. The parabola a
// reader makes can differ from the one the points came from in the last
// bit, so a curve calculated in a session is settled at once on the form
// that reads back as itself: the drawing of a PVI then follows from what is
// filed, and reading the drawing again changes nothing that is drawn.
#pragma once

#include "KxGeParabola.h"

#include <ge/GeArrays.h>
#include <ge/Point2d.h>

namespace kxpf {

// The three points of a parabola that a record holds; true when they run
// strictly one way in station (a reader then makes a parabola through them).
inline bool PviRecordPoints(const KxGeParabola& p, ZcGePoint2dArray& points) {
  points.setLogicalLength(0);
  p.getSamplePointsProj(3, points);
  if (points.length() != 3) return false;
  const double x1 = points[0].x, x2 = points[1].x, x3 = points[2].x;
  return (x1 < x2 && x2 < x3) || (x1 > x2 && x2 > x3);
}

inline bool PviSameParabola(const KxGeParabola& a, const KxGeParabola& b) {
  return a.basePoint().x == b.basePoint().x && a.basePoint().y == b.basePoint().y && a.gradeIn() == b.gradeIn() &&
         a.gradeOut() == b.gradeOut() && a.lengthProj() == b.lengthProj();
}

// The parabola made again from its own three points, repeated until it is
// its own (a few rounds at most); a parabola whose points do not run one way
// is kept as it is.
inline KxGeParabola PviSettledParabola(const KxGeParabola& p) {
  KxGeParabola settled = p;
  ZcGePoint2dArray points;
  for (int round = 0; round < 16; ++round) {
    if (!PviRecordPoints(settled, points)) return settled;
    const KxGeParabola again(points[0], points[1], points[2]);
    if (PviSameParabola(again, settled)) return settled;
    settled = again;
  }
  return settled;
}

}  // namespace kxpf
