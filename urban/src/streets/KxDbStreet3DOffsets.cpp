// The 3D street's offset computation (one vertex of one offset line at a
// time, with the elevations from the cross slopes), its drawing
// primitives, plan and 3D axis and offset polylines, world drawing and
// vertex editing.
#include "KxCvLinetypes.h"
#include "KxCvStreetGeom.h"
#include "KxDbStreet3D.h"
#include "KxRsStreetDocData.h"

#include <db/Database.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <foundation/KxBsServices.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Exceptions.h>
#include <numerics/KxGeFillet.h>
#include <primitives/KxDb3dPolyline.h>
#include <toolkit/KxUtBulge.h>
#include <toolkit/KxUtTextHeight.h>
#include <db/SupportFiles.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace kxcvgeom;

namespace {

// The elevation of the 3D line a-b above the plan point q, taken by the
// plan parameter of q's projection (q is known to lie on the plan line).
double Street3dElevAlong(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint2d& q) {
  const ZcGeVector2d d = plan(b) - plan(a);
  const double l2 = dot(d, d);
  if (l2 <= 0.0) return a.z;
  const double t = dot(q - plan(a), d) / l2;
  return a.z + t * (b.z - a.z);
}

ZcGePoint3d Street3dAt(const ZcGePoint2d& p, double z) { return ZcGePoint3d(p.x, p.y, z); }

// The id of the named line type, as a temporary 3D polyline given that line
// type takes it (a name not in the drawing leaves the polyline's own).
ZcDbObjectId Street3dLinetype(const wchar_t* name) {
  KxDb3dPolyline temp(1.0, 0.0);
  temp.setLinetype(name);
  temp.setLinetypeScale(kxutCalculateTxtHeightToDrw(0.1, zcdbHostApplicationServices()->workingDatabase()));
  return temp.linetypeId();
}

// Appends a vertex whose start and end widths are the line weight of the
// line it belongs to, in drawing units at the drawing's output scale. The
// weight counts in hundredths of a millimetre (taken as it is, weight 30
// would make a line 30 paper millimetres wide), and the weights by layer,
// by block and by default (negative) give no width instead of a negative
// one.
void Street3dAddVertex(ZcDbPolyline* poly, const ZcGePoint2d& p, double bulge, int weight) {
  const unsigned int at = poly->numVerts();
  poly->addVertexAt(at, p, bulge, -1.0, -1.0);
  const double w = weight <= 0 ? 0.0 : kxutCalculateTxtHeightToDrw(weight * 0.01, zcdbCurDwg());
  poly->setWidthsAt(at, w, w);
}

double Street3dBulge(const ZcGePoint2d& s0, const ZcGePoint2d& s1, const ZcGePoint2d& s2) {
  double b = 0.0;
  kxutGetBulgeFrom3Point(lift(s0), lift(s1), lift(s2), b);
  return b;
}

bool Street3dParallel(const ZcGeVector2d& a, const ZcGeVector2d& b) {
  const double la = a.length(), lb = b.length();
  if (la <= 0.0 || lb <= 0.0) return true;
  return std::fabs(cross(a, b)) <= tol() * la * lb;
}

// The parameter of q on segment a-b and whether it lies on its line.
bool Street3dOnSegment(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& q) {
  const ZcGeVector2d d = b - a;
  const double l = d.length();
  const double eps = 1e-9 * (1.0 + l);
  if (l <= 0.0) return q.distanceTo(a) <= eps;
  if (std::fabs(cross(d, q - a)) / l > eps) return false;
  const double t = dot(q - a, d) / (l * l);
  return t >= -eps / l && t <= 1.0 + eps / l;
}

}  // namespace

ZcGePoint2d KxDbStreet3D::asPoint2d(ZcGePoint3d point) const { return ZcGePoint2d(point.x, point.y); }

ZcGeLineSeg2d KxDbStreet3D::asLine2d(ZcGeLineSeg3d segment) const {
  return ZcGeLineSeg2d(asPoint2d(segment.startPoint()), asPoint2d(segment.endPoint()));
}

double KxDbStreet3D::localGetElevation(const ZcDbLine& line, const ZcGePoint2d& point) {
  const ZcGePoint3d a = line.startPoint(), b = line.endPoint();
  const ZcGeVector2d d = plan(b) - plan(a);
  const double l = d.length();
  if (l <= 0.0) return point.distanceTo(plan(a)) <= tol() ? a.z : 0.0;
  if (std::fabs(cross(d, point - plan(a))) / l > tol()) return 0.0;
  return Street3dElevAlong(a, b, point);
}

// --- drawing primitives ---

// The double argument is not read.
void KxDbStreet3D::localDrawLine(ZcGePoint3d from, ZcGePoint3d to, ZcGiWorldDraw* draw, double,
                                 const wchar_t* lineType) const {
  if (draw == nullptr) return;
  draw->subEntityTraits().setLineType(Street3dLinetype(lineType));
  ZcGePoint3d pts[2] = {from, to};
  draw->geometry().polyline(2, pts, nullptr, -1);
}

void KxDbStreet3D::localDrawArc(ZcGePoint3d start, ZcGePoint3d middle, ZcGePoint3d end, ZcGiWorldDraw* draw, double,
                                const wchar_t* lineType) const {
  if (draw == nullptr) return;
  draw->subEntityTraits().setLineType(Street3dLinetype(lineType));
  // The host's arc through three points that are one point, or lie on one
  // line, is the unit circle about the origin: drawn as given, such an arc
  // would show a stray circle at the origin. A point arc draws nothing, a
  // flat one its chord.
  if (start.distanceTo(end) <= tol() && start.distanceTo(middle) <= tol()) return;
  if (Street3dParallel(plan(middle) - plan(start), plan(end) - plan(start))) {
    ZcGePoint3d pts[2] = {start, end};
    draw->geometry().polyline(2, pts, nullptr, -1);
    return;
  }
  draw->geometry().circularArc(start, middle, end);
}

// --- offset computation ---

int KxDbStreet3D::calcStreet(int vertex, ZcGePoint3d& point, int a, int side, ZcGiWorldDraw* draw,
                             ZcGeLineSeg3d* seg, ZcGeCircArc3d* arc) const {
  return localCalcStreet(vertex, point, a, side, draw, seg, arc);
}

int KxDbStreet3D::localCalcStreet(int& vertex, ZcGePoint3d& point, int a, int& side, ZcGiWorldDraw* draw,
                                  ZcGeLineSeg3d* seg, ZcGeCircArc3d* arc) const {
  return calcPiece(vertex, point, a, side, draw, seg, arc, 0u);
}

int KxDbStreet3D::calcPiece(int& vertex, ZcGePoint3d& point, int a, int& side, ZcGiWorldDraw* draw,
                            ZcGeLineSeg3d* seg, ZcGeCircArc3d* arc, unsigned flags) const {
  const int n = static_cast<int>(m_f.vertices.size());
  const int i = vertex;
  const int k = a < 0 ? -a : a;
  const int s = side > 0 ? 1 : -1;
  // A street without vertices has no vertex 0 whose band colour the drawing
  // could take: reading it would run past the vertex list.
  if (i == 0 && n == 0) return 1;
  // A vertex index outside the street cannot be built (reading it would
  // fault).
  if (i < 0 || i >= n) return 0;
  const KxRsStreetVertex& vi = *m_f.vertices[static_cast<std::size_t>(i)];
  if (draw != nullptr) {
    const KxRsStreetVertex& vc = *m_f.vertices[static_cast<std::size_t>(i > 0 ? i - 1 : 0)];
    draw->subEntityTraits().setTrueColor(vc.getBandColor(a, s).entityColor());
  }
  if (i == 0 && n <= 1) return 1;
  const auto w = [&](int v) { return m_f.vertices[static_cast<std::size_t>(v)]->getWidth(k, s); };
  const auto slope = [&](int v) { return m_f.vertices[static_cast<std::size_t>(v)]->getSlope(k, s); };
  const auto P = [&](int v) { return plan(m_f.vertices[static_cast<std::size_t>(v)]->getVertex()); };
  // off(v, d, width): the plan point at |width| from vertex v along s*turn(d).
  const auto off = [&](int v, const ZcGeVector2d& d, double width) {
    const ZcGeVector2d nrm = leftNormal(d) * static_cast<double>(s);
    return plan(m_f.vertices[static_cast<std::size_t>(v)]->getVertexOffset(ZcGeVector3d(nrm.x, nrm.y, 0.0), width));
  };
  const bool dragging = draw != nullptr && draw->isDragging();
  const ZcGePoint3d in = point;
  (void)flags;

  if (i == 0) {
    if (n <= 1) return 1;
    const ZcGeVector2d d = P(1) - P(0);
    const double z0 = 0.0 - std::tan(slope(0)) * w(0);
    point = Street3dAt(off(0, d, w(0)), z0);
    if (dragging || m_f.startJoin == kJoinNone || m_f.startVertexAdded != 0 || (flags & kFreeStart) != 0) {
      vertex = -1;
      side = 0;
      return 1;
    }
    // The start junction: the first piece (from vertex 1 back to vertex 0)
    // turns into the partner's offset line.
    const ZcGePoint3d A0 = point;
    // Plan position by vertex 1's width, elevation by vertex 0's width on
    // vertex 1's slope.
    const ZcGePoint3d A1 = Street3dAt(off(1, d, w(1)), 0.0 - std::tan(slope(1)) * w(0));
    const KxDbStreet3D* partner = this;
    KxDbStreet3D* opened = nullptr;
    if (m_f.startJoin != kJoinSelf) {
      if (zcdbOpenObject(opened, m_f.startId, ZcDb::kForRead) != Zcad::eOk || opened == nullptr) return 0;
      partner = opened;
    }
    const int r = junctionCorner(false, *partner, a, s, in, ZcGeLineSeg3d(A1, A0), A1, vi, draw, point, vertex, side,
                                 seg, arc);
    if (opened != nullptr) opened->close();
    return r;
  }

  if (i == n - 1) {
    const ZcGeVector2d d1 = P(i) - P(i - 1);
    const ZcGePoint3d A1 = Street3dAt(off(i, d1, w(i - 1)), 0.0 - std::tan(slope(i)) * w(i - 1));
    const bool free = dragging || m_f.endJoin == kJoinNone || (flags & kFreeEnd) != 0;
    KxDbStreet3D* opened = nullptr;
    if (!free && m_f.endJoin == kJoinStreet &&
        (zcdbOpenObject(opened, m_f.endId, ZcDb::kForRead) != Zcad::eOk || opened == nullptr)) {
      // The partner cannot be read: the line ends at its own end point.
      point = A1;
      if (seg != nullptr) seg->set(in, A1);
      vertex = -1;
      side = 0;
      return 1;
    }
    if (free) {
      if (draw != nullptr) drawPieceTrimmed(i, s, k, in, A1, draw);
      point = A1;
      if (seg != nullptr) seg->set(in, A1);
      vertex = -1;
      side = 0;
      return 1;
    }
    const KxDbStreet3D* partner = opened != nullptr ? opened : this;
    const int r =
        junctionCorner(true, *partner, a, s, in, ZcGeLineSeg3d(in, A1), in, vi, draw, point, vertex, side, seg, arc);
    if (opened != nullptr) opened->close();
    return r;
  }

  // Interior vertex. A piece keeps the width of the vertex it leaves; its
  // elevation at each end takes the slope of the vertex it stands at, so
  // the cross fall changes along the piece from one section to the next.
  const ZcGeVector2d d1 = P(i) - P(i - 1), d2 = P(i + 1) - P(i);
  const double zA1 = 0.0 - std::tan(slope(i)) * w(i - 1);
  const ZcGePoint3d A1 = Street3dAt(off(i, d1, w(i - 1)), zA1);
  const ZcGePoint3d B0 = Street3dAt(off(i, d2, w(i)), 0.0 - std::tan(slope(i)) * w(i));
  const ZcGePoint3d B1 = Street3dAt(off(i + 1, d2, w(i)), 0.0 - std::tan(slope(i + 1)) * w(i));
  const ZcGePoint2d inP = plan(in), A1p = plan(A1), B0p = plan(B0), B1p = plan(B1);
  const ZcGeVector2d l1 = A1p - inP;
  const ZcGeVector2d l2 = B1p - B0p;
  ZcGePoint2d K;
  bool straight = false;
  if (!lineCross(inP, l1, B0p, l2, K)) {
    if (!Street3dParallel(l1, l2)) return 0;
    K = B0p;
    straight = true;
  }
  const ZcGeVector2d offsetVector = A1p - P(i);
  if (offsetVector.length() == 0.0 || d2.length() == 0.0) return 0;
  const double wmax = vi.getWidth(getWidthNum() - 1, s);
  const double angle = angleBetween(offsetVector, d2);
  bool rounded = true;
  double radius = 0.0;
  if (angle < M_PI / 2.0) {
    const bool on1 = Street3dOnSegment(inP, A1p, K), on2 = Street3dOnSegment(B0p, B1p, K);
    if (!straight) {
      if (!on1 && !on2) return 0;
      if (w(i) > w(i - 1) && !on1) return 0;
      if (w(i) < w(i - 1) && !on2) return 0;
      if (w(i) == w(i - 1) && !(on1 && on2)) return 0;
    }
    radius = vi.getRadius() + (wmax - w(i));
  } else if (vi.getJoinType() == KxRsStreetVertex::kJoinRound) {
    radius = vi.getRadius() + (wmax + w(i));
  } else {
    rounded = false;
  }
  ZcGePoint3d T1, M, T2;
  if (!rounded) {
    T1 = M = T2 = Street3dAt(K, Street3dElevAlong(in, A1, K));
  } else {
    ZcGeCircArc2d fillet;
    if (straight || radius <= 1e-10) {
      pointArc(fillet, K);
    } else if (KxGeFillet::math_fillet_TT_arc_radius(inP, K, B1p, radius, fillet) != 1) {
      return 0;
    }
    ZcGePoint2d s0, s1, s2;
    arcSamples(fillet, s0, s1, s2);
    T1 = Street3dAt(s0, Street3dElevAlong(in, A1, s0));
    T2 = Street3dAt(s2, Street3dElevAlong(B0, B1, s2));
    M = Street3dAt(s1, 0.5 * (T1.z + T2.z));
    if (arc != nullptr) arc->set(T1, M, T2);
  }
  if (draw != nullptr) {
    if (drawPieceTrimmed(i, s, k, in, T1, draw) && rounded) localDrawArc(T1, M, T2, draw, 0.0, L"Continuous");
  }
  if (seg != nullptr) seg->set(in, T1);
  point = a >= 0 ? T2 : T1;
  vertex = -1;
  side = 0;
  return 1;
}

// The corner at a junction end: offset line a of this street (piece q)
// turns into the partner's offset line of the same index on the side it
// arrives from. Outputs as localCalcStreet; the partner is only read.
int KxDbStreet3D::junctionCorner(bool atEnd, const KxDbStreet3D& S, int a, int sigma, const ZcGePoint3d& in,
                                 const ZcGeLineSeg3d& q, const ZcGePoint3d& candidate, const KxRsStreetVertex& rv,
                                 ZcGiWorldDraw* draw, ZcGePoint3d& point, int& vertex, int& side, ZcGeLineSeg3d* seg,
                                 ZcGeCircArc3d* arc) const {
  const int count = static_cast<int>(m_f.vertices.size());
  const bool same = &S == this;
  const auto P = [&](int v) { return plan(m_f.vertices[static_cast<std::size_t>(v)]->getVertex()); };
  const auto SP = [&](int v) { return plan(S.getVertexAt(v)->getVertex()); };
  const ZcGePoint2d J = atEnd ? P(count - 1) : P(0);
  int h = -1, pside = 1, limit = 0;
  bool below = false, closed = false;
  if (same && atEnd) {
    if (distanceTo(J, h) < 0.0 || h < 1) return 0;
    const ZcGeVector2d n = leftNormal(P(h) - P(h - 1)), u = P(count - 2) - P(h);
    closed = P(0).distanceTo(P(count - 1)) <= tol();
    below = angleBetween(u, n) < M_PI / 2.0;
    pside = below ? ((closed && sigma == -1) ? -1 : 1) : ((closed && sigma == 1) ? 1 : -1);
    limit = numVerts() - 2;
  } else if (same) {
    h = 1;
    if (distanceTo(J, h) < 0.0 || h < 1) return 0;
    const ZcGeVector2d n = leftNormal(P(h) - P(h - 1)), u = P(1) - P(h);
    below = angleBetween(u, n) < M_PI / 2.0;
    pside = below ? 1 : -1;
    limit = numVerts();
  } else {
    if (S.distanceTo(J, h) < 0.0 || h < 1) return 0;
    const ZcGeVector2d n = leftNormal(SP(h) - SP(h - 1));
    ZcGeVector2d u;
    if (atEnd) {
      u = J - P(count - 2);
      if (J.distanceTo(SP(h)) <= tol()) u = u * static_cast<double>(sigma);
      below = angleBetween(u, n) < M_PI / 2.0;
      pside = below ? -1 : 1;
    } else {
      // A start leaves the partner towards its second vertex: the side it
      // lies on is where that direction points.
      u = P(1) - J;
      below = angleBetween(u, n) < M_PI / 2.0;
      pside = below ? 1 : -1;
    }
    limit = S.numVerts();
  }
  // The partner's offset piece that this line meets.
  int found = same && !atEnd ? 1 : -1;
  ZcGeLineSeg3d G;
  const ZcGeLineSeg2d q2 = asLine2d(q);
  S.closestOffsetToImpl(J, q2, a, found, G, pside, limit, 0u);
  if (!same && found < 0) {
    found = -1;
    S.closestOffsetToImpl(J, q2, a, found, G, pside, limit, kFreeStart | kFreeEnd);
  }
  if (found < 0) return 0;
  bool refused = false;
  if (same && atEnd)
    refused = below ? ((sigma == 1 && found < h) || (sigma == -1 && found > h))
                    : ((sigma == 1 && found > h) || (sigma == -1 && found < h));
  else if (same)
    refused = below ? ((sigma == 1 && found > h) || (sigma == -1 && found < h))
                    : ((sigma == 1 && found < h) || (sigma == -1 && found > h));
  else
    refused = below ? ((sigma == 1 && found < h) || (sigma == -1 && found > h)) : (sigma == -1 && found < h);
  if (refused) return 0;
  const ZcGePoint2d q0 = plan(q.startPoint()), q1 = plan(q.endPoint());
  const ZcGePoint2d G0 = plan(G.startPoint()), G1 = plan(G.endPoint());
  ZcGePoint2d K;
  if (!lineCross(q0, q1 - q0, G0, G1 - G0, K)) return 0;
  // The far point of the partner's piece: the end away from the axis side.
  const ZcGePoint2d axisFrom = atEnd ? P(count - 2) : P(1), axisTo = atEnd ? P(count - 1) : P(0);
  ZcGePoint2d X = K;
  lineCross(axisFrom, axisTo - axisFrom, G0, G1 - G0, X);
  const bool farIsG0 = X.distanceTo(G0) > K.distanceTo(G0);
  const ZcGePoint2d F = (farIsG0 && !(atEnd && same && closed)) ? G0 : G1;
  const int k = a < 0 ? -a : a;
  double radius = rv.getRadius() + (rv.getWidth(getWidthNum() - 1, sigma) - rv.getWidth(k, sigma));
  if (atEnd && !farIsG0 && !m_f.endStreetId.isNull() && rv.getJoinType() == KxRsStreetVertex::kJoinSharp) radius = 0.0;
  const ZcGePoint2d cand = plan(candidate);
  const ZcGePoint2d testPoint = atEnd && farIsG0 ? G0 : F;
  ZcGeCircArc2d fillet;
  // A radius of 0 leaves a sharp corner at K.
  if (Street3dParallel(cand - K, testPoint - K) || radius <= 1e-10) {
    pointArc(fillet, K);
  } else if (KxGeFillet::math_fillet_TT_arc_radius(cand, K, F, radius, fillet) != 1) {
    return 0;
  }
  ZcGePoint2d s0, s1, s2;
  arcSamples(fillet, s0, s1, s2);
  const ZcGePoint3d T1 = Street3dAt(s0, Street3dElevAlong(q.startPoint(), q.endPoint(), s0));
  const ZcGePoint3d T2 = Street3dAt(s2, Street3dElevAlong(G.startPoint(), G.endPoint(), s2));
  const ZcGePoint3d M = Street3dAt(s1, 0.5 * (T1.z + T2.z));
  if (arc != nullptr) arc->set(T1, M, T2);
  if (draw != nullptr) {
    const bool arcToo = atEnd ? drawPieceTrimmed(count - 1, sigma, k, in, T1, draw) : true;
    if (arcToo) localDrawArc(T1, M, T2, draw, 0.0, L"Continuous");
  }
  if (atEnd) {
    if (seg != nullptr) seg->set(in, T1);
    point = a >= 0 ? T2 : T1;
  } else {
    point = a >= 0 ? T1 : T2;
  }
  vertex = found;
  side = pside;
  return 1;
}

bool KxDbStreet3D::checkOffsets(int first, int last, std::vector<ZcGePoint3d>* left,
                                std::vector<ZcGePoint3d>* right) const {
  const int lines = getWidthNum();
  if (lines < 1) return true;
  std::vector<ZcGePoint3d> runL(static_cast<std::size_t>(lines)), runR(static_cast<std::size_t>(lines));
  for (int i = first; i <= last; ++i) {
    for (int k = 1; k < lines; ++k) {
      for (int s : {1, -1}) {
        int v = i, sd = s;
        ZcGePoint3d& run = s == 1 ? runL[static_cast<std::size_t>(k)] : runR[static_cast<std::size_t>(k)];
        if (localCalcStreet(v, run, k, sd, nullptr, nullptr, nullptr) != 1) return false;
      }
    }
  }
  if (left != nullptr) *left = runL;
  if (right != nullptr) *right = runR;
  return true;
}

// --- polylines ---

int KxDbStreet3D::axisPolyline(ZcDbPolyline*& polyline, std::vector<double>* elevations) const {
  polyline = nullptr;
  const int count = static_cast<int>(m_f.vertices.size());
  if (count < 2) return 0;
  auto poly = std::make_unique<ZcDbPolyline>();
  poly->setLinetype(L"CENTER");
  poly->setLinetypeScale(kxutCalculateTxtHeightToDrw(0.1, zcdbCurDwg()));
  if (!layerId().isNull()) poly->setLayer(layerId());
  // Each vertex takes the line weight of the axis at the street vertex it
  // comes from.
  const auto push = [&](const ZcGePoint2d& p, double bulge, double z, int from) {
    Street3dAddVertex(poly.get(), p, bulge, m_f.vertices[static_cast<std::size_t>(from)]->getThickness(0));
    if (elevations != nullptr) elevations->push_back(z);
  };
  ZcGePoint3d prev = m_f.vertices[0]->getVertex();
  prev.z = 0.0;
  if (m_f.startVertexAdded == 0) {
    if (!m_f.startStreetId.isNull()) push(plan(m_f.startStreetPoint), 0.0, m_f.startStreetPoint.z, 0);
    else push(plan(prev), 0.0, 0.0, 0);
  }
  const int last = numVerts() - 1;
  for (int i = 1; i <= last; ++i) {
    const KxRsStreetVertex& v = *m_f.vertices[static_cast<std::size_t>(i)];
    const ZcGePoint3d V(v.getVertex().x, v.getVertex().y, 0.0);
    const bool endHere = i == last && !m_f.endStreetId.isNull();
    if (v.getJoinType() == KxRsStreetVertex::kJoinRound && i < count - 1) {
      const ZcGePoint3d W(m_f.vertices[static_cast<std::size_t>(i + 1)]->getVertex().x,
                          m_f.vertices[static_cast<std::size_t>(i + 1)]->getVertex().y, 0.0);
      ZcGeCircArc2d arc;
      if (Street3dParallel(plan(prev) - plan(V), plan(W) - plan(V))) {
        pointArc(arc, plan(V));
      } else {
        const double r = v.getRadius() + v.getWidth(getWidthNum() - 1, 1);
        if (KxGeFillet::math_fillet_TT_arc_radius(plan(prev), plan(V), plan(W), r, arc) != 1) return 0;
      }
      ZcGePoint2d s0, s1, s2;
      arcSamples(arc, s0, s1, s2);
      push(s0, arcIsPoint(arc) ? 0.0 : Street3dBulge(s0, s1, s2), Street3dElevAlong(prev, V, s0), i);
      const double z2 = Street3dElevAlong(V, W, s2);
      if (endHere) push(plan(m_f.endStreetPoint), 0.0, m_f.endStreetPoint.z, i);
      else push(s2, 0.0, z2, i);
      prev = Street3dAt(s2, z2);
    } else {
      if (endHere) push(plan(m_f.endStreetPoint), 0.0, m_f.endStreetPoint.z, i);
      else push(plan(V), 0.0, 0.0, i);
      prev = V;
    }
  }
  polyline = poly.release();
  return 1;
}

int KxDbStreet3D::offsetPolyline(ZcDbPolyline*& polyline, int offsetIndex, int side,
                                 std::vector<double>* elevations) const {
  polyline = nullptr;
  const int count = static_cast<int>(m_f.vertices.size());
  if (count < 2) return 0;
  const int k = offsetIndex < 0 ? -offsetIndex : offsetIndex;
  const int s0 = side > 0 ? 1 : -1;
  ZcGePoint3d pn, pp;
  ZcGeCircArc3d startArc;
  int vi = 0, sd = s0;
  if (localCalcStreet(vi, pn, -k, sd, nullptr, nullptr, &startArc) != 1) return 0;
  vi = 0;
  sd = s0;
  if (localCalcStreet(vi, pp, k, sd, nullptr, nullptr, nullptr) != 1) return 0;
  auto poly = std::make_unique<ZcDbPolyline>();
  if (!layerId().isNull()) poly->setLayer(layerId());
  // Each vertex takes the line weight of offset line k at the street vertex
  // it comes from.
  const auto push = [&](const ZcGePoint2d& p, double bulge, double z, int from) {
    Street3dAddVertex(poly.get(), p, bulge, m_f.vertices[static_cast<std::size_t>(from)]->getThickness(k));
    if (elevations != nullptr) elevations->push_back(z);
  };
  if (m_f.startVertexAdded == 0 && m_f.startStreetId.isNull()) {
    if (pp.distanceTo(pn) <= tol()) {
      push(plan(pp), 0.0, pp.z, 0);
    } else {
      const double b = Street3dBulge(plan(startArc.startPoint()), plan(startArc.evalPoint(0.5 * (startArc.startAng() + startArc.endAng()))),
                                     plan(startArc.endPoint()));
      push(plan(pn), -b, pn.z, 0);
      push(plan(pp), 0.0, pp.z, 0);
    }
  }
  ZcGePoint3d run = pp;
  const int last = numVerts() - 1;
  for (int i = 1; i <= last; ++i) {
    ZcGeLineSeg3d S;
    vi = i;
    sd = s0;
    if (localCalcStreet(vi, run, k, sd, nullptr, &S, nullptr) != 1) return 0;
    ZcGePoint3d Pt = run;
    // The meeting points of continuations: the plan line takes the nearest
    // point of the piece's plan projection, the 3D line that of the piece
    // itself in 3D.
    const auto nearest = [&](const ZcGePoint3d& to) {
      if (elevations != nullptr) return S.closestPointTo(to);
      return lift(asLine2d(S).closestPointTo(plan(to)));
    };
    if (i == 1 && !m_f.startStreetId.isNull()) {
      const ZcGePoint3d q = nearest(m_f.startStreetPoint);
      push(plan(q), 0.0, q.z, i);
    }
    if (i == last && !m_f.endStreetId.isNull()) Pt = nearest(m_f.endStreetPoint);
    const ZcGePoint3d Se = S.endPoint();
    if (plan(Pt).distanceTo(plan(Se)) <= tol() || (i == count - 1 && !m_f.endStreetId.isNull())) {
      push(plan(Pt), 0.0, Pt.z, i);
    } else {
      push(plan(Se), Street3dBulge(plan(S.startPoint()), plan(Se), plan(Pt)), Se.z, i);
      push(plan(Pt), 0.0, Pt.z, i);
    }
  }
  polyline = poly.release();
  return 1;
}

int KxDbStreet3D::CreateAxesPoly(ZcDbPolyline*& polyline) const {
  assertReadEnabled();
  return axisPolyline(polyline, nullptr);
}

int KxDbStreet3D::CreateOffsetPoly(ZcDbPolyline*& polyline, int offsetIndex, int side) const {
  assertReadEnabled();
  return offsetPolyline(polyline, offsetIndex, side, nullptr);
}

namespace {

int Street3dLift(ZcDbPolyline* planPoly, const std::vector<double>& z, KxDb3dPolyline*& polyline) {
  std::unique_ptr<ZcDbPolyline> owned(planPoly);
  auto poly3d = std::make_unique<KxDb3dPolyline>(1.0, 0.0);
  poly3d->setPolyline(owned.get());
  for (std::size_t j = 0; j < z.size(); ++j) poly3d->setElevationAt(static_cast<unsigned int>(j), z[j]);
  polyline = poly3d.release();
  return 1;
}

}  // namespace

int KxDbStreet3D::CreateAxes3DPoly(KxDb3dPolyline*& polyline) const {
  assertReadEnabled();
  polyline = nullptr;
  ZcDbPolyline* planPoly = nullptr;
  std::vector<double> z;
  if (axisPolyline(planPoly, &z) != 1) return 0;
  return Street3dLift(planPoly, z, polyline);
}

int KxDbStreet3D::CreateOffset3DPoly(KxDb3dPolyline*& polyline, int offsetIndex, int side) const {
  assertReadEnabled();
  polyline = nullptr;
  ZcDbPolyline* planPoly = nullptr;
  std::vector<double> z;
  if (offsetPolyline(planPoly, offsetIndex, side, &z) != 1) return 0;
  return Street3dLift(planPoly, z, polyline);
}

// --- drawing ---

bool KxDbStreet3D::worldDraw(ZcGiWorldDraw* draw) {
  // A vertex of a damaged drawing may name a cross-section the street does
  // not hold; asked for its width it raises the invalid-argument exception,
  // which would escape the host's drawing and end the session. The street
  // then draws no more than it had drawn.
  const auto drawStreet = [&]() -> bool {
    assertReadEnabled();
    const int count = static_cast<int>(m_f.vertices.size());
    if (count < 2 || draw == nullptr) return false;
    const int lines = getWidthNum();
    std::vector<ZcGePoint3d> left(static_cast<std::size_t>(lines > 0 ? lines : 1)), right(left.size());
    for (int k = 1; k < lines; ++k) {
      int v = 0, sd = 1;
      if (localCalcStreet(v, left[static_cast<std::size_t>(k)], k, sd, draw, nullptr, nullptr) != 1) return false;
      v = 0;
      sd = -1;
      if (localCalcStreet(v, right[static_cast<std::size_t>(k)], k, sd, draw, nullptr, nullptr) != 1) return false;
    }
    // The axis's line type, from the shipped line-type file (a drawing that
    // has it keeps its own).
    kxcvLoadCenterLinetype(zcdbHostApplicationServices()->workingDatabase());
    ZcGiSubEntityTraits& traits = draw->subEntityTraits();
    const bool showVertex = m_f.showVertex != 0;
    const ZcCmColor axisColor = m_f.offsetColors.length() > 0 ? m_f.offsetColors[0] : ZcCmColor();
    ZcGePoint3d prev = m_f.vertices[0]->getVertex();
    prev.z = 0.0;
    for (int i = 1; i < numVerts(); ++i) {
      if (!objectId().isNull()) {
        for (int k = 1; k < lines; ++k) {
          int v = i, sd = 1;
          if (localCalcStreet(v, left[static_cast<std::size_t>(k)], k, sd, draw, nullptr, nullptr) != 1) return false;
          v = i;
          sd = -1;
          if (localCalcStreet(v, right[static_cast<std::size_t>(k)], k, sd, draw, nullptr, nullptr) != 1) return false;
        }
      }
      const KxRsStreetVertex& vx = *m_f.vertices[static_cast<std::size_t>(i)];
      const ZcGePoint3d V(vx.getVertex().x, vx.getVertex().y, 0.0);
      const bool hideFirst = m_f.startVertexAdded != 0 && i == 1;
      if (vx.getJoinType() == KxRsStreetVertex::kJoinRound && i < count - 1) {
        const ZcGePoint3d W(m_f.vertices[static_cast<std::size_t>(i + 1)]->getVertex().x,
                            m_f.vertices[static_cast<std::size_t>(i + 1)]->getVertex().y, 0.0);
        ZcGeCircArc2d arc;
        if (Street3dParallel(plan(prev) - plan(V), plan(W) - plan(V))) {
          pointArc(arc, plan(V));
        } else {
          const double r = vx.getRadius() + vx.getWidth(lines - 1, 1);
          if (KxGeFillet::math_fillet_TT_arc_radius(plan(prev), plan(V), plan(W), r, arc) != 1) return false;
        }
        ZcGePoint2d s0, s1, s2;
        arcSamples(arc, s0, s1, s2);
        const ZcGePoint3d T1 = Street3dAt(s0, Street3dElevAlong(prev, V, s0));
        const ZcGePoint3d T2 = Street3dAt(s2, Street3dElevAlong(V, W, s2));
        const ZcGePoint3d M = Street3dAt(s1, 0.5 * (T1.z + T2.z));
        const ZcGePoint3d G = i == 1 && !m_f.startStreetId.isNull() ? m_f.startStreetPoint : prev;
        if (showVertex) {
          traits.setColor(5);
          if (!hideFirst) localDrawLine(G, T1, draw, 0.0, L"Continuous");
          traits.setColor(11);
          localDrawArc(T1, M, T2, draw, 0.0, L"Continuous");
          traits.setColor(8);
          localDrawLine(T1, V, draw, 0.0, L"Continuous");
          localDrawLine(V, T2, draw, 0.0, L"Continuous");
        } else {
          traits.setTrueColor(axisColor.entityColor());
          if (!hideFirst) localDrawLine(G, T1, draw, 0.0, L"CENTER");
          localDrawArc(T1, M, T2, draw, 0.0, L"CENTER");
        }
        prev = T2;
      } else {
        const ZcGePoint3d to = i == numVerts() - 1 && !m_f.endStreetId.isNull() ? m_f.endStreetPoint : V;
        const ZcGePoint3d from = i == 1 && !m_f.startStreetId.isNull() ? m_f.startStreetPoint : prev;
        if (!hideFirst) {
          if (showVertex) {
            traits.setColor(5);
            localDrawLine(from, to, draw, 0.0, L"Continuous");
          } else {
            traits.setTrueColor(axisColor.entityColor());
            localDrawLine(from, to, draw, 0.0, L"CENTER");
          }
        }
        prev = V;
      }
    }
    return true;
  };
  try {
    return drawStreet();
  } catch (CInvalidArgException* e) {
    e->Delete();
    return false;
  }
}

// --- vertex editing ---

void KxDbStreet3D::growJunctionArrays(int size, bool emptyStreet, int spare) {
  if (emptyStreet) {
    for (ZcArray<ZcGePoint3d>* points : {&m_f.leftEnd, &m_f.rightEnd, &m_f.leftStart, &m_f.rightStart})
      points->setLogicalLength(size);
    for (ZcArray<int>* ids : {&m_f.leftEndVertex, &m_f.rightEndVertex, &m_f.leftStartVertex, &m_f.rightStartVertex})
      ids->setLogicalLength(size);
    return;
  }
  // Each array grows by copies of its last entry until leftEnd holds `size`
  // entries beyond the spare ones.
  while (m_f.leftEnd.length() - spare < size) {
    for (ZcArray<ZcGePoint3d>* points : {&m_f.leftEnd, &m_f.rightEnd, &m_f.leftStart, &m_f.rightStart})
      points->append(points->length() > 0 ? ZcGePoint3d((*points)[points->length() - 1]) : ZcGePoint3d());
    for (ZcArray<int>* ids : {&m_f.leftEndVertex, &m_f.rightEndVertex, &m_f.leftStartVertex, &m_f.rightStartVertex})
      ids->append(ids->length() > 0 ? int((*ids)[ids->length() - 1]) : 0);
  }
}

int KxDbStreet3D::appendVertex(KxRsStreetVertex* vertex) {
  const std::uint32_t serialBefore = writeSerial();
  assertWriteEnabled();
  if (vertex == nullptr) return 0;
  vertex->setOwnerDbObject(this);
  growJunctionArrays(vertex->WidthNum(), m_f.vertices.empty(), 1);
  m_f.endJoin = kJoinNone;
  m_f.vertices.emplace_back(vertex);
  AppendRun& run = m_appendRun;
  const bool resumable = run.valid;
  run.valid = false;
  const int count = static_cast<int>(m_f.vertices.size());
  if (count == 1) return 1;
  // Every offset line must be computable at every vertex. A vertex's piece
  // depends on its neighbours only, so the vertices before the one that was
  // last keep the running points they had: when nothing else changed since
  // the previous append (and the start meets no other street, whose changes
  // this street does not see), the run resumes at the vertex that was last.
  const int lines = getWidthNum();
  if (lines < 1) return 1;
  const bool local = m_f.startJoin == kJoinNone;
  const bool resume = local && resumable && run.serial == serialBefore && run.widths == lines &&
                      run.count == count - 1 && count > 2;
  std::vector<ZcGePoint3d> runL(static_cast<std::size_t>(lines)), runR(static_cast<std::size_t>(lines));
  int from = 0;
  if (resume) {
    runL = run.left;
    runR = run.right;
    from = count - 2;
  }
  std::vector<ZcGePoint3d> keptL, keptR;
  for (int i = from; i < count; ++i) {
    for (int k = 1; k < lines; ++k) {
      for (int s : {1, -1}) {
        int v = i, sd = s;
        ZcGePoint3d& at = s == 1 ? runL[static_cast<std::size_t>(k)] : runR[static_cast<std::size_t>(k)];
        if (localCalcStreet(v, at, k, sd, nullptr, nullptr, nullptr) != 1) {
          // Refused: the vertex stays the caller's.
          m_f.vertices.back().release();
          m_f.vertices.pop_back();
          return 0;
        }
      }
    }
    if (i == count - 2) {
      keptL = runL;
      keptR = runR;
    }
  }
  for (int k = 1; k < lines && k < m_f.leftEnd.length(); ++k) {
    m_f.leftEnd[k].x = runL[static_cast<std::size_t>(k)].x;
    m_f.leftEnd[k].y = runL[static_cast<std::size_t>(k)].y;
    m_f.rightEnd[k].x = runR[static_cast<std::size_t>(k)].x;
    m_f.rightEnd[k].y = runR[static_cast<std::size_t>(k)].y;
  }
  if (local) {
    run.valid = true;
    run.serial = writeSerial();
    run.widths = lines;
    run.count = count;
    run.left = std::move(keptL);
    run.right = std::move(keptR);
  }
  return 1;
}

int KxDbStreet3D::addVertexAt(int index, KxRsStreetVertex* vertex) {
  assertWriteEnabled();
  // An index outside 0 .. count is refused: inserting there would write
  // past the vertex list.
  if (vertex == nullptr || index < 0 || index > static_cast<int>(m_f.vertices.size())) return 0;
  vertex->setOwnerDbObject(this);
  // The junction arrays are left as they are.
  m_f.startJoin = m_f.endJoin = kJoinNone;
  m_f.vertices.emplace(m_f.vertices.begin() + index, vertex);
  const int count = static_cast<int>(m_f.vertices.size());
  if (count == 1) return 1;
  if (!checkOffsets(0, count - 1, nullptr, nullptr)) {
    m_f.vertices[static_cast<std::size_t>(index)].release();
    m_f.vertices.erase(m_f.vertices.begin() + index);
    return 0;
  }
  return 1;
}

int KxDbStreet3D::addVertexStart(KxRsStreetVertex* vertex) {
  assertWriteEnabled();
  if (vertex == nullptr) return 0;
  vertex->setOwnerDbObject(this);
  growJunctionArrays(vertex->WidthNum(), m_f.vertices.empty(), 0);
  m_f.startJoin = kJoinNone;
  m_f.vertices.emplace(m_f.vertices.begin(), vertex);
  const int count = static_cast<int>(m_f.vertices.size());
  if (count == 1) return 1;
  const std::uint8_t endJoin = m_f.endJoin;
  m_f.endJoin = kJoinNone;
  const bool ok = checkOffsets(0, count - 1 < 2 ? count - 1 : 2, nullptr, nullptr);
  m_f.endJoin = endJoin;
  if (!ok) {
    m_f.vertices.front().release();
    m_f.vertices.erase(m_f.vertices.begin());
    return 0;
  }
  return 1;
}

int KxDbStreet3D::setVertexAt(int index, KxRsStreetVertex* vertex) {
  assertWriteEnabled();
  // A null vertex or an index outside the list is refused: the slot would be
  // left empty or written past the list.
  if (vertex == nullptr || index < 0 || index >= static_cast<int>(m_f.vertices.size())) return 0;
  vertex->setOwnerDbObject(this);
  // The replaced vertex stays the caller's; a refused replacement stays in
  // place all the same.
  m_f.vertices[static_cast<std::size_t>(index)].release();
  m_f.vertices[static_cast<std::size_t>(index)].reset(vertex);
  if (m_f.vertices.size() == 1) return 1;
  return checkOffsets(0, static_cast<int>(m_f.vertices.size()) - 1, nullptr, nullptr) ? 1 : 0;
}

void KxDbStreet3D::removeVertexAt(int index) {
  assertWriteEnabled();
  const int count = static_cast<int>(m_f.vertices.size());
  if (count < 2 || index < 0 || index >= count) return;
  m_f.startJoin = m_f.endJoin = kJoinNone;
  m_f.vertices.erase(m_f.vertices.begin() + index);
  if (count - 1 < 2) return;
  std::vector<ZcGePoint3d> left, right;
  if (!checkOffsets(0, count - 2, &left, &right)) return;
  for (int k = 1; k < static_cast<int>(left.size()) && k < m_f.leftEnd.length(); ++k) {
    m_f.leftEnd[k].x = left[static_cast<std::size_t>(k)].x;
    m_f.leftEnd[k].y = left[static_cast<std::size_t>(k)].y;
    m_f.rightEnd[k].x = right[static_cast<std::size_t>(k)].x;
    m_f.rightEnd[k].y = right[static_cast<std::size_t>(k)].y;
  }
}

double KxDbStreet3D::getClosestPLineTo(const ZcGePoint3d& point, ZcDbPolyline*& out) const {
  assertReadEnabled();
  out = nullptr;
  // The distance from point to a line's point nearest to it seen along Z;
  // -1 when the host finds none.
  const auto distance = [&point](const ZcDbPolyline& line) {
    ZcGePoint3d nearest;
    if (line.getClosestPointTo(point, ZcGeVector3d::kZAxis, nearest, false) != Zcad::eOk) return -1.0;
    return point.distanceTo(nearest);
  };
  ZcDbPolyline* axis = nullptr;
  if (CreateAxesPoly(axis) != 1) {
    delete axis;
    return -1.0;
  }
  std::unique_ptr<ZcDbPolyline> heldAxis(axis);
  double d = distance(*axis);
  if (d == 0.0) {
    out = heldAxis.release();
    return 0.0;
  }
  int bestK = 0, bestSide = 0;
  for (int side : {-1, 1}) {
    for (int k = 1; k < getWidthNum(); ++k) {
      ZcDbPolyline* raw = nullptr;
      if (CreateOffsetPoly(raw, k, side) != 1) {
        delete raw;
        continue;
      }
      std::unique_ptr<ZcDbPolyline> line(raw);
      const double c = distance(*line);
      if (c < 0.0) continue;
      if (d < 0.0 || c < d) {
        bestK = k;
        bestSide = side;
        d = c;
      }
      if (d == 0.0) {
        out = line.release();
        return 0.0;
      }
    }
  }
  if (bestK == 0) {
    out = heldAxis.release();
  } else if (CreateOffsetPoly(out, bestK, bestSide) != 1) {
    delete out;
    out = nullptr;
  }
  return d;
}

// --- whole-street operations ---

double KxDbStreet3D::area(int offset, int side) const {
  assertReadEnabled();
  if (numVerts() < 2) return 0.0;
  KxDb3dPolyline* edge = nullptr;
  if (CreateOffset3DPoly(edge, offset, side) != 1) {
    delete edge;
    return 0.0;
  }
  std::unique_ptr<KxDb3dPolyline> ownedEdge(edge);
  KxDb3dPolyline* axis = nullptr;
  if (CreateAxes3DPoly(axis) != 1) {
    delete axis;
    return 0.0;
  }
  std::unique_ptr<KxDb3dPolyline> ownedAxis(axis);
  // Back along the axis: the first axis vertex closes with a straight piece,
  // every other one carries the negated bulge of the axis segment ending there.
  for (int j = axis->numVerts(); j-- > 0;) {
    ZcGePoint3d p;
    axis->getPointAt(j, p);
    double bulge = 0.0;
    if (j > 0) axis->getBulgeAt(j - 1, bulge);
    edge->addVertexAt(edge->numVerts(), p, -bulge);
  }
  edge->setClosed(1);
  double result = 0.0;
  if (edge->getArea(result) != Zcad::eOk) return 0.0;
  return result;
}

Zcad::ErrorStatus KxDbStreet3D::transformBy(const ZcGeMatrix3d& matrix) {
  assertWriteEnabled();
  for (const auto& vertex : m_f.vertices) {
    ZcGePoint3d p = vertex->getVertex();
    p.z = 0.0;
    p.transformBy(matrix);
    vertex->setVertex(ZcGePoint3d(p.x, p.y, 0.0));
  }
  m_f.startJoin = m_f.endJoin = kJoinNone;
  if (objectId().isNull()) return Zcad::eOk;
  redrawAdjoiningStreets();
  m_f.softPtrIdStreets.setLogicalLength(0);
  searchJunctions();
  if (m_f.startJoin == kJoinStreet) addStreetIdsToUpdate(m_f.startId);
  if (m_f.endJoin == kJoinStreet) addStreetIdsToUpdate(m_f.endId);
  return Zcad::eOk;
}

void KxDbStreet3D::list() const {
  assertReadEnabled();
  KxDbCurve::list();
  if (numVerts() < 2) return;
  for (int i = 1; i < getWidthNum(); ++i)
    zcutPrintf(L"\nПлощадь %d-го смещения = %lf", i, area(i, 1) + area(i, -1));
}

Zcad::ErrorStatus KxDbStreet3D::explode(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxDb3dPolyline* axis = nullptr;
  if (CreateAxes3DPoly(axis) != 1) return static_cast<Zcad::ErrorStatus>(40);
  const KxRsStreetVertex* first = m_f.vertices.front().get();
  axis->setColor(first->getBandColor(0, 1), true);
  entities.append(axis);
  for (int side : {-1, 1}) {
    for (int j = 1; j < getWidthNum(); ++j) {
      KxDb3dPolyline* line = nullptr;
      if (CreateOffset3DPoly(line, j, side) != 1) return static_cast<Zcad::ErrorStatus>(40);
      line->setColor(first->getBandColor(j, side), true);
      entities.append(line);
    }
  }
  return Zcad::eOk;
}

// The model is whatever explode could build: a street that cannot be
// built still answers true, with the entities made before the failure.
bool KxDbStreet3D::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  explode(entities);
  return true;
}

bool KxDbStreet3D::model3d(ZcDbVoidPtrArray& entities) const { return model2d(entities); }

Zcad::ErrorStatus KxDbStreet3D::getArea(double& result) const {
  assertReadEnabled();
  result = area(1, 1) + area(1, -1);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbStreet3D::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ZcDbPolyline* axis = nullptr;
  if (CreateAxesPoly(axis) != 1) return Zcad::eDegenerateGeometry;
  const std::unique_ptr<ZcDbPolyline> held(axis);
  return axis->getGeomExtents(extents);
}
