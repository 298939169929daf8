/*
 * Converts polyline entities to lists of points and bulges, and clips 2D polylines and lines. The
 * three polyline classes are first read into one common form; the conversion then weeds out
 * points, splits long lines and arcs, and appends the result to two parallel arrays. Polyline
 * clipping translates the points returned by the boundary into parameters along the source
 * polyline, pairs them as start and end of each piece, and cuts the source there. This allows the
 * part outside to be found as the complement of the part inside.
 */
#include <toolkit/KxUtPolylineTools.h>

#include <toolkit/KxUtBulge.h>

#include <db/Database.h>
#include <db/ObjectId.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/Vertex.h>
#include <ge/BoundBlock2d.h>
#include <ge/CircArc3d.h>
#include <ge/ClipBoundary2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Polyline2d.h>
#include <numerics/KxMtMathematics.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {


// One point of a polyline being converted: the segment that starts here is
// an arc with this bulge, or straight.
struct PolyPoint {
  ZcGePoint3d position;
  bool arc = false;
  double bulge = 0.0;
};

// Opens the iterator's vertex by id for read; null when it has no id or
// cannot be opened as that kind of vertex.
template <typename VertexT>
VertexT* OpenVertex(ZcDbObjectIterator& it) {
  // A vertex that is returned is still open, and the caller must close it. An object of another
  // kind is closed here before null is returned.
  ZcDbObjectId id = it.objectId();
  if (id.isNull()) return nullptr;
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk || object == nullptr) return nullptr;
  if (VertexT* v = VertexT::cast(object)) return v;
  object->close();
  return nullptr;
}

// The vertices of a 2D polyline of the simple kind (spline and curve-fit
// vertices left out). `fromIterator`: a vertex that cannot be opened by id is
// read from the iterator itself (a polyline held in memory).
template <typename Fn>
int ForEach2dVertex(const ZcDb2dPolyline* poly, bool fromIterator, Fn&& fn) {
  int count = 0;
  std::unique_ptr<ZcDbObjectIterator> it(poly->vertexIterator());
  if (!it) return 0;
  for (it->start(); !it->done(); it->step()) {
    ZcDb2dVertex* v = OpenVertex<ZcDb2dVertex>(*it);
    // Only a vertex opened here may be closed below; one taken from the iterator was never opened
    // by this loop.
    const bool opened = v != nullptr;
    if (v == nullptr && fromIterator) v = ZcDb2dVertex::cast(it->entity());
    if (v == nullptr) continue;
    if (v->vertexType() == ZcDb::k2dVertex) {
      fn(v->position(), v->bulge());
      ++count;
    }
    if (opened) v->close();
  }
  return count;
}

// The same walk for 3D polylines: only simple vertices are passed on and counted, and each vertex
// that was opened is closed after use.
template <typename Fn>
int ForEach3dVertex(const ZcDb3dPolyline* poly, bool fromIterator, Fn&& fn) {
  int count = 0;
  std::unique_ptr<ZcDbObjectIterator> it(poly->vertexIterator());
  if (!it) return 0;
  for (it->start(); !it->done(); it->step()) {
    ZcDb3dPolylineVertex* v = OpenVertex<ZcDb3dPolylineVertex>(*it);
    const bool opened = v != nullptr;
    if (v == nullptr && fromIterator) v = ZcDb3dPolylineVertex::cast(it->entity());
    if (v == nullptr) continue;
    if (v->vertexType() == ZcDb::k3dSimpleVertex) {
      fn(v->position());
      ++count;
    }
    if (opened) v->close();
  }
  return count;
}

// Reads the polyline's points; false for an entity of another kind.
bool ReadPoints(ZcDbEntity* entity, std::vector<PolyPoint>& out, int& vertexCount, bool& closed) {
  if (const ZcDbPolyline* lw = ZcDbPolyline::cast(entity)) {
    const unsigned n = lw->numVerts();
    for (unsigned i = 0; i < n; ++i) {
      PolyPoint p;
      lw->getPointAt(i, p.position);
      p.arc = lw->segType(i) == ZcDbPolyline::kArc;
      lw->getBulgeAt(i, p.bulge);
      out.push_back(p);
    }
    vertexCount = int(n);
    closed = lw->isClosed();
    return true;
  }
  if (const ZcDb2dPolyline* p2 = ZcDb2dPolyline::cast(entity)) {
    vertexCount = ForEach2dVertex(p2, true, [&](const ZcGePoint3d& pos, double bulge) {
      // A 2D vertex has no segment type to ask for here, so a bulge other than 0 marks the arc.
      out.push_back({pos, bulge != 0.0, bulge});
    });
    closed = p2->isClosed();
    return true;
  }
  if (const ZcDb3dPolyline* p3 = ZcDb3dPolyline::cast(entity)) {
    vertexCount = ForEach3dVertex(p3, true, [&](const ZcGePoint3d& pos) { out.push_back({pos, false, 0.0}); });
    closed = p3->isClosed();
    return true;
  }
  return false;
}

// Weeds out points too close together or on a nearly straight line; points
// at either end of an arc segment stay.
std::vector<PolyPoint> Weed(const std::vector<PolyPoint>& pts, bool byDistance, bool byAngle, double maxDistance,
                            double angle, int& removed) {
  std::vector<PolyPoint> kept;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The last point has no successor to be tested against and always stays, so the end of the
    // polyline does not move.
    if (i + 1 == n) {
      kept.push_back(pts[i]);
      continue;
    }
    // Of two coincident points the earlier one goes, because the later one carries the bulge of
    // the segment that leads on.
    if (pts[i].position.isEqualTo(pts[i + 1].position)) {
      ++removed;
      continue;
    }
    if (kept.empty()) {
      kept.push_back(pts[i]);
      continue;
    }
    const PolyPoint& k = kept.back();
    if (!k.arc && !pts[i].arc) {
      // Lengths and direction are measured from the last point kept, not from the last one read.
      // With limit 5 and points at 0, 2, 4 and 10 on a line, the distance test drops 2 (2 + 2 = 4)
      // and keeps 4 (4 + 6 = 10).
      const ZcGeVector3d a = pts[i].position - k.position;
      const ZcGeVector3d b = pts[i + 1].position - pts[i].position;
      const bool tooShort = byDistance && a.length() + b.length() <= maxDistance;
      // Directions that agree within the global tolerance make the angle 0:
      // points collinear as written (0.1, 0.3 and 0.3, 0.9) are seldom exactly
      // collinear in binary, and their angle comes out a rounding above 0.
      const bool tooStraight = byAngle && (a.angleTo(b) <= angle || a.isCodirectionalTo(b));
      if (tooShort || tooStraight) {
        ++removed;
        continue;
      }
    }
    kept.push_back(pts[i]);
  }
  return kept;
}

}  // namespace

void kxutLoadPoly(ZcDbEntity* polyline, ZcArray<ZcGePoint3d>& points) {
  if (polyline == nullptr) return;
  if (const ZcDbPolyline* lw = ZcDbPolyline::cast(polyline)) {
    points.setLogicalLength(0);
    for (unsigned i = 0; i < lw->numVerts(); ++i) {
      ZcGePoint3d p;
      lw->getPointAt(i, p);
      points.append(p);
    }
  } else if (const ZcDb2dPolyline* p2 = ZcDb2dPolyline::cast(polyline)) {
    // With false, only vertices that can be opened by id are read.
    ForEach2dVertex(p2, false, [&](const ZcGePoint3d& pos, double) { points.append(pos); });
  } else if (const ZcDb3dPolyline* p3 = ZcDb3dPolyline::cast(polyline)) {
    ForEach3dVertex(p3, false, [&](const ZcGePoint3d& pos) { points.append(pos); });
  }
}

// Works in a fixed order: read, add the closing point, weed, split, take the closing point off
// again. Bulge i belongs to the segment that starts at point i, so both arrays must have the same
// length on entry; new entries are appended to both together. The angle is given in degrees.
void kxutConvertPoly(ZcDbEntity* polyline, ZcArray<ZcGePoint3d>& points, ZcGeDoubleArray& bulges, double maxDistance,
                     double angle, double maxLineLength, double maxChord, int* vertexCount, int* removedCount,
                     int* addedCount, int weedByDistance, int weedByAngle, int densifyLines, int densifyArcs) {
  // Refused settings return before the counters are written. After this check the counters are set
  // to 0 first, so they are defined even if the entity yields no points.
  if (maxDistance <= 0.0 || angle < 0.0 || maxLineLength <= 0.0 || maxChord <= 0.0) return;
  int vertices = 0, removed = 0, added = 0;
  auto report = [&] {
    if (vertexCount) *vertexCount = vertices;
    if (removedCount) *removedCount = removed;
    if (addedCount) *addedCount = added;
  };
  report();
  const double angleRad = angle / 180.0 * std::numbers::pi;

  std::vector<PolyPoint> pts;
  bool closed = false;
  if (polyline == nullptr || !ReadPoints(polyline, pts, vertices, closed) || pts.empty()) {
    report();
    return;
  }
  // Repeating the first point makes the closing segment an ordinary one for weeding and splitting.
  // The vertex count was taken before and does not include it.
  if (closed && !(pts.size() == 2 && pts[0].position.isEqualTo(pts[1].position))) {
    pts.push_back({pts[0].position, pts[0].arc, 0.0});
  }

  std::vector<PolyPoint> kept =
      (weedByDistance || weedByAngle) ? Weed(pts, weedByDistance != 0, weedByAngle != 0, maxDistance, angleRad, removed)
                                      : pts;

  const int firstOut = points.length();
  if (!(densifyLines || densifyArcs)) {
    for (const PolyPoint& p : kept) {
      points.append(p.position);
      bulges.append(p.bulge);
    }
  } else {
    points.append(kept[0].position);
    bulges.append(kept[0].bulge);
    for (std::size_t i = 1; i < kept.size(); ++i) {
      const PolyPoint& a = kept[i - 1];
      const PolyPoint& p = kept[i];
      if (!a.arc && densifyLines) {
        const double len = a.position.distanceTo(p.position);
        if (len > maxLineLength) {
          // Rounding up keeps each part within the limit: length 10 with limit 3 gives 4 parts, so
          // points are added at 2.5, 5 and 7.5.
          const int n = int(std::ceil(len / maxLineLength));
          for (int j = 1; j < n; ++j) {
            points.append(a.position + (p.position - a.position) * (double(j) / n));
            bulges.append(0.0);
          }
          added += n - 1;
        }
      } else if (a.arc && densifyArcs) {
        ZcGeCircArc3d arc;
        const ZcGeLineSeg3d chord(a.position, p.position);
        if (kxutGetArcByBulge(arc, chord, a.bulge)) {
          const double r = arc.radius();
          const double s = r * std::fabs(arc.endAng() - arc.startAng());
          // asin is defined only up to 1, so an arc whose diameter is below the chord limit is
          // left as an arc.
          if (r > 0.0 && maxChord <= 2.0 * r) {
            // The arc length that belongs to a chord of maxChord. For r = 10 and maxChord = 10 it
            // is 10.47; a quarter circle of 15.71 then needs 2 parts, which adds one point.
            const double piece = 2.0 * r * std::asin(maxChord / (2.0 * r));
            const int n = piece > 0.0 ? int(std::ceil(s / piece)) : 0;
            if (n > 1) {
              // Equally spaced along the arc from A towards P.
              const double t0 = arc.paramOf(a.position), t1 = arc.paramOf(p.position);
              // The arc's start angle may belong to either end of the segment. The end whose
              // parameter is nearer to it decides the direction, so that the new points follow the
              // polyline's order.
              const bool fromStart = std::fabs(t0 - arc.startAng()) <= std::fabs(t1 - arc.startAng());
              for (int j = 1; j < n; ++j) {
                const double f = double(j) / n;
                const double t = fromStart ? arc.startAng() + f * (arc.endAng() - arc.startAng())
                                           : arc.endAng() - f * (arc.endAng() - arc.startAng());
                points.append(arc.evalPoint(t));
                bulges.append(0.0);
              }
              // After n - 1 new entries, A's entry lies n places from the end. Its old bulge would
              // bend the first short chord.
              bulges[bulges.length() - n] = 0.0;  // A's bulge: A now starts a chord
              added += n - 1;
            }
          }
        }
      }
      points.append(p.position);
      bulges.append(p.bulge);
    }
  }
  // Takes off the repeated first point. Only points added by this call are counted, since the
  // arrays may have held others before.
  if (closed && points.length() - firstOut > 2) {
    points.removeLast();
    bulges.removeLast();
  }
  report();
}

namespace {

// Parameter of a point on the polyline's segment `seg` (vertex i has
// parameter i): the segment's index plus the point's fraction of it.
double ParamOnSegment(const ZcGePoint2dArray& v, int seg, const ZcGePoint2d& p) {
  // Needs at least two points, which ParamOf checks. The index is limited to existing segments.
  const int last = v.length() - 1;
  seg = std::max(0, std::min(seg, last - 1));
  const ZcGeVector2d d = v[seg + 1] - v[seg];
  const double len2 = d.dotProduct(d);
  // Projects the point on the segment: on segment 2 from (0, 0) to (10, 0), the point (4, 1) gives
  // 2.4. A segment without length gives fraction 0, which avoids a division by zero.
  double f = len2 > 0.0 ? (p - v[seg]).dotProduct(d) / len2 : 0.0;
  f = std::max(0.0, std::min(1.0, f));
  return seg + f;
}

// The parameter of a clipped point: on the segment its labels name, else on
// the nearest segment.
double ParamOf(const ZcGePoint2dArray& v, const ZcGeIntArray& labels, int k, const ZcGePoint2d& p) {
  if (v.length() < 2) return 0.0;
  int seg = -1;
  // The label of the following point is asked first, as it names the segment that leads on from
  // this point; the point's own label comes second. Negative labels name no segment.
  if (k + 1 < labels.length() && labels[k + 1] >= 0) seg = labels[k + 1];
  else if (k < labels.length() && labels[k] >= 0) seg = labels[k];
  if (seg >= 0 && seg < v.length() - 1) return ParamOnSegment(v, seg, p);
  double best = 0.0, bestDist = -1.0;
  for (int i = 0; i + 1 < v.length(); ++i) {
    const double t = ParamOnSegment(v, i, p);
    const ZcGePoint2d q = v[i] + (v[i + 1] - v[i]) * (t - i);
    const double dist = q.distanceTo(p);
    // The strict comparison lets the earliest segment win when two are equally near; a negative
    // bestDist means that none has been measured yet.
    if (bestDist < 0.0 || dist < bestDist) {
      bestDist = dist;
      best = t;
    }
  }
  return best;
}

// The reverse of ParamOnSegment: 2.4 gives the point four tenths along segment 2. The end
// parameter falls on the last segment with fraction 1, so no vertex beyond the end is read.
ZcGePoint2d PointAt(const ZcGePoint2dArray& v, double t) {
  const int last = v.length() - 1;
  if (last <= 0) return v.length() ? v[0] : ZcGePoint2d();
  int i = std::max(0, std::min(int(std::floor(t)), last - 1));
  return v[i] + (v[i + 1] - v[i]) * (t - i);
}

}  // namespace

// The new pieces are appended and belong to the caller. The returns of FALSE all come before a
// piece is created.
int kxutClipPolyline(const ZcGeClipBoundary2d& boundary, const ZcGePolyline2d& polyline,
                     ZcArray<ZcGePolyline2d*>& pieces, bool keepInside) {
  ZcGePoint2dArray v;
  for (int i = 0; i < polyline.numFitPoints(); ++i) v.append(polyline.fitPointAt(i));
  ZcGePoint2dArray q;
  ZcGe::ClipCondition condition = ZcGe::kInvalid;
  ZcGeIntArray labels;
  if (boundary.clipPolyline(v, q, condition, &labels) != ZcGe::eOk) return FALSE;
  const double endParam = double(v.length() - 1);
  std::vector<double> params;
  switch (condition) {
    case ZcGe::kInvalid:
      return FALSE;
    case ZcGe::kAllSegmentsInside:
      if (!keepInside) return FALSE;
      break;
    case ZcGe::kAllSegmentsOutsideZeroWinds:
      if (keepInside) return FALSE;
      // The full parameter range makes the whole polyline one piece when the clipper returns no
      // points.
      params = {0.0, endParam};
      break;
    default:
      break;
  }
  bool open = false;
  const int m = q.length();
  for (int k = 0; k < m; ++k) {
    const double t = ParamOf(v, labels, k, q[k]);
    if (k == m - 1) {
      // A label of 0 or more at k + 1 is read as a stretch of the source running from point k to
      // the next. The first such point starts a piece, the point where the stretches stop ends it,
      // and the last point is always recorded.
      params.push_back(t);
    } else if (k + 1 < labels.length() && labels[k + 1] >= 0) {
      if (!open) params.push_back(t);
      open = true;
    } else if (k < labels.length() && labels[k] >= 0) {
      params.push_back(t);
      open = false;
    }
  }
  // Turns the inside ranges into the outside ones by adding or removing the two ends. With end
  // parameter 4, {1.5, 2.5} becomes {0, 1.5, 2.5, 4}, and {0, 2.5} becomes {2.5, 4}.
  if (!keepInside && condition != ZcGe::kAllSegmentsOutsideZeroWinds && !params.empty()) {
    if (params.front() != 0.0) params.insert(params.begin(), 0.0);
    else params.erase(params.begin());
    if (params.empty() || params.back() != endParam) params.push_back(endParam);
    else params.pop_back();
  }
  // Parameters are used in pairs, so an odd number cannot be divided into pieces.
  if (params.size() % 2 != 0) return FALSE;
  for (std::size_t i = 0; i + 1 < params.size(); i += 2) {
    const double s = params[i], e = params[i + 1];
    ZcGePoint2dArray pts;
    pts.append(PointAt(v, s));
    // Source vertices between the two cuts are copied: from 1.5 to 3.2 the piece gets the cut
    // point, vertices 2 and 3, and the second cut point.
    for (int j = int(std::trunc(s)) + 1; j <= int(std::trunc(e)) && j < v.length(); ++j) pts.append(v[j]);
    pts.append(PointAt(v, e));
    pieces.append(new ZcGePolyline2d(pts));
  }
  return TRUE;
}

// The clipping is left to KxMtMathematics, whose return value is passed on unchanged.
int kxutClipLine(const ZcGeBoundBlock2d& box, ZcGePoint3d& start, ZcGePoint3d& end) {
  return KxMtMathematics::kxmtClipLine(box, start, end);
}
