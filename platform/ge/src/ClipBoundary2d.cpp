/*
 * Keeps a clip polygon and cuts polylines and polygons against it. Input passes through set, which
 * cleans the vertices, rejects degenerate or self-touching rings, turns the ring counter-clockwise
 * and records whether it is convex; the queries and clippers rely on that state and check mValid
 * first. Polylines are split where they meet the boundary, and each stretch is kept or dropped by
 * testing its midpoint, which also works for concave boundaries. Polygons are cut by one boundary
 * edge after another, which needs a convex boundary, while the midpoint test only supplies their
 * clip condition.
 */
#include <ge/ClipBoundary2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double cross(const ZcGeVector2d& a, const ZcGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// Distance from p to the segment, not to its infinite line: the foot of the perpendicular is
// clamped to the ends. With a = (0, 0), b = (10, 0) and p = (13, 4), s is 1.3, becomes 1, and the
// distance is 5. A zero-length segment uses s = 0 and measures to a.
double segDist(const ZcGePoint2d& p, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGeVector2d d = b - a;
  const double l2 = d.lengthSqrd();
  double s = l2 > 0.0 ? (p - a).dotProduct(d) / l2 : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  return (a + d * s).distanceTo(p);
}

// Winding number of the closed ring pts[0..n-1] (implicitly closed) around q.
int winding(const ZcGePoint2d* pts, int n, const ZcGePoint2d& q) {
  int w = 0;
  for (int i = 0; i < n; ++i) {
    const ZcGePoint2d& a = pts[i];
    const ZcGePoint2d& b = pts[(i + 1) % n];
    const double c = cross(b - a, q - a);
    // The height test is half-open: an edge includes its lower end but not its upper one. A vertex
    // level with q is therefore not counted twice, and horizontal edges add nothing.
    if (a.y <= q.y) {
      if (b.y > q.y && c > 0.0) ++w;
    } else if (b.y <= q.y && c < 0.0) {
      --w;
    }
  }
  return w;
}

// Parameters in (0, 1) where segment a-b meets the boundary edges.
void crossingParams(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2dArray& poly, double tol,
                    std::vector<double>& out) {
  const ZcGeVector2d r = b - a;
  const double rl = r.length();
  // Written as a negated comparison so that a NaN length is turned away along with zero.
  if (!(rl > 0.0)) return;
  const int n = poly.length();
  for (int i = 0; i < n; ++i) {
    const ZcGePoint2d& c = poly[i];
    const ZcGePoint2d& d = poly[(i + 1) % n];
    const ZcGeVector2d e = d - c;
    const double el = e.length();
    if (!(el > 0.0)) continue;
    const double den = cross(r, e);
    const ZcGeVector2d ca = c - a;
    // Dividing the cross product by both lengths gives the sine of the angle between them, so this
    // parallel test does not depend on drawing scale.
    if (std::fabs(den) > 1e-12 * rl * el) {
      // Solves a + r * s = c + e * u; s runs along the segment and u along the boundary edge.
      const double s = cross(ca, e) / den;
      const double u = cross(ca, r) / den;
      // Turns the distance tolerance into edge parameter units: a tolerance of 0.01 on an edge of
      // length 10 gives 0.001. The widened range keeps a crossing near a corner from slipping
      // between two edges; one found on both is merged later by insidePieces.
      const double du = tol / el;
      if (u >= -du && u <= 1.0 + du && s > 0.0 && s < 1.0) out.push_back(s);
    } else if (std::fabs(cross(ca, r)) <= tol * rl) {
      // Collinear: the edge's ends split the segment.
      for (const ZcGePoint2d& p : {c, d}) {
        const double s = (p - a).dotProduct(r) / (rl * rl);
        if (s > 0.0 && s < 1.0) out.push_back(s);
      }
    }
  }
}

// A stretch of polyline that is kept. The value 2.25 means a quarter of the way from vertex 2 to
// vertex 3.
struct Piece {
  double g0, g1;  // global polyline parameters (segment index + fraction)
};

}  // namespace

ZcGeClipBoundary2d::ZcGeClipBoundary2d() = default;

// A constructor cannot return the error code from set, so a rejected boundary shows only as mValid
// being false.
ZcGeClipBoundary2d::ZcGeClipBoundary2d(const ZcGePoint2d& cornerA, const ZcGePoint2d& cornerB) { set(cornerA, cornerB); }

ZcGeClipBoundary2d::ZcGeClipBoundary2d(const ZcGePoint2dArray& clipBoundary) { set(clipBoundary); }

ZcGe::ClipError ZcGeClipBoundary2d::set(const ZcGePoint2d& cornerA, const ZcGePoint2d& cornerB) {
  ZcGePoint2dArray pts;
  // Sorting the coordinates lets the caller give either pair of opposite corners in either order.
  // If the corners share an x or y, the four points collapse to fewer than three and set rejects
  // them.
  const double x0 = std::min(cornerA.x, cornerB.x), x1 = std::max(cornerA.x, cornerB.x);
  const double y0 = std::min(cornerA.y, cornerB.y), y1 = std::max(cornerA.y, cornerB.y);
  pts.append(ZcGePoint2d(x0, y0));
  pts.append(ZcGePoint2d(x1, y0));
  pts.append(ZcGePoint2d(x1, y1));
  pts.append(ZcGePoint2d(x0, y1));
  return set(pts);
}

ZcGe::ClipError ZcGeClipBoundary2d::set(const ZcGePoint2dArray& clipBoundary) {
  // Cleared first, so that an early return leaves the boundary marked unusable.
  mValid = false;
  mConvex = false;
  // The argument must not be mPoly itself, since it would be emptied here before being read;
  // transformBy passes a copy for this reason.
  mPoly.removeAll();
  const ZcGeTol& tol = ZcGeContext::gTol;
  for (int i = 0; i < clipBoundary.length(); ++i) {
    const ZcGePoint2d& p = clipBoundary[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return ZcGe::eInvalidClipBoundary;
    if (mPoly.isEmpty() || !mPoly.last().isEqualTo(p, tol)) mPoly.append(p);
  }
  while (mPoly.length() > 1 && mPoly.last().isEqualTo(mPoly.first(), tol)) mPoly.removeLast();
  const int n = mPoly.length();
  if (n < 3) {
    mPoly.removeAll();
    return ZcGe::eInvalidClipBoundary;
  }
  // Shoelace sum: twice the signed area, positive for a counter-clockwise ring.
  double area2 = 0.0;
  for (int i = 0; i < n; ++i) area2 += cross(mPoly[i].asVector(), mPoly[(i + 1) % n].asVector());
  double perim = 0.0;
  for (int i = 0; i < n; ++i) perim += mPoly[i].distanceTo(mPoly[(i + 1) % n]);
  // Rejects slivers. For a long thin rectangle the area sum divided by the perimeter is close to
  // its height: 100 by 0.001 gives 0.2 / 200.002, about 0.001. The limit thus acts as a minimum
  // thickness, and the negated form also rejects NaN.
  if (!(std::fabs(area2) > tol.equalPoint() * perim)) {
    mPoly.removeAll();
    return ZcGe::eInvalidClipBoundary;
  }
  // The convexity test in analyse and the side test in clipPolygon both take the left of each edge
  // as the interior.
  if (area2 < 0.0) mPoly.reverse();
  // Simple polygon: no two edges that are not neighbours may meet.
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      // Neighbouring edges share a vertex and would count as touching, including the last edge and
      // the first.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      const ZcGePoint2d &a = mPoly[i], &b = mPoly[(i + 1) % n], &c = mPoly[j], &d = mPoly[(j + 1) % n];
      const double d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
      const double d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
      const bool proper = ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
      const double t = tol.equalPoint();
      // Catches what the strict sign test leaves out: an end resting on the other edge, collinear
      // overlap, and edges that come within tolerance without crossing.
      const bool touching = segDist(c, a, b) <= t || segDist(d, a, b) <= t || segDist(a, c, d) <= t ||
                            segDist(b, c, d) <= t;
      if (proper || touching) {
        mPoly.removeAll();
        return ZcGe::eInvalidClipBoundary;
      }
    }
  }
  analyse();
  mValid = true;
  return ZcGe::eOk;
}

// Expects the counter-clockwise, simple ring prepared by set. A star-shaped ring that crosses
// itself can turn left at each corner, so this test alone would not prove convexity. The small
// relative margin lets collinear corners pass as convex.
void ZcGeClipBoundary2d::analyse() {
  const int n = mPoly.length();
  mConvex = true;
  for (int i = 0; i < n; ++i) {
    const ZcGePoint2d &a = mPoly[i], &b = mPoly[(i + 1) % n], &c = mPoly[(i + 2) % n];
    const ZcGeVector2d u = b - a, v = c - b;
    if (cross(u, v) < -1e-12 * u.length() * v.length()) mConvex = false;
  }
}

// Runs the moved points through set again, so a mirrored ring is turned counter-clockwise and a
// matrix that flattens it leaves the boundary invalid. Reversal also changes the edge numbers that
// clipPolygon reports.
ZcGeClipBoundary2d& ZcGeClipBoundary2d::transformBy(const ZcGeMatrix2d& xfm) {
  if (!mValid) return *this;
  ZcGePoint2dArray pts = mPoly;
  for (int i = 0; i < pts.length(); ++i) pts[i].transformBy(xfm);
  set(pts);
  return *this;
}

ZcGe::PointContainment ZcGeClipBoundary2d::pointContainment(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  const int n = mPoly.length();
  if (!mValid) return ZcGe::kOutside;
  // Checked before the winding number, which gives no dependable answer on an edge. Points within
  // tolerance on either side count as on the boundary.
  for (int i = 0; i < n; ++i)
    if (segDist(pnt, mPoly[i], mPoly[(i + 1) % n]) <= tol.equalPoint()) return ZcGe::kOnBoundary;
  return winding(mPoly.asArrayPtr(), n, pnt) != 0 ? ZcGe::kInside : ZcGe::kOutside;
}

bool ZcGeClipBoundary2d::isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const {
  return mValid && pointContainment(pnt, tol) == ZcGe::kOnBoundary;
}

namespace {

// The inside parts of the polyline as global parameter ranges, in order.
std::vector<Piece> insidePieces(const ZcGeClipBoundary2d& bnd, const ZcGePoint2dArray& raw, const ZcGeTol& tol) {
  std::vector<Piece> pieces;
  const int n = raw.length();
  std::vector<double> cuts;
  for (int i = 0; i + 1 < n; ++i) {
    const ZcGePoint2d &a = raw[i], &b = raw[i + 1];
    cuts.assign({0.0, 1.0});
    crossingParams(a, b, bnd.boundaryPoints(), tol.equalPoint(), cuts);
    std::sort(cuts.begin(), cuts.end());
    // Keeps the first of each close group, so 0.0 survives but the closing 1.0 can be dropped; the
    // next line restores the end to exactly 1.0.
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double x, double y) { return y - x <= 1e-13; }), cuts.end());
    if (cuts.back() < 1.0) cuts.back() = 1.0;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double s0 = cuts[k], s1 = cuts[k + 1];
      // No recorded crossing lies between two neighbouring cuts, so the midpoint speaks for the
      // whole stretch. Stretches running along the boundary are kept too.
      const ZcGePoint2d mid = a + (b - a) * (0.5 * (s0 + s1));
      if (bnd.pointContainment(mid, tol) == ZcGe::kOutside) continue;
      const double g0 = i + s0, g1 = i + s1;
      // Joins stretches that meet, even across a vertex: [0.5, 1] and [1, 1.5] become [0.5, 1.5].
      if (!pieces.empty() && std::fabs(pieces.back().g1 - g0) <= 1e-12) pieces.back().g1 = g1;
      else pieces.push_back({g0, g1});
    }
  }
  return pieces;
}

ZcGePoint2d pointAt(const ZcGePoint2dArray& raw, double g) {
  const int n = raw.length();
  // Needs at least two vertices. The clamp lets the final parameter use the last segment: with
  // four vertices, g = 3 gives i = 2 and f = 1, which is the last vertex.
  int i = std::clamp(static_cast<int>(std::floor(g)), 0, n - 2);
  const double f = g - i;
  return raw[i] + (raw[i + 1] - raw[i]) * f;
}

ZcGe::ClipCondition outsideCondition(const ZcGePoint2dArray& ring, const ZcGePoint2d& probe) {
  // The sign only tells the ring's direction, so the absolute value is used.
  const int w = std::abs(winding(ring.asArrayPtr(), ring.length(), probe));
  if (w == 0) return ZcGe::kAllSegmentsOutsideZeroWinds;
  return (w % 2 == 1) ? ZcGe::kAllSegmentsOutsideOddWinds : ZcGe::kAllSegmentsOutsideEvenWinds;
}

}  // namespace

ZcGe::ClipError ZcGeClipBoundary2d::clipPolyline(const ZcGePoint2dArray& rawVertices, ZcGePoint2dArray& clippedVertices,
                                                 ZcGe::ClipCondition& clipCondition, ZcGeIntArray* labels,
                                                 const ZcGeTol& tol) const {
  // The output is emptied before the input is read, so the two must be different arrays.
  clippedVertices.removeAll();
  if (labels) labels->removeAll();
  clipCondition = ZcGe::kInvalid;
  if (!mValid) return ZcGe::eNotInitialized;
  const int n = rawVertices.length();
  if (n == 0) return ZcGe::eOk;
  if (n == 1) {
    if (pointContainment(rawVertices[0], tol) != ZcGe::kOutside) {
      clippedVertices.append(rawVertices[0]);
      if (labels) labels->append(0);
      clipCondition = ZcGe::kAllSegmentsInside;
    } else {
      clipCondition = ZcGe::kAllSegmentsOutsideZeroWinds;
    }
    return ZcGe::eOk;
  }
  const std::vector<Piece> pieces = insidePieces(*this, rawVertices, tol);
  if (pieces.empty()) {
    // Four points are the least for a closed ring with area: a triangle plus its repeated first
    // vertex.
    const bool closed = n >= 4 && rawVertices.first().isEqualTo(rawVertices.last(), tol);
    // Nothing of the ring touches the boundary here, so one boundary vertex can stand for all of
    // it in the winding count.
    clipCondition = closed ? outsideCondition(rawVertices, mPoly[0]) : ZcGe::kAllSegmentsOutsideZeroWinds;
    return ZcGe::eOk;
  }
  const bool whole = pieces.size() == 1 && pieces[0].g0 <= 0.0 && pieces[0].g1 >= n - 1;
  clipCondition = whole ? ZcGe::kAllSegmentsInside : ZcGe::kSegmentsIntersect;
  auto segOfStretchEndingAt = [&](double g) {
    const double f = std::floor(g);
    // A stretch ending exactly on a vertex belongs to the segment before it: 2.0 gives segment 1,
    // while 2.4 gives segment 2.
    const int s = (g == f) ? static_cast<int>(f) - 1 : static_cast<int>(f);
    return std::clamp(s, 0, n - 2);
  };
  // All stretches go into one output array, and a label of -1 marks the start of each one after
  // the first. Against a square from (0, 0) to (10, 10), the polyline (-5, 5), (5, 5), (15, 5)
  // yields (0, 5), (5, 5), (10, 5) with labels 0, 0, 1.
  for (size_t k = 0; k < pieces.size(); ++k) {
    const Piece& pc = pieces[k];
    clippedVertices.append(pointAt(rawVertices, pc.g0));
    if (labels) labels->append(k == 0 ? std::clamp(static_cast<int>(std::floor(pc.g0)), 0, n - 2) : -1);
    for (int j = static_cast<int>(std::floor(pc.g0)) + 1; j < pc.g1; ++j) {
      if (j <= pc.g0) continue;
      clippedVertices.append(rawVertices[j]);
      if (labels) labels->append(j - 1);
    }
    clippedVertices.append(pointAt(rawVertices, pc.g1));
    if (labels) labels->append(segOfStretchEndingAt(pc.g1));
  }
  return ZcGe::eOk;
}

ZcGe::ClipError ZcGeClipBoundary2d::clipPolygon(const ZcGePoint2dArray& rawVertices, ZcGePoint2dArray& clippedVertices,
                                                ZcGe::ClipCondition& clipCondition, ZcGeIntArray* labels,
                                                const ZcGeTol& tol) const {
  clippedVertices.removeAll();
  if (labels) labels->removeAll();
  clipCondition = ZcGe::kInvalid;
  if (!mValid) return ZcGe::eNotInitialized;
  // Each pass cuts with the endless line through one boundary edge, which would remove valid area
  // from a concave boundary.
  if (!mConvex) return ZcGe::eInvalidClipBoundary;
  ZcGePoint2dArray poly = rawVertices;
  while (poly.length() > 1 && poly.last().isEqualTo(poly.first(), tol)) poly.removeLast();
  const int n = poly.length();
  if (n == 0) return ZcGe::eOk;
  // Classify the edges of the closed ring.
  ZcGePoint2dArray ring = poly;
  // Repeats the first vertex so that the closing edge is classified as well.
  ring.append(poly.first());
  const std::vector<Piece> pieces = n >= 2 ? insidePieces(*this, ring, tol) : std::vector<Piece>();
  if (n == 1) {
    clipCondition = pointContainment(poly[0], tol) != ZcGe::kOutside ? ZcGe::kAllSegmentsInside
                                                                     : ZcGe::kAllSegmentsOutsideZeroWinds;
  } else if (pieces.empty()) {
    // An outside condition does not mean an empty result: a polygon that surrounds the boundary
    // has all its edges outside, yet clips to the boundary's own shape.
    clipCondition = outsideCondition(poly, mPoly[0]);
  } else if (pieces.size() == 1 && pieces[0].g0 <= 0.0 && pieces[0].g1 >= ring.length() - 1) {
    clipCondition = ZcGe::kAllSegmentsInside;
  } else {
    clipCondition = ZcGe::kSegmentsIntersect;
  }
  // Sutherland-Hodgman against each boundary edge; every vertex carries the
  // label of the edge that leaves it.
  std::vector<ZcGePoint2d> cur(poly.asArrayPtr(), poly.asArrayPtr() + n);
  std::vector<int> lab(n);
  for (int i = 0; i < n; ++i) lab[i] = i;
  const int m = mPoly.length();
  for (int e = 0; e < m && !cur.empty(); ++e) {
    const ZcGePoint2d& e0 = mPoly[e];
    const ZcGeVector2d ev = mPoly[(e + 1) % m] - e0;
    const double el = ev.length();
    auto side = [&](const ZcGePoint2d& p) { return cross(ev, p - e0); };
    // side returns distance times edge length, so the tolerance is scaled by the same length.
    auto inside = [&](double s) { return s >= -tol.equalPoint() * el; };
    std::vector<ZcGePoint2d> out;
    std::vector<int> outLab;
    const int k = static_cast<int>(cur.size());
    for (int i = 0; i < k; ++i) {
      const ZcGePoint2d& S = cur[(i + k - 1) % k];
      const ZcGePoint2d& E = cur[i];
      const int labS = lab[(i + k - 1) % k];
      const double sS = side(S), sE = side(E);
      // Called only when exactly one end is inside, which keeps the divisor away from zero. Side
      // values of -3 and 6 put the cut one third of the way from S to E.
      auto cut = [&]() { return S + (E - S) * (sS / (sS - sE)); };
      if (inside(sE)) {
        if (!inside(sS)) {
          out.push_back(cut());
          // On entry the path continues along the edge it came in on, so that edge's label is
          // kept.
          outLab.push_back(labS);
        }
        out.push_back(E);
        outLab.push_back(lab[i]);
      } else if (inside(sS)) {
        out.push_back(cut());
        // On exit the path continues along the boundary. The offset of one separates boundary edge
        // 0, stored as -1, from polygon edge 0.
        outLab.push_back(-(e + 1));
      }
    }
    // The next boundary edge works on this pass's result; points and labels must be swapped
    // together to stay paired.
    cur.swap(out);
    lab.swap(outLab);
  }
  // The ring is written without repeating its first vertex. A concave polygon that splits into
  // several parts still comes out as one ring, with the parts linked along the boundary.
  for (size_t i = 0; i < cur.size(); ++i) {
    clippedVertices.append(cur[i]);
    if (labels) labels->append(lab[i]);
  }
  return ZcGe::eOk;
}
