// Vertical curves of a PVI: grades, computation of the three kinds, the
// setters with snapshot and rollback, inverse editing and validation.
#include "KxRsProfilePVI.h"

#include "KxDbProfile.h"
#include "PviParabolaForm.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStSettingsDrawing.h>
#include <db/HostApplicationServices.h>
#include <ge/GeTol.h>
#include <numerics/KxGeFillet.h>

#include <cmath>

namespace {

// A zero flag hands the elevation back untouched. Otherwise the rounding works with the host's
// working database, or with a null one when no host services exist.
double PviRounded(double elevation, int rounded) {
  if (rounded == 0) return elevation;
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return kxstRoundProfileGradeElevation(elevation, services != nullptr ? services->workingDatabase() : nullptr);
}

double PviTol() { return ZcGeContext::gTol.equalPoint(); }

// The point of the segment a-b closest to p.
ZcGePoint2d PviClosestOnSegment(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& p) {
  // Projects p onto the line through a and b as a fraction t of the segment, then clamps t so the
  // result stays between the ends. With a = (0,0), b = (10,0) and p = (14,3), t is 140 / 100 =
  // 1.4, clamped to 1, which gives b.
  const ZcGeVector2d ab = b - a;
  const double len2 = ab.dotProduct(ab);
  // Coincident ends have no direction, and the division below would be by zero.
  if (len2 <= 0.0) return a;
  double t = (p - a).dotProduct(ab) / len2;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return a + ab * t;
}

}  // namespace

// --- grades ---

double KxRsProfilePVI::gradeIn(int rounded) const {
  assertReadEnabled();
  // Without a previous PVI there is no incoming line, and the grade reads as level.
  if (m_pPrev == nullptr) return 0.0;
  const double ds = m_station - m_pPrev->m_station;
  // The elevations are rounded before they are subtracted, so the result is the grade between two
  // rounded elevations, not a rounded grade. From elevation 10 at station 100 to 12 at station 150
  // it is 2 / 50 = 0.04.
  return (PviRounded(m_elevation, rounded) - PviRounded(m_pPrev->m_elevation, rounded)) / ds;
}

double KxRsProfilePVI::gradeOut(int rounded) const {
  assertReadEnabled();
  if (m_pNext == nullptr) return 0.0;
  const double ds = m_pNext->m_station - m_station;
  return (PviRounded(m_pNext->m_elevation, rounded) - PviRounded(m_elevation, rounded)) / ds;
}

// Negative where the line bends down and positive where it bends up: 0.04 followed by -0.02 gives
// -0.06. At the first or last PVI the missing side counts as 0.
double KxRsProfilePVI::gradeChange(int rounded) const { return gradeOut(rounded) - gradeIn(rounded); }

// --- computed geometry ---

void KxRsProfilePVI::resetCurve() {
  assertWriteEnabled();
  // The blank arc has no sweep and the blank parabolas have no length, so their ends coincide and
  // curveStartPoint() and curveEndPoint() fall back to the PVI itself. Kind, condition and the
  // defining values are left as they are.
  m_arc.set(ZcGePoint2d(0, 0), 1.0, 0.0, 0.0, ZcGeVector2d::kXAxis, false);
  m_parabola.set(ZcGePoint2d(0, 0), 0.0, 0.0, 0.0);
  m_asymmetric1.set(ZcGePoint2d(0, 0), 0.0, 0.0, 0.0);
  m_asymmetric2.set(ZcGePoint2d(0, 0), 0.0, 0.0, 0.0);
}

ZcGePoint2d KxRsProfilePVI::curveStartPoint() const {
  assertReadEnabled();
  ZcGePoint2d s, e;
  switch (m_curveKind) {
    case kCurveCircular: s = m_arc.startPoint(); e = m_arc.endPoint(); break;
    case kCurveParabolic: s = m_parabola.basePoint(); e = m_parabola.endPoint(); break;
    // Only the first part is looked at here, since the curve begins on it; curveEndPoint() takes
    // the second part instead.
    case kCurveAsymmetric: s = m_asymmetric1.basePoint(); e = m_asymmetric1.endPoint(); break;
    default: return ZcGePoint2d(m_station, m_elevation);
  }
  // Ends this close together mean that no curve has been computed, as after resetCurve(), so the
  // PVI's own point stands in for the curve.
  if (s.distanceTo(e) > 1e-10) return s;
  return ZcGePoint2d(m_station, m_elevation);
}

ZcGePoint2d KxRsProfilePVI::curveEndPoint() const {
  assertReadEnabled();
  ZcGePoint2d s, e;
  switch (m_curveKind) {
    case kCurveCircular: s = m_arc.startPoint(); e = m_arc.endPoint(); break;
    case kCurveParabolic: s = m_parabola.basePoint(); e = m_parabola.endPoint(); break;
    case kCurveAsymmetric: s = m_asymmetric2.basePoint(); e = m_asymmetric2.endPoint(); break;
    default: return ZcGePoint2d(m_station, m_elevation);
  }
  if (s.distanceTo(e) > 1e-10) return e;
  return ZcGePoint2d(m_station, m_elevation);
}

void KxRsProfilePVI::gradeLines(ZcGePoint2d& p1, ZcGePoint2d& v, ZcGePoint2d& p2) const {
  v = ZcGePoint2d(m_station, m_elevation);
  // The lines offered to the fillets begin where the previous curve ends and stop where the next
  // one begins, so a curve is fitted into the room its neighbours leave. The neighbours' stored
  // geometry is read as it is and must be current before this PVI is calculated.
  p1 = m_pPrev != nullptr ? m_pPrev->curveEndPoint() : v;
  p2 = m_pNext != nullptr ? m_pNext->curveStartPoint() : v;
}

void KxRsProfilePVI::markProfileRecalculated() {
  if (KxDbProfile* profile = ownerProfile(); profile != nullptr) profile->setRecalcualted(1);
}

int KxRsProfilePVI::calculate() {
  // Each calculateCurve method replaces the stored geometry only after its fit succeeded, so a
  // failure leaves the earlier geometry in place. A PVI without a curve has nothing to compute and
  // succeeds.
  assertWriteEnabled();
  int ok = 0;
  switch (m_curveKind) {
    case kCurveNone: ok = 1; break;
    case kCurveCircular: ok = calculateCurveCircular(); break;
    case kCurveParabolic: ok = calculateCurveParabolic(); break;
    case kCurveAsymmetric: ok = calculateCurveAsymmetric(); break;
    default: return 0;
  }
  if (ok) markProfileRecalculated();
  return ok;
}

int KxRsProfilePVI::calculateCurveCircular() {
  if (m_curveKind != kCurveCircular || m_pPrev == nullptr || m_pNext == nullptr) return 0;
  const double g1 = gradeIn(0);
  const double g2 = (m_pNext->m_elevation - m_elevation) / (m_pNext->m_station - m_station);
  // Equal grades form one straight line, with no corner to round.
  if (g1 == g2) return 0;
  ZcGePoint2d p1, v, p2;
  gradeLines(p1, v, p2);
  double radius = 0.0;
  // Each condition is first turned into a radius, and one fixed-radius fillet then builds the arc
  // for all three.
  switch (m_curveCondition) {
    case kConditionRadius: radius = m_radius; break;
    case kConditionThroughPoint: {
      ZcGeCircArc2d through;
      if (!KxGeFillet::math_fillet_TT_arc_point_on(p1, v, p2, m_throughPoint, through)) return 0;
      radius = std::fabs(through.radius());
      // The radius found from the point is stored too, so m_radius follows the through point. This
      // happens before the last fillet, which can still fail; the setters undo it with their
      // snapshot.
      m_radius = radius;
      break;
    }
    case kConditionLength: {
      // g / sqrt(1 + g²) is the sine of the slope angle, and an arc's horizontal length is its
      // radius times the difference of the two sines. Grades 0.75 and -0.75 have sines 0.6 and
      // -0.6, so d is 1.2 and a length of 120 gives a radius of 100.
      const double d = std::fabs(g1 / std::sqrt(1.0 + g1 * g1) - g2 / std::sqrt(1.0 + g2 * g2));
      // Grades a bit apart can round to one sine: the division would hand the
      // fillet an infinite (or NaN) radius, so the curve fails as for equal grades.
      if (d == 0.0) return 0;
      radius = m_lengthProjection / d;
      break;
    }
    default: return 0;
  }
  ZcGeCircArc2d arc;
  // The arc is built in a local, so a refused fit does not touch m_arc.
  if (!KxGeFillet::math_fillet_fix_TT_arc_radius(p1, v, p2, radius, arc)) return 0;
  m_arc = arc;
  return 1;
}

int KxRsProfilePVI::calculateCurveParabolic() {
  if (m_curveKind != kCurveParabolic || m_pPrev == nullptr || m_pNext == nullptr) return 0;
  const double g1 = gradeIn(0);
  const double g2 = (m_pNext->m_elevation - m_elevation) / (m_pNext->m_station - m_station);
  if (g1 == g2) return 0;
  ZcGePoint2d p1, v, p2;
  gradeLines(p1, v, p2);
  const ZcGeLineSeg2d in(p1, v), out(v, p2);
  KxGeParabola result;
  int ok = 0;
  // Unlike the circular case, each condition has its own fillet, and the radius is not stored back
  // when a through point defines the curve.
  switch (m_curveCondition) {
    case kConditionLength: ok = KxGeParabola::fillet_TT_LenProj(in, out, m_lengthProjection, result); break;
    case kConditionRadius: ok = KxGeParabola::fillet_TT_Radius(in, out, m_radius, result); break;
    case kConditionThroughPoint: ok = KxGeParabola::fillet_TT_PointOn(in, out, m_throughPoint, result); break;
    default: return 0;
  }
  if (!ok) return 0;
  // Kept in the form its three-point record reads back as: the parabola made
  // from the filed points differs in the last bit, and a reopened drawing
  // would otherwise draw and measure its curves apart from the saved session.
  m_parabola = kxpf::PviSettledParabola(result);
  return 1;
}

int KxRsProfilePVI::calculateCurveAsymmetric() {
  // This kind can be defined by its two lengths and the mid shift only, so a condition other than
  // length is refused.
  if (m_curveKind != kCurveAsymmetric || m_curveCondition != kConditionLength || m_pPrev == nullptr ||
      m_pNext == nullptr)
    return 0;
  const double g1 = gradeIn(0);
  const double g2 = (m_pNext->m_elevation - m_elevation) / (m_pNext->m_station - m_station);
  if (g1 == g2) return 0;
  ZcGePoint2d p1, v, p2;
  gradeLines(p1, v, p2);
  KxGeParabola first, second;
  // One call yields both parts. They are stored together or not at all, which keeps the junction
  // between them consistent.
  if (!KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(ZcGeLineSeg2d(p1, v), ZcGeLineSeg2d(v, p2),
                                                            m_lengthProjection1, m_lengthProjection2, m_midShift,
                                                            first, second, 0, 0))
    return 0;
  // Settled on the filed form, as the parabolic curve.
  m_asymmetric1 = kxpf::PviSettledParabola(first);
  m_asymmetric2 = kxpf::PviSettledParabola(second);
  return 1;
}

// --- defining a curve ---

int KxRsProfilePVI::setCurveCircular(int condition, double value1, double value2) {
  assertWriteEnabled();
  // The range test relies on length being the lowest and through point the highest of the accepted
  // conditions.
  if (condition < kConditionLength || condition > kConditionThroughPoint) return 0;
  // Taken before the first field changes, so that a failed calculation can put back the kind, the
  // condition and the defining values together.
  const KxRsProfilePVI snapshot(*this);
  // Only the value named by the condition is replaced; value2 counts for a through point alone, as
  // its elevation.
  if (condition == kConditionLength) m_lengthProjection = value1;
  else if (condition == kConditionRadius) m_radius = value1;
  else m_throughPoint = ZcGePoint2d(value1, value2);
  m_curveKind = kCurveCircular;
  m_curveCondition = static_cast<std::uint8_t>(condition);
  if (calculate()) return 1;
  *this = snapshot;
  // Runs again on the restored definition, so that the geometry matches it. The result is ignored
  // because the call reports failure either way.
  calculate();
  return 0;
}

int KxRsProfilePVI::setCurveParabolic(int condition, double value1, double value2) {
  assertWriteEnabled();
  if (condition < kConditionLength || condition > kConditionThroughPoint) return 0;
  const KxRsProfilePVI snapshot(*this);
  // These three fields are shared with the circular kind, so a change of kind keeps the values the
  // new condition does not name.
  if (condition == kConditionLength) m_lengthProjection = value1;
  else if (condition == kConditionRadius) m_radius = value1;
  else m_throughPoint = ZcGePoint2d(value1, value2);
  m_curveKind = kCurveParabolic;
  m_curveCondition = static_cast<std::uint8_t>(condition);
  if (calculate()) return 1;
  *this = snapshot;
  calculate();
  return 0;
}

int KxRsProfilePVI::setCurveAsymmetric(int condition, double lengthProjection1, double lengthProjection2,
                                       double midShift) {
  assertWriteEnabled();
  // Refused before anything is stored, so no rollback is needed.
  if (condition != kConditionLength) return 0;
  const KxRsProfilePVI snapshot(*this);
  m_lengthProjection1 = lengthProjection1;
  m_lengthProjection2 = lengthProjection2;
  m_midShift = midShift;
  m_curveKind = kCurveAsymmetric;
  m_curveCondition = kConditionLength;
  if (calculate()) return 1;
  *this = snapshot;
  calculate();
  return 0;
}

int KxRsProfilePVI::setCurve(int kind, int condition, double value1, double value2, double value3) {
  assertWriteEnabled();
  // The geometry is saved here because the setters called below take their snapshots after
  // resetCurve() and would only roll back to blank curves. Kind, condition and defining values are
  // rolled back by those setters.
  const ZcGeCircArc2d arc = m_arc;
  const KxGeParabola parabola = m_parabola, first = m_asymmetric1, second = m_asymmetric2;
  resetCurve();
  // Returns 0 so that it can serve directly as the failure result in the switch below.
  auto restore = [&] {
    m_arc = arc;
    m_parabola = parabola;
    m_asymmetric1 = first;
    m_asymmetric2 = second;
    return 0;
  };
  switch (kind) {
    case kCurveNone:
      // The geometry is already blank at this point. Condition and defining values stay stored,
      // though no curve uses them.
      m_curveKind = kCurveNone;
      markProfileRecalculated();
      return 1;
    case kCurveCircular: return setCurveCircular(condition, value1, value2) ? 1 : restore();
    case kCurveParabolic: return setCurveParabolic(condition, value1, value2) ? 1 : restore();
    case kCurveAsymmetric: return setCurveAsymmetric(condition, value1, value2, value3) ? 1 : restore();
    default: return restore();
  }
}

int KxRsProfilePVI::setCurve(const KxRsProfilePVI* other) {
  // No PVI to copy from: refused rather than read through a null pointer.
  if (other == nullptr) return 0;
  // Only the definition is taken over, never the computed geometry: the curve is fitted anew
  // between this PVI's own neighbours and can therefore fail here although it fits at the other
  // PVI.
  const int kind = other->m_curveKind, condition = other->m_curveCondition;
  double v1 = KxSt::kNoValue, v2 = KxSt::kNoValue, v3 = KxSt::kNoValue;
  if (kind == kCurveCircular || kind == kCurveParabolic) {
    if (condition == kConditionLength) v1 = other->m_lengthProjection;
    else if (condition == kConditionRadius) v1 = other->m_radius;
    else if (condition == kConditionThroughPoint) {
      // The point is copied as an absolute station and elevation, not relative to the PVI.
      v1 = other->m_throughPoint.x;
      v2 = other->m_throughPoint.y;
    }
  } else if (kind == kCurveAsymmetric && condition == kConditionLength) {
    v1 = other->m_lengthProjection1;
    v2 = other->m_lengthProjection2;
    v3 = other->m_midShift;
  }
  return setCurve(kind, condition, v1, v2, v3);
}

// Shared by the single-value setters: the caller decides whether the kind fits, and store writes
// one field after the snapshot is taken. A value that the current condition does not use is still
// kept if the curve calculates, but does not shape it.
template <class Store>
int KxRsProfilePVI::setConditional(bool kindAccepted, Store store) {
  assertWriteEnabled();
  if (!kindAccepted) return 0;
  const KxRsProfilePVI snapshot(*this);
  store();
  if (calculate()) return 1;
  *this = snapshot;
  calculate();
  return 0;
}

int KxRsProfilePVI::setCurveConditionalLengthProjection(double value) {
  // This compares by order instead of naming the kinds, so the accepted set depends on how the
  // kinds are numbered.
  return setConditional(m_curveKind <= kCurveParabolic, [&] { m_lengthProjection = value; });
}

int KxRsProfilePVI::setCurveConditionalRadius(double value) {
  return setConditional(m_curveKind == kCurveCircular || m_curveKind == kCurveParabolic, [&] { m_radius = value; });
}

int KxRsProfilePVI::setCurveConditionalThroughPoint(const ZcGePoint2d& point) {
  return setConditional(m_curveKind == kCurveCircular || m_curveKind == kCurveParabolic,
                        [&] { m_throughPoint = point; });
}

int KxRsProfilePVI::setCurveConditionalAsymmetricLengthProjection1(double value) {
  return setConditional(m_curveKind == kCurveAsymmetric, [&] { m_lengthProjection1 = value; });
}

int KxRsProfilePVI::setCurveConditionalAsymmetricLengthProjection2(double value) {
  return setConditional(m_curveKind == kCurveAsymmetric, [&] { m_lengthProjection2 = value; });
}

int KxRsProfilePVI::setCurveConditionalAsymmetricMidShift(double value) {
  return setConditional(m_curveKind == kCurveAsymmetric, [&] { m_midShift = value; });
}

// --- inverse editing ---

// which: 0 start point, 1 end point, 2 middle point.
int KxRsProfilePVI::inverseEdit(int which, const ZcGePoint2d& point) {
  assertWriteEnabled();
  // For the other kinds there is no inverse: the call succeeds and changes nothing.
  if (m_curveKind != kCurveCircular && m_curveKind != kCurveParabolic) return 1;
  const ZcGePoint2d v(m_station, m_elevation);
  // Without a neighbour the curve's own end bounds the tangent.
  const ZcGePoint2d s0 = m_pPrev != nullptr ? m_pPrev->curveEndPoint() : curveStartPoint();
  const ZcGePoint2d e0 = m_pNext != nullptr ? m_pNext->curveStartPoint() : curveEndPoint();
  ZcGePoint2d q = point;
  // A start or end point has to lie on its tangent, so the given point is moved to the nearest
  // place on it. A middle point is used as given.
  if (which == 0) q = PviClosestOnSegment(s0, v, point);
  else if (which == 1) q = PviClosestOnSegment(v, e0, point);
  // The fitted curve is only a means to read off the defining value. It is not stored, so
  // calculate() must follow before the PVI's geometry shows the edit.
  ZcGeCircArc2d arc;
  KxGeParabola parabola;
  int ok = 0;
  if (m_curveKind == kCurveCircular) {
    if (which == 0) ok = KxGeFillet::math_fillet_TT_arc_point_start(s0, v, e0, q, arc);
    else if (which == 1) ok = KxGeFillet::math_fillet_TT_arc_point_end(s0, v, e0, q, arc);
    else ok = KxGeFillet::math_fillet_TT_arc_point_on(s0, v, e0, q, arc);
  } else {
    const ZcGeLineSeg2d in(s0, v), out(v, e0);
    if (which == 0) ok = KxGeParabola::fillet_TT_PointStart(in, out, q, parabola);
    else if (which == 1) ok = KxGeParabola::fillet_TT_PointEnd(in, out, q, parabola, 0);
    else ok = KxGeParabola::fillet_TT_PointOn(in, out, q, parabola);
  }
  if (!ok) return 0;
  const bool circular = m_curveKind == kCurveCircular;
  switch (m_curveCondition) {
    case kConditionLength:
      m_lengthProjection =
          circular ? std::fabs(arc.endPoint().x - arc.startPoint().x) : std::fabs(parabola.lengthProj());
      return 1;
    case kConditionRadius:
      if (circular) {
        m_radius = arc.radius();
      } else {
        // The fillets refuse equal grades, so the parabola's grades differ.
        m_radius = parabola.lengthProj() / (parabola.gradeIn() - parabola.gradeOut());
      }
      return 1;
    case kConditionThroughPoint:
      // A dragged middle becomes the new through point. When an end was dragged, the old through
      // point moves to the nearest place on the fitted curve, so that it defines that curve.
      if (which == 2) m_throughPoint = point;
      else if (circular) m_throughPoint = arc.closestPointTo(m_throughPoint);
      else m_throughPoint = parabola.closestPointTo(m_throughPoint, 0);
      return 1;
    default: return 0;
  }
}

int KxRsProfilePVI::setCurveStartPoint(const ZcGePoint2d& point) { return inverseEdit(0, point); }
int KxRsProfilePVI::setCurveEndPoint(const ZcGePoint2d& point) { return inverseEdit(1, point); }
int KxRsProfilePVI::setCurveMidPoint(const ZcGePoint2d& point) { return inverseEdit(2, point); }

// --- editing the PVI ---

int KxRsProfilePVI::recalcProfile() {
  KxDbProfile* profile = ownerProfile();
  // A PVI without an owner has nothing further to recalculate, which counts as success.
  return profile != nullptr ? profile->calculate() : 1;
}

int KxRsProfilePVI::setStation(double station, int recalc) {
  assertWriteEnabled();
  // Stations must rise strictly along the profile; an equal station would also make the grade a
  // division by zero.
  if ((m_pPrev != nullptr && m_pPrev->m_station >= station) || (m_pNext != nullptr && station >= m_pNext->m_station))
    return 0;
  const KxRsProfilePVI snapshot(*this);
  m_station = station;
  // With recalc 0 the value is only stored, and the caller has to recalculate the profile
  // afterwards.
  if (recalc != 0 && !recalcProfile()) {
    *this = snapshot;
    // The failed pass covered the whole profile, so it is calculated again from the old station
    // rather than restoring this PVI alone.
    recalcProfile();
    return 0;
  }
  return 1;
}

int KxRsProfilePVI::setElevation(double elevation, int recalc) {
  assertWriteEnabled();
  const KxRsProfilePVI snapshot(*this);
  m_elevation = elevation;
  if (recalc != 0 && !recalcProfile()) {
    *this = snapshot;
    recalcProfile();
    return 0;
  }
  return 1;
}

int KxRsProfilePVI::setPosition(const ZcGePoint2d& point, int recalc) {
  assertWriteEnabled();
  const KxRsProfilePVI snapshot(*this);
  // Both coordinates are stored before the single recalculation, so the profile is not calculated
  // with only one of them moved.
  m_station = point.x;
  m_elevation = point.y;
  if (recalc != 0 && !recalcProfile()) {
    *this = snapshot;
    recalcProfile();
    return 0;
  }
  return 1;
}

int KxRsProfilePVI::setGradeIn(double grade, int recalc) {
  assertWriteEnabled();
  if (m_pPrev == nullptr) return 0;
  // Holds the previous PVI and moves this one, so the outgoing grade changes as well. From
  // elevation 10, a run of 50 at grade 0.04 gives 12.
  return setElevation(m_pPrev->m_elevation + (m_station - m_pPrev->m_station) * grade, recalc);
}

int KxRsProfilePVI::setGradeOut(double grade, int recalc) {
  assertWriteEnabled();
  if (m_pNext == nullptr) return 0;
  // Works back from the next PVI, which stays in place: elevation 15 at a distance of 100 and
  // grade 0.03 gives 12. The incoming grade changes with it.
  return setElevation(m_pNext->m_elevation - (m_pNext->m_station - m_station) * grade, recalc);
}

// --- validation ---

int KxRsProfilePVI::isValid(int checkNext) {
  const double tol = PviTol();
  if (m_curveKind != kCurveNone) {
    if (m_pPrev == nullptr || m_pNext == nullptr) return 0;
    // The check recalculates the curve, so it needs the PVI open for write and marks the profile
    // as recalculated.
    if (!calculate()) return 0;
    // A negative gap means that the two curves overlap. A start at 120 after an end at 125 gives
    // -5 and fails, while touching curves, or an overlap within the tolerance, pass.
    const double d = curveStartStation() - m_pPrev->curveEndStation();
    if (d < 0.0 && std::fabs(d) > tol) return 0;
    if (checkNext != 0) {
      const double dn = m_pNext->curveStartStation() - curveEndStation();
      if (dn < 0.0 && std::fabs(dn) > tol) return 0;
    }
  }
  // The station order is checked for a PVI without a curve too.
  if (m_pPrev != nullptr && m_pPrev->m_station >= m_station) return 0;
  if (m_pNext != nullptr && m_station >= m_pNext->m_station) return 0;
  return 1;
}
