// Splitting, joining and separating trench segments, and the plan tests the
// trench picks, merges and outlines with.
#include "KxRsNetTrenchSegment.h"

#include "KxDbNetTrench.h"
#include "KxNtTrenchGeometry.h"

#include <dbent/Polyline.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <numerics/KxMtMathematics.h>

#include <cmath>
#include <numbers>

using Params = KxRsNetTrenchSegment::KxRsNetTrenchSegmentParams;

namespace {

// Copies the vertices as they are stored and adds no closing point. The contours made by upContour
// already repeat their first vertex. With flat set, z is zeroed so that a plan test does not
// depend on elevation.
ZcGePolyline3d kxntVerticesOf(const ZcDbPolyline& poly, bool flat) {
  ZcGePoint3dArray pts;
  for (unsigned int i = 0; i < poly.numVerts(); ++i) {
    ZcGePoint3d p;
    poly.getPointAt(i, p);
    if (flat) p.z = 0.0;
    pts.append(p);
  }
  return ZcGePolyline3d(pts);
}

// The two ends of a two-vertex polyline.
void kxntEnds(const ZcDbPolyline& line, ZcGePoint3d& a, ZcGePoint3d& b) {
  line.getPointAt(0, a);
  line.getPointAt(line.numVerts() - 1, b);
}

// The parameter (0 at a, 1 at b) of a point on the line through a and b.
double kxntParamOn(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& p) {
  // Projects p onto the line in plan, ignoring z. With a = (0,0), b = (10,0) and p = (4,3) the
  // result is 40 / 100 = 0.4. Coinciding ends give 0.0, which the strictlyInside test in joinTo
  // rejects.
  const ZcGeVector3d d(b.x - a.x, b.y - a.y, 0.0);
  const double len2 = d.x * d.x + d.y * d.y;
  return len2 > 0.0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0.0;
}

// A line turned by angle about a pivot, as its two ends.
void kxntTurned(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& pivot, double angle, ZcGePoint3d& ta,
                ZcGePoint3d& tb) {
  // Counterclockwise rotation in plan; z of the result is 0. A quarter turn about (0,0) takes
  // (5,0) to (0,5).
  const double c = std::cos(angle), s = std::sin(angle);
  auto turn = [&](const ZcGePoint3d& p) {
    const double x = p.x - pivot.x, y = p.y - pivot.y;
    return ZcGePoint3d(pivot.x + c * x - s * y, pivot.y + s * x + c * y, 0.0);
  };
  ta = turn(a);
  tb = turn(b);
}

}  // namespace

// Accepts location code 1 alone, whereas isPointInside also takes code 2, and keeps the z of the
// vertices and of the point.
bool KxRsNetTrenchSegment::isPointInsidePolyline(const ZcDbPolyline& polyline, const ZcGePoint3d& point) {
  KxMtMathematics math;
  int location = 0;
  return math.kxmtPointLocationContour(kxntVerticesOf(polyline, false), point, location) == 0 && location == 1;
}

// Tests against a contour built for this call, with both sides brought to z = 0. The contour
// belongs to this method, so the exits after the null check must pass through the delete.
bool KxRsNetTrenchSegment::isPointInside(const ZcGePoint3d& point, double tolerance) const {
  assertReadEnabled();
  ZcDbPolyline* contour = upContour();
  if (contour == nullptr) return false;
  const ZcGePoint3d flat(point.x, point.y, 0.0);
  KxMtMathematics math;
  int location = 0;
  bool inside = math.kxmtPointLocationContour(kxntVerticesOf(*contour, true), flat, location) == 0 &&
                (location == 1 || location == 2);
  // A point that fails the contour test still counts when it lies within tolerance of the outline.
  // A tolerance of 1e-10 or less switches this second chance off.
  if (!inside && tolerance > 1e-10) {
    ZcGePoint3d closest;
    if (contour->getClosestPointTo(flat, closest) == Zcad::eOk) inside = closest.distanceTo(flat) <= tolerance;
  }
  delete contour;
  return inside;
}

// Measures the distance between the endless lines that carry the edges, not between the edges
// themselves. Edge (0,0)-(1,0) against (5,1)-(5,2) gives true, since the lines meet at (5,0)
// although the edges do not touch.
bool KxRsNetTrenchSegment::isProbablyIntersects(const ZcDbPolyline& a, const ZcDbPolyline& b) {
  for (unsigned int i = 0; i + 1 < a.numVerts(); ++i) {
    ZcGePoint3d a0, a1;
    a.getPointAt(i, a0);
    a.getPointAt(i + 1, a1);
    // Zero-length edges have no direction, and their length would become a divisor below.
    if (a0.distanceTo(a1) < 1e-10) continue;
    for (unsigned int j = 0; j + 1 < b.numVerts(); ++j) {
      ZcGePoint3d b0, b1;
      b.getPointAt(j, b0);
      b.getPointAt(j + 1, b1);
      if (b0.distanceTo(b1) < 1e-10) continue;
      const ZcGeVector3d da = a1 - a0, db = b1 - b0, w = b0 - a0;
      const ZcGeVector3d n = da.crossProduct(db);
      double dist = 0.0;
      // Dividing out both lengths leaves the sine of the angle, so the parallel test does not
      // depend on edge size. Parallel lines have no common normal and take the point-to-line
      // distance instead.
      if (n.length() < 1e-14 * da.length() * db.length())
        dist = w.crossProduct(da).length() / da.length();
      else
        dist = std::fabs(w.dotProduct(n)) / n.length();
      if (dist < 1e-10) return true;
    }
  }
  return false;
}

// Appends to list without clearing it; the polylines added are new and pass to the caller.
void KxRsNetTrenchSegment::getPolylinesPartsOutsidePolyline(const ZcDbPolyline& subject, const ZcDbPolyline& clip,
                                                            ZcArray<ZcDbPolyline*>& list) {
  ZcArray<ZcGePoint2d> polygon, line;
  for (unsigned int i = 0; i < clip.numVerts(); ++i) {
    ZcGePoint2d p;
    clip.getPointAt(i, p);
    polygon.append(p);
  }
  for (unsigned int i = 0; i < subject.numVerts(); ++i) {
    ZcGePoint2d p;
    subject.getPointAt(i, p);
    line.append(p);
  }
  ZcArray<void*> pieces;
  KxMtMathematics::kxmtClipPlines(polygon, line, pieces, false);
  for (int k = 0; k < pieces.length(); ++k) {
    // The clipper hands its pieces back as untyped pointers. Each is copied into a database
    // polyline and then deleted here, so the cast must match the type the clipper creates.
    auto* piece = static_cast<ZcGePolyline2d*>(pieces[k]);
    auto* poly = new ZcDbPolyline;
    for (int i = 0; i < piece->numFitPoints(); ++i) poly->addVertexAt(poly->numVerts(), piece->fitPointAt(i));
    list.append(poly);
    delete piece;
  }
}

// Asks whether the two plan outlines meet, with neither curve extended. A segment without pipes
// has no contour and yields false. The other segment must not be null.
bool KxRsNetTrenchSegment::isCanJoinTo(const KxRsNetTrenchSegment* other) const {
  ZcDbPolyline* a = upContour();
  ZcDbPolyline* b = other->upContour();
  bool touch = false;
  if (a != nullptr && b != nullptr) {
    ZcGePoint3dArray pts;
    touch = a->intersectWith(b, ZcDb::kOnBothOperands, pts) == Zcad::eOk && pts.length() > 0;
  }
  delete a;
  delete b;
  return touch;
}

// Cuts at the axis point nearest to the given one. This segment keeps the stretch from its start
// to the cut, and the returned copy takes the rest. Null means that nothing was split.
KxRsNetTrenchSegment* KxRsNetTrenchSegment::splitByPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  ZcDbPolyline* axis = upAx();
  if (axis == nullptr) return nullptr;
  ZcGePoint3d closest;
  double param = 0.0, start = 0.0, end = 0.0;
  ZcGeVector3d deriv;
  // A cut at either end of the axis is refused, as it would leave a piece without length. joinTo
  // relies on this when it offers one cut to several pieces.
  const bool ok = axis->getClosestPointTo(ZcGePoint3d(point.x, point.y, 0.0), closest) == Zcad::eOk &&
                  axis->getParamAtPoint(closest, param) == Zcad::eOk && axis->getStartParam(start) == Zcad::eOk &&
                  axis->getEndParam(end) == Zcad::eOk && std::fabs(param - start) > 1e-10 &&
                  std::fabs(param - end) > 1e-10 && axis->getFirstDeriv(param, deriv) == Zcad::eOk;
  delete axis;
  // The copy is made and placed by the trench: for a segment outside a
  // trench that call would go through a null trench, so nothing is split.
  KxDbNetTrench* owner = trench();
  if (!ok || owner == nullptr) return nullptr;
  // The axis direction turned by a quarter, (3,4) becoming (-4,3), so the cut runs square to the
  // axis through closest.
  const ZcGeVector3d t(-deriv.y, deriv.x, 0.0);
  const ZcGePoint3d c0 = closest - t, c1 = closest + t;
  KxRsNetTrenchSegment* copy = owner->createNewSegment(this, 1);
  if (copy == nullptr) return nullptr;
  // Holds one entry per pipe of the copy, in pipe order, because the loop over m_params further
  // down pairs by index. A pipe the cut misses therefore still adds an entry, its own end.
  std::vector<ZcGePoint3d> noted;
  for (Params* r : copy->m_params) {
    ZcGePoint3d x;
    if (!kxnttr::linesMeet(r->m_startPipeCoordinate, r->m_endPipeCoordinate, c0, c1, x)) {
      noted.push_back(r->m_endPipeCoordinate);
      continue;
    }
    calculateZInPoint(r->m_startPipeCoordinate, r->m_endPipeCoordinate, x);
    noted.push_back(x);
    // Lengths are taken in plan, and before m_startPipeCoordinate is overwritten, since both are
    // measured from the old start.
    const double whole =
        kxnttr::planPoint(r->m_startPipeCoordinate).distanceTo(kxnttr::planPoint(r->m_endPipeCoordinate));
    const double part = kxnttr::planPoint(r->m_startPipeCoordinate).distanceTo(kxnttr::planPoint(x));
    // Moves the start parameter by the share of the pipe that was cut off. Parameters 2 to 6 with
    // a cut 5 along a length of 20 give 2 + 4 * 5 / 20 = 3.
    r->m_startParam += (r->m_endParam - r->m_startParam) * part / whole;
    r->m_startPipeCoordinate = x;
  }
  for (std::size_t k = 0; k < m_params.size() && k < copy->m_params.size(); ++k) {
    m_params[k]->m_endParam = copy->m_params[k]->m_startParam;
    m_params[k]->m_endPipeCoordinate = noted[k];
  }
  copy->calculate();
  calculate();
  return copy;
}

// Cuts both segments where the ends of one project onto the other, looks for two pieces covering
// the same stretch, and moves the pipes of the second into the first. The result may be a piece
// split off from this segment rather than this segment itself. Null can also come after the cuts
// were made, and those splits then remain.
KxRsNetTrenchSegment* KxRsNetTrenchSegment::joinTo(KxRsNetTrenchSegment* other) {
  if (other == nullptr) return nullptr;
  // The matched piece is removed through the trench: for a segment outside
  // a trench that call would go through a null trench, so nothing is joined.
  KxDbNetTrench* owner = trench();
  ZcDbPolyline* g = upAx();
  ZcDbPolyline* h = other->upAx();
  if (g == nullptr || h == nullptr || owner == nullptr) {
    delete g;
    delete h;
    return nullptr;
  }
  ZcGePoint3d g0, g1, h0, h1;
  kxntEnds(*g, g0, g1);
  kxntEnds(*h, h0, h1);
  delete g;
  delete h;
  const double angleG = std::atan2(g1.y - g0.y, g1.x - g0.x), angleH = std::atan2(h1.y - h0.y, h1.x - h0.x);
  double a = angleG - angleH;
  // A negative cosine means the axes run more against each other than along. Taking off half a
  // turn then compares g with the reversed h.
  const bool reversed = std::cos(a) < 0.0;
  if (reversed) a -= std::numbers::pi;
  // Cut lines through the four axis ends, square to the bisector.
  ZcGePoint3d gs0, gs1, ge0, ge1, hs0, hs1, he0, he1;
  // Turning g by 90 degrees minus a/2 and h by 90 plus a/2 gives both the same cut direction. For
  // axes at 20 and 0 degrees, a is 20 and both cut lines stand at 100, square to the bisector at
  // 10.
  kxntTurned(g0, g1, g0, std::numbers::pi / 2 - a / 2, gs0, gs1);
  kxntTurned(g0, g1, g1, std::numbers::pi / 2 - a / 2, ge0, ge1);
  kxntTurned(h0, h1, h0, std::numbers::pi / 2 + a / 2, hs0, hs1);
  kxntTurned(h0, h1, h1, std::numbers::pi / 2 + a / 2, he0, he1);
  ZcGePoint3d p1, p2, p3, p4;
  // p1 and p2 are the ends of h carried onto g, p3 and p4 those of g carried onto h. A failure
  // here returns before anything has been split.
  if (!kxnttr::linesMeet(g0, g1, hs0, hs1, p1) || !kxnttr::linesMeet(g0, g1, he0, he1, p2) ||
      !kxnttr::linesMeet(h0, h1, gs0, gs1, p3) || !kxnttr::linesMeet(h0, h1, ge0, ge1, p4))
    return nullptr;
  auto strictlyInside = [](const ZcGePoint3d& s, const ZcGePoint3d& e, const ZcGePoint3d& p) {
    const double t = kxntParamOn(s, e, p);
    return t > 1e-10 && t < 1.0 - 1e-10;
  };
  auto cutInto = [](std::vector<KxRsNetTrenchSegment*>& pieces, const std::vector<ZcGePoint3d>& cuts) {
    for (const ZcGePoint3d& cut : cuts) {
      std::vector<KxRsNetTrenchSegment*> made;
      // The cut is offered to all pieces made so far. splitByPoint snaps it to the nearest axis
      // point, which is an end for pieces that do not hold it, and those refuse. New parts wait in
      // made because growing pieces inside this loop would invalidate its iterators.
      for (KxRsNetTrenchSegment* piece : pieces)
        if (KxRsNetTrenchSegment* part = piece->splitByPoint(cut)) {
          piece->calculate();
          part->calculate();
          made.push_back(part);
        }
      pieces.insert(pieces.end(), made.begin(), made.end());
    }
  };
  std::vector<ZcGePoint3d> ownCuts, otherCuts;
  for (const ZcGePoint3d& p : {p1, p2})
    if (strictlyInside(g0, g1, p)) ownCuts.push_back(p);
  for (const ZcGePoint3d& p : {p3, p4})
    if (strictlyInside(h0, h1, p)) otherCuts.push_back(p);
  std::vector<KxRsNetTrenchSegment*> mine{this}, theirs{other};
  cutInto(mine, ownCuts);
  cutInto(theirs, otherCuts);

  ZcGeVector3d c(gs1.x - gs0.x, gs1.y - gs0.y, 0.0);
  c.normalize();
  auto parallelToC = [&](ZcGeVector3d d) {
    // Axis ends that coincide give no direction and count as parallel. For unit vectors the cross
    // product is the sine of the angle, so the limit of 1e-4 is about 0.006 degrees.
    if (d.length() < 1e-10) d = c;
    d.normalize();
    return std::fabs(d.x * c.y - d.y * c.x) < 1e-4;
  };
  for (KxRsNetTrenchSegment* pa : mine) {
    ZcDbPolyline* axA = pa->upAx();
    if (axA == nullptr) continue;
    ZcGePoint3d a0, a1;
    kxntEnds(*axA, a0, a1);
    delete axA;
    for (KxRsNetTrenchSegment* pb : theirs) {
      ZcDbPolyline* axB = pb->upAx();
      if (axB == nullptr) continue;
      ZcGePoint3d b0, b1;
      kxntEnds(*axB, b0, b1);
      delete axB;
      // Puts the ends of an opposite axis in the order of the first, so that start is compared
      // with start.
      if (reversed) std::swap(b0, b1);
      // The pieces match when the lines joining their starts and their ends both follow the cut
      // direction, meaning that they begin and finish at the same cuts.
      if (!parallelToC(a0 - b0) || !parallelToC(a1 - b1)) continue;
      for (const Params* r : pb->m_params) {
        // Copies are stored because pb is removed right after. Opposite pipes are reverted first
        // so that starts and ends agree within the merged segment.
        Params* copy = r->getCopy();
        if (reversed) copy->revert();
        pa->m_params.push_back(copy);
      }
      pa->calculate();
      // pb may be other itself, so the caller must not use other after a successful join.
      // Returning at once also keeps the loops from reaching pb again.
      owner->removeSegment(pb);
      return pa;
    }
  }
  return nullptr;
}

// Leaves one pipe per segment: this one keeps the first, and a new segment takes each further
// pipe. The list receives this segment and then the copies in pipe order; with one pipe or none it
// stays untouched. The segment must belong to a trench.
void KxRsNetTrenchSegment::separate(std::vector<KxRsNetTrenchSegment*>& list) {
  assertWriteEnabled();
  if (m_params.size() <= 1) return;
  KxDbNetTrench* owner = trench();
  list.push_back(this);
  for (std::size_t i = 1; i < m_params.size(); ++i) {
    owner->assertWriteEnabled();
    // A copy of this segment with the next number, at the end, marked for update.
    KxRsNetTrenchSegment* copy = owner->createNewSegment(this, 0);
    // The copy arrives with the whole pipe set, which is exchanged for the single pipe i. This
    // segment drops its surplus pipes after the loop, since the loop still reads them.
    copy->removeAllParams();
    copy->addParams(m_params[i]->getCopy());
    copy->calculate();
    list.push_back(copy);
  }
  while (m_params.size() > 1) removeParam(static_cast<int>(m_params.size()) - 1);
  calculate();
}

// Changes points as well: of points closer than 1e-6 the earliest stays. Results are appended to
// params, and the sort and the final thinning work on the whole array, including values it held
// before.
void KxRsNetTrenchSegment::convertPointsToParam(ZcArray<ZcGePoint3d>& points, const ZcDbCurve* curve,
                                                ZcArray<double>& params, int sort) {
  for (int i = 0; i < points.length(); ++i)
    for (int k = points.length() - 1; k > i; --k)
      if (points[k].distanceTo(points[i]) < 1e-6) points.removeAt(k);
  for (int i = 0; i < points.length(); ++i) {
    ZcGePoint3d closest;
    double param = 0.0;
    // Points that cannot be placed on the curve are passed over, so params need not line up with
    // points by index.
    if (curve->getClosestPointTo(points[i], closest) != Zcad::eOk ||
        curve->getParamAtPoint(closest, param) != Zcad::eOk)
      continue;
    // Snaps to a whole parameter, which on a polyline is a vertex: 2.9999999 gives
    // trunc(3.4999999) = 3 and is stored as 3.
    const double whole = std::trunc(param + 0.5);
    if (std::fabs(param - whole) < 1e-6) param = whole;
    params.append(param);
  }
  if (sort != 0 && params.length() > 1) sortDoubleArray(params, 0, params.length() - 1);
  for (int i = 0; i < params.length(); ++i)
    for (int k = params.length() - 1; k > i; --k)
      if (std::fabs(params[k] - params[i]) < 1e-4) params.removeAt(k);
}

// Quicksort in place; from and to are both inclusive. {3,1,2} with pivot 1 becomes {1,3,2}, and
// the right part 1..2 is then sorted to {1,2,3}.
void KxRsNetTrenchSegment::sortDoubleArray(ZcArray<double>& values, int from, int to) {
  if (from >= to) return;
  int i = from, j = to;
  // Taken by value, as the swaps may move the element it came from. The strict comparisons stop at
  // values equal to the pivot, which keeps both scans inside the range.
  const double pivot = values[(from + to) / 2];
  while (i <= j) {
    while (values[i] < pivot) ++i;
    while (values[j] > pivot) --j;
    if (i <= j) {
      std::swap(values[i], values[j]);
      ++i;
      --j;
    }
  }
  if (from < j) sortDoubleArray(values, from, j);
  if (i < to) sortDoubleArray(values, i, to);
}
