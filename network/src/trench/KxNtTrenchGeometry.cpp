/*
 * Works out crossings, offsets and areas in plan, from x and y alone. The three crossing functions
 * share one solver that gives the parameter of the meeting point along each line; they differ in
 * which parameters must fall within 0 to 1. On a false return the output point is left untouched.
 */
#include "KxNtTrenchGeometry.h"

#include "KxRsNetTrenchSegment.h"

#include <dbent/Polyline.h>

#include <cmath>

namespace kxnttr {

// The host normalises a vector too short to have a direction to itself, so
// the ends of a pipe of no plan length give the zero vector.
ZcGeVector3d planDirection(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  ZcGeVector3d u(b.x - a.x, b.y - a.y, 0.0);
  u.normalize();
  return u;
}

double signedOffset(const ZcGePoint3d& ref, const ZcGeVector3d& u, const ZcGePoint3d& p) {
  const double dx = p.x - ref.x, dy = p.y - ref.y;
  return KxRsNetTrenchSegment::signByVectors(u, ZcGeVector3d(dx, dy, 0.0)) * std::hypot(dx, dy);
}

namespace {
// The parameters s (along a-b) and r (along c-d) of the plan crossing of
// the two lines; false when parallel.
bool kxnttrCrossParams(const ZcGePoint3d& a, const ZcGeVector3d& ab, const ZcGePoint3d& c, const ZcGeVector3d& cd,
                       double& s, double& r) {
  const double den = ab.x * cd.y - ab.y * cd.x;
  const double scale = std::hypot(ab.x, ab.y) * std::hypot(cd.x, cd.y);
  // den is the sine of the angle between the lines times both lengths, so comparing it with scale
  // makes the parallel test independent of vector length. A zero-length vector counts as parallel
  // too.
  if (scale == 0.0 || std::fabs(den) <= 1e-12 * scale) return false;
  const double ex = c.x - a.x, ey = c.y - a.y;
  // With a (0,0), ab (4,0), c (1,-1) and cd (0,2), den is 8, s is 0.25 and r is 0.5, which puts
  // the crossing at (1,0).
  s = (ex * cd.y - ey * cd.x) / den;
  r = (ex * ab.y - ey * ab.x) / den;
  return true;
}
}  // namespace

bool segmentCrossesLine(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& q, const ZcGeVector3d& t,
                        ZcGePoint3d& at) {
  const ZcGeVector3d ab(b.x - a.x, b.y - a.y, 0.0);
  double s = 0.0, r = 0.0;
  if (!kxnttrCrossParams(a, ab, q, t, s, r)) return false;
  const double eps = 1e-9;
  // r is not tested, since the second line has no ends. The tolerance is a fraction of the length:
  // on a segment of 100 it amounts to 1e-7.
  if (s < -eps || s > 1.0 + eps) return false;
  at = ZcGePoint3d(a.x + ab.x * s, a.y + ab.y * s, 0.0);
  return true;
}

bool segmentsCross(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c, const ZcGePoint3d& d,
                   ZcGePoint3d& at) {
  const ZcGeVector3d ab(b.x - a.x, b.y - a.y, 0.0), cd(d.x - c.x, d.y - c.y, 0.0);
  double s = 0.0, r = 0.0;
  if (!kxnttrCrossParams(a, ab, c, cd, s, r)) return false;
  const double eps = 1e-9;
  if (s < -eps || s > 1.0 + eps || r < -eps || r > 1.0 + eps) return false;
  at = ZcGePoint3d(a.x + ab.x * s, a.y + ab.y * s, 0.0);
  return true;
}

bool linesMeet(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c, const ZcGePoint3d& d,
               ZcGePoint3d& at) {
  const ZcGeVector3d ab(b.x - a.x, b.y - a.y, 0.0), cd(d.x - c.x, d.y - c.y, 0.0);
  double s = 0.0, r = 0.0;
  if (!kxnttrCrossParams(a, ab, c, cd, s, r)) return false;
  at = ZcGePoint3d(a.x + ab.x * s, a.y + ab.y * s, 0.0);
  return true;
}

double shoelaceArea(const ZcArray<ZcGePoint2d>& pts) {
  double twice = 0.0;
  const int n = pts.length();
  for (int i = 0; i < n; ++i) {
    const ZcGePoint2d& p = pts[i];
    const ZcGePoint2d& q = pts[(i + 1) % n];
    // Opposite winding flips the sign, which fabs drops. A 2 by 3 rectangle sums to 12 and gives
    // 6; an empty list gives 0.
    twice += p.x * q.y - q.x * p.y;
  }
  return std::fabs(twice) / 2.0;
}

void copyPolyline(const ZcDbPolyline& from, ZcDbPolyline& to) {
  // Emptied first, so that vertex i of the source lands at index i.
  to.reset(false, 0);
  for (unsigned int i = 0; i < from.numVerts(); ++i) {
    ZcGePoint2d p;
    double bulge = 0.0, sw = 0.0, ew = 0.0;
    from.getPointAt(i, p);
    from.getBulgeAt(i, bulge);
    from.getWidthsAt(i, sw, ew);
    to.addVertexAt(i, p, bulge, sw, ew);
  }
  to.setClosed(from.isClosed());
  to.setElevation(from.elevation());
}

}  // namespace kxnttr
