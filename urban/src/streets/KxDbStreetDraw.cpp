// How a street shows itself: the drawing primitives, the axis and offset
// polylines, the closing lines at the ends, the area of an offset line
// pair, the drawing with the openings that adjoining streets cut, and the
// conversion into plain host entities.
#include "KxCvLinetypes.h"
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/EntityUpdate.h>
#include <foundation/KxBsServices.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <numerics/KxGeFillet.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtBulge.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace kxcvgeom;

namespace {

int DrawAbs(int i) { return i < 0 ? -i : i; }

ZcDbDatabase* StreetDrawDb(const ZcDbObject* o) {
  ZcDbDatabase* db = o->database();
  return db != nullptr ? db : zcdbCurDwg();
}

// A polyline vertex width from a line weight: the weight value itself
// scaled by the drawing's output scale.
double StreetPolyWidth(int weight) { return kxutCalculateTxtHeightToDrw(weight, zcdbCurDwg()); }

void StreetAddVertex(ZcDbPolyline* poly, const ZcGePoint2d& p, double bulge, int weight) {
  const unsigned int at = poly->numVerts();
  poly->addVertexAt(at, p, bulge, -1.0, -1.0);
  const double w = StreetPolyWidth(weight);
  poly->setWidthsAt(at, w, w);
}

double StreetBulge(const ZcGePoint2d& s0, const ZcGePoint2d& s1, const ZcGePoint2d& s2) {
  double b = 0.0;
  kxutGetBulgeFrom3Point(lift(s0), lift(s1), lift(s2), b);
  return b;
}

template <class T>
T StreetClampEntry(const ZcArray<T>& list, int i, const T& none) {
  if (list.length() == 0) return none;
  return list[i < list.length() ? (i < 0 ? 0 : i) : list.length() - 1];
}

// Draws with FN under the given line weight and line type (the drawing's
// continuous one when none is given) and scale, then restores the traits.
template <class DrawFn>
void StreetDrawWithTraits(const KxDbStreet* street, ZcGiWorldDraw* draw, ZcDb::LineWeight lineWeight,
                          const ZcDbObjectId& lineType, double lineTypeScale, DrawFn fn) {
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  const ZcDbObjectId savedType = traits.lineTypeId();
  const ZcDb::LineWeight savedWeight = traits.lineWeight();
  const double savedScale = traits.lineTypeScale();
  ZcDbObjectId type = lineType;
  if (type.isNull()) {
    ZcDbDatabase* db = StreetDrawDb(street);
    if (db != nullptr) type = db->continuousLinetype();
  }
  traits.setLineType(type);
  traits.setLineTypeScale(lineTypeScale);
  traits.setLineWeight(lineWeight);
  fn();
  traits.setLineType(savedType);
  traits.setLineWeight(savedWeight);
  traits.setLineTypeScale(savedScale);
}

}  // namespace

// --- primitives ---

void KxDbStreet::localDrawLine(ZcGePoint3d from, ZcGePoint3d to, ZcGiWorldDraw* draw, ZcDb::LineWeight lineWeight,
                               ZcDbObjectId lineType, double lineTypeScale) const {
  if (draw == nullptr) return;
  StreetDrawWithTraits(this, draw, lineWeight, lineType, lineTypeScale, [&] {
    ZcGePoint3d pts[2] = {from, to};
    draw->geometry().polyline(2, pts, nullptr, -1);
  });
}

void KxDbStreet::localDrawArc(ZcGePoint3d start, ZcGePoint3d middle, ZcGePoint3d end, ZcGiWorldDraw* draw,
                              ZcDb::LineWeight lineWeight, ZcDbObjectId lineType, double lineTypeScale) const {
  if (draw == nullptr) return;
  StreetDrawWithTraits(this, draw, lineWeight, lineType, lineTypeScale,
                       [&] { draw->geometry().circularArc(start, middle, end); });
}

void KxDbStreet::localDrawPline(const ZcDbPolyline* polyline, ZcGiWorldDraw* draw, ZcDb::LineWeight lineWeight,
                                ZcDbObjectId lineType, double lineTypeScale) const {
  if (polyline == nullptr) return;
  const unsigned int n = polyline->numVerts();
  for (unsigned int i = 1; i < n; ++i) {
    ZcGePoint2d prev, cur;
    double b = 0.0;
    polyline->getPointAt(i - 1, prev);
    polyline->getPointAt(i, cur);
    polyline->getBulgeAt(i - 1, b);
    if (b == 0.0) {
      localDrawLine(lift(prev), lift(cur), draw, lineWeight, lineType, lineTypeScale);
      continue;
    }
    // A bulge of 10000 or more (a near-full circle over a tiny chord) is left
    // out; any other is drawn through the arc's middle.
    if (std::fabs(b) >= 10000.0) continue;
    const double c = prev.distanceTo(cur);
    // A bulged segment between two equal points has no direction: its arc
    // would be drawn through points that are not numbers.
    if (c <= 0.0) continue;
    const double t = 2.0 * std::atan(std::fabs(b));
    ZcGeVector2d nrm(-(cur.y - prev.y), cur.x - prev.x);
    nrm = nrm / c * (b >= 0.0 ? 1.0 : -1.0);
    const double R = (c / 2.0) / std::sin(t);
    const double h = (c / 2.0) / std::tan(t);
    const ZcGePoint2d mid(0.5 * (prev.x + cur.x), 0.5 * (prev.y + cur.y));
    const ZcGePoint2d m = mid + nrm * h - nrm * R;
    localDrawArc(lift(prev), lift(m), lift(cur), draw, lineWeight, lineType, lineTypeScale);
  }
}

// --- polylines ---

int KxDbStreet::CreateAxesPoly(ZcDbPolyline*& polyline) const {
  assertReadEnabled();
  polyline = nullptr;
  const int count = static_cast<int>(m_vertices.size());
  if (count < 2) return 0;
  auto poly = std::make_unique<ZcDbPolyline>();
  poly->setLinetype(L"CENTER");
  poly->setLinetypeScale(kxutCalculateTxtHeightToDrw(0.1, zcdbCurDwg()));
  if (!layerId().isNull()) poly->setLayer(layerId());
  // An extended start begins at the joint: vertex 1, or its rounding,
  // which leaves from the borrowed first segment.
  ZcGePoint2d prev = plan(m_vertices[0]->getVertex());
  if (!m_startExtended) StreetAddVertex(poly.get(), prev, 0.0, m_vertices[0]->getThickness(0));
  const int last = numVerts() - 1;
  for (int i = 1; i <= last; ++i) {
    const KxRsStreetVertex& v = *m_vertices[static_cast<std::size_t>(i)];
    const bool endHere = i == last && !m_endContinuationId.isNull();
    if (v.getJoinType() == KxRsStreetVertex::kJoinRound && i < count - 1) {
      // The rounding of the axis polyline: the vertex's radius plus its
      // outermost left width, or a point arc at the vertex when the legs
      // point the same way.
      ZcGeCircArc2d arc;
      const ZcGePoint2d V = plan(v.getVertex());
      const ZcGePoint2d W = plan(m_vertices[static_cast<std::size_t>(i + 1)]->getVertex());
      if (std::fabs(angleBetween(prev - V, W - V)) < 1e-7) {
        pointArc(arc, V);
      } else {
        const double r = v.getRadius() + v.getWidth(getWidthNum() - 1, 1);
        if (KxGeFillet::math_fillet_TT_arc_radius(prev, V, W, r, arc) != 1) return 0;
      }
      ZcGePoint2d s0, s1, s2;
      arcSamples(arc, s0, s1, s2);
      StreetAddVertex(poly.get(), s0, arcIsPoint(arc) ? 0.0 : StreetBulge(s0, s1, s2), v.getThickness(0));
      StreetAddVertex(poly.get(), endHere ? plan(m_endContinuationPoint) : s2, 0.0, v.getThickness(0));
      prev = s2;
    } else {
      StreetAddVertex(poly.get(), endHere ? plan(m_endContinuationPoint) : plan(v.getVertex()), 0.0,
                      v.getThickness(0));
      prev = plan(v.getVertex());
    }
  }
  polyline = poly.release();
  return 1;
}

// Where offset line k on SIDE of this street meets the street that runs on
// from its start (atStart) or end, whose piece A-B there leads to it. That
// street recorded for its matching line where its own line (with its
// rounding of the joint) starts: this street's line runs to that point, as
// it is drawn, so that the two streets' lines and closing lines meet in one
// point, also where a sharp joint puts it beyond the piece's own end or
// the two streets' widths differ there. Without such a record, the point
// of the piece nearest the continuation point. The nearest point alone
// would, at a sharp joint, end the polyline a strip width short of (or
// beyond) the line as drawn and the other street's polyline: the area and
// the intersections taken from it come out wrong (half the area of a
// straight street continued round a sharp corner, outlines of streets of
// different widths that no longer meet).
ZcGePoint2d KxDbStreet::StreetContinuationJoint(int k, int side, bool atStart, const ZcGePoint2d& a, const ZcGePoint2d& b) const {
  const KxDbStreet* self = this;
  const ZcDbObjectId cont = atStart ? m_startContinuationId : m_endContinuationId;
  const ZcGePoint2d nearest = closestOnSegment(a, b, plan(atStart ? m_startContinuationPoint : m_endContinuationPoint));
  const ZcDbObjectId me = m_intersectionStreetId.isNull() ? self->objectId() : ZcDbObjectId(m_intersectionStreetId);
  if (cont.isNull() || cont == me || cont == self->objectId()) return nearest;
  KxDbStreet* other = nullptr;
  if (zcdbOpenObject(other, cont, ZcDb::kForRead) != Zcad::eOk || other == nullptr) return nearest;
  const bool theirStart = other->getStartExtended() && other->getStartId() == me;
  const bool theirEnd = !theirStart && other->getEndExtended() && other->getEndId() == me;
  ZcGePoint2d at = nearest;
  if (theirStart || theirEnd) {
    const int m = other->getIndexOffsetByName(self->getNameOffset(k));
    // Running the same way (their start on our end, or their end on our
    // start) keeps the side; running the other way swaps it.
    const bool left = (theirStart != atStart) == (side == 1);
    if (theirStart) at = left ? other->getLeftStart(m) : other->getRightStart(m);
    else at = left ? other->getLeftEnd(m) : other->getRightEnd(m);
  }
  other->close();
  return at;
}

int KxDbStreet::CreateOffsetPoly(ZcDbPolyline*& polyline, int offsetIndex, int side) const {
  assertReadEnabled();
  polyline = nullptr;
  const int count = static_cast<int>(m_vertices.size());
  if (count < 2) return 0;
  const int k = DrawAbs(offsetIndex);
  const int sd0 = side < 1 ? -1 : 1;
  ZcGePoint3d pn, pp;
  ZcGeCircArc2d startArc;
  ZcGeLineSeg2d startSeg;
  int vi = 0, sd = sd0;
  // The results of the offset computation are not checked: the polyline is
  // built from whatever the computation left in its outputs.
  localCalcStreet(vi, pn, -k, sd, nullptr, &startSeg, &startArc);
  vi = 0;
  sd = sd0;
  localCalcStreet(vi, pp, k, sd, nullptr, nullptr, nullptr);
  auto poly = std::make_unique<ZcDbPolyline>();
  if (!layerId().isNull()) poly->setLayer(layerId());
  const KxRsStreetVertex& v0 = *m_vertices[0];
  if (!m_startExtended && m_startContinuationId.isNull()) {
    if (plan(pp).distanceTo(plan(pn)) <= tol()) {
      StreetAddVertex(poly.get(), plan(pp), 0.0, v0.getThickness(k));
    } else {
      ZcGePoint2d s0, s1, s2;
      arcSamples(startArc, s0, s1, s2);
      StreetAddVertex(poly.get(), plan(pn), -StreetBulge(s0, s1, s2), v0.getThickness(k));
      StreetAddVertex(poly.get(), plan(pp), 0.0, v0.getThickness(k));
    }
  }
  ZcGePoint3d running = pp;
  const int last = numVerts() - 1;
  for (int i = 1; i <= last; ++i) {
    ZcGeLineSeg2d seg;
    // A piece without a rounding sets no arc: it keeps this point arc.
    ZcGeCircArc2d arc;
    pointArc(arc, plan(running));
    vi = i;
    sd = sd0;
    localCalcStreet(vi, running, k, sd, nullptr, &seg, &arc);
    const KxRsStreetVertex& v = *m_vertices[static_cast<std::size_t>(i)];
    ZcGePoint2d P = plan(running);
    if (i == 1 && !m_startContinuationId.isNull())
      StreetAddVertex(poly.get(), StreetContinuationJoint(k, sd0, true, seg.startPoint(), seg.endPoint()),
                      0.0, v.getThickness(k));
    const bool endHere = i == last && !m_endContinuationId.isNull();
    if (endHere) P = StreetContinuationJoint(k, sd0, false, seg.startPoint(), seg.endPoint());
    if (arc.startPoint().distanceTo(arc.endPoint()) < 1e-10 || arcIsPoint(arc) || (endHere && i == count - 1)) {
      StreetAddVertex(poly.get(), P, 0.0, v.getThickness(k));
    } else {
      ZcGePoint2d s0, s1, s2;
      arcSamples(arc, s0, s1, s2);
      StreetAddVertex(poly.get(), seg.endPoint(), StreetBulge(s0, s1, s2), v.getThickness(k));
      StreetAddVertex(poly.get(), P, 0.0, v.getThickness(k));
    }
  }
  polyline = poly.release();
  return 1;
}

double KxDbStreet::getClosestPLineTo(const ZcGePoint3d& point, ZcDbPolyline*& polyline) const {
  assertReadEnabled();
  polyline = nullptr;
  // The plan distance to a line's nearest point, seen along Z; -1 without one.
  const auto distance = [&point](const ZcDbPolyline* line) {
    ZcGePoint3d nearest;
    if (line == nullptr || line->getClosestPointTo(point, ZcGeVector3d::kZAxis, nearest, false) != Zcad::eOk)
      return -1.0;
    return plan(point).distanceTo(plan(nearest));
  };
  ZcDbPolyline* axis = nullptr;
  if (CreateAxesPoly(axis) != 1) {
    delete axis;
    return -1.0;
  }
  std::unique_ptr<ZcDbPolyline> best(axis);
  double bestDistance = distance(axis);
  if (bestDistance == 0.0) {
    polyline = best.release();
    return 0.0;
  }
  const int n = getWidthNum();
  for (int side : {-1, 1}) {
    for (int j = 1; j < n; ++j) {
      ZcDbPolyline* raw = nullptr;
      if (CreateOffsetPoly(raw, j, side) != 1) {
        delete raw;
        continue;
      }
      std::unique_ptr<ZcDbPolyline> line(raw);
      const double d = distance(raw);
      if (d < 0.0) continue;
      if (d == 0.0 || bestDistance < 0.0 || d < bestDistance) {
        best = std::move(line);
        bestDistance = d;
        if (d == 0.0) {
          polyline = best.release();
          return 0.0;
        }
      }
    }
  }
  polyline = best.release();
  return bestDistance;
}

// The piece of a polyline between the parameters t1 <= t2 by its vertices:
// the vertices up to the first one past t2 (all when none is), less those in
// front of the last one before t1, the first moved to the point at t1 and
// the last to the point at t2, each keeping its bulge.
static void StreetWalkPiece(const ZcDbPolyline& off, double t1, double t2, ZcDbPolyline& line) {
  const unsigned int count = off.numVerts();
  unsigned int below = 0;
  unsigned int keep = count;
  for (unsigned int v = 0; v < count; ++v) {
    // A polyline's parameter at a vertex is the vertex's index.
    const double t = static_cast<double>(v);
    if (t < t1) ++below;
    if (t > t2) {
      keep = v + 1;
      break;
    }
  }
  const unsigned int first = below > 0 ? below - 1 : 0;
  for (unsigned int v = first; v < keep; ++v) {
    ZcGePoint2d q;
    double b = 0.0;
    off.getPointAt(v, q);
    off.getBulgeAt(v, b);
    line.addVertexAt(line.numVerts(), q, b, -1.0, -1.0);
  }
  if (line.numVerts() == 0) return;
  ZcGePoint3d p1, p2;
  off.getPointAtParam(t1, p1);
  off.getPointAtParam(t2, p2);
  line.setPointAt(0, plan(p1));
  line.setPointAt(line.numVerts() - 1, plan(p2));
}

// The closing line at one end of offset line a (start when atStart).
int KxDbStreet::StreetClosingLine(ZcDbPolyline*& poly, int a, bool atStart) const {
  const KxDbStreet* self = this;
  poly = nullptr;
  const std::uint8_t join = atStart ? m_startJoin : m_endJoin;
  const bool extended = atStart ? m_startExtended : m_endExtended;
  const ZcArray<ZcGePoint2d>& lefts = atStart ? m_leftStartPoints : m_leftEndPoints;
  const ZcArray<ZcGePoint2d>& rights = atStart ? m_rightStartPoints : m_rightEndPoints;
  const ZcGePoint2d none;
  auto line = std::make_unique<ZcDbPolyline>();
  if (join != KxDbStreet::kJoinNone && !extended) {
    const KxDbStreet* met = self;
    KxDbStreet* opened = nullptr;
    if (join == KxDbStreet::kJoinStreet) {
      const ZcDbObjectId id = atStart ? m_startId : m_endId;
      if (!(id == self->objectId())) {
        if (id.isNull() || zcdbOpenObject(opened, id, ZcDb::kForRead) != Zcad::eOk || opened == nullptr) return 0;
        met = opened;
      }
    }
    const int k = met->getIndexOffsetByName(self->getNameOffset(a));
    ZcDbPolyline* off = nullptr;
    const int dir = atStart ? m_startDirection : m_endDirection;
    const int ok = met->CreateOffsetPoly(off, k, dir);
    if (opened != nullptr) opened->close();
    if (ok != 1 || off == nullptr) return 0;
    std::unique_ptr<ZcDbPolyline> hold(off);
    double t1 = 0.0, t2 = 0.0;
    off->getParamAtPoint(lift(StreetClampEntry(lefts, a, none)), t1);
    off->getParamAtPoint(lift(StreetClampEntry(rights, a, none)), t2);
    if (t1 > t2) std::swap(t1, t2);
    ZcGeDoubleArray params;
    params.append(t1);
    params.append(t2);
    // A cut strictly inside an arc segment: the vertex walk (keep the whole
    // segments around the piece, move their end vertices to the cut points,
    // bulges kept) would bend that arc off the met street's line. There the
    // piece is cut by the polyline's own split, which trims a cut arc along
    // its circle; every other piece is the walk's.
    auto cutsArc = [&off](double t) {
      const double whole = std::floor(t);
      if (t - whole <= 1e-12 || whole < 0.0 || whole >= static_cast<double>(off->numVerts())) return false;
      double bulge = 0.0;
      off->getBulgeAt(static_cast<unsigned int>(whole), bulge);
      return bulge != 0.0;
    };
    ZcDbVoidPtrArray pieces;
    if (t2 - t1 > 1e-12 && (cutsArc(t1) || cutsArc(t2)) && off->getSplitCurves(params, pieces) == Zcad::eOk) {
      // The piece between the two parameters.
      ZcGePoint3d p1, p2;
      off->getPointAtParam(t1, p1);
      off->getPointAtParam(t2, p2);
      for (int i = 0; i < pieces.length(); ++i) {
        auto* piece = static_cast<ZcDbPolyline*>(pieces[i]);
        ZcGePoint3d ps, pe;
        piece->getStartPoint(ps);
        piece->getEndPoint(pe);
        if (line->numVerts() == 0 && ps.distanceTo(p1) <= tol() && pe.distanceTo(p2) <= tol()) {
          for (unsigned int v = 0; v < piece->numVerts(); ++v) {
            ZcGePoint2d q;
            double b = 0.0;
            piece->getPointAt(v, q);
            piece->getBulgeAt(v, b);
            line->addVertexAt(v, q, b, -1.0, -1.0);
          }
        }
        delete piece;
      }
    }
    if (line->numVerts() == 0) StreetWalkPiece(*off, t1, t2, *line);
    if (line->numVerts() == 0) return 0;
    poly = line.release();
    return 1;
  }
  const ZcDbObjectId cont = atStart ? m_startContinuationId : m_endContinuationId;
  if (join == KxDbStreet::kJoinNone && !extended && !cont.isNull()) {
    KxDbStreet* s = nullptr;
    if (zcdbOpenObject(s, cont, ZcDb::kForRead) != Zcad::eOk || s == nullptr) return 0;
    const int k = s->getIndexOffsetByName(self->getNameOffset(a));
    const bool startMeets = s->getStartId() == self->getIntersectionStreetId();
    const ZcGePoint2d l = startMeets ? s->getLeftStart(k) : s->getLeftEnd(k);
    const ZcGePoint2d r = startMeets ? s->getRightStart(k) : s->getRightEnd(k);
    s->close();
    line->addVertexAt(0, l, 0.0, -1.0, -1.0);
    line->addVertexAt(1, r, 0.0, -1.0, -1.0);
    poly = line.release();
    return 1;
  }
  line->addVertexAt(0, StreetClampEntry(lefts, a, none), 0.0, -1.0, -1.0);
  line->addVertexAt(1, StreetClampEntry(rights, a, none), 0.0, -1.0, -1.0);
  poly = line.release();
  return 1;
}

int KxDbStreet::CreateOffsetPolyStart(ZcDbPolyline*& polyline, int a) const {
  assertReadEnabled();
  return StreetClosingLine(polyline, a, true);
}

int KxDbStreet::CreateOffsetPolyEnd(ZcDbPolyline*& polyline, int a) const {
  assertReadEnabled();
  return StreetClosingLine(polyline, a, false);
}

int KxDbStreet::joinPoly(ZcDbPolyline* poly, const ZcDbPolyline* other) {
  // An empty polyline has no end to coincide with: nothing is joined.
  if (poly == nullptr || other == nullptr || other->numVerts() == 0 || poly->numVerts() == 0) return 1;
  const unsigned int n = other->numVerts();
  ZcGePoint2d ps, pe, os, oe;
  poly->getPointAt(0, ps);
  poly->getPointAt(poly->numVerts() - 1, pe);
  other->getPointAt(0, os);
  other->getPointAt(n - 1, oe);
  const double eps = tol();
  auto bulgeOf = [other](unsigned int i) {
    double b = 0.0;
    other->getBulgeAt(i, b);
    return b;
  };
  auto pointOf = [other](unsigned int i) {
    ZcGePoint2d p;
    other->getPointAt(i, p);
    return p;
  };
  if (pe.distanceTo(oe) <= eps) {
    // Reversed: the vertex that starts a reversed segment carries the
    // negated bulge of that segment.
    poly->setBulgeAt(poly->numVerts() - 1, 0.0);
    for (int i = static_cast<int>(n) - 1; i >= 0; --i) {
      const double b = i > 0 ? -bulgeOf(static_cast<unsigned int>(i - 1)) : 0.0;
      poly->addVertexAt(poly->numVerts(), pointOf(static_cast<unsigned int>(i)), b, -1.0, -1.0);
    }
  } else if (pe.distanceTo(os) <= eps) {
    for (unsigned int i = 0; i < n; ++i) {
      poly->setBulgeAt(poly->numVerts() - 1, i > 0 ? bulgeOf(i - 1) : 0.0);
      poly->addVertexAt(poly->numVerts(), pointOf(i), 0.0, -1.0, -1.0);
    }
  } else if (ps.distanceTo(oe) <= eps) {
    for (unsigned int i = 0; i < n; ++i) poly->addVertexAt(i, pointOf(i), bulgeOf(i), -1.0, -1.0);
  } else if (ps.distanceTo(os) <= eps) {
    // Inserted in reverse before the start; the first vertex of other,
    // next to the joint, carries no bulge.
    for (unsigned int i = 0; i < n; ++i) {
      const double b = i > 0 ? -bulgeOf(i - 1) : 0.0;
      poly->addVertexAt(0, pointOf(i), b, -1.0, -1.0);
    }
  }
  return 1;
}

double KxDbStreet::area(int a) const {
  assertReadEnabled();
  const int own = static_cast<int>(m_vertices.size()) - (m_endExtended ? 1 : 0);
  const int n = getWidthNum();
  if (own < 2 || a < 1 || a > n - 1) return 0.0;
  ZcDbPolyline *start = nullptr, *end = nullptr, *left = nullptr, *right = nullptr;
  const int ok = CreateOffsetPolyStart(start, a) & CreateOffsetPolyEnd(end, a) & CreateOffsetPoly(left, a, 1) &
                 CreateOffsetPoly(right, a, -1);
  std::unique_ptr<ZcDbPolyline> h1(start), h2(end), h3(left), h4(right);
  if (ok != 1 || left == nullptr || right == nullptr || start == nullptr || end == nullptr) return -1.0;
  joinPoly(left, end);
  joinPoly(left, right);
  joinPoly(left, start);
  left->setClosed(true);
  double result = 0.0;
  if (left->getArea(result) != Zcad::eOk) return -1.0;
  return std::fabs(result);
}

void KxDbStreet::list() const {
  assertReadEnabled();
  KxDbCurve::list();
  const int own = static_cast<int>(m_vertices.size()) - (m_endExtended ? 1 : 0);
  if (own < 2) return;
  const int n = getWidthNum();
  for (int i = 1; i < n; ++i) {
    const CString name = getNameOffset(i);
    zcutPrintf(L"\nПлощадь смещения \"%s\" = %lf", static_cast<const wchar_t*>(name), area(i));
  }
}

Zcad::ErrorStatus KxDbStreet::explode(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxGiWorldDraw capture;
  capture.setInitialProps(const_cast<KxDbStreet*>(this));
  const_cast<KxDbStreet*>(this)->worldDraw(&capture);
  capture.entityArray(entities);
  return Zcad::eOk;
}

bool KxDbStreet::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  explode(entities);
  return true;
}

bool KxDbStreet::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  model2d(entities);
  return true;
}

void KxDbStreet::viewportDraw(ZcGiViewportDraw* draw) {
  assertReadEnabled();
  KxDbCurve::viewportDraw(draw);
}

void KxDbStreet::dragStatus(ZcDb::DragStat status) { KxDbCurve::dragStatus(status); }

// --- drawing ---

bool KxDbStreet::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  const int count = static_cast<int>(m_vertices.size());
  if (count == 0 || draw == nullptr) return false;
  if (count == 1) return true;
  const int n = getWidthNum();
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  std::vector<ZcGePoint3d> left(static_cast<std::size_t>(n > 1 ? n - 1 : 0));
  std::vector<ZcGePoint3d> right(left.size());
  auto drawPieces = [&](int i) {
    for (int j = 1; j < n; ++j) {
      int vi = i, sd = 1;
      traits.setSelectionMarker(j + 1);
      if (localCalcStreet(vi, left[static_cast<std::size_t>(j - 1)], j, sd, draw) != 1) return false;
      vi = i;
      sd = -1;
      traits.setSelectionMarker(n + j);
      if (localCalcStreet(vi, right[static_cast<std::size_t>(j - 1)], j, sd, draw) != 1) return false;
    }
    return true;
  };
  if (!drawPieces(0)) return false;
  // The working drawing gets the axis's line type when it lacks it.
  kxcvEnsureCenterLinetype(zcdbHostApplicationServices()->workingDatabase());
  ZcGePoint2d P = plan(m_vertices[0]->getVertex());
  const int last = numVerts() - 1;
  const bool show = m_showVertex;
  const ZcCmColor axisColor = m_offsetColors.length() > 0 ? m_offsetColors[0] : ZcCmColor();
  for (int i = 1; i <= last; ++i) {
    if (!drawPieces(i)) return false;
    traits.setSelectionMarker(1);
    const KxRsStreetVertex& v = *m_vertices[static_cast<std::size_t>(i)];
    const ZcGePoint2d V = plan(v.getVertex());
    const auto weight = static_cast<ZcDb::LineWeight>(show ? 0 : v.getThickness(0));
    const ZcDbObjectId type = show || v.LineTypeCount() == 0 ? ZcDbObjectId() : v.getLineType(0);
    const bool skipStraight = m_startExtended && i == 1;
    const ZcGePoint2d from = i == 1 && !m_startContinuationId.isNull() ? plan(m_startContinuationPoint) : P;
    if (show) traits.setColor(5);
    else traits.setTrueColor(axisColor.entityColor());
    if (v.getJoinType() == KxRsStreetVertex::kJoinRound && i < count - 1) {
      ZcGeCircArc2d arc;
      if (!axisRounding(i, P, arc)) return false;
      ZcGePoint2d A, M, B;
      arcSamples(arc, A, M, B);
      if (!skipStraight) localDrawLine(lift(from), lift(A), draw, weight, type, 1.0);
      // A rounding that shrank to the vertex (legs in line) is no arc: three
      // equal points have no circle through them.
      if (!arcIsPoint(arc)) {
        if (show) traits.setColor(11);
        localDrawArc(lift(A), lift(M), lift(B), draw, weight, type, 1.0);
        if (show) {
          traits.setColor(8);
          localDrawLine(lift(A), lift(V), draw, ZcDb::kLnWt000, ZcDbObjectId(), 1.0);
          localDrawLine(lift(V), lift(B), draw, ZcDb::kLnWt000, ZcDbObjectId(), 1.0);
        }
      }
      P = B;
    } else {
      if (!skipStraight) {
        const bool toCont = i == last && !m_endContinuationId.isNull();
        const ZcGePoint2d to = toCont ? plan(m_endContinuationPoint) : V;
        const ZcGePoint2d start = show && toCont ? P : from;
        const double scale = show || v.ScaleCount() == 0 ? 1.0 : v.getScale(0);
        localDrawLine(lift(start), lift(to), draw, weight, type, scale);
      }
      P = V;
    }
  }
  return true;
}

// --- openings ---

namespace {

// Takes entry i off the street's list of adjoining streets while the street
// is drawn (open for read: the open is raised for the change and lowered
// again). False when the street cannot be written now; the entry stays.
bool StreetDropAdjoining(const KxDbStreet* street, int i) {
  auto* s = const_cast<KxDbStreet*>(street);
  if (s->isWriteEnabled()) {
    s->removeIdAt(i);
    return true;
  }
  if (s->upgradeOpen() != Zcad::eOk) return false;
  s->removeIdAt(i);
  s->downgradeOpen();
  return true;
}

// A boundary point of an opening of a street that starts on this one is
// taken when it lies on the ray from `from` through `to`, or when the line
// through it and `from` meets that ray in exactly one point.
bool StreetRayTakes(const ZcGePoint2d& q, const ZcGePoint2d& from, const ZcGePoint2d& to) {
  const ZcGeRay2d ray(from, to);
  if (ray.isOn(q)) return true;
  ZcGePoint2d x;
  return ZcGeLine2d(q, from).intersectWith(ray, x);
}

}  // namespace

int KxDbStreet::trimArcByFindingIntersectionPoints(int a, ZcGeCircArc2d& arc, int keepEnd) const {
  const CString text = getNameOffsetCoupling(a);
  const ZcDbObjectId myId = m_intersectionStreetId.isNull() ? objectId() : ZcDbObjectId(m_intersectionStreetId);
  for (int i = 0; i < m_adjoiningStreets.length(); ++i) {
    const ZcDbObjectId id = m_adjoiningStreets[i];
    const KxDbStreet* P = this;
    KxDbStreet* opened = nullptr;
    if (!(id == myId) && !(id == objectId())) {
      if (zcdbOpenObject(opened, id, ZcDb::kForRead) != Zcad::eOk || opened == nullptr) continue;
      P = opened;
    }
    const int pn = P->getWidthNum();
    if (pn >= a && (P->hasNameCoupling(text) || a >= getWidthNum() - 1)) {
      const int k = P->getIndexNeedOffsetByName(text);
      std::vector<ZcGePoint2d> points;
      const ZcGePoint2d none;
      const bool ends = P->m_endId == myId;
      const bool starts = P->m_startJoin != kJoinNone && P->m_startId == myId;
      if (ends) {
        points.push_back(StreetClampEntry(P->m_rightEndPoints, k, none));
        points.push_back(StreetClampEntry(P->m_leftEndPoints, k, none));
      }
      if (starts) {
        points.push_back(StreetClampEntry(P->m_rightStartPoints, k, none));
        points.push_back(StreetClampEntry(P->m_leftStartPoints, k, none));
      }
      if (!ends && !starts) {
        // The street no longer meets this one: its entry goes.
        if (opened != nullptr) opened->close();
        if (StreetDropAdjoining(this, i)) --i;
        continue;
      }
      for (const ZcGePoint2d& q : points) {
        if (arcIsPoint(arc) || !arc.isOn(q)) continue;
        if (q.distanceTo(arc.startPoint()) <= tol() || q.distanceTo(arc.endPoint()) <= tol()) continue;
        ZcGePoint2d s0, s1, s2;
        arcSamples(arc, s0, s1, s2);
        const double tq = arc.paramOf(q);
        const ZcGePoint2d mid = arc.pointAt(keepEnd ? 0.5 * (tq + arc.endAng()) : 0.5 * (arc.startAng() + tq));
        if (keepEnd) arc.set(q, mid, s2);
        else arc.set(s0, mid, q);
      }
    }
    if (opened != nullptr) opened->close();
  }
  return 1;
}

namespace {

// Distance along the polyline to the point of it nearest to (x, y).
double StreetDistAlong(const ZcDbPolyline& poly, double x, double y) {
  ZcGePoint3d c;
  double d = 0.0;
  if (poly.getClosestPointTo(ZcGePoint3d(x, y, 0.0), c, false) != Zcad::eOk) return 0.0;
  poly.getDistAtPoint(c, d);
  return d;
}

// The polyline split at a distance along it: the part before (when asked)
// and the part after; a null part where the split leaves nothing.
void StreetSplitAt(const ZcDbPolyline& poly, double dist, std::unique_ptr<ZcDbPolyline>* before,
                   std::unique_ptr<ZcDbPolyline>& after) {
  double total = 0.0;
  ZcGePoint3d endPoint;
  poly.getEndPoint(endPoint);
  poly.getDistAtPoint(endPoint, total);
  if (dist <= tol()) {
    after.reset(static_cast<ZcDbPolyline*>(poly.clone()));
    return;
  }
  if (dist >= total - tol()) {
    if (before != nullptr) before->reset(static_cast<ZcDbPolyline*>(poly.clone()));
    return;
  }
  double param = 0.0;
  poly.getParamAtDist(dist, param);
  ZcGeDoubleArray params;
  params.append(param);
  ZcDbVoidPtrArray pieces;
  if (poly.getSplitCurves(params, pieces) != Zcad::eOk) return;
  for (int i = 0; i < pieces.length(); ++i) {
    auto* piece = static_cast<ZcDbPolyline*>(pieces[i]);
    if (i == 0 && before != nullptr) before->reset(piece);
    else if (i == pieces.length() - 1 && pieces.length() > 1) after.reset(piece);
    else delete piece;
  }
}

// The opening a piece takes next, with the openings that lie inside it
// dropped from `openings`; `along(x, y)` measures a point along the piece.
// An opening that starts before the piece goes first, else the one whose
// first point is nearest to the start (the earlier on a tie); openings that
// end before the chosen one ends lie inside it.
template <class Along>
std::size_t StreetNextOpening(std::vector<KxStreetOpening>& openings, Along along) {
  std::size_t chosen = openings.size();
  for (std::size_t i = 0; i < openings.size() && chosen == openings.size(); ++i)
    if (!openings[i].firstSet) chosen = i;
  if (chosen == openings.size()) {
    double best = 0.0;
    for (std::size_t i = 0; i < openings.size(); ++i) {
      const double d = along(openings[i].x1, openings[i].y1);
      if (chosen == openings.size() || d < best) chosen = i, best = d;
    }
  }
  if (openings[chosen].secondSet) {
    const double end = along(openings[chosen].x2, openings[chosen].y2);
    std::vector<KxStreetOpening> kept;
    std::size_t keptAt = 0;
    for (std::size_t i = 0; i < openings.size(); ++i) {
      if (i != chosen && openings[i].secondSet && along(openings[i].x2, openings[i].y2) < end) continue;
      if (i == chosen) keptAt = kept.size();
      kept.push_back(openings[i]);
    }
    openings.swap(kept);
    chosen = keptAt;
  }
  return chosen;
}

}  // namespace

int KxDbStreet::localDrawPLineIntersected(std::vector<KxStreetOpening> openings, ZcDbPolyline* poly,
                                          ZcGiWorldDraw* draw, int weight) const {
  if (poly == nullptr) return 1;
  if (openings.empty()) {
    localDrawPline(poly, draw, static_cast<ZcDb::LineWeight>(weight), ZcDbObjectId(), 1.0);
    return 1;
  }
  const std::size_t chosen =
      StreetNextOpening(openings, [poly](double x, double y) { return StreetDistAlong(*poly, x, y); });
  KxStreetOpening& o = openings[chosen];
  const double first = o.firstSet ? StreetDistAlong(*poly, o.x1, o.y1) : 0.0;
  std::unique_ptr<ZcDbPolyline> before, after;
  if (first > 0.0) {
    o.firstSet = 0;
    StreetSplitAt(*poly, first, &before, after);
    if (before) localDrawPline(before.get(), draw, static_cast<ZcDb::LineWeight>(weight), ZcDbObjectId(), 1.0);
    if (after) localDrawPLineIntersected(openings, after.get(), draw, weight);
    return 1;
  }
  const KxStreetOpening used = o;
  openings.erase(openings.begin() + static_cast<std::ptrdiff_t>(chosen));
  if (!used.secondSet) return 1;
  StreetSplitAt(*poly, StreetDistAlong(*poly, used.x2, used.y2), nullptr, after);
  if (after) localDrawPLineIntersected(openings, after.get(), draw, weight);
  return 1;
}

int KxDbStreet::localDrawLineIntersected(std::vector<KxStreetOpening> openings, int& drawStraight, int& drawArc,
                                         ZcGePoint3d from, ZcGePoint3d to, ZcGiWorldDraw* draw, int weight) const {
  const auto lw = static_cast<ZcDb::LineWeight>(weight);
  bool drawn = false;
  for (;;) {
    const ZcGeVector3d span = to - from;
    const double length = ZcGeVector2d(span.x, span.y).length();
    // Distance along the segment (from its current start) of the closest
    // point to (x, y).
    auto along = [&](double x, double y) {
      if (length <= 0.0) return 0.0;
      const double t = ((x - from.x) * span.x + (y - from.y) * span.y) / length;
      return std::clamp(t, 0.0, length);
    };
    auto at = [&](double d) { return length > 0.0 ? from + span * (d / length) : from; };
    if (openings.empty()) {
      if (length > 0.0) localDrawLine(from, to, draw, lw, ZcDbObjectId(), 1.0);
      return 0;
    }
    const std::size_t chosen = StreetNextOpening(openings, along);
    KxStreetOpening& o = openings[chosen];
    const double first = o.firstSet ? along(o.x1, o.y1) : 0.0;
    if (first > 0.0) {
      // The visible stretch before the opening; the start moves to it.
      o.firstSet = 0;
      const ZcGePoint3d cut = at(first);
      localDrawLine(from, cut, draw, lw, ZcDbObjectId(), 1.0);
      drawn = true;
      from = cut;
      continue;
    }
    // The opening is used up: the segment starts inside it when nothing was
    // drawn before it, and ends inside it when it has no second point.
    const KxStreetOpening used = o;
    openings.erase(openings.begin() + static_cast<std::ptrdiff_t>(chosen));
    if (!drawn) drawStraight = 0;
    if (!used.secondSet) {
      drawArc = 0;
      return 1;
    }
    from = at(along(used.x2, used.y2));
  }
}

int KxDbStreet::localIntersectCheck(int O, int s, int a, int i, int atEnd) const {
  if (i < 0 || i >= m_adjoiningStreets.length()) return 0;
  const ZcDbObjectId myId = m_intersectionStreetId.isNull() ? objectId() : ZcDbObjectId(m_intersectionStreetId);
  const ZcDbObjectId id = m_adjoiningStreets[i];
  const KxDbStreet* P = this;
  KxDbStreet* opened = nullptr;
  if (!(id == myId) && !(id == objectId())) {
    if (zcdbOpenObject(opened, id, ZcDb::kForRead) != Zcad::eOk || opened == nullptr) return 0;
    P = opened;
  }
  const int dir = atEnd ? P->m_endDirection : P->m_startDirection;
  const int k = P->getIndexNeedOffsetByName(getNameOffset(a));
  const auto& vl = atEnd ? P->m_leftEndVertices : P->m_leftStartVertices;
  const auto& vr = atEnd ? P->m_rightEndVertices : P->m_rightStartVertices;
  const int NL = StreetClampEntry(vl, k, -1), NR = StreetClampEntry(vr, k, -1);
  bool encloses;
  if (atEnd) encloses = s == -1 ? (NL <= O && O <= NR) : (NR <= O && O <= NL);
  else encloses = s == -1 ? (NR <= O && O <= NL) : (NL <= O && O <= NR);
  if (opened != nullptr) opened->close();
  return dir == s && encloses ? 1 : 0;
}

int KxDbStreet::findIntersectionPoints(int O, int s, int a, int& drawStraight, int& drawArc, ZcGePoint3d& F,
                                       ZcGePoint3d& T, ZcGiWorldDraw* draw) const {
  drawStraight = 1;
  drawArc = 1;
  if (m_startExtended && O == 1) return 1;
  if (m_adjoiningStreets.length() == 0) return 0;
  const ZcDbObjectId myId = m_intersectionStreetId.isNull() ? objectId() : ZcDbObjectId(m_intersectionStreetId);
  const CString name = getNameOffset(a);
  const int count = static_cast<int>(m_vertices.size());
  std::vector<KxStreetOpening> openings;
  bool continuation = false;
  const ZcGePoint2d none;
  for (int pass = 0; pass < 2; ++pass) {
    const bool ends = pass == 0;
    for (int i = 0; i < m_adjoiningStreets.length(); ++i) {
      const ZcDbObjectId id = m_adjoiningStreets[i];
      const bool isSelf = id == myId || id == objectId();
      if (isSelf && ends && !(m_endJoin == kJoinSelf || m_endExtended)) continue;
      if (isSelf && !ends && m_startJoin != kJoinSelf) continue;
      const KxDbStreet* P = this;
      KxDbStreet* opened = nullptr;
      if (!isSelf) {
        if (zcdbOpenObject(opened, id, ZcDb::kForRead) != Zcad::eOk || opened == nullptr) continue;
        P = opened;
      }
      const ZcDbObjectId pId = ends ? P->m_endId : P->m_startId;
      const int pDir = ends ? P->m_endDirection : P->m_startDirection;
      const bool matches = P->getWidthNum() >= a && (P->hasNameCoupling(name) || a >= getWidthNum() - 1);
      if (pId == myId && (pDir == 0 || pDir == s) && matches) {
        const int k = P->getIndexNeedOffsetByName(name);
        const auto& pl = ends ? P->m_leftEndPoints : P->m_leftStartPoints;
        const auto& pr = ends ? P->m_rightEndPoints : P->m_rightStartPoints;
        const ZcGePoint2d pEnd = plan(ends ? P->getEndPoint() : P->getStartPoint());
        const ZcGePoint2d myStart = plan(getStartPoint()), myEnd = plan(getEndPoint());
        // A partner running the same way keeps the side, one running the
        // other way (start against start, end against end) swaps it: taking
        // its point of the same side name would move the piece's end across
        // the street and draw a line over the carriageway.
        if (!isSelf && O == 1 && myStart.distanceTo(pEnd) <= tol() && !m_startExtended &&
            id == m_startContinuationId) {
          const ZcGePoint2d q = StreetClampEntry((s == -1) == ends ? pr : pl, k, none);
          F = lift(q);
          continuation = true;
        } else if (!isSelf && count == O + 1 && myEnd.distanceTo(pEnd) <= tol() && id == m_endContinuationId &&
                   !m_endExtended) {
          const ZcGePoint2d q = StreetClampEntry((s == -1) == ends ? pl : pr, k, none);
          T = lift(q);
          continuation = true;
        } else {
          const bool encloses = localIntersectCheck(O, s, a, i, ends ? 1 : 0) == 1;
          // A street leaving this one has its left and right the other way
          // round along this street than one arriving here: its points are
          // taken with left and right exchanged. As an arriving street's,
          // its right point would open the gap and its left one close it
          // before it, so the opening would run backwards and the line be
          // drawn whole across the leaving street's mouth.
          const ZcGePoint2d L = StreetClampEntry(ends ? pl : pr, k, none);
          const ZcGePoint2d R = StreetClampEntry(ends ? pr : pl, k, none);
          int NL = 0, NR = 0;
          if (encloses && distanceTo(pEnd) < tol() &&
              distanceToOffset(L, s, a, NL) + distanceToOffset(R, s, a, NR) <= tol()) {
            KxStreetOpening o;
            // A street starting here has its boundary points tested against
            // the piece first: a first point against the ray from F through
            // T, a second one against the ray from T through F.
            const auto takeFirst = [&](const ZcGePoint2d& q) {
              if (ends || StreetRayTakes(q, plan(F), plan(T))) {
                o.x1 = q.x, o.y1 = q.y, o.firstSet = 1;
              } else {
                drawStraight = 0;
              }
            };
            const auto takeSecond = [&](const ZcGePoint2d& q) {
              if (ends || StreetRayTakes(q, plan(T), plan(F))) {
                o.x2 = q.x, o.y2 = q.y, o.secondSet = 1;
              } else {
                drawArc = 0;
              }
            };
            if (s == -1) {
              if (NL < O && O < NR) {
                drawStraight = 0;
                drawArc = 0;
                if (opened != nullptr) opened->close();
                return 1;
              }
              if (NL == O) {
                takeFirst(L);
                if (O < NR) drawArc = 0;
              }
              if (NR == O) {
                takeSecond(R);
                if (NL < O) drawStraight = 0;
              }
            } else {
              if (NR < O && O < NL) {
                drawStraight = 0;
                drawArc = 0;
                if (opened != nullptr) opened->close();
                return 1;
              }
              if (NL == O) {
                takeSecond(L);
                if (NR < O) drawStraight = 0;
              }
              if (NR == O) {
                takeFirst(R);
                if (O < NL) drawArc = 0;
              }
            }
            if (o.firstSet || o.secondSet) openings.push_back(o);
          }
        }
      }
      // A street that has the offset line but neither ends nor starts on
      // this one any more leaves the list.
      const bool stale = ends && matches && !(P->m_endId == myId) && !(P->m_startId == myId);
      if (opened != nullptr) opened->close();
      if (stale && StreetDropAdjoining(this, i)) --i;
    }
  }
  if (!openings.empty()) {
    ZcGePoint3d running = F;
    ZcGeLineSeg2d straight;
    // A piece without a rounding sets no arc: it keeps this point arc.
    ZcGeCircArc2d arc;
    pointArc(arc, plan(F));
    int vi = O, sd = s;
    if (calcPiece(vi, running, a, sd, nullptr, &straight, &arc, 0) != 1) return 0;
    ZcDbPolyline poly;
    poly.addVertexAt(0, plan(F), 0.0, -1.0, -1.0);
    if (arc.radius() > 1e-10) {
      ZcGePoint2d s0, s1, s2;
      arcSamples(arc, s0, s1, s2);
      poly.addVertexAt(1, plan(T), StreetBulge(s0, s1, s2), -1.0, -1.0);
      poly.addVertexAt(2, s2, 0.0, -1.0, -1.0);
    } else {
      poly.addVertexAt(1, plan(T), 0.0, -1.0, -1.0);
    }
    const KxRsStreetVertex& v = *m_vertices[static_cast<std::size_t>(O)];
    localDrawPLineIntersected(openings, &poly, draw, v.getThickness(a));
    return 1;
  }
  if (continuation) {
    const KxRsStreetVertex& v = *m_vertices[static_cast<std::size_t>(O)];
    localDrawLine(F, T, draw, static_cast<ZcDb::LineWeight>(v.getThickness(a)), ZcDbObjectId(), 1.0);
    return 1;
  }
  return 0;
}

// --- neighbours and corners ---

namespace {

void StreetTellToRedraw(const ZcDbObjectId& id) {
  ads_name name;
  if (!id.isNull() && zcdbGetZdsName(name, id) == Zcad::eOk) zcdbEntUpd(name);
}

// The first point of the segment a-b on the circle (centre c, radius r),
// counted from a; a line touching the circle meets it at its foot.
bool StreetCircleSegment(const ZcGePoint2d& c, double r, const ZcGePoint2d& a, const ZcGePoint2d& b, ZcGePoint2d& hit) {
  const ZcGeVector2d d = b - a;
  const double len2 = dot(d, d);
  if (len2 <= 0.0) return false;
  const double t0 = dot(c - a, d) / len2;
  const ZcGePoint2d foot = a + d * t0;
  const double h = foot.distanceTo(c);
  const double eps = tol() * std::max(1.0, r);
  if (h > r + eps) return false;
  // Within the tolerance the line touches the circle at the foot (the
  // square root would magnify the rounding of h).
  const double half = h >= r - eps ? 0.0 : std::sqrt(r * r - h * h) / std::sqrt(len2);
  const double slack = tol() / std::sqrt(len2);
  for (const double t : {t0 - half, t0 + half}) {
    if (t >= -slack && t <= 1.0 + slack) {
      hit = a + d * t;
      return true;
    }
  }
  return false;
}

}  // namespace

void KxDbStreet::redrawVerges() const {
  if (m_startJoin == kJoinStreet) StreetTellToRedraw(m_startId);
  if (m_endJoin == kJoinStreet) StreetTellToRedraw(m_endId);
  zcedUpdateDisplay();
}

void KxDbStreet::updateAdjoiningStreets() const {
  assertReadEnabled();
  for (int i = 0; i < m_adjoiningStreets.length(); ++i) StreetTellToRedraw(m_adjoiningStreets[i]);
}

int KxDbStreet::localInscribeArcByRadius(const ZcGePoint2d& p1, const ZcGePoint2d& corner, const ZcGePoint2d& p3,
                                         double radius, ZcGeCircArc2d& arc) const {
  const double b = p1.distanceTo(corner), c = corner.distanceTo(p3), d = p1.distanceTo(p3);
  if (b <= 0.0 || c <= 0.0 || d <= 0.0 || radius <= 0.0) return 0;
  // The foot of the corner's bisector on p1-p3 divides it as b : c.
  const ZcGePoint2d f = p1 + (p3 - p1) * (b / (b + c));
  const double theta = angleBetween(p1 - corner, p3 - corner);
  if (theta <= 0.0) return 0;
  const double along = radius / std::tan(theta / 2.0);
  if (along > c) return 0;
  const ZcGePoint2d T = corner + (p3 - corner) * (along / c);
  ZcGePoint2d centre;
  if (!lineCross(corner, f - corner, T, leftNormal(p3 - corner), centre)) return 0;
  ZcGePoint2d A, M, B;
  if (!StreetCircleSegment(centre, radius, p1, corner, A) || !StreetCircleSegment(centre, radius, corner, centre, M) ||
      !StreetCircleSegment(centre, radius, corner, p3, B))
    return 0;
  arc.set(A, M, B);
  return 1;
}
