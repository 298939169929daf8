// The cross sections of a trench segment, its depths and length, the plan
// contour with its axis, and the earthwork volumes.
#include "KxRsNetTrenchSegment.h"

#include "KxDbNetTrench.h"
#include "KxNtTrenchGeometry.h"

#include <db/Extents.h>
#include <dbent/Polyline.h>
#include <ge/Polyline3d.h>
#include <gi/WorldDraw.h>
#include <numerics/KxMtMathematics.h>
#include <toolkit/KxUtPointLists.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using Params = KxRsNetTrenchSegment::KxRsNetTrenchSegmentParams;
using kxnttr::planPoint;

namespace {

// Serves both as a length limit and, in kxntSameInverseSlope, as a limit on the difference of
// inverse slopes.
constexpr double kTrenchEps = 1e-10;

// The closed five-vertex trench of one pipe alone.
ZcGePolyline3d kxntPipeTrench(double e, const ZcGePoint2d& p, double d, double w, double m) {
  // half is half the bottom width. run is negative while the ground e lies above the bottom, so
  // the top comes out wider. With e = 10, p = (0,8), d = 1, w = 0.5 and m = 2, half is 1 and run
  // is -1: the bottom spans -1 to 1 and the top -2 to 2. The grade m is rise over run and must not
  // be zero.
  const double half = d / 2.0 + w;
  const double run = (p.y - e) / m;
  ZcGePoint3dArray pts;
  pts.append(ZcGePoint3d(p.x - half + run, e, 0.0));
  pts.append(ZcGePoint3d(p.x - half, p.y, 0.0));
  pts.append(ZcGePoint3d(p.x + half, p.y, 0.0));
  pts.append(ZcGePoint3d(p.x + half - run, e, 0.0));
  pts.append(pts[0]);
  return ZcGePolyline3d(pts);
}

// Whether b lies on the line through a and c in the sense of equal inverse
// slopes, tested without division so that level edges give no infinities.
bool kxntSameInverseSlope(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& c) {
  // Level steps are turned away here; calculateSections tests them separately.
  const double dy1 = b.y - a.y, dy2 = c.y - b.y, dy3 = c.y - a.y;
  if (dy1 == 0.0 || dy2 == 0.0 || dy3 == 0.0) return false;
  // Dividing d12 by dy1 * dy2 would give the difference of the two inverse slopes, hence the limit
  // is scaled by that product. For (0,4), (1,2), (2,0) both d12 and d13 are 0, so the middle point
  // lies on the line.
  const double d12 = (b.x - a.x) * dy2 - (c.x - b.x) * dy1;
  const double d13 = (b.x - a.x) * dy3 - (c.x - a.x) * dy1;
  return std::fabs(d12) < kTrenchEps * std::fabs(dy1 * dy2) && std::fabs(d13) < kTrenchEps * std::fabs(dy1 * dy3);
}

// Orders by level a run of points that share one x; the neighbours outside from and count stay in
// place.
void kxntSortRun(ZcArray<ZcGePoint2d>& pts, int from, int count, bool ascending) {
  std::stable_sort(pts.asArrayPtr() + from, pts.asArrayPtr() + from + count,
                   [ascending](const ZcGePoint2d& a, const ZcGePoint2d& b) {
                     return ascending ? a.y < b.y : a.y > b.y;
                   });
}

}  // namespace

int KxRsNetTrenchSegment::compareByX(const ZcGePoint2d& a, const ZcGePoint2d& b) {
  return a.x < b.x ? -1 : (a.x > b.x ? 1 : 0);
}
int KxRsNetTrenchSegment::compareByY(const ZcGePoint2d& a, const ZcGePoint2d& b) {
  return a.y < b.y ? -1 : (a.y > b.y ? 1 : 0);
}
// Stable, so points of equal x keep the order in which they were added until calculateSections
// arranges them by level.
void KxRsNetTrenchSegment::sortPointsByX(ZcArray<ZcGePoint2d>& points) {
  std::stable_sort(points.asArrayPtr(), points.asArrayPtr() + points.length(),
                   [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return compareByX(a, b) < 0; });
}
void KxRsNetTrenchSegment::sortPointsByY(ZcArray<ZcGePoint2d>& points) {
  std::stable_sort(points.asArrayPtr(), points.asArrayPtr() + points.length(),
                   [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return compareByY(a, b) < 0; });
}

// Takes the angle from v to u counterclockwise, brought into 0 to 2 pi. u = (0,1) against v =
// (1,0) is a quarter turn and gives -1; swapped, it is three quarters and gives 1. Equal
// directions give -1, opposite ones 1.
int KxRsNetTrenchSegment::signByVectors(const ZcGeVector3d& u, const ZcGeVector3d& v) {
  double a = std::atan2(u.y, u.x) - std::atan2(v.y, v.x);
  while (a < 0.0) a += 2.0 * std::numbers::pi;
  while (a >= 2.0 * std::numbers::pi) a -= 2.0 * std::numbers::pi;
  return a >= std::numbers::pi ? 1 : -1;
}

// Merges the trenches of the single pipes into one closed outline: collect the break points below
// ground, order them from left to right, thin them out, then add the ground corners. Entry i of
// the four lists describes one pipe by ground level, bottom centre, diameter and work zone. The
// caller owns the polyline returned.
ZcDbPolyline* KxRsNetTrenchSegment::calculateSections(const ZcArray<double>& e, const ZcArray<ZcGePoint2d>& p,
                                                      const ZcArray<double>& d, const ZcArray<double>& w) const {
  const double m = m_grade;
  const int n = std::min({e.length(), p.length(), d.length(), w.length()});
  std::vector<ZcGePolyline3d> trenches;
  double top = -1e10, left = 1e10, right = -1e10;
  for (int i = 0; i < n; ++i) {
    trenches.push_back(kxntPipeTrench(e[i], p[i], d[i], w[i], m));
    // The outline gets one ground level, the highest, and spans from the leftmost top corner to
    // the rightmost. Points 0 and 3 are the top corners made by kxntPipeTrench.
    top = std::max(top, e[i]);
    left = std::min(left, trenches.back().fitPointAt(0).x);
    right = std::max(right, trenches.back().fitPointAt(3).x);
  }
  // Where the slopes of the deeper pipes reach the level of each pipe.
  KxMtMathematics math;
  ZcArray<ZcGePoint2d> pts;
  // A break point strictly within some pipe's trench is already dug away there, so it cannot lie
  // on the common outline.
  auto inAnyTrench = [&](const ZcGePoint2d& q) {
    for (const ZcGePolyline3d& k : trenches) {
      int location = 0;
      if (math.kxmtPointLocationContour(k, ZcGePoint3d(q.x, q.y, 0.0), location) == 0 && location == 1) return true;
    }
    return false;
  };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // Just pipes at the same level or deeper have slopes that reach level i. The case j == i
      // passes as well and yields the pipe's own bottom corners.
      if (p[j].y > p[i].y) continue;
      // Half width of trench j at the level of pipe i. A bottom half width of 1 that lies 2 lower,
      // at grade 2, gives 1 + 2 / 2 = 2.
      const double half = d[j] / 2.0 + w[j] + (p[i].y - p[j].y) / m;
      const ZcGePoint2d lp(p[j].x - half, p[i].y), rp(p[j].x + half, p[i].y);
      if (!inAnyTrench(lp)) pts.append(lp);
      if (!inAnyTrench(rp)) pts.append(rp);
    }
  }
  // Two pipes at the same level produce the same corner points twice, once for each of them as i.
  kxutRemoveDuplicatesPoints2D(pts);
  sortPointsByX(pts);

  // Vertical runs: descending at the left edge, ascending at the right, an
  // inner run starting at the level of the point before it.
  if (pts.length() > 0) {
    // g is the first index of the current run of equal x and count its size. Each new point is
    // compared with the last of the run.
    int g = 0, count = 1;
    for (int k = 1; k < pts.length(); ++k) {
      const bool joins = std::fabs(pts[k].x - pts[g + count - 1].x) < kTrenchEps;
      if (joins) {
        ++count;
        // The last run has no following point to close it, so it is sorted here; this is the right
        // edge, where the outline climbs.
        if (k == pts.length() - 1) kxntSortRun(pts, g, count, true);
        continue;
      }
      if (count >= 2) {
        if (g == 0) {
          kxntSortRun(pts, g, count, false);
        } else {
          kxntSortRun(pts, g, count, true);
          // The point before the run already has its final place, because runs are settled from
          // left to right. After a point at level 2, the run {0,2} is turned into 2, 0.
          if (std::fabs(pts[g].y - pts[g - 1].y) > kTrenchEps)
            std::reverse(pts.asArrayPtr() + g, pts.asArrayPtr() + g + count);
        }
      }
      g = k;
      count = 1;
    }
  }

  // Level pairs that are no pipe bottom go.
  auto nearBottomCorner = [&](const ZcGePoint2d& q) {
    for (int i = 0; i < n; ++i) {
      const double half = d[i] / 2.0 + w[i];
      if (q.distanceTo(ZcGePoint2d(p[i].x - half, p[i].y)) < kTrenchEps ||
          q.distanceTo(ZcGePoint2d(p[i].x + half, p[i].y)) < kTrenchEps)
        return true;
    }
    return false;
  };
  // Removing a pair brings its neighbours together, and they may form another level pair, so
  // passes repeat until one changes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    for (int i = 0; i < pts.length() - 1;) {
      const ZcGePoint2d a = pts[i], b = pts[i + 1];
      if (std::fabs(a.y - b.y) <= kTrenchEps && !nearBottomCorner(a) && !nearBottomCorner(b)) {
        // The higher index goes first so that i still names the other point. i then stays put to
        // test the new pair.
        pts.removeAt(i + 1);
        pts.removeAt(i);
        removed = true;
        continue;
      }
      ++i;
    }
  }

  // The ground corners join after sorting and pair removal, so they are bound to be the first and
  // last points.
  pts.insertAt(0, ZcGePoint2d(left, top));
  pts.append(ZcGePoint2d(right, top));

  for (int i = 0; i < pts.length() - 2;) {
    const ZcGePoint2d a = pts[i], b = pts[i + 1], c = pts[i + 2];
    const bool level = std::fabs(a.y - b.y) < kTrenchEps && std::fabs(a.y - c.y) < kTrenchEps;
    // Drops the middle of three points on a straight line and keeps i, since the first point may
    // also line up with the next one along.
    if (level || kxntSameInverseSlope(a, b, c)) {
      pts.removeAt(i + 1);
      continue;
    }
    ++i;
  }

  auto* poly = new ZcDbPolyline;
  for (int i = 0; i < pts.length(); ++i) poly->addVertexAt(poly->numVerts(), pts[i]);
  // The first vertex is repeated to close the outline. calculateManualDiggingVolume counts on this
  // layout: ground corner, lower vertices, ground corner, repeat.
  poly->addVertexAt(poly->numVerts(), pts[0]);
  return poly;
}

// Rebuilds the stored contour and area of one end. Both are cleared first, so a segment without
// pipes ends with an empty contour and area 0. The mean elevations must already be set, which
// calculate does beforehand.
void KxRsNetTrenchSegment::calculateSectionAt(bool atStart) {
  ZcDbPolyline& stored = atStart ? m_startSectionContour : m_endSectionContour;
  double& area = atStart ? m_startSectionArea : m_endSectionArea;
  stored.reset(false, 0);
  area = 0.0;
  if (m_params.empty()) return;
  const Params& first = *m_params.front();
  const ZcGePoint3d ref = atStart ? first.m_startPipeCoordinate : first.m_endPipeCoordinate;
  const ZcGeVector3d u = kxnttr::planDirection(first.m_startPipeCoordinate, first.m_endPipeCoordinate);
  ZcArray<double> e, d, w;
  ZcArray<ZcGePoint2d> pts;
  for (const Params* r : m_params) {
    const ZcGePoint3d at = atStart ? r->m_startPipeCoordinate : r->m_endPipeCoordinate;
    // Horizontal positions are offsets from the first pipe, and the dug bottom lies below the pipe
    // by the pouring height.
    pts.append(ZcGePoint2d(kxnttr::signedOffset(ref, u, at), at.z - r->m_pouringHeight));
    d.append(r->m_pipeDiameter);
    // The work zone holds at pipe level, and the slopes narrow on the way down to the bed. With a
    // zone of 0.5, pouring 0.2 and grade 2, the bottom gets 0.5 - 0.1 = 0.4.
    w.append(r->m_workZone - r->m_pouringHeight / m_grade);
    e.append(atStart ? m_startElevation : m_endElevation);
  }
  ZcDbPolyline* section = calculateSections(e, pts, d, w);
  kxnttr::copyPolyline(*section, stored);
  delete section;
  double a = 0.0;
  if (stored.getArea(a) == Zcad::eOk) area = a;
}

void KxRsNetTrenchSegment::calculateStartSectionArea() { calculateSectionAt(true); }
void KxRsNetTrenchSegment::calculateEndSectionArea() { calculateSectionAt(false); }

// Deletes the entities already in the list before emptying it, so they must be heap objects that
// nobody else holds. The caller gets its own copy and the stored contour stays private.
void KxRsNetTrenchSegment::getStartSectionContours(ZcArray<ZcDbEntity*>& list) const {
  assertReadEnabled();
  for (int i = 0; i < list.length(); ++i) delete list[i];
  list.setLogicalLength(0);
  auto* copy = new ZcDbPolyline;
  kxnttr::copyPolyline(m_startSectionContour, *copy);
  list.append(copy);
}

// Treats the list as getStartSectionContours does: old entries are deleted and the new copy
// belongs to the caller.
void KxRsNetTrenchSegment::getEndSectionContours(ZcArray<ZcDbEntity*>& list) const {
  assertReadEnabled();
  for (int i = 0; i < list.length(); ++i) delete list[i];
  list.setLogicalLength(0);
  auto* copy = new ZcDbPolyline;
  kxnttr::copyPolyline(m_endSectionContour, *copy);
  list.append(copy);
}

// Section at a distance along the axis, appended to the list for the caller to own; unlike the two
// getters above, it leaves earlier entries alone. If the axis or the position on it cannot be had,
// nothing is added.
void KxRsNetTrenchSegment::getOffsetSection(ZcArray<ZcDbEntity*>& list, double distance, int fromStart) const {
  assertReadEnabled();
  if (m_params.empty()) return;
  // Turns a distance from the end into one from the start: 10 from the end of a length of 50 is
  // 40.
  if (fromStart == 0) distance = m_length - distance;
  ZcDbPolyline* axis = upAx();
  if (axis == nullptr) return;
  double param = 0.0;
  ZcGePoint3d q;
  ZcGeVector3d deriv;
  const bool ok = axis->getParamAtDist(distance, param) == Zcad::eOk && axis->getPointAtParam(param, q) == Zcad::eOk &&
                  axis->getFirstDeriv(param, deriv) == Zcad::eOk;
  delete axis;
  if (!ok) return;
  const ZcGeVector3d t(-deriv.y, deriv.x, 0.0);
  const Params& first = *m_params.front();
  const ZcGeVector3d u = kxnttr::planDirection(first.m_startPipeCoordinate, first.m_endPipeCoordinate);
  ZcArray<double> e, d, w;
  ZcArray<ZcGePoint2d> pts;
  bool haveRef = false;
  ZcGePoint3d ref;
  for (const Params* r : m_params) {
    ZcGePoint3d x;
    // Pipes that the cut does not cross are left out, so the reference for offsets is the first
    // pipe crossed, not necessarily the first in m_params.
    if (!kxnttr::segmentCrossesLine(r->m_startPipeCoordinate, r->m_endPipeCoordinate, q, t, x)) continue;
    calculateZInPoint(r->m_startPipeCoordinate, r->m_endPipeCoordinate, x);
    if (!haveRef) {
      ref = x;
      haveRef = true;
    }
    pts.append(ZcGePoint2d(kxnttr::signedOffset(ref, u, x), x.z - r->m_pouringHeight));
    d.append(r->m_pipeDiameter);
    w.append(r->m_workZone - r->m_pouringHeight / m_grade);
    // The ground level is that of the end the distance is measured from; it is not interpolated
    // along the segment.
    e.append(fromStart != 0 ? m_startElevation : m_endElevation);
  }
  list.append(calculateSections(e, pts, d, w));
}

// Greatest depth at each end, from the mean ground level to the bottom of the bed. Ground at 102,
// pipe at 100 and pouring 0.2 give 2.2.
void KxRsNetTrenchSegment::calculateHeights() {
  m_startHeight = m_endHeight = 0.0;
  for (const Params* r : m_params) {
    m_startHeight =
        std::max(m_startHeight, std::fabs(m_startElevation - (r->m_startPipeCoordinate.z - r->m_pouringHeight)));
    m_endHeight = std::max(m_endHeight, std::fabs(m_endElevation - (r->m_endPipeCoordinate.z - r->m_pouringHeight)));
  }
}

// Along the first pipe's direction, from the earliest start section to the
// latest end section; for one pipe its plan length.
void KxRsNetTrenchSegment::calculateLength() {
  if (m_params.empty()) return;
  const Params& first = *m_params.front();
  if (m_params.size() == 1) {
    m_length = planPoint(first.m_startPipeCoordinate).distanceTo(planPoint(first.m_endPipeCoordinate));
    return;
  }
  const ZcGeVector3d u = kxnttr::planDirection(first.m_startPipeCoordinate, first.m_endPipeCoordinate);
  const ZcGePoint3d origin = planPoint(first.m_startPipeCoordinate);
  double lo = 1e300, hi = -1e300;
  for (const Params* r : m_params) {
    // Starts count for the lower bound and ends for the upper, so the pipes must run the same way.
    // joinTo reverts opposite ones for this. A first pipe from 0 to 10 beside one from -1 to 9
    // gives 11.
    lo = std::min(lo, (planPoint(r->m_startPipeCoordinate) - origin).dotProduct(u));
    hi = std::max(hi, (planPoint(r->m_endPipeCoordinate) - origin).dotProduct(u));
  }
  m_length = std::max(0.0, hi - lo);
}

// Lays the widths of the two stored end sections out in plan around the first pipe, so the outline
// is as current as the last section calculation. Returns null without pipes; otherwise the caller
// must delete the result.
ZcDbPolyline* KxRsNetTrenchSegment::upContour() const {
  assertReadEnabled();
  if (m_params.empty()) return nullptr;
  auto xRange = [](const ZcDbPolyline& section, double& lo, double& hi) {
    lo = 1e10;
    hi = -1e10;
    ZcDbExtents ext;
    if (section.numVerts() > 0 && section.getGeomExtents(ext) == Zcad::eOk) {
      lo = ext.minPoint().x;
      hi = ext.maxPoint().x;
    }
  };
  double minS = 0, maxS = 0, minE = 0, maxE = 0;
  xRange(m_startSectionContour, minS, maxS);
  xRange(m_endSectionContour, minE, maxE);
  const Params& first = *m_params.front();
  const ZcGePoint3d p0s = planPoint(first.m_startPipeCoordinate), p0e = planPoint(first.m_endPipeCoordinate);
  const ZcGeVector3d u = kxnttr::planDirection(p0s, p0e);
  const ZcGeVector3d left(-u.y, u.x, 0.0);
  auto normalBetween = [&](const ZcGePoint3d& a, const ZcGePoint3d& b) {
    ZcGeVector3d n = planPoint(b) - planPoint(a);
    // Pipes that meet in plan (one above the other) give no direction: the
    // contour would collapse onto the pipe, a line of no width that the
    // trench can neither draw as an outline nor pick. The turned pipe
    // direction keeps it as wide as the sections.
    if (n.length() < kTrenchEps) return left;
    n.normalize();
    // Chooses the sign so that the normal points to the left of the first pipe. With the pipe
    // along +x and the second pipe at (0,-3), n is (0,-1), the angle is 90 degrees and the result
    // is (0,1).
    double ang = std::atan2(u.y, u.x) - std::atan2(n.y, n.x);
    while (ang < 0.0) ang += 2.0 * std::numbers::pi;
    return ang < std::numbers::pi ? -n : n;
  };
  ZcGeVector3d ns = left, ne = left;
  if (m_params.size() > 1) {
    // The direction between the first two pipes replaces the plain left normal, so ends that are
    // staggered give a skewed contour edge.
    ns = normalBetween(first.m_startPipeCoordinate, m_params[1]->m_startPipeCoordinate);
    ne = normalBetween(first.m_endPipeCoordinate, m_params[1]->m_endPipeCoordinate);
  }
  const ZcGePoint3d v0 = p0s + ns * maxS, v1 = p0s + ns * minS;
  ZcGePoint3d v2 = p0e + ne * minE, v3 = p0e + ne * maxE;
  ZcGePoint3d cross;
  // In a simple quadrilateral the diagonals cross. If they do not, the sides would cross instead,
  // and exchanging the two end corners untangles them.
  if (!kxnttr::segmentsCross(v0, v2, v1, v3, cross)) std::swap(v2, v3);
  auto* contour = new ZcDbPolyline;
  // The order matters to upAx: edge 0 is the start side and edge 2 the end side.
  for (const ZcGePoint3d& v : {v0, v1, v2, v3, v0}) contour->addVertexAt(contour->numVerts(), ZcGePoint2d(v.x, v.y));
  return contour;
}

// Joins the middles of the start and end edges, at parameters 0.5 and 2.5 of the contour. The axis
// thus runs from start to end down the middle of the outline, which need not be the line of a
// pipe. The caller deletes it.
ZcDbPolyline* KxRsNetTrenchSegment::upAx() const {
  ZcDbPolyline* contour = upContour();
  if (contour == nullptr) return nullptr;
  ZcGePoint3d a, b;
  const bool ok = contour->getPointAtParam(0.5, a) == Zcad::eOk && contour->getPointAtParam(2.5, b) == Zcad::eOk;
  delete contour;
  if (!ok) return nullptr;
  auto* axis = new ZcDbPolyline;
  axis->addVertexAt(0, ZcGePoint2d(a.x, a.y));
  axis->addVertexAt(1, ZcGePoint2d(b.x, b.y));
  return axis;
}

bool KxRsNetTrenchSegment::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  // The outline is built anew for each draw and released afterwards; a segment without pipes draws
  // nothing.
  if (ZcDbPolyline* contour = upContour()) {
    contour->worldDraw(draw);
    delete contour;
  }
  return true;
}

// Interpolates z by plan distance: from 10 to 8 over 20, a point 5 along gets 9.5. The distance
// has no sign, so the point should lie between a and b, and these must differ in plan.
void KxRsNetTrenchSegment::calculateZInPoint(const ZcGePoint3d& a, const ZcGePoint3d& b, ZcGePoint3d& point) {
  const double whole = planPoint(a).distanceTo(planPoint(b));
  const double part = planPoint(a).distanceTo(planPoint(point));
  point.z = a.z + (b.z - a.z) * part / whole;
}

// --- volumes ---

void KxRsNetTrenchSegment::calculate() {
  // The steps below depend on their order: mean elevations feed the sections and heights, the
  // length and section areas feed the volumes, and the remaining quantities are sums and
  // differences of those volumes.
  assertWriteEnabled();
  resetOutputParams();
  // A segment without pipes has no reference pipe: nothing to compute.
  if (!m_params.empty()) {
    double s = 0.0, e = 0.0;
    for (const Params* r : m_params) {
      s += r->m_startElevation;
      e += r->m_endElevation;
    }
    m_startElevation = s / static_cast<double>(m_params.size());
    m_endElevation = e / static_cast<double>(m_params.size());
    calculatePipesVolume();
    calculateLength();
    calculateStartSectionArea();
    calculateEndSectionArea();
    // Average end area times length: areas 6 and 8 over a length of 10 give 70.
    m_trenchVolume = (m_startSectionArea + m_endSectionArea) / 2.0 * m_length;
    calculateSandVolume();
    calculateHeights();
    // Backfill is what remains of the trench after sand and pipes, and those two together make up
    // the excess soil below.
    m_filingUpVolume = m_trenchVolume - m_sandVolume - m_pipesVolume;
    calculateManualDiggingVolume();
    m_excessVolume = m_sandVolume + m_pipesVolume;
    m_mechanizedDiggingVolume = m_trenchVolume - m_manualDiggingVolume;
    m_excessWeight = m_excessVolume * m_density;
  }
  // Runs for an empty segment too, since its outputs have just been reset.
  markTrench();
}

// Refreshes the sections and the trench volume from the present length and elevations. The volumes
// derived from the trench volume are not updated; that takes calculate.
void KxRsNetTrenchSegment::calculateSegmentVolume() {
  assertWriteEnabled();
  calculateStartSectionArea();
  calculateEndSectionArea();
  m_trenchVolume = (m_startSectionArea + m_endSectionArea) / 2.0 * m_length;
}

void KxRsNetTrenchSegment::calculatePipesVolume() {
  m_pipesVolume = 0.0;
  for (const Params* r : m_params)
    m_pipesVolume += std::numbers::pi * r->m_pipeDiameter * r->m_pipeDiameter / 4.0 *
                     r->m_startPipeCoordinate.distanceTo(r->m_endPipeCoordinate);
}

// Averages the sand cross section of the two ends over the length. Pipes with neither pouring nor
// filling height add nothing.
void KxRsNetTrenchSegment::calculateSandVolume() {
  const double m = m_grade;
  double sums[2] = {0.0, 0.0};
  for (int end = 0; end < 2; ++end) {
    for (const Params* r : m_params) {
      if (r->m_pouringHeight < kTrenchEps && r->m_filingUpHeight < kTrenchEps) continue;
      const double z = end == 0 ? r->m_startPipeCoordinate.z : r->m_endPipeCoordinate.z;
      const double v = z - r->m_pouringHeight;
      // With a filling height the sand reaches that far above the pipe top; without it, the sand
      // stops at pipe level and is just the bed.
      const double l = r->m_filingUpHeight > kTrenchEps ? z + r->m_pipeDiameter + r->m_filingUpHeight : z;
      // Half width at the bottom of the bed, narrowed as in calculateSectionAt. With diameter 0.5,
      // zone 0.4, pouring 0.2 and grade 2 it is 0.25 + 0.4 - 0.1 = 0.55.
      const double b = r->m_pipeDiameter / 2.0 + r->m_workZone - r->m_pouringHeight / m;
      ZcArray<ZcGePoint2d> pts;
      // v - l is negative or zero, so the sand widens upward along the trench slopes.
      pts.append(ZcGePoint2d(-b + (v - l) / m, l));
      pts.append(ZcGePoint2d(-b, v));
      pts.append(ZcGePoint2d(b, v));
      pts.append(ZcGePoint2d(b - (v - l) / m, l));
      sortPointsByX(pts);
      sums[end] += kxnttr::shoelaceArea(pts);
    }
  }
  double inside = 0.0;
  for (const Params* r : m_params)
    if (r->m_filingUpHeight > kTrenchEps) inside += std::numbers::pi * r->m_pipeDiameter * r->m_pipeDiameter / 4.0;
  m_sandVolume = (sums[0] + sums[1]) / 2.0 * m_length - inside * m_length;
}

// Volume of the layer of height m_shortage left above the level bottoms. It reads the stored
// section contours, so these must be calculated first.
void KxRsNetTrenchSegment::calculateManualDiggingVolume() {
  m_manualDiggingVolume = 0.0;
  const double s = m_shortage, m = m_grade;
  if (s < kTrenchEps) return;
  double sums[2] = {0.0, 0.0};
  const ZcDbPolyline* sections[2] = {&m_startSectionContour, &m_endSectionContour};
  for (int k = 0; k < 2; ++k) {
    const ZcDbPolyline& sec = *sections[k];
    const int n = static_cast<int>(sec.numVerts());
    if (n < 4) continue;
    ZcGePoint2d prev;
    sec.getPointAt(1, prev);
    // Vertex 0 and vertex n - 2 are ground corners and n - 1 repeats the first, so the edges
    // tested run from vertex 1 to n - 3. A single pipe has n = 5, which leaves one edge, its
    // bottom.
    for (int i = 2; i <= n - 3; ++i) {
      ZcGePoint2d q;
      sec.getPointAt(static_cast<unsigned int>(i), q);
      if (std::fabs(prev.y - q.y) < kTrenchEps) {
        ZcArray<ZcGePoint2d> pts;
        // The layer widens with the slopes by s / m on each side. A bottom of width 2 with s = 0.1
        // and m = 2 has a top of 2.1 and an area of 0.205.
        pts.append(ZcGePoint2d(prev.x - s / m, prev.y + s));
        pts.append(prev);
        pts.append(q);
        pts.append(ZcGePoint2d(q.x + s / m, q.y + s));
        sums[k] += kxnttr::shoelaceArea(pts);
      }
      prev = q;
    }
  }
  m_manualDiggingVolume = (sums[0] + sums[1]) / 2.0 * m_length;
}
