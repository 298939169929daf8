// Crossings of a point list with drawing entities, built on the geometry
// library's linear and circular intersections.
#include <appearance/KxGeIntersection.h>

#include "KxStInternal.h"

#include <db/Database.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <dbent/Vertex.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>

#include <cmath>
#include <memory>

namespace {

bool extendsArgument(ZcDb::Intersect extend) {
  return extend == ZcDb::kExtendArg || extend == ZcDb::kExtendBoth;
}

// Entity coordinates of a polyline with the given normal to world.
ZcGePoint3d toWorld(ZcGePoint3d p, const ZcGeVector3d& normal) {
  p.transformBy(ZcGeMatrix3d::planeToWorld(normal));
  return p;
}

ZcGeVector3d toWorld(ZcGeVector3d v, const ZcGeVector3d& normal) {
  v.transformBy(ZcGeMatrix3d::planeToWorld(normal));
  return v;
}

// The segment against a linear entity, one point per hit.
void segmentWithLinear(const ZcGeLineSeg3d& seg, const ZcGeLinearEnt3d& other, const ZcGePlane* plane,
                       ZcGePoint3dArray& out) {
  ZcGePoint3d onThis, onOther;
  if (plane) {
    if (seg.projIntersectWith(other, plane->normal(), onThis, onOther)) out.append(onThis);
  } else if (seg.intersectWith(other, onThis)) {
    out.append(onThis);
  }
}

// The segment against an arc or circle; the points on the arc.
void segmentWithArc(const ZcGeLineSeg3d& seg, const ZcGeCircArc3d& arc, const ZcGePlane* plane,
                    ZcGePoint3dArray& out) {
  int n = 0;
  ZcGePoint3d p1, p2;
  if (plane) {
    ZcGePoint3d l1, l2;
    if (!arc.projIntersectWith(seg, plane->normal(), n, p1, p2, l1, l2)) return;
  } else if (!arc.intersectWith(seg, n, p1, p2)) {
    return;
  }
  if (n >= 1) out.append(p1);
  if (n >= 2) out.append(p2);
}

// The source lines a failed spline intersection stops the host with.
struct SplineStopLines {
  int flat;
  int withPlane;
};
constexpr SplineStopLines kStops2d{306, 309};
constexpr SplineStopLines kStops3d{383, 386};

// A spline-fit polyline: each segment of the list as a line, asked of the
// polyline's spline (extension of the drawing entity = extension of the
// spline, which is now the intersecting object).

template <class Polyline>
Zcad::ErrorStatus throughSpline(const ZcGePoint3dArray& points, const Polyline* polyline, ZcDb::Intersect extend,
                                const ZcGePlane* plane, const SplineStopLines& failLines, ZcGePoint3dArray& out) {
  ZcDbSpline* raw = nullptr;
  const Zcad::ErrorStatus got = polyline->getSpline(raw);
  if (got != Zcad::eOk) return got;
  std::unique_ptr<ZcDbSpline> spline(raw);
  const ZcDb::Intersect mode = extendsArgument(extend) ? ZcDb::kExtendThis : ZcDb::kOnBothOperands;
  for (int i = 0; i + 1 < points.length(); ++i) {
    ZcDbLine line(points[i], points[i + 1]);
    line.setNormal(ZcGeVector3d::kZAxis);
    Zcad::ErrorStatus es;
    if (plane)
      es = spline->intersectWith(&line, mode, *plane, out);
    else
      es = spline->intersectWith(&line, mode, out);
    // A spline the host cannot intersect stops the host, the line telling
    // which polyline kind and whether a plane was given.
    if (es != Zcad::eOk) kxst::failStatus(L"KxGeIntersection", plane ? failLines.withPlane : failLines.flat, es);
  }
  return Zcad::eOk;
}

// A vertex of a heavy polyline, whether held in memory or in a database.
template <class Vertex, class Visit>
Zcad::ErrorStatus forEachVertex(ZcDbObjectIterator* it, Visit visit) {
  if (it == nullptr) return Zcad::eNullObjectPointer;
  std::unique_ptr<ZcDbObjectIterator> owner(it);
  for (it->start(); !it->done(); it->step()) {
    const ZcDbObjectId id = it->objectId();
    if (id.isNull()) {
      const Vertex* v = Vertex::cast(it->entity());
      if (v == nullptr) return Zcad::eWrongObjectType;
      visit(*v);
      continue;
    }
    // A vertex that cannot be opened (a damaged drawing, or a vertex held open
    // elsewhere) answers with the open's status: stopping the host there would
    // end the session over one entity of the drawing.
    Vertex* v = nullptr;
    const Zcad::ErrorStatus es = zcdbOpenObject(v, id, ZcDb::kForRead);
    if (es != Zcad::eOk) return es;
    visit(*v);
    v->close();
  }
  return Zcad::eOk;
}

// The lightweight polyline's segments as 2D curves (lines and arcs).
struct Piece {
  bool isArc = false;
  ZcGeLineSeg2d line;
  ZcGeCircArc2d arc;
};

void collectPieces(const ZcDbPolyline* polyline, std::vector<Piece>& pieces) {
  const unsigned int n = polyline->numVerts();
  for (unsigned int i = 0; i < n; ++i) {
    Piece piece;
    switch (polyline->segType(i)) {
      case ZcDbPolyline::kLine:
        if (polyline->getLineSegAt(i, piece.line) != Zcad::eOk) continue;
        break;
      case ZcDbPolyline::kArc:
        if (polyline->getArcSegAt(i, piece.arc) != Zcad::eOk) continue;
        piece.isArc = true;
        break;
      default:
        continue;
    }
    pieces.push_back(piece);
  }
}

void appendPieceCrossings(const Piece& a, const Piece& b, ZcGePoint3dArray& out) {
  int n = 0;
  ZcGePoint2d p1, p2;
  if (!a.isArc && !b.isArc) {
    if (a.line.intersectWith(b.line, p1)) out.append(ZcGePoint3d(p1.x, p1.y, 0.0));
    return;
  }
  bool hit;
  if (a.isArc && b.isArc)
    hit = a.arc.intersectWith(b.arc, n, p1, p2);
  else if (a.isArc)
    hit = a.arc.intersectWith(b.line, n, p1, p2);
  else
    hit = b.arc.intersectWith(a.line, n, p1, p2);
  if (!hit) return;
  if (n >= 1) out.append(ZcGePoint3d(p1.x, p1.y, 0.0));
  if (n >= 2) out.append(ZcGePoint3d(p2.x, p2.y, 0.0));
}

Zcad::ErrorStatus emptyIsOne(const ZcGePoint3dArray& out) {
  return out.isEmpty() ? static_cast<Zcad::ErrorStatus>(1) : Zcad::eOk;
}

}  // namespace

// --- Lines ---

Zcad::ErrorStatus KxGeIntersection::intLine(const ZcGePoint3dArray& points, const ZcGeLine3d& line,
                                            ZcGePoint3dArray& out) {
  for (int i = 0; i + 1 < points.length(); ++i)
    segmentWithLinear(ZcGeLineSeg3d(points[i], points[i + 1]), line, nullptr, out);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxGeIntersection::intLine(const ZcGePoint3dArray& points, const ZcDbLine* line,
                                            ZcDb::Intersect extend, const ZcGePlane* plane, ZcGePoint3dArray& out) {
  // No entity: a status instead of the crash of reading through a null pointer.
  if (line == nullptr) return Zcad::eNullEntityPointer;
  return intLine(points, ZcGeLineSeg3d(line->startPoint(), line->endPoint()), extend, plane, out);
}

Zcad::ErrorStatus KxGeIntersection::intLine(const ZcGePoint3dArray& points, const ZcGeLineSeg3d& segment,
                                            ZcDb::Intersect extend, const ZcGePlane* plane, ZcGePoint3dArray& out) {
  const ZcGeLine3d whole(segment.startPoint(), segment.endPoint());
  const ZcGeLinearEnt3d& other = extendsArgument(extend) ? static_cast<const ZcGeLinearEnt3d&>(whole)
                                                         : static_cast<const ZcGeLinearEnt3d&>(segment);
  for (int i = 0; i + 1 < points.length(); ++i)
    segmentWithLinear(ZcGeLineSeg3d(points[i], points[i + 1]), other, plane, out);
  return Zcad::eOk;
}

// --- Arcs and circles ---

Zcad::ErrorStatus KxGeIntersection::intArc(const ZcGePoint3dArray& points, const ZcDbArc* arc, ZcDb::Intersect extend,
                                           const ZcGePlane* plane, ZcGePoint3dArray& out) {
  // No entity: a status instead of the crash of reading through a null pointer.
  if (arc == nullptr) return Zcad::eNullEntityPointer;
  const ZcGeVector3d normal = arc->normal();
  const ZcGeCircArc3d geArc(arc->center(), normal, normal.perpVector(), arc->radius(), arc->startAngle(),
                            arc->endAngle());
  return intArc(points, geArc, extend, plane, out);
}

Zcad::ErrorStatus KxGeIntersection::intArc(const ZcGePoint3dArray& points, const ZcGeCircArc3d& arc,
                                           ZcDb::Intersect extend, const ZcGePlane* plane, ZcGePoint3dArray& out) {
  if (extendsArgument(extend)) {
    const ZcGeCircArc3d circle(arc.center(), arc.normal(), arc.refVec(), arc.radius());
    return intCircle(points, circle, extend, plane, out);
  }
  for (int i = 0; i + 1 < points.length(); ++i)
    segmentWithArc(ZcGeLineSeg3d(points[i], points[i + 1]), arc, plane, out);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxGeIntersection::intCircle(const ZcGePoint3dArray& points, const ZcDbCircle* circle,
                                              ZcDb::Intersect extend, const ZcGePlane* plane, ZcGePoint3dArray& out) {
  // No entity: a status instead of the crash of reading through a null pointer.
  if (circle == nullptr) return Zcad::eNullEntityPointer;
  const ZcGeCircArc3d geCircle(circle->center(), circle->normal(), circle->radius());
  return intCircle(points, geCircle, extend, plane, out);
}

Zcad::ErrorStatus KxGeIntersection::intCircle(const ZcGePoint3dArray& points, const ZcGeCircArc3d& circle,
                                              ZcDb::Intersect /*extend*/, const ZcGePlane* plane,
                                              ZcGePoint3dArray& out) {
  for (int i = 0; i + 1 < points.length(); ++i)
    segmentWithArc(ZcGeLineSeg3d(points[i], points[i + 1]), circle, plane, out);
  return Zcad::eOk;
}

// --- Heavy polylines ---

Zcad::ErrorStatus KxGeIntersection::intPline(const ZcGePoint3dArray& points, ZcDb2dPolyline* polyline,
                                             ZcDb::Intersect extend, const ZcGePlane* plane, ZcGePoint3dArray& out) {
  // No entity: a status instead of the crash of reading through a null pointer.
  if (polyline == nullptr) return Zcad::eNullEntityPointer;
  const ZcGeVector3d normal = polyline->normal();
  const int type = static_cast<int>(polyline->polyType());
  if (type < 0 || type > 3) return Zcad::eInvalidInput;
  if (type >= 2) return throughSpline(points, polyline, extend, plane, kStops2d, out);

  ZcGePoint3dArray vertices;
  ZcGeDoubleArray bulges;
  if (const Zcad::ErrorStatus es = util_scanPline(polyline, vertices, bulges); es != Zcad::eOk) return es;
  const int n = vertices.length();
  for (int i = 0; i + 1 < n; ++i) {
    // Only the polyline's last segment carries the caller's extension.
    const ZcDb::Intersect mode = i + 2 == n ? extend : ZcDb::kOnBothOperands;
    // A bulge between coincident vertices has no arc (its centre and radius
    // would be undefined and give garbage crossings): the segment is taken as
    // the empty segment between them.
    const ZcGePoint2d from(vertices[i].x, vertices[i].y), to(vertices[i + 1].x, vertices[i + 1].y);
    const bool distinct = !from.isEqualTo(to);
    if (bulges[i] > 1e-10 && distinct) {
      ZcGeCircArc3d arc;
      Zcad::ErrorStatus es = util_makeArc(vertices[i], vertices[i + 1], bulges[i], normal, arc);
      if (es != Zcad::eOk) kxst::failStatus(L"KxGeIntersection", 276, es);
      es = intArc(points, arc, mode, plane, out);
      if (es != Zcad::eOk) kxst::failStatus(L"KxGeIntersection", 277, es);
    } else {
      const ZcGeLineSeg3d seg(toWorld(vertices[i], normal), toWorld(vertices[i + 1], normal));
      const Zcad::ErrorStatus es = intLine(points, seg, mode, plane, out);
      if (es != Zcad::eOk) kxst::failStatus(L"KxGeIntersection", 282, es);
    }
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxGeIntersection::intPline(const ZcGePoint3dArray& points, ZcDb3dPolyline* polyline,
                                             ZcDb::Intersect extend, const ZcGePlane* plane, ZcGePoint3dArray& out) {
  // No entity: a status instead of the crash of reading through a null pointer.
  if (polyline == nullptr) return Zcad::eNullEntityPointer;
  switch (polyline->polyType()) {
    case ZcDb::k3dSimplePoly: {
      ZcGePoint3dArray vertices;
      if (const Zcad::ErrorStatus es = util_scanPline(polyline, vertices); es != Zcad::eOk) return es;
      const int n = vertices.length();
      for (int i = 0; i + 1 < n; ++i) {
        const ZcDb::Intersect mode = i + 2 == n ? extend : ZcDb::kOnBothOperands;
        const Zcad::ErrorStatus es = intLine(points, ZcGeLineSeg3d(vertices[i], vertices[i + 1]), mode, plane, out);
        if (es != Zcad::eOk) return es;
      }
      return Zcad::eOk;
    }
    case ZcDb::k3dQuadSplinePoly:
    case ZcDb::k3dCubicSplinePoly:
      return throughSpline(points, polyline, extend, plane, kStops3d, out);
    default:
      return Zcad::eInvalidInput;
  }
}

// --- Lightweight polylines ---

Zcad::ErrorStatus KxGeIntersection::intPline(ZcDbPolyline* a, ZcDbPolyline* b, ZcGePoint3dArray& out) {
  // No entity: nothing found instead of the crash of reading through a null pointer.
  if (a == nullptr || b == nullptr) return emptyIsOne(out);
  std::vector<Piece> first, second;
  collectPieces(a, first);
  collectPieces(b, second);
  for (const Piece& p : first)
    for (const Piece& q : second) appendPieceCrossings(p, q, out);
  return emptyIsOne(out);
}

Zcad::ErrorStatus KxGeIntersection::intPline(ZcDbPolyline* polyline, const ZcGeLineSeg2d& segment,
                                             ZcGePoint3dArray& out) {
  // No entity: nothing found instead of the crash of reading through a null pointer.
  if (polyline == nullptr) return emptyIsOne(out);
  std::vector<Piece> pieces;
  collectPieces(polyline, pieces);
  Piece seg;
  seg.line = segment;
  for (const Piece& p : pieces) appendPieceCrossings(p, seg, out);
  return emptyIsOne(out);
}

// --- Helpers ---

Zcad::ErrorStatus KxGeIntersection::util_scanPline(ZcDb2dPolyline* polyline, ZcGePoint3dArray& vertices,
                                                   ZcGeDoubleArray& bulges) {
  // No entity: a status instead of the crash of reading through a null pointer.
  if (polyline == nullptr) return Zcad::eNullEntityPointer;
  const double elevation = polyline->elevation();
  return forEachVertex<ZcDb2dVertex>(polyline->vertexIterator(), [&](const ZcDb2dVertex& v) {
    ZcGePoint3d p = v.position();
    p.z = elevation;
    vertices.append(p);
    bulges.append(v.bulge());
  });
}

Zcad::ErrorStatus KxGeIntersection::util_scanPline(ZcDb3dPolyline* polyline, ZcGePoint3dArray& vertices) {
  // No entity: a status instead of the crash of reading through a null pointer.
  if (polyline == nullptr) return Zcad::eNullEntityPointer;
  return forEachVertex<ZcDb3dPolylineVertex>(polyline->vertexIterator(),
                                             [&](const ZcDb3dPolylineVertex& v) { vertices.append(v.position()); });
}

Zcad::ErrorStatus KxGeIntersection::util_makeArc(const ZcGePoint3d& start, const ZcGePoint3d& end, double bulge,
                                                 const ZcGeVector3d& normal, ZcGeCircArc3d& arc) {
  const ZcGeCircArc2d flat(ZcGePoint2d(start.x, start.y), ZcGePoint2d(end.x, end.y), bulge, false);
  const ZcGePoint2d c = flat.center();
  const ZcGePoint2d s = flat.startPoint();
  const ZcGePoint3d centre = toWorld(ZcGePoint3d(c.x, c.y, start.z), normal);
  const ZcGePoint3d startPoint = toWorld(ZcGePoint3d(s.x, s.y, start.z), normal);
  // The sense comes from the arc's clockwise flag, not from comparing its
  // angles: they always increase here, so a start angle above the end angle
  // never marks a clockwise arc, and a negative bulge would give the arc
  // mirrored about its chord (crossings where the polyline has none).
  const ZcGeVector3d arcNormal = toWorld(flat.isClockWise() ? -ZcGeVector3d::kZAxis : ZcGeVector3d::kZAxis, normal);
  const ZcGeVector3d ref = startPoint - centre;
  arc.set(centre, arcNormal, ref, ref.length(), 0.0, std::fabs(flat.endAng() - flat.startAng()));
  return Zcad::eOk;
}
