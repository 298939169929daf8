// Measures of a PVI's computed vertical curve: lengths, radius, centre,
// side, extremum, high, low and middle points, classic elements, the largest
// radius that fits, tangent segments and grade breaks.
#include "KxRsProfilePVI.h"

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxStNoValue.h>
#include <ge/GeArrays.h>
#include <ge/GeTol.h>
#include <numerics/KxGeFillet.h>

#include <cmath>

namespace {

// Returned where there is no curve to measure, and used in curveExtremumPoint() as the mark for
// nothing found yet.
const ZcGePoint2d kPviNoPoint(KxSt::kNoValue, KxSt::kNoValue);

// The vertex of a parabola (the point of zero grade of its whole curve).
ZcGePoint2d PviVertex(const KxGeParabola& p) {
  // The grade changes evenly along the projection, so it reaches zero at this distance from the
  // start: 0.04 to -0.02 over 120 gives 0.04 × 120 / 0.06 = 80. With grades of one sign the vertex
  // lies beyond the ends: 0.04 to 0.01 gives 160. The two grades must differ.
  const double t = p.gradeIn() * p.lengthProj() / (p.gradeIn() - p.gradeOut());
  return p.pointAtLengthProj(t);
}

// Keeps both stations and replaces the elevations, so the segment's length becomes the horizontal
// distance.
ZcGeLineSeg2d PviLevelled(const ZcGeLineSeg2d& seg, double elevation) {
  return ZcGeLineSeg2d(ZcGePoint2d(seg.startPoint().x, elevation), ZcGePoint2d(seg.endPoint().x, elevation));
}

}  // namespace

double KxRsProfilePVI::lengthFull() const {
  assertReadEnabled();
  double s = 0.0, s2 = 0.0;
  switch (m_curveKind) {
    case kCurveCircular: return m_arc.length();
    // The parameter is the distance along the projection, so passing the full projection gives the
    // true length of the whole parabola.
    case kCurveParabolic: m_parabola.getDistAtParam(m_parabola.lengthProj(), s, 1); return s;
    case kCurveAsymmetric:
      m_asymmetric1.getDistAtParam(m_asymmetric1.lengthProj(), s, 1);
      m_asymmetric2.getDistAtParam(m_asymmetric2.lengthProj(), s2, 1);
      return s + s2;
    default: return 0.0;
  }
}

double KxRsProfilePVI::lengthProjection() const {
  assertReadEnabled();
  // Measured on the computed curve rather than read from m_lengthProjection, which need not match
  // when a radius or a through point defines the curve.
  switch (m_curveKind) {
    case kCurveCircular: return std::fabs(m_arc.endPoint().x - m_arc.startPoint().x);
    case kCurveParabolic: return std::fabs(m_parabola.lengthProj());
    case kCurveAsymmetric: return std::fabs(m_asymmetric1.lengthProj()) + std::fabs(m_asymmetric2.lengthProj());
    default: return 0.0;
  }
}

double KxRsProfilePVI::lengthProjectionAsymmetric1() const {
  assertReadEnabled();
  // The kind is not checked: the stored part is read as it is, and a blank one has length 0.
  return m_asymmetric1.lengthProj();
}

double KxRsProfilePVI::lengthProjectionAsymmetric2() const {
  assertReadEnabled();
  return m_asymmetric2.lengthProj();
}

double KxRsProfilePVI::curveRadius() const {
  assertReadEnabled();
  switch (m_curveKind) {
    case kCurveCircular: return std::fabs(m_arc.radius());
    case kCurveParabolic:
      return std::fabs(m_parabola.lengthProj() / (m_parabola.gradeIn() - m_parabola.gradeOut()));
    // Parameter 0 of the second part is the junction, so this is the radius just after it. The
    // first part's radius is not reported.
    case kCurveAsymmetric: return std::fabs(m_asymmetric2.radiusAtParam(0.0));
    default: return 0.0;
  }
}

ZcGePoint2d KxRsProfilePVI::curveCenter() const {
  assertReadEnabled();
  switch (m_curveKind) {
    case kCurveCircular: return m_arc.center();
    case kCurveParabolic: return m_parabola.center();
    case kCurveAsymmetric: return m_asymmetric2.center();
    default: return kPviNoPoint;
  }
}

KxRsProfilePVI::CurveSide KxRsProfilePVI::curveSide() const {
  assertReadEnabled();
  if (m_pPrev == nullptr || m_pNext == nullptr) return kSideUndetermined;
  // The turn of previous PVI -> this PVI -> next PVI: clockwise is a crest.
  const ZcGeVector2d a = ZcGePoint2d(m_station, m_elevation) - m_pPrev->position();
  const ZcGeVector2d b = m_pNext->position() - ZcGePoint2d(m_station, m_elevation);
  // The sign of the cross product gives the turn. With a = (50, 2) and b = (100, -3) it is -150 -
  // 200 = -350, a crest. Three PVIs exactly in line give 0 and count as a sag.
  const double cross = a.x * b.y - a.y * b.x;
  return cross < 0.0 ? kSideCrest : kSideSag;
}

int KxRsProfilePVI::curveIsExtremumPointExist() const {
  assertReadEnabled();
  if (m_curveKind == kCurveNone) return 0;
  const double g1 = gradeIn(0), g2 = gradeOut(0);
  // The grades must have strictly opposite signs. With a level grade on one side the highest or
  // lowest point is already an end of the curve.
  return (g1 > 0.0 && g2 < 0.0) || (g1 < 0.0 && g2 > 0.0) ? 1 : 0;
}

ZcGePoint2d KxRsProfilePVI::curveExtremumPoint() const {
  assertReadEnabled();
  switch (m_curveKind) {
    case kCurveCircular: {
      const double r = std::fabs(m_arc.radius());
      const ZcGePoint2d c = m_arc.center();
      // This is the top or bottom of the full circle, which may lie outside the arc. The high and
      // low point methods therefore ask curveIsExtremumPointExist() first.
      return curveSide() == kSideCrest ? ZcGePoint2d(c.x, c.y + r) : ZcGePoint2d(c.x, c.y - r);
    }
    case kCurveParabolic: return PviVertex(m_parabola);
    case kCurveAsymmetric: {
      ZcGePoint2d p = kPviNoPoint;
      // A change of sign within a part means that its vertex lies on the curve itself. If both
      // parts have one, the second is taken.
      if (m_asymmetric1.gradeIn() * m_asymmetric1.gradeOut() < 0.0) p = PviVertex(m_asymmetric1);
      if (m_asymmetric2.gradeIn() * m_asymmetric2.gradeOut() < 0.0) p = PviVertex(m_asymmetric2);
      // Neither part turns level inside, so both vertices lie on extensions or at an end; a crest
      // takes the higher one and a sag the lower.
      if (p.isEqualTo(kPviNoPoint)) {
        const ZcGePoint2d v1 = PviVertex(m_asymmetric1), v2 = PviVertex(m_asymmetric2);
        if (curveSide() == kSideCrest) p = v1.y > v2.y ? v1 : v2;
        else p = v1.y < v2.y ? v1 : v2;
      }
      return p;
    }
    default: return ZcGePoint2d(m_station, m_elevation);
  }
}

ZcGePoint2d KxRsProfilePVI::curveHighPoint() const {
  assertReadEnabled();
  if (m_curveKind == kCurveNone) return ZcGePoint2d(m_station, m_elevation);
  // Without an extremum the curve only rises or only falls, so comparing its two ends is enough.
  ZcGePoint2d best = curveStartPoint();
  const ZcGePoint2d end = curveEndPoint();
  if (end.y > best.y) best = end;
  if (curveIsExtremumPointExist()) {
    const ZcGePoint2d x = curveExtremumPoint();
    if (x.y > best.y) best = x;
  }
  return best;
}

ZcGePoint2d KxRsProfilePVI::curveLowPoint() const {
  assertReadEnabled();
  if (m_curveKind == kCurveNone) return ZcGePoint2d(m_station, m_elevation);
  ZcGePoint2d best = curveStartPoint();
  const ZcGePoint2d end = curveEndPoint();
  if (end.y < best.y) best = end;
  // On a crest the extremum is the highest point and loses the comparison below, which leaves the
  // lower end as the result.
  if (curveIsExtremumPointExist()) {
    const ZcGePoint2d x = curveExtremumPoint();
    if (x.y < best.y) best = x;
  }
  return best;
}

ZcGePoint2d KxRsProfilePVI::curveMidPoint() const {
  assertReadEnabled();
  // A curve through a point is in the middle at that point, whatever its kind.
  if (m_curveCondition == kConditionThroughPoint) return m_throughPoint;
  switch (m_curveKind) {
    case kCurveCircular: {
      ZcGePoint2dArray points;
      // Three samples are the two ends and the middle; the start point stands in if the sampling
      // gives another number.
      m_arc.getSamplePoints(3, points);
      return points.length() == 3 ? points[1] : m_arc.startPoint();
    }
    case kCurveParabolic: {
      ZcGePoint2dArray points;
      m_parabola.getSamplePoints(3, points);
      return points.length() == 3 ? points[1] : m_parabola.basePoint();
    }
    case kCurveAsymmetric: {
      // The middle is taken by horizontal distance over both parts. With lengths 40 and 80, h is
      // 60, which lies 20 into the second part.
      const double h = (m_lengthProjection1 + m_lengthProjection2) / 2.0;
      if (h <= m_lengthProjection1) return m_asymmetric1.pointAtLengthProj(h);
      return m_asymmetric2.pointAtLengthProj(h - m_lengthProjection1);
    }
    default: return ZcGePoint2d(0.0, 0.0);  // no curve, no middle
  }
}

double KxRsProfilePVI::curveTangent() const {
  assertReadEnabled();
  // Measured on the start side only; on an asymmetric curve the end side can differ.
  return m_curveKind == kCurveNone ? 0.0 : curveStartPoint().distanceTo(position());
}

double KxRsProfilePVI::curveChord() const {
  assertReadEnabled();
  return m_curveKind == kCurveNone ? 0.0 : curveStartPoint().distanceTo(curveEndPoint());
}

double KxRsProfilePVI::curveBisector() const {
  assertReadEnabled();
  return m_curveKind == kCurveNone ? 0.0 : curveMidPoint().distanceTo(position());
}

double KxRsProfilePVI::curveDomer() const {
  assertReadEnabled();
  // The detour by way of the PVI less the curve itself: a tangent of 50 and a length of 98 give 2.
  return m_curveKind == kCurveNone ? 0.0 : std::fabs(2.0 * curveTangent()) - std::fabs(lengthFull());
}

double KxRsProfilePVI::curveMaxRadius(int kind) const {
  assertReadEnabled();
  // Zero stands for the PVI's own kind; another value asks what would fit if the curve were of
  // that kind.
  if (kind == 0) kind = m_curveKind;
  // With 0 the tangents reach from the previous curve's end to the next curve's start, so the
  // outer ends s and e mark all the room there is. This PVI's present curve does not reduce it.
  const ZcGePoint2d s = tangentBefore(0).startPoint();
  const ZcGePoint2d e = tangentAfter(0).endPoint();
  const ZcGePoint2d v = position();
  if (kind == kCurveCircular) {
    ZcGeCircArc2d arc;
    int ok = 0;
    // An arc touches both tangents at the same distance from the PVI, so the shorter side sets the
    // limit. With sides of 60 and 90 the arc starts at s, 60 before the PVI.
    if (s.distanceTo(v) < e.distanceTo(v)) ok = KxGeFillet::math_fillet_TT_arc_point_start(s, v, e, s, arc);
    else ok = KxGeFillet::math_fillet_TT_arc_point_end(s, v, e, e, arc);
    return ok ? std::fabs(arc.radius()) : 0.0;
  }
  if (kind == kCurveParabolic) {
    const ZcGeLineSeg2d in(s, v), out(v, e);
    // Both fits count, also one whose other end overruns its segment (it is
    // the larger one); a fit the fillet did not write keeps equal grades and
    // gives nothing.
    KxGeParabola a(ZcGePoint2d::kOrigin, 0.0, 0.0, 0.0), b(ZcGePoint2d::kOrigin, 0.0, 0.0, 0.0);
    double best = -1.0;
    for (int i = 0; i < 2; ++i) {
      KxGeParabola& p = i == 0 ? a : b;
      if (i == 0) KxGeParabola::fillet_TT_PointStart(in, out, s, p);
      else KxGeParabola::fillet_TT_PointEnd(in, out, e, p, 0);
      const double dg = p.gradeIn() - p.gradeOut();
      if (dg == 0.0) continue;
      const double r = std::fabs(p.lengthProj() / dg);
      // The smaller of the two radii is kept; the negative start value marks that none has been
      // found.
      if (best < 0.0 || r < best) best = r;
    }
    return best < 0.0 ? 0.0 : best;
  }
  return 0.0;
}

ZcGeLineSeg2d KxRsProfilePVI::tangent() const {
  assertReadEnabled();
  // This is the straight line between the curve's ends, not one of the grade lines.
  return ZcGeLineSeg2d(curveStartPoint(), curveEndPoint());
}

ZcGeLineSeg2d KxRsProfilePVI::tangentBefore(int full) const {
  assertReadEnabled();
  const ZcGePoint2d v = position();
  if (m_pPrev == nullptr) return ZcGeLineSeg2d(v, v);
  // A nonzero flag runs from PVI to PVI, zero only over the straight part between the curves. With
  // PVIs at 100 and 200 and curves ending at 120 and starting at 170, that is 100 to 200 or 120 to
  // 170.
  const ZcGePoint2d a = full != 0 ? m_pPrev->position() : m_pPrev->curveEndPoint();
  const ZcGePoint2d b = full != 0 ? v : curveStartPoint();
  return ZcGeLineSeg2d(a, b);
}

ZcGeLineSeg2d KxRsProfilePVI::tangentAfter(int full) const {
  assertReadEnabled();
  const ZcGePoint2d v = position();
  if (m_pNext == nullptr) return ZcGeLineSeg2d(v, v);
  const ZcGePoint2d a = full != 0 ? v : curveEndPoint();
  const ZcGePoint2d b = full != 0 ? m_pNext->position() : m_pNext->curveStartPoint();
  return ZcGeLineSeg2d(a, b);
}

ZcGeLineSeg2d KxRsProfilePVI::tangentBeforeDimension(int full) const {
  assertReadEnabled();
  if (m_pPrev == nullptr) return ZcGeLineSeg2d();
  const ZcGeLineSeg2d seg = tangentBefore(full);
  // Levelled at the higher end, so the line does not run below the tangent.
  return PviLevelled(seg, std::max(seg.startPoint().y, seg.endPoint().y));
}

ZcGeLineSeg2d KxRsProfilePVI::tangentAfterDimension(int full) const {
  assertReadEnabled();
  if (m_pNext == nullptr) return ZcGeLineSeg2d();
  const ZcGeLineSeg2d seg = tangentAfter(full);
  return PviLevelled(seg, std::max(seg.startPoint().y, seg.endPoint().y));
}

ZcGeLineSeg2d KxRsProfilePVI::curveDimension() const {
  assertReadEnabled();
  if (m_curveKind == kCurveNone) return ZcGeLineSeg2d();
  const ZcGeLineSeg2d seg(curveStartPoint(), curveEndPoint());
  // A crest is measured at its highest point and a sag at its lowest, so the level line touches
  // the curve's extreme. With a neighbour absent the side is undetermined and the sloping chord is
  // returned.
  switch (curveSide()) {
    case kSideCrest: return PviLevelled(seg, curveHighPoint().y);
    case kSideSag: return PviLevelled(seg, curveLowPoint().y);
    default: return seg;
  }
}

int KxRsProfilePVI::isGradeInBreak() const {
  assertReadEnabled();
  if (m_curveKind == kCurveNone || m_pPrev == nullptr || m_pPrev->m_curveKind != kCurveNone) return 0;
  const double tol = ZcGeContext::gTol.equalPoint();
  // A break needs the curve to start right at the previous PVI; with straight line left between
  // them there is none to report.
  if (tangentBefore(0).length() > tol) return 0;
  // The previous PVI has no curve to smooth its corner, so differing grades before and after it
  // meet there as a kink.
  return std::fabs(gradeIn(0) - m_pPrev->gradeIn(0)) > tol ? 1 : 0;
}

int KxRsProfilePVI::isGradeOutBreak() const {
  assertReadEnabled();
  if (m_curveKind == kCurveNone || m_pNext == nullptr || m_pNext->m_curveKind != kCurveNone) return 0;
  const double tol = ZcGeContext::gTol.equalPoint();
  if (tangentAfter(0).length() > tol) return 0;
  // The next PVI's outgoing grade is the one beyond the corner where this curve ends.
  return std::fabs(gradeOut(0) - m_pNext->gradeOut(0)) > tol ? 1 : 0;
}

int KxRsProfilePVI::getCurveCircular(ZcGeCircArc2d& arc) const {
  assertReadEnabled();
  // For another kind the caller's arc is left unchanged.
  if (m_curveKind != kCurveCircular) return 0;
  arc = m_arc;
  return 1;
}

int KxRsProfilePVI::getCurveCircular(KxRsPlanEntityCurve& curve) const {
  assertReadEnabled();
  if (m_curveKind != kCurveCircular) return 0;
  curve = KxRsPlanEntityCurve(m_arc);
  return 1;
}
