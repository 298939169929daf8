// The street's offset computation: one piece of one offset line at a time
// (the start, a corner, the end), with the junction pieces at both ends
// where the street meets another street or its own axis.
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"

#include <db/ObjectId.h>
#include <dbent/Polyline.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <numerics/KxGeFillet.h>
#include <primitives/KxDbArc.h>
#include <toolkit/KxUtBulge.h>

#include <cmath>
#include <memory>

using namespace kxcvgeom;

namespace {

constexpr double kStreetParallelAngle = 1e-7;

int StreetAbs(int i) { return i < 0 ? -i : i; }

// The offset point of a vertex along a normal at the width of offset a.
ZcGePoint2d StreetOffsetPoint(const KxRsStreetVertex& v, const ZcGeVector2d& normal, int a, int side) {
  const ZcGePoint2d p = plan(v.getVertex());
  const double len = normal.length();
  const double w = v.getWidth(a, side);
  if (len <= 0.0 || w == 0.0) return p;
  return p + normal * (w * side / len);
}

// A street opened for read and closed when the holder goes.
struct StreetReadHold {
  KxDbStreet* street = nullptr;
  bool opened = false;
  StreetReadHold(const KxDbStreet* self, const ZcDbObjectId& id, bool useSelf) {
    if (useSelf) {
      street = const_cast<KxDbStreet*>(self);
      return;
    }
    if (id.isNull()) return;
    if (!self->objectId().isNull() && id == self->objectId()) {
      street = const_cast<KxDbStreet*>(self);
      return;
    }
    KxDbStreet* s = nullptr;
    if (zcdbOpenObject(s, id, ZcDb::kForRead) == Zcad::eOk && s != nullptr) {
      street = s;
      opened = true;
    }
  }
  ~StreetReadHold() {
    if (opened) street->close();
  }
  StreetReadHold(const StreetReadHold&) = delete;
  StreetReadHold& operator=(const StreetReadHold&) = delete;
};

}  // namespace

int KxDbStreet::numVerts() const {
  assertReadEnabled();
  const int count = static_cast<int>(m_vertices.size());
  return m_endExtended && count > 0 ? count - 1 : count;
}

KxRsStreetVertex* KxDbStreet::getVertexAt(int i) const {
  assertReadEnabled();
  const int k = StreetAbs(i);
  return k < static_cast<int>(m_vertices.size()) ? m_vertices[static_cast<std::size_t>(k)].get() : nullptr;
}

double KxDbStreet::outerWidth(int i, int side) const {
  const int n = getWidthNum();
  return m_vertices[static_cast<std::size_t>(i)]->getWidth(n - 1, side);
}

bool KxDbStreet::axisRounding(int i, const ZcGePoint2d& from, ZcGeCircArc2d& arc) const {
  const int count = static_cast<int>(m_vertices.size());
  if (i <= 0 || i >= count - 1) return false;
  const ZcGePoint2d v = plan(m_vertices[static_cast<std::size_t>(i)]->getVertex());
  const ZcGePoint2d nx = plan(m_vertices[static_cast<std::size_t>(i + 1)]->getVertex());
  const ZcGePoint2d pv = plan(m_vertices[static_cast<std::size_t>(i - 1)]->getVertex());
  if (angleBetween(from - v, nx - v) < kStreetParallelAngle) {
    pointArc(arc, v);
    return true;
  }
  // The inside of the turn: the right side for a right turn.
  const int inside = cross(v - pv, nx - v) < 0.0 ? -1 : 1;
  const double r = m_vertices[static_cast<std::size_t>(i)]->getRadius() + outerWidth(i, inside);
  return KxGeFillet::math_fillet_TT_arc_radius(from, v, nx, r, arc) == 1;
}

int KxDbStreet::localCalcStreet(int& vertexIndex, ZcGePoint3d& point, int offsetIndex, int& side,
                                ZcGiWorldDraw* draw, ZcGeLineSeg2d* segment, ZcGeCircArc2d* arc) const {
  assertReadEnabled();
  return calcPiece(vertexIndex, point, offsetIndex, side, draw, segment, arc, 0);
}

int KxDbStreet::calcStreet(int vertexIndex, ZcGePoint3d& point, int offsetIndex, int side, ZcGiWorldDraw* draw,
                           ZcGeLineSeg2d* segment, ZcGeCircArc2d* arc) const {
  return localCalcStreet(vertexIndex, point, offsetIndex, side, draw, segment, arc);
}

void KxDbStreet::drawOffsetArc(const ZcGeCircArc2d& arc, ZcGiWorldDraw* draw, ZcDb::LineWeight weight,
                               const ZcDbObjectId& lineType, double scale) const {
  ZcGePoint2d s0, s1, s2;
  arcSamples(arc, s0, s1, s2);
  // The arc through the three samples decides between an arc and a line.
  const KxDbArc through(lift(s0), lift(s1), lift(s2));
  if (through.totalAngle() < M_PI)
    localDrawArc(lift(s0), lift(s1), lift(s2), draw, weight, lineType, scale);
  else
    localDrawLine(lift(s0), lift(s2), draw, weight, lineType, scale);
}

int KxDbStreet::calcPiece(int& vertexIndex, ZcGePoint3d& point, int offsetIndex, int& side, ZcGiWorldDraw* draw,
                          ZcGeLineSeg2d* segment, ZcGeCircArc2d* arc, int flags) const {
  const int count = static_cast<int>(m_vertices.size());
  const int a = StreetAbs(offsetIndex);
  const int s = side < 1 ? -1 : 1;
  side = s;
  const bool dragging = draw != nullptr && draw->isDragging();
  // A street may carry fewer colours than offset lines (none when it was
  // built without them): reading past the colour list would stop the host
  // on its range check, so such a line keeps the current colour.
  if (draw != nullptr && a < m_offsetColors.length())
    draw->subEntityTraits().setTrueColor(m_offsetColors[a].entityColor());
  if (vertexIndex == 0) {
    if (count < 2) return 1;
    const KxRsStreetVertex& v0 = *m_vertices[0];
    const KxRsStreetVertex& v1 = *m_vertices[1];
    const ZcGeVector2d n = leftNormal(plan(v1.getVertex()) - plan(v0.getVertex()));
    const ZcGePoint2d s0 = StreetOffsetPoint(v0, n, a, s);
    const ZcGePoint2d s1 = StreetOffsetPoint(v1, n, a, s);
    point = lift(s0);
    if (m_startJoin == kJoinNone || m_startExtended || dragging || (flags & kCalcNoStartJoin) != 0) {
      vertexIndex = -1;
      side = 0;
      return 1;
    }
    return startJunction(point, offsetIndex, vertexIndex, side, draw, arc, s0, s1);
  }
  if (vertexIndex < 0 || vertexIndex >= count) return 0;
  const int p = vertexIndex;
  const KxRsStreetVertex& vp = *m_vertices[static_cast<std::size_t>(p)];
  const ZcGePoint2d P0 = plan(point);
  const auto weight = static_cast<ZcDb::LineWeight>(vp.getThickness(a));
  const ZcDbObjectId lineType = a < vp.LineTypeCount() ? vp.getLineType(a) : ZcDbObjectId();
  const double scale = a < vp.ScaleCount() ? vp.getScale(a) : 1.0;
  const ZcGePoint2d V = plan(vp.getVertex());
  // The piece ends straight at END: the segment is set (no arc is
  // produced), and the line is drawn unless an opening takes it over.
  const auto straightTo = [&](const ZcGePoint2d& end) {
    if (segment != nullptr) segment->set(P0, end);
    if (draw != nullptr) {
      int drawStraight = 1, drawArc = 1;
      ZcGePoint3d from = lift(P0), to = lift(end);
      if (findIntersectionPoints(p, s, a, drawStraight, drawArc, from, to, draw) == 0)
        localDrawLine(lift(P0), lift(end), draw, weight, lineType, scale);
    }
  };

  if (p == count - 1) {
    const ZcGePoint2d Vb = plan(m_vertices[static_cast<std::size_t>(p - 1)]->getVertex());
    const ZcGePoint2d E = StreetOffsetPoint(vp, leftNormal(V - Vb), a, s);
    point = lift(E);
    const bool endFree = m_endJoin == kJoinNone || dragging || (flags & kCalcNoEndJoin) != 0;
    if (!endFree && m_endJoin == kJoinStreet) {
      StreetReadHold partner(this, m_endId, false);
      if (partner.street == nullptr) {
        if (segment != nullptr) segment->set(P0, E);
        vertexIndex = -1;
        side = 0;
        return 0;
      }
    }
    if (endFree) {
      straightTo(E);
      vertexIndex = -1;
      side = 0;
      return 1;
    }
    if (m_endExtended && m_endJoin == kJoinStreet) {
      // The street runs on into the partner over the borrowed vertex: the
      // offset line ends where the rounding at its own last vertex ended,
      // on the partner's matching line. A fillet is not sought here: the
      // borrowed segment lies along the partner's own axis, so no rounding
      // into the partner's line exists, the end would fail and no street
      // could ever run on into another.
      StreetReadHold partner(this, m_endId, false);
      if (partner.street == nullptr) return 0;
      const int k = partner.street->getIndexOffsetByName(getNameOffsetCoupling(a));
      int pl = 0, pr = 0;
      const double dl = partner.street->distanceToOffset(P0, 1, k, pl);
      const double dr = partner.street->distanceToOffset(P0, -1, k, pr);
      point = lift(P0);
      if (segment != nullptr) segment->set(P0, P0);
      if (arc != nullptr) pointArc(*arc, P0);
      vertexIndex = dl <= dr ? pl : pr;
      // A continuation meets neither side of the partner: both of the
      // partner's lines run on from here (side 0 lets both take part). The
      // partner side of a junction is square to the borrowed segment here,
      // so it would fall to either side by rounding alone, and the partner
      // would then cut one of its own lines short where this street runs on
      // into it: the two streets' outlines would no longer meet.
      side = 0;
      return 1;
    }
    return endJunction(point, offsetIndex, vertexIndex, side, draw, segment, arc, P0, E);
  }

  // A corner at vertex p.
  const ZcGePoint2d Vprev = plan(m_vertices[static_cast<std::size_t>(p - 1)]->getVertex());
  const ZcGePoint2d Vnext = plan(m_vertices[static_cast<std::size_t>(p + 1)]->getVertex());
  const ZcGeVector2d D1 = V - Vprev, D2 = Vnext - V;
  const ZcGeVector2d N1 = leftNormal(D1), N2 = leftNormal(D2);
  const ZcGePoint2d Q1 = StreetOffsetPoint(vp, N1, a, s);
  const ZcGePoint2d Q2 = StreetOffsetPoint(vp, N2, a, s);
  const ZcGePoint2d Q3 = StreetOffsetPoint(*m_vertices[static_cast<std::size_t>(p + 1)], N2, a, s);
  // The incoming line runs from the running point to Q1.
  const ZcGeVector2d inDir = Q1 - P0;
  const ZcGeVector2d outDir = Q3 - Q2;
  ZcGePoint2d X;
  bool step = false;
  if (!lineCross(P0, inDir, Q2, outDir.length() > 0.0 ? outDir : D2, X)) {
    if (angleBetween(inDir, outDir.length() > 0.0 ? outDir : D2) >= kStreetParallelAngle) return 0;
    X = Q2;
    step = true;
  }
  const ZcGeVector2d offsetVector = Q1 - V;
  if (offsetVector.length() <= 0.0 || D2.length() <= 0.0) return 0;
  const bool trueCorner = distToLine(Vprev, Vnext - Vprev, V) > tol();
  double r = vp.getRadius();
  bool rounded = true;
  if (angleBetween(offsetVector, D2) <= M_PI / 2.0) {
    if (!step && distToLine(P0, inDir, X) > tol() && distToLine(Q2, outDir, X) > tol()) return 0;
    if (trueCorner) r += outerWidth(p, s) - vp.getWidth(a, s);
  } else if (vp.getJoinType() == KxRsStreetVertex::kJoinRound) {
    if (trueCorner) r += outerWidth(p, -s) + vp.getWidth(a, s);
  } else {
    rounded = false;
  }
  if (!rounded) {
    point = lift(X);
    straightTo(X);
    vertexIndex = -1;
    side = 0;
    return 1;
  }
  ZcGeCircArc2d fillet;
  if (step || r <= 1e-10) {
    // A step, or a rounding of no radius: the corner is the point X. The
    // inner side is rounded whatever the join type, so its innermost line
    // at a sharp vertex (radius 0) has a rounding of radius 0, for which the
    // fillet routine finds no arc: left to it, every street bending at a
    // sharp vertex would fail there, and could be neither drawn nor edited.
    pointArc(fillet, X);
  } else if (KxGeFillet::math_fillet_TT_arc_radius(P0, X, Q3, r, fillet) != 1) {
    return 0;
  }
  ZcGePoint2d T1, M, T2;
  arcSamples(fillet, T1, M, T2);
  if (segment != nullptr) segment->set(P0, T1);
  if (arc != nullptr) *arc = fillet;
  point = lift(offsetIndex < 0 ? T1 : T2);
  if (draw != nullptr) {
    int drawStraight = 1, drawArc = 1;
    ZcGePoint3d from = lift(P0), to = lift(T1);
    if (findIntersectionPoints(p, s, a, drawStraight, drawArc, from, to, draw) == 0) {
      localDrawLine(lift(P0), lift(T1), draw, weight, lineType, scale);
      ZcGeCircArc2d trimmed = fillet;
      if (!arcIsPoint(trimmed)) trimArcByFindingIntersectionPoints(a, trimmed, 0);
      drawOffsetArc(trimmed, draw, weight, lineType, scale);
    } else if (drawArc != 0) {
      ZcGeCircArc2d trimmed = fillet;
      if (!arcIsPoint(trimmed)) trimArcByFindingIntersectionPoints(a, trimmed, 1);
      drawOffsetArc(trimmed, draw, weight, lineType, scale);
    }
  }
  vertexIndex = -1;
  side = 0;
  return 1;
}

int KxDbStreet::endJunction(ZcGePoint3d& point, int offsetIndex, int& vertexIndex, int& side, ZcGiWorldDraw* draw,
                            ZcGeLineSeg2d* segmentOut, ZcGeCircArc2d* arcOut, const ZcGePoint2d& P0,
                            const ZcGePoint2d& E) const {
  const int count = static_cast<int>(m_vertices.size());
  const int a = StreetAbs(offsetIndex);
  const int s = side;
  const bool self = m_endJoin == kJoinSelf;
  StreetReadHold hold(this, m_endId, self);
  const KxDbStreet* partner = hold.street;
  if (partner == nullptr) return 0;
  const int k = partner->getIndexOffsetByName(getNameOffsetCoupling(a));
  const KxRsStreetVertex& vl = *m_vertices[static_cast<std::size_t>(count - 1)];
  const double R = (s == -1 ? m_rightEndRadius : m_leftEndRadius) + outerWidth(count - 1, s) - vl.getWidth(a, s);
  const ZcGePoint2d Vn = plan(vl.getVertex());
  const ZcGePoint2d Vb = plan(m_vertices[static_cast<std::size_t>(count - 2)]->getVertex());
  int seg = 0;
  if (partner->distanceTo(Vn, seg) < 0.0) return 0;
  const int pc = static_cast<int>(partner->m_vertices.size());
  const int first = seg + (partner->m_startExtended ? 1 : 0);
  if (first < 1 || first >= pc) return 0;
  const ZcGeVector2d pn =
      leftNormal(plan(partner->m_vertices[static_cast<std::size_t>(first)]->getVertex()) -
                 plan(partner->m_vertices[static_cast<std::size_t>(first - 1)]->getVertex()));
  const int partnerSide = angleBetween(pn, Vb - Vn) < M_PI / 2.0 ? 1 : -1;
  ZcGeLineSeg2d axisSegment(Vb, Vn);
  ZcGeLineSeg2d line(P0, E);
  ZcGeLineSeg2d straight;
  ZcGeCircArc2d fillet;
  int piece = -1;
  const bool ring = plan(m_vertices.front()->getVertex()).distanceTo(Vn) <= tol();
  if (self && ring && s != partnerSide) {
    int cnt = count - (m_endExtended ? 3 : 2);
    if (partner->closestOffsetTo(Vn, line, k, piece, straight, partnerSide, cnt) != 1 || piece < 0) return 0;
    ZcGePoint2d X;
    if (!lineCross(line.startPoint(), line.endPoint() - line.startPoint(), straight.startPoint(),
                   straight.endPoint() - straight.startPoint(), X))
      return 0;
    pointArc(fillet, X);
  } else {
    const int cnt = self ? count - (m_endExtended ? 3 : 2) : pc - (partner->m_endExtended ? 1 : 0);
    partner->closestArcOffsetToImpl(axisSegment, Vn, line, s, R, k, piece, straight, fillet, partnerSide, cnt, 0);
    if (piece < 0 && !self)
      partner->closestArcOffsetToImpl(axisSegment, Vn, line, s, R, k, piece, straight, fillet, partnerSide, cnt,
                                      kCalcNoStartJoin | kCalcNoEndJoin);
    if (piece < 0) return 0;
  }
  ZcGePoint2d T1, M, T2;
  arcSamples(fillet, T1, M, T2);
  if (segmentOut != nullptr) segmentOut->set(P0, T1);
  if (arcOut != nullptr) *arcOut = fillet;
  point = lift(offsetIndex < 0 ? T1 : T2);
  vertexIndex = piece;
  side = partnerSide;
  if (draw != nullptr) {
    const auto weight = static_cast<ZcDb::LineWeight>(vl.getThickness(a));
    const ZcDbObjectId lineType = a < vl.LineTypeCount() ? vl.getLineType(a) : ZcDbObjectId();
    const double scale = a < vl.ScaleCount() ? vl.getScale(a) : 1.0;
    int drawStraight = 1, drawArc = 1;
    ZcGePoint3d from = lift(P0), to = lift(T1);
    const int took = findIntersectionPoints(count - 1, s, a, drawStraight, drawArc, from, to, draw);
    if (took == 0 || drawArc != 0) {
      if (!arcIsPoint(fillet) && fillet.isOn(M))
        localDrawArc(lift(T1), lift(M), lift(T2), draw, weight, lineType, scale);
      else if (T1.distanceTo(T2) > 1e-10)
        localDrawLine(lift(T1), lift(T2), draw, weight, lineType, scale);
    }
    if (took == 0) localDrawLine(lift(P0), lift(T1), draw, weight, lineType, scale);
  }
  return 1;
}

int KxDbStreet::startJunction(ZcGePoint3d& point, int offsetIndex, int& vertexIndex, int& side, ZcGiWorldDraw* draw,
                              ZcGeCircArc2d* arcOut, const ZcGePoint2d& S0, const ZcGePoint2d& S1) const {
  const int a = StreetAbs(offsetIndex);
  const int s = side;
  const bool self = m_startJoin == kJoinSelf;
  StreetReadHold hold(this, m_startId, self);
  const KxDbStreet* partner = hold.street;
  if (partner == nullptr) return 0;
  const int k = partner->getIndexOffsetByName(getNameOffsetCoupling(a));
  const KxRsStreetVertex& v0 = *m_vertices[0];
  const KxRsStreetVertex& v1 = *m_vertices[1];
  const double R = (s == -1 ? m_rightStartRadius : m_leftStartRadius) + outerWidth(0, s) - v0.getWidth(a, s);
  const ZcGePoint2d V0 = plan(v0.getVertex()), V1 = plan(v1.getVertex());
  int seg = self ? 1 : 0;
  if (partner->distanceTo(V0, seg) < 0.0) return 0;
  const int pc = static_cast<int>(partner->m_vertices.size());
  const int endV = seg + (partner->m_startExtended ? 1 : 0);
  if (endV < 1 || endV >= pc) return 0;
  const ZcGePoint2d PA = plan(partner->m_vertices[static_cast<std::size_t>(endV - 1)]->getVertex());
  const ZcGePoint2d PB = plan(partner->m_vertices[static_cast<std::size_t>(endV)]->getVertex());
  ZcGeVector2d N = leftNormal(PB - PA);
  const KxRsStreetVertex& pv = *partner->m_vertices[static_cast<std::size_t>(endV)];
  if (pv.getJoinType() == KxRsStreetVertex::kJoinRound && endV < partner->numVerts() - 1 && endV + 1 < pc) {
    // The partner's axis is rounded at that corner: a polyline through the
    // three partner vertices carries the rounding's bulge on its second
    // segment, and the normal is taken where it lies nearest to this
    // street's second vertex.
    const ZcGePoint2d PC = plan(partner->m_vertices[static_cast<std::size_t>(endV + 1)]->getVertex());
    ZcGeCircArc2d corner;
    const double r = (s == -1 ? m_rightStartRadius : m_leftStartRadius) + outerWidth(0, s);
    if (KxGeFillet::math_fillet_TT_arc_radius(PA, PB, PC, r, corner) == 1 && !arcIsPoint(corner)) {
      ZcGePoint2d c0, c1, c2;
      arcSamples(corner, c0, c1, c2);
      double bulge = 0.0;
      kxutGetBulgeFrom3Point(lift(c0), lift(c1), lift(c2), bulge);
      ZcDbPolyline around;
      around.addVertexAt(0, PA, 0.0, -1.0, -1.0);
      around.addVertexAt(1, PB, bulge, -1.0, -1.0);
      around.addVertexAt(2, PC, 0.0, -1.0, -1.0);
      ZcGePoint3d nearest;
      double param = 0.0;
      ZcGeVector3d deriv;
      if (around.getClosestPointTo(lift(V1), nearest, false) == Zcad::eOk &&
          around.getParamAtPoint(nearest, param) == Zcad::eOk && around.getFirstDeriv(param, deriv) == Zcad::eOk &&
          deriv.length() > 0.0)
        N = leftNormal(ZcGeVector2d(deriv.x, deriv.y));
    }
  }
  const int partnerSide = angleBetween(V1 - V0, N) < M_PI / 2.0 ? 1 : -1;
  ZcGeLineSeg2d axisSegment(V0, V1);
  ZcGeLineSeg2d line(S0, S1);
  ZcGeLineSeg2d straight;
  ZcGeCircArc2d fillet;
  int piece = self ? 1 : -1;
  const int cnt = pc - (partner->m_endExtended ? 1 : 0);
  int found = partner->closestArcOffsetToImpl(axisSegment, V0, line, -s, R, k, piece, straight, fillet,
                                              partnerSide, cnt, 0);
  if ((found != 1 || piece < 0) && !self) {
    piece = -1;
    found = partner->closestArcOffsetToImpl(axisSegment, V0, line, -s, R, k, piece, straight, fillet, partnerSide,
                                            cnt, kCalcNoStartJoin | kCalcNoEndJoin);
  }
  if (found != 1 || piece < 0) return 0;
  ZcGePoint2d T1, M, T2;
  arcSamples(fillet, T1, M, T2);
  if (arcOut != nullptr) *arcOut = fillet;
  point = lift(offsetIndex < 0 ? T2 : T1);
  vertexIndex = piece;
  side = partnerSide;
  if (draw != nullptr && !m_startExtended) {
    const auto weight = static_cast<ZcDb::LineWeight>(v1.getThickness(a));
    const ZcDbObjectId lineType = a < v1.LineTypeCount() ? v1.getLineType(a) : ZcDbObjectId();
    if (!arcIsPoint(fillet)) localDrawArc(lift(T1), lift(M), lift(T2), draw, weight, lineType, 1.0);
  }
  return 1;
}

// --- offset names ---

namespace {

int StreetNameIndex(const ZcArray<CString>& names, const CString& name) {
  for (int i = 0; i < names.length(); ++i)
    if (names[i].CompareNoCase(name) == 0) return i;
  return -1;
}

}  // namespace

CString KxDbStreet::getNameOffset(int i) const {
  assertReadEnabled();
  const int n = m_offsetNames.length();
  if (n == 0) return CString();
  const int k = StreetAbs(i);
  return m_offsetNames[k < n ? k : n - 1];
}

void KxDbStreet::setNameOffsetAt(int i, const CString& name) {
  assertWriteEnabled();
  const int k = StreetAbs(i);
  if (k < m_offsetNames.length()) m_offsetNames[k] = name;
}

int KxDbStreet::getIndexOffsetByName(const CString& name) const {
  assertReadEnabled();
  const int i = StreetNameIndex(m_offsetNames, name);
  return i >= 0 ? i : m_offsetNames.length() - 1;
}

int KxDbStreet::hasName(const CString& name) const {
  assertReadEnabled();
  return StreetNameIndex(m_offsetNames, name) >= 0 ? 1 : 0;
}

CString KxDbStreet::getNameOffsetCoupling(int i) const {
  assertReadEnabled();
  const int n = m_offsetCouplingNames.length();
  if (n == 0) return CString();
  const int k = StreetAbs(i);
  return m_offsetCouplingNames[k < n ? k : n - 1];
}

int KxDbStreet::hasNameCoupling(const CString& name) const {
  assertReadEnabled();
  return StreetNameIndex(m_offsetCouplingNames, name) >= 0 ? 1 : 0;
}

int KxDbStreet::getIndexNeedOffsetByName(const CString& name) const {
  assertReadEnabled();
  const int i = StreetNameIndex(m_offsetCouplingNames, name);
  return i >= 0 ? i : m_offsetCouplingNames.length() - 1;
}

void KxDbStreet::setOffsetNames(const ZcArray<CString>& names) {
  assertWriteEnabled();
  m_offsetNames = names;
}

void KxDbStreet::removeNameOffsetAt(int i) {
  assertWriteEnabled();
  if (i >= 0 && i < m_offsetNames.length()) m_offsetNames.removeAt(i);
}

void KxDbStreet::removeNameOffsetAll() {
  assertWriteEnabled();
  m_offsetNames.setLogicalLength(0);
}

void KxDbStreet::setNameOffsetCoupling(const ZcArray<CString>& names) {
  assertWriteEnabled();
  m_offsetCouplingNames = names;
}

void KxDbStreet::setNameOffsetCouplingAt(int i, const CString& name) {
  assertWriteEnabled();
  const int k = StreetAbs(i);
  if (k < m_offsetCouplingNames.length()) m_offsetCouplingNames[k] = name;
}

ZcCmColor KxDbStreet::getAcColorOffset(int i) const {
  assertReadEnabled();
  const int n = m_offsetColors.length();
  if (n == 0 || i < 0) return ZcCmColor();
  return m_offsetColors[i < n ? i : n - 1];
}

int KxDbStreet::getColorIndexOffset(int i) const {
  assertReadEnabled();
  if (i < 0 || i >= m_offsetColors.length()) return -1;
  return m_offsetColors[i].colorIndex();
}
