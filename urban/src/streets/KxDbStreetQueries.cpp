// Queries on a street's axis and offset lines: distances, the piece of an
// offset line that a meeting street's line crosses, the fillets of a
// junction, and the list of adjoining streets.
#include "KxCvStreetGeom.h"
#include "KxDbStreet.h"

#include <numerics/KxGeFillet.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace kxcvgeom;

namespace {

int QueryAbs(int i) { return i < 0 ? -i : i; }

}  // namespace

double KxDbStreet::distanceTo(const ZcGePoint2d& point) const {
  int segment = 0;
  return distanceTo(point, segment);
}

double KxDbStreet::distanceTo(const ZcGePoint2d& point, int& segment) const {
  assertReadEnabled();
  const int count = static_cast<int>(m_vertices.size());
  if (count < 2) return -1.0;
  const int ext = m_startExtended ? 1 : 0;
  const int from = segment >= count ? count - 1 : segment;
  const int last = count - 1;
  ZcGePoint2d A = plan(m_vertices[static_cast<std::size_t>(ext)]->getVertex());
  double best = -1.0;
  for (int i = ext + 1; i <= last; ++i) {
    const KxRsStreetVertex& v = *m_vertices[static_cast<std::size_t>(i)];
    const ZcGePoint2d V = plan(v.getVertex());
    double d;
    ZcGePoint2d next = V;
    if (v.getJoinType() != KxRsStreetVertex::kJoinRound || i == count - 1) {
      d = distToSegment(A, V, point);
    } else {
      ZcGeCircArc2d arc;
      if (!axisRounding(i, A, arc)) return 0.0;
      d = std::min(distToSegment(A, arc.startPoint(), point), distToArc(arc, point));
      next = arc.endPoint();
    }
    // Pieces up to the given segment are passed over.
    if (from < 1 || i - ext > from) {
      if (best < 0.0 || d < best) {
        best = d;
        segment = i - ext;
      }
      if (best < tol()) break;
    }
    A = next;
  }
  return best;
}

int KxDbStreet::GetClosestVertex(const ZcGePoint2d& point) const {
  assertReadEnabled();
  const int count = static_cast<int>(m_vertices.size());
  int best = -1;
  double dBest = 0.0;
  for (int i = m_startExtended ? 1 : 0; i < count; ++i) {
    const double d = point.distanceTo(plan(m_vertices[static_cast<std::size_t>(i)]->getVertex()));
    if (best < 0 || d < dBest) {
      best = i;
      dBest = d;
    }
  }
  return best < 0 ? 0 : best;
}

double KxDbStreet::distanceToOffset(const ZcGePoint2d& point, int side, int offsetIndex) const {
  int piece = 0;
  return distanceToOffset(point, side, offsetIndex, piece);
}

double KxDbStreet::distanceToOffset(const ZcGePoint2d& point, int side, int offsetIndex, int& piece) const {
  assertReadEnabled();
  const int count = static_cast<int>(m_vertices.size());
  if (count < 2) return -1.0;
  const int from = piece;
  double best = 1e20;
  bool found = false;
  ZcGePoint3d running;
  int vi = 0, sd = side;
  if (calcPiece(vi, running, offsetIndex, sd, nullptr, nullptr, nullptr, kCalcNoStartJoin | kCalcNoEndJoin) != 1)
    return 1e20;
  for (int i = 1; i < count; ++i) {
    ZcGeLineSeg2d straight;
    // A piece without a rounding sets no arc: the point at its start, on
    // its straight part, stands for it.
    ZcGeCircArc2d arc;
    pointArc(arc, plan(running));
    vi = i;
    sd = side;
    if (calcPiece(vi, running, QueryAbs(offsetIndex), sd, nullptr, &straight, &arc, kCalcNoStartJoin) != 1)
      return 1e20;
    const double d =
        std::min(distToSegment(straight.startPoint(), straight.endPoint(), point), distToArc(arc, point));
    if (i >= from && (!found || d < best)) {
      best = d;
      piece = i;
      found = true;
    }
    if (found && best < tol()) break;
  }
  return best;
}

int KxDbStreet::getOffsetLineTo(const ZcGePoint2d& point, int offsetIndex, ZcGeLineSeg2d& segment, int side) const {
  assertReadEnabled();
  if (distanceTo(point) != 0.0) return 0;
  const int n = getWidthNum();
  if (offsetIndex > n - 1) offsetIndex = n - 1;
  const int count = static_cast<int>(m_vertices.size());
  if (count < 2) return 1;
  // The piece holding the point, on the axis rounded with the vertex radii.
  int target = -1;
  ZcGePoint2d A = plan(m_vertices[0]->getVertex());
  for (int i = 1; i < count && target < 0; ++i) {
    const KxRsStreetVertex& v = *m_vertices[static_cast<std::size_t>(i)];
    const ZcGePoint2d V = plan(v.getVertex());
    if (v.getJoinType() == KxRsStreetVertex::kJoinRound && i < count - 1) {
      const ZcGePoint2d next = plan(m_vertices[static_cast<std::size_t>(i + 1)]->getVertex());
      ZcGeCircArc2d arc;
      if (angleBetween(A - V, next - V) < 1e-7) pointArc(arc, V);
      else if (KxGeFillet::math_fillet_TT_arc_radius(A, V, next, v.getRadius(), arc) != 1) return 0;
      if (distToSegment(A, arc.startPoint(), point) == 0.0 || distToArc(arc, point) == 0.0) target = i;
      A = arc.endPoint();
    } else {
      if (distToSegment(A, V, point) == 0.0) target = i;
      A = V;
    }
  }
  if (target < 0) return 0;
  ZcGePoint3d running;
  int vi = 0, sd = side;
  if (calcPiece(vi, running, offsetIndex, sd, nullptr, nullptr, nullptr, 0) != 1) return 0;
  for (int i = 1; i <= target; ++i) {
    ZcGeLineSeg2d straight;
    vi = i;
    sd = side;
    if (calcPiece(vi, running, offsetIndex, sd, nullptr, &straight, nullptr, 0) != 1) return 0;
    segment = straight;
  }
  return 1;
}

int KxDbStreet::closestOffsetTo(const ZcGePoint2d& point, const ZcGeLineSeg2d& line, int offsetIndex, int& piece,
                                ZcGeLineSeg2d& segment, int side, int count) const {
  assertReadEnabled();
  const int vc = static_cast<int>(m_vertices.size());
  if (vc < 2) return 0;
  if (piece >= vc) piece = vc - 1;
  const int n = getWidthNum();
  if (offsetIndex > n - 1) offsetIndex = n - 1;
  int t = piece > 0 ? piece : 0;
  const double d = distanceTo(point, t);
  if (d < 0.0 || d > tol()) return 0;
  const int lower = piece - 1;
  piece = -1;
  int best = 2 * vc;
  ZcGePoint3d running;
  int vi = 0, sd = side;
  // The pieces run from the offset point of vertex 0 (no start junction);
  // the end junction is left out of the last piece asked for.
  if (calcPiece(vi, running, offsetIndex, sd, nullptr, nullptr, nullptr, kCalcNoStartJoin) != 1) return 0;
  const ZcGePoint2d v0 = plan(m_vertices[0]->getVertex());
  for (int i = 1; i < count && i < vc; ++i) {
    ZcGeLineSeg2d straight;
    vi = i;
    sd = side;
    if (calcPiece(vi, running, offsetIndex, sd, nullptr, &straight, nullptr, i == count - 1 ? kCalcNoEndJoin : 0) != 1)
      return 0;
    ZcGePoint2d X;
    if (!lineCross(line.startPoint(), line.endPoint() - line.startPoint(), straight.startPoint(),
                   straight.endPoint() - straight.startPoint(), X))
      continue;
    const bool onPart = distToSegment(straight.startPoint(), straight.endPoint(), X) <= tol() ||
                        (i == 1 && point.distanceTo(v0) <= tol()) ||
                        (i == count - 1 && point.distanceTo(plan(m_vertices[static_cast<std::size_t>(i)]->getVertex())) <= tol());
    if (onPart && std::abs(i - t) < std::abs(best - t) && i > lower) {
      segment = straight;
      piece = i;
      best = i;
    }
    if (i - t >= std::abs(t - best)) break;
  }
  return 1;
}

int KxDbStreet::closestArcOffsetTo(const ZcGeLineSeg2d& axisSegment, const ZcGePoint2d& point,
                                   const ZcGeLineSeg2d& line, int callerSide, double radius, int offsetIndex,
                                   int& piece, ZcGeLineSeg2d& segment, ZcGeCircArc2d& arc, int side, int count) const {
  assertReadEnabled();
  return closestArcOffsetToImpl(axisSegment, point, line, callerSide, radius, offsetIndex, piece, segment, arc, side,
                                count, 0);
}

int KxDbStreet::closestArcOffsetToImpl(const ZcGeLineSeg2d& axisSegment, const ZcGePoint2d& point,
                                       const ZcGeLineSeg2d& line, int /*callerSide*/, double radius, int offsetIndex,
                                       int& piece, ZcGeLineSeg2d& segment, ZcGeCircArc2d& arc, int side, int count,
                                       int flags) const {
  const int vc = static_cast<int>(m_vertices.size());
  if (vc < 2) return 0;
  int t = piece > 0 ? piece : 0;
  const double d = distanceTo(point, t);
  if (d < 0.0 || d > tol()) return 0;
  t += m_startExtended ? 1 : 0;
  // The side of the meeting street's axis on which its offset line lies.
  const ZcGePoint2d a0 = axisSegment.startPoint();
  const ZcGeVector2d ad = axisSegment.endPoint() - a0;
  const ZcGePoint2d foot = ad.length() > 0.0 ? a0 + ad * (dot(line.startPoint() - a0, ad) / dot(ad, ad)) : a0;
  ZcGeVector2d ref = line.startPoint() - foot;
  if (ref.length() > 0.0) ref = ref / ref.length();
  int best = 2 * vc;
  ZcGePoint3d running;
  int vi = 0, sd = side;
  // The pieces run from the offset point of vertex 0, as in
  // distanceToOffset: with its start junction, a street searching its own
  // axis from its own start would call this search again without end.
  if (calcPiece(vi, running, offsetIndex, sd, nullptr, nullptr, nullptr, flags | kCalcNoStartJoin) != 1) return 0;
  for (int i = 1; i < count && i < vc; ++i) {
    ZcGeLineSeg2d straight;
    // A piece without a rounding sets no arc: it keeps this point arc.
    ZcGeCircArc2d corner;
    pointArc(corner, plan(running));
    vi = i;
    sd = side;
    int f = flags;
    if (i == count - 1) f |= kCalcNoEndJoin;
    if (calcPiece(vi, running, QueryAbs(offsetIndex), sd, nullptr, &straight, &corner, f) != 1) return 0;
    ZcGeCircArc2d fil;
    if (!arcIsPoint(corner) && filletTC(line, corner, ref, radius, fil) == 1) {
      if (std::abs(i - t) < std::abs(best - t)) {
        segment.set(line.startPoint(), fil.startPoint());
        arc = fil;
        piece = i;
        best = i;
      }
      continue;
    }
    ZcGePoint2d D;
    const ZcGeVector2d sdir = straight.endPoint() - straight.startPoint();
    if (sdir.length() <= 0.0) continue;
    if (!lineCross(line.startPoint(), line.endPoint() - line.startPoint(), straight.startPoint(), sdir, D)) continue;
    // The fillet leaves the meeting line on its far side from this street
    // and turns away from the meeting street's axis. Taking the meeting
    // line's start and choosing Q by the two sides would round into this
    // street's carriageway at a start junction, where that line starts at
    // the junction: the side street's lines would end inside the road.
    const ZcGePoint2d far =
        line.startPoint().distanceTo(D) >= line.endPoint().distanceTo(D) ? line.startPoint() : line.endPoint();
    const ZcGePoint2d Q = dot(straight.endPoint() - D, ref) >= dot(straight.startPoint() - D, ref)
                              ? straight.endPoint()
                              : straight.startPoint();
    if (far.distanceTo(D) <= tol() || Q.distanceTo(D) <= tol()) continue;
    if (KxGeFillet::math_fillet_TT_arc_radius(far, D, Q, radius, fil) != 1) continue;
    if (distToSegment(straight.startPoint(), straight.endPoint(), fil.endPoint()) > tol()) continue;
    if (std::abs(i - t) <= std::abs(best - t)) {
      segment.set(line.startPoint(), fil.startPoint());
      arc = fil;
      piece = i;
      best = i;
    }
  }
  return 1;
}

ZcGeVector2d KxDbStreet::getStartDirectionOfArc(const ZcGeCircArc2d& arc) {
  const ZcGeVector2d radial = arc.startPoint() - arc.center();
  ZcGeVector2d tangent(-radial.y, radial.x);
  const double a0 = arc.startAng(), a1 = arc.endAng();
  const ZcGePoint2d second = arc.pointAt(a0 + (a1 - a0) / 3.0);
  if (angleBetween(tangent, second - arc.startPoint()) > M_PI / 2.0) tangent = ZcGeVector2d(radial.y, -radial.x);
  return tangent.length() > 0.0 ? tangent / tangent.length() : tangent;
}

int KxDbStreet::filletTC(const ZcGeLineSeg2d& segment, const ZcGeCircArc2d& arc, const ZcGeVector2d& direction,
                         double radius, ZcGeCircArc2d& result) {
  ZcArray<void*> list;
  KxGeFillet::math_fillet_TC_arc_radius(segment.startPoint(), segment.endPoint(), arc, radius, list);
  std::vector<std::unique_ptr<ZcGeCircArc2d>> owned;
  for (int i = 0; i < list.length(); ++i) owned.emplace_back(static_cast<ZcGeCircArc2d*>(list[i]));
  if (owned.empty()) return 0;
  const ZcGeTol onTol = ZcGeContext::gTol;
  const ZcGeVector2d segDir = segment.endPoint() - segment.startPoint();
  // The other arc of the same circle between the same end points: through
  // the reflection of the middle point through the centre.
  auto complement = [](ZcGeCircArc2d& c) {
    ZcGePoint2d s0, s1, s2;
    arcSamples(c, s0, s1, s2);
    const ZcGePoint2d far = c.center() + (c.center() - s1);
    c.set(s0, far, s2);
  };
  auto outward = [&](const ZcGeCircArc2d& c) { return angleBetween(c.startPoint() - c.center(), direction) >= M_PI / 2.0; };
  bool preferred = false;
  double bound = 2.0 * M_PI;
  for (const auto& c : owned) {
    ZcGeCircArc2d cand = *c;
    const bool startOnSeg = segment.isOn(cand.startPoint(), onTol) && arc.isOn(cand.endPoint(), onTol);
    const bool startOnArc = arc.isOn(cand.startPoint(), onTol) && segment.isOn(cand.endPoint(), onTol);
    if (!startOnSeg && !startOnArc) continue;
    // The sweep: here end angle minus start angle in either sense. Taking
    // 2 pi minus it for a counter-clockwise arc would count a small fillet
    // as a near-full circle and replace it by its complementary arc.
    double g = cand.endAng() - cand.startAng();
    if (g >= M_PI) {
      complement(cand);
      g = 2.0 * M_PI - g;
    }
    if (preferred && (g >= bound || outward(cand))) continue;
    if (startOnArc) {
      ZcGePoint2d s0, s1, s2;
      arcSamples(cand, s0, s1, s2);
      cand.set(s2, s1, s0);
    }
    if (angleBetween(getStartDirectionOfArc(cand), segDir) < M_PI / 2.0) {
      complement(cand);
      g = 2.0 * M_PI - g;
    }
    if (g >= M_PI) continue;
    if (outward(cand)) {
      result = cand;
      bound = g;
      preferred = true;
    } else if (!preferred) {
      result = cand;
    }
  }
  return preferred ? 1 : 0;
}

int KxDbStreet::appendSoftPtrIdStreets(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_adjoiningStreets.append(id);
  return 1;
}

int KxDbStreet::findSoftPtrIdStreets(const ZcDbObjectId& id) const {
  assertReadEnabled();
  for (int i = 0; i < m_adjoiningStreets.length(); ++i)
    if (m_adjoiningStreets[i] == id) return i;
  return -1;
}

void KxDbStreet::removeSoftPtrIdStreets(const ZcDbObjectId& id) {
  assertWriteEnabled();
  for (int i = m_adjoiningStreets.length() - 1; i >= 0; --i)
    if (m_adjoiningStreets[i] == id) m_adjoiningStreets.removeAt(i);
}

int KxDbStreet::deleteSoftPtrIdStreets(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_adjoiningStreets.length()) return 0;
  m_adjoiningStreets.removeAt(index);
  return 1;
}

void KxDbStreet::removeIdAt(int i) {
  assertWriteEnabled();
  if (i >= 0 && i < m_adjoiningStreets.length()) m_adjoiningStreets.removeAt(i);
}
