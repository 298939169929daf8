// The 3D street's read-only geometric queries: distances to the axis and to
// the offset lines, the offset piece met by another line, the nearest
// vertex and the object snaps; and the list of adjoining streets.
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"

#include <ge/CircArc3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix3d.h>
#include <numerics/KxGeFillet.h>
#include <primitives/KxDb3dPolyline.h>

#include <cmath>
#include <memory>

using namespace kxcvgeom;

namespace {

// Compares the sine of the angle with tol(), because the cross product is divided in effect by
// both lengths, so long and short legs are judged alike. Legs that point the same way and legs
// that point opposite ways both pass, and a leg of zero length counts as parallel.
bool Street3dQParallel(const ZcGeVector2d& a, const ZcGeVector2d& b) {
  const double la = a.length(), lb = b.length();
  if (la <= 0.0 || lb <= 0.0) return true;
  return std::fabs(cross(a, b)) <= tol() * la * lb;
}

// The axis corner at vertex i between prev, P_i and P_(i+1) with radius r:
// a point arc when the legs are parallel; false when the fillet fails.
bool Street3dQCorner(const ZcGePoint2d& prev, const ZcGePoint2d& v, const ZcGePoint2d& next, double r,
                     ZcGeCircArc2d& arc) {
  if (Street3dQParallel(prev - v, next - v)) {
    pointArc(arc, v);
    return true;
  }
  return KxGeFillet::math_fillet_TT_arc_radius(prev, v, next, r, arc) == 1;
}

}  // namespace

// --- the list of adjoining streets ---

int KxDbStreet3D::appendSoftPtrIdStreets(const ZcDbSoftPointerId& id) {
  assertWriteEnabled();
  // No check for duplicates is made here, so the same id can stand in the list more than once;
  // removeSoftPtrIdStreets takes out every copy.
  m_f.softPtrIdStreets.append(id);
  return 1;
}

int KxDbStreet3D::findSoftPtrIdStreets(const ZcDbSoftPointerId& id) const {
  for (int i = 0; i < m_f.softPtrIdStreets.length(); ++i)
    if (m_f.softPtrIdStreets[i] == id) return i;
  return -1;
}

void KxDbStreet3D::removeSoftPtrIdStreets(const ZcDbSoftPointerId& id) {
  assertWriteEnabled();
  // Runs from the back so that a removal shifts only entries already looked at.
  for (int i = m_f.softPtrIdStreets.length() - 1; i >= 0; --i)
    if (m_f.softPtrIdStreets[i] == id) m_f.softPtrIdStreets.removeAt(i);
}

int KxDbStreet3D::deleteSoftPtrIdStreets(int index) {
  // An index outside the list changes nothing and gives 0, so the -1 of findSoftPtrIdStreets can
  // be passed straight in.
  if (index < 0 || index >= m_f.softPtrIdStreets.length()) return 0;
  m_f.softPtrIdStreets.removeAt(index);
  return 1;
}

void KxDbStreet3D::removeIdAt(int index) { deleteSoftPtrIdStreets(index); }

// --- nearest vertex and distances to the axis ---

int KxDbStreet3D::GetClosestVertex(const ZcGePoint2d& point) const {
  assertReadEnabled();
  // An added start vertex sits at index 0 and is never the answer. Without any vertex to compare,
  // this first index is returned although nothing stands there.
  const int first = m_f.startVertexAdded != 0 ? 1 : 0;
  int best = first;
  double bestDist = -1.0;
  for (int i = first; i < numVerts(); ++i) {
    const double d = plan(m_f.vertices[static_cast<std::size_t>(i)]->getVertex()).distanceTo(point);
    // A negative bestDist means nothing has been measured yet. The strict comparison keeps the
    // lower index when two vertices are equally near.
    if (bestDist < 0.0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

namespace {

// The axis walk of the distance queries; `lift` turns a plan distance into
// the answer (the 3D forms add the point's height above the axis at z 0).
template <class Lift>
double Street3dAxisWalk(const KxDbStreet3D& s, const ZcGePoint2d& p, int& hint, Lift lift) {
  // Counts the added end vertex too, while the loop below stops at numVerts(). With 4 real
  // vertices and an added end, vertex 3 can still be rounded towards P(4), but the piece leading
  // to P(4) is not measured.
  const int count = s.numVerts() + s.getEndVertexAdded();
  if (count == 0) return -1.0;
  if (hint >= count) hint = count - 1;
  const auto P = [&](int i) { return plan(s.getVertexAt(i)->getVertex()); };
  // The hint is the vertex the walk starts from: with hint 2 the first piece measured runs from
  // P(2) to vertex 3, and nearer pieces before it are not seen.
  ZcGePoint2d prev = P(hint > 0 ? hint : 0);
  double result = -1.0;
  const auto take = [&](double d, int i) {
    const double value = lift(d);
    // hint becomes the end vertex of the best piece so far. The loop has already taken its start
    // index from the old hint, so changing it here is harmless to the walk.
    if (result < 0.0 || value < result) {
      result = value;
      hint = i;
    }
  };
  const int widthNum = s.getWidthNum();
  for (int i = hint + 1 > 1 ? hint + 1 : 1; i < s.numVerts(); ++i) {
    const KxRsStreetVertex& v = *s.getVertexAt(i);
    if (v.getJoinType() == KxRsStreetVertex::kJoinRound && i < count - 1) {
      ZcGeCircArc2d arc;
      // The corner is rounded with the vertex radius plus the outermost width on side 1, whereas
      // getOffsetLineTo and getOsnapPoints use the vertex radius alone.
      const double r = v.getRadius() + v.getWidth(widthNum - 1, 1);
      // A corner that cannot be filleted ends the walk with 0.0, which callers cannot tell from a
      // point on the axis.
      if (!Street3dQCorner(prev, P(i), P(i + 1), r, arc)) return 0.0;
      take(distToSegment(prev, arc.startPoint(), p), i);
      take(distToArc(arc, p), i);
      prev = arc.endPoint();
    } else {
      take(distToSegment(prev, P(i), p), i);
      prev = P(i);
    }
    // The first piece within tolerance wins, so at a shared vertex the hint names the earlier
    // piece. The lifted value is tested, so a point high above the axis does not stop the walk.
    if (result >= 0.0 && result < tol()) return result;
  }
  return result;
}

}  // namespace

double KxDbStreet3D::distanceTo(const ZcGePoint2d& point, int& hint) const {
  assertReadEnabled();
  return Street3dAxisWalk(*this, point, hint, [](double d) { return d; });
}

double KxDbStreet3D::distanceTo(const ZcGePoint2d& point) const {
  int hint = 0;
  return distanceTo(point, hint);
}

double KxDbStreet3D::distanceTo(const ZcGePoint3d& point, int& hint) const {
  assertReadEnabled();
  // The axis lies at z = 0: the 3D distance adds the height to the plan one.
  const double z = point.z;
  // A plan distance of 3 at height 4 gives 5. The height is the same for all pieces, so the
  // nearest piece is the one the plan query would choose.
  return Street3dAxisWalk(*this, plan(point), hint, [z](double d) { return std::sqrt(d * d + z * z); });
}

double KxDbStreet3D::distanceTo(const ZcGePoint3d& point) const {
  int hint = 0;
  return distanceTo(point, hint);
}

// --- offset lines ---

ZcGePoint3d KxDbStreet3D::offsetStartPoint(int k, int side) const {
  if (m_f.vertices.size() < 2) return ZcGePoint3d();
  const KxRsStreetVertex& v0 = *m_f.vertices[0];
  const ZcGeVector2d d = plan(m_f.vertices[1]->getVertex()) - plan(v0.getVertex());
  // Any side that is not positive, 0 included, is taken as -1.
  const ZcGeVector2d n = leftNormal(d) * static_cast<double>(side > 0 ? 1 : -1);
  const ZcGePoint3d p = v0.getVertexOffset(ZcGeVector3d(n.x, n.y, 0.0), v0.getWidth(k, side > 0 ? 1 : -1));
  // The height is dropped; closestOffsetToImpl, which needs it, sets it on the result itself.
  return ZcGePoint3d(p.x, p.y, 0.0);
}

double KxDbStreet3D::distanceToOffset(const ZcGePoint2d& point, int side, int k, int& hint) const {
  assertReadEnabled();
  const int count = vertexCount();
  // run is handed from one localCalcStreet call to the next, so the pieces must be worked out in
  // order from 1, even those the hint rules out.
  ZcGePoint3d run = offsetStartPoint(k, side);
  double result = -1.0;
  for (int i = 1; i < count; ++i) {
    ZcGeLineSeg3d seg;
    // Fresh copies for each call, which keep the loop counter and the caller's side out of its
    // reach.
    int v = i, sd = side;
    if (localCalcStreet(v, run, k, sd, nullptr, &seg, nullptr) != 1) return 0.0;
    const double d = distToSegment(plan(seg.startPoint()), plan(seg.endPoint()), point);
    // Pieces up to the hint are computed but not judged: with hint 2, piece 3 is the first that
    // can win. If none is judged the result stays -1.
    if (i > hint && (result < 0.0 || d < result)) {
      result = d;
      hint = i;
    }
    if (result >= 0.0 && result < tol()) break;
  }
  return result;
}

double KxDbStreet3D::distanceToOffset(const ZcGePoint2d& point, int side, int k) const {
  int hint = 0;
  return distanceToOffset(point, side, k, hint);
}

double KxDbStreet3D::distanceToOffset(const ZcGePoint3d& point, int side, int k, int& hint) const {
  // Unlike the 3D distanceTo, this ignores the point's height.
  return distanceToOffset(plan(point), side, k, hint);
}

double KxDbStreet3D::distanceToOffset(const ZcGePoint3d& point, int side, int k) const {
  int hint = 0;
  return distanceToOffset(plan(point), side, k, hint);
}

int KxDbStreet3D::getOffsetLineTo(const ZcGePoint2d& point, int k, ZcGeLineSeg3d& out, int side) const {
  assertReadEnabled();
  if (distanceTo(point) > 0.0) return 0;
  if (k > getWidthNum() - 1) k = getWidthNum() - 1;
  const int count = vertexCount();
  const auto P = [&](int i) { return plan(m_f.vertices[static_cast<std::size_t>(i)]->getVertex()); };
  // The segment that holds the point, with the corners of the own radius.
  int holder = -1;
  ZcGePoint2d prev = P(0);
  for (int i = 1; i < count && holder < 0; ++i) {
    const KxRsStreetVertex& v = *m_f.vertices[static_cast<std::size_t>(i)];
    if (v.getJoinType() == KxRsStreetVertex::kJoinRound && i < count - 1) {
      ZcGeCircArc2d arc;
      if (!Street3dQCorner(prev, P(i), P(i + 1), v.getRadius(), arc)) return 0;
      // The test is for exactly 0.0, not for a tolerance. A piece owns its straight part and the
      // arc at its end, so a point on a corner arc belongs to the vertex of that corner.
      if (distToArc(arc, point) == 0.0 || distToSegment(prev, arc.startPoint(), point) == 0.0) holder = i;
      prev = arc.endPoint();
    } else {
      if (distToSegment(prev, P(i), point) == 0.0) holder = i;
      prev = P(i);
    }
  }
  // The answer is 1 here as well, with out left as the caller passed it.
  if (holder < 0) return 1;
  ZcGePoint3d run = offsetStartPoint(k, side);
  // Each round overwrites out, so after the loop it holds the piece of the holder.
  for (int i = 1; i <= holder; ++i) {
    int v = i, sd = side;
    if (localCalcStreet(v, run, k, sd, nullptr, &out, nullptr) != 1) return 0;
  }
  return 1;
}

int KxDbStreet3D::closestOffsetTo(const ZcGePoint2d& point, const ZcGeLineSeg2d& line, int k, int& segIndex,
                                  ZcGeLineSeg3d& out, int side, int segCount) const {
  return closestOffsetToImpl(point, line, k, segIndex, out, side, segCount, 0u);
}

int KxDbStreet3D::closestOffsetToImpl(const ZcGePoint2d& point, const ZcGeLineSeg2d& line, int k, int& segIndex,
                                      ZcGeLineSeg3d& out, int side, int segCount, unsigned flags) const {
  assertReadEnabled();
  const int count = vertexCount();
  // A street without vertices has no offset line to start from (reading
  // vertex 0 would fault).
  if (count < 1) return 0;
  if (segIndex >= count) segIndex = count - 1;
  if (k > getWidthNum() - 1) k = getWidthNum() - 1;
  int s = segIndex > 0 ? segIndex : 0;
  // s enters as the hint and leaves as the axis piece nearest the point; the search below looks
  // for the crossed offset piece closest to it by index.
  const double d = distanceTo(point, s);
  if (d > tol()) return 0;
  const int absK = k < 0 ? -k : k;
  ZcGePoint3d run = offsetStartPoint(absK, side);
  const KxRsStreetVertex& v0 = *m_f.vertices[0];
  const int sg = side > 0 ? 1 : -1;
  // The start height falls by the slope over the width: with a tangent of 0.025 and a width of 4
  // it is -0.1.
  run.z = -(std::tan(v0.getSlope(absK, sg)) * v0.getWidth(absK, sg));
  // Stands for "none yet" and lies farther from s than any piece index below count: with count 5
  // and s 2 it is 8 away, while piece 4 is 2 away.
  int best = 2 * count;
  const int lower = segIndex - 1;
  // Stays -1 when no piece is crossed, although the return value is still 1, so callers have to
  // look at it. The incoming value lives on in lower, which bars pieces before it.
  segIndex = -1;
  const ZcGePoint2d l0 = line.startPoint(), l1 = line.endPoint();
  const auto P = [&](int i) { return plan(m_f.vertices[static_cast<std::size_t>(i)]->getVertex()); };
  for (int i = 1; i < segCount; ++i) {
    ZcGeLineSeg3d seg;
    int v = i, sd = side;
    // The last piece is taken without its end junction.
    const unsigned f = i == segCount - 1 ? (flags | kFreeEnd) : flags;
    if (calcPiece(v, run, absK, sd, nullptr, &seg, nullptr, f) != 1) return 0;
    const ZcGePoint2d a = plan(seg.startPoint()), b = plan(seg.endPoint());
    ZcGePoint2d x;
    if (!lineCross(a, b - a, l0, l1 - l0, x)) continue;
    // The crossing has to lie on the piece itself, except when the query point is at an end of the
    // street: there the first or last real piece also counts where only its extension meets the
    // line.
    const bool counts = distToSegment(a, b, x) <= tol() || (i == 1 && point.distanceTo(P(0)) <= tol()) ||
                        (m_f.startVertexAdded != 0 && i == 2 && point.distanceTo(P(1)) <= tol()) ||
                        (i == numVerts() - 1 && point.distanceTo(P(i)) <= tol());
    if (counts && std::abs(i - s) < std::abs(best - s) && i > lower) {
      best = i;
      out = seg;
      segIndex = i;
    }
    // Later pieces only get farther from s, so the search ends once none can beat best. With s 3
    // and best 2 it stops after piece 4, which merely ties and does not replace it.
    if (std::abs(s - best) <= i - s) break;
  }
  return 1;
}

// --- object snaps ---

Zcad::ErrorStatus KxDbStreet3D::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker, const ZcGePoint3d& pick,
                                               const ZcGePoint3d&, const ZcGeMatrix3d& view,
                                               ZcGePoint3dArray& points, ZcDbIntArray&) const {
  assertReadEnabled();
  const int m = static_cast<int>(mode);
  // Mode 1 collects vertices and arc ends, mode 2 midpoints, and mode 10 the points nearest to the
  // pick; other modes add nothing and still succeed.
  if (m != 1 && m != 2 && m != 10) return Zcad::eOk;
  const int count = vertexCount();
  if (count == 0) return Zcad::eOk;
  const auto P = [&](int i) { return plan(m_f.vertices[static_cast<std::size_t>(i)]->getVertex()); };
  const auto rounded = [&](int i, int below) {
    return i >= 1 && i < below && m_f.vertices[static_cast<std::size_t>(i)]->getJoinType() == KxRsStreetVertex::kJoinRound;
  };
  if (m == 1) {
    // Starts at vertex 0 even when that vertex was added and is not offered, because the corner at
    // vertex 1 needs it as its incoming leg.
    ZcGePoint2d prev = P(0);
    for (int i = m_f.startVertexAdded != 0 ? 1 : 0; i < numVerts(); ++i) {
      points.append(lift(P(i)));
      if (rounded(i, count - 1)) {
        ZcGeCircArc2d arc;
        if (!Street3dQCorner(prev, P(i), P(i + 1), m_f.vertices[static_cast<std::size_t>(i)]->getRadius(), arc))
          return Zcad::eOk;
        points.append(lift(arc.startPoint()));
        points.append(lift(arc.endPoint()));
        prev = arc.endPoint();
      } else {
        prev = P(i);
      }
    }
    return Zcad::eOk;
  }
  ZcGePoint2d prev = P(0);
  const ZcGeVector3d viewDir(view(2, 0), view(2, 1), view(2, 2));
  for (int i = 1; i < numVerts(); ++i) {
    ZcGePoint2d straightEnd = P(i);
    ZcGeCircArc2d arc;
    // Mode 2 also rounds the last real vertex when an end vertex was added, and mode 10 does not:
    // with 4 real vertices and an added end, vertex 3 passes the limit of 4 but not that of 3.
    const bool hasArc = m == 2 ? rounded(i, count - 1) : rounded(i, numVerts() - 1);
    if (hasArc) {
      if (!Street3dQCorner(prev, P(i), P(i + 1), m_f.vertices[static_cast<std::size_t>(i)]->getRadius(), arc))
        return Zcad::eOk;
      straightEnd = arc.startPoint();
    }
    if (m == 2) {
      // Halves the straight part left between the previous arc's end and this arc's start, not the
      // full distance between vertices.
      points.append(lift(prev + (straightEnd - prev) * 0.5));
      if (hasArc) {
        ZcGePoint2d s0, s1, s2;
        arcSamples(arc, s0, s1, s2);
        points.append(lift(s1));
      }
    } else {
      if (hasArc) points.append(lift(arc.closestPointTo(plan(pick))));
      const ZcGeLineSeg3d straight(lift(prev), lift(straightEnd));
      // The nearest point is judged as seen along the view direction, the third row of the view
      // matrix; a zero row falls back to the true 3D distance.
      points.append(viewDir.length() > 0.0 ? straight.projClosestPointTo(pick, viewDir) : straight.closestPointTo(pick));
    }
    prev = hasArc ? arc.endPoint() : P(i);
  }
  if (m == 10) {
    for (int k = 1; k < getWidthNum(); ++k) {
      for (int side : {1, -1}) {
        KxDb3dPolyline* line = nullptr;
        if (CreateOffset3DPoly(line, k, side) != 1) continue;
        // The polyline is built only for this query and is deleted at the end of each round.
        std::unique_ptr<KxDb3dPolyline> held(line);
        ZcGePoint3d onLine;
        // Projects along the world Z axis, not along the view, and does not extend the line past
        // its ends.
        if (held->getClosestPointTo(pick, ZcGeVector3d(0, 0, 1), onLine, false) == Zcad::eOk) points.append(onLine);
      }
    }
  }
  return Zcad::eOk;
}
